// Resizable windows: the handler through which a window hears of its size changes and lays
// out its controls for the new client size. Sizes are pixels. Main thread only.
#pragma once

#include "llib/gtk/window.h"

// Edge codes passed with the resize message.
enum : int {
    kLResizeEdgeNone = 0,
    kLResizeEdgeLeft = 1,
    kLResizeEdgeRight = 2,
    kLResizeEdgeTop = 3,
    kLResizeEdgeTopLeft = 4,
    kLResizeEdgeTopRight = 5,
    kLResizeEdgeBottom = 6,
    kLResizeEdgeBottomLeft = 7,
    kLResizeEdgeBottomRight = 8,
};

// The edge dragged between two frames in points with the origin at the bottom left of the
// screen and y upwards.
int LResizableEdgeCode(const LCocoaRect& previous, const LCocoaRect& current);

class LResizable {
public:
    LResizable() = default;
    virtual ~LResizable();
    LResizable(const LResizable&) = delete;
    LResizable& operator=(const LResizable&) = delete;

    // Places the controls for a client size in pixels.
    virtual void LayoutControls(int width, int height) = 0;
    virtual void EvBoundsChanged() {}
    virtual void GetMinSizePixels(int& width, int& height) const;

    // During live resizing the owner's view receives messageId with the edge code and the
    // address of the RECT (screen pixels, origin top-left), which the receiver may change.
    void HandleResizingWithMessage(LWindow& window, int messageId);
    // After a size change of the native window; previousFrame as for LResizableEdgeCode.
    void EvWindowDidResize(GtkWidget* nativeWindow, LCocoaRect previousFrame);
    [[nodiscard]] bool EvWindowShouldZoom(GtkWidget* nativeWindow, LCocoaRect frame);
    void EvWindowWillMiniaturize(GtkWidget* nativeWindow);
    // Keeps the window on its screen and on whole pixels, then lays out for the client size;
    // false when the window's controls are not ready or it is not valid. The window's
    // bNotResizing is false while LayoutControls runs: no modal run opens over it meanwhile.
    bool RelayoutControls(LWindow& window);

    LWindow* pOwnerWindow = nullptr;  // not owned
    int nLastWidth = 0;               // client size last laid out for
    int nLastHeight = 0;
    int nResizeMessage = -1;
    int nMinWidth = 0;
    int nMinHeight = 0;

private:
    bool IsOwnerNativeWindow(GtkWidget* nativeWindow) const;
};

// The native window's frame (title bar included) in points, origin at the bottom left of its
// screen, y upwards: of a resizable window, as its last configure event and the window
// manager's borders then gave it.
LCocoaRect LResizableNativeFrame(GtkWidget* nativeWindow);
