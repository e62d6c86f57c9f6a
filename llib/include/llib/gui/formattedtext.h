// The rich text model: UTF-8 text, format commands by byte position, and the font, colour and
// hyperlink tables the commands refer to.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/gen/stringshort.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"

// Command types.
enum : int32_t {
    LTextFormatFont = 0,       // index into the font table
    LTextFormatSize = 1,       // half-points
    LTextFormatColor = 2,      // index into the colour table
    LTextFormatBold = 3,       // 1 on, 0 off
    LTextFormatItalic = 4,     // 1 on, 0 off
    LTextFormatUnderline = 5,  // 1 on, 0 off
    LTextFormatHyperlink = 6,  // index into the hyperlink table, -1 none
    LTextFormatTypeCount = 7
};

// The formats only the multi-line edit view's rich text holds, read and written by the RTF calls
// of its extended dialect (rtf.h); the texts of diagrams never carry them. Paragraph formats
// stand at the start of a paragraph and hold for it.
enum : int32_t {
    LTextFormatStrikeOut = 7,    // 1 on, 0 off
    LTextFormatBackColor = 8,    // index into the colour table, 0 none
    LTextFormatAlignment = 9,    // 0 left, 1 centre, 2 right, 3 justified
    LTextFormatFirstIndent = 10, // first-line indent, twips
    LTextFormatSpaceBefore = 11, // twips
    LTextFormatSpaceAfter = 12,  // twips
    LTextFormatExtendedTypeCount = 13
};

struct LTextFormatCommand {
    LTextFormatCommand* next = nullptr;
    int32_t type = 0;
    uint64_t position = 0;  // byte offset at which the command takes effect
    int32_t value = 0;

    LTextFormatCommand() = default;
    LTextFormatCommand(int32_t type_, uint64_t position_, int32_t value_) : type(type_), position(position_), value(value_) {}
};

struct LFormattedTextHyperlinkString {
    LStringLongTemplate<char> url;
    uint32_t useCount = 1;
};

class LFormattedText {
public:
    LStringLongTemplate<char> text;  // UTF-8
    LList<LTextFormatCommand> commands;  // ascending position; equal positions in order added
    LVector<LStringShortTemplate<char>*> fontTable;  // entries owned or null
    LVector<LGuiColor> colorTable;
    LVector<LFormattedTextHyperlinkString*> hyperlinkTable;  // entries owned or null
    // A new number, unique among all texts, at every change of the font or colour table made
    // here; 0 before the first.
    uint64_t tablesVersion = 0;

    LFormattedText() = default;
    ~LFormattedText();
    LFormattedText(const LFormattedText& other);
    LFormattedText& operator=(const LFormattedText& other);

    // Adds a command at the current end of the text, linked at the tail of the list. A caller
    // that appends many may pass the last command it appended (kept up to date here) to save
    // the walk to the tail; it must still be the last command of the list, or null.
    LTextFormatCommand* AppendFormat(int32_t type, int32_t value, LTextFormatCommand** last = nullptr);
    // Adds a command after every command whose position is at most position.
    LTextFormatCommand* InsertFormat(uint64_t position, int32_t type, int32_t value);
    // The same with a command made elsewhere, unlinked; the text takes it over.
    LTextFormatCommand* InsertCommand(LTextFormatCommand* command);

    void SetFont(uint64_t index, const char* name);
    void SetColor(uint64_t index, const LGuiColor& colour);
    LFormattedTextHyperlinkString* SetHyperlinkURL(uint64_t index, const char* url);

    int32_t LocateFont(const char* name);
    int32_t LocateColor(const LGuiColor& colour);
    int32_t LocateHyperlinkURL(const char* url);

    // The font name at index, "" when out of range or null.
    const char* GetFontInTable(int64_t index) const;
    const char* GetHyperlinkInTable(int64_t index) const;
    uint64_t GetHyperlinkCount() const { return hyperlinkTable.GetSize(); }

    void CopyTables(const LFormattedText& other);
    void Clear();
    void ClearFontTable();
    void ClearHyperlinkURLTable();
};

// The resolved format of one run, by table index.
struct LFormattedTextState {
    int32_t font = 0;
    int32_t size = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t underline = 0;
    int32_t color = 0;
    int32_t hyperlink = 0;
};

// Stores value in the field of state that a command of this type sets; false for an unknown type.
[[nodiscard]] bool LFormattedTextStateSet(LFormattedTextState& state, int32_t type, int32_t value);

// The same format with the tables resolved.
struct LFormattedTextStateIndependent {
    char fontName[260] = {0};
    int32_t size = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t underline = 0;
    LGuiColor color;
    LAlignmentX alignmentX = LAlignmentXLeft;
    LAlignmentY alignmentY = LAlignmentYTop;
    char hyperlinkURL[8196] = {0};
    int32_t hyperlinkIndex = -1;
};

// Which parts of an LFormattedTextStateIndependent are to be applied.
struct LFormattedTextStateChange {
    bool fontName = false;
    bool size = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool color = false;
    bool alignmentX = false;
    bool alignmentY = false;
};

// Walks a text in runs whose commands share one start position.
class LFormattedTextFormatRangeIterator {
public:
    const LFormattedText* text = nullptr;  // not owned
    const LTextFormatCommand* current = nullptr;  // not owned: next command to apply
    const LTextFormatCommand* rangeStartCommand = nullptr;  // not owned; null once the walk is over
    uint64_t rangeStart = 0;
    uint64_t rangeEnd = 0;  // exclusive

    LFormattedTextFormatRangeIterator() = default;
    explicit LFormattedTextFormatRangeIterator(const LFormattedText& text_) { Start(text_); }

    // Puts the walk on the first range.
    void Start(const LFormattedText& text_);
    void Next();
    // Applies the commands of the current range to state (which keeps what they leave alone).
    void ApplyRange(LFormattedTextState& state);
};
