// Copy Properties and Paste Properties through the main window: what each kind of source gives
// each kind of target, locked targets, and the one undo step.
#include <gtest/gtest.h>

#include "brush.h"
#include "command.h"
#include "stroke.h"
#include "ui_edit_testing.h"

namespace {

// The caller owns the new stroke until it is put in an object's pStroke. The tests delete the
// stroke already there first, because the assignment alone would drop it.
KDStroke* Line(float width)
{
    KDStroke* s = new KDStroke;
    s->fWidth = width;
    return s;
}

// Null stands for no brush as well as for a brush of another kind, so one ASSERT_NE on the result
// covers both before the colour is read.
const KDSolidBrush* Solid(const KDObject* o)
{
    const bool solid = o->pFillBrush && o->pFillBrush->GetBrushType() == kKDBrushSolid;
    return solid ? static_cast<const KDSolidBrush*>(o->pFillBrush) : nullptr;
}

}  // namespace

// A connector has no size or fill to give, so the rectangle must keep its 10 x 6 box, its fill and
// its words and take only the line. The text style follows only in the second round, when the
// connector has text of its own.
TEST_F(EditTest, ConnectorLookGivesALineAndATextStyleOnlyWhenItHasText)
{
    MainDialog* w = StartWithDocument();
    // This can return from the test, and it declares the clipboard case that must live until the
    // test ends, so it stands in the test body and before the first use of w, which may be null.
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* s1 = AddShape(10, 10, 10, 10);
    KDSymbol* s2 = AddShape(80, 10, 10, 10);
    KDConnector* k = Doc().ConnectSymbols(s1, s2, Editor());
    delete k->pStroke;
    k->pStroke = Line(3);
    KDSymbol* rect = AddShape(40, 60, 10, 6, "rect");
    rect->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x1100, 0x2200, 0x3300, 255));
    // A size set as 30 reads back as 60. The assertion below pins that start value, so the later
    // comparison with size has a known meaning.
    rect->pText->SetFontSize(30, 0, LRichTextArea::kEnd);
    Editor().UpdateDocument();
    const int32_t size = rect->pText->GetStateIndependent(1).size;
    ASSERT_EQ(size, 60);

    // The order matters: the text added to the connector in the second round is not taken away
    // again.
    for (bool connectorText : {false, true}) {
        SCOPED_TRACE(connectorText);
        if (connectorText) {
            k->pText = new LRichTextArea;
            k->pText->AlterText(0, 0, "k");
            k->pText->SetFontSize(10, 0, LRichTextArea::kEnd);
        }
        Select({k});
        w->CmPropertiesCopy();
        Select({rect});
        w->CmPropertiesPaste();
        ASSERT_NE(rect->pStroke, nullptr);
        EXPECT_FLOAT_EQ(rect->pStroke->fWidth, 3);
        EXPECT_EQ(rect->vHalfSize, Vec2<float>(5, 3));
        ASSERT_NE(Solid(rect), nullptr);
        EXPECT_EQ(Solid(rect)->colour.red, 0x1100);
        EXPECT_STREQ(TextOf(rect), "rect");
        // Without connector text the size must still be 60; with it the size must be something
        // else. The exact new value is not checked.
        EXPECT_EQ(rect->pText->GetStateIndependent(1).size == size, !connectorText);
        // Undo gives the rectangle its old line and text size back. Otherwise the second round
        // would start with a line already 3 wide and its width check could pass without a paste.
        w->CmUndo();
    }
}

TEST_F(EditTest, SymbolLookGivesSizeFillAndLineOrNoLineAndSkipsLockedTargets)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* source = AddShape(10, 10, 20, 10);
    source->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xAA00, 0, 0, 255));
    delete source->pStroke;
    // A source without a line is a look too: the paste must take the target's line away, not leave
    // it alone.
    source->pStroke = nullptr;
    KDSymbol* circle = AddShape(60, 60, 8, 8);
    delete circle->pStroke;
    circle->pStroke = Line(2);
    delete circle->pFillBrush;
    circle->pFillBrush = nullptr;
    KDSymbol* locked = AddShape(90, 60, 8, 8);
    delete locked->pStroke;
    locked->pStroke = Line(2);
    locked->bLocked = true;
    Editor().UpdateDocument();
    Select({source});
    w->CmPropertiesCopy();
    Select({circle, locked});
    const int32_t before = Editor().commands.nCurrent;
    w->CmPropertiesPaste();
    EXPECT_EQ(circle->vHalfSize, Vec2<float>(10, 5));
    ASSERT_NE(Solid(circle), nullptr);
    // The target needs a brush object of its own; the same pointer in both shapes would tie the
    // fill of one to the life of the other.
    EXPECT_NE(circle->pFillBrush, source->pFillBrush);
    EXPECT_EQ(Solid(circle)->colour.red, 0xAA00);
    EXPECT_EQ(circle->pStroke, nullptr);
    EXPECT_EQ(locked->vHalfSize, Vec2<float>(4, 4));
    // Had the paste reached the locked shape, its line would be gone like the circle's and its
    // half size would be 10 x 5.
    ASSERT_NE(locked->pStroke, nullptr);
    // Two shapes are selected, yet the paste adds a single step, so the one undo below restores
    // size, line and the missing fill together.
    EXPECT_EQ(Editor().commands.nCurrent, before + 1);
    w->CmUndo();
    EXPECT_EQ(circle->vHalfSize, Vec2<float>(4, 4));
    ASSERT_NE(circle->pStroke, nullptr);
    EXPECT_FLOAT_EQ(circle->pStroke->fWidth, 2);
    EXPECT_EQ(circle->pFillBrush, nullptr);
}

TEST_F(EditTest, ConnectorsTakeTheArrowKindsNotTheSizesAndUndoBringsThemBack)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* s1 = AddShape(10, 10, 10, 10);
    KDSymbol* s2 = AddShape(80, 10, 10, 10);
    KDSymbol* s3 = AddShape(10, 80, 10, 10);
    KDConnector* from = Doc().ConnectSymbols(s1, s2, Editor());
    KDConnector* to = Doc().ConnectSymbols(s1, s3, Editor());
    from->nArrowA = kKDArrowSolidDiamond;
    from->nArrowB = kKDArrowLines;
    // The sizes 9 and 2 differ, as do the kinds at both ends, so a copied or a skipped value shows
    // at once.
    from->fArrowSizeA = from->fArrowSizeB = 9;
    to->nArrowA = kKDArrowNone;
    to->nArrowB = kKDArrowSolidTriangle;
    to->fArrowSizeA = to->fArrowSizeB = 2;
    Editor().UpdateDocument();
    Select({from});
    w->CmPropertiesCopy();
    Select({to});
    w->CmPropertiesPaste();
    EXPECT_EQ(to->nArrowA, kKDArrowSolidDiamond);
    EXPECT_EQ(to->nArrowB, kKDArrowLines);
    EXPECT_FLOAT_EQ(to->fArrowSizeA, 2);
    EXPECT_FLOAT_EQ(to->fArrowSizeB, 2);
    w->CmUndo();
    EXPECT_EQ(to->nArrowA, kKDArrowNone);
    EXPECT_EQ(to->nArrowB, kKDArrowSolidTriangle);
}

TEST_F(EditTest, PastePropertiesWithoutALookOnTheClipboardDoesNothing)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* a = AddShape(10, 10, 10, 10);
    Select({a});
    w->CmCopy();  // objects only: no look
    const int32_t before = Editor().commands.nCurrent;
    w->CmPropertiesPaste();
    // The command index is the telling check: the copied shape is also the target, so its size
    // would read 5 x 5 even after a paste.
    EXPECT_EQ(Editor().commands.nCurrent, before);
    EXPECT_EQ(a->vHalfSize, Vec2<float>(5, 5));
}
