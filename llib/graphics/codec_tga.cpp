/*
 * Reads TGA images into an LImageBuffer and writes them out again, plain or in run-length packets.
 * Loading parses the header, settles on a pixel kind, reads or skips the colour map and fills the
 * target row by row, whole rows at a time for true colour in reading order. Saving scans the
 * picture for its colours, alpha and greyness, picks the smallest of three layouts and tries
 * packets with that size as the limit. If they reach it, the save job seeks back and writes plain
 * pixels, so the output stream must be able to seek.
 */
#include "llib/graphics/codec_tga.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

// --- Constants and helpers ---

static constexpr int kLTGAKindIndex = 1;
// The kinds run from 1 to 6 without a gap, because ReadPixel checks its argument as a range from
// kLTGAKindIndex to kLTGAKindBGRA. The load job uses 0 for a combination it doesn't support.
static constexpr int kLTGAKindGrey = 2;
static constexpr int kLTGAKindGreyAlpha = 3;
static constexpr int kLTGAKindWord = 4;
static constexpr int kLTGAKindBGR = 5;
static constexpr int kLTGAKindBGRA = 6;
// Returned by GetPalette in place of a count. Real counts stop at 256, so the two can't be
// confused.
static constexpr uint32_t kLTGAPaletteGivenUp = 0xFFFFFFFFu;
// Stands for a layout that can't be used. As the largest 64-bit value it loses every comparison of
// sizes in the save job.
static constexpr uint64_t kLTGANoSize = UINT64_MAX;

// Repeats the top three bits below the five, so that the ends of the range map to each other: 0
// gives 0, 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
static inline uint8_t LTGAExpand5(unsigned v) { return uint8_t(v << 3 | v >> 2); }

// Folds each result other than success into Failure, so callers have one value to compare with.
// The row loops ask job.IsToStop themselves after a write.
template <class T>
static LProcessResult LTGAWrite(LProcessInterface& job, T& stream, const void* source, uint64_t n)
{
    LProcessInterfaceNested quiet(job);
    return stream.Write(quiet, source, n) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

// --- Header ---

template <class T>
LProcessResult LProcessTGALoad<T>::HeaderLoad(LCODEC_TGA_Header& header)
{
    // The fields are put together from single bytes, low byte first, so neither struct padding nor
    // the machine's byte order matters. For instance b[12] = 0x80 and b[13] = 0x02 give a width of
    // 0x0280 = 640.
    uint8_t b[18];
    if (stream->Read(b, sizeof b) != sizeof b) return LProcessResultFailure;
    header.idLength = b[0];
    header.colourMapType = b[1];
    header.imageType = b[2];
    header.colourMapFirstEntry = uint16_t(b[3] | b[4] << 8);
    header.colourMapLength = uint16_t(b[5] | b[6] << 8);
    header.colourMapEntrySize = b[7];
    header.xOrigin = uint16_t(b[8] | b[9] << 8);
    header.yOrigin = uint16_t(b[10] | b[11] << 8);
    header.width = uint16_t(b[12] | b[13] << 8);
    header.height = uint16_t(b[14] | b[15] << 8);
    header.pixelDepth = b[16];
    header.descriptor = b[17];
    // Up to 15 the type is three bits of layout plus bit 3 for run-length packets, which is how
    // the load job takes it apart with & 7 and & 8. Larger values would lose their upper bits
    // there and pass for a supported type.
    if (header.imageType > 15 || header.width == 0 || header.height == 0) return LProcessResultFailure;
    return LProcessResultSuccess;
}

// --- Pixels ---

template <class T>
LProcessResult LProcessTGALoad<T>::ReadPixel(int kind, const unsigned int* palette, int paletteCount,
                                             unsigned int& value)
{
    uint8_t b[4];
    const unsigned bytes = kind == kLTGAKindIndex || kind == kLTGAKindGrey ? 1
                           : kind == kLTGAKindGreyAlpha || kind == kLTGAKindWord ? 2
                           : kind == kLTGAKindBGR ? 3
                                                   : 4;
    // The byte count above falls back to 4 for an unknown kind, so the kind is checked before the
    // read and nothing is consumed for a bad one.
    if (kind < kLTGAKindIndex || kind > kLTGAKindBGRA) return LProcessResultFailure;
    if (stream->Read(b, bytes) != bytes) return LProcessResultFailure;
    switch (kind) {
    case kLTGAKindIndex:
        // An index past the entries read from the file fails the load instead of reading an unset
        // part of the palette. A file of kind index with an empty map can't get this far, as the
        // load job leaves its kind at 0.
        if (!palette || b[0] >= paletteCount) return LProcessResultFailure;
        value = palette[b[0]];
        break;
    case kLTGAKindGrey: value = LPixelColour(255, b[0], b[0], b[0]).value; break;
    case kLTGAKindGreyAlpha: value = LPixelColour(b[1], b[0], b[0], b[0]).value; break;
    case kLTGAKindWord: {
        // Five bits a channel, blue lowest: 0x7C00 is pure red. The top bit is ignored and the
        // pixel is opaque.
        const unsigned w = unsigned(b[0] | b[1] << 8);
        value = LPixelColour(255, LTGAExpand5(w >> 10 & 31), LTGAExpand5(w >> 5 & 31), LTGAExpand5(w & 31)).value;
        break;
    }
    case kLTGAKindBGR: value = LPixelColour(255, b[2], b[1], b[0]).value; break;
    default: value = LPixelColour(b[3], b[2], b[1], b[0]).value; break;
    }
    return LProcessResultSuccess;
}

// --- Load job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTGALoad<T>& record)
{
    // The order of the steps follows the file: header, id field, colour map, pixels. Each part has
    // to be read or skipped in full, since the next one starts where it ends. Failures after the
    // allocation leave the target with only some of its rows filled.
    job.SetStatusF(0, "Decoding %s image", "TGA");
    if (!record.stream || !record.target) return LProcessResultFailure;
    T& stream = *record.stream;
    LCODEC_TGA_Header h;
    if (record.HeaderLoad(h) != LProcessResultSuccess) return LProcessResultFailure;

    // Bit 3 is left out here and looked at later as rle, so types 1 and 9, 2 and 10, 3 and 11
    // share the same pixel kinds.
    const int t = h.imageType & 7;
    int kind = 0;
    bool alpha = false;
    if (t == 3) {
        if (h.pixelDepth == 8) kind = kLTGAKindGrey;
        else if (h.pixelDepth == 16) kind = kLTGAKindGreyAlpha, alpha = true;
    } else if (t == 2) {
        if (h.pixelDepth == 15 || h.pixelDepth == 16) kind = kLTGAKindWord;
        else if (h.pixelDepth == 24) kind = kLTGAKindBGR;
        else if (h.pixelDepth == 32) {
            // With no alpha bits declared the fourth byte is still in the file and has to be read,
            // but the target gets three-byte pixels without it. Counts other than 0 and 8 leave
            // kind at 0 and are refused.
            const int alphaBits = h.descriptor & 15;
            if (alphaBits == 0) kind = kLTGAKindBGRA;
            else if (alphaBits == 8) kind = kLTGAKindBGRA, alpha = true;
        }
    } else if (t == 1) {
        if (h.colourMapType == 1 && h.colourMapLength != 0 && h.pixelDepth == 8) {
            kind = kLTGAKindIndex;
            // The pixels are only indices, so alpha can come from nowhere but the map, and only
            // 32-bit entries carry it.
            alpha = h.colourMapEntrySize == 32;
        }
    }
    if (kind == 0) return LProcessResultFailure;
    // The id field lies between the header and the colour map; its length may be 0.
    if (!stream.Skip(h.idLength)) return LProcessResultFailure;

    // Pixel indices are 8 bits, so no more than 256 map entries can be referenced.
    unsigned int palette[256];
    int paletteCount = 0;
    if (h.colourMapType == 0) {
        if (h.colourMapLength != 0) return LProcessResultFailure;
    } else if (h.colourMapType != 1) {
        return LProcessResultFailure;
    } else if (h.colourMapLength != 0 && kind == kLTGAKindIndex) {
        const uint8_t size = h.colourMapEntrySize;
        // Map entries are stored like pixels of the same depth, so ReadPixel can read them too,
        // under a kind of their own.
        const int entryKind = size == 15 || size == 16 ? kLTGAKindWord : size == 24 ? kLTGAKindBGR : size == 32 ? kLTGAKindBGRA : 0;
        if (entryKind == 0) return LProcessResultFailure;
        const uint64_t entryBytes = (uint64_t(size) + 7) / 8;
        const int first = h.colourMapFirstEntry < h.colourMapLength ? h.colourMapFirstEntry : h.colourMapLength;
        const int entries = h.colourMapLength - first;
        if (!stream.Skip(entryBytes * uint64_t(first))) return LProcessResultFailure;
        for (int i = 0; i < entries; ++i) {
            unsigned int value;
            if (i >= 256) {
                // Entries beyond the 256th are jumped over in one step, so that the stream stands
                // at the first pixel. With 300 entries to read, i reaches 256 and 44 entries are
                // skipped.
                if (!stream.Skip(entryBytes * uint64_t(entries - i))) return LProcessResultFailure;
                break;
            }
            if (record.ReadPixel(entryKind, nullptr, 0, value) != LProcessResultSuccess) return LProcessResultFailure;
            if (entryKind != kLTGAKindBGRA) value |= 0xFF000000u;
            palette[paletteCount++] = value;
        }
    } else if (h.colourMapLength != 0) {
        // A true-colour or grey image may carry a map it doesn't use. Its bytes must still be
        // passed over, with entry sizes rounded up to whole bytes: 256 entries of 15 bits take 2 *
        // 256 = 512 bytes.
        if (!stream.Skip((uint64_t(h.colourMapEntrySize) + 7) / 8 * h.colourMapLength)) return LProcessResultFailure;
    }

    const int64_t width = h.width;
    const int64_t height = h.height;
    // The size comes from the file, so it is checked before memory is allocated for it.
    if (!LImageIsSizeAllowed(width, height)) return LProcessResultFailure;
    LImageBuffer& target = *record.target;
    LImageFormat format(alpha ? B8G8R8A8 : B8G8R8, int32_t(width), int32_t(height), false);
    format.SetDefaultAlignment();
    target.AllocateNewBuffer(format);
    if (!target.IsValid()) return LProcessResultFailure;
    const unsigned pixelBytes = alpha ? 4 : 3;
    uint8_t* const data = target.GetData();
    // Rows are placed by the buffer's own stride, which alignment may make larger than width *
    // pixelBytes.
    const uint64_t rowBytes = target.rowBytes;
    // Rows are stored bottom up unless bit 5 is set: with a height of 10 and the bit clear, the
    // first row in the file goes to row 9 of the target. Bit 4 mirrors each row in the same way.
    const bool topDown = h.descriptor & 0x20;
    const bool rightToLeft = h.descriptor & 0x10;

    job.SetProgress(0.0);
    if (job.IsToStop()) return LProcessResultStopped;

    const bool rle = h.imageType & 8;
    // True-colour rows in reading order are read a packet or a whole row at a time.
    const bool wholeRows = !rightToLeft && (kind == kLTGAKindBGR || kind == kLTGAKindBGRA);
    // Used by the whole-row path alone, where the kind is one of the two true-colour ones.
    const unsigned fileBytes = kind == kLTGAKindBGR ? 3 : 4;
    std::vector<uint8_t> fileRow;
    if (wholeRows) fileRow.resize(size_t(uint64_t(width) * fileBytes));
    uint8_t runPixel[4] = {0, 0, 0, 0};  // the file's bytes of the current run's pixel
    // The packet state, with runPixel and value, lives outside the row loop because a packet may
    // run over the end of a row. With a width of 100, a packet of 128 pixels fills the first row
    // and leaves 28 for the next.
    unsigned left = 0;     // pixels left in the current packet
    bool repeat = false;   // the current packet is a run
    unsigned int value = 0;
    double fraction = 0.0, reported = 0.0;
    for (int64_t r = 0; r < height; ++r) {
        uint8_t* row = data + uint64_t(topDown ? r : height - 1 - r) * rowBytes;
        if (wholeRows) {
            // The row's file bytes, then converted: without alpha bits the fourth byte is dropped.
            uint8_t* in = fileRow.data();
            for (int64_t c = 0; c < width;) {
                if (rle && left == 0) {
                    uint8_t packet;
                    // Bit 7 marks a run and the low seven bits hold the count less one: 0x83 is a
                    // run of 4 pixels, 0x03 is 4 separate pixels. A run's pixel is stored once, so
                    // it is read here, together with the packet byte.
                    if (stream.Read(&packet, 1) != 1) return LProcessResultFailure;
                    repeat = packet & 0x80;
                    left = (packet & 0x7F) + 1u;
                    if (repeat && stream.Read(runPixel, fileBytes) != fileBytes) return LProcessResultFailure;
                }
                // Plain files take the whole row in one read. A packet is cut at the end of the
                // row, and left keeps the rest for the next one.
                const uint64_t n = !rle ? uint64_t(width) : std::min<uint64_t>(left, uint64_t(width - c));
                uint8_t* at = in + uint64_t(c) * fileBytes;
                if (rle && repeat)
                    for (uint64_t i = 0; i < n; ++i) memcpy(at + i * fileBytes, runPixel, fileBytes);
                else if (stream.Read(at, n * fileBytes) != n * fileBytes)
                    return LProcessResultFailure;
                if (rle) left -= unsigned(n);
                c += int64_t(n);
            }
            (void)LCodecConvertRow(alpha ? B8G8R8A8 : B8G8R8, row, fileBytes == 3 ? B8G8R8 : B8G8R8A8, in,
                                   uint64_t(width));
        }
        // Taken by greys, indices, 16-bit words and mirrored rows. The whole-row path has already
        // filled the row, in which case the condition ends this loop at once.
        for (int64_t c = 0; c < width && !wholeRows; ++c) {
            if (!rle) {
                if (record.ReadPixel(kind, palette, paletteCount, value) != LProcessResultSuccess)
                    return LProcessResultFailure;
            } else {
                if (left == 0) {
                    uint8_t packet;
                    if (stream.Read(&packet, 1) != 1) return LProcessResultFailure;
                    repeat = packet & 0x80;
                    left = (packet & 0x7F) + 1u;
                    // A run's value is read once and kept in value, which later passes, also those
                    // on the next row, store again without reading.
                    if (repeat && record.ReadPixel(kind, palette, paletteCount, value) != LProcessResultSuccess)
                        return LProcessResultFailure;
                }
                if (!repeat && record.ReadPixel(kind, palette, paletteCount, value) != LProcessResultSuccess)
                    return LProcessResultFailure;
                --left;
            }
            // The file's order decides when a pixel is read and this only where it goes: mirrored
            // with a width of 8, column 0 lands at 7.
            uint8_t* p = row + uint64_t(rightToLeft ? width - 1 - c : c) * pixelBytes;
            const LPixelColour colour(value);
            p[0] = colour.GetBlue();
            p[1] = colour.GetGreen();
            p[2] = colour.GetRed();
            if (alpha) p[3] = colour.GetAlpha();
        }
        fraction += 1.0 / double(height);
        // Progress and stop requests are handled about every hundredth of the image, not on each
        // row: every tenth row or so at a height of 1000, every row at a height of 50.
        if (fraction - reported >= 0.01) {
            if (job.IsToStop()) return LProcessResultStopped;
            reported = fraction;
            job.SetProgress(fraction);
        }
    }
    record.bitsPerPixel = h.pixelDepth;
    return LProcessResultSuccess;
}

// --- Save side: palette and encoders ---

template <class T>
uint32_t LProcessTGASave<T>::GetPalette(const LImageBuffer& image, LArray<unsigned int>& palette, bool& hasAlpha,
                                        bool& isGrey)
{
    // Room for every colour an 8-bit index can name. The array keeps this size whatever is found;
    // only the first entries, as many as the returned count, are meaningful.
    palette.SetArraySize(256);
    hasAlpha = false;
    isGrey = true;
    uint32_t count = 0;
    bool givenUp = false;
    // A format without alpha can't turn hasAlpha on, so the early exit below needn't wait for it.
    const bool formatAlpha = LPixelFormatHasAlpha(image.pixelFormat);
    for (LImageConstIterator it(image, LImageScanOrder0); it.IsValid(); it.Next()) {
        const LPixelColour c = it.Read();
        if (c.GetBlue() != c.GetGreen() || c.GetGreen() != c.GetRed()) isGrey = false;
        if (c.GetAlpha() < 255) hasAlpha = true;
        if (!givenUp) {
            unsigned int* end = palette.data + count;
            // A linear search over at most 256 colours, compared with their alpha, so the same
            // colour at two opacities takes two entries. The 257th distinct colour gives the
            // palette up, while the scan goes on for alpha and grey.
            if (std::find(palette.data, end, c.value) == end) {
                if (count < 256) palette[count++] = c.value;
                else givenUp = true;
            }
        }
        // Nothing more can change.
        if (givenUp && !isGrey && (hasAlpha || !formatAlpha)) break;
    }
    // The indices written later are places in this sorted order. LTGAEncodePixel finds them by
    // binary search and WritePalette writes the entries in the same order, so the array must not
    // be changed in between.
    std::sort(palette.data, palette.data + count);
    return givenUp ? kLTGAPaletteGivenUp : count;
}

// The pixel count of the next packet over a window of n pixels: a run where the first three
// pixels are equal, else the pixels before the first three equal ones. same(i) tells whether
// pixel i equals pixel i + 1.
template <class Same>
static int LTGAPacket(bool& run, int n, Same same)
{
    // For the pixels A A B B B C the first three equal ones start at 2, so the packet is the two
    // A's as they are, and the next call finds the run of three B's. A mere pair stays in a
    // literal packet, where it doesn't split the packet in two.
    int i = 0;
    for (; i + 2 < n; ++i)
        if (same(i) && same(i + 1)) break;
    if (i + 2 >= n) i = n;  // no run of three
    if (i == 0) {
        run = true;
        int count = 1;
        while (count < n && same(count - 1)) ++count;
        // Counts on from the first pixel up to the first difference or the end of the window. It
        // is at least 3 here, as the scan has already found three equal pixels.
        return count;
    }
    run = false;
    return i;
}

// Three-byte pixels' pairs 64 a step, a pixel's three byte equalities gathered by pext, while
// both loads lie in the row; the pixel where it stopped.
__attribute__((target("bmi2"))) static int64_t LTGASameBitsThreeGathered(const uint8_t* row, int64_t width,
                                                                         std::vector<uint64_t>& same)
{
    int64_t i = 0;
    // 64 pairs need 65 pixels. The last load ends 195 bytes after pixel i, exactly 65 pixels of
    // three bytes, so a smaller bound would read past the row.
    for (; i + 65 <= width; i += 64) {
        uint64_t word = 0;
        for (int q = 0; q < 64; q += 16) {
            const uint8_t* p = row + 3 * (i + q);
            uint64_t m = 0;
            for (int k = 0; k < 3; ++k) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 3));
                m |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (16 * k);
            }
            // After the shifts, bit 3j of the mask is set only if all three bytes of pair j agree.
            // The constant keeps bits 0, 3, up to 45, and pext packs those 16 into neighbouring
            // bits, placed at q in the word.
            word |= _pext_u64(m & m >> 1 & m >> 2, 0x249249249249ull) << q;
        }
        same[size_t(i / 64)] = word;
    }
    return i;
}

// Bit i of same (i below width - 1) tells whether pixel i of the row equals pixel i + 1.
static void LTGASameBits(const uint8_t* row, int64_t width, unsigned bytesPerPixel, std::vector<uint64_t>& same)
{
    // All bits start at 0 because the shorter steps below only set bits. The bit of the last
    // pixel, which has no right neighbour, stays 0 and so ends a run at the edge of the row.
    same.assign(size_t((width + 63) / 64), 0);
    int64_t i = 0;
    if (bytesPerPixel == 4) {
        // Four neighbouring pairs a step, a word of 64 gathered before it is stored, while both
        // loads lie in the row.
        for (; i + 65 <= width; i += 64) {
            uint64_t word = 0;
            for (int q = 0; q < 64; q += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * (i + q)));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * (i + q) + 4));
                word |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)))) << q;
            }
            same[size_t(i / 64)] = word;
        }
        // Picks up where the 64-pair loop stopped. Here i stays a multiple of 4, so four bits
        // never straddle two words and need no second store.
        for (; i + 5 <= width; i += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * i + 4));
            const uint64_t bits = uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b))));
            same[size_t(i / 64)] |= bits << (i % 64);
        }
    }
    if (bytesPerPixel == 3) {
        // The processor is asked once and the answer kept. Without bmi2, i stays at 0 and the loop
        // below does the whole row, giving the same bits.
        static const bool gathers = __builtin_cpu_supports("bmi2");
        if (gathers) i = LTGASameBitsThreeGathered(row, width, same);
        // Five neighbouring pairs a step from the bytes' equality, while both loads lie in the row.
        for (; i + 7 <= width; i += 5) {
            // Sixteen bytes hold five whole pixels and one byte over. The second load ends 19
            // bytes after pixel i, which is more than six pixels, hence the bound of seven.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * i + 3));
            const uint32_t m = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
            const uint32_t e = m & m >> 1 & m >> 2;  // bit 3j: pair j's three bytes equal
            // Moves bits 0, 3, 6, 9 and 12 of e together into bits 0 to 4: if pairs 0 and 2 are
            // equal, e has bits 0 and 6 set and bits becomes 5.
            const uint64_t bits = (e & 1) | (e >> 2 & 2) | (e >> 4 & 4) | (e >> 6 & 8) | (e >> 8 & 16);
            const unsigned shift = unsigned(i % 64);
            same[size_t(i / 64)] |= bits << shift;
            // Five bits from place 60 on spill into the next word: at a shift of 60, four stay and
            // the fifth becomes its bit 0. The test also keeps the shift by 64 - shift below 64,
            // as a shift by 64 is undefined.
            if (shift > 59) same[size_t(i / 64) + 1] |= bits >> (64 - shift);
        }
    }
    for (; i + 1 < width; ++i)
        if (memcmp(row + uint64_t(i) * bytesPerPixel, row + uint64_t(i + 1) * bytesPerPixel, bytesPerPixel) == 0)
            same[size_t(i / 64)] |= 1ull << (i % 64);
}

// The 64 bits of same from bit at on; bits past the end are 0.
static inline uint64_t LTGABitsAt(const std::vector<uint64_t>& same, uint64_t at)
{
    // From place 70, for example, word 1 gives its upper 58 bits and the low 6 bits of word 2 go
    // on top. A shift of 0 returns the word alone, as the other half would need a shift by 64.
    const size_t w = size_t(at / 64);
    const unsigned shift = unsigned(at % 64);
    if (w >= same.size()) return 0;
    const uint64_t low = same[w] >> shift;
    return shift == 0 || w + 1 >= same.size() ? low : low | same[w + 1] << (64 - shift);
}

// LTGAPacket over the window of n pixels (n at most 128) from pixel at, on the bits of same.
static int LTGAPacketFromBits(bool& run, int n, const std::vector<uint64_t>& same, uint64_t at)
{
    // Pairs within the window: bits 0 .. n - 2.
    uint64_t low = LTGABitsAt(same, at), high = n > 64 ? LTGABitsAt(same, at + 64) : 0;
    // Bits beyond the window belong to pixels that the packet may not take, so they are cleared;
    // otherwise a run could grow past n. With n = 65 there are 64 pairs: low stays whole and high
    // becomes 0.
    const int pairs = n - 1;
    if (pairs < 64) low &= (1ull << pairs) - 1, high = 0;
    else if (pairs < 128) high &= (1ull << (pairs - 64)) - 1;
    // Places whose next two pixels are equal to them.
    const uint64_t threeLow = low & (low >> 1 | high << 63), threeHigh = high & high >> 1;
    // The lowest set bit is the first place where three equal pixels start. With none, the whole
    // window becomes one literal packet, also for n = 1, where no pairs are left.
    int first = threeLow ? __builtin_ctzll(threeLow) : threeHigh ? 64 + __builtin_ctzll(threeHigh) : n;
    if (first + 2 >= n) first = n;
    if (first > 0) {
        run = false;
        return first;
    }
    run = true;
    // The ones from bit 0 on are the equal pairs in a row, and a run has one more pixel than
    // pairs: low = 0111 in binary means three pairs, thus four pixels. Ones that fill low continue
    // in high.
    const int ones = ~low ? __builtin_ctzll(~low) : ~high ? 64 + __builtin_ctzll(~high) : 128;
    return 1 + ones;
}

// The packet rule on decoded colours, for the rows that the save does not compare as file bytes.
// The lambda reads pixel i + 1, which LTGAPacket asks for only inside the window.
template <class T>
int LProcessTGASave<T>::GetPixelsInPacket(bool& run, const LPixelColour* pixels, int n)
{
    return LTGAPacket(run, n, [pixels](int i) { return pixels[i] == pixels[i + 1]; });
}

// Bytes a pixel of image type 1 (colour mapped: an index), 2 (true colour) or 3 (grey) takes in the file.
static unsigned LTGABytesPerPixel(int type, bool hasAlpha)
{
    // A mapped pixel takes one byte even with alpha, which is then in the palette entries.
    return type == 1 ? 1 : type == 3 ? (hasAlpha ? 2 : 1) : (hasAlpha ? 4 : 3);
}

// Bytes of one encoded pixel into out; 0 for a bad type.
static unsigned LTGAEncodePixel(int type, const LPixelColour& c, const unsigned int* palette, uint32_t paletteCount,
                                bool hasAlpha, uint8_t* out)
{
    switch (type) {
    case 1: {
        // The search doesn't test for a hit: the colour must be in the sorted palette. It is,
        // because this type is chosen only when GetPalette has gone through the picture without
        // giving up.
        const unsigned int* at = std::lower_bound(palette, palette + paletteCount, c.value);
        out[0] = uint8_t(at - palette);
        return 1;
    }
    case 2:
        out[0] = c.GetBlue();
        out[1] = c.GetGreen();
        out[2] = c.GetRed();
        if (!hasAlpha) return 3;
        out[3] = c.GetAlpha();
        return 4;
    case 3:
        // Red stands for all three channels, since the grey type is chosen only when they agree in
        // every pixel.
        out[0] = c.GetRed();
        if (!hasAlpha) return 1;
        out[1] = c.GetAlpha();
        return 2;
    default: return 0;
    }
}

// Writes the pixels row after row with no packets, either alone or over what a packet attempt left
// in the stream. A row goes out from the picture itself, from a converted copy or from pixels
// encoded one by one, whichever its format allows. count ends as the number of bytes written.
template <class T>
LProcessResult LProcessTGASave<T>::GetImageDataUncompressed(LProcessInterface& job, const LImageBuffer& image,
                                                            ImageType type, const LArray<unsigned int>& palette,
                                                            uint32_t paletteCount, bool hasAlpha, T& stream,
                                                            uint64_t& count)
{
    if (type < 1 || type > 3) return LProcessResultFailure;
    count = 0;
    const int64_t width = image.widthPixels;
    const int64_t height = image.heightPixels;
    const unsigned bytesPerPixel = LTGABytesPerPixel(type, hasAlpha);
    // True colour from 8-bit channels converts row by row; a row already in the file's layout
    // is written where it lies.
    const bool byteRows = type == 2 && LCodecIsByteFormat(image.pixelFormat);
    const bool asIs = byteRows && image.pixelFormat == (hasAlpha ? B8G8R8A8 : B8G8R8);
    std::vector<uint8_t> bytes(asIs ? 0 : size_t(uint64_t(width) * bytesPerPixel));
    // Moves only in the pixel loop and is not set again for each row, so every pixel of a row has
    // to be stepped over before the next row starts.
    LImageConstIterator it(image, LImageScanOrder0);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes.data();
        uint64_t n = 0;
        if (asIs) {
            row = LCodecPictureRow(image, y);
            n = uint64_t(width) * bytesPerPixel;
        } else if (byteRows) {
            (void)LCodecConvertRow(hasAlpha ? B8G8R8A8 : B8G8R8, bytes.data(), image.pixelFormat,
                                   LCodecPictureRow(image, y), uint64_t(width));
            n = uint64_t(width) * bytesPerPixel;
        }
        for (int64_t x = 0; x < width && !byteRows; ++x, it.Next())
            n += LTGAEncodePixel(type, it.Read(), palette.data, paletteCount, hasAlpha, bytes.data() + n);
        if (LTGAWrite(job, stream, row, n) != LProcessResultSuccess) return LProcessResultFailure;
        count += n;
        job.SetProgress(double(y + 1) / double(height));
        // Asked after each row is written, the last one included, so a late stop request still
        // yields Stopped.
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

// Writes the rows as packets and returns Failure once their size would reach limit, so a success
// means a smaller file than the plain form. Packets end with their row. On Failure some rows may
// already be in the stream, and the caller has to seek back and write over them.
template <class T>
LProcessResult LProcessTGASave<T>::GetImageDataRunLengthEncoded(LProcessInterface& job, const LImageBuffer& image,
                                                                ImageType type, const LArray<unsigned int>& palette,
                                                                uint32_t paletteCount, bool hasAlpha, T& stream,
                                                                uint64_t limit, uint64_t& count)
{
    if (type < 1 || type > 3) return LProcessResultFailure;
    const unsigned bytesPerPixel = LTGABytesPerPixel(type, hasAlpha);
    count = 0;
    const int64_t width = image.widthPixels;
    const int64_t height = image.heightPixels;
    // Each row's packets are gathered here and written together; the most a row can take is a
    // literal packet for every 128 pixels.
    std::vector<uint8_t> out(size_t(uint64_t(width) * bytesPerPixel + uint64_t(width + 127) / 128));
    // Bytes beyond the plain pixels' size (limit can be larger by a palette) wait here until the
    // packets are known to be taken, so that plain pixels written instead cover all before them.
    const uint64_t plain = uint64_t(width) * uint64_t(height) * bytesPerPixel;
    std::vector<uint8_t> held;
    // Splits a row's packets at the plain size. Take 100 by 100 mapped pixels with 50 opaque
    // colours: plain is 10000 and limit 10150, so bytes from 10000 on go to held. Were they
    // written at once and the limit then reached, the plain pixels would leave them standing at
    // the end.
    const auto emit = [&](uint64_t k) {
        const uint64_t direct = count >= plain ? 0 : std::min(k, plain - count);
        if (direct && LTGAWrite(job, stream, out.data(), direct) != LProcessResultSuccess) return false;
        held.insert(held.end(), out.data() + direct, out.data() + k);
        count += k;
        return true;
    };
    // Called only after the last row, when the packets are known to stay under the limit. For grey
    // and true colour limit equals the plain size, so held is empty.
    const auto finish = [&] {
        return held.empty() ? LProcessResultSuccess : LTGAWrite(job, stream, held.data(), held.size());
    };
    // True colour from 8-bit channels: packets found on the file's bytes of each row (the
    // picture's own row where its layout is the file's) and copied whole.
    if (type == 2 && LCodecIsByteFormat(image.pixelFormat)) {
        const pixelformat_t fileFormat = hasAlpha ? B8G8R8A8 : B8G8R8;
        const bool inPlace = image.pixelFormat == fileFormat;
        std::vector<uint8_t> bytes(inPlace ? 0 : size_t(uint64_t(width) * bytesPerPixel));
        std::vector<uint64_t> same;
        // When a conversion is needed, each call overwrites the same buffer, so a returned row is
        // valid only until the next call.
        const auto fileRow = [&](int64_t y) {
            const uint8_t* row = LCodecPictureRow(image, y);
            if (inPlace) return row;
            (void)LCodecConvertRow(fileFormat, bytes.data(), image.pixelFormat, row, uint64_t(width));
            return static_cast<const uint8_t*>(bytes.data());
        };
        // The packets of the first rows are found and their header bytes kept. Where the
        // picture looks as if its packets would not pay (those rows' packets, as many as the
        // picture's rows, as large as the plain pixels), the rest are found before anything is
        // written, so that plain pixels are written once; else packets are found as they are
        // written, the picture read once: a picture whose packets pay but little is not read twice.
        std::vector<uint8_t> headers;
        uint64_t total = 0;
        int64_t found = 0;
        const auto findRows = [&](int64_t to) {
            for (; found < to; ++found) {
                LTGASameBits(fileRow(found), width, bytesPerPixel, same);
                for (int64_t d = 0; d < width;) {
                    bool run = false;
                    const int n = LTGAPacketFromBits(run, int(std::min<int64_t>(width - d, 128)), same, uint64_t(d));
                    // Counts exactly what the writing loop will store: one header byte, then one
                    // pixel for a run or all n of a literal. A run of 50 three-byte pixels adds 4,
                    // a literal packet of 50 adds 151.
                    total += 1 + uint64_t(run ? 1 : n) * bytesPerPixel;
                    if (total >= limit) return false;
                    headers.push_back(uint8_t((run ? 0x80 : 0) | (n - 1)));
                    d += n;
                }
            }
            return true;
        };
        // A height of 160 gives a sample of 10 rows; below 32 rows the sample is a single row.
        // Nothing has been written yet if this fails.
        if (!findRows(std::max<int64_t>(1, height / 16))) return LProcessResultFailure;
        // Scales the sample to the whole height without dividing. With 10 of 160 rows taking 5000
        // bytes, 800000 stands against 10 times the limit: a limit of 90000 lets writing start,
        // one of 80000 has all rows measured first.
        if (double(total) * double(height) >= double(limit) * double(found) && !findRows(height))
            return LProcessResultFailure;
        const uint8_t* header = headers.data();
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* row = fileRow(y);
            // Rows already measured take their packets from headers, in the order findRows stored
            // them, so header must move exactly once for each packet. Later rows are compared now.
            const bool kept = y < found;
            if (!kept) LTGASameBits(row, width, bytesPerPixel, same);
            uint64_t k = 0;
            for (int64_t d = 0; d < width;) {
                bool run = false;
                int n = 0;
                if (kept) {
                    run = (*header & 0x80) != 0;
                    n = (*header++ & 0x7F) + 1;
                } else {
                    n = LTGAPacketFromBits(run, int(std::min<int64_t>(width - d, 128)), same, uint64_t(d));
                }
                const uint64_t stored = uint64_t(run ? 1 : n) * bytesPerPixel;
                // Tested before the packet is put into out, counting the rows written, this row so
                // far and the new packet. Reaching the limit is enough to give up, since equal
                // size gains nothing.
                if (count + k + 1 + stored >= limit) return LProcessResultFailure;
                out[k++] = uint8_t((run ? 0x80 : 0) | (n - 1));
                memcpy(out.data() + k, row + uint64_t(d) * bytesPerPixel, size_t(stored));
                k += stored;
                d += n;
            }
            if (!emit(k)) return LProcessResultFailure;
            job.SetProgress(double(y) / double(height));
            if (job.IsToStop()) return LProcessResultStopped;
        }
        return finish();
    }
    // Grey, mapped and other pixel formats go through decoded colours. The limit and the packet
    // layout are the same as above, but there is no look ahead: the limit is found out while
    // writing.
    std::vector<LPixelColour> row(static_cast<size_t>(width));
    LImageConstIterator it(image, LImageScanOrder0);
    for (int64_t y = 0; y < height; ++y) {
        it.Get(row.data(), int(width));
        uint64_t k = 0;
        for (int64_t d = 0; d < width;) {
            // The header byte has seven bits for the count less one, so a packet covers at most
            // 128 pixels.
            const int window = int(std::min<int64_t>(width - d, 128));
            bool run = false;
            const int n = GetPixelsInPacket(run, row.data() + d, window);
            if (count + k + 1 + uint64_t(run ? 1 : n) * bytesPerPixel >= limit) return LProcessResultFailure;
            out[k++] = uint8_t((run ? 0x80 : 0) | (n - 1));
            // Only the first pixel of a run is encoded, as the reader repeats it.
            for (int i = 0; i < (run ? 1 : n); ++i)
                k += LTGAEncodePixel(type, row[size_t(d + i)], palette.data, paletteCount, hasAlpha, out.data() + k);
            d += n;
        }
        if (!emit(k)) return LProcessResultFailure;
        job.SetProgress(double(y) / double(height));
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return finish();
}

template <class T>
LProcessResult LProcessTGASave<T>::HeaderSave(LProcessInterface& job, const LCODEC_TGA_Header& h)
{
    // The counterpart of HeaderLoad, byte by byte with the low half of each 16-bit field first. It
    // always writes 18 bytes, which lets the save job replace a header in place.
    const uint8_t b[18] = {h.idLength,
                           h.colourMapType,
                           h.imageType,
                           uint8_t(h.colourMapFirstEntry),
                           uint8_t(h.colourMapFirstEntry >> 8),
                           uint8_t(h.colourMapLength),
                           uint8_t(h.colourMapLength >> 8),
                           h.colourMapEntrySize,
                           uint8_t(h.xOrigin),
                           uint8_t(h.xOrigin >> 8),
                           uint8_t(h.yOrigin),
                           uint8_t(h.yOrigin >> 8),
                           uint8_t(h.width),
                           uint8_t(h.width >> 8),
                           uint8_t(h.height),
                           uint8_t(h.height >> 8),
                           h.pixelDepth,
                           h.descriptor};
    return LTGAWrite(job, *stream, b, sizeof b);
}

template <class T>
LProcessResult LProcessTGASave<T>::WritePalette(LProcessInterface& job, const LArray<unsigned int>& palette,
                                                uint64_t count, bool withAlpha)
{
    std::vector<uint8_t> bytes;
    // Entries go out as blue, green, red and perhaps alpha, the order in which ReadPixel takes
    // them back. withAlpha has to agree with the entry size in the header, or the pixels would be
    // looked for in the wrong place.
    for (uint64_t i = 0; i < count; ++i) {
        const LPixelColour c(palette[i]);
        bytes.push_back(c.GetBlue());
        bytes.push_back(c.GetGreen());
        bytes.push_back(c.GetRed());
        if (withAlpha) bytes.push_back(c.GetAlpha());
    }
    return LTGAWrite(job, *stream, bytes.data(), bytes.size());
}

// --- Save job ---

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessTGASave<T>& record)
{
    using Save = LProcessTGASave<T>;
    // Measures the three layouts from one scan, writes header and palette, then tries packets and
    // falls back to plain pixels. Header and pixel positions are remembered on the way, because
    // the fallback returns to both.
    job.SetStatusF(0, "Encoding %s image", "TGA");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    const LImageBuffer& image = *record.source;
    // The header holds 16-bit sizes.
    if (image.widthPixels > 65535 || image.heightPixels > 65535) return LProcessResultFailure;

    LArray<unsigned int> palette;
    bool hasAlpha = false, isGrey = false;
    const uint32_t paletteCount = Save::GetPalette(image, palette, hasAlpha, isGrey);
    const uint64_t pixels = uint64_t(image.widthPixels) * uint64_t(image.heightPixels);
    const uint64_t b = hasAlpha ? 4 : 3;
    const uint64_t grey = isGrey ? pixels * (hasAlpha ? 2 : 1) : kLTGANoSize;
    const uint64_t trueColour = b * pixels;
    // The palette's own bytes count too. Take 10000 pixels with alpha in 10 greys: grey needs
    // 20000 bytes, true colour 40000, mapped 40 + 10000 = 10040, so mapped wins.
    const uint64_t mapped = paletteCount == kLTGAPaletteGivenUp ? kLTGANoSize : b * paletteCount + pixels;
    typename Save::ImageType type;
    uint64_t limit;
    // Equal sizes go to the later branch: grey must be strictly smaller than both others, and true
    // colour strictly smaller than mapped.
    if (grey < std::min(trueColour, mapped)) type = Save::ImageTypeGreyscale, limit = grey;
    else if (trueColour < mapped) type = Save::ImageTypeTrueColour, limit = trueColour;
    else type = Save::ImageTypeColourMapped, limit = mapped;

    // The header and the palette, then the run-length packets row by row straight to the stream;
    // where they would not be smaller than the plain pixels, the header is mended and the plain
    // pixels written over them.
    const bool mappedType = type == Save::ImageTypeColourMapped;
    LCODEC_TGA_Header h;
    h.colourMapType = mappedType ? 1 : 0;
    // Adding 8 sets the run-length bit: 1, 2 and 3 become 9, 10 and 11. The fallback puts the bare
    // type back.
    h.imageType = uint8_t(type + 8);
    // The narrowing is harmless: this type is ruled out when the palette was given up, so the
    // count is at most 256.
    h.colourMapLength = mappedType ? uint16_t(paletteCount) : 0;
    h.colourMapEntrySize = mappedType ? (hasAlpha ? 32 : 24) : 0;
    h.width = uint16_t(image.widthPixels);
    h.height = uint16_t(image.heightPixels);
    h.pixelDepth = uint8_t(8 * LTGABytesPerPixel(type, hasAlpha));
    // Bit 5 says that rows run top down, matching the order in which the encoders write them, and
    // the low four bits give the number of alpha bits. The load job needs that 8 to keep the alpha
    // of 32-bit pixels.
    h.descriptor = uint8_t(0x20 + (hasAlpha ? 8 : 0));
    T& stream = *record.stream;
    // The image may start anywhere in the stream, so the position is asked for and not taken to be
    // 0.
    const uint64_t headerAt = stream.Tell64();
    (void)stream.Reserve(18 + (mappedType ? uint64_t(paletteCount) * (hasAlpha ? 4 : 3) : 0) + limit);
    LProcessResult r = record.HeaderSave(job, h);
    if (r != LProcessResultSuccess) return r;
    if (mappedType) {
        r = record.WritePalette(job, palette, paletteCount, hasAlpha);
        if (r != LProcessResultSuccess) return r;
    }
    // Taken after the palette, which is the same for both forms and is therefore not written
    // again.
    const uint64_t pixelsAt = stream.Tell64();
    uint64_t count = 0;
    LProcessInterfaceSubProcess sub(job, 0.0, 0.5);
    r = Save::GetImageDataRunLengthEncoded(sub, image, type, palette, paletteCount, hasAlpha, stream, limit, count);
    // Success and a stop both end the job here. Failure, the result when the limit is reached,
    // leads on to the plain pixels.
    if (r != LProcessResultFailure) return r;
    // No more bytes than the plain pixels' were written, so the plain pixels cover them all.
    h.imageType = uint8_t(type);
    if (!stream.Seek64(headerAt)) return LProcessResultFailure;
    // Only the type byte differs from the first header. The length is the same, so the palette
    // behind it stays intact.
    r = record.HeaderSave(job, h);
    if (r != LProcessResultSuccess || !stream.Seek64(pixelsAt)) return LProcessResultFailure;
    // The second half of the progress range; a save whose packets are taken never enters it.
    LProcessInterfaceSubProcess plain(job, 0.5, 0.5);
    return Save::GetImageDataUncompressed(plain, image, type, palette, paletteCount, hasAlpha, stream, count);
}

// The template bodies are in this source file, so other sources can link only against the stream
// types named here. A new stream type needs its own lines for both the struct and Process.
template struct LProcessTGALoad<LInputStreamBuffer>;
template struct LProcessTGALoad<LInputStreamFile>;
template struct LProcessTGASave<LOutputStreamByteArray>;
template struct LProcessTGASave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessTGASave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessTGASave<LOutputStreamFile>&);
