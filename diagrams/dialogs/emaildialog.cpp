/*
 * Collects recipient, subject, message and attachment format for a diagram sent by e-mail.
 * OpenModal runs the dialog; InitDialog fills it from the diagram's name, Command keeps format in
 * step with the radio buttons, and CmOk copies the texts into the fields and refuses an address
 * that fails the check. GetEmailFields belongs after an accepted OK, which completes the message
 * it hands out.
 */
#include "dialogs/emaildialog.h"

#include <cstdio>
#include <cstring>

#include "llib/gen/darktheme.h"
#include "llib/gtk/emailsettings.h"
#include "llib/gui/helplinks.h"
#include "llib/net/email.h"

void KDEmailDefaultMessage(const char* name, char* text)
{
    // text must have room for 260 bytes. A long name pushes the closing words out, as the cut
    // falls at the end.
    snprintf(text, 260, "Hello, %s%sI made %s with %s by %s and wanted to share it with you. %s%sThanks!", "\n",
             "\n", name, kKDEmailProductName, kKDEmailCompanyName, "\n", "\n");
}

void KDEmailAppendProductLine(LStringLongTemplate<char>& message)
{
    char line[260];
    snprintf(line, sizeof line, "\n\nThis email was created with %s, a product of %s.", kKDEmailProductName,
             kKDEmailCompanyName);
    message.Append(line);
}

static void KDEmailLayout(LWindow& window, int x, int y, bool withButtons)
{
    DlgGendlgKDEMAIL(static_cast<LDialog&>(window), x, y, withButtons);
}

bool KDEmailDialog::OpenModal(GtkWidget* parent)
{
    OpenGenData data;
    data.width = 800;
    data.height = 337;
    data.builder = KDEmailLayout;
    return Open(parent, data);
}

void KDEmailDialog::InitDialog()
{
    if (LDarkThemeIsEnabledGlobal()) DarkThemeInitLXA();
    SetCaption("Email Chart...");
    SetButtonText(kCmdOk, "Send");
    char text[260];
    KDEmailDefaultMessage(diagramName, text);
    SetText(kKDEmailMessage, text);
    SetEditText(kKDEmailSubject, diagramName);
    SetRadioCheck(kKDEmailFormatNative, true);
    format = kKDEmailAttachNative;
    // On the OK button's row (as the standard button layout places it), after the help button.
    const auto R = [](double v) { return int(v + 0.5); };
    const double cw = fCharWidthPixels, lh = fCharHeightPixels;
    int width = 0, height = 0;
    GetClientSize(width, height);
    // With a character height of 16 the row starts R(19.68) + R(15.04) = 20 + 15 = 35 pixels above
    // the client bottom.
    const int row = height - R(1.23 * lh) - R(0.94 * lh);
    AddPushButton(kKDEmailSettingsButton, "Email Settings", 0, 0, 100, 21);
    MoveControlPixels(kKDEmailSettingsButton, R(2 * cw) + R(1.25 * cw) + R(1.23 * lh), row, R(25 * cw), R(1.23 * lh));
}

void KDEmailDialog::Command(int id, int detail)
{
    if (id == kKDEmailFormatPDF || id == kKDEmailFormatNative) {
        format = id == kKDEmailFormatPDF ? kKDEmailAttachPDF : kKDEmailAttachNative;
        return;
    }
    if (id == kKDEmailSettingsButton) {
        (void)LEmail::SendSettingsDialog(hView);
        return;
    }
    LDialog::Command(id, detail);
}

bool KDEmailDialog::CmOk()
{
    LStringLongTemplate<char> text;
    GetEditText(kKDEmailTo, text);
    snprintf(to, sizeof to, "%s", text.GetBuffer() ? text.GetBuffer() : "");
    GetEditText(kKDEmailSubject, text);
    snprintf(subject, sizeof subject, "%s", text.GetBuffer() ? text.GetBuffer() : "");
    // The message is read afresh at each OK and gets the product line only after the address has
    // passed, so a refused attempt does not add the line twice.
    GetText(kKDEmailMessage, message);
    if (!LEmail::ValidateAddress(to)) {
        tipControl = kKDEmailTo;
        BubbleTipShow(bubbleTip, kKDEmailTo, kKDEmailInvalidAddressText, 1, nullptr);
        return false;
    }
    tipControl = 0;
    BubbleTipHide(bubbleTip);
    KDEmailAppendProductLine(message);
    return true;
}

void KDEmailDialog::CmHelp()
{
    LOpenHelpPage(hView, "emaildlg");
}

void KDEmailDialog::GetEmailFields(char* toOut, char* subjectOut, LStringLongTemplate<char>& body)
{
    memcpy(toOut, to, sizeof to);
    memcpy(subjectOut, subject, sizeof subject);
    // The message is moved, not copied, so a second call cannot count on getting it again.
    body = static_cast<LStringLongTemplate<char>&&>(message);
}
