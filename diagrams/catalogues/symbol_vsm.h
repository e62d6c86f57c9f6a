// The Value Stream Mapping catalogue (catalogue 19): the Data Box and the two process boxes, whose
// rows are child symbols stacked from the box's top edge and stored in the box's own blob; the two
// hidden row kinds; the catalogue's default label text; the path-drawn kinds of shipments, flow,
// information, sites, inventory, kanbans, transport, storage, people and the timeline.
#pragma once

#include "catalogues/pathkind.h"
#include "catalogues/symbol_uml.h"

class LRichTextArea;

constexpr unsigned kKDVSMCatalogue = 19;
constexpr unsigned kKDVSMKindCount = 38;
constexpr unsigned kKDVSMDataBoxIndex = 1;
constexpr unsigned kKDVSMDedicatedProcessIndex = 3;
constexpr unsigned kKDVSMSharedProcessIndex = 4;

// A new label: centred both ways, 14 points over the whole text; owned by the caller.
LRichTextArea* CreateVSMText(const char* text);

// --- Rows ---

// A text row of a box: it grows to fit its text and never shrinks by itself.
class KDSymbolVSMData : public KDSymbol {
public:
    KDSymbolVSMData();
    KDSymbolFactory* GetFactory() const override;
    LBoundingBox2T<float> GetTextBox() const override;
    void CustomLayoutText() override;
};

// Edited in place; no handles. A row keeps its share of the box, so a text taller than the row
// reaches past it: the bounds take the whole text in.
class KDSymbolVSMDataNode final : public KDCompositeNode<0, true> {
public:
    explicit KDSymbolVSMDataNode(KDSymbol* symbol) : KDCompositeNode(symbol) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
};

KDSymbolFactory* GetVSMDataFactory();

// The hatched body of a Shared Process: fourteen separate lines.
void KDVSMDescrptionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
extern const KDPathKind kKDVSMDescrptionKinds[1];

class KDSymbolVSMDescrption : public KDSymbol {
public:
    KDSymbolVSMDescrption();
    KDSymbolFactory* GetFactory() const override;
};

class KDSymbolVSMDescrptionNode final : public KDPathKindNode<kKDVSMDescrptionKinds, 0> {
public:
    explicit KDSymbolVSMDescrptionNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};

// --- Boxes ---

extern const KDPathKind kKDVSMKinds[kKDVSMKindCount];

// What the boxes share: rows stacked from the top edge, each as wide as the box and turned with
// it, written to and read from the blob as roles (an order value and a child record each).
class KDSymbolVSMBox : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;

protected:
    explicit KDSymbolVSMBox(unsigned index);
    // The children in role order; count of them.
    virtual unsigned Roles(KDCompositeRole* roles) const = 0;
    // Whether the box or one of its children asks for a layout.
    bool LayoutAsked() const;
    // The default stroke, then each child with its text (or none) and stroke, added at the head.
    void Adopt(KDSymbol* child, const char* text, float strokeWidth);
    // Reads the blob into children made bare.
    void Read(LSDFReader<LInputStreamBuffer>& reader);

    unsigned nIndex;
};

// "Data Box": three rows sharing the box's height by their own heights.
class KDSymbolVSMDataBox : public KDSymbolVSMBox {
public:
    KDSymbolVSMDataBox();
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    void ComputeLayout() override;

    KDSymbolVSMData* pRow1 = nullptr;  // not owned (children), top to bottom
    KDSymbolVSMData* pRow2 = nullptr;
    KDSymbolVSMData* pRow3 = nullptr;

protected:
    unsigned Roles(KDCompositeRole* roles) const override;
};

// A process: a title row of its own height on top, the body below taking the rest.
class KDSymbolVSMProcess : public KDSymbolVSMBox {
public:
    void ComputeLayout() override;

    KDSymbolVSMData* pTitle = nullptr;  // not owned (a child)
    KDSymbol* pBody = nullptr;          // not owned (a child)

protected:
    using KDSymbolVSMBox::KDSymbolVSMBox;
    unsigned Roles(KDCompositeRole* roles) const override;
};

// "Dedicated Process": the body is a "Description" row.
class KDSymbolVSMDedicatedProcess : public KDSymbolVSMProcess {
public:
    KDSymbolVSMDedicatedProcess() : KDSymbolVSMProcess(kKDVSMDedicatedProcessIndex) {}
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
};

// "Shared Process": the body is the hatch.
class KDSymbolVSMSharedProcess : public KDSymbolVSMProcess {
public:
    KDSymbolVSMSharedProcess() : KDSymbolVSMProcess(kKDVSMSharedProcessIndex) {}
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
};

class KDSymbolVSMDataBoxNode final : public KDFigureNode {
public:
    explicit KDSymbolVSMDataBoxNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
};
class KDSymbolVSMDedicatedProcessNode final : public KDFigureNode {
public:
    explicit KDSymbolVSMDedicatedProcessNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
};
class KDSymbolVSMSharedProcessNode final : public KDFigureNode {
public:
    explicit KDSymbolVSMSharedProcessNode(KDSymbol* symbol) : KDFigureNode(symbol) {}
};

using KDSymbolVSMDataBoxFactory = KDPathKindCompositeFactory<KDSymbolVSMDataBox, KDSymbolVSMDataBoxNode,
                                                             kKDVSMCatalogue, kKDVSMKinds, kKDVSMDataBoxIndex>;
using KDSymbolVSMDedicatedProcessFactory =
    KDPathKindCompositeFactory<KDSymbolVSMDedicatedProcess, KDSymbolVSMDedicatedProcessNode, kKDVSMCatalogue,
                               kKDVSMKinds, kKDVSMDedicatedProcessIndex>;
using KDSymbolVSMSharedProcessFactory =
    KDPathKindCompositeFactory<KDSymbolVSMSharedProcess, KDSymbolVSMSharedProcessNode, kKDVSMCatalogue, kKDVSMKinds,
                               kKDVSMSharedProcessIndex>;

// The palette icons' outlines.
void KDVSMDataBoxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMDedicatedProcessPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMSharedProcessPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Path-drawn kinds: one-path builders (path, half-size) ---

void KDVSMBoatShipmentPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMPushArrowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The stripes and the tip painted in the line colour.
void KDVSMPushArrowFillPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMGoSeePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMKaizenBurstPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMCustomerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMWorkCellPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMInventoryBoxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMSupermarketPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMFIFOPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMSafetyStockPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMKanbanPostPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMLoadLevelingPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMRailShipmentPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMAirFreightPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMWarehousePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMShipmentsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMQualityProblemPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMTimelinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMOrdersPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDVSMControlCenterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Two-path builders (first path A, second path B, half-size) ---

void KDVSMMaterialPullPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMTruckShipmentPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMFIFOSequencePathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMProductionKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMWithdrawalKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMSignalKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMBatchedKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMForkliftPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMCrossDockPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMMRPPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMOperatorPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
void KDVSMVerbalInformationPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);
// The outer ring O (A) and the inner disc I (B), both from the width alone.
void KDVSMSequencePullPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& halfSize);

// The registry's maker.
KDSymbolFactory* KDMakeVSMFactory(unsigned index);
