// The generated layout of the "Email Settings" dialog (positions in points).
#include "llib/gtk/emailsettings.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"

// Every position is an offset from x and y, so the layout can start at another origin. Without
// buttons it ends after the reply address.
void DlgGendlgEMAIL(LWindow& w, int x, int y, bool withButtons)
{
    // The toolkit's Add calls take points.
    w.AddGroup(101, "Send Method", x + 18, y + 14, 604, 292);
    // The group covers four choices whose IDs are 104, 105, 106 and 108; code that loops over them
    // must skip 107.
    w.AddRadioButtonGroup();
    w.AddRadioButton(104, "Use the system mail program to send email", x + 30, y + 40, 578, 21);
    w.AddRadioButton(105, "Use sendmail unix default script", x + 30, y + 66, 578, 21);
    w.AddRadioButton(106, "Send directly to other side (work as own SMTP server)", x + 30, y + 92, 578,
                     21);
    w.AddRadioButton(108, "Use SMTP to send email directly to the mail server", x + 30, y + 118, 578, 21);
    LStaticFlags label;
    w.AddStatic(111, "SMTP Mail Host:", label, x + 54, y + 156, 154, 21);
    // The three field rows are 32 points apart, at 154, 186 and 218, with each label 2 points
    // lower than its field.
    w.AddComboBox(110, x + 208, y + 154, 400);
    w.AddStatic(114, "User Name:", label, x + 54, y + 188, 146, 21);
    LInputFlags plain;
    w.AddInput(113, plain, x + 208, y + 186, 240);
    w.AddStatic(116, "Password:", label, x + 54, y + 220, 146, 21);
    // A separate flags object keeps bPassword away from inputs 113 and 123, which share plain.
    LInputFlags password;
    password.bPassword = true;
    w.AddInput(115, password, x + 208, y + 218, 240);
    w.AddCheckBox(117, "Use secure connection (SSL/TLS) if available", x + 54, y + 250, 554, 21);
    w.AddCheckBox(118, "If server is down, attempt to send directly", x + 54, y + 276, 554, 21);
    w.AddGroup(122, "Default Reply Email", x + 18, y + 316, 604, 62);
    w.AddStatic(124, "Default reply email:", label, x + 30, y + 344, 170, 21);
    w.AddInput(123, plain, x + 208, y + 342, 400);
    if (!withButtons) return;
    LButtonFlags button;
    w.AddButton(kCmdHelp, "", button, x + 18, y + 388, 21, 21);
    w.AddPushButton(kCmdCancel, "Cancel", x + 408, y + 388, 100, 21);
    w._SetButtonStyleCancel(kCmdCancel);
    // OK ends at x + 622, the right edge of both groups (18 + 604), so a change of width must move
    // the buttons too.
    w.AddPushButton(kCmdOk, "OK", x + 522, y + 388, 100, 21);
    w._SetButtonStyleOk(kCmdOk);
}
