// Undo and redo: the command interface, the editor's history stack, the composite step, and
// the commands that change the structure of the object tree (creation, paste, deletion,
// grouping, stacking order) and the transformation and connector commands.
#pragma once

#include <cstdint>

#include "connector.h"
#include "documentmanager.h"
#include "llib/gen/list.h"

class KDSymbol;
class KDSymbolHelperGroup;

// --- The command interface and the stack ---

class KDCommand {
public:
    KDCommand() = default;
    // Destroys everything the command owns.
    virtual ~KDCommand() = default;
    KDCommand(const KDCommand&) = delete;
    KDCommand& operator=(const KDCommand&) = delete;

    // NUL-terminated UTF-8; lives as long as the command.
    virtual const char* GetName() const = 0;
    // Applies the change; also redo.
    virtual void Execute() = 0;
    virtual void Undo() = 0;
};

// The linear history of one document's editor. Commands 0 ... nCurrent are done, the ones
// after them are undone and form the redo tail. The stack owns every command in it.
class KDCommandStack {
public:
    KDCommandStack() = default;
    ~KDCommandStack() { Reset(); }
    KDCommandStack(const KDCommandStack&) = delete;
    KDCommandStack& operator=(const KDCommandStack&) = delete;

    // Makes the command the newest done one, destroying the redo tail (and the oldest command
    // when the maximum depth is reached).
    void Add(KDCommand* command);
    // Destroys every command and frees the array.
    void Reset();
    // The document was saved with the commands done up to here; undo and redo report when they
    // come back to this place.
    void MarkSaved() { nSavedAt = nCurrent; }
    // The saved state is none that undo or redo can reach (recovered work, say).
    void ForgetSaved() { nSavedAt = kNoSavedPlace; }
    bool IsAtSaved() const { return nSavedAt == nCurrent; }

    int32_t nCurrent = -1;           // the command Undo takes back next; -1 when none
    uint32_t nCount = 0;             // done and undone commands
    uint32_t nCapacity = 0;          // slots of the array
    uint32_t nMaxDepth = 0;          // 0: unlimited
    KDCommand** ppCommands = nullptr;  // owned, with every command in it

private:
    static constexpr int32_t kNoSavedPlace = INT32_MIN;
    int32_t nSavedAt = -1;  // nCurrent when the document was saved; a new document starts saved
};

// Several commands recorded as one step.
class CompositeCommand : public KDCommand {
public:
    // Takes ownership of both, kept in that order.
    CompositeCommand(KDCommand* first, KDCommand* second);
    ~CompositeCommand() override;

    const char* GetName() const override { return "Composite command"; }
    void Execute() override;
    void Undo() override;

    LVector<KDCommand*> arCommands;  // owned, with every command in it
};

// --- Creation, paste, deletion, grouping and stacking order ---

// Recorded after the symbol was inserted.
class CreateSymbolCommand : public KDCommand {
public:
    CreateSymbolCommand(KDDocumentManager* manager, KDSymbol* symbol);
    ~CreateSymbolCommand() override;

    const char* GetName() const override { return szName; }
    void Execute() override;
    void Undo() override;

    KDSymbol* pSymbol = nullptr;              // not owned while in the tree
    KDSymbol* pHeldSymbol = nullptr;          // owned (while undone)
    KDImageResource* pHeldImage = nullptr;    // owned
    LSizedArray<KDLink*> arHeldLinks;         // owned
    KDObject* pParent = nullptr;              // not owned
    KDObject* pNextSibling = nullptr;         // not owned
    KDDocumentManager* pManager = nullptr;    // not owned
    char szName[260] = {};
};

// Recorded after the connector was inserted.
class CreateConnectorCommand : public KDCommand {
public:
    CreateConnectorCommand(KDDocumentManager* manager, KDConnector* connector);
    ~CreateConnectorCommand() override;

    const char* GetName() const override { return "Create Connector"; }
    void Execute() override;
    void Undo() override;

    KDConnector* pConnector = nullptr;      // not owned while in the tree
    KDConnector* pHeldConnector = nullptr;  // owned (while undone)
    KDObject* pParent = nullptr;            // not owned
    KDObject* pNextSibling = nullptr;       // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
};

// Records a paste: the objects were appended to the root.
class AppendObjectCommand : public KDCommand {
public:
    // Takes the objects; the caller's array is left empty.
    AppendObjectCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);
    ~AppendObjectCommand() override;

    const char* GetName() const override { return "Append Objects"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;        // not owned
    LSizedArray<KDObject*> arObjects;             // not owned
    LSizedArray<KDObject*> arFlat;                // not owned: the objects and their descendants
    LSizedArray<KDObject*> arHeld;                // owned (while undone)
    LSizedArray<KDConnectorInfo> arConnectors;    // of the connectors among the objects
    LSizedArray<KDImageResource*> arImages;       // owned
    LSizedArray<KDLink*> arLinks;                 // owned
};

// Deletes first-level objects.
class DeleteObjectCommand : public KDCommand {
public:
    // Takes the objects; the caller's array is left empty.
    DeleteObjectCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);
    ~DeleteObjectCommand() override;

    const char* GetName() const override { return "Delete Object"; }
    void Execute() override;
    void Undo() override;

    LSizedArray<KDObject*> arHeld;                // owned (while executed)
    LSizedArray<KDObject*> arObjects;             // not owned
    LSizedArray<KDObject*> arFlat;                // not owned
    LSizedArray<KDObject*> arOrder;               // not owned: the root's children before
    LSizedArray<KDConnectorInfo> arConnectors;    // every connector child of the root
    LSizedArray<KDImageResource*> arImages;       // owned
    LSizedArray<KDLink*> arLinks;                 // owned
    KDDocumentManager* pManager = nullptr;        // not owned
};

// Recorded after the group was filled, initialised and appended to the root.
class CreateGroupCommand : public KDCommand {
public:
    CreateGroupCommand(KDDocumentManager* manager, KDSymbolHelperGroup* group);
    ~CreateGroupCommand() override;

    const char* GetName() const override { return "Group Objects"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;     // not owned
    KDSymbolHelperGroup* pGroup = nullptr;     // owned while undone (former children listed)
    LSizedArray<KDObject*> arFormerChildren;   // not owned
    KDObject* pNextSibling = nullptr;          // not owned
    KDObject* pParent = nullptr;               // not owned: where the group goes back
    bool bUndone = false;                      // the command owns the group
    // The parent's children before the grouping, when known: undo then gives the members back
    // their old places instead of the group's.
    LSizedArray<KDObject*> arOrderBefore;      // not owned
};

// The inverse of grouping: executing takes the group apart, undoing puts it together again.
class UngroupCommand : public KDCommand {
public:
    UngroupCommand(KDDocumentManager* manager, KDSymbolHelperGroup* group) : grouping(manager, group) {}

    const char* GetName() const override { return "Ungroup Objects"; }
    void Execute() override { grouping.Undo(); }
    void Undo() override { grouping.Execute(); }

    CreateGroupCommand grouping;  // owns the group while the ungrouping is done
};

// Sets or clears the locked flag of every listed object.
class LockCommand : public KDCommand {
public:
    // Copies the list (count may be 0).
    LockCommand(KDDocumentManager* manager, KDObject** objects, unsigned count, bool lock);

    const char* GetName() const override { return bLock ? "Lock Objects" : "Unlock Objects"; }
    void Execute() override { Apply(bLock); }
    void Undo() override { Apply(!bLock); }

    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDObject*> arObjects;       // not owned
    bool bLock = true;

private:
    void Apply(bool lock);
};

class SendToBackCommand : public KDCommand {
public:
    SendToBackCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);

    const char* GetName() const override { return "Sent To Back"; }
    void Execute() override;
    void Undo() override;

    LSizedArray<KDObject*> arObjects;       // not owned
    LSizedArray<KDObject*> arOrder;         // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
};

class BringToFrontCommand : public KDCommand {
public:
    BringToFrontCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);

    const char* GetName() const override { return "Bring To Front"; }
    void Execute() override;
    void Undo() override;

    LSizedArray<KDObject*> arObjects;       // not owned
    LSizedArray<KDObject*> arOrder;         // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
};

// --- Transformation and connector commands (recorded after the change) ---

class LRichTextArea;

// A figure's frame, kept for undo.
struct KDFigureInfo {
    KDFigure* pFigure = nullptr;  // not owned
    Vec2<float> vPosition;
    Vec2<float> vHalfSize{1, 1};
    Vec2<float> vRotation{1, 0};  // cosine, sine
};

// One figure moved, resized or rotated by hand; the records are the connectors whose routes
// the edit changed.
class EditFigureCommand : public KDCommand {
public:
    // Takes the records; the caller's array is left empty.
    EditFigureCommand(KDFigure* figure, const Vec2<float>& position, const Vec2<float>& halfSize,
                      const Vec2<float>& rotation, KDDocumentManager* manager, LSizedArray<KDConnectorInfo>& connectors);

    const char* GetName() const override { return "Move / Resize / Rotate"; }
    void Execute() override;
    void Undo() override;

    KDFigure* pFigure = nullptr;  // not owned
    Vec2<float> vPosition;
    Vec2<float> vHalfSize;
    Vec2<float> vRotation;
    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDConnectorInfo> arConnectors;
};

class EditGroupTransformationCommand : public KDCommand {
public:
    // Takes the infos and records; copies the styles (null or an empty array: none).
    EditGroupTransformationCommand(KDDocumentManager* manager, LSizedArray<KDFigureInfo>& figures,
                                   LSizedArray<KDConnectorInfo>& connectors, const LSizedArray<LRichTextArea*>* styles);
    ~EditGroupTransformationCommand() override;

    const char* GetName() const override { return "Move / Resize / Rotate multiple objects"; }
    void Execute() override;
    void Undo() override { Execute(); }

    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDFigureInfo> arFigures;
    LSizedArray<KDConnectorInfo> arConnectors;
    LSizedArray<LRichTextArea*> arStyles;  // owned; one per figure info, null for no text
};

class EditConnectionCommand : public KDCommand {
public:
    // Copies the record.
    EditConnectionCommand(KDDocumentManager* manager, KDConnector* connector, const KDConnectorInfo& before);
    ~EditConnectionCommand() override;

    const char* GetName() const override { return "Move Connector"; }
    void Execute() override;
    void Undo() override { Execute(); }

    KDConnectorInfo* pRecord = nullptr;     // owned
    KDConnector* pConnector = nullptr;      // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
};

class ApplyConnectorTypeCommand : public KDCommand {
public:
    // Takes the arrays; adjusted (may be null) holds each connector's hand-adjusted flag from
    // before the change.
    ApplyConnectorTypeCommand(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                              LArray<KDConnectorType>& kinds, LArray<LVector<Vec2<float>>>& points,
                              LArray<bool>* adjusted);

    const char* GetName() const override { return "Apply Connector Type"; }
    void Execute() override;
    void Undo() override { Execute(); }

    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDConnector*> arConnectors;  // not owned
    LArray<KDConnectorType> arKinds;
    LArray<LVector<Vec2<float>>> arPoints;
    LArray<bool> arAdjusted;
};

class SetArrowCommand : public KDCommand {
public:
    // Takes the arrays.
    SetArrowCommand(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                    LArray<KDConnectorArrowInfo>& arrows);

    const char* GetName() const override { return "Set Arrow Head"; }
    void Execute() override;
    void Undo() override { Execute(); }

    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDConnector*> arConnectors;  // not owned
    LArray<KDConnectorArrowInfo> arArrows;
};

// --- Anchor commands (recorded after the change, one just before it) ---

struct KDAnchor;

// One anchor with the index it has (or had) in its symbol's list; -1 for none.
struct KDAnchorInfo {
    Vec2<float> position;
    uint32_t direction = 0;
    int32_t index = -1;
};

// Built just before the new anchor is appended.
class CreateAnchorCommand : public KDCommand {
public:
    CreateAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol);

    const char* GetName() const override { return "Create Anchor"; }
    void Execute() override;
    void Undo() override;

    KDAnchorInfo anchor;  // alternately the last anchor before the new one and the new one
    KDSymbol* pSymbol = nullptr;            // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
};

// Built after anchor k was deleted: the anchors after it moved down one place, connector ends
// on k were cut loose and ends above k moved down with their anchors.
class DeleteAnchorCommand : public KDCommand {
public:
    // Takes the former anchors and the records of the connectors whose ends the deletion changed.
    DeleteAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                        LSizedArray<KDConnectorInfo>& connectors, unsigned index);

    const char* GetName() const override { return "Delete Anchor"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;  // not owned
    KDSymbol* pSymbol = nullptr;            // not owned
    LSizedArray<KDAnchor> arFormer;
    LSizedArray<KDConnectorInfo> arConnectors;
    unsigned nIndex = 0;
};

class MoveAnchorCommand : public KDCommand {
public:
    // The anchor now at former.index is the anchor after the drag.
    MoveAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol, const KDAnchorInfo& former, KDConnector* before,
                      KDConnector* after);

    const char* GetName() const override { return "Move Anchor"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;  // not owned
    KDSymbol* pSymbol = nullptr;            // not owned
    KDConnector* pBefore = nullptr;         // not owned; may be null
    KDConnector* pAfter = nullptr;          // not owned; may be null
    KDAnchorInfo anchorBefore;
    KDAnchorInfo anchorAfter;

private:
    void Apply(const KDAnchorInfo& anchor, KDConnector* connector);
};

// Built after a figure edit added anchors automatically; the anchors and connector routes now
// on the symbol are the state redo gives back.
class CreateMultiAnchorCommand : public KDCommand {
public:
    // Takes the anchors and records from before the edit.
    CreateMultiAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& before,
                             LSizedArray<KDConnectorInfo>& connectors);

    const char* GetName() const override { return "Create Multiple Anchors"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;  // not owned
    KDSymbol* pSymbol = nullptr;            // not owned
    LSizedArray<KDAnchor> arBefore;
    LSizedArray<KDAnchor> arAfter;
    LSizedArray<KDConnectorInfo> arConnectorsBefore;
    LSizedArray<KDConnectorInfo> arConnectorsAfter;

private:
    void Apply(const LSizedArray<KDAnchor>& anchors, const LSizedArray<KDConnectorInfo>& connectors);
};

// Built after a figure edit removed automatically added anchors, keeping the first nKept.
class DeleteMultiAnchorCommand : public KDCommand {
public:
    // Takes the anchors (each with its index) and records from before the edit.
    DeleteMultiAnchorCommand(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchorInfo>& before,
                             LSizedArray<KDConnectorInfo>& connectors, unsigned kept, int64_t added1, int64_t added2);

    const char* GetName() const override { return "Delete Multiple Anchors"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;  // not owned
    KDSymbol* pSymbol = nullptr;            // not owned
    LSizedArray<KDAnchorInfo> arBefore;
    LSizedArray<KDConnectorInfo> arConnectors;
    unsigned nKept = 0;
    int64_t nAdded1 = 0;
    int64_t nAdded2 = 0;
};
