/*
 * Reads and writes BMP files and the DIB data inside them, through templates instantiated at the
 * end for buffer and file streams. When loading, the BMP Process reads the 14-byte file header and
 * passes an absolute pixel position to the DIB Process, which checks the header, reads masks and
 * palette, allocates the target and hands the stream to DecodeRLE or DecodeRows. When saving, the
 * BMP Process converts the picture if needed, writes a file header with empty fields, lets the DIB
 * Process write the rest and then patches sizes and offset, so the output stream must be able to
 * seek back.
 */
#include "llib/graphics/codec_bmp.h"

#include <cstring>
#include <vector>

#include "llib/gen/stream.h"
#include "llib/graphics/codec_rows.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageiterator.h"

namespace {

// The loader rejects unsupported codes with one comparison against kCompressionBitFields, so that
// one has to stay the highest value.
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRLE8 = 1;
constexpr uint32_t kCompressionRLE4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

// Builds the value from single bytes, lowest first, so neither the machine's byte order nor the
// alignment of p matters.
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened to uint32_t before the shift; as a plain int, p[3] << 24 could run into the
// sign bit.
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
// Keeps just the low 16 bits of v, which lets PutU32 pass its value whole for the first half:
// 0x12345678 is stored as 78 56 34 12.
void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v)
{
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

// A read that ends early counts as a failure, so callers give up instead of decoding a partly
// filled buffer.
template <class T>
bool ReadExact(T& stream, void* destination, uint64_t n)
{
    return stream.Read(destination, n) == n;
}

template <class T>
bool ReadU32(T& stream, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadExact(stream, bytes, 4)) return false;
    value = GetU32(bytes);
    return true;
}

// Writes without touching the caller's progress display; a stop still ends the write.
template <class T>
LProcessResult WriteBytes(LProcessInterface& job, T& stream, const void* source, uint64_t n)
{
    LProcessInterfaceNested quiet(job);
    return stream.Write(quiet, source, n);
}

// Overwrites four bytes at an absolute position and seeks back to where the stream stood, so that
// writing can go on from there. A failed or stopped write returns its own result without seeking
// back.
template <class T>
LProcessResult PatchU32(LProcessInterface& job, T& stream, uint64_t at, uint32_t value)
{
    const uint64_t back = stream.Tell64();
    uint8_t bytes[4];
    PutU32(bytes, value);
    if (!stream.Seek64(at)) return LProcessResultFailure;
    const LProcessResult written = WriteBytes(job, stream, bytes, 4);
    if (written != LProcessResultSuccess) return written;
    return stream.Seek64(back) ? LProcessResultSuccess : LProcessResultFailure;
}

// Reports progress at most every 1 %, asking the stop test before each report.
class ProgressThrottle {
public:
    explicit ProgressThrottle(LProcessInterface& job_) : job(job_) {}
    // Returns false only when the job is to stop. With 1,000 rows the calls for the first few
    // return at once, and the first stop test and report come at about row 10; this keeps the call
    // cheap enough for inner loops.
    bool Update(double fraction)
    {
        if (fraction - last < 0.01) return true;
        if (job.IsToStop()) return false;
        last = fraction;
        job.SetProgress(fraction);
        return true;
    }

private:
    LProcessInterface& job;
    double last = 0.0;
};

// Entries keep the file's blue, green, red order, which is also the picture's, so a colour is
// copied without swapping. Pixel indices have to be checked against count, because a file may
// define fewer than 256 colours.
struct Palette {
    uint8_t bgr[256][3] = {};
    uint32_t count = 0;
};

inline void PutBGR(uint8_t* p, const uint8_t* bgr)
{
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
}

// One channel of a bit-field pixel, decoded as the mask code reads it: a whole-byte mask by a
// shift, any other unbroken mask of up to 12 bits by a table, the rest bit by bit.
class BitFieldChannel {
public:
    // Chooses the way Read will work for this channel. The value missing_ is what Read gives for
    // an empty mask: DecodeRows passes 0 for the colours and 255 for alpha.
    void Set(const LCODEC_DIB_MaskCode& code_, uint8_t missing_)
    {
        code = code_;
        missing = missing_;
        if (code.IsEmpty()) {
            kind = kMissing;
            return;
        }
        const int bits = code.highBit - code.lowBit + 1;
        // Unbroken means that the mask has no gaps: 0x07E0 spans bits 5 to 10, so bits is 6 and
        // the shifted mask 0x3F equals (1 << 6) - 1. The full 32-bit mask is a case of its own
        // because shifting 1u by 32 is undefined.
        const bool unbroken = (code.mask >> code.lowBit) == (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
        shift = unsigned(code.lowBit);
        // Eight unbroken bits already span 0 to 255, so the scaling in the mask code would return
        // the same value and a shift is enough.
        if (unbroken && bits == 8) {
            kind = kByte;
        } else if (unbroken && bits <= 12) {
            // Stores the scaled byte for each value the field can take: 32 entries for 5 bits,
            // 4,096 at the limit of 12. The shift moves v back under the mask, since code.Read
            // expects a whole pixel word.
            kind = kTable;
            table.resize(size_t(1) << bits);
            for (uint32_t v = 0; v < table.size(); ++v) table[v] = code.Read(v << shift);
            tableMask = uint32_t(table.size() - 1);
        } else {
            kind = kBits;
        }
    }
    uint8_t Read(uint32_t word) const
    {
        switch (kind) {
        case kMissing: return missing;
        // The cast drops the bits of the channels above this one, so no mask is needed here,
        // unlike in the table case.
        case kByte: return uint8_t(word >> shift);
        case kTable: return table[(word >> shift) & tableMask];
        default: return code.Read(word);
        }
    }
    // Tells whether the channel is exactly one byte of the little-endian pixel: the mask
    // 0x00FF0000 has a shift of 16 and so is the byte at 2.
    bool IsByteAt(unsigned byte) const { return kind == kByte && shift == 8 * byte; }
    bool IsMissing() const { return kind == kMissing; }

private:
    enum { kMissing, kByte, kTable, kBits } kind = kMissing;
    LCODEC_DIB_MaskCode code;
    uint8_t missing = 0;
    unsigned shift = 0;
    uint32_t tableMask = 0;
    std::vector<uint8_t> table;
};

}  // namespace

// Finds the lowest and highest set bits, 10 and 14 for 0x7C00. For a mask of 0 both stay -1.
void LCODEC_DIB_MaskCode::Set(uint32_t mask_)
{
    mask = mask_;
    lowBit = highBit = -1;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask >> bit & 1)) continue;
        if (lowBit < 0) lowBit = bit;
        highBit = bit;
    }
}

// Gathers the bits under the mask into one number, closing the gaps of a broken mask, and scales
// it to 0..255 with rounding. A 5-bit field of 16 gives (16 * 255 + 15) / 31 = 132. The sums are
// 64-bit because a wide mask times 255 does not fit in 32 bits.
uint8_t LCODEC_DIB_MaskCode::Read(uint32_t value) const
{
    // Without this test maximum would be 0 and the division below would fail.
    if (mask == 0) return 0;
    uint64_t compacted = 0;
    unsigned bits = 0;
    for (int bit = lowBit; bit <= highBit; ++bit) {
        if (!(mask >> bit & 1)) continue;
        compacted |= uint64_t(value >> bit & 1) << bits;
        ++bits;
    }
    const uint64_t maximum = (uint64_t(1) << bits) - 1;
    return uint8_t((compacted * 255 + maximum / 2) / maximum);
}

// --- Loading ---

template <class T>
LProcessResult LProcessBMPLoad<T>::HeaderLoad(LCODEC_BMP_Header& header)
{
    // Bytes 6 to 9 are read but not used. The pixel offset is taken as stored, counted from the
    // start of the BMP; the caller adds the stream position.
    uint8_t bytes[14];
    if (!ReadExact(*stream, bytes, sizeof(bytes))) return LProcessResultFailure;
    header.type = GetU16(bytes);
    header.fileSize = GetU32(bytes + 2);
    header.pixelDataOffset = GetU32(bytes + 10);
    return LProcessResultSuccess;
}

// Brings the 12-byte header and the longer ones into one record. On success the stream stands
// behind the header, and behind the separate masks where a short header has them, which is where
// Process expects the palette.
template <class T>
LProcessResult LProcessDIBLoad<T>::HeaderLoad(LCODEC_DIB_Header& header)
{
    // Taken before the size field is read, because the declared size includes that field; the seek
    // to the header's end counts from here.
    const uint64_t start = stream->Tell();
    if (!ReadU32(*stream, header.headerSize)) return LProcessResultFailure;
    const uint32_t size = header.headerSize;
    if (size == 12) {
        uint8_t bytes[8];
        if (!ReadExact(*stream, bytes, sizeof(bytes))) return LProcessResultFailure;
        // Width and height are unsigned 16-bit values here, so this header cannot describe a
        // top-down picture.
        header.width = GetU16(bytes);
        header.height = GetU16(bytes + 2);
        header.planes = GetU16(bytes + 4);
        header.bitCount = GetU16(bytes + 6);
        header.compression = header.imageSize = 0;
        header.pixelsPerMetreX = header.pixelsPerMetreY = 0;
        // This header has no colour count, so the palette is taken as full: 16 entries for 4 bits,
        // 256 for 8, none for deeper pixels.
        header.coloursUsed = header.bitCount < 9 ? 1u << header.bitCount : 0;
        header.coloursImportant = 0;
        header.redMask = header.greenMask = header.blueMask = header.alphaMask = 0;
        return LProcessResultSuccess;
    }
    if (size < 16) return LProcessResultFailure;
    // Fields past a short header's declared size count as 0.
    uint8_t bytes[56] = {};
    // The size field's four bytes are already consumed, so a 40-byte header reads 36 more, placed
    // at bytes + 4 to keep the offsets below equal to those in the header. Of longer headers just
    // the first 56 bytes are interpreted.
    const uint32_t wanted = size < 56 ? size - 4 : 52;
    if (!ReadExact(*stream, bytes + 4, wanted)) return LProcessResultFailure;
    header.width = int32_t(GetU32(bytes + 4));
    header.height = int32_t(GetU32(bytes + 8));
    header.planes = GetU16(bytes + 12);
    header.bitCount = GetU16(bytes + 14);
    header.compression = GetU32(bytes + 16);
    header.imageSize = GetU32(bytes + 20);
    header.pixelsPerMetreX = int32_t(GetU32(bytes + 24));
    header.pixelsPerMetreY = int32_t(GetU32(bytes + 28));
    header.coloursUsed = GetU32(bytes + 32);
    header.coloursImportant = GetU32(bytes + 36);
    // A count of 0 stands for a full palette at 8 bits or less; deeper pixels keep 0, and then no
    // palette is read.
    if (header.coloursUsed == 0 && header.bitCount <= 8) header.coloursUsed = 1u << header.bitCount;
    header.redMask = header.greenMask = header.blueMask = header.alphaMask = 0;
    if (size >= 52) {
        header.redMask = GetU32(bytes + 40);
        header.greenMask = GetU32(bytes + 44);
        header.blueMask = GetU32(bytes + 48);
    }
    if (size >= 56) header.alphaMask = GetU32(bytes + 52);
    // Passes over header fields that are not interpreted: of a 124-byte header, 68 bytes lie
    // behind the 56 already read.
    if (!stream->Seek(start + size)) return LProcessResultFailure;
    // A 40-byte header with bit fields is followed by the red, green and blue masks.
    if (size < 52 && header.compression == kCompressionBitFields) {
        // There is no alpha mask in this layout. alphaMask stays 0, and the alpha channel later
        // reads as its missing value, 255.
        uint8_t masks[12];
        if (!ReadExact(*stream, masks, sizeof(masks))) return LProcessResultFailure;
        header.redMask = GetU32(masks);
        header.greenMask = GetU32(masks + 4);
        header.blueMask = GetU32(masks + 8);
    }
    return LProcessResultSuccess;
}

// Expands run-length data into a 24-bit target, filling rows from the bottom up. Success comes
// only from the end-of-bitmap escape; data that runs out first, leaves the picture or uses an
// index outside the palette is a failure.
template <class T>
static LProcessResult DecodeRLE(LProcessInterface& job, T& stream, LImageBuffer& target, const LCODEC_DIB_Header& header,
                                const Palette& palette)
{
    const bool rle4 = header.compression == kCompressionRLE4;
    const int64_t width = target.widthPixels;
    const int64_t height = target.heightPixels;
    uint8_t* const data = target.GetData();
    const uint64_t rowBytes = target.rowBytes;
    // x may equal width: a full row stays the current one until its end-of-line escape or a delta
    // arrives.
    int64_t x = 0;
    int64_t row = 0;
    bool moved = false;  // a delta escape skipped pixels
    ProgressThrottle progress(job);

    // Row 0 is the bottom of the picture, so with a height of 10 it lands in memory row 9. A pixel
    // outside the picture is refused, not clipped, which makes an overlong run fail the whole
    // load.
    auto put = [&](unsigned index) {
        if (index >= palette.count || x >= width || row >= height) return false;
        PutBGR(data + uint64_t(height - 1 - row) * rowBytes + uint64_t(x) * 3, palette.bgr[index]);
        ++x;
        return true;
    };

    while (x <= width) {
        uint8_t pair[2];
        if (!ReadExact(stream, pair, 2)) return LProcessResultFailure;
        const unsigned count = pair[0];
        const unsigned value = pair[1];
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // In 4-bit data the two halves of the byte alternate, high half first: a count of
                // 3 with value 0x12 gives the indices 1, 2, 1.
                const unsigned index = rle4 ? ((i & 1) ? value & 15 : value >> 4) : value;
                if (!put(index)) return LProcessResultFailure;
            }
        } else if (value == 0) {
            // An end of line is accepted only once the row is full; a row cut short is a failure
            // even after a delta.
            if (x != width) return LProcessResultFailure;
            ++row;
            x = 0;
        } else if (value == 1) {
            // The last row may be closed by an end of line, which leaves row at height, or be just
            // full. After a delta any position will do, since the skipped pixels keep the colour
            // the target was cleared to.
            const bool complete = row >= height || (row == height - 1 && x == width);
            return complete || moved ? LProcessResultSuccess : LProcessResultFailure;
        } else if (value == 2) {
            uint8_t delta[2];
            if (!ReadExact(stream, delta, 2)) return LProcessResultFailure;
            // The delta is relative to the current position, and a larger row lies higher in the
            // picture. Reaching width or height exactly is allowed, as put refuses to write there.
            x += delta[0];
            row += delta[1];
            if (x > width || row > height) return LProcessResultFailure;
            moved = true;
        } else {
            // A literal run of value pixels, 3 to 255 of them, which is why 255 bytes are enough
            // for run. Five 4-bit pixels take 3 bytes.
            const unsigned bytes = rle4 ? (value + 1) / 2 : value;
            uint8_t run[255];
            if (!ReadExact(stream, run, bytes)) return LProcessResultFailure;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned index = rle4 ? ((i & 1) ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i];
                if (!put(index)) return LProcessResultFailure;
            }
            // Literal runs fill whole 16-bit units, so an odd byte count is followed by one byte
            // that has to be consumed to keep the next pair aligned.
            if (bytes & 1) {
                uint8_t padding;
                if (!ReadExact(stream, &padding, 1)) return LProcessResultFailure;
            }
        }
        if (!progress.Update(double(row) / double(height))) return LProcessResultStopped;
        // At row == height a delta can still bring x to width, and an end of line then takes row
        // past the height; such data ends in the failure below.
        if (row > height) break;
    }
    return LProcessResultFailure;
}

// Reads one padded row at a time and writes it in the target's layout, four bytes a pixel for
// 32-bit files and three for the others. The target must have been allocated to match, and the
// stream must stand at the first row.
template <class T>
static LProcessResult DecodeRows(LProcessInterface& job, T& stream, LImageBuffer& target, const LCODEC_DIB_Header& header,
                                 const Palette& palette, const LCODEC_DIB_MaskCode masks[4], bool topDown)
{
    const unsigned bits = header.bitCount;
    const int64_t width = target.widthPixels;
    const int64_t height = target.heightPixels;
    // File rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, rounded up to 4 words or
    // 16 bytes, of which 15 hold pixels.
    const uint64_t fileRowBytes = (uint64_t(bits) * uint64_t(width) + 31) / 32 * 4;
    const bool direct = (bits == 24 || bits == 32) && header.compression == kCompressionNone;
    uint8_t* const data = target.GetData();
    const uint64_t rowBytes = target.rowBytes;
    // Rows are read straight into the picture where the file's row fits the picture's.
    const bool inPlace = fileRowBytes == rowBytes && (direct || bits == 32);
    // Left empty when rows are read in place; the row loop tests for that to choose where to read.
    std::vector<uint8_t> rowBuffer;
    if (!inPlace) rowBuffer.resize(size_t(fileRowBytes));
    ProgressThrottle progress(job);
    // A channel without a mask keeps the value it starts with.
    BitFieldChannel channels[4];
    // The order is red, green, blue, alpha, the same as in masks, so a file without an alpha mask
    // comes out opaque.
    const uint8_t missing[4] = {0, 0, 0, 255};
    for (int i = 0; i < 4; ++i) channels[i].Set(masks[i], missing[i]);
    // The layout our own writer and most others use: blue, green, red, alpha bytes in order.
    const bool bgraBytes = bits == 32 && channels[0].IsByteAt(2) && channels[1].IsByteAt(1) &&
                           channels[2].IsByteAt(0) && (channels[3].IsByteAt(3) || channels[3].IsMissing());

    for (int64_t r = 0; r < height; ++r) {
        // The first row of the file is the bottom one unless the header's height was negative.
        uint8_t* out = data + uint64_t(topDown ? r : height - 1 - r) * rowBytes;
        const uint8_t* in = out;
        if (rowBuffer.empty()) {
            if (!ReadExact(stream, out, fileRowBytes)) return LProcessResultFailure;
        } else {
            if (!ReadExact(stream, rowBuffer.data(), fileRowBytes)) return LProcessResultFailure;
            in = rowBuffer.data();
        }
        if (direct) {
            // Copies the pixels without the padding, whose length may differ between the file's
            // row and the picture's.
            if (in != out) memcpy(out, in, size_t(uint64_t(width) * (bits / 8)));
        } else if (bits <= 8) {
            const unsigned mask = (1u << bits) - 1;
            for (int64_t x = 0; x < width; ++x) {
                const uint64_t bitPosition = uint64_t(x) * bits;
                // The leftmost pixel sits in the highest bits of a byte. With 4 bits, x = 1 starts
                // at bit position 4, so the shift is 8 - 4 - 4 = 0 and the low half is taken.
                const unsigned shift = 8 - unsigned(bitPosition % 8) - bits;
                const unsigned index = in[bitPosition / 8] >> shift & mask;
                // A palette may be shorter than the pixel depth allows, so each index is checked;
                // one outside it fails the load.
                if (index >= palette.count) return LProcessResultFailure;
                PutBGR(out + uint64_t(x) * 3, palette.bgr[index]);
            }
        } else if (bgraBytes) {
            if (in != out) memcpy(out, in, size_t(uint64_t(width) * 4));
            if (channels[3].IsMissing())
                for (int64_t x = 0; x < width; ++x) out[x * 4 + 3] = 255;
        } else {
            const unsigned step = bits / 8;
            const unsigned outStep = bits == 32 ? 4 : 3;
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* p = in + uint64_t(x) * step;
                // Only 16-bit and masked 32-bit pixels get here. The word is fetched before
                // anything is written, which the in-place case needs, as p and o are then the same
                // address.
                const uint32_t word = bits == 16 ? GetU16(p) : GetU32(p);
                uint8_t* o = out + uint64_t(x) * outStep;
                // The channels are stored red first but the picture blue first, hence the reversed
                // indices. For 16-bit files an alpha mask has no effect, as the target has no
                // alpha.
                o[0] = channels[2].Read(word);
                o[1] = channels[1].Read(word);
                o[2] = channels[0].Read(word);
                if (outStep == 4) o[3] = channels[3].Read(word);
            }
        }
        if (!progress.Update(double(r + 1) / double(height))) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

// Checks the header's values before allocating, then decodes. The steps follow the order of the
// data in the stream: header, masks, palette, pixels. A pixelDataOffset of 0 means that the pixels
// directly follow the palette.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessDIBLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "DIB");
    if (!record.stream || !record.target) return LProcessResultFailure;
    T& stream = *record.stream;
    LCODEC_DIB_Header header;
    const LProcessResult loaded = record.HeaderLoad(header);
    if (loaded != LProcessResultSuccess) return loaded;

    const unsigned bits = header.bitCount;
    const uint32_t compression = header.compression;
    // The limit of 256 colours keeps the palette read below inside table and Palette::bgr.
    if (compression > kCompressionBitFields || header.coloursUsed > 256) return LProcessResultFailure;
    if (compression == kCompressionRLE8 && bits != 8) return LProcessResultFailure;
    if (compression == kCompressionRLE4 && bits != 4) return LProcessResultFailure;
    if (compression == kCompressionBitFields && bits != 16 && bits != 32) return LProcessResultFailure;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return LProcessResultFailure;

    LCODEC_DIB_MaskCode masks[4];
    if (compression == kCompressionBitFields) {
        // Channels may not share bits, so each pair of masks is compared; a mask of 0 conflicts
        // with nothing.
        const uint32_t m[4] = {header.redMask, header.greenMask, header.blueMask, header.alphaMask};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (m[i] & m[j]) return LProcessResultFailure;
        // A 16-bit pixel word has no upper half, so a mask reaching into it is refused.
        if (bits == 16 && ((m[0] | m[1] | m[2] | m[3]) & 0xFFFF0000u)) return LProcessResultFailure;
        for (int i = 0; i < 4; ++i) masks[i].Set(m[i]);
    } else if (bits == 16) {
        // Without explicit masks 16-bit pixels have five bits a channel, red highest. masks[3] is
        // not set, and the top bit is ignored.
        masks[0].Set(0x7C00);
        masks[1].Set(0x03E0);
        masks[2].Set(0x001F);
    }

    const int64_t width = header.width;
    // Held in 64 bits so that the lowest 32-bit value can still be negated.
    int64_t height = header.height;
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // DecodeRLE always fills from the bottom up, so a top-down run-length file has to be refused
    // here.
    if (topDown && (compression == kCompressionRLE8 || compression == kCompressionRLE4)) return LProcessResultFailure;
    if (!LImageIsSizeAllowed(width, height)) return LProcessResultFailure;

    Palette palette;
    if (header.coloursUsed) {
        // The 12-byte header comes with three-byte colours, the others with four-byte ones, whose
        // last byte is ignored.
        const unsigned entry = header.headerSize == 12 ? 3 : 4;
        uint8_t table[256 * 4];
        if (!ReadExact(stream, table, uint64_t(header.coloursUsed) * entry)) return LProcessResultFailure;
        for (uint32_t i = 0; i < header.coloursUsed; ++i) memcpy(palette.bgr[i], table + i * entry, 3);
        palette.count = header.coloursUsed;
    }

    if (record.pixelDataOffset) {
        const uint64_t position = stream.Tell();
        // The offset is an absolute stream position. One that points back into data already read
        // is refused, while a gap before the pixels is skipped.
        if (position > record.pixelDataOffset) return LProcessResultFailure;
        if (position < record.pixelDataOffset && !stream.Skip(record.pixelDataOffset - position))
            return LProcessResultFailure;
    }

    // Uncompressed rows must all be there before the picture is allocated.
    if (compression == kCompressionNone || compression == kCompressionBitFields) {
        uint64_t size = 0;
        const uint64_t rows = (uint64_t(bits) * uint64_t(width) + 31) / 32 * 4 * uint64_t(height);
        // The check is left out if the stream cannot tell its size. Comparing size with the
        // position first keeps the subtraction from wrapping. A 24-bit picture of 5 by 3 needs 3 *
        // 16 = 48 bytes; run-length data has no size known in advance.
        if (stream.GetSize(size) && (size < stream.Tell() || size - stream.Tell() < rows)) return LProcessResultFailure;
    }

    LImageBuffer& target = *record.target;
    // The decoders rely on this choice: 32-bit files get four bytes a pixel, all others, palette
    // files included, get three.
    LImageFormat format(bits == 32 ? B8G8R8A8 : B8G8R8, int32_t(width), int32_t(height), false);
    format.SetDefaultAlignment();
    target.AllocateNewBuffer(format);
    if (!target.IsValid()) return LProcessResultFailure;

    job.SetProgress(0.0);
    if (job.IsToStop()) return LProcessResultStopped;

    LProcessResult result;
    if (compression == kCompressionRLE8 || compression == kCompressionRLE4) {
        // Pixels skipped by a delta stay opaque black.
        target.ClearBlackTransparent();
        result = DecodeRLE(job, stream, target, header, palette);
    } else {
        result = DecodeRows(job, stream, target, header, palette, masks, topDown);
    }
    if (result != LProcessResultSuccess) return result;

    // Goes through a copy of the target's format so that only the two resolution fields change.
    LImageFormat resolution = target.GetFormat();
    resolution.pixelsPerMetreX = header.pixelsPerMetreX;
    resolution.pixelsPerMetreY = header.pixelsPerMetreY;
    target.SetFormat(resolution);

    if (target.pixelFormat == B8G8R8A8) {
        // A file whose alpha bytes are all 0 is taken as opaque.
        bool anyAlpha = false;
        // The scan ends at the first alpha that is not 0, so an ordinary opaque picture costs one
        // pixel, and only a picture with zero alpha throughout is read in full.
        for (LImageScanlineIterator rows(target); rows.IsValid() && !anyAlpha; rows.Next()) {
            const uint8_t* row = rows.GetRow();
            for (int32_t x = 0; x < target.widthPixels && !anyAlpha; ++x) anyAlpha = row[x * 4 + 3] != 0;
        }
        if (!anyAlpha)
            for (LImageScanlineIterator rows(target); rows.IsValid(); rows.Next()) {
                uint8_t* row = rows.GetRow();
                for (int32_t x = 0; x < target.widthPixels; ++x) row[x * 4 + 3] = 255;
            }
    }
    // This is the depth of the file, not of the target: a palette file of 8 bits reports 8
    // although it was decoded to 24. It is set on success only.
    record.bitsPerPixel = int32_t(bits);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessBMPLoad<T>& record)
{
    job.SetStatusF(0, "Decoding %s image", "BMP");
    if (!record.stream || !record.target) return LProcessResultFailure;
    // The BMP may begin anywhere in the stream; the offset in its header counts from this
    // position.
    const uint64_t start = record.stream->Tell();
    LCODEC_BMP_Header header;
    const LProcessResult loaded = record.HeaderLoad(header);
    if (loaded != LProcessResultSuccess) return loaded;
    // The letters "BM" read as a little-endian number: B is 0x42 and M is 0x4D.
    if (header.type != 0x4D42) return LProcessResultFailure;
    LProcessDIBLoad<T> dib;
    dib.stream = record.stream;
    dib.target = record.target;
    // Made absolute, since the DIB loader compares it with the stream position. If the sum is 0,
    // that loader takes the pixels to follow the palette.
    dib.pixelDataOffset = start + header.pixelDataOffset;
    LProcessInterfaceSubProcess sub(job, 0.0, 1.0);
    const LProcessResult result = Process(sub, dib);
    if (result == LProcessResultSuccess) record.bitsPerPixel = dib.bitsPerPixel;
    return result;
}

// --- Saving ---

template <class T>
LProcessResult LProcessBMPSave<T>::HeaderSave(LCODEC_BMP_Header& header)
{
    (void)header;
    // Everything after the two letters is written as 0. The file size at byte 2 and the pixel
    // offset at byte 10 are known only later, and the BMP Process patches them.
    uint8_t bytes[14] = {'B', 'M'};
    LProcessInterfaceVoid quiet;
    return stream->Write(quiet, bytes, sizeof(bytes)) == LProcessResultSuccess ? LProcessResultSuccess
                                                                                : LProcessResultFailure;
}

// Also completes the caller's header, setting its size and colour counts. The image size goes out
// as it stands and is patched at byte 20 once the rows are written.
template <class T>
LProcessResult LProcessDIBSave<T>::HeaderSave(LCODEC_DIB_Header& header)
{
    const bool wide = header.bitCount == 32;
    // The long header is used for 32-bit pixels because it has room for the four masks, alpha
    // included; 24-bit pixels need none of these.
    header.headerSize = wide ? 124 : 40;
    if (header.bitCount <= 8) header.coloursImportant = header.coloursUsed;
    else header.coloursUsed = header.coloursImportant = 0;
    uint8_t bytes[124] = {};
    PutU32(bytes, header.headerSize);
    PutU32(bytes + 4, uint32_t(header.width));
    PutU32(bytes + 8, uint32_t(header.height));
    PutU16(bytes + 12, header.planes);
    PutU16(bytes + 14, header.bitCount);
    PutU32(bytes + 16, header.compression);
    PutU32(bytes + 20, header.imageSize);
    PutU32(bytes + 24, uint32_t(header.pixelsPerMetreX));
    PutU32(bytes + 28, uint32_t(header.pixelsPerMetreY));
    PutU32(bytes + 32, header.coloursUsed);
    PutU32(bytes + 36, header.coloursImportant);
    if (wide) {
        PutU32(bytes + 40, header.redMask);
        PutU32(bytes + 44, header.greenMask);
        PutU32(bytes + 48, header.blueMask);
        PutU32(bytes + 52, header.alphaMask);
        PutU32(bytes + 56, 0x73524742u);  // "sRGB"
    }
    LProcessInterfaceVoid quiet;
    return stream->Write(quiet, bytes, header.headerSize) == LProcessResultSuccess ? LProcessResultSuccess
                                                                                    : LProcessResultFailure;
}

// Writes header and rows at the stream's current position, bottom row first, and then goes back to
// fill in the image size. Only the two byte formats named below are accepted as rowFormat; the
// source may have another format and is converted row by row.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessDIBSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "DIB");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    if (record.rowFormat != B8G8R8A8 && record.rowFormat != B8G8R8) return LProcessResultFailure;
    T& stream = *record.stream;
    const LImageBuffer& source = *record.source;
    // The start of the header, kept for patching the image size at the end.
    const uint64_t h = stream.Tell64();
    const bool wide = record.rowFormat == B8G8R8A8;

    LCODEC_DIB_Header header;
    header.width = source.widthPixels;
    header.height = source.heightPixels;
    header.pixelsPerMetreX = source.pixelsPerMetreX;
    header.pixelsPerMetreY = source.pixelsPerMetreY;
    header.planes = 1;
    header.bitCount = wide ? 32 : 24;
    header.compression = wide ? kCompressionBitFields : kCompressionNone;
    // Set for both depths, but HeaderSave writes the masks only into the 32-bit header. They
    // describe blue, green, red, alpha in byte order, which the loader recognises as bytes it can
    // copy.
    header.redMask = 0x00FF0000u;
    header.greenMask = 0x0000FF00u;
    header.blueMask = 0x000000FFu;
    header.alphaMask = 0xFF000000u;
    const LProcessResult headerResult = record.HeaderSave(header);
    if (headerResult != LProcessResultSuccess) return headerResult;

    const uint64_t d = stream.Tell64();
    const unsigned step = wide ? 4 : 3;
    const uint64_t width = uint64_t(source.widthPixels);
    // Rounded up to whole bytes and then to a multiple of 4: 5 pixels of 24 bits are 15 bytes,
    // stored as 16.
    const uint64_t rowLength = ((header.bitCount * width + 7) / 8 + 3) & ~uint64_t(3);
    // Starts zeroed because the pixel loop does not touch the padding, which thus goes out as 0.
    std::vector<uint8_t> row(size_t(rowLength), 0);
    // The size is known: the output is made room for once.
    (void)stream.Reserve(rowLength * uint64_t(source.heightPixels));
    const pixelformat_t fileFormat = wide ? B8G8R8A8 : B8G8R8;
    // Rows of 8-bit channels convert whole; other formats go pixel by pixel.
    const bool byteRows = LCodecIsByteFormat(source.pixelFormat);
    // One iterator runs on through all rows without being reset, so its scan order has to match
    // the bottom-up order of the file.
    LImageConstIterator pixels(source, LImageScanOrder5);
    for (int32_t y = 0; y < source.heightPixels; ++y) {
        const uint8_t* rowBytes = row.data();
        if (byteRows) {
            const uint8_t* picture = LCodecPictureRow(source, source.heightPixels - 1 - y);
            // The picture's row can go out without a copy only if the format matches and the
            // file's row has no padding: at 24 bits a width of 4 gives exactly 12 bytes, while a
            // width of 5 needs a padded copy.
            if (source.pixelFormat == fileFormat && rowLength == width * step)
                rowBytes = picture;  // the picture's row is the file's row
            else
                (void)LCodecConvertRow(fileFormat, row.data(), source.pixelFormat, picture, width);
        } else {
            for (uint64_t x = 0; x < width; ++x) {
                const LPixelColour colour = pixels.Read();
                pixels.Next();
                uint8_t* p = row.data() + x * step;
                p[0] = colour.GetBlue();
                p[1] = colour.GetGreen();
                p[2] = colour.GetRed();
                if (wide) p[3] = colour.GetAlpha();
            }
        }
        const LProcessResult written = WriteBytes(job, stream, rowBytes, rowLength);
        if (written != LProcessResultSuccess) return written;
        // The rows cover the range from 0.2 to 1.0, so 50 of 100 rows stand at 0.6.
        job.SetProgress(0.2 + 0.8 * double(y + 1) / double(source.heightPixels));
        if (job.IsToStop()) return LProcessResultStopped;
    }
    // Tells the BMP saver that no palette lies between header and pixels; it uses the count for
    // the pixel offset.
    record.coloursUsed = 0;
    const uint64_t p = stream.Tell64();
    // The size field has 32 bits, so longer pixel data is a failure, found only after the rows
    // have been written.
    if (p - d > 0xFFFFFFFFu) return LProcessResultFailure;
    return PatchU32(job, stream, h + 20, uint32_t(p - d));
}

// Brings the picture into the chosen row format, then writes the file header and has the DIB
// Process write the rest. Sizes and offset are patched last, when the end position is known.
template <class T>
LProcessResult Process(LProcessInterface& job, LProcessBMPSave<T>& record)
{
    job.SetStatusF(0, "Encoding %s image", "BMP");
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    static const LCODEC_BMP_EncodeSettings defaults;
    const LCODEC_BMP_EncodeSettings& settings = record.settings ? *record.settings : defaults;
    const int32_t selector = settings.GetPixelFormat();
    const pixelformat_t rowFormat = selector == 0 ? B8G8R8 : selector == 1 ? B8G8R8A8 : I8;
    const LImageBuffer& source = *record.source;

    // Has to outlive the DIB save, because rows may point to it. It stays unused when the source
    // already has the chosen format.
    LImageBuffer converted;
    const LImageBuffer* rows = &source;
    if (rowFormat != I8 && rowFormat != source.pixelFormat) {
        LImageFormat format(rowFormat, source.widthPixels, source.heightPixels, false);
        format.SetDefaultAlignment();
        format.pixelsPerMetreX = source.pixelsPerMetreX;
        format.pixelsPerMetreY = source.pixelsPerMetreY;
        converted.AllocateNewBuffer(format);
        if (!converted.IsValid()) return LProcessResultFailure;
        const uint8_t* background = settings.GetBackgroundColour();
        const bool sourceAlpha = LPixelFormatHasAlpha(source.pixelFormat);
        LImageConstIterator in(source, LImageScanOrder0);
        LImageIterator out(converted, LImageScanOrder0);
        for (; in.IsValid() && out.IsValid(); in.Next(), out.Next()) {
            LPixelColour colour = in.Read();
            const unsigned a = sourceAlpha ? colour.GetAlpha() : 255;
            // Blends over the background, whose bytes are in blue, green, red order: red 200 with
            // alpha 128 over 100 gives (200 * 128 + 100 * 127) >> 8 = 149. Opaque pixels skip
            // this, since 255 * 255 >> 8 would turn 255 into 254.
            if (rowFormat == B8G8R8 && a != 255) {
                colour = LPixelColour(255, uint8_t((colour.GetRed() * a + background[2] * (255 - a)) >> 8),
                                      uint8_t((colour.GetGreen() * a + background[1] * (255 - a)) >> 8),
                                      uint8_t((colour.GetBlue() * a + background[0] * (255 - a)) >> 8));
            } else {
                colour = LPixelColour(uint8_t(a), colour.GetRed(), colour.GetGreen(), colour.GetBlue());
            }
            out.Write(colour);
        }
        rows = &converted;
    }

    T& stream = *record.stream;
    const uint64_t start = stream.Tell64();
    LCODEC_BMP_Header header;
    if (record.HeaderSave(header) != LProcessResultSuccess) return LProcessResultFailure;
    LProcessDIBSave<T> dib;
    dib.source = rows;
    dib.rowFormat = rowFormat;
    dib.stream = &stream;
    const LProcessResult result = Process(job, dib);
    if (result != LProcessResultSuccess) return result;

    const uint64_t p = stream.Tell64();
    if (p - start > 0xFFFFFFFFu) return LProcessResultFailure;
    // The pixels start behind the 14-byte file header and the 40- or 124-byte DIB header, at 54 or
    // 138, plus four bytes for each palette colour.
    const uint32_t offset = 4 * dib.coloursUsed + (rowFormat == B8G8R8 ? 54 : 138);
    // For a 24-bit picture of 5 by 3 the file size is 54 + 48 = 102 and the offset 54.
    LProcessResult patched = PatchU32(job, stream, start + 2, uint32_t(p - start));
    if (patched == LProcessResultSuccess) patched = PatchU32(job, stream, start + 10, offset);
    return patched == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
}

// The member and Process bodies are in this source file, so another stream type needs its own
// instantiations here.
template struct LProcessBMPLoad<LInputStreamBuffer>;
template struct LProcessBMPLoad<LInputStreamFile>;
template struct LProcessDIBLoad<LInputStreamBuffer>;
template struct LProcessDIBLoad<LInputStreamFile>;
template struct LProcessBMPSave<LOutputStreamByteArray>;
template struct LProcessBMPSave<LOutputStreamFile>;
template struct LProcessDIBSave<LOutputStreamByteArray>;
template struct LProcessDIBSave<LOutputStreamFile>;
// Process is a free function template, so instantiating the record types above does not cover it.
template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBSave<LOutputStreamFile>&);
