// The interaction in progress on a diagram: the base of every operation the editor owns, with the
// result codes of its event handlers. Points are in the document view's pixels, as the view
// reported them.
#pragma once

#include "llib/gtk/keys.h"
#include "vmath2.h"

class KDEditor;
class LPaintContext;
struct LKeyIMEEventData;

// What an event handler asks of the editor.
enum KDOperationState : int {
    kKDOperationKeep = 0,        // keep running; the event is consumed
    kKDOperationFinish = 1,      // Finish, then delete
    kKDOperationRestart = 2,     // as Finish, then the selection's edit operation again
    kKDOperationCancel = 3,      // Cancel, then delete
    kKDOperationNotHandled = 4,  // the editor handles the event itself
};

// The operation types the editor and the snapping test.
enum : int {
    kKDOperationCreateSymbol = 0,
    kKDOperationCreateAnchor = 3,
    kKDOperationMoveAnchor = 4,
    kKDOperationDeleteAnchor = 5,
    kKDOperationEditFigure = 6,
    kKDOperationEditConnector = 7,
    kKDOperationEditGroup = 9,
    kKDOperationSelectFigure = 10,
    kKDOperationOther = 13,
};

// Main-window command ids the view hands to a running operation when the view gains or loses
// the keyboard focus.
constexpr int kKDCommandViewFocusSet = 104;
constexpr int kKDCommandViewFocusLost = 105;

// An operation never deletes itself: the editor ends it with Finish, Cancel or Terminate and
// then deletes it.
class KDOperation {
public:
    KDOperation() = default;
    virtual ~KDOperation() = default;
    KDOperation(const KDOperation&) = delete;
    KDOperation& operator=(const KDOperation&) = delete;

    virtual KDOperationState BeginMove(KDEditor*, const Vec2<float>&) { return kKDOperationKeep; }
    virtual KDOperationState Moving(KDEditor*, const Vec2<float>&) { return kKDOperationKeep; }
    virtual KDOperationState EndMove(KDEditor* editor) = 0;
    virtual KDOperationState HandleEvPopup(KDEditor*, const Vec2<float>&) { return kKDOperationNotHandled; }
    virtual KDOperationState CursorIn(KDEditor*) { return kKDOperationKeep; }
    virtual KDOperationState CursorOut(KDEditor*) { return kKDOperationKeep; }
    virtual KDOperationState Input(KDEditor*, LKey) { return kKDOperationNotHandled; }
    // The view calls the two below directly.
    virtual KDOperationState InputEnd(KDEditor*, LKey) { return kKDOperationNotHandled; }
    virtual KDOperationState Char(KDEditor*, const char*) { return kKDOperationKeep; }
    virtual int IMEChanged(const LKeyIMEEventData&) { return 0; }
    virtual KDOperationState HandleCommand(KDEditor*, int) { return kKDOperationNotHandled; }
    // A notification of an auxiliary window (the text editor).
    virtual KDOperationState HandleCommand(KDEditor*, int, long, long) { return kKDOperationNotHandled; }
    // Undoes everything the operation did; pushes no command.
    virtual void Cancel(KDEditor* editor) = 0;
    // Pushes the operation's already executed command.
    virtual void Finish(KDEditor*) {}
    // The document or the selection changed under the operation.
    virtual void Update(KDEditor*) {}
    virtual void Draw(KDEditor*, LPaintContext&, const Mat2<float>&) {}
    virtual KDOperationState Suspend(KDEditor*) { return kKDOperationCancel; }
    virtual void Resume(KDEditor*) {}
    // Ends the operation without user intent, as Finish or as Cancel.
    virtual void Terminate(KDEditor* editor) = 0;
    virtual bool IsCapturingKeys() const { return false; }
    virtual KDOperationState HandleDoubleClick() { return kKDOperationFinish; }
    virtual int GetOperationType() const { return kKDOperationOther; }
    // Released over text that may carry a link.
    virtual void HandleHyperlink(KDEditor*, int, int) {}
};

// Whether the editor takes the event as consumed: 0 and 2 are, every other code is not.
[[nodiscard]] bool KDIsOperationStateConsumed(int state);
