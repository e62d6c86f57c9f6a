// Visibility, parents, captions and the standard dialog buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "../windowimpl.h"
#include "gtktest.h"

TEST(WindowVisibility, ShowHideAndValidity)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    EXPECT_TRUE(window.IsWindowValid());
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(LMacWindow::IsWindowReallyVisible(window.hView));
    window.ShowWindow(true);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(LMacWindow::IsWindowVisible(window.hView));
    EXPECT_TRUE(LMacWindow::IsWindowReallyVisible(window.hView));
    window.ShowWindow(false);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(LMacWindow::IsWindowVisible(nullptr));
    // A window with no parent is its own real parent; once it is destroyed the same call gives
    // null.
    EXPECT_EQ(window.GetRealParent(), &window);
    EXPECT_EQ(LMacWindow::GetCocoaWindow(window.hView), window.pNativeWindow);
    EXPECT_EQ(LCocoaWindow::GetThisProperty(window.hView), &window);
    EXPECT_EQ(LCocoaWindow::GetThisProperty(nullptr), nullptr);
    window.DestroyCommon();
    EXPECT_FALSE(window.IsWindowValid());
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetRealParent(), nullptr);
    window.SetParent(&window);  // no view handle: nothing
    // False means the window is gone, so there is nothing to wait for.
    EXPECT_FALSE(window.Wait(10));
}

TEST(WindowVisibility, EnableWindowAndParents)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    VGTestWindow child;
    child.Open();
    child.SetParent(&parent);
    EXPECT_EQ(LCocoaWindow::GetParentHandle(child.hView), parent.hView);
    child.SendParentCommand(61);
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0].first, 61);
    // A sent command has arrived when the call returns, so the count was checked at once; a posted
    // one comes through the event loop and must be waited for.
    child.PostParentCommand(62);
    EXPECT_TRUE(VGTestWaitFor([&] { return parent.commands.size() == 2; }));
    LMacWindow::EnableWindow(parent.hView, false);
    EXPECT_FALSE(parent.IsWindowEnabled());
    EXPECT_FALSE(LCocoaWindowImplCanBecomeKeyWindow(parent.pNativeWindow));
    LMacWindow::EnableWindow(parent.hView, true);
    EXPECT_TRUE(LCocoaWindowImplCanBecomeKeyWindow(parent.pNativeWindow));
    child.SetParent(nullptr);
    EXPECT_EQ(LAssociatedData::getDataDirect(child.hView, kAssociatedParentWindowHandleKey), nullptr);
}

TEST(WindowVisibility, EmbeddedPageInAnUnselectedTabIsInvisible)
{
    VG_REQUIRE_GTK();
    VGTestWindow host;
    host.Open();
    GtkWidget* notebook = gtk_notebook_new();
    GtkWidget* pages[2] = {gtk_fixed_new(), gtk_fixed_new()};
    for (GtkWidget* page : pages) gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, nullptr);
    gtk_fixed_put(GTK_FIXED(host.hView), notebook, 0, 0);
    // GtkNotebook won't switch to a page whose widget is hidden, so both pages must be shown
    // before the calls below. The embedded view is added later and needs its own show.
    gtk_widget_show_all(host.hView);
    // An embedded window whose view lies on the second page.
    VGTestWindow embedded;
    GtkWidget* view = gtk_fixed_new();
    gtk_fixed_put(GTK_FIXED(pages[1]), view, 0, 0);
    gtk_widget_show(view);
    // No window is created for embedded: its view, the link from view to window and the tab mark
    // on the page are all set by hand. hView gets a reference of its own beside the one the page
    // holds.
    embedded.hView = GTK_WIDGET(g_object_ref(view));
    LAssociatedData::setData(reinterpret_cast<intptr_t>(&embedded), view, kAssociatedLWindowKey);
    LAssociatedData::setDataDirect(pages[1], pages[1], kTabViewItemKey);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 0);
    EXPECT_FALSE(embedded.IsWindowVisible());
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), 1);
    EXPECT_TRUE(embedded.IsWindowVisible());
    // The selected tab is not enough: the window's own hide counts too.
    embedded.ShowWindow(false);
    EXPECT_FALSE(embedded.IsWindowVisible());
    EXPECT_EQ(embedded.GetRealParent(), &host);
    // embedded is destroyed before host, whose tree still holds the view, so the link to it must
    // be cut first.
    LAssociatedData::setData(0, view, kAssociatedLWindowKey);
}

TEST(WindowCaption, SetAndGetCaption)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.SetCaption("Caption \xC3\xA9t\xC3\xA9");
    char buffer[260];
    LMacWindow::GetCaption(window.hView, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Caption \xC3\xA9t\xC3\xA9");
    // Room for nine bytes and the terminator. "Caption " takes eight and the next character two,
    // ten in all, so the copy stops after the space rather than split the character.
    char small[10];
    LMacWindow::GetCaption(window.hView, small, sizeof small);
    EXPECT_STREQ(small, "Caption ");  // the two-byte character does not fit
    // buffer still holds the caption from the first call; a null view must empty it, not leave it
    // as it was.
    LMacWindow::GetCaption(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");

    VGTestWindow popup;
    popup.CreatePopupWindow(100, 100, false, true, nullptr);
    // A popup has no caption: setting one is accepted but reads back empty.
    popup.SetCaption("never shown");
    LMacWindow::GetCaption(popup.hView, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(LCocoaWindowImplCanBecomeKeyWindow(popup.pNativeWindow));
}

TEST(DialogButtons, StandardButtonsAndTheirLayout)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddOkCancelHelp();
    GtkWidget* ok = LMacWindow::GetControlHandle(window.hView, kCmdOk);
    GtkWidget* cancel = LMacWindow::GetControlHandle(window.hView, kCmdCancel);
    GtkWidget* help = LMacWindow::GetControlHandle(window.hView, kCmdHelp);
    ASSERT_TRUE(ok && cancel && help);
    char text[260];
    EXPECT_STREQ(window.GetButtonText(kCmdOk, text), "OK");
    EXPECT_STREQ(window.GetButtonText(kCmdCancel, text), "Cancel");
    EXPECT_STREQ(window.GetButtonText(kCmdHelp, text), "");
    EXPECT_STREQ(LCocoaButtonImplGet(ok)->keyEquivalent, "\r");
    EXPECT_STREQ(LCocoaButtonImplGet(cancel)->keyEquivalent, "\x1b");
    EXPECT_TRUE(LCocoaButtonImplIsPushButton(ok));
    EXPECT_TRUE(LCocoaButtonImplIsHelpButton(help));

    const int w = 600, h = 400;
    window.LayoutOkCancelHelp(0, 0, w, h);
    const int s = int(window.GetBackingScaleFactor());
    const double ux = window.fCharWidthPixels, uy = window.fCharHeightPixels;
    // Each size is rounded to a whole pixel. With characters 8 wide and 16 high: height 20, bottom
    // margin 15, side margin 16 and gap 10, so the row starts at 400 - 20 - 15 = 365.
    const int H = int(1.23 * uy + 0.5), B = int(0.94 * uy + 0.5), M = int(2 * ux + 0.5), G = int(1.25 * ux + 0.5);
    const int T = h - H - B;
    const int okWidth = window.MeasureOkButtonWidthPixels();
    const int cancelWidth = window.MeasureCancelButtonWidthPixels();
    EXPECT_GE(okWidth, 96 * s);  // a short caption still gets the minimum width
    // Frames come in points; rounding rather than cutting keeps a value such as 364.9999 from
    // losing a pixel.
    auto framePixels = [s](GtkWidget* v, int out[4]) {
        double x, y, fw, fh;
        LViewGetFrame(v, x, y, fw, fh);
        out[0] = int(std::lround(x * s));
        out[1] = int(std::lround(y * s));
        out[2] = int(std::lround(fw * s));
        out[3] = int(std::lround(fh * s));
    };
    // Push buttons are drawn inside their frame: 6 points each side, 1 point above, 3 more high.
    int f[4];
    framePixels(ok, f);
    // With the numbers above, at scale 1 and a width of 96, the frame starts at 600 - 16 - 96 - 6
    // = 482 and is 108 wide; its top is 364 and its height 23.
    EXPECT_EQ(f[0], w - M - okWidth - 6 * s);
    EXPECT_EQ(f[1], T - s);
    EXPECT_EQ(f[2], okWidth + 12 * s);
    EXPECT_EQ(f[3], H + 3 * s);
    framePixels(cancel, f);
    // The gap G lies between the drawn edges, not the frames: with both widths 96 this frame
    // starts at 376.
    EXPECT_EQ(f[0], w - M - okWidth - G - cancelWidth - 6 * s);
    framePixels(help, f);
    EXPECT_EQ(f[0], M - 6 * s);
    EXPECT_EQ(f[1], T - s);
}

TEST(DialogButtons, MoveControlPixelsInsets)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const int s = int(window.GetBackingScaleFactor());
    window.AddButton(1, "cool");
    window.AddPushButton(2, "push", 0, 0, 50, 20);
    LButtonFlags toggle;
    toggle.bToggle = true;
    window.AddButton(3, "toggle", toggle);
    GtkWidget* plain = gtk_label_new("");
    // Controls are looked up by tag, so the label is given one by hand.
    LCocoaViewCategory::setTag(plain, 4);
    gtk_fixed_put(GTK_FIXED(window.hView), plain, 0, 0);
    struct InsetCase {
        int id;
        int frame[4];  // pixels at scale 1, scaled by s below
    };
    // The request is 100, 50, 80, 20 for each id. For the push button: 100 - 6 = 94, 50 - 1 = 49,
    // 80 + 12 = 92, 20 + 3 = 23. A view that is no button gets the rectangle unchanged.
    static const InsetCase kCases[] = {
        {1, {98, 48, 84, 24}},  // cool: 4 wide, 4 high
        {2, {94, 49, 92, 23}},  // push: 12 wide, 3 high
        {3, {98, 49, 84, 23}},  // toggle: 4 wide, 3 high
        {4, {100, 50, 80, 20}},  // not a button
    };
    for (const InsetCase& c : kCases) {
        SCOPED_TRACE(c.id);
        window.MoveControlPixels(c.id, 100 * s, 50 * s, 80 * s, 20 * s);
        double x, y, w, h;
        LViewGetFrame(LMacWindow::GetControlHandle(window.hView, c.id), x, y, w, h);
        // The insets are in points and grow with the scale: at scale 2 the push button's x is 188
        // pixels for a request of 200.
        EXPECT_DOUBLE_EQ(x * s, c.frame[0] * s);
        EXPECT_DOUBLE_EQ(y * s, c.frame[1] * s);
        EXPECT_DOUBLE_EQ(w * s, c.frame[2] * s);
        EXPECT_DOUBLE_EQ(h * s, c.frame[3] * s);
    }
    window.MoveControlPixels(99, 0, 0, 10, 10);  // unknown id: nothing
}

TEST(DialogButtons, ClicksSendOneCommandOnlyWhenEnabled)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    window.AddPushButton(5, "Go", 10, 10, 80, 21);
    GtkWidget* button = LMacWindow::GetControlHandle(window.hView, 5);
    gtk_button_clicked(GTK_BUTTON(button));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].first, 5);
    LMacWindow::EnableControl(button, false);
    // Calls the button's own send directly, past GTK's click handling, so the enabled check tested
    // is the one in the button code.
    LCocoaButtonImplSendCommandUp(button);
    EXPECT_EQ(window.commands.size(), 1u);
    window.SetButtonText(5, "Again");
    char text[260];
    EXPECT_STREQ(window.GetButtonText(5, text), "Again");
    EXPECT_STREQ(window.GetButtonText(77, text), "");
    EXPECT_EQ(window.MeasureButtonWidthPixels(77), 0);
    EXPECT_GT(window.MeasureButtonWidthPixels("A much longer caption"), window.MeasureButtonWidthPixels("A"));
}
