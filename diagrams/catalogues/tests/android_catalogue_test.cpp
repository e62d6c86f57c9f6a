// The Android kinds: one table of what each must be, checked against cairo, the painted pixels,
// the label paint and the icons; then the edge cases of single kinds, every slot's name, the
// files and the user's road through the catalogue.
#include <gtest/gtest.h>

#include "catalogues/symbol_wireframe_android.h"
#include "catalogue_checks.h"
#include "wireframe_kind_checks.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines, drawn again with cairo ---

void OPhone(cairo_t* cr, float w, float h)
{
    // The speaker slot's end radius e follows the smaller half-side while its position follows w.
    // At 55 by 90, m is 55 and e is 2.2.
    const double m = std::min(w, h), e = 0.04 * m;
    OracleRoundedRect(cr, w, h, 0.15f);
    cairo_rectangle(cr, -0.8 * w, -0.8 * h, 1.6 * w, 1.6 * h);
    // The arcs need a fresh subpath: the rectangle leaves a current point, and cairo joins an arc
    // to a current point with a straight line.
    cairo_new_sub_path(cr);
    // The two arc centres are not mirror images: the left is at -0.2w, the right at 0.2w - e. At
    // 55 by 90 that is -11 and 8.8.
    OracleRayArc(cr, -0.2 * w, -0.9 * h, e, 0.02 * h, 90, 180);
    OracleRayArc(cr, 0.2 * w - e, -0.9 * h, e, 0.02 * h, -90, 180);
    cairo_close_path(cr);
    OracleEllipse(cr, 0.4 * w, -0.89 * h, 0.02 * w, 0.012 * h);
    OracleEllipse(cr, 0.3 * w, -0.885 * h, 0.035 * w, 0.02 * h);
    OracleEllipse(cr, 0.0, 0.9 * h, 0.055 * w, 0.0325 * h);
    cairo_rectangle(cr, 0.45 * w, 0.865 * h, 0.09 * w, 0.06 * h);
    OraclePolygon(cr, {P(-0.55f * w, 0.895f * h), P(-0.45f * w, 0.865f * h), P(-0.45f * w, 0.925f * h)});
    // The side keys lie outside the frame, from w to 1.02w on either side, so they decide the
    // phone's width: 55 gives bounds of 56.1.
    cairo_rectangle(cr, -1.02 * w, -0.775 * h, 0.02 * w, 0.25 * h);
    cairo_rectangle(cr, -1.02 * w, -0.425 * h, 0.02 * w, 0.15 * h);
    cairo_rectangle(cr, w, -0.575 * h, 0.02 * w, 0.15 * h);
}

void OTablet(cairo_t* cr, float w, float h)
{
    // The corner fraction is of the smaller half-side: 0.08 of 90 is a radius of 7.2.
    OracleRoundedRect(cr, w, h, 0.08f);
    cairo_rectangle(cr, -0.8 * w, -0.85 * h, 1.6 * w, 1.7 * h);
}

void OCheckbox(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // The tick is two lines, not an area. At 5 by 5 it runs from (-4.25, 1.5) down to (-0.75, 3.5)
    // and up to (3.25, -3.5).
    OracleLine(cr, -0.85 * w, 0.3 * h, -0.15 * w, 0.7 * h);
    OracleLine(cr, -0.15 * w, 0.7 * h, 0.65 * w, -0.7 * h);
}

void ORadioDot(cairo_t* cr, float w, float h)
{
    // One radius for both axes keeps the dot round in a stretched box: at 5 by 20 it is 3.5 each
    // way.
    const double m = std::min(w, h);
    OracleEllipse(cr, 0.0, 0.0, 0.7 * m, 0.7 * m);
}

void ORadioRing(cairo_t* cr, float w, float h)
{
    const double m = std::min(w, h);
    OracleEllipse(cr, 0.0, 0.0, m, m);
}

void OSeekBar(cairo_t* cr, float w, float h)
{
    // The played part ends at 0.465w, just inside the thumb, and the rest line starts just past
    // it. At 35 by 3 the bar ends at 16.275, the thumb spans 16.25 to 22.25 and the line starts at
    // 22.75.
    cairo_rectangle(cr, -w, -0.45 * h, 1.465 * w, 0.9 * h);
    OracleEllipse(cr, 0.55 * w, 0.0, h, h);
    OracleLine(cr, 0.65 * w, 0, w, 0);
}

void OActionBar(cairo_t* cr, float w, float h)
{
    const double m = std::min(w, h);
    OracleRect(cr, w, h);
    // The tops scale with the height but the marks' size with the smaller half-side. At 40 by 4
    // each mark is 0.8 by 1.1, with tops at -2.4, -0.2 and 1.8, so they stay apart.
    for (double top : {-0.6, -0.05, 0.45}) cairo_rectangle(cr, 0.85 * w, top * h, 0.2 * m, 0.275 * m);
}

// The switches' knob and track (the outline), and their knob alone.
void OSwitchOutline(cairo_t* cr, float w, float h, float side)
{
    // A side of 1 puts the knob at the right and the track's round end at the left; -1 mirrors
    // both. At w = 12 and side 1 the knob's centre is 7.2, the track's end -6.6 and the curve's
    // control points -13.2.
    OracleEllipse(cr, side * 0.6 * w, 0.0, 0.4 * w, h);
    const double end = -side * 0.55 * w, knob = side * 0.6 * w, bulge = -side * 1.1 * w;
    cairo_move_to(cr, end, -h);
    cairo_line_to(cr, knob, -h);
    // The top edge is drawn out to the knob and back, so it adds a line but no area. The subpath
    // stays open, and a fill joins its last point (knob, h) straight to its start (end, -h).
    cairo_line_to(cr, end, -h);
    // The control points lie at 1.1w, but the curve itself reaches 0.25 * 0.55w + 0.75 * 1.1w,
    // which is 0.9625w, or 11.55 at w = 12.
    cairo_curve_to(cr, bulge, -0.6 * h, bulge, 0.6 * h, end, h);
    cairo_line_to(cr, knob, h);
}

void OSwitchOnOutline(cairo_t* cr, float w, float h)
{
    OSwitchOutline(cr, w, h, 1);
}

void OSwitchOffOutline(cairo_t* cr, float w, float h)
{
    OSwitchOutline(cr, w, h, -1);
}

void OSwitchOnKnob(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0.6 * w, 0.0, 0.4 * w, h);
}

void OSwitchOffKnob(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, -0.6 * w, 0.0, 0.4 * w, h);
}

// The default text box is inverted (left 1, right 0) and stands for "none given". Left and right
// alone are compared, so a box inverted in height still counts as given.
PathKindExpect Row(unsigned index, const char* name, float w, float h, unsigned flags, KDOracleBuild fill,
                   LBoundingBox2T<float> textBox = LBoundingBox2T<float>(1, 1, 0, 0))
{
    // No box given: the figure's own.
    const bool own = textBox.left > textBox.right;
    return WireframeRow(31, index, name, w, h, flags, fill, own ? WireframeInset(w, h) : textBox);
}

constexpr unsigned kText = kExpectOwnStyle;

// Builds the rows in slot order, then adjusts some by slot index. Slots 12 to 15 and 17 have no
// row, so from slot 16 on a row's position is no longer its slot: slot 16 is at position 12.
std::vector<PathKindExpect> MakeKinds()
{
    // The middles of the four sides, top first since y runs downwards. Phone and Tablet alone are
    // given them.
    const std::vector<A> sides = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
    std::vector<PathKindExpect> kinds = {
        Row(0, "Phone", 55, 90, 0, OPhone),
        Row(1, "Tablet", 90, 120, 0, OTablet),
        Row(2, "Text Input", 30, 5, kText, OracleRect),
        Row(3, "Button", 20, 5, kText, OracleRect),
        Row(4, "Toggle Button", 7, 5, kText, OracleRect),
        // The switches' knob is what their hit test strokes, not their outline: checked apart.
        Row(5, "Switch On", 12, 5, kText, nullptr, LBoundingBox2T<float>(-10.2f, -4.5f, 2.4f, 4.5f)),
        Row(6, "Switch Off", 12, 5, kText, nullptr, LBoundingBox2T<float>(-1.2f, -4.5f, 10.8f, 4.5f)),
        Row(7, "Checkbox", 5, 5, 0, OCheckbox),
        Row(8, "Radio Button", 5, 5, 0, ORadioDot),
        Row(9, "Progress Bar", 35, 3, 0, OracleRect),
        Row(10, "Seek Bar", 35, 3, 0, OSeekBar),
        Row(11, "Panel", 40, 25, 0, OracleRect),
        Row(16, "Action Bar", 40, 4, kText, OActionBar, LBoundingBox2T<float>(-36, -3.5f, 36, 3.5f)),
    };
    kinds[0].anchors = kinds[1].anchors = sides;
    for (PathKindExpect& k : kinds) {
        // The radio button fills one shape and strokes another, so the ring is set as a separate
        // stroke outline. Its bounds and hits come from the full box, not from the ring.
        if (k.index == 8) {
            k.stroke = ORadioRing;
            k.baseHit = k.baseBounds = true;
        }
        // The Panel is bounded and hit as the base figure is, which
        // PanelIsAPlainRectangleWhoseChildrenArePicked compares directly.
        if (k.index == 11) k.baseHit = k.baseBounds = true;
        k.curveSlack = 0.15f;
        // Narrow along one axis: fewer grid points fall near them.
        if (std::max(k.w, k.h) >= 4 * std::min(k.w, k.h)) k.hitPoints = 500;
    }
    return kinds;
}

// Built on first use and kept for the whole run, so tests may hold references to its rows.
// Indexing it takes a position, not a slot.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

// Looks a row up by slot index, unlike Kinds()[n]: Kind(16) is the Action Bar, which Kinds() holds
// at position 12.
const PathKindExpect& Kind(unsigned index)
{
    return WireframeKind(Kinds(), index);
}

}  // namespace

using AndroidCatalogue = PathKindTest;

TEST_F(AndroidCatalogue, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

// The parameter is a position in Kinds(), not a slot index.
class AndroidKind : public PathKindTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(AndroidKind, BoundsAndHitsAgreeWithCairo)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    // A null fill marks a kind that one cairo outline cannot describe; the two switches are the
    // rows that have it.
    if (!k.fill) GTEST_SKIP() << "the switches: AndroidCatalogue.SwitchHitsAgreeWithCairo";
    ExpectMatchesOracle(k);
}

TEST_P(AndroidKind, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

// The end of the range must equal the number of rows in MakeKinds. A smaller one leaves the last
// rows untested, a larger one reads past the end of the vector.
INSTANTIATE_TEST_SUITE_P(Rows, AndroidKind, ::testing::Range<size_t>(0, 13));

TEST_F(AndroidCatalogue, EverySlotHasItsName)
{
    // The names cover all 18 slots, including 12 to 15 and 17, which have no row in the table and
    // so are not reached by the tests over Kinds().
    static const char* const kNames[18] = {"Phone",        "Tablet",    "Text Input",   "Button",      "Toggle Button",
                                           "Switch On",    "Switch Off", "Checkbox",    "Radio Button", "Progress Bar",
                                           "Seek Bar",     "Panel",     "List View",    "Grid View",   "Date Picker",
                                           "Time Picker",  "Action Bar", "Keyboard"};
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(31), 18u);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(31), "Android");
    for (unsigned i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(31, i);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), kNames[i]);
        const bool placeholder = dynamic_cast<KDPlaceholderSymbolFactory*>(f) != nullptr;
        EXPECT_FALSE(placeholder);
    }
    // The keyboard is the iOS one.
    EXPECT_EQ(KDSymbolLibrary::GetFactory(31, 17)->GetCatalogueIndex(), 20u);
    // A borrowed factory keeps its home address: asked for by (31, 17), it reports (20, 5). Code
    // that goes from a factory back to a slot must expect the two to differ.
    EXPECT_EQ(KDSymbolLibrary::GetFactory(31, 17)->GetIndexInCatalogue(), 5u);
}

// Without the registry a kind finds no factory, and answers so.
TEST(AndroidKinds, WithoutTheRegistryAKindHasNoFactory)
{
    // Whatever registry the process holds is put back afterwards.
    KDSymbolLibrary* kept = KDSymbolLibrary::pInst;
    // With the registry gone, the maker must still build a factory and the factory a symbol; what
    // is lost is the way from the symbol back to its factory.
    KDSymbolLibrary::pInst = nullptr;
    KDSymbolFactory* f = KDMakeAndroidFactory(0);
    ASSERT_NE(f, nullptr);
    KDSymbol* s = f->CreateSymbol();
    // The factory f is alive here and yet the symbol reports none, so a symbol does not simply
    // keep a pointer to its maker.
    EXPECT_EQ(s->GetFactory(), nullptr);
    delete s;
    delete f;
    // Slot 17 is filled from another catalogue, so this maker has nothing to build for it.
    EXPECT_EQ(KDMakeAndroidFactory(17), nullptr);
    KDSymbolLibrary::pInst = kept;
}

// The radius is a fraction of the smaller half-side: 0.15 * 55 = 8.25, 0.08 * 90 = 7.2 and, for
// the wide phone, 0.15 * 20 = 3. The phone's bounds are 1.02w wide, 204 for a half-width of 200;
// the tablet has no side keys and stays at w.
TEST_F(AndroidCatalogue, FramesTakeTheirCornersFromTheSmallerSideAndThePhoneItsSideKeys)
{
    struct Case {
        unsigned index;
        Vec2<float> size;
        float radius;
        LBoundingBox2T<float> bounds;  // filled, without a line
    };
    const Case cases[] = {
        {0, Vec2<float>(55, 90), 8.25f, LBoundingBox2T<float>(-56.1f, -90, 56.1f, 90)},
        {1, Vec2<float>(90, 120), 7.2f, LBoundingBox2T<float>(-90, -120, 90, 120)},
        {0, Vec2<float>(200, 20), 3, LBoundingBox2T<float>(-204, -20, 204, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.size.x));
        PathKindObject o(Kind(c.index));
        PathKindBare(*o.symbol);
        o.symbol->vHalfSize = c.size;
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
        ExpectBoxNear(o.node->ComputeSceneBounds(), c.bounds, 1e-3f);
        const std::vector<P> points = PathPoints(PathKindStrokedPath(o));
        // The top edge runs from -w + r to w - r.
        ASSERT_GE(points.size(), 2u);
        // For the default phone the top edge runs from -46.75 to 46.75, which is 55 less the
        // radius of 8.25.
        EXPECT_NEAR(points[0].x, -(c.size.x - c.radius), 1e-3);
        EXPECT_NEAR(points[1].x, c.size.x - c.radius, 1e-3);
        EXPECT_NEAR(points[0].y, -c.size.y, 1e-3);
    }
}

TEST_F(AndroidCatalogue, ToggleButtonShowsOnUnderlinedAndTheCaptionsAreTwelvePoints)
{
    PathKindObject o(Kind(4));
    EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(7, 5));
    ASSERT_NE(o.symbol->pText, nullptr);
    EXPECT_STREQ(o.symbol->pText->text.text.GetBuffer(), "On");
    EXPECT_TRUE(o.symbol->HasDefaultText());
    // The layout is run before the character style is read, here and for the Action Bar below.
    o.symbol->LayoutText();
    const LFormattedTextStateIndependent state = o.symbol->pText->GetStateIndependent(1);
    EXPECT_NE(state.underline, 0);
    EXPECT_EQ(state.size, 24);  // half-points
    PathKindObject bar(Kind(16));
    EXPECT_EQ(bar.symbol->pText->horizontalAlignment, LAlignmentXLeft);
    EXPECT_EQ(bar.symbol->pText->verticalAlignment, LAlignmentYMiddle);
    bar.symbol->LayoutText();
    EXPECT_EQ(bar.symbol->pText->GetStateIndependent(1).underline, 0);
    EXPECT_EQ(bar.symbol->pText->GetStateIndependent(1).size, 24);
    // An empty caption is a centred twelve-point area.
    LRichTextArea* empty = KDWireframeCaption("");
    EXPECT_EQ(empty->GetStringLength(), 0u);
    EXPECT_EQ(empty->horizontalAlignment, LAlignmentXCentre);
    // The style is read at position 0 since the text has no characters. It must hold the size even
    // so, or text typed later would not start at twelve points.
    EXPECT_EQ(empty->GetStateIndependent(0).size, 24);
    // The caption was never given to a symbol, so the test frees it.
    delete empty;
}

TEST_F(AndroidCatalogue, PlacedKindsTakeTheirFills)
{
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(k.name);
        PathKindObject o(k);
        o.symbol->SetDefaultFill();
        // The switches and the two bars are placed blue and the radio button black. The check
        // below works both ways: the other kinds must get no brush at all.
        const bool blue = k.index == 5 || k.index == 6 || k.index == 9 || k.index == 10;
        const bool black = k.index == 8;
        ASSERT_EQ(o.symbol->pFillBrush != nullptr, blue || black);
        if (!o.symbol->pFillBrush) continue;
        ASSERT_EQ(o.symbol->pFillBrush->GetBrushType(), kKDBrushSolid);
        // Colour channels are sixteen-bit with the byte in the upper half, so 65 becomes 16640;
        // the alpha stays on a scale to 255.
        const LGuiColorAlpha want = blue ? LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255) : LGuiColorAlpha(0, 0, 0, 255);
        EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pFillBrush)->colour, want);
        // Reached for the filled kinds alone, since the loop moves on when there is no brush. The
        // Panel, whose mode is 1, therefore never gets here.
        EXPECT_EQ(o.symbol->nChildSelectionMode, 0);
    }
}

// The knob is filled, the track not; the track's inside is what a click hits, the knob's edge
// what a click near the line hits.
TEST_F(AndroidCatalogue, SwitchesFillTheirKnobAndAreHitInsideTheirTrack)
{
    struct Case {
        unsigned index;
        float side;  // the knob's side
    };
    for (const Case& c : {Case{5, 1}, Case{6, -1}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(Kind(c.index));
        o.symbol->SetDefaultFill();
        o.symbol->pStroke = PathKindStroke(0.5f);
        const std::vector<RecordingPainter::Call> calls = WireframePaintCalls(o);
        // The knob's fill comes first and the outline is drawn over it. The count must hold before
        // the calls are indexed.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].what, "FillPath");
        EXPECT_EQ(calls[0].brush.colour, LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
        // The knob, centred at 0.6w on its side with radii 0.4w and h (shrunk inside the line).
        const LBoundingBox2T<float> knob = WireframePointsBox(calls[0].points);
        EXPECT_NEAR((knob.left + knob.right) / 2, c.side * 7.2f, 0.2);
        // The full knob is 2 * 0.4 * 12 = 9.6 wide, so a fill that took in the track would fail
        // here.
        EXPECT_LT(knob.right - knob.left, 9.7f);
        EXPECT_EQ(calls[1].what, "DrawPath");
        // The track's round end reaches to about 0.96w on the other side.
        const LBoundingBox2T<float> outline = WireframePointsBox(calls[1].points);
        // The right-hand case is negated so that one expected value serves both switches: 1.1 * 12
        // = 13.2.
        EXPECT_NEAR(c.side > 0 ? outline.left : -outline.right, -13.2f, 0.01);  // its control points
        // The outline bounds: the knob's far side and the track's round end, the line outside them.
        const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
        EXPECT_NEAR(c.side > 0 ? b.right : -b.left, 12.25f, 0.02);
        // The limits admit the box of the true curve, 11.55 + 0.25 = 11.8, as well as that of its
        // control points, 13.2 + 0.25 = 13.45.
        const float end = c.side > 0 ? -b.left : b.right;
        EXPECT_GT(end, 11.75f);
        EXPECT_LT(end, 13.5f);
        EXPECT_NEAR(b.top, -5.25f, 0.02);
        EXPECT_NEAR(b.bottom, 5.25f, 0.02);

        // The symbol is stripped and given its line again, so the hits below do not depend on the
        // default fill.
        PathKindBare(*o.symbol);
        o.symbol->pStroke = PathKindStroke(0.5f);
        // At scale 8 a hit band of 8 pixels is one unit wide, half a unit to each side of an edge.
        // So 12.3 hits beside the knob's edge at 12, while -5.4 would hit beside the track's edge
        // at -5 if that were stroked too.
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(8, 8, 0, 0);
        // Takes a point in the symbol's own coordinates and maps it through the view, as the node
        // is asked in device coordinates.
        auto hit = [&](float x, float y) { return o.node->TestOverlapPoint(view.Transform(Vec2<float>(x, y)), view, nullptr); };
        EXPECT_TRUE(hit(-c.side * 6, 0));     // inside the empty track
        EXPECT_TRUE(hit(c.side * 7.2f, 0));   // inside the knob
        EXPECT_TRUE(hit(c.side * 12.3f, 0));  // just outside the knob's edge
        EXPECT_FALSE(hit(-c.side * 6, -5.4f));  // just outside the track's edge: it is not stroked for hits
        EXPECT_FALSE(hit(-c.side * 12, 0));
    }
}

// Against cairo: a point hits inside the outline (knob and track) or on the knob's stroked band.
TEST_F(AndroidCatalogue, SwitchHitsAgreeWithCairo)
{
    struct Case {
        unsigned index;
        KDOracleBuild outline, knob;
    };
    const float k4 = 4;
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(k4, k4, 30, 20);
    for (const Case& c : {Case{5, OSwitchOnOutline, OSwitchOnKnob}, Case{6, OSwitchOffOutline, OSwitchOffKnob}}) {
        // The second size is taller than wide, so the knob is an upright ellipse and the track a
        // narrow one.
        for (const Vec2<float>& size : {Vec2<float>(12, 5), Vec2<float>(7, 13)}) {
            for (float angle : {0.0f, 30.0f}) {
                SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(size.x) + " " + std::to_string(angle));
                PathKindObject o(Kind(c.index));
                PathKindBare(*o.symbol);
                o.symbol->vHalfSize = size;
                o.symbol->vPosition = Vec2<float>(40, 30);
                const float rad = angle * float(M_PI) / 180;
                ASSERT_TRUE(o.symbol->SetRotation(Rot2<float>(std::cos(rad), std::sin(rad))));
                o.symbol->pStroke = PathKindStroke(0.5f);
                // The figure's own placement and rotation come first, then the view, so cairo's
                // outlines land on the same pixels the node is asked about.
                const Mat2<float> device = o.symbol->GetFigureMatrix().Multiply(view);
                OracleContext fill, stroke;
                fill.Build(c.outline, device, size.x, size.y);
                stroke.Build(c.knob, device, size.x, size.y);
                // The band is at least 8 device pixels wide however thin the line is: max(0.5, 8 /
                // 4) * 4 = 8, where the line alone would give 2.
                cairo_set_line_width(stroke.cr, std::max(0.5f, 8 / k4) * k4);
                const LBoundingBox2T<float> area = KDTransformBox(view, o.node->ComputeSceneBounds());
                // The grid step is a 24th of the longer side. For the upright 12 by 5 switch this
                // gives about 27 by 13 points.
                const float step = std::max(area.right - area.left, area.bottom - area.top) / 24;
                int tested = 0, mismatched = 0;
                // The bounds include half the line, 1 pixel here, but the hit band reaches 4
                // pixels from the knob's edge. The margin of nearly 6 pixels takes in that band
                // and some points beyond it that must miss.
                for (float y = area.top - 5.63f; y <= area.bottom + 6; y += step) {
                    for (float x = area.left - 5.63f; x <= area.right + 6; x += step) {
                        const bool expected = OracleHit(fill, stroke, true, x, y);
                        if (o.node->TestOverlapPoint(Vec2<float>(x, y), view, nullptr) == expected) {
                            ++tested;
                            continue;
                        }
                        // Within a third of a pixel of an edge of either side's area (a line of
                        // the outline is one), either side may count it.
                        bool near = false;
                        // A disagreement is excused if a shift of 0.33 pixels along an axis
                        // changes cairo's answer or brings the node's round to the expected one.
                        // Excused points count neither as tested nor as mismatched.
                        for (const Vec2<float>& e : {Vec2<float>(0.33f, 0), Vec2<float>(-0.33f, 0),
                                                     Vec2<float>(0, 0.33f), Vec2<float>(0, -0.33f)})
                            near = near || OracleHit(fill, stroke, true, x + e.x, y + e.y) != expected ||
                                   o.node->TestOverlapPoint(Vec2<float>(x + e.x, y + e.y), view, nullptr) == expected;
                        if (!near) ++mismatched;
                    }
                }
                // Guards against an empty pass: without it, a grid that excused nearly all its
                // points would still show no mismatches.
                EXPECT_GT(tested, 300);
                EXPECT_EQ(mismatched, 0);
            }
        }
    }
}

// At 5 by 20 the ring and dot have radii 5 and 3.5, while bounds and hits use the whole box. The
// point (0, 15) lies far outside the ring and still hits.
TEST_F(AndroidCatalogue, RadioButtonRingAndDotFollowTheSmallerSideWhileItsBoxIsHit)
{
    PathKindObject o(Kind(8));
    o.symbol->vHalfSize = Vec2<float>(5, 20);
    o.symbol->SetDefaultFill();
    o.symbol->pStroke = PathKindStroke(0.5f);
    const std::vector<RecordingPainter::Call> calls = WireframePaintCalls(o);
    ASSERT_EQ(calls.size(), 2u);
    const LBoundingBox2T<float> dot = WireframePointsBox(calls[0].points), ring = WireframePointsBox(calls[1].points);
    EXPECT_NEAR(ring.right, 5, 1e-4);
    EXPECT_NEAR(ring.bottom, 5, 1e-4);
    // The dot is filled inside the line: 3.5 less a share of the half line.
    EXPECT_NEAR(dot.bottom, 3.5f, 0.1f);
    EXPECT_EQ(calls[0].brush.colour, LGuiColorAlpha(0, 0, 0, 255));
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-5.25f, -20.25f, 5.25f, 20.25f), 1e-4f);
    const Mat2<float> view;
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 15), view, nullptr));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(4.5f, -19), view, nullptr));
}

TEST_F(AndroidCatalogue, BarsFillTheirBarInsideTheFrameAndTheSeekThumbSpansTheHeight)
{
    LGraphicsPath outline, fill;
    KDAndroidSeekBarPathMake(outline, fill, Vec2<float>(35, 3));
    const std::vector<P> points = PathPoints(outline);
    // The played track: -35 to 0.465w, -0.45h to 0.45h; the thumb's top point (0.55w, -h).
    EXPECT_NEAR(points[0].x, -35, 1e-4);
    EXPECT_NEAR(points[0].y, -1.35f, 1e-4);
    EXPECT_NEAR(points[1].x, 16.275f, 1e-4);
    // The rectangle gives points 0 to 3, so point 4 is where the thumb's ellipse starts, at its
    // top: 0.55 * 35 = 19.25.
    EXPECT_NEAR(points[4].x, 19.25f, 1e-4);
    EXPECT_NEAR(points[4].y, -3, 1e-4);
    EXPECT_NEAR(WireframePointsBox(points).bottom, 3, 1e-4);
    // The fill is inset from the outline: it runs from -0.95w to 0.45w and is 0.2h high to each
    // side of the axis.
    ExpectBoxNear(WireframePointsBox(PathPoints(fill)), LBoundingBox2T<float>(-33.25f, -0.6f, 15.75f, 0.6f), 1e-4f);
    LGraphicsPath frame, bar;
    KDAndroidProgressBarPathMake(frame, bar, Vec2<float>(35, 3));
    // The bar runs from -0.95w to -0.15w, so it covers the left part of the frame, 28 of its 70
    // units. The hit at (30, 2) further down is therefore on the frame and not on the bar.
    ExpectBoxNear(WireframePointsBox(PathPoints(bar)), LBoundingBox2T<float>(-33.25f, -1.8f, -5.25f, 1.8f), 1e-4f);
    // Filled without a line: only the bar is painted, the frame bounds and is hit.
    PathKindObject o(Kind(9));
    o.symbol->SetDefaultFill();
    const std::vector<RecordingPainter::Call> calls = WireframePaintCalls(o);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "FillPath");
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-35, -3, 35, 3));
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(30, 2), Mat2<float>(), nullptr));
}

TEST_F(AndroidCatalogue, PanelIsAPlainRectangleWhoseChildrenArePicked)
{
    PathKindObject o(Kind(11));
    EXPECT_EQ(o.symbol->nChildSelectionMode, 1);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    PathKindSetText(*o.symbol, "label");
    // A plain figure node over the same symbol. Since both nodes read one object, a difference can
    // come only from the node's class.
    KDFigureNode plain(o.symbol);
    ExpectBoxNear(o.node->ComputeSceneBounds(), plain.ComputeSceneBounds());
    RecordingPainter mine, theirs;
    o.node->Paint(mine, Mat2<float>(), nullptr);
    plain.Paint(theirs, Mat2<float>(), nullptr);
    ASSERT_EQ(mine.calls.size(), theirs.calls.size());
    for (size_t i = 0; i < mine.calls.size(); ++i) {
        EXPECT_EQ(mine.calls[i].what, theirs.calls[i].what) << i;
        EXPECT_EQ(mine.calls[i].points.size(), theirs.calls[i].points.size()) << i;
    }
    // Two points inside and two outside. The answers are compared with the plain node's and not
    // spelled out, so the test follows the base figure's hit rule.
    for (const Vec2<float>& p : {Vec2<float>(0, 0), Vec2<float>(39, 24), Vec2<float>(41, 0), Vec2<float>(0, 30)})
        EXPECT_EQ(o.node->TestOverlapPoint(p, Mat2<float>(), nullptr), plain.TestOverlapPoint(p, Mat2<float>(), nullptr));
}

TEST_F(AndroidCatalogue, TextBoxesFollowTheSizeUnclamped)
{
    // Switch On's box runs from -0.85w to 0.2w and Switch Off's from -0.1w to 0.9w, clear of most
    // of the knob; the Action Bar's is 0.9w each way. The height is h - 0.5 with no lower limit:
    // at h = 0.3 it is -0.2, so the top is 0.2 and the bottom -0.2.
    ExpectTextBoxes(31, {
                            {"Switch On", 5, Vec2<float>(12, 5), LBoundingBox2T<float>(-10.2f, -4.5f, 2.4f, 4.5f)},
                            {"Switch Off", 6, Vec2<float>(12, 5), LBoundingBox2T<float>(-1.2f, -4.5f, 10.8f, 4.5f)},
                            {"Switch Off wide", 6, Vec2<float>(20, 8), LBoundingBox2T<float>(-2, -7.5f, 18, 7.5f)},
                            {"Action Bar", 16, Vec2<float>(40, 4), LBoundingBox2T<float>(-36, -3.5f, 36, 3.5f)},
                            {"Switch On flat", 5, Vec2<float>(12, 0.3f), LBoundingBox2T<float>(-10.2f, 0.2f, 2.4f, -0.2f)},
                            {"Action Bar flat", 16, Vec2<float>(40, 0.2f), LBoundingBox2T<float>(-36, 0.3f, 36, -0.3f)},
                        });
}

// A box whose top lies below its bottom lays out, bounds, paints and hits.
TEST_F(AndroidCatalogue, CaptionsOfFlatKindsLayOutWithoutHarm)
{
    for (unsigned index : {5u, 6u, 16u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        o.symbol->vHalfSize = Vec2<float>(12, 0.3f);
        // The size was written straight into its field, so the text is marked stale by hand before
        // the layout is asked for.
        o.symbol->bTextBoundsStale = true;
        o.symbol->LayoutText();
        const LBoundingBox2T<float> text = o.symbol->GetTextBounds();
        EXPECT_TRUE(std::isfinite(text.top) && std::isfinite(text.bottom));
        const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
        EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.bottom));
        PathKindCanvas canvas(64, 64);
        // Neither the painted pixels nor the hit's answer is checked; it is enough that both calls
        // return for the inverted box.
        PaintNode(*o.node, canvas, Mat2<float>::FromScaleTranslation(2, 2, 32, 32));
        (void)o.node->TestOverlapPoint(Vec2<float>(32, 32), Mat2<float>::FromScaleTranslation(2, 2, 32, 32), nullptr);
    }
}

// --- Files ---

// The icon and file cases are the Windows palette's, over this table (windows_catalogue_test).
const std::vector<PathKindExpect>& AndroidKindTable()
{
    // Kinds() sits in an unnamed namespace and cannot be reached from another source file; this
    // function has external linkage and hands out the same table.
    return Kinds();
}

// --- In the main window ---

using AndroidUserPath = CatalogueUserPath;

TEST_F(AndroidUserPath, FramesPlacedJoinedSavedOpenedAndExported)
{
    ExpectUserPath(31, {0, 1}, "android-frames");
}

TEST_F(AndroidUserPath, ControlsPlacedTypedIntoSavedOpenedAndExported)
{
    // With the two frames above, these slots make up the 13 rows of the table.
    ExpectUserPath(31, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16}, "android-controls");
}

// The Panel picks its children one by one, and has none: a click on it selects the Panel.
TEST_F(AndroidUserPath, AClickOnAPlacedPanelSelectsIt)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    ASSERT_NE(w->CurrentDocument(), nullptr);
    KDEditor& editor = w->CurrentDocument()->editor;
    GtkWidget* canvas = editor.view->GetPaintView();
    // The canvas must be mapped and have its size before its middle is worked out below.
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_mapped(canvas) && gtk_widget_get_allocated_width(canvas) > 300 &&
               gtk_widget_get_allocated_height(canvas) > 300;
    }));
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    scale = w->GetBackingScaleFactor();
    KDSymbol* panel = KDSymbolLibrary::GetFactory(31, 11)->CreateSymbol();
    ASSERT_EQ(panel->nChildSelectionMode, 1);
    // A Panel gets no brush by default, so the test gives it a white one.
    panel->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
    const Vec2<float> middle(float(gtk_widget_get_allocated_width(canvas)) * float(scale) / 2,
                             float(gtk_widget_get_allocated_height(canvas)) * float(scale) / 2);
    // GTK reports sizes in logical units; times the backing scale they are device pixels, which
    // the inverse view turns into a place in the document.
    panel->vPosition = editor.view->GetViewTransform().InverseTransform(middle);
    KDObject* o = panel;
    editor.document->Append(&o, 1, nullptr);
    editor.UpdateDocument();
    ASSERT_TRUE(VGTestSettle());
    // Appending must not select the Panel, or the wait at the end would succeed without the click.
    EXPECT_EQ(editor.selection.size, 0u);
    // Off the middle, where the text would be, and clear of the handles.
    int sx = 0, sy = 0;
    // Within the Panel's 40 by 25 half-size this point is 20 from the left edge and 15 from the
    // bottom one.
    ASSERT_TRUE(ScreenOf(editor, panel->vPosition + Vec2<float>(-20, 10), sx, sy));
    ASSERT_TRUE(CatalogueClickAt(sx, sy));
    // The click arrives through the event loop, so the selection is waited for rather than read at
    // once.
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == panel; }))
        << "selected: " << editor.selection.size;
}
