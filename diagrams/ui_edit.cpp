// The clipboard, property copy and paste, the arrange and edit commands and the find pop-up.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brush.h"
#include "clipboardstream.h"
#include "commandfactory.h"
#include "commands_style.h"
#include "dialogs/findtextdialog.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "editor.h"
#include "imagesymbol.h"
#include "llib/gen/variant.h"
#include "llib/graphics/image.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gui/richtextarea.h"
#include "llib/gui/rtf.h"
#include "stroke.h"
#include "ui.h"

// Carries out the dialog's edit, arrange and clipboard commands on the current editor and keeps an
// open find pop-up in step with the document. Many commands first ask MainDialogEnabledEditor,
// which returns the editor or explains to the user why the command is disabled. Commands that
// change geometry or style snapshot the old state before they touch it and push that as an undo
// step. Copies are serialized into bytes the dialog owns and merely promised to the clipboard,
// which collects them later through the render events. Pastes share a cascade kept in pasteOffset
// and lastPasteOffset. What the clipboard offers is cached in clipboardState, so asking which
// commands apply need not wait for the clipboard owner.
static void MainDialogFindFollows(MainDialog& main);

// --- Disabled commands explain themselves ---

namespace {

// One row for each command number; the three texts for a disabled command are built from it, the
// first and the last by putting the tool's name into a fixed sentence.
struct MainDialogEditText {
    int command;
    const char* tool;         // the tool's name in the texts
    const char* withObjects;  // the bubble tip at the ribbon item when the document has objects
    const char* placed = nullptr;  // what the empty document's tip asks to drag in; null: "objects"
};

// A null withObjects, as for Select All, yields an empty text when the document has objects, and
// the caller then shows no bubble tip.
const MainDialogEditText kMainDialogEditTexts[] = {
    {1101, "Copy", "There is nothing to copy"},
    {1102, "Cut", "There is nothing to cut"},
    {1103, "Paste", "There is nothing to paste"},
    {1110, "Copy Text", "There is no text to copy"},
    {1400, "Group", "There is nothing to group"},
    {1401, "Ungroup", "There is nothing to ungroup"},
    {1402, "Lock", "There is nothing to lock"},
    {1403, "Unlock", "There is nothing to unlock"},
    {1104, "Delete", "There is nothing to delete"},
    {1107, "To Front", "Add more or select multiple objects to use the To Front tool"},
    {1108, "To Back", "Add more or select multiple objects to use the To Back tool"},
    {1010, "Select All", nullptr},
    // The chart commands of the "Graph" tab.
    {5013, "Edit Data", "Add or select a graph from the diagram to use the Edit Data tool", "the graph"},
    {5011, "Value", "Add or select a graph from the diagram to use the Value tool", "the graph"},
    {5010, "Key", "Add or select a graph from the diagram to use the Key tool", "the graph"},
    {5007, "Axis", "Add or select a graph from the diagram to use the Axis tool", "the graph"},
    {5006, "Title", "Add or select a graph from the diagram to use the Title tool", "the graph"},
    {5008, "Switch", "Add or select a graph from the diagram to use the Switch tool", "the graph"},
    {5009, "Font", "Add or select a graph from the diagram to use the Font tool", "the graph"},
    {5005, "Background", "Add or select a graph to the diagram to use the Background tool", "the graph"},
};

}  // namespace

// Fills text, which must hold at least 260 bytes, and returns it, or returns null with an empty
// text for a command outside the table. Situation 0 means no editor, 1 a document with objects,
// and other values an empty document. Command 5011 in situation 2 gives "Click and drag the graph
// to the diagram to use the Value tool".
const char* KDEditCommandNotEnabledText(int command, int situation, char* text)
{
    // Terminated before the search, so the buffer is a valid empty string even when no row
    // matches.
    text[0] = 0;
    for (const MainDialogEditText& t : kMainDialogEditTexts) {
        if (t.command != command) continue;
        if (situation == 0)
            snprintf(text, 260, "Open an existing project or add a new diagram to start using the %s tool", t.tool);
        else if (situation == 1)
            snprintf(text, 260, "%s", t.withObjects ? t.withObjects : "");
        else
            snprintf(text, 260, "Click and drag %s to the diagram to use the %s tool", t.placed ? t.placed : "objects",
                     t.tool);
        return text;
    }
    return nullptr;
}

// Returns the current editor when the command's toolbar item is enabled. Otherwise it shows the
// reason in the place that fits the situation and returns null, so callers can simply stop on
// null.
KDEditor* MainDialogEnabledEditor(MainDialog& main, int command)
{
    KDEditor* editor = main.CurrentEditor();
    if (editor && main.IsToolBarItemEnabled(command)) return editor;
    char text[260];
    // The first child of the document decides between 1 (has objects) and 2 (empty). An editor
    // without a document counts as empty.
    const int situation = !editor ? 0 : (editor->document && editor->document->pFirstChild ? 1 : 2);
    // Commands without a row in the table are refused silently.
    if (!KDEditCommandNotEnabledText(command, situation, text)) return nullptr;
    // With no editor open the reason comes as a dialog; with objects present it is a bubble at the
    // ribbon item, and with an empty document a bubble at the catalogue, where objects can be
    // dragged from.
    if (situation == 0)
        main.ShowToolNotEnabledDialog(text);
    else if (situation == 1 && text[0])
        main.TabbedToolBarBubbleTipRun(command, text, "");
    else if (situation == 2)
        main.BubbleTipShow(main.catalogueTip, kMainCatalogueAnchor, text, 0, nullptr);
    return nullptr;
}

// --- Arrange and edit ---

// Undo, Redo and Select All wait while a drag scrolls the view.
static bool MainDialogEditorIdle(MainDialog& main, KDEditor*& editor)
{
    editor = main.CurrentEditor();
    return editor && !editor->IsAutoScrollTimerRunning();
}

// The enabled check comes first because it also explains a disabled command; the idle check after
// it gives up without a message.
void MainDialog::CmSelectAll()
{
    if (!MainDialogEnabledEditor(*this, 1010)) return;
    KDEditor* editor = nullptr;
    if (!MainDialogEditorIdle(*this, editor)) return;
    // A pending operation is finished first, so that the selection is not made in the middle of
    // it.
    editor->FinishOperation();
    LKey selectAll;
    selectAll.nCode = kLKeyCommand | 'A';
    // The shortcut is offered to the editor as key input first, and the objects are selected when
    // the input is not taken.
    if (!editor->Input(selectAll)) editor->SelectAll();
    EnableControls();
}

void MainDialog::CmDelete()
{
    if (KDEditor* editor = MainDialogEnabledEditor(*this, 1104)) editor->Delete();
    MainDialogFindFollows(*this);
}

// Undo does not go through MainDialogEnabledEditor, so a press without an editor or during
// auto-scroll does nothing and shows no explanation.
void MainDialog::CmUndo()
{
    KDEditor* editor = nullptr;
    if (!MainDialogEditorIdle(*this, editor)) return;
    // A pending action is completed before the command history moves; otherwise it would finish
    // against a document that has already been changed under it.
    FinishPendingAction();
    editor->Undo();
    CloseModeless();
    MainDialogFindFollows(*this);
}

// Follows the same order as CmUndo: finish what is pending, change the document, close the
// modeless windows, then refresh the find pop-up.
void MainDialog::CmRedo()
{
    KDEditor* editor = nullptr;
    if (!MainDialogEditorIdle(*this, editor)) return;
    FinishPendingAction();
    editor->Redo();
    CloseModeless();
    MainDialogFindFollows(*this);
}

void MainDialog::CmFront()
{
    if (KDEditor* editor = MainDialogEnabledEditor(*this, 1107)) editor->ToFront();
}

void MainDialog::CmBack()
{
    if (KDEditor* editor = MainDialogEnabledEditor(*this, 1108)) editor->ToBack();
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

// One locked or nested object in the selection is enough to refuse the whole grouping, and the
// selection stays as it was.
void MainDialog::CmGroup()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 1400);
    if (!editor) return;
    bool anyLocked = false, anyNested = false;
    MainDialogSelectionLocks(*editor, anyLocked, anyNested);
    if (anyLocked || anyNested) return;
    editor->GroupSelected();
}

void MainDialog::CmUngroup()
{
    if (KDEditor* editor = MainDialogEnabledEditor(*this, 1401)) editor->UngroupSelected();
}

// With the connector-label variant, the labels of the selected unlocked labelled connectors
// join the selection, so that they lock and unlock with their connectors.
static void MainDialogSelectConnectorLabels(KDEditor& editor)
{
    if (!LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off")) return;
    static const int kLabelled[] = {5, 6, 7, 8, 11, 12, 14, 15, 16, 20, 21, 28};
    LSizedArray<KDObject*> objects;
    // The selection is copied out before the loop, so labels added by Select do not disturb the
    // iteration.
    editor.FetchSelection(objects);
    for (uint64_t i = 0; i < objects.size; ++i) {
        KDObject* o = objects[i];
        if (!o || o->bLocked || o->GetObjectType() != kKDObjectTypeConnector) continue;
        const KDConnector* c = static_cast<const KDConnector*>(o);
        if (std::find(std::begin(kLabelled), std::end(kLabelled), int(c->nConnectorType)) == std::end(kLabelled))
            continue;
        KDObject* label = c->pFirstLink ? c->pFirstLink->pTextSymbol : nullptr;
        // A label that is already selected is skipped, and kKDSelectAdd keeps the rest of the
        // selection in place.
        if (label && !editor.IsSelected(label)) editor.Select(&label, 1, kKDSelectAdd);
    }
}

// Nested objects stop the command, while objects that are already locked do not. The check fetches
// the selection after the labels have joined, so it covers them too.
void MainDialog::CmLock()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 1402);
    if (!editor) return;
    MainDialogSelectConnectorLabels(*editor);
    bool anyLocked = false, anyNested = false;
    MainDialogSelectionLocks(*editor, anyLocked, anyNested);
    if (anyNested) return;
    editor->LockSelected(true);
}

void MainDialog::CmUnlock()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 1403);
    if (!editor) return;
    MainDialogSelectConnectorLabels(*editor);
    editor->LockSelected(false);
}

// --- Shared helpers ---

static void MainDialogStoreClipboardBytes(MainDialog& main, LSizedArray<unsigned char>& fresh);
static void MainDialogStagger(MainDialog& main, Vec2<float>& d);

namespace {

// Geometry of an object as a figure; null for connectors and other kinds.
KDFigure* MainDialogFigure(KDObject* object)
{
    return object && KDIsFigureType(object->GetObjectType()) ? static_cast<KDFigure*>(object) : nullptr;
}

// Copies position, half size and rotation by value; the record therefore keeps the old geometry
// only if it is taken before the figure is moved or resized. The rotation is stored as its cosine
// and sine.
KDFigureInfo MainDialogFigureRecord(KDFigure* figure)
{
    KDFigureInfo info;
    info.pFigure = figure;
    info.vPosition = figure->vPosition;
    info.vHalfSize = figure->vHalfSize;
    info.vRotation = Vec2<float>(figure->rRotation.c, figure->rRotation.s);
    return info;
}

// The box of the figures' centres and the connectors' route points.
struct MainDialogPointBox {
    // The bounds start inverted, so the first point replaces all four of them and Empty can tell
    // that no point was taken.
    float minX = 3.4028235e38f, maxX = -3.4028235e38f, minY = 3.4028235e38f, maxY = -3.4028235e38f;
    void Take(const Vec2<float>& p)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Objects that are neither figures nor connectors add nothing, nor does a connector without
    // points, so the box can still be empty after objects were offered to it.
    void Take(const KDObject* o)
    {
        if (KDIsFigureType(o->GetObjectType())) {
            Take(static_cast<const KDFigure*>(o)->vPosition);
        } else if (o->GetObjectType() == kKDObjectTypeConnector) {
            const KDConnector* c = static_cast<const KDConnector*>(o);
            for (uint64_t k = 0; k < c->arPoints.size; ++k) Take(c->arPoints[k]);
        }
    }
    bool Empty() const { return minX > maxX; }
    Vec2<float> Centre() const { return Vec2<float>((minX + maxX) * 0.5f, (minY + maxY) * 0.5f); }
};

// Figures need the moved flag besides the general changed flag; other objects get the changed flag
// alone.
void MainDialogMarkMoved(KDObject* object)
{
    object->nStates |= kKDStateChanged;
    if (KDFigure* figure = MainDialogFigure(object)) figure->nFigureStates |= kKDFigureStateMoved;
}

// The window is told by a posted command and not by a direct call. A document without a window
// just loses its saved mark.
void MainDialogMarkUnsaved(KDDocumentManager* document)
{
    document->bSaved = false;
    if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

// A screen point as a point of the view (view pixels).
Vec2<float> MainDialogViewPoint(KDEditor& editor, int screenX, int screenY)
{
    int x = 0, y = 0;
    KDDocumentView* view = editor.view;
    if (view && view->pWindow && view->hView)
        view->pWindow->_GetControlAbsoluteScreenPositionPixels(view->GetPaintView(), x, y);
    return Vec2<float>(float(screenX - x), float(screenY - y));
}

// The centre of the view in document coordinates.
Vec2<float> MainDialogViewCentre(KDEditor& editor)
{
    int w = 0, h = 0;
    editor.view->QueryViewSize(w, h);
    return editor.view->GetViewTransform().InverseTransform(Vec2<float>(float(w) * 0.5f, float(h) * 0.5f));
}

// Records the group transformation of figures (already captured) and the document's connectors
// without running it again.
void MainDialogPushTransformation(MainDialog& main, KDEditor& editor, LSizedArray<KDFigureInfo>& figures,
                                  LSizedArray<KDConnectorInfo>& connectors)
{
    editor.commands.Add(KDEditGroupTransformationUndo(editor.document, figures, connectors, nullptr));
    main.EnableControls();
}

}  // namespace

// --- Arrange: align, space, center ---

void MainDialog::GetSelectedShapes()
{
    arrangeShapes.SetArrayCapacity(0);
    arrangeShapes.size = 0;
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    LSizedArray<KDObject*> selected;
    editor->FetchSelection(selected);
    // The first pass counts so that the storage is reserved once; the second must apply exactly
    // the same conditions, or it would write past the capacity.
    uint64_t n = 0;
    for (uint64_t i = 0; i < selected.size; ++i)
        if (MainDialogFigure(selected[i]) && !selected[i]->bLocked && !selected[i]->HasLink()) ++n;
    if (!n) return;
    arrangeShapes.SetArrayCapacity(n);
    for (uint64_t i = 0; i < selected.size; ++i)
        if (MainDialogFigure(selected[i]) && !selected[i]->bLocked && !selected[i]->HasLink())
            arrangeShapes[arrangeShapes.size++] = selected[i];
}

// Snapshots of the shapes and of every connector, pushed as one undo step.
static void MainDialogRecordShapes(MainDialog& main, KDEditor& editor, const LSizedArray<KDObject*>& shapes)
{
    LSizedArray<KDConnectorInfo> connectors;
    editor.document->CaptureConnectors(connectors, nullptr, false);
    LSizedArray<KDFigureInfo> figures(shapes.size, shapes.size);
    for (uint64_t i = 0; i < shapes.size; ++i) figures[i] = MainDialogFigureRecord(static_cast<KDFigure*>(shapes[i]));
    MainDialogPushTransformation(main, editor, figures, connectors);
}

// Works on the unrotated extents, centre plus and minus half size. With A at 10, half 5, and B at
// 40, half 10, the range is 5 to 50: alignment 0 puts the centres at 10 and 15, alignment 1 at 45
// and 40, and alignment 5 puts both at 27.5.
void MainDialog::AlignSelectedShapes(int alignment)
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    GetSelectedShapes();
    if (!arrangeShapes.size) return;
    // The undo record is made here because the second loop overwrites the positions.
    MainDialogRecordShapes(*this, *editor, arrangeShapes);
    float minLeft = 3.4028235e38f, maxRight = -3.4028235e38f, minTop = 3.4028235e38f, maxBottom = -3.4028235e38f;
    for (uint64_t i = 0; i < arrangeShapes.size; ++i) {
        const KDFigure* f = static_cast<KDFigure*>(arrangeShapes[i]);
        minLeft = std::min(minLeft, f->vPosition.x - f->vHalfSize.x);
        maxRight = std::max(maxRight, f->vPosition.x + f->vHalfSize.x);
        minTop = std::min(minTop, f->vPosition.y - f->vHalfSize.y);
        maxBottom = std::max(maxBottom, f->vPosition.y + f->vHalfSize.y);
    }
    for (uint64_t i = 0; i < arrangeShapes.size; ++i) {
        KDFigure* f = static_cast<KDFigure*>(arrangeShapes[i]);
        // Values 0 to 3 align to the left, right, top and bottom edge of the common range; 4 gives
        // the shapes a common y and 5 a common x.
        switch (alignment) {
        case 0: f->vPosition.x = minLeft + f->vHalfSize.x; break;
        case 1: f->vPosition.x = maxRight - f->vHalfSize.x; break;
        case 2: f->vPosition.y = minTop + f->vHalfSize.y; break;
        case 3: f->vPosition.y = maxBottom - f->vHalfSize.y; break;
        case 4: f->vPosition.y = (minTop + maxBottom) * 0.5f; break;
        case 5: f->vPosition.x = (minLeft + maxRight) * 0.5f; break;
        default: break;
        }
        MainDialogMarkMoved(f);
    }
    MainDialogMarkUnsaved(editor->document);
    editor->UpdateDocument();
}

// Keeps the two outermost shapes in place and moves those between them until the gaps are equal.
// For centres 0, 20 and 100 with half size 5, the gap is ((95 - 5) - 10) / 2 = 40, and the middle
// shape goes to 0 + 5 + 5 + 40 = 50.
void MainDialog::SpaceSelectedObjects(bool horizontal)
{
    KDEditor* editor = CurrentEditor();
    if (!editor) return;
    GetSelectedShapes();
    const uint64_t n = arrangeShapes.size;
    // With fewer than three shapes there is none in between to move, so no undo step is made
    // either.
    if (n < 3) return;
    MainDialogRecordShapes(*this, *editor, arrangeShapes);
    const int axis = horizontal ? 0 : 1;
    auto at = [axis](const KDObject* o) -> float {
        const KDFigure* f = static_cast<const KDFigure*>(o);
        return axis ? f->vPosition.y : f->vPosition.x;
    };
    auto half = [axis](const KDObject* o) -> float {
        const KDFigure* f = static_cast<const KDFigure*>(o);
        return axis ? f->vHalfSize.y : f->vHalfSize.x;
    };
    // Far end first: the rightmost (or lowest) shape, down to the leftmost (or topmost).
    std::vector<KDObject*> order(arrangeShapes.data, arrangeShapes.data + n);
    // Positions are compared without their fractions, so 10.2 and 10.9 count as equal, and the
    // stable sort then keeps their selection order.
    std::stable_sort(order.begin(), order.end(),
                     [&](const KDObject* a, const KDObject* b) { return std::trunc(at(a)) > std::trunc(at(b)); });
    // Adds up the full sizes of the inner shapes; the two ends are accounted for through their
    // inner edges in the gap formula.
    float between = 0;
    for (uint64_t i = 1; i + 1 < n; ++i) between += 2 * half(order[i]);
    // The free space is shared among n - 1 gaps. It turns negative when the shapes do not fit
    // between the ends, and they then overlap by equal amounts.
    const float gap = ((at(order[0]) - half(order[0])) - (at(order[n - 1]) + half(order[n - 1])) - between) /
                      float(n - 1);
    // Runs from n - 2 down to 1, starting beside the leftmost or topmost shape, because each place
    // is computed from a neighbour that must already have its final position.
    for (uint64_t i = n - 1; i-- > 1;) {
        KDFigure* f = static_cast<KDFigure*>(order[i]);
        const float placed = at(order[i + 1]) + half(order[i + 1]) + half(f) + gap;
        if (axis)
            f->vPosition.y = placed;
        else
            f->vPosition.x = placed;
        MainDialogMarkMoved(f);
    }
    MainDialogMarkUnsaved(editor->document);
    editor->UpdateDocument();
}

// Moves the selected unlocked first-level objects as one block, so that the middle of their point
// box lands on the centre of the view.
void MainDialog::CmCenterObjects()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->view) return;
    LSizedArray<KDObject*> objects;
    GetSelectedFirstLevelUnlockedObjects(editor, objects);
    if (!objects.size) return;
    LSizedArray<KDConnectorInfo> connectors;
    // The routes are captured before the move, since KDMovePastedObject and UpdateDocument below
    // can change them.
    editor->document->CaptureConnectors(connectors, nullptr, false);
    MainDialogPointBox box;
    for (uint64_t i = 0; i < objects.size; ++i) box.Take(objects[i]);
    if (box.Empty()) return;
    const Vec2<float> centre = MainDialogViewCentre(*editor);
    const Vec2<float> offset = centre - box.Centre();
    // The shift is kept in the same memory as the paste cascade. When it differs from the last one
    // by more than 0.0001 on either axis, the cascade starts again from this place.
    if (std::fabs(offset.x - lastPasteOffset.x) > 0.0001f || std::fabs(offset.y - lastPasteOffset.y) > 0.0001f) {
        pasteOffset = 0;
        lastPasteOffset = offset;
    }
    uint64_t figureCount = 0;
    for (uint64_t i = 0; i < objects.size; ++i)
        if (MainDialogFigure(objects[i])) ++figureCount;
    LSizedArray<KDFigureInfo> figures(figureCount, 0);
    for (uint64_t i = 0; i < objects.size; ++i) {
        // The record has to be taken before the move on the next line, or undo would restore the
        // new position.
        if (KDFigure* f = MainDialogFigure(objects[i])) figures[figures.size++] = MainDialogFigureRecord(f);
        KDMovePastedObject(objects[i], offset);
    }
    MainDialogMarkUnsaved(editor->document);
    editor->UpdateDocument();
    // Pushing after the update is fine here, because figures and connectors still hold the values
    // captured before the move.
    MainDialogPushTransformation(*this, *editor, figures, connectors);
}

// Writes the selection to a private buffer and pastes from it, so the bytes held for the clipboard
// stay untouched.
void MainDialog::CmDuplicate()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->selection.size) return;
    LSizedArray<KDObject*> objects;
    GetSelectedFirstLevelObjects(editor, objects);
    if (!objects.size) return;
    LSizedArray<unsigned char> bytes;
    WriteSelectedObjectsToBuffer(currentDocumentWindow, objects, bytes);
    if (!bytes.size) return;
    // Bytes from an earlier duplicate can still be here if Paste returned before taking them, for
    // instance because a text edit took the command.
    delete[] pDuplicateBytes;
    pDuplicateBytes = bytes.data;
    nDuplicateBytes = (unsigned long)bytes.size;
    // Ownership has passed to pDuplicateBytes; the local array is emptied so that its destructor
    // does not free the same memory.
    bytes.data = nullptr;
    bytes.size = 0;
    pasteOffset = 0;
    // ClipboardHasRTF answers from the cached state, so that state is brought up to date before it
    // is used to choose the text command.
    ClipboardStateSettle();
    Paste(false, !ClipboardHasRTF(), false);
}

// --- Clipboard: copy and cut ---

void MainDialog::CopyObjectsToClipboard(const LSizedArray<KDObject*>& objects)
{
    if (!currentDocumentWindow) return;
    LSizedArray<unsigned char> fresh;
    WriteSelectedObjectsToBuffer(currentDocumentWindow, objects, fresh);
    if (!fresh.size) return;
    MainDialogStoreClipboardBytes(*this, fresh);
    pasteOffset = 0;
}

// The fresh stream joins what the clipboard bytes hold of the other kind and is promised.
static void MainDialogStoreClipboardBytes(MainDialog& main, LSizedArray<unsigned char>& fresh)
{
    LSizedArray<unsigned char> merged;
    // If the streams cannot be merged, the old bytes and the old promise stay in force.
    if (!KDMergeClipboardStreams(main.pClipboardBytes, main.nClipboardBytes, fresh.data, fresh.size, merged)) return;
    // Freed only after the merge, which reads these bytes. The merged buffer then changes owner
    // and its array is emptied to prevent a second free.
    delete[] main.pClipboardBytes;
    main.pClipboardBytes = merged.data;
    main.nClipboardBytes = (unsigned long)merged.size;
    merged.data = nullptr;
    merged.size = 0;
    // Only the format is announced here. The bytes are handed over when EvClipboardRender is
    // called, so pClipboardBytes has to stay alive until then.
    LClipboard clipboard(nullptr);
    (void)clipboard.SetCopyAvailableCustomFormat(kKDClipboardType);
    (void)clipboard.Close();
    // The cached offer describes the previous content; a fresh state makes the next query ask
    // again.
    main.clipboardState = MainDialog::ClipboardState();
}

// Text being edited takes the command; true when it did.
static bool MainDialogTextEditTakes(MainDialog& main, int command)
{
    KDEditor* editor = main.CurrentEditor();
    return editor && editor->operation && editor->operation->IsCapturingKeys() && editor->HandleCommand(command);
}

// A text edit is asked before the enabled check, so copying inside a text does not depend on the
// state of the ribbon item.
void MainDialog::CmCopy()
{
    if (MainDialogTextEditTakes(*this, 1101)) return;
    KDEditor* editor = MainDialogEnabledEditor(*this, 1101);
    if (!editor) return;
    LSizedArray<KDObject*> objects;
    GetSelectedFirstLevelObjects(editor, objects);
    if (!objects.size) {
        // A child picked out of a composite (a lane cell, a chart part) copies its whole composite.
        std::vector<KDObject*> owners;
        for (uint64_t i = 0; i < editor->selection.size; ++i) {
            KDObject* o = editor->selection[i] ? editor->selection[i]->object : nullptr;
            while (o && o->pParent && o->pParent != editor->document) o = o->pParent;
            if (o && o->pParent == editor->document && std::find(owners.begin(), owners.end(), o) == owners.end())
                owners.push_back(o);
        }
        LSizedArray<KDObject*> composites(owners.size(), owners.size());
        for (size_t i = 0; i < owners.size(); ++i) composites[i] = owners[i];
        if (composites.size) CopyObjectsToClipboard(composites);
    } else {
        CopyObjectsToClipboard(objects);
    }
    EnableControls();
}

// Copying has to come before deleting, because the stream is written from the live objects.
void MainDialog::CmCut()
{
    if (MainDialogTextEditTakes(*this, 1102)) return;
    KDEditor* editor = MainDialogEnabledEditor(*this, 1102);
    if (!editor) return;
    if (!editor->selection.size || !editor->selection[0] || !editor->selection[0]->object) return;
    LSizedArray<KDObject*> objects;
    GetSelectedFirstLevelObjects(editor, objects);
    if (objects.size) CopyObjectsToClipboard(objects);
    editor->Delete();
    EnableControls();
    MainDialogFindFollows(*this);
}

// Settling first means that the choice between command 1103 and the plain variant 1113 rests on
// what the clipboard holds now and not on an older answer.
void MainDialog::CmPaste()
{
    ClipboardStateSettle();
    const bool plain = !ClipboardHasRTF();
    if (MainDialogTextEditTakes(*this, plain ? 1113 : 1103)) return;
    if (MainDialogEnabledEditor(*this, 1103)) Paste(false, plain, true);
}

// Delivers the bytes that were promised when copying. It answers false while the window is
// disabled, for another format or type, and when nothing has been copied.
bool MainDialog::EvClipboardRender(LClipboardFormat format, const char* type)
{
    if (!IsWindowEnabled()) return false;
    if (format != kLClipboardFormatCustom || !type || strcmp(type, kKDClipboardType) != 0 || !pClipboardBytes)
        return false;
    return RenderCustomFormat(pClipboardBytes, nClipboardBytes, kKDClipboardType);
}

// Hands over the promised diagram data in the one format this dialog promises by itself.
void MainDialog::EvClipboardRenderAll()
{
    (void)EvClipboardRender(kLClipboardFormatCustom, kKDClipboardType);
}

// --- Clipboard: paste ---

namespace {

// Placement of one paste: the target point, the cascade, the auto-connect pair.
struct MainDialogPasteRun {
    MainDialog* main;
    Vec2<float> target;
    bool autoConnect;
    KDObject* candidate = nullptr;  // not owned
    KDObject* connectTarget = nullptr;  // not owned
};

// Groups are figures too but are ruled out before the cast to KDSymbol, so the anchor count is
// read from single symbols. A symbol without anchors cannot be connected.
bool MainDialogConnectable(const KDObject* o)
{
    const int type = o->GetObjectType();
    return KDIsFigureType(type) && type != kKDObjectTypeGroup && static_cast<const KDSymbol*>(o)->GetAnchorCount() > 0;
}

// The candidate is the first connectable first-level figure; the target the document's last
// created connectable symbol as the candidate joins it.
void MainDialogPasteBeforeAppend(void* user, KDObject* const* objects, uint64_t count)
{
    MainDialogPasteRun& run = *static_cast<MainDialogPasteRun*>(user);
    // Both pointers stay null when auto-connect is off, which makes Paste skip the connector.
    if (!run.autoConnect) return;
    KDDocumentManager* document = run.main->CurrentEditor()->document;
    // Read before the pasted objects join the document; afterwards the last created symbol could
    // be one of them.
    KDObject* last = document->GetLastCreatedConnectableSymbol();
    for (uint64_t i = 0; i < count; ++i) {
        KDObject* o = objects[i];
        if (MainDialogConnectable(o)) {
            run.candidate = o;
            run.connectTarget = last;
            return;
        }
        if (o->GetObjectType() == kKDObjectTypeGroup)
            for (KDObject* g = o->pFirstChild; g; g = g->pNextSibling)
                if (MainDialogConnectable(g)) last = g;
    }
}

// Returns the shift that brings the middle of the pasted points to the target, plus the cascade.
// Objects without points get no shift towards the target.
Vec2<float> MainDialogPasteOffset(void* user, const KDObject* const* objects, uint64_t count)
{
    MainDialogPasteRun& run = *static_cast<MainDialogPasteRun*>(user);
    MainDialog& main = *run.main;
    // The step grows before MainDialogStagger decides whether to use it. With a grid distance of
    // 10, repeated pastes in one place are moved by 0, then about 3.53, then about 7.06; a new
    // place sets it back to 0.
    main.pasteOffset += main.gridDistance * 0.35277778f;
    MainDialogPointBox box;
    for (uint64_t i = 0; i < count; ++i) box.Take(objects[i]);
    Vec2<float> d = box.Empty() ? Vec2<float>(0, 0) : run.target - box.Centre();
    MainDialogStagger(main, d);
    return d;
}

}  // namespace

// The same place again: one cascade step further; a new place starts the cascade.
static void MainDialogStagger(MainDialog& main, Vec2<float>& d)
{
    // Compared with the shift as it was before the cascade was added. In the repeating case
    // lastPasteOffset is left alone, so a third paste in the same place is still recognised.
    if (std::fabs(d.x - main.lastPasteOffset.x) < 0.0001f && std::fabs(d.y - main.lastPasteOffset.y) < 0.0001f) {
        d = Vec2<float>(d.x + main.pasteOffset, d.y + main.pasteOffset);
    } else {
        main.pasteOffset = 0;
        main.lastPasteOffset = d;
    }
}

// The paste target in document coordinates.
static Vec2<float> MainDialogPasteTarget(MainDialog& main, KDEditor& editor, bool atContextPoint)
{
    const Vec2<float> p = atContextPoint ? MainDialogViewPoint(editor, main.contextMenuX, main.contextMenuY)
                                         : MainDialogViewPoint(editor, main.lastPointerX, main.lastPointerY);
    return editor.view->GetViewTransform().InverseTransform(p);
}

// Pastes from the clipboard or, with fromPasteboard false, from the bytes CmDuplicate left behind.
// Diagram data is preferred to text and text to an image, so a clipboard that offers several is
// pasted in the richest form.
void MainDialog::Paste(bool atContextPoint, bool plainText, bool fromPasteboard)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document || !editor->view) return;
    if (MainDialogTextEditTakes(*this, plainText ? 1113 : 1103)) return;
    LSizedArray<unsigned char> bytes;
    if (fromPasteboard) {
        if (LClipboard::HasCustomFormat(kKDClipboardType)) {
            if (!LClipboard::PasteCustomFormat(bytes, kKDClipboardType)) return;
        } else if (LClipboard::HasText()) {
            TextPaste(atContextPoint, plainText);
            return;
        } else if (LClipboard::HasImage()) {
            ImagePaste(atContextPoint);
            return;
        } else {
            return;
        }
    } else {
        // The array takes over the duplicate's buffer and frees it on return; clearing the members
        // means that the same bytes are not pasted or freed twice.
        bytes.data = pDuplicateBytes;
        bytes.size = nDuplicateBytes;
        pDuplicateBytes = nullptr;
        nDuplicateBytes = 0;
    }
    // The target is worked out before the buffer is read, and run must outlive the paste call,
    // since the callbacks write to it.
    MainDialogPasteRun run{this, MainDialogPasteTarget(*this, *editor, atContextPoint), autoConnect};
    KDPastePlacement place;
    place.beforeAppend = MainDialogPasteBeforeAppend;
    place.offset = MainDialogPasteOffset;
    place.user = &run;
    LSizedArray<KDObject*> pasted, all;
    // On failure the function leaves without an undo step and with the selection unchanged.
    if (KDPasteObjectsFromBuffer(editor->document, bytes.data, bytes.size, place, pasted, &all) != kKDPasteDone)
        return;
    KDConnector* connector = nullptr;
    // Connected only after the paste, when the candidate belongs to the document.
    if (run.candidate && run.connectTarget)
        connector = editor->document->ConnectSymbols(static_cast<KDSymbol*>(run.connectTarget),
                                                     static_cast<KDSymbol*>(run.candidate), *editor);
    editor->UpdateDocument();
    // One place more than the pasted objects is reserved, for the connector that may follow.
    LSizedArray<KDObject*> appended(pasted.size + 1, 0);
    // Children come and go with their parent, so the undo record lists first-level objects only; a
    // child listed separately would be handled twice.
    for (uint64_t i = 0; i < pasted.size; ++i)
        if (pasted[i]->pParent == editor->document) appended[appended.size++] = pasted[i];
    if (connector) appended[appended.size++] = connector;
    // The connector is in the same record, so a single undo removes it together with the pasted
    // objects.
    editor->commands.Add(KDAppendObjectUndo(editor->document, appended));
    EnableControls();
    editor->Select(all.data, unsigned(all.size), kKDSelectReplace);
}

// A copy of the editor's default text style holding characters (empty: none).
static LRichTextArea* MainDialogDefaultText(KDEditor& editor, const char* characters)
{
    LRichTextArea* text = editor.defaultText ? new LRichTextArea(*editor.defaultText) : new LRichTextArea;
    text->AlterText(0, text->GetStringLength(), characters);
    return text;
}

// A text from non-empty RTF, else the default text style with the characters.
static LRichTextArea* MainDialogPastedText(KDEditor& editor, const LStringLongTemplate<char>& rtf,
                                           const char* characters)
{
    if (rtf.GetLength()) {
        LRichTextArea* text = new LRichTextArea;
        (void)text->SetRTF(rtf.GetBuffer());  // what could be read is kept
        return text;
    }
    return MainDialogDefaultText(editor, characters);
}

// The stale mark is needed besides the state flags, because bounds measured for the old text no
// longer fit.
static void MainDialogMarkText(KDObject* object)
{
    object->nStates |= kKDStateChanged | kKDStateTextChanged;
    object->bTextBoundsStale = true;
}

// With nothing selected a new text is created; with one suitable object selected its text is set.
// Several objects, a locked one or a group receive no text.
void MainDialog::TextPaste(bool atContextPoint, bool plainText)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document || !editor->view || !LClipboard::HasText()) return;
    LStringLongTemplate<char> plain, rtf;
    (void)LClipboard::PasteText(plain);
    // A failed read is cleared so that a partial result is not mistaken for usable RTF further
    // down.
    if (!plainText && !LClipboard::PasteRTF(rtf)) rtf.Clear();
    // This point stays in view pixels, unlike the target in Paste, because it is handed to the
    // editor's own text functions.
    const Vec2<float> p = atContextPoint ? MainDialogViewPoint(*editor, contextMenuX, contextMenuY)
                                         : MainDialogViewPoint(*editor, lastPointerX, lastPointerY);
    const char* characters = plain.GetBuffer() ? plain.GetBuffer() : "";
    if (editor->selection.size == 0) {
        editor->CreateText(p, MainDialogPastedText(*editor, rtf, characters));
        editor->UpdateDocument();
        return;
    }
    KDObject* object = editor->selection.size == 1 && editor->selection[0] ? editor->selection[0]->object : nullptr;
    if (!object || object->bLocked || object->GetObjectType() == kKDObjectTypeGroup) {
        editor->UpdateDocument();
        return;
    }
    if (object->pText) {
        // The old text is copied into the command before the lines below overwrite it in place.
        editor->commands.Add(new EditTextCommand(object, new LRichTextArea(*object->pText), editor->document));
        EnableControls();
        if (rtf.GetLength())
            (void)object->pText->SetRTF(rtf.GetBuffer());
        else
            object->pText->AlterText(0, object->pText->GetStringLength(), characters);
        MainDialogMarkText(object);
    } else {
        LRichTextArea* text = MainDialogPastedText(*editor, rtf, characters);
        text->AlterText(0, text->GetStringLength(), characters);
        // A connector does not get the text in pText. At a context point the text is created on
        // the connector there; otherwise it is loaded into the text tool for the user to place.
        if (object->GetObjectType() == kKDObjectTypeConnector) {
            if (atContextPoint) {
                editor->SetHotConnector(static_cast<KDConnector*>(object), p);
                editor->CreateText(p, text);
            } else {
                editor->SetTextTool(text);
            }
            editor->UpdateDocument();
            return;
        }
        object->pText = text;
        MainDialogMarkText(object);
        // The null old text records that the object had no text before.
        editor->commands.Add(new EditTextCommand(object, nullptr, editor->document));
        EnableControls();
    }
    // Fitting applies to plain symbols. The text is laid out at the current size of the text box
    // first, so that FitTextToShape works with segments that match the new characters.
    if (autoFitText && object->GetObjectType() == kKDObjectTypeSymbol && object->pText) {
        KDSymbol* symbol = static_cast<KDSymbol*>(object);
        const LBoundingBox2T<float> box = symbol->GetTextBox();
        object->pText->FindSegments(box.right - box.left, box.bottom - box.top);
        (void)editor->FitTextToShape(*symbol, *object->pText);
        MainDialogMarkText(object);
    }
    MainDialogMarkUnsaved(editor->document);
    editor->UpdateDocument();
}

// Puts the clipboard image into a new image symbol, placed at the context point or else at the
// centre of the view, not at the pointer.
void MainDialog::ImagePaste(bool atContextPoint)
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document || !editor->view) return;
    LImageBuffer pixels;
    if (!LClipboard::PasteImage(pixels) || !pixels.IsValid()) return;
    const float w = float(pixels.GetWidthPixels()), h = float(pixels.GetHeightPixels());
    KDImageResource* resource = editor->document->CreateImageResource();
    resource->Assign(pixels);
    KDImageSymbol* image = new KDImageSymbol;
    image->imgInstance.pResource = resource;
    // The held mark and the raised use count belong together: the symbol counts as one user of the
    // resource.
    image->imgInstance.bHeld = true;
    ++resource->nUseCount;
    // Half size is 0.075 units per pixel, so 200 by 100 pixels give 15 by 7.5. The lower limit of
    // 0.1 keeps a one-pixel side, which would give 0.075, from becoming too small.
    image->SetHalfSize(Vec2<float>(std::max(w * 0.075f, 0.1f), std::max(h * 0.075f, 0.1f)));
    image->nStates |= kKDStateChanged;
    image->nFigureStates |= kKDFigureStateResized | kKDFigureStateMoved;
    const Vec2<float> point =
        atContextPoint ? editor->view->GetViewTransform().InverseTransform(
                             MainDialogViewPoint(*editor, contextMenuX, contextMenuY))
                       : MainDialogViewCentre(*editor);
    Vec2<float> position = point;
    MainDialogStagger(*this, position);
    image->vPosition = position;
    editor->document->Insert(image, nullptr, nullptr);
    editor->UpdateDocument();
    // Recorded after the insertion, when the symbol is already part of the document.
    editor->commands.Add(KDCreateSymbolUndo(editor->document, image));
    EnableControls();
}

// Needs exactly one selected object that has a text. The text is offered as RTF and as plain
// characters, so programs that do not read RTF can still paste it.
void MainDialog::CmTextCopy()
{
    KDEditor* editor = MainDialogEnabledEditor(*this, 1110);
    if (!editor || editor->selection.size != 1 || !editor->selection[0]) return;
    KDObject* object = editor->selection[0]->object;
    if (!object || !object->pText) return;
    LStringLongTemplate<char> rtf;
    LFormattedTextToPublicRTF(object->pText->text, rtf);
    const char* plain = object->pText->text.text.GetBuffer();
    LClipboardCopyRTF(rtf.GetBuffer() ? rtf.GetBuffer() : "", plain ? plain : "");
    // The clipboard content has just been replaced, so the cached offer is dropped.
    clipboardState = ClipboardState();
    EnableControls();
}

// --- Property copy and paste ---

void MainDialog::CmPropertiesCopy()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || editor->selection.size != 1 || !editor->selection[0] || !editor->selection[0]->object) return;
    LSizedArray<unsigned char> fresh;
    KDWriteStyleToBuffer(editor->selection[0]->object, fresh);
    if (!fresh.size) return;
    MainDialogStoreClipboardBytes(*this, fresh);
    pasteOffset = 0;
    EnableControls();
}

// Copies the pointers, not the objects, so that an undo builder can be given a list of its own
// while the source list stays usable.
static void MainDialogCopyArray(const LSizedArray<KDObject*>& from, LSizedArray<KDObject*>& to)
{
    to.SetArrayCapacity(from.size);
    to.size = from.size;
    for (uint64_t i = 0; i < from.size; ++i) to[i] = from[i];
}

// The undo record of a property paste over targets, pushed before anything changes: line and
// geometry, then fill and text style, then the connectors' arrow heads.
static KDCommand* MainDialogPropertiesUndo(KDEditor& editor, const LSizedArray<KDObject*>& targets)
{
    KDDocumentManager* document = editor.document;
    const uint64_t n = targets.size;
    LSizedArray<KDObject*> objects;
    MainDialogCopyArray(targets, objects);
    LArray<KDBrush*> fills(n);
    LArray<KDStroke*> strokes(n);
    LArray<LRichTextArea> texts(n);
    // The three result arrays run parallel to targets, so index i means the same object in each of
    // them below.
    editor.GetObjectsProperties(objects, fills, strokes, texts);

    LSizedArray<KDObject*> strokeObjects, fillObjects;
    MainDialogCopyArray(targets, strokeObjects);
    MainDialogCopyArray(targets, fillObjects);
    LSizedArray<KDStroke*> oldStrokes(n, n);
    LSizedArray<KDBrush*> oldFills(n, n);
    for (uint64_t i = 0; i < n; ++i) {
        oldStrokes[i] = strokes[i];
        oldFills[i] = fills[i];
    }
    KDCommand* line = KDAssignStrokeUndo(document, strokeObjects, oldStrokes);
    KDCommand* fill = KDAssignFillBrushUndo(document, fillObjects, oldFills);

    // Counted first because the arrays below are created with a fixed capacity and then filled one
    // by one.
    uint64_t figureCount = 0, textCount = 0, connectorCount = 0;
    for (uint64_t i = 0; i < n; ++i) {
        if (MainDialogFigure(targets[i])) ++figureCount;
        if (targets[i]->pText) ++textCount;
        if (targets[i]->GetObjectType() == kKDObjectTypeConnector) ++connectorCount;
    }
    LSizedArray<KDFigureInfo> figures(figureCount, 0);
    LSizedArray<KDObject*> textObjects(textCount, 0);
    LArray<LRichTextArea> oldTexts(textCount);
    LSizedArray<KDConnector*> connectors(connectorCount, 0);
    LArray<KDConnectorArrowInfo> arrows(connectorCount);
    for (uint64_t i = 0; i < n; ++i) {
        if (KDFigure* f = MainDialogFigure(targets[i])) figures[figures.size++] = MainDialogFigureRecord(f);
        if (targets[i]->pText) {
            // The current size of textObjects is the index for the style, so it must be used
            // before the next line raises it; that keeps both arrays parallel.
            texts[i].CopyStyleTo(&oldTexts[textObjects.size]);
            textObjects[textObjects.size++] = targets[i];
        }
        if (targets[i]->GetObjectType() == kKDObjectTypeConnector) {
            KDConnector* c = static_cast<KDConnector*>(targets[i]);
            KDConnectorArrowInfo& a = arrows[connectors.size];
            a.pConnector = c;
            a.nArrowA = c->nArrowA;
            a.nArrowB = c->nArrowB;
            a.fArrowSizeA = c->fArrowSizeA;
            a.fArrowSizeB = c->fArrowSizeB;
            connectors[connectors.size++] = c;
        }
    }
    // All routes are captured because resizing a figure can also change connectors that are not
    // among the targets.
    LSizedArray<KDConnectorInfo> routes;
    document->CaptureConnectors(routes, nullptr, false);
    KDCommand* geometry = KDEditGroupTransformationUndo(document, figures, routes, nullptr);
    KDCommand* text = KDApplyTextStyleUndo(document, textObjects, oldTexts, nullptr);
    // Everything is nested into one command, so one undo takes back the whole property paste.
    KDCommand* look = new CompositeCommand(new CompositeCommand(line, geometry), new CompositeCommand(fill, text));
    // The arrow heads change too; their undo joins the same step.
    if (connectors.size) look = new CompositeCommand(look, KDSetArrowUndo(document, connectors, arrows));
    return look;
}

// Applies the copied style to the selected objects, including nested ones, that are unlocked and
// have no link. What is transferred depends on the kind of the source as well as on the target.
void MainDialog::CmPropertiesPaste()
{
    KDEditor* editor = CurrentEditor();
    if (!editor || !editor->document) return;
    LSizedArray<KDObject*> nested;
    GetSelectedObjectsNested(editor, nested);
    LSizedArray<KDObject*> targets(nested.size, 0);
    for (uint64_t i = 0; i < nested.size; ++i)
        if (nested[i] && !nested[i]->bLocked && !nested[i]->HasLink()) targets[targets.size++] = nested[i];
    if (!targets.size) return;
    LSizedArray<unsigned char> bytes;
    // The clipboard is read and decoded before the undo step is pushed, so a clipboard without a
    // style leaves neither a change nor an empty step.
    if (!LClipboard::PasteCustomFormat(bytes, kKDClipboardType)) return;
    KDClipboardStyle style;
    if (!KDReadStyleFromBuffer(bytes.data, bytes.size, style)) return;

    editor->commands.Add(MainDialogPropertiesUndo(*editor, targets));
    EnableControls();

    // A style without a source object gets -1, which matches neither test below, so just the line
    // and the text style are applied.
    const int kind = style.pKind ? style.pKind->GetObjectType() : -1;
    for (uint64_t i = 0; i < targets.size; ++i) {
        KDObject* target = targets[i];
        // A source without a stroke removes the target's stroke. Each target gets its own copy,
        // since it deletes its stroke itself on the next paste.
        delete target->pStroke;
        target->pStroke = nullptr;
        if (style.pStroke) {
            target->pStroke = new KDStroke;
            style.pStroke->CopyTo(target->pStroke);
        }
        KDFigure* figure = MainDialogFigure(target);
        // Size and fill are taken over only from a symbol, and only by figures. The size is kept
        // at 0.1 or more per half side, and a source without a brush clears the fill.
        if (figure && kind == kKDObjectTypeSymbol) {
            const Vec2<float> half = static_cast<KDFigure*>(style.pKind)->vHalfSize;
            figure->SetHalfSize(Vec2<float>(std::max(half.x, 0.1f), std::max(half.y, 0.1f)));
            figure->nFigureStates |= kKDFigureStateResized;
            delete target->pFillBrush;
            target->pFillBrush = style.pBrush ? style.pBrush->MakeClone() : nullptr;
        }
        // The style is applied to a copy, which then replaces the old text; the characters stay.
        // Targets without a text do not get one.
        if (style.pText && target->pText) {
            LRichTextArea* text = new LRichTextArea(*target->pText);
            style.pText->CopyStyleTo(text);
            delete target->pText;
            target->pText = text;
            MainDialogMarkText(target);
        }
        // Arrow heads pass only from connector to connector, and their sizes stay as they were.
        if (kind == kKDObjectTypeConnector && target->GetObjectType() == kKDObjectTypeConnector) {
            const KDConnector* from = static_cast<const KDConnector*>(style.pKind);
            KDConnector* to = static_cast<KDConnector*>(target);
            to->nArrowA = from->nArrowA;
            to->nArrowB = from->nArrowB;
        }
        target->nStates |= kKDStateChanged;
    }
    // Can be released here because the targets hold copies of the stroke, brush and text style.
    style.Clear();
    MainDialogMarkUnsaved(editor->document);
    editor->UpdateDocument();
}

// --- Find ---

void MainDialog::CmFindSymbolText()
{
    if (!currentDocumentWindow) return;
    CloseModeless();
    delete pFindTextDialog;
    pFindTextDialog = nullptr;
    KDFindTextDialog* dialog = new KDFindTextDialog(currentDocumentWindow->editor);
    // Stored before opening, so a dialog that fails to open is still owned and is deleted on the
    // next call.
    pFindTextDialog = dialog;
    if (!dialog->OpenBlank(hView)) return;
    const double s = GetBackingScaleFactor();
    int left = 0, top = 0, width = 0, height = 0;
    GetControlPixels(kMainRibbon, left, top, width, height);
    LPoint origin(left, top);
    ClientToScreen(hView, &origin);
    // Sizes scale with the display: at factor 2 the pop-up is 780 by 180 pixels and ends 120
    // pixels before the ribbon's right edge.
    dialog->SizeDialogPixels(int(390 * s), int(90 * s));
    dialog->MoveWindowPixels(origin.x + width - int(390 * s) - int(60 * s), origin.y + 2 * GetTabbedToolBarHeight());
    dialog->ShowWindow(true);
}

// An open find pop-up follows the document after objects were deleted or brought back.
static void MainDialogFindFollows(MainDialog& main)
{
    // The pointer can remain set after the window has gone or failed to open, so the window is
    // tested as well.
    if (main.pFindTextDialog && main.pFindTextDialog->IsWindowValid())
        (void)static_cast<KDFindTextDialog*>(main.pFindTextDialog)->RefreshObjects();
}

// --- What the clipboard offers ---

// Takes the clipboard's answer into the state.
static void MainDialogClipboardKnown(MainDialog::ClipboardState& state, const LClipboardTargets& targets,
                                     unsigned long localChanges)
{
    state.diagramData = targets.Has(kKDClipboardType);
    state.rtf = targets.HasRTF();
    state.text = targets.HasText();
    state.image = targets.HasImage();
    state.localChanges = localChanges;
    state.known = true;
    state.asking.reset();
}

// Stale means not yet answered, or answered for an earlier count of local clipboard changes.
static bool MainDialogClipboardStale(const MainDialog::ClipboardState& state)
{
    return !state.known || state.localChanges != LClipboardLocalChangeCount();
}

// Asks the clipboard's offer once after each owner change, without waiting: the answer, when it
// comes, enables the commands again. Until then the last state stands.
static const MainDialog::ClipboardState& MainDialogClipboardState(const MainDialog& main)
{
    MainDialog::ClipboardState& state = main.clipboardState;
    const unsigned long localChanges = LClipboardLocalChangeCount();
    // No new question is put while one for the same change count is open, so repeated queries do
    // not pile up requests.
    if (!MainDialogClipboardStale(state) || (state.asking && state.askedAt == localChanges)) return state;
    const_cast<LCocoaPasteBoard&>(main.clipboardMonitor).scheduleEventMonitorHandle();
    static bool asking = false;  // the question is being put: an answer now is taken as it stands
    // state.asking keeps this token alive and the callback holds it weakly. Resetting asking, or
    // dropping the state with the dialog, therefore makes a late answer find nothing and leave.
    const auto question = std::make_shared<MainDialog*>(const_cast<MainDialog*>(&main));
    state.asking = question;
    state.askedAt = localChanges;
    asking = true;
    const std::weak_ptr<MainDialog*> weak = question;
    LClipboardRequestTargets([weak, localChanges](const LClipboardTargets& targets) {
        const std::shared_ptr<MainDialog*> held = weak.lock();
        // A newer question may have replaced this one while the old token still lives, so the
        // token is compared too.
        if (!held || (*held)->clipboardState.asking != held) return;  // the state was dropped meanwhile
        MainDialog& main = **held;
        MainDialogClipboardKnown(main.clipboardState, targets, localChanges);
        // An answer that arrives inside the request call itself is just stored, since the caller
        // is about to read it; enabling the controls there could lead straight back into this
        // query.
        if (!asking) main.EnableControls();
    });
    // Cleared after the request returns, so later answers do refresh the controls.
    asking = false;
    return state;
}

// The waiting counterpart of the query above, for commands that act on the answer immediately. A
// state that is still current costs no wait.
void MainDialog::ClipboardStateSettle()
{
    if (!MainDialogClipboardStale(clipboardState)) return;
    clipboardMonitor.scheduleEventMonitorHandle();
    // Read before waiting, so a change made during the wait leaves the state stale.
    const unsigned long localChanges = LClipboardLocalChangeCount();
    const LClipboardTargets targets = LClipboardWaitForTargets();
    MainDialogClipboardKnown(clipboardState, targets, localChanges);
}

// These four may return the previous answer while a new one is on its way. Code that must be exact
// calls ClipboardStateSettle first, as CmPaste and CmDuplicate do.
bool MainDialog::ClipboardHasDiagramData() const { return MainDialogClipboardState(*this).diagramData; }
bool MainDialog::ClipboardHasRTF() const { return MainDialogClipboardState(*this).rtf; }
bool MainDialog::ClipboardHasText() const { return MainDialogClipboardState(*this).text; }
bool MainDialog::ClipboardHasImage() const { return MainDialogClipboardState(*this).image; }

// Marks the state unknown even if the local change count is the same, and cancels an open question
// whose answer would describe the old content. The four flags keep their values until a new answer
// arrives.
void MainDialog::EvClipboardChanged()
{
    clipboardState.known = false;
    clipboardState.asking.reset();
    EnableControls();
}
