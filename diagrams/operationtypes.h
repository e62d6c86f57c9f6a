// The editor's operations: guides, creating and placing symbols, filling images.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "llib/gen/list.h"
#include "operation.h"
#include "smartsnapping.h"

// --- Guides ---

struct KDGuide;
class KDCommand;
class KDObject;

// A new guide dragged out of a ruler: it exists, highlighted, from the press on; released over
// its ruler (or never moved) it goes again without an undo step.
class CreateGuideOperation : public KDOperation {
public:
    CreateGuideOperation(KDEditor* editor, bool horizontal);
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Terminate(KDEditor* editor) override { Cancel(editor); }

    bool horizontal;
    KDGuide* guide = nullptr;  // not owned: the view's list holds it
};

// An existing guide dragged; unlocked top-level figures lying exactly on it follow when
// snapping is on. Dropped back over a ruler it is hidden, and undo brings it back.
class MoveGuideOperation : public KDOperation {
public:
    MoveGuideOperation(KDEditor* editor, KDGuide* guide);
    ~MoveGuideOperation() override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Terminate(KDEditor* editor) override { Finish(editor); }

    KDGuide* guide = nullptr;  // not owned
    bool horizontal = false;
    float largestDistance = 0;
    float startPosition = 0;
    KDObject** gluedObjects = nullptr;  // owned array; the objects are not owned
    unsigned gluedCount = 0;
    KDCommand* gluedCommand = nullptr;  // owned until Finish hands it to the command stack
    bool removed = false;               // released over a ruler
};

// New operations for the editor to install.
KDOperation* KDCreateGuideOperation(KDEditor* editor, bool horizontal);
KDOperation* KDMoveGuideOperation(KDEditor* editor, KDGuide* guide);

// --- Creating and placing symbols, filling images ---

class KDNode;
class KDSymbol;
class KDSymbolFactory;
class KDDocumentManager;
class KDImageResource;
class LImageBuffer;
struct LPixelColour;

// A new symbol of a palette entry (or a free text of the Text tool) follows the pointer with
// snapping and is dropped by a click; Shift keeps the tool for another one.
class CreateSymbolOperation : public KDOperation {
public:
    explicit CreateSymbolOperation(KDSymbolFactory* factory_) : factory(factory_) {}
    ~CreateSymbolOperation() override;

    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    KDOperationState HandleEvPopup(KDEditor*, const Vec2<float>&) override { return kKDOperationCancel; }
    KDOperationState CursorIn(KDEditor* editor) override;
    KDOperationState CursorOut(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    void Terminate(KDEditor* editor) override { Cancel(editor); }
    int GetOperationType() const override { return kKDOperationCreateSymbol; }

    // Rounds the symbol's half-size to the grid, keeping its longer side the longer.
    void RoundDimensionToNearestGridSize(KDEditor* editor);
    // Releases the image holds of the symbol and its child images, destroying what is left unheld.
    static void CleanupImageResource(KDDocumentManager* document, KDSymbol* symbol);

    KDSymbol* symbol = nullptr;            // in the document while it follows the pointer
    KDSymbolFactory* factory = nullptr;    // not owned, never null
    bool moved = false;
    KDSnapFeedback snap;
    KDSymbol* autoConnectSource = nullptr;  // not owned

private:
    // Takes the symbol out of the document and deletes it.
    void RemoveSymbol(KDEditor* editor);
    [[nodiscard]] bool MakeSymbol(KDEditor* editor, const Vec2<float>& point);
};

// An image symbol prepared from an imported picture follows the pointer and is dropped by a click.
class PlaceSymbolOperation : public KDOperation {
public:
    explicit PlaceSymbolOperation(KDObject* object_) : object(object_) {}
    ~PlaceSymbolOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor*) override { return kKDOperationFinish; }
    KDOperationState CursorOut(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    void Terminate(KDEditor* editor) override { Finish(editor); }

    KDObject* object = nullptr;               // owned while it has no parent
    KDImageResource* heldResource = nullptr;  // owned while the object is out of the document
    KDSnapFeedback snap;

private:
    // Puts the object into the document when it is out; the document point of the view point.
    Vec2<float> Enter(KDEditor* editor, const Vec2<float>& point);
    // Takes the object and its unshared picture out of the document.
    void Leave(KDEditor* editor);
};

// Recolours the pixels of a raster image symbol that match the clicked one with the editor's
// image fill colour; every fill is a new image resource with its undo step.
class FillImageOperation : public KDOperation {
public:
    // picture: the symbol's picture (not owned); may be null, and then no fill happens.
    FillImageOperation(KDNode* node, KDSymbol* symbol, LImageBuffer* picture);
    ~FillImageOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    KDOperationState CursorIn(KDEditor* editor) override;
    KDOperationState CursorOut(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    void Terminate(KDEditor* editor) override { Cancel(editor); }

    // Each channel within 40.
    [[nodiscard]] bool DoesPixelMatch(LPixelColour a, LPixelColour b) const;
    // The corners and edge middles of the symbol's frame on screen.
    void ComputeScreenHandles(Vec2<float>* handles, const Mat2<float>& view);

    KDObject* symbol = nullptr;              // not owned
    KDNode* node = nullptr;                  // not owned
    Vec2<float> pressPoint;                  // screen
    LImageBuffer* sourcePicture = nullptr;   // not owned
    LImageBuffer* workingPicture = nullptr;  // owned: every fill accumulates here
    LBoundingBox2T<float> nodeBox;           // screen, at the last fill
};

KDOperation* KDCreateSymbolOperation(KDSymbolFactory* factory);
KDOperation* KDPlaceSymbolOperation(KDObject* object);

class LPopupMenu;
// Shows the in-place text editor's Cut / Copy / Paste menu and returns once it has closed;
// the default opens it at the pointer through the editor's document window. Tests replace it.
extern void (*gKDShowTextEditMenu)(KDEditor* editor, LPopupMenu& menu);
FillImageOperation* KDFillImageOperation(KDNode* node, KDSymbol* symbol, LImageBuffer* picture);

// --- Editing figures: transform handles, edit figure ---

class KDFigure;
class KDFigureNode;
class KDNavigationView;
class LRichTextArea;
struct KDConnectorInfo;
// For the anchor adjustment after a resize.
struct KDAnchorInfo;
struct KDFigureInfo;
class KDConnector;
class KDSceneNode;

// Handle codes of the transform handles; mask bit n enables code 1 << n (bit 9 is inert).
enum : int {
    kKDHandleTopLeft = 1,
    kKDHandleTop = 2,
    kKDHandleTopRight = 4,
    kKDHandleLeft = 8,
    kKDHandleRight = 16,
    kKDHandleBottomLeft = 32,
    kKDHandleBottom = 64,
    kKDHandleBottomRight = 128,
    kKDHandleRotate = 256,
    kKDHandlePivot = 512,
    kKDHandleBody = 1024,
};
constexpr unsigned kKDHandleMaskAll = 0xFFFFFFFFu;
// The cursor over the left edge while a dragged figure would be deleted on release.
constexpr int kKDCursorDropDelete = 743;

// The selection handles of an owning operation: eight resize handles, the rotation handle, the
// pivot and the body. The owner supplies the box (GetBox), the body test (TestOverlapPoint) and
// takes the results (ApplyMove, ApplyResize, ApplyRotation). Screen sizes are points times scale,
// the window's backing scale, which the owner keeps current.
template <class Owner>
class KDTransformUI {
public:
    KDTransformUI(Owner* owner_, unsigned mask) : handleMask(mask), owner(owner_) {}

    // Eight handles in code order, the pivot and the rotation handle, on screen.
    void ComputeScreenHandles(Vec2<float>* handles, Vec2<float>& pivotPoint, Vec2<float>& rotateHandle,
                              const Mat2<float>& view) const;
    // The code under the point, or 0.
    int HitTest(const Vec2<float>& screenPoint, const Mat2<float>& view) const;
    void BeginDrag(KDEditor* editor, const Vec2<float>& screenPoint, const Mat2<float>& view);
    // One step; reference is the box centre before the drag.
    void Drag(KDEditor* editor, const Vec2<float>& screenPoint, Vec2<float>& reference, const Mat2<float>& view);
    // Repaints the handles' areas and the snap lines.
    void Update(KDNavigationView* view, const Mat2<float>& viewMatrix);
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view);
    bool Enabled(int code) const { return code > 0 && (handleMask & unsigned(code)) != 0; }

    bool lockX = false;
    bool lockY = false;
    Vec2<float> pivot;        // relative to the half-size
    Vec2<float> fixedPoint;   // resize: the point that stays; move: the grab offset
    Vec2<float> dragStart;    // resize: the press point; move: the centre at the press
    float greatestDragDistance = 0;
    int currentHandle = 0;
    unsigned handleMask = 0;
    Owner* owner = nullptr;   // not owned
    KDSnapFeedback snap;
    float scale = 1;          // backing scale of the window
};

// Moves, resizes and rotates one unlocked figure with the transform handles, nudges it with
// the arrow keys, rescales or refits its text while it is dragged and follows its hyperlinks.
// Each change becomes one "Move / Resize / Rotate" command on the stack.
class EditFigureOperation : public KDOperation {
public:
    EditFigureOperation(KDFigureNode* node, unsigned handleMask);
    ~EditFigureOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    KDOperationState Input(KDEditor* editor, LKey key) override;
    KDOperationState InputEnd(KDEditor* editor, LKey key) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    KDOperationState Suspend(KDEditor*) override { return kKDOperationKeep; }
    void Terminate(KDEditor* editor) override { Finish(editor); }
    int GetOperationType() const override { return kKDOperationEditFigure; }
    void HandleHyperlink(KDEditor* editor, int x, int y) override;

    // The owner side of the handles.
    void GetBox(Vec2<float>& position, Vec2<float>& halfSize, Rot2<float>& rotation) const;
    [[nodiscard]] bool TestOverlapPoint(const Vec2<float>& screenPoint, const Mat2<float>& view);
    void ApplyMove(KDEditor* editor, const Vec2<float>& centre);
    void ApplyResize(KDEditor* editor, const Vec2<float>& halfSize, const Vec2<float>& centre);
    void ApplyRotation(KDEditor* editor, const Rot2<float>& rotation, const Vec2<float>& centre);

    void BackupText(KDEditor* editor);
    void BackupChildrenText();
    // Rescales or refits the figure's text after a drag step; true when it changed.
    bool AutoResizeText(KDEditor* editor, KDFigure* target, Vec2<float> halfSize, const LRichTextArea& source);
    void HandleHyperlinkCursorMovement(KDEditor* editor, const Vec2<float>& point);
    // The character index of the figure's text under a view point (0 without text).
    int64_t GetSegmentIndex(KDEditor* editor, const Vec2<float>& point);
    void EndKeyMove(KDEditor* editor);
    // The link of the text at a character index, by the hyperlink table's rule; empty for none.
    static std::string LinkAt(const LRichTextArea& text, int64_t index);

    KDTransformUI<EditFigureOperation> handles;
    KDFigureNode* node = nullptr;  // not owned
    KDFigure* figure = nullptr;    // not owned: the node's object
    bool dragging = false;
    bool keyMoving = false;
    bool dropToDelete = false;
    uint32_t heldKey = 0;
    Vec2<float> savedPosition;
    Vec2<float> savedHalfSize;
    Rot2<float> savedRotation;
    Vec2<float> pressPoint;
    bool stillAtPressPoint = false;
    bool resized = false;       // a step of this drag resized the figure
    Vec2<float> resizedCentre;  // the centre that step wrote
    LSizedArray<KDConnectorInfo> capturedConnectors;
    LRichTextArea* backupText = nullptr;                           // owned
    LSizedArray<KDObject*> children;                               // a chart symbol's, not owned
    LSizedArray<LRichTextArea*> childTexts;                        // owned entries, may be null
    float backupTextHeight = 0, backupTextWidth = 0;
    bool textChanged = false;

    // --- Anchors added or removed after a resize (operationtypes_group.cpp) ---

    // After a finished drag; old: the figure's frame before it. The half-size saved already is
    // the new one.
    int AdjustAnchorPoints(KDEditor* editor, KDFigureInfo old);
    int AdjustAnchorsForSpecialSymbol(KDEditor* editor, KDSymbol* symbol, KDFigureInfo old);
    int DeleteAnchorPoints(KDEditor* editor, KDFigureInfo old);
    // The symbol node under a new anchor at a normalised position; null when it may not go there.
    KDSceneNode* CheckAnchorPoint(KDEditor* editor, KDSymbol* symbol, Vec2<float> position);
    static void FindTopBottomAnchor(KDSymbol& symbol, unsigned long& topCount, unsigned long& bottomCount, float& topY,
                                    float& bottomY);
    static void FindLeftRightAnchor(KDSymbol& symbol, unsigned long& leftCount, unsigned long& rightCount,
                                    float& leftX, float& rightX);
    // Whether a stored anchor lies at the centre.
    static bool FindOriginalAnchor(KDSymbol& symbol, unsigned long& topCount, unsigned long& bottomCount,
                                   unsigned long& leftCount, unsigned long& rightCount, float& leftX, float& rightX,
                                   float& topY, float& bottomY);
    static void FillTopBottomAnchorArray(KDSymbol& symbol, LSizedArray<float>& topXs, LSizedArray<float>& bottomXs,
                                         unsigned long topCount, unsigned long bottomCount, float topY, float bottomY);
    static void FillLeftRightAnchorArray(KDSymbol& symbol, LSizedArray<float>& leftYs, LSizedArray<float>& rightYs,
                                         unsigned long leftCount, unsigned long rightCount, float leftX, float rightX);
    void UpdateAttachedConnectors(KDEditor* editor, KDSymbol* symbol, LSizedArray<KDConnector*>& connectors);
    long CheckConnectedAnchors(KDEditor* editor, LSizedArray<KDConnector*>& connectors, KDSymbol* symbol);
    // The anchor command of the last adjustment, to be recorded with the move; null when the
    // anchors did not change.
    KDCommand* TakeAnchorCommand(KDEditor* editor);

    // A pool dragged by its body or moved by the keys carries the figures whose centres lie in
    // its lane fields at the start, and the connectors whose ends are all carried
    // (operationtypes_edit.cpp).
    struct Carried {
        KDFigure* figure;  // not owned
        Vec2<float> from;
    };
    std::vector<Carried> carried;
    std::vector<std::pair<KDConnector*, std::vector<Vec2<float>>>> carriedRoutes;  // not owned, points at the press
    LSizedArray<KDConnectorInfo> carriedConnectors;  // every top-level connector at the press
    void TakeCarried(KDEditor* editor);
    // The carried objects at their press places moved by d.
    void MoveCarried(KDEditor* editor, const Vec2<float>& d);
    // Puts the carried objects back; true when there were any.
    bool RestoreCarried(KDEditor* editor);
    // The command of a carrying move from the press frame, or null without carried objects.
    KDCommand* TakeCarryCommand(KDEditor* editor, const Vec2<float>& oldPosition, const Vec2<float>& oldHalfSize,
                                const Rot2<float>& oldRotation);

    int64_t addedAnchors1 = 0;  // by the last adjustment: along the top and bottom
    int64_t addedAnchors2 = 0;  // along the left and right
    LSizedArray<KDConnectorInfo> anchorConnectors;
    LSizedArray<KDAnchorInfo> anchorsBefore;
    LSizedArray<KDConnectorInfo> deletionConnectors;
    KDCommand* anchorRemoval = nullptr;  // owned until taken

private:
    Mat2<float> ViewMatrix(KDEditor* editor);
    void UpdateHandles(KDEditor* editor);
    void CaptureConnectors(KDEditor* editor);
    void ShowHint(KDEditor* editor, const char* text);
    void SetArrowCursor(KDEditor* editor);
    void RestoreTexts(KDEditor* editor);
    void FreeBackups();
};

// The edit operation of a figure node; the caller owns it.
EditFigureOperation* KDEditFigureOperation(KDFigureNode* node, unsigned handleMask);


// --- Creating and editing connectors, anchor tools ---

#include "connector.h"

class KDConnectorNode;
class KDSceneView;
struct ConnectSite;

// The connector tool: a press on an anchor or on the paper starts a connector, the drag moves its
// end (attaching it to the anchor under the pointer) and the release records it. A drag of no
// more than 4 on both axes leaves it pending for the next press.
class CreateConnectorOperation : public KDOperation {
public:
    explicit CreateConnectorOperation(KDConnectorType type_);
    ~CreateConnectorOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    // Removes a pending connector and its label.
    void Cancel(KDEditor* editor) override;
    // As Cancel: nothing unrecorded is left in the document.
    void Finish(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    void Terminate(KDEditor* editor) override { Cancel(editor); }
    KDOperationState HandleDoubleClick() override { return kKDOperationKeep; }

    // Arrows and stroke of the UML notation of a new connector.
    static void InitUMLConnector(KDEditor& editor, KDConnector& connector);

    KDConnector* connector = nullptr;  // in the document once appended; null between connectors
    KDConnectorType type;
    unsigned closest = 0xFFFFFFFF;
    LBoundingBox2T<float> siteBounds;
    LSizedArray<ConnectSite>* sites;  // owned
    bool startTaken = false;  // the start was taken inside a shape without a centre site

private:
    void MakeConnector(KDEditor* editor, const Vec2<float>& point);
    void RemovePending(KDEditor* editor);
};

// Handle codes of a connector.
enum : unsigned {
    kKDConnectorHandleBody = 0,
    kKDConnectorHandleStart = 1,
    kKDConnectorHandleEnd = 2,
    kKDConnectorHandleControl1 = 3,
    kKDConnectorHandleControl2 = 4,
    kKDConnectorHandleSegment = 5,  // 5 + k: the middle of segment k
};

// A selected unlocked connector: its handles, hints and drags; each change is one "Move Connector".
class EditConnectorOperation : public KDOperation {
public:
    explicit EditConnectorOperation(KDConnectorNode* node_);
    ~EditConnectorOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    // An arrow key nudges a free connector once per press or repeat; its release records the
    // whole nudge as one command.
    KDOperationState Input(KDEditor* editor, LKey key) override;
    KDOperationState InputEnd(KDEditor* editor, LKey key) override;
    // Also puts back a nudge whose key is still held.
    void Cancel(KDEditor* editor) override;
    // Records a nudge whose key is still held.
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    KDOperationState Suspend(KDEditor*) override { return kKDOperationKeep; }
    void Terminate(KDEditor* editor) override { Finish(editor); }
    KDOperationState HandleDoubleClick() override { return kKDOperationFinish; }
    int GetOperationType() const override { return kKDOperationEditConnector; }

    // Handle positions in view pixels (at most 12) and their codes; the count.
    unsigned ComputeScreenHandles(Vec2<float>* out, const Mat2<float>& view, unsigned* codes = nullptr) const;
    unsigned HitTest(const Vec2<float>& point, const Mat2<float>& view) const;
    void Update(KDSceneView* sceneView, const Mat2<float>& view);
    void Drag(KDEditor* editor, const Vec2<float>& point, const Mat2<float>& view);
    // Inserts the stub points of a drag of the first or last segment; false when none fit.
    bool UpdateConnectionPoints(KDEditor* editor, KDConnector* connector);

    KDConnectorNode* node;  // not owned
    unsigned handle = kKDConnectorHandleBody;
    bool dragging = false;
    LSizedArray<ConnectSite>* sites;  // owned
    LBoundingBox2T<float> siteBounds;
    unsigned closest = 0xFFFFFFFF;
    KDConnectorInfo snapshot;
    bool modified = false;
    Vec2<float> grabOffset;
    bool keyMoving = false;
    uint32_t heldKey = 0;         // low 32 bits of the key that started the nudge
    KDConnectorInfo keySnapshot;  // the connector before the nudge

private:
    void EndKeyMove(KDEditor* editor);
};

// A selected locked connector: grey handles, no change.
class SelectConnectorOperation : public KDOperation {
public:
    explicit SelectConnectorOperation(KDConnectorNode* node_) : node(node_) {}

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor*) override { return kKDOperationKeep; }
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    KDOperationState Suspend(KDEditor*) override { return kKDOperationKeep; }
    void Terminate(KDEditor* editor) override { Finish(editor); }

    unsigned ComputeScreenHandles(Vec2<float>* out, const Mat2<float>& view) const;

    KDConnectorNode* node;  // not owned
};

// What the three anchor tools share: the highlighted sites around the pointer.
class KDAnchorToolOperation : public KDOperation {
public:
    KDAnchorToolOperation();
    ~KDAnchorToolOperation() override;

    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Terminate(KDEditor* editor) override { Cancel(editor); }
    KDOperationState HandleDoubleClick() override { return kKDOperationKeep; }

    // The figure with anchors under a view point (looking into groups); null when none.
    // node: the hit node, when asked. minAnchors: the anchors it must have at least.
    KDSymbol* GetSelectedSymbol(KDEditor* editor, const Vec2<float>& point, KDNode** node, unsigned minAnchors);
    // Whether grid snapping applies to the symbol: snap to grid on and the symbol unrotated.
    static bool SnapsToGrid(KDEditor* editor, const KDSymbol* symbol);
    // The document point grid-snapped as one point that is its own reference.
    static Vec2<float> GridSnapped(KDEditor* editor, Vec2<float> p);
    // Repaints the node's screen bounds when larger than the highlight box.
    void UpdateNodeArea(KDEditor* editor, KDNode* node);
    void Highlight(KDEditor* editor, const Vec2<float>& point, unsigned& index, bool overSelected);

    unsigned hot = 0xFFFFFFFF;
    LBoundingBox2T<float> highlightBox;
    Vec2<float> pointer;              // view pixels
    LSizedArray<ConnectSite>* sites;  // owned
};

// The add anchor tool: a click on a symbol away from its anchors adds one there.
class CreateAnchorOperation : public KDAnchorToolOperation {
public:
    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    int GetOperationType() const override { return kKDOperationCreateAnchor; }

    KDSymbol* symbol = nullptr;  // under the pointer; not owned
    KDNode* node = nullptr;      // not owned
};

// The delete anchor tool: a click on a highlighted anchor removes it.
class DeleteAnchorOperation : public KDAnchorToolOperation {
public:
    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    int GetOperationType() const override { return kKDOperationDeleteAnchor; }
};

// The move anchor tool: an anchor is dragged across its symbol, the connector end on it follows.
class MoveAnchorOperation : public KDAnchorToolOperation {
public:
    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    // Also puts a grabbed anchor and the connector end that followed it back.
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    int GetOperationType() const override { return kKDOperationMoveAnchor; }

    // The first connector with an end on (symbol, grabbed); null when none.
    KDConnector* GetConnector(KDEditor* editor, KDSymbol* symbol) const;
    void UpdateScreenArea(KDEditor* editor) { UpdateNodeArea(editor, node); }

    unsigned grabbed = 0xFFFFFFFF;
    KDSymbol* pressed = nullptr;          // not owned
    KDSymbol* symbol = nullptr;           // under the pointer; not owned
    KDNode* node = nullptr;               // not owned
    KDConnector* pressedConnector = nullptr;  // not owned
    Vec2<float> formerPosition;
    unsigned formerDirection = 0;
    KDConnectorInfo formerConnector;  // the pressed connector at the press

private:
    void PutBack(KDEditor* editor);
};

// The direction mask of a normalised anchor position: corners 5, 9, 6, 10; sides 4, 8, 1, 2; else 15.
unsigned KDAnchorDirectionOf(const Vec2<float>& n);

KDOperation* KDCreateConnectorOperation(KDEditor* editor, int connectorType);
KDOperation* KDEditConnectorOperation(KDConnectorNode* node);
KDOperation* KDSelectConnectorOperation(KDConnectorNode* node);
KDOperation* KDCreateAnchorOperation(KDEditor* editor);
KDOperation* KDDeleteAnchorOperation(KDEditor* editor);
KDOperation* KDMoveAnchorOperation(KDEditor* editor);

// --- Editing groups, select-only operations, anchor adjustment after resize ---

// The box around several objects: rotated with them when every selected figure has the same
// rotation, else the union of their axis-aligned bounds, whose rotation output is left as it was.
void ComputeSelectionBounds(KDNode** nodes, unsigned int count, Vec2<float>& position, Vec2<float>& halfSize,
                            Rot2<float>& rotation);
// Widens the extent, in the rotation's frame about origin, by a box of half-size half at centre;
// the first box (started false) sets the origin.
void AddPointToSelectionBounds(const Vec2<float>& centre, const Vec2<float>& half, const Rot2<float>& rotation,
                               Vec2<float>& origin, float& minX, float& minY, float& maxX, float& maxY, bool& started);

// What the two group operations share: a copy of the selected nodes (the nodes are not owned)
// and the box around them.
class KDSelectionBox {
public:
    void SetNodes(KDNode** nodes, unsigned int count);
    void ComputeBox();
    // The owner side of the handles.
    void GetBox(Vec2<float>& position, Vec2<float>& halfSize, Rot2<float>& rotation) const;
    // A node in order whose non-empty screen bounds hold the point and that accepts it.
    [[nodiscard]] bool TestOverlapPoint(const Vec2<float>& screenPoint, const Mat2<float>& view);

    LSizedArray<KDNode*> nodes;
    Vec2<float> boxPosition;
    Vec2<float> boxHalfSize;
    Rot2<float> boxRotation;
    LBoundingBox2T<float> lastScreenBox;  // the screen area repainted last
};

// Moves, resizes and rotates several selected objects together with the transform handles on
// their common box and nudges them with the arrow keys; each finished drag or key move is one
// "Move / Resize / Rotate multiple objects" command.
class EditGroupOperation : public KDOperation, public KDSelectionBox {
public:
    EditGroupOperation(KDNode** nodes, unsigned int count);
    ~EditGroupOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    KDOperationState Input(KDEditor* editor, LKey key) override;
    KDOperationState InputEnd(KDEditor* editor, LKey key) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    KDOperationState Suspend(KDEditor*) override { return kKDOperationKeep; }
    void Terminate(KDEditor* editor) override { Finish(editor); }
    int GetOperationType() const override { return kKDOperationEditGroup; }

    void ApplyMove(KDEditor* editor, const Vec2<float>& centre) { SetPosition(centre, editor); }
    void ApplyResize(KDEditor* editor, const Vec2<float>& half, const Vec2<float>& centre);
    void ApplyRotation(KDEditor* editor, const Rot2<float>& r, const Vec2<float>& centre);

    // Apply a new box centre, half-size or rotation to every member.
    void SetPosition(const Vec2<float>& centre, KDEditor* editor);
    void SetDimension(const Vec2<float>& half, KDEditor* editor);
    void SetRotation(const Rot2<float>& r, KDEditor* editor);
    void BackupText();
    void EndKeyMove(KDEditor* editor);

    KDTransformUI<EditGroupOperation> handles;
    bool dragging = false;
    bool moved = false;          // beyond 3 pixels during this drag
    bool modifierPress = false;  // the last press came with Ctrl or Shift
    bool keyMoving = false;
    bool dropToDelete = false;
    uint32_t heldKey = 0;
    Vec2<float> pressPoint;  // screen
    bool textChanged = false;
    LSizedArray<KDFigureInfo> figureSnapshots;
    LSizedArray<KDConnectorInfo> connectorSnapshots;
    LSizedArray<LRichTextArea*> memberTexts;  // by node index; owned entries, null without text
    Vec2<float> halfSizeAtPress;

private:
    Mat2<float> ViewMatrix(KDEditor* editor);
    void UpdateHandles(KDEditor* editor);
    void TakeSnapshots(KDEditor* editor, bool connectors);
    void FreeTexts();
};

// A locked figure selected: grey handles, a press on it keeps the selection, nothing moves.
class SelectFigureOperation : public KDOperation {
public:
    explicit SelectFigureOperation(KDFigureNode* node_);

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    KDOperationState Suspend(KDEditor*) override { return kKDOperationKeep; }
    void Terminate(KDEditor* editor) override { Finish(editor); }
    KDOperationState HandleDoubleClick() override { return kKDOperationKeep; }
    int GetOperationType() const override { return kKDOperationSelectFigure; }

    // The owner side of the handles; only the body is enabled, so nothing is ever applied.
    void GetBox(Vec2<float>& position, Vec2<float>& halfSize, Rot2<float>& rotation) const;
    [[nodiscard]] bool TestOverlapPoint(const Vec2<float>& screenPoint, const Mat2<float>& view);
    void ApplyMove(KDEditor*, const Vec2<float>&) {}
    void ApplyResize(KDEditor*, const Vec2<float>&, const Vec2<float>&) {}
    void ApplyRotation(KDEditor*, const Rot2<float>&, const Vec2<float>&) {}

    KDTransformUI<SelectFigureOperation> handles;
    KDFigureNode* node = nullptr;  // not owned
};

// Several objects selected of which some are locked or chart parts: their box with grey
// handles; modifier clicks and every release go back to the editor.
class SelectGroupOperation : public KDOperation, public KDSelectionBox {
public:
    SelectGroupOperation(KDNode** nodes, unsigned int count);

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& point) override;
    KDOperationState EndMove(KDEditor* editor) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    KDOperationState Suspend(KDEditor*) override { return kKDOperationKeep; }
    void Terminate(KDEditor* editor) override { Finish(editor); }

    // Only the body is enabled, so nothing is ever applied.
    void ApplyMove(KDEditor*, const Vec2<float>&) {}
    void ApplyResize(KDEditor*, const Vec2<float>&, const Vec2<float>&) {}
    void ApplyRotation(KDEditor*, const Rot2<float>&, const Vec2<float>&) {}

    KDTransformUI<SelectGroupOperation> handles;
    bool modifierPress = false;
};

// The caller (the editor) owns each result.
EditGroupOperation* KDEditGroupOperation(KDNode** nodes, unsigned int count);
SelectGroupOperation* KDSelectGroupOperation(KDNode** nodes, unsigned int count);
SelectFigureOperation* KDSelectFigureOperation(KDFigureNode* node);
