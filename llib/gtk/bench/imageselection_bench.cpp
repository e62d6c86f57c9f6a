// The image selection list and the clipart index: measuring and painting 500 thumbnails with
// two-line captions at scale 2 against the same grid without captions, and parsing a 10,000-line
// index against only splitting it into lines.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>
#include <string>

#include "benchwindow.h"
#include "llib/gtk/clipartdlg.h"
#include "llib/gtk/imageselection.h"

namespace {

const int kList = 100;

// Measures and paints the whole grid once per iteration, scrolled through page by page.
void RunGrid(benchmark::State& state, const char* caption)
{
    if (!VGBenchStartAtScale(state, 2)) return;
    {
        // The inner block ends the window's life before the scale is reset below.
        VGBenchWindow window;
        window.CreateCocoaWindow(800, 600, kLWindowStyleTitled, false, nullptr);
        window.bControlsReady = true;
        window.AddImageSelectionList(kList, LImageSelectionListFlags());
        window.MoveControlPixels(kList, 0, 0, 800, 600);
        window.ISLInit(kList);
        window.ShowWindow(true);
        LImageSelectionList* list = LImageSelectionList::FromControl(window, kList);
        list->SetImageWidth(96);
        list->SetImageHeight(96);
        window.ISLSetIconSpacing(kList, 180, 0);
        for (int i = 0; i < 500; ++i) window.ISLAdd(kList, caption, -1, unsigned(i), -1);
        // Events left from showing the window and adding the items are handled here, outside the
        // timing.
        VGBenchPump();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
        cairo_t* cr = cairo_create(surface);
        for (auto _ : state) {
            // The update is inside the loop so that measuring is timed too, and it comes before
            // the content height is read.
            list->Update();
            // Rounds up to whole pages of 600 pixels: a height of 1500 gives 3 pages at offsets 0,
            // 600 and 1200. An exact multiple gets one page more, so 1200 also gives 3, and a
            // height below 600 still gives 1.
            const int pages = list->GetContentSizeVerticalPixels() / 600 + 1;
            for (int page = 0; page < pages; ++page) {
                list->SetScrollOffsetY(page * 600);
                // The context is filled by hand to paint into the image surface instead of the
                // screen. Pages are all drawn onto the same surface, one over the other.
                LPaintContext ctx;
                ctx.cg = cr;
                ctx.view = list->hScrollView;
                ctx.paintWidth = 800;
                ctx.paintHeight = 600;
                list->Paint(ctx);
            }
            benchmark::DoNotOptimize(list->GetSelectionCount());
        }
        // The drawing context goes before its surface, and the list is destroyed while its window
        // still exists.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        window.ISLDestroy(kList);
        window.Close();
    }
    VGBenchResetScale();
}

std::string IndexText()
{
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        // A category line comes before each 100 pictures, so the text has 10,100 lines. At i = 100
        // it adds "Category 100/index" and then "Picture number 100,1100,extra".
        if (i % 100 == 0) text += "Category " + std::to_string(i) + "/index\n";
        text += "Picture number " + std::to_string(i) + "," + std::to_string(1000 + i) + ",extra\n";
    }
    return text;
}

}  // namespace

static void BM_ImageSelectionTwoLineCaptions(benchmark::State& state)
{
    RunGrid(state, "A caption that wraps onto two lines");
}
BENCHMARK(BM_ImageSelectionTwoLineCaptions)->Unit(benchmark::kMillisecond);

static void BM_ImageSelectionNoCaptions(benchmark::State& state)
{
    RunGrid(state, "");
}
BENCHMARK(BM_ImageSelectionNoCaptions)->Unit(benchmark::kMillisecond);

static void BM_ClipartIndexParse(benchmark::State& state)
{
    // The text is built once, outside the loop, so only the parsing is timed.
    const std::string text = IndexText();
    for (auto _ : state) {
        // The callback captures nothing and reaches this counter through the void pointer passed
        // as the last argument.
        size_t entries = 0;
        (void)LClipartParseIndex(
            text.data(), text.size(),
            [](const LClipartIndexEntry&, void* count) {
                ++*static_cast<size_t*>(count);
                return true;
            },
            &entries);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ClipartIndexParse)->Unit(benchmark::kMicrosecond);

// The lower bound for the parser: it finds the line ends in the same text but looks at nothing
// inside a line.
static void BM_ClipartIndexLinesOnly(benchmark::State& state)
{
    const std::string text = IndexText();
    for (auto _ : state) {
        size_t lines = 0, start = 0;
        while (start < text.size()) {
            const void* newline = memchr(text.data() + start, '\n', text.size() - start);
            // Without a further newline the line runs to the end of the text; start then becomes
            // size + 1 and the loop ends.
            const size_t end = newline ? size_t(static_cast<const char*>(newline) - text.data()) : text.size();
            // Adds 1 for a line with content and 0 for an empty one, where end equals start.
            lines += end > start;
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ClipartIndexLinesOnly)->Unit(benchmark::kMicrosecond);
