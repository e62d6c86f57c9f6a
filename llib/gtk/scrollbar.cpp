// Stand-alone scroll bars: the native bar with its integer model, and the window's operations.
#include "llib/gtk/scrollbar.h"

#include <gtk/gtk.h>

#include <cmath>

#include "darkcontrolsimpl.h"
#include "llib/gtk/window.h"

// Wraps a GTK scroll bar whose integer range, thumb and position are kept beside the fractions GTK
// shows. The window calls look a bar up by id, turn integers into a knob proportion and a
// position, and hand both to LScrollBarApply, which writes the adjustment with the change handler
// blocked. A user's move runs the other way: the handler derives the position from the adjustment
// and sends the command stored under this key. The range has to be set before the thumb, and both
// before the position, since each step divides by the earlier values.
const char* const keyCmdScrollBarChanged = "keyCmdScrollBarChanged";

// --- The native bar ---

struct LCocoaScrollBarImpl {
    // Must stay the first member: GObject and the casts in this code treat a pointer to the bar
    // and a pointer to its parent as the same address.
    GtkScrollbar parent;
    LMacWindow* pWindow;  // not owned
    int _minValue;
    int _maxValue;
    int _thumbSize;
    double position;        // the native position, 0 to 1 (past 1 when set beyond the span)
    double knobProportion;  // 0 to 1
    gboolean bDark;
    gboolean bDarkVertical;
};

struct LCocoaScrollBarImplClass {
    GtkScrollbarClass parent_class;
};

G_DEFINE_TYPE(LCocoaScrollBarImpl, l_cocoa_scroll_bar_impl, GTK_TYPE_SCROLLBAR)

static LCocoaScrollBarImpl* LScrollBarGet(GtkWidget* view)
{
    // A null or a widget of another type gives nullptr, which is why the accessors below can be
    // called on any live widget and answer 0 or false.
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_scroll_bar_impl_get_type())
               ? reinterpret_cast<LCocoaScrollBarImpl*>(view)
               : nullptr;
}

bool LIsCocoaScrollBarImpl(GtkWidget* view)
{
    return LScrollBarGet(view) != nullptr;
}

static void LScrollBarChanged(GtkRange* range, gpointer);

// The adjustment shows the knob: page = proportion, value = position × (1 − proportion).
static void LScrollBarApply(LCocoaScrollBarImpl* self)
{
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(self));
    const double p = self->knobProportion;
    double value = self->position * (1 - p);
    // A position past 1 is held at the end of the track here, while self->position keeps its
    // value. With a proportion of 0.2 and a position of 1.25 the value would be 1.0 and is cut to
    // 0.8.
    value = std::fmin(std::fmax(value, 0.0), 1 - p);
    // Without the block, configuring the adjustment would run LScrollBarChanged, which would
    // overwrite the position with the clamped one and send a command for a change the program made
    // itself. Function and data must match those given to g_signal_connect.
    g_signal_handlers_block_by_func(self, reinterpret_cast<gpointer>(LScrollBarChanged), nullptr);
    gtk_adjustment_configure(adjustment, value, 0, 1, 0.01, p > 0 ? p : 0.1, p);
    g_signal_handlers_unblock_by_func(self, reinterpret_cast<gpointer>(LScrollBarChanged), nullptr);
}

static void LScrollBarChanged(GtkRange* range, gpointer)
{
    LCocoaScrollBarImpl* self = reinterpret_cast<LCocoaScrollBarImpl*>(range);
    const double free = 1 - self->knobProportion;
    // Inverse of LScrollBarApply: a value of 0.4 with a proportion of 0.2 gives 0.4 / 0.8 = 0.5. A
    // full knob leaves no free track, so the position becomes 0 instead of dividing by zero.
    self->position = free > 0 ? gtk_range_get_value(range) / free : 0;
    if (self->pWindow)
        LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(range), keyCmdScrollBarChanged, static_cast<LWindow*>(self->pWindow));
}

// Empty, but G_DEFINE_TYPE refers to it by this name and needs a definition.
static void l_cocoa_scroll_bar_impl_class_init(LCocoaScrollBarImplClass*) {}

static void l_cocoa_scroll_bar_impl_init(LCocoaScrollBarImpl* self)
{
    self->pWindow = nullptr;
    self->_minValue = 0;
    self->_maxValue = 0;
    self->_thumbSize = 0;
    self->position = 0;
    self->knobProportion = 0;
    self->bDark = FALSE;
    self->bDarkVertical = FALSE;
}

GtkWidget* LCocoaScrollBarImplNew(double x, double y, double w, double h, bool vertical, LMacWindow* window)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_scroll_bar_impl_get_type(), "orientation",
                                              vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr));
    LCocoaScrollBarImpl* self = reinterpret_cast<LCocoaScrollBarImpl*>(view);
    self->pWindow = window;
    // Runs before the handler is connected, so giving the new bar its first adjustment sends no
    // command.
    LScrollBarApply(self);
    g_signal_connect(view, "value-changed", G_CALLBACK(LScrollBarChanged), nullptr);
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaScrollBarImplSetID(GtkWidget* view, int id)
{
    if (LScrollBarGet(view)) LCocoaViewCategory::setTag(view, id);
}

bool LCocoaScrollBarImplIsVertical(GtkWidget* view)
{
    return LScrollBarGet(view) && gtk_orientable_get_orientation(GTK_ORIENTABLE(view)) == GTK_ORIENTATION_VERTICAL;
}

int LCocoaScrollBarImplMinValue(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self ? self->_minValue : 0;
}

int LCocoaScrollBarImplMaxValue(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self ? self->_maxValue : 0;
}

int LCocoaScrollBarImplThumbSize(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self ? self->_thumbSize : 0;
}

double LCocoaScrollBarImplPosition(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self ? self->position : 0;
}

double LCocoaScrollBarImplKnobProportion(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self ? self->knobProportion : 0;
}

// Stands in for a drag: the value is set without blocking the handler, so a real change updates
// the position and sends the command, unlike SBSetPosition. The position is clamped to 0 to 1 and
// scaled to the free track, so 0.5 with a proportion of 0.2 sets 0.4.
void LCocoaScrollBarImplUserMove(GtkWidget* view, double position)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    if (!self) return;
    const double free = 1 - self->knobProportion;
    gtk_range_set_value(GTK_RANGE(view), std::fmin(std::fmax(position, 0.0), 1.0) * free);
}

void LCocoaScrollBarImplSetDark(GtkWidget* view, bool on, bool vertical)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    if (!self) return;
    // Stored before the theme is switched on, so the orientation is in place when the view is
    // redrawn. bDark is not written here but in the hook at the end of the file.
    self->bDarkVertical = vertical;
    LViewEnableDarkTheme(view, on);
}

bool LCocoaScrollBarImplIsDark(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self && self->bDark;
}

bool LCocoaScrollBarImplIsDarkVertical(GtkWidget* view)
{
    LCocoaScrollBarImpl* self = LScrollBarGet(view);
    return self && self->bDarkVertical;
}

// --- Window operations ---

static LCocoaScrollBarImpl* LScrollBarOf(const LMacWindow& window, int id)
{
    return window.hView ? LScrollBarGet(LMacWindow::GetControlHandle(window.hView, id)) : nullptr;
}

void LDarkThemeScrollBarInit(LMacWindow& window, int id, bool vertical)
{
    if (!window.IsDarkThemeEnabled()) return;
    if (LCocoaScrollBarImpl* self = LScrollBarOf(window, id)) LCocoaScrollBarImplSetDark(GTK_WIDGET(self), true, vertical);
}

static void LScrollBarAdd(LMacWindow& window, int id, bool vertical)
{
    if (!window.hView || !GTK_IS_FIXED(window.hView)) return;
    // The width comes in pixels and frames are in points: 30 pixels at a scale of 2 make a bar 15
    // points thick.
    const double thickness = LMacWindow::GetScrollBarWidthPixels() / LMacWindow::GetBackingScaleFactor(nullptr);
    GtkWidget* view = vertical ? LCocoaScrollBarImplNew(0, 0, thickness, 500, true, &window)
                               : LCocoaScrollBarImplNew(0, -300, 500, thickness, false, &window);
    // The id must be set before the dark theme step below, which finds the bar again through it.
    LCocoaScrollBarImplSetID(view, id);
    double x, y, w, h;
    LViewGetFrame(view, x, y, w, h);
    gtk_fixed_put(GTK_FIXED(window.hView), view, int(x), int(y));
    gtk_widget_set_sensitive(view, TRUE);
    gtk_widget_show(view);
    // A vertical bar is set up as vertical.
    LDarkThemeScrollBarInit(window, id, vertical);
}

void LMacWindow::AddHScrollBar(int id)
{
    LScrollBarAdd(*this, id, false);
}

void LMacWindow::AddVScrollBar(int id)
{
    LScrollBarAdd(*this, id, true);
}

void LMacWindow::SBInit(int id, int min, int max)
{
    SBSetRange(id, min, max);
}

// Stores the limits without touching the knob. The proportion is worked out from them in
// SBSetThumb, so that call has to follow for the new range to show.
void LMacWindow::SBSetRange(int id, int min, int max)
{
    LCocoaScrollBarImpl* self = LScrollBarOf(*this, id);
    if (!self) return;
    self->_minValue = min;
    self->_maxValue = max;
}

void LMacWindow::SBSetThumb(int id, int size)
{
    LCocoaScrollBarImpl* self = LScrollBarOf(*this, id);
    if (!self) return;
    self->_thumbSize = size;
    // An empty range shows a full knob rather than a meaningless proportion.
    const double range = double(self->_maxValue) - self->_minValue;
    double p = range > 0 ? size / range : 1;
    // A thumb of 20 over 0 to 100 gives 0.2. A thumb larger than the range is held at 1, so the
    // page never exceeds the adjustment's span.
    self->knobProportion = std::fmin(std::fmax(p, 0.0), 1.0);
    LScrollBarApply(self);
}

void LMacWindow::SBSetPosition(int id, int pos)
{
    LCocoaScrollBarImpl* self = LScrollBarOf(*this, id);
    if (!self) return;
    // The travel left to the thumb's leading edge, taken in double so that limits far apart cannot
    // overflow an int.
    const double span = double(self->_maxValue) - self->_minValue - self->_thumbSize;
    // No travel means nothing to divide by, so the earlier position stays.
    if (span == 0) return;
    double clamped = pos;
    if (clamped < self->_minValue) clamped = self->_minValue;
    if (clamped > self->_maxValue) clamped = self->_maxValue;
    // The clamp is to the maximum, not to the maximum less the thumb, so the result may pass 1.
    // With 0 to 100 and a thumb of 20, 40 gives 0.5 and 100 gives 1.25, which SBGetPosition turns
    // back into 100.
    self->position = (clamped - self->_minValue) / span;
    LScrollBarApply(self);
}

int LMacWindow::SBGetPosition(int id) const
{
    LCocoaScrollBarImpl* self = LScrollBarOf(*this, id);
    if (!self) return 0;
    const double span = double(self->_maxValue) - self->_minValue - self->_thumbSize;
    return int(self->position * span) + self->_minValue;
}

// Stores the command under the same key that LScrollBarChanged passes on when the bar moves.
// Orientation plays no part, so the vertical variant forwards here.
void LMacWindow::HandleHSBChange(int id, int cmd)
{
    if (LCocoaScrollBarImpl* self = LScrollBarOf(*this, id))
        LCocoaViewCategory::setCommandId(GTK_WIDGET(self), cmd, keyCmdScrollBarChanged);
}

void LMacWindow::HandleVSBChange(int id, int cmd)
{
    HandleHSBChange(id, cmd);
}

// --- Dark theme ---

static const LDarkThemeClassHooks kLScrollBarDarkHooks = {
    [](GtkWidget* view, bool on) {
        if (LCocoaScrollBarImpl* self = LScrollBarGet(view)) self->bDark = on;
        gtk_widget_queue_draw(view);
    },
    [](GtkWidget* view, cairo_t* ctx, const RECT& r) { LDarkThemeScrollBarDraw(ctx, view, r); },
    false,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
// Exists for its initializer, which registers the hooks during static initialization; the value
// itself is not read.
[[maybe_unused]] static const bool sLScrollBarDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_scroll_bar_impl_get_type, &kLScrollBarDarkHooks);
