// Document files from outside, saved and read again as a user's saves do: whatever a file loads
// as is saved, and the saved bytes load as a document that saves the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "fuzzprocess.h"
#include "serialize.h"
#include "symbollib.h"

namespace {

// The document in data loaded and saved again; false where data is no document.
bool LoadAndSave(const uint8_t* data, size_t size, std::vector<unsigned char>& saved)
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    std::vector<unsigned char> first, second;
    if (!LoadAndSave(data, size, first)) return 0;
    if (!LoadAndSave(first.data(), first.size(), second)) {
        fprintf(stderr, "the first save (%zu bytes) is no document\n", first.size());
        __builtin_trap();
    }
    if (first != second) {
        // VG_FUZZ_SAVES names a folder for the two saves, to compare them.
        if (const char* folder = getenv("VG_FUZZ_SAVES")) {
            for (int i = 0; i < 2; ++i) {
                const std::string path = std::string(folder) + (i ? "/second.vgd" : "/first.vgd");
                const std::vector<unsigned char>& bytes = i ? second : first;
                if (FILE* f = fopen(path.c_str(), "wb")) {
                    fwrite(bytes.data(), 1, bytes.size(), f);
                    fclose(f);
                }
            }
        }
        size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
        fprintf(stderr, "the saves differ from byte %zu (%zu and %zu bytes)\n", at, first.size(), second.size());
        __builtin_trap();
    }
    return 0;
}
