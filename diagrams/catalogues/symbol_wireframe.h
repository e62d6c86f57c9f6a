// The wireframe catalogues' common ground, and their bitmap icons: the iOS icon kinds of
// catalogue 20, slots 22 to 66 (which the Icons catalogue repeats in its slots 0 to 44, as
// objects of their own), and the sixteen own kinds of the Icons catalogue 33, slots 45 to 60.
// They are bitmap kinds (see symbol_network.h): a 10 x 10 square with the image symbol's nine
// anchors, whose palette picture takes a square of 20 at (18, 20) of its cell, times the backing
// scale. The iOS controls are in symbol_wireframe_ios, the Website ones in
// symbol_wireframe_website.
#pragma once

#include "catalogues/pathkind.h"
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

// The box-aligned text: the cached text bounds of an object with text take the left and right of
// its text box and, by the text's vertical alignment, the height of its laid-out text from the
// box's top (0), its middle (1) or its bottom (2), or the whole box (any other). An object
// without text is left as it is. A kind's CustomLayoutText.
void KDWireframeLayoutBoxAlignedText(KDObject& object);

// Colours of a look, 0xRRGGBB; kKDWireframeNone for none.
constexpr uint32_t kKDWireframeNone = 0xFFFFFFFFu;

// What a wireframe kind is born with beyond its row.
struct KDWireframeLook {
    const char* text;           // the caption; null for none
    float textSize;             // points
    uint32_t textColour;        // over the whole caption
    bool underline;             // over the whole caption
    bool boxAligned;            // the caption keeps to its text box's alignment
    uint32_t fill;              // a solid fill of its own
    uint32_t stroke;            // a solid line of its own, strokeWidth wide
    float strokeWidth;
    uint32_t placedFill;        // the solid fill placing gives it
    int childSelectionMode;
};

// Nothing beyond the row; the black "Button" caption.
extern const KDWireframeLook kKDWireframePlainLook;
extern const KDWireframeLook kKDWireframeButtonLook;

// The look installed on a new symbol.
void KDWireframeApplyLook(const KDWireframeLook& look, KDSymbol& symbol);
// A solid opaque fill of the colour (0xRRGGBB), replacing the symbol's.
void KDWireframeInstallFill(KDSymbol& symbol, uint32_t colour);

// A path kind of the wireframe catalogues with its look.
template <unsigned Catalogue, const KDPathKind* Table, unsigned Index, const KDWireframeLook* Look>
class KDWireframeSymbol : public KDPathKindSymbol<Catalogue, Table, Index> {
public:
    KDWireframeSymbol() { KDWireframeApplyLook(*Look, *this); }

    void CustomLayoutText() override
    {
        if (Look->boxAligned) KDWireframeLayoutBoxAlignedText(*this);
    }
    void SetDefaultFill() override
    {
        if (Look->placedFill != kKDWireframeNone) KDWireframeInstallFill(*this, Look->placedFill);
    }
    bool HasDefaultText() const override { return Look->text != nullptr; }
};

// A kind of the wireframe catalogues: symbol Name with its look, node Name##Node and factory
// Name##Factory for row Index of Table.
#define KD_WIREFRAME_KIND(Name, Catalogue, Table, Index, Look)                                                 \
    class Name final : public KDWireframeSymbol<Catalogue, Table, Index, &Look> {};                            \
    KD_PATH_KIND_NODE_AND_FACTORY(Name, Catalogue, Table, Index)

// The builders the iOS and Website kinds share: the rounded box (corners of 0.15 of the smaller
// side) with its two diagonals.
void KDWireframeAppIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The search fields' text box: 0.6 of the half-width each side, 0.5 inside the top and bottom
// (turned inside out below a half-height of 0.5).
LBoundingBox2T<float> KDWireframeSearchTextBox(const Vec2<float>& halfSize);
// A line as an open figure of its own.
void KDWireframeLine(LGraphicsPath& path, float x1, float y1, float x2, float y2);

// Catalogue 20's maker: its controls (slots 0 to 21) and its icons (22 to 66); null for a slot
// not built.
KDSymbolFactory* KDMakeIOSFactory(unsigned index);
