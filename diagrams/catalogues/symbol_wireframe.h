// The wireframe catalogues' common ground, and their bitmap icons: the iOS icon kinds of
// catalogue 20, slots 22 to 66 (which the Icons catalogue repeats in its slots 0 to 44, as
// objects of their own), and the sixteen own kinds of the Icons catalogue 33, slots 45 to 60.
// They are bitmap kinds (see symbol_network.h): a 10 x 10 square with the image symbol's nine
// anchors, whose palette picture takes a square of 20 at (18, 20) of its cell, times the backing
// scale.
#pragma once

#include "catalogues/symbol_network.h"

// The picture into (18s, 20s, 20s, 20s) of the cell, s the main window's backing scale (at least
// 1); the cell's size plays no part. Nothing without pixels.
void KDSymbolWireframeDrawIcon(LPaintContext& context, const LImageBuffer* image, float cellWidth, float cellHeight);

// The image over the icon's rectangle, plainly within 0.0001 rad of upright, then the text when
// textFlag is set; nothing at all without a symbol or an image.
void KDSymbolWireframePaint(KDPainter& painter, const KDSymbol* symbol, const LImageBuffer* image, bool textFlag,
                            const Mat2<float>& view);

extern const KDBitmapKind kKDIOSIconKinds[45];  // catalogue 20, slots 22 to 66
extern const KDBitmapKind kKDIconsKinds[16];    // catalogue 33, slots 45 to 60

// The registry's makers: catalogue 20's icon kinds (null for its other slots), and catalogue 33's
// own kinds (null below slot 45, whose entries hold the iOS kinds).
KDSymbolFactory* KDMakeIOSIconFactory(unsigned index);
KDSymbolFactory* KDMakeIconsFactory(unsigned index);

// --- What the wireframe controls share ---

class KDObject;

// The box-aligned text: the cached text bounds of an object with text take the left and right of
// its text box and, by the text's vertical alignment, the height of its laid-out text from the
// box's top (0), its middle (1) or its bottom (2), or the whole box (any other). An object
// without text is left as it is. A kind's CustomLayoutText.
void KDWireframeLayoutBoxAlignedText(KDObject& object);
