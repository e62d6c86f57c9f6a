// The iOS catalogue's single-shape controls (catalogue 20, slots 0 to 21 but the composites):
// device frames, simple and value controls and the header buttons, each drawn from one outline
// built around its centre from the half-size. The icons of slots 22 to 66 are in
// symbol_wireframe.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// --- Device frames ---

void KDWireframeIPadPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframeiPhonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Simple controls ---

// The box, the magnifier with its handle and a small cross at the right end.
void KDWireframeSearchboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box and a tick of two separate strokes.
void KDWireframeCheckboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// Two rings of radius min(w, h) and 0.6 of it, centred.
void KDWireframeRadioButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Value controls ---

// The whole box, and its left half.
void KDWireframeOnOffSwitchPathMake(LGraphicsPath& whole, LGraphicsPath& left, const Vec2<float>& halfSize);
// Six dots of radius 0.2h, one into each path.
void KDWireframeProgressViewPathMake(LGraphicsPath& dot1, LGraphicsPath& dot2, LGraphicsPath& dot3,
                                     LGraphicsPath& dot4, LGraphicsPath& dot5, LGraphicsPath& dot6,
                                     const Vec2<float>& halfSize);
// Dot number (1 to 6) of the six alone.
void KDWireframeProgressViewDotPathMake(LGraphicsPath& path, unsigned number, const Vec2<float>& halfSize);
void KDWireframeSliderPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframeProgressBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Header controls: open chevrons ---

void KDWireframeHeaderBackPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframeHeaderFrontPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The factory of a control slot (0 to 21); null for the composites not built yet and past 21.
KDSymbolFactory* KDMakeIOSControlFactory(unsigned index);
