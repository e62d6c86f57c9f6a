// The editor's default styles and its text-size routines: fitting a text into its shape, one
// size for all texts, and scaling by a factor.
#include <string>
#include <vector>

#include "createtest.h"
#include "stroke.h"

namespace {

// A text of those bytes at a size in points.
LRichTextArea MakeText(const std::string& s, float points)
{
    // The whole text gets one size run from byte 0 to the end. Sizes go in as points, while
    // Sizes() reads them back in half-points: 10 points here is 20 there.
    LRichTextArea t;
    t.AlterText(0, 0, s.c_str());
    t.SetFontSize(points, 0, LRichTextArea::kEnd);
    return t;
}

std::string Rtf(const LRichTextArea& t)
{
    // The RTF carries characters and formats together, so comparing two of these strings shows a
    // change in either. A null buffer becomes an empty string, because std::string must not be
    // built from a null pointer.
    LStringLongTemplate<char> out;
    t.GetRTF(out);
    return out.GetBuffer() ? out.GetBuffer() : "";
}

// The sizes in half-points of the format commands, and whether any sits inside a UTF-8 sequence.
std::vector<int32_t> Sizes(const LRichTextArea& t, bool* splitsCharacter = nullptr)
{
    std::vector<int32_t> sizes;
    const char* s = t.text.text.GetBuffer();
    if (splitsCharacter) *splitsCharacter = false;
    for (const LTextFormatCommand* c = t.text.commands.head; c; c = c->next) {
        if (c->type != LTextFormatSize) continue;
        sizes.push_back(c->value);
        // A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 leaves 0x80. In ö,
        // bytes C3 B6, a command at B6 counts as a split and one at C3 does not. A command at the
        // very end of the text has no byte to look at, hence the length check.
        if (splitsCharacter && s && c->position < t.GetStringLength() && (uint8_t(s[c->position]) & 0xC0) == 0x80)
            *splitsCharacter = true;
    }
    return sizes;
}

TEST(DefaultStyles, ClearingFillOrStrokeKeepsNewSymbolsVisible)
{
    CreateFixture f;
    KDEditor& e = *f.editor;
    KDStroke line;
    line.fWidth = 2;
    // The line is set before the fill is cleared, so the pair is not empty at that moment and no
    // replacement is made. The steps below depend on this order.
    e.SetDefaultSymbolStroke(&line);
    e.SetDefaultSymbolFill(nullptr);
    ASSERT_NE(e.defaultSymbolStroke, nullptr);
    EXPECT_FLOAT_EQ(e.defaultSymbolStroke->fWidth, 2) << "an existing line is left alone";

    e.SetDefaultSymbolStroke(nullptr);
    ASSERT_NE(e.defaultSymbolFill, nullptr) << "no fill and no line: a white fill appears";
    ASSERT_EQ(e.defaultSymbolFill->GetBrushType(), kKDBrushSolid);
    // Colour channels are 16 bits wide with the value in the high byte, so 0xFF00 in all three is
    // white.
    EXPECT_EQ(static_cast<KDSolidBrush*>(e.defaultSymbolFill)->colour, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));

    // The stroke has been null since the previous step, and the white fill is now the last visible
    // part. Removing it has to bring back a line.
    e.SetDefaultSymbolFill(nullptr);
    ASSERT_NE(e.defaultSymbolStroke, nullptr) << "no line and no fill: a black line appears";
    EXPECT_FLOAT_EQ(e.defaultSymbolStroke->fWidth, 0.4f);
    ASSERT_NE(e.defaultSymbolStroke->pBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(e.defaultSymbolStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0));

    e.SetDefaultConnectorStroke(nullptr);
    ASSERT_NE(e.defaultConnectorStroke, nullptr) << "a connector always gets a visible line";
    EXPECT_FLOAT_EQ(e.defaultConnectorStroke->fWidth, 0.2f);
}

TEST(DefaultStyles, PropertiesOfAnObjectWithoutTextGiveTheDefaultFormat)
{
    CreateFixture f;
    LRichTextArea style = MakeText("ignored", 20);
    style.SetBold(true, 0, LRichTextArea::kEnd);
    f.editor->SetDefaultText(&style);
    EXPECT_EQ(f.editor->defaultText->GetStringLength(), 0u) << "only the format is kept";

    SceneSymbol* bare = f.Rect(0, 0);
    SceneSymbol* labelled = f.Rect(30, 0);
    labelled->pText = new LRichTextArea(MakeText("x", 9));
    LSizedArray<KDObject*> objects(2, 2);
    objects[0] = bare;
    objects[1] = labelled;
    LArray<KDBrush*> fills(2);
    LArray<KDStroke*> strokes(2);
    LArray<LRichTextArea> texts(2);
    f.editor->GetObjectsProperties(objects, fills, strokes, texts);
    // Sizes are in half-points: the object without text answers with the 20 point default as 40,
    // the labelled one with its own 9 points as 18.
    EXPECT_EQ(texts[0].GetStateIndependent(0).size, 40);
    EXPECT_EQ(texts[0].GetStateIndependent(0).bold, 1);
    EXPECT_EQ(texts[1].GetStateIndependent(0).size, 18);
    ASSERT_NE(fills[0], nullptr);
    EXPECT_NE(fills[0], bare->pFillBrush) << "a copy, owned by the caller";
    EXPECT_EQ(strokes[0], nullptr);
    for (int i = 0; i < 2; ++i) delete fills[i];
}

// A symbol whose text box is 19 x 9 mm.
struct FitShape {
    // The outline is 20 x 10 mm, twice the half-sizes, so the text box is 1 mm smaller in each
    // direction.
    FitShape() { symbol.vHalfSize = Vec2<float>(10, 5); }
    SceneSymbol symbol;
};

TEST(TextFitting, FittingTextIsLeftAlone)
{
    CreateFixture f;
    FitShape shape;
    LRichTextArea text = MakeText("ab", 10);
    const std::string before = Rtf(text);
    EXPECT_FALSE(f.editor->FitTextToShape(shape.symbol, text));
    EXPECT_EQ(Rtf(text), before);
}

TEST(TextFitting, VeryLongTextGoesToOnePointWhole)
{
    CreateFixture f;
    FitShape shape;
    // One letter past 10000, with a larger run inside. The loop at the end accepts any number of
    // size runs, but each must be 2 half-points, so the 30 point run may not keep its lead.
    LRichTextArea text = MakeText(std::string(10001, 'w'), 12);
    text.SetFontSize(30, 10, 20);
    EXPECT_TRUE(f.editor->FitTextToShape(shape.symbol, text));
    for (int32_t s : Sizes(text)) EXPECT_EQ(s, 2);
}

TEST(TextFitting, OverflowShrinksToFitAndNeverBelowOnePoint)
{
    CreateFixture f;
    // halfHeight replaces the usual 5 mm. With 0.6 the outline is 1.2 mm high, which leaves no
    // size that fits, and the case checks only the lower limit of one point.
    struct Case { const char* what; float halfHeight; std::string text; float points; bool fits; };
    const Case cases[] = {
        {"twice over, two sizes", 5, std::string(40, 'm'), 14, true},
        {"a box too small for any size", 0.6f, "abc def ghi", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FitShape shape;
        shape.symbol.vHalfSize.y = c.halfHeight;
        LRichTextArea text = MakeText(c.text, c.points);
        // The first five bytes are half as large again: 21 points against 14 in the first case.
        // The proportion check at the end needs these two runs.
        text.SetFontSize(c.points * 1.5f, 0, 5);
        EXPECT_TRUE(f.editor->FitTextToShape(shape.symbol, text));
        for (int32_t s : Sizes(text)) EXPECT_GE(s, 2) << "at least one point";
        if (!c.fits) continue;
        const LBoundingBox2T<float> box = shape.symbol.GetTextBox();
        // The text is laid out again in the box's width before its height is read, since the
        // height depends on where the lines break.
        text.FindSegments(box.right - box.left, box.bottom - box.top);
        EXPECT_LE(text.GetHeight(), box.bottom - box.top) << "the fitted text fits";
        const std::vector<int32_t> sizes = Sizes(text);
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_GT(sizes[0], sizes[1]) << "the larger run stays larger";
    }
}

TEST(TextFitting, MultiByteLabelKeepsItsTextThroughFittingAndRtf)
{
    CreateFixture f;
    FitShape shape;
    std::string label;
    // Each round is 17 bytes and mixes characters of one, two, three and four bytes.
    for (int i = 0; i < 30; ++i) label += "Größe ∑ 😀 ";
    LRichTextArea text = MakeText(label, 16);
    // Runs that start at odd byte offsets, so a byte-wise walk would land inside characters.
    text.SetFontSize(20, 3, 9);
    // Offsets 3, 9 and 15 are all continuation bytes: ö fills bytes 2 to 3, ∑ bytes 8 to 10 and 😀
    // bytes 12 to 15. The split check below therefore holds only if these borders were moved to
    // character starts.
    text.SetFontSize(11, 9, 15);
    ASSERT_TRUE(f.editor->FitTextToShape(shape.symbol, text));
    EXPECT_EQ(std::string(text.text.text.GetBuffer(), text.GetStringLength()), label);
    // Starts as true, so the expectation passes only after Sizes has cleared it.
    bool split = true;
    (void)Sizes(text, &split);
    EXPECT_FALSE(split) << "no size change inside a UTF-8 sequence";
    LRichTextArea back;
    ASSERT_TRUE(back.SetRTF(Rtf(text).c_str()));
    EXPECT_EQ(std::string(back.text.text.GetBuffer(), back.GetStringLength()), label);
}

TEST(TextFitting, SetFontSizeScalesTheReferenceRuns)
{
    CreateFixture f;
    SceneSymbol* s = f.Rect(0, 0, 20, 10);
    s->pText = new LRichTextArea(MakeText("abcdef", 30));
    LRichTextArea reference = MakeText("abcdef", 11.5f);  // 23 half-points: 11 whole points
    reference.SetFontSize(15, 3, 6);
    EXPECT_TRUE(SetFontSize(f.editor.get(), s, reference, 1));
    const std::vector<int32_t> sizes = Sizes(*s->pText);
    // The reference's 11.5 points are cut to 11, which is 22 half-points. The 15 point run gives
    // 30.
    EXPECT_EQ(sizes, (std::vector<int32_t>{22, 30}));

    EXPECT_TRUE(SetFontSize(f.editor.get(), s, reference, 2));
    // The cut to whole points comes before the factor: 11 x 2 is 22 points, or 44 half-points.
    // Scaling 11.5 first would give 46.
    EXPECT_EQ(Sizes(*s->pText), (std::vector<int32_t>{44, 60})) << "scaled from the reference, not the last result";

    const std::string before = Rtf(*s->pText);
    LRichTextArea empty;
    EXPECT_FALSE(SetFontSize(f.editor.get(), s, empty, 1)) << "a reference without runs";
    EXPECT_EQ(Rtf(*s->pText), before);
}

TEST(TextFitting, UniformSizeWithOneFreeTextSelectedChangesNothing)
{
    CreateFixture f;
    LRichTextArea style = MakeText("", 20);
    f.editor->SetDefaultText(&style);
    KDTextSymbol* t = new KDTextSymbol;
    t->pText = new LRichTextArea(MakeText("free", 9));
    KDObject* o = t;
    f.doc->Append(&o, 1, nullptr);
    SceneSymbol* other = f.Rect(40, 0);
    other->pText = new LRichTextArea(MakeText("label", 9));
    f.editor->UpdateDocument();
    f.editor->SetSelection(&o, 1);

    LSizedArray<KDObject*> objects;
    LArray<LRichTextArea> old;
    f.editor->SetUniformTextSize(objects, old);
    // The selected free text is listed although its size stays at 9 points, so a caller cannot
    // take the list as proof of a change.
    ASSERT_EQ(objects.size, 1u);
    EXPECT_EQ(objects[0], t);
    EXPECT_EQ(Sizes(*t->pText), std::vector<int32_t>{18});
    EXPECT_EQ(Sizes(*other->pText), std::vector<int32_t>{18}) << "nothing else changes";

    // Without a selection the call covers the whole document: the label takes the default 20
    // points, and both texts are listed.
    f.editor->ClearSelection();
    f.editor->SetUniformTextSize(objects, old);
    EXPECT_EQ(Sizes(*other->pText), std::vector<int32_t>{40});
    EXPECT_EQ(Sizes(*t->pText), std::vector<int32_t>{18}) << "a free text keeps its own size";
    ASSERT_EQ(objects.size, 2u);
    EXPECT_EQ(Sizes(old[1]), std::vector<int32_t>{18}) << "the former text is kept for undo";
}

}  // namespace
