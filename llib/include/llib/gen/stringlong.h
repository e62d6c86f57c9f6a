// Growable NUL-terminated strings, their writers, and lists of strings.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "llib/gen/stringshort.h"

// A growable string of T (char for UTF-8, unsigned short for 16-bit units). The buffer is null
// while the string is empty and has never been grown; readers take a null buffer as "".
// When the buffer is set, buffer[length] is 0 and length < capacity.
template <class T>
class LStringLongTemplate {
public:
    T* buffer = nullptr;    // owned
    uint64_t length = 0;    // characters before the terminator
    uint64_t capacity = 0;  // characters allocated, terminator included

    LStringLongTemplate() = default;
    LStringLongTemplate(const T* text);
    LStringLongTemplate(const LStringLongTemplate& other);
    LStringLongTemplate(LStringLongTemplate&& other) noexcept;
    ~LStringLongTemplate();

    // Allocates exactly the text's length plus 1.
    LStringLongTemplate& operator=(const T* text);
    LStringLongTemplate& operator=(const LStringLongTemplate& other);
    LStringLongTemplate& operator=(LStringLongTemplate&& other) noexcept;

    // Grows the buffer to exactly n characters when it is smaller; never shrinks. Returns true.
    bool GrowToSize(uint64_t n);

    // Appends grow the buffer to max(capacity + needed, 260) when it is too small.
    uint64_t Append(const T* text, uint64_t n);
    uint64_t Append(const T* text);  // returns the new length
    uint64_t Append(const LStringLongTemplate& other);
    uint64_t Append(T c);

    // The string becomes min(textLength - position, count) characters of text from position, or
    // empty (null buffer) when position >= textLength or count is 0. text may point into this string.
    void AssignSubStringInternal(const T* text, uint64_t textLength, uint64_t position, uint64_t count);

    // Empties the string and frees its buffer.
    void Clear();
    // Sets the length to the characters before the first 0 of the buffer.
    void UpdateLength();

    // The text, "" (or an empty 16-bit text) when there is no buffer.
    const T* GetBuffer() const;
    T* GetBufferWritable() { return buffer; }
    uint64_t GetLength() const { return length; }
    uint64_t GetCapacity() const { return capacity; }
    bool IsEmpty() const { return length == 0; }

    // Formats into the string from its start; returns the length.
    uint64_t sprintf(const char* format, ...);
    // Appends the formatted text; returns the new length.
    uint64_t tsprintfappend(const char* format, ...);
};

template <>
uint64_t LStringLongTemplate<char>::sprintf(const char* format, ...);
template <>
uint64_t LStringLongTemplate<char>::tsprintfappend(const char* format, ...);

extern template class LStringLongTemplate<char>;
extern template class LStringLongTemplate<unsigned short>;

// Puts characters at buffer[length] of one string, growing it fourfold when it fills up.
// The string is grown to at least 260 characters (and beyond its length) when the writer starts.
// The buffer the string had when the writer started stays allocated until the writer ends, so
// that a text taken from it (a formatting argument) can still be read after the string grew.
template <class T>
class LStringLongTemplateWriter {
public:
    LStringLongTemplate<T>& string;  // not owned

    explicit LStringLongTemplateWriter(LStringLongTemplate<T>& string_);
    ~LStringLongTemplateWriter() { delete[] retired; }
    LStringLongTemplateWriter(const LStringLongTemplateWriter&) = delete;
    LStringLongTemplateWriter& operator=(const LStringLongTemplateWriter&) = delete;

    // Grows fourfold when this character fills the buffer; growing before the store leaves the
    // old buffer terminated for a reader that still holds it.
    void Put(T c)
    {
        if (string.length + 1 >= string.capacity) Reallocate(string.capacity * 4);
        string.buffer[string.length++] = c;
        string.buffer[string.length] = 0;
    }
    uint64_t GetCount() const { return string.length; }
    // Whether p points into the buffer being written.
    bool Overlaps(const T* p) const
    {
        return string.buffer && (uintptr_t)p >= (uintptr_t)string.buffer &&
               (uintptr_t)p < (uintptr_t)(string.buffer + string.capacity);
    }
    // Characters from p (inside the buffer) to the end of the buffer.
    uint64_t Room(const T* p) const { return uint64_t(string.buffer + string.capacity - p); }

private:
    T* retired = nullptr;  // owned: the string's buffer from before the writer started growing it
    void Reallocate(uint64_t n);
};

// The same put rule over a string that already holds text.
template <class T>
class LStringLongTemplateAppender : public LStringLongTemplateWriter<T> {
public:
    explicit LStringLongTemplateAppender(LStringLongTemplate<T>& string_) : LStringLongTemplateWriter<T>(string_) {}
};

extern template class LStringLongTemplateWriter<char>;
extern template class LStringLongTemplateWriter<unsigned short>;
extern template class LStringLongTemplateAppender<char>;
extern template class LStringLongTemplateAppender<unsigned short>;

// Formats into string from its start; returns its length.
uint64_t sprintf(LStringLongTemplate<char>& string, const char* format, ...);
// Appends the formatted text to string; returns its new length.
uint64_t tsprintfappend(LStringLongTemplate<char>& string, const char* format, ...);

// An ordered list of owned strings; items[count] is always null.
template <class T>
class LStringListTemplate {
public:
    T** items;         // owned, with every string it points to
    uint64_t count;
    uint64_t capacity;  // usable slots; the array has one more for the terminating null

    LStringListTemplate();
    ~LStringListTemplate();
    LStringListTemplate(const LStringListTemplate&) = delete;
    LStringListTemplate& operator=(const LStringListTemplate&) = delete;

    // Adds an n-character array whose first character is 0 and returns it.
    T* Add(uint64_t n);
    // Adds a copy of text and returns it.
    T* Add(const T* text);
    // Index of the first string equal to text, -1 when none.
    int Find(const T* text) const;
    // Frees every string; the slot array is kept.
    void Clear();
    // Takes over source's strings; source is left empty.
    void Assign(LStringListTemplate& source);

    uint64_t GetCount() const { return count; }
    const T* Get(uint64_t index) const { return index < count ? items[index] : nullptr; }
    T* Get(uint64_t index) { return index < count ? items[index] : nullptr; }
    const T* operator[](uint64_t index) const { return Get(index); }
};

extern template class LStringListTemplate<char>;
