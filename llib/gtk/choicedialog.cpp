// The choice dialog: lays out its message, note, command links, check box and cancel button
// from the window's character size, and answers the value of the link chosen.
#include <algorithm>
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gtk/choicelink.h"
#include "llib/gui/dialogmenu.h"
#include "windowimpl.h"

// Asks the user to pick one of several command links and returns the value of the one chosen. The
// item list ends at the first value that is not positive, and the constructor counts up to it. Run
// opens the window, and InitDialog fills it in two passes: it first measures the links and the
// bottom row to find the common width, then places everything from the top down. Command stores
// the chosen value before it closes the dialog. The check box state is copied to bChecked while
// the window still exists.
LDialogMenu::LDialogMenu(GtkWidget* parent, const char* caption, const char* message, const char* note,
                         const LDialogMenuItem* items, int defaultValue, bool closeCaption)
    : pParent(parent), pszCaption(caption), pszMessage(message), pszNote(note), pItems(items), nDefault(defaultValue),
      bCloseCaption(closeCaption)
{
    while (pItems && pItems[nItems].nValue > 0) ++nItems;
}

int LDialogMenu::Run()
{
    if (!bCanCancel) bShowCancel = false;
    // Item values are positive, so -1 cannot be mistaken for a choice.
    nChosen = -1;
    bool ok = OpenBlankNonResizable(pParent, 200, 200);
    return ok ? nChosen : -1;
}

void LDialogMenu::ReadCheckBox()
{
    // Once the window is gone its check box reads as off: keep the last state seen.
    if (!IsWindowValid() || !GetControlHandle(hView, kIdCheckBox)) return;
    bChecked = GetCheck(kIdCheckBox);
}

bool LDialogMenu::CmOk()
{
    ReadCheckBox();
    return true;
}

bool LDialogMenu::CmCancel()
{
    // With cancelling off the answer is false and the check box is not read.
    if (!bCanCancel) return false;
    ReadCheckBox();
    return true;
}

void LDialogMenu::Command(int id, int detail)
{
    // Link ids follow one another from kIdFirstChoice, so the offset is the item's index: with
    // three items the offsets are 0 to 2.
    if (id >= kIdFirstChoice && id < kIdFirstChoice + nItems) {
        nChosen = pItems[id - kIdFirstChoice].nValue;
        // Read before Close, while the check box is still there; the call at the end changes
        // nothing once the window is gone.
        if (bShowCheckBox) ReadCheckBox();
        Close(kCmdOk);
    } else {
        LMacWindow::Command(id, detail);
    }
    if (bShowCheckBox) ReadCheckBox();
}

void LDialogMenu::InitDialog()
{
    DisableDarkTheme();
    if (!bCanCancel) bShowCancel = false;
    SetCaption(pszCaption ? pszCaption : "");
    const double scale = GetBackingScaleFactor();
    const float ux = fCharWidthPixels;
    const float uy = fCharHeightPixels;
    // Sizes are fractions of the character size, rounded: a height of 17 gives 10.03 and so a gap
    // of 10.
    const int gap = int(0.59 * uy + 0.5);

    AddStatic(kIdMessage, pszMessage ? pszMessage : "");
    font.CreateFromControl(nullptr, float(1.3 * scale), nullptr, 2, 0, 0, 0);
    SetControlFont(GetControlHandle(hView, kIdMessage), font);

    // With characters 8 pixels wide this is 400 + 2 * 16 = 432.
    const int minWidth = int(50 * ux + 0.5) + 2 * int(2 * ux + 0.5);
    int contentWidth = minWidth;
    // Carries the heights from the measuring pass to the placing pass, and is freed after the
    // second.
    int* linkHeights = new int[size_t(nItems > 0 ? nItems : 1)];
    int defaultId = kIdFirstChoice;
    bool defaultFound = false;
    for (int i = 0; i < nItems; ++i) {
        LCommandLinkButton::AddCommandLink(*this, kIdFirstChoice + i, pItems[i].pszTitle, pItems[i].pszDescription);
        int w = 0;
        int h = 0;
        // The link is looked up by its id, so it has to be added before it can be measured.
        LCommandLinkButton::MeasureCommandLinkButtonSizePixels(*this, kIdFirstChoice + i, w, h);
        contentWidth = std::max(contentWidth, w);
        linkHeights[i] = h;
        // The first item with the default value wins; if none has it, the first link stays the
        // default.
        if (pItems[i].nValue == nDefault && !defaultFound) {
            defaultId = kIdFirstChoice + i;
            defaultFound = true;
        }
    }

    const int spacing = int(1.25 * ux + 0.5);
    int rowWidth = 0;
    int checkHeight = 0;
    int cancelWidth = 0;
    if (bShowCheckBox) {
        // Longer text is held to 300 pixels, and its height is measured at that width.
        int textWidth = std::min(MeasureStaticTextWidthPixels(szCheckBoxText), 300);
        rowWidth += textWidth + spacing;
        checkHeight = MeasureTextHeight(szCheckBoxText, textWidth);
    }
    if (bShowCancel) {
        AddButton(kCmdCancel, bCloseCaption ? "Close" : "Cancel");
        _SetButtonStyleCancel(kCmdCancel);
        cancelWidth = std::max(MeasureButtonWidthPixels(kCmdCancel), int(96 * scale));
        rowWidth += cancelWidth + spacing;
    }
    const int width = std::min(std::max(contentWidth, rowWidth), 100000);

    const int left = int(2 * ux + 0.5);
    int y = int(0.94 * uy + 0.5);
    // The height depends on the width because the text wraps, so the width must be final by now.
    int messageHeight = MeasureTextHeight(kIdMessage, width);
    MoveControlPixels(kIdMessage, left, y, width, messageHeight);
    y += messageHeight + 2 * gap;
    if (pszNote && *pszNote) {
        AddStatic(kIdNote, pszNote);
        int noteHeight = MeasureTextHeight(kIdNote, width);
        MoveControlPixels(kIdNote, left, y, width, noteHeight);
        y += noteHeight + gap;
    }
    for (int i = 0; i < nItems; ++i) {
        MoveControlPixels(kIdFirstChoice + i, left, y, width, linkHeights[i]);
        y += linkHeights[i] + gap;
    }
    delete[] linkHeights;
    if (bShowCheckBox || bShowCancel) y += gap + 1;

    // The check box is added even when it is not wanted, then hidden; its height is 0 in that case
    // and takes no room.
    AddCheckBox(kIdCheckBox, szCheckBoxText);
    SetCheck(kIdCheckBox, bChecked);
    ShowControl(kIdCheckBox, bShowCheckBox);
    MoveControlPixels(kIdCheckBox, left, y, width - (bShowCancel ? cancelWidth : 0), checkHeight);

    int rowHeight = checkHeight;
    // The bottom row is as high as the taller of the check box and the cancel button.
    if (bShowCancel) rowHeight = std::max(rowHeight, int(1.23 * uy + 0.5));
    const int dialogWidth = width + 2 * left;
    const int dialogHeight = y + rowHeight + int(0.94 * uy + 0.5);
    SizeDialogPixels(dialogWidth, dialogHeight);
    CenterDialog();
    LayoutOkCancelHelp(0, 0, dialogWidth, dialogHeight);
    _SetButtonStyleOk(defaultId);

    if (pNativeWindow) {
        // Only the full screen and closable bits are changed; the rest of the window's style is
        // kept.
        unsigned long style = LCocoaWindowImplGetStyleMask(pNativeWindow) & ~static_cast<unsigned long>(kLWindowStyleFullScreen);
        if (bCloseCaption)
            style |= kLWindowStyleClosable;
        else
            style &= ~static_cast<unsigned long>(kLWindowStyleClosable);
        LCocoaWindowImplSetStyleMask(pNativeWindow, style);
    }
}
