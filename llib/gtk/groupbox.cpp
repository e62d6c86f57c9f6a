// Group boxes and separator lines: the views and the window operations.
#include "llib/gtk/groupbox.h"

#include <gtk/gtk.h>

#include "darkcontrolsimpl.h"
#include "staticsupport.h"

// --- Group box ---

struct LCocoaGroupImpl {
    // The parent instance has to come first: GObject and the casts below treat a pointer to this
    // struct as a pointer to the GtkFrame.
    GtkFrame parent;
    gboolean enabled;
};

struct LCocoaGroupImplClass {
    GtkFrameClass parent_class;
};

// Generates l_cocoa_group_impl_get_type and the parent class pointer, and expects the class_init
// and init functions under exactly this prefix.
G_DEFINE_TYPE(LCocoaGroupImpl, l_cocoa_group_impl, GTK_TYPE_FRAME)

bool LIsCocoaGroupImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_group_impl_get_type());
}

// Enabling the view through the window enables the box.
static void l_cocoa_group_impl_state_flags_changed(GtkWidget* widget, GtkStateFlags previous)
{
    GTK_WIDGET_CLASS(l_cocoa_group_impl_parent_class)->state_flags_changed(widget, previous);
    // Effective sensitivity also depends on the ancestors, so a box inside a disabled container
    // becomes disabled as well. Each change of state flags overwrites what
    // LCocoaGroupImplSetEnabled stored.
    reinterpret_cast<LCocoaGroupImpl*>(widget)->enabled = gtk_widget_is_sensitive(widget);
}

static void l_cocoa_group_impl_class_init(LCocoaGroupImplClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->state_flags_changed = l_cocoa_group_impl_state_flags_changed;
    LStaticsInstallFrameSizing(widgetClass);
}

static void l_cocoa_group_impl_init(LCocoaGroupImpl* self)
{
    self->enabled = TRUE;
    gtk_frame_set_shadow_type(GTK_FRAME(self), GTK_SHADOW_IN);
    // The title sits at the top, 10 points in.
    gtk_frame_set_label_align(GTK_FRAME(self), 0, 0.5f);
}

GtkWidget* LCocoaGroupImplNew(double x, double y, double w, double h, const char* title)
{
    // A new widget carries a floating reference, which the container it is added to takes over.
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_group_impl_get_type(), nullptr));
    LCocoaGroupImplSetTitle(view, title);
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaGroupImplSetTitle(GtkWidget* view, const char* title)
{
    if (!LIsCocoaGroupImpl(view)) return;
    // GTK accepts only valid UTF-8, so a title that is null, malformed or empty removes the label
    // altogether and the frame is drawn without a gap.
    if (!title || !g_utf8_validate(title, -1, nullptr) || !*title) {
        gtk_frame_set_label_widget(GTK_FRAME(view), nullptr);
        return;
    }
    GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(view));
    // The label is made on first use and kept, so later titles change only its text and inherit
    // the font attributes and margin.
    if (!label || !GTK_IS_LABEL(label)) {
        label = gtk_label_new(nullptr);
        // Bold, in the small system size.
        PangoAttrList* list = pango_attr_list_new();
        pango_attr_list_insert(list, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        pango_attr_list_insert(list, pango_attr_scale_new(PANGO_SCALE_SMALL));
        gtk_label_set_attributes(GTK_LABEL(label), list);
        // The label holds its own reference to the list, so the one from its creation is given up
        // here.
        pango_attr_list_unref(list);
        gtk_widget_set_margin_start(label, 10);
        gtk_frame_set_label_widget(GTK_FRAME(view), label);
        // Widgets start hidden in GTK 3, and a label added after the frame was shown would
        // otherwise stay so.
        gtk_widget_show(label);
    }
    gtk_label_set_text(GTK_LABEL(label), title);
}

// The buffer must hold 260 bytes. It is emptied first, so a view that is no group box or has no
// label gives an empty string.
void LCocoaGroupImplGetTitle(GtkWidget* view, char* buffer)
{
    if (!buffer) return;
    buffer[0] = 0;
    if (!LIsCocoaGroupImpl(view)) return;
    GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(view));
    if (label && GTK_IS_LABEL(label)) LCopyUTF8Cut(buffer, 260, gtk_label_get_text(GTK_LABEL(label)));
}

void LCocoaGroupImplSetEnabled(GtkWidget* view, bool enabled)
{
    if (!LIsCocoaGroupImpl(view)) return;
    // Only the box's own flag changes; GTK's sensitivity is left as it is.
    reinterpret_cast<LCocoaGroupImpl*>(view)->enabled = enabled;
    if (!LStaticsIsDark(view)) gtk_widget_queue_draw(view);
}

bool LCocoaGroupImplIsEnabled(GtkWidget* view)
{
    return LIsCocoaGroupImpl(view) && reinterpret_cast<LCocoaGroupImpl*>(view)->enabled;
}

// --- Separator ---

struct LCocoaSeparatorImpl {
    GtkSeparator parent;
};

struct LCocoaSeparatorImplClass {
    GtkSeparatorClass parent_class;
};

G_DEFINE_TYPE(LCocoaSeparatorImpl, l_cocoa_separator_impl, GTK_TYPE_SEPARATOR)

bool LIsCocoaSeparatorImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_separator_impl_get_type());
}

bool LCocoaSeparatorImplIsHorizontal(GtkWidget* view)
{
    double x, y, w, h;
    LViewGetFrame(view, x, y, w, h);
    // A square or still empty frame counts as horizontal, the same rule as in the draw function.
    return w >= h;
}

// One line along the middle of the longer side, in the separator's colour.
static gboolean l_cocoa_separator_impl_draw(GtkWidget* widget, cairo_t* cr)
{
    int w = gtk_widget_get_allocated_width(widget);
    int h = gtk_widget_get_allocated_height(widget);
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    if (w >= h)
        gtk_render_background(context, cr, 0, h / 2, w, 1);
    else
        gtk_render_background(context, cr, w / 2, 0, 1, h);
    // FALSE lets the remaining draw handlers run.
    return FALSE;
}

static void l_cocoa_separator_impl_class_init(LCocoaSeparatorImplClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->draw = l_cocoa_separator_impl_draw;
    LStaticsInstallFrameSizing(widgetClass);
}

static void l_cocoa_separator_impl_init(LCocoaSeparatorImpl*) {}

GtkWidget* LCocoaSeparatorImplNew(double x, double y, double w, double h)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_separator_impl_get_type(), nullptr));
    LViewSetFrame(view, x, y, w, h);
    return view;
}

// --- Window operations ---

static void LGroupAdd(LMacWindow& window, int id, const char* text, double x, double y, double w, double h)
{
    GtkWidget* view = LCocoaGroupImplNew(x, y, w, h, text);
    // Tagged before the dark theme call, which is given only the window and the id and no pointer
    // to the view.
    LCocoaViewCategory::setTag(view, id);
    if (!LStaticsAddToContentView(window, view, true)) return;
    LDarkThemeGroupInit(window, id);
    // Radio buttons after a group box form a group of their own.
    window.AddRadioButtonGroup();
}

void LMacWindow::AddGroup(int id, const char* text)
{
    if (!hView) return;
    // The box starts with an empty frame; its place and size have to be set afterwards.
    LGroupAdd(*this, id, text, 0, 0, 0, 0);
}

void LMacWindow::AddGroup(int id, const char* text, int x, int y, int w, int h)
{
    if (!hView) return;
    double fx = x, fy = y, fw = w, fh = h;
    LStaticsAlignRect(GetBackingScaleFactor(), fx, fy, fw, fh);
    LGroupAdd(*this, id, text, fx, fy, fw, fh);
}

void LMacWindow::AddGroup(int id, const char* text, const LGroupBoxFlags&, int x, int y, int w, int h)
{
    // The flags are ignored, so the result is that of the overload without them.
    AddGroup(id, text, x, y, w, h);
}

// Unlike a group box, a separator starts no new radio button group, so buttons on both sides of it
// stay together.
static void LSeparatorAdd(LMacWindow& window, int id, double x, double y, double w, double h)
{
    GtkWidget* view = LCocoaSeparatorImplNew(x, y, w, h);
    LCocoaViewCategory::setTag(view, id);
    if (!LStaticsAddToContentView(window, view, false)) return;
    LDarkThemeHLineInit(window, id);
}

void LMacWindow::AddHLine(int id)
{
    if (!hView) return;
    LSeparatorAdd(*this, id, 0, -300, 500, 30);
}

void LMacWindow::AddVLine(int id)
{
    // Nothing marks the line as vertical; it is drawn so once its frame is taller than it is wide.
    AddHLine(id);
}

void LMacWindow::AddHLine(int id, int x, int y, int w)
{
    if (!hView) return;
    // With a height of 1, any width from 1 up makes the line horizontal.
    double fx = x, fy = y, fw = w, fh = 1;
    LStaticsAlignRect(GetBackingScaleFactor(), fx, fy, fw, fh);
    LSeparatorAdd(*this, id, fx, fy, fw, fh);
}

// --- Dark theme ---

static void LGroupDarkDraw(GtkWidget* view, cairo_t* ctx, const RECT& r)
{
    // The size is the limit that LCocoaGroupImplGetTitle copies up to, so the two have to change
    // together.
    char title[260];
    LCocoaGroupImplGetTitle(view, title);
    LDarkThemeGroupDraw(ctx, view, r, title);
}

static const LDarkThemeClassHooks kLGroupDarkHooks = {nullptr, LGroupDarkDraw, false, nullptr,
                                                      nullptr, nullptr,        nullptr, nullptr};
// The lambda only swaps the first two arguments, as the hook gets the view first and
// LDarkThemeHLineDraw the context.
static const LDarkThemeClassHooks kLSeparatorDarkHooks = {nullptr, [](GtkWidget* v, cairo_t* ctx, const RECT& r) { LDarkThemeHLineDraw(ctx, v, r); }, false, nullptr,
                                                          nullptr, nullptr,                 nullptr, nullptr};
// Runs during static initialisation, before main, so the type functions are passed as pointers and
// not called here. The variable exists only for its initialiser, and the separator is registered
// only if the group box was.
[[maybe_unused]] static const bool sLGroupDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_group_impl_get_type, &kLGroupDarkHooks) &&
    LDarkThemeRegisterClass(l_cocoa_separator_impl_get_type, &kLSeparatorDarkHooks);
