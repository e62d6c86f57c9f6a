// The document schema over the chunk container: writers and readers of the page setup, images,
// objects with their styles, anchors, and the view's guides. Readers never fail: unknown chunks
// are skipped, missing values take defaults, objects that cannot be rebuilt are left out.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/sdf.h"

class KDObject;
class KDFigure;
class KDSymbol;
class KDBrush;
class KDStroke;
class KDImageResource;
class KDDocumentManager;
class LRichTextArea;

// Application id and version of every stream of the document schema.
constexpr uint32_t kKDStreamApplicationId = 10;
constexpr uint16_t kKDStreamVersion = 5;
// Groups nested deeper than this are not read.
constexpr int kKDMaxGroupDepth = 256;

// --- Feature variants ---

// Asks the schema's feature variants once for everything written or read on this thread while
// it lives (scopes nest); without one every writer and reader asks for itself.
class KDFileVariantScope {
public:
    KDFileVariantScope();
    ~KDFileVariantScope();
    KDFileVariantScope(const KDFileVariantScope&) = delete;
    KDFileVariantScope& operator=(const KDFileVariantScope&) = delete;
};

// --- Object-id table ---

struct KDReference {
    int32_t id = -1;
    const KDObject* object = nullptr;  // not owned
};

// The process-wide table, sorted by object address; rebuilt by whoever writes objects.
LVector<KDReference>& KDGetGlobalIdArray();
// Numbers the descendants of root in pre-order (0, 1, ...) and sorts the table by address.
void KDBuildGlobalIdArray(const KDObject* root);
// Numbers the objects and, after each, its descendants in pre-order (0, 1, ...) and sorts the
// table by address.
void KDBuildGlobalIdArray(const KDObject* const* objects, uint64_t count);
// The object's id in the table; -1 when it is not there.
int32_t KDLookupId(const KDObject* object);

// --- Writers ---

template <class S>
void KDWriteDocument(LSDFWriter<S>& writer, const KDDocumentManager* document);
// The image as a PNG blob; withId also writes its identifier (when not empty) first.
template <class S>
void KDWriteImage(LSDFWriter<S>& writer, const KDImageResource* image, bool withId = false);
template <class S>
void KDWriteObject(LSDFWriter<S>& writer, const KDObject* object);
template <class S>
void KDWriteBrush(LSDFWriter<S>& writer, const KDBrush* brush);
template <class S>
void KDWriteStroke(LSDFWriter<S>& writer, const KDStroke* stroke);
template <class S>
void KDWriteText(LSDFWriter<S>& writer, const LRichTextArea* text);
template <class S>
void KDWriteFigure(LSDFWriter<S>& writer, const KDFigure* figure);
template <class S>
void KDWriteAnchors(LSDFWriter<S>& writer, const KDSymbol* symbol);
// Only the kind chunk of a symbol (0x1520) or connector (0x1530); nothing for other objects.
template <class S>
void KDWriteObjectKind(LSDFWriter<S>& writer, const KDObject* object);

// --- Readers (each consumes the chunk it is given) ---

// The object with its styles; null when none can be made. The stored id goes to *id (low 32
// bits) when id is not null. version is the application version of the stream.
template <class S>
KDObject* KDReadObject(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, unsigned long* id);
template <class S>
KDBrush* KDReadBrush(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk);
template <class S>
KDStroke* KDReadStroke(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk);
template <class S>
LRichTextArea* KDReadText(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk);
// A new resource (use count 0, number -1); null when the entry holds no decodable PNG.
template <class S>
KDImageResource* KDReadImage(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk);
// A symbol or connector from its kind chunk (0x1520 or 0x1530) without styles; null when none
// can be made.
template <class S>
KDObject* KDReadObjectKind(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk);
// Reads an anchor list (0x2300). With records, the symbol's list takes their number and each
// record with an index inside it is stored there; the others keep their anchors unless reset.
// False when the list holds no record.
template <class S>
bool KDReadAnchors(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, KDSymbol* symbol, bool reset);
template <class S>
void KDReadDocument(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk, KDDocumentManager* document);
