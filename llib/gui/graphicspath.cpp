// Building, copying and transforming graphics paths.
#include "llib/gui/graphicspath.h"

#include <cmath>
#include <cstring>

typedef LPointTemplate<float> LPointF;

// --- Segments ---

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
    delete[] points;
    points = nullptr;
    pointCount = keep;
    if (keep) {
        points = new LPointF[keep];
        for (unsigned long i = 0; i < keep; ++i) points[i] = source[i];
    }
    return exact;
}

void LGraphicsPathSegment::SetText(const char* value, const LFontAttributes& attributes, const LDrawTextFormat& format)
{
    const char* s = value ? value : "";
    while (*s >= 1 && *s <= 32) ++s;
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

void LGraphicsPath::DeleteSegments()
{
    while (first) {
        LGraphicsPathSegment* next = first->next;
        delete first;
        first = next;
    }
    tail = &first;
}

LGraphicsPathSegment* LGraphicsPath::AppendSegment(int32_t type, const LPointF* points, unsigned long count)
{
    LGraphicsPathSegment* segment = new LGraphicsPathSegment(type);
    if (count) (void)segment->SetPoints(points, count);
    *tail = segment;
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
        AppendSegment(LGraphicsPathSegmentPolyline, points + 1, count - 1);
    }
}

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
    if (last->pointCount == 0 || !last->points) return;
    LPointF p0 = last->points[last->pointCount - 1];
    LGraphicsPathAddQuadraticBezier(path, p0, c, p1);
}

namespace {

void AddArcPieces(LGraphicsPath& path, float x, float y, float w, float h, float startAngle, float sweepAngle,
                  float rotation, bool guard)
{
    double sweep = std::fmax(-360.0, std::fmin(360.0, double(sweepAngle)));
    double theta = std::fmax(-360.0, std::fmin(360.0, double(rotation))) * 0.01745329251;
    double step = sweep < 0 ? -45.0 : 45.0;
    double pieces = std::ceil(sweep / step);
    unsigned n = pieces > 0 ? unsigned(pieces) : 0;
    if (n == 0) return;
    double start = startAngle;
    if (start < 0) start += 360;
    start = std::fmax(0.0, std::fmin(360.0, start));
    double rx = std::fabs(double(w)) / 2, ry = std::fabs(double(h)) / 2;
    double cx = x + rx, cy = y + ry;
    bool degenerate = guard && (std::fabs(ry) <= 2.220446049250313e-16 || std::fabs(rx) <= 2.220446049250313e-16);
    double ct = std::cos(theta), st = std::sin(theta);
    auto point = [&](double eta) {
        return LPointF(float(cx + rx * std::cos(eta) * ct - ry * std::sin(eta) * st),
                       float(cy + rx * std::cos(eta) * st + ry * std::sin(eta) * ct));
    };
    auto deriv = [&](double eta, double& dx, double& dy) {
        dx = -rx * std::sin(eta) * ct - ry * std::cos(eta) * st;
        dy = -rx * std::sin(eta) * st + ry * std::cos(eta) * ct;
    };
    auto parametric = [&](double phiDegrees) {
        if (degenerate) return 0.0;
        double phi = phiDegrees * M_PI / 180.0;
        return std::atan2(std::sin(phi) / ry, std::cos(phi) / rx);
    };
    double done = 0;
    for (unsigned k = 0; k < n; ++k) {
        double e = step + done;
        if (std::fabs(e) > std::fabs(sweep)) e = sweep;
        double eta1 = parametric(start + done), eta2 = parametric(start + e);
        double delta = eta2 - eta1;
        double t = std::tan(delta / 2);
        double alpha = std::sin(delta) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
        double d1x, d1y, d2x, d2y;
        deriv(eta1, d1x, d1y);
        deriv(eta2, d2x, d2y);
        LPointF p1 = point(eta1), p2 = point(eta2);
        LPointF c1(float(p1.x + alpha * d1x), float(p1.y + alpha * d1y));
        LPointF c2(float(p2.x - alpha * d2x), float(p2.y - alpha * d2y));
        if (k == 0) {
            path.AddBezier(p1, c1, c2, p2);
        } else {
            LPointF three[3] = {c1, c2, p2};
            path.AppendSegment(LGraphicsPathSegmentBezier, three, 3);
        }
        done = e;
    }
}

}  // namespace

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
    const float k = 0.5522848f;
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
            for (uint64_t i = 0; i + 2 < s->pointCount; i += 3)
                AppendSegment(LGraphicsPathSegmentBezier, s->points + i, 3);
            break;
        case LGraphicsPathSegmentText:
            if (s->font && s->textFormat && s->points)
                AddString(s->text.GetBuffer(), *s->font, *s->textFormat, s->points[0]);
            break;
        case LGraphicsPathSegmentClose: CloseFigure(); break;
        default: break;
        }
    }
}

void LGraphicsPath::Copy(const LGraphicsPath& source)
{
    if (&source == this) return;
    DeleteSegments();
    cacheOwner = this;
    textMatrix = LMatrix<float>();
    DestroyCachedCGPath();
    fillMode = source.fillMode;
    figureOpen = source.figureOpen;
    textMatrix = source.textMatrix;
    for (const LGraphicsPathSegment* s = source.first; s; s = s->next) {
        LGraphicsPathSegment* copy = AppendSegment(s->type, s->points, (unsigned long)s->pointCount);
        if (s->font && s->textFormat) copy->SetText(s->text.GetBuffer(), *s->font, *s->textFormat);
    }
}

// --- Transforms ---

void LGraphicsPath::Transform(const LMatrix<float>& m)
{
    for (LGraphicsPathSegment* s = first; s; s = s->next) {
        for (uint64_t i = 0; i < s->pointCount; ++i) {
            LPointF& p = s->points[i];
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
    if (HasTextSegment()) {
        textMatrix.m30 += dx;
        textMatrix.m31 += dy;
    }
    DestroyCachedCGPath();
}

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
        float* rows[4] = {&textMatrix.m00, &textMatrix.m10, &textMatrix.m20, &textMatrix.m30};
        for (float* row : rows) {
            row[0] *= sx;
            row[1] *= sy;
        }
    }
    DestroyCachedCGPath();
}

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
            float x = row[0], y = row[1];
            row[0] = x * c - y * s;
            row[1] = x * s + y * c;
        }
    }
    DestroyCachedCGPath();
}
