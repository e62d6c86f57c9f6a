// A drag and a pan as a user makes them in the started main window: a box of a large flowchart
// dragged 660 pixels in about a second at 100 %, and the view panned with the middle button at
// 10 %, the pointer moved through the X server 60 times a second by a thread of its own (so that
// a busy main loop does not slow the hand). Each motion's latency is the time from its sending
// to the end of the first frame that shows it; the counters give p50 and p99 over every motion,
// and the time from the last motion to the frame that shows it.
// Run in a display of the size a user has, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/diagrams/bench_diagrams --benchmark_filter=UserDrag
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "benchmainwindow.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"

namespace {

constexpr int kMotions = 60;
constexpr int kStep = 11;                    // pixels a motion
constexpr long kPeriodNs = 1000000000L / 60;  // 60 motions a second

double Now()
{
    return double(g_get_monotonic_time()) * 1e-6;
}

// The pointer's path, sent by a thread over its own connection: a press, the motions at their
// times, a release.
struct Hand {
    int button = 1;
    int x0 = 0, y0 = 0;
    double sent[kMotions + 1] = {};
    std::atomic<int> count{0};  // motions sent
    std::atomic<bool> released{false};

    void Run()
    {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return;
        XTestFakeMotionEvent(d, -1, x0, y0, CurrentTime);
        XSync(d, False);
        timespec next;
        clock_gettime(CLOCK_MONOTONIC, &next);
        auto wait = [&] {
            next.tv_nsec += kPeriodNs;
            if (next.tv_nsec >= 1000000000L) {
                next.tv_nsec -= 1000000000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        };
        wait();
        XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime);
        XFlush(d);
        for (int i = 1; i <= kMotions; ++i) {
            wait();
            // Counted before it is sent: the view can take it in before this thread runs again.
            sent[i] = Now();
            count.store(i, std::memory_order_release);
            XTestFakeMotionEvent(d, -1, x0 + i * kStep, y0, CurrentTime);
            XFlush(d);
        }
        wait();
        XTestFakeButtonEvent(d, unsigned(button), False, CurrentTime);
        XSync(d, False);
        released.store(true, std::memory_order_release);
        XCloseDisplay(d);
    }
};

// What one gesture measured.
struct Gesture {
    std::vector<double> latencies;  // seconds, one per motion shown
    double settle = -1;             // from the last motion to the frame showing it
};

// Frames watched while the hand moves: a motion counts as taken in when the view receives it
// (or a later one: the toolkit folds motions that come within one frame), which moves the
// model at once; it counts as shown at the end of the first frame after that.
struct Watch {
    Hand* hand = nullptr;
    int scale = 1;
    int taken = 0;  // motions the view has received
    int shown = 0;  // motions counted shown
    Gesture result;

    // Sees every event before the toolkit hands it on.
    static void Event(GdkEvent* event, gpointer data)
    {
        auto* w = static_cast<Watch*>(data);
        if (event->type == GDK_MOTION_NOTIFY) {
            const int index = int(std::lround((event->motion.x_root * w->scale - w->hand->x0) / kStep));
            w->taken = std::max(w->taken, std::min(index, w->hand->count.load(std::memory_order_acquire)));
        }
        gtk_main_do_event(event);
    }
    static void AfterPaint(GdkFrameClock*, gpointer data)
    {
        auto* w = static_cast<Watch*>(data);
        const double now = Now();
        for (; w->shown < w->taken; ++w->shown) w->result.latencies.push_back(now - w->hand->sent[w->shown + 1]);
        if (w->shown == kMotions && w->result.settle < 0) w->result.settle = now - w->hand->sent[kMotions];
    }
};

// Sends the hand's gesture and runs the main loop until its last motion is shown; progress
// answers how many pixels along the path the model is, to check that the gesture took effect.
Gesture Perform(GtkWidget* paint, Hand& hand, const std::function<double()>& progress, benchmark::State& state)
{
    Watch watch;
    watch.hand = &hand;
    watch.scale = gtk_widget_get_scale_factor(paint);
    GdkFrameClock* clock = gtk_widget_get_frame_clock(paint);
    const gulong paintId = g_signal_connect(clock, "after-paint", G_CALLBACK(Watch::AfterPaint), &watch);
    gdk_event_handler_set(Watch::Event, &watch, nullptr);
    std::thread thread([&] { hand.Run(); });
    const double limit = Now() + 10;
    while (Now() < limit && (watch.shown < kMotions || !hand.released.load(std::memory_order_acquire)))
        g_main_context_iteration(nullptr, TRUE);
    thread.join();
    Pump();
    gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(gtk_main_do_event), nullptr, nullptr);
    g_signal_handler_disconnect(clock, paintId);
    const double along = progress();
    if (std::fabs(along - kMotions * kStep) > 2 * kStep) state.SkipWithError("the gesture did not follow the pointer");
    return watch.result;
}

double Quantile(std::vector<double> v, double q)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

void Report(benchmark::State& state, const std::vector<Gesture>& gestures)
{
    std::vector<double> all;
    std::vector<double> settles;
    int missing = 0;
    for (const Gesture& g : gestures) {
        all.insert(all.end(), g.latencies.begin(), g.latencies.end());
        missing += kMotions - int(g.latencies.size());
        settles.push_back(g.settle);
    }
    state.counters["p50_ms"] = Quantile(all, 0.5) * 1e3;
    state.counters["p99_ms"] = Quantile(all, 0.99) * 1e3;
    state.counters["max_ms"] = Quantile(all, 1) * 1e3;
    state.counters["settle_p50_ms"] = Quantile(settles, 0.5) * 1e3;
    state.counters["never_shown"] = missing;
}

// The main window at the screen's top left over most of the screen, the flowchart open in it at
// the zoom.
struct DragSetup {
    DragSetup(int boxes, int zoomPercent) : file(boxes, true)
    {
        if (!VGBenchToolkitReady() || !file.ok) return;
        started = std::make_unique<StartedMainWindow>();
        if (!started->ok) return;
        window = started->window;
        gtk_window_move(GTK_WINDOW(window->pNativeWindow), 0, 0);
        gtk_window_resize(GTK_WINDOW(window->pNativeWindow), 1900, 1040);
        if (!window->LoadDocument(file.path.c_str()) || !window->currentDocumentWindow) return;
        view = window->currentDocumentWindow->editor.view;
        paint = view ? view->GetPaintView() : nullptr;
        // Until the window manager has placed the window and the view is shown at its size.
        for (const double limit = Now() + 10; !ok && Now() < limit;) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
            ok = paint && gtk_widget_get_mapped(paint) && gtk_widget_get_allocated_width(paint) > 1000;
        }
        window->CmZoom(zoomPercent);
        Pump();
    }
    // False, the benchmark skipped, when the window or the diagram did not come up.
    bool Ready(benchmark::State& state) const
    {
        if (!ok) state.SkipWithError("the diagram did not open in the main window of a display");
        return ok;
    }
    // The screen pixel of a view pixel.
    void ScreenPoint(float vx, float vy, int& sx, int& sy) const
    {
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(paint), &ox, &oy);
        GtkAllocation a;
        gtk_widget_get_allocation(paint, &a);
        const int scale = gtk_widget_get_scale_factor(paint);
        // The paint view may share its window with others: its allocation places it.
        const bool ownWindow = gtk_widget_get_has_window(paint);
        sx = (ox + (ownWindow ? 0 : a.x)) * scale + int(vx);
        sy = (oy + (ownWindow ? 0 : a.y)) * scale + int(vy);
    }
    FlowchartFile file;
    std::unique_ptr<StartedMainWindow> started;
    MainDialog* window = nullptr;
    KDDocumentView* view = nullptr;
    GtkWidget* paint = nullptr;
    bool ok = false;
};

// A box near the view's left edge and middle height, dragged to the right.
void BM_UserDragOfABox(benchmark::State& state)
{
    DragSetup setup(int(state.range(0)), 100);
    if (!setup.Ready(state)) return;
    const int viewHeight = gtk_widget_get_allocated_height(setup.paint) * gtk_widget_get_scale_factor(setup.paint);
    std::vector<Gesture> gestures;
    for (auto _ : state) {
        KDEditor& editor = setup.window->currentDocumentWindow->editor;
        // The box whose centre lies nearest to (150, middle) of the view.
        KDSymbol* box = nullptr;
        float best = 1e30f;
        const Mat2<float> m = setup.view->GetViewTransform();
        for (KDObject* o = editor.document->pFirstChild; o; o = o->pNextSibling) {
            if (o->GetObjectType() != kKDObjectTypeSymbol) continue;
            const Vec2<float> p = m.Transform(static_cast<KDSymbol*>(o)->vPosition);
            const float d = std::fabs(p.x - 150) + std::fabs(p.y - float(viewHeight) / 2);
            if (d < best) {
                best = d;
                box = static_cast<KDSymbol*>(o);
            }
        }
        if (!box) {
            state.SkipWithError("no box in view");
            break;
        }
        const Vec2<float> start = box->vPosition;
        const Vec2<float> at = m.Transform(start);
        const float pixelsPerUnit = m.Transform(start + Vec2<float>(1, 0)).x - at.x;
        Hand hand;
        setup.ScreenPoint(at.x, at.y, hand.x0, hand.y0);
        gestures.push_back(Perform(
            setup.paint, hand, [&] { return double((box->vPosition.x - start.x) * pixelsPerUnit); }, state));
        state.PauseTiming();
        // Back where it was, and nothing selected, for the next round.
        editor.Undo();
        Pump();
        state.ResumeTiming();
    }
    Report(state, gestures);
}
// Argument: boxes, each joined to the next by an orthogonal connector.
BENCHMARK(BM_UserDragOfABox)->Arg(18)->Arg(4600)->Iterations(3)->Unit(benchmark::kMillisecond);

// The view panned with the middle button at the zoom (percent), 660 pixels to the right.
void UserPan(benchmark::State& state, int zoomPercent)
{
    DragSetup setup(int(state.range(0)), zoomPercent);
    if (!setup.Ready(state)) return;
    const int scale = gtk_widget_get_scale_factor(setup.paint);
    const int w = gtk_widget_get_allocated_width(setup.paint) * scale;
    const int h = gtk_widget_get_allocated_height(setup.paint) * scale;
    std::vector<Gesture> gestures;
    for (auto _ : state) {
        const float pan0 = setup.view->panX, zoom = setup.view->zoom;
        Hand hand;
        hand.button = 2;
        setup.ScreenPoint(float(w) / 2 - 330, float(h) / 2, hand.x0, hand.y0);
        gestures.push_back(
            Perform(setup.paint, hand, [&] { return double((setup.view->panX - pan0) * zoom); }, state));
    }
    Report(state, gestures);
}

void BM_UserPanAtTenPercent(benchmark::State& state)
{
    UserPan(state, 10);
}
BENCHMARK(BM_UserPanAtTenPercent)->Arg(18)->Arg(4600)->Iterations(3)->Unit(benchmark::kMillisecond);

// Above 30 % each pan step redraws the document window around the view too.
void BM_UserPanAtZoom(benchmark::State& state)
{
    UserPan(state, int(state.range(1)));
}
// Arguments: boxes, zoom in percent.
BENCHMARK(BM_UserPanAtZoom)->Args({4600, 100})->Args({4600, 800})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
