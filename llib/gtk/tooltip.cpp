// The tip window: measuring, placing around a point or a control, drawing, showing and hiding.
#include "llib/gtk/tooltip.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "llib/gtk/window.h"

// --- Places and arrow sides ---

int LTooltipArrowSideForPlace(int place)
{
    // Indexed by place, giving the side where BuildPath draws the arrow. It has to agree with
    // LTooltipPlaceOffset: place 4 puts the tip above the anchor, so its arrow is side 4, the
    // middle of the bottom edge. An unknown place gives 0, no arrow.
    static const int kLTooltipSides[8] = {3, 1, 2, 6, 4, 5, 7, 8};
    return place >= 0 && place < 8 ? kLTooltipSides[place] : 0;
}

// The frame origin's offset from the anchor for a tip of size (w, h), y downward.
static void LTooltipPlaceOffset(int place, double w, double h, double& dx, double& dy)
{
    // The arrow's point lands on the anchor. At place 4 a tip of 100 by 40 with its anchor at
    // (200, 300) starts at (150, 260), so the middle of its bottom edge is at the anchor.
    dx = dy = 0;
    switch (place) {
    case 0: break;
    case 1: dx = -w / 2; break;
    case 2: dx = -w; break;
    case 3: dy = -h; break;
    case 4: dx = -w / 2; dy = -h; break;
    case 5: dx = -w; dy = -h; break;
    case 6: dy = -h / 2; break;
    case 7: dx = -w; dy = -h / 2; break;
    default: break;
    }
}

// The main screen in points.
static GdkRectangle LTooltipMainScreen()
{
    GdkRectangle frame = {0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return frame;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display need not name a primary monitor; the first one stands in then. With none at all
    // the rectangle stays empty, and no tip with a size fits in it.
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) gdk_monitor_get_geometry(monitor, &frame);
    return frame;
}

// The screen of a view's window, else the main screen.
static GdkRectangle LTooltipScreenOf(GtkWidget* view)
{
    GdkDisplay* display = gdk_display_get_default();
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    // A widget has a GDK window only once it is realized, so the state is tested before the
    // monitor is looked up.
    GdkWindow* window = top && gtk_widget_get_realized(top) ? gtk_widget_get_window(top) : nullptr;
    if (display && window) {
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, window)) {
            GdkRectangle frame;
            gdk_monitor_get_geometry(monitor, &frame);
            return frame;
        }
    }
    return LTooltipMainScreen();
}

// --- Construction ---

LCocoaTooltipImpl::LCocoaTooltipImpl(const char* text, int bubbleTipShape)
{
    // Shape 1 is the bubble with an arrow and round corners. Any other value gives a plain box,
    // and its arrow size of 0 lets the size calculations run unchanged for both.
    bBubble = bubbleTipShape == 1;
    fArrowSize = bBubble ? 7 : 0;
    fTextMargin = bBubble ? 5 : 2;
    fCornerRadius = bBubble ? 3 : 0;
    iArrowSide = bBubble ? 1 : 0;
    if (text && g_utf8_validate(text, -1, nullptr)) strText = text;
}

LCocoaTooltipImpl::~LCocoaTooltipImpl()
{
    // hide stops the timer and takes the tip off the shown list, both of which hold a bare pointer
    // to it. The panel goes last, because hide and setParentWindow still use it.
    hide();
    setParentWindow(nullptr);
    // GTK would otherwise write null into this member when the control goes away, after the memory
    // has been freed.
    if (pControl) g_object_remove_weak_pointer(G_OBJECT(pControl), reinterpret_cast<gpointer*>(&pControl));
    if (pPanel) gtk_widget_destroy(pPanel);
}

// Creates the popup window at first need. Methods that use pPanel call this first or test the
// pointer.
void LCocoaTooltipImpl::EnsurePanel()
{
    if (pPanel) return;
    pPanel = gtk_window_new(GTK_WINDOW_POPUP);
    GtkWindow* window = GTK_WINDOW(pPanel);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_widget_set_app_paintable(pPanel, TRUE);
    if (GdkScreen* screen = gtk_widget_get_screen(pPanel)) {
        // A visual with an alpha channel is what allows the area around the bubble to be
        // see-through.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(pPanel, visual);
    }
    // The parent may have been set before the panel existed. Later changes are passed on by
    // setParentWindow.
    if (pParent) gtk_window_set_transient_for(window, GTK_WINDOW(pParent));
    // Clicks go through the tip to what lies below.
    g_signal_connect(pPanel, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         cairo_region_t* empty = cairo_region_create();
                         gdk_window_input_shape_combine_region(gtk_widget_get_window(widget), empty, 0, 0);
                         cairo_region_destroy(empty);
                     }),
                     nullptr);
    g_signal_connect(pPanel, "draw", G_CALLBACK(OnDraw), this);
}

// --- Text ---

void LCocoaTooltipImpl::setText(const char* text)
{
    // Null leaves the old text, whereas malformed UTF-8 empties it, because Pango needs valid
    // text.
    if (!text) return;
    if (!g_utf8_validate(text, -1, nullptr)) text = "";
    strText = text;
    // A frame with a size means the tip has been placed before, so it is measured again around the
    // same anchor. Before the first move there is no anchor to use.
    if (hasText() && fFrameW >= 1 && fFrameH >= 1) UpdateTooltip();
}

// Takes effect at the next measurement and does not resize a tip that is already placed, so set it
// before the text and the move.
void LCocoaTooltipImpl::setFontSizePts(double size)
{
    if (size > 0) fFontSize = size;
}

void LCocoaTooltipImpl::setMaxWidthPts(double w)
{
    // The given width includes both margins: 200 with a margin of 5 leaves 190 for the text. A
    // width with no room for text is ignored.
    if (w > 2 * fTextMargin) fMaxTextWidth = w - 2 * fTextMargin;
}

// Measuring and drawing both go through this function with the same arguments, so lines break at
// the same places and the text fills the size computed for it. The caller releases the layout.
static PangoLayout* LTooltipLayout(const char* text, double fontSize, double maxWidth)
{
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Without metric hinting the glyph widths are not rounded to pixels, so the text measures the
    // same whatever surface it is drawn on.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(font, fontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, int(maxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

void LCocoaTooltipImpl::MeasureText(double& w, double& h)
{
    w = h = 0;
    if (!hasText()) return;
    PangoLayout* layout = LTooltipLayout(strText.GetBuffer(), fFontSize, fMaxTextWidth);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Pango units are rounded up to whole points before the margins are added: a text 83.2 wide
    // with margins of 5 gives 84 + 10 = 94.
    w = std::ceil(double(logical.width) / PANGO_SCALE) + 2 * fTextMargin;
    h = std::ceil(double(logical.height) / PANGO_SCALE) + 2 * fTextMargin;
}

// Adds the arrow's room on the sides where it sticks out. A body of 94 by 27 with an arrow of 7
// becomes 94 by 34 for top or bottom, 101 by 34 for a corner, and 101 by 27 for left or right.
void LCocoaTooltipImpl::getSizeWithArrow(int side, double& w, double& h)
{
    MeasureText(w, h);
    if (!hasText()) return;
    const double a = fArrowSize;
    switch (side) {
    case 1:
    case 4: h += a; break;
    case 2:
    case 3:
    case 5:
    case 6: w += a; h += a; break;
    case 7:
    case 8: w += a; break;
    default: break;
    }
}

void LCocoaTooltipImpl::getFrame(double& x, double& y, double& w, double& h) const
{
    x = fFrameX;
    y = fFrameY;
    w = fFrameW;
    h = fFrameH;
}

// --- Placement ---

bool LCocoaTooltipImpl::IsFit(int place)
{
    double w, h, dx, dy;
    getSizeWithArrow(LTooltipArrowSideForPlace(place), w, h);
    LTooltipPlaceOffset(place, w, h, dx, dy);
    const double x = fAnchorX + dx;
    const double y = fAnchorY + dy;
    const GdkRectangle screen = LTooltipMainScreen();
    return x >= screen.x && y >= screen.y && x + w <= screen.x + screen.width && y + h <= screen.y + screen.height;
}

void LCocoaTooltipImpl::UpdateTooltip()
{
    // The arrow follows the place and has to be known before the size is taken.
    iArrowSide = bBubble ? LTooltipArrowSideForPlace(iPlace) : 0;
    double w, h, dx, dy;
    getSizeWithArrow(iArrowSide, w, h);
    LTooltipPlaceOffset(iPlace, w, h, dx, dy);
    fFrameX = fAnchorX + dx;
    fFrameY = fAnchorY + dy;
    fFrameW = w;
    fFrameH = h;
    EnsurePanel();
    // GTK windows cannot be smaller than 1 by 1, and rounding up keeps a fractional size from
    // being cut off.
    const int pw = w >= 1 ? int(std::ceil(w)) : 1;
    const int ph = h >= 1 ? int(std::ceil(h)) : 1;
    gtk_widget_set_size_request(pPanel, pw, ph);
    gtk_window_resize(GTK_WINDOW(pPanel), pw, ph);
    gtk_window_move(GTK_WINDOW(pPanel), int(std::lround(fFrameX)), int(std::lround(fFrameY)));
    // Without a compositor the panel cannot be see-through: it takes the body's shape.
    GdkScreen* screen = gtk_widget_get_screen(pPanel);
    if (screen && !gdk_screen_is_composited(screen)) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, pw, ph);
        cairo_t* cr = cairo_create(mask);
        double tx, ty;
        // Reads fFrameW and fFrameH, so it has to come after they are set above.
        BuildPath(cr, tx, ty);
        // The fill gives the body and the stroke adds the outline's width, so the border is not
        // clipped from the shape.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
        gtk_widget_shape_combine_region(pPanel, region);
        cairo_region_destroy(region);
        cairo_surface_destroy(mask);
    }
    gtk_widget_queue_draw(pPanel);
}

void LCocoaTooltipImpl::moveToPoint(double x, double y, bool topLeftOrigin)
{
    if (!hasText()) return;
    // Otherwise y counts upward from the bottom of the screen: on a screen 1080 high that starts
    // at 0, y = 100 becomes 980.
    if (!topLeftOrigin) {
        const GdkRectangle screen = LTooltipScreenOf(pControl);
        y = screen.y + screen.height - y;
    }
    fAnchorX = x;
    fAnchorY = y;
    // The current place is kept while it fits, which stops a moving tip from jumping between
    // sides. Otherwise places 0 to 5 are tried in order; 6 and 7, beside the anchor, are not tried
    // here. If none fits, place 0 is used even though it runs off the screen.
    if (!IsFit(iPlace)) {
        int chosen = 0;
        for (int place = 0; place <= 5; ++place) {
            if (place == iPlace) continue;
            if (IsFit(place)) {
                chosen = place;
                break;
            }
        }
        iPlace = chosen;
    }
    UpdateTooltip();
}

// The weak pointer makes GTK set pControl to null when the control is finalized. Returning early
// for the same control keeps it from being registered twice, since each registration needs its own
// removal.
void LCocoaTooltipImpl::RecordControl(GtkWidget* control)
{
    if (pControl == control) return;
    if (pControl) g_object_remove_weak_pointer(G_OBJECT(pControl), reinterpret_cast<gpointer*>(&pControl));
    pControl = control;
    if (pControl) g_object_add_weak_pointer(G_OBJECT(pControl), reinterpret_cast<gpointer*>(&pControl));
}

// The screen point of a point of the control (points); false while it is not on the screen.
static bool LTooltipControlToScreen(GtkWidget* control, double px, double py, double& x, double& y)
{
    // Set first, so a caller that ignores a false result still has defined values, namely the
    // point it passed in.
    x = px;
    y = py;
    GtkWidget* top = gtk_widget_get_toplevel(control);
    // gtk_widget_get_toplevel returns the topmost ancestor even if that is no window, hence the
    // last test.
    if (!top || !gtk_widget_get_realized(top) || !gtk_widget_is_toplevel(top)) return false;
    int tx = 0, ty = 0, ox = 0, oy = 0;
    if (!gtk_widget_translate_coordinates(control, top, 0, 0, &tx, &ty)) {
        // A hidden control (an anchor that is never shown) keeps its frame in its parent.
        GtkWidget* parent = gtk_widget_get_parent(control);
        double fx = 0, fy = 0, fw = 0, fh = 0;
        if (!parent || gtk_widget_get_visible(control) || !LViewGetFrame(control, fx, fy, fw, fh)) return false;
        // Repeats the search from the parent. For a hidden control at (30, 40) in its parent, the
        // point (5, 5) becomes the parent's point (35, 45).
        return LTooltipControlToScreen(parent, fx + px, fy + py, x, y);
    }
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    x = ox + tx + px;
    y = oy + ty + py;
    return true;
}

void LCocoaTooltipImpl::moveToPointAtControl(double x, double y, GtkWidget* control)
{
    if (!hasText() || !control) return;
    RecordControl(control);
    double sx, sy;
    (void)LTooltipControlToScreen(control, x, y, sx, sy);
    moveToPoint(sx, sy, true);
}

void LCocoaTooltipImpl::moveToControl(GtkWidget* control)
{
    if (!hasText() || !control) return;
    RecordControl(control);
    // The control's rectangle on the screen.
    GtkAllocation allocation;
    gtk_widget_get_allocation(control, &allocation);
    // GTK reports 1 by 1 for a widget that has not been laid out yet, so that size counts as none
    // and the anchors fall together on one point.
    double w = allocation.width > 1 ? allocation.width : 0;
    double h = allocation.height > 1 ? allocation.height : 0;
    double fx = 0, fy = 0;
    // A hidden control has no current allocation to rely on, so its stored frame supplies the
    // size. The position still comes from LTooltipControlToScreen.
    if (!gtk_widget_get_visible(control)) (void)LViewGetFrame(control, fx, fy, w, h);
    double x = 0, y = 0;
    (void)LTooltipControlToScreen(control, 0, 0, x, y);
    struct Try {
        double ax, ay;
        int place;
    };
    // Below, above, left, right; y grows downward.
    const Try kTries[4] = {{x + w / 2, y + h, 1}, {x + w / 2, y, 4}, {x, y + h / 2, 7}, {x + w, y + h / 2, 6}};
    for (const Try& t : kTries) {
        // For a control at (100, 200) of 80 by 20 the anchors are (140, 220) below, (140, 200)
        // above, (100, 210) left and (180, 210) right. The anchor is set before IsFit, which reads
        // it.
        fAnchorX = t.ax;
        fAnchorY = t.ay;
        iPlace = t.place;
        if (IsFit(t.place)) {
            UpdateTooltip();
            return;
        }
    }
    // Place 6, the last tried, stays when it fits at the centre.
    moveToPoint(x + w / 2, y + h / 2, true);
}

// --- Showing and hiding ---

// Shown tips, hidden by any button press in a window of the program.
static std::vector<LCocoaTooltipImpl*>& LTooltipShownList()
{
    static std::vector<LCocoaTooltipImpl*> shown;
    return shown;
}

static gboolean LTooltipButtonHook(GSignalInvocationHint*, guint, const GValue*, gpointer)
{
    // A copy, because hide erases the tip from the list and would upset a loop over the list
    // itself.
    const std::vector<LCocoaTooltipImpl*> shown = LTooltipShownList();
    for (LCocoaTooltipImpl* tip : shown) tip->hide();
    return TRUE;  // stays installed
}

static void LTooltipInstallButtonHook()
{
    static bool installed = false;
    if (installed) return;
    const guint signal = g_signal_lookup("button-press-event", GTK_TYPE_WIDGET);
    // The flag stays false when the signal is not registered yet, so the next show tries again.
    // Once it is set, no second hook is added.
    if (!signal) return;
    g_signal_add_emission_hook(signal, 0, LTooltipButtonHook, nullptr, nullptr);
    installed = true;
}

// In milliseconds and shared by all tips. show reads it when it starts the timer, so a change does
// not touch a timer already running.
static unsigned int sLTooltipAutoHideMs = 10000;

void LCocoaTooltipImpl::setAutoHideMilliseconds(unsigned int ms)
{
    sLTooltipAutoHideMs = ms;
}

unsigned int LCocoaTooltipImpl::autoHideMilliseconds()
{
    return sLTooltipAutoHideMs;
}

void LCocoaTooltipImpl::setParentWindow(GtkWidget* window)
{
    GtkWidget* top = window ? gtk_widget_get_toplevel(window) : nullptr;
    // An unattached widget has a topmost ancestor that is no GtkWindow, and a tip cannot belong to
    // that, so it counts as no parent.
    if (top && !GTK_IS_WINDOW(top)) top = nullptr;
    if (top == pParent) return;
    // The handler is disconnected while the old parent is still referenced; after the unref the
    // object may be gone.
    ObserveParent(false);
    if (pParent) g_object_unref(pParent);
    // The reference keeps pParent valid memory even after the window has been destroyed by GTK.
    pParent = top ? GTK_WIDGET(g_object_ref(top)) : nullptr;
    if (pPanel) gtk_window_set_transient_for(GTK_WINDOW(pPanel), pParent ? GTK_WINDOW(pParent) : nullptr);
    if (pParent)
        ulActiveHandler = g_signal_connect(pParent, "notify::is-active", G_CALLBACK(OnParentActive), this);
}

void LCocoaTooltipImpl::ObserveParent(bool on)
{
    if (!pParent) return;
    if (!on) {
        // A destroyed parent has lost its handlers already.
        if (ulActiveHandler && g_signal_handler_is_connected(pParent, ulActiveHandler))
            g_signal_handler_disconnect(pParent, ulActiveHandler);
        ulActiveHandler = 0;
    }
}

void LCocoaTooltipImpl::OnParentActive(void* object, void*, void* data)
{
    auto* self = static_cast<LCocoaTooltipImpl*>(data);
    // The signal comes for gaining and for losing activity, and the tip is hidden on the loss.
    if (!gtk_window_is_active(GTK_WINDOW(object))) self->hide();
}

int LCocoaTooltipImpl::OnTimer(void* data)
{
    auto* self = static_cast<LCocoaTooltipImpl*>(data);
    // Cleared before hide, which would otherwise try to remove the timer that is running right
    // now. The return value ends it.
    self->uTimer = 0;
    self->hide();
    return G_SOURCE_REMOVE;
}

// Does nothing until setParentWindow has given a visible parent and the text is set. The moves
// call it after placing the tip, so the panel appears at its final position.
void LCocoaTooltipImpl::show()
{
    // A tip without text has nothing to show.
    if (!pParent || !gtk_widget_get_visible(pParent) || !hasText()) return;
    EnsurePanel();
    // Showing again restarts the full time instead of leaving two timers running.
    if (uTimer) g_source_remove(uTimer);
    uTimer = g_timeout_add(sLTooltipAutoHideMs, reinterpret_cast<GSourceFunc>(OnTimer), this);
    // Presses on the parent's own surface reach the program too.
    gtk_widget_add_events(pParent, GDK_BUTTON_PRESS_MASK);
    LTooltipInstallButtonHook();
    std::vector<LCocoaTooltipImpl*>& shown = LTooltipShownList();
    // A tip is listed once however often it is shown, and hide takes it out.
    if (std::find(shown.begin(), shown.end(), this) == shown.end()) shown.push_back(this);
    gtk_widget_show(pPanel);
    bIsShown = true;
}

// May be called at any time, also for a tip that was never shown: the timer and panel are tested,
// and erasing an absent tip changes nothing.
void LCocoaTooltipImpl::hide()
{
    bIsShown = false;
    if (uTimer) g_source_remove(uTimer);
    uTimer = 0;
    if (pPanel) gtk_widget_hide(pPanel);
    std::vector<LCocoaTooltipImpl*>& shown = LTooltipShownList();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

// --- Drawing ---

// The body as a rounded rectangle around the text area, with the arrow in the bubble shape;
// (tx, ty) receives the text area's origin.
void LCocoaTooltipImpl::BuildPath(void* context, double& tx, double& ty)
{
    cairo_t* cr = static_cast<cairo_t*>(context);
    const double a = fArrowSize;
    const int side = iArrowSide;
    tx = ty = 0;  // the text area's origin by arrow side
    if (side == 1 || side == 2) ty = a;
    else if (side == 3) tx = ty = a;
    else if (side == 6 || side == 7) tx = a;
    double cw, ch;
    MeasureText(cw, ch);
    const double dx = 0, dy = 0, dw = fFrameW, dh = fFrameH;
    // The half point inset keeps a line one wide inside the body's edge. A body of 94 by 27 with
    // the arrow on top starts at (0.5, 7.5) and is 93 by 26.
    const double bx = tx + 0.5, by = ty + 0.5, bw = cw - 1, bh = ch - 1;

    const double r = fCornerRadius;
    cairo_new_path(cr);
    if (r > 0) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, bx + bw - r, by + r, r, -M_PI / 2, 0);
        cairo_arc(cr, bx + bw - r, by + bh - r, r, 0, M_PI / 2);
        cairo_arc(cr, bx + r, by + bh - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, bx + r, by + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, bx, by, bw, bh);
    }
    if (bBubble && side >= 1 && side <= 8) {
        // Three points as x and y pairs: one end of the arrow's base, the point at the frame's
        // edge, the other end. For that body of 94 by 27 with side 1 they are (40, 7.5), (47, 0)
        // and (54, 7.5).
        double p[6] = {0, 0, 0, 0, 0, 0};
        switch (side) {
        case 1: p[0] = bx + bw / 2 - a; p[1] = by; p[2] = bx + bw / 2; p[3] = dy; p[4] = bx + bw / 2 + a; p[5] = by; break;
        case 2: p[0] = bx + bw - a; p[1] = by; p[2] = dx + dw; p[3] = dy; p[4] = bx + bw; p[5] = by + a; break;
        case 3: p[0] = bx; p[1] = by + a; p[2] = dx; p[3] = dy; p[4] = bx + a; p[5] = by; break;
        case 4: p[0] = bx + bw / 2 - a; p[1] = by + bh; p[2] = bx + bw / 2; p[3] = dy + dh; p[4] = bx + bw / 2 + a; p[5] = by + bh; break;
        case 5: p[0] = bx + bw; p[1] = by + bh - a; p[2] = dx + dw; p[3] = dy + dh; p[4] = bx + bw - a; p[5] = by + bh; break;
        case 6: p[0] = bx + a; p[1] = by + bh; p[2] = dx; p[3] = dy + dh; p[4] = bx; p[5] = by + bh - a; break;
        case 7: p[0] = bx; p[1] = by + bh / 2 - a; p[2] = dx; p[3] = by + bh / 2; p[4] = bx; p[5] = by + bh / 2 + a; break;
        case 8: p[0] = bx + bw; p[1] = by + bh / 2 - a; p[2] = dx + dw; p[3] = by + bh / 2; p[4] = bx + bw; p[5] = by + bh / 2 + a; break;
        default: break;
        }
        // The triangle is left open on purpose of the outline: filling closes it by itself, while
        // a stroke draws just the two slanting edges.
        cairo_move_to(cr, p[0], p[1]);
        cairo_line_to(cr, p[2], p[3]);
        cairo_line_to(cr, p[4], p[5]);
    }
}


// The theme's colour of control shadows (its border colour), else a mid grey.
static GdkRGBA LTooltipShadowColour(GtkWidget* panel)
{
    GdkRGBA colour = {0.55, 0.55, 0.55, 1};
    GtkStyleContext* style = panel ? gtk_widget_get_style_context(panel) : nullptr;
    if (style && !gtk_style_context_lookup_color(style, "borders", &colour) &&
        !gtk_style_context_lookup_color(style, "unfocused_borders", &colour))
        colour = GdkRGBA{0.55, 0.55, 0.55, 1};
    return colour;
}

int LCocoaTooltipImpl::OnDraw(GtkWidget*, void* context, void* data)
{
    auto* self = static_cast<LCocoaTooltipImpl*>(data);
    cairo_t* cr = static_cast<cairo_t*>(context);
    cairo_save(cr);
    // SOURCE replaces the pixels instead of blending, which is how a fully transparent colour can
    // clear the panel. The save and restore bring back normal blending for the rest.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (!self->hasText()) return TRUE;

    double tx = 0, ty = 0;
    self->BuildPath(cr, tx, ty);
    // A corner arrow overlaps the rounded body. Winding fills both as one shape, where the
    // even-odd rule would leave a hole in the overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr, 235 / 255.0, 235 / 255.0, 235 / 255.0);
    // Preserving the path lets the stroke below outline the same shape, on top of the fill.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    const GdkRGBA shadow = LTooltipShadowColour(self->pPanel);
    cairo_set_source_rgb(cr, shadow.red, shadow.green, shadow.blue);
    cairo_stroke(cr);

    PangoLayout* layout = LTooltipLayout(self->strText.GetBuffer(), self->fFontSize, self->fMaxTextWidth);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The origin from BuildPath already leaves room for an arrow at the top or left, so only the
    // margin is added.
    cairo_move_to(cr, tx + self->fTextMargin, ty + self->fTextMargin);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return TRUE;
}
