// A paint control with an input-method client of its own: the view's key presses and releases
// compose there while it has an input-method control in focus, and are plain keys otherwise.
#include <string>
#include <vector>

#include "keys_testing.h"
#include "llib/gtk/keyhandler.h"
#include "paintcontrol_fixture.h"

namespace {

class ComposerOfTheControl : public LKeyHandler {
public:
    bool IMEControlHasFocus() override { return focus; }
    void EvIMEChanged(const LKeyIMEEventData& d) override
    {
        log.push_back("ime " + std::to_string(d.nKind) + " '" + d.text + "'" + (d.bFinal ? " final" : ""));
    }

    bool focus = true;
    std::vector<std::string> log;
};

class ComposingControl : public LPaintControl {
public:
    void Paint(LPaintContext&) override {}
    LKeyHandler* GetIMEKeyHandler() override { return &composer; }
    bool EvKeyDown(LKey) override { return false; }
    bool EvChar(const char* text) override
    {
        typed += text;
        return true;
    }

    ComposerOfTheControl composer;
    std::string typed;
};

void Send(GtkWidget* view, GdkEventType type, unsigned int evdev, unsigned int state)
{
    VGTestKeyEvent event(type, evdev, state, view);
    (void)gtk_widget_event(view, event.raw());
}

void Tap(GtkWidget* view, unsigned int evdev, unsigned int state = 0)
{
    Send(view, GDK_KEY_PRESS, evdev, state);
    Send(view, GDK_KEY_RELEASE, evdev, state);
}

}  // namespace

TEST(PaintControlIME, OwnClientComposesTheControlsKeys)
{
    VG_REQUIRE_GTK();
    if (VGTestKeyTranslate(kEvdevA, 0) != 'a') GTEST_SKIP() << "the display does not start with a US layout";
    VGPaintWindow w;
    ASSERT_TRUE(w.WaitMapped());
    ComposingControl control;
    control.Init(w.window, 100);
    GtkWidget* view = w.PaintView();
    GtkIMContext* simple = gtk_im_context_simple_new();
    control.composer.SetIMContext(simple);
    g_object_unref(simple);

    // Ctrl+Shift+U, 4, 1, space: the code point entry of the simple input method, modifiers
    // released in between as a typist does.
    Send(view, GDK_KEY_PRESS, kEvdevCtrlL, 0);
    Send(view, GDK_KEY_PRESS, kEvdevShiftL, GDK_CONTROL_MASK);
    Tap(view, kEvdevU, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    Send(view, GDK_KEY_RELEASE, kEvdevShiftL, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    Send(view, GDK_KEY_RELEASE, kEvdevCtrlL, GDK_CONTROL_MASK);
    EXPECT_TRUE(control.composer.HasMarkedText());
    Tap(view, kEvdev4);
    Tap(view, kEvdev1);
    Tap(view, kEvdevSpace);
    EXPECT_FALSE(control.composer.HasMarkedText());
    ASSERT_FALSE(control.composer.log.empty());
    EXPECT_EQ(control.composer.log.front(), "ime 0 ''");
    bool committed = false;
    for (const std::string& entry : control.composer.log) committed = committed || entry == "ime 2 'A' final";
    EXPECT_TRUE(committed);
    EXPECT_EQ(control.typed, "") << "composing keys are no keys of the control";

    // Without the focus the keys are the control's again.
    control.composer.focus = false;
    control.composer.log.clear();
    Tap(view, kEvdevA);
    EXPECT_EQ(control.typed, "a");
    EXPECT_TRUE(control.composer.log.empty());
    control.DestroyPaintControl();
}
