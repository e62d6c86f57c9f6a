// The Windows kinds: one table of what each must be, checked against cairo, the painted pixels,
// the label paint and the icons; then the edge cases of single kinds, every slot's name, the
// General palette's entries of the Android and Windows kinds, the files and the user's road
// through the catalogue.
#include <gtest/gtest.h>

#include <typeinfo>

#include "catalogues/symbol_wireframe_android.h"
#include "catalogues/symbol_wireframe_windows.h"
#include "catalogue_checks.h"
#include "wireframe_kind_checks.h"

namespace {

using P = LPointTemplate<float>;

// --- The outlines, drawn again with cairo ---

void OTriangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2)
{
    // The corners are computed in double and narrowed to float only here, so the callers can write
    // their proportions as plain expressions without casts.
    OraclePolygon(cr, {P(float(x0), float(y0)), P(float(x1), float(y1)), P(float(x2), float(y2))});
}

// Here and in the outlines below, w and h are half sizes measured from the centre and y grows
// downwards. The client area runs from -0.92w to 0.92w and from -0.75h to 0.9h, so a 50 x 40
// dialog gets -46..46 by -30..36, the box the fixed-colour test expects of the white fill.
void ODialogFrame(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    cairo_rectangle(cr, -0.92 * w, -0.75 * h, 1.84 * w, 1.65 * h);
}

// An arrow is 0.6h long while that is less than 0.05w, and 0.05w long otherwise. At 40 x 4, 2.4 is
// not below 2, so the base stands at -0.85w = -34; at 100 x 4, 2.4 is below 5, so it stands at -90
// + 2.4 = -87.6. The right arrow reuses the negated x1, which keeps the two mirrored.
void OHorizontalScrollBar(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    const double x1 = 0.6 * h < 0.05 * w ? -0.9 * w + 0.6 * h : -0.85 * w;
    OTriangle(cr, -0.9 * w, 0, x1, -0.4 * h, x1, 0.4 * h);
    OTriangle(cr, 0.9 * w, 0, -x1, -0.4 * h, -x1, 0.4 * h);
    cairo_rectangle(cr, -0.2 * w, -0.55 * h, 0.4 * w, 1.1 * h);
    for (double x : {-0.05 * w, 0.0, 0.05 * w}) OracleLine(cr, x, -0.2 * h, x, 0.2 * h);
}

void OVerticalScrollBar(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    const double y1 = 0.85 * w < 0.1 * h ? -0.9 * h + 0.85 * w : -0.8 * h;
    OTriangle(cr, 0, -0.9 * h, -0.4 * w, y1, 0.4 * w, y1);
    OTriangle(cr, 0, 0.9 * h, -0.4 * w, -y1, 0.4 * w, -y1);
    // The thumb runs from -0.175h to 0.185h, so it is not quite symmetric about the centre, unlike
    // the three grip lines on it.
    cairo_rectangle(cr, -0.6 * w, -0.175 * h, 1.2 * w, 0.36 * h);
    for (double y : {-0.05 * h, 0.0, 0.05 * h}) OracleLine(cr, -0.3 * w, y, 0.3 * w, y);
}

void OCloseButton(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    OracleLine(cr, -0.4 * w, -0.45 * h, 0.4 * w, 0.45 * h);
    OracleLine(cr, -0.4 * w, 0.45 * h, 0.4 * w, -0.45 * h);
}

// Two nested rectangles inside the frame. At 5 x 3 the outer one reaches 3.25 by 1.8 from the
// centre and the inner one 1.6 by 0.9.
void OMaxButton(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    cairo_rectangle(cr, -0.65 * w, -0.6 * h, 1.3 * w, 1.2 * h);
    cairo_rectangle(cr, -0.32 * w, -0.3 * h, 0.64 * w, 0.6 * h);
}

void OMinButton(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    cairo_rectangle(cr, -0.55 * w, -0.15 * h, 1.1 * w, 0.65 * h);
}

// The stem is drawn down to 0.45h and back up to 0.1h, so the hook's curve starts at the stem's
// top within the same subpath. The short separate line from 0.6h to 0.55h is the dot under it.
void OHelpOutline(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    cairo_move_to(cr, 0, 0.1 * h);
    cairo_line_to(cr, 0, 0.45 * h);
    cairo_line_to(cr, 0, 0.1 * h);
    cairo_curve_to(cr, 0.65 * w, -0.4 * h, -0.1 * w, -0.6 * h, -0.2 * w, -0.2 * h);
    OracleLine(cr, 0, 0.6 * h, 0, 0.55 * h);
}

// Unlike the other buttons this outline has no full-size rectangle: the square with its cross sits
// at the left end and the rest of the width stays empty. Its side is the smaller of 0.6w and the
// full height 2h, so 20 x 4 gives min(12, 8) = 8 and 10 x 10 gives min(6, 20) = 6.
void OToolButton(cairo_t* cr, float w, float h)
{
    const double s = std::min(0.6 * w, 2.0 * h);
    OracleLine(cr, -w, -h, s - w, h);
    OracleLine(cr, s - w, -h, -w, h);
    cairo_rectangle(cr, -w, -h, s, 2 * h);
}

// Both arrows share the right edge 0.8w, and their width is the smaller of 0.65h and 0.16w. At 20
// x 5, 3.25 is not below 3.2, so the left edge is 0.64w = 12.8; at 30 x 5, 3.25 is below 4.8, so
// it is 24 - 3.25 = 20.75. The apex lies halfway between the two edges.
void OSpinBox(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    const double xr = 0.8 * w, xl = 0.65 * h < xr - 0.64 * w ? xr - 0.65 * h : 0.64 * w, xm = (xl + xr) / 2;
    OTriangle(cr, xr, -0.25 * h, xl, -0.25 * h, xm, -0.6 * h);
    OTriangle(cr, xr, 0.25 * h, xl, 0.25 * h, xm, 0.6 * h);
}

// The spin box's width rule with the right edge at 0.9w: 20 x 5 puts the left edge at 0.74w =
// 14.8, and 30 x 5 puts it at 27 - 3.25 = 23.75. A single arrow points down.
void OComboList(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    const double xr = 0.9 * w, xl = 0.65 * h < xr - 0.74 * w ? xr - 0.65 * h : 0.74 * w;
    OTriangle(cr, xl, -0.2 * h, xr, -0.2 * h, (xl + xr) / 2, 0.2 * h);
}

// The caption box straddles the frame's top edge: it starts 0.1h above it and ends 0.15h below. At
// 30 x 25 it is -24..-3 by -27.5..-21.25, the same box the Group Box row gives for its text.
void OGroupCaption(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -0.8 * w, -1.1 * h, 0.7 * w, 0.25 * h);
}

// The default text box is inverted, left 1 and right 0, which no real box is, so it serves as the
// mark for "none given". The row is always made for catalogue 32.
PathKindExpect Row(unsigned index, const char* name, float w, float h, unsigned flags, KDOracleBuild fill,
                   LBoundingBox2T<float> textBox = LBoundingBox2T<float>(1, 1, 0, 0))
{
    // No box given: the figure's own.
    const bool own = textBox.left > textBox.right;
    return WireframeRow(32, index, name, w, h, flags, fill, own ? WireframeInset(w, h) : textBox);
}

constexpr unsigned kOwn = kExpectOwnStyle;

// The first argument of a row is the slot in the catalogue, not the position in the table, and the
// two part after slot 8: slot 12 is row 9 and slot 18 is row 13. Slots whose kinds live in another
// catalogue have no row here.
std::vector<PathKindExpect> MakeKinds()
{
    std::vector<PathKindExpect> kinds = {
        Row(0, "Dialog Window", 50, 40, kOwn, ODialogFrame, LBoundingBox2T<float>(-45, -38, 45, 38)),
        Row(1, "Field", 40, 25, 0, OracleRect),
        Row(2, "Horizontal Scrollbar", 40, 4, 0, OHorizontalScrollBar),
        Row(3, "Vertical Scrollbar", 4, 40, 0, OVerticalScrollBar),
        Row(4, "Close Button", 5, 3, kOwn, OCloseButton),
        Row(5, "Max Button", 5, 3, 0, OMaxButton),
        Row(6, "Min Button", 5, 3, 0, OMinButton),
        Row(7, "Help Button", 5, 3, 0, OHelpOutline),
        Row(8, "Tool Button", 20, 4, kOwn, OToolButton, LBoundingBox2T<float>(-10, -3.5f, 20, 3.5f)),
        Row(12, "Edit Control", 30, 5, kOwn, OracleRect),
        Row(13, "Rich Text Control", 30, 25, kOwn, OracleRect),
        Row(14, "Spin Box", 20, 5, kOwn, OSpinBox, LBoundingBox2T<float>(-20, -4.5f, 14, 4.5f)),
        Row(17, "Combo List", 20, 5, kOwn, OComboList, LBoundingBox2T<float>(-20, -4.5f, 14, 4.5f)),
        Row(18, "Group Box", 30, 25, kOwn, OracleRect, LBoundingBox2T<float>(-24, -27.5f, -3, -21.25f)),
    };
    // Adjusts rows in place, hence the reference. The factor of four takes in the scroll bars, the
    // tool button and the edit control, and also the spin box and combo list, which at 20 x 5 meet
    // it exactly; the 5 x 3 buttons stay below it.
    for (PathKindExpect& k : kinds) {
        if (k.index == 1) k.baseHit = k.baseBounds = true;
        // The caption box goes in as a pass of its own because the row's main outline is the frame
        // alone: the caption is painted and counts for the bounds but is not hit.
        if (k.index == 18) k.passes = {{OGroupCaption, nullptr, false}};
        // Narrow along one axis: fewer grid points fall near them.
        if (std::max(k.w, k.h) >= 4 * std::min(k.w, k.h)) k.hitPoints = 500;
    }
    return kinds;
}

// Built on the first call and kept until the program ends, so references to rows stay valid, and
// the table is ready even if another static initialiser asks for it.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

// Looks a row up by its slot number; use Kinds()[n] for a position. Kind(18) is the Group Box,
// while Kinds()[18] would be past the end.
const PathKindExpect& Kind(unsigned index)
{
    return WireframeKind(Kinds(), index);
}

}  // namespace

using WindowsCatalogue = PathKindTest;

TEST_F(WindowsCatalogue, EveryKindHasItsDefaults)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

// The parameter is a position in Kinds(), not a slot number.
class WindowsKind : public PathKindTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(WindowsKind, BoundsAndHitsAgreeWithCairo)
{
    ExpectMatchesOracle(Kinds()[GetParam()]);
}

TEST_P(WindowsKind, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    const PathKindExpect& k = Kinds()[GetParam()];
    ExpectBoundsCoverPaint(k);
    ExpectOneTextPaint(k);
    ExpectFiniteWhenDegenerate(k);
}

// The range excludes its end, so it gives rows 0 to 13 and has to match the table's length. A row
// added without raising the 14 would not be tested here, and a removed one would make the tests
// index past the end.
INSTANTIATE_TEST_SUITE_P(Rows, WindowsKind, ::testing::Range<size_t>(0, 14));

TEST_F(WindowsCatalogue, EverySlotHasItsNameAndTheSharedSlotsReportTheirHome)
{
    // Compared letter for letter with what the factories return, so an entry must follow the
    // factory's spelling exactly.
    static const char* const kNames[21] = {
        "Dialog Window", "Field",        "Horizontal Scrollbar", "Vertical Scrollbar", "Close Button",
        "Max Button",    "Min Button",   "Help Button",          "Tool Button",        "Primay Toolbar",
        "Menubar",       "Button",       "Edit Control",         "Rich Text Control",  "Spin Box",
        "Search box",    "List View",    "Combo List",           "Group Box",          "Tab 2",
        "Tab Bar"};
    struct Home {
        unsigned slot, catalogue, index;
    };
    // Each entry reads slot, home catalogue, index there: slot 11 of this catalogue hands out a
    // factory that reports itself as 30/1.
    const Home homes[] = {{11, 30, 1}, {15, 20, 4}, {16, 31, 12}, {19, 30, 9}, {20, 30, 10}};
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(32), 21u);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(32), "Windows");
    for (unsigned i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(32, i);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), kNames[i]);
        bool shared = false;
        for (const Home& h : homes) {
            if (h.slot != i) continue;
            shared = true;
            EXPECT_EQ(f->GetCatalogueIndex(), h.catalogue);
            EXPECT_EQ(f->GetIndexInCatalogue(), h.index);
        }
        // A shared slot reports another catalogue's pair, so the checks below, which expect 32 and
        // the slot's own number, would fail for it.
        if (shared) continue;
        EXPECT_EQ(f->GetCatalogueIndex(), 32u);
        EXPECT_EQ(f->GetIndexInCatalogue(), i);
        // The pointer is known not to be null here, so a null result of the cast can only mean
        // that the factory is not a placeholder.
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(f), nullptr);
    }
}

// The General palette shows the Android and Windows kinds through factories of their own classes,
// which report the home pair.
TEST_F(WindowsCatalogue, GeneralEntriesHoldTheAndroidAndWindowsClasses)
{
    for (unsigned slot = 22; slot < 58; ++slot) {
        unsigned catalogue = 0, index = 0;
        // Fills catalogue and index with the pair the slot stands for. Slots of other catalogues
        // are passed over below, as this test speaks of 31 and 32 alone.
        ASSERT_TRUE(KDSymbolLibrary::GetHomePair(34, slot, catalogue, index));
        if (catalogue != 31 && catalogue != 32) continue;
        SCOPED_TRACE(std::to_string(slot) + " holds " + std::to_string(catalogue) + "/" + std::to_string(index));
        KDSymbolFactory* general = KDSymbolLibrary::GetFactory(34, slot);
        KDSymbolFactory* home = KDSymbolLibrary::GetFactory(catalogue, index);
        ASSERT_NE(general, nullptr);
        EXPECT_NE(general, home);  // an object of its own
        // typeid of the dereferenced pointers compares the dynamic classes, so two different
        // objects pass as long as they are of one class.
        EXPECT_EQ(typeid(*general), typeid(*home));
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(general), nullptr);
        EXPECT_EQ(general->GetCatalogueIndex(), catalogue);
        EXPECT_EQ(general->GetIndexInCatalogue(), index);
        KDSymbol* s = general->CreateSymbol();
        // The symbol points to the home factory, not to the palette entry that made it. The file
        // test below relies on this: a Field from the General palette comes back as 32/1.
        EXPECT_EQ(s->GetFactory(), home);
        delete s;
    }
}

TEST_F(WindowsCatalogue, ScrollBarArrowsKeepTheirLengthUntilTheBarIsLong)
{
    struct Case {
        const char* what;
        void (*build)(LGraphicsPath&, const Vec2<float>&);
        Vec2<float> size;
        float base;  // the first arrow's base, across the bar
    };
    // For each direction one size on either side of the switch: the 40 x 4 and 5 x 40 bars use the
    // proportional length, the 100 x 4 and 4 x 40 bars the one taken from the thickness.
    const Case cases[] = {
        {"horizontal 40 x 4", KDWindowsHorizontalScrollBarPathMake, Vec2<float>(40, 4), -34},
        {"horizontal 100 x 4", KDWindowsHorizontalScrollBarPathMake, Vec2<float>(100, 4), -87.6f},
        {"vertical 4 x 40", KDWindowsVerticalScrollBarPathMake, Vec2<float>(4, 40), -32.6f},
        {"vertical 5 x 40", KDWindowsVerticalScrollBarPathMake, Vec2<float>(5, 40), -32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<P> points = PathPoints(BuiltPath(c.build, c.size.x, c.size.y));
        // The frame's four points, then the arrow's tip and its two base points.
        ASSERT_GT(points.size(), 10u);
        // The base is measured along the bar's longer side, so the size alone decides whether x or
        // y is read. Points 5 and 6 are the first arrow's base, 7 is the second arrow's tip and 8
        // the start of its base.
        const bool horizontal = c.size.x > c.size.y;
        EXPECT_NEAR(horizontal ? points[5].x : points[5].y, c.base, 1e-4);
        EXPECT_NEAR(horizontal ? points[6].x : points[6].y, c.base, 1e-4);
        // The second arrow mirrors the first.
        EXPECT_NEAR(horizontal ? points[8].x : points[8].y, -c.base, 1e-4);
    }
}

TEST_F(WindowsCatalogue, ToolButtonSquareAndTextBoxFollowTheHeight)
{
    // The square's side is 2h = 8, so it spans -20 to -12. The text starts 2.5h = 10 from the left
    // edge, at -10, which leaves a gap of 2 between them.
    const std::vector<P> points = PathPoints(BuiltPath(KDWindowsToolbarButtonPathMake, 20, 4));
    EXPECT_NEAR(WireframePointsBox(points).left, -20, 1e-4);
    EXPECT_NEAR(WireframePointsBox(points).right, -12, 1e-4);
    // Low and wide: the square is 2h, the text 2.5h from the left; narrow: both 0.6w.
    ExpectTextBoxes(32, {
                            {"20 x 4", 8, Vec2<float>(20, 4), LBoundingBox2T<float>(-10, -3.5f, 20, 3.5f)},
                            {"10 x 10", 8, Vec2<float>(10, 10), LBoundingBox2T<float>(-4, -9.5f, 10, 9.5f)},
                        });
    // Here 0.6w = 6 is below 2h = 20, so the square ends at -10 + 6 = -4, exactly where the text
    // box of this size begins.
    EXPECT_NEAR(WireframePointsBox(PathPoints(BuiltPath(KDWindowsToolbarButtonPathMake, 10, 10))).right, -4, 1e-4);
}

TEST_F(WindowsCatalogue, SpinAndComboArrowsSpanTheirShareOfTheWidth)
{
    struct Case {
        const char* what;
        void (*build)(LGraphicsPath&, const Vec2<float>&);
        Vec2<float> size;
        float left, right, apex;
    };
    // At 20 x 5 the width is the share 0.16w = 3.2, at 30 x 5 it is 0.65h = 3.25; the sizes sit on
    // either side of the switch, and the apex is the mean of left and right.
    const Case cases[] = {
        {"spin 20 x 5", KDWindowsSpinBoxPathMake, Vec2<float>(20, 5), 12.8f, 16, 14.4f},
        {"spin 30 x 5", KDWindowsSpinBoxPathMake, Vec2<float>(30, 5), 20.75f, 24, 22.375f},
        {"combo 20 x 5", KDWindowsComboListPathMake, Vec2<float>(20, 5), 14.8f, 18, 16.4f},
        {"combo 30 x 5", KDWindowsComboListPathMake, Vec2<float>(30, 5), 23.75f, 27, 25.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<P> points = PathPoints(BuiltPath(c.build, c.size.x, c.size.y));
        // After the frame's four points: an arrow's three.
        ASSERT_GE(points.size(), 7u);
        // Points 4, 5 and 6, the end iterator being excluded. The third is the apex, so the path
        // must keep the order base, base, tip. For the spin box this is the first arrow; the
        // second is not looked at here.
        const std::vector<P> arrow(points.begin() + 4, points.begin() + 7);
        const LBoundingBox2T<float> box = WireframePointsBox(arrow);
        EXPECT_NEAR(box.left, c.left, 1e-4);
        EXPECT_NEAR(box.right, c.right, 1e-4);
        EXPECT_NEAR(arrow[2].x, c.apex, 1e-4);
    }
}

// Whatever its fill, the client area is painted white and the close box red with a white cross.
TEST_F(WindowsCatalogue, DialogWindowPaintsItsClientAreaAndCloseBoxInFixedColours)
{
    PathKindObject o(Kind(0));
    o.symbol->SetDefaultFill();
    ASSERT_NE(o.symbol->pFillBrush, nullptr);
    // The brush type is settled before the static_cast below, which does no check of its own.
    ASSERT_EQ(o.symbol->pFillBrush->GetBrushType(), kKDBrushLinear);
    const auto* g = static_cast<const KDLinearGradientBrush*>(o.symbol->pFillBrush);
    EXPECT_EQ(g->geometry[1], -1);
    EXPECT_EQ(g->geometry[3], 1);
    ASSERT_NE(g->lstStops.head, nullptr);
    ASSERT_NE(g->lstStops.head->next, nullptr);
    // The colour channels hold 16 bits, so 8-bit values are shifted up by eight, while alpha stays
    // 8-bit: 255 << 8 is the 0xFF00 used elsewhere in this file.
    EXPECT_EQ(g->lstStops.head->colour, LGuiColorAlpha(193 << 8, 234 << 8, 255 << 8, 255));
    EXPECT_EQ(g->lstStops.head->next->colour, LGuiColorAlpha(100 << 8, 150 << 8, 230 << 8, 255));
    EXPECT_EQ(o.symbol->pText->horizontalAlignment, LAlignmentXLeft);
    EXPECT_EQ(o.symbol->pText->verticalAlignment, LAlignmentYTop);
    // The same expectations run twice, first with the default gradient and then with solid green,
    // to show that the inner colours do not follow the symbol's fill.
    for (int green = 0; green < 2; ++green) {
        SCOPED_TRACE(green ? "green" : "default");
        if (green) {
            delete o.symbol->pFillBrush;
            o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0xFF00, 0));
        }
        const std::vector<RecordingPainter::Call> calls = WireframePaintCalls(o, true);
        ASSERT_GE(calls.size(), 3u);
        // The three calls are counted from the end, so whatever is painted before them does not
        // matter, but they must stay the last ones and in this order: client area, close box,
        // white line.
        const RecordingPainter::Call& client = calls[calls.size() - 3];
        const RecordingPainter::Call& box = calls[calls.size() - 2];
        const RecordingPainter::Call& line = calls.back();
        EXPECT_EQ(client.what, "FillPath");
        EXPECT_EQ(client.brush.colour, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
        ExpectBoxNear(WireframePointsBox(client.points), LBoundingBox2T<float>(-46, -30, 46, 36), 1e-4f);
        EXPECT_EQ(box.what, "FillPath");
        EXPECT_EQ(box.brush.colour, LGuiColorAlpha(0xFF00, 0, 0, 255));
        // On the 50 x 40 dialog this is 0.7w to 0.9w across and -0.95h to -0.8h down, so the box
        // lies in the title strip above the client area, which starts at -30.
        ExpectBoxNear(WireframePointsBox(box.points), LBoundingBox2T<float>(35, -38, 45, -32), 1e-4f);
        EXPECT_EQ(line.what, "DrawPath");
        EXPECT_EQ(line.brush.colour, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
        EXPECT_FLOAT_EQ(line.width, 0.4f);
        EXPECT_FLOAT_EQ(line.style.miterLimit, 10);
        EXPECT_EQ(line.points.size(), box.points.size());
    }
}

TEST_F(WindowsCatalogue, CloseButtonIsBornWithAWhiteLineAndPlacedRed)
{
    // The stroke is there from creation, while the fill stays null until SetDefaultFill is called,
    // so both states are checked in that order.
    PathKindObject o(Kind(4));
    ASSERT_NE(o.symbol->pStroke, nullptr);
    EXPECT_FLOAT_EQ(o.symbol->pStroke->fWidth, 0.5f);
    ASSERT_NE(o.symbol->pStroke->pBrush, nullptr);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour,
              LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
    EXPECT_EQ(o.symbol->pFillBrush, nullptr);
    EXPECT_EQ(o.symbol->pText, nullptr);
    o.symbol->SetDefaultFill();
    ASSERT_NE(o.symbol->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(o.symbol->pFillBrush)->colour, LGuiColorAlpha(0xFF00, 0, 0, 255));
    // The other kinds keep the editor's defaults.
    for (unsigned index : {1u, 2u, 7u, 8u, 12u, 18u}) {
        PathKindObject other(Kind(index));
        other.symbol->SetDefaultFill();
        EXPECT_EQ(other.symbol->pFillBrush, nullptr) << index;
        EXPECT_EQ(other.symbol->pStroke, nullptr) << index;
    }
}

// A gradient fills the rectangle alone; the question mark is only stroked, and the rectangle
// bounds and is hit.
TEST_F(WindowsCatalogue, HelpButtonFillsItsRectangleAlone)
{
    PathKindObject o(Kind(7));
    KDLinearGradientBrush* g = new KDLinearGradientBrush;
    g->AppendStop(0, LGuiColorAlpha(0xFF00, 0, 0, 255));
    g->AppendStop(1, LGuiColorAlpha(0, 0, 0xFF00, 255));
    o.symbol->pFillBrush = g;
    o.symbol->pStroke = PathKindStroke(0.2f);
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    const RecordingPainter::Call* stroked = nullptr;
    int fills = 0;
    // Counts the fills and keeps the last stroke. The pointer goes into r.calls, so nothing more
    // may be painted into the recorder while it is in use.
    for (const RecordingPainter::Call& c : r.calls) {
        if (c.what == "FillPath") {
            ++fills;
            EXPECT_LE(c.points.size(), 5u);  // the rectangle's points
        }
        if (c.what == "DrawPath") stroked = &c;
    }
    EXPECT_GT(fills, 0);
    ASSERT_NE(stroked, nullptr);
    // A bare rectangle has at most five points, so more than eight shows that the question mark is
    // part of the stroked path.
    EXPECT_GT(stroked->points.size(), 8u);
    // Half of the 0.2 stroke lies outside the 5 x 3 rectangle, which gives 5.1 and 3.1.
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-5.1f, -3.1f, 5.1f, 3.1f), 1e-3f);
}

// The caption box is filled over the frame's top edge, then the text painted once on top of it;
// the bounds reach the box's top, 0.1h above the frame, while the frame alone is hit.
TEST_F(WindowsCatalogue, GroupBoxPaintsItsTextOnceOverTheCaptionBox)
{
    PathKindObject o(Kind(18));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
    o.symbol->pStroke = PathKindStroke(0.5f);
    o.symbol->LayoutText();
    const std::vector<RecordingPainter::Call> calls = WireframePaintCalls(o, true);
    // Runs of the same call collapse into one entry, so this checks the order of painting rather
    // than the number of calls. Reading the caption from calls[2] further down also needs the
    // first fill and the first stroke to be a single call each.
    std::vector<std::string> order;
    for (const RecordingPainter::Call& c : calls)
        if (order.empty() || order.back() != c.what) order.push_back(c.what);
    EXPECT_EQ(order, (std::vector<std::string>{"FillPath", "DrawPath", "FillPath", "DrawText"}));
    const RecordingPainter::Call& caption = calls[2];
    ExpectBoxNear(caption.bounds, LBoundingBox2T<float>(-24, -27.5f, -3, -21.25f), 0.3f);
    const float top = o.node->ComputeSceneBounds().top;
    // The caption's top is -1.1 x 25 = -27.5. The stroked frame would reach only -25.25, so the
    // caption decides the bounds.
    EXPECT_NEAR(top, -27.5f, 1e-3);
    // Without a text the caption box still counts; without a fill it is not painted.
    PathKindObject bare(Kind(18));
    PathKindBare(*bare.symbol);
    bare.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
    EXPECT_NEAR(bare.node->ComputeSceneBounds().top, -27.5f, 1e-4);
    const Mat2<float> view;
    // Both points lie inside the caption box, but the frame's top is at -25: y = -26 is above it
    // and misses, y = -24 is within the frame and hits.
    EXPECT_FALSE(bare.node->TestOverlapPoint(Vec2<float>(-20, -26), view, nullptr));
    EXPECT_TRUE(bare.node->TestOverlapPoint(Vec2<float>(-20, -24), view, nullptr));
    // The pointer is set by hand, so the old brush is deleted first and then cleared. With no fill
    // the caption no longer counts, and the top falls back to the frame plus half the stroke, -25
    // - 0.25 = -25.25.
    delete bare.symbol->pFillBrush;
    bare.symbol->pFillBrush = nullptr;
    bare.symbol->pStroke = PathKindStroke(0.5f);
    EXPECT_NEAR(bare.node->ComputeSceneBounds().top, -25.25f, 1e-3);
}

TEST_F(WindowsCatalogue, EditControlsCentreTheirCaption)
{
    for (unsigned index : {12u, 13u, 14u, 17u, 18u}) {
        SCOPED_TRACE(index);
        PathKindObject o(Kind(index));
        ASSERT_NE(o.symbol->pText, nullptr);
        // Slots 12 and 13, the two text controls, start with the longer caption; 14, 17 and 18
        // start with "Text".
        EXPECT_STREQ(o.symbol->pText->text.text.GetBuffer(), index < 14 ? "Input your text" : "Text");
        EXPECT_EQ(o.symbol->pText->horizontalAlignment, LAlignmentXCentre);
        EXPECT_EQ(o.symbol->pText->verticalAlignment, LAlignmentYMiddle);
    }
    PathKindObject tool(Kind(8));
    EXPECT_STREQ(tool.symbol->pText->text.text.GetBuffer(), "Tool Button");
    EXPECT_EQ(tool.symbol->pText->horizontalAlignment, LAlignmentXLeft);
    EXPECT_EQ(tool.symbol->pText->verticalAlignment, LAlignmentYMiddle);
}

// --- Files ---

using WindowsFiles = CatalogueFiles;

// A Field placed from the General palette is stored as the Windows kind and comes back as one.
TEST_F(WindowsFiles, FieldFromTheGeneralPaletteReloadsAsTheWindowsField)
{
    // Slot 43 of the General palette is tied to its kind by the name check below, so moving
    // entries in that palette stops the test there instead of letting it test another kind.
    KDSymbolFactory* general = KDSymbolLibrary::GetFactory(34, 43);
    ASSERT_NE(general, nullptr);
    ASSERT_STREQ(general->GetName(), "Field");
    KDSymbol* s = general->CreateSymbol();
    s->vPosition = Vec2<float>(30, 40);
    // Size, stroke width and text all differ from the Field's row in the table, so a reader that
    // fell back to those values would be noticed.
    s->vHalfSize = Vec2<float>(12, 8);
    s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0xFF00, 0));
    s->pStroke = PathKindStroke(0.7f);
    PathKindSetText(*s, "typed");
    // An ASSERT inside the lambda leaves the lambda alone, not the test, and it needs the lambda
    // to return void.
    ExpectTwoRounds(s, [](const KDSymbol& read) {
        ASSERT_NE(read.GetFactory(), nullptr);
        EXPECT_EQ(read.GetFactory(), KDSymbolLibrary::GetFactory(32, 1));
        EXPECT_EQ(read.GetFactory()->GetCatalogueIndex(), 32u);
        EXPECT_EQ(read.GetFactory()->GetIndexInCatalogue(), 1u);
        EXPECT_EQ(read.vPosition, Vec2<float>(30, 40));
        EXPECT_EQ(read.vHalfSize, Vec2<float>(12, 8));
        ASSERT_NE(read.pText, nullptr);
        EXPECT_STREQ(read.pText->text.text.GetBuffer(), "typed");
        ASSERT_NE(read.pStroke, nullptr);
        EXPECT_FLOAT_EQ(read.pStroke->fWidth, 0.7f);
        ASSERT_NE(read.pFillBrush, nullptr);
    });
}

// Stands outside the unnamed namespace and so has external linkage, which lets the table be
// reached from other source files, as AndroidKindTable is used here.
const std::vector<PathKindExpect>& WindowsKindTable()
{
    return Kinds();
}

// --- Icons and files of the Android and Windows palettes ---

namespace {

// Each entry holds the name, catalogue, number of icons, sheet name, kinds and captioned slots.
// The kinds are given as a function and not as a table, so nothing is read from another file's
// statics while this array is initialised. The 21 matches the factory count checked above.
const WireframePalette kPalettes[] = {
    {"Android", 31, 17, "android", AndroidKindTable, {2, 4, 5, 16}},
    {"Windows", 32, 21, "windows", WindowsKindTable, {0, 8, 12, 18}},
};

// Gives the test instances readable endings in place of numbers. GoogleTest requires such names to
// be unique and free of spaces, which a new palette's name must respect.
std::string PaletteName(const ::testing::TestParamInfo<WireframePalette>& info)
{
    return info.param.name;
}

// The icon and the file tests take the same parameter but need different base fixtures, hence two
// suites, each instantiated at the end of this part.
class WireframePaletteIcons : public PathKindTest, public ::testing::WithParamInterface<WireframePalette> {};

class WireframePaletteFiles : public CatalogueFiles, public ::testing::WithParamInterface<WireframePalette> {};

}  // namespace

TEST_P(WireframePaletteIcons, MatchTheirReferences)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For a parameterised test this gives, for instance,
    // "Palettes/WireframePaletteIcons.MatchTheirReferences/Windows", so the two palettes never
    // share a name.
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    const WireframePalette& p = GetParam();
    ExpectIconsInBothThemes(test.c_str(), [&p](bool dark) { ExpectIconSheetsMatch(p.catalogue, p.icons, p.sheet, dark); });
}

TEST_P(WireframePaletteFiles, EveryKindSurvivesSaveAndLoadTurnedAndLabelled)
{
    // The whole table goes through twice, once with each value of the last flag.
    ExpectKindsSurviveSaveAndLoad(PathKindPointers(GetParam().kinds()), false);
    ExpectKindsSurviveSaveAndLoad(PathKindPointers(GetParam().kinds()), true);
}

TEST_P(WireframePaletteFiles, DocumentSavedWithPlaceholdersLoadsTheRealKindsAndIgnoresTheirStreams)
{
    ExpectPlaceholdersLoadAsRealKinds(PathKindPointers(GetParam().kinds()));
}

TEST_P(WireframePaletteFiles, RemovedCaptionsStayRemoved)
{
    // Only slots that start with a text belong in this list, since the test is about a default
    // text that has been taken away.
    for (unsigned index : GetParam().captioned) {
        SCOPED_TRACE(index);
        ExpectRemovedDefaultTextStaysRemoved(GetParam().catalogue, index);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, WireframePaletteIcons, ::testing::ValuesIn(kPalettes), PaletteName);
INSTANTIATE_TEST_SUITE_P(Palettes, WireframePaletteFiles, ::testing::ValuesIn(kPalettes), PaletteName);

// --- In the main window ---

using WindowsUserPath = CatalogueUserPath;

// The slots of this test and the next one together are the 14 rows of the table, each used once,
// so a new kind has to be added to one of the two lists by hand.
TEST_F(WindowsUserPath, FramesAndBoxesPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(32, {0, 1, 13, 18}, "windows-frames-boxes");
}

TEST_F(WindowsUserPath, ScrollBarsButtonsAndEditsPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(32, {2, 3, 4, 5, 6, 7, 8, 12, 14, 17}, "windows-controls");
}
