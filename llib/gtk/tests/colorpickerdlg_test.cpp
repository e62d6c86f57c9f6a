// The colour dialog: OK keeps the colour, the two layouts, hex entry, the guards during a slider
// drag, the strip's ends, the stored swatches and the full-swatches question, context help, and
// the eyedropper picking from the real screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glib/gstdio.h>

#include "../colorpickerdlgimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/settings.h"
#include "llib/gtk/monitor.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/screencapture.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/mainwindowutil.h"
#include "../../gen/tests/toolrun.h"
#include "paintcontrol_fixture.h"
#include "screen_fixture.h"

namespace {

typedef LColorPickerDialogAdvanced Picker;
typedef std::array<int, 3> Rgb;

// Colour channels are 16 bits wide, so the shift keeps the high byte: 0x0A00 reads as 10. Alpha is
// dropped, so cases that care about it check it on its own.
Rgb RgbOf(const LGuiColorAlpha& c)
{
    return {c.red >> 8, c.green >> 8, c.blue >> 8};
}

// Puts each 0 to 255 value in the high byte with a zero low byte, the inverse of RgbOf: 10 becomes
// 0x0A00 and reads back as 10. A value of 256 would wrap to 0 in the cast.
LGuiColorRef Ref(int r, int g, int b)
{
    return LGuiColorRef(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8));
}

// The index of a letter here is the index of its value in StoreSwatch, so the order has to stay
// red, green, blue, alpha.
const char* const kParts = "RGBA";

void SetSetting(const char* section, const char* name, const char* value)
{
    // A failed ASSERT returns from this helper alone; the calling case carries on with the setting
    // unwritten.
    ASSERT_TRUE(_LSettingSetString(kLSettingsUserCurrent, section, name, value));
}

std::string GetSetting(const char* section, const char* name)
{
    char out[260];
    (void)_LSettingGetString(kLSettingsUserCurrent, section, name, "<none>", out);
    return out;
}

std::string SwatchSetting(int i, char part)
{
    char name[32];
    snprintf(name, sizeof name, "Swatch%d_%c", i, part);
    return GetSetting("ColorPalette", name);
}

// Writes the four parts as decimal text under the names that SwatchSetting reads. A dialog that is
// already constructed sees them after LoadSwatches.
void StoreSwatch(int i, int r, int g, int b, int a = 255)
{
    const int v[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) {
        char name[32], value[16];
        snprintf(name, sizeof name, "Swatch%d_%c", i, kParts[c]);
        snprintf(value, sizeof value, "%d", v[c]);
        SetSetting("ColorPalette", name, value);
    }
}

// Every case starts with no swatch stored and the question not silenced, and leaves it so.
struct CleanPalette {
    // Clearing on entry removes what an earlier run may have left in the user's settings. Clearing
    // again in the destructor also covers a case that an ASSERT ends early.
    CleanPalette() { Clear(); }
    ~CleanPalette() { Clear(); }
    static void Clear()
    {
        for (int i = 0; i < Picker::kSwatchCount; ++i)
            for (int c = 0; c < 4; ++c) {
                char name[32];
                snprintf(name, sizeof name, "Swatch%d_%c", i, kParts[c]);
                (void)_LSettingDeleteItem(kLSettingsUserCurrent, "ColorPalette", name);
            }
        (void)_LSettingDeleteItem(kLSettingsUserCurrent, "Settings", "SwatchesFullDoNotWarn");
    }
};

// What reached Command, with the guards as they stood on arrival.
struct Arrival {
    // Commands can arrive while another is being handled, so the guards are copied at that moment;
    // reading them after the event would show them already restored.
    int id;
    bool hsvNumbers, hsvSliders, rgbNumbers, rgbSliders;
};

class TestPicker : public Picker {
public:
    using Picker::Picker;
    // Runs once, when the window is ready. In a modal Open this is where a case gets to act, so it
    // has to send the command that closes the dialog.
    std::function<void(TestPicker&)> onReady;
    std::vector<Arrival> arrivals;

    void EvWindowReady() override
    {
        if (!onReady) return;
        // The callback is moved to a local and the member emptied before the call, so a second
        // ready event during the run does not start it again and the callable stays alive while it
        // runs.
        auto run = onReady;
        onReady = nullptr;
        run(*this);
    }
    void Command(int id, int detail) override
    {
        // Recorded before the base class handles the command, because handling it may change the
        // guards and send further commands. Those nested ones are appended after the command that
        // caused them.
        arrivals.push_back({id, bGuardHSVNumbers, bGuardHSVSliders, bGuardRGBNumbers, bGuardRGBSliders});
        Picker::Command(id, detail);
    }
    LColorPickerDialogControls& C() { return *pControls; }
    GtkWidget* View(int id) { return GetControlHandle(LCocoaWindow::hView, id); }
    std::string TipText() const { return bubbleTip.pTooltip ? bubbleTip.pTooltip->text() : ""; }
    bool TipAt(int id)
    {
        // The tip may be attached to the control's outer view or to the real control inside it,
        // and either counts. The null check comes first because a missing view would otherwise
        // compare equal to a missing target.
        return bubbleTip.hTarget != nullptr &&
               (bubbleTip.hTarget == View(id) || bubbleTip.hTarget == ControlGetRealControlHandle(id));
    }
    std::string HexText()
    {
        char text[260];
        // A failed read gives an empty string, the same as an empty field.
        return GetEditText(kIdHex, text) ? text : "";
    }
};

int DialogWidth()
{
    // Gives 524 pixels at scale 1 and 1048 at scale 2; adding 0.5 rounds to the nearest pixel.
    return int(65.5 * 8 * VGTestScale() + 0.5);
}
int DialogHeight()
{
    // Gives 629 pixels at scale 1, more than the width of 524, which is what makes the default
    // layout the tall one.
    return int(37 * 17 * VGTestScale() + 0.5);
}

// The dialog shown without its modal loop, so that a case can act on it in between.
struct ShownPicker {
    // Has to stay ahead of the dialog. The settings are then cleared before the dialog's
    // constructor loads its swatches, and cleared again after the dialog is gone.
    CleanPalette palette;
    TestPicker dialog;

    // width and height: the client size in pixels, 0 for the dialog's own.
    explicit ShownPicker(LGuiColorRef colour, bool opacity = false, int width = 0, int height = 0) : dialog(colour)
    {
        dialog.bShowOpacity = opacity;
        dialog.CreateCocoaWindow(width ? width : DialogWidth(), height ? height : DialogHeight(),
                                 kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        (void)dialog.RunFloating(nullptr, LCocoaDialogCenterScreen, true);
    }
    ~ShownPicker()
    {
        // A case may have closed the window already, for example through OK, and then there is
        // nothing left to destroy.
        if (dialog.IsWindowValid()) dialog.DestroyCommon();
    }
    bool Ready() { return VGTestWaitShown(dialog.pNativeWindow); }
};

// Answers the full-swatches question once it is up: ticks the box when asked, then clicks.
class AlertAnswer {
public:
    // CmOk does not return while the question is up, so the answer has to come from a timer.
    // Create this object before calling CmOk. The label is kept as a pointer and must outlive the
    // object; the cases pass string literals.
    AlertAnswer(const char* button_, bool tick_) : button(button_), tick(tick_)
    {
        timer = g_timeout_add(20, &AlertAnswer::Tick, this);
    }
    ~AlertAnswer()
    {
        // The timer holds a pointer to this object, so it must be gone before the object is.
        if (timer) g_source_remove(timer);
    }
    // A copy would share the timer id and remove the same source twice, while the callback still
    // pointed at the first object.
    AlertAnswer(const AlertAnswer&) = delete;
    AlertAnswer& operator=(const AlertAnswer&) = delete;

    int shown = 0;
    std::string caption;

private:
    // Walks the widget tree depth first. A check button is also a GTK button, so the "do not ask"
    // box ends up in the same list as the answers.
    static void Collect(GtkWidget* widget, std::vector<GtkWidget*>& out)
    {
        if (GTK_IS_BUTTON(widget)) out.push_back(widget);
        if (!GTK_IS_CONTAINER(widget)) return;
        // The list returned belongs to the caller, but the widgets in it do not, so just the list
        // is freed.
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item; item = item->next) Collect(GTK_WIDGET(item->data), out);
        g_list_free(children);
    }
    static gboolean Tick(gpointer data)
    {
        AlertAnswer* self = static_cast<AlertAnswer*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkWidget* alert = nullptr;
        // Stops at the first message dialog that is mapped. One that exists but is not on screen
        // yet is left for a later tick.
        for (GList* item = windows; item && !alert; item = item->next)
            if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
                alert = GTK_WIDGET(item->data);
        g_list_free(windows);
        if (!alert) return G_SOURCE_CONTINUE;
        // Counts each tick that finds a question, so a question asked twice gives 2. That is how
        // the cases tell "asked once" from "asked again".
        ++self->shown;
        const char* title = gtk_window_get_title(GTK_WINDOW(alert));
        self->caption = title ? title : "";
        std::vector<GtkWidget*> buttons;
        Collect(alert, buttons);
        // The button is remembered here and clicked after the loop, so the check box gets its
        // state even when it comes later in the list than the button.
        GtkWidget* answer = nullptr;
        for (GtkWidget* b : buttons) {
            const char* label = gtk_button_get_label(GTK_BUTTON(b));
            if (!label) continue;
            if (GTK_IS_CHECK_BUTTON(b) && strcmp(label, "Do not ask me again") == 0)
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), self->tick);
            else if (strcmp(label, self->button) == 0)
                answer = b;
        }
        // If no button has the wanted label, a response is sent anyway, so the question is not
        // left waiting for a click that never comes.
        if (answer)
            gtk_button_clicked(GTK_BUTTON(answer));
        else
            gtk_dialog_response(GTK_DIALOG(alert), 99);
        // The timer keeps running after an answer so that a further question is seen and counted.
        // It also means the source still exists when the destructor removes it.
        return G_SOURCE_CONTINUE;
    }

    const char* button;
    bool tick;
    guint timer = 0;
};

// --- Opening and OK ---

TEST(ColorPickerDialog, OkWithoutAnEditGivesTheColourBackExactly)
{
    VG_REQUIRE_GTK();
    // (10, 20, 30) would come back as (10, 20, 31) through whole-number hue, saturation and value.
    const Rgb colours[] = {{10, 20, 30}, {1, 2, 3}, {128, 64, 200}, {255, 0, 0}};
    VGTestWindow parent;
    parent.Open();
    for (const Rgb& rgb : colours) {
        SCOPED_TRACE(testing::Message() << rgb[0] << "," << rgb[1] << "," << rgb[2]);
        // A fresh palette for each colour, so that each one lands in swatch 0 rather than in the
        // next free one.
        CleanPalette palette;
        TestPicker dialog(Ref(rgb[0], rgb[1], rgb[2]));
        int w = 0, h = 0;
        // The size is read here, while the window exists; once Open has returned the dialog is
        // closed.
        dialog.onReady = [&](TestPicker& d) {
            d.GetClientSize(w, h);
            d.SendCommand(kCmdOk);
        };
        EXPECT_TRUE(dialog.Open(parent));
        EXPECT_EQ(w, DialogWidth());
        EXPECT_EQ(h, DialogHeight());
        EXPECT_EQ(RgbOf(dialog.selectedColor), rgb);
        EXPECT_EQ(dialog.selectedColor.alpha, 255);
        // A new colour goes into the first empty swatch.
        EXPECT_EQ(SwatchSetting(0, 'R'), std::to_string(rgb[0]));
        EXPECT_EQ(SwatchSetting(0, 'B'), std::to_string(rgb[2]));
    }
    CleanPalette palette;
    TestPicker cancelled(Ref(9, 9, 9));
    cancelled.onReady = [](TestPicker& d) { d.SendCommand(kCmdCancel); };
    EXPECT_FALSE(cancelled.Open(parent));
    // Cancel must leave the palette untouched, whereas OK above stored its colour in swatch 0.
    EXPECT_EQ(SwatchSetting(0, 'R'), "<none>");
    parent.DestroyCommon();
    VGRunAtScaleTwo();
}

TEST(ColorPickerDialog, AHueEditRewritesTheColourFromWholeNumbers)
{
    VG_REQUIRE_GTK();
    ShownPicker p(Ref(10, 20, 30));
    ASSERT_TRUE(p.Ready());
    Picker& d = p.dialog;
    // For (10, 20, 30) the largest part is blue and the spread is 20, so the hue is 240 + 60 * (10
    // - 20) / 20 = 210. Saturation is 20 / 30, shown as 67, and value is 30 / 255, shown as 12.
    EXPECT_EQ(d.UDGetInt(Picker::kIdHueNumber), 210);
    EXPECT_EQ(d.UDGetInt(Picker::kIdSaturationNumber), 67);
    EXPECT_EQ(d.UDGetInt(Picker::kIdValueNumber), 12);
    // The user types the value it already shows: the colour now follows the fields.
    d.UDSetInt(Picker::kIdValueNumber, 12);
    d.SendCommand(Picker::kIdValueNumber + 2);
    // Blue moves because 12 percent of 255 is 30.6, which rounds to 31. Green, 30.6 * (1 - 0.67 *
    // 0.5) = 20.3, and red, 30.6 * 0.33 = 10.1, round back to where they were.
    EXPECT_EQ(RgbOf(d.selectedColor), (Rgb{10, 20, 31}));
    EXPECT_EQ(d.UDGetInt(Picker::kIdBlueNumber), 31);
    EXPECT_EQ(p.dialog.HexText(), "0a141f");
}

// --- Layout ---

TEST(ColorPickerDialog, TallLayoutByDefaultAndWideInAWideWindow)
{
    VG_REQUIRE_GTK();
    auto round = [](double x) { return int(x + 0.5); };
    struct Layout {
        int W, H;
    };
    const double s = VGTestScale();
    // At scale 1 these are 524 by 629 and 760 by 510. The layout under test follows from whether
    // the height exceeds the width.
    for (const Layout& l : {Layout{DialogWidth(), DialogHeight()}, Layout{round(760 * s), round(510 * s)}}) {
        const bool tall = l.H > l.W;
        SCOPED_TRACE(tall ? "tall" : "wide");
        ShownPicker p(Ref(40, 80, 120), false, l.W, l.H);
        ASSERT_TRUE(p.Ready());
        TestPicker& d = p.dialog;
        // The window's own dialog units, measured from its font.
        const double U = d.fCharWidthPixels, V = d.fCharHeightPixels;
        // With units of 8 by 17 pixels these come to m 16, gx 16, gy 10, sp 10 and rh 21, and the
        // box size S below to 304. The checks recompute the layout from these, so a change of
        // proportions in the dialog has to be repeated here.
        const int m = round(0.94 * V), gx = round(2 * U), gy = round(0.59 * V), sp = round(1.25 * U),
                  rh = round(1.23 * V);
        const int S = round(38 * U);
        int cw = 0, ch = 0;
        d.GetClientSize(cw, ch);
        ASSERT_EQ(cw, l.W);
        ASSERT_EQ(ch, l.H);
        EXPECT_EQ(d.C().colorBox.boxSize, S);
        // Width left for the box: the window less both margins when tall (524 - 32 = 492), three
        // fifths of the window when wide (760 gives 456).
        const int A = tall ? l.W - 2 * gx : 3 * l.W / 5;
        int x, y, w, h;
        d.GetControlPixels(Picker::kIdBox, x, y, w, h);
        // The box control is a square plus a third of its size for the strip, 304 + 101 = 405, but
        // is cut to the available width when that is smaller.
        EXPECT_EQ(w, A < S + S / 3 ? A : S + S / 3);
        const int yb = y + S + 3 * gy;
        d.GetControlPixels(Picker::kIdHexLabel, x, y, w, h);
        // Native controls keep their frames a little off the request: texts and buttons are
        // compared within a few pixels, painted controls exactly.
        const int near = int(3 * s);
        if (tall) {
            EXPECT_NEAR(y, yb, near);  // beside the rows, below the box
        } else {
            EXPECT_NEAR(y, 2 * m, near);  // above the rows
            EXPECT_NEAR(x, A + 2 * gx, near);
        }
        int rx, ry, rw, rh2;
        d.GetControlPixels(kLColorModeHue, rx, ry, rw, rh2);
        EXPECT_NEAR(rx, tall ? gx : A + 2 * gx, near);
        // Seven swatches share a row with six gaps. When tall, (524 - 32 - 60) / 7 gives 61; when
        // wide the row keeps to the left column, (456 + 32 - 32 - 60) / 7 = 56. The division drops
        // the remainder, so the row may end a few pixels short.
        const int sw = ((tall ? l.W : A + 2 * m) - 2 * gx - 6 * sp) / 7;
        d.GetControlPixels(Picker::kIdSwatchFirst + 1, x, y, w, h);
        EXPECT_EQ(w, sw);
        EXPECT_EQ(h, rh);
        EXPECT_EQ(x, gx + sw + sp);
        d.GetControlPixels(Picker::kIdSwatchFirst + 7, x, y, w, h);
        EXPECT_EQ(x, gx);  // the second row starts over
        int sx, sy, sw2, sh;
        d.GetControlPixels(Picker::kIdSetToSwatch, sx, sy, sw2, sh);
        // The second row holds swatches 7 to 11, five of them, and the button takes the sixth
        // place. It reaches to the window's right margin, in the wide layout as well, where the
        // swatches themselves stay on the left.
        EXPECT_NEAR(sx, gx + 5 * (sw + sp), near);
        EXPECT_NEAR(sx + sw2, l.W - gx, near);
        EXPECT_NEAR(sy, y, near);
    }
    VGRunAtScaleTwo();
}

// --- Hex entry ---

TEST(ColorPickerDialog, HexEntry)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* typed;
        Rgb colour;      // afterwards
        const char* field;  // afterwards
        const char* tip;    // "" for none
    };
    // Digits are read in pairs from the left and missing ones count as zero: "abc" is ab, c0, 00,
    // not the doubled form aabbcc, and an empty field is black. Accepted text stays as typed,
    // capitals included. A bad digit keeps the old colour and rewrites the field from it: 40, 80,
    // 120 is 285078.
    static const Case kCases[] = {
        {"abc", {0xab, 0xc0, 0x00}, "abc", ""},
        {"", {0, 0, 0}, "", ""},
        {"FFee01", {0xff, 0xee, 0x01}, "FFee01", ""},
        {"12g", {40, 80, 120}, "285078",
         "'g' is not a valid hexadecimal value. Hex digits must be numbers 0-9 or letters A-F."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each entry, so that no tip or colour from the previous one can satisfy
        // a check.
        ShownPicker p(Ref(40, 80, 120));
        ASSERT_TRUE(p.Ready());
        TestPicker& d = p.dialog;
        d.SetEditText(Picker::kIdHex, c.typed);
        d.SendCommand(Picker::kIdHex);  // the field lost the focus
        EXPECT_EQ(RgbOf(d.selectedColor), c.colour);
        EXPECT_EQ(d.HexText(), c.field);
        EXPECT_EQ(d.TipText(), c.tip);
        // An accepted entry has to reach the number fields and the new-colour swatch too. A
        // refused one has to point its tip at the hex field.
        if (c.tip[0]) {
            EXPECT_TRUE(d.TipAt(Picker::kIdHex));
        } else {
            EXPECT_EQ(d.UDGetInt(Picker::kIdRedNumber), c.colour[0]);
            EXPECT_EQ(RgbOf(d.C().newCurrentSwatch.colour), c.colour);
        }
    }
}

// --- Guards and the colour box ---

TEST(ColorPickerDialog, ARedSliderDragStepRunsEachWriterOnce)
{
    VG_REQUIRE_GTK();
    ShownPicker p(Ref(40, 80, 120));
    ASSERT_TRUE(p.Ready());
    TestPicker& d = p.dialog;
    GtkWidget* view = d.View(Picker::kIdRedSlider);
    ASSERT_NE(view, nullptr);
    // The drag positions below are fractions of the slider's width, so the slider must have its
    // real size before that width is read.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(view) > 10; }));
    const double width = gtk_widget_get_allocated_width(view);
    LColorTrackBar& red = d.C().sliders[3];
    // Each event gets a later time than the one before, as real input would.
    guint32 time = 900000;
    VGTestButton(view, GDK_BUTTON_PRESS, 1, 2, 5, time);
    for (double at : {0.2, 0.5, 0.9}) {
        SCOPED_TRACE(at);
        // Emptied before each motion, so that the commands of the press and of earlier steps are
        // not counted in this one.
        d.arrivals.clear();
        VGTestMotion(view, at * width, 5, time += 20, GDK_BUTTON1_MASK);
        int sliderCommands = 0;
        for (const Arrival& a : d.arrivals) {
            if (a.id == Picker::kIdRedSlider + 1) {
                ++sliderCommands;
                EXPECT_FALSE(a.rgbSliders);  // never sent while the dialog writes the sliders
            }
            // A field or slider written by the dialog reports only under its guard.
            const bool hsvField = a.id == 2007 || a.id == 2013 || a.id == 2019;
            const bool rgbField = a.id == 2025 || a.id == 2031 || a.id == 2037;
            const bool hsvSlider = a.id == 2004 || a.id == 2010 || a.id == 2016;
            // Each of these reads as "if the id is in this group, its guard was up"; other ids
            // pass.
            EXPECT_TRUE(!hsvField || a.hsvNumbers) << a.id;
            EXPECT_TRUE(!rgbField || a.rgbNumbers) << a.id;
            EXPECT_TRUE(!hsvSlider || a.hsvSliders) << a.id;
        }
        // A second command would mean that the dialog's own write to the slider came back as if
        // the user had moved it.
        EXPECT_EQ(sliderCommands, 1);
        // Compared with the slider's own value rather than a number worked out from the pointer,
        // so the slider's margins do not matter here.
        EXPECT_EQ(d.selectedColor.red >> 8, int(red.value));
        EXPECT_EQ(d.UDGetInt(Picker::kIdRedNumber), int(red.value));
        // The box (Hue mode) and the saturation gradient follow the new colour.
        float h = 0, s = 0;
        unsigned char v = 0;
        // Green and blue are still the 80 and 120 the dialog opened with, since the drag moves red
        // alone. Hue and saturation come back as fractions and are scaled to degrees and percent
        // below.
        Picker::RGBtoHSV(uint8_t(red.value), 80, 120, h, s, v);
        const LColorPickerBox& box = d.C().colorBox;
        EXPECT_EQ(box.hue, LColorNearest(h * 360.0));
        EXPECT_EQ(box.saturation, LColorNearest(s * 100.0));
        EXPECT_EQ(box.value, d.UDGetInt(Picker::kIdValueNumber));
        // 0.7083333 is 255 / 360: the hue is first turned from degrees into 255ths and made whole,
        // then divided by 255. A hue of 210 degrees is 148.75 steps. Skipping the whole-number
        // step would give a slightly different colour.
        const LGuiColor pure = Picker::HSVtoRGB(float(LColorNearest(box.hue * 0.7083333) / 255.0), 1, 1);
        const LGuiColorAlpha stop = d.C().sliders[1].gradientColours[1];
        EXPECT_EQ(RgbOf(stop), (Rgb{pure.red >> 8, pure.green >> 8, pure.blue >> 8}));
        // The unsaturated end is a grey as bright as the current value. The division truncates: a
        // value of 47 gives 11985 / 100 = 119.
        const int grey = d.UDGetInt(Picker::kIdValueNumber) * 255 / 100;
        EXPECT_EQ(RgbOf(d.C().sliders[1].gradientColours[0]), (Rgb{grey, grey, grey}));
    }
    VGTestButton(view, GDK_BUTTON_RELEASE, 1, 0.9 * width, 5, time += 20, GDK_BUTTON1_MASK);
}

TEST(ColorPickerDialog, StripEndsInRedMode)
{
    VG_REQUIRE_GTK();
    ShownPicker p(Ref(100, 80, 120));
    ASSERT_TRUE(p.Ready());
    TestPicker& d = p.dialog;
    d.SetRadioItem(kLColorModeHue, kLColorModeBlue, 0);
    d.SetRadioCheck(kLColorModeRed, true);
    d.SendCommand(kLColorModeRed);
    EXPECT_EQ(d.C().colorBox.mode, kLColorModeRed);
    const int S = d.C().colorBox.boxSize;
    // The top row yields 255 - 255 / S cut to a whole number. That is 254 as long as S is above
    // 255; for S = 304 it is 254.2.
    ASSERT_GT(S, 255);
    // Message 2 is a pick on the strip, with the row in the second argument; message 1 below is a
    // pick in the square, with column and row. Rows count down from the top, so the last one
    // stands for 0.
    d.EvInterWinMessage(2, S - 1, 0);  // the bottom row
    EXPECT_EQ(d.selectedColor.red >> 8, 0);
    d.EvInterWinMessage(2, 0, 0);  // the top row
    EXPECT_EQ(d.selectedColor.red >> 8, int((S - 1) / (S / 255.0f)));
    // The strip moves red alone; green keeps the 80 it started with.
    EXPECT_EQ(RgbOf(d.selectedColor)[1], 80);
    // The square in Red mode: green across, blue up.
    d.EvInterWinMessage(1, 0, S - 1);
    EXPECT_EQ(RgbOf(d.selectedColor)[1], 0);
    EXPECT_EQ(RgbOf(d.selectedColor)[2], 0);
    EXPECT_EQ(d.UDGetInt(Picker::kIdBlueNumber), 0);
}

// --- Swatches ---

TEST(ColorPickerDialog, SwatchesLoadFromTheSettings)
{
    VG_REQUIRE_GTK();
    {
        CleanPalette palette;
        // Constructing the dialog is enough to load the swatches, so no window is shown in this
        // case.
        Picker none(Ref(1, 2, 3));
        EXPECT_EQ(none.nSelectedSwatch, 0);
        // An empty swatch looks the same as one that holds opaque white; holdsColour is what tells
        // them apart.
        for (const LColorSwatchControl& s : none.pControls->swatches) {
            EXPECT_FALSE(s.holdsColour);
            EXPECT_EQ(RgbOf(s.colour), (Rgb{255, 255, 255}));
            EXPECT_EQ(s.colour.alpha, 255);
        }
    }
    {
        CleanPalette palette;
        StoreSwatch(0, 9, 8, 7, 6);
        StoreSwatch(1, 1, 1, 1);
        Picker some(Ref(1, 2, 3));
        EXPECT_EQ(some.nSelectedSwatch, 2);  // the first empty one
        EXPECT_EQ(RgbOf(some.pControls->swatches[0].colour), (Rgb{9, 8, 7}));
        EXPECT_EQ(some.pControls->swatches[0].colour.alpha, 6);
        for (int i = 2; i < 12; ++i) StoreSwatch(i, i, i, i);
        // The swatches are read on construction, so a new dialog is needed to see the entries just
        // stored. With no empty one left, nothing is selected and the index is -1.
        Picker full(Ref(1, 2, 3));
        EXPECT_EQ(full.nSelectedSwatch, -1);
    }
}

TEST(ColorPickerDialog, SwatchClicks)
{
    VG_REQUIRE_GTK();
    ShownPicker p(Ref(40, 80, 120));
    // Stored after the dialog was made, because its palette member clears the settings first;
    // LoadSwatches then reads them again.
    StoreSwatch(0, 10, 20, 30);
    p.dialog.LoadSwatches();
    ASSERT_TRUE(p.Ready());
    TestPicker& d = p.dialog;
    EXPECT_EQ(d.nSelectedSwatch, 1);
    // An empty swatch loads opaque white.
    d.SendCommand(Picker::kIdSwatchFirst + 3);
    EXPECT_EQ(RgbOf(d.selectedColor), (Rgb{255, 255, 255}));
    EXPECT_EQ(d.nSelectedSwatch, 3);
    EXPECT_TRUE(d.C().swatches[3].selected);
    EXPECT_FALSE(d.C().swatches[1].selected);
    EXPECT_EQ(d.HexText(), "ffffff");
    // The selected swatch again, after an edit: the colour stays.
    d.SetEditText(Picker::kIdHex, "123456");
    d.SendCommand(Picker::kIdHex);
    d.SendCommand(Picker::kIdSwatchFirst + 3);
    EXPECT_EQ(RgbOf(d.selectedColor), (Rgb{0x12, 0x34, 0x56}));
    // Swatch 0 reloads even when it is selected already.
    d.SendCommand(Picker::kIdSwatchFirst + 0);
    EXPECT_EQ(RgbOf(d.selectedColor), (Rgb{10, 20, 30}));
    // The edit moves the colour away from the stored one, so that the reload by the next click can
    // be seen.
    d.SetEditText(Picker::kIdHex, "654321");
    d.SendCommand(Picker::kIdHex);
    d.SendCommand(Picker::kIdSwatchFirst + 0);
    EXPECT_EQ(RgbOf(d.selectedColor), (Rgb{10, 20, 30}));
    EXPECT_EQ(d.UDGetInt(Picker::kIdGreenNumber), 20);
}

TEST(ColorPickerDialog, SetToSwatchRefusesAHeldColourAndNeedsASelection)
{
    VG_REQUIRE_GTK();
    ShownPicker p(Ref(10, 20, 30));
    for (int i = 0; i < 12; ++i) StoreSwatch(i, i, 2 * i, 3 * i);
    // Swatch 10 already holds (10, 20, 30) through the loop above, so two swatches now match. The
    // tip is expected on 4, the first of them.
    StoreSwatch(4, 10, 20, 30);
    p.dialog.LoadSwatches();
    ASSERT_TRUE(p.Ready());
    TestPicker& d = p.dialog;
    d.SendCommand(Picker::kIdSetToSwatch);
    EXPECT_EQ(d.TipText(), "Selected color already set here.");
    EXPECT_TRUE(d.TipAt(Picker::kIdSwatchFirst + 4));
    d.SetEditText(Picker::kIdHex, "777777");
    d.SendCommand(Picker::kIdHex);
    // All twelve are full, so none was selected on loading, and typing a colour does not select
    // one.
    ASSERT_EQ(d.nSelectedSwatch, -1);
    d.SendCommand(Picker::kIdSetToSwatch);
    EXPECT_EQ(d.TipText(), "Please select which swatch you want to replace.");
    // With nothing selected the tip sits at the last swatch, and the request stores nothing.
    EXPECT_TRUE(d.TipAt(Picker::kIdSwatchFirst + 11));
    EXPECT_FALSE(d.bSwatchChosenByUser);
    EXPECT_EQ(SwatchSetting(11, 'R'), "11");
    // OK with a colour some swatch holds stores nothing and asks nothing.
    d.SendCommand(Picker::kIdSwatchFirst + 2);
    // Present although no question is expected: it counts one if it does come up, and answers it
    // so that CmOk can return.
    AlertAnswer answer("Replace Swatch", false);
    EXPECT_TRUE(d.CmOk());
    EXPECT_EQ(answer.shown, 0);
    EXPECT_EQ(SwatchSetting(11, 'R'), "11");
}

TEST(ColorPickerDialog, OkAfterSetToSwatchStoresThereWithoutAsking)
{
    VG_REQUIRE_GTK();
    ShownPicker p(Ref(10, 20, 30), true);
    StoreSwatch(0, 1, 1, 1);
    p.dialog.LoadSwatches();
    ASSERT_TRUE(p.Ready());
    TestPicker& d = p.dialog;
    d.SendCommand(Picker::kIdSwatchFirst + 5);  // empty swatches 1 to 4 remain
    d.SetEditText(Picker::kIdHex, "a0b0c0");
    d.SendCommand(Picker::kIdHex);
    // The position is the alpha itself on the 0 to 255 scale, not a percentage: 100 here is stored
    // as "100".
    d.TBSetPosition(Picker::kIdOpacitySlider, 100);
    d.SendCommand(Picker::kCmdOpacity);
    EXPECT_EQ(d.selectedColor.alpha, 100);
    d.SendCommand(Picker::kIdSetToSwatch);
    EXPECT_TRUE(d.bSwatchChosenByUser);
    // Hex a0, b0 and c0 are 160, 176 and 192, stored as decimal text.
    EXPECT_EQ(SwatchSetting(5, 'R'), "160");
    EXPECT_EQ(SwatchSetting(5, 'A'), "100");
    AlertAnswer answer("Replace Swatch", false);
    EXPECT_TRUE(d.CmOk());
    EXPECT_EQ(answer.shown, 0);
    EXPECT_EQ(SwatchSetting(1, 'R'), "<none>");  // nothing went into the first empty one
    EXPECT_EQ(SwatchSetting(5, 'G'), "176");
}

TEST(ColorPickerDialog, FullSwatchesAskOnceUntilToldNotTo)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* button;
        bool tick;
        const char* stored;   // Swatch11_R afterwards
        const char* setting;  // SwatchesFullDoNotWarn afterwards
    };
    // Replacing goes to the last swatch, number 11, since none is selected. The setting is written
    // after either answer, so an unticked box leaves "0" and not a missing entry.
    static const Case kCases[] = {
        {"Replace Swatch", false, "200", "0"},
        {"Do Not Set Swatch", false, "11", "0"},
        {"Do Not Set Swatch", true, "11", "1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.button << (c.tick ? " ticked" : ""));
        ShownPicker p(Ref(200, 100, 50));
        for (int i = 0; i < 12; ++i) StoreSwatch(i, i, i, i);
        p.dialog.LoadSwatches();
        ASSERT_TRUE(p.Ready());
        {
            // The inner scope ends this timer before the second answerer is made; otherwise both
            // would react to the same question.
            AlertAnswer answer(c.button, c.tick);
            EXPECT_TRUE(p.dialog.CmOk());
            EXPECT_EQ(answer.shown, 1);
            EXPECT_EQ(answer.caption, "No Empty Swatches");
        }
        EXPECT_EQ(SwatchSetting(11, 'R'), c.stored);
        EXPECT_EQ(GetSetting("Settings", "SwatchesFullDoNotWarn"), c.setting);
        if (!c.tick) continue;
        // Told not to ask: a later OK with another new colour stores nothing and asks nothing.
        p.dialog.SetEditText(Picker::kIdHex, "0000ff");
        p.dialog.SendCommand(Picker::kIdHex);
        // Set to replace, so that a question wrongly asked would also show as a changed swatch 11.
        AlertAnswer again("Replace Swatch", false);
        EXPECT_TRUE(p.dialog.CmOk());
        EXPECT_EQ(again.shown, 0);
        EXPECT_EQ(SwatchSetting(11, 'R'), "11");
    }
}

TEST(ColorPickerDialog, UnreadableSwatchSettingsStayInRange)
{
    VG_REQUIRE_GTK();
    CleanPalette palette;
    // Numbers outside 0 to 255 are brought to the nearer end: 300 reads as 255 and -4 as 0.
    SetSetting("ColorPalette", "Swatch0_R", "300");
    SetSetting("ColorPalette", "Swatch0_G", "-4");
    SetSetting("ColorPalette", "Swatch0_B", "junk");
    Picker d(Ref(1, 2, 3));
    EXPECT_TRUE(d.pControls->swatches[0].holdsColour);
    EXPECT_EQ(RgbOf(d.pControls->swatches[0].colour)[0], 255);
    EXPECT_EQ(RgbOf(d.pControls->swatches[0].colour)[1], 0);
    EXPECT_EQ(d.pControls->swatches[0].colour.alpha, 255);  // missing: the default
}

// --- Help (the real pointer: a display of its own) ---

std::vector<std::string>& OpenedPages()
{
    static std::vector<std::string> pages;
    return pages;
}

TEST(ColorPickerDialog, HelpExplainsTheBoxAndOpensThePageElsewhere)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ShownPicker p(Ref(40, 80, 120));
    ASSERT_TRUE(p.Ready());
    // The pointer targets are screen positions worked out from where the window is, so the window
    // must have settled first.
    ASSERT_TRUE(VGTestWaitPlaced(p.dialog.pNativeWindow));
    TestPicker& d = p.dialog;
    const double scale = VGTestScale();
    // Moves the pointer to the middle of a control. CmHelp takes no argument; the control under
    // the pointer decides what it explains.
    auto pointAt = [&](int id) {
        int x, y, w, h;
        d.GetControlPixels(id, x, y, w, h);
        LPoint point(x + w / 2, y + h / 2);
        d.ClientToScreen(d.LCocoaWindow::hView, &point);
        // The point is in pixels and the warp takes GDK units, hence the division by the scale. It
        // truncates: at scale 2, pixel 301 becomes 150 and lands on pixel 300, which is why the
        // wait accepts a difference of 2.
        gdk_device_warp(VGTestPointer(), gdk_screen_get_default(), int(point.x / scale), int(point.y / scale));
        return VGTestWaitFor([&] {
            LPoint now;
            LMouseGetPosition(now);
            return std::abs(now.x - point.x) <= 2 && std::abs(now.y - point.y) <= 2;
        });
    };
    d.SetRadioItem(kLColorModeHue, kLColorModeBlue, 0);
    d.SetRadioCheck(kLColorModeSaturation, true);
    d.SendCommand(kLColorModeSaturation);
    ASSERT_TRUE(pointAt(Picker::kIdBox));
    d.CmHelp();
    EXPECT_EQ(d.TipText(),
              "The color slider on the right allows you to adjust the Saturation.\nThe box on the left has Hue on the "
              "horizontal axis, and Value on the vertical axis.\nThe radio buttons below determine what value is "
              "edited by the slider.");
    EXPECT_TRUE(d.TipAt(Picker::kIdBox));

    OpenedPages().clear();
    // Stands in for opening a browser and reports success, so that the address can be checked.
    gLMainWindowUtilUI.openWebPage = [](const char* address) {
        OpenedPages().push_back(address);
        return true;
    };
    ASSERT_TRUE(pointAt(kLColorModeHue));
    d.CmHelp();
    gLMainWindowUtilUI.openWebPage = nullptr;
    ASSERT_EQ(OpenedPages().size(), 1u);
    EXPECT_NE(OpenedPages()[0].find("colorpickerdlgadvanced"), std::string::npos) << OpenedPages()[0];
}

// --- The eyedropper (the real pointer and screen: a display of its own) ---

bool ClickAt(const LPoint& p)
{
    return VGRunTool({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}) == 0;
}

// Tests name one screen of their own: the left part of the root window.
int gLeftScreenWidth = 0;  // points
// Fills one record and returns how many were written, or 0 when there is no room. The visible area
// equals the whole screen, as if no panel took space.
int LeftScreenOnly(LMonitorScreen* screens, int capacity)
{
    if (capacity < 1) return 0;
    screens[0] = LMonitorScreen();
    screens[0].width = screens[0].visibleWidth = gLeftScreenWidth;
    screens[0].height = screens[0].visibleHeight = 400;
    screens[0].scale = int(VGTestScale());
    return 1;
}

TEST(ColorPickerDialog, EyedropperPicksThePixelUnderTheClick)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ASSERT_TRUE(LScreenCaptureAvailable());
    // An empty folder used as the resource path makes loading the cursor picture fail without
    // touching the real resources.
    char* empty = g_dir_make_tmp("vg-nores-XXXXXX", nullptr);
    ASSERT_NE(empty, nullptr);
    struct Case {
        const char* what;
        bool picture;   // the cursor picture can be loaded
        bool farRight;  // the window lies beyond a smaller monitor 0
    };
    static const Case kCases[] = {
        {"with the eyedropper cursor", true, false},
        {"without its picture, with the normal cursor", false, false},
        {"on a second monitor right of monitor 0", true, true},
    };
    GdkRectangle screen = {0, 0, 0, 0};
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ShownPicker p(Ref(200, 200, 200));
        ASSERT_TRUE(p.Ready());
        // The window is 120 wide, so in the last case it ends 60 short of the right edge, well
        // inside the half of the screen that the hooked monitor 0 leaves out.
        const int x = c.farRight ? screen.width - 180 : 40;
        VGPaintedWindow target([](int, int, int) { return 0x0C2238u; }, x, 40, 120, 80);
        ASSERT_TRUE(target.Ready());
        if (c.farRight) {
            gLeftScreenWidth = screen.width / 2;
            gLMonitorScreensGetHook = LeftScreenOnly;
            // Monitor 0 alone would not reach the window.
            EXPECT_LT(LMonitorInfo::GetMonitorImageFormat(0).widthPixels, target.At(60, 40).x);
        }
        // Copied into a string because the pointer from getenv may not survive the g_setenv that
        // follows. An empty value is treated as unset when it is put back.
        const std::string saved = getenv("VELLUMGRAPH_RESOURCES") ? getenv("VELLUMGRAPH_RESOURCES") : "";
        if (!c.picture) g_setenv("VELLUMGRAPH_RESOURCES", empty, TRUE);
        // The picture is looked for while this command arms the pick, so the changed path is
        // needed just around it and is restored straight after.
        p.dialog.SendCommand(Picker::kIdEyedropper);
        if (!c.picture) {
            if (saved.empty())
                g_unsetenv("VELLUMGRAPH_RESOURCES");
            else
                g_setenv("VELLUMGRAPH_RESOURCES", saved.c_str(), TRUE);
        }
        EXPECT_TRUE(LMacWindowIsCaptured(p.dialog));
        EXPECT_EQ(p.dialog.pEyedropperCursor != nullptr, c.picture);
        // The middle of the 120 by 80 window, clear of its edges.
        ASSERT_TRUE(ClickAt(target.At(60, 40)));
        // The click travels through the X server and the event loop, so the colour changes some
        // time after the tool has returned. 0x0C2238 is (12, 34, 56).
        EXPECT_TRUE(VGTestWaitFor([&] { return RgbOf(p.dialog.selectedColor) == Rgb{12, 34, 56}; }));
        gLMonitorScreensGetHook = nullptr;
        // A finished pick must give back both the mouse capture and the cursor, or the next
        // command would start from a half-armed state.
        EXPECT_FALSE(LMacWindowIsCaptured(p.dialog));
        EXPECT_EQ(p.dialog.pEyedropperCursor, nullptr);
        EXPECT_EQ(p.dialog.HexText(), "0c2238");
        EXPECT_EQ(p.dialog.UDGetInt(Picker::kIdGreenNumber), 34);
    }
    g_rmdir(empty);
    g_free(empty);
}

TEST(ColorPickerDialog, EyedropperIgnoresAPointOffTheScreen)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    ShownPicker p(Ref(70, 80, 90));
    ASSERT_TRUE(p.Ready());
    if (!LScreenCaptureAvailable()) GTEST_SKIP() << "no X11 display";
    p.dialog.SendCommand(Picker::kIdEyedropper);
    ASSERT_TRUE(LMacWindowIsCaptured(p.dialog));
    // Far to the right of the screen: with a row-major index this would read the next row.
    int w = 0, h = 0;
    p.dialog.GetClientSize(w, h);
    LPoint origin;
    p.dialog.ClientToScreen(p.dialog.LCocoaWindow::hView, &origin);
    LImageBuffer shot;
    LGetScreenCaptureAllMonitors(shot);
    ASSERT_TRUE(shot.IsValid());
    // The handler takes client coordinates, so the window's origin is subtracted to land 5 pixels
    // past the right edge. With a 1280 wide capture and the origin at 100, x is 1185, which is
    // screen column 1285; in a flat index that is column 5 of the next row.
    p.dialog.EvLButtonUp(shot.widthPixels - origin.x + 5, 10);
    EXPECT_EQ(RgbOf(p.dialog.selectedColor), (Rgb{70, 80, 90}));
    // The pick ends even though no colour was taken, so the mouse does not stay captured after a
    // miss.
    EXPECT_FALSE(LMacWindowIsCaptured(p.dialog));
    // A release without an armed pick does nothing.
    p.dialog.EvLButtonUp(5, 5);
    EXPECT_EQ(RgbOf(p.dialog.selectedColor), (Rgb{70, 80, 90}));
}

}  // namespace
