/*
 * Turns a document's settings, objects, brushes, strokes, texts and images into containers of
 * numbered chunks and back. KDWriteObject and KDReadObject are the centre: they pick the routine
 * for the object's kind and add fill, stroke, text and id around it. KDBuildGlobalIdArray has to
 * run over the objects before they are written, because connectors refer to other objects by the
 * numbers KDLookupId finds there. A reader cannot resolve those numbers while objects are still
 * arriving, so it leaves them in the load context, if one is set. Symbols and groups also carry a
 * nested stream in a blob; a group's holds whole objects, so reading and writing recurse through
 * it.
 */
#include "serialize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "imagesymbol.h"
#include "llib/graphics/codec_png.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gui/richtextarea.h"
#include "llib/gen/variant.h"
#include "llib/gui/font.h"
#include "llib/gui/rtf.h"
#include "serialize_internal.h"
#include "stroke.h"
#include "symbol_helper.h"
#include "symbollib.h"
#include "textsymbol.h"

namespace {

// Feature variants of the schema: their chunks are written and read only while they are on.
// Asking the settings store costs microseconds, so a scope keeps the answers.
thread_local int gVariantScopes = 0;
// This and gOnePagePdf mean something only while gVariantScopes is above 0; the outermost
// KDFileVariantScope on the thread fills them.
thread_local bool gAddAnchors = false;
thread_local bool gOnePagePdf = false;

bool AskAddAnchors()
{
    return LSVariantApp("VELLUMGRAPHAddanchorson", "VELLUMGRAPHAddanchorsoff");
}

bool AskOnePagePdf()
{
    return LSVariantApp("VELLUMGRAPHOnepagepdfon", "VELLUMGRAPHOnepagepdfoff");
}

// With a scope open the answer stays the same from the first chunk to the last, even if the
// setting changes meanwhile. Without one every call asks the store, and KDWriteFigure alone asks
// once per figure.
bool AddAnchorsVariant()
{
    return gVariantScopes > 0 ? gAddAnchors : AskAddAnchors();
}

bool OnePagePdfVariant()
{
    return gVariantScopes > 0 ? gOnePagePdf : AskOnePagePdf();
}

// Where the readers leave ids they cannot resolve yet. Not owned; while it is null those ids are
// dropped and the objects are still built.
thread_local KDLoadContext* gLoadContext = nullptr;
// Groups being read on this thread right now. ReadFigureKind compares it with kKDMaxGroupDepth,
// which bounds the recursion through nested groups.
thread_local int gGroupDepth = 0;
// The nested reader of the group being read and its stream: blobs inside it are read in place.
thread_local const LSDFReader<LInputStreamBuffer>* gNestedReader = nullptr;
// Set and restored together with gNestedReader; ViewBlob points into this stream's bytes only for
// a chunk of exactly that reader.
thread_local const LInputStreamBuffer* gNestedStream = nullptr;

// The payload of a blob chunk: in place when the reader is a group's nested reader, else copied.
template <class S>
bool ViewBlob(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, LSizedArray<unsigned char>& copy,
              const unsigned char*& data, uint64_t& size)
{
    // Only a buffer stream has its bytes in memory to point into; for a file stream this part is
    // not compiled and the payload is copied.
    if constexpr (std::is_same_v<S, LInputStreamBuffer>) {
        // The start is compared first so that the unsigned subtraction cannot wrap. In a stream of
        // 100 bytes, a payload at 90 with length 20 fails, as 20 is more than the 10 left, and
        // goes to the copying path. The last condition asks that none of the payload has been read
        // yet.
        if (&reader == gNestedReader && gNestedStream && chunk.payloadStart <= gNestedStream->length &&
            chunk.length <= gNestedStream->length - chunk.payloadStart && chunk.GetRemaining() == chunk.length) {
            // The pointer is good only while the enclosing blob lives. The outer ReadFigureKind
            // holds that blob, or a view into one held further out, until its group's Init has
            // returned.
            data = gNestedStream->start + chunk.payloadStart;
            size = chunk.length;
            chunk.Skip();
            // An empty payload counts as no blob, here as on the copying path.
            return size > 0;
        }
    }
    if (!chunk.ReadData(copy)) return false;
    data = copy.data;
    size = copy.size;
    return size > 0;
}

// Packs a colour as red, green, blue, alpha from the top byte down, keeping the upper byte of each
// 16-bit channel. Red 0xFFFF, green 0x8000, blue 0 and alpha 255 give 0xFF8000FF, which is
// negative as an int32_t whenever red's byte is 0x80 or more.
int32_t ColourToInt(const LGuiColorAlpha& c)
{
    const uint32_t v = (uint32_t(c.red >> 8) << 24) | (uint32_t(c.green >> 8) << 16) | (uint32_t(c.blue >> 8) << 8) |
                       uint32_t(c.alpha);
    return int32_t(v);
}

// The byte goes back into the upper half of the channel and the lower half becomes 0, so 0xFFFF
// returns as 0xFF00. ColourToInt drops that half anyway, so saving again writes the same number.
LGuiColorAlpha IntToColour(int32_t value)
{
    const uint32_t v = uint32_t(value);
    return LGuiColorAlpha(uint16_t(((v >> 24) & 0xFF) << 8), uint16_t(((v >> 16) & 0xFF) << 8),
                          uint16_t(((v >> 8) & 0xFF) << 8), uint8_t(v & 0xFF));
}

// Orders by object address. The sort of the id table and the search in it must both use this
// order. It compares instead of subtracting because the difference of two addresses need not fit
// an int.
int CompareReference(const void* a, const void* b)
{
    const auto x = reinterpret_cast<uintptr_t>(static_cast<const KDReference*>(a)->object);
    const auto y = reinterpret_cast<uintptr_t>(static_cast<const KDReference*>(b)->object);
    return x < y ? -1 : (x == y ? 0 : 1);
}

// Nested stream of a symbol or group, written into a byte array and stored as blob 0x1523.
template <class S, class Fill>
void WriteNested(LSDFWriter<S>& writer, Fill fill)
{
    // The nested stream is built in memory first, so that a failure on the way leaves nothing of
    // it in the outer writer.
    LSizedArray<unsigned char> bytes;
    LOutputStreamByteArray stream(bytes);
    LSDFWriter<LOutputStreamByteArray> nested;
    if (!nested.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return;  // nothing rather than half a stream
    fill(nested);
    const bool ok = nested.IsOk();
    nested.Close();
    // Without the blob a symbol is read back through the factory's CreateSymbol() without data,
    // while a group is not read back at all: ReadFigureKind answers null.
    if (ok) writer.WriteBlob(0x1523, bytes.data, bytes.size);
}

// This helper and the two after it read into a local first, so a chunk that fails to read leaves
// the caller's default or earlier value standing.
template <class S>
void ReadFloat(LSDFReaderChunk<S>& chunk, float& target)
{
    float v;
    if (chunk.ReadFloat(v)) target = v;
}
template <class S>
void ReadInt(LSDFReaderChunk<S>& chunk, int32_t& target)
{
    int32_t v;
    if (chunk.ReadInt(v)) target = v;
}
template <class S>
void ReadBool(LSDFReaderChunk<S>& chunk, bool& target)
{
    bool v;
    if (chunk.ReadBool(v)) target = v;
}

// A stored original half-size: never below the smallest half-size, 1 where it is no number.
float OriginalHalf(float v)
{
    // For example -5 and 0 become 0.1, 12 stays 12, and NaN or an infinity becomes 1. The finite
    // test comes first because std::max gives no useful order with NaN.
    return std::isfinite(v) ? std::max(v, 0.1f) : 1.0f;
}

// The fields shared by symbols, texts, images, vector images and groups. They are collected while
// the chunks arrive, in whatever order, since the figure itself can be created only after the
// loop; Apply then hands them over. A missing chunk leaves the default: at the origin, half-size
// 0, unrotated (c 1, s 0), not locked.
struct FigureFields {
    float x = 0, y = 0, hw = 0, hh = 0, c = 1, s = 0;
    bool locked = false;
    // The added-anchors variant's original half-size, which every figure stores.
    const bool addAnchors = AddAnchorsVariant();
    // Read and applied only with addAnchors on; a file without these chunks leaves both at 1.
    float originalHW = 1, originalHH = 1;

    // True when the chunk was a figure field.
    template <class S>
    bool Read(LSDFReaderChunk<S>& chunk)
    {
        // The callers offer each chunk here first and look at it themselves only on false. A field
        // whose value fails to read still counts as taken.
        switch (chunk.id) {
        case 0x1510: ReadFloat(chunk, x); return true;
        case 0x1511: ReadFloat(chunk, y); return true;
        case 0x1512: ReadFloat(chunk, hw); return true;
        case 0x1513: ReadFloat(chunk, hh); return true;
        case 0x1514: ReadFloat(chunk, c); return true;
        case 0x1515: ReadFloat(chunk, s); return true;
        case 0x1502: ReadBool(chunk, locked); return true;
        case 0x2405:
            // With the variant off the chunk is handed back, and as the callers have no case for
            // it either, it is ignored.
            if (!addAnchors) return false;
            ReadFloat(chunk, originalHW);
            return true;
        case 0x2406:
            if (!addAnchors) return false;
            ReadFloat(chunk, originalHH);
            return true;
        default: return false;
        }
    }

    // Numbers that are not finite become 0 before they reach the figure. Call it on a figure just
    // created: it replaces position, half-size, rotation and lock whether or not the file held
    // them.
    void Apply(KDFigure* figure) const
    {
        figure->vPosition = Vec2<float>(std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0);
        figure->SetHalfSize(Vec2<float>(std::isfinite(hw) ? hw : 0, std::isfinite(hh) ? hh : 0));
        (void)figure->SetRotation(Rot2<float>(c, s));
        figure->bLocked = locked;
        // With the variant off the figure keeps the original half-size it was created with.
        if (addAnchors) figure->vOriginalHalfSize = Vec2<float>(OriginalHalf(originalHW), OriginalHalf(originalHH));
        // Position, rotation and size have all just been replaced, so every one of them is flagged
        // for whatever follows these states.
        figure->nStates |= kKDStateChanged;
        figure->nFigureStates |= kKDFigureStateMoved | kKDFigureStateRotated | kKDFigureStateResized;
    }
};

// An anchor as stored. Its index, not its place in the list, names the slot it belongs to; a
// record without an index chunk claims slot 0.
struct AnchorRecord {
    float x = 0, y = 0;
    int32_t mask = 0;
    int32_t index = 0;
};

// Room for the records a list chunk holds, each written in recordBytes: one block for the list
// rather than one at each doubling, never more than the data left could hold.
template <class S, class T>
void ReserveRecords(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, uint64_t recordBytes, LVector<T>& list)
{
    // The comparison guards the unsigned subtraction: at or past the end of the data there is room
    // for nothing.
    const uint64_t data = reader.GetDataEnd() > reader.GetPosition() ? reader.GetDataEnd() - reader.GetPosition() : 0;
    // The chunk's own length is not relied on alone. If it claims 4000000 bytes while 1000 are
    // left and a record takes 50, room is made for 20 more entries, not 80000.
    const uint64_t room = list.size + std::min(chunk.GetRemaining(), data) / recordBytes;
    // Only capacity changes here; the size still grows with each record the caller really finds.
    if (list.capacity < room) list.SetArrayCapacity(room);
}

// A record of n fields of four bytes, each a chunk of its own, in a container.
constexpr uint64_t RecordBytes(uint64_t n)
{
    // The record's own header plus a header and four bytes for each field: RecordBytes(2) is three
    // headers and 8 bytes, RecordBytes(4) five headers and 16.
    return kLSDFChunkHeaderSize + n * (kLSDFChunkHeaderSize + 4);
}

// Serves both anchor lists, because the field ids are counted from the list's own id: 0x2300 has
// its fields at 0x2301 to 0x2304, 0x2400 at 0x2401 to 0x2404. Records are appended in file order
// and not yet placed by index; ApplyAnchors or ApplyOriginalAnchors does that.
template <class S>
void ReadAnchors(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, LVector<AnchorRecord>& records)
{
    ReserveRecords(reader, chunk, RecordBytes(4), records);
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        // A record has the same id as the list around it, so other ids are passed over.
        // WriteAnchorList writes exactly this nesting.
        if (it.chunk.id != chunk.id) continue;
        AnchorRecord record;
        const uint16_t base = chunk.id;
        for (LSDFReaderChunkIterator<S> f(reader, it.chunk); f.IsValid(); f.Next()) {
            if (f.chunk.id == base + 1) ReadFloat(f.chunk, record.x);
            else if (f.chunk.id == base + 2) ReadFloat(f.chunk, record.y);
            else if (f.chunk.id == base + 3) ReadInt(f.chunk, record.mask);
            else if (f.chunk.id == base + 4) ReadInt(f.chunk, record.index);
        }
        // Added even when some or all of its fields were missing, so the number of records, which
        // later sets the anchor count, equals the containers found.
        records.SetSize(records.size + 1);
        records[records.size - 1] = record;
    }
}

// Resizes the anchors to the records read and places each record by its index.
void ApplyAnchors(KDSymbol* symbol, const LVector<AnchorRecord>& records, bool reset = true)
{
    // No records means the list was missing or empty, and the symbol keeps the anchors it was
    // created with instead of losing them.
    if (records.size == 0) return;
    symbol->arAnchors.SetSize(records.size);
    if (reset)
        for (uint64_t i = 0; i < records.size; ++i) symbol->arAnchors[i] = KDAnchor();
    // With three records of index 0, 2 and 7, slots 0 and 2 are filled and 7 is skipped as past
    // the end. Slot 1 stays a default anchor, or with reset false whatever the resized array holds
    // there. If two records name one slot, the later one wins.
    for (uint64_t i = 0; i < records.size; ++i) {
        const AnchorRecord& r = records[i];
        if (r.index < 0 || uint64_t(r.index) >= records.size) continue;
        symbol->arAnchors[uint64_t(r.index)] =
            KDAnchor(std::isfinite(r.x) ? r.x : 0, std::isfinite(r.y) ? r.y : 0, uint32_t(r.mask) & kKDAnchorAny);
    }
    symbol->nStates |= kKDStateChanged;
}

// One anchor list: a container of records with the list's own id, fields at id + 1 ... id + 4.
template <class S, class Anchor>
void WriteAnchorList(LSDFWriter<S>& writer, uint16_t id, uint64_t count, Anchor anchor)
{
    // The anchor callback is asked once per index, so the caller can take the anchors from an
    // array or have them worked out on the spot.
    writer.StartContainer(id);
    for (uint64_t i = 0; i < count; ++i) {
        const KDAnchor a = anchor(i);
        writer.StartContainer(id);
        writer.WriteFloat(uint16_t(id + 1), a.position.x);
        writer.WriteFloat(uint16_t(id + 2), a.position.y);
        writer.WriteInt(uint16_t(id + 3), int32_t(a.direction));
        // ApplyAnchors and ApplyOriginalAnchors place records by this number; without it every
        // record would land in slot 0.
        writer.WriteInt(uint16_t(id + 4), int32_t(i));
        writer.EndContainer(id);
    }
    writer.EndContainer(id);
}

// Fits a count into the file's 32-bit field: 5000000000 becomes 2147483647 and a negative count
// becomes 0. It therefore never yields -1, which ReadSymbolKind takes as a reason to refuse the
// symbol.
int32_t ClampToInt32(int64_t v)
{
    return v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// The counters and original anchors of the added-anchors variant. The list takes the stored
// size, but never more entries than records were read: a larger size names anchors the file does
// not hold.
void ApplyOriginalAnchors(KDSymbol* symbol, int32_t count, int32_t added1, int32_t added2,
                          const LVector<AnchorRecord>& records)
{
    // With 3 records read, a stored count of 5 gives 3 entries, a count of 2 gives 2 and skips the
    // record with index 2, and a count of -4 gives none.
    const uint64_t size = count <= 0 ? 0 : std::min<uint64_t>(uint64_t(count), records.size);
    symbol->arOriginalAnchors.SetSize(size);
    // Slots that no record names stay default anchors rather than what the array held before.
    for (uint64_t i = 0; i < size; ++i) symbol->arOriginalAnchors[i] = KDAnchor();
    for (uint64_t i = 0; i < records.size; ++i) {
        const AnchorRecord& r = records[i];
        if (r.index < 0 || uint64_t(r.index) >= size) continue;
        symbol->arOriginalAnchors[uint64_t(r.index)] =
            KDAnchor(std::isfinite(r.x) ? r.x : 0, std::isfinite(r.y) ? r.y : 0, uint32_t(r.mask) & kKDAnchorAny);
    }
    symbol->nAddedAnchors1 = added1;
    symbol->nAddedAnchors2 = added2;
}

template <class S>
void WriteFigureChunk(LSDFWriter<S>& writer, const KDSymbol* symbol)
{
    KDWriteFigure(writer, symbol);
}

// Writes what is needed to create the symbol again: its place in the symbol library, the data its
// own Save produces, and then placement and anchors, which ReadSymbolKind lays over the newly
// created symbol.
template <class S>
void WriteSymbolKind(LSDFWriter<S>& writer, const KDSymbol* symbol)
{
    writer.StartContainer(0x1520);
    KDSymbolFactory* factory = symbol->GetFactory();
    // Without a factory both numbers go out as -1, which ReadSymbolKind refuses, since it would
    // have nothing to create the symbol with.
    const unsigned catalogue = factory ? factory->GetCatalogueIndex() : 0xFFFFFFFF;
    const unsigned index = factory ? factory->GetIndexInCatalogue() : 0xFFFFFFFF;
    writer.WriteInt(0x1521, int32_t(catalogue));
    writer.WriteInt(0x1522, int32_t(index));
    // One answer decides both the counters and the list of original anchors further down, so the
    // two cannot disagree within a symbol.
    const bool addAnchors = AddAnchorsVariant();
    if (addAnchors) {
        writer.WriteInt(0x1524, ClampToInt32(int64_t(symbol->arOriginalAnchors.size)));
        writer.WriteInt(0x1525, ClampToInt32(symbol->nAddedAnchors1));
        writer.WriteInt(0x1526, ClampToInt32(symbol->nAddedAnchors2));
    }
    WriteNested(writer, [symbol](LSDFWriter<LOutputStreamByteArray>& nested) { symbol->Save(nested); });
    KDWriteFigure(writer, symbol);
    // A symbol without anchors gets no list; on reading, it keeps those its factory gives it.
    if (symbol->GetAnchorCount() > 0) KDWriteAnchors(writer, symbol);
    if (addAnchors && symbol->arOriginalAnchors.size > 0)
        WriteAnchorList(writer, 0x2400, symbol->arOriginalAnchors.size,
                        [symbol](uint64_t i) { return symbol->arOriginalAnchors[i]; });
    writer.EndContainer(0x1520);
}

template <class S>
void WriteConnectorKind(LSDFWriter<S>& writer, const KDConnector* c)
{
    writer.StartContainer(0x1530);
    writer.WriteInt(0x1531, c->nConnectorType);
    writer.WriteBool(0x1502, c->bLocked);
    // -1 stands for a free end. An attached symbol that is not in the id table gives -1 too, as
    // happens when the table was built over some objects only and the symbol is not among them.
    writer.WriteInt(0x1532, c->pSymbolA ? KDLookupId(c->pSymbolA) : -1);
    writer.WriteInt(0x1533, c->pSymbolB ? KDLookupId(c->pSymbolB) : -1);
    writer.WriteInt(0x1534, int32_t(c->nAnchorA));
    writer.WriteInt(0x1535, int32_t(c->nAnchorB));
    writer.WriteInt(0x1536, int32_t(c->nArrowA));
    writer.WriteInt(0x1537, int32_t(c->nArrowB));
    writer.WriteFloat(0x1538, c->fArrowSizeA);
    writer.WriteFloat(0x1539, c->fArrowSizeB);
    writer.WriteBool(0x153a, c->bRouteAdjusted);
    writer.WriteBool(0x153b, c->bLineJumps);
    // The outer container is the list and each inner one with the same id is a point. The points
    // need no index, because their order in the file is their order along the connector.
    writer.StartContainer(0x1600);
    for (uint64_t i = 0; i < c->arPoints.size; ++i) {
        writer.StartContainer(0x1600);
        writer.WriteFloat(0x1601, c->arPoints[i].x);
        writer.WriteFloat(0x1602, c->arPoints[i].y);
        writer.EndContainer(0x1600);
    }
    writer.EndContainer(0x1600);
    writer.StartContainer(0x1700);
    // A link without a text symbol is written with id -1, and ReadConnectorKind leaves such a
    // record out, so it does not survive a save and load.
    for (const KDLink* l = c->pFirstLink; l; l = l->pNext) {
        writer.StartContainer(0x1700);
        writer.WriteInt(0x1701, l->pTextSymbol ? KDLookupId(l->pTextSymbol) : -1);
        writer.WriteInt(0x1702, int32_t(l->nSceneAnchor));
        writer.EndContainer(0x1700);
    }
    writer.EndContainer(0x1700);
    writer.EndContainer(0x1530);
}

template <class S>
KDObject* ReadSymbolKind(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    // The catalogue and index start at -1 so that a container lacking either is refused below. The
    // counters start at 0, so a file without them passes.
    int32_t catalogue = -1, index = -1, original = 0, added1 = 0, added2 = 0;
    LSizedArray<unsigned char> blob;
    bool hasBlob = false;
    FigureFields figure;
    LVector<AnchorRecord> anchors, originals;
    bool anchorsRead = false, originalsRead = false;
    const bool addAnchors = figure.addAnchors;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        if (figure.Read(c)) continue;
        if (addAnchors) {
            if (c.id == 0x2400) {
                // Only the first list counts; a second one is skipped instead of being added to
                // the first one's records.
                if (!originalsRead) ReadAnchors(reader, c, originals);
                originalsRead = true;
                continue;
            }
        }
        switch (c.id) {
        case 0x1521: ReadInt(c, catalogue); break;
        case 0x1522: ReadInt(c, index); break;
        case 0x1524: ReadInt(c, original); break;
        case 0x1525: ReadInt(c, added1); break;
        case 0x1526: ReadInt(c, added2); break;
        // A blob that is empty or cannot be read is treated like a missing one, and the symbol is
        // then created without data.
        case 0x1523: hasBlob = c.ReadData(blob) && blob.size > 0; break;
        case 0x2300:
            if (!anchorsRead) {
                ReadAnchors(reader, c, anchors);
                anchorsRead = true;
            }
            break;
        default: break;
        }
    }
    // The sign tests come first because both numbers are used as unsigned from here on. A counter
    // of exactly -1 refuses the symbol even with the variant off; other negative counts pass, and
    // ApplyOriginalAnchors turns a negative size into an empty list.
    if (catalogue < 0 || index < 0 || catalogue > 36 || original == -1 || added1 == -1 || added2 == -1) return nullptr;
    // The index is checked against the catalogue's own count before a factory is asked for.
    if (unsigned(index) >= KDSymbolLibrary::GetFactoryCount(unsigned(catalogue))) return nullptr;
    KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(unsigned(catalogue), unsigned(index));
    if (!factory) return nullptr;
    KDSymbol* symbol = nullptr;
    if (hasBlob) {
        LInputStreamBuffer stream(blob.data, blob.size);
        LSDFReader<LInputStreamBuffer> nested;
        // Data that does not open as a nested stream costs the whole symbol; there is no falling
        // back to creation without data.
        if (!nested.Open(stream, kKDStreamApplicationId)) return nullptr;
        symbol = factory->CreateSymbol(nested);
        nested.Close();
    } else {
        symbol = factory->CreateSymbol();
    }
    if (!symbol) return nullptr;
    // Laid over the finished symbol, so that the stored placement and anchors win over those that
    // creation gave it.
    figure.Apply(symbol);
    if (addAnchors) ApplyOriginalAnchors(symbol, original, added1, added2, originals);
    ApplyAnchors(symbol, anchors);
    return symbol;
}

// Collects everything first and creates the connector only once there are enough points. The
// objects at its ends and the texts on it may come later in the file, so their ids go to the load
// context instead of becoming pointers here.
template <class S>
KDObject* ReadConnectorKind(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    // These are the values for missing chunks. The two ends differ: without its chunk arrow A is
    // type 0 and arrow B type 2.
    int32_t type = 0, idA = -1, idB = -1, anchorA = 0, anchorB = 0, arrowA = 0, arrowB = 2;
    float sizeA = 3, sizeB = 3;
    bool locked = false, adjusted = false, jumps = false;
    LVector<Vec2<float>> points;
    bool pointsRead = false, linksRead = false;
    struct Record {
        int32_t id;
        int32_t anchor;
    };
    LVector<Record> records;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        switch (c.id) {
        case 0x1531: ReadInt(c, type); break;
        case 0x1502: ReadBool(c, locked); break;
        case 0x1532: ReadInt(c, idA); break;
        case 0x1533: ReadInt(c, idB); break;
        case 0x1534: ReadInt(c, anchorA); break;
        case 0x1535: ReadInt(c, anchorB); break;
        case 0x1536: ReadInt(c, arrowA); break;
        case 0x1537: ReadInt(c, arrowB); break;
        case 0x1538: ReadFloat(c, sizeA); break;
        case 0x1539: ReadFloat(c, sizeB); break;
        case 0x153a: ReadBool(c, adjusted); break;
        case 0x153b: ReadBool(c, jumps); break;
        case 0x1600:
            // Only the first point list is taken; joining a second to it would change the route.
            if (pointsRead) break;
            pointsRead = true;
            ReserveRecords(reader, c, RecordBytes(2), points);
            for (LSDFReaderChunkIterator<S> p(reader, c); p.IsValid(); p.Next()) {
                if (p.chunk.id != 0x1600) continue;
                Vec2<float> v;
                for (LSDFReaderChunkIterator<S> f(reader, p.chunk); f.IsValid(); f.Next()) {
                    if (f.chunk.id == 0x1601) ReadFloat(f.chunk, v.x);
                    else if (f.chunk.id == 0x1602) ReadFloat(f.chunk, v.y);
                }
                // A bad coordinate becomes 0 but its point stays, so the number and order of the
                // points are those of the file.
                if (!std::isfinite(v.x)) v.x = 0;
                if (!std::isfinite(v.y)) v.y = 0;
                points.SetSize(points.size + 1);
                points[points.size - 1] = v;
            }
            break;
        case 0x1700:
            if (linksRead) break;
            linksRead = true;
            ReserveRecords(reader, c, RecordBytes(2), records);
            for (LSDFReaderChunkIterator<S> p(reader, c); p.IsValid(); p.Next()) {
                if (p.chunk.id != 0x1700) continue;
                Record r{-1, 0};
                for (LSDFReaderChunkIterator<S> f(reader, p.chunk); f.IsValid(); f.Next()) {
                    if (f.chunk.id == 0x1701) ReadInt(f.chunk, r.id);
                    else if (f.chunk.id == 0x1702) ReadInt(f.chunk, r.anchor);
                }
                // A link that names no text would have nothing to resolve later, so it is left out
                // here.
                if (r.id == -1) continue;
                records.SetSize(records.size + 1);
                records[records.size - 1] = r;
            }
            break;
        default: break;
        }
    }
    // Refused before anything is allocated. Other code counts on the points:
    // KDSymbolHelperGroup::Init reads the first and the last without checking that there are any.
    if (points.size < 2) return nullptr;
    auto* connector = new KDConnector;
    // A type outside 1 to 29 is ignored and the connector keeps the one it was constructed with.
    if (type >= 1 && type <= 29) connector->SetConnectorType(type);
    connector->bLocked = locked;
    connector->nAnchorA = uint32_t(anchorA);
    connector->nAnchorB = uint32_t(anchorB);
    // The range is checked before the number becomes an enum value. A stored 25 gives no arrow,
    // which differs from a missing chunk, where the default type above applies.
    connector->nArrowA = (arrowA >= 0 && arrowA <= 19) ? KDArrowType(arrowA) : kKDArrowNone;
    connector->nArrowB = (arrowB >= 0 && arrowB <= 19) ? KDArrowType(arrowB) : kKDArrowNone;
    connector->fArrowSizeA = std::isfinite(sizeA) ? sizeA : 3.0f;
    connector->fArrowSizeB = std::isfinite(sizeB) ? sizeB : 3.0f;
    connector->bRouteAdjusted = adjusted;
    connector->bLineJumps = jumps;
    // The list is moved, not copied; points must not be read after this.
    connector->arPoints = std::move(points);
    connector->nStates |= kKDStateChanged;
    // In the file's order, so that saving again writes the list as it was.
    KDLink** tail = &connector->pFirstLink;
    while (*tail) tail = &(*tail)->pNext;
    for (uint64_t i = 0; i < records.size; ++i) {
        auto* link = new KDLink;
        link->pConnector = connector;
        // Positions other than 0, 1 and 2 become 0.
        link->nSceneAnchor = (records[i].anchor >= 0 && records[i].anchor <= 2) ? uint32_t(records[i].anchor) : 0;
        *tail = link;
        tail = &link->pNext;
        // The link's text stays unset until the owner of the context looks this id up. The link's
        // address is the key, so the link must still exist then.
        if (gLoadContext) gLoadContext->linkIds[link] = records[i].id;
    }
    // The A end comes first. An id of -1, stored or by default, means the end is attached to
    // nothing.
    if (gLoadContext) gLoadContext->connectorIds[connector] = {idA, idB};
    return connector;
}

// Reads the four kinds 0x1540, 0x1550, 0x1560 and 0x1570 with one loop, as they share the figure
// fields; the container's id then decides what is built. The text's characters are not read here:
// they come from the 0x1400 chunk beside this one, which KDReadObject handles.
template <class S>
KDObject* ReadFigureKind(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    FigureFields figure;
    int32_t number = -1;
    LVector<AnchorRecord> anchors;
    bool anchorsRead = false;
    LStringLongTemplate<char> svg;
    bool hasSvg = false;
    LSizedArray<unsigned char> blob;
    const unsigned char* blobData = nullptr;
    uint64_t blobSize = 0;
    // It also stays false when kKDMaxGroupDepth groups are already open. A group at that depth
    // comes back as null, and the Init of the group around it goes on without it.
    bool hasBlob = false;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        if (figure.Read(c)) continue;
        if (c.id == 0x1551) ReadInt(c, number);
        else if (c.id == 0x2300 && !anchorsRead) {
            ReadAnchors(reader, c, anchors);
            anchorsRead = true;
        } else if (c.id == 0x1571) hasSvg = c.ReadString(svg);
        else if (c.id == 0x1523 && chunk.id == 0x1560 && gGroupDepth < kKDMaxGroupDepth)
            hasBlob = ViewBlob(reader, c, blob, blobData, blobSize);
    }
    if (chunk.id == 0x1540) {
        auto* text = new KDTextSymbol;
        figure.Apply(text);
        ApplyAnchors(text, anchors);
        return text;
    }
    if (chunk.id == 0x1550) {
        // Without an image number it is kept as one whose number names no image is: it saves
        // as it was read.
        auto* image = new KDImageSymbol;
        figure.Apply(image);
        ApplyAnchors(image, anchors);
        // Only the number is known here. Linking it to an image resource is left to the owner of
        // the context; without one the number is lost.
        if (gLoadContext) gLoadContext->imageNumbers[image] = number;
        return image;
    }
    if (chunk.id == 0x1570) {
        // This is also what happens to a picture whose saving failed, since KDWriteObject then
        // stores an empty string.
        if (!hasSvg || svg.GetLength() == 0) return nullptr;
        auto* vector = new KDVectorImageSymbol;
        LInputStreamBuffer stream(svg.GetBuffer(), svg.GetLength());
        LProcessInterfaceVoid job;
        if (LVectorImageLoadWrittenSVG(job, stream, vector->vecImage, 96) != LProcessResultSuccess) {
            // A damaged picture stays as it is stored, shown as far as it reads.
            delete vector;
            // Starts over with a new object so that nothing of the failed load stays in the
            // picture.
            vector = new KDVectorImageSymbol;
            // A second stream over the same text, because the first has already been read from.
            LInputStreamBuffer again(svg.GetBuffer(), svg.GetLength());
            (void)LVectorImageLoadSVG(job, again, vector->vecImage, 96);
            vector->keptSvg = svg;
        }
        figure.Apply(vector);
        ApplyAnchors(vector, anchors);
        return vector;
    }
    // Group.
    if (!hasBlob) return nullptr;
    // The bytes lie in the local blob or, for a group within a group, in the enclosing one's. No
    // copy is made for the inner levels, so all of them must stay alive until nested is closed.
    LInputStreamBuffer stream(blobData, blobSize);
    LSDFReader<LInputStreamBuffer> nested;
    if (!nested.Open(stream, kKDStreamApplicationId)) return nullptr;
    auto* group = new KDSymbolHelperGroup;
    // Has to come before Init, which measures the children against the group's position, half-size
    // and rotation.
    figure.Apply(group);
    const LSDFReader<LInputStreamBuffer>* outerReader = gNestedReader;
    const LInputStreamBuffer* outerStream = gNestedStream;
    // From here on blobs read through nested can be used in place. The outer pair is put back
    // after Init, so that later groups of the enclosing one are matched against its own reader
    // again.
    gNestedReader = &nested;
    gNestedStream = &stream;
    ++gGroupDepth;
    // Reads the children with KDReadObject, which comes back to this function for a group among
    // them.
    group->Init(nested);
    --gGroupDepth;
    gNestedReader = outerReader;
    gNestedStream = outerStream;
    nested.Close();
    return group;
}

}  // namespace

// --- Load context ---

KDLoadContext* KDSetLoadContext(KDLoadContext* context)
{
    // Gives back the former context so that the caller can restore it when done; loads may then be
    // nested. The context is per thread and has to outlive the reading.
    KDLoadContext* old = gLoadContext;
    gLoadContext = context;
    return old;
}

// --- Object-id table ---

KDFileVariantScope::KDFileVariantScope()
{
    // Only the outermost scope asks the settings; an inner one keeps its answers, so a save made
    // of several scoped steps sees one set of variants.
    if (gVariantScopes++ > 0) return;
    gAddAnchors = AskAddAnchors();
    gOnePagePdf = AskOnePagePdf();
}

// The counter is per thread, so a scope must end on the thread that opened it. At 0 the kept
// answers are no longer used.
KDFileVariantScope::~KDFileVariantScope()
{
    --gVariantScopes;
}

// One table for the whole process, sorted by object address. Unlike the load state above it is not
// per thread, so building it and looking things up must not run on two threads at once.
LVector<KDReference>& KDGetGlobalIdArray()
{
    static LVector<KDReference> table;
    return table;
}

// Numbers the objects that the iterator yields below root, from 0 in its order. It walks twice,
// first to count and then to fill an array of exactly that size, so the tree must not change in
// between.
void KDBuildGlobalIdArray(const KDObject* root)
{
    LVector<KDReference>& table = KDGetGlobalIdArray();
    uint64_t count = 0;
    KDObject* r = const_cast<KDObject*>(root);
    // Next runs before current is tested, because the iterator begins ahead of its first object;
    // the same form is used in all these walks.
    for (ObjectChildIterator it(r); it.Next(), it.current;) ++count;
    LVector<KDReference> fresh;
    fresh.SetSize(count);
    int32_t i = 0;
    for (ObjectChildIterator it(r); it.Next(), it.current;) {
        fresh[uint64_t(i)].id = i;
        fresh[uint64_t(i)].object = it.current;
        ++i;
    }
    // The numbers are given before sorting, so they keep the order of the walk. Objects met at
    // addresses 0x300, 0x100 and 0x200 get ids 0, 1 and 2 and end up stored as 1, 2, 0.
    if (count > 1) qsort(fresh.data, size_t(count), sizeof(KDReference), &CompareReference);
    table = std::move(fresh);
}

// The same for a list of objects: each takes a number and its descendants the next ones; null
// entries are skipped without using a number. No object should be listed twice or lie inside
// another listed one, or it gets two entries and KDLookupId may answer with either id.
void KDBuildGlobalIdArray(const KDObject* const* objects, uint64_t count)
{
    uint64_t total = 0;
    // A null list counts as empty, and the table then becomes empty as well.
    for (uint64_t k = 0; objects && k < count; ++k) {
        if (!objects[k]) continue;
        ++total;
        for (ObjectChildIterator it(const_cast<KDObject*>(objects[k])); it.Next(), it.current;) ++total;
    }
    LVector<KDReference> fresh;
    fresh.SetSize(total);
    int32_t i = 0;
    // This walk must visit exactly what the counting walk did, since fresh has no spare entries.
    for (uint64_t k = 0; objects && k < count; ++k) {
        if (!objects[k]) continue;
        fresh[uint64_t(i)].id = i;
        fresh[uint64_t(i)].object = objects[k];
        ++i;
        for (ObjectChildIterator it(const_cast<KDObject*>(objects[k])); it.Next(), it.current;) {
            fresh[uint64_t(i)].id = i;
            fresh[uint64_t(i)].object = it.current;
            ++i;
        }
    }
    if (total > 1) qsort(fresh.data, size_t(total), sizeof(KDReference), &CompareReference);
    KDGetGlobalIdArray() = std::move(fresh);
}

// A binary search by address, so a stale table answers wrongly: build it again once objects have
// been added or deleted. An object outside the table gives -1, which the connector reader treats
// as no object.
int32_t KDLookupId(const KDObject* object)
{
    const LVector<KDReference>& table = KDGetGlobalIdArray();
    if (table.size == 0) return -1;  // never built, or built over nothing
    KDReference key;
    key.object = object;
    const void* hit = bsearch(&key, table.data, size_t(table.size), sizeof(KDReference), &CompareReference);
    return hit ? static_cast<const KDReference*>(hit)->id : -1;
}

// --- Writers ---

template <class S>
void KDWriteDocument(LSDFWriter<S>& writer, const KDDocumentManager* d)
{
    writer.StartContainer(0x1000);
    writer.WriteInt(0x1005, d->nCatalogueType);
    writer.WriteInt(0x1001, d->nPaperSize);
    writer.WriteFloat(0x1002, d->fPageWidth);
    writer.WriteFloat(0x1003, d->fPageHeight);
    writer.WriteFloat(0x1004, d->fBleed);
    writer.WriteFloat(0x1006, d->fScale);
    writer.WriteBool(0x1007, d->bAllLineJumps);
    // KDReadDocument follows the same switch: with the variant off it ignores the chunk and does
    // not touch bFitToOnePage.
    if (OnePagePdfVariant()) writer.WriteBool(0x1008, d->bFitToOnePage);
    writer.EndContainer(0x1000);
}

template <class S>
void KDWriteImage(LSDFWriter<S>& writer, const KDImageResource* image, bool withId)
{
    writer.StartContainer(0x2000);
    if (withId && image->szId[0]) writer.WriteString(0x2002, image->szId);
    LSizedArray<unsigned char> bytes;
    bool encoded = false;
    {
        LOutputStreamByteArray stream(bytes);
        LProcessPNGSave<LOutputStreamByteArray> record;
        record.source = image;
        record.stream = &stream;
        LProcessInterfaceVoid job;
        encoded = Process(job, record) == LProcessResultSuccess;
    }
    // If encoding fails the container goes out without picture data, and KDReadImage returns null
    // for it instead of half an image.
    if (encoded) writer.WriteBlob(0x2001, bytes.data, bytes.size);
    writer.EndContainer(0x2000);
}

// Writes its fields straight into the container that is open, with none of their own.
// FigureFields::Read therefore meets them among the chunks of the symbol, text, image or group,
// and their ids must not clash with those.
template <class S>
void KDWriteFigure(LSDFWriter<S>& writer, const KDFigure* f)
{
    writer.WriteFloat(0x1510, f->vPosition.x);
    writer.WriteFloat(0x1511, f->vPosition.y);
    writer.WriteFloat(0x1512, f->vHalfSize.x);
    writer.WriteFloat(0x1513, f->vHalfSize.y);
    if (AddAnchorsVariant()) {
        writer.WriteFloat(0x2405, f->vOriginalHalfSize.x);
        writer.WriteFloat(0x2406, f->vOriginalHalfSize.y);
    }
    writer.WriteFloat(0x1514, f->rRotation.c);
    writer.WriteFloat(0x1515, f->rRotation.s);
    writer.WriteBool(0x1502, f->bLocked);
}

// Asks the symbol for each position and direction rather than reading arAnchors, so the file holds
// the anchors as the symbol reports them.
template <class S>
void KDWriteAnchors(LSDFWriter<S>& writer, const KDSymbol* symbol)
{
    WriteAnchorList(writer, 0x2300, symbol->GetAnchorCount(), [symbol](uint64_t i) {
        const Vec2<float> p = symbol->GetAnchorPosition(unsigned(i));
        return KDAnchor(p.x, p.y, symbol->GetAnchorDirection(unsigned(i)));
    });
}

// The kind of brush is told by the id of the inner container: 0x1110 solid, 0x1120 linear, 0x1130
// radial.
template <class S>
void KDWriteBrush(LSDFWriter<S>& writer, const KDBrush* brush)
{
    writer.StartContainer(0x1100);
    if (brush->GetBrushType() == kKDBrushSolid) {
        writer.StartContainer(0x1110);
        writer.WriteInt(0x1101, ColourToInt(static_cast<const KDSolidBrush*>(brush)->colour));
        writer.EndContainer(0x1110);
    } else {
        const auto* g = static_cast<const KDGradientBrush*>(brush);
        // Whatever is neither solid nor linear is written as radial, and anything not solid has
        // been cast to a gradient already. A new brush type needs a case of its own here and in
        // KDReadBrush.
        const uint16_t kind = brush->GetBrushType() == kKDBrushLinear ? 0x1120 : 0x1130;
        writer.StartContainer(kind);
        // The four numbers take the ids 0x1102 to 0x1105, and the reader gets the position back by
        // subtracting 0x1102.
        for (int i = 0; i < 4; ++i) writer.WriteFloat(uint16_t(0x1102 + i), g->geometry[i]);
        writer.StartContainer(0x1200);
        for (const KDGradientStop* s = g->lstStops.head; s; s = s->next) {
            writer.StartContainer(0x1200);
            writer.WriteFloat(0x1201, s->position);
            writer.WriteInt(0x1202, ColourToInt(s->colour));
            writer.EndContainer(0x1200);
        }
        writer.EndContainer(0x1200);
        writer.EndContainer(kind);
    }
    writer.EndContainer(0x1100);
}

template <class S>
void KDWriteStroke(LSDFWriter<S>& writer, const KDStroke* stroke)
{
    writer.StartContainer(0x1300);
    writer.WriteFloat(0x1301, stroke->fWidth);
    writer.WriteInt(0x1302, stroke->nCap);
    writer.WriteInt(0x1303, stroke->nJoin);
    writer.WriteInt(0x1304, stroke->nDash);
    // The brush sits inside the stroke's container, which is how the reader tells it from the
    // object's fill, written with the same id 0x1100 one level up.
    if (stroke->pBrush) KDWriteBrush(writer, stroke->pBrush);
    writer.EndContainer(0x1300);
}

template <class S>
void KDWriteText(LSDFWriter<S>& writer, const LRichTextArea* text)
{
    writer.StartContainer(0x1400);
    LStringLongTemplate<char> rtf;
    // The copy belongs to this function and is deleted below. If there is none, an empty body is
    // written and the text reads back with the default format.
    LFormattedText* whole = text->GetFormattedText(0, LRichTextArea::kEnd);
    if (whole) {
        // An empty text keeps its format, the one typing into it takes.
        LFormattedTextToRTF(*whole, rtf, true);
        delete whole;
    }
    writer.WriteString(0x1401, rtf.GetBuffer());
    writer.WriteInt(0x1402, int32_t(text->horizontalAlignment));
    writer.WriteInt(0x1403, int32_t(text->verticalAlignment));
    writer.EndContainer(0x1400);
}

// Writes the kind first, then whatever fill, stroke and text the object has, and its id last. The
// id table must already cover the object and all it refers to.
template <class S>
void KDWriteObject(LSDFWriter<S>& writer, const KDObject* object)
{
    writer.StartContainer(0x1500);
    switch (object->GetObjectType()) {
    case kKDObjectTypeGroup: {
        const auto* group = static_cast<const KDSymbolHelperGroup*>(object);
        writer.StartContainer(0x1560);
        // The group's Save calls this function again for each child, this time into the nested
        // stream.
        WriteNested(writer, [group](LSDFWriter<LOutputStreamByteArray>& nested) { group->Save(nested); });
        KDWriteFigure(writer, group);
        writer.EndContainer(0x1560);
        break;
    }
    case kKDObjectTypeSymbol: WriteSymbolKind(writer, static_cast<const KDSymbol*>(object)); break;
    case kKDObjectTypeConnector: WriteConnectorKind(writer, static_cast<const KDConnector*>(object)); break;
    case kKDObjectTypeText: {
        const auto* text = static_cast<const KDSymbol*>(object);
        writer.StartContainer(0x1540);
        KDWriteFigure(writer, text);
        if (text->GetAnchorCount() > 0) KDWriteAnchors(writer, text);
        writer.EndContainer(0x1540);
        break;
    }
    case kKDObjectTypeImage: {
        const auto* image = static_cast<const KDSymbol*>(object);
        KDImageInstance* instance = const_cast<KDSymbol*>(image)->GetImageInstance();
        writer.StartContainer(0x1550);
        // Only the number of the image is stored, not its picture, so nFileIndex must be up to
        // date before objects are written; -1 means there is no resource.
        writer.WriteInt(0x1551, instance && instance->pResource ? instance->pResource->nFileIndex : -1);
        KDWriteFigure(writer, image);
        if (image->GetAnchorCount() > 0) KDWriteAnchors(writer, image);
        writer.EndContainer(0x1550);
        break;
    }
    case kKDObjectTypeVectorImage: {
        const auto* vector = static_cast<const KDVectorImageSymbol*>(object);
        LStringLongTemplate<char> svg;
        LProcessInterfaceVoid job;
        // A damaged picture is written back as it was stored.
        bool saved = true;
        if (!vector->keptSvg.IsEmpty())
            svg = vector->keptSvg;
        else
            saved = LVectorImageSaveSVG(job, svg, vector->vecImage) == LProcessResultSuccess;
        writer.StartContainer(0x1570);
        // An empty string marks a failed save; ReadFigureKind drops the picture then.
        writer.WriteString(0x1571, saved ? svg.GetBuffer() : "");
        KDWriteFigure(writer, vector);
        if (vector->GetAnchorCount() > 0) KDWriteAnchors(writer, vector);
        writer.EndContainer(0x1570);
        break;
    }
    // Another type still gets its brushes, text and id but no kind, and KDReadObject returns null
    // for such a container.
    default: break;
    }
    if (object->pFillBrush) KDWriteBrush(writer, object->pFillBrush);
    if (object->pStroke) KDWriteStroke(writer, object->pStroke);
    if (object->pText) {
        KDWriteText(writer, object->pText);
    } else if (object->GetObjectType() == kKDObjectTypeSymbol &&
               static_cast<const KDSymbol*>(object)->HasDefaultText()) {
        // This symbol's kind starts with a text that has since been removed. An empty text is
        // stored to replace it on loading; with nothing stored, the default text would come back.
        const LRichTextArea removed;
        KDWriteText(writer, &removed);
    }
    // This is the number by which connectors and links in the same file name the object, so it has
    // to come from the same table as theirs.
    writer.WriteInt(0x1501, KDLookupId(object));
    writer.EndContainer(0x1500);
}

// Writes the bare kind, without the 0x1500 container, brushes, text or id. Objects other than
// symbols and connectors write nothing; KDReadObjectKind is the counterpart.
template <class S>
void KDWriteObjectKind(LSDFWriter<S>& writer, const KDObject* object)
{
    if (!object) return;
    if (object->GetObjectType() == kKDObjectTypeSymbol) WriteSymbolKind(writer, static_cast<const KDSymbol*>(object));
    else if (object->GetObjectType() == kKDObjectTypeConnector)
        WriteConnectorKind(writer, static_cast<const KDConnector*>(object));
}

// --- Readers ---

template <class S>
KDObject* KDReadObjectKind(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    if (chunk.id == 0x1520) return ReadSymbolKind(reader, chunk);
    if (chunk.id == 0x1530) return ReadConnectorKind(reader, chunk);
    // Moves the reader past a chunk of another kind, so that the caller can go on with the next
    // one.
    chunk.Skip();
    return nullptr;
}

// The list is read even for a null symbol, so the chunk is used up either way. True means that
// there were records and the symbol took them; with reset false its anchors are not cleared first.
template <class S>
bool KDReadAnchors(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, KDSymbol* symbol, bool reset)
{
    LVector<AnchorRecord> records;
    ReadAnchors(reader, chunk, records);
    if (!symbol || records.size == 0) return false;
    ApplyAnchors(symbol, records, reset);
    return true;
}

// Returns a new brush that the caller owns, or null when the container is empty or its first chunk
// is no known kind of brush.
template <class S>
KDBrush* KDReadBrush(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    KDBrush* brush = nullptr;
    bool first = true;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        // Only the first chunk can be the brush, even if its id is unknown. The loop still runs to
        // the end, which takes the reader through the rest of the container.
        if (!first) continue;
        first = false;
        LSDFReaderChunk<S>& c = it.chunk;
        if (c.id == 0x1110) {
            // Opaque black, for a brush without a readable colour; gradient stops use the same
            // default.
            int32_t colour = 0x000000FF;
            for (LSDFReaderChunkIterator<S> f(reader, c); f.IsValid(); f.Next())
                if (f.chunk.id == 0x1101) ReadInt(f.chunk, colour);
            brush = new KDSolidBrush(IntToColour(colour));
        } else if (c.id == 0x1120 || c.id == 0x1130) {
            KDGradientBrush* g = c.id == 0x1120 ? static_cast<KDGradientBrush*>(new KDLinearGradientBrush)
                                                : static_cast<KDGradientBrush*>(new KDRadialGradientBrush);
            // Missing numbers count as 0, whatever the constructor put there.
            for (float& v : g->geometry) v = 0;
            bool stopsRead = false;
            LList<KDGradientStop> reversed;
            for (LSDFReaderChunkIterator<S> f(reader, c); f.IsValid(); f.Next()) {
                const uint16_t id = f.chunk.id;
                if (id >= 0x1102 && id <= 0x1105) {
                    // The range test above keeps the index within the four numbers: id 0x1104, for
                    // example, sets geometry[2].
                    ReadFloat(f.chunk, g->geometry[id - 0x1102]);
                    if (!std::isfinite(g->geometry[id - 0x1102])) g->geometry[id - 0x1102] = 0;
                } else if (id == 0x1200 && !stopsRead) {
                    stopsRead = true;
                    for (LSDFReaderChunkIterator<S> s(reader, f.chunk); s.IsValid(); s.Next()) {
                        if (s.chunk.id != 0x1200) continue;
                        float position = 0;
                        int32_t colour = 0x000000FF;
                        for (LSDFReaderChunkIterator<S> v(reader, s.chunk); v.IsValid(); v.Next()) {
                            if (v.chunk.id == 0x1201) ReadFloat(v.chunk, position);
                            else if (v.chunk.id == 0x1202) ReadInt(v.chunk, colour);
                        }
                        if (!std::isfinite(position)) position = 0;
                        // A stop is added even if its position or colour was missing, as position
                        // 0 or black.
                        g->AppendStop(position, IntToColour(colour));
                    }
                }
            }
            // The file may hold the stops in any order, so they are sorted once, after the last
            // has been added.
            g->lstStops.Sort();
            brush = g;
        }
    }
    return brush;
}

// Always returns a stroke, owned by the caller; a missing chunk leaves the constructor's value in
// its field.
template <class S>
KDStroke* KDReadStroke(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    auto* stroke = new KDStroke;
    bool brushRead = false;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        switch (c.id) {
        case 0x1301: ReadFloat(c, stroke->fWidth); break;
        case 0x1302: ReadInt(c, stroke->nCap); break;
        case 0x1303: ReadInt(c, stroke->nJoin); break;
        case 0x1304: ReadInt(c, stroke->nDash); break;
        case 0x1100:
            if (!brushRead) {
                brushRead = true;
                stroke->pBrush = KDReadBrush(reader, c);
            }
            break;
        default: break;
        }
    }
    // A width that is not a finite number would spoil everything computed from it, so it becomes
    // 1.
    if (!std::isfinite(stroke->fWidth)) stroke->fWidth = 1;
    return stroke;
}

// The format an empty text was saved with: the first command of each type, over the default
// (the end of the RTF's group restores the reader's own defaults after them).
static void KDApplyFormatOfEmptyText(const LFormattedText& parsed, LRichTextArea& text)
{
    // Starts from the format the text already has, so a property without a command keeps its
    // default.
    LFormattedTextStateIndependent state = text.GetStateIndependent(0);
    bool any = false;
    uint32_t seen = 0;
    // Only commands at position 0 matter, and the loop ends at the first one placed elsewhere.
    for (const LTextFormatCommand* c = parsed.commands.head; c && c->position == 0; c = c->next) {
        // One bit for each type already taken; the range test keeps the shift within 32 bits. If
        // bold on is followed by bold off at the same position, bold stays on, since the second is
        // the group's end restoring the default.
        if (c->type < 0 || c->type >= 32 || (seen & (1u << c->type))) continue;
        seen |= 1u << c->type;
        any = true;
        switch (c->type) {
        case LTextFormatFont:
            snprintf(state.fontName, sizeof state.fontName, "%s", parsed.GetFontInTable(c->value));
            break;
        case LTextFormatSize:
            if (c->value > 0) state.size = c->value;
            break;
        case LTextFormatColor:
            // The value is an index into the parsed colour table; one that is outside it leaves
            // the colour as it was.
            if (c->value >= 0 && uint64_t(c->value) < parsed.colorTable.GetSize())
                state.color = parsed.colorTable[uint64_t(c->value)];
            break;
        case LTextFormatBold: state.bold = c->value; break;
        case LTextFormatItalic: state.italic = c->value; break;
        case LTextFormatUnderline: state.underline = c->value; break;
        default: break;
        }
    }
    if (any) text.SetState(state, 0, LRichTextArea::kEnd);
}

// Always returns a text, owned by the caller, even when the body is missing or does not parse.
// Files up to version 4 hold plain text with one format for all of it, newer ones hold RTF.
template <class S>
LRichTextArea* KDReadText(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    auto* text = new LRichTextArea;
    // The version must be known before any chunk is read, as the same ids changed meaning: 0x1402
    // is a font name in an old file and the horizontal alignment in a new one, and 0x1403 is a
    // size or the vertical alignment.
    const bool legacy = reader.nApplicationVersion <= 4;
    LStringLongTemplate<char> body, font;
    bool hasBody = false, hasFont = false;
    int32_t h = 1, v = 1, size = 0, style = 0, colour = -1, legacyH = 1, legacyV = 1;
    float sizeF = 0;
    bool hasSize = false, hasSizeF = false, hasColour = false;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        if (c.id == 0x1401) hasBody = c.ReadString(body);
        else if (!legacy && c.id == 0x1402) ReadInt(c, h);
        else if (!legacy && c.id == 0x1403) ReadInt(c, v);
        else if (legacy && c.id == 0x1402) hasFont = c.ReadString(font);
        else if (legacy && c.id == 0x1403) {
            // An old file can give the size as a whole number here or as a float in 0x1408. Each
            // one that reads well cancels the other, so the last in the file wins.
            hasSize = c.ReadInt(size);
            hasSizeF = false;
        } else if (legacy && c.id == 0x1404) ReadInt(c, style);
        else if (legacy && c.id == 0x1405) ReadInt(c, legacyH);
        else if (legacy && c.id == 0x1406) ReadInt(c, legacyV);
        else if (legacy && c.id == 0x1407) hasColour = c.ReadInt(colour);
        else if (legacy && c.id == 0x1408) {
            hasSizeF = c.ReadFloat(sizeF);
            if (hasSizeF) hasSize = false;
        }
    }
    // The range is checked before the cast. A value outside 0 to 2 means centre here and middle in
    // alignY.
    auto alignX = [](int32_t a) { return (a >= 0 && a <= 2) ? LAlignmentX(a) : LAlignmentXCentre; };
    auto alignY = [](int32_t a) { return (a >= 0 && a <= 2) ? LAlignmentY(a) : LAlignmentYMiddle; };
    if (!legacy) {
        if (hasBody && body.GetLength() > 0) {
            LFormattedText parsed;
            if (LRTFToFormattedText(body.GetBuffer(), parsed)) {
                // RTF without characters can still carry a format, which inserting nothing would
                // lose, so it is applied on its own.
                if (parsed.text.GetLength() == 0) KDApplyFormatOfEmptyText(parsed, *text);
                else {
                    // The file's format at the start lands after the new text's default.
                    text->AlterText(0, 0, std::move(parsed));
                    // Without this the default format would stay in the list in front of the
                    // commands that replace it.
                    text->RemoveOverriddenCommands();
                }
            }
        }
        text->horizontalAlignment = alignX(h);
        text->verticalAlignment = alignY(v);
    } else {
        // Plain text of the older versions: bytes that are no UTF-8 are what a save keeps of them.
        LStringLongTemplate<char> valid;
        if (hasBody) {
            LRtfValidUTF8(body.GetBuffer(), valid);
            text->AlterText(0, 0, valid.GetBuffer());
        }
        if (hasFont && font.GetLength() > 0) {
            LRtfValidUTF8(font.GetBuffer(), valid);
            text->SetFontName(valid.GetBuffer(), 0, LRichTextArea::kEnd);
        }
        // The calls from here on format the range from 0 to the end, so the characters have to be
        // inserted already. A size that is not positive is ignored.
        if (hasSizeF && std::isfinite(sizeF) && sizeF > 0) text->SetFontSize(sizeF, 0, LRichTextArea::kEnd);
        else if (hasSize && size > 0 && size < 10000)
            text->SetFontSize(float(size), 0, LRichTextArea::kEnd);
        // The style is a set of bits: 5, for example, makes the text bold and underlined.
        if (style & 1) text->SetBold(true, 0, LRichTextArea::kEnd);
        if (style & 2) text->SetItalic(true, 0, LRichTextArea::kEnd);
        if (style & 4) text->SetUnderline(true, 0, LRichTextArea::kEnd);
        if (reader.nApplicationVersion <= 2) {
            // Version 2 and older take the size the font system gives the font at the whole
            // points of the size read (its default size when there is none).
            const LFormattedTextStateIndependent state = text->GetStateIndependent(0);
            LGuiFont font;
            // The state counts in half-points, so a size of 25 asks for a 12-point font. This runs
            // after name, size, bold and italic are set, because all four choose the font.
            font.CocoaFontCreate(state.fontName, float(state.size / 2), state.bold == 1, state.italic == 1, 0);
            text->SetFontSize(font.GetPointSize(), 0, LRichTextArea::kEnd);
        }
        if (hasColour) {
            const LGuiColorAlpha c = IntToColour(colour);
            // Only the three colour channels are used; the stored alpha is not.
            text->SetColor(LGuiColor(c.red, c.green, c.blue), 0, LRichTextArea::kEnd);
        }
        text->horizontalAlignment = alignX(legacyH);
        text->verticalAlignment = alignY(legacyV);
    }
    return text;
}

// Returns a new image that the caller owns, or null without picture data or when it cannot be
// decoded. The decoding waits until the loop is over, so the id and the data may come in either
// order.
template <class S>
KDImageResource* KDReadImage(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk)
{
    char id[260] = {};
    LSizedArray<unsigned char> png;
    bool hasPng = false;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        if (it.chunk.id == 0x2002) {
            char buffer[260] = {};
            (void)it.chunk.ReadString(buffer);
            memcpy(id, buffer, sizeof(id));
            // Ends the id in any case, however the read left the buffer.
            id[259] = 0;
        } else if (it.chunk.id == 0x2001) {
            hasPng = it.chunk.ReadData(png) && png.size > 0;
        }
    }
    if (!hasPng) return nullptr;
    auto* image = new KDImageResource;
    LInputStreamBuffer stream(png.data, png.size);
    LProcessPNGLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = image;
    LProcessInterfaceVoid job;
    if (Process(job, record) != LProcessResultSuccess) {
        delete image;
        return nullptr;
    }
    // Copies all 260 bytes, zeros behind the text included, so szId must be at least that large.
    // Without an id chunk it becomes an empty string.
    memcpy(image->szId, id, sizeof(id));
    return image;
}

template <class S>
void KDReadDocument(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, KDDocumentManager* d)
{
    // These are the values for missing chunks. All settings are gathered in locals and assigned
    // after the loop, so nothing of the document's earlier page settings survives a file that
    // leaves some out.
    int32_t catalogue = 0, paper = 18;
    float width = 279.0f, height = 216.0f, bleed = 5.0f, scale = 1.0f;
    bool jumps = false, fit = false;
    const bool onePage = OnePagePdfVariant();
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        switch (c.id) {
        case 0x1008:
            if (onePage) ReadBool(c, fit);
            break;
        case 0x1005: ReadInt(c, catalogue); break;
        case 0x1001: ReadInt(c, paper); break;
        case 0x1002: ReadFloat(c, width); break;
        case 0x1003: ReadFloat(c, height); break;
        case 0x1004: ReadFloat(c, bleed); break;
        case 0x1006: ReadFloat(c, scale); break;
        case 0x1007: ReadBool(c, jumps); break;
        default: break;
        }
    }
    d->nCatalogueType = catalogue;
    d->nPaperSize = paper;
    // The finite test falls back to the same value as a missing chunk, so a damaged width gives
    // 279 too.
    d->fPageWidth = std::isfinite(width) ? width : 279.0f;
    d->fPageHeight = std::isfinite(height) ? height : 216.0f;
    d->fBleed = std::isfinite(bleed) ? bleed : 5.0f;
    d->fScale = std::isfinite(scale) ? scale : 1.0f;
    d->bAllLineJumps = jumps;
    if (onePage) d->bFitToOnePage = fit;
    d->nPageStates |= 0x2;
    // Reading counts as a change; a caller that wants the document to be regarded as saved has to
    // set the flag after this call.
    d->bSaved = false;
}

// Returns a new object that the caller owns and still has to insert, or null without a usable
// kind. The parts may come in any order, so they are held until the loop ends and then given to
// the object.
template <class S>
KDObject* KDReadObject(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, unsigned long* id)
{
    KDObject* object = nullptr;
    bool kindSeen = false;
    KDBrush* brush = nullptr;
    KDStroke* stroke = nullptr;
    LRichTextArea* text = nullptr;
    for (LSDFReaderChunkIterator<S> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& c = it.chunk;
        switch (c.id) {
        case 0x1520:
        case 0x1530:
        case 0x1540:
        case 0x1550:
        case 0x1560:
        case 0x1570:
            // Only the first kind is tried. The flag is set even if reading it fails, so a later
            // kind chunk cannot take its place.
            if (kindSeen) break;
            kindSeen = true;
            if (c.id == 0x1520) object = ReadSymbolKind(reader, c);
            else if (c.id == 0x1530) object = ReadConnectorKind(reader, c);
            else object = ReadFigureKind(reader, c);
            break;
        case 0x1100:
            // Here the result itself is tested: a brush that came to nothing does not stop a later
            // one from being read.
            if (!brush) brush = KDReadBrush(reader, c);
            break;
        case 0x1300:
            if (!stroke) stroke = KDReadStroke(reader, c);
            break;
        case 0x1400:
            if (!text) text = KDReadText(reader, c);
            break;
        case 0x1501:
            if (id) {
                int32_t v = -1;
                // Only the lower 32 bits are replaced. Where unsigned long has 64 bits, *id
                // 0x100000005 and a stored 7 give 0x100000007. If the chunk is missing or
                // unreadable *id stays as it was, so callers should set it beforehand.
                if (c.ReadInt(v)) *id = (*id & ~0xFFFFFFFFul) | (unsigned long)(uint32_t(v));
            }
            break;
        default: break;
        }
    }
    // The parts have no object to take them over, so they are deleted here.
    if (!object) {
        delete brush;
        delete stroke;
        delete text;
        return nullptr;
    }
    if (brush) {
        // Creation may already have given the object a fill, stroke or text. A stored one replaces
        // it, while a missing one leaves it in place.
        delete object->pFillBrush;
        object->pFillBrush = brush;
        object->nStates |= kKDStateChanged;
    }
    if (stroke) {
        delete object->pStroke;
        object->pStroke = stroke;
        object->nStates |= kKDStateChanged;
    }
    if (text) {
        delete object->pText;
        object->pText = text;
        object->nStates |= kKDStateChanged | kKDStateTextChanged;
        // The bounds known so far belong to the text just deleted.
        object->bTextBoundsStale = true;
    }
    return object;
}

// --- Groups ---

void KDSymbolHelperGroup::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    // The children go out in sibling order, the order in which Init inserts them again.
    for (const KDObject* child = pFirstChild; child; child = child->pNextSibling) KDWriteObject(writer, child);
}

// Reads the children and then works out where each stands relative to the group. The group's own
// position, half-size and rotation must be set before the call, as every relative value is
// computed from them.
void KDSymbolHelperGroup::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        if (it.chunk.id != 0x1500) continue;
        KDObject* child = KDReadObject(reader, it.chunk, static_cast<unsigned long*>(nullptr));
        // A child that cannot be read is left out and the rest of the group is kept.
        if (!child) continue;
        child->nStates |= kKDStateAttached;
        InsertChildren(&child, 1, nullptr);
        if (KDIsFigureType(child->GetObjectType())) ++nFigureChildren;
        else if (child->GetObjectType() == kKDObjectTypeConnector) ++nConnectorChildren;
    }
    // Done once, after the last insertion, as each new child would make earlier numbering
    // outdated.
    RenumberChildren();
    const float hw = vHalfSize.x, hh = vHalfSize.y, c = rRotation.c, s = rRotation.s;
    const float n = c * c + s * s;
    // Despite the name this is true when the rotation's c and s are both near 0, not when the
    // angle is 0. Such a rotation has no inverse, so the division by n below is skipped and
    // children keep their own rotation.
    const bool identity = n < kKDTolerance && n > -kKDTolerance;
    // Takes a document point into the group's frame: shifted, turned back and divided by the
    // half-size, so the group's edges lie at -1 and 1. For a group at (10, 20) with half-size (5,
    // 4) and c 0, s 1, the point (10, 25) has dx 0 and dy 5 and becomes (1, 0).
    auto local = [&](const Vec2<float>& p) {
        const float dx = p.x - vPosition.x, dy = p.y - vPosition.y;
        return Vec2<float>((c * dx + s * dy) / hw, (c * dy - s * dx) / hh);
    };
    // The first three arrays run in parallel, one entry for each figure child in sibling order;
    // arConnectorEnds has two entries for each connector child, start and end.
    arChildHalfSize.SetSize(0);
    arChildPosition.SetSize(0);
    arChildRotation.SetSize(0);
    arConnectorEnds.SetSize(0);
    for (KDObject* child = pFirstChild; child; child = child->pNextSibling) {
        if (KDIsFigureType(child->GetObjectType())) {
            auto* f = static_cast<KDFigure*>(child);
            arChildHalfSize.SetSize(arChildHalfSize.size + 1);
            arChildHalfSize[arChildHalfSize.size - 1] = Vec2<float>(f->vHalfSize.x / hw, f->vHalfSize.y / hh);
            arChildPosition.SetSize(arChildPosition.size + 1);
            arChildPosition[arChildPosition.size - 1] = local(f->vPosition);
            Rot2<float> r = f->rRotation;
            if (!identity) {
                // The inverse of the group's rotation, multiplied onto the child's. With c 0, s 1
                // for both, ic is 0 and is is -1, which gives c 1, s 0: the child is not turned
                // relative to its group.
                const float ic = c / n, is = -s / n;
                r = Rot2<float>(r.c * ic - r.s * is, r.c * is + r.s * ic);
            }
            arChildRotation.SetSize(arChildRotation.size + 1);
            arChildRotation[arChildRotation.size - 1] = r;
        } else if (child->GetObjectType() == kKDObjectTypeConnector) {
            auto* k = static_cast<KDConnector*>(child);
            arConnectorEnds.SetSize(arConnectorEnds.size + 2);
            // The first and last point exist because ReadConnectorKind returns no connector with
            // fewer than two.
            arConnectorEnds[arConnectorEnds.size - 2] = local(k->arPoints[0]);
            arConnectorEnds[arConnectorEnds.size - 1] = local(k->arPoints[k->arPoints.size - 1]);
        }
    }
    NotePlaced();
}

// The template bodies are only in this source file, so other files can link against them only for
// the stream types instantiated here. A new public writer needs a line in this list, a new reader
// one in the list below.
#define KD_INSTANTIATE(S)                                                                                          \
    template void KDWriteDocument(LSDFWriter<S>&, const KDDocumentManager*);                                     \
    template void KDWriteImage(LSDFWriter<S>&, const KDImageResource*, bool);                                    \
    template void KDWriteObject(LSDFWriter<S>&, const KDObject*);                                                \
    template void KDWriteBrush(LSDFWriter<S>&, const KDBrush*);                                                  \
    template void KDWriteStroke(LSDFWriter<S>&, const KDStroke*);                                                \
    template void KDWriteText(LSDFWriter<S>&, const LRichTextArea*);                                             \
    template void KDWriteFigure(LSDFWriter<S>&, const KDFigure*);                                                \
    template void KDWriteAnchors(LSDFWriter<S>&, const KDSymbol*);                                              \
    template void KDWriteObjectKind(LSDFWriter<S>&, const KDObject*);

// Besides serving callers, the byte array is the stream type WriteNested uses for the data of
// symbols and groups.
KD_INSTANTIATE(LOutputStreamFile)
KD_INSTANTIATE(LOutputStreamByteArray)

#define KD_INSTANTIATE_READ(S)                                                                                     \
    template KDObject* KDReadObject(LSDFReader<S>&, LSDFReaderChunk<S>&, unsigned long*);                         \
    template KDBrush* KDReadBrush(LSDFReader<S>&, LSDFReaderChunk<S>&);                                          \
    template KDStroke* KDReadStroke(LSDFReader<S>&, LSDFReaderChunk<S>&);                                        \
    template LRichTextArea* KDReadText(LSDFReader<S>&, LSDFReaderChunk<S>&);                                     \
    template KDImageResource* KDReadImage(LSDFReader<S>&, LSDFReaderChunk<S>&);                                  \
    template void KDReadDocument(LSDFReader<S>&, LSDFReaderChunk<S>&, KDDocumentManager*);                      \
    template KDObject* KDReadObjectKind(LSDFReader<S>&, LSDFReaderChunk<S>&);                                    \
    template bool KDReadAnchors(LSDFReader<S>&, LSDFReaderChunk<S>&, KDSymbol*, bool);

KD_INSTANTIATE_READ(LInputStreamFile)
KD_INSTANTIATE_READ(LInputStreamBuffer)
