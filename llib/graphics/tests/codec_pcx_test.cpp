#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "codec_testsupport.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_pcx.h"
#include "llib/graphics/imageiterator.h"

namespace {

using PCXDecoded = CodecDecoded;

// Each step width the coder can take (as far as the processor has it), so that the narrower
// roads stay tried on a processor with the wider ones.
class PCXCodecSteps : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { LPCXLimitStep(GetParam()); }
    void TearDown() override { LPCXLimitStep(2); }
};

INSTANTIATE_TEST_SUITE_P(EachWidth, PCXCodecSteps, ::testing::Values(0, 1, 2));

PCXDecoded DecodePcx(const std::vector<uint8_t>& bytes, LImageBuffer& target)
{
    return CodecDecode<LProcessPCXLoad>(bytes, target);
}

std::vector<uint8_t> SavePcx(const LImageBuffer& source, LProcessResult* result = nullptr)
{
    return CodecSave<LProcessPCXSave>(source, result);
}

struct PCXSpec {
    uint8_t version = 5, encoding = 1, bits = 8, planes = 3;
    uint16_t maxX = 0, maxY = 0, bytesPerLine = 2, dpi = 72;
};

// The 128-byte header.
std::vector<uint8_t> PcxHeader(const PCXSpec& s)
{
    std::vector<uint8_t> b = {10, s.version, s.encoding, s.bits};
    AppendU16(b, 0);  // min x
    AppendU16(b, 0);  // min y
    AppendU16(b, s.maxX);
    AppendU16(b, s.maxY);
    AppendU16(b, s.dpi);
    AppendU16(b, s.dpi);
    b.resize(65, 0);  // 16-colour palette, reserved
    b.push_back(s.planes);
    AppendU16(b, s.bytesPerLine);
    b.resize(128, 0);
    return b;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

uint32_t PixelAt(const LImageBuffer& buffer, int x, int y)
{
    LImageConstIterator it(buffer, x, y, 1, 1, LImageScanOrder0);
    return it.Read().value;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& values)
{
    LPCXRLEEncoder encoder;
    encoder.Init(2 * values.size() + 2);
    for (uint8_t v : values) encoder.AppendValue(v);
    LSizedArray<unsigned char> out;
    {
        LOutputStreamByteArray stream(out);
        LProcessInterfaceVoid quiet;
        EXPECT_EQ(encoder.WriteRow(quiet, stream), LProcessResultSuccess);
    }
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

}  // namespace

TEST(PCXCodec, EncodesRuns)
{
    EXPECT_EQ(Encode({5, 5, 5, 200}), (std::vector<uint8_t>{0xC3, 0x05, 0xC1, 0xC8}));
    std::vector<uint8_t> sixtyFour(64, 7);
    EXPECT_EQ(Encode(sixtyFour), (std::vector<uint8_t>{0xFF, 0x07, 0x07}));
    EXPECT_EQ(Encode({1, 2, 3}), (std::vector<uint8_t>{1, 2, 3, 0}));  // odd count: one 0 byte
}

struct PCXCase {
    const char* what;
    PCXSpec spec;
    std::vector<uint8_t> body;
    bool loads;
};

TEST(PCXCodec, HeaderRules)
{
    auto spec = [](uint8_t version, uint8_t bits, uint8_t planes, uint16_t maxX, uint16_t bytesPerLine) {
        PCXSpec s;
        s.version = version;
        s.bits = bits;
        s.planes = planes;
        s.maxX = maxX;
        s.bytesPerLine = bytesPerLine;
        s.encoding = 0;
        return s;
    };
    const std::vector<uint8_t> rgbRow10(30, 1);
    const PCXCase cases[] = {
        {"version 0 loads", spec(0, 8, 3, 9, 10), rgbRow10, true},
        {"version 1 is refused", spec(1, 8, 3, 9, 10), rgbRow10, false},
        {"version 6 is refused", spec(6, 8, 3, 9, 10), rgbRow10, false},
        {"bits 4 are refused", spec(5, 4, 1, 9, 10), rgbRow10, false},
        {"two planes are refused", spec(5, 8, 2, 9, 10), rgbRow10, false},
        {"mono with three planes is refused", spec(5, 1, 3, 9, 2), rgbRow10, false},
        {"mono row one byte short", spec(5, 1, 1, 9, 1), {0xFF}, false},
        {"mono row just fits", spec(5, 1, 1, 9, 2), {0xFF, 0xC0}, true},
        {"8-bit row not above the span", spec(5, 8, 3, 9, 9), rgbRow10, false},
        {"truncated pixels are refused", spec(5, 8, 3, 9, 10), std::vector<uint8_t>(29, 1), false},
    };
    for (const PCXCase& c : cases) {
        SCOPED_TRACE(c.what);
        LImageBuffer target;
        EXPECT_EQ(DecodePcx(Concat(PcxHeader(c.spec), c.body), target).result == LProcessResultSuccess, c.loads);
    }
}

TEST(PCXCodec, ReadsMonochromeRows)
{
    PCXSpec s;
    s.bits = 1;
    s.planes = 1;
    s.maxX = 9;
    s.bytesPerLine = 2;
    s.encoding = 0;
    LImageBuffer target;
    const PCXDecoded d = DecodePcx(Concat(PcxHeader(s), {0x80, 0x40}), target);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 1);
    EXPECT_EQ(target.widthPixels, 10);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(target, 9, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(target, 8, 0), 0xFF000000u);
}

TEST(PCXCodec, ReadsThePaletteAtTheEnd)
{
    PCXSpec s;
    s.planes = 1;
    s.maxX = 1;
    s.bytesPerLine = 2;
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 0x11;  // entry 1: red, green, blue
    palette[4] = 0x22;
    palette[5] = 0x33;
    // A run of two index-1 pixels.
    std::vector<uint8_t> file = Concat(PcxHeader(s), {0xC2, 0x01, 12});
    LImageBuffer target;
    PCXDecoded d = DecodePcx(Concat(file, palette), target);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 8);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF112233u);
    EXPECT_EQ(target.pixelsPerMetreX, 2834);

    std::vector<uint8_t> badMarker = Concat(PcxHeader(s), {0xC2, 0x01, 11});
    EXPECT_EQ(DecodePcx(Concat(badMarker, palette), target).result, LProcessResultFailure);
    EXPECT_EQ(DecodePcx(Concat(file, std::vector<uint8_t>(100, 0)), target).result, LProcessResultFailure);
}

TEST(PCXCodec, RefusesARunPastTheLastRow)
{
    PCXSpec s;
    s.planes = 1;
    s.maxX = 1;
    s.bytesPerLine = 2;
    std::vector<uint8_t> palette(768, 0);
    LImageBuffer target;
    std::vector<uint8_t> file = Concat(PcxHeader(s), {0xC3, 0x01, 12});
    EXPECT_EQ(DecodePcx(Concat(file, palette), target).result, LProcessResultFailure);
}

// Runs go on from one plane's line into the next and from one row into the next; the pad byte
// beyond the width is dropped.
TEST(PCXCodec, RunsCrossPlanesAndRows)
{
    PCXSpec s;
    s.maxX = 2;  // 3 pixels, lines of 4 bytes
    s.maxY = 1;
    s.bytesPerLine = 4;
    // Row 0: red 1 2 3 pad, green run of 4 × 9 going on into blue's first 2 bytes, blue 7 pad.
    // Row 1: a run of 12 × 5 covers it all.
    const std::vector<uint8_t> body = {1, 2, 3, 0, 0xC6, 9, 7, 0, 0xCC, 5};
    LImageBuffer target;
    ASSERT_EQ(DecodePcx(Concat(PcxHeader(s), body), target).result, LProcessResultSuccess);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFF010909u);
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF020909u);
    EXPECT_EQ(PixelAt(target, 2, 0), 0xFF030907u);
    EXPECT_EQ(PixelAt(target, 2, 1), 0xFF050505u);
    // Cut inside the last run's value, and a run one byte longer than the rows.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{1, 2, 3, 0, 0xC6, 9, 7, 0, 0xCC},
                                            std::vector<uint8_t>{1, 2, 3, 0, 0xC6, 9, 7, 0, 0xCD, 5}})
        EXPECT_EQ(DecodePcx(Concat(PcxHeader(s), bad), target).result, LProcessResultFailure);
}

TEST(PCXCodec, WritesOneWhitePixel)
{
    LImageFormat f(B8G8R8, 1, 1, false);
    f.SetDefaultAlignment();
    f.pixelsPerMetreX = f.pixelsPerMetreY = 2835;
    LImageBuffer image(f, true);
    ASSERT_EQ(image.Clear(LPixelColour(0xFFFFFFFFu)), LProcessResultSuccess);
    const std::vector<uint8_t> file = SavePcx(image);
    ASSERT_EQ(file.size(), 128u + 9u);
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[65], 3);
    EXPECT_EQ(file[66], 2);   // bytes per line
    EXPECT_EQ(file[12], 72);  // 2835 pixels a metre
    EXPECT_EQ(file[68], 1);
    for (int plane = 0; plane < 3; ++plane) {
        SCOPED_TRACE(plane);
        EXPECT_EQ(file[128 + plane * 3], 0xC1);
        EXPECT_EQ(file[129 + plane * 3], 0xFF);
        EXPECT_EQ(file[130 + plane * 3], 0x00);
    }
}

TEST(PCXCodec, SaveThenLoadKeepsPixels)
{
    LImageFormat f(B8G8R8A8, 7, 5, false);
    f.SetDefaultAlignment();
    LImageBuffer image(f, true);
    {
        LImageIterator it(image, LImageScanOrder0);
        for (uint32_t i = 0; it.IsValid(); it.Next(), ++i)
            it.Write(LPixelColour(255, uint8_t(i < 10 ? 200 : i * 9), uint8_t(i * 31), uint8_t(250 - i)));
    }
    LImageBuffer back;
    const PCXDecoded d = DecodePcx(SavePcx(image), back);
    ASSERT_EQ(d.result, LProcessResultSuccess);
    EXPECT_EQ(d.bitsPerPixel, 24);
    ASSERT_EQ(back.widthPixels, 7);
    ASSERT_EQ(back.heightPixels, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelAt(back, x, y), PixelAt(image, x, y)) << x << "," << y;
}

// The line encoder's word-at-a-time path beside its byte path: runs of 63, 64 and lone high bytes
// within and at the ends of long stretches of plain bytes.
TEST_P(PCXCodecSteps, EncodesLinesAsTheValueEncoderDoes)
{
    struct LineCase {
        const char* what;
        std::vector<uint8_t> values;
    };
    std::vector<uint8_t> plain(40), highEnd(17), runs;
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 3 % 0xC0);
    for (size_t i = 0; i < highEnd.size(); ++i) highEnd[i] = uint8_t(i);
    highEnd.back() = 0xC7;
    runs = plain;
    runs.insert(runs.end(), 64, 0x11);
    runs.insert(runs.end(), plain.begin(), plain.begin() + 9);
    runs.insert(runs.end(), 63, 0xD0);
    runs.push_back(0xC0);
    std::vector<uint8_t> pairEnd = plain;
    pairEnd.push_back(pairEnd.back());
    const LineCase cases[] = {
        {"plain bytes", plain}, {"a high byte last", highEnd}, {"runs of 64 and 63", runs}, {"a pair at the end", pairEnd},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        LPCXRLEEncoder line;
        line.Init(4);
        line.AppendLine(c.values.data(), c.values.size());
        const std::vector<uint8_t> whole(line.GetData(), line.GetData() + line.GetLength());
        EXPECT_EQ(whole, Encode(c.values));
        // Decoded back through a one-plane file of that width.
        PCXSpec s;
        s.planes = 1;
        s.maxX = uint16_t(c.values.size() - 1);
        s.bytesPerLine = uint16_t(c.values.size() + c.values.size() % 2);
        std::vector<uint8_t> palette(769, 0);
        palette[0] = 12;
        for (int i = 0; i < 256; ++i) palette[size_t(1 + 3 * i)] = uint8_t(i);
        LImageBuffer back;
        ASSERT_EQ(DecodePcx(Concat(Concat(PcxHeader(s), whole), palette), back).result, LProcessResultSuccess);
        for (size_t x = 0; x < c.values.size(); ++x) EXPECT_EQ(PixelAt(back, int(x), 0) >> 16 & 0xFF, c.values[x]) << x;
    }
}

// Odd and even widths, one row, long runs and high bytes round trip, the same bytes into memory,
// a file and a pipe; a file cut anywhere in its pixel data is refused.
TEST_P(PCXCodecSteps, SavedRowsRoundTripAndCutFilesFail)
{
    struct SizeCase {
        int width, height;
    };
    for (const SizeCase& c : {SizeCase{1, 1}, SizeCase{9, 1}, SizeCase{130, 3}, SizeCase{67, 4}, SizeCase{300, 2}}) {
        SCOPED_TRACE(c.width);
        LImageFormat f(B8G8R8, c.width, c.height, false);
        f.SetDefaultAlignment();
        LImageBuffer image(f, true);
        LImageIterator it(image, LImageScanOrder0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x, it.Next())
                it.Write(LPixelColour(255, uint8_t(x < 70 ? 0xE0 : x), uint8_t(x * 37 + y), uint8_t(x / 9 * 50)));
        const std::vector<uint8_t> file = SavePcx(image);
        // Rows are encoded in place in memory, through the line encoder elsewhere: the same bytes.
        EXPECT_EQ(CodecSaveToFile<LProcessPCXSave>(image), file);
        EXPECT_EQ(CodecSaveToPipe<LProcessPCXSave>(image), file);
        LImageBuffer back;
        ASSERT_EQ(DecodePcx(file, back).result, LProcessResultSuccess);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(PixelAt(back, x, y), PixelAt(image, x, y)) << x << "," << y;
        for (size_t cut = 128; cut < file.size(); cut += 1 + (file.size() - 128) / 7) {
            const std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
            EXPECT_EQ(DecodePcx(part, back).result, LProcessResultFailure) << cut;
        }
    }
}

namespace {

// Runs as long as they go, up to 63; a lone byte of 0xC0 or above as a run of one.
std::vector<uint8_t> PlainRuns(const std::vector<uint8_t>& v)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < v.size();) {
        size_t run = 1;
        while (i + run < v.size() && run < 63 && v[i + run] == v[i]) ++run;
        if (run > 1 || v[i] >= 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(v[i]);
        i += run;
    }
    return out;
}

// The packets as rows of a one-plane file with even lines, the palette giving each index as its
// red: the rows decode to the expected indices.
void ExpectIndexRows(const std::vector<uint8_t>& packets, uint16_t lineBytes, int rows,
                     const std::vector<uint8_t>& expected)
{
    PCXSpec s;
    s.planes = 1;
    s.maxX = uint16_t(lineBytes - 1);
    s.maxY = uint16_t(rows - 1);
    s.bytesPerLine = lineBytes;
    std::vector<uint8_t> palette(769, 0);
    palette[0] = 12;
    for (int i = 0; i < 256; ++i) palette[size_t(1 + 3 * i)] = uint8_t(i);
    LImageBuffer back;
    ASSERT_EQ(DecodePcx(Concat(Concat(PcxHeader(s), packets), palette), back).result, LProcessResultSuccess);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < lineBytes; ++x)
            ASSERT_EQ(PixelAt(back, x, y) >> 16 & 0xFF, expected[size_t(y) * lineBytes + size_t(x)]) << x << "," << y;
}

std::vector<uint8_t> EncodeLine(const std::vector<uint8_t>& values)
{
    LPCXRLEEncoder line;
    line.Init(4);
    line.AppendLine(values.data(), values.size());
    std::vector<uint8_t> out(line.GetData(), line.GetData() + line.GetLength());
    if (values.size() % 2) out.pop_back();  // the pad byte of an odd line
    return out;
}

}  // namespace

// Lines of every length up to 104 with a pair, three equal bytes, a run of 63 or 64, a high
// byte or a run of 63 then one of 5 placed at every offset, so that each meets the edges of the
// wide steps; lines with a single value and random lines of few values.
TEST_P(PCXCodecSteps, LinesEncodeAsPlainRunsAtEveryOffset)
{
    struct Mark {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Mark marks[] = {
        {"pair", {0x33, 0x33}},
        {"high pair", {0xE5, 0xE5}},
        {"three", {0x44, 0x44, 0x44}},
        {"high byte", {0xC0}},
        {"two high bytes", {0xFF, 0xC9}},
        {"pair, high byte, pair", {0x21, 0x21, 0xD0, 0x22, 0x22}},
        {"run of 63", std::vector<uint8_t>(63, 0x55)},
        {"run of 64", std::vector<uint8_t>(64, 0xF1)},
        {"runs of 63 and 5", Concat(std::vector<uint8_t>(63, 0x55), std::vector<uint8_t>(5, 0xE7))},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what);
        for (size_t n = 1; n <= 104; ++n) {
            for (size_t at = 0; at < n; ++at) {
                std::vector<uint8_t> v(n);
                for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i % 2 ? i : 0xB0 + i % 0x20);  // no equal neighbours, some high
                for (size_t i = 0; i < m.bytes.size() && at + i < n; ++i) v[at + i] = m.bytes[i];
                ASSERT_EQ(EncodeLine(v), PlainRuns(v)) << "length " << n << " at " << at;
            }
        }
    }
    uint32_t noise = 7;
    for (int line = 0; line < 400; ++line) {
        std::vector<uint8_t> v(size_t(1 + line * 3 % 300));
        const uint32_t kinds = 2 + line % 5;
        for (uint8_t& b : v) {
            noise = noise * 1103515245u + 12345u;
            b = uint8_t(0xBE + (noise >> 16) % kinds);  // values on both sides of 0xC0
        }
        ASSERT_EQ(EncodeLine(v), PlainRuns(v)) << "line " << line;
    }
    for (size_t n : {16, 17, 18, 19, 34, 35, 66, 67, 130, 200}) {
        const std::vector<uint8_t> same(n, 0xC3);
        EXPECT_EQ(EncodeLine(same), PlainRuns(same)) << n;
    }
}

// Files of random packets: lone bytes, runs of 0 to 63 headed 0xC0 to 0xFF with values on both
// sides of 0xC0, weighted towards the runs of one and two that have a wide path, in lines whose
// ends fall anywhere in the packets; each decodes as the packets read one by one.
TEST_P(PCXCodecSteps, RandomPacketsDecodeAsReadOneByOne)
{
    uint32_t noise = 12345;
    auto next = [&noise](uint32_t below) {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 8) % below;
    };
    for (int file = 0; file < 60; ++file) {
        SCOPED_TRACE(file);
        const uint16_t lineBytes = uint16_t(2 * (1 + next(400)));
        const int rows = 1 + int(next(4));
        const size_t total = size_t(lineBytes) * size_t(rows);
        const uint32_t longRuns = file % 3 == 0 ? 30 : 2;  // in a hundred packets
        std::vector<uint8_t> body, expected;
        while (expected.size() < total) {
            const uint32_t kind = next(100);
            const uint8_t value = uint8_t(next(2) ? 0xB8 + next(16) : next(256));
            unsigned n = kind < 40 ? 1 : kind < 60 ? 2 : kind < 60 + longRuns ? next(64) : 0;
            if (kind >= 60 + longRuns) {
                const uint8_t plain = uint8_t(next(0xC0));
                body.push_back(plain);
                expected.push_back(plain);
                continue;
            }
            if (expected.size() + n > total) n = unsigned(total - expected.size());
            body.push_back(uint8_t(0xC0 | n));
            body.push_back(value);
            expected.insert(expected.end(), n, value);
        }
        ExpectIndexRows(body, lineBytes, rows, expected);
    }
}

// Plain bytes 1 to n, as packets and as their values.
static void AppendPlainBytes(unsigned n, std::vector<uint8_t>& body, std::vector<uint8_t>& expected)
{
    for (unsigned i = 0; i < n; ++i) {
        body.push_back(uint8_t(i + 1));
        expected.push_back(uint8_t(i + 1));
    }
}

// A run of 63 after plain bytes that the word and wide steps take, ending at every place around
// the end of the first row: the part beyond it goes on into the second row, never past the line.
TEST_P(PCXCodecSteps, LongRunsNearTheLineEndGoOnIntoTheNextRow)
{
    constexpr uint16_t kLine = 80;
    for (unsigned lead = 0; lead <= 40; ++lead) {
        SCOPED_TRACE(lead);
        std::vector<uint8_t> body, expected;
        AppendPlainBytes(lead, body, expected);
        body.insert(body.end(), {0xFF, 0x99});
        expected.insert(expected.end(), 63, 0x99);
        while (expected.size() < 2u * kLine) {
            body.push_back(uint8_t(expected.size() % 0xC0));
            expected.push_back(uint8_t(expected.size() % 0xC0));
        }
        ExpectIndexRows(body, kLine, 2, expected);
    }
}

// Runs one after another, as in a line of one value, of every length from 3 to 63 with values
// on both sides of 0xC0, after plain bytes of every length up to 40 and with a run of one, a
// pair or an empty run now and then: the rows decode as the packets read, wherever a run meets
// a line's end.
TEST_P(PCXCodecSteps, RunAfterRunDecodesAtEveryPlace)
{
    constexpr uint16_t kLine = 150;
    constexpr int kRows = 3;
    for (unsigned lead = 0; lead <= 40; ++lead) {
        SCOPED_TRACE(lead);
        std::vector<uint8_t> body, expected;
        AppendPlainBytes(lead, body, expected);
        for (unsigned i = 0; expected.size() < size_t(kLine) * kRows; ++i) {
            unsigned n = 3 + (i * 7 + lead) % 61;
            if (i % 5 == 4) n = i % 3;  // 0xC0, 0xC1 or 0xC2
            n = std::min<unsigned>(n, unsigned(size_t(kLine) * kRows - expected.size()));
            const uint8_t value = uint8_t(i % 2 ? 0xC0 + i % 64 : i % 0xC0);
            body.insert(body.end(), {uint8_t(0xC0 | n), value});
            expected.insert(expected.end(), n, value);
            if (i % 9 == 8 && expected.size() < size_t(kLine) * kRows) {
                body.push_back(0x17);
                expected.push_back(0x17);
            }
        }
        ExpectIndexRows(body, kLine, kRows, expected);
    }
}

// A run of 0 or 3 to 63 after escaped bytes, pairs and plain bytes, at every place of a
// thirty-two byte step and around the line's end: the rows decode as the packets read, and the
// same file cut short anywhere fails without writing past the picture.
TEST_P(PCXCodecSteps, LongRunsAmongEscapesDecodeAtEveryPlace)
{
    constexpr uint16_t kLine = 160;
    constexpr int kRows = 2;
    for (unsigned lead = 0; lead <= 72; ++lead) {
        SCOPED_TRACE(lead);
        std::vector<uint8_t> body, expected;
        for (unsigned i = 0; expected.size() < lead; ++i) {
            const uint8_t value = uint8_t(0xC0 + (i * 11 + lead) % 64);
            if (i % 3 == 0) {
                body.insert(body.end(), {0xC1, value});
                expected.push_back(value);
            } else if (i % 3 == 1 && expected.size() + 2 <= lead) {
                body.insert(body.end(), {0xC2, uint8_t(i)});
                expected.insert(expected.end(), 2, uint8_t(i));
            } else {
                body.push_back(uint8_t(i % 0xC0));
                expected.push_back(uint8_t(i % 0xC0));
            }
        }
        const unsigned n = lead % 7 == 6 ? 0 : 3 + (lead * 13) % 61;
        body.insert(body.end(), {uint8_t(0xC0 | n), 0xD7});
        expected.insert(expected.end(), n, 0xD7);
        for (unsigned i = 0; expected.size() < size_t(kLine) * kRows; ++i) {
            body.insert(body.end(), {0xC1, uint8_t(0xC0 + i % 64)});
            expected.push_back(uint8_t(0xC0 + i % 64));
        }
        ExpectIndexRows(body, kLine, kRows, expected);
        PCXSpec s;
        s.planes = 1;
        s.maxX = kLine - 1;
        s.maxY = kRows - 1;
        s.bytesPerLine = kLine;
        for (size_t cut = body.size() / 2; cut < body.size(); cut += 3) {
            LImageBuffer back;
            EXPECT_EQ(DecodePcx(Concat(PcxHeader(s), std::vector<uint8_t>(body.begin(), body.begin() + cut)), back).result,
                      LProcessResultFailure)
                << cut;
        }
    }
}

// Two-byte packets one after another (0xC1 and 0xC2 headers, high values and now and then a low
// one), as a bright stretch gives, then plain bytes with pairs and runs, starting at every place
// of a thirty-two byte step and on either side of a header's value, in lines of many lengths:
// the rows decode as the packets read, and the file cut short anywhere fails.
TEST_P(PCXCodecSteps, PairPacketsAndPlainPairsDecodeAtEveryPlace)
{
    for (unsigned lead = 0; lead <= 70; ++lead) {
        SCOPED_TRACE(lead);
        const uint16_t line = uint16_t(2 * (20 + lead * 3));
        const int rows = 3;
        const size_t total = size_t(line) * rows;
        std::vector<uint8_t> body, expected;
        AppendPlainBytes(lead % 35, body, expected);
        if (lead >= 35) {
            // A header whose value is high: the stretch after it starts on a value's place.
            body.insert(body.end(), {0xC1, 0xC5});
            expected.push_back(0xC5);
        }
        for (unsigned i = 0; expected.size() + 70 < total; ++i) {
            const unsigned part = i / 90 % 2;  // bright stretches and plain ones in turn
            if (part == 0) {
                const uint8_t header = i % 5 == 2 || i % 13 == 0 ? 0xC2 : 0xC1;
                const uint8_t value = i % 23 == 22 ? uint8_t(i % 0xC0) : uint8_t(0xC0 + (i * 7 + lead) % 64);
                body.insert(body.end(), {header, value});
                expected.insert(expected.end(), header & 0x3F, value);
                if (i % 41 == 40) {
                    const unsigned n = 3 + (i + lead) % 61;
                    body.insert(body.end(), {uint8_t(0xC0 | n), 0xE1});
                    expected.insert(expected.end(), n, 0xE1);
                }
            } else if (i % 6 == 0) {
                const uint8_t value = uint8_t(i % 3 ? i % 0xC0 : 0xC0 + i % 64);
                body.insert(body.end(), {0xC2, value});
                expected.insert(expected.end(), 2, value);
            } else if (i % 29 == 28) {
                body.insert(body.end(), {0xC4, 0x21});
                expected.insert(expected.end(), 4, 0x21);
            } else {
                body.push_back(uint8_t(i % 0xC0));
                expected.push_back(uint8_t(i % 0xC0));
            }
        }
        while (expected.size() < total) {
            body.push_back(uint8_t(expected.size() % 0xC0));
            expected.push_back(uint8_t(expected.size() % 0xC0));
        }
        ExpectIndexRows(body, line, rows, expected);
        PCXSpec s;
        s.planes = 1;
        s.maxX = uint16_t(line - 1);
        s.maxY = uint16_t(rows - 1);
        s.bytesPerLine = line;
        for (size_t cut = 0; cut < body.size(); cut += 1 + lead % 5) {
            LImageBuffer back;
            EXPECT_EQ(DecodePcx(Concat(PcxHeader(s), std::vector<uint8_t>(body.begin(), body.begin() + long(cut))), back)
                          .result,
                      LProcessResultFailure)
                << cut;
        }
    }
}

// Pictures of every width from 1 to 70 and some wider, rows of dark values with pairs, bright
// stretches of lone values and pairs, and runs, in every place of a step: each road writes the
// bytes the plain road writes, and reads them back as the picture.
TEST_P(PCXCodecSteps, EveryWidthWritesThePlainRoadsBytes)
{
    std::vector<int> widths;
    for (int width = 1; width <= 70; ++width) widths.push_back(width);
    widths.insert(widths.end(), {97, 131, 200, 257, 400});
    for (int width : widths) {
        SCOPED_TRACE(width);
        const int height = 4;
        LImageFormat f(B8G8R8, width, height, false);
        f.SetDefaultAlignment();
        LImageBuffer image(f, true);
        LImageIterator it(image, LImageScanOrder0);
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> channel[3];
            for (int c = 0; c < 3; ++c) {
                std::vector<uint8_t>& v = channel[c];
                for (int x = 0; x < width; ++x) {
                    const bool bright = (x + 13 * y + 29 * c) / 37 % 3 == 2;
                    v.push_back(uint8_t(bright ? 0xC0 + (x * 7 + c) % 64 : (x * 5 + y + c) % 0xB0));
                    if (x % 9 == 4 + c) v[size_t(x)] = v[size_t(x - 1)];  // a pair
                    if (x % 51 == 40 + y && y < 3) v[size_t(x)] = v[size_t(x - 1)] = v[size_t(x - 2)];  // three
                }
            }
            for (int x = 0; x < width; ++x, it.Next())
                it.Write(LPixelColour(255, channel[0][size_t(x)], channel[1][size_t(x)], channel[2][size_t(x)]));
        }
        LPCXLimitStep(0);
        const std::vector<uint8_t> plain = SavePcx(image);
        LPCXLimitStep(GetParam());
        EXPECT_EQ(SavePcx(image), plain);
        LImageBuffer back;
        ASSERT_EQ(DecodePcx(plain, back).result, LProcessResultSuccess);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ASSERT_EQ(PixelAt(back, x, y), PixelAt(image, x, y)) << x << "," << y;
    }
}

namespace {

// The bytes a reader taking one byte at a time makes of the packets, stopping once total are
// there; fewer when the packets end first.
std::vector<uint8_t> ReadPacketsOneByOne(const std::vector<uint8_t>& packets, size_t total)
{
    std::vector<uint8_t> lines;
    for (size_t i = 0; i < packets.size() && lines.size() < total; ++i) {
        if (packets[i] < 0xC0) {
            lines.push_back(packets[i]);
        } else if (i + 1 < packets.size()) {
            lines.insert(lines.end(), packets[i] & 0x3Fu, packets[i + 1]);
            ++i;
        }
    }
    return lines;
}

// Packets of one kind, until they stand for total bytes; a run is cut to what is left.
std::vector<uint8_t> PacketsOfKind(int kind, size_t total, uint32_t seed)
{
    uint32_t noise = seed;
    auto next = [&noise](uint32_t below) {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 8) % below;
    };
    std::vector<uint8_t> body;
    size_t count = 0;
    auto add = [&](unsigned n, uint8_t value) {
        n = unsigned(std::min<size_t>(n, total - count));
        body.insert(body.end(), {uint8_t(0xC0 | n), value});
        count += n;
    };
    // A lead of plain bytes puts what follows at another place of a step.
    for (unsigned lead = next(40); lead && count < total; --lead, ++count) body.push_back(uint8_t(next(0xC0)));
    while (count < total) {
        const uint32_t roll = next(100);
        const uint8_t high = uint8_t(0xC0 + next(64));
        switch (kind) {
        case 0:  // bright: packets of one or two high values, a low byte now and then
            if (roll < 2) {
                body.push_back(uint8_t(next(0xC0)));
                ++count;
            } else {
                add(roll < 70 ? 1 : 2, high);
            }
            break;
        case 1:  // headers whose values are header codes, as 0xC1 0xC2 and 0xC2 0xC2
            add(1 + roll % 2, uint8_t(0xC1 + next(3)));
            break;
        case 2:  // plain bytes with pairs, and runs of any length across the steps
            if (roll < 70) {
                body.push_back(uint8_t(next(0xC0)));
                ++count;
            } else {
                add(roll < 85 ? 2 : roll < 95 ? 3 + next(61) : next(2), next(2) ? high : uint8_t(next(0xC0)));
            }
            break;
        default:  // any packet
            if (roll < 40) {
                body.push_back(uint8_t(next(0xC0)));
                ++count;
            } else {
                add(roll < 75 ? 1 + next(2) : next(64), next(2) ? high : uint8_t(next(256)));
            }
            break;
        }
    }
    return body;
}

}  // namespace

// Three-plane files of every width from 1 to 70 and some wider, lines as long as the width or
// longer, each kind of packets (bright stretches, headers with header codes as values, runs
// across the steps, any packets): each road decodes what a reader taking one byte at a time
// reads, rows ending anywhere in a step, and the file cut short anywhere fails.
TEST_P(PCXCodecSteps, EveryWidthDecodesAsReadOneByOne)
{
    std::vector<int> widths;
    for (int width = 1; width <= 70; ++width) widths.push_back(width);
    widths.insert(widths.end(), {97, 131, 200, 257, 400});
    constexpr int kRows = 3;
    for (int width : widths) {
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(::testing::Message() << width << " kind " << kind);
            PCXSpec s;
            s.maxX = uint16_t(width - 1);
            s.maxY = kRows - 1;
            s.bytesPerLine = uint16_t(width + width % 3);
            const size_t line = 3u * s.bytesPerLine;
            const size_t total = line * kRows;
            const std::vector<uint8_t> body = PacketsOfKind(kind, total, uint32_t(width * 4 + kind));
            const std::vector<uint8_t> lines = ReadPacketsOneByOne(body, total);
            ASSERT_EQ(lines.size(), total);
            LImageBuffer back;
            ASSERT_EQ(DecodePcx(Concat(PcxHeader(s), body), back).result, LProcessResultSuccess);
            for (int y = 0; y < kRows; ++y) {
                const uint8_t* planes = lines.data() + size_t(y) * line;
                for (int x = 0; x < width; ++x) {
                    const uint32_t expected = uint32_t(planes[x]) << 16 | uint32_t(planes[s.bytesPerLine + x]) << 8 |
                                              planes[2 * s.bytesPerLine + x];
                    ASSERT_EQ(PixelAt(back, x, y) & 0xFFFFFF, expected) << x << "," << y;
                }
            }
            for (size_t cut = 0; cut < body.size(); cut += 1 + body.size() / 23) {
                EXPECT_EQ(DecodePcx(Concat(PcxHeader(s), std::vector<uint8_t>(body.begin(), body.begin() + long(cut))),
                                    back)
                              .result,
                          LProcessResultFailure)
                    << cut;
            }
        }
    }
}
