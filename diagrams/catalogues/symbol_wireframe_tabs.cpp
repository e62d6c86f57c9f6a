#include "catalogues/symbol_wireframe_tabs.h"

#include "catalogues/composite.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "geometry.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "symbollib.h"

extern const KDPathKind kKDWebsiteKinds[11];

// --- The Website text ---

namespace {

const KDSymbol* KDWebsiteTextOf(const KDFigureNode& node)
{
    return static_cast<const KDSymbol*>(node.object);
}

}  // namespace

KDSymbolFactory* KDWebsiteTextFactory()
{
    // Outlives every document that may still hold a caption.
    static KDSymbolFactory* const factory =
        new KDChildSymbolFactory<KDSymbolWebsiteText, KDSymbolWebsiteTextNode>("Tab", 0xFFFFFFFF, 0xFFFFFFFF);
    return factory;
}

KDSymbolWebsiteText::KDSymbolWebsiteText()
{
    vHalfSize = Vec2<float>(12, 5);
}

LBoundingBox2T<float> KDSymbolWebsiteText::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.8f * w, 0.5f - h, 0.8f * w, h - 0.5f);
}

KDSymbolFactory* KDSymbolWebsiteText::GetFactory() const
{
    return KDWebsiteTextFactory();
}

LBoundingBox2T<float> KDSymbolWebsiteTextNode::ComputeSceneBounds()
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath box;
    KDRectanglePath(box, s->vHalfSize);
    box.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &box, textVisible);
}

void KDSymbolWebsiteTextNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return;
    const LGraphicsPath empty;
    KDDrawPathSymbol(painter, view, s, &empty, &empty, textVisible);
}

bool KDSymbolWebsiteTextNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return false;
    LGraphicsPath box;
    KDRectanglePath(box, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &box, &box, textVisible);
}

KDSymbolWebsiteText* KDNewWebsiteCaption(const char* text)
{
    KDSymbolWebsiteText* caption = new KDSymbolWebsiteText;
    caption->pText = CreateWireframeDefaultText(text);
    caption->bTextBoundsStale = true;
    caption->nStates |= kKDStateChanged | kKDStateTextChanged;
    return caption;
}

const KDCompositeSlotTags kKDWireframeTrioTags[3] = {{0x8045, 0x9045}, {0x8046, 0x9046}, {0x8047, 0x9047}};

// --- Tab panels ---

static void KDWebsiteTabPolygon(LGraphicsPath& path, const LPointTemplate<float>* points, unsigned count)
{
    path.figureOpen = 0;
    path.AddLines(points, count);
    path.CloseFigure();
}

void KDWebsiteTab1PathMake(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const LPointTemplate<float> body[8] = {{-w, -0.8f * h},       {-0.5f * w, -0.8f * h}, {-0.5f * w, -h},
                                           {w, -h},               {w, h},                 {-0.5f * w, h},
                                           {-0.5f * w, -0.3f * h}, {-w, -0.3f * h}};
    KDWebsiteTabPolygon(outline, body, 8);
    const LPointTemplate<float> grey[4] = {
        {-w, -0.63f * h}, {-0.5f * w, -0.63f * h}, {-0.5f * w, -0.3f * h}, {-w, -0.3f * h}};
    KDWebsiteTabPolygon(tabs, grey, 4);
    KDWireframeLine(tabs, -w, -0.46f * h, -0.5f * w, -0.46f * h);
}

void KDWebsiteTab2PathMake(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const LPointTemplate<float> body[6] = {{-w, -h}, {0.2f * w, -h}, {0.2f * w, -0.75f * h},
                                           {w, -0.75f * h}, {w, h}, {-w, h}};
    KDWebsiteTabPolygon(outline, body, 6);
    const LPointTemplate<float> grey[4] = {
        {0.2f * w, -0.75f * h}, {-0.6f * w, -0.75f * h}, {-0.6f * w, -h}, {0.2f * w, -h}};
    KDWebsiteTabPolygon(tabs, grey, 4);
    KDWireframeLine(tabs, -0.2f * w, -h, -0.2f * w, -0.75f * h);
}

void KDWebsiteTab1IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDWebsiteTab1PathMake(path, path, halfSize);
}

void KDWebsiteTab2IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDWebsiteTab2PathMake(path, path, halfSize);
}

KDWebsiteTabPanel::KDWebsiteTabPanel(unsigned index)
    : KDFixedComposite(kKDWireframeTrioTags, 3, KDCompositeSavePolicy::kAllOrNothing), nIndex(index)
{
    KDPathKindConstruct(kKDWebsiteKinds[index], *this);
    nChildSelectionMode = 1;
}

KDSymbolFactory* KDWebsiteTabPanel::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(30, nIndex);
}

void KDWebsiteTabPanel::BuildPaths(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize) const
{
    (nIndex == 8 ? KDWebsiteTab1PathMake : KDWebsiteTab2PathMake)(outline, tabs, halfSize);
}

void KDWebsiteTabPanel::Init()
{
    KDSymbol* captions[3] = {KDNewWebsiteCaption("One"), KDNewWebsiteCaption("Two"), KDNewWebsiteCaption("Three")};
    for (KDSymbol* caption : captions) KDCompositeSize(*caption, 10, 7);
    SetSlots(captions);
    LinkSlots();
}

void KDWebsiteTabPanel::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbol* captions[3] = {new KDSymbolWebsiteText, new KDSymbolWebsiteText, new KDSymbolWebsiteText};
    SetSlots(captions);
    ReadSlots(reader);
    // The captions' text is laid out by the next layout.
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateResized;
}

void KDWebsiteTabPanel::ComputeLayout()
{
    if (!(nStates & kKDStateChanged)) return;
    const float w = vHalfSize.x, h = vHalfSize.y;
    const bool column = nIndex == 8;
    // Tab 1's captions go down its tab column, Tab 2's along its tab row; d is the step's half.
    const float cw = column ? 0.25f * w : 0.2f * w, ch = column ? 0.0875f * h : 0.125f * h;
    const float d = column ? ch : cw;
    for (unsigned k = 0; k < 3; ++k) {
        KDSymbol* caption = GetSlot(k);
        if (!caption) continue;
        if (nFigureStates & kKDFigureStateResized) caption->LayoutText();
        const float step = 2 * d * float(k);
        if (column)
            PlaceSlot(k, -0.75f * w, 3.2f * d - h + step, cw, ch);
        else
            PlaceSlot(k, 0.2f * w - w + step, -0.875f * h, cw, ch);
    }
    nFigureStates |= kKDFigureStateMoved;
}

namespace {

const KDWebsiteTabPanel* KDTabPanelOf(const KDFigureNode& node)
{
    return static_cast<const KDWebsiteTabPanel*>(node.object);
}

// Half the grey tabs' line, with room for its square corners.
constexpr float kTabLineReach = 0.075f;

}  // namespace

LBoundingBox2T<float> KDWebsiteTabPanelNode::ComputeSceneBounds()
{
    const KDWebsiteTabPanel* s = KDTabPanelOf(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath outline, tabs;
    s->BuildPaths(outline, tabs, s->vHalfSize);
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    outline.Transform(frame);
    tabs.Transform(frame);
    LBoundingBox2T<float> line = tabs.GetBounds();
    line = LBoundingBox2T<float>(line.left - kTabLineReach, line.top - kTabLineReach, line.right + kTabLineReach,
                                 line.bottom + kTabLineReach);
    return KDUniteBoxes(KDComputePathSymbolBounds(s, &outline, textVisible), line);
}

void KDWebsiteTabPanelNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDWebsiteTabPanel* s = KDTabPanelOf(*this);
    if (!s) return;
    LGraphicsPath outline, tabs;
    s->BuildPaths(outline, tabs, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &outline, &outline, textVisible);
    painter.TransformReset(s->GetFigureMatrix().Multiply(view).ToLMatrix());
    LBrushInfo grey, black;
    grey.type = black.type = kLBrushInfoSolid;
    grey.colour = LGuiColorAlpha(175 << 8, 175 << 8, 175 << 8, 255);
    black.colour = LGuiColorAlpha(0, 0, 0, 255);
    painter.FillPath(grey, tabs);
    const LLineStyle solid;
    painter.DrawPath(black, tabs, 0.1f, &solid);
}

bool KDWebsiteTabPanelNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDWebsiteTabPanel* s = KDTabPanelOf(*this);
    if (!s) return false;
    LGraphicsPath outline, tabs;
    s->BuildPaths(outline, tabs, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &outline, &outline, textVisible);
}

KDSymbolFactory* KDNewWebsiteTab1Factory()
{
    return new KDPathKindCompositeFactory<KDSymbolWebsiteTab1, KDWebsiteTabPanelNode, 30, kKDWebsiteKinds, 8>;
}

KDSymbolFactory* KDNewWebsiteTab2Factory()
{
    return new KDPathKindCompositeFactory<KDSymbolWebsiteTab2, KDWebsiteTabPanelNode, 30, kKDWebsiteKinds, 9>;
}

// --- Item counts ---

uint64_t KDWireframeAcceptedCount(int32_t stored, uint64_t room, bool countSeen)
{
    // A second count would orphan the items the first one made.
    if (countSeen || stored <= 0) return 0;
    const uint64_t n = uint64_t(stored);
    return n <= kKDWireframeItemCap && n <= room ? n : 0;
}

uint64_t KDWireframeTabCountAfter(uint64_t count, bool remove)
{
    if (!remove) return count + 1;
    return count > 1 ? count - 1 : count;
}
