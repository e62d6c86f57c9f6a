// Single-line text inputs over GtkEntry: plain and password inputs, their formatters, the
// text-field operations and the window calls for inputs.
#include "llib/gtk/input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gen/darktheme.h"
#include "llib/gtk/darkcontrols.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/window.h"
#include "textundo.h"
#include "windowimpl.h"

// --- Keys ---

const char* const keyCmdTextChanged = "keyCmdTextChanged";
const char* const keyCmdTextFocusSet = "keyCmdTextFocusSet";
const char* const keyCmdTextFocusLost = "keyCmdTextFocusLost";
const char* const keyCmdTextClick = "keyCmdTextClick";
const char* const keyCmdTextPaste = "keyCmdTextPaste";
const char* const keyCmdCtrlRightClick = "keyCmdCtrlRightClick";
const char* const keyCmdTextSelectionChanged = "keyCmdTextSelectionChanged";
const char* const keyCmdTextMaximumLength = "keyCmdTextMaximumLength";
const char* const keyCmdTextDoubleClick = "keyCmdTextDoubleClick";

// Posted after a change of a plain input has been reported by command; the object is the input.
const char* const kLCocoaTextInputChangedNotification = "LCocoaTextInputChanged";
const char* const kLTextDidEndEditingNotification = "LTextDidEndEditing";
// Posted by setText when the new text equals the old one. The input observes it itself and handles
// it as a change.
const char* const kLCocoaTextInputSetTextNotification = "LCocoaTextInputSetText";

static const char* const kLNumberOnlyMessage = "You can only type a number here.";

// --- Text helpers ---

static uint64_t LInputUtf16Length(const char* text)
{
    // Counts UTF-16 units in UTF-8 text by skipping continuation bytes. An "a", an accented letter
    // of two bytes and an emoji of four bytes give 1 + 1 + 2 = 4. A null text gives 0.
    uint64_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        if ((*p & 0xC0) == 0x80) continue;
        n += (*p >= 0xF0) ? 2 : 1;  // characters beyond the basic plane take two units
    }
    return n;
}

// Text for a GTK call: valid UTF-8 as it is; otherwise without the bytes of a cut last
// character, else read as Mac Roman.
static void LInputValidText(const char* text, LStringLongTemplate<char>& out)
{
    out.Clear();
    if (!text) return;
    size_t length = strlen(text);
    if (g_utf8_validate(text, gssize(length), nullptr)) {
        out = text;
        return;
    }
    // Steps back over at most five continuation bytes to find the lead byte of the last character.
    // For "ab" followed by E2 82, cut goes from 4 to 3; the byte before it is the lead E2, and the
    // two bytes before that are valid, so "ab" is kept.
    size_t cut = length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut - 1]) & 0xC0) == 0x80 && length - cut < 5) --cut;
    if (cut > 0 && static_cast<unsigned char>(text[cut - 1]) >= 0xC0 && g_utf8_validate(text, gssize(cut - 1), nullptr)) {
        out.Append(text, cut - 1);
        return;
    }
    // If the conversion fails, the result is null and the output stays empty.
    gchar* converted = g_convert(text, gssize(length), "UTF-8", "MACINTOSH", nullptr, nullptr, nullptr);
    if (converted) out = converted;
    g_free(converted);
}

// Copies at most size - 1 bytes and ends the buffer with a zero, also for a null text. The cut is
// made by bytes, not by characters.
static void LCopyTextToBuffer(const char* text, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (!text) return;
    size_t length = strlen(text);
    if (length >= size) length = size - 1;
    memcpy(buffer, text, length);
    buffer[length] = 0;
}

// Reads the number at the start and ignores what follows it, so "12abc" gives 12. Text without a
// leading number gives 0, and values out of range stop at the limits of int: 3000000000 gives
// 2147483647. strtoll itself stops at its own limits, so still longer numbers end up there too.
int LTextToInt(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    char* end = nullptr;
    long long value = strtoll(p, &end, 10);
    if (end == p) return 0;
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL - 1) return int(-2147483647LL - 1);
    return int(value);
}

// strtod follows LC_NUMERIC, which the toolkit keeps at "C".
double LTextToDouble(const char* text, bool* isNumber)
{
    // The flag starts false and turns true only after a number was read, so a caller can tell a
    // typed 0 from no number. Text after the number is allowed: "1.5 km" gives 1.5.
    if (isNumber) *isNumber = false;
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (!*p) return 0;
    // Hexadecimal, infinities and NaN are no numbers a user types here.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    // Checked before strtod, which would accept words such as "inf" and "nan".
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.')) return 0;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return 0;
    char* end = nullptr;
    double value = strtod(p, &end);
    // A lone "." passes the test above, but strtod reads nothing from it.
    if (end == p) return 0;
    if (isNumber) *isNumber = true;
    return value;
}

// --- Formatters ---

bool LCocoaTextFieldFormatter::isPartialStringValid(const char* proposed, LStringLongTemplate<char>&)
{
    // A maximum of 0 means no limit. The length is counted in UTF-16 units, so a character beyond
    // the basic plane uses up two.
    return uMaximumTextLength == 0 || LInputUtf16Length(proposed) <= uMaximumTextLength;
}

// Without decimals the number of fraction digits is held at 0, whatever the caller passes.
LNumberValueFormatter::LNumberValueFormatter(bool decimal, int fractionDigits)
    : bDecimal(decimal), nMaximumFractionDigits(decimal ? fractionDigits : 0)
{
}

void LNumberValueFormatter::clearPartialString()
{
    nszPartialString.Clear();
    bHasPartialString = false;
}

// 0 switches to whole numbers. A negative value keeps decimal input but formats without fraction
// digits.
void LNumberValueFormatter::setDecimalPlaces(int places)
{
    bDecimal = places != 0;
    nMaximumFractionDigits = places > 0 ? places : 0;
}

// One integer: white space, an optional sign, digits, then white space only.
static bool LScansAsOneInteger(const char* text)
{
    // Accepts "+12 " and " -3", refuses "1 2", "1.5", an empty text and a sign alone.
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    return *p == 0;
}

// Judges the whole text as it would stand after the edit. Empty text passes, so the input can be
// cleared, and so does "-", the beginning of a negative number. Text that is too long is refused
// without a message. In decimal mode the characters themselves are not checked here.
bool LNumberValueFormatter::isPartialStringValid(const char* proposed, LStringLongTemplate<char>& message)
{
    if (!proposed || !*proposed) return true;
    if (maximumTextLength_ && LInputUtf16Length(proposed) > maximumTextLength_) return false;
    if (!bDecimal && strcmp(proposed, "-") != 0 && !LScansAsOneInteger(proposed)) {
        message = kLNumberOnlyMessage;
        return false;
    }
    nszPartialString = proposed;
    bHasPartialString = true;
    return true;
}

// Prints with the full number of fraction digits, then drops what is not needed. With six digits,
// 2.5 becomes "2.500000" and then "2.5", while 3 becomes "3.000000", "3." and "3". Infinity and
// NaN are written as 0.
void LNumberValueFormatter::format(double value, LStringLongTemplate<char>& out) const
{
    char text[64];
    if (!std::isfinite(value)) value = 0;
    // Rounds half to even, as the platform's number formatter does by default.
    snprintf(text, sizeof text, "%.*f", bDecimal ? nMaximumFractionDigits : 0, value);
    if (bDecimal && strchr(text, '.')) {
        size_t n = strlen(text);
        while (n > 0 && text[n - 1] == '0') text[--n] = 0;
        if (n > 0 && text[n - 1] == '.') text[--n] = 0;
    }
    // A tiny negative value such as -0.0000001 rounds to "-0.000000", which the trimming turns
    // into "-0".
    if (strcmp(text, "-0") == 0) strcpy(text, "0");
    out = text;
}

// Hands the whole proposed text to the window's filter function. Without a function or a window
// every edit by the user is refused.
bool LEditControlFormatter::isPartialStringValid(const char* proposed, LStringLongTemplate<char>&)
{
    if (!pFunc || !pWindow) return false;
    return pFunc(*pWindow, proposed ? proposed : "");
}

// --- Input views ---

namespace {
// Both input classes share this layout; only their types differ.
struct LCocoaTextInputImpl {
    // Must stay the first member: GObject and GTK use a pointer to the instance as a pointer to
    // the GtkEntry.
    GtkEntry parent;
    LMacWindow* pWindow;  // not owned
    // Kept apart from the entry's own editable state, so that disabling and enabling the input
    // again does not lose it.
    gboolean bReadOnlyFlag;
    // Set with each reported change of a plain input; it stays set until
    // LCocoaTextInputSetTextChanged clears it.
    gboolean textChanged;
    gboolean acceptsFirstResponder;
    gboolean editing;     // a user change came since the input took the focus
    // Set in dispose. References can keep the memory alive longer, so handlers test this before
    // they report anything.
    gboolean destroyed;
    // A counter, so that sets may nest. Such changes are still reported, but they skip the
    // formatter and do not count as typing.
    int programmatic;     // depth of text sets by the program
    // While above zero, the changed signal is ignored altogether.
    int quiet;            // depth of value sets that report nothing
    char* prompt;         // owned
    // Deleted when another one replaces it, or in finalize.
    LCocoaTextFormatter* formatter;  // owned
};
struct LCocoaTextInputImplClass {
    GtkEntryClass parent_class;
};
// The shared layout comes first, which is what lets LTextInputGet cast both kinds of input to
// LCocoaTextInputImpl.
struct LCocoaTextInputPasswdImpl {
    LCocoaTextInputImpl input;
};
struct LCocoaTextInputPasswdImplClass {
    GtkEntryClass parent_class;
};
}  // namespace

// Both types derive directly from GtkEntry, not from each other. A check for the plain type is
// therefore false for a password input, and functions guarded by it leave password inputs alone.
G_DEFINE_TYPE(LCocoaTextInputImpl, l_cocoa_text_input_impl, GTK_TYPE_ENTRY)
G_DEFINE_TYPE(LCocoaTextInputPasswdImpl, l_cocoa_text_input_passwd_impl, GTK_TYPE_ENTRY)

bool LIsCocoaTextInputImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_text_input_impl_get_type());
}

bool LIsCocoaTextInputPasswdImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_text_input_passwd_impl_get_type());
}

// Null for any other widget and for a null view; callers use this to ignore views that are not
// inputs.
static LCocoaTextInputImpl* LTextInputGet(GtkWidget* view)
{
    if (LIsCocoaTextInputImpl(view) || LIsCocoaTextInputPasswdImpl(view)) return reinterpret_cast<LCocoaTextInputImpl*>(view);
    return nullptr;
}

// GObject may run dispose more than once. The flag goes up first, so signals raised while the
// parent class takes the widget down, such as a loss of focus, report nothing.
static void LTextInputDispose(GObject* object)
{
    LCocoaTextInputImpl* self = reinterpret_cast<LCocoaTextInputImpl*>(object);
    self->destroyed = TRUE;
    LNotificationCenter::RemoveObserver(self);
}

// Runs after the last reference is gone. The prompt and the formatter last until here, because a
// handler holding a reference may still use them after dispose.
static void LTextInputFinalize(GObject* object)
{
    LCocoaTextInputImpl* self = reinterpret_cast<LCocoaTextInputImpl*>(object);
    g_free(self->prompt);
    self->prompt = nullptr;
    delete self->formatter;
    self->formatter = nullptr;
}

static void l_cocoa_text_input_impl_dispose(GObject* object)
{
    LTextInputDispose(object);
    G_OBJECT_CLASS(l_cocoa_text_input_impl_parent_class)->dispose(object);
}

static void l_cocoa_text_input_impl_finalize(GObject* object)
{
    LTextInputFinalize(object);
    // Chained up last: the parent's finalize leads to the release of the instance memory, so the
    // fields must be freed before it.
    G_OBJECT_CLASS(l_cocoa_text_input_impl_parent_class)->finalize(object);
}

static void l_cocoa_text_input_passwd_impl_dispose(GObject* object)
{
    LTextInputDispose(object);
    G_OBJECT_CLASS(l_cocoa_text_input_passwd_impl_parent_class)->dispose(object);
}

static void l_cocoa_text_input_passwd_impl_finalize(GObject* object)
{
    LTextInputFinalize(object);
    G_OBJECT_CLASS(l_cocoa_text_input_passwd_impl_parent_class)->finalize(object);
}

static void l_cocoa_text_input_impl_class_init(LCocoaTextInputImplClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = l_cocoa_text_input_impl_dispose;
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_text_input_impl_finalize;
}

static void l_cocoa_text_input_passwd_impl_class_init(LCocoaTextInputPasswdImplClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = l_cocoa_text_input_passwd_impl_dispose;
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_text_input_passwd_impl_finalize;
}

// GObject hands over zeroed memory, so acceptsFirstResponder is the one field that gets a
// different value here. The null formatter matters to LCocoaTextInputSetFormatter, which deletes
// the one it finds.
static void LTextInputInitFields(LCocoaTextInputImpl* self)
{
    self->pWindow = nullptr;
    self->bReadOnlyFlag = FALSE;
    self->textChanged = FALSE;
    self->acceptsFirstResponder = TRUE;
    self->editing = FALSE;
    self->destroyed = FALSE;
    self->programmatic = 0;
    self->quiet = 0;
    self->prompt = nullptr;
    self->formatter = nullptr;
}

static void l_cocoa_text_input_impl_init(LCocoaTextInputImpl* self)
{
    LTextInputInitFields(self);
}

static void l_cocoa_text_input_passwd_impl_init(LCocoaTextInputPasswdImpl* self)
{
    LTextInputInitFields(&self->input);
}

// The look of an input: the frame given by layout code, a 1-point frame line and the text
// inset by 5 points.
static void LTextInputInstallCss()
{
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    // Installed once per process. Without a screen nothing is created, so a later call can try
    // again.
    if (provider || !screen) return;
    provider = gtk_css_provider_new();
    // Four points of padding and one of border add up to the inset of 5. The zero minimum sizes
    // let the frame be smaller than the theme would allow.
    static const char kCss[] =
        "entry.linput { min-height: 0; min-width: 0; padding: 0 4px; border: 1px solid #a8a8a8;"
        " border-radius: 0; box-shadow: none; outline-width: 0; }\n"
        "entry.linput.ldark { border-color: #000000; background-color: rgb(60, 60, 60); color: #ffffff; }\n"
        "entry.lstatic { border: none; background: none; box-shadow: none; padding: 0; min-height: 0; }\n";
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    // One step above application priority, so these rules win over other application styles for
    // the same entry.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

static bool LTextInputIsPassword(LCocoaTextInputImpl* self)
{
    return LIsCocoaTextInputPasswdImpl(GTK_WIDGET(self));
}

// An edit made by the user: the program is not setting the text and the input has the focus.
static bool LTextInputIsUserEdit(LCocoaTextInputImpl* self)
{
    // gtk_widget_is_focus asks for the focus widget within the window, so it also holds while the
    // window itself is not active.
    return self->programmatic == 0 && gtk_widget_is_focus(GTK_WIDGET(self));
}

// A password input acts on focus, clicks and paste only once a paste command is registered
// (it then gets the toolkit's own editing behaviour, still hiding its text).
static bool LTextInputHasOwnEditor(LCocoaTextInputImpl* self)
{
    // A command number below zero means that none is registered under the key.
    return !LTextInputIsPassword(self) || LCocoaViewCategory::getCommandId(GTK_WIDGET(self), keyCmdTextPaste) >= 0;
}

// While the base class destructor runs, the LWindow part is already gone and the cast yields null.
static LWindow* LTextInputLWindow(LCocoaTextInputImpl* self)
{
    // Null while the window object is being destroyed: nothing is sent to it then.
    return dynamic_cast<LWindow*>(self->pWindow);
}

namespace {
// The message is shown later from the main loop, so it carries its own copy of the text and a
// reference that keeps the view's memory valid until then.
struct LPendingMessage {
    GtkWidget* view;  // referenced
    char* text;       // owned
};
}  // namespace

// Runs once from the main loop. The input may have been destroyed or taken out of its window since
// the refusal, so both are checked again. The reference, the text and the record are released
// whether or not the message is shown.
static gboolean LTextInputShowPendingMessage(gpointer data)
{
    LPendingMessage* pending = static_cast<LPendingMessage*>(data);
    LCocoaTextInputImpl* self = LTextInputGet(pending->view);
    GtkWidget* top = gtk_widget_get_toplevel(pending->view);
    if (self && !self->destroyed && self->pWindow && top && GTK_IS_WINDOW(top))
        LInputShowMessage(*self->pWindow, LCocoaViewCategory::tag(pending->view), pending->text);
    g_object_unref(pending->view);
    g_free(pending->text);
    delete pending;
    return G_SOURCE_REMOVE;
}

// Asks the formatter about the whole proposed text; a refusal with a message shows it later.
static bool LTextInputAccepts(LCocoaTextInputImpl* self, const char* proposed)
{
    // Text set by the program passes without a check, so it may be longer than the limit or break
    // the number rule.
    if (!self->formatter || !LTextInputIsUserEdit(self)) return true;
    LStringLongTemplate<char> message;
    if (self->formatter->isPartialStringValid(proposed, message)) return true;
    if (!message.IsEmpty()) {
        // Showing the message is left to the main loop, so no window work happens in the middle of
        // the entry's insert or delete signal.
        LPendingMessage* pending = new LPendingMessage{GTK_WIDGET(g_object_ref(self)), g_strdup(message.GetBuffer())};
        g_idle_add_full(G_PRIORITY_DEFAULT, LTextInputShowPendingMessage, pending, nullptr);
    }
    return false;
}

// Builds the text as it would be after the insertion and asks the formatter about it. Inserting
// "a" at position 1 of "12" proposes "1a2", which a whole-number formatter refuses.
static void LTextInputInsertText(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(GTK_WIDGET(editable));
    if (!self || !self->formatter) return;
    const char* current = gtk_entry_get_text(GTK_ENTRY(editable));
    // A negative length means that the text ends with a zero byte.
    if (length < 0) length = gint(strlen(text));
    // The position counts characters while the text is stored in bytes, so it has to be converted
    // before the text is split.
    const char* at = g_utf8_offset_to_pointer(current, *position);
    size_t head = size_t(at - current);
    GString* proposed = g_string_new_len(current, gssize(head));
    g_string_append_len(proposed, text, length);
    g_string_append(proposed, at);
    bool accepted = LTextInputAccepts(self, proposed->str);
    g_string_free(proposed, TRUE);
    // This handler runs before the entry's own one, so stopping the signal here keeps the text
    // unchanged.
    if (!accepted) g_signal_stop_emission_by_name(editable, "insert-text");
}

// Checks the text that would remain: deleting from 1 to 3 in "1234" proposes "14". Typing over a
// selection raises this signal for the removal and then insert-text for the new characters, so
// both steps are judged separately.
static void LTextInputDeleteText(GtkEditable* editable, gint start, gint end, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(GTK_WIDGET(editable));
    if (!self || !self->formatter) return;
    const char* current = gtk_entry_get_text(GTK_ENTRY(editable));
    glong count = g_utf8_strlen(current, -1);
    // A negative end means up to the end of the text; out-of-range positions are brought back,
    // since the pointer conversion below does not check them.
    if (end < 0 || end > count) end = gint(count);
    if (start < 0) start = 0;
    if (start >= end) return;
    const char* from = g_utf8_offset_to_pointer(current, start);
    const char* to = g_utf8_offset_to_pointer(current, end);
    GString* proposed = g_string_new_len(current, gssize(from - current));
    g_string_append(proposed, to);
    bool accepted = LTextInputAccepts(self, proposed->str);
    g_string_free(proposed, TRUE);
    if (!accepted) g_signal_stop_emission_by_name(editable, "delete-text");
}

// Reports one change, typed or set by the program. Password inputs report only what the user
// typed. Plain inputs report both kinds: first by command to the window, then by notification.
static void LTextInputHandleChange(LCocoaTextInputImpl* self, bool user)
{
    GtkWidget* view = GTK_WIDGET(self);
    LWindow* window = LTextInputLWindow(self);
    // A command handler may destroy the input. The reference keeps its memory valid, and the
    // destroyed flag is tested again after a command has been sent.
    g_object_ref(view);
    if (LTextInputIsPassword(self)) {
        // Text set by the program is not reported for a password input.
        if (user) {
            self->editing = TRUE;
            LCocoaViewCategory::sendCommandWithKey(view, keyCmdTextChanged, window);
        }
    } else {
        if (self->pWindow) LInputHideMessage(*self->pWindow);
        self->textChanged = TRUE;
        // Runs once per spell of editing, which starts with the focus or after Enter. The command
        // below goes out for every change, so handlers must cope with repeated commands.
        if (user && !self->editing) {
            self->editing = TRUE;
            LCocoaViewCategory::sendCommandWithKey(view, keyCmdTextChanged, window);
        }
        if (!self->destroyed) {
            // Without a registered command the input's own id is sent.
            int command = LCocoaViewCategory::getCommandId(view, keyCmdTextChanged);
            LCocoaViewCategory::sendCommand(view, command >= 0 ? command : LCocoaViewCategory::tag(view), window);
        }
        if (!self->destroyed) LNotificationCenter::Post(kLCocoaTextInputChangedNotification, view);
    }
    g_object_unref(view);
}

// Entry point for changes reported by GTK. Value sets made under quiet stop here, while setText
// passes through and counts as a change by the program.
static void LTextInputChanged(GtkEditable* editable, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(GTK_WIDGET(editable));
    if (self && !self->destroyed && !self->quiet) LTextInputHandleChange(self, LTextInputIsUserEdit(self));
}

// Shared by the loss of focus and the Enter key. The command goes first, then the notification and
// the panel, with the destroyed flag checked between them because a handler may close the window.
// A plain input without a registered command sends its own id; a password input does not fall back
// on it.
static void LTextInputEndEditing(LCocoaTextInputImpl* self)
{
    GtkWidget* view = GTK_WIDGET(self);
    LWindow* window = LTextInputLWindow(self);
    g_object_ref(view);
    self->editing = FALSE;
    int command = LCocoaViewCategory::getCommandId(view, keyCmdTextFocusLost);
    if (LTextInputIsPassword(self))
        LCocoaViewCategory::sendCommand(view, command, window);
    else
        LCocoaViewCategory::sendCommand(view, command >= 0 ? command : LCocoaViewCategory::tag(view), window);
    if (!self->destroyed) LNotificationCenter::Post(kLTextDidEndEditingNotification, view);
    if (!self->destroyed) LCocoaPanelImplInputEditingEnded(view);
    g_object_unref(view);
}

// Clearing the flag here makes the first change typed after this point count as the start of
// editing.
static gboolean LTextInputFocusIn(GtkWidget* widget, GdkEventFocus*, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(widget);
    if (!self) return FALSE;
    self->editing = FALSE;
    if (LTextInputHasOwnEditor(self))
        LCocoaViewCategory::sendCommandWithKey(widget, keyCmdTextFocusSet, LTextInputLWindow(self));
    return FALSE;
}

// The flag is tested because GTK can also take the focus away while the widget is being destroyed.
// Returning FALSE lets the entry do its own focus handling.
static gboolean LTextInputFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(widget);
    if (!self || self->destroyed) return FALSE;
    // The selection collapses to the start when the input stops editing.
    if (LTextInputHasOwnEditor(self)) gtk_editable_select_region(GTK_EDITABLE(widget), 0, 0);
    LTextInputEndEditing(self);
    return FALSE;
}

// Enter ends editing although the focus stays, so the next typed character begins a new spell of
// editing.
static void LTextInputActivate(GtkEntry* entry, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(GTK_WIDGET(entry));
    if (self && !self->destroyed) LTextInputEndEditing(self);
}

static gboolean LTextInputButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer)
{
    LCocoaTextInputImpl* self = LTextInputGet(widget);
    // GTK sends separate event types for double and triple clicks, after the plain presses; those
    // go straight to the entry.
    if (!self || event->type != GDK_BUTTON_PRESS) return FALSE;
    LWindow* window = LTextInputLWindow(self);
    if (event->button == GDK_BUTTON_SECONDARY) {
        // No context menu: the window decides what a right click does.
        LCocoaViewCategory::sendCommandWithKey(widget, keyCmdCtrlRightClick, window);
        // TRUE stops the event, which keeps the entry from opening its own menu.
        return TRUE;
    }
    if (!LTextInputHasOwnEditor(self)) return FALSE;
    // A middle click would paste the primary selection, so a registered paste command replaces it
    // just as it replaces the normal paste.
    if (event->button == GDK_BUTTON_MIDDLE && LCocoaViewCategory::getCommandId(widget, keyCmdTextPaste) >= 0) {
        LCocoaViewCategory::sendCommandWithKey(widget, keyCmdTextPaste, window);
        return TRUE;
    }
    if (event->button == GDK_BUTTON_PRIMARY && gtk_widget_get_sensitive(widget)) {
        // The focus moves before the click command is sent, so the command's handler finds the
        // input focused. The FALSE at the end then lets the entry place the caret.
        if (!gtk_widget_is_focus(widget)) gtk_widget_grab_focus(widget);
        LCocoaPanelImplTakeKeysForInput(widget, event->time);
        LCocoaViewCategory::sendCommandWithKey(widget, keyCmdTextClick, window);
    }
    return FALSE;
}

// A registered paste command replaces the paste.
static void LTextInputPaste(GtkEntry* entry, gpointer)
{
    // Without a registered command the entry pastes by itself, and the pasted text still passes
    // through the insert-text check.
    LCocoaTextInputImpl* self = LTextInputGet(GTK_WIDGET(entry));
    if (!self || LCocoaViewCategory::getCommandId(GTK_WIDGET(entry), keyCmdTextPaste) < 0) return;
    g_signal_stop_emission_by_name(entry, "paste-clipboard");
    if (self->pWindow)
        LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(entry), keyCmdTextPaste, LTextInputLWindow(self));
}

static void LTextInputObserveSetText(const char*, void* object, void* context)
{
    // The notification concerns one input, while others observe the same name. The context is the
    // observer itself, so the rest drop out here.
    if (object != context) return;
    LCocoaTextInputImpl* self = LTextInputGet(static_cast<GtkWidget*>(object));
    if (self && !self->destroyed) LTextInputHandleChange(self, false);
}

// Connected to run before the entry's own handlers. Insert, delete and paste depend on that order,
// since they may stop the signal before the entry acts on it.
static void LTextInputConnect(GtkWidget* view)
{
    g_signal_connect(view, "insert-text", G_CALLBACK(LTextInputInsertText), nullptr);
    g_signal_connect(view, "delete-text", G_CALLBACK(LTextInputDeleteText), nullptr);
    g_signal_connect(view, "changed", G_CALLBACK(LTextInputChanged), nullptr);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(LTextInputFocusIn), nullptr);
    g_signal_connect(view, "focus-out-event", G_CALLBACK(LTextInputFocusOut), nullptr);
    g_signal_connect(view, "activate", G_CALLBACK(LTextInputActivate), nullptr);
    g_signal_connect(view, "button-press-event", G_CALLBACK(LTextInputButtonPress), nullptr);
    g_signal_connect(view, "paste-clipboard", G_CALLBACK(LTextInputPaste), nullptr);
}

static bool LTextInputUserEditOf(GtkWidget* view)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    return self && LTextInputIsUserEdit(self);
}

// Builds the input in full before it is placed in a window. The returned widget has a floating
// reference, which the container takes over when the view is added.
GtkWidget* LCocoaTextInputImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    LTextInputInstallCss();
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_text_input_impl_get_type(), nullptr));
    LCocoaTextInputImpl* self = LTextInputGet(view);
    self->pWindow = window;
    LViewSetFrame(view, x, y, w, h);
    LTextFieldAdditions::setInput(view);
    self->formatter = new LCocoaTextFieldFormatter;
    LTextInputConnect(view);
    // A password input keeps no history: what was typed in it is not kept.
    LTextUndoAttachEntry(view, LTextInputUserEditOf);
    // The pointer given as context is the one dispose uses to remove the observer.
    LNotificationCenter::AddObserver(kLCocoaTextInputSetTextNotification, LTextInputObserveSetText, self);
    return view;
}

// Shares the handlers of the plain input. It does not observe the set-text notification, since
// text set by the program is not reported for a password.
GtkWidget* LCocoaTextInputPasswdImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    LTextInputInstallCss();
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_text_input_passwd_impl_get_type(), nullptr));
    LCocoaTextInputImpl* self = LTextInputGet(view);
    self->pWindow = window;
    LViewSetFrame(view, x, y, w, h);
    LTextFieldAdditions::setInput(view);
    gtk_entry_set_visibility(GTK_ENTRY(view), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(view), GTK_INPUT_PURPOSE_PASSWORD);
    self->formatter = new LCocoaTextFieldFormatter;
    LTextInputConnect(view);
    return view;
}

// The formatter still belongs to the input, and the pointer is valid until another one is set.
LCocoaTextFormatter* LCocoaTextInputGetFormatter(GtkWidget* view)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    return self ? self->formatter : nullptr;
}

// Takes ownership in every case: a formatter given for a view that is not an input is deleted at
// once. Setting the present formatter again keeps it.
void LCocoaTextInputSetFormatter(GtkWidget* view, LCocoaTextFormatter* formatter)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    if (!self) {
        delete formatter;
        return;
    }
    if (self->formatter != formatter) delete self->formatter;
    self->formatter = formatter;
}

// Takes effect when the present formatter supports a limit. Text already in the input is not
// shortened; the limit is checked at the next edit by the user.
void LCocoaTextInputSetMaximumTextLength(GtkWidget* view, uint64_t n)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    if (self && self->formatter && self->formatter->hasMaximumTextLength()) self->formatter->setMaximumTextLength(n);
}

// Clearing the flag does not make the input editable by itself; the next LCocoaTextInputSetEnabled
// with true does.
void LCocoaTextInputSetReadOnlyFlag(GtkWidget* view, bool on)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    if (!self) return;
    self->bReadOnlyFlag = on;
    if (on) gtk_editable_set_editable(GTK_EDITABLE(view), FALSE);
}

bool LCocoaTextInputReadOnlyFlag(GtkWidget* view)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    return self && self->bReadOnlyFlag;
}

void LCocoaTextInputSetEnabled(GtkWidget* view, bool enabled)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    if (!self) return;
    gtk_widget_set_sensitive(view, enabled);
    gtk_widget_set_can_focus(view, enabled);
    // An enabled read-only input can take the focus, but its text stays locked.
    gtk_editable_set_editable(GTK_EDITABLE(view), enabled && !self->bReadOnlyFlag);
    gtk_widget_queue_draw(view);
}

// The formatter is replaced together with the length limit it held, so a limit has to be set after
// this call. With decimals on, up to six fraction digits are formatted: one third gives
// "0.333333".
void LCocoaTextInputSetFormatDecimal(GtkWidget* view, bool decimal)
{
    if (LIsCocoaTextInputImpl(view)) LCocoaTextInputSetFormatter(view, new LNumberValueFormatter(decimal, decimal ? 6 : 0));
}

// Password inputs get no prompt. The input keeps its own copy of the text, repaired to valid
// UTF-8.
void LCocoaTextInputSetPrompt(GtkWidget* view, const char* prompt)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    if (!self || LTextInputIsPassword(self)) return;
    g_free(self->prompt);
    LStringLongTemplate<char> valid;
    LInputValidText(prompt, valid);
    self->prompt = g_strdup(valid.GetBuffer());
    // The placeholder is drawn in grey while the input is empty, also while it is edited.
    gtk_entry_set_placeholder_text(GTK_ENTRY(view), self->prompt);
    gtk_widget_queue_draw(view);
}

// The returned text belongs to the input and is valid until the next prompt is set; without a
// prompt it is an empty string.
const char* LCocoaTextInputPrompt(GtkWidget* view)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    return self && self->prompt ? self->prompt : "";
}

bool LCocoaTextInputTextChanged(GtkWidget* view)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    return self && self->textChanged;
}

void LCocoaTextInputSetTextChanged(GtkWidget* view, bool changed)
{
    if (LCocoaTextInputImpl* self = LTextInputGet(view)) self->textChanged = changed;
}

LMacWindow* LCocoaTextInputWindow(GtkWidget* view)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    return self ? self->pWindow : nullptr;
}

// Sets the text without telling anyone: no command, no notification, and textChanged keeps its
// value. Use LTextFieldAdditions::setText where the window has to learn of the change.
void LCocoaTextInputSetStringValue(GtkWidget* view, const char* text)
{
    LCocoaTextInputImpl* self = LTextInputGet(view);
    if (!self) return;
    LStringLongTemplate<char> valid;
    LInputValidText(text, valid);
    // The entry raises its changed signal inside gtk_entry_set_text, so both counters have to be
    // up around that call.
    ++self->programmatic;
    ++self->quiet;
    gtk_entry_set_text(GTK_ENTRY(view), valid.GetBuffer());
    --self->quiet;
    --self->programmatic;
}

// --- Delegate of plain text views ---

static const char* const kLPositiveIntegersOnlyKey = "LAllowsPositiveIntegersOnly";

// Refuses the whole insertion if one byte is not a digit, so pasting "12a" inserts nothing. Minus
// signs, spaces and line breaks are refused too. Without the focus the text is taken to come from
// the program and passes.
static void LTextViewDelegateInsertText(GtkTextBuffer* buffer, GtkTextIter*, gchar* text, gint length, gpointer data)
{
    GtkWidget* view = GTK_WIDGET(data);
    if (!g_object_get_data(G_OBJECT(view), kLPositiveIntegersOnlyKey) || !gtk_widget_is_focus(view)) return;
    if (length < 0) length = gint(strlen(text));
    for (gint i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            g_signal_stop_emission_by_name(buffer, "insert-text");
            return;
        }
    }
}

void LCocoaTextViewDelegateSetAllowsPositiveIntegersOnly(GtkWidget* textView, bool on)
{
    if (!textView || !GTK_IS_TEXT_VIEW(textView)) return;
    // The mark makes sure the handler is connected once, however often the rule is switched on and
    // off; the switch itself is the key that the handler reads.
    if (!g_object_get_data(G_OBJECT(textView), "LPositiveIntegersObserved")) {
        g_object_set_data(G_OBJECT(textView), "LPositiveIntegersObserved", GINT_TO_POINTER(1));
        // The connection ends with the view, because the buffer can outlive it and the handler
        // would be left with a dead pointer.
        g_signal_connect_object(gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView)), "insert-text",
                                G_CALLBACK(LTextViewDelegateInsertText), textView, GConnectFlags(0));
    }
    g_object_set_data(G_OBJECT(textView), kLPositiveIntegersOnlyKey, on ? GINT_TO_POINTER(1) : nullptr);
}

bool LCocoaTextViewDelegateAllowsPositiveIntegersOnly(GtkWidget* textView)
{
    return textView && g_object_get_data(G_OBJECT(textView), kLPositiveIntegersOnlyKey) != nullptr;
}

// --- Text-field operations ---

void LTextFieldAdditions::setStatic(GtkWidget* field)
{
    // Turns an entry into plain text: no frame, no focus and no editing. The two style classes
    // exclude each other, so one is removed as the other is added; setInput reverses this.
    if (!field) return;
    if (GTK_IS_ENTRY(field)) {
        LTextInputInstallCss();
        gtk_entry_set_alignment(GTK_ENTRY(field), 0);
        gtk_entry_set_has_frame(GTK_ENTRY(field), FALSE);
        gtk_editable_set_editable(GTK_EDITABLE(field), FALSE);
        gtk_widget_set_can_focus(field, FALSE);
        GtkStyleContext* style = gtk_widget_get_style_context(field);
        gtk_style_context_remove_class(style, "linput");
        gtk_style_context_add_class(style, "lstatic");
    } else if (GTK_IS_LABEL(field)) {
        gtk_label_set_xalign(GTK_LABEL(field), 0);
        gtk_label_set_selectable(GTK_LABEL(field), FALSE);
    }
}

void LTextFieldAdditions::setInput(GtkWidget* field)
{
    if (!field || !GTK_IS_ENTRY(field)) return;
    LTextInputInstallCss();
    gtk_entry_set_alignment(GTK_ENTRY(field), 0);
    gtk_entry_set_has_frame(GTK_ENTRY(field), TRUE);
    gtk_editable_set_editable(GTK_EDITABLE(field), TRUE);
    gtk_widget_set_can_focus(field, TRUE);
    // By default GtkEntry asks for a fixed minimum width; 0 lets the layout make it narrower.
    gtk_entry_set_width_chars(GTK_ENTRY(field), 0);
    GtkStyleContext* style = gtk_widget_get_style_context(field);
    gtk_style_context_remove_class(style, "lstatic");
    gtk_style_context_add_class(style, "linput");
}

void LTextFieldAdditions::setID(GtkWidget* field, int id)
{
    LCocoaViewCategory::setTag(field, id);
}

// Sets the text and reports it as a change by the program. The path runs through the entry's
// changed signal to LTextInputHandleChange, or through the notification when the text was the
// same.
void LTextFieldAdditions::setText(GtkWidget* field, const char* text)
{
    if (!field) return;
    LStringLongTemplate<char> valid;
    LInputValidText(text, valid);
    if (GTK_IS_ENTRY(field)) {
        LCocoaTextInputImpl* self = LTextInputGet(field);
        // Compared before the set, because gtk_entry_set_text returns without a signal when the
        // text is equal.
        bool same = strcmp(gtk_entry_get_text(GTK_ENTRY(field)), valid.GetBuffer()) == 0;
        if (self) ++self->programmatic;
        gtk_entry_set_text(GTK_ENTRY(field), valid.GetBuffer());
        if (self) --self->programmatic;
        // An unchanged text is still reported as a change of a plain input.
        if (same && LIsCocoaTextInputImpl(field)) LNotificationCenter::Post(kLCocoaTextInputSetTextNotification, field);
    } else if (GTK_IS_LABEL(field)) {
        gtk_label_set_text(GTK_LABEL(field), valid.GetBuffer());
    }
}

// The pointer belongs to the widget and is valid until its text changes, so callers copy it at
// once. Views that are neither entry nor label read as empty.
static const char* LTextFieldText(GtkWidget* field)
{
    if (field && GTK_IS_ENTRY(field)) return gtk_entry_get_text(GTK_ENTRY(field));
    if (field && GTK_IS_LABEL(field)) return gtk_label_get_text(GTK_LABEL(field));
    return "";
}

// The buffer must have room for 260 bytes, of which 259 can be text.
void LTextFieldAdditions::getText(GtkWidget* field, char* buffer)
{
    getText(field, buffer, 260);
}

// A text cut by the buffer may end inside a multi-byte character.
void LTextFieldAdditions::getText(GtkWidget* field, char* buffer, size_t bufferLength)
{
    LCopyTextToBuffer(LTextFieldText(field), buffer, bufferLength);
}

void LTextFieldAdditions::getTextLong(GtkWidget* field, LStringLongTemplate<char>& text)
{
    text = LTextFieldText(field);
}

// Counts bytes, not characters: one accented letter of two bytes gives 2. The maximum text length
// uses UTF-16 units instead, so the two are not comparable.
size_t LTextFieldAdditions::getTextLength(GtkWidget* field)
{
    return strlen(LTextFieldText(field));
}

void LTextFieldAdditions::setTextAlignment(GtkWidget* field, int alignment)
{
    // Any value other than centre or right means left.
    float x = alignment == kLTextAlignmentCenter ? 0.5f : alignment == kLTextAlignmentRight ? 1.0f : 0.0f;
    if (field && GTK_IS_ENTRY(field)) gtk_entry_set_alignment(GTK_ENTRY(field), x);
    if (field && GTK_IS_LABEL(field)) {
        gtk_label_set_xalign(GTK_LABEL(field), x);
        // A label needs both settings: xalign places the block of text, while the justification
        // lines up the lines inside it.
        gtk_label_set_justify(GTK_LABEL(field), alignment == kLTextAlignmentCenter  ? GTK_JUSTIFY_CENTER
                                                : alignment == kLTextAlignmentRight ? GTK_JUSTIFY_RIGHT
                                                                                    : GTK_JUSTIFY_LEFT);
    }
}

// Applies to labels: 1 is the middle, 2 the bottom and anything else the top. An entry is left as
// it is.
void LTextFieldAdditions::setTextVertAlignment(GtkWidget* field, int alignment)
{
    if (field && GTK_IS_LABEL(field))
        gtk_label_set_yalign(GTK_LABEL(field), alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f);
}

void LTextFieldAdditions::setNumberOnly(GtkWidget* field)
{
    LCocoaTextInputImpl* self = LTextInputGet(field);
    if (!self) return;
    LNumberValueFormatter* formatter = new LNumberValueFormatter(false);
    // The limit is carried over here, before LCocoaTextInputSetFormatter deletes the old
    // formatter.
    if (self->formatter && self->formatter->hasMaximumTextLength())
        formatter->setMaximumTextLength(self->formatter->maximumTextLength());
    LCocoaTextInputSetFormatter(field, formatter);
}

// Leaves bReadOnlyFlag alone, so enabling the input later makes it editable again.
// LCocoaTextInputSetReadOnlyFlag is the lasting form.
void LTextFieldAdditions::setReadOnly(GtkWidget* field)
{
    if (field && GTK_IS_EDITABLE(field)) gtk_editable_set_editable(GTK_EDITABLE(field), FALSE);
}

int LTextFieldAdditions::getInt(GtkWidget* field)
{
    return LTextToInt(LTextFieldText(field));
}

// --- Messages ---

void LInputShowMessage(LMacWindow& window, int id, const char* text)
{
    window.BubbleTipShow(window.bubbleTip, id, text, 0, "");
}

void LInputHideMessage(LMacWindow& window)
{
    // Called for each change of a plain input, so it does nothing while no message has a target.
    if (window.bubbleTip.hTarget) window.BubbleTipHide(window.bubbleTip);
}

// --- Window calls ---

static double LInputAlign(double points, double scale)
{
    // Moves a coordinate to the nearest device pixel. At a scale of 1.5, 21 points are 31.5
    // pixels, which becomes 32 and so 21.33 points. At a scale of 1 or 2 whole points stay
    // unchanged.
    return std::floor(points * scale + 0.5) / scale;
}

// Creates the input above the visible area, where it stays until layout code gives it a place.
void LMacWindow::AddInput(int id, const LInputFlags& flags)
{
    AddInput(id, flags, 0, -300, 500);
}

// The height is fixed at 21 points. Without a GtkFixed as the window's view nothing is created.
void LMacWindow::AddInput(int id, const LInputFlags& flags, int x, int y, int w)
{
    if (!hView || !GTK_IS_FIXED(hView)) return;
    double scale = GetBackingScaleFactor();
    double left = LInputAlign(x, scale);
    double top = LInputAlign(y, scale);
    // The far edges are aligned, not the width and height, so inputs that share an edge in points
    // also share it in pixels.
    double right = LInputAlign(double(x) + w, scale);
    double bottom = LInputAlign(double(y) + 21, scale);
    GtkWidget* view = flags.bPassword ? LCocoaTextInputPasswdImplNew(left, top, right - left, bottom - top, this)
                                      : LCocoaTextInputImplNew(left, top, right - left, bottom - top, this);
    // The id is set first, because the theme call at the end refers to the input by it.
    LTextFieldAdditions::setID(view, id);
    if (flags.nAlign == 1 || flags.nAlign == 2) LTextFieldAdditions::setTextAlignment(view, flags.nAlign);
    if (flags.bNumberOnly) LTextFieldAdditions::setNumberOnly(view);
    if (flags.bReadOnly) LCocoaTextInputSetReadOnlyFlag(view, true);
    // gtk_fixed_put takes whole numbers, so the position is rounded here; the exact frame was
    // given when the view was created.
    gtk_fixed_put(GTK_FIXED(hView), view, int(std::lround(left)), int(std::lround(top)));
    gtk_widget_show(view);
    LDarkThemeInputInit(*this, id);
}

// Multi-line edit views, entries and labels have their own ways to take text; any other control
// goes to the general SetText.
void LMacWindow::SetEditText(int id, const char* text)
{
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (!view) return;
    if (LIsCocoaEditViewImpl(view))
        LCocoaEditViewImplSetText(view, text);
    else if (GTK_IS_ENTRY(view) || GTK_IS_LABEL(view))
        LTextFieldAdditions::setText(view, text);
    else
        SetText(id, text);
}

// The buffer must hold 260 bytes. It is emptied first, so it is also valid when the result is
// null, which means that there is no such control or that it holds no text.
char* LMacWindow::GetEditText(int id, char* buffer)
{
    if (buffer) buffer[0] = 0;
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (!view) return nullptr;
    if (LIsCocoaEditViewImpl(view)) {
        LCocoaEditViewImplGetText(view, buffer, 260);
        return buffer;
    }
    if (GTK_IS_ENTRY(view) || GTK_IS_LABEL(view)) {
        LTextFieldAdditions::getText(view, buffer);
        return buffer;
    }
    return nullptr;
}

void LMacWindow::GetEditText(int id, LStringLongTemplate<char>& text)
{
    // Cleared first, so a missing or unsuitable control gives an empty text and not the caller's
    // old one.
    text.Clear();
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (LIsCocoaEditViewImpl(view))
        LCocoaEditViewImplGetTextLong(view, text);
    else if (view && (GTK_IS_ENTRY(view) || GTK_IS_LABEL(view)))
        LTextFieldAdditions::getTextLong(view, text);
}

// From now on a plain input sends this command for its changes in place of its own id.
void LMacWindow::HandleEditTextChange(int id, int command)
{
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (view) LCocoaViewCategory::setCommandId(view, command, keyCmdTextChanged);
}

void LMacWindow::HandleEditControlFilter(int id, bool (*filter)(LWindow&, const char*))
{
    GtkWidget* view = GetControlHandle(hView, id);
    LCocoaTextInputImpl* self = LTextInputGet(view);
    // A number-only input keeps its formatter and ignores the filter.
    if (!self || dynamic_cast<LNumberValueFormatter*>(self->formatter)) return;
    // The filter replaces the former formatter and the length limit it held. The window is passed
    // along because the filter function expects it as its first argument.
    LCocoaTextInputSetFormatter(view, new LEditControlFormatter(filter, static_cast<LWindow*>(this)));
}

void LMacWindow::TextPromptSet(int id, const char* text)
{
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (LIsCocoaTextInputImpl(view))
        LCocoaTextInputSetPrompt(view, text);
    else if (LIsCocoaEditViewImpl(view))
        LCocoaEditViewImplSetPrompt(view, text);
}

// For a plain input n counts UTF-16 units, and 0 removes the limit. Password inputs match neither
// branch.
void LMacWindow::SetTextLimit(int id, unsigned long n)
{
    GtkWidget* view = ControlGetRealControlHandle(id);
    if (LIsCocoaEditViewImpl(view))
        LCocoaEditViewImplSetMaximumTextLength(view, n);
    else if (LIsCocoaTextInputImpl(view))
        LCocoaTextInputSetMaximumTextLength(view, n);
}

// A focused control that is read-only does not count, so the result tells whether typing would
// change some text.
bool LMacWindow::IsEditControlFocus()
{
    GtkWidget* focus = GetFocus();
    if (!focus) return false;
    if (GTK_IS_ENTRY(focus)) return gtk_editable_get_editable(GTK_EDITABLE(focus));
    if (GTK_IS_TEXT_VIEW(focus)) return gtk_text_view_get_editable(GTK_TEXT_VIEW(focus));
    return false;
}
