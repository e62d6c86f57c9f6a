/*
 * Runs the interaction of one document: it turns pointer, key and command input into selections,
 * running operations and undoable commands. Input goes first to the current operation; the state
 * it returns passes through CheckOperation, which keeps, finishes, restarts or cancels it, and
 * what is not consumed falls through to guides, text creation, rubber band and selection. Document
 * changes end in UpdateDocument, which brings the view's nodes in line with the document.
 * Selection entries are view nodes, so code that removes objects clears the selection first.
 * Operations that end inside their own handler are parked in a list and deleted when the outermost
 * handler returns.
 */
#include "editor.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "brush.h"
#include "commandfactory.h"
#include "connector.h"
#include "document.h"
#include "llib/gen/papersize.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/window.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/guiimage.h"
#include "llib/gui/richtextarea.h"
#include "llib/qnv/usagestats.h"
#include "operationtypes.h"
#include "stroke.h"
#include "symbol.h"
#include "symbol_helper.h"

// Replaceable entry points for work done by other components. Where an entry is null the editor
// uses its built-in counterpart, or does nothing in the case of the properties dialog.
KDEditorServices gKDEditorServices;

// Connector types that take no text of their own by double click. Delete uses the same list to
// decide whether the text symbols hanging on a connector's links are removed together with it.
bool KDIsUnlabelledConnectorType(int type)
{
    switch (type) {
    case 5: case 6: case 7: case 8: case 11: case 12: case 14: case 15: case 16: case 20: case 21: case 28:
        return true;
    default:
        return false;
    }
}

// --- Helpers ---

const char kKDHintSelect[] =
    "[Select] Left click on object  [Move] Click and Drag objects  [Pan] Space + Mouse Click and Drag  [Zoom] Ctrl "
    "+ Mouse wheel  [H-Scroll] Shift + Mouse wheel  [V-Scroll] Mouse wheel";
static const char kKDHintText[] = "[Text Tool] Click on space or objects to type in text";
static const char kKDHintPaste[] = "[Text Tool] Click on space or objects to paste text";
static const char kKDHintConnector[] = "[Connector Tool] Hold down mouse button to set the start point";
static const char kKDHintSymbol[] =
    "[Symbol Tool] Click to place the symbol.  Shift + Click to place the symbol repeatedly.";
static const char kKDHintAddAnchor[] =
    "[Add Anchor Tool]  Click on a symbol to place the anchor. Enable/disable snapping to grid by turning off snap "
    "to grid option in the status bar.";
static const char kKDHintDeleteAnchor[] = "[Delete Anchor Tool] Cick to an anchor to delete.";
static const char kKDHintMoveAnchor[] =
    "[Move Anchor Tool] Cick to an anchor to move it's position. Enable/disable snapping to grid by turning off snap "
    "to grid option in the status bar.";

static const char kKDRefusalLocked[] = "Unable to delete locked object(s). Unlock object(s) first";
static const char kKDRefusalGrouped[] = "Unable to delete grouped object. Ungroup object first.";

// The command a text editing operation takes as "delete the selected characters".
constexpr int kKDCommandDelete = 1104;
// Sent by the main window when it is hidden.
constexpr int kKDCommandMainWindowHidden = 103;

// Replaces the contents of out with count items. The size is set by hand after the capacity, then
// the elements are copied one by one; a count of 0 leaves an empty list.
template <class T>
static void KDAssign(LSizedArray<T>& out, const T* items, size_t count)
{
    out.SetArrayCapacity(count);
    out.size = count;
    for (size_t i = 0; i < count; ++i) out[i] = items[i];
}

template <class T>
static void KDAssign(LSizedArray<T>& out, const std::vector<T>& items)
{
    KDAssign(out, items.data(), items.size());
}

// True for a direct child of the document. A null object gives false, so callers can pass a node's
// object without testing it first.
static bool KDIsTopLevel(const KDObject* object, const KDDocumentManager* document)
{
    return object && object->pParent == document;
}

// Widens 8-bit colour channels to the 16 bits the colour type takes, by shifting: 255 becomes
// 65280 and 105 becomes 26880. Alpha stays at 8 bits.
static LGuiColorAlpha KDColour(int r, int g, int b, int alpha)
{
    return LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8), uint8_t(alpha));
}

// --- The auto-scroll timer holder ---

struct KDEditor::AutoScrollTimer {
    // The mutex has to be created with explicit attributes because the default kind need not be
    // recursive; the attributes are no longer needed once the mutex exists.
    AutoScrollTimer()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    // The timer is stopped before the mutex goes, since Stop locks that mutex.
    ~AutoScrollTimer()
    {
        Stop();
        pthread_mutex_destroy(&mutex);
    }
    // Can be called at any time and repeatedly: without a source it changes nothing. Clearing
    // source lets StartAutoScrollTimer install a new timer later.
    void Stop()
    {
        pthread_mutex_lock(&mutex);
        if (source) LEventLoopTimerRemove(source);
        source = nullptr;
        pthread_mutex_unlock(&mutex);
    }

    pthread_mutex_t mutex;      // recursive: the tick may stop its own timer
    GSource* source = nullptr;  // owned; null while not running
};

// --- Construction ---

static KDDocumentView* KDMakePlainView(KDDocumentManager* document, KDEditor* editor)
{
    return new KDDocumentView(document, editor);
}

// Creates the document first, because the view is built on it. Both the main window and makeView
// may be null: the view then keeps its own zoom limits, or a plain view is made.
KDEditor::KDEditor(KDMainWindowOptions* mainWindow_, KDDocumentWindow* window, KDEditorViewFactory makeView)
    : mainWindow(mainWindow_), documentWindow(window)
{
    document = new KDDocumentManager;
    document->SetPaperSize(KDIsMeasurementMetric() ? kLPaperSizeA4 : kLPaperSizeLetter);
    document->fBleed = 5.0f;
    document->fScale = 1.0f;
    // A new document counts as saved, so an untouched one has no unsaved work.
    document->bSaved = true;
    document->bAllLineJumps = false;
    document->bFitToOnePage = false;
    document->nPageStates |= kKDPageStateChanged;
    view = (makeView ? makeView : KDMakePlainView)(document, this);
    if (mainWindow) KDZoomLimits(mainWindow->backingScale, view->minZoom, view->maxZoom);
    LAppUsageStatsChoice("arrowA", int(arrowA));
    LAppUsageStatsChoice("arrowB", int(arrowB));
}

// Cancels the operation while view, document and selection still exist, as its Cancel is handed
// this editor. The editor owns the default strokes, fills and texts as well as the view and the
// document; the view is deleted before the document it was built on.
KDEditor::~KDEditor()
{
    CancelOperation();
    DestroyObjectPropertiesDialog();
    for (uint64_t i = 0; i < retired.size; ++i) delete retired[i];
    retired.size = 0;
    hoverSites.SetArrayCapacity(0);
    hoverSites.size = 0;
    selection.SetArrayCapacity(0);
    selection.size = 0;
    delete autoScrollTimer;
    autoScrollTimer = nullptr;
    delete pasteText;
    delete defaultText;
    delete defaultConnectorStroke;
    delete defaultTextStroke;
    delete defaultSymbolStroke;
    delete imageSymbolFill;
    delete defaultSymbolFill;
    delete view;
    delete document;
    commands.Reset();
}

// --- The main window, when there is one ---

bool KDEditor::HasNativeWindow() const
{
    return mainWindow && mainWindow->nativeWindow;
}

void KDEditor::RefreshControls()
{
    if (mainWindow) mainWindow->EnableControls();
}

// Takes the highlighted range off the rulers, -1 standing for no highlight, and repaints them.
void KDEditor::ResetRulers()
{
    if (!mainWindow) return;
    mainWindow->rulerHighlightStart = -1;
    mainWindow->rulerHighlightEnd = -1;
    mainWindow->RepaintRulers();
}

void KDEditor::CloseModeless()
{
    if (mainWindow) mainWindow->CloseModeless();
}

// Gives 0, 0 while the view is not placed in a window, so coordinates added to it then stay
// relative to the view.
void KDEditor::ViewScreenOrigin(int& x, int& y) const
{
    x = y = 0;
    if (view->pWindow && view->hView) view->pWindow->_GetControlAbsoluteScreenPositionPixels(view->GetPaintView(), x, y);
}

bool KDEditor::IsModifierHeld(unsigned modifier) const
{
    return view->IsModifierHeld(modifier);
}

// --- Operation state machine ---

template <class Call>
int KDEditor::Forward(Call call)
{
    // The raised depth keeps the operation alive during the call. A handler may end its own
    // operation, for example through Select, and Retire then parks the object instead of deleting
    // it while its method is still running.
    ++handlerDepth;
    const int state = call(operation);
    EndOfHandler();
    return state;
}

// Deletes the parked operations when the outermost handler ends. If BeginMove runs at depth 1 and
// calls FinishOperation, the depth goes to 2 and back to 1, which deletes nothing; Forward then
// brings it to 0 and the operation is freed. Each increment of handlerDepth needs one matching
// call.
void KDEditor::EndOfHandler()
{
    if (--handlerDepth > 0) return;
    for (uint64_t i = 0; i < retired.size; ++i) delete retired[i];
    retired.size = 0;
}

// Takes ownership of an operation that has ended. Finish, cancel and terminate raise the depth
// before calling this, so their operations pass through the list; at depth 0 the object is deleted
// at once.
void KDEditor::Retire(KDOperation* op)
{
    if (handlerDepth == 0) {
        delete op;
        return;
    }
    retired.SetSize(retired.size + 1);
    retired[retired.size - 1] = op;
}

// Acts on the state returned by an operation. True tells the caller that the event is used up;
// false, which also covers finish and cancel, lets it go on with its own handling. After a false
// result the operation may be gone, so it must be tested again before use.
bool KDEditor::CheckOperation(int state)
{
    switch (state) {
    case kKDOperationKeep: return true;
    case kKDOperationFinish: FinishOperation(); return false;
    case kKDOperationRestart:
        FinishOperation();
        // Adding no nodes leaves the selection as it is but builds a fresh edit operation for it.
        Select(static_cast<KDNode**>(nullptr), 0, kKDSelectAdd);
        return true;
    case kKDOperationCancel: CancelOperation(); return false;
    default: return false;
    }
}

// Replaces the pointer without ending a previous operation, so callers finish or cancel that one
// first. Pass update as false where the operation is about to receive its first press or needs no
// immediate refresh.
void KDEditor::InstallOperation(KDOperation* op, bool update)
{
    operation = op;
    if (op && update) op->Update(this);
}

// Ends the operation by letting it complete its work. The pointer is cleared after op->Finish, so
// the operation still counts as current while that runs. The band, auto-scroll and timer are reset
// even when there was no operation.
void KDEditor::FinishOperation()
{
    if (KDOperation* op = operation) {
        ++handlerDepth;
        op->Finish(this);
        operation = nullptr;
        Retire(op);
        EndOfHandler();
        ResetRulers();
    }
    rubberBand = false;
    autoScroll = false;
    StopAutoScrollTimer();
}

// Ends the operation by abandoning its work. Unlike FinishOperation it also closes modeless
// windows and the properties dialog, but it leaves the selection alone, which Delete relies on.
void KDEditor::CancelOperation()
{
    if (KDOperation* op = operation) {
        ++handlerDepth;
        op->Cancel(this);
        operation = nullptr;
        Retire(op);
        EndOfHandler();
        CloseModeless();
        ResetRulers();
        DestroyObjectPropertiesDialog();
    }
    rubberBand = false;
    autoScroll = false;
    StopAutoScrollTimer();
}

// The third way to end an operation: it calls Terminate on it and, unlike CancelOperation, does
// not touch the ruler highlight.
void KDEditor::TerminateOperation()
{
    if (KDOperation* op = operation) {
        ++handlerDepth;
        op->Terminate(this);
        operation = nullptr;
        Retire(op);
        EndOfHandler();
        CloseModeless();
        DestroyObjectPropertiesDialog();
    }
    rubberBand = false;
    autoScroll = false;
    StopAutoScrollTimer();
}

// Empties the list but not its storage. With remember set, the first selected object is kept in
// lastSelected; an empty selection leaves the earlier value in place.
void KDEditor::DropSelection(bool remember)
{
    if (remember && selection.size > 0) lastSelected = selection[0]->object;
    selection.size = 0;
    lockState = kKDSelectionNone;
}

void KDEditor::DropHotTargets()
{
    hotConnector = nullptr;
    hotSymbol = nullptr;
}

// Ends the current work in the normal way and returns to the select tool. The operation is
// finished while its selection still exists, and the first selected object is remembered
// afterwards.
void KDEditor::Finish()
{
    FinishOperation();
    ForgetHoverSites();
    siteHighlighting = true;
    DropSelection(true);
    DestroyObjectPropertiesDialog();
    SetTool(kKDToolSelect);
}

void KDEditor::Cancel()
{
    CancelOperation();
    DropSelection(false);
    DestroyObjectPropertiesDialog();
    // Tested before SetTool, which changes tool to the select tool.
    if (tool == kKDToolText) DropHotTargets();
    SetTool(kKDToolSelect);
}

// Like Cancel, but it remembers the first selected object. That is read before the operation is
// terminated, so it is the one selected when the call began.
void KDEditor::Terminate()
{
    if (selection.size > 0) lastSelected = selection[0]->object;
    TerminateOperation();
    DropSelection(false);
    DestroyObjectPropertiesDialog();
    if (tool == kKDToolText) DropHotTargets();
    SetTool(kKDToolSelect);
}

// --- Tools, hints, overlay ---

void KDEditor::SetTool(int t)
{
    // Relies on the tool constants from text to fill image being consecutive. These tools switch
    // off the highlighting of connection sites; choosing the select tool turns it on again.
    if (t >= kKDToolText && t <= kKDToolFillImage) {
        ForgetHoverSites();
        siteHighlighting = false;
        // Choosing the text tool drops any text waiting to be pasted, so pasteText has to be set
        // after this call for the tool to paste instead of type.
        if (t == kKDToolText) {
            delete pasteText;
            pasteText = nullptr;
        }
    }
    const char* hint = nullptr;
    switch (t) {
    case kKDToolSelect:
        view->cursorKind = kKDCursorArrow;
        view->cursorResource = -1;
        view->RestoreCursor();
        break;
    case kKDToolText:
        view->cursorKind = kKDCursorText;
        view->cursorResource = -1;
        view->RestoreCursor();
        hint = kKDHintText;
        break;
    case kKDToolConnector: {
        // The cursor follows the default connector type. Type 12 falls in the range 9 to 29 and
        // gets the straight cursor; type 6 matches no case, so the cursor is left as it was.
        const int type = mainWindow ? mainWindow->defaultConnectorType : kKDConnectorOrthogonal;
        int cursor = -1;
        if (type == 1 || (type >= 9 && type <= 29)) cursor = kKDCursorConnectorStraight;
        else if (type == 2) cursor = kKDCursorConnectorOrthogonal;
        else if (type == 3) cursor = kKDCursorConnectorCurve;
        else if (type == 4) cursor = kKDCursorConnectorRounded;
        if (cursor >= 0) view->SetCursorResource(cursor);
        hint = kKDHintConnector;
        break;
    }
    case kKDToolSymbol: view->SetCursorResource(kKDCursorSymbol); hint = kKDHintSymbol; break;
    case kKDToolAddAnchor: view->SetCursorResource(kKDCursorAddAnchor); hint = kKDHintAddAnchor; break;
    case kKDToolDeleteAnchor: view->SetCursorResource(kKDCursorDeleteAnchor); hint = kKDHintDeleteAnchor; break;
    case kKDToolMoveAnchor: view->SetCursorResource(kKDCursorMoveAnchor); hint = kKDHintMoveAnchor; break;
    case kKDToolFillImage: view->SetCursorResource(kKDCursorFillImage); break;
    default: break;
    }
    // Stored before the select hint is chosen, which depends on the tool.
    tool = t;
    if (t == kKDToolSelect) {
        siteHighlighting = true;
        ShowHints(nullptr);
    } else if (hint && HasNativeWindow()) {
        mainWindow->ShowHints(hint);
    }
}

// Null picks the hint from the current tool, and the text tool's hint depends on whether pasteText
// is set. Tools without a case here get the select hint. Nothing is shown without a native window.
void KDEditor::ShowHints(const char* text)
{
    if (!HasNativeWindow()) return;
    if (!text) {
        switch (tool) {
        case kKDToolSymbol: text = kKDHintSymbol; break;
        case kKDToolText: text = pasteText ? kKDHintPaste : kKDHintText; break;
        case kKDToolConnector: text = kKDHintConnector; break;
        default: text = kKDHintSelect; break;
        }
    }
    mainWindow->ShowHints(text);
}

// Paints what lies over the document, from bottom to top: the operation's own drawing, the mark on
// a hot target, the rubber band and the connection sites. The operation's Draw is guarded by the
// handler depth like any other call into it.
void KDEditor::Draw(LPaintContext& context, const Mat2<float>& viewTransform)
{
    if (operation) {
        ++handlerDepth;
        operation->Draw(this, context, viewTransform);
        EndOfHandler();
    }
    // From here on positions are view coordinates: points are put through viewTransform by hand,
    // so sizes and line widths do not change with the zoom.
    LPaintSurface::TransformReset(context);
    if (hotSymbol || hotConnector) {
        // A hot symbol takes precedence over a hot connector. The symbol is marked at its position
        // in pink, the connector at its hot anchor in green.
        const Vec2<float> at = viewTransform.Transform(hotSymbol ? hotSymbol->vPosition
                                                                 : hotConnector->GetSceneAnchor(unsigned(hotAnchor)));
        LGraphicsPath circle;
        circle.AddCircle(at.x, at.y, 40);
        const LGuiColorAlpha colour = hotSymbol ? KDColour(255, 105, 180, 100) : KDColour(128, 255, 128, 100);
        LPaintSurface::FillPath(context, LGuiSolidBrush(colour), circle);
    }
    if (rubberBand) {
        // A patterned white line over a solid black one keeps the band visible on light and dark
        // ground. Antialiasing is off for sharp one-pixel lines and must be switched on again for
        // the drawing that follows.
        LPaintSurface::SetAntialias(context, false);
        const LBoundingBox2T<float> r = ComputeSelectionRect(0);
        LPaintSurface::DrawRectangle(context, r, LGuiSolidBrush(KDColour(0, 0, 0, 255)), 1, nullptr);
        LLineStyle dotted;
        dotted.dashStyle = 2;
        LPaintSurface::DrawRectangle(context, r, LGuiSolidBrush(KDColour(255, 255, 255, 255)), 1, &dotted);
        LPaintSurface::SetAntialias(context, true);
    }
    if (siteHighlighting) DrawHighlightedAnchors(context, viewTransform, hoverSites, closestSite);
}

// --- Commands ---

void KDEditor::DoCommand(KDCommand* command)
{
    // Carries out a command that has not run yet, syncs the view and then adds it to the history.
    // Null is ignored, so the result of a factory can be passed straight in.
    if (!command) return;
    command->Execute();
    UpdateDocument();
    commands.Add(command);
    RefreshControls();
}

// nCurrent is the index of the last executed command, -1 when there is none. With three commands
// executed it is 2: command 2 is undone and the index becomes 1.
void KDEditor::Undo()
{
    if (commands.nCurrent == -1) return;
    KDCommand* command = commands.ppCommands[commands.nCurrent];
    --commands.nCurrent;
    if (!command) return;
    // The running operation and the selection may refer to objects that the command is about to
    // change or remove, so both are dropped first. Redo does the same.
    Cancel();
    command->Undo();
    UpdateDocument();
    MarkSavedWhenBack();
    RefreshControls();
}

// Runs the command after nCurrent, if there is one. With three commands and index 1 it executes
// command 2; with index 2 the sum 3 reaches the count and nothing happens. The signed 64-bit
// comparison keeps an index of -1 working.
void KDEditor::Redo()
{
    if (int64_t(commands.nCurrent) + 1 >= int64_t(commands.nCount)) return;
    ++commands.nCurrent;
    KDCommand* command = commands.ppCommands[commands.nCurrent];
    if (!command) return;
    Cancel();
    command->Execute();
    UpdateDocument();
    MarkSavedWhenBack();
    RefreshControls();
}

// Undone or redone to the state the document was saved in: it is saved again.
void KDEditor::MarkSavedWhenBack()
{
    // A document already marked as saved is skipped, so the window is not told again.
    if (!commands.IsAtSaved() || document->bSaved) return;
    document->bSaved = true;
    if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentSaved, 0);
}

// Brings the view in line with the document. The order matters: the view is synced while objects
// marked for removal are still attached, and they are detached afterwards. The operation is
// updated before the sync and once more after it, when the nodes reflect the changes.
void KDEditor::UpdateDocument()
{
    if (operation) operation->Update(this);
    document->BeginSync();
    view->SyncDocument(document);
    KDDocumentManager::DetachMarkedRecursive(document, true);
    if (operation) operation->Update(this);
}

// The values a new connector starts with. Without a main window the type is orthogonal. The stroke
// remains the editor's, whose destructor deletes it.
KDConnectorDefaults KDEditor::GetConnectorDefaults() const
{
    KDConnectorDefaults d;
    d.nConnectorType = mainWindow ? mainWindow->defaultConnectorType : kKDConnectorOrthogonal;
    d.pStroke = defaultConnectorStroke;
    d.nArrowA = arrowA;
    d.nArrowB = arrowB;
    d.fArrowSizeA = arrowSizeA;
    d.fArrowSizeB = arrowSizeB;
    return d;
}

// --- Selection ---

KDNode* KDEditor::TopLevelNodeOf(KDObject* object)
{
    // Searches just the direct children of the root, so an object inside a group or composite
    // gives null.
    for (KDSceneNode* c = view->root->firstChild; c; c = c->next)
        if (static_cast<KDNode*>(c)->object == object) return static_cast<KDNode*>(c);
    return nullptr;
}

// Changes the selection and installs the operation that fits it. One node supplies its own edit
// operation; several get a group operation. Use SetSelection instead when the caller installs the
// operation itself.
void KDEditor::Select(KDNode** nodes, unsigned count, KDSelectMode mode)
{
    // Done before the old selection is copied, because ending an operation may alter it. It may
    // also remove nodes, so a caller that gathers nodes from the scene should finish the operation
    // beforehand, as SelectAll does.
    FinishOperation();
    std::vector<KDNode*> old(selection.data, selection.data + selection.size);
    std::vector<KDNode*> result;
    switch (mode) {
    case kKDSelectReplace: result.assign(nodes, nodes + count); break;
    case kKDSelectAdd:
        // Adding sorts by address to remove duplicates: B plus A and B gives A and B once each.
        // The order of picking is lost, so selection[0] may become another node. Adding nothing
        // keeps list and order.
        result = old;
        if (count == 0) break;
        result.insert(result.end(), nodes, nodes + count);
        if (result.size() >= 2) {
            std::sort(result.begin(), result.end(), std::less<KDNode*>());
            result.erase(std::unique(result.begin(), result.end()), result.end());
        }
        break;
    // Keeps what is in exactly one of the two lists: A and B toggled with B and C gives A and C.
    // Both tests use the old selection, not the result being built.
    case kKDSelectToggle: {
        auto in = [](const KDNode* n, KDNode* const* from, size_t size) { return std::find(from, from + size, n) != from + size; };
        for (KDNode* n : old)
            if (!in(n, nodes, count)) result.push_back(n);
        for (unsigned i = 0; i < count; ++i)
            if (!in(nodes[i], old.data(), old.size())) result.push_back(nodes[i]);
        break;
    }
    default: result = old; break;
    }
    KDAssign(selection, result);

    // An empty selection has no operation; the former one was finished at the top.
    if (result.empty()) {
        DestroyObjectPropertiesDialog();
        lockState = kKDSelectionNone;
        return;
    }
    KDOperation* op = nullptr;
    if (result.size() == 1) {
        op = result[0]->CreateEditOperation();
        lockState = result[0]->object && result[0]->object->bLocked ? kKDSelectionLocked : kKDSelectionEditable;
    } else {
        // One locked object, or one chart symbol nested in another figure, makes the whole
        // multiple selection select-only: the group can then not be edited and counts as locked.
        bool selectOnly = false;
        for (KDNode* n : result) {
            KDObject* o = n->object;
            if (!o) continue;
            const bool nestedChart = KDIsFigureType(o->GetObjectType()) && static_cast<KDSymbol*>(o)->IsGraphSymbol() &&
                                     o->pParent && KDIsFigureType(o->pParent->GetObjectType());
            if (o->bLocked || nestedChart) {
                selectOnly = true;
                break;
            }
        }
        KDOperation* (*make)(KDEditor*, KDNode**, unsigned) =
            selectOnly ? gKDEditorServices.selectGroup : gKDEditorServices.editGroup;
        if (make)
            op = make(this, selection.data, unsigned(selection.size));
        else if (selectOnly)
            op = KDSelectGroupOperation(selection.data, unsigned(selection.size));
        else
            op = KDEditGroupOperation(selection.data, unsigned(selection.size));
        lockState = selectOnly ? kKDSelectionLocked : kKDSelectionEditable;
    }
    // A node may supply no operation; the selection then stands without one.
    if (op) {
        FinishOperation();
        InstallOperation(op, true);
    }
    UpdateObjectPropertiesDialog();
    RefreshControls();
}

// Objects without a top-level node are skipped, so the resulting selection can be smaller than
// count.
void KDEditor::Select(KDObject** objects, unsigned count, KDSelectMode mode)
{
    std::vector<KDNode*> nodes;
    for (unsigned i = 0; i < count; ++i)
        if (KDNode* n = TopLevelNodeOf(objects[i])) nodes.push_back(n);
    Select(nodes.data(), unsigned(nodes.size()), mode);
}

// Sets the list and lock state without touching the operation, unlike Select; callers install a
// matching one themselves. A single locked node marks the whole selection as locked.
void KDEditor::SetSelection(KDNode** nodes, unsigned count)
{
    lockState = kKDSelectionEditable;
    KDAssign(selection, nodes, count);
    if (count > 0) {
        for (unsigned i = 0; i < count; ++i)
            if (nodes[i]->object && nodes[i]->object->bLocked) lockState = kKDSelectionLocked;
        UpdateObjectPropertiesDialog();
    } else {
        DestroyObjectPropertiesDialog();
    }
    RefreshControls();
}

void KDEditor::SetSelection(KDObject** objects, unsigned count)
{
    std::vector<KDNode*> nodes;
    for (unsigned i = 0; i < count; ++i)
        if (KDNode* n = TopLevelNodeOf(objects[i])) nodes.push_back(n);
    SetSelection(nodes.data(), unsigned(nodes.size()));
}

void KDEditor::ClearSelection()
{
    DropSelection(true);
    RefreshControls();
}

void KDEditor::SelectAll()
{
    // Ending the operation may remove objects (a pending connector) and their nodes.
    FinishOperation();
    // Locked objects are left out unless nothing else exists: of three objects with one locked,
    // two are selected; with three locked, all three are. Inserting at the front reverses the
    // sibling order.
    std::vector<KDNode*> all, unlocked;
    for (KDSceneNode* c = view->root->firstChild; c; c = c->next) all.insert(all.begin(), static_cast<KDNode*>(c));
    for (KDNode* n : all)
        if (n->object && !n->object->bLocked) unlocked.push_back(n);
    std::vector<KDNode*>& chosen = unlocked.empty() ? all : unlocked;
    Select(chosen.data(), unsigned(chosen.size()), kKDSelectReplace);
}

// Gives one entry per selected node, including a null entry for a node without an object.
void KDEditor::FetchSelection(LSizedArray<KDObject*>& out)
{
    std::vector<KDObject*> objects;
    for (uint64_t i = 0; i < selection.size; ++i) objects.push_back(selection[i]->object);
    KDAssign(out, objects);
}

// A selected group answers for the figures directly inside it, not for itself. Other selected
// objects match by identity.
bool KDEditor::IsSelected(KDObject* object) const
{
    if (!object) return false;
    for (uint64_t i = 0; i < selection.size; ++i) {
        const KDObject* o = selection[i]->object;
        if (!o) continue;
        if (o->GetObjectType() != kKDObjectTypeGroup) {
            if (o == object) return true;
        } else if (object->pParent == o && KDIsFigureType(object->GetObjectType())) {
            return true;
        }
    }
    return false;
}

// Negative when a lies behind b, zero for equal indices.
int SortObjectOrder(const KDObject* a, const KDObject* b)
{
    return a->nSiblingIndex - b->nSiblingIndex;
}

// Both nodes must have an object; it is not tested here.
int SortObjectNodeOrder(const KDNode* a, const KDNode* b)
{
    return SortObjectOrder(a->object, b->object);
}

// Filter for the rubber band. A node without an object is turned away like a locked one.
bool IsNotNodeLocked(KDSceneNode* node)
{
    const KDNode* n = static_cast<KDNode*>(node);
    return n->object && !n->object->bLocked;
}

// The sort is stable, so objects with equal sibling indices, such as those from different parents,
// keep their given order.
static void KDSortBackToFront(std::vector<KDObject*>& objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](const KDObject* a, const KDObject* b) { return SortObjectOrder(a, b) < 0; });
}

// Lists the document's direct children back to front. When there are none, out is not touched, so
// pass an empty list.
void KDEditor::GetAllObjects(LSizedArray<KDObject*>& out)
{
    std::vector<KDObject*> objects;
    for (KDSceneNode* c = view->root->firstChild; c; c = c->next) {
        KDObject* o = static_cast<KDNode*>(c)->object;
        if (KDIsTopLevel(o, document)) objects.push_back(o);
    }
    if (objects.empty()) return;
    KDSortBackToFront(objects);
    KDAssign(out, objects);
}

// --- The selection as object lists ---

static void KDNestedMembers(KDObject* group, std::vector<KDObject*>& out)
{
    // The cast is unchecked: callers have tested that the object is a group. The members are
    // appended, which leaves entries already in out alone.
    KDSymbolHelperGroup* g = static_cast<KDSymbolHelperGroup*>(group);
    LVector<KDObject*> members;
    members.SetArrayCapacity(g->GetChildCountNested());
    g->GetChildrenNested(members);
    for (uint64_t i = 0; i < members.size; ++i) out.push_back(members[i]);
}

// Replaces each selected group by its nested members; the group itself does not appear in the
// result.
void GetSelectedObjectsNested(KDEditor* editor, LSizedArray<KDObject*>& out)
{
    std::vector<KDObject*> objects;
    for (uint64_t i = 0; i < editor->selection.size; ++i) {
        KDObject* o = editor->selection[i]->object;
        if (!o) continue;
        if (o->GetObjectType() == kKDObjectTypeGroup) KDNestedMembers(o, objects);
        else objects.push_back(o);
    }
    KDAssign(out, objects);
}

// Like GetSelectedObjectsNested, but each object is preceded by its captured children. A group
// with members M and N gives the parts of M, M, the parts of N, N.
void GetSelectedObjectsAll(KDEditor* editor, LSizedArray<KDObject*>& out)
{
    std::vector<KDObject*> objects;
    auto withParts = [&](KDObject* o) {
        LSizedArray<KDObject*> children;
        o->CaptureChildren(children);
        for (uint64_t k = 0; k < children.size; ++k) objects.push_back(children[k]);
        objects.push_back(o);
    };
    for (uint64_t i = 0; i < editor->selection.size; ++i) {
        KDObject* o = editor->selection[i]->object;
        if (!o) continue;
        if (o->GetObjectType() == kKDObjectTypeGroup) {
            std::vector<KDObject*> members;
            KDNestedMembers(o, members);
            for (KDObject* m : members) withParts(m);
        } else {
            withParts(o);
        }
    }
    KDAssign(out, objects);
}

// The selected direct children of the document, back to front, whatever the order of selection.
// With no match, out stays as it was, so callers pass in an empty list.
static void KDSelectedFirstLevel(KDEditor* editor, LSizedArray<KDObject*>& out, bool unlockedOnly)
{
    if (!editor->document) return;
    std::vector<KDObject*> objects;
    for (uint64_t i = 0; i < editor->selection.size; ++i) {
        KDObject* o = editor->selection[i]->object;
        if (!KDIsTopLevel(o, editor->document) || (unlockedOnly && o->bLocked)) continue;
        objects.push_back(o);
    }
    if (objects.empty()) return;
    KDSortBackToFront(objects);
    KDAssign(out, objects);
}

void GetSelectedFirstLevelObjects(KDEditor* editor, LSizedArray<KDObject*>& out)
{
    KDSelectedFirstLevel(editor, out, false);
}

void GetSelectedFirstLevelUnlockedObjects(KDEditor* editor, LSizedArray<KDObject*>& out)
{
    KDSelectedFirstLevel(editor, out, true);
}

// --- Structural edits ---

void KDEditor::GroupSelected()
{
    // The members are gathered before the selection is cleared, which would lose them. Fewer than
    // two selected nodes make no group.
    if (selection.size < 2) return;
    std::vector<KDObject*> objects;
    for (uint64_t i = 0; i < selection.size; ++i)
        if (selection[i]->object) objects.push_back(selection[i]->object);
    CancelOperation();
    ClearSelection();
    UpdateDocument();
    // Undo puts top-level members back where they were.
    bool allTopLevel = true;
    for (KDObject* o : objects) allTopLevel = allTopLevel && KDIsTopLevel(o, document);
    LSizedArray<KDObject*> orderBefore;
    // The order is recorded before ChangeParent takes the members out of the document, as it could
    // not be read back afterwards.
    document->CaptureChildren(orderBefore);
    KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
    // Sorted so that the members enter the group in their stacking order rather than in the order
    // of selection.
    KDSortBackToFront(objects);
    document->ChangeParent(objects.data(), unsigned(objects.size()), group, nullptr);
    group->Init();
    KDObject* g = group;
    document->Append(&g, 1, nullptr);
    UpdateDocument();
    // The group already exists at this point, so the command goes straight into the history;
    // DoCommand would execute it a second time.
    CreateGroupCommand* command = new CreateGroupCommand(document, group);
    if (allTopLevel) command->arOrderBefore.Assign(orderBefore);
    commands.Add(command);
    RefreshControls();
}

// Takes just unlocked groups directly under the document, and collects them before the selection
// is cleared. Each group becomes a command of its own, so two groups take two undo steps.
void KDEditor::UngroupSelected()
{
    std::vector<KDSymbolHelperGroup*> groups;
    for (uint64_t i = 0; i < selection.size; ++i) {
        KDObject* o = selection[i]->object;
        if (o && o->GetObjectType() == kKDObjectTypeGroup && KDIsTopLevel(o, document) && !o->bLocked)
            groups.push_back(static_cast<KDSymbolHelperGroup*>(o));
    }
    if (groups.empty()) return;
    CancelOperation();
    ClearSelection();
    for (KDSymbolHelperGroup* g : groups) DoCommand(new UngroupCommand(document, g));
}

// Passes on just the objects whose lock state differs, so undoing the command does not concern
// those already in the wanted state.
void KDEditor::LockSelected(bool lock)
{
    std::vector<KDObject*> objects;
    for (uint64_t i = 0; i < selection.size; ++i) {
        KDObject* o = selection[i]->object;
        if (o && o->bLocked != lock) objects.push_back(o);
    }
    DoCommand(new LockCommand(document, objects.data(), unsigned(objects.size()), lock));
    // Selects the same nodes again, since the lock state decides which operation several nodes get
    // and whether text can be edited.
    Select(static_cast<KDNode**>(nullptr), 0, kKDSelectAdd);
}

// Locked and nested objects are ignored; if nothing remains, no command enters the history. ToBack
// works the same way.
void KDEditor::ToFront()
{
    LSizedArray<KDObject*> list;
    GetSelectedFirstLevelUnlockedObjects(this, list);
    if (list.size > 0) DoCommand(KDBringToFrontExecution(document, list));
}

void KDEditor::ToBack()
{
    LSizedArray<KDObject*> list;
    GetSelectedFirstLevelUnlockedObjects(this, list);
    if (list.size > 0) DoCommand(KDSendToBackExecution(document, list));
}

// Offers the deletion to an operation that is capturing keys, such as text editing, before it
// deletes objects. If CheckOperation reports the command as used up, the selected objects stay.
void KDEditor::Delete()
{
    if (operation && operation->IsCapturingKeys()) {
        const int state = Forward([&](KDOperation* op) { return int(op->HandleCommand(this, kKDCommandDelete)); });
        if (CheckOperation(state)) return;
    }
    CancelOperation();
    if (selection.size == 0) return;
    auto refuse = [&](const char* message) {
        if (!mainWindow) return;
        mainWindow->ShowInfoBar(message);
        mainWindow->HideNewStatusBar();
    };
    // One locked object refuses the whole deletion. Nested objects do not: with one top-level and
    // one nested object selected, the top-level one goes, and the refusal comes when no top-level
    // object is selected.
    bool anyTopLevel = false;
    for (uint64_t i = 0; i < selection.size; ++i) {
        const KDObject* o = selection[i]->object;
        if (o && o->bLocked) {
            refuse(kKDRefusalLocked);
            return;
        }
        if (KDIsTopLevel(o, document)) anyTopLevel = true;
    }
    if (!anyTopLevel) {
        refuse(kKDRefusalGrouped);
        return;
    }
    const bool labelsGoAlong = LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off");
    std::vector<KDObject*> list;
    // Prevents double entries: when a connector and its label are both selected, the label is
    // reached through the selection and through the link, yet is listed once.
    auto listed = [&](const KDObject* o) { return std::find(list.begin(), list.end(), o) != list.end(); };
    for (uint64_t i = 0; i < selection.size; ++i) {
        KDObject* o = selection[i]->object;
        if (!KDIsTopLevel(o, document) || listed(o)) continue;
        list.push_back(o);
        if (!labelsGoAlong || o->GetObjectType() != kKDObjectTypeConnector) continue;
        KDConnector* k = static_cast<KDConnector*>(o);
        if (!KDIsUnlabelledConnectorType(k->nConnectorType)) continue;
        // With the variant on, the top-level text symbols on the links of such a connector are
        // deleted in the same command, so one undo brings back connector and texts. Links without
        // a text symbol are passed over by the null test in KDIsTopLevel.
        for (KDLink* link = k->pFirstLink; link; link = link->pNext)
            if (KDIsTopLevel(link->pTextSymbol, document) && !listed(link->pTextSymbol))
                list.push_back(link->pTextSymbol);
    }
    // Cleared before the command runs, so that the selection holds no nodes of objects being
    // removed.
    ClearSelection();
    LSizedArray<KDObject*> objects;
    KDAssign(objects, list);
    DoCommand(KDDeleteObjectExecution(document, objects));
}

// --- Services of other components ---

void KDEditor::CreateText(const Vec2<float>& point, bool edit)
{
    if (gKDEditorServices.createText) gKDEditorServices.createText(this, point, edit);
    else CreateTextAt(point, edit);
}

void KDEditor::EditText(KDNode* node)
{
    if (gKDEditorServices.editText) gKDEditorServices.editText(this, node);
    else EditText(node, nullptr);
}

void KDEditor::UpdateObjectPropertiesDialog()
{
    if (gKDEditorServices.updatePropertiesDialog) gKDEditorServices.updatePropertiesDialog(this);
}

void KDEditor::DestroyObjectPropertiesDialog()
{
    if (gKDEditorServices.destroyPropertiesDialog) gKDEditorServices.destroyPropertiesDialog(this);
}

// Sets the editor's own hot target first, then informs the service, if there is one.
void KDEditor::SetHotConnector(KDConnector* connector, const Vec2<float>& point)
{
    (void)SetHotConnector(point, connector);
    if (gKDEditorServices.setHotConnector) gKDEditorServices.setHotConnector(this, connector, point);
}

// The screen area is repainted before hoverBounds is reset, as it is computed from them. The index
// 0xFFFFFFFF means no site: it fails the test against hoverSites.size in BeginMove.
void KDEditor::ForgetHoverSites()
{
    if (KDIsValidBox(hoverBounds)) view->UpdateScreenRect(KDTransformBox(view->GetViewTransform(), hoverBounds));
    hoverSites.size = 0;
    hoverBounds = LBoundingBox2T<float>();
    closestSite = 0xFFFFFFFF;
}

// --- Input routing ---

KDNode* KDEditor::HitRoot(const Vec2<float>& point)
{
    return static_cast<KDNode*>(view->TestOverlapPoint(view->root, point, view->GetViewTransform(), nullptr));
}

KDNode* KDEditor::HitInside(KDNode* node, const Vec2<float>& point)
{
    return static_cast<KDNode*>(view->TestOverlapPoint(node, point, view->GetViewTransform(), nullptr));
}

// The band in view coordinates, whichever way it was dragged. With no zoom or pan, a drag from
// 100, 80 to 40, 120 and a margin of 0.5 gives left 39.5, top 79.5, right 100.5 and bottom 120.5.
LBoundingBox2T<float> KDEditor::ComputeSelectionRect(float margin)
{
    const Mat2<float> v = view->GetViewTransform();
    const Vec2<float> a = v.Transform(bandStart), b = v.Transform(bandCorner);
    return LBoundingBox2T<float>(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                                 std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin);
}

// Decides whether a press means a composite or a part of it. With child selection mode 1 the inner
// node is returned, but an inner symbol of mode 2 gives null, which counts as hitting nothing. A
// null hit gives null.
KDNode* KDEditor::PickChild(KDNode* hit, const Vec2<float>& point)
{
    const KDSymbol* composite = hit ? dynamic_cast<const KDSymbol*>(hit->object) : nullptr;
    if (!composite || composite->nChildSelectionMode != 1) return hit;
    KDNode* inner = HitInside(hit, point);
    // A press on the composite's own area, between its children, keeps the composite.
    if (!inner || inner == hit) return hit;
    const KDSymbol* child = dynamic_cast<const KDSymbol*>(inner->object);
    return child && child->nChildSelectionMode == 2 ? nullptr : inner;
}

// Handles a press in order of precedence: a highlighted connection site, the running operation, a
// highlighted guide, the text tool, and last selection or rubber band with the select tool. The
// first that uses the press ends the method.
void KDEditor::BeginMove(const Vec2<float>& p)
{
    if (view->hView) view->SetCapture();
    pressPoint = p;
    // Both corners are kept in document coordinates, so the start of the band stays on its place
    // in the document while auto-scroll moves the view.
    bandStart = bandCorner = view->GetViewTransform().InverseTransform(p);

    // A press on a connection site replaces the current work with a new connector, except while
    // anchors are being moved or deleted. There is no return: the new operation receives this same
    // press further down.
    if (closestSite < hoverSites.size) {
        const int type = operation ? operation->GetOperationType() : -1;
        if (type != kKDOperationMoveAnchor && type != kKDOperationDeleteAnchor) {
            FinishOperation();
            ClearSelection();
            DestroyObjectPropertiesDialog();
            const int kind = mainWindow ? mainWindow->defaultConnectorType : kKDConnectorOrthogonal;
            InstallOperation(gKDEditorServices.createConnector ? gKDEditorServices.createConnector(this, kind)
                                                               : KDCreateConnectorOperation(this, kind),
                             false);
        }
    }
    // Must come after the test of closestSite above, since it resets that index. Highlighting
    // stays off during the drag and returns in EndMove.
    ForgetHoverSites();
    siteHighlighting = false;

    const bool shift = IsModifierHeld(kKDGestureAdd), toggle = IsModifierHeld(kKDGestureToggle);
    if (operation) {
        const int type = operation->GetOperationType();
        // Without a modifier, a press inside the edited figure may switch to another part of it.
        // With add or toggle held, this is skipped and the press goes to the running operation.
        if (!shift && !toggle && (type == kKDOperationSelectFigure || type == kKDOperationEditFigure)) {
            KDNode* hit = HitRoot(p);
            bool childPicked = false;
            if (hit && hit->object && hit->object->nSwimlaneRole == 1) {
                KDNode* inner = HitInside(hit, p);
                // An inner node without an object, or one of role 2, cancels the switch, so the
                // running operation gets the press. Another inner node becomes the candidate.
                if (inner && (!inner->object || inner->object->nSwimlaneRole == 2)) hit = nullptr;
                else if (inner) hit = inner;
            } else if (KDNode* picked = PickChild(hit, p); picked != hit && picked) {
                hit = picked;
                childPicked = true;
            }
            KDObject* lane = selection.size > 0 ? selection[0]->object : nullptr;
            if (((lane && lane->nSwimlaneRole == 1) || childPicked) && hit && hit != selection[0] && hit->object &&
                hit->object->GetObjectType() == kKDObjectTypeSymbol) {
                if (KDOperation* op = hit->CreateEditOperation()) {
                    SetSelection(&hit, 1);
                    FinishOperation();
                    InstallOperation(op, true);
                    // A child of the object that was selected is merely selected by this press.
                    // For others, the new operation receives the press as well and can begin a
                    // drag.
                    if (hit->object->pParent == lane) return;
                    CheckOperation(Forward([&](KDOperation* o) { return int(o->BeginMove(this, p)); }));
                    return;
                }
            }
        }
        if (CheckOperation(Forward([&](KDOperation* o) { return int(o->BeginMove(this, p)); }))) return;
    }
    // The guide was highlighted by an earlier Moving. Its operation is installed without this
    // press and takes over with the moves that follow.
    if (view->highlightedGuide) {
        FinishOperation();
        InstallOperation(gKDEditorServices.moveGuide ? gKDEditorServices.moveGuide(this, view->highlightedGuide)
                                                     : KDMoveGuideOperation(this, view->highlightedGuide),
                         false);
        return;
    }
    if (tool == kKDToolText) {
        CreateText(p, true);
        return;
    }
    if (tool != kKDToolSelect) return;

    rubberBand = true;
    SetAutoScroll(true);
    // With a modifier the old selection is kept and the band starts even on top of an object;
    // EndMove then adds or toggles.
    if (shift || toggle) return;
    if (KDNode* hit = PickChild(HitRoot(p), p)) {
        if (view->hView) view->SetCapture();
        // Besides ending the operation this switches off the rubber band and auto-scroll set just
        // above, since a press on an object is no band.
        CancelOperation();
        KDOperation* op = hit->CreateEditOperation();
        if (!op) return;
        SetSelection(&hit, 1);
        FinishOperation();
        InstallOperation(op, false);
        CheckOperation(Forward([&](KDOperation* o) { return int(o->BeginMove(this, p)); }));
    } else {
        selection.size = 0;
        lockState = kKDSelectionNone;
        DestroyObjectPropertiesDialog();
        RefreshControls();
    }
}

// Handles a pointer move: first auto-scroll, then hover marks and text targets, then the running
// operation, and last the band or guides. It returns true when the operation has used the move.
bool KDEditor::Moving(const Vec2<float>& p)
{
    if (autoScroll) {
        int w = 0, h = 0;
        view->QueryViewSize(w, h);
        const float fw = float(w), fh = float(h);
        // The sign is that of the pan: near the top or left edge it is 1, near the bottom or right
        // edge -1, and 0 between the two bands. The near edge wins in a view too small for both.
        scrollY = p.y < kKDAutoScrollBand ? 1 : (p.y > fh - kKDAutoScrollBand ? -1 : 0);
        scrollX = p.x < kKDAutoScrollBand ? 1 : (p.x > fw - kKDAutoScrollBand ? -1 : 0);
        pointerOutside = p.x < 0 || p.y < 0 || p.x > fw || p.y > fh;
        if (scrollX || scrollY) {
            // DragTimerMoving repeats the move with this point while the pointer rests near the
            // edge.
            lastDragPoint = p;
            StartAutoScrollTimer();
        } else {
            StopAutoScrollTimer();
        }
    }
    if (siteHighlighting) HighlightAnchors(p, hoverSites, hoverBounds, closestSite, true, false, 5.0f);
    if (tool == kKDToolText) {
        // Symbols come before connectors: connectors are looked at when no symbol is near, so a
        // hot symbol clears the hot connector.
        CheckTextAnchoringToSymbols(p);
        if (hotSymbol) {
            UpdateConnectorAnchor(view->GetViewTransform());
            hotConnector = nullptr;
        } else {
            CheckTextAnchoringToConnectors(p);
        }
    }
    if (mainWindow) {
        int x = 0, y = 0;
        ViewScreenOrigin(x, y);
        mainWindow->lastPointerX = x + int(p.x);
        mainWindow->lastPointerY = y + int(p.y);
    }
    if (operation && CheckOperation(Forward([&](KDOperation* o) { return int(o->Moving(this, p)); }))) return true;
    if (rubberBand) {
        // The old outline is invalidated before the corner moves, the new one afterwards.
        // Reversing this would leave traces of the old band on the screen.
        view->UpdateScreenRect(ComputeSelectionRect(0.5f));
        bandCorner = view->GetViewTransform().InverseTransform(p);
        view->UpdateScreenRect(ComputeSelectionRect(20.0f));
        return false;
    }
    if (HitRoot(p)) return false;
    // With the select tool the guide under the pointer is highlighted (its cursor and hint
    // shown); the other tools keep their own cursors, so no guide stays highlighted there.
    if (tool == kKDToolSelect) view->SetHighlightedGuide(view->GetGuide(p));
    else if (view->highlightedGuide) view->SetHighlightedGuide(nullptr);
    return false;
}

// Handles the release. Band and auto-scroll are ended first, so neither is drawn nor running
// whichever way the method returns.
void KDEditor::EndMove(const Vec2<float>& p)
{
    rubberBand = false;
    autoScroll = false;
    StopAutoScrollTimer();
    if (view->hView) view->ReleaseCapture();
    if (tool == kKDToolSelect) siteHighlighting = true;

    if (operation) {
        // With the text tool the release drops the operation and creates text at this point
        // instead.
        if (tool == kKDToolText) {
            CancelOperation();
            CreateText(p, true);
            return;
        }
        if (CheckOperation(Forward([&](KDOperation* o) { return int(o->EndMove(this)); }))) return;
    }
    siteHighlighting = true;

    // A click that did not move, on the sole selected object, goes inside it and selects the part
    // under the pointer. The tolerance merely absorbs rounding; a move of one pixel counts as a
    // drag.
    if (selection.size == 1 && std::fabs(p.x - pressPoint.x) <= 0.0001f && std::fabs(p.y - pressPoint.y) <= 0.0001f) {
        if (KDNode* inner = HitInside(selection[0], p)) {
            CancelOperation();
            if (KDOperation* op = inner->CreateEditOperation()) {
                SetSelection(&inner, 1);
                FinishOperation();
                InstallOperation(op, true);
                return;
            }
        }
    }

    const LBoundingBox2T<float> r = ComputeSelectionRect(0);
    std::vector<KDNode*> candidates;
    // A band under 4 units in both directions counts as a click: 3 by 3 picks the object under the
    // pointer, while 3 by 10 selects by area.
    if (r.right - r.left < 4 && r.bottom - r.top < 4) {
        KDNode* hit = HitRoot(p);
        if (hit && hit->object && KDIsFigureType(hit->object->GetObjectType()) && hit->object->nSwimlaneRole == 1) {
            if (KDNode* inner = HitInside(hit, p)) hit = inner;
        } else {
            hit = PickChild(hit, p);
        }
        if (hit) candidates.push_back(hit);
    } else {
        LList<LListableRef<KDNode>> found;
        // The first pass leaves locked objects out. If it finds nothing, a second pass without the
        // filter lets a band over locked objects alone select those.
        view->TestOverlapRect(found, r, true, &IsNotNodeLocked);
        if (!found.head) view->TestOverlapRect(found, r, true, static_cast<void*>(nullptr));
        for (LListableRef<KDNode>* f = found.head; f; f = f->next) candidates.push_back(f->ref);
    }
    RefreshControls();
    view->UpdateScreenRect(LBoundingBox2T<float>(r.left - 0.5f, r.top - 0.5f, r.right + 0.5f, r.bottom + 0.5f));
    // Add wins when both modifiers are held. In replace mode, no candidates means an empty
    // selection, so a click on free space deselects.
    const KDSelectMode mode = IsModifierHeld(kKDGestureAdd)      ? kKDSelectAdd
                              : IsModifierHeld(kKDGestureToggle) ? kKDSelectToggle
                                                                 : kKDSelectReplace;
    Select(candidates.data(), unsigned(candidates.size()), mode);
}

// Opens a context menu for what lies under the pointer. Free space clears the selection, an
// unselected object becomes the selection, and an object already selected keeps the whole
// selection for the menu. True means the operation handled the request and no menu was opened
// here.
bool KDEditor::Popup(int x, int y)
{
    const Vec2<float> p{float(x), float(y)};
    if (operation && CheckOperation(Forward([&](KDOperation* o) { return int(o->HandleEvPopup(this, p)); })))
        return true;
    if (selection.size == 0) Cancel();
    bool selectedNew = false;
    KDNode* hit = HitRoot(p);
    if (!hit) {
        Finish();
        ClearSelection();
        RefreshControls();
    } else if (std::find(selection.data, selection.data + selection.size, hit) == selection.data + selection.size) {
        Finish();
        SetSelection(&hit, 1);
        if (KDOperation* op = hit->CreateEditOperation()) InstallOperation(op, false);
        UpdateDocument();
        RefreshControls();
        selectedNew = true;
    }
    if (!mainWindow) return false;
    if (!selectedNew && view->highlightedGuide) {
        mainWindow->ShowGuideContextMenu();
        return false;
    }
    int ox = 0, oy = 0;
    ViewScreenOrigin(ox, oy);
    mainWindow->ShowContextMenu(ox + x, oy + y);
    return false;
}

// Starts text editing on the innermost object hit, after the running operation has had the first
// chance to use the double click.
void KDEditor::HandleDoubleClick(const Vec2<float>& p)
{
    if (operation) {
        if (CheckOperation(Forward([&](KDOperation* o) { return int(o->HandleDoubleClick()); }))) return;
        FinishOperation();
    }
    KDNode* hit = HitRoot(p);
    if (!hit) return;
    KDNode* inner = HitInside(hit, p);
    KDNode* target = inner ? inner : hit;
    if (LSVariantApp("VELLUMGRAPHTitletexton", "VELLUMGRAPHTitletextoff"))
        (void)LUserSettingSetString("Settings", "TitleText", "2");
    if (target->object && target->object->GetObjectType() == kKDObjectTypeConnector) {
        KDConnector* k = static_cast<KDConnector*>(target->object);
        if (KDIsUnlabelledConnectorType(k->nConnectorType)) return;
        CancelOperation();
        // The connector is made hot before the text is created, since CreateText itself is given
        // nothing but the point.
        SetHotConnector(k, p);
        CreateText(p, true);
        return;
    }
    // Text of a locked selection is not opened, nor is any when nothing is selected.
    if (target->IsTextEditable() && lockState == kKDSelectionEditable) {
        CancelOperation();
        EditText(target);
    }
}

// Returns true when the operation used the key; false leaves it to the caller. Pressing keys with
// Shift held also removes the hover marks, even without an operation.
bool KDEditor::Input(LKey key)
{
    if (IsModifierHeld(kLKeyShift)) ForgetHoverSites();
    if (!operation) return false;
    return CheckOperation(Forward([&](KDOperation* o) { return int(o->Input(this, key)); }));
}

bool KDEditor::HandleCommand(int id)
{
    // The dialog is closed even when no operation is running, hence the test before the return.
    if (id == kKDCommandMainWindowHidden) DestroyObjectPropertiesDialog();
    if (!operation) return false;
    return CheckOperation(Forward([&](KDOperation* o) { return int(o->HandleCommand(this, id)); }));
}

void KDEditor::HandleCursorIn()
{
    if (!operation) return;
    CheckOperation(Forward([&](KDOperation* o) { return int(o->CursorIn(this)); }));
    pointerOutside = false;
}

// The operation is told first; then hot targets, cursor and hover marks are reset, as no further
// move will do so while the pointer is away.
void KDEditor::HandleCursorOut()
{
    if (operation) {
        pointerOutside = true;
        CheckOperation(Forward([&](KDOperation* o) { return int(o->CursorOut(this)); }));
    }
    if (tool == kKDToolText) DropHotTargets();
    if (tool == kKDToolSelect || tool == kKDToolText || tool == kKDToolSymbol) {
        if (view->hView) LGuiCursor::Restore();
        view->cursorKind = kKDCursorArrow;
        view->cursorResource = -1;
        view->shownCursor = KDDocumentView::kKDShownCursorArrow;
    }
    ForgetHoverSites();
    if (mainWindow) {
        int x = 0, y = 0, w = 0, h = 0;
        ViewScreenOrigin(x, y);
        view->QueryViewSize(w, h);
        // With the pointer gone, the centre of the view stands in for its position: a view of 800
        // by 600 at 100, 50 records 500, 350.
        mainWindow->lastPointerX = x + w / 2;
        mainWindow->lastPointerY = y + h / 2;
    }
}

// --- Auto-scroll ---

void KDEditor::SetAutoScroll(bool on)
{
    // The timer holder is created on first use and kept until the destructor; switching on does
    // not yet start the timer, which Moving does near an edge.
    autoScroll = on;
    if (on && !autoScrollTimer) autoScrollTimer = new AutoScrollTimer;
    if (!on) StopAutoScrollTimer();
}

void KDEditor::StartAutoScrollTimer()
{
    // Only a view on the screen scrolls by itself; without one the tick is called directly.
    if (!autoScrollTimer || !view->hView) return;
    pthread_mutex_lock(&autoScrollTimer->mutex);
    // Moving calls this for each move near the edge; a timer already running is kept, so its
    // period is not started anew each time.
    if (!autoScrollTimer->source)
        autoScrollTimer->source =
            LEventLoopTimerInstall(&LTimerCallBack<LDragTimerTarget>::TimerAction, static_cast<LDragTimerTarget*>(this),
                                   kKDAutoScrollPeriodMs, kKDAutoScrollPeriodMs);
    pthread_mutex_unlock(&autoScrollTimer->mutex);
}

void KDEditor::StopAutoScrollTimer()
{
    if (autoScrollTimer) autoScrollTimer->Stop();
}

bool KDEditor::IsAutoScrollTimerRunning() const
{
    return autoScrollTimer && autoScrollTimer->source;
}

// True while auto-scroll is on and the last move lay near an edge, in either direction.
bool KDEditor::IsDragTimerActive() const
{
    return autoScroll && (scrollX != 0 || scrollY != 0);
}

void KDEditor::DragTimerMoving()
{
    // The zoom is a divisor below, so zero, negative and undefined values are turned away.
    if (!IsDragTimerActive() || !(view->zoom > 0)) return;
    // Dividing by the zoom keeps the speed on the screen constant: at zoom 2 the pan changes by
    // half a step in document units, which is a full step in view units.
    view->panX += float(scrollX) * kKDAutoScrollStep / view->zoom;
    view->panY += float(scrollY) * kKDAutoScrollStep / view->zoom;
    view->OnNavigation();
    // The pointer has not moved but the document beneath it has, so the last move is repeated to
    // let the operation or band follow. It also sets the scroll direction again, and with it
    // whether the timer goes on.
    Moving(lastDragPoint);
}
