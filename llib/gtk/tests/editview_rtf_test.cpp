// Edit views: rich text in and out of RTF, detected links and how they open, the selected-text
// look, and dark painting of edit views and up-down inputs.
#include "input_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "llib/gtk/darkcaption.h"
#include "../windowimpl.h"
#include "llib/gtk/hyperlink.h"

namespace {

// The tests put an edit view in a window, change it through the view's functions, typed text or
// synthetic clicks, and read the result back as text, formats, RTF, links or rendered pixels.
// Round trips use two windows: the RTF taken from one is loaded into the other, whose ranges are
// then queried. Change reports arrive as command 901 in the window's command list, which tests
// clear before the step they count. Opened links are recorded in two globals shared through a
// replaced opener, so that test resets them first and puts the former opener back. Pixel tests
// wait for the layout before they measure.
struct VGRichWindow : VGInputWindow {
    static constexpr int kId = 40;

    explicit VGRichWindow(bool rich = true, bool links = false, const char* text = "")
    {
        LEditFlags flags;
        flags.bRichText = rich;
        flags.bDetectLinks = links;
        window.AddEdit(kId, flags, 10, 10, 300, 120);
        window.AddInput(30, LInputFlags(), 10, 140, 120);
        window.SetEditText(kId, text);
        // Change reports are asked for after the initial text is set, and the command list is
        // emptied last, so a test starts with a count of zero.
        window.HandleEditTextChange(kId, 901);
        ClearCommands();
    }
    GtkWidget* View() { return window.ControlGetRealControlHandle(kId); }
    std::string Text() { return VGInputWindow::Text(kId); }
    // Counts the recorded commands with this id; each comparison adds 0 or 1.
    int Count(int id) const
    {
        int n = 0;
        for (const auto& c : window.commands) n += c.first == id;
        return n;
    }
    std::string RTF()
    {
        LStringLongTemplate<char> rtf;
        LCocoaEditViewImplGetRTFTextLong(View(), rtf);
        // A null buffer becomes an empty string, since a std::string can't be made from null.
        return rtf.GetBuffer() ? rtf.GetBuffer() : "";
    }
    // An empty result means that there is no link at that character.
    std::string Link(uint64_t at)
    {
        char url[512];
        LCocoaEditViewImplGetLinkAt(View(), at, url, sizeof url);
        return url;
    }
    // A press and release on the text window over a character.
    void ClickAt(int offset)
    {
        // The character's place is found in buffer coordinates, which don't depend on scrolling,
        // and then turned into those of the text window, where the event is delivered. The point
        // lies 2 pixels in and halfway down, so it falls within the character and not on its edge.
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(GTK_TEXT_VIEW(View())), &iter, offset);
        GdkRectangle rect;
        gtk_text_view_get_iter_location(GTK_TEXT_VIEW(View()), &iter, &rect);
        int x, y;
        gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(View()), GTK_TEXT_WINDOW_TEXT, rect.x + 2, rect.y + rect.height / 2,
                                              &x, &y);
        // This window exists only once the view is realized, so a caller must wait for the view to
        // be mapped before it clicks.
        GdkWindow* text = gtk_text_view_get_window(GTK_TEXT_VIEW(View()), GTK_TEXT_WINDOW_TEXT);
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            // The event owns a reference to its window and gdk_event_free drops it, so one is
            // taken here for each event.
            event->button.window = GDK_WINDOW(g_object_ref(text));
            event->button.send_event = TRUE;
            event->button.button = 1;
            event->button.x = x;
            event->button.y = y;
            // The two events are 5 milliseconds apart, and the state tells which buttons were down
            // just before the event: none for the press, button 1 for the release.
            event->button.time = type == GDK_BUTTON_PRESS ? 1000 : 1005;
            event->button.state = type == GDK_BUTTON_PRESS ? 0 : GDK_BUTTON1_MASK;
            // GTK's handlers ask an event for its device, which an event made by hand doesn't have
            // until it is set.
            gdk_event_set_device(event, VGTestPointer());
            // Hands the event straight to GTK, so the handlers have run when this returns and a
            // test can check the outcome at once.
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
    }
};

// The widget-relative box of characters [from, to) on one line.
GdkRectangle VGCharBox(GtkWidget* view, int from, int to)
{
    // The width is the distance between the left edges of the characters at both ends. If the
    // second one were on another line, the difference would mean nothing and could be negative.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter a, b;
    gtk_text_buffer_get_iter_at_offset(buffer, &a, from);
    gtk_text_buffer_get_iter_at_offset(buffer, &b, to);
    GdkRectangle ra, rb;
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(view), &a, &ra);
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(view), &b, &rb);
    int x, y;
    // Widget coordinates, unlike the text window's used for clicks, because the box is compared
    // with a rendering of the whole widget.
    gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(view), GTK_TEXT_WINDOW_WIDGET, ra.x, ra.y, &x, &y);
    GdkRectangle box = {x, y, rb.x - ra.x, ra.height};
    return box;
}

// Returns the new file's path, or an empty string on failure, which callers assert against. The
// caller removes the file.
std::string VGWriteTemp(const std::string& bytes)
{
    char path[] = "/tmp/vg-editview-rtf-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "";
    // A short write counts as a failure, so a test doesn't read a cut document.
    bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    close(fd);
    return ok ? path : "";
}

// The opener is a plain function with no context argument, so what it saw is kept in globals.
std::string gVGOpened;
int gVGOpenCount = 0;
// Stands in for the real opener, so that no browser or mail program starts during the test.
bool VGRecordOpen(GtkWidget*, const char* url)
{
    gVGOpened = url;
    ++gVGOpenCount;
    return true;
}

}  // namespace

TEST(EditView, RTFRoundTripKeepsCharacterFormats)
{
    VG_REQUIRE_GTK();
    // The accented letter takes two bytes in UTF-8 and the emoji four, and the emoji lies beyond
    // the 16-bit range. Braces and the backslash are RTF's own syntax, so they come back as text
    // only if they are escaped on the way out.
    const char kText[] = "Bold ital under red big serif \xC3\xA9\xF0\x9F\x98\x80\nplain {brace} \\ end";
    VGRichWindow a(true, false, kText);
    GtkWidget* v = a.View();
    const LGuiColorAlpha red(0xFF00, 0, 0);
    LCocoaEditViewImplSetBold(v, true, {0, 4});
    LCocoaEditViewImplSetItalic(v, true, {5, 4});
    LCocoaEditViewImplSetUnderline(v, true, {10, 5});
    LCocoaEditViewImplSetFontColor(v, &red, {16, 3});
    LCocoaEditViewImplSetFontSize(v, 24, {20, 3});
    LCocoaEditViewImplSetFont(v, "DejaVu Serif", {24, 5});
    const std::string rtf = a.RTF();
    // The search is limited to position 0, so this asks whether the RTF starts with its header.
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;

    VGRichWindow b;
    GtkWidget* w = b.View();
    ASSERT_TRUE(LCocoaEditViewImplSetRTFText(w, rtf.c_str(), rtf.size()));
    EXPECT_EQ(b.Text(), kText);
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(w, {0, 4}));
    // Range {0, 5} adds the blank after "Bold". Together with the check above it fixes the end of
    // the bold run exactly; the italic and underline pairs below do the same for their edges.
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(w, {0, 5}));
    EXPECT_TRUE(LCocoaEditViewImplGetItalicForRange(w, {5, 4}));
    EXPECT_FALSE(LCocoaEditViewImplGetItalicForRange(w, {4, 1}));
    EXPECT_TRUE(LCocoaEditViewImplGetUnderlineForRange(w, {10, 5}));
    EXPECT_FALSE(LCocoaEditViewImplGetUnderlineForRange(w, {10, 6}));
    LGuiColorAlpha got;
    ASSERT_TRUE(LCocoaEditViewImplGetFontColorForRange(w, {16, 3}, got));
    EXPECT_EQ(got.red, 0xFF00);
    EXPECT_EQ(got.green, 0);
    EXPECT_FALSE(LCocoaEditViewImplGetFontColorForRange(w, {19, 1}, got));  // the view's own colour
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(w, {20, 3}), 24);
    // Text with no size of its own must come back at the size it has in the source view.
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(w, {0, 1}), LCocoaEditViewImplGetFontSizeForRange(v, {0, 1}));
    char family[260];
    EXPECT_TRUE(LCocoaEditViewImplGetFontForRange(w, {24, 5}, family));
    EXPECT_STREQ(family, "DejaVu Serif");
    // Reading the text back gives the same RTF, and the import left nothing to undo.
    EXPECT_EQ(b.RTF(), rtf);
    EXPECT_FALSE(LCocoaEditViewImplCanUndo(w));
}

TEST(EditView, RTFRoundTripKeepsStrikeOutBackgroundsAndParagraphs)
{
    VG_REQUIRE_GTK();
    const char kText[] = "Struck yellow black\nCentred paragraph\nRight\nplain";
    VGRichWindow a(true, false, kText);
    GtkWidget* v = a.View();
    // Black has the same channel values as an empty colour, so it tests that a background that is
    // set stays apart from none.
    const LGuiColorAlpha yellow(0xFF00, 0xFF00, 0), black(0, 0, 0);
    LCocoaEditViewImplSetStrikeOut(v, true, {0, 6});
    LCocoaEditViewImplSetBackColor(v, &yellow, {7, 6});
    LCocoaEditViewImplSetBackColor(v, &black, {14, 5});  // not the table's colour 0, which is none
    // Alignment belongs to the paragraph, so three letters of "Centred", which starts at 20, are
    // enough. "Right" starts at 38.
    LCocoaEditViewImplSetAlignmentX(v, 1, {20, 3});
    LCocoaEditViewImplSetFirstLineHeadIndent(v, 18, {20, 1});
    LCocoaEditViewImplSetParagraphSpaceBefore(v, 6, {20, 1});
    LCocoaEditViewImplSetParagraphSpaceAfter(v, 12, {20, 1});
    LCocoaEditViewImplSetAlignmentX(v, 2, {38, 1});
    const std::string rtf = a.RTF();
    // RTF measures paragraphs in twentieths of a point: 18 points give \fi360, 6 give \sb120 and
    // 12 give \sa240.
    for (const char* word : {"\\strike", "\\chcbpat", "\\qc", "\\fi360", "\\sb120", "\\sa240", "\\qr"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word << " in " << rtf;

    VGRichWindow b;
    GtkWidget* w = b.View();
    ASSERT_TRUE(LCocoaEditViewImplSetRTFText(w, rtf.c_str(), rtf.size()));
    EXPECT_EQ(b.Text(), kText);
    EXPECT_TRUE(LCocoaEditViewImplGetStrikeOutForRange(w, {0, 6}));
    EXPECT_FALSE(LCocoaEditViewImplGetStrikeOutForRange(w, {0, 7}));
    // A flag says whether a background exists, because the channel values alone can't tell black
    // from none.
    struct Back {
        LEditRange range;
        bool has;
        uint16_t red, green;
    };
    // The two entries without a background are the blank before "yellow" and the line break after
    // "black", so a run that spread by one character on either side would be caught.
    const Back backs[] = {{{7, 6}, true, 0xFF00, 0xFF00}, {{14, 5}, true, 0, 0}, {{6, 1}, false, 0, 0}, {{19, 1}, false, 0, 0}};
    for (const Back& c : backs) {
        SCOPED_TRACE(c.range.location);
        LGuiColorAlpha got;
        // Must hold before the channels are compared, as they mean something only when a
        // background was found.
        ASSERT_EQ(LCocoaEditViewImplGetBackColorForRange(w, c.range, got), c.has);
        if (c.has) {
            EXPECT_EQ(got.red, c.red);
            EXPECT_EQ(got.green, c.green);
            EXPECT_EQ(got.blue, 0);
        }
    }
    struct Paragraph {
        uint64_t at;
        int alignment;
        double indent, before, after;
    };
    // The fields are start, alignment, indent, space before and space after. The first and last
    // paragraphs expect zeros, which shows that the settings of the middle ones don't leak into
    // their neighbours.
    const Paragraph paragraphs[] = {{0, 0, 0, 0, 0}, {20, 1, 18, 6, 12}, {38, 2, 0, 0, 0}, {44, 0, 0, 0, 0}};
    for (const Paragraph& p : paragraphs) {
        SCOPED_TRACE(p.at);
        EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(w, {p.at, 1}), p.alignment);
        EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(w, {p.at, 1}), p.indent);
        EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceBefore(w, {p.at, 1}), p.before);
        EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(w, {p.at, 1}), p.after);
    }
    // Writing the loaded text again must give identical RTF, so repeated saving and loading
    // doesn't change the document.
    EXPECT_EQ(b.RTF(), rtf);
    EXPECT_FALSE(LCocoaEditViewImplCanUndo(w));

    // A text without them writes the words of the documents' dialect only.
    VGRichWindow c(true, false, "plain");
    // Bold makes sure that some formatting is written, so the words below are absent by choice and
    // not because the text has no formats at all.
    LCocoaEditViewImplSetBold(c.View(), true, {0, 2});
    // Short beginnings cover all forms of a word: "\q" matches \qc, \qr and \qj alike.
    for (const char* word : {"\\strike", "\\chcbpat", "\\q", "\\fi", "\\sb", "\\sa"})
        EXPECT_EQ(c.RTF().find(word), std::string::npos) << word << " in " << c.RTF();
}

TEST(EditView, RTFOfOtherProgramsGivesItsHighlightsAndParagraphs)
{
    VG_REQUIRE_GTK();
    VGRichWindow w;
    GtkWidget* v = w.View();
    // As word processors write them: groups, highlights, \pard and \plain resets, justified text.
    const std::string rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
        "\\pard\\qj\\fi-180\\sa100 a {\\highlight1 hi} b\\par"
        "\\pard\\qc\\cb1\\strike c\\plain d\\par"
        "\\pard e}";
    // The colour table starts with an empty entry, so index 1 is the red one. The blank after a
    // control word ends that word and is not text, which is why the first paragraph reads "a hi
    // b".
    ASSERT_TRUE(LCocoaEditViewImplSetRTFText(v, rtf.c_str(), rtf.size()));
    // The offsets below rest on this text: "hi" is at 2, "c" at 7, "d" at 8 and "e" at 10.
    ASSERT_EQ(w.Text(), "a hi b\ncd\ne");
    LGuiColorAlpha got;
    EXPECT_TRUE(LCocoaEditViewImplGetBackColorForRange(v, {2, 2}, got));
    // The table's 8-bit 255 is widened to 0xFF00.
    EXPECT_EQ(got.red, 0xFF00);
    EXPECT_FALSE(LCocoaEditViewImplGetBackColorForRange(v, {4, 2}, got));  // the group ended
    // The background set with \cb must work like the one set with \highlight.
    EXPECT_TRUE(LCocoaEditViewImplGetBackColorForRange(v, {7, 1}, got));
    EXPECT_TRUE(LCocoaEditViewImplGetStrikeOutForRange(v, {7, 1}));
    EXPECT_FALSE(LCocoaEditViewImplGetBackColorForRange(v, {8, 1}, got));  // \plain
    EXPECT_FALSE(LCocoaEditViewImplGetStrikeOutForRange(v, {8, 1}));
    GtkTextIter at;
    LCocoaEditViewImplIterAtUnits(v, 0, &at);
    const LEditParagraphStyle first = LEditStylesParagraphAt(v, &at);
    // Alignment 3 is justified. The lengths are in twentieths of a point, so \fi-180 is an indent
    // of -9 points, which hangs the first line to the left, and \sa100 is 5 points.
    EXPECT_EQ(first.alignment, 3);
    EXPECT_DOUBLE_EQ(first.indent, -9);
    EXPECT_DOUBLE_EQ(first.after, 5);
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {7, 1}), 1);
    // The last paragraph starts with \pard alone, so the centring before it must be gone.
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {10, 1}), 0);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(v, {10, 1}), 0);
}

TEST(EditView, BadRTFLeavesTextAndStylesUnchanged)
{
    VG_REQUIRE_GTK();
    VGRichWindow w(true, false, "kept");
    GtkWidget* v = w.View();
    LCocoaEditViewImplSetBold(v, true, {0, 2});
    // Setting bold may itself have been reported as a change, so the list is emptied before the
    // failing loads.
    w.ClearCommands();
    // Each input breaks the reader in a different way: groups nested 301 deep, a control word of
    // 40 letters, a hex escape that ends after one of its two digits, and a 23-digit number that
    // no 64-bit integer can hold.
    const std::string deep = "{\\rtf1 " + std::string(300, '{') + "x" + std::string(300, '}') + "}";
    const std::string longWord = "{\\rtf1 \\" + std::string(40, 'a') + " x}";
    const std::string cutEscape = "{\\rtf1 x\\'4";
    const std::string bigNumber = "{\\rtf1 \\fs12345678901234567890123 x}";
    for (const std::string& bad : {deep, longWord, cutEscape, bigNumber}) {
        SCOPED_TRACE(bad.substr(0, 40));
        // A failed load must leave no trace. For the cut escape that also means that the "x"
        // already read before the error must not reach the view.
        EXPECT_FALSE(LCocoaEditViewImplSetRTFText(v, bad.c_str(), bad.size()));
        EXPECT_EQ(w.Text(), "kept");
        EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {0, 2}));
    }
    EXPECT_FALSE(LCocoaEditViewImplSetRTFTextFromFile(v, "/nonexistent/vg-edit.rtf"));
    EXPECT_FALSE(LCocoaEditViewImplSetRTFTextFromFile(v, "/tmp"));  // a folder
    // The same bad document goes through the file function, to show that it fails there too when
    // the file itself can be read.
    const std::string path = VGWriteTemp(deep);
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(LCocoaEditViewImplSetRTFTextFromFile(v, path.c_str()));
    unlink(path.c_str());
    EXPECT_EQ(w.Text(), "kept");
    // The bold step can still be undone. A load that succeeds empties the undo history, so this
    // shows that the failed ones didn't touch it.
    EXPECT_TRUE(LCocoaEditViewImplCanUndo(v));
    EXPECT_EQ(w.Count(901), 0);
}

TEST(EditView, RTFFromFileAndBytesWithoutTerminator)
{
    VG_REQUIRE_GTK();
    VGRichWindow w;
    // RTF gives font sizes in half points, so \fs28 is 14 points.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs28 one \\b two\\b0\\par three}";
    const std::string path = VGWriteTemp(rtf);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(LCocoaEditViewImplSetRTFTextFromFile(w.View(), path.c_str()));
    // The file can go before the text is checked, since the view keeps nothing of it after the
    // load.
    unlink(path.c_str());
    EXPECT_EQ(w.Text(), "one two\nthree");
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(w.View(), {4, 3}));
    // "three" starts at 8, after the line break at 7, and must not take on the bold that \b0
    // ended.
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(w.View(), {8, 5}));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(w.View(), {8, 1}), 14);
    // Bytes given with a length need no NUL: the copy is cut at the length.
    const std::string more = rtf + "garbage that is never read";
    ASSERT_TRUE(LCocoaEditViewImplSetRTFText(w.View(), more.c_str(), rtf.size()));
    EXPECT_EQ(w.Text(), "one two\nthree");
}

TEST(EditView, RTFSetReportsUnderTheChangeRuleAndGetEmptiesTheString)
{
    VG_REQUIRE_GTK();
    const std::string rtf = "{\\rtf1 new}";
    // A row gives the kind of view, whether it has the focus and how many reports one load must
    // cause.
    struct Case {
        bool rich, focused;
        int reports;
    };
    // A rich view reports even without the focus, while a plain one reports only when focused.
    static const Case kCases[] = {{true, false, 1}, {false, false, 0}, {false, true, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.rich << c.focused);
        VGRichWindow w(c.rich);
        if (c.focused) w.Focus(w.View());
        // Emptied after the focus change, so that only what the load causes is counted.
        w.ClearCommands();
        ASSERT_TRUE(LCocoaEditViewImplSetRTFText(w.View(), rtf.c_str(), rtf.size()));
        EXPECT_EQ(w.Text(), "new");
        EXPECT_EQ(w.Count(901), c.reports);
    }
    VGRichWindow w(true, false, "x");
    LStringLongTemplate<char> out;
    // The string starts with other content to show that the result replaces it and is not added to
    // it.
    out = "left over";
    LCocoaEditViewImplGetRTFTextLong(w.View(), out);
    EXPECT_EQ(std::string(out.GetBuffer()).rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(std::string(out.GetBuffer()).find("left over"), std::string::npos);
}

TEST(EditView, DetectedLinksFollowTheText)
{
    VG_REQUIRE_GTK();
    struct Case {
        bool rich, links;
        const char* expected;
    };
    static const Case kCases[] = {{true, true, "http://www.example.org/a"}, {true, false, ""}, {false, true, ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.rich << c.links);
        VGRichWindow w(c.rich, c.links);
        w.Focus(w.View());
        // The address covers characters 4 to 20 and the full stop is at 21, so the checks below
        // probe the inside, the text before it, its last character and the one after.
        w.Type("see www.example.org/a. ok");
        EXPECT_EQ(w.Link(8), c.expected);
        EXPECT_EQ(w.Link(2), "");
        EXPECT_EQ(w.Link(20), c.expected);
        EXPECT_EQ(w.Link(21), "");  // the full stop belongs to the sentence
    }
    // The address runs from 3 up to, but not including, 27, which is the blank after it.
    VGRichWindow w(true, true, "go https://example.com/path now");
    EXPECT_EQ(w.Link(5), "https://example.com/path");
    EXPECT_EQ(w.Link(27), "");
    // Cutting the URL short shortens the link.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w.View()));
    GtkTextIter a, b;
    // Characters 22 to 26 are "/path". They are deleted straight in the buffer, so the link must
    // follow a change that was not typed.
    gtk_text_buffer_get_iter_at_offset(buffer, &a, 22);
    gtk_text_buffer_get_iter_at_offset(buffer, &b, 27);
    gtk_text_buffer_delete(buffer, &a, &b);
    EXPECT_EQ(w.Text(), "go https://example.com now");
    EXPECT_EQ(w.Link(5), "https://example.com");
    // Links survive RTF.
    const std::string rtf = w.RTF();
    // Detection is off in this view, so the link can only have come from the RTF.
    VGRichWindow other(true, false);
    ASSERT_TRUE(LCocoaEditViewImplSetRTFText(other.View(), rtf.c_str(), rtf.size()));
    EXPECT_EQ(other.Link(5), "https://example.com");
}

TEST(EditView, ClickOnALinkOpensItThroughTheOpener)
{
    VG_REQUIRE_GTK();
    // The former opener is kept and put back at the end, after the window is gone, so later tests
    // aren't left with the recording one.
    LHyperLinkURLOpener previous = LCocoaHyperLinkImplSetURLOpener(VGRecordOpen);
    gVGOpened.clear();
    gVGOpenCount = 0;
    {
        VGRichWindow w(true, true, "visit http://example.net today");
        // The click needs the text window and a layout, which are there only once the view is on
        // screen.
        VGTestWaitFor([&] { return gtk_widget_get_mapped(w.View()); }, 5000);
        // Character 2 is in "visit" and must open nothing, while character 10 is inside the
        // address, which starts at 6.
        w.ClickAt(2);
        EXPECT_EQ(gVGOpenCount, 0);
        w.ClickAt(10);
        EXPECT_EQ(gVGOpenCount, 1);
        EXPECT_EQ(gVGOpened, "http://example.net");
        // Only web and mail links open, whatever a document holds.
        const std::string rtf =
            "{\\rtf1{\\hltbl{file:///etc/passwd;}{mailto:a@example.org;}}\\hl-1 \\hl0 local\\hl-1  \\hl1 mail}";
        // The \hl number picks an entry of the link table, counted from 0, and -1 ends the link.
        // "local" therefore gets the file address and "mail", which starts at 6, the mail address.
        ASSERT_TRUE(LCocoaEditViewImplSetRTFText(w.View(), rtf.c_str(), rtf.size()));
        ASSERT_EQ(w.Text(), "local mail");
        // The link is kept and can be read back; it is refused only when it is to be opened, which
        // leaves the count at 1.
        EXPECT_EQ(w.Link(1), "file:///etc/passwd");
        EXPECT_FALSE(LCocoaEditViewImplOpenLinkAt(w.View(), 1));
        EXPECT_EQ(gVGOpenCount, 1);
        EXPECT_TRUE(LCocoaEditViewImplOpenLinkAt(w.View(), 7));
        EXPECT_EQ(gVGOpened, "mailto:a@example.org");
    }
    LCocoaHyperLinkImplSetURLOpener(previous);
}

TEST(EditView, SelectionLookWithAndWithoutFocusAndHidden)
{
    VG_REQUIRE_GTK();
    VGRichWindow w(true, false, "ab      cd");
    GtkWidget* v = w.View();
    VGTestWaitFor([&] { return gtk_widget_get_mapped(v) && gtk_widget_get_allocated_width(v) > 50; }, 5000);
    VGTestSettle();
    // The text has six blanks at 2 to 7. The box covers 3 to 5, so the sampled pixel in its middle
    // shows the ground with no part of a letter.
    const GdkRectangle box = VGCharBox(v, 3, 6);
    const int x = box.x + box.width / 2, y = box.y + box.height / 2;
    // The ground before anything is selected, which the later renderings are compared with.
    int plain;
    {
        VGRendering r(v);
        plain = r.Grey(x, y);
    }
    // Selects exactly the six blanks, so the sampled point is well inside the selection.
    LCocoaEditViewImplSetSelectedRange(v, {2, 6});
    LCocoaEditViewImplShowSelection(v, true, false);
    {
        VGRendering r(v);
        // Without the focus look the selection is a grey of about 170, with 2 levels allowed for
        // rounding.
        EXPECT_NEAR(r.Grey(x, y), 170, 2);
        EXPECT_NEAR(r.Channel(x, y, 2), 170, 2);
    }
    LCocoaEditViewImplShowSelection(v, true, true);
    {
        VGRendering r(v);
        // With the focus look the colour must differ both from the bare ground and from that grey.
        // No exact value is asked for.
        EXPECT_GT(std::abs(r.Grey(x, y) - plain), 20);
        EXPECT_GT(std::abs(r.Grey(x, y) - 170), 5);
    }
    LCocoaEditViewImplShowSelection(v, false, false);
    {
        VGRendering r(v);
        // Hiding must bring back exactly the first pixel value, although the range is still
        // selected.
        EXPECT_EQ(r.Grey(x, y), plain);
    }
}

TEST(EditView, DarkThemePaintsWhiteTextAndGreyWhenDisabled)
{
    // The body runs only where the helper says that it is in the dark child; elsewhere the test
    // ends here.
    if (!VGInDarkChild("VG_EDITVIEW_DARK")) return;
    VG_REQUIRE_GTK();
    VGRichWindow w(true, false, "MMMM");
    ASSERT_TRUE(w.window.IsDarkThemeOn());
    GtkWidget* v = w.View();
    // Large bold letters have strokes wide enough for pixels in the full text colour. Thin strokes
    // would be blended with the ground at their edges and never reach the extremes.
    LCocoaEditViewImplSetFontSize(v, 30, {0, 4});
    LCocoaEditViewImplSetBold(v, true, {0, 4});
    // Waits for the box to be wider than 60 pixels too, so it is measured after the new size has
    // been laid out.
    VGTestWaitFor([&] {
        return gtk_widget_get_mapped(v) && gtk_widget_get_allocated_width(v) > 200 && VGCharBox(v, 0, 4).width > 60;
    }, 5000);
    const GdkRectangle box = VGCharBox(v, 0, 4);
    int lightest, darkest;
    {
        VGRendering r(v);
        // The lightest pixel in the box stands for the text and the darkest for the ground, as the
        // text is the lighter of the two here.
        r.Extremes(box, lightest, darkest);
    }
    EXPECT_GE(lightest, 250);
    EXPECT_NEAR(darkest, 60, 2);  // the grey text area
    LCocoaEditViewImplSetEnabled(v, false);
    {
        VGRendering r(v);
        r.Extremes(box, lightest, darkest);
    }
    // Disabled text turns grey while the ground keeps its value.
    EXPECT_NEAR(lightest, 160, 3);
    EXPECT_NEAR(darkest, 60, 2);
    LCocoaEditViewImplSetEnabled(v, true);
    {
        VGRendering r(v);
        r.Extremes(box, lightest, darkest);
    }
    // Enabling the view must bring the white text back, so the grey is not left behind.
    EXPECT_GE(lightest, 250);
    // The scroll view paints dark as well.
    GtkWidget* scroll = gtk_widget_get_parent(v);
    EXPECT_TRUE(gtk_style_context_has_class(gtk_widget_get_style_context(scroll), "ldark"));
    GdkRGBA colour;
    gtk_style_context_get_color(gtk_widget_get_style_context(v), gtk_widget_get_state_flags(v), &colour);
    // The style's own text colour must be white as well, not only the painted pixels.
    EXPECT_NEAR(colour.red, 1, 1e-3);
}

TEST(EditView, DarkPaintingTurnedOnLaterByTheWindow)
{
    VG_REQUIRE_GTK();
    // This window starts out light, unlike the one in the test above, so the switch happens on a
    // view that has already been painted.
    VGRichWindow w(true, false, "MMMM");
    GtkWidget* v = w.View();
    LCocoaEditViewImplSetFontSize(v, 30, {0, 4});
    LCocoaEditViewImplSetBold(v, true, {0, 4});
    VGTestWaitFor([&] {
        return gtk_widget_get_mapped(v) && gtk_widget_get_allocated_width(v) > 200 && VGCharBox(v, 0, 4).width > 60;
    }, 5000);
    const GdkRectangle box = VGCharBox(v, 0, 4);
    int lightest, darkest;
    {
        VGRendering r(v);
        r.Extremes(box, lightest, darkest);
    }
    EXPECT_LT(darkest, 30);  // dark text on a light ground
    EXPECT_GT(lightest, 200);
    // A dialog built from a layout turns dark painting on for its controls afterwards.
    LCocoaWindowContentViewSetDarkBackground(w.window.hView, true);
    // Applies the dark look to the controls that exist already. The same box can be used again,
    // because only the colours change and not the layout.
    LDarkThemeInitChildControls(w.window.hView, true);
    {
        VGRendering r(v);
        r.Extremes(box, lightest, darkest);
    }
    EXPECT_GE(lightest, 250);
    EXPECT_NEAR(darkest, 60, 2);
    // Turning it off again for the controls must bring dark text back, which shows that the switch
    // works in both directions.
    LDarkThemeInitChildControls(w.window.hView, false);
    {
        VGRendering r(v);
        r.Extremes(box, lightest, darkest);
    }
    EXPECT_LT(darkest, 30);
}
