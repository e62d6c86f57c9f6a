/*
 * Turns the text of SVG attributes into values: numbers, lengths with units, colours, transform
 * lists, view boxes and style keywords. The parsers take C strings and write into the caller's
 * variables, keeping nothing between calls. Lengths, bracketed arguments and colour channels are
 * cut out by LSVGIsNumberCharacter and converted by LSVGConvertNumber. Transform functions share
 * one bracket reader and multiply into the caller's matrix in list order. Keyword parsers leave
 * the caller's value alone when they do not know the word, so a default or inherited value must be
 * set before the call.
 */
#include "llib/graphics/svgnumbers.h"

#include <charconv>
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "llib/graphics/svgpath.h"

// --- Numbers ---

float LSVGConvertNumber(const char* begin, const char* end)
{
    // Converts the characters from begin up to end, which need not be followed by a zero. Text
    // that is no number gives 0, so a caller cannot tell it from a real 0.
    const char* p = begin;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no sign of its own beyond what we stripped; a second sign is no number.
    if (p >= end || *p == '+' || *p == '-') return 0;
    // from_chars ignores the locale, so the decimal mark is a point everywhere. It stops at the
    // first character that does not fit, and the rest is ignored: 1.2.3 gives 1.2.
    float value = 0;
    const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as the C conversion does.
        bool tiny = false;
        // Both directions share one error code and value is left unset, so the sign of the
        // exponent tells them apart: 1e-60 sets tiny, 1e60 does not.
        for (const char* q = p; q < r.ptr; ++q)
            if ((*q == 'e' || *q == 'E') && q + 1 < r.ptr && q[1] == '-') tiny = true;
        value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
    }
    // The sign is put back last, so -1e60 becomes minus infinity. Callers that cannot use an
    // infinity test for it themselves.
    return negative ? -value : value;
}

// --- Lengths ---

static bool LSVGStartsWith(const char* text, const char* prefix)
{
    // strncmp stops at the end of text, so text may be shorter than the prefix.
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// Reads one length from the start of text and returns how many characters it used, so a caller can
// step through a list. found is 1 only when a number has a known unit, a separator or the end of
// the text behind it. For 12pt at 96 dpi, value is 96 / 72 * 12 = 16 and the result is 4. Null or
// empty text, or text without a number, leaves value untouched.
int DecodeSVGNumericValue(const char* text, float& value, int& found, bool& percent, float percentFactor, int dpi,
                          float fontSize)
{
    found = 0;
    percent = false;
    if (!text || !*text) return 0;
    const char* p = text;
    while (*p && LSVGIsSeparator(*p)) ++p;
    if (!LSVGIsNumberCharacter(*p)) return int(p - text);
    const char* start = p;
    while (*p && LSVGIsNumberCharacter(*p)) {
        // An e can belong to an exponent, so it ends the number only when m or x follows: 2em
        // stops after the 2, while 1e3 is read whole.
        if (*p == 'e' && (p[1] == 'm' || p[1] == 'x')) break;
        ++p;
    }
    if (p == start) return int(p - text);  // "em" or "ex" straight away
    value = LSVGConvertNumber(start, p);
    found = 1;
    const int consumed = int(p - text);
    const float resolution = float(dpi);
    if (!*p) return consumed;
    // One separator is used up along with the number, so the next call starts behind it.
    if (LSVGIsSeparator(*p)) return consumed + 1;
    // Units are compared in lower case only, and px leaves the number as it is, whatever the dpi.
    if (LSVGStartsWith(p, "px")) return consumed + 2;
    if (LSVGStartsWith(p, "em")) {
        value = value * fontSize;
        return consumed + 2;
    }
    // An ex is taken as half the font size, without looking at a real font.
    if (LSVGStartsWith(p, "ex")) {
        value = value * fontSize * 0.5f;
        return consumed + 2;
    }
    if (LSVGStartsWith(p, "pt")) {
        value = (resolution / 72.0f) * value;
        return consumed + 2;
    }
    if (LSVGStartsWith(p, "pc")) {
        // A pica is 12 points: 1pc at 96 dpi is 96 / 72 * 12 = 16.
        value = (resolution / 72.0f) * 12.0f * value;
        return consumed + 2;
    }
    if (LSVGStartsWith(p, "cm")) {
        value = (value / 2.54f) * resolution;
        return consumed + 2;
    }
    if (LSVGStartsWith(p, "mm")) {
        value = (value / 25.4f) * resolution;
        return consumed + 2;
    }
    if (LSVGStartsWith(p, "in")) {
        value = value * resolution;
        return consumed + 2;
    }
    // The plain number is multiplied, not a hundredth of it, so percentFactor must already contain
    // the division by 100: to make 50% of 200, it has to be 2.
    if (*p == '%') {
        value = value * percentFactor;
        percent = true;
        return consumed + 1;
    }
    // With an unknown unit, value already holds the bare number but found goes back to 0. The
    // count returned stops before the unit, so callers must test found and not value.
    found = 0;
    return consumed;
}

// --- Arguments in parentheses ---

int DecodeSVGArgsInBracket(const char* text, float* values, int max, int& count)
{
    // Collects the numbers between the first opening bracket and the next closing one, and returns
    // the offset of the closing bracket: scale(2 3) stores 2 and 3 and returns 9. The result is -1
    // when a bracket is missing or there are more than max numbers; in the latter case, the
    // numbers already stored and their count remain.
    count = 0;
    if (!text) return -1;
    const char* open = strchr(text, '(');
    if (!open) return -1;
    const char* close = strchr(open + 1, ')');
    if (!close) return -1;
    const char* p = open + 1;
    while (p < close) {
        // Whatever cannot be part of a number counts as a gap, so commas, blanks and stray letters
        // all separate arguments.
        if (!LSVGIsNumberCharacter(*p)) {
            ++p;
            continue;
        }
        if (count >= max || !values) return -1;
        const char* start = p;
        while (p < close && LSVGIsNumberCharacter(*p)) ++p;
        values[count++] = LSVGConvertNumber(start, p);
    }
    // This is the position of the bracket itself, not the one after it; DecodeTransformAttribute
    // resumes there and skips it as a character that starts no name.
    return int(close - text);
}

// --- Colours ---

const LSVGNamedColor SVGNamedColors[] = {
    {"aliceblue", 240, 248, 255, 255},
    {"antiquewhite", 250, 235, 215, 255},
    {"aqua", 0, 255, 255, 255},
    {"aquamarine", 127, 255, 212, 255},
    {"azure", 240, 255, 255, 255},
    {"beige", 245, 245, 220, 255},
    {"bisque", 255, 228, 196, 255},
    {"black", 0, 0, 0, 255},
    {"blanchedalmond", 255, 235, 205, 255},
    {"blue", 0, 0, 255, 255},
    {"blueviolet", 138, 43, 226, 255},
    {"brown", 165, 42, 42, 255},
    {"burlywood", 222, 184, 135, 255},
    {"cadetblue", 95, 158, 160, 255},
    {"chartreuse", 127, 255, 0, 255},
    {"chocolate", 210, 105, 30, 255},
    {"coral", 255, 127, 80, 255},
    {"cornflowerblue", 100, 149, 237, 255},
    {"cornsilk", 255, 248, 220, 255},
    {"crimson", 220, 20, 60, 255},
    {"cyan", 0, 255, 255, 255},
    {"darkblue", 0, 0, 139, 255},
    {"darkcyan", 0, 139, 139, 255},
    {"darkgoldenrod", 184, 134, 11, 255},
    {"darkgray", 169, 169, 169, 255},
    {"darkgreen", 0, 100, 0, 255},
    {"darkgrey", 169, 169, 169, 255},
    {"darkkhaki", 189, 183, 107, 255},
    {"darkmagenta", 139, 0, 139, 255},
    {"darkolivegreen", 85, 107, 47, 255},
    {"darkorange", 255, 140, 0, 255},
    {"darkorchid", 153, 50, 204, 255},
    {"darkred", 139, 0, 0, 255},
    {"darksalmon", 233, 150, 122, 255},
    {"darkseagreen", 143, 188, 143, 255},
    {"darkslateblue", 72, 61, 139, 255},
    {"darkslategray", 47, 79, 79, 255},
    {"darkslategrey", 47, 79, 79, 255},
    {"darkturquoise", 0, 206, 209, 255},
    {"darkviolet", 148, 0, 211, 255},
    {"deeppink", 255, 20, 147, 255},
    {"deepskyblue", 0, 191, 255, 255},
    {"dimgray", 105, 105, 105, 255},
    {"dimgrey", 105, 105, 105, 255},
    {"dodgerblue", 30, 144, 255, 255},
    {"firebrick", 178, 34, 34, 255},
    {"floralwhite", 255, 250, 240, 255},
    {"forestgreen", 34, 139, 34, 255},
    {"fuchsia", 255, 0, 255, 255},
    {"gainsboro", 220, 220, 220, 255},
    {"ghostwhite", 248, 248, 255, 255},
    {"gold", 255, 215, 0, 255},
    {"goldenrod", 218, 165, 32, 255},
    {"gray", 128, 128, 128, 255},
    {"green", 0, 128, 0, 255},
    {"greenyellow", 173, 255, 47, 255},
    {"grey", 128, 128, 128, 255},
    {"honeydew", 240, 255, 240, 255},
    {"hotpink", 255, 105, 180, 255},
    {"indianred", 205, 92, 92, 255},
    {"indigo", 75, 0, 130, 255},
    {"ivory", 255, 255, 240, 255},
    {"khaki", 240, 230, 140, 255},
    {"lavender", 230, 230, 250, 255},
    {"lavenderblush", 255, 240, 245, 255},
    {"lawngreen", 124, 252, 0, 255},
    {"lemonchiffon", 255, 250, 205, 255},
    {"lightblue", 173, 216, 230, 255},
    {"lightcoral", 240, 128, 128, 255},
    {"lightcyan", 224, 255, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210, 255},
    {"lightgray", 211, 211, 211, 255},
    {"lightgreen", 144, 238, 144, 255},
    {"lightgrey", 211, 211, 211, 255},
    {"lightpink", 255, 182, 193, 255},
    {"lightsalmon", 255, 160, 122, 255},
    {"lightseagreen", 32, 178, 170, 255},
    {"lightskyblue", 135, 206, 250, 255},
    {"lightslategray", 119, 136, 153, 255},
    {"lightslategrey", 119, 136, 153, 255},
    {"lightsteelblue", 176, 196, 222, 255},
    {"lightyellow", 255, 255, 224, 255},
    {"lime", 0, 255, 0, 255},
    {"limegreen", 50, 205, 50, 255},
    {"linen", 250, 240, 230, 255},
    {"magenta", 255, 0, 255, 255},
    {"maroon", 128, 0, 0, 255},
    {"mediumaquamarine", 102, 205, 170, 255},
    {"mediumblue", 0, 0, 205, 255},
    {"mediumorchid", 186, 85, 211, 255},
    {"mediumpurple", 147, 112, 219, 255},
    {"mediumseagreen", 60, 179, 113, 255},
    {"mediumslateblue", 123, 104, 238, 255},
    {"mediumspringgreen", 0, 250, 154, 255},
    {"mediumturquoise", 72, 209, 204, 255},
    {"mediumvioletred", 199, 21, 133, 255},
    {"midnightblue", 25, 25, 112, 255},
    {"mintcream", 245, 255, 250, 255},
    {"mistyrose", 255, 228, 225, 255},
    {"moccasin", 255, 228, 181, 255},
    {"navajowhite", 255, 222, 173, 255},
    {"navy", 0, 0, 128, 255},
    {"oldlace", 253, 245, 230, 255},
    {"olive", 128, 128, 0, 255},
    {"olivedrab", 107, 142, 35, 255},
    {"orange", 255, 165, 0, 255},
    {"orangered", 255, 69, 0, 255},
    {"orchid", 218, 112, 214, 255},
    {"palegoldenrod", 238, 232, 170, 255},
    {"palegreen", 152, 251, 152, 255},
    {"paleturquoise", 175, 238, 238, 255},
    {"palevioletred", 219, 112, 147, 255},
    {"papayawhip", 255, 239, 213, 255},
    {"peachpuff", 255, 218, 185, 255},
    {"peru", 205, 133, 63, 255},
    {"pink", 255, 192, 203, 255},
    {"plum", 221, 160, 221, 255},
    {"powderblue", 176, 224, 230, 255},
    {"purple", 128, 0, 128, 255},
    {"red", 255, 0, 0, 255},
    {"rosybrown", 188, 143, 143, 255},
    {"royalblue", 65, 105, 225, 255},
    {"saddlebrown", 139, 69, 19, 255},
    {"salmon", 250, 128, 114, 255},
    {"sandybrown", 244, 164, 96, 255},
    {"seagreen", 46, 139, 87, 255},
    {"seashell", 255, 245, 238, 255},
    {"sienna", 160, 82, 45, 255},
    {"silver", 192, 192, 192, 255},
    {"skyblue", 135, 206, 235, 255},
    {"slateblue", 106, 90, 205, 255},
    {"slategray", 112, 128, 144, 255},
    {"slategrey", 112, 128, 144, 255},
    {"snow", 255, 250, 250, 255},
    {"springgreen", 0, 255, 127, 255},
    {"steelblue", 70, 130, 180, 255},
    {"tan", 210, 180, 140, 255},
    {"teal", 0, 128, 128, 255},
    {"thistle", 216, 191, 216, 255},
    {"tomato", 255, 99, 71, 255},
    {"turquoise", 64, 224, 208, 255},
    {"violet", 238, 130, 238, 255},
    {"wheat", 245, 222, 179, 255},
    {"white", 255, 255, 255, 255},
    {"whitesmoke", 245, 245, 245, 255},
    {"yellow", 255, 255, 0, 255},
    {"yellowgreen", 154, 205, 50, 255},
};
// DecodeSVGColor finds names by binary search, so the table above must stay in strcmp order and in
// lower case; an entry out of place can hide itself and others. Its longest name,
// lightgoldenrodyellow, has 20 characters, which sets the limit and buffer size in that function.
const size_t kSVGNamedColorCount = sizeof SVGNamedColors / sizeof SVGNamedColors[0];
static_assert(sizeof SVGNamedColors / sizeof SVGNamedColors[0] == 147, "the 147 colour keywords");

// bsearch passes the wanted name as a and a whole table entry as b. Reading the entry as text
// works only while LSVGNamedColor begins with the name as a character array; a pointer there would
// have its own bytes compared.
int SVGCompareColor(const void* a, const void* b)
{
    return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

static uint16_t LSVGChannel(int value)
{
    // A channel outside 0 to 255 would wrap in the 16-bit field.
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    // Colour channels are 8-bit values in the high byte of 16 bits, so 255 becomes 65280. Without
    // the limit above, 256 would become 65536 and wrap to 0.
    return uint16_t(value * 256);
}

static int LSVGHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first three numbers inside the parentheses of an rgb() form, each marked when a percent
// sign follows it; channels left 0 when missing.
// The numbers between the parentheses of "rgb(...)" or "rgba(...)", with their percent signs;
// the count read, at most four.
static int LSVGReadColourChannels(const char* open, const char* close, float channels[4], bool percent[4])
{
    // Channels that are not in the text keep what the caller put in the arrays, which is how a
    // missing alpha stays at 1.
    int n = 0;
    for (const char* p = open + 1; p < close && n < 4;) {
        if (!LSVGIsNumberCharacter(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (p < close && LSVGIsNumberCharacter(*p)) ++p;
        channels[n] = LSVGConvertNumber(start, p);
        while (p < close && (*p == ' ' || *p == '\t')) ++p;
        // Blanks may stand between the number and its percent sign. The sign itself is not stepped
        // over here; the next pass skips it as no part of a number.
        percent[n] = p < close && *p == '%';
        ++n;
    }
    return n;
}

// Accepts a hash form, an rgb or rgba form, or a colour name, with blanks around it. colour is
// written only once the whole text has been accepted, so a false result leaves it unchanged. Red,
// green and blue are scaled by 256, while alpha stays within 0 to 255.
bool DecodeSVGColor(const char* text, LGuiColorAlpha& colour)
{
    if (!text) return false;
    while (*text && isspace(static_cast<unsigned char>(*text))) ++text;
    size_t length = strlen(text);
    while (length && isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    if (*text == '#') {
        // The length includes the hash, so just the forms with six or three digits pass.
        if (length != 7 && length != 4) return false;
        uint32_t number = 0;
        for (size_t i = 1; i < length; ++i) {
            const int d = LSVGHexDigit(text[i]);
            if (d < 0) return false;
            number = number * 16 + uint32_t(d);
        }
        if (length == 7) {
            colour.red = uint16_t(((number >> 16) & 0xFF) * 256);
            colour.green = uint16_t(((number >> 8) & 0xFF) * 256);
            colour.blue = uint16_t((number & 0xFF) * 256);
        } else {
            // Multiplying a single digit by 17 doubles it, as F becomes FF: #f80 gives 255, 136
            // and 0 before the scaling by 256.
            colour.red = uint16_t(((number >> 8) & 0xF) * 17 * 256);
            colour.green = uint16_t(((number >> 4) & 0xF) * 17 * 256);
            colour.blue = uint16_t((number & 0xF) * 17 * 256);
        }
        colour.alpha = 255;
        return true;
    }
    // Only the first three letters are compared, regardless of case, so rgba comes this way too.
    // Text after the closing bracket is ignored.
    if (strncasecmp(text, "rgb", 3) == 0) {
        const char* open = strchr(text, '(');
        const char* close = open ? strchr(open, ')') : nullptr;
        if (!close) return false;
        // Alpha starts at 1, so a form with three numbers is opaque.
        float channels[4] = {0, 0, 0, 1};
        bool percent[4] = {false, false, false, false};
        const int count = LSVGReadColourChannels(open, close, channels, percent);
        if (count < 3) return false;
        int values[3];
        for (int i = 0; i < 3; ++i) {
            // A percentage is of 255, rounded: 50% is 128.
            const float c = percent[i] ? std::floor(channels[i] * 2.55f + 0.5f) : channels[i];
            // Converting a float outside the int range is undefined, so huge values are first
            // replaced by -1 or 256, which LSVGChannel then limits to 0 or 255. Infinities and NaN
            // become 0.
            values[i] = std::isfinite(c) ? (c < -1e6f ? -1 : (c > 1e6f ? 256 : int(c))) : 0;
        }
        colour.red = LSVGChannel(values[0]);
        colour.green = LSVGChannel(values[1]);
        colour.blue = LSVGChannel(values[2]);
        float a = percent[3] ? channels[3] / 100 : channels[3];
        // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
        if (!(a > 0)) a = 0;
        if (a > 1) a = 1;
        // Rounds to the nearest step: an alpha of 0.5 gives 127.5 + 0.5 = 128.
        colour.alpha = uint8_t(a * 255 + 0.5f);
        return true;
    }
    // No keyword is longer than 20 characters, and this test keeps the copy and its closing zero
    // inside name. Empty text passes here and then fails the search.
    if (length > 20) return false;
    char name[21];
    for (size_t i = 0; i < length; ++i) name[i] = char(tolower(static_cast<unsigned char>(text[i])));
    name[length] = 0;
    const void* hit = bsearch(name, SVGNamedColors, kSVGNamedColorCount, sizeof(LSVGNamedColor), SVGCompareColor);
    if (!hit) return false;
    const LSVGNamedColor& entry = *static_cast<const LSVGNamedColor*>(hit);
    colour.red = uint16_t(entry.red * 256);
    colour.green = uint16_t(entry.green * 256);
    colour.blue = uint16_t(entry.blue * 256);
    colour.alpha = entry.alpha;
    return true;
}

// --- Transforms ---

// target = f * target, both 4 x 4 in the row-vector convention.
static void LSVGPreMultiply(const LMatrix<float>& f, LMatrix<float>& target)
{
    // Points are rows multiplied from the left, so f acts on a point before what target already
    // held. For translate(10 0) scale(2) on an identity matrix, x = 3 is first scaled to 6 and
    // then moved to 16, as SVG nests its functions.
    target = LMatrixMultiply(f, target);
}

// Gives the result of pre-multiplying by a translation without a full product, as only the last
// row changes. The shift passes through the existing matrix: if that scales by 2, a tx of 5 adds
// 10 to m30.
static void LSVGPreTranslate(float tx, float ty, LMatrix<float>& t)
{
    t.m30 = tx * t.m00 + ty * t.m10 + t.m30;
    t.m31 = tx * t.m01 + ty * t.m11 + t.m31;
}

static void LSVGPreRotate(float radians, LMatrix<float>& t)
{
    // Only the cells that differ from an identity matrix are set, here and in the functions below,
    // so they rely on a default LMatrix being the identity.
    LMatrix<float> r;
    const float c = cosf(radians), s = sinf(radians);
    r.m00 = c, r.m01 = s;
    r.m10 = -s, r.m11 = c;
    LSVGPreMultiply(r, t);
}

// A function with fewer numbers than it needs applies nothing: the missing ones have no value.
int DecodeSVGMatrix(const char* text, LMatrix<float>& target)
{
    float v[6];
    int count = 0;
    const int result = DecodeSVGArgsInBracket(text, v, 6, count);
    if (count == 6) {
        LMatrix<float> f;
        // SVG lists the six numbers column by column for column vectors; with row vectors the same
        // order fills the rows, giving x' = v[0] * x + v[2] * y + v[4].
        f.m00 = v[0], f.m01 = v[1];
        f.m10 = v[2], f.m11 = v[3];
        f.m30 = v[4], f.m31 = v[5];
        LSVGPreMultiply(f, target);
    }
    return result;
}

int DecodeSVGTranslate(const char* text, LMatrix<float>& target)
{
    float v[2];
    int count = 0;
    const int result = DecodeSVGArgsInBracket(text, v, 2, count);
    // A single number moves along x only. count must be tested before v[1] is read, since v is not
    // initialised.
    if (count >= 1) LSVGPreTranslate(v[0], count == 2 ? v[1] : 0.0f, target);
    return result;
}

int DecodeSVGScale(const char* text, LMatrix<float>& target)
{
    float v[2];
    int count = 0;
    const int result = DecodeSVGArgsInBracket(text, v, 2, count);
    if (count >= 1) {
        LMatrix<float> f;
        f.m00 = v[0];
        // A single number scales both axes alike.
        f.m11 = count == 2 ? v[1] : v[0];
        LSVGPreMultiply(f, target);
    }
    return result;
}

int DecodeSVGTransformRotate(const char* text, LMatrix<float>& target)
{
    float v[3];
    int count = 0;
    const int result = DecodeSVGArgsInBracket(text, v, 3, count);
    // The factor is pi / 180, as SVG angles are in degrees.
    const float radians = count >= 1 ? v[0] * 0.017453292f : 0.0f;
    if (count == 1) {
        LSVGPreRotate(radians, target);
    } else if (count == 3) {
        // Three numbers give an angle and a centre. Each step acts before the earlier ones, so a
        // point is first moved by minus the centre, then turned, then moved back. For rotate(90 10
        // 0), the point (11, 0) goes to (1, 0), (0, 1) and finally (10, 1). Two numbers apply
        // nothing, as the centre would be incomplete.
        LSVGPreTranslate(v[1], v[2], target);
        LSVGPreRotate(radians, target);
        LSVGPreTranslate(-v[1], -v[2], target);
    }
    return result;
}

// skewX(a): x gains tan(a) times y; skewY(a): y gains tan(a) times x.
static int LSVGDecodeSkew(const char* text, LMatrix<float>& target, bool horizontal)
{
    float v[1];
    int count = 0;
    const int result = DecodeSVGArgsInBracket(text, v, 1, count);
    if (count == 1) {
        LMatrix<float> f;
        // With row vectors, m10 feeds y into x and m01 feeds x into y: skewX(45) takes (0, 2) to
        // (2, 2).
        const float t = tanf(v[0] * 0.017453292f);
        if (horizontal)
            f.m10 = t;
        else
            f.m01 = t;
        LSVGPreMultiply(f, target);
    }
    return result;
}

int DecodeSVGSkewX(const char* text, LMatrix<float>& target)
{
    return LSVGDecodeSkew(text, target, true);
}

int DecodeSVGSkewY(const char* text, LMatrix<float>& target)
{
    return LSVGDecodeSkew(text, target, false);
}

// Applies a list of transform functions on top of what target already holds, so the caller
// supplies the starting matrix, such as an identity. Null text changes nothing.
void DecodeTransformAttribute(const char* text, LMatrix<float>& target)
{
    if (!text) return;
    static const struct {
        const char* name;
        int (*apply)(const char*, LMatrix<float>&);
    } kFunctions[] = {
        {"matrix", DecodeSVGMatrix},
        {"translate", DecodeSVGTranslate},
        {"rotate", DecodeSVGTransformRotate},
        {"scale", DecodeSVGScale},
        {"skewX", DecodeSVGSkewX},
        {"skewY", DecodeSVGSkewY},
    };
    // Kept because the functions work directly on target, while the finite test can only be made
    // after the whole list.
    const LMatrix<float> before = target;
    const char* p = text;
    while (*p) {
        if (*p < 'a' || *p > 'z') {
            ++p;
            continue;
        }
        // Letters that start no known name are passed one at a time. step is at least 1 in each
        // case, so the loop ends for every text.
        size_t step = 1;
        // No name here is the beginning of another, so the order of the table does not affect
        // which one matches.
        for (const auto& f : kFunctions) {
            const size_t length = strlen(f.name);
            if (strncmp(p, f.name, length) != 0) continue;
            // An unreadable argument list moves past the name only.
            step = length;
            if (f.apply) {
                const int result = f.apply(p, target);
                // The offset of the closing bracket counts from the name, so adding it to p jumps
                // over the whole function.
                if (result > 0) step = size_t(result);
            }
            break;
        }
        p += step;
    }
    // A list that leaves no finite transform (a scale past the float range, then by nothing) is
    // as no list: nothing could draw or write it.
    const float m[6] = {target.m00, target.m01, target.m10, target.m11, target.m30, target.m31};
    // Only the six cells that a flat transform uses are tested; one infinite or NaN cell undoes
    // the entire list, not just the function that caused it.
    for (float v : m)
        if (!std::isfinite(v)) {
            target = before;
            return;
        }
}

// --- viewBox, preserveAspectRatio and keywords ---

bool DecodeSVGViewBox(const char* text, float box[4])
{
    // The four numbers go into a local array first, so box is either filled completely or not
    // touched. Beyond being finite, their values are not judged here, so callers must handle a
    // width or height of zero or less.
    LSVGTokenizer tokenizer(text);
    float v[4];
    if (!tokenizer.GetArg(v, 4)) return false;
    // A box past the float range is no box.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(v[i])) return false;
    for (int i = 0; i < 4; ++i) box[i] = v[i];
    return true;
}

// Copies the next word (up to a separator) into word, at most size - 1 characters; returns the
// position after it. Longer words are cut.
static const char* LSVGNextWord(const char* p, char* word, size_t size)
{
    while (*p && LSVGIsSeparator(*p)) ++p;
    // size must be at least 1, as the closing zero is stored in any case. A word that is cut is
    // still passed over whole: with a size of 4, slice becomes sli and the result points behind
    // the final e. At the end of the text the word is empty.
    size_t n = 0;
    while (*p && !LSVGIsSeparator(*p)) {
        if (n + 1 < size) word[n++] = *p;
        ++p;
    }
    word[n] = 0;
    return p;
}

// Reads an optional defer, then the alignment, then meet or slice. Null text leaves all three
// outputs alone; other text sets every one of them.
void DecodeSVGPreserveAspectRatio(const char* text, int& align, bool& defer, bool& meet)
{
    if (!text) return;
    static const char* const kAlignments[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                              "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    char word[272];
    const char* p = LSVGNextWord(text, word, sizeof word);
    defer = strncmp(text, "defer", 5) == 0;
    // After defer, the alignment is the second word, so word is read again before the comparison.
    if (defer) p = LSVGNextWord(p, word, sizeof word);
    // 0 stands for none and for words not in the table. Otherwise align is the table position plus
    // one, so xMidYMid gives 5; code that uses align depends on this order.
    align = 0;
    for (int i = 0; i < 9; ++i)
        if (strcmp(word, kAlignments[i]) == 0) align = i + 1;
    LSVGNextWord(p, word, sizeof word);
    // Anything but slice means meet, including a missing word.
    meet = strcmp(word, "slice") != 0;
}

// weight is input as well as output: bolder and lighter start from the value passed in, so the
// caller must set the inherited weight first. Words must match exactly, without blanks around
// them.
void DecodeSVGFontWeight(const char* text, int& weight)
{
    if (!text) return;
    if (strcmp(text, "normal") == 0) {
        weight = 400;
    } else if (strcmp(text, "bold") == 0) {
        weight = 700;
    } else if (strcmp(text, "bolder") == 0) {
        // Moves up by 100 and stops at 900: 400 becomes 500, and 850 becomes 900. The lighter
        // branch mirrors this with a floor of 100.
        weight = weight + 100 < 900 ? weight + 100 : 900;
    } else if (strcmp(text, "lighter") == 0) {
        weight = weight - 100 > 100 ? weight - 100 : 100;
    } else {
        // Decimal digits only: a number too long to be a weight is not one.
        const char* p = text;
        long value = 0;
        if (*p == '+') ++p;
        int digits = 0;
        // Reading stops at the sixth digit, which keeps value small; the digits < 6 test below
        // then refuses the number.
        while (*p >= '0' && *p <= '9' && digits < 6) {
            value = value * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        // Only the hundreds from 100 to 900 are taken, so 450 or 1000 leaves weight as it was.
        // Characters after the digits are not looked at.
        if (digits && digits < 6 && value >= 1 && value <= 999 && value % 100 == 0) weight = int(value);
    }
}

// Oblique is treated as italic, since the result has just two states; other words keep the value
// passed in.
void DecodeSVGFontStyle(const char* text, bool& italic)
{
    if (!text) return;
    if (strcmp(text, "normal") == 0) italic = false;
    if (strcmp(text, "italic") == 0 || strcmp(text, "oblique") == 0) italic = true;
}

// Stores 0 for start, 1 for middle and 2 for end; another word keeps the anchor passed in.
void DecodeSVGTextAnchor(const char* text, int& anchor)
{
    if (!text) return;
    if (strcmp(text, "start") == 0) anchor = 0;
    if (strcmp(text, "middle") == 0) anchor = 1;
    if (strcmp(text, "end") == 0) anchor = 2;
}

void DecodeSVGWhiteSpace(const char* text, bool& keep)
{
    if (!text) return;
    while (*text == ' ') ++text;
    // These are prefix tests, so pre-line has to be tried before pre, which would match it and
    // keep the blanks. pre-wrap and pre-wrap-like words fall to the second test and do keep them.
    if (strncmp(text, "normal", 6) == 0 || strncmp(text, "nowrap", 6) == 0 || strncmp(text, "pre-line", 8) == 0)
        keep = false;
    else if (strncmp(text, "pre", 3) == 0 || strncmp(text, "break-spaces", 12) == 0)
        keep = true;
}

// Words act in list order on the flags passed in: underline none ends with both off, none
// underline with the underline on. The flags are not cleared first, so lines already set stay
// until none appears. Unknown words are ignored.
void DecodeSVGTextDecoration(const char* text, bool& underline, bool& lineThrough)
{
    if (!text) return;
    // A list of lines, apart by blanks.
    for (const char* p = text; *p;) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        // The length is compared too, so only whole words match: underlined is not underline.
        // Blanks at the end leave an empty word, which matches nothing.
        const auto is = [&](const char* word) {
            return size_t(end - p) == strlen(word) && strncmp(p, word, size_t(end - p)) == 0;
        };
        if (is("none")) underline = lineThrough = false;
        if (is("underline")) underline = true;
        if (is("line-through")) lineThrough = true;
        p = end;
    }
}
