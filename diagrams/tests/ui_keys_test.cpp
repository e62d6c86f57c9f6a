// The main window's shortcuts: the tables, the first-match rule, and keys typed on the
// keyboard reaching their commands (or the text being edited).
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "catalogues/symbol_graph.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/modelessdialog.h"
#include "operationtypes.h"
#include "scenetest.h"
#include "uitest.h"

namespace {

// These are OR-ed with a key into one number, so two shortcuts are equal when their whole codes
// are. The typed "ctrl+s" below is expected to give the command of kCmd | 'S', so kLKeyCommand
// stands for Ctrl here.
constexpr unsigned kCmd = kLKeyCommand, kShift = kLKeyShift, kAlt = kLKeyOption;

// One expected entry: the packed code of key and modifiers, and the command id it runs. Codes
// differ from entry to entry but a command may have several, as 1004 has Ctrl+W and Ctrl+F4.
struct Shortcut {
    unsigned code;
    int command;
};

// The shortcut table, entry by entry.
const Shortcut kShortcuts[] = {
    {kCmd | 'N', 1001},
    {kCmd | 'B', 1002},
    {kCmd | 'O', 1003},
    {kCmd | 'W', 1004},
    {kCmd | LKeySpecial(kLVKF4), 1004},
    {kCmd | 'D', 1013},
    {kCmd | 'S', 1005},
    {kShift | kCmd | 'S', 1006},
    {kCmd | 'X', 1102},
    {kCmd | 'C', 1101},
    {kCmd | 'V', 1103},
    {kCmd | LKeySpecial(kLVKDelete), 1104},
    {LKeySpecial(kLVKDelete), 1104},
    {kCmd | 'Z', 1105},
    {kShift | kCmd | 'Z', 1106},
    {kCmd | ',', 1200},
    {kCmd | 'P', 1007},
    {kCmd | 'A', 1010},
    {LKeySpecial(kLVKPageUp), 1107},
    {LKeySpecial(kLVKPageDown), 1108},
    {'A', 3006},
    {'S', 3003},
    {'D', 3002},
    {'F', 3004},
    {kCmd | LKeySpecial(kLVKTab), 10102},
    {kShift | kCmd | LKeySpecial(kLVKTab), 10103},
    {'G', 1400},
    {kShift | 'G', 1401},
    {'L', 1402},
    {kShift | 'L', 1403},
    {'Z', 3013},
    {LKeySpecial(kLVKEscape), 2000},
    {kCmd | '+', 3201},
    {kCmd | '=', 3201},
    {kCmd | '-', 3202},
    {LKeySpecial(kLVKTab), 7000},
    {kShift | 'S', 2101},
    {kShift | 'O', 2102},
    {kShift | 'C', 2103},
    {kShift | 'R', 2104},
    {kShift | 'Y', 2105},
    {kShift | 'N', 2106},
    {kShift | 'T', 2107},
    {kShift | 'H', 2108},
    {kShift | 'M', 2109},
    {kShift | 'D', 2110},
    {kShift | 'E', 2111},
    {kShift | 'A', 2112},
    {kShift | 'P', 2113},
    {kAlt | 'F', 2301},
    {kAlt | 'O', 2302},
    {kAlt | 'R', 2303},
    {kAlt | 'A', 2304},
    {kAlt | 'E', 2305},
    {kAlt | 'C', 2306},
    {kAlt | 'D', 2307},
    {kAlt | 'G', 2308},
    {kAlt | 'S', 2309},
    {kAlt | 'I', 2310},
    {kAlt | 'M', 2311},
    {kAlt | 'T', 2312},
    {kAlt | 'P', 2313},
    {kAlt | 'L', 2314},
    {kShift | 'U', 2315},
    {kShift | 'V', 2316},
    {kAlt | LKeySpecial(kLVKReturn), 6000},
    {kShift | kCmd | 'C', 1014},
    {kCmd | 'F', 1015},
    {kCmd | 'H', 10310},
    {LKeySpecial(kLVKF1), 8000},
};
// A shortcut added to or dropped from the expected list has to change this count too, and the
// order test compares the program's own count with the same 70.
static_assert(sizeof kShortcuts / sizeof kShortcuts[0] == 70, "seventy shortcuts");

// The hook is a plain function with no context of its own, so the ids it receives are gathered
// here. Clear it before each key, because every comparison below is with the whole list.
std::vector<int> gCommands;

bool RecordCommand(MainDialog&, int id, const char*)
{
    gCommands.push_back(id);
    return true;
}

LKey Key(unsigned code)
{
    LKey key;
    key.nCode = code;
    return key;
}

}  // namespace

// Compared index by index and not as a set: the first equal entry wins, so an entry moved ahead of
// another with the same code would change what the key does.
TEST(MainDialogKeys, TheTablesHoldTheShortcutsInOrder)
{
    // Fatal on purpose, since the loop runs to the program's count and indexes the expected list
    // with it; a count of 71 would read past the end.
    ASSERT_EQ(kKeyMapCount, 70u);
    for (unsigned long i = 0; i < kKeyMapCount; ++i) {
        EXPECT_EQ(keyMap[i].key.GetCode(), kShortcuts[i].code) << "entry " << i + 1;
        EXPECT_EQ(keyMap[i].command, kShortcuts[i].command) << "entry " << i + 1;
    }
    // Only Undo and Redo may run again while the key is held. A command added here would be
    // repeated at the keyboard's repeat rate.
    ASSERT_EQ(kRepeatKeyMapCount, 2u);
    EXPECT_EQ(repeatKeyMap[0].key.GetCode(), kCmd | 'Z');
    EXPECT_EQ(repeatKeyMap[0].command, 1105);
    EXPECT_EQ(repeatKeyMap[1].key.GetCode(), kShift | kCmd | 'Z');
    EXPECT_EQ(repeatKeyMap[1].command, 1106);
}

// The channels are 16 bits wide with the 8-bit value in the upper half: red 65 of the first colour
// is stored as 65 * 256 = 16640. Alpha is the exception and stays a plain 255, so code that uses
// these colours cannot treat the four fields alike.
TEST(MainDialogKeys, TheTwelveChartColoursCarryTheirValueInTheHighByte)
{
    const unsigned kRGB[12][3] = {{65, 120, 230}, {247, 181, 82}, {230, 120, 120}, {65, 230, 65},
                                  {230, 120, 230}, {230, 230, 65}, {230, 40, 65},   {36, 209, 180},
                                  {45, 168, 57},  {168, 45, 164}, {252, 86, 3},    {255, 244, 33}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(arDefaultGraphColor[i].red, kRGB[i][0] << 8) << i;
        EXPECT_EQ(arDefaultGraphColor[i].green, kRGB[i][1] << 8) << i;
        EXPECT_EQ(arDefaultGraphColor[i].blue, kRGB[i][2] << 8) << i;
        EXPECT_EQ(arDefaultGraphColor[i].alpha, 255) << i;
    }
}

TEST_F(MainDialogTest, KeysGoToTheFirstEqualEntry)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    KDDocumentWindow* d = w->CreateDocument("Keys");
    ASSERT_NE(d, nullptr);
    w->SetCurrentDocument(d);
    w->pCommandHook = RecordCommand;
    // The forward-delete case is not written as an entry of its own in the table, yet it has to
    // give the 1104 of the kLVKDelete entry. 'Q' has no entry and stands for the keys that run
    // nothing.
    const struct {
        unsigned code;
        int command;  // 0: no command
    } cases[] = {
        {kCmd | 'W', 1004},                    // before the toolkit's own Ctrl+W
        {kCmd | 'H', 10310},                   // before Hide
        {LKeySpecial(kLVKForwardDelete), 1104},  // the key labelled Delete
        {kCmd | '=', 3201},
        {kShift | 'D', 2110},
        {'D', 3002},
        {'Q', 0},
    };
    for (const auto& c : cases) {
        gCommands.clear();
        // The return value is checked only for keys with a command. For the others the test asks
        // just that no command was recorded.
        const bool taken = w->EvKeyDown(Key(c.code));
        if (c.command) {
            EXPECT_TRUE(taken) << std::hex << c.code;
            EXPECT_EQ(gCommands, std::vector<int>{c.command}) << std::hex << c.code;
        } else {
            EXPECT_TRUE(gCommands.empty()) << std::hex << c.code;
        }
    }
    // Repeats take the two-entry table only.
    gCommands.clear();
    // Ctrl+S has an entry in the main table but none in the repeat table, so its repeat is refused
    // and the list still holds the single 1105 from Ctrl+Z.
    EXPECT_TRUE(w->EvKeyRepeat(Key(kCmd | 'Z')));
    EXPECT_FALSE(w->EvKeyRepeat(Key(kCmd | 'S')));
    EXPECT_EQ(gCommands, std::vector<int>{1105});
    // With a style pop-up open the table is not consulted.
    LModelessDialog popup;
    ASSERT_TRUE(popup.OpenBlank(w->hView));
    // Setting the member by hand is enough to play an open style pop-up. Ctrl+S, which has an
    // entry, must then be refused and record nothing.
    w->pFillDialog = &popup;
    gCommands.clear();
    EXPECT_FALSE(w->EvKeyDown(Key(kCmd | 'S')));
    EXPECT_TRUE(gCommands.empty());
    // Cleared before the pop-up is destroyed: it is a local of this test, and the window would
    // otherwise keep a pointer to it into the tear-down.
    w->pFillDialog = nullptr;
    popup.DestroyCommon();
    w->pCommandHook = nullptr;
}

// --- Typed on the keyboard ---

namespace {

// Raw key presses, counted apart from the commands, so that a test can tell "the key did not
// repeat" from "the repeat ran no command".
int gSPresses = 0;

// Counts the presses of S (the first and every repeat) before the toolkit handles them.
void CountSPresses(GdkEvent* event, gpointer)
{
    // GDK reports the upper-case key value when Shift or Caps Lock is on, so both forms are
    // counted.
    if (event->type == GDK_KEY_PRESS && (event->key.keyval == GDK_KEY_s || event->key.keyval == GDK_KEY_S)) ++gSPresses;
    // Setting an event handler replaces the toolkit's own one, so each event has to be passed on
    // here or the window would get no input at all.
    gtk_main_do_event(event);
}

// Sends a key combination in xdotool's notation, such as "ctrl+minus", and fails when the tool is
// missing or reports an error. The assertion leaves only this helper; the calling test goes on and
// then fails at its own wait.
void Type(const char* keys)
{
    const std::string command = std::string("xdotool key --clearmodifiers ") + keys;
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

}  // namespace

TEST_F(MainDialogTest, TypedKeysReachTheirCommands)
{
    // xdotool types into whichever window has the focus, so on a shared display the keys could
    // land in another program. The rest of the test runs only on a private display.
    VGTestDeferToPrivateDisplay(true);
    if (!VGTestInPrivateDisplay()) return;
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    KDDocumentWindow* d = w->CreateDocument("Typed");
    ASSERT_NE(d, nullptr);
    w->SetCurrentDocument(d);
    KDEditor& editor = d->editor;
    SceneSymbol* rect = AddRect(*editor.document, 60, 60, 10, 10);
    editor.UpdateDocument();
    KDObject* o = rect;
    editor.SetSelection(&o, 1);
    // A key typed before the window is active would go elsewhere and be lost, so this wait must
    // come before the first Type.
    ASSERT_TRUE(VGTestWaitFor([w] { return gtk_window_is_active(GTK_WINDOW(w->pNativeWindow)); }));
    w->pCommandHook = RecordCommand;
    const struct {
        const char* keys;
        int command;
    } cases[] = {
        {"d", 3002},           {"shift+d", 2110},     {"ctrl+minus", 3202}, {"ctrl+equal", 3201},
        {"BackSpace", 1104},   {"ctrl+BackSpace", 1104}, {"Delete", 1104}, {"alt+Return", 6000},
        {"ctrl+s", 1005},      {"F1", 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        gCommands.clear();
        Type(c.keys);
        // The key arrives through the display server some time after xdotool returns, so the test
        // waits for the first command. The comparison after it takes the whole list, so a second
        // command seen by then fails too.
        EXPECT_TRUE(VGTestWaitFor([&] { return !gCommands.empty(); }));
        EXPECT_EQ(gCommands, std::vector<int>{c.command});
    }
    // Held down: Undo repeats, Save does not.
    gCommands.clear();
    // The key stays down until the keyup, and the display makes the repeats. Three commands mean
    // the first press and at least two repeats, all of which must be Undo.
    ASSERT_EQ(system("xdotool keydown ctrl+z"), 0);
    EXPECT_TRUE(VGTestWaitFor([] { return gCommands.size() >= 3; }));
    ASSERT_EQ(system("xdotool keyup ctrl+z"), 0);
    for (int id : gCommands) EXPECT_EQ(id, 1105);
    gCommands.clear();
    gSPresses = 0;
    // One Save is the expected result, so the commands alone could not show that the key repeated
    // at all. The raw presses are counted instead, and three of them must have come before the key
    // is let go.
    gdk_event_handler_set(CountSPresses, nullptr, nullptr);
    ASSERT_EQ(system("xdotool keydown ctrl+s"), 0);
    EXPECT_TRUE(VGTestWaitFor([] { return gSPresses >= 3; })) << "the display repeats the key";
    ASSERT_EQ(system("xdotool keyup ctrl+s"), 0);
    // Puts the toolkit's handler back for the tests that follow. The cast is needed because
    // gtk_main_do_event takes only the event, without the data pointer of GdkEventFunc.
    gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(gtk_main_do_event), nullptr, nullptr);
    int saves = 0;
    for (int id : gCommands) saves += id == 1005;
    EXPECT_EQ(saves, 1);
    w->pCommandHook = nullptr;
}

// --- Keys while an operation runs ---

namespace {

// A click of the view at a document point, as its pointer events give it.
void ClickView(KDDocumentView& view, const Vec2<float>& at)
{
    // The view's pointer events take whole view pixels, so the document point goes through the
    // view transform first and is then cut to integers.
    const Vec2<float> p = view.GetViewTransform().Transform(at);
    view.EvMouseMove(int(p.x), int(p.y));
    view.EvLButtonDown(int(p.x), int(p.y));
    view.EvLButtonUp(int(p.x), int(p.y));
}

// A key pressed and released on the main window, reaching it as the display sends keys: to the
// focused control by way of the window.
void PressKey(MainDialog& w, unsigned evdev)
{
    VGTestSendKey(w.pNativeWindow, GDK_KEY_PRESS, evdev, 0);
    VGTestSendKey(w.pNativeWindow, GDK_KEY_RELEASE, evdev, 0);
}

}  // namespace

TEST_F(MainDialogTest, DeleteBackSpaceAndEscapeReachTheWindowWhileAnOperationRuns)
{
    // The keys go to the focused view: on the shared display another program's window may hold
    // the focus.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    w->CmNewBlank();
    KDDocumentWindow* d = w->currentDocumentWindow;
    ASSERT_NE(d, nullptr);
    KDEditor& editor = d->editor;
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(editor.view->GetPaintView()) != 0; }));
    for (unsigned key : {kEvdevBackSpace, kEvdevDelete}) {
        SCOPED_TRACE(key);
        // Clicked, the shape is selected and its edit operation runs; the key deletes it.
        SceneSymbol* rect = AddRect(*editor.document, 60, 60, 20, 15);
        editor.UpdateDocument();
        ClickView(*editor.view, Vec2<float>(52, 66));
        // Both conditions must hold before the key is sent. Without a running operation and a
        // selected shape the deletion below would not test the case it is meant for.
        ASSERT_NE(editor.operation, nullptr);
        ASSERT_EQ(editor.selection.size, 1u);
        PressKey(*w, key);
        // The shape is read after its deletion, so this relies on the command taking it out of its
        // parent without freeing it.
        EXPECT_EQ(rect->pParent, nullptr) << "the selected shape is deleted";
        EXPECT_EQ(editor.selection.size, 0u);
    }
    // Escape after a connector: the select tool, no connector tool waiting for the next press.
    w->CmToolConnector();
    ASSERT_EQ(editor.tool, kKDToolConnector);
    // The drag is given in document points, (30, 120) to (90, 140), and turned into view pixels,
    // so it does not depend on the zoom or scroll position.
    const Mat2<float> v = editor.view->GetViewTransform();
    const Vec2<float> a = v.Transform(Vec2<float>(30, 120)), b = v.Transform(Vec2<float>(90, 140));
    editor.view->EvMouseMove(int(a.x), int(a.y));
    editor.view->EvLButtonDown(int(a.x), int(a.y));
    editor.view->EvMouseMove(int(b.x), int(b.y));
    editor.view->EvLButtonUp(int(b.x), int(b.y));
    // nCurrent is the index of the last command done and is below zero when there is none, so it
    // is checked before it indexes the list.
    ASSERT_GE(editor.commands.nCurrent, 0);
    ASSERT_STREQ(editor.commands.ppCommands[editor.commands.nCurrent]->GetName(), "Create Connector");
    PressKey(*w, kEvdevEscape);
    EXPECT_EQ(editor.tool, kKDToolSelect);
    // The cast gives null both when no operation runs and when one of another kind does; either is
    // accepted, only a waiting connector is not.
    EXPECT_EQ(dynamic_cast<CreateConnectorOperation*>(editor.operation), nullptr);
    // Removes the documents' autosave files before the window closes, so that none is left for a
    // later start to find.
    for (KDDocumentWindow* doc = w->pDocuments; doc; doc = doc->next) doc->DeleteAutoSave();
}
