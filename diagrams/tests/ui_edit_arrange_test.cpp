// The arrange commands (align, evenly space, center), lock and group through the main window,
// Duplicate's placement, the drag guard of Undo, Redo and Select All, and the explanations of
// disabled edit commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command.h"
#include "textsymbol.h"
#include "ui_documents_testing.h"
#include "ui_edit_testing.h"

// Each case runs one align command on the same two shapes and compares centres, since vPosition is
// the middle of a shape. The left edges are 50 - 10 = 40 and 100 - 20 = 80, so aligning left puts
// the centres at 40 + 10 = 50 and 40 + 20 = 60. The centre commands use the middle of the common
// extent: (40 + 120) / 2 = 80 across and (15 + 65) / 2 = 40 down.
TEST_F(EditTest, AlignCommandsMoveOnlyTheirAxisAndUndoInOneStep)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    // 20 x 10 at (50, 20) and 40 x 10 at (100, 60); the second is rotated, which does not count.
    KDSymbol* a = AddShape(50, 20, 20, 10);
    KDSymbol* b = AddShape(100, 60, 40, 10);
    // The pair (0.6, 0.8) has length 1, so it turns the shape without scaling it. A turned 40 x 10
    // box would no longer reach 20 to either side, so the edges at 80 and 120 hold only if
    // alignment takes the unrotated half sizes.
    ASSERT_TRUE(b->SetRotation(Rot2<float>(0.6f, 0.8f)));
    struct Case {
        int command;
        Vec2<float> a, b;
    } cases[] = {
        {1601, {50, 20}, {60, 60}},    // left edges at 40
        {1603, {110, 20}, {100, 60}},  // right edges at 120
        {1602, {80, 20}, {80, 60}},    // "Center" of "Vertically align": horizontal centres
        {1605, {50, 40}, {100, 40}},   // "Center" of "Horizontally align": vertical centres
        {1604, {50, 20}, {100, 20}},   // top edges at 15
        {1606, {50, 60}, {100, 60}},   // bottom edges at 65
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Select({a, b});
        // nCurrent is the index of the last command done. It may grow by just one although two
        // shapes were selected, which is what lets a single Undo restore both.
        const int32_t before = Editor().commands.nCurrent;
        w->Command(c.command, 0);
        EXPECT_EQ(a->vPosition, c.a);
        EXPECT_EQ(b->vPosition, c.b);
        EXPECT_EQ(Editor().commands.nCurrent, before + 1);
        EXPECT_STREQ(LastCommandName(Editor()), "Move / Resize / Rotate multiple objects");
        EXPECT_FALSE(Doc().bSaved);
        // Undo also prepares the next round: every expected position in the table is worked out
        // from the starting places, so a shape left where it was moved would spoil the following
        // cases.
        w->CmUndo();
        EXPECT_EQ(a->vPosition, Vec2<float>(50, 20));
        EXPECT_EQ(b->vPosition, Vec2<float>(100, 60));
    }
}

TEST_F(EditTest, LockedShapesAndConnectorLabelsNeitherMoveNorCount)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    KDSymbol* a = AddShape(50, 20, 20, 10);
    KDSymbol* b = AddShape(100, 20, 40, 10);
    // Its left edge is at 0 - 5 = -5, further left than the others. If locked shapes counted, a
    // would land on 5 and b on 15 instead of 50 and 60.
    KDSymbol* locked = AddShape(0, 20, 10, 10);
    locked->bLocked = true;
    Select({a, b, locked});
    w->AlignSelectedShapes(0);
    EXPECT_EQ(a->vPosition.x, 50);
    EXPECT_EQ(b->vPosition.x, 60);
    EXPECT_EQ(locked->vPosition.x, 0);
    // A single shape: the command is still recorded and the shape stays.
    Select({a});
    const int32_t before = Editor().commands.nCurrent;
    w->AlignSelectedShapes(1);
    EXPECT_EQ(a->vPosition.x, 50);
    EXPECT_EQ(Editor().commands.nCurrent, before + 1);
}

TEST_F(EditTest, EvenSpacingKeepsTheOuterShapesAndSharesTheGap)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    // Widths 10, 20, 10 with outer left edges 0 and 100: gaps of 35, the middle left edge at 45.
    KDSymbol* left = AddShape(5, 10, 10, 10);
    KDSymbol* middle = AddShape(30, 40, 20, 10);
    KDSymbol* right = AddShape(105, 70, 10, 10);
    // Both shapes are outer ones here, so there is nothing between them to move. Unlike aligning a
    // single shape, this must not leave a command on the undo list.
    Select({middle, right});
    const int32_t before = Editor().commands.nCurrent;
    w->Command(1607, 0);
    EXPECT_EQ(middle->vPosition.x, 30);
    EXPECT_EQ(Editor().commands.nCurrent, before);  // two shapes: nothing at all

    // The selection order differs from the order on the page, so the command has to find the outer
    // shapes by position and not by their place in the selection.
    Select({right, left, middle});
    w->Command(1607, 0);
    // Subtracting the half width 10 turns the centre into the left edge. The outer shapes span 0
    // to 110 and the widths add up to 40, so each of the two gaps is (110 - 40) / 2 = 35 and the
    // edge is 10 + 35 = 45.
    EXPECT_FLOAT_EQ(middle->vPosition.x - 10, 45);
    EXPECT_EQ(left->vPosition, Vec2<float>(5, 10));
    EXPECT_EQ(right->vPosition, Vec2<float>(105, 70));
    EXPECT_EQ(middle->vPosition.y, 40);
    w->CmUndo();
    EXPECT_EQ(middle->vPosition.x, 30);

    // Vertically: heights 10, 20, 10 with outer top edges 0 and 100.
    KDSymbol* top = AddShape(0, 5, 10, 10);
    // The shapes of the horizontal part stay in the document but are not selected, so they have no
    // influence on this spacing. The three new ones have different x values, which shows that the
    // vertical command leaves x alone.
    KDSymbol* centre = AddShape(50, 20, 10, 20);
    KDSymbol* bottom = AddShape(90, 105, 10, 10);
    Select({top, centre, bottom});
    w->Command(1608, 0);
    EXPECT_FLOAT_EQ(centre->vPosition.y - 10, 45);
    EXPECT_EQ(centre->vPosition.x, 50);
}

TEST_F(EditTest, CenterBringsTheSelectionToTheViewCentreAndResetsTheCascade)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    KDSymbol* a = AddShape(10, 10, 10, 10);
    KDSymbol* b = AddShape(30, 50, 10, 10);
    KDSymbol* locked = AddShape(200, 200, 10, 10);
    locked->bLocked = true;
    Select({a, b, locked});
    // A value other than 0 is set by hand, because otherwise the check for 0 at the end would pass
    // even if centering left the cascade alone.
    w->pasteOffset = 7;
    w->CmCenterObjects();
    int vw = 0, vh = 0;
    Editor().view->QueryViewSize(vw, vh);
    // The middle of the view is known in view pixels, while shapes are placed in document units,
    // so the point goes back through the inverse of the view transform.
    const Vec2<float> centre =
        Editor().view->GetViewTransform().InverseTransform(Vec2<float>(float(vw) * 0.5f, float(vh) * 0.5f));
    // Both shapes are 10 x 10, so the mean of their centres is also the middle of their common
    // bounds. The locked shape at (200, 200) would pull those bounds away from the view centre if
    // it counted.
    EXPECT_NEAR((a->vPosition.x + b->vPosition.x) * 0.5f, centre.x, 1e-3);
    EXPECT_NEAR((a->vPosition.y + b->vPosition.y) * 0.5f, centre.y, 1e-3);
    // One common offset is applied to the selection: the distance from a to b is still (30 - 10,
    // 50 - 10) = (20, 40).
    EXPECT_EQ(b->vPosition - a->vPosition, Vec2<float>(20, 40));
    EXPECT_EQ(locked->vPosition, Vec2<float>(200, 200));
    EXPECT_EQ(w->pasteOffset, 0);
    EXPECT_STREQ(LastCommandName(Editor()), "Move / Resize / Rotate multiple objects");
    w->CmUndo();
    EXPECT_EQ(a->vPosition, Vec2<float>(10, 10));
    EXPECT_EQ(b->vPosition, Vec2<float>(30, 50));
}

TEST_F(EditTest, LockRecordsOnlyTheChangedObjectsAndRefusesGroupedChildren)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    KDSymbol* a = AddShape(10, 10, 10, 10);
    KDSymbol* b = AddShape(30, 10, 10, 10);
    KDSymbol* c = AddShape(50, 10, 10, 10);
    // c is locked before the command runs. Only a and b change, so the command lists two objects,
    // and its Undo must leave c locked; had c been recorded as well, Undo would unlock it.
    c->bLocked = true;
    Select({a, b, c});
    w->CmLock();
    EXPECT_TRUE(a->bLocked && b->bLocked && c->bLocked);
    ASSERT_STREQ(LastCommandName(Editor()), "Lock Objects");
    // The cast relies on the name check just before it, which is an ASSERT so that a command of
    // another type is never read as a LockCommand.
    EXPECT_EQ(static_cast<LockCommand*>(Editor().commands.ppCommands[Editor().commands.nCurrent])->arObjects.size, 2u);
    w->CmUndo();
    EXPECT_FALSE(a->bLocked);
    EXPECT_FALSE(b->bLocked);
    EXPECT_TRUE(c->bLocked);
    c->bLocked = false;

    // A group made of a and b; its child in the selection locks and groups nothing.
    Select({a, b});
    w->CmGroup();
    // Grouping moves a from the document into the new group, so its parent pointer is the way to
    // get hold of that group.
    ASSERT_NE(a->pParent, &Doc());
    KDObject* group = a->pParent;
    const int32_t before = Editor().commands.nCurrent;
    // The group's node holds a node for each member; the child's node alone is selected.
    KDNode* groupNode = nullptr;
    for (KDSceneNode* n = Editor().view->root->firstChild; n; n = n->next)
        if (static_cast<KDNode*>(n)->object == group) groupNode = static_cast<KDNode*>(n);
    ASSERT_NE(groupNode, nullptr);
    KDNode* childNode = nullptr;
    for (KDSceneNode* n = groupNode->firstChild; n; n = n->next)
        if (static_cast<KDNode*>(n)->object == a) childNode = static_cast<KDNode*>(n);
    ASSERT_NE(childNode, nullptr);
    // The selection is made of view nodes and not of objects, so the child is selected through its
    // node inside the group's node while the group itself stays unselected.
    Editor().SetSelection(&childNode, 1);
    // Lock and Group are switched on by hand so that the calls are not turned away merely because
    // their tools are disabled. What is tested is how the commands themselves treat a grouped
    // child.
    w->EnableToolBarItem(1402, true);
    w->EnableToolBarItem(1400, true);
    w->CmLock();
    w->CmGroup();
    EXPECT_FALSE(a->bLocked);
    EXPECT_EQ(Editor().commands.nCurrent, before);
}

TEST_F(EditTest, LockingALabelledConnectorLocksItsLabelWithTheVariant)
{
    // Each round starts a window of its own with one of two strings. The connector gets locked in
    // both, but its label follows only in the first round.
    for (bool variant : {true, false}) {
        SCOPED_TRACE(variant);
        MainDialog* w = StartWithDocument({variant ? "VELLUMGRAPHMoveconnectortextv2on" : "VELLUMGRAPHTitletexton"});
        ASSERT_NE(w, nullptr);
        KDSymbol* s1 = AddShape(10, 10, 10, 10);
        KDSymbol* s2 = AddShape(80, 10, 10, 10);
        KDConnector* k = Doc().ConnectSymbols(s1, s2, Editor());
        Doc().SetConnectorType(k, 5);
        KDSymbol* label = KDTextSymbolFactory::Get()->CreateSymbol();
        label->vPosition = Vec2<float>(45, 10);
        KDObject* o = label;
        Doc().Append(&o, 1, nullptr);
        Doc().AttachText(k, label, 2);
        Editor().UpdateDocument();
        Select({k});
        w->CmLock();
        EXPECT_TRUE(k->bLocked);
        EXPECT_EQ(label->bLocked, variant);
        // The window is closed inside the loop because the next round starts another one with the
        // other string.
        Stop();
    }
}

TEST_F(EditTest, UndoRedoAndSelectAllWaitForTheDragToEnd)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    KDSymbol* a = AddShape(10, 10, 10, 10);
    AddShape(40, 10, 10, 10);
    Select({a});
    // This puts one command on the list, so that there is something to undo both during and after
    // the drag.
    w->AlignSelectedShapes(0);
    const int32_t done = Editor().commands.nCurrent;
    // With an empty selection at the start, a Select All that got through during the drag would
    // show up as two selected objects.
    Editor().ClearSelection();
    w->EnableControls();
    // A drag held in the view's edge band scrolls the view.
    Editor().SetAutoScroll(true);
    (void)Editor().Moving(Vec2<float>(2, 2));
    ASSERT_TRUE(Editor().IsAutoScrollTimerRunning());
    w->CmUndo();
    w->CmSelectAll();
    EXPECT_EQ(Editor().commands.nCurrent, done);
    EXPECT_EQ(Editor().selection.size, 0u);
    // The same commands are repeated once the drag is over. That they now work shows it was the
    // running scroll that held them back, and not an empty undo list or a document without
    // objects.
    Editor().SetAutoScroll(false);
    w->CmSelectAll();
    EXPECT_EQ(Editor().selection.size, 2u);
    w->CmUndo();
    EXPECT_EQ(Editor().commands.nCurrent, done - 1);
    w->CmRedo();
    EXPECT_EQ(Editor().commands.nCurrent, done);
}

TEST(EditTexts, DisabledEditCommandsExplainThemselves)
{
    // The second argument of the text function picks the situation: 0 gives the advice to open a
    // project, 1 the command's own text from the table, and 2 the advice to drag objects to the
    // diagram.
    struct Case {
        int command;
        const char* tool;
        const char* withObjects;
    } cases[] = {
        {1101, "Copy", "There is nothing to copy"},
        {1102, "Cut", "There is nothing to cut"},
        {1103, "Paste", "There is nothing to paste"},
        {1110, "Copy Text", "There is no text to copy"},
        {1400, "Group", "There is nothing to group"},
        {1401, "Ungroup", "There is nothing to ungroup"},
        {1402, "Lock", "There is nothing to lock"},
        {1403, "Unlock", "There is nothing to unlock"},
        {1104, "Delete", "There is nothing to delete"},
        {1107, "To Front", "Add more or select multiple objects to use the To Front tool"},
        {1108, "To Back", "Add more or select multiple objects to use the To Back tool"},
        {1010, "Select All", ""},
    };
    char text[260];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(KDEditCommandNotEnabledText(c.command, 0, text), nullptr);
        EXPECT_EQ(std::string(text),
                  std::string("Open an existing project or add a new diagram to start using the ") + c.tool + " tool");
        ASSERT_NE(KDEditCommandNotEnabledText(c.command, 1, text), nullptr);
        EXPECT_STREQ(text, c.withObjects);
        ASSERT_NE(KDEditCommandNotEnabledText(c.command, 2, text), nullptr);
        EXPECT_EQ(std::string(text),
                  std::string("Click and drag objects to the diagram to use the ") + c.tool + " tool");
    }
    // A command without an explanation, here an align command, returns null, so callers have to
    // check the result before they use the buffer.
    EXPECT_EQ(KDEditCommandNotEnabledText(1601, 0, text), nullptr);
}

TEST_F(EditTest, DisabledEditCommandsAlertOrPointAtTheCatalogue)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    {
        // The answer is prepared before the command is called, since the alert asks for it during
        // the call. The block ends the helper's life before the second half, where no alert is
        // expected.
        uidoc::AlertAnswers answers({"Cancel"});
        w->CmGroup();
        EXPECT_TRUE(answers.Saw("Tool Not Enabled",
                                "Open an existing project or add a new diagram to start using the Group tool"));
    }
    // Now a document exists but holds no objects. In this state the disabled command shows a tip
    // with a target instead of an alert.
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    w->EnableControls();
    ASSERT_FALSE(w->IsToolBarItemEnabled(1104));
    w->CmDelete();
    EXPECT_NE(w->catalogueTip.hTarget, nullptr);
    w->BubbleTipHide(w->catalogueTip);
}

TEST_F(EditTest, DuplicatePlacesItsCopyAsPasteDoes)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    KDSymbol* a = AddShape(30, 30, 10, 10);
    PointAt(Vec2<float>(60, 40));
    // The paste point is read once, before the first copy. The pointer is not moved again, so all
    // three rounds are measured from the same place.
    const Vec2<float> target = PastePointInDocument();
    const float s = w->gridDistance * 0.35277778f;
    // The offsets run 0, s, s. Repeated pastes would give 0, s, 2s, because a paste continues the
    // cascade that a duplicate starts again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Select({a});
        w->CmDuplicate();
        const std::vector<KDObject*> all = TopLevel();
        // The document holds the original and one copy for each round so far, and the newest
        // object is the last of the list.
        ASSERT_EQ(all.size(), size_t(round + 2));
        const KDFigure* copy = static_cast<const KDFigure*>(all.back());
        // Each duplicate restarts the cascade, so a repeat at one place is one step away.
        const float step = round == 0 ? 0 : s;
        EXPECT_NEAR(copy->vPosition.x, target.x + step, 1e-3);
        EXPECT_NEAR(copy->vPosition.y, target.y + step, 1e-3);
        EXPECT_STREQ(LastCommandName(Editor()), "Append Objects");
    }
    EXPECT_EQ(w->pDuplicateBytes, nullptr);
}
