// The eight kinds of the ER Diagram catalogue: one table of what each kind must be, checked
// against cairo, the painted pixels, degenerate sizes, the label paint, the palette icons, a save
// and load and the user's road in the main window; then the weak kinds' inner outlines and text
// boxes, the specialization's doubled tip and the derived attribute's dashed line.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogues/symbol_er.h"
#include "catalogues/symbol_flowchart.h"
#include "catalogue_checks.h"
#include "stroke.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;
using Box = LBoundingBox2T<float>;

// --- The outlines as cairo draws them ---

void ODiamond(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -h), P(w, 0), P(0, h), P(-w, 0)});
}

// The flat side lies at -h and the single tip at +h, so the centroid sits at (-h - h + h) / 3 = -h
// / 3, which is where the specialization's centre anchor (0, -0.33) comes from.
void OTriangle(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(-w, -h), P(w, -h), P(0, h)});
}

float OInset(float w, float h)
{
    return 0.18f * std::min(w, h);
}

void OWeakEntityLines(cairo_t* cr, float w, float h)
{
    const float m = OInset(w, h);
    OracleRect(cr, w - m, h - m);
    OracleRect(cr, w, h);
}

void OWeakRelationshipLines(cairo_t* cr, float w, float h)
{
    ODiamond(cr, 0.82f * w, 0.82f * h);
    ODiamond(cr, w, h);
}

void OMultivaluedLines(cairo_t* cr, float w, float h)
{
    const float m = OInset(w, h);
    OracleEllipse(cr, w - m, h - m);
    OracleEllipse(cr, w, h);
}

std::vector<A> Anchors(const KDAnchor* a, unsigned n)
{
    return std::vector<A>(a, a + n);
}

// The table is built once, on the first call, and lives until the program ends, so references and
// pointers to its rows stay valid across tests.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = [] {
        const std::vector<A> nine = Anchors(kKDAnchorSet9, 9);
        const std::vector<A> five = Anchors(kKDPathKindCentreAnchors, 5);
        // The third value is a set of direction bits: 1 towards -x, 2 towards +x, 4 towards -y, 8
        // towards +y. An edge midpoint carries the sum of its two sides, as (-0.5, -0.5) has 1 + 4
        // = 5, and the centre has all four, 15.
        const std::vector<A> diamond = {A(0, 0, 15),       A(0, -1, 4),      A(-1, 0, 1),
                                        A(1, 0, 2),        A(0, 1, 8),       A(-0.5f, -0.5f, 5),
                                        A(-0.5f, 0.5f, 9), A(0.5f, -0.5f, 6), A(0.5f, 0.5f, 10)};
        // Order matters, since anchors are looked up by index: the tip (0, 1) stands at both 0 and
        // 5, with directions 4 and 8. The slanted edges have their midpoints at (-0.5, 0) and
        // (0.5, 0), halfway between a corner at y = -1 and the tip at y = 1.
        const std::vector<A> specialization = {A(0, 1, 4),    A(-1, -1, 9), A(1, -1, 10), A(-0.5f, 0, 5),
                                               A(0.5f, 0, 6), A(0, 1, 8),   A(0, -1, 4),  A(0, -0.33f, 15)};
        // Text boxes stay 0.5 inside the outline they belong to: 18 - 0.5 = 17.5 here, and 18 -
        // 1.8 - 0.5 = 15.7 for the inset kinds.
        const Box base(-17.5f, -9.5f, 17.5f, 9.5f);
        // m = 1.8 at 18 x 10.
        const Box inner(-15.7f, -7.7f, 15.7f, 7.7f);
        // For the kinds with two outlines the corner list gives the inner one first, then the
        // outer. Their first drawing function traces the outer outline alone and the second traces
        // both; kinds with a single outline leave the second null.
        std::vector<PathKindExpect> rows{
            {3, 0, "Entity", 18, 10, nine, 0, base, {P(-18, -10), P(18, -10), P(18, 10), P(-18, 10)}, OracleRect,
             nullptr, true},
            {3, 1, "Relationship", 18, 10, diamond, 0, base, {P(0, -10), P(18, 0), P(0, 10), P(-18, 0)}, ODiamond,
             nullptr, true},
            {3, 2, "Attribute", 18, 10, five, 0, base, {}, OracleEllipse, nullptr, true},
            {3, 3, "Weak Entity", 18, 10, nine, 0, inner,
             {P(-16.2f, -8.2f), P(16.2f, -8.2f), P(16.2f, 8.2f), P(-16.2f, 8.2f), P(-18, -10), P(18, -10), P(18, 10),
              P(-18, 10)},
             OracleRect, OWeakEntityLines, true},
            {3, 4, "Weak Relationship", 18, 10, diamond, 0, Box(-14.26f, -7.7f, 14.26f, 7.7f),
             {P(0, -8.2f), P(14.76f, 0), P(0, 8.2f), P(-14.76f, 0), P(0, -10), P(18, 0), P(0, 10), P(-18, 0)},
             ODiamond, OWeakRelationshipLines, true},
            {3, 5, "Multivalued Attribute", 18, 10, five, 0, inner, {}, OracleEllipse, OMultivaluedLines, true},
            {3, 6, "Specialization", 16, 10, specialization, 0, Box(-15.5f, -9.5f, 15.5f, 9.5f),
             {P(-16, -10), P(16, -10), P(0, 10)}, OTriangle, nullptr, true},
            {3, 7, "Derived Attribute", 18, 10, five, kExpectOwnStyle, base, {}, OracleEllipse, nullptr, true},
        };
        // Ellipses of four Beziers.
        for (PathKindExpect& k : rows)
            if (k.index == 2 || k.index == 5 || k.index == 7) k.curveSlack = 0.15f;
        return rows;
    }();
    return kinds;
}

KDSymbolFactory* Kind(unsigned index)
{
    return KDSymbolLibrary::GetFactory(3, index);
}

}  // namespace

using ERCatalogue = PathKindTest;

TEST_F(ERCatalogue, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(3), 8u);
    // The loops walk the table, not the library, so both counts are pinned first; otherwise a kind
    // without a row would go unchecked.
    ASSERT_EQ(Kinds().size(), 8u);
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    for (const PathKindExpect& k : Kinds()) {
        // The ellipses list no corners, so there are no points to compare.
        if (k.outline.empty()) continue;
        PathKindObject o(k);
        ExpectOutlinePoints(k, PathKindStrokedPath(o));
    }
    EXPECT_EQ(KDMakeERFactory(8), nullptr);
}

TEST_F(ERCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(ERCatalogue, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect& k : Kinds()) ExpectBoundsCoverPaint(k);
}

TEST_F(ERCatalogue, ZeroHalfSizeGivesFiniteAnswers)
{
    for (const PathKindExpect& k : Kinds()) ExpectFiniteWhenDegenerate(k);
}

TEST_F(ERCatalogue, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect& k : Kinds()) ExpectOneTextPaint(k);
}

// --- Worked values ---

TEST_F(ERCatalogue, WeakTextBoxesShrinkToNothingWhenTheInsetEatsThem)
{
    // A box collapses to zero as a whole once either axis runs out. At 0.6 the inset is 0.108,
    // leaving 0.6 - 0.108 - 0.5 = -0.008. The flat 20 x 0.5 case still has 19.41 in x, but 0.5 -
    // 0.09 - 0.5 is below zero in y, so x is given up too.
    ExpectTextBoxes(3, {
        {"weak entity 1 x 1: m = 0.18", 3, Vec2<float>(1, 1), Box(-0.32f, -0.32f, 0.32f, 0.32f)},
        {"weak entity 0.6 x 0.6", 3, Vec2<float>(0.6f, 0.6f), Box(0, 0, 0, 0)},
        {"weak entity flat", 3, Vec2<float>(20, 0.5f), Box(0, 0, 0, 0)},
        {"multivalued 1 x 1", 5, Vec2<float>(1, 1), Box(-0.32f, -0.32f, 0.32f, 0.32f)},
        {"multivalued 0.6 x 0.6", 5, Vec2<float>(0.6f, 0.6f), Box(0, 0, 0, 0)},
        {"weak relationship 1 x 1", 4, Vec2<float>(1, 1), Box(-0.32f, -0.32f, 0.32f, 0.32f)},
        {"weak relationship 0.6 x 0.6", 4, Vec2<float>(0.6f, 0.6f), Box(0, 0, 0, 0)},
        {"weak relationship narrow", 4, Vec2<float>(0.5f, 10), Box(0, 0, 0, 0)},
    });
}

TEST_F(ERCatalogue, WeakKindsAreHitInsideTheOuterOutlineOnly)
{
    const Mat2<float> view;
    for (unsigned index : {3u, 4u, 5u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        // Between the inner and the outer outline on the x axis, and just outside the outer.
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(16.5f, 0), view, nullptr));
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 0), view, nullptr));
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(30, 0), view, nullptr));
        // The inner outline adds stroke only: the ring between the two is the same area
        // without a fill too, and only the outer outline bounds it.
        delete o.symbol->pFillBrush;
        // The pointer must be cleared after the delete, because the hit tests below run on the
        // same symbol.
        o.symbol->pFillBrush = nullptr;
        o.symbol->pStroke = PathKindStroke(0.2f);
        // At 20 times, 16.9 and 18.5 are well clear of the 0.2 wide strokes: the outer edge at 18
        // is 22 and 10 view units away. The point is transformed too, as the hit test takes it in
        // view coordinates.
        const Mat2<float> fine = Mat2<float>::FromScaleTranslation(20, 20, 0, 0);
        EXPECT_TRUE(o.node->TestOverlapPoint(fine.Transform(Vec2<float>(16.9f, 0)), fine, nullptr));
        EXPECT_FALSE(o.node->TestOverlapPoint(fine.Transform(Vec2<float>(18.5f, 0)), fine, nullptr));
    }
}

TEST_F(ERCatalogue, SpecializationTipIsListedTwiceWithItsOwnDirections)
{
    PathKindObject o(Kind(6));
    EXPECT_EQ(o.symbol->GetAnchorPosition(0), o.symbol->GetAnchorPosition(5));
    EXPECT_EQ(o.symbol->GetAnchorDirection(0), 4u);
    EXPECT_EQ(o.symbol->GetAnchorDirection(5), 8u);
    // The tip is at (0, 1) times the half size 16 x 10, that is (0, 10), so a symbol at (50, 40)
    // has it at (50, 50).
    o.symbol->vPosition = Vec2<float>(50, 40);
    EXPECT_EQ(o.symbol->GetSceneAnchor(0), Vec2<float>(50, 50));
    EXPECT_EQ(o.symbol->GetSceneAnchor(5), Vec2<float>(50, 50));
}

TEST_F(ERCatalogue, DerivedAttributeStartsDashedAndItsIconIsPlain)
{
    PathKindObject o(Kind(7));
    ASSERT_NE(o.symbol->pStroke, nullptr);
    EXPECT_FLOAT_EQ(o.symbol->pStroke->fWidth, 0.4f);
    EXPECT_EQ(o.symbol->pStroke->nDash, kKDDashLongDash);
    ASSERT_NE(o.symbol->pStroke->pBrush, nullptr);
    // The brush type has to be established before the static_cast below, which checks nothing
    // itself.
    ASSERT_EQ(o.symbol->pStroke->pBrush->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    EXPECT_EQ(o.symbol->pFillBrush, nullptr);
    EXPECT_EQ(o.symbol->pText, nullptr);
    // The long dash reaches the painter: 10 widths on, 4 off.
    RecordingPainter recorder;
    o.node->Paint(recorder, Mat2<float>(), nullptr);
    const RecordingPainter::Call* line = recorder.First("DrawPath");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->hasStyle);
    EXPECT_EQ(line->style.dashStyle, 5);
    ASSERT_EQ(line->style.customDashCount, 2u);
    // The pattern counts in stroke widths, so at the default width of 0.4 a dash is 4 units long
    // and a gap 1.6.
    EXPECT_FLOAT_EQ(line->style.customDashPattern[0], 10);
    EXPECT_FLOAT_EQ(line->style.customDashPattern[1], 4);
    // Its icon is the attribute's: the same plain ellipse.
    LImageBuffer derived(LImageFormat(B8G8R8A8, 48, 36, false), true), plain(LImageFormat(B8G8R8A8, 48, 36, false), true);
    // Both buffers start from the same transparent pixels, so the byte comparison can differ only
    // through what the icons draw.
    derived.ClearBlackTransparent();
    plain.ClearBlackTransparent();
    {
        LImageBufferPainterDirect a(derived), b(plain);
        Kind(7)->DrawIcon(a.context, 48, 36);
        Kind(2)->DrawIcon(b.context, 48, 36);
    }
    EXPECT_EQ(memcmp(derived.GetData(), plain.GetData(), size_t(derived.rowBytes) * 36), 0);
}

TEST_F(ERCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("ERCatalogue.IconsMatchTheirReferences", [](bool dark) {
        ExpectIconSheetsMatch(3, 8, "er", dark);
    });
}

// --- Files ---

using ERCatalogueFiles = CatalogueFiles;

TEST_F(ERCatalogueFiles, EveryKindSurvivesSaveAndLoad)
{
    std::vector<const PathKindExpect*> kinds;
    // The loop variable has to be a reference: the address then points into the lasting table,
    // where a copy's address would dangle after each turn.
    for (const PathKindExpect& k : Kinds()) kinds.push_back(&k);
    ExpectKindsSurviveSaveAndLoad(kinds);
}

// --- In the main window ---

using ERUserPath = CatalogueUserPath;

TEST_F(ERUserPath, EveryKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // The indices are written out by hand, so a new kind has to be added here as well as to the
    // table and to the counts of 8 above.
    ExpectUserPath(3, {0, 1, 2, 3, 4, 5, 6, 7}, "er");
}
