// Full-screen presentation of an existing top-level window: borderless, covering the main
// screen, kept above the desktop's panels, and restored afterwards. Independent of the
// window manager's own full-screen mode. Main thread only.
#pragma once

class LMacWindow;

// Presentation options of the application (2 hides the dock, 8 the menu bar). The presentation
// window stays above the panels while either is set.
constexpr unsigned long kLPresentationHideDock = 2;
constexpr unsigned long kLPresentationHideMenuBar = 8;
unsigned long LApplicationGetPresentationOptions();
void LApplicationSetPresentationOptions(unsigned long options);

class LFullscreenWindow {
public:
    LFullscreenWindow() = default;
    // Leaves the presentation when still in it.
    ~LFullscreenWindow();
    LFullscreenWindow(const LFullscreenWindow&) = delete;
    LFullscreenWindow& operator=(const LFullscreenWindow&) = delete;

    // Nothing without a window or when already presenting; the argument is not used.
    void Enter(bool unused = false);
    // Nothing without a window or when not presenting.
    void Exit();

    LMacWindow* pWindow = nullptr;  // not owned; set by the owner
    bool bEntered = false;
    // The native window's position (points) and client size (pixels) on entering.
    int savedX = 0;
    int savedY = 0;
    int savedClientWidth = 0;
    int savedClientHeight = 0;
    unsigned long savedPresentationOptions = 0;
    char szSavedCaption[260] = {};
    bool bObserving = false;  // the application activity observer is installed
    bool bKeepStyle = false;  // kept for callers; the borderless style is always used here
    bool bParentInSystemFullScreen = false;
    unsigned long savedStyleMask = 0;
    bool savedKeepAbove = false;
    unsigned int nPendingFrame = 0;  // the queued change to the screen's frame, 0 when none
};
