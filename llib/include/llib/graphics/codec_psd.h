// Adobe Photoshop documents (version 1): reading the merged image of grey, indexed, RGB and
// CMYK files of 8 or 16 bits a channel, and writing layered 8-bit RGBA documents, each layer
// and the merged image stored PackBits-compressed where that is smaller.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imageiterator.h"

// The file header in host order.
struct LCODEC_PSD_Header {
    char signature[4] = {'8', 'B', 'P', 'S'};
    uint16_t version = 1;
    uint8_t reserved[6] = {};
    uint16_t channels = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint16_t depth = 0;  // bits per channel
    int32_t mode = 0;    // 1 grey, 2 indexed, 3 RGB, 4 CMYK, ...
};

// Largest rows and columns a document may have.
constexpr uint32_t kLPSDMaxSide = 30000;

// The widest step of the PackBits writer's row scan: 1 sixteen bytes, 2 thirty-two (AVX2),
// never more than the processor has. LPSDLimitStep caps it (tests reach each road).
int LPSDWidestStep();
void LPSDLimitStep(int widest);

// 256 colours.
template <class P>
struct LPalette {
    P entries[256] = {};
};

// --- Reading ---

// PackBits over the stream; packets follow each other across rows and planes.
template <class T>
class LPSDDecoder {
public:
    LPSDDecoder(T& stream_, bool wide_) : stream(stream_), wide(wide_) {}

    // The next decoded byte; false when the stream ends.
    [[nodiscard]] bool Get(unsigned char& byte);
    // The next sample: of a 16-bit file the high byte (the low one is dropped).
    [[nodiscard]] bool GetComponent(unsigned char& sample);
    // The next n samples, literal packets read whole and runs filled at once.
    [[nodiscard]] bool GetComponents(unsigned char* samples, uint64_t n);

    T& stream;  // not owned
    bool wide;
    // 0: a packet header comes next; above 0: literal bytes left; below 0: repeats left.
    int64_t pending = 0;
    unsigned char held = 0;
};

// Rows of width bytes, one after another into out, from the PackBits packets of 8-bit samples
// (size bytes); false when the packets do not give exactly that many bytes.
bool LPSDUnpackRows(const uint8_t* packets, uint64_t size, uint32_t width, uint32_t rows, uint8_t* out);

// bitsPerPixel becomes channels × depth of the file.
template <class T>
struct LProcessPSDLoad {
    T* stream = nullptr;             // not owned
    LImageBuffer* target = nullptr;  // not owned
    int32_t bitsPerPixel = 0;

    // Reads and judges the 26-byte header: 0 or 2.
    [[nodiscard]] LProcessResult HeaderLoad(LCODEC_PSD_Header& header);
    // The colour mode data of an indexed file: exactly 768 bytes of red, green and blue planes.
    [[nodiscard]] LProcessResult ReadPalette(LPalette<LPFB8G8R8>& palette);
    // Skips a section given by its 32-bit length; false when the length is missing or the
    // section runs past the end of the data.
    [[nodiscard]] bool SkipDataSection();
    // B8G8R8A8, B8G8R8 or -1 for the mode, depth and channel count.
    static int GetPixelFormat(int mode, int depth, int channels);
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPSDLoad<T>& record);

// --- Writing ---

struct LReservedPSDLayer {
    int32_t byteCounts[4] = {};  // red, green, blue, alpha as stored
    int32_t width = 0;
    int32_t height = 0;
    char name[260] = {};  // UTF-8
};

// Writes a layered document: ReserveFinalRender and every ReserveLayer first, then one
// WriteLayer per reserved layer in the same order with the same images, then WriteFinalRender.
// Every call reports progress 0 to 1 on the interface it is given.
template <class T>
class LLayeredPSDSave {
public:
    explicit LLayeredPSDSave(T& stream_) : stream(stream_) {}

    [[nodiscard]] LProcessResult ReserveFinalRender(LProcessInterface& job, const LImageBuffer& image);
    // name null: "Layer %d" with the number of layers reserved before. Names longer than 259
    // bytes are cut at a character boundary.
    [[nodiscard]] LProcessResult ReserveLayer(LProcessInterface& job, const LImageBuffer& image, const char* name);
    [[nodiscard]] LProcessResult WriteLayer(LProcessInterface& job, const LImageBuffer& image);
    [[nodiscard]] LProcessResult WriteFinalRender(LProcessInterface& job, const LImageBuffer& image);
    // In place of all the calls above on a new writer: image as the one layer ("Layer 0") and
    // as the merged image, the same bytes, each plane split and packed once.
    [[nodiscard]] LProcessResult WriteDocument(LProcessInterface& job, const LImageBuffer& image);

    [[nodiscard]] LProcessResult WriteHeaderInfo(LProcessInterface& job);
    [[nodiscard]] LProcessResult HeaderSave(const LCODEC_PSD_Header& header);
    // Splits image into red, green, blue and alpha planes (planes) and compresses each into
    // packed at the same offset; the counts receive each channel's stored size.
    [[nodiscard]] static LProcessResult PopulateChannels(LProcessInterface& job, const LImageBuffer& image,
                                                         LArray<unsigned char>& planes,
                                                         LArray<unsigned char>& packed, int& red, int& green,
                                                         int& blue, int& alpha);
    // PackBits per row after a table of row byte counts: 0 compressed (byteCount set), 1 stopped,
    // 2 when the result would not be smaller than the plane.
    [[nodiscard]] static LProcessResult CompressChannel(LProcessInterface& job, const unsigned char* source,
                                                        int width, int height, unsigned char* destination,
                                                        int& byteCount);

    void Clear() { layers.Clear(); }
    uint64_t GetLayerCount() const { return layers.GetCount(); }

private:
    [[nodiscard]] LProcessResult Write(const void* bytes, uint64_t n);
    // Names the reserved layer node and puts it last.
    void AppendLayer(LListablePtr<LReservedPSDLayer>* node, const char* name);
    // The layer info section's length before its pad byte.
    uint64_t LayerInfoLength() const;

    T& stream;  // not owned
    LList<LListablePtr<LReservedPSDLayer>> layers;
    int32_t layersWritten = 0;
    bool headerWritten = false;
    bool finalRenderWritten = false;
    int32_t finalWidth = -1;
    int32_t finalHeight = -1;
};

// One image as a document of one layer ("Layer 0") and the same image merged.
template <class T>
struct LProcessPSDSave {
    const LImageBuffer* source = nullptr;  // not owned
    T* stream = nullptr;                   // not owned
};

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessPSDSave<T>& record);
