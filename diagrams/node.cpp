/*
 * Shows the document's objects as scene nodes that compute bounds, paint, hit-test and pick the
 * operation that edits an object. Figures are handled in their own frame, centred on the origin. A
 * connector becomes a path relative to the centre of its bounds, with its ends at the arrow tails,
 * drawn with heads and label. The free functions build that path by connector type, including
 * half-circle bridges over connectors earlier in the document. Bounds, painting and hit testing
 * repeat the same geometry, so a change to one must reach the others.
 */
#include "node.h"

#include <algorithm>
#include <cmath>

#include <vector>

#include "brush.h"
#include "connector.h"
#include "editor.h"
#include "geometry.h"
#include "llib/gen/variant.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "painter.h"
#include "stroke.h"
#include "symbol_helper.h"

KDFigureOperationFactory gKDFigureOperationFactory;
// Both hooks are filled here because KDConnectorNode::CreateEditOperation returns null for an
// empty one; the figure hooks have built-in operations to fall back on.
KDConnectorOperationFactory gKDConnectorOperationFactory{KDEditConnectorOperation, KDSelectConnectorOperation};

// --- KDNode ---

void KDNode::PrefetchPaint(int step) const
{
    // Each step follows pointers that the step before it asked for: the object, then its brush,
    // stroke and text, then the text's arrays, then the first segment's font. Called out of order,
    // a step stalls on the reads it is meant to spare.
    if (!object) return;
    // Layouts of more lines than this are asked for only in part.
    constexpr size_t kLayoutBytes = 512;
    if (step == 0) {
        // As far as a figure's paint reads, at any alignment.
        KDPrefetchBytes(object, 192);
    } else if (step == 1) {
        if (object->pFillBrush) KDPrefetchBytes(object->pFillBrush, 64);
        if (object->pStroke) KDPrefetchBytes(object->pStroke, 64);
        if (object->pText) KDPrefetchBytes(object->pText, sizeof(LRichTextArea));
    } else if (const LRichTextArea* t = object->pText) {
        if (step == 2) {
            KDPrefetchBytes(t->segments.data,
                            std::min<size_t>(size_t(t->segments.size) * sizeof(LRichTextAreaSegment), kLayoutBytes));
            KDPrefetchBytes(t->text.text.GetBuffer(), std::min<size_t>(size_t(t->text.text.GetLength()) + 1, 256));
        }
        if (t->paintRecord) {
            // Besides the area and the segments' ranges a paint reads its record and, for the
            // text's height, the last line.
            if (step == 2) {
                KDPrefetchBytes(t->paintRecord, std::min<size_t>(t->paintRecordBytes, kLayoutBytes));
                if (t->lineCount) KDPrefetchBytes(t->lines + (t->lineCount - 1), sizeof(LRichTextAreaLine));
            }
        } else if (step == 2) {
            KDPrefetchBytes(t->lines, std::min<size_t>(size_t(t->lineCount) * sizeof(LRichTextAreaLine), kLayoutBytes));
            KDPrefetchBytes(t->text.colorTable.data, t->text.colorTable.size ? sizeof(LGuiColor) : 0);
            KDPrefetchBytes(t->text.fontTable.data, t->text.fontTable.size ? sizeof(void*) : 0);
        } else if (t->segments.size) {
            const int32_t font = t->segments[0].state.font;
            // The index is checked against the table first, as a bad one would read outside it.
            if (font >= 0 && uint64_t(font) < t->text.fontTable.size) KDPrefetchBytes(t->text.fontTable[uint64_t(font)], 64);
        }
    }
}

// Walks the children by the address of the link that leads to each, so the first child is unlinked
// like a later one. A child goes when its object has one of the three state bits; a child without
// an object stays.
void KDNode::SyncDetachedChildren()
{
    nTreeEdits.fetch_add(1, std::memory_order_relaxed);
    KDSceneNode** link = &firstChild;
    while (*link) {
        KDNode* child = static_cast<KDNode*>(*link);
        if (child->object && (child->object->nStates & (kKDStateAttached | kKDStateDeleted | kKDStateParentChanged))) {
            *link = child->next;
            child->next = nullptr;
            delete child;
        } else {
            link = &child->next;
        }
    }
}

// Sorts the child nodes by dropping each into the slot of its object's nSiblingIndex and relinking
// the slots in order. Nodes numbered 2, 0, 2, 1 become 0, 1, 2 and then the second 2 from the
// leftovers.
void KDNode::SyncChildrenOrder()
{
    if (!object || !object->pFirstChild || !firstChild) return;
    nTreeEdits.fetch_add(1, std::memory_order_relaxed);
    int32_t largest = -1;
    for (const KDObject* c = object->pFirstChild; c; c = c->pNextSibling)
        if (c->nSiblingIndex > largest) largest = c->nSiblingIndex;
    const size_t n = size_t(largest + 1);
    // The parentheses set every slot to null, which marks it free; the extra slot keeps the array
    // non-empty when no object has an index of 0 or more.
    KDSceneNode** slots = new KDSceneNode*[n + 1]();
    // Nodes without a free slot of their own (an index out of range or taken twice) keep their
    // order after the others, so that none is lost.
    KDSceneNode* leftovers = nullptr;
    KDSceneNode** leftoverTail = &leftovers;
    for (KDSceneNode* c = firstChild; c;) {
        KDSceneNode* following = c->next;
        c->next = nullptr;
        const KDObject* o = static_cast<KDNode*>(c)->object;
        const int32_t i = o ? o->nSiblingIndex : -1;
        if (i >= 0 && size_t(i) < n && !slots[i]) {
            slots[i] = c;
        } else {
            *leftoverTail = c;
            leftoverTail = &c->next;
        }
        c = following;
    }
    // Gaps in the numbering are skipped, and the leftovers close the list; their last link is null
    // because each node's next was cut above.
    KDSceneNode** link = &firstChild;
    for (size_t i = 0; i < n; ++i)
        if (slots[i]) {
            *link = slots[i];
            link = &slots[i]->next;
        }
    *link = leftovers;
    delete[] slots;
}

LBoundingBox2T<float> KDFigureNode::ComputeSceneBounds()
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    LBoundingBox2T<float> box;
    // Half the stroke lies outside the outline: a half size of 50 by 30 with a width of 4 gives
    // -52 to 52 and -32 to 32. With neither stroke nor fill the box stays empty until text joins
    // it.
    if (f->pStroke) {
        const float w = f->pStroke->fWidth / 2;
        box = LBoundingBox2T<float>(-h.x - w, -h.y - w, h.x + w, h.y + w);
    } else if (f->pFillBrush) {
        box = LBoundingBox2T<float>(-h.x, -h.y, h.x, h.y);
    }
    if (textVisible && f->pText) box = KDUniteBoxes(box, f->GetTextBounds());
    // The text has joined the box in the figure's frame, so one transform serves both; an empty
    // box has no real corners to transform.
    if (KDIsValidBox(box)) TransformBounds(f->GetFigureMatrix(), box.left, box.top, box.right, box.bottom);
    return box;
}

void KDFigureNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    // Everything below is given relative to the figure's centre. The order fill, outline, text
    // decides what covers what.
    painter.TransformReset(f->GetFigureMatrix().Multiply(view).ToLMatrix());
    if (f->pFillBrush) f->pFillBrush->FillRectangle(painter, h);
    if (f->pStroke && f->pStroke->pBrush) {
        // One path a thread, its segments kept from one figure to the next.
        thread_local LGraphicsPath path;
        path.SetRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
        LLineStyle style;
        f->pStroke->GetLineStyle(style);
        f->pStroke->pBrush->DrawPath(painter, path, h, f->pStroke->fWidth, &style);
    }
    if (textVisible && f->pText) f->pText->Paint(painter, f->GetTextBounds());
}

bool KDFigureNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    // The inverse of the matrix Paint uses brings the point into the figure's frame, so a rotated
    // figure needs only plain comparisons with its half size.
    const Vec2<float> q = f->GetFigureMatrix().Multiply(view).InverseTransform(point);
    if (f->pFillBrush && std::fabs(q.x) <= h.x && std::fabs(q.y) <= h.y) return true;
    if (f->pStroke) {
        // The outline is hit within half its width or 8 screen units, whichever is more. A width
        // of 2 at a scale of 2 gives max(1, 4) = 4, so a half size of 50 by 30 is hit between 46
        // by 26 and 54 by 34.
        const float t = std::max(f->pStroke->fWidth * 0.5f, view.a != 0 ? 8 / view.a : 0.0f);
        const bool inOuter = std::fabs(q.x) <= h.x + t && std::fabs(q.y) <= h.y + t;
        // The inner rectangle, edges included, is a miss unless it is empty.
        const float ix = h.x - t, iy = h.y - t;
        const bool inInner = ix > 0 && iy > 0 && std::fabs(q.x) <= ix && std::fabs(q.y) <= iy;
        if (inOuter && !inInner) return true;
    }
    if (textVisible && f->pText) {
        const LBoundingBox2T<float>& b = f->GetTextBounds();
        if (q.x >= b.left && q.x <= b.right && q.y >= b.top && q.y <= b.bottom) return true;
    }
    return false;
}

KDOperation* KDFigureNode::CreateEditOperation()
{
    // A locked figure can be selected but not edited. An installed hook goes before the built-in
    // operation.
    if (!object->bLocked)
        return gKDFigureOperationFactory.editFigure ? gKDFigureOperationFactory.editFigure(this, 4294967295u)
                                                    : KDEditFigureOperation(this, kKDHandleMaskAll);
    return gKDFigureOperationFactory.selectFigure ? gKDFigureOperationFactory.selectFigure(this)
                                                  : KDSelectFigureOperation(this);
}

// --- Connector paths: geometry helpers ---

typedef LPointTemplate<float> KDPointF;

static KDPointF KDToPoint(const Vec2<float>& v)
{
    return KDPointF(v.x, v.y);
}

static Vec2<float> KDToVec(const KDPointF& p)
{
    return Vec2<float>(p.x, p.y);
}

static float KDSquaredLength(const Vec2<float>& v)
{
    return v.x * v.x + v.y * v.y;
}

// Solves a1 + r * T = b1 + s * U with T = t / d and U = u / d, comparing t and u with d before
// anything is divided. For (0,0)-(10,0) and (5,-5)-(5,5) d is 100 and t is 50, which gives (5,0).
// crossing is left untouched on false.
bool GetIntersectionPoint(const Vec2<float>& a1, const Vec2<float>& a2, const Vec2<float>& b1, const Vec2<float>& b2,
                          Vec2<float>& crossing)
{
    const Vec2<float> r = a2 - a1, s = b2 - b1, f = a1 - b1;
    const float d = r.x * s.y - r.y * s.x;
    // Parallel segments never cross here, not even when they lie on each other.
    if (d == 0) return false;
    const float t = s.x * f.y - s.y * f.x;
    const float u = r.x * f.y - r.y * f.x;
    // The sign of d turns the comparisons round. For a positive d a crossing at a segment's end
    // counts; for a negative one it has to lie strictly inside both.
    if (d > 0) {
        if (u < 0 || u > d || t < 0 || t > d) return false;
    } else if (!(u > d && u < 0 && t > d && t < 0)) {
        return false;
    }
    crossing = a1 + r * (t / d);
    return true;
}

// Steps back from to by r along the line: (0,0) to (10,0) with r = 6 gives (4,0). A line no longer
// than r yields its end, which also covers two equal points.
KDPointF locateLinePointCloseToEndOfLine(const KDPointF& from, const KDPointF& to, float r)
{
    Vec2<float> u(to.x - from.x, to.y - from.y);
    const float sq = KDSquaredLength(u);
    if (r * r >= sq) return to;
    if (sq > 1e-4f) u = u * (1 / std::sqrt(sq));
    return KDPointF(to.x - r * u.x, to.y - r * u.y);
}

Vec2<float> ClosestPointOnSegment(const Vec2<float>& p, const Vec2<float>& a, const Vec2<float>& b)
{
    const Vec2<float> ab = b - a, ap = p - a;
    const float t = ap.x * ab.x + ap.y * ab.y;
    // Also taken when a and b coincide, as t is then 0, so the division below never meets a zero
    // length.
    if (t <= 0) return a;
    const float sq = KDSquaredLength(ab);
    if (t > sq) return b;
    return a + ab * (t / sq);
}

// A Bezier curve lies inside the hull of its four points, so a point outside their widened box
// cannot be near it. This spares PointCloseToCurve the halving of distant pieces.
bool PointInCurveBounds(const Vec2<float>& p, const Vec2<float>& p0, const Vec2<float>& p1, const Vec2<float>& p2,
                        const Vec2<float>& p3, float tolerance)
{
    const float left = std::min({p0.x, p1.x, p2.x, p3.x}) - tolerance;
    const float right = std::max({p0.x, p1.x, p2.x, p3.x}) + tolerance;
    const float top = std::min({p0.y, p1.y, p2.y, p3.y}) - tolerance;
    const float bottom = std::max({p0.y, p1.y, p2.y, p3.y}) + tolerance;
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

// Halves the curve until its control points lie close to the chord, then measures the distance to
// the chord. tolerance is a plain distance, but flatness is compared with squared ones: a flatness
// of 4 allows control points 2 away.
bool PointCloseToCurve(const Vec2<float>& p, const Vec2<float>& p0, const Vec2<float>& p1, const Vec2<float>& p2,
                       const Vec2<float>& p3, float tolerance, float flatness)
{
    if (!PointInCurveBounds(p, p0, p1, p2, p3, tolerance)) return false;
    const float d1 = KDSquaredLength(p1 - ClosestPointOnSegment(p1, p0, p3));
    const float d2 = KDSquaredLength(p2 - ClosestPointOnSegment(p2, p0, p3));
    if (d1 > flatness || d2 > flatness) {
        const Vec2<float> a = (p0 + p1) * 0.5f, b = (p1 + p2) * 0.5f, c = (p2 + p3) * 0.5f;
        // m lies on the curve and ends one half and starts the other, so no gap opens between
        // them.
        const Vec2<float> ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, m = (ab + bc) * 0.5f;
        return PointCloseToCurve(p, p0, a, ab, m, tolerance, flatness) ||
               PointCloseToCurve(p, m, bc, c, p3, tolerance, flatness);
    }
    return KDSquaredLength(p - ClosestPointOnSegment(p, p0, p3)) <= tolerance * tolerance;
}

// --- Connector paths: document order ---

void GetAllConnectors(KDEditor* editor, LSizedArray<KDConnector*>& out)
{
    if (!editor || !editor->document) return;
    std::vector<KDConnector*> all;
    for (KDObject* o = editor->document->pFirstChild; o; o = o->pNextSibling) {
        if (o->GetObjectType() == kKDObjectTypeConnector) {
            all.push_back(static_cast<KDConnector*>(o));
        } else if (o->GetObjectType() == kKDObjectTypeGroup) {
            // A group adds its connectors at the place where the group stands, which keeps the
            // list in document order; who jumps over whom depends on that.
            LSizedArray<KDConnector*> inner;
            static_cast<KDSymbolHelperGroup*>(o)->GetConnectors(inner);
            all.insert(all.end(), inner.data, inner.data + inner.size);
        }
    }
    out.SetArrayCapacity(all.size());
    out.size = all.size();
    std::copy(all.begin(), all.end(), out.data);
}

// --- Connector paths: line jumps ---

static const float kKDJumpRadius = 2;
static const double kKDDegreesPerRadian = 57.2957795131;

// One bridge: its two ends on the jumping segment.
struct KDBridge {
    Vec2<float> first, last;
};

// The half circle over crossing x, running from the side of from to the side of to.
static KDBridge KDAddJumpArc(LGraphicsPath& path, const Vec2<float>& x, const Vec2<float>& from,
                             const Vec2<float>& to)
{
    // The difference points back towards from, so the arc starts on that side. A line from (0,0)
    // to (10,0) crossed at (5,0) gives an angle of 180 degrees and a bridge from (3,0) to (7,0).
    const Vec2<float> d = from - to;
    const double angle = std::atan2(double(d.y), double(d.x));
    path.figureOpen = 0;
    path.AddArc(x.x - kKDJumpRadius, x.y - kKDJumpRadius, 2 * kKDJumpRadius, 2 * kKDJumpRadius,
                float(angle * kKDDegreesPerRadian), 180);
    const Vec2<float> u(float(std::cos(angle)) * kKDJumpRadius, float(std::sin(angle)) * kKDJumpRadius);
    return KDBridge{x + u, x - u};
}

// The straight runs of segment a-b between its bridges, each its own figure, in order along
// the segment; the bridges themselves are in the path already.
static void KDAddRunsBetweenBridges(LGraphicsPath& path, const Vec2<float>& a, const Vec2<float>& b,
                                    std::vector<KDBridge> bridges)
{
    const Vec2<float> d = b - a;
    // The value is not divided by the length, since it is only compared with others along the same
    // segment.
    auto along = [&](const Vec2<float>& p) { return (p.x - a.x) * d.x + (p.y - a.y) * d.y; };
    for (KDBridge& g : bridges)
        if (along(g.first) > along(g.last)) std::swap(g.first, g.last);
    std::sort(bridges.begin(), bridges.end(),
              [&](const KDBridge& x, const KDBridge& y) { return along(x.first) < along(y.first); });
    Vec2<float> from = a;
    // Bridges from 3 to 7 and 13 to 17 on a segment from 0 to 20 leave the runs 0 to 3, 7 to 13
    // and 17 to 20.
    for (const KDBridge& g : bridges) {
        path.figureOpen = 0;
        path.AddLine(from.x, from.y, g.first.x, g.first.y);
        from = g.last;
    }
    path.figureOpen = 0;
    path.AddLine(from.x, from.y, b.x, b.y);
    path.figureOpen = 0;
}

// Candidates are tested along the straight lines between their points, which would not match the
// drawn line of a curve.
static bool KDIsJumpedOverType(KDConnectorType type)
{
    return type == kKDConnectorStraight || type == kKDConnectorOrthogonal;
}

// The box of a connector's points. Two connectors can only cross where these touch, so it
// stands in for the stroked bounds (which hold it) as the filter of jump candidates at a
// fraction of the cost.
static LBoundingBox2T<float> KDPointBox(const KDConnector* k)
{
    // Point 0 is read unchecked; KDJumpCandidates and MakeConnectorPath turn away connectors with
    // fewer than two points.
    LBoundingBox2T<float> b(k->arPoints[0].x, k->arPoints[0].y, k->arPoints[0].x, k->arPoints[0].y);
    for (uint64_t i = 1; i < k->arPoints.size; ++i) {
        b.left = std::min(b.left, k->arPoints[i].x);
        b.top = std::min(b.top, k->arPoints[i].y);
        b.right = std::max(b.right, k->arPoints[i].x);
        b.bottom = std::max(b.bottom, k->arPoints[i].y);
    }
    return b;
}

// The connectors that connector jumps over, nearest first: earlier in document order, of type 1
// or 2, bounds touching its own. False when connector is not found after the first entry.
static bool KDJumpCandidates(KDEditor* editor, const KDConnector* connector, std::vector<const KDConnector*>& out)
{
    LSizedArray<KDConnector*> all;
    GetAllConnectors(editor, all);
    uint64_t self = 0;
    // The search stops above index 0: the first connector has nothing before it to jump over, so
    // it shares the answer of one that is not listed.
    for (uint64_t i = all.size; i-- > 1;)
        if (all[i] == connector) {
            self = i;
            break;
        }
    if (self == 0) return false;
    const LBoundingBox2T<float> own = KDPointBox(connector);
    // Only earlier connectors are offered, so where two cross the later one alone makes a bridge.
    for (uint64_t i = self; i-- > 0;) {
        const KDConnector* k = all[i];
        if (k == connector || !KDIsJumpedOverType(k->nConnectorType) || k->arPoints.size < 2) continue;
        if (KDBoxesTouch(KDPointBox(k), own)) out.push_back(k);
    }
    return true;
}

// start and end are relative to origin, so the other connectors' points are shifted by it before
// the test. The arcs enter the path as crossings are found, in any order along the line; the
// straight runs are sorted and added afterwards.
void StraightLineJumpPathMake(KDEditor* editor, LGraphicsPath& path, const KDConnector* connector, Vec2<float> start,
                              Vec2<float> end, const Vec2<float>& origin)
{
    std::vector<const KDConnector*> candidates;
    std::vector<KDBridge> bridges;
    if (KDJumpCandidates(editor, connector, candidates)) {
        for (const KDConnector* k : candidates)
            for (uint64_t i = 0; i + 1 < k->arPoints.size; ++i) {
                Vec2<float> x;
                if (GetIntersectionPoint(start, end, k->arPoints[i] - origin, k->arPoints[i + 1] - origin, x))
                    bridges.push_back(KDAddJumpArc(path, x, start, end));
            }
    }
    if (bridges.empty()) {
        path.AddLine(start.x, start.y, end.x, end.y);
        return;
    }
    KDAddRunsBetweenBridges(path, start, end, bridges);
}

// Rounded to two decimals, the precision at which orthogonal segments are compared.
static float KDRound2(float v)
{
    // Small differences would otherwise make a level segment seem slanted: 10.004 and 10.001 both
    // give 10, while 10.006 gives 10.01.
    return float(std::round(double(v) * 100) / 100);
}

// Bridges are kept apart by segment, as each segment is later cut into its own runs. The ends come
// from points, which already holds the shifted start and end.
void OrthogonalLineJumpPathMake(KDEditor* editor, LGraphicsPath& path, const KDConnector* connector,
                                Vec2<float> start, Vec2<float> end, const Vec2<float>& origin,
                                const KDPointF* points, unsigned long count)
{
    (void)start;
    (void)end;
    if (!points || count < 2) return;
    std::vector<const KDConnector*> candidates;
    std::vector<std::vector<KDBridge>> bridges(count - 1);
    bool any = false;
    if (KDJumpCandidates(editor, connector, candidates)) {
        for (unsigned long s = 0; s + 1 < count; ++s) {
            const Vec2<float> P = KDToVec(points[s]), Q = KDToVec(points[s + 1]);
            for (const KDConnector* k : candidates)
                for (uint64_t i = 0; i + 1 < k->arPoints.size; ++i) {
                    const Vec2<float> A = k->arPoints[i] - origin, B = k->arPoints[i + 1] - origin;
                    // This and the next tests skip pairs that meet or run along each other: a
                    // segment starting exactly at P, one whose two x values match those of P and
                    // Q, and one that starts at P's x while P-Q is level.
                    if (A.x == P.x && A.y == P.y) continue;
                    const bool sameX = KDRound2(A.x) == KDRound2(P.x);
                    if (sameX && KDRound2(B.x) == KDRound2(Q.x)) continue;
                    if (sameX && KDRound2(P.y) == KDRound2(Q.y)) continue;
                    Vec2<float> x;
                    // The other connector's segment comes first; the order decides the sign of d
                    // and so whether a crossing at an end counts. The squared distance of 4 below
                    // is the bridge's radius of 2, within which the half circle would reach past
                    // the segment's end.
                    if (!GetIntersectionPoint(A, B, P, Q, x)) continue;
                    // No bridges at corners and ends.
                    if (KDSquaredLength(x - P) < 4 || KDSquaredLength(x - Q) < 4) continue;
                    bridges[s].push_back(KDAddJumpArc(path, x, P, Q));
                    any = true;
                }
        }
    }
    // Without bridges the route is one polyline with joined corners; with a bridge each segment
    // becomes a figure of its own.
    if (!any) {
        path.AddLines(points, count);
        return;
    }
    for (unsigned long s = 0; s + 1 < count; ++s) {
        const Vec2<float> P = KDToVec(points[s]), Q = KDToVec(points[s + 1]);
        const bool horizontal = KDRound2(P.y) == KDRound2(Q.y), vertical = KDRound2(P.x) == KDRound2(Q.x);
        if (bridges[s].empty() || !(horizontal || vertical)) {
            path.figureOpen = 0;
            path.AddLine(P.x, P.y, Q.x, Q.y);
            path.figureOpen = 0;
            continue;
        }
        KDAddRunsBetweenBridges(path, P, Q, bridges[s]);
    }
}

// --- Connector paths: family trees ---

bool KDFamilyTreeOffsetsInY(float theta, bool divorced)
{
    // slant is the distance from upright: 90 for a level line, 0 for an upright one. Flatter lines
    // are doubled up and down, steeper ones sideways. At exactly 40, as for theta = 130, a
    // divorced line is offset in y and a married one in x.
    const float slant = std::fabs(std::fabs(theta) - 90);
    return divorced ? slant >= 40 : slant > 40;
}

static float KDFamilyTreeAngle(const Vec2<float>& a, const Vec2<float>& b)
{
    return float(std::atan2(double(a.y - b.y), double(a.x - b.x)) * kKDDegreesPerRadian);
}

static void KDAddDoubleLine(LGraphicsPath& path, const Vec2<float>& a, const Vec2<float>& b, bool offsetsInY)
{
    // The lines lie 0.5 either side of the true one, so they are 1 apart along the chosen axis.
    const Vec2<float> o = offsetsInY ? Vec2<float>(0, 0.5f) : Vec2<float>(0.5f, 0);
    path.AddLine(a.x - o.x, a.y - o.y, b.x - o.x, b.y - o.y);
    path.figureOpen = 0;
    path.AddLine(a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y);
}

void FamilyTreeMarriedPathMake(LGraphicsPath& path, Vec2<float> a, Vec2<float> b)
{
    KDAddDoubleLine(path, a, b, KDFamilyTreeOffsetsInY(KDFamilyTreeAngle(a, b), false));
}

void FamilyTreeDivorcedPathMake(LGraphicsPath& path, Vec2<float> a, Vec2<float> b)
{
    const float theta = KDFamilyTreeAngle(a, b);
    KDAddDoubleLine(path, a, b, KDFamilyTreeOffsetsInY(theta, true));
    // With both ends in one place there is no line to strike through.
    if (std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f) return;
    path.figureOpen = 0;
    // The slash is drawn about the origin, which MakeConnectorPath's caller puts at the centre of
    // the bounds. The second slash runs at 45 degrees, so lines close to that direction, such as
    // theta = -45 or 135, get the flatter one, which does not lie along them.
    if ((theta >= -75 && theta <= -30) || (theta >= 110 && theta <= 150))
        path.AddLine(-5, 1, 5, -1);
    else
        path.AddLine(-3, 3, 3, -3);
}

// --- Connector paths by type ---

// Rounded orthogonal corners: radius 6, or half the shorter neighbouring segment below 12.
static void KDAddRoundedCorners(LGraphicsPath& path, const std::vector<KDPointF>& q)
{
    // Needs at least three points; MakeConnectorPath handles two-point connectors itself.
    const size_t n = q.size();
    KDPointF lastP2 = q[0];
    for (size_t k = 1; k + 1 < n; ++k) {
        const double ax = double(q[k].x) - q[k - 1].x, ay = double(q[k].y) - q[k - 1].y;
        const double bx = double(q[k + 1].x) - q[k].x, by = double(q[k + 1].y) - q[k].y;
        const double a = ax * ax + ay * ay, b = bx * bx + by * by;
        float r = 6;
        // 144 is 12 squared. Half the shorter neighbour lets two corners share a segment without
        // overlapping: neighbours 8 and 20 long give r = 4, and a corner at the other end of the 8
        // gets at most 4 too.
        if (a < 144 || b < 144) r = float(0.5 * std::sqrt(std::min(a, b)));
        const KDPointF p1 = locateLinePointCloseToEndOfLine(q[k - 1], q[k], r);
        const KDPointF p2 = locateLinePointCloseToEndOfLine(q[k + 1], q[k], r);
        if (k == 1) path.AddLine(q[0], p1);
        // Both control points sit on the corner, so the curve leaves and arrives along the two
        // segments.
        path.AddBezier(p1, q[k], q[k], p2);
        lastP2 = p2;
    }
    path.AddLine(lastP2, q[n - 1]);
}

// start and end replace the first and last stored points and are already relative to origin; the
// points between are shifted here. A type outside 1 to 29, or fewer than two points, leaves the
// path as it was.
void MakeConnectorPath(KDEditor* editor, LGraphicsPath& path, const KDConnector* connector, const Vec2<float>& start,
                       const Vec2<float>& end, const Vec2<float>& origin)
{
    if (!connector) return;
    const uint64_t n = connector->arPoints.size;
    const KDConnectorType type = connector->nConnectorType;
    if (type < 1 || type > 29 || n < 2) return;
    // Any number of points: a loaded connector may carry more than the routes made here.
    std::vector<KDPointF> polyline;
    polyline.reserve(size_t(n));
    polyline.push_back(KDToPoint(start));
    for (uint64_t i = 1; i + 1 < n; ++i) polyline.push_back(KDToPoint(connector->arPoints[i] - origin));
    polyline.push_back(KDToPoint(end));

    // The cases above the default return before bLineJumps is read, so those types make no
    // bridges.
    switch (type) {
    case kKDConnectorCurve:
        // The second and the last but one point are the controls; points between those two are not
        // used. With fewer than four points a straight line stands in.
        if (n >= 4) {
            path.AddBezier(KDToPoint(start), KDToPoint(connector->arPoints[1] - origin),
                           KDToPoint(connector->arPoints[n - 2] - origin), KDToPoint(end));
        } else {
            path.AddLine(start.x, start.y, end.x, end.y);
        }
        return;
    case kKDConnectorFamilyTreeMarried:
    case kKDConnectorParticipation: FamilyTreeMarriedPathMake(path, start, end); return;
    case kKDConnectorFamilyTreeDivorced: FamilyTreeDivorcedPathMake(path, start, end); return;
    case kKDConnectorElectronicInformation: path.AddLines(polyline.data(), polyline.size()); return;
    case kKDConnectorRoundedOrthogonal:
        if (n == 2)
            path.AddLine(start.x, start.y, end.x, end.y);
        else
            KDAddRoundedCorners(path, polyline);
        return;
    default: break;
    }
    if (n == 2) {
        if (connector->bLineJumps)
            StraightLineJumpPathMake(editor, path, connector, start, end, origin);
        else
            path.AddLine(start.x, start.y, end.x, end.y);
    } else if (connector->bLineJumps) {
        OrthogonalLineJumpPathMake(editor, path, connector, start, end, origin, polyline.data(), polyline.size());
    } else {
        path.AddLines(polyline.data(), polyline.size());
    }
}

// --- Connector labels ---

static bool KDHasText(const KDObject* o)
{
    return o->pText && o->pText->GetStringLength() > 0;
}

// The label's laid-out width and height in the connector's text box.
static void KDLabelSize(const KDConnector* connector, float& w, float& h)
{
    // Width and height are read only after FindSegments has laid the text out for this box. The
    // text has to exist, so callers check KDHasText first.
    const LBoundingBox2T<float> box = connector->GetTextBox();
    connector->pText->FindSegments(box.right - box.left, box.bottom - box.top);
    w = connector->pText->GetWidth();
    h = connector->pText->GetHeight();
}

// Moves the label off the line by half its width, at least 5, unless the ends differ by 10 or less
// in y. With w = 30, a b further right and down gives 15 and a b further left and down gives -15.
float KDStraightLabelShift(const Vec2<float>& a, const Vec2<float>& b, float w)
{
    const float d = std::max(5.0f, w / 2);
    if (std::fabs(a.y - b.y) <= 10) return 0;
    if (std::fabs(a.x - b.x) <= 10) return b.y > a.y ? d : -d;
    if ((b.y > a.y && b.x > a.x) || (b.y < a.y && b.x < a.x)) return d;
    if ((b.y > a.y && b.x < a.x) || (b.y < a.y && b.x > a.x)) return -d;
    // Reached only when a difference is not a number; the cases above cover the rest.
    return 0;
}

// Takes the first segment longer than twice the label's width, not the longest: with w = 40,
// lengths of 60, 90 and 200 give index 1. index is unchanged on false.
bool KDFindOrthogonalLabelSegment(const KDConnector* connector, float w, unsigned long& index)
{
    for (uint64_t i = 0; i + 1 < connector->arPoints.size; ++i) {
        const Vec2<float> d = connector->arPoints[i + 1] - connector->arPoints[i];
        if (std::sqrt(KDSquaredLength(d)) > 2 * w) {
            index = (unsigned long)i;
            return true;
        }
    }
    return false;
}

// index + 1 has to be a valid point. On a level segment the label goes w in from one end and 4
// above base: P (0,50), Q (100,50) and w = 30 give (30,46) for a connector that sets out to the
// right. On an upright segment it goes w from P towards Q and 6 to the side.
Vec2<float> KDOrthogonalLabelPosition(const KDConnector* connector, unsigned long index, const Vec2<float>& base,
                                      float w)
{
    const Vec2<float>& P = connector->arPoints[index];
    const Vec2<float>& Q = connector->arPoints[index + 1];
    const Vec2<float>& first = connector->arPoints[0];
    const Vec2<float>& second = connector->arPoints[1];
    if (std::fabs(P.y - Q.y) <= 1e-4f) {
        const float x = first.x > second.x ? std::max(P.x, Q.x) - w : std::min(P.x, Q.x) + w;
        return Vec2<float>(x, base.y - 4);
    }
    if (std::fabs(P.x - Q.x) <= 1e-4f) {
        const float y = Q.y > P.y ? P.y + w : std::max(P.y, Q.y) - w;
        return Vec2<float>(second.x > first.x ? base.x + 6 : base.x - 6, y);
    }
    return base;
}

static bool KDIsOrthogonalLabelType(KDConnectorType type)
{
    return type == kKDConnectorOrthogonalYes || type == kKDConnectorOrthogonalNo;
}

// Paint and GetLabelBox both ask this and skip the label when it is true, so what is drawn and
// what can be clicked stay in step.
static bool KDLabelsMoveToTexts()
{
    return LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off");
}

static Vec2<float> KDBoundsCentre(const LBoundingBox2T<float>& b)
{
    return Vec2<float>((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

// The box a straight label is painted into, relative to the bounds centre; false when none is.
static bool KDStraightLabelBox(const KDConnector* k, LBoundingBox2T<float>& box)
{
    // The arrow tails are used because the drawn line runs between them; equal tails give no
    // direction to place a label by.
    const Vec2<float> a = k->ComputeArrowTailA(k->ComputeArrowDirectionA());
    const Vec2<float> b = k->ComputeArrowTailB(k->ComputeArrowDirectionB());
    if (a.x == b.x && a.y == b.y) return false;
    float w = 0, h = 0;
    KDLabelSize(k, w, h);
    box = k->GetTextBounds();
    // Lifts a centred or bottom-aligned label above the line.
    box.bottom = box.top - (box.bottom - box.top) / 4;
    const float shift = KDStraightLabelShift(a, b, w);
    box.left += shift;
    box.right += shift;
    return true;
}

// Where an orthogonal label is placed; false when no segment is long enough.
static bool KDOrthogonalLabelAt(const KDConnector* k, Vec2<float>& at)
{
    float w = 0, h = 0;
    KDLabelSize(k, w, h);
    unsigned long i = 0;
    if (!KDFindOrthogonalLabelSegment(k, w, i)) return false;
    at = KDOrthogonalLabelPosition(k, i, (k->arPoints[i] + k->arPoints[i + 1]) * 0.5f, w);
    return true;
}

// --- KDConnectorNode ---

KDConnectorNode::KDConnectorNode(KDConnector* connector, KDEditor* editor_) : KDNode(connector), editor(editor_) {}

KDConnector* KDConnectorNode::Connector() const
{
    return static_cast<KDConnector*>(object);
}

LBoundingBox2T<float> KDConnectorNode::ComputeSceneBounds()
{
    const KDConnector* k = Connector();
    if (!k) return LBoundingBox2T<float>();
    const KDDrawnRouteScope drawn(Connector());
    LBoundingBox2T<float> box = k->ComputeBounds();
    // In spite of its name, KDIsUnlabelledConnectorType picks the types whose label
    // DrawStraightText paints; only their box is widened.
    if (!KDIsUnlabelledConnectorType(k->nConnectorType) || !KDHasText(k) || k->arPoints.size < 2) return box;
    const Vec2<float>& p0 = k->arPoints[0];
    const Vec2<float>& p1 = k->arPoints[1];
    if (std::fabs(p0.x - p1.x) <= 1e-4f && std::fabs(p0.y - p1.y) <= 1e-4f) return box;
    float w = 0, h = 0;
    KDLabelSize(k, w, h);
    // A label wider than the box widens it to the right when the second point is lower, otherwise
    // to the left, the side KDStraightLabelShift picks for upright lines. A box 4 wide with a
    // label of 30 becomes 34 wide.
    if (w > box.right - box.left) {
        if (p1.y > p0.y)
            box.right += w;
        else
            box.left -= w;
    } else if (h > box.bottom - box.top) {
        if (p1.x > p0.x)
            box.top -= h;
        else
            box.bottom += h;
    }
    return box;
}

// A solid brush, or a gradient with stops: the line is drawn.
static bool KDLinePaints(const KDConnector* k)
{
    // Paint and DrawLine rely on a true result to mean that the stroke and its brush are set and
    // that the brush is of a kind they can cast.
    const KDBrush* brush = k->pStroke ? k->pStroke->pBrush : nullptr;
    if (!brush) return false;
    if (brush->GetBrushType() == kKDBrushSolid) return true;
    return (brush->GetBrushType() == kKDBrushLinear || brush->GetBrushType() == kKDBrushRadial) &&
           static_cast<const KDGradientBrush*>(brush)->lstStops.head;
}

void KDConnectorNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDConnector* k = Connector();
    if (!k || k->arPoints.size < 2) return;
    const bool line = KDLinePaints(k);
    // Without a line and a label nothing is drawn: no route, bounds or transform are needed.
    if (!line && (!textVisible || !KDHasText(k))) return;
    const KDDrawnRouteScope drawn(Connector());
    const LBoundingBox2T<float> bounds = k->ComputeBounds();
    const Vec2<float> c = KDBoundsCentre(bounds);
    // The origin moves to the centre of the bounds; the path, the gradient's half size and a
    // straight label's box are given relative to it.
    painter.TransformReset(Mat2<float>::FromScaleTranslation(1, 1, c.x, c.y).Multiply(view).ToLMatrix());
    if (line) {
        const KDBrush* brush = k->pStroke->pBrush;
        LBrushInfo info;
        if (brush->GetBrushType() == kKDBrushSolid)
            static_cast<const KDSolidBrush*>(brush)->ComputeGraphicsBrush(info);
        else
            static_cast<const KDGradientBrush*>(brush)->ComputeGraphicsBrush(
                info, Vec2<float>((bounds.right - bounds.left) / 2, (bounds.bottom - bounds.top) / 2));
        DrawLine(painter, info, c);
    }
    if (!textVisible || !KDHasText(k) || KDLabelsMoveToTexts()) return;
    // An orthogonal label sets its own transform; a straight one relies on the transform set above
    // still being in force.
    if (KDIsOrthogonalLabelType(k->nConnectorType))
        DrawOrthogonalText(painter, view, k);
    else if (KDIsUnlabelledConnectorType(k->nConnectorType))
        DrawStraightText(painter, k);
}

// The head of one end as drawn and hit: size grown by twice the stroke width.
static KDArrowInfo KDEndArrow(const KDConnector* k, bool endB)
{
    // A size of 8 with a stroke width of 2 gives 12. The position is the stored end point in
    // document coordinates, so DrawLine subtracts its origin while TestOverlapPoint uses it
    // unchanged.
    KDArrowInfo info;
    info.type = endB ? k->nArrowB : k->nArrowA;
    const float size = endB ? k->fArrowSizeB : k->fArrowSizeA;
    info.size = k->pStroke ? size + 2 * k->pStroke->fWidth : size;
    info.position = endB ? k->arPoints[k->arPoints.size - 1] : k->arPoints[0];
    info.direction = endB ? k->ComputeArrowDirectionB() : k->ComputeArrowDirectionA();
    return info;
}

// Married, Divorced and Participation connectors never show heads.
static bool KDShowsHeads(KDConnectorType type)
{
    return type != kKDConnectorFamilyTreeMarried && type != kKDConnectorFamilyTreeDivorced &&
           type != kKDConnectorParticipation;
}

// The line runs between the arrow tails while the heads sit at the stored end points. A stroke
// with a brush and two points are needed, which Paint has checked.
void KDConnectorNode::DrawLine(KDPainter& painter, LBrushInfo& brush, const Vec2<float>& origin)
{
    const KDConnector* k = Connector();
    KDArrowInfo a = KDEndArrow(k, false), b = KDEndArrow(k, true);
    const Vec2<float> tailA = k->ComputeArrowTailA(a.direction) - origin;
    const Vec2<float> tailB = k->ComputeArrowTailB(b.direction) - origin;
    a.position = a.position - origin;
    b.position = b.position - origin;
    LLineStyle style;
    k->pStroke->GetLineStyle(style);
    const float width = k->pStroke->fWidth;
    LGraphicsPath path;
    MakeConnectorPath(editor, path, k, tailA, tailB, origin);
    if (KDShowsHeads(k->nConnectorType)) {
        // Heads take the line's style without its dashes, which would break up the outline of a
        // small head.
        LLineStyle solid = style;
        solid.dashStyle = 0;
        KDDrawArrowhead(painter, path, a, brush, width, &solid, false);
        KDDrawArrowhead(painter, path, b, brush, width, &solid, false);
    }
    painter.DrawPath(brush, path, width, &style);
}

void KDConnectorNode::DrawStraightText(KDPainter& painter, const KDConnector* connector)
{
    if (!textVisible || !KDHasText(connector)) return;
    LBoundingBox2T<float> box;
    if (!KDStraightLabelBox(connector, box)) return;
    connector->pText->Paint(painter, box);
}

void KDConnectorNode::DrawOrthogonalText(KDPainter& painter, const Mat2<float>& view, const KDConnector* connector)
{
    if (!textVisible || !KDHasText(connector)) return;
    Vec2<float> at;
    if (!KDOrthogonalLabelAt(connector, at)) return;
    painter.TransformReset(Mat2<float>::FromScaleTranslation(1, 1, at.x, at.y).Multiply(view).ToLMatrix());
    connector->pText->Paint(painter, connector->GetTextBounds());
}

// The area the text covers when painted into box: the box's width, the text's height placed by
// its vertical alignment.
static LBoundingBox2T<float> KDPaintedTextArea(const LRichTextArea& text, const LBoundingBox2T<float>& box)
{
    // The bottom of the result comes from the text's height, not from the box, because
    // KDStraightLabelBox moves the bottom of its box above the top.
    text.FindSegments(box.right - box.left, box.bottom - box.top);
    const float top = box.top + text.verticalOffset;
    return LBoundingBox2T<float>(box.left, top, box.right, top + text.GetHeight());
}

// Gives the label's area in document coordinates. The painted area is relative to the label's
// place for orthogonal types and to the centre of the bounds for straight ones, so that origin is
// added back: a place at x = 30 and an area from -20 to 20 give 10 to 50.
bool KDConnectorNode::GetLabelBox(LBoundingBox2T<float>& box) const
{
    const KDConnector* k = Connector();
    if (!k || !textVisible || !KDHasText(k) || k->arPoints.size < 2 || KDLabelsMoveToTexts()) return false;
    const KDDrawnRouteScope drawn(Connector());
    if (KDIsOrthogonalLabelType(k->nConnectorType)) {
        Vec2<float> at;
        if (!KDOrthogonalLabelAt(k, at)) return false;
        box = KDPaintedTextArea(*k->pText, k->GetTextBounds());
        box = LBoundingBox2T<float>(box.left + at.x, box.top + at.y, box.right + at.x, box.bottom + at.y);
        return true;
    }
    if (!KDIsUnlabelledConnectorType(k->nConnectorType)) return false;
    LBoundingBox2T<float> painted;
    if (!KDStraightLabelBox(k, painted)) return false;
    const Vec2<float> c = KDBoundsCentre(k->ComputeBounds());
    box = KDPaintedTextArea(*k->pText, painted);
    box = LBoundingBox2T<float>(box.left + c.x, box.top + c.y, box.right + c.x, box.bottom + c.y);
    return true;
}

// The line is tested on the screen, so its reach of 8 is the same at every zoom. The heads are
// tested in document coordinates with the reach divided by the scale, 4 at a scale of 2.
bool KDConnectorNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDConnector* k = Connector();
    if (!k || k->arPoints.size < 2) return false;
    const KDDrawnRouteScope drawn(Connector());
    const uint64_t n = k->arPoints.size;
    const KDConnectorType type = k->nConnectorType;
    const Vec2<float> a = view.Transform(k->ComputeArrowTailA(k->ComputeArrowDirectionA()));
    const Vec2<float> b = view.Transform(k->ComputeArrowTailB(k->ComputeArrowDirectionB()));
    if (type == kKDConnectorCurve) {
        // With fewer than four points the end points stand in for the controls, close to the
        // straight line MakeConnectorPath draws then.
        const Vec2<float> c1 = view.Transform(k->arPoints[n >= 4 ? 1 : 0]);
        const Vec2<float> c2 = view.Transform(k->arPoints[n >= 4 ? n - 2 : n - 1]);
        if (PointCloseToCurve(point, a, c1, c2, b, 8, 1)) return true;
    } else if (type >= 1 && type <= 29) {
        // The route is followed from tail to tail, with a and b in place of the stored ends.
        // Rounded corners and bridges are tested as the straight segments beneath them; 64 is the
        // reach of 8 squared.
        Vec2<float> from = a;
        for (uint64_t i = 1; i < n; ++i) {
            const Vec2<float> to = i + 1 < n ? view.Transform(k->arPoints[i]) : b;
            if (KDSquaredLength(point - ClosestPointOnSegment(point, from, to)) <= 64) return true;
            from = to;
        }
    }
    if (k->nArrowA == kKDArrowNone && k->nArrowB == kKDArrowNone) return false;
    const Vec2<float> p = view.InverseTransform(point);
    const float t = view.a != 0 ? 8 / view.a : 0;
    LLineStyle style;
    if (k->pStroke) k->pStroke->GetLineStyle(style);
    const float width = k->GetLineWidth();
    const LLineStyle* s = k->pStroke ? &style : nullptr;
    // A type that shows no heads may still store arrow kinds, which must not be hit.
    if (KDShowsHeads(type)) {
        if (k->nArrowA != kKDArrowNone && KDIsOverlapArrowhead(p, KDEndArrow(k, false), width, s, t)) return true;
        if (k->nArrowB != kKDArrowNone && KDIsOverlapArrowhead(p, KDEndArrow(k, true), width, s, t)) return true;
    }
    LBoundingBox2T<float> label;
    return GetLabelBox(label) && p.x >= label.left && p.x <= label.right && p.y >= label.top && p.y <= label.bottom;
}

KDOperation* KDConnectorNode::CreateEditOperation()
{
    if (!object) return nullptr;
    // A locked connector can be selected but not edited. An empty hook gives null, so callers have
    // to expect no operation.
    if (object->bLocked)
        return gKDConnectorOperationFactory.selectConnector ? gKDConnectorOperationFactory.selectConnector(this)
                                                            : nullptr;
    return gKDConnectorOperationFactory.editConnector ? gKDConnectorOperationFactory.editConnector(this) : nullptr;
}

// --- Line-jump settings of the view ---

void KDDocumentView::SetAllLineJumps()
{
    KDEditor* e = editor ? editor->GetEditor() : nullptr;
    if (!e || !e->document) return;
    // The view takes over the document's flag, then every connector, those inside groups included,
    // is given it, which overwrites individual settings. A document without connectors is not
    // marked as unsaved.
    allLineJumps = e->document->bAllLineJumps;
    LSizedArray<KDConnector*> all;
    GetAllConnectors(e, all);
    if (all.size == 0) return;
    e->document->bSaved = false;
    for (uint64_t i = 0; i < all.size; ++i) {
        all[i]->bLineJumps = allLineJumps;
        all[i]->nStates |= kKDStateChanged;
    }
}

void KDDocumentView::SetIndividualLineJump()
{
    // Changes no connector; it only marks the document as unsaved when it holds at least one,
    // alone or in a group.
    KDEditor* e = editor ? editor->GetEditor() : nullptr;
    if (!e || !e->document) return;
    // The first connector found settles it: a large document is not listed for one flag.
    for (KDObject* o = e->document->pFirstChild; o; o = o->pNextSibling) {
        bool found = o->GetObjectType() == kKDObjectTypeConnector;
        if (!found && o->GetObjectType() == kKDObjectTypeGroup) {
            LSizedArray<KDConnector*> inner;
            static_cast<KDSymbolHelperGroup*>(o)->GetConnectors(inner);
            found = inner.size > 0;
        }
        if (found) {
            e->document->bSaved = false;
            return;
        }
    }
}
