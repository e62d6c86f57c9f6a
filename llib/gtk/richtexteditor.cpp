/*
 * Turns mouse, key, clipboard and input method events into edits of a rich text area, and paints
 * the selection, the caret and the clause underlines over it. The area holds the text, segments
 * and lines; the editor holds byte offsets into that text, the caret and an anchor for the other
 * end of a selection. An edit alters the area, lays it out again and then sends messages to the
 * host window. A format chosen without a selection waits in pendingFormat until AddString applies
 * it. Segments and lines are read after Relayout, as an edit makes them out of date.
 */
#include "llib/gtk/richtexteditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "llib/gtk/clipboard.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/window.h"
#include "llib/gui/rtf.h"

namespace {

constexpr unsigned int kBlinkMs = 500;

// UTF-8 continuation bytes have 10 as their top bits: in "é", C3 A9, the byte A9 masks to 80 and
// C3 to C0. The caret must not come to rest before such a byte.
bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void LTimerCallBack<LRichTextEditor>::TimerAction(GSource*, void* object)
{
    static_cast<LRichTextEditor*>(object)->BlinkTimerAction();
}

LRichTextEditor::LRichTextEditor(LRichTextArea* area_) : area(area_), caretBrush(LGuiColorAlpha(0, 0, 0, 255))
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
    pendingFormat.color = LGuiColor(0, 0, 0);
    blinkProc = &LTimerCallBack<LRichTextEditor>::TimerAction;
    pthread_mutex_lock(&lock);
    // The lock covers blinkTimer here, in the destructor and in BlinkTimerAction, which sets the
    // time of the next blink itself.
    blinkTimer = LEventLoopTimerInstall(blinkProc, this, kBlinkMs, 0);
    pthread_mutex_unlock(&lock);
}

LRichTextEditor::~LRichTextEditor()
{
    pthread_mutex_lock(&lock);
    if (blinkTimer) LEventLoopTimerRemove(blinkTimer);
    // BlinkTimerAction tests this pointer under the same lock before it sets a new fire time, so
    // null keeps it from using a removed timer.
    blinkTimer = nullptr;
    pthread_mutex_unlock(&lock);
    pthread_mutex_destroy(&lock);
    delete[] clauseBoundaries;
}

// --- Helpers ---

void LRichTextEditor::Relayout() const
{
    area->FindSegments(BoxWidth(), BoxHeight());
}

void LRichTextEditor::NotifyHost(int id, long data1, long data2)
{
    // Without a host or its view the message is dropped; the edit itself has already been made.
    if (host && host->hView) (void)LIOSEventHandler::Send(host->hView, id, data1, data2);
}

void LRichTextEditor::NotifyCaret()
{
    NotifyHost(caretChangedId, 0, 0);
}

void LRichTextEditor::NotifyText()
{
    NotifyHost(textChangedId, 0, 0);
}

// Has to run before the caret moves, because a new anchor is taken from the caret's old place.
// Extending again keeps the first anchor, so the selection grows and shrinks around it.
void LRichTextEditor::BeginMove(bool extend)
{
    if (extend) {
        if (anchor == kNoAnchor) anchor = caret;
    } else {
        anchor = kNoAnchor;
    }
    // Moving away drops a typing format chosen at the old place.
    if (active && pendingActive) {
        pendingActive = false;
        pendingChosen = false;
    }
}

// caretX is the column that up and down moves aim for, measured from the layout's left edge
// without boxLeft. Vertical moves leave it alone, so a short line on the way does not lose the
// column.
void LRichTextEditor::UpdateCaretX()
{
    Relayout();
    caretX = area->FindPosition(caret).x;
}

// Steps back over a whole UTF-8 character. In "aé", bytes 61 C3 A9, offset 3 goes to 2, a
// continuation byte, and on to 1. An offset past the end is first brought back to the length.
uint64_t LRichTextEditor::PreviousCharacter(uint64_t pos) const
{
    const char* s = area->text.text.GetBuffer();
    pos = std::min(pos, area->GetStringLength());
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && IsContinuationByte(s[pos])) --pos;
    return pos;
}

// The counterpart of PreviousCharacter: in "aé" offset 1 passes the continuation byte at 2 and
// gives 3. At the end it stays at the length.
uint64_t LRichTextEditor::NextCharacter(uint64_t pos) const
{
    const char* s = area->text.text.GetBuffer();
    const uint64_t length = area->GetStringLength();
    if (pos >= length) return length;
    ++pos;
    while (pos < length && IsContinuationByte(s[pos])) ++pos;
    return pos;
}

// The end of a segment counts as inside and its start does not; SegmentAt does the reverse. With
// segments 0 to 5 and 5 to 9, offset 5 gives the first one here and the second one there. Null
// means that no segment covers the place, as with a line feed.
const LRichTextAreaSegment* LRichTextEditor::SegmentBefore(uint64_t pos) const
{
    const uint64_t count = area->segments.GetSize();
    for (uint64_t i = 0; i < count; ++i) {
        const LRichTextAreaSegment& segment = area->segments[i];
        if (segment.start < pos && pos <= segment.end) return &segment;
    }
    return nullptr;
}

const LRichTextAreaSegment* LRichTextEditor::SegmentAt(uint64_t pos) const
{
    const uint64_t count = area->segments.GetSize();
    for (uint64_t i = 0; i < count; ++i) {
        const LRichTextAreaSegment& segment = area->segments[i];
        if (segment.start <= pos && pos < segment.end) return &segment;
    }
    return nullptr;
}

// Adds up the offsets of the box, the line, the segment and the position inside the segment. The
// result is in the coordinates Paint draws in.
float LRichTextEditor::SegmentX(uint64_t pos, const LRichTextAreaSegment& segment) const
{
    const float lineX = segment.line < area->lineCount ? area->lines[segment.line].xOffset : 0;
    return boxLeft + lineX + segment.x + area->FindPositionInSegment(pos, segment).x;
}

// A line begins where the one before it ends, so only bottoms are stored. The value is relative to
// boxTop.
float LRichTextEditor::LineTop(uint64_t line) const
{
    return line == 0 || line > area->lineCount ? 0 : area->lines[line - 1].bottom;
}

// --- Mouse ---

void LRichTextEditor::EvLButtonDown(const LPointTemplate<float>& point)
{
    // Kept to tell a click that changes nothing from one that moves the caret. A typing format is
    // dropped below and put back if the caret stayed where it was without a selection.
    const uint64_t oldCaret = caret;
    if (LKeyHandler::IsKeyPressed(LKey(kLKeyShift, false))) {
        if (anchor == kNoAnchor) anchor = caret;
    } else {
        anchor = kNoAnchor;
    }
    const bool wasActive = pendingActive;
    const bool wasChosen = pendingChosen;
    if (active) {
        pendingActive = false;
        pendingChosen = false;
    }
    Relayout();
    // The clicked column itself is remembered, not that of the character found, so later up and
    // down moves follow the pointer's place.
    caretX = point.x - boxLeft;
    int64_t index = area->FindIndex(LPointTemplate<float>(point.x - boxLeft, point.y - boxTop));
    if (index < 0) index = 0;
    caret = std::min<uint64_t>(uint64_t(index), area->GetStringLength());
    if (caret == oldCaret && !HasSelection()) {
        pendingActive = wasActive;
        pendingChosen = wasChosen;
    }
    NotifyCaret();
    clicked = true;
}

// --- Keys ---

bool LRichTextEditor::EvKeyDown(LKey key)
{
    // Caps Lock is masked out so that the exact comparisons of modifiers below still hold while it
    // is on.
    const unsigned int code = key.GetCode() & ~kLKeyCapsLock;
    const unsigned int modifiers = code & kLKeyModifierMask;
    // False tells the caller that the key was not used here. Combinations with Option or Control
    // are all left to it.
    if (modifiers & (kLKeyOption | kLKeyControl)) return false;
    const bool command = (modifiers & kLKeyCommand) != 0;
    const bool shift = (modifiers & kLKeyShift) != 0;

    if (!key.HasKeyCode()) {
        const unsigned int ch = code & kLKeyCharMask;
        if (ch == ' ' && !command) {
            // During a composition the space is not typed into the text; it is reported as unused,
            // here and for the key code below.
            if (composing) return false;
            AddString(" ");
            return true;
        }
        if (modifiers != kLKeyCommand) return false;
        switch (ch) {
        case 'A':
        case 'a':
            // Select all: the anchor goes to the start and the caret to the end, so a following
            // extended move changes the end of the selection.
            anchor = 0;
            caret = area->GetStringLength();
            NotifyCaret();
            return true;
        case 'C':
        case 'c': Copy(); return true;
        case 'X':
        case 'x': Cut(); return true;
        case 'V':
        case 'v': Paste(); return true;
        default: return false;
        }
    }

    // The virtual key code sits in the top eight bits, above the modifiers and the character.
    const unsigned int virtualKey = code >> 24;
    switch (virtualKey) {
    case kLVKSpace:
        if (modifiers) return false;
        if (composing) return false;
        AddString(" ");
        return true;
    case kLVKReturn:
        if (modifiers) return false;
        AddString("\n");
        return true;
    case kLVKTab:
        if (modifiers) return false;
        // Tab types five spaces. Each goes through AddString, so a selection is replaced by the
        // first one and the rest follow it.
        for (int i = 0; i < 5; ++i) AddString(" ");
        return true;
    case kLVKDelete:
        if (modifiers) return false;
        (void)DeleteText(true);
        return true;
    case kLVKForwardDelete:
        if (modifiers) return false;
        (void)DeleteText(false);
        return true;
    case kLVKHome:
    case kLVKEnd:
        if (!command) {
            if (virtualKey == kLVKHome)
                MoveCursorHome(shift);
            else
                MoveCursorEnd(shift);
            return true;
        }
        // With Command, Home and End go to the ends of the whole text; without it they returned
        // above after moving within the line.
        BeginMove(shift);
        caret = virtualKey == kLVKHome ? 0 : area->GetStringLength();
        UpdateCaretX();
        NotifyCaret();
        return true;
    case kLVKLeftArrow:
    case kLVKRightArrow:
        if (command) {
            if (virtualKey == kLVKLeftArrow)
                MoveCursorLeftWord(shift);
            else
                MoveCursorRightWord(shift);
            return true;
        }
        BeginMove(shift);
        caret = virtualKey == kLVKLeftArrow ? PreviousCharacter(caret) : NextCharacter(caret);
        UpdateCaretX();
        // Shows the caret at once after a move, even if the blink had just hidden it.
        caretHidden = false;
        NotifyCaret();
        return true;
    case kLVKDownArrow:
    case kLVKUpArrow:
        if (command) return false;
        BeginMove(shift);
        // caretX is passed on but not updated, which keeps the column over several vertical moves.
        caret = LocateAdjacentVerticalIndex(caret, caretX, virtualKey == kLVKUpArrow);
        caretHidden = false;
        NotifyCaret();
        return true;
    default: return false;
    }
}

// --- Clipboard ---

void LRichTextEditor::Copy()
{
    if (!HasSelection()) return;
    // The formats of the copy are read from the layout.
    Relayout();
    LFormattedText* part = area->GetFormattedText(SelectionStart(), SelectionEnd());
    if (!part) return;
    LStringLongTemplate<char> rtf;
    LFormattedTextToPublicRTF(*part, rtf);
    LClipboardCopyRTF(rtf.GetBuffer(), part->text.GetBuffer());
    // The part handed out by GetFormattedText belongs to the caller.
    delete part;
}

void LRichTextEditor::Cut()
{
    // This test is needed although Copy has its own: without a selection DeleteText would remove
    // the character after the caret.
    if (!HasSelection()) return;
    Copy();
    (void)DeleteText(false);
}

void LRichTextEditor::Paste()
{
    // RTF is preferred over plain text. RTF that was read only in part is still used if it gave
    // some text; when it cannot be fetched, the plain text is tried.
    if (LClipboard::HasRTF()) {
        LStringLongTemplate<char> rtf;
        if (LClipboard::PasteRTF(rtf)) {
            LFormattedText pasted;
            const bool good = LRTFToFormattedText(rtf.GetBuffer(), pasted);
            // RTF that yields nothing at all gives way to the plain text of the same copy.
            if (good || !pasted.text.IsEmpty() || !LClipboard::HasText()) {
                AddFormattedText(pasted);
                return;
            }
        }
    }
    PastePlainText();
}

void LRichTextEditor::PastePlainText()
{
    if (!LClipboard::HasText()) return;
    LStringLongTemplate<char> text;
    if (LClipboard::PasteText(text)) AddString(text.GetBuffer());
}

// --- Text changes ---

uint64_t LRichTextEditor::DeleteText(bool backward)
{
    // The area's text may have become shorter since the offsets were set, so both ends are brought
    // within it first.
    const uint64_t length = area->GetStringLength();
    caret = std::min(caret, length);
    if (anchor != kNoAnchor) anchor = std::min(anchor, length);
    // With no selection, one whole character beside the caret is selected and then removed. With a
    // selection the direction makes no difference. The result counts bytes, so deleting "é" gives
    // 2, and 0 means there was nothing to delete.
    if (!HasSelection()) {
        anchor = caret;
        caret = backward ? PreviousCharacter(caret) : NextCharacter(caret);
    }
    const uint64_t from = std::min(caret, anchor);
    const uint64_t count = std::max(caret, anchor) - from;
    if (count) area->AlterText(from, count, nullptr);
    caret = from;
    anchor = kNoAnchor;
    // Only pendingActive is cleared. A chosen format that has not been used yet stays in force
    // through pendingChosen, and the next AddString still applies it.
    pendingActive = false;
    Relayout();
    NotifyText();
    NotifyCaret();
    return count;
}

// Replaces the selection, or inserts at the caret if there is none. With the anchor at 3, the
// caret at 7 and "ab", the four bytes from 3 give way to two and the caret ends at 5. An empty
// text just removes the selection.
void LRichTextEditor::AddString(const char* text)
{
    if (!text) text = "";
    const uint64_t length = area->GetStringLength();
    caret = std::min(caret, length);
    const uint64_t other = anchor == kNoAnchor ? caret : std::min(anchor, length);
    const uint64_t from = std::min(caret, other);
    const uint64_t to = std::max(caret, other);
    const uint64_t added = strlen(text);
    area->AlterText(from, to - from, text);
    // The second condition serves compositions: the first change clears pendingActive, but later
    // changes replace that text and need the format again. It holds until pendingUsed is set by
    // text that is not a composition change. An empty text does not use up the format.
    if (added && (pendingActive || (pendingChosen && !pendingUsed))) {
        area->SetState(pendingFormat, from, from + added);
        // Text still being composed is replaced at the end; the committed text takes the
        // format for good.
        if (!changingComposition) pendingUsed = true;
        pendingActive = false;
    }
    caret = from + added;
    anchor = kNoAnchor;
    Relayout();
    NotifyText();
    NotifyCaret();
}

void LRichTextEditor::AddFormattedText(const LFormattedText& formattedText)
{
    const uint64_t length = area->GetStringLength();
    caret = std::min(caret, length);
    const uint64_t other = anchor == kNoAnchor ? caret : std::min(anchor, length);
    const uint64_t from = std::min(caret, other);
    const uint64_t to = std::max(caret, other);
    area->AlterText(from, to - from, formattedText);
    // The caret is held within the text the area really has after the change. Pasted text brings
    // its own formats, so a waiting typing format is dropped below.
    caret = std::min(from + formattedText.text.GetLength(), area->GetStringLength());
    anchor = kNoAnchor;
    Relayout();
    NotifyText();
    NotifyCaret();
    pendingActive = false;
}

// --- Caret moves ---

void LRichTextEditor::MoveCursorHome(bool extend)
{
    Relayout();
    const LRichTextAreaSegment* segment = area->GetSegment(caret);
    if (!segment || segment->line >= area->lineCount) return;
    // Comes after the segment test, so a failed lookup leaves the anchor and typing format
    // untouched. The segment pointer is used up before UpdateCaretX lays the text out again.
    BeginMove(extend);
    caret = area->segments[area->lines[segment->line].firstSegment].start;
    UpdateCaretX();
    NotifyCaret();
}

void LRichTextEditor::MoveCursorEnd(bool extend)
{
    Relayout();
    const LRichTextAreaSegment* segment = area->GetSegment(caret);
    if (!segment || segment->line >= area->lineCount) return;
    BeginMove(extend);
    // The line's last segment gives the end; a line feed, which is in no segment, stays behind the
    // caret.
    caret = area->segments[area->lines[segment->line].lastSegment].end;
    UpdateCaretX();
    NotifyCaret();
}

// Goes back segment by segment until one starts after a space or line feed. With "Hello " in 0 to
// 6 and "world" in 6 to 11, a caret at 9 goes to 6, and from there to 0.
void LRichTextEditor::MoveCursorLeftWord(bool extend)
{
    if (caret == 0) return;
    Relayout();
    BeginMove(extend);
    const char* s = area->text.text.GetBuffer();
    uint64_t pos = std::min(caret, area->GetStringLength());
    uint64_t result = 0;
    while (pos > 0) {
        const LRichTextAreaSegment* segment = SegmentBefore(pos);
        if (!segment) {
            // A line feed (in no segment) stands before pos: step over it.
            pos = PreviousCharacter(pos);
            result = pos;
            continue;
        }
        if (segment->start == 0) {
            result = 0;
            break;
        }
        const char before = s[segment->start - 1];
        if (before == ' ' || before == '\n') {
            result = segment->start;
            break;
        }
        // A format change inside a word: go on in the segment before it.
        pos = segment->start;
        result = pos;
    }
    caret = result;
    UpdateCaretX();
    caretHidden = false;
    NotifyCaret();
}

// Goes to the end of the word's last segment, including a space that the segment ends with. If a
// format change splits "word " into 0 to 2 and 2 to 5, the caret goes from 0 past 2 to 5.
void LRichTextEditor::MoveCursorRightWord(bool extend)
{
    const uint64_t length = area->GetStringLength();
    if (caret >= length) return;
    Relayout();
    BeginMove(extend);
    const char* s = area->text.text.GetBuffer();
    uint64_t pos = caret;
    uint64_t result = length;
    while (pos < length) {
        const LRichTextAreaSegment* segment = SegmentAt(pos);
        // No segment here means a line feed: it is stepped over and the search goes on into the
        // next line.
        if (!segment) {
            pos = NextCharacter(pos);
            result = pos;
            continue;
        }
        const uint64_t end = std::min<uint64_t>(segment->end, length);
        result = end;
        const char last = s[end - 1];
        // A format change inside a word: go on to the end of the word.
        if (last != ' ' && last != '\n' && end < length && s[end] != '\n' && s[end] != ' ' && end > pos) {
            pos = end;
            continue;
        }
        break;
    }
    caret = result;
    UpdateCaretX();
    caretHidden = false;
    NotifyCaret();
}

// Finds the offset nearest the column x on the line above or below. On the first or last line, or
// without a layout, the given offset comes back unchanged, so the caret stays.
uint64_t LRichTextEditor::LocateAdjacentVerticalIndex(uint64_t pos, float x, bool up) const
{
    Relayout();
    const uint64_t count = area->segments.GetSize();
    if (count == 0 || area->lineCount == 0) return pos;
    const LRichTextAreaSegment* segment = area->GetSegment(pos);
    const uint64_t line = segment ? segment->line : 0;
    if (up && line == 0) return pos;
    if (!up && line + 1 >= area->lineCount) return pos;
    const LRichTextAreaLine& target = area->lines[up ? line - 1 : line + 1];
    // Picks the last segment of the target line that starts left of x. With xOffset 10, segments
    // at 0, 40 and 90 and x at 60, the second starts at 50 and is taken, as the third starts at
    // 100.
    uint64_t i = target.firstSegment;
    while (i < count) {
        if (i >= target.lastSegment || i + 1 >= count) break;
        if (target.xOffset + area->segments[i + 1].x >= x) break;
        ++i;
    }
    if (i >= count) return pos;
    return area->FindIndex(x, area->segments[i]);
}

// --- Formats ---

void LRichTextEditor::SetSelectionFont(const LFormattedTextStateIndependent& state,
                                       const LFormattedTextStateChange& change)
{
    if (anchor == kNoAnchor) anchor = caret;
    Relayout();
    const bool selection = HasSelection();
    const uint64_t from = SelectionStart();
    const uint64_t to = SelectionEnd();
    bool changed = false;
    const bool anyFormat =
        change.fontName || change.size || change.bold || change.italic || change.underline || change.color;
    if (anyFormat) {
        if (selection) {
            if (change.fontName) area->SetFontName(state.fontName, from, to);
            // The state counts sizes in halves: 24 is set as 12.
            if (change.size) area->SetFontSize(state.size * 0.5f, from, to);
            if (change.bold) area->SetBold(state.bold == 1, from, to);
            if (change.italic) area->SetItalic(state.italic == 1, from, to);
            if (change.underline) area->SetUnderline(state.underline == 1, from, to);
            if (change.color) area->SetColor(state.color, from, to);
            changed = true;
        } else {
            // The first change starts from the format at the caret and later ones add to it, so
            // choosing bold and then italic gives both.
            if (!pendingActive) {
                pendingFormat = area->GetStateIndependent(caret);
                pendingActive = true;
            }
            if (change.fontName) {
                strncpy(pendingFormat.fontName, state.fontName, sizeof pendingFormat.fontName - 1);
                // strncpy writes no terminator when the name fills the buffer.
                pendingFormat.fontName[sizeof pendingFormat.fontName - 1] = 0;
            }
            if (change.size) pendingFormat.size = state.size;
            if (change.bold) pendingFormat.bold = state.bold;
            if (change.italic) pendingFormat.italic = state.italic;
            if (change.underline) pendingFormat.underline = state.underline;
            if (change.color) pendingFormat.color = state.color;
            pendingChosen = true;
            pendingUsed = false;
        }
    }
    // Alignment belongs to the whole area, not to the selected range, and so applies without a
    // selection too.
    if (change.alignmentX) {
        area->horizontalAlignment = state.alignmentX;
        pendingFormat.alignmentX = state.alignmentX;
        area->layoutStale = true;
        changed = true;
    }
    if (change.alignmentY) {
        area->verticalAlignment = state.alignmentY;
        pendingFormat.alignmentY = state.alignmentY;
    }
    // A format that only waits for typing has changed nothing visible yet, so it sends no
    // messages.
    if (changed || change.alignmentY) {
        Relayout();
        NotifyText();
        NotifyCaret();
    }
}

// Without a selection this reports the waiting typing format, or else the format of the character
// before the caret. At the start of the text, or with a selection, it is the format at the
// selection's start.
LFormattedTextStateIndependent LRichTextEditor::GetSelectionFont()
{
    if (anchor == kNoAnchor) anchor = caret;
    Relayout();
    if (!HasSelection()) {
        if (pendingActive) return pendingFormat;
        if (caret > 0) return area->GetStateIndependent(PreviousCharacter(caret));
    }
    return area->GetStateIndependent(SelectionStart());
}

// --- Input method ---

void LRichTextEditor::EvIMEChanged(const LKeyIMEEventData& event)
{
    switch (event.nKind) {
    case LKeyIMEEventData::kCompositionStart: EvIMECompositionStart(); break;
    case LKeyIMEEventData::kCompositionChange: EvIMECompositionChange(event); break;
    case LKeyIMEEventData::kCompositionEnd: EvIMECompositionEnd(event); break;
    case LKeyIMEEventData::kClauseUpdate: EvIMEClauseUpdate(event); break;
    // This kind of event carries the clause's position in nSelectionStart, an offset into the
    // composition text.
    case kIMESelectedClause: selectedClausePosition = event.nSelectionStart; break;
    default: break;
    }
}

void LRichTextEditor::EvIMECompositionStart()
{
    compositionBegun = true;
    composing = false;
    // A start of -1 means there is no range yet; the first change sets it from the caret. The
    // selection is deleted now, so the composition takes its place.
    compositionStart = compositionEnd = -1;
    if (HasSelection()) (void)DeleteText(true);
}

// Each change carries the whole composition text and replaces the one before. With the caret at 4,
// "ni" takes 4 to 6; "nih" then replaces those two bytes and the range becomes 4 to 7.
void LRichTextEditor::EvIMECompositionChange(const LKeyIMEEventData& event)
{
    const uint64_t length = area->GetStringLength();
    if (compositionStart < 0) compositionStart = compositionEnd = int32_t(std::min(caret, length));
    compositionEnd = std::min<int32_t>(std::max(compositionEnd, compositionStart), int32_t(length));
    // The old range is made the selection, because AddString replaces what is selected.
    anchor = uint64_t(compositionStart);
    caret = uint64_t(compositionEnd);
    // The length given by the event is not used beyond the terminator of its text, nor below zero.
    const int32_t textLength = std::max<int32_t>(0, std::min<int32_t>(event.nTextLength, int32_t(strlen(event.text))));
    changingComposition = true;
    AddString(event.text);
    changingComposition = false;
    const uint64_t start = uint64_t(compositionStart);
    // A selection inside the composition is used only when it is not empty and lies within the
    // text.
    if (event.nSelectionEnd > event.nSelectionStart && event.nSelectionStart >= 0 &&
        event.nSelectionEnd <= textLength) {
        anchor = start + uint64_t(event.nSelectionStart);
        caret = start + uint64_t(event.nSelectionEnd);
    } else {
        // The key handler's events carry no cursor offset of their own: the caret follows
        // the text.
        caret = start + uint64_t(textLength);
    }
    // Has to be set before the final call below, which removes the text up to compositionEnd.
    compositionEnd = compositionStart + textLength;
    composing = !event.bFinal;
    if (event.bFinal) EvIMECompositionEnd(event);
    NotifyCaret();
}

// Takes the composed text out again and inserts the committed text in its place. This last
// AddString runs with changingComposition off, so it uses up the typing format.
void LRichTextEditor::EvIMECompositionEnd(const LKeyIMEEventData& event)
{
    const bool hadRange = compositionStart >= 0;
    if (hadRange) {
        // A selection left by the last change would make the first DeleteText remove that instead
        // of the character before the caret.
        anchor = kNoAnchor;
        if (pendingActive) pendingActive = false;
        caret = std::min<uint64_t>(uint64_t(std::max(compositionEnd, compositionStart)), area->GetStringLength());
        UpdateCaretX();
        NotifyCaret();
        const uint64_t start = uint64_t(compositionStart);
        // One character goes with each turn, back to the start of the composition. A turn that
        // deletes nothing ends the loop, which could otherwise run forever.
        while (caret > start)
            if (DeleteText(true) == 0) break;
    }
    // A commit without a composition before it must not get lost either.
    if (hadRange || event.text[0]) AddString(event.text);
    composing = false;
    compositionStart = compositionEnd = -1;
}

void LRichTextEditor::EvIMEClauseUpdate(const LKeyIMEEventData& event)
{
    // The boundaries are copied into an array the editor owns, and the previous one is freed
    // first. An event without clauses leaves null and a count of 0.
    delete[] clauseBoundaries;
    clauseBoundaries = nullptr;
    clauseCount = 0;
    if (!event.pClauses || event.nClauseCount <= 0) return;
    clauseBoundaries = new uint32_t[size_t(event.nClauseCount)];
    for (int64_t i = 0; i < event.nClauseCount; ++i) {
        const int64_t value = event.pClauses[i];
        // Boundaries are offsets into the composition text, which holds at most 259 bytes.
        clauseBoundaries[clauseCount++] = uint32_t(std::max<int64_t>(0, std::min<int64_t>(value, 0xFFFF)));
    }
}

// Only the range is forgotten: text composed so far stays in the area as ordinary text.
void LRichTextEditor::IMEReset()
{
    composing = false;
    compositionStart = compositionEnd = -1;
}

// Neighbouring boundaries enclose a clause, so at least two are needed: 0, 2 and 5 give the
// clauses 0 to 2 and 2 to 5. For a composition that starts at 10 these are bytes 10 to 12 and 12
// to 15.
void LRichTextEditor::IMEDrawClauseUnderline(LPaintContext& context)
{
    if (compositionStart < 0 || clauseCount < 2) return;
    const uint64_t start = uint64_t(compositionStart);
    const uint64_t length = area->GetStringLength();
    const LGuiSolidBrush black(LGuiColorAlpha(0, 0, 0, 255));
    for (uint64_t i = 0; i + 1 < clauseCount; ++i) {
        const uint64_t b = clauseBoundaries[i];
        const uint64_t c = clauseBoundaries[i + 1];
        // Empty clauses are skipped, and so are those reaching past the text, which can happen
        // when the text and the boundaries arrive in separate events.
        if (b >= c || start + c > length) continue;
        const uint64_t first = start + b;
        // The line is judged by the clause's last character, since the offset after it may already
        // belong to the next line.
        const uint64_t last = PreviousCharacter(start + c);
        const LRichTextAreaSegment* firstSegment = area->GetSegment(first);
        const LRichTextAreaSegment* lastSegment = area->GetSegment(last);
        if (!firstSegment || !lastSegment || firstSegment->line >= area->lineCount ||
            lastSegment->line >= area->lineCount)
            continue;
        const bool selected = selectedClausePosition >= int32_t(b) && selectedClausePosition < int32_t(c);
        const float thickness = selected ? clauseUnderlineThickness : 1;
        if (firstSegment->line == lastSegment->line) {
            const float y = boxTop + area->lines[firstSegment->line].bottom;
            // The inset of 5 at both ends leaves a gap between the underlines of neighbouring
            // clauses.
            const float x0 = SegmentX(first, *firstSegment) + 5;
            const uint64_t end = std::min<uint64_t>(start + c, lastSegment->end);
            const float x1 = SegmentX(end, *lastSegment) - 5;
            if (x1 > x0) LPaintSurface::DrawLine(context, x0, y, x1, y, black, thickness, nullptr);
            continue;
        }
        // A clause over several lines is underlined character by character, each on its own line.
        // Characters in no segment are passed over, and only the clause's start is inset.
        for (uint64_t q = first; q < start + c; q = NextCharacter(q)) {
            const LRichTextAreaSegment* segment = SegmentAt(q);
            if (!segment || segment->line >= area->lineCount) continue;
            const float y = boxTop + area->lines[segment->line].bottom;
            const float x0 = SegmentX(q, *segment) + (q == first ? 5 : 0);
            const float x1 = SegmentX(std::min<uint64_t>(NextCharacter(q), segment->end), *segment);
            if (x1 > x0) LPaintSurface::DrawLine(context, x0, y, x1, y, black, thickness, nullptr);
        }
    }
}

// --- Painting ---

float LRichTextEditor::GetScaleX(const LPaintContext& context)
{
    LMatrix<float> m;
    LPaintSurface::NativeTransformGet(context, m);
    // The length of the matrix's first row is the horizontal scale, and a rotation does not change
    // it.
    return std::sqrt(m.m00 * m.m00 + m.m01 * m.m01 + m.m02 * m.m02);
}

void LRichTextEditor::Paint(LPaintContext& context)
{
    Relayout();
    LPaintSurface::TransformStackPush(context);
    LMatrix<float> down;
    // Moves the drawing below down by the area's vertical offset; the pop at the end takes this
    // back for the caller.
    down.m31 = area->verticalOffset;
    LPaintSurface::NativeTransform(context, down);

    const uint64_t length = area->GetStringLength();
    if (length > 0 && HasSelection()) {
        const uint64_t from = std::min(SelectionStart(), length);
        const uint64_t to = std::min(SelectionEnd(), length);
        const LRichTextAreaSegment* a = area->GetSegment(from);
        const LRichTextAreaSegment* b = area->GetSegment(to);
        if (a && b && a->line < area->lineCount && b->line < area->lineCount && from < to) {
            const LGuiSolidBrush grey(LGuiColorAlpha(192 * 257, 192 * 257, 192 * 257, 192));
            const float xa = SegmentX(from, *a);
            const float xb = SegmentX(to, *b);
            auto fill = [&](uint64_t line, float x0, float x1) {
                const float top = boxTop + LineTop(line);
                const float bottom = boxTop + area->lines[line].bottom;
                LPaintSurface::FillRect(context, grey, x0, top, x1 - x0, bottom - top);
            };
            // A selection on one line is a single bar. Otherwise the first line is filled from the
            // start to its end, the lines between over their full width, and the last up to the
            // selection's end.
            if (a->line == b->line) {
                fill(a->line, xa, xb);
            } else {
                const LRichTextAreaLine* lines = area->lines;
                fill(a->line, xa, boxLeft + lines[a->line].xOffset + lines[a->line].width);
                for (uint64_t line = a->line + 1; line < b->line; ++line)
                    fill(line, boxLeft + lines[line].xOffset, boxLeft + lines[line].xOffset + lines[line].width);
                fill(b->line, boxLeft + lines[b->line].xOffset, xb);
            }
        }
    }

    if (active && !caretHidden && area->lineCount > 0) {
        bool found = false;
        float x = 0;
        uint64_t line = 0;
        // An empty text has no segment to look up, so the caret stands at the start of the first
        // line.
        if (length == 0) {
            x = boxLeft + area->lines[0].xOffset;
            found = true;
        } else if (const LRichTextAreaSegment* segment = area->GetSegment(std::min(caret, length))) {
            if (segment->line < area->lineCount) {
                x = SegmentX(std::min(caret, length), *segment);
                line = segment->line;
                found = true;
            }
        }
        const float scale = std::fabs(GetScaleX(context));
        if (found && scale > 0) {
            const float top = boxTop + LineTop(line);
            const float bottom = boxTop + area->lines[line].bottom;
            // Dividing by the scale keeps the caret 2 device pixels wide: at scale 2 the line is 1
            // unit thick.
            LPaintSurface::DrawLine(context, x, top, x, bottom, caretBrush, 2 / scale, nullptr);
        }
    }

    if (composing && host) {
        if (clauseCount) IMEDrawClauseUnderline(context);
        if (compositionEnd >= 0) {
            const LPointTemplate<float> p = area->FindPosition(uint64_t(compositionEnd));
            const float x = boxLeft + p.x + std::round(18 * host->fCharWidthPixels);
            const float y = boxTop + p.y - area->verticalOffset;
            LMatrix<float> m;
            LPaintSurface::NativeTransformGet(context, m);
            const int32_t deviceX = int32_t(std::lround(x * m.m00 + y * m.m10 + m.m30));
            const int32_t deviceY = int32_t(std::lround(x * m.m01 + y * m.m11 + m.m31));
            // The host is told only when the rounded device position differs from the last one, so
            // repainting at the same place sends nothing. An id of -1 turns the message off.
            if (deviceX != imeWindowX || deviceY != imeWindowY) {
                imeWindowX = deviceX;
                imeWindowY = deviceY;
                if (imePositionChangedId != -1) NotifyHost(imePositionChangedId, deviceX, deviceY);
            }
        }
    }
    LPaintSurface::TransformStackPop(context);
}

// --- Blink ---

void LRichTextEditor::BlinkTimerAction()
{
    caretHidden = !caretHidden;
    // Sent before the lock is taken, so the host's handler does not run while this function holds
    // it.
    NotifyCaret();
    pthread_mutex_lock(&lock);
    if (blinkTimer) LEventLoopTimerSetNextFireTime(blinkTimer, kBlinkMs);
    pthread_mutex_unlock(&lock);
}

// --- Links ---

bool LRichTextOpenLink(const char* url)
{
    if (!url) return false;
    static const char* const kSchemes[] = {"http:", "https:", "mailto:"};
    bool allowed = false;
    for (const char* scheme : kSchemes)
        if (g_ascii_strncasecmp(url, scheme, strlen(scheme)) == 0) allowed = true;
    if (!allowed) return false;
    // The opener in force is read by swapping it out and back.
    const LHyperLinkURLOpener opener = LCocoaHyperLinkImplSetURLOpener(nullptr);
    (void)LCocoaHyperLinkImplSetURLOpener(opener);
    return opener(nullptr, url);
}
