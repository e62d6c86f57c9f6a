// The Logic Gates catalogue (catalogue 14): the buffer, the inverter and the six two-input gates.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// Builders append their figures to the path (nothing is cleared) from the half-size alone.

// --- One path: the whole drawing, filled and stroked ---

void KDLogicGateBufferPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLogicGateInverterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLogicGateANDPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLogicGateNANDPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Curved backs: everything stroked in the line path, the body alone in the fill path ---

void KDLogicGateORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLogicGateNORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLogicGateXORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLogicGateXNORLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The line path first (through the line builder), then the body into the fill path.
void KDLogicGateORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize);
void KDLogicGateNORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize);
void KDLogicGateXORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize);
void KDLogicGateXNORPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index (0 to 7), null past the last.
KDSymbolFactory* KDMakeLogicGateFactory(unsigned index);
