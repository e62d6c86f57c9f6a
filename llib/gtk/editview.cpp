// The multi-line edit view over GtkTextView, and the window calls that add it.
#include "llib/gtk/editview.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gen/charsets.h"
#include "llib/gtk/input.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gtk/window.h"
#include "textundo.h"
#include "windowimpl.h"

// --- The view class ---

namespace {
// Implements a text control as a GtkTextView subclass, with functions that take a widget and check
// its class first. Positions and lengths are exchanged in UTF-16 units and converted at the edge,
// since GTK counts characters. A user's edit is checked before the buffer changes, then passes the
// style and record hooks, and is then reported to the window as a change and a selection move.
// Text set by the program skips the checks and is reported at most once. The window calls put the
// view into a scroller and place it.
struct LCocoaEditViewImpl {
    // Has to be the first member: GObject treats a pointer to this struct as one to its parent.
    GtkTextView parent;
    LMacWindow* pWindow;  // not owned
    gboolean bIsUppercase;
    gboolean bIsLowercase;
    gboolean bIsNumber;
    gboolean bIsSingleline;
    // Rich text also reports changes without the focus, and links work only with it.
    gboolean bIsRichText;
    gboolean bDetectLinks;
    // Raised by each reported change; the program lowers it through
    // LCocoaEditViewImplSetTextChanged.
    gboolean bIsTextChanged;
    // Tells the delayed single-click step that a second click has come in the meantime.
    gboolean bIsDoubleClick;
    // Besides greying the widget, this refuses user edits and swallows button presses.
    gboolean bEnabled;
    // Raised while a change is being reported, so that text set by the receiver is not reported
    // inside that report.
    gboolean bHandlingTextChange;
    // True from the loss of the focus until the next key release or button press; only in that
    // time can a click bring the saved selection back.
    gboolean bValidSavedSelectionRange;
    // Carries the decision made on a button press over to its release.
    gboolean bKeepSelectionOnRelease;
    gboolean acceptsFirstResponder;
    // Raised when dispose starts. Code that has sent a command tests it, because the receiver may
    // have destroyed the view.
    gboolean destroyed;
    // In UTF-16 units and exclusive: a user's edit has to leave the text shorter than this.
    uint32_t uTextMaximumLength;
    LEditRange savedSelectionRange;
    LEditRange lastSelection;  // last reported selection
    int programmatic;          // depth of text sets by the program
    int converting;            // a filtered text is being inserted in place of a typed one
    char* prompt;              // owned
};
struct LCocoaEditViewImplClass {
    GtkTextViewClass parent_class;
};
}  // namespace

G_DEFINE_TYPE(LCocoaEditViewImpl, l_cocoa_edit_view_impl, GTK_TYPE_TEXT_VIEW)

bool LIsCocoaEditViewImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_edit_view_impl_get_type());
}

static LCocoaEditViewImpl* LEditViewGet(GtkWidget* view)
{
    // A checked cast: null for a null pointer or another class of widget, so callers test just one
    // pointer.
    return LIsCocoaEditViewImpl(view) ? reinterpret_cast<LCocoaEditViewImpl*>(view) : nullptr;
}

GtkWidget* LCocoaEditViewImplFromControl(GtkWidget* control)
{
    // Expects the outer scroller, whose document view is the edit view.
    if (!control || !LIsCustomCocoaScrollView(control)) return nullptr;
    GtkWidget* document = LCustomCocoaScrollViewDocumentView(control);
    return LIsCocoaEditViewImpl(document) ? document : nullptr;
}

static GtkTextBuffer* LEditBuffer(LCocoaEditViewImpl* self)
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(self));
}

static LWindow* LEditWindow(LCocoaEditViewImpl* self)
{
    // Null while the window object is being destroyed: nothing is sent to it then.
    return dynamic_cast<LWindow*>(self->pWindow);
}

// --- UTF-16 positions ---

static char* LEditTextDup(GtkTextBuffer* buffer)
{
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // The caller frees the copy with g_free.
    return gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
}

// Counts the UTF-16 length of valid UTF-8 without converting it; a negative bytes means up to the
// terminator. Continuation bytes are skipped, and a lead byte from 0xF0 up starts a character that
// needs a surrogate pair. An "a", an "é" and an emoji take 1 + 2 + 4 bytes and give 1 + 1 + 2 = 4
// units.
static uint64_t LUtf16Units(const char* text, gssize bytes)
{
    uint64_t n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = bytes < 0 ? nullptr : p + bytes;
    for (; (end ? p < end : *p != 0); ++p) {
        if ((*p & 0xC0) == 0x80) continue;
        n += (*p >= 0xF0) ? 2 : 1;
    }
    return n;
}

// Copies the whole text to count it, so the cost of a call grows with the text.
static uint64_t LEditLength(GtkTextBuffer* buffer)
{
    char* text = LEditTextDup(buffer);
    uint64_t n = LUtf16Units(text, -1);
    g_free(text);
    return n;
}

static uint64_t LIterUnits(GtkTextBuffer* buffer, const GtkTextIter* iter)
{
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    char* text = gtk_text_buffer_get_text(buffer, &start, iter, FALSE);
    uint64_t n = LUtf16Units(text, -1);
    g_free(text);
    return n;
}

// The iterator at a UTF-16 position (clamped to the end; inside a pair: after it).
static void LIterAtUnits(GtkTextBuffer* buffer, uint64_t units, GtkTextIter* iter)
{
    gtk_text_buffer_get_start_iter(buffer, iter);
    uint64_t n = 0;
    // If the text starts with an emoji, position 1 takes n from 0 to 2 in one step and the
    // iterator stops behind the emoji.
    while (n < units && !gtk_text_iter_is_end(iter)) {
        n += gtk_text_iter_get_char(iter) >= 0x10000 ? 2 : 1;
        gtk_text_iter_forward_char(iter);
    }
}

uint64_t LCocoaEditViewImplUnitsAt(GtkWidget* view, const GtkTextIter* iter)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    return self && iter ? LIterUnits(LEditBuffer(self), iter) : 0;
}

void LCocoaEditViewImplIterAtUnits(GtkWidget* view, uint64_t units, GtkTextIter* iter)
{
    // For a widget of another kind iter is left as it was, so the caller must not rely on it being
    // set.
    if (LCocoaEditViewImpl* self = LEditViewGet(view)) LIterAtUnits(LEditBuffer(self), units, iter);
}

bool LCocoaEditViewImplIsRichText(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    return self && self->bIsRichText;
}

bool LCocoaEditViewImplDetectsLinks(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    return self && self->bIsRichText && self->bDetectLinks;
}

LEditRange LCocoaEditViewImplSelectedRange(GtkWidget* view)
{
    LEditRange range;
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return range;
    GtkTextBuffer* buffer = LEditBuffer(self);
    GtkTextIter start, end;
    // The start is the lower end whichever way the user selected, so the length cannot fall below
    // zero. Without a selection both iterators stand at the caret.
    gtk_text_buffer_get_selection_bounds(buffer, &start, &end);
    range.location = LIterUnits(buffer, &start);
    range.length = LIterUnits(buffer, &end) - range.location;
    return range;
}

void LCocoaEditViewImplSetSelectedRange(GtkWidget* view, LEditRange range)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return;
    GtkTextBuffer* buffer = LEditBuffer(self);
    GtkTextIter start, end;
    LIterAtUnits(buffer, range.location, &start);
    LIterAtUnits(buffer, range.location + range.length, &end);
    // The first iterator is for the caret, which therefore goes to the end of the range. Setting
    // both ends in one call avoids a passing selection in between.
    gtk_text_buffer_select_range(buffer, &end, &start);
}

LEditRange LCocoaEditViewImplGetSelectionRange(GtkWidget* view)
{
    LEditRange range = LCocoaEditViewImplSelectedRange(view);
    LCocoaEditViewImpl* self = LEditViewGet(view);
    // Without a selection the answer is the unit before the caret: a caret at 5 gives location 4
    // and length 1, and a caret at 0 gives the first unit. An empty text keeps its empty range.
    if (!self || range.length > 0 || gtk_text_buffer_get_char_count(LEditBuffer(self)) == 0) return range;
    range.location = range.location > 0 ? range.location - 1 : 0;
    range.length = 1;
    return range;
}

// --- Commands ---

static void LEditSend(LCocoaEditViewImpl* self, const char* key)
{
    LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(self), key, LEditWindow(self));
}

static void LEditReportChange(LCocoaEditViewImpl* self)
{
    if (self->bHandlingTextChange || self->destroyed) return;
    // Plain text is reported only with the focus, so filling a view that the user is not in sends
    // nothing.
    if (!gtk_widget_is_focus(GTK_WIDGET(self)) && !self->bIsRichText) return;
    self->bIsTextChanged = TRUE;
    self->bHandlingTextChange = TRUE;
    // The receiver may destroy the view, yet the flag is written after it returns; the reference
    // keeps the memory until then.
    g_object_ref(self);
    LEditSend(self, keyCmdTextChanged);
    self->bHandlingTextChange = FALSE;
    g_object_unref(self);
}

void LCocoaEditViewImplTextDidChange(GtkWidget* view)
{
    if (LCocoaEditViewImpl* self = LEditViewGet(view)) LEditReportChange(self);
}

static void LEditCheckSelection(LCocoaEditViewImpl* self)
{
    if (self->destroyed) return;
    LEditRange now = LCocoaEditViewImplSelectedRange(GTK_WIDGET(self));
    // One action can raise several mark and buffer signals; comparing with the last reported range
    // sends the command only for a real move.
    if (now.location == self->lastSelection.location && now.length == self->lastSelection.length) return;
    // Stored before sending, so that a check caused by the receiver does not report the same range
    // again.
    self->lastSelection = now;
    LEditSend(self, keyCmdTextSelectionChanged);
}

// --- Checking each edit ---

static bool LEditIsUserEdit(LCocoaEditViewImpl* self)
{
    // An edit counts as the user's when the view has the focus and the program is not setting text
    // at the moment.
    return self->programmatic == 0 && gtk_widget_is_focus(GTK_WIDGET(self));
}

// The edit is refused when the text would reach the limit.
static bool LEditRefusedForLength(LCocoaEditViewImpl* self, uint64_t newLength)
{
    // With a limit of 10, a result of 9 units passes and one of 10 is refused.
    if (newLength < self->uTextMaximumLength) return false;
    LEditSend(self, keyCmdTextMaximumLength);
    return true;
}

// Runs ahead of the buffer's own handler, so stopping the signal here keeps the text out. A
// disabled view refuses first, then the length is tested, then the text is converted. Inserting
// the converted text brings the signal back here with converting raised, and it then passes
// untouched.
static void LEditInsertText(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer data)
{
    LCocoaEditViewImpl* self = static_cast<LCocoaEditViewImpl*>(data);
    if (self->destroyed || self->converting || !LEditIsUserEdit(self)) return;
    if (!self->bEnabled) {
        g_signal_stop_emission_by_name(buffer, "insert-text");
        return;
    }
    if (length < 0) length = gint(strlen(text));
    // Measured on the proposed text, before its case is changed or digits are picked out.
    uint64_t newLength = LEditLength(buffer) + LUtf16Units(text, length);
    if (LEditRefusedForLength(self, newLength)) {
        g_signal_stop_emission_by_name(buffer, "insert-text");
        return;
    }
    // Staying null means that nothing is converted and the signal runs on with the original. Only
    // one conversion applies: uppercase comes before lowercase, and lowercase before digits.
    gchar* converted = nullptr;
    if (self->bIsUppercase) {
        converted = g_utf8_strup(text, length);
    } else if (self->bIsLowercase) {
        converted = g_utf8_strdown(text, length);
    } else if (self->bIsNumber) {
        // Text without a digit gives an empty string, not null, so the original is stopped all the
        // same. g_unichar_isdigit also accepts the decimal digits of other scripts.
        GString* digits = g_string_new(nullptr);
        for (const gchar* p = text; p < text + length; p = g_utf8_next_char(p)) {
            gunichar c = g_utf8_get_char(p);
            if (g_unichar_isdigit(c)) g_string_append_unichar(digits, c);
        }
        converted = g_string_free(digits, FALSE);
    }
    if (!converted) return;
    // The converted text goes in instead of the proposed one.
    g_signal_stop_emission_by_name(buffer, "insert-text");
    ++self->converting;
    // GTK moves location behind the inserted text, so it stays valid for whoever started the
    // stopped insertion.
    gtk_text_buffer_insert(buffer, location, converted, -1);
    --self->converting;
    g_free(converted);
}

static void LEditDeleteRange(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer data)
{
    LCocoaEditViewImpl* self = static_cast<LCocoaEditViewImpl*>(data);
    if (self->destroyed) return;
    // Deletions that are not the user's skip the checks but are still passed on, marked with
    // false.
    if (!LEditIsUserEdit(self)) {
        LEditStylesTextRecordDelete(GTK_WIDGET(self), start, end, false);
        return;
    }
    if (!self->bEnabled) {
        g_signal_stop_emission_by_name(buffer, "delete-range");
        return;
    }
    char* removed = gtk_text_buffer_get_text(buffer, start, end, FALSE);
    uint64_t removedUnits = LUtf16Units(removed, -1);
    g_free(removed);
    uint64_t current = LEditLength(buffer);
    uint64_t newLength = current >= removedUnits ? current - removedUnits : 0;
    if (LEditRefusedForLength(self, newLength)) {
        g_signal_stop_emission_by_name(buffer, "delete-range");
        return;
    }
    // Called before the deletion takes place, while the range still holds its text.
    LEditStylesTextRecordDelete(GTK_WIDGET(self), start, end, true);
}

// New text takes the typing attributes and keeps its paragraphs' style; links are found again.
static void LEditInsertedText(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer data)
{
    LCocoaEditViewImpl* self = static_cast<LCocoaEditViewImpl*>(data);
    if (self->destroyed) return;
    if (length < 0) length = gint(strlen(text));
    // After an insertion location stands behind the new text. The way back to its start is counted
    // in characters, as length is in bytes.
    GtkTextIter start = *location;
    gtk_text_iter_backward_chars(&start, gint(g_utf8_strlen(text, length)));
    GtkTextIter end = *location;
    // Converted text counts as typed, because the user's typing set off its insertion.
    bool byUser = self->converting > 0 || LEditIsUserEdit(self);
    // Offsets outlast changes to the buffer while iterators do not, so the range is kept as
    // numbers.
    const int from = gtk_text_iter_get_offset(&start), to = gtk_text_iter_get_offset(&end);
    LEditStylesTextInserted(GTK_WIDGET(self), &start, &end, byUser);
    // The handlers above may have moved iterators of the buffer: location stays valid for the
    // next handler only when revalidated.
    gtk_text_buffer_get_iter_at_offset(buffer, &start, from);
    gtk_text_buffer_get_iter_at_offset(buffer, &end, to);
    LEditStylesTextRecordInsert(GTK_WIDGET(self), &start, &end, byUser);
    gtk_text_buffer_get_iter_at_offset(buffer, location, to);
}

static void LEditDeletedRange(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, gpointer data)
{
    LCocoaEditViewImpl* self = static_cast<LCocoaEditViewImpl*>(data);
    if (self->destroyed || !LCocoaEditViewImplDetectsLinks(GTK_WIDGET(self))) return;
    // The link search gets copies, which it may move. Start and end are then set again from the
    // offset, so that later handlers receive valid iterators at the place of the deletion.
    GtkTextIter a = *start, b = *end;
    LEditLinksUpdate(GTK_WIDGET(self), &a, &b);
    int offset = gtk_text_iter_get_offset(&a);
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(GTK_TEXT_VIEW(self)), start, offset);
    *end = *start;
}

static void LEditBufferChanged(GtkTextBuffer*, gpointer data)
{
    LCocoaEditViewImpl* self = static_cast<LCocoaEditViewImpl*>(data);
    // Text sets by the program report once, when they are done.
    if (self->programmatic == 0) LEditReportChange(self);
    // Checked for text set by the program too: an edit ahead of the caret shifts its position
    // without a mark being set.
    LEditCheckSelection(self);
}

static void LEditMarkSet(GtkTextBuffer* buffer, GtkTextIter*, GtkTextMark* mark, gpointer data)
{
    LCocoaEditViewImpl* self = static_cast<LCocoaEditViewImpl*>(data);
    // The signal comes for all marks of the buffer; only the two that bound the selection matter
    // here.
    if (mark == gtk_text_buffer_get_insert(buffer) || mark == gtk_text_buffer_get_selection_bound(buffer)) {
        LTextUndoCaretMoved(GTK_WIDGET(self));
        LEditStylesCaretMoved(GTK_WIDGET(self));
        LEditCheckSelection(self);
    }
}

// --- Keys, focus and mouse ---

static gboolean l_cocoa_edit_view_impl_key_press(GtkWidget* widget, GdkEventKey* event)
{
    LCocoaEditViewImpl* self = LEditViewGet(widget);
    if (self && self->bIsSingleline) {
        guint mods = event->state & gtk_accelerator_get_default_mod_mask();
        guint key = event->keyval;
        // New lines and tabs insert nothing in a single-line view.
        if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter) return TRUE;
        // Shift+Tab is left to the parent class.
        if ((key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab) && !(mods & GDK_SHIFT_MASK)) return TRUE;
    }
    return GTK_WIDGET_CLASS(l_cocoa_edit_view_impl_parent_class)->key_press_event(widget, event);
}

static gboolean l_cocoa_edit_view_impl_key_release(GtkWidget* widget, GdkEventKey* event)
{
    // After a key has been used in the view, the selection saved at the loss of the focus is out
    // of date.
    if (LCocoaEditViewImpl* self = LEditViewGet(widget)) self->bValidSavedSelectionRange = FALSE;
    return GTK_WIDGET_CLASS(l_cocoa_edit_view_impl_parent_class)->key_release_event(widget, event);
}

static gboolean l_cocoa_edit_view_impl_focus_in(GtkWidget* widget, GdkEventFocus* event)
{
    LCocoaEditViewImpl* self = LEditViewGet(widget);
    // Put back before the command goes out, so the receiver finds the selection in place and can
    // still change it.
    LCocoaEditViewImplSetSelectedRange(widget, self->savedSelectionRange);
    // Keeps the widget's memory while the receiver runs. If the receiver destroyed the view, GTK's
    // own focus handler is skipped.
    g_object_ref(widget);
    LEditSend(self, keyCmdTextFocusSet);
    gboolean result = self->destroyed
                          ? FALSE
                          : GTK_WIDGET_CLASS(l_cocoa_edit_view_impl_parent_class)->focus_in_event(widget, event);
    g_object_unref(widget);
    return result;
}

static gboolean l_cocoa_edit_view_impl_focus_out(GtkWidget* widget, GdkEventFocus* event)
{
    LCocoaEditViewImpl* self = LEditViewGet(widget);
    // Saved before the command, whose receiver may change the text or the selection.
    self->savedSelectionRange = LCocoaEditViewImplSelectedRange(widget);
    self->bValidSavedSelectionRange = TRUE;
    g_object_ref(widget);
    LEditSend(self, keyCmdTextFocusLost);
    gboolean result = self->destroyed
                          ? FALSE
                          : GTK_WIDGET_CLASS(l_cocoa_edit_view_impl_parent_class)->focus_out_event(widget, event);
    g_object_unref(widget);
    return result;
}

// The text position under a button event on the text; false for events elsewhere.
static bool LEditIterAtEvent(LCocoaEditViewImpl* self, GdkEventButton* event, GtkTextIter* iter)
{
    GtkTextView* text = GTK_TEXT_VIEW(self);
    // Event coordinates are relative to the event's own window, so only those from the text window
    // can be converted below.
    if (event->window != gtk_text_view_get_window(text, GTK_TEXT_WINDOW_TEXT)) return false;
    int bx, by;
    gtk_text_view_window_to_buffer_coords(text, GTK_TEXT_WINDOW_TEXT, int(event->x), int(event->y), &bx, &by);
    // The first call fails where no text lies under the point, for example behind the end of a
    // line; the second then gives the nearest position.
    if (!gtk_text_view_get_iter_at_location(text, iter, bx, by)) gtk_text_view_get_iter_at_position(text, iter, nullptr, bx, by);
    return true;
}

// A click back into the selection kept from before the focus left keeps that selection.
static bool LEditClickKeepsSelection(LCocoaEditViewImpl* self, GdkEventButton* event)
{
    if (!self->bValidSavedSelectionRange) return false;
    GtkTextIter iter;
    if (!LEditIterAtEvent(self, event, &iter)) return false;
    uint64_t at = LIterUnits(LEditBuffer(self), &iter);
    const LEditRange& saved = self->savedSelectionRange;
    // An empty saved selection is kept only by a click on the very caret position. Otherwise both
    // ends count as inside: location 4 with length 3 is kept by clicks at 4 to 7.
    if (saved.length == 0) return at == saved.location;
    return at >= saved.location && at <= saved.location + saved.length;
}

namespace {
struct LEditClickStep {
    GtkWidget* view;  // referenced until the step runs
};
}  // namespace

// Runs one double-click interval after a press. It sends nothing if a second click has raised
// bIsDoubleClick by then, or if the view was destroyed or is no longer inside a window.
static gboolean LEditSingleClickStep(gpointer data)
{
    LEditClickStep* step = static_cast<LEditClickStep*>(data);
    LCocoaEditViewImpl* self = LEditViewGet(step->view);
    GtkWidget* top = gtk_widget_get_toplevel(step->view);
    if (self && !self->destroyed && top && GTK_IS_WINDOW(top) && !self->bIsDoubleClick) {
        if (!gtk_widget_is_focus(step->view)) gtk_widget_grab_focus(step->view);
        LEditSend(self, keyCmdTextClick);
    }
    // Gives back the reference taken by the press handler, whether or not the command was sent.
    g_object_unref(step->view);
    delete step;
    return G_SOURCE_REMOVE;
}

static gboolean l_cocoa_edit_view_impl_button_press(GtkWidget* widget, GdkEventButton* event)
{
    LCocoaEditViewImpl* self = LEditViewGet(widget);
    // Swallowed here, so a press on a disabled view moves neither the focus nor the caret.
    if (!self->bEnabled) return TRUE;
    GtkWidgetClass* parent = GTK_WIDGET_CLASS(l_cocoa_edit_view_impl_parent_class);
    if (event->button == GDK_BUTTON_SECONDARY) {
        // GTK sends double and triple clicks in addition to the plain presses, which have been
        // handled by then.
        if (event->type != GDK_BUTTON_PRESS) return TRUE;
        self->bValidSavedSelectionRange = FALSE;
        g_object_ref(widget);
        bool delivered = LCocoaViewCategory::sendCommandWithKey(widget, keyCmdCtrlRightClick, LEditWindow(self));
        // A command that was delivered replaces GTK's own handling of the right button, its popup
        // menu included.
        gboolean result = (delivered || self->destroyed) ? TRUE : parent->button_press_event(widget, event);
        g_object_unref(widget);
        return result;
    }
    if (event->type == GDK_2BUTTON_PRESS) {
        self->bIsDoubleClick = TRUE;
        // GTK selects the word first, so the receiver of the command finds it selected.
        gboolean result = parent->button_press_event(widget, event);
        LEditSend(self, keyCmdTextDoubleClick);
        return result;
    }
    if (event->type != GDK_BUTTON_PRESS) return parent->button_press_event(widget, event);
    self->bIsDoubleClick = FALSE;
    // Decided before the parent's handler, which takes the focus and sets the caret at the click;
    // afterwards neither the old focus nor the old selection could be told.
    bool keep = !gtk_widget_is_focus(widget) && LEditClickKeepsSelection(self, event);
    // Copied, because commands sent during the press could lead to another focus loss, which
    // overwrites the field.
    LEditRange saved = self->savedSelectionRange;
    g_object_ref(widget);
    gboolean result = parent->button_press_event(widget, event);
    if (!self->destroyed) {
        // Undoes the caret placement of the parent's handler.
        if (keep) LCocoaEditViewImplSetSelectedRange(widget, saved);
        self->bKeepSelectionOnRelease = keep;
        self->bValidSavedSelectionRange = FALSE;
        if (event->button == GDK_BUTTON_PRIMARY) {
            GtkSettings* settings = gtk_widget_get_settings(widget);
            // Used if the widget has no settings. The step waits for as long as GTK would still
            // take another press for a double click, and for at least 1 millisecond.
            gint interval = 400;
            if (settings) g_object_get(settings, "gtk-double-click-time", &interval, nullptr);
            // The step holds a reference, so the view's memory lasts until the timer fires even if
            // the window is closed before.
            LEditClickStep* step = new LEditClickStep{GTK_WIDGET(g_object_ref(widget))};
            g_timeout_add_full(G_PRIORITY_DEFAULT, guint(interval > 0 ? interval : 1), LEditSingleClickStep, step, nullptr);
        }
    }
    g_object_unref(widget);
    return result;
}

static gboolean l_cocoa_edit_view_impl_button_release(GtkWidget* widget, GdkEventButton* event)
{
    LCocoaEditViewImpl* self = LEditViewGet(widget);
    bool keep = self->bKeepSelectionOnRelease && event->button == GDK_BUTTON_PRIMARY;
    LEditRange saved = self->savedSelectionRange;
    // The decision holds for a single release, whichever button it belongs to.
    self->bKeepSelectionOnRelease = FALSE;
    g_object_ref(widget);
    gboolean result = GTK_WIDGET_CLASS(l_cocoa_edit_view_impl_parent_class)->button_release_event(widget, event);
    // A click inside a selection places the caret on release; the kept selection wins.
    if (keep && !self->destroyed) LCocoaEditViewImplSetSelectedRange(widget, saved);
    // A click on a link (not a drag that selected text) opens it.
    GtkTextIter at;
    // gtk_text_buffer_get_selection_bounds returns false for an empty selection, which is how a
    // click is told from a drag.
    if (!keep && !self->destroyed && self->bIsRichText && self->bEnabled && event->button == GDK_BUTTON_PRIMARY &&
        !gtk_text_buffer_get_selection_bounds(LEditBuffer(self), nullptr, nullptr) && LEditIterAtEvent(self, event, &at))
        (void)LCocoaEditViewImplOpenLinkAt(widget, LIterUnits(LEditBuffer(self), &at));
    g_object_unref(widget);
    return result;
}

// --- Drawing ---

static void l_cocoa_edit_view_impl_draw_layer(GtkTextView* text, GtkTextViewLayer layer, cairo_t* cr)
{
    GtkTextViewClass* parent = GTK_TEXT_VIEW_CLASS(l_cocoa_edit_view_impl_parent_class);
    // The parent class may leave this slot null, so it is tested before the call.
    if (parent->draw_layer) parent->draw_layer(text, layer, cr);
    LCocoaEditViewImpl* self = reinterpret_cast<LCocoaEditViewImpl*>(text);
    // The prompt is painted once per drawing, in the layer above the text, and only while the
    // buffer is empty. It is never part of the text that the getters return.
    if (layer != GTK_TEXT_VIEW_LAYER_ABOVE_TEXT || !self->prompt || !*self->prompt) return;
    if (gtk_text_buffer_get_char_count(LEditBuffer(self)) > 0) return;
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(text), self->prompt);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.67, 0.67, 0.67);
    // Starts at the margins, where the first character would stand.
    cairo_move_to(cr, gtk_text_view_get_left_margin(text), gtk_text_view_get_top_margin(text));
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

// --- Looks ---

// Dark painting follows the dark style class: a grey text area with white text, grey 160
// while disabled.
static void LEditInstallCss()
{
    static GtkCssProvider* provider = nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    // One provider serves the whole program. Without a screen none is made, and the next new view
    // tries again.
    if (provider || !screen) return;
    provider = gtk_css_provider_new();
    static const char kCss[] =
        "textview.leditview.ldark, textview.leditview.ldark text { background-color: rgb(60, 60, 60); color: #ffffff;"
        " transition: none; }\n"
        "textview.leditview.ldark:disabled, textview.leditview.ldark text:disabled { color: rgb(160, 160, 160); }\n"
        "scrolledwindow.leditscroll.ldark { background-color: rgb(60, 60, 60); border-color: #000000; }\n"
        "scrolledwindow.leditscroll.ldark undershoot, scrolledwindow.leditscroll.ldark overshoot"
        " { background: none; }\n";
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    // One step above the application priority, so these rules win over ordinary application
    // styles. The selection colours of a single view are added one step higher still.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

static const char* const kLEditSelectionCssKey = "LEditSelectionCss";

void LCocoaEditViewImplShowSelection(GtkWidget* view, bool show, bool withFocus)
{
    if (!LEditViewGet(view)) return;
    auto* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(view), kLEditSelectionCssKey));
    // A view gets one provider of its own, which later calls reload, so repeated calls do not pile
    // up style sheets.
    if (!provider) {
        provider = gtk_css_provider_new();
        // The view's data takes over the first reference and drops it with the view; the style
        // context holds its own.
        g_object_set_data_full(G_OBJECT(view), kLEditSelectionCssKey, provider, g_object_unref);
        gtk_style_context_add_provider(gtk_widget_get_style_context(view), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
    }
    // Hiding wins over withFocus. A selection shown without the focus gets a fixed grey instead of
    // the theme's colour.
    const char* css = !show ? "textview text selection { background-color: transparent; color: inherit; }"
                      : withFocus
                          ? "textview text selection { background-color: @theme_selected_bg_color;"
                            " color: @theme_selected_fg_color; }"
                          : "textview text selection { background-color: rgb(170, 170, 170);"
                            " color: @theme_selected_fg_color; }";
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_widget_queue_draw(view);
}

// --- Life cycle ---

static void l_cocoa_edit_view_impl_dispose(GObject* object)
{
    LCocoaEditViewImpl* self = reinterpret_cast<LCocoaEditViewImpl*>(object);
    // GObject may run dispose more than once, so this part is done the first time only. The
    // handlers have to go because the buffer can outlive the view and would call them with a dead
    // pointer.
    if (!self->destroyed) {
        self->destroyed = TRUE;
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(object));
        if (buffer) g_signal_handlers_disconnect_by_data(buffer, self);
    }
    G_OBJECT_CLASS(l_cocoa_edit_view_impl_parent_class)->dispose(object);
}

static void l_cocoa_edit_view_impl_finalize(GObject* object)
{
    LCocoaEditViewImpl* self = reinterpret_cast<LCocoaEditViewImpl*>(object);
    // Runs after the last reference is gone. g_free accepts null, so a view that never had a
    // prompt needs no test.
    g_free(self->prompt);
    self->prompt = nullptr;
    G_OBJECT_CLASS(l_cocoa_edit_view_impl_parent_class)->finalize(object);
}

static void l_cocoa_edit_view_impl_class_init(LCocoaEditViewImplClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = l_cocoa_edit_view_impl_dispose;
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_edit_view_impl_finalize;
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->key_press_event = l_cocoa_edit_view_impl_key_press;
    widget->key_release_event = l_cocoa_edit_view_impl_key_release;
    widget->focus_in_event = l_cocoa_edit_view_impl_focus_in;
    widget->focus_out_event = l_cocoa_edit_view_impl_focus_out;
    widget->button_press_event = l_cocoa_edit_view_impl_button_press;
    widget->button_release_event = l_cocoa_edit_view_impl_button_release;
    GTK_TEXT_VIEW_CLASS(klass)->draw_layer = l_cocoa_edit_view_impl_draw_layer;
}

static void l_cocoa_edit_view_impl_init(LCocoaEditViewImpl* self)
{
    self->pWindow = nullptr;
    self->bIsUppercase = self->bIsLowercase = self->bIsNumber = self->bIsSingleline = FALSE;
    self->bIsRichText = self->bIsTextChanged = self->bIsDoubleClick = FALSE;
    self->bDetectLinks = FALSE;
    self->bEnabled = TRUE;
    self->bHandlingTextChange = FALSE;
    self->bValidSavedSelectionRange = FALSE;
    self->bKeepSelectionOnRelease = FALSE;
    self->acceptsFirstResponder = TRUE;
    self->destroyed = FALSE;
    // The default limit lets the user fill 32766 units; text set by the program is not held to it.
    self->uTextMaximumLength = 32767;
    self->savedSelectionRange = LEditRange();
    self->lastSelection = LEditRange();
    self->programmatic = 0;
    self->converting = 0;
    self->prompt = nullptr;
}

GtkWidget* LCocoaEditViewImplNew(double w, double h, LMacWindow* window, const LEditFlags& flags)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_edit_view_impl_get_type(), nullptr));
    LCocoaEditViewImpl* self = LEditViewGet(view);
    self->pWindow = window;
    // A size of -1 leaves the measuring to GTK; a given size acts as a minimum in whole pixels.
    gtk_widget_set_size_request(view, flags.bAutoResize ? -1 : int(std::lround(w)), flags.bAutoResize ? -1 : int(std::lround(h)));
    self->bIsRichText = flags.bRichText;
    self->bDetectLinks = flags.bDetectLinks;
    LEditStylesAttach(view);
    LEditClipboardAttach(view);
    GtkJustification justification = flags.nAlign == 2   ? GTK_JUSTIFY_RIGHT
                                     : flags.nAlign == 1 ? GTK_JUSTIFY_CENTER
                                                         : GTK_JUSTIFY_LEFT;
    gtk_text_view_set_justification(GTK_TEXT_VIEW(view), justification);
    self->bIsSingleline = flags.bSingleLine;
    self->bIsUppercase = flags.bUppercase;
    self->bIsLowercase = flags.bLowercase;
    self->bIsNumber = flags.bNumberOnly;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    // Both edit signals are connected twice: ahead of the buffer's own handler to check or stop
    // the edit, and after it to work on the result. An edit stopped in the first handler does not
    // reach the second.
    g_signal_connect(buffer, "insert-text", G_CALLBACK(LEditInsertText), self);
    g_signal_connect(buffer, "delete-range", G_CALLBACK(LEditDeleteRange), self);
    g_signal_connect_after(buffer, "insert-text", G_CALLBACK(LEditInsertedText), self);
    g_signal_connect_after(buffer, "delete-range", G_CALLBACK(LEditDeletedRange), self);
    g_signal_connect_after(buffer, "changed", G_CALLBACK(LEditBufferChanged), self);
    g_signal_connect_after(buffer, "mark-set", G_CALLBACK(LEditMarkSet), self);
    LCocoaEditViewImplSetReadonly(view, flags.bReadOnly);
    LEditInstallCss();
    LViewSetStyleClass(view, "leditview", true);
    // The view has no scroller yet, so for the scroll bars these calls only store the choice;
    // LAddEditView applies it once the view is inside one.
    LCocoaEditViewImplSetVerticalScroll(view, flags.bVScroll);
    LCocoaEditViewImplSetHorizontalScroll(view, flags.bHScroll);
    return view;
}

// --- Text ---

void LCocoaEditViewImplReplaceTextQuietly(GtkWidget* view, const char* text)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return;
    const char* value = text ? text : "";
    gchar* valid = nullptr;
    // The text buffer accepts only valid UTF-8, so broken bytes are replaced. For good text valid
    // stays null, which g_free accepts.
    if (!g_utf8_validate(value, -1, nullptr)) value = valid = g_utf8_make_valid(value, -1);
    // Setting the text raises the same delete and insert signals as typing; this keeps them from
    // being checked, refused or reported one by one.
    ++self->programmatic;
    gtk_text_buffer_set_text(LEditBuffer(self), value, -1);
    --self->programmatic;
    g_free(valid);
    // The typing attributes are those of the new text.
    LEditStylesCaretMoved(view);
}

void LCocoaEditViewImplSetText(GtkWidget* view, const char* text)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return;
    LCocoaEditViewImplReplaceTextQuietly(view, text);
    // One report for the whole replacement, and like any other it needs the focus or rich text.
    LEditReportChange(self);
}

void LCocoaEditViewImplGetText(GtkWidget* view, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    // Emptied first, so that a widget of another kind gives an empty text and not the buffer's old
    // contents.
    buffer[0] = 0;
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return;
    char* text = LEditTextDup(LEditBuffer(self));
    // A cut copy ends on a whole character.
    LCopyUTF8Cut(buffer, size, text);
    g_free(text);
}

void LCocoaEditViewImplGetTextLong(GtkWidget* view, LStringLongTemplate<char>& text)
{
    text.Clear();
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return;
    char* value = LEditTextDup(LEditBuffer(self));
    text = value;
    g_free(value);
}

bool LCocoaEditViewImplSetTextFromFile(GtkWidget* view, const char* path)
{
    if (!LEditViewGet(view) || !path) return false;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path, &contents, &length, nullptr)) return false;
    // The file is taken whole or not at all. g_file_get_contents adds a terminator, so strlen is
    // bounded, and a zero byte inside the file makes it smaller than length. In that case, or with
    // broken UTF-8, the view keeps its text.
    bool valid = g_utf8_validate(contents, gssize(length), nullptr) && strlen(contents) == length;
    if (valid) LCocoaEditViewImplSetText(view, contents);
    g_free(contents);
    return valid;
}

void LCocoaEditViewImplSetInt(GtkWidget* view, int value)
{
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    LCocoaEditViewImplSetText(view, text);
}

int LCocoaEditViewImplGetInt(GtkWidget* view)
{
    char text[260];
    // Only the first 259 bytes of the text are looked at.
    LCocoaEditViewImplGetText(view, text, sizeof text);
    return LTextToInt(text);
}

// --- Settings ---

void LCocoaEditViewImplSetMaximumTextLength(GtkWidget* view, uint64_t n)
{
    // Larger limits are held at 4294967295, the most the field can store, where a plain cast would
    // wrap to a small number. Text that is already longer is not cut.
    if (LCocoaEditViewImpl* self = LEditViewGet(view)) self->uTextMaximumLength = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(n);
}

uint64_t LCocoaEditViewImplMaximumTextLength(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    return self ? self->uTextMaximumLength : 0;
}

void LCocoaEditViewImplSetReadonly(GtkWidget* view, bool on)
{
    // This stops the user's editing only; the program can still set the text.
    if (LEditViewGet(view)) gtk_text_view_set_editable(GTK_TEXT_VIEW(view), !on);
}

static GtkWidget* LEditScrollView(GtkWidget* view)
{
    GtkWidget* parent = view ? gtk_widget_get_parent(view) : nullptr;
    return parent && GTK_IS_SCROLLED_WINDOW(parent) ? parent : nullptr;
}

// Scroller policies: a scroller that is off still lets the view scroll with the caret.
static void LEditApplyPolicy(GtkWidget* view)
{
    GtkWidget* scroll = LEditScrollView(view);
    if (!scroll) return;
    // These entries serve as flags: any pointer that is not null means on.
    bool h = g_object_get_data(G_OBJECT(view), "LEditHScroll") != nullptr;
    bool v = g_object_get_data(G_OBJECT(view), "LEditVScroll") != nullptr;
    // GTK_POLICY_EXTERNAL hides the bar and still scrolls, while GTK_POLICY_NEVER would make the
    // scroller grow with its content.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), h ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL,
                                   v ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL);
}

void LCocoaEditViewImplSetVerticalScroll(GtkWidget* view, bool on)
{
    if (!LEditViewGet(view)) return;
    g_object_set_data(G_OBJECT(view), "LEditVScroll", on ? GINT_TO_POINTER(1) : nullptr);
    LEditApplyPolicy(view);
}

void LCocoaEditViewImplSetHorizontalScroll(GtkWidget* view, bool on)
{
    if (!LEditViewGet(view)) return;
    g_object_set_data(G_OBJECT(view), "LEditHScroll", on ? GINT_TO_POINTER(1) : nullptr);
    // With a horizontal scroller lines run on; without one they wrap at the view's width.
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), on ? GTK_WRAP_NONE : GTK_WRAP_WORD_CHAR);
    LEditApplyPolicy(view);
}

void LCocoaEditViewImplSetMargins(GtkWidget* view, double left, double right)
{
    if (!LEditViewGet(view)) return;
    GtkTextView* text = GTK_TEXT_VIEW(view);
    // The values are added to the present margins: calling this twice with left 4 on a margin of 0
    // gives 8.
    gtk_text_view_set_left_margin(text, gtk_text_view_get_left_margin(text) + int(std::lround(left)));
    gtk_text_view_set_right_margin(text, gtk_text_view_get_right_margin(text) + int(std::lround(right)));
}

void LCocoaEditViewImplSetEnabled(GtkWidget* view, bool enabled)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self || bool(self->bEnabled) == enabled) return;
    self->bEnabled = enabled;
    gtk_widget_set_sensitive(view, enabled);
    gtk_widget_queue_draw(view);
}

bool LCocoaEditViewImplIsEnabled(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    return self && self->bEnabled;
}

bool LCocoaEditViewImplIsTextChanged(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    return self && self->bIsTextChanged;
}

void LCocoaEditViewImplSetTextChanged(GtkWidget* view, bool changed)
{
    if (LCocoaEditViewImpl* self = LEditViewGet(view)) self->bIsTextChanged = changed;
}

void LCocoaEditViewImplSetPrompt(GtkWidget* view, const char* prompt)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self) return;
    g_free(self->prompt);
    // A null or broken prompt is stored as an empty string, which the drawing code treats as none.
    self->prompt = prompt && g_utf8_validate(prompt, -1, nullptr) ? g_strdup(prompt) : g_strdup("");
    gtk_widget_queue_draw(view);
}

const char* LCocoaEditViewImplPrompt(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    // The pointer leads into the view and is good only until the prompt is set again or the view
    // is gone.
    return self && self->prompt ? self->prompt : "";
}

// --- Lines ---

namespace {
// The text as UTF-16 units with the start of every line (by line breaks).
struct LEditLines {
    gunichar2* units = nullptr;  // owned
    uint64_t count = 0;
    // Where the lines begin, in units and in rising order.
    GArray* starts = nullptr;  // uint64_t, owned

    explicit LEditLines(GtkWidget* view)
    {
        // Made before the early return, so that lines() and the destructor also work for a widget
        // of another kind.
        starts = g_array_new(FALSE, FALSE, sizeof(uint64_t));
        LCocoaEditViewImpl* self = LEditViewGet(view);
        if (!self) return;
        char* text = LEditTextDup(LEditBuffer(self));
        glong written = 0;
        units = g_utf8_to_utf16(text, -1, nullptr, &written, nullptr);
        g_free(text);
        // A failed conversion leaves units null; the text then has no lines.
        count = units ? uint64_t(written) : 0;
        uint64_t start = 0;
        for (uint64_t i = 0; i < count; ++i) {
            gunichar2 c = units[i];
            bool brk = c == '\n' || c == 0x2028 || c == 0x2029 || c == 0x85;
            if (c == '\r') {
                // A carriage return with a line feed is one break: the index moves on to the line
                // feed, so the next line starts behind both.
                if (i + 1 < count && units[i + 1] == '\n') ++i;
                brk = true;
            }
            if (brk) {
                g_array_append_val(starts, start);
                start = i + 1;
            }
        }
        // The text "ab\r\ncd" gives the starts 0 and 4 with a count of 6. "ab\n" gives only the
        // start 0, because a break at the very end opens no further line. An empty text has no
        // lines.
        if (start < count) g_array_append_val(starts, start);
    }
    ~LEditLines()
    {
        g_free(units);
        g_array_free(starts, TRUE);
    }
    LEditLines(const LEditLines&) = delete;
    LEditLines& operator=(const LEditLines&) = delete;

    uint64_t lines() const { return starts->len; }
    // The line has to be below lines(), as the array access does not check it.
    uint64_t start(uint64_t line) const { return g_array_index(starts, uint64_t, line); }
    // A line reaches up to the start of the next one, so its break belongs to it.
    uint64_t end(uint64_t line) const { return line + 1 < lines() ? start(line + 1) : count; }
    // The line holding a unit; the last line for the end of the text.
    uint64_t lineOf(uint64_t index) const
    {
        uint64_t line = 0;
        while (line + 1 < lines() && start(line + 1) <= index) ++line;
        // Also 0 when there are no lines at all, so callers test for that first.
        return line;
    }
};
}  // namespace

uint64_t LCocoaEditViewImplGetNumberOfLinesBasedOnLineBreaks(GtkWidget* view)
{
    // The text is copied and split anew for each such call, so a loop over many lines pays for the
    // whole text every time.
    LEditLines lines(view);
    return lines.lines();
}

uint64_t LCocoaEditViewImplGetNumberOfLinesWrappedText(GtkWidget* view)
{
    LCocoaEditViewImpl* self = LEditViewGet(view);
    if (!self || gtk_text_buffer_get_char_count(LEditBuffer(self)) == 0) return 0;
    GtkTextView* text = GTK_TEXT_VIEW(view);
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(LEditBuffer(self), &iter);
    // Counts moves from one display line to the next, starting with the first. A move that reaches
    // the end of the buffer is not counted, so an empty line after a final break is left out. The
    // result depends on the present width of the view when lines wrap.
    uint64_t n = 1;
    while (gtk_text_view_forward_display_line(text, &iter) && !gtk_text_iter_is_end(&iter)) ++n;
    return n;
}

uint64_t LCocoaEditViewImplGetCharIndexOfLine(GtkWidget* view, uint64_t line)
{
    LEditLines lines(view);
    return line < lines.lines() ? lines.start(line) : 0;
}

uint64_t LCocoaEditViewImplGetLineLength(GtkWidget* view, uint64_t charIndex)
{
    LEditLines lines(view);
    if (lines.lines() == 0) return 0;
    uint64_t line = lines.lineOf(charIndex);
    return lines.end(line) - lines.start(line);
}

uint64_t LCocoaEditViewImplGetLineFromCharIndex(GtkWidget* view, uint64_t charIndex)
{
    LEditLines lines(view);
    // An index equal to the count is the caret position behind the last unit and belongs to the
    // last line; anything beyond gives 0.
    if (lines.lines() == 0 || charIndex > lines.count) return 0;
    return lines.lineOf(charIndex);
}

// --- Window calls ---

static double LEditAlign(double points, double scale)
{
    // Moves a coordinate to the nearest device pixel: 10.3 at scale 2 is 20.6 pixels, rounded to
    // 21, which gives 10.5.
    return std::floor(points * scale + 0.5) / scale;
}

// A single-line edit view is one control: the edit view itself, no extra input.
static void LAddEditView(LMacWindow& window, int id, const LEditFlags& flags, double x, double y, double w, double h,
                         bool positioned)
{
    // The scroller is placed by coordinates, which needs a GtkFixed as its container.
    if (!window.hView || !GTK_IS_FIXED(window.hView)) return;
    GtkWidget* scroll = LCustomCocoaScrollViewNew(x, y, w, h, id);
    if (flags.bBorder) gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
    LEditFlags viewFlags = flags;
    // A single-line view without a given frame gets no scroll bars whatever its flags ask for; one
    // with a frame keeps them as given.
    if (!positioned && flags.bSingleLine) viewFlags.bHScroll = viewFlags.bVScroll = false;
    GtkWidget* view = LCocoaEditViewImplNew(w, h, &window, viewFlags);
    LCustomCocoaScrollViewSetSubView(scroll, view);
    // Has to come after the view is inside the scroller, since the policy is set on the view's
    // parent.
    LEditApplyPolicy(view);
    LViewSetStyleClass(scroll, "leditscroll", true);
    if (window.IsDarkThemeOn()) {
        LViewSetStyleClass(scroll, "ldark", true);
        LViewSetStyleClass(view, "ldark", true);
    }
    gtk_fixed_put(GTK_FIXED(window.hView), scroll, int(std::lround(x)), int(std::lround(y)));
    gtk_widget_show_all(scroll);
}

void LMacWindow::AddEdit(int id, const LEditFlags& flags)
{
    // At y = -300 with a height of 30 the view starts out above the window's visible area, so it
    // has to be moved into place afterwards.
    LAddEditView(*this, id, flags, 0, -300, 500, 30, false);
}

void LMacWindow::AddEdit(int id, const LEditFlags& flags, int x, int y, int w, int h)
{
    double scale = GetBackingScaleFactor();
    // The edges are rounded and the size is taken from them. Two views that share an edge in
    // points then share it in pixels as well, without a gap or overlap from rounding widths
    // separately.
    double left = LEditAlign(x, scale);
    double top = LEditAlign(y, scale);
    double right = LEditAlign(double(x) + w, scale);
    double bottom = LEditAlign(double(y) + h, scale);
    LAddEditView(*this, id, flags, left, top, right - left, bottom - top, true);
}
