// Combo boxes: rows and entry indices around separators, texts already in the list, setting the
// text, typed texts joining the list, the number check and the selection command.
#include <gtest/gtest.h>

#include <string>

#include "llib/gtk/combobox.h"
#include "static_fixture.h"

namespace {

const int kBox = 400;

std::string Text(VGStaticsWindow& window, int id)
{
    // 260 bytes hold the longest text these getters give back: 259 bytes and the closing zero, as
    // FindComparesTheFirst259Bytes shows.
    char text[260];
    window.CBGetText(id, text);
    return text;
}

GtkEntry* Entry(VGStaticsWindow& window, int id)
{
    return GTK_ENTRY(LCocoaComboBoxImplGetEntry(window.View(id)));
}

// Text put into the entry as the user would type it at the end.
void Type(VGStaticsWindow& window, int id, const char* text)
{
    GtkEditable* editable = GTK_EDITABLE(Entry(window, id));
    // The insert position counts characters, not bytes, and so does this length. The insertion
    // goes through the entry's own signals, so a check on typed text can refuse it, which a test
    // reading the text afterwards will notice.
    int position = gtk_entry_get_text_length(GTK_ENTRY(editable));
    gtk_editable_insert_text(editable, text, -1, &position);
}

// The box's arrow button, found among its internal children.
void FindToggle(GtkWidget* widget, gpointer data)
{
    GtkWidget** found = static_cast<GtkWidget**>(data);
    // The walk over the children cannot be stopped early, so later calls return here and the first
    // toggle found stays the answer.
    if (*found) return;
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
        *found = widget;
        return;
    }
    // gtk_container_forall also visits internal children, which gtk_container_foreach leaves out.
    // The same result slot is handed down, so a hit at some depth ends the search on the levels
    // above too.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindToggle, data);
}

GtkWidget* ArrowButton(GtkWidget* box)
{
    // Must start as null, because FindToggle takes a filled slot as "already found". It stays null
    // when the box has no toggle button.
    GtkWidget* found = nullptr;
    gtk_container_forall(GTK_CONTAINER(box), FindToggle, &found);
    return found;
}

}  // namespace

TEST(ComboBox, TextAlreadyInTheListAnswersItsRowAndAddsNothing)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    EXPECT_EQ(window.CBAddString(kBox, "Alpha"), 0);
    EXPECT_EQ(window.CBAddString(kBox, "Beta"), 1);
    window.CBSetCurSel(kBox, 1);
    // Forgets what the setup recorded, so that the empty check below speaks for the repeated
    // "Alpha" alone.
    window.commands.clear();
    // The answer is the row of the existing "Alpha", yet the selection stays on "Beta": adding a
    // known text does not choose it.
    EXPECT_EQ(window.CBAddString(kBox, "Alpha"), 0);
    EXPECT_EQ(window.CBGetCount(kBox), 2);
    EXPECT_EQ(window.CBGetCurSel(kBox), 1);
    EXPECT_EQ(Text(window, kBox), "Beta");
    EXPECT_TRUE(window.commands.empty());
    // The list shows one row per item.
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(window.View(kBox)));
    // A null parent counts the top-level rows of the model.
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 2);
    // Case matters.
    EXPECT_EQ(window.CBAddString(kBox, "alpha"), 2);
    // A text that is no UTF-8 is refused and changes nothing.
    EXPECT_EQ(window.CBAddString(kBox, "\xC3"), -1);
    EXPECT_EQ(window.CBAddString(kBox, nullptr), -1);
    // "Alpha", "Beta" and "alpha"; the two refused calls left no row behind.
    EXPECT_EQ(window.CBGetCount(kBox), 3);
}

TEST(ComboBox, EntryIndicesSkipSeparatorRows)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    for (int i = 0; i < 10; ++i) window.CBAddString(kBox, ("Item " + std::to_string(i)).c_str());
    // The ten items fill rows 0 to 9, so the separator takes row 10 and the two entries after it
    // rows 11 and 12.
    window.CBAddSeparator(kBox);
    window.CBAddString(kBox, "After 1");
    window.CBAddString(kBox, "After 2");
    EXPECT_EQ(window.CBGetCount(kBox), 12);
    char text[260];
    // Entry 10 is the eleventh text. Its row is 11, because the separator in row 10 is skipped in
    // the count.
    window.CBGetItemText(kBox, 10, text);
    EXPECT_STREQ(text, "After 1");
    // The two calls answer in different counts. CBAddString gives the row: "New" is row 13, though
    // it is entry 12. CBFindString gives the entry index: "After 2" is entry 11, though it sits in
    // row 12.
    EXPECT_EQ(window.CBAddString(kBox, "New"), 13);
    EXPECT_EQ(window.CBFindString(kBox, "After 2"), 11);
    // A second separator is a row of its own.
    window.CBAddSeparator(kBox);
    LCocoaComboBoxManager* manager = LCocoaComboBoxImplGetManager(window.View(kBox));
    ASSERT_NE(manager, nullptr);
    // The manager counts rows: 13 texts and 2 separators. CBGetCount leaves the separators out.
    EXPECT_EQ(manager->numberOfItems(), 15);
    EXPECT_EQ(manager->separatorCount(), 2);
    // With false the index is taken as a row, so 10 meets the separator, where CBGetItemText with
    // 10 gave "After 1".
    manager->getItemText(text, 10, false);
    EXPECT_STREQ(text, kLComboBoxSeparatorText);
    // Choosing an entry after the separator selects its own row.
    window.CBSetCurSel(kBox, 10);
    // One separator lies above the entry, so entry 10 becomes row 11; CBGetCurSel turns the row
    // back into 10.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(window.View(kBox))), 11);
    EXPECT_EQ(Text(window, kBox), "After 1");
    EXPECT_EQ(window.CBGetCurSel(kBox), 10);
    // The separator row chosen in the list is no entry.
    gtk_combo_box_set_active(GTK_COMBO_BOX(window.View(kBox)), 10);
    EXPECT_EQ(window.CBGetCurSel(kBox), -1);
    EXPECT_EQ(Text(window, kBox), kLComboBoxSeparatorText);
    // Deleting an entry removes its row.
    manager->deleteItemAtIndex(0);
    // 13 texts less the deleted one. The separators stay and are still not counted.
    EXPECT_EQ(window.CBGetCount(kBox), 12);
    window.CBGetItemText(kBox, 0, text);
    EXPECT_STREQ(text, "Item 1");
}

TEST(ComboBox, WindowTextCallsReachTheEntry)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    // The general calls by id, not the CB ones, must end up at the same inner entry.
    window.SetText(kBox, "Typed");
    EXPECT_EQ(Text(window, kBox), "Typed");
    char text[260];
    window.GetText(kBox, text);
    EXPECT_STREQ(text, "Typed");
}

TEST(ComboBox, SetTextSelectsAMatchingEntryAndTheSameTextDoesNothing)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    window.CBAddString(kBox, "Red");
    window.CBAddString(kBox, "Green");
    // From here a change of selection sends command 90.
    window.HandleCBSelChange(kBox, 90);
    // The text matches entry 1, so setting it counts as choosing that entry and sends the command
    // once.
    window.CBSetText(kBox, "Green");
    EXPECT_EQ(window.CBGetCurSel(kBox), 1);
    EXPECT_EQ(window.CommandCount(90), 1);
    window.CBSetText(kBox, "Green");
    EXPECT_EQ(window.CommandCount(90), 1);
    // A text outside the list goes into the entry, clears the selection and, unlike typed text, is
    // not added to the list.
    window.CBSetText(kBox, "Blue");
    EXPECT_EQ(Text(window, kBox), "Blue");
    EXPECT_EQ(window.CBGetCurSel(kBox), -1);
    EXPECT_EQ(window.CBGetCount(kBox), 2);
    // Texts set by the program are no typing.
    LCocoaViewCategory::setCommandId(window.View(kBox), 91, "keyCmdTextChanged");
    // "Yellow" differs from the "Blue" now shown, so the text really changes and the zero below is
    // not owed to the same-text rule.
    window.CBSetText(kBox, "Yellow");
    EXPECT_EQ(window.CommandCount(91), 0);
}

TEST(ComboBox, TypedTextJoinsTheListWhenEditingEnds)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    window.CBAddString(kBox, "Existing");
    GtkWidget* view = window.View(kBox);
    LCocoaViewCategory::setCommandId(view, 91, "keyCmdTextChanged");
    LCocoaViewCategory::setCommandId(view, 92, "keyCmdTextFocusLost");
    // The whole word goes in as one insertion, hence one change command and not five.
    Type(window, kBox, "Typed");
    EXPECT_EQ(window.CommandCount(91), 1);
    // The signal GTK sends for Enter. It ends the editing without moving the focus, and the
    // focus-lost command is sent for it all the same.
    g_signal_emit_by_name(Entry(window, kBox), "activate");
    EXPECT_EQ(window.CommandCount(92), 1);
    EXPECT_EQ(window.CBGetCount(kBox), 2);
    EXPECT_EQ(window.CBFindString(kBox, "Typed"), 1);
    // Ending again without typing adds nothing and reports nothing.
    g_signal_emit_by_name(Entry(window, kBox), "activate");
    EXPECT_EQ(window.CommandCount(92), 1);
    // Typing a text of the list keeps one entry of it.
    gtk_entry_set_text(Entry(window, kBox), "");
    // Type appends, so without the clearing above the entry would read "TypedExisting" and join
    // the list as a new text.
    Type(window, kBox, "Existing");
    g_signal_emit_by_name(Entry(window, kBox), "activate");
    EXPECT_EQ(window.CBGetCount(kBox), 2);
    // Leaving it empty adds nothing.
    gtk_entry_set_text(Entry(window, kBox), "");
    g_signal_emit_by_name(Entry(window, kBox), "activate");
    EXPECT_EQ(window.CBGetCount(kBox), 2);
}

TEST(ComboBox, NumericBoxRefusesAnythingButDigits)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    GtkWidget* view = window.View(kBox);
    LCocoaComboBoxImplSetIsNumeric(view, true);
    // The cases run in order on one box, so "after" builds on the earlier ones: "34" gives "1234"
    // because "12" is still there. A refused text leaves the entry as it was.
    struct Case {
        const char* typed;
        const char* after;
        bool refused;
    };
    const Case cases[] = {
        {"12", "12", false}, {"a", "12", true}, {" 3", "12", true}, {"-1", "12", true}, {"34", "1234", false},
        {"+", "1234", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the tip of the case before. Otherwise "34", which follows a refused text, would
        // still find the tip pointing at the box.
        window.BubbleTipHide(window.bubbleTip);
        Type(window, kBox, c.typed);
        EXPECT_EQ(Text(window, kBox), c.after);
        // A refusal shows as a tip aimed at the box itself, not at its inner entry.
        EXPECT_EQ(window.bubbleTip.hTarget == view, c.refused);
    }
    // Deleting is always accepted; the program may set any text.
    gtk_editable_delete_text(GTK_EDITABLE(Entry(window, kBox)), 0, 2);
    EXPECT_EQ(Text(window, kBox), "34");
    window.CBSetText(kBox, "n/a");
    EXPECT_EQ(Text(window, kBox), "n/a");
    // A box that is not numeric takes any text.
    window.AddComboBox(kBox + 1, 10, 40, 150);
    Type(window, kBox + 1, "abc");
    EXPECT_EQ(Text(window, kBox + 1), "abc");
}

TEST(ComboBox, ChoosingWithoutACommandOnlyRefreshesTheControls)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    window.CBAddString(kBox, "One");
    window.CBAddString(kBox, "Two");
    // A send without a command id refreshes the controls on a visible window alone, as SendRules
    // in command_test.cpp shows, so the box has to be on screen first.
    ASSERT_TRUE(window.WaitMapped(kBox));
    window.commands.clear();
    int enables = window.enableCount;
    gtk_combo_box_set_active(GTK_COMBO_BOX(window.View(kBox)), 1);
    EXPECT_TRUE(window.commands.empty());
    // Exactly one refresh per choice.
    EXPECT_EQ(window.enableCount, enables + 1);
    EXPECT_EQ(Text(window, kBox), "Two");
    window.HandleCBSelChange(kBox, 95);
    gtk_combo_box_set_active(GTK_COMBO_BOX(window.View(kBox)), 0);
    EXPECT_EQ(window.CommandCount(95), 1);
    // A chosen row's text is no typing either.
    LCocoaViewCategory::setCommandId(window.View(kBox), 91, "keyCmdTextChanged");
    gtk_combo_box_set_active(GTK_COMBO_BOX(window.View(kBox)), 1);
    EXPECT_EQ(window.CommandCount(91), 0);
}

TEST(ComboBox, OpeningTheListSendsTheDropDownCommand)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    window.CBAddString(kBox, "One");
    ASSERT_TRUE(window.WaitMapped(kBox));
    GtkWidget* view = window.View(kBox);
    GtkWidget* arrow = ArrowButton(view);
    ASSERT_NE(arrow, nullptr);
    int enables = window.enableCount;
    VGStaticsClick(VGStaticsEventWindowOf(arrow), 1, 3, 3);
    // The click is handled in the main loop, so its effect has to be waited for. The refresh is
    // the one sign of the opening while no command is set.
    ASSERT_TRUE(VGTestWaitFor([&] { return window.enableCount > enables; }));
    EXPECT_TRUE(window.commands.empty());  // no command unless the owner sets one
    gtk_combo_box_popdown(GTK_COMBO_BOX(view));
    // The list must be reported closed before the second click, or that click could meet the open
    // list instead of opening it again.
    ASSERT_TRUE(VGTestWaitFor([&] {
        gboolean shown = TRUE;
        g_object_get(view, "popup-shown", &shown, nullptr);
        return !shown;
    }));
    LCocoaComboBoxImplGetManager(view)->setDropdownCommand(97);
    VGStaticsClick(VGStaticsEventWindowOf(arrow), 1, 3, 3);
    ASSERT_TRUE(VGTestWaitFor([&] { return window.CommandCount(97) == 1; }));
    gtk_combo_box_popdown(GTK_COMBO_BOX(view));
}

TEST(ComboBox, UnknownIdsAnswerEmpty)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddStatic(1, "Not a box");
    // Id 1 exists but is a static text, and 4242 belongs to no control; both must give the same
    // answers.
    for (int id : {1, 4242}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window.CBAddString(id, "x"), -1);
        EXPECT_EQ(window.CBGetCount(id), 0);
        EXPECT_EQ(window.CBGetCurSel(id), -1);
        EXPECT_EQ(window.CBFindString(id, "x"), -1);
        // Old content proves that the getter empties the buffer instead of leaving it untouched.
        // It is filled again below, as the first getter has cleared it.
        char text[260] = "stale";
        window.CBGetText(id, text);
        EXPECT_STREQ(text, "");
        strcpy(text, "stale");
        window.CBGetItemText(id, 0, text);
        EXPECT_STREQ(text, "");
        // These calls have no answer to check. They must simply return, and the static's text read
        // after the loop shows that they did not write to control 1.
        window.CBSetText(id, "y");
        window.CBSetCurSel(id, 0);
        window.CBAddSeparator(id);
        window.CBPromptSet(id, "prompt");
    }
    char text[260];
    window.GetStaticText(1, text);
    EXPECT_STREQ(text, "Not a box");
}

TEST(ComboBox, FindComparesTheFirst259Bytes)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    const std::string longText(300, 'x');
    window.CBAddString(kBox, longText.c_str());
    window.CBAddString(kBox, "Short");
    // Both texts are cut to 259 bytes before they are compared: the 300 x's and the same with
    // "tail" differ from byte 300 on, so they match.
    EXPECT_EQ(window.CBFindString(kBox, (longText + "tail").c_str()), 0);
    EXPECT_EQ(window.CBFindString(kBox, "short"), -1);
    char text[260];
    window.CBGetItemText(kBox, 0, text);
    EXPECT_EQ(std::string(text), std::string(259, 'x'));
    window.CBPromptSet(kBox, "Type a name");
    EXPECT_STREQ(gtk_entry_get_placeholder_text(Entry(window, kBox)), "Type a name");
}

TEST(ComboBox, PasteCommandReplacesPasting)
{
    VG_REQUIRE_GTK();
    // The clipboard is shared by the whole session, so the lock is taken before a text is put
    // there and held until the test ends.
    VGTestClipboardLock lock;
    VGStaticsWindow window;
    window.AddComboBox(kBox, 10, 10, 150);
    window.CBSetText(kBox, "Kept");
    LCocoaViewCategory::setCommandId(window.View(kBox), 93, "keyCmdTextPaste");
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "Pasted", -1);
    g_signal_emit_by_name(Entry(window, kBox), "paste-clipboard");
    // GTK fetches the clipboard text asynchronously. Without this round trip the check could pass
    // simply because a paste had not arrived yet.
    VGTestClipboardRoundTrip();
    EXPECT_EQ(window.CommandCount(93), 1);
    EXPECT_EQ(Text(window, kBox), "Kept");
}
