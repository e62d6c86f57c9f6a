// The Bubble Diagram catalogue (catalogue 29): a main idea, a circle, an ellipse and a cloud, each
// also as a variant born with a blue gradient.
#pragma once

#include "vmath2.h"

class KDBrush;
class KDSymbolFactory;
class LGraphicsPath;

// The gradient of the filled variants, top (193, 234, 255) to bottom (65, 120, 230); new, owned
// by the caller.
KDBrush* CreateDefaultBubbleFill();

// Six curves through the cloud's anchors, closed.
void KDBubbleCloudPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeBubbleFactory(unsigned index);
