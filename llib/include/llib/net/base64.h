// Base64 with the RFC 4648 alphabet and MIME's 76-character lines.
#pragma once

#include <cstdint>
#include <type_traits>

#include "llib/gen/stringlong.h"

template <class T>
class LSizedArray;

enum : unsigned {
    kLBase64NoPadding = 1,     // no "=" after a partial last group
    kLBase64NoLineBreaks = 2,  // one line, no CR LF
};

// Size to reserve for the encoded text of length bytes, terminator excluded.
uint64_t Base64EncodeGetRequiredLength(uint64_t length, unsigned flags);

// Encodes length bytes through writer. Without kLBase64NoLineBreaks every full line of 76
// characters is followed by CR LF.
template <class T>
struct LBase64IsString : std::false_type {};
template <class T>
struct LBase64IsString<LStringLongTemplate<T>> : std::true_type {};

template <class T, class Writer, class = std::enable_if_t<!LBase64IsString<Writer>::value>>
void LBase64Encode(const unsigned char* data, uint64_t length, Writer& writer, unsigned flags);

// Encodes into string, replacing its contents.
template <class T>
void LBase64Encode(const unsigned char* data, uint64_t length, LStringLongTemplate<T>& string, unsigned flags);

// The 6-bit value of an alphabet character, -1 for any other.
int DecodeBase64Char(int c);

// Decodes up to length characters (or a NUL) into bytes; characters outside the alphabet are
// skipped; a last group of two or three characters gives one or two bytes, a lone character
// none. bytes.size is the number of bytes decoded. False (and size 0) when the buffer could not
// be allocated.
template <class T>
bool LBase64Decode(const T* text, uint64_t length, LSizedArray<unsigned char>& bytes);
