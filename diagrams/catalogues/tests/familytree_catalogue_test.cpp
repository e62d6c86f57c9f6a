// The sixteen Family Tree kinds: the fourteen path kinds in one table (checked against cairo,
// the painted pixels, the label paint and the icons), the Person's text and icon, and the two
// picture kinds, which draw their own copy of a resource and are stored as plain images.
#include <gtest/gtest.h>

#include "catalogues/symbol_familytree.h"
#include "catalogue_checks.h"
#include "connectorlib.h"
#include "imagesymbol.h"
#include "llib/graphics/image.h"
#include "pathsymbol.h"

#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "../../tests/createtest.h"
#include "../../tests/ui_view_testing.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

void OTriangle(cairo_t* cr, float w, float h)
{
    // Y grows downwards, so (0, -h) is the apex. For the Male's half-size of 12 by 10 the corners
    // are (0, -10), (-12, 10) and (12, 10), the very points and order listed in its table row.
    OraclePolygon(cr, {P(0, -h), P(-w, h), P(w, h)});
}

void OEllipse(cairo_t* cr, float w, float h)
{
    // The arc is given by the top-left corner and full size of its box, not by centre and radii; a
    // sweep of 0 to 360 goes once round before the path is closed.
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void OLine(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    // The stroke must not be joined to an outline drawn before it, so it begins a sub-path of its
    // own. The helpers below count on this when they lay lines over a closed shape.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

void ODeceasedMale(cairo_t* cr, float w, float h)
{
    OTriangle(cr, w, h);
    // At 12 by 10 the stroke runs from (-15.6, 12) to (12, -5). Its lower end lies outside the box
    // on the left and below, which is why this kind's bounds are larger than its half-size.
    OLine(cr, -1.3 * w, 1.2 * h, w, -0.5 * h);
}

void ODeceasedFemale(cairo_t* cr, float w, float h)
{
    OEllipse(cr, w, h);
    // For a half-size of 10 the stroke goes from (-12, 10) to (13, -9), so it passes the ellipse
    // on both sides.
    OLine(cr, -1.2 * w, h, 1.3 * w, -0.9 * h);
}

void ODeceasedNonSpecific(cairo_t* cr, float w, float h)
{
    ORect(cr, w, h);
    // This stroke is symmetric about the centre: at 10 by 10 it runs from (-13, 12) to (13, -12),
    // out past two opposite corners.
    OLine(cr, -1.3 * w, 1.2 * h, 1.3 * w, -1.2 * h);
}

void OPerson(cairo_t* cr, float w, float h)
{
    // The whole outline is the bottom edge of the box, a path without height; the text stands
    // above it.
    OLine(cr, -w, h, w, h);
}

void OUnknown(cairo_t* cr, float w, float h)
{
    // At 6 by 10 the hook starts at (-6, -6), its curve ends at (0, 1) and the stem goes on down
    // to (0, 5).
    cairo_move_to(cr, -w, -0.6 * h);
    cairo_curve_to(cr, -0.9 * w, -1.3 * h, 1.6 * w, -1.2 * h, 0, 0.1 * h);
    cairo_line_to(cr, 0, 0.5 * h);
    // The mark below the stem is a separate line from 10 up to 8, leaving a gap of 3 under a stem
    // that ends at 5.
    OLine(cr, 0, h, 0, 0.8 * h);
}

void OPet(cairo_t* cr, float w, float h)
{
    // The corners go top, left, bottom, right, in the order of the points in the Pet's table row.
    OraclePolygon(cr, {P(0, -h), P(-w, 0), P(0, h), P(w, 0)});
}

void OMiscarriage(cairo_t* cr, float w, float h)
{
    // The two diagonals come first and the triangle after them. The new sub-path in between keeps
    // the last diagonal's end from being joined to the apex.
    OLine(cr, -w, -h, w, h);
    OLine(cr, -w, h, w, -h);
    cairo_new_sub_path(cr);
    OTriangle(cr, w, h);
}

void OAbortion(cairo_t* cr, float w, float h)
{
    // The shape is the miscarriage's, with one more line straight through the centre from side to
    // side.
    OMiscarriage(cr, w, h);
    OLine(cr, -w, 0, w, 0);
}

void ODeath(cairo_t* cr, float w, float h)
{
    ORect(cr, w, h);
    OLine(cr, -w, -h, w, h);
    OLine(cr, -w, h, w, -h);
}

// --- The table ---

LBoundingBox2T<float> Inset(float w, float h)
{
    // The box is drawn in by half a unit on each side: 12 by 10 gives -11.5, -9.5 to 11.5, 9.5.
    // The Person's text rests on it, with its bottom at 6 - 0.5 = 5.5.
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

// Positions are fractions of the half-size, and the last number is a set of direction bits: 4 goes
// with the top, 8 with the bottom, 1 with the left and 2 with the right, so a lower left corner
// has 8 + 1 = 9 and 15 allows all four. The order counts, because anchors are fetched by index.
// The two at half the width and height 0 lie on the triangle's slanting sides.
const std::vector<A> kMale = {A(0, -1, 15), A(-1, 1, 9), A(1, 1, 10), A(0, -1, 4), A(-0.5f, 0, 5), A(0.5f, 0, 6),
                              A(0, 1, 8)};
// The centre, open to every direction, comes first; the other four are the points where the
// ellipse touches its box.
const std::vector<A> kFemale = {A(0, 0, 15), A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)};
// A rectangle can be joined at its centre, corners and side middles, and also at the quarter
// points of its top and bottom edges. The quarter points take the same directions as the corner
// nearest to them.
const std::vector<A> kNonSpecific = {A(0, 0, 15), A(-1, -1, 5),    A(-1, 1, 9),    A(1, -1, 6),   A(1, 1, 10),
                                     A(0, -1, 4), A(0, 1, 8),      A(-1, 0, 1),    A(1, 0, 2),    A(-0.5f, -1, 5),
                                     A(0.5f, -1, 6), A(-0.5f, 1, 9), A(0.5f, 1, 10)};
// The centre and the four corners are the points where the diagonals cross and end. Abortion and
// Death share this list, while Miscarriage has the centre alone.
const std::vector<A> kCross = {A(0, 0, 15), A(-1, 1, 9), A(-1, -1, 5), A(1, 1, 10), A(1, -1, 6)};

// Each row holds catalogue, index, name, half-width, half-height, anchors, style flag, text box,
// outline points and the functions that draw the shape. An empty list of points makes the defaults
// test skip the point comparison for that row. The indexes jump from 8 to 11, so from there on a
// row's place in the vector is no longer its kind index.
std::vector<PathKindExpect> MakeKinds()
{
    // The flag marks the rows whose symbols are created with styling of their own: the Person with
    // its text and black fill, and Unknown Gender with its line.
    const unsigned own = kExpectOwnStyle;
    std::vector<PathKindExpect> kinds = {
        {11, 0, "Male Ego", 12, 10, kMale, 0, Inset(12, 10), {P(0, -10), P(-12, 10), P(12, 10)}, OTriangle,
         nullptr, true},
        {11, 1, "Female Ego", 10, 10, kFemale, 0, Inset(10, 10), {}, OEllipse, nullptr, true},
        {11, 2, "Male", 12, 10, kMale, 0, Inset(12, 10), {P(0, -10), P(-12, 10), P(12, 10)}, OTriangle,
         nullptr, true},
        {11, 3, "Female", 10, 10, kFemale, 0, Inset(10, 10), {}, OEllipse, nullptr, true},
        {11, 4, "Non-specific Gender", 10, 10, kNonSpecific, 0, Inset(10, 10), {}, ORect, nullptr, true},
        {11, 5, "Deceased Male", 12, 10, kMale, 0, Inset(12, 10),
         {P(0, -10), P(-12, 10), P(12, 10), P(-15.6f, 12), P(12, -5)}, ODeceasedMale, nullptr, true},
        {11, 6, "Deceased Female", 10, 10, kFemale, 0, Inset(10, 10), {}, ODeceasedFemale, nullptr, true},
        {11, 7, "Deceased Non-specific Gender", 10, 10, kNonSpecific, 0, Inset(10, 10), {}, ODeceasedNonSpecific,
         nullptr, true},
        {11, 8, "Person", 24, 6, {A(-1, 1, 1), A(1, 1, 2)}, own, Inset(24, 6), {P(-24, 6), P(24, 6)}, OPerson, nullptr,
         true},
        {11, 11, "Unknown Gender", 6, 10, {A(0, -1, 4), A(0, 1, 8)}, own, Inset(6, 10), {}, OUnknown, nullptr, true},
        {11, 12, "Pet", 10, 10, {A(0, -1, 4), A(0, 1, 8), A(-1, 0, 1), A(1, 0, 2)}, 0, Inset(10, 10),
         {P(0, -10), P(-10, 0), P(0, 10), P(10, 0)}, OPet, nullptr, true},
        {11, 13, "Abortion", 7, 7, kCross, 0, Inset(7, 7), {}, OAbortion, nullptr, true},
        {11, 14, "Miscarriage", 7, 7, {A(0, 0, 15)}, 0, Inset(7, 7), {}, OMiscarriage, nullptr, true},
        {11, 15, "Death", 7, 7, kCross, 0, Inset(7, 7), {}, ODeath, nullptr, true},
    };
    // These subscripts are places in the vector, not kind indexes: 8 is the Person, but 9 is
    // Unknown Gender, whose index is 11. A row inserted above them would shift the settings to
    // another kind.
    kinds[8].hitPoints = 6 * 120;      // a flat line: few grid points fall near it
    kinds[9].boundsSlack = 0.7f;       // the hook's control point stands 1.6 half-widths out
    kinds[6].boundsSlack = 0.02f;      // the stroke, turned, runs past the ellipse's arcs
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // The table is built on first use and lives until the program ends, so references and pointers
    // to its rows stay good across tests.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

const PathKindExpect& Kind(unsigned index)
{
    // The lookup goes by kind index, so Kind(11) gives the tenth row. Subscripting the table with
    // 11 would give Abortion instead.
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    // An index without a row, such as 9 or 10, falls back to the first row, so callers must pass
    // an index that the table holds.
    return Kinds()[0];
}

std::vector<const PathKindExpect*> All()
{
    // The pointers lead into the static table and not to copies, so they may be kept as long as
    // needed.
    return PathKindPointers(Kinds());
}

// A picture of opaque pixels, for the icons and the placing.
struct OpaquePicture {
    OpaquePicture(int w, int h) : buffer(LImageFormat(B8G8R8A8, w, h, false), true)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are stepped by rowBytes rather than by 4 * w, since a row may carry
                // padding. Widening y and x first keeps the offset in 64 bits.
                uint8_t* p = buffer.GetData() + uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x);
                // The bytes follow the format's order: blue 200, green 100, red 50 and full alpha,
                // so that any painted pixel of the picture shows up in an alpha test.
                p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
            }
    }
    LImageBuffer buffer;
};

// Where the node puts its picture.
struct ImageRecorder : RecordingPainter {
    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) override
    {
        // The base call keeps the counts that the tests read through Count; without it only the
        // picture and box would be recorded.
        RecordingPainter::DrawImage(image, x, y, w, h);
        Keep(image, x, y, w, h);
    }
    void DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h) override
    {
        RecordingPainter::DrawRotatedImage(image, x, y, w, h);
        Keep(image, x, y, w, h);
    }
    void Keep(const LImageBuffer& image, float x, float y, float w, float h)
    {
        // Only the address is kept, so it may be read just as long as the painted buffer lives. A
        // later draw replaces both picture and box.
        picture = &image;
        // Position and size become edges: x = -30 with w = 60 is kept as left -30 and right 30.
        box = LBoundingBox2T<float>(x, y, x + w, y + h);
    }
    const LImageBuffer* picture = nullptr;
    LBoundingBox2T<float> box;
};

// The width of a label's painted columns inside the icon of a cell, drawn at a backing scale.
int LabelWidth(KDSymbolFactory* factory, double scale, int cellW, int cellH, int fromY, int toY)
{
    struct Options : KDMainWindowOptions {
        void UpdateDocumentWindow() override {}
    } options;
    options.backingScale = scale;
    // The drawing code reads the backing scale through this global, so it has to point at the
    // local options before DrawIcon runs.
    KDMainWindowOptions::pInstance = &options;
    PathKindCanvas canvas(cellW, cellH);
    {
        // The painter lives in a block of its own, so it is gone before the pixels are read.
        LImageBufferPainterDirect surface(canvas.buffer);
        factory->DrawIcon(surface.context, float(cellW), float(cellH));
    }
    // The options object lies on this function's stack; the global must let go of it before the
    // return.
    KDMainWindowOptions::pInstance = nullptr;
    // The limits start crossed. A cell with nothing painted in the rows then gives -1 - cellW,
    // which is -49 for a cell of 48, and fails the caller's check for a minimum width.
    int left = cellW, right = -1;
    for (int y = fromY; y < toY; ++y)
        for (int x = 0; x < cellW; ++x)
            if (canvas.Alpha(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // This is the distance between the outermost columns, one less than their number: paint from
    // column 10 to column 30 gives 20.
    return right - left;
}

}  // namespace

using FamilyTreeCatalogue = PathKindTest;

TEST_F(FamilyTreeCatalogue, EveryPathKindHasItsDefaultsAndAnchors)
{
    // The loops below test just what the table holds, so a lost row would go unnoticed without
    // this count.
    ASSERT_EQ(Kinds().size(), 14u);
    for (const PathKindExpect& k : Kinds()) {
        ExpectKindDefaults(k);
        if (k.outline.empty()) continue;
        PathKindObject o(k);
        ExpectOutlinePoints(k, PathKindStrokedPath(o));
    }
    // The apex twice: any direction first, then top only.
    PathKindObject male(Kind(2));
    // Anchors 0 and 3 share the apex position and differ only in direction, so their order in
    // kMale decides which one an index means.
    EXPECT_EQ(male.symbol->GetAnchorPosition(0), male.symbol->GetAnchorPosition(3));
}

TEST_F(FamilyTreeCatalogue, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(FamilyTreeCatalogue, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

TEST_F(FamilyTreeCatalogue, DeceasedMaleStrokeReachesOutOfItsBox)
{
    PathKindObject o(Kind(5));
    // The expected edges carry no allowance for line width or label, so the symbol is stripped
    // before it is measured.
    PathKindBare(*o.symbol);
    o.symbol->vPosition = Vec2<float>(100, 100);
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    // The slanting stroke sets the left and bottom edges, 1.3 * 12 = 15.6 and 1.2 * 10 = 12 from
    // the centre, while the triangle sets the right and top ones, 12 and 10.
    EXPECT_NEAR(b.left, 100 - 15.6f, 1e-4);
    EXPECT_NEAR(b.bottom, 100 + 12, 1e-4);
    EXPECT_NEAR(b.right, 100 + 12, 1e-4);
    EXPECT_NEAR(b.top, 100 - 10, 1e-4);
}

TEST_F(FamilyTreeCatalogue, PersonHasItsTwoLineTextBottomAlignedAndABlackFill)
{
    PathKindObject o(Kind(8));
    const KDSymbol& s = *o.symbol;
    ASSERT_NE(s.pText, nullptr);
    EXPECT_EQ(CatalogueText(&s), "Person\nPress Tab to add an ancestor");
    EXPECT_EQ(s.pText->horizontalAlignment, LAlignmentXCentre);
    EXPECT_EQ(s.pText->verticalAlignment, LAlignmentYBottom);
    // 12 points up to position 5, 8 from 6 on, in half-points, as laid out.
    o.symbol->LayoutText();
    // "Person" takes up positions 0 to 5 and the line break position 6, so the smaller size begins
    // with the break itself. Position 30 lies well inside the second line.
    for (uint64_t at : {0u, 5u}) EXPECT_EQ(s.pText->GetStateIndependent(at).size, 24) << at;
    for (uint64_t at : {6u, 7u, 30u}) EXPECT_EQ(s.pText->GetStateIndependent(at).size, 16) << at;
    ASSERT_NE(s.pFillBrush, nullptr);
    ASSERT_EQ(s.pFillBrush->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(s.pFillBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    EXPECT_TRUE(s.HasDefaultText());
    const LBoundingBox2T<float> text = o.symbol->GetTextBounds();
    // The box's half-height of 6 less the inset of 0.5 is where the bottom line of text ends. The
    // next check makes sure both lines fit below the box's top at -5.5.
    EXPECT_NEAR(text.bottom, 5.5f, 1e-4);
    EXPECT_GT(text.top, -5.5f);
    // Taller than its box, the text keeps its bottom on the box's bottom and rises above it.
    o.symbol->vHalfSize = Vec2<float>(24, 2);
    // The half-size was assigned straight to the field, so the cached text bounds are marked stale
    // by hand before the text is laid out again.
    o.symbol->bTextBoundsStale = true;
    o.symbol->LayoutText();
    const LBoundingBox2T<float> tall = o.symbol->GetTextBounds();
    // With a half-height of 2 the inset bottom is at 1.5. Text that was centred instead would
    // overflow at both ends and miss this value.
    EXPECT_NEAR(tall.bottom, 1.5f, 1e-4);
    EXPECT_LT(tall.top, -2);
}

TEST_F(FamilyTreeCatalogue, UnknownGenderHasItsLineAndEgosTheirGradientOnlyWhenPlaced)
{
    PathKindObject unknown(Kind(11));
    ASSERT_NE(unknown.symbol->pStroke, nullptr);
    EXPECT_FLOAT_EQ(unknown.symbol->pStroke->fWidth, 1.5f);
    EXPECT_EQ(unknown.symbol->pStroke->nDash, 0);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(unknown.symbol->pStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(k.name);
        PathKindObject o(k);
        const bool ego = k.index <= 1;
        // The Person is left out because it is created with a black fill; the other path kinds
        // must have none until a default fill is asked for.
        if (k.index != 8) {
            EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        }
        // This is the step that placing adds to mere creation. The gradient is checked afterwards
        // for the two ego kinds, indexes 0 and 1.
        o.symbol->SetDefaultFill();
        if (ego) ExpectTopDownGradient(o.symbol->pFillBrush);
    }
}

TEST_F(FamilyTreeCatalogue, IconLabelsFollowTheBackingScale)
{
    // Run again under GDK_SCALE=2, where the label is also drawn at the display's own scale.
    EXPECT_TRUE(VGRunAtScaleTwo());
    const int display = VGTestScale();
    // The Person's label and a fishbone category's: the same share of a cell twice as large.
    struct Case {
        unsigned catalogue, index;
        int fromY, toY;  // the label's rows in the small cell, away from the lines
    };
    for (const Case& c : {Case{11, 8, 8, 24}, Case{17, 4, 5, 20}}) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.index));
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(c.catalogue, c.index);
        const int one = LabelWidth(f, 1, 48, 36, c.fromY, c.toY);
        // Cell, rows and scale all double together, so rows 8 to 24 become 16 to 48 and the same
        // part of the label is measured.
        const int two = LabelWidth(f, 2, 96, 72, 2 * c.fromY, 2 * c.toY);
        // A label a few pixels wide would make the ratio meaningless, and an empty one would give
        // a negative width.
        EXPECT_GT(one, 8);
        // If the small label measures 20, the large one may measure from 35 to 45. A label that
        // ignored the scale would come out near a ratio of 1.
        EXPECT_NEAR(double(two) / one, 2, 0.25);
        const int shown = LabelWidth(f, display, 48 * display, 36 * display, display * c.fromY, display * c.toY);
        // The tolerance grows with the display scale: 0.125 at a scale of 1, and 0.25 at 2 as in
        // the check above.
        EXPECT_NEAR(double(shown) / one, display, 0.125 * display);
    }
}

TEST_F(FamilyTreeCatalogue, DarkPersonIconPutsAWhiteLabelOverTheBlackOne)
{
    // The string repeats this test's suite and name, so the two are to be kept alike when the test
    // is renamed.
    ExpectIconsInBothThemes("FamilyTreeCatalogue.DarkPersonIconPutsAWhiteLabelOverTheBlackOne", [](bool dark) {
        PathKindCanvas canvas(96, 72);
        {
            LImageBufferPainterDirect surface(canvas.buffer);
            KDSymbolLibrary::GetFactory(11, 8)->DrawIcon(surface.context, 96, 72);
        }
        // The label's brightest pixel: white only in the dark theme.
        int brightest = 0;
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 76; ++x) {
                const uint8_t* p = canvas.buffer.GetData() + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x);
                // Taking the smallest of the three colour channels lets only near-white pixels
                // score high; a pure red one counts as 0. Pixels with an alpha of 200 or less,
                // such as soft glyph edges, are passed over.
                if (p[3] > 200) brightest = std::max(brightest, std::min({int(p[0]), int(p[1]), int(p[2])}));
            }
        if (dark) {
            EXPECT_GT(brightest, 200);
        } else {
            EXPECT_LT(brightest, 60);
        }
    });
}

TEST_F(FamilyTreeCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("FamilyTreeCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(11, 16, "familytree", dark); });
}

// --- The picture kinds ---

TEST_F(FamilyTreeCatalogue, PictureKindsAreImageSymbolsOfTheirSlot)
{
    for (unsigned index : {9u, 10u}) {
        SCOPED_TRACE(index);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(11, index);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), index == 9 ? "Male Image" : "Female Image");
        EXPECT_EQ(f->GetCatalogueIndex(), 11u);
        EXPECT_EQ(f->GetIndexInCatalogue(), index);
        // The kind starts without a picture, since one is handed to it from outside through
        // SaveImageBuffer.
        EXPECT_EQ(f->GetImageBuffer(), nullptr);
        PathKindObject o(f);
        ASSERT_NE(o.node, nullptr);
        EXPECT_EQ(o.symbol->GetObjectType(), kKDObjectTypeImage);
        // This holds for a symbol made by the picture kind itself. Once saved and loaded the
        // object keeps its type but answers false here, as
        // SavedOrCopiedItIsAPlainImageWithItsPicture shows.
        EXPECT_TRUE(o.symbol->IsImage());
        EXPECT_EQ(o.symbol->GetFactory(), f);
        EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(12.75f, 16));
        ASSERT_EQ(o.symbol->GetAnchorCount(), 9u);
        for (unsigned a = 0; a < 9; ++a) {
            // Anchors are compared one by one and exactly, so the shared set's order is part of
            // what is expected.
            EXPECT_EQ(o.symbol->GetAnchorPosition(a), kKDAnchorSet9[a].position);
            EXPECT_EQ(o.symbol->GetAnchorDirection(a), kKDAnchorSet9[a].direction);
        }
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        EXPECT_EQ(o.symbol->pText, nullptr);
    }
}

TEST_F(FamilyTreeCatalogue, PictureNodeDrawsItsResourceStretchedIntoTheBox)
{
    for (unsigned index : {9u, 10u}) {
        SCOPED_TRACE(index);
        LImageBuffer resource;
        // The resource is loaded here a second time, apart from the node's own copy, so that the
        // painted picture's pixel size has something to be held against.
        ASSERT_GT(LImage::LoadResource(resource, index == 9 ? 347 : 348, LImage::EncodingPNG), 0);
        PathKindObject o(KDSymbolLibrary::GetFactory(11, index));
        // The box is three times as wide as it is high, unlike the default 12.75 by 16, so a
        // picture that kept its own proportions would not fill it.
        o.symbol->vHalfSize = Vec2<float>(30, 10);
        // Fill and stroke are set on purpose: the counts below must show that the node paints
        // neither path.
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        o.symbol->pStroke = PathKindStroke(2);
        ImageRecorder upright;
        o.node->Paint(upright, Mat2<float>(), nullptr);
        EXPECT_EQ(upright.Count("DrawImage"), 1);
        EXPECT_EQ(upright.Count("DrawRotatedImage"), 0);
        EXPECT_EQ(upright.Count("FillPath") + upright.Count("DrawPath"), 0);
        ASSERT_NE(upright.picture, nullptr);
        EXPECT_EQ(upright.picture->widthPixels, resource.widthPixels);
        EXPECT_EQ(upright.picture->heightPixels, resource.heightPixels);
        // The box is given in the symbol's own coordinates, centred on the origin, hence -30 for a
        // half-width of 30.
        EXPECT_EQ(upright.box.left, -30);
        EXPECT_EQ(upright.box.top, -10);
        EXPECT_EQ(upright.box.right - upright.box.left, 60);
        EXPECT_EQ(upright.box.bottom - upright.box.top, 20);
        // The rotation is passed as the cosine and sine of 0.3 radians. It switches the node to
        // the other draw call, yet the box handed over remains the unturned one from -30 to 30.
        ASSERT_TRUE(o.symbol->SetRotation(Rot2<float>(std::cos(0.3f), std::sin(0.3f))));
        ImageRecorder turned;
        o.node->Paint(turned, Mat2<float>(), nullptr);
        EXPECT_EQ(turned.Count("DrawImage"), 0);
        EXPECT_EQ(turned.Count("DrawRotatedImage"), 1);
        EXPECT_EQ(turned.box.left, -30);
        EXPECT_EQ(turned.box.right - turned.box.left, 60);
    }
}

TEST_F(FamilyTreeCatalogue, WholePictureBoxHitsWithoutFill)
{
    PathKindObject o(KDSymbolLibrary::GetFactory(11, 9));
    o.symbol->vPosition = Vec2<float>(50, 50);
    // Around (50, 50) the box spans 37.25 to 62.75 across and 34 to 66 down, so the last two
    // points lie just inside opposite corners. A shape that needed a fill to be hit would miss
    // them all.
    for (const Vec2<float>& p : {Vec2<float>(50, 50), Vec2<float>(38, 35), Vec2<float>(62.5f, 65.5f)})
        EXPECT_TRUE(o.node->TestOverlapPoint(p, Mat2<float>(), nullptr)) << p.x << "," << p.y;
    // This point is 9 below the box's bottom edge at 66.
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(50, 75), Mat2<float>(), nullptr));
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_NEAR(b.left, 50 - 12.75f, 1e-4);
    EXPECT_NEAR(b.bottom, 50 + 16, 1e-4);
    ExpectBoundsCoverPaint("Male Image", KDSymbolLibrary::GetFactory(11, 9));
    ExpectOneTextPaint("Female Image", KDSymbolLibrary::GetFactory(11, 10));
}

TEST_F(FamilyTreeCatalogue, PictureIconFillsItsInsetBoxOnlyWithAPicture)
{
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(11, 9);
    {
        PathKindCanvas empty(48, 36);
        LImageBufferPainterDirect surface(empty.buffer);
        f->DrawIcon(surface.context, 48, 36);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) ASSERT_EQ(empty.Alpha(x, y), 0);
    }
    OpaquePicture picture(8, 8);
    // The factory keeps the address and makes no copy, as the next check shows, so the picture
    // must outlive its stay there.
    f->SaveImageBuffer(&picture.buffer);
    EXPECT_EQ(f->GetImageBuffer(), &picture.buffer);
    PathKindCanvas canvas(48, 36);
    {
        LImageBufferPainterDirect surface(canvas.buffer);
        f->DrawIcon(surface.context, 48, 36);
    }
    // The factory outlives this test's local picture, so the address is taken back before the
    // picture goes away.
    f->SaveImageBuffer(nullptr);
    // (2, 2) to (45, 30.5), solid inside.
    EXPECT_EQ(canvas.Alpha(24, 16), 255);
    int left = 48, right = -1, top = 36, bottom = -1;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x)
            if (canvas.Alpha(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 2);
    EXPECT_EQ(top, 2);
    // The right edge at 45 is exclusive, so the last painted column is 44.
    EXPECT_EQ(right, 44);
    // The bottom edge at 30.5 covers half of row 30. That row has some alpha and therefore counts.
    EXPECT_EQ(bottom, 30);
}

TEST_F(FamilyTreeCatalogue, PictureFactoryLeavesThePicturesItWasHanded)
{
    // The palette's pictures belong to the panel: one replaced and the last one still held are
    // both the panel's to free, after the registry is gone.
    auto* first = new LImageBuffer;
    auto* second = new LImageBuffer;
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(11, 10);
    f->SaveImageBuffer(first);
    f->SaveImageBuffer(second);
    EXPECT_EQ(f->GetImageBuffer(), second);
    // The factories go away while one picture is still held. Had they freed either picture, the
    // deletes below would free it a second time.
    KDSymbolLibrary::Shutdown();
    delete first;
    delete second;
    // The registry was up when the test began and is brought up again before it ends.
    KDSymbolLibrary::Init();
}

// --- The panel's pictures ---

TEST(FamilyTreePanel, PicturesGoWithThePanelWhicheverShutsDownFirst)
{
    VG_REQUIRE_GTK();
    // Each pass sets up both registries and shuts them down in exactly one of its two branches.
    for (int registryFirst = 0; registryFirst < 2; ++registryFirst) {
        SCOPED_TRACE(registryFirst ? "registry first" : "panel first");
        KDSymbolLibrary::Init();
        KDConnectorLibrary::Init();
        ASSERT_TRUE(LUserSettingSetString("Settings", "CurrentCatalogType", "11"));
        {
            VGTestWindow host;
            host.Open(false);
            auto* panel = new KDSymbolPanel(nullptr);
            panel->Init(host, 300, 700);
            for (unsigned index : {9u, 10u}) {
                const LImageBuffer* picture = KDSymbolLibrary::GetFactory(11, index)->GetImageBuffer();
                ASSERT_NE(picture, nullptr);
                // The addresses themselves are compared: the kinds borrow the panel's buffers
                // instead of holding copies.
                EXPECT_EQ(picture, index == 9 ? panel->pMaleImage : panel->pFemaleImage);
                EXPECT_TRUE(picture->IsValid());
            }
            if (registryFirst) {
                // In this order the panel is destroyed when no factories are left, so its clean-up
                // has to manage without them.
                KDConnectorLibrary::Shutdown();
                KDSymbolLibrary::Shutdown();
            }
            panel->Destroy();
            delete panel;
            if (!registryFirst) {
                // The kinds forgot the pictures the panel freed.
                EXPECT_EQ(KDSymbolLibrary::GetFactory(11, 9)->GetImageBuffer(), nullptr);
                EXPECT_EQ(KDSymbolLibrary::GetFactory(11, 10)->GetImageBuffer(), nullptr);
                KDConnectorLibrary::Shutdown();
                KDSymbolLibrary::Shutdown();
            }
            host.DestroyCommon();
        }
    }
}

// --- Placing, saving and copying a picture ---

namespace {

class FamilyTreePictures : public VgdFiles {
protected:
    void SetUp() override
    {
        VgdFiles::SetUp();
        // Without snapping a symbol lands exactly where it is put, and without automatic
        // connecting no connector follows it. Place relies on the second to find the new symbol as
        // the last child.
        f.main.snapToGrid = false;
        f.main.snapToObjects = false;
        f.main.autoConnect = false;
        ASSERT_GT(LImage::LoadResource(male.buffer, 347, LImage::EncodingPNG), 0);
        Factory()->SaveImageBuffer(&male.buffer);
    }
    void TearDown() override
    {
        // The factory holds the address of a member of this fixture, so it is cleared while that
        // member still exists.
        Factory()->SaveImageBuffer(nullptr);
        VgdFiles::TearDown();
    }
    static KDSymbolFactory* Factory() { return KDSymbolLibrary::GetFactory(11, 9); }
    KDSymbol* Place(Vec2<float> at)
    {
        // A tool still active from an earlier placing is ended first, so that the method can be
        // called several times in a test.
        f.editor->FinishOperation();
        f.editor->SetTool(kKDToolSymbol);
        f.editor->InstallOperation(new CreateSymbolOperation(Factory()), false);
        // The pointer moves to the spot before the button is let go there, as in a real click.
        f.editor->Moving(f.At(at.x, at.y));
        f.Release(f.At(at.x, at.y));
        return static_cast<KDSymbol*>(f.doc->pLastChild);
    }

    struct Held {
        LImageBuffer buffer;
    } male;
    CreateFixture f;
};

}  // namespace

TEST_F(FamilyTreePictures, TwoPlacedInOneSecondKeepTheirOwnPictures)
{
    KDSymbol* a = Place(Vec2<float>(0, 0));
    KDSymbol* b = Place(Vec2<float>(60, 0));
    ASSERT_NE(a, b);
    KDImageResource* ra = a->GetImageInstance()->pResource;
    KDImageResource* rb = b->GetImageInstance()->pResource;
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    // Both symbols come from the same buffer in the factory, yet each must own a separate
    // resource, used once.
    EXPECT_NE(ra, rb);
    EXPECT_EQ(ra->nUseCount, 1);
    EXPECT_EQ(ra->widthPixels, male.buffer.widthPixels);
    EXPECT_EQ(rb->heightPixels, male.buffer.heightPixels);
}

TEST_F(FamilyTreePictures, SavedOrCopiedItIsAPlainImageWithItsPicture)
{
    KDSymbol* placed = Place(Vec2<float>(10, 10));
    ASSERT_TRUE(placed->IsImage());
    const std::string path = Path("picture.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), f.doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    ASSERT_NE(loaded.pFirstChild, nullptr);
    KDObject* o = loaded.pFirstChild;
    ASSERT_EQ(o->GetObjectType(), kKDObjectTypeImage);
    KDSymbol* s = static_cast<KDSymbol*>(o);
    EXPECT_FALSE(s->IsImage());
    // After loading, the object belongs to the general image factory and no longer to catalogue
    // 11; its size and picture must have come along all the same.
    EXPECT_EQ(s->GetFactory(), KDImageSymbolFactory::Get());
    EXPECT_EQ(s->vHalfSize, placed->vHalfSize);
    ASSERT_NE(s->GetImageInstance()->pResource, nullptr);
    EXPECT_EQ(s->GetImageInstance()->pResource->widthPixels, male.buffer.widthPixels);
}

// --- Files ---

using FamilyTreeFiles = CatalogueFiles;

TEST_F(FamilyTreeFiles, EveryPathKindSurvivesSaveAndLoad)
{
    ExpectKindsSurviveSaveAndLoad(All());
}

TEST_F(FamilyTreeFiles, RemovedPersonTextStaysRemoved)
{
    ExpectRemovedDefaultTextStaysRemoved(11, 8);
}

TEST_F(FamilyTreeFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(All());
}

TEST_F(FamilyTreeFiles, StoredWithoutStylesTheDefaultsComeBack)
{
    KDDocumentManager doc;
    // The order matters: the Person goes in first and Unknown Gender second, and the loaded
    // document is read back as first child and next sibling.
    for (unsigned index : {8u, 11u}) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(11, index)->CreateSymbol();
        delete s->pFillBrush;
        // The pointer is cleared after the delete so that the symbol is saved without a fill and
        // holds no freed brush.
        s->pFillBrush = nullptr;
        delete s->pStroke;
        s->pStroke = nullptr;
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("bare.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* person = loaded.pFirstChild;
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(person->pFillBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    ASSERT_NE(person->pNextSibling, nullptr);
    ASSERT_NE(person->pNextSibling->pStroke, nullptr);
    EXPECT_FLOAT_EQ(person->pNextSibling->pStroke->fWidth, 1.5f);
}

// --- In the main window ---

using FamilyTreeCommands = ViewTest;

TEST_F(FamilyTreeCommands, AddAncestorOnTheRealPerson)
{
    MainDialog* w = StartWithDocument(11);
    ASSERT_NE(w, nullptr);
    KDSymbol* person = KDSymbolLibrary::GetFactory(11, 8)->CreateSymbol();
    person->vPosition = Vec2<float>(100, 100);
    KDObject* o = person;
    Document().Append(&o, 1, nullptr);
    // The object was appended straight to the document, so the editor is brought up to date before
    // it is asked to select it.
    Editor().UpdateDocument();
    Editor().SetSelection(&o, 1);
    w->Command(7000, 0);
    std::vector<KDSymbol*> symbols;
    int connectors = 0;
    for (KDObject* c = Document().pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() == kKDObjectTypeSymbol) symbols.push_back(static_cast<KDSymbol*>(c));
        // The comparison yields 0 or 1, so the sum counts the connectors in the same walk that
        // gathers the symbols.
        connectors += c->GetObjectType() == kKDObjectTypeConnector;
    }
    // This check stops the test on failure because symbols[1] is read below. Appended after the
    // first, the second entry is the new ancestor, which must be a Person with the default text.
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(connectors, 1);
    EXPECT_EQ(symbols[1]->GetFactory(), KDSymbolLibrary::GetFactory(11, 8));
    EXPECT_EQ(CatalogueText(symbols[1]), "Person\nPress Tab to add an ancestor");
}

using FamilyTreeUserPath = CatalogueUserPath;

// The two pictures come back from the file as plain images with their pictures.
TEST_F(FamilyTreeUserPath, EveryKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "familytree");
}
