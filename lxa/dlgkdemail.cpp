// The generated layout of the diagram's "Email" dialog (positions in points).
#include "llib/gtk/dialog.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"

void DlgGendlgKDEMAIL(LDialog& w, int x, int y, bool withButtons)
{
    // The toolkit's Add calls take points.
    const auto p = [](int v) { return v; };
    LStaticFlags label;
    LInputFlags plain;
    w.AddStatic(102, "To:", label, p(x + 18), p(y + 16), p(116), p(21));
    w.AddInput(101, plain, p(x + 142), p(y + 14), p(640));
    w.AddStatic(104, "Subject:", label, p(x + 18), p(y + 48), p(116), p(21));
    w.AddInput(103, plain, p(x + 142), p(y + 46), p(640));
    w.AddStatic(106, "Message:", label, p(x + 18), p(y + 81), p(124), p(21));
    LEditFlags message;
    w.AddEdit(105, message, p(x + 142), p(y + 78), p(640), p(170));
    w.AddStatic(108, "Choose Attachment Format:", label, p(x + 18), p(y + 258), p(250), p(21));
    w.AddRadioButtonGroup();
    w.AddRadioButton(109, ".pdf", p(x + 274), p(y + 258), p(251), p(21));
    w.AddRadioButton(110, ".vgd", p(x + 531), p(y + 258), p(251), p(21));
    w.AddHLine(9501, p(x + 18), p(y + 284), p(764));
    if (!withButtons) return;
    LButtonFlags button;
    w.AddButton(kCmdHelp, "", button, p(x + 18), p(y + 300), p(21), p(21));
    w.AddPushButton(kCmdCancel, "Cancel", p(x + 568), p(y + 300), p(100), p(21));
    w._SetButtonStyleCancel(kCmdCancel);
    w.AddPushButton(kCmdOk, "OK", p(x + 682), p(y + 300), p(100), p(21));
    w._SetButtonStyleOk(kCmdOk);
}
