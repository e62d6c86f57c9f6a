// Whole documents as "lsdf" streams: the top level of a document file, the resolution of the
// object ids and image numbers it stores, and safe save and open of a document file.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/sdf.h"

class KDDocumentManager;
class KDDocumentView;
class KDObject;

// Asked before a stream of a later application version is read.
class KDLoadVersionQuestion {
public:
    // True to read the file anyway.
    virtual bool ContinueLaterVersion(const char* path, int version) = 0;

protected:
    ~KDLoadVersionQuestion() = default;
};

// Writes page setup, images, objects and (with a view) guides into an open writer.
void KDSave(LSDFWriter<LOutputStreamFile>& writer, const KDDocumentManager* document, const KDDocumentView* view);
// The same bytes into memory.
void KDSave(LSDFWriter<LOutputStreamByteArray>& writer, const KDDocumentManager* document, const KDDocumentView* view);
// Reads an opened stream into an empty document and view (view may be null). With a path the
// images get identifiers made from it.
void KDLoad(LSDFReader<LInputStreamBuffer>& reader, KDDocumentManager* document, KDDocumentView* view,
            const char* path);
// An opened file from its position to its size into bytes, read at once for the reader above;
// fewer bytes where the file ends early or a read fails. False when the size cannot be told or
// memory is short.
[[nodiscard]] bool KDReadRestOfFile(LInputStreamFile& file, LVector<unsigned char>& bytes);

// Gives a bitmap catalogue image symbol without an image, the object or any of its descendants,
// its palette picture as a new document image (each with an identifier of its own). Nothing for
// null arguments.
void KDLoadImageBuffer(KDDocumentManager* document, KDObject* object);

// Saves through a new file beside path renamed over it, an existing file locked exclusively
// meanwhile (waiting up to lockTimeoutMs for another holder); false, with the old file
// untouched, when any step fails.
[[nodiscard]] bool KDSaveDocumentFile(const char* path, const KDDocumentManager* document, const KDDocumentView* view,
                                      unsigned lockTimeoutMs = 3000);
// Opens and reads a document file into an empty document. False when the file cannot be opened
// or is no document, and when a later version is not to be read (question null: not read).
[[nodiscard]] bool KDLoadDocumentFile(const char* path, KDDocumentManager* document, KDDocumentView* view,
                                      KDLoadVersionQuestion* question);
