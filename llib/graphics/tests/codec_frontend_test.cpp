/*
 * Checks the layer that chooses a codec and reports errors, for files as well as for memory. File
 * tests write small files to a temporary folder and run a load record or LImage::Load on them. A
 * RecordingJob keeps the messages, progress and errors, so the tests can check the exact text and
 * also that nothing was reported. Several tests separate failures that are reported from those
 * that are only returned.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codec_testsupport.h"
#include "llib/graphics/image.h"

namespace {

// Deletes only the files created through Write, then the folder, which must be empty by then.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/vg-codec-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder()
    {
        for (const std::string& f : files) unlink(f.c_str());
        rmdir(path.c_str());
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string full = path + "/" + name;
        FILE* f = fopen(full.c_str(), "wb");
        if (f) {
            // An empty vector may return a null data pointer, so the write is skipped; the file is
            // still created with no bytes.
            if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        // The path is recorded even if opening failed; unlinking a missing file later does no
        // harm.
        files.push_back(full);
        return full;
    }
    std::string path;
    std::vector<std::string> files;
};

std::vector<uint8_t> SmallBmp()
{
    BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    // Two 24-bit pixels take 6 bytes, and two more pad the row to 8.
    spec.pixels = {1, 2, 3, 4, 5, 6, 0, 0};
    return BuildBmp(spec);
}

// Refuses every codec for every kind of access, loading and saving alike.
class LoadNothing : public LImageCodecVetoer {
public:
    bool IsEnabled(LImageCodec, LImageIOType) const override { return false; }
};

}  // namespace

// Fixes which error wins when several apply. A missing file is reported before its unknown
// extension, and an unknown extension is refused even though the file contains a good BMP.
TEST(CodecFrontEnd, FileLoadErrorsInOrder)
{
    TempFolder folder;
    const std::string bmp = folder.Write("ok.bmp", SmallBmp());
    const std::string unknown = folder.Write("data.xyz", SmallBmp());
    struct Case {
        std::string path;
        const LImageCodecVetoer* vetoer;
        const char* error;
    };
    // The cases hold a pointer to this object, so it must outlive them.
    LoadNothing nothing;
    const Case cases[] = {
        {folder.path + "/missing.xyz", nullptr, "The file could not be found."},
        {folder.path + "/missing.bmp", nullptr, "The file could not be found."},
        {unknown, nullptr, "The file type is not recognized."},
        {bmp, &nothing, "The file format is not supported."},
        {folder.Write("broken.bmp", {'B', 'M', 1}), nullptr, "The image could not be loaded."},
        {folder.Write("picture.gif", {'G', 'I', 'F'}), nullptr, "The file type is not recognized."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new job for each case, so that the count of one error is not affected by earlier
        // cases.
        RecordingJob job;
        LImageBuffer target;
        LProcessImageLoadFile record(c.path.c_str(), 0, c.vetoer, target);
        EXPECT_EQ(Process(job, record), LProcessResultFailure);
        ASSERT_EQ(job.errors.size(), 1u);
        EXPECT_EQ(job.errors[0], c.error);
    }
}

// The name has 52 characters, so it must be shortened to at most 40 in the status text, and the
// folder must not appear.
TEST(CodecFrontEnd, FileLoadReportsShortNameAndProgress)
{
    TempFolder folder;
    const std::string name = "a-very-long-file-name-that-goes-on-and-on-and-on.bmp";
    const std::string path = folder.Write(name, SmallBmp());
    RecordingJob job;
    LImageBuffer target;
    EXPECT_EQ(LImage::Load(job, target, path.c_str(), 100), 24);
    ASSERT_FALSE(job.statuses.empty());
    const std::string& status = job.statuses[0];
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(status.rfind("Loading ", 0), 0u);
    EXPECT_EQ(status.find(folder.path), std::string::npos);
    EXPECT_LE(status.size(), std::string("Loading ").size() + 40);
    EXPECT_EQ(job.levels[0], 0);
    ASSERT_FALSE(job.progress.empty());
    EXPECT_DOUBLE_EQ(job.progress.front(), 0.1);
    EXPECT_GE(job.progress.back(), 0.99);
    EXPECT_TRUE(job.errors.empty());
    EXPECT_EQ(target.widthPixels, 2);
}

// The job asks to stop at the first check. The path does not exist, so an empty error list shows
// that the stop is honoured before the file is looked for.
TEST(CodecFrontEnd, StopBeforeStartReturnsStopped)
{
    RecordingJob job;
    job.stopAfterChecks = 0;
    LImageBuffer target;
    LProcessImageLoadFile record("/nowhere.bmp", 0, nullptr, target);
    EXPECT_EQ(Process(job, record), LProcessResultStopped);
    EXPECT_TRUE(job.errors.empty());
}

// Without a codec, Save must leave the caller's array as it was, in size and contents, and Load
// must return 0.
TEST(CodecFrontEnd, MemorySaveWithoutCodecLeavesArray)
{
    LImageBuffer source(LImageFormat(B8G8R8, 1, 1, false), true);
    LSizedArray<unsigned char> out(3, 3);
    out[0] = 7;
    EXPECT_EQ(LImage::Save(source, out, LImage::EncodingNone, LImageEncodeSettings()), LProcessResultFailure);
    EXPECT_EQ(out.size, 3u);
    EXPECT_EQ(out[0], 7);
    LImageBuffer target;
    const uint8_t bytes[4] = {};
    EXPECT_EQ(LImage::Load(target, bytes, sizeof(bytes), LImage::EncodingNone), 0);
}

// An empty source or a codec number out of range is refused with no error reported, so the result
// is the only sign.
TEST(CodecFrontEnd, SaveDispatchRefusalsReportNothing)
{
    LImageBuffer valid(LImageFormat(B8G8R8, 2, 2, false), true);
    LImageBuffer empty;
    LSizedArray<unsigned char> bytes;
    LOutputStreamByteArray stream(bytes);
    struct Case {
        const char* name;
        const LImageBuffer* source;
        int32_t codec;
    } cases[] = {
        {"no pixels", &empty, kLImageCodecBMP}, {"codec 31", &valid, 31},     {"codec -1", &valid, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingJob job;
        LProcessImageSave<LOutputStreamByteArray> record;
        record.source = c.source;
        record.codec = LImageCodec(c.codec);
        record.stream = &stream;
        EXPECT_EQ(Process(job, record), LProcessResultFailure);
        EXPECT_TRUE(job.errors.empty());
    }
    // For these codec numbers just the failure is required; whether an error is reported is left
    // open.
    for (int32_t codec : {1, 2, 3, 14, 20, 26}) {
        SCOPED_TRACE(codec);
        RecordingJob job;
        LProcessImageSave<LOutputStreamByteArray> record;
        record.source = &valid;
        record.codec = LImageCodec(codec);
        record.stream = &stream;
        EXPECT_EQ(Process(job, record), LProcessResultFailure);
    }
}

TEST(CodecFrontEnd, SvgLoadFailsWithoutVectorReader)
{
    const char svg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    // The size leaves out the terminating zero of the literal, which is not part of the document.
    LInputStreamBuffer stream(svg, sizeof(svg) - 1);
    LImageBuffer target;
    LProcessImageLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.codec = LImageCodec(kLImageCodecSVG);
    record.target = &target;
    RecordingJob job;
    EXPECT_EQ(Process(job, record), LProcessResultFailure);
    // Unlike the refusals at dispatch, this failure must be reported, and exactly once.
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(job.errors[0], "The image could not be loaded.");
}

// A stream without data is refused before any codec work, so the job must receive no error.
TEST(CodecFrontEnd, LoadDispatchRefusesUnusableStreamSilently)
{
    LInputStreamBuffer stream(nullptr, 0);
    LImageBuffer target;
    LProcessImageLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.codec = LImageCodec(kLImageCodecBMP);
    record.target = &target;
    RecordingJob job;
    EXPECT_EQ(Process(job, record), LProcessResultFailure);
    EXPECT_TRUE(job.errors.empty());
}
