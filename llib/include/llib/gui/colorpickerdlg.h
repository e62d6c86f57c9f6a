// The modal colour dialog: the colour box with its strip, six component sliders with number
// fields, the hexadecimal field, an optional opacity slider, the eyedropper and twelve stored
// swatches. Main thread only; lengths are in device pixels.
#pragma once

#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/dialog.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/timers.h"
#include "llib/gui/brush.h"

class LGuiImageCursor;
// The painted controls (box, swatches, sliders), kept out of this header: llib/gtk/colorpickerdlgimpl.h.
struct LColorPickerDialogControls;

class LColorPickerDialogAdvanced : public LDialog, public LInterWinMessageHandler, public LMouseHandler {
public:
    enum : int {
        kIdBox = 2001,
        kIdHueSlider = 2003,
        kIdSaturationSlider = 2009,
        kIdValueSlider = 2015,
        kIdRedSlider = 2021,
        kIdGreenSlider = 2027,
        kIdBlueSlider = 2033,
        kIdHueNumber = 2005,
        kIdSaturationNumber = 2011,
        kIdValueNumber = 2017,
        kIdRedNumber = 2023,
        kIdGreenNumber = 2029,
        kIdBlueNumber = 2035,
        kIdNewCurrent = 2038,
        kIdEyedropper = 2039,
        kIdOpacitySlider = 2040,
        kIdOpacityLabel = 2041,
        kCmdOpacity = 2042,
        kIdHex = 2043,
        kIdHexLabel = 2044,
        kIdSwatchFirst = 2045,  // to 2056
        kIdSetToSwatch = 2057,
        kSwatchCount = 12,
    };

    // The colour's 8-bit red, green and blue; the stored swatches are read here.
    explicit LColorPickerDialogAdvanced(LGuiColorRef colour);
    ~LColorPickerDialogAdvanced() override;
    LColorPickerDialogAdvanced(const LColorPickerDialogAdvanced&) = delete;
    LColorPickerDialogAdvanced& operator=(const LColorPickerDialogAdvanced&) = delete;

    // Runs the dialog modally over parent; true when it was closed with OK, and selectedColor
    // then holds the result.
    [[nodiscard]] bool Open(LWindow& parent);

    // h and s in 0..1, v 0..255.
    static void RGBtoHSV(unsigned char r, unsigned char g, unsigned char b, float& h, float& s, unsigned char& v);
    // h, s and v in 0..1; hue 1 counts as 0.
    static LGuiColor HSVtoRGB(float h, float s, float v);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    virtual void LayoutControls(int width, int height);
    void EvInterWinMessage(int message, long a, long b) override;
    void EvLButtonUp(int x, int y) override;

    void LoadSwatches();
    void UpdateControlsVisibility();
    void UpdateHSV();
    void UpdateRGB();
    void UpdateHex();
    void UpdateHSVUD();
    void UpdateHSVHTB();
    void UpdateRGBUD();
    void UpdateRGBHTB();
    void UpdateAllHTBUD();
    void UpdatedColorBox();
    void UpdateSelectedSwatch();
    void UpdateRGBHSV(const char* text);
    int FindSwatchWithColor(const LGuiColorAlpha& colour) const;
    void SaveSelectedColorToSwatch(bool full, bool doNotWarn);
    // The tool tip of a control, or null.
    const char* GetTip(int id) const;
    // The eyedropper: arms the pick (the pointer is grabbed with the eyedropper cursor).
    void EyedropperArm();
    // The checked mode's radio id (Hue when none is checked).
    int CheckedMode() const;

    bool bGuardHSVNumbers = false;
    bool bGuardHSVSliders = false;
    bool bGuardRGBNumbers = false;
    bool bGuardRGBSliders = false;
    bool bGuardHex = false;
    int nSelectedSwatch = 0;  // -1: none
    bool bShowOpacity = false;  // set by the owner before Open
    bool bSwatchChosenByUser = false;
    LColorPickerDialogControls* pControls;  // owned: the box, new/current swatch, swatches, sliders
    LGuiColorAlpha selectedColor;
    LImageBuffer eyedropperImage;
    LGuiImageCursor* pEyedropperCursor = nullptr;  // owned; set while a pick is armed

private:
    // What follows every change of the selected colour, by bits: 1 the box, 2 the new/current
    // swatch, 4 the hex field, 8 the saturation slider's gradient.
    void Refresh(unsigned steps = 15);
    void SetSliderValue(int slider, float value);
    void WriteSwatchSettings(int index);
};
