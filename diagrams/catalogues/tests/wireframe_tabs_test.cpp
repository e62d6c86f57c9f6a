// The Website text that captions the tab panels and the menu bar (its box, its hidden kind, its
// paint of the text alone), and the item counts of the count-driven controls: what a count chunk
// may ask for and what adding and deleting a tab leave.
#include <gtest/gtest.h>

#include <climits>

#include "catalogues/symbol_wireframe_tabs.h"
#include "pathkind_fixture.h"

namespace {

TEST(WireframeWebsiteText, TextBoxKeepsInsideItsHalfSize)
{
    struct Case {
        float w, h;
        LBoundingBox2T<float> box;
    };
    // A half-height below 0.5 turns the box inside out.
    const Case cases[] = {
        {12, 5, {-9.6f, -4.5f, 9.6f, 4.5f}},
        {12.5f, 3.5f, {-10, -3, 10, 3}},
        {10, 0.2f, {-8, 0.3f, 8, -0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        KDSymbolWebsiteText text;
        text.vHalfSize = Vec2<float>(c.w, c.h);
        ExpectBoxNear(text.GetTextBox(), c.box);
    }
}

TEST(WireframeWebsiteText, KindIsHiddenFromTheCatalogues)
{
    KDSymbolFactory* factory = KDWebsiteTextFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, KDWebsiteTextFactory());
    EXPECT_STREQ(factory->GetName(), "Tab");
    EXPECT_EQ(factory->GetCatalogueIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(factory->GetIndexInCatalogue(), 0xFFFFFFFFu);
    PathKindObject o(factory);
    ASSERT_NE(o.symbol, nullptr);
    EXPECT_EQ(o.symbol->GetFactory(), factory);
    EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(12, 5));
    EXPECT_EQ(o.symbol->pText, nullptr);
    EXPECT_EQ(o.symbol->pFillBrush, nullptr);
    EXPECT_EQ(o.symbol->pStroke, nullptr);
    EXPECT_NE(dynamic_cast<KDSymbolWebsiteTextNode*>(o.node), nullptr);
}

// Fill and stroke are kept but never painted: the caption is its text.
TEST(WireframeWebsiteText, PaintsItsTextAlone)
{
    KDSymbolFactory* factory = KDWebsiteTextFactory();
    ExpectBoundsCoverPaint("Website text", factory, false);
    ExpectOneTextPaint("Website text", factory);
    PathKindObject o(factory);
    ASSERT_NE(o.node, nullptr);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    for (const RecordingPainter::Call& call : NodePathPaints(*o.node)) {
        SCOPED_TRACE(call.what);
        EXPECT_TRUE(call.points.empty());
    }
}

// Bounds and clicks take the half-size box, turned and placed with the caption.
TEST(WireframeWebsiteText, BoundsAndClicksTakeTheBox)
{
    PathKindObject o(KDWebsiteTextFactory());
    ASSERT_NE(o.node, nullptr);
    o.symbol->pStroke = PathKindStroke(0.1f);
    o.symbol->vPosition = Vec2<float>(100, 50);
    o.symbol->rRotation = Rot2<float>(0, 1);
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_NEAR(b.left, 95 - 0.05f, 1e-3f);
    EXPECT_NEAR(b.right, 105 + 0.05f, 1e-3f);
    EXPECT_NEAR(b.top, 38 - 0.05f, 1e-3f);
    EXPECT_NEAR(b.bottom, 62 + 0.05f, 1e-3f);
    const Mat2<float> view;
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(95, 50), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(90, 50), view, nullptr));
}

TEST(WireframeItemCount, CountChunkIsJudgedBeforeAnythingIsMade)
{
    struct Case {
        const char* what;
        int32_t stored;
        uint64_t room;
        bool countSeen;
        uint64_t taken;
    };
    const Case cases[] = {
        {"negative", -1, 100, false, 0},
        {"most negative", INT32_MIN, 100, false, 0},
        {"zero", 0, 100, false, 0},
        {"one", 1, 100, false, 1},
        {"three, as saved", 3, 3, false, 3},
        {"the cap", 1000, 5000, false, 1000},
        {"above the cap", 1001, 5000, false, 0},
        {"largest int", INT32_MAX, UINT64_MAX, false, 0},
        {"beyond the stream's room", 3, 2, false, 0},
        {"no room at all", 1, 0, false, 0},
        {"a second count chunk", 3, 100, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KDWireframeAcceptedCount(c.stored, c.room, c.countSeen), c.taken);
    }
}

TEST(WireframeItemCount, DeletingNeverTakesTheLastTab)
{
    struct Case {
        uint64_t count;
        bool remove;
        uint64_t after;
    };
    // A stored count of 0 (a refused one) must not wrap round to 2^64 - 1 tabs.
    const Case cases[] = {{3, false, 4}, {3, true, 2}, {2, true, 1}, {1, true, 1}, {0, true, 0}, {0, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.remove ? " less one" : " plus one"));
        EXPECT_EQ(KDWireframeTabCountAfter(c.count, c.remove), c.after);
    }
}

}  // namespace
