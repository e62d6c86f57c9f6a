// The style pop-ups (fill, line, font, arrow), the object properties dialog and the text
// options.
#include "dialogs/arrowdialog.h"
#include "dialogs/filldialog.h"
#include "dialogs/fontdialog.h"
#include "dialogs/linedialog.h"
#include "dialogs/objectpropertiesdialog.h"
#include "dialogs/setdlg.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "ui.h"

// --- Why a style item is disabled ---

namespace {
struct KDStyleTexts {
    int command;
    // Shown when there is no current editor.
    const char* alert;
    // Shown when the diagram has no objects. It may be null, and the unselected text is then used
    // instead.
    const char* empty;
    // Shown when the diagram has objects but the item is disabled all the same.
    const char* unselected;
};
const KDStyleTexts kKDStyleTexts[] = {
    {3002, "Open an existing project or add a new diagram to start using the Fill tool",
     "Click and drag objects to the diagram to use the Fill tool",
     "Add or select an object from the diagram to use the Fill tool"},
    {3003, "Open an existing project or add a new diagram to start using the Line tool",
     "Click and drag objects to the diagram to use the Line tool",
     "Add or select an object from the diagram to use the Line tool"},
    {3004, "Open an existing project or add a new diagram to start using the Font tool",
     "Click and drag objects to the diagram to use the Font tool",
     "Add or select an object with text from the diagram to use the Font tool"},
    {3006, "Open an existing project or add a new diagram to start using the Arrow tool", nullptr,
     "Add or select a connector to use the Arrow tool"},
};
}  // namespace

// Situation 0 is no editor, 1 an empty diagram, and any other value a missing selection. Null
// means an unlisted command or, for the Arrow tool, that there is no text for an empty diagram.
const char* KDStyleNotEnabledText(int command, int situation)
{
    for (const KDStyleTexts& t : kKDStyleTexts) {
        if (t.command != command) continue;
        if (situation == 0) return t.alert;
        if (situation == 1) return t.empty;
        return t.unselected;
    }
    return nullptr;
}

// --- The openers ---

KDEditor* MainDialog::StylePopupEditor(int command)
{
    KDEditor* editor = CurrentEditor();
    // The one path that returns an editor; the others explain why the item is disabled and return
    // null, which tells the opener to stop.
    if (editor && IsToolBarItemEnabled(command)) return editor;
    if (!editor) {
        ShowToolNotEnabledDialog(KDStyleNotEnabledText(command, 0));
        return nullptr;
    }
    const bool empty = !editor->document || !editor->document->pFirstChild;
    // An empty diagram points the user to the catalogue, except for the Arrow tool, whose null
    // text leads to the tip on its ribbon item.
    if (empty && KDStyleNotEnabledText(command, 1))
        BubbleTipShow(catalogueTip, kMainCatalogueAnchor, KDStyleNotEnabledText(command, 1), 0, nullptr);
    else
        TabbedToolBarBubbleTipRun(command, KDStyleNotEnabledText(command, 2), "");
    return nullptr;
}

// Puts the new pop-up in its slot in place of the old one and opens it. From 1 places it under its
// ribbon item, 2 at the context position, and any other value at 0, 0.
void MainDialog::OpenStylePopup(KDStylePopup* popup, LModelessDialog*& slot, int command, int from, bool load)
{
    KDEditor* editor = CurrentEditor();
    // The old pop-up may be inside one of its own handlers: it goes when this window does.
    if (slot) {
        if (slot->IsWindowValid()) slot->Close();
        DeleteChildWindowSafe(slot);
        slot = nullptr;
    }
    // The slot holds the pop-up before it opens, so the next call finds and replaces it whatever
    // the opening returned.
    slot = popup;
    KDStylePage* page = popup->pPage;
    // Placement needs the size beforehand, to keep the pop-up within the window; without a page
    // the size counts as zero.
    const int width = page ? page->ComputeWidthPixels() : 0, height = page ? page->ComputeHeightPixels() : 0;
    int x = 0, y = 0;
    if (from == 1) ComputeToolBarPopupPos(static_cast<unsigned short>(command), x, y, width);
    else if (from == 2) ComputeContextPopupPos(x, y, width, height);
    (void)popup->OpenAt(hView, editor, x, y, load);
}

// Steps shared by the four openers once the item is known to be enabled.
static bool MainDialogStyleNoSelection(MainDialog& main, KDEditor& editor)
{
    if (main.GetCurrentTab() != 1) main.SetTabToolBarCurSel(1);
    main.CloseModeless();
    editor.DestroyObjectPropertiesDialog();
    // True also when the first selected entry is null or has no object, so the pop-ups take such a
    // selection as none.
    return editor.selection.size == 0 || !editor.selection[0] || !editor.selection[0]->object;
}

void MainDialog::ShowStyleFill(int from)
{
    // Here the modeless windows close even if the Fill item turns out to be disabled; the other
    // openers close them only after that check.
    CloseModeless();
    KDEditor* editor = StylePopupEditor(3002);
    if (!editor) return;
    const bool noSelection = MainDialogStyleNoSelection(*this, *editor);
    OpenStylePopup(new KDFillDialog(noSelection), pFillDialog, 3002, from, true);
    // Runs after the pop-up has been stored and opened.
    KDStartFillImage(*editor);
}

void MainDialog::ShowStyleLine(int from)
{
    KDEditor* editor = StylePopupEditor(3003);
    if (!editor) return;
    const bool noSelection = MainDialogStyleNoSelection(*this, *editor);
    OpenStylePopup(new KDLineDialog(noSelection, *editor), pLineDialog, 3003, from, true);
}

void MainDialog::ShowStyleFont(int from)
{
    KDEditor* editor = StylePopupEditor(3004);
    if (!editor) return;
    const bool noSelection = MainDialogStyleNoSelection(*this, *editor);
    OpenStylePopup(new KDFontDialog(noSelection, unsigned(from)), pFontDialog, 3004, from, true);
}

void MainDialog::ShowStyleArrow(int from)
{
    KDEditor* editor = StylePopupEditor(3006);
    if (!editor) return;
    const bool noSelection = MainDialogStyleNoSelection(*this, *editor);
    // The arrow page loads when it gets the editor.
    OpenStylePopup(new KDArrowDialog(noSelection), pArrowDialog, 3006, from, false);
}

// Flushes drags still pending in the style pages, first in the four pop-ups and then in the
// current editor's properties dialog.
void MainDialog::FinishStylePopupDrags()
{
    for (LModelessDialog* dialog : {pFontDialog, pFillDialog, pLineDialog, pArrowDialog}) {
        // The slots have the general dialog type, and the cast yields null for an empty slot,
        // which the next test skips.
        KDStylePopup* popup = dynamic_cast<KDStylePopup*>(dialog);
        if (popup && popup->IsWindowValid() && popup->pPage) popup->pPage->FlushPendingDrags();
    }
    KDEditor* editor = CurrentEditor();
    KDObjectPropertiesDialog* properties = editor ? editor->propertiesDialog : nullptr;
    if (!properties || !properties->IsWindowValid()) return;
    // A braced list in a loop needs a single element type, hence the casts to the common page
    // type.
    for (KDStylePage* page : {properties->pArrowPage, static_cast<KDStylePage*>(properties->pFillPage),
                              properties->pFontPage, static_cast<KDStylePage*>(properties->pLinePage),
                              properties->pTransformationPage})
        if (page) page->FlushPendingDrags();
}

void MainDialog::ShowProperties()
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    // The font pop-up is only hidden, so it stays in its slot until OpenStylePopup replaces it.
    if (pFontDialog && pFontDialog->IsWindowValid() && pFontDialog->IsWindowVisible()) pFontDialog->ShowWindow(false);
    KDObjectPropertiesDialogInstallServices();
    editor->ShowObjectPropertiesDialog();
}

// An empty value keeps the flag, "0" clears it, anything else sets it.
static void MainDialogReadFlag(const char* key, bool& flag)
{
    // Starts zeroed and the default is empty, so a missing setting leaves the flag as it was.
    char value[260] = {};
    (void)LUserSettingGetString("Settings", key, "", value);
    if (value[0]) flag = strcmp(value, "0") != 0;
}

void MainDialog::ShowTextOptions()
{
    if (pTextOptionsHook) (void)pTextOptionsHook(*this, 2);
    else (void)KDOpenSettingsDialog(hView, 2);
    // Both flags are read back whether the hook or the dialog ran and whatever it returned, so the
    // window follows the stored settings.
    MainDialogReadFlag("AutoSizeText", autoSizeText);
    MainDialogReadFlag("AutoFitText", autoFitText);
}
