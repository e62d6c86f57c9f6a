/*
 * Writes images to a file whose extension selects the format. The generic writer opens the stream
 * and hands it to a page writer for TIFF or a single-image writer for other codecs. Calls run
 * Open, AddPage, Close, and the stream is committed only if the inner writer closes successfully;
 * otherwise it is abandoned.
 */
#include "llib/graphics/imagecontainer.h"

#include <cstdio>

bool LImageContainerWriter::GetDefaultDPI(double&, double&) { return false; }

LProcessResult LImageContainerWriter::AddPage(LProcessInterface&, LVectorImage&) { return LProcessResultFailure; }

LProcessResult LImageContainerImageIOWriter::Open(LProcessInterface& job)
{
    if (codec.id != kLImageCodecTIFF || open) return LProcessResultFailure;
    open = writer.Open(job, *stream);
    return open ? LProcessResultSuccess : LProcessResultFailure;
}

LProcessResult LImageContainerImageIOWriter::AddPage(LProcessInterface& job, LImageBuffer& page)
{
    if (!open) return LProcessResultFailure;
    const LProcessResult result = writer.AddPage(job, page);
    // Only stored pages count, since Close reports failure when there are none.
    if (result == LProcessResultSuccess) ++pageCount;
    return result;
}

bool LImageContainerImageIOWriter::Close()
{
    if (!open) return false;
    // Cleared before closing, so a second Close returns false without closing the writer again.
    open = false;
    const bool closed = writer.Close();
    return closed && pageCount > 0;
}

template <class T>
LProcessResult LImageContainerLegacyWriter<T>::Open(LProcessInterface& job)
{
    job.SetProgress(1.0);
    return LProcessResultSuccess;
}

template <class T>
LProcessResult LImageContainerLegacyWriter<T>::AddPage(LProcessInterface& job, LImageBuffer& page)
{
    LProcessResult result = LProcessResultFailure;
    // Holds one image. A failed attempt leaves the count at 0, so another page may be tried, but
    // after a success further pages fail.
    if (pageCount == 0) {
        LProcessImageSave<T> record;
        record.source = &page;
        record.codec = codec;
        record.settings = settings;
        record.stream = stream;
        result = Process(job, record);
        if (result == LProcessResultSuccess) ++pageCount;
    }
    job.SetProgress(1.0);
    return result;
}

// The template bodies live in this source file, so another stream type needs its own instantiation
// here.
template class LImageContainerLegacyWriter<LOutputStreamFile>;

LImageContainerWriterGeneric::~LImageContainerWriterGeneric()
{
    // The writer was given the stream, so it goes first. Without a prior Close the output is
    // abandoned.
    delete writer;
    writer = nullptr;
    stream.Abandon();
}

LProcessResult LImageContainerWriterGeneric::Open(LProcessInterface& job, const char* path,
                                                  const LImageEncodeSettings& settings)
{
    delete writer;
    writer = nullptr;
    stream.Abandon();
    snprintf(targetPath, sizeof(targetPath), "%s", path ? path : "");
    LImageCodec codec;
    // An unknown extension fails here, before the stream is opened.
    if (!codec.InitFromFilePath(targetPath)) return LProcessResultFailure;
    if (!stream.OpenAtomic(targetPath, 0666, 5000)) {
        job.SetError("The file could not be opened.");
        return LProcessResultFailure;
    }
    if (codec.id == kLImageCodecTIFF) writer = new LImageContainerImageIOWriter(codec, stream);
    else writer = new LImageContainerLegacyWriter<LOutputStreamFile>(codec, stream, settings);
    const LProcessResult result = writer->Open(job);
    if (result != LProcessResultSuccess) {
        (void)writer->Close();
        delete writer;
        writer = nullptr;
        stream.Abandon();
    }
    // A stop request takes precedence over the result of opening.
    return job.IsToStop() ? LProcessResultStopped : result;
}

bool LImageContainerWriterGeneric::Close()
{
    bool result = true;
    if (writer) {
        result = writer->Close();
        delete writer;
        writer = nullptr;
    }
    if (result) return stream.Commit();
    stream.Abandon();
    return false;
}
