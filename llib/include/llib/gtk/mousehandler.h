// The mouse interface of windows and custom-painted controls: button presses and releases,
// double clicks, moves, hover, wheel, entering and leaving, in pixel coordinates. Also the
// shared mouse capture and the pointer's screen position. Main thread only.
#pragma once

#include "llib/gtk/window.h"
#include "llib/gui/geometry.h"

struct _GdkEventButton;
typedef struct _GdkEventButton GdkEventButton;

// View handles carrying this key (any non-zero value) deliver their window's mouse events
// through an application-wide event monitor instead of the view's own events.
extern const char* const kHandleMouseEventsDirectly;

class LMouseHandler {
public:
    LMouseHandler() = default;
    // Detaches the handler (MouseHandlerDestroy).
    virtual ~LMouseHandler();
    LMouseHandler(const LMouseHandler&) = delete;
    LMouseHandler& operator=(const LMouseHandler&) = delete;

    virtual void EvMouseIn() {}
    virtual void EvMouseOut() {}
    virtual void EvLButtonDown(int, int) {}
    virtual void EvDoubleClick(int, int) {}
    virtual void EvLButtonUp(int, int) {}
    virtual void EvRButtonUp(int, int) {}
    virtual void EvRButtonDown(int, int) {}
    virtual void EvMouseMove(int, int) {}
    virtual void EvMouseHover(int, int) {}
    virtual void EvMouseWheel(int, int, int) {}
    virtual void EvMouseHWheel(int, int, int) {}

    // Binds to the window's view handle (or its event monitor in direct mode).
    void MouseHandlerInit(LWindow& window);
    // Removes the event monitor and detaches from the view.
    void MouseHandlerDestroy();

    // One event each, converted and passed to the operations above; each returns false.
    // EvMouseDown maps Ctrl to the right button and a second click in a row to EvDoubleClick.
    bool EvMouseDown(GdkEvent* event);
    bool EvMouseUp(GdkEvent* event);
    bool EvRightMouseDown(GdkEvent* event);
    bool EvRightMouseUp(GdkEvent* event);
    bool EvMouseMoved(GdkEvent* event);
    bool EvMouseHover(GdkEvent* event);
    bool EvMouseWheel(GdkEvent* event);

    // The event's position in the handler's pixel coordinates (relative to the visible area for
    // a view inside a scroll view); false when the event is to be ignored (no window).
    [[nodiscard]] bool MousePositionGet(GdkEvent* event, int& x, int& y) const;

    LWindow* pWindow = nullptr;     // not owned
    GtkWidget* hView = nullptr;     // bound view; not referenced
    void* pEventMonitor = nullptr;  // direct mode monitor, owned
    bool bHover = false;            // wants EvMouseHover
};

// Rectangles of a window's controls as click and hover targets that post commands to the
// window. The rectangles are read when added (pixels); the latest added is tested first.
class LMouseClickRegions : public LMouseHandler {
public:
    // The tip starts with an empty text.
    LMouseClickRegions();
    // Releases the tip and restores the arrow cursor.
    ~LMouseClickRegions() override;

    void AddMouseClickControl(int controlId, int clickCommand, int hoverCommand);
    // Posts the click command of the first region under the point.
    void EvLButtonDown(int x, int y) override;
    // Over a region: the pointing-hand cursor, and its hover command (when not 0) once on
    // entering it; off every region the arrow again.
    void EvMouseMove(int x, int y) override;

    struct Region {
        int controlId;
        int x, y, width, height;
        int clickCommand;
        int hoverCommand;
        Region* next;
    };

    Region* pRegions = nullptr;        // owned, newest first
    LWindow* pClickWindow = nullptr;   // set by the owner after MouseHandlerInit; not owned
    bool bInside = false;
    int nCurrentRegion = 0;            // control id, 0 for none
    // The bubble that follows the pointer over the regions; hidden on leaving the current one.
    LMacWindow::TrackableTip tip;

private:
    void CurrentPosition(int& x, int& y) const;
};

// The wheel delta reported for a scroll delta (positive: away from the user or to the left):
// rounded away from zero, times 8 unless the device scrolls precisely.
int LMouseWheelDelta(double delta, bool precise);

// The click count of a button press: presses of the same button within the double-click time
// and distance of the previous one count on (1, 2, 3, ...). Each call records the press.
int LMouseClickCount(const GdkEventButton* event);

// One capture at a time for the process: while a handler holds it, the view given with it
// receives every pointer event, wherever the pointer is.
class LCocoaMouseCaptureImpl {
public:
    static LCocoaMouseCaptureImpl& sharedMouseCapture();

    // Releases any capture first; answers the handler that held it.
    LMouseHandler* setCapture(LMouseHandler* handler, GtkWidget* view);
    LMouseHandler* getCapture() const { return pCapture; }
    GtkWidget* getCaptureView() const { return pView; }
    void releaseCapture();

private:
    LCocoaMouseCaptureImpl() = default;
    static void OnViewDestroyed(GtkWidget* view, void* self);

    LMouseHandler* pCapture = nullptr;  // not owned
    GtkWidget* pView = nullptr;         // not referenced; cleared when it is destroyed
    bool bGrabbed = false;              // the pointer is grabbed for the view
    unsigned long destroyHandler = 0;
};

// The window's mouse capture: the handler bound to its view handle captures for that view
// (nothing when it captures already, or without a handler); whether it holds the capture.
void LMacWindowSetCapture(LMacWindow& window);
bool LMacWindowIsCaptured(const LMacWindow& window);

// The pointer's position on the screen in pixels, origin at the top left.
void LMouseGetPosition(LPoint& point);
