// RTF reader and writer for the rich text model.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/gui/formattedtext.h"

// Parses rtf (NUL-terminated) into text, appending to what it holds. False for malformed input;
// what was read up to the fault stays in text.
[[nodiscard]] bool LRTFToFormattedText(const char* rtf, LFormattedText& text);
// Appends the RTF form of text to out, in the dialect documents store. With formatOfEmpty, a
// text without characters still writes its commands, so that its format reads back.
void LFormattedTextToRTF(const LFormattedText& text, LStringLongTemplate<char>& out, bool formatOfEmpty = false);
// Appends the RTF that other programs are given (the clipboard): the same formatting, with links
// as HYPERLINK fields and no hyperlink table. LRTFToFormattedText reads the links back.
void LFormattedTextToPublicRTF(const LFormattedText& text, LStringLongTemplate<char>& out);

// The extended dialect of the multi-line edit view: the same RTF plus strike-out ("\strike"),
// background colours ("\chcbpat", colour 0 none) and paragraph settings ("\ql" "\qc" "\qr"
// "\qj", "\fi", "\sb", "\sa"). The reader also takes "\cb", "\highlight", "\pard" and
// "\plain" from other programs. A text without those formats writes as the plain dialect.
[[nodiscard]] bool LRTFToFormattedTextExtended(const char* rtf, LFormattedText& text);
void LFormattedTextToExtendedRTF(const LFormattedText& text, LStringLongTemplate<char>& out, bool publicForm);

// text as the writer stores it: each byte sequence that is no UTF-8 character as U+FFFD.
void LRtfValidUTF8(const char* text, LStringLongTemplate<char>& out);

// The Windows code page of an RTF character set number; 0 for an unknown one.
int LMapCharsetToCodePage(int charset);

// Writes one character: a backslash or brace escaped, ASCII as it is, anything else as the
// first UTF-16 unit in "\u%i " form (the text writer handles the second unit itself).
void RtfWriteChar(LStringLongTemplate<char>& out, const char* bytes, bool isAscii, int byteCount);

// One saved state per open group; set in full when its group opens.
struct LRtfParserSavedState {
    int32_t destination;
    int32_t format[LTextFormatExtendedTypeCount];
    bool skip;
    int32_t unicodeSkip;
};

class LRtfControlStreamParser {
public:
    enum : int32_t {
        kDestinationIgnore = 0,
        kDestinationText = 1,
        kDestinationFontTable = 2,
        kDestinationColorTable = 3,
        kDestinationHyperlinkTable = 4,
        kDestinationFieldInstruction = 5
    };
    enum : uint64_t { kMaxDepth = 256, kMaxFontNumber = 32767, kURLLimit = 8193 };

    // extended: the edit view's dialect (LRTFToFormattedTextExtended).
    LRtfControlStreamParser(const char* input, LFormattedText& output, bool extended = false);
    ~LRtfControlStreamParser();
    LRtfControlStreamParser(const LRtfControlStreamParser&) = delete;
    LRtfControlStreamParser& operator=(const LRtfControlStreamParser&) = delete;

    [[nodiscard]] bool Parse();
    // The same result as Parse. Into an empty text, input that starts with the header and tables
    // read last takes them as that parse left them, and only the rest is read.
    [[nodiscard]] bool ParseReusingTables();
    [[nodiscard]] bool ParseKeyword();
    [[nodiscard]] bool TranslateKeyword(const char* keyword, int64_t number, bool hasNumber);
    [[nodiscard]] bool ApplyChar(uint32_t character);
    [[nodiscard]] bool PopState();

private:
    const char* input;  // not owned
    uint64_t position = 0;
    LFormattedText& output;
    LTextFormatCommand* lastCommand = nullptr;  // not owned: the last command appended

    // The open groups, innermost last: held in place, so a text parses without a block per group.
    LRtfParserSavedState stack[kMaxDepth];
    uint64_t depth = 0;
    int32_t destination = kDestinationText;
    int32_t format[LTextFormatExtendedTypeCount] = {0, 10, 0, 0, 0, 0, 0};
    bool extended = false;
    int32_t typeCount = LTextFormatTypeCount;  // the formats this dialect knows
    bool skip = false;
    bool ignorableNext = false;  // "\*" was read: an unknown word next is a destination to ignore
    int32_t hexMode = 0;
    int32_t hexDigits = 0;
    uint32_t hexValue = 0;
    bool hexDiscard = false;  // the escape stands in for a Unicode character already read
    LStringLongTemplate<char> hexPending;  // bytes of consecutive escapes, in the font's code page

    int32_t unicodeSkip = 1;       // fallback characters after each "\u"
    int32_t unicodeRemaining = 0;  // fallback characters still to drop
    uint32_t highSurrogate = 0;    // first half of a pair, waiting for the second

    char fontName[260] = {0};
    uint64_t fontNameLength = 0;
    int64_t currentFontNumber = 0;
    int64_t codePageFontNumber = 0;
    // The depth of the group that holds the font table, and whether the entry group open in it
    // holds nothing yet: an empty entry stands for a font without name.
    uint64_t fontTableDepth = 0;
    bool fontEntryEmpty = false;
    LVector<int> codePages;
    uint8_t components[3] = {0, 0, 0};
    int32_t colorCount = 0;
    // The two long buffers are kept terminated at their lengths, so only their first byte is
    // cleared for each parse.
    char url[8194];
    uint64_t urlLength = 0;
    int32_t hyperlinkCount = 0;

    // Fields: the instruction of the innermost field, and whether this parse set a link yet.
    char fieldInstruction[8194];
    uint64_t fieldInstructionLength = 0;
    bool hyperlinkSet = false;
    uint64_t startLength = 0;  // the text's length when the parse began

    // Reads up to end (a byte offset) or the input's end; false for malformed input.
    [[nodiscard]] bool Run(uint64_t end);
    [[nodiscard]] bool Finish();
    // Whether every field but the tables' own is as a new parser has it, in a group of the text.
    bool AtTablesEnd() const;
    void AppendCommand(int32_t type, int32_t value);
    void FlushSurrogate();
    void AppendCodePoint(uint32_t codePoint);
    void AppendUTF8(const char* bytes, uint64_t count);
    void FlushHex();
    [[nodiscard]] bool ApplyLiteral(uint32_t character);
    [[nodiscard]] bool EndFontName();
    bool NextIsHexEscape() const;
    void StartFieldResult();
    void SetProperty(int32_t type, int32_t value);
};

class LRtfControlStreamWriter {
public:
    const LFormattedText& source;  // not owned
    LStringLongTemplate<char>& output;  // not owned; appended to
    bool pendingDelimiter = false;
    char lineBreak = 0;
    bool publicForm = false;  // links as fields, for other programs
    bool extended = false;    // the edit view's dialect: its formats are written too
    bool formatOfEmpty = false;  // an empty text writes its commands (own form only)

    LRtfControlStreamWriter(const LFormattedText& source_, LStringLongTemplate<char>& output_, bool publicForm_ = false)
        : source(source_), output(output_), publicForm(publicForm_)
    {
    }

    void Write();
    void WriteFontTable();
    void WriteColorTable();
    void WriteHyperlinkTable();
    void WriteText();
    void WriteChar(const char* bytes, bool isAscii, int byteCount);

private:
    int32_t openLink = -1;  // the link whose field result is open, public form only
    bool unicodeSkip = false;         // "\uc0" is in force
    bool unicodeSkipInField = false;  // and ends with the open field
    void WriteLinkChange(int32_t link, const int32_t* state, bool* written);
    void WriteWord(int32_t type, int32_t value);
    int32_t TypeCount() const
    {
        return extended ? int32_t(LTextFormatExtendedTypeCount) : int32_t(LTextFormatTypeCount);
    }
};
