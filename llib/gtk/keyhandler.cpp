// The key handler over GDK key events and a GtkIMContext, the view bindings and the shortcut
// lookup with its built-in fallbacks.
#include "llib/gtk/keyhandler.h"
#include "llib/gen/charsets.h"

#include <cstring>

#include <gtk/gtk.h>

#include "llib/gtk/viewbase.h"
#include "llib/gtk/window.h"
#include "windowimpl.h"

// Turns GDK key events into key and character calls on a handler, reports an input method's
// compositions, binds handlers to widgets and maps keys to window commands. A press enters at
// HandleKeyPress and, when IMEControlHasFocus says so, passes through ComposeKeyPress first; a
// press not claimed there goes on to EvKeyDown or EvKeyRepeat and then EvChar. The context's
// signals come back during that filtering and reach the handler as EvIMEChanged events, with
// bInFilter and bEndPending putting ends and commits in order. KeyDown, the last key with its
// modifiers, is one value shared by all handlers.
LKey LKeyHandler::KeyDown;

static const char* const kLKeyHandlerKey = "LKeyHandler";

// --- View bindings ---

// Views of the toolkit's own family keep their handler themselves as well.
void LViewSetKeyHandler(GtkWidget* view, LKeyHandler* handler)
{
    if (!view) return;
    LKeyHandler* current = LViewGetKeyHandler(view);
    // A view keeps its first handler: a different one is ignored until the slot has been cleared
    // with null.
    if (handler && current && handler != current) return;
    g_object_set_data(G_OBJECT(view), kLKeyHandlerKey, handler);
    if (LCocoaViewBase* base = LCocoaViewBase::Get(view)) {
        if (!handler || !base->keyHandler()) base->setKeyHandler(handler);
    }
}

LKeyHandler* LViewGetKeyHandler(GtkWidget* view)
{
    if (!view) return nullptr;
    LCocoaViewBase* base = LCocoaViewBase::Get(view);
    // The base's own handler wins; the object data serves plain GTK widgets and bases that have
    // none.
    if (base && base->keyHandler()) return base->keyHandler();
    return static_cast<LKeyHandler*>(g_object_get_data(G_OBJECT(view), kLKeyHandlerKey));
}

LKeyHandler* LKeyHandlerForWindow(LWindow& window)
{
    if (!window.hView) return nullptr;
    if (window.bHasNativeWindow) return LViewGetKeyHandler(window.hView);
    GtkWidget* top = gtk_widget_get_toplevel(window.hView);
    // gtk_widget_get_toplevel returns the topmost ancestor even when that is no window, so a view
    // not yet placed in a window ends here.
    if (!top || !GTK_IS_WINDOW(top)) return nullptr;
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(top));
    return content ? LViewGetKeyHandler(content) : nullptr;
}

// --- Default operations ---

LKeyHandler::~LKeyHandler()
{
    // Detaching comes first: it still uses the context, and it drops the weak reference that would
    // otherwise call OnViewDestroyed with a deleted handler. The signals carry this pointer too,
    // so they are cut before the unref, which the context may survive.
    DestroyKeyHandler();
    DisconnectIMContext();
    if (pIMContext) g_object_unref(pIMContext);
    pIMContext = nullptr;
}

bool LKeyHandler::EvChar(const char*)
{
    return false;
}

bool LKeyHandler::EvKeyDown(LKey)
{
    return false;
}

bool LKeyHandler::EvKeyRepeat(LKey)
{
    return false;
}

bool LKeyHandler::EvKeyUp(LKey)
{
    return false;
}

bool LKeyHandler::IMEControlHasFocus()
{
    return false;
}

void LKeyHandler::EvIMEChanged(const LKeyIMEEventData&) {}

// --- Attaching ---

void LKeyHandler::OnViewDestroyed(void* self, void*)
{
    // Runs while the view is being disposed, when its weak reference is already spent. Clearing
    // pAttachedView keeps a later DestroyKeyHandler from touching the dead view.
    LKeyHandler* handler = static_cast<LKeyHandler*>(self);
    if (handler->pIMContext) gtk_im_context_set_client_window(handler->pIMContext, nullptr);
    handler->pIMClientWindow = nullptr;
    handler->pAttachedView = nullptr;
    handler->pOwnerWindow = nullptr;
}

void LKeyHandler::AttachKeyHandler(LWindow* owner, GtkWidget* view)
{
    // The same view again changes just the owner. A second weak reference would outlast
    // DestroyKeyHandler, which removes one.
    if (pAttachedView == view) {
        pOwnerWindow = owner;
        return;
    }
    // The old view is let go even when the new one is null, so attaching to null detaches.
    DestroyKeyHandler();
    if (!view) return;
    pOwnerWindow = owner;
    pAttachedView = view;
    g_object_weak_ref(G_OBJECT(view), reinterpret_cast<GWeakNotify>(OnViewDestroyed), this);
    LViewSetKeyHandler(view, this);
}

void LKeyHandler::DestroyKeyHandler()
{
    if (pAttachedView) {
        // LViewSetKeyHandler may have refused this handler because the view had another, and that
        // one must keep its slot.
        if (LViewGetKeyHandler(pAttachedView) == this) LViewSetKeyHandler(pAttachedView, nullptr);
        g_object_weak_unref(G_OBJECT(pAttachedView), reinterpret_cast<GWeakNotify>(OnViewDestroyed), this);
        if (pIMContext) gtk_im_context_set_client_window(pIMContext, nullptr);
    }
    pIMClientWindow = nullptr;
    pAttachedView = nullptr;
    pOwnerWindow = nullptr;
    bIMFocused = false;
}

void LKeyHandler::SetCompositionCaret(int x, int y, int height)
{
    if (height < 1) height = 1;
    // Compared after the clamp, so heights 0 and 1 count as the same caret and the input method is
    // not told twice.
    if (x == nCompositionCaretX && y == nCompositionCaretY && height == nCompositionCaretHeight) return;
    nCompositionCaretX = x;
    nCompositionCaretY = y;
    nCompositionCaretHeight = height;
    const GdkRectangle caret = {x, y, 1, height};
    if (pIMContext && pAttachedView) gtk_im_context_set_cursor_location(pIMContext, &caret);
}

void LKeyHandler::EvIMECompositionWindowMoved(const LPoint& point, GtkWidget* view)
{
    nCompositionX = 0;
    nCompositionY = 0;
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    GdkWindow* topWindow = top && gtk_widget_is_toplevel(top) ? gtk_widget_get_window(top) : nullptr;
    if (!topWindow) return;
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(topWindow, &originX, &originY);
    // The point is relative to the toplevel; adding the window's origin gives root coordinates.
    // Origin (100, 50) and point (20, 30) store (120, 80).
    nCompositionX = originX + point.x;
    nCompositionY = originY + point.y;
    // The input method places its candidates in the view's own coordinates.
    int x = 0;
    int y = 0;
    if (pIMContext && view == pAttachedView && gtk_widget_translate_coordinates(top, view, point.x, point.y, &x, &y)) {
        GdkRectangle area = {x, y, 1, 1};
        gtk_im_context_set_cursor_location(pIMContext, &area);
    }
}

// --- Input method ---

GtkIMContext* LKeyHandler::GetIMContext()
{
    if (!pIMContext) {
        pIMContext = gtk_im_multicontext_new();
        ConnectIMContext();
    }
    return pIMContext;
}

void LKeyHandler::SetIMContext(GtkIMContext* context)
{
    if (context == pIMContext) return;
    // Disconnected before the focus-out, so that whatever the old context emits while it is being
    // put away no longer reaches this handler.
    DisconnectIMContext();
    if (pIMContext) {
        if (bIMFocused) gtk_im_context_focus_out(pIMContext);
        gtk_im_context_set_client_window(pIMContext, nullptr);
        g_object_unref(pIMContext);
    }
    // Forgetting the client window makes ComposeKeyPress set it on the new context at the next
    // key.
    pIMClientWindow = nullptr;
    pIMContext = context ? GTK_IM_CONTEXT(g_object_ref(context)) : nullptr;
    bIMFocused = false;
    bMarkedText = false;
    if (pIMContext) ConnectIMContext();
}

void LKeyHandler::ConnectIMContext()
{
    imSignals[0] = g_signal_connect(pIMContext, "preedit-start", G_CALLBACK(OnPreeditStart), this);
    imSignals[1] = g_signal_connect(pIMContext, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
    imSignals[2] = g_signal_connect(pIMContext, "preedit-end", G_CALLBACK(OnPreeditEnd), this);
    imSignals[3] = g_signal_connect(pIMContext, "commit", G_CALLBACK(OnCommit), this);
}

void LKeyHandler::DisconnectIMContext()
{
    if (!pIMContext) return;
    for (unsigned long& id : imSignals) {
        if (id) g_signal_handler_disconnect(pIMContext, id);
        id = 0;
    }
}

// Composition starts with the first text the input method shows.
void LKeyHandler::OnPreeditStart(GtkIMContext*, void*) {}

void LKeyHandler::OnPreeditChanged(GtkIMContext* context, void* self)
{
    LKeyHandler* handler = static_cast<LKeyHandler*>(self);
    gchar* text = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
    // An emptied text is followed by the end of the composition or its commit.
    if (text && *text) handler->SetMarkedText(text, cursor, 0);
    g_free(text);
}

void LKeyHandler::OnPreeditEnd(GtkIMContext*, void* self)
{
    LKeyHandler* handler = static_cast<LKeyHandler*>(self);
    // The commit of the composed text comes after the end: wait for it while the input method
    // is looking at a key.
    if (handler->bInFilter) {
        handler->bEndPending = true;
    } else if (handler->bMarkedText) {
        // The input method has ended the composition itself: nothing to discard.
        handler->bInFilter = true;
        handler->UnmarkText();
        // This branch runs just when bInFilter was off, so false restores it.
        handler->bInFilter = false;
    }
}

void LKeyHandler::OnCommit(GtkIMContext*, const char* text, void* self)
{
    static_cast<LKeyHandler*>(self)->InsertText(text ? text : "");
}

// Copies at most 259 bytes of text, cut at a character boundary.
static void LKeyIMECopyText(LKeyIMEEventData& data, const char* text)
{
    LCopyUTF8Cut(data.text, sizeof data.text, text);
    data.nTextLength = int32_t(strlen(data.text));
}

static int32_t LKeyIMEByteOffset(const char* text, int32_t length, long characters)
{
    const char* p = text;
    const char* end = text + length;
    // Steps over whole characters and stops at the end: in a text of one two-byte and one
    // single-byte character, 1 gives offset 2, and 5 gives the length, 3.
    for (long i = 0; i < characters && p < end; ++i) p = g_utf8_next_char(p);
    return int32_t(p < end ? p - text : length);
}

static bool LKeyHandlerViewAccepts(GtkWidget* view)
{
    return !view || gtk_widget_is_sensitive(view);
}

void LKeyHandler::SetMarkedText(const char* text, long selectionLocation, long selectionLength)
{
    if (!LKeyHandlerViewAccepts(pAttachedView)) return;
    if (!text) text = "";
    if (!bMarkedText) {
        // Set before the event goes out, so a nested call from the receiver does not announce a
        // second start.
        bMarkedText = true;
        LKeyIMEEventData start;
        start.nKind = LKeyIMEEventData::kCompositionStart;
        EvIMEChanged(start);
    }
    LKeyIMEEventData change;
    change.nKind = LKeyIMEEventData::kCompositionChange;
    LKeyIMECopyText(change, text);
    // OnPreeditChanged passes a length of 0 and so leaves the selection fields at their defaults.
    // The offsets are counted on the copied text, so a selection beyond the cut ends at its
    // length.
    if (selectionLength > 0 && selectionLocation >= 0) {
        change.nSelectionStart = LKeyIMEByteOffset(change.text, change.nTextLength, selectionLocation);
        change.nSelectionEnd = LKeyIMEByteOffset(change.text, change.nTextLength, selectionLocation + selectionLength);
    }
    EvIMEChanged(change);

    LKeyIMEEventData clauses;
    clauses.nKind = LKeyIMEEventData::kClauseUpdate;
    // One clause over the whole text, given by its two boundaries: 6 bytes of text give {0, 6}.
    // The count is of offsets, not of clauses.
    clauses.pClauses = new int64_t[2]{0, change.nTextLength};
    clauses.nClauseCount = 2;
    EvIMEChanged(clauses);
}

void LKeyHandler::InsertText(const char* text)
{
    if (!LKeyHandlerViewAccepts(pAttachedView)) return;
    // An open composition ends with two events: this one with the text and bFinal, then the bare
    // one from UnmarkText. Text committed without a composition is not reported here; during a key
    // press ComposeKeyPress then returns false and EvKeyDown types the key through EvChar.
    if (bMarkedText) {
        LKeyIMEEventData end;
        end.nKind = LKeyIMEEventData::kCompositionEnd;
        LKeyIMECopyText(end, text ? text : "");
        end.bFinal = true;
        EvIMEChanged(end);
    }
    // Usually already true, as commits tend to arrive inside the filter; the old value must come
    // back so that ComposeKeyPress still counts as running.
    bool inFilter = bInFilter;
    // The input method has just given its text away: nothing of it is left to discard.
    bInFilter = true;
    UnmarkText();
    bInFilter = inFilter;
}

void LKeyHandler::UnmarkText()
{
    if (!LKeyHandlerViewAccepts(pAttachedView)) return;
    // Cleared before the reset below: a preedit-end emitted by it finds no marked text and does
    // nothing. A cleared bEndPending also tells ComposeKeyPress that the end has been dealt with.
    bMarkedText = false;
    bEndPending = false;
    LKeyIMEEventData end;
    end.nKind = LKeyIMEEventData::kCompositionEnd;
    EvIMEChanged(end);
    // A reset from inside the input method's own signals would re-enter it.
    if (pIMContext && !bInFilter) gtk_im_context_reset(pIMContext);
}

void LKeyHandler::HandleFocusIn()
{
    if (!pIMContext || bIMFocused) return;
    gtk_im_context_focus_in(pIMContext);
    bIMFocused = true;
}

void LKeyHandler::HandleFocusOut()
{
    // The release may go to another window. Were the keycode kept, the next press of that key
    // would pass for a repeat. This must happen even without a context.
    nHeldKeycode = 0;
    if (!pIMContext || !bIMFocused) return;
    gtk_im_context_focus_out(pIMContext);
    bIMFocused = false;
}

bool LKeyHandler::ComposeKeyPress(GdkEventKey* event)
{
    if (!event) return false;
    GtkIMContext* context = GetIMContext();
    // A widget has its GdkWindow only once realized, so until then the context keeps the client it
    // has.
    GdkWindow* client = pAttachedView && gtk_widget_get_realized(pAttachedView) ? gtk_widget_get_window(pAttachedView)
                                                                               : nullptr;
    if (client && client != pIMClientWindow) {
        gtk_im_context_set_client_window(context, client);
        pIMClientWindow = client;
    }
    // The context may have been created just above, after the focus event had passed, so the first
    // key makes up for it.
    if (!bIMFocused) {
        gtk_im_context_focus_in(context);
        bIMFocused = true;
    }
    // The whole code is compared, so Return with a modifier does not count, nor does the keypad's
    // Enter, which has its own virtual key.
    bool plainReturn = event->type == GDK_KEY_PRESS && LKeyFromRawKeyEvent(event).GetCode() == LKeySpecial(kLVKReturn);
    // Read before filtering, because a commit inside the filter clears bMarkedText.
    bool hadMarkedText = bMarkedText;
    bInFilter = true;
    bEndPending = false;
    bool taken = gtk_im_context_filter_keypress(context, event);
    if (bEndPending) {
        // Ended by the input method with nothing committed (a cancelled composition).
        bEndPending = false;
        if (bMarkedText) UnmarkText();
    }
    bInFilter = false;
    // A key the input method took while composing (Return confirming, Escape cancelling,
    // BackSpace emptying the composition) is no key for the window.
    if (hadMarkedText && (plainReturn || taken)) return true;
    // An input method may take ordinary keys too, so a release is claimed just when a composition
    // was open before or after it.
    if (event->type == GDK_KEY_RELEASE) return taken && (hadMarkedText || bMarkedText);
    // A press that opened a composition is claimed. One that merely committed its character is
    // not, and the window gets it as a normal key.
    return bMarkedText;
}

// --- Key events ---

bool LKeyHandler::HandleKeyPress(GdkEventKey* event)
{
    if (!event) return false;
    if (!LKeyHandlerViewAccepts(pAttachedView)) return false;
    if (LKeyIsModifierKeyval(event->keyval)) {
        // The input method sees modifiers too; the handler is told of the change all the same.
        if (IMEControlHasFocus()) (void)ComposeKeyPress(event);
        return EvKeyFlagsChanged(event);
    }
    return EvKeyDown(event);
}

bool LKeyHandler::HandleKeyRelease(GdkEventKey* event)
{
    if (!event) return false;
    if (!LKeyHandlerViewAccepts(pAttachedView)) return false;
    bool composed = IMEControlHasFocus() && ComposeKeyPress(event);
    // The flags are handled first, so KeyDown follows the modifier even when the input method took
    // the release.
    if (LKeyIsModifierKeyval(event->keyval)) return EvKeyFlagsChanged(event) || composed;
    if (composed) {
        // EvKeyUp is skipped on this path, so the held key has to be forgotten here.
        if (event->hardware_keycode == nHeldKeycode) nHeldKeycode = 0;
        return true;
    }
    return EvKeyUp(event);
}

bool LKeyHandler::EvKeyDown(GdkEventKey* event)
{
    if (!event) return false;
    // Held keys repeat as further presses without a release in between.
    bool repeat = event->hardware_keycode != 0 && event->hardware_keycode == nHeldKeycode;
    // Stored before the input method may claim the key, so the next press is still recognised as a
    // repeat. A keycode of 0 does not count as one.
    nHeldKeycode = event->hardware_keycode;
    KeyDown = LKeyFromRawKeyEvent(event);
    if (IMEControlHasFocus() && ComposeKeyPress(event)) return true;
    // A copy, since the calls below may run code that changes the shared KeyDown.
    LKey key = KeyDown;
    bool result = repeat ? EvKeyRepeat(key) : EvKeyDown(key);
    // Command combinations are shortcuts and type no text.
    if (key.GetCode() & kLKeyCommand) return result;
    char text[8] = {};
    key.GetCharUTF8(text);
    // Keys that give no character (arrows, function keys) type nothing.
    if (!text[0]) return result;
    // Called even when the key was already handled; either answer makes the event handled.
    bool typed = EvChar(text);
    return result || typed;
}

bool LKeyHandler::EvKeyFlagsChanged(GdkEventKey* event)
{
    if (!event) return false;
    // The event's state is the one before the key: the key's own modifier is applied here.
    unsigned int state = event->state;
    unsigned int mask = LKeyGdkMaskOfModifierKeyval(event->keyval);
    bool press = event->type == GDK_KEY_PRESS;
    bool capsLock = (state & GDK_LOCK_MASK) != 0;
    // Caps Lock toggles on its press, and its release changes nothing. With Shift pressed alone,
    // state 0 becomes GDK_SHIFT_MASK below, and the loop reports kLKeyShift as a key down.
    if (mask == GDK_LOCK_MASK) {
        if (press) capsLock = !capsLock;
    } else if (press) {
        state |= mask;
    } else {
        state &= ~mask;
    }
    if (capsLock) KeyDown.bCapsLock = true;
    unsigned int before = KeyDown.nCode & kLKeyModifierMask;
    unsigned int after = LKeyModifiersOfGdkState(state);
    KeyDown.nCode = (KeyDown.nCode & ~kLKeyModifierMask) | after;
    static const unsigned int kOrder[] = {kLKeyCommand, kLKeyShift, kLKeyOption, kLKeyControl};
    for (unsigned int bit : kOrder) {
        if (((before ^ after) & bit) == 0) continue;
        LKey key(bit, false);
        // One event reports one change: the first differing bit in the order of kOrder.
        return (after & bit) ? EvKeyDown(key) : EvKeyUp(key);
    }
    return false;
}

bool LKeyHandler::EvKeyUp(GdkEventKey* event)
{
    if (!event) return false;
    if (event->hardware_keycode == nHeldKeycode) nHeldKeycode = 0;
    LKey key = LKeyFromRawKeyEvent(event);
    // A release is reported without modifiers, so letting go of H while Control is held gives
    // plain 'H'. KeyDown then loses its key but keeps its modifiers.
    key.nCode &= ~kLKeyModifierMask;
    if (key.nCode != 0) KeyDown.nCode &= kLKeyModifierMask;
    return EvKeyUp(key);
}

// --- Shared state ---

bool LKeyHandler::IsKeyPressed(LKey key)
{
    // With a display, the modifiers are read live from the keymap and written into KeyDown;
    // without one, the answer rests on the last key event.
    GdkDisplay* display = gdk_display_get_default();
    if (display) {
        GdkKeymap* keymap = gdk_keymap_get_for_display(display);
        if (gdk_keymap_get_caps_lock_state(keymap)) KeyDown.bCapsLock = true;
        unsigned int held = LKeyModifiersOfGdkState(gdk_keymap_get_modifier_state(keymap));
        KeyDown.nCode = (KeyDown.nCode & ~kLKeyModifierMask) | held;
    }
    if (key.GetCode() == KeyDown.GetCode()) return true;
    switch (key.GetCode()) {
    case kLKeyCommand:
    case kLKeyShift:
    case kLKeyOption:
    case kLKeyControl:
        // A modifier asked for alone also matches within a combination: with Control and Shift
        // held, kLKeyShift gives true. Other keys need the exact code, modifiers included.
        return (KeyDown.GetCode() & key.GetCode()) != 0;
    default:
        return false;
    }
}

// --- Shortcuts ---

static bool LKeySendCommand(LWindow& window, int command)
{
    window.SendCommand(command);
    return true;
}

static bool LKeyWindowIsModal(LWindow& window)
{
    GtkWidget* native = window.pNativeWindow ? window.pNativeWindow : LMacWindow::GetCocoaWindow(window.hView);
    return native && LCocoaWindowImplGetLevel(native) == kLWindowLevelModalPanel;
}

bool LKeyHandler::MapKeyToCommand(LWindow& window, LKey key, const LKeyToCommandMap* table, size_t count)
{
    if (!table) count = 0;
    // The table is searched before the built-in shortcuts, so a window can rebind them; the first
    // matching row wins.
    for (size_t i = 0; i < count; ++i)
        if (table[i].key.GetCode() == key.GetCode()) return LKeySendCommand(window, table[i].command);
    const unsigned int kDelete = LKeySpecial(kLVKDelete);
    switch (key.GetCode()) {
    // Letters are capitals here because LKeyFromRawKeyEvent stores them so, with Shift as a
    // separate bit.
    case kLKeyCommand | ',':
        return LKeySendCommand(window, LFourCharCode("pref"));
    case kLKeyCommand | 'H':
        return LKeySendCommand(window, LFourCharCode("hide"));
    case kLKeyCommand | kLKeyOption | 'H':
        return LKeySendCommand(window, LFourCharCode("hido"));
    case kLKeyCommand | 'M':
        return LKeySendCommand(window, LFourCharCode("mini"));
    case kLKeyCommand | kLKeyOption | 'M':
        return LKeySendCommand(window, LFourCharCode("mina"));
    case kLKeyCommand | 'Q':
        return LKeySendCommand(window, LFourCharCode("quit"));
    case kLKeyCommand | 'W':
        return LKeySendCommand(window, kCmdCancel);
    case kLKeyCommand | kLKeyShift | '/':
        window.CmHelp();
        return true;
    case LKeySpecial(kLVKEscape):
        // Outside a modal window Escape stays unhandled and is left to the caller.
        return LKeyWindowIsModal(window) && LKeySendCommand(window, kCmdCancel);
    default:
        break;
    }
    // Delete and Ctrl+Delete stand in for each other when a table binds only one of them.
    if (key.GetCode() == kDelete) {
        for (size_t i = 0; i < count; ++i)
            if (table[i].key.GetCode() == (kDelete | kLKeyCommand)) return LKeySendCommand(window, table[i].command);
        return false;
    }
    if (key.GetCode() == (kDelete | kLKeyCommand)) {
        // Searched from the end, so the last binding of the plain key wins here, while the
        // opposite case above takes the first.
        for (size_t i = count; i > 0; --i)
            if (table[i - 1].key.GetCode() == kDelete) return LKeySendCommand(window, table[i - 1].command);
        return false;
    }
    return false;
}
