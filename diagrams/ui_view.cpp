// View toggles, zoom, guides and the snapping queries; the symbol-specific commands.
#include "commands_style.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "llib/gtk/keyhandler.h"
#include "ui.h"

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

// --- Symbol-specific commands ---

// TODO: the swimlane, wireframe-tab and sub-symbol edits of the selected symbol.
void MainDialog::EditSwimlane(int) {}
void MainDialog::EditWireframeTab(bool) {}
void MainDialog::CmAddSubSymbols() {}
// TODO: the title-text menu and its three choices.
void MainDialog::CmTitleTextMenu() {}
void MainDialog::CmChangeDefaultText(int) {}
