// The multi-line edit view (a GtkTextView in the toolkit's scroll view): plain text with a
// length limit, upper-case, lower-case and digit filters, single-line behaviour, a selection
// kept across a focus round trip, and commands to its window. Text positions and lengths are
// UTF-16 units. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LMacWindow;

struct LEditFlags {
    bool bAutoResize = true;  // the text follows the scroll view's size
    bool bLowercase = false;
    bool bUppercase = false;
    bool bNumberOnly = false;  // digits only
    bool bReadOnly = false;
    bool bBorder = true;
    bool bHScroll = false;
    bool bVScroll = true;
    bool bSingleLine = false;
    bool bRichText = false;
    bool bDetectLinks = false;  // only with bRichText
    bool bReserved = false;
    int32_t nAlign = 0;  // 0 left, 1 centre, 2 right
};

// A range of UTF-16 units.
struct LEditRange {
    uint64_t location = 0;
    uint64_t length = 0;
};

bool LIsCocoaEditViewImpl(GtkWidget* view);
// The edit view of a scroll view of a window control, or null.
GtkWidget* LCocoaEditViewImplFromControl(GtkWidget* control);

// initWithRect:cid:llibWindow:flags:
GtkWidget* LCocoaEditViewImplNew(double w, double h, LMacWindow* window, const LEditFlags& flags);

// Text set here bypasses the limit and the filters, and is reported as a change when the view
// has the focus or holds rich text.
void LCocoaEditViewImplSetText(GtkWidget* view, const char* text);
void LCocoaEditViewImplGetText(GtkWidget* view, char* buffer, size_t size);  // cut to size - 1 bytes
void LCocoaEditViewImplGetTextLong(GtkWidget* view, LStringLongTemplate<char>& text);
// The whole text from a UTF-8 file; false (text unchanged) when it cannot be read.
[[nodiscard]] bool LCocoaEditViewImplSetTextFromFile(GtkWidget* view, const char* path);
void LCocoaEditViewImplSetInt(GtkWidget* view, int value);
int LCocoaEditViewImplGetInt(GtkWidget* view);

// Edits are refused once the text would reach n units; 0 refuses every edit.
void LCocoaEditViewImplSetMaximumTextLength(GtkWidget* view, uint64_t n);
uint64_t LCocoaEditViewImplMaximumTextLength(GtkWidget* view);
void LCocoaEditViewImplSetReadonly(GtkWidget* view, bool on);
void LCocoaEditViewImplSetVerticalScroll(GtkWidget* view, bool on);
void LCocoaEditViewImplSetHorizontalScroll(GtkWidget* view, bool on);
// Each call narrows the text further.
void LCocoaEditViewImplSetMargins(GtkWidget* view, double left, double right);
void LCocoaEditViewImplSetEnabled(GtkWidget* view, bool enabled);
bool LCocoaEditViewImplIsEnabled(GtkWidget* view);
bool LCocoaEditViewImplIsTextChanged(GtkWidget* view);
void LCocoaEditViewImplSetTextChanged(GtkWidget* view, bool changed);
void LCocoaEditViewImplSetPrompt(GtkWidget* view, const char* prompt);
const char* LCocoaEditViewImplPrompt(GtkWidget* view);

// Lines.
uint64_t LCocoaEditViewImplGetNumberOfLinesBasedOnLineBreaks(GtkWidget* view);
uint64_t LCocoaEditViewImplGetNumberOfLinesWrappedText(GtkWidget* view);
uint64_t LCocoaEditViewImplGetCharIndexOfLine(GtkWidget* view, uint64_t line);
uint64_t LCocoaEditViewImplGetLineLength(GtkWidget* view, uint64_t charIndex);
uint64_t LCocoaEditViewImplGetLineFromCharIndex(GtkWidget* view, uint64_t charIndex);

// Selection: an empty selection in non-empty text answers the character before the caret
// (the first character with the caret at 0).
LEditRange LCocoaEditViewImplGetSelectionRange(GtkWidget* view);
void LCocoaEditViewImplSetSelectedRange(GtkWidget* view, LEditRange range);
// The selection as it is, without the rule above.
LEditRange LCocoaEditViewImplSelectedRange(GtkWidget* view);

// Paragraph alignment (toolkit codes 0 left, 1 centre, 2 right) of the paragraphs a range
// touches; the query answers the first paragraph's.
void LCocoaEditViewImplSetAlignmentX(GtkWidget* view, int alignment, LEditRange range);
int LCocoaEditViewImplGetAlignmentX(GtkWidget* view, LEditRange range);
