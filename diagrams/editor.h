// The editor of one open document: it owns the document, its view, the undo stack, the current
// tool, the interaction in progress (the operation) and the selection; it turns the view's
// pointer and key events into operations, selection changes and commands, and runs the
// structural edits of the Arrange and Edit menus.
#pragma once

#include <cstdint>

#include "command.h"
#include "documentview.h"
#include "llib/gen/list.h"
#include "llib/gtk/print.h"
#include "llib/gtk/timers.h"
#include "operation.h"
#include "symbol.h"

class KDBrush;
class KDStroke;
class KDSymbol;
class KDConnector;
class KDDocumentWindow;
class KDObjectPropertiesDialog;
class LRichTextArea;
class KDTextSymbol;
class KDFontPage;

// --- Tools and selection modes ---

enum KDTool : int {
    kKDToolSelect = 0,
    kKDToolText = 1,
    kKDToolConnector = 2,
    kKDToolSymbol = 3,
    kKDToolAddAnchor = 4,
    kKDToolDeleteAnchor = 5,
    kKDToolMoveAnchor = 6,
    kKDToolFillImage = 7,
};

enum KDSelectMode : int {
    kKDSelectReplace = 0,
    kKDSelectAdd = 1,
    kKDSelectToggle = 2,
};

// The selection lock state.
enum : int {
    kKDSelectionEditable = 0,
    kKDSelectionLocked = 1,
    kKDSelectionNone = 2,
};

// Cursor images of the tools.
enum : int {
    kKDCursorSymbol = 733,
    kKDCursorConnectorOrthogonal = 734,
    kKDCursorConnectorStraight = 735,
    kKDCursorConnectorCurve = 736,
    kKDCursorConnectorRounded = 737,
    kKDCursorAddAnchor = 744,
    kKDCursorDeleteAnchor = 745,
    kKDCursorMoveAnchor = 746,
    kKDCursorFillImage = 747,
};

// Auto-scroll while a drag stays in the edge band: one step of this many view pixels per period.
constexpr float kKDAutoScrollBand = 15;
constexpr unsigned kKDAutoScrollPeriodMs = 40;
constexpr float kKDAutoScrollStep = 12;

// The select tool's status-bar hint.
extern const char kKDHintSelect[];

// Connector types that take no label.
[[nodiscard]] bool KDIsUnlabelledConnectorType(int type);

// A candidate connection point near the pointer.
struct ConnectSite {
    KDSymbol* symbol = nullptr;  // not owned
    unsigned anchor = 0;
    Vec2<float> position;  // document millimetres
};

class KDEditor;

// What the editor reaches of components built elsewhere: the group operations, connector
// creation, guide moving, text creation and editing, the properties dialog and the connection
// sites. Each may be null; the editor then does without.
struct KDEditorServices {
    KDOperation* (*selectGroup)(KDEditor* editor, KDNode** nodes, unsigned count) = nullptr;
    KDOperation* (*editGroup)(KDEditor* editor, KDNode** nodes, unsigned count) = nullptr;
    KDOperation* (*createConnector)(KDEditor* editor, int connectorType) = nullptr;
    KDOperation* (*moveGuide)(KDEditor* editor, KDGuide* guide) = nullptr;
    void (*createText)(KDEditor* editor, const Vec2<float>& point, bool edit) = nullptr;
    void (*editText)(KDEditor* editor, KDNode* node) = nullptr;
    void (*updatePropertiesDialog)(KDEditor* editor) = nullptr;
    void (*destroyPropertiesDialog)(KDEditor* editor) = nullptr;
    void (*setHotConnector)(KDEditor* editor, KDConnector* connector, const Vec2<float>& point) = nullptr;
    // Replace AnchorText and ConnectSymbols(symbol, method) when set (tests record the calls).
    void (*anchorText)(KDEditor* editor, KDTextSymbol* text, const Mat2<float>& view) = nullptr;
    void (*connectSymbols)(KDEditor* editor, KDSymbol* symbol, int method) = nullptr;
    // The font page of the open properties dialog, or null when it is closed (not owned).
    KDFontPage* (*propertiesFontPage)(KDEditor* editor) = nullptr;
    // Opens the properties dialog for the selection.
    void (*showPropertiesDialog)(KDEditor* editor) = nullptr;
    void (*updateTransformPropertiesDialog)(KDEditor* editor) = nullptr;
};
extern KDEditorServices gKDEditorServices;

// Builds the view of a new editor; the editor owns it.
using KDEditorViewFactory = KDDocumentView* (*)(KDDocumentManager* document, KDEditor* editor);

// --- KDEditor ---

class KDEditor : public KDDocumentViewEditor, public LDragTimerTarget {
public:
    // A new document on the locale's paper and its view. mainWindow may be null.
    KDEditor(KDMainWindowOptions* mainWindow, KDDocumentWindow* window, KDEditorViewFactory makeView = nullptr);
    ~KDEditor() override;
    KDEditor(const KDEditor&) = delete;
    KDEditor& operator=(const KDEditor&) = delete;

    // --- Event entry points (view points) ---

    KDEditor* GetEditor() override { return this; }
    KDOperation* GetOperation() override { return operation; }
    void BeginMove(const Vec2<float>& point) override;
    bool Moving(const Vec2<float>& point) override;
    void EndMove(const Vec2<float>& point) override;
    bool Popup(int x, int y) override;
    void HandleDoubleClick(const Vec2<float>& point) override;
    bool Input(LKey key) override;
    bool HandleCommand(int id);
    void HandleCursorIn() override;
    void HandleCursorOut() override;
    LBoundingBox2T<float> ComputeSelectionRect(float margin) override;
    void ClearRubberBand() override { rubberBand = false; }
    void SetAutoScroll(bool on);

    // --- Operation state machine ---

    bool CheckOperation(int state) override;
    void FinishOperation();
    void CancelOperation();
    void TerminateOperation();
    // Makes op current (the previous one must have ended) and optionally calls its Update.
    void InstallOperation(KDOperation* op, bool update);
    void Finish();
    void Cancel();
    void Terminate();

    // --- Tools, hints, overlay ---

    void SetTool(int tool);
    void ShowHints(const char* text);
    void Draw(LPaintContext& context, const Mat2<float>& viewTransform) override;

    // --- Commands ---

    // Executes and records the command (taking it).
    void DoCommand(KDCommand* command);
    // Both mark the document saved again when they come back to the state it was saved in.
    void Undo();
    void Redo();
    void MarkSavedWhenBack();
    void UpdateDocument();
    // The connector settings the editor gives a connector it makes.
    KDConnectorDefaults GetConnectorDefaults() const;

    // --- Selection ---

    void Select(KDNode** nodes, unsigned count, KDSelectMode mode);
    void Select(KDObject** objects, unsigned count, KDSelectMode mode);
    void SetSelection(KDNode** nodes, unsigned count);
    void SetSelection(KDObject** objects, unsigned count);
    void ClearSelection();
    void SelectAll();
    void FetchSelection(LSizedArray<KDObject*>& out);
    [[nodiscard]] bool IsSelected(KDObject* object) const;
    void GetAllObjects(LSizedArray<KDObject*>& out);

    // --- Structural edits ---

    void GroupSelected();
    void UngroupSelected();
    void LockSelected(bool lock);
    void ToFront();
    void ToBack();
    void Delete();

    // --- Services of other components ---

    void CreateText(const Vec2<float>& point, bool edit);
    void EditText(KDNode* node);
    void UpdateObjectPropertiesDialog();
    void DestroyObjectPropertiesDialog();
    void SetHotConnector(KDConnector* connector, const Vec2<float>& point);
    // Repaints the hover-site bounds and forgets the sites.
    void ForgetHoverSites();

    // --- Default styles, object properties, text creation (editor_text.cpp) ---

    // Each copies the style given (null clears it).
    void SetDefaultSymbolFill(const KDBrush* brush);
    void SetDefaultSymbolStroke(const KDStroke* stroke);
    void SetDefaultText(const LRichTextArea* text);
    void SetDefaultConnectorStroke(const KDStroke* stroke);
    void SetDefaultTextSymbolStroke(const KDStroke* stroke);
    // Copies of the objects' styles; the arrays come sized to the object count, the caller owns
    // what is put in them.
    void GetObjectsProperties(LSizedArray<KDObject*>& objects, LArray<KDBrush*>& fills, LArray<KDStroke*>& strokes,
                              LArray<LRichTextArea>& texts);
    void ShowObjectPropertiesDialog();
    void UpdateTransformObjectPropertiesDialog();
    // Fits the text into the symbol's text box; true when sizes changed.
    [[nodiscard]] bool FitTextToShape(const KDSymbol& symbol, LRichTextArea& text);
    // Gives every text the default text's size; out: the objects recorded and their former texts.
    void SetUniformTextSize(LSizedArray<KDObject*>& objects, LArray<LRichTextArea>& oldTexts);
    // Pastes text (taken) as a new free text at a view point.
    void CreateText(const Vec2<float>& point, LRichTextArea* text);
    // Arms the text tool with a text to paste (taken).
    void SetTextTool(LRichTextArea* text);
    void EditText(KDNode* node, KDTextSymbol* newText);
    KDNode* GetHotTextEditableNode(const Vec2<float>& point);
    // What CreateText(point, edit) and EditText(node) run when no service replaces them.
    void CreateTextAt(const Vec2<float>& point, bool edit);

    // --- Connection sites, text anchoring, auto-connect (editor_sites.cpp) ---

    // The sites of the one figure around a view point (radius in view pixels), with their
    // bounds grown by 4 (all zero when none).
    void FindSites(const Vec2<float>& point, LSizedArray<ConnectSite>& sites, LBoundingBox2T<float>& bounds,
                   bool allAnchors, bool overSelected, float radius);
    // On a point of a selected connector, within 1.5 x the backing scale on both axes.
    [[nodiscard]] bool IsOverlappingSelectedConnector(const Vec2<float>& position);
    // Refreshes a site list and its closest index, repainting the old and the new sites.
    void HighlightAnchors(const Vec2<float>& point, LSizedArray<ConnectSite>& sites, LBoundingBox2T<float>& bounds,
                          unsigned& closest, bool allAnchors, bool overSelected, float radius);
    void DrawHighlightedAnchors(LPaintContext& context, const Mat2<float>& view, const LSizedArray<ConnectSite>& sites,
                                const unsigned& closest);
    // Makes the connector hot at its middle, start or end anchor within 40 view pixels of the
    // point; false (the hot connector unchanged) when none is.
    bool SetHotConnector(const Vec2<float>& point, KDConnector* connector);
    void UpdateConnectorAnchor(const Mat2<float>& view);
    void UpdateHotSymbolAnchor();
    void CheckTextAnchoringToConnectors(const Vec2<float>& point);
    void CheckTextAnchoringToSymbols(const Vec2<float>& point);
    // Attaches the text to the hot connector at its hot anchor and clears it; nothing without.
    void AnchorText(KDTextSymbol* text, const Mat2<float>& view);
    // Joins a newly placed symbol of method 2 to a hub within 100 view pixels.
    void ConnectSymbols(KDSymbol* symbol, KDConnectionMethod method);
    // Gives the selected unlocked connectors the type, as one undoable command.
    void UpdateConnectorTypeSelected(KDConnectorType type);

    // --- Auto-scroll ---

    bool IsDragTimerActive() const override;
    // One tick: pans by the scroll directions and replays the last drag point.
    void DragTimerMoving() override;
    [[nodiscard]] bool IsAutoScrollTimerRunning() const;

    // Whether a pointer-gesture modifier is held, by the view's key tracking.
    [[nodiscard]] bool IsModifierHeld(unsigned modifier) const;

    // --- Snapping (smartsnapping.cpp; see smartsnapping.h) ---

    void Snap(Vec2<float>& p) const;
    void SmartSnap(Vec2<float>& p, const Vec2<float>& reference, const Vec2<float>& halfExtent, float dragDistance,
                   unsigned count, const float (*points)[2], unsigned* winners, Vec2<float>* targets) const;
    void SmartSnap(Vec2<float>& p, const Vec2<float>& reference, const Vec2<float>& halfExtent, float dragDistance,
                   bool* snapped, Vec2<float>* snapPoints, Vec2<float>* targets) const;
    void SmartSnapPoint(Vec2<float>& p, const Vec2<float>& reference, float dragDistance, bool* snapped,
                        Vec2<float>* targets) const;
    [[nodiscard]] bool IsSnappingToEvenSpace() const;
    void ComputeSnapPoints(Vec2<float> p, LSizedArray<Vec2<float>>& out) const;

    KDCommandStack commands;
    KDDocumentManager* document = nullptr;       // owned
    KDDocumentView* view = nullptr;              // owned
    KDBrush* defaultSymbolFill = nullptr;        // owned
    KDBrush* imageSymbolFill = nullptr;          // owned
    KDStroke* defaultSymbolStroke = nullptr;     // owned
    KDStroke* defaultTextStroke = nullptr;       // owned
    KDStroke* defaultConnectorStroke = nullptr;  // owned
    LRichTextArea* defaultText = nullptr;        // owned; only its formatting is used
    LRichTextArea* pasteText = nullptr;          // owned; armed for the text tool
    KDArrowType arrowA = kKDArrowNone;
    KDArrowType arrowB = kKDArrowSolidTriangle;
    float arrowSizeA = 3.0f;
    float arrowSizeB = 3.0f;
    KDOperation* operation = nullptr;  // owned; null when idle
    bool rubberBand = false;
    Vec2<float> bandStart, bandCorner;  // document coordinates
    struct AutoScrollTimer;
    AutoScrollTimer* autoScrollTimer = nullptr;  // owned
    bool autoScroll = false;
    int scrollX = 0, scrollY = 0;  // -1, 0 or +1
    Vec2<float> lastDragPoint;      // view coordinates
    LSizedArray<KDNode*> selection;  // the nodes belong to the view
    int lockState = kKDSelectionNone;
    Vec2<float> pressPoint;  // view coordinates
    int tool = kKDToolSelect;
    KDMainWindowOptions* mainWindow = nullptr;    // not owned
    KDDocumentWindow* documentWindow = nullptr;   // not owned
    KDConnector* hotConnector = nullptr;          // not owned
    int hotAnchor = 0;
    KDSymbol* hotSymbol = nullptr;                // not owned
    KDObject* lastSelected = nullptr;             // not owned
    KDObjectPropertiesDialog* propertiesDialog = nullptr;  // owned by its window
    LSizedArray<ConnectSite> hoverSites;
    LBoundingBox2T<float> hoverBounds;
    unsigned closestSite = 0xFFFFFFFF;
    bool siteHighlighting = true;
    bool pointerOutside = false;
    // The tab's print settings, reset at every print, and whether printing leaves blank tiles out.
    LPrintSettings printSettings;
    bool skipBlankPages = false;

private:
    // Handlers run through here: an operation ended inside its own handler is deleted only
    // after the outermost handler has returned.
    template <class Call>
    int Forward(Call call);
    void Retire(KDOperation* op);
    void EndOfHandler();
    // The editor-level selection reset shared by Finish, Cancel and Terminate.
    void DropSelection(bool remember);
    void DropHotTargets();
    void RefreshControls();
    void ResetRulers();
    void CloseModeless();
    bool HasNativeWindow() const;
    void ViewScreenOrigin(int& x, int& y) const;
    void StopAutoScrollTimer();
    void StartAutoScrollTimer();
    KDNode* HitRoot(const Vec2<float>& point);
    KDNode* HitInside(KDNode* node, const Vec2<float>& point);
    // The hit node, or for a composite whose children are picked one by one the child under the
    // point (null for a child that picking passes over).
    KDNode* PickChild(KDNode* hit, const Vec2<float>& point);
    KDNode* TopLevelNodeOf(KDObject* object);

    int handlerDepth = 0;
    LVector<KDOperation*> retired;  // owned: ended inside a handler
};

// --- The selection as object lists (each replaces the contents of out) ---

void GetSelectedObjectsNested(KDEditor* editor, LSizedArray<KDObject*>& out);
void GetSelectedObjectsAll(KDEditor* editor, LSizedArray<KDObject*>& out);
void GetSelectedFirstLevelObjects(KDEditor* editor, LSizedArray<KDObject*>& out);
void GetSelectedFirstLevelUnlockedObjects(KDEditor* editor, LSizedArray<KDObject*>& out);
// Back to front by sibling index.
int SortObjectOrder(const KDObject* a, const KDObject* b);
int SortObjectNodeOrder(const KDNode* a, const KDNode* b);
[[nodiscard]] bool IsNotNodeLocked(KDSceneNode* node);

// --- Connection sites (editor_sites.cpp) ---

// The site nearest the view point by the larger of the two axis distances, strictly below
// tolerance; the earlier of equally near ones. 0xFFFFFFFF for none.
unsigned FindClosestSite(const Vec2<float>& point, const LSizedArray<ConnectSite>& sites, const Mat2<float>& view,
                         float tolerance);
// Keeps the sites whose symbol lies (at any depth) inside container.
void FilterSites(LSizedArray<ConnectSite>& sites, const KDObject* container);
// Place the connector's own label as its first attached text (straight, orthogonal kinds).
void MoveDefaultConnectorText(KDConnector* connector);
void MoveOrthogonalConnectorDefaultText(KDConnector* connector);

// --- Text sizes and in-place text editing (editor_text.cpp) ---

struct LFormattedTextStateIndependent;
struct LFormattedTextStateChange;

// The font page that in-place editing keeps in step with the caret: the properties dialog's
// page, or the editing's own font window.
class KDFontPage {
public:
    virtual ~KDFontPage() = default;
    // Shows the format at the caret.
    virtual void SetState(const LFormattedTextStateIndependent& state) = 0;
    // The page's format and what the user changed since the last call; resets the change.
    virtual void TakeChange(LFormattedTextStateIndependent& state, LFormattedTextStateChange& change) = 0;
    // Flips bold (1004), italic (1005) or underline (1006) as its check control does.
    virtual void ToggleStyle(int command) = 0;
    // The own window only: its layout unit in pixels, shown at a screen rectangle, hidden.
    virtual float GetLayoutUnit() const { return 0; }
    virtual void Show(int, int, int, int) {}
    virtual void Hide() {}
};
// The page of an edit without font window: it keeps the format and what changed in it.
class KDPlainFontPage : public KDFontPage {
public:
    KDPlainFontPage();
    ~KDPlainFontPage() override;
    KDPlainFontPage(const KDPlainFontPage&) = delete;
    KDPlainFontPage& operator=(const KDPlainFontPage&) = delete;
    void SetState(const LFormattedTextStateIndependent& s) override;
    void TakeChange(LFormattedTextStateIndependent& s, LFormattedTextStateChange& c) override;
    void ToggleStyle(int command) override;

    LFormattedTextStateIndependent* state;  // owned
    LFormattedTextStateChange* change;      // owned
};
// Makes the own font window's page of a new text edit; null gives a KDPlainFontPage.
extern KDFontPage* (*gKDMakeFontPage)(KDEditor* editor);

// Sets the symbol's text sizes to the reference's runs times factor; false when not a symbol
// with text or the reference has no runs.
[[nodiscard]] bool SetFontSize(KDEditor* editor, KDObject* object, const LRichTextArea& reference, float factor);
KDOperation* KDEditTextOperation(KDNode* node, KDEditor* editor, KDTextSymbol* newText, KDTool startTool);
// Whether new and edited texts take the default text's size (feature and setting).
[[nodiscard]] bool KDIsUniformTextSizeEnabled(const KDMainWindowOptions* mainWindow);
