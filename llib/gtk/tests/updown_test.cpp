// Up-down inputs: clamping with the range message when editing ends, the value the window
// reads, the commands and their order, arrow keys, Return, read-only and layout.
#include "input_fixture.h"

namespace {

// Drives an up-down through real focus changes, keys and stepper clicks, then compares the field's
// text, the number the window reads, the commands sent and the message shown. The fixture adds a
// second plain input, id 30, as a place for the focus to go, because leaving the field is what
// ends editing and triggers clamping. Tests set the range with UDInit first, then set or type a
// value. Commands pile up in the window, so tests that compare them clear the list just before the
// step they examine.
struct VGUpDownWindow : VGInputWindow {
    static constexpr int kId = 20;
    // The text field answers to the id after the up-down's own, 21 here; text access and the
    // field's commands use this one.
    static constexpr int kField = kId + 1;

    explicit VGUpDownWindow(const LInputFlags& flags = LInputFlags())
    {
        window.AddInputUpDown(kId, flags, 10, 10, 80);
        window.AddInput(30, LInputFlags(), 10, 60, 120);
    }
    GtkWidget* UpDown() { return LMacWindow::GetControlHandle(window.hView, kId); }
    GtkWidget* Field() { return LMacWindow::GetControlHandle(window.hView, kField); }
    // Types into the field from an empty text and leaves it.
    void Enter(const char* text)
    {
        Focus(Field());
        // Selecting everything lets one BackSpace empty the field; otherwise the typed digits
        // would join the old number.
        gtk_editable_select_region(GTK_EDITABLE(Field()), 0, -1);
        Key(GDK_KEY_BackSpace);
        Type(text);
        Focus(30);
    }
};

// Counts the calls the control makes to its notify object. The control is given a plain pointer,
// so the object must be detached before it goes away.
struct VGRecordingNotify : LDecimalInputControlNotify {
    int enters = 0;
    int changes = 0;
    void dinEnter() override { ++enters; }
    void dinChanged() override { ++changes; }
};

}  // namespace

TEST(UpDown, ValueOutsideTheRangeIsClampedWithAMessage)
{
    VG_REQUIRE_GTK();
    VGUpDownWindow w;
    // The arguments are minimum, maximum and step.
    w.window.UDInit(VGUpDownWindow::kId, 1, 1000, 10);
    w.window.UDSetInt(VGUpDownWindow::kId, 50);
    w.Enter("0");
    EXPECT_EQ(w.WaitForTip(), "Please input a number between 1 and 1000");
    // The message points at the text field, not at the surrounding up-down.
    EXPECT_EQ(w.window.bubbleTip.hTarget, w.Field());
    EXPECT_EQ(w.window.UDGetInt(VGUpDownWindow::kId), 1);
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "1");
}

TEST(UpDown, ValueInsideTheRangeShowsNoMessage)
{
    VG_REQUIRE_GTK();
    VGUpDownWindow w;
    w.window.UDInit(VGUpDownWindow::kId, 1, 1000, 10);
    w.Enter("250");
    // Pending work runs first, so a message that appears late would still be noticed.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(w.window.bubbleTip.hTarget, nullptr);
    EXPECT_EQ(w.window.UDGetInt(VGUpDownWindow::kId), 250);
}

// A typed maximum above the arrows' keeps what is typed up to it, with no message; above it
// the number is clamped to it with the message naming it; the arrows still stop at theirs.
TEST(UpDown, TypedMaximumKeepsTypedNumbersAboveTheArrows)
{
    VG_REQUIRE_GTK();
    VGUpDownWindow w;
    w.window.UDInit(VGUpDownWindow::kId, 1, 192, 1);
    // Two upper limits now apply: 192 for the arrows and 1000 for typing.
    LCocoaInputUpDownImplSetTypedMax(w.UpDown(), 1000);
    w.Enter("500");
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(w.window.bubbleTip.hTarget, nullptr);
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "500");
    EXPECT_EQ(w.window.UDGetDoubleUnclamped(VGUpDownWindow::kId), 500);
    EXPECT_EQ(LCocoaInputUpDownImplStepperValue(w.UpDown()), 192) << "the arrows stop at 192";
    // Above both limits the number falls back to 1000, not 192, and the message names the limit
    // for typing.
    w.Enter("1500");
    EXPECT_EQ(w.WaitForTip(), "Please input a number between 1 and 1000");
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "1000");
}

TEST(UpDown, GetIntClampsThenTruncates)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* shown;
        int value;
        double unclamped;
    };
    // Each row holds the text, the clamped whole number and the raw number. With the range 0 to
    // 10, "-3" reads as 0 and "12" as 10, while the raw reading keeps both; text that is no number
    // reads as 0 either way.
    static const Case kCases[] = {
        {"7.9", 7, 7.9}, {"-3", 0, -3}, {"12", 10, 12}, {"10", 10, 10}, {"0", 0, 0}, {"x", 0, 0},
    };
    VGUpDownWindow w;
    w.window.UDInit(VGUpDownWindow::kId, 0, 10, 1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        // Written straight into the field with no focus change, so editing never ends and the
        // limits must be applied by the read itself.
        w.window.SetEditText(VGUpDownWindow::kField, c.shown);
        EXPECT_EQ(w.window.UDGetInt(VGUpDownWindow::kId), c.value);
        EXPECT_DOUBLE_EQ(w.window.UDGetDoubleUnclamped(VGUpDownWindow::kId), c.unclamped);
    }
    // An id that is no up-down reads 0.
    EXPECT_EQ(w.window.UDGetInt(30), 0);
}

TEST(UpDown, ProgramSetsSendTheFieldIdAndClicksTheChangeCommand)
{
    VG_REQUIRE_GTK();
    VGUpDownWindow w;
    w.window.UDInit(VGUpDownWindow::kId, 0, 100, 5);
    w.window.HandleUDChange(VGUpDownWindow::kId, 800);
    w.ClearCommands();
    w.window.UDSetInt(VGUpDownWindow::kId, 40);
    // A value set by the program reports the field's id alone; the registered 800 is absent.
    EXPECT_EQ(w.Ids(), (std::vector<int>{VGUpDownWindow::kField}));
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "40");

    // A click on the stepper moves the focus into the field.
    w.Focus(30);
    w.ClearCommands();
    LCocoaStepperImplClick(LCocoaInputUpDownImplStepper(w.UpDown()), true);
    EXPECT_TRUE(gtk_widget_is_focus(w.Field()));
    // One step up: 40 + 5.
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "45");
    std::vector<int> ids = w.Ids();
    // Must stop the test when it fails, as stepping back two from the end of a shorter list is
    // undefined.
    ASSERT_GE(ids.size(), 2u);
    // Leaving the other input reports first; then the field's id and the change command.
    EXPECT_EQ(std::vector<int>(ids.end() - 2, ids.end()), (std::vector<int>{VGUpDownWindow::kField, 800}));

    w.ClearCommands();
    w.Type("1");
    // A single typed character sends the change command twice and no field id, so a handler for it
    // must cope with repeats.
    EXPECT_EQ(w.Ids(), (std::vector<int>{800, 800}));
}

TEST(UpDown, StepperStaysInsideTheRange)
{
    VG_REQUIRE_GTK();
    VGUpDownWindow w;
    w.window.UDInit(VGUpDownWindow::kId, 0, 12, 5);
    w.window.UDSetInt(VGUpDownWindow::kId, 10);
    GtkWidget* stepper = LCocoaInputUpDownImplStepper(w.UpDown());
    LCocoaStepperImplClick(stepper, true);
    // 10 + 5 would be 15, so the step is cut to the maximum of 12; the next click has nowhere to
    // go and leaves it there.
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "12");
    LCocoaStepperImplClick(stepper, true);
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "12");
}

TEST(UpDown, DownArrowMayLeaveTheRangeUntilEditingEnds)
{
    VG_REQUIRE_GTK();
    VGUpDownWindow w;
    w.window.UDInit(VGUpDownWindow::kId, 1, 1000, 10);
    w.window.UDSetInt(VGUpDownWindow::kId, 1);
    w.Focus(w.Field());
    w.ClearCommands();
    w.Key(GDK_KEY_Down);
    // 1 - 10 gives -9, below the minimum of 1: the arrow keys, unlike the stepper, are not held to
    // the range while editing.
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "-9");
    EXPECT_EQ(w.Ids(), (std::vector<int>{VGUpDownWindow::kField}));
    w.Key(GDK_KEY_Up);
    w.Key(GDK_KEY_Up);
    // Two steps up from -9 pass 1 and reach 11, which shows that the out-of-range number was kept
    // as the starting point.
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "11");
    w.Key(GDK_KEY_Down);
    w.Key(GDK_KEY_Down);
    // The text is back at -9 here, and leaving the field pulls it up to 1.
    w.Focus(30);
    EXPECT_EQ(w.WaitForTip(), "Please input a number between 1 and 1000");
    EXPECT_EQ(w.window.UDGetInt(VGUpDownWindow::kId), 1);
}

TEST(UpDown, ReturnIsTakenOnlyWithANotifyObject)
{
    VG_REQUIRE_GTK();
    for (bool withNotify : {false, true}) {
        SCOPED_TRACE(withNotify ? "notify" : "none");
        VGUpDownWindow w;
        VGRecordingNotify notify;
        // Attached before UDInit, so the counts below cover the set-up as well.
        if (withNotify) LCocoaInputUpDownImplSetNotify(w.UpDown(), &notify);
        w.window.UDInit(VGUpDownWindow::kId, 0, 10, 1);
        w.Focus(w.Field());
        w.ClearCommands();
        w.Key(GDK_KEY_Return);
        EXPECT_EQ(notify.enters, withNotify ? 1 : 0);
        // Return that goes on ends editing: the field reports its id.
        EXPECT_EQ(w.Sent(VGUpDownWindow::kField), !withNotify);
        w.window.UDSetInt(VGUpDownWindow::kId, 3);
        // Setting the range, pressing Return and setting 3 add up to exactly one change.
        EXPECT_EQ(notify.changes, withNotify ? 1 : 0);
        // notify is declared after the window and so is destroyed before it; detaching keeps the
        // control from holding a pointer to a dead object.
        LCocoaInputUpDownImplSetNotify(w.UpDown(), nullptr);
    }
}

TEST(UpDown, ReadOnlyUpDownStaysReadOnlyWhenEnabledAgain)
{
    VG_REQUIRE_GTK();
    LInputFlags flags;
    flags.bReadOnly = true;
    VGUpDownWindow w(flags);
    w.window.UDInit(VGUpDownWindow::kId, 0, 100, 1);
    // Disabling and enabling must touch sensitivity only, or the round trip would make the field
    // editable.
    w.window.UDEnable(VGUpDownWindow::kId, false);
    EXPECT_FALSE(gtk_widget_is_sensitive(w.Field()));
    w.window.UDEnable(VGUpDownWindow::kId, true);
    EXPECT_TRUE(gtk_widget_is_sensitive(w.Field()));
    EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w.Field())));
    w.Focus(w.Field());
    w.Type("5");
    // The field still shows the 0 it had after UDInit; the typed 5 is dropped.
    EXPECT_EQ(w.Text(VGUpDownWindow::kField), "0");
}

TEST(UpDown, FieldAndStepperShareTheFrame)
{
    VG_REQUIRE_GTK();
    {
        VGUpDownWindow w;
        double s = VGTestScale();
        int x, y, wd, h;
        w.window.GetControlPixels(VGUpDownWindow::kId, x, y, wd, h);
        // Control positions are in device pixels, so the units given to the fixture are multiplied
        // by the scale; the GTK allocations below are in unscaled units.
        EXPECT_EQ(x, int(10 * s));
        EXPECT_EQ(wd, int(80 * s));
        // 1.29 times the character height (22 points with the standard height of 17).
        int expected = int(1.29 * w.window.fCharHeightPixels + 0.5);
        EXPECT_EQ(h, expected);
        // GTK reports a width of 1 until the first layout, so anything larger means the sizes are
        // real.
        ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(w.Field()) > 1; }, 5000));
        EXPECT_EQ(gtk_widget_get_allocated_width(w.Field()), 80 - 16);
        // Dividing by the scale turns pixels back into GTK units; the half unit of tolerance
        // absorbs rounding.
        EXPECT_NEAR(gtk_widget_get_allocated_height(w.Field()), expected / s, 0.5);
        GtkAllocation stepper;
        gtk_widget_get_allocation(LCocoaInputUpDownImplStepper(w.UpDown()), &stepper);
        GtkAllocation container;
        gtk_widget_get_allocation(w.UpDown(), &container);
        // The stepper starts at 67 and is 13 wide, so it ends exactly at the right edge of 80. The
        // field's width of 64 leaves 3 units for the rest.
        EXPECT_EQ(stepper.x - container.x, 80 - 13);
        EXPECT_EQ(stepper.width, 13);
    }
    // The block above has closed its window by now, so this run starts without it.
    EXPECT_TRUE(VGRunAtScaleTwo());
}
