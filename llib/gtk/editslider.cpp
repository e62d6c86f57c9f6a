// The edit slider: an up-down field and a slider in an embedded window.
#include "llib/gui/editslider.h"

#include "llib/gen/stringparse.h"
#include "llib/gtk/input.h"
#include "llib/gtk/trackbar.h"
#include "llib/gtk/window.h"

// Keeps an up-down number field and a slider running from 0 to 100 in step inside an embedded
// window. A change of either arrives as a command, is copied to the other and is then announced to
// the parent under this control's id. While the code itself writes to a part, bUpdating is raised
// so that the commands this causes are not taken for user input. The range may be set before the
// parts exist; InitDialog passes it on when it builds them.
static const char* const kLEditSliderNumberOnly = "You can only type a number here.";

// Raises the flag for a scope and puts back what it was.
namespace {
class LEditSliderUpdating {
public:
    // Keeping the old value lets these guards nest: an inner one puts back true, and only the
    // outermost lowers the flag.
    explicit LEditSliderUpdating(bool& flag) : flag(flag), saved(flag) { flag = true; }
    ~LEditSliderUpdating() { flag = saved; }
    LEditSliderUpdating(const LEditSliderUpdating&) = delete;
    LEditSliderUpdating& operator=(const LEditSliderUpdating&) = delete;

private:
    bool& flag;
    bool saved;
};

int LEditSliderRound(double x)
{
    return int(x + 0.5);
}
}  // namespace

// --- LEditSlider ---

void LEditSlider::Init(LWindow& parent, int id)
{
    commandId = id;
    // The control must not turn dark inside a parent that is light.
    if (!parent.IsDarkThemeEnabled() && IsDarkThemeEnabled()) bDarkThemeAllowed = false;
    GtkWidget* placeholder = LMacWindow::GetControlHandle(parent.hView, id);
    if (!placeholder) {
        LEmbeddedWindow::Init(parent);
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    // Read before the placeholder is taken out, since afterwards its id no longer leads to it.
    parent.GetControlPixels(id, x, y, w, h);
    if (GtkWidget* container = gtk_widget_get_parent(placeholder))
        gtk_container_remove(GTK_CONTAINER(container), placeholder);
    LEmbeddedWindow::Init(parent);
    if (w != 0) MovePixels(x, y, w, h);
}

void LEditSlider::CmHelp()
{
    SendParentCommand(kCmdHelp);
}

void LEditSlider::LayoutControls(int, int, int w, int h)
{
    const int fieldWidth = LEditSliderRound(11.875 * fCharWidthPixels);
    MoveControlPixels(kField, 5, 0, fieldWidth, LEditSliderRound(1.29 * fCharHeightPixels));
    // With characters 8 pixels wide the field takes 95. In a width of 300 the slider starts at 105
    // and gets 190, which ends it 5 before the right edge.
    MoveControlPixels(kSlider, fieldWidth + 10, 0, w - fieldWidth - 15, h);
}

// --- LEditSliderDouble ---

int LEditSliderDouble::SliderPosition(double value) const
{
    // Equal ends would divide by zero: the slider then rests at its left end.
    if (!(maximum - minimum != 0)) return 0;
    // In a range of 20 to 60 the value 35 lies at 0.375, which gives 37.5 and is cut to 37.
    return int((value - minimum) / (maximum - minimum) * 100);
}

void LEditSliderDouble::InitDialog()
{
    LInputFlags flags;
    AddInputUpDown(kField, flags);
    field.Init(*this, kField);
    if (field.hField) {
        field.SetMinValue(minimum);
        field.SetMaxValue(maximum);
        // A step is one 32nd of the range: 0 to 64 moves by 2.
        field.SetStep((maximum - minimum) * 0.03125);
        if (bPlacesGiven)
            field.SetDecimalFormat(*this, decimalPlaces == 0 ? 3 : decimalPlaces);
        else
            field.SetNoDecimalPlaces(*this);
        field.HandleChange(*this, kCmdTextChanged);
    }
    if (GtkWidget* text = GetControlHandle(hView, kFieldText))
        LCocoaViewCategory::setCommandId(text, kCmdFocusLost, keyCmdTextFocusLost);
    AddHTrackBar(kSlider);
    TBInit(kSlider, 0, 100);
    HandleHTBChange(kSlider, kCmdSliderMoved);
}

void LEditSliderDouble::_SetRangeDouble(double min, double max)
{
    minimum = min;
    maximum = max;
    if (!field.hField) return;
    field.SetMinValue(min);
    field.SetMaxValue(max);
    field.SetStep((max - min) * 0.03125);
}

void LEditSliderDouble::SetRangeDouble(double min, double max, unsigned char places)
{
    _SetRangeDouble(min, max);
    bPlacesGiven = true;
    if (field.hField) field.SetDecimalFormat(*this, places == 0 ? 3 : places);
}

void LEditSliderDouble::SetValueDoubleNoNotify(double value)
{
    LEditSliderUpdating updating(bUpdating);
    if (field.hField) field.SetValue(*this, value);
    TBSetPosition(kSlider, SliderPosition(value));
}

void LEditSliderDouble::SetValueDouble(double value)
{
    SetValueDoubleNoNotify(value);
    SendParentCommand(commandId);
}

void LEditSliderDouble::UpdateFromTrackbar()
{
    const int p = TBGetPosition(kSlider);
    if (field.hField) {
        LEditSliderUpdating updating(bUpdating);
        // The position is a percentage: 37 in a range of 20 to 60 gives 40 * 37 / 100 + 20 = 34.8.
        field.SetValue(*this, (maximum - minimum) * p / 100 + minimum);
    }
    SendParentCommand(commandId);
}

void LEditSliderDouble::UpdateFromUpDown()
{
    const double v = field.GetValue(*this);
    char text[260] = "";
    GetEditText(kFieldText, text);
    // Wrong text only brings up the tip; the slider and the parent are still updated from the
    // value that GetValue made of it.
    if (!LParseIsDecimalNumber(text)) BubbleTipShow(bubbleTip, kFieldText, kLEditSliderNumberOnly, 0, "");
    {
        LEditSliderUpdating updating(bUpdating);
        TBSetPosition(kSlider, SliderPosition(v));
    }
    SendParentCommand(commandId);
}

void LEditSliderDouble::EvEditFocusLost()
{
    LEditSliderUpdating updating(bUpdating);
    // Writing the value back replaces bad or out-of-range text with the number it was read as.
    if (field.hField) field.SetValue(*this, field.GetValue(*this));
}

void LEditSliderDouble::Command(int id, int detail)
{
    // Commands that arrive while bUpdating is raised go to the base class and start no update.
    if (!bUpdating) {
        switch (id) {
        case kCmdSliderMoved: UpdateFromTrackbar(); return;
        case kCmdTextChanged: UpdateFromUpDown(); return;
        case kCmdFocusLost: EvEditFocusLost(); return;
        default: break;
        }
    }
    LMacWindow::Command(id, detail);
}
