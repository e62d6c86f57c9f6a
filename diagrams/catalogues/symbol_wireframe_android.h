// The Android catalogue (catalogue 31): the phone and tablet frames and the single-shape controls,
// each a row of one table; the list and grid views and the two pickers (slots 12 to 15) answer
// placeholders, slot 17 holds the iOS keyboard. What the Android and Windows controls share is
// here too: their default captions, the extras each kind's symbol reads beside its row, and the
// node of a kind whose outline is its bounds and hit area while only a part of it is filled.
#pragma once

#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe.h"
#include "llib/gui/font.h"

class LRichTextArea;

// --- What the Android and Windows controls share ---

// A new caption (owned by the caller): 12 points over the whole text, centred both ways, the
// characters put in as they stand, its layout stale.
LRichTextArea* KDWireframeCaption(const char* text);

// What a kind's symbol carries beyond its row: the caption it is born with, the style its
// constructor installs, the fill placing it installs, its child selection mode and an icon that
// fills a part.
struct KDWireframeKindExtra {
    const char* text = nullptr;  // the default caption; null for none
    LAlignmentX alignX = LAlignmentXCentre;
    LAlignmentY alignY = LAlignmentYMiddle;
    bool underlined = false;
    void (*defaultFill)(KDSymbol&) = nullptr;  // null: placing leaves the fill alone
    // The icon's pair at the row's icon half-size: the second path stroked, the first filled in
    // the icon colour; null for the row's own icon.
    KDPathPairBuilder solidIcon = nullptr;
    int childSelectionMode = 0;
    void (*construct)(KDSymbol&) = nullptr;  // a style the constructor installs; null for none
};

void KDWireframeKindConstruct(const KDWireframeKindExtra& extra, KDSymbol& symbol);
void KDWireframeKindIcon(const KDPathKind& kind, const KDWireframeKindExtra& extra, LPaintContext& context,
                         float width, float height);

// The brush (owned by the symbol from then on) replacing the symbol's fill, marking it changed.
void KDWireframeInstallFill(KDSymbol& symbol, KDBrush* brush);
// Solid opaque fills placing installs: (65, 120, 230), black and red.
void KDWireframeBlueFill(KDSymbol& symbol);
void KDWireframeBlackFill(KDSymbol& symbol);
void KDWireframeRedFill(KDSymbol& symbol);

template <unsigned Catalogue, const KDPathKind* Table, const KDWireframeKindExtra* Extras, unsigned Index>
class KDWireframeKindSymbol : public KDPathKindSymbol<Catalogue, Table, Index> {
public:
    KDWireframeKindSymbol() { KDWireframeKindConstruct(Extras[Index], *this); }
    void SetDefaultFill() override
    {
        if (Extras[Index].defaultFill) Extras[Index].defaultFill(*this);
    }
    bool HasDefaultText() const override { return Extras[Index].text != nullptr; }
};

template <class Symbol, class Node, unsigned Catalogue, const KDPathKind* Table, const KDWireframeKindExtra* Extras,
          unsigned Index>
class KDWireframeKindFactory : public KDPathKindFactory<Symbol, Node, Catalogue, Table, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDWireframeKindIcon(Table[Index], Extras[Index], context, width, height);
    }
};

// A row's pair (fill path, stroke path) from a builder that takes the outline first.
template <void (*Build)(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize)>
void KDOutlineFirstPair(LGraphicsPath& fill, LGraphicsPath& outline, const Vec2<float>& halfSize)
{
    Build(outline, fill, halfSize);
}

// A kind of a pair builder whose stroke path (the outline) gives its bounds and its hit area,
// while only the fill path is filled; the stroked band of the hit test is the fill path's
// (a switch's knob) or the outline's.
LBoundingBox2T<float> KDWireframeOutlineBounds(const KDPathKind& kind, const KDFigureNode& node);
bool KDWireframeOutlineHit(const KDPathKind& kind, const KDFigureNode& node, const Vec2<float>& point,
                           const Mat2<float>& view, bool fillStroked);

template <const KDPathKind* Table, unsigned Index, bool FillStroked>
class KDWireframeOutlineNode : public KDWireframeKindNode<Table, Index> {
public:
    explicit KDWireframeOutlineNode(KDSymbol* symbol) : KDWireframeKindNode<Table, Index>(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDWireframeOutlineBounds(Table[Index], *this); }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDWireframeOutlineHit(Table[Index], *this, point, view, FillStroked);
    }
};

// The icon of an input field: the box (-0.5, -0.2) to (0.5, 0.2) and a line across its middle
// from -0.3 to 0.3; the half-size takes no part.
void KDWireframeFieldIcon(LGraphicsPath& path, const Vec2<float>& halfSize);

// A kind drawn, bounded and hit as a plain figure: the half-size box.
class KDWireframePlainNode : public KDWireframeBoxPaintNode {
public:
    explicit KDWireframePlainNode(KDSymbol* symbol) : KDWireframeBoxPaintNode(symbol) {}
};

// Declares the symbol class Name, its node Name##Node (derived from the node class given last)
// and its factory Name##Factory for row Index of Table and Extras, a kind of catalogue Catalogue.
#define KD_WIREFRAME_EXTRA_KIND(Name, Catalogue, Table, Extras, Index, ...)                                     \
    class Name final : public KDWireframeKindSymbol<Catalogue, Table, Extras, Index> {};                        \
    class Name##Node final : public __VA_ARGS__ {                                                              \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : __VA_ARGS__(symbol) {}                                         \
    };                                                                                                         \
    class Name##Factory final : public KDWireframeKindFactory<Name, Name##Node, Catalogue, Table, Extras, Index> {}

// --- Android outlines, from the half-size ---

void KDAndroidPhonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDAndroidTabletPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The knob into both paths, the track into the outline alone.
void KDAndroidSwitchOnPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize);
void KDAndroidSwitchOffPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize);
void KDAndroidCheckboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The frame (outline) and the bar (fill).
void KDAndroidProgressBarPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize);
// The track, thumb and rest of the track (outline), and the played bar (fill).
void KDAndroidSeekBarPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize);
void KDAndroidActionBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

extern const KDPathKind kKDAndroidKinds[17];
extern const KDWireframeKindExtra kKDAndroidExtras[17];

// The registry's maker: the factory of slot index; null for the kinds not built yet and past the
// table.
KDSymbolFactory* KDMakeAndroidFactory(unsigned index);
