// The document view: the paint control that shows one document. It owns the scene graph's root
// and the guides, keeps pan, zoom and the document scale, lays the page grid over the drawing,
// paints background, pages, grid, objects, guides and the editor's overlay, renders page tiles
// through any painter, pans and zooms by itself and hands the other input to the editor.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "guide.h"
#include "llib/gen/list.h"
#include "llib/gtk/paintcontrol.h"
#include "node.h"
#include "scenegraph.h"

class KDDocument;
class KDEditor;
class KDOperation;
class KDPainter;
class KDHorizotalRulerControl;
class KDVerticalRulerControl;
class KDDocumentWindow;
class KDDocumentViewComposer;

// The pointer-gesture modifiers: Shift adds, Ctrl toggles and suspends snapping, and Ctrl with
// the wheel zooms.
constexpr unsigned kKDGestureAdd = kLKeyShift;
constexpr unsigned kKDGestureToggle = kLKeyCommand;
constexpr unsigned kKDGestureZoom = kLKeyCommand;

// --- What the view needs of its neighbours ---

// The editor's entry points and overlay as the view calls them.
class KDDocumentViewEditor {
public:
    virtual ~KDDocumentViewEditor() = default;

    // The editor itself, handed to its operations.
    virtual KDEditor* GetEditor() = 0;
    virtual KDOperation* GetOperation() = 0;
    virtual void BeginMove(const Vec2<float>& point) = 0;
    // The two below: true when the event was consumed.
    virtual bool Moving(const Vec2<float>& point) = 0;
    virtual void EndMove(const Vec2<float>& point) = 0;
    virtual bool Popup(int x, int y) = 0;
    virtual void HandleDoubleClick(const Vec2<float>& point) = 0;
    // True when the key was used.
    virtual bool Input(LKey key) = 0;
    virtual void HandleCursorIn() = 0;
    virtual void HandleCursorOut() = 0;
    // Acts on an operation's state code; true when the event was consumed.
    virtual bool CheckOperation(int state) = 0;
    // The screen area of the selection rectangle, grown.
    virtual LBoundingBox2T<float> ComputeSelectionRect(float grow) = 0;
    virtual void ClearRubberBand() = 0;
    virtual void Draw(LPaintContext& context, const Mat2<float>& viewTransform) = 0;
};

// The main window's options and fields that the view, the document window and the editor read
// or write. The main window sets pInstance to itself while it exists.
class KDMainWindowOptions {
public:
    virtual ~KDMainWindowOptions() = default;

    // Re-lays out the current document window (rulers, scroll bars, zoom display).
    virtual void UpdateDocumentWindow() = 0;
    // The same after a pan or a page-grid change, whose view shows its new state already (its
    // pixels moved, or what changed was invalidated): the redraw of the window leaves the view's
    // pixels to it.
    virtual void UpdateDocumentWindowAfterPan() { UpdateDocumentWindow(); }
    // The status bar's hint field; nothing while hints are suppressed.
    virtual void ShowHints(const char*) {}
    // A message in the info bar, without buttons.
    virtual void ShowInfoBar(const char*) {}
    // Hides the status-bar controls 1700 to 1704 and 1801.
    virtual void HideNewStatusBar() {}
    // Refreshes the enabled state of menus and toolbar items (undo and redo among them).
    virtual void EnableControls() {}
    // Closes the modeless style dialogs (fill, line, font, arrow, text options).
    virtual void CloseModeless() {}
    // Repaints both rulers (after their highlighted span changed).
    virtual void RepaintRulers() {}
    // The document view's context menu at a screen point, and the guide's.
    virtual void ShowContextMenu(int, int) {}
    virtual void ShowGuideContextMenu() {}
    // A document's command (10201 saved, 10202 changed) for the window's tab; window is the
    // document window it comes from.
    virtual void PostDocumentCommand(KDDocumentWindow*, int) {}
    // The status bar's zoom percentage.
    virtual void SetZoomDisplay(int) {}

    bool pageView = true;
    bool showGrid = true;       // "Settings" / "ShowGrid"
    bool snapToGrid = true;     // "SnapGrid"
    bool snapToObjects = true;  // "SnapObject"
    bool autoConnect = true;    // "AutoConnect"
    bool autoSizeText = true;   // "AutoSizeText"
    bool autoFitText = true;    // "AutoFitText"
    float gridDistance = 3.5277777f;  // "SnapGridDistance", millimetres
    int snapAngle = 45;               // "SnapAngle", 1 to 360 degrees
    bool autoSave = true;             // "AutoSave"
    int autoSaveInterval = 0;         // "AutoSaveInterval"
    KDDocumentWindow* currentDocumentWindow = nullptr;  // not owned
    void* nativeWindow = nullptr;                       // null before the window exists; not owned
    int defaultConnectorType = 2;
    int lastPointerX = 0, lastPointerY = 0;  // screen pixels: the paste position
    KDHorizotalRulerControl* horizontalRuler = nullptr;  // not owned
    KDVerticalRulerControl* verticalRuler = nullptr;     // not owned
    int rulerHighlightStart = -1, rulerHighlightEnd = -1;
    double backingScale = 1;  // of the main window's native view

    static KDMainWindowOptions* pInstance;  // not owned; null without a main window
};

// Cursors of the view.
enum : int {
    kKDCursorArrow = 0,
    kKDCursorText = 1,
    kKDCursorImage = 2,
};
enum : int {
    kKDCursorHorizontalGuide = 738,
    kKDCursorVerticalGuide = 739,
    kKDCursorPanReady = 740,
    kKDCursorPanning = 741,
    kKDCursorHyperlink = 742,
};

// --- KDDocumentView ---

class KDDocumentView : public LPaintControlPrePaint, public KDNavigationView {
public:
    // The root node over the document; no main-window binding until Init.
    explicit KDDocumentView(KDDocument* document = nullptr, KDDocumentViewEditor* editor = nullptr);
    ~KDDocumentView() override;

    // --- Scene view ---

    Mat2<float> GetViewTransform() override;
    // Print space to screen: the view transform without the document scale.
    Mat2<float> GetPrintTransform();
    KDSceneNode* GetRootNode() override { return root; }
    void UpdateScreenRect(const LBoundingBox2T<float>& box) override;
    LBoundingBox2T<float> GetSceneBounds() const override;
    void InvalidateScreenRect(int x0, int y0, int x1, int y1) override;
    // Invalidates box (screen pixels) but for what lies two pixels or more inside kept, at once.
    void InvalidateScreenRectAround(const LBoundingBox2T<float>& box, const LBoundingBox2T<float>& kept);
    void QueryViewSize(int& width, int& height) override;
    void OnNavigation() override;
    // Pans by (dx, dy) print units; a pan by whole pixels moves the view's pixels and only what
    // they leave is painted again.
    void PanBy(float dx, float dy);

    // --- Synchronisation with the document ---

    // The node of the object's kind; null for kinds without one.
    KDNode* CreateNode(KDObject* object);
    void SyncChildrenRecursive(KDNode* node, bool changed);
    // Reports the last screen area of node and every descendant.
    void RedrawRecursive(KDSceneNode* node);
    // Brings the scene, the document scale and the page grid up to date after a change.
    void SyncDocument(KDDocument* document);
    // The marked top-level children's nodes alone; false, with nothing done, when the whole root
    // is to be synced.
    bool SyncChangedChildren(KDDocument* document);

    // --- Painting, tiles and zoom ---

    void Prepaint(LPaintContext& context) override;
    // Draws page tile (column, row), counted from the grid's first page, through matrix, which
    // maps tile space (the page's top left without bleed at the origin) to the output.
    void DrawTile(KDPainter& painter, unsigned column, unsigned row, const Mat2<float>& matrix);
    // True when no top-level object touches the tile.
    [[nodiscard]] bool IsTileBlank(unsigned column, unsigned row);
    // The pages with their bleed and the shadow margin, print space.
    LBoundingBox2T<float> GetPrintAreaBounds() const;
    // Fits the print area into the view; false when the view has no size.
    [[nodiscard]] bool ZoomToPrintArea();

    // --- Cursor ---

    // Shows the cursor the view's state asks for.
    void RestoreCursor();
    // Makes a numbered image cursor current (kind 2).
    void SetCursorResource(int resource);

    // --- Guides (guide.cpp) ---

    // The first guide of the list, shown or not, within 5 x the main window's backing scale
    // pixels of the view point; null when none.
    KDGuide* GetGuide(const Vec2<float>& screenPoint);
    virtual void MoveGuide(KDGuide* guide, float position);
    // Null removes the highlight.
    virtual void SetHighlightedGuide(KDGuide* guide);

    // --- Line jumps (node.cpp) ---

    // Copies the document's all-line-jumps setting and gives it to every connector.
    void SetAllLineJumps();
    // After loading: the connectors keep their own flags; the document is marked unsaved.
    void SetIndividualLineJump();
    // Unlinks and deletes a guide of the list (one not in it is left alone).
    void DestroyGuide(KDGuide* guide);

    // --- Events ---

    void EvLButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvMButtonDown(int x, int y) override;
    void EvMButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void EvDoubleClick(int x, int y) override;
    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvMouseWheel(int x, int y, int delta) override;
    void EvMouseHWheel(int x, int y, int delta) override;
    bool EvKeyDown(LKey key) override;
    bool EvKeyRepeat(LKey key) override;
    bool EvKeyUp(LKey key) override;
    bool EvChar(const char* text) override;
    bool EvFocusSet() override;
    bool EvFocusLost() override;
    // The input-method client of the view: it composes for an operation that captures keys
    // (the in-place text editor). Made on first use.
    LKeyHandler* GetIMEKeyHandler() override;
    // Tells the input method where the composing caret is: top of its line and the line's
    // height, in view pixels. Its candidates appear beside it.
    void ShowCompositionCaret(const Vec2<float>& top, float height);

    // Whether a gesture modifier (kKDGestureAdd, kKDGestureToggle, kKDGestureZoom) is held at the
    // moment of the event.
    virtual bool IsModifierHeld(unsigned modifier) const;
    // Whether the space bar is held, by the view's own tracking of its key presses.
    bool IsSpaceHeld() const { return spaceHeld; }

    // The cursor shown now: an image number, or one of the two below.
    static constexpr int kKDShownCursorArrow = -1;
    static constexpr int kKDShownCursorText = -2;
    int shownCursor = kKDShownCursorArrow;

    KDNode* root = nullptr;                  // owned
    KDDocumentViewEditor* editor = nullptr;  // not owned
    bool allLineJumps = false;  // the document's setting, as last applied
    bool panning = false;
    int lastMouseX = 0, lastMouseY = 0;
    float wheelZoomStep = 0.001f;
    float minZoom = 1, maxZoom = 1;
    int cursorKind = kKDCursorArrow;
    int cursorResource = -1;
    // Page grid, print space; the end column and row are exclusive.
    int columnBegin = 0, columnEnd = 0, rowBegin = 0, rowEnd = 0;
    float tileWidth = 0, tileHeight = 0, bleed = 0;
    LList<KDGuide> guides;               // new guides first
    KDGuide* highlightedGuide = nullptr;  // not owned
    bool guidesVisible = true;

private:
    // The top-level nodes by object, filled by the first partial sync after a whole one.
    std::unordered_map<const KDObject*, KDNode*> rootNodes;
    uint64_t boundsUpdatesSeen = UINT64_MAX;  // KDSceneNode::nBoundsUpdates after the last sync
    // Applies the current cursor, panning included when withPanning.
    void ApplyCursor(bool withPanning);
    void ApplyCursorResource(int resource);
    void Wheel(int x, int y, int delta);
    // The print area of a grid, print space.
    LBoundingBox2T<float> PrintArea(int c0, int r0, int c1, int r1, float w, float h, float b) const;

    // At the press that starts a pan.
    void StartKeepingFrames();
    // A repaint of the whole view once a pan has rested: the moved pixels may differ from a fresh
    // paint by an edge's antialiasing where the scene does not paint the same at every offset.
    static gboolean SettleAfterPan(gpointer view);
    unsigned settleSource = 0;  // the pending repaint's timeout, or 0

    bool spaceHeld = false;
    bool laidOut = false;  // a synchronisation has let the main window lay out the document window
    KDDocumentViewComposer* composer = nullptr;  // owned
};

// A screen coordinate the toolkit can take: truncated, within 2^24 either way, 0 for no number.
[[nodiscard]] int KDToPixel(double v);
// Whether the key is the space bar.
[[nodiscard]] bool KDIsSpaceKey(LKey key);
// The zoom range, 10 % to 800 %, for a backing scale factor; 100 % is int(72 x scale) / 25.4
// pixels per millimetre.
void KDZoomLimits(double backingScale, float& minZoom, float& maxZoom);
