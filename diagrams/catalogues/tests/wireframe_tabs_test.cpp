// The Website text that captions the tab panels and the menu bar (its box, its hidden kind, its
// paint of the text alone), and the item counts of the count-driven controls: what a count chunk
// may ask for and what adding and deleting a tab leave.
#include <gtest/gtest.h>

#include <climits>

#include "catalogues/symbol_wireframe_tabs.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbollib.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "composite_doc_fixture.h"
#include "pathkind_fixture.h"
#include "uml_fixture.h"
#include "wireframe_order_checks.h"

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

// --- Tab panels ---

using WebsiteTabPanels = CatalogueFiles;

KDSymbolFactory* Website(unsigned index)
{
    return KDSymbolLibrary::GetFactory(30, index);
}

TEST_F(WebsiteTabPanels, CaptionsSitOnTheirTabs)
{
    struct Case {
        unsigned index;
        const char* name;
        Vec2<float> half;
        Vec2<float> caption;
        float x[3], y[3];
    };
    const Case cases[] = {
        {8, "Tab 1", {50, 40}, {12.5f, 3.5f}, {-37.5f, -37.5f, -37.5f}, {-28.8f, -21.8f, -14.8f}},
        {9, "Tab 2", {50, 30}, {10, 3.75f}, {-40, -20, 0}, {-26.25f, -26.25f, -26.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Website(c.index), nullptr);
        EXPECT_STREQ(Website(c.index)->GetName(), c.name);
        CompositeDoc<KDFixedComposite> d(Website(c.index), Vec2<float>(0, 0));
        ASSERT_NE(d.s, nullptr);
        EXPECT_EQ(d.s->vHalfSize, c.half);
        EXPECT_EQ(d.s->nChildSelectionMode, 1);
        EXPECT_EQ(d.s->arAnchors.size, 4u);
        EXPECT_EQ(d.s->pFillBrush, nullptr);
        EXPECT_EQ(ListOrder(*d.s), "cba");
        d.Sync();
        const char* const texts[3] = {"One", "Two", "Three"};
        for (unsigned k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const KDSymbol* caption = d.s->GetSlot(k);
            ASSERT_NE(dynamic_cast<const KDSymbolWebsiteText*>(caption), nullptr);
            EXPECT_EQ(TextOf(caption), texts[k]);
            EXPECT_NEAR(caption->vPosition.x, c.x[k], 1e-4);
            EXPECT_NEAR(caption->vPosition.y, c.y[k], 1e-4);
            EXPECT_NEAR(caption->vHalfSize.x, c.caption.x, 1e-4);
            EXPECT_NEAR(caption->vHalfSize.y, c.caption.y, 1e-4);
        }
        // A very low panel keeps its captions 0.1 high.
        d.s->SetHalfSize(Vec2<float>(50, 0.5f));
        d.s->nFigureStates |= kKDFigureStateResized;
        d.s->nStates |= kKDStateChanged;
        d.Sync();
        for (unsigned k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(d.s->GetSlot(k)->vHalfSize.y, 0.1f);
    }
}

TEST_F(WebsiteTabPanels, FreshPanelSavesReversedOrdersAndReadsBack)
{
    for (unsigned index : {8u, 9u}) {
        SCOPED_TRACE(index);
        CompositeDoc<KDFixedComposite> d(Website(index));
        const std::vector<unsigned char> blob = CompositeBlob(*d.s);
        EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8045, 0x8046, 0x8047, 0x9045, 0x9046, 0x9047}));
        EXPECT_EQ(BlobInts(blob), (std::vector<int32_t>{2, 1, 0}));
        CompositeDoc<KDFixedComposite> r(MadeComposite{CompositeRead(Website(index), blob)});
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(ListOrder(*r.s), "cba");
        EXPECT_EQ(TextOf(r.s->GetSlot(2)), "Three");
        EXPECT_EQ(CompositeBlob(*r.s), blob);
        // A lost order value lists its caption after the others.
        CompositeDoc<KDFixedComposite> lost(
            MadeComposite{CompositeRead(Website(index), GraphEditedBlob(blob, GraphSetInt(0x8046, 7)))});
        ASSERT_NE(lost.s, nullptr);
        EXPECT_EQ(ListOrder(*lost.s), "cab");
        GraphExpectChildrenOnce(*lost.s);
    }
}

// The two inactive tabs are grey with a black line 0.1 wide, whatever the panel's styles; the
// bounds take that line in, even under a thinner stroke or none.
TEST_F(WebsiteTabPanels, InactiveTabsAreGreyOutlinedInBlack)
{
    for (unsigned index : {8u, 9u}) {
        SCOPED_TRACE(index);
        ExpectBoundsCoverPaint(Website(index)->GetName(), Website(index));
        ExpectOneTextPaint(Website(index)->GetName(), Website(index));
        PathKindObject o(Website(index));
        ASSERT_NE(o.node, nullptr);
        bool grey = false, line = false;
        for (const RecordingPainter::Call& call : NodePathPaints(*o.node)) {
            const LGuiColorAlpha& colour = call.brush.colour;
            if (call.what == "FillPath" && colour.red >> 8 == 175 && colour.green >> 8 == 175 && colour.blue >> 8 == 175)
                grey = true;
            if (call.what == "DrawPath" && call.width == 0.1f && colour.red == 0 && colour.alpha == 255) line = true;
        }
        EXPECT_TRUE(grey);
        EXPECT_TRUE(line);
    }
}

TEST_F(WebsiteTabPanels, RegistryAndFilesHoldThePanels)
{
    // The Windows palette shows Tab 2 through an object of its own class.
    KDSymbolFactory* windows = KDSymbolLibrary::GetFactory(32, 19);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(typeid(*windows), typeid(*Website(9)));
    EXPECT_EQ(windows->GetCatalogueIndex(), 30u);
    EXPECT_EQ(windows->GetIndexInCatalogue(), 9u);
    static const PathKindExpect kinds[] = {
        {30, 8, "Tab 1", 50, 40, {}, 0, {}, {}, nullptr, nullptr, false},
        {30, 9, "Tab 2", 50, 30, {}, 0, {}, {}, nullptr, nullptr, false},
    };
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1]});
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1]}, true);
}

}  // namespace

namespace {

// --- Count-driven controls ---

using AndroidItemControls = CatalogueFiles;

KDSymbolFactory* Android(unsigned index)
{
    return KDSymbolLibrary::GetFactory(31, index);
}

TEST_F(AndroidItemControls, NewControlsFillThemselvesWithTheirItems)
{
    CompositeDoc<KDWireframeItemControl> list(Android(12), Vec2<float>(0, 0));
    ASSERT_NE(list.s, nullptr);
    EXPECT_STREQ(Android(12)->GetName(), "List View");
    list.Sync();
    ASSERT_EQ(list.s->GetItemCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const KDSymbol* row = list.s->GetItem(i);
        EXPECT_EQ(TextOf(row), "List Item");
        EXPECT_EQ(row->pText->horizontalAlignment, LAlignmentXLeft);
        EXPECT_NEAR(row->vHalfSize.x, 50, 1e-4);
        EXPECT_NEAR(row->vHalfSize.y, 25.f / 3, 1e-4);
        EXPECT_NEAR(row->vPosition.y, -25 + 25.f / 3 * float(2 * i + 1), 1e-4);
        ASSERT_NE(row->pStroke, nullptr);
        EXPECT_FLOAT_EQ(row->pStroke->fWidth, 0.1f);
        EXPECT_NE(row->pFillBrush, nullptr);
    }
    CompositeDoc<KDWireframeItemControl> grid(Android(13), Vec2<float>(0, 0));
    ASSERT_NE(grid.s, nullptr);
    EXPECT_STREQ(Android(13)->GetName(), "Grid View");
    grid.Sync();
    ASSERT_EQ(grid.s->GetItemCount(), 9u);
    const float cw = 50.f / 3, ch = 25.f / 3;
    for (unsigned i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const KDSymbol* cell = grid.s->GetItem(i);
        EXPECT_EQ(TextOf(cell), "Item");
        EXPECT_NEAR(cell->vHalfSize.x, cw, 1e-4);
        EXPECT_NEAR(cell->vHalfSize.y, ch, 1e-4);
        EXPECT_NEAR(cell->vPosition.x, cw - 50 + 2 * cw * float(i % 3), 1e-3);
        EXPECT_NEAR(cell->vPosition.y, ch - 25 + 2 * ch * float(i / 3), 1e-3);
    }
}

TEST_F(AndroidItemControls, SavedCountPlacesAndRecordsReadBack)
{
    CompositeDoc<KDWireframeItemControl> list(Android(12));
    const std::vector<unsigned char> blob = CompositeBlob(*list.s);
    EXPECT_EQ(BlobInts(blob), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x9070, 0x9069, 0x8069, 0x9069, 0x8069, 0x9069, 0x8069}));
    CompositeDoc<KDWireframeItemControl> r(MadeComposite{CompositeRead(Android(12), blob)});
    ASSERT_NE(r.s, nullptr);
    EXPECT_EQ(CompositeBlob(*r.s), blob);

    // Ten cells read from a file: three columns, four rows, the last below the lower edge.
    CompositeDoc<KDWireframeItemControl> ten(Android(13), Vec2<float>(0, 0));
    ten.s->UpdateItemsTo(10);
    CompositeDoc<KDWireframeItemControl> g(MadeComposite{CompositeRead(Android(13), CompositeBlob(*ten.s))});
    ASSERT_NE(g.s, nullptr);
    ASSERT_EQ(g.s->GetItemCount(), 10u);
    g.s->vPosition = Vec2<float>(0, 0);
    g.s->nStates |= kKDStateChanged;
    g.Sync();
    EXPECT_NEAR(g.s->GetItem(9)->vPosition.x, g.s->GetItem(0)->vPosition.x, 1e-4);
    EXPECT_GT(g.s->GetItem(9)->vPosition.y, 25);

    static const PathKindExpect kinds[] = {
        {31, 12, "List View", 50, 25, {}, 0, {}, {}, nullptr, nullptr, false},
        {31, 13, "Grid View", 50, 25, {}, 0, {}, {}, nullptr, nullptr, false},
        {30, 10, "Tab Bar", 30, 7, {}, 0, {}, {}, nullptr, nullptr, false},
    };
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1], &kinds[2]});
}

// Tabs are added at the right with the width of the last and taken from the right; the count
// never reaches 0.
TEST_F(AndroidItemControls, TabBarGrowsAndShrinksAtItsRightEnd)
{
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(30, 10);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetName(), "Tab Bar");
    CompositeDoc<KDSymbolWebsiteTabBarKind> bar(f, Vec2<float>(0, 0));
    ASSERT_NE(bar.s, nullptr);
    bar.Sync();
    ASSERT_EQ(bar.s->GetTabCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(TextOf(bar.s->GetItem(i)), "Tab");
        EXPECT_NEAR(bar.s->GetItem(i)->vPosition.x, -20 + 20 * float(i), 1e-4);
        EXPECT_NEAR(bar.s->GetItem(i)->vHalfSize.x, 10, 1e-4);
        EXPECT_NEAR(bar.s->GetItem(i)->vHalfSize.y, 7, 1e-4);
    }
    bar.s->UpdateTabs(4);
    bar.Sync();
    EXPECT_NEAR(bar.s->vHalfSize.x, 40, 1e-4);
    for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(bar.s->GetItem(i)->vHalfSize.x, 10, 1e-4);
    bar.s->UpdateTabs(3);
    bar.Sync();
    EXPECT_NEAR(bar.s->vHalfSize.x, 30, 1e-4);
    EXPECT_EQ(bar.s->GetTabCount(), 3u);
    GraphExpectChildrenOnce(*bar.s);
    unsigned children = 0;
    for (const KDObject* o = bar.s->pFirstChild; o; o = o->pNextSibling) ++children;
    EXPECT_EQ(children, 3u);
    bar.s->UpdateTabs(0);
    EXPECT_EQ(bar.s->GetTabCount(), 3u);
}

// Bad counts are refused before anything is made and the control is read with no items; every
// item made is linked once, those without a place after the others.
TEST_F(AndroidItemControls, CraftedStreamsLoadAsTheGuardsSay)
{
    const GraphEdit twoCounts = [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
        GraphPutChunk(w, c);
        if (c.id == 0x9070) w.WriteInt(0x9070, 5);
    };
    struct Case {
        const char* what;
        GraphEdit edit;
        uint64_t items;
        const char* order;  // items in list order, by vector index
    };
    const Case cases[] = {
        {"intact", GraphKeepAll(), 3, "210"},
        {"count -1", GraphSetInt(0x9070, -1), 0, ""},
        {"count 0", GraphSetInt(0x9070, 0), 0, ""},
        {"count 2^31 - 1", GraphSetInt(0x9070, INT32_MAX), 0, ""},
        {"a second count chunk", twoCounts, 3, "210"},
        {"every place out of range", GraphSetInt(0x9069, 7), 3, "012"},
        {"records beyond the count", GraphSetInt(0x9070, 2), 2, "10"},
    };
    CompositeDoc<KDWireframeItemControl> list(Android(12));
    const std::vector<unsigned char> blob = CompositeBlob(*list.s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeDoc<KDWireframeItemControl> r(MadeComposite{CompositeRead(Android(12), GraphEditedBlob(blob, c.edit))});
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(r.s->GetItemCount(), c.items);
        std::string order;
        for (const KDObject* o = r.s->pFirstChild; o; o = o->pNextSibling)
            for (uint64_t i = 0; i < r.s->GetItemCount(); ++i)
                if (r.s->GetItem(i) == o) order += char('0' + i);
        EXPECT_EQ(order, c.order);
        GraphExpectChildrenOnce(*r.s);
        r.Sync();
        (void)CompositeBlob(*r.s);
    }
}

}  // namespace

namespace {

using WebsiteTabPanelsUserPath = CatalogueUserPath;

TEST_F(WebsiteTabPanelsUserPath, PanelsPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(30, {8, 9}, "website-tab-panels");
}

}  // namespace
