#include "catalogues/symbol_vsm.h"

#include <algorithm>

#include "catalogues/symbol_pfd.h"
#include "geometry.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"

LRichTextArea* CreateVSMText(const char* text)
{
    return KDUMLText(text, 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
}

static const LGuiColorAlpha kKDVSMBlack(0, 0, 0, 255);

// A child's half-size as a layout sets it, its text measured again for the new box; a text
// broken for another width breaks again for this one (the child keeps the height given).
static void KDVSMSize(KDSymbol& child, float w, float h)
{
    const float before = child.vHalfSize.x;
    KDCompositeSize(child, w, h);
    child.bTextBoundsStale = true;
    if (child.pText && child.vHalfSize.x != before) {
        const LBoundingBox2T<float> box = child.GetTextBox();
        child.pText->FindSegments(box.right - box.left, box.bottom - box.top);
    }
}

// --- Rows ---

KDSymbolVSMData::KDSymbolVSMData()
{
    vHalfSize = Vec2<float>(18, 5);
}

KDSymbolFactory* GetVSMDataFactory()
{
    static KDChildSymbolFactory<KDSymbolVSMData, KDSymbolVSMDataNode> factory("VSM Data", kKDVSMCatalogue,
                                                                              kKDVSMDataBoxIndex);
    return &factory;
}

KDSymbolFactory* KDSymbolVSMData::GetFactory() const
{
    return GetVSMDataFactory();
}

LBoundingBox2T<float> KDSymbolVSMData::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

void KDSymbolVSMData::CustomLayoutText()
{
    const LBoundingBox2T<float>& b = GetTextBounds();
    const float th = b.bottom - b.top;
    vHalfSize.y = std::max(vHalfSize.y, th * 0.5f + 0.5f);
    if (pParent) pParent->nStates |= kKDStateChanged;
    if (!pText) return;
    rcTextBounds = KDPlaceTextInBox(GetTextBox(), th, pText->verticalAlignment);
    bTextBoundsStale = false;
}

LBoundingBox2T<float> KDSymbolVSMDataNode::ComputeSceneBounds()
{
    const LBoundingBox2T<float> bounds = KDCompositeNode::ComputeSceneBounds();
    const KDFigure* f = Figure();
    if (!textVisible || !f->pText) return bounds;
    LBoundingBox2T<float> text = f->GetTextBounds();
    TransformBounds(f->GetFigureMatrix(), text.left, text.top, text.right, text.bottom);
    return KDIsValidBox(bounds) ? KDUniteBoxes(bounds, text) : text;
}

// --- The hatched body ---

void KDVSMDescrptionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    for (int i = 0; i <= 4; ++i) KDPFDOpenLine(path, -w, (-0.6f + 0.4f * float(i)) * h, -(0.8f - 0.2f * float(i)) * w, -h);
    for (int i = 0; i <= 4; ++i) KDPFDOpenLine(path, -(0.8f - 0.2f * float(i)) * w, h, (0.2f + 0.2f * float(i)) * w, -h);
    for (int i = 0; i <= 3; ++i) KDPFDOpenLine(path, (0.2f + 0.2f * float(i)) * w, h, w, (-0.6f + 0.35f * float(i)) * h);
}

const KDPathKind kKDVSMDescrptionKinds[1] = {
    {"Descrption", 18, 10, nullptr, 0, KDVSMDescrptionPathMake, nullptr, 0, 0, nullptr, 0, nullptr, nullptr},
};

KDSymbolVSMDescrption::KDSymbolVSMDescrption()
{
    KDPathKindConstruct(kKDVSMDescrptionKinds[0], *this);
}

KDSymbolFactory* KDSymbolVSMDescrption::GetFactory() const
{
    static KDChildSymbolFactory<KDSymbolVSMDescrption, KDSymbolVSMDescrptionNode> factory(
        "Descrption", kKDVSMCatalogue, kKDVSMSharedProcessIndex);
    return &factory;
}

// --- Boxes ---

KDSymbolVSMBox::KDSymbolVSMBox(unsigned index) : nIndex(index)
{
    KDPathKindConstruct(kKDVSMKinds[index], *this);
}

KDSymbolFactory* KDSymbolVSMBox::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(kKDVSMCatalogue, nIndex);
}

void KDSymbolVSMBox::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    KDCompositeRole roles[kKDCompositeMaxRoles];
    const unsigned n = Roles(roles);
    // Nothing unless every child is there.
    for (unsigned r = 0; r < n; ++r)
        if (!roles[r].child) return;
    KDCompositeSave(writer, roles, n);
}

bool KDSymbolVSMBox::LayoutAsked() const
{
    if (nStates & kKDStateChanged) return true;
    KDCompositeRole roles[kKDCompositeMaxRoles];
    const unsigned n = Roles(roles);
    for (unsigned r = 0; r < n; ++r)
        if (roles[r].child && (roles[r].child->nStates & kKDStateChanged)) return true;
    return false;
}

void KDSymbolVSMBox::Adopt(KDSymbol* child, const char* text, float strokeWidth)
{
    if (text) {
        child->pText = CreateVSMText(text);
        child->nStates |= kKDStateChanged | kKDStateTextChanged;
        child->bTextBoundsStale = true;
    }
    KDInstallSolidStroke(*child, strokeWidth, kKDVSMBlack);
    KDCompositeAdopt(*this, child, true);
}

void KDSymbolVSMBox::Read(LSDFReader<LInputStreamBuffer>& reader)
{
    KDCompositeRole roles[kKDCompositeMaxRoles];
    const unsigned n = Roles(roles);
    KDCompositeLoad(reader, *this, roles, n);
}

// A child turned with the box (when its rotation is a unit one) and centred at (0, y) of its frame.
static void KDVSMPlace(const KDSymbol& box, KDSymbol& child, float y)
{
    KDCompositePlace(box, child, 0, y);
}

// --- Data Box ---

KDSymbolVSMDataBox::KDSymbolVSMDataBox() : KDSymbolVSMBox(kKDVSMDataBoxIndex) {}

unsigned KDSymbolVSMDataBox::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pRow1, 0x8000, 0x8001};
    roles[1] = {pRow2, 0x8010, 0x8011};
    roles[2] = {pRow3, 0x8020, 0x8021};
    return 3;
}

void KDSymbolVSMDataBox::Init()
{
    KDInstallSolidStroke(*this, 0.6f, kKDVSMBlack);
    nStates |= kKDStateChanged;
    pRow1 = new KDSymbolVSMData;
    Adopt(pRow1, "Data 1", 0.6f);
    pRow2 = new KDSymbolVSMData;
    Adopt(pRow2, "Data 2", 0.6f);
    pRow3 = new KDSymbolVSMData;
    Adopt(pRow3, "Data 3", 0.6f);
    RenumberChildren();
}

void KDSymbolVSMDataBox::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pRow1 = new KDSymbolVSMData;
    pRow2 = new KDSymbolVSMData;
    pRow3 = new KDSymbolVSMData;
    Read(reader);
}

void KDSymbolVSMDataBox::ComputeLayout()
{
    if (!LayoutAsked()) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const bool resized = (nFigureStates & kKDFigureStateResized) != 0;
    KDSymbol* rows[3] = {pRow1, pRow2, pRow3};
    float S = 0;
    for (unsigned i = 0; i < 3; ++i) {
        KDSymbol* row = rows[i];
        if (!row) continue;
        if (resized || (i == 0 && (row->nFigureStates & kKDFigureStateResized))) {
            // The text breaks at the box's width, and the row grows to it.
            KDVSMSize(*row, W, row->vHalfSize.y);
            row->LayoutText();
        }
        S += row->vHalfSize.y;
    }
    float y = -H;
    for (KDSymbol* row : rows) {
        if (!row || !(S > 0)) continue;
        const float n = row->vHalfSize.y / S * H;
        KDVSMPlace(*this, *row, y + n);
        KDVSMSize(*row, W, n);
        y += 2 * n;
    }
    nFigureStates |= kKDFigureStateMoved;
}

// --- Processes ---

unsigned KDSymbolVSMProcess::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pTitle, 0x8000, 0x8001};
    roles[1] = {pBody, 0x8010, 0x8011};
    return 2;
}

void KDSymbolVSMProcess::ComputeLayout()
{
    if (!LayoutAsked()) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const bool resized = (nFigureStates & kKDFigureStateResized) != 0;
    float t = 0;
    if (pTitle) {
        if (resized || (pTitle->nFigureStates & kKDFigureStateResized)) {
            KDVSMSize(*pTitle, W, pTitle->vHalfSize.y);
            pTitle->LayoutText();
        }
        t = pTitle->vHalfSize.y;
        KDVSMPlace(*this, *pTitle, t - H);
    }
    if (pBody) {
        const float hb = std::max(H - t, kKDMinHalfSize);
        if (resized || (pBody->nFigureStates & kKDFigureStateResized)) {
            KDVSMSize(*pBody, W, hb);
            pBody->LayoutText();
        }
        KDVSMPlace(*this, *pBody, t);
        KDVSMSize(*pBody, W, hb);
    }
    nFigureStates |= kKDFigureStateMoved;
}

void KDSymbolVSMDedicatedProcess::Init()
{
    KDInstallSolidStroke(*this, 0.7f, kKDVSMBlack);
    nStates |= kKDStateChanged;
    pTitle = new KDSymbolVSMData;
    Adopt(pTitle, "Process", 0.7f);
    pBody = new KDSymbolVSMData;
    Adopt(pBody, "Description", 0.1f);
    RenumberChildren();
}

void KDSymbolVSMDedicatedProcess::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pTitle = new KDSymbolVSMData;
    pBody = new KDSymbolVSMData;
    Read(reader);
}

void KDSymbolVSMSharedProcess::Init()
{
    KDInstallSolidStroke(*this, 0.7f, kKDVSMBlack);
    nStates |= kKDStateChanged;
    pTitle = new KDSymbolVSMData;
    Adopt(pTitle, "Process", 0.7f);
    pBody = new KDSymbolVSMDescrption;
    Adopt(pBody, nullptr, 0.7f);
    RenumberChildren();
}

void KDSymbolVSMSharedProcess::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pTitle = new KDSymbolVSMData;
    pBody = new KDSymbolVSMDescrption;
    Read(reader);
}

// --- Icons ---

static void KDVSMBoxAndLine(LGraphicsPath& path, const Vec2<float>& halfSize, float y)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -h, 2 * w, 2 * h);
    KDPFDOpenLine(path, -w, y * h, w, y * h);
}

void KDVSMDataBoxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDVSMBoxAndLine(path, halfSize, -0.3f);
    KDPFDOpenLine(path, -halfSize.x, 0.3f * halfSize.y, halfSize.x, 0.3f * halfSize.y);
}

void KDVSMDedicatedProcessPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDVSMBoxAndLine(path, halfSize, -0.3f);
}

void KDVSMSharedProcessPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDVSMBoxAndLine(path, halfSize, -0.3f);
    const float w = halfSize.x, h = halfSize.y;
    for (int i = 0; i <= 3; ++i) KDPFDOpenLine(path, -w, (0.1f + 0.3f * float(i)) * h, -(0.6f - 0.2f * float(i)) * w, -0.3f * h);
    for (int i = 0; i <= 4; ++i) KDPFDOpenLine(path, -(0.8f - 0.2f * float(i)) * w, h, (0.2f + 0.2f * float(i)) * w, -0.3f * h);
    for (int i = 0; i <= 3; ++i) KDPFDOpenLine(path, (0.2f + 0.2f * float(i)) * w, h, w, 0.3f * float(i) * h);
}

// --- The catalogue ---

const KDPathKind kKDVSMKinds[kKDVSMKindCount] = {
    KD_PATH_KIND_LATER("Boat Shipment"),
    {"Data Box", 12, 15, KD_ANCHOR_LIST(kKDAnchorSet8), KDRectanglePath, nullptr, 0.4f, 0.5f, KDVSMDataBoxPathMake, 0,
     nullptr, KDFactoryNew<KDSymbolVSMDataBoxFactory>},
    KD_PATH_KIND_LATER("Customer/Supplier"),
    {"Dedicated Process", 18, 12, KD_ANCHOR_LIST(kKDAnchorSet8), KDRectanglePath, nullptr, 0.7f, 0.5f,
     KDVSMDedicatedProcessPathMake, 0, nullptr, KDFactoryNew<KDSymbolVSMDedicatedProcessFactory>},
    {"Shared Process", 18, 12, KD_ANCHOR_LIST(kKDAnchorSet8), KDRectanglePath, nullptr, 0.7f, 0.5f,
     KDVSMSharedProcessPathMake, 0, nullptr, KDFactoryNew<KDSymbolVSMSharedProcessFactory>},
    KD_PATH_KIND_LATER("Work Cell"),
    KD_PATH_KIND_LATER("Inventory Box"),
    KD_PATH_KIND_LATER("Push Arrow"),
    KD_PATH_KIND_LATER("Supermarket"),
    KD_PATH_KIND_LATER("Material Pull"),
    KD_PATH_KIND_LATER("FIFO Lane"),
    KD_PATH_KIND_LATER("Safety Stock"),
    KD_PATH_KIND_LATER("Truck Shipment"),
    KD_PATH_KIND_LATER("Production Control"),
    KD_PATH_KIND_LATER("Other Information"),
    KD_PATH_KIND_LATER("Go See Production"),
    KD_PATH_KIND_LATER("Kaizen Burst"),
    KD_PATH_KIND_LATER("Kanban Post"),
    KD_PATH_KIND_LATER("Load Leveling"),
    KD_PATH_KIND_LATER("Move by Forklift"),
    KD_PATH_KIND_LATER("MRP/ERP"),
    KD_PATH_KIND_LATER("Operator"),
    KD_PATH_KIND_LATER("Quality Problem"),
    KD_PATH_KIND_LATER("Verbal Information"),
    KD_PATH_KIND_LATER("FIFO Sequence"),
    KD_PATH_KIND_LATER("Production Kanban"),
    KD_PATH_KIND_LATER("Withdrawal Kanban"),
    KD_PATH_KIND_LATER("Signal Kanban"),
    KD_PATH_KIND_LATER("Sequence Pull Ball"),
    KD_PATH_KIND_LATER("Rail Shipment"),
    KD_PATH_KIND_LATER("Air Freight"),
    KD_PATH_KIND_LATER("Warehouse"),
    KD_PATH_KIND_LATER("Timeline"),
    KD_PATH_KIND_LATER("Cross-Dock"),
    KD_PATH_KIND_LATER("Orders"),
    KD_PATH_KIND_LATER("Batched Kanban"),
    KD_PATH_KIND_LATER("Control Center"),
    KD_PATH_KIND_LATER("Shipments"),
};

KDSymbolFactory* KDMakeVSMFactory(unsigned index)
{
    return KDPathKindOrPlaceholder(kKDVSMCatalogue, kKDVSMKinds, kKDVSMKindCount, index);
}
