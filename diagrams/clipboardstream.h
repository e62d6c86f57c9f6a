// Objects and styles carried between documents as in-memory "lsdf" streams, and the child
// records that composite symbols write for their fixed parts.
//
// Object stream, root children: 0x1000 page setup, 0x2000 the images shown (each once, with its
// identifier), 0x1500 the objects with their descendants. Style stream: one 0x2200 container
// with the brush, stroke, text and the symbol or connector kind of one object. Both travel under
// the one pasteboard type; KDMergeClipboardStreams lets a stream of one kind keep the other
// kind's part of what the clipboard held, so copying properties does not lose copied objects.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/sdf.h"
#include "object.h"

class KDBrush;
class KDDocumentManager;
class KDDocumentWindow;
class KDStroke;
class KDSymbol;
class LImageBuffer;
class LRichTextArea;

// The pasteboard type both streams go under.
constexpr const char* kKDClipboardType = "VellumgraphClipboardData";

// --- Object stream ---

// Writes the objects (with descendants, in the order given), the images they show and the
// document's page setup; the bytes replace out's content. out is left unchanged when no stream
// can be written, and nothing happens for a null document.
void WriteSelectedObjectsToBuffer(const KDDocumentManager* document, const LSizedArray<KDObject*>& objects,
                                  LSizedArray<unsigned char>& out);
// The same for the document of a window; nothing for a null window.
void WriteSelectedObjectsToBuffer(KDDocumentWindow* window, const LSizedArray<KDObject*>& objects,
                                  LSizedArray<unsigned char>& out);

enum KDPasteResult : int {
    kKDPasteDone = 0,       // objects were pasted
    kKDPasteNotAStream = 1,  // the bytes are no stream of this program; nothing pasted
    kKDPasteNoObjects = 2,   // a stream without objects (a style stream, say); nothing pasted
    kKDPasteDamaged = 3,     // a stream cut short or malformed; nothing pasted
};

// Reads an object stream into the document: the objects are appended to the root, moved by
// offset, connected among themselves, and their images are taken from the document where it
// already has one with the same identifier and pixels. pasted receives the new first-level
// objects (for the undo record); it is emptied when nothing is pasted.
[[nodiscard]] KDPasteResult KDPasteObjectsFromBuffer(KDDocumentManager* document, const unsigned char* data,
                                                     uint64_t size, const Vec2<float>& offset,
                                                     LSizedArray<KDObject*>& pasted);

// Where a paste lands, asked of the caller while the objects are pasted. beforeAppend (may be
// null) sees the first-level objects read, just before they join the document; offset (null:
// none) gets every pasted object with its descendants, depth first, once the objects are in
// the document, and answers the move they all take.
struct KDPastePlacement {
    void (*beforeAppend)(void* user, KDObject* const* objects, uint64_t count) = nullptr;
    Vec2<float> (*offset)(void* user, const KDObject* const* objects, uint64_t count) = nullptr;
    void* user = nullptr;
};
// As above, with the move asked of place; all (may be null) receives every pasted object with
// its descendants, depth first. An image replaces a document image of the same identifier only
// when their pixels are equal too; otherwise it joins the document as an image of its own.
[[nodiscard]] KDPasteResult KDPasteObjectsFromBuffer(KDDocumentManager* document, const unsigned char* data,
                                                     uint64_t size, const KDPastePlacement& place,
                                                     LSizedArray<KDObject*>& pasted, LSizedArray<KDObject*>* all);
// Same pixel format, size and pixels, row by row in picture order.
bool KDSamePixels(const LImageBuffer& a, const LImageBuffer& b);
// Moves one pasted object by offset (figures by their position, connectors by their route),
// marked changed; its descendants are not visited.
void KDMovePastedObject(KDObject* object, const Vec2<float>& offset);

// --- Style stream ---

// The styles of one object; nothing for a null object (out unchanged).
void KDWriteStyleToBuffer(const KDObject* object, LSizedArray<unsigned char>& out);

// What a style stream held. Owns what it holds.
struct KDClipboardStyle {
    KDClipboardStyle() = default;
    ~KDClipboardStyle() { Clear(); }
    KDClipboardStyle(const KDClipboardStyle&) = delete;
    KDClipboardStyle& operator=(const KDClipboardStyle&) = delete;
    void Clear();

    KDBrush* pBrush = nullptr;       // owned; may be null
    KDStroke* pStroke = nullptr;     // owned; may be null
    LRichTextArea* pText = nullptr;  // owned; may be null
    KDObject* pKind = nullptr;       // owned: the symbol or connector (ends not connected); may be null
};

// False, with style emptied, when the bytes are no whole stream or hold no 0x2200 container.
[[nodiscard]] bool KDReadStyleFromBuffer(const unsigned char* data, uint64_t size, KDClipboardStyle& style);

// --- Both kinds on one clipboard ---

// out gets the root chunks of fresh, then those of previous that belong to the kind fresh does
// not carry (objects: 0x1000, 0x2000 and 0x1500; styles: 0x2200). previous may be empty or no
// stream at all; then out is a copy of fresh. False, with out unchanged, when fresh is no whole
// stream.
[[nodiscard]] bool KDMergeClipboardStreams(const unsigned char* previous, uint64_t previousSize,
                                           const unsigned char* fresh, uint64_t freshSize,
                                           LSizedArray<unsigned char>& out);

// --- Child-symbol records ---

// One record under the chunk id: frame, anchors, brush, stroke and text of the child.
void KDSaveChildSymbol(LSDFWriter<LOutputStreamByteArray>& writer, KDSymbol* child, unsigned short id);
// Reads a record into a child the composite has already made; missing values take defaults
// (position 0, half-size 0.1, no rotation) and missing anchors and styles stay the child's own.
void KDLoadChildSymbol(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& chunk,
                       KDSymbol* child);
