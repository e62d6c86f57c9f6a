// Rich text layout: lines, segments and word wrapping of an LRichTextArea, and its hit tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "llib/gui/richtextarea.h"

namespace {

// Turns formatted text into positioned segments and lines, then answers painting and hit-test
// queries from them. FindSegments walks the format runs, measures their characters and fills
// segments and lines; text of length zero gets one dummy line instead. The paint record and the
// searches between points and byte positions read those arrays without laying out again, so layout
// has to come first. Coordinates in the arrays start at the top of the text, and verticalOffset is
// kept apart from them. The measurer is shared state: its font is set under a lock before anything
// is measured.
constexpr uint64_t kLRichTextNone = ~uint64_t(0);

// Bytes of the UTF-8 character led by c (1 for a stray continuation byte).
uint64_t LRichTextCharLength(unsigned char c)
{
    // Lead bytes from 0xF8 up fail this test and end as 1 on the next line, so the result is never
    // 0 and loops that step by it always advance.
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Clamps the step so that a character cut off by the end of the text cannot carry an index past
// it: at pos 9 of 10 a three-byte lead gives 1, not 3. At or beyond the end the step is 1, which
// lets the layout loop pass the terminator.
uint64_t LRichTextStep(const char* s, uint64_t pos, uint64_t length)
{
    if (pos >= length) return 1;
    const uint64_t n = LRichTextCharLength(uint8_t(s[pos]));
    return pos + n > length ? length - pos : n;
}

// Measures the characters of [from, to) of s with the measurer's current font.
void LRichTextMeasureRange(LRichTextMeasurer* measurer, const char* s, uint64_t from, uint64_t to,
                           std::vector<float>& widths, std::vector<float>& heights)
{
    // There is one slot per byte, not per character, so callers index with the byte position minus
    // from. A reversed or empty range leaves both vectors empty and skips the measurer.
    const uint64_t n = to > from ? to - from : 0;
    widths.assign(size_t(n), 0.0f);
    heights.assign(size_t(n), 0.0f);
    if (n) measurer->MeasureCharacters(s + from, n, widths.data(), heights.data());
}

}  // namespace

// --- Helpers ---

LFontAttributes LRichTextArea::StateToFontAttributes(const LFormattedTextState& state) const
{
    LFontAttributes font;
    // Cut as a formatted copy would cut it; painting asks for a segment's font every time.
    const char* name = text.GetFontInTable(state.font);
    // The limit is one less than the array, which leaves room for the NUL written below.
    const size_t length = strnlen(name, sizeof font.name - 1);
    memcpy(font.name, name, length);
    font.name[length] = 0;
    // The state holds sizes in half units: 24 with a sizeFactor of 1.5 gives 18.
    font.size = float(state.size) * 0.5f * sizeFactor;
    font.unitKind = LFontUnitDrawing;
    // Only the value 1 switches a style on; any other value counts as off.
    font.style = (state.bold == 1 ? LFontStyleBold : 0) | (state.italic == 1 ? LFontStyleItalic : 0) |
                 (state.underline == 1 ? LFontStyleUnderline : 0);
    return font;
}

LFontAttributes LRichTextArea::TextSegmentToFontAttributes(const LRichTextAreaSegment& segment) const
{
    return StateToFontAttributes(segment.state);
}

// Gives the x of a line without width, where the caret stands: for a width of 200 it is 200 when
// right aligned, 100 when centred and 0 otherwise.
float LRichTextArea::EmptyLineOffset(float width) const
{
    if (horizontalAlignment == LAlignmentXRight) return width;
    if (horizontalAlignment == LAlignmentXCentre) return width * 0.5f;
    return 0;
}

// Needs lineCount and the last line's bottom to be final, so layout calls it last. With a height
// of 100 and a bottom of 60 the offset is 40 for bottom alignment and 20 for middle. Text taller
// than the area gives a negative offset, which moves its top out above the area.
void LRichTextArea::SetVerticalOffset(float height) const
{
    const float bottom = lineCount ? lines[lineCount - 1].bottom : 0;
    if (verticalAlignment == LAlignmentYBottom)
        verticalOffset = height - bottom;
    else if (verticalAlignment == LAlignmentYMiddle)
        verticalOffset = (height - bottom) * 0.5f;
    else
        verticalOffset = 0;
}

// --- Layout ---

void LRichTextArea::CreateDummyLine(float width, float height) const
{
    segments.SetSize(0);
    if (!lines) {
        lines = new LRichTextAreaLine[1];
        lineCapacity = 1;
    }
    lineCount = 1;
    // Only formats at position 0 can apply to a text without characters. The walk stops at the
    // first command that LFormattedTextStateSet answers with false.
    for (const LTextFormatCommand* c = text.commands.head; c && c->position == 0; c = c->next)
        if (!LFormattedTextStateSet(currentState, c->type, c->value)) break;
    float ascent = 0, descent = 0;
    {
        LRichTextMeasurerLock lock(measurer);
        measurer->SetFont(StateToFontAttributes(currentState));
        ascent = measurer->GetAscent();
        descent = measurer->GetDescent();
    }
    LRichTextAreaLine& line = lines[0];
    line = LRichTextAreaLine();
    line.ascent = ascent;
    // Ascent plus descent gives the line a height although nothing is measured, so GetHeight and
    // the vertical alignment still have something to work with.
    line.bottom = ascent + descent;
    line.xOffset = EmptyLineOffset(width);
    layoutStale = false;
    SetVerticalOffset(height);
}

void LRichTextArea::FindSegments(float width, float height) const
{
    const uint64_t length = text.text.GetLength();
    if (length == 0) {
        CreateDummyLine(width, height);
        return;
    }
    // A width change below an eighth of a scaled unit keeps the lines: with a sizeFactor of 1,
    // going from 200 to 200.1 does not wrap again. The height plays no part in wrapping, so only
    // the vertical offset is renewed.
    if (!layoutStale && std::fabs(width - layoutWidth) < 0.125f * sizeFactor) {
        SetVerticalOffset(height);
        return;
    }
    layoutWidth = width;
    segments.SetSize(0);
    // PaintRecord compares segment boundaries but not their positions. A new layout with the same
    // boundaries would otherwise be painted from the old coordinates.
    ForgetPaintRecord();
    std::vector<LRichTextAreaLine> built;

    auto lineOffset = [&](float w) -> float {
        if (horizontalAlignment == LAlignmentXRight) return width - w;
        if (horizontalAlignment == LAlignmentXCentre) return (width - w) * 0.5f;
        return 0.0f;
    };

    if (text.commands.head) {
        const char* s = text.text.GetBuffer();
        LRichTextMeasurerLock lock(measurer);

        float penX = 0, segX = 0, lineY = 0, lineHeight = 0, heightSinceCut = 0, lineAscent = 0, ascentSinceCut = 0;
        uint64_t segStart = 0, lineIndex = 0, lineFirst = kLRichTextNone, lineStart = 0;
        // Snapshot of the line as it stood just after the last blank where it may wrap. Position 0
        // can mean none because a cut needs pos > segStart and so is at least 1. It needs no
        // clearing when a line ends: lineIndex moves on and cut.line no longer matches.
        struct Cut {
            uint64_t position = 0;  // 0: none
            uint64_t line = 0;
            float penX = 0, lineHeight = 0, lineAscent = 0;
            uint64_t segment = 0;
        } cut;
        float previousRunSize = 0;
        bool runLineFeed = false;
        std::vector<float> widths, heights;

        // Takes the format, y and line number from currentState, lineY and lineIndex as they are
        // at the call, so it must run before a break advances them.
        auto addSegment = [&](uint64_t from, uint64_t to, float x, float ascent) -> uint64_t {
            LRichTextAreaSegment segment;
            segment.state = currentState;
            segment.start = uint32_t(from);
            segment.end = uint32_t(to);
            segment.x = x;
            segment.y = lineY;
            segment.ascent = ascent;
            segment.line = uint32_t(lineIndex);
            const uint64_t index = segments.GetSize();
            segments.SetSize(index + 1);
            segments[index] = segment;
            return index;
        };

        // Start from a fresh state, so that formats left by an earlier layout do not leak into the
        // first run.
        currentState = LFormattedTextState();
        LFormattedTextFormatRangeIterator it(text);
        while (it.rangeStartCommand) {
            GetFormat(it, currentState);
            const uint64_t runStart = it.rangeStart;
            // A run reaches at most the terminating NUL (one past the end).
            const uint64_t runEnd = std::min<uint64_t>(it.rangeEnd, length + 1);
            if (runStart > length || runStart >= runEnd) {
                it.Next();
                continue;
            }

            // a. The run's font.
            const float runSize = float(currentState.size) * 0.5f * sizeFactor;
            const LFontAttributes runFont = StateToFontAttributes(currentState);
            measurer->SetFont(runFont);
            float runAscent = measurer->GetAscent();
            // Kept so that a line feed opening this run can take the run's ascent back out of the
            // line it ends.
            const float lineAscentBefore = lineAscent, ascentSinceCutBefore = ascentSinceCut;
            lineAscent = std::max(runAscent, lineAscent);
            ascentSinceCut = std::max(runAscent, ascentSinceCut);
            runLineFeed = false;
            // The terminator is walked but not measured; it counts as a character of zero width
            // and height.
            const uint64_t measuredEnd = std::min(runEnd, length);
            LRichTextMeasureRange(measurer, s, runStart, measuredEnd, widths, heights);

            // b. Its characters.
            uint64_t pos = runStart;
            while (pos < runEnd) {
                const uint64_t step = LRichTextStep(s, pos, length);
                const char c = pos < length ? s[pos] : 0;
                const float w = pos < length ? widths[size_t(pos - runStart)] : 0;
                const float h = pos < length ? heights[size_t(pos - runStart)] : 0;
                // A line without any advance yet gives 0, so a character wider than the whole area
                // is still placed instead of breaking for ever.
                const float test = penX == 0 ? 0 : penX + w;
                heightSinceCut = std::max(h, heightSinceCut);
                const bool lineFeed = c == '\n';
                // The second condition covers a negative width, where even a test of 0 overflows:
                // the character that opened the line is accepted there and the loop moves on.
                const bool overflow = test > width && pos > lineStart;

                if (!lineFeed && !overflow) {
                    penX += w;
                    lineHeight = std::max(h, lineHeight);
                } else if (!lineFeed && cut.position != 0 && cut.line == lineIndex && cut.position != pos) {
                    // Word wrap: the line ends at the last blank.
                    LRichTextAreaLine line;
                    // cut.penX was taken after the blank was added, so the width of a wrapped line
                    // includes that blank.
                    line.width = cut.penX;
                    line.bottom = lineY + cut.lineHeight;
                    line.ascent = cut.lineAscent;
                    line.xOffset = lineOffset(cut.penX);
                    line.firstSegment = lineFirst == kLRichTextNone ? cut.segment : lineFirst;
                    line.lastSegment = cut.segment;
                    built.push_back(line);
                    lineY += cut.lineHeight;
                    // Segments added after the cut belong to a word that changes format midway.
                    // They were placed on the old line and move down with the rest of the word.
                    for (uint64_t i = cut.segment + 1; i < segments.GetSize(); ++i) {
                        segments[i].x -= cut.penX;
                        segments[i].y += cut.lineHeight;
                        segments[i].line += 1;
                    }
                    // This may be the index of a segment that does not exist yet; the rest of the
                    // word will be added under it.
                    lineFirst = cut.segment + 1;
                    segX -= cut.penX;
                    // With a width of 100, penX 90, a cut at 70 and a character of 15, the test
                    // value is 105. The new line starts with the 20 already set after the blank
                    // plus 15, so penX becomes 35.
                    penX = penX - cut.penX + w;
                    ++lineIndex;
                    // heightSinceCut already includes the current character, as it is updated
                    // before the branch.
                    lineHeight = heightSinceCut;
                    lineAscent = ascentSinceCut;
                } else {
                    // Hard break: a line feed, or an overflow with no blank to wrap at.
                    float setAside = 0;
                    if (!lineFeed || runSize == previousRunSize) {
                        lineHeight = std::max(h, lineHeight);
                    } else {
                        // A line feed that opens a run of another size ends a line of the size before.
                        LFontAttributes previous = runFont;
                        previous.size = previousRunSize;
                        // Changing the font here does not disturb the widths, which were measured
                        // for the whole run beforehand. The run's own font is set again below,
                        // once the line is stored.
                        measurer->SetFont(previous);
                        const float previousAscent = measurer->GetAscent();
                        if (lineAscent > lineAscentBefore) lineAscent = std::max(lineAscentBefore, previousAscent);
                        if (ascentSinceCut > ascentSinceCutBefore)
                            ascentSinceCut = std::max(ascentSinceCutBefore, previousAscent);
                        setAside = std::max(h, lineHeight);
                    }
                    // The segment stops before the line feed. On a blank line it is empty, with
                    // start equal to end, and still gives the line a first and last segment.
                    const uint64_t index = addSegment(segStart, pos, segX, runAscent);
                    LRichTextAreaLine line;
                    line.width = penX;
                    line.bottom = lineY + lineHeight;
                    line.ascent = lineAscent;
                    line.xOffset = lineOffset(penX);
                    line.firstSegment = lineFirst == kLRichTextNone ? index : lineFirst;
                    line.lastSegment = index;
                    built.push_back(line);
                    lineY += lineHeight;
                    ++lineIndex;
                    lineHeight = 0;
                    // When the line feed is the last character of its run, the next line starts
                    // from 0, so that only the runs really on it decide its ascent.
                    lineAscent = (lineFeed ? pos + step < runEnd : true) ? runAscent : 0;
                    lineFirst = kLRichTextNone;
                    segX = 0;
                    penX = 0;
                    // On an overflow pos does not advance and the same character is looked at
                    // again; lineStart then keeps it from overflowing a second time.
                    lineStart = pos;
                    if (!lineFeed) {
                        // The character that did not fit opens the new line.
                        segStart = pos;
                        previousRunSize = runSize;
                        continue;
                    }
                    segStart = pos + 1;
                    runLineFeed = true;
                    if (runSize != previousRunSize) {
                        measurer->SetFont(runFont);
                        runAscent = measurer->GetAscent();
                        // The height held back from the line before passes to the new line only if
                        // this run is the larger one.
                        lineHeight = runSize > previousRunSize ? setAside : 0;
                        lineAscent = ascentSinceCut = runAscent;
                    }
                    previousRunSize = runSize;
                    pos += step;
                    continue;
                }

                // A blank before the start of a word is where a line may wrap.
                if (c == ' ' && pos > segStart) {
                    const char next = pos + 1 < length ? s[pos + 1] : 0;
                    if (next != 0 && next != '\n' && next != ' ') {
                        const uint64_t index = addSegment(segStart, pos + 1, segX, runAscent);
                        cut.position = pos;
                        cut.line = lineIndex;
                        cut.penX = penX;
                        cut.lineHeight = lineHeight;
                        cut.lineAscent = lineAscent;
                        cut.segment = index;
                        segStart = pos + 1;
                        segX = penX;
                        ascentSinceCut = runAscent;
                        heightSinceCut = 0;
                        if (lineFirst == kLRichTextNone) lineFirst = index;
                    }
                }
                previousRunSize = runSize;
                pos += step;
            }

            // c. The rest of the run is one segment.
            if (segStart < runEnd) {
                // The end is clipped so that the terminator never becomes part of a segment, while
                // segStart moves to the unclipped runEnd to match the start of the next run.
                const uint64_t index = addSegment(segStart, std::min(runEnd, length), segX, runAscent);
                if (lineFirst == kLRichTextNone) lineFirst = index;
                segX = penX;
                segStart = runEnd;
            }
            it.Next();
        }

        // 6. The last line.
        if (lineFirst != kLRichTextNone) {
            LRichTextAreaLine line;
            line.width = penX;
            line.bottom = lineY + lineHeight;
            line.ascent = lineAscent;
            line.xOffset = lineOffset(penX);
            line.firstSegment = lineFirst;
            line.lastSegment = segments.GetSize() - 1;
            built.push_back(line);
        } else if (runLineFeed && !built.empty()) {
            // The empty line after a final line feed, for the caret.
            const LRichTextAreaLine last = built.back();
            // The empty line repeats the height of the line above it: with bottoms at 20 and 38
            // that is 18, and the new bottom is 56.
            const float top = built.size() > 1 ? built[built.size() - 2].bottom : 0;
            LRichTextAreaLine line = last;
            line.bottom = last.bottom + (last.bottom - top);
            line.xOffset = EmptyLineOffset(width);
            LRichTextAreaSegment segment;
            // Copying the last segment carries its format and ascent over to the empty line; only
            // its range and place are replaced.
            if (last.lastSegment < segments.GetSize()) segment = segments[last.lastSegment];
            segment.start = segment.end = uint32_t(length);
            segment.x = 0;
            segment.y = last.bottom;
            segment.line = uint32_t(built.size());
            const uint64_t index = segments.GetSize();
            segments.SetSize(index + 1);
            segments[index] = segment;
            line.firstSegment = line.lastSegment = index;
            built.push_back(line);
        }
    }

    // 7. Store the lines, reusing the array when it is large enough.
    if (lineCapacity < built.size()) {
        delete[] lines;
        lines = new LRichTextAreaLine[built.size()];
        lineCapacity = built.size();
    }
    for (size_t i = 0; i < built.size(); ++i) lines[i] = built[i];
    lineCount = built.size();
    layoutStale = false;
    SetVerticalOffset(height);
}

// --- Painting ---

const LFontAttributes* LRichTextKeptFont(const LFontAttributes& font)
{
    using Key = std::tuple<std::string, uint32_t, int32_t, int32_t>;
    // Never freed: records point into it until the program ends.
    static std::mutex* lock = new std::mutex;
    // A std::map does not move its nodes on insertion, so addresses handed out earlier stay valid
    // while fonts are added.
    static std::map<Key, LFontAttributes>* kept = new std::map<Key, LFontAttributes>;
    // The size is compared by its bits. That gives the key a strict order for every float, even
    // NaN, which would break the ordering of the map.
    uint32_t size = 0;
    memcpy(&size, &font.size, sizeof size);
    // Labels mostly share one font: the last one found is tried first, without the lock.
    thread_local const LFontAttributes* last = nullptr;
    if (last) {
        uint32_t lastSize = 0;
        memcpy(&lastSize, &last->size, sizeof lastSize);
        if (lastSize == size && last->unitKind == font.unitKind && last->style == font.style &&
            strncmp(last->name, font.name, sizeof font.name) == 0)
            return last;
    }
    const Key key(std::string(font.name, strnlen(font.name, sizeof font.name)), size, font.unitKind, font.style);
    std::lock_guard<std::mutex> hold(*lock);
    // An equal font already in the map is kept and its address returned, so equal fonts share one
    // pointer across threads.
    last = &kept->try_emplace(key, font).first->second;
    return last;
}

// The alignment given to delete must be the one PaintRecord allocates with. A reference returned
// earlier by PaintRecord is dangling after this call.
void LRichTextArea::ForgetPaintRecord() const
{
    if (!paintRecord) return;
    ::operator delete(paintRecord, std::align_val_t(64));
    paintRecord = nullptr;
    paintRecordBytes = 0;
}

// Returns the stored record while its inputs still match and otherwise builds a new one. Pieces
// are the segments to paint, and runs group neighbouring pieces with the same font and colour. The
// vertical offset is not part of it, so a change of height alone leaves the record usable.
const LRichTextPaintRecord& LRichTextArea::PaintRecord() const
{
    const uint64_t length = text.text.GetLength();
    if (const LRichTextPaintRecord* r = paintRecord)
        if (r->length == length && r->tablesVersion == text.tablesVersion && r->fonts == text.fontTable.data &&
            r->fontCount == text.fontTable.size && r->colours == text.colorTable.data &&
            r->colourCount == text.colorTable.size && r->segments == segments.data &&
            r->segmentCount == segments.size && r->sizeFactor == sizeFactor) {
            const LRichTextPaintPiece* p = r->Pieces();
            const LRichTextPaintPiece* end = p + r->pieceCount;
            for (; p != end; ++p)
                if (segments.data[p->segment].start != p->start || segments.data[p->segment].end != p->end) break;
            if (p == end) return *r;
        }
    // Kept from record to record, so that a frame that makes many records allocates once.
    thread_local std::vector<LRichTextPaintRun> runs;
    thread_local std::vector<LRichTextPaintPiece> pieces;
    runs.clear();
    pieces.clear();
    const char* chars = text.text.GetBuffer();
    if (!chars) chars = "";
    // The font of the segment before, made again only for a segment of another font.
    const LFontAttributes* font = nullptr;
    // Points into segments, which this loop does not change. While it is null the first painted
    // segment counts as a new font, so a run exists before the first piece is added.
    const LFormattedTextState* fontState = nullptr;
    LGuiColorRef pieceColour;
    for (uint64_t i = 0; i < segments.size; ++i) {
        const LRichTextAreaSegment& segment = segments[i];
        if (segment.start == segment.end) continue;
        // A layout that runs past the text ends the painting.
        if (segment.start > length) break;
        const uint64_t end = segment.end < length ? segment.end : length;
        // The line check must come before lines is indexed.
        if (end <= segment.start || segment.line >= lineCount) continue;
        const LRichTextAreaLine& line = lines[segment.line];
        const LFormattedTextState& state = segment.state;
        const bool newFont = !fontState || state.font != fontState->font || state.size != fontState->size ||
                             state.bold != fontState->bold || state.italic != fontState->italic ||
                             state.underline != fontState->underline;
        LGuiColor colour;
        const int32_t c = segment.state.color;
        // A colour index outside the table leaves the default colour in place.
        if (c >= 0 && uint64_t(c) < text.colorTable.size) colour = text.colorTable[uint64_t(c)];
        const bool newRun = newFont || colour.red != pieceColour.red || colour.green != pieceColour.green ||
                            colour.blue != pieceColour.blue;
        if (newFont) font = LRichTextKeptFont(TextSegmentToFontAttributes(segment));
        fontState = &state;
        pieceColour = LGuiColorRef(colour.red, colour.green, colour.blue);
        if (newRun) {
            // A run stores only its end, as an index into pieces, and begins where the run before
            // it ended. Three red pieces followed by two blue ones give the ends 3 and 5. The last
            // run is closed after the loop.
            if (!runs.empty()) runs.back().end = uint32_t(pieces.size());
            runs.push_back({font, pieceColour, 0});
        }
        uint32_t characters = 0;
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the two bytes C3
        // A9 make one.
        for (uint64_t k = segment.start; k < end; ++k)
            if ((static_cast<unsigned char>(chars[k]) & 0xC0) != 0x80) ++characters;
        // The segment's own end is stored, not the clipped one, because the check at the top
        // compares it with the segment again.
        pieces.push_back({uint32_t(i), segment.start, segment.end, characters, segment.x, line.xOffset, segment.y,
                          line.ascent, segment.ascent});
    }
    if (!runs.empty()) runs.back().end = uint32_t(pieces.size());
    // Dropping the old record first leaves paintRecord null, not dangling, if the allocation below
    // throws.
    ForgetPaintRecord();
    // Header, runs and pieces share one block, so a single delete releases them all.
    const size_t bytes = sizeof(LRichTextPaintRecord) + runs.size() * sizeof(LRichTextPaintRun) +
                         pieces.size() * sizeof(LRichTextPaintPiece);
    LRichTextPaintRecord* r = static_cast<LRichTextPaintRecord*>(::operator new(bytes, std::align_val_t(64)));
    *r = {length,        text.tablesVersion, text.fontTable.data, text.fontTable.size, text.colorTable.data,
          text.colorTable.size, segments.data,  segments.size,       sizeFactor,          uint32_t(runs.size()),
          uint32_t(pieces.size())};
    std::copy(runs.begin(), runs.end(), const_cast<LRichTextPaintRun*>(r->Runs()));
    std::copy(pieces.begin(), pieces.end(), const_cast<LRichTextPaintPiece*>(r->Pieces()));
    paintRecord = r;
    paintRecordBytes = uint32_t(bytes);
    return *r;
}

// --- Hit tests ---

const LRichTextAreaSegment* LRichTextArea::GetSegment(uint64_t pos) const
{
    const uint64_t count = segments.GetSize();
    if (count == 0) return nullptr;
    // Segment ends never decrease: the first whose end is at least pos.
    uint64_t low = 0, high = count;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (segments[mid].end < pos)
            low = mid + 1;
        else
            high = mid;
    }
    // The position lies beyond the end of the last segment.
    if (low == count) return nullptr;
    // A position on the border of two segments goes to the later one, so after a wrap the caret
    // stands at the start of the new line. With [0, 4) and [4, 6), position 4 gives the second. A
    // line feed leaves a gap between segments, so the position before it stays with the first.
    if (segments[low].end == pos && low + 1 < count && segments[low + 1].start == pos) return &segments[low + 1];
    return &segments[low];
}

uint64_t LRichTextArea::FindIndex(float x, const LRichTextAreaSegment& segment) const
{
    const float lineX = segment.line < lineCount ? lines[segment.line].xOffset : 0;
    float d = x - (segment.x + lineX);
    uint64_t index = segment.start;
    const uint64_t length = text.text.GetLength();
    const uint64_t end = std::min<uint64_t>(segment.end, length);
    // Written as a negation so that a NaN distance also returns the segment's start.
    if (!(d > 0) || index >= end) return index;
    const char* s = text.text.GetBuffer();
    std::vector<float> widths, heights;
    {
        LRichTextMeasurerLock lock(measurer);
        measurer->SetFont(TextSegmentToFontAttributes(segment));
        LRichTextMeasureRange(measurer, s, index, end, widths, heights);
    }
    while (d > 0 && index < end) {
        const float w = widths[size_t(index - segment.start)];
        // A point in the first 70 percent of a character selects the position before it. For a
        // width of 10, a distance of 6 stays in front, while 8 steps over the character and leaves
        // -2, which ends the loop.
        if (d < 0.7f * w) break;
        index += LRichTextStep(s, index, length);
        d -= w;
    }
    return index;
}

int64_t LRichTextArea::FindIndex(const LPointTemplate<float>& point) const
{
    if (text.text.GetLength() == 0) return 0;
    if (lineCount == 0) return -1;
    // Line bottoms do not include the vertical offset, so it is taken off the point instead.
    const float y = point.y - verticalOffset;
    // A point below the text falls to the last line; one above it matches the first line in the
    // loop.
    uint64_t lineIndex = lineCount - 1;
    for (uint64_t i = 0; i < lineCount; ++i)
        if (lines[i].bottom > y) {
            lineIndex = i;
            break;
        }
    const LRichTextAreaLine& line = lines[lineIndex];
    const uint64_t count = segments.GetSize();
    uint64_t i = line.firstSegment;
    for (;; ++i) {
        if (i >= count || i > line.lastSegment) return -1;
        if (i + 1 >= count) break;
        const LRichTextAreaSegment& next = segments[i + 1];
        // Stops at the last segment of the line that starts at or left of the point. A point left
        // of the line therefore gets the first segment, and one right of it gets the last.
        if (next.line != segments[i].line || line.xOffset + next.x > point.x) break;
    }
    return int64_t(FindIndex(point.x, segments[i]));
}

// The x of the result is relative to the segment's start and FindPosition adds the rest; y is
// already complete and is the bottom of the line, not its top. Positions outside the segment get
// only the y.
LPointTemplate<float> LRichTextArea::FindPositionInSegment(uint64_t pos, const LRichTextAreaSegment& segment) const
{
    LPointTemplate<float> result;
    result.y = (segment.line < lineCount ? lines[segment.line].bottom : 0) + verticalOffset;
    const uint64_t length = text.text.GetLength();
    if (pos < segment.start || pos > segment.end) return result;
    const uint64_t end = std::min<uint64_t>(pos, length);
    if (end <= segment.start) return result;
    const char* s = text.text.GetBuffer();
    std::vector<float> widths, heights;
    {
        LRichTextMeasurerLock lock(measurer);
        measurer->SetFont(TextSegmentToFontAttributes(segment));
        LRichTextMeasureRange(measurer, s, segment.start, end, widths, heights);
    }
    // Steps by whole characters and adds the slot of each lead byte, the same way the layout
    // advanced its pen.
    for (uint64_t i = segment.start; i < end; i += LRichTextStep(s, i, length)) result.x += widths[size_t(i - segment.start)];
    return result;
}

LPointTemplate<float> LRichTextArea::FindPosition(uint64_t pos) const
{
    if (text.text.GetLength() == 0) return LPointTemplate<float>(lineCount ? lines[0].xOffset : 0, 0);
    const LRichTextAreaSegment* segment = GetSegment(pos);
    if (!segment) return LPointTemplate<float>();
    LPointTemplate<float> result = FindPositionInSegment(pos, *segment);
    // Segment x is relative to the line, and the line's xOffset holds the horizontal alignment, so
    // both are needed.
    result.x += segment->x + (segment->line < lineCount ? lines[segment->line].xOffset : 0);
    return result;
}

// Gives the widest line without its alignment offset. Wrapped lines count the blank they end with.
float LRichTextArea::GetWidth() const
{
    float widest = 0;
    for (uint64_t i = 0; i < lineCount; ++i) widest = std::max(widest, lines[i].width);
    return widest;
}

float LRichTextArea::GetHeight() const
{
    // Bottoms add up from line to line, so the last one is the height of the whole text, without
    // verticalOffset.
    return lineCount ? lines[lineCount - 1].bottom : 0;
}
