/*
 * Formats printf-style text into the fixed buffer of a short string by handing a length-limited
 * writer to the shared engine tplprintf. The last function works on a writer that the caller owns,
 * so its output goes where that writer stands and it does not call Terminate itself.
 */
#include "llib/gen/stringshort.h"

namespace {
const uint64_t kLStringShortLimit = 259;
}

template <>
LStringShortTemplate<char>::LStringShortTemplate(LStringPrintFormatTemplate<char> format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LFixedLengthStringWriterTemplate<char> writer(buffer, kLStringShortLimit);
    tplprintf(writer, format.format, arguments);
    va_end(arguments);
}

template <>
uint64_t LStringShortTemplate<char>::sprintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The string may appear among its own arguments: the engine first copies a format or "%s" text
    // that overlaps the writer's buffer.
    LFixedLengthStringWriterTemplate<char> writer(buffer, kLStringShortLimit);
    tplprintf(writer, format, arguments);
    va_end(arguments);
    writer.Terminate();
    return writer.position;
}

template <>
uint64_t LStringShortTemplate<char>::GetLength() const
{
    // Relies on the terminator, as no length is stored to bound the scan.
    uint64_t n = 0;
    while (buffer[n]) ++n;
    return n;
}

template <>
uint64_t sprintf<char>(LStringShortTemplate<char>& string, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LFixedLengthStringWriterTemplate<char> writer(string.buffer, kLStringShortLimit);
    tplprintf(writer, format, arguments);
    va_end(arguments);
    writer.Terminate();
    return writer.position;
}

uint64_t sprintf(LFixedLengthStringWriterTemplate<char>& writer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    tplprintf(writer, format, arguments);
    va_end(arguments);
    return writer.position;
}
