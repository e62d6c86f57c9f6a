// The paint-control view: drawing through the control, size, visibility and focus reports,
// the layer image, scrolling as the document view of a scroll view, and the window operations
// that add and destroy paint controls.
#include "llib/gtk/paintcontrolview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "llib/gen/darktheme.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gui/captiontoolbar.h"

namespace {

// Hosts an LPaintControl in a GTK widget: size, visibility, focus and draw events arrive from GTK
// and go on to the control's Ev methods. A draw works out the dirty region and paints it straight
// through the control or, once LCocoaPaintControlImplScroll has been called, through a kept frame
// whose valid region shrinks with window invalidations and grows with what is painted. Inside a
// scroll view the widget shares its adjustments and sets their range from the document size. The
// kept frame's region and pending scroll are in device pixels, widget geometry in points. The end
// adds and destroys such widgets for a window and installs the services the window core calls.
enum { PROP_0, PROP_HADJUSTMENT, PROP_VADJUSTMENT, PROP_HSCROLL_POLICY, PROP_VSCROLL_POLICY };

void LPaintControlImplInstallServices();

}  // namespace

static void LPaintControlImplDropKept(LCocoaPaintControlImpl* self);

// Nothing to fill in: the interface is served through its four properties, which class_init
// overrides.
static void l_cocoa_paint_control_impl_scrollable_init(GtkScrollableInterface*) {}

G_DEFINE_TYPE_WITH_CODE(LCocoaPaintControlImpl, l_cocoa_paint_control_impl, l_cocoa_view_base_get_type(),
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_SCROLLABLE, l_cocoa_paint_control_impl_scrollable_init))

bool LIsCocoaPaintControlImpl(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_cocoa_paint_control_impl_get_type());
}

LCocoaPaintControlImpl* LCocoaPaintControlImplGet(GtkWidget* widget)
{
    return LIsCocoaPaintControlImpl(widget) ? reinterpret_cast<LCocoaPaintControlImpl*>(widget) : nullptr;
}

// --- Scrolling ---

// The adjustments follow the document size and the visible size.
static void LPaintControlImplConfigureAdjustments(LCocoaPaintControlImpl* self)
{
    GtkWidget* widget = GTK_WIDGET(self);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // GTK reports a size of 1 by 1 for a widget that was never allocated. Until it is realized or
    // larger than that, the page counts as 0 instead of a false 1.
    double pageW = gtk_widget_get_realized(widget) || a.width > 1 ? a.width : 0;
    double pageH = gtk_widget_get_realized(widget) || a.height > 1 ? a.height : 0;
    if (self->hadjustment) {
        // The range is never smaller than the page, so upper minus page cannot go negative.
        // Document 500 and page 200 allow values up to 300, and an old value of 350 falls back to
        // 300; document 100 and page 200 give upper 200 and the value 0.
        double upper = self->documentWidth > pageW ? self->documentWidth : pageW;
        double value = gtk_adjustment_get_value(self->hadjustment);
        if (value > upper - pageW) value = upper - pageW;
        if (value < 0) value = 0;
        // Set in one call so that listeners do not see a new range with an old value. For a page
        // of 200 the step is 21 and the page step 180.
        gtk_adjustment_configure(self->hadjustment, value, 0, upper, pageW * 0.1 + 1, pageW * 0.9, pageW);
    }
    if (self->vadjustment) {
        double upper = self->documentHeight > pageH ? self->documentHeight : pageH;
        double value = gtk_adjustment_get_value(self->vadjustment);
        if (value > upper - pageH) value = upper - pageH;
        if (value < 0) value = 0;
        gtk_adjustment_configure(self->vadjustment, value, 0, upper, pageH * 0.1 + 1, pageH * 0.9, pageH);
    }
}

static void LPaintControlImplAdjustmentChanged(GtkAdjustment*, gpointer view)
{
    // The view adds no offset of its own when it draws; the control is asked to paint the same
    // widget coordinates again and has to take the new position into account itself.
    gtk_widget_queue_draw(GTK_WIDGET(view));
}

static void LPaintControlImplSetAdjustment(LCocoaPaintControlImpl* self, GtkAdjustment** slot, GtkAdjustment* adjustment)
{
    // Setting the same adjustment again is a no-op, but null goes on and gets a fresh one.
    if (*slot == adjustment && adjustment) return;
    if (*slot) {
        // The slot holds a reference and a handler with self as its data; both go before the slot
        // is overwritten, or the old adjustment would keep calling this view.
        g_signal_handlers_disconnect_by_data(*slot, self);
        g_object_unref(*slot);
    }
    // Null is replaced by an empty adjustment, so the slot is filled when this returns. The
    // sinking reference below takes over a floating object and adds a reference to a shared one.
    if (!adjustment) adjustment = gtk_adjustment_new(0, 0, 0, 0, 0, 0);
    *slot = GTK_ADJUSTMENT(g_object_ref_sink(adjustment));
    // This connection is not tied to the life of the view, so dispose has to take it off by hand.
    g_signal_connect(*slot, "value-changed", G_CALLBACK(LPaintControlImplAdjustmentChanged), self);
    // A new adjustment knows nothing of the document yet and gets its range here.
    LPaintControlImplConfigureAdjustments(self);
}

void LCocoaPaintControlImplSetDocumentSize(GtkWidget* view, double w, double h)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    if (!self) return;
    self->documentWidth = w;
    self->documentHeight = h;
    // The range is updated at once, without waiting for the next allocation. The resize is needed
    // too, as the preferred size comes from the document size and the scroll view decides by it
    // which scrollers to show.
    LPaintControlImplConfigureAdjustments(self);
    gtk_widget_queue_resize(view);
}

// --- Class ---

static void l_cocoa_paint_control_impl_set_property(GObject* object, guint id, const GValue* value, GParamSpec* spec)
{
    LCocoaPaintControlImpl* self = reinterpret_cast<LCocoaPaintControlImpl*>(object);
    switch (id) {
    case PROP_HADJUSTMENT:
        LPaintControlImplSetAdjustment(self, &self->hadjustment, GTK_ADJUSTMENT(g_value_get_object(value)));
        break;
    case PROP_VADJUSTMENT:
        LPaintControlImplSetAdjustment(self, &self->vadjustment, GTK_ADJUSTMENT(g_value_get_object(value)));
        break;
    // The two policies are stored to be read back; the size and range code here does not consult
    // them.
    case PROP_HSCROLL_POLICY: self->hscrollPolicy = g_value_get_enum(value); break;
    case PROP_VSCROLL_POLICY: self->vscrollPolicy = g_value_get_enum(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

static void l_cocoa_paint_control_impl_get_property(GObject* object, guint id, GValue* value, GParamSpec* spec)
{
    LCocoaPaintControlImpl* self = reinterpret_cast<LCocoaPaintControlImpl*>(object);
    switch (id) {
    case PROP_HADJUSTMENT: g_value_set_object(value, self->hadjustment); break;
    case PROP_VADJUSTMENT: g_value_set_object(value, self->vadjustment); break;
    case PROP_HSCROLL_POLICY: g_value_set_enum(value, int(self->hscrollPolicy)); break;
    case PROP_VSCROLL_POLICY: g_value_set_enum(value, int(self->vscrollPolicy)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

static void l_cocoa_paint_control_impl_dispose(GObject* object)
{
    LCocoaPaintControlImpl* self = reinterpret_cast<LCocoaPaintControlImpl*>(object);
    // A view going away unbinds its control.
    if (self->pPaintControl) self->pPaintControl->DestroyPaintControl();
    if (self->imgLayer) cairo_surface_destroy(self->imgLayer);
    self->imgLayer = nullptr;
    // Takes the view off its window's list; left there, the next invalidation would call into a
    // freed view.
    LPaintControlImplDropKept(self);
    for (GtkAdjustment** slot : {&self->hadjustment, &self->vadjustment})
        if (*slot) {
            g_signal_handlers_disconnect_by_data(*slot, self);
            g_object_unref(*slot);
            *slot = nullptr;
        }
    self->pPaintControl = nullptr;
    // The parent's dispose comes last, after the parts that still need a working widget.
    G_OBJECT_CLASS(l_cocoa_paint_control_impl_parent_class)->dispose(object);
}

// A document view's preferred size is its document size, so that the scroll view shows
// scrollers as needed; a plain view's is its frame.
static void l_cocoa_paint_control_impl_preferred_width(GtkWidget* widget, gint* minimum, gint* natural)
{
    LCocoaPaintControlImpl* self = reinterpret_cast<LCocoaPaintControlImpl*>(widget);
    // A set adjustment is what selects the document size here. It is rounded up so that the last
    // part of a point is not cut off: 500.5 asks for 501.
    if (self->hadjustment) {
        *minimum = *natural = int(std::ceil(self->documentWidth));
        return;
    }
    GTK_WIDGET_CLASS(l_cocoa_paint_control_impl_parent_class)->get_preferred_width(widget, minimum, natural);
}

static void l_cocoa_paint_control_impl_preferred_height(GtkWidget* widget, gint* minimum, gint* natural)
{
    LCocoaPaintControlImpl* self = reinterpret_cast<LCocoaPaintControlImpl*>(widget);
    if (self->vadjustment) {
        *minimum = *natural = int(std::ceil(self->documentHeight));
        return;
    }
    GTK_WIDGET_CLASS(l_cocoa_paint_control_impl_parent_class)->get_preferred_height(widget, minimum, natural);
}

static void l_cocoa_paint_control_impl_size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    // The order matters: the parent stores the allocation, the adjustments read it as their page,
    // and only then is the control told of its size.
    GTK_WIDGET_CLASS(l_cocoa_paint_control_impl_parent_class)->size_allocate(widget, allocation);
    LPaintControlImplConfigureAdjustments(reinterpret_cast<LCocoaPaintControlImpl*>(widget));
    LCocoaPaintControlImplUpdatePaintControlSize(widget);
}

static bool LPaintControlImplWindowReady(GtkWidget* view)
{
    LCocoaViewBase* base = LCocoaViewBase::Get(view);
    LWindow* window = base ? base->llibWindow() : nullptr;
    // Until the window is ready for layout the draw handler paints nothing, so the control is not
    // asked to paint before that.
    return window && window->IsWindowValid() && window->IsReadyToCallLayoutControls();
}

// The view's place (x, y) in window, which holds it; false where it does not.
static bool LPaintControlImplPlaceIn(GtkWidget* widget, GdkWindow* window, int& x, int& y)
{
    x = y = 0;
    // Climbs from the widget's window to the given one and adds up the offsets. A view without a
    // window of its own, allocated at 5, 5 in a child window at 10, 20, ends up at 15, 25.
    GdkWindow* w = gtk_widget_get_window(widget);
    for (; w && w != window; w = gdk_window_get_parent(w)) {
        int wx = 0, wy = 0;
        gdk_window_get_position(w, &wx, &wy);
        x += wx;
        y += wy;
    }
    // The climb ran out of parents, or no window was given. x and y may then hold part of a sum
    // and must not be used.
    if (!w || !window) return false;
    // A widget with its own window has its place in that window's position already; adding the
    // allocation would count it twice.
    if (!gtk_widget_get_has_window(widget)) {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        x += a.x;
        y += a.y;
    }
    return true;
}

// The area to repaint in widget coordinates: the clip, narrowed to what the drawing context of
// the painted window asks for (the toolkit can hand the view a clip of its whole size where it
// repaints a few small rectangles).
static cairo_region_t* LPaintControlImplDirtyRegion(GtkWidget* widget, cairo_t* cr, double x1, double y1, double x2,
                                                    double y2)
{
    // Grown outwards to whole points: from 10.4 to 20.2 becomes x 10 and width 11, which reaches
    // 21.
    const cairo_rectangle_int_t extents = {int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2 - std::floor(x1))),
                                           int(std::ceil(y2 - std::floor(y1)))};
    cairo_region_t* dirty = cairo_region_create_rectangle(&extents);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    // A single rectangle would add nothing to the extents. If cairo cannot express the clip as
    // rectangles the status is an error and the extents stand.
    if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles > 1) {
        cairo_region_t* rects = cairo_region_create();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const cairo_rectangle_int_t ri = {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)),
                                              int(std::ceil(r.height))};
            cairo_region_union_rectangle(rects, &ri);
        }
        cairo_region_intersect(dirty, rects);
        cairo_region_destroy(rects);
    }
    cairo_rectangle_list_destroy(list);
    // A context not made by GDK for a window has no drawing context; painted is then null, the
    // place is not found and the region stays as it is.
    GdkDrawingContext* context = gdk_cairo_get_drawing_context(cr);
    GdkWindow* painted = context ? gdk_drawing_context_get_window(context) : nullptr;
    int x = 0, y = 0;
    if (LPaintControlImplPlaceIn(widget, painted, x, y)) {
        if (cairo_region_t* clip = gdk_drawing_context_get_clip(context)) {
            // The clip is in coordinates of the painted window and is moved into those of the
            // view. It is a copy, so it may be changed and has to be destroyed here.
            cairo_region_translate(clip, -x, -y);
            cairo_region_intersect(dirty, clip);
            cairo_region_destroy(clip);
        }
    }
    // The caller owns the region and destroys it.
    return dirty;
}

// The control paints each rectangle of a dirty area that covers little of its extents (two
// strips crossing the view, a shape's old and new place far apart) on its own, so that it
// draws only what lies in them; otherwise the extents at once.
static void LPaintControlImplPaintDirtyArea(LPaintControl* control, cairo_t* cr, const cairo_region_t* dirty,
                                            double x1, double y1, double x2, double y2)
{
    // Beyond this many rectangles the control paints the extents once; the sum below is then not
    // even taken.
    const int kMaxRectangles = 16;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(dirty, &e);
    const int n = cairo_region_num_rectangles(dirty);
    double covered = 0;
    for (int i = 0; i < n && n <= kMaxRectangles; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(dirty, i, &r);
        covered += double(r.width) * r.height;
    }
    // Separate painting pays off when less than half of the extents is dirty. A strip of 200 by 10
    // crossing one of 10 by 200 covers 3900 of 40000, so each rectangle is painted alone.
    const bool apart = n > 1 && n <= kMaxRectangles && covered * 2 < double(e.width) * e.height;
    // When the dirty extents cover the whole clip, the control gets the exact fractional clip and
    // needs no further clipping.
    const bool whole = !apart && e.x <= x1 && e.y <= y1 && e.x + e.width >= x2 && e.y + e.height >= y2;
    if (n == 0) {
        // Nothing of the view to repaint.
    } else if (whole) {
        control->EvPaint(cr, x1, y1, x2 - x1, y2 - y1);
    } else {
        for (int i = 0; i < (apart ? n : 1); ++i) {
            cairo_rectangle_int_t r = e;
            if (apart) cairo_region_get_rectangle(dirty, i, &r);
            // Saved and restored around each rectangle, as clips only ever narrow: the second
            // would otherwise be cut down to its overlap with the first.
            cairo_save(cr);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_clip(cr);
            control->EvPaint(cr, r.x, r.y, r.width, r.height);
            cairo_restore(cr);
        }
    }
}

// --- The kept frame ---

// The views keeping frames in a window, told of its invalidations.
static const char* const kKeptFrameViewsKey = "l-kept-frame-views";

// region with every rectangle scaled by s.
static cairo_region_t* LPaintControlImplScaledRegion(const cairo_region_t* region, int s)
{
    cairo_region_t* scaled = cairo_region_create();
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        r = {r.x * s, r.y * s, r.width * s, r.height * s};
        cairo_region_union_rectangle(scaled, &r);
    }
    return scaled;
}

// The native window the view is drawn in: its invalidation handler sees the invalidations of
// every window inside it, and those of its own.
static GdkWindow* LPaintControlImplNativeWindow(GtkWidget* widget)
{
    GdkWindow* w = gtk_widget_get_window(widget);
    while (w && !gdk_window_has_native(w)) w = gdk_window_get_parent(w);
    return w;
}

static void LPaintControlImplForget(LCocoaPaintControlImpl* self, GdkWindow* window, const cairo_region_t* region)
{
    GtkWidget* widget = GTK_WIDGET(self);
    // The view's own scroll redraw must not cost it its pixels, which is what keptOwnQueue says.
    // Without a valid region there is nothing to forget, and only the watched window's coordinates
    // can be translated.
    if (self->keptOwnQueue || !self->keptValid || window != self->keptWindow) return;
    int x = 0, y = 0;
    // Where the view cannot be placed in the window, it is unknown which pixels are stale, so all
    // are given up.
    if (!LPaintControlImplPlaceIn(widget, window, x, y)) {
        cairo_region_destroy(self->keptValid);
        self->keptValid = cairo_region_create();
        return;
    }
    // A copy is moved, because the region belongs to the invalidation in progress.
    cairo_region_t* gone = cairo_region_copy(region);
    cairo_region_translate(gone, -x, -y);
    // From points to device pixels, the unit of keptValid: a rectangle at 3, 4 of size 10 by 5
    // becomes 6, 8 and 20 by 10 at scale 2.
    cairo_region_t* device = LPaintControlImplScaledRegion(gone, gtk_widget_get_scale_factor(widget));
    cairo_region_subtract(self->keptValid, device);
    cairo_region_destroy(device);
    cairo_region_destroy(gone);
}

static void LPaintControlImplWindowInvalidated(GdkWindow* window, cairo_region_t* region)
{
    // The handler gets no user data, so the views are found through data attached to the window.
    auto* views = static_cast<std::vector<LCocoaPaintControlImpl*>*>(g_object_get_data(G_OBJECT(window), kKeptFrameViewsKey));
    if (views)
        for (LCocoaPaintControlImpl* self : *views) LPaintControlImplForget(self, window, region);
}

static void LPaintControlImplDeleteViews(gpointer views)
{
    delete static_cast<std::vector<LCocoaPaintControlImpl*>*>(views);
}

static void LPaintControlImplWatchWindow(LCocoaPaintControlImpl* self, GdkWindow* window)
{
    if (self->keptWindow == window) return;
    if (self->keptWindow) {
        auto* views = static_cast<std::vector<LCocoaPaintControlImpl*>*>(
            g_object_get_data(G_OBJECT(self->keptWindow), kKeptFrameViewsKey));
        // Leaves the old window's list first, so that a view is on one list at most. A list that
        // runs empty stays with its window, as does the handler.
        if (views) views->erase(std::remove(views->begin(), views->end(), self), views->end());
    }
    self->keptWindow = window;
    // Null means watch nothing, and the view is then on no list.
    if (!window) return;
    auto* views = static_cast<std::vector<LCocoaPaintControlImpl*>*>(g_object_get_data(G_OBJECT(window), kKeptFrameViewsKey));
    if (!views) {
        views = new std::vector<LCocoaPaintControlImpl*>;
        // The window owns the list and deletes it through the callback when it goes away. A GDK
        // window takes one invalidate handler, so several views share it through this list, and it
        // is installed just once, together with the list.
        g_object_set_data_full(G_OBJECT(window), kKeptFrameViewsKey, views, LPaintControlImplDeleteViews);
        gdk_window_set_invalidate_handler(window, LPaintControlImplWindowInvalidated);
    }
    views->push_back(self);
}

static void LPaintControlImplFreeFrames(LCocoaPaintControlImpl* self)
{
    // Only the surfaces are released; a caller has to reset keptValid as well, or it would vouch
    // for pixels that are gone.
    for (cairo_surface_t** frame : {&self->kept, &self->keptSpare, &self->keptPaint})
        if (*frame) {
            cairo_surface_destroy(*frame);
            *frame = nullptr;
        }
}

// Forgets the kept frame (the view is unrealized, or goes away).
static void LPaintControlImplDropKept(LCocoaPaintControlImpl* self)
{
    // Off the list first, so that no invalidation reaches the view while its frame is taken apart.
    LPaintControlImplWatchWindow(self, nullptr);
    LPaintControlImplFreeFrames(self);
    if (self->keptValid) cairo_region_destroy(self->keptValid);
    // Null, unlike an empty region, means there is no frame, and both forgetting and scrolling
    // test for it. keepsFrame stays set, so the next draw builds a new frame.
    self->keptValid = nullptr;
    self->keptScrollX = self->keptScrollY = 0;
}

void LCocoaPaintControlImplScroll(GtkWidget* view, int dx, int dy)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    if (!self) return;
    // The first scroll turns the kept frame on for good; a view that is never scrolled draws
    // without one.
    self->keepsFrame = TRUE;
    if (self->keptValid) {
        // The region moves now, in device pixels, while the pixels move at the next draw. Later
        // invalidations are in new positions and have to be subtracted from a region that is there
        // already. Scrolls between two draws add up: 5 and then 7 are moved once by 12.
        cairo_region_translate(self->keptValid, dx, dy);
        self->keptScrollX += dx;
        self->keptScrollY += dy;
    }
    // Every pixel of the view changes; the kept ones stay valid.
    self->keptOwnQueue = TRUE;
    // This calls the window's invalidation handler before it returns, and the flag around it makes
    // the handler leave the valid region alone.
    gtk_widget_queue_draw(view);
    self->keptOwnQueue = FALSE;
}

// Queues a redraw of an area except for the view in it, so a view that scrolled by itself does not
// lose its kept pixels to the redraw of its surroundings. Without an area the whole toplevel is
// meant.
void LCocoaPaintControlImplRedrawAround(GtkWidget* view, GtkWidget* within)
{
    GtkWidget* top = within ? within : gtk_widget_get_toplevel(view);
    // GTK returns the topmost ancestor even for a widget that is in no window yet; such a tree has
    // nothing to redraw.
    if (!top || (!within && !gtk_widget_is_toplevel(top))) return;
    // The region is in the coordinates of the window the widget draws on: a widget without a
    // window of its own lies in its parent's at its allocation.
    GtkAllocation area;
    gtk_widget_get_allocation(top, &area);
    const int ox = gtk_widget_get_has_window(top) ? 0 : area.x, oy = gtk_widget_get_has_window(top) ? 0 : area.y;
    const cairo_rectangle_int_t all = {ox, oy, area.width, area.height};
    cairo_region_t* region = cairo_region_create_rectangle(&all);
    int x = 0, y = 0;
    // If the view is the area itself, is not mapped or lies elsewhere, nothing is cut out and all
    // of the area is redrawn.
    if (view != top && gtk_widget_get_mapped(view) && gtk_widget_translate_coordinates(view, top, 0, 0, &x, &y)) {
        // Both offsets are needed: a windowless area at 10, 20 with the view at 50, 40 inside it
        // leaves the hole at 60, 60.
        const cairo_rectangle_int_t own = {ox + x, oy + y, gtk_widget_get_allocated_width(view),
                                           gtk_widget_get_allocated_height(view)};
        cairo_region_subtract_rectangle(region, &own);
    }
    gtk_widget_queue_draw_region(top, region);
    cairo_region_destroy(region);
}

// The kept frame of the view's size and scale, its pending scroll made; null where the view
// keeps none. A new frame has no valid pixels. The frames are surfaces like the window's, on the
// X server, where a scroll moves their pixels and the window takes them without a copy through the
// program; what they lack is painted in an image and sent (see the draw handler).
static cairo_surface_t* LPaintControlImplKeptFrame(LCocoaPaintControlImpl* self, int w, int h)
{
    GtkWidget* widget = GTK_WIDGET(self);
    // Null sends the draw handler down the direct path.
    if (!self->keepsFrame || w <= 0 || h <= 0) return nullptr;
    // Invalidations of a window that was not watched may have gone by.
    GdkWindow* native = LPaintControlImplNativeWindow(widget);
    if (!native) return nullptr;
    // The old frame may miss changes made before the new window was watched, so it is dropped and
    // started afresh. Dropping also leaves the old window's list.
    if (native != self->keptWindow) {
        LPaintControlImplDropKept(self);
        LPaintControlImplWatchWindow(self, native);
    }
    const int s = gtk_widget_get_scale_factor(widget);
    double sx = 0, sy = 0;
    if (self->kept) cairo_surface_get_device_scale(self->kept, &sx, &sy);
    // A frame of another size or scale cannot be reused. Without a frame sx and sy are still 0,
    // which matches no scale either.
    if (!self->kept || sx != s || sy != s || self->keptWidth != w || self->keptHeight != h) {
        LPaintControlImplFreeFrames(self);
        if (self->keptValid) cairo_region_destroy(self->keptValid);
        self->kept = gdk_window_create_similar_surface(native, CAIRO_CONTENT_COLOR_ALPHA, w, h);
        cairo_surface_set_device_scale(self->kept, s, s);
        // Empty: the draw that follows finds all of its dirty area missing and paints it.
        self->keptValid = cairo_region_create();
        self->keptWidth = w;
        self->keptHeight = h;
        // A pending scroll refers to the old pixels and has no meaning for a new frame.
        self->keptScrollX = self->keptScrollY = 0;
        return self->kept;
    }
    // Taken over and cleared together, so that a scroll is carried out once.
    const int W = w * s, H = h * s, dx = self->keptScrollX, dy = self->keptScrollY;
    self->keptScrollX = self->keptScrollY = 0;
    // A shift by the full width or height leaves no pixel to reuse and nothing is copied; the
    // valid region, already moved, then lies outside the bounds and is emptied below.
    if ((dx || dy) && std::abs(dx) < W && std::abs(dy) < H) {
        // Moved by whole device pixels into the spare frame, which becomes the kept one.
        if (!self->keptSpare) self->keptSpare = cairo_surface_create_similar(self->kept, CAIRO_CONTENT_COLOR_ALPHA, w, h);
        // A second surface is used because source and target overlap in a shift.
        cairo_t* cr = cairo_create(self->keptSpare);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, self->kept, double(dx) / s, double(dy) / s);
        // Just the part that has a source: width 100 and dx 10 fill from 10 to 100, dx -10 fills
        // from 0 to 90. The strip of 10 left over keeps old pixels but is not in the valid region,
        // so it gets painted.
        cairo_rectangle(cr, double(std::max(dx, 0)) / s, double(std::max(dy, 0)) / s, double(W - std::abs(dx)) / s,
                        double(H - std::abs(dy)) / s);
        cairo_fill(cr);
        cairo_destroy(cr);
        std::swap(self->kept, self->keptSpare);
    }
    const cairo_rectangle_int_t bounds = {0, 0, W, H};
    // What was scrolled out of the view is forgotten here. Otherwise it would count as valid when
    // scrolled back in, though its pixels are gone.
    cairo_region_intersect_rectangle(self->keptValid, &bounds);
    return self->kept;
}

// The background and the control in region (points) of cr; (x1, y1, x2, y2) its extents.
static void LPaintControlImplPaintRegion(LCocoaPaintControlImpl* self, cairo_t* cr, const cairo_region_t* region,
                                         double x1, double y1, double x2, double y2, int w, int h)
{
    GtkWidget* widget = GTK_WIDGET(self);
    cairo_save(cr);
    // The clip keeps both the background and the control inside the region, even where the control
    // is handed the extents of several rectangles.
    gdk_cairo_region(cr, region);
    cairo_clip(cr);
    LCocoaViewBase* base = LCocoaViewBase::Get(widget);
    // A view that is not opaque gets no background of its own.
    if (base && base->isOpaque()) {
        LWindow* window = base->llibWindow();
        if (LDarkThemeIsEnabledGlobal() && window && window->IsDarkThemeOn()) {
            cairo_set_source_rgb(cr, 75 / 255.0, 75 / 255.0, 75 / 255.0);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
        } else {
            GtkWidget* top = gtk_widget_get_toplevel(widget);
            // The toplevel's style is used, over the full size of the view, so the background is
            // laid out the same however small the repainted part is.
            gtk_render_background(gtk_widget_get_style_context(top ? top : widget), cr, 0, 0, w, h);
        }
    }
    if (self->pPaintControl) LPaintControlImplPaintDirtyArea(self->pPaintControl, cr, region, x1, y1, x2, y2);
    cairo_restore(cr);
}

static gboolean l_cocoa_paint_control_impl_draw(GtkWidget* widget, cairo_t* cr)
{
    LCocoaPaintControlImpl* self = reinterpret_cast<LCocoaPaintControlImpl*>(widget);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // FALSE in this handler lets GTK go on with other handlers; it does not report a failure.
    if (x2 <= x1 || y2 <= y1) return FALSE;
    if (!LPaintControlImplWindowReady(widget)) return FALSE;
    // A view with a native window of its own (made so for a pointer grab) gets its own expose:
    // the drawing of the window around it passes it by.
    if (!gtk_cairo_should_draw_window(cr, gtk_widget_get_window(widget))) return FALSE;
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    // A layer-backed view with an image shows the image instead of drawing.
    if (self->layerBacked && self->imgLayer) {
        // Cairo gives a width of 0 for a surface that is not an image, and the test below then
        // draws nothing.
        int iw = cairo_image_surface_get_width(self->imgLayer), ih = cairo_image_surface_get_height(self->imgLayer);
        if (iw > 0 && ih > 0) {
            cairo_save(cr);
            // The image is stretched to the view whatever its size: 200 pixels across a view of
            // 100 points are scaled by 0.5.
            cairo_scale(cr, double(w) / iw, double(h) / ih);
            cairo_set_source_surface(cr, self->imgLayer, 0, 0);
            cairo_paint_with_alpha(cr, self->layerAlpha);
            cairo_restore(cr);
        }
        return FALSE;
    }
    // The background too only where the window repaints.
    cairo_region_t* dirty = LPaintControlImplDirtyRegion(widget, cr, x1, y1, x2, y2);
    if (cairo_surface_t* kept = LPaintControlImplKeptFrame(self, w, h)) {
        // What the kept pixels do not show is painted into them, grown outwards to whole points.
        const int s = gtk_widget_get_scale_factor(widget);
        cairo_region_t* missing = LPaintControlImplScaledRegion(dirty, s);
        // The dirty area in device pixels less what is valid. After a scroll this is typically the
        // strip that came into view.
        cairo_region_subtract(missing, self->keptValid);
        cairo_region_t* paint = cairo_region_create();
        for (int i = 0, n = cairo_region_num_rectangles(missing); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(missing, i, &r);
            // Division in C++ cuts towards zero, so 1 is taken off for a negative remainder to get
            // the floor: -3 at scale 2 gives -2. The far edge is rounded up instead. A rectangle
            // from 3 to 7 becomes points 1 to 4, which are pixels 2 to 8.
            const int l = r.x / s - (r.x % s < 0), t = r.y / s - (r.y % s < 0);
            const cairo_rectangle_int_t p = {l, t, (r.x + r.width + s - 1) / s - l, (r.y + r.height + s - 1) / s - t};
            cairo_region_union_rectangle(paint, &p);
        }
        cairo_region_destroy(missing);
        // If the kept pixels cover the dirty area, the control is not called at all and the frame
        // is just copied to the window.
        if (!cairo_region_is_empty(paint)) {
            cairo_rectangle_int_t e;
            cairo_region_get_extents(paint, &e);
            // Painted in an image, by cairo's own rasterizer and the painters' roads for images,
            // then sent to the kept frame on the server: only the painted pixels travel.
            if (!self->keptPaint) {
                // The size in pixels with a device scale lets the control paint in points, as it
                // does on the window. The image is used again until the frames are freed.
                self->keptPaint = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * s, h * s);
                cairo_surface_set_device_scale(self->keptPaint, s, s);
            }
            cairo_t* frame = cairo_create(self->keptPaint);
            LPaintControlImplPaintRegion(self, frame, paint, e.x, e.y, e.x + e.width, e.y + e.height, w, h);
            cairo_destroy(frame);
            cairo_t* send = cairo_create(kept);
            // The image can hold older pixels around the painted part; the clip stops them from
            // overwriting newer ones in the frame.
            gdk_cairo_region(send, paint);
            cairo_clip(send);
            // Replaces the old pixels together with their alpha; blending would let them show
            // through.
            cairo_set_operator(send, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(send, self->keptPaint, 0, 0);
            cairo_paint(send);
            cairo_destroy(send);
            // Scaled from the rounded region, since that is what was painted. It counts as valid
            // only now that the pixels are in the frame.
            cairo_region_t* painted = LPaintControlImplScaledRegion(paint, s);
            cairo_region_union(self->keptValid, painted);
            cairo_region_destroy(painted);
        }
        cairo_region_destroy(paint);
        cairo_save(cr);
        // The frame can be valid outside the dirty area too, but the window asked for no more than
        // this.
        gdk_cairo_region(cr, dirty);
        cairo_clip(cr);
        cairo_set_source_surface(cr, kept, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        LPaintControlImplPaintRegion(self, cr, dirty, x1, y1, x2, y2, w, h);
    }
    cairo_region_destroy(dirty);
    return FALSE;
}

static void LPaintControlImplShown(GtkWidget* view, gpointer)
{
    if (LPaintControl* control = LCocoaPaintControlImplGetPaintControl(view)) control->EvShow(true);
}

static void LPaintControlImplHidden(GtkWidget* view, gpointer)
{
    if (LPaintControl* control = LCocoaPaintControlImplGetPaintControl(view)) control->EvShow(false);
}

static gboolean LPaintControlImplFocusIn(GtkWidget* view, GdkEvent*, gpointer)
{
    LCocoaViewBase* base = LCocoaViewBase::Get(view);
    LWindow* window = base ? base->llibWindow() : nullptr;
    LPaintControl* control = LCocoaPaintControlImplGetPaintControl(view);
    // Focus can still move while a window is being torn down; the control hears of it only while
    // the window is valid. FALSE leaves the event to GTK's other handlers.
    if (control && window && window->IsWindowValid()) control->EvFocusSet();
    return FALSE;
}

static gboolean LPaintControlImplFocusOut(GtkWidget* view, GdkEvent*, gpointer)
{
    LCocoaViewBase* base = LCocoaViewBase::Get(view);
    LWindow* window = base ? base->llibWindow() : nullptr;
    LPaintControl* control = LCocoaPaintControlImplGetPaintControl(view);
    if (control && window && window->IsWindowValid()) control->EvFocusLost();
    return FALSE;
}

static void LPaintControlImplScaleChanged(GObject* view, GParamSpec*, gpointer)
{
    // On a monitor with another scale the size in points can stay the same while the size in
    // pixels changes, and no allocation would report that.
    LCocoaPaintControlImplUpdatePaintControlSize(GTK_WIDGET(view));
}

// The default cursor kept on the view is shown over it.
static void LPaintControlImplRealized(GtkWidget* view, gpointer)
{
    GdkCursor* cursor = static_cast<GdkCursor*>(LAssociatedData::getDataDirect(view, kDefaultCursorKey));
    // With a null cursor GDK shows the one of the parent window.
    if (GdkWindow* window = gtk_widget_get_window(view)) gdk_window_set_cursor(window, cursor);
}

// The window whose invalidations the kept frame follows goes away.
static void LPaintControlImplUnrealized(GtkWidget* view, gpointer)
{
    // The frame was made for the old window. The next draw after a new realize builds another.
    if (LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view)) LPaintControlImplDropKept(self);
}

static void l_cocoa_paint_control_impl_class_init(LCocoaPaintControlImplClass* klass)
{
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = l_cocoa_paint_control_impl_set_property;
    objectClass->get_property = l_cocoa_paint_control_impl_get_property;
    objectClass->dispose = l_cocoa_paint_control_impl_dispose;
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->draw = l_cocoa_paint_control_impl_draw;
    widgetClass->get_preferred_width = l_cocoa_paint_control_impl_preferred_width;
    widgetClass->get_preferred_height = l_cocoa_paint_control_impl_preferred_height;
    widgetClass->size_allocate = l_cocoa_paint_control_impl_size_allocate;
    // The ids tie the interface's names to the switches in set_property and get_property above.
    g_object_class_override_property(objectClass, PROP_HADJUSTMENT, "hadjustment");
    g_object_class_override_property(objectClass, PROP_VADJUSTMENT, "vadjustment");
    g_object_class_override_property(objectClass, PROP_HSCROLL_POLICY, "hscroll-policy");
    g_object_class_override_property(objectClass, PROP_VSCROLL_POLICY, "vscroll-policy");
}

static void l_cocoa_paint_control_impl_init(LCocoaPaintControlImpl* self)
{
    self->pPaintControl = nullptr;
    self->imgLayer = nullptr;
    // Full opacity until LCocoaPaintControlImplUpdateLayerWithImage sets another value.
    self->layerAlpha = 1;
    self->layerBacked = FALSE;
    self->enabled = TRUE;
    self->_tag = -1;
    self->hadjustment = nullptr;
    self->vadjustment = nullptr;
    self->documentWidth = 0;
    self->documentHeight = 0;
    self->hscrollPolicy = GTK_SCROLL_MINIMUM;
    self->vscrollPolicy = GTK_SCROLL_MINIMUM;
    self->kept = nullptr;
    self->keptSpare = nullptr;
    self->keptPaint = nullptr;
    self->keptValid = nullptr;
    self->keptWidth = self->keptHeight = 0;
    self->keptScrollX = self->keptScrollY = 0;
    self->keptWindow = nullptr;
    // Off until the first call of LCocoaPaintControlImplScroll, which saves the frame surfaces for
    // views that do not scroll this way.
    self->keepsFrame = FALSE;
    self->keptOwnQueue = FALSE;
}

GtkWidget* LCocoaPaintControlImplNew(double x, double y, double w, double h, int cid, LWindow* window)
{
    // Creating a view installs the services, so the hooks are in place once there is a paint
    // control to destroy.
    LPaintControlImplInstallServices();
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_paint_control_impl_get_type(), nullptr));
    LViewSetFrame(view, x, y, w, h);
    // Binds the window that the size, draw and focus code looks up through LCocoaViewBase::Get.
    LCocoaViewBase::Attach(view, window);
    LCocoaPaintControlImplSetTag(view, cid);
    g_signal_connect(view, "show", G_CALLBACK(LPaintControlImplShown), nullptr);
    g_signal_connect(view, "hide", G_CALLBACK(LPaintControlImplHidden), nullptr);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(LPaintControlImplFocusIn), nullptr);
    g_signal_connect(view, "focus-out-event", G_CALLBACK(LPaintControlImplFocusOut), nullptr);
    g_signal_connect(view, "notify::scale-factor", G_CALLBACK(LPaintControlImplScaleChanged), nullptr);
    // Connected after GTK's own handling, so the view has its window when the cursor is set.
    g_signal_connect_after(view, "realize", G_CALLBACK(LPaintControlImplRealized), nullptr);
    // This handler runs before GTK's own unrealize, so the watched window is still there when the
    // view leaves its list.
    g_signal_connect(view, "unrealize", G_CALLBACK(LPaintControlImplUnrealized), nullptr);
    return view;
}

void LCocoaPaintControlImplSetPaintControl(GtkWidget* view, LPaintControl* control)
{
    // The pointer is not counted. The control has to reset it before it goes away, because dispose
    // and the event handlers call through it.
    if (LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view)) self->pPaintControl = control;
}

LPaintControl* LCocoaPaintControlImplGetPaintControl(GtkWidget* view)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    return self ? self->pPaintControl : nullptr;
}

void LCocoaPaintControlImplSetEnabled(GtkWidget* view, bool enabled)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    // The flag is compared as a bool, so setting the same state again queues no redraw.
    if (!self || bool(self->enabled) == enabled) return;
    self->enabled = enabled;
    gtk_widget_queue_draw(view);
}

bool LCocoaPaintControlImplIsEnabled(GtkWidget* view)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    // The view's own flag and GTK's sensitivity, which includes that of the parents, both have to
    // allow it.
    return self && self->enabled && gtk_widget_is_sensitive(view);
}

void LCocoaPaintControlImplSetTag(GtkWidget* view, long tag)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    if (!self) return;
    self->_tag = tag;
    // The tag is stored twice, here in the view and, as an int, with the category's tags; both are
    // set together so that they agree.
    LCocoaViewCategory::setTag(view, int(tag));
}

long LCocoaPaintControlImplGetTag(GtkWidget* view)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    // -1 also stands for a view without an id, such as the document inside a scroll view.
    return self ? self->_tag : -1;
}

void LCocoaPaintControlImplUpdatePaintControlSize(GtkWidget* view)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    LCocoaViewBase* base = LCocoaViewBase::Get(view);
    LWindow* window = base ? base->llibWindow() : nullptr;
    LPaintControl* control = self ? self->pPaintControl : nullptr;
    if (!window || !control) return;
    // A document view reports the visible area: the scroll view's frame.
    GtkWidget* sized = view;
    GtkWidget* parent = gtk_widget_get_parent(view);
    // Its own allocation could be as large as the document, so the frame of the scroll view around
    // it is measured instead.
    if (parent && LIsCustomCocoaScrollView(parent) && LCustomCocoaScrollViewDocumentView(parent) == view) sized = parent;
    double x, y, w, h;
    LViewGetFrame(sized, x, y, w, h);
    double scale = LMacWindow::GetBackingScaleFactor(window->hView);
    // Rounded to the nearest pixel: 100.2 points at scale 2 are 200.4 and give 200, 100.3 give
    // 201.
    int pw = int(w * scale + 0.5), ph = int(h * scale + 0.5);
    if (pw != control->width || ph != control->height) {
        // Stored before EvSize, so the control sees its new size inside the call. An unchanged
        // size makes no call, which matters as each allocation comes through here.
        control->width = pw;
        control->height = ph;
        control->EvSize();
    }
}

void LCocoaPaintControlImplSetLayerBacked(GtkWidget* view, bool on)
{
    if (LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view)) self->layerBacked = on;
}

void LCocoaPaintControlImplUpdateLayerWithImage(GtkWidget* view, cairo_surface_t* image, int, int, int alpha)
{
    LCocoaPaintControlImpl* self = LCocoaPaintControlImplGet(view);
    if (!self || !self->layerBacked || image == self->imgLayer) return;
    if (self->imgLayer) cairo_surface_destroy(self->imgLayer);
    // The view takes its own reference, so the caller can release the image. A null image returns
    // the view to drawing through the control.
    self->imgLayer = image ? cairo_surface_reference(image) : nullptr;
    // Clamped to 0 to 255 and then mapped to 0 to 1: 51 gives 0.2, 300 gives 1.
    self->layerAlpha = (alpha < 0 ? 0 : alpha > 255 ? 255 : alpha) / 255.0;
    if (LCocoaViewBase* base = LCocoaViewBase::Get(view)) base->setOpaque(false);
    gtk_widget_queue_draw(view);
}

// --- Window operations ---

GtkWidget* LMacWindowAddPaintControl(LMacWindow& window, int id)
{
    return LMacWindowAddPaintControl(window, id, 0, 0, 0, 0, LPaintControlFlags());
}

GtkWidget* LMacWindowAddPaintControl(LMacWindow& window, int id, const LPaintControlFlags& flags)
{
    return LMacWindowAddPaintControl(window, id, 0, 0, 0, 0, flags);
}

GtkWidget* LMacWindowAddPaintControl(LMacWindow& window, int id, int x, int y, int w, int h,
                                     const LPaintControlFlags& flags)
{
    GtkWidget* parent = window.hView;
    // The content view has to be a GtkFixed, as the control is placed by coordinates; otherwise
    // nothing is created.
    if (!parent || !GTK_IS_FIXED(parent)) return nullptr;
    // The cast holds only if the LMacWindow passed in is the base of an LWindow.
    LWindow* owner = static_cast<LWindow*>(&window);
    GtkWidget* added;
    if (flags.bHScroll || flags.bVScroll) {
        added = LCustomCocoaScrollViewNew(x, y, w, h, id);
        // An axis without its flag never gets a scroller; the other shows one when needed.
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(added), flags.bHScroll ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                                       flags.bVScroll ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER);
        // The id belongs to the scroll view and the document gets -1, so a lookup by id finds the
        // scroll view, which is what LScrollView::Init expects.
        GtkWidget* document = LCocoaPaintControlImplNew(0, 0, w, h, -1, owner);
        LCocoaPaintControlImplSetLayerBacked(document, flags.bLayerBacked);
        LCustomCocoaScrollViewSetSubView(added, document);
    } else {
        added = LCocoaPaintControlImplNew(x, y, w, h, id, owner);
        LCocoaPaintControlImplSetLayerBacked(added, flags.bLayerBacked);
    }
    gtk_fixed_put(GTK_FIXED(parent), added, x, y);
    // Shows the document inside a scroll view as well, not just the outer widget.
    gtk_widget_show_all(added);
    return added;
}

static void LDestroyPaintControlsIn(GtkWidget* view)
{
    if (!view || !GTK_IS_CONTAINER(view)) return;
    // GTK returns a new list, so the walk does not depend on the container's own bookkeeping; the
    // list has to be freed afterwards.
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    for (GList* item = children; item; item = item->next) {
        GtkWidget* child = GTK_WIDGET(item->data);
        // Notebook pages are children too, shown or not.
        LDestroyPaintControlsIn(child);
        // Comes after the recursion, so controls deeper in the tree go first. The control of the
        // view passed in at the top is not touched, only those below it.
        if (LPaintControl* control = LCocoaPaintControlImplGetPaintControl(child)) control->DestroyPaintControl();
    }
    g_list_free(children);
}

void LMacWindowDestroyPaintControls(GtkWidget* view)
{
    LDestroyPaintControlsIn(view);
}

namespace {

void LServiceDestroyPaintControls(LMacWindow& window)
{
    // The caption toolbar's control lies in the title bar, outside the content view. An embedded
    // window shares its host's title bar: only the window the control belongs to destroys it.
    if (GtkWidget* caption = LCaptionToolbarCocoaViewForWindow(window))
        if (LPaintControl* control = LCocoaPaintControlImplGetPaintControl(caption))
            if (static_cast<LMacWindow*>(control->pWindow) == &window) control->DestroyPaintControl();
    // Goes through the content view in either case, whether or not the caption had a control.
    LMacWindowDestroyPaintControls(window.hView);
}

void LServiceReleaseMouseCapture(LMacWindow* window)
{
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    LMouseHandler* handler = capture.getCapture();
    if (!handler) return;
    // Without a window the capture is released whoever holds it; with one, only if its handler
    // belongs to that window, so closing one window does not end a drag in another.
    if (!window || handler->pWindow == window) capture.releaseCapture();
}

// The window core destroys paint controls and releases captures through these.
void LPaintControlImplInstallServices()
{
    // Only empty slots are filled: a service installed earlier stays, and the repeated calls, one
    // for each new view, change nothing.
    if (!gLMacWindowServices.destroyPaintControls) gLMacWindowServices.destroyPaintControls = LServiceDestroyPaintControls;
    if (!gLMacWindowServices.releaseMouseCapture) gLMacWindowServices.releaseMouseCapture = LServiceReleaseMouseCapture;
}

}  // namespace
