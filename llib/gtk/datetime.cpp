// The date-time picker over a text field.
#include "llib/gtk/datetime.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "llib/gtk/window.h"

const char* const keyCmdDTPChanged = "keyCmdDTPChanged";

// GtkEntry must stay the first member, because the casts between GtkWidget and this struct rely on
// both starting at the same address. The stored value is the authority and the entry text is only
// a local-time rendering of it, so edits count only once they are committed.
struct LCocoaDateTimeImpl {
    GtkEntry parent;
    LMacWindow* pWindow;  // not owned
    gboolean bDisableChangedCmd;
    gint64 value;  // seconds since 1970 UTC
};

struct LCocoaDateTimeImplClass {
    GtkEntryClass parent_class;
};

// Generates l_cocoa_date_time_impl_get_type() and binds the _class_init and _init functions by
// name, so the prefix must match across them.
G_DEFINE_TYPE(LCocoaDateTimeImpl, l_cocoa_date_time_impl, GTK_TYPE_ENTRY)

static LCocoaDateTimeImpl* LDateTimeGet(GtkWidget* view)
{
    // The type check lets the public functions take null or another kind of widget and do nothing.
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_date_time_impl_get_type())
               ? reinterpret_cast<LCocoaDateTimeImpl*>(view)
               : nullptr;
}

bool LIsCocoaDateTimeImpl(GtkWidget* view)
{
    return LDateTimeGet(view) != nullptr;
}

static void l_cocoa_date_time_impl_class_init(LCocoaDateTimeImplClass*) {}

static void l_cocoa_date_time_impl_init(LCocoaDateTimeImpl* self)
{
    self->pWindow = nullptr;
    self->bDisableChangedCmd = FALSE;
    self->value = 0;
}

// Renders the value in the local zone: at UTC+2, a value of 0 shows as 1970-01-01 02:00:00. A
// value outside GDateTime's range yields null and leaves the field blank.
static void LDateTimeShow(LCocoaDateTimeImpl* self)
{
    GDateTime* utc = g_date_time_new_from_unix_utc(self->value);
    GDateTime* local = utc ? g_date_time_to_local(utc) : nullptr;
    char text[32] = "";
    if (local)
        snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", g_date_time_get_year(local),
                 g_date_time_get_month(local), g_date_time_get_day_of_month(local), g_date_time_get_hour(local),
                 g_date_time_get_minute(local), g_date_time_get_second(local));
    if (local) g_date_time_unref(local);
    if (utc) g_date_time_unref(utc);
    gtk_entry_set_text(GTK_ENTRY(self), text);
}

// Strict "YYYY-MM-DD HH:MM:SS" in local time.
static bool LDateTimeParse(const char* text, gint64& seconds)
{
    int year, month, day, hour, minute, second;
    char end;
    // The trailing %c detects leftovers: "2024-03-05 10:20:30" converts six items, while an extra
    // "x" makes seven and is rejected. The widths are maximums, so "2024-3-5 1:2:3" also parses.
    if (!text || sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &end) != 6)
        return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || hour < 0 ||
        minute < 0 || second < 0)
        return false;
    // Runs after the range checks because GLib needs a valid month and year here. It rejects
    // 2023-02-29, since 29 exceeds 28.
    if (day > g_date_get_days_in_month(GDateMonth(month), GDateYear(year))) return false;
    GTimeZone* zone = g_time_zone_new_local();
    GDateTime* local = g_date_time_new(zone, year, month, day, hour, minute, second);
    g_time_zone_unref(zone);
    if (!local) return false;
    seconds = g_date_time_to_unix(local);
    g_date_time_unref(local);
    return true;
}

static void LDateTimeSendChanged(LCocoaDateTimeImpl* self)
{
    if (self->bDisableChangedCmd || !self->pWindow) return;
    LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(self), keyCmdDTPChanged, static_cast<LWindow*>(self->pWindow));
}

bool LCocoaDateTimeImplCommitText(GtkWidget* view)
{
    LCocoaDateTimeImpl* self = LDateTimeGet(view);
    if (!self) return false;
    gint64 seconds = 0;
    // Unparseable text is replaced by the last committed value, and no command is sent.
    if (!LDateTimeParse(gtk_entry_get_text(GTK_ENTRY(view)), seconds)) {
        LDateTimeShow(self);
        return false;
    }
    // Enter followed by loss of focus commits twice; this stops the second from sending another
    // command.
    if (seconds == self->value) return true;
    // Stored before sending, so a handler that reads the picker gets the new time.
    self->value = seconds;
    LDateTimeShow(self);
    // The extra reference keeps the widget's memory valid if the command handler destroys it.
    g_object_ref(view);
    LDateTimeSendChanged(self);
    g_object_unref(view);
    return true;
}

static void LDateTimeActivate(GtkEntry* entry, gpointer)
{
    (void)LCocoaDateTimeImplCommitText(GTK_WIDGET(entry));
}

static gboolean LDateTimeFocusOut(GtkWidget* widget, GdkEvent*, gpointer)
{
    (void)LCocoaDateTimeImplCommitText(widget);
    // FALSE lets GtkEntry's own focus-out handling run as well.
    return FALSE;
}

static gboolean LDateTimeMouseDown(GtkWidget* widget, GdkEventButton* event, gpointer)
{
    LCocoaViewCategory::loseEditControlFocus(widget);
    if (event->button == 1 && !gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
    return FALSE;
}

GtkWidget* LCocoaDateTimeImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_date_time_impl_get_type(), nullptr));
    LCocoaDateTimeImpl* self = reinterpret_cast<LCocoaDateTimeImpl*>(view);
    self->pWindow = window;
    // Microseconds become whole seconds, so 1700000000500000 gives 1700000000.
    self->value = g_get_real_time() / G_USEC_PER_SEC;
    gtk_entry_set_has_frame(GTK_ENTRY(view), TRUE);
    LDateTimeShow(self);
    g_signal_connect(view, "activate", G_CALLBACK(LDateTimeActivate), nullptr);
    g_signal_connect(view, "focus-out-event", G_CALLBACK(LDateTimeFocusOut), nullptr);
    g_signal_connect(view, "button-press-event", G_CALLBACK(LDateTimeMouseDown), nullptr);
    LViewSetFrame(view, x, y, w, h);
    return view;
}

void LCocoaDateTimeImplSetID(GtkWidget* view, int id)
{
    if (LDateTimeGet(view)) LCocoaViewCategory::setTag(view, id);
}

void LCocoaDateTimeImplSetDateTime(GtkWidget* view, int64_t seconds)
{
    LCocoaDateTimeImpl* self = LDateTimeGet(view);
    if (!self) return;
    // The flag silences LDateTimeSendChanged while code, not the user, sets the time.
    self->bDisableChangedCmd = TRUE;
    self->value = seconds;
    LDateTimeShow(self);
    self->bDisableChangedCmd = FALSE;
}

int64_t LCocoaDateTimeImplGetDateTime(GtkWidget* view)
{
    LCocoaDateTimeImpl* self = LDateTimeGet(view);
    // 0 is also a valid time, the epoch, so it doesn't by itself show that the view was no picker.
    return self ? self->value : 0;
}
