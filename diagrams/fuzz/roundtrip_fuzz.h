// A document file saved as a user's saves do: whatever the bytes load as is saved, and the saved
// bytes must load as a document that saves the same bytes. Shared by the fuzzer and the test
// that replays its kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    LSizedArray<unsigned char> bytes;
    LOutputStreamByteArray out(bytes);
    LSDFWriter<LOutputStreamByteArray> writer;
    if (!writer.Open(out, kKDStreamApplicationId, kKDStreamVersion)) __builtin_trap();
    KDSave(writer, &document, &view);
    if (!writer.Close()) __builtin_trap();
    saved.assign(bytes.data, bytes.data + bytes.size);
    return true;
}

// Whether the second save of data equals the first (true for bytes that are no document); why
// says where they part. first and second are the two saves.
inline bool VgdRoundTripHolds(const uint8_t* data, size_t size, std::string& why, std::vector<unsigned char>& first,
                              std::vector<unsigned char>& second)
{
    first.clear();
    second.clear();
    if (!VgdLoadAndSave(data, size, first)) return true;
    if (!VgdLoadAndSave(first.data(), first.size(), second)) {
        why = "the first save (" + std::to_string(first.size()) + " bytes) is no document";
        return false;
    }
    if (first == second) return true;
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    why = "the saves differ from byte " + std::to_string(at) + " (" + std::to_string(first.size()) + " and " +
          std::to_string(second.size()) + " bytes)";
    return false;
}

}  // namespace vgfuzz
