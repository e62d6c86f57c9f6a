// The state every view of the toolkit's own family carries: its window, its mouse and key
// handlers and its drag-and-drop objects, with the GTK event wiring that feeds the handlers.
// A view joins the family when it is made by the toolkit (LCocoaViewBaseNew, the paint-control
// views) or when a widget made elsewhere is attached (LCocoaViewBase::Attach). Main thread only.
#pragma once

#include <gtk/gtk.h>

#include "llib/gtk/window.h"

class LMouseHandler;
class LKeyHandler;
class LPaintControl;
class LDragSource;
class LDropTarget;
class LDragDropHandler;

class LCocoaViewBase {
public:
    // The family state of view, made on first use: a widget made elsewhere gets the event
    // wiring (it must have a window of its own to receive pointer events). Null for null.
    static LCocoaViewBase* Attach(GtkWidget* view, LWindow* window);
    // The state of a family view, or null for any other widget.
    static LCocoaViewBase* Get(GtkWidget* view);

    GtkWidget* view() const { return hView; }
    LWindow* llibWindow() const { return pWindow; }
    void setLlibWindow(LWindow* window) { pWindow = window; }

    LMouseHandler* mouseHandler() const { return pMouseHandler; }
    // Nothing when unchanged; the hover timer is stopped when the old handler wanted hovers.
    // When the pointer is over the view at that moment, the new handler gets EvMouseIn.
    void setMouseHandler(LMouseHandler* handler);
    // The view keeps its first key handler: another one is ignored, null detaches.
    LKeyHandler* keyHandler() const { return pKeyHandler; }
    void setKeyHandler(LKeyHandler* handler);

    LDragSource* dragSource() const { return pDragSource; }
    void setDragSource(LDragSource* source) { pDragSource = source; }
    LDropTarget* dropTarget() const { return pDropTarget; }
    // The view takes drags while it has a drop target or a files-dropped handler
    // (LViewSetDropTarget, LViewSetDragDropHandler).
    void setDropTarget(LDropTarget* target);
    LDragDropHandler* dragDropHandler() const { return pDragDropHandler; }
    void setDragDropHandler(LDragDropHandler* handler);

    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque);
    // Paint-control views answer their own flag (and the widget's sensitivity); other views
    // the widget's sensitivity.
    bool isEnabled() const;
    // A mouse or key handler is bound, or the window's parent view takes keys.
    bool acceptsFirstResponder() const;

    // The view being dragged over, or null.
    static GtkWidget* draggedView();
    static void invalidateHoverTimer();
    // Runs a pending hover timer's action at once; false when none is pending.
    static bool fireHoverTimer();

    // --- Event methods (the GTK signals arrive here; true consumes the event) ---
    bool mouseDown(GdkEvent* event);
    bool rightMouseDown(GdkEvent* event);
    bool mouseUp(GdkEvent* event);
    bool rightMouseUp(GdkEvent* event);
    bool mouseDragged(GdkEvent* event);
    bool mouseMoved(GdkEvent* event);
    bool mouseEntered(GdkEvent* event);
    bool mouseExited(GdkEvent* event);
    bool scrollWheel(GdkEvent* event);
    bool keyDown(GdkEvent* event);
    bool keyUp(GdkEvent* event);

    // Mouse state.
    bool bMouseDown = false;
    bool bMouseIn = false;
    bool bMouseDragging = false;
    bool bHasMarkedText = false;

private:
    explicit LCocoaViewBase(GtkWidget* view) : hView(view) {}
    ~LCocoaViewBase();
    LCocoaViewBase(const LCocoaViewBase&) = delete;
    LCocoaViewBase& operator=(const LCocoaViewBase&) = delete;

    static void Free(void* state);
    void Connect();
    bool active() const;
    bool pointerInside() const;
    bool paintControlKeyDown(GdkEvent* event);
    LKeyHandler* paintControlComposer(LPaintControl* control);
    static gboolean HoverTimerFired(gpointer);

    GtkWidget* hView;                   // not referenced: the state lives as long as the view
    LWindow* pWindow = nullptr;         // not owned
    LMouseHandler* pMouseHandler = nullptr;  // not owned
    LKeyHandler* pKeyHandler = nullptr;      // not owned
    LDragSource* pDragSource = nullptr;      // not owned
    LDropTarget* pDropTarget = nullptr;      // not owned
    LDragDropHandler* pDragDropHandler = nullptr;  // not owned
    bool _opaque = false;
    unsigned int nHeldKeycode = 0;  // hardware key held down at a paint-control view

    friend struct LCocoaViewBaseAccess;
};

// The toolkit's own view class ("LCocoaViewBase"): a drawing area of the family. Views of this
// class are made only through LCocoaViewBaseNew, which binds them to their window. Tab never
// moves the keyboard focus into them; a click does when a handler is bound.
struct LCocoaViewBaseView {
    GtkDrawingArea parent;
};

struct LCocoaViewBaseViewClass {
    GtkDrawingAreaClass parent_class;
};

GType l_cocoa_view_base_get_type();
// A view with frame (points, in its parent's flipped coordinates) for window.
GtkWidget* LCocoaViewBaseNew(double x, double y, double w, double h, LWindow* window);
