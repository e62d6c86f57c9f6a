// Template thumbnails: the page's place in the square, unreadable templates, the order in which
// the slots arrive, and a category change while the thread renders.
#include <gtest/gtest.h>

#include <utility>

#include "dialogtest.h"
#include "llib/graphics/imagebuffer.h"
#include "template_fixture.h"

namespace {

using ScriptedChooser = VGScriptedDialog<KDTemplateDialog>;

// Straight-alpha pixel at (x, y) of a B8G8R8A8 picture is opaque white.
bool OpaqueWhite(const LImageBuffer& p, int x, int y)
{
    const unsigned char* px = p.GetData() + uint64_t(y) * p.rowBytes + 4 * uint64_t(x);
    return px[0] > 250 && px[1] > 250 && px[2] > 250 && px[3] == 255;
}

class TemplateThumbnails : public VGTemplateTest {
protected:
    void SetUp() override
    {
        VGTemplateTest::SetUp();
        KDTemplateEmbeddedDlg::pPackageCheckHook = [](KDTemplateEmbeddedDlg&) {};
        KDTemplateEmbeddedDlg::pThumbnailHook = [](KDTemplateEmbeddedDlg& grid, unsigned index) {
            // The item's own path names its category.
            const std::string path = grid.GetItemPath(int(index));
            const bool uml = path.find("/Templates/uml/") != std::string::npos;
            arrivals.emplace_back(uml ? "uml" : "other", index);
        };
        arrivals.clear();
    }
    void TearDown() override
    {
        KDTemplateEmbeddedDlg::pPackageCheckHook = nullptr;
        KDTemplateEmbeddedDlg::pThumbnailHook = nullptr;
        VGTemplateTest::TearDown();
    }
    static inline std::vector<std::pair<std::string, unsigned>> arrivals;
};

TEST_F(TemplateThumbnails, LandscapePageTouchesTheSideMarginsAndIsCentredVertically)
{
    const std::string path = PutDocument("flowchart", "Wide_1.0.vgd", 297, 210);
    LImageBuffer picture;
    // S = 142, m = 16, t = 7: F = 329 mm drawn into 142 pixels; the margin is 6.9 pixels.
    ASSERT_TRUE(KDRenderTemplateThumbnail(path.c_str(), 142, 16, 7, picture));
    ASSERT_EQ(picture.GetFormat().GetWidthPixels(), 142);
    const int mid = 71;
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < 142; ++x)
        if (OpaqueWhite(picture, x, mid)) {
            if (left < 0) left = x;
            right = x;
        }
    for (int y = 0; y < 142; ++y)
        if (OpaqueWhite(picture, mid, y)) {
            if (top < 0) top = y;
            bottom = y;
        }
    EXPECT_NEAR(left, 7, 1);
    EXPECT_NEAR(141 - right, 7, 1);
    EXPECT_NEAR(top, 142 * (329 - 210) / 2 / 329.0, 1);
    EXPECT_NEAR(top, 141 - bottom, 1);
    // The template's symbols are drawn on the page.
    int inked = 0;
    for (int y = top + 2; y < bottom - 2; ++y)
        for (int x = left + 2; x < right - 2; ++x) inked += !OpaqueWhite(picture, x, y);
    EXPECT_GT(inked, 15);
    // Outside the page and its shadow the picture stays transparent.
    EXPECT_EQ(picture.GetData()[3], 0);
}

TEST_F(TemplateThumbnails, UnreadableTemplateIsNotRendered)
{
    const std::string broken = Put("flowchart", "Broken.vgd", "not a document at all");
    LImageBuffer picture;
    EXPECT_FALSE(KDRenderTemplateThumbnail(broken.c_str(), 142, 16, 7, picture));
    EXPECT_FALSE(KDRenderTemplateThumbnail((root + "/missing.vgd").c_str(), 142, 16, 7, picture));
    KDTemplateThumbnailGenerator generator;
    generator.SetUnit(8);
    generator.Prepare({broken}, 1);
    EXPECT_FALSE(generator.TemplateThumbnailGenerate(broken.c_str(), 1));
    EXPECT_TRUE(generator.thumbnails[0].IsEmpty());
}

TEST_F(TemplateThumbnails, SlotsReplaceTheirPlaceholdersInGridOrder)
{
    VG_REQUIRE_GTK();
    PutDocument("flowchart", "A_1.0.vgd", 210, 297);
    Put("flowchart", "B broken.vgd", "garbage");
    PutDocument("flowchart", "C_1.0.vgd", 297, 210);
    PutDocument("flowchart", "D_1.0.vgd", 210, 297);
    ScriptedChooser d(true, 0);
    d.script = [](ScriptedChooser& d) {
        // The broken template's slot never comes; the last one does, after the others.
        ASSERT_TRUE(VGTestWaitFor([&] { return !arrivals.empty() && arrivals.back().second == 4; }));
        EXPECT_EQ(d.grid.nThumbnailsArrived, 3);
        EXPECT_TRUE(d.grid.generator.thumbnails[1].IsEmpty());
        EXPECT_FALSE(d.grid.generator.thumbnails[0].IsEmpty());
        d.Close(kCmdCancel);
    };
    (void)d.Open(nullptr, "Vellumgraph", 126, 42, 126, 20, 0, 0);
    std::vector<unsigned> order;
    for (const auto& a : arrivals) order.push_back(a.second);
    EXPECT_EQ(order, (std::vector<unsigned>{1, 3, 4}));
}

// The category changes while the first category renders: once the new category's only
// thumbnail has come, every notification of the old fill was delivered before it (they arrive
// in the order posted), and none of them reached the grid.
TEST_F(TemplateThumbnails, NothingOfTheOldFillArrivesAfterARefill)
{
    VG_REQUIRE_GTK();
    for (int i = 0; i < 8; ++i) PutDocument("flowchart", "Flow " + std::to_string(i) + "_1.0.vgd", 297, 210);
    PutDocument("uml", "Class_1.0.vgd", 210, 297);
    ScriptedChooser d(true, 0);
    d.script = [](ScriptedChooser& d) {
        ASSERT_TRUE(VGTestWaitFor([&] { return !arrivals.empty(); }));
        d.LVSetCurSel(kKDTemplateCategoryList, 1);
        d.CmShowSelectedDiagramTemplates();
        ASSERT_TRUE(VGTestWaitFor([&] { return !arrivals.empty() && arrivals.back().first == "uml"; }));
        EXPECT_EQ(d.grid.nThumbnailsArrived, 1);
        EXPECT_EQ(d.grid.ISLGetCount(kKDTemplateGrid), 2);
        d.Close(kCmdCancel);
    };
    (void)d.Open(nullptr, "Vellumgraph", 126, 42, 126, 20, 0, 0);
    size_t uml = 0;
    for (const auto& a : arrivals) uml += a.first == "uml" ? 1 : 0;
    EXPECT_EQ(uml, 1u);
    EXPECT_EQ(arrivals.back(), (std::pair<std::string, unsigned>("uml", 1)));
}

}  // namespace
