// Track bars: the native slider with its value bubble, and the window's track bar operations.
#include "llib/gtk/trackbar.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>

#include "darkcontrolsimpl.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gtk/statusbar.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/window.h"
#include "llib/gui/darktheme.h"
#include "llib/gui/graphicspath.h"
#include "windowimpl.h"

// Wraps a GtkScale as a slider that reports to an LMacWindow and can show its value in a bubble. A
// drag raises value-changed, which LTrackBarChanged passes to the status bar or sends as a
// command; the button release sends a second, separate command. Changes made by the program go
// through LTrackBarQuietly, which blocks that handler. The window's methods find a slider by id
// and turn positions into slider values, mirroring them on vertical bars. The dark theme hooks at
// the end replace the native drawing and share knobBounds with the bubble code.
const char* const keyCmdTrackBarChanged = "keyCmdTrackBarChanged";
const char* const keyCmdTrackBarEnd = "keyCmdTrackBarEnd";

// --- The native slider ---

struct LCocoaTrackBarImpl {
    // Must stay the first member: the instance is cast freely between this struct, GtkWidget and
    // GtkRange.
    GtkScale parent;
    LMacWindow* pWindow;                    // not owned
    gboolean showToolTip;
    LCocoaTooltipImpl* sliderValueTooltip;  // owned, from the cell's creation
    gboolean bTracking;                     // the knob is being dragged
    // Set by a left press on an enabled slider and cleared by its release, so a release without
    // such a press sends no end command.
    gboolean bPressed;
    // Written by the theme hook LTrackBarDarkEnable, not by LCocoaTrackBarImplSetDark itself.
    gboolean bDark;
    // Knob rectangle relative to the widget, as of the last draw or bubble update. A dark draw
    // replaces it with the rectangle of the picture.
    GdkRectangle knobBounds;
};

struct LCocoaTrackBarImplClass {
    GtkScaleClass parent_class;
};

// Also generates l_cocoa_track_bar_impl_parent_class, through which finalize and the release
// handler reach the GtkScale behaviour.
G_DEFINE_TYPE(LCocoaTrackBarImpl, l_cocoa_track_bar_impl, GTK_TYPE_SCALE)

static LCocoaTrackBarImpl* LTrackBarGet(GtkWidget* view)
{
    // The type check comes before the cast, so null and widgets of other types both give nullptr.
    // The public functions rely on this to accept any view.
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_track_bar_impl_get_type())
               ? reinterpret_cast<LCocoaTrackBarImpl*>(view)
               : nullptr;
}

bool LIsCocoaTrackBarImpl(GtkWidget* view)
{
    return LTrackBarGet(view) != nullptr;
}

// GTK gives the knob's extent only along the bar, so the other side takes the full widget size. A
// horizontal 200 by 20 slider with its knob from 40 to 60 records {40, 0, 20, 20}.
static void LTrackBarRecordKnob(LCocoaTrackBarImpl* self)
{
    GtkWidget* widget = GTK_WIDGET(self);
    GtkRange* range = GTK_RANGE(self);
    int start = 0;
    int end = 0;
    gtk_range_get_slider_range(range, &start, &end);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (gtk_orientable_get_orientation(GTK_ORIENTABLE(self)) == GTK_ORIENTATION_HORIZONTAL)
        self->knobBounds = {start, 0, end - start, allocation.height};
    else
        self->knobBounds = {0, start, allocation.width, end - start};
}

// The value bubble: the integer value at the bottom centre of the knob.
static void LTrackBarUpdateTip(LCocoaTrackBarImpl* self)
{
    // The bubble belongs to a drag: value changes from the keyboard or the wheel, with no button
    // held, leave it alone.
    if (!self->bTracking || !self->sliderValueTooltip) return;
    GtkWidget* widget = GTK_WIDGET(self);
    LTrackBarRecordKnob(self);
    LCocoaTooltipImpl* tip = self->sliderValueTooltip;
    tip->setParentWindow(widget);
    // Hidden before the text and place change, and shown again only at the end. If a check below
    // returns early, the bubble stays hidden.
    tip->hide();
    char text[32];
    // The cast to long drops the fraction, so 7.9 is shown as 7.
    snprintf(text, sizeof(text), "%ld", long(gtk_range_get_value(GTK_RANGE(self))));
    tip->setText(text);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!top || !gtk_widget_get_realized(top)) return;
    int tx = 0, ty = 0, ox = 0, oy = 0;
    // The knob is known relative to the widget and the bubble needs screen coordinates, so two
    // offsets are added: the widget within its toplevel, and the toplevel's window on the screen.
    if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &tx, &ty)) return;
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    const GdkRectangle& k = self->knobBounds;
    tip->moveToPoint(ox + tx + k.x + k.width / 2.0, oy + ty + k.y + k.height, true);
    tip->show();
}

// Runs for each value-changed signal that is not blocked by LTrackBarQuietly. The bubble is
// refreshed first, before any receiver runs.
static void LTrackBarChanged(GtkRange* range, gpointer)
{
    LCocoaTrackBarImpl* self = reinterpret_cast<LCocoaTrackBarImpl*>(range);
    GtkWidget* view = GTK_WIDGET(range);
    LMacWindow* window = self->pWindow;
    if (!window) return;
    if (self->showToolTip) LTrackBarUpdateTip(self);
    auto* statusBar =
        window->hView ? reinterpret_cast<LStatusBar*>(LAssociatedData::getData(window->hView, kAssociatedStatusBarKey))
                      : nullptr;
    // The status bar's own slider is recognised by its tag and handled there; it returns early so
    // that no change command goes out as well.
    if (statusBar && LCocoaViewCategory::tag(view) == kLStatusBarSliderId) {
        statusBar->OnTrackBarValueChanged(view);
        return;
    }
    LCocoaViewCategory::sendCommandWithKey(view, keyCmdTrackBarChanged, static_cast<LWindow*>(window));
}

static gboolean LTrackBarMouseDown(GtkWidget* widget, GdkEventButton* event, gpointer)
{
    LCocoaTrackBarImpl* self = reinterpret_cast<LCocoaTrackBarImpl*>(widget);
    // Returning TRUE stops the event here, so a disabled slider neither takes the focus away from
    // an edit control nor starts a drag.
    if (!gtk_widget_is_sensitive(widget)) return TRUE;
    LCocoaViewCategory::loseEditControlFocus(widget);
    // Double clicks arrive as extra events of another type and are passed over. The flags are set
    // before GTK's own handler runs, so a value change caused by the press itself already counts
    // as tracking.
    if (event->button == 1 && event->type == GDK_BUTTON_PRESS) {
        self->bPressed = TRUE;
        self->bTracking = TRUE;
    }
    return FALSE;
}

static gboolean LTrackBarMouseUp(GtkWidget* widget, GdkEventButton* event, gpointer)
{
    LCocoaTrackBarImpl* self = reinterpret_cast<LCocoaTrackBarImpl*>(widget);
    if (event->button != 1 || !self->bPressed) return FALSE;
    // Both flags are cleared before the parent handler runs, so a last value change during the
    // release cannot bring the bubble back.
    self->bPressed = FALSE;
    self->bTracking = FALSE;
    if (self->sliderValueTooltip) self->sliderValueTooltip->hide();
    // The release ends the native tracking first, then the end command goes out.
    g_object_ref(widget);
    GTK_WIDGET_CLASS(l_cocoa_track_bar_impl_parent_class)->button_release_event(widget, event);
    if (self->pWindow)
        LCocoaViewCategory::sendCommandWithKey(widget, keyCmdTrackBarEnd, static_cast<LWindow*>(self->pWindow));
    g_object_unref(widget);
    // The parent handler has already been called by hand above, so TRUE keeps GTK from running it
    // a second time.
    return TRUE;
}

static gboolean LTrackBarDraw(GtkWidget* widget, cairo_t* cr, gpointer)
{
    LCocoaTrackBarImpl* self = reinterpret_cast<LCocoaTrackBarImpl*>(widget);
    // With no area there is nothing to paint, and TRUE skips the native drawing. Otherwise the
    // knob is recorded and FALSE lets the drawing go on.
    if (gtk_widget_get_allocated_width(widget) <= 0 || gtk_widget_get_allocated_height(widget) <= 0) return TRUE;
    (void)cr;
    LTrackBarRecordKnob(self);
    return FALSE;
}

static void l_cocoa_track_bar_impl_finalize(GObject* object)
{
    LCocoaTrackBarImpl* self = reinterpret_cast<LCocoaTrackBarImpl*>(object);
    // The bubble is a plain C++ object that GObject knows nothing of, so it is deleted here,
    // before the parent finalize releases the instance.
    delete self->sliderValueTooltip;
    self->sliderValueTooltip = nullptr;
    G_OBJECT_CLASS(l_cocoa_track_bar_impl_parent_class)->finalize(object);
}

static void l_cocoa_track_bar_impl_class_init(LCocoaTrackBarImplClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_track_bar_impl_finalize;
}

static void l_cocoa_track_bar_impl_init(LCocoaTrackBarImpl* self)
{
    self->pWindow = nullptr;
    self->showToolTip = FALSE;
    // Created for each slider, even when showToolTip stays off; that flag only decides whether
    // value changes update it.
    self->sliderValueTooltip = new LCocoaTooltipImpl("", 1);
    self->bTracking = FALSE;
    self->bPressed = FALSE;
    self->bDark = FALSE;
    self->knobBounds = {0, 0, 0, 0};
}

// Orientation follows the frame: taller than wide is vertical, minimum at the bottom.
static void LTrackBarFollowFrame(GtkWidget* view)
{
    double x, y, w, h;
    if (!LViewGetFrame(view, x, y, w, h)) return;
    // A square frame counts as horizontal, since the height must exceed the width: 20 by 200 is
    // vertical, 20 by 20 is not.
    const bool vertical = h > w;
    const GtkOrientation orientation = vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL;
    if (gtk_orientable_get_orientation(GTK_ORIENTABLE(view)) != orientation)
        gtk_orientable_set_orientation(GTK_ORIENTABLE(view), orientation);
    // GTK puts the minimum of a vertical range at the top, so the range is inverted exactly when
    // it is vertical.
    if (bool(gtk_range_get_inverted(GTK_RANGE(view))) != vertical) gtk_range_set_inverted(GTK_RANGE(view), vertical);
}

// Every frame change sets the size request.
static void LTrackBarSizeRequested(GObject* object, GParamSpec*, gpointer)
{
    // Catches size changes that do not come through LTrackBarSetRect, so the orientation still
    // matches the frame.
    LTrackBarFollowFrame(GTK_WIDGET(object));
}

static void LTrackBarSetRect(GtkWidget* view, double x, double y, double w, double h)
{
    LViewSetFrame(view, x, y, w, h);
    LTrackBarFollowFrame(view);
}

static void LTrackBarRegisterOps()
{
    // Static because its address is handed to the registry and must stay valid after this function
    // returns.
    static LWindowSpecificOps ops;
    static bool done = false;
    if (done) return;
    done = true;
    ops.setLWindowRect = LTrackBarSetRect;
    LWindowSpecific::RegisterOps("LCocoaTrackBarImpl", &ops);
}

// Returns a new widget with a floating reference, which the container it is put into takes over.
// The window pointer is only borrowed and is used by later signals, so the window must outlive the
// slider's events.
GtkWidget* LCocoaTrackBarImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    LTrackBarRegisterOps();
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_track_bar_impl_get_type(), "orientation", GTK_ORIENTATION_HORIZONTAL, nullptr));
    LCocoaTrackBarImpl* self = reinterpret_cast<LCocoaTrackBarImpl*>(view);
    self->pWindow = window;
    gtk_style_context_add_class(gtk_widget_get_style_context(view), "ltrack");
    gtk_scale_set_draw_value(GTK_SCALE(view), FALSE);
    // The starting range is set before value-changed is connected, so building the slider sends no
    // command.
    gtk_range_set_range(GTK_RANGE(view), 0, 1);
    gtk_range_set_increments(GTK_RANGE(view), 1, 1);
    gtk_widget_add_events(view, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(view, "value-changed", G_CALLBACK(LTrackBarChanged), nullptr);
    g_signal_connect(view, "button-press-event", G_CALLBACK(LTrackBarMouseDown), nullptr);
    g_signal_connect(view, "button-release-event", G_CALLBACK(LTrackBarMouseUp), nullptr);
    g_signal_connect(view, "draw", G_CALLBACK(LTrackBarDraw), nullptr);
    g_signal_connect(view, "notify::width-request", G_CALLBACK(LTrackBarSizeRequested), nullptr);
    g_signal_connect(view, "notify::height-request", G_CALLBACK(LTrackBarSizeRequested), nullptr);
    LTrackBarSetRect(view, x, y, w, h);
    return view;
}

void LCocoaTrackBarImplSetID(GtkWidget* view, int id)
{
    if (LTrackBarGet(view)) LCocoaViewCategory::setTag(view, id);
}

bool LCocoaTrackBarImplIsVertical(GtkWidget* view)
{
    return LTrackBarGet(view) && gtk_orientable_get_orientation(GTK_ORIENTABLE(view)) == GTK_ORIENTATION_VERTICAL;
}

double LCocoaTrackBarImplGetValue(GtkWidget* view)
{
    return LTrackBarGet(view) ? gtk_range_get_value(GTK_RANGE(view)) : 0;
}

// Changes made by the program send nothing.
template <class F>
static void LTrackBarQuietly(GtkWidget* view, F change)
{
    // Only LTrackBarChanged is blocked, so neither command nor bubble update happens, while
    // redrawing goes on as usual. Blocks are counted, so each needs its matching unblock.
    g_signal_handlers_block_by_func(view, reinterpret_cast<gpointer>(LTrackBarChanged), nullptr);
    change();
    g_signal_handlers_unblock_by_func(view, reinterpret_cast<gpointer>(LTrackBarChanged), nullptr);
}

void LCocoaTrackBarImplSetValue(GtkWidget* view, double value)
{
    if (!LTrackBarGet(view)) return;
    LTrackBarQuietly(view, [&] { gtk_range_set_value(GTK_RANGE(view), value); });
}

void LCocoaTrackBarImplGetRange(GtkWidget* view, double& min, double& max)
{
    min = max = 0;
    if (!LTrackBarGet(view)) return;
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(view));
    min = gtk_adjustment_get_lower(adjustment);
    max = gtk_adjustment_get_upper(adjustment);
}

void LCocoaTrackBarImplSetRange(GtkWidget* view, double min, double max)
{
    if (!LTrackBarGet(view)) return;
    // A reversed range collapses onto its minimum: 5 to 3 becomes 5 to 5.
    if (max < min) max = min;
    LTrackBarQuietly(view, [&] {
        // GTK refuses an empty range; the slider then sits at its minimum.
        GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(view));
        // The old value is pulled into the new range: 80 in 0 to 100 becomes 50 in 0 to 50. The
        // page size is 0 because GTK limits the value to the maximum less the page size, and the
        // knob must reach the maximum.
        gtk_adjustment_configure(adjustment, std::fmin(std::fmax(gtk_adjustment_get_value(adjustment), min), max), min,
                                 max, 1, 1, 0);
    });
}

void LCocoaTrackBarImplSetShowToolTip(GtkWidget* view, bool on)
{
    if (LCocoaTrackBarImpl* self = LTrackBarGet(view)) self->showToolTip = on;
}

bool LCocoaTrackBarImplShowToolTip(GtkWidget* view)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    return self && self->showToolTip;
}

// The slider keeps ownership: callers must not delete the bubble or hold it beyond the slider's
// life.
LCocoaTooltipImpl* LCocoaTrackBarImplValueTip(GtkWidget* view)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    return self ? self->sliderValueTooltip : nullptr;
}

bool LCocoaTrackBarImplIsTracking(GtkWidget* view)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    return self && self->bTracking;
}

// Gives zeros for a widget of another type, and also before the first draw or bubble update has
// recorded a knob.
void LCocoaTrackBarImplKnobBounds(GtkWidget* view, double& x, double& y, double& w, double& h)
{
    x = y = w = h = 0;
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    if (!self) return;
    x = self->knobBounds.x;
    y = self->knobBounds.y;
    w = self->knobBounds.width;
    h = self->knobBounds.height;
}

void LCocoaTrackBarImplSetDark(GtkWidget* view, bool on)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    if (!self) return;
    LViewEnableDarkTheme(view, on);
}

bool LCocoaTrackBarImplIsDark(GtkWidget* view)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    return self && self->bDark;
}

// --- Window operations ---

void LDarkThemeTrackBarInit(LMacWindow& window, int id)
{
    if (!window.IsDarkThemeEnabled() || !window.hView) return;
    LCocoaTrackBarImplSetDark(LMacWindow::GetControlHandle(window.hView, id), true);
}

// Gives null when the window has no view, the id is not found or the control is not a track bar.
// The slider functions accept that null, so callers may pass the result straight on.
static GtkWidget* LTrackBarOf(const LMacWindow& window, int id)
{
    GtkWidget* view = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    return LTrackBarGet(view) ? view : nullptr;
}

void LMacWindow::AddHTrackBar(int id)
{
    if (!hView || !GTK_IS_FIXED(hView)) return;
    // Starts above the visible area, from -300 to -280, until the window gives it a real frame.
    // Being wider than tall, it begins as horizontal.
    GtkWidget* view = LCocoaTrackBarImplNew(0, -300, 500, 20, this);
    LCocoaTrackBarImplSetID(view, id);
    gtk_fixed_put(GTK_FIXED(hView), view, 0, -300);
    gtk_widget_show(view);
    // Comes last because it looks the slider up by id in hView, so the tag must already be set and
    // the slider already placed.
    LDarkThemeTrackBarInit(*this, id);
}

void LMacWindow::AddHTrackBar(int id, const LTrackBarFlags& flags)
{
    AddHTrackBar(id);
    if (flags.bShowValueTip) LCocoaTrackBarImplSetShowToolTip(LTrackBarOf(*this, id), true);
}

void LMacWindow::TBInit(int id, int min, int max)
{
    // The position is not reset; a value outside the new range is moved to the nearest end.
    TBSetRange(id, min, max);
}

void LMacWindow::TBSetRange(int id, int min, int max)
{
    LCocoaTrackBarImplSetRange(LTrackBarOf(*this, id), min, max);
}

void LMacWindow::TBSetPosition(int id, int pos)
{
    GtkWidget* view = LTrackBarOf(*this, id);
    if (!view) return;
    double value = pos;
    if (LCocoaTrackBarImplIsVertical(view)) {
        double min, max;
        LCocoaTrackBarImplGetRange(view, min, max);
        // Window positions count from the top of a vertical bar, slider values from the bottom. In
        // 0 to 10, position 3 is stored as 7. The mirroring uses the current range and
        // orientation, so the frame and the range must be set before the position.
        value = min + max - pos;
    }
    LCocoaTrackBarImplSetValue(view, value);
}

int LMacWindow::TBGetPosition(int id) const
{
    GtkWidget* view = LTrackBarOf(*this, id);
    if (!view) return 0;
    const double value = LCocoaTrackBarImplGetValue(view);
    if (!LCocoaTrackBarImplIsVertical(view)) return int(value);
    double min, max;
    LCocoaTrackBarImplGetRange(view, min, max);
    // Undoes the mirroring of TBSetPosition: in 0 to 10, a value of 7 gives position 3. The value
    // is cut to a whole number before the subtraction.
    return int(min + max - int(value));
}

void LMacWindow::HandleHTBChange(int id, int cmd)
{
    // Stores the command under the key that LTrackBarChanged sends with; HandleHTBEnd does the
    // same for the release.
    if (GtkWidget* view = LTrackBarOf(*this, id)) LCocoaViewCategory::setCommandId(view, cmd, keyCmdTrackBarChanged);
}

void LMacWindow::HandleHTBEnd(int id, int cmd)
{
    if (GtkWidget* view = LTrackBarOf(*this, id)) LCocoaViewCategory::setCommandId(view, cmd, keyCmdTrackBarEnd);
}

// --- Dark theme ---

static const char* const kSliderCellDarkThemeHueFilling = "kSliderCellDarkThemeHueFilling";
static const char* const kSliderCellDarkThemeCol1 = "kSliderCellDarkThemeCol1";
static const char* const kSliderCellDarkThemeCol2 = "kSliderCellDarkThemeCol2";

// The knob picture, loaded when the first track bar turns dark.
static LGuiJPG sLTrackBarPngSlider;

void LCocoaTrackBarImplSetGradientColors(GtkWidget* view, const LGuiColor& first, const LGuiColor& second)
{
    if (!LTrackBarGet(view)) return;
    // Stored as 0xRRGGBB plus one, so that 0 means none.
    auto pack = [](const LGuiColor& c) {
        // Keeps the upper byte of each 16-bit channel, so 0x8000 becomes 0x80. Black is stored as
        // 1 and so still counts as a colour.
        return intptr_t((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8)) + 1;
    };
    LAssociatedData::setData(pack(first), view, kSliderCellDarkThemeCol1);
    LAssociatedData::setData(pack(second), view, kSliderCellDarkThemeCol2);
    gtk_widget_queue_draw(view);
}

// While this is on, the hue strip takes precedence over gradient colours, which stay stored and
// show again once it is off.
void LCocoaTrackBarImplEnableHueFilling(GtkWidget* view, bool on)
{
    if (!LTrackBarGet(view)) return;
    LAssociatedData::setData(on ? 1 : 0, view, kSliderCellDarkThemeHueFilling);
    gtk_widget_queue_draw(view);
}

static void LTrackBarDarkEnable(GtkWidget* view, bool on)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    if (!self) return;
    self->bDark = on;
    // One picture serves all the sliders. The result of loading is ignored because drawing copes
    // without it, and a failed load is tried again the next time a slider turns dark.
    if (on && !sLTrackBarPngSlider.GetSurface()) (void)sLTrackBarPngSlider.LoadFromResource("310");
    gtk_widget_queue_draw(view);
}

// The bar: a rounded groove filled with the hue strip, the gradient or grey 64, veiled when
// disabled; then the knob picture, its rectangle 5 points lower than the toolkit's knob.
static void LTrackBarDarkDraw(GtkWidget* view, cairo_t* cr, const RECT& r)
{
    LCocoaTrackBarImpl* self = LTrackBarGet(view);
    if (!self) return;
    const double g = LMacWindow::GetBackingScaleFactor(view);
    cairo_save(cr);
    // The rectangle comes in device pixels and everything below works in points: 400 by 40 at a
    // factor of 2 is drawn as 200 by 20.
    cairo_scale(cr, g, g);
    const double x = 0, y = 0, w = r.right / g, h = r.bottom / g;
    auto barPath = [&] {
        cairo_new_path(cr);
        // The groove is inset 8 points at both ends, 6 high and centred: with h at 20 it runs from
        // 7 to 13. The radius of 3 is half its height, so the ends are half circles.
        const double bx = x + 8, by = y + 0.5 * h - 3, bw = w - 16, bh = 6, rr = 3;
        cairo_move_to(cr, bx + rr, by);
        cairo_arc(cr, bx + bw - rr, by + rr, rr, -M_PI / 2, 0);
        cairo_arc(cr, bx + bw - rr, by + bh - rr, rr, 0, M_PI / 2);
        cairo_arc(cr, bx + rr, by + bh - rr, rr, M_PI / 2, M_PI);
        cairo_arc(cr, bx + rr, by + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    // Stroking, filling and clipping each consume the cairo path, which is why barPath is called
    // again before each step. The outline goes first, and the later fill covers its inner half.
    barPath();
    cairo_set_source_rgb(cr, 32 / 255.0, 32 / 255.0, 32 / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const intptr_t col1 = LAssociatedData::getData(view, kSliderCellDarkThemeCol1);
    const intptr_t col2 = LAssociatedData::getData(view, kSliderCellDarkThemeCol2);
    if (LAssociatedData::getData(view, kSliderCellDarkThemeHueFilling)) {
        cairo_save(cr);
        barPath();
        LPaintNoteClip();
        cairo_clip(cr);
        // One column per point, with the hue rising from 0 to just below 1: at a width of 200,
        // column 50 has hue 0.25. Columns span the whole widget and the clip cuts them to the
        // groove. A width below 1 gives no columns, so nothing is divided by zero.
        const int n = int(w);
        for (int i = 0; i < n; ++i) {
            LColourRGB rgb;
            rgb = LColourHLS{double(i) / n, 1, 0.5};
            cairo_set_source_rgb(cr, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
            cairo_rectangle(cr, i, y, 1, h);
            cairo_fill(cr);
        }
        // Also removes the clip, which would otherwise cut off the veil's outline and the knob.
        cairo_restore(cr);
    } else if (col1 && col2) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(x + 8, 0, x + w - 8, 0);
        // Takes off the one that was added when packing, which leaves plain 0xRRGGBB.
        const unsigned a = unsigned(col1 - 1), b = unsigned(col2 - 1);
        cairo_pattern_add_color_stop_rgb(gradient, 0, (a >> 16 & 255) / 255.0, (a >> 8 & 255) / 255.0,
                                         (a & 255) / 255.0);
        cairo_pattern_add_color_stop_rgb(gradient, 1, (b >> 16 & 255) / 255.0, (b >> 8 & 255) / 255.0,
                                         (b & 255) / 255.0);
        barPath();
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
    } else {
        barPath();
        cairo_set_source_rgb(cr, 64 / 255.0, 64 / 255.0, 64 / 255.0);
        cairo_fill(cr);
    }
    const bool enabled = gtk_widget_is_sensitive(view);
    if (!enabled) {
        barPath();
        cairo_set_source_rgba(cr, 75 / 255.0, 75 / 255.0, 75 / 255.0, 150 / 255.0);
        // Keeps the path so that the stroke can veil the outline too.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // The knob.
    LTrackBarRecordKnob(self);
    GdkRectangle k = self->knobBounds;
    k.y += 5;
    if (sLTrackBarPngSlider.GetSurface()) {
        // Centres the 11 by 13 picture on the shifted knob: a knob of {90, 0, 20, 20} moves to y
        // 5, and the picture lands at 94.5, 8.5.
        const double kx = k.x + (k.width - 11) / 2.0, ky = k.y + (k.height - 13) / 2.0;
        sLTrackBarPngSlider.Draw(cr, {kx, ky, 11, 13}, {}, enabled ? 1.0 : 150 / 255.0);
        // The recorded rectangle is that of the picture, with fractions dropped, so 94.5, 8.5 is
        // kept as 94, 8.
        self->knobBounds = {int(kx), int(ky), 11, 13};
    } else {
        self->knobBounds = k;
    }
    cairo_restore(cr);
}

static const LDarkThemeClassHooks kLTrackBarDarkHooks = {LTrackBarDarkEnable, LTrackBarDarkDraw, false, nullptr,
                                                         nullptr,             nullptr,           nullptr, nullptr};
// The variable exists only for its initializer, which registers the hooks during static
// initialization, before main runs. The hook table is static because the registry is given its
// address.
[[maybe_unused]] static const bool sLTrackBarDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_track_bar_impl_get_type, &kLTrackBarDarkHooks);
