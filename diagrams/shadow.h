// The soft drop shadow around a rectangle: four gradient bands along the edges and four
// quarter-ring corners fading from the shadow colour to transparent over the blur distance.
#pragma once

#include "llib/gui/brush.h"
#include "llib/gui/geometry.h"

class LPaintContext;

// The shadow of box moved by (dx, dy), blur wide, with corners of inner radius radius.
// Anti-aliasing is off while it draws and on afterwards.
void DrawShadowForRect(LPaintContext& context, const LBoundingBox2T<float>& box, float dx, float dy,
                       LGuiColorAlpha& colour, float blur, float radius);
// One ring sector around (cx, cy) between the radii, from startAngle over sweepAngle degrees
// (clockwise on the page), filled with a radial gradient whose stops follow the blend.
void DrawShadowFilletCorner(LPaintContext& context, float cx, float cy, LGuiColorAlpha& colour, float innerRadius,
                            float outerRadius, float startAngle, float sweepAngle, float* factors, float* positions,
                            int count);
