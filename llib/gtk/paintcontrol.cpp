// Paint controls: binding to the paint view, painting with the prepared context, invalidation,
// capture, unit conversion; the scrollable controls' shared parts; the background painter.
#include "llib/gtk/paintcontrol.h"

#include <cmath>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/timers.h"
#include "llib/gtk/viewbase.h"
#include "llib/gui/graphicspath.h"
#include "windowimpl.h"

const char* const kTimerHandlerKey = "kTimerHandlerKey";
// Keys an LPolygon stored directly on the paint view; GObject matches data keys by their text, so
// it must stay distinct from other keys on that widget.
const char* const kPolygonPointsArrayKey = "kPolygonPointsArrayKey";
const char* const kPaintBackgroundKey = "kPaintBackgroundKey";

namespace {

// Heap copy of a clip outline, owned by the view's object data. LPaintControlSetPolygon stores it
// only with at least one point, and EvPaint relies on that when it reads points[0].
struct LPolygon {
    std::vector<LPointTemplate<float>> points;
};

// GObject calls this when the stored polygon is replaced or cleared, or when the view is
// finalized, so no other code has to free it.
void LPolygonFree(gpointer polygon)
{
    delete static_cast<LPolygon*>(polygon);
}

// The window's view exists, is in a hierarchy and the window is not closing.
bool LWindowPaintable(LWindow* window)
{
    return window && window->hView && gtk_widget_get_parent(window->hView) && !window->bClosing;
}

}  // namespace

// Copies the points, so the caller keeps ownership of its array. Coordinates are in backing
// pixels, because EvPaint applies the outline after undoing the backing scale; null or zero points
// remove the clip.
void LPaintControlSetPolygon(GtkWidget* view, const LPointTemplate<float>* points, unsigned long count)
{
    if (!view) return;
    if (!points || count == 0) {
        g_object_set_data(G_OBJECT(view), kPolygonPointsArrayKey, nullptr);
        return;
    }
    LPolygon* polygon = new LPolygon;
    polygon->points.assign(points, points + count);
    g_object_set_data_full(G_OBJECT(view), kPolygonPointsArrayKey, polygon, LPolygonFree);
    gtk_widget_queue_draw(view);
}

// --- Mouse handler ---

void LPaintControlMouseHandler::EvMouseIn()
{
    control.EvMouseIn();
}

void LPaintControlMouseHandler::EvMouseOut()
{
    control.EvMouseOut();
}

void LPaintControlMouseHandler::EvLButtonDown(int x, int y)
{
    control.EvLButtonDown(x, y);
}

void LPaintControlMouseHandler::EvDoubleClick(int x, int y)
{
    control.EvDoubleClick(x, y);
}

void LPaintControlMouseHandler::EvLButtonUp(int x, int y)
{
    control.EvLButtonUp(x, y);
}

void LPaintControlMouseHandler::EvRButtonUp(int x, int y)
{
    control.EvRButtonUp(x, y);
}

void LPaintControlMouseHandler::EvRButtonDown(int x, int y)
{
    control.EvRButtonDown(x, y);
}

void LPaintControlMouseHandler::EvMouseMove(int x, int y)
{
    // While this handler holds the capture, moves outside the control still get through, as a drag
    // needs. Otherwise the valid range is half open: with a width of 100, x = 99 passes and x =
    // 100 is dropped.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() != this &&
        (x < 0 || y < 0 || x >= control.GetWidth() || y >= control.GetHeight()))
        return;
    control.EvMouseMove(x, y);
}

void LPaintControlMouseHandler::EvMouseHover(int x, int y)
{
    control.EvMouseHover(x, y);
}

void LPaintControlMouseHandler::EvMouseWheel(int x, int y, int delta)
{
    control.EvMouseWheel(x, y, delta);
}

void LPaintControlMouseHandler::EvMouseHWheel(int x, int y, int delta)
{
    control.EvMouseHWheel(x, y, delta);
}

// --- LPaintControl ---

LPaintControl::LPaintControl() : mouseHandler(*this)
{
    width = height = 0;
    scrollOffsetX = scrollOffsetY = 0;
}

LPaintControl::~LPaintControl()
{
    DestroyPaintControl();
}

// For a scrollable control hView is the outer scroll view, while drawing, capture and the polygon
// belong to its document view. Other controls use one widget for both.
GtkWidget* LPaintControl::GetPaintView() const
{
    if (hView && LIsCustomCocoaScrollView(hView)) return LCustomCocoaScrollViewDocumentView(hView);
    return hView;
}

// Binds the control to the widget with this id. If the widget is not of the kind that bScrollable
// calls for, hView ends up null while pWindow stays set, which is why other methods test hView
// too.
void LPaintControl::Init(LWindow& window, int id)
{
    pWindow = &window;
    hView = LMacWindow::GetControlHandle(window.hView, id);
    GtkWidget* paintView = nullptr;
    if (bScrollable) {
        if (LIsCustomCocoaScrollView(hView)) paintView = LCustomCocoaScrollViewDocumentView(hView);
        if (!LIsCocoaPaintControlImpl(paintView)) paintView = nullptr;
    } else if (LIsCocoaPaintControlImpl(hView)) {
        paintView = hView;
    }
    if (!paintView) {
        hView = nullptr;
        mouseHandler.pWindow = nullptr;
        return;
    }
    // The view now points back at this control; DestroyPaintControl has to clear that pointer
    // before the control goes away.
    LCocoaPaintControlImplSetPaintControl(paintView, this);
    mouseHandler.hView = paintView;
    mouseHandler.pWindow = &window;
    if (LCocoaViewBase* base = LCocoaViewBase::Attach(paintView, &window)) {
        // A window already recorded on the view is kept; only an empty entry is filled in.
        if (!base->llibWindow()) base->setLlibWindow(&window);
        base->setMouseHandler(&mouseHandler);
    }
    UpdateSize();
}

// Undoes Init and can be called again, since a null hView returns at once. The paint view is
// fetched first because GetPaintView depends on hView, which is cleared last.
void LPaintControl::DestroyPaintControl()
{
    if (!hView) return;
    GtkWidget* paintView = GetPaintView();
    if (LTimerHandlerBase* timers = reinterpret_cast<LTimerHandlerBase*>(LAssociatedData::getData(hView, kTimerHandlerKey))) {
        // The entry is cleared before TimerDestroy, so a lookup made during that call no longer
        // finds the timer handler.
        LAssociatedData::setData(0, hView, kTimerHandlerKey);
        timers->TimerDestroy();
    }
    // Capture held by another handler is left alone; this control's own must end before its
    // handler is torn down.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler)
        LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
    mouseHandler.MouseHandlerDestroy();
    // If another control has since been bound to the same view, its pointer is kept.
    if (LCocoaPaintControlImplGetPaintControl(paintView) == this) LCocoaPaintControlImplSetPaintControl(paintView, nullptr);
    pWindow = nullptr;
    hView = nullptr;
}

// Stores the size in backing pixels, cut to whole numbers: a frame 100.5 wide at scale 2 gives
// 201. A scrollable control measures the outer scroll view, not the document. Without a window the
// previous size stays.
void LPaintControl::UpdateSize()
{
    if (!hView) {
        width = height = 0;
        return;
    }
    if (!pWindow) return;
    double x, y, w, h;
    LViewGetFrame(hView, x, y, w, h);
    double scale = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    width = int(w * scale);
    height = int(h * scale);
}

void LPaintControl::Update()
{
    if (pWindow && hView) gtk_widget_queue_draw(GetPaintView());
}

void LPaintControl::Update(int x, int y, int w, int h)
{
    if (!pWindow || !hView) return;
    double scale = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    // The toolkit repaints whole points: the area grows outwards to them.
    double left = x / scale, top = y / scale, right = (x + w) / scale, bottom = (y + h) / scale;
    // Width comes from the rounded edges, not from a rounded w. At scale 2, x = 3 and w = 4 give
    // edges 1.5 and 3.5, so points 1 to 4 are redrawn; two points from 1 would miss pixel 6.
    int l = int(std::floor(left)), t = int(std::floor(top));
    gtk_widget_queue_draw_area(GetPaintView(), l, t, int(std::ceil(right)) - l, int(std::ceil(bottom)) - t);
}

void LPaintControl::SetCapture()
{
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (capture.getCapture() == &mouseHandler) return;
    capture.setCapture(&mouseHandler, GetPaintView());
}

void LPaintControl::ReleaseCapture()
{
    LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
}

int LPaintControl::MapCharacterUnitsToPixelsX(float units) const
{
    if (!pWindow) return 0;
    // Adding 0.5 before the cut rounds non-negative values to the nearest pixel: 2.5 units of 7
    // pixels make 17.5, which becomes 18.
    return int(units * pWindow->fCharWidthPixels + 0.5f);
}

int LPaintControl::MapCharacterUnitsToPixelsY(float units) const
{
    if (!pWindow) return 0;
    return int(units * pWindow->fCharHeightPixels + 0.5f);
}

// Accepts either the outer scroll view or the paint view itself; a scroll view whose document is
// not a paint view yields null.
LPaintControl* LPaintControl::GetThisProperty(GtkWidget* view)
{
    if (LIsCustomCocoaScrollView(view)) {
        GtkWidget* document = LCustomCocoaScrollViewDocumentView(view);
        return LIsCocoaPaintControlImpl(document) ? LCocoaPaintControlImplGetPaintControl(document) : nullptr;
    }
    return LCocoaPaintControlImplGetPaintControl(view);
}

// Prepares the context for Paint: the dirty area arrives in toolkit units and is turned into
// backing pixels, then the corner and polygon clips are set. Everything done to cr is undone by
// the final restore.
void LPaintControl::EvPaint(cairo_t* cr, double dirtyX, double dirtyY, double dirtyW, double dirtyH)
{
    if (!cr || !LWindowPaintable(pWindow) || !hView) return;
    GtkWidget* paintView = GetPaintView();
    double s = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    cairo_save(cr);
    if (s > 1) {
        // Shrinking the drawing by the scale lets Paint work in backing pixels. At scale 2 a dirty
        // width of 50 becomes 100, which covers the same area on screen.
        cairo_scale(cr, 1 / s, 1 / s);
        dirtyX *= s;
        dirtyY *= s;
        dirtyW *= s;
        dirtyH *= s;
    }
    bool dim = bDimWhenDisabled && (!paintView || !LCocoaPaintControlImplIsEnabled(paintView));
    // A disabled control is drawn into an off-screen group first, so overlapping shapes fade
    // together as one picture when the group is painted.
    if (dim) cairo_push_group(cr);

    LPaintContext ctx;
    ctx.view = hView;
    ctx.cg = cr;
    // The paint view shows the visible area, so its rectangle is already relative to it.
    ctx.paintX = dirtyX;
    ctx.paintY = dirtyY;
    ctx.paintWidth = dirtyW;
    ctx.paintHeight = dirtyH;
    // Taken after the scaling, so the base transform already includes the step from pixels to
    // toolkit units.
    cairo_get_matrix(cr, &ctx.baseTransform);
    if (dim) ctx.globalAlpha = 0.5f;

    if (iCornerRadius != 0 && paintView) {
        double r = iCornerRadius;
        double W = gtk_widget_get_allocated_width(paintView) * s, H = gtk_widget_get_allocated_height(paintView) * s;
        // The outline runs from 1 to one pixel short of the size: a width of 100 puts the right
        // edge at 99. Its four arcs go clockwise from the top right corner, as y points down.
        double right = float(W - 2) + 1, bottom = float(H - 2) + 1;
        cairo_new_path(cr);
        cairo_move_to(cr, 1 + r, 1);
        cairo_line_to(cr, right - r, 1);
        cairo_arc(cr, right - r, 1 + r, r, -M_PI / 2, 0);
        cairo_line_to(cr, right, bottom - r);
        cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
        cairo_line_to(cr, 1 + r, bottom);
        cairo_arc(cr, 1 + r, bottom - r, r, M_PI / 2, M_PI);
        cairo_line_to(cr, 1, 1 + r);
        cairo_arc(cr, 1 + r, 1 + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        LPaintNoteClip();
        cairo_clip(cr);
    }
    // Cairo intersects clips, so with both a radius and a polygon only the area inside both is
    // painted.
    if (LPolygon* polygon = paintView ? static_cast<LPolygon*>(g_object_get_data(G_OBJECT(paintView), kPolygonPointsArrayKey))
                                      : nullptr) {
        cairo_new_path(cr);
        cairo_move_to(cr, polygon->points[0].x, polygon->points[0].y);
        for (size_t i = 1; i < polygon->points.size(); ++i) cairo_line_to(cr, polygon->points[i].x, polygon->points[i].y);
        cairo_close_path(cr);
        LPaintNoteClip();
        cairo_clip(cr);
    }

    Paint(ctx);

    // Clips the control left open would unbalance the saved states.
    ClipReset(ctx);
    TransformStackClear(ctx);
    if (dim) {
        // The group can only be popped at the save level where it was pushed, so the clip and
        // transform stacks are unwound first.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
    }
    cairo_restore(cr);
}

// --- Scrollable controls ---

double LPaintControlScrollableBase::Scale(const LScrollView& scroll)
{
    return scroll.pWindow ? LMacWindow::GetBackingScaleFactor(scroll.pWindow->hView) : 1;
}

// Tests whether the id leads to a scroll view with a paint view as its document, without binding
// or changing anything.
bool LPaintControlScrollableBase::BindsTo(LWindow& window, int id)
{
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id);
    return LCustomCocoaScrollViewHasSubView(view) && LIsCocoaPaintControlImpl(LCustomCocoaScrollViewDocumentView(view));
}

void LPaintControlScrollableBase::SetNeedsDisplay(GtkWidget* view, bool now)
{
    if (!view) return;
    gtk_widget_queue_draw(view);
    // At once: the pending redraw is carried out before returning.
    if (now)
        if (GdkWindow* window = gtk_widget_get_window(view)) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gdk_window_process_updates(window, TRUE);
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
}

// Width must be in backing pixels, the unit of the scroller width taken off; a hidden scroller
// takes nothing.
int LPaintControlScrollableBase::LessVScroller(const LScrollView& scroll, int width)
{
    if (LCustomCocoaScrollViewHasVisibleVScroller(scroll.hScrollView))
        width -= LCustomCocoaScrollViewScrollerWidthPixels(scroll.hScrollView);
    return width;
}

int LPaintControlScrollableBase::LessHScroller(const LScrollView& scroll, int height)
{
    if (LCustomCocoaScrollViewHasVisibleHScroller(scroll.hScrollView))
        height -= LCustomCocoaScrollViewScrollerWidthPixels(scroll.hScrollView);
    return height;
}

int LPaintControlScrollableBase::VisibleHeightPixels(const LScrollView& scroll)
{
    if (!scroll.pWindow || !scroll.hScrollView) return 0;
    double x, y, w, h;
    LCustomCocoaScrollViewGetVisibleRect(scroll.hScrollView, x, y, w, h);
    // The visible rectangle is in toolkit units: a height of 120.5 at scale 2 gives 241 pixels.
    return int(h * Scale(scroll));
}

// --- LPaintBackground ---

LPaintBackground::~LPaintBackground()
{
    // Without this the signal handlers would keep calling a deleted painter.
    Detach();
}

// Serves one window at a time, so an earlier attachment is dropped first. A window without a view
// is remembered, but nothing is connected.
void LPaintBackground::Attach(LMacWindow& window)
{
    Detach();
    pWindow = &window;
    hAttachedView = window.hView;
    // Makes the next size check report even when the new window has the same size as the last one.
    bSizePending = true;
    if (!hAttachedView) return;
    LAssociatedData::setData(reinterpret_cast<intptr_t>(this), hAttachedView, kPaintBackgroundKey);
    handlers[0] = g_signal_connect(hAttachedView, "draw", G_CALLBACK(OnDraw), this);
    // Connected after, so the view's ordinary size-allocate handlers have run before the client
    // size is read.
    handlers[1] = g_signal_connect_after(hAttachedView, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
    // The view can go before the painter. Forgetting it here keeps a later Detach from touching a
    // dead widget or disconnecting handlers that no longer exist.
    handlers[2] = g_signal_connect_swapped(hAttachedView, "destroy", G_CALLBACK(+[](LPaintBackground* self) {
                                               self->hAttachedView = nullptr;
                                               self->handlers[0] = self->handlers[1] = self->handlers[2] = 0;
                                               self->pWindow = nullptr;
                                           }),
                                           this);
    gtk_widget_queue_draw(hAttachedView);
}

void LPaintBackground::Detach()
{
    if (hAttachedView) {
        for (unsigned long& handler : handlers) {
            if (handler) g_signal_handler_disconnect(hAttachedView, handler);
            handler = 0;
        }
        // Another painter may have taken over the entry in the meantime; only this painter's own
        // is cleared.
        if (LAssociatedData::getData(hAttachedView, kPaintBackgroundKey) == reinterpret_cast<intptr_t>(this))
            LAssociatedData::setData(0, hAttachedView, kPaintBackgroundKey);
    }
    hAttachedView = nullptr;
    pWindow = nullptr;
}

int LPaintBackground::OnDraw(GtkWidget* view, cairo_t* cr, void* self)
{
    GtkAllocation a;
    gtk_widget_get_allocation(view, &a);
    static_cast<LPaintBackground*>(self)->EvPaint(cr, 0, 0, a.width, a.height);
    return FALSE;  // the children are drawn afterwards
}

void LPaintBackground::OnSizeAllocate(GtkWidget*, void*, void* self)
{
    static_cast<LPaintBackground*>(self)->UpdateSizeAndPaint();
}

// Reports a size only when it changed, except while bSizePending is set. That flag lasts until the
// first completed paint, so two allocations of 800 by 600 before it are both reported.
void LPaintBackground::UpdateSizeAndPaint()
{
    if (!pWindow) return;
    int w = 0, h = 0;
    pWindow->GetClientSize(w, h);
    if (!bSizePending && w == width && h == height) return;
    width = w;
    height = h;
    EvBackgroundSize(w, h);
}

// Follows the same pixel scaling as the control's EvPaint, without clips or dimming. It paints
// nothing while the window is closing or its view has no parent.
void LPaintBackground::EvPaint(cairo_t* cr, double x, double y, double w, double h)
{
    if (!cr || !pWindow || !pWindow->hView || !gtk_widget_get_parent(pWindow->hView) || pWindow->bClosing) return;
    double s = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    cairo_save(cr);
    if (s > 1) {
        cairo_scale(cr, 1 / s, 1 / s);
        x *= s;
        y *= s;
        w *= s;
        h *= s;
    }
    LPaintContext ctx;
    ctx.view = pWindow->hView;
    ctx.cg = cr;
    ctx.paintX = x;
    ctx.paintY = y;
    ctx.paintWidth = w;
    ctx.paintHeight = h;
    cairo_get_matrix(cr, &ctx.baseTransform);
    PaintBackground(ctx);
    bSizePending = false;
    // Clip and transform stacks are emptied before the restore, so that it matches the save made
    // above.
    ClipReset(ctx);
    TransformStackClear(ctx);
    cairo_restore(cr);
}
