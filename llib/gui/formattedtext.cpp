// The rich text model.
#include "llib/gui/formattedtext.h"

#include <atomic>
#include <cstring>

#include "llib/gen/charsets.h"

namespace {

// Keeps a text together with a list of format commands ordered by position and with tables of
// fonts, colours and link addresses. AppendFormat and InsertCommand place commands in the list;
// the Set and Locate calls fill the tables, whose entries the text owns, duplicates on copy and
// frees on clearing. Calls here that change fonts or colours take a new number from this
// process-wide counter. To read the formats, start a range iterator, then alternate ApplyRange and
// Next, carrying one state from range to range.
std::atomic<uint64_t> gLFormattedTextTablesVersions{0};

uint64_t LFormattedTextNewTablesVersion()
{
    // fetch_add returns the value before the addition, so the first number is 1 and 0 is not
    // handed out until the counter wraps. Relaxed order is enough: the numbers must differ, but
    // they don't order any other memory.
    return gLFormattedTextTablesVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// --- Construction, copy and release ---

LFormattedText::~LFormattedText()
{
    ClearFontTable();
    ClearHyperlinkURLTable();
}

LFormattedText::LFormattedText(const LFormattedText& other)
{
    *this = other;
}

LFormattedText& LFormattedText::operator=(const LFormattedText& other)
{
    if (this == &other) return *this;
    text = other.text;
    LListCopy(commands, other.commands);
    CopyTables(other);
    return *this;
}

void LFormattedText::CopyTables(const LFormattedText& other)
{
    // Without this check, the clearing below would free the very entries that are to be copied.
    if (this == &other) return;
    tablesVersion = LFormattedTextNewTablesVersion();
    colorTable.SetSize(other.colorTable.GetSize());
    for (uint64_t i = 0; i < other.colorTable.GetSize(); ++i) colorTable[i] = other.colorTable[i];

    ClearFontTable();
    fontTable.SetSize(other.fontTable.GetSize());
    for (uint64_t i = 0; i < other.fontTable.GetSize(); ++i) {
        const LStringShortTemplate<char>* name = other.fontTable[i];
        // A null slot stays null, so that indexes mean the same in both texts. A filled one gets
        // its own string, because both texts delete their entries.
        LStringShortTemplate<char>* copy = nullptr;
        if (name) {
            copy = new LStringShortTemplate<char>;
            memcpy(copy->buffer, name->buffer, sizeof(copy->buffer));
        }
        fontTable[i] = copy;
    }

    ClearHyperlinkURLTable();
    for (uint64_t i = 0; i < other.hyperlinkTable.GetSize(); ++i) {
        const LFormattedTextHyperlinkString* entry = other.hyperlinkTable[i];
        LFormattedTextHyperlinkString* copy = nullptr;
        if (entry) {
            copy = new LFormattedTextHyperlinkString;
            copy->url = entry->url;
        }
        const uint64_t n = hyperlinkTable.GetSize();
        hyperlinkTable.SetSize(n + 1);
        hyperlinkTable[n] = copy;
    }
}

void LFormattedText::Clear()
{
    // The buffer stays for the next text.
    if (text.buffer) text.buffer[0] = 0;
    text.length = 0;
    commands.Clear();
    // The font table's clearing gives the tables their new number.
    ClearFontTable();
    colorTable.SetSize(0);
    ClearHyperlinkURLTable();
}

void LFormattedText::ClearFontTable()
{
    // Renewed even if the table is already empty; Clear relies on that for the colours it drops
    // just after.
    tablesVersion = LFormattedTextNewTablesVersion();
    for (uint64_t i = 0; i < fontTable.GetSize(); ++i) {
        delete fontTable[i];
        fontTable[i] = nullptr;
    }
    fontTable.SetSize(0);
}

void LFormattedText::ClearHyperlinkURLTable()
{
    for (uint64_t i = 0; i < hyperlinkTable.GetSize(); ++i) {
        delete hyperlinkTable[i];
        hyperlinkTable[i] = nullptr;
    }
    hyperlinkTable.SetSize(0);
}

// --- Format commands ---

LTextFormatCommand* LFormattedText::AppendFormat(int32_t type, int32_t value, LTextFormatCommand** last)
{
    // The command takes the current end of the text as its position, so it must be appended before
    // the characters it formats: after "abc" it gets position 3 and applies to what follows.
    LTextFormatCommand* command = new LTextFormatCommand(type, text.GetLength(), value);
    // The caller's last pointer spares a walk along the list at each append. It is used while
    // nothing follows it; if it is null or another command was linked behind it, the loop below
    // finds the end.
    LTextFormatCommand* end = (last && *last && !(*last)->next) ? *last : nullptr;
    if (!end)
        for (LTextFormatCommand* c = commands.head; c; c = c->next) end = c;
    if (end)
        end->next = command;
    else
        commands.head = command;
    if (last) *last = command;
    return command;
}

LTextFormatCommand* LFormattedText::InsertFormat(uint64_t position, int32_t type, int32_t value)
{
    return InsertCommand(new LTextFormatCommand(type, position, value));
}

// Links the command itself, not a copy, and overwrites its next pointer, so it must not be in
// another list. Commands at one position keep their order of insertion: with positions 0, 5, 5, 9,
// a new 5 goes between the second 5 and the 9.
LTextFormatCommand* LFormattedText::InsertCommand(LTextFormatCommand* command)
{
    const uint64_t position = command->position;
    if (!commands.head || commands.head->position > position) {
        commands.AddHead(command);
        return command;
    }
    LTextFormatCommand* after = commands.head;
    while (after->next && after->next->position <= position) after = after->next;
    command->next = after->next;
    after->next = command;
    return command;
}

// --- Tables ---

void LFormattedText::SetFont(uint64_t index, const char* name)
{
    tablesVersion = LFormattedTextNewTablesVersion();
    if (fontTable.GetSize() < index + 1) {
        const uint64_t old = fontTable.GetSize();
        fontTable.SetSize(index + 1);
        // Slots skipped by the growth must read as empty: with 2 fonts and index 4, slots 2 to 4
        // become null and slot 4 is filled below.
        for (uint64_t i = old; i <= index; ++i) fontTable[i] = nullptr;
    }
    delete fontTable[index];
    LStringShortTemplate<char>* copy = new LStringShortTemplate<char>;
    utf8strlcpy(copy->buffer, name ? name : "", sizeof(copy->buffer));
    fontTable[index] = copy;
}

void LFormattedText::SetColor(uint64_t index, const LGuiColor& colour)
{
    tablesVersion = LFormattedTextNewTablesVersion();
    if (colorTable.GetSize() < index + 1) {
        const uint64_t old = colorTable.GetSize();
        colorTable.SetSize(index + 1);
        for (uint64_t i = old; i <= index; ++i) colorTable[i] = LGuiColor();
    }
    colorTable[index] = colour;
}

// The entry returned stays owned by the table and is deleted when its slot is set again or the
// table is cleared. The tables' version number does not change for links.
LFormattedTextHyperlinkString* LFormattedText::SetHyperlinkURL(uint64_t index, const char* url)
{
    if (hyperlinkTable.GetSize() < index + 1) {
        const uint64_t old = hyperlinkTable.GetSize();
        hyperlinkTable.SetSize(index + 1);
        for (uint64_t i = old; i <= index; ++i) hyperlinkTable[i] = nullptr;
    }
    delete hyperlinkTable[index];
    LFormattedTextHyperlinkString* entry = new LFormattedTextHyperlinkString;
    entry->url = url ? url : "";
    hyperlinkTable[index] = entry;
    return entry;
}

// Returns the lowest index holding the name, or appends it. Null slots are passed over, not
// filled, so existing indexes stay as they are.
int32_t LFormattedText::LocateFont(const char* name)
{
    if (!name) name = "";
    for (uint64_t i = 0; i < fontTable.GetSize(); ++i)
        if (fontTable[i] && strcmp(fontTable[i]->buffer, name) == 0) return int32_t(i);
    const uint64_t index = fontTable.GetSize();
    SetFont(index, name);
    return int32_t(index);
}

int32_t LFormattedText::LocateColor(const LGuiColor& colour)
{
    for (uint64_t i = 0; i < colorTable.GetSize(); ++i) {
        const LGuiColor& c = colorTable[i];
        // Red, green and blue alone decide whether two colours are the same entry.
        if (c.red == colour.red && c.green == colour.green && c.blue == colour.blue) return int32_t(i);
    }
    const uint64_t index = colorTable.GetSize();
    SetColor(index, colour);
    return int32_t(index);
}

int32_t LFormattedText::LocateHyperlinkURL(const char* url)
{
    // A missing or empty address gets no entry; GetHyperlinkInTable answers the -1 with an empty
    // string.
    if (!url || !*url) return -1;
    for (uint64_t i = 0; i < hyperlinkTable.GetSize(); ++i)
        if (hyperlinkTable[i] && strcmp(hyperlinkTable[i]->url.GetBuffer(), url) == 0) return int32_t(i);
    const uint64_t index = hyperlinkTable.GetSize();
    SetHyperlinkURL(index, url);
    return int32_t(index);
}

const char* LFormattedText::GetFontInTable(int64_t index) const
{
    if (index < 0 || uint64_t(index) >= fontTable.GetSize() || !fontTable[uint64_t(index)]) return "";
    return fontTable[uint64_t(index)]->buffer;
}

const char* LFormattedText::GetHyperlinkInTable(int64_t index) const
{
    if (index < 0 || uint64_t(index) >= hyperlinkTable.GetSize() || !hyperlinkTable[uint64_t(index)]) return "";
    return hyperlinkTable[uint64_t(index)]->url.GetBuffer();
}

// --- Format states ---

bool LFormattedTextStateSet(LFormattedTextState& state, int32_t type, int32_t value)
{
    switch (type) {
    case LTextFormatFont: state.font = value; return true;
    case LTextFormatSize: state.size = value; return true;
    case LTextFormatColor: state.color = value; return true;
    case LTextFormatBold: state.bold = value; return true;
    case LTextFormatItalic: state.italic = value; return true;
    case LTextFormatUnderline: state.underline = value; return true;
    case LTextFormatHyperlink: state.hyperlink = value; return true;
    default: return false;
    }
}

// --- Range iterator ---

void LFormattedTextFormatRangeIterator::Start(const LFormattedText& text_)
{
    text = &text_;
    current = rangeStartCommand = text_.commands.head;
    rangeStart = 0;
    rangeEnd = text_.text.GetLength();
    for (const LTextFormatCommand* c = text_.commands.head; c; c = c->next)
        if (c->position != 0) {
            rangeEnd = c->position;
            break;
        }
}

void LFormattedTextFormatRangeIterator::ApplyRange(LFormattedTextState& state)
{
    // Commands at position 0 are let through whatever the range end, so that an empty text, whose
    // range is 0 to 0, still gets its formats.
    if (!current || (current->position != 0 && current->position >= rangeEnd)) {
        current = rangeStartCommand;
        return;
    }
    do {
        // Stops with current on the command the state can't hold; those behind it are not applied
        // by this call. A normal finish rewinds current instead, so the range can be applied
        // again.
        if (!LFormattedTextStateSet(state, current->type, current->value)) return;
        current = current->next;
    } while (current && (current->position == 0 || current->position < rangeEnd));
    current = rangeStartCommand;
}

void LFormattedTextFormatRangeIterator::Next()
{
    // A null rangeStartCommand marks the end. A text without commands has it from the start, so
    // its one range must be used before the first call of Next.
    if (!rangeStartCommand) return;
    const LTextFormatCommand* c = rangeStartCommand;
    while (c && c->position < rangeEnd) c = c->next;
    if (!c) {
        rangeStartCommand = current = nullptr;
        return;
    }
    rangeStartCommand = current = c;
    rangeStart = c->position;
    for (const LTextFormatCommand* n = c->next; n; n = n->next)
        if (n->position > rangeStart) {
            rangeEnd = n->position;
            return;
        }
    const uint64_t length = text ? text->text.GetLength() : 0;
    rangeEnd = length;
    // A final line break leaves an empty last line that can carry formats. For "ab\n" with a
    // command at 3, the last range is 3 to 4, one past the length; for "ab" with a command at 2,
    // it would be 2 to 2, which ends the iteration below.
    if (length > 0 && text->text.GetBuffer()[length - 1] == '\n') rangeEnd = length + 1;
    if (rangeEnd <= rangeStart) rangeStartCommand = current = nullptr;
}
