// Dialogs opened from generated layouts or blank, run modally.
#include "llib/gtk/dialog.h"

#include "windowimpl.h"

// Builds dialog windows and runs them modally. A dialog from a layout creates its window, fixes
// the style bits, lets the layout's builder add the controls, then sets the caption and places the
// standard buttons; the blank kinds create an empty window of a given size. Opening ends in a
// modal run centred on the screen, unless the dialog was open already. The destructor tears down a
// panel window that is still there and not closing.
LDialog::~LDialog()
{
    if (bUsePanel && hView && !bClosing) DestroyCommon();
}

bool LDialog::Run(LWindow* parent, LCocoaDialogCenterMode mode)
{
    return RunModal(parent, mode);
}

bool LDialog::Open(GtkWidget* parentView, const OpenGenData& data)
{
    // An open dialog is only brought forward: running it again would build its controls twice.
    bool alreadyOpen = IsWindowValid();
    // The open state was read above because after this call a window exists either way.
    if (!CreateFromLXA(data)) return false;
    if (alreadyOpen) return true;
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

bool LDialog::CreateFromLXA(const OpenGenData& data)
{
    bBuiltFromLayout = true;
    if (IsWindowValid()) {
        CenterToParent();
        ShowWindow(true);
        return true;
    }
    double scale = GetBackingScaleFactor(hView);
    int width = int(data.width * scale);
    int height = int(data.height * scale);
    CreateCocoaWindow(width, height, kLWindowStyleTitled | kLWindowStyleClosable, bUsePanel, nullptr);
    // The window was created closable, so a layout without a close button has that bit taken away
    // again.
    unsigned long style = LCocoaWindowImplGetStyleMask(pNativeWindow) & ~static_cast<unsigned long>(kLWindowStyleFullScreen);
    if (data.hasCloseButton)
        style |= kLWindowStyleClosable;
    else
        style &= ~static_cast<unsigned long>(kLWindowStyleClosable);
    LCocoaWindowImplSetStyleMask(pNativeWindow, style);
    if (data.builder) data.builder(*this, 0, 0, true);
    SetCaption(data.title);
    LayoutOkCancelHelp(0, 0, width, height);
    return true;
}

bool LDialog::OpenBlankNonResizable(GtkWidget* parentView, float w, float h)
{
    // Sizes count character cells; adding 0.5 rounds to the nearest pixel: 10.3 cells of 7 pixels
    // are 72.1 and give 72.
    CreateCocoaWindow(int(w * fCharWidthPixels + 0.5f), int(h * fCharHeightPixels + 0.5f),
                      kLWindowStyleTitled | kLWindowStyleClosable, bUsePanel, parentView);
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

bool LDialog::OpenBlankNonResizable(GtkWidget* parentView, int w, int h)
{
    double scale = GetBackingScaleFactor(hView);
    // Sizes are doubled and then scaled: w = 100 at scale 1.5 makes 300 pixels.
    CreateCocoaWindow(int(2 * w * scale), int(2 * h * scale), kLWindowStyleTitled | kLWindowStyleClosable, bUsePanel,
                      parentView);
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

bool LDialog::OpenBlankBorderless(GtkWidget* parentView, int w, int h)
{
    double scale = GetBackingScaleFactor(hView);
    CreateCocoaWindow(int(2 * w * scale), int(2 * h * scale), kLWindowStyleBorderless, bUsePanel, parentView);
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}
