// Single-line text inputs (plain, number-only, read-only and password), the formatters that
// judge every edit, the text-field operations shared by every text field of the toolkit, and
// the command keys of the text controls. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LWindow;
class LMacWindow;

// --- Command keys of the text controls ---

// Each key holds at most one command id registered on the control (LCocoaViewCategory).
extern const char* const keyCmdTextChanged;
extern const char* const keyCmdTextFocusSet;
extern const char* const keyCmdTextFocusLost;
extern const char* const keyCmdTextClick;
extern const char* const keyCmdTextPaste;
extern const char* const keyCmdCtrlRightClick;
extern const char* const keyCmdTextSelectionChanged;
extern const char* const keyCmdTextMaximumLength;
extern const char* const keyCmdTextDoubleClick;

// Posted on every change of a plain input (object: the input's view).
extern const char* const kLCocoaTextInputChangedNotification;  // "LCocoaTextInputChanged"
// Posted when editing of a plain or password input ends (object: the input's view).
extern const char* const kLTextDidEndEditingNotification;
// Posted by LTextFieldAdditions::setText on a plain input (object: the input's view).
extern const char* const kLCocoaTextInputSetTextNotification;  // "LCocoaTextInputSetText"

// --- Creation flags ---

struct LInputFlags {
    bool bAutoResize = true;  // not read by inputs
    bool bPassword = false;
    bool bLowercase = false;  // not read by inputs
    bool bUppercase = false;  // not read by inputs
    bool bNumberOnly = false;
    bool bReadOnly = false;
    bool bBorder = true;  // not read: an input always draws its own frame
    bool bReserved1 = false;
    bool bReserved2 = false;
    int32_t nAlign = 0;  // 0 left, 1 centre, 2 right; other values keep left
};

// Toolkit alignment codes.
enum LTextAlignment : int {
    kLTextAlignmentLeft = 0,
    kLTextAlignmentCenter = 1,
    kLTextAlignmentRight = 2,
};

// --- Formatters ---

// Judges the whole proposed text of an edit before it is applied; a refusal leaves the text
// as it was. A refusal may carry a message for the user.
class LCocoaTextFormatter {
public:
    virtual ~LCocoaTextFormatter() = default;
    [[nodiscard]] virtual bool isPartialStringValid(const char* proposed, LStringLongTemplate<char>& message) = 0;
    // The limit in UTF-16 units (0: none), for the formatters that keep one.
    virtual bool hasMaximumTextLength() const { return false; }
    virtual void setMaximumTextLength(uint64_t) {}
    virtual uint64_t maximumTextLength() const { return 0; }
};

// Accepts texts up to a number of UTF-16 units; 0 means no limit.
class LCocoaTextFieldFormatter : public LCocoaTextFormatter {
public:
    bool isPartialStringValid(const char* proposed, LStringLongTemplate<char>& message) override;
    bool hasMaximumTextLength() const override { return true; }
    void setMaximumTextLength(uint64_t n) override { uMaximumTextLength = n; }
    uint64_t maximumTextLength() const override { return uMaximumTextLength; }

    uint64_t uMaximumTextLength = 0;
};

// Numbers only: integer mode (an optional sign and digits; a lone "-" while typing) or decimal
// mode (any text while typing, converted when editing ends).
class LNumberValueFormatter : public LCocoaTextFormatter {
public:
    explicit LNumberValueFormatter(bool decimal, int fractionDigits = 0);
    bool isPartialStringValid(const char* proposed, LStringLongTemplate<char>& message) override;
    bool hasMaximumTextLength() const override { return true; }
    void setMaximumTextLength(uint64_t n) override { maximumTextLength_ = n; }
    uint64_t maximumTextLength() const override { return maximumTextLength_; }

    // The last accepted text; empty after clearPartialString.
    const char* partialString() const { return nszPartialString.GetBuffer(); }
    bool hasPartialString() const { return bHasPartialString; }
    void clearPartialString();

    bool isDecimal() const { return bDecimal; }
    void setDecimalPlaces(int places);
    int maximumFractionDigits() const { return nMaximumFractionDigits; }
    // The field's text for a number: whole numbers in integer mode, at most the fraction digits
    // in decimal mode (no trailing zeros), always with a '.' as decimal mark.
    void format(double value, LStringLongTemplate<char>& out) const;

    bool bHasMaximum = false;
    double fMaximum = 0;

private:
    LStringLongTemplate<char> nszPartialString;
    bool bHasPartialString = false;
    uint64_t maximumTextLength_ = 0;
    bool bDecimal = false;
    int nMaximumFractionDigits = 0;
};

typedef bool (*LEditControlFilter)(LWindow& window, const char* proposedText);

// Asks a filter function of the window; without one every edit is refused.
class LEditControlFormatter : public LCocoaTextFormatter {
public:
    LEditControlFormatter(LEditControlFilter func, LWindow* window) : pFunc(func), pWindow(window) {}
    bool isPartialStringValid(const char* proposed, LStringLongTemplate<char>& message) override;

    LEditControlFilter pFunc;
    LWindow* pWindow;  // not owned
};

// --- Input views ---

// The plain input (a GtkEntry). The control id is the view's tag.
GtkWidget* LCocoaTextInputImplNew(double x, double y, double w, double h, LMacWindow* window);
// The password input: a hidden entry without any copy of its text on the clipboard.
GtkWidget* LCocoaTextInputPasswdImplNew(double x, double y, double w, double h, LMacWindow* window);
bool LIsCocoaTextInputImpl(GtkWidget* view);
bool LIsCocoaTextInputPasswdImpl(GtkWidget* view);

// The formatter of an input (owned by the view), or null.
LCocoaTextFormatter* LCocoaTextInputGetFormatter(GtkWidget* view);
// Installs a formatter on an input or password input; the view takes it over.
void LCocoaTextInputSetFormatter(GtkWidget* view, LCocoaTextFormatter* formatter);
// Forwards to a formatter that keeps a limit; any other formatter keeps none.
void LCocoaTextInputSetMaximumTextLength(GtkWidget* view, uint64_t n);
// Editing stays off, also when the input is enabled again.
void LCocoaTextInputSetReadOnlyFlag(GtkWidget* view, bool on);
bool LCocoaTextInputReadOnlyFlag(GtkWidget* view);
// Enables the input; it is editable exactly when enabled and not read only.
void LCocoaTextInputSetEnabled(GtkWidget* view, bool enabled);
// Installs a new number formatter (decimal or integer mode).
void LCocoaTextInputSetFormatDecimal(GtkWidget* view, bool decimal);
void LCocoaTextInputSetPrompt(GtkWidget* view, const char* prompt);
const char* LCocoaTextInputPrompt(GtkWidget* view);
bool LCocoaTextInputTextChanged(GtkWidget* view);
void LCocoaTextInputSetTextChanged(GtkWidget* view, bool changed);
LMacWindow* LCocoaTextInputWindow(GtkWidget* view);
// Sets the shown text as the field's value: no formatter, no change report, no notification.
void LCocoaTextInputSetStringValue(GtkWidget* view, const char* text);

// --- Delegate of plain text views ---

// While on, a focused text view refuses typed or pasted text with anything but the ASCII
// digits 0 to 9 (deleting stays possible).
void LCocoaTextViewDelegateSetAllowsPositiveIntegersOnly(GtkWidget* textView, bool on);
bool LCocoaTextViewDelegateAllowsPositiveIntegersOnly(GtkWidget* textView);

// --- Text-field operations (entries and labels) ---

class LTextFieldAdditions {
public:
    static void setStatic(GtkWidget* field);
    static void setInput(GtkWidget* field);
    static void setID(GtkWidget* field, int id);
    static void setText(GtkWidget* field, const char* text);
    static void getText(GtkWidget* field, char* buffer);  // 260 bytes
    static void getText(GtkWidget* field, char* buffer, size_t bufferLength);
    static void getTextLong(GtkWidget* field, LStringLongTemplate<char>& text);
    static size_t getTextLength(GtkWidget* field);  // UTF-8 bytes
    static void setTextAlignment(GtkWidget* field, int alignment);  // LTextAlignment
    static void setTextAlignmentLeft(GtkWidget* field) { setTextAlignment(field, kLTextAlignmentLeft); }
    static void setTextAlignmentRight(GtkWidget* field) { setTextAlignment(field, kLTextAlignmentRight); }
    static void setTextAlignmentCenter(GtkWidget* field) { setTextAlignment(field, kLTextAlignmentCenter); }
    // Only labels take a vertical alignment (0 top, 1 middle, 2 bottom).
    static void setTextVertAlignment(GtkWidget* field, int alignment);
    static void setNumberOnly(GtkWidget* field);
    static void setReadOnly(GtkWidget* field);
    static int getInt(GtkWidget* field);
};

// The number in a text as the platform reads it: leading white space, an optional sign and
// digits (getInt), or a decimal number with '.' (getDouble). 0 when there is none.
int LTextToInt(const char* text);
double LTextToDouble(const char* text, bool* isNumber = nullptr);

// Shows a message for a control as the window's bubble tip, and hides it again.
void LInputShowMessage(LMacWindow& window, int id, const char* text);
void LInputHideMessage(LMacWindow& window);
