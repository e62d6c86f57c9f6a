// The numeric up-down input: a container holding a number field (a plain input with id + 1)
// and a stepper beside it. The value is clamped to the range when editing ends. Main thread
// only.
#pragma once

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LMacWindow;
class LWindow;

// Told about Return in the field and about every value set.
class LDecimalInputControlNotify {
public:
    virtual ~LDecimalInputControlNotify() = default;
    virtual void dinEnter() {}
    virtual void dinChanged() = 0;
};

// Shown when editing ends with a value outside the range (minimum and maximum as ints).
extern const char* const kLUpDownRangeMessage;  // "Please input a number between %d and %d"

bool LIsCocoaInputUpDownImpl(GtkWidget* view);
bool LIsCocoaStepperImpl(GtkWidget* view);

// initWithRect:llibWindow: the field gets an integer number formatter and the value 0.
GtkWidget* LCocoaInputUpDownImplNew(double x, double y, double w, double h, LMacWindow* window);
GtkWidget* LCocoaInputUpDownImplTextField(GtkWidget* updown);
GtkWidget* LCocoaInputUpDownImplStepper(GtkWidget* updown);

// Its tag is id, the field's id + 1.
void LCocoaInputUpDownImplSetID(GtkWidget* updown, int id);
void LCocoaInputUpDownImplSetFormatInteger(GtkWidget* updown);
// Decimal mode with at most places fraction digits.
void LCocoaInputUpDownImplSetFormatDouble(GtkWidget* updown, int places);
// On the current formatter: decimal exactly when places is not 0.
void LCocoaInputUpDownImplSetDecimalPlaces(GtkWidget* updown, int places);
// A read-only up-down stays read only when it is enabled again.
void LCocoaInputUpDownImplSetReadOnly(GtkWidget* updown, bool on);

void LCocoaInputUpDownImplSetMin(GtkWidget* updown, double min);
void LCocoaInputUpDownImplSetMax(GtkWidget* updown, double max);
void LCocoaInputUpDownImplSetStep(GtkWidget* updown, double step);
// The largest number the end of typing keeps (not below the maximum); the arrows stop at the
// maximum.
void LCocoaInputUpDownImplSetTypedMax(GtkWidget* updown, double max);
double LCocoaInputUpDownImplMin(GtkWidget* updown);
double LCocoaInputUpDownImplMax(GtkWidget* updown);
double LCocoaInputUpDownImplStep(GtkWidget* updown);

// The field shows v and sends its id, the stepper takes v, the notify object is told.
void LCocoaInputUpDownImplSetValue(GtkWidget* updown, double v);
// The field's number, not clamped.
double LCocoaInputUpDownImplValue(GtkWidget* updown);
void LCocoaInputUpDownImplSetTextFieldValue(GtkWidget* updown, double v);
void LCocoaInputUpDownImplSetStepperValue(GtkWidget* updown, double v);
// The stepper keeps its value inside its range.
double LCocoaInputUpDownImplStepperValue(GtkWidget* updown);

bool LCocoaInputUpDownImplIsEnabled(GtkWidget* updown);
void LCocoaInputUpDownImplSetEnabled(GtkWidget* updown, bool enabled);
// Not owned; its owner clears it before it goes away.
void LCocoaInputUpDownImplSetNotify(GtkWidget* updown, LDecimalInputControlNotify* notify);
// Lays out field and stepper for a frame in points.
void LCocoaInputUpDownImplSetFrame(GtkWidget* updown, double x, double y, double w, double h);

// Dark painting of field and stepper: grey field with white text (grey 160 disabled), white
// stepper arrows (grey 160 disabled).
void LCocoaInputUpDownImplSetDark(GtkWidget* updown, bool on);
bool LCocoaInputUpDownImplIsDark(GtkWidget* updown);
// Turns dark painting on for the up-down with that id when the dark theme is on for the window.
void LDarkThemeUpDownInit(LWindow& window, int id);

// A click on the stepper's upper (up true) or lower half.
void LCocoaStepperImplClick(GtkWidget* stepper, bool up);
