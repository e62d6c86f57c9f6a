/*
 * Builds the eleven kinds of the Fishbone catalogue: a fish frame, three spines, three categories,
 * two primary causes and two plain shapes. Table rows drive the shared path kind templates, and
 * small class layers add a gradient fill, a starting text or a custom icon. The spines carry long
 * anchor rows, which are computed at program start and have to be filled before the table's
 * anchors are read. Each row also gives the kind's role in joining, which separates spines from
 * the categories that attach to them. Row position, class index and factory index have to agree.
 */
#include "catalogues/symbol_fishbone.h"

#include <cmath>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "stroke.h"

using KDPoint = LPointTemplate<float>;

// --- Defaults ---

LRichTextArea* CreateText(const char* text)
{
    LRichTextArea* area = new LRichTextArea;
    area->AlterText(0, 0, text);
    // The size is set after the text is in place, so that the range from 0 to the end covers all
    // of it. The caller owns the returned object.
    area->SetFontSize(12, 0, LRichTextArea::kEnd);
    area->layoutStale = true;
    return area;
}

// White at alpha 1, where the solid colours in this code use 255, so the stroke is there but
// hardly shows. The caller owns the stroke, and the stroke holds the brush created here.
KDStroke* CreateStroke()
{
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = 1.0f;
    stroke->pBrush = new KDSolidBrush(LGuiColorAlpha(255 << 8, 255 << 8, 255 << 8, 1));
    return stroke;
}

// Replaces the symbol's text: the old one is deleted first, since the symbol owns it. The bounds
// are marked stale and both change flags are set, because bounds computed for the old text would
// no longer fit.
static void KDInstallText(KDSymbol& symbol, const char* text)
{
    delete symbol.pText;
    symbol.pText = CreateText(text);
    symbol.bTextBoundsStale = true;
    symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
}

// --- Outlines ---

void KDCauseAndEffectFishBonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Lets the outline be written in fractions of the half size, from -1 to 1 on both axes.
    auto p = [w, h](float x, float y) { return KDPoint(x * w, y * h); };
    // Each curve starts at the point where the one before ended, so the body is one figure. It
    // starts at the lower tail tip, goes up the tail, right along the top of the spine, round the
    // head and back along the underside. Moving a joint means changing it in both neighbouring
    // calls.
    path.AddBezier(p(-0.95f, 1), p(-0.9f, 0.6f), p(-0.9f, -0.5f), p(-1, -1));
    path.AddBezier(p(-1, -1), p(-0.9f, -0.9f), p(-0.9f, -0.8f), p(-0.85f, -0.15f));
    path.LineTo(p(0.8f, -0.15f));
    path.AddBezier(p(0.8f, -0.15f), p(0.78f, -0.75f), p(0.76f, -0.8f), p(0.75f, -0.9f));
    path.AddBezier(p(0.75f, -0.9f), p(0.85f, -0.9f), p(0.95f, -0.7f), p(1, -0.15f));
    // This curve and the next cut the mouth: the outline runs back from the nose at (1, -0.15) to
    // (0.85, 0.095) and out again to the lower jaw at (0.95, 0.3).
    path.AddBezier(p(1, -0.15f), p(0.95f, 0.1f), p(0.9f, 0.1f), p(0.85f, 0.095f));
    path.AddBezier(p(0.85f, 0.095f), p(0.85f, 0.1f), p(0.875f, 0.3f), p(0.95f, 0.3f));
    path.AddBezier(p(0.95f, 0.3f), p(0.9f, 0.8f), p(0.85f, 0.9f), p(0.78f, 1));
    path.AddBezier(p(0.78f, 1), p(0.81f, 0.8f), p(0.82f, 0.5f), p(0.8f, 0.15f));
    path.LineTo(p(-0.85f, 0.15f));
    path.AddBezier(p(-0.85f, 0.15f), p(-0.875f, 0.8f), p(-0.9f, 0.9f), p(-0.95f, 1));
    path.CloseFigure();
    // The eye, a figure of its own after the closed body. The radii are uneven fractions because
    // the box is long and low: at 120 by 20 they become 4.2 and 4, which looks nearly round.
    path.AddEllipse(0.85f * w, -0.5f * h, 0.035f * w, 0.2f * h);
}

void KDCauseAndEffectMainFramePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // An arrow: a shaft 0.4h to each side of the axis, then a head that widens to the full height
    // at 0.925w and ends in a tip at (w, 0). At 100 by 6 the shaft is 4.8 thick and the head 7.5
    // long.
    const KDPoint points[] = {{-w, -0.4f * h}, {0.925f * w, -0.4f * h}, {0.925f * w, -h}, {w, 0},
                              {0.925f * w, h}, {0.925f * w, 0.4f * h},  {-w, 0.4f * h}};
    path.AddLines(points, 7);
    path.CloseFigure();
}

// The same arrow as Main Frame; what makes this kind slimmer is its half height of 4 instead of 6
// in the table, which gives a shaft 3.2 thick.
void KDCauseAndEffectMainFrame2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDCauseAndEffectMainFramePathMake(path, halfSize);
}

void KDCauseAndEffectFishFramePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-w, -h, -0.8f * w, -0.5f * h);
    // The control points lie up to 1.3h from the axis, but the curve itself peaks at about 0.99h
    // near the middle, so it stays inside the box and meets the top anchor at (0, -1) closely. The
    // next curve is its mirror image.
    path.AddBezier(KDPoint(-0.8f * w, -0.5f * h), KDPoint(-0.1f * w, -1.3f * h), KDPoint(0.5f * w, -1.1f * h),
                   KDPoint(w, 0));
    path.AddBezier(KDPoint(w, 0), KDPoint(0.5f * w, 1.1f * h), KDPoint(-0.1f * w, 1.3f * h),
                   KDPoint(-0.8f * w, 0.5f * h));
    // The figure is left open between the two tail tips. The table row matches this with the
    // stroke-only and line-hit flags.
    path.LineTo(KDPoint(-w, h));
}

// Covers the right part of the box only: at a half width of 20 the line runs from 4 to 20. The
// part to the left is kept for the text.
static void KDPrimaryCauseLine(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddLine(0.2f * halfSize.x, 0, halfSize.x, 0);
}

// The mirror image of KDPrimaryCauseLine, from -20 to -4 at the default width.
static void KDPrimaryCauseRightLine(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddLine(-halfSize.x, 0, -0.2f * halfSize.x, 0);
}

// --- Text boxes: the text beside the cause line ---

static LBoundingBox2T<float> KDPrimaryCauseTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The box is inset by 0.5 and ends where the line begins: at 20 by 4 it spans -19.5 to 3.9
    // across and -3.5 to 3.5 down, and the line starts at 4. The factor 0.2 has to stay the same
    // as in KDPrimaryCauseLine, or text and line will overlap or drift apart.
    return LBoundingBox2T<float>(-(w - 0.5f), 0.5f - h, 0.2f * (w - 0.5f), h - 0.5f);
}

static LBoundingBox2T<float> KDPrimaryCauseRightTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Mirrored to match KDPrimaryCauseRightLine: the line ends at -4 and the text spans -3.9 to
    // 19.5.
    return LBoundingBox2T<float>(-0.2f * (w - 0.5f), 0.5f - h, w - 0.5f, h - 0.5f);
}

// --- Icons ---

static void KDRectangleCategoryIcon(LGraphicsPath& path, const Vec2<float>&)
{
    // The half size is ignored, as icons are drawn in the range -1 to 1. The rectangle spans x
    // from -0.8 to 0.6 and ends at y -0.45, so the slanted line below starts at the middle of its
    // lower edge, (-0.1, -0.45).
    path.AddRectangle(-0.8f, -0.75f, 1.4f, 0.3f);
    path.AddLine(-0.1f, -0.45f, 0.1f, 0.65f);
}

static void KDEllipseCategoryIcon(LGraphicsPath& path, const Vec2<float>&)
{
    // The ellipse ends at y -0.6 + 0.175 = -0.425, and the line starts just under it at -0.4.
    path.AddEllipse(0, -0.6f, 0.7f, 0.175f);
    path.AddLine(0, -0.4f, 0.15f, 0.65f);
}

// "Text" in Arial at 9 points times the backing scale, black (white in the dark theme).
static void KDFishboneIconText(LPaintContext& context, int x, int y, int width, int height, LAlignmentX alignX,
                               LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming)
{
    KDSetIconLabelFont(context);
    context.textColour = LDarkThemeIsEnabledGlobal() ? LGuiColorAlpha(255 << 8, 255 << 8, 255 << 8, 255)
                                                     : LGuiColorAlpha(0, 0, 0, 255);
    LPaintSurface::DrawText(context, "Text", x, y, width, height, alignX, alignY, wrapping, trimming);
}

static void KDFishboneLineIcon(LPaintContext& context, float width, float height, float x1, float y1, float x2,
                               float y2)
{
    LGraphicsPath path;
    path.AddLine(x1, y1, x2, y2);
    KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

// Draws the line first and the word after it, with one layout for each index. Index 4 has the word
// on top and the line under it, index 7 the word in the left half and the line in the right. The
// last branch serves index 8, the mirrored cause, and would also take any further kind given this
// factory.
static void KDFishboneTextIcon(unsigned index, LPaintContext& context, float width, float height)
{
    const int w = int(width), h = int(height);
    if (index == 4) {
        KDFishboneLineIcon(context, width, height, 0, -0.4f, 0.1f, 0.5f);
        KDFishboneIconText(context, 0, 5, w, h, LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap,
                           LTextTrimmingNone);
    } else if (index == 7) {
        KDFishboneLineIcon(context, width, height, 0, 0, 0.85f, 0);
        KDFishboneIconText(context, 0, 0, w / 2, h, LAlignmentXCentre, LAlignmentYMiddle, LTextWrappingNone,
                           LTextTrimming(2));
    } else {
        KDFishboneLineIcon(context, width, height, -0.85f, 0, 0, 0);
        // The word starts a little above the middle: at a height of 45 its top is at 20, with the
        // line at the middle.
        KDFishboneIconText(context, 0, int(height / 2.25f), w, h, LAlignmentXRight, LAlignmentYTop,
                           LTextWrappingNone, LTextTrimmingNone);
    }
}

// --- Spine anchors ---

// Two rows of count / 2 anchors, top then bottom, x stepping by 0.1 in single precision from
// first + 0.1 to turn and back to -turn: files store the values this accumulation gives.
static void KDSpineAnchors(KDAnchor* out, unsigned count, float first, float turn, float y)
{
    float x = first;
    for (unsigned k = 0; k < count; ++k) {
        // The second half of the anchors belongs to the bottom row, so y changes sign once, at the
        // first of them.
        if (k == count / 2) y = -y;
        // Repeated adding of 0.1 does not land exactly on turn, hence the tolerance. For the fish
        // bone x runs from -0.8 to 0.8 in 17 steps; at k = 17 it is close to 0.8 and flips to
        // -0.8, in the same pass in which y flips. This works only if count / 2 equals the number
        // of steps from -turn to turn.
        if (std::fabs(x - turn) <= 0.0001f)
            x = -x;
        else
            x += 0.1f;
        // Anchors above the axis get 4 and those below it get 8, the same values as the top and
        // bottom anchors in the fixed lists.
        out[k] = KDAnchor(x, y, y < 0 ? 4 : 8);
    }
}

static KDAnchor kKDFishBoneAnchors[34];
static KDAnchor kKDMainFrameAnchors[38];

// Runs the filling during static initialization of this source file; the value itself carries no
// information. The arrays are zero until then. The heights lie close to the spine edges: -0.4 is
// the edge of the main frame's shaft, and -0.175 is just outside the fish bone's edge at -0.15.
static const bool kKDSpineAnchorsMade = [] {
    KDSpineAnchors(kKDFishBoneAnchors, 34, -0.9f, 0.8f, -0.175f);
    KDSpineAnchors(kKDMainFrameAnchors, 38, -1.0f, 0.9f, -0.4f);
    return true;
}();

// --- The kinds ---

extern const KDPathKind kKDFishboneKinds[11];

// Fixes the catalogue number and the table, so the classes below differ by row index alone.
template <unsigned Index>
using KDFishboneSymbol = KDPathKindSymbol<17, kKDFishboneKinds, Index>;

// The kinds placed with the blue gradient.
template <unsigned Index>
class KDFishboneShadedSymbol : public KDFishboneSymbol<Index> {
public:
    void SetDefaultFill() override { KDInstallTopDownGradient(*this); }
};

// The kinds born with a text.
template <unsigned Index>
class KDFishboneTextSymbol : public KDFishboneSymbol<Index> {
public:
    // Runs after the path kind's own constructor, so a text set there is replaced. HasDefaultText
    // has to stay true along with it.
    KDFishboneTextSymbol() { KDInstallText(*this, "Text"); }
    bool HasDefaultText() const override { return true; }
};

// Changes the icon only, and hands its index on to KDFishboneTextIcon, which picks the layout from
// it.
template <class Symbol, class Node, unsigned Index>
class KDFishboneTextFactory final : public KDPathKindFactory<Symbol, Node, 17, kKDFishboneKinds, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDFishboneTextIcon(Index, context, width, height);
    }
};

KD_PATH_KIND(KDSymbolCauseAndEffectFishFrame, 17, kKDFishboneKinds, 0);

class KDSymbolCauseAndEffectFishBone final : public KDFishboneShadedSymbol<1> {};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolCauseAndEffectFishBone, 17, kKDFishboneKinds, 1);

class KDSymbolCauseAndEffectMainFrame final : public KDFishboneShadedSymbol<2> {};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolCauseAndEffectMainFrame, 17, kKDFishboneKinds, 2);

class KDSymbolCauseAndEffectMainFrame2 final : public KDFishboneShadedSymbol<3> {};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolCauseAndEffectMainFrame2, 17, kKDFishboneKinds, 3);

// Gets its text from the base class and then swaps the stroke for the faint white one, so mostly
// the word is seen. The old stroke is deleted first because the symbol owns it.
class KDSymbolCauseAndEffectCategory final : public KDFishboneTextSymbol<4> {
public:
    KDSymbolCauseAndEffectCategory()
    {
        delete pStroke;
        pStroke = CreateStroke();
        nStates |= kKDStateChanged;
    }
};
class KDSymbolCauseAndEffectCategoryNode final : public KDPathKindNode<kKDFishboneKinds, 4> {
public:
    explicit KDSymbolCauseAndEffectCategoryNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
using KDSymbolCauseAndEffectCategoryFactory =
    KDFishboneTextFactory<KDSymbolCauseAndEffectCategory, KDSymbolCauseAndEffectCategoryNode, 4>;

// These two categories start without a text and show their outline. Their icons come from the icon
// builders in the table rows, so they need no factory of their own.
KD_PATH_KIND(KDSymbolCauseAndEffectRectangleCategory, 17, kKDFishboneKinds, 5);
KD_PATH_KIND(KDSymbolCauseAndEffectEllipseCategory, 17, kKDFishboneKinds, 6);

// A primary cause draws its line, but its whole box counts for bounds and clicks.
static const KDPathKind kKDPrimaryCauseBox = {
    "Primary Cause", 20, 4, nullptr, 0, KDRectanglePath, nullptr, 0.7f, 0.7f, nullptr, 0, nullptr, nullptr};

template <unsigned Index>
class KDPrimaryCauseSymbol : public KDFishboneTextSymbol<Index> {
public:
    // The text bounds follow the narrowed text box at once.
    void CustomLayoutText() override
    {
        // A symbol whose text was removed has nothing to lay out.
        if (!this->pText) return;
        // Has to come before GetTextBounds, which is called for its effect of refreshing the
        // bounds; its result is dropped.
        this->bTextBoundsStale = true;
        (void)this->GetTextBounds();
    }
};

// Painting still uses the table row with the line, while bounds and hits use the rectangle of
// kKDPrimaryCauseBox. The line alone has no height and covers 16 of the 40 units of width, so the
// text beside it would not count. One box serves both causes because it is the same when mirrored.
template <unsigned Index>
class KDPrimaryCauseNode : public KDPathKindNode<kKDFishboneKinds, Index> {
public:
    explicit KDPrimaryCauseNode(KDSymbol* symbol) : KDPathKindNode<kKDFishboneKinds, Index>(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDPathKindBounds(kKDPrimaryCauseBox, *this); }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDPathKindHit(kKDPrimaryCauseBox, *this, point, view);
    }
};

class KDSymbolCauseAndEffectPrimaryCause final : public KDPrimaryCauseSymbol<7> {};
class KDSymbolCauseAndEffectPrimaryCauseNode final : public KDPrimaryCauseNode<7> {
public:
    explicit KDSymbolCauseAndEffectPrimaryCauseNode(KDSymbol* symbol) : KDPrimaryCauseNode(symbol) {}
};
using KDSymbolCauseAndEffectPrimaryCauseFactory =
    KDFishboneTextFactory<KDSymbolCauseAndEffectPrimaryCause, KDSymbolCauseAndEffectPrimaryCauseNode, 7>;

class KDSymbolCauseAndEffectPrimaryCause2 final : public KDPrimaryCauseSymbol<8> {};
class KDSymbolCauseAndEffectPrimaryCause2Node final : public KDPrimaryCauseNode<8> {
public:
    explicit KDSymbolCauseAndEffectPrimaryCause2Node(KDSymbol* symbol) : KDPrimaryCauseNode(symbol) {}
};
using KDSymbolCauseAndEffectPrimaryCause2Factory =
    KDFishboneTextFactory<KDSymbolCauseAndEffectPrimaryCause2, KDSymbolCauseAndEffectPrimaryCause2Node, 8>;

// A plain shape with the gradient. It looks like a category box, but its role keeps it out of
// joining.
class KDSymbolCauseAndEffectRectangle final : public KDFishboneShadedSymbol<9> {};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolCauseAndEffectRectangle, 17, kKDFishboneKinds, 9);

class KDSymbolCauseAndEffectEllipse final : public KDFishboneShadedSymbol<10> {};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolCauseAndEffectEllipse, 17, kKDFishboneKinds, 10);

static const KDAnchor kKDFishFrameAnchors[] = {{0, -1, 4}, {0, 1, 8}, {1, 0, 2}, {-0.8f, -0.515f, 1},
                                               {-0.8f, 0.515f, 1}};
// Top, bottom, right, left.
static const KDAnchor kKDFishboneTBRL[] = {{0, -1, 4}, {0, 1, 8}, {1, 0, 2}, {-1, 0, 1}};
// The single anchor sits at the outer end of the line, away from the text; the mirrored kind has
// it on the left.
static const KDAnchor kKDPrimaryCauseAnchors[] = {{1, 0, 2}};
static const KDAnchor kKDPrimaryCauseRightAnchors[] = {{-1, 0, 1}};

// Rows 4 to 6 share this name, so a name does not identify a kind here; the index does.
static const char* const kKDCategoryName = "Place symbol near to Fishbone / MainFrame";

// Role 1: takes part in no joining; 2: a category, joined to a spine when placed; 3: a spine.
static constexpr KDConnectionMethod kKDFishboneOther = 1;
// Set on rows 1, 2, 3, 9 and 10, the same kinds that derive from KDFishboneShadedSymbol. A kind
// that gains or loses the gradient should change in both places.
static constexpr unsigned kKDSolid = kKDPathKindSolidIcon;

// Fills three neighbouring fields at the end of a row, with the role in the middle. A row may add
// one more value after it, as Main Frame 2 does.
#define KD_FISHBONE_ROLE(role) nullptr, role, 1

// Rows are found by position, so their order has to match the indices used in the classes above.
// The two main frames share one anchor list, which works because anchors are stored as fractions
// of the half size and not as lengths.
const KDPathKind kKDFishboneKinds[11] = {
    {"Fish Frame", 130, 90, KD_ANCHOR_LIST(kKDFishFrameAnchors), KDCauseAndEffectFishFramePathMake, nullptr, 0.7f,
     0.55f, nullptr, kKDPathKindStrokeOnly | kKDPathKindLineHit, nullptr,
     KDFactoryNew<KDSymbolCauseAndEffectFishFrameFactory>, KD_FISHBONE_ROLE(kKDFishboneOther)},
    {"Fish Bone", 120, 20, KD_ANCHOR_LIST(kKDFishBoneAnchors), KDCauseAndEffectFishBonePathMake, nullptr, 0.9f,
     0.15f, nullptr, kKDSolid, nullptr, KDFactoryNew<KDSymbolCauseAndEffectFishBoneFactory>,
     KD_FISHBONE_ROLE(kKDConnectionHub)},
    {"Main Frame", 100, 6, KD_ANCHOR_LIST(kKDMainFrameAnchors), KDCauseAndEffectMainFramePathMake, nullptr, 0.9f,
     0.15f, nullptr, kKDSolid, nullptr, KDFactoryNew<KDSymbolCauseAndEffectMainFrameFactory>,
     KD_FISHBONE_ROLE(kKDConnectionHub)},
    {"Main Frame 2", 100, 4, KD_ANCHOR_LIST(kKDMainFrameAnchors), KDCauseAndEffectMainFrame2PathMake, nullptr, 0.9f,
     0.1f, nullptr, kKDSolid, nullptr, KDFactoryNew<KDSymbolCauseAndEffectMainFrame2Factory>,
     KD_FISHBONE_ROLE(kKDConnectionHub), 1048},
    {kKDCategoryName, 12, 4, KD_ANCHOR_LIST(kKDFishboneTBRL), KDRectanglePath, nullptr, 0.7f, 0.7f, nullptr,
     kKDPathKindStrokeOnly, nullptr, KDFactoryNew<KDSymbolCauseAndEffectCategoryFactory>,
     KD_FISHBONE_ROLE(kKDConnectionJoinsHub)},
    {kKDCategoryName, 16, 6, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f,
     KDRectangleCategoryIcon, 0, nullptr, KDFactoryNew<KDSymbolCauseAndEffectRectangleCategoryFactory>,
     KD_FISHBONE_ROLE(kKDConnectionJoinsHub)},
    {kKDCategoryName, 16, 6, KD_ANCHOR_LIST(kKDFishboneTBRL), KDQuarterEllipsePath, nullptr, 0.7f, 0.7f,
     KDEllipseCategoryIcon, 0, nullptr, KDFactoryNew<KDSymbolCauseAndEffectEllipseCategoryFactory>,
     KD_FISHBONE_ROLE(kKDConnectionJoinsHub)},
    {"Primary Cause", 20, 4, KD_ANCHOR_LIST(kKDPrimaryCauseAnchors), KDPrimaryCauseLine, nullptr, 0.7f, 0.7f,
     nullptr, 0, KDPrimaryCauseTextBox, KDFactoryNew<KDSymbolCauseAndEffectPrimaryCauseFactory>,
     KD_FISHBONE_ROLE(kKDFishboneOther)},
    {"Primary Cause Right", 20, 4, KD_ANCHOR_LIST(kKDPrimaryCauseRightAnchors), KDPrimaryCauseRightLine, nullptr,
     0.7f, 0.7f, nullptr, 0, KDPrimaryCauseRightTextBox, KDFactoryNew<KDSymbolCauseAndEffectPrimaryCause2Factory>,
     KD_FISHBONE_ROLE(kKDFishboneOther)},
    {"Rectangle", 18, 10, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.75f, 0.45f, nullptr,
     kKDSolid, nullptr, KDFactoryNew<KDSymbolCauseAndEffectRectangleFactory>, KD_FISHBONE_ROLE(kKDFishboneOther)},
    {"Ellipse", 18, 10, KD_ANCHOR_LIST(kKDFishboneTBRL), KDQuarterEllipsePath, nullptr, 0.8f, 0.4f, nullptr,
     kKDSolid, nullptr, KDFactoryNew<KDSymbolCauseAndEffectEllipseFactory>, KD_FISHBONE_ROLE(kKDFishboneOther)},
};
static_assert(sizeof kKDFishboneKinds / sizeof kKDFishboneKinds[0] == 11, "catalogue 17 has 11 kinds");

// Naming the flag marks it as used; the anchors themselves were filled during static
// initialization, before an ordinary call can get here.
KDSymbolFactory* KDMakeFishboneFactory(unsigned index)
{
    (void)kKDSpineAnchorsMade;
    return KDMakePathKindFactory(kKDFishboneKinds, 11, index);
}
