/*
 * Checks the export of one or more pages to a file through a container writer. A test opens the
 * writer on a path, adds pages through GetWriter, closes it, and then reads the target and lists
 * its folder. The sequence Open, AddPage, Close matters, because the target is expected to change
 * only after a successful Close. The folder listings also show that no additional files stay
 * behind.
 */
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codec_testsupport.h"
#include "llib/graphics/imagecontainer.h"
#include "llib/graphics/imageiterator.h"

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    fclose(f);
    return bytes;
}

// The ASSERT leaves only this helper, not the calling test, and needs a function that returns
// void.
void WriteAll(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
}

// A folder that cannot be opened gives an empty list. The order of names is whatever readdir
// delivers.
std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
}

// Directories in a little-endian TIFF, following the chain of offsets.
int CountTiffDirectories(const std::vector<uint8_t>& b)
{
    // Reads beyond the end give 0, which ends the chain instead of running out of the vector.
    auto u16 = [&](size_t at) { return at + 2 <= b.size() ? uint32_t(b[at] | b[at + 1] << 8) : 0u; };
    auto u32 = [&](size_t at) { return at + 4 <= b.size() ? uint32_t(u16(at) | u16(at + 2) << 16) : 0u; };
    if (b.size() < 8 || b[0] != 'I' || b[1] != 'I') return -1;
    int count = 0;
    // A directory holds a 2-byte entry count, 12 bytes per entry and then the offset of the next
    // directory. At offset 8 with 10 entries, that offset is read at 8 + 2 + 120 = 130. The limit
    // of 100 ends a chain that loops back on itself.
    for (uint32_t offset = u32(4); offset && count < 100; ++count) offset = u32(offset + 2 + 12 * u16(offset));
    return count;
}

class Folder {
public:
    Folder()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vg-container-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder()
    {
        // rmdir removes only an empty folder, so the files go first. Subfolders are not handled.
        for (const std::string& name : List(path)) unlink((path + "/" + name).c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

void MakePage(LImageBuffer& page, uint32_t colour)
{
    LImageFormat format(B8G8R8, 4, 3, false);
    format.SetDefaultAlignment();
    page.AllocateNewBuffer(format);
    ASSERT_EQ(page.Clear(LPixelColour(colour)), LProcessResultSuccess);
}

}  // namespace

// Adds three pages of different colours and expects three linked directories, with the first page
// added being the one that a plain load returns.
TEST(CodecContainer, TiffTakesEveryPage)
{
    Folder folder;
    const std::string target = folder.path + "/pages.tif";
    LImageEncodeSettings settings;
    LImageContainerWriterGeneric export_;
    RecordingJob job;
    ASSERT_EQ(export_.Open(job, target.c_str(), settings), LProcessResultSuccess);
    ASSERT_NE(export_.GetWriter(), nullptr);
    EXPECT_TRUE(export_.GetWriter()->IsSupportMultiplePages());
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // Each page is destroyed at the end of its turn, before Close, so the writer must not depend
    // on it after AddPage.
    for (uint32_t colour : colours) {
        LImageBuffer page;
        MakePage(page, colour);
        EXPECT_EQ(export_.GetWriter()->AddPage(job, page), LProcessResultSuccess);
    }
    ASSERT_TRUE(export_.Close());
    const std::vector<uint8_t> file = ReadAll(target);
    EXPECT_EQ(CountTiffDirectories(file), 3);
    LImageBuffer first;
    ASSERT_EQ(LImage::Load(first, file.data(), file.size(), LImage::EncodingTIFF), 24);
    LImageConstIterator it(first, LImageScanOrder0);
    EXPECT_EQ(it.Read().value, 0xFFFF0000u);
    // Only the target itself may remain in the folder.
    EXPECT_EQ(List(folder.path).size(), 1u);
}

// A type with room for one page refuses the second and every later page. These refusals must not
// spoil the first page: Close still succeeds and the file loads.
TEST(CodecContainer, SinglePageTypesTakeTheFirstPage)
{
    Folder folder;
    const std::string target = folder.path + "/a.png";
    LImageEncodeSettings settings;
    LImageContainerWriterGeneric export_;
    RecordingJob job;
    ASSERT_EQ(export_.Open(job, target.c_str(), settings), LProcessResultSuccess);
    EXPECT_FALSE(export_.GetWriter()->IsSupportMultiplePages());
    LImageBuffer page;
    MakePage(page, 0xFF102030u);
    EXPECT_EQ(export_.GetWriter()->AddPage(job, page), LProcessResultSuccess);
    EXPECT_EQ(export_.GetWriter()->AddPage(job, page), LProcessResultFailure);
    EXPECT_EQ(export_.GetWriter()->AddPage(job, page), LProcessResultFailure);
    ASSERT_TRUE(export_.Close());
    const std::vector<uint8_t> file = ReadAll(target);
    LImageBuffer back;
    EXPECT_EQ(LImage::Load(back, file.data(), file.size(), LImage::EncodingPNG), 24);
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"a.png"});
}

// Until a successful Close, an existing file at the target must keep its contents, whether the
// writer is destroyed early or closed without pages.
TEST(CodecContainer, FailedOrAbandonedExportKeepsTheTarget)
{
    Folder folder;
    LImageEncodeSettings settings;
    const std::string old = "old contents";
    struct Case {
        const char* name;
        const char* file;
        int pages;
        bool close;
    } cases[] = {
        {"destroyed without close", "keep.png", 1, false},
        {"tiff without pages", "keep.tif", 0, true},
        {"png without pages", "keep.bmp", 0, true},
        {"destroyed tiff", "keep.tiff", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder.path + "/" + c.file;
        WriteAll(target, old);
        {
            // The writer lives in an inner block so that its destructor has run before the target
            // is read.
            LImageContainerWriterGeneric export_;
            RecordingJob job;
            ASSERT_EQ(export_.Open(job, target.c_str(), settings), LProcessResultSuccess);
            for (int i = 0; i < c.pages; ++i) {
                LImageBuffer page;
                MakePage(page, 0xFF445566u);
                EXPECT_EQ(export_.GetWriter()->AddPage(job, page), LProcessResultSuccess);
            }
            if (c.close) {
                // With no page added, Close must report failure.
                EXPECT_FALSE(export_.Close());
            }
        }
        const std::vector<uint8_t> bytes = ReadAll(target);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old);
        unlink(target.c_str());
        // Once the target is deleted the folder must be empty, so an abandoned export leaves no
        // working file.
        EXPECT_TRUE(List(folder.path).empty());
    }
}

// An unknown extension fails without a message and without a writer, whereas a path in a folder
// that does not exist reports one error.
TEST(CodecContainer, PathWithoutCodecCreatesNothing)
{
    Folder folder;
    LImageEncodeSettings settings;
    LImageContainerWriterGeneric export_;
    RecordingJob job;
    EXPECT_EQ(export_.Open(job, (folder.path + "/x.unknown").c_str(), settings), LProcessResultFailure);
    EXPECT_TRUE(job.errors.empty());
    EXPECT_EQ(export_.GetWriter(), nullptr);
    EXPECT_TRUE(List(folder.path).empty());
    RecordingJob missing;
    EXPECT_EQ(export_.Open(missing, "/nonexistent-folder-vg/x.png", settings), LProcessResultFailure);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0], "The file could not be opened.");
}
