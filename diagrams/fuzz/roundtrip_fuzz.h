// A document file saved as a user's saves do: whatever the bytes open as is laid out and saved,
// and the saved bytes must open as a document that saves the same bytes. Clipboard data the same way: what the
// bytes paste as is copied, and the copy pasted and copied again gives the same bytes. Shared by
// the fuzzers and the test that replays their kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clipboardstream.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "serialize.h"

namespace vgfuzz {

// The document in data loaded and saved again; false where data is no document.
inline bool VgdLoadAndSave(const uint8_t* data, size_t size, std::vector<unsigned char>& saved)
{
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return false;
    KDDocumentManager document;
    KDDocumentView view;
    KDLoad(reader, &document, &view, nullptr);
    reader.Close();
    // Laid out as the program lays out what it opens before a user can save it.
    document.BeginSync();
    LSizedArray<unsigned char> bytes;
    LOutputStreamByteArray out(bytes);
    LSDFWriter<LOutputStreamByteArray> writer;
    if (!writer.Open(out, kKDStreamApplicationId, kKDStreamVersion)) __builtin_trap();
    KDSave(writer, &document, &view);
    if (!writer.Close()) __builtin_trap();
    saved.assign(bytes.data, bytes.data + bytes.size);
    return true;
}

// What data pastes as in a new document, copied; false where nothing pastes.
inline bool VgdPasteAndCopy(const uint8_t* data, size_t size, std::vector<unsigned char>& copied)
{
    KDDocumentManager document;
    LSizedArray<KDObject*> pasted;
    if (KDPasteObjectsFromBuffer(&document, data, size, Vec2<float>(0, 0), pasted) != kKDPasteDone) return false;
    document.BeginSync();
    LSizedArray<unsigned char> bytes;
    WriteSelectedObjectsToBuffer(&document, pasted, bytes);
    copied.assign(bytes.data, bytes.data + bytes.size);
    return true;
}

using VgdPass = bool (*)(const uint8_t*, size_t, std::vector<unsigned char>&);

// Whether the second pass of data (a save, or a paste and copy) equals the first (true for bytes
// the pass does not take); why says where they part. first and second are the two passes' bytes.
inline bool VgdPassHoldsTwice(VgdPass pass, const uint8_t* data, size_t size, std::string& why,
                              std::vector<unsigned char>& first, std::vector<unsigned char>& second)
{
    first.clear();
    second.clear();
    if (!pass(data, size, first)) return true;
    if (!pass(first.data(), first.size(), second)) {
        why = "the first pass (" + std::to_string(first.size()) + " bytes) is not taken again";
        return false;
    }
    if (first == second) return true;
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    why = "the passes differ from byte " + std::to_string(at) + " (" + std::to_string(first.size()) + " and " +
          std::to_string(second.size()) + " bytes)";
    return false;
}

// Whether the second save of data equals the first.
inline bool VgdRoundTripHolds(const uint8_t* data, size_t size, std::string& why, std::vector<unsigned char>& first,
                              std::vector<unsigned char>& second)
{
    return VgdPassHoldsTwice(VgdLoadAndSave, data, size, why, first, second);
}

// Whether the second copy of what data pastes as equals the first.
inline bool VgdPasteRoundTripHolds(const uint8_t* data, size_t size, std::string& why,
                                   std::vector<unsigned char>& first, std::vector<unsigned char>& second)
{
    return VgdPassHoldsTwice(VgdPasteAndCopy, data, size, why, first, second);
}

}  // namespace vgfuzz
