// The symbol-specific commands: sub-topics and ancestors (the Tab key), the lanes of pools and
// the tabs of website tab bars.
#include <gtest/gtest.h>

#include "symbollib.h"

#include <string>
#include <vector>

#include "brush.h"
#include "command.h"
#include "commands_style.h"
#include "commandtest.h"
#include "context_menu_testing.h"
#include "stroke.h"
#include "ui_view_testing.h"

namespace {

class SymbolCommandsTest : public ViewTest {
protected:
    // The document's root objects of symbol type, in order.
    std::vector<KDSymbol*> Symbols() const
    {
        std::vector<KDSymbol*> out;
        for (KDObject* o = Document().pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeSymbol && !(o->nStates & kKDStateDeleted))
                out.push_back(static_cast<KDSymbol*>(o));
        return out;
    }
    std::vector<KDConnector*> Connectors() const
    {
        std::vector<KDConnector*> out;
        for (KDObject* o = Document().pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeConnector && !(o->nStates & kKDStateDeleted))
                out.push_back(static_cast<KDConnector*>(o));
        return out;
    }
    const char* TopCommandName() const
    {
        const KDCommandStack& stack = Editor().commands;
        return stack.nCurrent >= 0 ? stack.ppCommands[stack.nCurrent]->GetName() : "";
    }
    static LGuiColorAlpha LineColour(const KDConnector* k)
    {
        const KDSolidBrush* brush = k->pStroke ? dynamic_cast<const KDSolidBrush*>(k->pStroke->pBrush) : nullptr;
        return brush ? brush->colour : LGuiColorAlpha(1, 2, 3, 0);
    }

    // A Website Tab Bar of the registry's factory centred at the point, appended and synchronised.
    KDSymbol* AddRealTabBar(const Vec2<float>& at)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(kKDWebsiteCatalogue, kKDWebsiteTabBarIndex)->CreateSymbol();
        s->vPosition = at;
        KDObject* o = s;
        Document().Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return s;
    }

    VGViewTestFactory<VGTestPlainKind> topics{8, 0};
    VGViewTestFactory<VGTestPlainKind> persons{11, 8};
    VGViewTestFactory<VGTestPool> pools{kKDSwimlaneCatalogue, 0};
    VGViewTestFactory<VGTestTabBar> tabBars{kKDWebsiteCatalogue, kKDWebsiteTabBarIndex};
};

}  // namespace

// --- Sub-topics ---

TEST_F(SymbolCommandsTest, TabDoesNothingOutsideTheTwoCatalogues)
{
    MainDialog* w = StartWithDocument(0);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* topic = Add(topics, 100, 100);
    Select({topic});
    const uint32_t steps = Editor().commands.nCount;
    w->Command(7000, 0);
    EXPECT_EQ(Symbols().size(), 1u);
    EXPECT_EQ(Editor().commands.nCount, steps);
    // Nor with two symbols selected in the brainstorming catalogue.
    SetCatalogue(8);
    VGTestPlainKind* other = Add(topics, 200, 200);
    Select({topic, other});
    w->Command(7000, 0);
    EXPECT_EQ(Symbols().size(), 2u);
}

TEST_F(SymbolCommandsTest, SubTopicGoesRightOfATopicFedFromTheLeft)
{
    MainDialog* w = StartWithDocument(8);
    ASSERT_NE(w, nullptr);
    w->Command(3104, 0);  // 100%: the free places are judged in view pixels
    VGTestPlainKind* parent = Add(topics, 20, 100);
    VGTestPlainKind* topic = Add(topics, 100, 100);
    // The parent's arrow arrives at the topic's left anchor.
    Connect(parent, 1, topic, 0);
    Select({topic});
    const float h = topic->vHalfSize.x + 50;
    const float step = 2 * 10 + 10;  // 2h' + 10

    struct Expect {
        float x, y;
    };
    // Free: straight to the right at the same height; then each place taken in turn moves the
    // next one above-right, below-right, further above-right...
    const Expect places[] = {{100 + h, 100}, {100 + h, 100 - step}, {100 + h, 100 + step},
                             {100 + h, 100 - 2 * step}};
    for (const Expect& e : places) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        const size_t before = Symbols().size();
        Select({topic});
        w->Command(7000, 0);
        const std::vector<KDSymbol*> symbols = Symbols();
        ASSERT_EQ(symbols.size(), before + 1);
        const KDSymbol* child = symbols.back();
        EXPECT_NEAR(child->vPosition.x, e.x, 1e-3);
        EXPECT_NEAR(child->vPosition.y, e.y, 1e-3);
        EXPECT_EQ(child->GetFactory(), &topics);
    }
}

TEST_F(SymbolCommandsTest, SubTopicConnectorAndTwoUndoSteps)
{
    MainDialog* w = StartWithDocument(8);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* topic = Add(topics, 100, 100);
    Select({topic});
    const uint32_t steps = Editor().commands.nCount;
    w->Command(7000, 0);
    ASSERT_EQ(Symbols().size(), 2u);
    ASSERT_EQ(Connectors().size(), 1u);
    const KDConnector* k = Connectors()[0];
    EXPECT_EQ(k->nConnectorType, kKDConnectorCurve);
    ASSERT_NE(k->pStroke, nullptr);
    EXPECT_FLOAT_EQ(k->pStroke->fWidth, 0.2f);
    EXPECT_TRUE(LineColour(k) == LGuiColorAlpha(0x65 * 257, 0x98 * 257, 0xED * 257, 255));
    EXPECT_EQ(k->nArrowA, kKDArrowNone);
    EXPECT_EQ(k->nArrowB, kKDArrowSolidTriangle);
    EXPECT_FLOAT_EQ(k->fArrowSizeA, 3.0f);
    EXPECT_FLOAT_EQ(k->fArrowSizeB, 3.0f);
    EXPECT_EQ(k->pSymbolA, topic);
    EXPECT_EQ(k->pSymbolB, Symbols()[1]);
    EXPECT_FALSE(Document().bSaved);

    ASSERT_EQ(Editor().commands.nCount, steps + 2);
    EXPECT_STREQ(TopCommandName(), "Create Connector");
    w->Command(1105, 0);
    Editor().UpdateDocument();
    EXPECT_EQ(Connectors().size(), 0u);
    EXPECT_EQ(Symbols().size(), 2u);
    EXPECT_EQ(std::string(TopCommandName()).rfind("Create Symbol", 0), 0u);
    w->Command(1105, 0);
    Editor().UpdateDocument();
    EXPECT_EQ(Symbols().size(), 1u);
}

// --- Ancestors ---

TEST_F(SymbolCommandsTest, AncestorIsJoinedByABlackOrthogonalLine)
{
    MainDialog* w = StartWithDocument(11);
    ASSERT_NE(w, nullptr);
    VGRegistrySlot slot(11, 8, &persons);
    VGTestPlainKind* person = Add(persons, 100, 100);
    Select({person});
    w->Command(7000, 0);
    ASSERT_EQ(Symbols().size(), 2u);
    ASSERT_EQ(Connectors().size(), 1u);
    const KDConnector* k = Connectors()[0];
    EXPECT_EQ(k->nConnectorType, kKDConnectorOrthogonal);
    EXPECT_TRUE(LineColour(k) == LGuiColorAlpha(0, 0, 0, 255));
    EXPECT_EQ(k->nArrowA, kKDArrowNone);
    EXPECT_EQ(k->nArrowB, kKDArrowNone);
    // The ancestor is the first end, up and to the right.
    const KDSymbol* ancestor = Symbols()[1];
    EXPECT_EQ(k->pSymbolA, ancestor);
    EXPECT_EQ(k->pSymbolB, person);
    EXPECT_GT(ancestor->vPosition.x, person->vPosition.x);
}

TEST_F(SymbolCommandsTest, NoAncestorAboveAChainOfThree)
{
    MainDialog* w = StartWithDocument(11);
    ASSERT_NE(w, nullptr);
    VGTestPlainKind* chain[4];
    for (int i = 0; i < 4; ++i) chain[i] = Add(persons, 100 + 200.0f * float(i), 100);
    // Each one's ancestor is the next: chain[0] has three generations above it.
    for (int i = 0; i < 3; ++i) Connect(chain[i + 1], 1, chain[i], 0, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    const size_t symbols = Symbols().size();
    const uint32_t steps = Editor().commands.nCount;
    Select({chain[0]});
    w->Command(7000, 0);
    EXPECT_EQ(Symbols().size(), symbols);
    EXPECT_EQ(Editor().commands.nCount, steps);

    // With two generations above, one more is still given.
    VGTestPlainKind* q[3];
    for (int i = 0; i < 3; ++i) q[i] = Add(persons, 100 + 200.0f * float(i), 400);
    for (int i = 0; i < 2; ++i) Connect(q[i + 1], 1, q[i], 0, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    Select({q[0]});
    w->Command(7000, 0);
    EXPECT_EQ(Symbols().size(), symbols + 4);
}

TEST_F(SymbolCommandsTest, AncestorCountEndsOnALoopOfPersons)
{
    MainDialog* w = StartWithDocument(11);
    ASSERT_NE(w, nullptr);
    // Each is the other's ancestor: counting up the chain never reaches an end of its own.
    VGTestPlainKind* a = Add(persons, 100, 100);
    VGTestPlainKind* b = Add(persons, 300, 100);
    Connect(b, 1, a, 0, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    Connect(a, 2, b, 3, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    VGTestPlainKind* c = Add(persons, 500, 100);
    Connect(a, 3, c, 2, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    const size_t before = Symbols().size();
    Select({c});
    w->Command(7000, 0);
    EXPECT_EQ(Symbols().size(), before);
}

TEST_F(SymbolCommandsTest, AncestorWithEveryPlaceRuledOutGoesRight)
{
    MainDialog* w = StartWithDocument(11);
    ASSERT_NE(w, nullptr);
    w->Command(3104, 0);
    // Two ancestors above (g = 3) and an arrow arriving on the person's right side (code 0),
    // which rules out every place to the right.
    VGTestPlainKind* person = Add(persons, 100, 100);
    VGTestPlainKind* parent = Add(persons, 100, 300);
    VGTestPlainKind* grandparent = Add(persons, 100, 500);
    Connect(parent, 2, person, 3, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    Connect(grandparent, 2, parent, 3, kKDConnectorOrthogonal, kKDArrowNone, kKDArrowNone);
    VGTestPlainKind* side = Add(topics, 300, 100);
    Connect(side, 0, person, 1);
    // Crowd both places to the right so that the search has to give up.
    Add(topics, 100 + 15 + 50, 100 + (2 * 10 - 60) / 4.0f);
    Add(topics, 100 + 15 + 50, 100 - (2 * 10 - 60) / 4.0f);
    const size_t before = Symbols().size();
    Select({person});
    w->Command(7000, 0);
    ASSERT_EQ(Symbols().size(), before + 1);
    const KDSymbol* ancestor = Symbols().back();
    EXPECT_NEAR(ancestor->vPosition.x, 100 + 15 + 50, 1e-3);
    EXPECT_NEAR(ancestor->vPosition.y, 100 + (2 * 10 - 60) / 4.0f, 1e-3);
}

// --- Lanes and tabs ---

TEST_F(SymbolCommandsTest, LaneEditsRecordOneCommandPerPool)
{
    MainDialog* w = StartWithDocument(16);
    ASSERT_NE(w, nullptr);
    VGRegistrySlot slot(kKDSwimlaneCatalogue, 0, &pools);
    VGTestPool* a = Add(pools, 50, 50);
    VGTestPool* b = Add(pools, 250, 50);
    b->lanes = 5;
    Select({a, b});
    struct Case {
        int command;
        unsigned long a, b;
        int uniform;
    };
    const Case cases[] = {{1902, 2, 4, 0}, {1901, 3, 5, 0}, {1903, 3, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const uint32_t steps = Editor().commands.nCount;
        Document().bSaved = true;
        w->Command(c.command, 0);
        EXPECT_EQ(a->lanes, c.a);
        EXPECT_EQ(b->lanes, c.b);
        EXPECT_EQ(a->uniformCalls, c.uniform);
        EXPECT_EQ(b->uniformCalls, c.uniform);
        ASSERT_EQ(Editor().commands.nCount, steps + 2);
        EXPECT_STREQ(Editor().commands.ppCommands[steps]->GetName(), "Edit Swimlane");
        EXPECT_STREQ(Editor().commands.ppCommands[steps + 1]->GetName(), "Edit Swimlane");
        EXPECT_FALSE(Document().bSaved);
    }
    // Undoing the first deletion's second step gives that pool its lane back.
    Editor().Undo();
    Editor().Undo();
    Editor().Undo();
    Editor().Undo();
    Editor().Undo();
    EXPECT_EQ(b->lanes, 5u);
}

TEST_F(SymbolCommandsTest, TabEditsRecordTheOldAndNewCounts)
{
    MainDialog* w = StartWithDocument(30);
    ASSERT_NE(w, nullptr);
    VGRegistrySlot slot(kKDWebsiteCatalogue, kKDWebsiteTabBarIndex, &tabBars);
    VGTestTabBar* bar = Add(tabBars, 50, 50);
    VGTestPlainKind* other = Add(topics, 250, 50);
    Select({bar, other});
    struct Case {
        int command;
        unsigned long before, after;
    };
    for (const Case& c : {Case{1904, 4, 5}, Case{1905, 5, 4}, Case{1905, 4, 3}}) {
        SCOPED_TRACE(c.command);
        const uint32_t steps = Editor().commands.nCount;
        w->Command(c.command, 0);
        EXPECT_EQ(bar->tabs, c.after);
        ASSERT_EQ(Editor().commands.nCount, steps + 1);
        auto* command = dynamic_cast<EditWireframeTabCommand*>(Editor().commands.ppCommands[steps]);
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ(command->GetName(), "Edit Wireframe Tab");
        EXPECT_EQ(command->pSymbol, bar);
        EXPECT_EQ(command->nBefore, c.before);
        EXPECT_EQ(command->nAfter, c.after);
    }
    Editor().Undo();
    EXPECT_EQ(bar->tabs, 4u);
}

// The real Tab Bar: each command changes it, marks the document unsaved and undoes and redoes
// in the window, an undone delete bringing back the tab it took; the view follows the tabs it
// gains and loses. A bar of one tab keeps it.
TEST_F(SymbolCommandsTest, RealTabBarTakesTabCommandsAndUndo)
{
    MainDialog* w = StartWithDocument(30);
    ASSERT_NE(w, nullptr);
    KDSymbol* s = AddRealTabBar(Vec2<float>(100, 60));
    auto* bar = dynamic_cast<KDSymbolWebsiteTabBar*>(s);
    ASSERT_NE(bar, nullptr);
    Select({s});
    for (int command : {1904, 1905, 1905}) {
        SCOPED_TRACE(command);
        const unsigned long before = bar->GetTabCount();
        Editor().document->bSaved = true;
        w->Command(command, 0);
        EXPECT_EQ(bar->GetTabCount(), command == 1904 ? before + 1 : before - 1);
        EXPECT_FALSE(Editor().document->bSaved);
        EXPECT_NEAR(s->vHalfSize.x, 10 * float(bar->GetTabCount()), 1e-3);
    }
    EXPECT_EQ(bar->GetTabCount(), 2u);
    // Each undone delete brings back the tab it took.
    auto* lastStep = dynamic_cast<EditWireframeTabCommand*>(Editor().commands.ppCommands[Editor().commands.nCurrent]);
    ASSERT_NE(lastStep, nullptr);
    ASSERT_EQ(lastStep->arTabs.size, 1u);
    const KDSymbol* taken = lastStep->arTabs[0];
    Editor().Undo();
    EXPECT_EQ(bar->GetTabCount(), 3u);
    EXPECT_EQ(s->pFirstChild, taken);
    Editor().Undo();
    EXPECT_EQ(bar->GetTabCount(), 4u);
    Editor().Redo();
    EXPECT_EQ(bar->GetTabCount(), 3u);
    unsigned children = 0;
    for (const KDObject* c = s->pFirstChild; c; c = c->pNextSibling) ++children;
    EXPECT_EQ(children, 3u);

    // Down to one tab, "Delete Tab" records no step and leaves the file as it was and saved.
    Select({s});
    w->Command(1905, 0);
    w->Command(1905, 0);
    ASSERT_EQ(bar->GetTabCount(), 1u);
    Editor().document->bSaved = true;
    const uint32_t steps = Editor().commands.nCount;
    const std::string file = CommandBytes(Document());
    w->Command(1905, 0);
    EXPECT_EQ(bar->GetTabCount(), 1u);
    EXPECT_EQ(Editor().commands.nCount, steps);
    EXPECT_TRUE(Editor().document->bSaved);
    EXPECT_EQ(CommandBytes(Document()), file);
}

// The last tab is never deleted: no step is recorded and the document stays saved.
TEST_F(SymbolCommandsTest, DeletingTheLastTabChangesNothing)
{
    MainDialog* w = StartWithDocument(30);
    ASSERT_NE(w, nullptr);
    VGRegistrySlot slot(kKDWebsiteCatalogue, kKDWebsiteTabBarIndex, &tabBars);
    for (unsigned long tabs : {1ul, 0ul}) {
        SCOPED_TRACE(tabs);
        VGTestTabBar* bar = Add(tabBars, 50, 50);
        bar->tabs = tabs;
        Select({bar});
        Editor().document->bSaved = true;
        const uint32_t steps = Editor().commands.nCount;
        w->Command(1905, 0);
        EXPECT_EQ(bar->tabs, tabs);
        EXPECT_EQ(Editor().commands.nCount, steps);
        EXPECT_TRUE(Editor().document->bSaved);
    }
}

// --- The tab commands from the context menu, on the display's own pointer ---

// A right click on a real Tab Bar selects it and offers "Edit Wireframe Tab" with "Add Tab" and
// "Delete Tab", which the pointer chooses: each changes the bar, marks the document unsaved and
// undoes; a right click beside it offers no such submenu.
TEST_F(SymbolCommandsTest, RealTabBarContextMenuOnThePointer)
{
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    MainDialog* w = StartWithDocument(30);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    KDDocumentView& view = *Editor().view;
    GtkWidget* canvas = view.GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(canvas) && gtk_widget_get_allocated_width(canvas) > 300; }));
    ASSERT_TRUE(VGTestNextFrame(canvas));
    (void)Xdo({"mousemove", "--sync", "1", "1"});
    // The bar in the middle of the canvas.
    int cw = 0, ch = 0;
    view.QueryViewSize(cw, ch);
    const Vec2<float> middle = view.GetViewTransform().InverseTransform(Vec2<float>(float(cw) / 2, float(ch) / 2));
    KDSymbol* s = AddRealTabBar(middle);
    auto* bar = dynamic_cast<KDSymbolWebsiteTabBar*>(s);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(VGTestSettle());
    int bx = 0, by = 0, ex = 0, ey = 0;
    ASSERT_TRUE(VGDocumentScreenPoint(view, middle + Vec2<float>(5, 0), bx, by));
    ASSERT_TRUE(VGDocumentScreenPoint(view, middle + Vec2<float>(0, 20), ex, ey));

    Editor().ClearSelection();
    const VGContextMenuSeen beside = VGUseContextMenu(*w, ex, ey, "Edit Wireframe Tab");
    EXPECT_TRUE(beside.shown);
    EXPECT_FALSE(beside.submenu);
    EXPECT_EQ(Editor().selection.size, 0u);

    struct Case {
        int command;
        unsigned long after;
    };
    for (const Case& c : {Case{1904, 4}, Case{1905, 2}}) {
        SCOPED_TRACE(c.command);
        Editor().ClearSelection();
        Editor().document->bSaved = true;
        const KDObject* rightmost = s->pFirstChild;
        const VGContextMenuSeen seen = VGUseContextMenu(*w, bx, by, "Edit Wireframe Tab", c.command);
        ASSERT_TRUE(seen.submenu) << ::testing::PrintToString(seen.titles) << " at " << bx << "," << by;
        EXPECT_EQ(seen.items, (std::vector<std::string>{"Add Tab", "Delete Tab"}));
        EXPECT_TRUE(seen.chosen) << "stage " << seen.stage << " after " << seen.ticks << " ticks";
        ASSERT_EQ(Editor().selection.size, 1u);
        EXPECT_EQ(Editor().selection[0]->object, s);
        EXPECT_EQ(bar->GetTabCount(), c.after);
        EXPECT_FALSE(Editor().document->bSaved);
        EXPECT_STREQ(TopCommandName(), "Edit Wireframe Tab");
        Editor().Undo();
        EXPECT_EQ(bar->GetTabCount(), 3u);
        EXPECT_EQ(s->pFirstChild, rightmost);
    }
    ASSERT_TRUE(VGTestSettle());
}
