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
#include "llib/gui/graphicspath.h"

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

// The box-aligned text of a wireframe kind (see KDLayoutBoxAlignedText).
inline void KDWireframeLayoutBoxAlignedText(KDObject& object) { KDLayoutBoxAlignedText(object); }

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

// --- Paths kept from one paint to the next ---

// What a node's kept paths were built for: the half-size and the width of the line, which a
// fill kept scaled inside the line depends on.
class KDWireframeKeepKey {
public:
    // True when paths kept under the key serve the symbol as it is; otherwise the key takes the
    // symbol's values and the caller builds its paths again.
    bool Holds(const KDFigure& s);

private:
    Vec2<float> halfSize;
    float line = 0;
    bool built = false;
};

// The path scaled inside the symbol's line, as painting scales a fill path.
void KDWireframeScaleFill(LGraphicsPath& path, const KDSymbol& s);

// An outline kept with its fill: the outline as built, and a copy scaled inside the line.
class KDWireframeKeptOutline {
public:
    // The paths brought up to the symbol, build making the outline from its half-size.
    void Update(const KDSymbol& s, KDPathBuilder build);
    // Fills the outline and strokes it, as KDDrawPathSymbol with the outline for both paths.
    void Paint(KDPainter& painter, const Mat2<float>& view, const KDSymbol& s, KDPathBuilder build, bool withText);

    LGraphicsPath outline, fill;

private:
    KDWireframeKeepKey key;
};

// A node painted as a plain figure (its half-size box filled, stroked, then its text), from a
// box it keeps.
class KDWireframeBoxPaintNode : public KDFigureNode {
public:
    explicit KDWireframeBoxPaintNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;

private:
    LGraphicsPath box;
    KDWireframeKeepKey key;
};

// The paths of a row kept with its fill scaled inside the line (paths points into it: not copied).
struct KDWireframeKindKeep {
    KDWireframeKindKeep() = default;
    KDWireframeKindKeep(const KDWireframeKindKeep&) = delete;
    KDWireframeKindKeep& operator=(const KDWireframeKindKeep&) = delete;

    KDWireframeKeepKey key;
    LGraphicsPath first, second, fill;
    KDPathKindPaths paths;
};

// Paints a row without passes, line-colour part or black part from the paths kept; false,
// painting nothing, for other rows.
bool KDWireframeKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view,
                          KDWireframeKindKeep& keep);

// A path kind's node that paints from paths kept with their fill (other rows as every path kind).
template <const KDPathKind* Table, unsigned Index>
class KDWireframeKindNode : public KDPathKindNode<Table, Index> {
public:
    explicit KDWireframeKindNode(KDSymbol* symbol) : KDPathKindNode<Table, Index>(symbol) {}

    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override
    {
        if (!KDWireframeKindPaint(Table[Index], *this, painter, view, kept))
            KDPathKindNode<Table, Index>::Paint(painter, view, data);
    }

private:
    KDWireframeKindKeep kept;
};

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
    class Name##Node final : public KDWireframeKindNode<Table, Index> {                                        \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : KDWireframeKindNode<Table, Index>(symbol) {}                   \
    };                                                                                                         \
    class Name##Factory final : public KDPathKindFactory<Name, Name##Node, Catalogue, Table, Index> {}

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
