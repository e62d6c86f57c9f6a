// The scroll view around scrollable controls and the scroll-view object bound to it.
#include "llib/gtk/paintcontrolscrollview.h"

#include <cmath>
#include <initializer_list>

#include "darkcontrolsimpl.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/viewbase.h"

// Puts one document widget into a GTK scrolled window and lets an LScrollView object steer it in
// device pixels. The widget is built first and given its document; only then can LScrollView::Init
// find it by control id and bind, after which both sides hold plain pointers to each other that
// the destructor and the "destroy" handler clear. A change of either adjustment is passed to the
// bound object and redraws the document. GTK counts in points and the object's integer methods in
// pixels, so sizes and positions are converted by the backing scale factor. The last part hooks
// the scroll view into the dark theme.
struct LCustomCocoaScrollViewClass {
    GtkScrolledWindowClass parent_class;
};

G_DEFINE_TYPE(LCustomCocoaScrollView, l_custom_cocoa_scroll_view, GTK_TYPE_SCROLLED_WINDOW)

bool LIsCustomCocoaScrollView(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_custom_cocoa_scroll_view_get_type());
}

LCustomCocoaScrollView* LCustomCocoaScrollViewGet(GtkWidget* widget)
{
    // The cast is valid only after the type test, so the other functions can pass in whatever
    // widget they got and just test the result for null.
    return LIsCustomCocoaScrollView(widget) ? reinterpret_cast<LCustomCocoaScrollView*>(widget) : nullptr;
}

// The document scrolled: the scroll-view object learns the new position.
static void LCustomCocoaScrollViewBoundsDidChange(GtkAdjustment*, gpointer view)
{
    GtkWidget* scrollView = GTK_WIDGET(view);
    LCustomCocoaScrollView* self = LCustomCocoaScrollViewGet(scrollView);
    LScrollView* object = self ? self->pScrollView : nullptr;
    // The object hears of the move only while it is still bound to this very widget and at least
    // one scroller shows; a value change with both scrollers hidden is not passed on.
    if (object && object->hScrollView == scrollView && object->hDocumentView &&
        (LCustomCocoaScrollViewHasVisibleVScroller(scrollView) || LCustomCocoaScrollViewHasVisibleHScroller(scrollView)))
        object->UpdateScroll();
    // The redraw does not depend on a bound object: a scroll view without one still repaints its
    // document.
    if (GtkWidget* document = LCustomCocoaScrollViewDocumentView(scrollView)) gtk_widget_queue_draw(document);
}

static void l_custom_cocoa_scroll_view_class_init(LCustomCocoaScrollViewClass*) {}

static void l_custom_cocoa_scroll_view_init(LCustomCocoaScrollView* self)
{
    self->pScrollView = nullptr;
    self->hasSubView = FALSE;
    // Stays -1 until LCustomCocoaScrollViewNew stores the control id.
    self->tag = -1;
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(self);
    // A starting policy; LMacWindowAddPaintControl narrows it per axis from the control's flags.
    gtk_scrolled_window_set_policy(sw, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    // Without overlay scrolling a shown scroller takes room beside the document, so the page sizes
    // read in GetVisibleRect leave it out.
    gtk_scrolled_window_set_overlay_scrolling(sw, FALSE);
    gtk_scrolled_window_set_kinetic_scrolling(sw, FALSE);
    gtk_scrolled_window_set_shadow_type(sw, GTK_SHADOW_NONE);
}

GtkWidget* LCustomCocoaScrollViewNew(double x, double y, double w, double h, long cid)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_custom_cocoa_scroll_view_get_type(), nullptr));
    LCustomCocoaScrollView* self = LCustomCocoaScrollViewGet(view);
    self->tag = cid;
    LCocoaViewCategory::setTag(view, int(cid));
    LViewSetFrame(view, x, y, w, h);
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(view);
    // Connecting before there is a document is enough: GTK hands these same adjustments to the
    // scrollable child added later. The object variant of connect ends with the view, so an
    // adjustment that outlives it cannot call into freed memory.
    g_signal_connect_object(gtk_scrolled_window_get_hadjustment(sw), "value-changed",
                            G_CALLBACK(LCustomCocoaScrollViewBoundsDidChange), view, GConnectFlags(0));
    g_signal_connect_object(gtk_scrolled_window_get_vadjustment(sw), "value-changed",
                            G_CALLBACK(LCustomCocoaScrollViewBoundsDidChange), view, GConnectFlags(0));
    return view;
}

void LCustomCocoaScrollViewSetSubView(GtkWidget* scrollView, GtkWidget* document)
{
    LCustomCocoaScrollView* self = LCustomCocoaScrollViewGet(scrollView);
    // A null document changes nothing; the old one stays in place.
    if (!self || !document) return;
    // A GtkBin holds a single child, so the old document has to leave before the new one is added.
    if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(scrollView))) gtk_container_remove(GTK_CONTAINER(scrollView), old);
    gtk_container_add(GTK_CONTAINER(scrollView), document);
    // LScrollView::Init refuses a scroll view where this is not set.
    self->hasSubView = TRUE;
}

GtkWidget* LCustomCocoaScrollViewDocumentView(GtkWidget* scrollView)
{
    if (!LIsCustomCocoaScrollView(scrollView)) return nullptr;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(scrollView));
    // A widget that cannot scroll itself sits in a viewport.
    if (child && GTK_IS_VIEWPORT(child)) child = gtk_bin_get_child(GTK_BIN(child));
    return child;
}

bool LCustomCocoaScrollViewHasSubView(GtkWidget* scrollView)
{
    LCustomCocoaScrollView* self = LCustomCocoaScrollViewGet(scrollView);
    return self && self->hasSubView;
}

// A paint control keeps its own enabled flag, so it is switched through that; other documents use
// GTK sensitivity. The scrollers are not part of the document and have to be switched as well.
void LCustomCocoaScrollViewSetEnabled(GtkWidget* scrollView, bool enabled)
{
    if (!LIsCustomCocoaScrollView(scrollView)) return;
    GtkWidget* document = LCustomCocoaScrollViewDocumentView(scrollView);
    if (LIsCocoaPaintControlImpl(document))
        LCocoaPaintControlImplSetEnabled(document, enabled);
    else if (document)
        gtk_widget_set_sensitive(document, enabled);
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(scrollView);
    for (GtkWidget* scroller : {gtk_scrolled_window_get_hscrollbar(sw), gtk_scrolled_window_get_vscrollbar(sw)})
        if (scroller) gtk_widget_set_sensitive(scroller, enabled);
}

bool LCustomCocoaScrollViewIsEnabled(GtkWidget* scrollView)
{
    GtkWidget* document = LCustomCocoaScrollViewDocumentView(scrollView);
    if (LIsCocoaPaintControlImpl(document)) return LCocoaPaintControlImplIsEnabled(document);
    // A scroll view with no document counts as enabled.
    return document ? gtk_widget_is_sensitive(document) : true;
}

void LCustomCocoaScrollViewSetLlibScrollView(GtkWidget* scrollView, LScrollView* object)
{
    // The pointer is not owned. Null unbinds, which is how the LScrollView destructor uses it.
    if (LCustomCocoaScrollView* self = LCustomCocoaScrollViewGet(scrollView)) self->pScrollView = object;
}

LScrollView* LCustomCocoaScrollViewLlibScrollView(GtkWidget* scrollView)
{
    LCustomCocoaScrollView* self = LCustomCocoaScrollViewGet(scrollView);
    return self ? self->pScrollView : nullptr;
}

static bool LScrollerShown(GtkWidget* scroller)
{
    // The scrolled window can take an unneeded scroller away through its child visibility while
    // its own visible flag stays set, so both are asked.
    return scroller && gtk_widget_get_visible(scroller) && gtk_widget_get_child_visible(scroller);
}

bool LCustomCocoaScrollViewHasVisibleVScroller(GtkWidget* scrollView)
{
    return LIsCustomCocoaScrollView(scrollView) &&
           LScrollerShown(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrollView)));
}

bool LCustomCocoaScrollViewHasVisibleHScroller(GtkWidget* scrollView)
{
    return LIsCustomCocoaScrollView(scrollView) &&
           LScrollerShown(gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(scrollView)));
}

int LCustomCocoaScrollViewScrollerWidthPixels(GtkWidget* scrollView)
{
    if (!LIsCustomCocoaScrollView(scrollView)) return 0;
    GtkWidget* scroller = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrollView));
    if (!scroller) return 0;
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(scroller, &minimum, &natural);
    // The scroller's natural width is in points: 14 points at scale 2 give 28 pixels.
    return int(natural * LMacWindow::GetBackingScaleFactor(scrollView));
}

void LCustomCocoaScrollViewGetVisibleRect(GtkWidget* scrollView, double& x, double& y, double& w, double& h)
{
    // Zeroed first, so for a widget of another type the caller gets an empty rectangle, not stale
    // numbers.
    x = y = w = h = 0;
    if (!LIsCustomCocoaScrollView(scrollView)) return;
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(scrollView);
    GtkAdjustment* ha = gtk_scrolled_window_get_hadjustment(sw);
    GtkAdjustment* va = gtk_scrolled_window_get_vadjustment(sw);
    // The adjustment values are the top left corner of the visible part and the page sizes its
    // extent, all in points.
    x = gtk_adjustment_get_value(ha);
    y = gtk_adjustment_get_value(va);
    w = gtk_adjustment_get_page_size(ha);
    h = gtk_adjustment_get_page_size(va);
}

// --- LScrollView ---

LScrollView::~LScrollView()
{
    if (hScrollView) {
        // Without this a widget that outlives the object would write into freed memory when
        // destroyed. If the widget went first, hScrollView is already null and nothing is left to
        // undo.
        if (destroyHandler) g_signal_handler_disconnect(hScrollView, destroyHandler);
        // Another LScrollView may have been bound to the widget since; its pointer must survive.
        if (LCustomCocoaScrollViewLlibScrollView(hScrollView) == this)
            LCustomCocoaScrollViewSetLlibScrollView(hScrollView, nullptr);
    }
}

void LScrollView::OnScrollViewDestroyed(GtkWidget*, void* self)
{
    LScrollView* object = static_cast<LScrollView*>(self);
    // The widget died before the object. With these cleared the other methods return early and the
    // destructor does not touch the dead widget.
    object->hScrollView = nullptr;
    object->hDocumentView = nullptr;
    object->pWindow = nullptr;
    object->destroyHandler = 0;
}

void LScrollView::Init(LWindow& window, int id, int, int)
{
    // A bound object stays with its first scroll view. Each check comes before the first
    // assignment, so a failed Init leaves the object unbound and can be repeated later.
    if (hScrollView || !window.hView) return;
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id);
    if (!LCustomCocoaScrollViewHasSubView(view)) return;
    GtkWidget* document = LCustomCocoaScrollViewDocumentView(view);
    if (!LCocoaViewBase::Get(document)) return;
    pWindow = &window;
    hScrollView = view;
    hDocumentView = document;
    LCustomCocoaScrollViewSetLlibScrollView(view, this);
    destroyHandler = g_signal_connect(view, "destroy", G_CALLBACK(OnScrollViewDestroyed), this);
}

void LScrollView::SetContentSize(int width, int height)
{
    // The size is kept even while unbound; only the part below needs the widgets.
    nContentWidth = width;
    nContentHeight = height;
    if (!pWindow || !hDocumentView) return;
    double scale = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    // A paint control takes the size with its fraction, other widgets a rounded size request: 1001
    // pixels at scale 2 are 500.5 points, requested as 501.
    if (LIsCocoaPaintControlImpl(hDocumentView))
        LCocoaPaintControlImplSetDocumentSize(hDocumentView, width / scale, height / scale);
    else
        gtk_widget_set_size_request(hDocumentView, int(std::lround(width / scale)), int(std::lround(height / scale)));
    gtk_widget_queue_draw(hScrollView);
    gtk_widget_queue_draw(hDocumentView);
}

int LScrollView::GetScrolledPositionHorizontalPixels() const
{
    if (!pWindow || !hScrollView) return 0;
    double x, y, w, h;
    LCustomCocoaScrollViewGetVisibleRect(hScrollView, x, y, w, h);
    // The fraction is cut off, not rounded: 10.4 points at scale 2 are 20.8 and give 20.
    return int(x * LMacWindow::GetBackingScaleFactor(pWindow->hView));
}

int LScrollView::GetScrolledPositionVerticalPixels() const
{
    if (!pWindow || !hScrollView) return 0;
    double x, y, w, h;
    LCustomCocoaScrollViewGetVisibleRect(hScrollView, x, y, w, h);
    return int(y * LMacWindow::GetBackingScaleFactor(pWindow->hView));
}

void LScrollView::ScrollVerticallyToPixels(int y)
{
    if (!pWindow || !hScrollView) return;
    double scale = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    // The adjustment clamps the value to its range, so a position past the end stops at the last
    // page. 300 pixels at scale 2 set 150 points.
    gtk_adjustment_set_value(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(hScrollView)), y / scale);
}

void LScrollView::MoveScrollViewPixels(int x, int y, int w, int h)
{
    if (!pWindow || !hScrollView) return;
    double scale = LMacWindow::GetBackingScaleFactor(pWindow->hView);
    LViewSetFrame(hScrollView, x / scale, y / scale, w / scale, h / scale);
}

// --- Dark theme ---

// The square between two shown scrollers is grey 75; with one scroller there is none.
static void LScrollViewDarkDraw(GtkWidget* view, cairo_t* ctx, const RECT&)
{
    GtkScrolledWindow* scroll = GTK_SCROLLED_WINDOW(view);
    GtkWidget* vertical = gtk_scrolled_window_get_vscrollbar(scroll);
    GtkWidget* horizontal = gtk_scrolled_window_get_hscrollbar(scroll);
    GtkAllocation v = {0, 0, 0, 0}, h = {0, 0, 0, 0}, own;
    // A missing or hidden scroller leaves its rectangle at zero, and the test below then ends the
    // drawing.
    if (vertical && gtk_widget_get_visible(vertical)) gtk_widget_get_allocation(vertical, &v);
    if (horizontal && gtk_widget_get_visible(horizontal)) gtk_widget_get_allocation(horizontal, &h);
    if (v.width <= 0 || h.height <= 0) return;
    gtk_widget_get_allocation(view, &own);
    // The scrollers' allocations are relative to the window they are drawn in. If the view owns
    // that window its origin is zero, otherwise the view's own position is taken off.
    if (gtk_widget_get_has_window(view)) own.x = own.y = 0;
    const double g = LMacWindow::GetBackingScaleFactor(view);
    cairo_save(ctx);
    cairo_set_source_rgb(ctx, 75 / 255.0, 75 / 255.0, 75 / 255.0);
    // The column comes from the vertical scroller and the row from the horizontal one. With the
    // view at 0, 0 and scale 2, a vertical scroller at x 186 and a horizontal one at y 86, both 14
    // thick, give a square of 28 at 372, 172.
    cairo_rectangle(ctx, (v.x - own.x) * g, (h.y - own.y) * g, v.width * g, h.height * g);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

static const LDarkThemeClassHooks kLScrollViewDarkHooks = {nullptr, LScrollViewDarkDraw, true,    nullptr,
                                                           nullptr, nullptr,             nullptr, nullptr};
// The variable exists to run the registration during static initialization. The type function
// itself is passed, not its result, so this line does not create the GType.
[[maybe_unused]] static const bool sLScrollViewDarkRegistered =
    LDarkThemeRegisterClass(l_custom_cocoa_scroll_view_get_type, &kLScrollViewDarkHooks);
