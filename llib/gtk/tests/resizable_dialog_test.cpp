// Resizable windows and dialogs: the dragged edge, the minimum size in characters, relayout
// on size changes only, the stored size, and opening an open dialog.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/settings.h"
#include "llib/gtk/resizabledialog.h"
#include "llib/gtk/timers.h"
#include "paintcontrol_fixture.h"
#include "../windowimpl.h"

namespace {

class VGResizableDialog : public LResizableDialog {
public:
    std::function<void(VGResizableDialog&)> script;
    std::vector<std::pair<int, int>> layouts;
    std::vector<bool> notResizingDuringLayout;
    guint safety = 0;

    void LayoutControls(int width, int height) override
    {
        layouts.push_back({width, height});
        notResizingDuringLayout.push_back(bNotResizing);
        MoveControlPixels(kCmdOk, width - 100, height - 30, 90, 24);
    }
    void InitDialog() override { AddOk(0, 0, 80); }
    void EvWindowReady() override
    {
        safety = g_timeout_add_seconds(30, [](gpointer d) -> gboolean {
            VGResizableDialog* dialog = static_cast<VGResizableDialog*>(d);
            dialog->safety = 0;
            if (dialog->IsWindowValid()) dialog->LResizableDialog::Close(LFourCharCode("safe"));
            return G_SOURCE_REMOVE;
        }, this);
        if (script) script(*this);
    }
    ~VGResizableDialog() override
    {
        if (safety) g_source_remove(safety);
    }
};

LCocoaRect VGRect(double x, double y, double w, double h)
{
    LCocoaRect r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

}  // namespace

TEST(ResizableEdge, FromTheFrames)
{
    // Frames with the origin at the bottom left, y upwards.
    const LCocoaRect p = VGRect(100, 100, 400, 300);
    struct Case {
        const char* name;
        LCocoaRect n;
        int edge;
    };
    const Case cases[] = {
        {"top: only the height grows", VGRect(100, 100, 400, 350), kLResizeEdgeTop},
        {"bottom: the origin moves down", VGRect(100, 50, 400, 350), kLResizeEdgeBottom},
        {"right: only the width grows", VGRect(100, 100, 450, 300), kLResizeEdgeRight},
        {"left: the origin moves left", VGRect(50, 100, 450, 300), kLResizeEdgeLeft},
        {"bottom right: left edge fixed, origin y moves", VGRect(100, 50, 450, 350), kLResizeEdgeBottomRight},
        {"bottom left: both origin values move", VGRect(50, 50, 450, 350), kLResizeEdgeBottomLeft},
        {"top left: x moves, the top moves", VGRect(50, 100, 450, 350), kLResizeEdgeTopLeft},
        {"top right: right and top move", VGRect(100, 100, 450, 350), kLResizeEdgeTopRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LResizableEdgeCode(p, c.n), c.edge);
    }
}

TEST(ResizableDialog, MinimumSizeInCharacters)
{
    VG_REQUIRE_GTK();
    {
        VGResizableDialog dialog;
        int minW = 0, minH = 0, handlerW = 0, handlerH = 0, clientW = 0, clientH = 0;
        double s = 1;
        float cwPoints = 0, chPoints = 0;
        dialog.script = [&](VGResizableDialog& d) {
            s = d.GetBackingScaleFactor();
            cwPoints = d.fCharWidthPoints;
            chPoints = d.fCharHeightPoints;
            d.GetWindowMinSizePixels(minW, minH);
            d.GetMinSizePixels(handlerW, handlerH);
            // Asking for less than the minimum ends at the minimum: awaited is the resize itself,
            // as the first size already meets the minimum.
            int firstW = 0, firstH = 0;
            d.GetClientSize(firstW, firstH);
            d.SizeDialogPixels(10, 10);
            // The window manager's answer, however late it comes, and then nothing more it answers.
            VGTestWaitFor([&] {
                d.GetClientSize(clientW, clientH);
                return (clientW != firstW || clientH != firstH) && clientW >= minW && clientH >= minH && clientW < 5000;
            });
            VGTestWindowManagerRoundTrip();
            d.GetClientSize(clientW, clientH);
            d.SendCommand(kCmdOk);
        };
        // No stored size: each run (and the one at scale 2) opens at the size asked for.
        EXPECT_TRUE(dialog.Open(nullptr, "", 50, 25, 40, 20, 0, 0));
        // Whole points per character: at scale 2 the pixels are twice the points.
        EXPECT_EQ(minW, int(s * cwPoints * 40 + 0.5));
        EXPECT_EQ(minH, int(s * chPoints * 20 + 0.5));
        EXPECT_EQ(handlerW, minW);
        EXPECT_EQ(handlerH, minH);
        EXPECT_GE(clientW, minW);
        EXPECT_GE(clientH, minH);
        EXPECT_EQ(clientW, minW);
        EXPECT_EQ(clientH, minH);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ResizableDialog, LaysOutOnlyWhenThePixelSizeChanges)
{
    VG_REQUIRE_GTK();
    VGResizableDialog dialog;
    std::vector<std::pair<int, int>> before, afterGrow, afterSame;
    int w = 0, h = 0;
    dialog.script = [&](VGResizableDialog& d) {
        VGTestWaitFor([&] { return !d.layouts.empty(); }, 3000);
        VGTestWindowManagerRoundTrip();
        before = d.layouts;
        d.GetClientSize(w, h);
        d.SizeDialogPixels(w + 60, h + 40);
        // The window manager's answer, however late it comes, and then nothing more it answers.
        VGTestWaitFor([&] { return !d.layouts.empty() && d.layouts.back() == std::make_pair(w + 60, h + 40); });
        VGTestWindowManagerRoundTrip();
        afterGrow = d.layouts;
        // The same size again: nothing to lay out.
        d.SizeDialogPixels(w + 60, h + 40);
        VGTestWindowManagerRoundTrip();
        afterSame = d.layouts;
        d.SendCommand(kCmdOk);
    };
    EXPECT_TRUE(dialog.Open(nullptr, "", 50, 25, 10, 5, 0, 0));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), std::make_pair(w, h));
    ASSERT_FALSE(afterGrow.empty());
    EXPECT_EQ(afterGrow.back(), std::make_pair(w + 60, h + 40));
    EXPECT_EQ(afterSame.size(), afterGrow.size());
    // Progress dialogs stay away while the controls are laid out.
    for (bool notResizing : dialog.notResizingDuringLayout) EXPECT_FALSE(notResizing);
    EXPECT_TRUE(dialog.bNotResizing);
}

TEST(ResizableDialog, StoresItsSizeAndOpensOnlyOnce)
{
    VG_REQUIRE_GTK();
    const char* name = "VGTestResizableStore";
    // A size stored by an earlier run is not this run's.
    (void)LUserSettingDeleteItem(name, "Width");
    (void)LUserSettingDeleteItem(name, "Height");
    int w = 0, h = 0;
    bool secondOpen = true;
    {
        VGResizableDialog dialog;
        dialog.script = [&](VGResizableDialog& d) {
            // The window manager's answers to the opening first, then to the resize, however
            // late they come; then nothing more it answers.
            VGTestWaitFor([&] { return !d.layouts.empty(); });
            VGTestWindowManagerRoundTrip();
            d.GetClientSize(w, h);
            d.SizeDialogPixels(w + 30, h + 20);
            VGTestWaitFor([&] { return !d.layouts.empty() && d.layouts.back() == std::make_pair(w + 30, h + 20); });
            VGTestWindowManagerRoundTrip();
            d.GetClientSize(w, h);
            secondOpen = d.Open(nullptr, name, 50, 25, 10, 5, 0, 0);
            d.SendCommand(kCmdCancel);
        };
        EXPECT_FALSE(dialog.Open(nullptr, name, 50, 25, 10, 5, 0, 0));
    }
    EXPECT_FALSE(secondOpen);
    EXPECT_EQ(LUserSettingGet<int>(name, "Width", -1), w);
    EXPECT_EQ(LUserSettingGet<int>(name, "Height", -1), h);
    // Opened again, the dialog comes back at the stored size.
    int w2 = 0, h2 = 0;
    VGResizableDialog again;
    again.script = [&](VGResizableDialog& d) {
        VGTestWaitFor([&] { return !d.layouts.empty(); });
        VGTestWindowManagerRoundTrip();
        d.GetClientSize(w2, h2);
        d.SendCommand(kCmdCancel);
    };
    EXPECT_FALSE(again.Open(nullptr, name, 50, 25, 10, 5, 0, 0));
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, h);
}

TEST(ResizableDialog, CloseWithoutCodeCancels)
{
    VG_REQUIRE_GTK();
    VGResizableDialog dialog;
    dialog.script = [](VGResizableDialog& d) { d.LResizableDialog::Close(); };
    EXPECT_FALSE(dialog.Open(nullptr, "VGTestResizableClose", 30, 10, 10, 5, 0, 0));
}

namespace {

constexpr int kResizeMessage = 4242;

// A dialog that hears the resize message and widens the rectangle once when armed.
class VGMessageDialog : public VGResizableDialog, public LInterWinMessageHandler {
public:
    std::vector<int> edges;
    std::vector<RECT> rects;
    bool armed = false;
    int widenBy = 40;

    void InitDialog() override
    {
        VGResizableDialog::InitDialog();
        HandleInterWinMessage(*this, kResizeMessage);
        HandleResizingWithMessage(*this, kResizeMessage);
    }
    void EvInterWinMessage(int id, long edge, long rect) override
    {
        if (id != kResizeMessage) return;
        edges.push_back(int(edge));
        rects.push_back(*reinterpret_cast<RECT*>(rect));
        if (!armed) return;
        armed = false;
        reinterpret_cast<RECT*>(rect)->right += widenBy;
    }
};

}  // namespace

TEST(ResizableDialog, ResizeMessageMayWidenTheWindow)
{
    VG_REQUIRE_GTK();
    VGMessageDialog dialog;
    int w = 0, h = 0, finalW = 0, finalH = 0;
    size_t edgesBefore = 0;
    dialog.script = [&](VGResizableDialog& base) {
        VGMessageDialog& d = static_cast<VGMessageDialog&>(base);
        VGTestWaitFor([&] { return !d.layouts.empty(); }, 3000);
        // The window manager's own answers to the dialog's opening come first: a late one
        // would be taken for the first resize below.
        VGTestWindowManagerRoundTrip();
        d.GetClientSize(w, h);
        edgesBefore = d.edges.size();
        d.armed = true;
        d.SizeDialogPixels(w + 30, h);
        // Each step waits for the window manager's answer, however late: to the resize, whose
        // message widens the window, then to the widening, which the window has once its
        // content is laid out at that width (the client size is the size asked for at once);
        // then nothing more it answers.
        VGTestWaitFor([&] { return d.edges.size() > edgesBefore; });
        VGTestWaitFor([&] {
            return std::lround(gtk_widget_get_allocated_width(d.hView) * d.GetBackingScaleFactor()) ==
                   w + 30 + d.widenBy;
        });
        VGTestWindowManagerRoundTrip();
        d.GetClientSize(finalW, finalH);
        d.SendCommand(kCmdOk);
    };
    EXPECT_TRUE(dialog.Open(nullptr, "", 50, 25, 10, 5, 0, 0));
    ASSERT_GT(dialog.edges.size(), edgesBefore);
    EXPECT_EQ(dialog.edges[edgesBefore], kLResizeEdgeRight);
    // The widening moved the right edge again.
    EXPECT_EQ(dialog.edges.back(), kLResizeEdgeRight);
    EXPECT_EQ(finalW, w + 30 + dialog.widenBy);
    EXPECT_EQ(finalH, h);
    // The layout saw the widened size.
    ASSERT_FALSE(dialog.layouts.empty());
    EXPECT_EQ(dialog.layouts.back(), std::make_pair(finalW, finalH));
}

namespace {

GdkAtom VGFrameExtentsAtom()
{
    return gdk_atom_intern_static_string("_NET_FRAME_EXTENTS");
}

void VGSetFrameExtents(GdkWindow* window, const long extents[4])
{
    gdk_property_change(window, VGFrameExtentsAtom(), gdk_atom_intern_static_string("CARDINAL"), 32,
                        GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(extents), 4);
}

enum class VGResizeDisturbance {
    None,
    // The window manager's answer to the old size comes after it has made the new one.
    LateAnswer,
    // The window manager's borders change between the sizes.
    BordersChange,
};

}  // namespace

TEST(ResizableDialog, EdgeOfAResizeByTheWindowManager)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* name;
        int widen;
        int heighten;
        VGResizeDisturbance disturbance;
        int edge;
    };
    // The window manager keeps the top-left corner: the content grows to the right and down.
    const Case cases[] = {
        {"right", 30, 0, VGResizeDisturbance::None, kLResizeEdgeRight},
        {"bottom", 0, 30, VGResizeDisturbance::None, kLResizeEdgeBottom},
        {"bottom right", 30, 30, VGResizeDisturbance::None, kLResizeEdgeBottomRight},
        {"right, the old size answered late", 30, 0, VGResizeDisturbance::LateAnswer, kLResizeEdgeRight},
        {"right, new borders", 30, 0, VGResizeDisturbance::BordersChange, kLResizeEdgeRight},
        {"bottom, new borders", 0, 30, VGResizeDisturbance::BordersChange, kLResizeEdgeBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VGMessageDialog dialog;
        size_t edgesBefore = 0;
        bool resized = false, disturbed = true, framed = false;
        long extents[4] = {};
        int frameWidth = 0, frameHeight = 0;
        dialog.script = [&](VGResizableDialog& base) {
            VGMessageDialog& d = static_cast<VGMessageDialog&>(base);
            VGTestWaitFor([&] { return !d.layouts.empty(); });
            VGTestWindowManagerRoundTrip();
            GdkWindow* native = gtk_widget_get_window(d.pNativeWindow);
            const int width = gdk_window_get_width(native) + c.widen;
            const int height = gdk_window_get_height(native) + c.heighten;
            edgesBefore = d.edges.size();
            if (c.disturbance == VGResizeDisturbance::BordersChange) {
                // No border at the left and the bottom from now on, as when a frame loses its
                // grips: nothing else changes, and no configure event tells of it.
                disturbed = VGFrameExtents(native, extents);
                extents[0] = extents[3] = 0;
                if (disturbed) VGSetFrameExtents(native, extents);
            }
            if (c.disturbance == VGResizeDisturbance::LateAnswer) VGTestSendConfigureAnswer(d.pNativeWindow);
            // The window manager's own change of size, as at the end of a drag of the frame.
            gdk_window_resize(native, width, height);
            gdk_display_flush(gdk_window_get_display(native));
            if (c.disturbance == VGResizeDisturbance::LateAnswer) {
                // Not one event handled until the window manager has made the new size.
                (void)VGTestWaitServerSizeUnhandled(native, width, height);
            }
            resized = VGTestWaitFor([&] {
                return d.edges.size() > edgesBefore && gdk_window_get_width(native) == width &&
                       gdk_window_get_height(native) == height;
            });
            VGTestWindowManagerRoundTrip();
            // The frame in pixels, borders included.
            framed = VGFrameExtents(native, extents);
            const int scale = gdk_window_get_scale_factor(native);
            frameWidth = width * scale + int(extents[0] + extents[1]);
            frameHeight = height * scale + int(extents[2] + extents[3]);
            d.SendCommand(kCmdOk);
        };
        EXPECT_TRUE(dialog.Open(nullptr, "", 50, 25, 10, 5, 0, 0));
        if (!disturbed) {
            SUCCEED() << "the window manager publishes no borders";
            continue;
        }
        EXPECT_TRUE(resized);
        ASSERT_GT(dialog.edges.size(), edgesBefore);
        EXPECT_EQ(dialog.edges[edgesBefore], c.edge);
        // One size change, one message, with the new frame.
        EXPECT_EQ(dialog.edges.size(), edgesBefore + 1);
        const RECT& rect = dialog.rects[edgesBefore];
        if (framed) {
            EXPECT_EQ(rect.right - rect.left, frameWidth);
            EXPECT_EQ(rect.bottom - rect.top, frameHeight);
        }
    }
}
