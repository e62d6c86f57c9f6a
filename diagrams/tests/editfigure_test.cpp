// The edit figure operation: clicks, hints, drop to delete, arrow keys, text rescaling, Cancel,
// the recorded commands and hyperlinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command.h"
#include "connector.h"
#include "stroke.h"
#include "editfiguretest.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gui/richtextarea.h"
#include "textsymbol.h"

namespace {

// One Input of this key moves a top-level figure by +1 mm in x, so the tests below read the number
// of presses straight from vPosition.x.
const LKey kRight(0x7C000000u, false);

// The size is set over the whole range up to kEnd, so the text has a single font size and SizeOf
// can judge it by its first character.
LRichTextArea Label(const char* s, float points)
{
    LRichTextArea t;
    t.AlterText(0, 0, s);
    t.SetFontSize(points, 0, LRichTextArea::kEnd);
    return t;
}

// Samples the font size at index 0 only, which is enough for text of one size. An object without
// text gives -1, which the ASSERT_GT(before, 0) check in the side drag test would catch.
int SizeOf(const KDObject* o)
{
    return o->pText ? o->pText->GetStateIndependent(0).size : -1;
}

// The command at nCurrent, or null when nCurrent is negative. The dynamic_cast checks on the
// result tell a plain edit from one bundled with a text change.
KDCommand* Newest(KDEditor& editor)
{
    const KDCommandStack& c = editor.commands;
    return c.nCurrent >= 0 ? c.ppCommands[c.nCurrent] : nullptr;
}

// Filled by RecordOpen, which is passed as a plain function pointer and so has no object to store
// into. The hyperlink test clears it before each case; otherwise counts would add up across URLs.
std::vector<std::string> gOpened;
// Takes the place of the real URL opener: it notes the request and reports success without
// launching anything.
bool RecordOpen(GtkWidget*, const char* url)
{
    gOpened.push_back(url);
    return true;
}

}  // namespace

// The fixture's constructor puts a lambda into the global factory, so it is set to null here to
// make CreateEditOperation find the operation by itself. The next fixture made fills the factory
// again. The operation is never installed in the editor, so the test deletes it.
TEST(EditFigure, FigureNodesEditWithTheOperation)
{
    EditFigureFixture f;
    SceneSymbol* s = f.Rect(0, 0);
    gKDFigureOperationFactory.editFigure = nullptr;
    KDOperation* op = f.Node(s)->CreateEditOperation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetOperationType(), kKDOperationEditFigure);
    delete op;
}

// The tolerance applies to each axis, not to the distance: (3, -3) is about 4.2 pixels long and
// still counts as a click. Four pixels along x is a drag, and at 4 pixels per millimetre it moves
// the box by exactly 1 mm.
TEST(EditFigure, ReleaseWithinThreePixelsRecordsNothing)
{
    EditFigureFixture f;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    ASSERT_NE(f.Edit(s), nullptr);
    // Inside the box but 12 pixels from the centre on each axis, so the press takes hold of the
    // body and not of the rotation centre or a corner.
    const Vec2<float> p = f.P(3, 3);
    f.DragHandle(p, p + Vec2<float>(3, -3));
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    EXPECT_NEAR(s->vPosition.x, 0, 1e-6);
    f.DragHandle(p, p + Vec2<float>(4, 0));
    EXPECT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_NEAR(s->vPosition.x, 1, 1e-4);
    EXPECT_STREQ(Newest(*f.editor)->GetName(), "Move / Resize / Rotate");
}

TEST(EditFigure, HoverHints)
{
    struct Case {
        Vec2<float> at;
        const char* hint;
    };
    // With half sizes of 10 the points fall on the body, a corner, the centre and empty space. The
    // centre also lies inside the body, so its case shows that the rotation centre wins over
    // moving.
    const Case cases[] = {
        {{3, 3}, "[Edit Figure] Click and Drag to move   [Edit Text] Double click"},
        {{10, 10}, "[Edit Figure] Click and Drag to resize"},
        {{0, 0}, "[Edit Figure] Click and Drag to move the rotation center"},
        {{30, 30}, "[Edit Figure] Move the cursor to one of the handles"},
    };
    EditFigureFixture f;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    ASSERT_NE(f.Edit(s), nullptr);
    for (const Case& c : cases) {
        f.editor->Moving(f.P(c.at.x, c.at.y));
        ASSERT_FALSE(f.main.hints.empty());
        EXPECT_EQ(f.main.hints.back(), c.hint);
    }
    // The 20 pixels are added after the transform because the rotation handle stands at a fixed
    // screen distance above the top edge, whatever the zoom.
    f.editor->Moving(f.P(0, -10) + Vec2<float>(0, -20));
    EXPECT_EQ(f.main.hints.back(), "[Edit Figure] Click and Drag to rotate");
    // Hovering also writes the handle into the symbol itself, without any button pressed.
    EXPECT_EQ(s->nHandleState, kKDHandleRotate);
}

TEST(EditFigure, DropLeftOfTheViewDeletesAndUndoBringsItBack)
{
    EditFigureFixture f;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    ASSERT_NE(f.Edit(s), nullptr);
    f.editor->Moving(f.P(3, 3));
    f.Press(f.P(3, 3));
    // A negative x is left of the view. The cursor announces the deletion while the button is
    // still held, and going back inside must withdraw it, so the drag leaves, returns and leaves
    // again before the release.
    f.editor->Moving(Vec2<float>(-5, 150));
    EXPECT_EQ(f.editor->view->cursorResource, kKDCursorDropDelete);
    f.editor->Moving(Vec2<float>(5, 150));
    EXPECT_EQ(f.editor->view->cursorResource, kKDCursorPanning);
    f.editor->Moving(Vec2<float>(-5, 150));
    f.Release(Vec2<float>(-5, 150));
    EXPECT_EQ(f.doc->pFirstChild, nullptr);
    EXPECT_EQ(f.editor->operation, nullptr);
    f.editor->Undo();
    // Compares pointers: undo has to put back the very same object, not a copy. The position
    // checks that follow show that it returns to where it was before the drag, not to where it was
    // dropped.
    ASSERT_EQ(f.doc->pFirstChild, s);
    EXPECT_NEAR(s->vPosition.x, 0, 1e-4);
    EXPECT_NEAR(s->vPosition.y, 0, 1e-4);
}

TEST(EditFigure, HeldArrowKeyMovesPerRepeatAndRecordsOneCommand)
{
    EditFigureFixture f;
    SceneSymbol* s = f.Rect(0, 0, 10, 10);
    EditFigureOperation* op = f.Edit(s);
    ASSERT_NE(op, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.editor->Input(kRight));  // the press and three repeats
    EXPECT_NEAR(s->vPosition.x, 4, 1e-4);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    // Calling InputEnd stands for letting the key go. The four steps are applied to the shape at
    // once but stay off the command stack until this point, so a single Undo takes back all 4 mm.
    EXPECT_EQ(op->InputEnd(f.editor.get(), kRight), kKDOperationKeep);
    EXPECT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_STREQ(Newest(*f.editor)->GetName(), "Move / Resize / Rotate");
    f.editor->Undo();
    EXPECT_NEAR(s->vPosition.x, 0, 1e-4);
}

TEST(EditFigure, KeysOfGroupedAndTopLevelFigures)
{
    struct Case {
        LKey key;
        bool grouped;
        int state;
        float dx;
    };
    // A grouped figure keeps both the arrow and the letter but does not move. A top-level figure
    // passes on the letter and the arrow with Shift, and the last key moves it by -1 mm.
    const Case cases[] = {
        {kRight, true, kKDOperationKeep, 0},
        {LKey('a', false), true, kKDOperationKeep, 0},
        {LKey('a', false), false, kKDOperationNotHandled, 0},
        {LKey(0x7C000000u | kLKeyShift, false), false, kKDOperationNotHandled, 0},
        {LKey(0x7B000000u, false), false, kKDOperationKeep, -1},
    };
    for (const Case& c : cases) {
        EditFigureFixture f;
        SceneSymbol* s = AddRect(*f.doc, 0, 0, 5, 5);
        if (c.grouped)
            f.Group({s, AddRect(*f.doc, 20, 0, 5, 5)});
        else
            f.editor->UpdateDocument();
        // Made and installed by hand instead of through Edit, so that the grouped child and the
        // top-level figure take the same route to the operation.
        auto* op = KDEditFigureOperation(static_cast<KDFigureNode*>(f.Node(s)), kKDHandleMaskAll);
        f.editor->InstallOperation(op, true);
        // Asks the operation directly, since the exact returned state matters here: Keep and
        // NotHandled both leave the position at 0 in most of these cases.
        EXPECT_EQ(op->Input(f.editor.get(), c.key), c.state);
        EXPECT_NEAR(s->vPosition.x, c.dx, 1e-4);
    }
}

TEST(EditFigure, SideDragWithAutoSizeTextScalesTheLabelAndOneUndoRestores)
{
    EditFigureFixture f;
    f.main.autoSizeText = true;
    SceneSymbol* s = f.Rect(0, 0, 10, 5);
    s->pText = new LRichTextArea(Label("label", 12));
    f.editor->UpdateDocument();
    const int before = SizeOf(s);
    ASSERT_GT(before, 0);
    ASSERT_NE(f.Edit(s), nullptr);
    // The left edge stays at -10 while the right one goes from 10 to 30, so the width grows from
    // 20 to 40 and the half size from 10 to 20. The label's font size follows with the same factor
    // of 2.
    f.DragHandle(f.P(10, 0), f.P(30, 0));
    EXPECT_NEAR(s->vHalfSize.x, 20, 1e-4);
    EXPECT_EQ(SizeOf(s), 2 * before);
    // Two changes are bundled into one stack entry, which is why the single Undo below brings back
    // both the frame and the font size.
    EXPECT_NE(dynamic_cast<CompositeCommand*>(Newest(*f.editor)), nullptr) << "text and move";
    EXPECT_EQ(f.editor->commands.nCount, 1u);
    f.editor->Undo();
    EXPECT_NEAR(s->vHalfSize.x, 10, 1e-4);
    EXPECT_EQ(SizeOf(s), before);
}

TEST(EditFigure, RecordedCommandByTextChange)
{
    struct Case {
        bool autoSize;
        bool composite;
    };
    // The same drag runs with and without text scaling. Only a changed text needs the composite;
    // otherwise the bare EditFigureCommand is recorded.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        EditFigureFixture f;
        f.main.autoSizeText = c.autoSize;
        SceneSymbol* s = f.Rect(0, 0, 10, 5);
        s->pText = new LRichTextArea(Label("label", 12));
        f.editor->UpdateDocument();
        ASSERT_NE(f.Edit(s), nullptr);
        f.DragHandle(f.P(10, 0), f.P(20, 0));
        KDCommand* newest = Newest(*f.editor);
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(dynamic_cast<CompositeCommand*>(newest) != nullptr, c.composite);
        EXPECT_EQ(dynamic_cast<EditFigureCommand*>(newest) != nullptr, !c.composite);
    }
}

TEST(EditFigure, TextObjectsAreNeverRescaled)
{
    EditFigureFixture f;
    f.main.autoSizeText = true;
    KDTextSymbol* t = new KDTextSymbol;
    t->vHalfSize = Vec2<float>(10, 5);
    t->pText = new LRichTextArea(Label("free", 12));
    // Append takes the address of a KDObject pointer, and a KDTextSymbol** does not convert to
    // KDObject**, hence the extra variable.
    KDObject* o = t;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    const int before = SizeOf(t);
    auto* op = KDEditFigureOperation(static_cast<KDFigureNode*>(f.Node(t)), kKDHandleMaskAll);
    f.editor->InstallOperation(op, true);
    // Called directly with twice the present half width, a change that would double a shape's
    // label. For a text object it must report false and leave the size alone even though
    // autoSizeText is on.
    EXPECT_FALSE(op->AutoResizeText(f.editor.get(), t, Vec2<float>(20, 5), *t->pText));
    EXPECT_EQ(SizeOf(t), before);
}

TEST(EditFigure, CancelPutsBackTheTextAndTheFrame)
{
    EditFigureFixture f;
    f.main.autoSizeText = true;
    SceneSymbol* s = f.Rect(0, 0, 10, 5);
    s->pText = new LRichTextArea(Label("label", 12));
    f.editor->UpdateDocument();
    const int before = SizeOf(s);
    ASSERT_NE(f.Edit(s), nullptr);
    f.editor->Moving(f.P(10, 0));
    f.Press(f.P(10, 0));
    f.editor->Moving(f.P(30, 0));
    // The text is already rescaled during the drag, before any release. This makes sure there is
    // something for CancelOperation to put back.
    ASSERT_EQ(SizeOf(s), 2 * before);
    f.editor->CancelOperation();
    EXPECT_NEAR(s->vHalfSize.x, 10, 1e-4);
    EXPECT_EQ(SizeOf(s), before);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
}

TEST(EditFigure, LinkTableRule)
{
    LRichTextArea t = Label("go here", 12);
    t.SetHyperlinkURL("https://example.org/a", 0, LRichTextArea::kEnd);
    // Both texts are laid out with FindSegments before LinkAt is asked. A negative index and a
    // text without links give an empty string.
    t.FindSegments(100, 20);
    EXPECT_EQ(EditFigureOperation::LinkAt(t, 2), "https://example.org/a");
    EXPECT_EQ(EditFigureOperation::LinkAt(t, -1), "");
    LRichTextArea plain = Label("plain", 12);
    plain.FindSegments(100, 20);
    EXPECT_EQ(EditFigureOperation::LinkAt(plain, 1), "");
}

TEST(EditFigure, HyperlinksOpenOnlyForWebAndMail)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {{"https://example.org/a", true}, {"mailto:someone@example.org", true},
                          {"file:///etc/passwd", false}, {"javascript:alert(1)", false}};
    const LHyperLinkURLOpener previous = LCocoaHyperLinkImplSetURLOpener(RecordOpen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EditFigureFixture f;
        SceneSymbol* s = f.Rect(0, 0, 20, 10);
        s->pText = new LRichTextArea(Label("link link link link", 12));
        s->pText->SetHyperlinkURL(c.url, 0, LRichTextArea::kEnd);
        f.editor->UpdateDocument();
        EditFigureOperation* op = f.Edit(s);
        ASSERT_NE(op, nullptr);
        gOpened.clear();
        // Aims at the middle of the text bounds, not of the box, so that the pointer is over the
        // linked label.
        const LBoundingBox2T<float> b = s->GetTextBounds();
        const Vec2<float> p = f.P((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        f.editor->Moving(p);
        // The link cursor is expected for all four URLs, including those that are refused. The
        // scheme is judged only when HandleHyperlink opens the link.
        EXPECT_EQ(f.editor->view->cursorResource, kKDCursorHyperlink);
        op->HandleHyperlink(f.editor.get(), int(p.x), int(p.y));
        EXPECT_EQ(gOpened.size(), c.opened ? 1u : 0u);
    }
    (void)LCocoaHyperLinkImplSetURLOpener(previous);
}

TEST(EditFigure, KeyMoveUndoRestoresHandRoutedConnectorPoints)
{
    EditFigureFixture f;
    SceneSymbol* s = AddRect(*f.doc, 0, 0, 5, 5);
    SceneSymbol* other = AddRect(*f.doc, 40, 20, 5, 5);
    for (SceneSymbol* end : {s, other}) {
        end->arAnchors.SetArrayCapacity(1);
        end->arAnchors.size = 1;
        // The anchors face each other and match the ends of the route set below: the right side of
        // s is at 0 + 5 = 5, and the left side of the other box at 40 - 5 = 35.
        end->arAnchors[0] = KDAnchor(end == s ? 1.f : -1.f, 0, 15);
    }
    auto* c = new KDConnector;
    c->SetConnectorType(kKDConnectorOrthogonal);
    c->arPoints.SetSize(4);
    c->arPoints[0] = Vec2<float>(5, 0);
    c->arPoints[1] = Vec2<float>(20, 0);
    c->arPoints[2] = Vec2<float>(20, 20);
    c->arPoints[3] = Vec2<float>(35, 20);
    c->pSymbolA = s;
    c->pSymbolB = other;
    c->bRouteAdjusted = true;
    c->pStroke = new KDStroke;
    KDObject* o = c;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    ASSERT_EQ(c->pSymbolA, s);
    ASSERT_TRUE(c->bRouteAdjusted);
    std::vector<Vec2<float>> before;
    // Copied after UpdateDocument, so the comparison after Undo is with the route the document
    // settled on, not with the literals above.
    for (uint64_t i = 0; i < c->arPoints.GetSize(); ++i) before.push_back(c->arPoints[i]);
    EditFigureOperation* op = f.Edit(s);
    ASSERT_NE(op, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.editor->Input(kRight));
    (void)op->InputEnd(f.editor.get(), kRight);
    ASSERT_EQ(f.editor->commands.nCount, 1u);
    auto* command = dynamic_cast<EditFigureCommand*>(Newest(*f.editor));
    ASSERT_NE(command, nullptr);
    // The command has to carry the attached connector, because moving s changes its route too and
    // undoing the symbol's frame alone would not bring the points back.
    EXPECT_EQ(command->arConnectors.size, 1u);
    f.editor->Undo();
    EXPECT_NEAR(s->vPosition.x, 0, 1e-4);
    ASSERT_EQ(c->arPoints.GetSize(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(c->arPoints[i].x, before[i].x, 1e-4);
        EXPECT_NEAR(c->arPoints[i].y, before[i].y, 1e-4);
    }
    EXPECT_TRUE(c->bRouteAdjusted);
}

// One step of a drag, of a held arrow key and of a resize repaints the shape's old and new place,
// its handles and the connector on it; nothing of a shape elsewhere.
TEST(EditFigure, StepInvalidatesOnlyTheOldAndNewPlaceWithItsConnector)
{
    enum Gesture { kDrag, kArrowKey, kResize };
    const struct {
        const char* what;
        Gesture gesture;
    } cases[] = {{"drag", kDrag}, {"arrow key", kArrowKey}, {"resize", kResize}};
    for (const auto& g : cases) {
        SCOPED_TRACE(g.what);
        EditFigureFixture f;
        SceneSymbol* moved = f.Rect(0, 0, 8, 5);
        SceneSymbol* other = f.Rect(30, 0, 4, 4);
        SceneSymbol* far = f.Rect(-35, 25, 4, 4);
        auto* c = new KDConnector;
        c->SetConnectorType(kKDConnectorStraight);
        c->arPoints.SetSize(2);
        c->arPoints[0] = moved->vPosition;
        c->arPoints[1] = other->vPosition;
        c->pSymbolA = moved;
        c->pSymbolB = other;
        c->pStroke = new KDStroke;
        KDObject* o = c;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        EditFigureOperation* op = f.Edit(moved);
        ASSERT_NE(op, nullptr);
        const Mat2<float> v = f.editor->view->GetViewTransform();
        Vec2<float> handles[8], pivot, rotate;
        // Screen positions of the eight handles, the rotation centre and the rotation handle; the
        // resize case takes its grip from them.
        op->handles.ComputeScreenHandles(handles, pivot, rotate, v);
        // The gesture is under way before the step that is recorded.
        Vec2<float> grip = f.P(2, 1);
        if (g.gesture == kResize) grip = handles[0];
        if (g.gesture == kArrowKey) {
            EXPECT_TRUE(f.editor->Input(kRight));
        } else {
            f.editor->Moving(grip);
            f.Press(grip);
            f.editor->Moving(grip + Vec2<float>(2, 1));
        }
        // Taken after the gesture has begun, so the later comparison proves that the recorded step
        // itself changed the shape.
        const float x0 = moved->vPosition.x, w0 = moved->vHalfSize.x;

        auto square = [](const Vec2<float>& p, float r) { return LBoundingBox2T<float>(p.x - r, p.y - r, p.x + r, p.y + r); };
        // The screen area of the moved shape, its connector and its handles, at one place.
        auto place = [&] {
            LBoundingBox2T<float> box = KDTransformBox(v, f.Node(moved)->bounds);
            box = KDUniteBoxes(box, KDTransformBox(v, f.Node(c)->bounds));
            op->handles.ComputeScreenHandles(handles, pivot, rotate, v);
            for (const Vec2<float>& h : handles) box = KDUniteBoxes(box, square(h, 4));
            box = KDUniteBoxes(box, square(pivot, 7));
            box = KDUniteBoxes(box, square(rotate, 8));
            return box;
        };
        const LBoundingBox2T<float> before = place();
        // Drops what the start of the gesture repainted, leaving only the rectangles of the next
        // step.
        f.View().invalidated.clear();
        if (g.gesture == kArrowKey)
            EXPECT_TRUE(f.editor->Input(kRight));
        else
            f.editor->Moving(grip + Vec2<float>(5, 3));
        const LBoundingBox2T<float> after = place();
        // The step changed the shape, as the gesture does.
        if (g.gesture == kResize)
            EXPECT_NE(moved->vHalfSize.x, w0);
        else
            EXPECT_NE(moved->vPosition.x, x0);
        // Without this, a step that repainted nothing would pass, since the loop below would have
        // nothing to check.
        ASSERT_FALSE(f.View().invalidated.empty());
        // Whole pixels around each area, as the view rounds them.
        const LBoundingBox2T<float> allowed(std::min(before.left, after.left) - 2, std::min(before.top, after.top) - 2,
                                            std::max(before.right, after.right) + 2,
                                            std::max(before.bottom, after.bottom) + 2);
        const LBoundingBox2T<float> elsewhere = KDTransformBox(v, f.Node(far)->bounds);
        for (const LBoundingBox2T<float>& r : f.View().invalidated) {
            EXPECT_GE(r.left, allowed.left);
            EXPECT_GE(r.top, allowed.top);
            EXPECT_LE(r.right, allowed.right);
            EXPECT_LE(r.bottom, allowed.bottom);
            EXPECT_FALSE(KDBoxesTouch(r, elsewhere)) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
        }
        // The arrow key case never pressed the mouse button, so there is nothing to release.
        if (g.gesture != kArrowKey) f.Release(grip + Vec2<float>(5, 3));
    }
}
