// The 29 connector palette entries: their classes, their icons against reference sheets in both
// themes (a 4:3 cell, a 2:1 cell and a double-density screen), the curved head's tilt, the
// Found Message dot in a wide cell, where each label box puts its text, and the text colour a
// drawing leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "catalogue_checks.h"
#include "connectorlib.h"
#include "documentview.h"
#include "llib/gtk/imagebufferpainter.h"

#include "../../tests/sitecanvas.h"

namespace {

class ConnectorEntries : public ::testing::Test {
protected:
    void SetUp() override { KDConnectorLibrary::Init(); }
    void TearDown() override { KDConnectorLibrary::Shutdown(); }

    static KDCatalogueConnector* Entry(KDConnectorType type)
    {
        return KDConnectorLibrary::pInst->GetConnectorOfType(type);
    }
    // The icon of one type alone, its cell placed at (x, 0) of a transparent canvas.
    static void Draw(SiteCanvas& canvas, KDConnectorType type, float x, float w, float h)
    {
        LMatrix<float> cell;
        cell.m30 = x;
        LPaintSurface::TransformReset(canvas.Context(), cell);
        Entry(type)->DrawIcon(canvas.Context(), w, h);
    }
};

const LGuiColorAlpha kRed(0xFF00, 0, 0, 255);
const LGuiColorAlpha kWhite(0xFF00, 0xFF00, 0xFF00, 255);

// Cell x of a normalised coordinate, and cell y.
int Px(float x, float w) { return int((x + 1) * w / 2); }
int Py(float y, float h) { return int((y + 1) * h / 2); }

}  // namespace

TEST_F(ConnectorEntries, EachTypeHasItsOwnEntryClass)
{
    const char* const classes[29] = {
        "KDCatalogueConnectorBasicStraight",         "KDCatalogueConnectorBasicOrthogonal",
        "KDCatalogueConnectorBasicCurve",            "KDCatalogueConnectorBasicOrthogonalRounded",
        "KDConnectorStraightYes",                    "KDConnectorStraightNo",
        "KDConnectorOrthogonalYes",                  "KDConnectorOrthogonalNo",
        "KDCatalogueConnectorBasicFamilyTreeMarried", "KDCatalogueConnectorBasicFamilyTreeDivorced",
        "KDConnectorOne",                            "KDConnectorMany",
        "KDConnectorParticipation",                  "KDConnectorFoundMessage1",
        "KDConnectorFoundMessage2",                  "KDConnectorReturn",
        "KDConnectorAssociation1",                   "KDConnectorAggregation1",
        "KDConnectorComposition1",                   "KDConnectorDependency",
        "KDConnectorGeneralization",                 "KDConnectorAssociation2",
        "KDConnectorInnerClass",                     "KDConnectorImplementation",
        "KDConnectorAggregation2",                   "KDConnectorComposition2",
        "KDConnectorAssociation3",                   "KDCatalogueConnectorVSMManualInformation",
        "KDCatalogueVSMElectronicInformation",
    };
    for (KDConnectorType t = 1; t <= 29; ++t) {
        SCOPED_TRACE(t);
        KDCatalogueConnector* entry = Entry(t);
        ASSERT_NE(entry, nullptr);
        const std::string mangled = typeid(*entry).name();
        const std::string name = classes[t - 1];
        // The mangled name ends with the class's length and name.
        const std::string tail = std::to_string(name.size()) + name;
        EXPECT_EQ(mangled.substr(mangled.size() - std::min(mangled.size(), tail.size())), tail);
        // Every entry draws something in its cell.
        SiteCanvas canvas(40, 30, 0);
        Draw(canvas, t, 0, 40, 30);
        int painted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) painted += canvas.At(x, y).GetAlpha() > 0;
        EXPECT_GT(painted, 20);
    }
}

TEST_F(ConnectorEntries, TheCurvedHeadPointsAlongItsUnnormalisedDirection)
{
    // The head's back corners lie at (0.436, 0.29) and (0.364, 0.53): one probe lies only in the
    // tilted triangle, the other only in one pointing along (1, 0).
    const float w = 300, h = 300;
    SiteCanvas canvas(300, 300, 0);
    Draw(canvas, 3, 0, w, h);
    EXPECT_EQ(canvas.At(Px(0.45f, w), Py(0.34f, h)).GetAlpha(), 255);
    EXPECT_EQ(canvas.At(Px(0.6f, w), Py(0.45f, h)).GetAlpha(), 255);
    EXPECT_EQ(canvas.At(Px(0.45f, w), Py(0.58f, h)).GetAlpha(), 0);
}

TEST_F(ConnectorEntries, TheFoundMessageDotIsAnEllipseInAWideCell)
{
    // Centre (12, 34.5), radii 9 and 4.5 pixels in a 120 x 60 cell.
    SiteCanvas canvas(120, 60, 0);
    Draw(canvas, 14, 0, 120, 60);
    EXPECT_GT(canvas.At(4, 34).GetAlpha(), 128);   // left of the line's start: only the wide dot
    EXPECT_EQ(canvas.At(12, 31).GetAlpha(), 255);  // filled above the line
    EXPECT_EQ(canvas.At(12, 27).GetAlpha(), 0);    // a round dot of radius 9 would reach here
    // Found Message 2 has no dot.
    SiteCanvas plain(120, 60, 0);
    Draw(plain, 15, 0, 120, 60);
    EXPECT_EQ(plain.At(4, 34).GetAlpha(), 0);
    EXPECT_EQ(plain.At(12, 31).GetAlpha(), 0);
}

TEST_F(ConnectorEntries, LabelsAreCentredInTheirBoxes)
{
    // Boxes in an 80 x 60 cell drawn at x = 40 of the canvas, so that box E (from -8) shows.
    struct Case {
        KDConnectorType type;
        const char* box;
        float cx, cy;  // the box's centre on the canvas
    };
    const Case cases[] = {
        {5, "A", 40 + 40, 6 + 15},  {7, "B", 40 + 60, 9 + 18}, {8, "C", 40 + 8 + 60, 9 + 18},
        {16, "D", 40 + 8 + 40, 9 + 15}, {20, "E", 40 - 8 + 40, 9 + 15}, {28, "F", 40 + 40, 6 + 15},
    };
    ScopedBackingScale scale(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        SiteCanvas canvas(200, 60, 0);
        canvas.Context().textColour = kRed;
        Draw(canvas, c.type, 40, 80, 60);
        double sumX = 0, sumY = 0, weight = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                const LPixelColour p = canvas.At(x, y);
                if (p.GetAlpha() < 64 || p.GetRed() < p.GetBlue() + 60) continue;  // not the text's red
                sumX += (x + 0.5) * p.GetAlpha();
                sumY += (y + 0.5) * p.GetAlpha();
                weight += p.GetAlpha();
            }
        }
        ASSERT_GT(weight, 0);
        EXPECT_NEAR(sumX / weight, c.cx, 2.5);
        EXPECT_NEAR(sumY / weight, c.cy, 3.0);
    }
}

// The 29 icons side by side at 40 x 30, 60 x 30 and, on a double-density screen, 80 x 60, against
// the references kept beside these tests; then the text colour a label leaves in the context.
// The theme is decided once a process, so both checks share the one child of the dark theme.
TEST_F(ConnectorEntries, IconsMatchTheirReferencesAndLabelsLeaveTheThemeTextColour)
{
    const char* const test = "ConnectorEntries.IconsMatchTheirReferencesAndLabelsLeaveTheThemeTextColour";
    ExpectIconsInBothThemes(test, [](bool dark) {
        struct Sheet {
            int w, h;
            double scale;
        };
        const Sheet sheets[] = {{40, 30, 1}, {60, 30, 1}, {80, 60, 2}};
        for (const Sheet& s : sheets) {
            const std::string name = "connectors-" + std::to_string(s.w) + "x" + std::to_string(s.h) +
                                     (s.scale > 1 ? "-scale2" : "") + (dark ? "-dark" : "-light");
            SCOPED_TRACE(name);
            ScopedBackingScale scale(s.scale);
            LImageBuffer sheet(LImageFormat(B8G8R8A8, 29 * s.w, s.h, false), true);
            sheet.ClearBlackTransparent();
            {
                LImageBufferPainterDirect surface(sheet);
                for (KDConnectorType t = 1; t <= 29; ++t) {
                    LMatrix<float> cell;
                    cell.m30 = float(t - 1) * float(s.w);
                    LPaintSurface::TransformReset(surface.context, cell);
                    Entry(t)->DrawIcon(surface.context, float(s.w), float(s.h));
                }
            }
            // The references live beside these tests, not in the program's shared folder.
            const std::string reference = "../../../catalogues/tests/data/golden/connectors/" + name;
            EXPECT_TRUE(VGGoldenMatches(sheet, reference.c_str(), 24, 8));
        }

        SiteCanvas canvas(80, 30, 0);
        LPaintContext& context = canvas.Context();
        context.textColour = kRed;
        Entry(1)->DrawIcon(context, 40, 30);  // no label: the colour is not touched
        EXPECT_TRUE(context.textColour == kRed);
        Entry(12)->DrawIcon(context, 40, 30);
        EXPECT_TRUE(context.textColour == (dark ? kWhite : kRed));
        // The label itself shows in that colour: "N" above the line's middle.
        bool seen = false;
        for (int y = 0; y < 14 && !seen; ++y) {
            for (int x = 14; x < 26 && !seen; ++x) {
                const LPixelColour p = canvas.At(x, y);
                seen = p.GetAlpha() > 128 && (dark ? p.GetGreen() > 200 && p.GetBlue() > 200
                                                   : p.GetRed() > 200 && p.GetBlue() < 60);
            }
        }
        EXPECT_TRUE(seen);
    });
}
