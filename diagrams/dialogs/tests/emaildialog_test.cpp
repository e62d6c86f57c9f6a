// The e-mail dialog on screen: its texts and layout, the format choice, and its refusal of an
// address the validator does not accept.
#include <gtest/gtest.h>

#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "dialogs/emaildialog.h"
#include "dialogtest.h"

namespace {

// Each test runs a modal e-mail dialog from inside: it builds the dialog on a name buffer, hangs a
// script on it, and calls OpenModal, which returns once the script has ended the dialog. The
// script reads or sets controls and finishes with Close or a posted command. Checks on the live
// controls therefore sit in the script, while the modal result and the collected fields are
// checked after OpenModal.
class EmailDialogTest : public VGDialogTest {};
using ScriptedEmail = VGScriptedDialog<KDEmailDialog>;

TEST_F(EmailDialogTest, DialogOpensWithTheTemplate)
{
    VG_REQUIRE_GTK();
    char name[260] = "Untitled";
    ScriptedEmail dialog(name);
    dialog.script = [](ScriptedEmail& d) {
        char caption[260] = {};
        LWindow::GetCaption(d.hView, caption, sizeof caption);
        EXPECT_STREQ(caption, "Email Chart...");
        char ok[260] = {};
        EXPECT_STREQ(d.GetButtonText(kCmdOk, ok), "Send");
        char settings[260] = {};
        EXPECT_STREQ(d.GetButtonText(kKDEmailSettingsButton, settings), "Email Settings");
        LStringLongTemplate<char> text;
        d.GetEditText(kKDEmailSubject, text);
        EXPECT_STREQ(text.GetBuffer(), "Untitled");
        d.GetText(kKDEmailMessage, text);
        EXPECT_STREQ(text.GetBuffer(),
                     "Hello, \n\nI made Untitled with Vellumgraph Diagram Flowchart Software by QNV Software and "
                     "wanted to share it with you. \n\nThanks!");
        EXPECT_TRUE(d.GetRadioCheck(kKDEmailFormatNative));
        EXPECT_EQ(d.format, kKDEmailAttachNative);
        gtk_button_clicked(GTK_BUTTON(d.Control(kKDEmailFormatPDF)));
        // The click's effect is awaited, not read at once, so the check doesn't depend on when the
        // handler updates the format.
        EXPECT_TRUE(VGTestWaitFor([&] { return d.format == kKDEmailAttachPDF; }));
        // Layout in points from the origin.
        const double s = d.GetBackingScaleFactor();
        // Points become pixels rounded to the nearest: at scale 2 the left edge 142 becomes 284.
        const auto p = [s](int v) { return int(v * s + 0.5); };
        EXPECT_EQ(d.Rect(105), std::to_string(p(142)) + "," + std::to_string(p(78)) + " " + std::to_string(p(640)) +
                                   "x" + std::to_string(p(170)));
        // "Email Settings" sits on the row of OK, after Help and before Cancel.
        int x = 0, y = 0, w = 0, h = 0, okX = 0, okY = 0, okW = 0, okH = 0, cancelX = 0, helpX = 0, helpW = 0, n = 0;
        d.GetControlPixels(kKDEmailSettingsButton, x, y, w, h);
        d.GetControlPixels(kCmdOk, okX, okY, okW, okH);
        // Here n only receives the values this test doesn't compare.
        d.GetControlPixels(kCmdCancel, cancelX, n, n, n);
        d.GetControlPixels(kCmdHelp, helpX, n, helpW, n);
        EXPECT_EQ(y, okY);
        EXPECT_GT(x, helpX + helpW / 2);
        EXPECT_LT(x + w, cancelX);
        d.Close(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(EmailDialogTest, DialogRefusesABadAddress)
{
    VG_REQUIRE_GTK();
    char name[260] = "Plan";
    ScriptedEmail dialog(name);
    dialog.script = [](ScriptedEmail& d) {
        d.SetEditText(kKDEmailTo, "not an address");
        d.SetText(kKDEmailMessage, "Mine.");
        d.PostCommand(kCmdOk);
        EXPECT_TRUE(VGTestWaitFor([&] { return d.tipControl == kKDEmailTo; }));
        // Pending events run before the window is checked, so a close still in the queue would
        // show up here.
        EXPECT_TRUE(VGTestSettle());
        EXPECT_TRUE(d.IsWindowValid());
        d.SetEditText(kKDEmailTo, "a@example.com, b@example.org");
        // With valid addresses in place this OK ends the modal loop with true; the first one left
        // it running.
        d.PostCommand(kCmdOk);
    };
    ASSERT_TRUE(dialog.OpenModal(nullptr));
    char to[260], subject[260];
    LStringLongTemplate<char> body;
    dialog.GetEmailFields(to, subject, body);
    EXPECT_STREQ(to, "a@example.com, b@example.org");
    EXPECT_STREQ(subject, "Plan");
    // The body isn't just the typed text: a blank line and the product sentence follow it.
    EXPECT_STREQ(body.GetBuffer(),
                 "Mine.\n\nThis email was created with Vellumgraph Diagram Flowchart Software, a product of QNV "
                 "Software.");
}

}  // namespace
