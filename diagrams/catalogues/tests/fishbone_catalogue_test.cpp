// The eleven Fishbone Diagram kinds: one table of what each must be, checked against cairo, the
// painted pixels, the label paint and the icons; then the spines' anchors, the categories that
// join a spine when placed, the edit handles of the second main frame and the files.
#include <gtest/gtest.h>

#include "catalogues/symbol_fishbone.h"
#include "catalogue_checks.h"
#include "pathsymbol.h"

#include "../../tests/createtest.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void OEllipse(cairo_t* cr, float w, float h)
{
    // The arguments are centre and radii here, so the half-sizes go in unchanged.
    OracleEllipse(cr, 0, 0, w, h);
}

void OFishBone(cairo_t* cr, float w, float h)
{
    // Each curve: two control points and its end, from where the last one ended.
    const double c[][6] = {
        {-0.9, 0.6, -0.9, -0.5, -1, -1},        {-0.9, -0.9, -0.9, -0.8, -0.85, -0.15},
        {0.78, -0.75, 0.76, -0.8, 0.75, -0.9},  {0.85, -0.9, 0.95, -0.7, 1, -0.15},
        {0.95, 0.1, 0.9, 0.1, 0.85, 0.095},     {0.85, 0.1, 0.875, 0.3, 0.95, 0.3},
        {0.9, 0.8, 0.85, 0.9, 0.78, 1},         {0.81, 0.8, 0.82, 0.5, 0.8, 0.15},
        {-0.875, 0.8, -0.9, 0.9, -0.95, 1},
    };
    // The table holds fractions of the half-size, so each pair is scaled by w and h. Each call
    // continues from the current point, which makes the order of the rows and of the lines between
    // them part of the shape.
    auto curve = [&](int i) { cairo_curve_to(cr, c[i][0] * w, c[i][1] * h, c[i][2] * w, c[i][3] * h, c[i][4] * w, c[i][5] * h); };
    cairo_move_to(cr, -0.95 * w, h);
    curve(0);
    curve(1);
    // The body's upper edge runs from where curve 1 ended, (-0.85w, -0.15h), to (0.8w, -0.15h). At
    // 120 by 20 that is from (-102, -3) to (96, -3).
    cairo_line_to(cr, 0.8 * w, -0.15 * h);
    for (int i = 2; i < 8; ++i) curve(i);
    // The lower edge goes back from the end of curve 7 at (0.8w, 0.15h), and curve 8 then returns
    // to the starting point at (-0.95w, h).
    cairo_line_to(cr, -0.85 * w, 0.15 * h);
    curve(8);
    cairo_close_path(cr);
    // The small ellipse is a closed figure of its own. At 120 by 20 its centre is (102, -10) and
    // its radii are 4.2 and 4, so it looks almost round.
    OracleEllipse(cr, 0.85 * w, -0.5 * h, 0.035 * w, 0.2 * h);
}

void OMainFrame(cairo_t* cr, float w, float h)
{
    // The shaft is 0.4 of the half-height to each side of the axis and the head begins at 0.925 of
    // the half-width. At 100 by 6 this gives (92.5, -2.4), (92.5, -6) and the tip (100, 0), as in
    // the Main Frame's row. Main Frame 2 has the same outline at a half-height of 4.
    OraclePolygon(cr, {P(-w, -0.4f * h), P(0.925f * w, -0.4f * h), P(0.925f * w, -h), P(w, 0), P(0.925f * w, h),
                       P(0.925f * w, 0.4f * h), P(-w, 0.4f * h)});
}

void OFishFrame(cairo_t* cr, float w, float h)
{
    // The path starts at the upper left corner, ends at the lower left one and is left open. The
    // control points stand up to 1.3 half-heights out, while the curves themselves stay within the
    // box.
    cairo_move_to(cr, -w, -h);
    cairo_line_to(cr, -0.8 * w, -0.5 * h);
    cairo_curve_to(cr, -0.1 * w, -1.3 * h, 0.5 * w, -1.1 * h, w, 0);
    cairo_curve_to(cr, 0.5 * w, 1.1 * h, -0.1 * w, 1.3 * h, -0.8 * w, 0.5 * h);
    cairo_line_to(cr, -w, h);
}

void OCauseLine(cairo_t* cr, float w, float)
{
    // The line starts at a fifth of the half-width, leaving the rest of the box on its left for
    // the text: at 20 it runs from 4 to 20. The height has no part in it, because the line lies on
    // the axis.
    cairo_move_to(cr, 0.2 * w, 0);
    cairo_line_to(cr, w, 0);
}

void OCauseRightLine(cairo_t* cr, float w, float)
{
    // Mirror image of the line above: at 20 it runs from -20 to -4, with the text on its right.
    cairo_move_to(cr, -w, 0);
    cairo_line_to(cr, -0.2 * w, 0);
}

// --- The table ---

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

LBoundingBox2T<float> Inset(float w, float h)
{
    // Half a unit is taken off each side, so 12 by 4 becomes -11.5, -3.5 to 11.5, 3.5.
    return Box(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

// Rows of count / 2 anchors at x = first, first + 0.1, ... -first, top row first.
std::vector<A> SpineAnchors(unsigned count, double first, float y)
{
    std::vector<A> out;
    for (unsigned k = 0; k < count; ++k) {
        const bool top = k < count / 2;
        // With 34 anchors from -0.8, entries 0 to 16 are the top row up to 0.8, and entry 17
        // starts again at -0.8 on the bottom. Each position is worked out on its own in double
        // precision, so the middle one is exactly 0, unlike the symbol's accumulated value.
        out.push_back(A(float(first + 0.1 * (k % (count / 2))), top ? -y : y, top ? 4 : 8));
    }
    return out;
}

const char* const kCategory = "Place symbol near to Fishbone / MainFrame";
// This list and the next hold the same four side middles with right and left exchanged. Anchors
// are known by their index, so the two are not interchangeable.
const std::vector<A> kTBRL = {A(0, -1, 4), A(0, 1, 8), A(1, 0, 2), A(-1, 0, 1)};
const std::vector<A> kTBLR = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};

std::vector<PathKindExpect> MakeKinds()
{
    const unsigned own = kExpectOwnStyle;
    // A primary cause's text box stops at 3.9, which is 0.2 of the inset half-width 19.5, just
    // short of the line's start at 0.2 * 20 = 4. For these two rows the rectangle serves as the
    // measured shape and the line as the painted one.
    std::vector<PathKindExpect> kinds = {
        {17, 0, "Fish Frame", 130, 90,
         {A(0, -1, 4), A(0, 1, 8), A(1, 0, 2), A(-0.8f, -0.515f, 1), A(-0.8f, 0.515f, 1)}, 0, Inset(130, 90), {},
         OFishFrame, nullptr, false},
        {17, 1, "Fish Bone", 120, 20, SpineAnchors(34, -0.8, 0.175f), 0, Inset(120, 20), {}, OFishBone, nullptr, true},
        {17, 2, "Main Frame", 100, 6, SpineAnchors(38, -0.9, 0.4f), 0, Inset(100, 6),
         {P(-100, -2.4f), P(92.5f, -2.4f), P(92.5f, -6), P(100, 0), P(92.5f, 6), P(92.5f, 2.4f), P(-100, 2.4f)},
         OMainFrame, nullptr, true},
        {17, 3, "Main Frame 2", 100, 4, SpineAnchors(38, -0.9, 0.4f), 0, Inset(100, 4), {}, OMainFrame, nullptr,
         true},
        {17, 4, kCategory, 12, 4, kTBRL, own, Inset(12, 4), {P(-12, -4), P(12, -4), P(12, 4), P(-12, 4)}, ORect,
         nullptr, false},
        {17, 5, kCategory, 16, 6, kTBLR, 0, Inset(16, 6), {}, ORect, nullptr, true},
        {17, 6, kCategory, 16, 6, kTBRL, 0, Inset(16, 6), {}, OEllipse, nullptr, true},
        {17, 7, "Primary Cause", 20, 4, {A(1, 0, 2)}, own, Box(-19.5f, -3.5f, 3.9f, 3.5f), {P(4, 0), P(20, 0)}, ORect,
         OCauseLine, true},
        {17, 8, "Primary Cause Right", 20, 4, {A(-1, 0, 1)}, own, Box(-3.9f, -3.5f, 19.5f, 3.5f),
         {P(-20, 0), P(-4, 0)}, ORect, OCauseRightLine, true},
        {17, 9, "Rectangle", 18, 10, kTBLR, 0, Inset(18, 10), {}, ORect, nullptr, true},
        {17, 10, "Ellipse", 18, 10, kTBRL, 0, Inset(18, 10), {}, OEllipse, nullptr, true},
    };
    // The Fish Frame is an open outline that can be hit only along its line. Here, with all eleven
    // kinds present in order, a row's place is also its kind index, and the tests below subscript
    // the table that way.
    kinds[0].lineHit = true;
    kinds[0].boundsSlack = 0.25f;  // the fins' control points reach 1.3 half-heights out
    for (unsigned i : {6u, 10u}) kinds[i].boundsSlack = 0.02f;
    for (unsigned i : {1u, 2u, 3u}) kinds[i].hitPoints = 6 * 140;  // flat: fewer grid points fall near
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built once and kept to the end of the program, so the row pointers given out by All stay
    // good.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

// The primary causes measure and hit their box although they draw a line: their oracle rows
// carry the box as fill; the line is what they paint.
bool MeasuresItsBox(const PathKindExpect& k)
{
    return k.index == 7 || k.index == 8;
}

}  // namespace

using FishboneCatalogue = PathKindTest;

TEST_F(FishboneCatalogue, EveryKindHasItsDefaultsAnchorsAndRole)
{
    ASSERT_EQ(Kinds().size(), 11u);
    for (const PathKindExpect& k : Kinds()) {
        ExpectKindDefaults(k);
        PathKindObject o(k);
        // The spines, kinds 1 to 3, have role 3; the categories that join them, 4 to 6, have role
        // 2; the rest have role 1. Placing tells by this role which symbols to connect.
        const int role = k.index >= 1 && k.index <= 3 ? 3 : k.index >= 4 && k.index <= 6 ? 2 : 1;
        EXPECT_EQ(o.symbol->nConnectionMethod, role) << k.index;
        EXPECT_EQ(o.symbol->nEvenSpacingExempt, 1) << k.index;
        if (!k.outline.empty()) ExpectOutlinePoints(k, PathKindStrokedPath(o));
    }
}

TEST_F(FishboneCatalogue, SpineAnchorsComeFromSinglePrecisionSteps)
{
    struct Case {
        unsigned index, count;
        float y;
    };
    for (const Case& c : {Case{1, 34, 0.175f}, Case{2, 38, 0.4f}, Case{3, 38, 0.4f}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(Kinds()[c.index]);
        ASSERT_EQ(o.symbol->GetAnchorCount(), c.count);
        // The row's middle anchor lies a rounding step off 0, as accumulated floats give it.
        const Vec2<float> middle = o.symbol->GetAnchorPosition(c.count / 4);
        // The index is 34 / 4 = 8, the ninth of 17 in a row, or 38 / 4 = 9, the tenth of 19. An
        // exact 0 would mean that the positions are no longer reached by adding up
        // single-precision steps.
        EXPECT_NE(middle.x, 0.0f);
        EXPECT_NEAR(middle.x, 0, 1e-6);
        for (unsigned k = 0; k < c.count; ++k) {
            // The heights are not accumulated, so they can be compared exactly, row by row.
            EXPECT_EQ(o.symbol->GetAnchorPosition(k).y, k < c.count / 2 ? -c.y : c.y) << k;
        }
        // The bottom row starts at the top row's last x turned round, and steps on from there.
        EXPECT_EQ(o.symbol->GetAnchorPosition(c.count / 2).x, -o.symbol->GetAnchorPosition(c.count / 2 - 1).x);
    }
}

TEST_F(FishboneCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) {
        if (MeasuresItsBox(k)) {
            // Box for bounds and clicks; the line only paints.
            PathKindExpect box = k;
            // The change is made on a copy, since the table's row is shared with other tests.
            // Without the line, the rectangle alone is what bounds and hits are compared with.
            box.stroke = nullptr;
            ExpectMatchesOracle(box);
        } else {
            ExpectMatchesOracle(k);
        }
    }
}

TEST_F(FishboneCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

TEST_F(FishboneCatalogue, FishFrameNeverShowsAFill)
{
    PathKindObject o(Kinds()[0]);
    // A fill is forced on the symbol to show that the node ignores it; the stroke is there so that
    // one DrawPath remains to be counted.
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    EXPECT_EQ(r.Count("FillPath"), 0);
    EXPECT_EQ(r.Count("DrawPath"), 1);
    // The inside of the open outline is no target either.
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
}

TEST_F(FishboneCatalogue, CategoryShowsOnlyItsNearlyInvisibleOutlineAndText)
{
    PathKindObject o(Kinds()[4]);
    ASSERT_NE(o.symbol->pStroke, nullptr);
    EXPECT_FLOAT_EQ(o.symbol->pStroke->fWidth, 1);
    ASSERT_EQ(o.symbol->pStroke->pBrush->GetBrushType(), kKDBrushSolid);
    // The outline has an alpha of 1 where the opaque brushes in these tests have 255. It still has
    // to be painted, as the DrawPath count below requires.
    EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour,
              LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 1));
    ASSERT_NE(o.symbol->pText, nullptr);
    EXPECT_EQ(CatalogueText(o.symbol), "Text");
    EXPECT_EQ(o.symbol->pText->GetStateIndependent(0).size, 24);
    EXPECT_TRUE(o.symbol->HasDefaultText());
    // The text must appear without this fill, which the node has to leave out.
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    EXPECT_EQ(r.Count("FillPath"), 0);
    EXPECT_EQ(r.Count("DrawPath"), 1);
    EXPECT_GT(r.Count("DrawText"), 0);
}

TEST_F(FishboneCatalogue, ClickAboveAPrimaryCauseLineSelectsIt)
{
    for (unsigned index : {7u, 8u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kinds()[index]);
        delete o.symbol->pText;
        // The label is removed so that a hit on the text side can only come from the box.
        o.symbol->pText = nullptr;
        o.symbol->pStroke = PathKindStroke(0.4f);
        o.symbol->vPosition = Vec2<float>(100, 100);
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 0, 0);
        // Above the line, at 3 of the half-height of 4, and on the side without a line.
        const float side = index == 7 ? 1 : -1;
        // The view doubles all coordinates, and the test point is given after that scaling. For
        // kind 7 the first point is (112, 97) in the scene and (224, 194) in the view, above the
        // line; the second, (88, 103), lies on the side that has no line.
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(2 * (100 + side * 12), 2 * (100 - 3)), view, nullptr));
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(2 * (100 - side * 12), 2 * (100 + 3)), view, nullptr));
        // This point is 9 above the centre, well outside the half-height of 4.
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(2 * 100, 2 * (100 - 9)), view, nullptr));
    }
}

TEST_F(FishboneCatalogue, PrimaryCauseTextSitsBesideItsLine)
{
    for (unsigned index : {7u, 8u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kinds()[index]);
        o.symbol->LayoutText();
        const LBoundingBox2T<float> b = o.symbol->GetTextBounds();
        const LBoundingBox2T<float> box = o.symbol->GetTextBox();
        // The text bounds take the full width of the text box, however short the words are; only
        // their height follows the text.
        EXPECT_FLOAT_EQ(b.left, box.left);
        EXPECT_FLOAT_EQ(b.right, box.right);
        // Middle alignment: the text's height centred in the box.
        EXPECT_NEAR((b.top + b.bottom) / 2, 0, 1e-4);
        EXPECT_FALSE(o.symbol->bTextBoundsStale);
        // The line starts where the text box ends, less the inset.
        if (index == 7) {
            // The limit is the line's start at 0.2 * 20 = 4, with a little room for rounding, so
            // text and line do not overlap.
            EXPECT_LT(b.right, 0.2f * 20 + 0.01f);
        } else {
            EXPECT_GT(b.left, -0.2f * 20 - 0.01f);
        }
    }
}

TEST_F(FishboneCatalogue, SpinesAndShapesTakeTheGradientWhenPlaced)
{
    for (unsigned index = 0; index < 11; ++index) {
        SCOPED_TRACE(index);
        PathKindObject o(Kinds()[index]);
        const bool shaded = index == 1 || index == 2 || index == 3 || index == 9 || index == 10;
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        // Nothing is filled at creation. This call stands for placing, after which only the spines
        // and the plain rectangle and ellipse have a fill; the other kinds must still be without
        // one.
        o.symbol->SetDefaultFill();
        ASSERT_EQ(o.symbol->pFillBrush != nullptr, shaded);
        if (shaded) ExpectTopDownGradient(o.symbol->pFillBrush);
    }
}

TEST_F(FishboneCatalogue, SecondMainFrameOffersOnlyItsSideHandles)
{
    const KDFigureOperationFactory kept = gKDFigureOperationFactory;
    // A lambda that captures nothing can still reach a static variable, which a plain local would
    // not allow. As a static keeps its value, it is set to 0 before use.
    static unsigned asked;
    asked = 0;
    gKDFigureOperationFactory.editFigure = [](KDNode*, unsigned handles) -> KDOperation* {
        asked = handles;
        // With no operation returned, CreateEditOperation has nothing to pass on, hence the null
        // expected below. Only the mask it asked for matters.
        return nullptr;
    };
    for (unsigned index : {2u, 3u}) {
        PathKindObject o(Kinds()[index]);
        EXPECT_EQ(o.node->CreateEditOperation(), nullptr);
        // The first main frame asks for all 32 bits, the second for 1048 = 8 + 16 + 1024, that is
        // bits 3, 4 and 10.
        EXPECT_EQ(asked, index == 3 ? 1048u : 4294967295u) << index;
    }
    gKDFigureOperationFactory = kept;
    // Middle-left, middle-right and the body; no rotation.
    EXPECT_EQ(1048u, (1u << 3) | (1u << 4) | (1u << 10));
}

TEST_F(FishboneCatalogue, CategoriesShareTheirName)
{
    for (unsigned index : {4u, 5u, 6u})
        EXPECT_STREQ(KDSymbolLibrary::GetFactory(17, index)->GetName(), "Place symbol near to Fishbone / MainFrame");
}

TEST_F(FishboneCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("FishboneCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(17, 11, "fishbone", dark); });
}

// --- Joining a spine when placed ---

namespace {

class FishbonePlacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        KDSymbolLibrary::Init();
        // With snapping off, symbols land exactly at the given points, and with automatic
        // connecting off, the connectors that turn up come from joining a spine.
        f.main.snapToGrid = false;
        f.main.snapToObjects = false;
        f.main.autoConnect = false;
        // The editor's own joining, not the fixture's record of it.
        gKDEditorServices.connectSymbols = nullptr;
    }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }

    KDSymbol* Put(unsigned index, Vec2<float> at)
    {
        // The symbol goes straight into the document without the placing operation, so Put itself
        // joins nothing. It serves to lay out the spines beforehand.
        KDSymbol* s = KDSymbolLibrary::GetFactory(17, index)->CreateSymbol();
        s->vPosition = at;
        KDObject* o = s;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        return s;
    }
    // The category placed from the catalogue with a click at the point.
    KDSymbol* Place(unsigned index, Vec2<float> at)
    {
        f.editor->FinishOperation();
        f.editor->SetTool(kKDToolSymbol);
        f.editor->InstallOperation(new CreateSymbolOperation(KDSymbolLibrary::GetFactory(17, index)), false);
        f.editor->Moving(f.At(at.x, at.y));
        f.Release(f.At(at.x, at.y));
        // A connector made on the way comes after it.
        KDSymbol* last = nullptr;
        // The last child may be the connector made by the join, so the list is searched for the
        // last object that is a symbol.
        for (KDObject* o = f.doc->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeSymbol) last = static_cast<KDSymbol*>(o);
        return last;
    }
    std::vector<KDConnector*> Connectors() const
    {
        std::vector<KDConnector*> out;
        for (KDObject* o = f.doc->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeConnector) out.push_back(static_cast<KDConnector*>(o));
        return out;
    }

    CreateFixture f;
};

}  // namespace

TEST_F(FishbonePlacing, CategoryNearASpineJoinsItOnceUndoably)
{
    KDSymbol* spine = Put(1, Vec2<float>(200, 200));
    // The fish's bounds reach 120 to each side: 90 beyond its right end is within 100.
    KDSymbol* category = Place(4, Vec2<float>(200 + 120 + 90, 150));
    ASSERT_NE(category, spine);
    const std::vector<KDConnector*> made = Connectors();
    ASSERT_EQ(made.size(), 1u);
    const KDConnector* k = made[0];
    // The spine is the connector's first end and the category its second, whichever of them was
    // drawn last.
    EXPECT_EQ(k->pSymbolA, spine);
    EXPECT_EQ(k->pSymbolB, category);
    EXPECT_EQ(k->nConnectorType, kKDConnectorStraight);
    ASSERT_NE(k->pStroke, nullptr);
    EXPECT_FLOAT_EQ(k->pStroke->fWidth, 0.2f);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(k->pStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    // One Undo must take the connector away, and one Redo must bring it back without a duplicate.
    f.editor->Undo();
    EXPECT_TRUE(Connectors().empty());
    f.editor->Redo();
    EXPECT_EQ(Connectors().size(), 1u);
}

TEST_F(FishbonePlacing, CategoryFarFromEverySpineStaysAlone)
{
    (void)Put(2, Vec2<float>(200, 200));
    (void)Put(9, Vec2<float>(500, 100));  // role 1: not a spine
    (void)Place(5, Vec2<float>(500, 130));
    // The main frame's right end is at 200 + 100 = 300, so the category at 500 is 200 beyond it.
    // The rectangle 30 above the category is near enough but has the wrong role.
    EXPECT_TRUE(Connectors().empty());
    (void)Place(6, Vec2<float>(200, 400));
    // Directly below the spine but at 400, the category is 194 from its lower edge at 206, which
    // is too far as well.
    EXPECT_TRUE(Connectors().empty());
}

TEST_F(FishbonePlacing, CategoryBetweenTwoSpinesJoinsOne)
{
    KDSymbol* upper = Put(3, Vec2<float>(200, 150));
    KDSymbol* lower = Put(1, Vec2<float>(200, 250));
    KDSymbol* category = Place(6, Vec2<float>(200, 200));
    const std::vector<KDConnector*> made = Connectors();
    ASSERT_EQ(made.size(), 1u);
    // Both spines are within reach, and either may be chosen. What counts is that there is a
    // single connector, not one for each spine.
    EXPECT_TRUE(made[0]->pSymbolA == upper || made[0]->pSymbolA == lower);
    EXPECT_EQ(made[0]->pSymbolB, category);
}

TEST_F(FishbonePlacing, CancelledEditOfALoneCategorySelectsItsConnectors)
{
    (void)Put(1, Vec2<float>(200, 200));
    KDSymbol* category = Place(4, Vec2<float>(250, 150));
    // The connector is needed below as the object that joins the selection, so the test stops here
    // if none was made.
    ASSERT_EQ(Connectors().size(), 1u);
    KDObject* only = category;
    f.editor->FinishOperation();
    f.editor->SetSelection(&only, 1);
    f.editor->InstallOperation(KDEditFigureOperation(static_cast<KDFigureNode*>(f.editor->selection[0]), kKDHandleMaskAll),
                               false);
    f.editor->CancelOperation();
    // Cancelling adds the connector behind the category, which stays first in the selection.
    ASSERT_EQ(f.editor->selection.size, 2u);
    EXPECT_EQ(f.editor->selection[0]->object, category);
    EXPECT_EQ(f.editor->selection[1]->object, Connectors()[0]);
    // A spine's cancelled edit leaves the selection alone.
    KDObject* spine = f.doc->pFirstChild;
    f.editor->FinishOperation();
    f.editor->SetSelection(&spine, 1);
    f.editor->InstallOperation(KDEditFigureOperation(static_cast<KDFigureNode*>(f.editor->selection[0]), kKDHandleMaskAll),
                               false);
    f.editor->CancelOperation();
    // The spine is an end of the same connector, yet the selection still holds one object: the
    // addition depends on the role of the edited symbol.
    EXPECT_EQ(f.editor->selection.size, 1u);
}

// --- Files ---

using FishboneFiles = CatalogueFiles;

TEST_F(FishboneFiles, EveryKindSurvivesSaveAndLoadWithItsRole)
{
    ExpectKindsSurviveSaveAndLoad(All());
    KDDocumentManager doc;
    for (unsigned index = 0; index < 11; ++index) {
        KDObject* o = KDSymbolLibrary::GetFactory(17, index)->CreateSymbol();
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("roles.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    unsigned index = 0;
    // The loaded objects are walked in the order they were appended, so the counter gives the kind
    // index of each.
    for (const KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling, ++index) {
        const KDSymbol* s = static_cast<const KDSymbol*>(o);
        EXPECT_EQ(s->nConnectionMethod, index >= 1 && index <= 3 ? 3 : index >= 4 && index <= 6 ? 2 : 1) << index;
        EXPECT_EQ(s->nEvenSpacingExempt, 1) << index;
    }
    // A file that loaded with fewer objects would pass the loop without a failure, so the number
    // reached is checked as well.
    EXPECT_EQ(index, 11u);
}

TEST_F(FishboneFiles, RemovedDefaultTextStaysRemoved)
{
    // These three are the rows marked as having a style of their own in the table.
    for (unsigned index : {4u, 7u, 8u}) ExpectRemovedDefaultTextStaysRemoved(17, index);
}

TEST_F(FishboneFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(All());
}

// --- In the main window ---

using FishboneUserPath = CatalogueUserPath;

// The fish and the spines are far larger than the rest: they go through the window on their own.
TEST_F(FishboneUserPath, EverySpinePlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(17, {0, 1, 2, 3}, "fishbone-spines");
}

// The three categories on a board of their own: beside the larger kinds, at the zoom that fits them,
// every point of the smallest lies within its anchors' reach.
TEST_F(FishboneUserPath, EveryCategoryPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(17, {4, 5, 6}, "fishbone-categories");
}

TEST_F(FishboneUserPath, EveryOtherKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(17, {7, 8, 9, 10}, "fishbone");
}
