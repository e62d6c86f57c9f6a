/*
 * Turns bytes into base64 text and back. The encoder passes each character to a writer, so one
 * body serves strings, appenders and fixed-length buffers; the string overload sizes its buffer
 * with Base64EncodeGetRequiredLength and then runs that same body. The decoder maps characters
 * back through DecodeBase64Char, skips those outside the alphabet and packs four six-bit values
 * into three bytes. No state is kept between calls.
 */
#include "llib/net/base64.h"

#include "llib/gen/list.h"

namespace {

// The index is the six-bit value, so DecodeBase64Char has to stay the exact inverse of this order.
const char kLBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Groups of three bytes on one line of 76 characters.
const unsigned kLBase64GroupsPerLine = 19;

}  // namespace

uint64_t Base64EncodeGetRequiredLength(uint64_t length, unsigned flags)
{
    // Unpadded, 1 byte needs 2 characters and 2 bytes need 3; padded, every started group of three
    // takes 4.
    uint64_t n = (flags & kLBase64NoPadding) ? (length * 4 + 2) / 3 : (length + 2) / 3 * 4;
    // The encoder breaks the line after 57 bytes. For 57 bytes it writes 76 + 2 characters while
    // this gives 80, so the result is an upper bound, without a terminator.
    if (!(flags & kLBase64NoLineBreaks)) n += 2 * (length / (kLBase64GroupsPerLine * 3)) + 2;
    return n;
}

template <class T, class Writer, class>
void LBase64Encode(const unsigned char* data, uint64_t length, Writer& writer, unsigned flags)
{
    if (!data) return;
    const bool lineBreaks = !(flags & kLBase64NoLineBreaks);
    unsigned groups = 0;
    uint64_t i = 0;
    // i never passes length, so the unsigned difference cannot wrap.
    for (; length - i >= 3; i += 3) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        writer.Put(T(kLBase64Alphabet[v >> 18]));
        writer.Put(T(kLBase64Alphabet[(v >> 12) & 63]));
        writer.Put(T(kLBase64Alphabet[(v >> 6) & 63]));
        writer.Put(T(kLBase64Alphabet[v & 63]));
        if (lineBreaks && ++groups == kLBase64GroupsPerLine) {
            writer.Put(T('\r'));
            writer.Put(T('\n'));
            groups = 0;
        }
    }
    const uint64_t rest = length - i;
    if (rest == 0) return;
    // The missing low bytes count as zero: a lone 0x4D gives the values 19 and 16, hence "TQ==",
    // or "TQ" without padding.
    const uint32_t v = (uint32_t(data[i]) << 16) | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
    writer.Put(T(kLBase64Alphabet[v >> 18]));
    writer.Put(T(kLBase64Alphabet[(v >> 12) & 63]));
    if (rest == 2) writer.Put(T(kLBase64Alphabet[(v >> 6) & 63]));
    if (!(flags & kLBase64NoPadding)) {
        if (rest == 1) writer.Put(T('='));
        writer.Put(T('='));
    }
}

template <class T>
void LBase64Encode(const unsigned char* data, uint64_t length, LStringLongTemplate<T>& string, unsigned flags)
{
    // Emptied before the null check, so null data leaves an empty string.
    string.length = 0;
    if (string.buffer) string.buffer[0] = 0;
    if (!data) return;
    uint64_t size = Base64EncodeGetRequiredLength(length, flags) + 1;
    string.GrowToSize(size < 260 ? 260 : size);
    LStringLongTemplateWriter<T> writer(string);
    LBase64Encode<T>(data, length, writer, flags);
}

// The template bodies are in this source file, so another writer or character type needs its own
// instantiation here.
template void LBase64Encode<char, LStringLongTemplateWriter<char>>(const unsigned char*, uint64_t,
                                                                   LStringLongTemplateWriter<char>&, unsigned);
template void LBase64Encode<char, LStringLongTemplateAppender<char>>(const unsigned char*, uint64_t,
                                                                     LStringLongTemplateAppender<char>&, unsigned);
template void LBase64Encode<char, LFixedLengthStringWriterTemplate<char>>(const unsigned char*, uint64_t,
                                                                          LFixedLengthStringWriterTemplate<char>&,
                                                                          unsigned);
template void LBase64Encode<char>(const unsigned char*, uint64_t, LStringLongTemplate<char>&, unsigned);

int DecodeBase64Char(int c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

template <class T>
bool LBase64Decode(const T* text, uint64_t length, LSizedArray<unsigned char>& bytes)
{
    bytes.size = 0;
    if (!text || length == 0 || !text[0]) return true;
    if (length > (uint64_t(1) << 62)) return false;
    // Room for the case that every character counts; skipped ones only make the final size
    // smaller.
    if (!bytes.SetArrayCapacityLarge((length + 3) / 4 * 3)) return false;
    unsigned char* out = bytes.data;
    uint64_t n = 0;
    uint32_t group = 0;
    unsigned count = 0;
    for (uint64_t i = 0; i < length && text[i]; ++i) {
        const int v = DecodeBase64Char(int(text[i]));
        // A "=" does not end the text: characters after it still join the open group.
        if (v < 0) continue;  // "=", line breaks, blanks
        group = (group << 6) | uint32_t(v);
        if (++count == 4) {
            out[n++] = (unsigned char)(group >> 16);
            out[n++] = (unsigned char)(group >> 8);
            out[n++] = (unsigned char)group;
            group = 0;
            count = 0;
        }
    }
    // A last group of two or three characters gives one or two bytes; a lone character none.
    if (count == 2) {
        // Two characters hold 12 bits, the last four spare: "TQ" gives 19 * 64 + 16 = 1232, and
        // 1232 >> 4 is 0x4D.
        out[n++] = (unsigned char)(group >> 4);
    } else if (count == 3) {
        out[n++] = (unsigned char)(group >> 10);
        out[n++] = (unsigned char)(group >> 2);
    }
    bytes.size = n;
    return true;
}

template bool LBase64Decode<char>(const char*, uint64_t, LSizedArray<unsigned char>&);
