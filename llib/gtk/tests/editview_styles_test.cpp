// Edit views: character styles over ranges and as typing attributes, their queries, paragraph
// settings, and the view's own undo history.
#include "input_fixture.h"

#include <cstring>
#include <string>

namespace {

// Window with a rich edit view under kId and an input beside it. The starting text goes in through
// SetEditText, which leaves nothing to undo, so a test can count its undo steps from zero: after
// two changes a third undo has to fail.
struct VGStyleWindow : VGInputWindow {
    static constexpr int kId = 40;

    explicit VGStyleWindow(bool rich = true, const char* text = "abcdefgh")
    {
        LEditFlags flags;
        flags.bRichText = rich;
        window.AddEdit(kId, flags, 10, 10, 300, 120);
        window.AddInput(30, LInputFlags(), 10, 140, 120);
        window.SetEditText(kId, text);
    }
    GtkWidget* View() { return window.ControlGetRealControlHandle(kId); }
    std::string Text() { return VGInputWindow::Text(kId); }
    // Counts the recorded commands with this id since the last ClearCommands; the comparison adds
    // 0 or 1 for each entry. Clear first when only the reports of one step matter.
    int Count(int id) const
    {
        int n = 0;
        for (const auto& c : window.commands) n += c.first == id;
        return n;
    }
    // Gives back the family the getter writes, even when the getter returns false because the
    // range is mixed. That result goes to one, if given, so a caller can check the name at the
    // range start and the sameness of the range apart. The 260 bytes are the room the getter works
    // with, the terminating zero included.
    std::string Family(LEditRange range, bool* one = nullptr)
    {
        char family[260];
        bool same = LCocoaEditViewImplGetFontForRange(View(), range, family);
        if (one) *one = same;
        return family;
    }
};

// The four traits share these two signatures, so a single test body can run over all of them.
typedef void (*VGTraitSetter)(GtkWidget*, bool, LEditRange);
typedef bool (*VGTraitGetter)(GtkWidget*, LEditRange);

// One on/off character trait with its setter and range query; the name only labels a failure.
struct VGTrait {
    const char* name;
    VGTraitSetter set;
    VGTraitGetter get;
};

const VGTrait kTraits[] = {
    {"bold", LCocoaEditViewImplSetBold, LCocoaEditViewImplGetBoldForRange},
    {"italic", LCocoaEditViewImplSetItalic, LCocoaEditViewImplGetItalicForRange},
    {"underline", LCocoaEditViewImplSetUnderline, LCocoaEditViewImplGetUnderlineForRange},
    {"strike-out", LCocoaEditViewImplSetStrikeOut, LCocoaEditViewImplGetStrikeOutForRange},
};

// Compares alpha as well as the three colour channels, so a view that dropped the alpha of 128
// used below would be noticed.
bool SameColour(const LGuiColorAlpha& a, const LGuiColorAlpha& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

}  // namespace

TEST(EditView, TraitsCoverExactlyTheirRangeAndUndoRestoresEach)
{
    VG_REQUIRE_GTK();
    for (const VGTrait& t : kTraits) {
        SCOPED_TRACE(t.name);
        // A fresh window for each trait keeps the steps of one out of the undo history of the
        // next.
        VGStyleWindow w;
        GtkWidget* v = w.View();
        // Covers offsets 2 to 4, the letters c, d and e.
        t.set(v, true, {2, 3});
        EXPECT_TRUE(t.get(v, {2, 3}));
        EXPECT_TRUE(t.get(v, {3, 1}));
        EXPECT_FALSE(t.get(v, {1, 3}));  // one character outside
        // Offset 4 has the trait but 5 does not, and a query is true only when the whole range has
        // it. The next range ends just before offset 2, so it checks that the start is exact.
        EXPECT_FALSE(t.get(v, {4, 2}));
        EXPECT_FALSE(t.get(v, {0, 2}));
        // Clearing the middle splits the range into two runs.
        t.set(v, false, {3, 1});
        EXPECT_TRUE(t.get(v, {2, 1}));
        EXPECT_FALSE(t.get(v, {3, 1}));
        EXPECT_TRUE(t.get(v, {4, 1}));
        // Offsets 2 and 4 still have the trait, but the cleared one between them makes the answer
        // for the whole range false.
        EXPECT_FALSE(t.get(v, {2, 3}));
        // Undo replays the opposite flag over the same range, newest first; redo again.
        ASSERT_TRUE(LCocoaEditViewImplUndo(v));
        EXPECT_TRUE(t.get(v, {2, 3}));
        ASSERT_TRUE(LCocoaEditViewImplUndo(v));
        EXPECT_FALSE(t.get(v, {2, 1}));
        EXPECT_FALSE(t.get(v, {4, 1}));
        // Only two steps were recorded. With none left, undo returns false and changes nothing.
        EXPECT_FALSE(LCocoaEditViewImplUndo(v));
        ASSERT_TRUE(LCocoaEditViewImplRedo(v));
        EXPECT_TRUE(t.get(v, {2, 3}));
        ASSERT_TRUE(LCocoaEditViewImplRedo(v));
        // Redo runs oldest first: the trait returns over {2, 3}, then offset 3 is cleared again.
        EXPECT_FALSE(t.get(v, {3, 1}));
        EXPECT_FALSE(LCocoaEditViewImplRedo(v));
        EXPECT_EQ(w.Text(), "abcdefgh");
    }
}

TEST(EditView, UndoKeysReachTheViewsHistory)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    // The keys have to arrive at the edit view, so it takes the focus before any is sent.
    w.Focus(v);
    LCocoaEditViewImplSetBold(v, true, {0, 4});
    w.Key(GDK_KEY_z, GDK_CONTROL_MASK);
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {0, 4}));
    EXPECT_TRUE(LCocoaEditViewImplCanRedo(v));
    // With Shift held the key value is the capital Z, so redo has to be recognised by that value
    // too.
    w.Key(GDK_KEY_Z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {0, 4}));
    EXPECT_EQ(w.Text(), "abcdefgh");  // no "z" typed
    // A new change after an undo drops what could be redone.
    w.Key(GDK_KEY_z, GDK_CONTROL_MASK);
    LCocoaEditViewImplSetItalic(v, true, {0, 1});
    // The italic step replaces the undone bold one as the newest change, so there is nothing left
    // to redo.
    EXPECT_FALSE(LCocoaEditViewImplCanRedo(v));
}

TEST(EditView, SizeAndFamilyRunsAndTheirUndoRecords)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    // The default size and family depend on the desktop's settings, so they are read here and
    // compared later rather than written as fixed values.
    const double base = LCocoaEditViewImplGetFontSizeForRange(v, {0, 8});
    ASSERT_GT(base, 0);
    const std::string baseFamily = w.Family({0, 8});
    ASSERT_FALSE(baseFamily.empty());

    LCocoaEditViewImplSetFontSize(v, 20, {2, 2});
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {2, 6}), 20);  // the size at the start
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {1, 6}), base);
    // Overlaps the first change: offset 3 had size 20, while 4 and 5 still had the base size. This
    // is what makes the undo below give a different result from the state before.
    LCocoaEditViewImplSetFontSize(v, 30, {3, 3});
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {2, 1}), 20);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {3, 1}), 30);
    // Undo sets the size that was at the range start over the whole range.
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {3, 1}), 20);
    // Offset 5 had the base size before the change to 30, yet it gets 20, because the record holds
    // one size for the whole range and not one for each run.
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {5, 1}), 20);
    // This step's range is {2, 2}, so it puts the base size back at offsets 2 and 3 only.
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {2, 1}), base);

    bool one = false;
    LCocoaEditViewImplSetFont(v, "DejaVu Serif", {0, 2});
    EXPECT_EQ(w.Family({0, 2}, &one), "DejaVu Serif");
    EXPECT_TRUE(one);
    EXPECT_EQ(w.Family({0, 5}, &one), "DejaVu Serif");  // the family at the start
    // Offsets 0 and 1 are in the new family and 2 to 4 in the base one, so the getter returns
    // false although it fills in a name. The base family must differ from DejaVu Serif for the
    // range to be mixed.
    EXPECT_FALSE(one);
    EXPECT_EQ(w.Family({2, 3}, &one), baseFamily);
    EXPECT_TRUE(one);
    // Over mixed families no undo record is made: undo then reaches the earlier change.
    LCocoaEditViewImplSetFont(v, "DejaVu Sans Mono", {0, 8});
    EXPECT_EQ(w.Family({0, 8}, &one), "DejaVu Sans Mono");
    EXPECT_TRUE(one);
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    // The step undone is the one over {0, 2}. Offsets 0 and 1 go back to the base family, while 2
    // to 7 keep the family whose change was never recorded.
    EXPECT_EQ(w.Family({0, 2}), baseFamily);
    EXPECT_EQ(w.Family({2, 6}), "DejaVu Sans Mono");
    // The size steps were already undone and the family step was the last one left, so the history
    // is empty.
    EXPECT_FALSE(LCocoaEditViewImplCanUndo(v));
}

TEST(EditView, LargerSizeMakesTheLineTaller)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    // Line heights come from the layout, which needs the view on screen first.
    VGTestWaitFor([&] { return gtk_widget_get_mapped(v); }, 5000);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(GTK_TEXT_VIEW(v)), &start);
    int y, before, after;
    // Polls until the line has a height, since comparing with a zero taken before the first layout
    // would let any height pass as growth.
    VGTestWaitFor([&] {
        gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(v), &start, &y, &before);
        return before > 0;
    }, 3000);
    // One character is enough, as a line is as high as its tallest run.
    LCocoaEditViewImplSetFontSize(v, 40, {3, 1});
    // The view lays the line out again when it is idle.
    VGTestWaitFor([&] {
        // The start is fetched again on each poll, so the measurement does not lean on an iterator
        // taken before the change.
        gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(GTK_TEXT_VIEW(v)), &start);
        gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(v), &start, &y, &after);
        return after > before + 20;
    }, 3000);
    // The wait's own result is dropped, so this is the check that fails on a timeout, and it
    // prints both heights.
    EXPECT_GT(after, before + 20);
}

TEST(EditView, FamilyThatDoesNotFitTheBufferIsAnError)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    // 300 bytes cannot fit into the 260 the getter may write.
    std::string longName(300, 'F');
    LCocoaEditViewImplSetFont(w.View(), longName.c_str(), {0, 3});
    char family[260];
    // Filled with a letter first, so a zero in the first byte can only have been written by the
    // getter.
    memset(family, 'x', sizeof family);
    EXPECT_FALSE(LCocoaEditViewImplGetFontForRange(w.View(), {0, 3}, family));
    // A name that is too long gives an empty string and not a cut one, which could be taken for
    // another family.
    EXPECT_EQ(family[0], 0);
    // The longest name that fits: 259 bytes and the terminating zero make 260.
    std::string fits(259, 'G');
    LCocoaEditViewImplSetFont(w.View(), fits.c_str(), {0, 3});
    EXPECT_TRUE(LCocoaEditViewImplGetFontForRange(w.View(), {0, 3}, family));
    EXPECT_EQ(std::string(family), fits);
}

TEST(EditView, ColoursAtTheRangeStartAndTheirUndo)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    w.window.HandleEditTextChange(VGStyleWindow::kId, 901);
    const LGuiColorAlpha red(0xFF00, 0, 0), blue(0, 0, 0xFF00, 128);
    LGuiColorAlpha got;
    // Uncoloured text gives false, which is a different answer from black.
    EXPECT_FALSE(LCocoaEditViewImplGetFontColorForRange(v, {0, 3}, got));
    w.ClearCommands();
    LCocoaEditViewImplSetFontColor(v, &red, {0, 3});
    EXPECT_EQ(w.Count(901), 1);  // a rich view reports the new colour as a change
    // Only offset 2 of this range is red, but unlike the trait queries the colour query looks at
    // the start alone. From offset 3 it finds no colour.
    ASSERT_TRUE(LCocoaEditViewImplGetFontColorForRange(v, {2, 4}, got));
    EXPECT_TRUE(SameColour(got, red));
    EXPECT_FALSE(LCocoaEditViewImplGetFontColorForRange(v, {3, 1}, got));
    // The same colour again is no change.
    LCocoaEditViewImplSetFontColor(v, &red, {0, 3});
    // No second report came, but the repeated call still went on the undo history, as the undo
    // steps below show.
    EXPECT_EQ(w.Count(901), 1);
    // None given: black.
    LCocoaEditViewImplSetFontColor(v, nullptr, {1, 1});
    ASSERT_TRUE(LCocoaEditViewImplGetFontColorForRange(v, {1, 1}, got));
    EXPECT_TRUE(SameColour(got, LGuiColorAlpha(0, 0, 0)));
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    ASSERT_TRUE(LCocoaEditViewImplGetFontColorForRange(v, {1, 1}, got));
    EXPECT_TRUE(SameColour(got, red));
    // Two steps are left after the black one: the repeated red, whose undo sets red again, and the
    // first red, whose undo takes the colour away. Both have to be undone before the text is
    // uncoloured.
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    // Text that had no colour has none again (not black, which would not follow the theme).
    EXPECT_FALSE(LCocoaEditViewImplGetFontColorForRange(v, {0, 3}, got));

    LCocoaEditViewImplSetBackColor(v, &blue, {4, 2});
    ASSERT_TRUE(LCocoaEditViewImplGetBackColorForRange(v, {4, 2}, got));
    EXPECT_TRUE(SameColour(got, blue));
    LCocoaEditViewImplSetBackColor(v, nullptr, {4, 1});
    // A null background removes the colour at offset 4, where a null font colour means black.
    // Offset 5 keeps its blue.
    EXPECT_FALSE(LCocoaEditViewImplGetBackColorForRange(v, {4, 1}, got));
    EXPECT_TRUE(LCocoaEditViewImplGetBackColorForRange(v, {5, 1}, got));
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_TRUE(LCocoaEditViewImplGetBackColorForRange(v, {4, 1}, got));
    EXPECT_EQ(w.Text(), "abcdefgh");
}

TEST(EditView, EmptyRangeSetsTypingAttributesWithoutUndo)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w(true, "ab");
    GtkWidget* v = w.View();
    w.Focus(v);
    // Puts the caret after the b, where the empty ranges below stand.
    LCocoaEditViewImplSetSelectedRange(v, {2, 0});
    LCocoaEditViewImplSetBold(v, true, {2, 0});
    LCocoaEditViewImplSetFontSize(v, 18, {2, 0});
    const LGuiColorAlpha green(0, 0x8000, 0);
    LCocoaEditViewImplSetFontColor(v, &green, {2, 0});
    EXPECT_FALSE(LCocoaEditViewImplCanUndo(v));
    // A query over an empty range answers from the typing attributes, so it can differ from the
    // text on either side.
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {2, 0}));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {2, 0}), 18);
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {0, 2}));  // the text itself is unchanged
    w.Type("cd");
    EXPECT_EQ(w.Text(), "abcd");
    // The typed c and d, at offsets 2 and 3, took the attributes set before, while the b at offset
    // 1 stays plain.
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {2, 2}));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFontSizeForRange(v, {3, 1}), 18);
    LGuiColorAlpha got;
    ASSERT_TRUE(LCocoaEditViewImplGetFontColorForRange(v, {2, 2}, got));
    EXPECT_TRUE(SameColour(got, green));
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {1, 1}));
    // Moving the caret takes the attributes of the character before it.
    LCocoaEditViewImplSetSelectedRange(v, {1, 0});
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {1, 0}));
    w.Type("x");
    EXPECT_EQ(w.Text(), "axbcd");
    // The x went in after the plain a, so the bold used for the last typing has not carried over.
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {1, 1}));
    LCocoaEditViewImplSetSelectedRange(v, {4, 0});
    // The text is now "axbcd", so the caret at 4 follows the bold c at offset 3.
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {4, 0}));
}

TEST(EditView, RangesFarOutDoNothingAndLongOnesAreCut)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    // 2 to the power of 32, which becomes 0 if cut to 32 bits. {far, 2} would then style the first
    // two letters, and {far, 0} would change the typing attributes.
    const uint64_t far = 0x100000000ull;
    struct Case {
        LEditRange range;
        bool bold;
    };
    // The cases share one window, so the one that does set bold comes last. {8, 5} starts right at
    // the end of the eight characters and covers none. For {6, UINT64_MAX} the sum of start and
    // length wraps round to 5, so the length has to be cut to the two characters left without
    // relying on that sum.
    static const Case kCases[] = {{{far, 2}, false}, {{far, 0}, false}, {{8, 5}, false}, {{6, UINT64_MAX}, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.range.location);
        LCocoaEditViewImplSetBold(v, true, c.range);
        EXPECT_EQ(LCocoaEditViewImplGetBoldForRange(v, {6, 2}), c.bold);
        EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {0, 0}));  // typing attributes untouched
    }
    EXPECT_EQ(w.Text(), "abcdefgh");
    LCocoaEditViewImplSetParagraphSpaceAfter(v, 5, {far, 1});
    // Had the far location been cut to 0, the first paragraph would have the 5 here.
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(v, {0, 1}), 0);
}

TEST(EditView, TypingGoesOnTheHistoryWithTheStylesAndTheProgramsTextEmptiesIt)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    LCocoaEditViewImplSetBold(v, true, {0, 4});
    w.Focus(v);
    LCocoaEditViewImplSetSelectedRange(v, {0, 0});
    LCocoaEditViewImplSetBold(v, true, {0, 0});  // typing attributes: no step
    w.Type("z");
    EXPECT_EQ(w.Text(), "zabcdefgh");
    // The style step's range still names its characters after the typing is undone.
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_EQ(w.Text(), "abcdefgh");
    // Typing moved the bold letters one place on. Undoing newest first takes the z out before the
    // style step runs, so {0, 4} means a to d again.
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {0, 4}));
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_FALSE(LCocoaEditViewImplGetBoldForRange(v, {0, 1}));
    // Setting the typing attributes made no step, so the typed letter and the first bold are all
    // there was.
    EXPECT_FALSE(LCocoaEditViewImplUndo(v));
    // Redone, the typed letter comes back with the bold it was typed in.
    ASSERT_TRUE(LCocoaEditViewImplRedo(v));
    ASSERT_TRUE(LCocoaEditViewImplRedo(v));
    EXPECT_EQ(w.Text(), "zabcdefgh");
    // The z and the four letters after it make five bold characters.
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(v, {0, 5}));
    // Text the program sets leaves nothing to undo: the recorded edits name text that is gone.
    w.window.SetEditText(VGStyleWindow::kId, "new");
    EXPECT_FALSE(LCocoaEditViewImplCanUndo(v));
    EXPECT_FALSE(LCocoaEditViewImplUndo(v));
    EXPECT_EQ(w.Text(), "new");
}

TEST(EditView, SameCharPropertiesOfTheSelection)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w;
    GtkWidget* v = w.View();
    LCocoaEditViewImplSetItalic(v, true, {2, 3});
    struct Case {
        LEditRange selection;
        bool same;
    };
    // Offsets 2 to 4 are italic. {1, 2} and {4, 2} each take in one plain and one italic
    // character. {0, 2} is true because both are plain: the question is sameness, not italics. An
    // empty selection counts as the same.
    static const Case kCases[] = {{{2, 3}, true}, {{3, 2}, true}, {{1, 2}, false}, {{4, 2}, false}, {{0, 2}, true}, {{6, 0}, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.selection.location << "+" << c.selection.length);
        // The query takes no range and reads the view's selection, so that has to be set first.
        LCocoaEditViewImplSetSelectedRange(v, c.selection);
        EXPECT_EQ(LCocoaEditViewImplIsSelectionSameCharProperties(v), c.same);
    }
}

TEST(EditView, ParagraphSettingsSpreadTheFirstParagraphsStyle)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w(true, "first\nsecond\nthird");
    GtkWidget* v = w.View();
    // Paragraphs start at 0, 6 and 13.
    LCocoaEditViewImplSetFirstLineHeadIndent(v, 12, {0, 1});
    LCocoaEditViewImplSetParagraphSpaceBefore(v, 4, {7, 1});
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(v, {2, 0}), 12);
    // The indent was set through one character and covers the whole first paragraph, but stops at
    // its line break.
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(v, {6, 0}), 0);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceBefore(v, {6, 3}), 4);
    // A range over the first two paragraphs gives both the first one's other settings.
    LCocoaEditViewImplSetParagraphSpaceAfter(v, 8, {3, 5});
    // {3, 5} runs from offset 3 to 7 and so touches the paragraphs at 0 and 6, but not the one at
    // 13.
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(v, {7, 0}), 8);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(v, {7, 0}), 12);
    // The second paragraph had a space before of 4 and loses it, because the first one's style,
    // with 0 there, replaces its own.
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceBefore(v, {7, 0}), 0);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(v, {14, 0}), 0);
    // Undo sets the first paragraph's old value over the paragraph range.
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(v, {7, 0}), 0);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(v, {0, 0}), 0);

    LCocoaEditViewImplSetAlignmentX(v, 1, {14, 1});
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {13, 5}), 1);
    LCocoaEditViewImplSetAlignmentX(v, 2, {14, 1});
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {13, 5}), 2);
    LCocoaEditViewImplSetAlignmentX(v, 7, {14, 1});  // anything else is left
    // 7 is not an alignment the view knows, and it reads back as 0 rather than keeping the 2 set
    // before.
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {13, 5}), 0);
    // The change to 0 was recorded like the others, so undo steps back from 0 to 2 and then to 1.
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {13, 5}), 2);
    ASSERT_TRUE(LCocoaEditViewImplUndo(v));
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {13, 5}), 1);
    EXPECT_EQ(w.Text(), "first\nsecond\nthird");
}

TEST(EditView, EmptyParagraphRangeAnswersZeroAndChangesNothing)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w(true, "line\n");
    GtkWidget* v = w.View();
    LCocoaEditViewImplSetFirstLineHeadIndent(v, 20, {5, 0});  // the empty last paragraph
    // Offset 5 is past the line break, with no character to carry a setting, so no step is
    // recorded either.
    EXPECT_FALSE(LCocoaEditViewImplCanUndo(v));
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(v, {5, 0}), 0);
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {5, 0}), 0);
    // A wholly empty text is the same case at offset 0.
    VGStyleWindow empty(true, "");
    LCocoaEditViewImplSetAlignmentX(empty.View(), 1, {0, 0});
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(empty.View(), {0, 0}), 0);
}

TEST(EditView, TypedTextKeepsItsParagraphsStyle)
{
    VG_REQUIRE_GTK();
    VGStyleWindow w(true, "one\ntwo");
    GtkWidget* v = w.View();
    LCocoaEditViewImplSetAlignmentX(v, 1, {0, 1});
    LCocoaEditViewImplSetAlignmentX(v, 2, {4, 1});
    w.Focus(v);
    // One edit: where the caret goes, what is typed, and the alignment then expected at the probe
    // offset.
    struct Case {
        uint64_t caret;
        const char* typed;
        uint64_t probe;
        int alignment;
    };
    // At the start of a paragraph, in its middle, and a new paragraph split off the first one.
    static const Case kCases[] = {{4, "x", 4, 2}, {0, "y", 0, 1}, {2, "\n", 3, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        LCocoaEditViewImplSetSelectedRange(v, {c.caret, 0});
        // A line break is sent as the Return key, the way a user splits a paragraph.
        if (c.typed[0] == '\n')
            w.Key(GDK_KEY_Return);
        else
            w.Type(c.typed);
        EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {c.probe, 0}), c.alignment);
        // The first paragraph must keep its own alignment whichever paragraph the edit was in.
        EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {0, 0}), 1);
    }
    // The edits add up: "one\nxtwo", then "yone\nxtwo", then the split after "yo". The x went in
    // right after the first paragraph's line break, so taking the style of the character before it
    // would have given 1 and not 2.
    EXPECT_EQ(w.Text(), "yo\nne\nxtwo");
    // Offset 7 is the t of the last paragraph, which the split above it has pushed down but not
    // changed.
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(v, {7, 0}), 2);
}
