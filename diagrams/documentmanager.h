// The document with its edit API: every change to the tree goes through these operations, which
// keep child lists, sibling numbers and change-state bits consistent, clear the saved flag and
// tell the document window. Also the shared raster image resources and the links of texts
// attached to connectors.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "connector.h"
#include "document.h"
#include "llib/gen/list.h"
#include "llib/graphics/imagebuffer.h"

class KDEditor;
class KDSymbol;
class LRichTextArea;

// Posted to the document window after every change.
constexpr int kKDCommandDocumentChanged = 10202;
// Posted to the main window once the document is on disk, or back in the state it was saved in.
constexpr int kKDCommandDocumentSaved = 10201;

// Where the document posts its command: the document window implements it and sets itself
// on the document.
class KDDocumentCommandSink {
public:
    virtual void PostCommand(int id, int detail) = 0;

protected:
    ~KDDocumentCommandSink() = default;
};

// One raster image shared by the image symbols that show it.
class KDImageResource : public LImageBuffer {
public:
    KDImageResource() = default;

    KDImageResource* next = nullptr;  // next resource of the document's list
    int32_t nUseCount = 0;            // image symbols holding the resource
    char szId[260] = {};              // at most 259 bytes
    int32_t nFileIndex = -1;          // number while a document is saved or loaded
};

// Kept inside each image symbol.
struct KDImageInstance {
    KDImageResource* pResource = nullptr;  // not owned
    bool bHeld = false;                    // the symbol counts in the resource's use count
};

// One text symbol attached to a connector. The connector owns its links; the text points back.
struct KDLink {
    KDLink* pNext = nullptr;
    KDObject* pConnector = nullptr;   // not owned
    KDObject* pTextSymbol = nullptr;  // not owned
    uint32_t nSceneAnchor = 0;        // 0 start, 1 end, 2 middle
    Vec2<float> vOffset;              // text position minus that scene anchor
};

class KDDocumentManager : public KDDocument {
public:
    KDDocumentManager() = default;
    ~KDDocumentManager() override;

    // --- Structure (each posts) ---

    // One object under parent (the root when null) in front of before (at the end when null).
    void Insert(KDObject* object, KDObject* parent, KDObject* before);
    void Append(KDObject** objects, unsigned count, KDObject* parent);
    // Marks the objects deleted; they stay linked until the synchronisation after the edit.
    void Detach(KDObject** objects, unsigned count);
    // Moves the objects (children of the first one's parent) under parent in front of before.
    void ChangeParent(KDObject** objects, unsigned count, KDObject* parent, KDObject* before);
    void MoveToFront(KDObject** objects, unsigned count);
    void MoveToBack(KDObject** objects, unsigned count);
    // Rebuilds parent's child list to exactly the order given (the same children).
    void RestoreChildren(KDObject* parent, const LSizedArray<KDObject*>& order);

    // --- Anchors (each posts) ---

    void SetAnchorCount(KDSymbol* symbol, unsigned count);
    // Writes nothing for an index at or beyond the anchor count.
    void SetAnchor(KDSymbol* symbol, unsigned index, const Vec2<float>& position, unsigned directionMask);

    // Gives the object style's formats, fonts and colours (a new empty text when it has none).
    void ApplyTextStyle(KDObject* object, const LRichTextArea* style);

    // --- Image resources ---

    // A new resource with an identifier no other resource of this program run or this
    // document has, put first in the image list; use count 0. Owned by the document.
    KDImageResource* CreateImageResource();
    // The resource of the document with that identifier; null when none.
    KDImageResource* FindImageResource(const char* id) const;
    // Drops the image symbols' holds; the resources no symbol holds any more leave the list
    // and are returned once each, sorted by address. The caller owns them.
    void ReleaseImage(KDObject** objects, unsigned count, LSizedArray<KDImageResource*>& released);
    // Undoes ReleaseImage: the resources go back to the list and the symbols hold them again.
    void RestoreImage(KDObject** objects, unsigned count, KDImageResource** resources, unsigned resourceCount);
    // Ends the instance's hold; returns the resource when that was its last holder (unlinked
    // from the list, owned by the caller), else null.
    KDImageResource* FreeImageInstance(KDImageInstance* instance);
    // Frees the instances of the object and its descendants, destroying resources left unheld.
    void FreeImageRecursive(KDObject* object);

    // Detaches the texts of the connectors and the attached texts among the objects; the links
    // are appended to released (the caller owns them).
    void ReleaseLink(KDObject** objects, unsigned count, LSizedArray<KDLink*>& released);

    // --- Connectors (each change posts) ---

    // Nothing for a null connector or unchanged values.
    void SetConnectionA(KDConnector* connector, KDSymbol* symbol, unsigned anchor);
    void SetConnectionB(KDConnector* connector, KDSymbol* symbol, unsigned anchor);
    // Resizes the route; the caller writes every point.
    void SetConnectorPointCount(KDConnector* connector, unsigned count);
    // Stores one point of the route; nothing for an index beyond it.
    void SetConnectorPoint(KDConnector* connector, unsigned index, const Vec2<float>& point);
    // Resets the route from its ends (four points for a curve, else two) and sets the type.
    void SetConnectorType(KDConnector* connector, KDConnectorType type);
    // The kind change made by the user: route, notation, re-routing.
    void UpdateConnectorType(KDConnector* connector, KDConnectorType type);
    // Arrows and dash of the UML notation of the connector's current type.
    void UpdateUMLConnectorType(KDConnector& connector, KDConnectorType oldType);
    void CaptureConnector(KDConnector* connector, KDConnectorInfo& info);
    void RestoreConnector(const KDConnectorInfo& info);
    // The root's direct connector children at either end of symbol (any when null), only those
    // with a hand-adjusted route when onlyAdjusted.
    void CaptureConnectors(LSizedArray<KDConnectorInfo>& infos, KDSymbol* symbol, bool onlyAdjusted);
    // The same filter; the array is left as it was when no connector passes.
    void FindConnectors(KDSymbol* symbol, LSizedArray<KDConnector*>& connectors, bool onlyAdjusted);
    // Attaches a text to a scene anchor (0 start, 1 end, 2 middle) of the connector, keeping
    // its present offset from that anchor.
    void AttachText(KDConnector* connector, KDFigure* text, unsigned sceneAnchor);
    // Keeps the route in step with the end symbols and moves the attached texts.
    void UpdateConnector(KDConnector* connector);

    // --- Automatic connection ---

    // A new connector from a to b with the editor's default type, stroke and arrow heads at the
    // facing anchors, appended to the root. The document owns it.
    KDConnector* ConnectSymbols(KDSymbol* a, KDSymbol* b, KDEditor& editor);
    // Joins connector to a and b at their nearest anchors and appends it to the root.
    void ConnectSymbols(KDSymbol* a, KDSymbol* b, KDConnector& connector);
    // The middle anchors of the sides that face each other; nothing written when either symbol
    // is null or has no anchors.
    void FindBestAnchorPoints(KDSymbol* a, KDSymbol* b, unsigned& anchorA, unsigned& anchorB);
    // The nearest pair of scene anchors; of equally near pairs the last.
    void FindClosestAnchorPoints(KDSymbol* a, KDSymbol* b, unsigned& anchorA, unsigned& anchorB);
    // The front-most figure with anchors, looking one level into groups; null when none.
    KDObject* GetLastCreatedConnectableSymbol();

    // --- Synchronisation ---

    static void MarkAttachedRecursive(KDObject* object);
    // With clearStates, also what ClearStatesRecursive does afterwards, in the same walk.
    static void DetachMarkedRecursive(KDObject* object, bool clearStates = false);
    static void ClearStatesRecursive(KDObject* object);
    static void LayoutTextRecursive(KDObject* object);
    // Text, layout and routing pass after an edit.
    void BeginSync();
    // The marked top-level children, each once, in list order; false when every child is to be
    // visited instead (children joined or left the list, or too many were marked).
    bool GetChangedChildren(std::vector<KDObject*>& changed) const;
    void NoteChangedChild(KDObject* child) override;
    void NoteChildrenMoved() override;

    LList<KDImageResource> lstImages;          // owned, most recently added first
    KDDocumentCommandSink* pWindow = nullptr;  // not owned; null posts nothing

    // --- The main window's documents ---
    // A change made outside these operations: clears the saved flag and tells the window.
    void MarkUnsaved() { Post(); }

private:
    // Clears the saved flag and tells the window.
    void Post();
    // The connectors that can follow a change under the changed children, in tree order.
    void UpdateConnectorsBelow(const std::vector<KDObject*>& changed);
    // Lists the tree's connectors in order with their ends; false when the list was current.
    bool IndexConnectors(bool always);
    bool IsListed(const KDImageResource* resource) const;
    void Unlist(KDImageResource* resource);

    std::vector<KDObject*> vChangedChildren;  // not owned; marked top-level children
    bool bAllChildrenChanged = true;
    // The tree's connectors in pre-order, the ends each was listed with, and by end symbol the
    // connectors' places in that order; current while the structure generation is the same.
    std::vector<KDConnector*> vConnectors;
    std::vector<std::pair<const KDSymbol*, const KDSymbol*>> vConnectorEnds;
    std::unordered_map<const KDObject*, std::vector<uint32_t>> mConnectorsAt;
    std::unordered_map<const KDObject*, uint32_t> mConnectorPlace;
    uint64_t nConnectorGeneration = UINT64_MAX;
};
