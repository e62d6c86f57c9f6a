// The Electrical Diagrams catalogue (catalogue 12): circuit symbols drawn as line art.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// The zigzag from the left lead to the right one, open.
void KDResistorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last and for kinds not built.
KDSymbolFactory* KDMakeElectricalFactory(unsigned index);
