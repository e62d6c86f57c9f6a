// Resizable modal dialogs.
#include "llib/gtk/resizabledialog.h"

#include <cstring>

#include "windowimpl.h"

LResizableDialog::~LResizableDialog()
{
    // This body runs before the base class destructors. Clearing pOwnerWindow afterwards makes
    // ~LResizable skip its own look at the delegate, so the handler is taken back once, here.
    if (pWindowManager && pWindowManager->resizableHandler() == this) ResizableHandlerSet(nullptr);
    LResizable::pOwnerWindow = nullptr;
}

bool LResizableDialog::Open(GtkWidget* parentView, const char* name, int width, int height, int minWidth,
                            int minHeight, int, int)
{
    if (IsWindowValid()) {
        ShowWindow(true);
        return false;
    }
    // Sizes come in character cells and are rounded to whole pixels: 41 cells of 7.5 pixels make
    // 307.5, which becomes 308.
    int w = int(fCharWidthPixels * width + 0.5f);
    int h = int(fCharHeightPixels * height + 0.5f);
    CreateCocoaWindow(w, h, kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleResizable, false, nullptr);
    size_t length = name ? strnlen(name, sizeof settingsName) : 0;
    if (length >= sizeof settingsName) length = 0;  // a name that does not fit is not used
    memcpy(settingsName, name ? name : "", length);
    settingsName[length] = 0;
    int minW = 0;
    int minH = 0;
    // ResizableHandlerSet and MinimumSizeSet do nothing without a native window, so they have to
    // follow CreateCocoaWindow. If the window was not made, minW and minH stay 0.
    if (hView && GetThisProperty(hView) == this) {
        LResizable::pOwnerWindow = this;
        ResizableHandlerSet(this);
        minW = int(fCharWidthPixels * minWidth + 0.5f);
        minH = int(fCharHeightPixels * minHeight + 0.5f);
        nMinWidth = minW;
        nMinHeight = minH;
        MinimumSizeSet(minW, minH);
    }
    if (settingsName[0]) WindowSizeSettingsRestore(settingsName, w, h, minW, minH, false);
    return RunModal(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

void LResizableDialog::Close()
{
    Close(bUsePanel ? kCmdOk : kCmdCancel);
}

void LResizableDialog::Close(int code)
{
    // The size is stored first, while the window is still there to be measured.
    if (settingsName[0] && IsWindowValid()) WindowSizeSettingsStore(settingsName);
    LMacKeyDialog<LDialog>::Close(code);
}
