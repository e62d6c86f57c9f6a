// Single-line inputs: the formatters, the commands an input sends, limits, paste commands,
// password inputs, read-only inputs and the text calls of the window.
#include "input_fixture.h"

#include <cstring>

// --- Formatters ---

TEST(Formatter, NumberFormatterJudgesProposals)
{
    // A limit of 0 stands for no limit. The message flag separates the two kinds of refusal: a
    // wrong character explains itself, while a text that is too long is turned down without a
    // word.
    struct Case {
        bool decimal;
        uint64_t limit;
        const char* proposed;
        bool accepted;
        bool message;  // refused with "You can only type a number here."
    };
    // The integer rows judge the whole proposed text, not just the new character: a lone minus
    // passes because a number may still follow it, and spaces pass around the digits but not
    // between them.
    static const Case kCases[] = {
        {false, 0, "", true, false},
        {false, 0, "-", true, false},
        {false, 0, "12", true, false},
        {false, 0, "-45", true, false},
        {false, 0, "  7 ", true, false},
        {false, 0, "12a", false, true},
        {false, 0, "a", false, true},
        {false, 0, "+", false, true},
        {false, 0, "--1", false, true},
        {false, 0, "1.5", false, true},
        {false, 0, "1 2", false, true},
        {false, 3, "123", true, false},
        {false, 3, "1234", false, false},  // over the limit: refused silently
        {true, 0, "1.5", true, false},
        {true, 0, "abc", true, false},  // decimal mode converts when editing ends
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.decimal ? "decimal " : "integer ") + "'" + c.proposed + "'");
        // Each row gets a fresh formatter, because an accepted text is remembered and would
        // otherwise still be there when the next row asks hasPartialString.
        LNumberValueFormatter formatter(c.decimal, 2);
        formatter.setMaximumTextLength(c.limit);
        LStringLongTemplate<char> message;
        EXPECT_EQ(formatter.isPartialStringValid(c.proposed, message), c.accepted);
        // The message starts empty, so this also shows that accepted and silently refused texts
        // leave it alone.
        EXPECT_STREQ(message.GetBuffer(), c.message ? "You can only type a number here." : "");
        // Accepted non-empty texts are remembered until editing ends.
        EXPECT_EQ(formatter.hasPartialString(), c.accepted && *c.proposed);
    }
}

// In whole-number mode 2.5 gives "2", so halves do not go up. In decimal mode the places are a
// maximum: 1.257 with two places gives "1.26", 3 stays "3" without zeros, and -0.001 rounds to
// zero and loses its minus sign.
TEST(Formatter, NumberFormatterShowsWholeAndDecimalNumbers)
{
    struct Case {
        bool decimal;
        int places;
        double value;
        const char* text;
    };
    static const Case kCases[] = {
        {false, 0, 42, "42"}, {false, 0, -3, "-3"},     {false, 0, 2.5, "2"},     {true, 2, 1.5, "1.5"},
        {true, 2, 1.257, "1.26"}, {true, 2, 3, "3"}, {true, 2, -0.001, "0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        LNumberValueFormatter formatter(c.decimal, c.places);
        LStringLongTemplate<char> text;
        formatter.format(c.value, text);
        EXPECT_STREQ(text.GetBuffer(), c.text);
    }
}

// The three limited texts tell UTF-16 units from bytes and from characters. With a limit of 2, two
// accented letters are 4 bytes but 2 units and pass, one emoji is 4 bytes and 2 units and passes,
// and the emoji plus "a" is 2 characters but 3 units and is refused.
TEST(Formatter, LengthLimitCountsUtf16Units)
{
    LCocoaTextFieldFormatter formatter;
    LStringLongTemplate<char> message;
    EXPECT_TRUE(formatter.isPartialStringValid("a very long text without limit", message));
    formatter.setMaximumTextLength(2);
    EXPECT_TRUE(formatter.isPartialStringValid("\xC3\xA9\xC3\xA9", message));   // two accented letters
    EXPECT_TRUE(formatter.isPartialStringValid("\xF0\x9F\x98\x80", message));   // one emoji, two units
    // The literal is split because a hex escape takes every hex digit that follows; joined, the
    // "a" would become part of the last byte's escape.
    EXPECT_FALSE(formatter.isPartialStringValid("\xF0\x9F\x98\x80" "a", message));
    EXPECT_TRUE(message.IsEmpty());
}

// --- Typing and commands ---

TEST(TextInput, TypingWithoutRegisteredCommandsSendsTheInputsId)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    w.window.AddInput(11, LInputFlags(), 10, 40, 120);
    w.Focus(10);
    // Whatever the focus change itself sent is dropped here, so the ids checked below come from
    // typing alone.
    w.ClearCommands();
    w.Type("ab");
    EXPECT_EQ(w.Text(10), "ab");
    EXPECT_EQ(w.Ids(), (std::vector<int>{10, 10}));
    // Leaving the input reports once more with the id.
    w.Focus(11);
    EXPECT_EQ(w.Ids(), (std::vector<int>{10, 10, 10}));
    EXPECT_TRUE(LCocoaTextInputTextChanged(w.Control(10)));
}

TEST(TextInput, RegisteredCommandsReportBeginChangeAndEnd)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    w.window.AddInput(11, LInputFlags(), 10, 40, 120);
    // The three commands go in before the input is focused; a focus command registered later would
    // miss the focus change that should send it.
    w.window.HandleEditTextChange(10, 500);
    LCocoaViewCategory::setCommandId(w.Control(10), 501, keyCmdTextFocusSet);
    LCocoaViewCategory::setCommandId(w.Control(10), 502, keyCmdTextFocusLost);
    w.ClearCommands();
    w.Focus(10);
    w.Type("xy");
    // Expected order: 501 for the focus, 500 twice for "x" (begin and change), 500 once for "y",
    // then 502 when input 11 takes the focus.
    w.Focus(11);
    // The first change after focusing also begins editing.
    EXPECT_EQ(w.Ids(), (std::vector<int>{501, 500, 500, 500, 502}));
}

TEST(TextInput, NumberOnlyInputRefusesLettersWithAMessage)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LInputFlags flags;
    flags.bNumberOnly = true;
    w.window.AddInput(10, flags, 10, 10, 120);
    w.Focus(10);
    // A lone minus is not yet a number but has to be accepted, or no negative number could be
    // typed from the left.
    w.Type("-");
    EXPECT_EQ(w.Text(10), "-");
    w.Key(GDK_KEY_BackSpace);
    EXPECT_EQ(w.Text(10), "");
    // The "a" proposes "12a". The proposal is refused as a whole and the input keeps its last
    // accepted text, "12".
    w.Type("12a");
    EXPECT_EQ(w.Text(10), "12");
    EXPECT_EQ(w.WaitForTip(), "You can only type a number here.");
    EXPECT_EQ(w.window.bubbleTip.hTarget, w.Control(10));
    // The next change hides the message.
    w.Type("3");
    EXPECT_EQ(w.Text(10), "123");
    EXPECT_EQ(w.window.bubbleTip.hTarget, nullptr);
}

// The number check applies to typing. A text set by the program is shown as it is, even where the
// same characters would be refused from the keyboard.
TEST(TextInput, ProgramSetTextsPassTheFormatter)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LInputFlags flags;
    flags.bNumberOnly = true;
    w.window.AddInput(10, flags, 10, 10, 120);
    w.window.SetEditText(10, "not a number");
    EXPECT_EQ(w.Text(10), "not a number");
}

TEST(TextInput, TextLimitRefusesTheCharacterBeyondIt)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        bool filter;
        const char* typed;
        const char* expected;
    };
    static const Case kCases[] = {
        {"limit 3", false, "abcd", "abc"},
        {"a filter formatter keeps no limit", true, "abcd", "abcd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        VGInputWindow w;
        w.window.AddInput(10, LInputFlags(), 10, 10, 120);
        // The filter is installed before the limit, so the limit meets an input that already has
        // its filter formatter. The filter accepts everything, so if the "d" were refused, it
        // could only be the limit's doing.
        if (c.filter) w.window.HandleEditControlFilter(10, [](LWindow&, const char*) { return true; });
        w.window.SetTextLimit(10, 3);
        w.Focus(10);
        w.Type(c.typed);
        EXPECT_EQ(w.Text(10), c.expected);
    }
}

TEST(TextInput, FilterFunctionSeesTheWholeProposedText)
{
    VG_REQUIRE_GTK();
    // The filter lambda captures nothing and can reach this list only because it is static. Being
    // static it also outlives the test, hence the clear for a repeated run.
    static std::vector<std::string> seen;
    seen.clear();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    w.window.HandleEditControlFilter(10, [](LWindow&, const char* text) {
        seen.push_back(text);
        return strchr(text, 'x') == nullptr;
    });
    w.Focus(10);
    w.Type("abxc");
    EXPECT_EQ(w.Text(10), "abc");
    // The refused "abx" leaves "ab" in the input, so the next key proposes "abc" and not "abxc".
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "abx", "abc"}));
}

TEST(TextInput, RegisteredPasteCommandReplacesThePaste)
{
    VG_REQUIRE_GTK();
    // The clipboard belongs to the whole display, not to this test, so the lock is held from
    // before the text is put there until the paste has been judged.
    VGTestClipboardLock lock;
    ASSERT_TRUE(lock.locked());
    for (bool password : {false, true}) {
        SCOPED_TRACE(password ? "password" : "plain");
        VGInputWindow w;
        LInputFlags flags;
        flags.bPassword = password;
        w.window.AddInput(10, flags, 10, 10, 120);
        LCocoaViewCategory::setCommandId(w.Control(10), 600, keyCmdTextPaste);
        w.window.SetEditText(10, "kept");
        VGInputSetClipboard("pasted");
        w.Focus(10);
        // Setting "kept" and moving the focus may send commands of their own; they are cleared so
        // that what is found later comes from the key press.
        w.ClearCommands();
        w.Key(GDK_KEY_v, GDK_CONTROL_MASK);
        // GTK pastes asynchronously. The round trip gives a paste that was started by mistake the
        // time to arrive, so that finding "kept" afterwards means something.
        VGTestClipboardRoundTrip();
        EXPECT_EQ(w.Text(10), "kept");
        EXPECT_TRUE(w.Sent(600));
        // A password input keeps hiding its text when it gets the paste command.
        if (password) {
            EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(w.Control(10))));
        }
    }
}

TEST(TextInput, PasteWithoutRegisteredCommandPastes)
{
    VG_REQUIRE_GTK();
    VGTestClipboardLock lock;
    ASSERT_TRUE(lock.locked());
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    VGInputSetClipboard("pasted");
    w.Focus(10);
    w.Key(GDK_KEY_v, GDK_CONTROL_MASK);
    // The pasted text arrives from the main loop some time after the key press, so the check has
    // to wait for it.
    EXPECT_TRUE(VGTestWaitFor([&] { return w.Text(10) == "pasted"; }, 3000));
}

TEST(Password, ReportsTypingButNotTextSetByTheProgram)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LInputFlags flags;
    flags.bPassword = true;
    w.window.AddInput(10, flags, 10, 10, 120);
    w.window.AddInput(11, LInputFlags(), 10, 40, 120);
    w.window.HandleEditTextChange(10, 500);
    w.window.HandleEditTextChange(11, 510);
    w.ClearCommands();
    w.window.SetEditText(10, "secret");
    w.window.SetEditText(11, "plain");
    // Both inputs were set by the program, yet 510 of the plain input is the only command: a
    // password input neither reports such a change nor marks its text as changed.
    EXPECT_EQ(w.Ids(), (std::vector<int>{510}));
    EXPECT_TRUE(LCocoaTextInputTextChanged(w.Control(11)));
    EXPECT_FALSE(LCocoaTextInputTextChanged(w.Control(10)));
    w.Focus(10);
    // In GTK, position -1 is the end of the text, so the "x" is added after "secret" and not put
    // before or over it.
    gtk_editable_set_position(GTK_EDITABLE(w.Control(10)), -1);
    w.ClearCommands();
    w.Type("x");
    // The first typed character sends 500 once here, whereas a plain input with a registered
    // command sends it twice, for the beginning and for the change.
    EXPECT_EQ(w.Ids(), (std::vector<int>{500}));
    EXPECT_EQ(w.Text(10), "secretx");
    EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(w.Control(10))));
}

// The input has the focus while the program sets its text, so having the focus must not be enough
// for a change to count as typing.
TEST(Password, WindowSetTextOnTheFocusedInputIsNotTyping)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LInputFlags flags;
    flags.bPassword = true;
    w.window.AddInput(10, flags, 10, 10, 120);
    w.window.HandleEditTextChange(10, 500);
    w.Focus(10);
    w.ClearCommands();
    w.window.SetText(10, "secret");
    EXPECT_TRUE(w.Ids().empty());
    EXPECT_FALSE(LCocoaTextInputTextChanged(w.Control(10)));
    char text[260];
    w.window.GetText(10, text);
    EXPECT_STREQ(text, "secret");
}

TEST(TextInput, SettingTheSameTextStillReportsAChange)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    w.window.HandleEditTextChange(10, 500);
    w.window.SetEditText(10, "same");
    // The first setting is cleared away, so the one 500 below belongs to the second, which changes
    // nothing in the text.
    w.ClearCommands();
    w.window.SetEditText(10, "same");
    EXPECT_EQ(w.Ids(), (std::vector<int>{500}));
}

TEST(TextInput, ReadOnlyInputStaysReadOnlyWhenEnabledAgain)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LInputFlags flags;
    flags.bReadOnly = true;
    w.window.AddInput(10, flags, 10, 10, 120);
    w.window.AddInput(11, LInputFlags(), 10, 40, 120);
    w.window.SetEditText(10, "fixed");
    // Both inputs go through the same disable and enable. Enabling must bring back the input's own
    // state: not editable for 10, editable for 11.
    LCocoaTextInputSetEnabled(w.Control(10), false);
    LCocoaTextInputSetEnabled(w.Control(10), true);
    LCocoaTextInputSetEnabled(w.Control(11), false);
    LCocoaTextInputSetEnabled(w.Control(11), true);
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w.Control(10))));
    EXPECT_TRUE(gtk_editable_get_editable(GTK_EDITABLE(w.Control(11))));
    w.Focus(10);
    w.Type("x");
    EXPECT_EQ(w.Text(10), "fixed");
}

TEST(TextInput, RightClickSendsItsCommandAndNoMenu)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    LCocoaViewCategory::setCommandId(w.Control(10), 700, keyCmdCtrlRightClick);
    // The event below needs the input's GdkWindow, so the input has to be on screen first.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(w.Control(10)); }, 5000));
    w.ClearCommands();
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free releases the event's window, so the event must own a reference of its own.
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w.Control(10))));
    event->button.button = GDK_BUTTON_SECONDARY;
    event->button.x = 5;
    event->button.y = 5;
    // An event built by hand has no device, so the test's pointer is set as the one that was
    // clicked.
    gdk_event_set_device(event, VGTestPointer());
    EXPECT_TRUE(gtk_widget_event(w.Control(10), event));
    gdk_event_free(event);
    EXPECT_EQ(w.Ids(), (std::vector<int>{700}));
}

// --- Window calls ---

TEST(TextInput, GetEditTextCutsToTheBufferAndAnswersNullForUnknownIds)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    // 300 characters are more than the 260-byte buffer takes: 259 arrive, followed by the
    // terminating zero. The string overload in Text() still returns the full 300.
    std::string longText(300, 'q');
    w.window.SetEditText(10, longText.c_str());
    char buffer[260];
    EXPECT_EQ(w.window.GetEditText(10, buffer), buffer);
    EXPECT_EQ(strlen(buffer), 259u);
    EXPECT_EQ(w.Text(10), longText);
    // Old contents make it visible that an unknown id empties the buffer besides answering null.
    strcpy(buffer, "stale");
    EXPECT_EQ(w.window.GetEditText(99, buffer), nullptr);
    EXPECT_STREQ(buffer, "");
}

TEST(TextInput, InvalidUtf8LosesOnlyTheCutCharacter)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    // The byte C3 opens a two-byte character whose second byte is missing. The text before it is
    // valid, so the stray byte alone is dropped.
    w.window.SetEditText(10, "caf\xC3");  // the last character cut in half
    EXPECT_EQ(w.Text(10), "caf");
    // 8E cannot begin a UTF-8 character, so this is not a text with a cut end. It is read as Mac
    // Roman instead, and both bytes become the two-byte accented letter.
    w.window.SetEditText(10, "\x8E" "t\x8E");  // Mac Roman e-acute
    EXPECT_EQ(w.Text(10), "\xC3\xA9t\xC3\xA9");
}

TEST(TextInput, PlacedOnDevicePixelsWithHeight21)
{
    VG_REQUIRE_GTK();
    {
        // The block closes this window before the same test is run again at scale two.
        VGInputWindow w;
        double s = VGTestScale();
        w.window.AddInput(10, LInputFlags(), 10, 20, 150);
        w.window.AddInput(11, LInputFlags());
        int x, y, wd, h;
        w.window.GetControlPixels(10, x, y, wd, h);
        // Positions are given in layout units and read back in device pixels: at scale 2 the input
        // stands at 20, 40 and measures 300 x 42.
        EXPECT_EQ(x, int(10 * s));
        EXPECT_EQ(y, int(20 * s));
        EXPECT_EQ(wd, int(150 * s));
        EXPECT_EQ(h, int(21 * s));
        double fx, fy, fw, fh;
        LViewGetFrame(w.Control(11), fx, fy, fw, fh);
        // Input 11 was added without a place, so these are the defaults: above the visible area,
        // 500 wide and 21 high.
        EXPECT_EQ(fy, -300);
        EXPECT_EQ(fw, 500);
        EXPECT_EQ(fh, 21);
        // The entry is drawn in the frame it was given.
        ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_height(w.Control(10)) > 1; }, 5000));
        // GTK allocations are in layout units, so 21 and 150 hold at either scale.
        EXPECT_EQ(gtk_widget_get_allocated_height(w.Control(10)), 21);
        EXPECT_EQ(gtk_widget_get_allocated_width(w.Control(10)), 150);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(TextInput, PromptIsThePlaceholderOfAPlainInput)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    w.window.TextPromptSet(10, "Search");
    EXPECT_STREQ(gtk_entry_get_placeholder_text(GTK_ENTRY(w.Control(10))), "Search");
    EXPECT_STREQ(LCocoaTextInputPrompt(w.Control(10)), "Search");
    // The prompt is display only; reading the input must not return it as its text.
    EXPECT_EQ(w.Text(10), "");
}

TEST(TextInput, EditControlFocusFollowsTheFocusedEditableControl)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LInputFlags readOnly;
    readOnly.bReadOnly = true;
    w.window.AddInput(10, LInputFlags(), 10, 10, 120);
    w.window.AddInput(11, readOnly, 10, 40, 120);
    w.Focus(10);
    EXPECT_TRUE(w.window.IsEditControlFocus());
    w.Focus(11);
    // The read-only input does have the focus at this point. The answer is false because its text
    // cannot be edited.
    EXPECT_FALSE(w.window.IsEditControlFocus());
}
