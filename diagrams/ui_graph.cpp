// The chart commands of the "Graph" ribbon tab and the menus, and the template chooser's two
// openers: New and the graph templates.
#include <cstdio>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "command.h"
#include "commandfactory.h"
#include "dialogs/editgraphdatadialog.h"
#include "dialogs/filldialog.h"
#include "dialogs/fontdialog.h"
#include "dialogs/templatedialog.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "editor.h"
#include "graphingpanel.h"
#include "llib/gen/file.h"
#include "llib/gtk/alert.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbollib.h"
#include "ui.h"

// --- The chart a command acts on ---

static KDSymbolGraph* MainGraphChart(KDObject* object)
{
    if (!object || object->GetObjectType() != kKDObjectTypeSymbol) return nullptr;
    return static_cast<KDSymbol*>(object)->IsGraphSymbol() ? static_cast<KDSymbolGraph*>(object) : nullptr;
}

// The first chart among the selected nodes, in selection order; the visit ends at the first
// object that is not a figure. Null when there is none.
static KDNode* MainGraphTargetNode(KDEditor& editor)
{
    for (uint64_t i = 0; i < editor.selection.size; ++i) {
        KDNode* node = editor.selection[i];
        KDObject* object = node ? node->object : nullptr;
        if (!object) continue;
        if (!KDIsFigureType(object->GetObjectType())) return nullptr;
        if (MainGraphChart(object)) return node;
    }
    return nullptr;
}

static KDSymbolGraph* MainGraphTarget(KDEditor& editor)
{
    KDNode* node = MainGraphTargetNode(editor);
    return node ? MainGraphChart(node->object) : nullptr;
}

// After a change made on a chart directly: the document is unsaved and redrawn.
static void MainGraphChanged(KDEditor& editor)
{
    if (editor.document) editor.document->MarkUnsaved();
    editor.UpdateDocument();
}

// --- Values, keys, axis titles, switched axes, title ---

// A visibility toggle: the main window's flag turns over, and the target chart follows it.
static void MainGraphToggle(MainDialog& main, int command, bool& flag, void (KDSymbolGraph::*show)(bool))
{
    KDEditor* editor = MainDialogEnabledEditor(main, command);
    if (!editor) return;
    flag = !flag;
    KDSymbolGraph* chart = MainGraphTarget(*editor);
    if (!chart) return;
    (chart->*show)(flag);
    MainGraphChanged(*editor);
}

void MainDialog::CmToggleGraphValues()
{
    MainGraphToggle(*this, 5011, bGraphValues, &KDSymbolGraph::ShowValues);
}

void MainDialog::CmToggleGraphKeys()
{
    MainGraphToggle(*this, 5010, bGraphKeys, &KDSymbolGraph::ShowKeys);
}

void MainDialog::CmToggleAxisTitles()
{
    MainGraphToggle(*this, 5007, bGraphAxisTitles, &KDSymbolGraph::ShowAxisTitles);
}

void MainDialog::CmSwitchGraphAxes()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 5008);
    if (!editor) return;
    KDSymbolGraph* chart = MainGraphTarget(*editor);
    if (!chart) return;
    chart->SwitchAxes(!chart->AreAxesSwitched());
    chart->nStates |= kKDStateChanged;
    MainGraphChanged(*editor);
}

void MainDialog::CmEditGraphTitle()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 5006);
    if (!editor) return;
    KDNode* node = MainGraphTargetNode(*editor);
    if (!node) return;
    editor->FinishOperation();
    editor->EditText(node, nullptr);
    if (editor->document) editor->document->MarkUnsaved();
}

// --- The font, fill and data pop-ups ---

// The steps before a style pop-up opens over the charts: the editor, or null once the disabled
// item has explained itself; noSelection tells the page that nothing is selected.
static KDEditor* MainGraphStylePopupEditor(MainDialog& main, int command, bool& noSelection)
{
    KDEditor* editor = MainDialogEnabledEditor(main, command);
    if (!editor) return nullptr;
    main.CloseModeless();
    editor->DestroyObjectPropertiesDialog();
    noSelection = editor->selection.size == 0 || !editor->selection[0] || !editor->selection[0]->object;
    return editor;
}

void MainDialog::CmShowGraphFontStyle()
{
    bool noSelection = true;
    if (!MainGraphStylePopupEditor(*this, 5009, noSelection)) return;
    OpenStylePopup(new KDFontDialog(noSelection, 1), pFontDialog, 5009, 1, true);
}

void MainDialog::CmChangeGraphBackground()
{
    bool noSelection = true;
    if (!MainGraphStylePopupEditor(*this, 5005, noSelection)) return;
    OpenStylePopup(new KDFillDialog(noSelection), pFillDialog, 5005, 1, true);
}

void MainDialog::CmEditGraphData()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 5013);
    if (!editor) return;
    CloseModeless();
    KDSymbolGraph* chart = MainGraphTarget(*editor);
    if (!chart) return;
    // The old pop-up may be inside one of its own handlers: it goes when this window does.
    if (pGraphDataDialog) {
        if (pGraphDataDialog->IsWindowValid()) pGraphDataDialog->Close();
        DeleteChildWindowSafe(pGraphDataDialog);
        pGraphDataDialog = nullptr;
    }
    KDEditGraphDataDialog* dialog = new KDEditGraphDataDialog(editor, chart, 12, 12);
    pGraphDataDialog = dialog;
    int x = 0, y = 0;
    ComputeToolBarPopupPos(5014, x, y, int(800 * GetBackingScaleFactor()));
    y -= GetTabbedToolBarHeight();
    (void)KDOpenEditGraphDataDialog(*this, *dialog, x, y);
}

void MainDialog::CloseGraphDataDialogIfChartGone()
{
    if (pGraphDataDialog && pGraphDataDialog->IsWindowValid())
        static_cast<KDEditGraphDataDialog*>(pGraphDataDialog)->CloseIfChartGone();
}

// --- Another kind of chart ---

// The new chart of kind takes what the old one shows: position, title text, fill, line style,
// axis titles, colours and which parts are visible.
static void MainGraphCarryOver(KDSymbolGraph& from, KDSymbolGraph& to)
{
    to.vPosition = from.vPosition;
    if (from.pText) {
        delete to.pText;
        to.pText = new LRichTextArea(*from.pText);
    }
    if (from.pFillBrush) {
        delete to.pFillBrush;
        to.pFillBrush = from.pFillBrush->MakeClone();
    }
    if (from.pStroke) {
        KDStroke* stroke = new KDStroke;
        from.pStroke->CopyTo(stroke);
        delete to.pStroke;
        to.pStroke = stroke;
    }
    LRichTextArea x, y;
    from.GetAxisTitles(x, y);
    to.SetAxisTitles(&x, &y);
    LSizedArray<LGuiColorAlpha> colours;
    from.ReadGraphColor(colours);
    to.WriteGraphColor(colours.size ? colours.data : nullptr, colours.size);
    to.UpdateGraphColor();
    to.ShowKeys(from.AreKeysVisible());
    to.ShowValues(from.AreValuesVisible());
    to.ShowAxisTitles(from.AreAxisTitlesVisible());
}

void MainDialog::CmChangeGraphType(int type)
{
    KDEditor* editor = CurrentEditor();
    if (type == nGraphType || !editor || editor->selection.size != 1 || !editor->document) return;
    LSizedArray<KDObject*> replaced;
    GetSelectedFirstLevelUnlockedObjects(editor, replaced);
    KDSymbolGraph* old = editor->selection[0] ? MainGraphChart(editor->selection[0]->object) : nullptr;
    if (!old) return;
    LSizedArray<GraphData> rows;
    old->ReadGraphData(rows);
    KDSymbolFactory* factory = type >= 0 ? KDSymbolLibrary::GetFactory(kKDGraphCatalogue, unsigned(type)) : nullptr;
    if (!factory) return;
    factory->LoadGraphData(rows.size ? rows.data : nullptr, rows.size);
    KDSymbol* made = factory->CreateSymbol();
    KDSymbolGraph* chart = MainGraphChart(made);
    if (!chart) {
        delete made;
        return;
    }
    MainGraphCarryOver(*old, *chart);

    KDDocumentManager* document = editor->document;
    KDObject* object = chart;
    document->Append(&object, 1, nullptr);
    KDCommand* create = KDCreateSymbolUndo(document, chart);
    KDCommand* remove = KDDeleteObjectExecution(document, replaced);
    editor->ClearSelection();
    editor->CancelOperation();
    remove->Execute();
    editor->commands.Add(new CompositeCommand(create, remove));
    EnableControls();
    MainGraphChanged(*editor);
}

// --- Data from a file, templates, the diagram on the clipboard ---

void MainDialog::CmLoadGraphData()
{
    if (!pGraphingPanel) return;
    LSizedArray<GraphData> table;
    if (!pGraphingPanel->OpenCSVFile(table)) return;
    if (!currentDocumentWindow) CmNewBlank();
    if (!currentDocumentWindow) return;
    pGraphingPanel->MakeCatalogueObject(kKDGraphCatalogue, pGraphingPanel->SelectedKind(),
                                        table.size ? table.data : nullptr, table.size);
}

namespace {
// A template of a later version asks first, as opening such a document does.
struct MainGraphAskLaterVersions : KDLoadVersionQuestion {
    explicit MainGraphAskLaterVersions(GtkWidget* parent_) : parent(parent_) {}
    bool ContinueLaterVersion(const char* path, int) override { return KDContinueLaterVersion(parent, path); }
    GtkWidget* parent;  // not owned
};
}  // namespace

// Reads a template file into a new document's editor; the "Error" alert when it cannot be read
// or a later version is not to be read (the document stays as it was).
static void MainGraphLoadTemplate(MainDialog& main, KDEditor& editor, const char* path)
{
    MainGraphAskLaterVersions ask(main.hView);
    if (KDLoadDocumentFile(path, editor.document, editor.view, &ask)) {
        editor.UpdateDocument();
        return;
    }
    char text[1024];
    snprintf(text, sizeof text, "File %s can not be opened.", path);
    LAlert alert(main.hView, text, "Error");
    alert.style = kLAlertStyleCritical;
    LAlert::CopyText(alert.button1Text, "OK");
    (void)alert._Run();
}

// The chooser (all categories, or the graphs alone) and, on OK, a new document holding the
// chosen template; null when cancelled.
static KDDocumentWindow* MainGraphNewFromChooser(MainDialog& main, bool allCategories, KDDiagramType type)
{
    char path[kLFilePathSize] = {};
    if (!KDOpenTemplateChooser(main, allCategories, type, path, sizeof path)) return nullptr;
    char name[kLFilePathSize];
    main.GetNewDocumentName(name);
    KDDocumentWindow* window = main.CreateDocument(name);
    if (window && path[0]) MainGraphLoadTemplate(main, window->editor, path);
    return window;
}

void MainDialog::CmNew()
{
    if (KDDocumentWindow* d = currentDocumentWindow) d->editor.Finish();
    KDDocumentWindow* window = MainGraphNewFromChooser(*this, true, 0);
    if (!window) return;
    KDMakeNewDocumentCurrent(*this, window);
    SelectLastCreatedGraph();
}

void MainDialog::CmOpenGraphTemplates()
{
    KDDocumentWindow* window = MainGraphNewFromChooser(*this, false, 20);
    if (!window) return;
    SetCurrentDocument(window);
    EnableToolBarItem(6000, true);
    SelectLastCreatedGraph();
}

void MainDialog::SelectLastCreatedGraph()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document || editor->document->nCatalogueType != int32_t(kKDGraphCatalogue)) return;
    KDObject* last = nullptr;
    for (KDObject* o = editor->document->pFirstChild; o; o = o->pNextSibling)
        if (MainGraphChart(o)) last = o;
    if (last) editor->Select(&last, 1, kKDSelectReplace);
}

void MainDialog::CmCopyChartToClipboard()
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    LSizedArray<KDObject*> objects;
    editor->GetAllObjects(objects);
    if (objects.size) CopyObjectsToClipboard(objects);
}

// --- The "Graph" tab's items ---

void MainDialog::EnableGraphToolbarItems()
{
    if (GetCurrentTab() != 4) return;
    EnableToolBarItem(5014, true);
    EnableToolBarItem(5012, true);
    for (int id : {5013, 5005, 5006, 5007, 5008, 5009, 5010, 5011}) EnableToolBarItem(id, false);
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    bool topLevelChart = false, anyChart = false, axes = false;
    for (uint64_t i = 0; i < editor->selection.size; ++i) {
        KDObject* object = editor->selection[i] ? editor->selection[i]->object : nullptr;
        if (!object || !KDIsFigureType(object->GetObjectType()) || object->bLocked) return;
        KDSymbolGraph* chart = MainGraphChart(object);
        if (!chart) continue;
        if (object->pParent == editor->document) {
            bGraphAxisTitles = chart->AreAxisTitlesVisible();
            bGraphValues = chart->AreValuesVisible();
            bGraphKeys = chart->AreKeysVisible();
            axes = chart->HasAxis();
            UpdateGraphToolbarItemImage();
            topLevelChart = true;
        }
        anyChart = true;
    }
    for (int id : {5005, 5006, 5010, 5011, 5013}) EnableToolBarItem(id, topLevelChart);
    EnableToolBarItem(5007, topLevelChart && axes);
    EnableToolBarItem(5008, topLevelChart && axes);
    EnableToolBarItem(5009, anyChart);
}

void MainDialog::UpdateGraphToolbarItemImage()
{
    ApplyToggleLook(5007, bGraphAxisTitles);
    ApplyToggleLook(5010, bGraphKeys);
    ApplyToggleLook(5011, bGraphValues);
}
