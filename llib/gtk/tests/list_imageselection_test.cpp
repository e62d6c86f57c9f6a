// The image selection list's window operations: sizes, spacing, items across groups, selection.
#include <gtest/gtest.h>

#include "gtktest.h"
#include "llib/gtk/imageselection.h"
#include "llib/gtk/outlineview.h"
#include "paintcontrol_fixture.h"

namespace {
const int kIsl = 300;

struct IslWindow {
    VGTestWindow w;
    LImageSelectionList* list = nullptr;
    IslWindow()
    {
        w.Open();
        w.AddImageSelectionList(kIsl, LImageSelectionListFlags());
        double s = LMacWindow::GetBackingScaleFactor(w.hView);
        w.MoveControlPixels(kIsl, 0, 0, int(280 * s), int(180 * s));
        w.ISLInit(kIsl);
        list = LImageSelectionList::FromControl(w, kIsl);
        if (list) {
            list->AddGroup(1, "Arrows");
            list->AddGroup(2, "Lines");
        }
    }
    ~IslWindow() { w.ISLDestroy(kIsl); }
};
}  // namespace

TEST(ImageSelection, BitmapAddsTakeTheImageSizeFromTheFirstCallOnly)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    ASSERT_NE(t.list, nullptr);
    LGuiJPG image;
    EXPECT_EQ(t.w.ISLAddWithBitmap(kIsl, "one", image, 11, 48, 32, 1), 0);
    EXPECT_EQ(t.w.ISLAddWithBitmap(kIsl, "two", image, 12, 96, 64, 1), 1);
    EXPECT_EQ(t.list->nImageWidth, 48);
    EXPECT_EQ(t.list->nImageHeight, 32);
    EXPECT_EQ(t.w.ISLGetCount(kIsl), 2);
    // An unknown group takes nothing.
    EXPECT_EQ(t.w.ISLAddWithBitmap(kIsl, "lost", image, 13, 10, 10, 9), -1);
    EXPECT_EQ(t.w.ISLGetCount(kIsl), 2);
}

TEST(ImageSelection, IconSpacingKeepsRoomForImageAndCaption)
{
    VG_REQUIRE_GTK();
    {
        IslWindow t;
        ASSERT_NE(t.list, nullptr);
        ISLImages table[] = {{&table, 9001}, {&table, 9002}, {nullptr, 0}};
        t.w.ISLSetImages(kIsl, table, 40, 30);
        EXPECT_EQ(t.list->nImageWidth, 40);
        EXPECT_EQ(t.list->nImageHeight, 30);
        double scale = LMacWindow::GetBackingScaleFactor(t.w.hView);
        int least = int(t.list->nCaptionHeight + 30 + 16 * scale);
        EXPECT_GT(t.list->nCaptionHeight, 0);
        struct Case {
            int vertical;
            int expected;
        };
        const Case cases[] = {{5, least}, {least, least}, {least + 40, least + 40}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.vertical);
            t.w.ISLSetIconSpacing(kIsl, 70, c.vertical);
            EXPECT_EQ(t.list->nHorizontalSpacing, 70);
            EXPECT_EQ(t.list->nVerticalSpacing, c.expected);
        }
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ImageSelection, ItemIndicesAreGlobalAndTheSelectionMovesWithInserts)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    ASSERT_NE(t.list, nullptr);
    EXPECT_EQ(t.w.ISLAdd(kIsl, "l0", 0, 100, 2), 0);
    EXPECT_EQ(t.w.ISLAdd(kIsl, "l1", 0, 101, 2), 1);
    t.w.ISLSetCurSel(kIsl, 1);
    // An item of the first group comes before both: the selection moves up with its item.
    EXPECT_EQ(t.w.ISLAdd(kIsl, "a0", 0, 200, 1), 0);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 2);
    EXPECT_EQ(t.list->GetItemData(2), 101u);
    t.w.ISLSetCurSel(kIsl, -1);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), -1);
    t.w.ISLClear(kIsl);
    EXPECT_EQ(t.w.ISLGetCount(kIsl), 0);
}

TEST(ImageSelection, ClicksSelectAndDoubleClicksPost)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    ASSERT_NE(t.list, nullptr);
    ASSERT_TRUE(VGTestWaitFor([&] { return t.list->GetWidthPixels() > 150; }));
    t.w.ISLSetIconSpacing(kIsl, 60, 60);
    for (int i = 0; i < 6; ++i) t.w.ISLAdd(kIsl, "item", 0, unsigned(i), 1);
    t.w.HandleISLSelChange(kIsl, 800);
    t.w.HandleISLDoubleClick(kIsl, 801);
    ASSERT_NE(t.list->pClickHandler, nullptr);
    EXPECT_EQ(t.list->pClickHandler->clickCommand, -1);
    t.w.commands.clear();
    // The second cell of the first row (pixels; one group header above when there are groups).
    int y = t.list->nCaptionHeight + 8 + 10;
    t.list->EvLButtonDown(70, y);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 1);
    ASSERT_EQ(t.w.commands.size(), 1u);
    EXPECT_EQ(t.w.commands[0].first, 800);
}

TEST(ImageSelection, OtherIdsAnswerNothing)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddButton(5, "Button");
    EXPECT_EQ(w.ISLGetCurSel(5), -1);
    EXPECT_EQ(w.ISLGetCount(5), 0);
    EXPECT_EQ(w.ISLAdd(5, "x", 0, 0, 1), -1);
    EXPECT_EQ(w.ISLGetCurSel(77), -1);
    w.ISLDestroy(5);
}
