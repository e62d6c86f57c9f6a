// Image buffers: the description of a raster picture (LImageFormat) and the buffer that owns
// its 64-byte aligned pixel memory (LImageBuffer with an LImageBufferStore).
#pragma once

#include <cstdint>

#include "llib/gen/process.h"

// One colour 0xAARRGGBB through which every pixel format is read and written; in memory its
// bytes are blue, green, red, alpha. 0 is transparent black.
struct LPixelColour {
    uint32_t value = 0;

    constexpr LPixelColour() = default;
    constexpr LPixelColour(uint32_t argb) : value(argb) {}
    constexpr LPixelColour(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
        : value(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b) {}

    constexpr uint8_t GetAlpha() const { return uint8_t(value >> 24); }
    constexpr uint8_t GetRed() const { return uint8_t(value >> 16); }
    constexpr uint8_t GetGreen() const { return uint8_t(value >> 8); }
    constexpr uint8_t GetBlue() const { return uint8_t(value); }

    constexpr bool operator==(const LPixelColour& other) const { return value == other.value; }
    constexpr bool operator!=(const LPixelColour& other) const { return value != other.value; }
};

// What a read without a valid pixel gives, and the colour of never-written pixels.
constexpr uint32_t kLPixelColourInvalid = 0xFFFF00FFu;

// Pixel formats. -1: no format. Values above I4/I8 count as unknown (0 bits per pixel).
enum pixelformat_t : int32_t {
    PixelFormatNone = -1,
    B8G8R8A8 = 0,
    B8G8R8 = 1,
    B5G6R5 = 2,
    B5G5R5A1 = 3,
    B5G5R5X1 = 4,
    R8G8B8A8 = 5,
    R8G8B8 = 6,
    I4 = 7,
    I8 = 8,
};

// Bits per pixel of a format (0 for none and unknown formats).
unsigned LPixelFormatGetBitsPerPixel(pixelformat_t format);
// Bytes an iterator steps per pixel: 4, 3, 2, 2, 2, 4, 3, 1, 1, and 1 for unknown formats.
unsigned LPixelFormatGetBytesPerPixel(pixelformat_t format);
// Whether the format carries alpha (B8G8R8A8, B5G5R5A1, R8G8B8A8).
bool LPixelFormatHasAlpha(pixelformat_t format);

// Largest pixel block the buffer allocates, fills or copies in one piece.
constexpr uint64_t kLImageBufferMaxBytes = 0xFFFFFFFEull;

// Description of a picture; a plain record copied by value.
struct LImageFormat {
    pixelformat_t pixelFormat = PixelFormatNone;
    int32_t widthPixels = 0;
    int32_t heightPixels = 0;
    int32_t pixelsPerMetreX = 0;  // 0: unknown
    int32_t pixelsPerMetreY = 0;
    uint64_t rowBytes = 0;        // distance from one stored row to the next
    bool bottomUp = false;        // the first stored row is the bottom row of the picture

    LImageFormat() = default;
    LImageFormat(pixelformat_t format, int32_t width, int32_t height, bool bottomUp_);

    // Sets rowBytes to the default: the bytes of one row rounded up to a multiple of 4.
    void SetDefaultAlignment() { rowBytes = GetMinWidthBytes(); }
    // The default row bytes, without storing them. A row gets every byte its pixels need,
    // also for 4-bit rows of odd width.
    uint64_t GetMinWidthBytes() const;
    // The bytes the pixels of one row occupy, without padding.
    uint64_t GetRowPixelBytes() const;

    // A pixel format, positive sizes and row bytes that hold the pixels of a row.
    bool IsValidFormat() const;

    pixelformat_t GetPixelFormat() const { return pixelFormat; }
    int32_t GetWidthPixels() const { return widthPixels; }
    int32_t GetHeightPixels() const { return heightPixels; }
};

// Owner of a block of pixel memory. The order of the virtual operations is fixed.
class LImageBufferStore {
public:
    uint8_t* data = nullptr;  // aligned start of the pixels; not owned here (see the derived store)

    virtual ~LImageBufferStore() = default;
    // Whether this store could serve a request of byteCount bytes for the store kind storeID.
    virtual bool IsCompatibleStore(int storeID, long byteCount) const = 0;
    virtual int GetStoreID() const = 0;
    // Whether a buffer may take the store over instead of copying the pixels.
    virtual bool IsAssignable() const = 0;

protected:
    LImageBufferStore() = default;
    LImageBufferStore(const LImageBufferStore&) = delete;
    LImageBufferStore& operator=(const LImageBufferStore&) = delete;
};

// Heap memory: store id 1, always assignable. Allocated without throwing; data is null when
// the allocation failed or the size was 0.
class LImageBufferStoreHeap : public LImageBufferStore {
public:
    static constexpr int kStoreID = 1;

    explicit LImageBufferStoreHeap(uint64_t sizeBytes);
    ~LImageBufferStoreHeap() override;

    bool IsCompatibleStore(int storeID, long byteCount) const override;
    int GetStoreID() const override { return kStoreID; }
    bool IsAssignable() const override { return true; }

    void* block = nullptr;  // owned: the raw allocation
    uint64_t size = 0;      // usable bytes from data on
};

// A picture in memory: its format plus the store that holds its pixels.
//   empty:        no format, no store;
//   format-only:  a valid format without store; the pixels appear, opaque magenta, on first access;
//   valid:        format and store.
class LImageBuffer : public LImageFormat {
public:
    LImageBuffer() = default;
    // With allocate set, AllocateNewBuffer(format); otherwise SetFormat(format) only.
    LImageBuffer(const LImageFormat& format, bool allocate);
    ~LImageBuffer();

    LImageBuffer(const LImageBuffer&) = delete;
    LImageBuffer& operator=(const LImageBuffer&) = delete;

    // Deletes the store and resets the format to the empty one.
    void Destroy();

    // Store present, a pixel format, both sizes above 0, and row bytes that hold a row's pixels.
    bool IsValid() const;
    const LImageFormat& GetFormat() const { return *this; }
    // Start of the last stored row; null without store or without rows.
    uint8_t* GetLastScanLine() const;

    // Pixels for the format with its own row bytes. Test IsValid afterwards.
    void AllocateNewBuffer(const LImageFormat& format);
    // rowBytesOverride 0 means the format's own row bytes; the last two are not used.
    void AllocateNewBufferInternal(const LImageFormat& format, uint64_t rowBytesOverride = 0, uint64_t = 0,
                                   uint64_t = 0);
    // Whether the current store can hold a picture of format with rowBytes and fills at least
    // half of it. The last two are not used.
    bool CanReuseStore(const LImageFormat& format, uint64_t rowBytes, uint64_t = 0, uint64_t = 0) const;
    // Adopts a store made by the caller (owned from now on): the format is copied with bottomUp
    // false and the given row bytes. A store without memory is deleted and the buffer emptied.
    void AllocateNewStore(const LImageFormat& format, LImageBufferStore* store, uint64_t rowBytes);
    // Changes the description; never allocates and never touches pixel bytes.
    void SetFormat(const LImageFormat& format);

    // The pixel memory; a format-only buffer gets its memory here. Null when there is none.
    uint8_t* GetData() const;
    // Makes sure pixel memory exists; returns whether it does.
    bool EnsureDataValid() const;

    // Fills every pixel with one colour. 0 done, 1 stopped (later rows untouched), 2 invalid.
    LProcessResult Clear(LProcessInterface& job, const LPixelColour& colour);
    LProcessResult Clear(const LPixelColour& colour);
    // Sets every byte of a valid buffer's pixel memory to 0.
    void ClearBlackTransparent();

    // Moves the picture of other into this buffer; other is always left empty.
    void Assign(LImageBuffer& other);

    LImageBufferStore* GetStore() const { return store; }

private:
    void DeleteStore();
    void ResetEmpty();

    mutable LImageBufferStore* store = nullptr;  // owned
};

// Copies the pixels between two buffers of the same pixel format and size. Rows go in picture
// order, so buffers of opposite bottomUp give the same picture.
[[nodiscard]] bool LImageBufferCopy(LImageBuffer& dst, const LImageBuffer& src);
// Gives dst the format of src when it differs in pixel format or size, then copies.
[[nodiscard]] bool LImageBufferAllocateAndCopy(LImageBuffer& dst, const LImageBuffer& src);

// Byte count of rows × rowBytes; false when the product does not fit in 64 bits or the
// factors are not positive.
bool LImageBufferBlockSize(int64_t rows, uint64_t rowBytes, uint64_t& bytes);
