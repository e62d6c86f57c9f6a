// The paint description of vector images (none, solid colour, linear or radial gradient with up
// to 20 stops), taken by the vector image model, the PDF surface and the recording surface.
#pragma once

#include <cstdint>

#include "llib/gui/brush.h"

enum : uint32_t {
    kLBrushInfoNone = 0,
    kLBrushInfoSolid = 1,
    kLBrushInfoLinear = 2,
    kLBrushInfoRadial = 3,
};

constexpr uint32_t kLBrushInfoMaxStops = 20;

// Which of a shape's two brushes is meant.
enum LVectorImageBrushType : uint32_t {
    LVectorImageBrushTypeFill = 0,
    LVectorImageBrushTypeStroke = 1,
};

// A value type, copied freely: a plain assignment copies every field.
struct LBrushInfo {
    uint32_t type = kLBrushInfoNone;
    LGuiColorAlpha colour;  // black, alpha 255
    // Linear: start x, start y, end x, end y; radial: centre x, centre y, radius x, radius y.
    float geometry[4] = {0, 0, 0, 0};
    // Radial: the focal point, where offset 1 lies, when it is not the centre.
    bool hasFocal = false;
    float focal[2] = {0, 0};
    float stopOffsets[kLBrushInfoMaxStops] = {};
    LGuiColorAlpha stopColours[kLBrushInfoMaxStops];  // black, alpha 255
    uint32_t stopCount = 0;
    bool spread = true;
    LMatrix<float> gradientTransform;  // identity
};

// Copies type, colour, geometry, gradient transform and at most 20 stops from source into
// destination; the destination's spread flag stays as it was.
void LVectorImageBrushInfoCopy(LBrushInfo& destination, const LBrushInfo& source);
