// In-place editing of one rich text area inside a box on a paint control: caret and selection as
// byte positions, editing keys, clicks, clipboard commands, input-method composition, the
// typing format chosen while nothing is selected, and painting of the selection highlight, the
// blinking caret and the composition's clause underlines. Main thread only.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "llib/gtk/keyhandler.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/timers.h"
#include "llib/gui/brush.h"
#include "llib/gui/formattedtext.h"
#include "llib/gui/geometry.h"
#include "llib/gui/richtextarea.h"

class LPaintContext;
class LWindow;

class LRichTextEditor {
public:
    // Kinds of EvIMEChanged beyond those of LKeyIMEEventData: the selected clause position
    // (in the event's selection start).
    enum : int32_t { kIMESelectedClause = 4 };

    explicit LRichTextEditor(LRichTextArea* area);
    ~LRichTextEditor();
    LRichTextEditor(const LRichTextEditor&) = delete;
    LRichTextEditor& operator=(const LRichTextEditor&) = delete;

    // point: paint control coordinates.
    void EvLButtonDown(const LPointTemplate<float>& point);
    // True when the key was handled.
    [[nodiscard]] bool EvKeyDown(LKey key);

    void Cut();
    void Copy();
    void Paste();
    void PastePlainText();
    // The number of bytes deleted.
    uint64_t DeleteText(bool backward);
    void AddString(const char* text);
    void AddFormattedText(const LFormattedText& formattedText);

    void MoveCursorHome(bool extend);
    void MoveCursorEnd(bool extend);
    void MoveCursorLeftWord(bool extend);
    void MoveCursorRightWord(bool extend);
    uint64_t LocateAdjacentVerticalIndex(uint64_t pos, float x, bool up) const;

    void SetSelectionFont(const LFormattedTextStateIndependent& state, const LFormattedTextStateChange& change);
    LFormattedTextStateIndependent GetSelectionFont();

    void EvIMEChanged(const LKeyIMEEventData& event);
    void EvIMECompositionStart();
    void EvIMECompositionChange(const LKeyIMEEventData& event);
    void EvIMECompositionEnd(const LKeyIMEEventData& event);
    void EvIMEClauseUpdate(const LKeyIMEEventData& event);
    void IMEReset();
    void IMESetUnderlineThickness(float thickness) { clauseUnderlineThickness = thickness; }
    void IMEDrawClauseUnderline(LPaintContext& context);

    void Paint(LPaintContext& context);
    // The length of the x axis of the context's native transform.
    static float GetScaleX(const LPaintContext& context);

    // The blink: flips the caret phase, tells the host and re-arms the timer.
    void BlinkTimerAction();

    bool HasSelection() const { return anchor != kNoAnchor && anchor != caret; }
    uint64_t SelectionStart() const { return HasSelection() && anchor < caret ? anchor : caret; }
    uint64_t SelectionEnd() const { return HasSelection() && anchor > caret ? anchor : caret; }

    static constexpr uint64_t kNoAnchor = ~uint64_t(0);

    LRichTextArea* area;  // not owned
    float boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    uint64_t caret = 0;
    uint64_t anchor = kNoAnchor;
    bool active = true;
    float caretX = 0;
    bool clicked = false;
    bool composing = false;
    int32_t compositionStart = -1;
    int32_t compositionEnd = -1;
    int32_t selectedClausePosition = 0;
    uint32_t* clauseBoundaries = nullptr;  // owned; offsets from the composition start
    uint64_t clauseCount = 0;
    int32_t imeWindowX = 0;
    int32_t imeWindowY = 0;
    float clauseUnderlineThickness = 2;
    bool compositionBegun = false;
    LEventLoopTimerProc blinkProc = nullptr;
    GSource* blinkTimer = nullptr;  // owned
    pthread_mutex_t lock;           // recursive; guards the timer
    bool caretHidden = false;
    LFormattedTextStateIndependent pendingFormat;
    bool pendingChosen = false;
    bool pendingUsed = false;
    bool pendingActive = false;
    LWindow* host = nullptr;  // not owned
    int caretChangedId = 0;
    int textChangedId = 0;
    int imePositionChangedId = -1;
    LGuiSolidBrush caretBrush;

private:
    float BoxWidth() const { return boxRight - boxLeft; }
    float BoxHeight() const { return boxBottom - boxTop; }
    void Relayout() const;
    void NotifyCaret();
    void NotifyText();
    void NotifyHost(int id, long data1, long data2);
    // Sets or clears the anchor for a caret move; drops the pending activity while active.
    void BeginMove(bool extend);
    void UpdateCaretX();
    uint64_t PreviousCharacter(uint64_t pos) const;
    uint64_t NextCharacter(uint64_t pos) const;
    // The segment holding the character before pos, resp. the character at pos; null for a
    // line feed that ends a line.
    const LRichTextAreaSegment* SegmentBefore(uint64_t pos) const;
    const LRichTextAreaSegment* SegmentAt(uint64_t pos) const;
    // The x of the caret before pos in segment, in paint control coordinates.
    float SegmentX(uint64_t pos, const LRichTextAreaSegment& segment) const;
    float LineTop(uint64_t line) const;

    bool changingComposition = false;  // AddString replaces composed text
};

// Opens a link taken from a text through the hyperlink opener; only http, https and mailto
// links are opened (false for any other).
[[nodiscard]] bool LRichTextOpenLink(const char* url);

template <>
struct LTimerCallBack<LRichTextEditor> {
    static void TimerAction(GSource* timer, void* object);
};
