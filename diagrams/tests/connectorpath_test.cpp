// Connector paths by type, line jumps over earlier connectors, and the geometry helpers of
// connector hit testing, checked on the segments of the built path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../llib/gtk/tests/golden.h"
#include "brush.h"
#include "connector.h"
#include "editortest.h"
#include "llib/gui/graphicspath.h"
#include "node.h"
#include "sitecanvas.h"
#include "stroke.h"
#include "testobjects.h"

namespace {

// One figure of a path: its points in order, and whether it holds curve pieces.
struct Figure {
    // Every point of every segment goes in, so a joint that two pieces both list stands here
    // twice.
    std::vector<Vec2<float>> points;
    bool curved = false;
};

// Walks the linked segments once. A start segment opens a new figure; the check for an empty list
// also opens one when a path begins with something else, so that back() is valid. An empty path
// gives an empty vector, so callers check the size before indexing.
std::vector<Figure> Figures(const LGraphicsPath& path)
{
    std::vector<Figure> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart || out.empty()) out.emplace_back();
        if (s->type == LGraphicsPathSegmentBezier || s->type == LGraphicsPathSegmentPolyBezier) out.back().curved = true;
        for (uint64_t i = 0; i < s->pointCount; ++i) out.back().points.emplace_back(s->points[i].x, s->points[i].y);
    }
    return out;
}

// The types are widened to int so that a whole path can be compared with a vector of the constants
// below in one EXPECT_EQ.
std::vector<int> SegmentTypes(const LGraphicsPath& path)
{
    std::vector<int> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) out.push_back(s->type);
    return out;
}

// Counts curved figures, not curve pieces. That equals the number of bridges only for straight and
// orthogonal connectors, whose own lines hold no curves and whose bridges are figures of their
// own; a curve connector would count itself.
int Bridges(const LGraphicsPath& path)
{
    int n = 0;
    for (const Figure& f : Figures(path)) n += f.curved;
    return n;
}

float Distance(const Vec2<float>& a, const Vec2<float>& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The connector belongs to no document and is freed with the returned pointer. In
// PathOf(*Make(...)) the temporary lives to the end of the full expression, long enough for the
// path to be built from it.
std::unique_ptr<KDConnector> Make(KDConnectorType type, std::vector<Vec2<float>> points)
{
    std::unique_ptr<KDConnector> k(new KDConnector);
    k->nConnectorType = type;
    k->arPoints.SetSize(points.size());
    for (size_t i = 0; i < points.size(); ++i) k->arPoints[i] = points[i];
    return k;
}

// The path as the node builds it, with the document origin as origin and no heads.
LGraphicsPath PathOf(const KDConnector& k, KDEditor* editor = nullptr)
{
    LGraphicsPath path;
    // The ends are read from the points themselves, so the connector needs at least one point.
    MakeConnectorPath(editor, path, &k, k.arPoints[0], k.arPoints[k.arPoints.size - 1], Vec2<float>());
    return path;
}

const int kStart = LGraphicsPathSegmentStart, kLine = LGraphicsPathSegmentLine, kBezier = LGraphicsPathSegmentBezier,
          kPolyline = LGraphicsPathSegmentPolyline;

TEST(ConnectorPath, TheCurveIsOneBezierAndTheTwoPointRoundedOneALine)
{
    const LGraphicsPath c = PathOf(*Make(kKDConnectorCurve, {{0, 0}, {10, 20}, {30, 20}, {40, 0}}));
    EXPECT_EQ(SegmentTypes(c), (std::vector<int>{kStart, kBezier}));
    EXPECT_EQ(Figures(c)[0].points.back().x, 40);

    // Two points have no inner corner, so there is nothing to round and no Bezier is expected.
    const LGraphicsPath r = PathOf(*Make(kKDConnectorRoundedOrthogonal, {{0, 0}, {40, 0}}));
    EXPECT_EQ(SegmentTypes(r), (std::vector<int>{kStart, kLine}));
}

TEST(ConnectorPath, RoundedCornersTakeRadiusSixOrHalfTheShorterSegment)
{
    // Long segments: radius 6 at (30, 0).
    const std::vector<Figure> wide = Figures(PathOf(*Make(kKDConnectorRoundedOrthogonal, {{0, 0}, {30, 0}, {30, 30}})));
    ASSERT_EQ(wide.size(), 1u);
    // The line stops 6 short of the corner, at (24, 0); the curve runs from there to (30, 6) with
    // the corner (30, 0) listed twice between its ends; the last line goes on from (30, 6).
    const std::vector<Vec2<float>> expectWide = {{0, 0},  {24, 0}, {24, 0}, {30, 0},
                                                 {30, 0}, {30, 6}, {30, 6}, {30, 30}};
    EXPECT_TRUE(SameRoute(wide[0].points, expectWide));

    // A 10-unit segment between two corners: radius 5 at both, meeting in its middle (30, 5).
    const std::vector<Figure> narrow =
        Figures(PathOf(*Make(kKDConnectorRoundedOrthogonal, {{0, 0}, {30, 0}, {30, 10}, {60, 10}})));
    ASSERT_EQ(narrow.size(), 1u);
    // Half of the 10-unit segment is 5, less than 6. The first curve goes from (25, 0) to (30, 5)
    // and the second from (30, 5) to (35, 10), so no line piece stands between them.
    const std::vector<Vec2<float>> expectNarrow = {{0, 0},  {25, 0},  {25, 0},  {30, 0},  {30, 0},  {30, 5},
                                                   {30, 5}, {30, 10}, {30, 10}, {35, 10}, {35, 10}, {60, 10}};
    EXPECT_TRUE(SameRoute(narrow[0].points, expectNarrow));
}

TEST(ConnectorPath, FamilyTreeLinesAreOffsetByHalfAUnit)
{
    // These types draw two parallel lines, each a figure of its own. A horizontal connector is
    // shifted in y, by -0.5 and then +0.5; the upright one below is shifted in x.
    const std::vector<Figure> married = Figures(PathOf(*Make(kKDConnectorFamilyTreeMarried, {{0, 0}, {40, 0}})));
    ASSERT_EQ(married.size(), 2u);
    EXPECT_TRUE(SameRoute(married[0].points, {{0, -0.5f}, {40, -0.5f}}));
    EXPECT_TRUE(SameRoute(married[1].points, {{0, 0.5f}, {40, 0.5f}}));
    const std::vector<Figure> upright = Figures(PathOf(*Make(kKDConnectorParticipation, {{0, 0}, {0, 40}})));
    ASSERT_EQ(upright.size(), 2u);
    EXPECT_TRUE(SameRoute(upright[0].points, {{-0.5f, 0}, {-0.5f, 40}}));

    // Exactly 50 degrees from horizontal: Married takes the x offsets, Divorced the y offsets.
    struct Case {
        float theta;
        bool marriedY, divorcedY;
    };
    // What counts is the steepness, whichever way the line points: 130 and -50 are both 50 degrees
    // from horizontal, where the two types differ. 129.9 is 50.1 degrees away and takes x offsets
    // for both; 130.1 and -130.1 are 49.9 degrees away and take y offsets for both.
    for (const Case& c : {Case{180, true, true}, Case{130, false, true}, Case{-50, false, true}, Case{129.9f, false, false},
                          Case{130.1f, true, true}, Case{90, false, false}, Case{-130.1f, true, true}}) {
        SCOPED_TRACE(c.theta);
        // The second argument selects the Divorced rule, which differs from the Married one only
        // at the exact limit.
        EXPECT_EQ(KDFamilyTreeOffsetsInY(c.theta, false), c.marriedY);
        EXPECT_EQ(KDFamilyTreeOffsetsInY(c.theta, true), c.divorcedY);
    }
}

TEST(ConnectorPath, TheDivorceSlashLeansByTheAngleAndNeedsTwoEnds)
{
    struct Case {
        const char* what;
        Vec2<float> a, b;
        std::vector<Vec2<float>> slash;  // empty: none
    };
    // The first three lines have their middle at (0, 0), so the expected slash is centred there.
    // The two slanted cases are the same line with its ends swapped and must give the same slash.
    const Case cases[] = {
        {"horizontal", {-20, 0}, {20, 0}, {{-3, 3}, {3, -3}}},
        {"theta -45", {20, -20}, {-20, 20}, {{-5, 1}, {5, -1}}},
        {"theta 135", {-20, 20}, {20, -20}, {{-5, 1}, {5, -1}}},
        {"ends coincide", {5, 5}, {5, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LGraphicsPath path;
        FamilyTreeDivorcedPathMake(path, c.a, c.b);
        const std::vector<Figure> f = Figures(path);
        // The two parallel lines come first and the slash is the third figure. The count is
        // asserted because f[2] is read next.
        ASSERT_EQ(f.size(), c.slash.empty() ? 2u : 3u);
        if (!c.slash.empty()) {
            EXPECT_TRUE(SameRoute(f[2].points, c.slash));
        }
    }
}

TEST(ConnectorPath, ThePathBuilderTakesAnyNumberOfPoints)
{
    std::vector<Vec2<float>> points;
    // A zigzag from (0, 0) over (10, 10) and (20, 0) up to (190, 10). Its slanted segments show
    // that the orthogonal type passes the points on as they are, without straightening them.
    for (int i = 0; i < 20; ++i) points.emplace_back(float(10 * i), float(i % 2 ? 10 : 0));
    const std::vector<Figure> f = Figures(PathOf(*Make(kKDConnectorOrthogonal, points)));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_TRUE(SameRoute(f[0].points, points));
}

// --- Line jumps ---

class LineJumps : public ::testing::Test {
protected:
    // Appends at the end of the document, so the order of the calls decides which connector is the
    // earlier one and which one jumps. The document holds the connector afterwards; a test that
    // needs it gone within its run uses Remove.
    KDConnector* Add(KDConnectorType type, std::vector<Vec2<float>> points, bool jumps = true)
    {
        KDConnector* k = new KDConnector;
        k->nConnectorType = type;
        k->nArrowB = kKDArrowNone;
        k->bLineJumps = jumps;
        k->arPoints.SetSize(points.size());
        for (size_t i = 0; i < points.size(); ++i) k->arPoints[i] = points[i];
        // Append takes an array of KDObject pointers, and a KDConnector** does not convert to
        // that, hence the copy in a base pointer.
        KDObject* o = k;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        return k;
    }
    // An orthogonal connector grouped with a box of its own.
    KDConnector* AddGrouped()
    {
        // The points get a count but no positions: the tests that use this connector look only at
        // its flag and its place in the document order.
        KDConnector* k = new KDConnector;
        k->nConnectorType = kKDConnectorOrthogonal;
        k->arPoints.SetSize(2);
        SceneSymbol* member = AddRect(*f.doc, 30, 0, 5, 5);
        KDObject* o = k;
        f.doc->Append(&o, 1, nullptr);
        f.Group({member, k});
        return k;
    }
    // Passes the editor, unlike the plain path tests, so that the other connectors of the document
    // can be found for jumps.
    LGraphicsPath Path(const KDConnector* k) { return PathOf(*k, f.editor.get()); }
    // Takes the connectors out of the document and frees them.
    void Remove(std::vector<KDObject*> objects)
    {
        // The order matters: the objects leave the document, the editor is brought up to date
        // while they still exist, and only then are they deleted. The caller's pointers are dead
        // afterwards.
        f.doc->Detach(objects.data(), unsigned(objects.size()));
        f.editor->UpdateDocument();
        for (KDObject* o : objects) delete o;
    }

    EditorFixture f;
};

TEST_F(LineJumps, OnlyEarlierStraightAndOrthogonalConnectorsAreJumped)
{
    struct Case {
        KDConnectorType under;
        int bridges;
    };
    for (const Case& c : {Case{kKDConnectorStraight, 1}, Case{kKDConnectorOrthogonal, 1}, Case{kKDConnectorCurve, 0},
                          Case{kKDConnectorRoundedOrthogonal, 0}, Case{kKDConnectorStraightYes, 0}}) {
        SCOPED_TRACE(c.under);
        // A curve needs four points, its ends and two control points. All lie on x = 20, so every
        // case crosses the later connector at (20, 0).
        KDConnector* under = c.under == kKDConnectorCurve ? Add(c.under, {{20, -20}, {20, -10}, {20, 10}, {20, 20}})
                                                          : Add(c.under, {{20, -20}, {20, 20}});
        KDConnector* over = Add(kKDConnectorStraight, {{0, 0}, {40, 0}});
        EXPECT_EQ(Bridges(Path(over)), c.bridges);
        // Without this the straight connector of the first case would stay in the document and
        // give the later cases a bridge they must not have.
        Remove({under, over});
    }
}

TEST_F(LineJumps, OfTwoCrossingConnectorsOnlyTheUpperOneBridges)
{
    KDConnector* first = Add(kKDConnectorStraight, {{20, -20}, {20, 20}});
    KDConnector* second = Add(kKDConnectorStraight, {{0, 0}, {40, 0}});
    EXPECT_EQ(Bridges(Path(first)), 0);  // the first in document order never jumps
    const LGraphicsPath path = Path(second);
    const std::vector<Figure> figures = Figures(path);
    ASSERT_EQ(Bridges(path), 1);
    // A half circle of radius 2 around the crossing, then straight runs up to its two ends.
    ASSERT_EQ(figures.size(), 3u);
    // The bridge figures come before the straight runs in the path, so the arc is figure 0.
    EXPECT_TRUE(figures[0].curved);
    EXPECT_NEAR(Distance(figures[0].points.front(), Vec2<float>(20, 0)), 2, 1e-4);
    EXPECT_NEAR(Distance(figures[0].points.back(), Vec2<float>(20, 0)), 2, 1e-4);
    // The runs end 2 units, the arc's radius, on either side of the crossing at x = 20: at 18 and
    // at 22.
    EXPECT_TRUE(SameRoute(figures[1].points, {{0, 0}, {18, 0}}));
    EXPECT_TRUE(SameRoute(figures[2].points, {{22, 0}, {40, 0}}));

    // Without the flag the same crossing is a plain line.
    second->bLineJumps = false;
    // The flag is read when the path is built, so no document update is needed between the change
    // and this call.
    EXPECT_EQ(SegmentTypes(Path(second)), (std::vector<int>{kStart, kLine}));
}

// -1 is an ordinary coordinate here. The path is built with the document origin as its origin, so
// the crossing lies at x = -1 in the connector's own coordinates too, and it must not be taken for
// "no crossing".
TEST_F(LineJumps, ACrossingAtLocalXMinusOneStillGetsItsBridge)
{
    Add(kKDConnectorStraight, {{-1, -20}, {-1, 20}});
    KDConnector* over = Add(kKDConnectorStraight, {{-30, 0}, {30, 0}});
    EXPECT_EQ(Bridges(Path(over)), 1);
    // Starts at a value that is not the answer, so that the checks below prove the point was
    // written.
    Vec2<float> x(7, 7);
    ASSERT_TRUE(GetIntersectionPoint(Vec2<float>(-1, -5), Vec2<float>(-1, 5), Vec2<float>(-5, 0), Vec2<float>(5, 0), x));
    EXPECT_EQ(x.x, -1);
    EXPECT_EQ(x.y, 0);
}

TEST_F(LineJumps, VerticalStraightLinesKeepTheirRunsInOrder)
{
    Add(kKDConnectorStraight, {{-20, 10}, {20, 10}});
    Add(kKDConnectorStraight, {{-20, 30}, {20, 30}});
    // The connector of the first pass stays in the document. It is collinear with that of the
    // second pass and adds no bridge, so both passes expect three runs.
    for (bool down : {true, false}) {
        SCOPED_TRACE(down);
        KDConnector* k = down ? Add(kKDConnectorStraight, {{0, 0}, {0, 40}}) : Add(kKDConnectorStraight, {{0, 40}, {0, 0}});
        std::vector<Figure> runs;
        for (const Figure& fig : Figures(Path(k)))
            if (!fig.curved) runs.push_back(fig);
        ASSERT_EQ(runs.size(), 3u);
        // s is the direction of travel and from the y of the start. Downward the runs are 0 to 8,
        // 12 to 28 and 32 to 40; upward 20 + 12 = 32 gives 40 to 32, then 28 to 12 and 8 to 0.
        const float s = down ? 1.0f : -1.0f, from = down ? 0.0f : 40.0f;
        EXPECT_TRUE(SameRoute(runs[0].points, {{0, from}, {0, 20 - s * 12}}));
        EXPECT_TRUE(SameRoute(runs[1].points, {{0, 20 - s * 8}, {0, 20 + s * 8}}));
        EXPECT_TRUE(SameRoute(runs[2].points, {{0, 20 + s * 12}, {0, 40 - from}}));
    }
}

TEST_F(LineJumps, OrthogonalBridgesKeepClearOfCornersAndEnds)
{
    struct Case {
        float x;  // of the earlier vertical connector crossing the first segment
        int bridges;
    };
    // A bridge reaches 2 units to each side and must fit within the segment from 0 to 40. At 38.5
    // it would end at 40.5, past the corner, and at 1.5 it would begin at -0.5, so neither is
    // drawn; at 37.9 it ends at 39.9 and fits.
    for (const Case& c : {Case{20, 1}, Case{38.5f, 0}, Case{1.5f, 0}, Case{37.9f, 1}}) {
        SCOPED_TRACE(c.x);
        KDConnector* under = Add(kKDConnectorStraight, {{c.x, -20}, {c.x, 20}});
        KDConnector* over = Add(kKDConnectorOrthogonal, {{0, 0}, {40, 0}, {40, 40}});
        EXPECT_EQ(Bridges(Path(over)), c.bridges);
        Remove({under, over});
    }
}

TEST_F(LineJumps, EachOrthogonalSegmentShowsRunsBetweenItsOwnBridges)
{
    // Two earlier verticals cross the leftward middle segment, one earlier horizontal the last.
    Add(kKDConnectorStraight, {{10, -10}, {10, 30}});
    Add(kKDConnectorStraight, {{30, -10}, {30, 30}});
    Add(kKDConnectorStraight, {{-20, 40}, {20, 40}});
    KDConnector* over = Add(kKDConnectorOrthogonal, {{50, 0}, {50, 20}, {0, 20}, {0, 60}});
    const std::vector<Figure> figures = Figures(Path(over));
    std::vector<Figure> runs;
    int arcs = 0;
    for (const Figure& fig : figures) {
        // Arcs are only counted; the order and the ends of the straight runs are what the test
        // compares.
        if (fig.curved) {
            ++arcs;
            continue;
        }
        ASSERT_EQ(fig.points.size(), 2u);
        runs.push_back(fig);
    }
    EXPECT_EQ(arcs, 3);
    // Bridges follow the direction of travel, not the order in which the connectors were added:
    // going left from x = 50, the crossing at 30 comes before the one at 10, although the vertical
    // at 10 was added first.
    const std::vector<std::vector<Vec2<float>>> expected = {
        {{50, 0}, {50, 20}},                                                          // no crossing
        {{50, 20}, {32, 20}}, {{28, 20}, {12, 20}}, {{8, 20}, {0, 20}},               // leftward, two bridges
        {{0, 20}, {0, 38}}, {{0, 42}, {0, 60}},                                       // downward, one bridge
    };
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_TRUE(SameRoute(runs[i].points, expected[i])) << i;
}

TEST_F(LineJumps, ParallelSegmentsAndTypeTwentyNineNeverBridge)
{
    // Parallel at a distance of 5, so there is no common point at all; the next connector covers
    // the case of overlapping lines.
    Add(kKDConnectorStraight, {{0, 5}, {40, 5}});
    Add(kKDConnectorStraight, {{0, 0}, {40, 0}});  // collinear with the next one
    KDConnector* parallel = Add(kKDConnectorStraight, {{-10, 0}, {50, 0}});
    EXPECT_EQ(Bridges(Path(parallel)), 0);
    Vec2<float> x;
    EXPECT_FALSE(GetIntersectionPoint(Vec2<float>(0, 0), Vec2<float>(10, 0), Vec2<float>(0, 1), Vec2<float>(10, 1), x));

    // This one does cross the next connector, at (20, 0), so the missing bridge there comes from
    // the connector's type and not from a lack of crossings.
    Add(kKDConnectorStraight, {{20, -20}, {20, 20}});
    KDConnector* info = Add(kKDConnectorElectronicInformation, {{0, 0}, {40, 0}});
    EXPECT_EQ(SegmentTypes(Path(info)), (std::vector<int>{kStart, kPolyline}));
}

// --- Geometry helpers ---

TEST(ConnectorGeometry, ClosestPointOnSegment)
{
    struct Case {
        Vec2<float> p, expected;
    };
    // Points whose foot falls outside the segment are clamped to the nearer end: x = -5 gives (0,
    // 0) and x = 15 gives (10, 0). The last case has its foot exactly on the end.
    for (const Case& c : {Case{{-5, 3}, {0, 0}}, Case{{4, 3}, {4, 0}}, Case{{15, -2}, {10, 0}}, Case{{10, 9}, {10, 0}}}) {
        const Vec2<float> q = ClosestPointOnSegment(c.p, Vec2<float>(0, 0), Vec2<float>(10, 0));
        EXPECT_EQ(q.x, c.expected.x) << c.p.x;
        EXPECT_EQ(q.y, c.expected.y) << c.p.x;
    }
}

TEST(ConnectorGeometry, PointCloseToCurveWithinEightPixels)
{
    // The middle is at t = 1/2, with weights 1, 3, 3, 1 over 8: x = (300 + 100) / 8 = 50 and y =
    // (300 + 300) / 8 = 75.
    const Vec2<float> p0(0, 0), p1(0, 100), p2(100, 100), p3(100, 0);  // middle at (50, 75)
    struct Case {
        Vec2<float> p;
        bool close;
    };
    // Around the middle, 81 and 69 are 6 away and pass, 85 is 10 away and fails. Beyond the start,
    // 7 passes and 9 fails. (50, 40) lies under the arch, within its bounds but far from the curve
    // itself.
    for (const Case& c : {Case{{50, 75}, true}, Case{{50, 81}, true}, Case{{50, 69}, true}, Case{{50, 85}, false},
                          Case{{0, -7}, true}, Case{{0, -9}, false}, Case{{50, 40}, false}}) {
        EXPECT_EQ(PointCloseToCurve(c.p, p0, p1, p2, p3, 8, 1), c.close) << c.p.x << "," << c.p.y;
    }
    // The bounds are widened by 8 and include their edge: 100 + 8 = 108 is in, 108.1 is out. This
    // is the coarser test, as a point within the bounds need not be near the curve.
    EXPECT_TRUE(PointInCurveBounds(Vec2<float>(108, 50), p0, p1, p2, p3, 8));
    EXPECT_FALSE(PointInCurveBounds(Vec2<float>(108.1f, 50), p0, p1, p2, p3, 8));
}

TEST(ConnectorGeometry, LocateLinePointCloseToEndOfLine)
{
    const LPointTemplate<float> a(0, 0), b(10, 0);
    // Goes back from b towards a: 10 - 3 = 7.
    const LPointTemplate<float> q = locateLinePointCloseToEndOfLine(a, b, 3);
    EXPECT_EQ(q.x, 7);
    EXPECT_EQ(q.y, 0);
    // A distance as long as the line gives b itself, not a.
    const LPointTemplate<float> whole = locateLinePointCloseToEndOfLine(a, b, 10);
    EXPECT_EQ(whole.x, 10);
}

TEST(ConnectorGeometry, OrthogonalRotationSnapsToQuarterTurns)
{
    struct Case {
        Rot2<float> in, out;
    };
    const float h = 0.70710677f;
    // The two diagonals are ties, and both go to the larger angle: 45 degrees becomes 90, and -45
    // becomes 0. The last case has a length below 1, so the input need not be normalised.
    for (const Case& c : {Case{{h, h}, {0, 1}}, Case{{h, -h}, {1, 0}}, Case{{-1, 0.1f}, {-1, 0}}, Case{{0, -1}, {0, -1}},
                          Case{{0.9f, 0.3f}, {1, 0}}}) {
        const Rot2<float> r = OrthogonalRotation(c.in);
        EXPECT_EQ(r.c, c.out.c) << c.in.c << "," << c.in.s;
        EXPECT_EQ(r.s, c.out.s) << c.in.c << "," << c.in.s;
    }
}

}  // namespace

// --- Line jumps on screen ---

namespace {

// Paints every connector of the document through its node at 3 pixels per millimetre.
void PaintConnectors(EditorFixture& f, SiteCanvas& canvas)
{
    // The offset of 10 pixels leaves a margin: the largest x of the test below, 60, lands at 190
    // of 200 pixels, and a y of 30 at 100 of 110.
    const Mat2<float> v(3, 0, 0, 3, 10, 10);
    // Document order puts later connectors on top, as their bridges assume. Objects without a node
    // are skipped.
    for (KDObject* o = f.doc->pFirstChild; o; o = o->pNextSibling)
        if (KDNode* n = f.Node(o)) n->Paint(*canvas.painter, v, nullptr);
    canvas.Finish();
}

}  // namespace

TEST_F(LineJumps, StraightAndOrthogonalBridgesMatchTheirReference)
{
    // A braced list is evaluated from left to right, so the document order is the order written
    // here. The third connector bridges the first at (10, 8) and the second at (30, 8); the curve
    // comes last and bridges nothing.
    for (KDConnector* k : {Add(kKDConnectorStraight, {{10, 0}, {10, 30}}), Add(kKDConnectorOrthogonal, {{30, 0}, {30, 15}, {50, 15}, {50, 30}}),
                           Add(kKDConnectorStraight, {{0, 8}, {60, 8}}), Add(kKDConnectorOrthogonal, {{0, 22}, {40, 22}, {40, 2}, {60, 2}}),
                           Add(kKDConnectorCurve, {{0, 28}, {20, 10}, {40, 40}, {60, 28}})}) {
        k->pStroke = new KDStroke;
        k->pStroke->fWidth = 0.5f;
        k->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    }
    // Add updated the editor before the strokes existed, so it is updated again before painting.
    f.editor->UpdateDocument();
    SiteCanvas canvas(200, 110);
    PaintConnectors(f, canvas);
    EXPECT_TRUE(VGGoldenMatches(canvas.buffer, "linejumps", 8, 30));
}

// The opener's settling marks a document unsaved when it holds a connector anywhere, also only
// inside a group after other objects, and leaves one without connectors as it was.
TEST_F(LineJumps, SettlingTheLineJumpsAfterAnOpenMarksOnlyADocumentWithConnectors)
{
    AddRect(*f.doc, 0, 0, 5, 5);
    // Set by hand so that the checks show whether the call itself changes it.
    f.doc->bSaved = true;
    f.editor->view->SetIndividualLineJump();
    EXPECT_TRUE(f.doc->bSaved);
    KDConnector* inGroup = AddGrouped();
    f.editor->view->SetIndividualLineJump();
    EXPECT_FALSE(f.doc->bSaved);
    EXPECT_FALSE(inGroup->bLineJumps);
}

TEST_F(LineJumps, TheDocumentSettingReachesEveryConnectorInDocumentOrder)
{
    f.doc->bSaved = true;
    f.editor->view->SetAllLineJumps();
    EXPECT_TRUE(f.doc->bSaved);  // no connector: nothing to mark
    KDConnector* top = Add(kKDConnectorStraight, {{0, 0}, {10, 0}}, false);
    KDConnector* inGroup = AddGrouped();
    // The list must also hold the connector inside the group, at the group's place in the
    // document.
    LSizedArray<KDConnector*> all;
    GetAllConnectors(f.editor.get(), all);
    ASSERT_EQ(all.size, 2u);
    EXPECT_EQ(all[0], top);
    EXPECT_EQ(all[1], inGroup);

    f.doc->bAllLineJumps = true;
    f.doc->bSaved = true;
    f.editor->view->SetAllLineJumps();
    EXPECT_TRUE(top->bLineJumps);
    EXPECT_TRUE(inGroup->bLineJumps);
    EXPECT_FALSE(f.doc->bSaved);

    // The document setting is still on here. The individual settling must leave this connector's
    // own flag off all the same, while it still marks the document unsaved.
    top->bLineJumps = false;
    f.doc->bSaved = true;
    f.editor->view->SetIndividualLineJump();
    EXPECT_FALSE(top->bLineJumps);
    EXPECT_FALSE(f.doc->bSaved);
    // The array is left as it was, not emptied: the two entries from the earlier call remain.
    GetAllConnectors(nullptr, all);  // nothing for no editor
    EXPECT_EQ(all.size, 2u);
}
