// The generated layouts of the options pages (positions in points from the origin).
#include "llib/gen/darktheme.h"
#include "llib/gtk/dialog.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"

// Every page takes the dark look when the dark theme is on, and drops it otherwise.
static void DlgOptionsLook(LWindow& w)
{
    if (LDarkThemeIsEnabledGlobal())
        w.DarkThemeInitLXA();
    else
        w.DisableDarkTheme();
}

// The last parameter is unnamed because the options pages add no Help, Cancel or OK; true and
// false give the same layout.
void DlgGendlgOPTIONS_GENERAL(LWindow& w, int x, int y, bool)
{
    DlgOptionsLook(w);
    LStaticFlags label;
    LInputFlags plain;
    w.AddGroup(10600, "Startup", x + 18, y + 14, 448, 56);
    w.AddCheckBox(10601, "Show welcome dialog on startup", x + 30, y + 40, 422, 21);
    // Each group starts 10 points below the one before: 14 + 56 + 10 = 80, then 80 + 88 + 10 =
    // 178. A taller group shifts all that follow.
    w.AddGroup(10602, "Auto Save", x + 18, y + 80, 448, 88);
    w.AddCheckBox(10603, "Enable Auto-Save", x + 30, y + 106, 422, 21);
    w.AddStatic(10605, "Auto-Save Interval (Minutes):", label, x + 30, y + 132, 224, 21);
    w.AddInputUpDown(10606, plain, x + 260, y + 132, 160);
    w.AddGroup(10608, "Default file name", x + 18, y + 178, 448, 120);
    w.AddInput(10610, plain, x + 30, y + 204, 224);
    w.AddPushButton(10611, "Reset", x + 260, y + 204, 160, 21);
    w.AddStatic(10613, "Example:", label, x + 30, y + 236, 422, 21);
    // The 0 is fixed text, not a counter read here; a current number has to be set through ID
    // 10615.
    w.AddStatic(10615, "Next Auto Number: 0", label, x + 30, y + 262, 224, 21);
    w.AddPushButton(10616, "Reset Auto Number", x + 260, y + 262, 160, 21);
}

// Two groups, for the grid and for auto connect; the second starts at 148, 10 points under the
// first one's end at 138.
void DlgGendlgOPTIONS_CANVAS(LWindow& w, int x, int y, bool)
{
    DlgOptionsLook(w);
    LStaticFlags label;
    LInputFlags plain;
    w.AddGroup(11600, "Rulers and Grids", x + 18, y + 14, 448, 124);
    w.AddPullDownList(11601, x + 242, y + 40, 210, 21);
    w.AddStatic(11602, "Units of measurement:", label, x + 30, y + 42, 211, 21);
    // IDs do not follow the order of the controls: label 11605 belongs to field 11603, and 11608
    // to 11606. Address them by ID, not by counting.
    w.AddStatic(11605, "Snapping Grid Size:", label, x + 30, y + 72, 204, 21);
    w.AddInputUpDown(11603, plain, x + 242, y + 70, 210);
    w.AddStatic(11608, "Snapping Angle (degrees):", label, x + 30, y + 104, 204, 21);
    w.AddInputUpDown(11606, plain, x + 242, y + 102, 210);
    w.AddGroup(11609, "Auto Connect", x + 18, y + 148, 448, 56);
    w.AddCheckBox(11610, "Enable auto connect new symbol", x + 30, y + 174, 422, 21);
}

void DlgGendlgOPTIONS_TEXT(LWindow& w, int x, int y, bool)
{
    DlgOptionsLook(w);
    LStaticFlags label;
    // The check boxes step by 26 points, at 14, 40 and 66, and the group below takes the next step
    // at 92.
    w.AddCheckBox(12600, "Resize text when shape is resized", x + 18, y + 14, 448, 21);
    w.AddCheckBox(12601, "Automatically size text to fit shape", x + 18, y + 40, 448, 21);
    w.AddCheckBox(12602, "Match the size of all text inside symbols", x + 18, y + 66, 448, 21);
    w.AddGroup(12603, "Default Font Properties", x + 18, y + 92, 448, 138);
    w.AddStatic(12605, "Font Size", label, x + 30, y + 118, 208, 21);
    // The right column starts 6 points after the left one ends (30 + 208 = 238) and closes at x +
    // 452, 14 points inside the group's edge.
    w.AddPullDownList(12606, x + 244, y + 118, 208, 21);
    w.AddStatic(12608, "Font", label, x + 30, y + 148, 208, 21);
    w.AddPullDownList(12609, x + 244, y + 148, 208, 21);
    w.AddPushButton(12611, "Reset", x + 30, y + 194, 208, 21);
}

void DlgGendlgOPTIONS_SHAPE(LWindow& w, int x, int y, bool)
{
    DlgOptionsLook(w);
    LStaticFlags label;
    // These labels are 38 points high and 50 apart, which leaves 12 points between rows; the
    // button at 164 keeps the same step.
    w.AddStatic(13600, "Default Line Color:", label, x + 18, y + 14, 448, 38);
    w.AddStatic(13601, "Default Line Width:", label, x + 18, y + 64, 448, 38);
    w.AddStatic(13602, "Default Dash Type:", label, x + 18, y + 114, 448, 38);
    w.AddPushButton(13603, "Reset to Default", x + 18, y + 164, 448, 21);
}
