/*
 * Runs the two guide drags, creating a guide and moving one, and records each as an undoable
 * command. A new guide joins the view's list at construction, and follows the pointer until
 * EndMove either adds its command or asks for Cancel, which destroys it. A moved guide takes along
 * the unlocked figures centred on it; their undo state is captured in the constructor, before
 * anything moves. There EndMove just settles whether the guide was dropped over a ruler, and
 * Finish adds the command.
 */
#include "operationtypes.h"

#include <cmath>
#include <limits>

#include "commandfactory.h"
#include "commands_style.h"
#include "documentmanager.h"
#include "editor.h"
#include "guide.h"
#include "symbol.h"

// --- Guides ---

// Clears the saved flag and tells the document's window.
static void KDMarkDocumentUnsaved(KDDocumentManager* document)
{
    if (!document) return;
    document->bSaved = false;
    if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

// The guide's coordinate of a document point.
static float KDGuideCoordinate(const KDGuide& guide, const Vec2<float>& p)
{
    return guide.bHorizontal ? p.y : p.x;
}

// Whether the guide lies above or left of the drawing area: over its ruler.
static bool KDGuideOverRuler(KDDocumentView& view, const KDGuide& guide)
{
    const Mat2<float> v = view.GetViewTransform();
    // Uses just the scale and offset of one axis, so the view transform must be free of rotation.
    // Position 30 at scale 2 with offset -100 gives -40, which is over the ruler. Working in
    // double keeps the lowest float, a new guide's first position, from overflowing when scaled.
    const double s = guide.bHorizontal ? double(guide.fPosition) * v.d + v.ty : double(guide.fPosition) * v.a + v.tx;
    // Written as a negation so that NaN counts as over the ruler too.
    return !(s >= 0);
}

// The drag's document point, snapped as one point that is its own reference.
static Vec2<float> KDSnappedGuidePoint(KDEditor* editor, const Vec2<float>& screenPoint, float dragDistance)
{
    Vec2<float> p = editor->view->GetViewTransform().InverseTransform(screenPoint);
    // Keeps the unsnapped point, as p is handed to SmartSnap to be adjusted.
    const Vec2<float> reference = p;
    const float source[1][2] = {{p.x, p.y}};
    editor->SmartSnap(p, reference, Vec2<float>(1, 1), dragDistance, 1, source, nullptr, nullptr);
    return p;
}

// Recorded when a dragged guide was dropped over a ruler: the guide is hidden, not deleted, so
// that undo can show it again where the drag began.
class KDRemoveGuideCommand : public KDCommand {
public:
    // Owns neither the view nor the guide, so both must outlive the command in the undo history.
    KDRemoveGuideCommand(KDDocumentView* view, KDGuide* guide, float start) : pView(view), pGuide(guide), fStart(start) {}
    const char* GetName() const override { return "Move Guide"; }
    void Execute() override
    {
        // Repeats what EndMove did at the drop, so that a redo hides the guide again.
        if (pView->highlightedGuide == pGuide) pView->SetHighlightedGuide(nullptr);
        pGuide->bActive = false;
        pView->MoveGuide(pGuide, pGuide->fPosition);
    }
    void Undo() override
    {
        pGuide->bActive = true;
        pView->MoveGuide(pGuide, fStart);
    }

    KDDocumentView* pView;  // not owned
    KDGuide* pGuide;        // not owned
    float fStart;
};

CreateGuideOperation::CreateGuideOperation(KDEditor* editor, bool horizontal_) : horizontal(horizontal_)
{
    KDDocumentView* view = editor ? editor->view : nullptr;
    // Without a view, guide stays null, which the other methods test for.
    if (!view) return;
    guide = new KDGuide;
    // Off-screen until the first move.
    guide->fPosition = std::numeric_limits<float>::lowest();
    guide->bHorizontal = horizontal;
    guide->bActive = true;
    guide->next = view->guides.head;
    view->guides.head = guide;
    view->SetHighlightedGuide(guide);
    KDDocumentManager* document = editor->document;
    // With guides switched off the new one would not show, so the document's setting is turned on
    // and copied to the view.
    if (document && !document->bShowGuides) {
        document->bShowGuides = true;
        document->nPageStates |= kKDPageStateChanged;
        view->guidesVisible = document->bShowGuides;
        editor->UpdateDocument();
    }
}

KDOperationState CreateGuideOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    if (!guide || !editor->view) return kKDOperationKeep;
    // A new guide has no starting position to measure a drag from, so the largest float is passed
    // as the distance.
    const Vec2<float> p = KDSnappedGuidePoint(editor, point, std::numeric_limits<float>::max());
    editor->view->MoveGuide(guide, KDClampGuidePosition(KDGuideCoordinate(*guide, p)));
    return kKDOperationKeep;
}

KDOperationState CreateGuideOperation::EndMove(KDEditor* editor)
{
    KDDocumentView* view = editor->view;
    if (!view || !guide) return kKDOperationCancel;
    // Also catches a release before any move, since the guide is then still at its far negative
    // starting position.
    if (KDGuideOverRuler(*view, *guide)) return kKDOperationCancel;
    // The command is added here rather than in Finish, which is left to mark the document unsaved.
    editor->commands.Add(new CreateGuideCommand(guide, view));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    return kKDOperationFinish;
}

void CreateGuideOperation::Cancel(KDEditor* editor)
{
    KDDocumentView* view = editor->view;
    if (!view || !guide) return;
    // The highlight goes first, so that the view does not keep pointing at a destroyed guide.
    view->SetHighlightedGuide(nullptr);
    view->DestroyGuide(guide);
    guide = nullptr;
}

void CreateGuideOperation::Finish(KDEditor* editor)
{
    KDMarkDocumentUnsaved(editor->document);
}

MoveGuideOperation::MoveGuideOperation(KDEditor* editor, KDGuide* guide_) : guide(guide_)
{
    if (!guide) return;
    horizontal = guide->bHorizontal;
    startPosition = guide->fPosition;
    const KDMainWindowOptions* main = editor->mainWindow;
    // Reads the operation the editor holds during construction, so this must run before the editor
    // installs the new one in its place.
    const int type = editor->operation ? editor->operation->GetOperationType() : -1;
    const bool anchorOperation =
        type == kKDOperationCreateAnchor || type == kKDOperationMoveAnchor || type == kKDOperationDeleteAnchor;
    // During an anchor operation only the grid setting counts. With object snapping on and the
    // grid off, figures are therefore glued in the normal case but not while anchors are edited.
    const bool glue = main && (anchorOperation ? main->snapToGrid : (main->snapToObjects || main->snapToGrid));
    KDDocumentManager* document = editor->document;
    if (!glue || !document) return;
    unsigned n = 0;
    for (KDObject* o = document->pFirstChild; o; o = o->pNextSibling) {
        if (!KDIsFigureType(o->GetObjectType()) || o->bLocked) continue;
        const auto* f = static_cast<KDFigure*>(o);
        // The comparison is exact: for a guide at 100, a figure centred at 100 is glued and one at
        // 100.01 is not. The filling pass below must apply the same tests, because n sizes both
        // arrays.
        if ((horizontal ? f->vPosition.y : f->vPosition.x) == startPosition) ++n;
    }
    if (n == 0) return;
    gluedObjects = new KDObject*[n];
    LSizedArray<KDFigureInfo> infos(n, n);
    for (KDObject* o = document->pFirstChild; o; o = o->pNextSibling) {
        if (!KDIsFigureType(o->GetObjectType()) || o->bLocked) continue;
        auto* f = static_cast<KDFigure*>(o);
        if ((horizontal ? f->vPosition.y : f->vPosition.x) != startPosition) continue;
        KDFigureInfo& info = infos[gluedCount];
        info.pFigure = f;
        info.vPosition = f->vPosition;
        info.vHalfSize = f->vHalfSize;
        info.vRotation = Vec2<float>(f->rRotation.c, f->rRotation.s);
        gluedObjects[gluedCount++] = o;
    }
    LSizedArray<KDConnectorInfo> connectors;
    document->CaptureConnectors(connectors, nullptr, false);
    // Built while the figures are still in place, so that infos holds the positions Cancel's Undo
    // returns to.
    gluedCommand = KDEditGroupTransformationUndo(document, infos, connectors, nullptr);
}

MoveGuideOperation::~MoveGuideOperation()
{
    // Frees the array, not the figures in it. The command is still set here unless Finish handed
    // it on.
    delete[] gluedObjects;
    delete gluedCommand;
}

KDOperationState MoveGuideOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    if (!guide || !editor->view) return kKDOperationKeep;
    const Vec2<float> raw = editor->view->GetViewTransform().InverseTransform(point);
    // Measured from the raw pointer position, so that snapping does not influence its own
    // distance.
    const float moved = std::fabs(startPosition - KDGuideCoordinate(*guide, raw));
    // The distance never shrinks: after a drag 30 away and back to 5, snapping still receives 30.
    if (moved > largestDistance) largestDistance = moved;
    const Vec2<float> p = KDSnappedGuidePoint(editor, point, largestDistance);
    const float position = KDClampGuidePosition(KDGuideCoordinate(*guide, p));
    for (unsigned i = 0; i < gluedCount; ++i) {
        auto* f = static_cast<KDFigure*>(gluedObjects[i]);
        if (horizontal) f->vPosition.y = position;
        else f->vPosition.x = position;
        // The position was written directly, without SetPosition, so both bits it would set are
        // set here.
        f->nStates |= kKDStateChanged;
        f->nFigureStates |= kKDFigureStateMoved;
    }
    if (gluedCount > 0) editor->UpdateDocument();
    editor->view->MoveGuide(guide, position);
    return kKDOperationKeep;
}

KDOperationState MoveGuideOperation::EndMove(KDEditor* editor)
{
    KDDocumentView* view = editor->view;
    if (view && guide && KDGuideOverRuler(*view, *guide)) {
        view->SetHighlightedGuide(nullptr);
        guide->bActive = false;
        view->MoveGuide(guide, guide->fPosition);
        // A drop over the ruler still ends in Finish, not Cancel; this flag makes Finish record a
        // removal instead of a move.
        removed = true;
    }
    return kKDOperationFinish;
}

void MoveGuideOperation::Cancel(KDEditor* editor)
{
    if (guide && editor->view) editor->view->MoveGuide(guide, startPosition);
    // Null when no figure was glued, in which case putting the guide back is enough.
    if (gluedCommand) {
        gluedCommand->Undo();
        editor->UpdateDocument();
    }
}

void MoveGuideOperation::Finish(KDEditor* editor)
{
    KDDocumentView* view = editor->view;
    if (!view || !guide) return;
    KDCommand* command = removed ? static_cast<KDCommand*>(new KDRemoveGuideCommand(view, guide, startPosition))
                                 : new MoveGuideCommand(view, guide, startPosition, guide->fPosition);
    if (gluedCommand) {
        // Joins guide and figures into one undo step. Clearing the pointer afterwards keeps the
        // destructor from deleting a command that the composite now holds.
        command = new CompositeCommand(command, gluedCommand);
        gluedCommand = nullptr;
    }
    editor->commands.Add(command);
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    KDMarkDocumentUnsaved(editor->document);
}

KDOperation* KDCreateGuideOperation(KDEditor* editor, bool horizontal)
{
    return new CreateGuideOperation(editor, horizontal);
}

KDOperation* KDMoveGuideOperation(KDEditor* editor, KDGuide* guide)
{
    return new MoveGuideOperation(editor, guide);
}
