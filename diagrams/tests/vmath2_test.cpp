// Plane geometry: inverse, inverse transform, the matrix product every node relies on, box
// transforms, point bounds and the union rule of boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry.h"
#include "vmath2.h"

namespace {

// The tolerance is absolute for all six entries; passing 0 demands exact equality.
void ExpectMatrix(const Mat2<float>& m, float a, float b, float c, float d, float tx, float ty, float tol = 1e-4f)
{
    EXPECT_NEAR(m.a, a, tol);
    EXPECT_NEAR(m.b, b, tol);
    EXPECT_NEAR(m.c, c, tol);
    EXPECT_NEAR(m.d, d, tol);
    EXPECT_NEAR(m.tx, tx, tol);
    EXPECT_NEAR(m.ty, ty, tol);
}

TEST(Mat2, NearlySingularMatricesInvertToTheIdentity)
{
    // det = 0.00005: inside the tolerance, so no huge inverse.
    const Mat2<float> m(0.00005f, 0, 0, 1, 7, 9);
    // The fallback drops the translation too: 7 and 9 come back as 0, so the result is the whole
    // identity and not just an identity linear part.
    ExpectMatrix(m.GetInversed(), 1, 0, 0, 1, 0, 0, 0);
    // InverseTransform has to take the same fallback, returning the point as given without
    // subtracting (7, 9).
    const Vec2<float> p = m.InverseTransform(Vec2<float>(3, -4));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    // Just outside the tolerance the inverse is a real one.
    const Mat2<float> n(0.0002f, 0, 0, 1, 0, 0);
    // 1 / 0.0002 is 5000; the wide tolerance leaves room for float rounding at that size.
    EXPECT_NEAR(n.GetInversed().a, 5000, 1);
}

TEST(Mat2, InverseUndoesTheMatrix)
{
    const float angle = 0.7f;
    // A rotation by 0.7 scaled by 2, with determinant 4, far from the singular tolerance, so the
    // real inverse is used.
    const Mat2<float> m(2 * std::cos(angle), 2 * std::sin(angle), -2 * std::sin(angle), 2 * std::cos(angle), 15, -3);
    const Vec2<float> p(4.5f, -7.25f);
    const Vec2<float> back = m.InverseTransform(m.Transform(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Mat2, FigureTimesViewIsScaleThenTranslation)
{
    const float cs = std::cos(0.3f), sn = std::sin(0.3f), k = 2.5f;
    const Mat2<float> figure = Mat2<float>::FromRotationTranslation(Rot2<float>(cs, sn), Vec2<float>(11, -6));
    const Mat2<float> view(k, 0, 0, k, 100, 40);
    const Mat2<float> w = figure.Multiply(view);
    // The view scales the figure's translation before adding its own: 2.5 * 11 + 100 = 127.5 and
    // 2.5 * -6 + 40 = 25.
    ExpectMatrix(w, k * cs, k * sn, -k * sn, k * cs, k * 11 + 100, k * -6 + 40);
    // For such a view the product maps through the figure first and the view second.
    const Vec2<float> p(3, 4);
    // This agreement needs the same scale on both axes and no rotation in the view. Such a scale
    // commutes with the figure's rotation, so the order in which the linear parts are multiplied
    // does not show.
    const Vec2<float> twice = view.Transform(figure.Transform(p));
    EXPECT_NEAR(w.Transform(p).x, twice.x, 1e-3);
    EXPECT_NEAR(w.Transform(p).y, twice.y, 1e-3);
}

TEST(Mat2, ProductKeepsItsFormulaForEveryOther)
{
    // With a rotating other the formula is not the composition; it must stay as it is.
    const Mat2<float> s(1, 2, 3, 4, 5, 6);
    const Mat2<float> o(7, 8, 9, 10, 11, 12);
    // The expected entries are 31, 46, 39, 58, 94 and 117. Mapping through s and then o would give
    // a first translation of 7 * 5 + 9 * 6 + 11 = 100 instead of 94, so swapping in a true
    // composition fails here.
    ExpectMatrix(s.Multiply(o), 7 * 1 + 8 * 3, 7 * 2 + 8 * 4, 9 * 1 + 10 * 3, 9 * 2 + 10 * 4, 7 * 5 + 8 * 6 + 11,
                 9 * 5 + 10 * 6 + 12);
}

TEST(Mat2, ConvertsToTheDrawingLayersMatrix)
{
    // The linear part fills the upper left two by two, the translation goes to the fourth row, and
    // the remaining diagonal entries are 1.
    const LMatrix<float> m = Mat2<float>(1, 2, 3, 4, 5, 6).ToLMatrix();
    EXPECT_EQ(m.m00, 1);
    EXPECT_EQ(m.m01, 2);
    EXPECT_EQ(m.m10, 3);
    EXPECT_EQ(m.m11, 4);
    EXPECT_EQ(m.m30, 5);
    EXPECT_EQ(m.m31, 6);
    EXPECT_EQ(m.m22, 1);
    EXPECT_EQ(m.m33, 1);
}

// Boxes are listed as left, top, right, bottom.
struct BoundsCase {
    const char* what;
    Mat2<float> m;
    LBoundingBox2T<float> in, out;
};

TEST(TransformBounds, Cases)
{
    // r is the sine and cosine of 45 degrees. The corner (1, 1) turns to (0, 2r), which is (0,
    // s2), so the box around the turned square reaches s2 on each side.
    const float r = std::sqrt(0.5f);
    const float s2 = std::sqrt(2.0f);
    const BoundsCase cases[] = {
        {"mirrored in x comes out ordered", Mat2<float>(-1, 0, 0, 1, 0, 0), {1, 2, 3, 4}, {-3, 2, -1, 4}},
        {"45 degrees", Mat2<float>(r, r, -r, r, 0, 0), {-1, -1, 1, 1}, {-s2, -s2, s2, s2}},
        {"scale and shift", Mat2<float>(2, 0, 0, 3, 10, 20), {1, 1, 2, 2}, {12, 23, 14, 26}},
        {"both axes flipped", Mat2<float>(-2, 0, 0, -2, 0, 0), {0, 0, 1, 2}, {-2, -4, 0, 0}},
        {"quarter turn", Mat2<float>(0, 1, -1, 0, 0, 0), {0, 0, 2, 1}, {-1, 0, 0, 2}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The result must enclose the mapped corners, with its sides put back in order. In the
        // quarter turn (2, 1) maps to (-1, 2), so the old right edge sets the new bottom.
        const LBoundingBox2T<float> b = KDTransformBox(c.m, c.in);
        EXPECT_NEAR(b.left, c.out.left, 1e-5);
        EXPECT_NEAR(b.top, c.out.top, 1e-5);
        EXPECT_NEAR(b.right, c.out.right, 1e-5);
        EXPECT_NEAR(b.bottom, c.out.bottom, 1e-5);
    }
}

TEST(ComputeBounds, OnePointIsDegenerateAndStrictComparisonsWiden)
{
    const Vec2<float> one[] = {{3, 4}};
    // The outputs start beyond the point on purpose: were they treated as running bounds, x1 and
    // y1 would stay 9.
    float x0 = 9, y0 = 9, x1 = 9, y1 = 9;
    ComputeBounds(one, 1, x0, y0, x1, y1);
    EXPECT_EQ(x0, 3);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(y0, 4);
    EXPECT_EQ(y1, 4);
    // No single point is a corner of the result: the second gives the left and bottom, the third
    // the right and top.
    const Vec2<float> many[] = {{3, 4}, {-1, 8}, {5, -2}, {0, 0}};
    ComputeBounds(many, 4, x0, y0, x1, y1);
    EXPECT_EQ(x0, -1);
    EXPECT_EQ(y0, -2);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(y1, 8);
}

TEST(BoxUnion, EmptyBoxesAreIgnoredAndNaNCountsAsEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const LBoundingBox2T<float> a(0, 0, 2, 2), b(1, -1, 5, 1);
    const LBoundingBox2T<float> both = KDUniteBoxes(a, b);
    EXPECT_EQ(both.left, 0);
    EXPECT_EQ(both.top, -1);
    EXPECT_EQ(both.right, 5);
    EXPECT_EQ(both.bottom, 2);
    // In turn: zero width, right less than left, NaN as the left side, and NaN as the bottom.
    const LBoundingBox2T<float> empties[] = {{0, 0, 0, 5}, {3, 3, 1, 4}, {nan, 0, 1, 1}, {0, 0, 1, nan}};
    for (const LBoundingBox2T<float>& e : empties) {
        EXPECT_FALSE(KDIsValidBox(e));
        const LBoundingBox2T<float> kept = KDUniteBoxes(a, e);
        EXPECT_EQ(kept.right, 2);
        EXPECT_EQ(kept.left, 0);
        // An empty running box takes the incoming one whole.
        const LBoundingBox2T<float> taken = KDUniteBoxes(e, b);
        // A plain minimum and maximum would fail here: with the first empty box it would give left
        // 0 and bottom 5 instead of b's 1 and 1.
        EXPECT_EQ(taken.left, 1);
        EXPECT_EQ(taken.bottom, 1);
    }
}

}  // namespace
