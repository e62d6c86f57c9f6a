// The choice dialog: which choices it shows, what Run answers, the check box state, the
// cancel rules and the layout in pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/choicelink.h"
#include "llib/gui/dialogmenu.h"

namespace {

// Runs a script once the dialog is up; a script that leaves it open is closed after a while.
class ScriptedChoice : public LDialogMenu {
public:
    using LDialogMenu::LDialogMenu;
    // Called from inside Run, so a failed ASSERT in a script ends only the script. Scripts pass
    // what they saw to the test through static locals or captures, and the test checks it after
    // Run returns.
    std::function<void(ScriptedChoice&)> onReady;
    // The id of the pending timeout, or 0 when there is none to remove.
    guint safety = 0;

    // The timeout is set before the script runs, because the script may close the dialog. Without
    // it, a script that fails before its last click would keep Run waiting forever.
    void EvWindowReady() override
    {
        safety = g_timeout_add_seconds(20, [](gpointer d) -> gboolean {
            ScriptedChoice* self = static_cast<ScriptedChoice*>(d);
            // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the
            // destructor from removing it a second time.
            self->safety = 0;
            // The code matches no answer the tests expect.
            if (self->IsWindowValid()) self->Close(LFourCharCode("safe"));
            return G_SOURCE_REMOVE;
        }, this);
        if (onReady) onReady(*this);
    }
    ~ScriptedChoice()
    {
        // The callback holds a plain pointer to this dialog and must not outlive it.
        if (safety) g_source_remove(safety);
    }

    // A press and a release on a command link; another control is clicked as a button.
    void Click(int id)
    {
        GtkWidget* view = GetControlHandle(hView, id);
        ASSERT_NE(view, nullptr) << id;
        // A null result means the control is not a command link. Links get the press and the
        // release at the same point, (1, 1).
        if (LCommandLinkButton* link = LCocoaCommandLinkButtonGet(view)) {
            link->EvLButtonDown(1, 1);
            link->EvLButtonUp(1, 1);
        } else {
            gtk_button_clicked(GTK_BUTTON(view));
        }
    }
};

// The row with id -1 ends the table, so five choices count, 11 to 15, and the two rows after them
// must stay out of the dialog. A choice's index and its answer differ: index 2 answers 13.
const LDialogMenuItem kChoices[] = {
    {11, "Create a new diagram", "Start from an empty page"},
    {12, "Open a template", nullptr},
    {13, "Open a recent file", "The last file you worked on"},
    {14, "Import", "Pictures and SVG files"},
    {15, "Take the tour", "What the program can do"},
    {-1, "Never shown", "The table ends before this"},
    {16, "Not shown either", ""},
};

}  // namespace

TEST(ChoiceDialog, ChoosingTheThirdLinkAnswersItsValue)
{
    VG_REQUIRE_GTK();
    // The 12 passed here differs from the 13 expected below, so an answer taken from the arguments
    // and not from the click would fail.
    ScriptedChoice dialog(nullptr, "Welcome", "What would you like to do?", "", kChoices, 12, false);
    EXPECT_EQ(dialog.nItems, 5);
    dialog.bShowCheckBox = true;
    dialog.bChecked = false;
    static int links;
    static bool sixthShown;
    // The statics are reset on each run, and sixthShown starts as the opposite of what is
    // expected, so a script that never ran cannot pass.
    links = 0;
    sixthShown = true;
    dialog.onReady = [](ScriptedChoice& d) {
        // Looks for seven links, one for each table row, and should find five.
        for (int i = 0; i < 7; ++i)
            if (LMacWindow::GetControlHandle(d.hView, LDialogMenu::kIdFirstChoice + i)) ++links;
        sixthShown = LMacWindow::GetControlHandle(d.hView, LDialogMenu::kIdFirstChoice + 5) != nullptr;
        // Set before the click, since the click closes the dialog and ends the script's chance to
        // change the box.
        d.SetCheck(LDialogMenu::kIdCheckBox, true);
        d.Click(LDialogMenu::kIdFirstChoice + 2);
    };
    EXPECT_EQ(dialog.Run(), 13);
    EXPECT_EQ(links, 5);
    EXPECT_FALSE(sixthShown);
    EXPECT_TRUE(dialog.bChecked) << "the check box as it was when the link was chosen";
    EXPECT_EQ(dialog.nChosen, 13);
}

// Each way out must answer -1 and still report the box that was ticked just before, so cancelling
// does not drop the check box state.
TEST(ChoiceDialog, DismissedAnswersMinusOne)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        void (*action)(ScriptedChoice&);
    };
    const Case cases[] = {
        {"Escape", [](ScriptedChoice& d) { VGTestKeyPress(d.pNativeWindow, GDK_KEY_Escape); }},
        {"the cancel button", [](ScriptedChoice& d) { d.Click(kCmdCancel); }},
        {"the close box", [](ScriptedChoice& d) { gtk_window_close(GTK_WINDOW(d.pNativeWindow)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedChoice dialog(nullptr, "Disk space", "The disk is almost full.", "Free some space.", kChoices, 11, true);
        dialog.bShowCheckBox = true;
        dialog.bChecked = false;
        // The case is captured by reference, which holds because Run returns within the same pass
        // of the loop.
        dialog.onReady = [&c](ScriptedChoice& d) {
            d.SetCheck(LDialogMenu::kIdCheckBox, true);
            c.action(d);
        };
        EXPECT_EQ(dialog.Run(), -1);
        EXPECT_TRUE(dialog.bChecked);
    }
}

TEST(ChoiceDialog, WithoutCancelOnlyAChoiceCloses)
{
    VG_REQUIRE_GTK();
    ScriptedChoice dialog(nullptr, "Choose", "Pick one.", nullptr, kChoices, 11, false);
    // Must be set before Run. The test clears only this flag and then expects bShowCancel to be
    // false as well.
    dialog.bCanCancel = false;
    static bool hadCancel;
    static bool survivedEscape;
    hadCancel = true;
    survivedEscape = false;
    dialog.onReady = [](ScriptedChoice& d) {
        hadCancel = LMacWindow::GetControlHandle(d.hView, kCmdCancel) != nullptr;
        VGTestKeyPress(d.pNativeWindow, GDK_KEY_Escape);
        VGTestSettle();
        // Sends the cancel command directly, as there is no button to click; the dialog must
        // refuse it just as it refused Escape.
        d.SendCommand(kCmdCancel);
        // Read before the last click, which closes the dialog.
        survivedEscape = d.IsWindowValid();
        d.Click(LDialogMenu::kIdFirstChoice + 4);
    };
    EXPECT_EQ(dialog.Run(), 15);
    EXPECT_FALSE(dialog.bShowCancel);
    EXPECT_FALSE(hadCancel);
    EXPECT_TRUE(survivedEscape);
}

// One argument decides two things: the caption of the cancel button and whether the window's style
// has a close box.
TEST(ChoiceDialog, CloseCaptionAndCloseBox)
{
    VG_REQUIRE_GTK();
    for (bool closeCaption : {true, false}) {
        SCOPED_TRACE(closeCaption ? "Close" : "Cancel");
        ScriptedChoice dialog(nullptr, "Caption", "Message", nullptr, kChoices, 11, closeCaption);
        static std::string text;
        static unsigned long style;
        static std::string caption;
        dialog.onReady = [](ScriptedChoice& d) {
            char buffer[260];
            // Copied into a string, because the buffer is gone when the script returns.
            text = d.GetButtonText(kCmdCancel, buffer);
            style = LCocoaWindowImplGetStyleMask(d.pNativeWindow);
            LMacWindow::GetCaption(d.hView, buffer, sizeof buffer);
            caption = buffer;
            d.Click(LDialogMenu::kIdFirstChoice);
        };
        EXPECT_EQ(dialog.Run(), 11);
        EXPECT_EQ(text, closeCaption ? "Close" : "Cancel");
        EXPECT_EQ((style & kLWindowStyleClosable) != 0, closeCaption);
        EXPECT_EQ(caption, "Caption");
    }
}

// The content width: at least the minimum, the widest link otherwise; a long message wraps to
// it. Run again at scale 2.
TEST(ChoiceDialog, LayoutInPixels)
{
    VG_REQUIRE_GTK();
    // The first process runs this same test again in a child with GDK_SCALE set to 2. The check
    // keeps the child from starting another, and a skipped child is accepted.
    if (!VGTestInChild()) {
        VGTestChildResult child = VGTestRunWithVariable("ChoiceDialog.LayoutInPixels", "GDK_SCALE", "2");
        EXPECT_TRUE(child.passed || child.skipped) << child.output;
    }
    std::string message;
    // Forty times 33 characters make 1320, far beyond the minimum width of about 50, so wrapping
    // is certain to be needed.
    for (int i = 0; i < 40; ++i) message += "A long message that has to wrap. ";
    ScriptedChoice dialog(nullptr, "Layout", message.c_str(), "A note.", kChoices, 14, false);
    dialog.bShowCheckBox = true;
    static int mx, my, mw, mh, nx, ny, nw, nh, lx, ly, lw, lh, cx, cy, cw, ch, minWidth, left, top, clientW, oneLine;
    static int defaultLinkY;
    dialog.onReady = [](ScriptedChoice& d) {
        d.GetControlPixels(LDialogMenu::kIdMessage, mx, my, mw, mh);
        d.GetControlPixels(LDialogMenu::kIdNote, nx, ny, nw, nh);
        d.GetControlPixels(LDialogMenu::kIdFirstChoice, lx, ly, lw, lh);
        d.GetControlPixels(kCmdCancel, cx, cy, cw, ch);
        int unused = 0;
        d.GetControlPixels(LDialogMenu::kIdFirstChoice + 3, unused, defaultLinkY, unused, unused);
        // Each part is rounded by itself, so the sum has to be built the same way. With a
        // character width of 7.5 pixels it is int(375.5) + 2 * int(15.5) = 375 + 30 = 405.
        minWidth = int(50 * d.fCharWidthPixels + 0.5) + 2 * int(2 * d.fCharWidthPixels + 0.5);
        left = int(2 * d.fCharWidthPixels + 0.5);
        top = int(0.94 * d.fCharHeightPixels + 0.5);
        int clientH = 0;
        d.GetClientSize(clientW, clientH);
        // Measured at a width so large that the message does not wrap, which gives the height of
        // one line for comparison.
        oneLine = d.MeasureTextHeight(LDialogMenu::kIdMessage, 100000);
        d.Click(LDialogMenu::kIdFirstChoice + 1);
    };
    EXPECT_EQ(dialog.Run(), 12);
    EXPECT_EQ(mx, left);
    EXPECT_EQ(my, top);
    EXPECT_GE(mw, minWidth);
    EXPECT_LE(mw, 100000);
    EXPECT_EQ(lw, mw) << "links take the content width";
    EXPECT_EQ(nw, mw);
    EXPECT_GT(mh, 2 * oneLine) << "the message wraps";
    EXPECT_GT(ny, my + mh) << "the note follows the message";
    EXPECT_GT(ly, ny + nh);
    EXPECT_GT(defaultLinkY, ly);
    // The same margin stands on both sides: content of 405 with a left margin of 15 makes a client
    // width of 435.
    EXPECT_EQ(clientW, mw + 2 * left);
    EXPECT_GT(cw, 0);
    EXPECT_LE(cx + cw, clientW) << "the cancel button stays inside, at the right";
    EXPECT_GT(cx, clientW / 2);
}

// A dialog of two short choices is smaller than the window it opened as: the window takes the
// dialog's size, with no empty strip below the button row.
TEST(ChoiceDialog, WindowTakesTheSizeOfAShortDialog)
{
    VG_REQUIRE_GTK();
    static const LDialogMenuItem kTwo[] = {{11, "Create a new diagram", nullptr}, {12, "Open a template", nullptr},
                                           {-1, nullptr, nullptr}};
    ScriptedChoice dialog(nullptr, "Welcome", "What would you like to do?", nullptr, kTwo, 11, false);
    static int clientW, clientH, shownW, shownH, cancelBottom, margin, opened;
    dialog.onReady = [](ScriptedChoice& d) {
        d.GetClientSize(clientW, clientH);
        int x = 0, y = 0, w = 0, h = 0;
        d.GetControlPixels(kCmdCancel, x, y, w, h);
        cancelBottom = y + h;
        margin = int(0.94 * d.fCharHeightPixels + 0.5);
        GtkWidget* native = d.pNativeWindow;
        const int scale = gtk_widget_get_scale_factor(native);
        opened = 400 * scale;  // 200 points doubled, as it opened
        // Mapped, and configured at the size the layout asked for (or, failing that, at another).
        (void)VGTestWaitFor([&] {
            GdkWindow* window = gtk_widget_get_window(native);
            // GDK gives window sizes in points, so they are multiplied before being compared with
            // the client size in pixels.
            return window && gdk_window_is_viewable(window) && gdk_window_get_height(window) * scale == clientH;
        }, 5000);
        ASSERT_TRUE(VGTestSettle());
        GdkWindow* window = gtk_widget_get_window(native);
        shownW = gdk_window_get_width(window) * scale;
        shownH = gdk_window_get_height(window) * scale;
        d.Click(LDialogMenu::kIdFirstChoice);
    };
    EXPECT_EQ(dialog.Run(), 11);
    // If the dialog were as tall as the opening size, a window that never shrank would pass the
    // checks below.
    ASSERT_LT(clientH, opened) << "the case needs a short dialog";
    EXPECT_EQ(shownW, clientW);
    EXPECT_EQ(shownH, clientH);
    // Allows less than 4 pixels beyond the margin: with a character height of 17 the margin is
    // int(16.48) = 16, and a gap of 19 still passes.
    EXPECT_LT(clientH - cancelBottom, margin + 4) << "no more than the bottom margin under the cancel button";
}
