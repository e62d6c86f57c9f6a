/*
 * Turns objects or one object's style into a chunked byte stream for the clipboard, and such a
 * stream back into live objects. Writers build the stream in a local array and hand it over only
 * when it closed without error. Pasting reads everything under a private load context and rejects
 * a damaged stream before the document is touched; then it appends, moves, and resolves connectors
 * and images, in that order. Merging copies root chunks so that objects and a style can share one
 * stream. The child-symbol records at the end are written into and read from a stream the caller
 * has open.
 */
#include "clipboardstream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "brush.h"
#include "connector.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "llib/gui/richtextarea.h"
#include "serialize.h"
#include "serialize_internal.h"
#include "stroke.h"
#include "symbol.h"

namespace {

// Puts the former load context back on every way out of a block, early returns included, so that a
// paste cannot leave its own context in force.
struct ContextScope {
    explicit ContextScope(KDLoadContext* context) : old(KDSetLoadContext(context)) {}
    ~ContextScope() { KDSetLoadContext(old); }
    KDLoadContext* old;
};

// Images (0x2000) and objects (0x1500) belong together, because an object names its image by its
// number within the same stream. Merging therefore keeps or drops these ids as a group.
bool IsObjectChunk(uint16_t id)
{
    return id == 0x1000 || id == 0x2000 || id == 0x1500;
}

// The objects and all their descendants, each object before its own.
std::vector<KDObject*> Walk(KDObject* const* objects, uint64_t count)
{
    std::vector<KDObject*> out;
    for (uint64_t k = 0; k < count; ++k) {
        // Null entries are passed over here as they are when writing, so they take up no number.
        if (!objects[k]) continue;
        out.push_back(objects[k]);
        for (ObjectChildIterator it(objects[k]); it.Next(), it.current;) out.push_back(it.current);
    }
    return out;
}

// Shifts this object alone; the paste calls it for each descendant as well. A connector has no
// single position to shift, so each of its points is moved. Any other type is merely marked as
// changed.
void Move(KDObject* object, const Vec2<float>& offset)
{
    if (KDIsFigureType(object->GetObjectType())) {
        auto* figure = static_cast<KDFigure*>(object);
        figure->vPosition = figure->vPosition + offset;
        figure->nFigureStates |= kKDFigureStateMoved;
    } else if (object->GetObjectType() == kKDObjectTypeConnector) {
        auto* connector = static_cast<KDConnector*>(object);
        for (uint64_t i = 0; i < connector->arPoints.size; ++i)
            connector->arPoints[i] = connector->arPoints[i] + offset;
    }
    object->nStates |= kKDStateChanged;
}

// Copies one root chunk of a reader into the writer unchanged; false when it cannot be read.
bool CopyChunk(LSDFWriter<LOutputStreamByteArray>& writer, LSDFReaderChunk<LInputStreamBuffer>& chunk)
{
    LSizedArray<unsigned char> payload;
    // The payload is read before the writer is touched, so a chunk that cannot be read leaves no
    // half-written one behind.
    if (!chunk.ReadData(payload)) return false;
    writer.StartChunk(chunk.id, chunk.type);
    // An empty chunk is still started and ended, so its id survives the copy.
    if (payload.size) writer.WriteData(payload.data, payload.size);
    writer.EndChunk(chunk.id);
    return true;
}

// Whether the bytes are a whole stream of this program, its trailer where the root ends.
bool IsWholeStream(const unsigned char* data, uint64_t size)
{
    if (!data) return false;
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return false;
    // Skipping chunk by chunk brings the reader to the end of the root, where damage along the way
    // shows in IsOk.
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) it.chunk.Skip();
    const bool ok = reader.IsOk();
    // Close stands first so that it runs even when the chunks were already found damaged.
    return reader.Close() && ok;
}

// Lets the overload with a plain offset use the placement callback; user points to the offset,
// which must live until the paste returns.
Vec2<float> FixedOffset(void* user, const KDObject* const*, uint64_t)
{
    return *static_cast<const Vec2<float>*>(user);
}

}  // namespace

// Same pixel format, size and pixels, row by row in picture order.
bool KDSamePixels(const LImageBuffer& a, const LImageBuffer& b)
{
    if (a.GetPixelFormat() != b.GetPixelFormat() || a.GetWidthPixels() != b.GetWidthPixels() ||
        a.GetHeightPixels() != b.GetHeightPixels())
        return false;
    const uint8_t* pa = a.GetData();
    const uint8_t* pb = b.GetData();
    // Without pixels on one side the two are the same only if both have none.
    if (!pa || !pb) return pa == pb;
    // Compares the bytes that hold pixels and leaves out the padding at a row's end, which may
    // differ between equal pictures.
    const uint64_t used = a.GetRowPixelBytes();
    const int32_t rows = a.GetHeightPixels();
    for (int32_t y = 0; y < rows; ++y) {
        // Row y counts from the top of the picture. With 3 rows stored bottom up, y = 0 is stored
        // row 2, so a bottom-up and a top-down copy of one picture compare equal.
        const uint8_t* ra = pa + uint64_t(a.bottomUp ? rows - 1 - y : y) * a.rowBytes;
        const uint8_t* rb = pb + uint64_t(b.bottomUp ? rows - 1 - y : y) * b.rowBytes;
        if (memcmp(ra, rb, size_t(used)) != 0) return false;
    }
    return true;
}

void KDMovePastedObject(KDObject* object, const Vec2<float>& offset)
{
    Move(object, offset);
}

// --- Object stream ---

void WriteSelectedObjectsToBuffer(KDDocumentWindow* window, const LSizedArray<KDObject*>& objects,
                                  LSizedArray<unsigned char>& out)
{
    if (window) WriteSelectedObjectsToBuffer(window->editor.document, objects, out);
}

void WriteSelectedObjectsToBuffer(const KDDocumentManager* document, const LSizedArray<KDObject*>& objects,
                                  LSizedArray<unsigned char>& out)
{
    if (!document) return;
    KDFileVariantScope variants;
    const std::vector<KDObject*> walk = Walk(objects.data, objects.size);
    KDBuildGlobalIdArray(objects.data, objects.size);
    std::vector<KDImageResource*> images;
    for (KDObject* object : walk) {
        if (object->GetObjectType() != kKDObjectTypeImage) continue;
        KDImageInstance* instance = object->GetImageInstance();
        if (instance && instance->pResource) images.push_back(instance->pResource);
    }
    // Sorting by address brings equal pointers together for std::unique, so an image shared by
    // several objects is written once. The integers give a well-defined order for unrelated
    // pointers.
    std::sort(images.begin(), images.end(), [](const KDImageResource* a, const KDImageResource* b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    });
    images.erase(std::unique(images.begin(), images.end()), images.end());

    LSizedArray<unsigned char> bytes;
    bool ok;
    {
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        // Returning here, as on a failed close, leaves the caller's array as it was.
        if (!writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return;
        KDWriteDocument(writer, document);
        if (!images.empty()) {
            writer.StartContainer(0x2000);
            for (size_t j = 0; j < images.size(); ++j) {
                // The number is the image's place in the container, and the reader fills its list
                // in the same order. It must be set before the objects are written further down,
                // as they refer to their images by it.
                images[j]->nFileIndex = int32_t(j);
                KDWriteImage(writer, images[j], true);
            }
            writer.EndContainer(0x2000);
        }
        writer.StartContainer(0x1500);
        for (uint64_t k = 0; k < objects.size; ++k)
            if (objects[k]) KDWriteObject(writer, objects[k]);
        writer.EndContainer(0x1500);
        // The state is taken before closing, and both must be good: a failed write is not hidden
        // by a close that succeeds.
        ok = writer.IsOk();
        ok = writer.Close() && ok;
    }
    if (ok) out.Assign(bytes);
}

KDPasteResult KDPasteObjectsFromBuffer(KDDocumentManager* document, const unsigned char* data, uint64_t size,
                                       const Vec2<float>& offset, LSizedArray<KDObject*>& pasted)
{
    // A copy that is not const, as the placement's user pointer needs; it outlives the call below.
    Vec2<float> fixed = offset;
    KDPastePlacement place;
    place.offset = FixedOffset;
    place.user = &fixed;
    return KDPasteObjectsFromBuffer(document, data, size, place, pasted, nullptr);
}

KDPasteResult KDPasteObjectsFromBuffer(KDDocumentManager* document, const unsigned char* data, uint64_t size,
                                       const KDPastePlacement& place, LSizedArray<KDObject*>& pasted,
                                       LSizedArray<KDObject*>* all)
{
    // The results are emptied before the first possible return, so a failed paste never leaves
    // objects of an earlier one in them.
    if (all) {
        all->SetArrayCapacity(0);
        all->size = 0;
    }
    pasted.SetArrayCapacity(0);
    pasted.size = 0;
    if (!document || !data) return kKDPasteNotAStream;
    KDFileVariantScope variants;
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return kKDPasteNotAStream;

    // Declared outside the reading block because connectors and images are resolved from it later.
    // It also comes before the table, which uses its pool and so has to be destroyed first.
    KDLoadContext context;
    KDLoadIdTable table(&context.pool);
    std::vector<KDObject*> read;
    std::vector<KDImageResource*> images;
    {
        ContextScope scope(&context);
        int64_t next = 0;
        for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
            if (it.chunk.id == 0x1500) {
                for (LSDFReaderChunkIterator<LInputStreamBuffer> o(reader, it.chunk); o.IsValid(); o.Next()) {
                    if (o.chunk.id != 0x1500) continue;
                    // Stays at this value when the record holds no id. As a signed number it is
                    // -1, so the running count is used instead.
                    unsigned long id = 0xFFFFFFFFul;
                    KDObject* object = KDReadObject(reader, o.chunk, &id);
                    if (!object) continue;
                    // The writer stores each object's position in its walk; taking it keeps the
                    // later ones right when an object before them cannot be made here.
                    const int32_t stored = int32_t(uint32_t(id & 0xFFFFFFFFul));
                    if (stored >= 0) next = stored;
                    read.push_back(object);
                    // An object is followed by its descendants, as in the writer's walk: one with
                    // two children, stored as 0, fills 0, 1 and 2. If the next, stored as 3,
                    // cannot be made, a later one stored as 6 still lands on 6.
                    table[next++] = object;
                    for (ObjectChildIterator d(object); d.Next(), d.current;) table[next++] = d.current;
                }
            } else if (it.chunk.id == 0x2000) {
                // The result is kept even if it is null, since leaving it out would shift the
                // numbers of the images after it.
                for (LSDFReaderChunkIterator<LInputStreamBuffer> i(reader, it.chunk); i.IsValid(); i.Next())
                    if (i.chunk.id == 0x2000) images.push_back(KDReadImage(reader, i.chunk));
            }
        }
    }
    // Half a selection is not pasted: connections and images would point at what is missing.
    const bool intact = reader.IsOk();
    // Nothing has reached the document yet, so what was read is still owned here and has to be
    // deleted.
    if (!reader.Close() || !intact) {
        for (KDObject* object : read) delete object;
        for (KDImageResource* image : images) delete image;
        return kKDPasteDamaged;
    }
    if (read.empty()) {
        for (KDImageResource* image : images) delete image;
        return kKDPasteNoObjects;
    }

    // The last moment before the document changes: the returns for bad or empty streams lie
    // behind. The callback sees the root objects without their descendants.
    if (place.beforeAppend) place.beforeAppend(place.user, read.data(), read.size());
    // Append takes an unsigned count, so a longer list goes in by slices of at most 0x7FFFFFFF; an
    // ordinary paste needs one round.
    for (size_t done = 0; done < read.size();) {
        const size_t n = std::min<size_t>(read.size() - done, 0x7FFFFFFF);
        document->Append(read.data() + done, unsigned(n), nullptr);
        done += n;
    }
    // The offset callback is given the descendants too, and each object in the walk is then moved
    // by the one offset it returns.
    const std::vector<KDObject*> walk = Walk(read.data(), read.size());
    const Vec2<float> offset = place.offset ? place.offset(place.user, walk.data(), walk.size()) : Vec2<float>();
    for (KDObject* object : walk) Move(object, offset);

    // Holds the choice made for each image number, so that it is made once; listed marks the
    // images the document has taken over.
    std::vector<KDImageResource*> resolved(images.size(), nullptr);
    std::vector<bool> listed(images.size(), false);
    for (KDObject* object : walk) {
        if (object->GetObjectType() == kKDObjectTypeConnector) {
            // Done after all objects are read, when the table is full, so a connector may refer to
            // an object that comes later in the stream.
            KDResolveConnector(context, static_cast<KDConnector*>(object), table);
            continue;
        }
        KDImageInstance* instance = object->GetImageInstance();
        if (!instance || instance->pResource) continue;
        auto stored = context.imageNumbers.find(object);
        if (stored == context.imageNumbers.end()) continue;
        const int32_t n = stored->second;
        // The number comes from the stream, so a negative one, one past the end or one whose image
        // could not be read leaves the object without a picture.
        if (n < 0 || size_t(n) >= images.size() || !images[size_t(n)]) continue;
        if (!resolved[size_t(n)]) {
            KDImageResource* image = images[size_t(n)];
            // An empty identifier names no image; matching on it would show another picture, and
            // so would a same-named image of other pixels (imported from one path elsewhere).
            KDImageResource* own = image->szId[0] ? document->FindImageResource(image->szId) : nullptr;
            if (own && !KDSamePixels(*own, *image)) own = nullptr;
            if (own) {
                resolved[size_t(n)] = own;
            } else {
                // From here the document's list holds the image, and the clean-up below must not
                // delete it.
                document->lstImages.AddHead(image);
                resolved[size_t(n)] = image;
                listed[size_t(n)] = true;
            }
        }
        instance->pResource = resolved[size_t(n)];
        instance->bHeld = true;
        // Counts once per object: two pasted pictures of one image raise the count by two, whether
        // the image is new or the document's own.
        ++instance->pResource->nUseCount;
    }
    // Frees images that no object used and those for which the document had an equal one.
    for (size_t n = 0; n < images.size(); ++n)
        if (!listed[n]) delete images[n];
    // Picture children of a composite (a status bar's Wi-Fi and Battery) come without images.
    for (KDObject* object : read) KDLoadImageBuffer(document, object);

    // Only the root objects go here; the optional second list takes the whole walk.
    pasted.SetArrayCapacity(read.size());
    pasted.size = read.size();
    for (size_t k = 0; k < read.size(); ++k) pasted[k] = read[k];
    if (all) {
        all->SetArrayCapacity(walk.size());
        all->size = walk.size();
        for (size_t k = 0; k < walk.size(); ++k) (*all)[k] = walk[k];
    }
    return kKDPasteDone;
}

// --- Style stream ---

void KDWriteStyleToBuffer(const KDObject* object, LSizedArray<unsigned char>& out)
{
    if (!object) return;
    LSizedArray<unsigned char> bytes;
    bool ok;
    {
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        if (!writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return;
        // Brush, stroke and text are written only where the object has them, so a missing chunk
        // tells the reader that there was none.
        writer.StartContainer(0x2200);
        if (object->pFillBrush) KDWriteBrush(writer, object->pFillBrush);
        if (object->pStroke) KDWriteStroke(writer, object->pStroke);
        if (object->pText) KDWriteText(writer, object->pText);
        KDWriteObjectKind(writer, object);
        writer.EndContainer(0x2200);
        ok = writer.IsOk();
        ok = writer.Close() && ok;
    }
    if (ok) out.Assign(bytes);
}

// The style owns its four parts. Setting the pointers to null afterwards makes a second call
// harmless.
void KDClipboardStyle::Clear()
{
    delete pBrush;
    delete pStroke;
    delete pText;
    delete pKind;
    pBrush = nullptr;
    pStroke = nullptr;
    pText = nullptr;
    pKind = nullptr;
}

bool KDReadStyleFromBuffer(const unsigned char* data, uint64_t size, KDClipboardStyle& style)
{
    style.Clear();
    if (!data) return false;
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return false;
    KDLoadContext scratch;  // connector end ids of this stream mean nothing
    ContextScope scope(&scratch);
    bool found = false;
    // Stops after the first style container; a further one is not read.
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid() && !found; it.Next()) {
        if (it.chunk.id != 0x2200) continue;
        found = true;
        bool kindRead = false;
        for (LSDFReaderChunkIterator<LInputStreamBuffer> c(reader, it.chunk); c.IsValid(); c.Next()) {
            switch (c.chunk.id) {
            case 0x1100:
                // The first chunk of a kind wins. Reading a second one into the same pointer would
                // lose the first.
                if (!style.pBrush) style.pBrush = KDReadBrush(reader, c.chunk);
                break;
            case 0x1300:
                if (!style.pStroke) style.pStroke = KDReadStroke(reader, c.chunk);
                break;
            case 0x1400:
                if (!style.pText) style.pText = KDReadText(reader, c.chunk);
                break;
            case 0x1520:
            case 0x1530:
                // A flag of its own, as the read may give null: the first of the two ids counts
                // even then.
                if (kindRead) break;
                kindRead = true;
                style.pKind = KDReadObjectKind(reader, c.chunk);
                break;
            default: break;
            }
        }
    }
    const bool intact = reader.IsOk();
    // Damage found at the end voids parts already read; they are freed by the Clear below, so the
    // caller gets a whole style or an empty one.
    if (!reader.Close() || !intact) found = false;
    if (style.pKind && style.pKind->GetObjectType() == kKDObjectTypeConnector) {
        // Attached-text records of the copied connector name nothing here.
        auto* connector = static_cast<KDConnector*>(style.pKind);
        // Each link is taken off the head before it is deleted, so the list is valid at each step
        // and ends up empty.
        while (KDLink* link = connector->pFirstLink) {
            connector->pFirstLink = link->pNext;
            delete link;
        }
    }
    if (!found) style.Clear();
    return found;
}

// --- Both kinds on one clipboard ---

bool KDMergeClipboardStreams(const unsigned char* previous, uint64_t previousSize, const unsigned char* fresh,
                             uint64_t freshSize, LSizedArray<unsigned char>& out)
{
    if (!fresh) return false;
    LSizedArray<unsigned char> bytes;
    bool ok;
    {
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        if (!writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return false;
        bool freshObjects = false, freshStyle = false;
        {
            // The fresh stream goes first, because what it contains decides what is kept of the
            // previous one. An error in it ends the merge with the output untouched.
            LInputStreamBuffer input(fresh, freshSize);
            LSDFReader<LInputStreamBuffer> reader;
            if (!reader.Open(input, kKDStreamApplicationId)) return false;
            for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
                freshObjects = freshObjects || IsObjectChunk(it.chunk.id);
                freshStyle = freshStyle || it.chunk.id == 0x2200;
                if (!CopyChunk(writer, it.chunk)) return false;
            }
            const bool intact = reader.IsOk();
            if (!reader.Close() || !intact) return false;
        }
        // A damaged old content is left behind as a whole, never mixed into the new one.
        if (IsWholeStream(previous, previousSize)) {
            LInputStreamBuffer input(previous, previousSize);
            LSDFReader<LInputStreamBuffer> reader;
            if (reader.Open(input, kKDStreamApplicationId)) {
                for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
                    // If the fresh stream holds just a style, the previous objects stay and the
                    // previous style goes; if it holds objects, the reverse. One fresh chunk of
                    // the object group shuts out all previous ones, so image numbers of two
                    // streams never mix. Previous chunks with other ids are dropped.
                    const bool keep = IsObjectChunk(it.chunk.id) ? !freshObjects : (it.chunk.id == 0x2200 && !freshStyle);
                    if (keep) (void)CopyChunk(writer, it.chunk);
                }
            }
        }
        ok = writer.IsOk();
        ok = writer.Close() && ok;
    }
    if (ok) out.Assign(bytes);
    return ok;
}

// --- Child-symbol records ---

void KDSaveChildSymbol(LSDFWriter<LOutputStreamByteArray>& writer, KDSymbol* child, unsigned short id)
{
    if (!child) return;
    // The six numbers use consecutive ids from 0x1510, in the order of the reader's frame array. A
    // new field must not be put between them without changing both sides.
    writer.StartContainer(id);
    writer.WriteFloat(0x1510, child->vPosition.x);
    writer.WriteFloat(0x1511, child->vPosition.y);
    writer.WriteFloat(0x1512, child->vHalfSize.x);
    writer.WriteFloat(0x1513, child->vHalfSize.y);
    writer.WriteFloat(0x1514, child->rRotation.c);
    writer.WriteFloat(0x1515, child->rRotation.s);
    if (child->GetAnchorCount() > 0) KDWriteAnchors(writer, child);
    if (child->pFillBrush) KDWriteBrush(writer, child->pFillBrush);
    if (child->pStroke) KDWriteStroke(writer, child->pStroke);
    if (child->pText) KDWriteText(writer, child->pText);
    writer.EndContainer(id);
}

void KDLoadChildSymbol(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& chunk,
                       KDSymbol* child)
{
    if (!child) {
        // With no child to fill, the record is still passed over so that the reader can go on
        // behind it.
        chunk.Skip();
        return;
    }
    // These values stand for fields missing from the record: position and size zero, and cosine 1
    // with sine 0, which is no turn.
    float frame[6] = {0, 0, 0, 0, 1, 0};  // x, y, half width, half height, cosine, sine
    bool anchorsRead = false;
    KDBrush* brush = nullptr;
    KDStroke* stroke = nullptr;
    LRichTextArea* text = nullptr;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader, chunk); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        if (c.id >= 0x1510 && c.id <= 0x1515) {
            float v;
            // The id gives the index: 0x1512 - 0x1510 = 2, the half width. A value that cannot be
            // read leaves the default.
            if (c.ReadFloat(v)) frame[c.id - 0x1510] = v;
        } else if (c.id == 0x2300 && !anchorsRead) {
            anchorsRead = true;
            (void)KDReadAnchors(reader, c, child, false);
        } else if (c.id == 0x1100 && !brush) {
            brush = KDReadBrush(reader, c);
        } else if (c.id == 0x1300 && !stroke) {
            stroke = KDReadStroke(reader, c);
        } else if (c.id == 0x1400 && !text) {
            text = KDReadText(reader, c);
        }
    }
    // An infinite or NaN coordinate becomes 0, so that it cannot spread into positions and bounds.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    child->vPosition = Vec2<float>(finite(frame[0]), finite(frame[1]));
    child->SetHalfSize(Vec2<float>(finite(frame[2]), finite(frame[3])));
    (void)child->SetRotation(Rot2<float>(frame[4], frame[5]));  // kept unless a unit rotation
    child->nStates |= kKDStateChanged;
    child->nFigureStates |= kKDFigureStateMoved | kKDFigureStateRotated | kKDFigureStateResized;
    // A part replaces the child's own only if the record brought one; otherwise the child keeps
    // what it was made with. The old one is deleted first, as the child owns it.
    if (brush) {
        delete child->pFillBrush;
        child->pFillBrush = brush;
    }
    if (stroke) {
        delete child->pStroke;
        child->pStroke = stroke;
    }
    if (text) {
        delete child->pText;
        child->pText = text;
        child->nStates |= kKDStateTextChanged;
        // The bounds belonged to the old text and have to be worked out again.
        child->bTextBoundsStale = true;
    }
}
