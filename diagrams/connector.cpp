/*
 * Holds the geometry of connectors: the kinds and their labels, the point list in arPoints,
 * arrowhead placement, bounds, and the document manager calls that edit and reroute them. The
 * setters mark a connector with kKDStateChanged. UpdateConnector reads that mark and the moved
 * bits of the joined symbols, puts the ends back on their anchors, computes a new route unless
 * bRouteAdjusted is set, and then shifts the attached texts. For drawing, KDDrawnRouteScope swaps
 * in a route cut where it leaves shapes joined at their centre, so the same point-based methods
 * work on the visible part. That cut route is cached with the inputs it came from.
 */
#include "connector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "documentmanager.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/pathinsidetest.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbol.h"

// --- Kinds ---

bool KDIsOrthogonalConnectorType(KDConnectorType type)
{
    // Bits 2, 4, 7 and 8 of the mask are set. Type 4 gives 0x194 >> 4 = 0x19, which is odd and
    // passes; type 3 gives 0x32, which is even and fails. The range test must come first because
    // shifting a 32-bit value by a negative count or by 32 or more is undefined.
    return type >= 0 && type < 32 && ((0x194u >> type) & 1) != 0;
}

bool KDIsUMLConnectorType(KDConnectorType type)
{
    // Relies on the UML kinds being consecutive in the enum. KDGetUMLNotation uses the same range
    // to index its table, so a kind added here needs a row there.
    return type >= kKDConnectorFoundMessage1 && type <= kKDConnectorAssociation3;
}

// Null means the kind brings no label of its own; KDConnector::SetConnectorType then leaves the
// current text alone.
const char* KDGetConnectorLabel(KDConnectorType type)
{
    switch (type) {
    case kKDConnectorStraightYes:
    case kKDConnectorOrthogonalYes: return "Yes";
    case kKDConnectorStraightNo:
    case kKDConnectorOrthogonalNo: return "No";
    case kKDConnectorOne: return "1";
    case kKDConnectorMany: return "N";
    case kKDConnectorFoundMessage1:
    case kKDConnectorFoundMessage2: return "dispatch";
    case kKDConnectorReturn: return "return";
    case kKDConnectorDependency: return "Use";
    case kKDConnectorGeneralization: return "Extends";
    case kKDConnectorManualInformation: return "Daily";
    default: return nullptr;
    }
}

// --- Leaving direction ---

Rot2<float> OrthogonalRotation(const Rot2<float>& rotation)
{
    // Snaps to the nearest quarter turn, 0.7071 being the sine of 45 degrees. A rotation of 30
    // degrees (s = 0.5) becomes 0 and one of 60 degrees (s = 0.87) becomes a quarter turn. The
    // result is an exact axis, which OrthogonalRoute counts on.
    if (rotation.s >= 0.70710677f) return Rot2<float>(0, 1);
    if (rotation.s < -0.70710677f) return Rot2<float>(0, -1);
    return Rot2<float>(rotation.c >= 0 ? 1.0f : -1.0f, 0);
}

// Picks the side by which a line leaves an anchor: of the sides allowed by the mask, the one that
// points most nearly from "from" to "to". Bits 0 to 3 stand for the symbol's -x, +x, -y and +y
// sides, turned with its snapped rotation.
Vec2<float> ComputeAnchorDirection(unsigned mask, const Vec2<float>& from, const Vec2<float>& to,
                                   const Rot2<float>& rotation)
{
    const Vec2<float> d = to - from;
    const Rot2<float> q = OrthogonalRotation(rotation);
    const float c = q.c, s = q.s;
    const Vec2<float> candidates[4] = {Vec2<float>(-c, -s), Vec2<float>(c, s), Vec2<float>(s, -c), Vec2<float>(-s, c)};
    Vec2<float> best = candidates[0];
    float bestScore = FLT_MAX;
    for (int i = 0; i < 4; ++i) {
        float score = FLT_MAX;
        if (mask & (1u << i)) {
            // The squared distance from d to a unit vector is smallest for the vector best aligned
            // with d. For d = (30, 10) and no rotation the four scores are 1061, 941, 1021 and
            // 981, so (1, 0) wins.
            const Vec2<float> e = d - candidates[i];
            score = e.x * e.x + e.y * e.y;
        }
        // The first candidate is taken even when masked out, but with a score of FLT_MAX, so an
        // allowed side replaces it. With none of the four bits set it stays as the fallback. On a
        // tie the earlier candidate wins.
        if (i == 0 || score < bestScore) {
            best = candidates[i];
            bestScore = score;
        }
    }
    return best;
}

// --- KDConnector ---

KDConnector::KDConnector() = default;

// The connector owns its links but not the text figures they point to. The next pointer is read
// before the link holding it is deleted.
KDConnector::~KDConnector()
{
    while (pFirstLink) {
        KDLink* link = pFirstLink;
        pFirstLink = link->pNext;
        delete link;
    }
}

// The vector must not have zero length, since there is no guard against the division. Both callers
// compare the squared length with kKDTolerance first.
static Vec2<float> KDUnit(const Vec2<float>& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return Vec2<float>(v.x / len, v.y / len);
}

// Index 0 is the first point, 1 the last, and higher values mean the middle, which is found
// differently for orthogonal, curved and other kinds. AttachText and UpdateConnector must use the
// same index for a link, or its stored offset loses its meaning.
Vec2<float> KDConnector::GetSceneAnchor(unsigned index)
{
    const uint64_t n = arPoints.size;
    if (n == 0) return Vec2<float>();
    if (index == 0) return arPoints[0];
    if (index == 1) return arPoints[n - 1];
    if (nConnectorType < 1 || nConnectorType > 29) return Vec2<float>();

    if (KDIsOrthogonalConnectorType(nConnectorType)) {
        // Halfway along the polyline, however many points it has.
        double total = 0;
        for (uint64_t i = 1; i < n; ++i) {
            const Vec2<float> d = arPoints[i] - arPoints[i - 1];
            total += std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
        }
        const double half = total / 2;
        double running = 0;
        for (uint64_t i = 1; i < n; ++i) {
            const Vec2<float> d = arPoints[i] - arPoints[i - 1];
            const float sq = d.x * d.x + d.y * d.y;
            running += std::sqrt(double(sq));
            // Picks the segment on which the running length passes half, then steps back by the
            // excess. For (0,0), (10,0), (10,30) the total is 40 and half is 20; the second
            // segment brings the running length to 40, so the result is (10,30) minus 20 along
            // (0,1), which is (10,10).
            if (running > half) {
                const Vec2<float> dir = sq < kKDTolerance ? Vec2<float>(1, 0) : KDUnit(d);
                return arPoints[i] - dir * float(running - half);
            }
        }
        return Vec2<float>();
    }
    if (nConnectorType == kKDConnectorCurve && n >= 4) {
        const Vec2<float>& p0 = arPoints[0];
        const Vec2<float>& p1 = arPoints[1];
        const Vec2<float>& p2 = arPoints[n - 2];
        const Vec2<float>& p3 = arPoints[n - 1];
        // The cubic Bezier formula at t = 0.5, where the weights are 1/8, 3/8, 3/8 and 1/8. The
        // control points are the second and the second-last point, as in ComputeBounds, so longer
        // lists give the same curve.
        return p0 * 0.125f + p1 * 0.375f + p2 * 0.375f + p3 * 0.125f;
    }
    return (arPoints[0] + arPoints[n - 1]) * 0.5f;
}

void KDConnector::SetConnectorType(KDConnectorType type)
{
    nConnectorType = type;
    nStates |= kKDStateChanged;
    const char* label = KDGetConnectorLabel(type);
    // A kind without a label changes nothing more, so a text set earlier survives the change of
    // kind.
    if (!label) return;
    // The connector owns pText, so the old area is freed before the new one takes its place. The
    // stale mark goes with it because bounds measured for the old text no longer apply.
    delete pText;
    pText = CreateText(label);
    bTextBoundsStale = true;
    nStates |= kKDStateChanged | kKDStateTextChanged;
}

// Makes a centred, bold area in size 12 and hands ownership to the caller. Null counts as empty
// text. The text goes in before the size and weight so that their range, from 0 to kEnd, covers
// it.
LRichTextArea* KDConnector::CreateText(const char* text)
{
    LRichTextArea* area = new LRichTextArea;
    area->AlterText(0, 0, text ? text : "");
    area->SetFontSize(12, 0, LRichTextArea::kEnd);
    area->SetBold(true, 0, LRichTextArea::kEnd);
    area->horizontalAlignment = LAlignmentXCentre;
    area->verticalAlignment = LAlignmentYMiddle;
    area->layoutStale = true;
    return area;
}

void KDConnector::DetachText(KDObject* text)
{
    if (!text) return;
    // Walks the addresses of the pointers rather than the links, so unlinking the first link needs
    // no special case.
    for (KDLink** p = &pFirstLink; *p; p = &(*p)->pNext) {
        KDLink* link = *p;
        if (link->pTextSymbol != text) continue;
        // The text's own slot is cleared too, otherwise it would go on naming a link that is no
        // longer in this connector's list.
        if (KDLink** slot = text->GetLinkSlot()) *slot = nullptr;
        *p = link->pNext;
        link->pNext = nullptr;
        return;
    }
}

float KDConnector::GetLineWidth() const
{
    // Without a stroke the width is 0, so the arrow sizes derived from it fall back to the plain
    // arrow size.
    return pStroke ? pStroke->fWidth : 0.0f;
}

// The unit vector from "from" to "to"; (1, 0) when they (nearly) coincide.
static Vec2<float> KDDirectionBetween(const Vec2<float>& from, const Vec2<float>& to)
{
    const Vec2<float> d = to - from;
    // The tolerance is compared with the squared distance, and this test keeps KDUnit from
    // dividing by zero.
    if (d.x * d.x + d.y * d.y <= kKDTolerance) return Vec2<float>(1, 0);
    return KDUnit(d);
}

// Points outwards, from the second point to the first, which is the way the arrow tip faces.
// ComputeArrowTailA subtracts it to move back along the line.
Vec2<float> KDConnector::ComputeArrowDirectionA() const
{
    if (nArrowA == kKDArrowNone || arPoints.size < 2) return Vec2<float>();
    return KDDirectionBetween(arPoints[1], arPoints[0]);
}

Vec2<float> KDConnector::ComputeArrowDirectionB() const
{
    const uint64_t n = arPoints.size;
    if (nArrowB == kKDArrowNone || n < 2) return Vec2<float>();
    const Vec2<float>& last = arPoints[n - 1];
    Vec2<float> before = arPoints[n - 2];
    // A curve fresh from KDResetRoute ends in two equal points, which give no direction, so the
    // point before them is used. For (0,0), (0,0), (50,0), (50,0) the direction comes from (0,0)
    // to (50,0) and is (1,0).
    if (n > 2 && std::fabs(last.x - before.x) <= kKDTolerance && std::fabs(last.y - before.y) <= kKDTolerance)
        before = arPoints[n - 3];
    return KDDirectionBetween(before, last);
}

Vec2<float> KDConnector::ComputeArrowTailA(const Vec2<float>& direction) const
{
    if (arPoints.size == 0) return Vec2<float>();
    if (nArrowA == kKDArrowNone) return arPoints[0];
    // The line has to stop short of the tip so that it does not show through the head. The head
    // grows with the line: size 8 with a width of 1.5 is asked for as 11. ComputeBounds uses the
    // same sum, and the two must stay in step.
    const float e = KDGetArrowheadEnding(nArrowA, fArrowSizeA + 2 * GetLineWidth());
    return arPoints[0] - direction * e;
}

Vec2<float> KDConnector::ComputeArrowTailB(const Vec2<float>& direction) const
{
    const uint64_t n = arPoints.size;
    if (n == 0) return Vec2<float>();
    // For the kinds in this range the line runs right up to the last point even when an arrow is
    // set. The test depends on their order in the enum.
    if (nArrowB == kKDArrowNone || (nConnectorType >= kKDConnectorFamilyTreeMarried && nConnectorType <= kKDConnectorParticipation))
        return arPoints[n - 1];
    const float e = KDGetArrowheadEnding(nArrowB, fArrowSizeB + 2 * GetLineWidth());
    return arPoints[n - 1] - direction * e;
}

// --- The drawn route ---

namespace {

// Whether two paths hold the same figures, point for point; never for text.
bool KDSameOutline(const LGraphicsPath& a, const LGraphicsPath& b)
{
    const LGraphicsPathSegment *s = a.first, *t = b.first;
    for (; s && t; s = s->next, t = t->next) {
        // Text segments are refused because just the type and the points are compared here, so two
        // different texts could pass as equal.
        if (s->type != t->type || s->type == LGraphicsPathSegmentText || s->pointCount != t->pointCount) return false;
        for (uint64_t i = 0; i < s->pointCount; ++i)
            if (s->points[i].x != t->points[i].x || s->points[i].y != t->points[i].y) return false;
    }
    // Both lists must run out together; otherwise one outline is merely the beginning of the
    // other.
    return !s && !t;
}

// The inside tests of the outlines asked about last, with their outlines: the shapes at centre
// ends mostly share kind and size, and a test costs far more to make than to ask.
std::shared_ptr<const LPathInsideTest> KDOutlineInsideTest(const LGraphicsPath& outline)
{
    struct Kept {
        LGraphicsPath outline;
        std::shared_ptr<const LPathInsideTest> test;
    };
    // Each thread has its own list, so no lock is needed. It holds at most eight entries, ordered
    // by last use.
    thread_local std::vector<Kept> kept;  // the latest last
    for (size_t i = kept.size(); i-- > 0;) {
        if (!KDSameOutline(kept[i].outline, outline)) continue;
        // The pointer is copied before the rotation, since afterwards index i holds another entry.
        std::shared_ptr<const LPathInsideTest> test = kept[i].test;
        if (i + 1 != kept.size()) std::rotate(kept.begin() + i, kept.begin() + i + 1, kept.end());
        return test;
    }
    auto test = std::make_shared<const LPathInsideTest>(outline);
    // An outline with text never compares equal in KDSameOutline, so keeping it would push out a
    // useful entry and could not be found again.
    for (const LGraphicsPathSegment* s = outline.first; s; s = s->next)
        if (s->type == LGraphicsPathSegmentText) return test;
    if (kept.size() == 8) kept.erase(kept.begin());
    kept.push_back(Kept{outline, test});
    return test;
}

// The shape at an end attached to its centre site.
struct KDCentreEnd {
    Mat2<float> inverse;  // the inverse of the shape's frame, made once for every point asked
    std::shared_ptr<const LPathInsideTest> test;  // of the outline in the shape's frame

    // Takes a scene point and brings it into the shape's frame, where the outline was built. That
    // is why one test can serve shapes of the same kind and size wherever they stand and however
    // they are turned.
    bool Inside(const Vec2<float>& p) const
    {
        const Vec2<float> q = inverse.Transform(p);
        return test->IsPointInside(q.x, q.y);
    }
    // Between in (inside) and out (outside): the first point outside, to 1/65536 of the span.
    Vec2<float> Leaving(Vec2<float> in, Vec2<float> out) const
    {
        // Bisection that keeps "in" inside and "out" outside. Sixteen halvings bring a span of 100
        // down to about 0.0015. Returning "out" puts the cut on the outer side of the edge.
        for (int i = 0; i < 16; ++i) {
            const Vec2<float> mid = (in + out) * 0.5f;
            if (Inside(mid)) in = mid;
            else out = mid;
        }
        return out;
    }
};

// An anchor that may be left in any direction counts as a centre site. A free end or an anchor
// index out of range does not.
bool KDIsCentreEnd(const KDSymbol* symbol, uint32_t anchor)
{
    return symbol && anchor < symbol->GetAnchorCount() && symbol->GetAnchorDirection(anchor) == kKDAnchorAny;
}

// The inside test of a shape's outline. An outline is its kind's at the shape's half-size, so
// the tests asked for last are kept by kind and half-size, without building the outline again.
std::shared_ptr<const LPathInsideTest> KDShapeInsideTest(const KDSymbol& symbol)
{
    struct Kept {
        const std::type_info* kind;
        Vec2<float> halfSize;
        std::shared_ptr<const LPathInsideTest> test;
    };
    // A first cache in front of the one in KDOutlineInsideTest: a hit here saves building the
    // outline, while a miss still may find an equal outline there. The key is class and half-size,
    // so a symbol whose outline depends on anything more would be given the wrong test.
    thread_local std::vector<Kept> kept;  // the latest last
    // For a polymorphic object typeid gives the actual class, not KDSymbol. Type information lives
    // as long as the program, so its address can be kept, but it is compared by value because one
    // type may have more than one such object.
    const std::type_info& kind = typeid(symbol);
    const Vec2<float>& size = symbol.vHalfSize;
    for (size_t i = kept.size(); i-- > 0;) {
        if (*kept[i].kind != kind || kept[i].halfSize.x != size.x || kept[i].halfSize.y != size.y) continue;
        std::shared_ptr<const LPathInsideTest> test = kept[i].test;
        if (i + 1 != kept.size()) std::rotate(kept.begin() + i, kept.begin() + i + 1, kept.end());
        return test;
    }
    LGraphicsPath outline;
    symbol.GetOutline(outline);
    std::shared_ptr<const LPathInsideTest> test = KDOutlineInsideTest(outline);
    if (kept.size() == 8) kept.erase(kept.begin());
    kept.push_back(Kept{&kind, size, test});
    return test;
}

bool KDTakeCentreEnd(const KDSymbol* symbol, uint32_t anchor, const Vec2<float>& at, KDCentreEnd& end)
{
    if (!KDIsCentreEnd(symbol, anchor)) return false;
    end.inverse = symbol->GetFigureMatrix().GetInversed();
    end.test = KDShapeInsideTest(*symbol);
    // The end is cut only if its point lies inside the outline. The walks that look for the exit
    // start from that point and need it to be inside.
    return end.Inside(at);
}

bool KDSamePoints(const LVector<Vec2<float>>& a, const LVector<Vec2<float>>& b)
{
    if (a.size != b.size) return false;
    for (uint64_t i = 0; i < a.size; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

Vec2<float> KDBezierAt(const Vec2<float> p[4], float t)
{
    const float u = 1 - t;
    return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

// The part of the curve from t0 to t1 (de Casteljau).
void KDBezierPart(const Vec2<float> p[4], float t0, float t1, Vec2<float> out[4])
{
    // Splits at t by repeated interpolation: left covers 0 to t, right covers t to 1, and they
    // share the point m.
    const auto split = [](const Vec2<float> q[4], float t, Vec2<float> left[4], Vec2<float> right[4]) {
        const Vec2<float> a = q[0] + (q[1] - q[0]) * t, b = q[1] + (q[2] - q[1]) * t, c = q[2] + (q[3] - q[2]) * t;
        const Vec2<float> d = a + (b - a) * t, e = b + (c - b) * t;
        const Vec2<float> m = d + (e - d) * t;
        left[0] = q[0], left[1] = a, left[2] = d, left[3] = m;
        right[0] = m, right[1] = e, right[2] = c, right[3] = q[3];
    };
    Vec2<float> head[4], tail[4], unused[4];
    split(p, t1, head, unused);
    // The head runs over 0 to t1 of the original curve, so t0 must be rescaled to it. With t0 =
    // 0.2 and t1 = 0.8 the second cut is at 0.25. The test avoids dividing by zero when t1 is 0.
    split(head, t1 > 0 ? t0 / t1 : 0, unused, tail);
    for (int i = 0; i < 4; ++i) out[i] = tail[i];
}

// The parameter where the curve leaves the shape, walking from one end; false when it never does.
bool KDCurveLeaving(const KDCentreEnd& end, const Vec2<float> p[4], bool fromStart, float& t)
{
    // Samples the curve at 32 even steps until one lies outside, then bisects between that sample
    // and the one before. A stretch outside that falls between two samples goes unnoticed. From
    // the far end the first pair is in = 1 and out = 31/32.
    const int steps = 32;
    for (int k = 1; k <= steps; ++k) {
        float out = float(k) / steps, in = float(k - 1) / steps;
        if (!fromStart) out = 1 - out, in = 1 - in;
        if (end.Inside(KDBezierAt(p, out))) continue;
        for (int i = 0; i < 16; ++i) {
            const float mid = (in + out) / 2;
            if (end.Inside(KDBezierAt(p, mid))) in = mid;
            else out = mid;
        }
        t = out;
        return true;
    }
    return false;
}

}  // namespace

// The route a connector was last drawn by, with what it was computed from.
struct KDConnector::DrawnRoute {
    // What a drawn route takes from the shape at one end: none unless the end is at its centre site,
    // else the shape's kind, half-size and frame (which give its outline where it stands).
    struct End {
        const std::type_info* kind = nullptr;
        Vec2<float> halfSize;
        Mat2<float> frame;

        explicit End(const KDSymbol* symbol, uint32_t anchor)
        {
            if (!KDIsCentreEnd(symbol, anchor)) return;
            kind = &typeid(*symbol);
            halfSize = symbol->vHalfSize;
            frame = symbol->GetFigureMatrix();
        }
        bool operator==(const End& o) const
        {
            // Two ends that are not at centre sites compare equal whatever their symbols are,
            // since the drawn route takes nothing from them. Changes to such symbols reach the
            // cache through the points.
            if (!kind || !o.kind) return !kind && !o.kind;
            const Mat2<float>& f = frame;
            const Mat2<float>& g = o.frame;
            return *kind == *o.kind && halfSize.x == o.halfSize.x && halfSize.y == o.halfSize.y && f.a == g.a &&
                   f.b == g.b && f.c == g.c && f.d == g.d && f.tx == g.tx && f.ty == g.ty;
        }
    };

    End a, b;
    KDConnectorType type;
    LVector<Vec2<float>> points;
    bool clipped;  // false: drawn as it stands
    LVector<Vec2<float>> route;
};

// Returns true and fills route when the connector must be drawn cut; on false, route is left
// untouched and arPoints is to be used. The result is kept in pDrawnRoute even though the method
// is const.
bool KDConnector::ComputeDrawnRoute(LVector<Vec2<float>>& route) const
{
    const DrawnRoute::End endA(pSymbolA, nAnchorA), endB(pSymbolB, nAnchorB);
    DrawnRoute* keep = pDrawnRoute.get();
    // These are the inputs of ComputeRouteClipped. If that method comes to depend on something
    // else, it must be added to DrawnRoute and compared here, or an old route will be drawn.
    if (!keep || keep->type != nConnectorType || !(keep->a == endA) || !(keep->b == endB) ||
        !KDSamePoints(keep->points, arPoints)) {
        pDrawnRoute.reset(new DrawnRoute{endA, endB, nConnectorType, arPoints, false, {}});
        keep = pDrawnRoute.get();
        // The entry is built with clipped false and an empty route, then filled in place. A
        // negative answer is kept as well, so the inside tests are not repeated for a connector
        // that needs no cut.
        keep->clipped = ComputeRouteClipped(keep->route);
    }
    if (keep->clipped) route = keep->route;
    return keep->clipped;
}

// False means the route is drawn as it stands: too few points, no end inside its centre shape, a
// route that does not get out of a shape, or cuts that cross. The output is written after the last
// of these checks.
bool KDConnector::ComputeRouteClipped(LVector<Vec2<float>>& route) const
{
    const uint64_t n = arPoints.size;
    if (n < 2) return false;
    KDCentreEnd a, b;
    const bool clipA = KDTakeCentreEnd(pSymbolA, nAnchorA, arPoints[0], a);
    const bool clipB = KDTakeCentreEnd(pSymbolB, nAnchorB, arPoints[n - 1], b);
    if (!clipA && !clipB) return false;

    if (nConnectorType == kKDConnectorCurve && n >= 4) {
        // Drawn from its ends and the points next to them.
        const Vec2<float> curve[4] = {arPoints[0], arPoints[1], arPoints[n - 2], arPoints[n - 1]};
        float t0 = 0, t1 = 1;
        if (clipA && !KDCurveLeaving(a, curve, true, t0)) return false;
        if (clipB && !KDCurveLeaving(b, curve, false, t1)) return false;
        // With overlapping shapes the exit from the first can lie beyond the entry into the last,
        // which leaves no visible part.
        if (t0 >= t1) return false;
        Vec2<float> part[4];
        KDBezierPart(curve, t0, t1, part);
        // The whole list is copied so that the point count stays the same; just the four points
        // that shape the curve are replaced.
        route = arPoints;
        route[0] = part[0];
        route[1] = part[1];
        route[n - 2] = part[2];
        route[n - 1] = part[3];
        return true;
    }

    // The route leaves the first shape on segment sa (points sa, sa + 1) and the last on sb.
    uint64_t sa = 0, sb = n - 2;
    Vec2<float> start = arPoints[0], end = arPoints[n - 1];
    if (clipA) {
        while (sa + 1 < n && a.Inside(arPoints[sa + 1])) ++sa;
        // No later point lies outside the first shape, so there is no segment to cut.
        if (sa + 1 == n) return false;
        start = a.Leaving(arPoints[sa], arPoints[sa + 1]);
    }
    if (clipB) {
        // Walks back from the last point while the points stay inside, so j ends as the earliest
        // point of that closing run and the cut lies between j - 1 and j.
        uint64_t j = n - 1;
        while (j > 0 && b.Inside(arPoints[j - 1])) --j;
        if (j == 0) return false;
        sb = j - 1;
        end = b.Leaving(arPoints[j], arPoints[j - 1]);
    }
    // Overlapping shapes: the two cuts must keep their order along the route.
    if (sa > sb) return false;
    // With both cuts on one segment their order must be checked along it. If the segment runs from
    // x = 0 to 10, the first cut is at 7 and the last at 4, the product is 10 * -3 = -30 and the
    // route is left whole.
    if (sa == sb) {
        const Vec2<float> along = arPoints[sa + 1] - arPoints[sa], gap = end - start;
        if (along.x * gap.x + along.y * gap.y <= 0) return false;
    }
    route.SetSize(0);
    // Two cut points plus the points between them. With four points, sa = 1 and sb = 2, the size
    // is 3: start, point 2, end.
    route.SetSize(sb - sa + 2);
    route[0] = start;
    for (uint64_t i = sa + 1; i <= sb; ++i) route[i - sa] = arPoints[i];
    route[sb - sa + 1] = end;
    return true;
}

// While the scope lives, arPoints holds the cut route and kept holds the real one. Points written
// to the connector in that time are lost when the lists are swapped back, and the connector must
// outlive the scope.
KDDrawnRouteScope::KDDrawnRouteScope(KDConnector* connector)
{
    if (!connector || !connector->ComputeDrawnRoute(kept)) return;
    std::swap(connector->arPoints, kept);
    swapped = connector;
}

KDDrawnRouteScope::~KDDrawnRouteScope()
{
    if (swapped) std::swap(swapped->arPoints, kept);
}

// A box of four zeros counts as empty, so it must not be merged: it would stretch the bounds to
// the origin.
static bool KDIsArrowBoxValid(const LBoundingBox2T<float>& b)
{
    return b.right >= b.left && b.bottom >= b.top && !(b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0);
}

// The box around the line between the two arrow tails, joined with the boxes of the heads. It
// works from arPoints, so inside a KDDrawnRouteScope it measures the cut route.
LBoundingBox2T<float> KDConnector::ComputeBounds() const
{
    const uint64_t n = arPoints.size;
    if (n < 2) return LBoundingBox2T<float>();
    const Vec2<float> dirA = ComputeArrowDirectionA();
    const Vec2<float> dirB = ComputeArrowDirectionB();
    const Vec2<float> tailA = ComputeArrowTailA(dirA);
    const Vec2<float> tailB = ComputeArrowTailB(dirB);

    LLineStyle style;
    if (pStroke) pStroke->GetLineStyle(style);
    // Set after the stroke has filled the style, so this limit overrides whatever the stroke gave.
    style.miterLimit = 10;
    const float width = GetLineWidth();

    LBoundingBox2T<float> box;
    bool hasBox = false;
    // When the tails meet there is no line to measure, and the bounds come from the arrowheads
    // alone.
    if (!(std::fabs(tailA.x - tailB.x) <= kKDTolerance && std::fabs(tailA.y - tailB.y) <= kKDTolerance)) {
        LGraphicsPath path;
        if (nConnectorType == kKDConnectorCurve && n >= 4) {
            path.AddBezier(LPointTemplate<float>(tailA.x, tailA.y), LPointTemplate<float>(arPoints[1].x, arPoints[1].y),
                           LPointTemplate<float>(arPoints[n - 2].x, arPoints[n - 2].y),
                           LPointTemplate<float>(tailB.x, tailB.y));
        } else {
            // Any number of points: lists read from files may be longer than the routes made here.
            // A route of the usual length takes no block for its points.
            LPointTemplate<float> few[16];
            std::vector<LPointTemplate<float>> many;
            LPointTemplate<float>* pts = few;
            if (n > 16) {
                many.resize(size_t(n));
                pts = many.data();
            }
            pts[0] = LPointTemplate<float>(tailA.x, tailA.y);
            for (uint64_t i = 1; i + 1 < n; ++i) pts[i] = LPointTemplate<float>(arPoints[i].x, arPoints[i].y);
            pts[n - 1] = LPointTemplate<float>(tailB.x, tailB.y);
            path.AddLines(pts, (unsigned long)n);
        }
        box = pStroke ? path.GetBounds(width, &style) : path.GetBounds();
        // A level or upright line without a stroke has no height or width. The minimum extent
        // keeps its box from being degenerate.
        if (box.right - box.left <= kKDTolerance) box.right = box.left + kKDTolerance;
        if (box.bottom - box.top <= kKDTolerance) box.bottom = box.top + kKDTolerance;
        hasBox = true;
    }

    for (int end = 0; end < 2; ++end) {
        KDArrowInfo info;
        info.type = end == 0 ? nArrowA : nArrowB;
        if (info.type == kKDArrowNone) continue;
        const float size = end == 0 ? fArrowSizeA : fArrowSizeB;
        info.position = end == 0 ? arPoints[0] : arPoints[n - 1];
        info.direction = end == 0 ? dirA : dirB;
        LBoundingBox2T<float> head;
        if (pStroke) {
            // The same enlarged size as in ComputeArrowTailA and ComputeArrowTailB, so the
            // measured head matches the place where the line stops.
            info.size = size + 2 * width;
            head = KDArrowheadBounds(info, width, &style);
        } else {
            info.size = size;
            head = KDArrowheadBounds(info, 0, nullptr);
        }
        if (!KDIsArrowBoxValid(head)) continue;
        // A head replaces the box when there is none yet or when the present one is empty;
        // otherwise the two are united.
        if (hasBox && KDIsArrowBoxValid(box)) {
            box = LBoundingBox2T<float>(std::fmin(box.left, head.left), std::fmin(box.top, head.top),
                                        std::fmax(box.right, head.right), std::fmax(box.bottom, head.bottom));
        } else {
            box = head;
            hasBox = true;
        }
    }
    return box;
}

// --- Document manager: connector operations ---

void KDDocumentManager::SetConnectionA(KDConnector* connector, KDSymbol* symbol, unsigned anchor)
{
    // Setting the same connection again neither marks the connector nor posts. The anchor is
    // stored unchecked; UpdateConnector turns one out of range into 0.
    if (!connector || (connector->pSymbolA == symbol && connector->nAnchorA == anchor)) return;
    connector->pSymbolA = symbol;
    connector->nAnchorA = anchor;
    connector->nStates |= kKDStateChanged;
    Post();
}

void KDDocumentManager::SetConnectionB(KDConnector* connector, KDSymbol* symbol, unsigned anchor)
{
    if (!connector || (connector->pSymbolB == symbol && connector->nAnchorB == anchor)) return;
    connector->pSymbolB = symbol;
    connector->nAnchorB = anchor;
    connector->nStates |= kKDStateChanged;
    Post();
}

void KDDocumentManager::SetConnectorPointCount(KDConnector* connector, unsigned count)
{
    if (!connector) return;
    // Just the count is set here. KDResetRoute, RestoreConnector and UpdateConnector write the
    // points right after it.
    connector->arPoints.SetSize(count);
    connector->nStates |= kKDStateChanged;
    Post();
}

void KDDocumentManager::SetConnectorPoint(KDConnector* connector, unsigned index, const Vec2<float>& point)
{
    // An index beyond the list is ignored, so the count has to be set before the points.
    if (!connector || index >= connector->arPoints.size) return;
    connector->arPoints[index] = point;
    connector->nStates |= kKDStateChanged;
    Post();
}

// Two points (first, last), or four (first, first, last, last) for a curve.
static void KDResetRoute(KDDocumentManager& doc, KDConnector* connector, bool curve)
{
    const LVector<Vec2<float>>& p = connector->arPoints;
    // Copies, because p refers to the connector's own list, which is resized below. With fewer
    // than two points both keep their default value.
    Vec2<float> first, last;
    if (p.size >= 2) {
        first = p[0];
        last = p[p.size - 1];
    }
    if (curve) {
        doc.SetConnectorPointCount(connector, 4);
        doc.SetConnectorPoint(connector, 0, first);
        doc.SetConnectorPoint(connector, 1, first);
        doc.SetConnectorPoint(connector, 2, last);
        doc.SetConnectorPoint(connector, 3, last);
    } else {
        doc.SetConnectorPointCount(connector, 2);
        doc.SetConnectorPoint(connector, 0, first);
        doc.SetConnectorPoint(connector, 1, last);
    }
}

// Sets the kind and shrinks the route to its ends, leaving arrows and stroke alone and computing
// no new route; UpdateConnectorType does those further steps. A type outside 1 to 29 changes
// nothing but still posts.
void KDDocumentManager::SetConnectorType(KDConnector* connector, KDConnectorType type)
{
    if (!connector) return;
    if (type >= 1 && type <= 29) {
        KDResetRoute(*this, connector, type == kKDConnectorCurve);
        connector->SetConnectorType(type);
    }
    Post();
}

void KDDocumentManager::UpdateConnectorType(KDConnector* connector, KDConnectorType type)
{
    if (!connector || connector->nConnectorType == type) return;
    // Saved before it is overwritten, because UpdateUMLConnectorType needs to know what the
    // connector was.
    const KDConnectorType oldType = connector->nConnectorType;
    connector->SetConnectorType(type);
    if (KDIsOrthogonalConnectorType(type)) {
        // From one orthogonal kind to another the bends remain valid, so the route, its adjusted
        // mark, the arrows and the stroke are kept.
        if (KDIsOrthogonalConnectorType(oldType)) {
            Post();
            return;
        }
        KDResetRoute(*this, connector, false);
    } else if (type == kKDConnectorCurve) {
        KDResetRoute(*this, connector, true);
    } else if (!KDIsUMLConnectorType(type)) {
        KDResetRoute(*this, connector, false);
    }
    // UML kinds were not reset above because this call shortens their route itself.
    UpdateUMLConnectorType(*connector, oldType);
    // Must be cleared before UpdateConnector, which computes a new route just for connectors that
    // are not marked as adjusted.
    connector->bRouteAdjusted = false;
    bSaved = false;
    UpdateConnector(connector);
    nPageStates |= kKDPageStateChanged;
    Post();
}

const KDUMLNotation* KDGetUMLNotation(KDConnectorType type)
{
    // Rows follow the enum order from kKDConnectorFoundMessage1 on, so type 20 reads index 6. Each
    // row holds the arrow at A, the arrow at B and whether the line is dashed.
    static const KDUMLNotation kNotation[14] = {
        {kKDArrowSolidCircle, kKDArrowSolidTriangle, false},    // 14 Found Message 1
        {kKDArrowNone, kKDArrowSolidTriangle, false},           // 15 Found Message 2
        {kKDArrowNone, kKDArrowLines, true},                    // 16 Return
        {kKDArrowNone, kKDArrowNone, false},                    // 17 Association 1
        {kKDArrowOutlinedDiamond, kKDArrowLines, false},        // 18 Aggregation 1
        {kKDArrowSolidDiamond, kKDArrowLines, false},           // 19 Composition 1
        {kKDArrowNone, kKDArrowLines, true},                    // 20 Dependency
        {kKDArrowNone, kKDArrowOutlinedTriangle, false},        // 21 Generalization
        {kKDArrowSolidTriangle, kKDArrowSolidTriangle, false},  // 22 Association 2
        {kKDArrowCircleCross, kKDArrowLines, false},            // 23 Inner Class
        {kKDArrowNone, kKDArrowOutlinedTriangle, true},         // 24 Implementation
        {kKDArrowNone, kKDArrowOutlinedDiamond, false},         // 25 Aggregation 2
        {kKDArrowNone, kKDArrowSolidDiamond, false},            // 26 Composition 2
        {kKDArrowNone, kKDArrowLines, false},                   // 27 Association 3
    };
    return KDIsUMLConnectorType(type) ? &kNotation[type - kKDConnectorFoundMessage1] : nullptr;
}

void KDDocumentManager::UpdateUMLConnectorType(KDConnector& connector, KDConnectorType oldType)
{
    // The new stroke starts with a width of 1, takes over what the old one copies into it, and is
    // made solid again. Below it either passes to the connector or is deleted.
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = 1.0f;
    if (connector.pStroke) connector.pStroke->CopyTo(stroke);
    stroke->nDash = kKDDashSolid;

    if (const KDUMLNotation* n = KDGetUMLNotation(connector.nConnectorType)) {
        connector.nArrowA = n->a;
        connector.nArrowB = n->b;
        connector.nStates |= kKDStateChanged;
        bSaved = false;
        stroke->nDash = n->dashed ? kKDDashDash : kKDDashSolid;
        // The old stroke can go now, since its values have already been copied.
        delete connector.pStroke;
        connector.pStroke = stroke;
        connector.nStates |= kKDStateChanged;
        bSaved = false;
        KDResetRoute(*this, &connector, false);
        return;
    }
    // A kind below the UML range had no UML look to undo, so the connector keeps its own arrows
    // and stroke and the copy is dropped.
    if (oldType < kKDConnectorFoundMessage1) {
        delete stroke;
        return;
    }
    // Leaving a UML kind puts back a plain look: nothing at A, a solid triangle at B and a solid
    // line.
    connector.nArrowA = kKDArrowNone;
    connector.nArrowB = kKDArrowSolidTriangle;
    delete connector.pStroke;
    connector.pStroke = stroke;
    connector.nStates |= kKDStateChanged;
    bSaved = false;
}

// Saves the route and the connections, but not the kind, arrows or stroke. The symbols are kept as
// bare pointers, so they must still exist when the info is restored.
void KDDocumentManager::CaptureConnector(KDConnector* connector, KDConnectorInfo& info)
{
    if (!connector) return;
    info.pConnector = connector;
    info.arPoints = connector->arPoints;
    info.bRouteAdjusted = connector->bRouteAdjusted;
    info.pSymbolA = connector->pSymbolA;
    info.pSymbolB = connector->pSymbolB;
    info.nAnchorA = connector->nAnchorA;
    info.nAnchorB = connector->nAnchorB;
}

void KDDocumentManager::RestoreConnector(const KDConnectorInfo& info)
{
    KDConnector* connector = info.pConnector;
    if (!connector) return;
    SetConnectionA(connector, info.pSymbolA, info.nAnchorA);
    SetConnectionB(connector, info.pSymbolB, info.nAnchorB);
    // The count comes first because SetConnectorPoint drops points beyond the end of the list.
    SetConnectorPointCount(connector, unsigned(info.arPoints.size));
    for (uint64_t i = 0; i < info.arPoints.size; ++i) SetConnectorPoint(connector, unsigned(i), info.arPoints[i]);
    // If this restores false, the next UpdateConnector computes a new route, as the setters above
    // have marked the connector as changed.
    connector->bRouteAdjusted = info.bRouteAdjusted;
    bSaved = false;
}

static bool KDConnectorPasses(const KDConnector* k, const KDSymbol* symbol, bool onlyAdjusted)
{
    if (onlyAdjusted && !k->bRouteAdjusted) return false;
    // A null symbol lets connectors pass whatever they join; otherwise one of the two ends must be
    // on it.
    if (symbol && k->pSymbolA != symbol && k->pSymbolB != symbol) return false;
    return true;
}

static std::vector<KDConnector*> KDRootConnectors(KDObject* root, const KDSymbol* symbol, bool onlyAdjusted)
{
    std::vector<KDConnector*> found;
    // Looks at the direct children of root and goes no deeper. The type test must come before the
    // static cast.
    for (KDObject* c = root->pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() != kKDObjectTypeConnector) continue;
        KDConnector* k = static_cast<KDConnector*>(c);
        if (KDConnectorPasses(k, symbol, onlyAdjusted)) found.push_back(k);
    }
    return found;
}

void KDDocumentManager::CaptureConnectors(LSizedArray<KDConnectorInfo>& infos, KDSymbol* symbol, bool onlyAdjusted)
{
    const std::vector<KDConnector*> found = KDRootConnectors(this, symbol, onlyAdjusted);
    infos.SetArrayCapacity(found.size());
    infos.size = found.size();
    for (size_t i = 0; i < found.size(); ++i) CaptureConnector(found[i], infos[i]);
}

void KDDocumentManager::FindConnectors(KDSymbol* symbol, LSizedArray<KDConnector*>& connectors, bool onlyAdjusted)
{
    const std::vector<KDConnector*> found = KDRootConnectors(this, symbol, onlyAdjusted);
    // When nothing matches, the caller's array keeps its old contents, unlike in
    // CaptureConnectors, which sets the size to 0.
    if (found.empty()) return;
    connectors.SetArrayCapacity(found.size());
    connectors.size = found.size();
    for (size_t i = 0; i < found.size(); ++i) connectors[i] = found[i];
}

// Hangs a text on the connector at one of its scene anchors. A figure without a link slot cannot
// be attached. The link is reachable from both sides, the connector's list and the text's slot,
// and both must be kept in step.
void KDDocumentManager::AttachText(KDConnector* connector, KDFigure* text, unsigned sceneAnchor)
{
    if (!connector || !text) return;
    KDLink** slot = text->GetLinkSlot();
    if (!slot) return;
    // A text hangs on one connector at a time.
    if (*slot) {
        // The old link must be removed before the new one is stored: DetachText clears the same
        // slot and would wipe out the new link.
        if (KDObject* old = (*slot)->pConnector) {
            if (old->GetObjectType() == kKDObjectTypeConnector) static_cast<KDConnector*>(old)->DetachText(text);
        }
    }
    KDLink* link = new KDLink;
    link->pConnector = connector;
    link->pTextSymbol = text;
    link->nSceneAnchor = sceneAnchor;
    // The offset is what UpdateConnector later adds to the moved anchor. An anchor at (100,50) and
    // a text at (110,40) give (10,-10); when the anchor goes to (200,50) the text lands at
    // (210,40).
    link->vOffset = text->vPosition - connector->GetSceneAnchor(sceneAnchor);
    link->pNext = connector->pFirstLink;
    connector->pFirstLink = link;
    *slot = link;
    Post();
}

// --- Routing ---

namespace {

float Dot(const Vec2<float>& a, const Vec2<float>& b)
{
    return a.x * b.x + a.y * b.y;
}

Vec2<float> Normal(const Vec2<float>& v)
{
    return Vec2<float>(-v.y, v.x);
}

// P projected on the line through R along the unit vector v.
Vec2<float> Project(const Vec2<float>& p, const Vec2<float>& r, const Vec2<float>& v)
{
    // v must have length 1. For p = (3,4), r = (0,10) and v = (1,0) the product is -3, so the
    // result is (3,10).
    return r - v * Dot(r - p, v);
}

Vec2<float> Mid(const Vec2<float>& a, const Vec2<float>& b)
{
    return (a + b) * 0.5f;
}

// The leaving rule of one end: its anchor's mask and the symbol's rotation, or any side
// unrotated for a free end.
void EndDirectionInput(const KDSymbol* symbol, uint32_t anchor, unsigned& mask, Rot2<float>& rotation)
{
    if (!symbol || symbol->GetAnchorCount() == 0) {
        mask = kKDAnchorAny;
        rotation = Rot2<float>(1, 0);
        return;
    }
    // Falls back to anchor 0 for an index out of range, just as UpdateConnector does, so the
    // direction belongs to the anchor in use.
    mask = symbol->GetAnchorDirection(anchor < symbol->GetAnchorCount() ? anchor : 0);
    rotation = symbol->rRotation;
}

// The orthogonal route between S and E leaving along dA and arriving along dB, with stubs
// QA and QB.
std::vector<Vec2<float>> OrthogonalRoute(const Vec2<float>& S, const Vec2<float>& E, const Vec2<float>& dA,
                                         const Vec2<float>& dB, const Vec2<float>& QA, const Vec2<float>& QB)
{
    // The directions come from ComputeAnchorDirection and lie on the axes, so the product is 1
    // (same way), -1 (opposite) or 0 (square to each other), and each case has its own shape.
    const float dot = Dot(dA, dB);
    if (std::fabs(dot - 1) <= kKDTolerance) {
        // Both ends leave the same way, so the route turns at the stub that reaches farther. With
        // S = (0,0), E = (100,50), QA = (5,0) and QB = (105,50) it goes S, (105,0), QB, E.
        if (Dot(QA - QB, dA) >= 0) return {S, QA, Project(QA, E, dB), E};
        return {S, Project(QB, S, dA), QB, E};
    }
    if (std::fabs(dot + 1) <= kKDTolerance) {
        // The stubs point away from each other, so the route turns back and crosses halfway
        // between them. With QA = (105,0) and QB = (-5,50) the crossing runs from (105,25) to
        // (-5,25).
        if (Dot(QA - QB, dA) >= 0) {
            const Vec2<float> PA = Project(QA, E, dB);
            const Vec2<float> PB = Project(QB, S, dA);
            return {S, QA, Mid(QA, PA), Mid(QB, PB), QB, E};
        }
        const Vec2<float> nB = Normal(dB);
        // X has QB's position along the direction and QA's position across it, so dx is the
        // sideways gap between the stubs. Without a gap a straight line will do. Otherwise the
        // step is in the middle: QA = (5,0) and QB = (95,50) give (50,0) and (50,50).
        const Vec2<float> X = QB - nB * Dot(QB - QA, nB);
        const Vec2<float> dx = X - QB;
        if (Dot(dx, dx) <= kKDTolerance) return {S, E};
        const Vec2<float> nA = Normal(dA);
        return {S, Mid(QA, X), Mid(QB, QA - nA * Dot(QA - QB, nA)), E};
    }
    // C is the corner of a single-bend route. It serves only if it lies past both stubs; otherwise
    // one end would start backwards, and the opposite corner of the rectangle, QA + QB - C, is
    // used between the stubs instead.
    const Vec2<float> C = Project(E, S, dA);
    if (Dot(C - QA, dA) >= 0 && Dot(C - QB, dB) >= 0) return {S, C, E};
    return {S, QA, QA + QB - C, QB, E};
}

}  // namespace

// Brings a connector in line with its symbols in order: drop lost ends, repair the route length,
// move the ends, compute a new route, move the texts. It reads the changed and moved marks without
// clearing them, so it has to run while they are still set.
void KDDocumentManager::UpdateConnector(KDConnector* connector)
{
    if (!connector) return;
    KDConnector& k = *connector;

    // Lost ends become free.
    if (k.pSymbolA && (k.pSymbolA->nStates & kKDStateDeleted)) SetConnectionA(connector, nullptr, kKDNoAnchor);
    if (k.pSymbolB && (k.pSymbolB->nStates & kKDStateDeleted)) SetConnectionB(connector, nullptr, kKDNoAnchor);
    // A symbol without anchors has no place for an end, and the fallback to anchor 0 further down
    // needs at least one.
    if (k.pSymbolA && k.pSymbolA->GetAnchorCount() == 0) SetConnectionA(connector, nullptr, kKDNoAnchor);
    if (k.pSymbolB && k.pSymbolB->GetAnchorCount() == 0) SetConnectionB(connector, nullptr, kKDNoAnchor);

    const KDConnectorType type = k.nConnectorType;
    const bool orthogonal = KDIsOrthogonalConnectorType(type);
    const bool curve = type == kKDConnectorCurve;

    // A route read from a file may be too short for its kind.
    if (k.arPoints.size < 2 || (curve && k.arPoints.size < 4)) {
        // A connector with no symbols and no points has nothing to rebuild from; it stays empty
        // and the next line returns.
        if (k.pSymbolA || k.pSymbolB || k.arPoints.size > 0) KDResetRoute(*this, connector, curve);
    }
    if (k.arPoints.size < 2) return;

    const uint32_t kMovedBits = kKDFigureStateMoved | kKDFigureStateRotated | kKDFigureStateResized;
    for (int end = 0; end < 2; ++end) {
        KDSymbol* symbol = end == 0 ? k.pSymbolA : k.pSymbolB;
        if (!symbol) continue;
        const bool moved = (symbol->nFigureStates & kMovedBits) != 0;
        if (moved) {
            // A moved symbol ends a manual adjustment only for kinds that are neither orthogonal
            // nor curved. Those two keep theirs, and the point beside the moved end is shifted
            // below instead.
            if (k.bRouteAdjusted && !curve && !(k.nStates & kKDStateChanged) && !orthogonal) {
                k.bRouteAdjusted = false;
                bSaved = false;
            }
        } else if (!(k.nStates & kKDStateChanged)) {
            // Nothing to do for this end. If end A has just moved, SetConnectorPoint has set the
            // changed mark, so end B is then read again as well.
            continue;
        }
        const unsigned n = unsigned(k.arPoints.size);
        const unsigned at = end == 0 ? 0 : n - 1;
        const unsigned next = end == 0 ? 1 : n - 2;
        // Taken before the end is overwritten; it tells below whether the first segment was level
        // or upright.
        const Vec2<float> old = k.arPoints[at];
        uint32_t& anchor = end == 0 ? k.nAnchorA : k.nAnchorB;
        if (anchor >= symbol->GetAnchorCount()) {
            anchor = 0;
            k.nStates |= kKDStateChanged;
        }
        const Vec2<float> p = symbol->GetSceneAnchor(anchor);
        // Moves the control point by the same step as its end, which keeps the curve's shape
        // there: an end going from (0,0) to (10,5) takes (20,0) to (30,5). It must precede the
        // next call, which overwrites the old end.
        if (curve) SetConnectorPoint(connector, next, k.arPoints[next] + (p - k.arPoints[at]));
        SetConnectorPoint(connector, at, p);
        // Slides the neighbouring bend so that the segments stay square. For (0,0), (50,0),
        // (50,80) with the end moved to (0,10), the first segment was level, so the bend becomes
        // (50,10). A route of two points has no bend to slide.
        if (moved && orthogonal && n > 2) {
            const unsigned beyond = end == 0 ? 2 : n - 3;
            const float dx = std::fabs(k.arPoints[next].x - old.x);
            const float dy = std::fabs(k.arPoints[next].y - old.y);
            const Vec2<float>& q = k.arPoints[beyond];
            SetConnectorPoint(connector, next, dy > dx ? Vec2<float>(p.x, q.y) : Vec2<float>(q.x, p.y));
        }
    }

    // A route adjusted by hand is not computed again, and an unchanged connector keeps the one it
    // has.
    if (!k.bRouteAdjusted && (k.nStates & kKDStateChanged)) {
        unsigned maskA, maskB;
        Rot2<float> rotA, rotB;
        EndDirectionInput(k.pSymbolA, k.nAnchorA, maskA, rotA);
        EndDirectionInput(k.pSymbolB, k.nAnchorB, maskB, rotB);
        const unsigned last = unsigned(k.arPoints.size) - 1;
        if (orthogonal) {
            const Vec2<float> S = k.arPoints[0];
            const Vec2<float> E = k.arPoints[last];
            // Each direction is chosen looking from its own end towards the other, so both point
            // away from their symbols.
            const Vec2<float> dA = ComputeAnchorDirection(maskA, S, E, rotA);
            const Vec2<float> dB = ComputeAnchorDirection(maskB, E, S, rotB);
            const float lineWidth2 = 2 * k.GetLineWidth();
            const float sizeA = k.nArrowA != kKDArrowNone ? k.fArrowSizeA + lineWidth2 : 0;
            const float sizeB = k.nArrowB != kKDArrowNone ? k.fArrowSizeB + lineWidth2 : 0;
            const float gA = KDGetArrowheadEnding(k.nArrowA, sizeA);
            const float gB = KDGetArrowheadEnding(k.nArrowB, sizeB);
            // The stub is the arrowhead's length plus 5, so the first bend stays clear of the
            // head: an ending of 12 gives a stub of 17.
            const Vec2<float> QA = S + dA * (gA + 5);
            const Vec2<float> QB = E + dB * (gB + 5);
            const std::vector<Vec2<float>> route = OrthogonalRoute(S, E, dA, dB, QA, QB);
            SetConnectorPointCount(connector, unsigned(route.size()));
            for (size_t i = 0; i < route.size(); ++i) SetConnectorPoint(connector, unsigned(i), route[i]);
        } else if (curve) {
            const Vec2<float> p0 = k.arPoints[0];
            const Vec2<float> pL = k.arPoints[last];
            const Vec2<float> span = pL - p0;
            // The control points stand off from the ends by 0.4 of the distance between them, so
            // ends 100 apart get handles of 40.
            const float h = 0.4f * std::sqrt(Dot(span, span));
            const Vec2<float> dB = ComputeAnchorDirection(maskB, pL, p0, rotB);
            SetConnectorPoint(connector, last - 1, pL + dB * h);
            if (k.pSymbolA) {
                const Vec2<float> pA = k.pSymbolA->GetSceneAnchor(k.nAnchorA);
                const Vec2<float> dA = ComputeAnchorDirection(maskA, pA, pL, rotA);
                SetConnectorPoint(connector, 1, pA + dA * h);
            } else {
                const Vec2<float> dA = ComputeAnchorDirection(kKDAnchorAny, p0, pL, Rot2<float>(1, 0));
                SetConnectorPoint(connector, 1, p0 + dA * h);
            }
        } else if (type == kKDConnectorElectronicInformation) {
            const Vec2<float> S = k.arPoints[0];
            const Vec2<float> E = k.arPoints[last];
            const Vec2<float> span = E - S;
            // Draws a zigzag in the middle of the line. From (0,0) to (80,0) the points are (0,0),
            // (20,0), (30,10), (50,-10), (60,0), (80,0). At a distance of 20 or less the present
            // points are kept.
            if (std::sqrt(Dot(span, span)) > 20) {
                const Vec2<float> M = Mid(S, E);
                const Vec2<float> Q1 = Mid(S, M);
                const Vec2<float> Q3 = Mid(M, E);
                const Vec2<float> P2 = Mid(Q1, M) + Vec2<float>(Q1.y - M.y, M.x - Q1.x) * 0.5f;
                const Vec2<float> P3 = Mid(M, Q3) + Vec2<float>(Q3.y - M.y, M.x - Q3.x) * 0.5f;
                const Vec2<float> route[6] = {S, Q1, P2, P3, Q3, E};
                SetConnectorPointCount(connector, 6);
                for (unsigned i = 0; i < 6; ++i) SetConnectorPoint(connector, i, route[i]);
            }
        }
    }

    // Attached texts follow the connector.
    if ((k.nStates & kKDStateChanged) && k.pFirstLink) {
        // The middle is worked out once for the links that need it, since on an orthogonal route
        // it takes a walk over the points.
        bool haveMiddle = false;
        Vec2<float> middle;
        for (KDLink* link = k.pFirstLink; link; link = link->pNext) {
            KDObject* text = link->pTextSymbol;
            // The type test guards the cast to KDFigure below; links without a text are skipped.
            if (!text || !KDIsFigureType(text->GetObjectType())) continue;
            Vec2<float> anchor;
            if (link->nSceneAnchor >= 2) {
                if (!haveMiddle) {
                    middle = k.GetSceneAnchor(2);
                    haveMiddle = true;
                }
                anchor = middle;
            } else {
                anchor = k.GetSceneAnchor(link->nSceneAnchor);
            }
            KDFigure* figure = static_cast<KDFigure*>(text);
            // Placed from the stored offset rather than by adding a step, so repeated updates do
            // not drift. The marks tell later passes that the text has moved.
            figure->vPosition = anchor + link->vOffset;
            figure->nStates |= kKDStateChanged;
            figure->nFigureStates |= kKDFigureStateMoved;
            bSaved = false;
        }
    }
}
