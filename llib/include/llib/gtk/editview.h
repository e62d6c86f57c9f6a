// The multi-line edit view (a GtkTextView in the toolkit's scroll view): plain or rich text with
// a length limit, upper-case, lower-case and digit filters, single-line behaviour, a selection
// kept across a focus round trip, commands to its window, character styles and paragraph
// settings with an undo history of its own, RTF in and out, and detected links. Text positions
// and lengths are UTF-16 units. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/stringlong.h"

#include "llib/gui/brush.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;
struct _GtkTextIter;
typedef struct _GtkTextIter GtkTextIter;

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
// Cut to at most size - 1 bytes, on a whole character.
void LCocoaEditViewImplGetText(GtkWidget* view, char* buffer, size_t size);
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

// Selected-text look: shown with focus (the theme's selection colours), shown without focus
// (light grey behind the selected-text colour) or hidden (no selection background).
void LCocoaEditViewImplShowSelection(GtkWidget* view, bool show, bool withFocus);
// The character attributes at the selection start cover the whole selection.
bool LCocoaEditViewImplIsSelectionSameCharProperties(GtkWidget* view);

// --- Character styles ---
// A non-empty range is changed and the change recorded on the view's undo history; an empty
// range changes the typing attributes used for new text and records nothing. A range starting
// at or beyond 2^32 does nothing; a range running past the text is cut at its end.
void LCocoaEditViewImplSetBold(GtkWidget* view, bool on, LEditRange range);
void LCocoaEditViewImplSetItalic(GtkWidget* view, bool on, LEditRange range);
void LCocoaEditViewImplSetUnderline(GtkWidget* view, bool on, LEditRange range);
void LCocoaEditViewImplSetStrikeOut(GtkWidget* view, bool on, LEditRange range);
void LCocoaEditViewImplSetFontSize(GtkWidget* view, double points, LEditRange range);
// family: UTF-8.
void LCocoaEditViewImplSetFont(GtkWidget* view, const char* family, LEditRange range);
// Null: black. A change of the colour at the range start is reported as a text change.
void LCocoaEditViewImplSetFontColor(GtkWidget* view, const LGuiColorAlpha* colour, LEditRange range);
// Null: no background.
void LCocoaEditViewImplSetBackColor(GtkWidget* view, const LGuiColorAlpha* colour, LEditRange range);

// Bold and italic: every run of the range has the trait. Underline and strike-out: the style
// at the range start covers the whole range. An empty range reads the typing attributes.
bool LCocoaEditViewImplGetBoldForRange(GtkWidget* view, LEditRange range);
bool LCocoaEditViewImplGetItalicForRange(GtkWidget* view, LEditRange range);
bool LCocoaEditViewImplGetUnderlineForRange(GtkWidget* view, LEditRange range);
bool LCocoaEditViewImplGetStrikeOutForRange(GtkWidget* view, LEditRange range);
// Points at the range start (the view's own font size where no size was set).
double LCocoaEditViewImplGetFontSizeForRange(GtkWidget* view, LEditRange range);
// The colour at the range start; false when it has none.
[[nodiscard]] bool LCocoaEditViewImplGetFontColorForRange(GtkWidget* view, LEditRange range, LGuiColorAlpha& colour);
[[nodiscard]] bool LCocoaEditViewImplGetBackColorForRange(GtkWidget* view, LEditRange range, LGuiColorAlpha& colour);
// family: 260 bytes, emptied first, then the family at the range start. True when one family
// covers the range; false at the first run with another one, or when the name does not fit.
[[nodiscard]] bool LCocoaEditViewImplGetFontForRange(GtkWidget* view, LEditRange range, char* family);

// --- Paragraphs ---
// Over the range extended to whole paragraphs: every paragraph takes the first paragraph's
// settings with the one value changed; recorded on the undo history. Points; alignment in
// toolkit codes 0 left, 1 centre, 2 right (anything else left).
void LCocoaEditViewImplSetFirstLineHeadIndent(GtkWidget* view, double points, LEditRange range);
void LCocoaEditViewImplSetParagraphSpaceBefore(GtkWidget* view, double points, LEditRange range);
void LCocoaEditViewImplSetParagraphSpaceAfter(GtkWidget* view, double points, LEditRange range);
void LCocoaEditViewImplSetAlignmentX(GtkWidget* view, int alignment, LEditRange range);
// The first paragraph's value; 0 for an empty paragraph range. A paragraph without a style of
// its own has the view's (its alignment, no indent or spacing), so alignment is never -1 here.
double LCocoaEditViewImplGetFirstLineHeadIndent(GtkWidget* view, LEditRange range);
double LCocoaEditViewImplGetParagraphSpaceBefore(GtkWidget* view, LEditRange range);
double LCocoaEditViewImplGetParagraphSpaceAfter(GtkWidget* view, LEditRange range);
int LCocoaEditViewImplGetAlignmentX(GtkWidget* view, LEditRange range);

// --- Undo history (Ctrl+Z, Ctrl+Shift+Z) ---
// The user's typing, deleting, pastes and drops (with the styles of their text) and the style
// and paragraph changes; text the program sets empties it, since recorded places would then name
// other characters. False when there was nothing to undo or redo.
bool LCocoaEditViewImplUndo(GtkWidget* view);
bool LCocoaEditViewImplRedo(GtkWidget* view);
bool LCocoaEditViewImplCanUndo(GtkWidget* view);
bool LCocoaEditViewImplCanRedo(GtkWidget* view);

// --- RTF ---
// With every character format, background colours and paragraph settings included (rtf.h's
// extended dialect); a copy of rich text offers it on the clipboard, a paste of it keeps its
// formats. The whole text from RTF bytes or an RTF file; false, with the text unchanged, when the
// file cannot be read or the RTF does not parse. Reported as a change.
[[nodiscard]] bool LCocoaEditViewImplSetRTFText(GtkWidget* view, const char* rtf, size_t length);
[[nodiscard]] bool LCocoaEditViewImplSetRTFTextFromFile(GtkWidget* view, const char* path);
// The whole text as RTF in an emptied string; a text that yields no RTF leaves it untouched.
void LCocoaEditViewImplGetRTFTextLong(GtkWidget* view, LStringLongTemplate<char>& rtf);

// --- Links (rich text with link detection) ---
// The URL of the link at a position ("" when none), into a buffer of size bytes.
void LCocoaEditViewImplGetLinkAt(GtkWidget* view, uint64_t position, char* buffer, size_t size);
// Opens the link at a position through the hyperlink opener (hyperlink.h); only http, https
// and mailto links open. True when one was handed on.
bool LCocoaEditViewImplOpenLinkAt(GtkWidget* view, uint64_t position);

// --- Shared by the edit view's own sources ---
bool LCocoaEditViewImplIsRichText(GtkWidget* view);
bool LCocoaEditViewImplDetectsLinks(GtkWidget* view);
uint64_t LCocoaEditViewImplUnitsAt(GtkWidget* view, const GtkTextIter* iter);
void LCocoaEditViewImplIterAtUnits(GtkWidget* view, uint64_t units, GtkTextIter* iter);
// Replaces the whole text as the program does, without the change report.
void LCocoaEditViewImplReplaceTextQuietly(GtkWidget* view, const char* text);
// The text-did-change handler: reports under the view's rule.
void LCocoaEditViewImplTextDidChange(GtkWidget* view);
// Set up by the view at creation: style tags, typing attributes, undo history, links.
void LEditStylesAttach(GtkWidget* view);
// Called after every insertion of text, user or program.
void LEditStylesTextInserted(GtkWidget* view, GtkTextIter* start, GtkTextIter* end, bool byUser);
// Called after every insertion and before every deletion: the user's go on the undo history
// with their tags, the program's empty it.
void LEditStylesTextRecordInsert(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end, bool byUser);
void LEditStylesTextRecordDelete(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end, bool byUser);
void LEditStylesCaretMoved(GtkWidget* view);
// The program replaced the text: the undo history goes.
void LEditStylesTextChanged(GtkWidget* view);
// A paragraph's settings.
struct LEditParagraphStyle {
    int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
    double indent = 0;  // first line, points
    double before = 0;
    double after = 0;
};
LEditParagraphStyle LEditStylesParagraphAt(GtkWidget* view, const GtkTextIter* at);
// Gives the paragraphs of [start, end) a style, recording nothing.
void LEditStylesSetParagraph(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end,
                             const LEditParagraphStyle& style);
// While quiet, style calls record no undo and report no change.
void LEditStylesSetQuiet(GtkWidget* view, bool quiet);
void LEditLinksUpdate(GtkWidget* view, GtkTextIter* start, GtkTextIter* end);
// Copies of rich text carry its RTF; pastes of RTF keep their formats. After LEditStylesAttach.
void LEditClipboardAttach(GtkWidget* view);
