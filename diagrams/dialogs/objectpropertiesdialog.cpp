// The style page base, the stand-alone pop-ups and the tabbed properties dialog.
#include "objectpropertiesdialog.h"

#include "command.h"
#include "connector.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "arrowdialog.h"
#include "filldialog.h"
#include "fontdialog.h"
#include "linedialog.h"
#include "transformationdialog.h"
#include "llib/gen/settings.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/mainwindow.h"
#include "operationtypes.h"
#include "symbol.h"
#include "ui.h"

// Puts style pages into one-page pop-ups or a tabbed dialog and ties them to the editor's undo
// history. A page's change is already in the document when PushUndo stores its command, and the
// stack mark, which includes the serial below, tells a page later whether its objects may still be
// used. The editor reaches the tabbed dialog through functions installed in gKDEditorServices, and
// the dialog is held in editor->propertiesDialog. When an editor is no longer open, its pages must
// forget it before their windows are destroyed, because destroying a page can record a pending
// drag.
uint64_t gKDStylePageSerial = 0;
const char kKDFillImageHint[] = "Select part of the image to be filled";

// --- Layout units ---

int KDPageRound(double x)
{
    // The cast cuts toward zero, so this rounds to nearest for sizes from zero up: the tab bar
    // height 1.8 * 17 = 30.6 gives 31 at scale 1, and 61.2 gives 61 at scale 2.
    return int(x + 0.5);
}

double KDMainWindowScale()
{
    KDMainWindowOptions* main = KDMainWindowOptions::pInstance;
    if (!main) return 1;
    LMacWindow* window = dynamic_cast<LMacWindow*>(main);
    // A live window is asked for its current factor; before it has a handle the stored option is
    // used. Values below 1 are raised to 1, so layout sizes never shrink below their base pixels.
    double scale = window && window->hView ? window->GetBackingScaleFactor() : main->backingScale;
    return scale >= 1 ? scale : 1;
}

// Compares addresses only and never reads through the pointer, so it can be asked about an editor
// that has already been destroyed. A null editor is not open.
bool KDEditorIsOpen(const KDEditor* editor)
{
    if (!editor) return false;
    const MainDialog* main = dynamic_cast<const MainDialog*>(KDMainWindowOptions::pInstance);
    if (!main) return true;
    for (const KDDocumentWindow* d = main->pDocuments; d; d = d->next)
        if (&d->editor == editor) return true;
    return false;
}

// --- The page base ---

KDStylePage::KDStylePage(bool noSelection, KDStylePopup* host, KDObjectPropertiesDialog* properties)
    : LEmbeddedWindow(false, false, false), pHost(host), pProperties(properties), bNoSelection(noSelection)
{
}

KDStylePage::~KDStylePage() = default;

void KDStylePage::CmHelp()
{
    if (gLMacWindowServices.openHelpPage) gLMacWindowServices.openHelpPage(hView, HelpTopic());
}

// Takes a snapshot of the command stack without holding on to it; the pointers serve for
// comparison only. Without an editor just the serial is filled in.
static KDStackMark KDStylePageMarkOf(const KDEditor* editor)
{
    KDStackMark m;
    m.serial = gKDStylePageSerial;
    if (!editor) return m;
    const KDCommandStack& s = editor->commands;
    m.commands = s.ppCommands;
    m.current = s.nCurrent;
    m.count = s.nCount;
    // The newest done command is needed beside the numbers: with 5 commands and current 4, an undo
    // followed by a new edit gives 5 and 4 again, but another command on top. When everything is
    // undone, current is -1 and top stays null.
    m.top = s.nCurrent >= 0 && uint32_t(s.nCurrent) < s.nCount ? s.ppCommands[s.nCurrent] : nullptr;
    return m;
}

void KDStylePage::MarkDocument()
{
    mark = KDStylePageMarkOf(pEditor);
}

bool KDStylePage::DocumentUnchanged()
{
    // A push by another page also fails this test, because it raises the shared serial while this
    // page's mark keeps the old one. Callers must stop using their object list when the result is
    // false, as the reload may have replaced it.
    if (KDStylePageMarkOf(pEditor) == mark) return true;
    DocumentChanged();
    return false;
}

void KDStylePage::DocumentChanged()
{
    // Dropping comes before the reload, which could otherwise record the drag against objects that
    // are no longer in the document.
    DropPendingDrags();
    UpdateControlValues();
}

// Owns the command from the call on: it goes to the editor's history, or is deleted when the page
// has no editor. The change must already be applied, since nothing is executed here.
void KDStylePage::PushUndo(KDCommand* command)
{
    if (!command) return;
    if (!pEditor) {
        delete command;
        return;
    }
    pEditor->commands.Add(command);
    ++gKDStylePageSerial;
    if (pEditor->mainWindow) pEditor->mainWindow->EnableControls();
    // Marking comes last, so that the mark holds both the grown stack and the new serial. Marked
    // earlier, the page would take its own push for a foreign edit and reload.
    MarkDocument();
}

LMacWindow* KDStylePage::MainWindow() const
{
    // The editor's own main window goes first, the global one is the fallback. The cast gives null
    // when the options object is not also a window.
    KDMainWindowOptions* main = pEditor && pEditor->mainWindow ? pEditor->mainWindow : KDMainWindowOptions::pInstance;
    return main ? dynamic_cast<LMacWindow*>(main) : nullptr;
}

double KDStylePage::Scale() const
{
    return KDMainWindowScale();
}

// The picker takes the focus, which would close an auto-closing pop-up under it, and the main
// window is disabled so the document cannot be edited meanwhile. Each call needs its
// EndColorPicker, or the main window stays disabled.
void KDStylePage::BeginColorPicker()
{
    if (pHost) pHost->SetAutoCloseOnFocusLost(false);
    if (LMacWindow* main = MainWindow())
        if (main->hView) LMacWindow::EnableWindow(main->hView, false);
}

void KDStylePage::EndColorPicker(bool focusPage)
{
    // Auto-close first: a pop-up without it cannot take the focus, and without the focus it
    // would never close on a click outside. The main window, enabled last, cannot take the
    // focus from it meanwhile.
    if (pHost && pHost->bAutoClose) {
        pHost->SetAutoCloseOnFocusLost(true);
        // The window manager's focus after the picker may go to the main window.
        pHost->HoldThroughFocusReturn();
    }
    // The window is tested again because the page may have lost it while the picker was open.
    if (focusPage && hView && IsWindowValid()) SetWindowFocusNoTop(hView);
    if (LMacWindow* main = MainWindow())
        if (main->hView) LMacWindow::EnableWindow(main->hView, true);
}

// --- Stand-alone pop-ups ---

KDStylePopup::KDStylePopup(bool autoClose) : bAutoClose(autoClose) {}

KDStylePopup::~KDStylePopup()
{
    // Must come before Close and Destroy: both can reach the page's recording of a pending drag,
    // which would write to an editor that is gone.
    if (pPage && pPage->pEditor && !KDEditorIsOpen(pPage->pEditor)) pPage->ForgetEditor();
    if (hView && !bClosing) Close(kCmdOk);
    // Close returns early on an invalid entry and leaves the page's window standing, so it is
    // destroyed here before the page object is deleted.
    if (pPage && pPage->hView) pPage->Destroy();
    delete pPage;
    pPage = nullptr;
}

// The page is embedded and shown here without being loaded; OpenAt hands over the editor and loads
// the controls afterwards.
void KDStylePopup::InitDialog()
{
    if (bAutoClose) SetAutoCloseOnFocusLost(true);
    else SetFloating();
    if (!pPage) return;
    const int w = pPage->ComputeWidthPixels(), h = pPage->ComputeHeightPixels();
    pPage->Init(*this, w, h);
    pPage->MovePixels(0, 0, w, h);
    pPage->ShowWindow(true);
}

void KDStylePopup::Close(int code)
{
    // A page with an invalid entry keeps its pop-up until the entry is corrected.
    if (hView && !bClosing && pPage && pPage->hView && !pPage->CanClose()) {
        // A hidden pop-up is brought back, so the user can see the entry that keeps it open.
        if (!IsWindowVisible()) ShowWindow(true);
        return;
    }
    LModelessDialog::Close(code);
}

void KDStylePopup::DestroyDialog()
{
    if (pPage && pPage->pEditor && !KDEditorIsOpen(pPage->pEditor)) pPage->ForgetEditor();
    // The page goes while its parent window still exists. With an open editor this is also the
    // last moment at which a pending drag can be recorded.
    if (pPage && pPage->hView) pPage->Destroy();
    LModelessDialog::DestroyDialog();
}

void KDStylePopup::Command(int id, int detail)
{
    LModelessDialog::Command(id, detail);
}

// The page size is asked for before the editor is set, so it must be computable without one. With
// load false the controls keep their initial state until the caller loads them.
bool KDStylePopup::OpenAt(GtkWidget* parent, KDEditor* editor, int x, int y, bool load)
{
    if (!OpenBlankThinFrame(parent)) return false;
    const int w = pPage ? pPage->ComputeWidthPixels() : 0, h = pPage ? pPage->ComputeHeightPixels() : 0;
    SizeDialogPixels(w, h);
    MoveWindowPixels(x, y);
    if (pPage) pPage->MovePixels(0, 0, w, h);
    ShowWindow(true);
    RedrawWindow();
    if (!pPage) return true;
    pPage->SetEditor(editor);
    if (load) pPage->UpdateControlValues();
    return true;
}

KDFillDialog::KDFillDialog(bool noSelection)
{
    pPage = new KDFillDialogEm(noSelection, this, nullptr);
}

KDFillDialogEm* KDFillDialog::Page() const
{
    return static_cast<KDFillDialogEm*>(pPage);
}

KDLineDialog::KDLineDialog(bool noSelection, KDEditor& editor)
{
    pPage = new KDLineDialogEm(noSelection, editor, this, nullptr);
}

KDLineDialogEm* KDLineDialog::Page() const
{
    return static_cast<KDLineDialogEm*>(pPage);
}

// --- The properties dialog ---

KDObjectPropertiesDialog::KDObjectPropertiesDialog(KDEditor& editor_) : editor(editor_)
{
    // The pages are only objects at this point; their windows are made in InitDialog. The line and
    // transformation pages get the editor here, the others through SetEditor.
    pArrowPage = new KDArrowDialogEm(false, nullptr);
    pFillPage = new KDFillDialogEm(false, nullptr, this);
    pFontPage = new KDFontDialogEm(false, nullptr, this);
    pLinePage = new KDLineDialogEm(false, editor, nullptr, this);
    pTransformationPage = new KDTransformationDialogEm(editor, nullptr, this);
    tabBar.ShowCloseButtons(false);
}

KDObjectPropertiesDialog::~KDObjectPropertiesDialog()
{
    if (hView && !bClosing) Close(kCmdOk);
    for (KDStylePage* page : {pArrowPage, static_cast<KDStylePage*>(pFillPage), pFontPage,
                              static_cast<KDStylePage*>(pLinePage), pTransformationPage}) {
        if (page && page->hView) page->Destroy();
        delete page;
    }
    pArrowPage = pFontPage = pTransformationPage = nullptr;
    pFillPage = nullptr;
    pLinePage = nullptr;
}

void KDObjectPropertiesDialog::InitDialog()
{
    SetCaption("Properties");
    (void)LMacWindowAddPaintControl(*this, kKDPropertiesTabBar);
    tabBar.Init(*this, kKDPropertiesTabBar);
    tabBar.nSelectionCommand = kKDPropertiesTabPicked;
    tabBar.ShowCloseButtons(false);
    tabBar.ShowNewTabButton(false);
    LayoutControls();
    for (KDStylePage* page : {pArrowPage, static_cast<KDStylePage*>(pFillPage), pFontPage,
                              static_cast<KDStylePage*>(pLinePage), pTransformationPage}) {
        if (!page) continue;
        page->SetEditor(&editor);
        page->Init(*this, page->ComputeWidthPixels(), page->ComputeHeightPixels());
        page->ShowWindow(false);
    }
    // Set before UpdateTabs, which places pages below the tab bar only once they have windows.
    bPagesEmbedded = true;
    SetFloating();
    UpdateTabs();
}

void KDObjectPropertiesDialog::LayoutControls()
{
    const KDPageUnits u(KDMainWindowScale());
    MoveControlPixels(kKDPropertiesTabBar, 0, 0, KDPageRound(500 * u.scale), u.RoundH(1.8));
}

// Walks the tabs, not the pages, so a page that exists but does not suit the selection gives null.
// The tag was stored from a KDStylePage pointer and must be cast back to exactly that type, since
// a derived page can have several bases with different addresses.
KDStylePage* KDObjectPropertiesDialog::TabPage(const char* name) const
{
    for (unsigned i = 0;; ++i) {
        LTab* tab = tabBar.GetTabAtIndex(i);
        if (!tab) return nullptr;
        if (strcmp(tab->text.GetBuffer() ? tab->text.GetBuffer() : "", name) == 0) return reinterpret_cast<KDStylePage*>(uintptr_t(tab->dataTag));
    }
}

// What the tabs are chosen by.
struct KDSelectionTraits {
    bool text = false, fillable = false, strokable = false, image = false, connector = false;
    bool arrowless = false, transformable = false;
};

// The traits are gathered over the whole nested selection: a single object with text is enough for
// the Font tab, for instance. An empty selection leaves all of them false.
static KDSelectionTraits KDSelectionTraitsOf(KDEditor& editor)
{
    KDSelectionTraits t;
    LSizedArray<KDObject*> objects;
    GetSelectedObjectsNested(&editor, objects);
    for (uint64_t i = 0; i < objects.size; ++i) {
        const KDObject* o = objects[i];
        if (!o) continue;
        const int type = o->GetObjectType();
        if (o->pText) t.text = true;
        if (o->IsFillEditable()) t.fillable = true;
        if (o->IsStrokeEditable()) t.strokable = true;
        if (type == kKDObjectTypeImage) t.image = true;
        if (type == kKDObjectTypeConnector) {
            t.connector = true;
            const int kind = static_cast<const KDConnector*>(o)->nConnectorType;
            t.arrowless = kind == 9 || kind == 10;
        }
        if (type == kKDObjectTypeGroup || type == kKDObjectTypeSymbol || type == kKDObjectTypeText ||
            type == kKDObjectTypeImage || type == kKDObjectTypeVectorImage)
            t.transformable = true;
    }
    return t;
}

void KDObjectPropertiesDialog::UpdateTabs()
{
    tabBar.RemoveAllTabs();
    const KDSelectionTraits t = KDSelectionTraitsOf(editor);
    // The parameter type matters: it turns a fill or line page into its KDStylePage address before
    // that goes into the tag, as TabPage and Command expect.
    auto add = [&](const char* name, KDStylePage* page) {
        if (!page) return;
        (void)tabBar.AddTab(name, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(page)));
        if (bPagesEmbedded) page->MovePixels(0, KDPageUnits(KDMainWindowScale()).RoundH(1.8),
                                             page->ComputeWidthPixels(), page->ComputeHeightPixels());
    };
    if (t.text && pFontPage) {
        add("Font", pFontPage);
        pFontPage->SetEditor(&editor);
        pFontPage->UpdateControlValues();
    }
    // Only an image without an editable fill loses the Fill tab, and the Line tab goes with it; a
    // lone image of that kind without text gets Transform alone. An empty selection still gets
    // Fill, as image is false.
    const bool fillTab = !(t.image && !t.fillable);
    if (fillTab) {
        add("Fill", pFillPage);
        pFillPage->SetEditor(&editor);
        pFillPage->UpdateControlValues();
        KDStartFillImage(editor);
    }
    if (fillTab && t.strokable && !t.image) {
        add("Line", pLinePage);
        pLinePage->UpdateControlValues();
    }
    if (t.connector && !t.arrowless && pArrowPage) {
        add("Arrow", pArrowPage);
        pArrowPage->SetEditor(&editor);
    }
    if (t.transformable && pTransformationPage) {
        add("Transform", pTransformationPage);
        pTransformationPage->UpdateControlValues();
    }
    LTab* first = tabBar.GetTabAtIndex(0);
    if (!first) return;
    tabBar.SelectTabAtIndex(0);
    ShowPage(reinterpret_cast<KDStylePage*>(uintptr_t(first->dataTag)));
}

// The other pages are hidden before this one is shown, as they share the same place under the tab
// bar. The dialog then takes the page's size plus the bar: at scale 1 a page 200 pixels high gives
// 231.
void KDObjectPropertiesDialog::ShowPage(KDStylePage* page)
{
    if (!page) return;
    pCurrent = page;
    const KDPageUnits u(KDMainWindowScale());
    const int top = u.RoundH(1.8);
    for (KDStylePage* p : {pArrowPage, static_cast<KDStylePage*>(pFillPage), pFontPage,
                           static_cast<KDStylePage*>(pLinePage), pTransformationPage})
        if (p && p != page && p->hView) p->ShowWindow(false);
    const int w = page->ComputeWidthPixels(), h = page->ComputeHeightPixels();
    if (page->hView) {
        page->MovePixels(0, top, w, h);
        page->ShowWindow(true);
    }
    if (hView) SizeDialogPixels(w, h + top);
}

// Tab picks and transformation reloads are handled here, everything else goes to the base class.
// The line page is reloaded before ShowPage measures it.
void KDObjectPropertiesDialog::Command(int id, int detail)
{
    if (id == kKDPropertiesTabPicked) {
        const int index = tabBar.GetSelectedTabIndex();
        LTab* tab = index >= 0 ? tabBar.GetTabAtIndex(unsigned(index)) : nullptr;
        if (!tab) return;
        KDStylePage* page = reinterpret_cast<KDStylePage*>(uintptr_t(tab->dataTag));
        // The line-jump option may come or go, and with it the line page's height.
        if (page == pLinePage) page->UpdateControlValues();
        ShowPage(page);
        if (page == pTransformationPage) page->UpdateControlValues();
        return;
    }
    if (id == kKDPropertiesReloadTransform) {
        if (pTransformationPage) pTransformationPage->UpdateControlValues();
        return;
    }
    LModelessDialog::Command(id, detail);
}

bool KDObjectPropertiesDialog::AreValuesValid()
{
    // A dialog without a window has no entry to correct, so it never blocks its own removal.
    // Below, only pages whose tabs are present are asked, and the first invalid one ends the
    // check.
    if (!IsWindowValid()) return true;
    if (KDStylePage* line = TabPage("Line"))
        if (!line->AreValuesValid()) return false;
    if (KDStylePage* transform = TabPage("Transform"))
        if (!transform->AreValuesValid()) return false;
    return true;
}

void KDObjectPropertiesDialog::DestroyDialog()
{
    for (KDStylePage* page : {pArrowPage, static_cast<KDStylePage*>(pFillPage), pFontPage,
                              static_cast<KDStylePage*>(pLinePage), pTransformationPage})
        if (page && page->hView) page->Destroy();
    pCurrent = nullptr;
    // Cleared so that a later UpdateTabs does not move pages without windows. The page objects
    // themselves live on until the destructor.
    bPagesEmbedded = false;
    LModelessDialog::DestroyDialog();
}

// --- The editor's hooks ---

// Hands a closed dialog to the main window's deferred deletion, or deletes it without one.
static void KDReleasePropertiesDialog(KDEditor* editor)
{
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    // Cleared before Close, so that a hook called while the dialog is closing finds no dialog and
    // cannot release it twice.
    editor->propertiesDialog = nullptr;
    if (!dialog) return;
    if (dialog->hView && !dialog->bClosing) dialog->Close();
    LMacWindow* main = editor->mainWindow ? dynamic_cast<LMacWindow*>(editor->mainWindow) : nullptr;
    if (main) main->DeleteChildWindowSafe(dialog);
    else delete dialog;
}

static void KDShowPropertiesDialog(KDEditor* editor)
{
    LMacWindow* main = editor->mainWindow ? dynamic_cast<LMacWindow*>(editor->mainWindow) : nullptr;
    if (!main || !main->hView) return;
    // An editor has at most one properties dialog, so the old one is released before its pointer
    // is overwritten.
    KDReleasePropertiesDialog(editor);
    KDObjectPropertiesDialog* dialog = new KDObjectPropertiesDialog(*editor);
    editor->propertiesDialog = dialog;
    if (!dialog->OpenBlankToolWindow(main->hView, false)) {
        editor->propertiesDialog = nullptr;
        main->DeleteChildWindowSafe(dialog);
        return;
    }
    int x = 0, y = 0;
    int w = 0, h = 0;
    dialog->GetWindowSize(w, h);
    // The position is worked out for the full tab bar width of 500 units, not the current page's
    // width, so it does not depend on which tab comes first. Other main windows leave it at (0,
    // 0).
    if (MainDialog* app = dynamic_cast<MainDialog*>(main))
        app->ComputeContextPopupPos(x, y, KDPageRound(500 * KDMainWindowScale()), h);
    dialog->MoveWindowPixels(x, y);
    dialog->ShowWindow(true);
}

static void KDUpdatePropertiesDialog(KDEditor* editor)
{
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    if (!dialog) return;
    // A dialog whose window has gone is still referenced by the editor; it is released here
    // instead of being refreshed.
    if (!dialog->IsWindowValid()) {
        KDReleasePropertiesDialog(editor);
        return;
    }
    dialog->UpdateTabs();
}

static void KDDestroyPropertiesDialog(KDEditor* editor)
{
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    if (!dialog) return;
    // An invalid entry keeps the dialog, unless its editor is going away.
    if (KDEditorIsOpen(editor) && !dialog->AreValuesValid()) return;
    // The editor object must still be readable when this hook runs, even if its document window is
    // already off the list. Forgetting comes before the release, whose Close would let the pages
    // record drags into its history.
    if (!KDEditorIsOpen(editor))
        for (KDStylePage* page : {dialog->pArrowPage, static_cast<KDStylePage*>(dialog->pFillPage), dialog->pFontPage,
                                  static_cast<KDStylePage*>(dialog->pLinePage), dialog->pTransformationPage})
            if (page) page->ForgetEditor();
    KDReleasePropertiesDialog(editor);
}

static void KDUpdateTransformPropertiesDialog(KDEditor* editor)
{
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    // An invalid entry holds the reload back, which would otherwise overwrite what the user is
    // still typing.
    if (dialog && dialog->IsWindowValid() && dialog->AreValuesValid()) dialog->Command(kKDPropertiesReloadTransform, 0);
}

// Depends on the page and the dialog's window, not on the Font tab, so the page is returned even
// while that tab is absent. It is null when the page does not implement KDFontPage.
static KDFontPage* KDPropertiesFontPage(KDEditor* editor)
{
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    if (!dialog || !dialog->IsWindowValid() || !dialog->pFontPage) return nullptr;
    return dynamic_cast<KDFontPage*>(dialog->pFontPage);
}

void KDObjectPropertiesDialogInstallServices()
{
    gKDEditorServices.propertiesFontPage = KDPropertiesFontPage;
    gKDEditorServices.showPropertiesDialog = KDShowPropertiesDialog;
    gKDEditorServices.updatePropertiesDialog = KDUpdatePropertiesDialog;
    gKDEditorServices.destroyPropertiesDialog = KDDestroyPropertiesDialog;
    gKDEditorServices.updateTransformPropertiesDialog = KDUpdateTransformPropertiesDialog;
}

// --- The image-fill start ---

void KDStartFillImage(KDEditor& editor)
{
    if (editor.selection.size == 0) return;
    // Only the first selected node is looked at; anything but an image leaves the editor
    // untouched.
    KDNode* node = editor.selection[0];
    KDObject* object = node ? node->object : nullptr;
    if (!object || object->GetObjectType() != kKDObjectTypeImage) return;
    KDSymbol* image = static_cast<KDSymbol*>(object);
    LImageBuffer* picture = image->GetImageInstance() ? image->GetImageInstance()->pResource : nullptr;
    KDOperation* op = KDFillImageOperation(node, image, picture);
    // The new operation is built before the running one is finished, so a failure here does not
    // interrupt what the editor is doing.
    if (!op) return;
    editor.FinishOperation();
    editor.InstallOperation(op, false);
    // The count governs the hint alone; the operation is installed by now in either case. Any
    // stored value other than 0 suppresses the hint.
    if (LUserSettingGet<int>("Settings", "FillImageDisplayCount", 0) != 0) return;
    if (editor.mainWindow) {
        editor.mainWindow->HideNewStatusBar();
        if (LMainWindow* main = dynamic_cast<LMainWindow*>(editor.mainWindow))
            main->infoBar.Show(kKDFillImageHint, "OK", -1, nullptr, -1, nullptr, -1, -1);
        else
            editor.mainWindow->ShowInfoBar(kKDFillImageHint);
    }
    char text[32];
    snprintf(text, sizeof text, "%d", 1);
    (void)LUserSettingSetString("Settings", "FillImageDisplayCount", text);
}
