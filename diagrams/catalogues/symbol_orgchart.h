// The Organizational Chart catalogue (catalogue 6): plain, rounded and double-framed boxes.
#pragma once

#include "llib/gui/geometry.h"
#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// The box with corners of radius min(w, h) / 4, a closed figure of its own.
void MakeCommonRoundedRectangle(LGraphicsPath& path, const Vec2<float>& halfSize);
// The inner frame (inset factor * min(w, h)), then the outer one: two closed rectangles.
void MakeCommonDoubleRectangleLinePath(LGraphicsPath& path, const Vec2<float>& halfSize, float factor);
// The outer box into fillPath; both frames (inset factor 0.12) into strokePath.
void MakeCommonDoubleRectanglePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
// The inner frame inset by 0.5; the empty box when it would come out inverted.
LBoundingBox2T<float> KDDoubleRectangleTextBox(const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeOrgchartFactory(unsigned index);
