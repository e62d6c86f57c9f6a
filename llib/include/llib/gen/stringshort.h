// Fixed-size strings, fixed-length writers and the printf engine.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The printf engine. Writer is one of LStringLongTemplateWriter<char>, LStringLongTemplateAppender<char>
// or LFixedLengthStringWriterTemplate<char>. Conversions: d i u x X c o ... (one 64-bit integer argument),
// e f g (double, long double with "L"), "s" and "%%"; widths, precisions and the letters l, L and z.
// Returns the writer's count: the string's length or the writer's position.
template <class Writer, class T>
uint64_t tplprintf(Writer& writer, const T* format, va_list arguments);

// The same with its arguments given directly.
template <class Writer, class T>
uint64_t tplwprintf(Writer& writer, const T* format, ...);

// Puts every character of text through the writer.
template <class Writer, class T>
void tplstrcpy(Writer& writer, const T* text)
{
    if (!text) return;
    for (; *text; ++text) writer.Put(*text);
}

// Writes into a caller's array. limit is the number of characters the array holds before its
// terminator (its size minus 1); characters beyond it are dropped. The terminator is written at
// buffer[position] when the writer ends.
template <class T>
class LFixedLengthStringWriterTemplate {
public:
    T* buffer;          // not owned
    uint64_t position;  // characters written
    uint64_t limit;

    LFixedLengthStringWriterTemplate(T* buffer_, uint64_t limit_) : buffer(buffer_), position(0), limit(limit_) {}
    ~LFixedLengthStringWriterTemplate() { Terminate(); }
    LFixedLengthStringWriterTemplate(const LFixedLengthStringWriterTemplate&) = delete;
    LFixedLengthStringWriterTemplate& operator=(const LFixedLengthStringWriterTemplate&) = delete;

    void Put(T c)
    {
        if (position < limit) buffer[position++] = c;
    }
    void Terminate() { buffer[position] = 0; }
    uint64_t GetCount() const { return position; }
    // Whether p points into the array being written.
    bool Overlaps(const T* p) const
    {
        return (uintptr_t)p >= (uintptr_t)buffer && (uintptr_t)p <= (uintptr_t)(buffer + limit);
    }
    // Characters from p (inside the array) to the end of the array.
    uint64_t Room(const T* p) const { return uint64_t(buffer + limit + 1 - p); }
};

// Selects the formatting constructor of LStringShortTemplate.
template <class T>
struct LStringPrintFormatTemplate {
    const char* format;
    explicit LStringPrintFormatTemplate(const char* format_) : format(format_) {}
};

// A text of at most 259 characters in an inline array.
template <class T>
class LStringShortTemplate {
public:
    enum : uint64_t { kSize = 260 };
    T buffer[kSize];

    LStringShortTemplate() { buffer[0] = 0; }
    // Formats into the string; a longer result is cut at 259 characters.
    LStringShortTemplate(LStringPrintFormatTemplate<T> format, ...);

    // Formats from the start; returns the number of characters kept (at most 259).
    uint64_t sprintf(const char* format, ...);

    const T* GetBuffer() const { return buffer; }
    T* GetBuffer() { return buffer; }
    uint64_t GetLength() const;
    bool IsEmpty() const { return buffer[0] == 0; }
};

template <>
LStringShortTemplate<char>::LStringShortTemplate(LStringPrintFormatTemplate<char> format, ...);
template <>
uint64_t LStringShortTemplate<char>::sprintf(const char* format, ...);
template <>
uint64_t LStringShortTemplate<char>::GetLength() const;

// Formats into a short string from its start; returns the number of characters kept.
template <class T>
uint64_t sprintf(LStringShortTemplate<T>& string, const char* format, ...);
template <>
uint64_t sprintf<char>(LStringShortTemplate<char>& string, const char* format, ...);

// Formats at the writer's current position (successive calls append); returns the position.
uint64_t sprintf(LFixedLengthStringWriterTemplate<char>& writer, const char* format, ...);
