// Inputs kept from the fuzzers of the PNM, TGA, PCX, WBMP and Sun raster readers: each file in
// data/fuzz named "<codec>-..." is decoded and, when it loads, saved again.
#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_pcx.h"
#include "llib/graphics/codec_pnm.h"
#include "llib/graphics/codec_tga.h"
#include "llib/graphics/codec_wbmp.h"
#include "llib/graphics/ras.h"

namespace {

// A table of codecs drives one test: for each prefix it gathers the matching paths, reads each
// file whole and hands the bytes to that codec's Replay, which loads from memory and saves back to
// memory. An input that the reader turns down passes; one that it accepts must give a valid image
// and must not make the save fail. A folder that cannot be opened gives an empty list, which the
// test reports as a failure.
std::vector<std::string> KeptInputs(const std::string& prefix)
{
    std::vector<std::string> paths;
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind(prefix, 0) == 0) paths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return paths;
}

// Load and Save are passed as templates, not types, because each is instantiated here with its own
// stream class.
template <template <class> class Load, template <class> class Save>
void Replay(const std::string& bytes, const LCODEC_PNM_EncodeSettings* pnm = nullptr)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LImageBuffer target;
    Load<LInputStreamBuffer> load;
    load.stream = &stream;
    load.target = &target;
    LProcessInterfaceVoid quiet;
    if (Process(quiet, load) != LProcessResultSuccess) return;
    // A fatal assertion leaves only this call, so the test goes on to the next file.
    ASSERT_TRUE(target.IsValid());
    LSizedArray<unsigned char> out;
    LOutputStreamByteArray output(out);
    Save<LOutputStreamByteArray> save;
    save.source = &target;
    save.stream = &output;
    // The branch is dropped at compile time for the other savers, so they need no settings member
    // of this type.
    if constexpr (std::is_same_v<Save<LOutputStreamByteArray>, LProcessPNMSave<LOutputStreamByteArray>>)
        save.settings = pnm;
    EXPECT_NE(Process(quiet, save), LProcessResultFailure);
}

struct Kept {
    const char* prefix;
    // A plain function pointer is enough because the lambdas capture nothing; kPNMSettings has
    // namespace scope.
    void (*replay)(const std::string&);
};

const LCODEC_PNM_EncodeSettings kPNMSettings;

const Kept kKept[] = {
    {"pnm-", [](const std::string& b) { Replay<LProcessPNMLoad, LProcessPNMSave>(b, &kPNMSettings); }},
    {"tga-", [](const std::string& b) { Replay<LProcessTGALoad, LProcessTGASave>(b); }},
    {"pcx-", [](const std::string& b) { Replay<LProcessPCXLoad, LProcessPCXSave>(b); }},
    {"wbmp-", [](const std::string& b) { Replay<LProcessWBMPLoad, LProcessWBMPSave>(b); }},
    {"ras-", [](const std::string& b) { Replay<LProcessRASLoad, LProcessRASSave>(b); }},
};

}  // namespace

TEST(RasterCodecFuzzInputs, RunClean)
{
    for (const Kept& kept : kKept) {
        const std::vector<std::string> paths = KeptInputs(kept.prefix);
        EXPECT_FALSE(paths.empty()) << kept.prefix;
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            std::ifstream in(path, std::ios::binary);
            kept.replay(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
    }
}
