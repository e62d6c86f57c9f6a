/*
 * Provides tabbed and itemised controls of two sorts. The tab panels have three fixed caption
 * slots over a drawn outline and grey tabs; the paths and the caption places are computed
 * separately from matching fractions of the half-size, so they must change together. The tab bar,
 * list and grid hold a varying number of name fields: UpdateItemsTo makes or parks them, Save and
 * Init carry them through a stream, and the layout methods place them once the control is marked
 * changed. Scene nodes answer for bounds and hits, and the factories pair each control with its
 * node.
 */
#include "catalogues/symbol_wireframe_tabs.h"

#include <algorithm>
#include <cmath>

#include "catalogues/composite.h"
#include "catalogues/symbol_wireframe_bars.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_graph_kinds.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "geometry.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "symbollib.h"

// The tables are const, so without extern these names would have internal linkage; they also serve
// as template arguments of the factories below.
extern const KDPathKind kKDWebsiteKinds[11];
extern const KDPathKind kKDAndroidKinds[17];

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

// The sides are inset by a fraction but the top and bottom by a fixed 0.5: at the default
// half-size of 12 x 5 the text box has a half-size of 9.6 x 4.5.
LBoundingBox2T<float> KDSymbolWebsiteText::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.8f * w, 0.5f - h, 0.8f * w, h - 0.5f);
}

KDSymbolFactory* KDSymbolWebsiteText::GetFactory() const
{
    return KDWebsiteTextFactory();
}

// A caption draws no box, yet its bounds are taken from one: the rectangle is built about the
// origin and then carried into the scene by the figure matrix.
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
    // Both paths are empty, so that only the caption's text is left to draw.
    const LGraphicsPath empty;
    KDDrawPathSymbol(painter, view, s, &empty, &empty, textVisible);
}

bool KDSymbolWebsiteTextNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWebsiteTextOf(*this);
    if (!s) return false;
    // The test gets the full box rather than the empty paths of Paint, so that the caption's area
    // can be hit and not just its text.
    LGraphicsPath box;
    KDRectanglePath(box, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &box, &box, textVisible);
}

KDSymbolWebsiteText* KDNewWebsiteCaption(const char* text)
{
    KDSymbolWebsiteText* caption = new KDSymbolWebsiteText;
    caption->pText = CreateWireframeDefaultText(text);
    // The text is assigned directly, so the stale mark and the state flags are set by hand to have
    // it measured and laid out again.
    caption->bTextBoundsStale = true;
    caption->nStates |= kKDStateChanged | kKDStateTextChanged;
    return caption;
}

// Slot k is saved under pair k, so reordering the pairs would mismatch panels that are already
// stored.
const KDCompositeSlotTags kKDWireframeTrioTags[3] = {{0x8045, 0x9045}, {0x8046, 0x9046}, {0x8047, 0x9047}};

// --- Tab panels ---

static void KDWebsiteTabPolygon(LGraphicsPath& path, const LPointTemplate<float>* points, unsigned count)
{
    // The points must start a figure of their own: the icon paths pass one path as both outline
    // and tabs, and the grey polygon would otherwise run on from the body.
    path.figureOpen = 0;
    path.AddLines(points, count);
    path.CloseFigure();
}

void KDWebsiteTab1PathMake(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize)
{
    // y grows downwards, so -h is the top. The body is the right part plus a tab column on the
    // left from -0.8h to -0.3h. The first tab, down to -0.63h, stays part of the body; the grey
    // polygon covers the other two, and the line at -0.46h parts them.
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
    // The same scheme laid along the top: the tab row runs from -w to 0.2w and is 0.25h high. Its
    // first tab, up to -0.6w, stays part of the body, and the line at -0.2w parts the two grey
    // ones.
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
    // The index picks the row of the kind table here, and later the factory and the shape.
    // BuildPaths takes 8 for the first shape and any other value for the second, so a further
    // panel would need a case of its own there and in ComputeLayout.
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
    // These are only starting sizes; ComputeLayout replaces them with fractions of the panel's
    // half-size.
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

// Places the captions over the tabs that BuildPaths draws, but only while the panel is marked
// changed. The captions' text is laid out again only after a resize, which is why the reading Init
// sets both marks.
void KDWebsiteTabPanel::ComputeLayout()
{
    if (!(nStates & kKDStateChanged)) return;
    const float w = vHalfSize.x, h = vHalfSize.y;
    const bool column = nIndex == 8;
    // Tab 1's captions go down its tab column, Tab 2's along its tab row; d is the step's half.
    const float cw = column ? 0.25f * w : 0.2f * w, ch = column ? 0.0875f * h : 0.125f * h;
    const float d = column ? ch : cw;
    // For the column, d = 0.0875h puts the centres at -0.72h, -0.545h and -0.37h, within the tabs
    // split at -0.63h and -0.46h. For the row, d = 0.2w puts them at -0.8w, -0.4w and 0, the exact
    // middles of tabs 0.4w wide.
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
    // The tabs are painted in the panel's own coordinates, so the figure matrix is combined with
    // the view here. They come after the body, whose fill would otherwise cover them.
    painter.TransformReset(s->GetFigureMatrix().Multiply(view).ToLMatrix());
    LBrushInfo grey, black;
    grey.type = black.type = kLBrushInfoSolid;
    // The colour channels hold their 8-bit value in the high byte, 175 << 8 = 44800, while alpha
    // is passed as plain 255.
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
    // The grey tabs lie wholly within the outline in both shapes, so testing the outline covers
    // them as well.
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
    // The cast is reached only for positive values, so a negative count cannot turn into a huge
    // one. A count above the cap or the room is refused outright rather than cut down: with room
    // for 4 items, a stored 5 gives 0.
    const uint64_t n = uint64_t(stored);
    return n <= kKDWireframeItemCap && n <= room ? n : 0;
}

// The last item is never taken away: removing from 3 gives 2, but removing from 1 gives 1 again,
// which UpdateItemsTo treats as no change.
uint64_t KDWireframeTabCountAfter(uint64_t count, bool remove)
{
    if (!remove) return count + 1;
    return count > 1 ? count - 1 : count;
}

// --- Count-driven controls ---

namespace {

constexpr uint16_t kKDItemCountTag = 0x9070, kKDItemPlaceTag = 0x9069, kKDItemRecordTag = 0x8069;
// Each saved item is two chunks at least: its place and its record.
constexpr uint64_t kKDItemLeastBytes = 2 * kLSDFChunkHeaderSize;

void KDItemAppend(LVector<KDSymbol*>& v, KDSymbol* item)
{
    v.SetSize(v.size + 1);
    v[v.size - 1] = item;
}

}  // namespace

template <class Base>
KDWireframeItems<Base>::KDWireframeItems(const KDPathKind& kind, unsigned catalogue, unsigned index,
                                         const char* itemText, bool leftAligned)
    : nCatalogue(catalogue), nIndex(index), pItemText(itemText), bLeftAligned(leftAligned)
{
    KDPathKindConstruct(kind, *this);
}

template <class Base>
KDWireframeItems<Base>::~KDWireframeItems()
{
    // Only parked items are deleted here. They have been detached from the tree, so this list is
    // their sole owner until HandOutParked passes them on.
    for (uint64_t i = 0; i < arParked.size; ++i) delete arParked[i];
}

template <class Base>
KDSymbolFactory* KDWireframeItems<Base>::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(nCatalogue, nIndex);
}

// Brings the control to n items. Surplus items are taken off the end of the list and parked, not
// deleted, so that TakeBack can restore them; missing ones are made with the default text. Zero is
// ignored, so a control cannot be emptied this way. At the end the control is marked changed and
// resized, which makes the next line layout give equal shares.
template <class Base>
void KDWireframeItems<Base>::UpdateItemsTo(uint64_t n)
{
    const uint64_t c = nCount;
    if (n == 0 || n == c) return;
    const float W = this->vHalfSize.x, H = this->vHalfSize.y;
    if (n < c) {
        float sum = 0;
        for (uint64_t i = n; i < c; ++i) {
            KDSymbol* item = arItems[i];
            item->nStates |= kKDStateDeleted;
            KDItemAppend(arParked, item);
            sum += item->vHalfSize.x;
        }
        // Out of the tree at once, so that the parked list alone owns them.
        LVector<KDObject*> gone;
        // The pointers are copied out before arItems is shortened below, since they would be lost
        // with its tail.
        gone.SetSize(c - n);
        for (uint64_t i = n; i < c; ++i) gone[i - n] = arItems[i];
        this->DetachChildren(gone.data, unsigned(c - n));
        // The control shrinks by what it lost: a row of half-width 45 with three tabs of 15 goes
        // to 30 when one is removed.
        this->vHalfSize.x -= sum;
    }
    arItems.SetSize(n);
    for (uint64_t i = c; i < n; ++i) {
        KDSymbolWireframeNameField* item = new KDSymbolWireframeNameField;
        item->pText = CreateWireframeDefaultText(pItemText);
        if (bLeftAligned) item->pText->horizontalAlignment = LAlignmentXLeft;
        item->bTextBoundsStale = true;
        item->nStates |= kKDStateChanged | kKDStateTextChanged;
        KDInstallSolidStroke(*item, 0.1f, LGuiColorAlpha(0, 0, 0, 255));
        item->CreateDefaultFill(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
        // A new item copies the width of the one before it. The very first has none to copy and
        // takes an equal share, so three items in a control of half-width 45 start at 15 each.
        KDCompositeSize(*item, i > 0 ? arItems[i - 1]->vHalfSize.x : W / float(n), H);
        arItems[i] = item;
        KDCompositeAdopt(*this, item, true);
        // The first filling divides the width that is already there; only later additions widen
        // the control, as from 45 to 60 when a fourth tab of 15 joins three.
        if (c != 0) this->vHalfSize.x += item->vHalfSize.x;
    }
    nCount = n;
    // Save writes the sibling index as an item's place and TakeBack uses it to find the way back,
    // so it has to be renewed after each change of the children.
    this->RenumberChildren();
    this->nStates |= kKDStateChanged;
    this->nFigureStates |= kKDFigureStateResized;
}

// Passes ownership of the parked items to the receiver. Emptying the list is what keeps the
// destructor from deleting them as well.
template <class Base>
void KDWireframeItems<Base>::HandOutParked(LVector<KDSymbol*>& out)
{
    for (uint64_t i = 0; i < arParked.size; ++i) KDItemAppend(out, arParked[i]);
    arParked.SetSize(0);
}

// Puts removed items back where they stood. All are checked before any is touched, so a refusal
// leaves the control as it was; an item that still has a parent is refused because it belongs to a
// tree already.
template <class Base>
bool KDWireframeItems<Base>::TakeBack(KDSymbol* const* items, uint64_t count)
{
    if (!items || count == 0 || arItems.size != nCount) return false;
    for (uint64_t i = 0; i < count; ++i)
        if (!items[i] || items[i]->pParent || !dynamic_cast<KDSymbolWireframeNameField*>(items[i])) return false;
    for (uint64_t i = 0; i < count; ++i) {
        KDSymbol* item = items[i];
        item->nStates &= ~uint32_t(kKDStateDeleted);
        // The list takes the item at its end whatever its place among the children, so list order
        // and child order can differ; this is why Save stores a place for each item.
        KDItemAppend(arItems, item);
        // Its sibling index is still the one it had in the list.
        KDObject* before = this->pFirstChild;
        // Items with lower indices should come first in the array, as each step counts the
        // children present by then. With two children left, an item of index 2 runs off the end,
        // before becomes null, and it goes last.
        for (int32_t k = 0; before && k < item->nSiblingIndex; ++k) before = before->pNextSibling;
        KDObject* o = item;
        this->InsertChildren(&o, 1, before);
        item->nStates |= kKDStateAttached | kKDStateChanged;
        this->vHalfSize.x += item->vHalfSize.x;
    }
    nCount += count;
    this->RenumberChildren();
    // The items keep their widths: no equal shares this time.
    this->nStates |= kKDStateChanged;
    return true;
}

// Writes the count first, then a place and a record for each item in list order. Init depends on
// the count coming first, as it ignores places and records until it has made the items. Nothing is
// written while the list and the count disagree.
template <class Base>
void KDWireframeItems<Base>::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    if (arItems.size != nCount) return;
    writer.WriteInt(kKDItemCountTag, int32_t(nCount));
    for (uint64_t i = 0; i < nCount; ++i) {
        writer.WriteInt(kKDItemPlaceTag, arItems[i]->nSiblingIndex);
        KDSaveChildSymbol(writer, arItems[i], kKDItemRecordTag);
    }
}

// Rebuilds the items from the chunks Save wrote. The count makes them all bare, places and records
// are then matched to them by order of arrival, and the children are adopted only after the whole
// stream is read, so that they enter the tree in order of place.
template <class Base>
void KDWireframeItems<Base>::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    bool countSeen = false;
    LVector<int64_t> holder;  // the item at each place of the child list; -1 for none
    uint64_t placed = 0, recorded = 0;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        int32_t v = 0;
        if (c.id == kKDItemCountTag) {
            if (!c.ReadInt(v)) continue;
            const uint64_t n = KDWireframeAcceptedCount(v, KDGraphStreamRoom(reader, kKDItemLeastBytes), countSeen);
            // Set even when the count is refused, so a later count chunk cannot take effect; only
            // a chunk that could not be read leaves the chance open.
            countSeen = true;
            if (n == 0) continue;
            arItems.SetSize(n);
            for (uint64_t i = 0; i < n; ++i) arItems[i] = new KDSymbolWireframeNameField;
            holder.SetSize(n);
            for (uint64_t i = 0; i < n; ++i) holder[i] = -1;
            nCount = n;
        } else if (c.id == kKDItemPlaceTag) {
            if (!c.ReadInt(v) || v < 0 || uint64_t(v) >= nCount || placed >= nCount) continue;
            // The n-th accepted place belongs to item n. Places 0, 2, 1 give holder = {0, 2, 1}:
            // item 1 stands at place 2 and item 2 at place 1. If a place is repeated, the later
            // item takes it and the earlier one is adopted by the last loop.
            holder[uint64_t(v)] = int64_t(placed++);
        } else if (c.id == kKDItemRecordTag && recorded < nCount) {
            KDLoadChildSymbol(reader, c, arItems[recorded++]);
        }
    }
    for (uint64_t p = 0; p < nCount; ++p)
        if (holder[p] >= 0 && !arItems[uint64_t(holder[p])]->pParent)
            KDCompositeAdopt(*this, arItems[uint64_t(holder[p])], false);
    // An item no place names still belongs to the tree, after the placed ones.
    for (uint64_t i = 0; i < nCount; ++i)
        if (!arItems[i]->pParent) KDCompositeAdopt(*this, arItems[i], false);
    this->RenumberChildren();
}

// Lays the items end to end along one axis and stretches them over the full other axis. A is the
// control's half-length along the line and B its half-length across it; an empty control returns
// early, which also keeps the division by the count valid.
template <class Base>
void KDWireframeItems<Base>::LayOutInLine(bool alongX)
{
    if (!(this->nStates & kKDStateChanged) || arItems.size != nCount || nCount == 0) return;
    const float A = alongX ? this->vHalfSize.x : this->vHalfSize.y;
    const float B = alongX ? this->vHalfSize.y : this->vHalfSize.x;
    const float share = A / float(nCount);
    float S = 0;
    for (uint64_t i = 0; i < nCount; ++i) {
        // Only a resize resets the items to equal shares. TakeBack leaves this mark unset, so
        // restored items keep their own widths.
        if (this->nFigureStates & kKDFigureStateResized) {
            arItems[i]->LayoutText();
            if (alongX)
                KDCompositeSize(*arItems[i], share, B);
            else
                KDCompositeSize(*arItems[i], B, share);
        }
        S += share;
    }
    // e is the leading edge of the next item and h its half-length, so the centre is e + h. With A
    // = 45 and three items of 15, the centres fall at -30, 0 and 30. S adds up the shares and so
    // comes to A, apart from rounding.
    float e = -A;
    for (uint64_t i = 0; i < nCount; ++i) {
        KDSymbol* item = arItems[i];
        const float h = (alongX ? item->vHalfSize.x : item->vHalfSize.y) / S * A;
        if (alongX) {
            KDCompositePlace(*this, *item, e + h, 0);
            KDCompositeSize(*item, h, B);
        } else {
            KDCompositePlace(*this, *item, 0, e + h);
            KDCompositeSize(*item, B, h);
        }
        e += 2 * h;
    }
    this->nFigureStates |= kKDFigureStateMoved;
}

// The member definitions live in this source file, so each base class in use must be instantiated
// here; another base needs its own line or its users will not link.
template class KDWireframeItems<KDSymbol>;
template class KDWireframeItems<KDSymbolWebsiteTabBar>;

KDSymbolWebsiteTabBarKind::KDSymbolWebsiteTabBarKind()
    : KDWireframeItems(kKDWebsiteKinds[10], 30, 10, "Tab", false)
{
}

KDSymbolAndroidListView::KDSymbolAndroidListView()
    : KDWireframeItems(kKDAndroidKinds[12], 31, 12, "List Item", true)
{
}

KDSymbolAndroidGridView::KDSymbolAndroidGridView() : KDWireframeItems(kKDAndroidKinds[13], 31, 13, "Item", false) {}

// Fills a grid row by row with k cells to a row, k being the square root of the count rounded
// down. Nine items with W = H = 30 give k = 3 and cells of half-size 10, with centres at -20, 0
// and 20 both ways.
void KDSymbolAndroidGridView::ComputeLayout()
{
    if (!(nStates & kKDStateChanged) || arItems.size != nCount || nCount == 0) return;
    const uint64_t k = std::max<uint64_t>(1, uint64_t(std::sqrt(double(nCount))));
    const float W = vHalfSize.x, H = vHalfSize.y;
    const float cw = W / float(k), ch = H / float(k);
    if (nFigureStates & kKDFigureStateResized) {
        for (uint64_t i = 0; i < nCount; ++i) {
            arItems[i]->LayoutText();
            KDCompositeSize(*arItems[i], cw, ch);
        }
    }
    float mx = cw - W, my = ch - H;
    // j counts from 1, so j % k is 0 on the last cell of a row; the next item then returns to the
    // left edge, one row down.
    for (uint64_t j = 1; j <= nCount; ++j) {
        KDCompositePlace(*this, *arItems[j - 1], mx, my);
        if (j % k != 0) {
            mx += 2 * cw;
        } else {
            mx = cw - W;
            my += 2 * ch;
        }
    }
    nFigureStates |= kKDFigureStateMoved;
}

// Widens the control's own bounds by the box of each symbol child, without its text. Children of
// other object types are passed over, which is what makes the cast to KDSymbol valid.
LBoundingBox2T<float> KDWireframeItemsNode::ComputeSceneBounds()
{
    LBoundingBox2T<float> bounds = KDFigureNode::ComputeSceneBounds();
    const KDObject* control = object;
    if (!control) return bounds;
    for (const KDObject* c = control->pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() != kKDObjectTypeSymbol) continue;
        const KDSymbol* item = static_cast<const KDSymbol*>(c);
        LGraphicsPath box;
        KDRectanglePath(box, item->vHalfSize);
        box.Transform(item->GetFigureMatrix().ToLMatrix());
        bounds = KDUniteBoxes(bounds, KDComputePathSymbolBounds(item, &box, false));
    }
    return bounds;
}

// A hit on an item counts as a hit on the control: the control's own figure is tried first, then
// the child nodes until one answers.
bool KDWireframeItemsNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data)
{
    if (!object) return false;
    if (KDFigureNode::TestOverlapPoint(point, view, data)) return true;
    for (KDSceneNode* c = firstChild; c; c = c->next)
        if (c->TestOverlapPoint(point, view, data)) return true;
    return false;
}

// The icon always shows three tabs whatever the real count. The lines at -0.3w and 0.375w leave
// parts 0.7w, 0.675w and 0.625w wide.
void KDWebsiteTabBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDWireframeLine(path, -0.3f * w, h, -0.3f * w, -h);
    KDWireframeLine(path, 0.375f * w, h, 0.375f * w, -h);
}

void KDAndroidListViewPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDWireframeLine(path, w, -0.3f * h, -w, -0.3f * h);
    KDWireframeLine(path, w, 0.375f * h, -w, 0.375f * h);
}

// Adds two upright lines to the list's two level ones, which gives nine cells, as many as a new
// grid holds.
void KDAndroidGridViewPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDAndroidListViewPathMake(path, halfSize);
    KDWireframeLine(path, -0.3f * w, -h, -0.3f * w, h);
    KDWireframeLine(path, 0.375f * w, -h, 0.375f * w, h);
}

namespace {

// A new control has its default count of items; a read one has those of its stream.
template <class Control, unsigned Catalogue, const KDPathKind* Table, unsigned Index, unsigned DefaultCount>
class KDItemControlFactory final : public KDPathKindFactory<Control, KDWireframeItemsNode, Catalogue, Table, Index> {
public:
    using KDSymbolFactory::CreateSymbol;
    // The items are made here and not in the control's constructor, because the reading path below
    // builds the same class and must start without any.
    KDSymbol* CreateSymbol() override
    {
        Control* s = new Control;
        s->UpdateItemsTo(DefaultCount);
        return s;
    }

protected:
    // Init makes its own items, and default ones made beforehand would be lost from the list. A
    // stream without an accepted count gives a control with no items, for which the layouts do
    // nothing.
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override
    {
        Control* s = new Control;
        s->Init(reader);
        return s;
    }
};

}  // namespace

KDSymbolFactory* KDNewWebsiteTabBarFactory()
{
    return new KDItemControlFactory<KDSymbolWebsiteTabBarKind, 30, kKDWebsiteKinds, 10, 3>;
}

KDSymbolFactory* KDNewAndroidListViewFactory()
{
    return new KDItemControlFactory<KDSymbolAndroidListView, 31, kKDAndroidKinds, 12, 3>;
}

KDSymbolFactory* KDNewAndroidGridViewFactory()
{
    // Nine is a full square, so a new grid starts as three rows of three.
    return new KDItemControlFactory<KDSymbolAndroidGridView, 31, kKDAndroidKinds, 13, 9>;
}
