// Camera RAW decodes started on the main thread run on a worker thread while the main thread
// waits in its job interface; elsewhere they run on the calling thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gtktest.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_raw.h"
#include "llib/gtk/processdialog.h"

namespace {

// Counts the waits the caller is asked for: the decode on a worker makes the caller wait.
class WaitCountingJob : public LProcessInterfaceVoid {
public:
    std::vector<std::string> statuses;
    std::vector<std::thread::id> statusThreads;
    int groupWaits = 0;

    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override
    {
        ++groupWaits;
        return LProcessInterfaceVoid::ProcessWaitSignalObjectGroup(group, ms);
    }
    void SetStatus(const char* text, int) override
    {
        statuses.push_back(text);
        statusThreads.push_back(std::this_thread::get_id());
    }
};

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A linear (demosaiced) DNG of 32 x 32 pixels, 16 bits per channel, a grey ramp.
std::vector<uint8_t> MakeLinearDng()
{
    const uint32_t side = 32;
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t kIfd = 8;
    const uint32_t kEntries = 17;
    const uint32_t kExtra = kIfd + 2 + kEntries * 12 + 4;  // where out-of-line values go
    const uint32_t bitsAt = kExtra;                        // 3 shorts
    const uint32_t makeAt = bitsAt + 8;                    // "Test\0"
    const uint32_t modelAt = makeAt + 8;                   // "Test Cam\0"
    const uint32_t matrixAt = modelAt + 16;                // 9 signed rationals
    const uint32_t pixelsAt = matrixAt + 72;
    const uint32_t pixelBytes = side * side * 6;
    const Entry entries[kEntries] = {
        {254, 4, 1, 0},             // main image
        {256, 4, 1, side},          // width
        {257, 4, 1, side},          // height
        {258, 3, 3, bitsAt},        // 16, 16, 16
        {259, 3, 1, 1},             // no compression
        {262, 3, 1, 34892},         // linear raw
        {271, 2, 5, makeAt},        // make
        {272, 2, 4, 0x00746143},    // model "Cat" inline
        {273, 4, 1, pixelsAt},      // strip offset
        {274, 3, 1, 1},             // orientation
        {277, 3, 1, 3},             // samples per pixel
        {278, 4, 1, side},          // rows per strip
        {279, 4, 1, pixelBytes},    // strip bytes
        {284, 3, 1, 1},             // chunky
        {50706, 1, 4, 0x00000401},  // DNG version 1.4.0.0
        {50708, 2, 9, modelAt},     // unique camera model
        {50721, 10, 9, matrixAt},   // colour matrix: identity
    };
    std::vector<uint8_t> out(pixelsAt + pixelBytes, 0);
    out[0] = 'I';
    out[1] = 'I';
    Put16(out, 2, 42);
    Put32(out, 4, kIfd);
    Put16(out, kIfd, kEntries);
    for (uint32_t i = 0; i < kEntries; ++i) {
        const size_t at = kIfd + 2 + i * 12;
        Put16(out, at, entries[i].tag);
        Put16(out, at + 2, entries[i].type);
        Put32(out, at + 4, entries[i].count);
        if (entries[i].type == 3 && entries[i].count == 1)
            Put16(out, at + 8, entries[i].value);
        else
            Put32(out, at + 8, entries[i].value);
    }
    for (int i = 0; i < 3; ++i) Put16(out, bitsAt + size_t(i) * 2, 16);
    memcpy(&out[makeAt], "Test", 5);
    memcpy(&out[modelAt], "Test Cam", 9);
    for (int i = 0; i < 9; ++i) {
        Put32(out, matrixAt + size_t(i) * 8, i % 4 == 0 ? 1 : 0);
        Put32(out, matrixAt + size_t(i) * 8 + 4, 1);
    }
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c) Put16(out, pixelsAt + (y * side + x) * 6 + size_t(c) * 2, 2000 * x);
    return out;
}

LProcessResult DecodeRaw(LProcessInterface& job, const std::vector<uint8_t>& bytes, LImageBuffer& target,
                         int32_t& bitsPerPixel)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LProcessCamRAWLoad<LInputStreamBuffer> record;
    record.stream = &stream;
    record.target = &target;
    const LProcessResult result = Process(job, record);
    bitsPerPixel = record.bitsPerPixel;
    return result;
}

}  // namespace

TEST(RawDecodeThread, OnTheMainThreadTheDecodeRunsOnAWorker)
{
    const std::vector<uint8_t> dng = MakeLinearDng();
    const std::vector<uint8_t> garbage(400, 0x5A);
    struct RawCase {
        const char* what;
        const std::vector<uint8_t>* bytes;
        bool onMainThread;
        LProcessResult result;
    };
    const RawCase kCases[] = {
        {"a DNG on the main thread", &dng, true, LProcessResultSuccess},
        {"a DNG on another thread", &dng, false, LProcessResultSuccess},
        {"garbage on the main thread", &garbage, true, LProcessResultFailure},
        {"garbage on another thread", &garbage, false, LProcessResultFailure},
    };
    for (const RawCase& c : kCases) {
        SCOPED_TRACE(c.what);
        WaitCountingJob job;
        LImageBuffer target;
        int32_t bitsPerPixel = -1;
        LProcessResult result = LProcessResultStopped;
        std::thread::id caller = std::this_thread::get_id();
        if (c.onMainThread) {
            result = DecodeRaw(job, *c.bytes, target, bitsPerPixel);
        } else {
            std::thread other([&] {
                caller = std::this_thread::get_id();
                result = DecodeRaw(job, *c.bytes, target, bitsPerPixel);
            });
            other.join();
        }
        EXPECT_EQ(result, c.result);
        // The caller waited for a worker exactly when it was the main thread.
        EXPECT_EQ(job.groupWaits > 0, c.onMainThread);
        ASSERT_FALSE(job.statuses.empty());
        EXPECT_EQ(job.statuses[0], "Decoding RAW image");
        for (const std::thread::id& id : job.statusThreads) EXPECT_EQ(id, caller);
        if (c.result == LProcessResultSuccess) {
            EXPECT_EQ(bitsPerPixel, 24);
            EXPECT_TRUE(target.IsValid());
        } else {
            EXPECT_EQ(bitsPerPixel, 0);
        }
    }
}

TEST(RawDecodeThread, CancelInAProgressDialogStopsTheDecode)
{
    VG_REQUIRE_GTK();
    LProcessDialogRunInterface dialog("Importing", nullptr);
    ASSERT_TRUE(dialog.DirectOpen(nullptr));
    // Cancelled before the decode starts: the runner's first wait sees the stop.
    gtk_button_clicked(GTK_BUTTON(LMacWindow::GetControlHandle(dialog.hView, kCmdCancel)));
    const std::vector<uint8_t> dng = MakeLinearDng();
    LImageBuffer target;
    int32_t bitsPerPixel = -1;
    EXPECT_EQ(DecodeRaw(dialog, dng, target, bitsPerPixel), LProcessResultStopped);
    EXPECT_EQ(bitsPerPixel, 0);
}
