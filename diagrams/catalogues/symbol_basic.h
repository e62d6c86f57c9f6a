// The General Shapes catalogue (catalogue 0): fifteen path-drawn outlines, the cross and check
// marks included.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// Outline builders: each appends its figure computed from the half-size alone.
void MakeOvalPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeCirclePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeTrianglePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDiamondPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeParallelogramPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeTrapezoidPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeRoundedRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakePentagonPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeHexagonPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// Two open strokes.
void MakeCrossPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeCrossFilledPath(LGraphicsPath& path, const Vec2<float>& halfSize);
// One open figure of two curves.
void MakeCheckPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeCheckFilledPath(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeBasicFactory(unsigned index);
