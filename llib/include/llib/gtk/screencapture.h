// Copies of the screen into image buffers: a rectangle of the X11 root window (every monitor),
// optionally with the pointer drawn in and a highlight round it while a button is held.
// Nothing can be read without an X11 display (a Wayland session has no capture here).
#pragma once

#include <mutex>

#include "llib/graphics/imagebuffer.h"
#include "llib/gui/monitorinfo.h"

struct _GdkScreen;
typedef struct _GdkScreen GdkScreen;

struct LMacScreenCaptureFlags {
    GdkScreen* screen = nullptr;  // not owned; null: the default screen
    int monitor = -1;             // -1: the whole screen; not read by the capture
    bool showCursor = false;
    bool reserved = false;        // not read by the capture
    bool highlightClicks = false;
};

// Whether the screen can be read here: an X11 display is open.
[[nodiscard]] bool LScreenCaptureAvailable();

// The whole screen, all monitors, without pointer and highlight, in 32-bit pixels; the image is
// emptied first and stays empty when nothing can be read.
void LGetScreenCaptureAllMonitors(LImageBuffer& image);

// The rectangle (screen pixels, top-left origin) into image: an invalid image is allocated in
// B8G8R8A8 at the rectangle's size; one of another size receives the capture scaled. Parts of
// the rectangle off the screen are black. True on success.
[[nodiscard]] bool LCoreGraphicsCaptureScreenshot(LImageBuffer& image, const LMacScreenCaptureFlags& flags,
                                                  const LRectangle& rect);

class LMacScreenCapture {
public:
    // Draws the click highlight and the pointer into an image captured from rect.
    static void DrawCursorAndBlackRectangle(LImageBuffer& image, const LMacScreenCaptureFlags& flags,
                                            const LRectangle& rect);
    // The current pointer's picture (B8G8R8A8, straight alpha) and hot spot; false when the
    // display offers none.
    [[nodiscard]] static bool GetImageOfCursor(LImageBuffer& cursor, int& hotX, int& hotY);
    // Whether the pointer's picture can be read (the XFixes extension answers); asked once.
    [[nodiscard]] static bool StartCursorCapture();

    static const bool bIsCursorHideable = true;

private:
    static std::mutex mutex;
    static bool bStarted;
    static bool bAvailable;
};
