// The rich text area: construction, RTF, format states, range formatting and text changes. The
// layout and hit tests are in richtextlayout.cpp.
#include "llib/gui/richtextarea.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "llib/gui/rtf.h"
#include "llib/gui/textmeasurement.h"

// --- Default measurer ---

namespace {

std::atomic<LRichTextMeasurer*> gLRichTextMeasurer{nullptr};

const char* const kLRichTextDefaultFont = "Lucida Grande";
constexpr int32_t kLRichTextDefaultSize = 24;
constexpr uint64_t kLRichTextURLLimit = 8195;

const char* const kLRichTextLinkPrefixes[] = {"http://", "https://", "www.", "file:", "ftp://", "ftps://", "ftps."};

bool LRichTextIsWordEnd(char c)
{
    return c == 0 || c == '\n' || c == ' ';
}

}  // namespace

void LRichTextSetDefaultMeasurer(LRichTextMeasurer* measurer)
{
    gLRichTextMeasurer.store(measurer);
}

LRichTextMeasurer* GetDefaultMeasurer()
{
    // Without one installed, the Pango measurer installs itself: it needs no display, and text
    // measured 0 wide would be drawn over itself.
    LRichTextMeasurer* installed = gLRichTextMeasurer.load();
    return installed ? installed : &LTextMeasurementGetShared();
}

// --- Construction and conversion ---

LRichTextArea::LRichTextArea()
{
    measurer = GetDefaultMeasurer();
    SetDefaultContent();
}

LRichTextArea::LRichTextArea(const char* rtf) : LRichTextArea()
{
    (void)SetRTF(rtf);
}

LRichTextArea::LRichTextArea(const LRichTextArea& other) : LRichTextArea()
{
    *this = other;
}

LRichTextArea::~LRichTextArea()
{
    delete[] lines;
    ForgetPaintRecord();
}

LRichTextArea& LRichTextArea::operator=(const LRichTextArea& other)
{
    if (this == &other) return *this;
    horizontalAlignment = other.horizontalAlignment;
    verticalAlignment = other.verticalAlignment;
    text = other.text;
    currentState = other.currentState;
    sizeFactor = other.sizeFactor;
    measurer = other.measurer;
    layoutStale = other.layoutStale;
    ForgetPaintRecord();
    if (!other.layoutStale) {
        segments = other.segments;
        if (lineCapacity < other.lineCount) {
            delete[] lines;
            lines = new LRichTextAreaLine[size_t(other.lineCount)];
            lineCapacity = other.lineCount;
        }
        for (uint64_t i = 0; i < other.lineCount; ++i) lines[i] = other.lines[i];
        lineCount = other.lineCount;
        layoutWidth = other.layoutWidth;
        verticalOffset = other.verticalOffset;
    }
    wordStart = other.wordStart;
    linkEnd = other.linkEnd;
    return *this;
}

void LRichTextArea::SetDefaultContent()
{
    text.Clear();
    text.SetFont(0, kLRichTextDefaultFont);
    text.SetColor(0, LGuiColor(0, 0, 0));
    text.InsertFormat(0, LTextFormatFont, 0);
    text.InsertFormat(0, LTextFormatSize, kLRichTextDefaultSize);
    text.InsertFormat(0, LTextFormatColor, 0);
    text.InsertFormat(0, LTextFormatBold, 0);
    text.InsertFormat(0, LTextFormatItalic, 0);
    text.InsertFormat(0, LTextFormatUnderline, 0);
    text.InsertFormat(0, LTextFormatHyperlink, -1);
    layoutStale = true;
}

bool LRichTextArea::SetRTF(const char* rtf)
{
    SetDefaultContent();
    wordStart = linkEnd = 0;
    if (!rtf) return false;
    const bool ok = LRTFToFormattedText(rtf, text);
    RemoveCommands(text.text.GetLength(), kEnd);
    // The RTF gives the format again at the start, over the default: each paste would keep one
    // more set.
    RemoveOverriddenCommands();
    // An empty text lost its base commands with the trailing ones; it keeps the default format
    // so that it still has a line to lay out.
    if (!text.commands.head) {
        text.InsertFormat(0, LTextFormatFont, text.LocateFont(kLRichTextDefaultFont));
        text.InsertFormat(0, LTextFormatSize, kLRichTextDefaultSize);
        text.InsertFormat(0, LTextFormatColor, text.LocateColor(LGuiColor(0, 0, 0)));
        text.InsertFormat(0, LTextFormatBold, 0);
        text.InsertFormat(0, LTextFormatItalic, 0);
        text.InsertFormat(0, LTextFormatUnderline, 0);
        text.InsertFormat(0, LTextFormatHyperlink, -1);
    }
    layoutStale = true;
    return ok;
}

void LRichTextArea::RemoveOverriddenCommands()
{
    for (LTextFormatCommand** link = &text.commands.head; LTextFormatCommand* c = *link;) {
        bool overridden = false;
        for (const LTextFormatCommand* later = c->next; later && later->position == c->position; later = later->next)
            overridden = overridden || later->type == c->type;
        if (!overridden) {
            link = &c->next;
            continue;
        }
        *link = c->next;
        c->next = nullptr;
        delete c;
    }
    layoutStale = true;
}

void LRichTextArea::GetRTF(LStringLongTemplate<char>& out) const
{
    out.Clear();
    LFormattedTextToRTF(text, out);
}

void LRichTextArea::CopyStyleTo(LRichTextArea* other) const
{
    if (!other || other == this) return;
    LListCopy(other->text.commands, text.commands);
    other->text.CopyTables(text);
    other->horizontalAlignment = horizontalAlignment;
    other->verticalAlignment = verticalAlignment;
    other->layoutStale = true;
}

LFormattedText* LRichTextArea::GetFormattedText(uint64_t from, uint64_t to) const
{
    const uint64_t length = text.text.GetLength();
    if (from > length) from = length;
    if (to > length) to = length;
    if (to < from) to = from;

    LFormattedText* copy = new LFormattedText;
    copy->text.AssignSubStringInternal(text.text.GetBuffer(), length, from, to - from);

    const LFormattedTextStateIndependent base = GetStateIndependent(from);
    copy->SetFont(0, base.fontName);
    copy->SetColor(0, base.color);
    copy->SetHyperlinkURL(0, base.hyperlinkURL);
    copy->InsertFormat(0, LTextFormatFont, 0);
    copy->InsertFormat(0, LTextFormatSize, base.size);
    copy->InsertFormat(0, LTextFormatColor, 0);
    copy->InsertFormat(0, LTextFormatBold, base.bold);
    copy->InsertFormat(0, LTextFormatItalic, base.italic);
    copy->InsertFormat(0, LTextFormatUnderline, base.underline);
    copy->InsertFormat(0, LTextFormatHyperlink, -1);

    for (const LTextFormatCommand* c = text.commands.head; c; c = c->next) {
        // A command before from would land nowhere in the copy: a link begun earlier is left out.
        if (c->position < from) continue;
        // One at to or past it formats nothing of the copy, and would give its tables an entry.
        if (c->position >= to) break;
        const uint64_t at = c->position - from;
        if (c->position == from) {
            if (c->type == LTextFormatHyperlink && c->value >= 0) {
                copy->SetHyperlinkURL(uint64_t(c->value), text.GetHyperlinkInTable(c->value));
                copy->InsertFormat(at, LTextFormatHyperlink, c->value);
            }
            continue;
        }
        switch (c->type) {
        case LTextFormatFont:
            copy->InsertFormat(at, c->type, copy->LocateFont(text.GetFontInTable(c->value)));
            break;
        case LTextFormatColor: copy->InsertFormat(at, c->type, copy->LocateColor(ColorOf(c->value))); break;
        case LTextFormatHyperlink:
            if (c->value >= 0) copy->SetHyperlinkURL(uint64_t(c->value), text.GetHyperlinkInTable(c->value));
            copy->InsertFormat(at, c->type, c->value);
            break;
        default: copy->InsertFormat(at, c->type, c->value); break;
        }
    }
    return copy;
}

// --- Format states ---

void LRichTextArea::GetFormat(LFormattedTextFormatRangeIterator& iterator, LFormattedTextState& state)
{
    iterator.ApplyRange(state);
}

LFormattedTextState LRichTextArea::GetStartState() const
{
    LFormattedTextState state;
    for (const LTextFormatCommand* c = text.commands.head; c && c->position == 0; c = c->next)
        if (!LFormattedTextStateSet(state, c->type, c->value)) break;
    return state;
}

LFormattedTextState LRichTextArea::StateAt(uint64_t pos) const
{
    LFormattedTextState state;
    for (const LTextFormatCommand* c = text.commands.head; c && c->position <= pos; c = c->next)
        (void)LFormattedTextStateSet(state, c->type, c->value);
    return state;
}

LGuiColor LRichTextArea::ColorOf(int32_t index) const
{
    if (index < 0 || uint64_t(index) >= text.colorTable.GetSize()) return LGuiColor(0, 0, 0);
    return text.colorTable[uint64_t(index)];
}

LFormattedTextState LRichTextArea::GetState(uint64_t pos) const
{
    if (pos != kEnd)
        if (const LRichTextAreaSegment* segment = GetSegment(pos)) return segment->state;
    currentState = GetStartState();
    return currentState;
}

LFormattedTextStateIndependent LRichTextArea::GetStateIndependent(uint64_t pos) const
{
    const LFormattedTextState state = GetState(pos);
    LFormattedTextStateIndependent result;
    snprintf(result.fontName, sizeof result.fontName, "%s", text.GetFontInTable(state.font));
    result.size = state.size;
    result.bold = state.bold;
    result.italic = state.italic;
    result.underline = state.underline;
    result.color = ColorOf(state.color);
    result.alignmentX = horizontalAlignment;
    result.alignmentY = verticalAlignment;
    const char* url = text.GetHyperlinkInTable(state.hyperlink);
    const size_t urlLength = strnlen(url, kLRichTextURLLimit);
    memcpy(result.hyperlinkURL, url, urlLength);
    result.hyperlinkURL[urlLength] = 0;
    result.hyperlinkIndex = state.hyperlink;
    return result;
}

static int32_t LRichTextStateValue(const LFormattedTextState& state, int32_t type)
{
    switch (type) {
    case LTextFormatFont: return state.font;
    case LTextFormatSize: return state.size;
    case LTextFormatColor: return state.color;
    case LTextFormatBold: return state.bold;
    case LTextFormatItalic: return state.italic;
    case LTextFormatUnderline: return state.underline;
    default: return state.hyperlink;
    }
}

void LRichTextArea::SetState(const LFormattedTextStateIndependent& state, uint64_t from, uint64_t to)
{
    if (from > to) return;
    const int32_t font = text.LocateFont(state.fontName);
    const int32_t colour = text.LocateColor(state.color);
    const int32_t link = text.LocateHyperlinkURL(state.hyperlinkURL);
    const uint64_t length = text.text.GetLength();
    if (from > 0 || to < length) {
        // Every type gets a command inside the range, so that the removal re-establishes at to
        // the format in force there.
        const LFormattedTextState saved = StateAt(to);
        for (int32_t type = 0; type < LTextFormatTypeCount; ++type)
            text.InsertFormat(from, type, LRichTextStateValue(saved, type));
        RemoveCommands(from, to);
    } else {
        text.commands.Clear();
    }
    text.InsertFormat(from, LTextFormatFont, font);
    text.InsertFormat(from, LTextFormatSize, state.size);
    text.InsertFormat(from, LTextFormatColor, colour);
    text.InsertFormat(from, LTextFormatBold, state.bold);
    text.InsertFormat(from, LTextFormatItalic, state.italic);
    text.InsertFormat(from, LTextFormatUnderline, state.underline);
    text.InsertFormat(from, LTextFormatHyperlink, link);
    horizontalAlignment = state.alignmentX;
    verticalAlignment = state.alignmentY;
    layoutStale = true;
}

// --- Command removal ---

void LRichTextArea::RemoveCommands(uint64_t from, uint64_t to)
{
    LTextFormatCommand* remembered[LTextFormatTypeCount] = {};
    LTextFormatCommand** link = &text.commands.head;
    while (LTextFormatCommand* c = *link) {
        if (c->position > to) break;
        const bool known = c->type >= 0 && c->type < LTextFormatTypeCount;
        if (c->position >= from && c->position < to) {
            *link = c->next;
            c->next = nullptr;
            if (known) {
                delete remembered[c->type];
                remembered[c->type] = c;
            } else {
                delete c;
            }
            continue;
        }
        if (c->position == to && known) {
            // This type is already re-established at to.
            delete remembered[c->type];
            remembered[c->type] = nullptr;
        }
        link = &c->next;
    }
    if (to != kEnd && to < text.text.GetLength())
        for (int32_t type = 0; type < LTextFormatTypeCount; ++type)
            if (remembered[type]) text.InsertFormat(to, type, remembered[type]->value);
    for (LTextFormatCommand* c : remembered) delete c;
    layoutStale = true;
}

bool LRichTextArea::RemoveCommands(int32_t type, uint64_t from, uint64_t to)
{
    layoutStale = true;
    LTextFormatCommand** link = &text.commands.head;
    while (LTextFormatCommand* c = *link) {
        if (c->type == type) {
            if (c->position == to) return false;
            if (c->position >= from && c->position < to) {
                *link = c->next;
                c->next = nullptr;
                delete c;
                continue;
            }
        } else if (c->position > to) {
            break;
        }
        link = &c->next;
    }
    return true;
}

// --- Range formatting ---

void LRichTextArea::SetProperty(int32_t type, int32_t value, uint64_t from, uint64_t to)
{
    if (from > to) return;
    // The format in force at to, from the commands: the last layout may be out of date.
    const int32_t saved = LRichTextStateValue(StateAt(to), type);
    const bool needRestore = RemoveCommands(type, from, to);
    text.InsertFormat(from, type, value);
    if (needRestore && to < text.text.GetLength()) text.InsertFormat(to, type, saved);
    layoutStale = true;
}

void LRichTextArea::SetFontName(const char* name, uint64_t from, uint64_t to)
{
    SetProperty(LTextFormatFont, text.LocateFont(name ? name : ""), from, to);
}

void LRichTextArea::SetFontSize(float points, uint64_t from, uint64_t to)
{
    // Half-points must fit the command's value; anything else is no size at all.
    if (!std::isfinite(points) || points <= 0 || points > 1.0e6f) return;
    SetProperty(LTextFormatSize, int32_t(points * 2), from, to);
}

void LRichTextArea::SetBold(bool on, uint64_t from, uint64_t to)
{
    SetProperty(LTextFormatBold, on ? 1 : 0, from, to);
}

void LRichTextArea::SetItalic(bool on, uint64_t from, uint64_t to)
{
    SetProperty(LTextFormatItalic, on ? 1 : 0, from, to);
}

void LRichTextArea::SetUnderline(bool on, uint64_t from, uint64_t to)
{
    SetProperty(LTextFormatUnderline, on ? 1 : 0, from, to);
}

void LRichTextArea::SetColor(const LGuiColor& colour, uint64_t from, uint64_t to)
{
    SetProperty(LTextFormatColor, text.LocateColor(colour), from, to);
}

void LRichTextArea::SetHyperlinkURL(const char* url, uint64_t from, uint64_t to)
{
    if (from > to) return;
    // The link's end stays at the end of the text rather than at a position no text change can
    // move safely.
    const uint64_t length = text.text.GetLength();
    if (to > length) to = length < from ? from : length;
    const LRichTextAreaSegment* segment = GetSegment(from);
    const int32_t existing = segment ? segment->state.hyperlink : -1;
    // Clearing a range where no link starts, runs or goes on changes nothing: leaving the
    // commands as they are keeps every rewritten word from adding two more.
    if (!(url && *url) && existing < 0 && StateAt(from).hyperlink < 0) {
        bool linked = false;
        for (const LTextFormatCommand* c = text.commands.head; c && c->position <= to && !linked; c = c->next)
            linked = c->type == LTextFormatHyperlink && c->position >= from && c->value >= 0;
        if (!linked) return;
    }
    (void)RemoveCommands(LTextFormatHyperlink, from, to);
    // The entry is rewritten in place only while no other run still points at it.
    bool shared = false;
    for (const LTextFormatCommand* c = text.commands.head; c && existing >= 0 && !shared; c = c->next)
        shared = c->type == LTextFormatHyperlink && c->value == existing;
    int32_t index = -1;
    if (url && *url) {
        if (existing >= 0 && !shared) {
            text.SetHyperlinkURL(uint64_t(existing), url);
            index = existing;
        } else {
            index = text.LocateHyperlinkURL(url);
        }
    }
    text.InsertFormat(from, LTextFormatHyperlink, index);
    text.InsertFormat(to, LTextFormatHyperlink, -1);
    layoutStale = true;
}

// --- Text changes ---

void LRichTextArea::AlterText(uint64_t pos, uint64_t count, const char* replacement)
{
    const uint64_t oldLength = text.text.GetLength();
    if (pos > oldLength) pos = oldLength;
    const uint64_t removed = count < oldLength - pos ? count : oldLength - pos;
    const uint64_t inserted = replacement ? strlen(replacement) : 0;
    if (removed > 0) RemoveCommands(pos > 1 ? pos : 1, pos + removed);
    OffsetCommands(pos, removed, inserted);
    ApplyTextChange(pos, removed, oldLength, replacement);
    layoutStale = true;
    HandleHyperlinkInput(pos, pos + removed, oldLength);
}

void LRichTextArea::AlterText(uint64_t pos, uint64_t count, const LFormattedText& replacement)
{
    AlterFormattedText(pos, count, replacement, nullptr);
}

void LRichTextArea::AlterText(uint64_t pos, uint64_t count, LFormattedText&& replacement)
{
    AlterFormattedText(pos, count, replacement, &replacement);
}

void LRichTextArea::AlterFormattedText(uint64_t pos, uint64_t count, const LFormattedText& replacement,
                                       LFormattedText* owned)
{
    if (&replacement == &text) {
        const LFormattedText copy(replacement);
        AlterFormattedText(pos, count, copy, nullptr);
        return;
    }
    const uint64_t oldLength = text.text.GetLength();
    if (pos > oldLength) pos = oldLength;
    const uint64_t insertedLength = replacement.text.GetLength();
    AlterText(pos, count, replacement.text.GetBuffer());
    // The format of the text that follows the insertion, before the fragment's commands land.
    const uint64_t after = pos + insertedLength;
    const LFormattedTextState saved = StateAt(after);
    // A fragment without a link of its own at its start does not join a link it lands in.
    bool linkAtStart = false;
    for (const LTextFormatCommand* c = replacement.commands.head; c && c->position == 0; c = c->next)
        linkAtStart = linkAtStart || c->type == LTextFormatHyperlink;
    if (insertedLength > 0 && !linkAtStart) text.InsertFormat(pos, LTextFormatHyperlink, -1);
    for (LTextFormatCommand *c = replacement.commands.head, *next = nullptr; c; c = next) {
        next = c->next;
        if (c->position >= insertedLength) break;
        int32_t value = c->value;
        switch (c->type) {
        case LTextFormatFont: value = text.LocateFont(replacement.GetFontInTable(c->value)); break;
        case LTextFormatColor: {
            LGuiColor colour(0, 0, 0);
            if (c->value >= 0 && uint64_t(c->value) < replacement.colorTable.GetSize())
                colour = replacement.colorTable[uint64_t(c->value)];
            value = text.LocateColor(colour);
            break;
        }
        case LTextFormatHyperlink: value = text.LocateHyperlinkURL(replacement.GetHyperlinkInTable(c->value)); break;
        default: break;
        }
        if (owned) {
            // The list is taken from its head, so what is left of it stays whole.
            owned->commands.head = next;
            c->next = nullptr;
            c->position += pos;
            c->value = value;
            text.InsertCommand(c);
        } else {
            text.InsertFormat(pos + c->position, c->type, value);
        }
    }
    if (after < text.text.GetLength()) {
        static const int32_t kOrder[] = {LTextFormatFont,      LTextFormatSize,  LTextFormatBold,     LTextFormatItalic,
                                         LTextFormatUnderline, LTextFormatColor, LTextFormatHyperlink};
        for (int32_t type : kOrder) text.InsertFormat(after, type, LRichTextStateValue(saved, type));
    }
    layoutStale = true;
}

void LRichTextArea::OffsetCommands(uint64_t pos, uint64_t removed, uint64_t inserted)
{
    if (inserted == removed) return;
    const uint64_t threshold = pos > 1 ? pos : 1;
    for (LTextFormatCommand* c = text.commands.head; c; c = c->next) {
        if (c->position < threshold) continue;
        // Commands inside a removed range are gone already; the rest move with their text.
        c->position = c->position - removed + inserted;
    }
}

void LRichTextArea::ApplyTextChange(uint64_t pos, uint64_t removed, uint64_t oldLength, const char* replacement)
{
    const char* old = text.text.GetBuffer();
    const uint64_t inserted = replacement ? strlen(replacement) : 0;
    LStringLongTemplate<char> changed;
    (void)changed.GrowToSize(oldLength - removed + inserted + 1);
    changed.Append(old, pos);
    if (inserted) changed.Append(replacement, inserted);
    changed.Append(old + pos + removed, oldLength - pos - removed);
    text.text = static_cast<LStringLongTemplate<char>&&>(changed);
}

namespace {

// Whether the n bytes at word begin as a link does; no prefix holds a word end, so a match never
// reaches past the word.
bool LRichTextIsLinkWord(const char* word, uint64_t n)
{
    const char first = char(word[0] | 0x20);
    if (first != 'h' && first != 'w' && first != 'f') return false;
    for (const char* prefix : kLRichTextLinkPrefixes) {
        const size_t prefixLength = strlen(prefix);
        if (n >= prefixLength && strncasecmp(word, prefix, prefixLength) == 0) return true;
    }
    return false;
}

}  // namespace

bool LRichTextArea::IsHyperlinkText(const char* candidate)
{
    return candidate && LRichTextIsLinkWord(candidate, strlen(candidate));
}

void LRichTextArea::HandleHyperlinkInput(uint64_t pos, uint64_t end, uint64_t oldLength)
{
    const uint64_t length = text.text.GetLength();
    if (length == 0) return;
    const char* s = text.text.GetBuffer();

    // Where the word around the change begins: just after the nearest blank or line feed.
    auto wordStartBefore = [&](uint64_t at) -> uint64_t {
        uint64_t i = at ? at - 1 : 0;
        if (i >= length) i = length - 1;
        while (i > 0 && s[i] != ' ' && s[i] != '\n') --i;
        return i == 0 ? 0 : i + 1;
    };

    uint64_t start = wordStart;
    if (!(pos == end && pos == oldLength)) {
        start = wordStartBefore(pos);
        if (start != end) {
            const uint64_t stop = end < length ? end : length;
            if (start <= stop) SetHyperlinkURL("", start, stop);
        }
    } else if (start > length) {
        start = wordStartBefore(pos);
    }

    // One past the last separator of the whole text; the text's start when it has none (a value
    // kept from before could lie inside a word once separators were deleted).
    uint64_t afterLastSeparator = 0;
    for (uint64_t i = length; i > 0; --i)
        if (s[i - 1] == ' ' || s[i - 1] == '\n') {
            afterLastSeparator = i;
            break;
        }

    LStringLongTemplate<char> word;
    for (uint64_t i = start; i <= length; ++i) {
        if (!LRichTextIsWordEnd(s[i])) continue;
        const uint64_t wordLength = i - start;
        if (wordLength == 0) {
            // Repeated separators: the next word begins after this one too.
            start = i + 1;
            continue;
        }
        linkEnd = i;
        wordStart = afterLastSeparator;
        const uint64_t linkStart = start;
        start = i + 1;
        // Only a link's word is copied: the rest of a text costs no allocation.
        if (!LRichTextIsLinkWord(s + linkStart, wordLength)) continue;
        word.AssignSubStringInternal(s, length, linkStart, wordLength);

        const LGuiColor before = linkStart > 0 ? ColorOf(StateAt(linkStart - 1).color) : LGuiColor(0, 0, 0);
        SetUnderline(true, linkStart, i);
        SetColor(LGuiColor(0, 0, 0xC800), linkStart, i);
        SetHyperlinkURL(word.GetBuffer(), linkStart, i);
        // The separator and what is typed after it do not continue the link's look; text further
        // on keeps its own format.
        const uint64_t separatorEnd = i < length ? i + 1 : i;
        SetUnderline(false, i, separatorEnd);
        SetColor(before, i, separatorEnd);
        currentState = GetState(i);
        s = text.text.GetBuffer();
    }
}
