// The Ladder Diagrams catalogue (catalogue 13): contacts and outputs on a rung's centre line.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// Builders append their figures to the path (nothing is cleared) from the half-size alone.

void KDLadderContactPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLadderContactNPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The circle of radius 0.4 w, its slash, then the leads.
void KDLadderOutputN2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLadderOutput2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- The bracket outputs: leads (and slash) in the line path, the two brackets apart ---

void KDLadderOutputLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLadderOutputNLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The line builder on lines first, then the brackets into arcs.
void KDLadderOutputPathMake(LGraphicsPath& arcs, LGraphicsPath& lines, const Vec2<float>& halfSize);
void KDLadderOutputNPathMake(LGraphicsPath& arcs, LGraphicsPath& lines, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index (0 to 5), null past the last.
KDSymbolFactory* KDMakeLadderFactory(unsigned index);
