/*
 * Mirrors the document's objects as a tree of drawing nodes, paints that tree with its pages, grid
 * and guides, and turns mouse, wheel and key events into panning, zooming or calls on the editor.
 * After an edit SyncDocument brings the nodes up to date, recomputes the page grid from the scene
 * bounds and invalidates the screen areas touched; Prepaint later draws from the grid and scale
 * stored there. Zoom and pan are shared state that both transforms are derived from, so code
 * changing them has to ask for a repaint as well. Space or the middle button diverts the mouse
 * from the editor to panning. Before a native view exists, repaint and cursor calls change only
 * the stored state.
 */
#include "documentview.h"

#include <algorithm>
#include <cmath>

#include "connector.h"
#include "document.h"
#include "documentmanager.h"
#include "imagesymbol.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/textdraw.h"
#include "llib/gtk/window.h"
#include "llib/gui/guiimage.h"
#include "operation.h"
#include "painter.h"
#include "shadow.h"
#include "symbol.h"

// Null while there is no main window, so users of it in this code test it before each use.
KDMainWindowOptions* KDMainWindowOptions::pInstance = nullptr;

bool KDIsSpaceKey(LKey key)
{
    // Accepts the key in either form: as the character 32 in the low bits, or as the virtual space
    // key in the top byte.
    const unsigned code = key.GetCode();
    return (code & kLKeyCharMask) == 32 || (code >> 24) == kLVKSpace;
}

// --- Helpers ---

// Page grids beyond this many pages a side are cut there; outside input can ask for any size.
static const double kKDPageGridLimit = 100000;
// The time a pan rests before the view is painted afresh.
static const unsigned kKDPanSettleMs = 250;
// Screen coordinates handed to the toolkit stay within this range.
static const double kKDPixelLimit = 1 << 24;

// Truncates toward zero, so callers that need a covering rectangle apply floor or ceil first. The
// limit of 16777216 leaves ample room to add margins or subtract two results without overflowing
// an int.
int KDToPixel(double v)
{
    // Only NaN differs from itself. It passes both range tests below, and converting it to int
    // would be undefined.
    if (!(v == v)) return 0;
    if (v > kKDPixelLimit) return int(kKDPixelLimit);
    if (v < -kKDPixelLimit) return int(-kKDPixelLimit);
    return int(v);
}

// A grid index: finite, cut to the page grid limit, truncated toward zero.
static int KDGridIndex(double v)
{
    // Scene bounds that are no numbers end up at index 0. An infinite value passes this test and
    // is cut to the limit below, so 1e9 and infinity both give 100000.
    if (!(v == v)) return 0;
    if (v > kKDPageGridLimit) v = kKDPageGridLimit;
    if (v < -kKDPageGridLimit) v = -kKDPageGridLimit;
    return int(v);
}

// Colour channels are 16 bits wide and take the 8-bit value in their high byte, so 255 becomes
// 65280; alpha stays at 8 bits.
static LGuiColorAlpha KDRGB(int r, int g, int b, int alpha = 255)
{
    return LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8), uint8_t(alpha));
}

static void KDFill(LPaintContext& context, const LGuiColorAlpha& colour, float x, float y, float w, float h)
{
    LPaintSurface::FillRect(context, LGuiSolidBrush(colour), x, y, w, h);
}

// A 1-pixel line in device pixels between two screen points, its ends clamped to the clip box
// along the line's direction (vertical and horizontal lines only).
static void KDDrawClippedLine(LPaintContext& context, const LGuiColorAlpha& colour, Vec2<float> a, Vec2<float> b,
                              const LBoundingBox2T<float>& clip)
{
    // Only the coordinate along the line is clamped. The position across it is left alone, so
    // callers have to skip lines that lie beside the clip box themselves.
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    if (a.x == b.x) {
        a.y = clamp(a.y, clip.top, clip.bottom);
        b.y = clamp(b.y, clip.top, clip.bottom);
    } else {
        a.x = clamp(a.x, clip.left, clip.right);
        b.x = clamp(b.x, clip.left, clip.right);
    }
    LPaintSurface::DrawLine(context, a.x, a.y, b.x, b.y, LGuiSolidBrush(colour), 1.0f, nullptr);
}

// --- KDDocumentView ---

// Hands the input method's composition to the running operation while it captures keys.
class KDDocumentViewComposer : public LKeyHandler {
public:
    // Keeps a reference to the view that owns it; the view deletes the composer in its destructor,
    // so the reference stays valid.
    explicit KDDocumentViewComposer(KDDocumentView& owner) : view(owner) {}

    bool IMEControlHasFocus() override
    {
        if (Operation()) return true;
        // A composition left open by an ended edit is dropped, not carried into the next one.
        if (HasMarkedText()) UnmarkText();
        return false;
    }
    void EvIMEChanged(const LKeyIMEEventData& data) override
    {
        if (KDOperation* op = Operation()) (void)op->IMEChanged(data);
    }

private:
    // Looked up afresh on each call, since the editor may end or replace its operation between two
    // input method events. Null when there is no editor, no operation, or one that is not
    // capturing keys.
    KDOperation* Operation() const
    {
        KDOperation* op = view.editor ? view.editor->GetOperation() : nullptr;
        return op && op->IsCapturingKeys() ? op : nullptr;
    }

    KDDocumentView& view;
};

// Creates only the root node. Nodes for the document's children come with the first SyncDocument,
// which also sets the scale and the page grid.
KDDocumentView::KDDocumentView(KDDocument* document, KDDocumentViewEditor* editor_) : editor(editor_)
{
    root = new KDNode(document);
    root->view = this;
}

KDDocumentView::~KDDocumentView()
{
    // The timer holds a bare pointer to this view, so it has to be removed before the view goes or
    // it would fire on freed memory.
    if (settleSource) g_source_remove(settleSource);
    if (hView) LGuiCursor::Restore();
    // The composer may be attached to the paint view, so it goes before DestroyPaintControl.
    delete composer;
    composer = nullptr;
    guides.Clear();
    // Points at one of the guides just cleared.
    highlightedGuide = nullptr;
    delete root;
    root = nullptr;
    DestroyPaintControl();
}

// Maps document coordinates to screen pixels. The pan is kept in page units and scaled by the zoom
// only, which makes the page point at minus the pan the centre of the view. With width 800, zoom 2
// and panX -100 the offset is 400 - 200 = 200, so page x 100 lands on 2 * 100 + 200 = 400.
Mat2<float> KDDocumentView::GetViewTransform()
{
    int w = 0, h = 0;
    QueryViewSize(w, h);
    const float k = zoom * documentScale;
    return Mat2<float>(k, 0, 0, k, float(w) * 0.5f + panX * zoom, float(h) * 0.5f + panY * zoom);
}

// The same mapping without the document scale, for coordinates in page units: the page grid, the
// grid lines and the pan. Its translation equals that of the view transform.
Mat2<float> KDDocumentView::GetPrintTransform()
{
    int w = 0, h = 0;
    QueryViewSize(w, h);
    return Mat2<float>(zoom, 0, 0, zoom, float(w) * 0.5f + panX * zoom, float(h) * 0.5f + panY * zoom);
}

// Takes a box in screen coordinates. During a sync the boxes are only united, and SyncDocument
// invalidates the result once at its end; otherwise the box is rounded outward, widened by a pixel
// on each side and invalidated at once.
void KDDocumentView::UpdateScreenRect(const LBoundingBox2T<float>& box)
{
    if (syncing) {
        dirtyRect = KDUniteBoxes(dirtyRect, box);
        return;
    }
    if (!KDIsValidBox(box)) return;
    InvalidateScreenRect(KDToPixel(std::floor(box.left)) - 1, KDToPixel(std::floor(box.top)) - 1,
                         KDToPixel(std::ceil(box.right)) + 1, KDToPixel(std::ceil(box.bottom)) + 1);
}

// United bounds in document coordinates as of the last sync; SyncDocument multiplies them by the
// document scale to get page units.
LBoundingBox2T<float> KDDocumentView::GetSceneBounds() const
{
    return root ? root->hierarchyBounds : LBoundingBox2T<float>();
}

void KDDocumentView::InvalidateScreenRect(int x0, int y0, int x1, int y1)
{
    if (hView) Update(x0, y0, x1 - x0, y1 - y0);
}

// Invalidates the frame between box and kept, sparing the pixels inside kept. The kept box is
// first shrunk by two pixels a side and cut to the outer one: an outer span of 0 to 100 with 20 to
// 60 kept spares 22 to 58.
void KDDocumentView::InvalidateScreenRectAround(const LBoundingBox2T<float>& box, const LBoundingBox2T<float>& kept)
{
    if (!KDIsValidBox(box)) return;
    const int x0 = KDToPixel(std::floor(box.left)) - 1, y0 = KDToPixel(std::floor(box.top)) - 1;
    const int x1 = KDToPixel(std::ceil(box.right)) + 1, y1 = KDToPixel(std::ceil(box.bottom)) + 1;
    // Two pixels in from the kept box's edges: its edge lines and their rounding are outside.
    const int k0 = KDIsValidBox(kept) ? std::max(KDToPixel(std::ceil(kept.left)) + 2, x0) : x1;
    const int l0 = KDIsValidBox(kept) ? std::max(KDToPixel(std::ceil(kept.top)) + 2, y0) : y1;
    const int k1 = KDIsValidBox(kept) ? std::min(KDToPixel(std::floor(kept.right)) - 2, x1) : x0;
    const int l1 = KDIsValidBox(kept) ? std::min(KDToPixel(std::floor(kept.bottom)) - 2, y1) : y0;
    if (k0 >= k1 || l0 >= l1) {
        InvalidateScreenRect(x0, y0, x1, y1);
        return;
    }
    // The strips above and below span the full width, those at the sides only the height between
    // them, so no pixel is invalidated twice.
    if (l0 > y0) InvalidateScreenRect(x0, y0, x1, l0);
    if (y1 > l1) InvalidateScreenRect(x0, l1, x1, y1);
    if (k0 > x0) InvalidateScreenRect(x0, l0, k0, l1);
    if (x1 > k1) InvalidateScreenRect(k1, l0, x1, l1);
}

void KDDocumentView::QueryViewSize(int& width, int& height)
{
    width = GetWidth();
    height = GetHeight();
}

// For changes of zoom, where no kept pixel can be reused: repaints the whole view and lets the
// main window follow.
void KDDocumentView::OnNavigation()
{
    if (hView) Update();
    if (KDMainWindowOptions* main = KDMainWindowOptions::pInstance) main->UpdateDocumentWindow();
}

gboolean KDDocumentView::SettleAfterPan(gpointer view)
{
    KDDocumentView* self = static_cast<KDDocumentView*>(view);
    // GLib drops the source when this returns G_SOURCE_REMOVE. The stored id is cleared so that
    // neither PanBy nor the destructor removes a source that no longer exists.
    self->settleSource = 0;
    self->Update();
    return G_SOURCE_REMOVE;
}

// At the press that starts a pan the view begins to keep its frames (painting all of it once,
// if it kept none): the pan's first step then moves pixels, as every later one does.
void KDDocumentView::StartKeepingFrames()
{
    if (hView) LCocoaPaintControlImplScroll(GetPaintView(), 0, 0);
}

// Takes the distance in page units, so callers divide pixels by the zoom. The screen shift is
// measured by comparing the transform before and after, which includes the rounding of the floats
// actually used for painting.
void KDDocumentView::PanBy(float dx, float dy)
{
    const Mat2<float> before = GetPrintTransform();
    panX += dx;
    panY += dy;
    const Mat2<float> after = GetPrintTransform();
    // A move by whole pixels, but for the floats' rounding, moves the kept pixels.
    const float ex = after.tx - before.tx, ey = after.ty - before.ty;
    const float mx = std::round(ex), my = std::round(ey);
    if (hView) {
        // A shift of 6.99 pixels is within 1/64 of 7 and scrolls by 7; one of 6.98 is not and
        // repaints everything. NaN fails these comparisons and so also ends in a full repaint.
        if (std::fabs(mx) < kKDPixelLimit && std::fabs(my) < kKDPixelLimit && std::fabs(ex - mx) < 1.0f / 64 &&
            std::fabs(ey - my) < 1.0f / 64)
            LCocoaPaintControlImplScroll(GetPaintView(), int(mx), int(my));
        else
            Update();
        // Each step replaces the pending timer, so the fresh paint comes 250 ms after the last
        // step and not in the middle of a pan.
        if (settleSource) g_source_remove(settleSource);
        settleSource = g_timeout_add(kKDPanSettleMs, SettleAfterPan, this);
    }
    if (KDMainWindowOptions* main = KDMainWindowOptions::pInstance) main->UpdateDocumentWindowAfterPan();
}

// --- Synchronisation ---

KDNode* KDDocumentView::CreateNode(KDObject* object)
{
    if (!object) return nullptr;
    KDNode* node = nullptr;
    switch (object->GetObjectType()) {
    case kKDObjectTypeGroup:
    case kKDObjectTypeSymbol:
    case kKDObjectTypeText:
    case kKDObjectTypeVectorImage: {
        KDSymbol* symbol = static_cast<KDSymbol*>(object);
        if (KDSymbolFactory* factory = symbol->GetFactory()) node = factory->CreateNode(symbol);
        break;
    }
    case kKDObjectTypeImage:
        // Every raster picture, a bitmap kind's included, is drawn from its document resource.
        node = KDImageSymbolFactory::Get()->CreateNode(static_cast<KDSymbol*>(object));
        break;
    case kKDObjectTypeConnector:
        node = new KDConnectorNode(static_cast<KDConnector*>(object), editor ? editor->GetEditor() : nullptr);
        break;
    default: break;
    }
    return node;
}

// Calls UpdateBounds on the node and its descendants, parents first. The sync uses it on the
// subtrees of deleted objects while their nodes are still linked.
void KDDocumentView::RedrawRecursive(KDSceneNode* node)
{
    if (!node) return;
    node->UpdateBounds();
    for (KDSceneNode* c = node->firstChild; c; c = c->next) RedrawRecursive(c);
}

// Brings the node's children in line with the object's child list, then descends. A true changed
// means that something above changed, which forces this node and the subtree below it to be
// updated whatever their own state bits say. A node without an object is left alone.
void KDDocumentView::SyncChildrenRecursive(KDNode* node, bool changed)
{
    if (!node || !node->object) return;
    KDObject* object = node->object;
    for (KDSceneNode* c = node->firstChild; c; c = c->next) {
        const KDNode* child = static_cast<KDNode*>(c);
        if (child->object && (child->object->nStates & kKDStateDeleted)) RedrawRecursive(c);
    }
    // Has to follow the loop above, which still needs the nodes of deleted children, and precede
    // the insertions below.
    node->SyncDetachedChildren();
    bool inserted = false;
    for (KDObject* o = object->pFirstChild; o; o = o->pNextSibling) {
        // An object appended and detached again before this sync gets no node.
        if (!(o->nStates & kKDStateAttached) || (o->nStates & kKDStateDeleted)) continue;
        if (KDNode* created = CreateNode(o)) {
            // New nodes go to the front in list order, so A and B added together stand as B, A.
            // SyncChildrenOrder below puts them in the document's order, which is why an insertion
            // triggers it even without the order bit.
            node->InsertChild(created, node->firstChild);
            inserted = true;
        }
    }
    const bool reordered = (object->nStates & kKDStateChildOrder) != 0;
    if (inserted || reordered) node->SyncChildrenOrder();
    const bool own = changed || (object->nStates & 0x33) != 0;
    // One inserted or moved child makes the siblings be visited too, with changed set.
    const bool all = own || inserted || reordered;
    for (KDSceneNode* c = node->firstChild; c; c = c->next) {
        // Nothing below an unmarked object changed.
        const KDObject* o = static_cast<KDNode*>(c)->object;
        if (all || (o && o->bChangedBelow)) SyncChildrenRecursive(static_cast<KDNode*>(c), all);
    }
    // A node's own bounds are updated after its children's.
    if (own) node->UpdateBounds();
}

// Only when no child joined, left or moved in the list and no bounds changed outside a sync.
bool KDDocumentView::SyncChangedChildren(KDDocument* document)
{
    // A plain KDDocument keeps no list of changed children and so takes the full walk.
    KDDocumentManager* manager = dynamic_cast<KDDocumentManager*>(document);
    // The counter is static, not per view. A difference means that bounds were updated since the
    // last sync, so the united bounds stored here can no longer be relied on.
    if (!manager || root->object != document ||
        boundsUpdatesSeen != KDSceneNode::nBoundsUpdates.load(std::memory_order_relaxed))
        return false;
    if (document->nStates & (0x33 | kKDStateChildOrder)) return false;
    std::vector<KDObject*> changed;
    if (!manager->GetChangedChildren(changed)) return false;
    // Joining, leaving or changing parent needs nodes created, removed or moved, which only the
    // full walk does for top-level objects.
    for (const KDObject* o : changed)
        if (o->nStates & (kKDStateAttached | kKDStateDeleted | kKDStateParentChanged)) return false;
    // Built on first use and kept for later quick syncs. SyncDocument empties it after a full
    // walk, since that can add or remove top-level nodes.
    if (rootNodes.empty())
        for (KDSceneNode* c = root->firstChild; c; c = c->next) {
            KDNode* node = static_cast<KDNode*>(c);
            if (node->object) rootNodes[node->object] = node;
        }
    std::vector<std::pair<KDNode*, LBoundingBox2T<float>>> synced;
    synced.reserve(changed.size());
    for (const KDObject* o : changed) {
        auto found = rootNodes.find(o);
        // An object that CreateNode gave no node for has nothing to update.
        if (found == rootNodes.end()) continue;
        // The bounds are copied here because the sync below overwrites them, and the edge test
        // needs the box from before the edit.
        synced.emplace_back(found->second, found->second->bounds);
    }
    // The united bounds lose a box only where it reached their edge.
    const LBoundingBox2T<float> united = root->hierarchyBounds;
    bool edge = false;
    for (auto& [node, old] : synced) {
        SyncChildrenRecursive(node, false);
        node->ComputeHierarchyBounds();
        // With united bounds of 0 to 100, a child leaving 80 to 100 may have been what held the
        // right edge, so the union has to be rebuilt. A child that was at 40 to 60 can only have
        // widened it.
        if (KDIsValidBox(old) && (old.left <= united.left || old.top <= united.top || old.right >= united.right ||
                                  old.bottom >= united.bottom))
            edge = true;
    }
    if (edge) {
        root->hierarchyBounds = root->bounds;
        for (KDSceneNode* c = root->firstChild; c; c = c->next)
            root->hierarchyBounds = KDUniteBoxes(root->hierarchyBounds, c->bounds);
    } else {
        // No edge could have moved inward, so uniting with the new boxes is enough and the other
        // children need not be visited.
        for (auto& [node, old] : synced) root->hierarchyBounds = KDUniteBoxes(root->hierarchyBounds, node->bounds);
    }
    return true;
}

// Turns a range of grid cells, end excluded, into a rectangle in page units that also covers the
// bleed and a margin of 5. Columns 0 to 2 of width 200 with bleed 3 give -8 to 408.
LBoundingBox2T<float> KDDocumentView::PrintArea(int c0, int r0, int c1, int r1, float w, float h, float b) const
{
    return LBoundingBox2T<float>(float(c0) * w - b - 5, float(r0) * h - b - 5, float(c1) * w + b + 5,
                                 float(r1) * h + b + 5);
}

// Order matters here: nodes and bounds come first, then the page grid derived from them, then the
// repaint. The old grid members are overwritten only after the area they covered has been
// invalidated.
void KDDocumentView::SyncDocument(KDDocument* document)
{
    if (!document) return;
    // From here on UpdateScreenRect collects boxes in dirtyRect, which starts out empty for this
    // sync.
    syncing = true;
    dirtyRect = LBoundingBox2T<float>();
    if (!SyncChangedChildren(document)) {
        SyncChildrenRecursive(root, false);
        root->ComputeHierarchyBounds();
        // The full walk may have created or removed top-level nodes, so the pointers in the map
        // are dropped.
        rootNodes.clear();
    }
    // Read after the walk so that the updates made by this sync do not count as outside changes
    // next time.
    boundsUpdatesSeen = KDSceneNode::nBoundsUpdates.load(std::memory_order_relaxed);
    // The first sync counts as a change of scale, so the main window gets its full update then.
    const bool scaled = documentScale != document->fScale || !laidOut;
    documentScale = document->fScale;

    const LBoundingBox2T<float> scene = root->hierarchyBounds;
    const double s = documentScale;
    // The document's page size includes the bleed on both sides, while a grid cell does not: a
    // width of 216 with bleed 3 gives cells of 210.
    double w = double(document->fPageWidth) - 2.0 * document->fBleed;
    double h = double(document->fPageHeight) - 2.0 * document->fBleed;
    if (!std::isfinite(w)) w = 0;
    if (!std::isfinite(h)) h = 0;
    // Without a page width to divide by, and for bounds that are no numbers, one page is shown.
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    if (w > 0) {
        // Cells are counted from the page origin and can be negative. With a cell width of 210 and
        // a scene from -10 to 430 this gives -1 and 3, four columns.
        c0 = KDGridIndex(std::floor(scene.left * s / w));
        c1 = KDGridIndex(std::ceil(scene.right * s / w));
    }
    if (h > 0) {
        r0 = KDGridIndex(std::floor(scene.top * s / h));
        r1 = KDGridIndex(std::ceil(scene.bottom * s / h));
    }
    // The end is excluded, so an empty range is widened to one page; an empty scene and a zero
    // page size end here as well.
    if (c1 <= c0) c1 = c0 + 1;
    if (r1 <= r0) r1 = r0 + 1;
    const float b = std::isfinite(document->fBleed) ? document->fBleed : 0;
    const bool gridChanged = (document->nPageStates & kKDPageStateChanged) || c0 != columnBegin || c1 != columnEnd ||
                             r0 != rowBegin || r1 != rowEnd;
    if (gridChanged) {
        // GetPrintAreaBounds still uses the stored grid, so this has to run before the members are
        // replaced below.
        const Mat2<float> p = GetPrintTransform();
        const LBoundingBox2T<float> before = KDTransformBox(p, GetPrintAreaBounds());
        const LBoundingBox2T<float> after = KDTransformBox(p, PrintArea(c0, r0, c1, r1, float(w), float(h), b));
        // Pages of the same size and bleed: where both grids have pages the pixels stay, but for
        // the edges; what lies about that (new pages, shadows, edges) is painted again.
        const bool samePages = !(document->nPageStates & kKDPageStateChanged) && laidOut && tileWidth == float(w) &&
                               tileHeight == float(h) && bleed == b;
        // The cells common to both grids: going from columns 0 to 2 to columns 0 to 3 keeps 0 to
        // 2. Grids that do not meet give an inverted box, and then nothing is spared.
        const LBoundingBox2T<float> kept =
            samePages ? KDTransformBox(p, LBoundingBox2T<float>(float(std::max(c0, columnBegin)) * tileWidth,
                                                                float(std::max(r0, rowBegin)) * tileHeight,
                                                                float(std::min(c1, columnEnd)) * tileWidth,
                                                                float(std::min(r1, rowEnd)) * tileHeight))
                      : LBoundingBox2T<float>();
        InvalidateScreenRectAround(KDUniteBoxes(before, after), kept);
        bleed = b;
        tileWidth = float(w);
        tileHeight = float(h);
        columnBegin = c0;
        columnEnd = c1;
        rowBegin = r0;
        rowEnd = r1;
        document->nPageStates &= ~kKDPageStateChanged;
    }
    // The document window's rulers, scroll bars and zoom follow the page grid and the scale
    // alone: a change inside the pages (a drag step) repaints only what it touched, and a new
    // page grid has invalidated the pages it changed above.
    if (KDMainWindowOptions* main = KDMainWindowOptions::pInstance) {
        if (scaled)
            main->UpdateDocumentWindow();
        else if (gridChanged)
            main->UpdateDocumentWindowAfterPan();
    }
    laidOut = true;
    // Has to be reset before the call below, which would otherwise only unite the box with itself
    // and invalidate nothing.
    syncing = false;
    if (KDIsValidBox(dirtyRect)) UpdateScreenRect(dirtyRect);
}

// --- Painting ---

void KDDocumentView::Prepaint(LPaintContext& context)
{
    const KDMainWindowOptions* main = KDMainWindowOptions::pInstance;
    const bool pageView = main && main->pageView;
    // The picture is drawn about the print origin's whole pixel and moved to its place on screen
    // by a whole device pixel translation, so that a pan by whole pixels paints the same pixels.
    Mat2<float> p = GetPrintTransform();
    Mat2<float> view = GetViewTransform();
    // Saved because the shift below alters both the base transform and the paint origin, and the
    // editor's marks need the unshifted ones.
    const cairo_matrix_t screenBase = context.baseTransform;
    const double screenX = context.paintX, screenY = context.paintY;
    if (std::isfinite(p.tx) && std::isfinite(p.ty) && std::fabs(p.tx) < kKDPixelLimit &&
        std::fabs(p.ty) < kKDPixelLimit) {
        // An offset of 400.25 is split into 400 for the base transform and 0.25 left in the
        // matrices. The paint origin moves the opposite way, so the same screen area stays
        // covered.
        const float ox = std::floor(p.tx), oy = std::floor(p.ty);
        cairo_matrix_translate(&context.baseTransform, ox, oy);
        context.paintX -= ox;
        context.paintY -= oy;
        p.tx -= ox;
        p.ty -= oy;
        view.tx -= ox;
        view.ty -= oy;
    }
    const int ux = int(context.paintX), uy = int(context.paintY);
    const int uw = int(context.paintWidth), uh = int(context.paintHeight);
    LPaintSurface::TransformReset(context);
    KDFill(context, pageView ? KDRGB(220, 220, 220) : KDRGB(255, 255, 255), float(ux), float(uy), float(uw),
           float(uh));
    if (LDarkThemeIsEnabledGlobal())
        KDFill(context, pageView ? KDRGB(140, 140, 140) : KDRGB(255, 255, 255), float(ux), float(uy), float(uw),
               float(uh));

    const LBoundingBox2T<float> clip(float(int(context.paintX)), float(int(context.paintY)),
                                     float(int(context.paintX + context.paintWidth)),
                                     float(int(context.paintY + context.paintHeight)));
    // The painted region in page units, widened by a pixel on each side so that lines on its
    // border are not missed.
    const Mat2<float> inverse = p.GetInversed();
    const LBoundingBox2T<float> visible = KDTransformBox(
        inverse, LBoundingBox2T<float>(clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1));
    const float W = tileWidth, H = tileHeight;
    // Without page view the visible region stands in for the pages, so the grid fills the whole
    // view.
    const LBoundingBox2T<float> pages =
        pageView ? LBoundingBox2T<float>(float(columnBegin) * W, float(rowBegin) * H, float(columnEnd) * W,
                                         float(rowEnd) * H)
                 : visible;

    LPaintSurface::TransformReset(context, p.ToLMatrix());
    if (pageView) {
        LGuiColorAlpha shadow = KDRGB(0, 0, 0, 50);
        DrawShadowForRect(context,
                          LBoundingBox2T<float>(pages.left - bleed, pages.top - bleed, pages.right + bleed,
                                                pages.bottom + bleed),
                          0, 0, shadow, 5, 5);
        KDFill(context, KDRGB(255, 255, 255), std::trunc(pages.left), std::trunc(pages.top),
               std::trunc(pages.right - pages.left), std::trunc(pages.bottom - pages.top));
    }

    LPaintSurface::SetAntialias(context, true);
    LPaintSurface::TransformReset(context);
    LPaintSurface::SetAntialias(context, false);

    if (main && main->showGrid) {
        float s = main->gridDistance;
        // A distance that is no positive number (a settings file can hold one) draws no grid;
        // the doubling stops once the lines are 5 pixels apart, or gives up.
        bool drawGrid = std::isfinite(s) && s > 0 && std::isfinite(zoom) && zoom > 0;
        // With a distance of 1 and zoom 0.5 the lines would be half a pixel apart; four doublings
        // give 16, which is 8 pixels on screen.
        for (int i = 0; drawGrid && s * zoom < 5; ++i) {
            s *= 2;
            if (i == 128 || !std::isfinite(s)) drawGrid = false;
        }
        if (drawGrid) {
            const LGuiColorAlpha grey = KDRGB(230, 230, 230);
            // Lines before the visible region are never drawn: the walk starts at its edge. Each
            // line lies at its number times the distance, wherever the walk starts.
            const double firstX = std::floor(std::max(pages.left, visible.left) / s);
            for (double i = firstX, x = i * s; x < pages.right && x <= double(visible.right) + s; x = ++i * s) {
                // Lines exactly on the left or right border are left out; in page view the page
                // edges are drawn there.
                if (x > pages.left && std::ceil(x) >= visible.left && std::floor(x) <= visible.right)
                    KDDrawClippedLine(context, grey, p.Transform(Vec2<float>(float(x), pages.top)),
                                      p.Transform(Vec2<float>(float(x), pages.bottom)), clip);
            }
            const double firstY = std::floor(std::max(pages.top, visible.top) / s);
            for (double i = firstY, y = i * s; y < pages.bottom && y <= double(visible.bottom) + s; y = ++i * s) {
                if (y > pages.top && std::ceil(y) >= visible.top && std::floor(y) <= visible.bottom)
                    KDDrawClippedLine(context, grey, p.Transform(Vec2<float>(pages.left, float(y))),
                                      p.Transform(Vec2<float>(pages.right, float(y))), clip);
            }
        }
    }

    // A cell size of zero would be a division by zero below.
    if (pageView && W > 0 && H > 0) {
        const LGuiColorAlpha edge = KDRGB(180, 180, 180);
        const int columns = columnEnd - columnBegin, rows = rowEnd - rowBegin;
        // Only the edges inside the visible region.
        const int k0 = std::max(0, int(std::floor((visible.left - pages.left) / W)));
        const int k1 = std::min(columns, int(std::ceil((visible.right - pages.left) / W)));
        for (int k = k0; k <= k1; ++k) {
            const float x = float(columnBegin) * W + float(k) * W;
            KDDrawClippedLine(context, edge, p.Transform(Vec2<float>(x, pages.top)),
                              p.Transform(Vec2<float>(x, pages.bottom)), clip);
        }
        const int j0 = std::max(0, int(std::floor((visible.top - pages.top) / H)));
        const int j1 = std::min(rows, int(std::ceil((visible.bottom - pages.top) / H)));
        for (int j = j0; j <= j1; ++j) {
            const float y = float(rowBegin) * H + float(j) * H;
            KDDrawClippedLine(context, edge, p.Transform(Vec2<float>(pages.left, y)),
                              p.Transform(Vec2<float>(pages.right, y)), clip);
        }
    }

    LPaintSurface::SetAntialias(context, true);
    {
        KDSurfacePainter painter(context);
        // The labels take the frame's clip once.
        LPaintTextClipScope labels(context);
        // Clip and view matrix both carry the whole-pixel shift, matching the base transform set
        // above.
        Draw(root, painter, clip, view, nullptr);
    }

    LPaintSurface::TransformReset(context);
    LPaintSurface::SetAntialias(context, false);
    if (guidesVisible) {
        for (const KDGuide* g = guides.head; g; g = g->next) {
            // Inactive guides stay in the list but are not drawn.
            if (!g->bActive) continue;
            const LGuiColorAlpha colour = g == highlightedGuide ? KDRGB(220, 180, 0) : KDRGB(100, 130, 255);
            if (g->bHorizontal) {
                // Guide positions are in document coordinates, so they go through the view
                // transform, which includes the document scale. Guides more than a pixel outside
                // the clip box are skipped, as the line helper would not do so.
                const float y = g->fPosition * view.d + view.ty;
                if (y < clip.top - 1 || y > clip.bottom + 1) continue;
                KDDrawClippedLine(context, colour, Vec2<float>(clip.left, y), Vec2<float>(clip.right, y), clip);
            } else {
                const float x = g->fPosition * view.a + view.tx;
                if (x < clip.left - 1 || x > clip.right + 1) continue;
                KDDrawClippedLine(context, colour, Vec2<float>(x, clip.top), Vec2<float>(x, clip.bottom), clip);
            }
        }
    }

    // The editor's marks are in screen coordinates.
    context.baseTransform = screenBase;
    context.paintX = screenX;
    context.paintY = screenY;
    LPaintSurface::TransformReset(context);
    LPaintSurface::SetAntialias(context, true);
    // The transform is computed again because the local copy had the whole-pixel shift taken out
    // of it.
    if (editor) editor->Draw(context, GetViewTransform());
}

// Draws one page of the grid, with column and row counted from the first page. With a grid
// starting at column -1 and cells of 200, column 0 shifts the scene right by 200. The matrix then
// maps page units to the painter's target.
void KDDocumentView::DrawTile(KDPainter& painter, unsigned column, unsigned row, const Mat2<float>& matrix)
{
    // The sum is made in double because adding a negative begin to an unsigned column would wrap
    // around.
    const Mat2<float> t(documentScale, 0, 0, documentScale, -float(double(column) + columnBegin) * tileWidth,
                        -float(double(row) + rowBegin) * tileHeight);
    const LBoundingBox2T<float> clip =
        KDTransformBox(matrix, LBoundingBox2T<float>(0, 0, tileWidth + 2 * bleed, tileHeight + 2 * bleed));
    Draw(root, painter, clip, t.Multiply(matrix), nullptr);
}

// Tests the page cell without its bleed. Candidates come from the overlap collection, and a page
// counts as used only when TestOverlapRect confirms one of them.
bool KDDocumentView::IsTileBlank(unsigned column, unsigned row)
{
    const float x0 = float(double(column) + columnBegin) * tileWidth;
    const float y0 = float(double(row) + rowBegin) * tileHeight;
    const LBoundingBox2T<float> box(x0, y0, x0 + tileWidth, y0 + tileHeight);
    bool blank = true;
    CollectOverlapRect(root, box, false, Mat2<float>(documentScale, 0, 0, documentScale, 0, 0),
                       [&](KDSceneNode* child) {
                           if (child->TestOverlapRect(box, Mat2<float>(documentScale, 0, 0, documentScale, 0, 0),
                                                      nullptr))
                               blank = false;
                       });
    return blank;
}

LBoundingBox2T<float> KDDocumentView::GetPrintAreaBounds() const
{
    return PrintArea(columnBegin, rowBegin, columnEnd, rowEnd, tileWidth, tileHeight, bleed);
}

// Fits the whole print area into the view and centres it. For an area of 400 by 600 in a view of
// 800 by 600 the width allows zoom 2, but 2 * 600 exceeds the height, so zoom 1 is taken. The zoom
// limits come last, so a very large area may still stick out. False means that the view has no
// width or no height yet.
bool KDDocumentView::ZoomToPrintArea()
{
    int w = 0, h = 0;
    QueryViewSize(w, h);
    const LBoundingBox2T<float> area = GetPrintAreaBounds();
    const float aw = area.right - area.left, ah = area.bottom - area.top;
    if (aw > 0 && ah > 0) {
        float z = float(w) / aw;
        if (z * ah > float(h)) z = float(h) / ah;
        zoom = std::min(std::max(z, minZoom), maxZoom);
        panX = -(area.left + area.right) / 2;
        panY = -(area.top + area.bottom) / 2;
    }
    if (hView) Update();
    return w != 0 && h != 0;
}

// --- Cursor ---

// The hot spots of the cursor pictures 733 to 747 (32 x 32 points): arrows point from the top
// left, hands, guides, the bin and the cross hair act at their middle, the link hand at its finger.
static const struct {
    int resource, x, y;
} kKDCursorHotSpots[] = {
    {733, 1, 1},   {734, 1, 1},   {735, 1, 1},  {736, 1, 1},   {737, 1, 1},
    {738, 16, 16}, {739, 16, 16}, {740, 16, 16}, {741, 16, 16}, {742, 11, 2},
    {743, 16, 16}, {744, 1, 1},   {745, 1, 1},  {746, 1, 1},   {747, 16, 16},
};
// Checks only the number of entries; a resource missing from the table would get the hot spot 0,
// 0.
static_assert(sizeof kKDCursorHotSpots / sizeof kKDCursorHotSpots[0] == 15, "cursors 733 to 747");

// Changes the cursor on display but not the chosen kind, so ApplyCursor can return to that once a
// temporary pan cursor is done. The number is recorded even without a native view.
void KDDocumentView::ApplyCursorResource(int resource)
{
    shownCursor = resource;
    if (!hView) return;
    int x = 0, y = 0;
    for (const auto& h : kKDCursorHotSpots)
        if (h.resource == resource) {
            x = h.x;
            y = h.y;
        }
    LGuiCursor::SetResource(resource, 0, x, y);
}

// An ongoing pan comes first, if the caller lets it, then the text cursor, then a picture. An
// image kind with a negative resource falls through and is reset to the arrow.
void KDDocumentView::ApplyCursor(bool withPanning)
{
    if (withPanning && panning) {
        ApplyCursorResource(kKDCursorPanning);
        return;
    }
    if (cursorKind == kKDCursorText) {
        shownCursor = kKDShownCursorText;
        if (hView) LGuiCursor::SetNamed("text");
        return;
    }
    if (cursorKind == kKDCursorImage && cursorResource >= 0) {
        ApplyCursorResource(cursorResource);
        return;
    }
    cursorKind = kKDCursorArrow;
    cursorResource = -1;
    shownCursor = kKDShownCursorArrow;
    if (hView) LGuiCursor::Restore();
}

void KDDocumentView::RestoreCursor()
{
    ApplyCursor(true);
}

// Records the picture as the lasting choice, which ApplyCursor brings back after a pan.
void KDDocumentView::SetCursorResource(int resource)
{
    cursorKind = kKDCursorImage;
    cursorResource = resource;
    ApplyCursorResource(resource);
}

// --- Events ---

bool KDDocumentView::IsModifierHeld(unsigned modifier) const
{
    return LKeyHandler::IsKeyPressed(LKey(modifier, false));
}

// With space held the press starts a pan and the editor never hears of it.
void KDDocumentView::EvLButtonDown(int x, int y)
{
    if (spaceHeld) {
        StartKeepingFrames();
        ApplyCursorResource(kKDCursorPanning);
        panning = true;
        lastMouseX = x;
        lastMouseY = y;
        return;
    }
    if (editor) editor->BeginMove(Vec2<float>(float(x), float(y)));
}

void KDDocumentView::EvMouseMove(int x, int y)
{
    if (panning) {
        // Pixels become page units here and PanBy's transform multiplies them back: 7 pixels at
        // zoom 3 travel as 2.333, which is why PanBy allows for rounding.
        PanBy(float(x - lastMouseX) / zoom, float(y - lastMouseY) / zoom);
        lastMouseX = x;
        lastMouseY = y;
        return;
    }
    if (editor) editor->Moving(Vec2<float>(float(x), float(y)));
}

void KDDocumentView::EvLButtonUp(int x, int y)
{
    // The link is offered to the operation before EndMove, which may change the editor's state.
    if (editor && cursorResource == kKDCursorHyperlink)
        if (KDOperation* op = editor->GetOperation()) op->HandleHyperlink(editor->GetEditor(), x, y);
    if (spaceHeld) {
        // Space is still down, so the view stays ready for another pan and shows that cursor.
        panning = false;
        ApplyCursorResource(kKDCursorPanReady);
        return;
    }
    if (editor) editor->EndMove(Vec2<float>(float(x), float(y)));
}

void KDDocumentView::EvMButtonDown(int x, int y)
{
    StartKeepingFrames();
    panning = true;
    lastMouseX = x;
    lastMouseY = y;
    ApplyCursorResource(kKDCursorPanning);
}

void KDDocumentView::EvMButtonUp(int, int)
{
    panning = false;
    // The pan is over, so the cursor chosen before it comes back.
    ApplyCursor(false);
}

void KDDocumentView::EvRButtonUp(int x, int y)
{
    if (editor) editor->Popup(x, y);
}

void KDDocumentView::EvDoubleClick(int x, int y)
{
    if (editor) editor->HandleDoubleClick(Vec2<float>(float(x), float(y)));
}

void KDDocumentView::EvMouseIn()
{
    if (editor) editor->HandleCursorIn();
}

void KDDocumentView::EvMouseOut()
{
    if (editor) editor->HandleCursorOut();
}

void KDDocumentView::Wheel(int x, int y, int delta)
{
    if (IsModifierHeld(kKDGestureZoom)) {
        const float f = 1 + float(delta) * wheelZoomStep;
        // A large negative delta would make the factor zero or negative, so such a step is
        // ignored.
        if (f <= 1e-4f) return;
        const Vec2<float> c = GetPrintTransform().InverseTransform(Vec2<float>(float(x), float(y)));
        const float next = std::min(std::max(f * zoom, minZoom), maxZoom);
        // Also catches NaN, which passes through min and max unchanged, and keeps the division
        // below from having a zero divisor.
        if (!(next > 0)) return;
        // Keeps the page point under the pointer where it is. Going from zoom 1 to 2 gives r =
        // 0.5; with the pan at 0 and the point at 100 the pan becomes -50, and 2 * 100 - 2 * 50 is
        // the 100 it had before.
        const float r = 1 - zoom / next;
        panX -= (c.x + panX) * r;
        panY -= (c.y + panY) * r;
        zoom = next;
        OnNavigation();
    } else if (IsModifierHeld(kLKeyShift)) {
        // The delta counts as screen pixels, so the distance scrolled looks the same at any zoom.
        PanBy(float(delta) / zoom, 0);
    } else {
        PanBy(0, float(delta) / zoom);
    }
}

void KDDocumentView::EvMouseWheel(int x, int y, int delta)
{
    Wheel(x, y, delta);
}

void KDDocumentView::EvMouseHWheel(int x, int y, int delta)
{
    Wheel(x, y, delta);
}

bool KDDocumentView::EvKeyDown(LKey key)
{
    if (!KDIsSpaceKey(key)) return editor && editor->Input(key);
    KDOperation* op = editor ? editor->GetOperation() : nullptr;
    // While text is being typed a space is a character and must not start panning.
    if (op && op->IsCapturingKeys()) return editor->Input(key);
    spaceHeld = true;
    if (editor) {
        // Has the area of the selection repainted and drops the rubber band, as the mouse is about
        // to move the view instead of selecting.
        UpdateScreenRect(editor->ComputeSelectionRect(0.5f));
        editor->ClearRubberBand();
    }
    ApplyCursorResource(kKDCursorPanReady);
    return true;
}

bool KDDocumentView::EvKeyRepeat(LKey key)
{
    return editor && editor->Input(key);
}

bool KDDocumentView::EvKeyUp(LKey key)
{
    if (KDIsSpaceKey(key)) {
        // Releasing space also ends a pan whose mouse button is still down.
        spaceHeld = false;
        panning = false;
        ApplyCursor(false);
        return true;
    }
    KDOperation* op = editor ? editor->GetOperation() : nullptr;
    if (!op) return false;
    // The operation's answer goes through CheckOperation, which lets the editor act on it;
    // character and focus events take the same route.
    return editor->CheckOperation(op->InputEnd(editor->GetEditor(), key));
}

bool KDDocumentView::EvChar(const char* text)
{
    KDOperation* op = editor ? editor->GetOperation() : nullptr;
    if (!op) return false;
    return editor->CheckOperation(op->Char(editor->GetEditor(), text));
}

bool KDDocumentView::EvFocusSet()
{
    KDOperation* op = editor ? editor->GetOperation() : nullptr;
    if (!op) return false;
    return editor->CheckOperation(op->HandleCommand(editor->GetEditor(), kKDCommandViewFocusSet));
}

LKeyHandler* KDDocumentView::GetIMEKeyHandler()
{
    // Created on first request, so a view that never takes text input has none; the destructor
    // deletes it.
    if (!composer) composer = new KDDocumentViewComposer(*this);
    // Bound to the paint view, whose window the input method works in.
    if (GtkWidget* paint = hView ? GetPaintView() : nullptr) composer->AttachKeyHandler(pWindow, paint);
    return composer;
}

void KDDocumentView::ShowCompositionCaret(const Vec2<float>& top, float height)
{
    // Without an attached view there is no input method window to place and no scale to ask for.
    if (!composer || !composer->pAttachedView) return;
    const double scale = LWindow::GetBackingScaleFactor(composer->pAttachedView);
    const double s = scale > 0 ? scale : 1;
    // The position arrives in device pixels and is passed on in the toolkit's units: 300 at a
    // backing scale of 2 becomes 150. A scale that is not positive was replaced by 1 to avoid
    // dividing by it.
    composer->SetCompositionCaret(KDToPixel(top.x / s), KDToPixel(top.y / s), KDToPixel(height / s));
}

bool KDDocumentView::EvFocusLost()
{
    // A release that happens elsewhere never reaches the view.
    spaceHeld = false;
    KDOperation* op = editor ? editor->GetOperation() : nullptr;
    if (!op) return false;
    return editor->CheckOperation(op->HandleCommand(editor->GetEditor(), kKDCommandViewFocusLost));
}

void KDZoomLimits(double backingScale, float& minZoom, float& maxZoom)
{
    const float unit = float(int(72 * backingScale)) / 25.4f;
    minZoom = unit * 0.1f;
    maxZoom = unit * 8;
}
