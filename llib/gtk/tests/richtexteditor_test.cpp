// The rich text editor: the key table, caret moves over lines and words, the typing format,
// clipboard round trips, input-method composition and the painted selection and caret.
#include "llib/gtk/richtexteditor.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/textmeasurement.h"
#include "llib/gtk/timers.h"
#include "llib/gui/rtf.h"

namespace {

// The three ids must differ, because HostWindow::Count tells the editor's messages apart by id
// alone.
constexpr int kCaretId = 7001;
constexpr int kTextId = 7002;
constexpr int kIMEPositionId = 7003;

// Keyboard positions beyond the shared ones (evdev scan codes).
enum : unsigned int {
    kEvdevTab = 15,
    kEvdevHome = 102,
    kEvdevUp = 103,
    kEvdevEnd = 107,
    kEvdevRight = 106,
};

// A window that records the ids its editor sends.
class HostWindow : public VGTestWindow, public LInterWinMessageHandler {
public:
    std::vector<int> ids;
    long lastData1 = 0, lastData2 = 0;

    // Each id is kept, but data1 and data2 only of the latest message, whatever its id. A test
    // that reads lastData1 must therefore do so right after the message it means.
    void EvInterWinMessage(int id, long data1, long data2) override
    {
        ids.push_back(id);
        lastData1 = data1;
        lastData2 = data2;
    }
    // Counts from the creation of the window on, as nothing clears ids. A second notification in
    // the same test is expected as 2, or as more than a number noted before.
    int Count(int id) const
    {
        int n = 0;
        for (int i : ids) n += i == id;
        return n;
    }
};

// A key handler that hands keys and composition to an editor, as the diagram view does.
class EditorKeys : public LKeyHandler {
public:
    explicit EditorKeys(LRichTextEditor& editor_) : editor(editor_) {}
    // The answer is stored as well as returned: EvChar looks at keyTaken to tell whether the
    // character belongs to a key the editor has already acted on.
    bool EvKeyDown(LKey key) override
    {
        keyTaken = editor.EvKeyDown(key);
        return keyTaken;
    }
    // The character of a key the editor took is not typed again; neither are the control
    // characters of Return, Tab and BackSpace.
    bool EvChar(const char* utf8) override
    {
        // The cast matters where char is signed: the first byte of a UTF-8 character such as 0xC3
        // would be negative there and pass for a control character. An empty string stops here
        // too, since its first byte is 0.
        if (keyTaken || static_cast<unsigned char>(utf8[0]) < 0x20 || utf8[0] == 0x7F) return false;
        editor.AddString(utf8);
        return true;
    }
    bool IMEControlHasFocus() override { return true; }
    void EvIMEChanged(const LKeyIMEEventData& data) override { editor.EvIMEChanged(data); }
    using LKeyHandler::EvKeyDown;

    LRichTextEditor& editor;
    bool keyTaken = false;
};

// Here state means the modifiers that were down before the event, as GDK reports them. Pressing
// Ctrl itself therefore takes 0, and releasing it still takes GDK_CONTROL_MASK.
bool Press(LKeyHandler& handler, unsigned int evdev, unsigned int state)
{
    VGTestKeyEvent event(GDK_KEY_PRESS, evdev, state);
    return handler.HandleKeyPress(event.key());
}

void Release(LKeyHandler& handler, unsigned int evdev, unsigned int state)
{
    VGTestKeyEvent event(GDK_KEY_RELEASE, evdev, state);
    (void)handler.HandleKeyRelease(event.key());
}

void Tap(LKeyHandler& handler, unsigned int evdev, unsigned int state = 0)
{
    (void)Press(handler, evdev, state);
    Release(handler, evdev, state);
}

// Tests that press keys by position expect the characters of a US keyboard. Two positions serve as
// a probe: a French layout gives 'q' at the first, a German one gives '-' at the second.
bool UsLayout()
{
    return VGTestKeyTranslate(kEvdevA, 0) == 'a' && VGTestKeyTranslate(kEvdevSlash, 0) == '/';
}

LKey Char(unsigned int ch, unsigned int modifiers = 0)
{
    return LKey(ch | modifiers, false);
}

LKey Special(unsigned int virtualKey, unsigned int modifiers = 0)
{
    return LKey(LKeySpecial(virtualKey) | modifiers, false);
}

std::string Text(const LRichTextArea& area)
{
    return area.text.text.GetBuffer();
}

// A second editor holding "[]" with the caret between the brackets, to paste into.
struct PasteTarget {
    // Declared before the editor, which is given its address. Members are destroyed in reverse
    // order, so the editor also goes before the area it points to.
    LRichTextArea area;
    LRichTextEditor editor{&area};
    PasteTarget()
    {
        area.horizontalAlignment = LAlignmentXLeft;
        editor.boxRight = 200;
        editor.boxBottom = 100;
        editor.AddString("[]");
        // Set by hand, since typing "[]" leaves the caret behind the closing bracket. With a
        // bracket on either side, a test can see whether a pasted format or link spreads to its
        // neighbours.
        editor.caret = 1;
    }
};

// Each test gets a fresh area, editor and host. The host is not connected until a test calls
// AttachHost, so the other tests run the editor without one.
class RichTextEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests need no display
        // check of their own.
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
        LTextMeasurementInstall();
        // The area was made before the measurer was installed.
        area.measurer = GetDefaultMeasurer();
        area.layoutStale = true;
        area.horizontalAlignment = LAlignmentXLeft;
        area.verticalAlignment = LAlignmentYTop;
        // The box is 200 by 100 units and starts away from the origin, so that mixing up
        // coordinates of the box and of the area gives a wrong result instead of passing by
        // chance.
        editor.boxLeft = 2;
        editor.boxTop = 3;
        editor.boxRight = 2 + 200;
        editor.boxBottom = 3 + 100;
    }

    // Replaces the whole text in the area itself, not through the editor, so the host's text count
    // stays as it was. Caret and anchor are reset because old offsets could lie beyond the new
    // text, and the layout is made at once for tests that read lines or positions. Set caret and
    // anchor after this call, not before.
    void SetText(const char* text)
    {
        area.AlterText(0, area.GetStringLength(), text);
        editor.caret = 0;
        editor.anchor = LRichTextEditor::kNoAnchor;
        area.FindSegments(editor.boxRight - editor.boxLeft, editor.boxBottom - editor.boxTop);
    }

    // A point on the caret position before pos, in the editor's coordinates.
    LPointTemplate<float> PointAt(uint64_t pos)
    {
        // The text may have changed since the last layout, and FindPosition has to answer for the
        // present one.
        area.FindSegments(editor.boxRight - editor.boxLeft, editor.boxBottom - editor.boxTop);
        const LPointTemplate<float> p = area.FindPosition(pos);
        // Moves from area to editor coordinates and a little off the exact position, right and up,
        // so that the hit does not hang on a boundary. With p at (10, 5) and the box at (2, 3) the
        // point is (12.01, 7.5).
        return LPointTemplate<float>(editor.boxLeft + p.x + 0.01f, editor.boxTop + p.y - 0.5f);
    }

    void AttachHost()
    {
        host.Open();
        host.HandleInterWinMessage(host, 0);
        editor.host = &host;
        editor.caretChangedId = kCaretId;
        editor.textChangedId = kTextId;
        editor.imePositionChangedId = kIMEPositionId;
    }

    LRichTextArea area;
    LRichTextEditor editor{&area};
    HostWindow host;
};

// One key press with the state before and after it. Offsets count bytes of UTF-8, not characters,
// and kNoAnchor means that nothing is selected. With handled false, EvKeyDown must refuse the key,
// and the rows then expect text, caret and anchor unchanged.
struct KeyCase {
    const char* name;
    const char* text;
    uint64_t caret;
    uint64_t anchor;
    LKey key;
    bool handled;
    const char* expectedText;
    uint64_t expectedCaret;
    uint64_t expectedAnchor;
};

}  // namespace

TEST_F(RichTextEditorTest, KeyTable)
{
    const uint64_t none = LRichTextEditor::kNoAnchor;
    // kLVKDelete is the Backspace key here and kLVKForwardDelete the Delete key. In "caf\xC3\xA9!"
    // the accented letter takes bytes 3 and 4, so Backspace at 5 removes both and leaves the caret
    // at 3. The anchor may lie on either side of the caret: with 4 and 1 in "abcdef" the bytes 1
    // to 3 go, and the caret ends at 1, the lower end.
    const KeyCase cases[] = {
        {"blank", "ab", 1, none, Char(' '), true, "a b", 2, none},
        {"Return", "ab", 1, none, Special(kLVKReturn), true, "a\nb", 2, none},
        {"Tab is five blanks", "ab", 2, none, Special(kLVKTab), true, "ab     ", 7, none},
        {"Backspace at 0", "ab", 0, none, Special(kLVKDelete), true, "ab", 0, none},
        {"Backspace over a two-byte character", "caf\xC3\xA9!", 5, none, Special(kLVKDelete), true, "caf!", 3,
         none},
        {"Backspace removes the selection only", "abcdef", 4, 1, Special(kLVKDelete), true, "aef", 1, none},
        {"forward Delete at the end", "ab", 2, none, Special(kLVKForwardDelete), true, "ab", 2, none},
        {"forward Delete", "ab", 0, none, Special(kLVKForwardDelete), true, "b", 0, none},
        {"typing replaces the selection", "abcd", 1, 3, Char(' '), true, "a d", 2, none},
        {"Left over a two-byte character", "caf\xC3\xA9", 5, none, Special(kLVKLeftArrow), true, "caf\xC3\xA9", 3,
         none},
        {"Right over a two-byte character", "caf\xC3\xA9", 3, none, Special(kLVKRightArrow), true, "caf\xC3\xA9", 5,
         none},
        {"Left at 0", "ab", 0, none, Special(kLVKLeftArrow), true, "ab", 0, none},
        {"Right at the end", "ab", 2, none, Special(kLVKRightArrow), true, "ab", 2, none},
        {"Shift+Left extends", "abc", 2, none, Special(kLVKLeftArrow, kLKeyShift), true, "abc", 1, 2},
        {"Left drops the selection", "abc", 2, 0, Special(kLVKLeftArrow), true, "abc", 1, none},
        {"Ctrl+A selects all", "abc", 1, none, Char('A', kLKeyCommand), true, "abc", 3, 0},
        {"Ctrl+Home", "abc", 2, none, Special(kLVKHome, kLKeyCommand), true, "abc", 0, none},
        {"Ctrl+Shift+End", "abc", 1, none, Special(kLVKEnd, kLKeyCommand | kLKeyShift), true, "abc", 3, 1},
        {"a letter is left to the host", "ab", 1, none, Char('Q'), false, "ab", 1, none},
        {"Alt+Left is not ours", "ab", 1, none, Special(kLVKLeftArrow, kLKeyOption), false, "ab", 1, none},
        {"Ctrl+Up is not ours", "ab", 1, none, Special(kLVKUpArrow, kLKeyCommand), false, "ab", 1, none},
        {"Escape is not ours", "ab", 1, none, Special(kLVKEscape), false, "ab", 1, none},
    };
    for (const KeyCase& c : cases) {
        // The rows share one editor, so a failure is reported with the name of its row.
        SCOPED_TRACE(c.name);
        SetText(c.text);
        editor.caret = c.caret;
        editor.anchor = c.anchor;
        EXPECT_EQ(editor.EvKeyDown(c.key), c.handled);
        EXPECT_EQ(Text(area), c.expectedText);
        EXPECT_EQ(editor.caret, c.expectedCaret);
        EXPECT_EQ(editor.anchor, c.expectedAnchor);
    }
}

TEST_F(RichTextEditorTest, BlankWhileComposingIsLeftToTheInputMethod)
{
    SetText("ab");
    // Set directly, without an input method. The same blank is taken and typed in the key table;
    // with this flag set the editor must refuse it, so that the blank can confirm the composition.
    editor.composing = true;
    EXPECT_FALSE(editor.EvKeyDown(Char(' ')));
    EXPECT_EQ(Text(area), "ab");
}

TEST_F(RichTextEditorTest, BackspaceAtStartStillNotifies)
{
    AttachHost();
    SetText("ab");
    EXPECT_EQ(editor.DeleteText(true), 0u);
    // One message of each kind is sent although the text stays the same, so a host cannot take the
    // text message as proof of a difference.
    EXPECT_EQ(host.Count(kTextId), 1);
    EXPECT_EQ(host.Count(kCaretId), 1);
    EXPECT_EQ(Text(area), "ab");
}

TEST_F(RichTextEditorTest, WordMovesCrossFormatChangesInsideWords)
{
    // "two" with its second half bold: the format change is no word boundary.
    SetText("one two\nsix");
    // Bytes 5 and 6 become bold while the word runs from 4 to 6, which puts a format change in the
    // middle of it.
    area.SetBold(true, 5, 7);
    // The words start at 0, 4 and 8, the newline is byte 7 and the text ends at 11. Going left
    // skips blanks or a newline and then the word: 8 leads to 4. Going right skips the word and
    // the blank after it, 0 to 4, but stops before a newline, 4 to 7; from there it passes the
    // newline and the last word, 7 to 11. At the end the key is still taken, though the caret
    // stays.
    struct Case {
        uint64_t from;
        bool left;
        uint64_t expected;
    } const cases[] = {
        {7, true, 4}, {6, true, 4}, {4, true, 0}, {2, true, 0}, {9, true, 8}, {8, true, 4},
        {4, false, 7}, {0, false, 4}, {7, false, 11}, {11, false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.left ? " left" : " right"));
        editor.caret = c.from;
        editor.anchor = LRichTextEditor::kNoAnchor;
        EXPECT_TRUE(editor.EvKeyDown(Special(c.left ? kLVKLeftArrow : kLVKRightArrow, kLKeyCommand)));
        EXPECT_EQ(editor.caret, c.expected);
    }
    editor.caret = 7;
    // With Shift the old caret position, 7, becomes the anchor, since nothing was selected before.
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKLeftArrow, kLKeyCommand | kLKeyShift)));
    EXPECT_EQ(editor.caret, 4u);
    EXPECT_EQ(editor.anchor, 7u);
}

TEST_F(RichTextEditorTest, HomeEndUpAndDownFollowLines)
{
    // The lines start at 0, 6 and 13, with newlines at 5 and 12. End on the middle line therefore
    // gives 12, the place before the newline, not 13.
    SetText("first\nsecond\nthird");
    editor.caret = 9;  // inside "second"
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKHome)));
    EXPECT_EQ(editor.caret, 6u);
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKEnd, kLKeyShift)));
    EXPECT_EQ(editor.caret, 12u);
    EXPECT_EQ(editor.anchor, 6u);

    // Down from the start of "second" lands at the start of "third", Up goes back.
    editor.anchor = LRichTextEditor::kNoAnchor;
    editor.caret = 6;
    // The caret is already at the start of its line. The key is pressed so that the editor
    // remembers the x of this place: setting caret by hand does not do that, and Down and Up go by
    // the remembered x.
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKHome)));
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKDownArrow)));
    EXPECT_EQ(editor.caret, 13u);
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKUpArrow)));
    EXPECT_EQ(editor.caret, 6u);
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKUpArrow)));
    EXPECT_EQ(editor.caret, 0u);
    // On the first line Up leaves the caret where it is, on the last line Down does.
    editor.caret = 3;
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKUpArrow)));
    EXPECT_EQ(editor.caret, 3u);
    editor.caret = 15;
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKRightArrow)));  // remembers its x
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKDownArrow)));
    EXPECT_EQ(editor.caret, 16u);
    // The remembered x carries the caret to the same column of a line above.
    EXPECT_TRUE(editor.EvKeyDown(Special(kLVKUpArrow)));
    // Only a range is checked, because the same x need not fall on the same character count when
    // letters differ in width. Up from 16 must land inside "second", on neither of its ends.
    EXPECT_GT(editor.caret, 6u);
    EXPECT_LT(editor.caret, 12u);
}

TEST_F(RichTextEditorTest, ChosenBoldAppliesToTypedTextUntilTheCaretMoves)
{
    SetText("ab cd");
    editor.caret = 2;
    LFormattedTextStateIndependent bold;
    bold.bold = 1;
    LFormattedTextStateChange change;
    // The state carries the values, the change says which of them to apply. Only bold is flagged
    // here.
    change.bold = true;
    editor.SetSelectionFont(bold, change);
    EXPECT_EQ(area.GetStateIndependent(1).bold, 0) << "nothing selected: the text keeps its format";
    EXPECT_EQ(editor.GetSelectionFont().bold, 1) << "the toolbar shows the chosen format";

    // A click on the same place keeps the choice.
    editor.EvLButtonDown(PointAt(2));
    // Guards the rest of the test: had the click landed elsewhere, the choice would rightly be
    // gone and the bold checks below would mislead.
    ASSERT_EQ(editor.caret, 2u);
    editor.AddString("XY");
    EXPECT_EQ(Text(area), "abXY cd");
    EXPECT_EQ(area.GetStateIndependent(2).bold, 1);
    EXPECT_EQ(area.GetStateIndependent(3).bold, 1);
    EXPECT_EQ(area.GetStateIndependent(1).bold, 0);
    EXPECT_EQ(area.GetStateIndependent(5).bold, 0);

    // Chosen again, then a click elsewhere: the choice is dropped.
    SetText("ab cd");
    editor.caret = 2;
    editor.SetSelectionFont(bold, change);
    editor.EvLButtonDown(PointAt(4));
    ASSERT_EQ(editor.caret, 4u);
    // The letter goes in at 4, giving "ab cZd", and takes no bold from the choice made at 2.
    editor.AddString("Z");
    EXPECT_EQ(Text(area), "ab cZd");
    EXPECT_EQ(area.GetStateIndependent(4).bold, 0);
}

TEST_F(RichTextEditorTest, SelectionFontFormatsTheRangeAndNotifies)
{
    AttachHost();
    SetText("hello world");
    editor.anchor = 6;
    editor.caret = 11;
    LFormattedTextStateIndependent state;
    state.italic = 1;
    state.size = 36;
    LFormattedTextStateChange change;
    change.italic = true;
    change.size = true;
    editor.SetSelectionFont(state, change);
    EXPECT_EQ(area.GetStateIndependent(7).italic, 1);
    EXPECT_EQ(area.GetStateIndependent(7).size, 36);
    EXPECT_EQ(area.GetStateIndependent(2).italic, 0);
    // Two attributes changed in one call give one text message, not two.
    EXPECT_EQ(host.Count(kTextId), 1);
    EXPECT_EQ(editor.GetSelectionFont().italic, 1);

    // Alignment goes to the whole area.
    LFormattedTextStateChange align;
    align.alignmentX = true;
    state.alignmentX = LAlignmentXRight;
    editor.SetSelectionFont(state, align);
    EXPECT_EQ(area.horizontalAlignment, LAlignmentXRight);
    EXPECT_EQ(host.Count(kTextId), 2);
}

TEST_F(RichTextEditorTest, CopyAndPasteThroughTheClipboard)
{
    // The clipboard belongs to the whole display, so the lock is held until the test ends. Another
    // program or test writing to it in between would change what is read back.
    VGTestClipboardLock clipboardLock;
    ASSERT_TRUE(clipboardLock.locked());
    SetText("plain bold end");
    area.SetBold(true, 6, 10);
    editor.anchor = 6;
    editor.caret = 10;
    ASSERT_TRUE(editor.EvKeyDown(Char('C', kLKeyCommand)));
    // Polls until the RTF is on offer instead of reading straight after the key, so the reads
    // below do not depend on how quickly the clipboard takes the copy.
    ASSERT_TRUE(VGTestWaitFor([] { return LClipboard::HasRTF(); }, 5000));
    LStringLongTemplate<char> text;
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_STREQ(text.GetBuffer(), "bold");

    // RTF keeps the format.
    PasteTarget paste;
    LRichTextArea& target = paste.area;
    LRichTextEditor& pasteInto = paste.editor;
    ASSERT_TRUE(pasteInto.EvKeyDown(Char('V', kLKeyCommand)));
    EXPECT_EQ(Text(target), "[bold]");
    // The paste began at 1 and added four bytes, so the caret stands at 5, before the closing
    // bracket.
    EXPECT_EQ(pasteInto.caret, 5u);
    EXPECT_EQ(target.GetStateIndependent(2).bold, 1);
    EXPECT_EQ(target.GetStateIndependent(0).bold, 0);

    // Plain text pastes the characters only.
    pasteInto.caret = 6;
    pasteInto.PastePlainText();
    EXPECT_EQ(Text(target), "[bold]bold");
    EXPECT_EQ(target.GetStateIndependent(7).bold, 0);

    // Cut copies, then removes.
    editor.anchor = 0;
    editor.caret = 5;
    ASSERT_TRUE(editor.EvKeyDown(Char('X', kLKeyCommand)));
    EXPECT_EQ(Text(area), " bold end");
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_STREQ(text.GetBuffer(), "plain");

    // Copy with nothing selected leaves the clipboard alone.
    editor.anchor = LRichTextEditor::kNoAnchor;
    editor.Copy();
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_STREQ(text.GetBuffer(), "plain");
}

// The copy is RTF that other programs read (a link as a field, no hyperlink words), and a paste
// back keeps the link.
TEST_F(RichTextEditorTest, CopyAndPasteKeepsLinks)
{
    VGTestClipboardLock clipboardLock;
    ASSERT_TRUE(clipboardLock.locked());
    SetText("see site now");
    area.SetHyperlinkURL("https://example.org/x?a=1", 4, 8);
    editor.anchor = 0;
    editor.caret = 12;
    ASSERT_TRUE(editor.EvKeyDown(Char('C', kLKeyCommand)));
    ASSERT_TRUE(VGTestWaitFor([] { return LClipboard::HasRTF(); }, 5000));
    LStringLongTemplate<char> rtf;
    ASSERT_TRUE(LClipboard::PasteRTF(rtf));
    const std::string copied = rtf.GetBuffer();
    // The search is for a prefix, so it finds any control word that starts with these letters. The
    // link must show up as a HYPERLINK field instead.
    EXPECT_EQ(copied.find("\\hl"), std::string::npos) << copied;
    EXPECT_NE(copied.find("HYPERLINK \"https://example.org/x?a=1\""), std::string::npos) << copied;

    PasteTarget paste;
    LRichTextArea& target = paste.area;
    LRichTextEditor& pasteInto = paste.editor;
    ASSERT_TRUE(pasteInto.EvKeyDown(Char('V', kLKeyCommand)));
    EXPECT_EQ(Text(target), "[see site now]");
    // The paste starts behind the bracket, which moves the link from bytes 4 to 7 to bytes 5 to 8.
    // Byte 7 lies inside it; 2, 11 and 13 are text before it, text after it and the closing
    // bracket.
    EXPECT_STREQ(target.GetStateIndependent(7).hyperlinkURL, "https://example.org/x?a=1");
    EXPECT_STREQ(target.GetStateIndependent(2).hyperlinkURL, "");
    EXPECT_STREQ(target.GetStateIndependent(11).hyperlinkURL, "");
    EXPECT_STREQ(target.GetStateIndependent(13).hyperlinkURL, "");
}

// A copied text without links pasted inside a link stays out of it; the link keeps both ends.
// A copied text without links pasted at the end of a link or inside it stays out of the link
// ("L" marks a linked byte).
TEST_F(RichTextEditorTest, PasteIntoALinkDoesNotExtendIt)
{
    VGTestClipboardLock clipboardLock;
    ASSERT_TRUE(clipboardLock.locked());
    PasteTarget source;
    // Selects both brackets, so what is copied is "[]" without any link.
    source.editor.anchor = 0;
    source.editor.caret = 2;
    ASSERT_TRUE(source.editor.EvKeyDown(Char('C', kLKeyCommand)));
    ASSERT_TRUE(VGTestWaitFor([] { return LClipboard::HasRTF(); }, 5000));
    // The address covers bytes 4 to 18, so caret 19 is just behind its end and caret 10 lies after
    // its first six bytes. The links string has one character for each byte of the text after the
    // paste.
    const struct {
        uint64_t caret;
        const char* text;
        const char* links;
    } cases[] = {
        {19, "see www.example.com[] now", "....LLLLLLLLLLLLLLL......"},
        {10, "see www.ex[]ample.com now", "....LLLLLL..LLLLLLLLL...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No SetHyperlinkURL is called: the area itself links an address written in the text.
        SetText("see www.example.com now");
        editor.caret = c.caret;
        ASSERT_TRUE(editor.EvKeyDown(Char('V', kLKeyCommand)));
        EXPECT_EQ(Text(area), c.text);
        // Lays the text out again before the links are read, so that they are those of the text
        // after the paste.
        area.FindSegments(editor.boxRight - editor.boxLeft, editor.boxBottom - editor.boxTop);
        std::string links;
        for (uint64_t i = 0; i < area.GetStringLength(); ++i) links += area.GetStateIndependent(i).hyperlinkURL[0] ? 'L' : '.';
        EXPECT_EQ(links, c.links);
    }
}

TEST_F(RichTextEditorTest, PasteOfPlainTextOnly)
{
    VGTestClipboardLock clipboardLock;
    ASSERT_TRUE(clipboardLock.locked());
    LClipboard copy;
    copy.StartCopyOperation();
    LClipboardRenderText("one\ntwo");
    // Makes sure that Paste has no RTF to choose and must take the plain text. The newline stays
    // one byte, so the caret moves by seven, from 1 to 8.
    ASSERT_FALSE(LClipboard::HasRTF());
    SetText("<>");
    editor.caret = 1;
    editor.Paste();
    EXPECT_EQ(Text(area), "<one\ntwo>");
    EXPECT_EQ(editor.caret, 8u);
}

TEST_F(RichTextEditorTest, CompositionEventsReplaceTheirRange)
{
    AttachHost();
    SetText("xy");
    editor.caret = 1;
    editor.anchor = LRichTextEditor::kNoAnchor;
    // Builds one input-method event and hands it straight to the editor. A clause update describes
    // the composition as it stands when send is called, so it has to follow the change that set
    // its text.
    auto send = [&](int32_t kind, const char* text, bool final = false) {
        LKeyIMEEventData event;
        event.nKind = kind;
        snprintf(event.text, sizeof event.text, "%s", text);
        event.nTextLength = int32_t(strlen(text));
        event.bFinal = final;
        if (kind == LKeyIMEEventData::kClauseUpdate) {
            // The entries are borders counted from the start of the composition, so two of them
            // enclose a single clause. After "u4" at 1 to 3 they are 0 and 2.
            event.pClauses = new int64_t[2]{0, int64_t(editor.compositionEnd - editor.compositionStart)};
            event.nClauseCount = 2;
        }
        editor.EvIMEChanged(event);
    };
    send(LKeyIMEEventData::kCompositionStart, "");
    send(LKeyIMEEventData::kCompositionChange, "u");
    send(LKeyIMEEventData::kCompositionChange, "u4");
    send(LKeyIMEEventData::kClauseUpdate, "");
    // Each change replaces the text of the one before: "u" stood at 1 to 2 and "u4" took its
    // place, so no "uu4" builds up.
    EXPECT_EQ(Text(area), "xu4y");
    EXPECT_TRUE(editor.composing);
    EXPECT_EQ(editor.compositionStart, 1);
    EXPECT_EQ(editor.compositionEnd, 3);
    EXPECT_EQ(editor.caret, 3u);
    ASSERT_EQ(editor.clauseCount, 2u);

    // Painting while composing reports where the candidate window goes.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    LPaintContext context;
    context.cg = cairo_create(surface);
    editor.Paint(context);
    EXPECT_EQ(host.Count(kIMEPositionId), 1);
    // Holds because the position message was the last one sent; the host keeps the data of the
    // latest message only.
    EXPECT_EQ(host.lastData1, editor.imeWindowX);
    editor.Paint(context);
    EXPECT_EQ(host.Count(kIMEPositionId), 1) << "an unchanged position is not sent again";
    cairo_destroy(context.cg);
    cairo_surface_destroy(surface);

    send(LKeyIMEEventData::kCompositionEnd, "A", true);
    // A second end without text must not remove the "A" that the first one committed.
    send(LKeyIMEEventData::kCompositionEnd, "");
    EXPECT_EQ(Text(area), "xAy");
    EXPECT_EQ(editor.caret, 2u);
    EXPECT_FALSE(editor.composing);
    EXPECT_EQ(editor.compositionStart, -1);

    // A composition over a selection first removes it.
    editor.anchor = 0;
    editor.caret = 3;
    send(LKeyIMEEventData::kCompositionStart, "");
    // The selected text goes as soon as the composition starts, before any of its text has
    // arrived.
    EXPECT_EQ(Text(area), "");
    send(LKeyIMEEventData::kCompositionChange, "k", true);
    EXPECT_EQ(Text(area), "k");
    // A change marked final ends the composition by itself, without an end event.
    EXPECT_FALSE(editor.composing);
}

TEST_F(RichTextEditorTest, SimpleInputMethodCompositionThroughTheKeyHandler)
{
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    SetText("[]");
    editor.caret = 1;
    LFormattedTextStateIndependent bold;
    bold.bold = 1;
    LFormattedTextStateChange change;
    change.bold = true;
    editor.SetSelectionFont(bold, change);

    EditorKeys keys(editor);
    GtkIMContext* simple = gtk_im_context_simple_new();
    keys.SetIMContext(simple);
    // Gives up the test's own reference. The handler must hold one of its own for the keys pressed
    // below.
    g_object_unref(simple);
    // Ctrl+Shift+U, 4, 1, space: the code point entry of the simple input method.
    (void)Press(keys, kEvdevCtrlL, 0);
    (void)Press(keys, kEvdevShiftL, GDK_CONTROL_MASK);
    EXPECT_TRUE(Press(keys, kEvdevU, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    Release(keys, kEvdevU, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    Release(keys, kEvdevShiftL, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    Release(keys, kEvdevCtrlL, GDK_CONTROL_MASK);
    Tap(keys, kEvdev4);
    EXPECT_TRUE(editor.composing);
    EXPECT_EQ(Text(area), "[u4]");
    Tap(keys, kEvdev1);
    EXPECT_EQ(Text(area), "[u41]");
    // The editor refuses the blank while composing, so the key reaches the input method. That
    // turns hexadecimal 41 into "A", and no blank is typed.
    EXPECT_TRUE(Press(keys, kEvdevSpace, 0)) << "the blank confirms the composition";
    Release(keys, kEvdevSpace, 0);
    EXPECT_FALSE(editor.composing);
    EXPECT_EQ(Text(area), "[A]");
    EXPECT_EQ(editor.caret, 2u);
    EXPECT_EQ(area.GetStateIndependent(1).bold, 1) << "the chosen format reaches the committed text";
    EXPECT_EQ(area.GetStateIndependent(2).bold, 0);
}

TEST_F(RichTextEditorTest, KeysThroughTheKeyHandler)
{
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    SetText("abc def");
    EditorKeys keys(editor);
    Tap(keys, kEvdevEnd);
    EXPECT_EQ(editor.caret, 7u);
    Tap(keys, kEvdevLeft, GDK_CONTROL_MASK);
    EXPECT_EQ(editor.caret, 4u);
    Tap(keys, kEvdevRight, GDK_SHIFT_MASK);
    EXPECT_EQ(editor.anchor, 4u);
    EXPECT_EQ(editor.caret, 5u);
    Tap(keys, kEvdevBackSpace);
    // Shift+Right had selected the "d" at 4, so Backspace removes just that and leaves the caret
    // at 4.
    EXPECT_EQ(Text(area), "abc ef");
    Tap(keys, kEvdevTab);
    EXPECT_EQ(Text(area), "abc      ef");
    Tap(keys, kEvdevA);
    Tap(keys, kEvdevSpace);
    // The six blanks are the one already there and five from Tab. The space bar adds a single
    // blank after the "a", because EvChar skips the character of a key the editor has taken.
    EXPECT_EQ(Text(area), std::string("abc") + std::string(6, ' ') + "a ef") << "a letter is typed by the host, the blank by the editor";
    Tap(keys, kEvdevHome);
    EXPECT_EQ(editor.caret, 0u);
    Tap(keys, kEvdevA, GDK_CONTROL_MASK);
    EXPECT_EQ(editor.anchor, 0u);
    EXPECT_EQ(editor.caret, area.GetStringLength());
    Tap(keys, kEvdevDelete);
    EXPECT_EQ(Text(area), "");
    Tap(keys, kEvdevReturn);
    // One newline only: the editor inserts it on the key, and EvChar turns down the control
    // character of Return.
    EXPECT_EQ(Text(area), "\n");
    Tap(keys, kEvdevUp);
    EXPECT_EQ(editor.caret, 0u);
}

TEST_F(RichTextEditorTest, PaintsOneRectanglePerSelectedLine)
{
    // Drawing units are millimetres: paint at 8 device pixels per unit.
    SetText("aaaa\nbbbbbbbbbbbb\ncc");
    editor.active = false;
    editor.anchor = 2;
    // The selection runs from the middle of the first line over the newlines at 4 and 17 to
    // between the two letters of the last line.
    editor.caret = 19;
    const int width = 1700, height = 300;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cg = cairo_create(surface);
    // A new surface starts out black, and each probe would then read as grey.
    cairo_set_source_rgb(cg, 1, 1, 1);
    cairo_paint(cg);
    // The 1700 by 300 pixels now show 212.5 by 37.5 units, which covers the box to its right edge
    // at 202.
    cairo_scale(cg, 8, 8);
    LPaintContext context;
    context.cg = cg;
    editor.Paint(context);
    // Cairo may still hold back drawing; it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Takes a point in drawing units. The lowest byte of an RGB24 pixel is its blue part, 0xFF on
    // the white ground, so anything darker than 0xF0 counts as painted. A point off the picture
    // counts as not painted.
    auto grey = [&](float x, float y) {
        const int px = int(x * 8), py = int(y * 8);
        if (px < 0 || py < 0 || px >= width || py >= height) return false;
        const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
        return (pixel & 0xFF) < 0xF0;
    };
    // The code below indexes three lines, and a wrapped line would shift their numbers.
    ASSERT_EQ(area.lineCount, 3u);
    const float left = editor.boxLeft;
    const float top = editor.boxTop;
    const LRichTextAreaLine* lines = area.lines;
    auto middle = [&](int line) { return top + (line ? lines[line - 1].bottom : 0) + (lines[line].bottom - (line ? lines[line - 1].bottom : 0)) / 2; };
    const float startX = left + area.FindPosition(2).x;
    const float endX = left + area.FindPosition(19).x;
    // First line: from the start of the selection to the end of the line.
    EXPECT_FALSE(grey(startX - 0.3f, middle(0)));
    EXPECT_TRUE(grey(startX + 0.3f, middle(0)));
    EXPECT_TRUE(grey(left + lines[0].width - 0.3f, middle(0)));
    EXPECT_FALSE(grey(left + lines[0].width + 0.3f, middle(0)));
    // Middle line: its whole width, no more.
    EXPECT_TRUE(grey(left + 0.3f, middle(1)));
    EXPECT_TRUE(grey(left + lines[1].width - 0.3f, middle(1)));
    EXPECT_FALSE(grey(left + lines[1].width + 0.3f, middle(1)));
    // Last line: from its start to the end of the selection.
    EXPECT_TRUE(grey(left + 0.3f, middle(2)));
    EXPECT_TRUE(grey(endX - 0.3f, middle(2)));
    EXPECT_FALSE(grey(endX + 0.3f, middle(2)));
    EXPECT_FALSE(grey(left - 0.3f, middle(1))) << "nothing left of the box";
    EXPECT_EQ(context.transformStack, nullptr) << "the vertical offset is undone";
    cairo_destroy(cg);
    cairo_surface_destroy(surface);
}

TEST_F(RichTextEditorTest, CaretStaysTwoDevicePixelsWideAtAnyZoom)
{
    SetText("abc");
    editor.caret = 1;
    // A caret with a width fixed in drawing units would be six times as wide in the second round
    // and break the upper limit of 3.
    for (double zoom : {1.0, 6.0}) {
        SCOPED_TRACE(zoom);
        const int width = 400, height = 200;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cg = cairo_create(surface);
        cairo_set_source_rgb(cg, 1, 1, 1);
        cairo_paint(cg);
        cairo_scale(cg, zoom, zoom);
        LPaintContext context;
        context.cg = cg;
        EXPECT_NEAR(LRichTextEditor::GetScaleX(context), zoom, 1e-4);
        // Shown explicitly, so that the check does not depend on the state of blinking.
        editor.caretHidden = false;
        editor.Paint(context);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const LPointTemplate<float> p = area.FindPosition(1);
        // The device row halfway down the first line. With a line bottom of 4 and a zoom of 6 it
        // is (3 + 2) * 6 = 30.
        const int row = int((editor.boxTop + area.lines[0].bottom * 0.5f) * zoom);
        int dark = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + row * stride + x * 4);
            if ((pixel & 0xFF) < 0x80) ++dark;
        }
        EXPECT_GE(dark, 1);
        // Two pixels wide, but not always on the pixel grid: a caret from 10.5 to 12.5 touches
        // three pixels.
        EXPECT_LE(dark, 3) << "caret at x " << (editor.boxLeft + p.x) * zoom;
        cairo_destroy(cg);
        cairo_surface_destroy(surface);
    }
}

TEST_F(RichTextEditorTest, CaretBlinksAndTellsTheHost)
{
    AttachHost();
    ASSERT_FALSE(editor.caretHidden);
    // The timer is pending; its action runs here as the loop would run it when it is due.
    ASSERT_NE(editor.blinkTimer, nullptr);
    ASSERT_GT(g_source_get_ready_time(editor.blinkTimer), g_get_monotonic_time());
    // Runs the blink action without a main loop. Clearing the ready time first means that a time
    // found afterwards was set by the action itself. The clock is read before the call, so the
    // returned time is a lower bound for the re-arming checks.
    auto fire = [this] {
        const gint64 now = g_get_monotonic_time();
        g_source_set_ready_time(editor.blinkTimer, -1);  // as a one-shot timer that has fired
        editor.blinkProc(editor.blinkTimer, &editor);
        return now;
    };
    gint64 firedAt = fire();
    EXPECT_TRUE(editor.caretHidden);
    // Noted because the count goes on rising; the second blink must add to it.
    const int told = host.Count(kCaretId);
    EXPECT_GE(told, 1);
    // Both values are in microseconds, so the next blink is due at least 400 ms after this one.
    EXPECT_GE(g_source_get_ready_time(editor.blinkTimer), firedAt + 400 * 1000) << "the timer is re-armed";
    firedAt = fire();
    EXPECT_FALSE(editor.caretHidden);
    EXPECT_GT(host.Count(kCaretId), told);
    EXPECT_GE(g_source_get_ready_time(editor.blinkTimer), firedAt + 400 * 1000) << "the timer is re-armed";
}

TEST_F(RichTextEditorTest, UnreadableRtfGivesWayToThePlainText)
{
    VGTestClipboardLock clipboardLock;
    ASSERT_TRUE(clipboardLock.locked());
    LFormattedText probe;
    // In RTF two hexadecimal digits must follow \', and "zz" is none. Checking the reader here
    // shows that the paste below really meets RTF it cannot read.
    ASSERT_FALSE(LRTFToFormattedText("{\\rtf1\\'zz}", probe)) << "the fixture must be malformed RTF";
    ASSERT_TRUE(probe.text.IsEmpty());
    LClipboard copy;
    copy.StartCopyOperation();
    LClipboardRenderText("kept");
    LClipboardRenderRTF("{\\rtf1\\'zz}");
    // Both forms are on offer, so Paste has RTF to try and must still end up with the plain text.
    ASSERT_TRUE(LClipboard::HasRTF());
    SetText("<>");
    editor.caret = 1;
    editor.Paste();
    EXPECT_EQ(Text(area), "<kept>");
}
