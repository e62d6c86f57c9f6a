// RTF reader and writer for the rich text model.
#include "llib/gui/rtf.h"

#include <iconv.h>
#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gui/font.h"

// --- Shared helpers ---

namespace {

// The kind picks the case TranslateKeyword runs for a word, and it also decides what the index of
// the table entry means there: a format type, a destination, a code point or a colour component.
enum : int { kRtfKindDestination = 0, kRtfKindProperty, kRtfKindCharacter, kRtfKindUnicode, kRtfKindHex,
             kRtfKindCharset, kRtfKindComponent, kRtfKindSkipGroup, kRtfKindLiteral, kRtfKindUnicodeSkip,
             kRtfKindField, kRtfKindFieldInstruction, kRtfKindFieldResult, kRtfKindFixedProperty,
             kRtfKindParagraphReset, kRtfKindCharacterReset, kRtfKindIgnorable, kRtfKindStyle };

// The keyword is stored without its backslash. For kRtfKindProperty the defaultValue stands in
// when the word has no number, so "\b" gives 1 while "\b0" gives 0. For kRtfKindFixedProperty the
// defaultValue is the value itself and a number in the text is not looked at, which is how "\qc"
// means 1.
struct LRtfSymbol {
    const char* keyword;
    int kind;
    int index;
    int defaultValue;
};

// A control symbol is listed by its single character, so a backslash right before a line feed is
// found as "\n" and acts as a paragraph mark, although a bare line feed is dropped by Run. Words
// that are missing here are ignored, or start an ignored group after "\*".
const LRtfSymbol arLRichEditRtfSymbol[] = {
    {"f", kRtfKindProperty, LTextFormatFont, 0},
    {"fs", kRtfKindProperty, LTextFormatSize, 10},
    {"cf", kRtfKindProperty, LTextFormatColor, 0},
    {"b", kRtfKindProperty, LTextFormatBold, 1},
    {"i", kRtfKindProperty, LTextFormatItalic, 1},
    {"ul", kRtfKindProperty, LTextFormatUnderline, 1},
    {"ulnone", kRtfKindProperty, LTextFormatUnderline, 0},
    {"hl", kRtfKindProperty, LTextFormatHyperlink, 0},
    {"'", kRtfKindHex, 1, 0},
    {"u", kRtfKindUnicode, 0, 0},
    {"uc", kRtfKindUnicodeSkip, 0, 1},
    {"fonttbl", kRtfKindDestination, LRtfControlStreamParser::kDestinationFontTable, 0},
    {"colortbl", kRtfKindDestination, LRtfControlStreamParser::kDestinationColorTable, 0},
    {"hltbl", kRtfKindDestination, LRtfControlStreamParser::kDestinationHyperlinkTable, 0},
    {"*", kRtfKindIgnorable, 0, 0},
    {"stylesheet", kRtfKindDestination, LRtfControlStreamParser::kDestinationIgnore, 0},
    {"info", kRtfKindDestination, LRtfControlStreamParser::kDestinationIgnore, 0},
    {"cs", kRtfKindStyle, 0, 0},  // a character style: known, though the model keeps no styles
    {"fcharset", kRtfKindCharset, 0, 0},
    {"pict", kRtfKindSkipGroup, 0, 0},
    {"field", kRtfKindField, 0, 0},
    {"fldinst", kRtfKindFieldInstruction, 0, 0},
    {"fldrslt", kRtfKindFieldResult, 0, 0},
    {"red", kRtfKindComponent, 0, 0},
    {"green", kRtfKindComponent, 1, 0},
    {"blue", kRtfKindComponent, 2, 0},
    {"par", kRtfKindCharacter, 10, 0},
    {"line", kRtfKindCharacter, 10, 0},
    {"\n", kRtfKindCharacter, 10, 0},
    {"tab", kRtfKindCharacter, 9, 0},
    {"lquote", kRtfKindCharacter, 0x2018, 0},
    {"rquote", kRtfKindCharacter, 0x2019, 0},
    {"ldblquote", kRtfKindCharacter, 0x201C, 0},
    {"rdblquote", kRtfKindCharacter, 0x201D, 0},
    {"{", kRtfKindCharacter, '{', 0},
    {"}", kRtfKindCharacter, '}', 0},
    {"\\", kRtfKindCharacter, '\\', 0},
    {";", kRtfKindLiteral, ';', 0},
};

// The edit view's words (the extended dialect), looked up before the table above.
const LRtfSymbol kLRtfExtendedSymbols[] = {
    {"strike", kRtfKindProperty, LTextFormatStrikeOut, 1},
    {"chcbpat", kRtfKindProperty, LTextFormatBackColor, 0},
    {"cb", kRtfKindProperty, LTextFormatBackColor, 0},
    {"highlight", kRtfKindProperty, LTextFormatBackColor, 0},
    {"ql", kRtfKindFixedProperty, LTextFormatAlignment, 0},
    {"qc", kRtfKindFixedProperty, LTextFormatAlignment, 1},
    {"qr", kRtfKindFixedProperty, LTextFormatAlignment, 2},
    {"qj", kRtfKindFixedProperty, LTextFormatAlignment, 3},
    {"fi", kRtfKindProperty, LTextFormatFirstIndent, 0},
    {"sb", kRtfKindProperty, LTextFormatSpaceBefore, 0},
    {"sa", kRtfKindProperty, LTextFormatSpaceAfter, 0},
    {"pard", kRtfKindParagraphReset, 0, 0},
    {"plain", kRtfKindCharacterReset, 0, 0},
};

// Pairs the number of a "\fcharset" word with a Windows or Macintosh code page number. Some code
// pages listed below have no converter name in LRtfCodePageName; bytes under those are dropped by
// FlushHex.
struct LRtfCharsetRow {
    int charset;
    int codePage;
};

const LRtfCharsetRow kRtfCharsets[] = {
    {0, 1252},    {2, 42},      {77, 10000},  {78, 10001},  {79, 10003}, {80, 10008}, {81, 10002}, {83, 10005},
    {84, 10004},  {85, 10006},  {86, 10081},  {87, 10021},  {88, 10029}, {89, 10007}, {128, 932},  {129, 949},
    {130, 1361},  {134, 936},   {136, 950},   {161, 1253},  {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257},  {204, 1251},  {222, 874},   {238, 1250},  {254, 437},  {255, 850},
};

// The converter name of a Windows code page; null when none is available here.
const char* LRtfCodePageName(int codePage)
{
    // Code page 0 is what codePages holds for a font without a "\fcharset" and what
    // LMapCharsetToCodePage returns for an unlisted charset, so both cases are read as CP1252.
    switch (codePage) {
    case 0:  // the document's ANSI code page
    case 1252: return "CP1252";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1361: return "JOHAB";
    case 437: return "CP437";
    case 850: return "CP850";
    case 10000: return "MACINTOSH";
    case 10001: return "SHIFT_JIS";
    case 10002: return "BIG5";
    case 10003: return "EUC-KR";
    case 10007: return "MAC-CYRILLIC";
    case 10008: return "EUC-CN";
    case 10029: return "MAC-CENTRALEUROPE";
    default: return nullptr;
    }
}

// Appends a code point as UTF-8.
void LRtfPutUTF8(LStringLongTemplate<char>& out, uint32_t c)
{
    // Four bytes are enough for the longest UTF-8 form of a code point up to 0x10FFFF; callers
    // must not pass a larger value.
    unsigned char b[4];
    out.Append(reinterpret_cast<const char*>(b), uint64_t(LCharsetsEncode(c, b)));
}

// Decodes the UTF-8 character at text[0] (at most available bytes). Returns its byte count and
// the code point; a malformed or cut sequence counts as one byte standing for U+FFFD.
int LRtfDecodeUTF8(const unsigned char* text, uint64_t available, uint32_t& codePoint)
{
    const unsigned char lead = text[0];
    // The lead byte alone gives the length. A lone continuation byte (0x80 to 0xBF) falls under a
    // count of 1 and is told from ASCII in the next step; counts of 5 and 6 are old forms,
    // rejected below together with sequences that run past the available bytes.
    int count = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
    if (count == 1) {
        codePoint = lead < 0x80 ? lead : 0xFFFD;
        return 1;
    }
    if (count > 4 || uint64_t(count) > available) {
        codePoint = 0xFFFD;
        return 1;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
    // For E2 82 AC the steps are 0x2, then 0x82, then 0x20AC.
    uint32_t c = lead & (0x7F >> count);
    for (int i = 1; i < count; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            codePoint = 0xFFFD;
            return 1;
        }
        c = (c << 6) | (text[i] & 0x3F);
    }
    static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates and values above 0x10FFFF also become U+FFFD, but here the whole
    // sequence is consumed: C0 80 decodes to 0, which is below the minimum of 0x80 for two bytes,
    // and counts as two bytes.
    if (c < kMinimum[count] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    codePoint = c;
    return count;
}

bool LRtfIsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A byte the text destination takes as it stands: ASCII but for the bytes that open control
// words and groups, line ends (which RTF ignores) and the terminating NUL.
bool LRtfIsPlainText(char c)
{
    const uint8_t b = uint8_t(c);
    return b > 0 && b < 0x80 && b != '\\' && b != '{' && b != '}' && b != '\r' && b != '\n';
}

bool LRtfIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ParseKeyword accepts numbers of up to 19 digits, while format values and charsets are 32 bits
// wide; a plain cast could turn a huge positive number into a negative one.
int32_t LRtfClampToInt32(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// The match is exact and case-sensitive and walks the whole list in the worst case, which is why
// LRtfResolveFontName remembers its answers.
bool LRtfFamilyInstalled(const LFontsInstalledIterator& fonts, const char* name)
{
    for (const LStringListable* f = fonts.families.head; f; f = f->next)
        if (strcmp(f->text, name) == 0) return true;
    return false;
}

// The pointer in fonts and the time in listed together identify one listing. LRtfKeptTables stores
// both, because a later list may be allocated at the address of a freed one.
struct LRtfFontList {
    std::unique_ptr<LFontsInstalledIterator> fonts;
    int64_t listed = 0;  // seconds on the monotonic clock
    // Font table names already read against this list, each with the name it stands for.
    std::vector<std::pair<std::string, std::string>> resolved;
};

// The installed fonts, listed once per thread and again when the list is a few seconds old,
// since listing them costs far more than reading or writing one text.
LRtfFontList& LRtfCurrentFonts()
{
    thread_local LRtfFontList list;
    // Every font table asks: the coarse clock reads the kernel's last tick, at a fraction of a
    // precise read, and seconds are all this needs.
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    const int64_t now = int64_t(t.tv_sec);
    // A list made at second 100 still serves at 105 and is replaced at 106. The replacement frees
    // the old iterator, so references and names taken from it must not be kept across a later
    // call, and the resolved names go with it since they were answers of the old list.
    if (!list.fonts || now - list.listed > 5) {
        list.fonts.reset(new LFontsInstalledIterator);
        list.listed = now;
        list.resolved.clear();
    }
    return list;
}

// The reference holds until a later LRtfCurrentFonts call on this thread renews the list.
// WriteFontTable fetches it once, before its loop, and uses the same list for the whole table.
const LFontsInstalledIterator& LRtfInstalledFonts()
{
    return *LRtfCurrentFonts().fonts;
}

// The name a font table entry is kept under: an installed family as it is, a PostScript name
// as its family, any other name as it is. Texts name the same few fonts again and again, and
// each answer holds as long as the list it came from.
const char* LRtfResolveFontName(const char* name)
{
    // The returned pointer leads into an entry of resolved, or a string it owns, and may dangle
    // after the next call, which can clear or grow the vector. EndFontName hands it on to SetFont
    // at once.
    LRtfFontList& list = LRtfCurrentFonts();
    for (const auto& r : list.resolved)
        if (r.first == name) return r.second.c_str();
    const char* result = name;
    if (!LRtfFamilyInstalled(*list.fonts, name)) {
        const char* family = list.fonts->GetFontName(name);
        if (family) result = family;
    }
    // Clearing at 64 names bounds both the memory and the linear search above. It comes before the
    // new entry is added, so the answer being returned is not lost.
    if (list.resolved.size() >= 64) list.resolved.clear();
    list.resolved.emplace_back(name, result);
    return list.resolved.back().second.c_str();
}

// Writes UTF-8 text as table text: UTF-16 units, ASCII escaped where RTF needs it, the rest as
// "\u" escapes with a "?" fallback.
void LRtfWriteTableText(LStringLongTemplate<char>& out, const char* text)
{
    // A bare ';' ends a table entry, so one inside a name or URL goes out as "\;", which the
    // reader takes through ApplyLiteral as an ordinary character. A null text is written as an
    // empty one.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    uint64_t left = strlen(reinterpret_cast<const char*>(p));
    while (left > 0) {
        uint32_t c;
        const int n = LRtfDecodeUTF8(p, left, c);
        p += n;
        left -= uint64_t(n);
        if (c == '\\' || c == '{' || c == '}' || c == ';') {
            out.Append('\\');
            out.Append(char(c));
        } else if (c == '\r' || c == '\n') {
            out.tsprintfappend("\\u%i?", int(c));
        } else if (c < 128) {
            out.Append(char(c));
        } else if (c < 0x10000) {
            out.tsprintfappend("\\u%i?", int(c));
        } else {
            const uint32_t v = c - 0x10000;
            out.tsprintfappend("\\u%i?\\u%i?", int(0xD800 + (v >> 10)), int(0xDC00 + (v & 0x3FF)));
        }
    }
}

// The writer's control word per command type (alignment has a word per value).
const char* const kLRtfWords[LTextFormatExtendedTypeCount] = {"f",      "fs",      "cf", "b",  "i",  "ul", "hl",
                                                              "strike", "chcbpat", "",   "fi", "sb", "sa"};

// Writes a URL as the quoted argument of a HYPERLINK field: the characters a field argument or RTF
// cannot hold plainly are percent-encoded or escaped, the rest as "\u" escapes, with a "?"
// fallback unless "\uc0" is in force.
void LRtfWriteFieldURL(LStringLongTemplate<char>& out, const char* url, bool noFallback)
{
    // With no fallback the number needs a space to end it, or a digit that follows would be read
    // as part of it. With a fallback the "?" ends the number and is itself skipped by the reader.
    const char* const unit = noFallback ? "\\u%i " : "\\u%i?";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(url);
    uint64_t left = strlen(url);
    while (left > 0) {
        uint32_t c;
        const int n = LRtfDecodeUTF8(p, left, c);
        p += n;
        left -= uint64_t(n);
        // A quote would end the field argument early, and a backslash begins a switch or control
        // word at one level or the other. Both are written as percent codes, so a"b becomes a%22b
        // and stays in that form when it is read back.
        if (c == '"' || c == '\\' || c < 0x20)
            out.tsprintfappend("%%%02X", unsigned(c));
        else if (c == '{' || c == '}') {
            out.Append('\\');
            out.Append(char(c));
        } else if (c < 128)
            out.Append(char(c));
        else if (c < 0x10000)
            out.tsprintfappend(unit, int(c));
        else {
            const uint32_t v = c - 0x10000;
            out.tsprintfappend(unit, int(0xD800 + (v >> 10)));
            out.tsprintfappend(unit, int(0xDC00 + (v & 0x3FF)));
        }
    }
}

// The URL a HYPERLINK field instruction names: its first argument, quoted or not; null for
// other fields and for links to a place in the same document ("\l").
const char* LRtfFieldURL(char* instruction)
{
    // Works in place: the argument is cut off with a NUL written into the instruction, and the
    // result points inside that buffer. For HYPERLINK "a b" followed by more switches the result
    // is a b.
    char* p = instruction;
    while (*p == ' ' || *p == '\t') ++p;
    // The word is matched without regard to case and must be followed by a blank, so a longer word
    // that merely begins with it is not accepted. This also keeps the result at least ten bytes
    // into the buffer, which StartFieldResult relies on.
    if (strncasecmp(p, "HYPERLINK", 9) != 0 || (p[9] != ' ' && p[9] != '\t')) return nullptr;
    p += 9;
    while (*p == ' ' || *p == '\t') ++p;
    char* end;
    if (*p == '"') {
        end = strchr(++p, '"');
        // Without a closing quote the rest of the instruction is the URL.
        if (!end) end = p + strlen(p);
    } else {
        if (*p == '\\') return nullptr;
        end = p;
        while (*end && *end != ' ' && *end != '\t') ++end;
    }
    *end = 0;
    // An empty argument counts as no link, so the field's result is read as plain text.
    return *p ? p : nullptr;
}

}  // namespace

void LRtfValidUTF8(const char* text, LStringLongTemplate<char>& out)
{
    // The output is emptied before the input is read, so text must not point into out. A null text
    // gives an empty result.
    out.Clear();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    uint64_t left = strlen(reinterpret_cast<const char*>(p));
    while (left > 0) {
        uint32_t c;
        const int n = LRtfDecodeUTF8(p, left, c);
        // The decoder reports U+FFFD for malformed input and also for a real U+FFFD, whose bytes
        // are EF BF BD. The test tells them apart: the real one is copied like other valid
        // characters, and a malformed sequence is replaced.
        if (c == 0xFFFD && !(n == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] == 0xBD))
            LRtfPutUTF8(out, 0xFFFD);
        else
            out.Append(reinterpret_cast<const char*>(p), uint64_t(n));
        p += n;
        left -= uint64_t(n);
    }
}

// Returns 0 for a charset that is not in the table; LRtfCodePageName then picks the ANSI code page
// for it.
int LMapCharsetToCodePage(int charset)
{
    for (const LRtfCharsetRow& row : kRtfCharsets)
        if (row.charset == charset) return row.codePage;
    return 0;
}

// --- Writer ---

void RtfWriteChar(LStringLongTemplate<char>& out, const char* bytes, bool isAscii, int byteCount)
{
    // These three bytes would otherwise open a control word or open or close a group. Line ends
    // are dealt with by the writer's WriteChar before it calls here.
    if (byteCount == 1 && (bytes[0] == '\\' || bytes[0] == '{' || bytes[0] == '}')) {
        out.Append('\\');
        out.Append(bytes[0]);
        return;
    }
    if (isAscii) {
        out.Append(bytes, uint64_t(byteCount));
        return;
    }
    uint32_t c;
    LRtfDecodeUTF8(reinterpret_cast<const unsigned char*>(bytes), uint64_t(byteCount), c);
    const int unit = c < 0x10000 ? int(c) : int(0xD800 + ((c - 0x10000) >> 10));
    out.tsprintfappend("\\u%i ", unit);
}

// The tables must come before the text, because the text names fonts, colours and links by their
// index in them. The hyperlink table belongs to our own form; the public form carries links as
// HYPERLINK fields instead, so it leaves the table out.
void LRtfControlStreamWriter::Write()
{
    output.Append("{\\rtf1\\ansi\\ansicpg1252\\cocoartf1348\\cocoasubrtf170\\cocoascreenfonts1");
    WriteFontTable();
    WriteColorTable();
    if (!publicForm) WriteHyperlinkTable();
    WriteText();
    output.Append('}');
}

// The position of an entry is the number that "\f" words in the text use. An entry without a name
// is therefore still written, as "{}", and PopState counts such a group when it reads the table
// back.
void LRtfControlStreamWriter::WriteFontTable()
{
    if (source.fontTable.GetSize() == 0) return;
    output.Append("{\\fonttbl");
    // The list is fetched for our own form alone, since the public form writes family names and
    // has no use for the cost of listing the fonts.
    const LFontsInstalledIterator* fonts = publicForm ? nullptr : &LRtfInstalledFonts();
    for (uint64_t i = 0; i < source.fontTable.GetSize(); ++i) {
        output.Append('{');
        const char* name = source.GetFontInTable(int64_t(i));
        if (*name) {
            // Other programs look fonts up by family; our own copies name the face, and a font
            // that is not installed here keeps its family name.
            const char* postScript = fonts ? fonts->GetPostScriptName(name) : nullptr;
            output.tsprintfappend("\\f%zu ", size_t(i));
            LRtfWriteTableText(output, postScript ? postScript : name);
            output.Append(';');
        }
        output.Append('}');
    }
    output.Append('}');
}

// Colours have 16 bits per channel here and 8 in RTF, so the high byte is written and the low one
// is lost: 0x8040 goes out as "\red128" and comes back as 0x8000.
void LRtfControlStreamWriter::WriteColorTable()
{
    if (source.colorTable.GetSize() == 0) return;
    output.Append("{\\colortbl ");
    for (uint64_t i = 0; i < source.colorTable.GetSize(); ++i) {
        const LGuiColor& c = source.colorTable[i];
        output.tsprintfappend("\\red%i\\green%i\\blue%i;", int(c.red >> 8), int(c.green >> 8), int(c.blue >> 8));
    }
    output.Append('}');
}

// Links have no number of their own in the table; the reader counts the entries by their closing
// ';'. An empty URL must still be written, or later links would shift by one.
void LRtfControlStreamWriter::WriteHyperlinkTable()
{
    if (source.hyperlinkTable.GetSize() == 0) return;
    output.Append("{\\hltbl");
    for (uint64_t i = 0; i < source.hyperlinkTable.GetSize(); ++i) {
        output.Append('{');
        LRtfWriteTableText(output, source.GetHyperlinkInTable(int64_t(i)));
        output.Append(";}");
    }
    output.Append('}');
}

// Callers check that type lies between 0 and TypeCount(), as it indexes the word table directly.
// The pending delimiter keeps text apart from the number: without it "\b1" followed by the text 2
// would be read as "\b12".
void LRtfControlStreamWriter::WriteWord(int32_t type, int32_t value)
{
    if (type == LTextFormatAlignment)
        output.Append(value == 1 ? "\\qc" : value == 2 ? "\\qr" : value == 3 ? "\\qj" : "\\ql");
    else
        output.tsprintfappend("\\%s%i", kLRtfWords[type], int(value));
    pendingDelimiter = true;
}

// Ends the open field and starts the next one when the link in force differs from the one written.
// state holds the formats reached at this position, and written marks the types whose commands
// WriteText writes itself right afterwards, so those need not be restored here.
void LRtfControlStreamWriter::WriteLinkChange(int32_t link, const int32_t* state, bool* written)
{
    // A link without a URL is treated as no link, and -1 also compares equal to a field that is
    // not open.
    if (link >= 0 && !*source.GetHyperlinkInTable(link)) link = -1;
    if (link == openLink) return;
    if (openLink >= 0) {
        // The group's end brings back the format from before the field; what changed inside is set again.
        output.Append("}}");
        pendingDelimiter = false;
        if (unicodeSkipInField) unicodeSkip = unicodeSkipInField = false;
        for (int32_t type = 0; type < TypeCount(); ++type)
            if (type != LTextFormatHyperlink && !written[type] && state[type] != INT32_MIN) WriteWord(type, state[type]);
    }
    openLink = link;
    if (link < 0) return;
    // The first part closes the instruction group and leaves the outer field group and the result
    // group open, hence the two braces at the end of a link. The space after "\fldrslt" already
    // ends that word, so no delimiter is pending.
    output.Append("{\\field{\\*\\fldinst{HYPERLINK \"");
    LRtfWriteFieldURL(output, source.GetHyperlinkInTable(link), unicodeSkip);
    output.Append("\"}}{\\fldrslt ");
    pendingDelimiter = false;
}

void LRtfControlStreamWriter::WriteText()
{
    // Right after the header a control word is still open, and text must not run into it.
    pendingDelimiter = output.GetLength() > 0 && output.GetBuffer()[output.GetLength() - 1] != '}';
    lineBreak = 0;
    openLink = -1;
    const char* text = source.text.GetBuffer();
    const uint64_t length = source.text.GetLength();
    const LTextFormatCommand* command = source.commands.head;
    unicodeSkip = unicodeSkipInField = false;
    // Public form: the format so far (INT32_MIN where no command came yet) and the link in force.
    int32_t state[LTextFormatExtendedTypeCount];
    for (int32_t& v : state) v = INT32_MIN;
    const int32_t count = TypeCount();
    int32_t link = -1;
    uint64_t position = 0;
    // With no characters the loop below does not run, so the formats at position 0 would be lost.
    // With formatOfEmpty set our own form writes them here, as bare control words.
    if (length == 0 && formatOfEmpty && !publicForm)
        for (; command && command->position == 0; command = command->next)
            if (command->type >= 0 && command->type < count) WriteWord(command->type, command->value);
    // The commands are taken in list order, which must be by position, and each is written before
    // the character it first applies to. One that falls inside a multibyte character waits for the
    // next character; one at the very end of the text is not written, since no character follows
    // it.
    while (position < length) {
        if (!publicForm) {
            for (; command && command->position <= position; command = command->next) {
                if (command->type < 0 || command->type >= count) continue;
                WriteWord(command->type, command->value);
            }
        } else {
            // The link changes first, so that the formats of this position land inside or after its field.
            const LTextFormatCommand* first = command;
            // Marks the types set at this one position, so it starts empty for each character. The
            // commands are walked twice: first to learn the final link and formats, then, after
            // the link change, to write them.
            bool written[LTextFormatExtendedTypeCount] = {false};
            for (; command && command->position <= position; command = command->next) {
                if (command->type < 0 || command->type >= count) continue;
                if (command->type == LTextFormatHyperlink)
                    link = command->value;
                else {
                    state[command->type] = command->value;
                    written[command->type] = true;
                }
            }
            WriteLinkChange(link, state, written);
            for (const LTextFormatCommand* c = first; c != command; c = c->next) {
                if (c->type < 0 || c->type >= count || c->type == LTextFormatHyperlink) continue;
                WriteWord(c->type, c->value);
            }
        }
        uint32_t c;
        const int n = LRtfDecodeUTF8(reinterpret_cast<const unsigned char*>(text + position), length - position, c);
        const bool isAscii = c < 128;
        if (!isAscii && !unicodeSkip) {
            output.Append("\\uc0");
            unicodeSkip = true;
            unicodeSkipInField = openLink >= 0;
        }
        WriteChar(text + position, isAscii, n);
        if (c >= 0x10000) {
            // The second half of the pair, so that the character survives the round trip.
            output.tsprintfappend("\\u%i ", int(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        position += uint64_t(n);
    }
    if (openLink >= 0) output.Append("}}");
    openLink = -1;
}

void LRtfControlStreamWriter::WriteChar(const char* bytes, bool isAscii, int byteCount)
{
    if (pendingDelimiter) {
        output.Append(' ');
        pendingDelimiter = false;
    }
    // Raw line ends are ignored by RTF readers, so they need words of their own. Both forms end
    // themselves: "\par " by its space and the hex escape by its two digits.
    if (byteCount == 1 && (bytes[0] == '\r' || bytes[0] == '\n')) {
        if (!publicForm) {
            // Our own reader gives a paragraph mark back as a line feed: a carriage return goes
            // as its byte, so that both come back as they were.
            output.Append(bytes[0] == '\n' ? "\\par " : "\\'0d");
            return;
        }
        // Other programs are given one paragraph mark per line, whatever the line ends.
        if (!lineBreak) lineBreak = bytes[0];
        // The first line end seen decides which character counts. In a text with CR LF, the CR is
        // remembered and gives "\par", and the LF after it gives nothing, so each pair makes one
        // paragraph mark.
        if (bytes[0] == lineBreak) output.Append("\\par ");
        return;
    }
    // The decoder returns a count of one together with a non-ASCII value just for malformed bytes,
    // since valid characters outside ASCII take two bytes or more. U+FFFD is written in decimal,
    // 65533.
    if (!isAscii && byteCount == 1) {
        // A stray byte that is no UTF-8 character.
        output.Append("\\u65533 ");
        return;
    }
    RtfWriteChar(output, bytes, isAscii, byteCount);
}

void LFormattedTextToRTF(const LFormattedText& text, LStringLongTemplate<char>& out, bool formatOfEmpty)
{
    LRtfControlStreamWriter writer(text, out);
    writer.formatOfEmpty = formatOfEmpty;
    writer.Write();
}

void LFormattedTextToPublicRTF(const LFormattedText& text, LStringLongTemplate<char>& out)
{
    LRtfControlStreamWriter writer(text, out, true);
    writer.Write();
}

// The extended form adds the edit view's words, such as "\strike" and the paragraph formats, and
// can be combined with the public form. The flag must be set before Write, which produces the
// whole text in one call.
void LFormattedTextToExtendedRTF(const LFormattedText& text, LStringLongTemplate<char>& out, bool publicForm)
{
    LRtfControlStreamWriter writer(text, out, publicForm);
    writer.extended = true;
    writer.Write();
}

// --- Reader ---

LRtfControlStreamParser::LRtfControlStreamParser(const char* input_, LFormattedText& output_, bool extended_)
    : input(input_ ? input_ : ""), output(output_), extended(extended_),
      typeCount(extended_ ? int32_t(LTextFormatExtendedTypeCount) : int32_t(LTextFormatTypeCount)),
      startLength(output_.text.GetLength())
{
    // The output may already hold text and commands; reading adds to them. The last command is
    // looked up here so that AppendFormat can be handed the end of the list from the first call
    // on.
    url[0] = 0;
    fieldInstruction[0] = 0;
    for (LTextFormatCommand* c = output.commands.head; c; c = c->next) lastCommand = c;
}

LRtfControlStreamParser::~LRtfControlStreamParser() = default;

// Characters still pending belong before the new format, so they go out first: in "\'e9\b x" the
// accented letter is in the text before bold starts. A hyperlink command also tells
// StartFieldResult that the text outside links is already marked.
void LRtfControlStreamParser::AppendCommand(int32_t type, int32_t value)
{
    FlushHex();
    FlushSurrogate();
    if (type == LTextFormatHyperlink) hyperlinkSet = true;
    (void)output.AppendFormat(type, value, &lastCommand);
}

// A high surrogate whose other half did not follow becomes U+FFFD. It does nothing when none is
// waiting, so callers may call it freely before they append something else.
void LRtfControlStreamParser::FlushSurrogate()
{
    if (!highSurrogate) return;
    highSurrogate = 0;
    AppendCodePoint(0xFFFD);
}

void LRtfControlStreamParser::AppendUTF8(const char* bytes, uint64_t count)
{
    switch (destination) {
    case kDestinationText: output.text.Append(bytes, count); break;
    case kDestinationFontTable:
        fontEntryEmpty = false;
        // A piece that would take the name past 259 bytes is dropped whole, so the buffer stays
        // terminated and no character is cut in half. The URL and field instruction buffers below
        // work the same way with kURLLimit.
        if (fontNameLength + count <= 259) {
            memcpy(fontName + fontNameLength, bytes, count);
            fontNameLength += count;
            fontName[fontNameLength] = 0;
        }
        break;
    case kDestinationHyperlinkTable:
        if (urlLength + count <= kURLLimit) {
            memcpy(url + urlLength, bytes, count);
            urlLength += count;
            url[urlLength] = 0;
        }
        break;
    case kDestinationFieldInstruction:
        if (fieldInstructionLength + count <= kURLLimit) {
            memcpy(fieldInstruction + fieldInstructionLength, bytes, count);
            fieldInstructionLength += count;
            fieldInstruction[fieldInstructionLength] = 0;
        }
        break;
    default: break;
    }
}

void LRtfControlStreamParser::AppendCodePoint(uint32_t c)
{
    if (c == 0) return;  // a NUL would end the text early
    unsigned char bytes[4];
    AppendUTF8(reinterpret_cast<const char*>(bytes), uint64_t(LCharsetsEncode(c, bytes)));
}

// Looks past line ends, as Run does, to see whether another hex escape follows. In double-byte
// code pages one character spans two escapes, as "\'82\'a0" does in CP932, so the bytes must be
// gathered before conversion.
bool LRtfControlStreamParser::NextIsHexEscape() const
{
    uint64_t p = position;
    while (input[p] == '\r' || input[p] == '\n') ++p;
    return input[p] == '\\' && input[p + 1] == '\'';
}

void LRtfControlStreamParser::FlushHex()
{
    if (hexPending.IsEmpty()) return;
    int codePage = 0;
    // The bytes are read in the code page of the font chosen last. A font number outside the table
    // falls back to 0, the ANSI code page.
    if (codePageFontNumber >= 0 && uint64_t(codePageFontNumber) < codePages.GetSize())
        codePage = codePages[uint64_t(codePageFontNumber)];
    const char* name = LRtfCodePageName(codePage);
    LStringLongTemplate<char> converted;
    if (name) {
        iconv_t cd = iconv_open("UTF-8", name);
        if (cd != iconv_t(-1)) {
            char* in = hexPending.GetBufferWritable();
            size_t inLeft = size_t(hexPending.GetLength());
            while (inLeft > 0) {
                char chunk[256];
                char* out = chunk;
                size_t outLeft = sizeof(chunk);
                const size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
                converted.Append(chunk, uint64_t(sizeof(chunk) - outLeft));
                // E2BIG means that the chunk is full: it has been appended, and the loop goes on
                // with an empty one. For other errors, an undefined byte or a sequence cut at the
                // end, one byte is replaced and skipped, so the loop gets nearer to its end in
                // each round.
                if (r == size_t(-1) && errno != E2BIG) {
                    // A byte this code page does not define.
                    LRtfPutUTF8(converted, 0xFFFD);
                    ++in;
                    --inLeft;
                }
            }
            iconv_close(cd);
        }
    }
    // Cleared before anything is appended. A waiting high surrogate was read before these bytes,
    // so it goes out ahead of them.
    hexPending.Clear();
    FlushSurrogate();
    if (!converted.IsEmpty()) AppendUTF8(converted.GetBuffer(), converted.GetLength());
}

// An empty input succeeds and leaves the output as it was.
bool LRtfControlStreamParser::Parse()
{
    if (!*input) return true;
    return Run(UINT64_MAX) && Finish();
}

// Writes out what is still waiting once the input is used up. Groups left open do not make the
// parse fail, but a hex escape with a missing digit does.
bool LRtfControlStreamParser::Finish()
{
    if (hexMode) return false;  // cut inside an escape
    FlushHex();
    FlushSurrogate();
    return true;
}

// Reads until end or the terminating NUL, whichever comes first. The whole state lives in members,
// so a second call continues where the first stopped; ParseReusingTables uses that to pause after
// the tables.
bool LRtfControlStreamParser::Run(uint64_t end)
{
    while (position < end) {
        const char c = input[position];
        if (!c) break;
        ++position;
        if (c == '\r' || c == '\n') continue;
        if (hexMode) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            // Two digits make a byte: "e" then "9" gives 0x0E, then 0xE9. The bytes join
            // hexPending and are converted once no further escape follows, as the code page may
            // need several of them for one character.
            hexValue = (hexValue << 4) | uint32_t(digit);
            if (++hexDigits < 2) continue;
            hexMode = 0;
            // A zero byte would end the text early.
            const bool keep = !hexDiscard && !skip && hexValue != 0 && destination != kDestinationIgnore &&
                              destination != kDestinationColorTable;
            hexDiscard = false;
            if (keep) hexPending.Append(char(hexValue));
            if (!NextIsHexEscape()) FlushHex();
            continue;
        }
        if (c == '\\') {
            if (!ParseKeyword()) return false;
            continue;
        }
        if (c == '{') {
            // A brace ends the fallback of a Unicode character, even if fewer characters than
            // announced were skipped.
            unicodeRemaining = 0;
            ignorableNext = false;
            if (depth >= kMaxDepth) return false;
            // A group directly inside the font table is taken as empty until a control word or a
            // character proves otherwise. PopState uses this to recognise the "{}" entries of
            // WriteFontTable.
            fontEntryEmpty = destination == kDestinationFontTable && depth == fontTableDepth;
            LRtfParserSavedState& saved = stack[depth++];
            saved.destination = destination;
            memcpy(saved.format, format, sizeof(format));
            saved.skip = skip;
            saved.unicodeSkip = unicodeSkip;
            continue;
        }
        if (c == '}') {
            unicodeRemaining = 0;
            ignorableNext = false;
            if (!PopState()) return false;
            continue;
        }
        if (unicodeRemaining > 0) {
            --unicodeRemaining;
            continue;
        }
        if (skip) continue;
        // This shortcut needs nothing waiting, because ApplyChar is what puts a lone surrogate out
        // first. It is limited to the text destination: in the tables a ';' ends an entry and has
        // to be seen by itself.
        if (destination == kDestinationText && !highSurrogate && hexPending.IsEmpty() && uint8_t(c) < 0x80) {
            // Plain ASCII text goes to the text as one piece, up to the next control byte.
            const uint64_t start = position - 1;
            while (LRtfIsPlainText(input[position])) ++position;
            AppendUTF8(input + start, position - start);
            continue;
        }
        // Characters for the tables and the field instruction go one by one through here.
        if (!ApplyChar(uint32_t(uint8_t(c)))) return false;
    }
    return true;
}

namespace {

// Where the header and the groups right after it end: after "{\rtf1", the control words and
// groups at the outer level up to the first text or control symbol; 0 when no group follows.
uint64_t LRtfTablesEnd(const char* rtf)
{
    if (strncmp(rtf, "{\\rtf1", 6) != 0) return 0;
    // end moves only when a group closes. For "{\rtf1\ansi{\fonttbl...}\f0 Hi" it is the position
    // right after the table's closing brace; "\f0" is passed over but is not part of the prefix,
    // so it is read anew for each text.
    uint64_t p = 6, end = 0;
    for (;;) {
        if (rtf[p] == '\\' && LRtfIsLetter(rtf[p + 1])) {
            ++p;
            while (LRtfIsLetter(rtf[p])) ++p;
            if (rtf[p] == '-') ++p;
            while (LRtfIsDigit(rtf[p])) ++p;
            if (rtf[p] == ' ') ++p;
        } else if (rtf[p] == '{') {
            uint64_t depth = 0;
            do {
                if (!rtf[p]) return end;
                // The character after a backslash is stepped over with it, so "\{" and "\}" do not
                // change the depth. If the input ends inside a group, the end of the last complete
                // group is returned.
                if (rtf[p] == '\\') {
                    if (!rtf[++p]) return end;
                } else if (rtf[p] == '{') {
                    ++depth;
                } else if (rtf[p] == '}') {
                    --depth;
                }
                ++p;
            } while (depth > 0);
            end = p;
        } else {
            return end;
        }
    }
}

// What the header and tables of the text read last left: every label of a document starts with
// the same ones. It holds while the list of installed fonts its names were resolved against does.
struct LRtfKeptTables {
    // The exact input up to the end of the last table group; a new text must begin with the same
    // bytes to reuse the rest of this struct.
    std::string prefix;
    const void* fonts = nullptr;
    int64_t listed = 0;
    LFormattedText tables;
    // The state saved by the document's opening brace, which its closing brace will restore.
    LRtfParserSavedState outer{};
    int64_t currentFontNumber = 0;
    int64_t codePageFontNumber = 0;
    std::vector<int> codePages;
    int32_t colorCount = 0;
    int32_t hyperlinkCount = 0;
};

}  // namespace

// True if the parser stands in the outer group with nothing pending and no text or commands yet,
// its formats being those of a new parser. The tables may be kept just then, because
// LRtfKeptTables does not record such state: a "\f0" between two table groups, for one, already
// adds a command and prevents it. Parser state that tables can change and that is added later must
// be tested here or kept there.
bool LRtfControlStreamParser::AtTablesEnd() const
{
    const LRtfControlStreamParser fresh("", output);
    return depth == 1 && destination == kDestinationText && memcmp(format, fresh.format, sizeof format) == 0 &&
           stack[0].destination == kDestinationText && memcmp(stack[0].format, fresh.format, sizeof format) == 0 &&
           !stack[0].skip && stack[0].unicodeSkip == fresh.unicodeSkip && !skip && !ignorableNext && !hexMode &&
           !hexDiscard && hexPending.IsEmpty() && unicodeSkip == fresh.unicodeSkip && !unicodeRemaining &&
           !highSurrogate && !fontNameLength && !fontName[0] && !components[0] && !components[1] && !components[2] &&
           !urlLength && !url[0] && !fieldInstructionLength && !fieldInstruction[0] && !hyperlinkSet &&
           !lastCommand && !output.commands.head && output.text.GetLength() == 0;
}

bool LRtfControlStreamParser::ParseReusingTables()
{
    // The tables can be copied only into an empty model, as entries already there would be
    // overwritten. The extended reader has more words and formats and is read in the plain way.
    const bool empty = !extended && output.text.GetLength() == 0 && !output.commands.head &&
                       output.fontTable.GetSize() == 0 && output.colorTable.GetSize() == 0 &&
                       output.hyperlinkTable.GetSize() == 0;
    if (!empty) return Parse();
    thread_local LRtfKeptTables kept;
    const LRtfFontList& fonts = LRtfCurrentFonts();
    // A parse reads from left to right, and the kept prefix ends at a group's end: any text that
    // starts with it is in the same state there.
    if (!kept.prefix.empty() && kept.fonts == fonts.fonts.get() && kept.listed == fonts.listed &&
        strncmp(input, kept.prefix.c_str(), kept.prefix.size()) == 0) {
        // Puts the parser in the state it had at this point of the earlier text: the tables, the
        // counters that number further entries, and the open outer group at depth 1. Then it reads
        // on from the first byte after the prefix.
        const uint64_t end = kept.prefix.size();
        output.CopyTables(kept.tables);
        stack[0] = kept.outer;
        depth = 1;
        currentFontNumber = kept.currentFontNumber;
        codePageFontNumber = kept.codePageFontNumber;
        codePages.SetSize(kept.codePages.size());
        for (size_t i = 0; i < kept.codePages.size(); ++i) codePages[i] = kept.codePages[i];
        colorCount = kept.colorCount;
        hyperlinkCount = kept.hyperlinkCount;
        position = end;
        return Run(UINT64_MAX) && Finish();
    }
    // No usable kept tables: read up to the end of the tables, keep the result if the state there
    // allows it, and read on. A text without groups after its header is parsed in one go.
    const uint64_t end = LRtfTablesEnd(input);
    if (!end) return Parse();
    if (!Run(end)) return false;
    if (position == end && AtTablesEnd()) {
        const LRtfFontList& now = LRtfCurrentFonts();
        kept.prefix.assign(input, size_t(end));
        kept.fonts = now.fonts.get();
        kept.listed = now.listed;
        kept.tables.CopyTables(output);
        kept.outer = stack[0];
        kept.currentFontNumber = currentFontNumber;
        kept.codePageFontNumber = codePageFontNumber;
        kept.codePages.assign(codePages.GetSize(), 0);
        for (size_t i = 0; i < kept.codePages.size(); ++i) kept.codePages[i] = codePages[i];
        kept.colorCount = colorCount;
        kept.hyperlinkCount = hyperlinkCount;
    }
    return Run(UINT64_MAX) && Finish();
}

// Run has already consumed the backslash. A non-letter is a control symbol: one character, without
// a number, and a space after it is text. A backslash at the very end of the input is an error.
bool LRtfControlStreamParser::ParseKeyword()
{
    char keyword[32];
    const char first = input[position];
    if (!first) return false;
    ++position;
    if (!LRtfIsLetter(first)) {
        keyword[0] = first;
        keyword[1] = 0;
        return TranslateKeyword(keyword, 0, false);
    }
    uint64_t letters = 0;
    keyword[letters++] = first;
    while (LRtfIsLetter(input[position])) {
        // A word may have up to 29 letters; one more fails the parse, well before the buffer of 32
        // is full.
        if (letters + 1 >= 30) return false;
        keyword[letters++] = input[position++];
    }
    keyword[letters] = 0;
    bool negative = false;
    // A hyphen belongs to the number only when a digit follows it; otherwise it is left in place
    // and read as text.
    if (input[position] == '-' && LRtfIsDigit(input[position + 1])) {
        negative = true;
        ++position;
    }
    int64_t number = 0;
    int digits = 0;
    while (LRtfIsDigit(input[position])) {
        if (++digits > 19) return false;
        const int64_t d = input[position++] - '0';
        // Nineteen digits can exceed the 64-bit range, so the value stops at INT64_MAX instead of
        // overflowing. Negating that value is still in range. A twentieth digit fails the parse.
        number = number > (INT64_MAX - d) / 10 ? INT64_MAX : number * 10 + d;
    }
    if (negative) number = -number;
    // One space ends the word and belongs to it; further spaces are text.
    if (input[position] == ' ') ++position;
    return TranslateKeyword(keyword, number, digits > 0);
}

// The table's entry for a keyword, the first one when it is listed twice. Every control word of
// a text is looked up, so the entries are kept in a small hash table by keyword.
static const LRtfSymbol* LRtfFindSymbol(const char* keyword)
{
    constexpr size_t kSlots = 128;  // a power of two, well above the number of entries
    struct Table {
        const LRtfSymbol* slots[kSlots] = {};
        static size_t Slot(const char* k)
        {
            uint32_t h = 2166136261u;
            for (; *k; ++k) h = (h ^ uint8_t(*k)) * 16777619u;
            return h & (kSlots - 1);
        }
        // Filled by linear probing: an occupied slot with another keyword sends the entry to the
        // next one, wrapping at the end. An equal keyword already there stops the search and is
        // kept, which makes the first entry win. The table must keep free slots, as a lookup of an
        // unknown word ends at an empty one.
        Table()
        {
            for (const LRtfSymbol& s : arLRichEditRtfSymbol) {
                size_t i = Slot(s.keyword);
                while (slots[i] && strcmp(slots[i]->keyword, s.keyword) != 0) i = (i + 1) & (kSlots - 1);
                if (!slots[i]) slots[i] = &s;
            }
        }
    };
    static const Table table;
    for (size_t i = Table::Slot(keyword); table.slots[i]; i = (i + 1) & (kSlots - 1)) {
        const LRtfSymbol* s = table.slots[i];
        if (s->keyword[0] == keyword[0] && strcmp(s->keyword, keyword) == 0) return s;
    }
    return nullptr;
}

// Adds a command only if the value changes, so "\pard" on a paragraph with default formats adds
// nothing.
void LRtfControlStreamParser::SetProperty(int32_t type, int32_t value)
{
    if (format[type] == value) return;
    format[type] = value;
    AppendCommand(type, value);
}

bool LRtfControlStreamParser::TranslateKeyword(const char* keyword, int64_t number, bool hasNumber)
{
    const LRtfSymbol* symbol = nullptr;
    // The extended words come first and may thus replace a word of the main table.
    if (extended)
        for (const LRtfSymbol& s : kLRtfExtendedSymbols)
            if (strcmp(s.keyword, keyword) == 0) symbol = &s;
    if (!symbol) symbol = LRtfFindSymbol(keyword);
    // After "\*" only a word this reader does not know opens a group to ignore.
    const bool ignorable = ignorableNext;
    ignorableNext = false;
    fontEntryEmpty = false;
    // A hex escape may be the fallback of the Unicode character before it.
    if (symbol && symbol->kind == kRtfKindHex && unicodeRemaining > 0) {
        --unicodeRemaining;
        hexDiscard = true;
        hexMode = 1;
        hexDigits = 0;
        hexValue = 0;
        return true;
    }
    unicodeRemaining = 0;
    if (!symbol) {
        // The destination lasts until the group closes, when PopState brings back the one from
        // before.
        if (ignorable) destination = kDestinationIgnore;
        return true;
    }
    // Gathered bytes must be converted before the word acts, as it may change the destination or
    // the font whose code page they need.
    if (symbol->kind != kRtfKindHex) FlushHex();

    switch (symbol->kind) {
    case kRtfKindDestination:
        destination = symbol->index;
        if (destination == kDestinationFontTable) fontTableDepth = depth;
        return true;
    case kRtfKindProperty: {
        const int32_t value = hasNumber ? LRtfClampToInt32(number) : symbol->defaultValue;
        if (destination == kDestinationText) {
            // The copy in format lets PopState find what the group changed. The command is added
            // even when the value is the same as before.
            format[symbol->index] = value;
            AppendCommand(symbol->index, value);
            if (symbol->index == LTextFormatFont) codePageFontNumber = value;
        } else if (destination == kDestinationFontTable && symbol->index == LTextFormatFont && hasNumber) {
            // In the font table "\f" names the entry being read instead of changing the text. The
            // number sizes codePages, so one above kMaxFontNumber fails the parse; new places
            // start at 0, the ANSI code page.
            if (number < 0 || number > int64_t(kMaxFontNumber)) return false;
            currentFontNumber = codePageFontNumber = number;
            if (uint64_t(number) >= codePages.GetSize()) {
                const uint64_t old = codePages.GetSize();
                codePages.SetSize(uint64_t(number) + 1);
                for (uint64_t i = old; i <= uint64_t(number); ++i) codePages[i] = 0;
            }
        }
        return true;
    }
    case kRtfKindFixedProperty:
        if (destination == kDestinationText) SetProperty(symbol->index, symbol->defaultValue);
        return true;
    case kRtfKindParagraphReset:
        if (destination == kDestinationText)
            for (int32_t type = LTextFormatAlignment; type <= LTextFormatSpaceAfter; ++type) SetProperty(type, 0);
        return true;
    case kRtfKindCharacterReset:
        // Font, size, text colour and link stay as they are; the formats listed go back to 0.
        if (destination == kDestinationText)
            for (int32_t type : {int32_t(LTextFormatBold), int32_t(LTextFormatItalic), int32_t(LTextFormatUnderline),
                                 int32_t(LTextFormatStrikeOut), int32_t(LTextFormatBackColor)})
                SetProperty(type, 0);
        return true;
    case kRtfKindCharacter: return ApplyChar(uint32_t(symbol->index));
    case kRtfKindLiteral: return ApplyLiteral(uint32_t(symbol->index));
    case kRtfKindUnicode: {
        int64_t c = hasNumber ? number : 0;
        // RTF writes these numbers as signed 16-bit values, so -10179 means 55357, the high
        // surrogate 0xD83D. Larger positive numbers are taken as they are, up to 0x10FFFF.
        if (c < 0) c += 65536;
        const bool ok = ApplyChar(c >= 0 && c <= 0x10FFFF ? uint32_t(c) : 0xFFFD);
        // Set after ApplyChar, so the count covers the characters that follow this one.
        unicodeRemaining = unicodeSkip;
        return ok;
    }
    case kRtfKindUnicodeSkip:
        unicodeSkip = hasNumber ? (number < 0 ? 0 : number > 16 ? 16 : int32_t(number)) : symbol->defaultValue;
        return true;
    case kRtfKindHex:
        hexMode = 1;
        hexDigits = 0;
        hexValue = 0;
        return true;
    case kRtfKindCharset:
        // For "\f3\fcharset204" the place for font 3 gets code page 1251, and hex bytes in text
        // set in that font are then read as Cyrillic.
        if (destination == kDestinationFontTable && currentFontNumber >= 0 &&
            uint64_t(currentFontNumber) < codePages.GetSize())
            codePages[uint64_t(currentFontNumber)] = LMapCharsetToCodePage(LRtfClampToInt32(number));
        return true;
    case kRtfKindComponent: components[symbol->index] = uint8_t(uint64_t(number) & 0xFF); return true;
    case kRtfKindSkipGroup: skip = true; return true;
    case kRtfKindIgnorable: ignorableNext = true; return true;
    case kRtfKindField:
        fieldInstruction[0] = 0;
        fieldInstructionLength = 0;
        return true;
    case kRtfKindFieldInstruction:
        // Only a field in the text has an instruction to gather; inside the tables it is ignored.
        if (destination == kDestinationText || destination == kDestinationIgnore) {
            destination = kDestinationFieldInstruction;
            fieldInstruction[0] = 0;
            fieldInstructionLength = 0;
        }
        return true;
    case kRtfKindFieldResult:
        if (destination == kDestinationText) StartFieldResult();
        return true;
    default: return true;
    }
}

// Called at "\fldrslt", when the instruction is complete. The text that follows in the group is
// what the reader shows, and it gets the link if the instruction names one.
void LRtfControlStreamParser::StartFieldResult()
{
    const char* link = LRtfFieldURL(fieldInstruction);
    // This empties the buffer for the next field. link remains readable, because it points past
    // the word HYPERLINK and the first byte is the one overwritten.
    fieldInstruction[0] = 0;
    fieldInstructionLength = 0;
    if (!link) return;
    if (!hyperlinkSet) {
        // Without hyperlink words the text so far has the start value 0, which would name this
        // link; the text outside fields is marked as having none.
        for (uint64_t i = 0; i < depth; ++i)
            if (stack[i].format[LTextFormatHyperlink] == 0) stack[i].format[LTextFormatHyperlink] = -1;
        if (format[LTextFormatHyperlink] == 0) format[LTextFormatHyperlink] = -1;
        (void)output.InsertFormat(startLength, LTextFormatHyperlink, -1);
        hyperlinkSet = true;
    }
    const int64_t index = output.LocateHyperlinkURL(link);
    if (index < 0 || index >= INT32_MAX) return;
    // Keeps the counter beyond this index, so that an entry of a later hyperlink table does not
    // replace the link.
    if (int32_t(index) >= hyperlinkCount) hyperlinkCount = int32_t(index) + 1;
    // The enclosing group still has the former value saved, so PopState sees a difference at the
    // end of the field and adds the command that ends the link.
    format[LTextFormatHyperlink] = int32_t(index);
    AppendCommand(LTextFormatHyperlink, int32_t(index));
}

// Called at the ';' of a font entry. The number moves on by itself, so an entry without its own
// "\f" takes the next one, and the name buffer is emptied for it.
bool LRtfControlStreamParser::EndFontName()
{
    if (currentFontNumber < 0 || currentFontNumber > int64_t(kMaxFontNumber)) return false;
    const char* name = fontName;
    if (!*name) {
        name = "Arial";
    } else {
        name = LRtfResolveFontName(name);
    }
    output.SetFont(uint64_t(currentFontNumber), name);
    ++currentFontNumber;
    fontName[0] = 0;
    fontNameLength = 0;
    return true;
}

// Takes the ';' of "\;" as a character of a name, URL or text, where ApplyChar would end the table
// entry.
bool LRtfControlStreamParser::ApplyLiteral(uint32_t character)
{
    if (skip) return true;
    if (destination == kDestinationColorTable) return true;
    FlushSurrogate();
    AppendCodePoint(character);
    return true;
}

bool LRtfControlStreamParser::ApplyChar(uint32_t c)
{
    if (c >= 0xDC00 && c < 0xE000 && highSurrogate) {
        const uint32_t high = highSurrogate;
        highSurrogate = 0;
        // For 0xD83D and 0xDE00 this is 0x10000 + 0xF400 + 0x200, which is U+1F600.
        c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
        if (destination == kDestinationText || destination == kDestinationFontTable ||
            destination == kDestinationHyperlinkTable || destination == kDestinationFieldInstruction)
            AppendCodePoint(c);
        return true;
    }
    FlushSurrogate();
    switch (destination) {
    case kDestinationText:
    case kDestinationHyperlinkTable:
    case kDestinationFontTable:
    case kDestinationFieldInstruction:
        if (c == ';' && destination == kDestinationFontTable) return EndFontName();
        if (c == ';' && destination == kDestinationHyperlinkTable) {
            // The number of a link is its place among the entries. The URL buffer is emptied
            // afterwards, so an entry with nothing before its ';' is stored as an empty URL and
            // still takes up a number.
            if (hyperlinkCount < INT32_MAX) output.SetHyperlinkURL(uint64_t(hyperlinkCount++), url);
            url[0] = 0;
            urlLength = 0;
            return true;
        }
        if (c >= 0xD800 && c < 0xDC00) {
            highSurrogate = c;
            return true;
        }
        if (c >= 0xDC00 && c < 0xE000) c = 0xFFFD;  // a second half without a first
        AppendCodePoint(c);
        return true;
    case kDestinationColorTable:
        // Components that were not given count as 0, so a lone ';' adds black. A value of 128
        // becomes 0x8000, the counterpart of the shift in WriteColorTable.
        if (c == ';') {
            output.SetColor(uint64_t(colorCount),
                            LGuiColor(uint16_t(components[0] << 8), uint16_t(components[1] << 8),
                                      uint16_t(components[2] << 8)));
            if (colorCount < INT32_MAX) ++colorCount;
            components[0] = components[1] = components[2] = 0;
        }
        return true;
    default: return true;
    }
}

bool LRtfControlStreamParser::PopState()
{
    // A closing brace without an open group fails the parse.
    if (depth == 0) return false;
    const LRtfParserSavedState* saved = &stack[depth - 1];
    // What is still pending belongs to this group, so it must go out while the group's destination
    // is still set.
    FlushHex();
    FlushSurrogate();
    if (fontEntryEmpty && destination == kDestinationFontTable && depth == fontTableDepth + 1 &&
        currentFontNumber >= 0 && currentFontNumber <= int64_t(kMaxFontNumber)) {
        // The writer's form of a font without name: the entry is kept, as no name.
        const uint64_t index = uint64_t(currentFontNumber++);
        if (output.fontTable.GetSize() <= index) {
            const uint64_t old = output.fontTable.GetSize();
            output.fontTable.SetSize(index + 1);
            for (uint64_t i = old; i <= index; ++i) output.fontTable[i] = nullptr;
        }
    }
    fontEntryEmpty = false;
    // The model has no groups, so each format the group changed needs a command that sets the
    // former value again. This has to happen before format is overwritten with the saved copy.
    for (int32_t type = 0; type < typeCount; ++type)
        if (saved->format[type] != format[type]) AppendCommand(type, saved->format[type]);
    destination = saved->destination;
    memcpy(format, saved->format, sizeof(format));
    skip = saved->skip;
    unicodeSkip = saved->unicodeSkip;
    --depth;
    return true;
}

// Returns false for malformed input; what was read up to that point is then left in text.
bool LRTFToFormattedText(const char* rtf, LFormattedText& text)
{
    LRtfControlStreamParser parser(rtf, text);
    return parser.ParseReusingTables();
}

bool LRTFToFormattedTextExtended(const char* rtf, LFormattedText& text)
{
    LRtfControlStreamParser parser(rtf, text, true);
    return parser.Parse();
}
