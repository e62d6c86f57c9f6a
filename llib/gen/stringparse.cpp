/*
 * Cuts pieces out of zero-terminated text: up to a pattern, a set of characters, white space or a
 * line end, or item by item from a comma-separated list. The parser and the list iterator each
 * read through a cursor into the caller's text, which they do not copy, so that text must stay in
 * place while they are used. The LParseGet functions keep no state and return the distance
 * covered, which lets the caller advance its own pointer. Pieces go either into a long string or
 * into a plain array of 260 characters.
 */
#include "llib/gen/stringparse.h"

#include <clocale>
#include <cstring>

namespace {

// Position of the first occurrence of pattern at or after text, null when absent.
template <class T>
const T* LParseFind(const T* text, const T* pattern)
{
    if (!*pattern) return text;
    for (; *text; ++text) {
        const T* a = text;
        const T* b = pattern;
        while (*a && *a == *b) ++a, ++b;
        if (!*b) return text;
    }
    return nullptr;
}

template <class T>
bool LParseIsOneOf(T c, const T* characters)
{
    for (; characters && *characters; ++characters)
        if (*characters == c) return true;
    return false;
}

// Copies n characters of text into a 260-character destination, cut at 259.
template <class T>
void LParseCopyCut(T* destination, const T* text, uint64_t n)
{
    if (n > 259) n = 259;
    for (uint64_t i = 0; i < n; ++i) destination[i] = text[i];
    destination[n] = 0;
}

}  // namespace

// --- LStringParserTemplate ---

template <class T>
bool LStringParserTemplate<T>::SkipToStringAndSkip(const T* pattern)
{
    // A null pattern counts as absent. An empty one is found at once, so the cursor stays put and
    // the result is true.
    const T* found = pattern ? LParseFind(cursor, pattern) : nullptr;
    if (!found) {
        while (*cursor) ++cursor;
        return false;
    }
    cursor = found;
    while (*pattern++) ++cursor;
    return true;
}

template <class T>
bool LStringParserTemplate<T>::GetToStringAndSkip(const T* pattern, T* destination)
{
    const T* found = pattern ? LParseFind(cursor, pattern) : nullptr;
    // Without a match the whole rest becomes the piece and the cursor stops on the terminator;
    // false tells this last piece from one that the pattern ended.
    if (!found) {
        const T* end = cursor;
        while (*end) ++end;
        LParseCopyCut(destination, cursor, uint64_t(end - cursor));
        cursor = end;
        return false;
    }
    LParseCopyCut(destination, cursor, uint64_t(found - cursor));
    cursor = found;
    while (*pattern++) ++cursor;
    return true;
}

template <class T>
void LStringParserTemplate<T>::SkipToCharacter(const T* characters)
{
    while (*cursor && !LParseIsOneOf(*cursor, characters)) ++cursor;
}

// The template bodies are in this source file, so other files can link only the character types
// instantiated here.
template class LStringParserTemplate<char>;

// --- LCommaSeparatedListIteratorTemplate ---

template <class T>
LCommaSeparatedListIteratorTemplate<T>::LCommaSeparatedListIteratorTemplate(const T* text)
    : cursor(text), end(false)
{
    static const T kEmpty[1] = {0};
    if (!cursor) cursor = kEmpty;
    while (*cursor && unsigned(*cursor) <= 32) ++cursor;
    // Loads the first item, so item and end can be read before the caller's first Next.
    Next();
}

template <class T>
void LCommaSeparatedListIteratorTemplate<T>::Next()
{
    item.Clear();
    if (!*cursor) {
        // Set only by the call that finds nothing left, so the last item is still delivered.
        // "a,,b" gives an empty item in the middle, while "a," gives just one item.
        end = true;
        return;
    }
    if (*cursor == '"') {
        ++cursor;
        for (;;) {
            const T* start = cursor;
            while (*cursor && *cursor != '"') ++cursor;
            item.Append(start, uint64_t(cursor - start));
            // The closing quote is missing: the rest of the text is the item.
            if (!*cursor) break;
            ++cursor;  // the closing quote
            if (*cursor != '"') break;
            item.Append(T('"'));  // "" stands for one quote
            ++cursor;
        }
        while (*cursor && *cursor != ',') ++cursor;
        // Whatever stood between the closing quote and this comma has been skipped: "a"b,c gives a
        // and then c.
        if (*cursor) ++cursor;
    } else {
        const T* start = cursor;
        while (*cursor && *cursor != ',') ++cursor;
        const T* last = cursor;
        while (last > start && unsigned(last[-1]) < '!') --last;
        item.Append(start, uint64_t(last - start));
        if (*cursor) ++cursor;
    }
    while (*cursor && unsigned(*cursor) <= 32) ++cursor;
}

template class LCommaSeparatedListIteratorTemplate<char>;

// --- Free helpers ---

uint64_t LParseGetToCharacter(const char* text, char character, LStringLongTemplate<char>& string)
{
    string.Clear();
    if (!text) return 0;
    const char* p = text;
    while (*p && *p != character) ++p;
    string.Append(text, uint64_t(p - text));
    return uint64_t(p - text);
}

uint64_t LParseGetToCharacters(const char* text, const char* characters, char* destination)
{
    if (!text) text = "";
    const char* p = text;
    while (*p && !LParseIsOneOf(*p, characters)) ++p;
    // Only the copy is cut at 259 characters; the returned count covers the whole piece.
    LParseCopyCut(destination, text, uint64_t(p - text));
    return uint64_t(p - text);
}

uint64_t LParseGetToWhiteSpaceAndSkipIt(const char* text, char* destination)
{
    if (!text) text = "";
    const char* p = text;
    while ((unsigned char)*p > 32) ++p;
    LParseCopyCut(destination, text, uint64_t(p - text));
    while (*p && (unsigned char)*p <= 32) ++p;
    // Counts the skipped white space too, so text plus this result is the start of the next word.
    return uint64_t(p - text);
}

uint64_t LParseGetToEndOfLine(const char* text, LStringLongTemplate<char>& string)
{
    string.Clear();
    if (!text) return 0;
    const char* p = text;
    while (*p && *p != '\n' && *p != '\r') ++p;
    string.Append(text, uint64_t(p - text));
    return uint64_t(p - text);
}

bool LParseIsDecimalNumber(const char* text)
{
    if (!text || !*text) return false;
    // The separator follows the program's current locale: where that is a comma, "1,5" passes and
    // "1.5" does not.
    char separator = '.';
    const lconv* conventions = std::localeconv();
    if (conventions && conventions->decimal_point && conventions->decimal_point[0])
        separator = conventions->decimal_point[0];
    const char* p = text;
    if (*p == '-') ++p;
    bool seenSeparator = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9') continue;
        if (*p == separator && !seenSeparator) {
            seenSeparator = true;
            continue;
        }
        return false;
    }
    return true;
}
