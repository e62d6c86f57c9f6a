// The find pop-up over a main window's document: matching ignoring case, stepping with
// wrap-around, groups found by a child's text, scrolling to a match out of sight, the locked
// match, the remembered search text, and a pop-up that follows deletions and undo.
#include <gtest/gtest.h>

#include <string>

#include "../../tests/ui_edit_testing.h"
#include "dialogs/findtextdialog.h"
#include "operationtypes.h"

namespace {

class FindTextTest : public EditTest {
protected:
    void TearDown() override
    {
        (void)LUserSettingDeleteItem("Settings", "LastSearchText");
        EditTest::TearDown();
    }
    KDFindTextDialog* Open()
    {
        window->Command(1015, 0);
        KDFindTextDialog* dialog = static_cast<KDFindTextDialog*>(window->pFindTextDialog);
        if (!dialog || !dialog->hView) return nullptr;
        // The case drives the pop-up itself; the display's focus must not close it.
        dialog->SetAutoCloseOnFocusLost(false);
        return dialog;
    }
    static void Type(KDFindTextDialog& dialog, const char* text)
    {
        dialog.SetEditText(kKDFindTextInput, text);
        dialog.UpdateInputText();
    }
    static std::string Counter(KDFindTextDialog& dialog)
    {
        char text[260] = {};
        dialog.GetStaticText(kKDFindTextCounter, text);
        return text;
    }
    KDObject* Selected() const { return Editor().selection.size == 1 ? Editor().selection[0]->object : nullptr; }
};

}  // namespace

TEST_F(FindTextTest, TypingSelectsTheFirstMatchAndTheArrowsWrapAround)
{
    MainDialog* w = StartWithDocument({"VELLUMGRAPHFindsymboltexton"});
    ASSERT_NE(w, nullptr);
    KDSymbol* abc = AddShape(20, 20, 10, 10, "Abc");
    KDSymbol* xab = AddShape(50, 20, 10, 10, "xAB");
    AddShape(80, 20, 10, 10, "none");
    KDFindTextDialog* find = Open();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(Counter(*find), "0 / 0");
    EXPECT_FALSE(find->bArrowsEnabled);
    Type(*find, "ab");
    EXPECT_EQ(Counter(*find), "1 / 2");
    EXPECT_EQ(Selected(), abc);
    EXPECT_TRUE(find->bArrowsEnabled);
    find->CmFind(true);
    EXPECT_EQ(Counter(*find), "2 / 2");
    EXPECT_EQ(Selected(), xab);
    find->CmFind(true);
    EXPECT_EQ(Counter(*find), "1 / 2");
    EXPECT_EQ(Selected(), abc);
    find->CmFind(false);
    EXPECT_EQ(Counter(*find), "2 / 2");
    EXPECT_EQ(Selected(), xab);
    // The arrows' halves: the pointer over the right one, a click steps on.
    find->arrow.EvMouseMove(find->arrow.GetWidth() - 1, 1);
    EXPECT_TRUE(find->arrow.bNextHot);
    find->arrow.EvLButtonDown(find->arrow.GetWidth() - 1, 1);
    EXPECT_EQ(Counter(*find), "1 / 2");
    find->arrow.EvMouseMove(0, 1);
    EXPECT_TRUE(find->arrow.bPreviousHot);
    find->arrow.EvLButtonDown(0, 1);
    EXPECT_EQ(Counter(*find), "2 / 2");
    find->arrow.EvMouseOut();
    EXPECT_FALSE(find->arrow.bPreviousHot || find->arrow.bNextHot);
    // Return in the field steps on and keeps the pop-up.
    find->Command(kCmdOk, 0);
    EXPECT_EQ(Counter(*find), "1 / 2");
    EXPECT_TRUE(find->IsWindowValid());
    // A change of case only is no change.
    Type(*find, "AB");
    EXPECT_EQ(Counter(*find), "1 / 2");
    // Clearing: nothing found, arrows off, nothing selected.
    Type(*find, "");
    EXPECT_EQ(Counter(*find), "0 / 0");
    EXPECT_FALSE(find->bArrowsEnabled);
    EXPECT_EQ(Editor().selection.size, 0u);
    find->SetEditText(kKDFindTextInput, "zzz");
    find->CmFind(true);
    EXPECT_STREQ(find->szLastTip, "Input text not found.");
}

TEST_F(FindTextTest, AGroupIsFoundByItsChildAndCountsOnce)
{
    MainDialog* w = StartWithDocument({"VELLUMGRAPHFindsymboltexton"});
    ASSERT_NE(w, nullptr);
    KDSymbol* a = AddShape(20, 20, 10, 10, "Total");
    KDSymbol* b = AddShape(50, 20, 10, 10, "other");
    Select({a, b});
    w->CmGroup();
    ASSERT_EQ(TopLevel().size(), 1u);
    KDObject* group = TopLevel()[0];
    // Its own text reads "total" too: still one match.
    group->pText = new LRichTextArea;
    group->pText->AlterText(0, 0, "total sum");
    KDFindTextDialog* find = Open();
    ASSERT_NE(find, nullptr);
    Type(*find, "tot");
    EXPECT_EQ(Counter(*find), "1 / 1");
    EXPECT_EQ(Selected(), group);
    EXPECT_TRUE(KDFindTextMatches(group, "TOT"));
    EXPECT_FALSE(KDFindTextMatches(group, ""));
}

TEST_F(FindTextTest, AMatchOutOfSightIsCentredAndALockedOneHasNoHandles)
{
    MainDialog* w = StartWithDocument({"VELLUMGRAPHFindsymboltexton"});
    ASSERT_NE(w, nullptr);
    KDDocumentView& view = *Editor().view;
    int vw = 0, vh = 0;
    view.QueryViewSize(vw, vh);
    ASSERT_GT(vw, 0);
    const Mat2<float> m = view.GetViewTransform();
    // One shape partly in view at the right edge, one far beyond it.
    const Vec2<float> edge = m.InverseTransform(Vec2<float>(float(vw), float(vh) / 2));
    KDSymbol* partly = AddShape(edge.x, edge.y, 20, 10, "partly");
    const Vec2<float> far = m.InverseTransform(Vec2<float>(float(vw) * 4, float(vh) * 3));
    KDSymbol* away = AddShape(far.x, far.y, 10, 10, "away");
    away->bLocked = true;
    KDFindTextDialog* find = Open();
    ASSERT_NE(find, nullptr);
    Type(*find, "partly");
    EXPECT_EQ(Selected(), partly);
    EXPECT_EQ(view.GetViewTransform().Transform(partly->vPosition), m.Transform(partly->vPosition));
    EXPECT_NE(dynamic_cast<EditFigureOperation*>(Editor().operation), nullptr);
    Type(*find, "away");
    EXPECT_EQ(Selected(), away);
    const Vec2<float> c = view.GetViewTransform().Transform(away->vPosition);
    EXPECT_NEAR(c.x, float(vw / 2), 1.5f);
    EXPECT_NEAR(c.y, float(vh / 2), 1.5f);
    EXPECT_NE(dynamic_cast<SelectFigureOperation*>(Editor().operation), nullptr);
}

TEST_F(FindTextTest, TheLastSearchTextFillsTheFieldAgain)
{
    MainDialog* w = StartWithDocument({"VELLUMGRAPHFindsymboltexton"});
    ASSERT_NE(w, nullptr);
    AddShape(20, 20, 10, 10, "kept");
    KDFindTextDialog* find = Open();
    ASSERT_NE(find, nullptr);
    Type(*find, "kep");
    find->Close(kCmdCancel);
    char stored[260] = {};
    ASSERT_TRUE(LUserSettingGetString("Settings", "LastSearchText", "", stored));
    EXPECT_STREQ(stored, "kep");
    Editor().ClearSelection();
    find = Open();
    ASSERT_NE(find, nullptr);
    char field[260] = {};
    find->GetEditText(kKDFindTextInput, field);
    EXPECT_STREQ(field, "kep");
    EXPECT_EQ(Counter(*find), "1 / 1");
}

TEST_F(FindTextTest, DeleteUndoAndRedoWhileOpenLeaveItOnTheDocumentAsItIs)
{
    MainDialog* w = StartWithDocument({"VELLUMGRAPHFindsymboltexton"});
    ASSERT_NE(w, nullptr);
    KDSymbol* one = AddShape(20, 20, 10, 10, "ab one");
    AddShape(50, 60, 10, 10, "ab two");
    Select({one});
    w->CmDuplicate();
    ASSERT_EQ(TopLevel().size(), 3u);
    KDFindTextDialog* find = Open();
    ASSERT_NE(find, nullptr);
    Type(*find, "ab");
    EXPECT_EQ(Counter(*find), "1 / 3");
    find->CmFind(false);
    EXPECT_EQ(Counter(*find), "3 / 3");  // the duplicate, last in object order
    // Undo takes the duplicate out; a new command then frees it with the redo tail.
    w->CmUndo();
    EXPECT_EQ(find->arMatches.size, 2u);
    Select({one});
    w->AlignSelectedShapes(0);
    find->CmFind(true);
    find->CmFind(false);
    EXPECT_EQ(find->arMatches.size, 2u);
    // Delete and Redo from the menu: the pop-up keeps to the objects still there.
    Select({one});
    w->EnableControls();
    w->CmDelete();
    EXPECT_EQ(find->arMatches.size, 1u);
    find->CmFind(true);
    EXPECT_EQ(Counter(*find), "1 / 1");
    w->CmUndo();
    EXPECT_EQ(find->arMatches.size, 2u);
    w->CmRedo();
    EXPECT_EQ(find->arMatches.size, 1u);
    EXPECT_TRUE(find->IsWindowValid());
    // The document closing under it closes the pop-up instead of reaching a freed editor.
    w->RemoveDocumentWindow(w->currentDocumentWindow);
    find->CmFind(true);
    EXPECT_FALSE(find->IsWindowValid());
}
