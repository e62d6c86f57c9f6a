// The shortcuts of the main window, the two that repeat while held, and the routing of key
// presses, repeats, releases, typed text and input-method changes to the editor first and to
// the shortcut table after.
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/keyhandler.h"
#include "ui.h"

// --- Tables ---

namespace {

// A key value exactly as a key event gives it: no capital is read as Shift.
LKey MainDialogKey(unsigned int code)
{
    LKey key;
    key.nCode = code;
    return key;
}

constexpr unsigned int kCmd = kLKeyCommand;
constexpr unsigned int kShift = kLKeyShift;
constexpr unsigned int kAlt = kLKeyOption;

}  // namespace

const LKeyToCommandMap keyMap[kKeyMapCount] = {
    {MainDialogKey(kCmd | 'N'), 1001},
    {MainDialogKey(kCmd | 'B'), 1002},
    {MainDialogKey(kCmd | 'O'), 1003},
    {MainDialogKey(kCmd | 'W'), 1004},
    {MainDialogKey(kCmd | LKeySpecial(kLVKF4)), 1004},
    {MainDialogKey(kCmd | 'D'), 1013},
    {MainDialogKey(kCmd | 'S'), 1005},
    {MainDialogKey(kShift | kCmd | 'S'), 1006},
    {MainDialogKey(kCmd | 'X'), 1102},
    {MainDialogKey(kCmd | 'C'), 1101},
    {MainDialogKey(kCmd | 'V'), 1103},
    {MainDialogKey(kCmd | LKeySpecial(kLVKDelete)), 1104},
    {MainDialogKey(LKeySpecial(kLVKDelete)), 1104},
    {MainDialogKey(kCmd | 'Z'), 1105},
    {MainDialogKey(kShift | kCmd | 'Z'), 1106},
    {MainDialogKey(kCmd | ','), 1200},
    {MainDialogKey(kCmd | 'P'), 1007},
    {MainDialogKey(kCmd | 'A'), 1010},
    {MainDialogKey(LKeySpecial(kLVKPageUp)), 1107},
    {MainDialogKey(LKeySpecial(kLVKPageDown)), 1108},
    {MainDialogKey('A'), 3006},
    {MainDialogKey('S'), 3003},
    {MainDialogKey('D'), 3002},
    {MainDialogKey('F'), 3004},
    {MainDialogKey(kCmd | LKeySpecial(kLVKTab)), 10102},
    {MainDialogKey(kShift | kCmd | LKeySpecial(kLVKTab)), 10103},
    {MainDialogKey('G'), 1400},
    {MainDialogKey(kShift | 'G'), 1401},
    {MainDialogKey('L'), 1402},
    {MainDialogKey(kShift | 'L'), 1403},
    {MainDialogKey('Z'), 3013},
    {MainDialogKey(LKeySpecial(kLVKEscape)), 2000},
    {MainDialogKey(kCmd | '+'), 3201},
    {MainDialogKey(kCmd | '='), 3201},
    {MainDialogKey(kCmd | '-'), 3202},
    {MainDialogKey(LKeySpecial(kLVKTab)), 7000},
    // Connector kinds 1 to 13.
    {MainDialogKey(kShift | 'S'), 2101},
    {MainDialogKey(kShift | 'O'), 2102},
    {MainDialogKey(kShift | 'C'), 2103},
    {MainDialogKey(kShift | 'R'), 2104},
    {MainDialogKey(kShift | 'Y'), 2105},
    {MainDialogKey(kShift | 'N'), 2106},
    {MainDialogKey(kShift | 'T'), 2107},
    {MainDialogKey(kShift | 'H'), 2108},
    {MainDialogKey(kShift | 'M'), 2109},
    {MainDialogKey(kShift | 'D'), 2110},
    {MainDialogKey(kShift | 'E'), 2111},
    {MainDialogKey(kShift | 'A'), 2112},
    {MainDialogKey(kShift | 'P'), 2113},
    // Connector kinds 14 to 27.
    {MainDialogKey(kAlt | 'F'), 2301},
    {MainDialogKey(kAlt | 'O'), 2302},
    {MainDialogKey(kAlt | 'R'), 2303},
    {MainDialogKey(kAlt | 'A'), 2304},
    {MainDialogKey(kAlt | 'E'), 2305},
    {MainDialogKey(kAlt | 'C'), 2306},
    {MainDialogKey(kAlt | 'D'), 2307},
    {MainDialogKey(kAlt | 'G'), 2308},
    {MainDialogKey(kAlt | 'S'), 2309},
    {MainDialogKey(kAlt | 'I'), 2310},
    {MainDialogKey(kAlt | 'M'), 2311},
    {MainDialogKey(kAlt | 'T'), 2312},
    {MainDialogKey(kAlt | 'P'), 2313},
    {MainDialogKey(kAlt | 'L'), 2314},
    {MainDialogKey(kShift | 'U'), 2315},
    {MainDialogKey(kShift | 'V'), 2316},
    {MainDialogKey(kAlt | LKeySpecial(kLVKReturn)), 6000},
    {MainDialogKey(kShift | kCmd | 'C'), 1014},
    {MainDialogKey(kCmd | 'F'), 1015},
    {MainDialogKey(kCmd | 'H'), 10310},
    // The Help button's tip promises F1.
    {MainDialogKey(LKeySpecial(kLVKF1)), 8000},
};

const LKeyToCommandMap repeatKeyMap[kRepeatKeyMapCount] = {
    {MainDialogKey(kCmd | 'Z'), 1105},
    {MainDialogKey(kShift | kCmd | 'Z'), 1106},
};

// --- Key routing ---

bool MainDialog::IsKeyWindow() const
{
    return IsWindowKey();
}

// The editor's turn, then the table's: steps shared by a press and a repeat. A repeat acts
// through its own table only: the toolkit's standing keys (Ctrl+W cancelling the window, Ctrl+Q
// quitting) never repeat, so a held key, or a press whose release went to another window,
// does not run the quit.
static bool MainDialogRouteKey(MainDialog& main, LKey key, const LKeyToCommandMap* table, unsigned long count,
                               bool standingKeys, bool* editorTook)
{
    if (KDEditor* editor = main.CurrentEditor()) {
        if (editor->Input(key)) {
            // The key handler hands the key's character on as well: a text edit has typed it.
            if (editorTook) *editorTook = true;
            return true;
        }
        // Text editing takes the character through EvChar.
        if (editor->operation && editor->operation->IsCapturingKeys()) return false;
    }
    if (main.IsStylePopupOpen()) return false;
    // The key labelled Delete deletes as Backspace does.
    if (key.GetCode() == LKeySpecial(kLVKForwardDelete)) key.nCode = LKeySpecial(kLVKDelete);
    if (!standingKeys) {
        bool listed = false;
        for (unsigned long i = 0; i < count && !listed; ++i) listed = table[i].key.GetCode() == key.GetCode();
        if (!listed) return false;
    }
    return LKeyHandler::MapKeyToCommand(main, key, table, count);
}

bool MainDialog::EvKeyDown(LKey key)
{
    bKeyTakenByEditor = false;
    if (!IsKeyWindow()) return false;
    return MainDialogRouteKey(*this, key, keyMap, kKeyMapCount, true, &bKeyTakenByEditor);
}

bool MainDialog::EvKeyRepeat(LKey key)
{
    bKeyTakenByEditor = false;
    return MainDialogRouteKey(*this, key, repeatKeyMap, kRepeatKeyMapCount, false, &bKeyTakenByEditor);
}

bool MainDialog::EvKeyUp(LKey key)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->view) return false;
    return editor->view->EvKeyUp(key);
}

bool MainDialog::EvChar(const char* text)
{
    if (bKeyTakenByEditor) {
        bKeyTakenByEditor = false;
        return true;
    }
    if (!IsKeyWindow() || IsStylePopupOpen()) return false;
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->operation || !editor->operation->IsCapturingKeys()) return false;
    return editor->CheckOperation(editor->operation->Char(editor, text));
}

void MainDialog::EvIMEChanged(const LKeyIMEEventData& data)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->operation) return;
    (void)editor->CheckOperation(editor->operation->IMEChanged(data));
}

bool MainDialog::IMEControlHasFocus()
{
    return IsKeyWindow();
}
