/*
 * Builds and maintains swimlane pools: composite symbols with one header cell and, for each lane,
 * a name cell and a field cell. Init makes a new pool or reads a stored one, and UpdateLanes,
 * SetUniformWidth and RestoreLaneState change sizes and raise state flags. ComputeLayout then
 * turns those flags into final cell sizes, pool size and positions, and returns at once when none
 * is raised. Sizes are half-sizes, and a lane's thickness is the x half-size of its cells, even
 * where the lanes are rows. Removed cells stay allocated in arRemovedLanes, since saved lane
 * states point at them, until FreeRemoved deletes them.
 */
#include "catalogues/symbol_swimlane.h"

#include <algorithm>
#include <cmath>

#include "brush.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gen/darktheme.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "serialize.h"
#include "stroke.h"

// --- Shared by composites with many children ---

template <class T>
static void KDPush(LVector<T>& v, const T& value)
{
    v.SetSize(v.size + 1);
    v[v.size - 1] = value;
}

// Whether the frame values and the stroke width of a record are all finite.
static bool KDChildRecordFinite(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& record)
{
    bool finite = true;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader, record); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        float v = 0;
        // A float that cannot be read is passed over: only a value that was read and is infinite
        // or NaN fails the record.
        if (c.id >= 0x1510 && c.id <= 0x1515) {
            if (c.ReadFloat(v) && !std::isfinite(v)) finite = false;
        } else if (c.id == 0x1300) {
            // The stroke is a container of its own, so its width is found one level further down.
            for (LSDFReaderChunkIterator<LInputStreamBuffer> s(reader, c); s.IsValid(); s.Next())
                if (s.chunk.id == 0x1301 && s.chunk.ReadFloat(v) && !std::isfinite(v)) finite = false;
        }
    }
    return finite;
}

// Returns true once the record has passed the finite check and been handed to KDLoadChildSymbol.
// On false the child has not been touched, so a caller that ignores the result keeps a cell with
// its constructed values.
bool KDLoadFiniteChildSymbol(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& chunk,
                             KDSymbol* child)
{
    // The record is read twice, from a stream of its own: once for its values, then into the child.
    LSizedArray<unsigned char> payload;
    if (!child || !chunk.ReadData(payload)) return false;
    LSizedArray<unsigned char> bytes;
    {
        // The payload is wrapped again in a container chunk of the same id, so that the private
        // reader meets the record as it stood in the source. The block ends the writer and its
        // stream before bytes is read.
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        if (!writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return false;
        writer.StartChunk(chunk.id, kLSDFTypeContainer);
        writer.WriteData(payload.data, payload.size);
        writer.EndChunk(chunk.id);
        if (!writer.IsOk()) return false;
        writer.Close();
    }
    (void)reader;
    // Pass 0 only checks and pass 1 only loads. Each opens a fresh stream, because the check has
    // already walked through the record; doing both in one pass would leave a child half filled
    // when a bad value comes late.
    for (int pass = 0; pass < 2; ++pass) {
        LInputStreamBuffer stream(bytes.data, bytes.size);
        LSDFReader<LInputStreamBuffer> own;
        if (!own.Open(stream, kKDStreamApplicationId)) return false;
        LSDFReaderChunkIterator<LInputStreamBuffer> it(own);
        if (!it.IsValid()) return false;
        if (pass == 0 && !KDChildRecordFinite(own, it.chunk)) return false;
        if (pass == 1) KDLoadChildSymbol(own, it.chunk, child);
    }
    return true;
}

// Slots start as null, which is how Offer and Attach tell a free place from a taken one.
KDCompositeSlots::KDCompositeSlots(uint64_t count)
{
    slots.SetArrayCapacity(count);
    slots.SetSize(count);
    for (uint64_t i = 0; i < count; ++i) slots[i] = nullptr;
}

// Puts a child at its stored index, or among the leftovers when the index is negative, too large
// or already taken. With 5 slots, a header offered at 0 takes slot 0; a name also offered at 0
// becomes a leftover, and so does a field offered at 7. No child is dropped for a bad index.
void KDCompositeSlots::Offer(KDSymbol* child, int64_t index)
{
    if (!child) return;
    for (uint64_t i = 0; i < offered.size; ++i)
        if (offered[i] == child) return;  // each child once
    KDPush(offered, child);
    if (index >= 0 && uint64_t(index) < slots.size && !slots[uint64_t(index)])
        slots[uint64_t(index)] = child;
    else
        KDPush(leftover, child);
}

// Adopts the slots in index order, then the leftovers in the order offered. The renumbering comes
// last, so gaps and clashes in the stored indices do not survive in the parent.
void KDCompositeSlots::Attach(KDSymbol& parent)
{
    for (uint64_t i = 0; i < slots.size; ++i)
        if (slots[i]) KDCompositeAdopt(parent, slots[i], false);
    for (uint64_t i = 0; i < leftover.size; ++i) KDCompositeAdopt(parent, leftover[i], false);
    parent.RenumberChildren();
}

// --- Cells ---

KDSymbolFactory* GetSwimlaneNameFactory()
{
    // Built at the first call and shared by all later ones; the static owns it, so callers must
    // not delete the pointer.
    static KDChildSymbolFactory<KDSymbolSwimlaneName, KDSymbolSwimlaneNameNode> factory("Swimlane Name Field",
                                                                                          kKDSwimlaneCatalogue, 0);
    return &factory;
}

KDSymbolFactory* GetSwimlaneFieldFactory()
{
    static KDChildSymbolFactory<KDSymbolSwimlaneField, KDSymbolSwimlaneFieldNode> factory("Swimlane Field",
                                                                                            kKDSwimlaneCatalogue, 0);
    return &factory;
}

KDSymbolFactory* KDSymbolSwimlaneName::GetFactory() const
{
    return GetSwimlaneNameFactory();
}

KDSymbolFactory* KDSymbolSwimlaneField::GetFactory() const
{
    return GetSwimlaneFieldFactory();
}

// Tests only the middle half of the field's width, at full height. For a half-width of 60 the
// rectangle runs from x = -30 to 30 inside a field from -60 to 60, so the outer quarters are not
// part of the tested path.
bool KDSymbolSwimlaneFieldNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (!s) return false;
    const float w = s->vHalfSize.x, h = s->vHalfSize.y;
    LGraphicsPath middle;
    middle.AddRectangle(-0.5f * w, -h, w, 2 * h);
    return KDPathSymbolOverlapPoint(point, view, s, &middle, &middle, false);
}

// --- Pools ---

static const LGuiColorAlpha kKDSwimlaneBlack(0, 0, 0, 255);
// Colour channels are 8-bit values shifted up by eight bits, while alpha is given as plain 0 to
// 255.
static const LGuiColorAlpha kKDSwimlaneGrey(200 << 8, 200 << 8, 200 << 8, 255);

KDSymbolSwimlanePool::KDSymbolSwimlanePool()
{
    KDPathKindConstruct(kKDSwimlaneKinds[0], *this);
    KDInstallSolidStroke(*this, 0.1f, kKDSwimlaneGrey);
    nSwimlaneRole = 1;
    // The first layout fits the lanes into the pool.
    nFigureStates |= kKDFigureStateResized;
    nStates |= kKDStateChanged;
}

KDSymbolSwimlanePool::~KDSymbolSwimlanePool()
{
    FreeRemoved();
}

// Deletes the retired cells for good. A KDSwimlaneState that still points at one of them must not
// be restored afterwards.
void KDSymbolSwimlanePool::FreeRemoved()
{
    for (uint64_t i = 0; i < arRemovedLanes.size; ++i) {
        KDObject* cell = arRemovedLanes[i];
        // Still linked (removed since the last update pass): unlinked first, so the tree does not
        // free it a second time.
        if (cell->pParent == this) DetachChildren(&cell, 1);
        delete cell;
    }
    arRemovedLanes.SetArrayCapacity(0);
}

KDSymbolFactory* KDSymbolSwimlanePool::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(kKDSwimlaneCatalogue, KindIndex());
}

LRichTextArea* KDSymbolSwimlanePool::CreateLaneText(const char* text)
{
    return KDUMLText(text, 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
}

// A cell with its text (or none) and a thin black outline, at the half-size.
template <class Cell>
static Cell* KDSwimlaneCell(const char* text, float points, float w, float h)
{
    Cell* c = new Cell;
    if (text) {
        c->pText = KDSymbolSwimlanePool::CreateLaneText(text);
        // CreateLaneText already sets 14 points, so only another size is applied, over the whole
        // text.
        if (points != 14) c->pText->SetFontSize(points, 0, LRichTextArea::kEnd);
        c->bTextBoundsStale = true;
    }
    KDInstallSolidStroke(*c, 0.1f, kKDSwimlaneBlack);
    KDCompositeSize(*c, w, h);
    return c;
}

// The header must exist before UpdateLanes, which refuses to work on a pool of rows without one.
// The two lanes are the first ones, so they do not enlarge the pool; the first layout fits them to
// it.
void KDSymbolSwimlanePool::Init()
{
    pHeader = KDSwimlaneCell<KDSymbolSwimlaneName>("Pool", 16, vHalfSize.x, vHalfSize.y);
    KDCompositeAdopt(*this, pHeader, true);
    UpdateLanes(2);
}

// Reads the chunks into loose cells first and attaches them only when the whole set is usable. The
// lane count has to come before the cells: until it is known, name and field records and their
// indices are skipped.
void KDSymbolSwimlanePool::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbolSwimlaneName* header = new KDSymbolSwimlaneName;
    int64_t headerIndex = -1;
    int64_t count = -1;
    bool countValid = true;
    LVector<KDSymbol*> names, fields;
    LVector<int64_t> nameIndex, fieldIndex;
    uint64_t nameRecords = 0, fieldRecords = 0;
    // A lane's cell made when its first chunk comes, never past the stored count.
    auto cell = [&](LVector<KDSymbol*>& cells, uint64_t at, bool name) -> KDSymbol* {
        if (count <= 0 || at >= uint64_t(count)) return nullptr;
        while (cells.size <= at)
            KDPush(cells, name ? static_cast<KDSymbol*>(new KDSymbolSwimlaneName) : new KDSymbolSwimlaneField);
        return cells[at];
    };
    auto index = [&](LVector<int64_t>& indices, LSDFReaderChunk<LInputStreamBuffer>& c) {
        int32_t value = -1;
        // Indices beyond the count are ignored, so the list cannot outgrow the lanes.
        if (count <= 0 || indices.size >= uint64_t(count)) return;
        // An unreadable index is kept as -1 rather than skipped; otherwise the indices of later
        // lanes would move up by one. Offer then sends that cell to the leftovers.
        KDPush(indices, c.ReadInt(value) ? int64_t(value) : int64_t(-1));
    };
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        int32_t value = 0;
        float margin = 0;
        switch (c.id) {
        case 0x9208: {
            const bool read = c.ReadInt(value);
            // A second count, whatever it says, leaves the blob without a trusted one.
            if (count >= 0 || !read || value <= 0) countValid = false;
            // A bad first count is stored as 0, not left at -1, so a later count chunk is still
            // recognised as a second one and no cells are made meanwhile.
            if (count < 0) count = read && value > 0 ? value : 0;
            break;
        }
        case 0x9202:
            if (c.ReadInt(value)) headerIndex = value;
            break;
        case 0x9203:
            // A negative margin would give the header a negative height.
            if (c.ReadFloat(margin) && std::isfinite(margin) && margin >= 0) header->fExtraHeight = margin;
            break;
        case 0x9201:
            (void)KDLoadFiniteChildSymbol(reader, c, header);
            break;
        case 0x9204:
            if (KDSymbol* n = cell(names, nameRecords, true)) {
                // Counted even if the record is then refused. A lane with a non-finite value thus
                // keeps a default cell, and the records after it still reach their own lanes.
                ++nameRecords;
                (void)KDLoadFiniteChildSymbol(reader, c, n);
            }
            break;
        case 0x9206:
            if (KDSymbol* f = cell(fields, fieldRecords, false)) {
                ++fieldRecords;
                (void)KDLoadFiniteChildSymbol(reader, c, f);
            }
            break;
        case 0x9205:
            index(nameIndex, c);
            break;
        case 0x9207:
            index(fieldIndex, c);
            break;
        default:
            break;
        }
    }
    // A count the records cannot fill is not trusted: the pool is built as a new one.
    if (!countValid || count <= 0 || nameRecords < uint64_t(count) || fieldRecords < uint64_t(count)) {
        // Nothing has been adopted yet, so these cells have no other owner and are deleted here
        // before the pool starts afresh.
        for (uint64_t i = 0; i < names.size; ++i) delete names[i];
        for (uint64_t i = 0; i < fields.size; ++i) delete fields[i];
        delete header;
        Init();
        return;
    }
    pHeader = header;
    nLanes = uint64_t(count);
    arLaneNames = names;
    arLaneFields = fields;
    // One slot for the header and two for each lane: 2 lanes need 5. Lanes without a stored index
    // are offered with -1 and end up behind the placed ones.
    KDCompositeSlots slots(2 * nLanes + 1);
    slots.Offer(header, headerIndex);
    for (uint64_t i = 0; i < nLanes; ++i) {
        slots.Offer(names[i], i < nameIndex.size ? nameIndex[i] : -1);
        slots.Offer(fields[i], i < fieldIndex.size ? fieldIndex[i] : -1);
    }
    slots.Attach(*this);
}

// Writes the count first because the reader makes no cell without it. Records carry no lane
// number: the n-th name, field and index of each kind belong to lane n, so the lanes must be
// written in order.
void KDSymbolSwimlanePool::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    writer.WriteInt(0x9208, int32_t(nLanes));
    if (pHeader) {
        writer.WriteInt(0x9202, pHeader->nSiblingIndex);
        writer.WriteFloat(0x9203, pHeader->fExtraHeight);
        KDSaveChildSymbol(writer, pHeader, 0x9201);
    }
    for (uint64_t i = 0; i < nLanes && i < arLaneNames.size && i < arLaneFields.size; ++i) {
        writer.WriteInt(0x9205, arLaneNames[i]->nSiblingIndex);
        writer.WriteInt(0x9207, arLaneFields[i]->nSiblingIndex);
        KDSaveChildSymbol(writer, arLaneNames[i], 0x9204);
        KDSaveChildSymbol(writer, arLaneFields[i], 0x9206);
    }
}

// Takes a cell out of use without freeing it, so that an undo can bring it back. The list holds
// each cell once; a second entry would make FreeRemoved delete it twice.
void KDSymbolSwimlanePool::Retire(KDSymbol* cell)
{
    if (!cell) return;
    cell->nStates |= kKDStateDeleted;
    for (uint64_t i = 0; i < arRemovedLanes.size; ++i)
        if (arRemovedLanes[i] == cell) return;
    KDPush(arRemovedLanes, cell);
}

// Reverses Retire. The cell must leave arRemovedLanes, or FreeRemoved would delete a lane that is
// in use again.
void KDSymbolSwimlanePool::Reclaim(KDSymbol* cell)
{
    if (!cell) return;
    for (uint64_t i = 0; i < arRemovedLanes.size; ++i) {
        if (arRemovedLanes[i] != cell) continue;
        // The last entry fills the gap; the order of this list carries no meaning.
        arRemovedLanes[i] = arRemovedLanes[arRemovedLanes.size - 1];
        arRemovedLanes.SetSize(arRemovedLanes.size - 1);
        break;
    }
    cell->nStates &= ~uint32_t(kKDStateDeleted);
    // A cell retired but not yet unlinked still has its parent and must not be adopted a second
    // time.
    if (!cell->pParent) KDCompositeAdopt(*this, cell, true);
    cell->nStates |= kKDStateChanged;
}

// Changes the number of lanes at the end of the pool, keeping the width of those that stay. From
// half-width 130 with lanes of 65 and 65, a third lane copies 65 and the pool grows to 195; going
// down to one lane shrinks it to 65. Pool and lanes change by the same amount, so the next layout
// has no difference to share out. A count of 0 or the present count does nothing.
void KDSymbolSwimlanePool::UpdateLanes(unsigned long count)
{
    if (uint32_t(count) == 0 || uint32_t(count) == uint32_t(nLanes)) return;
    count = uint32_t(count);
    // Kind 2 stacks its lanes down the page, so lane thickness adds up along the pool's height
    // instead of its width.
    const bool horizontalRows = KindIndex() == 2;
    if (horizontalRows && !pHeader) return;
    float removed = 0;
    for (uint64_t i = count; i < nLanes && i < arLaneFields.size; ++i) {
        Retire(arLaneNames[i]);
        Retire(arLaneFields[i]);
        removed += arLaneFields[i]->vHalfSize.x;
    }
    float& along = horizontalRows ? vHalfSize.y : vHalfSize.x;
    if (count < nLanes) along = std::max(along - removed, kKDMinHalfSize);
    // Taken before the arrays are cut: it tells lanes added to a filled pool from the first ones
    // of a new pool.
    const uint64_t had = std::min<uint64_t>(nLanes, std::min(arLaneNames.size, arLaneFields.size));
    arLaneNames.SetSize(std::min<uint64_t>(had, count));
    arLaneFields.SetSize(std::min<uint64_t>(had, count));
    arLaneNames.SetArrayCapacity(count);
    arLaneFields.SetArrayCapacity(count);
    for (uint64_t i = arLaneNames.size; i < count; ++i) {
        const float d = i == 0 ? FirstLaneWidth() : arLaneNames[i - 1]->vHalfSize.x;
        const float h = horizontalRows ? 130 : vHalfSize.y;
        KDSymbol* name = KDSwimlaneCell<KDSymbolSwimlaneName>("Lane", 14, d, h);
        KDSymbol* field = KDSwimlaneCell<KDSymbolSwimlaneField>(nullptr, 14, d, h);
        KDCompositeAdopt(*this, name, true);
        KDCompositeAdopt(*this, field, true);
        KDPush(arLaneNames, name);
        KDPush(arLaneFields, field);
        // Only lanes added to existing ones enlarge the pool; the first set has to fit the size it
        // already has.
        if (had > 0) along += d;
    }
    RenumberChildren();
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateResized;
    nLanes = count;
}

void KDSymbolSwimlaneHorizontal2::UpdateLanes(unsigned long count)
{
    KDSymbolSwimlanePool::UpdateLanes(count);
}

// Gives all lanes the mean thickness. In a pool of rows the header takes part of the height, so a
// half-height of 90 with a header of 10 and two lanes gives (90 - 10) / 2 = 40 each. Cell heights
// stay as they are.
void KDSymbolSwimlanePool::SetUniformWidth()
{
    if (nLanes == 0 || arLaneNames.size < nLanes || arLaneFields.size < nLanes) return;
    const float headerH = pHeader ? pHeader->vHalfSize.y : 0;
    const float u = (KindIndex() == 2 ? vHalfSize.y - headerH : vHalfSize.x) / float(nLanes);
    for (uint64_t i = 0; i < nLanes; ++i) {
        for (KDSymbol* cell : {arLaneNames[i], arLaneFields[i]}) {
            KDCompositeSize(*cell, u, cell->vHalfSize.y);
            cell->nStates |= kKDStateChanged;
        }
    }
}

void KDSymbolSwimlaneHorizontal2::SetUniformWidth()
{
    KDSymbolSwimlanePool::SetUniformWidth();
}

// A change to any single cell is enough, because a taller name or a wider field moves its
// neighbours and can resize the pool.
bool KDSymbolSwimlanePool::LayoutAsked() const
{
    if ((nStates & kKDStateChanged) || nFigureStates) return true;
    if (pHeader && (pHeader->nStates & kKDStateChanged)) return true;
    for (uint64_t i = 0; i < arLaneNames.size; ++i)
        if (arLaneNames[i]->nStates & kKDStateChanged) return true;
    for (uint64_t i = 0; i < arLaneFields.size; ++i)
        if (arLaneFields[i]->nStates & kKDStateChanged) return true;
    return false;
}

// A cell resized (as a layout sets it), then its text laid out so its height fits the text.
static void KDSwimlaneFit(KDSymbol& cell, float w)
{
    // Starts from the minimum height, so a cell that was taller before can become lower again.
    KDCompositeSize(cell, w, kKDMinHalfSize);
    cell.LayoutText();
}

// The cell's half-height set directly, its text measured again.
static void KDSwimlaneHeight(KDSymbol& cell, float h)
{
    cell.vHalfSize.y = std::max(h, kKDMinHalfSize);
    cell.bTextBoundsStale = true;
}

// A child centred at (x, y) of the pool's frame, with a rotation of its own when that is a unit one.
static void KDSwimlanePlace(const KDSymbol& pool, KDSymbol& cell, float x, float y, const Rot2<float>& rotation)
{
    // Turns the offset by the pool's rotation before adding it to the pool's centre. With c = 0
    // and s = -1, the offset (10, 0) becomes (0, -10).
    const float c = pool.rRotation.c, s = pool.rRotation.s;
    if (cell.SetRotation(rotation)) cell.nFigureStates |= kKDFigureStateRotated;
    cell.vPosition = pool.vPosition + Vec2<float>(c * x - s * y, s * x + c * y);
    cell.nStates |= kKDStateChanged;
    cell.nFigureStates |= kKDFigureStateMoved;
}

// Records the sizes before the layout and prepares the values both layouts share. If the pool was
// dragged from half-width 130 to 150 with lanes of 65 and 65, delta is (150 - 130) / 2 = 10 and
// each lane becomes 75. D and delta are used only when the pool itself was resized.
KDSymbolSwimlanePool::LayoutStart KDSymbolSwimlanePool::BeginLayout(bool rows)
{
    LayoutStart l;
    // The smallest of the three, so a lane missing one of its cells is never indexed.
    l.n = std::min<uint64_t>(nLanes, std::min(arLaneNames.size, arLaneFields.size));
    l.W = vHalfSize.x;
    l.H = vHalfSize.y;
    l.resized = (nFigureStates & kKDFigureStateResized) != 0;
    const bool headerFitted = pHeader && (l.resized || (pHeader->nFigureStates & kKDFigureStateResized));
    if (headerFitted) KDSwimlaneFit(*pHeader, l.W);
    l.D = headerFitted ? l.H - pHeader->vHalfSize.y : l.H;
    // The pool's change of width (of height for rows) shared equally by the lanes.
    float S = 0;
    for (uint64_t i = 0; i < l.n; ++i) S += arLaneFields[i]->vHalfSize.x;
    l.delta = l.n ? ((rows ? l.D : l.W) - S) / float(l.n) : 0;
    for (uint64_t i = 0; i < l.n; ++i) {
        KDSymbol& name = *arLaneNames[i];
        if (l.resized) KDSwimlaneFit(name, name.vHalfSize.x + l.delta);
        // The highest name sets the height of them all; EndLayout applies it once the maximum is
        // final.
        l.mh = std::max(l.mh, name.vHalfSize.y);
    }
    return l;
}

// Settles one lane's size. A resize of the pool goes first: the field then takes its share of
// delta and the given length, and a drag of the field itself is considered only when the pool kept
// its size.
void KDSymbolSwimlanePool::LayLane(LayoutStart& l, uint64_t i, float length, int opposite)
{
    KDSymbol& name = *arLaneNames[i];
    KDSymbol& field = *arLaneFields[i];
    if (l.resized) {
        KDCompositeSize(field, field.vHalfSize.x + l.delta, length);
        // A text of the field breaks at its new width now, not only when next painted.
        if (field.pText) field.LayoutText();
    } else if (field.nFigureStates & kKDFigureStateResized) {
        // The user dragged a side handle of the field: its name follows, the pool moves so the
        // far edge stays.
        l.g = field.vHalfSize.x - name.vHalfSize.x;
        // The sign tells which edge was dragged. A field widened from 65 to 75 gives g = 10, or
        // -10 when the opposite handle was used, and the caller moves the pool's centre by it.
        if (field.nHandleState == opposite) l.g = -l.g;
        KDCompositeSize(name, field.vHalfSize.x, name.vHalfSize.y);
        name.LayoutText();
        l.mh = std::max(l.mh, name.vHalfSize.y);
    }
}

// Closes the sizing and returns the header's half-height, from which the callers place the cells.
// The pool's final width must be set before the call, since the header's text breaks at that
// width.
float KDSymbolSwimlanePool::EndLayout(const LayoutStart& l, float laneHeight)
{
    if (pHeader) KDSwimlaneFit(*pHeader, vHalfSize.x);
    for (uint64_t i = 0; i < l.n; ++i) KDSwimlaneHeight(*arLaneNames[i], l.mh);
    // The header as it stands now: a new width may have broken its text differently.
    const float top = pHeader ? pHeader->vHalfSize.y : 0;
    vHalfSize.y = std::max(top + laneHeight, kKDMinHalfSize);
    bTextBoundsStale = true;
    // The pool's own text was laid out for its size before this layout.
    if (pText && (l.resized || vHalfSize.x != l.W || vHalfSize.y != l.H)) LayoutText();
    return top;
}

// Lays lanes side by side: sizes first, then the pool's size and centre, then the cells, whose
// positions depend on both. The pool's width is always recomputed as the sum of its fields, so a
// lane's change carries over to the pool.
void KDSymbolSwimlanePool::ComputeLayout()
{
    if (!LayoutAsked()) return;
    LayoutStart l = BeginLayout(false);
    float fh = 0, width = 0;
    for (uint64_t i = 0; i < l.n; ++i) {
        LayLane(l, i, l.D - l.mh, OppositeHandle());
        fh = std::max(fh, arLaneFields[i]->vHalfSize.y);
        width += arLaneFields[i]->vHalfSize.x;
    }
    if (l.n) vHalfSize.x = std::max(width, kKDMinHalfSize);
    const float top = EndLayout(l, l.n ? l.mh + fh : 0);
    // The top edge stays where it was.
    const float grown = vHalfSize.y - l.H;
    vPosition = vPosition + Vec2<float>(-rRotation.s * grown, rRotation.c * grown);
    // The pool's half-width has grown by the dragged amount, so an equal shift of the centre holds
    // the far edge. From 130 to 140 with g = 10, the left edge stays at 10 - 140 = -130.
    if (DragAlongY())
        vPosition.y += l.g;
    else
        vPosition.x += l.g;
    const float ph = vHalfSize.y;
    if (pHeader) KDSwimlanePlace(*this, *pHeader, 0, top - ph, rRotation);
    float x = -vHalfSize.x;
    // The header's lower edge in the pool's frame. With half-heights 90 for the pool, 10 for the
    // header, 8 for a name and 72 for a field, the header is centred at -80, y is -70, the name
    // lies at -62 and the field at 18, ending at 90.
    const float y = 2 * top - ph;
    for (uint64_t i = 0; i < l.n; ++i) {
        KDSymbol& name = *arLaneNames[i];
        KDSymbol& field = *arLaneFields[i];
        const float nw = name.vHalfSize.x, nh = name.vHalfSize.y;
        KDSwimlanePlace(*this, name, x + nw, y + nh, rRotation);
        KDSwimlanePlace(*this, field, x + nw, y + 2 * nh + field.vHalfSize.y, rRotation);
        x += 2 * field.vHalfSize.x;
    }
    nFigureStates |= kKDFigureStateMoved;
}

// Lays the lanes as rows under the header. The cells are turned, so their x half-size counts as
// row height and their y half-size as length along the pool; hence fields and names add up to the
// pool's width here.
void KDSymbolSwimlaneHorizontal2::ComputeLayout()
{
    if (!LayoutAsked()) return;
    LayoutStart l = BeginLayout(true);
    float fieldLength = 0, rows = 0;
    for (uint64_t i = 0; i < l.n; ++i) {
        LayLane(l, i, l.W - l.mh, OppositeHandle());
        fieldLength = arLaneFields[i]->vHalfSize.y;
        rows += arLaneFields[i]->vHalfSize.x;
    }
    if (l.n) vHalfSize.x = std::max(fieldLength + l.mh, kKDMinHalfSize);
    const float top = EndLayout(l, rows);
    vPosition.y += l.g;
    const float ph = vHalfSize.y;
    if (pHeader) KDSwimlanePlace(*this, *pHeader, 0, top - ph, rRotation);
    // The cells stand a further quarter turn from the pool: its angle less 90 degrees.
    const Rot2<float> lane(rRotation.s, -rRotation.c);
    const float x = -vHalfSize.x;
    float y = 2 * top - ph;
    for (uint64_t i = 0; i < l.n; ++i) {
        KDSymbol& name = *arLaneNames[i];
        KDSymbol& field = *arLaneFields[i];
        // Half the row's thickness is added before placing and half after, which puts y on the
        // row's middle. With a pool of 90, a header of 10 and two rows of 40, y starts at -70, the
        // rows are centred at -30 and 50, and the last ends at 90.
        y += name.vHalfSize.x;
        const float nh = name.vHalfSize.y;
        KDSwimlanePlace(*this, name, x + nh, y, lane);
        KDSwimlanePlace(*this, field, x + 2 * nh + field.vHalfSize.y, y, lane);
        y += field.vHalfSize.x;
    }
    nFigureStates |= kKDFigureStateMoved;
}

// --- Undo of the lane actions ---

bool KDSymbolSwimlanePool::SaveLaneState(KDSwimlaneState& state) const
{
    const uint64_t n = std::min<uint64_t>(nLanes, std::min(arLaneNames.size, arLaneFields.size));
    state.position = vPosition;
    state.halfSize = vHalfSize;
    state.names.SetArrayCapacity(n);
    state.fields.SetArrayCapacity(n);
    state.nameSizes.SetArrayCapacity(n);
    state.fieldSizes.SetArrayCapacity(n);
    state.names.SetSize(n);
    state.fields.SetSize(n);
    state.nameSizes.SetSize(n);
    state.fieldSizes.SetSize(n);
    for (uint64_t i = 0; i < n; ++i) {
        state.names[i] = arLaneNames[i];
        state.fields[i] = arLaneFields[i];
        state.nameSizes[i] = arLaneNames[i]->vHalfSize;
        state.fieldSizes[i] = arLaneFields[i]->vHalfSize;
    }
    return true;
}

// Brings back the saved set of lanes. Undoing an added lane retires its two cells; undoing a
// removal reclaims them. A state without lanes is ignored, as a pool is not left empty.
void KDSymbolSwimlanePool::RestoreLaneState(const KDSwimlaneState& state)
{
    const uint64_t n = std::min(state.names.size, state.fields.size);
    if (n == 0) return;
    auto kept = [&state](const KDSymbol* cell) {
        for (uint64_t i = 0; i < state.names.size; ++i)
            if (state.names[i] == cell) return true;
        for (uint64_t i = 0; i < state.fields.size; ++i)
            if (state.fields[i] == cell) return true;
        return false;
    };
    // Done before the arrays are overwritten, since afterwards nothing here would name the cells
    // that have to go.
    for (uint64_t i = 0; i < arLaneNames.size; ++i)
        if (!kept(arLaneNames[i])) Retire(arLaneNames[i]);
    for (uint64_t i = 0; i < arLaneFields.size; ++i)
        if (!kept(arLaneFields[i])) Retire(arLaneFields[i]);
    arLaneNames.SetArrayCapacity(n);
    arLaneFields.SetArrayCapacity(n);
    arLaneNames.SetSize(n);
    arLaneFields.SetSize(n);
    for (uint64_t i = 0; i < n; ++i) {
        arLaneNames[i] = state.names[i];
        arLaneFields[i] = state.fields[i];
        Reclaim(state.names[i]);
        Reclaim(state.fields[i]);
        KDCompositeSize(*state.names[i], state.nameSizes[i].x, state.nameSizes[i].y);
        KDCompositeSize(*state.fields[i], state.fieldSizes[i].x, state.fieldSizes[i].y);
    }
    nLanes = n;
    vPosition = state.position;
    SetHalfSize(state.halfSize);
    RenumberChildren();
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateResized | kKDFigureStateMoved;
}

// --- Horizontal Pool ---

KDSymbolSwimlaneHorizontal::KDSymbolSwimlaneHorizontal()
{
    // The base constructor used row 0, which is 130 by 90. This pool is stored as 90 by 130 and
    // becomes 130 by 90 on the page through the quarter turn in Init.
    vHalfSize = Vec2<float>(kKDSwimlaneKinds[1].w, kKDSwimlaneKinds[1].h);
}

// Rows come from turning a whole vertical pool, so the base layout serves unchanged and the
// header, at the top of the pool's frame, ends up on the left of the page.
void KDSymbolSwimlaneHorizontal::Init()
{
    // A quarter turn anticlockwise on the page: the angle less 90 degrees.
    (void)SetRotation(Rot2<float>(rRotation.s, -rRotation.c));
    KDSymbolSwimlanePool::Init();
}

// --- Icons ---

void KDDrawSwimlaneIcon(unsigned index, LPaintContext& context, float W, float H)
{
    const LGuiColorAlpha colour = LDarkThemeIsEnabledGlobal() ? LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255)
                                                              : LGuiColorAlpha(100 << 8, 130 << 8, 0xFF00, 255);
    const LGuiSolidBrush brush(colour);
    struct Line {
        float x0, y0, x1, y1;
    };
    LBoundingBox2T<float> frame;
    Line lines[3];
    // Each branch must fill all three lines, as they are drawn unconditionally; an index above 1
    // gets the last drawing. At 100 by 100, index 0 has a frame from x = 10 to 80, header and name
    // lines at y = 20 and 30, and a lane divider at x = 45.
    if (index == 0) {
        frame = LBoundingBox2T<float>(0.1f * W, 0.1f * H, 0.8f * W, 0.9f * H);
        lines[0] = {0.1f * W, 0.2f * H, 0.8f * W, 0.2f * H};
        lines[1] = {0.1f * W, 0.3f * H, 0.8f * W, 0.3f * H};
        lines[2] = {0.45f * W, 0.2f * H, 0.45f * W, 0.9f * H};
    } else if (index == 1) {
        frame = LBoundingBox2T<float>(0.1f * W, 0.2f * H, 0.9f * W, 0.8f * H);
        lines[0] = {0.3f * H, 0.5f * H, 0.9f * W, 0.5f * H};
        lines[1] = {0.2f * H, 0.2f * H, 0.2f * H, 0.8f * H};
        lines[2] = {0.3f * H, 0.2f * H, 0.3f * H, 0.8f * H};
    } else {
        frame = LBoundingBox2T<float>(0.1f * W, 0.2f * H, 0.9f * W, 0.8f * H);
        lines[0] = {0.1f * W, 0.55f * H, 0.9f * W, 0.55f * H};
        lines[1] = {0.1f * W, 0.325f * H, 0.9f * W, 0.325f * H};
        lines[2] = {0.2f * H, 0.325f * H, 0.2f * H, 0.8f * H};
    }
    LPaintSurface::DrawRectangle(context, frame, brush, 2, nullptr);
    for (const Line& l : lines) LPaintSurface::DrawLine(context, l.x0, l.y0, l.x1, l.y1, brush, 1, nullptr);
}

// --- The catalogue ---

const KDPathKind kKDSwimlaneKinds[kKDSwimlaneKindCount] = {
    {"Vertical Pool", 130, 90, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolSwimlaneFactory>},
    {"Horizontal Pool", 90, 130, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolSwimlaneHorizontalFactory>},
    {"Horizontal Pool 2", 130, 90, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolSwimlaneHorizontal2Factory>},
};

// The index is the row in kKDSwimlaneKinds. The order of the rows matters beyond this call: the
// constructors read rows 0 and 1 by number, and the lane code takes kind 2 for the pool of rows.
KDSymbolFactory* KDMakeSwimlaneFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDSwimlaneKinds, kKDSwimlaneKindCount, index);
}
