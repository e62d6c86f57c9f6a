// The Arrows catalogue (catalogue 5): four block arrows, one shared outline turned by quarter
// turns.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// The number of quarter turns from the left-pointing arrow.
enum SimpleArrowDirection : int {
    SimpleArrowDirectionLeft = 0,
    SimpleArrowDirectionUp = 1,
    SimpleArrowDirectionRight = 2,
    SimpleArrowDirectionDown = 3,
};

// The closed arrow outline filling the half-size box, its tip in the given direction.
void MakeArrowPath(LGraphicsPath& path, const Vec2<float>& halfSize, SimpleArrowDirection direction);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeArrowFactory(unsigned index);
