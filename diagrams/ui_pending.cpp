// Handlers of the command table whose own components are still to come. Those the editor and
// the view already allow do their work here (select all, delete, undo and redo, arrange,
// group and lock, the view toggles, zoom, guides); the others do nothing yet, and a line says
// what they will do.
#include "commands_style.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "llib/gtk/keyhandler.h"
#include "ui.h"

// --- Arrange and edit ---

// Undo, Redo and Select All wait while a drag scrolls the view.
static bool MainDialogEditorIdle(MainDialog& main, KDEditor*& editor)
{
    editor = main.CurrentEditor();
    return editor && !editor->IsAutoScrollTimerRunning();
}

void MainDialog::CmSelectAll()
{
    KDEditor* editor = nullptr;
    if (!MainDialogEditorIdle(*this, editor)) return;
    editor->FinishOperation();
    LKey selectAll;
    selectAll.nCode = kLKeyCommand | 'A';
    if (!editor->Input(selectAll)) editor->SelectAll();
    EnableControls();
}

void MainDialog::CmDelete()
{
    if (KDEditor* editor = CurrentEditor()) editor->Delete();
}

void MainDialog::CmUndo()
{
    KDEditor* editor = nullptr;
    if (!MainDialogEditorIdle(*this, editor)) return;
    FinishPendingAction();
    editor->Undo();
    CloseModeless();
}

void MainDialog::CmRedo()
{
    KDEditor* editor = nullptr;
    if (!MainDialogEditorIdle(*this, editor)) return;
    FinishPendingAction();
    editor->Redo();
    CloseModeless();
}

void MainDialog::CmFront()
{
    if (KDEditor* editor = CurrentEditor()) editor->ToFront();
}

void MainDialog::CmBack()
{
    if (KDEditor* editor = CurrentEditor()) editor->ToBack();
}

// A selected object is locked, or lies inside a group.
static void MainDialogSelectionLocks(KDEditor& editor, bool& anyLocked, bool& anyNested)
{
    anyLocked = anyNested = false;
    LSizedArray<KDObject*> objects;
    editor.FetchSelection(objects);
    for (uint64_t i = 0; i < objects.GetSize(); ++i) {
        if (!objects[i]) continue;
        if (objects[i]->bLocked) anyLocked = true;
        if (objects[i]->pParent != editor.document) anyNested = true;
    }
}

void MainDialog::CmGroup()
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    bool anyLocked = false, anyNested = false;
    MainDialogSelectionLocks(*editor, anyLocked, anyNested);
    if (anyLocked || anyNested) return;
    editor->GroupSelected();
}

void MainDialog::CmUngroup()
{
    if (KDEditor* editor = CurrentEditor()) editor->UngroupSelected();
}

void MainDialog::CmLock()
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    // Connector labels joining the lock wait for the label variant's component.
    bool anyLocked = false, anyNested = false;
    MainDialogSelectionLocks(*editor, anyLocked, anyNested);
    if (anyNested) return;
    editor->LockSelected(true);
}

void MainDialog::CmUnlock()
{
    if (KDEditor* editor = CurrentEditor()) editor->LockSelected(false);
}

// TODO: align and space the selected shapes with one undoable group transformation.
void MainDialog::AlignSelectedShapes(int) {}
void MainDialog::SpaceSelectedObjects(bool) {}
// TODO: move the unlocked top-level selection to the centre of the visible area.
void MainDialog::CmCenterObjects() {}
// TODO: copy the selection through the duplicate buffer and paste it offset.
void MainDialog::CmDuplicate() {}

// --- View toggles ---

namespace {

// One toggle's two looks on its ribbon item.
struct MainDialogToggle {
    int item;
    int onImage, onDark;
    const char* onTip;
    int offImage, offDark;
    const char* offTip;
};

const MainDialogToggle kMainDialogToggles[] = {
    {1109, 438, 592, "Turn off snap to grid", 437, 593, "Turn on snap to grid"},
    {4000, 431, 594, "Hide grid", 432, 595, "Show grid"},
    {1114, 436, 436, "Turn off Snap to object", 435, 435, "Turn on Snap to object"},
    {4003, 434, 596, "Turn off page view", 433, 597, "Turn on page view"},
    {4002, 427, 590, "Turn off auto connect new symbols", 428, 591, "Turn on auto connect new symbols"},
};

}  // namespace

void MainDialog::ApplyToggleLook(int item, bool on)
{
    const bool dark = IsDarkThemeOn();
    for (const MainDialogToggle& t : kMainDialogToggles) {
        if (t.item != item) continue;
        SetToolBarItemImage(item, on ? (dark ? t.onDark : t.onImage) : (dark ? t.offDark : t.offImage));
        SetToolBarItemTip(item, on ? t.onTip : t.offTip);
        return;
    }
}

// After a toggle: its item's look, the hint bar's toggles, the layout.
static void MainDialogToggled(MainDialog& main, int item, bool on)
{
    main.ApplyToggleLook(item, on);
    main.SetImageforNewStsBar();
    main.UpdateToolTipforNewStsBar();
    (void)main.RelayoutControls(main);
}

void MainDialog::CmToggleSnapGrid()
{
    snapToGrid = !snapToGrid;
    MainDialogToggled(*this, 1109, snapToGrid);
}

void MainDialog::CmToggleSnapObject()
{
    snapToObjects = !snapToObjects;
    MainDialogToggled(*this, 1114, snapToObjects);
}

void MainDialog::CmToggleGrid()
{
    showGrid = !showGrid;
    MainDialogToggled(*this, 4000, showGrid);
    if (KDEditor* editor = CurrentEditor())
        if (editor->view) editor->view->Update();
}

void MainDialog::CmTogglePageView()
{
    pageView = !pageView;
    MainDialogToggled(*this, 4003, pageView);
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->view) return;
    UpdateDocumentWindow();
    const int pixelsPerInch = int(72 * GetBackingScaleFactor());
    if (editor->view->zoom <= 0.3 * pixelsPerInch / 25.4) RedrawWindow();
}

void MainDialog::CmToggleAutoConnect()
{
    autoConnect = !autoConnect;
    MainDialogToggled(*this, 4002, autoConnect);
    (void)LUserSettingSetString("Settings", "AutoConnect", autoConnect ? "1" : "0");
}

bool MainDialog::IsSnapping() const
{
    return (snapToGrid || snapToObjects) && !LKeyHandler::IsKeyPressed(LKey(kLKeyControl, false));
}

bool MainDialog::IsSnappingOrthogonal() const
{
    return (snapToGrid || snapToObjects) && LKeyHandler::IsKeyPressed(LKey(kLKeyShift, false));
}

// --- Zoom ---

void MainDialog::CmZoom(int percent)
{
    bZoomToFit = false;
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.view) return;
    KDDocumentView& view = *window->editor.view;
    view.zoom = float(percent / 100.0 * int(GetBackingScaleFactor() * 72) / 25.4);
    view.OnNavigation();
    if (view.hView) LMacWindow::SetFocus(view.hView);
    view.Update();
    window->RelayoutWindow();
    RedrawWindow();
}

void MainDialog::CmFitToWindow()
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.view) return;
    (void)window->editor.view->ZoomToPrintArea();
    if (window->editor.view->hView) LMacWindow::SetFocus(window->editor.view->hView);
    UpdateDocumentWindow();
    bZoomToFit = true;
}

// TODO: the zoom pop-up menu under the ribbon's "Zoom" item, with the fit and preset choices.
void MainDialog::CmZoomMenu() {}

// --- Guides ---

void MainDialog::CmToggleGuides()
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.document) return;
    KDDocumentManager& document = *window->editor.document;
    document.bShowGuides = !document.bShowGuides;
    document.nStates |= kKDStateChanged;
    if (window->editor.view) window->editor.view->guidesVisible = document.bShowGuides;
    document.bSaved = false;
    window->PostCommand(10202);
    window->editor.UpdateDocument();
}

void MainDialog::CmDeleteGuides()
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.document || !window->editor.view) return;
    KDDocumentView& view = *window->editor.view;
    window->editor.commands.Add(new DeleteGuidesCommand(&view));
    EnableControls();
    for (KDGuide* guide = view.guides.head; guide; guide = guide->next) guide->bActive = false;
    window->editor.document->bSaved = false;
    window->PostCommand(10202);
    window->editor.UpdateDocument();
}

// --- Parts still to come ---

// TODO: print the page tiles through the print panel.
void MainDialog::CmPrint() {}
// TODO: the print preview dialog.
void MainDialog::CmPrintPreview() {}
// TODO: the selected chart as a picture on the clipboard.
void MainDialog::CmCopyChartToClipboard() {}
// TODO: the find-text pop-up.
void MainDialog::CmFindSymbolText() {}
// TODO: the clipboard commands: copy, cut, paste, copy text, the paste variants.
void MainDialog::CmCopy() {}
void MainDialog::CmCut() {}
void MainDialog::CmPaste() {}
void MainDialog::CmTextCopy() {}
void MainDialog::Paste(bool, bool, bool) {}
// TODO: the swimlane, wireframe-tab and sub-symbol edits of the selected symbol.
void MainDialog::EditSwimlane(int) {}
void MainDialog::EditWireframeTab(bool) {}
void MainDialog::CmAddSubSymbols() {}
// TODO: the title-text menu and its three choices.
void MainDialog::CmTitleTextMenu() {}
void MainDialog::CmChangeDefaultText(int) {}
// TODO: the new-diagram and print drop-downs of the ribbon.
void MainDialog::CmNewDiagramMenu() {}
void MainDialog::CmPrintMenu() {}
// TODO: the page setup pop-up.
void MainDialog::CmPage() {}
// TODO: the fill, line, font and arrow pop-ups, the properties and text-options dialogs.
void MainDialog::ShowStyleFill(int) {}
void MainDialog::ShowStyleLine(int) {}
void MainDialog::ShowStyleFont(int) {}
void MainDialog::ShowStyleArrow(int) {}
void MainDialog::ShowProperties() {}
void MainDialog::ShowTextOptions() {}
// TODO: copying and pasting the selection's styles.
void MainDialog::CmPropertiesCopy() {}
void MainDialog::CmPropertiesPaste() {}
// TODO: the chart commands of the "Graph" ribbon tab.
void MainDialog::CmChangeGraphBackground() {}
void MainDialog::CmEditGraphTitle() {}
void MainDialog::CmToggleAxisTitles() {}
void MainDialog::CmSwitchGraphAxes() {}
void MainDialog::CmShowGraphFontStyle() {}
void MainDialog::CmToggleGraphKeys() {}
void MainDialog::CmToggleGraphValues() {}
void MainDialog::CmLoadGraphData() {}
void MainDialog::CmEditGraphData() {}
void MainDialog::CmOpenGraphTemplates() {}
void MainDialog::CmChangeGraphType(int) {}
// TODO: enable the "Graph" tab's items from the selected chart.
void MainDialog::EnableGraphToolbarItems() {}
