// The child kinds of the iOS composites: the keyboard's text and glyph keys, the keypad's round
// key and call icon, and the two speech bubbles. One table checked against cairo, the painted
// pixels and the label paint; then their looks, glyphs, outlines, text boxes and factories.
#include <gtest/gtest.h>

#include "catalogues/symbol_wireframe_bubbles.h"
#include "catalogues/symbol_wireframe_keys.h"
#include "llib/graphics/image.h"
#include "pathsymbol.h"
#include "catalogue_checks.h"
#include "wireframe_keys_testing.h"

namespace {

using namespace wireframe_testing;

// --- The glyphs and outlines as cairo draws them ---

void OBackspace(cairo_t* cr, float w, float h)
{
    // A tag lying on its side with the tip at the left. At a half-size of 10 x 10 the tip is at
    // (-4.5, 0), the shoulders at x = -1 and the straight right edge at 4.5, which is the box
    // BackspaceTagAndCross expects.
    OraclePolygon(cr, {P(-0.45f * w, 0), P(-0.1f * w, -0.25f * h), P(0.45f * w, -0.25f * h), P(0.45f * w, 0.25f * h),
                       P(-0.1f * w, 0.25f * h)});
    // The cross is two separate open lines over the same span, 0.2w to 0.35w, so the whole glyph
    // makes three figures: the closed tag and these two.
    OracleLine(cr, 0.2 * w, -0.1 * h, 0.35 * w, 0.1 * h);
    OracleLine(cr, 0.2 * w, 0.1 * h, 0.35 * w, -0.1 * h);
}

// An arrow pointing up as one closed polygon of seven corners: the tip, the left barb, the stem's
// four corners and the right barb. It takes up half of the key's half-size each way.
void OShift(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {P(0, -0.5f * h), P(-0.5f * w, 0), P(-0.2f * w, 0), P(-0.2f * w, 0.5f * h), P(0.2f * w, 0.5f * h),
                       P(0.2f * w, 0), P(0.5f * w, 0)});
}

// Five figures make the globe: the outer ellipse, two curved parallels, a narrow ellipse for the
// meridians and the equator. GlyphFiguresStayInsideTheKey counts the same five in the built path.
void OGlobe(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, 0, 0.45 * w, 0.5 * h);
    // Cairo joins an arc to the current point with a straight line. Starting a new sub-path drops
    // that point, so the parallel stands alone instead of being tied to the ellipse.
    cairo_new_sub_path(cr);
    // The arguments are the left, top, width and height of the arc's ellipse, then the start angle
    // and the sweep in degrees, with y growing downwards. At 10 x 10 this arc runs from (3.3,
    // -3.5) down through y = -2 to (-3.2, -3.5).
    OracleRayArc(cr, -0.32 * w, -0.5 * h, 0.65 * w, 0.3 * h, 0, 180);
    cairo_new_sub_path(cr);
    // The negative sweep takes the arc over the top of its ellipse, so the lower parallel bulges
    // up towards the equator as the upper one bulges down. At 10 x 10 it peaks at y = 2.
    OracleRayArc(cr, -0.325 * w, 0.2 * h, 0.675 * w, 0.3 * h, 0, -180);
    OracleEllipse(cr, 0, 0, 0.15 * w, 0.5 * h);
    OracleLine(cr, -0.45 * w, 0, 0.45 * w, 0);
}

void OMic(cairo_t* cr, float w, float h)
{
    // The microphone's body has half-sides of 0.1w and 0.3h. Taking 0.9 of the smaller one keeps a
    // short straight stretch on each side between the corners. At the table's 12 x 8 this is 0.9 *
    // min(1.2, 2.4) = 1.08.
    const double r = 0.9 * std::min(0.1 * w, 0.3 * h);
    cairo_new_sub_path(cr);
    // The body starts on the top edge just past the left corner and runs clockwise. Each line ends
    // where the next arc begins, so cairo adds no joining piece.
    cairo_move_to(cr, -0.1 * w + r, -0.3 * h);
    cairo_line_to(cr, 0.1 * w - r, -0.3 * h);
    OracleRayArc(cr, 0.1 * w - 2 * r, -0.3 * h, 2 * r, 2 * r, -90, 90);
    cairo_line_to(cr, 0.1 * w, 0.3 * h - r);
    OracleRayArc(cr, 0.1 * w - 2 * r, 0.3 * h - 2 * r, 2 * r, 2 * r, 0, 90);
    cairo_line_to(cr, -0.1 * w + r, 0.3 * h);
    OracleRayArc(cr, -0.1 * w, 0.3 * h - 2 * r, 2 * r, 2 * r, 90, 90);
    cairo_line_to(cr, -0.1 * w, -0.3 * h + r);
    OracleRayArc(cr, -0.1 * w, -0.3 * h, 2 * r, 2 * r, 180, 90);
    cairo_close_path(cr);
    // Closing the body leaves cairo's current point at the start of the body, so without this call
    // a line would run from there to the cradle.
    cairo_new_sub_path(cr);
    // The cradle is the lower half of a circle 6r across, left open. Its left edge follows the
    // width but its size follows r, so a flat key can push it out of the box: the lowest point is
    // -0.1h + 6r, or 5.68 at 12 x 8.
    OracleRayArc(cr, -0.275 * w, -0.1 * h, 6 * r, 6 * r, 0, 180);
    OracleLine(cr, 0, 0.5 * h, 0, 0.7 * h);
    OracleLine(cr, -0.25 * w, 0.7 * h, 0.25 * w, 0.7 * h);
}

void OIcon(cairo_t* cr, float w, float h)
{
    // Two rows of five small keys. The left edges fall at -0.65w, -0.35w, -0.05w, 0.25w and 0.55w,
    // the tops at -0.3h and -0.1h.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 5; ++j) cairo_rectangle(cr, -(0.95 - 0.3 * j) * w, -(0.5 - 0.2 * i) * h, 0.1 * w, 0.1 * h);
    // The space bar spans -0.6w to 0.65w, ending level with the right edge of the last column of
    // keys; the frame around it all follows.
    cairo_rectangle(cr, -0.6 * w, 0.15 * h, 1.25 * w, 0.1 * h);
    cairo_rectangle(cr, -0.8 * w, -0.4 * h, 1.6 * w, 0.8 * h);
    // The chevron goes left end, tip, right end and back to the tip. The doubled last stretch
    // keeps the figure open and puts its final point at (0, 0.75h), which a later test checks.
    cairo_move_to(cr, -0.4 * w, 0.55 * h);
    cairo_line_to(cr, 0, 0.75 * h);
    cairo_line_to(cr, 0.4 * w, 0.55 * h);
    cairo_line_to(cr, 0, 0.75 * h);
    cairo_new_sub_path(cr);
}

// The bubbles' rounded box with its tail; right names the tail's side.
void OBubble(cairo_t* cr, float w, float h, bool right)
{
    // The corner radius follows the smaller half-side and d is the size of the box each corner arc
    // is cut from. At 100 x 40 the radius is 16 and d is 32.
    const double c = 0.4 * std::min(w, h), d = 2 * c;
    cairo_move_to(cr, -(w - c), -h);
    cairo_line_to(cr, w - c, -h);
    OracleRayArc(cr, w - d, -h, d, d, -90, 90);
    cairo_line_to(cr, w, h - c);
    OracleRayArc(cr, w - d, h - d, d, d, 0, 90);
    // The outline runs clockwise, so the bottom edge is walked from right to left and each tail is
    // entered from its right side. Both tips hang at 1.6h, at 0.7w on the tail's own side.
    if (right) {
        cairo_line_to(cr, 0.8 * w, h);
        cairo_curve_to(cr, 0.8 * w, 1.2 * h, 0.8 * w, 1.4 * h, 0.7 * w, 1.6 * h);
        cairo_curve_to(cr, 0.7 * w, 1.4 * h, 0.7 * w, 1.1 * h, 0.5 * w, h);
        // A stop in the middle of the bottom edge. It changes nothing in the shape, but the built
        // path has a point there too, and BubbleCornersFollowTheSmallerHalfAndTheTailsHangBelow
        // looks for it.
        cairo_line_to(cr, 0, h);
    } else {
        cairo_line_to(cr, -0.5 * w, h);
        cairo_curve_to(cr, -0.7 * w, 1.2 * h, -0.7 * w, 1.4 * h, -0.7 * w, 1.6 * h);
        cairo_curve_to(cr, -0.8 * w, 1.4 * h, -0.8 * w, 1.1 * h, -0.8 * w, h);
    }
    cairo_line_to(cr, -(w - c), h);
    OracleRayArc(cr, -w, h - d, d, d, 90, 90);
    cairo_line_to(cr, -w, -(h - c));
    OracleRayArc(cr, -w, -h, d, d, 180, 90);
    cairo_close_path(cr);
}

// The table stores a plain function of context, width and height, so the tail's side has to be
// fixed in a wrapper for each bubble.
void ORightBubble(cairo_t* cr, float w, float h)
{
    OBubble(cr, w, h, true);
}

void OLeftBubble(cairo_t* cr, float w, float h)
{
    OBubble(cr, w, h, false);
}

// A child kind: its factory and what cairo says of it, checked at a half-size of 12 x 8.
struct Child {
    const char* name;
    // Held as a getter, not as a factory, so that building the table creates no factory; the tests
    // call it when they reach the row.
    KDSymbolFactory* (*factory)();
    // Its name is left empty here; BoundsAndHitsAgreeWithCairo fills it in on a copy.
    PathKindExpect expect;
};

// The starting row for each child kind: catalogue 20, a half-size of 12 x 8, no anchors, no flags
// and an empty text box. The given outline serves for the fill, the hit and the line alike until
// Boxed names another stroke.
PathKindExpect Outline(KDOracleBuild fill)
{
    return PathKindExpect{20, 0, "", 12, 8, {}, 0, LBoundingBox2T<float>(), {}, fill, nullptr, true};
}

// The four Beziers' control points stand out when turned.
PathKindExpect Ellipse()
{
    PathKindExpect k = Outline(OracleEllipse);
    k.curveSlack = 0.15f;
    return k;
}

// The box hit, the box and the ink bounded.
PathKindExpect Boxed(KDOracleBuild fill, KDOracleBuild stroke)
{
    PathKindExpect k = Outline(fill);
    // The bubbles pass null here, which leaves their fill outline as the line's outline as well.
    // The glyph keys pass their glyph, since the box itself is not stroked.
    k.stroke = stroke;
    k.baseHit = true;
    k.baseBounds = true;
    return k;
}

// Built on the first call and shared from then on, so callers get a const reference and copy a row
// before changing it.
const std::vector<Child>& Children()
{
    static const std::vector<Child> children = {
        {"text key", GetWireframeKeyboardKeyFactory, Outline(OracleRect)},
        {"Backspace", GetWireframeKeyboardBackspaceKeyFactory, Boxed(OracleRect, OBackspace)},
        {"Shift", GetWireframeKeyboardShiftKeyFactory, Boxed(OracleRect, OShift)},
        {"Globe", GetWireframeKeyboardGlobeKeyFactory, Boxed(OracleRect, OGlobe)},
        {"Mic", GetWireframeKeyboardMicKeyFactory, Boxed(OracleRect, OMic)},
        {"Icon", GetWireframeKeyboardIconKeyFactory, Boxed(OracleRect, OIcon)},
        {"keypad key", GetWireframePhoneButtonFieldFactory, Ellipse()},
        {"right-tail bubble", GetWireframeiMessageFactory, Boxed(ORightBubble, nullptr)},
        {"left-tail bubble", GetWireframeiMessage2Factory, Boxed(OLeftBubble, nullptr)},
    };
    return children;
}

// These getters run during static initialisation, ahead of the tests' fixtures, so they must not
// depend on anything a fixture sets up.
KDSymbolFactory* const kGlyphKeys[5] = {
    GetWireframeKeyboardBackspaceKeyFactory(), GetWireframeKeyboardShiftKeyFactory(),
    GetWireframeKeyboardGlobeKeyFactory(),     GetWireframeKeyboardMicKeyFactory(),
    GetWireframeKeyboardIconKeyFactory(),
};

}  // namespace

using IOSChildKinds = PathKindTest;

TEST_F(IOSChildKinds, BoundsAndHitsAgreeWithCairo)
{
    for (const Child& c : Children()) {
        SCOPED_TRACE(c.name);
        // A copy, because the table is const and shared with the other tests.
        PathKindExpect k = c.expect;
        k.name = c.name;
        k.hitPoints = 100;
        ExpectMatchesOracle(k, c.factory());
    }
}

TEST_F(IOSChildKinds, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const Child& c : Children()) {
        ExpectBoundsCoverPaint(c.name, c.factory());
        ExpectOneTextPaint(c.name, c.factory());
    }
    // The call icon has no row in Children(), so it is added to both checks by hand.
    ExpectBoundsCoverPaint("call icon", GetWireframePhoneIconFactory());
    ExpectOneTextPaint("call icon", GetWireframePhoneIconFactory());
}

// A flattened Mic key's cradle and a bubble's tail hang below the box: the bounds take them in,
// clicks keep to the box.
TEST_F(IOSChildKinds, WhatHangsBelowTheBoxIsBoundedButNotHit)
{
    struct Case {
        const char* what;
        KDSymbolFactory* factory;
        Vec2<float> size;
        float lowest;  // of the ink, below the centre
        P below;       // a point of the ink outside the box
    };
    // The points lie just above the lowest ink. The Mic's cradle is centred at -0.275 * 30 + 3 *
    // 1.35 = -4.2 and ends at 7.6; the bubbles' tips are at 0.7 * 100 = 70 across and 1.6 * 40 =
    // 64 down.
    const Case cases[] = {
        // r = 0.9 * 0.3h = 1.35: the cradle's circle reaches -0.5 + 6r = 7.6.
        {"Mic 30 x 5", GetWireframeKeyboardMicKeyFactory(), Vec2<float>(30, 5), 7.6f, P(-4.2f, 7.5f)},
        {"right-tail bubble", GetWireframeiMessageFactory(), Vec2<float>(100, 40), 64, P(70, 63)},
        {"left-tail bubble", GetWireframeiMessage2Factory(), Vec2<float>(100, 40), 64, P(-70, 63)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(c.factory);
        o.symbol->vHalfSize = c.size;
        // The Mic key comes with its own line, while the bubbles are born without one and need it
        // here for the bounds and the paint to include a stroke.
        if (!o.symbol->pStroke) o.symbol->pStroke = PathKindStroke(0.4f);
        // At least, not equal: the line's own width may carry the bounds past the outline's lowest
        // point.
        EXPECT_GE(o.node->ComputeSceneBounds().bottom, c.lowest);
        ExpectPaintInsideBounds(*o.node, true);
        // Ten pixels a unit: the line's click band is 0.8 wide.
        delete o.symbol->pFillBrush;
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(10, 10, 0, 0);
        // Points are given in pixels, hence the factor of 10 that matches the view: the Mic's
        // point goes in as (-42, 75).
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(10 * c.below.x, 10 * c.below.y), view, nullptr));
        // The counterpart at the same x, half a unit above the box's bottom edge, must hit. This
        // shows that the miss comes from leaving the box and not from the horizontal position.
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(10 * c.below.x, 10 * (c.size.y - 0.5f)), view, nullptr));
    }
}

// --- Keys ---

TEST_F(IOSChildKinds, TextKeysTakeTheirLookFromInitSymbolProperties)
{
    PathKindObject bare(GetWireframeKeyboardKeyFactory());
    auto* key = dynamic_cast<KDSymbolWireframeKeyboardKey*>(bare.symbol);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->vHalfSize, Vec2<float>(1, 1));
    EXPECT_EQ(key->pText, nullptr);
    EXPECT_EQ(key->pFillBrush, nullptr);
    EXPECT_EQ(key->pStroke, nullptr);
    // A fresh text key carries no state bits, unlike the glyph keys, which are born with
    // kKDStateChanged.
    EXPECT_EQ(key->nStates, 0u);
    EXPECT_EQ(key->nSiblingIndex, -1);

    // The space bar: no text area, the white line and fill all the same.
    key->InitSymbolProperties("", 15, LAlignmentXCentre);
    EXPECT_EQ(key->pText, nullptr);
    ExpectLine(key->pStroke, 0.4f, 0xFFFFFF);
    ExpectSolid(key->pFillBrush, 0xFFFFFF);

    // A second call on the same key, so the function has to cope with the line and fill that the
    // first call left there.
    key->InitSymbolProperties("return", 13, LAlignmentXRight);
    ASSERT_NE(key->pText, nullptr);
    EXPECT_EQ(CatalogueText(key), "return");
    // The format holds twice the size passed in: 13 is read back as 26.
    EXPECT_EQ(FormatAtStart(*key->pText, LTextFormatSize), 26);
    EXPECT_EQ(key->pText->horizontalAlignment, LAlignmentXRight);
    EXPECT_EQ(key->pText->verticalAlignment, LAlignmentYMiddle);
    EXPECT_NE(key->nStates & kKDStateTextChanged, 0u);
}

TEST_F(IOSChildKinds, ALabelWithALineBreakShowsOnTwoLines)
{
    PathKindObject o(GetWireframeKeyboardKeyFactory());
    auto* key = static_cast<KDSymbolWireframeKeyboardKey*>(o.symbol);
    key->SetHalfSize(Vec2<float>(5.333f, 5));
    key->InitSymbolProperties("!\n,", 13, LAlignmentXCentre);
    key->LayoutText();
    // Index 1 is the line break itself, so the comma is at index 2. On a single line the comma
    // would have the same y as the exclamation mark and a larger x; on two centred lines it is
    // lower at about the same x.
    const LPointTemplate<float> bang = key->pText->FindPosition(0), comma = key->pText->FindPosition(2);
    EXPECT_GT(comma.y, bang.y + 1);
    EXPECT_NEAR(comma.x, bang.x, 1);
}

TEST_F(IOSChildKinds, GlyphKeysAreWhiteWithABlackGlyphLineAndTakeNoTypedText)
{
    for (KDSymbolFactory* f : kGlyphKeys) {
        PathKindObject o(f);
        EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(1, 1));
        EXPECT_EQ(o.symbol->pText, nullptr);
        EXPECT_EQ(o.symbol->nStates, kKDStateChanged);
        ExpectLine(o.symbol->pStroke, 0.4f, 0);
        ExpectSolid(o.symbol->pFillBrush, 0xFFFFFF);
        EXPECT_FALSE(o.node->IsTextEditable());
        // The box is filled, only the glyph is outlined.
        RecordingPainter painter;
        // Enlarged only after the birth size has been checked, so that the box's edge at 10 can be
        // told from the glyph's.
        o.symbol->vHalfSize = Vec2<float>(10, 10);
        o.node->Paint(painter, Mat2<float>(), nullptr);
        ASSERT_EQ(painter.Count("FillPath"), 1);
        ASSERT_EQ(painter.Count("DrawPath"), 1);
        // A stroked box would reach at least 10. The widest glyph, the keyboard icon, has its
        // frame at 0.8 * 10 = 8 plus half the line's width.
        EXPECT_LT(painter.First("DrawPath")->bounds.right, 10);
    }
    PathKindObject text(GetWireframeKeyboardKeyFactory());
    EXPECT_TRUE(text.node->IsTextEditable());
}

TEST_F(IOSChildKinds, BackspaceTagAndCross)
{
    const std::vector<Figure> f = Figures(Built(KDWireframeBackspacePathMake, Vec2<float>(10, 10)));
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].closed);
    ExpectBoxNear(PointBox(f[0].points), LBoundingBox2T<float>(-4.5f, -2.5f, 4.5f, 2.5f));
    EXPECT_TRUE(Near(f[0].points[0], -4.5f, 0));  // the tip
    // The two strokes of the cross differ only in which end is the higher, so both have the same
    // left and right: 0.2 * 10 and 0.35 * 10.
    for (unsigned i : {1u, 2u}) {
        EXPECT_FALSE(f[i].closed);
        const LBoundingBox2T<float> cross = PointBox(f[i].points);
        EXPECT_FLOAT_EQ(cross.left, 2);
        EXPECT_FLOAT_EQ(cross.right, 3.5f);
    }
}

TEST_F(IOSChildKinds, GlyphFiguresStayInsideTheKey)
{
    struct Case {
        const char* what;
        KDPathBuilder build;
        unsigned figures;
    };
    // The counts add up from the parts: the Mic is body, cradle, stem and foot; the Icon is ten
    // keys, space bar, frame and chevron. A part joined to its neighbour by mistake would lower
    // the count.
    const Case cases[] = {{"Shift", KDWireframeShiftPathMake, 1},
                          {"Globe", KDWireframeGlobePathMake, 5},
                          {"Mic", KDWireframeMicPathMake, 4},
                          {"Icon", KDWireframeIconPathMake, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Figure> f = Figures(Built(c.build, Vec2<float>(10, 10)));
        EXPECT_EQ(f.size(), c.figures);
        for (const Figure& one : f) {
            const LBoundingBox2T<float> b = PointBox(one.points);
            EXPECT_GE(b.left, -10);
            EXPECT_GE(b.top, -10);
            EXPECT_LE(b.right, 10);
            EXPECT_LE(b.bottom, 10);
        }
    }
    // The chevron under the keyboard goes back to its tip; the Mic's cradle is open.
    const std::vector<Figure> icon = Figures(Built(KDWireframeIconPathMake, Vec2<float>(10, 10)));
    // The chevron is found as the last figure and the Mic's body and cradle as the first two, so
    // these checks depend on the order in which the builders add their figures.
    EXPECT_FALSE(icon.back().closed);
    EXPECT_TRUE(Near(icon.back().points.back(), 0, 7.5f));
    const std::vector<Figure> mic = Figures(Built(KDWireframeMicPathMake, Vec2<float>(10, 10)));
    EXPECT_TRUE(mic[0].closed);
    EXPECT_FALSE(mic[1].closed);
}

TEST_F(IOSChildKinds, MicCornerFollowsTheSmallerOfAWidthAndAHeightShare)
{
    struct Case {
        Vec2<float> size;
        float r;
    };
    // 0.9 * 0.1w while 0.1w <= 0.3h, else 0.9 * 0.3h.
    for (const Case& c : {Case{Vec2<float>(10, 10), 0.9f}, Case{Vec2<float>(40, 2), 0.54f}}) {
        // At 10 x 10 the width share 1 is below the height share 3, so r = 0.9. At 40 x 2 the
        // shares are 4 and 0.6, so the height decides and r = 0.54.
        SCOPED_TRACE(c.size.x);
        const std::vector<Figure> f = Figures(Built(KDWireframeMicPathMake, c.size));
        const float w = c.size.x, h = c.size.y;
        EXPECT_TRUE(Near(f[0].points[0], -0.1f * w + c.r, -0.3f * h));
        EXPECT_TRUE(Near(f[0].points[1], 0.1f * w - c.r, -0.3f * h));
        // The left edge moves with the width and the span with r. At 40 x 2 the cradle goes from
        // -11 to -11 + 3.24 = -7.76, well off the centre.
        const LBoundingBox2T<float> cradle = PointBox(f[1].points);
        EXPECT_NEAR(cradle.left, -0.275f * w, 1e-4);
        EXPECT_NEAR(cradle.right, -0.275f * w + 6 * c.r, 1e-4);
    }
}

// --- Keypad keys ---

TEST_F(IOSChildKinds, KeypadKeyAndCallIconAreBornBare)
{
    PathKindObject key(GetWireframePhoneButtonFieldFactory());
    EXPECT_EQ(key.symbol->vHalfSize, Vec2<float>(7, 7));
    PathKindObject icon(GetWireframePhoneIconFactory());
    EXPECT_EQ(icon.symbol->vHalfSize, Vec2<float>(1, 1));
    for (const KDSymbol* s : {key.symbol, icon.symbol}) {
        EXPECT_EQ(s->pText, nullptr);
        EXPECT_EQ(s->pFillBrush, nullptr);
        EXPECT_EQ(s->pStroke, nullptr);
        EXPECT_EQ(s->GetAnchorCount(), 0u);
    }
    // Both take typed text although they are born without a text area, unlike the keyboard's glyph
    // keys.
    EXPECT_TRUE(key.node->IsTextEditable());
    EXPECT_TRUE(icon.node->IsTextEditable());
}

TEST_F(IOSChildKinds, CallIconShowsTheHandsetCentredInItsCircleUprightOrTurned)
{
    KDSymbolFactory* f = GetWireframePhoneIconFactory();
    const LImageBuffer* picture = f->GetImageBuffer();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsValid());
    // Decoded once: every later factory answer is the same picture.
    EXPECT_EQ(GetWireframePhoneIconFactory()->GetImageBuffer(), picture);
    struct Case {
        float c, s;
        const char* call;
    };
    // The second pair is the cosine and sine of a turn of about 53 degrees; 0.6 and 0.8 square to
    // a sum of 1, so it is a proper rotation. An upright icon and a turned one go through
    // different painter calls.
    for (const Case& c : {Case{1, 0, "DrawImage"}, Case{0.6f, 0.8f, "DrawRotatedImage"}}) {
        SCOPED_TRACE(c.call);
        PathKindObject o(f);
        o.symbol->vHalfSize = Vec2<float>(7.5f, 7.2f);
        o.symbol->vPosition = Vec2<float>(10, 20);
        ASSERT_TRUE(o.symbol->SetRotation(Rot2<float>(c.c, c.s)));
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
        o.symbol->pStroke = PathKindStroke(0.1f);
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 5, 5);
        RecordingPainter painter;
        o.node->Paint(painter, view, nullptr);
        ASSERT_EQ(painter.Count(c.call), 1);
        // The circle first, then the picture.
        EXPECT_EQ(painter.calls.back().what, c.call);
        // The picture takes half the circle's half-size each way, 7.5 / 2 = 3.75 and 7.2 / 2 =
        // 3.6. It is given in the figure's own coordinates, so position and turn must come from
        // the transform.
        ExpectBoxNear(painter.First(c.call)->bounds, LBoundingBox2T<float>(-3.75f, -3.6f, 3.75f, 3.6f));
        const auto resets = Calls(painter, "TransformReset");
        ASSERT_FALSE(resets.empty());
        // The figure's matrix comes first and the view's second. Because the picture is the last
        // call recorded, the last TransformReset is the one set before it.
        const LMatrix<float> want = o.symbol->GetFigureMatrix().Multiply(view).ToLMatrix();
        EXPECT_FLOAT_EQ(resets.back()->transform.m30, want.m30);
        EXPECT_FLOAT_EQ(resets.back()->transform.m31, want.m31);
        // This term is zero for the upright icon and not for the turned one, so it catches a
        // rotation that gets lost.
        EXPECT_FLOAT_EQ(resets.back()->transform.m01, want.m01);
        EXPECT_EQ(Calls(painter, "DrawPath").size(), 1u);
    }
}

// --- Bubbles ---

TEST_F(IOSChildKinds, BubbleCornersFollowTheSmallerHalfAndTheTailsHangBelow)
{
    struct Case {
        KDPathBuilder build;
        Vec2<float> size;
        float corner;
        P tip;
    };
    // The corner is 0.4 of the smaller half-side, 0.4 * 40 = 16 and 0.4 * 50 = 20. The last row is
    // taller than wide, so that the width decides the corner there; its tip is at 0.7 * 50 = 35
    // and 1.6 * 80 = 128.
    const Case cases[] = {{KDWireframeiMessagePathMake, Vec2<float>(100, 40), 16, P(70, 64)},
                          {KDWireframeiMessage2PathMake, Vec2<float>(100, 40), 16, P(-70, 64)},
                          {KDWireframeiMessagePathMake, Vec2<float>(50, 80), 20, P(35, 128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.x);
        const std::vector<Figure> f = Figures(Built(c.build, c.size));
        ASSERT_EQ(f.size(), 1u);
        EXPECT_TRUE(f[0].closed);
        EXPECT_TRUE(Near(f[0].points[0], -(c.size.x - c.corner), -c.size.y));
        EXPECT_TRUE(Near(f[0].points[1], c.size.x - c.corner, -c.size.y));
        EXPECT_TRUE(HasPointNear(f[0].points, c.tip));
        // The tip is the lowest point of the path, so no curve point may lie below it.
        EXPECT_NEAR(PointBox(f[0].points).bottom, c.tip.y, 1e-4);
    }
    // The right tail returns to the bottom edge at 0.5w and runs on from there.
    const std::vector<P> right = PathPoints(Built(KDWireframeiMessagePathMake, Vec2<float>(100, 40)));
    EXPECT_TRUE(HasPointNear(right, P(50, 40)));
    EXPECT_TRUE(HasPointNear(right, P(0, 40)));
}

TEST_F(IOSChildKinds, BubbleTextKeepsToItsOwnBox)
{
    struct Case {
        KDSymbolFactory* factory;
        float share;
    };
    for (const Case& c : {Case{GetWireframeiMessageFactory(), 0.95f}, Case{GetWireframeiMessage2Factory(), 0.9f}}) {
        SCOPED_TRACE(c.share);
        PathKindObject o(c.factory);
        EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(30, 10));
        EXPECT_EQ(o.symbol->pText, nullptr);
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        // A height of 7.5 makes the inset visible in the tops expected below: the text keeps 0.5
        // from the box's edge, at 7.
        o.symbol->SetHalfSize(Vec2<float>(30, 7.5f));
        ExpectBoxNear(o.symbol->GetTextBox(), OwnBox(-c.share * 30, c.share * 30, 7.5f));
        PathKindSetText(*o.symbol, "hi");
        for (int alignment : {0, 1, 2}) {
            o.symbol->pText->verticalAlignment = LAlignmentY(alignment);
            o.symbol->LayoutText();
            const LBoundingBox2T<float>& b = o.symbol->GetTextBounds();
            const float h = o.symbol->pText->GetHeight();
            EXPECT_FLOAT_EQ(b.left, -c.share * 30);
            EXPECT_FLOAT_EQ(b.right, c.share * 30);
            // Alignment 0 puts the text at the top, 1 centres it and 2 sets its lower edge at 7,
            // so its top there is 7 less the text's height.
            const float top = alignment == 0 ? -7 : alignment == 1 ? -h / 2 : 7 - h;
            EXPECT_NEAR(b.top, top, 1e-4);
        }
        EXPECT_TRUE(o.node->IsTextEditable());
    }
}

// --- Factories ---

TEST_F(IOSChildKinds, HiddenFactoriesAnswerTheirCompositesPair)
{
    struct Case {
        KDSymbolFactory* (*getter)();
        const char* name;
        unsigned slot;
    };
    // Name and slot are those of the composite the child belongs to, so several children share a
    // pair and the pair alone cannot tell them apart.
    const Case cases[] = {
        {GetWireframeKeyboardKeyFactory, "Keyboard", 5},
        {GetWireframeKeyboardBackspaceKeyFactory, "Keyboard", 5},
        {GetWireframeKeyboardShiftKeyFactory, "Keyboard", 5},
        {GetWireframeKeyboardGlobeKeyFactory, "Keyboard", 5},
        {GetWireframeKeyboardMicKeyFactory, "Keyboard", 5},
        {GetWireframeKeyboardIconKeyFactory, "Keyboard", 5},
        {GetWireframePhoneButtonFieldFactory, "Button", 18},
        {GetWireframePhoneIconFactory, "Phone", 55},
        {GetWireframeiMessageFactory, "iMessage Bubble", 21},
        {GetWireframeiMessage2Factory, "iMessage Bubble", 21},
    };
    std::vector<KDSymbolFactory*> seen;
    for (const Case& c : cases) {
        // The running number tells the rows apart in a failure message, since six of them are
        // named Keyboard.
        SCOPED_TRACE(c.name + std::to_string(seen.size()));
        KDSymbolFactory* f = c.getter();
        EXPECT_EQ(c.getter(), f);  // one a run
        // The getters must not share a factory, even where name and slot are the same.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), f), 0);
        seen.push_back(f);
        EXPECT_STREQ(f->GetName(), c.name);
        EXPECT_EQ(f->GetCatalogueIndex(), 20u);
        EXPECT_EQ(f->GetIndexInCatalogue(), c.slot);
        EXPECT_NE(f, KDSymbolLibrary::GetFactory(20, c.slot));  // no palette slot holds it
        PathKindObject o(f);
        // The symbol has to report the hidden factory that made it; looking the factory up by its
        // catalogue and slot would give a different one.
        EXPECT_EQ(o.symbol->GetFactory(), f);
        EXPECT_EQ(o.symbol->GetObjectType(), kKDObjectTypeSymbol);
        EXPECT_EQ(o.symbol->nChildSelectionMode, 0);
        // An edit operation, locked or not.
        for (bool locked : {false, true}) {
            o.symbol->bLocked = locked;
            KDOperation* op = o.node->CreateEditOperation();
            EXPECT_NE(op, nullptr);
            // The caller owns the operation and frees it without running it.
            delete op;
        }
        // A null symbol must give a null node.
        EXPECT_EQ(f->CreateNode(nullptr), nullptr);
    }
}
