/*
 * Replays saved fuzzer inputs through the fuzz entry points as an ordinary test. File names are
 * gathered by prefix, each file is read whole into memory, and its bytes go to the printf or the
 * UTF entry point. The loops compare no output themselves.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../fuzz/strings_fuzz.h"

namespace {

// Inputs kept from the string fuzzers: files named printf-* and utf-* in the fuzz data folder.
std::vector<std::string> KeptInputs(const std::string& prefix)
{
    std::vector<std::string> paths;
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    if (DIR* dir = opendir(folder.c_str())) {
        // rfind with start 0 can match only at the very beginning, so this is a prefix test; it
        // also leaves out "." and "..".
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind(prefix, 0) == 0) paths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return paths;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int keeps EOF apart from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

TEST(StringsFuzzRegression, KeptInputsRunClean)
{
    const std::vector<std::string> printfInputs = KeptInputs("printf-");
    const std::vector<std::string> utfInputs = KeptInputs("utf-");
    // A missing folder yields two empty lists, which would otherwise pass without running
    // anything.
    EXPECT_FALSE(printfInputs.empty() && utfInputs.empty());
    for (const std::string& path : printfInputs) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = ReadAll(path);
        vgfuzz::FuzzPrintf(bytes.data(), bytes.size());
    }
    for (const std::string& path : utfInputs) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = ReadAll(path);
        vgfuzz::FuzzUTF(bytes.data(), bytes.size());
    }
}

}  // namespace
