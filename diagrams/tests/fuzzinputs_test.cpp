// Inputs the fuzzers found or started from, kept in tests/data: every one is read again here
// and must load or paste without a crash or a leak.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "../fuzz/csvimportfuzz.h"
#include "clipboardstream.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "symbollib.h"
#include "textsymbol.h"
#include "vgdtest.h"

namespace {

// Each input is read with the file schema's feature variants off and on.
const char* const kVariantRecords[] = {"VELLUMGRAPHAddanchorsoffVELLUMGRAPHOnepagepdfoff",
                                       "VELLUMGRAPHAddanchorsonVELLUMGRAPHOnepagepdfon"};

// The symbol library is shut down again when the case ends: later cases find it as at start.
struct VgdSymbolLibraryScope {
    // Each case declares this right after Init() and before its documents and symbols. Locals are
    // destroyed in reverse order, so Shutdown() runs after all of them are gone, and also when an
    // assertion ends the case early.
    ~VgdSymbolLibraryScope() { KDSymbolLibrary::Shutdown(); }
};

// Names starting with a dot are skipped, which also drops "." and "..". A folder that cannot be
// opened gives an empty list, and the order is whatever readdir returns, so no case may rely on
// it.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.') out.push_back(folder + "/" + e->d_name);
    closedir(dir);
    return out;
}

// Reads in blocks of 64 KiB until fread returns 0. A file that cannot be opened gives the same
// empty result as an empty one.
std::vector<unsigned char> Contents(const std::string& path)
{
    std::vector<unsigned char> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    fclose(f);
    return out;
}

TEST(FuzzInputs, DocumentFilesLoadOrAreRefused)
{
    KDSymbolLibrary::Init();
    VgdSymbolLibraryScope library;
    const std::vector<std::string> files = FilesIn(std::string(VG_TEST_DATA) + "/vgd");
    for (const char* record : kVariantRecords) {
        VgdVariantRecord variants(record);
        for (const std::string& path : files) {
            SCOPED_TRACE(path);
            KDDocumentManager document;
            KDDocumentView view;
            VgdQuestion yes(true);
            (void)KDLoadDocumentFile(path.c_str(), &document, &view, &yes);
            // Runs whether or not the load succeeded: a document left behind by a refused file
            // must still be usable.
            document.BeginSync();
        }
    }
}

TEST(FuzzInputs, ClipboardDataPastesOrIsRefused)
{
    KDSymbolLibrary::Init();
    VgdSymbolLibraryScope library;
    const std::vector<std::string> files = FilesIn(std::string(VG_TEST_DATA) + "/paste");
    EXPECT_FALSE(files.empty());
    for (const char* record : kVariantRecords) {
        VgdVariantRecord variants(record);
        for (const std::string& path : files) {
            SCOPED_TRACE(path);
            const std::vector<unsigned char> bytes = Contents(path);
            // data() of an empty vector may be null; an empty file is passed as a valid pointer
            // with size 0 instead.
            const unsigned char none = 0;
            const unsigned char* data = bytes.empty() ? &none : bytes.data();
            KDDocumentManager document;
            LSizedArray<KDObject*> pasted;
            // What was pasted is written out and pasted once more, so the writer's own output goes
            // through the reader too.
            if (KDPasteObjectsFromBuffer(&document, data, bytes.size(), Vec2<float>(3, 4), pasted) == kKDPasteDone) {
                LSizedArray<unsigned char> copy;
                WriteSelectedObjectsToBuffer(&document, pasted, copy);
                // An image symbol left without its picture is not written back, so fewer may return.
                LSizedArray<KDObject*> again;
                (void)KDPasteObjectsFromBuffer(&document, copy.data, copy.size, Vec2<float>(), again);
                EXPECT_LE(again.size, pasted.size);
                document.BeginSync();
            }
            // The readers from here on get the same bytes even when the paste was refused, since
            // each parses the stream by itself.
            KDClipboardStyle style;
            (void)KDReadStyleFromBuffer(data, bytes.size(), style);
            // The stream is merged with itself, so whatever one side contains meets its duplicate
            // on the other.
            LSizedArray<unsigned char> merged;
            (void)KDMergeClipboardStreams(data, bytes.size(), data, bytes.size(), merged);
            LInputStreamBuffer stream(data, bytes.size());
            LSDFReader<LInputStreamBuffer> reader;
            if (reader.Open(stream, kKDStreamApplicationId)) {
                // One child takes all the chunks of the stream in turn, whatever their kind, so a
                // chunk is also loaded over the state an earlier one left.
                KDTextSymbol child;
                for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next())
                    KDLoadChildSymbol(reader, it.chunk, &child);
                (void)reader.Close();
            }
        }
    }
}

TEST(FuzzInputs, ChartFilesImportOrAreRefused)
{
    KDSymbolLibrary::Init();
    VgdSymbolLibraryScope library;
    const std::vector<std::string> files = FilesIn(std::string(VG_TEST_DATA) + "/graphingpanel");
    EXPECT_FALSE(files.empty());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        // The check is the fuzz target's own function, so a stored input is judged here just as it
        // is while fuzzing.
        EXPECT_TRUE(KDCSVImportFuzzFile(path.c_str()));
    }
}

}  // namespace
