/*
 * Measures, paints and hit-tests symbols that are described by table rows. A row's builders turn a
 * half-size into paths around the origin; each thread keeps the latest results and shares them
 * among nodes of the same row and size, while a node's own cache adds the scaled fills that
 * painting reuses. Bounds, paint and the outline hit test first bring that cache to the symbol's
 * current half-size. Bounds then measure copies placed in the scene, and paint hands over the
 * unplaced paths. Both walk the same sequence of passes, so what a pass paints is also measured.
 */
#include "catalogues/pathkind.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "brush.h"
#include "documentview.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "operationtypes.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// The index is tested before the row is read, and a row without a maker gives null just like an
// index past the end.
KDSymbolFactory* KDMakePathKindFactory(const KDPathKind* table, unsigned count, unsigned index)
{
    return index < count && table[index].make ? table[index].make() : nullptr;
}

// --- Shared anchor sets ---

const KDAnchor kKDPathKindSideAnchors[4] = {{0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
const KDAnchor kKDPathKindCentreAnchors[5] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};

// --- Shared builders ---

void KDRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddRectangle(-halfSize.x, -halfSize.y, 2 * halfSize.x, 2 * halfSize.y);
}

// The factor should stay within 0 to 1: above 1 the radius exceeds the shorter half-side and the
// straight edges run backwards. With half-size (2, 1) and factor 0.5, r is 0.5 and d is 1; the top
// edge runs from x = -1.5 to 1.5, and the first arc, in the unit box at (1, -1), ends at (2,
// -0.5), where the right edge begins.
void KDRoundedRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize, float radiusFactor)
{
    const float w = halfSize.x, h = halfSize.y;
    const float r = radiusFactor * std::min(w, h);
    const float d = 2 * r;
    path.AddLine(-(w - r), -h, w - r, -h);
    path.AddArc(w - 2 * r, -h, d, d, -90, 90);
    path.LineTo(LPointTemplate<float>(w, h - r));
    path.AddArc(w - 2 * r, h - 2 * r, d, d, 0, 90);
    path.LineTo(LPointTemplate<float>(-(w - r), h));
    path.AddArc(-w, h - 2 * r, d, d, 90, 90);
    path.LineTo(LPointTemplate<float>(-w, -(h - r)));
    path.AddArc(-w, -h, d, d, 180, 90);
    path.CloseFigure();
}

void KDCirclePath(LGraphicsPath& path, float cx, float cy, float r)
{
    // Ends any figure still open in the path; otherwise the arc would be joined to it by a line.
    path.figureOpen = 0;
    path.AddArc(cx - r, cy - r, 2 * r, 2 * r, 0, 360);
    path.CloseFigure();
}

void KDEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddArc(-halfSize.x, -halfSize.y, 2 * halfSize.x, 2 * halfSize.y, 0, 360);
    path.CloseFigure();
}

void KDQuarterEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // These arguments are a centre and two radii, whereas AddArc above takes a box's corner and
    // its full size.
    path.AddEllipse(0, 0, halfSize.x, halfSize.y);
}

void KDQuarterArcPath(LGraphicsPath& path, float cx, float cy, float rx, float ry, unsigned quadrant, bool halves)
{
    // Cosines and sines of the multiples of 45 degrees. The ninth entry repeats the first, so the
    // end index of the last quadrant, 8, needs no wrapping. As y grows downward, index 2 points to
    // the bottom and index 6 to the top.
    const float d = 0.70710678f;
    static const float kCos[9] = {1, d, 0, -d, -1, -d, 0, d, 1};
    static const float kSin[9] = {0, d, 1, d, 0, -d, -1, -d, 0};
    // The control lengths of a 45 and a 90 degree piece, as fractions of the radius.
    const float k = halves ? 0.26511477f : 0.55228475f;
    // Indices count in steps of 45 degrees. The mask folds quadrant 4 onto 0 and keeps first at 6
    // or less, so j stays inside the tables. Without halves the loop runs once with a step of 2,
    // with halves twice with a step of 1.
    const unsigned step = halves ? 1 : 2, first = 2 * (quadrant & 3);
    for (unsigned i = first; i < first + 2; i += step) {
        const unsigned j = i + step;
        const LPointTemplate<float> p0(cx + rx * kCos[i], cy + ry * kSin[i]), p1(cx + rx * kCos[j], cy + ry * kSin[j]);
        // The tangent at a direction is (-sin, cos) scaled by the radii: c1 lies ahead of p0 along
        // it, c2 behind p1. For quadrant 0 of a unit circle in one piece, p0 is (1, 0), c1 (1,
        // 0.552), c2 (0.552, 1) and p1 (0, 1).
        const LPointTemplate<float> c1(p0.x - k * rx * kSin[i], p0.y + k * ry * kCos[i]);
        const LPointTemplate<float> c2(p1.x + k * rx * kSin[j], p1.y - k * ry * kCos[j]);
        if (i == first) {
            path.AddBezier(p0, c1, c2, p1);
        } else {
            const LPointTemplate<float> three[3] = {c1, c2, p1};
            // The second half starts where the first ended, so its three new points are enough.
            path.AppendSegment(LGraphicsPathSegmentBezier, three, 3);
        }
    }
}

// Nothing limits r here, so the caller must keep it between 0 and the shorter half-side. The
// corners take quadrants 3, 0, 1 and 2 because the walk starts on the top edge: with half-size (2,
// 1) and r = 0.5, that edge ends at (1.5, -1), exactly where quadrant 3 around (1.5, -0.5) begins.
void KDRoundedBoxPath(LGraphicsPath& path, const Vec2<float>& halfSize, float r)
{
    const float w = halfSize.x, h = halfSize.y;
    path.figureOpen = 0;
    path.AddLine(-(w - r), -h, w - r, -h);
    KDQuarterArcPath(path, w - r, r - h, r, r, 3);
    path.LineTo(LPointTemplate<float>(w, h - r));
    KDQuarterArcPath(path, w - r, h - r, r, r, 0);
    path.LineTo(LPointTemplate<float>(-(w - r), h));
    KDQuarterArcPath(path, r - w, h - r, r, r, 1);
    path.LineTo(LPointTemplate<float>(-w, -(h - r)));
    KDQuarterArcPath(path, r - w, r - h, r, r, 2);
    path.CloseFigure();
}

void KDPolygonUnitVertices(Vec2<float> u, float c, float s, unsigned count, Vec2<float>* out)
{
    for (unsigned k = 0; k < count; ++k) {
        out[k] = u;
        // Both coordinates are computed from the old u before it is replaced. With c = 0 and s =
        // 1, (0, -1) becomes (1, 0), a clockwise quarter turn on screen. Rounding carries over
        // from one vector to the next, and out must have room for count entries.
        const float x = c * u.x - s * u.y;
        const float y = s * u.x + c * u.y;
        u = Vec2<float>(x, y);
    }
}

// --- Defaults a few kinds install ---

void KDInstallSolidStroke(KDSymbol& symbol, float width, const LGuiColorAlpha& colour)
{
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = width;
    stroke->pBrush = new KDSolidBrush(colour);
    // The symbol owns its stroke, so the old one is deleted and the new one handed over; deleting
    // a null stroke does nothing.
    delete symbol.pStroke;
    symbol.pStroke = stroke;
    symbol.nStates |= kKDStateChanged;
}

KDBrush* KDTopDownGradient()
{
    KDLinearGradientBrush* brush = new KDLinearGradientBrush;
    // The first two values are the start point (0, -1), the last two the end point (0, 1), so stop
    // 0 falls on the top edge.
    brush->geometry[0] = 0;
    brush->geometry[1] = -1;
    brush->geometry[2] = 0;
    brush->geometry[3] = 1;
    // The colour channels are passed shifted up by 8 bits, 193 becoming 49408, while alpha is
    // passed as a plain 255.
    brush->AppendStop(0, LGuiColorAlpha(193 << 8, 234 << 8, 255 << 8, 255));
    brush->AppendStop(1, LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
    brush->lstStops.Sort();
    return brush;
}

void KDInstallTopDownGradient(KDSymbol& symbol)
{
    KDBrush* brush = KDTopDownGradient();
    // The symbol takes over the gradient that KDTopDownGradient leaves to its caller, in place of
    // the fill it owned.
    delete symbol.pFillBrush;
    symbol.pFillBrush = brush;
    symbol.nStates |= kKDStateChanged;
}

// --- What every kind does the same way ---

void KDPathKindConstruct(const KDPathKind& kind, KDSymbol& symbol)
{
    symbol.vHalfSize = Vec2<float>(kind.w, kind.h);
    symbol.SetAnchors(kind.anchors, kind.anchorCount);
    // The count check guards the reads of anchors 1 to 3. Anchors at (0, -1), (1, 1) and (-1, 1)
    // would put anchor 0 at (0, 1/3). The position is written straight into the array, so the
    // changed bit is set by hand.
    if ((kind.flags & kKDPathKindCentroidAnchor) && kind.anchorCount >= 4) {
        // Written after the anchors it derives from, from their positions as read back.
        const Vec2<float> sum = symbol.GetAnchorPosition(1) + symbol.GetAnchorPosition(2) + symbol.GetAnchorPosition(3);
        symbol.arAnchors[0].position = Vec2<float>(sum.x / 3, sum.y / 3);
        symbol.nStates |= kKDStateChanged;
    }
    symbol.nConnectionMethod = kind.connectionMethod;
    symbol.nEvenSpacingExempt = kind.evenSpacingExempt;
}

LBoundingBox2T<float> KDPathKindTextBox(const KDPathKind& kind, const KDSymbol& symbol)
{
    // The qualified call bypasses virtual dispatch: KDPathKindSymbol overrides GetTextBox to come
    // here, so a plain call would recurse without end.
    return kind.textBox ? kind.textBox(symbol.vHalfSize) : symbol.KDFigure::GetTextBox();
}

void KDPathKindOutline(const KDPathKind& kind, const KDSymbol& symbol, LGraphicsPath& path)
{
    // A row without any builder also falls back to the box, which keeps KDBuildPathKind below from
    // calling a null outline. The base call is qualified because the symbol's override leads back
    // to this function.
    if ((kind.flags & (kKDPathKindBaseHit | kKDPathKindLineHit)) || !(kind.outline || kind.pair || kind.black)) {
        symbol.KDSymbol::GetOutline(path);
        return;
    }
    // Every builder puts the area into the first path and reads the half-size alone: the
    // thread's last area serves the same kind at the same size again.
    struct Last {
        const KDPathKind* kind = nullptr;
        Vec2<float> halfSize;
        LGraphicsPath area;
    };
    // One entry per thread needs no lock. Rows are told apart by address, so a row must not change
    // while its area is kept.
    static thread_local Last last;
    const Vec2<float>& size = symbol.vHalfSize;
    if (last.kind != &kind || last.halfSize.x != size.x || last.halfSize.y != size.y) {
        // The key is cleared first and set again only after the build, so a builder that throws
        // cannot leave a partial area that later passes for a finished one.
        last.kind = nullptr;
        last.area = LGraphicsPath();
        LGraphicsPath second, third;
        KDBuildPathKind(kind, size, last.area, second, third);
        last.halfSize = size;
        last.kind = &kind;
    }
    // An empty path can simply take a copy; one that already has content keeps it and gets the
    // area added.
    if (path.IsEmpty())
        path = last.area;
    else
        path.AddPath(last.area, false);
}

KDPathKindPaths KDBuildPathKind(const KDPathKind& kind, const Vec2<float>& halfSize, LGraphicsPath& first,
                                LGraphicsPath& second)
{
    // The result points into the caller's paths, which must therefore outlive it. Without a pair
    // builder, the row must have an outline builder; fill and stroke then share first, and second
    // stays untouched.
    KDPathKindPaths paths;
    paths.hit = (kind.flags & kKDPathKindLineHit) ? nullptr : &first;
    if (kind.pair) {
        kind.pair(first, second, halfSize);
        paths.fill = &first;
        paths.stroke = &second;
    } else {
        kind.outline(first, halfSize);
        paths.fill = (kind.flags & kKDPathKindStrokeOnly) ? nullptr : &first;
        paths.stroke = &first;
    }
    return paths;
}

KDPathKindPaths KDBuildPathKind(const KDPathKind& kind, const Vec2<float>& halfSize, LGraphicsPath& first,
                                LGraphicsPath& second, LGraphicsPath& third)
{
    // The black builder takes precedence over the pair and outline builders, which are used only
    // when it is null.
    if (!kind.black) return KDBuildPathKind(kind, halfSize, first, second);
    // The builder's parameters are in the order black, body, outline, so third goes first.
    // Changing the order here would paint the body black and fill the arrowheads with the symbol's
    // brush.
    kind.black(third, first, second, halfSize);
    KDPathKindPaths paths;
    paths.fill = (kind.flags & kKDPathKindStrokeOnly) ? nullptr : &first;
    paths.hit = (kind.flags & kKDPathKindLineHit) ? nullptr : &third;
    paths.stroke = &second;
    paths.black = &third;
    return paths;
}

static const KDSymbol* KDNodeSymbol(const KDFigureNode& node)
{
    // The cast is unchecked: the node's object must really be a KDSymbol.
    return static_cast<const KDSymbol*>(node.object);
}

// The brush the line-colour pass paints with: the line's, else the fill's.
static const KDBrush* KDLineColourBrush(const KDSymbol* s)
{
    // The fill brush is used only when there is no stroke at all; a stroke without a brush gives
    // null.
    return s->pStroke ? s->pStroke->pBrush : s->pFillBrush;
}

// The row's passes, then its line-colour pass; null past the last.
static const KDPathPass* KDPathKindPassAt(const KDPathKind& kind, unsigned i, KDPathPass& line)
{
    // With two passes and a line builder, i = 0 and 1 give the row's passes, 2 the line-colour
    // pass and 3 null, which ends the callers' loops. The line-colour pass is written into the
    // caller's variable, so the returned pointer is good only as long as that variable lives.
    if (i < kind.passCount) return &kind.passes[i];
    if (i == kind.passCount && kind.line) {
        line = KDPathPass{kind.line, true};
        return &line;
    }
    return nullptr;
}

// --- Kept paths ---

// A row's paths at one half-size: its own, then a fill and a stroke path for each pass, the
// line-colour pass last. Built once and shared, unchanged, by every node of the kind at that size.
class KDPathKindBuilt {
public:
    KDPathKindBuilt(const KDPathKind& kind, const Vec2<float>& size) : halfSize(size)
    {
        paths = KDBuildPathKind(kind, size, first, second, third);
        passCount = kind.passCount + (kind.line ? 1 : 0);
        // Pass i has its fill path at 2 * i and its stroke path at 2 * i + 1, so three passes need
        // six paths. The count must agree with what KDPathKindPassAt yields, or the loop below
        // would write past the array.
        passes.reset(passCount ? new LGraphicsPath[2 * passCount] : nullptr);
        KDPathPass line;
        for (unsigned i = 0; const KDPathPass* pass = KDPathKindPassAt(kind, i, line); ++i)
            pass->build(passes[2 * i], passes[2 * i + 1], size);
    }
    // paths points at this object's own members; a copy would still point into the original.
    KDPathKindBuilt(const KDPathKindBuilt&) = delete;
    KDPathKindBuilt& operator=(const KDPathKindBuilt&) = delete;

    LGraphicsPath first, second, third;
    KDPathKindPaths paths;
    std::unique_ptr<LGraphicsPath[]> passes;
    unsigned passCount = 0;
    Vec2<float> halfSize;
};

// A node's paths: the shared ones at its half-size, and each fill path scaled inside the line as
// paint last filled it.
class KDPathKindCache {
public:
    KDPathKindCache() = default;
    KDPathKindCache(const KDPathKindCache&) = delete;
    KDPathKindCache& operator=(const KDPathKindCache&) = delete;

    // Brings the paths to the half-size unless they are at it already: those the thread built
    // last for the same kind at the same size (the builders read the half-size alone), else
    // built here.
    void Update(const KDPathKind& kind, const Vec2<float>& size)
    {
        // Only the size is compared, not the kind, so one cache must serve a single row; a node
        // keeps to this because its class is bound to one. Returning here also preserves the
        // scaled fills.
        if (built && size.x == built->halfSize.x && size.y == built->halfSize.y) return;
        struct Last {
            const KDPathKind* kind;
            std::shared_ptr<const KDPathKindBuilt> built;
        };
        thread_local std::vector<Last> kept;  // the latest last
        std::shared_ptr<const KDPathKindBuilt> found;
        // Searches from the most recently used entry backwards. The shared pointer is taken before
        // the rotation moves the entries: a hit on B in A, B, C, D leaves A, C, D, B.
        for (size_t i = kept.size(); i-- > 0;) {
            const KDPathKindBuilt& k = *kept[i].built;
            if (kept[i].kind != &kind || k.halfSize.x != size.x || k.halfSize.y != size.y) continue;
            found = kept[i].built;
            if (i + 1 != kept.size()) std::rotate(kept.begin() + i, kept.begin() + i + 1, kept.end());
            break;
        }
        if (!found) {
            found = std::make_shared<const KDPathKindBuilt>(kind, size);
            // At eight entries the front one, the least recently used, makes room. Nodes still
            // using its paths hold their own shared pointer, so the paths stay alive for them.
            if (kept.size() == 8) kept.erase(kept.begin());
            kept.push_back(Last{&kind, found});
        }
        built = std::move(found);
        // The scaled fills were derived from the previous paths and must not survive the switch.
        // The pass array is reallocated only when its length changes; otherwise its entries are
        // reset in place.
        fill.Reset();
        if (passFillCount != built->passCount) {
            passFills.reset(built->passCount ? new KDKeptFillScale[built->passCount] : nullptr);
            passFillCount = built->passCount;
        } else {
            for (unsigned i = 0; i < passFillCount; ++i) passFills[i].Reset();
        }
    }
    // Update must have run before any of these accessors, since built is null until then. The
    // references hold only until the next Update, which may release the paths behind them.
    const LGraphicsPath& First() const { return built->first; }
    const KDPathKindPaths& Paths() const { return built->paths; }
    const LGraphicsPath& PassFill(unsigned i) const { return built->passes[2 * i]; }
    const LGraphicsPath& PassStroke(unsigned i) const { return built->passes[2 * i + 1]; }
    KDKeptFillScale& PassFillScaled(unsigned i) { return passFills[i]; }

    KDKeptFillScale fill;  // of the fill path

private:
    std::shared_ptr<const KDPathKindBuilt> built;
    std::unique_ptr<KDKeptFillScale[]> passFills;
    unsigned passFillCount = 0;
};

KDPathKindKeep::~KDPathKindKeep()
{
    // The destructor stands here because the header only declares KDPathKindCache, and deletion
    // needs the complete type. A node that was never measured, painted or hit-tested on its
    // outline has a null cache, which is harmless to delete.
    delete cache;
}

// The node's kept paths brought up to the half-size, or, without a keep, the paths built into
// local, made for the one call.
static KDPathKindCache& KDPathKindCacheFor(const KDPathKind& kind, const KDSymbol* s, KDPathKindKeep* keep,
                                           std::optional<KDPathKindCache>& local)
{
    KDPathKindCache* cache;
    if (keep) {
        if (!keep->cache) keep->cache = new KDPathKindCache;
        cache = keep->cache;
    } else {
        // The cache is placed in the caller's optional, so the returned reference stays valid
        // after this function ends. Its Update still profits from the paths the thread has kept.
        cache = &local.emplace();
    }
    cache->Update(kind, s->vHalfSize);
    return *cache;
}

// A copy of a path in scene coordinates.
static void KDPlacedPath(LGraphicsPath& placed, const LGraphicsPath& path, const LMatrix<float>& frame)
{
    // Kept paths are shared by nodes, so the transform is applied to the copy, never to the
    // source.
    placed = path;
    placed.Transform(frame);
}

// The paths a measure places into scene coordinates, kept by the thread: a copy into a kept path
// fills the segments it already has instead of making new ones.
struct KDPlacedScratch {
    // Separate paths, because KDPathKindBounds passes first and placed to one call together. Their
    // contents last only until the next measure on the same thread.
    LGraphicsPath first, placed, pass;
};

static KDPlacedScratch& KDPlacedPaths()
{
    static thread_local KDPlacedScratch scratch;
    return scratch;
}

// What a pass paints, in scene coordinates: the fill path where its brush is there (the line's,
// else the fill's, for a line-colour pass), the stroke path stroked where the symbol has a line.
static LBoundingBox2T<float> KDPassBounds(const KDPathPass& pass, const KDSymbol* s, const LGraphicsPath& solid,
                                          const LGraphicsPath& stroked, const LMatrix<float>& frame)
{
    LBoundingBox2T<float> box;
    LGraphicsPath& placed = KDPlacedPaths().pass;
    // The brush decides whether the fill area counts, matching which brush the pass would paint
    // with.
    if (pass.lineColour ? KDLineColourBrush(s) != nullptr : s->pFillBrush != nullptr) {
        KDPlacedPath(placed, solid, frame);
        box = placed.GetBounds();
    }
    if (s->pStroke) {
        // The scratch path can be reused here because the fill's bounds have already been taken.
        KDPlacedPath(placed, stroked, frame);
        LLineStyle style;
        s->pStroke->GetLineStyle(style);
        box = KDUniteBoxes(box, placed.GetBounds(s->pStroke->fWidth, &style));
    }
    return box;
}

LBoundingBox2T<float> KDPathKindBounds(const KDPathKind& kind, const KDFigureNode& node, KDPathKindKeep* keep)
{
    const KDSymbol* s = KDNodeSymbol(node);
    std::optional<KDPathKindCache> local;
    KDPathKindCache& built = KDPathKindCacheFor(kind, s, keep, local);
    const KDPathKindPaths& paths = built.Paths();
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    LGraphicsPath& first = KDPlacedPaths().first;
    LGraphicsPath& placed = KDPlacedPaths().placed;
    // Takes First() rather than paths.fill, which is null for a stroke-only outline kind.
    KDPlacedPath(first, built.First(), frame);
    LBoundingBox2T<float> box;
    // A plain outline kind fills and strokes the same path, so one placed path serves both; the
    // others need their stroke path placed separately.
    if (!kind.pair && !kind.black) {
        box = KDComputePathSymbolBounds(s, &first, node.textVisible);
    } else {
        KDPlacedPath(placed, *paths.stroke, frame);
        box = KDComputePathSymbolBounds(s, &first, &placed, node.textVisible);
    }
    // The black part is painted whatever the styles.
    if (paths.black) {
        KDPlacedPath(placed, *paths.black, frame);
        box = KDUniteBoxes(box, placed.GetBounds());
    }
    // Qualified so that the node's own override, which leads back here, is not called; the cast is
    // needed because that method is not const.
    if (kind.flags & kKDPathKindBaseBounds) box = KDUniteBoxes(box, const_cast<KDFigureNode&>(node).KDFigureNode::ComputeSceneBounds());
    KDPathPass line;
    for (unsigned i = 0; const KDPathPass* pass = KDPathKindPassAt(kind, i, line); ++i)
        box = KDUniteBoxes(box, KDPassBounds(*pass, s, built.PassFill(i), built.PassStroke(i), frame));
    return box;
}

LBoundingBox2T<float> KDPathKindBounds(const KDPathKind& kind, const KDFigureNode& node)
{
    return KDPathKindBounds(kind, node, nullptr);
}

void KDPathKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view,
                     KDPathKindKeep* keep)
{
    const KDSymbol* s = KDNodeSymbol(node);
    std::optional<KDPathKindCache> local;
    KDPathKindCache& built = KDPathKindCacheFor(kind, s, keep, local);
    const KDPathKindPaths& paths = built.Paths();
    // Must equal the number of passes the loop below visits, because the label is tied to the last
    // index.
    const unsigned passes = kind.passCount + (kind.line ? 1 : 0);
    // The label goes on last, over every pass, and only once.
    if (!(kind.flags & kKDPathKindLineOnly))
        KDDrawPathSymbol(painter, view, s, paths.fill, paths.stroke, passes == 0 && node.textVisible, &built.fill);
    KDPathPass line;
    for (unsigned i = 0; const KDPathPass* pass = KDPathKindPassAt(kind, i, line); ++i) {
        const LGraphicsPath& solid = built.PassFill(i);
        const LGraphicsPath& stroked = built.PassStroke(i);
        // With two passes only i = 1 may draw the label; with none, the draw above has already
        // been given it.
        const bool text = i + 1 == passes && node.textVisible;
        // A builder may leave either path empty; null then tells the draw call there is nothing of
        // that sort.
        const LGraphicsPath* fill = solid.IsEmpty() ? nullptr : &solid;
        const LGraphicsPath* stroke = stroked.IsEmpty() ? nullptr : &stroked;
        KDKeptFillScale* kept = &built.PassFillScaled(i);
        if (pass->lineColour)
            KDDrawPathSymbolStroke(painter, view, s, fill, stroke, text, kept);
        else
            KDDrawPathSymbol(painter, view, s, fill, stroke, text, kept);
    }
    // Last, under the symbol's transform the draws left on the painter.
    if (paths.black && !paths.black->IsEmpty()) {
        LBrushInfo black;
        black.type = kLBrushInfoSolid;
        black.colour = LGuiColorAlpha(0, 0, 0, 255);
        painter.FillPath(black, *paths.black);
    }
}

void KDPathKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view)
{
    KDPathKindPaint(kind, node, painter, view, nullptr);
}

bool KDPathKindHit(const KDPathKind& kind, KDFigureNode& node, const Vec2<float>& point, const Mat2<float>& view,
                   KDPathKindKeep* keep)
{
    // Returns before the cache is touched, so a click on a box-hit kind builds no paths. The
    // qualified call avoids the override, which would come straight back here.
    if (kind.flags & kKDPathKindBaseHit) return node.KDFigureNode::TestOverlapPoint(point, view, nullptr);
    const KDSymbol* s = KDNodeSymbol(node);
    std::optional<KDPathKindCache> local;
    // The reference points into the node's cache or into local, and both outlive the test below.
    const KDPathKindPaths& paths = KDPathKindCacheFor(kind, s, keep, local).Paths();
    return KDPathSymbolOverlapPoint(point, view, s, paths.hit, paths.stroke, node.textVisible);
}

bool KDPathKindHit(const KDPathKind& kind, KDFigureNode& node, const Vec2<float>& point, const Mat2<float>& view)
{
    return KDPathKindHit(kind, node, point, view, nullptr);
}

KDOperation* KDPathKindEditOperation(const KDPathKind& kind, KDFigureNode& node)
{
    // A zero mask or a locked object takes the base class's operation, again qualified to avoid
    // recursion. Otherwise an installed factory hook has priority over the direct call, with the
    // same node and mask.
    if (!kind.handleMask || node.object->bLocked) return node.KDFigureNode::CreateEditOperation();
    return gKDFigureOperationFactory.editFigure ? gKDFigureOperationFactory.editFigure(&node, kind.handleMask)
                                                : KDEditFigureOperation(&node, kind.handleMask);
}

void KDPathKindIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // One non-zero value is enough for both to be used as they stand; only a row with two zeros
    // gets 0.7 by 0.7.
    const bool sized = kind.iconW != 0 || kind.iconH != 0;
    const Vec2<float> size = sized ? Vec2<float>(kind.iconW, kind.iconH) : Vec2<float>(0.7f, 0.7f);
    LGraphicsPath path;
    if (kind.black) {
        LGraphicsPath body, black;
        // The body is built because the builder demands a place for it, but it is not drawn: the
        // icon strokes the outline and fills the black part.
        kind.black(black, body, path, size);
        KDDrawPathSymbolIcon(context, width, height, &path, &black, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
        return;
    }
    // An icon builder of its own takes precedence over the pair, but not over the black builder
    // handled above.
    if (!kind.icon && kind.pair) {
        // Each path of the pair as an outline of its own.
        LGraphicsPath second;
        kind.pair(path, second, size);
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
        KDDrawPathSymbolIcon(context, width, height, &second, LLineStyle());
        return;
    }
    const KDPathBuilder build = kind.icon ? kind.icon : kind.outline;
    // With neither an icon nor an outline builder the path stays empty and is still passed to the
    // draw.
    if (build) build(path, size);
    if (kind.flags & kKDPathKindSolidIcon)
        KDDrawPathSymbolIcon(context, width, height, &path, &path, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    else
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

void KDSetIconLabelFont(LPaintContext& context)
{
    // Before a main window options instance exists the scale is 1. A scale of 2 gives a size of
    // 18.
    const double scale = KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
    LFontAttributes font;
    // The name is shorter than the copied length, so strncpy fills the rest with zeros and the
    // string ends properly.
    strncpy(font.name, "Arial", sizeof font.name - 1);
    font.size = float(9 * scale);
    font.unitKind = 1;
    font.style = 0;
    LPaintSurface::SetFont(context, font);
}
