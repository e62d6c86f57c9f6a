/*
 * Wraps a picture in an SVG document as an embedded PNG. The Process job encodes the source to PNG
 * in memory, turns that into base64 text and hands it to SaveAsBase64, which builds the markup
 * around it and writes the result to the stream. The checks on source and stream are made in
 * Process, so SaveAsBase64 relies on being called after them.
 */
#include "llib/graphics/codec_svg.h"

#include <cstdio>

#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/net/base64.h"

template <class T>
LProcessResult LProcessSVGSave<T>::SaveAsBase64(LProcessInterface& job, const LStringLongTemplate<char>& base64)
{
    // 32 characters hold any size_t: 64 bits print as at most 20 digits and the terminator.
    char width[32], height[32];
    snprintf(width, sizeof(width), "%zu", size_t(source->widthPixels));
    snprintf(height, sizeof(height), "%zu", size_t(source->heightPixels));
    LStringLongTemplate<char> document;
    document.Append("<svg\r\n");
    document.Append(" xmlns=\"http://www.w3.org/2000/svg\"\r\n");
    document.Append(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\r\n");
    document.Append(" version=\"1.1\"\r\n");
    document.tsprintfappend(" width=\"%s\"\r\n", width);
    document.tsprintfappend(" height=\"%s\">\r\n", height);
    document.Append(" <g>\r\n");
    document.tsprintfappend("    <image x=\"0\" y=\"0\" width=\"%s\" height=\"%s\"\r\n", width, height);
    document.Append("       xlink:href=\"data:image/png;base64,");
    document.Append(base64);
    document.Append("\"/>\r\n");
    document.Append(" </g>\r\n");
    document.Append("</svg>\r\n");
    // Last chance to stop before output: the document goes out in a single write, so a job stopped
    // here leaves the stream untouched.
    if (job.IsToStop()) return LProcessResultStopped;
    LProcessInterfaceNested quiet(job);
    return stream->Write(quiet, document.GetBuffer(), document.GetLength());
}

template <class T>
LProcessResult Process(LProcessInterface& job, LProcessSVGSave<T>& record)
{
    if (!record.source || !record.stream || !record.source->IsValid()) return LProcessResultFailure;
    LStringLongTemplate<char> base64;
    {
        // The block frees the PNG bytes once they are encoded, before SaveAsBase64 copies the text
        // into a second buffer.
        LSizedArray<unsigned char> png;
        if (LImage::Save(*record.source, png, LImage::EncodingPNG, LImageEncodeSettings()) != LProcessResultSuccess)
            return LProcessResultFailure;
        // The text lands inside a quoted attribute, hence the setting without line breaks.
        LBase64Encode(png.data, png.size, base64, kLBase64NoLineBreaks);
    }
    if (job.IsToStop()) return LProcessResultStopped;
    job.SetProgress(0.8);
    LProcessInterfaceSubProcess sub(job, 0.8, 0.2);
    return record.SaveAsBase64(sub, base64);
}

template struct LProcessSVGSave<LOutputStreamByteArray>;
template struct LProcessSVGSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessSVGSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessSVGSave<LOutputStreamFile>&);
