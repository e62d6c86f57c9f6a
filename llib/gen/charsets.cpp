/*
 * Converts text between UTF-8, UTF-16 and wchar_t, and counts, cuts and changes the case of UTF-8
 * text. Conversion, validation and lower-casing go through a strict decoder that rejects
 * ill-formed sequences, while counting and indexing step by the lead byte alone and so accept any
 * bytes. The converters with a capacity always leave room for the terminator, write nothing when
 * the capacity is 0, and report a full buffer or malformed input through their result. The string
 * overloads size their destination first, call these converters and then bring the length up to
 * date.
 */
#include "llib/gen/charsets.h"

#include <cctype>
#include <cstring>
#include <cwctype>
#include <string>

// --- Decoding and encoding one character ---

namespace {

// Length of a sequence judged by its lead byte alone.
unsigned LCharsetsSequenceLength(unsigned char lead)
{
    // ASCII and stray continuation bytes both count as one byte, so a walk over damaged text still
    // moves forward.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

// Steps over one character, never past the terminator.
const unsigned char* LCharsetsStep(const unsigned char* p)
{
    const unsigned n = LCharsetsSequenceLength(*p);
    // This step is unconditional, so callers must test for the terminator first. The loop below
    // stops early on a cut sequence: E2 82 followed by the terminator is passed in two steps,
    // although E2 announces three bytes.
    ++p;
    for (unsigned i = 1; i < n && *p; ++i) ++p;
    return p;
}

// Decodes one well-formed character at p (which is not at the terminator). Returns its byte
// length, or 0 for an ill-formed sequence (overlong forms, surrogates, values above 10FFFF, a
// sequence cut short).
unsigned LCharsetsDecode(const unsigned char* p, uint32_t& codePoint)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    unsigned n;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    // 80 to BF are continuation bytes, and C0 and C1 could only begin overlong forms of ASCII.
    if (b0 < 0xC2) return 0;
    if (b0 < 0xE0) {
        n = 2;
        codePoint = b0 & 0x1F;
    } else if (b0 < 0xF0) {
        n = 3;
        codePoint = b0 & 0x0F;
        // The narrowed second byte shuts out whole ranges: after E0 it keeps values below 800 out,
        // after ED the surrogates from D800 on, after F0 values below 10000, and after F4 those
        // above 10FFFF.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 < 0xF5) {
        n = 4;
        codePoint = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (unsigned i = 1; i < n; ++i) {
        const unsigned char b = p[i];  // a terminator fails the range test, so nothing past it is read
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 2 to 82 and then
        // to 20AC, the euro sign.
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    return n;
}

}  // namespace

// Writes one to four bytes without a terminator and returns their count; out must have room for
// them. The value is not checked, so callers replace surrogates and values above 10FFFF
// beforehand. U+20AC becomes E2 82 AC.
unsigned LCharsetsEncode(uint32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = (unsigned char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (unsigned char)(0xC0 | (c >> 6));
        out[1] = (unsigned char)(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = (unsigned char)(0xE0 | (c >> 12));
        out[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (unsigned char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (unsigned char)(0xF0 | (c >> 18));
    out[1] = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
    out[2] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
    out[3] = (unsigned char)(0x80 | (c & 0x3F));
    return 4;
}

namespace {

bool LCharsetsIsSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Empty text is valid. The decoder never accepts a sequence that runs into the terminator, so the
// walk cannot jump over it.
bool LCharsetsIsValidUTF8(const unsigned char* p)
{
    uint32_t c;
    while (*p) {
        const unsigned n = LCharsetsDecode(p, c);
        if (!n) return false;
        p += n;
    }
    return true;
}

}  // namespace

// --- Measuring and copying ---

uint64_t utf8strlen(const char* text)
{
    if (!text) return 0;
    uint64_t n = 0;
    // Ill-formed text gets a count as well, because steps depend on lead bytes only.
    for (const unsigned char* p = (const unsigned char*)text; *p; p = LCharsetsStep(p)) ++n;
    return n;
}

// An index past the end gives the byte length of the text. With a two-byte character followed by a
// three-byte one, index 1 gives 2, index 2 gives 5, and so does index 9.
uint64_t LCharsetsUTF8CharIndexToByteIndex(const char* text, uint64_t charIndex)
{
    if (!text) return 0;
    const unsigned char* start = (const unsigned char*)text;
    const unsigned char* p = start;
    for (uint64_t i = 0; i < charIndex && *p; ++i) p = LCharsetsStep(p);
    return uint64_t(p - start);
}

// Takes a null source as empty text, which utf8strlcpy itself does not, and does nothing without a
// destination or room.
void LCopyUTF8Cut(char* destination, uint64_t size, const char* source)
{
    if (destination && size) utf8strlcpy(destination, source ? source : "", size);
}

// Copies as much as fits without splitting a character. The result is the source length when
// everything fitted or size is 0; after a cut it is the number of bytes written, terminator
// included. The source must not be null.
uint64_t utf8strlcpy(char* destination, const char* source, uint64_t size)
{
    const uint64_t sourceLength = std::strlen(source);
    if (size == 0) return sourceLength;
    if (sourceLength < size) {
        std::memcpy(destination, source, sourceLength + 1);
        return sourceLength;
    }
    uint64_t kept = size - 1;
    std::memcpy(destination, source, kept);
    // Find the lead byte of the last character kept; drop it when its sequence is incomplete.
    uint64_t lead = kept;
    unsigned continuation = 0;
    // Walks back over continuation bytes to the byte that begins the last character, looking at no
    // more than six bytes.
    while (lead > 0 && continuation < 6) {
        const unsigned char b = (unsigned char)destination[lead - 1];
        --lead;
        if (b < 0x80 || b >= 0xC0) break;
        ++continuation;
    }
    if (kept > 0) {
        const unsigned char b = (unsigned char)destination[lead];
        // With size 4 and the bytes 61 E2 82 AC, three bytes are copied and the lead is found at
        // 1. It needs three bytes but only two were kept, so the text is cut back to 61. With size
        // 5 the whole text fits.
        if (b >= 0xC0 && LCharsetsSequenceLength(b) > kept - lead) kept = lead;
    }
    destination[kept] = 0;
    return kept + 1;
}

// --- Conversions ---

int LCopyUTF32FromUTF8Native(wchar_t* destination, const char* source, uint64_t capacity)
{
    if (capacity == 0) return kLCharsetsFull;
    uint64_t n = 0;
    const unsigned char* p = (const unsigned char*)(source ? source : "");
    int result = kLCharsetsOK;
    while (*p) {
        // Tested before decoding, so a full buffer is reported even when the next sequence is
        // malformed. The one element held back is for the terminator.
        if (n + 1 >= capacity) {
            result = kLCharsetsFull;
            break;
        }
        uint32_t c;
        const unsigned length = LCharsetsDecode(p, c);
        if (!length) {
            result = kLCharsetsMalformed;
            break;
        }
        // One element per character, which needs a wchar_t wide enough for 10FFFF.
        destination[n++] = wchar_t(c);
        p += length;
    }
    destination[n] = 0;
    return result;
}

// There is no capacity: the destination must hold four bytes per source character and the
// terminator. An invalid value becomes U+FFFD and the conversion goes on, but the result stays
// malformed. A null source gives empty text.
int LCopyUTF8FromUTF32Native(char* destination, const wchar_t* source)
{
    int result = kLCharsetsOK;
    unsigned char* out = (unsigned char*)destination;
    if (source) {
        for (; *source; ++source) {
            // As an unsigned value, a negative wchar_t is far above 10FFFF and is caught by the
            // same test.
            uint32_t c = uint32_t(*source);
            if (c > 0x10FFFF || LCharsetsIsSurrogate(c)) {
                c = 0xFFFD;
                result = kLCharsetsMalformed;
            }
            out += LCharsetsEncode(c, out);
        }
    }
    *out = 0;
    return result;
}

// Unlike the opposite direction, which stops at the first bad sequence, this one replaces a lone
// surrogate and goes on. A null source gives empty text.
int LCopyUTF8FromUnicode(char* destination, const unsigned short* source16, uint64_t size)
{
    if (size == 0) return kLCharsetsFull;
    // Every unit produces at least one byte, and a pair produces four, so the limit on units never
    // cuts text whose bytes would fit.
    const uint64_t limit = size - 1;  // both units read and bytes kept
    uint64_t units = 0, bytes = 0;
    int result = kLCharsetsOK;
    const unsigned short* p = source16;
    while (p && p[units]) {
        if (units >= limit) {
            result = kLCharsetsFull;
            break;
        }
        uint32_t c = p[units];
        unsigned used = 1;
        // Reading the next unit is within the text, since the current one is not the terminator.
        // At the end of the text the next unit is 0 and fails the range test.
        if (c >= 0xD800 && c <= 0xDBFF && p[units + 1] >= 0xDC00 && p[units + 1] <= 0xDFFF) {
            if (units + 2 > limit) {
                result = kLCharsetsFull;
                break;
            }
            // For D83D DE00 the halves give F400 and 200, and with 10000 added the result is
            // 1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[units + 1] - 0xDC00);
            used = 2;
        } else if (LCharsetsIsSurrogate(c)) {
            c = 0xFFFD;  // a lone half of a pair
            result = kLCharsetsMalformed;
        }
        // Encoded aside first, so that a character is copied whole or not at all.
        unsigned char encoded[4];
        const unsigned n = LCharsetsEncode(c, encoded);
        if (bytes + n > limit) {
            result = kLCharsetsFull;
            break;
        }
        std::memcpy(destination + bytes, encoded, n);
        bytes += n;
        units += used;
    }
    destination[bytes] = 0;
    return result;
}

// The destination must have room for 260 bytes.
int LCopyUTF8FromUnicode(char* destination, const unsigned short* source16)
{
    return LCopyUTF8FromUnicode(destination, source16, 260);
}

// Stops at the first ill-formed sequence and keeps what was converted before it, terminated. The
// size is in 16-bit units, not bytes.
int LCopyUnicodeFromUTF8(unsigned short* destination16, const char* source, uint64_t size)
{
    if (size == 0) return kLCharsetsFull;
    const uint64_t limit = size - 1;
    uint64_t n = 0;
    const unsigned char* p = (const unsigned char*)(source ? source : "");
    int result = kLCharsetsOK;
    while (*p) {
        uint32_t c;
        const unsigned length = LCharsetsDecode(p, c);
        if (!length) {
            result = kLCharsetsMalformed;
            break;
        }
        // Characters above FFFF need a surrogate pair; asking for both units at once keeps a full
        // buffer from ending in half a pair.
        const uint64_t units = c > 0xFFFF ? 2 : 1;
        if (n + units > limit) {
            result = kLCharsetsFull;
            break;
        }
        if (units == 2) {
            // The reverse of the joining above: 1F600 less 10000 is F600, whose upper bits give 3D
            // and lower ten bits 200, hence D83D DE00.
            c -= 0x10000;
            destination16[n++] = (unsigned short)(0xD800 + (c >> 10));
            destination16[n++] = (unsigned short)(0xDC00 + (c & 0x3FF));
        } else {
            destination16[n++] = (unsigned short)c;
        }
        p += length;
    }
    destination16[n] = 0;
    return result;
}

int LCopyUnicodeFromUTF8(LStringLongTemplate<unsigned short>& destination, const LStringLongTemplate<char>& source)
{
    return LCopyToUnicode(destination, source.GetBuffer());
}

int LCopyToUnicode(LStringLongTemplate<unsigned short>& destination, const char* text)
{
    if (!text) text = "";
    // One unit per byte is always enough, pairs included (a 4-byte character needs two units).
    destination.GrowToSize(std::strlen(text) + 1);
    const int result = LCopyUnicodeFromUTF8(destination.buffer, text, destination.capacity);
    // The converter wrote straight into the buffer, so the length has to be taken from the text
    // again.
    destination.UpdateLength();
    return result;
}

int LCopyFromUnicode(LStringLongTemplate<char>& destination, const unsigned short* source16)
{
    // The old text is dropped before the buffer is sized, so a null source leaves an empty string.
    destination.length = 0;
    if (destination.buffer) destination.buffer[0] = 0;
    const uint64_t units = source16 ? tstrlen(source16) : 0;
    // A unit needs at most three bytes, and a pair four for its two units, so this size is always
    // enough.
    destination.GrowToSize(units * 6 + 1);
    const int result = LCopyUTF8FromUnicode(destination.buffer, source16, destination.capacity);
    destination.UpdateLength();
    return result;
}

// --- Text for the toolkit ---

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF.
const uint16_t kLCharsetsMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

}  // namespace

// Makes UTF-8 from text of uncertain encoding in three attempts: as it stands, then without a
// damaged end, then byte by byte as Mac OS Roman. Null gives an empty string.
LStringLongTemplate<char> LMacNSStringFromString(const char* text)
{
    LStringLongTemplate<char> result;
    if (!text) return result;
    const unsigned char* bytes = (const unsigned char*)text;
    if (LCharsetsIsValidUTF8(bytes)) {
        result = text;
        return result;
    }
    // A text cut at a fixed size may end inside a character: try it without its last high bytes.
    char cut[260];
    // At most 259 bytes are examined, which leaves room for the terminator. For 61 62 E2 82 the
    // two high bytes at the end are dropped and 61 62 remains.
    size_t n = std::strlen(text);
    if (n > 259) n = 259;
    std::memcpy(cut, text, n);
    while (n > 0 && (unsigned char)cut[n - 1] >= 0x80) --n;
    cut[n] = 0;
    if (LCharsetsIsValidUTF8((const unsigned char*)cut)) {
        result = cut;
        return result;
    }
    // Every byte has a meaning in Mac OS Roman, so this always succeeds.
    result.GrowToSize(std::strlen(text) * 3 + 1);
    // Every table entry is below 10000 and so takes at most three bytes, which is what the size
    // above allows for.
    LStringLongTemplateAppender<char> out(result);
    for (; *bytes; ++bytes) {
        unsigned char encoded[4];
        // ASCII bytes stand for themselves; the 128 entries cover the rest, 80 at index 0 and FF
        // at index 127.
        const uint32_t c = *bytes < 0x80 ? *bytes : kLCharsetsMacRoman[*bytes - 0x80];
        const unsigned k = LCharsetsEncode(c, encoded);
        for (unsigned i = 0; i < k; ++i) out.Put(char(encoded[i]));
    }
    return result;
}

// --- Case ---

char* strlwr(char* text)
{
    if (!text) return text;
    // The cast is needed because tolower is defined only for unsigned char values and EOF, and a
    // plain char may be negative. Bytes are changed one at a time, so this does not treat a
    // multi-byte character as a unit.
    for (char* p = text; *p; ++p) *p = char(std::tolower((unsigned char)*p));
    return text;
}

char* strupr(char* text)
{
    if (!text) return text;
    for (char* p = text; *p; ++p) *p = char(std::toupper((unsigned char)*p));
    return text;
}

// Which letters beyond ASCII change depends on the C locale, through towlower.
void LCharsetsLowerCase(char* text)
{
    if (!text) return;
    // Lowering is done in place and never lengthens the text: a character whose lower case
    // needs more bytes (U+023A and a few others) keeps its form. Bytes that are not UTF-8 stay.
    std::string lowered;
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        uint32_t c;
        const unsigned n = LCharsetsDecode(p, c);
        if (!n) {
            // Keeps a single bad byte and tries again at the next one, so the text after it is
            // still lowered.
            lowered.push_back(char(*p++));
            continue;
        }
        uint32_t l = uint32_t(std::towlower(wint_t(c)));
        if (l > 0x10FFFF || LCharsetsIsSurrogate(l)) l = c;
        unsigned char encoded[4];
        const unsigned k = LCharsetsEncode(l, encoded);
        // A shorter form is accepted: U+212A, three bytes, may become a one-byte k. The text then
        // moves up, which is why it is built separately.
        if (k <= n)
            lowered.append((const char*)encoded, k);
        else
            lowered.append((const char*)p, n);
        p += n;
    }
    // No character has grown, so the result and its terminator fit where the original stood.
    std::memcpy(text, lowered.c_str(), lowered.size() + 1);
}

// Returns a pointer into the haystack at the first match, ignoring case byte by byte. An empty
// needle matches at the start, and a null argument gives null.
template <class T>
const T* stristrTemplate(const T* haystack, const T* needle)
{
    if (!haystack || !needle) return nullptr;
    const uint64_t hl = tstrlen(haystack), nl = tstrlen(needle);
    if (nl > hl) return nullptr;
    for (uint64_t i = 0; i + nl <= hl; ++i) {
        uint64_t k = 0;
        while (k < nl && std::toupper((unsigned char)haystack[i + k]) == std::toupper((unsigned char)needle[k])) ++k;
        if (k == nl) return haystack + i;
    }
    return nullptr;
}

// The template's body is only in this file, so another character type would need its own line
// here. The casts to unsigned char in the comparison suit char.
template const char* stristrTemplate<char>(const char*, const char*);
