// The eight Bubble Diagram kinds: one table of what each must be, checked against cairo, the
// painted pixels, the label paint and the icons; then the gradient of the filled variants, the
// cloud's outline, resizing and the files.
#include <gtest/gtest.h>

#include "catalogues/symbol_bubble.h"
#include "catalogue_checks.h"
#include "pathsymbol.h"

#include "../../tests/editfiguretest.h"

namespace {

using A = KDAnchor;

// Table sizes are half sizes, so w is a radius. The height goes unnamed because the kinds drawn
// with this have equal half sizes.
void OCircle(cairo_t* cr, float w, float)
{
    OracleEllipse(cr, 0, 0, w, w);
}

void OEllipse(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, 0, w, h);
}

// Each row of the table is one Bézier curve, two control points and then the end point, in
// fractions of the half size. At 10 x 6 the outline starts at (-7.5, 0.9).
void OCloud(cairo_t* cr, float w, float h)
{
    const double c[6][6] = {
        {-1.05, 0.1, -1.15, -0.4, -0.6, -0.55}, {-0.4, -1.25, 0.175, -0.95, 0.325, -0.68},
        {0.8, -0.85, 1.1, -0.3, 0.7, 0},        {1.12, 0.1, 0.95, 0.86, 0.65, 0.625},
        {0.32, 1.15, -0.3, 1.05, -0.45, 0.6},   {-0.8, 1.08, -1.215, 0.25, -0.75, 0.15},
    };
    // This is the end point of the last row, so the six curves already meet and closing the path
    // adds no visible edge. Change both together.
    cairo_move_to(cr, -0.75 * w, 0.15 * h);
    for (const auto& k : c) cairo_curve_to(cr, k[0] * w, k[1] * h, k[2] * w, k[3] * h, k[4] * w, k[5] * h);
    cairo_close_path(cr);
}

// A box half a unit inside the figure's half size on each side: 10 x 6 gives -9.5, -5.5, 9.5, 5.5.
LBoundingBox2T<float> Inset(float w, float h)
{
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

// Positions are fractions of the half size. The third value adds up sides: 1 left, 2 right, 4 top,
// 8 bottom, so 5 is top left and 10 bottom right. The slanted anchors lie just within the circle:
// 0.93² + 0.35² is about 0.987.
const std::vector<A> kMainIdea = {A(-1, 0, 1),         A(1, 0, 2),          A(0, -1, 4),         A(0, 1, 8),
                                  A(-0.7f, -0.7f, 5),  A(0.7f, -0.7f, 6),   A(-0.7f, 0.7f, 9),   A(0.7f, 0.7f, 10),
                                  A(-0.93f, -0.35f, 5), A(0.93f, -0.35f, 6), A(-0.93f, 0.35f, 9), A(0.93f, 0.35f, 10)};
const std::vector<A> kLRTB = {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8)};
// The left and right anchors are joints of the cloud's curves, the start point and the end of the
// third row, so they move with that table.
const std::vector<A> kCloud = {A(-0.75f, 0.15f, 1), A(0.7f, 0, 2), A(0, -0.95f, 4), A(0, 1, 8)};

// Row order matters: a row's position equals its index, and each plain kind at an even index is
// followed by its filled variant. The tests below look up rows by position and tell the variants
// apart by parity.
std::vector<PathKindExpect> MakeKinds()
{
    const unsigned locked = kExpectDimensionLocked, own = kExpectOwnStyle;
    std::vector<PathKindExpect> kinds = {
        {29, 0, "Main Idea", 30, 30, kMainIdea, locked, Inset(30, 30), {}, OCircle, nullptr, true},
        {29, 1, "Main Idea 2", 30, 30, kMainIdea, locked | own, Inset(30, 30), {}, OCircle, nullptr, true},
        {29, 2, "Circle", 10, 10, kLRTB, locked, Inset(10, 10), {}, OCircle, nullptr, true},
        {29, 3, "Circle 2", 10, 10, kLRTB, locked | own, Inset(10, 10), {}, OCircle, nullptr, true},
        {29, 4, "Ellipse", 10, 6, kLRTB, locked, Inset(10, 6), {}, OEllipse, nullptr, true},
        {29, 5, "Ellipse 2", 10, 6, kLRTB, locked | own, Inset(10, 6), {}, OEllipse, nullptr, true},
        {29, 6, "Cloud", 10, 6, kCloud, 0, Inset(10, 6), {}, OCloud, nullptr, true},
        {29, 7, "Cloud 2", 10, 6, kCloud, own, Inset(10, 6), {}, OCloud, nullptr, true},
    };
    // Turned, the quarter curves' control points stand up to a seventh of the radius out.
    for (unsigned i = 0; i < 6; ++i) kinds[i].boundsSlack = 0.06f;
    // The cloud's control points reach a quarter of the half-size past its bulges.
    for (unsigned i : {6u, 7u}) kinds[i].boundsSlack = 0.25f;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built once on first use and then kept for the whole run, so that pointers to its rows stay
    // valid.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

}  // namespace

using BubbleCatalogue = PathKindTest;

TEST_F(BubbleCatalogue, EveryKindHasItsDefaultsAndAnchors)
{
    // Without this the loops over the table would pass on an empty one, and other tests index it
    // up to 7.
    ASSERT_EQ(Kinds().size(), 8u);
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

TEST_F(BubbleCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(BubbleCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

TEST_F(BubbleCatalogue, FilledVariantsAreBornWithTheGradient)
{
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(k.name);
        PathKindObject o(k);
        // A plain kind must have no fill when created, and asking for the default fill must not
        // give it one.
        if (k.index % 2 == 0) {
            EXPECT_EQ(o.symbol->pFillBrush, nullptr);
            o.symbol->SetDefaultFill();
            EXPECT_EQ(o.symbol->pFillBrush, nullptr);
            continue;
        }
        ExpectTopDownGradient(o.symbol->pFillBrush);
        EXPECT_EQ(o.symbol->GetFactory(), KDSymbolLibrary::GetFactory(29, k.index));
        // The base kind's node and outline.
        PathKindObject base(Kinds()[k.index - 1]);
        // Only the number of outline points is compared, not where they lie. Even indices have
        // left the loop by now, so the index minus one cannot wrap below zero.
        EXPECT_EQ(PathPoints(PathKindStrokedPath(o)).size(), PathPoints(PathKindStrokedPath(base)).size());
    }
}

TEST_F(BubbleCatalogue, NewCircle2PaintsLightBlueAtTheTopAndDarkerBelow)
{
    PathKindObject o(Kinds()[3]);
    o.symbol->vPosition = Vec2<float>(0, 0);
    // Document point (0, 0) falls on pixel (50, 50), so the circle covers rows 10 to 90. Rows 14
    // and 86 are 9 units above and below the centre, one unit inside the edge.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 50, 50);
    PathKindCanvas canvas(100, 100);
    PaintNode(*o.node, canvas, view);
    // Rows are stepped by the buffer's own row length, which need not be 4 bytes times the width.
    auto pixel = [&](int x, int y) { return canvas.buffer.GetData() + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x); };
    const uint8_t* top = pixel(50, 14);  // radius 10 at 4 a unit: 40 pixels
    const uint8_t* bottom = pixel(50, 86);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(bottom[3], 255);
    // B8G8R8A8: blue first; the top is lighter in red and green.
    EXPECT_GT(top[2], bottom[2] + 60);
    // The sum is computed as int, so adding 60 to a bright byte cannot wrap round.
    EXPECT_GT(top[1], bottom[1] + 60);
    EXPECT_EQ(canvas.Alpha(50, 5), 0);  // outside the radius
}

TEST_F(BubbleCatalogue, CloudIsHitInsideItsOutlineNotInTheBoxCorners)
{
    for (unsigned index : {6u, 7u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kinds()[index]);
        // Five times the default size in both directions, so the cloud keeps its proportions.
        o.symbol->vHalfSize = Vec2<float>(50, 30);
        const Mat2<float> view;
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 0), view, nullptr));
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, -25), view, nullptr));
        // These lie inside the 50 x 30 box, at about 0.94 of each half size, but outside the
        // curves. A hit test by box alone would fail here.
        for (const Vec2<float>& corner : {Vec2<float>(-47, -28), Vec2<float>(47, -28), Vec2<float>(-47, 28),
                                          Vec2<float>(47, 28)})
            EXPECT_FALSE(o.node->TestOverlapPoint(corner, view, nullptr)) << corner.x << "," << corner.y;
    }
}

TEST_F(BubbleCatalogue, CircleIsHitByItsPathEvenWithoutFill)
{
    PathKindObject o(Kinds()[2]);
    PathKindBare(*o.symbol);
    o.symbol->vPosition = Vec2<float>(30, 30);
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(30, 30), Mat2<float>(), nullptr));
    // The offset (6, 7) is about 9.2 from the centre, inside the radius of 10. The next point's
    // offset (9, 9) is about 12.7 away, though still within the box.
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(36, 37), Mat2<float>(), nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(39, 39), Mat2<float>(), nullptr));  // box corner
    // The centre 30 less and plus the radius 10 gives 20 and 40, which leaves no room for a
    // stroke's width.
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_NEAR(b.left, 20, 1e-4);
    EXPECT_NEAR(b.bottom, 40, 1e-4);
}

TEST_F(BubbleCatalogue, CornerResizeKeepsTheRatioExceptForTheCloud)
{
    EditFigureFixture f;
    for (unsigned index : {0u, 2u, 4u, 6u}) {
        SCOPED_TRACE(index);
        KDSymbol* s = KDSymbolLibrary::GetFactory(29, index)->CreateSymbol();
        s->vPosition = Vec2<float>(60 * float(index), 100);
        // Read before the resize, which changes the half size: 1 for the circles and 10 / 6 for
        // the ellipse.
        const float ratio = s->vHalfSize.x / s->vHalfSize.y;
        KDObject* o = s;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        EditFigureOperation* op = f.Edit(s);
        ASSERT_NE(op, nullptr);
        // The requested size has a ratio of 3, which none of these kinds starts with. A locked
        // kind must therefore correct it, while the cloud must take it as it is.
        op->ApplyResize(f.editor.get(), Vec2<float>(24, 8), s->vPosition);
        f.editor->UpdateDocument();
        if (index == 6) {
            EXPECT_NEAR(s->vHalfSize.x / s->vHalfSize.y, 3, 1e-3);
        } else {
            EXPECT_NEAR(s->vHalfSize.x / s->vHalfSize.y, ratio, 1e-3);
        }
    }
}

TEST_F(BubbleCatalogue, IconsMatchTheirReferences)
{
    // The string is this test's own full name, so renaming the test means changing it too.
    ExpectIconsInBothThemes("BubbleCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(29, 8, "bubble", dark); });
}

// --- Files ---

using BubbleFiles = CatalogueFiles;

TEST_F(BubbleFiles, EveryKindSurvivesSaveAndLoad)
{
    // The shared check saves each kind at its width plus 1.5 and half its height, so a circle of
    // 10 is stored as 11.5 x 5 and must come back unsquared.
    ExpectKindsSurviveSaveAndLoad(All());
}

TEST_F(BubbleFiles, FilledVariantStoredWithoutAFillGetsTheGradientBack)
{
    KDDocumentManager doc;
    // The order fixes which sibling is checked below: the plain cloud first, then the two filled
    // variants.
    for (unsigned index : {6u, 7u, 3u}) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(29, index)->CreateSymbol();
        // The plain cloud has no fill to delete, and deleting null does nothing. Clearing the
        // pointer makes the save see a symbol without a fill.
        delete s->pFillBrush;
        s->pFillBrush = nullptr;
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("unfilled.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* cloud = loaded.pFirstChild;
    ASSERT_NE(cloud, nullptr);
    // Restoring the gradient must depend on the kind: the plain cloud was stored in the same way
    // and has to stay unfilled.
    EXPECT_EQ(cloud->pFillBrush, nullptr);
    ASSERT_NE(cloud->pNextSibling, nullptr);
    ExpectTopDownGradient(cloud->pNextSibling->pFillBrush);
    ASSERT_NE(cloud->pNextSibling->pNextSibling, nullptr);
    ExpectTopDownGradient(cloud->pNextSibling->pNextSibling->pFillBrush);
}

TEST_F(BubbleFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(All());
}

// --- In the main window ---

using BubbleUserPath = CatalogueUserPath;

TEST_F(BubbleUserPath, EveryKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // A kind added to the catalogue has to be added to this list, the icon count and the table
    // size check as well.
    ExpectUserPath(29, {0, 1, 2, 3, 4, 5, 6, 7}, "bubble");
}
