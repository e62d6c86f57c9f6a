/*
 * Holds the printf engine behind the string classes, two conversions from text to numbers, and
 * helpers that edit text in place. The engine walks the format once and sends plain characters and
 * strings straight to a writer; it rebuilds each numeric conversion as a small format for snprintf
 * and passes the result on through a scratch buffer. The writer alone decides where characters go,
 * so the same loop serves fixed buffers and long strings. The editing helpers never lengthen the
 * text and therefore take no size.
 */
#include "llib/gen/stringtools.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

// --- The printf engine ---

namespace {

// One numeric conversion is formatted into this many characters; longer results are cut.
const int kLPrintScratchSize = 272;
// At most this many specification characters are kept.
const int kLPrintSpecificationKept = 257;

// Flags such as '-', '+' and '#' and the '*' width are not accepted. Such a character ends the
// specification and is itself taken as the conversion, so "%-5d" uses up one argument for '-' and
// then puts "5d" as plain text.
bool LPrintIsSpecificationChar(unsigned c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'l' || c == 'L' || c == 'z';
}

// Numbers are always formatted as in the C locale, whatever locale the program runs under.
locale_t LPrintCLocale()
{
    // Created on first use and kept for the rest of the run, so no caller frees it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return locale;
}

// What the characters between '%' and the conversion letter ask for.
struct LPrintSpecification {
    bool zero = false;       // leading "0": zero padding
    bool hasPrecision = false;
    bool wide = false;       // "l", "z" or "L": a 64-bit integer
    bool longDouble = false; // the last character was "L"
    bool tooLarge = false;   // a width or precision the scratch buffer cannot hold
    unsigned width = 0;
    unsigned precision = 0;
};

LPrintSpecification LPrintParseSpecification(const char* spec, int n)
{
    LPrintSpecification s;
    bool afterDot = false;
    bool widthStarted = false;
    for (int i = 0; i < n; ++i) {
        const char c = spec[i];
        if (c >= '0' && c <= '9') {
            unsigned& target = afterDot ? s.precision : s.width;
            // Zeros ahead of the width are the padding flag, later ones are digits: "08" gives
            // zero and width 8, "10" gives width 10.
            if (!afterDot && !widthStarted && c == '0') {
                s.zero = true;
                continue;
            }
            if (!afterDot) widthStarted = true;
            // Testing before the multiplication keeps the number from overflowing however many
            // digits follow: at most 271 * 10 + 9 = 2719 is stored. For "300", 30 grows to 300,
            // which sets tooLarge.
            if (target >= kLPrintScratchSize)
                s.tooLarge = true;
            else
                target = target * 10 + unsigned(c - '0');
            if (target >= kLPrintScratchSize) s.tooLarge = true;
        } else if (c == '.') {
            afterDot = true;
            s.hasPrecision = true;
        } else {
            // Only 'l', 'L' and 'z' are left here, as the caller collects nothing else.
            s.wide = true;
        }
    }
    // Decides for floating point whether a long double or a double is fetched: "%Lf" takes the
    // first, "%lf" the second.
    s.longDouble = n > 0 && spec[n - 1] == 'L';
    return s;
}

// Builds "%[0][width][.precision]<length><conversion>" from the parsed specification.
void LPrintBuildFormat(char* out, const LPrintSpecification& s, bool allowZero, bool allowPrecision,
                       const char* length, char conversion)
{
    // Callers leave out specifications marked tooLarge, so width and precision have at most three
    // digits. The longest result, such as "%0271.271lld", is 12 characters and fits the caller's
    // 32.
    int n = 0;
    out[n++] = '%';
    if (s.zero && allowZero) out[n++] = '0';
    if (s.width) n += std::snprintf(out + n, 8, "%u", s.width);
    // A precision of 0 has to be written out, since "%.0f" and "%f" differ. "%.f" becomes "%.0f".
    if (s.hasPrecision && allowPrecision) n += std::snprintf(out + n, 9, ".%u", s.precision);
    for (; *length; ++length) out[n++] = *length;
    out[n++] = conversion;
    out[n] = 0;
}

}  // namespace

template <class Writer, class T>
uint64_t tplprintf(Writer& writer, const T* format, va_list arguments)
{
    if (!format) return 0;
    // A format or text taken from the buffer being written is copied first: writing may overwrite
    // or reallocate it.
    std::basic_string<T> formatCopy;
    if (writer.Overlaps(format)) {
        const uint64_t room = writer.Room(format);
        uint64_t n = 0;
        while (n < room && format[n]) ++n;
        formatCopy.assign(format, n);
        format = formatCopy.c_str();
    }
    va_list args;
    // Arguments are taken from a copy, which leaves the caller's list where it was; the caller
    // still ends its own.
    va_copy(args, arguments);
    char scratch[kLPrintScratchSize];
    char spec[kLPrintSpecificationKept + 1];
    char rebuilt[32];
    const T* p = format;
    while (*p) {
        if (*p != '%') {
            writer.Put(*p++);
            continue;
        }
        ++p;
        int n = 0;
        while (*p && LPrintIsSpecificationChar((unsigned)*p)) {
            // Characters beyond the limit are passed over but not stored, so spec cannot overflow.
            if (n < kLPrintSpecificationKept) spec[n++] = char(*p);
            ++p;
        }
        if (!*p) break;  // the format ended inside a conversion
        const unsigned conversion = (unsigned)*p++;
        // Takes no argument, even with a width in between: "%5%" puts a single percent sign.
        if (conversion == '%') {
            writer.Put('%');
            continue;
        }
        if (conversion == 's') {
            // Width and precision have no effect on text: "%.3s" puts the whole string.
            const char* text = va_arg(args, const char*);
            // A null string puts nothing, but its argument has been used up, so the later ones
            // still match their conversions.
            if (!text) continue;
            size_t length;
            std::string textCopy;
            if (writer.Overlaps((const T*)text)) {
                // Earlier output may have overwritten its terminator: never read past the array.
                length = strnlen(text, writer.Room((const T*)text));
                textCopy.assign(text, length);
                text = textCopy.c_str();
            } else {
                length = std::strlen(text);
            }
            for (size_t i = 0; i < length; ++i) writer.Put(T(text[i]));
            continue;
        }
        const LPrintSpecification s = LPrintParseSpecification(spec, n);
        // Stays -1 when a specification is too large, and the conversion then puts nothing. Each
        // branch fetches its argument before it tests tooLarge, because a skipped fetch would
        // shift all later arguments.
        int written = -1;
        scratch[0] = 0;
        if (conversion == 'e' || conversion == 'f' || conversion == 'g') {
            if (s.longDouble) {
                const long double v = va_arg(args, long double);
                if (!s.tooLarge) {
                    LPrintBuildFormat(rebuilt, s, true, true, "L", char(conversion));
                    // Switches the calling thread only, and just around the call, so 1.5 keeps its
                    // point under a locale with a decimal comma while other threads are not
                    // disturbed.
                    const locale_t previous = uselocale(LPrintCLocale());
                    written = std::snprintf(scratch, sizeof scratch, rebuilt, v);
                    uselocale(previous);
                }
            } else {
                const double v = va_arg(args, double);
                if (!s.tooLarge) {
                    LPrintBuildFormat(rebuilt, s, true, true, "", char(conversion));
                    const locale_t previous = uselocale(LPrintCLocale());
                    written = std::snprintf(scratch, sizeof scratch, rebuilt, v);
                    uselocale(previous);
                }
            }
        } else if (conversion == 'd' || conversion == 'i' || conversion == 'u' || conversion == 'x' ||
                   conversion == 'X' || conversion == 'o') {
            const bool isSigned = conversion == 'd' || conversion == 'i';
            if (s.wide) {
                // Also fetches the arguments of "l" and "z", which relies on long and size_t being
                // 64 bits wide.
                const long long v = va_arg(args, long long);
                if (!s.tooLarge) {
                    LPrintBuildFormat(rebuilt, s, true, true, "ll", char(conversion));
                    written = isSigned ? std::snprintf(scratch, sizeof scratch, rebuilt, v)
                                       : std::snprintf(scratch, sizeof scratch, rebuilt, (unsigned long long)v);
                }
            } else {
                const int v = va_arg(args, int);
                if (!s.tooLarge) {
                    LPrintBuildFormat(rebuilt, s, true, true, "", char(conversion));
                    written = isSigned ? std::snprintf(scratch, sizeof scratch, rebuilt, v)
                                       : std::snprintf(scratch, sizeof scratch, rebuilt, (unsigned)v);
                }
            }
        } else if (conversion == 'c') {
            const int v = va_arg(args, int);
            if (!s.tooLarge) {
                // The C standard leaves zero padding and precision undefined for "c" and "p", so
                // both are left out; a width is kept.
                LPrintBuildFormat(rebuilt, s, false, false, "", 'c');
                written = std::snprintf(scratch, sizeof scratch, rebuilt, v);
            }
        } else if (conversion == 'p') {
            void* v = va_arg(args, void*);
            if (!s.tooLarge) {
                LPrintBuildFormat(rebuilt, s, false, false, "", 'p');
                written = std::snprintf(scratch, sizeof scratch, rebuilt, v);
            }
        } else {
            // Unknown conversions (and "%n") take their argument and put nothing.
            (void)va_arg(args, long long);
        }
        if (written <= 0) continue;
        // snprintf returns the length it wanted, not what it stored. "%f" with 1e300 reports 308
        // characters, of which scratch holds 271.
        if (written >= kLPrintScratchSize) written = kLPrintScratchSize - 1;  // cut to the scratch buffer
        for (int i = 0; i < written; ++i) writer.Put(T(scratch[i]));
    }
    va_end(args);
    return writer.GetCount();
}

template <class Writer, class T>
uint64_t tplwprintf(Writer& writer, const T* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint64_t n = tplprintf(writer, format, arguments);
    va_end(arguments);
    return n;
}

// A new writer type needs its own lines here, because the template bodies are not visible to other
// source files.
template uint64_t tplprintf<LStringLongTemplateWriter<char>, char>(LStringLongTemplateWriter<char>&, const char*,
                                                                    va_list);
template uint64_t tplprintf<LStringLongTemplateAppender<char>, char>(LStringLongTemplateAppender<char>&,
                                                                      const char*, va_list);
template uint64_t tplprintf<LFixedLengthStringWriterTemplate<char>, char>(LFixedLengthStringWriterTemplate<char>&,
                                                                           const char*, va_list);
template uint64_t tplwprintf<LStringLongTemplateWriter<char>, char>(LStringLongTemplateWriter<char>&, const char*,
                                                                     ...);
template uint64_t tplwprintf<LStringLongTemplateAppender<char>, char>(LStringLongTemplateAppender<char>&,
                                                                       const char*, ...);
template uint64_t tplwprintf<LFixedLengthStringWriterTemplate<char>, char>(LFixedLengthStringWriterTemplate<char>&,
                                                                            const char*, ...);

// --- Numbers ---

uint32_t atoh(const char* text)
{
    uint32_t v = 0;
    if (!text) return 0;
    // Stops at the first character that is no hexadecimal digit, so a prefix is not understood:
    // "0x1F" gives 0.
    for (;; ++text) {
        const char c = *text;
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = uint32_t(c - 'A' + 10);
        else
            break;
        // Older digits drop out at the top, so only the last eight count: "123456789" gives
        // 0x23456789.
        v = (v << 4) | d;
    }
    return v;
}

template <class T>
int64_t ttoi64template(const T* text)
{
    const int64_t kMax = 9223372036854775807LL;
    if (!text) return 0;
    while (*text && unsigned(*text) < '!') ++text;
    bool negative = false;
    // Accepts one sign only: "+-5" stops at the second and gives 0.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const int d = int(*text - '0');
        // Tests before multiplying, so v never overflows. After 922337203685477580 a final 7 still
        // fits, while an 8 gives the limit. The lower limit is -kMax, one above the smallest
        // int64_t.
        if (v > (kMax - d) / 10) return negative ? -kMax : kMax;
        v = v * 10 + d;
    }
    return negative ? -v : v;
}

template int64_t ttoi64template<char>(const char*);
template int64_t ttoi64template<unsigned short>(const unsigned short*);

// --- In-place editing ---

namespace {

// Removes leading bytes for which lead() holds and trailing ones for which trail() holds.
template <class Lead, class Trail>
void LStringTrimBy(char* text, Lead lead, Trail trail)
{
    if (!text) return;
    size_t start = 0;
    while (text[start] && lead((unsigned char)text[start])) ++start;
    // Measured from start, so for text that is all trimmed end equals start and the result is
    // empty.
    size_t end = std::strlen(text + start) + start;
    while (end > start && trail((unsigned char)text[end - 1])) --end;
    // The two ranges overlap, which memcpy does not allow. The terminator is set afterwards, at
    // the new length.
    if (start) std::memmove(text, text + start, end - start);
    text[end - start] = 0;
}

}  // namespace

void LStringTrim(char* text)
{
    LStringTrimBy(text, [](unsigned c) { return c == ' '; }, [](unsigned c) { return c == ' '; });
}

void LStringTrimWhiteSpace(char* text)
{
    // Bytes arrive as 128 to 255 when above ASCII, so UTF-8 characters at either end are kept.
    LStringTrimBy(text, [](unsigned c) { return c >= 1 && c <= 32; }, [](unsigned c) { return c <= 32; });
}

void LStringTrimFormatting(char* text)
{
    // Removes control characters such as tabs and line ends; a space stops the trimming and stays.
    LStringTrimBy(text, [](unsigned c) { return c >= 1 && c <= 31; }, [](unsigned c) { return c < 32; });
}

void LStringCondenseWhiteSpace(char* text)
{
    if (!text) return;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        const char c = (unsigned char)*in <= 32 ? ' ' : *in;
        // Each run shrinks to one space, including a run at the start or end: "\t a \n b" becomes
        // " a b". As out never gets ahead of in, no unread byte is overwritten.
        if (c == ' ' && out > text && out[-1] == ' ') continue;
        *out++ = c;
    }
    *out = 0;
}

void LStringRemoveChar(char* text, char character)
{
    if (!text) return;
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != character) *out++ = *in;
    *out = 0;
}

void LStringReplaceChar(char* text, char from, char to)
{
    // The loop ends before the terminator, so a from of 0 could match nothing. A to of 0 is
    // accepted and ends the text at the first match.
    if (!text || !from) return;
    for (; *text; ++text)
        if (*text == from) *text = to;
}
