// The Website text that captions the tab panels and the menu bar (its box, its hidden kind, its
// paint of the text alone), and the item counts of the count-driven controls: what a count chunk
// may ask for and what adding and deleting a tab leave.
#include <gtest/gtest.h>

#include <climits>

#include "catalogues/symbol_wireframe_tabs.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "commands_style.h"
#include "../../tests/context_menu_testing.h"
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

// The text box takes 0.8 of the half-width and the half-height less 0.5: 12 x 5 gives 9.6 x 4.5.
// At a half-height of 0.2 the subtraction gives -0.3, so top and bottom change places; the last
// case pins that result down.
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

// Both calls must return the same factory object, since symbols are compared by factory pointer.
// The index 0xFFFFFFFF in both places means the kind has no cell in a catalogue, so it can't be
// found by catalogue and index.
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
    // A caption made on its own is bare: no text, fill or stroke. The words "One", "Two" and
    // "Three" appear only on captions that a panel has made.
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
    // A new caption has neither fill nor stroke, so both are set here; otherwise their absence
    // from the painting would prove nothing.
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    o.symbol->pStroke = PathKindStroke(1);
    for (const RecordingPainter::Call& call : NodePathPaints(*o.node)) {
        SCOPED_TRACE(call.what);
        // A fill or an outline would be recorded with the points of its path. Calls without points
        // are the ones a caption's text may leave.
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
    // The quarter turn swaps the half sizes 12 x 5, so the box runs from 95 to 105 across and from
    // 38 to 62 down. Half of the 0.1 stroke is then added on each side.
    o.symbol->rRotation = Rot2<float>(0, 1);
    const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
    EXPECT_NEAR(b.left, 95 - 0.05f, 1e-3f);
    EXPECT_NEAR(b.right, 105 + 0.05f, 1e-3f);
    EXPECT_NEAR(b.top, 38 - 0.05f, 1e-3f);
    EXPECT_NEAR(b.bottom, 62 + 0.05f, 1e-3f);
    const Mat2<float> view;
    // The left edge itself counts as a hit. The second point, (90, 50), would lie inside the
    // unturned box, which reaches from 88 to 112, so its miss shows that the turn is taken into
    // account.
    EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(95, 50), view, nullptr));
    EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(90, 50), view, nullptr));
}

// KDWireframeAcceptedCount returns the stored count, or 0 when it refuses it. To be taken, a count
// must lie from 1 to 1000, must not exceed the room given, and must be the first count seen.
TEST(WireframeItemCount, CountChunkIsJudgedBeforeAnythingIsMade)
{
    struct Case {
        const char* what;
        int32_t stored;
        uint64_t room;
        bool countSeen;
        uint64_t taken;
    };
    // The cases stand on both sides of each limit: 1000 is taken and 1001 refused, 3 fits a room
    // of 3 but not one of 2. The largest int comes with unlimited room, so the cap alone has to
    // stop it.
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

// Adding gives one more and deleting one less, but deleting stops at 1. From 0, adding gives 1,
// which is how a bar that was read with no items gets its first tab.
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

// Tab 1 stacks its captions down the left side: all at x = -50 + 12.5 = -37.5, and 7 apart, twice
// their half-height of 3.5. Tab 2 sets them side by side along the top edge, at y = -30 + 3.75 =
// -26.25 and 20 apart, twice their half-width of 10.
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
        // A fresh panel links its captions last slot first, so slot 2 heads the child list. The
        // saved order values in the next test follow from this.
        EXPECT_EQ(ListOrder(*d.s), "cba");
        d.Sync();
        const char* const texts[3] = {"One", "Two", "Three"};
        for (unsigned k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const KDSymbol* caption = d.s->GetSlot(k);
            // The dynamic cast does two jobs: it fails on an empty slot and on a caption of
            // another kind.
            ASSERT_NE(dynamic_cast<const KDSymbolWebsiteText*>(caption), nullptr);
            EXPECT_EQ(TextOf(caption), texts[k]);
            EXPECT_NEAR(caption->vPosition.x, c.x[k], 1e-4);
            EXPECT_NEAR(caption->vPosition.y, c.y[k], 1e-4);
            EXPECT_NEAR(caption->vHalfSize.x, c.caption.x, 1e-4);
            EXPECT_NEAR(caption->vHalfSize.y, c.caption.y, 1e-4);
        }
        // A very low panel keeps its captions 0.1 high.
        d.s->SetHalfSize(Vec2<float>(50, 0.5f));
        // Both flags are raised by hand after the size is set, so that Sync treats the panel as
        // resized and lays its captions out again. The least size checked below is a half-height.
        d.s->nFigureStates |= kKDFigureStateResized;
        d.s->nStates |= kKDStateChanged;
        d.Sync();
        for (unsigned k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(d.s->GetSlot(k)->vHalfSize.y, 0.1f);
    }
}

// Each order value is a caption's place in the child list. Slot 0 is saved with 2 and slot 2 with
// 0, which reads back as "cba".
TEST_F(WebsiteTabPanels, FreshPanelSavesReversedOrdersAndReadsBack)
{
    for (unsigned index : {8u, 9u}) {
        SCOPED_TRACE(index);
        CompositeDoc<KDFixedComposite> d(Website(index));
        const std::vector<unsigned char> blob = CompositeBlob(*d.s);
        // The three order chunks come first, in slot order, and then the three others. The ints of
        // the stream are therefore the order values alone.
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
        // Fill and line arrive as separate paint calls among others, so each is looked for over
        // the whole recording and the order does not matter.
        bool grey = false, line = false;
        for (const RecordingPainter::Call& call : NodePathPaints(*o.node)) {
            const LGuiColorAlpha& colour = call.brush.colour;
            // Colour channels carry their eight bits in the high byte, hence the shift before
            // comparing with 175. Alpha is plain eight bits and is compared with 255 directly.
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
    // Dereferencing makes typeid look at the objects' real classes and not at the pointer type,
    // which would be KDSymbolFactory for both.
    EXPECT_EQ(typeid(*windows), typeid(*Website(9)));
    // Although it was fetched from cell 19 of catalogue 32, the factory reports its home, cell 9
    // of catalogue 30.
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

// The list divides its height evenly among three rows: half-height 25 / 3, centres at -16.67, 0
// and 16.67. The grid does the same with its width and height for nine cells.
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
        // Cells run row by row: the remainder by 3 gives the column and the quotient the row. Cell
        // 5 is in column 2 of row 1, so its centre is at (33.33, 0).
        EXPECT_NEAR(cell->vPosition.x, cw - 50 + 2 * cw * float(i % 3), 1e-3);
        EXPECT_NEAR(cell->vPosition.y, ch - 25 + 2 * ch * float(i / 3), 1e-3);
    }
}

TEST_F(AndroidItemControls, SavedCountPlacesAndRecordsReadBack)
{
    CompositeDoc<KDWireframeItemControl> list(Android(12));
    const std::vector<unsigned char> blob = CompositeBlob(*list.s);
    // The first int is the count, 3. The others are the items' places in the child list, so item 0
    // is listed last.
    EXPECT_EQ(BlobInts(blob), (std::vector<int32_t>{3, 2, 1, 0}));
    // The count chunk leads, so the reader can judge it before it meets an item. Then each item
    // has its place, 0x9069, followed by its record, 0x8069.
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
    // The control is moved to the origin, so that its lower edge lies at y = 25, and is marked
    // changed so that Sync places the cells from there.
    g.s->vPosition = Vec2<float>(0, 0);
    g.s->nStates |= kKDStateChanged;
    g.Sync();
    EXPECT_NEAR(g.s->GetItem(9)->vPosition.x, g.s->GetItem(0)->vPosition.x, 1e-4);
    // Cell 9 is the first in a fourth row. With the height of three rows kept, its centre is at
    // 8.33 - 25 + 3 * 16.67 = 33.33. If four rows were squeezed into the control it would stay
    // above 25.
    EXPECT_GT(g.s->GetItem(9)->vPosition.y, 25);

    static const PathKindExpect kinds[] = {
        {31, 12, "List View", 50, 25, {}, 0, {}, {}, nullptr, nullptr, false},
        {31, 13, "Grid View", 50, 25, {}, 0, {}, {}, nullptr, nullptr, false},
        {30, 10, "Tab Bar", 30, 7, {}, 0, {}, {}, nullptr, nullptr, false},
    };
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1], &kinds[2]});
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1], &kinds[2]}, true);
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
        // Three tabs share the half-width of 30, so each has a half-width of 10 and the centres
        // are at -20, 0 and 20. Each is as high as the bar.
        EXPECT_NEAR(bar.s->GetItem(i)->vPosition.x, -20 + 20 * float(i), 1e-4);
        EXPECT_NEAR(bar.s->GetItem(i)->vHalfSize.x, 10, 1e-4);
        EXPECT_NEAR(bar.s->GetItem(i)->vHalfSize.y, 7, 1e-4);
    }
    bar.s->UpdateTabs(4);
    bar.Sync();
    // The tabs keep their width and the bar grows to make room: 4 * 10 = 40. Taking one away
    // brings it back to 30.
    EXPECT_NEAR(bar.s->vHalfSize.x, 40, 1e-4);
    for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(bar.s->GetItem(i)->vHalfSize.x, 10, 1e-4);
    bar.s->UpdateTabs(3);
    bar.Sync();
    EXPECT_NEAR(bar.s->vHalfSize.x, 30, 1e-4);
    EXPECT_EQ(bar.s->GetTabCount(), 3u);
    GraphExpectChildrenOnce(*bar.s);
    // The list is counted link by link, because a removed tab could be gone from the item vector
    // and still hang in the child list.
    unsigned children = 0;
    for (const KDObject* o = bar.s->pFirstChild; o; o = o->pNextSibling) ++children;
    EXPECT_EQ(children, 3u);
    // A request for 0 tabs is ignored altogether; the bar keeps all three and is not cut down to
    // one.
    bar.s->UpdateTabs(0);
    EXPECT_EQ(bar.s->GetTabCount(), 3u);
}

// The items of a control in list order, by their index in its item vector.
template <class Control>
std::string ItemListOrder(const Control& c)
{
    // Children are matched to items by address, and a child that is no item adds nothing. The
    // index is written as one digit, so the result is readable for up to ten items.
    std::string order;
    for (const KDObject* o = c.pFirstChild; o; o = o->pNextSibling)
        for (uint64_t i = 0; i < c.GetItemCount(); ++i)
            if (c.GetItem(i) == o) order += char('0' + i);
    return order;
}

// Bad counts are refused before anything is made and the control is read with no items; every
// item made is linked once, those without a place after the others.
template <class Control>
void ExpectCraftedStreamsLoadAsTheGuardsSay(KDSymbolFactory* factory)
{
    // An edit is handed each chunk and writes what shall stand in its place. This one copies them
    // all and puts a second count of 5 right after the first, so the reader meets the true count
    // before the other.
    const GraphEdit twoCounts = [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
        GraphPutChunk(w, c);
        if (c.id == 0x9070) w.WriteInt(0x9070, 5);
    };
    // An edit to the saved stream and what reading it must give: the number of items made and
    // their order in the child list.
    struct Case {
        const char* what;
        GraphEdit edit;
        uint64_t items;
        const char* order;  // items in list order, by vector index
    };
    // Places that are all out of range leave the items in the order they were made, "012". With
    // the count cut to 2 the third record is left out; items 0 and 1 still have the stored places
    // 2 and 1, so item 1 comes first: "10".
    const Case cases[] = {
        {"intact", GraphKeepAll(), 3, "210"},
        {"count -1", GraphSetInt(0x9070, -1), 0, ""},
        {"count 0", GraphSetInt(0x9070, 0), 0, ""},
        {"count 2^31 - 1", GraphSetInt(0x9070, INT32_MAX), 0, ""},
        {"a second count chunk", twoCounts, 3, "210"},
        {"every place out of range", GraphSetInt(0x9069, 7), 3, "012"},
        {"records beyond the count", GraphSetInt(0x9070, 2), 2, "10"},
    };
    ASSERT_NE(factory, nullptr);
    CompositeDoc<Control> fresh(factory);
    ASSERT_NE(fresh.s, nullptr);
    const std::vector<unsigned char> blob = CompositeBlob(*fresh.s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeDoc<Control> r(MadeComposite{CompositeRead(factory, GraphEditedBlob(blob, c.edit))});
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(r.s->GetItemCount(), c.items);
        EXPECT_EQ(ItemListOrder(*r.s), c.order);
        GraphExpectChildrenOnce(*r.s);
        // This also puts the controls without items through a layout, where a division by the item
        // count or a look at the last item would do harm.
        r.Sync();
        const std::vector<unsigned char> again = CompositeBlob(*r.s);
        // A control without items must save its count chunk and nothing else; no record from the
        // refused stream may reappear.
        if (c.items == 0) EXPECT_EQ(BlobChunkIds(again), std::vector<uint16_t>{0x9070});
    }
}

TEST_F(AndroidItemControls, CraftedStreamsLoadAsTheGuardsSay)
{
    ExpectCraftedStreamsLoadAsTheGuardsSay<KDWireframeItemControl>(Android(12));
}

KDSymbolFactory* TabBar()
{
    return KDSymbolLibrary::GetFactory(kKDWebsiteCatalogue, kKDWebsiteTabBarIndex);
}

using WebsiteTabBar = CatalogueFiles;

TEST_F(WebsiteTabBar, CraftedStreamsLoadAsTheGuardsSay)
{
    ExpectCraftedStreamsLoadAsTheGuardsSay<KDSymbolWebsiteTabBarKind>(TabBar());
}

// A bar read with no items takes "Add Tab" as its first tab, over the whole bar; "Delete Tab"
// leaves it as it is.
TEST_F(WebsiteTabBar, AddTabStartsFromOneOnABarReadWithNoItems)
{
    CompositeDoc<KDSymbolWebsiteTabBarKind> fresh(TabBar());
    ASSERT_NE(fresh.s, nullptr);
    // A count of -1 is refused on reading. The three item records are still in the stream, but no
    // tab is made from them.
    const std::vector<unsigned char> blob = GraphEditedBlob(CompositeBlob(*fresh.s), GraphSetInt(0x9070, -1));
    CompositeDoc<KDSymbolWebsiteTabBarKind> r(MadeComposite{CompositeRead(TabBar(), blob)});
    ASSERT_NE(r.s, nullptr);
    // The bar is put at the origin because the tab's expected centre, x = 0, is compared in
    // document coordinates.
    r.s->vPosition = Vec2<float>(0, 0);
    ASSERT_EQ(r.s->GetTabCount(), 0u);
    // The step takes the same path as the menu's arithmetic: 0 less one stays 0, and UpdateTabs(0)
    // changes nothing. There is still no child to find.
    r.s->UpdateTabs(KDWireframeTabCountAfter(r.s->GetTabCount(), true));
    EXPECT_EQ(r.s->GetTabCount(), 0u);
    EXPECT_EQ(r.s->pFirstChild, nullptr);
    r.s->UpdateTabs(KDWireframeTabCountAfter(r.s->GetTabCount(), false));
    r.Sync();
    ASSERT_EQ(r.s->GetTabCount(), 1u);
    const KDSymbol* tab = r.s->GetItem(0);
    EXPECT_EQ(TextOf(tab), "Tab");
    EXPECT_EQ(r.s->pFirstChild, tab);
    // With no last tab to copy a width from, the first tab takes the bar's whole half-width of 30,
    // and the bar does not grow.
    EXPECT_NEAR(r.s->vHalfSize.x, 30, 1e-4);
    EXPECT_NEAR(tab->vHalfSize.x, 30, 1e-4);
    EXPECT_NEAR(tab->vHalfSize.y, 7, 1e-4);
    EXPECT_NEAR(tab->vPosition.x, 0, 1e-4);
}

// The controls draw nothing of their own: a click on an item finds the control, and the bounds
// take in the items' lines.
TEST_F(WebsiteTabBar, ControlsAreFoundWhereTheirItemsAre)
{
    for (KDSymbolFactory* f : {TabBar(), Android(12), Android(13)}) {
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(f->GetName());
        CompositeDoc<KDSymbol> d(f, Vec2<float>(0, 0));
        d.Sync();
        // The test builds a node tree of its own, the control's node first. The items need nodes
        // too, as the control has nothing of its own to be hit or measured.
        auto* node = static_cast<KDFigureNode*>(f->CreateNode(d.symbol));
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->IsTextEditable());
        for (KDObject* c = d.symbol->pFirstChild; c; c = c->pNextSibling) {
            KDSymbol* item = static_cast<KDSymbol*>(c);
            node->InsertChild(item->GetFactory()->CreateNode(item), nullptr);
        }
        const Vec2<float> half = d.symbol->vHalfSize;
        const Mat2<float> view;
        // The point halfway to the lower right corner lies inside an item for all three controls.
        // On the tab bar it is (15, 3.5), in the third tab, which runs from 10 to 30.
        EXPECT_TRUE(node->TestOverlapPoint(Vec2<float>(0.5f * half.x, 0.5f * half.y), view, nullptr));
        EXPECT_FALSE(node->TestOverlapPoint(Vec2<float>(0, half.y + 20), view, nullptr));
        const LBoundingBox2T<float> b = node->ComputeSceneBounds();
        // The items fill the control up to its edges and their lines are 0.1 wide, so the bounds
        // reach 0.05 beyond the half size.
        EXPECT_NEAR(b.left, -half.x - 0.05f, 1e-3);
        EXPECT_NEAR(b.right, half.x + 0.05f, 1e-3);
        EXPECT_NEAR(b.top, -half.y - 0.05f, 1e-3);
        EXPECT_NEAR(b.bottom, half.y + 0.05f, 1e-3);
        // The node was created here with CreateNode, so it is deleted here.
        delete node;
    }
}

// The tab a "Delete Tab" took, its text, fill and stroke made the user's own.
KDSymbol* EditedLastTab(KDSymbolWebsiteTabBarKind& bar)
{
    // The bar must have at least one tab: with a count of 0 the unsigned subtraction would wrap.
    // The returned pointer is only for comparing, as the tab still belongs to the bar.
    auto* tab = static_cast<KDSymbolWireframeNameField*>(bar.GetItem(bar.GetItemCount() - 1));
    // The tab owns its text through a plain pointer, so the old text is freed before the new one
    // takes its place.
    delete tab->pText;
    tab->pText = CreateWireframeDefaultText("Gone");
    tab->CreateDefaultFill(LGuiColorAlpha(0xFF00, 0, 0, 255));
    KDInstallSolidStroke(*tab, 0.5f, LGuiColorAlpha(0, 0, 0xFF00, 255));
    // Fields were changed directly, so the flags must be raised by hand for the next Sync to
    // notice the new text and styles.
    tab->nStates |= kKDStateChanged | kKDStateTextChanged;
    return tab;
}

// Undo puts the deleted tab itself back, at its place, and the bar saves as before; redo takes
// it away again.
TEST_F(WebsiteTabBar, UndoneDeleteBringsBackTheTabItself)
{
    CompositeDoc<KDSymbolWebsiteTabBarKind> bar(TabBar());
    ASSERT_NE(bar.s, nullptr);
    // The edits make this tab differ from a freshly made one. An undo that created a new tab would
    // fail on the text and on the saved bytes, even if it gave the right count.
    KDSymbol* gone = EditedLastTab(*bar.s);
    bar.Sync();
    const std::vector<unsigned char> before = CompositeBlob(*bar.s);
    const Vec2<float> half = bar.s->vHalfSize;
    bar.s->UpdateTabs(2);
    // The order matters: UpdateTabs takes the tab off the bar and parks it, and the command, made
    // afterwards with the old and the new count, collects it. From then on the command holds the
    // tab.
    EditWireframeTabCommand command(bar.s, 3, 2);
    bar.Sync();
    ASSERT_EQ(command.arTabs.size, 1u);
    EXPECT_EQ(command.arTabs[0], gone);
    EXPECT_EQ(gone->pParent, nullptr);
    LVector<KDSymbol*> left;
    bar.s->HandOutParkedTabs(left);
    // Nothing may be left for a second taker, or two holders would end up with the same tab.
    EXPECT_EQ(left.size, 0u);
    // The second round shows that a redo leaves the command able to undo again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        command.Undo();
        bar.Sync();
        // After an undo the tab is back with the bar and the command must let go of it, or both
        // would hold it.
        EXPECT_EQ(command.arTabs.size, 0u);
        ASSERT_EQ(bar.s->GetTabCount(), 3u);
        EXPECT_EQ(bar.s->GetItem(2), gone);
        EXPECT_EQ(TextOf(gone), "Gone");
        EXPECT_EQ(bar.s->vHalfSize, half);
        EXPECT_EQ(CompositeBlob(*bar.s), before);
        GraphExpectChildrenOnce(*bar.s);
        command.Execute();
        bar.Sync();
        EXPECT_EQ(bar.s->GetTabCount(), 2u);
        ASSERT_EQ(command.arTabs.size, 1u);
        EXPECT_EQ(command.arTabs[0], gone);
        // Two tabs of half-width 10 remain, so the redo has also narrowed the bar from 30 to 20.
        EXPECT_NEAR(bar.s->vHalfSize.x, 20, 1e-4);
    }
}

// A hundred rounds of add, undo and redo make one tab and move it between bar and command; a
// hundred added and undone steps dropped free theirs (LSan checks); the bar parks nothing.
TEST_F(WebsiteTabBar, MemoryStaysFlatOverManyAddUndoRedoRounds)
{
    CompositeDoc<KDSymbolWebsiteTabBarKind> bar(TabBar());
    ASSERT_NE(bar.s, nullptr);
    bar.Sync();
    bar.s->UpdateTabs(4);
    // The command is made after the tab was added, with the counts 3 and 4. There is nothing
    // parked to collect; it gets hold of the tab at the first undo.
    EditWireframeTabCommand add(bar.s, 3, 4);
    bar.Sync();
    KDSymbol* added = bar.s->GetItem(3);
    LVector<KDSymbol*> parked;
    for (int round = 0; round < 100; ++round) {
        add.Undo();
        bar.Sync();
        ASSERT_EQ(bar.s->GetTabCount(), 3u);
        ASSERT_EQ(add.arTabs.size, 1u);
        // The comparison is by address: the same tab has to travel back and forth. A redo that
        // made a new one would add a tab to memory in each round.
        ASSERT_EQ(add.arTabs[0], added);
        add.Execute();
        bar.Sync();
        ASSERT_EQ(bar.s->GetTabCount(), 4u);
        ASSERT_EQ(bar.s->GetItem(3), added);
        ASSERT_EQ(add.arTabs.size, 0u);
        bar.s->HandOutParkedTabs(parked);
        ASSERT_EQ(parked.size, 0u);
    }
    // The width was changed two hundred times. It must come back to 40, so the steps of adding and
    // taking away may not drift.
    EXPECT_NEAR(bar.s->vHalfSize.x, 40, 1e-3);
    for (int round = 0; round < 100; ++round) {
        bar.s->UpdateTabs(5);
        // Each step is on the heap so that it can be dropped on its own while the bar lives on.
        // After the undo the fifth tab belongs to the step, and deleting the step has to free it.
        auto* step = new EditWireframeTabCommand(bar.s, 4, 5);
        step->Undo();
        delete step;
        bar.s->HandOutParkedTabs(parked);
        ASSERT_EQ(parked.size, 0u);
    }
    bar.Sync();
    EXPECT_EQ(bar.s->GetTabCount(), 4u);
    // The hundred dropped steps must leave no trace in the child list either, which still holds
    // the four tabs from before.
    unsigned children = 0;
    for (const KDObject* o = bar.s->pFirstChild; o; o = o->pNextSibling) ++children;
    EXPECT_EQ(children, 4u);
}

}  // namespace

namespace {

using WebsiteTabPanelsUserPath = CatalogueUserPath;

TEST_F(WebsiteTabPanelsUserPath, PanelsPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(30, {8, 9}, "website-tab-panels");
}

// Placed from its cell and typed into, the bar is given a tab and relieved of one from its
// context menu, on the pointer; it saves, opens and exports with its three tabs.
class WebsiteTabBarUserPath : public CatalogueUserPath {
protected:
    // Changes the bar through its real context menu between placing it and the rest of the user
    // path. It ends with three tabs again, the number the test below expects in the opened file.
    void AfterPlacing(MainDialog& w, KDEditor& editor, const std::vector<KDSymbol*>& placed) override
    {
        ASSERT_EQ(placed.size(), 1u);
        auto* bar = dynamic_cast<KDSymbolWebsiteTabBar*>(placed[0]);
        ASSERT_NE(bar, nullptr);
        struct Case {
            int command;
            unsigned long after;
            float halfWidth;
        };
        // The cases build on one another: command 1904 takes the bar from three tabs to four, and
        // 1905 takes it back to three.
        for (const Case& c : {Case{1904, 4, 40}, Case{1905, 3, 30}}) {
            SCOPED_TRACE(c.command);
            int sx = 0, sy = 0;
            // The pointer goes 5 to the right of the centre because with four tabs the centre
            // itself is the border between two of them. The position is read afresh in each round,
            // as the bar changes its width.
            ASSERT_TRUE(ScreenOf(editor, placed[0]->vPosition + Vec2<float>(5, 0), sx, sy));
            const VGContextMenuSeen seen = VGUseContextMenu(w, sx, sy, "Edit Wireframe Tab", c.command);
            ASSERT_TRUE(seen.chosen);
            EXPECT_EQ(seen.items, (std::vector<std::string>{"Add Tab", "Delete Tab"}));
            EXPECT_EQ(bar->GetTabCount(), c.after);
            EXPECT_NEAR(placed[0]->vHalfSize.x, c.halfWidth, 1e-3);
            // Each change from the menu has to mark the document as unsaved, so that the user is
            // asked to keep it.
            EXPECT_FALSE(editor.document->bSaved);
        }
        // A click beside the bar lets it go, as a user ends the edit.
        int sx = 0, sy = 0;
        // The bar's half-height is 7, so a point 20 below its centre is clear of it.
        ASSERT_TRUE(ScreenOf(editor, placed[0]->vPosition + Vec2<float>(0, 20), sx, sy));
        ASSERT_TRUE(CatalogueClickAt(sx, sy));
        // The click is handled by the event loop some time later. Waiting for an empty selection
        // and no running operation keeps the next step from starting in the middle of an edit.
        ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 0 && !editor.operation; }));
    }
};

TEST_F(WebsiteTabBarUserPath, BarPlacedTypedIntoGivenATabAndRelievedOfOneSavedOpenedAndExported)
{
    // The fixture's path calls AfterPlacing above on the way, so what is saved and opened is a bar
    // that has already gained and lost a tab.
    ExpectUserPath(30, {10}, "website-tab-bar");
    // Run again in a display of its own, or given up: nothing opened here.
    if (HasFatalFailure() || IsSkipped() || !window) return;
    KDDocumentWindow* opened = window->CurrentDocument();
    ASSERT_NE(opened, nullptr);
    // The bar is looked up anew in the document of the opened window; the one that was placed
    // belongs to the document before saving.
    auto* bar = dynamic_cast<KDSymbolWebsiteTabBar*>(opened->editor.document->pFirstChild);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTabCount(), 3u);
    EXPECT_TRUE(CatalogueHasText(bar, "Zq0"));
}

}  // namespace
