// Connectors attached at a shape's centre site: the route as drawn starts where it leaves the
// shape's outline (a box, a diamond, a curve, a route that leaves on a later segment), is drawn
// as it stands at edge anchors and between overlapping shapes, and every export draws it so.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "connector.h"
#include "llib/gui/pathinsidetest.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"
#include "stroke.h"
#include "symbollib.h"
#include "ui_export_fixture.h"

namespace {

constexpr unsigned kFlowchart = 1, kDecision = 1, kProcess = 2;

// A flowchart shape of the kind at a position with a half-size.
std::unique_ptr<KDSymbol> Shape(unsigned kind, Vec2<float> at, Vec2<float> half)
{
    KDSymbolLibrary::Init();
    std::unique_ptr<KDSymbol> s(KDSymbolLibrary::GetFactory(kFlowchart, kind)->CreateSymbol());
    s->SetHalfSize(half);
    s->vPosition = at;
    return s;
}

// A connector of the type through the points, its ends at anchors of a and b.
std::unique_ptr<KDConnector> Joined(KDConnectorType type, KDSymbol* a, unsigned anchorA, KDSymbol* b, unsigned anchorB,
                                    const std::vector<Vec2<float>>& points)
{
    std::unique_ptr<KDConnector> k(new KDConnector);
    k->SetConnectorType(type);
    k->pSymbolA = a;
    k->nAnchorA = anchorA;
    k->pSymbolB = b;
    k->nAnchorB = anchorB;
    k->arPoints.SetSize(points.size());
    for (size_t i = 0; i < points.size(); ++i) k->arPoints[i] = points[i];
    return k;
}

TEST(ConnectorOutline, RoutesFromCentresStartOnTheOutlines)
{
    // A box at (0, 0) and one at (50, 0), both 20 x 10; a diamond at (50, 40) with half-size 10.
    std::unique_ptr<KDSymbol> a = Shape(kProcess, {0, 0}, {10, 5});
    std::unique_ptr<KDSymbol> b = Shape(kProcess, {50, 0}, {10, 5});
    std::unique_ptr<KDSymbol> d = Shape(kDecision, {50, 40}, {10, 10});
    ASSERT_EQ(a->GetAnchorPosition(0).x, 0);
    ASSERT_EQ(a->GetAnchorDirection(0), unsigned(kKDAnchorAny));
    ASSERT_EQ(d->GetAnchorDirection(0), unsigned(kKDAnchorAny));
    struct Case {
        const char* what;
        KDConnectorType type;
        KDSymbol* to;
        std::vector<Vec2<float>> points, drawn;
    };
    const Case cases[] = {
        {"straight, box to box", kKDConnectorStraight, b.get(), {{0, 0}, {50, 0}}, {{10, 0}, {40, 0}}},
        {"orthogonal, out of the box on its second segment", kKDConnectorOrthogonal, b.get(),
         {{0, 0}, {4, 0}, {4, 30}, {30, 30}, {30, 0}, {50, 0}},
         {{4, 5}, {4, 30}, {30, 30}, {30, 0}, {40, 0}}},
        {"straight, into the diamond's slanted edge", kKDConnectorStraight, d.get(), {{0, 0}, {50, 40}},
         {{6.25f, 5}, {44.4444f, 35.5556f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KDConnector> k = Joined(c.type, a.get(), 0, c.to, 0, c.points);
        LVector<Vec2<float>> drawn;
        ASSERT_TRUE(k->ComputeDrawnRoute(drawn));
        ASSERT_EQ(drawn.size, c.drawn.size());
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].x, c.drawn[i].x, 0.01) << "point " << i;
            EXPECT_NEAR(drawn[i].y, c.drawn[i].y, 0.01) << "point " << i;
        }
        // The stored route is the one the file keeps.
        EXPECT_EQ(k->arPoints.size, c.points.size());
        EXPECT_EQ(k->arPoints[0].x, c.points[0].x);
    }
}

TEST(ConnectorOutline, ACurveIsCutWhereItLeavesEachShape)
{
    std::unique_ptr<KDSymbol> a = Shape(kProcess, {0, 0}, {10, 5});
    std::unique_ptr<KDSymbol> b = Shape(kProcess, {60, 30}, {10, 5});
    std::unique_ptr<KDConnector> k = Joined(kKDConnectorCurve, a.get(), 0, b.get(), 0, {{0, 0}, {30, 0}, {30, 30}, {60, 30}});
    LVector<Vec2<float>> drawn;
    ASSERT_TRUE(k->ComputeDrawnRoute(drawn));
    ASSERT_EQ(drawn.size, 4u);
    // Both ends on the right and the left side, on the unchanged curve.
    EXPECT_NEAR(drawn[0].x, 10, 0.01);
    EXPECT_NEAR(drawn[3].x, 50, 0.01);
    EXPECT_GT(drawn[0].y, 0);
    EXPECT_LT(drawn[3].y, 30);
    // Still heading along the curve: the first control point lies further right and down.
    EXPECT_GT(drawn[1].x, drawn[0].x);
    EXPECT_GE(drawn[1].y, drawn[0].y);
}

TEST(ConnectorOutline, EdgeAnchorsAndOverlappingShapesKeepTheRoute)
{
    std::unique_ptr<KDSymbol> a = Shape(kProcess, {0, 0}, {10, 5});
    std::unique_ptr<KDSymbol> b = Shape(kProcess, {50, 0}, {10, 5});
    std::unique_ptr<KDSymbol> over = Shape(kProcess, {5, 0}, {10, 5});
    const unsigned right = a->GetAnchorIndex(Vec2<float>(1, 0)), left = b->GetAnchorIndex(Vec2<float>(-1, 0));
    ASSERT_NE(a->GetAnchorDirection(right), unsigned(kKDAnchorAny));
    LVector<Vec2<float>> drawn;
    EXPECT_FALSE(Joined(kKDConnectorStraight, a.get(), right, b.get(), left, {{10, 0}, {40, 0}})->ComputeDrawnRoute(drawn))
        << "edge anchors";
    EXPECT_FALSE(Joined(kKDConnectorStraight, a.get(), 0, over.get(), 0, {{0, 0}, {5, 0}})->ComputeDrawnRoute(drawn))
        << "each centre inside the other shape";
    EXPECT_FALSE(Joined(kKDConnectorStraight, nullptr, 0, nullptr, 0, {{0, 0}, {5, 0}})->ComputeDrawnRoute(drawn))
        << "free ends";
}

// Shapes of one kind at several sizes, and of two kinds at one size, asked in turn: each end is
// cut at its own shape's outline, whatever outline was asked about before it.
TEST(ConnectorOutline, EachEndIsCutAtItsOwnShapesOutlineAsShapesChange)
{
    std::unique_ptr<KDSymbol> b = Shape(kProcess, {100, 0}, {10, 5});
    struct Case {
        unsigned kind;
        float half, cut;  // the cut along the line from the centre (0, 0) to the right
    } cases[] = {{kProcess, 10, 10}, {kProcess, 20, 20}, {kDecision, 20, 20}, {kProcess, 10, 10},
                 {kDecision, 10, 10}, {kProcess, 20, 20}, {kDecision, 10, 10}};
    std::unique_ptr<KDSymbol> resized = Shape(kProcess, {0, 0}, {10, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " half " << c.half);
        std::unique_ptr<KDSymbol> a = Shape(c.kind, {0, 0}, {c.half, c.half / 2});
        LVector<Vec2<float>> drawn;
        ASSERT_TRUE(Joined(kKDConnectorStraight, a.get(), 0, b.get(), 0, {{0, 0}, {100, 0}})->ComputeDrawnRoute(drawn));
        EXPECT_NEAR(drawn[0].x, c.cut, 0.01);
        EXPECT_NEAR(drawn[1].x, 90, 0.01);
        // One shape resized in place between the questions.
        resized->SetHalfSize(Vec2<float>(c.half, c.half / 2));
        ASSERT_TRUE(Joined(kKDConnectorStraight, resized.get(), 0, b.get(), 0, {{0, 0}, {100, 0}})->ComputeDrawnRoute(drawn));
        EXPECT_NEAR(drawn[0].x, c.half, 0.01);
    }
}

// One connector asked again after each change to what its route is drawn from: every answer is
// a fresh connector's over the same shapes and points (the route it keeps never goes stale).
TEST(ConnectorOutline, ARouteAskedAgainFollowsEachChange)
{
    std::unique_ptr<KDSymbol> a = Shape(kProcess, {0, 0}, {10, 5});
    std::unique_ptr<KDSymbol> b = Shape(kProcess, {100, 0}, {10, 5});
    std::unique_ptr<KDSymbol> diamond = Shape(kDecision, {100, 0}, {10, 5});
    std::unique_ptr<KDConnector> k = Joined(kKDConnectorStraight, a.get(), 0, b.get(), 0, {{0, 0}, {100, 0}});
    const unsigned edge = a->GetAnchorIndex(Vec2<float>(1, 0));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"asked twice", [] {}},
        {"moved", [&] { a->vPosition = Vec2<float>(0, 20), k->arPoints[0] = Vec2<float>(0, 20); }},
        {"resized", [&] { a->SetHalfSize(Vec2<float>(30, 15)); }},
        {"turned", [&] { ASSERT_TRUE(a->SetRotation(Rot2<float>(0.6f, 0.8f))); }},
        {"an inner point added", [&] {
             k->arPoints.SetSize(3);
             k->arPoints[2] = k->arPoints[1];
             k->arPoints[1] = Vec2<float>(50, 40);
         }},
        {"the other end on a diamond", [&] { k->pSymbolB = diamond.get(); }},
        {"the diamond resized in place", [&] { diamond->SetHalfSize(Vec2<float>(20, 20)); }},
        {"a curve", [&] {
             k->SetConnectorType(kKDConnectorCurve);
             k->arPoints.SetSize(4);
             k->arPoints[3] = Vec2<float>(100, 0), k->arPoints[2] = Vec2<float>(70, 0);
         }},
        {"an edge anchor", [&] { k->nAnchorA = edge; }},
        {"the centre again", [&] { k->nAnchorA = 0; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        const std::vector<Vec2<float>> points(k->arPoints.data, k->arPoints.data + k->arPoints.size);
        std::unique_ptr<KDConnector> fresh =
            Joined(k->nConnectorType, k->pSymbolA, k->nAnchorA, k->pSymbolB, k->nAnchorB, points);
        LVector<Vec2<float>> kept, made;
        const bool clipped = fresh->ComputeDrawnRoute(made);
        ASSERT_EQ(k->ComputeDrawnRoute(kept), clipped);
        if (!clipped) continue;
        ASSERT_EQ(kept.size, made.size);
        for (uint64_t i = 0; i < made.size; ++i) {
            EXPECT_EQ(kept[i].x, made[i].x) << "point " << i;
            EXPECT_EQ(kept[i].y, made[i].y) << "point " << i;
        }
    }
}

// Every catalogue kind's outline, at two sizes: the kept inside test that cuts routes answers as
// cairo's own test at points over the shape's box and a fixed-point step either side of each of
// its control points (boxes, diamonds, curves, concave and compound kinds alike).
TEST(ConnectorOutline, EveryKindsOutlineAnswersAsCairo)
{
    KDSymbolLibrary::Init();
    int kinds = 0, curved = 0;
    for (unsigned c = 0; c < kKDCatalogueCount; ++c)
        for (unsigned i = 0; i < KDSymbolLibrary::GetFactoryCount(c); ++i) {
            KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(c, i);
            if (!factory) continue;
            std::unique_ptr<KDSymbol> s(factory->CreateSymbol());
            if (!s) continue;
            for (const Vec2<float> half : {s->vHalfSize, Vec2<float>(37.5f, 11.25f)}) {
                SCOPED_TRACE(testing::Message() << "catalogue " << c << " kind " << i << " half " << half.x);
                s->SetHalfSize(half);
                LGraphicsPath outline;
                s->GetOutline(outline);
                if (outline.IsEmpty()) continue;
                ++kinds;
                std::vector<Vec2<float>> points;
                const LBoundingBox2T<float> box = outline.GetBounds();
                for (int y = -1; y <= 24; ++y)
                    for (int x = -1; x <= 24; ++x)
                        points.emplace_back(box.left + (box.right - box.left) * x / 23,
                                            box.top + (box.bottom - box.top) * y / 23);
                for (const LGraphicsPathSegment* seg = outline.first; seg; seg = seg->next) {
                    curved += seg->type == LGraphicsPathSegmentBezier || seg->type == LGraphicsPathSegmentPolyBezier;
                    for (uint64_t k = 0; k < seg->pointCount; ++k)
                        for (int d = -1; d <= 1; ++d)
                            for (int e = -1; e <= 1; ++e)
                                points.emplace_back(seg->points[k].x + d / 256.0f, seg->points[k].y + e / 256.0f);
                }
                const LPathInsideTest test(outline);
                int differ = 0;
                for (const Vec2<float>& p : points)
                    if (test.IsPointInside(p.x, p.y) != outline.IsPointInside(p.x, p.y) && ++differ <= 3)
                        ADD_FAILURE() << "at " << p.x << ", " << p.y;
                EXPECT_EQ(differ, 0);
            }
        }
    EXPECT_GT(kinds, 500);
    EXPECT_GT(curved, 100);
}

// Two blue boxes joined centre to centre by a red line 2 mm wide, exported: the line shows only
// between them, so the red area is the gap's (40 x 2 mm) and not twice that.
class ConnectorOutlineExport : public ExportTest {
protected:
    void Diagram()
    {
        Document().fScale = 1;
        KDSymbol* a = AddRectangle(0, 0, 40, 20);
        KDSymbol* b = AddRectangle(80, 0, 40, 20);
        ASSERT_EQ(a->GetAnchorDirection(0), unsigned(kKDAnchorAny));
        KDConnector* k = Joined(kKDConnectorStraight, a, 0, b, 0, {{20, 10}, {100, 10}}).release();
        k->nArrowB = kKDArrowNone;
        k->pStroke = new KDStroke;
        k->pStroke->fWidth = 2;
        k->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        KDObject* o = k;
        Document().Append(&o, 1, nullptr);
        window->editor.UpdateDocument();
        host.imageDialog = [](KDExportImageDialog& d) {
            d.resolution = 144;
            d.margin = 10;
            d.colourBackground = true;
            d.colour[0] = d.colour[1] = d.colour[2] = 0xFF00;
            return true;
        };
    }
    // Red pixels over blue ones in a picture file.
    static double RedOverBlue(const std::string& path)
    {
        LImageBuffer picture;
        LProcessInterfaceVoid job;
        if (LImage::Load(job, picture, path.c_str(), 1000) == 0) return -1;
        double red = 0, blue = 0;
        for (LImageConstIterator p(picture, LImageScanOrder0); p.IsValid(); p.Next()) {
            const LPixelColour c = p.Read();
            red += c.GetRed() > 200 && c.GetGreen() < 60 && c.GetBlue() < 60;
            blue += c.GetBlue() > 200 && c.GetRed() < 60 && c.GetGreen() < 60;
        }
        return blue > 0 ? red / blue : -1;
    }
};

TEST_F(ConnectorOutlineExport, EveryExportDrawsTheLineBetweenTheShapesOnly)
{
    Diagram();
    // 80 mm² of 1600 mm² drawn to the outlines; centre to centre it would be 160 of 1520.
    const double low = 0.04, high = 0.07;
    const std::string png = Out("joined.png"), svg = Out("joined.svg"), pdf = Out("joined.pdf");
    ASSERT_TRUE(KDExportImage(host, png.c_str(), "", ""));
    const double inPNG = RedOverBlue(png);
    EXPECT_GT(inPNG, low);
    EXPECT_LT(inPNG, high);

    ASSERT_TRUE(KDExportImage(host, svg.c_str(), "", ""));
    ASSERT_EQ(VGRunTool({"rsvg-convert", "-o", Out("svg.png"), svg}), 0);
    const double inSVG = RedOverBlue(Out("svg.png"));
    EXPECT_GT(inSVG, low);
    EXPECT_LT(inSVG, high);

    KDExportPDF(host, pdf.c_str(), false);
    ASSERT_TRUE(host.alerts.empty());
    const PageImage page = Render(pdf, 1, 72);
    ASSERT_GT(page.width, 0);
    const double blue = page.Count(2), red = page.Count(0);
    ASSERT_GT(blue, 0);
    EXPECT_GT(red / blue, low);
    EXPECT_LT(red / blue, high);
}

}  // namespace
