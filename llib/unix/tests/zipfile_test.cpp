/*
 * Checks that archives are listed and judged before anything is extracted. Sample archives are
 * written into the scratch folder and unpacked into its out folder, so that an empty out folder
 * proves that a refused archive left nothing there. Plain entries must arrive with their contents,
 * while paths leading outside, links and damaged archives must each give their own refusal. The
 * last case skips files and feeds hand-made bytes to the directory reader.
 */
#include "llib/unix/zipfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../gen/tests/scratchfolder.h"
#include "zipsample.h"

namespace {

class ZipFileTest : public ScratchFolderTest {
protected:
    bool DestinationIsEmpty() const
    {
        return std::filesystem::is_empty(root + "/out");
    }
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(root + "/out");
    }
};

TEST_F(ZipFileTest, ExtractsPlainEntriesWithTheSystemTool)
{
    ASSERT_TRUE(VGMakeZip(Path("a.zip"), {{"foo", "hello"}, {"sub/bar", "x"}}));
    LZipFile zip(Path("a.zip").c_str(), false);
    ASSERT_TRUE(zip.ExtractAllFiles((root + "/out").c_str()));
    EXPECT_EQ(zip.entries.GetCount(), 2u);
    EXPECT_EQ(Read("out/foo"), "hello");
    EXPECT_EQ(Read("out/sub/bar"), "x");
}

// One entry that must be refused, with the reason expected; what merely labels a failure.
struct HostileCase {
    const char* what;
    VGZipEntry entry;
    LZipRefusal refusal;
};

// "a/../../x" goes one folder down and two up, so it ends above the destination although it starts
// inside. Backslashes count as separators too, and a drive letter counts as an absolute path. For
// the link, the entry's content is its target.
TEST_F(ZipFileTest, RefusesEntriesThatLeaveTheDestinationBeforeUnzipping)
{
    const HostileCase kCases[] = {
        {"absolute path", {"/etc/x", "bad"}, kLZipAbsolutePath},
        {"parent step", {"../x", "bad"}, kLZipParentStep},
        {"parent step inside", {"a/../../x", "bad"}, kLZipParentStep},
        {"backslash parent step", {"a\\..\\..\\x", "bad"}, kLZipParentStep},
        {"drive letter", {"C:/x", "bad"}, kLZipAbsolutePath},
        {"symbolic link", {"x", "/etc/passwd", true}, kLZipLink},
    };
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The hostile entry comes after a harmless one: nothing at all may be extracted.
        ASSERT_TRUE(VGMakeZip(Path("h.zip"), {{"ok", "fine"}, c.entry}));
        LZipFile zip(Path("h.zip").c_str(), false);
        EXPECT_FALSE(zip.ExtractAllFiles((root + "/out").c_str()));
        EXPECT_EQ(zip.refusal, c.refusal);
        EXPECT_TRUE(DestinationIsEmpty());
        // The free function reports just success or failure, so the folder is checked again after
        // it.
        EXPECT_FALSE(LZipFileExtractAllFiles(Path("h.zip").c_str(), (root + "/out").c_str()));
        EXPECT_TRUE(DestinationIsEmpty());
    }
}

TEST_F(ZipFileTest, TruncatedOrMissingArchivesAreUnreadable)
{
    ASSERT_TRUE(VGMakeZip(Path("a.zip"), {{"foo", "hello"}}));
    const std::string whole = Read("a.zip");
    // Even the cut of a single byte matters, because the end record closes the archive and is then
    // incomplete.
    for (size_t cut : {size_t(0), size_t(10), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Write("t.zip", whole.substr(0, cut));
        LZipFile zip(Path("t.zip").c_str(), false);
        EXPECT_FALSE(zip.ExtractAllFiles((root + "/out").c_str()));
        EXPECT_EQ(zip.refusal, kLZipUnreadable);
    }
    EXPECT_FALSE(LZipFileExtractAllFiles(Path("missing.zip").c_str(), (root + "/out").c_str()));
    EXPECT_TRUE(DestinationIsEmpty());
}

TEST(ZipEntries, DirectoryCountsAndLengthsAreChecked)
{
    // An end record that claims one entry in a directory of 46 bytes at offset 0, which holds
    // a central header whose name runs past the directory.
    uint8_t bytes[46 + 22] = {};
    // The numbers are little-endian and the array is zeroed, so setting the low byte is enough for
    // each field.
    const uint8_t header[] = {0x50, 0x4b, 0x01, 0x02};
    memcpy(bytes, header, 4);
    bytes[28] = 200;  // name length beyond the directory
    uint8_t* end = bytes + 46;
    const uint8_t signature[] = {0x50, 0x4b, 0x05, 0x06};
    memcpy(end, signature, 4);
    end[8] = 1;   // entries on this disk
    end[10] = 1;  // entries in all
    end[12] = 46; // directory size
    LStringListTemplate<char> names;
    EXPECT_EQ(LZipReadEntries(bytes, sizeof bytes, names), kLZipUnreadable);
    // Each fault is undone before the next is set, so that every call meets one fault alone. Here
    // 0 + 49 passes byte 46, where the end record starts.
    bytes[28] = 0;
    end[12] = 49;  // a directory that runs into the end record
    EXPECT_EQ(LZipReadEntries(bytes, sizeof bytes, names), kLZipUnreadable);
    end[12] = 46;
    end[10] = 2;  // the counts disagree
    EXPECT_EQ(LZipReadEntries(bytes, sizeof bytes, names), kLZipUnreadable);
}

}  // namespace
