// Image buffers and their heap store.
#include "llib/graphics/imagebuffer.h"

#include <cstring>
#include <new>

#include "llib/gen/memory.h"
#include "llib/graphics/imageiterator.h"

// --- Pixel formats ---

static const unsigned kLImageBitsPerPixel[9] = {32, 24, 16, 16, 16, 32, 24, 4, 8};
// The 4-bit format counts as one whole byte here, so row sizes must be worked out from the bit
// table instead.
static const unsigned kLImageBytesPerPixel[9] = {4, 3, 2, 2, 2, 4, 3, 1, 1};

// A format outside the table gives 0 bits, which makes its row size 0 too.
unsigned LPixelFormatGetBitsPerPixel(pixelformat_t format)
{
    return format >= 0 && format <= I8 ? kLImageBitsPerPixel[format] : 0;
}

unsigned LPixelFormatGetBytesPerPixel(pixelformat_t format)
{
    // Unlike the bit count, the fallback is 1, so the result is never 0.
    return format >= 0 && format <= I8 ? kLImageBytesPerPixel[format] : 1;
}

bool LPixelFormatHasAlpha(pixelformat_t format)
{
    return format == B8G8R8A8 || format == B5G5R5A1 || format == R8G8B8A8;
}

// Multiplies rows by row bytes with an overflow check. After an overflow bytes holds the wrapped
// product, so it may be used only when the result is true.
bool LImageBufferBlockSize(int64_t rows, uint64_t rowBytes, uint64_t& bytes)
{
    bytes = 0;
    if (rows <= 0 || rowBytes == 0) return false;
    return !__builtin_mul_overflow(uint64_t(rows), rowBytes, &bytes);
}

// --- LImageFormat ---

LImageFormat::LImageFormat(pixelformat_t format, int32_t width, int32_t height, bool bottomUp_)
    : pixelFormat(format), widthPixels(width), heightPixels(height), bottomUp(bottomUp_)
{
    SetDefaultAlignment();
}

uint64_t LImageFormat::GetRowPixelBytes() const
{
    // For 5 pixels of 4 bits, (5 * 4 + 7) / 8 gives 3 bytes, where plain division would give 2.
    if (widthPixels <= 0) return 0;
    // Rounded up, so a 4-bit row of odd width keeps its last pixel.
    return (uint64_t(widthPixels) * LPixelFormatGetBitsPerPixel(pixelFormat) + 7) / 8;
}

uint64_t LImageFormat::GetMinWidthBytes() const
{
    // Rounds up to a multiple of 4: three 24-bit pixels need 9 bytes and get 12.
    return (GetRowPixelBytes() + 3) & ~uint64_t(3);
}

bool LImageFormat::IsValidFormat() const
{
    const LImageFormat& f = *this;
    // A row may be longer than its pixels need, which allows padding, but never shorter, or row
    // access would run into the next row.
    return f.pixelFormat != PixelFormatNone && f.widthPixels > 0 && f.heightPixels > 0 && f.rowBytes != 0 &&
           f.rowBytes >= f.GetRowPixelBytes();
}

// --- LImageBufferStoreHeap ---

static constexpr uint64_t kLImageStoreAlignment = 64;

// Signals failure by leaving data unset, so callers must test data after construction. The upper
// limit keeps the sum with the alignment padding from overflowing.
LImageBufferStoreHeap::LImageBufferStoreHeap(uint64_t sizeBytes)
{
    if (sizeBytes == 0 || sizeBytes > uint64_t(PTRDIFF_MAX) - kLImageStoreAlignment) return;
    block = ::operator new(size_t(sizeBytes + kLImageStoreAlignment), std::nothrow);
    if (!block) return;
    LMemoryAdviseHugePages(block, sizeBytes + kLImageStoreAlignment);
    const uintptr_t raw = reinterpret_cast<uintptr_t>(block);
    // Moves up to the next multiple of 64: an address ending in 0x10 advances 48 bytes to 0x40. At
    // most 63 bytes are skipped, so the 64 extra bytes always leave room for the full size.
    const uintptr_t aligned = (raw + kLImageStoreAlignment - 1) & ~uintptr_t(kLImageStoreAlignment - 1);
    data = static_cast<uint8_t*>(block) + (aligned - raw);
    size = sizeBytes;
}

// Frees block and not data, because data may point some way into the allocation.
LImageBufferStoreHeap::~LImageBufferStoreHeap()
{
    ::operator delete(block);
}

// Accepts a request between half the store and all of it, so a small picture does not hold a large
// block. A store of 1000 bytes serves 500 to 1000.
bool LImageBufferStoreHeap::IsCompatibleStore(int storeID, long byteCount) const
{
    if (storeID != kStoreID || byteCount < 0) return false;
    return uint64_t(byteCount) >= size / 2 && uint64_t(byteCount) <= size;
}

// --- LImageBuffer ---

LImageBuffer::LImageBuffer(const LImageFormat& format, bool allocate)
{
    if (allocate)
        AllocateNewBuffer(format);
    else
        SetFormat(format);
}

LImageBuffer::~LImageBuffer()
{
    delete store;
}

void LImageBuffer::DeleteStore()
{
    delete store;
    store = nullptr;
}

void LImageBuffer::ResetEmpty()
{
    // Resets only the format part and leaves the store pointer alone, so a store must be deleted
    // first if it is to go.
    static_cast<LImageFormat&>(*this) = LImageFormat();
}

void LImageBuffer::Destroy()
{
    DeleteStore();
    ResetEmpty();
}

bool LImageBuffer::IsValid() const
{
    return store != nullptr && IsValidFormat();
}

// Gives the last row in memory, whatever bottomUp says: with 10 rows of 12 bytes it lies at offset
// 108. Unlike GetData it creates no store and returns null without one.
uint8_t* LImageBuffer::GetLastScanLine() const
{
    if (!store || !store->data || heightPixels <= 0) return nullptr;
    return store->data + uint64_t(heightPixels - 1) * rowBytes;
}

// Capacity is computed from the current format, not asked from the store, so it must be called
// before that format is replaced. With 1000 bytes now, requests from 500 to 1000 are served.
bool LImageBuffer::CanReuseStore(const LImageFormat& format, uint64_t rowBytes_, uint64_t, uint64_t) const
{
    if (!IsValid()) return false;
    uint64_t capacity = 0, request = 0;
    if (!LImageBufferBlockSize(heightPixels, rowBytes, capacity)) return false;
    if (!LImageBufferBlockSize(format.heightPixels, rowBytes_, request)) return false;
    return capacity >= request && request >= (capacity >> 1);
}

void LImageBuffer::AllocateNewBuffer(const LImageFormat& format)
{
    AllocateNewBufferInternal(format, 0, 0, 0);
}

void LImageBuffer::AllocateNewBufferInternal(const LImageFormat& format_, uint64_t rowBytesOverride, uint64_t a,
                                             uint64_t b)
{
    const LImageFormat format = format_;  // the caller may pass this buffer's own format
    LImageFormat wanted = format;
    wanted.rowBytes = rowBytesOverride ? rowBytesOverride : format.rowBytes;
    // An invalid request empties the buffer instead of keeping the old picture.
    if (!wanted.IsValidFormat()) {
        Destroy();
        return;
    }
    // Has to be decided before the next line overwrites the format it compares with.
    const bool reuse = CanReuseStore(format, wanted.rowBytes, a, b);
    static_cast<LImageFormat&>(*this) = wanted;
    if (reuse) return;  // the old bytes stay, now read under the new format

    DeleteStore();
    uint64_t bytes = 0;
    // A size that overflows or exceeds the block limit gets no store: the buffer keeps the
    // format and is not valid.
    if (!LImageBufferBlockSize(heightPixels, rowBytes, bytes) || bytes > kLImageBufferMaxBytes) return;
    LImageBufferStoreHeap* heap = new (std::nothrow) LImageBufferStoreHeap(bytes);
    // Covers both failures, of the small object and of its pixel block. The format is dropped as
    // well here, unlike for a size over the limit.
    if (!heap || !heap->data) {
        delete heap;
        ResetEmpty();
        return;
    }
    store = heap;
}

// Takes ownership of newStore, and deletes it when it has no data.
void LImageBuffer::AllocateNewStore(const LImageFormat& format_, LImageBufferStore* newStore, uint64_t rowBytes_)
{
    const LImageFormat format = format_;
    // Comes before DeleteStore, which would otherwise free the very store being passed in. The
    // format is not applied in this case.
    if (newStore == store) return;
    DeleteStore();
    if (!newStore || !newStore->data) {
        delete newStore;
        ResetEmpty();
        return;
    }
    static_cast<LImageFormat&>(*this) = format;
    // The row order and row length come from this call and not from the passed format, which
    // describes only the picture.
    bottomUp = false;
    rowBytes = rowBytes_;
    store = newStore;
}

// Changes the description and keeps the store only where the new format fits it. The format is
// taken over in every case, even an invalid one, so the buffer may end up with no store until
// GetData makes one.
void LImageBuffer::SetFormat(const LImageFormat& format_)
{
    const LImageFormat format = format_;
    if (!format.IsValidFormat()) {
        DeleteStore();
    } else if (store) {
        bool keep = false;
        // For the same picture shape a shorter row is enough to keep the store, even below the
        // half that CanReuseStore demands: going from 400 to 100 bytes a row keeps it.
        if (format.pixelFormat == pixelFormat && format.widthPixels == widthPixels &&
            format.heightPixels == heightPixels) {
            uint64_t have = 0, need = 0;
            // A product that overflows never counts as fitting.
            if (LImageBufferBlockSize(heightPixels, rowBytes, have) &&
                LImageBufferBlockSize(heightPixels, format.rowBytes, need) && have >= need)
                keep = IsValid();
        }
        if (!keep) keep = CanReuseStore(format, format.rowBytes);
        if (!keep) DeleteStore();
    }
    static_cast<LImageFormat&>(*this) = format;
}

// Creates missing memory on demand although it is const, so a first call may allocate. The result
// is null if the format is invalid or the allocation fails.
uint8_t* LImageBuffer::GetData() const
{
    if (!store || !store->data) EnsureDataValid();
    return store ? store->data : nullptr;
}

bool LImageBuffer::EnsureDataValid() const
{
    // With a store present nothing is created, and the answer is just whether it has data.
    if (!IsValidFormat() || store) return store && store->data;

    // A format-only buffer: memory for its own row bytes, filled opaque magenta so that
    // pixels that were never written show plainly.
    uint64_t bytes = 0;
    if (!LImageBufferBlockSize(heightPixels, rowBytes, bytes) || bytes > kLImageBufferMaxBytes) return false;
    LImageBufferStoreHeap* heap = new (std::nothrow) LImageBufferStoreHeap(bytes);
    if (!heap || !heap->data) {
        delete heap;
        return false;
    }
    // A temporary buffer holds the new store so that the writable Clear can run from this const
    // method. Its GetData finds the store already there and does not come back here.
    LImageBuffer filler;
    filler.AllocateNewStore(*this, heap, rowBytes);
    LProcessInterfaceVoid quiet;
    (void)filler.Clear(quiet, LPixelColour(kLPixelColourInvalid));
    // Ownership moves over to this buffer. The temporary's pointer must then be nulled, or its
    // destructor would delete the store just handed over.
    store = filler.store;
    filler.store = nullptr;
    return store->data != nullptr;
}

LProcessResult LImageBuffer::Clear(const LPixelColour& colour)
{
    LProcessInterfaceVoid quiet;
    return Clear(quiet, colour);
}

LProcessResult LImageBuffer::Clear(LProcessInterface& job, const LPixelColour& colour)
{
    if (!IsValidFormat()) return LProcessResultFailure;
    uint8_t* data = GetData();
    uint64_t bytes = 0;
    if (!data || !LImageBufferBlockSize(heightPixels, rowBytes, bytes)) return LProcessResultFailure;

    const bool black = (colour.value & 0x00FFFFFFu) == 0;
    // Opaque black in a format without alpha is all zero bytes too, so 0xFF000000 takes this short
    // way there; in a format with alpha it must be written.
    if (colour.value == 0 || (!LPixelFormatHasAlpha(pixelFormat) && black)) {
        if (bytes <= kLImageBufferMaxBytes) memset(data, 0, size_t(bytes));
        return LProcessResultSuccess;
    }

    // One row through the format's own encoder, then copied into every following row.
    {
        // In a bottom-up picture the last row is the first in memory, and it is that first memory
        // row which the loop below copies from.
        LImageIterator row(*this, 0, bottomUp ? heightPixels - 1 : 0, widthPixels, 1, LImageScanOrder0);
        for (; row.IsValid(); row.Next()) row.Write(colour);
    }
    // At least 500 rows lie between two polls of the job: 2000 rows use 500, 80000 rows use 800.
    const int64_t interval = heightPixels / 100 > 500 ? heightPixels / 100 : 500;
    for (int64_t e = 1; e < heightPixels; ++e) {
        // True once an interval, at e = 499, 999 and so on for 500. A stop leaves the later rows
        // uncleared.
        if ((e + 1) / interval > e / interval) {
            if (job.IsToStop()) return LProcessResultStopped;
            job.SetProgress(double(e) / double(heightPixels));
        }
        memcpy(data + uint64_t(e) * rowBytes, data, size_t(rowBytes));
    }
    return LProcessResultSuccess;
}

void LImageBuffer::ClearBlackTransparent()
{
    // A buffer with a format but no store is left alone, so no memory is allocated just to be
    // cleared.
    if (!IsValid()) return;
    if (pixelFormat == I4 || pixelFormat == I8) {
        (void)Clear(LPixelColour(0));
        return;
    }
    uint8_t* data = GetData();
    uint64_t bytes = 0;
    if (data && LImageBufferBlockSize(heightPixels, rowBytes, bytes) && bytes <= kLImageBufferMaxBytes)
        memset(data, 0, size_t(bytes));
}

// Moves the picture over and leaves other empty. A store that cannot be handed over is copied
// first and then destroyed with other. If other holds no valid picture, this buffer keeps its own.
void LImageBuffer::Assign(LImageBuffer& other)
{
    if (&other == this) return;
    if (other.IsValid() && other.store) {
        if (other.store->IsAssignable()) {
            DeleteStore();
            static_cast<LImageFormat&>(*this) = other.GetFormat();
            store = other.store;
            // Must be nulled, or both buffers would delete the same store.
            other.store = nullptr;
            other.ResetEmpty();
            return;
        }
        (void)LImageBufferAllocateAndCopy(*this, other);
    }
    other.Destroy();
}

// --- Copies ---

bool LImageBufferCopy(LImageBuffer& dst, const LImageBuffer& src)
{
    // Buffers that share a store already show the same pixels, and memcpy must not be given
    // overlapping ranges.
    if (dst.GetStore() && dst.GetStore() == src.GetStore()) return true;
    if (!dst.GetStore() || !src.GetStore()) return false;
    if (dst.pixelFormat != src.pixelFormat || dst.widthPixels != src.widthPixels ||
        dst.heightPixels != src.heightPixels)
        return false;
    uint8_t* to = dst.GetData();
    const uint8_t* from = src.GetData();
    if (!to || !from || dst.heightPixels <= 0) return false;

    // With equal row length and order the whole block is copied at once, padding included.
    if (dst.bottomUp == src.bottomUp && dst.rowBytes == src.rowBytes) {
        uint64_t bytes = 0;
        if (LImageBufferBlockSize(dst.heightPixels, dst.rowBytes, bytes) && bytes <= kLImageBufferMaxBytes)
            memcpy(to, from, size_t(bytes));
        return true;
    }
    // From here only pixel bytes are copied, as the padding of the two may differ, and each row
    // must be long enough on both sides.
    const uint64_t rowLength = dst.GetRowPixelBytes();
    if (dst.rowBytes < rowLength || src.rowBytes < rowLength) return false;
    // Opposite orientations take the rows in reverse so the picture stays upright.
    const bool flip = dst.bottomUp != src.bottomUp;
    const int64_t rows = dst.heightPixels;
    for (int64_t r = 0; r < rows; ++r) {
        // With 4 flipped rows, destination row 0 takes source row 3 and row 3 takes row 0.
        const int64_t s = flip ? rows - 1 - r : r;
        memcpy(to + uint64_t(r) * dst.rowBytes, from + uint64_t(s) * src.rowBytes, size_t(rowLength));
    }
    return true;
}

bool LImageBufferAllocateAndCopy(LImageBuffer& dst, const LImageBuffer& src)
{
    if (!src.GetStore()) return false;
    if (&dst == &src) return true;
    // A destination of the same shape keeps its store, row length and row order, and
    // LImageBufferCopy adapts to them. Otherwise it is allocated anew in the source's format.
    if (!dst.IsValid() || dst.pixelFormat != src.pixelFormat || dst.widthPixels != src.widthPixels ||
        dst.heightPixels != src.heightPixels)
        dst.AllocateNewBufferInternal(src.GetFormat());
    // The allocation reports nothing itself, so its success is read from the buffer.
    if (!dst.IsValid()) return false;
    return LImageBufferCopy(dst, src);
}
