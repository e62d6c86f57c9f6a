// Bodies of the string fuzz harnesses, shared with the test that replays their kept inputs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gen/stringlong.h"
#include "llib/gen/stringshort.h"

// Aborts the process, so a failed check shows up as a crash, which is what a fuzzer reports. The
// do/while wrapper lets a use with its semicolon stand as the single body of an if or for, as
// several checks below do.
#define VG_FUZZ_CHECK(condition) \
    do {                         \
        if (!(condition)) std::abort(); \
    } while (0)

namespace vgfuzz {

// Every conversion reads at most two argument slots; with at most 16 conversions the 8 doubles
// and 40 text pointers below are never exhausted, and every slot a "%s" can read is a text.
const int kMaxConversions = 16;

// Index 5 gives the long text and other indexes wrap modulo 5 into the table. The storage is
// static, so the pointers stay valid for as long as a formatting call needs them.
inline const char* Text(int i)
{
    static const char* const kTexts[] = {"", "abc", "\xC3\xA9t\xC3\xA9", "100%", "%s%d%f"};
    static char longText[400];
    // A static array starts zeroed, so a zero first byte means it is not filled yet. The last byte
    // is left 0, giving 399 characters, more than the 259 a short string holds.
    if (!longText[0]) std::memset(longText, 'L', sizeof longText - 1);
    return i == 5 ? longText : kTexts[i % 5];
}

#define VG_FUZZ_PRINTF_ARGUMENTS                                                                               \
    1.5, -2.25, 1e300, 0.0, -1e-300, 3.0, 123456.789, 42.0, vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2), \
        vgfuzz::Text(3), vgfuzz::Text(4), vgfuzz::Text(5), vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2),   \
        vgfuzz::Text(3), vgfuzz::Text(4), vgfuzz::Text(5), vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2),   \
        vgfuzz::Text(3), vgfuzz::Text(4), vgfuzz::Text(5), vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2),   \
        vgfuzz::Text(3), vgfuzz::Text(4), vgfuzz::Text(5), vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2),   \
        vgfuzz::Text(3), vgfuzz::Text(4), vgfuzz::Text(5), vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2),   \
        vgfuzz::Text(3), vgfuzz::Text(4), vgfuzz::Text(5), vgfuzz::Text(0), vgfuzz::Text(1), vgfuzz::Text(2),   \
        vgfuzz::Text(3)

// Every text argument is p: the target's own text.
#define VG_FUZZ_SELF_ARGUMENTS(p)                                                                      \
    1.5, -2.25, 1e300, 0.0, -1e-300, 3.0, 123456.789, 42.0, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, \
        p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p

// The first byte sets the fixed writer's limit; the rest is the format.
inline void FuzzPrintf(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    // One byte gives limits from 0 to 255, so the fixed writer meets both output that fits and
    // output it has to cut.
    const uint64_t limit = data[0];
    std::vector<char> format(data + 1, data + size);
    format.push_back(0);
    int percents = 0;
    // The 17th percent sign becomes 0 and so ends the format. The loop runs on and clears later
    // ones too, which changes nothing, and the appended terminator bounds it. "%%" counts as two
    // here, so the real number of conversions can only be lower.
    for (size_t i = 0; format[i]; ++i)
        if (format[i] == '%' && ++percents > kMaxConversions) format[i] = 0;

    LStringLongTemplate<char> longText;
    // This uncut result is the reference: n and longText are what the short, fixed and appending
    // variants are measured against.
    const uint64_t n = sprintf(longText, format.data(), VG_FUZZ_PRINTF_ARGUMENTS);
    VG_FUZZ_CHECK(n == longText.length && n < longText.capacity && longText.buffer[n] == 0);

    LStringShortTemplate<char> shortText;
    const uint64_t m = shortText.sprintf(format.data(), VG_FUZZ_PRINTF_ARGUMENTS);
    // A short string holds 259 characters and a terminator, and returns the stored count rather
    // than the wanted one: n = 399 must give m = 259.
    VG_FUZZ_CHECK(m == (n < 259 ? n : 259) && shortText.buffer[m] == 0);
    VG_FUZZ_CHECK(std::memcmp(shortText.buffer, longText.buffer, m) == 0);

    std::unique_ptr<char[]> fixed(new char[limit + 1]);  // exactly the writer's room
    {
        // The block ends the writer's life before its output is compared below.
        LFixedLengthStringWriterTemplate<char> writer(fixed.get(), limit);
        const uint64_t k = tplwprintf(writer, format.data(), VG_FUZZ_PRINTF_ARGUMENTS);
        // With limit 5 and n = 12 the count must be 5; with limit 20 it must be 12.
        VG_FUZZ_CHECK(k == (n < limit ? n : limit));
    }
    VG_FUZZ_CHECK(std::memcmp(fixed.get(), longText.buffer, n < limit ? n : limit) == 0);

    // The old length has to be saved first, because the append changes it. The same format and
    // arguments must then add exactly n characters.
    const uint64_t before = longText.length;
    const uint64_t total = tsprintfappend(longText, format.data(), VG_FUZZ_PRINTF_ARGUMENTS);
    VG_FUZZ_CHECK(total == before + n && longText.buffer[total] == 0);

    // Formatting a string's own text into it may give odd text but stays inside its buffers.
    LStringLongTemplate<char> self(longText.GetBuffer());
    // The argument pointers are taken before the call and point into the string being extended, so
    // growing it must not leave them dangling. Only length, capacity and terminator are checked,
    // since the resulting text is not predictable.
    const uint64_t a = tsprintfappend(self, format.data(), VG_FUZZ_SELF_ARGUMENTS(self.GetBuffer()));
    VG_FUZZ_CHECK(a == self.length && a < self.capacity && self.buffer[a] == 0);
    const uint64_t b = self.sprintf(format.data(), VG_FUZZ_SELF_ARGUMENTS(self.GetBuffer()));
    VG_FUZZ_CHECK(b == self.length && b < self.capacity && self.buffer[b] == 0);
    const uint64_t c = shortText.sprintf(format.data(), VG_FUZZ_SELF_ARGUMENTS(shortText.buffer));
    VG_FUZZ_CHECK(c <= 259 && shortText.buffer[c] == 0);
    self = format.data();  // the format itself from the target
    // Here the format, not an argument, lies in the buffer that is being overwritten.
    const uint64_t d = self.sprintf(self.GetBuffer(), VG_FUZZ_PRINTF_ARGUMENTS);
    VG_FUZZ_CHECK(d == self.length && self.buffer[d] == 0);
}

// Judges text by the library's own strict decoder. A code point takes at least one byte, so n + 1
// wide characters are enough and a full buffer can't be mistaken for bad text.
inline bool IsValidUTF8(const char* text)
{
    const size_t n = std::strlen(text);
    std::unique_ptr<wchar_t[]> out(new wchar_t[n + 1]);
    return LCopyUTF32FromUTF8Native(out.get(), text, n + 1) == kLCharsetsOK;
}

// Reads the same bytes three ways: as UTF-8, as 16-bit units and as 32-bit code points. Buffers
// are allocated at the exact worst-case size, so that a memory checker can notice a single element
// written too far.
inline void FuzzUTF(const uint8_t* data, size_t size)
{
    // As UTF-8 (up to the first NUL).
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    const size_t length = std::strlen(text.get());

    VG_FUZZ_CHECK(utf8strlen(text.get()) <= length);
    // Runs one index past the byte length, beyond any possible character, to check that the result
    // is clamped to the text.
    for (uint64_t i = 0; i <= length + 1; ++i) VG_FUZZ_CHECK(LCharsetsUTF8CharIndexToByteIndex(text.get(), i) <= length);

    const bool valid = IsValidUTF8(text.get());
    // Small sizes make the cut fall inside multi-byte characters. For "\xC3\xA9" and s = 2,
    // copying one byte would leave a lone lead byte, which the validity check rejects.
    for (uint64_t s = 1; s <= length + 1 && s <= 24; ++s) {
        std::unique_ptr<char[]> copy(new char[s]);
        utf8strlcpy(copy.get(), text.get(), s);
        VG_FUZZ_CHECK(std::strlen(copy.get()) < s);
        if (valid) VG_FUZZ_CHECK(IsValidUTF8(copy.get()));
    }

    std::unique_ptr<wchar_t[]> wide(new wchar_t[length + 1]);
    const int r32 = LCopyUTF32FromUTF8Native(wide.get(), text.get(), length + 1);
    VG_FUZZ_CHECK(r32 != kLCharsetsFull);
    const size_t count = std::wcslen(wide.get());
    std::unique_ptr<char[]> back(new char[count * 4 + 1]);
    // Must succeed even when the input was malformed: whatever the decoder wrote has to be
    // encodable again. Only wholly valid input must also come back unchanged.
    VG_FUZZ_CHECK(LCopyUTF8FromUTF32Native(back.get(), wide.get()) == kLCharsetsOK);
    if (r32 == kLCharsetsOK) VG_FUZZ_CHECK(std::strcmp(back.get(), text.get()) == 0);

    // A size from 1 to 8 that is often too small. The results of these conversions are ignored;
    // they exercise the full-buffer path.
    const uint64_t small = size ? data[0] % 8 + 1 : 1;
    std::unique_ptr<wchar_t[]> little(new wchar_t[small]);
    (void)LCopyUTF32FromUTF8Native(little.get(), text.get(), small);

    std::unique_ptr<unsigned short[]> units(new unsigned short[length + 1]);
    const int r16 = LCopyUnicodeFromUTF8(units.get(), text.get(), length + 1);
    // Both decoders must agree on whether the text is valid. The same element count suffices, as a
    // four-byte sequence becomes just two 16-bit units.
    VG_FUZZ_CHECK(r16 == r32);
    const uint64_t unitCount = tstrlen(units.get());
    // Three bytes per unit is the worst case: a surrogate pair needs four bytes for its two units.
    std::unique_ptr<char[]> back16(new char[unitCount * 3 + 1]);
    VG_FUZZ_CHECK(LCopyUTF8FromUnicode(back16.get(), units.get(), unitCount * 3 + 1) == kLCharsetsOK);
    VG_FUZZ_CHECK(std::strcmp(back16.get(), back.get()) == 0);
    std::unique_ptr<unsigned short[]> fewUnits(new unsigned short[small]);
    (void)LCopyUnicodeFromUTF8(fewUnits.get(), text.get(), small);

    VG_FUZZ_CHECK(IsValidUTF8(LMacNSStringFromString(text.get()).GetBuffer()));
    // Changes the text in place, so it has to follow all uses of the original, and the result must
    // not outgrow the buffer.
    LCharsetsLowerCase(text.get());
    VG_FUZZ_CHECK(std::strlen(text.get()) <= length);

    // As 16-bit units.
    const size_t n16 = size / 2;
    std::unique_ptr<unsigned short[]> source16(new unsigned short[n16 + 1]);
    // Low byte first, whatever the machine's order: bytes 0x41 0x00 give 'A'. An odd last byte is
    // dropped.
    for (size_t i = 0; i < n16; ++i) source16[i] = (unsigned short)(data[2 * i] | (data[2 * i + 1] << 8));
    source16[n16] = 0;
    const uint64_t len16 = tstrlen(source16.get());
    std::unique_ptr<char[]> utf8(new char[len16 * 3 + 1]);
    const int r = LCopyUTF8FromUnicode(utf8.get(), source16.get(), len16 * 3 + 1);
    // Random units may be ill-formed, so any result but a full buffer is accepted, yet the text
    // written must be valid.
    VG_FUZZ_CHECK(r != kLCharsetsFull && IsValidUTF8(utf8.get()));
    if (r == kLCharsetsOK) {
        std::unique_ptr<unsigned short[]> again(new unsigned short[len16 + 1]);
        VG_FUZZ_CHECK(LCopyUnicodeFromUTF8(again.get(), utf8.get(), len16 + 1) == kLCharsetsOK);
        VG_FUZZ_CHECK(std::memcmp(again.get(), source16.get(), (len16 + 1) * 2) == 0);
    }
    std::unique_ptr<char[]> cut(new char[small]);
    (void)LCopyUTF8FromUnicode(cut.get(), source16.get(), small);
    VG_FUZZ_CHECK(IsValidUTF8(cut.get()));
    LStringLongTemplate<char> viaString;
    (void)LCopyFromUnicode(viaString, source16.get());
    VG_FUZZ_CHECK(std::strcmp(viaString.GetBuffer(), utf8.get()) == 0);

    // As 32-bit code points.
    const size_t n32 = size / 4;
    std::unique_ptr<wchar_t[]> source32(new wchar_t[n32 + 1]);
    for (size_t i = 0; i < n32; ++i) {
        uint32_t v;
        // Copied bytewise because the input may not be aligned for a 32-bit read.
        std::memcpy(&v, data + 4 * i, 4);
        source32[i] = wchar_t(v);
    }
    source32[n32] = 0;
    std::unique_ptr<char[]> utf8From32(new char[std::wcslen(source32.get()) * 4 + 1]);
    (void)LCopyUTF8FromUTF32Native(utf8From32.get(), source32.get());
    // The conversion result is ignored, since random values are mostly outside Unicode; the output
    // still has to be valid UTF-8.
    VG_FUZZ_CHECK(IsValidUTF8(utf8From32.get()));
}

}  // namespace vgfuzz
