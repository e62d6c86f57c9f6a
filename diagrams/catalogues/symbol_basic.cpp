/*
 * Supplies the outlines, anchors and kind table of catalogue 0, the plain geometric shapes.
 * Outlines are computed from the half-size around the origin, while anchors are stored as
 * fractions of it, so a changed corner usually means a changed anchor too. The pentagon and
 * hexagon avoid that double upkeep by deriving both from the same start vector and rotation.
 * KDMakeBasicFactory selects a row of the table, which ties each outline to its anchors, flags and
 * factory.
 */
#include "catalogues/symbol_basic.h"

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"

using KDPoint = LPointTemplate<float>;

// --- Outlines ---

static void KDClosedPolygon(LGraphicsPath& path, const KDPoint* points, unsigned count)
{
    // Adds one side fewer than there are corners; CloseFigure supplies the last, so callers do not
    // repeat the first point.
    path.AddLines(points, count);
    path.CloseFigure();
}

void MakeOvalPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

// Nothing here forces a round shape: unequal half-sizes give an ellipse. The Circle row carries
// kKDPathKindDimensionLocked and names MakeOvalPath as a second outline.
void MakeCirclePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

void MakeTrianglePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{0, -h}, {-w, h}, {w, h}};
    KDClosedPolygon(path, p, 3);
}

void MakeDiamondPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{0, -h}, {w, 0}, {0, h}, {-w, 0}};
    KDClosedPolygon(path, p, 4);
}

// Top and bottom are shifted against each other by 0.5 w, so the middle of the right side is at (1
// + 0.5) / 2 = 0.75 w and that of the top at (-0.5 + 1) / 2 = 0.25 w. The anchor table repeats
// these values.
void MakeParallelogramPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-0.5f * w, -h}, {w, -h}, {0.5f * w, h}, {-w, h}};
    KDClosedPolygon(path, p, 4);
}

void MakeTrapezoidPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-0.5f * w, -h}, {0.5f * w, -h}, {w, h}, {-w, h}};
    KDClosedPolygon(path, p, 4);
}

void MakeRoundedRectanglePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRoundedRectanglePath(path, halfSize, 0.2f);
}

// Pentagon: from the top, turning by 72 degrees; hexagon: from the right, by 60 degrees.
static const Vec2<float> kKDPentagonStart(0, -1);
// Cosine and sine of the turn from one vertex to the next. Outline and anchors both use them,
// which keeps the anchors on the corners.
static const float kKDPentagonCos = 0.30901697f, kKDPentagonSin = 0.95105654f;
static const Vec2<float> kKDHexagonStart(1, 0);
static const float kKDHexagonCos = 0.49999997f, kKDHexagonSin = 0.86602545f;

// The buffers hold six vertices, so count must not exceed 6. Unit vertices are stretched by each
// half-size separately, and the shape need not touch all sides of the box: at half-size (10, 10)
// the hexagon's second vertex is (5, 8.66), leaving 1.34 free below.
static void KDRegularPolygonPath(LGraphicsPath& path, const Vec2<float>& halfSize, Vec2<float> start, float c,
                                 float s, unsigned count)
{
    Vec2<float> u[6];
    KDPolygonUnitVertices(start, c, s, count, u);
    KDPoint p[6];
    for (unsigned k = 0; k < count; ++k) p[k] = KDPoint(halfSize.x * u[k].x, halfSize.y * u[k].y);
    KDClosedPolygon(path, p, count);
}

void MakePentagonPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRegularPolygonPath(path, halfSize, kKDPentagonStart, kKDPentagonCos, kKDPentagonSin, 5);
}

void MakeHexagonPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRegularPolygonPath(path, halfSize, kKDHexagonStart, kKDHexagonCos, kKDHexagonSin, 6);
}

// The two open strokes enclose no area, in keeping with kKDPathKindFillNotEditable in the Cross
// row.
void MakeCrossPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-w, -h, w, h);
    path.figureOpen = 0;  // the second stroke must not join the first
    path.AddLine(w, -h, -w, h);
}

// Each arm's end is cut across the box corner, and the arms meet in notches at (0, b), (0, -b),
// (a, 0) and (-a, 0). At half-size (8, 8) a and b are 1, so the outline starts (-8, -7), (-7, -8),
// (0, -1). The 0.125 returns in kKDBasicCrossFilledAnchors.
void MakeCrossFilledPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const float a = w * 0.125f, b = h * 0.125f;
    const KDPoint p[] = {{-w, -h + b}, {-w + a, -h}, {0, -b}, {w - a, -h}, {w, -h + b}, {a, 0},
                         {w, h - b},   {w - a, h},   {0, b},  {-w + a, h}, {-w, h - b}, {-a, 0}};
    KDClosedPolygon(path, p, 12);
}

// One open stroke from the top right to the low point at (-0.25 w, h) and on to the left end. The
// second curve has to start exactly where the first ends. The figure is not closed, and the Check
// row marks it kKDPathKindStrokeOnly.
void MakeCheckPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddBezier(KDPoint(w, -h), KDPoint(0, 0), KDPoint(-0.25f * w, h), KDPoint(-0.25f * w, h));
    path.AddBezier(KDPoint(-0.25f * w, h), KDPoint(-w / 3, 0.5f * h), KDPoint(-w, 0.25f * h),
                   KDPoint(-w, 0.25f * h));
}

// The first four corners each touch one side of the box, in the order left, bottom, right, top;
// the last two form the inner edge.
void MakeCheckFilledPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDPoint p[] = {{-w, 0.306f * h},       {-0.215f * w, h},          {w, -0.92f * h},
                         {0.87f * w, -h},        {-0.272f * w, 0.694f * h}, {-0.7944f * w, 0.3266f * h}};
    KDClosedPolygon(path, p, 6);
}

// --- Anchors ---

static const KDAnchor kKDBasicRectangleAnchors[] = {
    {0, 0, 15},  {-1, -1, 5},  {-1, 1, 9},  {1, -1, 6},    {1, 1, 10},   {0, -1, 4},  {0, 1, 8},
    {-1, 0, 1},  {1, 0, 2},    {-0.5f, -1, 5}, {0.5f, -1, 6}, {-0.5f, 1, 9}, {0.5f, 1, 10}};
// Anchor 0 is the centroid of anchors 1 to 3, filled in by the constructor.
static const KDAnchor kKDBasicTriangleAnchors[] = {{0, 0, 15},      {-1, 1, 9},      {1, 1, 10}, {0, -1, 4},
                                                   {-0.5f, 0, 5},   {0.5f, 0, 6},    {0, 1, 8}};
// The last four entries are the middles of the sides, such as (-0.5, -0.5) between the top and
// left corners.
static const KDAnchor kKDBasicDiamondAnchors[] = {{0, 0, 15},         {0, -1, 4},         {-1, 0, 1},
                                                  {1, 0, 2},          {0, 1, 8},          {-0.5f, -0.5f, 5},
                                                  {-0.5f, 0.5f, 9},   {0.5f, -0.5f, 6},   {0.5f, 0.5f, 10}};
static const KDAnchor kKDBasicParallelogramAnchors[] = {
    {0, 0, 15}, {-0.75f, 0, 1}, {0.75f, 0, 2}, {0.25f, -1, 4}, {-0.25f, 1, 8}};
static const KDAnchor kKDBasicTrapezoidAnchors[] = {{0, 0, 15},   {-0.5f, -1, 5}, {0.5f, -1, 6},
                                                    {-1, 1, 9},   {1, 1, 10},     {-0.75f, 0, 1},
                                                    {0.75f, 0, 2}, {0, -1, 4},    {0, 1, 8}};
static const KDAnchor kKDBasicCrossAnchors[] = {{0, 0, 15}, {-1, -1, 5}, {-1, 1, 9}, {1, -1, 6}, {1, 1, 10}};
// The first four entries are the notches of MakeCrossFilledPath. There is no centre entry, unlike
// in the other tables here.
static const KDAnchor kKDBasicCrossFilledAnchors[] = {{0.125f, 0, 2}, {-0.125f, 0, 1}, {0, 0.125f, 8},
                                                      {0, -0.125f, 4}, {-1, -1, 5},    {-1, 1, 9},
                                                      {1, -1, 6},      {1, 1, 10}};
static const KDAnchor kKDBasicCheckAnchors[] = {{0, 0, 15}};

// The centre, the vertices of the outline at half-size (1, 1), then the middles of the sides.
template <unsigned N>
struct KDPolygonAnchors {
    // Room for the centre and two entries per side: 11 for the pentagon, 13 for the hexagon.
    KDAnchor anchors[1 + 2 * N];

    // The masks are taken as references to arrays of exactly N, so a list of another length does
    // not compile.
    KDPolygonAnchors(Vec2<float> start, float c, float s, const uint32_t (&vertexMasks)[N],
                     const uint32_t (&middleMasks)[N])
    {
        Vec2<float> u[N];
        KDPolygonUnitVertices(start, c, s, N, u);
        anchors[0] = KDAnchor(0, 0, 15);
        for (unsigned k = 0; k < N; ++k) {
            anchors[1 + k] = KDAnchor(u[k].x, u[k].y, vertexMasks[k]);
            // The modulo joins the last vertex to the first. For the hexagon, k = 0 averages (1,
            // 0) and (0.5, 0.866) to (0.75, 0.433), which gets mask 10.
            const Vec2<float> m = (u[k] + u[(k + 1) % N]) * 0.5f;
            anchors[1 + N + k] = KDAnchor(m.x, m.y, middleMasks[k]);
        }
    }
};

// Masks are listed in vertex order, clockwise on the screen, with bits 1 left, 2 right, 4 top and
// 8 bottom. The top vertex has 7 = 1 + 2 + 4, the next one, on the right, 14 = 2 + 4 + 8. Another
// start vector or turning direction would need all four mask lists reordered.
static const uint32_t kKDPentagonVertexMasks[5] = {7, 14, 10, 9, 13};
static const uint32_t kKDPentagonMiddleMasks[5] = {6, 10, 8, 9, 5};
static const uint32_t kKDHexagonVertexMasks[6] = {2, 10, 9, 1, 5, 6};
static const uint32_t kKDHexagonMiddleMasks[6] = {10, 8, 9, 5, 4, 6};
// Must stay below the start vector and masks it reads, since objects in one source file are
// initialised in the order of their definitions.
static const KDPolygonAnchors<5> kKDBasicPentagonAnchors(kKDPentagonStart, kKDPentagonCos, kKDPentagonSin,
                                                          kKDPentagonVertexMasks, kKDPentagonMiddleMasks);
static const KDPolygonAnchors<6> kKDBasicHexagonAnchors(kKDHexagonStart, kKDHexagonCos, kKDHexagonSin,
                                                         kKDHexagonVertexMasks, kKDHexagonMiddleMasks);

// --- Overrides ---

static LBoundingBox2T<float> KDBasicRoundedRectangleTextBox(const Vec2<float>& h)
{
    // Insets the text by 7.5 percent of the half-width and 5 percent of the half-height on each
    // side; (10, 10) gives 9.25 and 9.5.
    return LBoundingBox2T<float>(-0.925f * h.x, -0.95f * h.y, 0.925f * h.x, 0.95f * h.y);
}

// --- The catalogue ---

extern const KDPathKind kKDBasicKinds[15];

// The number is the row in kKDBasicKinds; a row inserted in the middle shifts all that follow, so
// the numbers must move with it.
KD_PATH_KIND(KDSymbolBasicRectangle, 0, kKDBasicKinds, 0);
KD_PATH_KIND(KDSymbolBasicOval, 0, kKDBasicKinds, 1);
KD_PATH_KIND(KDSymbolBasicTriangle, 0, kKDBasicKinds, 2);
KD_PATH_KIND(KDSymbolBasicDiamond, 0, kKDBasicKinds, 3);
KD_PATH_KIND(KDSymbolBasicParallelogram, 0, kKDBasicKinds, 4);
KD_PATH_KIND(KDSymbolBasicTrapezoid, 0, kKDBasicKinds, 5);
KD_PATH_KIND(KDSymbolBasicRoundedRectangle, 0, kKDBasicKinds, 6);
KD_PATH_KIND(KDSymbolBasicPentagon, 0, kKDBasicKinds, 7);
KD_PATH_KIND(KDSymbolBasicHexagon, 0, kKDBasicKinds, 8);
KD_PATH_KIND(KDSymbolBasicSquare, 0, kKDBasicKinds, 9);
KD_PATH_KIND(KDSymbolBasicCircle, 0, kKDBasicKinds, 10);
KD_PATH_KIND(KDSymbolBasicCross, 0, kKDBasicKinds, 11);
KD_PATH_KIND(KDSymbolBasicCrossFilled, 0, kKDBasicKinds, 12);
KD_PATH_KIND(KDSymbolBasicCheck, 0, kKDBasicKinds, 13);
KD_PATH_KIND(KDSymbolBasicCheckFilled, 0, kKDBasicKinds, 14);

// KD_ANCHOR_LIST fills both the anchor pointer and the count. Rows that use a shared table write
// the count by hand, as in 5 or 9, and it must not exceed the entries of that table. Flags can be
// combined with a bitwise or, as the Check row does.
const KDPathKind kKDBasicKinds[15] = {
    {"Rectangle", 16, 10, KD_ANCHOR_LIST(kKDBasicRectangleAnchors), KDRectanglePath, nullptr, 0.7f, 0.5f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBasicRectangleFactory>},
    {"Oval", 16, 10, kKDPathKindCentreAnchors, 5, MakeOvalPath, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolBasicOvalFactory>},
    {"Triangle", 16, 10, KD_ANCHOR_LIST(kKDBasicTriangleAnchors), MakeTrianglePath, nullptr, 0.7f, 0.5f, nullptr,
     kKDPathKindCentroidAnchor, nullptr, KDFactoryNew<KDSymbolBasicTriangleFactory>},
    {"Diamond", 16, 10, KD_ANCHOR_LIST(kKDBasicDiamondAnchors), MakeDiamondPath, nullptr, 0.7f, 0.5f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBasicDiamondFactory>},
    {"Parallelogram", 16, 10, KD_ANCHOR_LIST(kKDBasicParallelogramAnchors), MakeParallelogramPath, nullptr, 0.7f, 0.5f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolBasicParallelogramFactory>},
    {"Trapezoid", 16, 10, KD_ANCHOR_LIST(kKDBasicTrapezoidAnchors), MakeTrapezoidPath, nullptr, 0.7f, 0.5f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBasicTrapezoidFactory>},
    {"Rounded Rectangle", 16, 10, kKDPathKindCentreAnchors, 5, MakeRoundedRectanglePath, nullptr, 0.7f, 0.5f,
     nullptr, 0, KDBasicRoundedRectangleTextBox, KDFactoryNew<KDSymbolBasicRoundedRectangleFactory>},
    {"Pentagon", 16, 10, KD_ANCHOR_LIST(kKDBasicPentagonAnchors.anchors), MakePentagonPath, nullptr, 0.7f, 0.5f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolBasicPentagonFactory>},
    {"Hexagon", 16, 10, KD_ANCHOR_LIST(kKDBasicHexagonAnchors.anchors), MakeHexagonPath, nullptr, 0.7f, 0.5f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBasicHexagonFactory>},
    {"Square", 12, 12, kKDAnchorSet9, 9, KDRectanglePath, nullptr, 0.5f, 0.5f, nullptr,
     kKDPathKindDimensionLocked, nullptr, KDFactoryNew<KDSymbolBasicSquareFactory>},
    {"Circle", 12, 12, kKDPathKindCentreAnchors, 5, MakeCirclePath, nullptr, 0.5f, 0.5f, MakeOvalPath,
     kKDPathKindDimensionLocked, nullptr, KDFactoryNew<KDSymbolBasicCircleFactory>},
    {"Cross", 12, 12, KD_ANCHOR_LIST(kKDBasicCrossAnchors), MakeCrossPath, nullptr, 0.5f, 0.5f, nullptr,
     kKDPathKindFillNotEditable, nullptr, KDFactoryNew<KDSymbolBasicCrossFactory>},
    {"Filled Cross", 12, 12, KD_ANCHOR_LIST(kKDBasicCrossFilledAnchors), MakeCrossFilledPath, nullptr, 0.5f, 0.5f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolBasicCrossFilledFactory>},
    {"Check", 12, 12, KD_ANCHOR_LIST(kKDBasicCheckAnchors), MakeCheckPath, nullptr, 0.5f, 0.5f, nullptr,
     kKDPathKindFillNotEditable | kKDPathKindStrokeOnly, nullptr, KDFactoryNew<KDSymbolBasicCheckFactory>},
    {"Filled Check", 12, 12, KD_ANCHOR_LIST(kKDBasicCheckAnchors), MakeCheckFilledPath, nullptr, 0.5f, 0.5f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolBasicCheckFilledFactory>},
};
static_assert(sizeof kKDBasicKinds / sizeof kKDBasicKinds[0] == 15, "catalogue 0 has 15 kinds");

// The 15 limits index and has to change along with the array bound and the assertion above.
KDSymbolFactory* KDMakeBasicFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDBasicKinds, 15, index);
}
