/*
 * Builds the outlines, anchor tables and kind table of catalogue 9. Each outline builder works in
 * a box centred on the origin, y growing downwards, and appends its figures to the path it is
 * given. The two rounded bubbles share helpers that draw parts of one figure, so their order of
 * calls matters, while the thinking bubbles close a cloud before adding a trail.
 * KDMakeAnnotationFactory passes the kind table to the shared path-kind code, so a kind's number
 * and its row must agree.
 */
#include "catalogues/symbol_annotation.h"

#include <algorithm>
#include <cmath>

#include "catalogues/pathkind.h"
#include "catalogues/symbol_flowchart.h"
#include "llib/gui/graphicspath.h"

using KDPoint = LPointTemplate<float>;

static void KDClosedPolygon(LGraphicsPath& path, const KDPoint* points, unsigned count)
{
    path.AddLines(points, count);
    path.CloseFigure();
}

// --- Talking bubbles ---

// The points of the ellipse at x = 0.6 w and 0.8 w on its lower half, on the side of sign, and
// their ray angles in degrees.
struct KDBubbleTail {
    KDPoint p6, p8;
    float theta6, theta8;
};

// Solves the ellipse equation for y. A half-size of (10, 10) with sign 1 gives p6 = (6, 8) at
// 53.13 degrees and p8 = (8, 6) at 36.87; sign -1 gives (-6, 8) at 126.87 and (-8, 6) at 143.13.
// The larger angle thus belongs to p6 on the right and to p8 on the left.
static KDBubbleTail KDMakeBubbleTail(const Vec2<float>& halfSize, float sign)
{
    const float w = halfSize.x, h = halfSize.y;
    KDBubbleTail t;
    // (x / w) is the ratio itself, so a width of 0 stays finite.
    const float y6 = std::sqrt((1 - 0.6f * 0.6f) * h * h), y8 = std::sqrt(h * h * (1 - 0.8f * 0.8f));
    t.p6 = KDPoint(sign * 0.6f * w, y6);
    t.p8 = KDPoint(sign * 0.8f * w, y8);
    t.theta6 = float(std::atan2(t.p6.y, t.p6.x) * 57.2957795131);
    t.theta8 = float(std::atan2(t.p8.y, t.p8.x) * 57.2957795131);
    return t;
}

void KDTalkingBubblePathRightMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDBubbleTail t = KDMakeBubbleTail(halfSize, 1);
    const KDPoint tip(w, h);
    // The arc goes the long way round from p6 to p8 and leaves only the gap for the tail. Adding
    // 360 turns the negative difference into that sweep: at half-size (10, 10) it is 36.87 - 53.13
    // + 360 = 343.74 degrees.
    path.AddArc(-w, -h, 2 * w, 2 * h, t.theta6, t.theta8 - t.theta6 + 360);
    path.AddLine(t.p8, tip);
    path.AddLine(t.p6, tip);
    path.CloseFigure();
}

void KDTalkingBubblePathLeftMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDBubbleTail t = KDMakeBubbleTail(halfSize, -1);
    const KDPoint tip(-w, h);
    // Starts at p8, not p6, because theta8 is the larger angle here; the other order would give a
    // sweep above 360.
    path.AddArc(-w, -h, 2 * w, 2 * h, t.theta8, t.theta6 - t.theta8 + 360);
    path.AddLine(t.p6, tip);
    path.AddLine(t.p8, tip);
    path.CloseFigure();
}

// The rounded box's top edge and right side down to the bottom-right corner (radius r).
static void KDBubble2RightHalf(LGraphicsPath& path, float w, float h, float r)
{
    const float d = 2 * r;
    path.AddLine(-(w - r), -h, w - r, -h);
    path.AddArc(w - d, -h, d, d, -90, 90);
    path.LineTo(KDPoint(w, h - r));
    path.AddArc(w - d, h - d, d, d, 0, 90);
}

// From the bottom edge at x = from up the left side to the top-left corner; closed.
static void KDBubble2LeftHalf(LGraphicsPath& path, float w, float h, float r, float from)
{
    const float d = 2 * r;
    // The figure must still be open at (from, h), so this follows KDBubble2RightHalf and the tail.
    // The last arc ends at (-(w - r), -h), where the right half began.
    path.AddLine(from, h, -(w - r), h);
    path.AddArc(-w, h - d, d, d, 90, 90);
    path.LineTo(KDPoint(-w, -(h - r)));
    path.AddArc(-w, -h, d, d, 180, 90);
    path.CloseFigure();
}

void KDTalkingBubble2PathRightMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float r = 0.4f * std::min(w, h);
    KDBubble2RightHalf(path, w, h, r);
    path.LineTo(KDPoint(0.7f * w, h));
    // The tail has its tip at (0.2 w, 1.6 h), which is 0.6 h below the half-size box, and returns
    // to the bottom edge at x = 0. That x has to equal the last argument of KDBubble2LeftHalf.
    path.AddBezier(KDPoint(0.5f * w, h), KDPoint(0.5f * w, 1.2f * h), KDPoint(0.4f * w, 1.4f * h),
                   KDPoint(0.2f * w, 1.6f * h));
    path.AddBezier(KDPoint(0.2f * w, 1.6f * h), KDPoint(0.2f * w, 1.4f * h), KDPoint(0.2f * w, 1.1f * h),
                   KDPoint(0, h));
    KDBubble2LeftHalf(path, w, h, r, 0);
}

// Deliberate: not the mirror of the right tail (1.2 h and 1.1 h swap, and no line to 0.7 w).
void KDTalkingBubble2PathLeftMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float r = 0.4f * std::min(w, h);
    KDBubble2RightHalf(path, w, h, r);
    path.LineTo(KDPoint(0, h));
    path.AddBezier(KDPoint(0, h), KDPoint(-0.2f * w, 1.2f * h), KDPoint(-0.2f * w, 1.4f * h),
                   KDPoint(-0.2f * w, 1.6f * h));
    path.AddBezier(KDPoint(-0.2f * w, 1.6f * h), KDPoint(-0.4f * w, 1.4f * h), KDPoint(-0.5f * w, 1.1f * h),
                   KDPoint(-0.5f * w, h));
    KDBubble2LeftHalf(path, w, h, r, -0.5f * w);
}

// --- Thinking bubbles ---

float KDThinkingBubbleTrail(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The negated comparison turns away NaN as well as zero and negative heights.
    if (!(h > 0)) return 0;
    const float s = ((0.2f * w) * (0.2f * w) + (0.2f * h) * (0.2f * h)) / (0.4f * h);
    // A tiny h or a huge w can still overflow; 0 then shrinks the trail to a point instead of
    // putting infinite coordinates in the path.
    return std::isfinite(s) ? s : 0;
}

// The cloud: twelve curves, each from the end of the one before, in units of (u, v); closed.
static void KDThinkingCloud(LGraphicsPath& path, float u, float v)
{
    // Each row holds start, two control points and end. No x is beyond 1.3 and no y beyond 1.6 in
    // size, and a Bezier curve stays within the hull of its points, so dividing the half-size by
    // 1.3 and 1.6 keeps the cloud in its box. Larger entries need other divisors, also in
    // KDThinkingTrail.
    static const float k[12][8] = {
        {0.8f, 0.8f, 0.8f, 1.3f, 0.6f, 1.3f, 0.4f, 1.2f},       {0.4f, 1.2f, 0.3f, 1.6f, 0.1f, 1.6f, 0, 1.6f},
        {0, 1.6f, -0.1f, 1.6f, -0.2f, 1.6f, -0.4f, 1.2f},        {-0.4f, 1.2f, -0.6f, 1.3f, -0.8f, 1.3f, -0.8f, 0.8f},
        {-0.8f, 0.8f, -1.3f, 0.7f, -1.3f, 0.3f, -1.2f, 0},       {-1.2f, 0, -1.3f, -0.3f, -1.3f, -0.7f, -0.8f, -0.8f},
        {-0.8f, -0.8f, -0.8f, -1.3f, -0.6f, -1.3f, -0.4f, -1.2f}, {-0.4f, -1.2f, -0.3f, -1.6f, -0.2f, -1.6f, 0, -1.6f},
        {0, -1.6f, 0.1f, -1.6f, 0.2f, -1.6f, 0.4f, -1.2f},        {0.4f, -1.2f, 0.6f, -1.3f, 0.8f, -1.3f, 0.8f, -0.8f},
        {0.8f, -0.8f, 1.3f, -0.7f, 1.3f, -0.3f, 1.2f, 0},         {1.2f, 0, 1.3f, 0.3f, 1.3f, 0.7f, 0.8f, 0.8f},
    };
    for (const auto& c : k)
        path.AddBezier(KDPoint(c[0] * u, c[1] * v), KDPoint(c[2] * u, c[3] * v), KDPoint(c[4] * u, c[5] * v),
                       KDPoint(c[6] * u, c[7] * v));
    path.CloseFigure();
}

// The trail of four ellipses, one open figure joined from each ellipse's angle-0 point to the
// next one's. sign -1 mirrors the boxes about the vertical axis.
static void KDThinkingTrail(LGraphicsPath& path, const Vec2<float>& halfSize, float sign)
{
    const float u = halfSize.x / 1.3f, v = halfSize.y / 1.6f;
    const float s = KDThinkingBubbleTrail(halfSize);
    // Right-hand boxes: x offset from 0.8 u, y offset from 0.8 v, width and height, in s.
    static const float boxes[4][4] = {{0, 0, 0.6f, 0.6f}, {0.3f, 0.4f, 0.6f, 0.4f}, {0.8f, 0.6f, 0.4f, 0.3f},
                                      {1.2f, 0.8f, 0.3f, 0.2f}};
    for (const auto& b : boxes) {
        const float x = 0.8f * u + b[0] * s, width = b[2] * s;
        // AddArc takes the left edge, so the mirror image of x to x + width begins at -(x +
        // width). Only the boxes are mirrored; each arc still starts at its right end.
        const float left = sign > 0 ? x : -(x + width);
        path.AddArc(left, 0.8f * v + b[1] * s, width, b[3] * s, 0, 360);
    }
}

void KDThinkingBubblePathRightMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDThinkingCloud(path, halfSize.x / 1.3f, halfSize.y / 1.6f);
    KDThinkingTrail(path, halfSize, 1);
}

void KDThinkingBubblePathLeftMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDThinkingCloud(path, halfSize.x / 1.3f, halfSize.y / 1.6f);
    KDThinkingTrail(path, halfSize, -1);
}

// --- The other marks ---

void KDNoteStickerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint sheet[] = {{-w, -h}, {w, -h}, {w, h}, {-0.7f * w, h}, {-w, 0.4f * h}};
    KDClosedPolygon(path, sheet, 5);
    // Joins the two ends of the cut corner through its inner corner, and stays open because the
    // sheet already has the third side. The 0.7 and 0.4 must match those in sheet.
    const KDPoint fold[] = {{-0.7f * w, h}, {-0.7f * w, 0.4f * h}, {-w, 0.4f * h}};
    path.AddLines(fold, 3);
}

// The pentagram's chords through the outer points of a unit star meet at its inner points;
// scaling the axes keeps those meetings, so the star of any half-size (also a flat one) is the
// unit star scaled.
static KDPoint KDChordMeeting(KDPoint a, KDPoint b, KDPoint c, KDPoint d)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    // Solves a + t r = c + u s for t by crossing both sides with s. Parallel chords would make the
    // divisor 0. For the star's first meeting r = (0.65, 2) and s = (2, 0), so t = -1.6 / -4 = 0.4
    // and the point is (0.26, -0.2).
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / (rx * sy - ry * sx);
    return KDPoint(float(a.x + t * rx), float(a.y + t * ry));
}

// Scales only after the inner points are found: chords scaled beforehand would give KDChordMeeting
// a divisor of 0 when either half-size is 0.
void KDStarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const KDPoint o[5] = {{0, -1}, {1, -0.2f}, {0.65f, 1}, {-0.65f, 1}, {-1, -0.2f}};
    // in[i] lies between o[i] and the next outer point, so the loop below can alternate the two
    // lists.
    const KDPoint in[5] = {KDChordMeeting(o[0], o[2], o[4], o[1]), KDChordMeeting(o[0], o[2], o[1], o[3]),
                           KDChordMeeting(o[1], o[3], o[2], o[4]), KDChordMeeting(o[2], o[4], o[3], o[0]),
                           KDChordMeeting(o[3], o[0], o[4], o[1])};
    KDPoint p[10];
    for (int i = 0; i < 5; ++i) {
        p[2 * i] = KDPoint(o[i].x * halfSize.x, o[i].y * halfSize.y);
        p[2 * i + 1] = KDPoint(in[i].x * halfSize.x, in[i].y * halfSize.y);
    }
    KDClosedPolygon(path, p, 10);
}

void KDPlusPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float c = 0.1f * std::min(w, h);
    const KDPoint p[] = {{-c, -h}, {c, -h}, {c, -c}, {w, -c},  {w, c},   {c, c},
                         {c, h},   {-c, h}, {-c, c}, {-w, c}, {-w, -c}, {-c, -c}};
    KDClosedPolygon(path, p, 12);
}

void KDExclamationPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // m sets the widths and the dot, h the length of the bar. At half-size (2, 5) the bar ends at
    // y = 2.5 and the dot spans 3.4 to 5; from m = 0.625 h on, the dot reaches the bar.
    const float m = std::min(w, h);
    const KDPoint bar[] = {{-0.6f * m, -h}, {0.6f * m, -h}, {0.4f * m, 0.5f * h}, {-0.4f * m, 0.5f * h}};
    KDClosedPolygon(path, bar, 4);
    KDCirclePath(path, 0, h - 0.4f * m, 0.4f * m);
}

// --- Anchors ---

static const KDAnchor kKDTalkingLeftAnchors[] = {{0, 0, 15}, {-1, 1, 9}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
// x and y are fractions of the half-size. The third value is a bit mask that follows the anchor's
// side: 1 left, 2 right, 4 top, 8 bottom, added at corners. The tip of the right tail at (1, 1)
// thus has 2 + 8 = 10.
static const KDAnchor kKDTalkingRightAnchors[] = {{0, 0, 15}, {1, 1, 10}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
static const KDAnchor kKDTalking2Anchors[] = {{0, 0, 15},  {-0.9f, -1, 5}, {-0.9f, 1, 9}, {0.9f, -1, 6}, {0.9f, 1, 10},
                                              {0, -1, 4},  {0, 1, 8},      {-1, 0, 1},    {1, 0, 2}};
static const KDAnchor kKDThinkingLeftAnchors[] = {{0, 0, 15}, {-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8},
                                                  {-1, 0.9f, 9}};
static const KDAnchor kKDThinkingRightAnchors[] = {{0, 0, 15}, {-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8},
                                                   {1, 0.9f, 10}};
static const KDAnchor kKDNoteStickerAnchors[] = {{0, 0, 15}, {-1, -1, 5}, {1, -1, 6}, {1, 1, 10},
                                                 {0, -1, 4}, {0, 1, 8},   {-1, 0, 1}, {1, 0, 2}};
// After the centre come the five outer points of o in KDStarPathMake; the two lists have to change
// together.
static const KDAnchor kKDStarAnchors[] = {{0, 0, 15}, {-0.65f, 1, 9}, {0.65f, 1, 10}, {0, -1, 4}, {-1, -0.2f, 1},
                                          {1, -0.2f, 2}};
static const KDAnchor kKDInfinityAnchors[] = {{0, 0, 15},         {-0.5f, -0.6f, 5}, {-0.5f, 0.6f, 9},
                                              {0.5f, -0.6f, 6},   {0.5f, 0.6f, 10},  {-1, 0, 1},
                                              {1, 0, 2}};
static const KDAnchor kKDExclamationAnchors[] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}};

// --- The catalogue ---

extern const KDPathKind kKDAnnotationKinds[11];

// The last number is the row in kKDAnnotationKinds, whose rows name these factories in turn. The
// extern declaration above lets both sides refer to each other.
KD_PATH_KIND(KDSymbolTalkingBubbleLeft, 9, kKDAnnotationKinds, 0);
KD_PATH_KIND(KDSymbolTalkingBubbleRight, 9, kKDAnnotationKinds, 1);
KD_PATH_KIND(KDSymbolTalkingBubble2Left, 9, kKDAnnotationKinds, 2);
KD_PATH_KIND(KDSymbolTalkingBubble2Right, 9, kKDAnnotationKinds, 3);
KD_PATH_KIND(KDSymbolThinkingBubbleLeft, 9, kKDAnnotationKinds, 4);
KD_PATH_KIND(KDSymbolThinkingBubbleRight, 9, kKDAnnotationKinds, 5);
KD_PATH_KIND(KDSymbolNoteSticker, 9, kKDAnnotationKinds, 6);
KD_PATH_KIND(KDSymbolStar, 9, kKDAnnotationKinds, 7);
KD_PATH_KIND(KDSymbolPlus, 9, kKDAnnotationKinds, 8);
KD_PATH_KIND(KDSymbolInfinity, 9, kKDAnnotationKinds, 9);
KD_PATH_KIND(KDSymbolExclamation, 9, kKDAnnotationKinds, 10);

// Name is pasted to Factory, so it must be a name given to KD_PATH_KIND above. A kind that needs
// other flags or one of the fields left null here has to be written out in full.
#define KD_ANNOTATION(name, w, h, anchors, outline, iw, ih, Name)                                                  \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iw, ih, nullptr, kKDPathKindNoAutoAnchor, nullptr,     \
     KDFactoryNew<Name##Factory>}

const KDPathKind kKDAnnotationKinds[11] = {
    KD_ANNOTATION("Talking Bubble Left", 16, 10, kKDTalkingLeftAnchors, KDTalkingBubblePathLeftMake, 0.7f, 0.5f,
                  KDSymbolTalkingBubbleLeft),
    KD_ANNOTATION("Talking Bubble Right", 16, 10, kKDTalkingRightAnchors, KDTalkingBubblePathRightMake, 0.7f, 0.5f,
                  KDSymbolTalkingBubbleRight),
    KD_ANNOTATION("Talking Bubble2 Left", 16, 10, kKDTalking2Anchors, KDTalkingBubble2PathLeftMake, 0.7f, 0.5f,
                  KDSymbolTalkingBubble2Left),
    KD_ANNOTATION("Talking Bubble2 Right", 16, 10, kKDTalking2Anchors, KDTalkingBubble2PathRightMake, 0.7f, 0.5f,
                  KDSymbolTalkingBubble2Right),
    KD_ANNOTATION("Thinking Bubble Left", 16, 10, kKDThinkingLeftAnchors, KDThinkingBubblePathLeftMake, 0.7f, 0.5f,
                  KDSymbolThinkingBubbleLeft),
    KD_ANNOTATION("Thinking Bubble Right", 16, 10, kKDThinkingRightAnchors, KDThinkingBubblePathRightMake, 0.7f,
                  0.5f, KDSymbolThinkingBubbleRight),
    KD_ANNOTATION("Note Sticker", 10, 16, kKDNoteStickerAnchors, KDNoteStickerPathMake, 0.4f, 0.6f,
                  KDSymbolNoteSticker),
    KD_ANNOTATION("Star", 16, 16, kKDStarAnchors, KDStarPathMake, 0.7f, 0.7f, KDSymbolStar),
    KD_ANNOTATION("Plus", 16, 16, kKDPathKindCentreAnchors, KDPlusPathMake, 0.7f, 0.7f, KDSymbolPlus),
    KD_ANNOTATION("Infinity", 16, 10, kKDInfinityAnchors, KDInfinityPathMake, 0.7f, 0.5f, KDSymbolInfinity),
    KD_ANNOTATION("Exclamation", 4, 10, kKDExclamationAnchors, KDExclamationPathMake, 0.2f, 0.5f,
                  KDSymbolExclamation),
};
static_assert(sizeof kKDAnnotationKinds / sizeof kKDAnnotationKinds[0] == 11, "catalogue 9 has 11 kinds");

KDSymbolFactory* KDMakeAnnotationFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDAnnotationKinds, 11, index);
}
