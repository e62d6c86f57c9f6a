// The keyboard interface of windows and custom controls: key down, repeat and up as LKey
// values, typed characters, input-method composition, and shortcut lookup. A handler is
// attached to one view, whose key and focus events it is given. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gtk/keys.h"
#include "llib/gui/geometry.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;
struct _GtkIMContext;
typedef struct _GtkIMContext GtkIMContext;

class LWindow;

// One input-method event, built by the handler and passed by reference.
struct LKeyIMEEventData {
    enum : int32_t {
        kCompositionStart = 0,
        kCompositionChange = 1,
        kCompositionEnd = 2,
        kClauseUpdate = 3,
    };

    LKeyIMEEventData() = default;
    ~LKeyIMEEventData() { delete[] pClauses; }
    LKeyIMEEventData(const LKeyIMEEventData&) = delete;
    LKeyIMEEventData& operator=(const LKeyIMEEventData&) = delete;

    int32_t nKind = kCompositionStart;
    char text[260] = {};  // UTF-8, zero-terminated; longer texts are cut at a character boundary
    int32_t nTextLength = 0;      // bytes
    int32_t nSelectionStart = 0;  // byte offsets inside text
    int32_t nSelectionEnd = 0;
    bool bFinal = false;          // the text is committed
    int64_t* pClauses = nullptr;  // owned: clause boundaries, byte offsets
    int64_t nClauseCount = 0;
};

class LKeyHandler {
public:
    LKeyHandler() = default;
    // Detaches from the view and releases the input method.
    virtual ~LKeyHandler();
    LKeyHandler(const LKeyHandler&) = delete;
    LKeyHandler& operator=(const LKeyHandler&) = delete;

    // True: the key was handled.
    virtual bool EvChar(const char* utf8);
    virtual bool EvKeyDown(LKey key);
    virtual bool EvKeyRepeat(LKey key);
    virtual bool EvKeyUp(LKey key);
    // A control that takes input-method text has the keyboard focus.
    virtual bool IMEControlHasFocus();
    virtual void EvIMEChanged(const LKeyIMEEventData& data);

    // --- Entry points for the attached view ---

    // A key press or release of the view; modifier keys go the modifier-change path. True
    // when the handler took the key (the view then stops the event).
    [[nodiscard]] bool HandleKeyPress(GdkEventKey* event);
    [[nodiscard]] bool HandleKeyRelease(GdkEventKey* event);
    // The view gained or lost the keyboard focus.
    void HandleFocusIn();
    void HandleFocusOut();

    // The paths behind them: key down, modifier change, key up.
    [[nodiscard]] bool EvKeyDown(GdkEventKey* event);
    [[nodiscard]] bool EvKeyFlagsChanged(GdkEventKey* event);
    [[nodiscard]] bool EvKeyUp(GdkEventKey* event);

    // Gives a key press to this handler's input method (for a paint control whose window
    // handler has an input-method control in focus): true when the input method keeps the key,
    // that is Return confirming a composition or a composition now in progress.
    [[nodiscard]] bool ComposeKeyPress(GdkEventKey* event);

    // Attaches to view (it keeps its first handler) on behalf of owner.
    void AttachKeyHandler(LWindow* owner, GtkWidget* view);
    // Detaches from the view; both fields become null.
    void DestroyKeyHandler();
    // point: view coordinates of the view's window; stored in screen coordinates, (0, 0) when
    // the view has no window. The input method shows its candidates there.
    void EvIMECompositionWindowMoved(const LPoint& point, GtkWidget* view);
    // The caret of a composition at x, y (points of the attached view, the line's top) with the
    // line's height: the input method places its candidates beside it.
    void SetCompositionCaret(int x, int y, int height);

    // --- Input method ---

    // The handler's input method; a multi-context made on first use.
    GtkIMContext* GetIMContext();
    // Replaces the input method (a reference is taken); null goes back to the default.
    void SetIMContext(GtkIMContext* context);
    bool HasMarkedText() const { return bMarkedText; }
    // The text-input client operations the input method's signals arrive as.
    // Selection in characters of text; length 0 means no selection.
    void SetMarkedText(const char* text, long selectionLocation, long selectionLength);
    void InsertText(const char* text);
    void UnmarkText();

    // --- Shared state and shortcuts ---

    static bool IsKeyPressed(LKey key);
    // The table's first entry for key, else the built-in fallbacks; true when a command was
    // sent (or help opened).
    [[nodiscard]] static bool MapKeyToCommand(LWindow& window, LKey key, const LKeyToCommandMap* table, size_t count);

    // The last key pressed, its modifiers kept current.
    static LKey KeyDown;

    LWindow* pOwnerWindow = nullptr;   // not owned
    GtkWidget* pAttachedView = nullptr;  // not owned
    int nCompositionX = 0;             // screen position for the candidate window
    int nCompositionY = 0;
    // The last caret given to the input method (points of the attached view); height 0: none.
    int nCompositionCaretX = 0;
    int nCompositionCaretY = 0;
    int nCompositionCaretHeight = 0;

private:
    void ConnectIMContext();
    void DisconnectIMContext();
    static void OnPreeditStart(GtkIMContext*, void* self);
    static void OnPreeditChanged(GtkIMContext*, void* self);
    static void OnPreeditEnd(GtkIMContext*, void* self);
    static void OnCommit(GtkIMContext*, const char* text, void* self);
    static void OnViewDestroyed(void* self, void* view);

    GtkIMContext* pIMContext = nullptr;  // owned (one reference)
    void* pIMClientWindow = nullptr;     // the GdkWindow given to the input method; not owned
    unsigned long imSignals[4] = {0, 0, 0, 0};
    bool bMarkedText = false;
    bool bInFilter = false;      // the input method is looking at a key
    bool bEndPending = false;    // composition ended during the filter, commit may follow
    bool bIMFocused = false;
    unsigned int nHeldKeycode = 0;  // hardware key held down, for repeats
};

// The handler a view delivers its keys to, or null. A view keeps its first handler: another
// one is ignored, null detaches.
void LViewSetKeyHandler(GtkWidget* view, LKeyHandler* handler);
LKeyHandler* LViewGetKeyHandler(GtkWidget* view);
// The key handler of a window: on its own view handle when it has a native window, else on
// the content view of the native window that holds it.
LKeyHandler* LKeyHandlerForWindow(LWindow& window);

// A dialog that answers only the built-in shortcuts.
template <class TDialog>
class LMacKeyDialog : public TDialog, public LKeyHandler {
public:
    ~LMacKeyDialog() override { DestroyKeyHandler(); }
    bool EvKeyDown(LKey key) override { return LKeyHandler::MapKeyToCommand(*this, key, nullptr, 0); }
    using LKeyHandler::EvKeyDown;
};
