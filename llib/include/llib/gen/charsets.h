// UTF-8, UTF-32 and 16-bit text: measuring, bounded copies, conversions and case.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"

// Conversion results.
enum : int {
    kLCharsetsOK = 0,        // the whole text was converted
    kLCharsetsFull = 1,      // the destination filled up first
    kLCharsetsMalformed = 2  // an illegal sequence or value was met
};

// Number of characters of a UTF-8 text (lead bytes counted).
uint64_t utf8strlen(const char* text);
// Byte offset of character charIndex, stopping at the end of the text.
uint64_t LCharsetsUTF8CharIndexToByteIndex(const char* text, uint64_t charIndex);
// strlcpy that never leaves a partial multi-byte sequence at the end of a cut copy. Returns the
// source length when it fit, otherwise the number of bytes kept plus one.
uint64_t utf8strlcpy(char* destination, const char* source, uint64_t size);
// The same for a buffer of size bytes that may be null or empty; a null source copies as empty.
void LCopyUTF8Cut(char* destination, uint64_t size, const char* source);

template <class T>
inline uint64_t tstrlen(const T* text)
{
    const T* p = text;
    while (*p) ++p;
    return uint64_t(p - text);
}

// Encodes a code point (at most 10FFFF, no surrogate) as UTF-8 into out; returns the byte count (1 to 4).
unsigned LCharsetsEncode(uint32_t c, unsigned char* out);

// Strict UTF-8 to code points; capacity counts code points including the terminator. Stops at the
// first illegal sequence (result 2) or when full (result 1); the output is always terminated
// (when capacity > 0).
int LCopyUTF32FromUTF8Native(wchar_t* destination, const char* source, uint64_t capacity);
// Code points to UTF-8; destination holds 4 bytes per code point plus 1. Values above 10FFFF and
// surrogates become U+FFFD and make the result 2.
int LCopyUTF8FromUTF32Native(char* destination, const wchar_t* source);

// 16-bit text to UTF-8: reads up to size - 1 units, keeps at most size - 1 bytes (never a partial
// character), terminated. Surrogate pairs become one 4-byte character; a lone surrogate becomes
// U+FFFD (result 2). Result 1 when the output was cut.
int LCopyUTF8FromUnicode(char* destination, const unsigned short* source16, uint64_t size);
// The same into a 260-character destination.
int LCopyUTF8FromUnicode(char* destination, const unsigned short* source16);
// UTF-8 to 16-bit text, at most size - 1 units and the terminator; characters above U+FFFF
// become surrogate pairs. Results as LCopyUTF32FromUTF8Native.
int LCopyUnicodeFromUTF8(unsigned short* destination16, const char* source, uint64_t size);
int LCopyUnicodeFromUTF8(LStringLongTemplate<unsigned short>& destination, const LStringLongTemplate<char>& source);
int LCopyToUnicode(LStringLongTemplate<unsigned short>& destination, const char* text);
int LCopyFromUnicode(LStringLongTemplate<char>& destination, const unsigned short* source16);

// Text fit for the toolkit (valid UTF-8) from a text of unknown encoding: the text itself when it
// is valid UTF-8, else its first 259 bytes without a trailing partial character, else the text
// read as Mac OS Roman. A null text gives "".
LStringLongTemplate<char> LMacNSStringFromString(const char* text);

// Byte-wise case conversion in place (tolower / toupper); return text.
char* strlwr(char* text);
char* strupr(char* text);
// Lower-cases a UTF-8 text by the current locale's rules, in place; the text never grows (a
// character whose lower case is longer keeps its form).
void LCharsetsLowerCase(char* text);

// First position of needle in haystack ignoring case (toupper); null when absent.
template <class T>
const T* stristrTemplate(const T* haystack, const T* needle);
extern template const char* stristrTemplate<char>(const char*, const char*);
inline const char* tstristr(const char* haystack, const char* needle) { return stristrTemplate(haystack, needle); }
