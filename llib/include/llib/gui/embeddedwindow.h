// Embedded windows: toolkit windows (controls by id, commands, InitDialog, EnableControls)
// whose view handle lives inside another window's view, optionally scrolling. Property-sheet
// and wizard pages and the application's panels are embedded windows. Main thread only.
#pragma once

#include "llib/gtk/dialog.h"
#include "llib/gtk/scrollview.h"

class LEmbeddedWindow : public LDialog {
public:
    // The third flag is kept for the caller and not read here.
    LEmbeddedWindow(bool horizontalScroll, bool verticalScroll, bool flag);
    virtual ~LEmbeddedWindow();

    void InitDialog() override = 0;
    // Enables or disables the shown view (the scroll view when scrolling).
    using LMacWindow::EnableWindow;
    virtual void EnableWindow(bool enable);
    // Places the controls in the client rectangle (pixels).
    virtual void LayoutControls(int x, int y, int width, int height);

    // Posts 'ahlp' to the host window.
    void CmHelp() override;
    void EvScrollX(int) override {}
    void EvScrollY(int) override {}

    // Binds into host, builds the controls (InitDialog) and enables them.
    void Init(LWindow& host);
    // The same, placed at (0, 0) with the size in pixels before and after InitDialog.
    void Init(LWindow& host, int width, int height);
    // The same, the controls built by the layout's builder at the layout's size (points).
    void Init(LWindow& host, const LDialog::OpenGenData& layout);

    // Places the window inside its host (host view pixels) and lays out its controls.
    void MovePixels(int x, int y, int w, int h);
    void RelayoutWindow();
    // The size of the scrolled content (pixels), or the view's size when not scrolling; 0
    // takes the parent window's client size.
    void SetContentSize(int w, int h);
    int GetClientAreaWidth() const;
    int GetClientAreaHeight() const;
    // Takes the window out of its host: DestroyDialog, the destruction notification, views
    // removed, unbound.
    void Destroy();

    bool IsScrolling() const { return bHScroll || bVScroll; }
    // The window bound as parent (SetParent), or null.
    LWindow* GetBoundParent() const;

    LWindow* pHostWindow = nullptr;  // not owned
    LEmbeddedScrollView scrollView;
    bool bFlag = false;
    bool bOpaque = true;

private:
    void EmbeddedWindowInitCommon(LWindow& host);
    void ForgetHostNativeWindow();
    static void OnHostNativeWindowDestroyed(GtkWidget* native, void* self);
    static void OnHostDestroyed(const char* name, void* object, void* self);
    GtkWidget* hHostView = nullptr;     // the host's view handle while bound; not referenced
    GtkWidget* hHostNative = nullptr;   // the host's native window; not referenced
    unsigned long hostDestroyHandler = 0;
    LMacWindowManager* pHostManager = nullptr;  // the host's delegate; valid while hHostNative is set
};
