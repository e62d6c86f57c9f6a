// Number parsing, in-place trimming and replacing, URI and HTML encoding.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"

// Hexadecimal digits from the start of text; stops at the first other character (overflow wraps).
uint32_t atoh(const char* text);

// Skips bytes below "!", one optional sign, then decimal digits. Overflow gives
// 9223372036854775807, or -9223372036854775807 for a negative number.
template <class T>
int64_t ttoi64template(const T* text);
extern template int64_t ttoi64template<char>(const char*);
extern template int64_t ttoi64template<unsigned short>(const unsigned short*);

// In-place editing of NUL-terminated arrays.
void LStringTrim(char* text);            // leading and trailing " "
void LStringTrimWhiteSpace(char* text);  // trailing bytes <= 32, leading bytes 1..32
void LStringTrimFormatting(char* text);  // leading bytes 1..31, trailing bytes < 32
void LStringCondenseWhiteSpace(char* text);
void LStringRemoveChar(char* text, char character);
void LStringReplaceChar(char* text, char from, char to);

// --- URI components ---

// Puts c unchanged when it is a letter, a digit or one of "!-._~", else "%" and two upper-case
// hexadecimal digits.
template <class Writer>
void LURIEncodeToWriterDirect(Writer& writer, char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char b = (unsigned char)c;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '!' || b == '-' ||
        b == '.' || b == '_' || b == '~') {
        writer.Put(c);
        return;
    }
    writer.Put('%');
    writer.Put(kHex[b >> 4]);
    writer.Put(kHex[b & 15]);
}

inline int LURIHexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // not a digit: counts as 0
}

// Decodes until one of stopCharacters (not consumed) or the end; returns the characters consumed.
// "+" is a space, "%xx" one byte (a decoded 0 is dropped); a "%" with fewer than two characters
// after it ends the decoding.
template <class Writer>
uint64_t LURIDecodeToWriterDirect(Writer& writer, const char* text, const char* stopCharacters)
{
    if (!text) return 0;
    const char* p = text;
    while (*p) {
        bool stop = false;
        for (const char* s = stopCharacters; s && *s; ++s)
            if (*s == *p) stop = true;
        if (stop) break;
        if (*p == '+') {
            writer.Put(' ');
            ++p;
        } else if (*p == '%') {
            if (!p[1]) return uint64_t(p + 1 - text);
            if (!p[2]) return uint64_t(p + 2 - text);
            const char b = char(LURIHexValue(p[1]) * 16 + LURIHexValue(p[2]));
            if (b) writer.Put(b);
            p += 3;
        } else {
            writer.Put(*p++);
        }
    }
    return uint64_t(p - text);
}

template <class Writer>
uint64_t LURIDecodeToWriterDirect(Writer& writer, const char* text, char stopCharacter)
{
    const char stops[2] = {stopCharacter, 0};
    return LURIDecodeToWriterDirect(writer, text, stops);
}

template <class Writer>
uint64_t LURIDecodeToWriterDirect(Writer& writer, const char* text)
{
    return LURIDecodeToWriterDirect(writer, text, static_cast<const char*>(nullptr));
}

// --- HTML ---

// Escapes the double quote, "&", "<" and ">".
template <class Writer>
void LHTMLEncodeToWriterSimple(Writer& writer, const char* text)
{
    if (!text) return;
    for (; *text; ++text) {
        switch (*text) {
        case '"': tplstrcpy(writer, "&quot;"); break;
        case '&': tplstrcpy(writer, "&amp;"); break;
        case '<': tplstrcpy(writer, "&lt;"); break;
        case '>': tplstrcpy(writer, "&gt;"); break;
        default: writer.Put(*text); break;
        }
    }
}

// As LHTMLEncodeToWriterSimple, plus "'" and line ends: a run of CR and LF is judged by its first
// character; a second occurrence of it marks a paragraph ("<p>"), each further one adds "<br>",
// and a run without a paragraph mark gives "<br>". So CR LF is one line end.
template <class Writer>
void LHTMLEncodeToWriter(Writer& writer, const char* text)
{
    if (!text) return;
    while (*text) {
        const char c = *text;
        if (c == '\r' || c == '\n') {
            const char first = c;
            int seen = 0;
            bool paragraph = false;
            for (; *text == '\r' || *text == '\n'; ++text) {
                if (*text != first) continue;
                if (++seen == 2)
                    paragraph = true;
                else if (seen > 2)
                    tplstrcpy(writer, "<br>");
            }
            tplstrcpy(writer, paragraph ? "<p>" : "<br>");
            continue;
        }
        switch (c) {
        case '"': tplstrcpy(writer, "&quot;"); break;
        case '&': tplstrcpy(writer, "&amp;"); break;
        case '<': tplstrcpy(writer, "&lt;"); break;
        case '>': tplstrcpy(writer, "&gt;"); break;
        case '\'': tplstrcpy(writer, "&#39;"); break;
        default: writer.Put(c); break;
        }
        ++text;
    }
}
