// The decimal input over an up-down field, and the edit slider that keeps a field and a slider
// in step inside an embedded window in place of a placeholder.
#include <clocale>
#include <string>

#include "input_fixture.h"
#include "llib/gtk/decimalinput.h"
#include "llib/gtk/tooltip.h"
#include "llib/gui/editslider.h"

// --- Decimal input ---

TEST(DecimalInput, ConvertValueToStringAlsoUnderADecimalComma)
{
    // Three of the cases sit at the edges. -1e-17 shows "0.00" without a minus sign, -2.25 at one
    // place is an exact tie and gives "-2.2", and 12 places asked for come out as 10.
    struct Case {
        double value;
        int places;
        const char* text;
    } cases[] = {{0.0, 3, "0.000"}, {0.0, 0, "0"},        {-1e-17, 2, "0.00"},  {1.5, 2, "1.50"},
                 {-2.25, 1, "-2.2"}, {1234.5678, 0, "1235"}, {0.0, 12, "0.0000000000"}};
    // The string setlocale returns can be overwritten by a later call, so the name is copied
    // before the loop changes the locale.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "de_DE.utf8"}) {
        // A locale that is not installed is skipped, so on such a machine the comma case is not
        // exercised and the test still passes.
        if (!std::setlocale(LC_NUMERIC, locale)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.text);
            LDecimalInputControl input;
            input.decimalPlaces = uint8_t(c.places);
            char text[260];
            input.ConvertValueToString(c.value, text);
            EXPECT_STREQ(text, c.text);
        }
    }
    // The numeric locale belongs to the whole process. Without this, later tests would print and
    // parse numbers with a comma. The expectations above do not return early, so this line is
    // reached.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(DecimalInput, BindingRangeAndClampedValue)
{
    VG_REQUIRE_GTK();
    VGInputWindow w;
    w.window.AddInputUpDown(40, LInputFlags(), 10, 10, 80);
    GtkWidget* updown = w.Control(40);
    ASSERT_TRUE(LIsCocoaInputUpDownImpl(updown));
    LDecimalInputControl input;
    // Unbound: the setters are lost, the value is the minimum.
    input.SetMinValue(5);
    input.SetMaxValue(7);
    input.SetValue(w.window, 6);
    EXPECT_EQ(input.GetValue(w.window), 0.002);
    // Binding writes the control's own range and step into the view: 0.002 to 3600 by 0.1. The 5,
    // 7 and 6 given before left no trace.
    input.Init(w.window, 40);
    EXPECT_EQ(input.hField, updown);
    EXPECT_EQ(LCocoaInputUpDownImplMin(updown), 0.002);
    EXPECT_EQ(LCocoaInputUpDownImplMax(updown), 3600);
    EXPECT_EQ(LCocoaInputUpDownImplStep(updown), 0.1);

    input.SetMinValue(1);
    input.SetMaxValue(10);
    input.SetDecimalFormat(w.window, 2);
    EXPECT_EQ(LCocoaInputUpDownImplMin(updown), 1);
    struct Case {
        const char* text;
        // Text outside 1 to 10 is clamped on reading: "0.5" gives 1 and "12" gives 10. Empty text
        // and letters give the minimum instead of an error.
        double value;
    } cases[] = {{"0.5", 1}, {"12", 10}, {"3.25", 3.25}, {"", 1}, {"abc", 1}, {"1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LCocoaTextInputSetStringValue(LCocoaInputUpDownImplTextField(updown), c.text);
        EXPECT_EQ(input.GetValue(w.window), c.value);
    }
    // The text field inside the up-down has the id after it, 41. With two places 4.567 is written
    // as "4.57", and without places as "5".
    input.SetValue(w.window, 4.567);
    EXPECT_EQ(w.Text(41), "4.57");
    input.SetNoDecimalPlaces(w.window);
    input.SetValue(w.window, 4.567);
    EXPECT_EQ(w.Text(41), "5");

    // A view of another kind binds without a view.
    w.window.AddInput(50, LInputFlags(), 10, 60, 80);
    LDecimalInputControl other;
    other.Init(w.window, 50);
    EXPECT_EQ(other.hField, nullptr);
    // Once Init has run the setters hold even without a view: the minimum 2 is kept and comes back
    // as the value, unlike in the unbound control above.
    other.SetMinValue(2);
    EXPECT_EQ(other.GetValue(w.window), 2);
}

// --- Edit slider ---

namespace {

// The id of the input that the slider replaces. The slider's commands reach the parent under this
// same id, which is how Sent finds them.
constexpr int kPlaceholder = 300;

struct SliderHost : VGInputWindow {
    SliderHost() { window.AddInput(kPlaceholder, LInputFlags(), 10, 10, 300); }
    // Counts the commands recorded since the list was last cleared, so a test clears
    // window.commands before the step it measures.
    int Sent() const
    {
        int n = 0;
        for (const auto& c : window.commands) n += c.first == kPlaceholder;
        return n;
    }
};

// Reads the text as shown, rounded to the places in use, whereas field.GetValue gives the number.
// The buffer starts empty, so a read that writes nothing yields "".
std::string FieldText(LEditSliderDouble& slider)
{
    char text[260] = "";
    slider.GetEditText(LEditSlider::kFieldText, text);
    return text;
}

}  // namespace

TEST(EditSlider, TakesThePlaceholdersPlaceAndLaysOut)
{
    VG_REQUIRE_GTK();
    SliderHost host;
    int x, y, w, h;
    // The placeholder has to be measured before Init, which removes it from the window: looking up
    // its id afterwards gives null.
    host.window.GetControlPixels(kPlaceholder, x, y, w, h);
    LEditSliderDouble slider(0, 1, 2, true);
    slider.Init(host.window, kPlaceholder);
    EXPECT_EQ(LMacWindow::GetControlHandle(host.window.hView, kPlaceholder), nullptr);
    int ex, ey, ew, eh;
    host.window._GetControlGeometryPixels(slider.hView, ex, ey, ew, eh);
    EXPECT_EQ(ex, x);
    EXPECT_EQ(ey, y);
    EXPECT_EQ(ew, w);
    // The field is 11.875 character widths wide, rounded to a whole pixel, with gaps of 5 before
    // it, after it and at the right end. At a character width of 8 the field is 95, the slider
    // starts at 105 and is w - 110 wide.
    const int field = int(11.875 * slider.fCharWidthPixels + 0.5);
    int fx, fy, fw, fh;
    slider.GetControlPixels(LEditSlider::kField, fx, fy, fw, fh);
    EXPECT_EQ(fx, 5);
    EXPECT_EQ(fw, field);
    slider.GetControlPixels(LEditSlider::kSlider, fx, fy, fw, fh);
    EXPECT_EQ(fx, field + 10);
    EXPECT_EQ(fw, w - field - 15);
    slider.Destroy();
}

TEST(EditSlider, ValuesFieldAndSliderKeepInStep)
{
    VG_REQUIRE_GTK();
    SliderHost host;
    LEditSliderDouble slider;
    slider.Init(host.window, kPlaceholder);
    // Without places given the field shows whole numbers.
    slider.SetValueDouble(0.6);
    EXPECT_EQ(FieldText(slider), "1");
    slider.SetRangeDouble(0, 1, 0);  // 0 places show 3
    // Cleared here so that the count of 2 below stands for the two SetValueDouble calls alone, one
    // command for each.
    host.window.commands.clear();
    slider.SetValueDouble(0.12345);
    EXPECT_EQ(FieldText(slider), "0.123");
    slider.SetValueDouble(0.25);
    // The slider runs from 0 to 100 over the range, so 0.25 between 0 and 1 stands at 25.
    EXPECT_EQ(slider.TBGetPosition(LEditSlider::kSlider), 25);
    EXPECT_EQ(host.Sent(), 2);
    EXPECT_EQ(slider.field.GetValue(slider), 0.25);
    host.window.commands.clear();
    slider.SetValueDoubleNoNotify(0.5);
    EXPECT_EQ(slider.TBGetPosition(LEditSlider::kSlider), 50);
    EXPECT_EQ(host.Sent(), 0);

    // The user moves the slider.
    GtkWidget* bar = LMacWindow::GetControlHandle(slider.hView, LEditSlider::kSlider);
    // Setting the range's value from outside emits the same change signal as a drag of the knob,
    // so the field must follow and the parent hears of it once.
    gtk_range_set_value(GTK_RANGE(bar), 40);
    EXPECT_DOUBLE_EQ(slider.field.GetValue(slider), 0.4);
    EXPECT_EQ(host.Sent(), 1);
    slider.SetRangeDouble(0.1, 10, 3);
    gtk_range_set_value(GTK_RANGE(bar), 25);
    // A quarter of the way from 0.1 to 10 is 0.1 + 0.25 * 9.9 = 2.575, which three places show in
    // full.
    EXPECT_DOUBLE_EQ(slider.field.GetValue(slider), 2.575);
    EXPECT_EQ(FieldText(slider), "2.575");
    slider.Destroy();
}

TEST(EditSlider, TypedTextThatIsNoNumberShowsTheMessage)
{
    VG_REQUIRE_GTK();
    SliderHost host;
    LEditSliderDouble slider(0, 10, 1, true);
    slider.Init(host.window, kPlaceholder);
    slider.SetValueDouble(2);
    GtkWidget* text = LMacWindow::GetControlHandle(slider.hView, LEditSlider::kFieldText);
    host.Focus(text);
    // The old text is selected and deleted first, so that the typed characters form "1", "12" and
    // "12a" and are not joined to the "2" set above.
    gtk_editable_select_region(GTK_EDITABLE(text), 0, -1);
    host.Key(GDK_KEY_BackSpace);
    host.window.commands.clear();
    host.Type("1");
    // 1 in a range of 0 to 10 is a tenth of the way, position 10. The text is a plain number so
    // far, so no message is up.
    EXPECT_EQ(slider.TBGetPosition(LEditSlider::kSlider), 10);
    EXPECT_EQ(slider.bubbleTip.hTarget, nullptr);
    host.Type("2a");
    // "12a" reads as 12, clamped to 10: the slider follows, and the field says why.
    EXPECT_EQ(slider.TBGetPosition(LEditSlider::kSlider), 100);
    EXPECT_EQ(slider.bubbleTip.hTarget, text);
    ASSERT_NE(slider.bubbleTip.pTooltip, nullptr);
    EXPECT_STREQ(slider.bubbleTip.pTooltip->text(), "You can only type a number here.");
    // Three characters were typed and the parent must hear of at least that many changes. The
    // deletion is not counted, as the list was cleared after it.
    EXPECT_GE(host.Sent(), 3);
    // Leaving the field puts the clamped value back into it, without telling the parent.
    host.window.commands.clear();
    // The focus-lost command is sent by hand, so the result does not depend on when the toolkit
    // reports the loss of focus.
    slider.Command(LEditSlider::kCmdFocusLost, 0);
    EXPECT_EQ(FieldText(slider), "10");
    EXPECT_EQ(host.Sent(), 0);
    slider.BubbleTipHide(slider.bubbleTip);
    host.Unfocus();
    slider.Destroy();
}

TEST(EditSlider, EqualEndsPutTheSliderAtZero)
{
    VG_REQUIRE_GTK();
    SliderHost host;
    // With both ends at 3 the share of the range would be a division by zero. The slider has to
    // stand at 0 instead, also for a value of 5 outside the range 2 to 2 below.
    LEditSliderDouble slider(3, 3, 2, true);
    slider.Init(host.window, kPlaceholder);
    slider.SetValueDouble(3);
    EXPECT_EQ(slider.TBGetPosition(LEditSlider::kSlider), 0);
    slider.SetRangeDouble(2, 2, 2);
    slider.SetValueDouble(5);
    EXPECT_EQ(slider.TBGetPosition(LEditSlider::kSlider), 0);
    slider.Destroy();
}
