// The clipboard, property copy and paste, the arrange and edit commands and the find pop-up.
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

// --- Clipboard, property copy and paste, find ---

// TODO: the find-text pop-up.
void MainDialog::CmFindSymbolText() {}
// TODO: the clipboard commands: copy, cut, paste, copy text, the paste variants.
void MainDialog::CmCopy() {}
void MainDialog::CmCut() {}
void MainDialog::CmPaste() {}
void MainDialog::CmTextCopy() {}
void MainDialog::Paste(bool, bool, bool) {}
// TODO: copying and pasting the selection's styles.
void MainDialog::CmPropertiesCopy() {}
void MainDialog::CmPropertiesPaste() {}
