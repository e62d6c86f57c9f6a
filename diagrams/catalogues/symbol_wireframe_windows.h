// The Windows catalogue (catalogue 32): the dialog frame, scroll bars, caption buttons, tool
// button, field and the edit, spin, combo and group-box controls, each a row of one table. The
// toolbar and menu bar composites (slots 9 and 10) are in symbol_wireframe_bars; slots 11, 15, 16,
// 19 and 20 hold kinds of other catalogues.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
struct KDPathKind;
struct KDWireframeKindExtra;

// --- Outlines, from the half-size ---

// The frame with the client area's edge, the client area alone, and the close box with its
// cross (painted in fixed colours over the frame).
void KDWindowsDialogWindowPathMake(LGraphicsPath& frame, LGraphicsPath& client, LGraphicsPath& closeBox,
                                   const Vec2<float>& halfSize);
void KDWindowsHorizontalScrollBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWindowsVerticalScrollBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWindowsCloseButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWindowsMaxButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWindowsMinButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The frame with the question mark's open strokes (stroked), and the frame alone (filled).
void KDWindowsHelpButtonPathMake(LGraphicsPath& outline, LGraphicsPath& body, const Vec2<float>& halfSize);
// The picture square crossed at the left end; the rest of the button is its text.
void KDWindowsToolbarButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWindowsSpinBoxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWindowsComboListPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The frame, and the caption box across its top edge at the left.
void KDWindowsGroupBoxPathMake(LGraphicsPath& frame, LGraphicsPath& caption, const Vec2<float>& halfSize);

extern const KDPathKind kKDWindowsKinds[21];
extern const KDWireframeKindExtra kKDWindowsExtras[21];

// The registry's maker: the factory of slot index; null for the slots that hold other catalogues'
// kinds and past the table.
KDSymbolFactory* KDMakeWindowsFactory(unsigned index);
