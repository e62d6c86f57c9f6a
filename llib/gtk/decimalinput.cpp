// The decimal input over the toolkit's up-down input.
#include "llib/gtk/decimalinput.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "llib/gtk/input.h"
#include "llib/gtk/window.h"

// Wraps the toolkit's up-down field in a number input that keeps its own range, step and decimal
// places. Init binds the object to a window and a control id and pushes the stored settings into
// the field; while the id is 0 the setters do nothing. Reading parses the field's text and forces
// it into the range, and formatting writes a fixed number of places with a point as separator.
void LDecimalInputControl::Init(LWindow& window, int id)
{
    pWindow = &window;
    controlId = id;
    GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id);
    // Only a real up-down view is kept; with anything else the field stays null and GetValue
    // answers the minimum.
    hField = LIsCocoaInputUpDownImpl(view) ? view : nullptr;
    if (!hField) return;
    LCocoaInputUpDownImplSetFormatDouble(hField, decimalPlaces);
    LCocoaInputUpDownImplSetMin(hField, minimum);
    LCocoaInputUpDownImplSetMax(hField, maximum);
    LCocoaInputUpDownImplSetStep(hField, step);
}

void LDecimalInputControl::SetMinValue(double value)
{
    if (controlId == 0) return;
    minimum = value;
    LCocoaInputUpDownImplSetMin(hField, value);
}

void LDecimalInputControl::SetMaxValue(double value)
{
    if (controlId == 0) return;
    maximum = value;
    LCocoaInputUpDownImplSetMax(hField, value);
}

void LDecimalInputControl::SetStep(double value)
{
    if (controlId == 0) return;
    step = value;
    LCocoaInputUpDownImplSetStep(hField, value);
}

void LDecimalInputControl::SetDecimalFormat(LWindow&, int places)
{
    if (controlId == 0) return;
    // Zero places means 3 here; a field without decimals is asked for through SetNoDecimalPlaces.
    decimalPlaces = uint8_t(places == 0 ? 3 : places);
    LCocoaInputUpDownImplSetDecimalPlaces(hField, decimalPlaces);
}

void LDecimalInputControl::SetNoDecimalPlaces(LWindow&)
{
    if (controlId == 0) return;
    decimalPlaces = 0;
    LCocoaInputUpDownImplSetDecimalPlaces(hField, 0);
}

void LDecimalInputControl::HandleChange(LWindow& window, int command)
{
    if (controlId == 0) return;
    GtkWidget* text = LMacWindow::GetControlHandle(window.hView, controlId + 1);
    if (text) LCocoaViewCategory::setCommandId(text, command, keyCmdTextChanged);
}

void LDecimalInputControl::SetValue(LWindow&, double value)
{
    if (controlId == 0) return;
    LCocoaInputUpDownImplSetValue(hField, value);
}

double LDecimalInputControl::GetValue(const LWindow&) const
{
    if (controlId == 0 || !hField) return minimum;
    char text[260] = "";
    LTextFieldAdditions::getText(LCocoaInputUpDownImplTextField(hField), text, sizeof text);
    bool isNumber = false;
    const double v = LTextToDouble(text, &isNumber);
    // Text that is no number, NaN and anything at or below the minimum give the minimum. With a
    // range of 0 to 10, "-4" gives 0, "12" gives 10 and "7.5" stays 7.5.
    if (!isNumber || std::isnan(v) || !(v > minimum)) return minimum;
    return v < maximum ? v : maximum;
}

void LDecimalInputControl::ConvertValueToString(double value, char* text) const
{
    const int places = decimalPlaces > 10 ? 10 : decimalPlaces;
    // Values this close to zero are written as plain zeros, so such a tiny negative does not print
    // with a minus sign; 2 places give "0.00".
    if (std::fabs(value) <= 2.220446049250313e-16) {
        text[0] = '0';
        if (places == 0) {
            text[1] = 0;
            return;
        }
        text[1] = '.';
        memset(text + 2, '0', size_t(places));
        text[2 + places] = 0;
        return;
    }
    // Always a '.', whatever locale the numbers of the C library follow.
    char format[16];
    snprintf(format, sizeof format, "%%.%df", int(decimalPlaces));
    // The caller's buffer has to hold 260 bytes.
    snprintf(text, 260, format, value);
    for (char* p = text; *p; ++p)
        if (*p == ',') *p = '.';
}
