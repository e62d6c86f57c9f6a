// The colour dialog: component sliders and number fields kept in step through guard flags, the
// hex field, the stored swatches, the eyedropper and the context help.
#include "llib/gui/colorpickerdlg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include "colorpickerdlgimpl.h"
#include "llib/gen/settings.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/imagecursor.h"
#include "llib/gtk/input.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/screencapture.h"
#include "llib/gtk/trackbar.h"
#include "llib/gui/geometry.h"
#include "llib/gui/helplinks.h"

namespace {

// Per component, in slider order: hue, saturation, value, red, green, blue. The mode radio of
// component i is 2002 + 6i, its slider 2003 + 6i (dragged: 2004 + 6i), its number field
// 2005 + 6i (text part 2006 + 6i, changed: 2007 + 6i).
const int kLColorMaximum[6] = {360, 100, 100, 255, 255, 255};
const char* const kLColorModeNames[6] = {"Hue", "Saturation", "Value", "Red", "Green", "Blue"};

// Gives the id of the mode radio for component i, counting up from the hue one. With the step of
// 6, red (i = 3) comes out as 2002 + 18 = 2020.
int LColorRadioId(int i)
{
    return kLColorModeHue + 6 * i;
}
// The base id of the slider. The bar reports dragging under this id plus 1, which is the number
// Command tests for.
int LColorSliderId(int i)
{
    return LColorPickerDialogAdvanced::kIdHueSlider + 6 * i;
}
// The base id of the number field. Its change command is this id plus 2, set up in InitDialog and
// tested in Command.
int LColorNumberId(int i)
{
    return LColorPickerDialogAdvanced::kIdHueNumber + 6 * i;
}

// Adding a half and cutting off rounds to nearest for lengths from zero up: 7.5 gives 8, 7.4 gives
// 7. Below zero the cut goes toward zero instead, so it is meant for sizes, not for signed
// offsets.
int LColorRoundLength(double x)
{
    return int(x + 0.5);
}

// Takes the high byte of a 16-bit channel, so 0x80FF and 0x8000 both come out as 128.
uint8_t LColorByte(uint16_t channel)
{
    return uint8_t(channel >> 8);
}

// Clamps to 0..255 first, then puts the value in the high byte and leaves the low byte zero. 255
// therefore becomes 0xFF00, not 0xFFFF, and LColorByte gives back exactly the number put in.
uint16_t LColorChannelOf(int v)
{
    return uint16_t((v < 0 ? 0 : v > 255 ? 255 : v) << 8);
}

// While a pick is armed the content view's button events come here first: its mouse handling
// drops a release above the view (over the title bar), and the window would take a press
// there for a move of the window. The release ends the pick at its screen point.
gboolean LColorPickerArmedButton(GtkWidget*, GdkEvent* event, gpointer data)
{
    LColorPickerDialogAdvanced* self = static_cast<LColorPickerDialogAdvanced*>(data);
    // Only plain presses and releases of the first button are taken, and only while the capture is
    // held; FALSE lets everything else go on to its usual handling.
    if ((event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) || event->button.button != 1 ||
        !LMacWindowIsCaptured(*self))
        return FALSE;
    if (event->type == GDK_BUTTON_RELEASE) {
        // The root position is scaled to device pixels and then made relative to the view, because
        // EvLButtonUp expects view coordinates and turns them back into a screen point itself.
        // With scale 2, a root x of 100.5 becomes pixel 201.
        const double scale = self->GetBackingScaleFactor();
        LPoint origin;
        self->ClientToScreen(self->LCocoaWindow::hView, &origin);
        self->EvLButtonUp(int(std::floor(event->button.x_root * scale)) - origin.x,
                          int(std::floor(event->button.y_root * scale)) - origin.y);
    }
    // A press is swallowed without doing anything; the pick waits for the release.
    return TRUE;
}

// Section name shared by LoadSwatches and WriteSwatchSettings. Changing it, or the SwatchN_X names
// used with it, would leave colours already stored by users unread.
const char kLColorPalette[] = "ColorPalette";
const char kLColorNoWarnKey[] = "SwatchesFullDoNotWarn";
const char kLColorHelpTopic[] = "colorpickerdlgadvanced";

}  // namespace

// --- Construction ---

LColorPickerDialogAdvanced::LColorPickerDialogAdvanced(LGuiColorRef colour)
    : pControls(new LColorPickerDialogControls(colour)), selectedColor(colour.red, colour.green, colour.blue, 255)
{
    // Both halves of the split swatch start with the colour given by the caller. Later changes
    // write only its first colour, so the second half goes on showing the one to be replaced.
    LColorSwatchControl& both = pControls->newCurrentSwatch;
    both.split = true;
    both.colour = LGuiColorAlpha(colour.red, colour.green, colour.blue, 255);
    both.secondColour = both.colour;
    // Only the red, green and blue sliders get a value here; hue, saturation and value are worked
    // out by UpdateHSV once the controls exist.
    for (int i = 3; i < 6; ++i) pControls->sliders[i].value = LColorByte(i == 3 ? colour.red : i == 4 ? colour.green : colour.blue);
    LoadSwatches();
}

LColorPickerDialogAdvanced::~LColorPickerDialogAdvanced()
{
    // Closed here, while the derived parts still exist: the base would skip DestroyDialog.
    if (LCocoaWindow::hView && bHasNativeWindow) DestroyCommon();
    if (pEyedropperCursor) {
        // The normal cursor is put back before the object behind the current one is deleted.
        LGuiCursor::Restore();
        delete pEyedropperCursor;
        pEyedropperCursor = nullptr;
    }
    // Freed last, after the window that hosts these controls has been closed.
    delete pControls;
}

bool LColorPickerDialogAdvanced::Open(LWindow& parent)
{
    return OpenBlankNonResizable(parent.LCocoaWindow::hView, 65.5f, 37.0f);
}

// Fills the swatches from the user's settings and picks the one to highlight. Going from the last
// index down leaves the lowest empty swatch selected: with 3 and 7 empty, 7 is set first and then
// 3. When every swatch holds a colour the selection stays -1.
void LColorPickerDialogAdvanced::LoadSwatches()
{
    nSelectedSwatch = -1;
    for (int i = kSwatchCount - 1; i >= 0; --i) {
        LColorSwatchControl& swatch = pControls->swatches[i];
        char name[32], key[520];
        snprintf(name, sizeof name, "Swatch%d_R", i);
        // The red entry alone decides whether a swatch is stored. If one of the other parts is
        // missing it reads as 255, so a swatch without an alpha entry comes out opaque.
        if (_LSettingGetFullKeyName(key, kLColorPalette, name) &&
            LUserSettingTestKeyFullPathExists(kLSettingsUserCurrent, key)) {
            int v[4];
            static const char kParts[4] = {'R', 'G', 'B', 'A'};
            for (int c = 0; c < 4; ++c) {
                snprintf(name, sizeof name, "Swatch%d_%c", i, kParts[c]);
                v[c] = LUserSettingGet<int>(kLColorPalette, name, 255);
                // An edited settings file may hold anything: each value is one byte.
                v[c] = v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c];
            }
            // The three colour parts are widened to 16-bit channels, while alpha stays a plain
            // byte.
            swatch.colour = LGuiColorAlpha(LColorChannelOf(v[0]), LColorChannelOf(v[1]), LColorChannelOf(v[2]),
                                           uint8_t(v[3]));
            swatch.holdsColour = true;
        } else {
            // An empty swatch carries opaque white, so holdsColour is the only thing that tells it
            // from a stored white.
            swatch.colour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255);
            swatch.holdsColour = false;
            nSelectedSwatch = i;  // walking down: the first empty one is kept
        }
        // The constructor calls this before there is a window, when there is nothing to repaint
        // yet.
        if (swatch.pWindow) swatch.Update();
    }
}

// --- The dialog's window ---

void LColorPickerDialogAdvanced::InitDialog()
{
    LColorPickerDialogControls& c = *pControls;
    MouseHandlerInit(*this);
    g_signal_connect(LCocoaWindow::hView, "event", G_CALLBACK(LColorPickerArmedButton), this);
    HandleInterWinMessage(*this, 0);
    AddOkCancelHelp();
    SetCaption("Edit Colors");

    // Building the fields writes them: nothing of that may reach the handlers.
    bGuardHSVNumbers = bGuardHSVSliders = bGuardRGBNumbers = bGuardRGBSliders = bGuardHex = true;
    LPaintControlFlags flags;
    LMacWindowAddPaintControl(*this, kIdBox, flags);
    c.colorBox.Init(*this, kIdBox);
    for (int i = 0; i < kSwatchCount; ++i) {
        LMacWindowAddPaintControl(*this, kIdSwatchFirst + i, flags);
        c.swatches[i].Init(*this, kIdSwatchFirst + i);
    }
    AddButton(kIdSetToSwatch, "Set to Swatch");
    LMacWindowAddPaintControl(*this, kIdNewCurrent, flags);
    c.newCurrentSwatch.Init(*this, kIdNewCurrent);
    c.newCurrentSwatch.colour = selectedColor;
    c.newCurrentSwatch.holdsColour = true;
    c.newCurrentSwatch.Update();

    // The number fields and sliders work in whole bytes, so the starting colour is reduced to them
    // here. The first three rows start at 0 until UpdateHSV runs below.
    const uint8_t rgb[3] = {LColorByte(selectedColor.red), LColorByte(selectedColor.green),
                            LColorByte(selectedColor.blue)};
    for (int i = 0; i < 6; ++i) {
        LColorTrackBar& slider = c.sliders[i];
        const int value = i < 3 ? 0 : rgb[i - 3];
        LMacWindowAddPaintControl(*this, LColorSliderId(i), flags);
        // Set before Init so that the bar knows from the start which command to send when it is
        // dragged.
        slider.commandId = LColorSliderId(i) + 1;
        slider.Init(*this, LColorSliderId(i));
        slider.SetRange(0, float(kLColorMaximum[i]));
        slider.value = float(value);
        // The stops are cleared before being added, because Refresh later rewrites stops 0 and 1
        // of the saturation bar by index and counts on them being the two ends.
        slider.gradientColours.SetSize(0);
        slider.gradientPositions.SetSize(0);
        bool added = true;
        switch (i) {
        case 0: {
            // Seven stops one sixth apart run once round the colour circle. Red stands at both
            // ends because hue 0 and hue 360 are the same colour.
            static const float kAt[7] = {0, 0.16666667f, 0.33333334f, 0.5f, 0.6666667f, 0.8333333f, 1};
            static const uint16_t kHues[7][3] = {{0xFF00, 0, 0}, {0xFF00, 0xFF00, 0}, {0, 0xFF00, 0}, {0, 0xFF00, 0xFF00},
                                                 {0, 0, 0xFF00}, {0xFF00, 0, 0xFF00}, {0xFF00, 0, 0}};
            // The call stands before the && so that each stop is tried even after one has failed.
            for (int k = 0; k < 7; ++k)
                added = slider.GradientColorAdd(LGuiColorRef(kHues[k][0], kHues[k][1], kHues[k][2]), kAt[k]) && added;
            break;
        }
        case 1: {
            // The hue in degrees is first brought to the 0..255 scale and then to a fraction: 120
            // gives 85, and 85 / 255 is one third. Refresh does the same sum, so both must change
            // together.
            const LGuiColor pure = HSVtoRGB(float(LColorNearest(c.colorBox.hue * 0.7083333) / 255.0), 1, 1);
            added = slider.GradientColorAdd(LGuiColorRef(0x8000, 0x8000, 0x8000), 0) &&
                    slider.GradientColorAdd(LGuiColorRef(pure.red, pure.green, pure.blue), 1);
            break;
        }
        case 2:
            added = slider.GradientColorAdd(LGuiColorRef(0, 0, 0), 0) &&
                    slider.GradientColorAdd(LGuiColorRef(0xFF00, 0xFF00, 0xFF00), 1);
            break;
        default:
            added = slider.GradientColorAdd(LGuiColorRef(0, 0, 0), 0) &&
                    slider.GradientColorAdd(LGuiColorRef(i == 3 ? 0xFF00 : 0, i == 4 ? 0xFF00 : 0, i == 5 ? 0xFF00 : 0), 1);
            break;
        }
        (void)added;  // a fresh bar always takes these few stops
        slider.Update();
        AddInputUpDown(LColorNumberId(i), LInputFlags());
        // The field gets its range before its value, from 0 up to the component's maximum in steps
        // of 1.
        UDInit(LColorNumberId(i), 0, kLColorMaximum[i], 1);
        UDSetInt(LColorNumberId(i), value);
        HandleUDChange(LColorNumberId(i), LColorNumberId(i) + 2);
    }

    AddRadioButtonGroup();
    for (int i = 0; i < 6; ++i) AddRadioButton(LColorRadioId(i), kLColorModeNames[i]);
    SetRadioCheck(kLColorModeHue, true);
    // The guards come down only when all six rows and the radios are in place, since a handler run
    // earlier would read fields not yet built.
    bGuardHSVNumbers = bGuardHSVSliders = bGuardRGBNumbers = bGuardRGBSliders = bGuardHex = false;

    // The colour stays as given: the fields follow it, and it is rewritten from whole-number
    // hue, saturation and value only when the user changes one of those.
    UpdateHSV();

    AddButton(kIdEyedropper, "");
    SetButtonImage(kIdEyedropper, 726);

    // The opacity controls exist only when this flag is set. Command, GetTip and LayoutControls
    // test the same flag, so it must not change between building the window and using it.
    if (bShowOpacity) {
        AddStatic(kIdOpacityLabel, "Opacity:");
        AddHTrackBar(kIdOpacitySlider);
        TBInit(kIdOpacitySlider, 0, 255);
        TBSetPosition(kIdOpacitySlider, selectedColor.alpha);
        HandleHTBChange(kIdOpacitySlider, kCmdOpacity);
    }

    AddStatic(kIdHexLabel, "Hex Value:");
    AddInput(kIdHex, LInputFlags());
    if (GtkWidget* hex = GetControlHandle(LCocoaWindow::hView, kIdHex))
        LCocoaViewCategory::setCommandId(hex, kIdHex, keyCmdTextFocusLost);
    // Six characters, two for each of red, green and blue; alpha has no place in the hex text.
    SetTextLimit(kIdHex, 6);
    UpdateHex();

    LToolTip tip;
    // Walks the whole id range from the box to the set button. Ids for which GetTip returns null
    // get no tip, so a new control inside this range needs only a case there.
    for (int id = kIdBox; id <= kIdSetToSwatch; ++id)
        if (const char* text = GetTip(id)) UpdateTool(tip, id, text, nullptr, nullptr, 0);
    // Comes last because it moves and shows controls that must already have been added.
    LayoutControls(0, 0);
}

void LColorPickerDialogAdvanced::DestroyDialog()
{
    BubbleTipHide(bubbleTip);
    // The window may be closed while the eyedropper is armed; without this the mouse capture would
    // outlive the dialog.
    if (LMacWindowIsCaptured(*this)) LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
    MouseHandlerDestroy();
    (void)LIOSEventHandler::Remove(this);
}

// --- Keeping the controls in step ---

int LColorPickerDialogAdvanced::CheckedMode() const
{
    for (int i = 0; i < 6; ++i)
        if (GetRadioCheck(LColorRadioId(i))) return LColorRadioId(i);
    // The result is a radio id, not an index. Falling back to hue keeps the division in CmHelp
    // within its table even when no radio is checked.
    return kLColorModeHue;
}

// Moves a slider from code and repaints it only if the value really changes. It raises no guard
// itself; the callers do that around it.
void LColorPickerDialogAdvanced::SetSliderValue(int i, float value)
{
    LColorTrackBar& slider = pControls->sliders[i];
    if (std::fabs(slider.value - value) <= 1.1920929e-7f) return;
    slider.value = value;
    slider.Update();
}

// Works out hue, saturation and value from selectedColor and writes them to sliders and fields,
// leaving the colour itself untouched. Going the other way as well would shift the colour, since
// whole degrees and percents cannot express every RGB value.
void LColorPickerDialogAdvanced::UpdateHSV()
{
    float h = 0, s = 0;
    unsigned char v = 0;
    RGBtoHSV(LColorByte(selectedColor.red), LColorByte(selectedColor.green), LColorByte(selectedColor.blue), h, s, v);
    // Hue and saturation arrive as fractions and value as a byte. A value byte of 128 gives 128 /
    // 2.55 = 50.2, shown as 50; 255 gives 100.
    const int hsv[3] = {LColorNearest(h * 360.0), LColorNearest(s * 100.0), int(std::floor(v / 2.55 + 0.5))};
    bGuardHSVNumbers = bGuardHSVSliders = true;
    for (int i = 0; i < 3; ++i) {
        SetSliderValue(i, float(hsv[i]));
        UDSetInt(LColorNumberId(i), hsv[i]);
    }
    bGuardHSVNumbers = bGuardHSVSliders = false;
}

// The opposite direction of UpdateHSV: it computes the colour from hue, saturation and value and
// shows it in the RGB controls. It reads the number fields, not the sliders, so a caller that
// changed a slider must copy it to the field first.
void LColorPickerDialogAdvanced::UpdateRGB()
{
    const LGuiColor c = HSVtoRGB(UDGetInt(kIdHueNumber) / 360.0f, UDGetInt(kIdSaturationNumber) / 100.0f,
                                 UDGetInt(kIdValueNumber) / 100.0f);
    const int rgb[3] = {LColorByte(c.red), LColorByte(c.green), LColorByte(c.blue)};
    bGuardRGBNumbers = bGuardRGBSliders = true;
    for (int i = 0; i < 3; ++i) {
        SetSliderValue(3 + i, float(rgb[i]));
        UDSetInt(LColorNumberId(3 + i), rgb[i]);
    }
    bGuardRGBNumbers = bGuardRGBSliders = false;
    // The colour takes the full channels from the conversion, while the fields above show only
    // their high bytes. Alpha is kept as it was.
    selectedColor.red = c.red;
    selectedColor.green = c.green;
    selectedColor.blue = c.blue;
}

// Rewrites the hex text and the ends of the saturation bar, without touching the box or the new
// colour swatch.
void LColorPickerDialogAdvanced::UpdateHex()
{
    Refresh(4 | 8);
}

// Copies the sliders to the number fields after a drag. A dragged slider may stand between whole
// numbers; the field gets the value cut down, so 59.9 shows as 59. The guard keeps the write from
// coming back through Command as typing.
void LColorPickerDialogAdvanced::UpdateHSVUD()
{
    bGuardHSVNumbers = true;
    for (int i = 0; i < 3; ++i) UDSetInt(LColorNumberId(i), int(pControls->sliders[i].value));
    bGuardHSVNumbers = false;
}

// Copies typed hue, saturation and value to the sliders, under the slider guard so that this is
// not taken for a drag.
void LColorPickerDialogAdvanced::UpdateHSVHTB()
{
    bGuardHSVSliders = true;
    for (int i = 0; i < 3; ++i) SetSliderValue(i, float(UDGetInt(LColorNumberId(i))));
    bGuardHSVSliders = false;
}

// Brings the red, green and blue fields in line with their sliders. It does not set selectedColor;
// Command does that before calling.
void LColorPickerDialogAdvanced::UpdateRGBUD()
{
    bGuardRGBNumbers = true;
    for (int i = 3; i < 6; ++i) UDSetInt(LColorNumberId(i), int(pControls->sliders[i].value));
    bGuardRGBNumbers = false;
}

// Brings the red, green and blue sliders in line with their fields, again without setting
// selectedColor.
void LColorPickerDialogAdvanced::UpdateRGBHTB()
{
    bGuardRGBSliders = true;
    for (int i = 3; i < 6; ++i) SetSliderValue(i, float(UDGetInt(LColorNumberId(i))));
    bGuardRGBSliders = false;
}

// Pushes selectedColor out to all six sliders and fields. It is for colours that come from
// elsewhere, such as the hex field, a swatch or the screen, so selectedColor must be set before
// the call.
void LColorPickerDialogAdvanced::UpdateAllHTBUD()
{
    const int rgb[3] = {LColorByte(selectedColor.red), LColorByte(selectedColor.green), LColorByte(selectedColor.blue)};
    bGuardRGBNumbers = bGuardRGBSliders = true;
    for (int i = 0; i < 3; ++i) {
        SetSliderValue(3 + i, float(rgb[i]));
        UDSetInt(LColorNumberId(3 + i), rgb[i]);
    }
    bGuardRGBNumbers = bGuardRGBSliders = false;
    UpdateHSV();
}

void LColorPickerDialogAdvanced::UpdatedColorBox()
{
    LColorPickerBox& box = pControls->colorBox;
    box.colour = LGuiColor(selectedColor.red, selectedColor.green, selectedColor.blue);
    // Hue, saturation and value are taken from the sliders instead of being derived from the
    // colour. With saturation at 0 the colour is a grey that has no hue, yet a hue of 200 set by
    // the user still reaches the box.
    box.hue = int(pControls->sliders[0].value);
    box.saturation = int(pControls->sliders[1].value);
    box.value = int(pControls->sliders[2].value);
    box.Update();
}

// Marks the swatch at nSelectedSwatch and unmarks the others; with -1 none is marked.
void LColorPickerDialogAdvanced::UpdateSelectedSwatch()
{
    for (int i = 0; i < kSwatchCount; ++i) {
        pControls->swatches[i].selected = i == nSelectedSwatch;
        pControls->swatches[i].Update();
    }
}

// Redraws the parts named by the bits: 1 the colour box, 2 the new colour swatch, 4 the hex text,
// 8 the saturation bar. Callers leave out a bit when that part is the source of the change or
// cannot have changed.
void LColorPickerDialogAdvanced::Refresh(unsigned steps)
{
    LColorPickerDialogControls& c = *pControls;
    // Must run before step 8, which reads the hue this step stores in the box.
    if (steps & 1) UpdatedColorBox();
    if (steps & 2) {
        c.newCurrentSwatch.colour = selectedColor;
        c.newCurrentSwatch.holdsColour = true;
        c.newCurrentSwatch.Update();
    }
    if (steps & 4) {
        char text[8];
        snprintf(text, sizeof text, "%02x%02x%02x", LColorByte(selectedColor.red), LColorByte(selectedColor.green),
                 LColorByte(selectedColor.blue));
        // Setting the text can come back as a change of the hex field, which would be parsed as if
        // the user had typed it.
        bGuardHex = true;
        SetEditText(kIdHex, text);
        bGuardHex = false;
    }
    if (steps & 8) {
        LColorTrackBar& saturation = c.sliders[1];
        if (saturation.gradientColours.GetSize() >= 2) {
            // The left end of the saturation bar is the grey of the current value, scaled from
            // percent to a byte: 50 gives 50 * 255 / 100 = 127. The right end is the pure hue at
            // full saturation and value.
            const int g = int(c.sliders[2].value) * 255 / 100;
            const LGuiColor pure = HSVtoRGB(float(LColorNearest(c.colorBox.hue * 0.7083333) / 255.0), 1, 1);
            saturation.gradientColours[0] = LGuiColorAlpha(LColorChannelOf(g), LColorChannelOf(g), LColorChannelOf(g));
            saturation.gradientColours[1] = LGuiColorAlpha(pure.red, pure.green, pure.blue);
        }
        saturation.Update();
    }
}

// --- Hex entry ---

void LColorPickerDialogAdvanced::UpdateRGBHSV(const char* text)
{
    // No text counts as empty text, which passes the check below and gives black.
    if (!text) text = "";
    // The whole text is checked before anything is changed. At the first character that is not a
    // hex digit the field returns to the current colour and a tip names the character.
    for (const char* p = text; *p; ++p) {
        const char ch = *p;
        const bool digit = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (digit) continue;
        char message[260];
        snprintf(message, sizeof message,
                 "'%c' is not a valid hexadecimal value. Hex digits must be numbers 0-9 or letters A-F.", ch);
        // The field is put back first: writing it would hide a tip shown before.
        UpdateHex();
        BubbleTipShow(bubbleTip, kIdHex, message, 0, nullptr);
        return;
    }
    // Short entries are filled with zeros on the right: "12ab" is read as 12 ab 00, giving 18,
    // 171, 0. Characters after the sixth are ignored.
    char digits[7] = "000000";
    for (int i = 0; i < 6 && text[i]; ++i) digits[i] = text[i];
    auto pair = [&digits](int at) {
        const char two[3] = {digits[at], digits[at + 1], 0};
        return int(strtol(two, nullptr, 16));
    };
    selectedColor.red = LColorChannelOf(pair(0));
    selectedColor.green = LColorChannelOf(pair(2));
    selectedColor.blue = LColorChannelOf(pair(4));
    UpdateAllHTBUD();
    // The hex bit is left out on purpose: rewriting the field here would turn a single typed "f"
    // into "f00000" under the user's hands.
    Refresh(1 | 2 | 8);
}

// --- Swatches ---

int LColorPickerDialogAdvanced::FindSwatchWithColor(const LGuiColorAlpha& colour) const
{
    for (int i = 0; i < kSwatchCount; ++i) {
        const LColorSwatchControl& swatch = pControls->swatches[i];
        if (!swatch.holdsColour) continue;
        if (swatch.colour == colour || (swatch.colour.alpha == 0 && colour.alpha == 0)) return i;
    }
    return -1;
}

// Stores selectedColor, not the colour held by the swatch, so callers must give the swatch the
// same colour. Only the high byte of each channel is written: 0x80FF is stored as 128 and loads
// again as 0x8000.
void LColorPickerDialogAdvanced::WriteSwatchSettings(int index)
{
    const int values[4] = {LColorByte(selectedColor.red), LColorByte(selectedColor.green),
                           LColorByte(selectedColor.blue), selectedColor.alpha};
    static const char kParts[4] = {'R', 'G', 'B', 'A'};
    for (int c = 0; c < 4; ++c) {
        char name[32], value[16];
        snprintf(name, sizeof name, "Swatch%d_%c", index, kParts[c]);
        snprintf(value, sizeof value, "%d", values[c]);
        (void)_LSettingSetString(kLSettingsUserCurrent, kLColorPalette, name, value);
    }
}

// Keeps the accepted colour in a swatch. The swatch the user filled with the set button comes
// first, then the first empty one. If all are full the user is asked about replacing the last one,
// unless a swatch was chosen or the question is switched off.
void LColorPickerDialogAdvanced::SaveSelectedColorToSwatch(bool full, bool doNotWarn)
{
    int target = -1;
    if (bSwatchChosenByUser) {
        target = nSelectedSwatch;
    } else {
        for (int i = 0; i < kSwatchCount && target < 0; ++i)
            if (!pControls->swatches[i].holdsColour) target = i;
    }
    if (full && !doNotWarn && !bSwatchChosenByUser) {
        bool tick = false;
        const bool replace = LAlertWithButtonTextAndCheckBox::DisplayYesNo(
            LCocoaWindow::hView, "Do you want to replace the last swatch?", "No Empty Swatches", "Do not ask me again",
            tick, "Replace Swatch", "Do Not Set Swatch");
        (void)_LSettingSetString(kLSettingsUserCurrent, "Settings", kLColorNoWarnKey, tick ? "1" : "0");
        // The tick has already been saved at this point, so refusing with the box ticked also
        // stops the question from coming back.
        if (!replace) return;
        target = kSwatchCount - 1;
    }
    // No target remains if all swatches are full, none was chosen and the question was not asked;
    // then nothing is stored.
    if (target < 0 || target >= kSwatchCount) return;
    WriteSwatchSettings(target);
    LColorSwatchControl& swatch = pControls->swatches[target];
    swatch.colour = selectedColor;
    swatch.holdsColour = true;
    swatch.Update();
}

// Stores the colour if no swatch holds it yet and always lets the dialog close, even when the user
// declines to replace a swatch.
bool LColorPickerDialogAdvanced::CmOk()
{
    char text[260];
    (void)_LSettingGetString(kLSettingsUserCurrent, "Settings", kLColorNoWarnKey, "", text);
    // A missing entry reads as empty text and counts as "still ask", as does anything starting
    // with 0.
    const bool doNotWarn = text[0] != 0 && text[0] != '0';
    bool full = true;
    for (const LColorSwatchControl& swatch : pControls->swatches) full = full && swatch.holdsColour;
    if (full && doNotWarn) return true;
    if (FindSwatchWithColor(selectedColor) == -1) SaveSelectedColorToSwatch(full, doNotWarn);
    return true;
}

// --- Commands ---

void LColorPickerDialogAdvanced::Command(int id, int detail)
{
    LColorPickerDialogControls& c = *pControls;
    for (int i = 0; i < 6; ++i) {
        if (id == LColorRadioId(i)) {
            // The command may also arrive for a radio that is not checked; only the checked one
            // may set the box's mode.
            if (GetRadioCheck(id)) {
                c.colorBox.mode = id;
                c.colorBox.Update();
            }
            return;
        }
        if (id == LColorSliderId(i) + 1) {  // a slider is dragged
            if (i < 3) {
                if (bGuardHSVSliders) return;
                // The order matters: UpdateRGB reads the number fields, so the dragged value must
                // be there first.
                UpdateHSVUD();
                UpdateRGB();
            } else {
                if (bGuardRGBSliders) return;
                // Here the colour is set before UpdateHSV, which derives hue, saturation and value
                // from it.
                selectedColor.red = LColorChannelOf(int(c.sliders[3].value));
                selectedColor.green = LColorChannelOf(int(c.sliders[4].value));
                selectedColor.blue = LColorChannelOf(int(c.sliders[5].value));
                UpdateRGBUD();
                UpdateHSV();
            }
            Refresh();
            return;
        }
        if (id == LColorNumberId(i) + 2) {  // a number field's text changed
            if (i < 3) {
                if (bGuardHSVNumbers) return;
                UpdateHSVHTB();
                UpdateRGB();
            } else {
                if (bGuardRGBNumbers) return;
                // All three channels are read from the fields, not only the edited one, so the
                // colour matches what is shown.
                selectedColor.red = LColorChannelOf(UDGetInt(kIdRedNumber));
                selectedColor.green = LColorChannelOf(UDGetInt(kIdGreenNumber));
                selectedColor.blue = LColorChannelOf(UDGetInt(kIdBlueNumber));
                UpdateRGBHTB();
                UpdateHSV();
            }
            Refresh();
            return;
        }
    }
    if (id == kIdEyedropper) {
        EyedropperArm();
        return;
    }
    if (id == kCmdOpacity) {
        if (!bShowOpacity) return;
        const int alpha = TBGetPosition(kIdOpacitySlider);
        selectedColor.alpha = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
        // Only the swatch shows alpha; the hex text and the sliders do not depend on it.
        Refresh(2);
        return;
    }
    if (id == kIdHex) {
        // Keeps text written by Refresh from being parsed again.
        if (bGuardHex) return;
        char text[260];
        UpdateRGBHSV(GetEditText(kIdHex, text));
        return;
    }
    if (id >= kIdSwatchFirst && id < kIdSwatchFirst + kSwatchCount) {
        const int i = id - kIdSwatchFirst;
        // Clicking the swatch that is already selected keeps the colour being edited; swatch 0 is
        // the exception and loads its colour each time. An empty swatch gives opaque white.
        if (!(i == nSelectedSwatch && i != 0)) selectedColor = c.swatches[i].colour;
        nSelectedSwatch = i;
        UpdateSelectedSwatch();
        UpdateAllHTBUD();
        Refresh(1 | 2);
        // The opacity slider is moved separately because UpdateAllHTBUD covers only the six colour
        // components.
        if (bShowOpacity) TBSetPosition(kIdOpacitySlider, selectedColor.alpha);
        Refresh(4 | 8);
        return;
    }
    if (id == kIdSetToSwatch) {
        // A colour already held is not stored twice; the tip points at the swatch that has it.
        const int held = FindSwatchWithColor(selectedColor);
        if (held >= 0) {
            BubbleTipShow(bubbleTip, kIdSwatchFirst + held, "Selected color already set here.", 0, nullptr);
            return;
        }
        // Happens when all swatches were full on loading and none has been clicked since.
        if (nSelectedSwatch < 0) {
            BubbleTipShow(bubbleTip, kIdSwatchFirst + kSwatchCount - 1, "Please select which swatch you want to replace.",
                          0, nullptr);
            return;
        }
        LColorSwatchControl& swatch = c.swatches[nSelectedSwatch];
        swatch.colour = selectedColor;
        swatch.holdsColour = true;
        swatch.Update();
        // From now on closing with OK puts a further changed colour into the selected swatch
        // instead of looking for an empty one.
        bSwatchChosenByUser = true;
        // Written at once, not on OK, so the stored swatch stays even if the dialog is cancelled.
        WriteSwatchSettings(nSelectedSwatch);
        return;
    }
    LDialog::Command(id, detail);
}

// --- The colour box's messages ---

void LColorPickerDialogAdvanced::EvInterWinMessage(int message, long a, long b)
{
    LColorPickerDialogControls& c = *pControls;
    const int S = c.colorBox.boxSize;
    const float k = S / 255.0f;
    // The box has no size before the first layout; leaving here avoids dividing by zero below.
    if (k <= 0 || (message != 1 && message != 2)) return;
    const int mode = CheckedMode();
    int X = 0, Y = 0;
    if (message == 1) {
        X = int(a / k);
        // Pixels count downward while the component grows upward, hence the flip. With a size of
        // 510, k is 2 and b = 0 gives 509 / 2 = 254.
        Y = int((S - 1 - b) / k);
    } else if (mode == kLColorModeHue) {
        // The hue strip is not flipped, unlike the strips of the other modes.
        X = int(a / k);
    } else {
        Y = int((S - 1 - a) / k);
    }
    // HSV modes: which components (0 hue, 1 saturation, 2 value) take which new value.
    int hsvIndex[2] = {-1, -1}, hsvValue[2] = {0, 0};
    // 1.4117647 is 360 / 255: a position of 50 gives a hue of 71, and 255 gives 360.
    auto hueOf = [](int v) { return LColorNearest(v * 1.4117647f); };
    auto percentOf = [](int v) { return LColorNearest(v / 2.55f); };
    switch (mode) {
    case kLColorModeSaturation:
        if (message == 1) hsvIndex[0] = 0, hsvValue[0] = hueOf(X), hsvIndex[1] = 2, hsvValue[1] = percentOf(Y);
        else hsvIndex[0] = 1, hsvValue[0] = percentOf(Y);
        break;
    case kLColorModeValue:
        if (message == 1) hsvIndex[0] = 0, hsvValue[0] = hueOf(X), hsvIndex[1] = 1, hsvValue[1] = percentOf(Y);
        else hsvIndex[0] = 2, hsvValue[0] = percentOf(Y);
        break;
    case kLColorModeRed:
    case kLColorModeGreen:
    case kLColorModeBlue: {
        // In the RGB modes the colour is edited directly, starting from its present bytes so that
        // components not touched keep their value.
        int rgb[3] = {LColorByte(selectedColor.red), LColorByte(selectedColor.green), LColorByte(selectedColor.blue)};
        // The strip changes the mode's own component, the field the other two. Their axes must
        // agree with the table in CmHelp, which describes them to the user.
        const int own = mode == kLColorModeRed ? 0 : mode == kLColorModeGreen ? 1 : 2;
        if (message == 2) {
            rgb[own] = Y;
        } else if (mode == kLColorModeRed) {
            rgb[1] = X, rgb[2] = Y;
        } else if (mode == kLColorModeGreen) {
            rgb[0] = X, rgb[2] = Y;
        } else {
            rgb[1] = X, rgb[0] = Y;
        }
        selectedColor.red = LColorChannelOf(rgb[0]);
        selectedColor.green = LColorChannelOf(rgb[1]);
        selectedColor.blue = LColorChannelOf(rgb[2]);
        UpdateAllHTBUD();
        Refresh();
        return;
    }
    default:  // Hue, also with no mode checked
        if (message == 1) hsvIndex[0] = 1, hsvValue[0] = percentOf(X), hsvIndex[1] = 2, hsvValue[1] = percentOf(Y);
        else hsvIndex[0] = 0, hsvValue[0] = hueOf(X);
        break;
    }
    bGuardHSVNumbers = bGuardHSVSliders = true;
    for (int n = 0; n < 2; ++n) {
        if (hsvIndex[n] < 0) continue;
        // The field is set along with the slider because UpdateRGB below reads the fields. An
        // index of -1 marks an unused place, as with the strip, which sets one component only.
        UDSetInt(LColorNumberId(hsvIndex[n]), hsvValue[n]);
        SetSliderValue(hsvIndex[n], float(hsvValue[n]));
    }
    bGuardHSVNumbers = bGuardHSVSliders = false;
    UpdateRGB();
    Refresh();
}

// --- The eyedropper ---

void LColorPickerDialogAdvanced::EyedropperArm()
{
    if (!LScreenCaptureAvailable()) {
        BubbleTipShow(bubbleTip, kIdEyedropper, "The eyedropper is not available on this desktop.", 0, nullptr);
        return;
    }
    LMacWindowSetCapture(*this);
    // The picture is loaded on first use and kept for later picks.
    const bool empty = !eyedropperImage.IsValid() || eyedropperImage.widthPixels < 1 || eyedropperImage.heightPixels < 1;
    if (empty) (void)LImage::LoadResource(eyedropperImage, 727, LImage::EncodingPNG);
    if (!eyedropperImage.IsValid() || eyedropperImage.widthPixels < 1 || eyedropperImage.heightPixels < 1) return;
    LGuiImageCursor* cursor = new LGuiImageCursor;
    if (!cursor->CreateImageCursor(eyedropperImage, 1, 22)) {
        delete cursor;
        return;
    }
    // The cursor armed before goes without restoring the arrow, which would hide the new one.
    delete pEyedropperCursor;
    pEyedropperCursor = cursor;
    pEyedropperCursor->SetCursor();
}

void LColorPickerDialogAdvanced::EvLButtonUp(int x, int y)
{
    // Without the capture this is an ordinary release and no pick is under way.
    if (!LMacWindowIsCaptured(*this)) return;
    // The capture and the cursor are given back before the screen is read, so the pick is over
    // even if the reading fails and the colour stays as it was.
    LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
    if (pEyedropperCursor) {
        LGuiCursor::Restore();
        delete pEyedropperCursor;
        pEyedropperCursor = nullptr;
    }
    LImageBuffer screen;
    LGetScreenCaptureAllMonitors(screen);
    LPoint point(x, y);
    // The picture is addressed in screen pixels, so the view position is turned back into a screen
    // point.
    ClientToScreen(LCocoaWindow::hView, &point);
    // Inside the picture only: a point past the right edge is no pixel of the next row.
    if (!screen.IsValid() || point.x < 0 || point.y < 0 || point.x >= screen.widthPixels ||
        point.y >= screen.heightPixels)
        return;
    LImageIterator it(screen, LImageScanOrder0);
    it.Seek(point.x, point.y);
    if (!it.IsValid()) return;
    const LPixelColour pixel = it.Read();
    // Only red, green and blue are taken from the screen; the alpha set in the dialog stays.
    selectedColor.red = LColorChannelOf(pixel.GetRed());
    selectedColor.green = LColorChannelOf(pixel.GetGreen());
    selectedColor.blue = LColorChannelOf(pixel.GetBlue());
    UpdateAllHTBUD();
    Refresh();
}

// --- Help and tips ---

void LColorPickerDialogAdvanced::CmHelp()
{
    LPoint mouse, origin;
    LMouseGetPosition(mouse);
    // The client area's origin: control positions are measured from there, not from the frame.
    ClientToScreen(LCocoaWindow::hView, &origin);
    // With the pointer over the colour box a tip explains its axes; anywhere else the help page
    // opens.
    if (GetControlAtPoint(mouse.x - origin.x, mouse.y - origin.y) != kIdBox) {
        LOpenHelpPage(LCocoaWindow::hView, kLColorHelpTopic);
        return;
    }
    // One row per mode: the strip's component, then the horizontal and the vertical one, in the
    // assignment EvInterWinMessage uses.
    static const char* const kAxes[6][3] = {
        {"Hue", "Saturation", "Value"}, {"Saturation", "Hue", "Value"}, {"Value", "Hue", "Saturation"},
        {"Red", "Green", "Blue"},       {"Green", "Red", "Blue"},       {"Blue", "Green", "Red"},
    };
    // Mode ids lie 6 apart, so green, 2026, gives (2026 - 2002) / 6 = row 4.
    const char* const* axes = kAxes[(CheckedMode() - kLColorModeHue) / 6];
    LStringLongTemplate<char> text;
    text.sprintf("The color slider on the right allows you to adjust the %s.\nThe box on the left has %s on the "
                 "horizontal axis, and %s on the vertical axis.",
                 axes[0], axes[1], axes[2]);
    text.Append("\nThe radio buttons below determine what value is edited by the slider.");
    BubbleTipShow(bubbleTip, kIdBox, text.GetBuffer(), 0, nullptr);
}

// Returns the tip for a control id, or null if it has none. Within each component the slider, the
// number field and its text part share one text, and the radio has its own.
const char* LColorPickerDialogAdvanced::GetTip(int id) const
{
    switch (id) {
    case 2002: return "Select this to adjust the Hue independently of Saturation and Value";
    case 2003: case 2005: case 2006: return "The specific shade of color";
    case 2008: return "Select this to adjust the Saturation independently of the Hue and Value";
    case 2009: case 2011: case 2012: return "How vivid or intense the color appears";
    case 2014: return "Select this to adjust the Value independently of the Hue and Saturation";
    case 2015: case 2017: case 2018: return "How light or dark the color appears";
    case 2020: return "Select this to adjust the Red channel independently of Blue and Green";
    case 2021: case 2023: case 2024: return "The amount of Red in the color";
    case 2026: return "Select this to adjust the Green channel independently of Red and Blue";
    case 2027: case 2029: case 2030: return "The amount of Green in the color";
    case 2032: return "Select this to adjust the Blue channel independently of Red and Green";
    case 2033: case 2035: case 2036: return "The amount of Blue in the color";
    case 2038:
        return "This shows the newly selected color in this dialog, along with the current color that it will be "
               "replacing";
    case 2039:
        if (!LScreenCaptureAvailable()) return "The eyedropper is not available on this desktop.";
        return "This will allow you to use the eyedropper to sample a color from anywhere on the screen";
    // Null without the opacity controls, so that InitDialog registers no tip for ids that do not
    // exist.
    case 2040: case 2041: return bShowOpacity ? "How transparent or opaque the final color is" : nullptr;
    case 2043: case 2044: return "The hexadecimal value of the newly selected color";
    case 2057: return "Store the currently selected color in the highlighted swatch";
    default:
        if (id >= kIdSwatchFirst && id < kIdSwatchFirst + kSwatchCount)
            return "Swatches can be used to store and retrieve commonly used colors";
        return nullptr;
    }
}

// --- Layout ---

void LColorPickerDialogAdvanced::UpdateControlsVisibility()
{
    ShowControl(kIdSetToSwatch, true);
    ShowControl(kIdBox, true);
    for (int i = 0; i < 6; ++i) {
        ShowControl(LColorRadioId(i), true);
        ShowControl(LColorSliderId(i), true);
        ShowControl(LColorNumberId(i), true);
    }
    for (int i = 0; i < kSwatchCount; ++i) ShowControl(kIdSwatchFirst + i, true);
}

// Places all controls from the present client size and the character size; the arguments are not
// used. A window higher than wide puts the box above the sliders, otherwise the box is on the left
// and the sliders are in a right-hand column.
void LColorPickerDialogAdvanced::LayoutControls(int, int)
{
    int W = 0, H = 0;
    GetClientSize(W, H);
    UpdateControlsVisibility();
    const double U = fCharWidthPixels, V = fCharHeightPixels;
    const int m = LColorRoundLength(0.94 * V), gx = LColorRoundLength(2 * U), gy = LColorRoundLength(0.59 * V);
    const int sp = LColorRoundLength(1.25 * U), eh = LColorRoundLength(1.29 * V), rh = LColorRoundLength(1.23 * V);
    // The box's field is a square of 38 character widths. EvInterWinMessage scales by this size,
    // so it is stored in the box as well as used for placing it.
    const int dh = eh - rh, rowh = eh > rh ? eh : rh, S = LColorRoundLength(38 * U);
    LColorPickerBox& box = pControls->colorBox;
    if (S != box.boxSize) {
        box.boxSize = S;
        box.Update();
    }
    const bool tall = H > W;
    // Width of the main column: all but the margins when tall, three fifths of the window
    // otherwise.
    const int A = tall ? W - 2 * gx : 3 * W / 5;

    // At most a third wider than the field, and centred in the column: a field of 300 gives a
    // control of up to 400.
    const int bw = A < S + S / 3 ? A : S + S / 3;
    const int y0 = m - LColorRoundLength(2 * V) / 2;
    MoveControlPixels(kIdBox, gx + (A - bw) / 2, y0, bw, S + 3 * gy);
    const int yb = y0 + S + 3 * gy;

    const int A6 = LColorNearest(0.6 * A);
    // "Saturation" is the longest radio label, so one width fits all six rows.
    const int rw = MeasureStaticTextWidthPixels("Saturation") + 2 * gx + LColorRoundLength(2.63 * U);
    const int uw = MeasureStaticTextWidthPixels("255255") + GetScrollBarWidthPixels();
    // The slider takes what the radio, the gap and the number field leave, so a whole row is
    // exactly A6 wide.
    const int tw = A6 - sp - rw - uw;

    int cx, y1;
    const int hexLabelWidth = MeasureStaticTextWidthPixels("Hex Value:") + sp;
    if (tall) {
        cx = gx;
        y1 = yb + dh;
    } else {
        cx = A + 2 * gx;
        MoveControlPixels(kIdHexLabel, cx, 2 * m, hexLabelWidth, rh);
        MoveControlPixels(kIdHex, cx + hexLabelWidth, 2 * m, W - gx - (cx + hexLabelWidth), rh);
        y1 = 2 * m + rh + eh + gy + dh;
    }
    const int r = rowh + gy / 2;
    int rowY[6];
    rowY[0] = y1;
    rowY[1] = rowY[0] + r;
    rowY[2] = rowY[1] + r;
    // A full gap here, against half a gap elsewhere, sets the RGB rows apart from the HSV rows.
    rowY[3] = rowY[2] + rowh + gy;
    rowY[4] = rowY[3] + r;
    rowY[5] = rowY[4] + r;
    for (int i = 0; i < 6; ++i) {
        MoveControlPixels(LColorRadioId(i), cx, rowY[i], rw, rh);
        // Sliders and fields are higher than the radio text by dh; moving them up by half of that
        // centres them on it.
        MoveControlPixels(LColorSliderId(i), cx + rw, rowY[i] - dh / 2, tw, eh);
        MoveControlPixels(LColorNumberId(i), cx + rw + tw + sp, rowY[i] - dh / 2, uw, eh);
    }

    int y, px;
    if (tall) {
        // In the tall layout the hex field, the new colour swatch and opacity stand to the right
        // of the rows, past their full width A6.
        const int hx = cx + A6 + 2 * sp;
        MoveControlPixels(kIdHexLabel, hx, yb, hexLabelWidth, rh);
        MoveControlPixels(kIdHex, hx + hexLabelWidth, yb, W - gx - (hx + hexLabelWidth), rh);
        y = yb + eh + gy;
        px = hx;
    } else {
        y = rowY[5] + r;
        px = cx;
    }
    MoveControlPixels(kIdEyedropper, W - gx - 2 * rh, y + rh, 2 * rh, 2 * rh);

    int q, qx, qy;
    const int q18 = LColorRoundLength(18 * U);
    // Side of the square for the new colour swatch: tall, the width left before the eyedropper
    // button; wide, the height left above the rows at the bottom.
    if (tall) {
        q = W - gy - gx - 2 * rh - px;
        qx = px;
        qy = y;
    } else {
        qy = y + m;
        q = H - qy - 2 * rh - 3 * gy;
    }
    if (q > q18) q = q18;
    // Done after the cap, since centring needs the final size.
    if (!tall) qx = px + (W - px - q) / 2;
    // Below 7 character widths the swatch is hidden, and y stays where it was, so the opacity row
    // moves up into its place.
    if (q < LColorRoundLength(7 * U)) {
        ShowControl(kIdNewCurrent, false);
    } else {
        ShowControl(kIdNewCurrent, true);
        MoveControlPixels(kIdNewCurrent, qx, qy, q, q);
        y = qy + q;
    }
    if (bShowOpacity) {
        const int lw = MeasureStaticTextWidthPixels("Opacity:");
        MoveControlPixels(kIdOpacityLabel, px, y, lw, eh);
        MoveControlPixels(kIdOpacitySlider, px + lw, y, W - gx - (px + lw), eh);
    }

    // Seven swatches and six gaps share the width: tall with W = 1000, gx = 20 and sp = 10 gives
    // (1000 - 40 - 60) / 7 = 128.
    const int sw = ((tall ? W : A + 2 * m) - 2 * gx - 6 * sp) / 7;
    // Measured from the bottom: two rows of swatches and the OK row below them.
    const int row1 = tall ? H - 3 * (rh + gy) - gy : H - 3 * (rh + gy);
    for (int i = 0; i < kSwatchCount; ++i) {
        const int column = i < 7 ? i : i - 7;
        MoveControlPixels(kIdSwatchFirst + i, gx + column * (sw + sp), i < 7 ? row1 : row1 + rh + gy, sw, rh);
    }
    // The button begins where column 5 of the second row would be, so a swatch with index 12 or
    // more would lie under it.
    const int setX = gx + 5 * (sw + sp);
    MoveControlPixels(kIdSetToSwatch, setX, row1 + rh + gy, W - gx - setX, rh);
    LayoutOkCancelHelp(0, gy, W, H - gy);
}
