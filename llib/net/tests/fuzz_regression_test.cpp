// Replays the inputs kept from the internet-client fuzzers: files in the fuzz data folder named
// after their harness (mx_answer-*, http_reply-*, url-*, oauth_reply-*, twitter_reply-*, urischeme-*,
// smtp_reply-*).
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/net_fuzz.h"
#include "../fuzz/oauth_fuzz.h"
#include "../fuzz/smtp_fuzz.h"

namespace {

// Returns full paths in whatever order the folder gives them. A folder that can't be opened gives
// an empty list, which the caller has to treat as a failure.
std::vector<std::string> KeptInputs(const std::string& prefix)
{
    std::vector<std::string> paths;
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    DIR* d = opendir(folder.c_str());
    while (d) {
        struct dirent* e = readdir(d);
        if (!e) break;
        // Comparing only the first prefix.size() characters keeps the harnesses apart: "url-" does
        // not match "urischeme-". It also drops the "." and ".." entries.
        if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) paths.push_back(folder + "/" + e->d_name);
    }
    if (d) closedir(d);
    return paths;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(NetFuzzRegression, KeptInputsRunCleanly)
{
    const struct {
        const char* prefix;
        void (*run)(const uint8_t*, size_t);
    } harnesses[] = {
        {"mx_answer-", vgfuzz::FuzzMXAnswer},
        {"http_reply-", vgfuzz::FuzzHTTPReply},
        {"url-", vgfuzz::FuzzURL},
        {"oauth_reply-", vgfuzz::FuzzOAuthReply},
        {"twitter_reply-", vgfuzz::FuzzTwitterReply},
        {"urischeme-", vgfuzz::FuzzURIScheme},
        {"smtp_reply-", vgfuzz::FuzzSMTPReply},
    };
    for (const auto& h : harnesses) {
        const std::vector<std::string> inputs = KeptInputs(h.prefix);
        // Without this check a missing or misnamed data folder would let the test pass without
        // running a single input.
        EXPECT_FALSE(inputs.empty()) << h.prefix;
        for (const std::string& path : inputs) {
            // Adds the file name to failures reported while this input runs.
            SCOPED_TRACE(path);
            // Named so that the bytes stay alive for the whole run; the harness gets only a
            // pointer and a length.
            const std::string bytes = Bytes(path);
            h.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

}  // namespace
