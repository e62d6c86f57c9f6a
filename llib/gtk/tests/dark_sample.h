// The sample dialog of the dark-look tests and benchmark: one control of every hand-drawn and
// style-sheet kind, ids 1 to 10, in a window already created.
#pragma once

#include "llib/gtk/input.h"
#include "llib/gtk/updown.h"
#include "llib/gtk/window.h"

inline void VGDarkSampleControls(LWindow& window)
{
    window.AddPushButton(1, "Push", 10, 10, 80, 24);
    window.AddCheckBox(2, "Check", 10, 40, 100, 20);
    window.AddRadioButton(3, "Radio", 10, 64, 100, 20);
    window.AddGroup(4, "Group", 120, 10, 160, 80);
    window.AddHLine(5, 10, 94, 270);
    window.AddPullDownList(6, 10, 100, 120, 22);
    window.PDLAddString(6, "First");
    window.PDLSetCurSel(6, 0);
    window.AddComboBox(7, 140, 100, 120);
    window.AddInputUpDown(8, LInputFlags(), 10, 130, 80);
    window.AddInput(9, LInputFlags(), 100, 130, 80);
    window.AddHTrackBar(10);
    window.MoveControlPixels(10, 10, 160, 200, 24);
}
