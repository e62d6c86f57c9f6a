// The rich text area: the text block of every diagram object. It wraps an LFormattedText and adds
// alignment, range formatting, text replacement that keeps formats, typed-link detection, state
// conversions and the cached layout (segments and lines) with its hit tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/formattedtext.h"
#include "llib/gui/geometry.h"

// --- Measuring ---

// What the layout needs of the text engine: the shared Pango measurer of
// llib/gui/textmeasurement.h unless another one is installed. Callers hold its lock around
// SetFont and the measurements that depend on it. The lock is recursive.
class LRichTextMeasurer {
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void SetFont(const LFontAttributes& attributes) = 0;
    // The size of the first characterCount UTF-8 characters of text in the current font.
    virtual void MeasureText(float& width, float& height, const char* text, uint64_t characterCount) = 0;
    // Every character of text[0, byteCount) in the current font, laid out as one piece: its
    // advance and height stored at the offset of its first byte (other slots are left alone).
    // A line feed has width 0 and the height of one line.
    virtual void MeasureCharacters(const char* text, uint64_t byteCount, float* widths, float* heights) = 0;
    // Ascent and descent of the current font.
    virtual float GetAscent() = 0;
    virtual float GetDescent() = 0;

protected:
    ~LRichTextMeasurer() = default;
};

// Installs the shared measurer (not owned); null puts the Pango measurer back.
void LRichTextSetDefaultMeasurer(LRichTextMeasurer* measurer);
// The shared measurer every area starts with; never null.
LRichTextMeasurer* GetDefaultMeasurer();

// Holds a measurer's lock for a scope.
class LRichTextMeasurerLock {
public:
    explicit LRichTextMeasurerLock(LRichTextMeasurer* measurer_) : measurer(measurer_) { measurer->Lock(); }
    ~LRichTextMeasurerLock() { measurer->Unlock(); }
    LRichTextMeasurerLock(const LRichTextMeasurerLock&) = delete;
    LRichTextMeasurerLock& operator=(const LRichTextMeasurerLock&) = delete;

private:
    LRichTextMeasurer* measurer;  // not owned
};

// --- Layout records ---

// One run of one format on one line.
struct LRichTextAreaSegment {
    LFormattedTextState state;
    uint32_t start = 0;  // byte position of its first character
    uint32_t end = 0;    // one past its last character; a line feed that ends a line belongs to none
    float x = 0;         // left edge relative to its line's x offset
    float y = 0;         // top of its line, from the top of the text
    float ascent = 0;    // of the segment's font
    uint32_t line = 0;   // index of its line
};

struct LRichTextAreaLine {
    float width = 0;    // pen position at the end of the line, trailing blanks included
    float bottom = 0;   // from the top of the text: the top of the next line
    float ascent = 0;   // the greatest ascent on the line
    float xOffset = 0;  // from the left edge of the box, by the horizontal alignment
    uint64_t firstSegment = 0;
    uint64_t lastSegment = 0;
};

// What painting a laid-out text draws, kept from one paint to the next: its pieces, in runs of one
// font and colour. One block: the record, then its runs, then its pieces.
struct LRichTextPaintPiece {
    uint32_t segment;  // the index of the segment it was made from
    uint32_t start;    // byte position
    uint32_t end;      // one past, as its segment ends
    uint32_t characters;
    // The terms of its origin, added to the box's left and top in this order.
    float x, xOffset;             // the segment's x, its line's offset
    float y, lineAscent, ascent;  // the segment's y, its line's ascent, the segment's own
};

struct LRichTextPaintRun {
    const LFontAttributes* font;  // kept for good (LRichTextKeptFont)
    LGuiColorRef colour;
    uint32_t end;  // one past its last piece
};

struct LRichTextPaintRecord {
    // What it was made from: the text's length, tables and size factor, and the segments.
    uint64_t length;
    uint64_t tablesVersion;
    const void* fonts;
    uint64_t fontCount;
    const void* colours;
    uint64_t colourCount;
    const void* segments;
    uint64_t segmentCount;
    float sizeFactor;
    uint32_t runCount;
    uint32_t pieceCount;

    const LRichTextPaintRun* Runs() const { return reinterpret_cast<const LRichTextPaintRun*>(this + 1); }
    const LRichTextPaintPiece* Pieces() const
    {
        return reinterpret_cast<const LRichTextPaintPiece*>(Runs() + runCount);
    }
};

// The one copy of font, which lives as long as the program; the same for equal fonts.
const LFontAttributes* LRichTextKeptFont(const LFontAttributes& font);

// --- LRichTextArea ---

class LRichTextArea {
public:
    // Positions are byte offsets; a "to" of kEnd (or anything beyond the text) reaches its end.
    static constexpr uint64_t kEnd = ~uint64_t(0);

    LAlignmentX horizontalAlignment = LAlignmentXCentre;
    LAlignmentY verticalAlignment = LAlignmentYMiddle;
    LFormattedText text;
    float sizeFactor = 25.4f / 72.0f;  // drawing units (millimetres) per point
    LRichTextMeasurer* measurer = nullptr;  // not owned
    // The layout is a cache: painting a const area lays it out.
    mutable bool layoutStale = true;
    mutable LVector<LRichTextAreaSegment> segments;
    mutable LRichTextAreaLine* lines = nullptr;  // owned, lineCapacity entries
    mutable uint64_t lineCount = 0;
    mutable float layoutWidth = -1;
    mutable float verticalOffset = 0;
    mutable LFormattedTextState currentState;
    // Made by the first paint after a layout; owned.
    mutable LRichTextPaintRecord* paintRecord = nullptr;
    mutable uint32_t paintRecordBytes = 0;
    uint64_t wordStart = 0;
    uint64_t linkEnd = 0;

    LRichTextArea();
    explicit LRichTextArea(const char* rtf);
    LRichTextArea(const LRichTextArea& other);
    LRichTextArea& operator=(const LRichTextArea& other);
    ~LRichTextArea();

    // --- RTF ---

    // Replaces the whole content by what rtf holds (on the default format). False when the RTF
    // was malformed; what could be read is kept.
    [[nodiscard]] bool SetRTF(const char* rtf);
    // Replaces out by the RTF form of the text.
    void GetRTF(LStringLongTemplate<char>& out) const;

    // Gives other this area's commands, tables and alignment; other keeps its characters.
    void CopyStyleTo(LRichTextArea* other) const;
    uint64_t GetStringLength() const { return text.text.GetLength(); }
    // A new text (owned by the caller) holding the bytes [from, to) with their formats.
    LFormattedText* GetFormattedText(uint64_t from, uint64_t to) const;

    // --- Format states ---

    // The format at pos by the last layout; the start state for pos -1 or no segment.
    LFormattedTextState GetState(uint64_t pos) const;
    // The start state: the commands at position 0 applied to an all-zero state.
    LFormattedTextState GetStartState() const;
    LFormattedTextStateIndependent GetStateIndependent(uint64_t pos) const;
    void SetState(const LFormattedTextStateIndependent& state, uint64_t from, uint64_t to);
    // Applies the commands of the iterator's current range to state.
    static void GetFormat(LFormattedTextFormatRangeIterator& iterator, LFormattedTextState& state);

    // --- Range formatting ---

    void SetFontName(const char* name, uint64_t from, uint64_t to);
    void SetFontSize(float points, uint64_t from, uint64_t to);
    void SetBold(bool on, uint64_t from, uint64_t to);
    void SetItalic(bool on, uint64_t from, uint64_t to);
    void SetUnderline(bool on, uint64_t from, uint64_t to);
    void SetColor(const LGuiColor& colour, uint64_t from, uint64_t to);
    void SetHyperlinkURL(const char* url, uint64_t from, uint64_t to);

    // Removes the commands in [from, to) and re-establishes at to the format in force there.
    void RemoveCommands(uint64_t from, uint64_t to);
    // Removes the commands of one type in [from, to); false (nothing removed past that point)
    // when a command of that type stands exactly at to.
    [[nodiscard]] bool RemoveCommands(int32_t type, uint64_t from, uint64_t to);
    // Removes each command that one of its type at the same place follows: it does nothing.
    void RemoveOverriddenCommands();

    // --- Text changes ---

    // Replaces count bytes at pos by the UTF-8 text (null is empty).
    void AlterText(uint64_t pos, uint64_t count, const char* replacement);
    // The same with formatted text, whose formats, fonts, colours and links come along.
    void AlterText(uint64_t pos, uint64_t count, const LFormattedText& replacement);
    // The same, the area taking over the replacement's commands rather than copying them.
    void AlterText(uint64_t pos, uint64_t count, LFormattedText&& replacement);
    void OffsetCommands(uint64_t pos, uint64_t removed, uint64_t inserted);
    void ApplyTextChange(uint64_t pos, uint64_t removed, uint64_t oldLength, const char* replacement);
    void HandleHyperlinkInput(uint64_t pos, uint64_t end, uint64_t oldLength);
    static bool IsHyperlinkText(const char* candidate);

    // --- Layout and hit testing (drawing units, y down from the top of the text) ---

    void FindSegments(float width, float height) const;
    void CreateDummyLine(float width, float height) const;
    // The segment holding byte pos; null when none.
    const LRichTextAreaSegment* GetSegment(uint64_t pos) const;
    // The byte nearest a point relative to the box's top left corner; 0 for an empty text, -1
    // when no segment qualifies.
    int64_t FindIndex(const LPointTemplate<float>& point) const;
    // The byte within one segment for an x relative to the box's left edge.
    uint64_t FindIndex(float x, const LRichTextAreaSegment& segment) const;
    // The caret before byte pos: x from the box's left edge, y the bottom of its line plus the
    // vertical offset.
    LPointTemplate<float> FindPosition(uint64_t pos) const;
    LPointTemplate<float> FindPositionInSegment(uint64_t pos, const LRichTextAreaSegment& segment) const;
    LFontAttributes TextSegmentToFontAttributes(const LRichTextAreaSegment& segment) const;
    // The font of a state (as for a segment).
    LFontAttributes StateToFontAttributes(const LFormattedTextState& state) const;
    // The greatest line width; the bottom of the last line (0 without lines).
    float GetWidth() const;
    float GetHeight() const;
    // What painting the current layout draws, made again where it no longer holds: after a
    // layout, or where the text's length, tables or size factor or a piece's segment's range
    // are no longer those it was made from.
    const LRichTextPaintRecord& PaintRecord() const;

    // Lays the text out for box and draws each segment through painter (anything with
    // SetFont(LFontAttributes), SetTextColor(LGuiColorRef) and DrawText(text, characters,
    // origin)); the segments of a line share its baseline. The caller sets the transform.
    template <class Painter>
    void Paint(Painter& painter, const LBoundingBox2T<float>& box) const;

private:
    mutable uint64_t lineCapacity = 0;

    void SetDefaultContent();
    // AlterText with formatted text; the commands are taken from owned (the replacement) when given.
    void AlterFormattedText(uint64_t pos, uint64_t count, const LFormattedText& replacement, LFormattedText* owned);
    // The format of the character at pos by the commands themselves (not the layout).
    LFormattedTextState StateAt(uint64_t pos) const;
    LGuiColor ColorOf(int32_t index) const;
    void SetProperty(int32_t type, int32_t value, uint64_t from, uint64_t to);
    void SetVerticalOffset(float height) const;
    float EmptyLineOffset(float width) const;
    void ForgetPaintRecord() const;
};

// --- Painting through a painter ---

// Each piece drawn with the font and colour set before it.
template <class Painter>
void LRichTextDrawEach(Painter& painter, const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces,
                       size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        painter.SetFont(font);
        painter.SetTextColor(colour);
        painter.DrawText(pieces[i].text, pieces[i].characters, pieces[i].origin);
    }
}

// Pieces of one font and colour in one call where the painter draws them so.
template <class Painter>
auto LRichTextDrawPieces(Painter& painter, const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces,
                         size_t count, int) -> decltype(painter.DrawTexts(font, colour, pieces, count))
{
    return painter.DrawTexts(font, colour, pieces, count);
}

template <class Painter>
void LRichTextDrawPieces(Painter& painter, const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces,
                         size_t count, long)
{
    LRichTextDrawEach(painter, font, colour, pieces, count);
}

template <class Painter>
void LRichTextArea::Paint(Painter& painter, const LBoundingBox2T<float>& box) const
{
    FindSegments(box.right - box.left, box.bottom - box.top);
    const LRichTextPaintRecord& record = PaintRecord();
    const char* chars = text.text.GetBuffer();
    if (!chars) chars = "";
    const LRichTextPaintRun* runs = record.Runs();
    const LRichTextPaintPiece* kept = record.Pieces();
    // At most this many pieces a call.
    constexpr uint32_t kPieces = 32;
    LTextPiece pieces[kPieces];
    for (uint32_t r = 0, i = 0; r < record.runCount; ++r) {
        const LRichTextPaintRun& run = runs[r];
        while (i < run.end) {
            uint32_t n = 0;
            for (; n < kPieces && i < run.end; ++n, ++i) {
                const LRichTextPaintPiece& p = kept[i];
                const float x = box.left + p.x + p.xOffset;
                const float y = box.top + p.y + p.lineAscent - p.ascent + verticalOffset;
                pieces[n] = {chars + p.start, p.characters, LPointTemplate<float>(x, y)};
            }
            LRichTextDrawPieces(painter, *run.font, run.colour, pieces, n, 0);
        }
    }
}
