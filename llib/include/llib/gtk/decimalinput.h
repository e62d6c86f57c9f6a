// A decimal number bound to an up-down input of a window: places, range and step passed to the
// field, the value read back clamped, and values formatted as text. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gtk/updown.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LWindow;

// Every setter does nothing until Init has bound the control.
class LDecimalInputControl {
public:
    LDecimalInputControl() = default;

    // Binds to the control id of window; its view is kept when it is an up-down input.
    void Init(LWindow& window, int id);
    void SetMinValue(double value);
    void SetMaxValue(double value);
    void SetStep(double value);
    // 0 places count as 3.
    void SetDecimalFormat(LWindow& window, int places);
    void SetNoDecimalPlaces(LWindow& window);
    // The field's text part raises command on every change of its text.
    void HandleChange(LWindow& window, int command);
    void SetValue(LWindow& window, double value);
    // The field's number clamped to the range; the minimum when unbound or when the field
    // holds no number.
    double GetValue(const LWindow& window) const;
    // text: at least 260 bytes. Values next to zero never show a minus sign.
    void ConvertValueToString(double value, char* text) const;
    bool IsValueValid() const { return true; }

    uint8_t decimalPlaces = 3;
    double minimum = 0.002;
    double maximum = 3600;
    double step = 0.1;
    LWindow* pWindow = nullptr;   // not owned
    int controlId = 0;            // 0: not bound
    GtkWidget* hField = nullptr;  // the up-down view, not referenced; null when the id names none
};
