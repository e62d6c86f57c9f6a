// The codec registry: the raster file types the system knows, their file-name extensions, the
// in-memory encodings, the policy that enables codecs for loading and saving, and the filter
// lists of open and save panels.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"

// Largest picture any image reader may allocate: 30,000 pixels a side and 2^28 pixels.
constexpr int64_t kLImageMaxSide = 30000;
constexpr int64_t kLImageMaxPixels = int64_t(1) << 28;

// Whether a picture of width × height pixels may be allocated from outside input.
bool LImageIsSizeAllowed(int64_t width, int64_t height);

namespace LImage {
// Formats of images held in memory.
enum Encoding : int32_t {
    EncodingJPEG = 0,
    EncodingBMP = 1,
    EncodingNone = 2,
    EncodingPCX = 3,
    EncodingPNG = 4,
    EncodingPNM = 5,
    EncodingPBM = 6,
    EncodingPGM = 7,
    EncodingPPM = 8,
    EncodingPSD = 9,
    EncodingRAS = 10,
    EncodingTGA = 11,
    EncodingTIFF = 12,
    EncodingWBMP = 13,
};
}  // namespace LImage

// Codec ids, the index into arImageCodecInfo.
enum LImageCodecID : int32_t {
    kLImageCodecNone = -1,
    kLImageCodecBMP = 0,
    kLImageCodecDNG = 1,
    kLImageCodecGIF = 2,
    kLImageCodecHEIF = 3,
    kLImageCodecJPEG = 4,
    kLImageCodecJPEG2000 = 5,
    kLImageCodecPCX = 6,
    kLImageCodecPNG = 7,
    kLImageCodecPNM = 8,
    kLImageCodecPBM = 9,
    kLImageCodecPGM = 10,
    kLImageCodecPPM = 11,
    kLImageCodecPSD = 12,
    kLImageCodecRAS = 13,
    kLImageCodecRAW = 14,
    kLImageCodecRawCanon = 15,
    kLImageCodecRawSony = 26,
    kLImageCodecSVG = 27,
    kLImageCodecTGA = 28,
    kLImageCodecTIFF = 29,
    kLImageCodecWBMP = 30,
};

constexpr int32_t kLImageCodecCount = 31;
constexpr int32_t kLImageCodecFileExtCount = 41;

struct LImageCodecInfo {
    const char* keyName;
    const char* displayName;
    const char* description;
    uint8_t canLoad;
    uint8_t canSave;
    uint8_t hasEncodeOptions;
    uint8_t multiPage;
    int32_t attribute;
};
extern const LImageCodecInfo arImageCodecInfo[kLImageCodecCount];

// A codec id; -1 means none.
class LImageCodec {
public:
    int32_t id = kLImageCodecNone;

    LImageCodec() = default;
    constexpr LImageCodec(int32_t id_) : id(id_) {}

    // From the extension of the path's last component (case-insensitive); id -1 and false when
    // no row matches.
    bool InitFromFilePath(const char* path);
    // True for TIFF alone.
    bool IsMultiplePagesSupported() const { return id == kLImageCodecTIFF; }
    bool IsValid() const { return id >= 0 && id < kLImageCodecCount; }
    int32_t GetID() const { return id; }
};

struct LImageCodecFileExtInfo {
    const char* extension;  // lower case, with the dot
    LImageCodec codec;
};
extern const LImageCodecFileExtInfo arImageCodecFileExtInfo[kLImageCodecFileExtCount];

// Direction of use; no other value enables a codec.
enum LImageIOType : int32_t {
    kLImageIOTypeLoad = 2,
    kLImageIOTypeSave = 3,
};

LImageCodec LImageGetCodecFromEncoding(LImage::Encoding encoding);

// Which codecs may be used in which direction. Derived policies call the base for what they do
// not decide themselves.
class LImageCodecVetoer {
public:
    virtual bool IsEnabled(LImageCodec codec, LImageIOType type) const;

protected:
    ~LImageCodecVetoer() = default;
};

// The default policy as an object of its own.
class LImageCodecVetoerDefault : public LImageCodecVetoer {};

// One entry of a panel's filter list.
struct LImageCodecFilterItem {
    LImageCodecFilterItem* next = nullptr;
    LImageCodec codec;
    LStringLongTemplate<char> name;
    LStringLongTemplate<char> pattern;
};

// Ascending by name in byte order; never equal.
int LListSortCompare(const LImageCodecFilterItem& a, const LImageCodecFilterItem& b);

class LImageCodecFilterList {
public:
    LList<LImageCodecFilterItem> list;

    // "*.ext" of each enabled extension row of the codec (of every codec when the id is outside
    // 0..30), joined by ";". False when the codec itself is not enabled.
    [[nodiscard]] static bool GetEnabledExtensions(LStringLongTemplate<char>& out, LImageCodec codec, LImageIOType type,
                                                   const LImageCodecVetoer& vetoer);
    // One item per enabled codec, sorted by name.
    [[nodiscard]] bool Init(LImageIOType type, const LImageCodecVetoer& vetoer);
    // As above, then the panel filter: pairs of name and pattern, each followed by a NUL, with
    // "All images" first when loading.
    [[nodiscard]] bool Init(LStringLongTemplate<char>& out, LImageIOType type, const LImageCodecVetoer& vetoer);
};
