// The numeric up-down input: a GtkFixed holding a plain input and a painted stepper, and the
// window calls that add and drive it.
#include "llib/gtk/updown.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include "darkcontrolsimpl.h"
#include "llib/gtk/input.h"
#include "llib/gtk/window.h"
#include "llib/gui/darktheme.h"
#include "windowimpl.h"

// Both places take an int, minimum first; LUpDownEndEditing converts its double limits before
// formatting.
const char* const kLUpDownRangeMessage = "Please input a number between %d and %d";

// The stepper's own size; it is centred beside the field.
static const double kLStepperWidth = 13;
static const double kLStepperHeight = 22;
static const double kLStepperGap = 3;

// --- Stepper ---

namespace {
// The parent instance must stay the first member, because GObject uses one pointer both as the
// drawing area and as this struct. A click updates value and then calls action with target, which
// is the up-down container once LCocoaInputUpDownImplNew has set it.
struct LCocoaStepperImpl {
    GtkDrawingArea parent;
    double minValue;
    double maxValue;
    double increment;
    double value;
    void (*action)(GtkWidget* stepper, void* target);
    void* target;  // not owned
};
struct LCocoaStepperImplClass {
    GtkDrawingAreaClass parent_class;
};
}  // namespace

// The macro defines l_cocoa_stepper_impl_get_type and expects the class_init and init functions of
// the same prefix, so these names must change together.
G_DEFINE_TYPE(LCocoaStepperImpl, l_cocoa_stepper_impl, GTK_TYPE_DRAWING_AREA)

bool LIsCocoaStepperImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_stepper_impl_get_type());
}

static LCocoaStepperImpl* LStepperGet(GtkWidget* view)
{
    // The type check makes the cast safe to ask for: null or another kind of widget gives null
    // instead of a wrong pointer.
    return LIsCocoaStepperImpl(view) ? reinterpret_cast<LCocoaStepperImpl*>(view) : nullptr;
}

// The platform stepper keeps its value inside its range and does not wrap around.
static void LStepperSetValue(LCocoaStepperImpl* self, double v)
{
    // NaN compares false with both limits and would slip through, so it becomes the minimum. With
    // the default range, 60 is stored as 59 and -1 as 0. The minimum is applied last and therefore
    // wins if the limits are crossed.
    if (std::isnan(v)) v = self->minValue;
    if (v > self->maxValue) v = self->maxValue;
    if (v < self->minValue) v = self->minValue;
    self->value = v;
}

static gboolean l_cocoa_stepper_impl_draw(GtkWidget* widget, cairo_t* cr)
{
    double w = gtk_widget_get_allocated_width(widget);
    double h = gtk_widget_get_allocated_height(widget);
    bool enabled = gtk_widget_is_sensitive(widget);
    GdkRGBA color;
    const double frameAlpha = 0.35, arrowAlpha = enabled ? 0.85 : 0.35;
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, frameAlpha);
    // The half-pixel offsets put the one-pixel lines on pixel centres, which keeps them sharp. The
    // frame and the dividing line are one path, drawn by a single stroke.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_move_to(cr, 0.5, std::floor(h / 2) + 0.5);
    cairo_line_to(cr, w - 0.5, std::floor(h / 2) + 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, arrowAlpha);
    // The arrows scale with the smaller of the width and half the height. At 13 by 22 that is 11 *
    // 0.25 = 2.75, so the upper arrow has its base at y 6.875 and its tip at 4.125.
    double cx = w / 2, a = std::min(w, h / 2) * 0.25;
    cairo_move_to(cr, cx - a, h / 4 + a / 2);
    cairo_line_to(cr, cx + a, h / 4 + a / 2);
    cairo_line_to(cr, cx, h / 4 - a / 2);
    cairo_close_path(cr);
    cairo_move_to(cr, cx - a, 3 * h / 4 - a / 2);
    cairo_line_to(cr, cx + a, 3 * h / 4 - a / 2);
    cairo_line_to(cr, cx, 3 * h / 4 + a / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    return FALSE;
}

void LCocoaStepperImplClick(GtkWidget* stepper, bool up)
{
    LCocoaStepperImpl* self = LStepperGet(stepper);
    if (!self || !gtk_widget_is_sensitive(stepper)) return;
    // The value is stored before the action runs because the action reads it back. At a limit the
    // value stays the same, yet the action still runs.
    LStepperSetValue(self, self->value + (up ? self->increment : -self->increment));
    if (self->action) self->action(stepper, self->target);
}

static gboolean l_cocoa_stepper_impl_button_press(GtkWidget* widget, GdkEventButton* event)
{
    // GTK sends an extra double-press event besides the two plain presses; skipping it makes a
    // double click count as two steps. TRUE also ends the handling of other buttons here.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return TRUE;
    // The upper half steps up: at a height of 22, a press at y 10.9 goes up and one at y 11 goes
    // down.
    LCocoaStepperImplClick(widget, event->y < gtk_widget_get_allocated_height(widget) / 2.0);
    return TRUE;
}

static void l_cocoa_stepper_impl_class_init(LCocoaStepperImplClass* klass)
{
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->draw = l_cocoa_stepper_impl_draw;
    widget->button_press_event = l_cocoa_stepper_impl_button_press;
}

static void l_cocoa_stepper_impl_init(LCocoaStepperImpl* self)
{
    // The platform stepper's defaults.
    self->minValue = 0;
    self->maxValue = 59;
    self->increment = 1;
    self->value = 0;
    self->action = nullptr;
    self->target = nullptr;
    // A drawing area does not receive button events by default, so without this mask the press
    // handler would not be called.
    gtk_widget_add_events(GTK_WIDGET(self), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
}

// --- Container ---

namespace {
// The container ties the two children together. Typed text moves the stepper through
// LUpDownObserve, and a stepper click rewrites the text through LUpDownStepperAction. The text is
// the value that callers read, while the stepper keeps its own copy limited to its range. The
// window and the listener are borrowed and must outlive their use here.
struct LCocoaInputUpDownImpl {
    GtkFixed parent;
    GtkWidget* textField;  // child
    GtkWidget* stepper;    // child
    LDecimalInputControlNotify* pNotify;  // not owned
    LMacWindow* pWindow;                  // not owned
    double typedMax;                      // NaN: the stepper's maximum
    int tag;
    // Set once by dispose. Code that sends commands checks it afterwards, because a handler may
    // have destroyed the control.
    gboolean destroyed;
};
struct LCocoaInputUpDownImplClass {
    GtkFixedClass parent_class;
};
}  // namespace

// Besides the type function, the macro provides l_cocoa_input_up_down_impl_parent_class, which
// dispose needs to reach GtkFixed's own dispose.
G_DEFINE_TYPE(LCocoaInputUpDownImpl, l_cocoa_input_up_down_impl, GTK_TYPE_FIXED)

bool LIsCocoaInputUpDownImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_input_up_down_impl_get_type());
}

static LCocoaInputUpDownImpl* LUpDownGet(GtkWidget* view)
{
    // Null or a foreign widget gives null, so the public calls below can take the result of a
    // failed lookup and do nothing or return 0.
    return LIsCocoaInputUpDownImpl(view) ? reinterpret_cast<LCocoaInputUpDownImpl*>(view) : nullptr;
}

// The field and the stepper in the container's own frame.
static void LUpDownLayout(double w, double h, GdkRectangle& field, GdkRectangle& stepper)
{
    // The stepper and the gap are taken off the width first. A control of 60 by 24 gives a field
    // 44 wide and a stepper at x 47, y 1. Below a width of 16 the field shrinks to 0 and the
    // stepper stays at x 3.
    double fw = w - (kLStepperWidth + kLStepperGap);
    if (fw < 0) fw = 0;
    field = {0, 0, int(std::lround(fw)), int(std::lround(h))};
    // Centring can give a negative y: a control 20 high places the 22-high stepper at y -1.
    stepper = {int(std::lround(fw + kLStepperGap)), int(std::lround((h - kLStepperHeight) / 2)),
               int(std::lround(kLStepperWidth)), int(std::lround(kLStepperHeight))};
}

static void l_cocoa_input_up_down_impl_size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    // GtkFixed's own size_allocate is deliberately not called, since it would give the children
    // their natural sizes; the allocation therefore has to be recorded here.
    gtk_widget_set_allocation(widget, allocation);
    LCocoaInputUpDownImpl* self = LUpDownGet(widget);
    GdkRectangle field, stepper;
    LUpDownLayout(allocation->width, allocation->height, field, stepper);
    GtkWidget* parts[2] = {self->textField, self->stepper};
    const GdkRectangle* frames[2] = {&field, &stepper};
    for (int i = 0; i < 2; ++i) {
        if (!parts[i] || !gtk_widget_get_visible(parts[i])) continue;
        // A GtkFixed has no window of its own by default, so child allocations are relative to the
        // parent's window and need the container's offset added.
        GtkAllocation child = {allocation->x + frames[i]->x, allocation->y + frames[i]->y, frames[i]->width,
                               frames[i]->height};
        // The numbers are not used, but GTK 3 warns when a widget is allocated without having been
        // asked for its preferred size first.
        gint minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(parts[i], &minimum, &natural);
        gtk_widget_get_preferred_width(parts[i], &minimum, &natural);
        gtk_widget_size_allocate(parts[i], &child);
    }
}

// The container's size is its frame, whatever the parts would like.
static void l_cocoa_input_up_down_impl_preferred_width(GtkWidget* widget, gint* minimum, gint* natural)
{
    double x, y, w, h;
    LViewGetFrame(widget, x, y, w, h);
    *minimum = *natural = int(std::lround(w));
}

static void l_cocoa_input_up_down_impl_preferred_height(GtkWidget* widget, gint* minimum, gint* natural)
{
    double x, y, w, h;
    LViewGetFrame(widget, x, y, w, h);
    *minimum = *natural = int(std::lround(h));
}

static void LUpDownObserve(const char* name, void* object, void* context);

static void l_cocoa_input_up_down_impl_dispose(GObject* object)
{
    LCocoaInputUpDownImpl* self = reinterpret_cast<LCocoaInputUpDownImpl*>(object);
    // GObject may run dispose more than once, so the clean-up is guarded while the parent's
    // dispose is called each time.
    if (!self->destroyed) {
        self->destroyed = TRUE;
        // The notification centre holds this object as a bare pointer, so it must be removed
        // before the memory goes away.
        LNotificationCenter::RemoveObserver(self);
        // Another reference may keep the stepper alive longer than the container; without an
        // action it can no longer call back into it.
        if (LCocoaStepperImpl* stepper = LStepperGet(self->stepper)) stepper->action = nullptr;
    }
    G_OBJECT_CLASS(l_cocoa_input_up_down_impl_parent_class)->dispose(object);
}

static void l_cocoa_input_up_down_impl_class_init(LCocoaInputUpDownImplClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = l_cocoa_input_up_down_impl_dispose;
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->size_allocate = l_cocoa_input_up_down_impl_size_allocate;
    widget->get_preferred_width = l_cocoa_input_up_down_impl_preferred_width;
    widget->get_preferred_height = l_cocoa_input_up_down_impl_preferred_height;
}

static void l_cocoa_input_up_down_impl_init(LCocoaInputUpDownImpl* self)
{
    self->textField = nullptr;
    self->stepper = nullptr;
    self->pNotify = nullptr;
    self->pWindow = nullptr;
    // NaN means that no separate limit is set: comparing it with the stepper's maximum is false,
    // so that maximum applies.
    self->typedMax = std::nan("");
    self->tag = -1;
    self->destroyed = FALSE;
}

static LNumberValueFormatter* LUpDownFormatter(LCocoaInputUpDownImpl* self)
{
    // Looked up on each use because the format calls replace the field's formatter. Null means
    // that the field has no number formatter.
    return dynamic_cast<LNumberValueFormatter*>(LCocoaTextInputGetFormatter(self->textField));
}

static LWindow* LUpDownWindow(LCocoaInputUpDownImpl* self)
{
    // Null while the window object is being destroyed: nothing is sent to it then.
    return dynamic_cast<LWindow*>(self->pWindow);
}

static void LUpDownNotifyChanged(LCocoaInputUpDownImpl* self)
{
    if (self->pNotify) self->pNotify->dinChanged();
}

static void LUpDownShowNumber(LCocoaInputUpDownImpl* self, double v)
{
    LStringLongTemplate<char> text;
    if (LNumberValueFormatter* formatter = LUpDownFormatter(self)) {
        formatter->format(v, text);
    } else {
        char buffer[64];
        // Without a formatter, %g gives up to six significant digits: 2.50 is shown as 2.5 and
        // 1234567 as 1.23457e+06.
        snprintf(buffer, sizeof buffer, "%g", v);
        text = buffer;
    }
    LCocoaTextInputSetStringValue(self->textField, text.GetBuffer());
}

static void LUpDownSendFieldId(LCocoaInputUpDownImpl* self)
{
    // The command carries the field's own tag, which SetID makes the control's id plus one.
    LCocoaViewCategory::sendCommand(self->textField, LCocoaViewCategory::tag(self->textField), LUpDownWindow(self));
}

void LCocoaInputUpDownImplSetValue(GtkWidget* updown, double v)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    // The command sent below can run a handler that destroys the control. The extra reference
    // keeps the memory valid until the destroyed flag has been checked.
    g_object_ref(updown);
    LUpDownShowNumber(self, v);
    // The text is already new when this command goes out, but the stepper still holds its old
    // value.
    LUpDownSendFieldId(self);
    if (!self->destroyed) {
        // Only the stepper limits the number. With a range of 0 to 59, setting 75 shows 75 in the
        // field while the stepper holds 59.
        LStepperSetValue(LStepperGet(self->stepper), v);
        LUpDownNotifyChanged(self);
    }
    g_object_unref(updown);
}

// Like LCocoaInputUpDownImplSetValue, but the stepper is left alone. It serves the stepper click,
// where the stepper already has the value.
void LCocoaInputUpDownImplSetTextFieldValue(GtkWidget* updown, double v)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    g_object_ref(updown);
    LUpDownShowNumber(self, v);
    LUpDownSendFieldId(self);
    if (!self->destroyed) LUpDownNotifyChanged(self);
    g_object_unref(updown);
}

// Moves the stepper without touching the text, so the field is not rewritten while the user is
// still typing in it.
void LCocoaInputUpDownImplSetStepperValue(GtkWidget* updown, double v)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    LStepperSetValue(LStepperGet(self->stepper), v);
    LUpDownNotifyChanged(self);
}

double LCocoaInputUpDownImplStepperValue(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    return self ? LStepperGet(self->stepper)->value : 0;
}

double LCocoaInputUpDownImplValue(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return 0;
    LStringLongTemplate<char> text;
    // The value comes from the text and not from the stepper, so during editing it can lie outside
    // the range.
    LTextFieldAdditions::getTextLong(self->textField, text);
    return LTextToDouble(text.GetBuffer());
}

// The stepper was clicked: the field takes the focus and the stepper's value.
static void LUpDownStepperAction(GtkWidget*, void* target)
{
    LCocoaInputUpDownImpl* self = static_cast<LCocoaInputUpDownImpl*>(target);
    GtkWidget* updown = GTK_WIDGET(self);
    g_object_ref(updown);
    // Taking the focus can end the editing of another field and run its handlers, which is why
    // destroyed is checked before the value is used.
    if (!gtk_widget_is_focus(self->textField)) gtk_widget_grab_focus(self->textField);
    if (!self->destroyed) LCocoaInputUpDownImplSetTextFieldValue(updown, LStepperGet(self->stepper)->value);
    if (!self->destroyed) {
        // A click counts as an edit by the user, so the changed flag is set before the keyed
        // command goes out and a handler can already see it.
        LCocoaTextInputSetTextChanged(self->textField, true);
        LCocoaViewCategory::sendCommandWithKey(self->textField, keyCmdTextChanged, LUpDownWindow(self));
    }
    g_object_unref(updown);
}

// Brings the typed number into range when editing ends. It reports a number outside the range,
// writes the limited value back through LCocoaInputUpDownImplSetValue, and then checks that the
// text shown really stands for that value.
static void LUpDownEndEditing(LCocoaInputUpDownImpl* self)
{
    GtkWidget* updown = GTK_WIDGET(self);
    LCocoaStepperImpl* stepper = LStepperGet(self->stepper);
    double min = stepper->minValue, max = stepper->maxValue;
    // typedMax can only widen the range. With a maximum of 59 and a typedMax of 100, 80 passes
    // this check, and the stepper still holds 59.
    if (self->typedMax > max) max = self->typedMax;
    double v = LCocoaInputUpDownImplValue(updown);
    g_object_ref(updown);
    // The message needs a window to appear in; the value is limited below with or without one.
    if ((v < min || v > max) && self->pWindow) {
        char message[260];
        snprintf(message, sizeof message, kLUpDownRangeMessage, int(min), int(max));
        LInputShowMessage(*self->pWindow, LCocoaViewCategory::tag(self->textField), message);
    }
    if (LNumberValueFormatter* formatter = LUpDownFormatter(self)) formatter->clearPartialString();
    // With limits 0 and 59, -3 becomes 0 and 75 becomes 59.
    double c = v <= min ? min : std::min(v, max);
    if (!self->destroyed) LCocoaInputUpDownImplSetValue(updown, c);
    if (!self->destroyed) {
        LStringLongTemplate<char> text;
        LTextFieldAdditions::getTextLong(self->textField, text);
        bool isNumber = false;
        // Formatting can lose digits: a formatter that keeps one decimal cannot show 2.25 exactly.
        // If the text does not read back as exactly the stored number, the text-changed command
        // tells the window that the field differs.
        double back = LTextToDouble(text.GetBuffer(), &isNumber);
        if (!isNumber || back != c)
            LCocoaViewCategory::sendCommandWithKey(self->textField, keyCmdTextChanged, LUpDownWindow(self));
    }
    g_object_unref(updown);
}

static void LUpDownObserve(const char* name, void* object, void* context)
{
    LCocoaInputUpDownImpl* self = static_cast<LCocoaInputUpDownImpl*>(context);
    // Notifications from other inputs arrive here too, so those that do not concern this control's
    // field are dropped. A change of text moves the stepper, and the end of editing applies the
    // limits.
    if (self->destroyed || object != self->textField) return;
    if (strcmp(name, kLCocoaTextInputChangedNotification) == 0)
        LCocoaInputUpDownImplSetStepperValue(GTK_WIDGET(self), LCocoaInputUpDownImplValue(GTK_WIDGET(self)));
    else if (strcmp(name, kLTextDidEndEditingNotification) == 0)
        LUpDownEndEditing(self);
}

// Return, Up and Down while the field is edited, without modifiers.
static gboolean LUpDownFieldKeyPress(GtkWidget* field, GdkEventKey* event, gpointer data)
{
    LCocoaInputUpDownImpl* self = static_cast<LCocoaInputUpDownImpl*>(data);
    if (self->destroyed || !gtk_widget_is_focus(field)) return FALSE;
    // The default modifier mask leaves out Caps Lock and Num Lock, so these do not disable the
    // keys, while Shift+Up is passed on to the entry.
    if (event->state & gtk_accelerator_get_default_mod_mask()) return FALSE;
    GtkWidget* updown = GTK_WIDGET(self);
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        // Without a listener, Return is passed on so that it can act elsewhere.
        if (!self->pNotify) return FALSE;
        self->pNotify->dinEnter();
        return TRUE;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        // The step starts from the number in the field, which may differ from the stepper's
        // limited copy. Returning TRUE keeps the key from the entry's own handling.
        LCocoaInputUpDownImplSetValue(updown, LCocoaInputUpDownImplValue(updown) + LStepperGet(self->stepper)->increment);
        return TRUE;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        LCocoaInputUpDownImplSetValue(updown, LCocoaInputUpDownImplValue(updown) - LStepperGet(self->stepper)->increment);
        return TRUE;
    default:
        return FALSE;
    }
}

static void LUpDownInstallCss();

GtkWidget* LCocoaInputUpDownImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    GtkWidget* updown = GTK_WIDGET(g_object_new(l_cocoa_input_up_down_impl_get_type(), nullptr));
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    self->pWindow = window;
    // The frame must be set before the control is measured, because the preferred size is read
    // back from it.
    LViewSetFrame(updown, x, y, w, h);
    GdkRectangle field, stepper;
    LUpDownLayout(w, h, field, stepper);
    self->textField = LCocoaTextInputImplNew(field.x, field.y, 0, 0, window);
    // Clearing the size request leaves the field's size to the container's size_allocate; a fixed
    // request would stop the control from shrinking.
    gtk_widget_set_size_request(self->textField, -1, -1);
    self->stepper = GTK_WIDGET(g_object_new(l_cocoa_stepper_impl_get_type(), nullptr));
    LCocoaStepperImpl* s = LStepperGet(self->stepper);
    s->action = LUpDownStepperAction;
    // A bare pointer back to the container; dispose clears the action so that it is not used
    // afterwards.
    s->target = self;
    // Both children must exist before the observers are added, because a change of text leads
    // straight to the stepper.
    LNotificationCenter::AddObserver(kLCocoaTextInputChangedNotification, LUpDownObserve, self);
    LNotificationCenter::AddObserver(kLTextDidEndEditingNotification, LUpDownObserve, self);
    // The handler runs before the entry's own key handling, so it can claim the arrow keys first.
    g_signal_connect(self->textField, "key-press-event", G_CALLBACK(LUpDownFieldKeyPress), self);
    LCocoaTextInputSetFormatter(self->textField, new LNumberValueFormatter(false));
    // The text matches the stepper's initial value of 0.
    LCocoaTextInputSetStringValue(self->textField, "0");
    // These positions only seed the GtkFixed; size_allocate computes the real ones from the
    // container's allocation.
    gtk_fixed_put(GTK_FIXED(updown), self->textField, field.x, field.y);
    gtk_fixed_put(GTK_FIXED(updown), self->stepper, stepper.x, stepper.y);
    gtk_widget_show(self->textField);
    gtk_widget_show(self->stepper);
    LUpDownInstallCss();
    gtk_style_context_add_class(gtk_widget_get_style_context(updown), "lupdown");
    // The new widget has a floating reference, which the container it is put into takes over.
    return updown;
}

GtkWidget* LCocoaInputUpDownImplTextField(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    return self ? self->textField : nullptr;
}

GtkWidget* LCocoaInputUpDownImplStepper(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    return self ? self->stepper : nullptr;
}

void LCocoaInputUpDownImplSetID(GtkWidget* updown, int id)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    self->tag = id;
    LCocoaViewCategory::setTag(updown, id);
    // The field uses the next id, so callers must keep id + 1 free for it. Lookups by id find the
    // container.
    LCocoaViewCategory::setTag(self->textField, id + 1);
}

// Puts in a new formatter. SetMax writes its limit into the formatter present at that moment, so
// choose the format before setting the maximum.
void LCocoaInputUpDownImplSetFormatInteger(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (self) LCocoaTextInputSetFormatter(self->textField, new LNumberValueFormatter(false));
}

void LCocoaInputUpDownImplSetFormatDouble(GtkWidget* updown, int places)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (self) LCocoaTextInputSetFormatter(self->textField, new LNumberValueFormatter(true, places));
}

void LCocoaInputUpDownImplSetDecimalPlaces(GtkWidget* updown, int places)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    // The formatter is changed in place; text already in the field is not reformatted here.
    if (LNumberValueFormatter* formatter = LUpDownFormatter(self)) formatter->setDecimalPlaces(places);
}

void LCocoaInputUpDownImplSetReadOnly(GtkWidget* updown, bool on)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    // The field's own read-only flag keeps editing off when the up-down is enabled again.
    LCocoaTextInputSetReadOnlyFlag(self->textField, on);
    // The field is editable only when it is neither read-only nor disabled, so lifting read-only
    // on a disabled control does not open it for typing.
    gtk_editable_set_editable(GTK_EDITABLE(self->textField), !on && gtk_widget_is_sensitive(self->textField));
}

void LCocoaInputUpDownImplSetMin(GtkWidget* updown, double min)
{
    // The stepper's current value is not adjusted here; the new limit takes effect the next time a
    // value is set.
    if (LCocoaInputUpDownImpl* self = LUpDownGet(updown)) LStepperGet(self->stepper)->minValue = min;
}

void LCocoaInputUpDownImplSetMax(GtkWidget* updown, double max)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    LStepperGet(self->stepper)->maxValue = max;
    // The formatter gets the maximum as well as the stepper, so the two must be changed together.
    if (LNumberValueFormatter* formatter = LUpDownFormatter(self)) {
        formatter->bHasMaximum = true;
        formatter->fMaximum = max;
    }
}

void LCocoaInputUpDownImplSetStep(GtkWidget* updown, double step)
{
    if (LCocoaInputUpDownImpl* self = LUpDownGet(updown)) LStepperGet(self->stepper)->increment = step;
}

void LCocoaInputUpDownImplSetTypedMax(GtkWidget* updown, double max)
{
    // Used only when editing ends. A value not above the stepper's maximum has no effect, and NaN
    // removes the limit.
    if (LCocoaInputUpDownImpl* self = LUpDownGet(updown)) self->typedMax = max;
}

double LCocoaInputUpDownImplMin(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    return self ? LStepperGet(self->stepper)->minValue : 0;
}

double LCocoaInputUpDownImplMax(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    return self ? LStepperGet(self->stepper)->maxValue : 0;
}

double LCocoaInputUpDownImplStep(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    return self ? LStepperGet(self->stepper)->increment : 0;
}

bool LCocoaInputUpDownImplIsEnabled(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    // gtk_widget_is_sensitive also looks at the ancestors, so a control inside a disabled
    // container reports false.
    return self && gtk_widget_is_sensitive(self->textField);
}

void LCocoaInputUpDownImplSetEnabled(GtkWidget* updown, bool enabled)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    if (!self) return;
    LCocoaTextInputSetEnabled(self->textField, enabled);
    gtk_widget_set_sensitive(self->stepper, enabled);
    gtk_widget_queue_draw(self->stepper);
}

// The dark look of the field: grey with white text, grey 160 text when disabled.
static void LUpDownInstallCss()
{
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    // The provider is installed once and kept for the life of the program. Without a screen
    // nothing is stored, so a later call tries again.
    if (provider || !screen) return;
    provider = gtk_css_provider_new();
    static const char kCss[] =
        ".lupdown entry.ldark { border-color: #000000; background-color: rgb(60, 60, 60); color: #ffffff;"
        " transition: none; }\n"
        ".lupdown entry.ldark:disabled { color: rgb(160, 160, 160); }\n";
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    // The higher priority lets these rules win over providers added at the plain application
    // priority. The selectors match only entries with the ldark class inside an up-down, so light
    // fields keep their look.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
}

void LCocoaInputUpDownImplSetDark(GtkWidget* updown, bool on)
{
    if (LUpDownGet(updown)) LViewEnableDarkTheme(updown, on);
}

bool LCocoaInputUpDownImplIsDark(GtkWidget* updown)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(updown);
    // The stepper stands for the whole control, since LUpDownDarkEnable switches the field and the
    // stepper together.
    return self && LViewIsDarkThemeEnabled(self->stepper);
}

void LCocoaInputUpDownImplSetNotify(GtkWidget* updown, LDecimalInputControlNotify* notify)
{
    // The listener is not owned: pass null before it is destroyed.
    if (LCocoaInputUpDownImpl* self = LUpDownGet(updown)) self->pNotify = notify;
}

void LCocoaInputUpDownImplSetFrame(GtkWidget* updown, double x, double y, double w, double h)
{
    if (!LUpDownGet(updown)) return;
    LViewSetFrame(updown, x, y, w, h);
    // The preferred size is read from the frame, so GTK has to be told to measure the control
    // again.
    gtk_widget_queue_resize(updown);
}

static const LWindowSpecificOps kLUpDownOps = {LCocoaInputUpDownImplSetFrame, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr};

// --- Window calls ---

static double LUpDownAlign(double points, double scale)
{
    // Rounds to the nearest device pixel: at scale 2, 10.3 becomes floor(21.1) / 2 = 10.5.
    return std::floor(points * scale + 0.5) / scale;
}

void LMacWindow::AddInputUpDown(int id, const LInputFlags& flags)
{
    // The control starts out of sight above its container. A width of 13 leaves nothing for the
    // field, so a real frame must be set before use.
    AddInputUpDown(id, flags, 0, -300, 13);
}

void LMacWindow::AddInputUpDown(int id, const LInputFlags& flags, int x, int y, int w)
{
    if (!hView || !GTK_IS_FIXED(hView)) return;
    static bool registered = false;
    // The frame operation is registered under the type's name and needs to be registered only once
    // per process; g_type_ensure makes sure that the type exists by then.
    if (!registered) {
        registered = true;
        g_type_ensure(l_cocoa_input_up_down_impl_get_type());
        LWindowSpecific::RegisterOps("LCocoaInputUpDownImpl", &kLUpDownOps);
    }
    double scale = GetBackingScaleFactor();
    // The height is rounded in device pixels and then converted to points: a character height of
    // 20 at scale 2 gives 26 pixels, or 13 points.
    double height = int(1.29 * fCharHeightPixels + 0.5) / scale;
    double left = LUpDownAlign(x, scale);
    double top = LUpDownAlign(y, scale);
    // The far edges are aligned on their own and the size taken from the difference, so all four
    // edges fall on device pixels.
    double right = LUpDownAlign(double(x) + w, scale);
    double bottom = LUpDownAlign(y + height, scale);
    GtkWidget* updown = LCocoaInputUpDownImplNew(left, top, right - left, bottom - top, this);
    if (flags.bReadOnly) LCocoaInputUpDownImplSetReadOnly(updown, true);
    // Dark before it is shown, so that the look does not fade in from the light one.
    if (IsDarkThemeOn()) LCocoaInputUpDownImplSetDark(updown, true);
    gtk_fixed_put(GTK_FIXED(hView), updown, int(std::lround(left)), int(std::lround(top)));
    gtk_widget_show(updown);
    LCocoaInputUpDownImplSetID(updown, id);
    // Although the field is tagged id + 1, its text changes are reported under the control's own
    // id until HandleUDChange sets another command.
    LCocoaViewCategory::setCommandId(LCocoaInputUpDownImplTextField(updown), id, keyCmdTextChanged);
}

static GtkWidget* LUpDownById(LMacWindow& window, int id)
{
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id);
    // A control of another kind with this id counts as not found.
    return LIsCocoaInputUpDownImpl(view) ? view : nullptr;
}

void LDarkThemeUpDownInit(LWindow& window, int id)
{
    if (window.IsDarkThemeOn()) LCocoaInputUpDownImplSetDark(LUpDownById(window, id), true);
}

void LMacWindow::UDInit(int id, int min, int max, int step)
{
    GtkWidget* updown = LUpDownById(*this, id);
    LCocoaInputUpDownImplSetMin(updown, min);
    LCocoaInputUpDownImplSetMax(updown, max);
    LCocoaInputUpDownImplSetStep(updown, step);
}

void LMacWindow::UDSetInt(int id, int value)
{
    LCocoaInputUpDownImplSetValue(LUpDownById(*this, id), value);
}

int LMacWindow::UDGetInt(int id)
{
    GtkWidget* updown = LUpDownById(*this, id);
    if (!updown) return 0;
    double min = LCocoaInputUpDownImplMin(updown), max = LCocoaInputUpDownImplMax(updown);
    double v = LCocoaInputUpDownImplValue(updown);
    if (v > max) v = max;
    if (v < min) v = min;
    return int(v);
}

double LMacWindow::UDGetDoubleUnclamped(int id)
{
    return LCocoaInputUpDownImplValue(LUpDownById(*this, id));
}

void LMacWindow::UDEnable(int id, bool enable)
{
    LCocoaInputUpDownImplSetEnabled(LUpDownById(*this, id), enable);
}

void LMacWindow::HandleUDChange(int id, int command)
{
    GtkWidget* field = LCocoaInputUpDownImplTextField(LUpDownById(*this, id));
    // Replaces the command that AddInputUpDown set for the same key.
    if (field) LCocoaViewCategory::setCommandId(field, command, keyCmdTextChanged);
}

void LMacWindow::HandleUDTextFocusSet(int id, int command)
{
    GtkWidget* field = LCocoaInputUpDownImplTextField(LUpDownById(*this, id));
    if (field) LCocoaViewCategory::setCommandId(field, command, keyCmdTextFocusSet);
}

// --- Dark theme ---

static const char* const kControlDarkThemeUpDownKey = "kControlDarkThemeUpDownKey";

static LUpDownDark* LStepperDark(GtkWidget* view)
{
    // The painter is kept with the widget under this key; callers test for null because there is
    // none while the dark look is off.
    return LDarkThemePainter<LUpDownDark>(view, kControlDarkThemeUpDownKey);
}

// The halves follow the stepper's size: the upper half from the top, the lower below it.
static void LStepperDarkFrameChanged(GtkWidget* view, GdkRectangle*, gpointer)
{
    LUpDownDark* painter = LStepperDark(view);
    if (!painter) return;
    const double w = gtk_widget_get_allocated_width(view), h = gtk_widget_get_allocated_height(view);
    // A stepper of 13 by 22 gets an upper half from y 0 to 11 and a lower half from 11 to 22.
    // Drawing and pointer tests share these rectangles.
    painter->rcUp = {0, 0, w, h / 2};
    painter->rcDown = {0, h / 2, w, h / 2};
}

static void LStepperDarkEnable(GtkWidget* view, bool on)
{
    // Disconnecting first keeps a second enable from connecting the handler twice, and it is all
    // that turning the look off needs here.
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(LStepperDarkFrameChanged), nullptr);
    LDarkThemeSetPainter(view, kControlDarkThemeUpDownKey, on ? new LUpDownDark(view) : nullptr);
    if (!on) return;
    // Later size changes arrive through this signal. GTK 3 reports a height of 1 for a widget that
    // has not been allocated yet, hence the test for more than 1 below.
    g_signal_connect(view, "size-allocate", G_CALLBACK(LStepperDarkFrameChanged), nullptr);
    // A stepper that is already placed has its halves at once.
    if (gtk_widget_get_allocated_height(view) > 1) LStepperDarkFrameChanged(view, nullptr, nullptr);
}

static void LStepperDarkDraw(GtkWidget* view, cairo_t* ctx, const RECT& r)
{
    if (LUpDownDark* painter = LStepperDark(view)) painter->Draw(ctx, r);
}

static bool LStepperDarkInside(const LGuiImageRect& r, double x, double y)
{
    // The far edges are excluded, so a point on the dividing line belongs to the lower half alone.
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

static void LStepperDarkClear(LUpDownDark* painter)
{
    painter->bUpPressed = painter->bDownPressed = painter->bUpHot = painter->bDownHot = false;
}

// Every pointer event starts from no flags; the half under the pointer then takes the one
// flag the event gives (hot, or pressed for a press).
static void LStepperDarkMark(GtkWidget* view, double x, double y, bool LUpDownDark::*up, bool LUpDownDark::*down)
{
    LUpDownDark* painter = LStepperDark(view);
    if (!painter) return;
    // Clearing first means that at most one flag is set. A move after a press therefore turns the
    // pressed half into a hot one.
    LStepperDarkClear(painter);
    gtk_widget_queue_draw(view);
    if (LStepperDarkInside(painter->rcUp, x, y))
        painter->*up = true;
    else if (LStepperDarkInside(painter->rcDown, x, y))
        painter->*down = true;
}

// Entering, moving and releasing.
static void LStepperDarkTrack(GtkWidget* view, double x, double y)
{
    LStepperDarkMark(view, x, y, &LUpDownDark::bUpHot, &LUpDownDark::bDownHot);
}

static void LStepperDarkDown(GtkWidget* view, double x, double y)
{
    LStepperDarkMark(view, x, y, &LUpDownDark::bUpPressed, &LUpDownDark::bDownPressed);
}

static void LStepperDarkExited(GtkWidget* view, double, double)
{
    if (LUpDownDark* painter = LStepperDark(view)) LStepperDarkClear(painter);
    // The redraw is needed because clearing the flags does not change the screen by itself.
    gtk_widget_queue_draw(view);
}

// The entries are matched by position, so their order must follow the declaration of
// LDarkThemeClassHooks.
static const LDarkThemeClassHooks kLStepperDarkHooks = {
    LStepperDarkEnable, LStepperDarkDraw,  false,           LStepperDarkTrack,
    LStepperDarkExited, LStepperDarkTrack, LStepperDarkDown, LStepperDarkTrack,
};

// The field and the stepper follow the control.
static void LUpDownDarkEnable(GtkWidget* view, bool on)
{
    LCocoaInputUpDownImpl* self = LUpDownGet(view);
    if (!self) return;
    // Both children are switched on the same call, which LCocoaInputUpDownImplIsDark depends on.
    LViewEnableDarkTheme(self->textField, on);
    LViewEnableDarkTheme(self->stepper, on);
}

static const LDarkThemeClassHooks kLUpDownDarkHooks = {LUpDownDarkEnable, nullptr, false, nullptr,
                                                       nullptr,           nullptr, nullptr, nullptr};
// The variable exists for its initializer, which registers both classes during static
// initialization. The type functions are passed without being called here, and the second
// registration runs only if the first returns true.
[[maybe_unused]] static const bool sLUpDownDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_stepper_impl_get_type, &kLStepperDarkHooks) &&
    LDarkThemeRegisterClass(l_cocoa_input_up_down_impl_get_type, &kLUpDownDarkHooks);
