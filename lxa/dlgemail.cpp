// The generated layout of the "Email Settings" dialog (positions in points, scaled to pixels).
#include "llib/gtk/emailsettings.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"

void DlgGendlgEMAIL(LWindow& w, int x, int y, bool withButtons)
{
    const double s = w.GetBackingScaleFactor();
    const auto p = [s](int v) { return int(v * s + 0.5); };
    w.AddGroup(101, "Send Method", p(x + 18), p(y + 14), p(604), p(292));
    w.AddRadioButtonGroup();
    w.AddRadioButton(104, "Use the system mail program to send email", p(x + 30), p(y + 40), p(578), p(21));
    w.AddRadioButton(105, "Use sendmail unix default script", p(x + 30), p(y + 66), p(578), p(21));
    w.AddRadioButton(106, "Send directly to other side (work as own SMTP server)", p(x + 30), p(y + 92), p(578),
                     p(21));
    w.AddRadioButton(108, "Use SMTP to send email directly to the mail server", p(x + 30), p(y + 118), p(578), p(21));
    LStaticFlags label;
    w.AddStatic(111, "SMTP Mail Host:", label, p(x + 54), p(y + 156), p(154), p(21));
    w.AddComboBox(110, p(x + 208), p(y + 154), p(400));
    w.AddStatic(114, "User Name:", label, p(x + 54), p(y + 188), p(146), p(21));
    LInputFlags plain;
    w.AddInput(113, plain, p(x + 208), p(y + 186), p(240));
    w.AddStatic(116, "Password:", label, p(x + 54), p(y + 220), p(146), p(21));
    LInputFlags password;
    password.bPassword = true;
    w.AddInput(115, password, p(x + 208), p(y + 218), p(240));
    w.AddCheckBox(117, "Use secure connection (SSL/TLS) if available", p(x + 54), p(y + 250), p(554), p(21));
    w.AddCheckBox(118, "If server is down, attempt to send directly", p(x + 54), p(y + 276), p(554), p(21));
    w.AddGroup(122, "Default Reply Email", p(x + 18), p(y + 316), p(604), p(62));
    w.AddStatic(124, "Default reply email:", label, p(x + 30), p(y + 344), p(170), p(21));
    w.AddInput(123, plain, p(x + 208), p(y + 342), p(400));
    if (!withButtons) return;
    LButtonFlags button;
    w.AddButton(kCmdHelp, "", button, p(x + 18), p(y + 388), p(21), p(21));
    w.AddPushButton(kCmdCancel, "Cancel", p(x + 408), p(y + 388), p(100), p(21));
    w._SetButtonStyleCancel(kCmdCancel);
    w.AddPushButton(kCmdOk, "OK", p(x + 522), p(y + 388), p(100), p(21));
    w._SetButtonStyleOk(kCmdOk);
}
