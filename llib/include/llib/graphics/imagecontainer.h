// Writing one or more pages into an image file of any savable type: several pages into one
// TIFF, the first page alone for every other type. The file is written beside the target and
// replaces it only when the writing has finished.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_tiff.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imagecodec.h"

class LVectorImage;

class LImageContainerWriter {
public:
    LImageCodec codec;
    uint64_t pageCount = 0;

    explicit LImageContainerWriter(LImageCodec codec_) : codec(codec_) {}
    virtual ~LImageContainerWriter() = default;
    LImageContainerWriter(const LImageContainerWriter&) = delete;
    LImageContainerWriter& operator=(const LImageContainerWriter&) = delete;

    virtual bool IsSupportMultiplePages() const { return codec.IsMultiplePagesSupported(); }
    // False (both left as they are): no default resolution.
    virtual bool GetDefaultDPI(double& x, double& y);
    virtual LProcessResult Open(LProcessInterface& job) = 0;
    virtual LProcessResult AddPage(LProcessInterface& job, LImageBuffer& page) = 0;
    // Vector pages are not supported: 2.
    virtual LProcessResult AddPage(LProcessInterface& job, LVectorImage& page);
    [[nodiscard]] virtual bool Close() = 0;
};

// Every page into one TIFF on the stream (not owned).
class LImageContainerImageIOWriter : public LImageContainerWriter {
public:
    LImageContainerImageIOWriter(LImageCodec codec_, LOutputStreamFile& stream_)
        : LImageContainerWriter(codec_), stream(&stream_) {}

    LProcessResult Open(LProcessInterface& job) override;
    LProcessResult AddPage(LProcessInterface& job, LImageBuffer& page) override;
    using LImageContainerWriter::AddPage;
    // False without pages or when the file could not be finished.
    [[nodiscard]] bool Close() override;

private:
    LOutputStreamFile* stream;
    LCODEC_TIFF_Writer<LOutputStreamFile> writer;
    bool open = false;
};

// The first page through the save dispatch; later pages are refused (2).
template <class T>
class LImageContainerLegacyWriter : public LImageContainerWriter {
public:
    LImageContainerLegacyWriter(LImageCodec codec_, T& stream_, const LImageEncodeSettings& settings_)
        : LImageContainerWriter(codec_), stream(&stream_), settings(&settings_) {}

    LProcessResult Open(LProcessInterface& job) override;
    LProcessResult AddPage(LProcessInterface& job, LImageBuffer& page) override;
    using LImageContainerWriter::AddPage;
    // False when no page was written, so that a failed export replaces nothing.
    [[nodiscard]] bool Close() override { return pageCount > 0; }

private:
    T* stream;                             // not owned
    const LImageEncodeSettings* settings;  // not owned; outlives the writer
};

// What exports use: Open, then pages through GetWriter()->AddPage, then Close.
class LImageContainerWriterGeneric {
public:
    LImageContainerWriterGeneric() = default;
    // An export not closed leaves the target as it was.
    ~LImageContainerWriterGeneric();
    LImageContainerWriterGeneric(const LImageContainerWriterGeneric&) = delete;
    LImageContainerWriterGeneric& operator=(const LImageContainerWriterGeneric&) = delete;

    // 2 for a path without codec (nothing created) or a file that cannot be made ("The file
    // could not be opened."); 1 when stopped. settings must outlive the export.
    LProcessResult Open(LProcessInterface& job, const char* path, const LImageEncodeSettings& settings);
    // True when the target now holds the written file; otherwise it is as it was.
    [[nodiscard]] bool Close();

    LImageContainerWriter* GetWriter() const { return writer; }

    char targetPath[260] = {};
    LOutputStreamFile stream;
    LImageContainerWriter* writer = nullptr;  // owned
};
