// View toggles, zoom, guides and the snapping queries; the symbol-specific commands.
#include <cstdio>

#include "brush.h"
#include "catalogueedit.h"
#include "catalogues/symbol_wireframe_tabs.h"
#include "commandfactory.h"
#include "commands_style.h"
#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "ui.h"

// --- View toggles ---

namespace {

// One toggle's two looks on its ribbon item.
struct MainDialogToggle {
    // The ribbon command and the key of the search in ApplyToggleLook. The "on" fields apply while
    // the feature is on, so their tip names the opposite action, the one a click will perform.
    int item;
    int onImage, onDark;
    const char* onTip;
    int offImage, offDark;
    const char* offTip;
};

// An item needs a row here for its look to follow its state. Item 1114 repeats one image for both
// themes.
const MainDialogToggle kMainDialogToggles[] = {
    {1109, 438, 592, "Turn off snap to grid", 437, 593, "Turn on snap to grid"},
    {4000, 431, 594, "Hide grid", 432, 595, "Show grid"},
    {1114, 436, 436, "Turn off Snap to object", 435, 435, "Turn on Snap to object"},
    {4003, 434, 596, "Turn off page view", 433, 597, "Turn on page view"},
    {4002, 427, 590, "Turn off auto connect new symbols", 428, 591, "Turn on auto connect new symbols"},
    // The chart toggles of the "Graph" tab.
    {5007, 526, 536, "Hide axis titles", 527, 537, "Show axis titles"},
    {5010, 531, 541, "Hide keys", 532, 542, "Show keys"},
    {5011, 533, 543, "Hide Values", 534, 544, "Show Values"},
};

}  // namespace

// The state picks the half of the row and the theme picks the image: item 4000, on, in the dark
// theme gets image 594 and "Hide grid"; off in the light theme it gets 432 and "Show grid". An
// item without a row is left as it is.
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
    // Callers flip their flag before coming here, so on is the new state and the refreshes below
    // already find the member changed.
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
    // The ribbon's refresh doesn't repaint the document, so the view is updated separately when
    // there is one.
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
    // The zoom is in pixels per millimetre, so it is compared through pixels per inch: 72 at a
    // backing scale of 1, 144 at a scale of 2.
    const int pixelsPerInch = int(72 * GetBackingScaleFactor());
    // The limit is 30 percent: at 144 pixels per inch it is 0.3 * 144 / 25.4, about 1.70. At or
    // below it the whole window is redrawn as well.
    if (editor->view->zoom <= 0.3 * pixelsPerInch / 25.4) RedrawWindow();
}

void MainDialog::CmToggleAutoConnect()
{
    // Unlike the toggles above, this one is also written to the settings, as "1" or "0".
    autoConnect = !autoConnect;
    MainDialogToggled(*this, 4002, autoConnect);
    (void)LUserSettingSetString("Settings", "AutoConnect", autoConnect ? "1" : "0");
}

// Asked during drags: holding Ctrl (the pointer gestures' modifier) suspends snapping.
bool MainDialog::IsSnapping() const
{
    return (snapToGrid || snapToObjects) && !LKeyHandler::IsKeyPressed(LKey(kLKeyCommand, false));
}

// Shift is tested here and the command key is not, so this can hold while IsSnapping is false.
// With both snap toggles off it is false whatever keys are down.
bool MainDialog::IsSnappingOrthogonal() const
{
    return (snapToGrid || snapToObjects) && LKeyHandler::IsKeyPressed(LKey(kLKeyShift, false));
}

// --- Zoom ---

void MainDialog::CmZoom(int percent)
{
    // Cleared before the window test, so an explicit zoom ends the fit mode even when there is no
    // view to apply it to.
    bZoomToFit = false;
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.view) return;
    KDDocumentView& view = *window->editor.view;
    // From percent to pixels per millimetre: 150 percent at a backing scale of 2 is 1.5 * 144 /
    // 25.4, about 8.50. The calls below work from this value, so it has to be stored before them.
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
    // Set once the view has been fitted. Without a view the function has already returned and the
    // flag keeps its old value.
    bZoomToFit = true;
}

namespace {

struct MainZoomPreset {
    int command;
    int percent;
    const char* text;
};

const MainZoomPreset kMainZoomPresets[] = {
    {3101, 10, "10%"},   {3102, 25, "25%"},   {3103, 50, "50%"},   {3104, 100, "100%"}, {3105, 150, "150%"},
    {3106, 200, "200%"}, {3107, 300, "300%"}, {3108, 400, "400%"}, {3109, 600, "600%"}, {3110, 800, "800%"},
};

}  // namespace

void MainDialog::BuildZoomMenu(LPopupMenu& menu)
{
    menu.pKeyMap = keyMap;
    menu.nKeyMapCount = kKeyMapCount;
    menu.AppendMenuItem(1303, "Fit to View");
    menu.AppendMenuSeparator();
    // A preset is checked on an exact match: 100 checks command 3104, while 120 checks none. In
    // fit mode the presets stay unchecked even if the percentage happens to equal one, and "Fit to
    // View" carries the mark.
    const int percent = StatusBarGetZoomPosition();
    for (const MainZoomPreset& preset : kMainZoomPresets) {
        menu.AppendMenuItem(preset.command, preset.text);
        if (!bZoomToFit && preset.percent == percent) menu.CheckMenuItem(preset.command, true);
    }
    if (bZoomToFit) menu.CheckMenuItem(1303, true);
}

// Left-aligned under the ribbon item of command, moved back inside the window's right edge.
static void MainViewShowUnderItem(MainDialog& main, LPopupMenu& menu, int command, int width)
{
    // A hook that returns true has dealt with the menu itself, so nothing more is shown.
    if (main.pPopupMenuHook && main.pPopupMenuHook(main, menu)) return;
    int x = 0, y = 0;
    main.ComputeToolBarPopupPos((unsigned short)command, x, y, width);
    // The window's client origin is mapped to the screen and subtracted from the computed
    // position: with x at 340 and the origin at 100, the menu goes to 240 within the window.
    LPoint origin(0, 0);
    main.ClientToScreen(main.hView, &origin);
    main.DisplayPopupMenuAtPointLeftAlign(menu, LPoint(x - origin.x, y - origin.y));
}

void MainDialog::CmZoomMenu()
{
    if (!currentDocumentWindow || !IsToolBarItemEnabled(3013)) {
        ShowToolNotEnabledDialog("Open an existing project or add a new diagram to start using the Zoom tool");
        return;
    }
    LPopupMenu menu;
    menu.Create(this, "");
    BuildZoomMenu(menu);
    // Tab 1 is brought forward before the position under item 3013 is computed, so that the menu
    // is placed against the ribbon as the user will see it.
    if (GetCurrentTab() != 1) SetTabToolBarCurSel(1);
    MainViewShowUnderItem(*this, menu, 3013, 100);
    menu.Release();
}

// --- Guides ---

// The document's changed news, through its own window.
static void MainViewPostChanged(KDDocumentManager& document)
{
    // A document without a window has nowhere to post to, and the news is dropped.
    if (document.pWindow) document.pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

void MainDialog::CmToggleGuides()
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.document) return;
    KDDocumentManager& document = *window->editor.document;
    document.bShowGuides = !document.bShowGuides;
    document.nStates |= kKDStateChanged;
    // The flag lives in the document and the view has its own copy, so both must change together.
    // No command is added, so this toggle is not an undo step, yet it marks the document unsaved.
    if (window->editor.view) window->editor.view->guidesVisible = document.bShowGuides;
    document.bSaved = false;
    MainViewPostChanged(document);
    window->editor.UpdateDocument();
}

void MainDialog::CmDeleteGuides()
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !window->editor.document || !window->editor.view) return;
    KDDocumentView& view = *window->editor.view;
    // The command is built while the guides still have their old bActive values; the loop below
    // clears them, so the two must not change places.
    window->editor.commands.Add(new DeleteGuidesCommand(&view));
    EnableControls();
    // The guides stay linked in the view's list and nothing is freed. Code that walks the list
    // therefore has to look at bActive.
    for (KDGuide* guide = view.guides.head; guide; guide = guide->next) guide->bActive = false;
    window->editor.document->bSaved = false;
    MainViewPostChanged(*window->editor.document);
    window->editor.UpdateDocument();
}

// --- Symbol-specific commands ---

// The selected shapes of a kind, in selection order; with stopAtUnknown the list ends at a
// shape without a factory.
static void MainViewShapesOfKind(MainDialog& main, unsigned catalogue, unsigned index, bool stopAtUnknown,
                                 LVector<KDSymbol*>& out)
{
    // Called first because the loop reads arrangeShapes. The pointers put in out are borrowed from
    // the document, and out is added to without being cleared, so callers pass an empty vector.
    main.GetSelectedShapes();
    for (uint64_t i = 0; i < main.arrangeShapes.GetSize(); ++i) {
        KDObject* object = main.arrangeShapes[i];
        if (!object || object->GetObjectType() != kKDObjectTypeSymbol) continue;
        KDSymbol* symbol = static_cast<KDSymbol*>(object);
        if (stopAtUnknown && !symbol->GetFactory()) break;
        if (!KDIsSymbolOfKind(symbol, catalogue, index)) continue;
        out.SetSize(out.size + 1);
        out[out.size - 1] = symbol;
    }
}

// Action 0 adds a lane to each selected pool, 1 takes one away and 2 evens out the widths. Every
// pool gets its own undo step, so a change to three pools takes three steps back.
void MainDialog::EditSwimlane(int action)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document) return;
    LVector<KDSymbol*> shapes;
    MainViewShapesOfKind(*this, kKDSwimlaneCatalogue, 0xFFFFFFFF, false, shapes);
    for (uint64_t i = 0; i < shapes.size; ++i) {
        KDSymbolSwimlane* pool = dynamic_cast<KDSymbolSwimlane*>(shapes[i]);
        // The shapes were chosen by catalogue, so the cast decides which of them really have
        // lanes; the others are passed over.
        if (!pool) continue;
        const unsigned long n = pool->GetLaneCount();
        KDSwimlaneState was;
        // The state must be saved before the edit, as the old widths can't be worked out from the
        // new ones. If saving fails, the undo gets null and has the old lane count alone.
        const bool kept = pool->SaveLaneState(was);
        if (action == 0) pool->UpdateLanes(n + 1);
        if (action == 1) pool->UpdateLanes(n - 1);
        if (action == 2) pool->SetUniformWidth();
        editor->commands.Add(KDEditSwimlaneUndo(pool, n, kept ? &was : nullptr));
        EnableControls();
    }
    editor->FinishOperation();
    editor->UpdateDocument();
    editor->document->bSaved = false;
}

void MainDialog::EditWireframeTab(bool remove)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document) return;
    LVector<KDSymbol*> shapes;
    MainViewShapesOfKind(*this, kKDWebsiteCatalogue, kKDWebsiteTabBarIndex, true, shapes);
    bool changed = false;
    for (uint64_t i = 0; i < shapes.size; ++i) {
        KDSymbolWebsiteTabBar* bar = dynamic_cast<KDSymbolWebsiteTabBar*>(shapes[i]);
        if (!bar) continue;
        const unsigned long n = bar->GetTabCount();
        // The last tab stays, and a bar left as it was records no step.
        bar->UpdateTabs(KDWireframeTabCountAfter(n, remove));
        if (bar->GetTabCount() == n) continue;
        // The count the bar took, so that undo and redo agree with it.
        editor->commands.Add(new EditWireframeTabCommand(bar, n, bar->GetTabCount()));
        EnableControls();
        changed = true;
    }
    // If no bar changed its count, the document is neither refreshed nor marked unsaved.
    if (!changed) return;
    editor->UpdateDocument();
    editor->document->bSaved = false;
}

// --- Sub-topics and ancestors ---

namespace {

// The deepest chain of ancestors a person is given.
constexpr int kMainMaxGenerations = 3;
// Brainstorming places are tried round by round until one is free; past this many the last one
// tried is taken, so that the search ends even in a crowded or unbounded scene.
constexpr int kMainMaxSubTopicTries = 4000;

bool MainViewIsPerson(const KDSymbol* symbol)
{
    return KDIsSymbolOfKind(symbol, kKDFamilyTreeCatalogue, kKDFamilyTreePersonIndex);
}

// The number of generations from person up its chain of ancestors, 1 for a person without
// one; more than the maximum when the chain is longer (a loop counts as long).
int MainViewGenerations(KDDocumentManager& document, KDSymbol* person)
{
    // A person with a parent and a grandparent counts 1, 2, 3 and stops for lack of a further
    // parent. With a great-grandparent g reaches 4 and the loop's condition ends it.
    int g = 1;
    KDSymbol* current = person;
    while (g <= kMainMaxGenerations) {
        LSizedArray<KDConnector*> connectors;
        document.FindConnectors(current, connectors, false);
        KDSymbol* parent = nullptr;
        for (uint64_t i = 0; i < connectors.GetSize() && !parent; ++i) {
            const KDConnector* c = connectors[i];
            // The parent is the first end of a connector whose second end is the current person,
            // the direction CmAddSubSymbols uses for family trees. The first match is followed, so
            // a second parent's line isn't counted.
            if (c && c->pSymbolB == current && MainViewIsPerson(c->pSymbolA)) parent = c->pSymbolA;
        }
        if (!parent) break;
        current = parent;
        ++g;
    }
    return g;
}

// 1 when the connector that brings an arrow to the symbol arrives on its left, 0 on its right,
// 2 otherwise or without one.
int MainViewSideCode(KDDocumentManager& document, KDSymbol* symbol)
{
    LSizedArray<KDConnector*> connectors;
    document.FindConnectors(symbol, connectors, false);
    for (uint64_t i = 0; i < connectors.GetSize(); ++i) {
        const KDConnector* c = connectors[i];
        if (!c) continue;
        uint32_t anchor = kKDNoAnchor;
        // Both ends are looked at because the symbol can be either one. A connector without an
        // arrow head at this symbol, or without an anchor there, is skipped, and the first one
        // that has both decides the answer.
        if (c->pSymbolA == symbol && c->nArrowA != kKDArrowNone) anchor = c->nAnchorA;
        if (anchor == kKDNoAnchor && c->pSymbolB == symbol && c->nArrowB != kKDArrowNone) anchor = c->nAnchorB;
        if (anchor == kKDNoAnchor) continue;
        // An index beyond the symbol's anchors gives "otherwise" before its direction is asked
        // for.
        if (anchor >= symbol->GetAnchorCount()) return 2;
        const uint32_t direction = symbol->GetAnchorDirection(anchor);
        return direction == 1 ? 1 : direction == 2 ? 0 : 2;
    }
    return 2;
}

// A candidate place relative to the selected symbol's centre, with the horizontal offset the
// new symbol is connected from.
struct MainSubPlace {
    Vec2<float> offset;
    float connectAt;
};

// Nothing of the scene lies in the test box around the place.
bool MainViewPlaceFree(KDDocumentView& view, const Vec2<float>& centre, const Vec2<float>& half)
{
    const Vec2<float> p = view.GetViewTransform().Transform(centre);
    const LBoundingBox2T<float> box(p.x - half.x - 10, p.y - half.y - 10, p.x + 2 * half.x + 10,
                                    p.y + 2 * half.y + 10);
    LList<LListableRef<KDSceneNode>> found;
    view.TestOverlapRect(found, box, false, static_cast<void*>(nullptr));
    return found.head == nullptr;
}

// A code m of 0 rules out the places on the right and 1 those on the left, so that a new topic
// avoids the side where the arrow comes in; 2 allows both. At most one side is ruled out, so each
// round has places to test and the count of tries does reach its limit.
MainSubPlace MainViewBrainstormPlace(KDDocumentView& view, const KDSymbol& selected, const Vec2<float>& half, int m)
{
    const float h = selected.vHalfSize.x + 50;
    MainSubPlace last{Vec2<float>(h, 0), h};
    int tries = 0;
    // Each round moves one symbol height and a gap of 10 further out: with half.y at 20, t runs 0,
    // 50, 100. At t = 0 the -t and +t places coincide, so the first round tests the same spots
    // twice.
    for (float t = 0;; t += 2 * half.y + 10) {
        const MainSubPlace round[4] = {{Vec2<float>(h, -t), h},
                                       {Vec2<float>(-h, -t), -h},
                                       {Vec2<float>(h, t), h},
                                       {Vec2<float>(-h, t), -h}};
        for (const MainSubPlace& place : round) {
            const bool right = place.offset.x > 0;
            if ((right && m == 0) || (!right && m == 1)) continue;
            // Remembered before the test, so that giving up returns a place on a permitted side.
            // Places skipped above don't count as tries.
            last = place;
            if (MainViewPlaceFree(view, selected.vPosition + place.offset, half)) return place;
            if (++tries >= kMainMaxSubTopicTries) return last;
        }
    }
}

// Above-right, then below-right when that is taken, else above-right whatever is there. Every
// place lies to the right; when the side code rules the right side out, it is taken regardless
// (otherwise no place would remain).
MainSubPlace MainViewAncestorPlace(KDDocumentView& view, const KDSymbol& selected, const Vec2<float>& half, int g)
{
    const float h = selected.vHalfSize.x + 50;
    // The divisor runs 1, 2, 4 and not 1, 2, 3, so the vertical offset halves with each
    // generation: with half.y at 50, 2 * 50 - 60 leaves 40, and t is 40, 20 and 10.
    const int gg = g == kMainMaxGenerations ? g + 1 : g;
    const float t = (2 * half.y - 60) / float(gg);
    // This place is connected from 10 units nearer than its final offset, the second one from the
    // offset itself: with a half width of 30, from 70 against 80.
    const MainSubPlace first{Vec2<float>(h, t), selected.vHalfSize.x + 40};
    const MainSubPlace second{Vec2<float>(h, -t), h};
    if (MainViewPlaceFree(view, selected.vPosition + first.offset, half)) return first;
    if (MainViewPlaceFree(view, selected.vPosition + second.offset, half)) return second;
    return first;
}

// The sub-topic's curved blue arrow, or the ancestor's black orthogonal line without heads.
KDConnector* MainViewMakeSubConnector(bool familyTree)
{
    KDConnector* connector = new KDConnector;
    connector->SetConnectorType(familyTree ? kKDConnectorOrthogonal : kKDConnectorCurve);
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = 0.2f;
    // Multiplying by 257 repeats a byte in both halves of a 16-bit channel: 0x65 becomes 0x6565.
    stroke->pBrush = familyTree ? new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255))
                                : new KDSolidBrush(LGuiColorAlpha(0x65 * 257, 0x98 * 257, 0xED * 257, 255));
    connector->pStroke = stroke;
    connector->nArrowA = kKDArrowNone;
    connector->nArrowB = familyTree ? kKDArrowNone : kKDArrowSolidTriangle;
    connector->fArrowSizeA = connector->fArrowSizeB = 3.0f;
    return connector;
}

}  // namespace

// Adds one symbol of the selected symbol's kind and links the two. It applies in the brainstorming
// and family tree catalogues with exactly one symbol selected; in other cases it returns before
// anything is created. All refusals must stay ahead of Append, because past that point the
// document has changed.
void MainDialog::CmAddSubSymbols()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document || !editor->view) return;
    const int catalogue = CurrentCatalogue();
    const bool familyTree = catalogue == int(kKDFamilyTreeCatalogue);
    if (catalogue != int(kKDBrainstormCatalogue) && !familyTree) return;
    LSizedArray<KDObject*> objects;
    editor->FetchSelection(objects);
    if (objects.GetSize() != 1 || !objects[0] || objects[0]->GetObjectType() != kKDObjectTypeSymbol) return;
    KDSymbol* selected = static_cast<KDSymbol*>(objects[0]);
    KDDocumentManager& document = *editor->document;
    KDSymbolFactory* factory = selected->GetFactory();
    if (!factory) return;

    int g = 1;
    if (familyTree) {
        if (!MainViewIsPerson(selected)) return;
        LSizedArray<KDConnector*> connectors;
        document.FindConnectors(selected, connectors, false);
        const uint64_t n = connectors.GetSize();
        // Just the first connector's direction counts. A person it arrives at is refused at three
        // connectors, a person it leaves from already at two.
        if (n == 3 && connectors[0]->pSymbolB == selected) return;
        if (n == 2 && connectors[0]->pSymbolA == selected) return;
        g = MainViewGenerations(document, selected);
        if (g > kMainMaxGenerations) return;
    }

    KDSymbol* symbol = factory->CreateSymbol();
    if (!symbol) return;
    KDObject* created = symbol;
    // Append takes an array of KDObject pointers, hence the separate variable; the address of
    // symbol itself has another type.
    document.Append(&created, 1, nullptr);
    editor->commands.Add(KDCreateSymbolUndo(&document, symbol));
    EnableControls();
    KDConnector* connector = MainViewMakeSubConnector(familyTree);
    document.bSaved = false;

    const int s = MainViewSideCode(document, selected);
    const int m = familyTree ? (g == kMainMaxGenerations ? s : 2) : s;
    const Vec2<float> half = symbol->vHalfSize;
    // The search needs the new symbol's size, which is why the symbol is created before its place
    // is known.
    const MainSubPlace place = familyTree ? MainViewAncestorPlace(*editor->view, *selected, half, g)
                                          : MainViewBrainstormPlace(*editor->view, *selected, half, m);

    // The symbol is first put level with the selected one and connected there, and moved to its
    // real place afterwards. With a connectAt of 80 and an offset of (80, -50), ConnectSymbols
    // sees it at (80, 0). Moving it first would have the connection made from the slanted
    // position.
    symbol->vPosition = selected->vPosition + Vec2<float>(place.connectAt, 0);
    // An ancestor is the first end, so that the generations can be counted up the chain.
    if (familyTree)
        document.ConnectSymbols(symbol, selected, *connector);
    else
        document.ConnectSymbols(selected, symbol, *connector);
    symbol->vPosition = selected->vPosition + place.offset;
    symbol->nStates |= kKDStateChanged;
    document.bSaved = false;
    // The second of two undo steps, added after the symbol's own, so that undoing takes away the
    // connector before the symbol it is attached to.
    editor->commands.Add(new CreateConnectorCommand(&document, connector));
    EnableControls();
    editor->UpdateDocument();
}

// --- Diagram menus ---

void MainDialog::CmNewDiagramMenu()
{
    LPopupMenu menu;
    menu.Create(this, "");
    menu.pKeyMap = keyMap;
    menu.nKeyMapCount = kKeyMapCount;
    menu.AppendMenuItem(1001, "New Diagram");
    menu.AppendMenuItem(1002, "New Blank");
    DisplayPopUpMenuAtToolBarControlLeftAlign(menu, 1001);
    menu.Release();
}

// --- Title text ---

void MainDialog::BuildTitleTextMenu(LPopupMenu& menu)
{
    LCocoaMenuImpl::addItem(menu.hMenu, 28103, "Title");
    LCocoaMenuImpl::addItem(menu.hMenu, 28104, "Sub-title");
    LCocoaMenuImpl::addItem(menu.hMenu, 28105, "Body");
}

void MainDialog::CmTitleTextMenu()
{
    LPopupMenu menu;
    menu.Create(this, "");
    BuildTitleTextMenu(menu);
    DisplayPopUpMenuAtToolBarControlLeftAlign(menu, 2002);
    menu.Release();
}

// The choice is stored whether or not a document is open. Choice 2 just starts the text tool; the
// others restyle the selection, if there is one, and then start the tool as well.
void MainDialog::CmChangeDefaultText(int choice)
{
    // Sixteen characters hold any 32-bit number: the longest, -2147483648, needs 12 with its
    // terminator.
    char value[16];
    snprintf(value, sizeof value, "%d", choice);
    (void)LUserSettingSetString("Settings", "TitleText", value);
    if (choice == 2) {
        CmToolText();
        return;
    }
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document) return;
    LSizedArray<KDObject*> objects;
    GetSelectedObjectsAll(editor, objects);
    if (objects.GetSize()) {
        LRichTextArea style;
        style.SetFontName("Lucida Grande", 0, LRichTextArea::kEnd);
        // Choice 0 gives 30 points; 1, or any other value that gets this far, gives 18.
        style.SetFontSize(choice == 0 ? 30.0f : 18.0f, 0, LRichTextArea::kEnd);
        style.SetBold(true, 0, LRichTextArea::kEnd);
        // Both arrays run parallel to objects, index for index, and the undo relies on that
        // pairing.
        LArray<LRichTextArea> previous(objects.GetSize());
        LArray<bool> madeText(objects.GetSize());
        for (uint64_t i = 0; i < objects.GetSize(); ++i) {
            KDObject* object = objects[i];
            // Text and style must be read before ApplyTextStyle changes the object. One without
            // text is marked in madeText, and the editor's default text supplies its previous
            // style.
            madeText[i] = object && !object->pText;
            const LRichTextArea* before = object && object->pText ? object->pText : editor->defaultText;
            if (before) before->CopyStyleTo(&previous[i]);
            editor->document->ApplyTextStyle(object, &style);
        }
        // One step covers the whole selection, so a single undo restores all the objects together.
        editor->commands.Add(KDApplyTextStyleUndo(editor->document, objects, previous, &madeText));
        EnableControls();
        editor->UpdateDocument();
    }
    CmToolText();
}

bool MainDialog::IsUniformTextSizeEnabled() const
{
    return KDIsUniformTextSizeEnabled(this);
}
