// The style pop-ups: why a disabled item does not open, where a pop-up opens and how a second
// one replaces the first, and the fill page's live preview with one undo step per gesture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>

#include "../../llib/gtk/tests/keys_testing.h"
#include "commandfactory.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "ui_documents_testing.h"
#include "ui_style_testing.h"

namespace {

// Opens the pop-up of a tool bar item with origin 1, the ribbon. The default branch serves 3006,
// the Arrow item, and would also take an id not listed here.
void OpenStyle(MainDialog& w, int item)
{
    switch (item) {
    case 3002: w.ShowStyleFill(1); break;
    case 3003: w.ShowStyleLine(1); break;
    case 3004: w.ShowStyleFont(1); break;
    default: w.ShowStyleArrow(1); break;
    }
}

// A tip that was not created and a tip without text both give "", so the comparisons below never
// build a string from a null pointer.
std::string TipText(const LMacWindow::BubbleTip& tip)
{
    return tip.pTooltip && tip.pTooltip->text() ? tip.pTooltip->text() : "";
}

// Looks at the brush type before the cast and gives null for an object with no brush or with
// another kind of brush. The pointer belongs to the object's current fill, so the tests fetch it
// again after an edit.
const KDGradientBrush* Gradient(const KDObject* o)
{
    const int type = o->pFillBrush ? o->pFillBrush->GetBrushType() : 0;
    return type == kKDBrushLinear || type == kKDBrushRadial ? static_cast<const KDGradientBrush*>(o->pFillBrush)
                                                            : nullptr;
}

}  // namespace

// Tries the four items in three situations: no document, an empty document, and a document with a
// shape but no selection. The first must answer with an alert, the other two with a tip.
TEST_F(StyleTest, DisabledItemsExplainThemselves)
{
    // Calls Start and not Open, because Open would add the blank document that the first round
    // must do without.
    w = Start();
    if (!w) GTEST_SKIP() << "no display";
    const struct {
        const char* tool;
        int item;
        const char* unselected;
        bool catalogueTip;  // an empty document points at the catalogue
    } cases[] = {
        {"Fill", 3002, "Add or select an object from the diagram to use the Fill tool", true},
        {"Line", 3003, "Add or select an object from the diagram to use the Line tool", true},
        {"Font", 3004,
         "Add or select an object with text from the diagram to use the Font tool", true},
        {"Arrow", 3006, "Add or select a connector to use the Arrow tool", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        uidoc::AlertAnswers answers({"Cancel"});
        OpenStyle(*w, c.item);
        EXPECT_TRUE(answers.Saw("Tool Not Enabled", std::string("Open an existing project or add a new diagram to "
                                                                 "start using the ") + c.tool + " tool"));
    }
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    // Set by hand, as Open would have done, since Rect reaches the document through this pointer.
    editor = &w->currentDocumentWindow->editor;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " in an empty document");
        OpenStyle(*w, c.item);
        // The Arrow tool has no catalogue tip: even in an empty document it asks for a connector,
        // through the ordinary bubble tip.
        if (c.catalogueTip) {
            EXPECT_EQ(TipText(w->catalogueTip),
                      std::string("Click and drag objects to the diagram to use the ") + c.tool + " tool");
            w->BubbleTipHide(w->catalogueTip);
        } else {
            EXPECT_EQ(TipText(w->bubbleTip), c.unselected);
        }
    }
    Rect();
    // Rect updates the document but not the tool bar, and Select, which would refresh it, is not
    // used here.
    w->EnableControls();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " with nothing selected");
        // An enabled item would open its pop-up instead of explaining itself, so the state is
        // checked first.
        ASSERT_FALSE(w->IsToolBarItemEnabled(c.item));
        OpenStyle(*w, c.item);
        EXPECT_EQ(TipText(w->bubbleTip), c.unselected);
    }
    // Twelve attempts, four items in three rounds, must not have created a single pop-up.
    EXPECT_EQ(w->pFillDialog, nullptr);
    EXPECT_EQ(w->pLineDialog, nullptr);
    EXPECT_EQ(w->pFontDialog, nullptr);
    EXPECT_EQ(w->pArrowDialog, nullptr);
}

TEST_F(StyleTest, OpensByOriginAndReplacesThePreviousPopup)
{
    // The pop-ups close when they lose the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    if (!Open()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    SceneSymbol* r = Rect();
    Select({r});
    // Starts on another tab, so the check for tab 1 below shows that opening from the ribbon
    // switches to it.
    w->SetTabToolBarCurSel(2);
    w->ShowStyleFill(1);
    ASSERT_NE(FillPage(), nullptr);
    EXPECT_EQ(w->GetCurrentTab(), 1);
    // Remembered so that it can be compared with the second pop-up and asked whether it is still
    // valid after being replaced.
    LModelessDialog* first = w->pFillDialog;
    EXPECT_TRUE(first->IsWindowValid());
    const int width = FillPage()->ComputeWidthPixels(), height = FillPage()->ComputeHeightPixels();
    int cw = 0, ch = 0;
    first->GetClientSize(cw, ch);
    EXPECT_EQ(cw, width);
    EXPECT_EQ(ch, height);
    int ex = 0, ey = 0, x = 0, y = 0;
    w->ComputeToolBarPopupPos(3002, ex, ey, width);
    // Where the window manager has put the pop-up, once it has met the request: before that
    // the window stands where the toolkit made it, and while it is framed, at the frame's.
    auto placed = [&](LModelessDialog* popup) {
        // Cleared first, so a failed wait cannot pass on the coordinates left from the previous
        // pop-up.
        x = y = -1;
        if (!popup->IsWindowValid() || !VGTestWaitPlaced(popup->pNativeWindow)) return false;
        popup->GetWindowPosition(x, y);
        return true;
    };
    EXPECT_TRUE(placed(first));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);

    // No right click is simulated, so the point that an opening with origin 2 starts from is
    // stored by hand.
    w->contextMenuX = 300;
    w->contextMenuY = 200;
    w->ShowStyleFill(2);
    ASSERT_NE(w->pFillDialog, nullptr);
    // The first object has not been deleted yet, so the second cannot have been given its address
    // and the comparison is sound.
    EXPECT_NE(w->pFillDialog, first);
    // The first one is closed and waits for the main window's deferred deletion.
    EXPECT_FALSE(first->IsWindowValid());
    w->ComputeContextPopupPos(ex, ey, width, height);
    EXPECT_TRUE(placed(w->pFillDialog));
    EXPECT_TRUE(w->pFillDialog->IsWindowValid()) << "the second pop-up closed";
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
    // The page edits the selection it found.
    EXPECT_EQ(FillPage()->objects.size, 1u);
    EXPECT_TRUE(FillPage()->GetRadioCheck(kKDStyleSolid));
}

TEST_F(StyleTest, AnOpacityDragIsOneUndoStep)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDFillDialogEm* page = FillOver({r});
    ASSERT_NE(page, nullptr);
    // Rect puts the shape into the document without recording a command, so the history is still
    // empty: nCurrent is -1 and Steps gives 0.
    ASSERT_EQ(Steps(), 0);
    Drag(*page, kKDStyleOpacity, kKDFillOpacityMoving, kKDStyleColorChanged, {90, 70, 40});
    // The last value of the drag counts: 40 percent of 255 is 102.
    EXPECT_EQ(SolidAlpha(r), 102);
    EXPECT_EQ(Steps(), 1);
    EXPECT_FALSE(Doc().bSaved);

    // A drag left pending, then "No Fill": the drag and the removal are two steps.
    for (int v : {80, 60}) {
        // The moving command is sent without the closing one, so the page is left in the middle of
        // a drag with the preview at 60 percent.
        page->TBSetPosition(kKDStyleOpacity, v);
        page->Command(kKDFillOpacityMoving, 0);
    }
    EXPECT_EQ(Steps(), 1);
    page->Command(kKDStyleNone, 0);
    EXPECT_EQ(r->pFillBrush, nullptr);
    // One step from the first drag, one for the pending drag that "No Fill" has to record before
    // it acts, and one for the removal itself.
    EXPECT_EQ(Steps(), 3);
    editor->Undo();
    // The undo steps run back through the fills: none to 153 (60 percent of 255), then 102, then
    // the opaque 255 the shape began with.
    EXPECT_EQ(SolidAlpha(r), 153);
    editor->Undo();
    EXPECT_EQ(SolidAlpha(r), 102);
    editor->Undo();
    EXPECT_EQ(SolidAlpha(r), 255);
}

TEST_F(StyleTest, OpacityZeroRemovesTheFill)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDFillDialogEm* page = FillOver({r});
    ASSERT_NE(page, nullptr);
    Drag(*page, kKDStyleOpacity, kKDFillOpacityMoving, kKDStyleColorChanged, {0});
    // The brush must be gone, not merely transparent. SolidAlpha could not tell the two apart, as
    // it gives 0 for a missing brush as well.
    EXPECT_EQ(r->pFillBrush, nullptr);
    EXPECT_EQ(Steps(), 1);
    editor->Undo();
    EXPECT_EQ(SolidAlpha(r), 255);
}

TEST_F(StyleTest, GradientKindHandlesAndStops)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDFillDialogEm* page = FillOver({r});
    ASSERT_NE(page, nullptr);

    // Solid to gradient: the default black-to-white stops, left to right.
    page->Command(kKDStyleGradient, 0);
    const KDGradientBrush* g = Gradient(r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetBrushType(), kKDBrushLinear);
    // The geometry holds the start point and then the end point, on a scale from -1 to 1 with 0 at
    // the centre. From (-1, 0) to (1, 0) is left to right at mid height.
    EXPECT_FLOAT_EQ(g->geometry[0], -1);
    EXPECT_FLOAT_EQ(g->geometry[1], 0);
    EXPECT_FLOAT_EQ(g->geometry[2], 1);
    EXPECT_FLOAT_EQ(g->geometry[3], 0);
    ASSERT_NE(g->lstStops.head, nullptr);
    ASSERT_NE(g->lstStops.head->next, nullptr);
    EXPECT_FLOAT_EQ(g->lstStops.head->position, 0);
    EXPECT_EQ(g->lstStops.head->colour.red, 0);
    EXPECT_FLOAT_EQ(g->lstStops.head->next->position, 1);
    // Colour channels are 16 bits wide, so the high byte is compared: 255 is full strength.
    EXPECT_EQ(g->lstStops.head->next->colour.red >> 8, 255);
    EXPECT_EQ(Steps(), 1);

    // "Radial": the start handle goes to the centre; applied now, recorded with the next change.
    page->PDLSetCurSel(kKDStyleKind, 1);
    page->Command(kKDStyleKindChanged, 0);
    EXPECT_FLOAT_EQ(page->direction.startX, 0.5f);
    EXPECT_FLOAT_EQ(page->direction.startY, 0.5f);
    g = Gradient(r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetBrushType(), kKDBrushRadial);
    // The page counts from 0 to 1 and the brush from -1 to 1, so the centre at 0.5 becomes 0.5 * 2
    // - 1 = 0.
    EXPECT_FLOAT_EQ(g->geometry[0], 0);
    // Still the one step from the change to a gradient; the new kind is on the shape but waits to
    // be recorded.
    EXPECT_EQ(Steps(), 1);

    // A stop drag: shown at 0.25, stored at 0.75 in a radial brush; one step with the kind.
    ASSERT_NE(page->stopControl.selected, nullptr);
    page->EvInterWinMessage(kKDStyleStopPressed, 0, 0);
    // Writes the position straight into the selected stop between the pressed and moved messages,
    // in place of real mouse input.
    page->stopControl.selected->position = 0.25f;
    page->EvInterWinMessage(kKDStyleStopMoved, 0, 0);
    page->EvInterWinMessage(kKDStyleStopReleased, 0, 0);
    g = Gradient(r);
    ASSERT_NE(g, nullptr);
    bool stored = false;
    // The radial brush stores the stop mirrored, 1 - 0.25 = 0.75. The whole list is searched with
    // a small tolerance, so the test does not depend on where the moved stop stands in it.
    for (const KDGradientStop* s = g->lstStops.head; s; s = s->next) stored = stored || std::fabs(s->position - 0.75f) < 1e-6;
    EXPECT_TRUE(stored);
    EXPECT_EQ(Steps(), 2);

    // A handle drag maps 0..1 to -1..1 and is one step.
    page->EvInterWinMessage(kKDStyleDirectionPressed, 0, 0);
    for (float x : {0.8f, 0.75f}) {
        page->direction.endX = x;
        page->direction.endY = 0.25f;
        page->EvInterWinMessage(kKDStyleDirectionMoved, 0, 0);
    }
    page->EvInterWinMessage(kKDStyleDirectionReleased, 0, 0);
    g = Gradient(r);
    ASSERT_NE(g, nullptr);
    // The last move decides: x 0.75 * 2 - 1 = 0.5 and y 0.25 * 2 - 1 = -0.5. The earlier x of 0.8
    // leaves no trace and no step of its own.
    EXPECT_FLOAT_EQ(g->geometry[2], 0.5f);
    EXPECT_FLOAT_EQ(g->geometry[3], -0.5f);
    EXPECT_EQ(Steps(), 3);

    // Undoing the stop step takes the kind back with it.
    editor->Undo();
    // The first undo takes back the handle drag, this one the stop together with the kind. What
    // remains is the first step, the linear gradient.
    editor->Undo();
    g = Gradient(r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetBrushType(), kKDBrushLinear);
}

TEST_F(StyleTest, TheLastStopIsNeverDeleted)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDFillDialogEm* page = FillOver({r});
    ASSERT_NE(page, nullptr);
    page->Command(kKDStyleGradient, 0);
    ASSERT_EQ(page->stopControl.stops.GetCount(), 2u);
    EXPECT_TRUE(page->IsWindowEnabled());
    // Reads the widget's own sensitive flag, which GTK keeps apart from its parents' state; the
    // page window is therefore checked separately above.
    auto enabled = [&](int id) { return gtk_widget_get_sensitive(LMacWindow::GetControlHandle(page->hView, id)) != 0; };
    EXPECT_TRUE(enabled(kKDStyleDeleteStop));
    page->Command(kKDStyleDeleteStop, 0);
    EXPECT_EQ(page->stopControl.stops.GetCount(), 1u);
    EXPECT_FALSE(enabled(kKDStyleDeleteStop));
    const int steps = Steps();
    // Sent although the button is now disabled, so the handler itself has to refuse and not just
    // the widget.
    page->Command(kKDStyleDeleteStop, 0);
    // A right click on the only stop.
    page->stopControl.hovered = page->stopControl.stops.head;
    // The second way to delete a stop goes through the control and not the page's command, and it
    // must keep the last stop too.
    page->stopControl.EvRButtonUp(0, 0);
    EXPECT_EQ(page->stopControl.stops.GetCount(), 1u);
    EXPECT_EQ(Steps(), steps);
    const KDGradientBrush* g = Gradient(r);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->lstStops.head, nullptr);
    EXPECT_EQ(g->lstStops.head->next, nullptr);
}

TEST_F(StyleTest, TheStopControlTakesNoNineteenthStop)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDFillDialogEm* page = FillOver({r});
    ASSERT_NE(page, nullptr);
    page->Command(kKDStyleGradient, 0);
    LGradientStopControl& stops = page->stopControl;
    // Starts at 2 because the default gradient already has two stops; sixteen more make 18. Their
    // positions run from 2 / 20 = 0.1 to 17 / 20 = 0.85, so none falls on the default stops at 0
    // and 1.
    for (int i = 2; i < 18; ++i) {
        LGradientControlStopPoint* p = new LGradientControlStopPoint;
        p->position = i / 20.0f;
        stops.AddStop(p);
    }
    ASSERT_EQ(stops.stops.GetCount(), 18u);
    // With no stop under the pointer, the press below is one that would add a stop and not pick up
    // an existing one.
    stops.hovered = nullptr;
    stops.EvLButtonDown(1, stops.GetHeight() / 2 + 1);
    EXPECT_EQ(stops.stops.GetCount(), 18u);
    stops.ClearStops();
    page->AddDefaultStops();
    // The same press with only two stops present does add one, which shows that the refusal above
    // came from the full list and not from the place clicked.
    stops.EvLButtonDown(1, stops.GetHeight() / 2 + 1);
    EXPECT_EQ(stops.stops.GetCount(), 3u);
    stops.EvLButtonUp(1, stops.GetHeight() / 2 + 1);
    const KDGradientBrush* g = Gradient(r);
    ASSERT_NE(g, nullptr);
    // Counts the stops in the shape's brush, since the control's list alone would not show that
    // the new stop reached the document.
    unsigned n = 0;
    for (const KDGradientStop* s = g->lstStops.head; s; s = s->next) ++n;
    EXPECT_EQ(n, 3u);
}

TEST_F(StyleTest, ImagesInAMixedSelectionKeepTheirFill)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* a = Rect(50, 50);
    SceneSymbol* b = Rect(90, 50);
    KDImageSymbol* image = Image();
    // The image stands between the two shapes, so the page has to pass over it and still go on to
    // the last object.
    Select({a, image, b});
    ASSERT_TRUE(w->IsToolBarItemEnabled(3002));
    w->ShowStyleFill(1);
    KDFillDialogEm* page = FillPage();
    ASSERT_NE(page, nullptr);
    page->colorBox.SetColor(LGuiColor(0, 0, 0xFF00));
    page->Command(kKDStyleColorChanged, 0);
    for (SceneSymbol* s : {a, b}) {
        ASSERT_NE(s->pFillBrush, nullptr);
        EXPECT_EQ(static_cast<KDSolidBrush*>(s->pFillBrush)->colour.blue >> 8, 255);
        EXPECT_EQ(static_cast<KDSolidBrush*>(s->pFillBrush)->colour.red, 0);
    }
    EXPECT_EQ(image->pFillBrush, nullptr);
    // Both shapes were changed by one command, so a single undo step covers them.
    EXPECT_EQ(Steps(), 1);
}

TEST_F(StyleTest, AFillOfASingleImageStartsTheFillImageOperation)
{
    if (!Open()) GTEST_SKIP() << "no display";
    (void)LUserSettingDeleteItem("Settings", "FillImageDisplayCount");
    // The stored count is deleted before this point, because a count left from an earlier run
    // could keep the hint from showing.
    KDImageSymbol* image = Image();
    Select({image});
    ASSERT_TRUE(w->IsToolBarItemEnabled(3002));
    w->ShowStyleFill(1);
    KDFillDialogEm* page = FillPage();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<FillImageOperation*>(editor->operation), nullptr);
    EXPECT_TRUE(w->infoBar.IsShown());
    EXPECT_STREQ(w->infoBar.message.GetBuffer(), "Select part of the image to be filled");
    char count[260] = {};
    (void)LUserSettingGetString("Settings", "FillImageDisplayCount", "", count);
    // The first showing of the hint is counted in the user settings, and the second opening
    // further down depends on that value.
    EXPECT_STREQ(count, "1");

    // The page edits the image-fill brush: no command, no change to the image, no gradient.
    auto enabled = [&](int id) { return gtk_widget_get_sensitive(LMacWindow::GetControlHandle(page->hView, id)) != 0; };
    EXPECT_FALSE(enabled(kKDStyleGradient));
    page->colorBox.SetColor(LGuiColor(0, 0xFF00, 0));
    page->Command(kKDStyleColorChanged, 0);
    // The colour goes into the editor's imageSymbolFill and not into the image, so there is no
    // document change to undo.
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(image->pFillBrush, nullptr);
    ASSERT_NE(editor->imageSymbolFill, nullptr);
    ASSERT_EQ(editor->imageSymbolFill->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(static_cast<KDSolidBrush*>(editor->imageSymbolFill)->colour.green >> 8, 255);

    // The hint shows once per user.
    w->infoBar.Hide();
    w->CloseModeless();
    Select({image});
    w->ShowStyleFill(1);
    // The bar was hidden by hand before the pop-up was opened again, so a visible bar here would
    // mean a second showing.
    EXPECT_FALSE(w->infoBar.IsShown());
}

TEST_F(StyleTest, ThePickerOfAToolbarPopupKeepsItOpenAndDisablesTheMainWindow)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDFillDialogEm* page = FillOver({r});
    ASSERT_NE(page, nullptr);
    // The pop-up normally closes when it loses the focus, as it would to a picker window. The rest
    // of the case relies on this being on at the start.
    ASSERT_TRUE(w->pFillDialog->bAutoCloseOnFocusLost);
    // Static, so that the picker function below can reach them without capturing anything.
    static MainDialog* main = nullptr;
    static LModelessDialog* popup = nullptr;
    static bool mainEnabled = true, autoClose = true;
    main = w;
    popup = w->pFillDialog;
    // Stands in for the colour picker. It runs in the middle of the mouse press below and notes
    // the state of both windows at that moment, then returns a colour as if the user had accepted
    // it.
    gKDColorBoxPicker = [](LWindow&, LGuiColor& colour) {
        mainEnabled = gtk_window_get_accept_focus(GTK_WINDOW(main->pNativeWindow)) != 0;
        autoClose = popup->bAutoCloseOnFocusLost;
        colour = LGuiColor(0x8000, 0x4000, 0x2000);
        return true;
    };
    // The earlier setting is remembered, because the picker must put back what it found and not
    // simply switch focus on.
    const bool acceptedFocus = gtk_window_get_accept_focus(GTK_WINDOW(w->pNativeWindow)) != 0;
    page->colorBox.EvLButtonDown(2, 2);
    // Both flags start as true, so these checks also fail if the picker was never called.
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(autoClose);
    EXPECT_EQ(gtk_window_get_accept_focus(GTK_WINDOW(w->pNativeWindow)) != 0, acceptedFocus);
    EXPECT_TRUE(w->pFillDialog->IsWindowValid());
    EXPECT_TRUE(w->pFillDialog->bAutoCloseOnFocusLost);
    ASSERT_NE(r->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(r->pFillBrush)->colour.red >> 8, 0x80);
    EXPECT_EQ(Steps(), 1);
}

// The pop-ups follow no selection change, but a delete or an undo from the menu must not leave
// one writing to an object that left the document or pushing a drag over it.
TEST_F(StyleTest, ADeleteOrUndoWhileAPopupIsOpenLeavesNoDanglingEdit)
{
    if (!Open()) GTEST_SKIP() << "no display";
    {
        SCOPED_TRACE("delete during a drag");
        SceneSymbol* r = Rect();
        KDFillDialogEm* page = FillOver({r});
        ASSERT_NE(page, nullptr);
        // No closing command follows, so the delete arrives while the drag is still pending.
        page->TBSetPosition(kKDStyleOpacity, 50);
        page->Command(kKDFillOpacityMoving, 0);
        const int steps = Steps();
        w->CmDelete();
        // The delete adds exactly one step; the unfinished drag must not leave another beside it.
        ASSERT_EQ(Steps(), steps + 1);
        // The pop-up may or may not survive the delete. If it does, a further full drag on it must
        // record nothing, and page is used only after this check.
        if (w->pFillDialog && w->pFillDialog->IsWindowValid()) {
            page->TBSetPosition(kKDStyleOpacity, 30);
            page->Command(kKDFillOpacityMoving, 0);
            page->Command(kKDStyleColorChanged, 0);
        }
        w->CloseModeless();
        EXPECT_EQ(Steps(), steps + 1);
        editor->Undo();
        EXPECT_EQ(r->pParent, static_cast<KDObject*>(editor->document));
        // Deletes the shape again, so the next block starts without it and with nothing left to
        // redo.
        editor->Redo();
    }
    {
        SCOPED_TRACE("undo from the menu during a drag");
        SceneSymbol* r = AddRect(Doc(), 150, 50, 10, 10);
        editor->UpdateDocument();
        // Unlike Rect alone, this records the creation as a step. An undo that missed the drag
        // would then take away the shape, which the parent check below would show.
        editor->commands.Add(KDCreateSymbolUndo(editor->document, r));
        KDFillDialogEm* page = FillOver({r});
        ASSERT_NE(page, nullptr);
        page->TBSetPosition(kKDStyleOpacity, 50);
        page->Command(kKDFillOpacityMoving, 0);
        const int steps = Steps();
        // The drag is recorded first, and it is what the undo takes back.
        w->CmUndo();
        // Recording the drag adds a step and the undo takes it back, so the count is the same as
        // before the command.
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(SolidAlpha(r), 255);
        EXPECT_EQ(r->pParent, static_cast<KDObject*>(editor->document));
        EXPECT_FALSE(w->pFillDialog->IsWindowValid());
        editor->Redo();
        // The redo brings the recorded drag back: 50 percent of 255 is 127.5, cut down to 127.
        EXPECT_EQ(SolidAlpha(r), 127);
    }
    {
        SCOPED_TRACE("the shape's creation undone under an open pop-up");
        SceneSymbol* r = AddRect(Doc(), 180, 50, 10, 10);
        editor->UpdateDocument();
        editor->commands.Add(KDCreateSymbolUndo(editor->document, r));
        KDFillDialogEm* page = FillOver({r});
        ASSERT_NE(page, nullptr);
        page->TBSetPosition(kKDStyleOpacity, 50);
        page->Command(kKDFillOpacityMoving, 0);
        // Without an operation the editor's undo leaves the pop-up open.
        editor->FinishOperation();
        // Goes to the editor directly, because CmUndo closes the pop-up, as the block above
        // checks, and here it has to stay open.
        editor->Undo();
        ASSERT_TRUE(w->pFillDialog->IsWindowValid());
        // The shape must really have left the document, or the edits below would not test a page
        // that holds a removed object.
        ASSERT_NE(r->pParent, static_cast<KDObject*>(editor->document));
        const uint32_t count = editor->commands.nCount;
        page->TBSetPosition(kKDStyleOpacity, 30);
        page->Command(kKDFillOpacityMoving, 0);
        page->Command(kKDStyleColorChanged, 0);
        w->CloseModeless();
        // Nothing was pushed: the redo tail, which holds the shape, is intact.
        EXPECT_EQ(editor->commands.nCount, count);
        // Succeeds only while the creation step is still waiting to be redone; a new command
        // pushed after the undo would have discarded it.
        editor->Redo();
        EXPECT_EQ(r->pParent, static_cast<KDObject*>(editor->document));
    }
    {
        SCOPED_TRACE("a pop-up whose history moved on reloads before it edits");
        SceneSymbol* r = Rect(200, 50);
        KDFillDialogEm* page = FillOver({r});
        ASSERT_NE(page, nullptr);
        // Another part of the program records a step behind the page's back.
        editor->commands.Add(KDCreateSymbolUndo(editor->document, Rect(250, 50)));
        ASSERT_TRUE(w->pFillDialog->IsWindowValid());
        // Taken after the outside step, so that step is not mistaken for one of the page's own.
        const uint32_t count = editor->commands.nCount;
        page->TBSetPosition(kKDStyleOpacity, 20);
        page->Command(kKDFillOpacityMoving, 0);
        // That edit only reloaded the page from the document as it is now.
        EXPECT_EQ(editor->commands.nCount, count);
        EXPECT_FALSE(page->bSolidDrag);
        // The value 20 was not applied: the shape keeps its opaque fill, although the slider had
        // been moved and the command sent.
        EXPECT_EQ(SolidAlpha(r), 255);
        EXPECT_EQ(page->objects.size, 1u);
        // The next one edits the reloaded objects.
        page->TBSetPosition(kKDStyleOpacity, 20);
        page->Command(kKDStyleColorChanged, 0);
        EXPECT_EQ(editor->commands.nCount, count + 1);
        // 20 percent of 255 is 51, so this second edit does reach the shape.
        EXPECT_EQ(SolidAlpha(r), 51);
    }
}

TEST_F(StyleTest, EveryKindOpensItsPopupOverTheSelection)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    // The Font item needs an object with text and the Arrow item a connector, so between them
    // these two objects can serve the four items.
    r->pText = new LRichTextArea;
    KDConnector* c = Connector(kKDConnectorStraight);
    editor->UpdateDocument();
    const struct {
        int item;
        KDObject* selected;
        // A pointer to the member and not its value, because the pop-up does not exist yet when
        // the table is built.
        LModelessDialog* MainDialog::*slot;
    } cases[] = {{3002, r, &MainDialog::pFillDialog},
                 {3003, r, &MainDialog::pLineDialog},
                 {3004, r, &MainDialog::pFontDialog},
                 {3006, c, &MainDialog::pArrowDialog}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.item);
        Select({k.selected});
        ASSERT_TRUE(w->IsToolBarItemEnabled(k.item));
        OpenStyle(*w, k.item);
        // Gives null both when the slot is empty and when it holds a dialog of another type, so
        // one check covers the two.
        KDStylePopup* popup = dynamic_cast<KDStylePopup*>(w->*k.slot);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsWindowValid());
        ASSERT_NE(popup->pPage, nullptr);
        EXPECT_EQ(popup->pPage->pEditor, editor);
        // The page must have picked up the selection on opening, not come up in its empty state.
        EXPECT_FALSE(popup->pPage->bNoSelection);
        // One pop-up at a time.
        for (LModelessDialog* other : {w->pFillDialog, w->pLineDialog, w->pFontDialog, w->pArrowDialog})
            if (other && other != popup) EXPECT_FALSE(other->IsWindowValid());
    }
}

TEST_F(StyleTest, TextOptionsReadTheTwoFlagsBack)
{
    if (!Open()) GTEST_SKIP() << "no display";
    // Static for the same reason as the picker's variables: the hook captures nothing, and the
    // loop below changes what it writes between calls.
    static const char* sizeValue = nullptr;
    static const char* fitValue = nullptr;
    // Starts at a value other than the expected 2, so the first check passes only if the hook was
    // really called.
    static unsigned long pageAsked = 99;
    // Plays the part of the options dialog: it writes the two settings as a user would leave them,
    // or deletes them where the case has a null value.
    w->pTextOptionsHook = [](MainDialog&, unsigned long page) {
        pageAsked = page;
        if (sizeValue) (void)LUserSettingSetString("Settings", "AutoSizeText", sizeValue);
        else (void)LUserSettingDeleteItem("Settings", "AutoSizeText");
        if (fitValue) (void)LUserSettingSetString("Settings", "AutoFitText", fitValue);
        else (void)LUserSettingDeleteItem("Settings", "AutoFitText");
        return true;
    };
    // "0" turns a flag off, while "1" and "yes" turn it on. A missing or empty setting leaves the
    // flag as it was, which is why those rows start from different values before and expect them
    // unchanged.
    const struct {
        const char *size, *fit;
        bool sizeBefore, fitBefore, sizeAfter, fitAfter;
    } cases[] = {{"0", "1", true, false, false, true},
                 {nullptr, nullptr, true, false, true, false},
                 {"", "", false, true, false, true},
                 {"yes", "0", false, true, true, false}};
    for (const auto& c : cases) {
        sizeValue = c.size;
        fitValue = c.fit;
        w->autoSizeText = c.sizeBefore;
        w->autoFitText = c.fitBefore;
        w->ShowTextOptions();
        EXPECT_EQ(pageAsked, 2u);
        EXPECT_EQ(w->autoSizeText, c.sizeAfter);
        EXPECT_EQ(w->autoFitText, c.fitAfter);
    }
    w->pTextOptionsHook = nullptr;
}
