// The Block Diagram catalogue (catalogue 7): rectangle, rounded and double rectangle, square,
// oval and circle blocks.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// The box with corners of radius min(w, h) / 4, a closed figure of its own.
void MakeBlockRoundedRectangle(LGraphicsPath& path, const Vec2<float>& halfSize);
// The inner frame (inset factor * min(w, h)), then the outer one: two closed rectangles.
void MakeBlockDoubleRectangleLinePath(LGraphicsPath& path, const Vec2<float>& halfSize, float factor);
// The outer box into fillPath; both frames (inset factor 0.12) into strokePath.
void MakeBlockDoubleRectangleLinePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath,
                                      const Vec2<float>& halfSize);
// The ellipse filling the box, closed.
void MakeBlockOvalPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeBlockCirclePath(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeBlockFactory(unsigned index);
