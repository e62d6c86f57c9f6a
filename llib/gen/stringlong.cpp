/*
 * Keeps growable zero-terminated strings, formats text into them, and holds lists of such texts. A
 * string is a buffer, a length without the terminator and a capacity with it; an empty one may
 * have no buffer at all. Formatting passes the string to a writer or appender, which tplprintf
 * fills and which enlarges the buffer as needed. Allocation failures are thrown, so replacements
 * are allocated before the old buffer is freed. A list owns its texts through a pointer array that
 * ends in null.
 */
#include "llib/gen/stringlong.h"

#include <cstring>
#include <new>

namespace {

const uint64_t kLStringMinimumGrowth = 260;
// Sizes beyond this cannot be allocated; refusing them early keeps the size arithmetic from wrapping.
const uint64_t kLStringMaximumSize = uint64_t(1) << 60;

template <class T>
uint64_t LStringLength(const T* text)
{
    const T* p = text;
    while (*p) ++p;
    return uint64_t(p - text);
}

template <class T>
T* LStringAllocate(uint64_t n)
{
    // n counts elements, not bytes, and has to include the terminator.
    if (n > kLStringMaximumSize) throw std::bad_alloc();
    return new T[n];
}

}  // namespace

// --- LStringLongTemplate ---

template <class T>
LStringLongTemplate<T>::LStringLongTemplate(const T* text)
{
    *this = text;
}

template <class T>
LStringLongTemplate<T>::LStringLongTemplate(const LStringLongTemplate& other)
{
    // Copies by length, so 0 characters inside the text survive. The copy gets just length + 1
    // elements, not the other's spare capacity.
    if (!other.buffer) return;
    buffer = LStringAllocate<T>(other.length + 1);
    std::memcpy(buffer, other.buffer, other.length * sizeof(T));
    buffer[other.length] = 0;
    length = other.length;
    capacity = other.length + 1;
}

template <class T>
LStringLongTemplate<T>::LStringLongTemplate(LStringLongTemplate&& other) noexcept
    : buffer(other.buffer), length(other.length), capacity(other.capacity)
{
    other.buffer = nullptr;
    other.length = 0;
    other.capacity = 0;
}

template <class T>
LStringLongTemplate<T>::~LStringLongTemplate()
{
    delete[] buffer;
}

template <class T>
LStringLongTemplate<T>& LStringLongTemplate<T>::operator=(const T* text)
{
    if (!text || !*text) {
        Clear();
        return *this;
    }
    const uint64_t n = LStringLength(text);
    T* fresh = LStringAllocate<T>(n + 1);
    std::memcpy(fresh, text, (n + 1) * sizeof(T));
    delete[] buffer;  // last, so text may point into it
    buffer = fresh;
    length = n;
    capacity = n + 1;
    return *this;
}

template <class T>
LStringLongTemplate<T>& LStringLongTemplate<T>::operator=(const LStringLongTemplate& other)
{
    if (this == &other) return *this;
    if (!other.buffer) {
        Clear();
        return *this;
    }
    // Allocated before the old buffer goes: if this throws, the string keeps its text.
    T* fresh = LStringAllocate<T>(other.length + 1);
    std::memcpy(fresh, other.buffer, other.length * sizeof(T));
    fresh[other.length] = 0;
    delete[] buffer;
    buffer = fresh;
    length = other.length;
    capacity = other.length + 1;
    return *this;
}

template <class T>
LStringLongTemplate<T>& LStringLongTemplate<T>::operator=(LStringLongTemplate&& other) noexcept
{
    if (this == &other) return *this;
    // The old text is freed and other is left empty but usable.
    delete[] buffer;
    buffer = other.buffer;
    length = other.length;
    capacity = other.capacity;
    other.buffer = nullptr;
    other.length = 0;
    other.capacity = 0;
    return *this;
}

template <class T>
bool LStringLongTemplate<T>::GrowToSize(uint64_t n)
{
    // n includes the terminator and must exceed length. It never shrinks, and failure comes as an
    // exception, so the result is true in each case.
    if (capacity >= n) return true;
    T* fresh = LStringAllocate<T>(n);
    if (buffer) std::memcpy(fresh, buffer, length * sizeof(T));
    fresh[length] = 0;
    delete[] buffer;
    buffer = fresh;
    capacity = n;
    return true;
}

template <class T>
uint64_t LStringLongTemplate<T>::Append(const T* text, uint64_t n)
{
    // Returns the new length. n counts characters without a terminator, and text need not have
    // one.
    if (!text || n == 0) return length;
    if (n > kLStringMaximumSize) throw std::bad_alloc();
    const uint64_t needed = length + n + 1;
    if (needed > capacity) {
        // The text may lie inside this string's own buffer, which growing frees.
        const bool inside = buffer && text >= buffer && text < buffer + capacity;
        const uint64_t offset = inside ? uint64_t(text - buffer) : 0;
        // Adding the old capacity makes repeated appends cheap: 10 characters onto length 300 and
        // capacity 301 need 311 and get 612. A first short text gets 260.
        GrowToSize(capacity + needed > kLStringMinimumGrowth ? capacity + needed : kLStringMinimumGrowth);
        if (inside) text = buffer + offset;
    }
    // A text inside this buffer may reach up to the place written to, which memcpy does not allow.
    std::memmove(buffer + length, text, n * sizeof(T));
    length += n;
    buffer[length] = 0;
    return length;
}

template <class T>
uint64_t LStringLongTemplate<T>::Append(const T* text)
{
    if (!text) return length;
    return Append(text, LStringLength(text));
}

template <class T>
uint64_t LStringLongTemplate<T>::Append(const LStringLongTemplate& other)
{
    if (other.length == 0) return length;
    return Append(other.buffer, other.length);
}

template <class T>
uint64_t LStringLongTemplate<T>::Append(T c)
{
    return Append(&c, 1);
}

template <class T>
void LStringLongTemplate<T>::AssignSubStringInternal(const T* text, uint64_t textLength, uint64_t position,
                                                     uint64_t count)
{
    // A start at or behind the end gives an empty string, and this test also keeps the subtraction
    // below from wrapping.
    if (!text || position >= textLength || count == 0) {
        Clear();
        return;
    }
    uint64_t n = textLength - position;
    // "hello" from position 3 with count 10 has 2 characters left, so it gives "lo".
    if (count < n) n = count;
    T* fresh = LStringAllocate<T>(n + 1);
    std::memcpy(fresh, text + position, n * sizeof(T));
    fresh[n] = 0;
    delete[] buffer;  // last, so text may point into it
    buffer = fresh;
    length = n;
    capacity = n + 1;
}

template <class T>
void LStringLongTemplate<T>::Clear()
{
    delete[] buffer;
    buffer = nullptr;
    length = 0;
    capacity = 0;
}

// For use after the buffer was written directly. It looks for the first 0, so the buffer must hold
// one.
template <class T>
void LStringLongTemplate<T>::UpdateLength()
{
    length = buffer ? LStringLength(buffer) : 0;
}

// The result is never null; a string without a buffer hands out a shared empty text.
template <class T>
const T* LStringLongTemplate<T>::GetBuffer() const
{
    static const T kEmpty[1] = {0};
    return buffer ? buffer : kEmpty;
}

template <>
uint64_t LStringLongTemplate<char>::sprintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    length = 0;  // the text stays: an argument may be this string's own text
    {
        // The writer makes sure of a buffer of at least 260 characters, so the terminator below
        // has a place even when nothing is formatted.
        LStringLongTemplateWriter<char> writer(*this);
        tplprintf(writer, format, arguments);
        buffer[length] = 0;
    }
    va_end(arguments);
    return length;
}

template <>
uint64_t LStringLongTemplate<char>::tsprintfappend(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    {
        // The length is not reset here, so the formatted text goes behind the existing one.
        LStringLongTemplateAppender<char> appender(*this);
        tplprintf(appender, format, arguments);
    }
    va_end(arguments);
    return length;
}

template class LStringLongTemplate<char>;
template class LStringLongTemplate<unsigned short>;

// --- Writers ---

template <class T>
LStringLongTemplateWriter<T>::LStringLongTemplateWriter(LStringLongTemplate<T>& string_) : string(string_)
{
    const uint64_t n = string.length + 1 > kLStringMinimumGrowth ? string.length + 1 : kLStringMinimumGrowth;
    if (string.capacity < n) Reallocate(n);
}

template <class T>
void LStringLongTemplateWriter<T>::Reallocate(uint64_t n)
{
    // Only string.length characters are carried over. The first buffer replaced is kept in
    // retired, because the format's arguments may still point into it; later ones were made by
    // this writer, so they are freed at once.
    T* fresh = LStringAllocate<T>(n);
    if (string.buffer) std::memcpy(fresh, string.buffer, string.length * sizeof(T));
    fresh[string.length] = 0;
    if (!retired)
        retired = string.buffer;
    else
        delete[] string.buffer;
    string.buffer = fresh;
    string.capacity = n;
}

template class LStringLongTemplateWriter<char>;
template class LStringLongTemplateWriter<unsigned short>;
template class LStringLongTemplateAppender<char>;
template class LStringLongTemplateAppender<unsigned short>;

// The text is not cleared before formatting: an argument may be this string's own text.
uint64_t sprintf(LStringLongTemplate<char>& string, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    string.length = 0;
    {
        LStringLongTemplateWriter<char> writer(string);
        tplprintf(writer, format, arguments);
        string.buffer[string.length] = 0;
    }
    va_end(arguments);
    return string.length;
}

uint64_t tsprintfappend(LStringLongTemplate<char>& string, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    {
        LStringLongTemplateAppender<char> appender(string);
        tplprintf(appender, format, arguments);
    }
    va_end(arguments);
    return string.length;
}

// --- LStringListTemplate ---

template <class T>
LStringListTemplate<T>::LStringListTemplate() : items(new T*[256]), count(0), capacity(255)
{
    // One slot more than capacity is allocated, so the closing null has a place even in a full
    // list.
    items[0] = nullptr;
}

template <class T>
LStringListTemplate<T>::~LStringListTemplate()
{
    for (uint64_t i = 0; i < count; ++i) delete[] items[i];
    delete[] items;
}

template <class T>
T* LStringListTemplate<T>::Add(uint64_t n)
{
    // A full list of 255 moves to 255 * 8 + 8 = 2048 slots with capacity 2047. Only the pointers
    // move, so texts handed out earlier stay valid.
    if (count == capacity) {
        if (count > kLStringMaximumSize / 8) throw std::bad_alloc();
        T** fresh = new T*[count * 8 + 8];
        std::memcpy(fresh, items, count * sizeof(T*));
        delete[] items;
        items = fresh;
        capacity = count * 8 + 7;
    }
    // n includes the terminator, and 0 is raised to 1 so that the empty text fits. Only the first
    // character is set; the caller fills in the rest. The list keeps ownership.
    T* text = LStringAllocate<T>(n ? n : 1);
    text[0] = 0;
    items[count++] = text;
    items[count] = nullptr;
    return text;
}

template <class T>
T* LStringListTemplate<T>::Add(const T* text)
{
    // A null text is added as an empty one, so positions in the list still match the calls.
    if (!text) return Add(uint64_t(1));
    const uint64_t n = LStringLength(text) + 1;
    T* copy = Add(n);
    std::memcpy(copy, text, n * sizeof(T));
    return copy;
}

template <class T>
int LStringListTemplate<T>::Find(const T* text) const
{
    // Finds the first exact match, case included, or gives -1.
    if (!text) return -1;
    for (uint64_t i = 0; i < count; ++i) {
        const T* a = items[i];
        const T* b = text;
        while (*a && *a == *b) ++a, ++b;
        // The loop stops at a difference or at the end of both. "ab" against "abc" stops at 0 and
        // 'c', so a mere prefix does not match.
        if (*a == *b) return int(i);
    }
    return -1;
}

// Frees the texts but keeps the pointer array for reuse.
template <class T>
void LStringListTemplate<T>::Clear()
{
    for (uint64_t i = 0; i < count; ++i) delete[] items[i];
    count = 0;
    items[0] = nullptr;
}

// Moves the texts instead of copying them: this list frees its own, takes the source's array and
// gives its old one in return. The source ends up empty but usable, and pointers to its texts now
// belong to this list.
template <class T>
void LStringListTemplate<T>::Assign(LStringListTemplate& source)
{
    if (this == &source) return;
    Clear();
    T** oldItems = items;
    const uint64_t oldCapacity = capacity;
    items = source.items;
    count = source.count;
    capacity = source.capacity;
    source.items = oldItems;
    source.count = 0;
    source.capacity = oldCapacity;
    source.items[0] = nullptr;
}

template class LStringListTemplate<char>;
