// The generated layout of the diagram's "Email" dialog (positions in points).
#include "llib/gtk/dialog.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"

// The fields, the second radio button, the line and OK all end at x + 782, for example 142 + 640
// and 682 + 100; widening one means adjusting the others.
void DlgGendlgKDEMAIL(LDialog& w, int x, int y, bool withButtons)
{
    // The toolkit's Add calls take points.
    LStaticFlags label;
    LInputFlags plain;
    w.AddStatic(102, "To:", label, x + 18, y + 16, 116, 21);
    w.AddInput(101, plain, x + 142, y + 14, 640);
    w.AddStatic(104, "Subject:", label, x + 18, y + 48, 116, 21);
    w.AddInput(103, plain, x + 142, y + 46, 640);
    w.AddStatic(106, "Message:", label, x + 18, y + 81, 124, 21);
    LEditFlags message;
    // The edit ends at y + 248, 10 points above the format row, so a taller message field pushes
    // down everything below it.
    w.AddEdit(105, message, x + 142, y + 78, 640, 170);
    w.AddStatic(108, "Choose Attachment Format:", label, x + 18, y + 258, 250, 21);
    w.AddRadioButtonGroup();
    w.AddRadioButton(109, ".pdf", x + 274, y + 258, 251, 21);
    w.AddRadioButton(110, ".vgd", x + 531, y + 258, 251, 21);
    w.AddHLine(9501, x + 18, y + 284, 764);
    if (!withButtons) return;
    LButtonFlags button;
    w.AddButton(kCmdHelp, "", button, x + 18, y + 300, 21, 21);
    w.AddPushButton(kCmdCancel, "Cancel", x + 568, y + 300, 100, 21);
    w._SetButtonStyleCancel(kCmdCancel);
    w.AddPushButton(kCmdOk, "OK", x + 682, y + 300, 100, 21);
    w._SetButtonStyleOk(kCmdOk);
}
