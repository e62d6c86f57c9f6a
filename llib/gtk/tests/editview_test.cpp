// Edit views: the length limit, the case and digit filters, single-line behaviour, change
// reports, the selection kept across a focus round trip, clicks, line queries and alignment.
#include "input_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Window with an edit view under kId, plain unless the flags say otherwise, and an input with id
// 30 that gives the focus somewhere else to go. The helpers turn character offsets into mouse
// events, which needs a laid-out view, so tests that click call WaitDrawn first.
struct VGEditWindow : VGInputWindow {
    static constexpr int kId = 40;

    explicit VGEditWindow(const LEditFlags& flags = LEditFlags())
    {
        window.AddEdit(kId, flags, 10, 10, 200, 80);
        window.AddInput(30, LInputFlags(), 10, 120, 120);
    }
    GtkWidget* View() { return window.ControlGetRealControlHandle(kId); }
    GtkTextBuffer* Buffer() { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(View())); }
    std::string Text() { return VGInputWindow::Text(kId); }
    // Counts the commands with this id since the last ClearCommands.
    int Count(int id) const
    {
        int n = 0;
        for (const auto& c : window.commands) n += c.first == id;
        return n;
    }
    // True once the view is mapped and has a real width, false after five seconds. Before that,
    // text positions have no layout behind them and a click could land anywhere.
    bool WaitDrawn()
    {
        return VGTestWaitFor([&] { return gtk_widget_get_mapped(View()) && gtk_widget_get_allocated_width(View()) > 50; },
                             5000);
    }
    // Window coordinates of the text at a character offset.
    void PointAt(int offset, double& x, double& y)
    {
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(Buffer(), &iter, offset);
        GdkRectangle rect;
        // The rectangle is in buffer coordinates, which do not move with scrolling, while events
        // need coordinates of the text window.
        gtk_text_view_get_iter_location(GTK_TEXT_VIEW(View()), &iter, &rect);
        int wx, wy;
        // One pixel in from the left edge and halfway down puts the point inside the character, on
        // the side nearest to the wanted offset.
        gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(View()), GTK_TEXT_WINDOW_TEXT, rect.x + 1,
                                              rect.y + rect.height / 2, &wx, &wy);
        x = wx;
        y = wy;
    }
    // A press and release on the text window at a character offset.
    void ClickAt(int offset, guint32 time)
    {
        double x, y;
        PointAt(offset, x, y);
        GdkWindow* text = gtk_text_view_get_window(GTK_TEXT_VIEW(View()), GTK_TEXT_WINDOW_TEXT);
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            // gdk_event_free drops a reference to the window, so the event needs one of its own.
            event->button.window = GDK_WINDOW(g_object_ref(text));
            event->button.send_event = TRUE;
            event->button.button = 1;
            event->button.x = x;
            event->button.y = y;
            event->button.time = type == GDK_BUTTON_PRESS ? time : time + 5;
            // The state holds the buttons as they were just before the event: none for the press,
            // the first button for the release.
            event->button.state = type == GDK_BUTTON_PRESS ? 0 : GDK_BUTTON1_MASK;
            gdk_event_set_device(event, VGTestPointer());
            // Delivers the event at once, past the queue in which GDK makes out double clicks. Two
            // calls therefore stay two single clicks, and a double click has to be sent
            // explicitly.
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
    }
    LEditRange Selection() { return LCocoaEditViewImplSelectedRange(View()); }
};

}  // namespace

TEST(EditView, DefaultLimitAccepts32766CharactersAndRefusesTheNext)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    // Command 900 is sent when the length limit refuses an edit.
    LCocoaViewCategory::setCommandId(w.View(), 900, keyCmdTextMaximumLength);
    // Short lines keep the layout cheap.
    std::string text;
    while (text.size() < 32765) text += text.size() % 64 == 63 ? '\n' : 'a';
    w.window.SetEditText(VGEditWindow::kId, text.c_str());
    w.Focus(w.View());
    w.ClearCommands();
    w.Type("b");
    // 32765 characters and the typed one make exactly the limit, which is still allowed and not
    // reported.
    EXPECT_EQ(w.Text().size(), 32766u);
    EXPECT_EQ(w.Count(900), 0);
    w.Type("c");
    EXPECT_EQ(w.Text().size(), 32766u);
    EXPECT_EQ(w.Count(900), 1);
    // A replacement of the same length is refused as well: the limit is on the result.
    w.Key(GDK_KEY_BackSpace);
    // Backspace has taken the b out again, leaving 32765 characters, so the d fits. It lands at
    // offset 0 because typing began at the start of the text the program set.
    w.Type("d");
    EXPECT_EQ(w.Text().size(), 32766u);
    EXPECT_EQ(w.Text()[0], 'd');
}

TEST(EditView, LimitZeroRefusesEveryEdit)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    LCocoaViewCategory::setCommandId(w.View(), 900, keyCmdTextMaximumLength);
    w.window.SetEditText(VGEditWindow::kId, "kept");
    w.window.SetTextLimit(VGEditWindow::kId, 0);
    w.Focus(w.View());
    w.ClearCommands();
    w.Type("x");
    // Delete would make the text shorter, yet with a limit of 0 it is refused and reported just
    // like the typed letter, which gives the two reports below.
    w.Key(GDK_KEY_Delete);
    EXPECT_EQ(w.Text(), "kept");
    EXPECT_EQ(w.Count(900), 2) << testing::PrintToString(w.Ids());
    // Text from the program bypasses the limit.
    w.window.SetEditText(VGEditWindow::kId, "new");
    EXPECT_EQ(w.Text(), "new");
}

TEST(EditView, CaseAndDigitFiltersConvertTypedText)
{
    VG_REQUIRE_GTK();
    // The flags to create the view with, the keys typed, and the text that should be left.
    struct Case {
        const char* what;
        bool upper, lower, digits;
        const char* typed;
        const char* expected;
    };
    static const Case kCases[] = {
        {"upper case", true, false, false, "abC1", "ABC1"},
        {"lower case", false, true, false, "AbC1", "abc1"},
        {"digits only", false, false, true, "a1b2", "12"},
        {"no filter", false, false, false, "aB1", "aB1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LEditFlags flags;
        flags.bUppercase = c.upper;
        flags.bLowercase = c.lower;
        flags.bNumberOnly = c.digits;
        // The filters are given when the view is created, so each case needs its own window.
        VGEditWindow w(flags);
        w.Focus(w.View());
        w.Type(c.typed);
        EXPECT_EQ(w.Text(), c.expected);
        // The caret follows the converted text.
        LEditRange selection = w.Selection();
        // For "a1b2" two letters are dropped, so the caret has to stand at 2 and not at 4. The
        // byte length serves as an offset because the expected texts are plain ASCII.
        EXPECT_EQ(selection.location, strlen(c.expected));
    }
}

TEST(EditView, DigitFilterKeepsTheDigitsOfAPastedText)
{
    VG_REQUIRE_GTK();
    // The clipboard is shared across the display, so the lock is taken before anything is put
    // there and held until the test ends.
    VGTestClipboardLock lock;
    ASSERT_TRUE(lock.locked());
    LEditFlags flags;
    flags.bNumberOnly = true;
    VGEditWindow w(flags);
    w.window.HandleEditTextChange(VGEditWindow::kId, 901);
    VGInputSetClipboard("a1b2c3");
    w.Focus(w.View());
    w.ClearCommands();
    w.Key(GDK_KEY_v, GDK_CONTROL_MASK);
    // GTK fetches clipboard text asynchronously, so the paste may finish only after the key has
    // been handled.
    EXPECT_TRUE(VGTestWaitFor([&] { return w.Text() == "123"; }, 3000));
    // At least one report is asked for, not exactly one, since filtering a paste may change the
    // text more than once.
    EXPECT_GE(w.Count(901), 1);
}

TEST(EditView, SingleLineViewInsertsNoReturnOrTab)
{
    VG_REQUIRE_GTK();
    // The multi-line run is the control: it shows that the same two keys do insert characters when
    // the flag is off.
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "single line" : "multi-line");
        LEditFlags flags;
        flags.bSingleLine = single;
        VGEditWindow w(flags);
        w.Focus(w.View());
        w.Type("a");
        w.Key(GDK_KEY_Return);
        w.Key(GDK_KEY_Tab);
        w.Type("b");
        // The b typed last shows that the single-line view still takes text after dropping Return
        // and Tab.
        EXPECT_EQ(w.Text(), single ? "ab" : "a\n\tb");
    }
}

TEST(EditView, SingleLineFlagMakesOneControlForTheId)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    LEditFlags flags;
    flags.bSingleLine = true;
    // One view is made without a frame and one with, as both ways have to give a single control.
    w.window.AddEdit(40, flags);
    w.window.AddEdit(41, flags, 10, 10, 100, 22);
    for (int id : {40, 41}) {
        SCOPED_TRACE(id);
        int count = 0;
        GList* children = gtk_container_get_children(GTK_CONTAINER(w.window.hView));
        // Adds 1 for each child whose tag is the id, so a helper control carrying the same tag
        // would show up as 2.
        for (GList* item = children; item; item = item->next) count += LCocoaViewCategory::tag(GTK_WIDGET(item->data)) == id;
        // Frees the list only; the widgets still belong to the container.
        g_list_free(children);
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(LIsCocoaEditViewImpl(w.Control(id)));
        w.window.SetEditText(id, "one");
        EXPECT_EQ(w.Text(id), "one");
    }
}

TEST(EditView, ProgramTextReportsAChangeOnlyWhenFocusedOrRich)
{
    VG_REQUIRE_GTK();
    struct Case {
        bool focused, rich, reported;
    };
    // Focus or rich text is enough by itself for a report; a plain view without the focus stays
    // silent.
    static const Case kCases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.focused ? "focused" : "unfocused") + (c.rich ? " rich" : " plain"));
        LEditFlags flags;
        flags.bRichText = c.rich;
        VGEditWindow w(flags);
        w.window.HandleEditTextChange(VGEditWindow::kId, 901);
        if (c.focused) w.Focus(w.View());
        // Cleared after the focus change, so that only what SetEditText causes is counted.
        w.ClearCommands();
        w.window.SetEditText(VGEditWindow::kId, "new text");
        EXPECT_EQ(w.Count(901), c.reported ? 1 : 0);
        // The view's changed flag follows the same rule as the report.
        EXPECT_EQ(LCocoaEditViewImplIsTextChanged(w.View()), c.reported);
    }
}

TEST(EditView, SelectionIsKeptAfterAFocusRoundTrip)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        int clickAt;
        LEditRange expected;
    };
    // "world" is selected, offsets 6 to 10. A click at 8 falls inside and leaves {6, 5} as it was;
    // a click at 2 falls outside and puts an empty selection there.
    static const Case kCases[] = {
        {"click inside the word", 8, {6, 5}},
        {"click outside the word", 2, {2, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        VGEditWindow w;
        ASSERT_TRUE(w.WaitDrawn());
        w.window.SetEditText(VGEditWindow::kId, "hello world");
        w.Focus(w.View());
        LCocoaEditViewImplSetSelectedRange(w.View(), {6, 5});
        // Moves the focus to the input, so the click below has to bring it back to the view.
        w.Focus(30);
        // The selection shown while the focus is elsewhere stays.
        EXPECT_EQ(w.Selection().location, 6u);
        w.ClickAt(c.clickAt, 1000);
        EXPECT_TRUE(gtk_widget_is_focus(w.View()));
        EXPECT_EQ(w.Selection().location, c.expected.location);
        EXPECT_EQ(w.Selection().length, c.expected.length);
    }
}

TEST(EditView, FocusAndSelectionChangesAreReported)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    LCocoaViewCategory::setCommandId(w.View(), 910, keyCmdTextFocusSet);
    LCocoaViewCategory::setCommandId(w.View(), 911, keyCmdTextFocusLost);
    LCocoaViewCategory::setCommandId(w.View(), 912, keyCmdTextSelectionChanged);
    w.window.SetEditText(VGEditWindow::kId, "abc");
    // Drops whatever setting the text reported, as the order of all later commands is compared.
    w.ClearCommands();
    w.Focus(w.View());
    LCocoaEditViewImplSetSelectedRange(w.View(), {1, 2});
    w.Focus(30);
    std::vector<int> ids = w.Ids();
    // The input sends commands of its own when it gains the focus. Taking them out leaves the
    // others in their order.
    ids.erase(std::remove(ids.begin(), ids.end(), 30), ids.end());
    // Taking the focus restores the selection kept from the last loss of focus first.
    EXPECT_EQ(ids, (std::vector<int>{912, 910, 912, 911}));
}

TEST(EditView, SingleClickReportsAfterTheIntervalDoubleClickAtOnce)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    ASSERT_TRUE(w.WaitDrawn());
    // A short double-click time, put back at the end.
    GtkSettings* settings = gtk_widget_get_settings(w.View());
    gint saved = 400;
    g_object_get(settings, "gtk-double-click-time", &saved, nullptr);
    // Puts the setting back when the test ends, also when a failed ASSERT returns early. The
    // settings object is shared, so later tests would otherwise run with the short interval.
    struct Restore {
        GtkSettings* settings;
        gint interval;
        ~Restore() { g_object_set(settings, "gtk-double-click-time", interval, nullptr); }
    } restore{settings, saved};
    g_object_set(settings, "gtk-double-click-time", 40, nullptr);
    LCocoaViewCategory::setCommandId(w.View(), 920, keyCmdTextClick);
    LCocoaViewCategory::setCommandId(w.View(), 921, keyCmdTextDoubleClick);
    w.window.SetEditText(VGEditWindow::kId, "hello world");
    w.Focus(w.View());
    w.ClearCommands();
    w.ClickAt(2, 2000);
    // A single click is not reported yet, because a second press within the interval would make it
    // a double click.
    EXPECT_EQ(w.Count(920), 0);
    EXPECT_TRUE(VGTestWaitFor([&] { return w.Count(920) == 1; }, 3000));

    w.ClearCommands();
    // The first click of the pair, which starts a wait for its single-click report just as the
    // click before did.
    w.ClickAt(8, 9000);
    double x, y;
    w.PointAt(8, x, y);
    GdkWindow* text = gtk_text_view_get_window(GTK_TEXT_VIEW(w.View()), GTK_TEXT_WINDOW_TEXT);
    // The order in which GDK delivers the second click of a double click: an ordinary press, the
    // double press, then one release.
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_2BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(text));
        event->button.send_event = TRUE;
        event->button.button = 1;
        event->button.x = x;
        event->button.y = y;
        event->button.time = 9050;
        gdk_event_set_device(event, VGTestPointer());
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    // Checked without waiting, as the double click is reported while its events are handled.
    EXPECT_EQ(w.Count(921), 1);
    gint interval = 400;
    g_object_get(settings, "gtk-double-click-time", &interval, nullptr);
    // Lets the interval of the first click run out. The count must still be 0 after that, which
    // shows that the double click cancelled the waiting report.
    ASSERT_TRUE(VGTestPassTimerDue(guint(interval)));
    EXPECT_EQ(w.Count(920), 0);
}

TEST(EditView, LineQueries)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* text;
        uint64_t lines;
        uint64_t startOfLine1;  // getCharIndexOfLine: 1
        uint64_t startOfLine5;
        uint64_t lengthOfLineAt0;
        uint64_t lineOfLastChar;
    };
    static const Case kCases[] = {
        {"", 0, 0, 0, 0, 0},
        {"one", 1, 0, 0, 3, 0},
        {"one\n", 1, 0, 0, 4, 0},
        {"one\ntwo", 2, 4, 0, 4, 1},
        {"a\r\nbc\rd", 3, 3, 0, 3, 2},
    };
    VGEditWindow w;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        w.window.SetEditText(VGEditWindow::kId, c.text);
        GtkWidget* v = w.View();
        EXPECT_EQ(LCocoaEditViewImplGetNumberOfLinesBasedOnLineBreaks(v), c.lines);
        EXPECT_EQ(LCocoaEditViewImplGetCharIndexOfLine(v, 1), c.startOfLine1);
        // A line that does not exist answers 0, the same as the start of the first line, so a
        // caller cannot tell the two apart by the result.
        EXPECT_EQ(LCocoaEditViewImplGetCharIndexOfLine(v, 5), c.startOfLine5);
        EXPECT_EQ(LCocoaEditViewImplGetLineLength(v, 0), c.lengthOfLineAt0);
        // For an empty text, taking 1 from the unsigned length would wrap round to a huge index.
        uint64_t last = strlen(c.text) ? strlen(c.text) - 1 : 0;
        EXPECT_EQ(LCocoaEditViewImplGetLineFromCharIndex(v, last), c.lineOfLastChar);
        EXPECT_EQ(LCocoaEditViewImplGetLineFromCharIndex(v, 1000), 0u);
    }
}

TEST(EditView, SelectionRangeNamesTheCharacterBeforeAnEmptySelection)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    // With no text there is no character to name, so the length stays 0.
    EXPECT_EQ(LCocoaEditViewImplGetSelectionRange(w.View()).length, 0u);
    w.window.SetEditText(VGEditWindow::kId, "abcd");
    struct Case {
        LEditRange set, got;
    };
    // An empty selection at 3 gives the character at 2. At 0 there is none before it, so the first
    // character is given instead. A selection that is not empty comes back as it was set.
    static const Case kCases[] = {{{0, 0}, {0, 1}}, {{3, 0}, {2, 1}}, {{1, 2}, {1, 2}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.set.location);
        LCocoaEditViewImplSetSelectedRange(w.View(), c.set);
        LEditRange got = LCocoaEditViewImplGetSelectionRange(w.View());
        EXPECT_EQ(got.location, c.got.location);
        EXPECT_EQ(got.length, c.got.length);
    }
}

TEST(EditView, AlignmentOfParagraphs)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    w.window.SetEditText(VGEditWindow::kId, "first\nsecond\nthird");
    // Offsets 2 to 7 cross the line break at 5. The third paragraph starts at 13 and keeps
    // alignment 0.
    LCocoaEditViewImplSetAlignmentX(w.View(), 1, {2, 6});  // touches the first two paragraphs
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(w.View(), {0, 0}), 1);
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(w.View(), {7, 0}), 1);
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(w.View(), {14, 0}), 0);
    LCocoaEditViewImplSetAlignmentX(w.View(), 2, {14, 1});
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(w.View(), {15, 0}), 2);
}

TEST(EditView, TextFromFileAndUnreadableFiles)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    w.window.SetEditText(VGEditWindow::kId, "before");
    // mkstemp writes the real name over the X characters, so the path has to be a writable array.
    char path[] = "/tmp/vg-editview-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Ends in a two-byte UTF-8 character, to show that text outside ASCII comes through unchanged.
    const char kText[] = "from a file\n\xC3\xA9";
    // One less than the array size leaves the terminating zero out of the file.
    ASSERT_EQ(write(fd, kText, sizeof kText - 1), ssize_t(sizeof kText - 1));
    close(fd);
    EXPECT_TRUE(LCocoaEditViewImplSetTextFromFile(w.View(), path));
    EXPECT_EQ(w.Text(), kText);
    unlink(path);
    // The file is gone now. The call returns false, and the text already in the view has to stay
    // instead of being emptied.
    EXPECT_FALSE(LCocoaEditViewImplSetTextFromFile(w.View(), path));
    EXPECT_EQ(w.Text(), kText);
}

TEST(EditView, DisabledViewRefusesTyping)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    w.window.SetEditText(VGEditWindow::kId, "kept");
    // The focus is set before the view is disabled, so that the letter is aimed at a view that had
    // it.
    w.Focus(w.View());
    LCocoaEditViewImplSetEnabled(w.View(), false);
    w.Type("x");
    EXPECT_EQ(w.Text(), "kept");
    EXPECT_FALSE(LCocoaEditViewImplIsEnabled(w.View()));
}

TEST(EditView, PositiveIntegersOnlyRefusesAnyOtherCharacter)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    LCocoaTextViewDelegateSetAllowsPositiveIntegersOnly(w.View(), true);
    w.Focus(w.View());
    w.Type("1-2a3");
    // The minus sign and the letter are refused one by one, while the digits around them still go
    // in.
    EXPECT_EQ(w.Text(), "123");
    w.Key(GDK_KEY_BackSpace);
    EXPECT_EQ(w.Text(), "12");
    LCocoaTextViewDelegateSetAllowsPositiveIntegersOnly(w.View(), false);
    // This filter can be switched off on a living view, and the letter is then accepted.
    w.Type("x");
    EXPECT_EQ(w.Text(), "12x");
}

TEST(EditView, BoundedTextCopyEndsOnAWholeCharacter)
{
    VG_REQUIRE_GTK();
    VGEditWindow w;
    // 258 letters fill bytes 0 to 257. The two-byte character needs 258 and 259, but the last byte
    // of the 260 is for the terminating zero, so the character is left out whole and not cut in
    // half.
    std::string text(258, 'a');
    text += "\xC3\xA9z";  // the two-byte character would straddle the end of a 260-byte buffer
    w.window.SetEditText(VGEditWindow::kId, text.c_str());
    char buffer[260];
    ASSERT_NE(w.window.GetEditText(VGEditWindow::kId, buffer), nullptr);
    EXPECT_EQ(std::string(buffer), std::string(258, 'a'));
    char small[3];
    w.window.SetEditText(VGEditWindow::kId, "a\xC3\xA9");
    // The same rule with the size passed in: the text has three bytes and needs four with its
    // zero, so only the a fits.
    LCocoaEditViewImplGetText(w.View(), small, sizeof small);
    EXPECT_STREQ(small, "a");
}
