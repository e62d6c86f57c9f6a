// Building, copying and transforming graphics paths.
#include "llib/gui/graphicspath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Builds a path as a linked list of segments, reducing shapes to starts, lines, polylines and
// cubic Beziers. AppendSegment is the usual way in: it takes a segment from a per-thread pool,
// fills it and links it through tail, while figureOpen tells the shape methods whether a point
// continues a figure or starts one. Dropped segments return to the pool with their buffers. Arcs
// are computed from cached trigonometry, and the transforms rewrite points in place. Changes to
// the geometry must also drop the cached CG path, which AppendSegment does for its callers.
typedef LPointTemplate<float> LPointF;

// --- Segments ---

// A points buffer holds at least kMinPoints points, whatever the count kept, so that a segment
// taken again from the pool below finds room for a Bezier's three without a new buffer.
constexpr unsigned long kMinPoints = 3;

// Stores as many points as the type can use and returns whether the count fitted exactly. A Bezier
// given 7 points keeps 6 and returns false; given 2, it keeps none and frees its buffer. Null or
// zero input changes nothing, so the old points remain.
bool LGraphicsPathSegment::SetPoints(const LPointF* source, unsigned long count)
{
    if (!source || count == 0) return false;
    unsigned long keep = 0;
    bool exact = true;
    switch (type) {
    case LGraphicsPathSegmentStart:
    case LGraphicsPathSegmentLine:
    case LGraphicsPathSegmentText:
        keep = 1;
        exact = count == 1;
        break;
    case LGraphicsPathSegmentPolyline: keep = count; break;
    case LGraphicsPathSegmentBezier:
    case LGraphicsPathSegmentPolyBezier:
        keep = count - count % 3;
        exact = count % 3 == 0;
        break;
    default: return false;
    }
    // The true size of the buffer isn't stored, so the room is taken as the last count, but at
    // least 3, which may be too low but not too high. A 10-point buffer refilled with 1 point
    // counts as room for 3 afterwards, and 4 points then get a new buffer.
    const unsigned long room = points ? std::max<unsigned long>((unsigned long)pointCount, kMinPoints) : 0;
    if (keep == 0 || keep > room) {
        delete[] points;
        points = keep ? new LPointF[std::max(keep, kMinPoints)] : nullptr;
    }
    pointCount = keep;
    for (unsigned long i = 0; i < keep; ++i) points[i] = source[i];
    return exact;
}

// Stores the text without blanks and control characters at its ends, so "  Hi \n" becomes "Hi" and
// a text of blanks becomes empty. The font and format are copied into objects the segment owns,
// which also keeps it out of the pool later.
void LGraphicsPathSegment::SetText(const char* value, const LFontAttributes& attributes, const LDrawTextFormat& format)
{
    const char* s = value ? value : "";
    while (*s >= 1 && *s <= 32) ++s;
    // The cast matters where char is signed: a UTF-8 byte above 127 would be negative there and be
    // cut off as a blank. The leading loop avoids this by asking for at least 1, which also stops
    // it at the terminator.
    size_t n = std::strlen(s);
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) < 33) --n;
    text.AssignSubStringInternal(s, n, 0, n);
    delete textFormat;
    textFormat = new LDrawTextFormat(format);
    textFormat->reserved0 = 0;
    textFormat->reserved1 = 0;
    delete font;
    font = new LFontAttributes(attributes);
}

// --- Path ---

LGraphicsPath::LGraphicsPath() = default;

LGraphicsPath::LGraphicsPath(const LGraphicsPath& other) : fillMode(other.fillMode), figureOpen(other.figureOpen)
{
    Copy(other);
}

LGraphicsPath::~LGraphicsPath()
{
    DestroyCachedCGPath();
    DeleteSegments();
}

namespace {

// Segments the paths of this thread dropped, kept for the next ones with their points buffers: a
// symbol's paint or hit test builds its paths and drops them at every call, so that most segments
// come from here rather than from the heap. Only plain segments (no text, font or cached glyphs)
// are kept, at most kPoolLimit; a kept one's pointCount is the room of its buffer.
struct SegmentPool {
    LGraphicsPathSegment* head;
    unsigned count;
    bool closed;  // the thread is ending: segments go back to the heap
};
constexpr unsigned kPoolLimit = 4096;
// Thread storage starts zeroed, so a new thread begins with an empty, open pool.
thread_local SegmentPool tSegmentPool;  // plain data, still readable while the thread ends

// Empties the pool when its thread ends.
struct SegmentPoolCloser {
    ~SegmentPoolCloser()
    {
        // Set before the pool is emptied, so that a path destroyed later in the thread's end
        // deletes its segments instead of refilling a pool nobody will empty again.
        tSegmentPool.closed = true;
        while (LGraphicsPathSegment* segment = tSegmentPool.head) {
            tSegmentPool.head = segment->next;
            delete segment;
        }
        tSegmentPool.count = 0;
    }
};
thread_local SegmentPoolCloser tSegmentPoolCloser;

// Looks at what a segment owns besides its points, not at its type. A plain segment can be given a
// new type and points without anything left to free.
bool IsPlainSegment(const LGraphicsPathSegment* segment)
{
    return !segment->text.buffer && !segment->font && !segment->textFormat && !segment->glyphPath &&
           !segment->decorationPath;
}

// The segment comes back unlinked and typed, but its points and pointCount are left from earlier
// use. FillSegment must set them before anyone reads them.
LGraphicsPathSegment* TakeSegment(int32_t type)
{
    SegmentPool& pool = tSegmentPool;
    LGraphicsPathSegment* segment = pool.head;
    if (!segment) return new LGraphicsPathSegment(type);
    pool.head = segment->next;
    --pool.count;
    segment->next = nullptr;
    segment->type = type;
    return segment;
}

// Takes over the segment, which may be deleted here and whose next is otherwise overwritten, so
// callers read next beforehand.
void GiveSegment(LGraphicsPathSegment* segment)
{
    SegmentPool& pool = tSegmentPool;
    if (!IsPlainSegment(segment) || pool.closed || pool.count >= kPoolLimit) {
        delete segment;
        return;
    }
    (void)&tSegmentPoolCloser;  // registers the pool's emptying at the thread's end
    // The next SetPoints reads this count as room: a line's 1 becomes 3, while a polyline's 10
    // stays 10.
    if (segment->points) segment->pointCount = std::max<uint64_t>(segment->pointCount, kMinPoints);
    segment->next = pool.head;
    pool.head = segment;
    ++pool.count;
}

}  // namespace

// Leaves figureOpen and the cached CG path alone; a caller that goes on using the path must see to
// both.
void LGraphicsPath::DeleteSegments()
{
    while (first) {
        LGraphicsPathSegment* next = first->next;
        GiveSegment(first);
        first = next;
    }
    // tail pointed into a segment that has just been given away.
    tail = &first;
}

namespace {

// Gives a segment, new or taken again, its type and points.
void FillSegment(LGraphicsPathSegment* segment, int32_t type, const LPointF* points, unsigned long count)
{
    segment->type = type;
    // SetPoints refuses other types without touching the buffer, so a pooled segment sent there as
    // a Close would keep stale points and a false count. Such types take the branch that frees the
    // buffer.
    const bool pointed = type == LGraphicsPathSegmentStart || type == LGraphicsPathSegmentLine ||
                         type == LGraphicsPathSegmentText || type == LGraphicsPathSegmentPolyline ||
                         type == LGraphicsPathSegmentBezier || type == LGraphicsPathSegmentPolyBezier;
    if (pointed && points && count) {
        (void)segment->SetPoints(points, count);  // sets pointCount whatever the buffer held
    } else {
        // A segment without points has no buffer either.
        delete[] segment->points;
        segment->points = nullptr;
        segment->pointCount = 0;
    }
}

}  // namespace

// The path owns the segment returned. figureOpen is left to the caller, since only it knows
// whether the segment opens, continues or ends a figure.
LGraphicsPathSegment* LGraphicsPath::AppendSegment(int32_t type, const LPointF* points, unsigned long count)
{
    LGraphicsPathSegment* segment = TakeSegment(type);
    FillSegment(segment, type, points, count);
    *tail = segment;
    // tail holds the address of the last link, which is &first in an empty path, so the first
    // segment needs no case of its own.
    tail = &segment->next;
    cacheOwner->DestroyCachedCGPath();
    return segment;
}

bool LGraphicsPath::HasTextSegment() const
{
    for (const LGraphicsPathSegment* s = first; s; s = s->next)
        if (s->type == LGraphicsPathSegmentText) return true;
    return false;
}

// Without an open figure, the point becomes a start instead of a line: two calls with A and B on
// an empty path give Start A, Line B.
void LGraphicsPath::LineTo(const LPointF& p)
{
    if (figureOpen) {
        AppendSegment(LGraphicsPathSegmentLine, &p, 1);
    } else {
        AppendSegment(LGraphicsPathSegmentStart, &p, 1);
        figureOpen = 1;
    }
}

void LGraphicsPath::AddLine(float x1, float y1, float x2, float y2)
{
    LPointF two[2] = {LPointF(x1, y1), LPointF(x2, y2)};
    // In an open figure both ends are added, so a line also joins the current point to the first
    // end.
    if (figureOpen) {
        AppendSegment(LGraphicsPathSegmentPolyline, two, 2);
    } else {
        AppendSegment(LGraphicsPathSegmentStart, &two[0], 1);
        figureOpen = 1;
        AppendSegment(LGraphicsPathSegmentLine, &two[1], 1);
    }
}

void LGraphicsPath::AddLines(const LPointF* points, unsigned long count)
{
    if (!points || count <= 1) return;
    if (figureOpen) {
        AppendSegment(LGraphicsPathSegmentPolyline, points, count);
    } else {
        AppendSegment(LGraphicsPathSegmentStart, points, 1);
        figureOpen = 1;
        // The first point has gone into the start: 4 points give a Start and a polyline of 3.
        AppendSegment(LGraphicsPathSegmentPolyline, points + 1, count - 1);
    }
}

// A Bezier segment stores its two control points and its end; its beginning is the last point of
// the segment before. That is why p0 is added first, as a line in an open figure even if the path
// already stands there.
void LGraphicsPath::AddBezier(const LPointF& p0, const LPointF& c1, const LPointF& c2, const LPointF& p1)
{
    if (figureOpen) {
        AppendSegment(LGraphicsPathSegmentLine, &p0, 1);
    } else {
        AppendSegment(LGraphicsPathSegmentStart, &p0, 1);
        figureOpen = 1;
    }
    LPointF three[3] = {c1, c2, p1};
    AppendSegment(LGraphicsPathSegmentBezier, three, 3);
}

// Raises the curve to an equal cubic by placing each control point two thirds of the way from an
// end to c. For (0, 0), c (3, 6) and (6, 0), the controls are (2, 4) and (4, 4).
void LGraphicsPathAddQuadraticBezier(LGraphicsPath& path, const LPointF& p0, const LPointF& c, const LPointF& p1)
{
    LPointF c1((p0.x + 2 * c.x) / 3, (p0.y + 2 * c.y) / 3);
    LPointF c2((2 * c.x + p1.x) / 3, (2 * c.y + p1.y) / 3);
    path.AddBezier(p0, c1, c2, p1);
}

void LGraphicsPathQuadraticBezierTo(LGraphicsPath& path, const LPointF& c, const LPointF& p1)
{
    if (!path.first) return;
    LGraphicsPathSegment* last = path.first;
    while (last->next) last = last->next;
    // A Close has no points, so nothing is added right after a closed figure, as nothing is to an
    // empty path.
    if (last->pointCount == 0 || !last->points) return;
    LPointF p0 = last->points[last->pointCount - 1];
    LGraphicsPathAddQuadraticBezier(path, p0, c, p1);
}

namespace {

// The trigonometry of an arc split into pieces of at most 45 degrees: for each end, the cosine and
// sine of its parameter on the ellipse; for each piece, the control length. It depends on the
// angles, the radii and the rotation, not on the centre, so that arcs of one size (a symbol's
// corners at every paint, every symbol of a kind at one size) share it.
struct ArcPlan {
    double start, sweep, rx, ry, theta;  // the key
    bool guard, valid = false;
    // Not compared in the lookup, since the count follows from the sweep in the key.
    unsigned n;
    double ct, st;
    // A full turn is 8 pieces, which have 9 ends.
    double c[9], s[9];  // at the ends
    double alpha[8];    // per piece
};

// Compares as the hash does, by bits: 0.0 and -0.0 are different keys, and a NaN matches the same
// NaN.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void MakeArcPlan(ArcPlan& plan, double start, double sweep, double rx, double ry, double theta, bool guard, unsigned n)
{
    plan.start = start;
    plan.sweep = sweep;
    plan.rx = rx;
    plan.ry = ry;
    plan.theta = theta;
    plan.guard = guard;
    plan.n = n;
    plan.valid = true;
    const double step = sweep < 0 ? -45.0 : 45.0;
    // With a radius near zero, the divisions below have no useful result. Parameter 0 is then used
    // at both ends of each piece, so the control lengths are 0 and the pieces lie on one point.
    const bool degenerate = guard && (std::fabs(ry) <= 2.220446049250313e-16 || std::fabs(rx) <= 2.220446049250313e-16);
    plan.ct = std::cos(theta);
    plan.st = std::sin(theta);
    // Turns an angle seen from the centre into the ellipse's parameter. With rx 2 and ry 1, 45
    // degrees gives about 63.4 degrees, whose point (0.894, 0.894) does lie at 45 degrees; on a
    // circle the two angles agree.
    auto parametric = [&](double phiDegrees) {
        if (degenerate) return 0.0;
        double phi = phiDegrees * M_PI / 180.0;
        return std::atan2(std::sin(phi) / ry, std::cos(phi) / rx);
    };
    double done = 0, etaA = parametric(start);
    plan.c[0] = std::cos(etaA);
    plan.s[0] = std::sin(etaA);
    for (unsigned k = 0; k < n; ++k) {
        double e = step + done;
        // The last piece is cut to the sweep: 100 degrees ends its pieces at 45, 90 and 100.
        if (std::fabs(e) > std::fabs(sweep)) e = sweep;
        const double etaB = parametric(start + e);
        plan.c[k + 1] = std::cos(etaB);
        plan.s[k + 1] = std::sin(etaB);
        const double delta = etaB - etaA;
        const double t = std::tan(delta / 2);
        // atan2 jumps by a full turn at 180 degrees, so delta may be -315 instead of 45. The sine
        // and the tangent of the half are the same for both, so no correction is needed. A
        // 45-degree piece of a circle gets about 0.2651.
        plan.alpha[k] = std::sin(delta) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
        etaA = etaB;
        done = e;
    }
}

// The plan of an arc, from this thread's small cache of the latest plans.
const ArcPlan& FindArcPlan(double start, double sweep, double rx, double ry, double theta, bool guard, unsigned n)
{
    constexpr unsigned kPlans = 64;
    // A hash picks one slot, and a plan with another key in that slot is simply overwritten.
    thread_local ArcPlan plans[kPlans];
    uint64_t bits[5];
    const double keys[5] = {start, sweep, rx, ry, theta};
    std::memcpy(bits, keys, sizeof bits);
    // The keys' low bits are mostly zero: each is mixed through all bits of the hash.
    uint64_t hash = guard ? 1 : 0;
    for (uint64_t b : bits) {
        hash = (hash ^ b) + 0x9e3779b97f4a7c15ull;
        hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9ull;
        hash = (hash ^ (hash >> 27)) * 0x94d049bb133111ebull;
        hash ^= hash >> 31;
    }
    // The caller gets a reference into the slot, valid until a later call on this thread fills the
    // slot with another plan.
    ArcPlan& plan = plans[hash % kPlans];
    if (!plan.valid || plan.guard != guard || !SameBits(plan.start, start) || !SameBits(plan.sweep, sweep) ||
        !SameBits(plan.rx, rx) || !SameBits(plan.ry, ry) || !SameBits(plan.theta, theta))
        MakeArcPlan(plan, start, sweep, rx, ry, theta, guard, n);
    return plan;
}

// Angles are in degrees, and x, y, w, h give the ellipse's box before it is rotated about its
// centre. A zero sweep adds nothing.
void AddArcPieces(LGraphicsPath& path, float x, float y, float w, float h, float startAngle, float sweepAngle,
                  float rotation, bool guard)
{
    // This limit also bounds the piece count at 360 / 45 = 8, the size of the plan's arrays.
    double sweep = std::fmax(-360.0, std::fmin(360.0, double(sweepAngle)));
    double theta = std::fmax(-360.0, std::fmin(360.0, double(rotation))) * 0.01745329251;
    double step = sweep < 0 ? -45.0 : 45.0;
    // The step has the sign of the sweep, so the quotient is not negative: -90 / -45 gives 2
    // pieces.
    double pieces = std::ceil(sweep / step);
    unsigned n = pieces > 0 ? unsigned(pieces) : 0;
    if (n == 0) return;
    double start = startAngle;
    // One turn is added at most, so -90 becomes 270; what is still outside 0 to 360 is held at the
    // nearer bound.
    if (start < 0) start += 360;
    start = std::fmax(0.0, std::fmin(360.0, start));
    double rx = std::fabs(double(w)) / 2, ry = std::fabs(double(h)) / 2;
    double cx = x + rx, cy = y + ry;
    const ArcPlan& plan = FindArcPlan(start, sweep, rx, ry, theta, guard, n);
    const double ct = plan.ct, st = plan.st;
    // The point and the derivative at end k.
    auto point = [&](unsigned k) {
        const double c = plan.c[k], s = plan.s[k];
        // The point on the unrotated ellipse is turned by theta, then moved to the centre, which
        // is why plans can be shared between positions.
        return LPointF(float(cx + rx * c * ct - ry * s * st), float(cy + rx * c * st + ry * s * ct));
    };
    auto deriv = [&](unsigned k, double& dx, double& dy) {
        const double c = plan.c[k], s = plan.s[k];
        dx = -rx * s * ct - ry * c * st;
        dy = -rx * s * st + ry * c * ct;
    };
    LPointF a = point(0);
    double adx, ady;
    deriv(0, adx, ady);
    for (unsigned k = 0; k < n; ++k) {
        const LPointF b = point(k + 1);
        double bdx, bdy;
        deriv(k + 1, bdx, bdy);
        const double alpha = plan.alpha[k];
        // The controls lie on the tangents, at alpha times the derivative from the ends. With a
        // negative sweep alpha is negative too, which points them along the direction of travel.
        LPointF c1(float(a.x + alpha * adx), float(a.y + alpha * ady));
        LPointF c2(float(b.x - alpha * bdx), float(b.y - alpha * bdy));
        // The first piece joins the arc to an open figure or starts a new one. The later ones
        // begin where the previous piece ended and add no line.
        if (k == 0) {
            path.AddBezier(a, c1, c2, b);
        } else {
            LPointF three[3] = {c1, c2, b};
            path.AppendSegment(LGraphicsPathSegmentBezier, three, 3);
        }
        a = b;
        adx = bdx;
        ady = bdy;
    }
}

}  // namespace

// The guard makes an arc with a near-zero width or height collapse to one point.
void LGraphicsPath::AddArc(float x, float y, float w, float h, float startAngle, float sweepAngle, float rotation)
{
    AddArcPieces(*this, x, y, w, h, startAngle, sweepAngle, rotation, true);
}

void LGraphicsPathAddArcWithAngle(LGraphicsPath& path, float x, float y, float w, float h, float startAngle,
                                  float sweepAngle, float rotation)
{
    AddArcPieces(path, x, y, w, h, startAngle, sweepAngle, rotation, false);
}

void LGraphicsPath::AddEllipse(float cx, float cy, float rx, float ry)
{
    // The usual factor for a quarter circle as a cubic, 4/3 * (sqrt(2) - 1): with a radius of 10
    // the controls lie about 5.52 along the tangents.
    const float k = 0.5522848f;
    // Cleared first so that AddBezier begins a figure instead of drawing a line from an open one.
    figureOpen = 0;
    AddBezier(LPointF(cx, cy - ry), LPointF(cx + k * rx, cy - ry), LPointF(cx + rx, cy - k * ry), LPointF(cx + rx, cy));
    LPointF b2[3] = {LPointF(cx + rx, cy + k * ry), LPointF(cx + k * rx, cy + ry), LPointF(cx, cy + ry)};
    LPointF b3[3] = {LPointF(cx - k * rx, cy + ry), LPointF(cx - rx, cy + k * ry), LPointF(cx - rx, cy)};
    LPointF b4[3] = {LPointF(cx - rx, cy - k * ry), LPointF(cx - k * rx, cy - ry), LPointF(cx, cy - ry)};
    AppendSegment(LGraphicsPathSegmentBezier, b2, 3);
    AppendSegment(LGraphicsPathSegmentBezier, b3, 3);
    AppendSegment(LGraphicsPathSegmentBezier, b4, 3);
    AppendSegment(LGraphicsPathSegmentClose, nullptr, 0);
    figureOpen = 0;
}

// SetRectangle recognises exactly this Start, three-point polyline and Close, and repeats the
// order of the corners, so the two must change together.
void LGraphicsPath::AddRectangle(float x, float y, float w, float h)
{
    figureOpen = 0;
    LPointF start(x, y);
    AppendSegment(LGraphicsPathSegmentStart, &start, 1);
    figureOpen = 1;
    LPointF rest[3] = {LPointF(x + w, y), LPointF(x + w, y + h), LPointF(x, y + h)};
    AppendSegment(LGraphicsPathSegmentPolyline, rest, 3);
    AppendSegment(LGraphicsPathSegmentClose, nullptr, 0);
    figureOpen = 0;
}

// Replaces the whole path by the rectangle. If it already has AddRectangle's three plain segments,
// the points are overwritten in place, without any use of the pool; any other shape is dropped and
// built anew.
void LGraphicsPath::SetRectangle(float x, float y, float w, float h)
{
    LGraphicsPathSegment* start = first;
    LGraphicsPathSegment* rest = start ? start->next : nullptr;
    LGraphicsPathSegment* close = rest ? rest->next : nullptr;
    if (!close || close->next || start->type != LGraphicsPathSegmentStart || start->pointCount != 1 ||
        !start->points || rest->type != LGraphicsPathSegmentPolyline || rest->pointCount != 3 || !rest->points ||
        close->type != LGraphicsPathSegmentClose || !IsPlainSegment(start) || !IsPlainSegment(rest) ||
        !IsPlainSegment(close)) {
        DeleteSegments();
        AddRectangle(x, y, w, h);
        return;
    }
    // The points AddRectangle gives.
    start->points[0] = LPointF(x, y);
    rest->points[0] = LPointF(x + w, y);
    rest->points[1] = LPointF(x + w, y + h);
    rest->points[2] = LPointF(x, y + h);
    figureOpen = 0;
    // No segment was appended on this way through, so the cached path has to be dropped by hand.
    cacheOwner->DestroyCachedCGPath();
}

// The text is a figure of its own, with the origin held by both its Start and its Text segment.
// SetText comes after the append because it needs the segment that AppendSegment returns.
void LGraphicsPath::AddString(const char* value, const LFontAttributes& font, const LDrawTextFormat& format,
                              const LPointF& origin)
{
    figureOpen = 0;
    AppendSegment(LGraphicsPathSegmentStart, &origin, 1);
    figureOpen = 1;
    LGraphicsPathSegment* segment = AppendSegment(LGraphicsPathSegmentText, &origin, 1);
    segment->SetText(value, font, format);
    AppendSegment(LGraphicsPathSegmentClose, nullptr, 0);
    figureOpen = 0;
}

void LGraphicsPath::CloseFigure()
{
    // Makes a second call harmless, and keeps a Close off an empty figure.
    if (!figureOpen) return;
    AppendSegment(LGraphicsPathSegmentClose, nullptr, 0);
    figureOpen = 0;
}

void LGraphicsPath::AddPath(const LGraphicsPath& source, bool connect)
{
    if (!source.first) {
        DestroyCachedCGPath();
        return;
    }
    // Connecting needs something to connect to. The source's first Start is then skipped: an open
    // A-B with a source C-D gives A, B, D.
    bool joined = first != nullptr && connect;
    bool firstSource = true;
    for (const LGraphicsPathSegment* s = source.first; s; s = s->next, firstSource = false) {
        switch (s->type) {
        case LGraphicsPathSegmentStart:
            if (joined && firstSource) break;
            if (!s->points) break;
            figureOpen = 0;
            AppendSegment(LGraphicsPathSegmentStart, s->points, 1);
            figureOpen = 1;
            break;
        case LGraphicsPathSegmentLine:
            if (s->points) LineTo(s->points[0]);
            break;
        case LGraphicsPathSegmentBezier:
            if (s->pointCount >= 3) AppendSegment(LGraphicsPathSegmentBezier, s->points, 3);
            break;
        case LGraphicsPathSegmentPolyline: AddLines(s->points, (unsigned long)s->pointCount); break;
        case LGraphicsPathSegmentPolyBezier:
            // Splits the points into single Beziers. Adding 2 to i, rather than subtracting it
            // from the unsigned count, keeps counts below 3 from wrapping round.
            for (uint64_t i = 0; i + 2 < s->pointCount; i += 3)
                AppendSegment(LGraphicsPathSegmentBezier, s->points + i, 3);
            break;
        case LGraphicsPathSegmentText:
            // AddString closes the figure itself, so the source's Close that follows finds none
            // open and adds nothing.
            if (s->font && s->textFormat && s->points)
                AddString(s->text.GetBuffer(), *s->font, *s->textFormat, s->points[0]);
            break;
        case LGraphicsPathSegmentClose: CloseFigure(); break;
        default: break;
        }
    }
}

// The plain segments the path holds are filled again in order, keeping their buffers, so that a
// path copied into again and again (a scratch path) costs no segment of the pool or the heap.
void LGraphicsPath::Copy(const LGraphicsPath& source)
{
    // Detaching the segments below would otherwise empty the source before it is read.
    if (&source == this) return;
    // The old segments are detached and the path made a valid empty one, so that AppendSegment can
    // carry on at tail once the spares run out.
    LGraphicsPathSegment* spare = first;
    first = nullptr;
    tail = &first;
    cacheOwner = this;
    DestroyCachedCGPath();
    fillMode = source.fillMode;
    figureOpen = source.figureOpen;
    textMatrix = source.textMatrix;
    for (const LGraphicsPathSegment* s = source.first; s; s = s->next) {
        // Spares with text, fonts or glyphs can't be refilled; GiveSegment deletes them.
        while (spare && !IsPlainSegment(spare)) {
            LGraphicsPathSegment* next = spare->next;
            GiveSegment(spare);
            spare = next;
        }
        LGraphicsPathSegment* copy;
        if (spare) {
            copy = spare;
            spare = spare->next;
            copy->next = nullptr;
            FillSegment(copy, s->type, s->points, (unsigned long)s->pointCount);
            *tail = copy;
            tail = &copy->next;
        } else {
            copy = AppendSegment(s->type, s->points, (unsigned long)s->pointCount);
        }
        // The copy gets its own font and format, while cached glyphs are not taken over.
        if (s->font && s->textFormat) copy->SetText(s->text.GetBuffer(), *s->font, *s->textFormat);
    }
    // A 5-segment path that receives 3 plain ones refills 3 of its own, if plain, and gives up the
    // other 2 here.
    while (spare) {
        LGraphicsPathSegment* next = spare->next;
        GiveSegment(spare);
        spare = next;
    }
}

// --- Transforms ---

void LGraphicsPath::Transform(const LMatrix<float>& m)
{
    for (LGraphicsPathSegment* s = first; s; s = s->next) {
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            LPointF& p = s->points[i];
            // Both results are worked out before p is written, as each needs the old x and y.
            float x = p.x * m.m00 + p.y * m.m10 + m.m30;
            float y = p.x * m.m01 + p.y * m.m11 + m.m31;
            p = LPointF(x, y);
        }
    }
    DestroyCachedCGPath();
}

// The text matrix is shared by every text of the path, so it moves once per call, however many
// texts the path holds.
void LGraphicsPath::Translate(float dx, float dy)
{
    for (LGraphicsPathSegment* s = first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentText) continue;
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            s->points[i].x += dx;
            s->points[i].y += dy;
        }
    }
    // Without a text the matrix stays as it is, so a text added later is not moved by this earlier
    // call.
    if (HasTextSegment()) {
        textMatrix.m30 += dx;
        textMatrix.m31 += dy;
    }
    DestroyCachedCGPath();
}

// Scales about the origin, so distances from it grow as well: a text shift m30 of 10 becomes 20
// with sx 2.
void LGraphicsPath::Scale(float sx, float sy)
{
    for (LGraphicsPathSegment* s = first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentText) continue;
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            s->points[i].x *= sx;
            s->points[i].y *= sy;
        }
    }
    if (HasTextSegment()) {
        // Each pointer is used as the start of a matrix row, which relies on the row's first two
        // floats lying side by side.
        float* rows[4] = {&textMatrix.m00, &textMatrix.m10, &textMatrix.m20, &textMatrix.m30};
        for (float* row : rows) {
            row[0] *= sx;
            row[1] *= sy;
        }
    }
    DestroyCachedCGPath();
}

// Turns about the origin: 90 degrees takes (1, 0) to (0, 1).
void LGraphicsPath::Rotate(float degrees)
{
    if (!first) return;
    float a = degrees * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    for (LGraphicsPathSegment* seg = first; seg; seg = seg->next) {
        if (seg->type == LGraphicsPathSegmentText) continue;
        for (uint64_t i = 0; i < seg->pointCount; ++i) {
            LPointF& p = seg->points[i];
            p = LPointF(p.x * c - p.y * s, p.x * s + p.y * c);
        }
    }
    if (HasTextSegment()) {
        float* rows[4] = {&textMatrix.m00, &textMatrix.m10, &textMatrix.m20, &textMatrix.m30};
        for (float* row : rows) {
            // Saved first, because row[0] is overwritten before row[1] needs its old value. The
            // rows turn by the same formula as the points, so texts and outlines stay together.
            float x = row[0], y = row[1];
            row[0] = x * c - y * s;
            row[1] = x * s + y * c;
        }
    }
    DestroyCachedCGPath();
}
