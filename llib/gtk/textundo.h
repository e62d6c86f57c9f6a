// The undo history of a text control, one per control: the user's edits grouped as one expects
// (a run of typing, a run of deleting, a paste, a cut or a drop alone) and the control's other
// steps (styles), each alone. Ctrl+Z and Ctrl+Shift+Z reach it through the toolkit's common key
// handling. Included by the toolkit's text controls. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

// One edit: the characters removed at an offset (in characters), then those inserted there.
// A control keeps more with it (formats, styles) in a class of its own.
class LTextUndoEdit {
public:
    virtual ~LTextUndoEdit() = default;
    int offset = 0;
    std::string removed;  // UTF-8
    std::string inserted;
};

class LTextUndoHistory {
public:
    enum Kind { kTyping, kDeleting, kOther };
    // Undoes (or redoes) one edit in the control; false when the text is not as the edit left it
    // (or found it), which nothing in the history can then be trusted on.
    using Applier = std::function<bool(const LTextUndoEdit& edit, bool undo)>;
    // Puts the selection over characters start to start + length (a caret when length is 0).
    using Selector = std::function<void(int start, int length)>;

    LTextUndoHistory(Applier applier, Selector selector);
    LTextUndoHistory(const LTextUndoHistory&) = delete;
    LTextUndoHistory& operator=(const LTextUndoHistory&) = delete;

    // How a change was made: typed at the keyboard (typing or deleting), or otherwise (a paste,
    // a cut, a drop), which stands alone.
    enum Origin { kKeys, kElse };
    // An edit of the change under way. The edits one event makes are one change: it ends before
    // the next event is handled, or at EndChange.
    void Record(std::unique_ptr<LTextUndoEdit> edit, Origin origin);
    // The change under way continues the last group (typing on where the last typing ended,
    // deleting on from where the last deleting began) or starts one.
    void EndChange();
    bool HasPendingChange() const { return !pending.empty(); }
    // Records an edit the user makes now: typed when a key press is under way and neither a
    // paste nor a cut was asked for (the control's watch tells them).
    void RecordNow(std::unique_ptr<LTextUndoEdit> edit);
    ~LTextUndoHistory();
    // A step of its own that nothing continues.
    void AddStep(std::unique_ptr<LTextUndoEdit> edit);
    // The next change starts a group of its own (the caret moved, the focus left).
    void Break() { open = false; }
    void Clear();

    // Undoes the last group, or redoes the last undone one, and puts the selection over what it
    // gave back; false when there is none, or when the text was not as recorded (the history is
    // then emptied, the text left as it was found).
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !done.empty(); }
    bool CanRedo() const { return !undone.empty(); }
    // True while a group is being undone or redone: the control records nothing then.
    bool Replaying() const { return replaying; }

    bool pasteAwaited = false;  // a paste was asked for: the text it brings is no typing
    int cutting = 0;            // depth of cuts under way

private:
    struct Group {
        Kind kind = kOther;
        int start = 0;      // typing: where it began; deleting: where the deleted text begins now
        int end = 0;        // typing: where the caret stands after it
        int direction = 0;  // deleting: -1 backwards, 1 forwards, 0 not yet known
        std::vector<std::unique_ptr<LTextUndoEdit>> edits;
    };
    bool Replay(bool undo);
    static gboolean EndChangeLater(gpointer self);

    Applier applier;
    Selector selector;
    std::vector<std::unique_ptr<LTextUndoEdit>> pending;
    Origin pendingOrigin = kKeys;
    guint endSource = 0;
    std::vector<Group> done;
    std::vector<Group> undone;
    bool open = false;
    bool replaying = false;
};

// The history a control keeps (its own, given up when the control goes), or null.
LTextUndoHistory* LTextUndoHistoryOf(GtkWidget* control);
// Gives a control (an entry or a text view) its history, owned, and watches what ends a group
// (the focus leaving, the caret moved by the user), pastes, cuts and the undo keys.
void LTextUndoSetHistory(GtkWidget* control, LTextUndoHistory* history);
// The caret moved: typing after it starts a new group unless the move came with an edit.
void LTextUndoCaretMoved(GtkWidget* control);

// Gives an entry a history of its own. isUserEdit tells the user's edits from the program's,
// which empty the history: the text it refers to is gone.
void LTextUndoAttachEntry(GtkWidget* entry, bool (*isUserEdit)(GtkWidget* entry));

// 1 for the undo key (Ctrl+Z), 2 for the redo key (Ctrl+Shift+Z), else 0.
int LTextUndoKeyOf(const GdkEventKey* event);
// Undoes or redoes in a control that keeps a history and takes edits now (editable, enabled);
// false when there is nothing to do.
bool LTextUndoPerform(GtkWidget* control, bool redo);
// The control keeps a history and can undo (or redo) now.
bool LTextUndoCan(GtkWidget* control, bool redo);
