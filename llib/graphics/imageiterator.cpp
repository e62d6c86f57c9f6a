// Pixel readers and writers of every format, the pixel and scan-line iterators, and HLS to RGB.
#include "llib/graphics/imageiterator.h"

#include <cmath>

// --- Channel expansion ---

uint8_t LPixelExpand5Rounded(unsigned v)
{
    // Callers pass a shifted word with higher fields still in it, so the mask is what isolates the
    // field.
    v &= 31;
    // For v = 3 replication gives 24, but 3 * 255 / 31 is 24.7 and rounds to 25. For v = 28 it
    // gives 231, while the exact 230.3 rounds to 230.
    unsigned e = (v << 3) | (v >> 2);
    // Bit replication is off by one from round(v * 255 / 31) at four values.
    if (e == 24) e = 25;
    else if (e == 57) e = 58;
    else if (e == 198) e = 197;
    else if (e == 231) e = 230;
    return uint8_t(e);
}

// Same scheme for six bits. Replication is one too low for v = 11 to 15 and one too high for v =
// 48 to 52: 11 gives 44 where 44.5 rounds to 45, and 48 gives 195 where 194.3 rounds to 194.
uint8_t LPixelExpand6Rounded(unsigned v)
{
    v &= 63;
    unsigned e = (v << 2) | (v >> 4);
    if (e >= 44 && e <= 60) ++e;
    else if (e >= 195 && e <= 211) --e;
    return uint8_t(e);
}

// --- Readers ---

static LPixelColour LImageReadInvalid(const uint8_t*)
{
    // Ignores the pointer, so an iterator that was not set up can still be read without touching
    // memory.
    return LPixelColour(kLPixelColourInvalid);
}

static LPixelColour LImageReadB8G8R8A8(const uint8_t* p)
{
    // The format names list the bytes from the lowest address up, while the colour constructor
    // takes alpha, red, green, blue.
    return LPixelColour(p[3], p[2], p[1], p[0]);
}

static LPixelColour LImageReadB8G8R8(const uint8_t* p)
{
    // There is no alpha byte, so the pixel reads as opaque.
    return LPixelColour(0xFF, p[2], p[1], p[0]);
}

static LPixelColour LImageReadR8G8B8A8(const uint8_t* p)
{
    return LPixelColour(p[3], p[0], p[1], p[2]);
}

static LPixelColour LImageReadR8G8B8(const uint8_t* p)
{
    return LPixelColour(0xFF, p[0], p[1], p[2]);
}

static inline unsigned LImageWord(const uint8_t* p)
{
    // Built byte by byte, low byte first, so the result depends on neither the byte order nor the
    // alignment rules of the machine.
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

static LPixelColour LImageReadB5G6R5(const uint8_t* p)
{
    const unsigned w = LImageWord(p);
    // Red sits in the top five bits, green in the middle six and blue in the low five. 0xF800
    // therefore reads as red 255, green 0, blue 0.
    return LPixelColour(0xFF, LPixelExpand5Rounded(w >> 11), LPixelExpand6Rounded(w >> 5), LPixelExpand5Rounded(w));
}

static LPixelColour LImageReadB5G5R5X1(const uint8_t* p)
{
    // Bit 15 is unused in this format and does not affect the colour.
    const unsigned w = LImageWord(p);
    return LPixelColour(0xFF, LPixelExpand5Rounded(w >> 10), LPixelExpand5Rounded(w >> 5), LPixelExpand5Rounded(w));
}

static LPixelColour LImageReadB5G5R5A1(const uint8_t* p)
{
    const unsigned w = LImageWord(p);
    // The single alpha bit becomes either fully opaque or fully transparent.
    return LPixelColour((w & 0x8000) ? 0xFF : 0, LPixelExpand5Rounded(w >> 10), LPixelExpand5Rounded(w >> 5),
                        LPixelExpand5Rounded(w));
}

static LPixelColour LImageReadI8(const uint8_t* p)
{
    return LPixelColour(p[0]);
}

// --- Writers ---

static void LImageWriteInvalid(uint8_t*, const LPixelColour&) {}

static void LImageWriteB8G8R8A8(uint8_t* p, const LPixelColour& c)
{
    p[0] = c.GetBlue();
    p[1] = c.GetGreen();
    p[2] = c.GetRed();
    p[3] = c.GetAlpha();
}

static void LImageWriteB8G8R8(uint8_t* p, const LPixelColour& c)
{
    p[0] = c.GetBlue();
    p[1] = c.GetGreen();
    p[2] = c.GetRed();
}

static void LImageWriteR8G8B8A8(uint8_t* p, const LPixelColour& c)
{
    p[0] = c.GetRed();
    p[1] = c.GetGreen();
    p[2] = c.GetBlue();
    p[3] = c.GetAlpha();
}

static void LImageWriteR8G8B8(uint8_t* p, const LPixelColour& c)
{
    p[0] = c.GetRed();
    p[1] = c.GetGreen();
    p[2] = c.GetBlue();
}

static inline void LImageSetWord(uint8_t* p, unsigned w)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
}

static void LImageWriteB5G6R5(uint8_t* p, const LPixelColour& c)
{
    // Dropping the low bits undoes the rounded expansion exactly: 3 expands to 25, and 25 >> 3 is
    // 3 again. Reading a pixel and writing it back leaves its stored value unchanged.
    LImageSetWord(p, unsigned(c.GetRed() >> 3) << 11 | unsigned(c.GetGreen() >> 2) << 5 | unsigned(c.GetBlue() >> 3));
}

static void LImageWriteB5G5R5A1(uint8_t* p, const LPixelColour& c)
{
    // Alpha is cut at the middle: 127 stores 0 and 128 stores 1.
    LImageSetWord(p, unsigned(c.GetAlpha() >= 128) << 15 | unsigned(c.GetRed() >> 3) << 10 |
                         unsigned(c.GetGreen() >> 3) << 5 | unsigned(c.GetBlue() >> 3));
}

static void LImageWriteI8(uint8_t* p, const LPixelColour& c)
{
    // Only blue is stored; red and green are not mixed in.
    p[0] = c.GetBlue();
}

static LImagePixelReader LImageReaderFor(pixelformat_t format)
{
    switch (format) {
    case B8G8R8A8: return LImageReadB8G8R8A8;
    case B8G8R8: return LImageReadB8G8R8;
    case B5G6R5: return LImageReadB5G6R5;
    case B5G5R5A1: return LImageReadB5G5R5A1;
    case B5G5R5X1: return LImageReadB5G5R5X1;
    case R8G8B8A8: return LImageReadR8G8B8A8;
    case R8G8B8: return LImageReadR8G8B8;
    case I8: return LImageReadI8;
    default: return LImageReadInvalid;
    }
}

static LImagePixelWriter LImageWriterFor(pixelformat_t format)
{
    switch (format) {
    case B8G8R8A8: return LImageWriteB8G8R8A8;
    case B8G8R8: return LImageWriteB8G8R8;
    case B5G6R5: return LImageWriteB5G6R5;
    case B5G5R5A1:
    // Shares the writer with the alpha format. Bit 15 then carries the alpha decision, which the
    // X1 reader ignores.
    case B5G5R5X1: return LImageWriteB5G5R5A1;
    case R8G8B8A8: return LImageWriteR8G8B8A8;
    case R8G8B8: return LImageWriteR8G8B8;
    case I8: return LImageWriteI8;
    default: return LImageWriteInvalid;
    }
}

// --- Pixel iterators ---

// A picture-order scan order in storage terms for a bottom-up buffer.
static const int32_t kLImageBottomUpOrder[8] = {5, 6, 7, 4, 3, 0, 1, 2};

static LImageScanOrder LImageStorageOrder(LImageScanOrder order, bool bottomUp)
{
    // An order outside 0 to 7 falls back to 0. In a bottom-up buffer the picture's top row is the
    // last one stored, so order 0 becomes 5, which starts at the last stored row and steps back
    // through memory.
    if (order < 0 || order > 7) order = LImageScanOrder0;
    return bottomUp ? LImageScanOrder(kLImageBottomUpOrder[order]) : order;
}

void LImageConstIterator::SetPixelAccessorFunctionsForFormat(pixelformat_t format)
{
    reader = LImageReaderFor(format);
}

void LImageIterator::SetPixelAccessorFunctionsForFormat(pixelformat_t format)
{
    LImageConstIterator::SetPixelAccessorFunctionsForFormat(format);
    writer = LImageWriterFor(format);
}

// Turns a scan order into a start address and two byte steps, one between pixels and one between
// lines. An early return leaves the iterator as its constructor initialised it, with the invalid
// reader. The order must already be in storage terms, as LImageStorageOrder returns it.
void LImageConstIterator::SetUpWalk(uint8_t* data, pixelformat_t format, uint64_t rowBytes, int64_t width,
                                    int64_t height, LImageScanOrder order)
{
    if (!data || rowBytes == 0 || width == 0 || height == 0 || rowBytes > uint64_t(PTRDIFF_MAX)) return;
    const int64_t w = width < 0 ? -width : width;
    const int64_t h = height < 0 ? -height : height;
    const uint64_t count = uint64_t(w) * uint64_t(h);
    // Keeps the count below 0xFFFFFFFF, the index value that Prev uses for the position before the
    // start.
    if (count > 0xFFFFFFFEu) return;

    const ptrdiff_t b = ptrdiff_t(LPixelFormatGetBytesPerPixel(format));
    const ptrdiff_t r = ptrdiff_t(rowBytes);
    const ptrdiff_t lastColumn = (w - 1) * b;
    const ptrdiff_t lastRow = (h - 1) * r;
    ptrdiff_t start = 0;
    int64_t perLine = w;
    // In orders 0, 2, 5 and 7 a line is a row; in 1, 3, 4 and 6 it is a column, so perLine is the
    // height. Order 1, for example, starts at the last column, goes forward through the rows and
    // moves one column back per line.
    switch (order) {
    case 0: pixelStep = b;  lineStep = r;  perLine = w; start = 0; break;
    case 1: pixelStep = r;  lineStep = -b; perLine = h; start = lastColumn; break;
    case 2: pixelStep = -b; lineStep = -r; perLine = w; start = lastColumn + lastRow; break;
    case 3: pixelStep = -r; lineStep = b;  perLine = h; start = lastRow; break;
    case 4: pixelStep = r;  lineStep = b;  perLine = h; start = 0; break;
    case 5: pixelStep = b;  lineStep = -r; perLine = w; start = lastRow; break;
    case 6: pixelStep = -r; lineStep = -b; perLine = h; start = lastColumn + lastRow; break;
    default: pixelStep = -b; lineStep = r; perLine = w; start = lastColumn; break;
    }
    pixelCount = uint32_t(count);
    pixelsPerLine = int32_t(perLine);
    // What remains to be added after a full line of pixel steps to reach the next line. With 3
    // pixels of 4 bytes and rowBytes 16, order 0 gives 16 - 12 = 4, the row padding, and order 5
    // gives -16 - 12 = -28.
    endOfLineAdjustment = lineStep - pixelStep * ptrdiff_t(perLine);
    origin = current = data + start;
    index = 0;
    positionInLine = 0;
    SetPixelAccessorFunctionsForFormat(format);
}

LImageConstIterator::LImageConstIterator(const LImageBuffer& buffer, LImageScanOrder order)
    : reader(LImageReadInvalid)
{
    if (!buffer.IsValidFormat()) return;
    uint8_t* data = buffer.GetData();
    if (!data) return;
    SetUpWalk(data, buffer.pixelFormat, buffer.rowBytes, buffer.widthPixels, buffer.heightPixels,
              LImageStorageOrder(order, buffer.bottomUp));
}

LImageConstIterator::LImageConstIterator(const LImageBuffer& buffer, int x, int y, int width, int height,
                                         LImageScanOrder order)
    : reader(LImageReadInvalid)
{
    if (!buffer.IsValidFormat()) return;
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return;
    // The area has to lie wholly inside the image; it is not clipped. The sums are 64-bit so that
    // x + width cannot overflow.
    if (int64_t(x) + width > buffer.widthPixels || int64_t(y) + height > buffer.heightPixels) return;
    uint8_t* data = buffer.GetData();
    if (!data) return;
    // The walk needs the area's lowest stored row. In a bottom-up image of height 10, picture rows
    // 2 to 4 are stored rows 7 to 5, and 10 - 2 - 3 gives 5.
    const int64_t storageRow = buffer.bottomUp ? int64_t(buffer.heightPixels) - y - height : y;
    uint8_t* start = data + uint64_t(x) * LPixelFormatGetBytesPerPixel(buffer.pixelFormat) +
                     uint64_t(storageRow) * buffer.rowBytes;
    SetUpWalk(start, buffer.pixelFormat, buffer.rowBytes, width, height, LImageStorageOrder(order, buffer.bottomUp));
}

void LImageConstIterator::Prev()
{
    if (index == 0) {
        index = 0xFFFFFFFFu;  // before the start
        return;
    }
    // Already before the start, since that marker is larger than any pixel count. An index equal
    // to the count may still step back.
    if (index > pixelCount) return;
    --index;
    // Crossing back over a line boundary removes the line adjustment first, then the ordinary
    // pixel step below applies.
    if (positionInLine == 0) {
        positionInLine = pixelsPerLine;
        current -= endOfLineAdjustment;
    }
    --positionInLine;
    current -= pixelStep;
}

// The arguments follow the scan order: a is the position along a line and b the line number. With
// a column order, a therefore counts rows.
void LImageConstIterator::Seek(int a, int b)
{
    // The guard covers an iterator without a walk, where dividing by zero would otherwise follow.
    const int64_t lines = pixelsPerLine > 0 ? int64_t(pixelCount) / pixelsPerLine : 0;
    if (a < 0 || b < 0 || a >= pixelsPerLine || b >= lines) {
        index = pixelCount;  // outside the area: no current pixel
        return;
    }
    current = origin + ptrdiff_t(a) * pixelStep + ptrdiff_t(b) * lineStep;
    index = uint32_t(a + int64_t(b) * pixelsPerLine);
    positionInLine = a;
}

unsigned LImageConstIterator::Get(LPixelColour* colours, int count)
{
    unsigned n = 0;
    // The comparison is signed and 64-bit, so a zero or negative count reads nothing. The return
    // value is smaller than count when the walk ends first.
    for (; int64_t(n) < count && IsValid(); ++n) {
        colours[n] = reader(current);
        Next();
    }
    return n;
}

LImageIterator::LImageIterator(LImageBuffer& buffer, LImageScanOrder order)
    : LImageConstIterator(buffer, order), writer(LImageWriteInvalid)
{
    buffer.EnsureDataValid();
    // While the base constructor runs, only the base accessor setter can be reached, and it sets
    // the reader alone. The writer is therefore chosen here.
    writer = LImageWriterFor(buffer.pixelFormat);
    originWritable = origin;
}

LImageIterator::LImageIterator(LImageBuffer& buffer, int x, int y, int width, int height, LImageScanOrder order)
    : LImageConstIterator(buffer, x, y, width, height, order), writer(LImageWriteInvalid)
{
    buffer.EnsureDataValid();
    writer = LImageWriterFor(buffer.pixelFormat);
    originWritable = origin;
}

// --- Scan-line iterators ---

void LImageScanlineConstIterator::Reset(const LImageBuffer& buffer, uint64_t byteOffset)
{
    *this = LImageScanlineConstIterator();
    if (!buffer.IsValidFormat() || !buffer.EnsureDataValid()) return;
    // Starts at the first stored row, which is the bottom of the picture in a bottom-up buffer.
    // The offset shifts both ends by the same number of bytes, so a walk can begin at a later
    // column.
    first = current = buffer.GetData() + byteOffset;
    last = buffer.GetLastScanLine() + byteOffset;
    rowStep = buffer.rowBytes;
    bottomUp = buffer.bottomUp;
}

void LImageScanlineIterator::Reset(LImageBuffer& buffer, uint64_t byteOffset)
{
    *this = LImageScanlineIterator();
    if (!buffer.IsValidFormat() || !buffer.EnsureDataValid()) return;
    first = current = buffer.GetData() + byteOffset;
    last = buffer.GetLastScanLine() + byteOffset;
    rowStep = buffer.rowBytes;
    bottomUp = buffer.bottomUp;
}

// --- HLS to RGB ---

static uint8_t LColourChannel(double k, double s, double l)
{
    // k is the strength of this channel in the pure hue, from 0 to 1. Saturation 0 makes m equal
    // 1, and both branches below then return l, a grey. With k = 1, s = 1 and l = 0.5, m is 2 and
    // v is 1.
    const double m = 1.0 + s * (2.0 * k - 1.0);
    const double v = l < 0.5 ? l * m : (1.0 - l) * m + 2.0 * l - 1.0;
    double scaled = v * 255.0 + 0.5;
    if (scaled < 0) scaled = 0;
    // Full strength gives 255.5 after rounding, and input outside the normal range can give more.
    // Converting a double that does not fit would be undefined.
    if (scaled > 255) scaled = 255;
    return uint8_t(scaled);
}

LColourRGB& LColourRGB::operator=(const LColourHLS& hls)
{
    // Only the fraction of the hue counts, so 1.25 and 0.25 give the same colour, as do -0.25 and
    // 0.75. The circle is split into six parts: 0 is red, 1 yellow, 2 green, 3 cyan, 4 blue and 5
    // magenta.
    const double a = (hls.hue - std::floor(hls.hue)) * 6.0;
    double r, g, b;
    if (a < 2) {
        r = std::fmin(2 - a, 1);
        g = std::fmin(a, 1);
        b = 0;
    } else if (a < 4) {
        r = 0;
        g = std::fmin(4 - a, 1);
        b = std::fmin(a - 2, 1);
    } else {
        r = std::fmin(a - 4, 1);
        g = 0;
        b = std::fmin(6 - a, 1);
    }
    red = LColourChannel(r, hls.saturation, hls.lightness);
    green = LColourChannel(g, hls.saturation, hls.lightness);
    blue = LColourChannel(b, hls.saturation, hls.lightness);
    return *this;
}
