// Static texts: the label view, its layout flags, colours and the window operations.
#include "llib/gtk/statictext.h"

#include <gtk/gtk.h>

#include "darkcontrolsimpl.h"
#include "windowimpl.h"
#include "llib/gtk/hyperlink.h"
#include "staticsupport.h"

// --- The view ---

struct LCocoaTextStaticImpl {
    GtkLabel parent;
    LMacWindow* pWindow;  // not owned
    // Kept as the caller gave it: 1 is middle, 2 is bottom, and other values show as top but are
    // still answered unchanged by the getter.
    int vAlign;
    // While this is FALSE the three numbers below are not read, and the getter answers false with
    // zeros.
    gboolean drawsBackground;
    // Red, green and blue from 0 to 1, the range cairo takes.
    double background[3];
};

struct LCocoaTextStaticImplClass {
    GtkLabelClass parent_class;
};

// Generates the get_type function and the parent_class pointer used by draw, and binds the
// class_init and init functions below by their names.
G_DEFINE_TYPE(LCocoaTextStaticImpl, l_cocoa_text_static_impl, GTK_TYPE_LABEL)

bool LIsCocoaTextStaticImpl(GtkWidget* view)
{
    // Null and views of other classes answer false, so the functions below can pass on the result
    // of a control lookup without testing it first.
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_text_static_impl_get_type());
}

static LCocoaTextStaticImpl* LCocoaTextStaticImplGet(GtkWidget* view)
{
    return LIsCocoaTextStaticImpl(view) ? reinterpret_cast<LCocoaTextStaticImpl*>(view) : nullptr;
}

// Fills the background first and then lets GtkLabel draw, since the other order would paint over
// the text.
static gboolean l_cocoa_text_static_impl_draw(GtkWidget* widget, cairo_t* cr)
{
    LCocoaTextStaticImpl* self = reinterpret_cast<LCocoaTextStaticImpl*>(widget);
    if (self->drawsBackground) {
        // The save and restore pair keeps the fill colour from staying set in the context that the
        // label's own drawing uses next.
        cairo_save(cr);
        cairo_set_source_rgb(cr, self->background[0], self->background[1], self->background[2]);
        // GTK hands draw a context whose origin is the widget's top left corner, so the rectangle
        // starts at 0, 0 and not at the widget's position in its parent.
        cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return GTK_WIDGET_CLASS(l_cocoa_text_static_impl_parent_class)->draw(widget, cr);
}

static void l_cocoa_text_static_impl_class_init(LCocoaTextStaticImplClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    // Replaces the slot for this class alone; GtkLabel's drawing stays reachable through the
    // parent_class pointer.
    widgetClass->draw = l_cocoa_text_static_impl_draw;
    LStaticsInstallFrameSizing(widgetClass);
}

static void l_cocoa_text_static_impl_init(LCocoaTextStaticImpl* self)
{
    self->pWindow = nullptr;
    self->vAlign = 0;
    self->drawsBackground = FALSE;
    GtkLabel* label = GTK_LABEL(self);
    // Not editable, not selectable, no background; wraps at words, left and top aligned.
    gtk_label_set_selectable(label, FALSE);
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD);
    gtk_label_set_xalign(label, 0);
    gtk_label_set_yalign(label, 0);
    gtk_label_set_justify(label, GTK_JUSTIFY_LEFT);
}

// The new view has a floating reference, which the container it is added to takes over. The window
// pointer is set after construction because init runs inside g_object_new and knows no window.
GtkWidget* LCocoaTextStaticImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_text_static_impl_get_type(), nullptr));
    reinterpret_cast<LCocoaTextStaticImpl*>(view)->pWindow = window;
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaTextStaticImplSetText(GtkWidget* view, const char* text)
{
    if (!LIsCocoaTextStaticImpl(view)) return;
    // GTK takes UTF-8 only, so null or malformed text shows as an empty label and not as a partial
    // one.
    if (!text || !g_utf8_validate(text, -1, nullptr)) text = "";
    gtk_label_set_text(GTK_LABEL(view), text);
}

// The copy is told that the buffer has 260 bytes, so callers must provide at least that many. A
// view of another class gives the empty string.
void LCocoaTextStaticImplGetText(GtkWidget* view, char* buffer)
{
    if (!buffer) return;
    buffer[0] = 0;
    if (LIsCocoaTextStaticImpl(view)) LCopyUTF8Cut(buffer, 260, gtk_label_get_text(GTK_LABEL(view)));
}

void LCocoaTextStaticImplSetVAlign(GtkWidget* view, int vAlign)
{
    LCocoaTextStaticImpl* self = LCocoaTextStaticImplGet(view);
    if (!self) return;
    self->vAlign = vAlign;
    // yalign is the share of the free height placed above the text: 0 puts it at the top, 0.5 in
    // the middle and 1 at the bottom.
    gtk_label_set_yalign(GTK_LABEL(view), vAlign == 2 ? 1.0f : vAlign == 1 ? 0.5f : 0.0f);
}

int LCocoaTextStaticImplGetVAlign(GtkWidget* view)
{
    LCocoaTextStaticImpl* self = LCocoaTextStaticImplGet(view);
    return self ? self->vAlign : 0;
}

static int LStaticsChannel255(double value)
{
    // Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Values out of range
    // are then clamped, so 1.2 becomes 306 and answers 255.
    int v = int(value * 255 + 0.5);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The colour is a style rule of the view and replaces the rules it had, so a second call leaves
// the new colour alone in force. The longest rule has 32 characters and fits the buffer.
void LCocoaTextStaticImplSetTextColor(GtkWidget* view, double red, double green, double blue)
{
    if (!LIsCocoaTextStaticImpl(view)) return;
    char css[96];
    snprintf(css, sizeof css, "* { color: rgb(%d, %d, %d); }", LStaticsChannel255(red), LStaticsChannel255(green),
             LStaticsChannel255(blue));
    LStaticsSetViewCss(view, css);
    gtk_widget_queue_draw(view);
}

void LCocoaTextStaticImplSetBackground(GtkWidget* view, bool draws, double red, double green, double blue)
{
    LCocoaTextStaticImpl* self = LCocoaTextStaticImplGet(view);
    if (!self) return;
    // The colour is stored even when draws is false. Nothing but this class's draw handler paints
    // it, hence the explicit redraw.
    self->drawsBackground = draws;
    self->background[0] = red;
    self->background[1] = green;
    self->background[2] = blue;
    gtk_widget_queue_draw(view);
}

bool LCocoaTextStaticImplGetBackground(GtkWidget* view, double& red, double& green, double& blue)
{
    // Cleared before the checks, so the caller gets black and not leftovers when the answer is
    // false.
    red = green = blue = 0;
    LCocoaTextStaticImpl* self = LCocoaTextStaticImplGet(view);
    if (!self || !self->drawsBackground) return false;
    red = self->background[0];
    green = self->background[1];
    blue = self->background[2];
    return true;
}

// --- Layout flags ---

static void LStaticApplyAlign(GtkWidget* view, int align)
{
    // xalign places the text block within the frame while justify lines up the rows of a wrapped
    // text with each other, so both are set together. Values other than 0, 1 and 2 leave the label
    // as it was, which is left aligned for a new view.
    GtkLabel* label = GTK_LABEL(view);
    if (align == 0) {
        gtk_label_set_xalign(label, 0);
        gtk_label_set_justify(label, GTK_JUSTIFY_LEFT);
    } else if (align == 1) {
        gtk_label_set_xalign(label, 0.5f);
        gtk_label_set_justify(label, GTK_JUSTIFY_CENTER);
    } else if (align == 2) {
        gtk_label_set_xalign(label, 1);
        gtk_label_set_justify(label, GTK_JUSTIFY_RIGHT);
    }
}

// 1 cuts in the middle and 2 at the end. Both need the text on one line, so wrapping goes off;
// another value reverts all three settings to wrapped text.
static void LStaticApplyEllipsis(GtkWidget* view, int ellipsis)
{
    GtkLabel* label = GTK_LABEL(view);
    if (ellipsis == 1 || ellipsis == 2) {
        gtk_label_set_line_wrap(label, FALSE);
        gtk_label_set_single_line_mode(label, TRUE);
        gtk_label_set_ellipsize(label, ellipsis == 1 ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    } else {
        gtk_label_set_single_line_mode(label, FALSE);
        gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_NONE);
        gtk_label_set_line_wrap(label, TRUE);
    }
}

// --- Dark theme ---

void LDarkThemeStaticInit(LWindow& window, int id, const LStaticFlags&, LGuiColor text, const LGuiBrush& background,
                          LGuiColor)
{
    if (!window.IsDarkThemeOn()) return;
    // The view is found by its id, so it must already have its tag and be in the window when this
    // runs.
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id);
    if (!LIsCocoaTextStaticImpl(view)) return;
    LStaticsMarkDark(view);
    LCocoaTextStaticImplSetTextColor(view, LGuiColorComponent(text.red), LGuiColorComponent(text.green),
                                     LGuiColorComponent(text.blue));
    LCocoaTextStaticImplSetBackground(view, true, LGuiColorComponent(background.colour.red),
                                      LGuiColorComponent(background.colour.green),
                                      LGuiColorComponent(background.colour.blue));
}

// White text on the dark window's grey; off, the toolkit's own colours again.
static void LStaticDarkEnable(GtkWidget* view, bool on)
{
    if (!LIsCocoaTextStaticImpl(view)) return;
    if (on) {
        LCocoaTextStaticImplSetTextColor(view, 1, 1, 1);
        // 75 is 0x4B, the same grey that LStaticDarkSetUp passes as 0x4B00, so switching the theme
        // on later looks like creating the control in a dark window.
        LCocoaTextStaticImplSetBackground(view, true, 75 / 255.0, 75 / 255.0, 75 / 255.0);
    } else {
        // A view has one set of own rules, so this also drops a colour given through
        // SetStaticTextColor.
        LStaticsSetViewCss(view, nullptr);
        LCocoaTextStaticImplSetBackground(view, false, 0, 0, 0);
    }
}

// Static texts need no more than the switching function; the other hooks stay empty.
static const LDarkThemeClassHooks kLStaticDarkHooks = {LStaticDarkEnable, nullptr, false, nullptr,
                                                       nullptr,           nullptr, nullptr, nullptr};
// The variable exists for its initializer, which registers the hooks at program start. The
// get_type function itself is passed, not its result, so this line does not call it.
[[maybe_unused]] static const bool sLStaticDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_text_static_impl_get_type, &kLStaticDarkHooks);

static void LStaticDarkSetUp(LMacWindow& window, int id, const LStaticFlags& flags)
{
    if (!window.IsDarkThemeOn()) return;
    // Components have 16 bits with the 8-bit value in the high byte: 255 is 0xFF00.
    const LGuiColor white(0xFF00, 0xFF00, 0xFF00);
    const LGuiSolidBrush grey(LGuiColor(0x4B00, 0x4B00, 0x4B00));
    LDarkThemeStaticInit(static_cast<LWindow&>(window), id, flags, white, grey, white);
}

// --- Window operations ---

// One line of the window's character height.
static double LStaticLineHeight(const LMacWindow& window)
{
    // A height of 17 gives 20.91, which rounds to 21.
    return int(1.23 * window.fCharHeightPixels + 0.5);
}

void LMacWindow::AddStatic(int id, const char* text)
{
    if (!hView) return;
    // The caller gave no place, so the view starts at y -300, 8 wide and one line high.
    GtkWidget* view = LCocoaTextStaticImplNew(0, -300, 8, LStaticLineHeight(*this), this);
    LCocoaViewCategory::setTag(view, id);
    LCocoaTextStaticImplSetText(view, text);
    // On false the view has already been destroyed and must not be touched again. The dark set-up
    // comes after the add because it looks the view up by id.
    if (!LStaticsAddToContentView(*this, view, false)) return;
    LStaticDarkSetUp(*this, id, LStaticFlags());
}

void LMacWindow::AddStatic(int id, const LStaticFlags& flags)
{
    AddStatic(id, "", flags);
}

void LMacWindow::AddStatic(int id, const char* text, const LStaticFlags& flags)
{
    if (!hView) return;
    GtkWidget* view = LCocoaTextStaticImplNew(0, -300, 8, LStaticLineHeight(*this), this);
    LCocoaViewCategory::setTag(view, id);
    LCocoaTextStaticImplSetText(view, text);
    // A new label is left aligned, top aligned and wrapped; the flags change that before the view
    // is shown.
    LStaticApplyAlign(view, flags.nAlign);
    LCocoaTextStaticImplSetVAlign(view, flags.nVertAlign);
    LStaticApplyEllipsis(view, flags.nEllipsis);
    if (!LStaticsAddToContentView(*this, view, false)) return;
    LStaticDarkSetUp(*this, id, flags);
}

void LMacWindow::AddStatic(int id, const char* text, const LStaticFlags& flags, int x, int y, int w, int h)
{
    if (!hView) return;
    // The alignment changes its arguments in place, so the whole numbers are copied to doubles
    // first.
    double fx = x, fy = y, fw = w, fh = h;
    LStaticsAlignRect(GetBackingScaleFactor(), fx, fy, fw, fh);
    GtkWidget* view = LCocoaTextStaticImplNew(fx, fy, fw, fh, this);
    LCocoaViewCategory::setTag(view, id);
    LCocoaTextStaticImplSetText(view, text);
    LStaticApplyAlign(view, flags.nAlign);
    LStaticApplyEllipsis(view, flags.nEllipsis);
    if (!LStaticsAddToContentView(*this, view, false)) return;
    LStaticDarkSetUp(*this, id, flags);
}

void LMacWindow::SetStaticText(int id, const char* text)
{
    // An id that belongs to another kind of control is ignored by the class check in the setter.
    LCocoaTextStaticImplSetText(GetControlHandle(hView, id), text);
}

// Reads static texts, hyperlinks and buttons alike; another kind of control leaves the buffer
// empty. The buffer needs at least 260 bytes, as the static text copy assumes that size.
char* LMacWindow::GetStaticText(int id, char* buffer)
{
    if (!buffer) return buffer;
    buffer[0] = 0;
    GtkWidget* view = GetControlHandle(hView, id);
    if (LIsCocoaTextStaticImpl(view))
        LCocoaTextStaticImplGetText(view, buffer);
    else if (LIsCocoaHyperLinkImpl(view))
        LCocoaHyperLinkImplGetText(view, buffer);
    else if (LIsCocoaButtonImpl(view))
        LCocoaButtonImplGetText(view, buffer);
    return buffer;
}

void LMacWindow::SetStaticTextColor(int id, const LGuiColor& colour)
{
    LCocoaTextStaticImplSetTextColor(GetControlHandle(hView, id), LGuiColorComponent(colour.red),
                                     LGuiColorComponent(colour.green), LGuiColorComponent(colour.blue));
}

void LMacWindow::SetStaticTextBackgroundColor(int id, const LGuiBrush& brush)
{
    // A brush with alpha 0 turns the background off; above 0 it is painted fully opaque, as the
    // alpha itself is not passed on.
    LCocoaTextStaticImplSetBackground(GetControlHandle(hView, id), brush.colour.alpha > 0,
                                      LGuiColorComponent(brush.colour.red), LGuiColorComponent(brush.colour.green),
                                      LGuiColorComponent(brush.colour.blue));
}
