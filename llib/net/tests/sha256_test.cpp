/*
 * Checks SHA-256 digests of memory and of files against fixed hex strings. The memory test covers
 * empty, short and long input, and the file test uses a scratch folder to try how strictly an
 * expected digest is compared and what a missing file gives.
 */
#include "llib/net/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "../../gen/tests/scratchfolder.h"

namespace {

struct DigestCase {
    std::string data;
    const char* hex;
};

TEST(Sha256, KnownDigests)
{
    const DigestCase kCases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const DigestCase& c : kCases) {
        // Traces the size, because the data of one case is a million bytes long.
        SCOPED_TRACE(c.data.size());
        char hex[kLSha256HexSize];
        ASSERT_TRUE(LSha256Hex(c.data.data(), c.data.size(), hex));
        EXPECT_STREQ(hex, c.hex);
    }
}

class Sha256File : public ScratchFolderTest {};

TEST_F(Sha256File, MatchesOnlyTheWholeWellFormedDigest)
{
    const std::string path = Write("f", "abc");
    struct Case {
        const char* expected;
        bool matches;
    };
    // Upper case and a line end after the digest are accepted. One wrong digit, two digits too few
    // or too many, or text after a blank is not.
    static const Case kCases[] = {
        {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", true},
        {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\r\n", true},
        {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", false},
        {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015", false},
        {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad00", false},
        {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad x", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(LSha256FileMatches(path.c_str(), c.expected), c.matches);
    }
    char hex[kLSha256HexSize];
    EXPECT_FALSE(LSha256FileHex(Path("missing").c_str(), hex));
    // hex was never initialised, so the failing call itself must have written the empty string.
    EXPECT_STREQ(hex, "");
    EXPECT_FALSE(LSha256FileMatches(Path("missing").c_str(), kCases[0].expected));
}

}  // namespace
