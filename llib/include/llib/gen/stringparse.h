// Small parsers over NUL-terminated text: cursor parser, comma-separated lists, placeholders.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"

// A cursor into a text it does not own.
template <class T>
class LStringParserTemplate {
public:
    const T* cursor;  // not owned

    explicit LStringParserTemplate(const T* text) : cursor(text ? text : kEmpty) {}

    // Moves past the next occurrence of pattern and returns true; else moves to the end.
    bool SkipToStringAndSkip(const T* pattern);
    // Copies the text up to the next occurrence of pattern (at most 259 characters) into a
    // 260-character destination and moves past the pattern; when absent, copies the rest (cut)
    // and moves to the end. Returns whether the pattern was found.
    bool GetToStringAndSkip(const T* pattern, T* destination);
    // Moves to the first character that is one of characters, or to the end.
    void SkipToCharacter(const T* characters);

    bool IsAtEnd() const { return *cursor == 0; }

private:
    static constexpr T kEmpty[1] = {0};
};

extern template class LStringParserTemplate<char>;

// Items of a comma-separated list; an item may be quoted, with "" standing for one quote.
//   for (LCommaSeparatedListIteratorTemplate<char> it(text); !it.end; it.Next()) use(it.item);
template <class T>
class LCommaSeparatedListIteratorTemplate {
public:
    const T* cursor;  // not owned
    LStringLongTemplate<T> item;
    bool end;

    // Skips leading blanks and reads the first item.
    explicit LCommaSeparatedListIteratorTemplate(const T* text);
    // Reads the following item; at the end of the text the item is "" and end is set.
    void Next();

    const T* GetItem() const { return item.GetBuffer(); }
    bool IsAtEnd() const { return end; }
};

extern template class LCommaSeparatedListIteratorTemplate<char>;

// Each returns the number of source characters consumed; the delimiter is not consumed.
uint64_t LParseGetToCharacter(const char* text, char character, LStringLongTemplate<char>& string);
// At most 259 characters are stored into a 260-character destination.
uint64_t LParseGetToCharacters(const char* text, const char* characters, char* destination);
// The text up to the first byte <= 32 (at most 259 stored), then the blanks after it (counted).
uint64_t LParseGetToWhiteSpaceAndSkipIt(const char* text, char* destination);
// The text up to NUL, LF or CR.
uint64_t LParseGetToEndOfLine(const char* text, LStringLongTemplate<char>& string);

// An optional "-", digits, and at most one decimal separator (the locale's, "." when it gives
// none). "" is false; "-" alone is true.
bool LParseIsDecimalNumber(const char* text);

// Copies a template text to a writer, stopping at each %name% placeholder so that the caller can
// put its value through writer; "%%" puts one "%".
//   LArgumentStringExpanderTemplate<LFixedLengthStringWriterTemplate<char>> e(out, 259, "Doc %n%.txt");
//   while (e.ProcessToNextArgument()) tplstrcpy(e.writer, ValueOf(e.name));
template <class Writer>
class LArgumentStringExpanderTemplate {
public:
    Writer writer;
    const char* cursor;  // not owned
    char name[260];

    LArgumentStringExpanderTemplate(char* output, uint64_t limit, const char* templateText)
        : writer(output, limit), cursor(templateText ? templateText : "")
    {
        name[0] = 0;
    }

    // Puts template text up to the next placeholder and returns true with its name; at the end
    // of the template terminates the output and returns false.
    bool ProcessToNextArgument()
    {
        name[0] = 0;
        while (*cursor) {
            if (*cursor != '%') {
                writer.Put(*cursor++);
                continue;
            }
            const char* start = cursor + 1;
            const char* close = start;
            while (*close && *close != '%') ++close;
            if (!*close) {  // no closing "%": the "%" is text
                writer.Put('%');
                cursor = start;
                continue;
            }
            if (close == start) {  // "%%"
                writer.Put('%');
                cursor = close + 1;
                continue;
            }
            uint64_t n = uint64_t(close - start);
            if (n > 259) n = 259;
            for (uint64_t i = 0; i < n; ++i) name[i] = start[i];
            name[n] = 0;
            cursor = close + 1;
            return true;
        }
        writer.Terminate();
        return false;
    }
};
