// Stroke-to-outline. Every straight piece of a figure becomes a rectangle, every corner a join
// wedge, every open end a cap, each polygon turned the same way round, so that their union under
// the non-zero rule is exactly the stroked area. Dashes cut figures into open pieces first.
#include "pathstroke.h"

#include <algorithm>
#include <cmath>

namespace {

using LPSPoint = LPointTemplate<double>;

constexpr double kLPathStrokePi = 3.14159265358979323846;

struct LPSDirection {
    double x = 0;
    double y = 0;
};

// A run of the pen: a polyline, closed or with two ends. A piece of one point (a zero-length
// dash) keeps the direction of the line it sits on, for its caps.
struct LPSPiece {
    std::vector<LPathStrokeVertex> points;
    bool closed = false;
    bool hasDirection = false;
    LPSDirection direction;
};

inline bool LPSFinite(double v)
{
    return std::isfinite(v);
}

inline bool LPSSamePoint(const LPathStrokeVertex& a, const LPathStrokeVertex& b)
{
    return a.x == b.x && a.y == b.y;
}

LPSDirection LPSUnit(const LPathStrokeVertex& a, const LPathStrokeVertex& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::hypot(dx, dy);
    if (!(length > 0)) return {1, 0};
    return {dx / length, dy / length};
}

// --- Flattening ---

class LPSFlattener {
public:
    LPSFlattener(double tolerance_, std::vector<LPathStrokeFigure>& figures_) : tolerance(tolerance_), figures(figures_)
    {
    }

    void MoveTo(double x, double y)
    {
        Finish();
        if (!LPSFinite(x) || !LPSFinite(y)) {
            hasCurrent = false;  // the next line starts a figure of its own
            return;
        }
        open = true;
        current.points.push_back({x, y, false});
        startX = x;
        startY = y;
        hasCurrent = true;
    }

    void LineTo(double x, double y, bool smooth = false)
    {
        if (!LPSFinite(x) || !LPSFinite(y)) return;
        if (!open) {
            // A line without a figure starts one: at the point after a close, else there.
            if (hasCurrent) {
                MoveTo(startX, startY);
            } else {
                MoveTo(x, y);
                return;
            }
        }
        current.points.push_back({x, y, smooth});
        current.drawn = true;
    }

    bool CurveTo(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2, const LPointTemplate<float>& p)
    {
        if (!open) {
            if (hasCurrent)
                MoveTo(startX, startY);
            else
                MoveTo(c1.x, c1.y);
        }
        if (current.points.empty()) return true;
        const LPathStrokeVertex& s = current.points.back();
        const double x0 = s.x, y0 = s.y;
        const double x1 = c1.x, y1 = c1.y, x2 = c2.x, y2 = c2.y, x3 = p.x, y3 = p.y;
        if (!LPSFinite(x1) || !LPSFinite(y1) || !LPSFinite(x2) || !LPSFinite(y2) || !LPSFinite(x3) || !LPSFinite(y3))
            return true;
        // A curve whose control points all lie out of reach of the query point: a line to its end
        // does as well, its pieces and those of its ends' joins being out of reach too.
        if (query && (std::max({x0, x1, x2, x3}) < qx - qReach || std::min({x0, x1, x2, x3}) > qx + qReach ||
                      std::max({y0, y1, y2, y3}) < qy - qReach || std::min({y0, y1, y2, y3}) > qy + qReach)) {
            LineTo(x3, y3);
            return true;
        }
        // Pieces enough that each stays within the tolerance of the curve.
        double ddx = std::max(std::fabs(x0 - 2 * x1 + x2), std::fabs(x1 - 2 * x2 + x3));
        double ddy = std::max(std::fabs(y0 - 2 * y1 + y2), std::fabs(y1 - 2 * y2 + y3));
        double dd = std::hypot(ddx, ddy);
        double wanted = std::ceil(std::sqrt(0.75 * dd / tolerance));
        int n = wanted > 1 ? int(std::min(wanted, 1024.0)) : 1;
        auto at = [&](double t, bool smooth) {
            double u = 1 - t;
            double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            LineTo(a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3, smooth);
        };
        // A short first and last piece give caps and joins at the ends the curve's own tangent.
        const double edge = 1.0 / (64.0 * n);
        at(edge, true);
        for (int i = 1; i < n; ++i) at(double(i) / n, true);
        at(1 - edge, true);
        at(1, false);
        return true;
    }

    // Curves out of reach of the point are taken as lines from here on.
    void KeepOnlyNear(double x, double y, double reach)
    {
        query = true;
        qx = x, qy = y, qReach = reach;
    }

    void Close()
    {
        if (!open) return;
        current.closed = true;
        Finish();
    }

    void Finish()
    {
        if (open && !current.points.empty()) figures.push_back(std::move(current));
        current = LPathStrokeFigure();
        open = false;
    }

private:
    double tolerance;
    std::vector<LPathStrokeFigure>& figures;
    LPathStrokeFigure current;
    bool open = false;
    bool hasCurrent = false;
    double startX = 0;
    double startY = 0;
    bool query = false;
    double qx = 0, qy = 0, qReach = 0;
};

// --- Pieces of the outline ---

class LPSBuilder {
public:
    LPSBuilder(const LPathStrokePen& pen_, double tolerance, LPathStrokeOutline& outline_)
        : pen(pen_), half(pen_.width / 2), outline(outline_), slack(tolerance)
    {
        // The largest arc step whose chord stays within the tolerance of the circle.
        maxStep = tolerance < half ? 2 * std::acos(1 - tolerance / half) : kLPathStrokePi / 2;
        maxStep = std::max(maxStep, kLPathStrokePi / 512);
    }

    void StrokePiece(const LPSPiece& piece)
    {
        const std::vector<LPathStrokeVertex>& p = piece.points;
        if (p.empty()) return;
        if (p.size() == 1) {
            StrokeDot(p[0], piece);
            return;
        }
        const size_t n = p.size();
        const size_t edges = piece.closed ? n : n - 1;
        // Edges reach half the width past their points, square caps half of its diagonal.
        const double reach = half * std::sqrt(2.0);
        for (size_t i = 0; i < edges; ++i)
            if (Near(p[i], p[(i + 1) % n], reach)) Edge(p[i], p[(i + 1) % n]);
        // A join reaches half the width inside a curve, at most the miter's length elsewhere.
        const double joinReach = pen.join == 0 ? half * std::max(std::sqrt(2.0), pen.miterLimit) : reach;
        auto join = [&](size_t a, size_t at, size_t b) {
            if (Near(p[at], p[at], p[at].smooth ? half : joinReach)) Join(p[a], p[at], p[b]);
        };
        for (size_t i = 1; i + 1 < n; ++i) join(i - 1, i, i + 1);
        if (piece.closed) {
            join(n - 2, n - 1, 0);
            join(n - 1, 0, 1);
        } else {
            if (Near(p[0], p[0], reach)) Cap(p[0], Reversed(LPSUnit(p[0], p[1])));
            if (Near(p[n - 1], p[n - 1], reach)) Cap(p[n - 1], LPSUnit(p[n - 2], p[n - 1]));
        }
    }

    // From here on only the polygons that can hold the point are made: those of the edges, caps
    // and joins that come within reach of it.
    void KeepOnlyNear(double x, double y)
    {
        query = true;
        qx = x, qy = y;
    }

private:
    static LPSDirection Reversed(LPSDirection d) { return {-d.x, -d.y}; }

    // Whether the box of a and b, grown by reach (and the flattening's slack), holds the query
    // point; always without one.
    bool Near(const LPathStrokeVertex& a, const LPathStrokeVertex& b, double reach) const
    {
        const double r = reach * 1.01 + slack;
        return !query || (qx >= std::min(a.x, b.x) - r && qx <= std::max(a.x, b.x) + r &&
                          qy >= std::min(a.y, b.y) - r && qy <= std::max(a.y, b.y) + r);
    }

    void Add(std::vector<LPSPoint>& polygon)
    {
        if (polygon.size() < 3) return;
        double area = 0;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
            area += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
        if (area == 0) return;
        if (area < 0) std::reverse(polygon.begin(), polygon.end());
        outline.polygons.push_back(std::move(polygon));
    }

    // Points of the circle of the pen around c from angle start through sweep, ends included.
    void Arc(std::vector<LPSPoint>& polygon, const LPathStrokeVertex& c, double start, double sweep)
    {
        int steps = int(std::ceil(std::fabs(sweep) / maxStep));
        steps = std::max(1, std::min(steps, 4096));
        for (int i = 0; i <= steps; ++i) {
            double a = start + sweep * i / steps;
            polygon.push_back({c.x + half * std::cos(a), c.y + half * std::sin(a)});
        }
    }

    void Edge(const LPathStrokeVertex& a, const LPathStrokeVertex& b)
    {
        LPSDirection d = LPSUnit(a, b);
        double nx = -d.y * half, ny = d.x * half;
        std::vector<LPSPoint> quad = {
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        Add(quad);
    }

    // The corner at p between the lines from a and to b, on the side the pen turns away from.
    void Join(const LPathStrokeVertex& a, const LPathStrokeVertex& p, const LPathStrokeVertex& b)
    {
        LPSDirection d1 = LPSUnit(a, p), d2 = LPSUnit(p, b);
        double cross = d1.x * d2.y - d1.y * d2.x;
        double dot = d1.x * d2.x + d1.y * d2.y;
        if (std::fabs(cross) < 1e-12 && dot > 0) return;  // straight on
        const bool reversal = std::fabs(cross) < 1e-12;
        // The outer side's normals of both lines.
        double s = cross > 0 ? -1 : 1;
        double n1x = -d1.y * s, n1y = d1.x * s, n2x = -d2.y * s, n2y = d2.x * s;
        int join = p.smooth ? 2 : pen.join;
        // A miter reaches half the width over the cosine of half the turn, within the limit.
        const bool mitred = join == 0 && pen.miterLimit * pen.miterLimit * (1 + dot) >= 2;
        if (!Near(p, p, mitred ? half * std::sqrt(2 / (1 + dot)) : half)) return;
        if (join == 2) {
            std::vector<LPSPoint> fan = {{p.x, p.y}};
            double start = std::atan2(n1y, n1x);
            double sweep = reversal ? -kLPathStrokePi : std::atan2(n1x * n2y - n1y * n2x, n1x * n2x + n1y * n2y);
            Arc(fan, p, start, sweep);
            Add(fan);
            return;
        }
        if (reversal) return;  // a bevel or miter of a full turn covers nothing
        std::vector<LPSPoint> wedge = {{p.x, p.y}, {p.x + half * n1x, p.y + half * n1y}};
        if (mitred) {
            double k = half / (1 + dot);
            wedge.push_back({p.x + k * (n1x + n2x), p.y + k * (n1y + n2y)});
        }
        wedge.push_back({p.x + half * n2x, p.y + half * n2y});
        Add(wedge);
    }

    // The cap at an end, u pointing out of the line.
    void Cap(const LPathStrokeVertex& p, LPSDirection u)
    {
        double nx = -u.y * half, ny = u.x * half;
        if (pen.cap == 1) {
            std::vector<LPSPoint> box = {{p.x + nx, p.y + ny},
                                         {p.x + nx + u.x * half, p.y + ny + u.y * half},
                                         {p.x - nx + u.x * half, p.y - ny + u.y * half},
                                         {p.x - nx, p.y - ny}};
            Add(box);
        } else if (pen.cap == 2) {
            std::vector<LPSPoint> halfDisc;
            Arc(halfDisc, p, std::atan2(ny, nx), -kLPathStrokePi);
            Add(halfDisc);
        }
    }

    // A piece of no length: a round pen leaves a disc; a square one, only on a dashed line
    // whose direction is known, a square.
    void StrokeDot(const LPathStrokeVertex& p, const LPSPiece& piece)
    {
        if (!Near(p, p, half * std::sqrt(2.0))) return;
        if (pen.cap == 2) {
            std::vector<LPSPoint> disc;
            Arc(disc, p, 0, 2 * kLPathStrokePi);
            disc.pop_back();
            Add(disc);
        } else if (pen.cap == 1 && piece.hasDirection) {
            Cap(p, piece.direction);
            Cap(p, {-piece.direction.x, -piece.direction.y});
        }
    }

    const LPathStrokePen& pen;
    double half;
    double maxStep = 0;
    LPathStrokeOutline& outline;
    bool query = false;
    double qx = 0, qy = 0;
    double slack;  // the flattening tolerance
};

// The figure's points without repeats (and without a last point equal to the first of a closed
// figure); the smooth mark of a dropped repeat stays with the point kept.
std::vector<LPathStrokeVertex> LPSDistinctPoints(const LPathStrokeFigure& figure)
{
    std::vector<LPathStrokeVertex> out;
    for (const LPathStrokeVertex& v : figure.points) {
        if (!out.empty() && LPSSamePoint(out.back(), v)) {
            out.back().smooth = out.back().smooth && v.smooth;
            continue;
        }
        out.push_back(v);
    }
    if (figure.closed && out.size() > 1 && LPSSamePoint(out.front(), out.back())) out.pop_back();
    if (!out.empty()) out.front().smooth = false;
    if (!figure.closed && !out.empty()) out.back().smooth = false;
    return out;
}

// --- Dashes ---

class LPSDasher {
public:
    // False when the pattern draws a solid line (no lengths, a negative one or all zero).
    bool Init(const LPathStrokePen& pen)
    {
        if (!pen.dashes || pen.dashCount == 0) return false;
        double total = 0;
        for (size_t i = 0; i < pen.dashCount; ++i) {
            if (!(pen.dashes[i] >= 0) || !LPSFinite(pen.dashes[i])) return false;
            total += pen.dashes[i];
        }
        if (!(total > 0)) return false;
        // An odd count repeats with dashes and gaps swapped.
        pattern.assign(pen.dashes, pen.dashes + pen.dashCount);
        if (pattern.size() % 2) {
            pattern.insert(pattern.end(), pen.dashes, pen.dashes + pen.dashCount);
            total *= 2;
        }
        double offset = LPSFinite(pen.dashPhase) ? std::fmod(pen.dashPhase, total) : 0;
        if (offset < 0) offset += total;
        startIndex = 0;
        startOn = true;
        while (offset > 0 && offset >= pattern[startIndex]) {
            offset -= pattern[startIndex];
            startOn = !startOn;
            startIndex = (startIndex + 1) % pattern.size();
        }
        startRemain = pattern[startIndex] - offset;
        return true;
    }

    void Split(const std::vector<LPathStrokeVertex>& points, bool closed, std::vector<LPSPiece>& pieces)
    {
        size_t index = startIndex;
        bool on = startOn;
        double remain = startRemain;
        const size_t first = pieces.size();
        bool startsOn = on;
        bool everOff = !on;
        bool pieceOpen = false;
        const size_t n = points.size();
        const size_t edges = closed ? n : n - 1;
        for (size_t e = 0; e < edges; ++e) {
            const LPathStrokeVertex& a = points[e];
            const LPathStrokeVertex& b = points[(e + 1) % n];
            LPSDirection d = LPSUnit(a, b);
            double length = std::hypot(b.x - a.x, b.y - a.y);
            double at = 0;
            if (on && !pieceOpen) Begin(pieces, a, d, pieceOpen);
            // Bounded so that a pathological pattern cannot loop for ever.
            for (int guard = 0; guard < 1000000; ++guard) {
                double step = std::min(remain, length - at);
                at += step;
                remain -= step;
                if (remain > 0 || at > length) break;
                LPathStrokeVertex here = {a.x + d.x * at, a.y + d.y * at, false};
                if (at >= length) here = b;
                if (on) {
                    Extend(pieces.back(), here);
                    pieceOpen = false;
                    everOff = true;
                }
                on = !on;
                index = (index + 1) % pattern.size();
                remain = pattern[index];
                if (on) Begin(pieces, here, d, pieceOpen);
                if (at >= length && remain > 0) break;
            }
            if (on && pieceOpen) Extend(pieces.back(), b);
        }
        if (!closed) return;
        if (!everOff && pieces.size() == first + 1) {
            // The dash never ended: the closed figure is drawn whole.
            pieces.back().points = points;
            pieces.back().closed = true;
            return;
        }
        // A dash that runs over the figure's start joins the one that began there.
        if (startsOn && pieceOpen && pieces.size() > first + 1) {
            LPSPiece& last = pieces.back();
            LPSPiece& head = pieces[first];
            for (size_t i = 1; i < head.points.size(); ++i) last.points.push_back(head.points[i]);
            if (!last.points.empty()) last.points.back().smooth = false;
            head = std::move(last);
            pieces.pop_back();
        }
    }

private:
    static void Begin(std::vector<LPSPiece>& pieces, const LPathStrokeVertex& at, LPSDirection d, bool& pieceOpen)
    {
        LPSPiece piece;
        piece.points.push_back({at.x, at.y, false});
        piece.hasDirection = true;
        piece.direction = d;
        pieces.push_back(std::move(piece));
        pieceOpen = true;
    }

    static void Extend(LPSPiece& piece, const LPathStrokeVertex& to)
    {
        if (!LPSSamePoint(piece.points.back(), to)) piece.points.push_back(to);
    }

    std::vector<double> pattern;
    size_t startIndex = 0;
    bool startOn = true;
    double startRemain = 0;
};

}  // namespace

// --- Outline queries ---

bool LPathStrokeOutline::Contains(double x, double y) const
{
    int winding = 0;
    for (const std::vector<LPSPoint>& polygon : polygons) {
        const size_t n = polygon.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const LPSPoint& a = polygon[j];
            const LPSPoint& b = polygon[i];
            double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y) {
                if (b.y > y && side > 0) ++winding;
            } else if (b.y <= y && side < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

bool LPathStrokeOutline::GetBounds(double& left, double& top, double& right, double& bottom) const
{
    left = top = INFINITY;
    right = bottom = -INFINITY;
    for (const std::vector<LPSPoint>& polygon : polygons) {
        for (const LPSPoint& p : polygon) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    }
    return left <= right && top <= bottom;
}

// --- Flattening and stroking ---

double LPathStrokeTolerance(double width)
{
    double w = std::fabs(width);
    if (!LPSFinite(w)) w = 1;
    return std::max(1e-4, std::min(0.02, w * 0.005));
}

namespace {

// Hands the non-text segments to a walker: MoveTo, LineTo, CurveTo (false stops the walk), Close
// and a last Finish. False when the walker stopped it.
template <class Walker>
bool LPSWalk(const LGraphicsPathSegment* first, Walker& walk)
{
    for (const LGraphicsPathSegment* s = first; s; s = s->next) {
        const LPointTemplate<float>* p = s->points;
        switch (s->type) {
        case LGraphicsPathSegmentStart:
            if (p && s->pointCount) walk.MoveTo(p[0].x, p[0].y);
            break;
        case LGraphicsPathSegmentLine:
            if (p && s->pointCount) walk.LineTo(p[0].x, p[0].y);
            break;
        case LGraphicsPathSegmentPolyline:
            for (uint64_t i = 0; p && i < s->pointCount; ++i) walk.LineTo(p[i].x, p[i].y);
            break;
        case LGraphicsPathSegmentBezier:
        case LGraphicsPathSegmentPolyBezier:
            for (uint64_t i = 0; p && i + 2 < s->pointCount; i += 3)
                if (!walk.CurveTo(p[i], p[i + 1], p[i + 2])) return false;
            break;
        case LGraphicsPathSegmentClose: walk.Close(); break;
        default: break;
        }
    }
    walk.Finish();
    return true;
}

void LPSFlatten(const LGraphicsPathSegment* first, LPSFlattener& flat)
{
    (void)LPSWalk(first, flat);
}

}  // namespace

void LPathStrokeFlatten(const LGraphicsPathSegment* first, double tolerance, std::vector<LPathStrokeFigure>& figures)
{
    if (!(tolerance > 0)) tolerance = 0.02;
    LPSFlattener flat(tolerance, figures);
    LPSFlatten(first, flat);
}

namespace {

// The pieces of one figure stroked into the builder's outline.
void LPSStrokeFigure(LPSBuilder& builder, LPSDasher& dasher, bool dashed, const LPathStrokeFigure& figure,
                     std::vector<LPSPiece>& pieces)
{
    if (!figure.drawn) return;  // a start alone draws nothing
    pieces.clear();
    std::vector<LPathStrokeVertex> points = LPSDistinctPoints(figure);
    if (points.empty()) return;
    if (points.size() == 1) {
        // A figure of one point: only a round pen leaves a mark, a dot, dashed or not.
        LPSPiece dot;
        dot.points = points;
        pieces.push_back(std::move(dot));
    } else if (dashed) {
        dasher.Split(points, figure.closed, pieces);
    } else {
        LPSPiece whole;
        whole.points = std::move(points);
        whole.closed = figure.closed;
        pieces.push_back(std::move(whole));
    }
    for (const LPSPiece& piece : pieces) builder.StrokePiece(piece);
}

}  // namespace

void LPathStrokeBuildOutline(const std::vector<LPathStrokeFigure>& figures, const LPathStrokePen& pen,
                             double tolerance, LPathStrokeOutline& outline)
{
    outline.polygons.clear();
    if (!(pen.width > 0) || !LPSFinite(pen.width)) return;
    if (!(tolerance > 0)) tolerance = LPathStrokeTolerance(pen.width);
    LPSBuilder builder(pen, tolerance, outline);
    LPSDasher dasher;
    const bool dashed = dasher.Init(pen);
    std::vector<LPSPiece> pieces;
    for (const LPathStrokeFigure& figure : figures) LPSStrokeFigure(builder, dasher, dashed, figure, pieces);
}

bool LPathStrokeContains(const LGraphicsPathSegment* first, const LPathStrokePen& pen, double tolerance, double x,
                         double y)
{
    if (!(pen.width > 0) || !LPSFinite(pen.width)) return false;
    if (!(tolerance > 0)) tolerance = LPathStrokeTolerance(pen.width);
    // How far a polygon reaches past the points it is made from: half the width at edges and
    // round caps and joins (their arcs are inscribed), more at square caps and miters.
    const double miter = pen.join == 0 ? std::max(pen.miterLimit, 1.0) : 1.0;
    const double reach = 0.5 * pen.width * std::max(std::sqrt(2.0), miter) * 1.01 + tolerance;
    std::vector<LPathStrokeFigure> figures;
    LPSFlattener flat(tolerance, figures);
    flat.KeepOnlyNear(x, y, reach);
    LPSFlatten(first, flat);
    LPathStrokeOutline outline;
    LPSBuilder builder(pen, tolerance, outline);
    builder.KeepOnlyNear(x, y);
    LPSDasher dasher;
    const bool dashed = dasher.Init(pen);
    std::vector<LPSPiece> pieces;
    // The polygons are all counter-clockwise, so the point is inside their union exactly when it
    // is inside one of them: polygons out of reach are not made, figures out of reach not
    // stroked at all.
    for (const LPathStrokeFigure& figure : figures) {
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (const LPathStrokeVertex& v : figure.points) {
            left = std::min(left, v.x), right = std::max(right, v.x);
            top = std::min(top, v.y), bottom = std::max(bottom, v.y);
        }
        if (!(x >= left - reach && x <= right + reach && y >= top - reach && y <= bottom + reach)) continue;
        outline.polygons.clear();
        LPSStrokeFigure(builder, dasher, dashed, figure, pieces);
        if (outline.Contains(x, y)) return true;
    }
    return false;
}

// --- Extents without an outline ---

namespace {

// The box of the stroked area, grown point by point while the segments are walked as the
// flattener walks them (the same figures, the same points dropped), each edge a line or a whole
// curve.
class LPSExtents {
public:
    explicit LPSExtents(const LPathStrokePen& pen_) : pen(pen_), half(pen_.width / 2) {}

    void MoveTo(double x, double y)
    {
        Finish();
        if (!LPSFinite(x) || !LPSFinite(y)) {
            hasCurrent = false;
            return;
        }
        open = hasCurrent = true;
        drawn = false;
        edges = 0;
        startX = curX = x;
        startY = curY = y;
    }

    void LineTo(double x, double y)
    {
        if (!LPSFinite(x) || !LPSFinite(y)) return;
        if (!open) {
            if (!hasCurrent) {
                MoveTo(x, y);
                return;
            }
            MoveTo(startX, startY);
        }
        drawn = true;
        if (x == curX && y == curY) return;
        const LPSDirection d = Unit(x - curX, y - curY);
        EdgeStart(d);
        EdgeEnd(x, y, d);
    }

    // False for a curve that may bend tighter than half the width somewhere.
    bool CurveTo(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2, const LPointTemplate<float>& p)
    {
        if (!open) {
            if (hasCurrent)
                MoveTo(startX, startY);
            else
                MoveTo(c1.x, c1.y);
            if (!open) return true;
        }
        const double x0 = curX, y0 = curY;
        const double x1 = c1.x, y1 = c1.y, x2 = c2.x, y2 = c2.y, x3 = p.x, y3 = p.y;
        if (!LPSFinite(x1) || !LPSFinite(y1) || !LPSFinite(x2) || !LPSFinite(y2) || !LPSFinite(x3) || !LPSFinite(y3))
            return true;
        drawn = true;
        if (x1 == x0 && y1 == y0 && x2 == x0 && y2 == y0 && x3 == x0 && y3 == y0) return true;
        // The derivative runs inside the triangle of h0, h1 and h2, the second derivative between
        // its values at the ends: the curvature stays below bend / reach^2.
        const double h0x = 3 * (x1 - x0), h0y = 3 * (y1 - y0), h1x = 3 * (x2 - x1), h1y = 3 * (y2 - y1);
        const double h2x = 3 * (x3 - x2), h2y = 3 * (y3 - y2);
        const double bend = 6 * std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                         std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
        const double reach = OriginDistance(h0x, h0y, h1x, h1y, h2x, h2y);
        if (!(half * bend < reach * reach)) return false;
        EdgeStart(Unit(h0x, h0y));
        // Where the curve turns back along an axis, its offsets do too, half the width out.
        auto at = [&](double t, bool alongX) {
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            const double x = a * x0 + b * x1 + c * x2 + d * x3, y = a * y0 + b * y1 + c * y2 + d * y3;
            if (alongX) {
                Add(x - half, y);
                Add(x + half, y);
            } else {
                Add(x, y - half);
                Add(x, y + half);
            }
        };
        TurningPoints(h0x, h1x, h2x, [&](double t) { at(t, true); });
        TurningPoints(h0y, h1y, h2y, [&](double t) { at(t, false); });
        EdgeEnd(x3, y3, Unit(h2x, h2y));
        return true;
    }

    void Close()
    {
        if (!open) return;
        if (edges > 0) {
            if (curX != startX || curY != startY) {
                const LPSDirection d = Unit(startX - curX, startY - curY);
                EdgeStart(d);
                EdgeEnd(startX, startY, d);
            }
            Join(startX, startY, lastOut, firstIn);
        } else if (drawn) {
            Dot(startX, startY);
        }
        open = false;
    }

    void Finish()
    {
        if (!open) return;
        open = false;
        if (!drawn) return;
        if (edges == 0) {
            Dot(startX, startY);
            return;
        }
        Cap(startX, startY, {-firstIn.x, -firstIn.y});
        Cap(curX, curY, lastOut);
    }

    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

private:
    static LPSDirection Unit(double dx, double dy)
    {
        const double length = std::hypot(dx, dy);
        if (!(length > 0)) return {1, 0};
        return {dx / length, dy / length};
    }

    // The distance from the origin to the triangle of the three points; 0 inside it.
    static double OriginDistance(double ax, double ay, double bx, double by, double cx, double cy)
    {
        const double d1 = (bx - ax) * -ay - (by - ay) * -ax;
        const double d2 = (cx - bx) * -by - (cy - by) * -bx;
        const double d3 = (ax - cx) * -cy - (ay - cy) * -cx;
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return 0;
        auto toSegment = [](double px, double py, double qx, double qy) {
            const double ex = qx - px, ey = qy - py, ee = ex * ex + ey * ey;
            const double t = ee > 0 ? std::max(0.0, std::min(1.0, -(px * ex + py * ey) / ee)) : 0;
            return std::hypot(px + t * ex, py + t * ey);
        };
        return std::min({toSegment(ax, ay, bx, by), toSegment(bx, by, cx, cy), toSegment(cx, cy, ax, ay)});
    }

    // Calls found(t) for each t strictly between 0 and 1 where the quadratic Bezier of a, b and c
    // (one coordinate of the derivative) is 0.
    template <class Found>
    static void TurningPoints(double a, double b, double c, Found found)
    {
        const double qa = a - 2 * b + c, qb = 2 * (b - a), qc = a;
        auto take = [&](double t) {
            if (t > 0 && t < 1) found(t);
        };
        if (qa == 0) {
            if (qb != 0) take(-qc / qb);
            return;
        }
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return;
        const double root = std::sqrt(disc);
        take((-qb - root) / (2 * qa));
        if (root > 0) take((-qb + root) / (2 * qa));
    }

    void Add(double x, double y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }

    // The ends of the pen across the line at p.
    void Across(double x, double y, LPSDirection d)
    {
        Add(x - d.y * half, y + d.x * half);
        Add(x + d.y * half, y - d.x * half);
    }

    void EdgeStart(LPSDirection d)
    {
        if (edges == 0)
            firstIn = d;
        else
            Join(curX, curY, lastOut, d);
        Across(curX, curY, d);
    }

    void EdgeEnd(double x, double y, LPSDirection d)
    {
        Across(x, y, d);
        lastOut = d;
        curX = x;
        curY = y;
        ++edges;
    }

    // The points of the pen's circle around (x, y) on the axes, those between n1 and n2 going the
    // way of sign (n1 and n2 of unit length).
    void RoundExtremes(double x, double y, LPSDirection n1, LPSDirection n2, double sign)
    {
        static const LPSDirection kAxes[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const LPSDirection& e : kAxes)
            if (sign * (n1.x * e.y - n1.y * e.x) >= 0 && sign * (e.x * n2.y - e.y * n2.x) >= 0)
                Add(x + half * e.x, y + half * e.y);
    }

    // The corner at (x, y) from direction d1 to d2, as the outline's join wedge reaches.
    void Join(double x, double y, LPSDirection d1, LPSDirection d2)
    {
        const double cross = d1.x * d2.y - d1.y * d2.x;
        const double dot = d1.x * d2.x + d1.y * d2.y;
        if (std::fabs(cross) < 1e-12 && dot > 0) return;
        const bool reversal = std::fabs(cross) < 1e-12;
        const double s = cross > 0 ? -1 : 1;
        const LPSDirection n1 = {-d1.y * s, d1.x * s}, n2 = {-d2.y * s, d2.x * s};
        if (pen.join == 2) {
            RoundExtremes(x, y, n1, n2, reversal ? -1.0 : (cross > 0 ? 1.0 : -1.0));
            return;
        }
        if (reversal) return;
        if (pen.join == 0 && pen.miterLimit * pen.miterLimit * (1 + dot) >= 2) {
            const double k = half / (1 + dot);
            Add(x + k * (n1.x + n2.x), y + k * (n1.y + n2.y));
        }
    }

    // The cap at an end, u pointing out of the line.
    void Cap(double x, double y, LPSDirection u)
    {
        if (pen.cap == 1) {
            Add(x - u.y * half + u.x * half, y + u.x * half + u.y * half);
            Add(x + u.y * half + u.x * half, y - u.x * half + u.y * half);
        } else if (pen.cap == 2) {
            const LPSDirection n = {-u.y, u.x};
            RoundExtremes(x, y, n, {-n.x, -n.y}, -1);
        }
    }

    // A figure of one point: a round pen leaves a disc.
    void Dot(double x, double y)
    {
        if (pen.cap != 2) return;
        Add(x - half, y - half);
        Add(x + half, y + half);
    }

    const LPathStrokePen& pen;
    double half;
    bool open = false, hasCurrent = false, drawn = false;
    unsigned edges = 0;
    double startX = 0, startY = 0, curX = 0, curY = 0;
    LPSDirection firstIn, lastOut;
};

}  // namespace

bool LPathStrokeExtents(const LGraphicsPathSegment* first, const LPathStrokePen& pen, double& left, double& top,
                        double& right, double& bottom)
{
    if (!(pen.width > 0) || !LPSFinite(pen.width)) {
        left = top = INFINITY;
        right = bottom = -INFINITY;
        return true;
    }
    LPSExtents walk(pen);
    if (!LPSWalk(first, walk)) return false;
    const bool empty = !(walk.left <= walk.right && walk.top <= walk.bottom);
    if (!empty && !(LPSFinite(walk.left) && LPSFinite(walk.top) && LPSFinite(walk.right) && LPSFinite(walk.bottom)))
        return false;
    left = walk.left;
    top = walk.top;
    right = walk.right;
    bottom = walk.bottom;
    return true;
}
