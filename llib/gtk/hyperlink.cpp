// Hyperlinks: the link view, its colours and URL, and the window operations.
#include "llib/gtk/hyperlink.h"

#include <gtk/gtk.h>

#include <cstring>

#include "staticsupport.h"

// --- The view ---

struct LCocoaHyperLinkImpl {
    // Has to stay the first member: GObject treats the address of the instance as that of its
    // parent type, and the casts in this code rely on it.
    GtkLabel parent;
    LMacWindow* pWindow;  // not owned
    char* url;            // owned; null without URL
    // Red, green and blue from 0 to 1.
    double urlColor[3];
    gboolean bUnderLine;
    gboolean bEnabled;
    gboolean acceptsFirstResponder;
};

struct LCocoaHyperLinkImplClass {
    GtkLabelClass parent_class;
};

// Generates the type getter and the parent_class pointer through which the overrides below chain
// up; it binds the _init and _class_init functions by their names.
G_DEFINE_TYPE(LCocoaHyperLinkImpl, l_cocoa_hyper_link_impl, GTK_TYPE_LABEL)

bool LIsCocoaHyperLinkImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_hyper_link_impl_get_type());
}

// The checked cast behind most setters and getters: a null view or one of another type gives null,
// and they then change nothing.
static LCocoaHyperLinkImpl* LCocoaHyperLinkImplGet(GtkWidget* view)
{
    return LIsCocoaHyperLinkImpl(view) ? reinterpret_cast<LCocoaHyperLinkImpl*>(view) : nullptr;
}

static bool LHyperLinkDefaultOpener(GtkWidget* view, const char* url)
{
    // A view that is not yet placed in a window is its own toplevel, so the result is tested with
    // GTK_IS_WINDOW before it serves as parent.
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    GError* error = nullptr;
    // The time of the user's click lets the window manager bring the browser to the front.
    bool opened = gtk_show_uri_on_window(top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, url,
                                         gtk_get_current_event_time(), &error);
    if (error) g_error_free(error);
    return opened;
}

// Shared by all links of the process. It is never null, because the setter swaps null for the
// default, so the click handler calls it without a test.
static LHyperLinkURLOpener gLHyperLinkOpener = LHyperLinkDefaultOpener;

LHyperLinkURLOpener LCocoaHyperLinkImplSetURLOpener(LHyperLinkURLOpener opener)
{
    // The former opener is returned so that a caller can put it back later.
    LHyperLinkURLOpener previous = gLHyperLinkOpener;
    gLHyperLinkOpener = opener ? opener : LHyperLinkDefaultOpener;
    return previous;
}

// Colours of the link: enabled and disabled, light and dark.
static void LHyperLinkStateColor(LCocoaHyperLinkImpl* self, bool enabled, double rgb[3])
{
    // A link without a window gets the light colours.
    bool dark = self->pWindow && self->pWindow->IsDarkThemeOn();
    if (enabled) {
        rgb[0] = dark ? 141 / 255.0 : 0;
        rgb[1] = dark ? 178 / 255.0 : 0;
        rgb[2] = dark ? 229 / 255.0 : 238 / 255.0;
    } else if (dark) {
        rgb[0] = rgb[1] = rgb[2] = 160 / 255.0;
    } else {
        GdkRGBA colour;
        GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(self));
        // The insensitive state holds only between save and restore, so the colour can be read
        // without changing how the widget itself is styled.
        gtk_style_context_save(context);
        gtk_style_context_set_state(context, GTK_STATE_FLAG_INSENSITIVE);
        gtk_style_context_get_color(context, GTK_STATE_FLAG_INSENSITIVE, &colour);
        gtk_style_context_restore(context);
        rgb[0] = colour.red;
        rgb[1] = colour.green;
        rgb[2] = colour.blue;
    }
}

// Replaces the label's whole attribute list, so an underline from an earlier call disappears
// unless it is asked for again. The cast is unchecked: callers must pass a link view.
static void LHyperLinkApplyAttributes(GtkWidget* view, bool underline)
{
    LCocoaHyperLinkImpl* self = reinterpret_cast<LCocoaHyperLinkImpl*>(view);
    PangoAttrList* list = pango_attr_list_new();
    // Pango wants 16 bits a channel: 238/255 becomes 61166 and 1.0 becomes 65535. Values outside 0
    // to 1 would not fit.
    pango_attr_list_insert(list, pango_attr_foreground_new(guint16(self->urlColor[0] * 65535 + 0.5),
                                                           guint16(self->urlColor[1] * 65535 + 0.5),
                                                           guint16(self->urlColor[2] * 65535 + 0.5)));
    if (underline) pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    gtk_label_set_attributes(GTK_LABEL(view), list);
    // The label took its own reference to the list, so this one is released.
    pango_attr_list_unref(list);
    gtk_widget_queue_draw(view);
}

static gboolean LHyperLinkButtonPress(GtkWidget* view, GdkEventButton* event, gpointer)
{
    // GTK adds events of other types for double and triple clicks after the plain presses; passing
    // them over keeps them from causing a further opening.
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    LCocoaHyperLinkImpl* self = reinterpret_cast<LCocoaHyperLinkImpl*>(view);
    // Edit focus is given up for a press of any button, on a disabled link too, which is why this
    // stands before the tests below.
    LCocoaViewCategory::loseEditControlFocus(view);
    if (event->button != 1) return FALSE;
    // TRUE ends the event here, so a click on a disabled link does not go on to the parent
    // widgets.
    if (!self->bEnabled) return TRUE;
    if (self->url) {
        // The command goes nowhere: a link with a URL only opens it.
        (void)gLHyperLinkOpener(view, self->url);
        return TRUE;
    }
    // Without a URL the link acts like a button: its tag, the control id given by LHyperLinkAdd,
    // is sent as a command.
    LCocoaViewCategory::sendCommand(view, LCocoaViewCategory::tag(view), 0, static_cast<LWindow*>(self->pWindow));
    return TRUE;
}

static void l_cocoa_hyper_link_impl_realize(GtkWidget* widget)
{
    // The label is realized before its input window; unrealize undoes the two in the opposite
    // order, and map and unmap pair up in the same way.
    GTK_WIDGET_CLASS(l_cocoa_hyper_link_impl_parent_class)->realize(widget);
    LStaticsInputWindowRealize(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                           GDK_LEAVE_NOTIFY_MASK);
    LCocoaHyperLinkImpl* self = reinterpret_cast<LCocoaHyperLinkImpl*>(widget);
    // The enabled flag may have changed before the widget was realized, so the cursor is derived
    // from it here.
    LStaticsInputWindowSetCursor(widget, self->bEnabled ? "pointer" : nullptr);
}

static void l_cocoa_hyper_link_impl_unrealize(GtkWidget* widget)
{
    LStaticsInputWindowUnrealize(widget);
    GTK_WIDGET_CLASS(l_cocoa_hyper_link_impl_parent_class)->unrealize(widget);
}

static void l_cocoa_hyper_link_impl_map(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(l_cocoa_hyper_link_impl_parent_class)->map(widget);
    LStaticsInputWindowMap(widget);
}

static void l_cocoa_hyper_link_impl_unmap(GtkWidget* widget)
{
    LStaticsInputWindowUnmap(widget);
    GTK_WIDGET_CLASS(l_cocoa_hyper_link_impl_parent_class)->unmap(widget);
}

static void l_cocoa_hyper_link_impl_size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    // The parent stores the new allocation first, so the input window is laid out against the
    // current one.
    GTK_WIDGET_CLASS(l_cocoa_hyper_link_impl_parent_class)->size_allocate(widget, allocation);
    LStaticsInputWindowAllocate(widget);
}

// Enabling the view through the window enables the link.
static void l_cocoa_hyper_link_impl_state_flags_changed(GtkWidget* widget, GtkStateFlags previous)
{
    GTK_WIDGET_CLASS(l_cocoa_hyper_link_impl_parent_class)->state_flags_changed(widget, previous);
    // Sensitivity includes that of the ancestors, so disabling a container greys the link as well.
    // This runs for other flag changes such as hovering too; LCocoaHyperLinkImplSetEnabled returns
    // early when nothing changed.
    LCocoaHyperLinkImplSetEnabled(widget, gtk_widget_is_sensitive(widget));
}

static void l_cocoa_hyper_link_impl_finalize(GObject* object)
{
    LCocoaHyperLinkImpl* self = reinterpret_cast<LCocoaHyperLinkImpl*>(object);
    g_free(self->url);
    self->url = nullptr;
    // Chaining up comes last, because the instance must not be touched after the parent's
    // finalize.
    G_OBJECT_CLASS(l_cocoa_hyper_link_impl_parent_class)->finalize(object);
}

static void l_cocoa_hyper_link_impl_class_init(LCocoaHyperLinkImplClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->realize = l_cocoa_hyper_link_impl_realize;
    widgetClass->unrealize = l_cocoa_hyper_link_impl_unrealize;
    widgetClass->map = l_cocoa_hyper_link_impl_map;
    widgetClass->unmap = l_cocoa_hyper_link_impl_unmap;
    widgetClass->size_allocate = l_cocoa_hyper_link_impl_size_allocate;
    widgetClass->state_flags_changed = l_cocoa_hyper_link_impl_state_flags_changed;
    LStaticsInstallFrameSizing(widgetClass);
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_hyper_link_impl_finalize;
}

static void l_cocoa_hyper_link_impl_init(LCocoaHyperLinkImpl* self)
{
    self->pWindow = nullptr;
    self->url = nullptr;
    self->bUnderLine = TRUE;
    self->bEnabled = TRUE;
    self->acceptsFirstResponder = TRUE;
    GtkLabel* label = GTK_LABEL(self);
    gtk_label_set_selectable(label, FALSE);
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD);
    gtk_label_set_xalign(label, 0);
    gtk_label_set_yalign(label, 0);
    g_signal_connect(self, "button-press-event", G_CALLBACK(LHyperLinkButtonPress), nullptr);
}

GtkWidget* LCocoaHyperLinkImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_hyper_link_impl_get_type(), nullptr));
    LCocoaHyperLinkImpl* self = reinterpret_cast<LCocoaHyperLinkImpl*>(view);
    // Must come before the colour is chosen, since light or dark is asked of this window. The init
    // function leaves urlColor alone for that reason.
    self->pWindow = window;
    LHyperLinkStateColor(self, true, self->urlColor);
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaHyperLinkImplSetText(GtkWidget* view, const char* text)
{
    if (!LIsCocoaHyperLinkImpl(view)) return;
    // GTK labels need valid UTF-8, so null or malformed text is shown as an empty label.
    if (!text || !g_utf8_validate(text, -1, nullptr)) text = "";
    gtk_label_set_text(GTK_LABEL(view), text);
    LCocoaHyperLinkImplUpdateText(view);
}

void LCocoaHyperLinkImplGetText(GtkWidget* view, char* buffer)
{
    if (!buffer) return;
    // Emptied first, so a view of another type yields an empty string. The buffer must hold 260
    // bytes; longer text is cut.
    buffer[0] = 0;
    if (LIsCocoaHyperLinkImpl(view)) LCopyUTF8Cut(buffer, 260, gtk_label_get_text(GTK_LABEL(view)));
}

// An absolute URL made from the text, retried with percent escapes; null when none can be made.
static char* LHyperLinkMakeURL(const char* text)
{
    if (!text || !*text || !g_utf8_validate(text, -1, nullptr)) return nullptr;
    char* scheme = g_uri_parse_scheme(text);
    // Text that has a scheme and none of these four characters is taken as it stands. "file:/a b"
    // has a space and goes on to be escaped to "file:/a%20b".
    bool plain = scheme && !strchr(text, ' ') && !strchr(text, '"') && !strchr(text, '<') && !strchr(text, '>');
    g_free(scheme);
    if (plain) return g_strdup(text);
    // Reserved characters and the percent sign pass through, so escapes already present are not
    // escaped twice; FALSE turns non-ASCII bytes into percent escapes.
    char* escaped = g_uri_escape_string(text, G_URI_RESERVED_CHARS_ALLOWED_IN_PATH ":?#[]@!$&'()*+,;=%", FALSE);
    scheme = g_uri_parse_scheme(escaped);
    // Escaping does not supply a scheme: "a b" becomes "a%20b" and is refused here.
    if (!scheme) {
        g_free(escaped);
        return nullptr;
    }
    g_free(scheme);
    return escaped;
}

void LCocoaHyperLinkImplSetURL(GtkWidget* view, const char* url)
{
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    if (!self) return;
    g_free(self->url);
    // Null, empty or unusable text leaves the link without a URL, and a click then sends the
    // command instead.
    self->url = LHyperLinkMakeURL(url);
}

void LCocoaHyperLinkImplGetURL(GtkWidget* view, char* buffer, size_t size)
{
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    LCopyUTF8Cut(buffer, size, self ? self->url : nullptr);
}

void LCocoaHyperLinkImplSetColor(GtkWidget* view, double red, double green, double blue)
{
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    if (!self) return;
    // The colour lasts until the enabled state next changes, when LCocoaHyperLinkImplSetEnabled
    // replaces it with the standard one for that state.
    self->urlColor[0] = red;
    self->urlColor[1] = green;
    self->urlColor[2] = blue;
    LCocoaHyperLinkImplUpdateText(view);
}

void LCocoaHyperLinkImplGetColor(GtkWidget* view, double& red, double& green, double& blue)
{
    // Set first, so a view that is not a link reports black.
    red = green = blue = 0;
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    if (!self) return;
    red = self->urlColor[0];
    green = self->urlColor[1];
    blue = self->urlColor[2];
}

void LCocoaHyperLinkImplSetUnderLine(GtkWidget* view, bool on)
{
    // Stores the flag only; the label changes at the next LCocoaHyperLinkImplUpdateText.
    if (LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view)) self->bUnderLine = on;
}

void LCocoaHyperLinkImplSetEnabled(GtkWidget* view, bool enabled)
{
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    if (!self || bool(self->bEnabled) == enabled) return;
    self->bEnabled = enabled;
    LStaticsInputWindowSetCursor(view, enabled ? "pointer" : nullptr);
    double rgb[3];
    LHyperLinkStateColor(self, enabled, rgb);
    LCocoaHyperLinkImplSetColor(view, rgb[0], rgb[1], rgb[2]);
}

bool LCocoaHyperLinkImplIsEnabled(GtkWidget* view)
{
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    return self && self->bEnabled;
}

void LCocoaHyperLinkImplUpdateText(GtkWidget* view)
{
    LCocoaHyperLinkImpl* self = LCocoaHyperLinkImplGet(view);
    if (self) LHyperLinkApplyAttributes(view, self->bUnderLine);
}

void LCocoaHyperLinkImplUpdateTextNormal(GtkWidget* view)
{
    // Drops the underline from the display but leaves bUnderLine as it is, so the next
    // LCocoaHyperLinkImplUpdateText brings it back if set.
    if (LCocoaHyperLinkImplGet(view)) LHyperLinkApplyAttributes(view, false);
}

// --- Window operations ---

static GtkWidget* LHyperLinkAdd(LMacWindow& window, int id, const char* text, const char* url, double x, double y,
                                double w, double h)
{
    GtkWidget* view = LCocoaHyperLinkImplNew(x, y, w, h, &window);
    LCocoaViewCategory::setTag(view, id);
    LCocoaHyperLinkImplSetText(view, text);
    LCocoaHyperLinkImplSetURL(view, url);
    return LStaticsAddToContentView(window, view, false) ? view : nullptr;
}

void LMacWindow::AddHyperLink(int id, const char* text)
{
    if (!hView) return;
    // The link starts above the top edge of the content, out of sight until it is moved. Its
    // height is 1.23 character heights, rounded: 17 pixels give 21.
    LHyperLinkAdd(*this, id, text, nullptr, 0, -300, 8, int(1.23 * fCharHeightPixels + 0.5));
}

void LMacWindow::AddHyperLink(int id, const char* text, const char* url, int x, int y, int w, int h)
{
    if (!hView) return;
    // The arguments are in device pixels and view frames in logical units: x = 200 at scale 2
    // becomes 100, and fractions are kept.
    double scale = GetBackingScaleFactor();
    LHyperLinkAdd(*this, id, text, url, x / scale, y / scale, w / scale, h / scale);
}

void LMacWindow::AddHyperLinkWithStyle(int id, const char* text, const char* url, int align, int x, int y, int w,
                                       int h)
{
    if (!hView) return;
    double fx = x, fy = y, fw = w, fh = h;
    LStaticsAlignRect(GetBackingScaleFactor(), fx, fy, fw, fh);
    GtkWidget* view = LHyperLinkAdd(*this, id, text, url, fx, fy, fw, fh);
    if (!view) return;
    GtkLabel* label = GTK_LABEL(view);
    // Both settings are needed: xalign places the text block within the view, while justify lines
    // up wrapped lines within the block. Other values of align keep the left alignment from the
    // init function.
    if (align == 2) {
        gtk_label_set_xalign(label, 1);
        gtk_label_set_justify(label, GTK_JUSTIFY_RIGHT);
    } else if (align == 1) {
        gtk_label_set_xalign(label, 0.5f);
        gtk_label_set_justify(label, GTK_JUSTIFY_CENTER);
    }
}

void LMacWindow::HLInit(int id, const char* url)
{
    LCocoaHyperLinkImplSetURL(GetControlHandle(hView, id), url);
}
