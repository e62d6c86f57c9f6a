// The iOS catalogue's single-shape controls: one table of what each must be, checked against
// cairo, the painted pixels, the label paint and the icons; then the figures of each outline, the
// fixed-colour parts, the text boxes, the registry's shared entries, the files and the main
// window.
#include <gtest/gtest.h>

#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_ios.h"
#include "catalogue_checks.h"
#include "pathsymbol.h"
#include "wireframe_testing.h"

namespace {

using namespace wireframe_testing;

using A = KDAnchor;

// --- The outlines as cairo draws them ---

void OCircle(cairo_t* cr, double cx, double cy, double r)
{
    OracleEllipse(cr, cx, cy, r, r);
}

// At half size 35 x 5 the glass has radius 0.2 * 5 = 1 and its centre at (-26.25, -0.5). The
// handle starts inside the glass's lower right and ends at (-24.7, 2.15). The glass follows the
// smaller half size, so it stays round when the box is stretched.
void OSearchbox(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    const double r = 0.2 * std::min(w, h), cx = -0.75 * w, cy = -0.1 * h;
    OCircle(cr, cx, cy, r);
    OracleLine(cr, cx + 0.5 * r, cy + 0.9 * r, cx + 1.55 * r, cy + 2.65 * r);
    // The cross is 0.05 w wide but never more than 0.85 h, so a long, flat box doesn't stretch it
    // sideways. At 35 x 5, 1.75 is below 4.25 and the inner end is 0.75 * 35 = 26.25.
    const double x1 = 0.05 * w > 0.85 * h ? 0.8 * w - 0.85 * h : 0.75 * w;
    OracleLine(cr, 0.8 * w, -0.3 * h, x1, 0.3 * h);
    OracleLine(cr, 0.8 * w, 0.3 * h, x1, -0.3 * h);
}

// The tick is two lines that share the point (-0.15 w, 0.6 h), not one bent line, because the real
// outline holds two open figures. A stroke therefore has two line ends there and no join.
void OCheckbox(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OracleLine(cr, -0.75 * w, 0.3 * h, -0.15 * w, 0.6 * h);
    OracleLine(cr, -0.15 * w, 0.6 * h, 0.7 * w, -0.6 * h);
}

// Only the dot is filled. The rings are a separate builder because this kind strokes a different
// path from the one it fills; its table row passes both.
void ORadioDot(cairo_t* cr, float w, float h)
{
    OCircle(cr, 0, 0, 0.6 * std::min(w, h));
}

void ORadioRings(cairo_t* cr, float w, float h)
{
    OCircle(cr, 0, 0, std::min(w, h));
    OCircle(cr, 0, 0, 0.6 * std::min(w, h));
}

// The coloured fill covers only x from -w to 0, while the line runs round the whole box. That is
// why the switch's row gives OracleRect as its stroke.
void OSwitchLeft(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, w, 2 * h);
}

// The white right half, at its largest (without a line).
void OSwitchWhite(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, 0, -h, w, 2 * h);
}

// Dot centres as fractions of the half width and half height, in painting order. The order
// matters: ODot picks a row by number, and the first five rows are the ones that get a fixed grey.
const double kDots[6][2] = {{-0.3, -0.8}, {-0.8, -0.4}, {-0.7, 0.25}, {-0.2, 0.75}, {0.5, 0.5}, {0.7, -0.1}};

// The dot number is a template argument so that each dot is a plain builder with the same three
// parameters as the others and can stand in the table. It counts from 1 to 6 and is lowered by one
// to index kDots.
template <unsigned Number>
void ODot(cairo_t* cr, float w, float h)
{
    // The radius depends on the height alone, so dots stay round at any width but come to overlap
    // when the symbol is squeezed sideways.
    OCircle(cr, kDots[Number - 1][0] * w, kDots[Number - 1][1] * h, 0.2 * h);
}

// The sixth dot is left out: it gets no grey and shows only the symbol's own fill and line.
void OGreyDots(cairo_t* cr, float w, float h)
{
    for (unsigned i = 0; i < 5; ++i) OCircle(cr, kDots[i][0] * w, kDots[i][1] * h, 0.2 * h);
}

// The track isn't centred on the axis: it runs from -0.1 h to 0.2 h. The thumb spans 0.505 w to
// 0.675 w, so it begins just past the track's end at 0.5 w, and the thin line carries on from its
// right edge. At w = 40 that is 20 for the track's end, 20.2 to 27 for the thumb and 27 to 40 for
// the line.
void OSlider(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -0.1 * h, 1.5 * w, 0.3 * h);
    OracleEllipse(cr, 0.59 * w, 0, 0.085 * w, h);
    OracleLine(cr, 0.675 * w, 0, w, 0);
}

// The filled part ends at 0.25 w and the line takes over from exactly there, so the two meet
// without a gap. At w = 40 the bar runs from -40 to 10 and the line from 10 to 40.
void OProgressBar(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -0.2 * h, 1.25 * w, 0.4 * h);
    OracleLine(cr, 0.25 * w, 0, w, 0);
}

void OIPad(cairo_t* cr, float w, float h)
{
    // The same length as the corner radius, and the unit for both circles. At 90 x 120 it is 13.5,
    // which makes the camera's radius 2.025 and the home button's 4.05; both lie in the margin
    // between screen and edge, centred at 0.95 h.
    const double r = 0.15 * std::min(w, h);
    OracleRoundedRect(cr, w, h, 0.15f);
    cairo_rectangle(cr, -0.9 * w, -0.9 * h, 1.8 * w, 1.8 * h);
    OCircle(cr, 0, -0.95 * h, 0.15 * r);
    OCircle(cr, 0, 0.95 * h, 0.3 * r);
}

// The order of the figures matters to the outline test's reader: body, screen, speaker slot, two
// small ellipses, home button square and ring, then three keys on the left and one on the right,
// eleven in all. The keys lie outside the body, out to 1.02 w.
void OIPhone(cairo_t* cr, float w, float h)
{
    OracleRoundedRect(cr, w, h, 0.15f);
    cairo_rectangle(cr, -0.8 * w, -0.8 * h, 1.6 * w, 1.6 * h);
    const double c = 0.04 * std::min(w, h);
    // Starts a fresh figure, so the first arc isn't joined by a line to the screen rectangle drawn
    // before it. The two half rounds are then linked into one closed slot.
    cairo_new_sub_path(cr);
    OracleRayArc(cr, -0.2 * w, -0.9 * h, c, 0.02 * h, 90, 180);
    OracleRayArc(cr, 0.2 * w - c, -0.9 * h, c, 0.02 * h, 270, 180);
    cairo_close_path(cr);
    OracleEllipse(cr, 0, -0.95 * h, 0.02 * w, 0.01 * h);
    OracleEllipse(cr, -0.4 * w, -0.89 * h, 0.035 * w, 0.02 * h);
    cairo_rectangle(cr, -0.05 * w, 0.875 * h, 0.1 * w, 0.05 * h);
    OracleEllipse(cr, 0, 0.9 * h, 0.125 * w, 0.07 * h);
    cairo_rectangle(cr, -1.02 * w, -0.875 * h, 0.02 * w, 0.1 * h);
    cairo_rectangle(cr, -1.02 * w, -0.625 * h, 0.02 * w, 0.15 * h);
    cairo_rectangle(cr, -1.02 * w, -0.4375 * h, 0.02 * w, 0.15 * h);
    cairo_rectangle(cr, w, -0.5875 * h, 0.02 * w, 0.15 * h);
}

// Left open on purpose: closing it would add a vertical stroke between the two arm ends. At 12 x 5
// the points are (-7.2, -5), (-12, 0) and (-7.2, 5).
void OHeaderBack(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -0.6 * w, -h);
    cairo_line_to(cr, -w, 0);
    cairo_line_to(cr, -0.6 * w, h);
}

// Unlike the back chevron, this one starts at the tip, draws the upper arm, returns over it to the
// tip and then draws the lower arm. That gives four points in a single open figure, and the tip
// still has a join, so its mitre counts in the bounds.
void OHeaderFront(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0.6 * w, -h);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, 0.6 * w, h);
}

// Used by the device frames alone; Control leaves its anchor list empty.
const std::vector<A> kSideAnchors = {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};

// A device frame: bounds and clicks of its own outline.
PathKindExpect Frame(unsigned index, const char* name, float w, float h, KDOracleBuild fill)
{
    return {20, index, name, w, h, kSideAnchors, 0, Inset(w, h), {}, fill, nullptr, true};
}

// A small control: the plain figure's box for clicks, its bounds the box's and the ink's.
PathKindExpect Control(unsigned index, const char* name, float w, float h, KDOracleBuild fill,
                       LBoundingBox2T<float> textBox, bool ownStyle = false, KDOracleBuild stroke = nullptr)
{
    // ownStyle marks the kinds that are born with a caption, fill or line of their own. A stroke
    // builder is given only where the line follows another path than the fill, which in this table
    // means the switch and the radio button.
    PathKindExpect k{20, index, name, w, h, {}, ownStyle ? unsigned(kExpectOwnStyle) : 0u, textBox, {}, fill, stroke,
                     true};
    k.baseHit = true;
    k.baseBounds = true;
    return k;
}

std::vector<PathKindExpect> MakeKinds()
{
    // The first number of a row is the slot in catalogue 20, not the row's place in this list.
    // Slots 5 to 10 and 18 have no row, so the two differ from the App Icon on.
    std::vector<PathKindExpect> kinds = {
        Frame(0, "iPad", 90, 120, OIPad),
        Frame(1, "iPhone", 55, 90, OIPhone),
        Control(2, "Button", 20, 5, OracleRect, Inset(20, 5), true),
        Control(3, "Textbox", 35, 5, OracleRect, Inset(35, 5), true),
        Control(4, "Search box", 35, 5, OSearchbox, OwnBox(-21, 21, 5), true),
        Control(11, "App Icon", 10, 10, OracleAppIcon, Inset(10, 10)),
        Control(12, "On Off Switch", 12, 5, OSwitchLeft, OwnBox(-12, 0, 5), true, OracleRect),
        Control(13, "Progress View", 8, 8, ODot<1>, Inset(8, 8)),
        Control(14, "Checkbox", 5, 5, OCheckbox, Inset(5, 5)),
        Control(15, "Radio Button", 5, 5, ORadioDot, Inset(5, 5), true, ORadioRings),
        Control(16, "Slider", 40, 3, OSlider, Inset(40, 3)),
        Control(17, "Progress Bar", 40, 3, OProgressBar, Inset(40, 3)),
        Control(19, "Header Back", 12, 5, OHeaderBack, OwnBox(-9.6f, 12, 5), true),
        Control(20, "Header Front", 12, 5, OHeaderFront, OwnBox(-12, 7.2f, 5), true),
    };
    // These indices are places in the list: 6 is the On Off Switch (slot 12) and 7 the Progress
    // View (slot 13). A row added or moved above them shifts both. Despite its name, black holds a
    // part painted in a fixed colour, here white and below the greys.
    kinds[6].black = OSwitchWhite;
    kinds[7].black = OGreyDots;
    // The row's own fill is dot 1, so the passes add dots 2 to 6 in painting order. Each dot is a
    // pass of its own because touching dots must cover one another in that order.
    kinds[7].passes = {{ODot<2>, ODot<2>, false}, {ODot<3>, ODot<3>, false}, {ODot<4>, ODot<4>, false},
                       {ODot<5>, ODot<5>, false}, {ODot<6>, ODot<6>, false}};
    for (PathKindExpect& k : kinds) k.hitPoints = 100;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built on first use and kept until the program ends. The pointers that All() hands out point
    // into this vector, so it must stay constant: growing it could move the rows.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

std::vector<const PathKindExpect*> All()
{
    return PathKindPointers(Kinds());
}

// Takes a catalogue slot, including those the table has no row for, such as the composites checked
// among the 67 slots.
KDSymbolFactory* Kind(unsigned index)
{
    return KDSymbolLibrary::GetFactory(20, index);
}

}  // namespace

using IOSControls = PathKindTest;

TEST_F(IOSControls, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(20), "iOS");
    // Every slot, composites included, holds its real kind.
    for (unsigned slot = 0; slot < 67; ++slot)
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(Kind(slot)), nullptr) << slot;
}

TEST_F(IOSControls, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(IOSControls, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

// --- Construction ---

TEST_F(IOSControls, CaptionsFillsAndLinesTheyAreBornWith)
{
    struct Born {
        unsigned slot;
        const char* text;
        int points;      // the caption's size
        uint32_t colour;  // the caption's, 0xRRGGBB
    };
    const Born born[] = {{2, "Button", 12, 0},          {3, "Type your text here", 12, 0xCDCDCD},
                         {4, "Search", 12, 0xCDCDCD},   {12, "ON", 12, 0xFFFFFF},
                         {19, "Button", 14, 0},         {20, "Button", 14, 0}};
    for (const Born& b : born) {
        SCOPED_TRACE(b.slot);
        PathKindObject o(Kind(b.slot));
        ASSERT_NE(o.symbol->pText, nullptr);
        const LRichTextArea& t = *o.symbol->pText;
        EXPECT_EQ(CatalogueText(o.symbol), b.text);
        EXPECT_EQ(t.horizontalAlignment, LAlignmentXCentre);
        EXPECT_EQ(t.verticalAlignment, LAlignmentYMiddle);
        EXPECT_TRUE(o.symbol->HasDefaultText());
        // The format holds twice the point size, so a 12 point caption reads back as 24.
        EXPECT_EQ(FormatAtStart(t, LTextFormatSize), 2 * b.points);
        EXPECT_EQ(ColourAtStart(t), b.colour);
    }
    // The Radio Button is blue from the start; the switch green with a thin green line; the
    // headers have a blue line 1 wide and no fill.
    auto expectSolid = [](const KDBrush* brush, unsigned r, unsigned g, unsigned b) {
        // An ASSERT inside a lambda leaves only the lambda, and the test goes on. That is why the
        // stroke pointers are asserted again in the test body before they are followed.
        ASSERT_NE(brush, nullptr);
        ASSERT_EQ(brush->GetBrushType(), kKDBrushSolid);
        const LGuiColorAlpha c = static_cast<const KDSolidBrush*>(brush)->colour;
        // Colour channels are 16 bits wide with the 8-bit value in the high byte, so 65 becomes
        // 16640. Alpha stays on its own scale of 0 to 255 and isn't shifted.
        EXPECT_EQ(c, LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8), 255));
    };
    PathKindObject radio(Kind(15));
    expectSolid(radio.symbol->pFillBrush, 65, 120, 230);
    EXPECT_EQ(radio.symbol->pStroke, nullptr);
    PathKindObject toggle(Kind(12));
    expectSolid(toggle.symbol->pFillBrush, 0, 200, 0);
    ASSERT_NE(toggle.symbol->pStroke, nullptr);
    EXPECT_FLOAT_EQ(toggle.symbol->pStroke->fWidth, 0.1f);
    expectSolid(toggle.symbol->pStroke->pBrush, 0, 200, 0);
    for (unsigned slot : {19u, 20u}) {
        PathKindObject header(Kind(slot));
        EXPECT_EQ(header.symbol->pFillBrush, nullptr);
        ASSERT_NE(header.symbol->pStroke, nullptr);
        EXPECT_FLOAT_EQ(header.symbol->pStroke->fWidth, 1.0f);
        expectSolid(header.symbol->pStroke->pBrush, 65, 120, 230);
    }
    // Placing gives the Progress Bar its blue; the others keep what they have.
    PathKindObject bar(Kind(17));
    EXPECT_EQ(bar.symbol->pFillBrush, nullptr);
    bar.symbol->SetDefaultFill();
    expectSolid(bar.symbol->pFillBrush, 65, 120, 230);
    // The same radio button as above, so this shows that setting the default fill leaves the blue
    // it already had.
    radio.symbol->SetDefaultFill();
    expectSolid(radio.symbol->pFillBrush, 65, 120, 230);
}

// --- Outlines ---

TEST_F(IOSControls, SearchboxMagnifierAndCross)
{
    const std::vector<Figure> f = Figures(Built(KDWireframeSearchboxPathMake, Vec2<float>(35, 5)));
    ASSERT_EQ(f.size(), 5u);  // box, glass, handle, two strokes of the cross
    const LBoundingBox2T<float> glass = PointBox(f[1].points);
    EXPECT_NEAR((glass.left + glass.right) / 2, -26.25f, 1e-4);
    EXPECT_NEAR((glass.top + glass.bottom) / 2, -0.5f, 1e-4);
    EXPECT_NEAR(glass.right - glass.left, 2, 1e-4);  // radius 1
    EXPECT_FALSE(f[2].closed);
    for (unsigned i : {3u, 4u}) {
        EXPECT_FALSE(f[i].closed);
        ASSERT_EQ(f[i].points.size(), 2u);
        EXPECT_NEAR(f[i].points[0].x, 28, 1e-4);
        EXPECT_NEAR(f[i].points[1].x, 26.25f, 1e-4);
    }
    // Flat: the cross as tall as it is wide.
    const std::vector<Figure> flat = Figures(Built(KDWireframeSearchboxPathMake, Vec2<float>(40, 1)));
    ASSERT_EQ(flat.size(), 5u);
    // Here 0.05 * 40 = 2 is more than 0.85 * 1, so the limit applies and the inner end is 32 -
    // 0.85 = 31.15. Without it the end would be at 30.
    EXPECT_NEAR(flat[3].points[1].x, 31.15f, 1e-4);
    EXPECT_NEAR(flat[4].points[1].x, 31.15f, 1e-4);
}

TEST_F(IOSControls, AppIconCornerFollowsTheSmallerSide)
{
    // The half width is the smaller side here, so the corner is 0.15 * 10 = 1.5. Taken from the
    // half height it would be 4.5, and the top edge would start at -5.5.
    const std::vector<Figure> f = Figures(Built(KDWireframeAppIconPathMake, Vec2<float>(10, 30)));
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].closed);
    EXPECT_TRUE(Near(f[0].points[0], -8.5f, -30));  // the top edge starts 1.5 in from the corner
    EXPECT_TRUE(Near(f[0].points[1], 8.5f, -30));
    EXPECT_FALSE(f[1].closed);
    EXPECT_FALSE(f[2].closed);
}

TEST_F(IOSControls, CheckboxTickIsTwoSeparateStrokes)
{
    const std::vector<Figure> f = Figures(Built(KDWireframeCheckboxPathMake, Vec2<float>(5, 5)));
    ASSERT_EQ(f.size(), 3u);
    for (unsigned i : {1u, 2u}) EXPECT_FALSE(f[i].closed);
    // The first stroke ends where the second begins, at (-0.15 * 5, 0.6 * 5). Both ends are
    // checked because nothing else holds the two figures together.
    EXPECT_TRUE(Near(f[1].points.back(), -0.75f, 3));
    EXPECT_TRUE(Near(f[2].points.front(), -0.75f, 3));
}

TEST_F(IOSControls, RadioButtonDotStaysCentredInItsRingsAtAnyHalfSize)
{
    // All three sizes have 5 as the smaller half size, so the expected dot and rings are the same
    // for each: a dot 6 across and rings of radius 5 and 3. Stretching either way must not move or
    // enlarge them.
    for (const Vec2<float>& size : {Vec2<float>(5, 5), Vec2<float>(20, 5), Vec2<float>(5, 20)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        PathKindObject o(Kind(15));
        o.symbol->vHalfSize = size;
        PathKindBare(*o.symbol);
        // Without a line, which would scale the fill in by half its width.
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
        RecordingPainter painter;
        o.node->Paint(painter, Mat2<float>(), nullptr);
        const auto fills = Calls(painter, "FillPath");
        ASSERT_EQ(fills.size(), 1u);
        const LBoundingBox2T<float> dot = PointBox(fills[0]->points);
        EXPECT_NEAR((dot.left + dot.right) / 2, 0, 1e-4);
        EXPECT_NEAR((dot.top + dot.bottom) / 2, 0, 1e-4);
        EXPECT_NEAR(dot.right - dot.left, 2 * 0.6f * 5, 1e-3);
        const std::vector<Figure> rings = Figures(PathKindStrokedPath(o));
        ASSERT_EQ(rings.size(), 2u);
        EXPECT_NEAR(PointBox(rings[0].points).right, 5, 1e-3);
        EXPECT_NEAR(PointBox(rings[1].points).right, 3, 1e-3);
    }
}

TEST_F(IOSControls, OnOffSwitchPaintsItsRightHalfWhiteInsideTheLine)
{
    struct Case {
        const char* what;
        bool stroke;
        // The line is 0.1 wide, so the fill shrinks by 0.05 on each outer side: 12 becomes 11.95
        // and 5 becomes 4.95. The scaling is about the centre, so the edge between green and white
        // stays at 0.
        LBoundingBox2T<float> green, white;  // the fill is scaled in by half the line
    };
    const Case cases[] = {{"with its line", true, LBoundingBox2T<float>(-11.95f, -4.95f, 0, 4.95f),
                           LBoundingBox2T<float>(0, -4.95f, 11.95f, 4.95f)},
                          {"without a line", false, LBoundingBox2T<float>(-12, -5, 0, 5),
                           LBoundingBox2T<float>(0, -5, 12, 5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kind(12));
        if (!c.stroke) {
            delete o.symbol->pStroke;
            // The pointer must be cleared after the delete, because painting below reads it to
            // decide whether there is a line.
            o.symbol->pStroke = nullptr;
        }
        RecordingPainter painter;
        o.node->Paint(painter, Mat2<float>(), nullptr);
        const auto fills = Calls(painter, "FillPath");
        ASSERT_EQ(fills.size(), 2u);  // the green left half, then the white
        ExpectBoxNear(fills[0]->bounds, c.green, 1e-4f);
        EXPECT_EQ(fills[1]->brush.colour, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
        ExpectBoxNear(fills[1]->bounds, c.white, 1e-4f);
    }
    // Without fill or line the white half still counts in the bounds.
    PathKindObject bare(Kind(12));
    PathKindBare(*bare.symbol);
    // The left bound is 0, not -12: with no brush the green half adds nothing, and only the fixed
    // white half is left.
    ExpectBoxNear(bare.node->ComputeSceneBounds(), LBoundingBox2T<float>(0, -5, 12, 5), 1e-4f);
}

TEST_F(IOSControls, ProgressViewGreysFiveDotsAndPaintsItsLabelWithTheLastDot)
{
    PathKindObject o(Kind(13));
    // Much wider than tall, so a radius taken from the width would show: 0.2 * 8 gives 1.6, where
    // 0.2 * 20 would give 4.
    o.symbol->vHalfSize = Vec2<float>(20, 8);
    RecordingPainter painter;
    o.node->Paint(painter, Mat2<float>(), nullptr);
    // Without fill or line: the five greys alone.
    const auto fills = Calls(painter, "FillPath");
    ASSERT_EQ(fills.size(), 5u);
    const unsigned greys[5] = {0, 64, 128, 200, 220};
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(fills[i]->brush.colour,
                  LGuiColorAlpha(uint16_t(greys[i] << 8), uint16_t(greys[i] << 8), uint16_t(greys[i] << 8), 255));
        const LBoundingBox2T<float> dot = PointBox(fills[i]->points);
        EXPECT_NEAR(dot.right - dot.left, 3.2f, 1e-3);  // radius 1.6 whatever the width
        EXPECT_NEAR(dot.bottom - dot.top, 3.2f, 1e-3);
    }
    // With fill, line and a label: the six dots filled and stroked, the label once after the last
    // of them, then the greys over the first five. Dots apart are filled and stroked as one path
    // each way; dots that touch (squeezed sideways) one by one, each under the next.
    struct Case {
        Vec2<float> halfSize;
        const char* order;
        bool allDots;
    };
    // At 2 x 8, dots 4 and 5 have centres at (-0.4, 6) and (1, 4), about 2.4 apart, which is less
    // than the diameter of 3.2, so they touch. At 8 x 8 the same two are about 5.9 apart.
    const Case cases[] = {{Vec2<float>(8, 8), "fstfffff", true}, {Vec2<float>(2, 8), "fsfsfsfsfsfstfffff", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        PathKindObject styled(Kind(13));
        styled.symbol->vHalfSize = c.halfSize;
        styled.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        styled.symbol->pStroke = PathKindStroke(0.5f);
        PathKindSetText(*styled.symbol, "label");
        RecordingPainter all;
        styled.node->Paint(all, Mat2<float>(), nullptr);
        std::string order;
        for (const RecordingPainter::Call& call : all.calls) {
            if (call.what == "FillPath") order += "f";
            if (call.what == "DrawPath") order += "s";
            // A run of text calls counts as one label, since one label may take several calls. A
            // second painting after another fill or stroke would still add a second t and fail.
            if (call.what == "DrawText" && (order.empty() || order.back() != 't')) order += "t";
        }
        EXPECT_EQ(order, c.order);
        // The first fill holds all six dots, or the first alone (3.2 across, less inside the line).
        const auto dotFills = Calls(all, "FillPath");
        ASSERT_FALSE(dotFills.empty());
        EXPECT_EQ(dotFills[0]->bounds.right - dotFills[0]->bounds.left > 3.2f, c.allDots);
    }
    // Narrower than tall, dot 2 stands out past the left side: the bounds take it in.
    PathKindObject narrow(Kind(13));
    narrow.symbol->vHalfSize = Vec2<float>(2, 10);
    // Dot 2 is centred at -0.8 * 2 = -1.6 with radius 0.2 * 10 = 2, so it reaches -3.6, well past
    // the symbol's own left side at -2.
    EXPECT_LE(narrow.node->ComputeSceneBounds().left, -0.8f * 2 - 2 + 1e-3f);
}

TEST_F(IOSControls, SliderTrackAndProgressBarFill)
{
    const std::vector<Figure> slider = Figures(Built(KDWireframeSliderPathMake, Vec2<float>(40, 3)));
    ASSERT_EQ(slider.size(), 3u);
    // The track's lower edge is at 0.2 * 3 = 0.6 and its upper at -0.1 * 3 = -0.3, so the uneven
    // box is intended.
    ExpectBoxNear(PointBox(slider[0].points), LBoundingBox2T<float>(-40, -0.3f, 20, 0.6f), 1e-4f);
    const std::vector<Figure> bar = Figures(Built(KDWireframeProgressBarPathMake, Vec2<float>(40, 3)));
    ASSERT_EQ(bar.size(), 2u);
    ExpectBoxNear(PointBox(bar[0].points), LBoundingBox2T<float>(-40, -0.6f, 10, 0.6f), 1e-4f);
}

TEST_F(IOSControls, DeviceFramesFollowTheirSmallerSide)
{
    // The iPad: corner 13.5, screen 162 x 216, camera of radius 2.025 at y = -114.
    const std::vector<Figure> pad = Figures(Built(KDWireframeIPadPathMake, Vec2<float>(90, 120)));
    ASSERT_EQ(pad.size(), 4u);
    EXPECT_TRUE(Near(pad[0].points[0], -76.5f, -120));
    const LBoundingBox2T<float> screen = PointBox(pad[1].points);
    EXPECT_NEAR(screen.right - screen.left, 162, 1e-3);
    EXPECT_NEAR(screen.bottom - screen.top, 216, 1e-3);
    const LBoundingBox2T<float> camera = PointBox(pad[2].points);
    EXPECT_NEAR(camera.right - camera.left, 4.05f, 1e-3);
    EXPECT_NEAR((camera.top + camera.bottom) / 2, -114, 1e-3);
    const LBoundingBox2T<float> home = PointBox(pad[3].points);
    EXPECT_NEAR(home.right - home.left, 8.1f, 1e-3);
    EXPECT_NEAR((home.top + home.bottom) / 2, 114, 1e-3);
    // Resized flat, the corner follows the height.
    const std::vector<Figure> flat = Figures(Built(KDWireframeIPadPathMake, Vec2<float>(200, 50)));
    // The corner is 0.15 * 50 = 7.5, hence -200 + 7.5. Following the width it would be 30, and the
    // edge would start at -170.
    EXPECT_TRUE(Near(flat[0].points[0], -192.5f, -50));

    // The iPhone: corner 8.25, the speaker slot, the keys past the body.
    const std::vector<Figure> phone = Figures(Built(KDWireframeiPhonePathMake, Vec2<float>(55, 90)));
    ASSERT_EQ(phone.size(), 11u);
    EXPECT_TRUE(Near(phone[0].points[0], -46.75f, -90));
    EXPECT_TRUE(phone[2].closed);
    // The slot reaches 0.2 * 55 = 11 to each side. Its top is at -0.9 * 90 = -81 and it is 0.02 *
    // 90 = 1.8 high.
    ExpectBoxNear(PointBox(phone[2].points), LBoundingBox2T<float>(-11, -81, 11, -79.2f), 1e-3f);
    PathKindObject o(Kind(1));
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    // The keys reach 1.02 * 55 = 56.1, so the bounds must be wider than the body's 55 or the keys
    // would be painted outside them.
    EXPECT_NEAR(b.left, -56.1f, 1e-3);
    EXPECT_NEAR(b.right, 56.1f, 1e-3);
}

TEST_F(IOSControls, HeaderChevronsAreOpenAndTheirMitredTipsCountInTheBounds)
{
    PathKindObject back(Kind(19));
    RecordingPainter painter;
    back.node->Paint(painter, Mat2<float>(), nullptr);
    const auto strokes = Calls(painter, "DrawPath");
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_FLOAT_EQ(strokes[0]->width, 1);
    const std::vector<P>& chevron = strokes[0]->points;
    ASSERT_EQ(chevron.size(), 3u);
    EXPECT_TRUE(Near(chevron[0], -7.2f, -5));
    EXPECT_TRUE(Near(chevron[1], -12, 0));
    EXPECT_TRUE(Near(chevron[2], -7.2f, 5));
    // Half of the 1 wide line would reach only -12.5. The mitre at this angle reaches about 0.69
    // past the tip, to -12.69, so a limit of -12.6 passes only if the mitre is counted.
    EXPECT_LT(back.node->ComputeSceneBounds().left, -12.6f);

    const std::vector<Figure> front = Figures(Built(KDWireframeHeaderFrontPathMake, Vec2<float>(12, 5)));
    ASSERT_EQ(front.size(), 1u);
    EXPECT_FALSE(front[0].closed);
    const std::vector<P> run = PathPoints(Built(KDWireframeHeaderFrontPathMake, Vec2<float>(12, 5)));
    ASSERT_EQ(run.size(), 4u);
    EXPECT_TRUE(Near(run[0], 12, 0));
    EXPECT_TRUE(Near(run[1], 7.2f, -5));
    EXPECT_TRUE(Near(run[2], 12, 0));
    EXPECT_TRUE(Near(run[3], 7.2f, 5));
    PathKindObject f(Kind(20));
    EXPECT_GT(f.node->ComputeSceneBounds().right, 12.6f);
}

// --- Text ---

TEST_F(IOSControls, TextBoxesTurnedInsideOutLayOutWithoutACrash)
{
    for (unsigned slot : {4u, 12u, 19u, 20u}) {
        // 0 aligns to the top and 2 to the bottom, as the next test shows. 7 lies outside the
        // usual values and checks the fallback path.
        for (int alignment : {0, 1, 2, 7}) {
            SCOPED_TRACE(std::to_string(slot) + " alignment " + std::to_string(alignment));
            PathKindObject o(Kind(slot));
            o.symbol->SetHalfSize(Vec2<float>(o.symbol->vHalfSize.x, 0.05f));  // held at 0.1
            EXPECT_FLOAT_EQ(o.symbol->vHalfSize.y, 0.1f);
            o.symbol->pText->verticalAlignment = LAlignmentY(alignment);
            // Writing the alignment field doesn't lay the text out again, so this call must come
            // before the bounds are read.
            o.symbol->LayoutText();
            const LBoundingBox2T<float> box = o.symbol->GetTextBox();
            // The box is inset by 0.5 above and below, as the 4.5 at half height 5 in the next
            // test shows. At half height 0.1 the top comes to 0.4 and the bottom to -0.4, which
            // turns the box inside out.
            EXPECT_GT(box.top, box.bottom);
            const LBoundingBox2T<float>& b = o.symbol->GetTextBounds();
            EXPECT_TRUE(std::isfinite(b.top) && std::isfinite(b.bottom));
            // Any other alignment takes the inverted box itself, which the text is painted past.
            if (alignment != 7) ExpectPaintInsideBounds(*o.node, true);
        }
    }
}

TEST_F(IOSControls, BoxAlignedCaptionsKeepBesideTheChevronAndInTheSwitchsLeftHalf)
{
    struct Case {
        unsigned slot;
        float left, right;
    };
    // The sides come from the half width. For the back header, -0.8 * 12 = -9.6 is midway between
    // the tip and the arm ends; for the front, 0.6 * 12 = 7.2 is where the arms end. The search
    // box's 0.6 * 35 = 21 keeps the text clear of the magnifier, which ends at -24.7, and of the
    // cross, which begins at 26.25.
    for (const Case& c : {Case{19, -9.6f, 12}, Case{20, -12, 7.2f}, Case{12, -12, 0}, Case{4, -21, 21}}) {
        SCOPED_TRACE(c.slot);
        for (int alignment : {0, 2}) {
            PathKindObject o(Kind(c.slot));
            o.symbol->pText->verticalAlignment = LAlignmentY(alignment);
            o.symbol->LayoutText();
            const LBoundingBox2T<float>& b = o.symbol->GetTextBounds();
            const float h = o.symbol->pText->GetHeight();
            // The bounds take the full width of the box whatever the caption's length; only their
            // height follows the text.
            EXPECT_FLOAT_EQ(b.left, c.left);
            EXPECT_FLOAT_EQ(b.right, c.right);
            if (alignment == 0) {
                EXPECT_FLOAT_EQ(b.top, -4.5f);
                EXPECT_FLOAT_EQ(b.bottom, -4.5f + h);
            } else {
                EXPECT_FLOAT_EQ(b.bottom, 4.5f);
                EXPECT_FLOAT_EQ(b.top, 4.5f - h);
            }
        }
    }
}

// --- Registry ---

TEST_F(IOSControls, SharedEntriesHoldTheseKindsAndReportTheirHome)
{
    // The General catalogue's first 22 entries, and Windows 15 ("Search box").
    std::vector<std::pair<unsigned, unsigned>> entries = {{32, 15}};
    for (const PathKindExpect& k : Kinds()) entries.emplace_back(34, k.index);
    for (const auto& e : entries) {
        SCOPED_TRACE(std::to_string(e.first) + "/" + std::to_string(e.second));
        KDSymbolFactory* entry = KDSymbolLibrary::GetFactory(e.first, e.second);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(entry), nullptr);
        unsigned c = 0, i = 0;
        // Fills c and i with the pair where the kind really lives. The checks below expect the
        // entry to report that home, catalogue 20 and slot i, and not the pair it was looked up
        // by.
        ASSERT_TRUE(KDSymbolLibrary::GetHomePair(e.first, e.second, c, i));
        EXPECT_EQ(entry->GetCatalogueIndex(), 20u);
        EXPECT_EQ(entry->GetIndexInCatalogue(), i);
        EXPECT_NE(entry, Kind(i));  // an object of its own
        EXPECT_STREQ(entry->GetName(), Kind(i)->GetName());
        PathKindObject o(entry);
        // The shared entry is a separate object, yet the symbols it makes point to the home
        // factory. Code that compares factories therefore sees one kind, whichever catalogue the
        // symbol was placed from.
        EXPECT_EQ(o.symbol->GetFactory(), Kind(i));
    }
}

// --- Pictures ---

TEST_F(IOSControls, IconsMatchTheirReferences)
{
    // The string repeats this test's own full name, so renaming the test means changing it here
    // too.
    ExpectIconsInBothThemes("IOSControls.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(20, 22, "ios-controls", dark); });
}

// --- Files ---

using IOSControlFiles = CatalogueFiles;

TEST_F(IOSControlFiles, EveryKindSurvivesSaveAndLoad)
{
    ExpectKindsSurviveSaveAndLoad(All());
    ExpectKindsSurviveSaveAndLoad(All(), true);
}

TEST_F(IOSControlFiles, RemovedCaptionsStayRemoved)
{
    // Each of these slots is born with a caption. Loading creates the symbol anew, so a removed
    // caption would come back if the default were put in again and not taken out.
    for (unsigned slot : {2u, 4u, 12u, 19u}) ExpectRemovedDefaultTextStaysRemoved(20, slot);
}

TEST_F(IOSControlFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(All());
}

// --- In the main window ---

using IOSControlsUserPath = CatalogueUserPath;

// Two boards: the device frames are many times the controls' size.
TEST_F(IOSControlsUserPath, ControlsPlacedTypedIntoSavedOpenedAndExported)
{
    // The slots of all the Control rows, written out by hand: a control added to the table must be
    // added here as well to be covered.
    ExpectUserPath(20, {2, 3, 4, 11, 12, 13, 14, 15, 16, 17, 19, 20}, "ios-controls");
}

TEST_F(IOSControlsUserPath, DeviceFramesPlacedJoinedSavedOpenedAndExported)
{
    ExpectUserPath(20, {0, 1}, "ios-frames");
}
