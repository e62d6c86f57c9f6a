// The colour dialog's painted controls, for its code and its tests.
#pragma once

#include "llib/gui/colorpicker.h"
#include "llib/gui/colorpickerdlg.h"

struct LColorPickerDialogControls {
    explicit LColorPickerDialogControls(LGuiColorRef colour) : colorBox(colour, kLColorModeHue) {}

    LColorPickerBox colorBox;
    LColorSwatchControl newCurrentSwatch;
    LColorSwatchControl swatches[LColorPickerDialogAdvanced::kSwatchCount];
    LColorTrackBar sliders[6];  // hue, saturation, value, red, green, blue
};
