/*
 * Writes a document as nested chunks, to a file or to memory, and reads such data back. Saving
 * puts out the document record, the images, the objects and, if there is a view, its guides.
 * Loading first creates the images and objects and notes the ids and image numbers found in their
 * records, then appends the objects and turns those numbers into pointers in a second pass. The
 * path functions at the end add the file handling: a save replaces its target only on commit, and
 * a load takes the whole file into memory before it is parsed.
 */
#include "documentfile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "clipboardstream.h"
#include "connector.h"
#include "documentmanager.h"
#include "documentview.h"
#include "guide.h"
#include "serialize.h"
#include "serialize_internal.h"
#include "symbol.h"
#include "symbollib.h"

namespace {

template <class S>
void SaveDocument(LSDFWriter<S>& writer, const KDDocumentManager* document, const KDDocumentView* view)
{
    KDFileVariantScope variants;
    KDWriteDocument(writer, document);
    KDBuildGlobalIdArray(document);
    writer.StartContainer(0x2000);
    int32_t number = 0;
    for (KDImageResource* image = document->lstImages.head; image; image = image->next) {
        // The number is the image's place in the list, counted from 0. KDLoad looks images up by
        // their place in this container, so the two orders must agree.
        image->nFileIndex = number++;
        KDWriteImage(writer, image);
    }
    writer.EndContainer(0x2000);
    writer.StartContainer(0x1500);
    for (const KDObject* child = document->pFirstChild; child; child = child->pNextSibling)
        KDWriteObject(writer, child);
    writer.EndContainer(0x1500);
    if (view) {
        writer.StartContainer(0x2100);
        for (const KDGuide* g = view->guides.head; g; g = g->next) {
            writer.StartContainer(0x2110);
            writer.WriteBool(0x2111, g->bHorizontal);
            writer.WriteFloat(0x2112, g->fPosition);
            // Inactive guides are written as well; ReadView skips them when the file is opened.
            writer.WriteBool(0x2113, g->bActive);
            writer.EndContainer(0x2110);
        }
        writer.EndContainer(0x2100);
    }
}

}  // namespace

void KDSave(LSDFWriter<LOutputStreamFile>& writer, const KDDocumentManager* document, const KDDocumentView* view)
{
    SaveDocument(writer, document, view);
}

void KDSave(LSDFWriter<LOutputStreamByteArray>& writer, const KDDocumentManager* document, const KDDocumentView* view)
{
    SaveDocument(writer, document, view);
}

namespace {

// Adds the stored guides after those the view already has. With a null view the chunks are still
// walked but no guide is made.
void ReadView(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& chunk,
              KDDocumentView* view)
{
    KDGuide* tail = nullptr;
    for (KDGuide* g = view ? view->guides.head : nullptr; g; g = g->next) tail = g;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader, chunk); it.IsValid(); it.Next()) {
        if (it.chunk.id != 0x2110) continue;
        // These defaults stand for fields the record lacks: without 0x2113, for example, the guide
        // counts as active. A field that is present but cannot be read clears complete, and the
        // whole guide is dropped.
        bool horizontal = false, active = true, complete = true;
        float position = 0;
        for (LSDFReaderChunkIterator<LInputStreamBuffer> f(reader, it.chunk); f.IsValid(); f.Next()) {
            if (f.chunk.id == 0x2111) complete = f.chunk.ReadBool(horizontal) && complete;
            else if (f.chunk.id == 0x2112) complete = f.chunk.ReadFloat(position) && complete;
            else if (f.chunk.id == 0x2113) complete = f.chunk.ReadBool(active) && complete;
        }
        if (!view || !active || !complete) continue;
        auto* guide = new KDGuide;
        guide->bHorizontal = horizontal;
        // Outside input: a position no screen conversion could take is brought within range.
        guide->fPosition = KDClampGuidePosition(position);
        if (tail) tail->next = guide;
        else view->guides.head = guide;
        tail = guide;
    }
}

// Makes a context current for its own lifetime and puts the previous one back on every way out, so
// a load inside another load does not disturb the outer one.
struct ContextScope {
    explicit ContextScope(KDLoadContext* context) : old(KDSetLoadContext(context)) {}
    ~ContextScope() { KDSetLoadContext(old); }
    KDLoadContext* old;
};

}  // namespace

// Turns the ids noted for one connector into pointers to its end symbols and link texts. The table
// must already hold all the objects, because a connector can be stored before the objects it
// names.
void KDResolveConnector(KDLoadContext& context, KDConnector* connector, const KDLoadIdTable& objects)
{
    auto find = [&objects](int32_t id) -> KDObject* {
        if (id < 0) return nullptr;
        auto hit = objects.find(id);
        return hit == objects.end() ? nullptr : hit->second;
    };
    auto ends = context.connectorIds.find(connector);
    if (ends != context.connectorIds.end()) {
        auto attach = [&find](int32_t id, uint32_t& anchor) -> KDSymbol* {
            auto* symbol = dynamic_cast<KDSymbol*>(find(id));
            if (!symbol) return nullptr;
            // An anchor number beyond the symbol's anchors falls back to the first: with 4
            // anchors, a stored 9 becomes 0. A symbol with no anchors leaves that end unattached,
            // and kKDNoAnchor passes through unchanged.
            if (anchor != kKDNoAnchor && anchor >= symbol->GetAnchorCount()) {
                if (symbol->GetAnchorCount() == 0) return nullptr;
                anchor = 0;
            }
            return symbol;
        };
        connector->pSymbolA = attach(ends->second.a, connector->nAnchorA);
        connector->pSymbolB = attach(ends->second.b, connector->nAnchorB);
    }
    connector->nStates |= kKDStateChanged;
    // The slot is the address of the pointer that leads to the current link, so a link can be
    // taken out without tracking its predecessor.
    KDLink** slot = &connector->pFirstLink;
    while (*slot) {
        KDLink* link = *slot;
        auto stored = context.linkIds.find(link);
        KDObject* target = stored == context.linkIds.end() ? nullptr : find(stored->second);
        KDLink** back = target ? target->GetLinkSlot() : nullptr;
        // The target must have a link slot, the slot must be free, and the target must be a figure
        // because it is cast to one below. If two links name the same text, the first takes the
        // slot and the second is deleted.
        if (!back || *back || !KDIsFigureType(target->GetObjectType())) {
            // A record that names no free text symbol is dropped.
            *slot = link->pNext;
            delete link;
            continue;
        }
        link->pTextSymbol = target;
        *back = link;
        // The offset is worked out from the loaded positions, so the text stays where it was
        // stored.
        link->vOffset = static_cast<KDFigure*>(target)->vPosition - connector->GetSceneAnchor(link->nSceneAnchor);
        // Moves on only past a link that was kept; after a removal the slot already leads to the
        // next one.
        slot = &link->pNext;
    }
}

void KDLoad(LSDFReader<LInputStreamBuffer>& reader, KDDocumentManager* document, KDDocumentView* view,
            const char* path)
{
    KDLoadContext context;
    ContextScope scope(&context);
    KDFileVariantScope variants;
    // The table draws on the context's pool, so the context is declared first and thus destroyed
    // after it.
    KDLoadIdTable objects(&context.pool);
    LVector<KDImageResource*> images;
    KDImageResource** imageEnd = nullptr;  // the image list's last link
    int64_t chunkNumber = 0;
    std::vector<KDObject*> read;  // appended as one batch: one append each is quadratic
    // Up to version 3 an object's id is its place among the object chunks; later versions store
    // the id in the record.
    const bool idsByOrder = reader.nApplicationVersion <= 3;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& chunk = it.chunk;
        if (chunk.id == 0x1000) {
            KDReadDocument(reader, chunk, document);
        } else if (chunk.id == 0x2000) {
            for (LSDFReaderChunkIterator<LInputStreamBuffer> i(reader, chunk); i.IsValid(); i.Next()) {
                if (i.chunk.id != 0x2000) continue;
                KDImageResource* image = KDReadImage(reader, i.chunk);
                // In the file's order: a document opened and saved again keeps its bytes.
                if (image) {
                    // The end of the list is searched for once, at the first image. After that
                    // imageEnd moves along with each append.
                    if (!imageEnd)
                        for (imageEnd = &document->lstImages.head; *imageEnd; imageEnd = &(*imageEnd)->next) {}
                    image->next = nullptr;
                    *imageEnd = image;
                    imageEnd = &image->next;
                }
                // An image that could not be read still takes a place, as null, so the numbers of
                // the images after it stay right.
                images.SetSize(images.size + 1);
                images[images.size - 1] = image;
            }
        } else if (chunk.id == 0x1500) {
            for (LSDFReaderChunkIterator<LInputStreamBuffer> o(reader, chunk); o.IsValid(); o.Next()) {
                if (o.chunk.id != 0x1500) continue;
                unsigned long id = 0;
                KDObject* object = KDReadObject(reader, o.chunk, &id);
                // Counted before the null check: an unreadable object uses up its number, and the
                // ids of those after it do not shift.
                const int64_t number = chunkNumber++;
                if (!object) continue;
                KDLoadImageBuffer(document, object);
                read.push_back(object);
                if (idsByOrder) {
                    objects[number] = object;
                    continue;
                }
                // The low 32 bits are read as signed, so 0xFFFFFFFF becomes -1 and the object is
                // left out of the table.
                const int32_t stored = int32_t(uint32_t(id & 0xFFFFFFFFul));
                if (stored < 0) continue;
                int64_t next = stored;
                objects[next++] = object;
                // The descendants take the ids that follow, in iteration order: a group stored as
                // 7 with two children fills 7, 8 and 9. The counter has 64 bits, so it cannot
                // overflow after the largest 32-bit id.
                for (ObjectChildIterator d(object); d.Next(), d.current;) objects[next++] = d.current;
            }
        } else if (chunk.id == 0x2100) {
            ReadView(reader, chunk, view);
        }
    }
    for (size_t done = 0; done < read.size();) {
        // Append takes an unsigned count, so a larger list goes in as several batches.
        const size_t n = std::min<size_t>(read.size() - done, 0x7FFFFFFF);
        document->Append(read.data() + done, unsigned(n), nullptr);
        done += n;
    }
    if (path) {
        for (uint64_t k = 0; k < images.size; ++k) {
            if (!images[k]) continue;
            // The separator keeps "/x/b" with 11 apart from "/x/b1" with 1.
            char id[260];
            const int n = snprintf(id, sizeof(id), "%s:%llu", path, (unsigned long long)k);
            // An id that does not fit is left empty. A shortened one could lose its number and
            // match that of another image.
            if (n > 0 && n < int(sizeof(id))) memcpy(images[k]->szId, id, sizeof(id));
            else images[k]->szId[0] = 0;
        }
    }
    // Runs after all the objects are read and appended, since both connector ends and image
    // numbers may refer to anything in the file.
    for (ObjectChildIterator it(document); it.Next(), it.current;) {
        KDObject* object = it.current;
        if (object->GetObjectType() == kKDObjectTypeConnector) {
            KDResolveConnector(context, static_cast<KDConnector*>(object), objects);
        } else if (KDImageInstance* instance = object->GetImageInstance()) {
            auto stored = context.imageNumbers.find(object);
            if (stored == context.imageNumbers.end()) continue;
            const int32_t n = stored->second;
            // Skips numbers outside the list, images that failed to load, and instances that
            // KDLoadImageBuffer has already given a picture.
            if (n < 0 || uint64_t(n) >= images.size || !images[uint64_t(n)] || instance->pResource) continue;
            instance->pResource = images[uint64_t(n)];
            instance->bHeld = true;
            ++instance->pResource->nUseCount;
        }
    }
}

// The one object alone: a bitmap kind's image symbol without an image.
static void KDLoadOneImageBuffer(KDDocumentManager* document, KDObject* object)
{
    // Gives an image symbol that has no image a copy of its factory's picture. An unused image
    // with the same pixels is claimed before a new one is created.
    if (object->GetObjectType() != kKDObjectTypeImage) return;
    auto* symbol = dynamic_cast<KDSymbol*>(object);
    KDImageInstance* instance = object->GetImageInstance();
    if (!symbol || !instance || instance->pResource || !symbol->IsImage()) return;
    const KDSymbolFactory* factory = symbol->GetFactory();
    const LImageBuffer* picture = factory ? factory->GetImageBuffer() : nullptr;
    if (!picture) return;
    // A picture child's stored copy is read back unclaimed (its record names no image): it is
    // taken again, so that what was opened saves as it was saved.
    for (KDImageResource* r = document->lstImages.head; r; r = r->next) {
        if (r->nUseCount != 0 || !KDSamePixels(*r, *picture)) continue;
        instance->pResource = r;
        instance->bHeld = true;
        r->nUseCount = 1;
        return;
    }
    // The document's own identifiers never repeat, unlike the time in seconds.
    KDImageResource* resource = document->CreateImageResource();
    instance->pResource = resource;
    instance->bHeld = true;
    resource->nUseCount = 1;
    if (!LImageBufferAllocateAndCopy(*resource, *picture)) {
        // The resource was attached and counted before the copy, so a failed copy can release it
        // through FreeImageInstance. The symbol is then left without an image.
        delete document->FreeImageInstance(instance);
        instance->pResource = nullptr;
    }
}

// Covers the object itself and its descendants: the loop uses the iterator's first position, which
// the loops in KDLoad skip by calling Next first.
void KDLoadImageBuffer(KDDocumentManager* document, KDObject* object)
{
    if (!document || !object) return;
    // A composite's picture children (a status bar's Wi-Fi and Battery) are read without their
    // images too.
    for (ObjectChildIterator it(object); it.current; it.Next()) KDLoadOneImageBuffer(document, it.current);
}

// Writes through an atomic stream, so the file at the path is replaced only by the final Commit,
// once the writer has reported success.
bool KDSaveDocumentFile(const char* path, const KDDocumentManager* document, const KDDocumentView* view,
                        unsigned lockTimeoutMs)
{
    if (!path || !document) return false;
    LOutputStreamFile stream;
    if (!stream.OpenAtomic(path, 0666, lockTimeoutMs)) return false;
    bool ok;
    {
        // The inner block ends the writer's life before the stream it writes to is closed or
        // committed.
        LSDFWriter<LOutputStreamFile> writer;
        ok = writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion);
        if (ok) {
            KDSave(writer, document, view);
            ok = writer.IsOk();
            // Close stands first so that it runs even after a failed write; the other way round, a
            // false ok would skip it.
            ok = writer.Close() && ok;
        }
    }
    if (!ok) {
        (void)stream.Close();  // abandons the new file
        return false;
    }
    return stream.Commit();
}

// Reads from the current position to the end. It returns false if the size is unknown or the
// memory cannot be had; a short read still returns true, with bytes.size set to what arrived.
bool KDReadRestOfFile(LInputStreamFile& file, LVector<unsigned char>& bytes)
{
    bytes.size = 0;
    uint64_t size = 0;
    if (!file.GetSize(size)) return false;
    const uint64_t at = file.Tell();
    const uint64_t rest = size > at ? size - at : 0;
    // Where size_t is narrower than 64 bits, a file too large to address is refused here.
    if (rest > uint64_t(SIZE_MAX) || !bytes.SetSizeLarge(rest)) return false;
    // Fewer bytes at an early end or a read error: the data ends there.
    bytes.size = rest ? file.Read(bytes.data, rest) : 0;
    return true;
}

// Every refusal comes before KDLoad, so a false result means that nothing was read into the
// document or view. KDLoad itself reports no result: records it cannot use are left out and the
// load still counts as done.
bool KDLoadDocumentFile(const char* path, KDDocumentManager* document, KDDocumentView* view,
                        KDLoadVersionQuestion* question)
{
    if (!path || !document) return false;
    LInputStreamFile file;
    if (!file.Open(path, 3000)) return false;
    LVector<unsigned char> bytes;
    if (!KDReadRestOfFile(file, bytes)) return false;
    file.Close();
    LInputStreamBuffer stream(bytes.data, bytes.size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return false;
    // From version 6 on the caller has to agree to continue. Without a question object the file is
    // refused.
    if (reader.nApplicationVersion >= 6 &&
        (!question || !question->ContinueLaterVersion(path, reader.nApplicationVersion)))
        return false;
    KDLoad(reader, document, view, path);
    reader.Close();
    return true;
}
