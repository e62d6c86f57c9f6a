// The colour picker's painted controls (the colour box with its slider strip, the gradient
// track bar, the swatch), the conversions between 8-bit RGB and HSV, and a modal run of the
// system colour chooser. Main thread only; every length is in device pixels.
#pragma once

#include "llib/gen/list.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gui/brush.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// The colour dialog, with the conversions RGBtoHSV and HSVtoRGB: llib/gui/colorpickerdlg.h.
class LColorPickerDialogAdvanced;

// The mode ids: the dialog's radio buttons.
enum : int {
    kLColorModeHue = 2002,
    kLColorModeSaturation = 2008,
    kLColorModeValue = 2014,
    kLColorModeRed = 2020,
    kLColorModeGreen = 2026,
    kLColorModeBlue = 2032,
};

// Halves away from zero, as the colour arithmetic rounds.
int LColorNearest(double x);

// A colour of the toolkit's style (a named colour such as "theme_selected_bg_color"), each
// component times 255 and truncated; black when the style has none of that name.
LGuiColor LColorFromStyle(GtkWidget* view, const char* name);

// A square of two components with a slider strip for the third. Clicks and drags reach the
// owner as message 1 (x, y) for the square and 2 (y, 0) for the strip, in pixels from the
// square's top-left corner.
class LColorPickerBox : public LPaintControlPrePaint {
public:
    LColorPickerBox(LGuiColorRef colour, int mode);
    ~LColorPickerBox() override;

    void Prepaint(LPaintContext& ctx) override;
    void EvLButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonUp(int x, int y) override;

    LImageBuffer marker;  // picture 728; empty: a triangle is drawn
    int mode;
    LGuiColor colour;
    int hue = 0;         // degrees
    int saturation = 0;  // percent
    int value = 0;       // percent
    int boxSize = 0;     // S: the square's side and the strip's height; set by the owner's layout
    bool capturing = false;
    int xOffset = 0;
    int yOffset = 0;
    int dragTarget = -1;  // -1 none, 0 the square, 1 the strip
};

// A gradient bar with a thumb; a drag sets the value and sends the command id.
class LColorTrackBar : public LPaintControlPrePaint {
public:
    LColorTrackBar() = default;
    ~LColorTrackBar() override;

    // False, and nothing is added, once the bar holds as many colours as a gradient brush.
    [[nodiscard]] bool GradientColorAdd(LGuiColorRef colour, float position);
    void SetRange(float minimum, float maximum);

    void Prepaint(LPaintContext& ctx) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonUp(int x, int y) override;

    float minimum = 0;
    float maximum = 100;
    float value = 0;
    int commandId = 0;  // 0: none
    LVector<LGuiColorAlpha> gradientColours;
    LVector<float> gradientPositions;
};

// One swatch, or split diagonally into "New" and "Current"; a click posts its control id.
class LColorSwatchControl : public LPaintControlPrePaint {
public:
    LColorSwatchControl() = default;
    ~LColorSwatchControl() override { DestroyPaintControl(); }

    void Prepaint(LPaintContext& ctx) override;
    void EvLButtonUp(int x, int y) override;

    bool selected = false;
    bool split = false;
    bool holdsColour = false;  // the dialog's bookkeeping
    LGuiColorAlpha colour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00);
    LGuiColorAlpha secondColour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00);
};

// A modal run of the system colour chooser, for a caller that wants it.
class LCocoaColorPickerDelegate {
public:
    // panel: a GtkColorChooserDialog, not referenced.
    explicit LCocoaColorPickerDelegate(GtkWidget* panel);
    ~LCocoaColorPickerDelegate();
    LCocoaColorPickerDelegate(const LCocoaColorPickerDelegate&) = delete;
    LCocoaColorPickerDelegate& operator=(const LCocoaColorPickerDelegate&) = delete;

    // Runs the panel until it is closed; the chosen colour is kept.
    void RunModal();
    // The panel closes: the colour is taken, the modal run ends.
    bool windowShouldClose();
    bool isClosed() const { return bIsClosed; }
    const LGuiColorAlpha* getChosenColor() const { return bHasColour ? &chosenColor : nullptr; }

    bool bIsClosed = false;
    GtkWidget* panel;  // not referenced
    LGuiColorAlpha chosenColor;
    bool bHasColour = false;
};
