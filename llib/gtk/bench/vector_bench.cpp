// A 5,000-element vector image rendered to a 4096 by 4096 raster, to a PDF page and to SVG text;
// the generated 10 MB SVG document to a PNG file, in process and as a process of its own; 2,000
// small icons loaded and rasterised at 256 by 256; these last two beside rsvg-convert and, where
// its headers are installed, librsvg in process on the same files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../graphics/bench/svgbenchdocument.h"
#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/codec_png.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/vectorrender.h"

#ifdef VG_BENCH_LIBRSVG
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

namespace {

// Rects, circles, paths and polylines in turn over a 1000 by 1000 unit picture.
void Build(LVectorImage& image)
{
    image.width = image.height = 1000;
    image.viewBox[2] = image.viewBox[3] = 1000;
    image.millimetresPerUnitX = image.millimetresPerUnitY = 25.4f / 96;
    image.bitDepth = 32;
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % unsigned(range));
    };
    for (int i = 0; i < 5000; ++i) {
        LVectorImageShape* shape = nullptr;
        switch (i % 4) {
        case 0: {
            LVectorImageRect* r = new LVectorImageRect();
            r->x.value = next(950);
            r->y.value = next(950);
            r->width.value = 10 + next(40);
            r->height.value = 10 + next(40);
            r->rx.value = float(i % 3);
            shape = r;
            break;
        }
        case 1: {
            LVectorImageCircle* c = new LVectorImageCircle();
            c->cx.value = next(1000);
            c->cy.value = next(1000);
            c->r.value = 5 + next(20);
            shape = c;
            break;
        }
        case 2: {
            LVectorImagePath* p = new LVectorImagePath();
            const float x = next(900), y = next(900);
            const float values[3][6] = {{x, y}, {x + 30, y + next(50), x + 60, y - 20, x + 90, y + 10}, {}};
            const LVectorImagePathCommandType types[3] = {LVectorImagePathCommandMoveTo, LVectorImagePathCommandCubic,
                                                          LVectorImagePathCommandClose};
            const int counts[3] = {2, 6, 0};
            for (int k = 0; k < 3; ++k) {
                LVectorImagePathCommand* c = new LVectorImagePathCommand();
                c->type = types[k];
                if (counts[k]) {
                    c->parameters.SetArrayCapacity(uint64_t(counts[k]));
                    c->parameters.size = uint64_t(counts[k]);
                    for (int j = 0; j < counts[k]; ++j) c->parameters[uint64_t(j)] = values[k][j];
                }
                p->Append(c);
            }
            shape = p;
            break;
        }
        default: {
            LList<LPointListableTemplate<float> > pts;
            LPointListableTemplate<float>** tail = &pts.head;
            for (int k = 0; k < 6; ++k) {
                *tail = new LPointListableTemplate<float>(next(1000), next(1000));
                tail = &(*tail)->next;
            }
            shape = new LVectorImagePolyline(pts);
            break;
        }
        }
        shape->stroke.width = 1 + float(i % 3);
        shape->stroke.brush.colour = LGuiColorAlpha(uint16_t((i * 37 % 256) << 8), 0x4000, 0x8000);
        if (i % 8 == 1) {
            shape->fill.brush.type = kLBrushInfoLinear;
            shape->fill.brush.geometry[2] = 1000;
            shape->fill.brush.stopCount = 2;
            shape->fill.brush.stopOffsets[1] = 1;
            shape->fill.brush.stopColours[1] = LGuiColorAlpha(0xFF00, 0, 0);
        } else {
            shape->fill.brush.type = kLBrushInfoSolid;
            shape->fill.brush.colour = LGuiColorAlpha(0, uint16_t((i * 53 % 256) << 8), 0xC000, 180);
        }
        image.Append(shape);
    }
}

const LVectorImage& Picture()
{
    static LVectorImage* image = [] {
        LVectorImage* i = new LVectorImage();
        Build(*i);
        return i;
    }();
    return *image;
}

void BM_RenderToImage4096(benchmark::State& state)
{
    LProcessInterfaceVoid job;
    LVectorImageImageBufferSaveData data;
    data.width = 4096;
    data.height = 4096;
    for (auto _ : state) {
        LImageBuffer out;
        benchmark::DoNotOptimize(LVectorImageSaveImageBuffer(job, out, Picture(), data));
    }
}
BENCHMARK(BM_RenderToImage4096)->Unit(benchmark::kMillisecond);

void BM_RenderToPdf(benchmark::State& state)
{
    char folder[] = "/tmp/vg_vecbench_XXXXXX";
    const std::string path = std::string(mkdtemp(folder) ? folder : "/tmp") + "/bench.pdf";
    LProcessInterfaceVoid job;
    LVectorImageImageBufferSaveData data;
    data.width = 595;
    data.height = 595;
    data.dpi = 72;
    for (auto _ : state) {
        LPDFWriter writer(path.c_str(), kLPaperSizeA4, 0, 72);
        writer.BeginPage();
        benchmark::DoNotOptimize(LVectorImageSaveSurfaceRender(job, writer, Picture(), data));
        writer.EndPage();
        benchmark::DoNotOptimize(writer.Close());
    }
    unlink(path.c_str());
}
BENCHMARK(BM_RenderToPdf)->Unit(benchmark::kMillisecond);

void BM_WriteSvg(benchmark::State& state)
{
    LProcessInterfaceVoid job;
    for (auto _ : state) {
        LStringLongTemplate<char> out;
        benchmark::DoNotOptimize(LVectorImageSaveSVG(job, out, Picture()));
        benchmark::DoNotOptimize(out.GetLength());
    }
}
BENCHMARK(BM_WriteSvg)->Unit(benchmark::kMillisecond);

// --- The generated 10 MB SVG document to a PNG file ---

#ifdef VG_BENCH_LIBRSVG
// The file drawn by librsvg on a fresh picture, size by size pixels (0: the document's own size,
// as rsvg-convert takes it); null when it fails.
cairo_surface_t* LibrsvgRender(const std::string& path, int size)
{
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), nullptr);
    if (!handle) return nullptr;
    double w = size, h = size;
    if (size <= 0 && !rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) w = h = 0;
    cairo_surface_t* surface = nullptr;
    if (w >= 1 && h >= 1) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport = {0, 0, w, h};
        if (!rsvg_handle_render_document(handle, cr, &viewport, nullptr)) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        cairo_destroy(cr);
    }
    g_object_unref(handle);
    return surface;
}
#endif

// What rsvg-convert does with the file: loads it, rasterises it at its own size (1,000 by 1,000
// pixels) and writes a PNG file.
bool ConvertToPng(const std::string& in, const std::string& out)
{
    LProcessInterfaceVoid job;
    LVectorImage image;
    if (LVectorImageFileLoad(job, in.c_str(), image) != LProcessResultSuccess) return false;
    LImageBuffer raster;
    if (LVectorImageSaveImageBuffer(job, raster, image, LVectorImageImageBufferSaveData()) != LProcessResultSuccess)
        return false;
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    LOutputStreamFile stream;
    stream.Attach(fd);
    LProcessPNGSave<LOutputStreamFile> save;
    save.source = &raster;
    save.stream = &stream;
    return Process(job, save) == LProcessResultSuccess && stream.Close();
}

void BM_SVGToPngInProcess(benchmark::State& state)
{
    const std::string& path = svgbench::DocumentFile();
    const std::string out = path + ".ours.png";
    for (auto _ : state)
        if (!ConvertToPng(path, out)) {
            state.SkipWithError("conversion failed");
            break;
        }
    unlink(out.c_str());
}
BENCHMARK(BM_SVGToPngInProcess)->Unit(benchmark::kMillisecond);

// The same as a process of its own, start to exit: this program run for the row above alone,
// once, on the file already written.
void BM_SVGToPngWholeProcess(benchmark::State& state)
{
    const std::string& path = svgbench::DocumentFile();
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("no path to this program");
        return;
    }
    self[n] = 0;
    setenv(svgbench::kDocumentVariable, path.c_str(), 1);
    svgbench::TimeChild(state, {self, "--benchmark_filter=^BM_SVGToPngInProcess$", "--benchmark_min_time=1e-9"});
    unsetenv(svgbench::kDocumentVariable);
}
BENCHMARK(BM_SVGToPngWholeProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// rsvg-convert on the same file, for comparison.
void BM_RsvgConvertSVGToPng(benchmark::State& state)
{
    const std::string& path = svgbench::DocumentFile();
    const std::string out = path + ".rsvg.png";
    svgbench::TimeChild(state, {"rsvg-convert", "-o", out, path});
    unlink(out.c_str());
}
BENCHMARK(BM_RsvgConvertSVGToPng)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VG_BENCH_LIBRSVG
// librsvg in process on the same file: what rsvg-convert does without starting.
void BM_LibrsvgSVGToPng(benchmark::State& state)
{
    const std::string& path = svgbench::DocumentFile();
    const std::string out = path + ".librsvg.png";
    for (auto _ : state) {
        cairo_surface_t* surface = LibrsvgRender(path, 0);
        if (!surface || cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
            if (surface) cairo_surface_destroy(surface);
            state.SkipWithError("librsvg failed");
            break;
        }
        cairo_surface_destroy(surface);
    }
    unlink(out.c_str());
}
BENCHMARK(BM_LibrsvgSVGToPng)->Unit(benchmark::kMillisecond);
#endif

// --- Small icons ---

// Icon i of a set of 16-unit pictures: a rounded frame (subpaths that start with an arc right
// after their move), and one of four glyphs.
std::string Icon(int i)
{
    char colour[8];
    snprintf(colour, sizeof colour, "#%02x%02x%02x", (i * 37) % 200, (i * 91) % 200, (i * 53) % 200);
    const float r = 1 + float(i % 3) * 0.5f, w = 16 - 2 * r;
    char frame[400];
    snprintf(frame, sizeof frame,
             "M%g 0a%g %g 0 0 0-%g %gv%ga%g %g 0 0 0 %g %gh%ga%g %g 0 0 0 %g-%gV%ga%g %g 0 0 0-%g-%gz"
             "M%g 1h%ga%g %g 0 0 1 %g %gv%ga%g %g 0 0 1-%g %gH%ga%g %g 0 0 1-%g-%gV%ga%g %g 0 0 1 %g-%gz",
             r, r, r, r, r, w, r, r, r, r, w, r, r, r, r, r, r, r, r, r, r + 0.5f, w - 1, r - 0.5f, r - 0.5f,
             r - 0.5f, r - 0.5f, w - 1, r - 0.5f, r - 0.5f, r - 0.5f, r - 0.5f, r + 0.5f, r - 0.5f, r - 0.5f,
             r - 0.5f, r - 0.5f, r + 0.5f, r - 0.5f, r - 0.5f, r - 0.5f, r - 0.5f);
    static const char* const kGlyphs[] = {
        "<path d='M9 3.5V12.5H7.4V5.6l-1.9 1.2V5.1l2.1-1.6z'/>",
        "<path d='M5 4l3 3 3-3 1 1-3 3 3 3-1 1-3-3-3 3-1-1 3-3-3-3z'/>",
        "<path fill-rule='evenodd' d='M8 3a5 5 0 100 10A5 5 0 008 3zm0 2a3 3 0 110 6 3 3 0 010-6z'/>",
        "<path fill='none' stroke-width='1.2' stroke-linecap='round' d='M4 9a4 4 0 0 1 8 0M6 9a2 2 0 0 0 4 0'/>",
    };
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                       "<g fill='") +
           colour + "' stroke='" + colour + "' stroke-width='0'><path stroke='none' d='" + frame + "'/>" +
           kGlyphs[i % 4] + "</g></svg>";
}

constexpr int kIconCount = 2000;

// The icon files, written once into a folder of their own and removed at exit.
const std::vector<std::string>& IconFiles()
{
    struct Folder {
        std::string path;
        std::vector<std::string> files;
        ~Folder()
        {
            for (const std::string& f : files) unlink(f.c_str());
            if (!path.empty()) rmdir(path.c_str());
        }
    };
    static Folder folder;
    if (folder.files.empty()) {
        char pattern[] = "/tmp/vg_icons_XXXXXX";
        folder.path = mkdtemp(pattern) ? pattern : "/tmp";
        for (int i = 0; i < kIconCount; ++i) {
            const std::string file = folder.path + "/icon" + std::to_string(i) + ".svg";
            std::ofstream(file) << Icon(i);
            folder.files.push_back(file);
        }
    }
    return folder.files;
}

// Minor page faults of this process so far.
long MinorFaults()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// With the counter faults: the pages the process took fresh per icon.
void BM_RasteriseSmallIcons256(benchmark::State& state)
{
    const std::vector<std::string>& files = IconFiles();
    LVectorImageImageBufferSaveData data;
    data.width = data.height = 256;
    const long faultsBefore = MinorFaults();
    for (auto _ : state) {
        for (const std::string& file : files) {
            LProcessInterfaceVoid job;
            LVectorImage image;
            if (LVectorImageFileLoad(job, file.c_str(), image) != LProcessResultSuccess) {
                state.SkipWithError("load failed");
                return;
            }
            LImageBuffer out;
            benchmark::DoNotOptimize(LVectorImageSaveImageBuffer(job, out, image, data));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kIconCount);
    state.counters["faults"] = double(MinorFaults() - faultsBefore) / double(state.iterations() * kIconCount);
}
BENCHMARK(BM_RasteriseSmallIcons256)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VG_BENCH_LIBRSVG
// librsvg in process on the same icons, each on a picture of its own.
void BM_LibrsvgSmallIcons256(benchmark::State& state)
{
    const std::vector<std::string>& files = IconFiles();
    for (auto _ : state) {
        for (const std::string& file : files) {
            cairo_surface_t* surface = LibrsvgRender(file, 256);
            if (!surface) {
                state.SkipWithError("librsvg failed");
                return;
            }
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
            cairo_surface_destroy(surface);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kIconCount);
}
BENCHMARK(BM_LibrsvgSmallIcons256)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// Runs the program once per icon; the time is that of the runs from spawn to exit, and the
// counter cpu the children's processor time (seconds per pass over the icons).
void RunPerIcon(benchmark::State& state, const std::vector<std::string>& extra, bool withFile)
{
    const std::vector<std::string>& files = IconFiles();
    const std::string out = files.front() + ".png";
    double cpu = 0;
    for (auto _ : state) {
        double wall = 0;
        for (const std::string& file : files) {
            std::vector<std::string> args = {"rsvg-convert"};
            args.insert(args.end(), extra.begin(), extra.end());
            if (withFile) {
                args.push_back("-o");
                args.push_back(out);
                args.push_back(file);
            }
            const svgbench::ChildRun run = svgbench::RunChild(args);
            if (run.status != 0) {
                state.SkipWithError(run.status < 0 ? "rsvg-convert is not installed" : "rsvg-convert failed");
                return;
            }
            wall += run.wall;
            cpu += run.cpu;
        }
        state.SetIterationTime(wall);
    }
    unlink(out.c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * kIconCount);
    state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// rsvg-convert rendering every icon to a 256 by 256 PNG file, one process per icon.
void BM_RsvgConvertSmallIcons256(benchmark::State& state)
{
    RunPerIcon(state, {"-w", "256", "-h", "256"}, true);
}
BENCHMARK(BM_RsvgConvertSmallIcons256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What of that is only starting the program: the same number of runs that print the version.
void BM_RsvgConvertStartOnly(benchmark::State& state)
{
    RunPerIcon(state, {"--version"}, false);
}
BENCHMARK(BM_RsvgConvertStartOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
