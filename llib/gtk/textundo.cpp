// The undo history of a text control and its wiring into entries.
#include "textundo.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "llib/gtk/window.h"

// --- The history ---

static int LTextUndoChars(const std::string& text)
{
    // The byte count is passed along, so the result is in characters, the unit of every offset
    // here: "é" is two bytes and counts as 1.
    return int(g_utf8_strlen(text.c_str(), gssize(text.size())));
}

LTextUndoHistory::LTextUndoHistory(Applier applier_, Selector selector_)
    : applier(std::move(applier_)), selector(std::move(selector_))
{
}

LTextUndoHistory::~LTextUndoHistory()
{
    // The idle source holds a bare pointer to this history, so it has to go before the memory
    // does.
    if (endSource) g_source_remove(endSource);
}

gboolean LTextUndoHistory::EndChangeLater(gpointer self)
{
    LTextUndoHistory* history = static_cast<LTextUndoHistory*>(self);
    // Zeroed first so that EndChange does not remove the source being dispatched; returning
    // G_SOURCE_REMOVE ends it.
    history->endSource = 0;
    history->EndChange();
    return G_SOURCE_REMOVE;
}

void LTextUndoHistory::Record(std::unique_ptr<LTextUndoEdit> edit, Origin origin)
{
    // Replaying changes the control's text as well, and recording that would feed the history its
    // own undo.
    if (!edit || replaying) return;
    if (pending.empty()) pendingOrigin = origin;
    // One edit that was not typed makes the whole change kElse, whatever came before or comes
    // after it in the same event.
    if (origin == kElse) pendingOrigin = kElse;
    pending.push_back(std::move(edit));
    // Ahead of the next event: what this one does is one change.
    if (!endSource) endSource = g_idle_add_full(G_PRIORITY_HIGH, EndChangeLater, this, nullptr);
}

// Turns the pending edits into history: they are measured together, given a kind, then appended to
// the open group or to a new one. It does nothing when none are pending, so callers may use it
// freely to settle matters first.
void LTextUndoHistory::EndChange()
{
    if (endSource) g_source_remove(endSource);
    endSource = 0;
    if (pending.empty()) return;
    // The undone groups hold offsets into a text that this change has just altered, so they can no
    // longer be redone.
    undone.clear();
    int start = INT_MAX, removed = 0, inserted = 0;
    for (const auto& e : pending) {
        start = std::min(start, e->offset);
        removed += LTextUndoChars(e->removed);
        inserted += LTextUndoChars(e->inserted);
    }
    // Insertion wins over removal: typing "a" over a selected "xyz" removes 3 and inserts 1, which
    // is typing.
    Kind kind = pendingOrigin == kElse ? kOther : inserted > 0 ? kTyping : kDeleting;
    const LTextUndoEdit& first = *pending.front();
    const LTextUndoEdit& last = *pending.back();
    Group* group = open && !done.empty() ? &done.back() : nullptr;
    bool joins = false;
    // Only a change of a single edit can join. Typing over a selection makes two, a removal and an
    // insertion, and so starts a group that later typing may continue.
    if (group && group->kind == kind && pending.size() == 1) {
        // Typing joins where the last typing ended: after "ab" at offset 2 the end is 4, so "c" at
        // 4 joins and moves the end to 5.
        if (kind == kTyping && removed == 0 && first.offset == group->end) {
            group->end += inserted;
            joins = true;
        } else if (kind == kDeleting && group->direction <= 0 && first.offset + removed == group->start) {
            // Backspace: with the group's start at 5, removing one character at 4 gives 4 + 1 ==
            // 5, so the start becomes 4. From then on the direction is fixed, and a forward delete
            // starts another group.
            group->start = first.offset;
            group->direction = -1;
            joins = true;
        } else if (kind == kDeleting && group->direction >= 0 && first.offset == group->start) {
            // The Delete key: the text closes up, so the next character goes from the same offset
            // and the start stays put.
            group->direction = 1;
            joins = true;
        }
    }
    if (!joins) {
        done.emplace_back();
        group = &done.back();
        group->kind = kind;
        group->start = start;
        // The end follows the last edit, not the sum: "a" typed over a selection at 2 ends at 3,
        // where the next character is expected.
        group->end = last.offset + LTextUndoChars(last.inserted);
        open = kind != kOther;
    }
    // Moved only now, since first and last refer to edits that pending owned until here.
    for (auto& e : pending) group->edits.push_back(std::move(e));
    pending.clear();
}

void LTextUndoHistory::RecordNow(std::unique_ptr<LTextUndoEdit> edit)
{
    if (!edit || replaying) return;
    // This returns a copy that must be freed, or null when no event is being handled, as when
    // pasted text arrives from the main loop.
    GdkEvent* event = gtk_get_current_event();
    const bool key = event && event->type == GDK_KEY_PRESS;
    if (event) gdk_event_free(event);
    // A paste over a selection removes text first. That removal leaves the paste awaited, so both
    // edits end up in one change, closed once the insertion is in. Read before Record, which takes
    // the edit away.
    const bool pasted = pasteAwaited && !edit->inserted.empty();
    Record(std::move(edit), key && !pasteAwaited && !cutting ? kKeys : kElse);
    // The paste's text is in: it stands alone.
    if (pasted) {
        EndChange();
        pasteAwaited = false;
    }
}

void LTextUndoHistory::AddStep(std::unique_ptr<LTextUndoEdit> edit)
{
    if (!edit || replaying) return;
    // Closes whatever the user was doing, so that the step does not share a group with it. The
    // second EndChange closes the step itself, whose kElse origin makes it kOther, a kind that
    // leaves no group open.
    EndChange();
    Record(std::move(edit), kElse);
    EndChange();
}

void LTextUndoHistory::Clear()
{
    if (endSource) g_source_remove(endSource);
    endSource = 0;
    pending.clear();
    done.clear();
    undone.clear();
    open = false;
}

bool LTextUndoHistory::Replay(bool undo)
{
    // An edit still pending must become the group to undo. For a redo it also empties undone, so a
    // redo right after a new edit finds nothing.
    EndChange();
    std::vector<Group>& from = undo ? done : undone;
    if (from.empty()) return false;
    Group group = std::move(from.back());
    from.pop_back();
    // Typing after an undo or redo must not extend whichever group is now last in done.
    open = false;
    replaying = true;
    const size_t n = group.edits.size();
    size_t applied = 0;
    for (; applied < n; ++applied) {
        // Undo runs from the last edit to the first, because each offset fits the text as the
        // edits before it left it. Redo runs forwards.
        const LTextUndoEdit& edit = *group.edits[undo ? n - 1 - applied : applied];
        if (!applier(edit, undo)) break;
    }
    if (applied < n) {
        // The text is not what the history knows: what was replayed is put back, and the
        // history, which can no longer be trusted, goes.
        while (applied-- > 0) (void)applier(*group.edits[undo ? n - 1 - applied : applied], !undo);
        replaying = false;
        Clear();
        return false;
    }
    replaying = false;
    int start = INT_MAX, removed = 0, inserted = 0;
    for (const auto& e : group.edits) {
        // Edits without text, such as a style step, have no say in the selection. If the group has
        // no others, start stays INT_MAX and the selection is left alone.
        if (e->removed.empty() && e->inserted.empty()) continue;
        start = std::min(start, e->offset);
        removed += LTextUndoChars(e->removed);
        inserted += LTextUndoChars(e->inserted);
    }
    // What came back is selected; a redo leaves the caret after it.
    if (start != INT_MAX && selector) {
        // Undoing two backspaces at 4 and 3 gives start 3 and removed 2, so characters 3 to 5 are
        // selected. Undoing typing removed nothing and puts a caret at its start.
        if (undo)
            selector(start, removed);
        else
            selector(start + inserted, 0);
    }
    (undo ? undone : done).push_back(std::move(group));
    return true;
}

bool LTextUndoHistory::Undo()
{
    return Replay(true);
}

bool LTextUndoHistory::Redo()
{
    return Replay(false);
}

// --- Controls ---

static const char* const kLTextUndoHistoryKey = "LTextUndoHistory";

LTextUndoHistory* LTextUndoHistoryOf(GtkWidget* control)
{
    return control ? static_cast<LTextUndoHistory*>(g_object_get_data(G_OBJECT(control), kLTextUndoHistoryKey)) : nullptr;
}

void LTextUndoCaretMoved(GtkWidget* control)
{
    LTextUndoHistory* history = LTextUndoHistoryOf(control);
    // A caret moved by a replay or by an edit not yet grouped is no move of the user's, and
    // breaking there would split a run of typing.
    if (!history || history->Replaying() || history->HasPendingChange()) return;
    history->Break();
}

static void LTextUndoPasteAsked(GtkWidget* control, gpointer)
{
    // The clipboard may deliver its text after this signal is over, so a flag waits for it instead
    // of a bracket like the cut's.
    if (LTextUndoHistory* history = LTextUndoHistoryOf(control)) history->pasteAwaited = true;
}

static void LTextUndoCutBegins(GtkWidget* control, gpointer)
{
    if (LTextUndoHistory* history = LTextUndoHistoryOf(control)) ++history->cutting;
}

static void LTextUndoCutEnds(GtkWidget* control, gpointer)
{
    LTextUndoHistory* history = LTextUndoHistoryOf(control);
    if (!history) return;
    // What the cut removed is grouped at once, before anything later in the same event can mix
    // with it.
    history->EndChange();
    if (history->cutting > 0) --history->cutting;
}

// Leaving the control ends the run of typing and gives up on a paste that has not come. FALSE lets
// the default focus handling go on.
static gboolean LTextUndoFocusOut(GtkWidget* control, GdkEventFocus*, gpointer)
{
    if (LTextUndoHistory* history = LTextUndoHistoryOf(control)) {
        history->EndChange();
        history->Break();
        history->pasteAwaited = false;
    }
    return FALSE;
}

static gboolean LTextUndoKeyPress(GtkWidget* control, GdkEventKey* event, gpointer)
{
    // A paste that brought nothing is over once the user types on.
    if (LTextUndoHistory* history = LTextUndoHistoryOf(control)) history->pasteAwaited = false;
    if (!LTextUndoKeyOf(event)) return FALSE;
    // The control's own key equivalents: the toolkit's common handling undoes and redoes.
    return LCocoaViewCategory::performKeyEquivalentCommon(control, reinterpret_cast<GdkEvent*>(event)) ? TRUE : FALSE;
}

// Takes ownership of the history, even without a control. Setting another one deletes the one
// before, and null takes it away.
void LTextUndoSetHistory(GtkWidget* control, LTextUndoHistory* history)
{
    if (!control) {
        delete history;
        return;
    }
    g_object_set_data_full(G_OBJECT(control), kLTextUndoHistoryKey, history,
                           [](gpointer h) { delete static_cast<LTextUndoHistory*>(h); });
    // The handlers are connected once per control. They look the history up when they run, so they
    // serve a replacement too and cope with there being none.
    if (!history || g_object_get_data(G_OBJECT(control), "LTextUndoWatched")) return;
    g_object_set_data(G_OBJECT(control), "LTextUndoWatched", GINT_TO_POINTER(1));
    g_signal_connect(control, "paste-clipboard", G_CALLBACK(LTextUndoPasteAsked), nullptr);
    g_signal_connect(control, "cut-clipboard", G_CALLBACK(LTextUndoCutBegins), nullptr);
    // Connected after, so it runs once the default handler has removed the text; with the handler
    // above it brackets the cut.
    g_signal_connect_after(control, "cut-clipboard", G_CALLBACK(LTextUndoCutEnds), nullptr);
    g_signal_connect(control, "focus-out-event", G_CALLBACK(LTextUndoFocusOut), nullptr);
    g_signal_connect(control, "key-press-event", G_CALLBACK(LTextUndoKeyPress), nullptr);
}

int LTextUndoKeyOf(const GdkEventKey* event)
{
    if (!event || event->type != GDK_KEY_PRESS) return 0;
    // The mask drops Caps Lock and Num Lock, which would otherwise defeat the exact comparisons
    // below. The key is lowered because Shift turns z into Z.
    const guint mods = event->state & gtk_accelerator_get_default_mod_mask();
    if (gdk_keyval_to_lower(event->keyval) != GDK_KEY_z) return 0;
    if (mods == GDK_CONTROL_MASK) return 1;
    if (mods == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) return 2;
    return 0;
}

static bool LTextUndoTakesEdits(GtkWidget* control)
{
    if (!gtk_widget_is_sensitive(control)) return false;
    if (GTK_IS_EDITABLE(control)) return gtk_editable_get_editable(GTK_EDITABLE(control));
    if (GTK_IS_TEXT_VIEW(control)) return gtk_text_view_get_editable(GTK_TEXT_VIEW(control));
    // Other kinds of control have no editable flag known here, so being sensitive is enough.
    return true;
}

bool LTextUndoCan(GtkWidget* control, bool redo)
{
    LTextUndoHistory* history = LTextUndoHistoryOf(control);
    if (!history || !LTextUndoTakesEdits(control)) return false;
    // Asking has an effect: the pending change is closed, so that it counts as something to undo
    // and voids any redo.
    history->EndChange();
    return redo ? history->CanRedo() : history->CanUndo();
}

bool LTextUndoPerform(GtkWidget* control, bool redo)
{
    if (!LTextUndoCan(control, redo)) return false;
    LTextUndoHistory* history = LTextUndoHistoryOf(control);
    return redo ? history->Redo() : history->Undo();
}

// --- Entries ---

namespace {

struct LEntryUndo {
    GtkWidget* entry = nullptr;  // not referenced: this goes with it
    bool (*isUserEdit)(GtkWidget*) = nullptr;
    int insertAt = 0;  // where the insertion under way began
    // An edit came with the event under way: the caret moves with it. Cleared before the next.
    bool editing = false;
    guint editingSource = 0;
    ~LEntryUndo()
    {
        if (editingSource) g_source_remove(editingSource);
    }
};

// Runs at high idle priority once the current event is done; caret moves from then on count as the
// user's.
gboolean LEntryEditingOver(gpointer data)
{
    LEntryUndo* undo = static_cast<LEntryUndo*>(data);
    undo->editing = false;
    undo->editingSource = 0;
    return G_SOURCE_REMOVE;
}

void LEntryEditing(LEntryUndo* undo)
{
    undo->editing = true;
    if (!undo->editingSource) undo->editingSource = g_idle_add_full(G_PRIORITY_HIGH, LEntryEditingOver, undo, nullptr);
}

const char* const kLEntryUndoKey = "LEntryUndo";

// The byte offset of a character offset of text, or -1 past its end.
gssize LEntryByteOffset(const char* text, int chars)
{
    const glong length = g_utf8_strlen(text, -1);
    // A count equal to the length is allowed, since text may be inserted at the very end. In "éa",
    // 1 gives byte 2.
    if (chars < 0 || chars > length) return -1;
    return g_utf8_offset_to_pointer(text, chars) - text;
}

// Applies one edit in either direction by swapping what is removed and what is inserted. It checks
// that the text to remove is really there, changes the entry, then compares the result with the
// text it worked out itself.
bool LEntryApply(GtkWidget* entry, const LTextUndoEdit& edit, bool undo)
{
    const std::string& remove = undo ? edit.inserted : edit.removed;
    const std::string& insert = undo ? edit.removed : edit.inserted;
    GtkEditable* editable = GTK_EDITABLE(entry);
    // A copy, because the entry's own buffer changes with the calls below.
    std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
    const gssize at = LEntryByteOffset(text.c_str(), edit.offset);
    if (at < 0 || text.compare(size_t(at), remove.size(), remove) != 0) return false;
    if (!remove.empty()) gtk_editable_delete_text(editable, edit.offset, edit.offset + LTextUndoChars(remove));
    if (!insert.empty()) {
        gint position = edit.offset;
        // The length is in bytes but the position in characters.
        gtk_editable_insert_text(editable, insert.c_str(), gint(insert.size()), &position);
    }
    // A formatter or a length limit may have refused it.
    text.replace(size_t(at), remove.size(), insert);
    return text == gtk_entry_get_text(GTK_ENTRY(entry));
}

// The history records the user's edits; one of the program's leaves it nothing to stand on.
LTextUndoHistory* LEntryRecording(LEntryUndo* undo)
{
    LTextUndoHistory* history = LTextUndoHistoryOf(undo->entry);
    // Tested before isUserEdit, so that a replay's own edits neither get recorded nor clear the
    // history.
    if (!history || history->Replaying()) return nullptr;
    if (undo->isUserEdit(undo->entry)) return history;
    history->Clear();
    return nullptr;
}

void LEntryInsertText(GtkEditable*, const gchar*, gint, gint* position, gpointer data)
{
    LEntryUndo* undo = static_cast<LEntryUndo*>(data);
    // Runs before the text goes in, while the position still tells where it will go.
    undo->insertAt = *position;
    LEntryEditing(undo);
}

// After the insertion: the position has moved on by the characters that went in.
void LEntryInsertedText(GtkEditable*, const gchar* text, gint length, gint* position, gpointer data)
{
    LEntryUndo* undo = static_cast<LEntryUndo*>(data);
    LTextUndoHistory* history = LEntryRecording(undo);
    // A length limit may let in only part: if 3 of "abcde" fit, the position moves by 3 and "abc"
    // is recorded.
    const int count = *position - undo->insertAt;
    if (!history || count <= 0) return;
    if (length < 0) length = gint(strlen(text));
    const char* end = g_utf8_offset_to_pointer(text, count);
    if (end > text + length) end = text + length;
    auto edit = std::make_unique<LTextUndoEdit>();
    edit->offset = undo->insertAt;
    edit->inserted.assign(text, size_t(end - text));
    history->RecordNow(std::move(edit));
}

// Runs before the default handler deletes, while the text to record can still be read.
void LEntryDeleteText(GtkEditable* editable, gint start, gint end, gpointer data)
{
    LEntryEditing(static_cast<LEntryUndo*>(data));
    LTextUndoHistory* history = LEntryRecording(static_cast<LEntryUndo*>(data));
    if (!history) return;
    const char* text = gtk_entry_get_text(GTK_ENTRY(editable));
    const int length = int(g_utf8_strlen(text, -1));
    // A negative end means the end of the text: 1 to -1 in "aéb" becomes 1 to 3, bytes 1 to 4, and
    // records "éb".
    if (end < 0 || end > length) end = length;
    if (start < 0) start = 0;
    if (start >= end) return;
    const gssize from = LEntryByteOffset(text, start), to = LEntryByteOffset(text, end);
    auto edit = std::make_unique<LTextUndoEdit>();
    edit->offset = start;
    edit->removed.assign(text + from, size_t(to - from));
    history->RecordNow(std::move(edit));
}

// A move of the caret by the user, not by an edit.
void LEntryCaretMoved(GObject* entry, GParamSpec*, gpointer data)
{
    if (!static_cast<LEntryUndo*>(data)->editing) LTextUndoCaretMoved(GTK_WIDGET(entry));
}

}  // namespace

void LTextUndoAttachEntry(GtkWidget* entry, bool (*isUserEdit)(GtkWidget* entry))
{
    // A second call on the same entry changes nothing. Refusing a null isUserEdit here is what
    // lets LEntryRecording call it unchecked.
    if (!entry || !GTK_IS_ENTRY(entry) || !isUserEdit || g_object_get_data(G_OBJECT(entry), kLEntryUndoKey)) return;
    LEntryUndo* undo = new LEntryUndo;
    undo->entry = entry;
    undo->isUserEdit = isUserEdit;
    g_object_set_data_full(G_OBJECT(entry), kLEntryUndoKey, undo, [](gpointer u) { delete static_cast<LEntryUndo*>(u); });
    // The entry owns the history, so the callbacks may keep a bare pointer to it.
    LTextUndoSetHistory(entry, new LTextUndoHistory(
                                   [entry](const LTextUndoEdit& edit, bool undoing) { return LEntryApply(entry, edit, undoing); },
                                   [entry](int start, int length) {
                                       gtk_editable_select_region(GTK_EDITABLE(entry), start, start + length);
                                   }));
    // One handler on each side of the insertion: the first notes where it starts, the second sees
    // how far it got.
    g_signal_connect(entry, "insert-text", G_CALLBACK(LEntryInsertText), undo);
    g_signal_connect_after(entry, "insert-text", G_CALLBACK(LEntryInsertedText), undo);
    g_signal_connect(entry, "delete-text", G_CALLBACK(LEntryDeleteText), undo);
    g_signal_connect(entry, "notify::cursor-position", G_CALLBACK(LEntryCaretMoved), undo);
    g_signal_connect(entry, "notify::selection-bound", G_CALLBACK(LEntryCaretMoved), undo);
}
