// The Website catalogue's single-shape controls: one table of what each must be, checked against
// cairo, the painted pixels, the label paint and the icons; then the outlines' figures, the
// fills placing gives, the hyperlink's text alone, its palette caption, the shared entries, the
// files and the main window.
#include <gtest/gtest.h>

#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_website.h"
#include "catalogue_checks.h"
#include "wireframe_testing.h"

#include "../../tests/editfiguretest.h"

namespace {

using namespace wireframe_testing;
using A = KDAnchor;

// --- The outlines as cairo draws them ---

void OCheckbox(cairo_t* cr, float w, float h)
{
    // The two tick strokes meet at (-0.15w, 0.7h). At a half-size of 5 x 5 that is (-0.75, 3.5),
    // the point the outline test looks for. They are separate lines, not a polygon, because the
    // tick has to stay open.
    OracleRect(cr, w, h);
    OracleLine(cr, -0.85 * w, 0.3 * h, -0.15 * w, 0.7 * h);
    OracleLine(cr, -0.15 * w, 0.7 * h, 0.65 * w, -0.7 * h);
}

void OCombobox(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // The base is above and the apex below, since y grows downwards: at 5 x 5 the corners are (-5,
    // -3.5), (5, -3.5) and (0, 3.5).
    OraclePolygon(cr, {P(-w, -0.7f * h), P(w, -0.7f * h), P(0, 0.7f * h)});
}

void ORadioDot(cairo_t* cr, float w, float h)
{
    // The smaller half-size sets both radii, so the dot stays a circle in a stretched control: at
    // 20 x 5 the radius is 0.7 x 5 = 3.5.
    OracleEllipse(cr, 0, 0, 0.7 * std::min(w, h), 0.7 * std::min(w, h));
}

// Kept apart from the dot because the Radio Button is the one kind here whose stroke has a builder
// of its own. The radius is the whole smaller half, 5 at 20 x 5.
void ORadioRing(cairo_t* cr, float w, float h)
{
    OracleEllipse(cr, 0, 0, std::min(w, h), std::min(w, h));
}

void OSearch(cairo_t* cr, float w, float h)
{
    OracleRect(cr, w, h);
    // The glass takes its radius from the smaller half but its centre from both: at 25 x 5 it has
    // radius 1.5 about (-13.75, -0.5).
    const double r = 0.3 * std::min(w, h);
    OracleEllipse(cr, -0.55 * w, -0.1 * h, r, r);
    OracleLine(cr, -0.525 * w, 0.2 * h, -0.5 * w, 0.5 * h);
    OracleLine(cr, 0.8 * w, -0.3 * h, 0.75 * w, 0.3 * h);
    OracleLine(cr, 0.8 * w, 0.3 * h, 0.75 * w, -0.3 * h);
}

// Left, right, top and bottom in turn, each with a bit of its own: 1, 2, 4 and 8.
const std::vector<A> kSideAnchors = {A(-1, 0, 1), A(1, 0, 2), A(0, -1, 4), A(0, 1, 8)};

// A kind with bounds and clicks of its own outline.
PathKindExpect Own(unsigned index, const char* name, float w, float h, std::vector<A> anchors, KDOracleBuild fill,
                   unsigned flags = 0)
{
    // The text box is the half-size less 0.5 on each side: the Rectangle's 60 x 5 gives -59.5,
    // -4.5, 59.5, 4.5.
    return {30, index, name, w, h, std::move(anchors), flags, Inset(w, h), {}, fill, nullptr, true};
}

// A kind painted over the plain figure's box, which it keeps for bounds and clicks.
PathKindExpect Boxed(unsigned index, const char* name, float w, float h, std::vector<A> anchors,
                     KDOracleBuild fill, KDOracleBuild stroke, LBoundingBox2T<float> textBox, unsigned flags = 0)
{
    // The text box is an argument because Search's does not follow from its half-size: it runs
    // from -15 to 15 while the control reaches from -25 to 25.
    PathKindExpect k{30, index, name, w, h, std::move(anchors), flags, textBox, {}, fill, stroke, true};
    k.baseHit = true;
    k.baseBounds = true;
    return k;
}

// An entry's position must equal its slot, since the adjustments after the list pick kinds[4] and
// kinds[5] by position. A kind inserted in the middle would shift those adjustments onto a
// neighbour.
std::vector<PathKindExpect> MakeKinds()
{
    std::vector<PathKindExpect> kinds = {
        Own(0, "Rectangle", 60, 5, kSideAnchors, OracleRect),
        Own(1, "Button", 20, 5, {}, OracleRect, kExpectOwnStyle),
        Own(2, "Checkbox", 5, 5, {}, OCheckbox),
        Boxed(3, "Combo Box", 5, 5, {}, OCombobox, nullptr, Inset(5, 5)),
        Boxed(4, "Hyperlink Text", 15, 5, kSideAnchors, OracleNothing, nullptr, Inset(15, 5), kExpectOwnStyle),
        Own(5, "Image Placeholder", 12, 6, kSideAnchors, OracleAppIcon),
        Boxed(6, "Radio Button", 5, 5, {}, ORadioDot, ORadioRing, Inset(5, 5)),
        Boxed(7, "Search", 25, 5, {}, OSearch, nullptr, OwnBox(-15, 15, 5), kExpectOwnStyle),
    };
    kinds[4].paintsLine = false;  // its text alone
    kinds[5].boundsSlack = 0.02f;  // its quarter-circle corners, turned
    for (PathKindExpect& k : kinds) k.hitPoints = 100;
    return kinds;
}

const std::vector<PathKindExpect>& Kinds()
{
    // Built at the first call and kept until the program ends, so references and pointers to the
    // entries stay valid from test to test.
    static const std::vector<PathKindExpect> kinds = MakeKinds();
    return kinds;
}

KDSymbolFactory* Kind(unsigned index)
{
    return KDSymbolLibrary::GetFactory(30, index);
}

// A failed ASSERT leaves this helper alone, not the test that called it. The brush type is tested
// first because the static_cast checks nothing. Channels are 16 bits wide with the value in the
// high byte: 0xFF becomes 0xFF00.
void ExpectSolid(const KDBrush* brush, unsigned r, unsigned g, unsigned b)
{
    ASSERT_NE(brush, nullptr);
    ASSERT_EQ(brush->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(static_cast<const KDSolidBrush*>(brush)->colour,
              LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8), 255));
}

// The Hyperlink Text's icon in a cell of 160 x 120: the columns its caption spans, and whether
// every painted pixel is black.
struct Caption {
    // The last painted column less the first, so one less than the number of columns. An empty
    // cell gives -1 - 1000 = -1001, which fails the caption test's lower limit of 20.
    int width;
    bool black;
};

Caption HyperlinkCaption()
{
    PathKindCanvas canvas(160, 120);
    {
        // The inner block ends the painter's life before the pixels are read.
        LImageBufferPainterDirect surface(canvas.buffer);
        Kind(4)->DrawIcon(surface.context, 160, 120);
    }
    int left = 1000, right = -1;
    bool black = true;
    const uint8_t* d = canvas.buffer.GetData();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Any alpha above zero counts, so the soft edges of letters widen the span and have to
            // be black too.
            if (!canvas.Alpha(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            // Rows are rowBytes apart, which need not be 4 x 160. The three colour bytes are each
            // compared with zero, so their order does not matter.
            const uint8_t* p = d + uint64_t(y) * canvas.buffer.rowBytes + 4 * uint64_t(x);
            black = black && p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
    return {right - left, black};
}

}  // namespace

using WebsiteControls = PathKindTest;

TEST_F(WebsiteControls, EveryKindHasItsDefaultsAndAnchors)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(30), "Website");
    // A click on the Rectangle picks among its children, of which it has none.
    PathKindObject rectangle(Kind(0));
    EXPECT_EQ(rectangle.symbol->nChildSelectionMode, 1);
    EXPECT_EQ(rectangle.symbol->pFirstChild, nullptr);
}

TEST_F(WebsiteControls, BoundsAndHitsAgreeWithCairo)
{
    for (const PathKindExpect& k : Kinds()) ExpectMatchesOracle(k);
}

TEST_F(WebsiteControls, BoundsCoverPaintAndTheLabelIsPaintedOnce)
{
    for (const PathKindExpect& k : Kinds()) {
        ExpectBoundsCoverPaint(k);
        ExpectOneTextPaint(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

TEST_F(WebsiteControls, CaptionsTheyAreBornWith)
{
    struct Born {
        unsigned slot;
        const char* text;
        // Zero stands for black and equally for a caption without a colour command, as
        // ColourAtStart returns 0 for both.
        uint32_t colour;
        bool underline;
    };
    for (const Born& b : {Born{1, "Button", 0, false}, Born{4, "Hyperlink Text", 0x4178E6, true},
                          Born{7, "Search", 0xCDCDCD, false}}) {
        SCOPED_TRACE(b.text);
        PathKindObject o(Kind(b.slot));
        ASSERT_NE(o.symbol->pText, nullptr);
        EXPECT_EQ(CatalogueText(o.symbol), b.text);
        EXPECT_EQ(FormatAtStart(*o.symbol->pText, LTextFormatSize), 24);
        EXPECT_EQ(ColourAtStart(*o.symbol->pText), b.colour);
        // A missing underline command reads as -1, so it counts as not underlined, just as a
        // stored 0 would.
        EXPECT_EQ(FormatAtStart(*o.symbol->pText, LTextFormatUnderline) == 1, b.underline);
        EXPECT_TRUE(o.symbol->HasDefaultText());
    }
}

TEST_F(WebsiteControls, PlacingMakesTheComboBoxAndRadioButtonBlack)
{
    for (unsigned slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        PathKindObject o(Kind(slot));
        // A fresh symbol has no brush, which proves that the black found afterwards comes from
        // SetDefaultFill.
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        o.symbol->SetDefaultFill();
        if (slot == 3 || slot == 6)
            ExpectSolid(o.symbol->pFillBrush, 0, 0, 0);
        else
            EXPECT_EQ(o.symbol->pFillBrush, nullptr);
    }
}

TEST_F(WebsiteControls, AClickOnAPlacedRectangleSelectsIt)
{
    EditFigureFixture f;
    KDSymbol* s = Kind(0)->CreateSymbol();
    s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));  // as placing gives it
    KDObject* o = s;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    f.Click(f.P(30, 2));
    ASSERT_EQ(f.editor->selection.size, 1u);
    EXPECT_EQ(f.editor->selection[0]->object, s);
}

// --- Outlines ---

TEST_F(WebsiteControls, CheckboxTickAndSearchCrossAreSeparateOpenFigures)
{
    const std::vector<Figure> tick = Figures(Built(KDWebsiteCheckboxPathMake, Vec2<float>(5, 5)));
    // The box and two tick strokes. A tick built as one polyline would give two figures and fail
    // here.
    ASSERT_EQ(tick.size(), 3u);
    EXPECT_TRUE(tick[0].closed);
    EXPECT_FALSE(tick[1].closed);
    EXPECT_FALSE(tick[2].closed);
    // One stroke ends where the other starts: -0.15 x 5 = -0.75 and 0.7 x 5 = 3.5.
    EXPECT_TRUE(Near(tick[1].points.back(), -0.75f, 3.5f));
    EXPECT_TRUE(Near(tick[2].points.front(), -0.75f, 3.5f));

    const std::vector<Figure> search = Figures(Built(KDWebsiteSearchPathMake, Vec2<float>(25, 5)));
    ASSERT_EQ(search.size(), 5u);  // box, glass, handle, two strokes of the cross
    EXPECT_TRUE(search[0].closed);
    const LBoundingBox2T<float> glass = PointBox(search[1].points);
    EXPECT_NEAR(glass.right - glass.left, 3, 1e-4);  // radius 0.3 x 5
    for (unsigned i : {2u, 3u, 4u}) {
        EXPECT_FALSE(search[i].closed);
        EXPECT_EQ(search[i].points.size(), 2u);
    }
    // 0.8 x 25 = 20 and -0.3 x 5 = -1.5; the far end is at 0.75 x 25 = 18.75.
    EXPECT_TRUE(Near(search[3].points[0], 20, -1.5f));
    EXPECT_TRUE(Near(search[3].points[1], 18.75f, 1.5f));

    const std::vector<Figure> combo = Figures(Built(KDWebsiteComboboxPathMake, Vec2<float>(5, 5)));
    ASSERT_EQ(combo.size(), 2u);
    EXPECT_TRUE(combo[1].closed);
}

TEST_F(WebsiteControls, RadioButtonResizedKeepsCircularRingsCentred)
{
    PathKindObject o(Kind(6));
    o.symbol->vHalfSize = Vec2<float>(20, 5);
    // Gives the dot its black brush, as a fresh symbol has none to fill with.
    o.symbol->SetDefaultFill();
    RecordingPainter painter;
    o.node->Paint(painter, Mat2<float>(), nullptr);
    const auto fills = Calls(painter, "FillPath");
    // The dot is the single fill. The ring is checked through the stroked path instead, with
    // radius 5 against the dot's 3.5.
    ASSERT_EQ(fills.size(), 1u);
    ExpectBoxNear(fills[0]->bounds, LBoundingBox2T<float>(-3.5f, -3.5f, 3.5f, 3.5f), 1e-4f);
    const std::vector<Figure> ring = Figures(PathKindStrokedPath(o));
    ASSERT_EQ(ring.size(), 1u);
    ExpectBoxNear(PointBox(ring[0].points), LBoundingBox2T<float>(-5, -5, 5, 5), 1e-4f);
}

TEST_F(WebsiteControls, HyperlinkTextDrawsOnlyItsText)
{
    PathKindObject o(Kind(4));
    o.symbol->LayoutText();
    RecordingPainter painter;
    o.node->Paint(painter, Mat2<float>(), nullptr);
    for (const RecordingPainter::Call& c : painter.calls) {
        // Path calls without points are allowed, as they put nothing on the surface; a path with
        // even one point fails.
        if (c.what == "FillPath" || c.what == "DrawPath") {
            EXPECT_TRUE(c.points.empty()) << c.what;
        }
    }
    EXPECT_GT(painter.Count("DrawText"), 0);
    // Without fill or line its bounds are the text's; with a fill (placing gives it white, never
    // painted) the half-size box.
    const LBoundingBox2T<float> text = o.symbol->GetTextBounds();
    ExpectBoxNear(o.node->ComputeSceneBounds(), text, 1e-4f);
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
    // Just under the text is a miss while there is no fill. Once a brush is set, y = 4.8 is a hit,
    // because the box of half-height 5 then counts.
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(0, text.bottom + 0.2f), Mat2<float>(), nullptr));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
    ExpectBoxNear(o.node->ComputeSceneBounds(), LBoundingBox2T<float>(-15, -5, 15, 5), 1e-4f);
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 4.8f), Mat2<float>(), nullptr));
    // A second recorder keeps the calls of the first paint out of this check.
    RecordingPainter filled;
    o.node->Paint(filled, Mat2<float>(), nullptr);
    for (const RecordingPainter::Call& c : filled.calls) {
        if (c.what == "FillPath") {
            EXPECT_TRUE(c.points.empty());
        }
    }
}

TEST_F(WebsiteControls, HyperlinkCaptionFollowsTheBackingScaleInBlack)
{
    Caption one{}, two{};
    {
        // Each scale lasts for its own block, which is why the size reads 9 again after both.
        ScopedBackingScale scale(1);
        one = HyperlinkCaption();
        EXPECT_FLOAT_EQ(KDWebsiteHyperlinkCaptionSize(), 9);
    }
    {
        ScopedBackingScale scale(2);
        two = HyperlinkCaption();
        EXPECT_FLOAT_EQ(KDWebsiteHyperlinkCaptionSize(), 18);
    }
    EXPECT_FLOAT_EQ(KDWebsiteHyperlinkCaptionSize(), 9);  // no main window
    EXPECT_GT(one.width, 20);
    // Widths are whole pixel columns, so the ratio can only be near 2.
    EXPECT_NEAR(double(two.width) / one.width, 2, 0.3);
    EXPECT_TRUE(one.black);
    EXPECT_TRUE(two.black);
}

TEST_F(WebsiteControls, SearchTextBoxTurnedInsideOutLaysOutWithoutACrash)
{
    for (int alignment : {0, 1, 2, 7}) {
        SCOPED_TRACE(alignment);
        PathKindObject o(Kind(7));
        // The text box stays 0.5 inside the top and bottom, so a half-height of 0.3 gives top 0.5
        // - 0.3 = 0.2 and bottom -0.2: the box is inverted.
        o.symbol->SetHalfSize(Vec2<float>(25, 0.3f));
        o.symbol->pText->verticalAlignment = LAlignmentY(alignment);
        o.symbol->LayoutText();
        const LBoundingBox2T<float> box = o.symbol->GetTextBox();
        EXPECT_GT(box.top, box.bottom);
        const LBoundingBox2T<float>& b = o.symbol->GetTextBounds();
        EXPECT_FLOAT_EQ(b.left, -15);
        EXPECT_FLOAT_EQ(b.right, 15);
        EXPECT_TRUE(std::isfinite(b.top) && std::isfinite(b.bottom));
        // Alignment 7 takes the box as it is, from 0.2 to -0.2, and no paint can lie inside bounds
        // turned that way. The other three build their bounds from the text's height.
        if (alignment != 7) ExpectPaintInsideBounds(*o.node, true);
    }
}

// --- Registry ---

TEST_F(WebsiteControls, SharedEntriesHoldTheseKindsAndReportTheirHome)
{
    // Windows 11 holds the Button; the General entries 35 to 38 Rectangle, Hyperlink Text, Image
    // Placeholder and Search.
    const unsigned entries[][3] = {{32, 11, 1}, {34, 35, 0}, {34, 36, 4}, {34, 37, 5}, {34, 38, 7}};
    // A row reads: catalogue, slot in it, slot in catalogue 30.
    for (const auto& e : entries) {
        SCOPED_TRACE(std::to_string(e[0]) + "/" + std::to_string(e[1]));
        KDSymbolFactory* entry = KDSymbolLibrary::GetFactory(e[0], e[1]);
        ASSERT_NE(entry, nullptr);
        // A null cast result means that a real kind stands in this slot, not a placeholder.
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(entry), nullptr);
        EXPECT_NE(entry, Kind(e[2]));  // an object of its own
        EXPECT_EQ(entry->GetCatalogueIndex(), 30u);
        EXPECT_EQ(entry->GetIndexInCatalogue(), e[2]);
        EXPECT_STREQ(entry->GetName(), Kind(e[2])->GetName());
        PathKindObject o(entry);
        // The symbol names the Website factory as its own, not the shared entry that made it.
        EXPECT_EQ(o.symbol->GetFactory(), Kind(e[2]));
    }
}

// --- Pictures ---

TEST_F(WebsiteControls, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("WebsiteControls.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(30, 11, "website-controls", dark); });
}

// --- Files ---

using WebsiteControlFiles = CatalogueFiles;

TEST_F(WebsiteControlFiles, EveryKindSurvivesSaveAndLoad)
{
    ExpectKindsSurviveSaveAndLoad(PathKindPointers(Kinds()));
    ExpectKindsSurviveSaveAndLoad(PathKindPointers(Kinds()), true);
}

TEST_F(WebsiteControlFiles, RemovedCaptionsStayRemoved)
{
    // These are the three slots born with a caption, as the caption test lists them.
    for (unsigned slot : {1u, 4u, 7u}) ExpectRemovedDefaultTextStaysRemoved(30, slot);
}

TEST_F(WebsiteControlFiles, DocumentSavedWithPlaceholdersLoadsTheRealKinds)
{
    ExpectPlaceholdersLoadAsRealKinds(PathKindPointers(Kinds()));
}

// --- In the main window ---

using WebsiteControlsUserPath = CatalogueUserPath;

TEST_F(WebsiteControlsUserPath, ControlsPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(30, {0, 1, 2, 3, 4, 5, 6, 7}, "website-controls");
}
