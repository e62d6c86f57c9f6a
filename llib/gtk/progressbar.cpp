// Progress bars: the native bar and the window's operations.
#include "llib/gtk/progressbar.h"

#include <gtk/gtk.h>

#include "llib/gtk/window.h"
#include "windowimpl.h"

// --- The native bar ---

struct LCocoaProgressBarImpl {
    GtkProgressBar parent;
    // Kept apart from the bar's own fraction, so it can be set and read while the bar is pulsing.
    double value;  // 0 to 100
    gboolean indeterminate;
    // 0 stands for no timer, as GLib never gives out that id.
    guint pulseTimer;
};

struct LCocoaProgressBarImplClass {
    GtkProgressBarClass parent_class;
};

G_DEFINE_TYPE(LCocoaProgressBarImpl, l_cocoa_progress_bar_impl, GTK_TYPE_PROGRESS_BAR)

static LCocoaProgressBarImpl* LProgressBarGet(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_progress_bar_impl_get_type())
               ? reinterpret_cast<LCocoaProgressBarImpl*>(view)
               : nullptr;
}

bool LIsCocoaProgressBarImpl(GtkWidget* view)
{
    return LProgressBarGet(view) != nullptr;
}

static void LProgressBarStopPulse(LCocoaProgressBarImpl* self)
{
    // GLib complains about removing source 0, hence the test. Clearing the id afterwards makes
    // repeated calls harmless.
    if (self->pulseTimer) g_source_remove(self->pulseTimer);
    self->pulseTimer = 0;
}

// The timer holds a plain pointer to the bar without a reference, so it has to end before the
// widget goes. GTK may run destroy more than once, which the cleared id allows.
static void l_cocoa_progress_bar_impl_destroy(GtkWidget* widget)
{
    LProgressBarStopPulse(reinterpret_cast<LCocoaProgressBarImpl*>(widget));
    GTK_WIDGET_CLASS(l_cocoa_progress_bar_impl_parent_class)->destroy(widget);
}

static void l_cocoa_progress_bar_impl_class_init(LCocoaProgressBarImplClass* klass)
{
    GTK_WIDGET_CLASS(klass)->destroy = l_cocoa_progress_bar_impl_destroy;
}

static void l_cocoa_progress_bar_impl_init(LCocoaProgressBarImpl* self)
{
    self->value = 0;
    self->indeterminate = FALSE;
    self->pulseTimer = 0;
}

// On a dark content view the bar sits on light grey while its window is active, dark grey
// otherwise.
static gboolean LProgressBarDraw(GtkWidget* widget, cairo_t* cr, gpointer)
{
    GtkWidget* content = gtk_widget_get_parent(widget);
    while (content && !LIsCocoaWindowContentView(content)) content = gtk_widget_get_parent(content);
    // Without a content view above it, or on a light one, nothing is painted and the bar draws as
    // usual.
    if (!content || !reinterpret_cast<LCocoaWindowContentView*>(content)->darkBackground) return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    const bool key = top && GTK_IS_WINDOW(top) && gtk_window_is_active(GTK_WINDOW(top));
    const double grey = key ? 2.0 / 3.0 : 1.0 / 3.0;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    // The handler runs before the bar's own drawing, and FALSE lets that continue, so the grey
    // lies behind the bar.
    cairo_fill(cr);
    return FALSE;
}

static gboolean LProgressBarMouseDown(GtkWidget* widget, GdkEventButton*, gpointer)
{
    LCocoaViewCategory::loseEditControlFocus(widget);
    return FALSE;
}

GtkWidget* LCocoaProgressBarImplNew(double x, double y, double w, double h)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_progress_bar_impl_get_type(), nullptr));
    gtk_widget_add_events(view, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(view, "draw", G_CALLBACK(LProgressBarDraw), nullptr);
    g_signal_connect(view, "button-press-event", G_CALLBACK(LProgressBarMouseDown), nullptr);
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaProgressBarImplSetValue(GtkWidget* view, double value)
{
    LCocoaProgressBarImpl* self = LProgressBarGet(view);
    if (!self) return;
    // The value is clamped before it is stored: -5 becomes 0 and 130 becomes 100.
    if (value < 0) value = 0;
    if (value > 100) value = 100;
    self->value = value;
    // Setting the fraction would take the bar out of its pulsing display, so in that mode the
    // value is just remembered and shown when the mode ends.
    if (!self->indeterminate) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(view), value / 100);
}

double LCocoaProgressBarImplValue(GtkWidget* view)
{
    LCocoaProgressBarImpl* self = LProgressBarGet(view);
    return self ? self->value : 0;
}

static gboolean LProgressBarPulse(gpointer data)
{
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(data));
    // Keeps the timer running until LProgressBarStopPulse removes it.
    return G_SOURCE_CONTINUE;
}

void LCocoaProgressBarImplEnableIndeterminate(GtkWidget* view, bool on)
{
    LCocoaProgressBarImpl* self = LProgressBarGet(view);
    if (!self) return;
    self->indeterminate = on;
    // Stops the old timer in both directions, so switching on twice does not leave two timers
    // behind, one of them with a lost id.
    LProgressBarStopPulse(self);
    if (on) {
        // A step is a tenth of the bar's length and the timer fires ten times a second, so the
        // block crosses the bar in about one second. The first pulse is made at once instead of
        // 100 ms later.
        gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(view), 0.1);
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(view));
        self->pulseTimer = g_timeout_add(100, LProgressBarPulse, view);
    } else {
        // Setting a fraction ends the pulsing display and brings back the last value, including
        // one set in the meantime.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(view), self->value / 100);
    }
}

bool LCocoaProgressBarImplIsIndeterminate(GtkWidget* view)
{
    LCocoaProgressBarImpl* self = LProgressBarGet(view);
    return self && self->indeterminate;
}

// --- Window operations ---

static GtkWidget* LProgressBarOf(const LMacWindow& window, int id)
{
    GtkWidget* view = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    return LProgressBarGet(view) ? view : nullptr;
}

void LMacWindow::AddProgressBar(int id)
{
    if (!hView || !GTK_IS_FIXED(hView)) return;
    // The bar starts above the visible area, covering y -300 to -270, and stays out of sight until
    // it is given a real frame. The position in the fixed container below has to agree with this
    // one.
    GtkWidget* view = LCocoaProgressBarImplNew(0, -300, 500, 30);
    LCocoaViewCategory::setTag(view, id);
    gtk_fixed_put(GTK_FIXED(hView), view, 0, -300);
    gtk_widget_show(view);
}

void LMacWindow::PBSetProgress(int id, double fraction)
{
    // The window counts from 0 to 1 and the bar from 0 to 100: 0.25 becomes 25, and 1.5 becomes
    // 150, which the setter limits to 100.
    LCocoaProgressBarImplSetValue(LProgressBarOf(*this, id), fraction * 100);
}

void LMacWindow::PBSetProgressIndeterminateOn(int id)
{
    LCocoaProgressBarImplEnableIndeterminate(LProgressBarOf(*this, id), true);
}

void LMacWindow::PBSetProgressIndeterminateOff(int id)
{
    LCocoaProgressBarImplEnableIndeterminate(LProgressBarOf(*this, id), false);
}
