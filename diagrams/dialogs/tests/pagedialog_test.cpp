// The page setup pop-up over a started main window: its place and size with and without the
// fit variant, paper and orientation applied and recorded at once, a slider drag recorded once
// it rests, paper and scale together, line jumps without an undo step, closing on focus loss,
// and the page-view toggle.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../../../llib/gtk/tests/keys_testing.h"
#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "../../tests/ui_documents_testing.h"
#include "../../tests/uitest.h"
#include "commands_style.h"
#include "dialogs/pagedialog.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "editor.h"

namespace {

class PageDialogTest : public MainDialogTest {
protected:
    // The main window with one blank document and the pop-up open over it.
    KDPageDialog* OpenPage(std::initializer_list<const char*> variants = {})
    {
        MainDialog* w = Start(variants);
        if (!w) return nullptr;
        w->CmNewBlank();
        if (!w->currentDocumentWindow) return nullptr;
        EXPECT_TRUE(VGTestWaitMainActive(*w));
        w->CmPage();
        KDPageDialog* page = static_cast<KDPageDialog*>(w->pPageDialog);
        if (!page || !page->IsWindowValid()) return nullptr;
        // Placed: until the window manager has met the request, the window stands where the
        // toolkit made it.
        EXPECT_TRUE(VGTestWaitPlaced(page->pNativeWindow));
        return page->IsWindowValid() ? page : nullptr;
    }
    KDEditor& Editor() { return window->currentDocumentWindow->editor; }
    KDDocumentManager& Doc() { return *Editor().document; }
    static void SelectPaper(KDPageDialog& page, int paper)
    {
        for (int i = 0, n = page.PDLGetCount(kKDPagePaperList); i < n; ++i)
            if (int(page.PDLGetItemData(kKDPagePaperList, i)) == paper) page.PDLSetCurSel(kKDPagePaperList, i);
        page.Command(kKDPagePaperChanged, 0);
    }
    static void Click(KDPageDialog& page, int id)
    {
        gtk_button_clicked(GTK_BUTTON(LWindow::GetControlHandle(page.hView, id)));
    }
};

TEST_F(PageDialogTest, OpensUnderItsItemSizedByTheFitVariant)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    int heights[2] = {0, 0};
    for (bool variant : {true, false}) {
        SCOPED_TRACE(variant ? "fit variant on" : "fit variant off");
        KDPageDialog* page = OpenPage(variant ? std::initializer_list<const char*>{"VELLUMGRAPHOnepagepdfon"}
                                              : std::initializer_list<const char*>{});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(window->GetCurrentTab(), 1);
        int w = 0, h = 0;
        page->GetClientSize(w, h);
        const double s = page->GetBackingScaleFactor();
        EXPECT_EQ(w, int(290 * s));
        const double lh = page->fCharHeightPixels;
        const auto R = [](double v) { return int(std::lround(v)); };
        EXPECT_EQ(h, R(0.94 * lh) + R(1.23 * lh) + 2 * R(1.29 * lh) + int(s * (variant ? 146 : 120)));
        heights[variant ? 0 : 1] = h;
        EXPECT_EQ(LWindow::GetControlHandle(page->hView, kKDPageFit) != nullptr, variant);
        int x = 0, y = 0;
        window->ComputeToolBarPopupPos(3000, x, y, w);
        int px = 0, py = 0;
        page->GetWindowPosition(px, py);
        // The window manager keeps the pop-up inside the screen's work area.
        GdkRectangle area;
        gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
        EXPECT_NEAR(px, std::min(x, int((area.x + area.width) * s) - w), 2);
        EXPECT_NEAR(py, y, 2);
        // Its command is ignored without the variant.
        const bool fitBefore = Doc().bFitToOnePage;
        page->Command(kKDPageFit, 0);
        EXPECT_EQ(Doc().bFitToOnePage, variant ? !fitBefore : fitBefore);
        Stop();
    }
    EXPECT_EQ(heights[0] - heights[1], int(26 * VGTestScale()));
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(PageDialogTest, PaperAndOrientationApplyAndRecordAtOnce)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    Doc().SetPaperSize(18);
    page->UpdateControlValues();
    EXPECT_TRUE(page->GetCheck(kKDPageLandscape));
    SelectPaper(*page, 5);
    EXPECT_EQ(Doc().nPaperSize, 5);
    EXPECT_FLOAT_EQ(Doc().fPageWidth, 297);
    EXPECT_FLOAT_EQ(Doc().fPageHeight, 210);
    EXPECT_FALSE(Doc().bSaved);
    ASSERT_EQ(Editor().commands.nCount, 1u);
    Click(*page, kKDPagePortrait);
    EXPECT_FLOAT_EQ(Doc().fPageWidth, 210);
    EXPECT_FLOAT_EQ(Doc().fPageHeight, 297);
    EXPECT_TRUE(page->GetCheck(kKDPagePortrait));
    EXPECT_FALSE(page->GetCheck(kKDPageLandscape));
    ASSERT_EQ(Editor().commands.nCount, 2u);
    EXPECT_STREQ(Editor().commands.ppCommands[1]->GetName(), "Page Setup");
    Editor().Undo();
    EXPECT_FLOAT_EQ(Doc().fPageWidth, 297);
    Editor().Undo();
    EXPECT_EQ(Doc().nPaperSize, 18);
}

TEST_F(PageDialogTest, BleedDragIsRecordedOnceItRests)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_FLOAT_EQ(Doc().fBleed, 5);
    for (double v : {6.0, 7.0, 8.0}) {
        page->bleedSlider.SetValueDouble(v);
        EXPECT_FLOAT_EQ(Doc().fBleed, float(v));
        EXPECT_EQ(Editor().commands.nCount, 0u);
    }
    page->bleedSlider.SetValueDouble(8.0);
    ASSERT_EQ(Editor().commands.nCount, 1u);
    EXPECT_NE(dynamic_cast<SetPaperCommand*>(Editor().commands.ppCommands[0]), nullptr);
    EXPECT_EQ(dynamic_cast<SetDocumentOutputCommand*>(Editor().commands.ppCommands[0]), nullptr);
    Editor().Undo();
    EXPECT_FLOAT_EQ(Doc().fBleed, 5);
}

TEST_F(PageDialogTest, FirstBleedChangeCountsEvenBackToFive)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    Doc().fBleed = 3;
    w->CmPage();
    KDPageDialog* page = static_cast<KDPageDialog*>(w->pPageDialog);
    ASSERT_NE(page, nullptr);
    page->bleedSlider.SetValueDouble(5.0);
    EXPECT_FLOAT_EQ(Doc().fBleed, 5);
    page->bleedSlider.SetValueDouble(5.0);
    ASSERT_EQ(Editor().commands.nCount, 1u);
    Editor().Undo();
    EXPECT_FLOAT_EQ(Doc().fBleed, 3);
}

TEST_F(PageDialogTest, PaperAndScaleTogetherRestoreTogether)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const int paper = Doc().nPaperSize;
    page->scaleSlider.SetValueDouble(2.0);
    EXPECT_FLOAT_EQ(Doc().fScale, 2);
    SelectPaper(*page, 3);
    EXPECT_EQ(Doc().nPaperSize, 3);
    // The pending scale was recorded with the paper change; closing adds nothing more.
    page->Close();
    const uint32_t count = Editor().commands.nCount;
    ASSERT_GE(count, 1u);
    bool output = false;
    for (uint32_t i = 0; i < count; ++i)
        output = output || dynamic_cast<SetDocumentOutputCommand*>(Editor().commands.ppCommands[i]) != nullptr;
    EXPECT_TRUE(output);
    while (Editor().commands.nCurrent != -1) Editor().Undo();
    EXPECT_EQ(Doc().nPaperSize, paper);
    EXPECT_FLOAT_EQ(Doc().fScale, 1);
}

TEST_F(PageDialogTest, LineJumpsChangeTheDocumentWithoutAnUndoStep)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const bool before = Doc().bAllLineJumps;
    Click(*page, kKDPageLineJumps);
    EXPECT_EQ(Doc().bAllLineJumps, !before);
    EXPECT_EQ(page->GetCheck(kKDPageLineJumps), !before);
    EXPECT_EQ(Editor().commands.nCount, 0u);
}

TEST_F(PageDialogTest, LosingTheFocusClosesAndRecordsThePendingChange)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->scaleSlider.SetValueDouble(3.0);
    EXPECT_EQ(Editor().commands.nCount, 0u);
    page->EvDeactivate();
    EXPECT_TRUE(VGTestWaitFor([&] { return !page->IsWindowValid(); }));
    ASSERT_EQ(Editor().commands.nCount, 1u);
    EXPECT_NE(dynamic_cast<SetDocumentOutputCommand*>(Editor().commands.ppCommands[0]), nullptr);
    Editor().Undo();
    EXPECT_FLOAT_EQ(Doc().fScale, 1);
    // A second pop-up replaces the first.
    window->CmPage();
    EXPECT_NE(window->pPageDialog, nullptr);
    EXPECT_TRUE(window->pPageDialog->IsWindowValid());
}

TEST_F(PageDialogTest, ClosedTabLeavesThePopUpNothingToTouch)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->scaleSlider.SetValueDouble(3.0);
    window->RemoveDocumentWindow(window->currentDocumentWindow);
    // Whatever is pending goes with the document: no editor is reached any more.
    page->Apply();
    page->Close();
    EXPECT_FALSE(page->IsWindowValid());
}

TEST_F(PageDialogTest, ShowPageViewFollowsTheMainWindow)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    KDPageDialog* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const bool before = window->pageView;
    EXPECT_EQ(page->GetCheck(kKDPageShowPageView), before);
    Click(*page, kKDPageShowPageView);
    EXPECT_EQ(window->pageView, !before);
    EXPECT_EQ(page->GetCheck(kKDPageShowPageView), !before);
}

TEST_F(PageDialogTest, WithoutADocumentTheItemExplainsItself)
{
    // The pop-up closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    uidoc::AlertAnswers answers({"Cancel"});
    w->CmPage();
    EXPECT_TRUE(answers.Saw("Tool Not Enabled",
                            "Open an existing project or add a new diagram to start using the Page tool"));
    EXPECT_EQ(w->pPageDialog, nullptr);
}

}  // namespace
