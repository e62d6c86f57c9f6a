// The colour box: its picture (colour, grey corner, black mark, frame) and the commands it
// sends around the colour picker.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "../../../llib/gtk/tests/golden.h"
#include "../../../llib/gtk/tests/gtktest.h"
#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "dialogs/colorcontrols.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintcontrolview.h"

namespace {

// A shown window holding the box as control 100, 32 x 17 points.
struct BoxWindow {
    VGTestWindow window;
    // In order, the commands for "changed", "before" and "after": a confirmed pick sends 2000,
    // 2003, 2001.
    KDColorBoxControl box{2003, 2000, 2001};

    BoxWindow()
    {
        window.Open(false);
        window.bControlsReady = true;
        (void)LMacWindowAddPaintControl(window, 100, 0, 0, 32, 17, LPaintControlFlags());
        window.ShowWindow(true);
    }
    ~BoxWindow()
    {
        gKDColorBoxPicker = nullptr;
        window.DestroyCommon();
    }
    bool Ready()
    {
        GtkWidget* view = LMacWindow::GetControlHandle(window.hView, 100);
        if (!VGTestWaitFor([view] {
                GdkWindow* w = gtk_widget_get_window(view);
                // GTK reports a width of 1 until the widget has been laid out, so a larger one
                // shows that the size is real.
                return w && gdk_window_is_viewable(w) && gtk_widget_get_allocated_width(view) > 1;
            }))
            return false;
        box.Init(window, 100);
        return box.GetWidth() > 0;
    }
};

struct Pixel {
    int r, g, b;
};

Pixel At(const LImageBuffer& image, int x, int y)
{
    // Rows are stepped by rowBytes, which may exceed four bytes per pixel times the width.
    const uint8_t* p = image.GetData() + uint64_t(y) * image.rowBytes + 4 * uint64_t(x);
    // The bytes lie in the order blue, green, red, alpha, so red is the third.
    return {p[2], p[1], p[0]};
}

}  // namespace

TEST(ColorBox, PaintsTheColourTheCornerTheMarkAndTheFrame)
{
    VG_REQUIRE_GTK();
    BoxWindow f;
    ASSERT_TRUE(f.Ready());
    // Channels have 16 bits; the picture keeps the high byte, so 0x2000 is expected as 0x20.
    f.box.SetColor(LGuiColor(0x2000, 0x8000, 0xC000));
    const int w = f.box.GetWidth(), h = f.box.GetHeight();
    LImageBuffer picture(LImageFormat(B8G8R8A8, w, h, false), true);
    (void)picture.Clear(LPixelColour(0xFFFFFFFFu));
    {
        // The inner block ends the painter before the pixels are read.
        LImageBufferPainterDirect painter(picture);
        f.box.Paint(painter.context);
    }
    // The corner starts at two thirds, in whole numbers: a 32 x 17 box gives cx 20 and cy 10, and
    // the mark is sampled at (25, 13).
    const int cx = (w / 3) * 2, cy = (h / 3) * 2;
    const struct {
        const char* what;
        int x, y;
        Pixel expected;
    } cases[] = {
        {"colour", 3, 3, {0x20, 0x80, 0xC0}},
        {"colour left of the corner", cx - 3, h - 3, {0x20, 0x80, 0xC0}},
        {"grey corner", w - 2, h - 2, {192, 192, 192}},
        {"grey beside the mark", cx + 1, h - 3, {192, 192, 192}},
        {"black mark", (cx + w - 1) / 2, cy + 3, {0, 0, 0}},
        {"frame, top left", 0, 0, {0, 0, 0}},
        {"frame, bottom right", w - 1, h - 1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pixel p = At(picture, c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 8);
        EXPECT_NEAR(p.g, c.expected.g, 8);
        EXPECT_NEAR(p.b, c.expected.b, 8);
    }
    EXPECT_TRUE(VGGoldenMatches(picture, VGTestScale() == 2 ? "stylepages/colorbox-2x" : "stylepages/colorbox", 8, 6));
    VGRunAtScaleTwo();
}

TEST(ColorBox, BeforeChangedAndAfterInOrderAfterAlsoOnCancel)
{
    VG_REQUIRE_GTK();
    BoxWindow f;
    ASSERT_TRUE(f.Ready());
    const struct {
        bool confirm;
        std::vector<int> commands;
        int red;  // the box's red afterwards, high byte
    } cases[] = {{false, {2000, 2001}, 0x10}, {true, {2000, 2003, 2001}, 0xA0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm ? "confirmed" : "cancelled");
        f.box.SetColor(LGuiColor(0x1000, 0x1000, 0x1000));
        // Drops the commands of the round before, so each case is compared with its own only.
        f.window.commands.clear();
        static bool confirm = false;
        static std::vector<int>* seen = nullptr;
        confirm = c.confirm;
        seen = new std::vector<int>;
        gKDColorBoxPicker = [](LWindow& owner, LGuiColor& colour) {
            // The picker opens over the box's window, after the "before" command.
            for (auto& command : static_cast<VGTestWindow&>(owner).commands) seen->push_back(command.first);
            if (confirm) colour = LGuiColor(0xA000, 0xB000, 0xC000);
            return confirm;
        };
        f.box.EvLButtonDown(3, 3);
        std::vector<int> commands;
        for (auto& command : f.window.commands) commands.push_back(command.first);
        EXPECT_EQ(commands, c.commands);
        // Only "before" had been sent when the picker opened, so "changed" and "after" must come
        // later.
        EXPECT_EQ(*seen, std::vector<int>{2000});
        // A cancelled pick leaves the red at 0x10; a confirmed one brings 0xA000, whose high byte
        // is 0xA0.
        EXPECT_EQ(f.box.GetColor().red >> 8, c.red);
        delete seen;
        seen = nullptr;
    }
}
