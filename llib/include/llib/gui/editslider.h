// A number field beside a slider, kept in step, in an embedded window that takes the place of
// a placeholder control of its parent; each change reaches the parent as the placeholder's id.
// Main thread only.
#pragma once

#include <cstdint>

#include "llib/gtk/decimalinput.h"
#include "llib/gui/embeddedwindow.h"

class LEditSlider : public LEmbeddedWindow {
public:
    LEditSlider() : LEmbeddedWindow(false, false, false) {}

    // Takes the place of control id of parent (or is only created there when it has none).
    void Init(LWindow& parent, int id);
    void DestroyDialog() override {}
    void CmHelp() override;
    void LayoutControls(int x, int y, int width, int height) override;

    bool bUpdating = false;  // set while the control writes its own slider or field
    int commandId = 0;       // the placeholder's id

    // Ids of the controls inside.
    enum : int {
        kSlider = 7001,
        kField = 7002,
        kFieldText = 7003,
        kCmdSliderMoved = 7004,
        kCmdTextChanged = 7007,
        kCmdFocusLost = 7009,
    };
};

class LEditSliderDouble : public LEditSlider {
public:
    // places is used when placesGiven is set (0 counts as 3); otherwise whole numbers show.
    LEditSliderDouble(double min = 0, double max = 1, uint8_t places = 0, bool placesGiven = false)
        : minimum(min), maximum(max), decimalPlaces(places), bPlacesGiven(placesGiven) {}

    void InitDialog() override;
    void Command(int id, int detail) override;

    void _SetRangeDouble(double min, double max);
    void SetRangeDouble(double min, double max, unsigned char places);
    void SetValueDoubleNoNotify(double value);
    void SetValueDouble(double value);
    void UpdateFromUpDown();
    void UpdateFromTrackbar();
    void EvEditFocusLost();

    double minimum;
    double maximum;
    uint8_t decimalPlaces;
    LDecimalInputControl field;
    bool bPlacesGiven;

private:
    // The slider position 0-100 of a value; 0 for a range with equal ends.
    int SliderPosition(double value) const;
};
