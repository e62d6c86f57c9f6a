// The eyedropper's costs: a capture of the whole root window with one pixel read, against
// ImageMagick's `import -window root` of the same screen in the same run (meant for a
// 3840 x 2160 display: xvfb-run -s "-screen 0 3840x2160x24"); and the frames per second of a
// scripted drag across the colour dialog's box at the default size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../colorpickerdlgimpl.h"
#include "../../gen/tests/toolrun.h"
#include "benchwindow.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gtk/screencapture.h"

namespace {

void RootSize(benchmark::State& state)
{
    GdkWindow* root = gdk_get_default_root_window();
    state.counters["root_w"] = double(gdk_window_get_width(root));
    state.counters["root_h"] = double(gdk_window_get_height(root));
}

}  // namespace

static void BM_CaptureRootAndReadPixel(benchmark::State& state)
{
    if (!VGBenchStartAtScale(state, 1)) return;
    if (!LScreenCaptureAvailable()) {
        state.SkipWithError("no X11 display");
        return;
    }
    uint32_t sum = 0;
    for (auto _ : state) {
        LImageBuffer image;
        LGetScreenCaptureAllMonitors(image);
        LImageConstIterator it(image, image.widthPixels / 2, image.heightPixels / 2, 1, 1, LImageScanOrder0);
        sum += it.Read().value;
    }
    benchmark::DoNotOptimize(sum);
    RootSize(state);
}
BENCHMARK(BM_CaptureRootAndReadPixel)->Unit(benchmark::kMillisecond);

// The same screen through ImageMagick, written as raw pixels to a scratch file.
static void BM_ImportWindowRoot(benchmark::State& state)
{
    if (!VGBenchStartAtScale(state, 1)) return;
    char path[] = "/tmp/vg-bench-import-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no scratch file");
        return;
    }
    close(fd);
    const std::string target = std::string("rgb:") + path;
    for (auto _ : state) {
        if (VGRunTool({"import", "-window", "root", "-depth", "8", target}) != 0) {
            state.SkipWithError("import failed");
            break;
        }
    }
    unlink(path);
    RootSize(state);
}
BENCHMARK(BM_ImportWindowRoot)->Unit(benchmark::kMillisecond);

// One motion of a left-button drag across the box's square per iteration, each followed by a
// paint of the whole dialog (box, sliders, swatches, fields) as the frame it causes.
static void BM_ColorBoxDragFrames(benchmark::State& state)
{
    if (!VGBenchStartAtScale(state, 1)) return;
    {
        LColorPickerDialogAdvanced dialog(LGuiColorRef(200 << 8, 100 << 8, 50 << 8));
        dialog.CreateCocoaWindow(524, 629, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        (void)dialog.RunFloating(nullptr, LCocoaDialogCenterScreen, true);
        for (int i = 0; i < 200; ++i) VGBenchPump();
        GtkWidget* view = LMacWindow::GetControlHandle(dialog.LCocoaWindow::hView, LColorPickerDialogAdvanced::kIdBox);
        GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
        if (!window) {
            state.SkipWithError("the box is not shown");
            dialog.DestroyCommon();
            return;
        }
        const int S = dialog.pControls->colorBox.boxSize;
        guint32 time = 1000;
        auto send = [&](GdkEventType type, double x, double y) {
            GdkEvent* event = gdk_event_new(type);
            event->any.window = GDK_WINDOW(g_object_ref(window));
            event->any.send_event = TRUE;
            if (GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default()))
                gdk_event_set_device(event, gdk_seat_get_pointer(seat));
            if (type == GDK_MOTION_NOTIFY) {
                event->motion.x = x, event->motion.y = y, event->motion.time = time += 16;
                event->motion.state = GDK_BUTTON1_MASK;
            } else {
                event->button.x = x, event->button.y = y, event->button.time = time += 16;
                event->button.button = 1;
                event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
            }
            gtk_main_do_event(event);
            gdk_event_free(event);
        };
        GtkWidget* content = dialog.LCocoaWindow::hView;
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 524, 629);
        const double left = 2 * 8 + 2, top = 10;
        send(GDK_BUTTON_PRESS, left, top);
        int step = 0;
        for (auto _ : state) {
            const double t = (step++ % 100) / 100.0;
            send(GDK_MOTION_NOTIFY, left + t * (S - 4), top + t * (S - 4));
            VGBenchPump();
            cairo_t* cr = cairo_create(frame);
            gtk_widget_draw(content, cr);
            cairo_destroy(cr);
        }
        send(GDK_BUTTON_RELEASE, left, top);
        cairo_surface_destroy(frame);
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        dialog.DestroyCommon();
        VGBenchPump();
    }
}
BENCHMARK(BM_ColorBoxDragFrames)->Unit(benchmark::kMillisecond);
