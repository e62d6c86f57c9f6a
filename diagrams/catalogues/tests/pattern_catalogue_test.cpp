// What the path-kind rows offer beyond an outline: the line-colour pass (on rows of this test
// alone), the half-size box hit test (the Resistor), the edit handles and the flags a row hands
// to its symbols.
#include <gtest/gtest.h>

#include "catalogues/pathkind.h"
#include "catalogues/symbol_electrical.h"
#include "catalogue_checks.h"
#include "operationtypes.h"
#include "pathsymbol.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- Rows with line-colour parts ---

// The box, a dot in its upper half and a stroke that runs out past its right edge.
void KDTestLineParts(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    solid.AddEllipse(0, -0.5f * h, 0.3f * w, 0.3f * h);
    stroked.AddLine(-0.5f * w, 0.5f * h, 1.6f * w, 0.9f * h);
}

// Only a dot, far below the box.
void KDTestDotBelow(LGraphicsPath& solid, LGraphicsPath&, const Vec2<float>& halfSize)
{
    solid.AddEllipse(0, 2 * halfSize.y, 0.4f * halfSize.x, 0.4f * halfSize.y);
}

extern const KDPathKind kTestLineKinds[2];

KD_PATH_KIND(KDTestLineSymbol, 12, kTestLineKinds, 0);
KD_PATH_KIND(KDTestLineOnlySymbol, 12, kTestLineKinds, 1);

const KDPathKind kTestLineKinds[2] = {
    {"Line parts", 10, 8, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f, nullptr, 0,
     nullptr, KDFactoryNew<KDTestLineSymbolFactory>, KDTestLineParts},
    {"Line parts alone", 10, 8, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f, nullptr,
     kKDPathKindLineOnly, nullptr, KDFactoryNew<KDTestLineOnlySymbolFactory>, KDTestDotBelow},
};

void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void ODot(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, -0.5 * h, 0.3 * w, 0.3 * h);
}

void OStrokeOut(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -0.5 * w, 0.5 * h);
    cairo_line_to(cr, 1.6 * w, 0.9 * h);
}

void ODotBelow(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, 2 * h, 0.4 * w, 0.4 * h);
}

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

const std::vector<A> kSides4 = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};

PathKindExpect LineRow(unsigned index)
{
    PathKindExpect k{99, index, kTestLineKinds[index].name, 10, 8, kSides4, 0, Box(-9.5f, -7.5f, 9.5f, 7.5f), {},
                     ORect, nullptr, index == 0};
    k.lineSolid = index == 0 ? ODot : ODotBelow;
    k.lineStroke = index == 0 ? OStrokeOut : nullptr;
    return k;
}

struct LineFactories {
    KDTestLineSymbolFactory parts;
    KDTestLineOnlySymbolFactory alone;
    KDSymbolFactory* Get(unsigned index) { return index == 0 ? static_cast<KDSymbolFactory*>(&parts) : &alone; }
};

// --- The Resistor ---

void OResistor(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr,
                  {P(-0.8f * w, 0), P(-0.6f * w, -0.4f * h), P(-0.4f * w, 0.4f * h), P(-0.2f * w, -0.4f * h),
                   P(0, 0.4f * h), P(0.2f * w, -0.4f * h), P(0.4f * w, 0.4f * h), P(0.6f * w, 0)},
                  false);
}

PathKindExpect Resistor()
{
    PathKindExpect k{12, 5, "Resistor", 10, 12, {A(0, -0.4f, 4), A(0, 0.4f, 8), A(-0.8f, 0, 1), A(0.6f, 0, 2)},
                     kExpectFillNotEditable, Box(-9.5f, -11.5f, 9.5f, 11.5f),
                     {P(-8, 0), P(-6, -4.8f), P(-4, 4.8f), P(-2, -4.8f), P(0, 4.8f), P(2, -4.8f), P(4, 4.8f), P(6, 0)},
                     OResistor, nullptr, true};
    k.baseHit = true;
    return k;
}

}  // namespace

using CataloguePattern = PathKindTest;

TEST_F(CataloguePattern, LinePassAgreesWithCairo)
{
    LineFactories f;
    for (unsigned i = 0; i < 2; ++i) ExpectMatchesOracle(LineRow(i), f.Get(i));
}

TEST_F(CataloguePattern, LinePassStaysInsideTheBoundsAndPaintsTheLabelOnce)
{
    LineFactories f;
    for (unsigned i = 0; i < 2; ++i) {
        ExpectBoundsCoverPaint(kTestLineKinds[i].name, f.Get(i));
        ExpectOneTextPaint(kTestLineKinds[i].name, f.Get(i));
    }
}

TEST_F(CataloguePattern, LinePartsTakeTheLineColourAfterTheFill)
{
    LineFactories f;
    PathKindObject o(f.Get(0));
    PathKindBare(*o.symbol);
    const LGuiColorAlpha red(0xFF00, 0, 0), blue(0, 0, 0xFF00);
    o.symbol->pFillBrush = new KDSolidBrush(red);
    o.symbol->pStroke = PathKindStroke(2);
    delete o.symbol->pStroke->pBrush;
    o.symbol->pStroke->pBrush = new KDSolidBrush(blue);
    PathKindSetText(*o.symbol, "label");
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    std::vector<const RecordingPainter::Call*> paths;
    size_t lastPath = 0, firstText = r.calls.size();
    for (size_t i = 0; i < r.calls.size(); ++i) {
        const RecordingPainter::Call& c = r.calls[i];
        if (c.what == "FillPath" || c.what == "DrawPath") {
            paths.push_back(&c);
            lastPath = i;
        }
        if (c.what == "DrawText" && firstText == r.calls.size()) firstText = i;
    }
    // Box filled red, box outlined, then the dot filled and the stroke drawn in the line's blue.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0]->what, "FillPath");
    EXPECT_EQ(paths[0]->brush.colour.red, 0xFF00);
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paths[i]->brush.colour.blue, 0xFF00);
        EXPECT_EQ(paths[i]->brush.colour.red, 0);
    }
    EXPECT_EQ(paths[2]->what, "FillPath");
    EXPECT_LT(paths[2]->bounds.bottom, 0);  // the dot, in the upper half
    EXPECT_EQ(paths[3]->what, "DrawPath");
    EXPECT_FLOAT_EQ(paths[3]->bounds.right, 16);
    EXPECT_FLOAT_EQ(paths[3]->width, 2);
    // The label comes last, over the parts.
    EXPECT_GT(firstText, lastPath);

    // Without a line the parts take the fill's colour and nothing is stroked.
    delete o.symbol->pStroke;
    o.symbol->pStroke = nullptr;
    RecordingPainter unlined;
    o.node->Paint(unlined, Mat2<float>(), nullptr);
    EXPECT_EQ(unlined.Count("DrawPath"), 0);
    ASSERT_EQ(unlined.Count("FillPath"), 2);
    EXPECT_EQ(unlined.calls.back().what, "DrawText");
}

TEST_F(CataloguePattern, LineOnlyRowPaintsNoFillOrOutline)
{
    LineFactories f;
    PathKindObject o(f.Get(1));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    ASSERT_EQ(r.Count("FillPath"), 1);
    EXPECT_EQ(r.Count("DrawPath"), 0);
    EXPECT_GT(r.First("FillPath")->bounds.top, 8);  // the dot below the box
    // The box still counts for clicks, the dot for the bounds.
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
    EXPECT_GE(o.node->ComputeSceneBounds().bottom, 2 * 8 + 0.4f * 8 - 0.01f);
}

// A node keeps the paths it built: after a resize its bounds, paint and hit test follow the new
// half-size, its own paths and its passes alike, and going back gives the first answers again.
TEST_F(CataloguePattern, KeptPathsFollowTheHalfSize)
{
    LineFactories f;
    PathKindObject o(f.Get(0));
    PathKindBare(*o.symbol);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    struct Seen {
        LBoundingBox2T<float> bounds, filled, stroked;
        bool hitAt25;
    };
    auto look = [&]() {
        RecordingPainter r;
        o.node->Paint(r, Mat2<float>(), nullptr);
        Seen seen{o.node->ComputeSceneBounds(), r.First("FillPath")->bounds, r.calls.back().bounds,
                  o.node->TestOverlapPoint(Vec2<float>(25, 0), Mat2<float>(), nullptr)};
        return seen;
    };
    const Seen first = look();
    EXPECT_FALSE(first.hitAt25);
    o.symbol->vHalfSize = Vec2<float>(30, 8);
    const Seen wide = look();
    EXPECT_TRUE(wide.hitAt25);
    // The stroke runs out to x = 48 past the box; the fill keeps half the line's width inside it.
    EXPECT_NEAR(wide.bounds.right, 1.6f * 30, 0.05f);
    EXPECT_NEAR(wide.filled.right, 30 - 0.5f, 0.01f);
    EXPECT_NEAR(wide.stroked.right, 1.6f * 30, 0.01f);
    o.symbol->vHalfSize = Vec2<float>(10, 8);
    const Seen back = look();
    EXPECT_EQ(back.hitAt25, first.hitAt25);
    ExpectBoxNear(back.bounds, first.bounds);
    ExpectBoxNear(back.filled, first.filled);
    ExpectBoxNear(back.stroked, first.stroked);
}

TEST_F(CataloguePattern, ResistorHasItsDefaultsAndZigzag)
{
    const PathKindExpect k = Resistor();
    ExpectKindDefaults(k);
    PathKindObject o(k);
    ExpectOutlinePoints(k, PathKindStrokedPath(o));
    LGraphicsPath built;
    KDResistorPathMake(built, Vec2<float>(10, 12));
    EXPECT_EQ(PathPoints(built).size(), 8u);
}

TEST_F(CataloguePattern, ResistorBoundsAndHitsAgreeWithCairo)
{
    const PathKindExpect k = Resistor();
    ExpectMatchesOracle(k);
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

TEST_F(CataloguePattern, ResistorIsHitNearItsBoxOutlineAtEveryZoom)
{
    PathKindObject o(Resistor());
    KDSymbol& s = *o.symbol;
    PathKindBare(s);
    s.pStroke = PathKindStroke(1);
    struct Case {
        float scale, offset;  // screen units outside the box's right edge
        bool hit;
    };
    const Case cases[] = {
        {1, 7.9f, true}, {1, 8.1f, false}, {0.25f, 7.9f, true}, {0.25f, 8.2f, false},
        {4, 7.9f, true}, {4, 8.2f, false}, {1, -7.9f, true},   {1, -8.5f, false},  // inside the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " at " + std::to_string(c.offset));
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(c.scale, c.scale, 0, 0);
        // Level with the centre, where the zigzag's lead ends at 0.6 w.
        const Vec2<float> p((10 + c.offset / c.scale) * c.scale, 3 * c.scale);
        EXPECT_EQ(o.node->TestOverlapPoint(p, view, nullptr), c.hit);
    }
}

TEST_F(CataloguePattern, BareResistorKeepsItsPathBoundsButIsNeverHit)
{
    PathKindObject o(Resistor());
    PathKindBare(*o.symbol);
    o.symbol->vPosition = Vec2<float>(50, 40);
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_NEAR(b.left, 50 - 8, 1e-4);
    EXPECT_NEAR(b.right, 50 + 6, 1e-4);
    EXPECT_NEAR(b.top, 40 - 4.8f, 1e-4);
    EXPECT_NEAR(b.bottom, 40 + 4.8f, 1e-4);
    for (float x = 30; x <= 70; x += 0.5f)
        for (float y = 20; y <= 60; y += 0.5f)
            ASSERT_FALSE(o.node->TestOverlapPoint(Vec2<float>(x, y), Mat2<float>(), nullptr)) << x << "," << y;
}

namespace {

const KDPathKind kFlagged[1] = {
    {"Flagged", 10, 8, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f, nullptr, 0,
     nullptr, nullptr, nullptr, kKDConnectionJoinsHub, 1, 1048},
};
unsigned asked = 0;

}  // namespace

TEST_F(CataloguePattern, RowHandsFlagsAndHandlesToItsKind)
{
    const KDFigureOperationFactory kept = gKDFigureOperationFactory;
    gKDFigureOperationFactory.editFigure = [](KDNode*, unsigned handles) -> KDOperation* {
        asked = handles;
        return nullptr;
    };
    gKDFigureOperationFactory.selectFigure = [](KDNode*) -> KDOperation* {
        asked = 7;
        return nullptr;
    };
    KDSymbol* symbol = new KDPathKindSymbol<12, kFlagged, 0>;
    EXPECT_EQ(symbol->nConnectionMethod, kKDConnectionJoinsHub);
    EXPECT_EQ(symbol->nEvenSpacingExempt, 1);
    KDPathKindNode<kFlagged, 0> node(symbol);
    EXPECT_EQ(node.CreateEditOperation(), nullptr);
    EXPECT_EQ(asked, 1048u);
    symbol->bLocked = true;
    EXPECT_EQ(node.CreateEditOperation(), nullptr);
    EXPECT_EQ(asked, 7u);
    // A row without a mask gives every handle.
    symbol->bLocked = false;
    KDPathKindNode<kTestLineKinds, 0> plain(symbol);
    EXPECT_EQ(plain.CreateEditOperation(), nullptr);
    EXPECT_EQ(asked, 4294967295u);
    gKDFigureOperationFactory = kept;
    delete symbol;
}

// --- Files and the main window ---

using CataloguePatternFiles = CatalogueFiles;

TEST_F(CataloguePatternFiles, ResistorSurvivesSaveAndLoadAndReplacesItsPlaceholder)
{
    const PathKindExpect k = Resistor();
    ExpectKindsSurviveSaveAndLoad({&k});
    ExpectPlaceholdersLoadAsRealKinds({&k});
}
