// The dark look of native controls: the per-view dark flag and its one road (turning it on and
// off), the event wiring that runs each class's dark branch while the flag is on, the
// hand-drawn group box, separator and scroll bar, and the set-up calls of the add operations.
#include "darkcontrolsimpl.h"

#include <cmath>
#include <vector>

#include "llib/gen/darktheme.h"
#include "llib/gtk/groupbox.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/scrollbar.h"
#include "llib/gtk/statictext.h"
#include "llib/gui/darktheme.h"
#include "windowimpl.h"

// Gives GTK controls a dark look that is switched view by view. Control classes register a table
// of hooks under their GType; LViewEnableDarkTheme stores the flag on the view, sets the ldark
// style class, connects the signal handlers the first time and calls the class's enableForView.
// The handlers look up flag and hooks again at each event, so turning the look off disconnects
// nothing. Group boxes, separators and scroll bars are painted by functions here, in device
// pixels. The Init functions at the end find a control by id and go through the same
// LViewEnableDarkTheme.
static const char* const kControlDarkThemeKey = "kControlDarkThemeKey";
static const char* const kLDarkThemeHookedKey = "LDarkThemeHooked";

// --- Class registry ---

namespace {
struct LDarkThemeRegistration {
    GType (*getType)();
    const LDarkThemeClassHooks* hooks;
};
}  // namespace

// The list is built on the first call, so file-scope initialisers of other sources can register in
// whatever order they run.
static std::vector<LDarkThemeRegistration>& LDarkThemeRegistry()
{
    static std::vector<LDarkThemeRegistration> registry;
    return registry;
}

bool LDarkThemeRegisterClass(GType (*getType)(), const LDarkThemeClassHooks* hooks)
{
    // Just the two pointers are stored: the hooks table must outlive the registry, and getType is
    // not called until a view is looked up, which keeps GTK's type system out of static
    // initialisation.
    LDarkThemeRegistry().push_back({getType, hooks});
    return true;
}

// The branch of the most derived registered class the view belongs to.
static const LDarkThemeClassHooks* LDarkThemeHooksOf(GtkWidget* view)
{
    const LDarkThemeClassHooks* best = nullptr;
    GType bestType = 0;
    for (const LDarkThemeRegistration& r : LDarkThemeRegistry()) {
        const GType type = r.getType();
        if (!G_TYPE_CHECK_INSTANCE_TYPE(view, type)) continue;
        // With GtkButton and GtkToggleButton both registered, a toggle button matches both and the
        // toggle entry wins in either order. Two entries for the same type leave the later one in
        // force.
        if (!best || g_type_is_a(type, bestType)) {
            best = r.hooks;
            bestType = type;
        }
    }
    return best;
}

// --- The dark flag ---

bool LViewIsDarkThemeEnabled(GtkWidget* view)
{
    return LAssociatedData::getData(view, kControlDarkThemeKey) != 0;
}

// The content view the view lies in (the nearest, for embedded windows), or null.
static GtkWidget* LDarkThemeContentViewOf(GtkWidget* view)
{
    // The search starts at the parent, so a content view is not its own answer but yields the one
    // it is embedded in.
    for (GtkWidget* w = gtk_widget_get_parent(view); w; w = gtk_widget_get_parent(w))
        if (LIsCocoaWindowContentView(w)) return w;
    return nullptr;
}

static void LDarkThemeConnect(GtkWidget* view);

// The palette for the views the toolkit draws itself: lists and trees, tab views and the
// scrollers of scroll views.
static void LDarkThemeInstallCss()
{
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    // Installed once for the process. Without a default screen provider stays null, so the next
    // call tries again.
    if (provider || !screen) return;
    provider = gtk_css_provider_new();
    static const char kCss[] =
        "treeview.view.ldark { background-color: rgb(48, 48, 48); color: #ffffff; }\n"
        "treeview.view.ldark:selected { background-color: rgb(100, 100, 100); color: #ffffff; }\n"
        "treeview.view.ldark:selected:focus { background-color: @theme_selected_bg_color; }\n"
        "treeview.view.ldark header button { background-image: none; background-color: rgb(48, 48, 48);"
        " color: #ffffff; border-color: rgb(100, 100, 100); }\n"
        "notebook.ldark > header { background-color: rgb(75, 75, 75); }\n"
        "notebook.ldark > header tab { color: #ffffff; }\n"
        "notebook.ldark > stack { background-color: rgb(75, 75, 75); }\n"
        "scrolledwindow.ldark { background-color: rgb(75, 75, 75); }\n"
        "scrolledwindow.ldark scrollbar, scrolledwindow.ldark junction { background-color: rgb(64, 64, 64);"
        " border-color: rgb(32, 32, 32); }\n"
        "scrolledwindow.ldark scrollbar slider { background-color: rgb(100, 100, 100);"
        " border: 1px solid rgb(48, 48, 48); }\n";
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    // One step above application priority, so these rules win over style sheets added at plain
    // application priority.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

void LViewEnableDarkTheme(GtkWidget* view, bool on)
{
    if (on) LDarkThemeInstallCss();
    // A null view is accepted here, and the Init functions below count on it. A view whose flag
    // already has the wanted value is left alone.
    if (!view || !GTK_IS_WIDGET(view) || LViewIsDarkThemeEnabled(view) == on) return;
    bool flag = on;
    // Turning on is a request that the content view decides: below a content view whose
    // darkBackground is off, the flag becomes false and the rest runs as for turning off. A view
    // without a parent or without a content view above it takes the request as it is, and turning
    // off is not checked.
    if (on && gtk_widget_get_parent(view)) {
        if (GtkWidget* content = LDarkThemeContentViewOf(view))
            flag = reinterpret_cast<LCocoaWindowContentView*>(content)->darkBackground;
    }
    LAssociatedData::setData(flag ? 1 : 0, view, kControlDarkThemeKey);
    LViewSetStyleClass(view, "ldark", flag);
    const LDarkThemeClassHooks* hooks = LDarkThemeHooksOf(view);
    if (!hooks) return;
    if (flag) LDarkThemeConnect(view);
    // Runs last, so the class's own part finds the flag, the style class and the handlers in
    // place.
    if (hooks->enableForView) hooks->enableForView(view, flag);
}

void LDarkThemeDrawFocusRing(cairo_t* ctx, const RECT& r)
{
    cairo_save(ctx);
    cairo_set_source_rgb(ctx, 0, 0, 1);
    cairo_set_line_width(ctx, 2);
    // The two-pixel line runs one pixel inside the edge and so covers the outer two: in a box 100
    // wide the path goes from 1 to 99 and the ink from 0 to 2 and from 98 to 100.
    cairo_rectangle(ctx, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

// --- Event wiring ---

// Draws the class's dark branch in device pixels over the view's bounds.
static void LDarkThemeDrawInPixels(GtkWidget* view, cairo_t* cr, const LDarkThemeClassHooks* hooks)
{
    const double g = LMacWindow::GetBackingScaleFactor(view);
    const double w = gtk_widget_get_allocated_width(view), h = gtk_widget_get_allocated_height(view);
    cairo_save(cr);
    if (g > 1) cairo_scale(cr, 1 / g, 1 / g);
    cairo_set_line_width(cr, 1);  // strokes one device pixel wide, as the painters expect
    RECT r;
    // A view of 100 by 24 points at scale 2 is painted as 200 by 48 pixels; the scale of 1/2 set
    // above fits it back into the view.
    r.right = int(w * g);
    r.bottom = int(h * g);
    hooks->draw(view, cr, r);
    cairo_restore(cr);
}

// Returning TRUE ends the draw emission, so GTK's own handler does not run, nor does the drawing
// of child widgets that a container does there. Classes with drawAfter return FALSE here and are
// painted by LDarkThemeOnDrawAfter.
static gboolean LDarkThemeOnDraw(GtkWidget* view, cairo_t* cr, gpointer)
{
    if (!LViewIsDarkThemeEnabled(view)) return FALSE;
    const LDarkThemeClassHooks* hooks = LDarkThemeHooksOf(view);
    if (!hooks || !hooks->draw || hooks->drawAfter) return FALSE;
    LDarkThemeDrawInPixels(view, cr, hooks);
    return TRUE;  // the toolkit's own drawing is replaced
}

static gboolean LDarkThemeOnDrawAfter(GtkWidget* view, cairo_t* cr, gpointer)
{
    if (!LViewIsDarkThemeEnabled(view)) return FALSE;
    const LDarkThemeClassHooks* hooks = LDarkThemeHooksOf(view);
    if (hooks && hooks->draw && hooks->drawAfter) LDarkThemeDrawInPixels(view, cr, hooks);
    return FALSE;
}

// The event's pointer position in points of view.
static void LDarkThemePointInView(GtkWidget* view, GdkEvent* event, double& x, double& y)
{
    // -1 stands for an unknown position and counts as outside the view in LDarkThemeOnCrossing.
    x = y = -1;
    double rx = 0, ry = 0;
    GdkWindow* window = gtk_widget_get_window(view);
    // Root coordinates are used because the event may come from the window of an inner part, whose
    // own coordinates start elsewhere. Root x 500 with a window origin of 400 and an allocation at
    // 30 gives 70.
    if (!window || !gdk_event_get_root_coords(event, &rx, &ry)) return;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    x = rx - ox;
    y = ry - oy;
    // A widget without its own window reports its parent's, so its place in that window has to be
    // taken off as well.
    if (!gtk_widget_get_has_window(view)) {
        GtkAllocation a;
        gtk_widget_get_allocation(view, &a);
        x -= a.x;
        y -= a.y;
    }
}

static const LDarkThemeClassHooks* LDarkThemeLiveHooks(GtkWidget* view)
{
    return LViewIsDarkThemeEnabled(view) ? LDarkThemeHooksOf(view) : nullptr;
}

static gboolean LDarkThemeOnCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer data)
{
    GtkWidget* view = GTK_WIDGET(data);
    const LDarkThemeClassHooks* hooks = LDarkThemeLiveHooks(view);
    // An inferior crossing means the pointer went into or came from a child window, so it is still
    // over the same widget.
    if (!hooks || event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    double x, y;
    LDarkThemePointInView(view, reinterpret_cast<GdkEvent*>(event), x, y);
    if (event->type == GDK_ENTER_NOTIFY) {
        if (hooks->entered) hooks->entered(view, x, y);
        return FALSE;
    }
    // Going from one part of the view to another does not leave it.
    const bool inside = x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(view) &&
                        y < gtk_widget_get_allocated_height(view);
    // Leaving an inner part counts as leaving the view just when the pointer is outside the view's
    // bounds; leaving the view's own widget counts without that test.
    if (widget != view && inside) return FALSE;
    if (hooks->exited) hooks->exited(view, x, y);
    return FALSE;
}

static gboolean LDarkThemeOnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    GtkWidget* view = GTK_WIDGET(data);
    const LDarkThemeClassHooks* hooks = LDarkThemeLiveHooks(view);
    if (!hooks || !hooks->moved) return FALSE;
    double x, y;
    LDarkThemePointInView(view, reinterpret_cast<GdkEvent*>(event), x, y);
    hooks->moved(view, x, y);
    return FALSE;
}

static gboolean LDarkThemeOnButton(GtkWidget*, GdkEventButton* event, gpointer data)
{
    GtkWidget* view = GTK_WIDGET(data);
    const LDarkThemeClassHooks* hooks = LDarkThemeLiveHooks(view);
    // Only the primary button is passed on. The extra double-click event matches neither type
    // below, so a double click arrives as its plain presses and releases.
    if (!hooks || event->button != 1) return FALSE;
    double x, y;
    LDarkThemePointInView(view, reinterpret_cast<GdkEvent*>(event), x, y);
    if (event->type == GDK_BUTTON_PRESS && hooks->down) hooks->down(view, x, y);
    if (event->type == GDK_BUTTON_RELEASE && hooks->up) hooks->up(view, x, y);
    return FALSE;
}

// Mouse events reach the view through itself and through the parts it is built of.
static void LDarkThemeConnectPointer(GtkWidget* widget, gpointer view)
{
    // GDK delivers pointer events only to windows that ask for them, and many widgets do not ask
    // for motion or crossing by default.
    gtk_widget_add_events(widget, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(LDarkThemeOnCrossing), view);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(LDarkThemeOnCrossing), view);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(LDarkThemeOnMotion), view);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(LDarkThemeOnButton), view);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(LDarkThemeOnButton), view);
    // gtk_container_forall also reaches internal children, such as the button inside a combo box.
    // The view is handed down unchanged, so events of its parts call the hooks for the view
    // itself.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), LDarkThemeConnectPointer, view);
}

// Once per view: the hooks ask the flag each time, so they stay connected.
static void LDarkThemeConnect(GtkWidget* view)
{
    if (g_object_get_data(G_OBJECT(view), kLDarkThemeHookedKey)) return;
    g_object_set_data(G_OBJECT(view), kLDarkThemeHookedKey, GINT_TO_POINTER(1));
    const LDarkThemeClassHooks* hooks = LDarkThemeHooksOf(view);
    // hooks is not null here: LViewEnableDarkTheme returns before connecting when the class has no
    // registration.
    if (hooks->draw) {
        // Both draw handlers are connected, and drawAfter decides at each drawing which of them
        // paints.
        g_signal_connect(view, "draw", G_CALLBACK(LDarkThemeOnDraw), nullptr);
        g_signal_connect_after(view, "draw", G_CALLBACK(LDarkThemeOnDrawAfter), nullptr);
    }
    if (hooks->entered || hooks->exited || hooks->moved || hooks->down || hooks->up)
        LDarkThemeConnectPointer(view, view);
}

// --- Hand-drawn controls without a painter ---

// The window of a view when it is valid for drawing, else null.
static LMacWindow* LDarkThemeValidWindow(GtkWidget* view)
{
    LWindow* window = LMacWindow::GetControlParent(view);
    return window && window->IsWindowValid() ? window : nullptr;
}

static int LDarkThemeRound(double x)
{
    // Rounds halves up, 2.5 to 3, for values from 0 upwards; negative values would be cut towards
    // zero instead.
    return int(x + 0.5);
}

void LDarkThemeGroupDraw(cairo_t* ctx, GtkWidget* group, const RECT& r, const char* title)
{
    LMacWindow* window = LDarkThemeValidWindow(group);
    if (!window || !ctx) return;
    const double U = window->fCharWidthPixels;
    LGuiFont font;
    font.CreateFromControl(group, 1.0f, nullptr, 0, 0, 0, 0);
    LPaintContext paint;
    paint.cg = ctx;
    if (font.font) paint.font.SetFont(font);
    float w = 0, h = 0;
    // The first measurement yields the title's width, the second the height of the text wrapped at
    // that width rounded up to whole pixels.
    LPaintSurface::MeasureText(paint, w, h, title, LBoundingBox2T<float>(0, 0, 0, 0), LDrawTextFormat());
    LPaintSurface::MeasureText(paint, w, h, title, LBoundingBox2T<float>(0, 0, std::ceil(w), 3.4e38f),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap));
    const int th = int(std::ceil(h)) + 1;
    const float radius = float(LDarkThemeRound(0.5 * U));
    RECT frame = r;
    // The frame begins below the title: a text height of 16.2 gives th = 18, so the outline starts
    // 18 pixels down and the title has the rows above it.
    frame.top += th;
    LDarkThemeDrawFrameRounded(ctx, frame, kLDarkGrey100, radius);
    RECT inner = frame;
    inner.left += 1;
    inner.top += 1;
    inner.right -= 1;
    inner.bottom -= 1;
    // The dark line one pixel inside the lighter one makes the outline look engraved.
    LDarkThemeDrawFrameRounded(ctx, inner, kLDarkGrey32, radius);
    RECT box = r;
    box.left += LDarkThemeRound(U);
    box.bottom = r.top + th;
    LDarkThemeDrawTextShadow(ctx, box, title, kLDarkGrey205, kLDarkGrey48, LStaticFlags(), font);
    // The veil goes on last and covers title and frame together, which dims a disabled group as a
    // whole.
    if (!LCocoaGroupImplIsEnabled(group)) LDarkThemeFillRounded(ctx, r, kLDarkVeil, 0);
}

void LDarkThemeHLineDraw(cairo_t* ctx, GtkWidget* view, const RECT& r)
{
    if (!ctx) return;
    LDarkThemeDrawLine(ctx, r.left, r.top, r.right, r.top, kLDarkGrey32);
    // Dark line on the first row, light line two rows below; with one-pixel strokes the row
    // between them keeps its background.
    LDarkThemeDrawLine(ctx, r.left, r.top + 2, r.right, r.top + 2, kLDarkGrey100);
    if (LDarkThemeValidWindow(view) && !gtk_widget_is_sensitive(view)) LDarkThemeFillRounded(ctx, r, kLDarkVeil, 0);
}

void LDarkThemeScrollBarDraw(cairo_t* ctx, GtkWidget* scroller, const RECT& r)
{
    LMacWindow* window = LDarkThemeValidWindow(scroller);
    if (!window || !ctx) return;
    LDarkThemeFillRounded(ctx, r, LGuiColorAlpha(kLDarkGrey64.red, kLDarkGrey64.green, kLDarkGrey64.blue), 0);
    LDarkThemeDrawFrameRounded(ctx, r, kLDarkGrey32, 0);
    // A disabled bar stops after its trough and frame and shows no knob.
    if (!gtk_widget_is_sensitive(scroller)) return;
    // The knob as the toolkit places it along the bar, in pixels.
    const double g = LMacWindow::GetBackingScaleFactor(scroller);
    // The orientation follows from the longer side; a square bar is taken as horizontal.
    const bool vertical = r.bottom - r.top > r.right - r.left;
    int start = 0, end = 0;
    if (GTK_IS_RANGE(scroller)) gtk_range_get_slider_range(GTK_RANGE(scroller), &start, &end);
    // No knob for an empty range, which is also what a widget that is not a GtkRange leaves in
    // start and end.
    if (end <= start) return;
    const int i = LDarkThemeRound(0.25 * window->fCharWidthPixels);
    RECT knob = r;
    if (vertical) {
        // The slider range is in points: 10 to 50 at scale 2 gives a knob from 21 to 99, one pixel
        // short at both ends.
        knob.top = int(start * g) + 1;
        knob.bottom = int(end * g) - 1;
        knob.left += i;
        knob.right -= i;
    } else {
        knob.left = int(start * g) + 1;
        knob.right = int(end * g) - 1;
        knob.top += i;
        knob.bottom -= i;
    }
    // The inset i doubles as the corner radius: a character width of 16 pixels gives 4 for both.
    LDarkThemeFillRounded(ctx, knob, LGuiColorAlpha(kLDarkGrey100.red, kLDarkGrey100.green, kLDarkGrey100.blue),
                          float(i));
    LDarkThemeDrawFrameRounded(ctx, knob, kLDarkGrey48, float(i));
}

// --- Set-up of added controls ---

// The control's view when the window is dark.
static GtkWidget* LDarkThemeControlIfDark(LMacWindow& window, int id)
{
    // Null tells the Init functions that there is nothing to do, either because the window is not
    // dark or because it has no view yet.
    if (!LDarkThemeIsEnabledGlobal() || !window.IsDarkThemeEnabled() || !window.hView) return nullptr;
    return LMacWindow::GetControlHandle(window.hView, id);
}

void LDarkThemeButtonInit(LMacWindow& window, int id)
{
    // The null of a window that is not dark goes straight through, since LViewEnableDarkTheme
    // ignores it.
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}

void LDarkThemeCheckBoxInit(LMacWindow& window, int id)
{
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}

void LDarkThemeRadioInit(LMacWindow& window, int id)
{
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}

void LDarkThemeGroupInit(LMacWindow& window, int id)
{
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}

void LDarkThemeHLineInit(LMacWindow& window, int id)
{
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}

void LDarkThemeInputInit(LMacWindow& window, int id)
{
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}

void LDarkThemeComboBoxInit(LMacWindow& window, int id)
{
    if (GtkWidget* view = LDarkThemeControlIfDark(window, id)) LViewEnableDarkTheme(view, true);
}

void LDarkThemePullDownListInit(LMacWindow& window, int id)
{
    if (!window.hView) return;
    LViewEnableDarkTheme(LDarkThemeControlIfDark(window, id), true);
}
