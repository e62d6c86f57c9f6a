/*
 * Reads and writes XML property lists and holds their values as reference-counted objects behind
 * an opaque handle. A file is loaded whole, parsed by a recursive reader into a tree of objects,
 * and turned back into text by a recursive writer. Containers own one reference to each value they
 * hold, so a value may sit in several containers at once. LPlist keeps a dictionary object of its
 * own and copies it shallowly, sharing the values below it. Text is brought to valid UTF-8 without
 * NUL characters on the way in, and the writer relies on that.
 */
#include "llib/gen/plist.h"

#include "llib/net/base64.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gen/file.h"
#include "llib/gen/stream.h"

// --- Values ---

namespace {

// Base of the value types. A new object starts with one reference, which belongs to whoever
// created it, and LCFRelease deletes the object when the last one goes. The destructor is virtual
// because that delete happens through this base. Copying is disabled since a copied container
// would own references it had not counted.
struct LCFObject {
    explicit LCFObject(LCFTypeKind kind_) : kind(kind_) {}
    virtual ~LCFObject() = default;
    LCFObject(const LCFObject&) = delete;
    LCFObject& operator=(const LCFObject&) = delete;

    // Mutable because handles lead to const objects, while retaining and releasing must still
    // change the count.
    mutable std::atomic<long> references{1};
    // Decides which derived type a handle is cast to, so it has to match the object's real type
    // and is fixed at construction.
    const LCFTypeKind kind;
};

// A string, or a date in its text form.
struct LCFText : LCFObject {
    LCFText(LCFTypeKind kind_, std::string text_) : LCFObject(kind_), text(std::move(text_)) {}
    std::string text;
};

struct LCFInteger : LCFObject {
    explicit LCFInteger(int64_t value_) : LCFObject(kLCFTypeInteger), value(value_) {}
    int64_t value;
};

struct LCFReal : LCFObject {
    explicit LCFReal(double value_) : LCFObject(kLCFTypeReal), value(value_) {}
    double value;
};

struct LCFBoolean : LCFObject {
    explicit LCFBoolean(bool value_) : LCFObject(kLCFTypeBoolean), value(value_) {}
    bool value;
};

struct LCFData : LCFObject {
    explicit LCFData(std::vector<unsigned char> bytes_) : LCFObject(kLCFTypeData), bytes(std::move(bytes_)) {}
    std::vector<unsigned char> bytes;
};

// Owns one reference per item and gives them back on destruction, so an item that another
// container also holds lives on.
struct LCFArray : LCFObject {
    LCFArray() : LCFObject(kLCFTypeArray) {}
    ~LCFArray() override
    {
        for (LCFTypeRef item : items) LCFRelease(item);
    }
    std::vector<LCFTypeRef> items;  // owned references
};

// Entries kept in byte order of their keys, as the files list them.
struct LCFDictionaryObject : LCFObject {
    LCFDictionaryObject() : LCFObject(kLCFTypeDictionary) {}
    ~LCFDictionaryObject() override
    {
        for (auto& entry : entries) LCFRelease(entry.second);
    }

    std::vector<std::pair<std::string, LCFTypeRef>>::iterator Find(const std::string& key)
    {
        auto at = LowerBound(key);
        // LowerBound may stop at a larger key or at the end, so the key itself is compared before
        // the entry counts as found.
        return (at != entries.end() && at->first == key) ? at : entries.end();
    }
    std::vector<std::pair<std::string, LCFTypeRef>>::iterator LowerBound(const std::string& key)
    {
        // Binary search for the first entry whose key is not less than the given one, which is
        // also where a new key belongs. With keys a, c, e and a search for d, low moves to 2 after
        // c, high to 2 after e, and the result is index 2.
        size_t low = 0, high = entries.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (entries[middle].first < key)
                low = middle + 1;
            else
                high = middle;
        }
        return entries.begin() + long(low);
    }
    // Takes over value (an owned reference).
    void Set(const std::string& key, LCFTypeRef value)
    {
        auto at = LowerBound(key);
        // An existing key keeps its place and its old value is released, so a key that occurs
        // twice in a file ends up with the later value.
        if (at != entries.end() && at->first == key) {
            LCFRelease(at->second);
            at->second = value;
        } else {
            // Inserting at the lower bound keeps the keys sorted, which the binary search depends
            // on.
            entries.insert(at, std::make_pair(key, value));
        }
    }

    std::vector<std::pair<std::string, LCFTypeRef>> entries;  // owned references
};

// The parameter type turns a derived pointer into a base pointer before it becomes untyped.
// LCFObjectOf casts back to that same base type, so the two must stay a pair.
LCFTypeRef LCFRef(const LCFObject* object) { return static_cast<const void*>(object); }

const LCFObject* LCFObjectOf(LCFTypeRef value) { return static_cast<const LCFObject*>(value); }

// A copy of the dictionary that shares its values.
LCFDictionaryObject* LCFDictionaryCopy(LCFTypeRef source)
{
    auto* copy = new LCFDictionaryObject;
    // A null handle or another kind of value gives an empty dictionary.
    if (LCFGetTypeKind(source) == kLCFTypeDictionary) {
        copy->entries = static_cast<const LCFDictionaryObject*>(LCFObjectOf(source))->entries;
        // Copying the vector copies bare handles, so each one needs its own reference; otherwise
        // both dictionaries would release the same reference. Nested containers are shared, not
        // duplicated.
        for (auto& entry : copy->entries) LCFRetain(entry.second);
    }
    return copy;
}

// --- Text ---

// Well-formed UTF-8 as the Unicode Standard defines it (no overlong forms, surrogates or values
// above U+10FFFF).
bool LPlistIsValidUTF8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        // Limits for the second byte, narrowed for four lead bytes. ED A0 80 would encode the
        // surrogate U+D800, and fails because A0 is above 9F.
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else
            return false;
        // A sequence cut off by the end of the text is refused here, before its following bytes
        // are read.
        if (n - i < length) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += length;
    }
    return true;
}

bool LPlistIsValidUTF8(const std::string& s)
{
    return LPlistIsValidUTF8(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// Text of unknown encoding as well-formed UTF-8; nothing is refused.
std::string LPlistLenientText(const char* text)
{
    if (!text) return std::string();
    std::string s(text);
    // Text that is already valid is returned untouched; the conversion below is for the rest. A
    // null pointer has given an empty string above.
    if (LPlistIsValidUTF8(s)) return s;
    LStringLongTemplate<char> converted = LMacNSStringFromString(text);
    std::string result(converted.GetBuffer(), size_t(converted.GetLength()));
    if (LPlistIsValidUTF8(result)) return result;
    // The converter's answer is checked too: every byte outside a well-formed sequence becomes U+FFFD.
    std::string repaired;
    // The repair works on the original bytes, not on the converter's answer.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        size_t length = 1;
        // Tries the longest valid piece first, up to 4 bytes, and it may hold several short
        // characters. For "a", FF, "b" the first turn keeps "a", the second finds nothing valid at
        // FF and replaces it, and the third keeps "b".
        for (size_t n = 4; n >= 1; --n)
            if (i + n <= s.size() && LPlistIsValidUTF8(p + i, n)) {
                length = n;
                break;
            }
        if (length == 1 && p[i] >= 0x80)
            repaired += "\xEF\xBF\xBD";
        else
            repaired.append(s, i, length);
        i += length;
    }
    return repaired;
}

// Splits the value into 6-bit groups behind a lead byte that tells the length: U+20AC becomes E2
// 82 AC. Surrogates and values above U+10FFFF are not checked here; ReadEntity refuses them before
// it calls.
void LPlistPutUTF8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// --- Base64 of data values ---

// Blanks between groups are allowed; "=" only as padding at the end.
bool LPlistBase64Decode(const std::string& text, std::vector<unsigned char>& bytes)
{
    uint32_t group = 0;
    int count = 0;
    int padding = 0;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = DecodeBase64Char(c);
        // Once padding has been seen, another digit makes the text malformed.
        if (v < 0 || padding) return false;
        group = (group << 6) | uint32_t(v);
        // Four digits of 6 bits make 24 bits, which leave as three bytes, highest first.
        if (++count == 4) {
            bytes.push_back((unsigned char)(group >> 16));
            bytes.push_back((unsigned char)(group >> 8));
            bytes.push_back((unsigned char)group);
            group = 0;
            count = 0;
        }
    }
    // A single digit left over carries 6 bits, too few for a byte. Padding may be missing
    // altogether, so "TQ" and "TQ==" both give "M".
    if (count == 1 || padding > 2) return false;
    // Two digits hold 12 bits and the low 4 are dropped: for "TQ" the group is 19 * 64 + 16 =
    // 1232, and 1232 >> 4 is 77, the letter M.
    if (count == 2) bytes.push_back((unsigned char)(group >> 4));
    if (count == 3) {
        bytes.push_back((unsigned char)(group >> 10));
        bytes.push_back((unsigned char)(group >> 2));
    }
    return true;
}

std::string LPlistBase64Encode(const std::vector<unsigned char>& bytes)
{
    LStringLongTemplate<char> encoded;
    // No line breaks are asked for because the writer cuts the lines itself to fit its
    // indentation.
    LBase64Encode(bytes.data(), bytes.size(), encoded, kLBase64NoLineBreaks);
    return std::string(encoded.GetBuffer(), encoded.length);
}

// --- Reader ---

bool LPlistIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string LPlistTrim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && LPlistIsSpace(s[a])) ++a;
    while (b > a && LPlistIsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Accepts an optional sign and then decimal or 0x digits, with blanks around them: "-0x10" gives
// -16. The digits are read as an unsigned magnitude first so that the whole range, down to
// INT64_MIN, can be checked without signed overflow.
bool LPlistParseInteger(const std::string& text, int64_t& value)
{
    const std::string s = LPlistTrim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    uint64_t magnitude = 0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    const auto r = std::from_chars(first, last, magnitude, base);
    // The number must reach to the end of the text, so "12a" is refused, as is a magnitude beyond
    // 64 bits.
    if (r.ec != std::errc() || r.ptr != last) return false;
    if (negative) {
        if (magnitude > uint64_t(INT64_MAX) + 1) return false;
        // INT64_MIN has no positive counterpart in int64_t, so its magnitude of 2^63 is mapped
        // directly instead of being negated.
        value = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
    } else {
        if (magnitude > uint64_t(INT64_MAX)) return false;
        value = int64_t(magnitude);
    }
    return true;
}

bool LPlistParseReal(const std::string& text, double& value)
{
    const std::string s = LPlistTrim(text);
    // Covers the spellings that LPlistWriteValue produces for values that are not finite, so these
    // read back.
    if (s == "nan") {
        value = NAN;
        return true;
    }
    if (s == "inf" || s == "infinity" || s == "+infinity" || s == "+inf") {
        value = INFINITY;
        return true;
    }
    if (s == "-inf" || s == "-infinity") {
        value = -INFINITY;
        return true;
    }
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars takes a minus sign but no plus sign, so the plus is removed first.
    if (first < last && *first == '+') ++first;
    if (first == last) return false;
    // from_chars never looks at the locale.
    const auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last;
}

// Checks the 20-character UTC form against a pattern in which "d" stands for a digit, then the
// range of each field. Days run to 31 whatever the month, and a second of 60 leaves room for a
// leap second.
bool LPlistIsDate(const std::string& text)
{
    static const char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != sizeof kShape - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kShape[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != kShape[i]) return false;
    }
    auto field = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int month = field(5), day = field(8), hour = field(11), minute = field(14), second = field(17);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 60;
}

// Recursive-descent reader over a block of bytes that it neither copies nor changes, so the block
// must outlive it. The methods share one cursor, p, and move it past what they accept. After a
// failure the cursor may stand anywhere, and the failure is passed up until the whole parse ends.
class LPlistReader {
public:
    LPlistReader(const char* data, size_t size) : p(data), end(data + size) {}

    bool ParseDocument(LCFTypeRef& root)
    {
        // A UTF-8 byte order mark in front of the document is skipped.
        if (end - p >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        if (!SkipMisc(true) || p >= end || *p != '<') return false;
        std::string name;
        bool empty;
        if (!ReadStartTag(name, empty)) return false;
        LMacSafeRelease<LCFTypeRef> value;
        // The plist element is optional: a document whose outermost element is itself a value is
        // accepted too. Inside plist there must be exactly one value.
        if (name == "plist") {
            if (empty || !SkipMisc(false) || p >= end || *p != '<' || StartsWith("</")) return false;
            if (!ReadStartTag(name, empty)) return false;
            value = ParseValue(name, empty, 1);
            if (!value.Get() || !SkipMisc(false) || !ReadEndTag("plist")) return false;
        } else {
            value = ParseValue(name, empty, 1);
            if (!value.Get()) return false;
        }
        // After the root element there may be blanks, comments and processing instructions, but
        // nothing else.
        if (!SkipMisc(false) || p != end) return false;
        // root is written on success alone, and the caller then owns the reference.
        root = value.Detach();
        return true;
    }

private:
    bool StartsWith(const char* s) const
    {
        const size_t n = strlen(s);
        // The length is compared first, so memcmp does not read beyond the end of the data.
        return size_t(end - p) >= n && memcmp(p, s, n) == 0;
    }

    // Moves past the first occurrence of s; false when there is none.
    bool SkipPast(const char* s)
    {
        const size_t n = strlen(s);
        for (; size_t(end - p) >= n; ++p)
            if (memcmp(p, s, n) == 0) {
                p += n;
                return true;
            }
        p = end;
        return false;
    }

    // Blanks, comments and processing instructions; the document type declaration too where
    // prolog is set.
    bool SkipMisc(bool prolog)
    {
        for (;;) {
            while (p < end && LPlistIsSpace(*p)) ++p;
            if (StartsWith("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (StartsWith("<!--")) {
                // Steps over the opening first, so that its own dashes cannot serve as part of the
                // closing "-->", as they would in "<!-->".
                p += 4;
                if (!SkipPast("-->")) return false;
            } else if (prolog && StartsWith("<!DOCTYPE")) {
                if (!SkipDoctype()) return false;
            } else {
                return true;
            }
        }
    }

    bool SkipDoctype()
    {
        char quote = 0;
        int brackets = 0;
        // Starts after the 9 characters of "<!DOCTYPE". A ">" ends the declaration only outside
        // quotes and square brackets, since both can contain one. Nothing declared here is kept.
        for (p += 9; p < end; ++p) {
            const char c = *p;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++p;
                return true;
            }
        }
        return false;
    }

    static bool IsNameCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == ':';
    }

    // At "<": the element's name and whether it is empty ("<name/>"); attributes are skipped.
    bool ReadStartTag(std::string& name, bool& empty)
    {
        if (p >= end || *p != '<') return false;
        ++p;
        const char* start = p;
        while (p < end && IsNameCharacter(*p)) ++p;
        if (p == start) return false;
        name.assign(start, size_t(p - start));
        // Each turn either ends the tag or skips one attribute with its quoted value. A character
        // that fits neither leaves the name empty and fails, so the loop cannot stand still.
        for (;;) {
            while (p < end && LPlistIsSpace(*p)) ++p;
            if (p >= end) return false;
            if (*p == '>') {
                ++p;
                empty = false;
                return true;
            }
            if (StartsWith("/>")) {
                p += 2;
                empty = true;
                return true;
            }
            const char* attribute = p;
            while (p < end && IsNameCharacter(*p)) ++p;
            if (p == attribute) return false;
            while (p < end && LPlistIsSpace(*p)) ++p;
            if (p >= end || *p != '=') return false;
            ++p;
            while (p < end && LPlistIsSpace(*p)) ++p;
            if (p >= end || (*p != '"' && *p != '\'')) return false;
            const char quote = *p++;
            while (p < end && *p != quote) ++p;
            if (p >= end) return false;
            ++p;
        }
    }

    // Compares the name and then allows blanks up to ">". A longer name that begins the same, such
    // as "</dictionary>" for "dict", fails at the character after the match.
    bool ReadEndTag(const char* name)
    {
        if (!StartsWith("</")) return false;
        p += 2;
        const size_t n = strlen(name);
        if (size_t(end - p) < n || memcmp(p, name, n) != 0) return false;
        p += n;
        while (p < end && LPlistIsSpace(*p)) ++p;
        if (p >= end || *p != '>') return false;
        ++p;
        return true;
    }

    bool ReadEntity(std::string& text)
    {
        ++p;  // "&"
        const char* start = p;
        while (p < end && *p != ';' && p - start < 12) ++p;
        if (p >= end || *p != ';') return false;
        const std::string name(start, size_t(p - start));
        ++p;
        if (name == "lt")
            text += '<';
        else if (name == "gt")
            text += '>';
        else if (name == "amp")
            text += '&';
        else if (name == "quot")
            text += '"';
        else if (name == "apos")
            text += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const char* first = name.data() + (hex ? 2 : 1);
            const char* last = name.data() + name.size();
            uint32_t c = 0;
            const auto r = std::from_chars(first, last, c, hex ? 16 : 10);
            // Refuses "&#x;", which has no digits, as well as foreign characters and numbers too
            // big for 32 bits.
            if (first == last || r.ec != std::errc() || r.ptr != last) return false;
            // NUL, surrogates and values beyond Unicode are refused, since they would break the
            // rule that text is valid UTF-8 and a C string.
            if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
            LPlistPutUTF8(text, c);
        } else
            return false;
        return true;
    }

    // The character data of an element up to its end tag: entities, CDATA sections and
    // comments; no child elements.
    bool ReadText(const char* name, std::string& text)
    {
        text.clear();
        for (;;) {
            const char* start = p;
            while (p < end && *p != '<' && *p != '&') ++p;
            text.append(start, size_t(p - start));
            if (p >= end) return false;
            if (*p == '&') {
                if (!ReadEntity(text)) return false;
            } else if (StartsWith("<![CDATA[")) {
                p += 9;
                const char* data = p;
                if (!SkipPast("]]>")) return false;
                // SkipPast has moved beyond "]]>", so those 3 characters are taken off again. The
                // section is copied as it stands, with no entities replaced.
                text.append(data, size_t(p - 3 - data));
            } else if (StartsWith("<!--")) {
                p += 4;
                if (!SkipPast("-->")) return false;
            } else {
                // XML text holds no NUL character; every text here must stay a C string.
                return ReadEndTag(name) && text.find('\0') == std::string::npos && LPlistIsValidUTF8(text);
            }
        }
    }

    // The value of the element just opened (an owned reference), null when it is malformed.
    LCFTypeRef ParseValue(const std::string& name, bool empty, int depth)
    {
        // The root has depth 1 and each container adds 1. The limit bounds this recursion, and
        // with it the depth that the writer and the destructors must go through for a parsed tree.
        if (depth > kLPlistMaximumDepth) return nullptr;
        std::string text;
        if (name == "dict") {
            // hold owns the unfinished dictionary, so the failing returns below need no cleanup of
            // their own; Detach passes the reference to the caller.
            LMacSafeRelease<LCFTypeRef> hold(LCFRef(new LCFDictionaryObject));
            auto* dictionary = const_cast<LCFDictionaryObject*>(static_cast<const LCFDictionaryObject*>(LCFObjectOf(hold.Get())));
            if (empty) return hold.Detach();
            // Each turn reads one key element and the value element after it. The end tag is
            // accepted only in place of a key, so a key without a value makes the dictionary
            // malformed.
            for (;;) {
                if (!SkipMisc(false)) return nullptr;
                if (StartsWith("</")) return ReadEndTag("dict") ? hold.Detach() : nullptr;
                std::string tag;
                bool tagEmpty;
                if (!ReadStartTag(tag, tagEmpty) || tag != "key") return nullptr;
                std::string key;
                // An empty key element stands for the empty string and is a valid key.
                if (!tagEmpty && !ReadText("key", key)) return nullptr;
                if (!SkipMisc(false) || !ReadStartTag(tag, tagEmpty)) return nullptr;
                LCFTypeRef value = ParseValue(tag, tagEmpty, depth + 1);
                if (!value) return nullptr;
                // Set takes over the reference that ParseValue returned, so it is not released
                // here.
                dictionary->Set(key, value);
            }
        }
        if (name == "array") {
            LMacSafeRelease<LCFTypeRef> hold(LCFRef(new LCFArray));
            auto* array = const_cast<LCFArray*>(static_cast<const LCFArray*>(LCFObjectOf(hold.Get())));
            if (empty) return hold.Detach();
            for (;;) {
                if (!SkipMisc(false)) return nullptr;
                if (StartsWith("</")) return ReadEndTag("array") ? hold.Detach() : nullptr;
                std::string tag;
                bool tagEmpty;
                if (!ReadStartTag(tag, tagEmpty)) return nullptr;
                LCFTypeRef value = ParseValue(tag, tagEmpty, depth + 1);
                if (!value) return nullptr;
                // The array now owns the reference from ParseValue and releases it in its
                // destructor.
                array->items.push_back(value);
            }
        }
        if (name == "string") {
            if (!empty && !ReadText("string", text)) return nullptr;
            return LCFRef(new LCFText(kLCFTypeString, std::move(text)));
        }
        if (name == "true" || name == "false") {
            // "<true></true>" counts the same as "<true/>", with blanks allowed between the tags
            // but no other text.
            if (!empty && (!ReadText(name.c_str(), text) || !LPlistTrim(text).empty())) return nullptr;
            return LCFRef(new LCFBoolean(name == "true"));
        }
        // The remaining types need a start and an end tag. The writer gives empty data both tags
        // rather than "<data/>", so it reads back as zero bytes.
        if (empty || !ReadText(name.c_str(), text)) return nullptr;
        if (name == "integer") {
            int64_t value;
            return LPlistParseInteger(text, value) ? LCFRef(new LCFInteger(value)) : nullptr;
        }
        if (name == "real") {
            double value;
            return LPlistParseReal(text, value) ? LCFRef(new LCFReal(value)) : nullptr;
        }
        if (name == "date") {
            const std::string date = LPlistTrim(text);
            return LPlistIsDate(date) ? LCFRef(new LCFText(kLCFTypeDate, date)) : nullptr;
        }
        if (name == "data") {
            std::vector<unsigned char> bytes;
            return LPlistBase64Decode(text, bytes) ? LCFRef(new LCFData(std::move(bytes))) : nullptr;
        }
        // An element name that matched none of the types makes the document malformed.
        return nullptr;
    }

    const char* p;
    const char* end;
};

// --- Writer ---

void LPlistWriteEscaped(std::string& out, const std::string& text)
{
    // Quotes stay as they are because this text is placed between tags, not inside attribute
    // values.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Kept through readers that fold line ends.
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
}

// Appends one value and everything below it, each nested level one tab deeper. value must not be
// null, as its kind is read at once. The leading tabs are written before the switch, so the cases
// add them only for their later lines.
void LPlistWriteValue(std::string& out, LCFTypeRef value, int indent)
{
    const std::string tabs(size_t(indent), '\t');
    const LCFObject* object = LCFObjectOf(value);
    out += tabs;
    switch (object->kind) {
    case kLCFTypeString:
        out += "<string>";
        LPlistWriteEscaped(out, static_cast<const LCFText*>(object)->text);
        out += "</string>\n";
        break;
    case kLCFTypeDate:
        // Needs no escaping: the reader creates dates from text that passed LPlistIsDate, which
        // has only digits, "-", ":", "T" and "Z".
        out += "<date>" + static_cast<const LCFText*>(object)->text + "</date>\n";
        break;
    case kLCFTypeInteger:
        out += "<integer>" + std::to_string(static_cast<const LCFInteger*>(object)->value) + "</integer>\n";
        break;
    case kLCFTypeReal: {
        const double v = static_cast<const LCFReal*>(object)->value;
        char number[64];
        if (std::isnan(v))
            strcpy(number, "nan");
        else if (std::isinf(v))
            strcpy(number, v > 0 ? "+infinity" : "-infinity");
        else {
            // to_chars without a precision gives the shortest text that reads back as the same
            // double, whatever the locale. One byte of the buffer is held back for the terminator.
            const auto r = std::to_chars(number, number + sizeof number - 1, v);
            *r.ptr = 0;
        }
        out += "<real>";
        out += number;
        out += "</real>\n";
        break;
    }
    case kLCFTypeBoolean:
        out += static_cast<const LCFBoolean*>(object)->value ? "<true/>\n" : "<false/>\n";
        break;
    case kLCFTypeData: {
        const std::string text = LPlistBase64Encode(static_cast<const LCFData*>(object)->bytes);
        out += "<data>\n";
        // Cuts the text into lines of 68 characters, or 51 bytes each. The breaks and tabs do no
        // harm on reading, since the decoder skips blanks.
        for (size_t at = 0; at < text.size(); at += 68) out += tabs + text.substr(at, 68) + "\n";
        out += tabs + "</data>\n";
        break;
    }
    case kLCFTypeArray: {
        const auto& items = static_cast<const LCFArray*>(object)->items;
        if (items.empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (LCFTypeRef item : items) LPlistWriteValue(out, item, indent + 1);
        out += tabs + "</array>\n";
        break;
    }
    case kLCFTypeDictionary: {
        const auto& entries = static_cast<const LCFDictionaryObject*>(object)->entries;
        if (entries.empty()) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        // Entries come out in byte order of their keys, so equal contents give the same text
        // whatever the order in which they were set.
        for (const auto& entry : entries) {
            out += tabs + "\t<key>";
            LPlistWriteEscaped(out, entry.first);
            out += "</key>\n";
            LPlistWriteValue(out, entry.second, indent + 1);
        }
        out += tabs + "</dict>\n";
        break;
    }
    default: break;
    }
}

// The whole file, read under a shared lock; false when it is missing, too large or unreadable.
bool LPlistReadFile(const char* path, std::vector<char>& bytes)
{
    LReadFileBuffered file;
    uint64_t size = 0;
    // The size is checked before the buffer is made, so an oversized file costs no memory.
    if (!file.Open(path, 5000) || !file.GetSize64(size) || size > kLPlistMaximumSize) return false;
    bytes.resize(size_t(size));
    return file.Read(bytes.data(), size) == size;
}

}  // namespace

// --- Public value functions ---

void LCFRetain(LCFTypeRef value)
{
    // Relaxed order is enough because the caller already holds a reference, so the object cannot
    // disappear meanwhile.
    if (value) LCFObjectOf(value)->references.fetch_add(1, std::memory_order_relaxed);
}

void LCFRelease(LCFTypeRef value)
{
    if (!value) return;
    const LCFObject* object = LCFObjectOf(value);
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes what other threads did with the object visible before it is
    // deleted, and deleting a container releases its values in turn.
    if (object->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

LCFTypeKind LCFGetTypeKind(LCFTypeRef value) { return value ? LCFObjectOf(value)->kind : kLCFTypeNone; }

// Parses size bytes, which need no terminator. root is null after any failure; on success it is a
// reference that the caller must release.
bool LCFPropertyListCreateFromXMLData(const void* data, uint64_t size, LCFTypeRef& root)
{
    root = nullptr;
    if (!data || size > kLPlistMaximumSize) return false;
    LPlistReader reader(static_cast<const char*>(data), size_t(size));
    return reader.ParseDocument(root);
}

bool LCFPropertyListCreateXMLData(LCFTypeRef root, LStringLongTemplate<char>& xml)
{
    if (!root) return false;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    LPlistWriteValue(out, root, 0);
    out += "</plist>\n";
    // Assigned as a C string, which would end at a NUL character; the text values hold none.
    xml = out.c_str();
    return true;
}

// --- LCFString ---

LCFString::LCFString(const LCFString& other)
{
    LCFRetain(other.Get());
    string = other.Get();
}

LCFString& LCFString::operator=(const LCFString& other)
{
    // Retaining before the store keeps the object alive when both sides are the same string.
    LCFRetain(other.Get());
    string = other.Get();
    return *this;
}

// Makes a new object each time instead of changing the old one, which other handles may share. A
// null text becomes an empty string.
void LCFString::SetString(const char* text) { string = LCFRef(new LCFText(kLCFTypeString, LPlistLenientText(text))); }

void LCFString::GetString(LStringLongTemplate<char>& out) const
{
    out.Clear();
    if (LCFGetTypeKind(string.Get()) != kLCFTypeString) return;
    out = static_cast<const LCFText*>(LCFObjectOf(string.Get()))->text.c_str();
}

void LCFString::GetString(char* out, unsigned long size) const
{
    if (size == 0) return;
    // Terminated before the kind is checked, so a missing or non-string value gives an empty
    // string.
    out[0] = 0;
    if (LCFGetTypeKind(string.Get()) != kLCFTypeString) return;
    utf8strlcpy(out, static_cast<const LCFText*>(LCFObjectOf(string.Get()))->text.c_str(), size);
}

// --- LCFDictionary ---

bool LCFDictionary::CreateFromFullPath(const char* path)
{
    // The previous tree is dropped first, so a failed load leaves no root. The root may be of any
    // kind here; LPlist checks for a dictionary itself.
    root = nullptr;
    if (!path || !*path || strlen(path) >= kLFilePathSize) return false;
    std::vector<char> bytes;
    if (!LPlistReadFile(path, bytes)) return false;
    LCFTypeRef parsed = nullptr;
    if (!LCFPropertyListCreateFromXMLData(bytes.data(), bytes.size(), parsed)) return false;
    root = parsed;
    return true;
}

// --- LPlist ---

LPlist::LPlist() : dictionary(LCFRef(new LCFDictionaryObject)) {}

// The new list gets a dictionary of its own but shares the values, so setting a key in one list
// does not show in the other.
LPlist::LPlist(const LPlist& other) : dictionary(LCFRef(LCFDictionaryCopy(other.dictionary))) {}

LPlist& LPlist::operator=(const LPlist& other)
{
    if (this != &other) {
        // The copy is complete before the old dictionary is released.
        LCFTypeRef copy = LCFRef(LCFDictionaryCopy(other.dictionary));
        LCFRelease(dictionary);
        dictionary = copy;
    }
    return *this;
}

LPlist::~LPlist() { LCFRelease(dictionary); }

bool LPlist::CreateFromFile(const char* path)
{
    LCFDictionary file;
    if (!file.CreateFromFullPath(path) || LCFGetTypeKind(file.GetRoot()) != kLCFTypeDictionary) return false;
    // Takes its own dictionary object, whose values carry their own references and so outlive the
    // file's tree. Until this point a failure leaves the list as it was.
    LCFTypeRef copy = LCFRef(LCFDictionaryCopy(file.GetRoot()));
    LCFRelease(dictionary);
    dictionary = copy;
    return true;
}

bool LPlist::WriteToFile(const char* path, unsigned int mode) const
{
    LStringLongTemplate<char> xml;
    if (!LCFPropertyListCreateXMLData(dictionary, xml)) return false;
    LOutputStreamFile file;
    if (!file.OpenAtomic(path, mode)) return false;
    LProcessInterfaceVoid job;
    // A failed write returns before Commit is reached.
    if (file.Write(job, xml.GetBuffer(), xml.GetLength()) != LProcessResultSuccess) return false;
    return file.Commit();
}

bool LPlist::TestKeyExists(const char* key) const
{
    LCFTypeRef value;
    return GetValue(key, value);
}

// Lends the stored value without retaining it, so it stays valid while the entry does, and a
// caller that keeps it longer must retain it. For a missing key value is left unchanged.
bool LPlist::GetValue(const char* key, LCFTypeRef& value) const
{
    auto* d = const_cast<LCFDictionaryObject*>(static_cast<const LCFDictionaryObject*>(LCFObjectOf(dictionary)));
    // Keys go through the same text cleaning here as in SetValue, so a key that is not valid UTF-8
    // is still found. A null key means the empty one.
    const auto at = d->Find(LPlistLenientText(key));
    if (at == d->entries.end()) return false;
    value = at->second;
    return true;
}

void LPlist::SetValue(const char* key, LCFTypeRef value)
{
    auto* d = const_cast<LCFDictionaryObject*>(static_cast<const LCFDictionaryObject*>(LCFObjectOf(dictionary)));
    // A null value is ignored and an existing entry stays.
    if (!value) return;
    // Set takes over a reference, so one is added and the caller keeps its own. Adding it first
    // also protects a value that is stored again under its own key.
    LCFRetain(value);
    d->Set(LPlistLenientText(key), value);
}

template <>
void LPlist::SetValue<LStringLongTemplate<char>>(const char* key, const LArrayRef<LStringLongTemplate<char>>& items,
                                                 unsigned long count)
{
    LMacSafeRelease<LCFTypeRef> hold(LCFRef(new LCFArray));
    auto* array = const_cast<LCFArray*>(static_cast<const LCFArray*>(LCFObjectOf(hold.Get())));
    for (unsigned long i = 0; i < count; ++i)
        array->items.push_back(LCFRef(new LCFText(kLCFTypeString, LPlistLenientText(items[i].GetBuffer()))));
    // SetValue adds a reference of its own, and hold gives up the first one at the end, so the
    // dictionary is left as the array's owner.
    SetValue(key, hold.Get());
}

template <>
void LPlist::SetValue<LPlist>(const char* key, const LArrayRef<LPlist>& items, unsigned long count)
{
    LMacSafeRelease<LCFTypeRef> hold(LCFRef(new LCFArray));
    auto* array = const_cast<LCFArray*>(static_cast<const LCFArray*>(LCFObjectOf(hold.Get())));
    // Each item goes in as a copied dictionary, so later changes to the keys of the caller's lists
    // do not reach this one.
    for (unsigned long i = 0; i < count; ++i) array->items.push_back(LCFRef(LCFDictionaryCopy(items[i].dictionary)));
    SetValue(key, hold.Get());
}

// Gives the caller a new reference to release, unlike GetValue, which lends one. A null text fails
// and leaves value untouched.
bool LPlist::ConvertToValue(const char* text, LCFTypeRef& value)
{
    if (!text) return false;
    value = LCFRef(new LCFText(kLCFTypeString, LPlistLenientText(text)));
    return true;
}

bool LPlist::ConvertFromValue(LStringLongTemplate<char>& out, const LCFTypeRef& value)
{
    if (LCFGetTypeKind(value) != kLCFTypeString) return false;
    out = static_cast<const LCFText*>(LCFObjectOf(value))->text.c_str();
    return true;
}

// out must have room for kLFilePathSize bytes, since the size of the buffer is not passed in.
// Anything but a string fails and leaves out unchanged.
bool LPlist::ConvertFromValue(char* out, const LCFTypeRef& value)
{
    if (LCFGetTypeKind(value) != kLCFTypeString) return false;
    utf8strlcpy(out, static_cast<const LCFText*>(LCFObjectOf(value))->text.c_str(), kLFilePathSize);
    return true;
}
