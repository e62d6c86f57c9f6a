// The key handler: key events through a window, modifier changes, repeats, the input method,
// view bindings and the shortcut lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/keyhandler.h"

namespace {

// The hex form lets the modifier bits be read off the log: "down 20041" is Shift (20000) combined
// with 'A' (41). No zeros are padded, so a plain A is just "down 41". snprintf cuts a longer text
// to the buffer instead of overrunning it.
std::string Hex(const char* what, unsigned int code)
{
    char buffer[40];
    snprintf(buffer, sizeof buffer, "%s %X", what, code);
    return buffer;
}

// Records what reaches a handler. The keys held, shared by every handler, start and end with
// none: cases send presses without their releases.
class RecordingHandler : public LKeyHandler {
public:
    // A press left over in KeyDown would turn the next test's first press of the same key into a
    // "repeat" entry.
    RecordingHandler() { LKeyHandler::KeyDown = LKey(); }
    ~RecordingHandler() override { LKeyHandler::KeyDown = LKey(); }
    // Key, character and input method events share one list, so comparing it also checks their
    // order relative to each other.
    std::vector<std::string> log;
    bool imeFocus = false;
    // The answer given for downs, repeats and ups. While it is false a press can go on to EvChar,
    // which is how "char A" follows "down 20041".
    bool takeKeys = false;

    bool EvChar(const char* utf8) override
    {
        log.push_back(std::string("char ") + utf8);
        return false;
    }
    bool EvKeyDown(LKey key) override
    {
        log.push_back(Hex("down", key.GetCode()));
        return takeKeys;
    }
    bool EvKeyRepeat(LKey key) override
    {
        log.push_back(Hex("repeat", key.GetCode()));
        return takeKeys;
    }
    bool EvKeyUp(LKey key) override
    {
        log.push_back(Hex("up", key.GetCode()));
        return takeKeys;
    }
    bool IMEControlHasFocus() override { return imeFocus; }
    void EvIMEChanged(const LKeyIMEEventData& d) override
    {
        // An entry is the kind, the quoted text, then optional marks and clause numbers. Kind 3
        // with empty text and clauses 0 and 2 becomes "ime 3 '' 0 2".
        std::string entry = "ime " + std::to_string(d.nKind) + " '" + d.text + "'";
        if (d.bFinal) entry += " final";
        // The length must be the byte count of the text without its terminator. No expected list
        // contains this mark, so a mismatch fails any test that compares the entry.
        if (d.nTextLength != int32_t(strlen(d.text))) entry += " bad length";
        for (int64_t i = 0; i < d.nClauseCount; ++i) entry += " " + std::to_string(d.pClauses[i]);
        log.push_back(entry);
    }
    using LKeyHandler::EvKeyDown;
    using LKeyHandler::EvKeyUp;
};

// A window that is its own key handler.
class KeyWindow : public VGTestWindow, public RecordingHandler {
public:
    int helpCount = 0;
    // Help arrives as this call and leaves the command list empty, so the shortcut test needs a
    // counter beside the recorded commands.
    void CmHelp() override { ++helpCount; }
    // Cancel commands are recorded, the window stays.
    bool CmCancel() override { return false; }
};

// The expected codes and characters hold for a US layout. Two positions are checked because one is
// not enough: a French layout has q where US has a, while a German one has a there but a minus
// sign in place of the slash.
bool UsLayout()
{
    return VGTestKeyTranslate(kEvdevA, 0) == 'a' && VGTestKeyTranslate(kEvdevSlash, 0) == '/';
}

// Calls the handler directly, without a window in between, and returns whether it took the key. As
// in GDK, state holds the modifiers from before the event, so a Shift press does not carry the
// Shift bit itself.
bool Press(LKeyHandler& handler, unsigned int evdev, unsigned int state)
{
    VGTestKeyEvent event(GDK_KEY_PRESS, evdev, state);
    return handler.HandleKeyPress(event.key());
}

// The state still includes the modifier being let go: releasing Shift while Ctrl stays down passes
// both masks.
bool Release(LKeyHandler& handler, unsigned int evdev, unsigned int state)
{
    VGTestKeyEvent event(GDK_KEY_RELEASE, evdev, state);
    return handler.HandleKeyRelease(event.key());
}

}  // namespace

TEST(KeyHandler, ShiftThenAThroughTheWindow)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    KeyWindow window;
    window.Open();
    ASSERT_EQ(LViewGetKeyHandler(window.hView), static_cast<LKeyHandler*>(&window));
    EXPECT_EQ(window.pOwnerWindow, static_cast<LWindow*>(&window));
    VGTestSendKey(window.pNativeWindow, GDK_KEY_PRESS, kEvdevShiftL, 0);
    VGTestSendKey(window.pNativeWindow, GDK_KEY_PRESS, kEvdevA, GDK_SHIFT_MASK);
    VGTestSendKey(window.pNativeWindow, GDK_KEY_RELEASE, kEvdevA, GDK_SHIFT_MASK);
    VGTestSendKey(window.pNativeWindow, GDK_KEY_RELEASE, kEvdevShiftL, GDK_SHIFT_MASK);
    // Shift alone types nothing. The release of A is logged as 41, without the Shift bit its press
    // had, although Shift is still held at that point.
    const std::vector<std::string> expected = {"down 20000", "down 20041", "char A", "up 41", "up 20000"};
    EXPECT_EQ(window.log, expected);
    // Detaching while the window is still open shows that the view forgets its handler through
    // this call and not through the window's destruction.
    window.DestroyKeyHandler();
    EXPECT_EQ(LViewGetKeyHandler(window.hView), nullptr);
    window.Close();
}

TEST(KeyHandler, CommandKeysTypeNoCharacter)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    KeyWindow window;
    window.Open();
    VGTestSendKey(window.pNativeWindow, GDK_KEY_PRESS, kEvdevC, GDK_CONTROL_MASK);
    VGTestSendKey(window.pNativeWindow, GDK_KEY_PRESS, kEvdevReturn, 0);
    // Ctrl is 10000 and C is 43, so the first press is 10043 and has no "char" entry. Special keys
    // have their code in the top byte, and Return still types a carriage return.
    const std::vector<std::string> expected = {"down 10043", "down 24000000", "char \r"};
    EXPECT_EQ(window.log, expected);
    window.Close();
}

TEST(KeyHandler, ModifierChangesAndRepeats)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    RecordingHandler handler;
    LKeyHandler::KeyDown = LKey();
    // Ctrl and Shift arriving in one change: only Ctrl is reported.
    EXPECT_FALSE(Press(handler, kEvdevShiftL, GDK_CONTROL_MASK));
    // Both modifiers are stored even though one was reported: 10000 and 20000 together. That is
    // why the Shift release that follows can still log "up 20000".
    EXPECT_EQ(LKeyHandler::KeyDown.GetCode(), kLKeyCommand | kLKeyShift);
    EXPECT_FALSE(Release(handler, kEvdevShiftL, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    // A held key repeats until it is released.
    EXPECT_FALSE(Press(handler, kEvdevA, GDK_CONTROL_MASK));
    // The same key with the same modifiers as KeyDown counts as a repeat and goes to EvKeyRepeat
    // instead of EvKeyDown.
    EXPECT_FALSE(Press(handler, kEvdevA, GDK_CONTROL_MASK));
    EXPECT_FALSE(Release(handler, kEvdevA, GDK_CONTROL_MASK));
    // With A removed and Ctrl kept, the next press of A is a "down" again. Clearing nothing would
    // make it a repeat.
    EXPECT_EQ(LKeyHandler::KeyDown.GetCode(), kLKeyCommand) << "a release keeps only the modifiers";
    EXPECT_FALSE(Press(handler, kEvdevA, GDK_CONTROL_MASK));
    const std::vector<std::string> expected = {"down 10000", "up 20000", "down 10041",
                                               "repeat 10041", "up 41",  "down 10041"};
    EXPECT_EQ(handler.log, expected);
    handler.takeKeys = true;
    EXPECT_TRUE(Press(handler, kEvdevEscape, 0)) << "a handled key is reported as taken";
    // A press that the handler took is still recorded as held. No release follows; the destructor
    // clears it.
    EXPECT_TRUE(LKeyHandler::IsKeyPressed(LKeyHandler::KeyDown));
}

TEST(KeyHandler, SimpleInputMethodComposition)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    RecordingHandler handler;
    // Set before the first key, so that IMEControlHasFocus gives the same answer for the whole
    // composition.
    handler.imeFocus = true;
    GtkIMContext* simple = gtk_im_context_simple_new();
    handler.SetIMContext(simple);
    // The new context's reference belongs to the test. It is dropped here, so the presses below
    // depend on the handler holding one of its own.
    g_object_unref(simple);
    // Ctrl+Shift+U, 4, 1, Return: the code point entry of the simple input method.
    (void)Press(handler, kEvdevCtrlL, 0);
    (void)Press(handler, kEvdevShiftL, GDK_CONTROL_MASK);
    EXPECT_TRUE(Press(handler, kEvdevU, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_TRUE(handler.HasMarkedText());
    (void)Release(handler, kEvdevU, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    (void)Release(handler, kEvdevShiftL, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    (void)Release(handler, kEvdevCtrlL, GDK_CONTROL_MASK);
    // The digits come after the modifiers are released, so the composition has to outlive them. 4
    // and 1 make hexadecimal 41, the code point of 'A'.
    EXPECT_TRUE(Press(handler, kEvdev4, 0));
    (void)Release(handler, kEvdev4, 0);
    EXPECT_TRUE(Press(handler, kEvdev1, 0));
    (void)Release(handler, kEvdev1, 0);
    EXPECT_TRUE(Press(handler, kEvdevReturn, 0)) << "Return confirms the composition";
    EXPECT_FALSE(handler.HasMarkedText());

    // Modifier presses and releases are logged between the composition events, so the "ime"
    // entries are picked out before comparing.
    std::vector<std::string> ime;
    for (const std::string& entry : handler.log) {
        if (entry.rfind("ime ", 0) == 0) ime.push_back(entry);
        EXPECT_NE(entry, "down 24000000") << "Return during composition is no key";
        EXPECT_NE(entry, "char \r");
        EXPECT_NE(entry, "char 4");
    }
    // Kind 0 comes once at the start. Each key then sends the text as kind 1 and its clause bounds
    // as kind 3, the end being the byte length: "u41" gives 0 3. Kind 2 comes twice, first with
    // the committed 'A' marked final, then empty to close the composition.
    const std::vector<std::string> expected = {
        "ime 0 ''",  "ime 1 'u'",         "ime 3 '' 0 1", "ime 1 'u4'", "ime 3 '' 0 2",
        "ime 1 'u41'", "ime 3 '' 0 3", "ime 2 'A' final", "ime 2 ''",
    };
    EXPECT_EQ(ime, expected);

    // Escape cancels a composition and is no key either.
    handler.log.clear();
    // No Ctrl or Shift press is sent this time; the modifier state on the U press is enough to
    // start a composition.
    EXPECT_TRUE(Press(handler, kEvdevU, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_TRUE(Press(handler, kEvdev4, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_TRUE(Press(handler, kEvdevEscape, 0));
    EXPECT_FALSE(handler.HasMarkedText());
    // A cancelled composition closes with the same empty kind 2 event as a confirmed one.
    EXPECT_EQ(handler.log.back(), "ime 2 ''");
    EXPECT_EQ(std::find(handler.log.begin(), handler.log.end(), "down 35000000"), handler.log.end());

    // Without composition the keys are keys again.
    handler.log.clear();
    EXPECT_FALSE(Press(handler, kEvdevA, 0));
    EXPECT_NE(std::find(handler.log.begin(), handler.log.end(), "down 41"), handler.log.end());
}

TEST(KeyHandler, CompositionTextIsCutAtACharacter)
{
    VG_REQUIRE_GTK();
    RecordingHandler handler;
    std::string text;
    while (text.size() < 300) text += "\xC3\xA9";  // two bytes each: 259 falls inside one
    // The loop above leaves 300 bytes, 150 characters. A direct call is used, so no input method
    // or key event takes part.
    handler.SetMarkedText(text.c_str(), 1, 2);
    ASSERT_EQ(handler.log.size(), 3u);
    // 258 bytes are 129 whole characters; a 259th byte would be the first half of the next one.
    const std::string expectedText(text, 0, 258);
    EXPECT_EQ(handler.log[1], "ime 1 '" + expectedText + "'");
    // The clause end follows the shortened text, not the 300 bytes passed in, so it stays within
    // what the receiver was given.
    EXPECT_EQ(handler.log[2], "ime 3 '' 0 258");
    handler.InsertText("x");
    EXPECT_EQ(handler.log.back(), "ime 2 ''");
    // The inserted text must come before the empty closing event.
    EXPECT_EQ(handler.log[handler.log.size() - 2], "ime 2 'x' final");
}

TEST(KeyHandler, ViewKeepsItsFirstHandler)
{
    VG_REQUIRE_GTK();
    RecordingHandler first;
    RecordingHandler second;
    GtkWidget* view = gtk_fixed_new();
    // A new widget has a floating reference. Sinking it makes the test an owner, so the view stays
    // valid through gtk_widget_destroy until the unref at the end.
    g_object_ref_sink(view);
    first.AttachKeyHandler(nullptr, view);
    LViewSetKeyHandler(view, &second);
    EXPECT_EQ(LViewGetKeyHandler(view), &first) << "a second handler is ignored";
    // A disabled view passes keys on untouched.
    gtk_widget_set_sensitive(view, FALSE);
    EXPECT_FALSE(Press(first, kEvdevA, 0));
    EXPECT_TRUE(first.log.empty());
    // The first handler has to let go before the second can attach, since a view that has a
    // handler ignores another.
    first.DestroyKeyHandler();
    EXPECT_EQ(LViewGetKeyHandler(view), nullptr);
    EXPECT_EQ(first.pAttachedView, nullptr);
    second.AttachKeyHandler(nullptr, view);
    EXPECT_EQ(LViewGetKeyHandler(view), &second);
    // The view going away leaves no dangling reference behind.
    gtk_widget_destroy(view);
    g_object_unref(view);
    // The second handler outlives the view here, so a pointer left in pAttachedView would refer to
    // freed memory when it is destroyed.
    EXPECT_EQ(second.pAttachedView, nullptr);
}

namespace {

const int kCmdNew = 1001;
const int kCmdDeleteSelection = 1002;
const int kCmdDeleteBack = 1003;
const int kCmdDeleteFirst = 1004;
// Zero and below are kept for outcomes that are not commands. The test treats values above 0 as
// command ids, so a new id must be positive.
const int kHelp = -1;
const int kNothing = 0;

struct ShortcutCase {
    const char* what;
    unsigned int key;
    int tableIndex;  // 0 no table, 1 Ctrl+N and Ctrl+Delete, 2 both deletes, 3 plain Delete twice
    int expected;
};

// Has no plain Delete on purpose, so that a plain Delete must fall back to the Ctrl+Delete entry.
const LKeyToCommandMap kNewAndCtrlDelete[] = {
    {LKey(kLKeyCommand | 'N', false), kCmdNew},
    {LKey(LKeySpecial(kLVKDelete) | kLKeyCommand, false), kCmdDeleteSelection},
};
const LKeyToCommandMap kBothDeletes[] = {
    {LKey(LKeySpecial(kLVKDelete), false), kCmdDeleteBack},
    {LKey(LKeySpecial(kLVKDelete) | kLKeyCommand, false), kCmdDeleteSelection},
};
const LKeyToCommandMap kPlainDeleteTwice[] = {
    {LKey(LKeySpecial(kLVKDelete), false), kCmdDeleteFirst},
    {LKey(LKeySpecial(kLVKDelete), false), kCmdDeleteBack},
};

// Rows with table 0 exercise the built-in shortcuts. Modifiers must match for these: Ctrl+Q sends
// a command, but with Shift added nothing is sent.
const ShortcutCase kShortcuts[] = {
    {"table entry", kLKeyCommand | 'N', 1, kCmdNew},
    {"no table", kLKeyCommand | 'N', 0, kNothing},
    {"Delete stands in for Ctrl+Delete", LKeySpecial(kLVKDelete), 1, kCmdDeleteSelection},
    {"each delete its own", LKeySpecial(kLVKDelete), 2, kCmdDeleteBack},
    {"each delete its own, Ctrl", LKeySpecial(kLVKDelete) | kLKeyCommand, 2, kCmdDeleteSelection},
    {"Ctrl+Delete takes the last plain Delete", LKeySpecial(kLVKDelete) | kLKeyCommand, 3, kCmdDeleteBack},
    {"plain Delete takes the first", LKeySpecial(kLVKDelete), 3, kCmdDeleteFirst},
    {"Delete without any", LKeySpecial(kLVKDelete), 0, kNothing},
    {"Ctrl+,", kLKeyCommand | ',', 0, LFourCharCode("pref")},
    {"Ctrl+H", kLKeyCommand | 'H', 0, LFourCharCode("hide")},
    {"Ctrl+Alt+H", kLKeyCommand | kLKeyOption | 'H', 0, LFourCharCode("hido")},
    {"Ctrl+M", kLKeyCommand | 'M', 0, LFourCharCode("mini")},
    {"Ctrl+Alt+M", kLKeyCommand | kLKeyOption | 'M', 0, LFourCharCode("mina")},
    {"Ctrl+Q", kLKeyCommand | 'Q', 0, LFourCharCode("quit")},
    {"Ctrl+W", kLKeyCommand | 'W', 0, kCmdCancel},
    {"Ctrl+Shift+/ opens help", kLKeyCommand | kLKeyShift | '/', 0, kHelp},
    {"Escape in an ordinary window", LKeySpecial(kLVKEscape), 0, kNothing},
    {"Shift+Ctrl+Q is no fallback", kLKeyCommand | kLKeyShift | 'Q', 0, kNothing},
};

}  // namespace

TEST(KeyHandler, MapKeyToCommandTableAndFallbacks)
{
    VG_REQUIRE_GTK();
    KeyWindow window;
    window.Open(false);
    for (const ShortcutCase& c : kShortcuts) {
        SCOPED_TRACE(c.what);
        // One window serves all the rows, so what the previous row recorded must go first.
        window.commands.clear();
        window.helpCount = 0;
        const LKeyToCommandMap* table = nullptr;
        size_t count = 0;
        // The comma puts both assignments under the if; count must equal the number of entries in
        // the chosen array. Index 0 matches none of the three and leaves a null table with count
        // 0.
        if (c.tableIndex == 1) table = kNewAndCtrlDelete, count = 2;
        if (c.tableIndex == 2) table = kBothDeletes, count = 2;
        if (c.tableIndex == 3) table = kPlainDeleteTwice, count = 2;
        LKey key;
        key.nCode = c.key;
        bool sent = LKeyHandler::MapKeyToCommand(window, key, table, count);
        EXPECT_EQ(sent, c.expected != kNothing);
        EXPECT_EQ(window.helpCount, c.expected == kHelp ? 1 : 0);
        if (c.expected > 0) {
            // An assertion rather than an expectation, because the next line reads element 0.
            ASSERT_EQ(window.commands.size(), 1u);
            EXPECT_EQ(window.commands[0].first, c.expected);
        } else {
            EXPECT_TRUE(window.commands.empty());
        }
    }
    // Escape cancels a modal window only.
    window.commands.clear();
    // The window's level is what makes it count as modal. The same key without a table sent
    // nothing in the loop above, at the ordinary level.
    LCocoaWindowImplSetLevel(window.pNativeWindow, kLWindowLevelModalPanel);
    EXPECT_TRUE(LKeyHandler::MapKeyToCommand(window, LKey(LKeySpecial(kLVKEscape), false), nullptr, 0));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].first, kCmdCancel);
    LCocoaWindowImplSetLevel(window.pNativeWindow, kLWindowLevelNormal);
    window.Close();
}

TEST(KeyHandler, KeyDialogAnswersTheBuiltInShortcuts)
{
    VG_REQUIRE_GTK();
    LMacKeyDialog<VGTestDialog> dialog;
    // Ctrl+W closes the dialog through the handler, not through a button or the window.
    dialog.onReady = [](VGTestDialog& d) { VGTestSendKey(d.pNativeWindow, GDK_KEY_PRESS, kEvdevW, GDK_CONTROL_MASK); };
    // The call runs the dialog until it closes, so the key has to be sent from onReady, set
    // beforehand. A cancelled dialog returns false.
    EXPECT_FALSE(dialog.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_TRUE(dialog.Has("Command " + std::to_string(kCmdCancel)));
    EXPECT_FALSE(dialog.Has("safety close"));
}

namespace {

// Runs the tool and waits for it to end, so its key events have been sent when this returns. False
// means it could not be started or ended with an error.
bool Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string program = "xdotool";
    argv.push_back(&program[0]);
    // The argument vector needs writable strings and holds pointers into these copies, so they
    // must stay in place until the spawn call returns.
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(&a[0]);
    // g_spawn_sync finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    gint status = 0;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                      nullptr))
        return false;
    return g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

// Typed on the display's keyboard, in a display of its own so that the keys and the focus
// belong to this test alone.
TEST(KeyHandler, TypedKeysInAPrivateDisplay)
{
    VG_REQUIRE_GTK();
    // The test runs twice. The first process starts itself again in a private display and reports
    // the result; the child skips this block and does the typing.
    if (!VGTestInChild()) {
        gchar* xdotool = g_find_program_in_path("xdotool");
        bool found = xdotool != nullptr;
        g_free(xdotool);
        if (!found) GTEST_SKIP() << "no xdotool";
        // The child is selected by this name, so it must be changed together with the test's own.
        VGTestChildResult child = VGTestRunInPrivateDisplay("KeyHandler.TypedKeysInAPrivateDisplay");
        if (child.skipped) GTEST_SKIP() << child.output;
        EXPECT_TRUE(child.passed) << child.output;
        return;
    }
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    KeyWindow window;
    window.CreateCocoaWindow(300, 200, kLWindowStyleTitled, false, nullptr);
    window.ShowWindow(true);
    // X refuses the input focus to a window that is not viewable, so mapping has to come before
    // the focus request.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) != FALSE; }));
    gtk_window_present(GTK_WINDOW(window.pNativeWindow));
    gdk_window_focus(gtk_widget_get_window(window.pNativeWindow), GDK_CURRENT_TIME);
    // Whether focus is granted depends on the display, so a timeout skips the test instead of
    // failing it.
    if (!VGTestWaitFor([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(window.pNativeWindow)) != FALSE; }, 5000))
        GTEST_SKIP() << "the window did not get the keyboard focus";

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    };
    // Real typing gives Ctrl a press of its own, hence "down 10000" before "down 10043". Caps Lock
    // logs nothing and changes the character but not the code: "down 41" with "char A".
    const Case cases[] = {
        {"Shift then A", {"keydown", "shift", "key", "a", "keyup", "shift"},
         {"down 20000", "down 20041", "char A", "up 41", "up 20000"}},
        // xdotool lets go of Ctrl first.
        {"Ctrl+C types nothing", {"key", "ctrl+c"}, {"down 10000", "down 10043", "up 10000", "up 43"}},
        {"caps lock on and off", {"key", "Caps_Lock", "a", "Caps_Lock", "a"},
         {"down 41", "char A", "up 41", "down 41", "char a", "up 41"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.log.clear();
        ASSERT_TRUE(Xdotool(c.arguments));
        // Waits for at least the expected number of entries; the exact comparison after settling
        // then also catches surplus events.
        EXPECT_TRUE(VGTestWaitFor([&] { return window.log.size() >= c.expected.size(); }, 5000));
        // The tool has ended: every key it sent has reached the server, and after a round trip us.
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(window.log, c.expected);
    }
    // The caps lock case presses the key twice, so the lock must be off again here.
    EXPECT_FALSE(gdk_keymap_get_caps_lock_state(gdk_keymap_get_for_display(gdk_display_get_default())));

    // A held Shift is pressed whatever key came last.
    const LKey shift(kLKeyShift, false);
    // B is pressed and released while Shift stays down, so the last key event is not about Shift.
    ASSERT_TRUE(Xdotool({"keydown", "shift", "key", "b"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return LKeyHandler::IsKeyPressed(shift); }, 5000));
    ASSERT_TRUE(Xdotool({"keyup", "shift"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return !LKeyHandler::IsKeyPressed(shift); }, 5000));
    window.Close();
}
