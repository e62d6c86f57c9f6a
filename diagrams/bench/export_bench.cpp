// Export of a generated diagram of 1,000 shapes, 500 connectors and 20 photos: raster drawing
// and encoding apart (PNG, JPEG, TIFF at 72, 300 and 600 dpi, with the image's bytes and the
// process's peak memory), PDF pages per second over 20 x 20 tiles with a photo across many of
// them (the count of image objects in the file shows that it is embedded once), SVG, and
// rsvg-convert rendering our SVG to PNG at the same size, in the same run. Then loading a file
// of 1,000 or 10,000 labelled boxes and exporting it as PNG and as SVG, beside Dia (installed
// by scripts/bench-setup.sh) exporting the same boxes from its own file, one process a run. Last,
// the whole program's start-up with a one-box diagram beside Dia's, up to its window on screen.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "../../llib/gen/tests/toolrun.h"
#include "benchexport.h"
#include "brush.h"
#include "connector.h"
#include "dialogs/exportimagedialog.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "llib/gui/richtextarea.h"
#include "symbol.h"
#include "imagesymbol.h"
#include "llib/graphics/imagecontainer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"
#include "stroke.h"
#include "symbollib.h"
#include "ui_export.h"
// Last: its macros would meet names of ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The generated diagram: a grid of 40 x 25 rectangles 6 mm apart in 300 x 200 mm, a connector
// from every other shape to its right-hand neighbour, 20 photos of 400 x 300 pixels, and one
// photo across the whole diagram.
struct ExportScene {
    ExportScene() : window(nullptr)
    {
        KDSymbolLibrary::Init();
        KDDocumentManager& document = *window.editor.document;
        for (int i = 0; i < 1000; ++i) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(0, i % 5)->CreateSymbol();
            s->SetHalfSize(Vec2<float>(2.5f, 2));
            s->vPosition = Vec2<float>(5 + 7.4f * float(i % 40), 5 + 7.8f * float(i / 40));
            delete s->pFillBrush;
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(uint16_t((i * 37 % 256) << 8), 0x8000, 0xC000));
            KDObject* o = s;
            document.Append(&o, 1, nullptr);
        }
        for (int i = 0; i < 500; ++i) {
            const int from = 2 * i;
            const Vec2<float> a(7.5f + 7.4f * float(from % 40), 5 + 7.8f * float(from / 40));
            KDConnector* k = new KDConnector;
            k->nConnectorType = kKDConnectorStraight;
            k->pStroke = new KDStroke;
            k->pStroke->fWidth = 0.3f;
            k->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
            k->arPoints.SetSize(2);
            k->arPoints[0] = a;
            k->arPoints[1] = Vec2<float>(a.x + 2.4f, a.y);
            KDObject* o = k;
            document.Append(&o, 1, nullptr);
        }
        for (int i = 0; i < 21; ++i) {
            KDImageResource* photo = document.CreateImageResource();
            photo->AllocateNewBuffer(LImageFormat(B8G8R8A8, 400, 300, false));
            uint8_t* p = photo->GetData();
            for (uint64_t n = 0; p && n < uint64_t(photo->rowBytes) * 300; ++n) p[n] = uint8_t((n * 7 + i * 13) & 0xFF);
            for (uint64_t n = 3; p && n < uint64_t(photo->rowBytes) * 300; n += 4) p[n] = 0xFF;
            snprintf(photo->szId, sizeof photo->szId, "photo%d", i);
            KDImageSymbol* image = new KDImageSymbol;
            image->imgInstance.pResource = photo;
            image->imgInstance.bHeld = true;
            ++photo->nUseCount;
            if (i < 20) {
                image->SetHalfSize(Vec2<float>(8, 6));
                image->vPosition = Vec2<float>(20 + 14 * float(i), 215);
            }
            else {
                image->SetHalfSize(Vec2<float>(150, 110));
                image->vPosition = Vec2<float>(150, 110);
            }
            KDObject* o = image;
            document.Append(&o, 1, nullptr);
        }
        window.editor.UpdateDocument();
        host.window = &window;
        char pattern[] = "/tmp/vg-export-bench-XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
    }
    ~ExportScene()
    {
        if (!folder.empty()) VGRunTool({"rm", "-rf", folder});
    }
    std::string Path(const char* name) const { return folder + "/" + name; }

    KDDocumentWindow window;
    VGBenchExportHost host;
    std::string folder;
};

ExportScene& Scene()
{
    static ExportScene* scene = new ExportScene;
    return *scene;
}

double PeakMegabytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return double(in.tellg());
}

const char* const kFormats[] = {".png", ".jpg", ".tif"};

// The picture of the whole diagram at dpi, drawn as the image export draws it.
void DrawAt(LImageBuffer& image, int dpi)
{
    KDEditor& editor = Scene().window.editor;
    const LBoundingBox2T<float> b = editor.view->GetSceneBounds();
    const float k = float(dpi * 0.0393700787);
    const int w = int(std::ceil((b.right - b.left) * k)) + 2, h = int(std::ceil((b.bottom - b.top) * k)) + 2;
    image.AllocateNewBuffer(LImageFormat(B8G8R8A8, w, h, false));
    (void)image.Clear(LPixelColour(0xFFFFFFFFu));
    LImageBufferPainter surface(image);
    KDSurfacePainter painter(surface.GetPaintContext());
    editor.view->Draw(editor.view->GetRootNode(), painter, LBoundingBox2T<float>(0, 0, float(w), float(h)),
                      Mat2<float>(k, 0, 0, k, -k * b.left, -k * b.top), nullptr);
    surface.Flush();
}

void BM_RasterDraw(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    LImageBuffer image;
    for (auto _ : state) DrawAt(image, dpi);
    state.counters["pixels"] = double(image.GetWidthPixels()) * image.GetHeightPixels();
    state.counters["imageMB"] = double(image.rowBytes) * image.GetHeightPixels() / 1048576.0;
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_RasterDraw)->Arg(72)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_RasterEncode(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    const char* extension = kFormats[state.range(1)];
    LImageBuffer image;
    DrawAt(image, dpi);
    const std::string path = Scene().Path("encode") + extension;
    LImageEncodeSettings settings;
    for (auto _ : state) {
        LProcessInterfaceVoid job;
        LImageContainerWriterGeneric writer;
        if (writer.Open(job, path.c_str(), settings) != LProcessResultSuccess || !writer.GetWriter() ||
            writer.GetWriter()->AddPage(job, image) != LProcessResultSuccess || !writer.Close())
            state.SkipWithError("encoding failed");
    }
    state.SetLabel(extension);
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_RasterEncode)
    ->ArgsProduct({{72, 300, 600}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The whole road: size checks, allocation, drawing, encoding and the move into place.
void BM_ExportImage(benchmark::State& state)
{
    Scene().host.dpi = int(state.range(0));
    const std::string path = Scene().Path("whole.png");
    for (auto _ : state)
        if (!KDExportImage(Scene().host, path.c_str(), "", "")) state.SkipWithError("export failed");
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_ExportImage)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

// Counts the image objects of a PDF file by their dictionaries.
int ImageObjects(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (size_t at = bytes.find("/Subtype /Image"); at != std::string::npos; at = bytes.find("/Subtype /Image", at + 1))
        ++n;
    return n;
}

void BM_ExportPDFTiles(benchmark::State& state)
{
    KDDocumentManager& document = *Scene().window.editor.document;
    const float savedScale = document.fScale;
    // About 300 x 220 mm over A4 tiles of 287 x 200 mm: scaled to some 20 columns and 20 rows.
    document.SetPaperSize(5);
    document.fScale = 19;
    Scene().window.editor.UpdateDocument();
    KDDocumentView& view = *Scene().window.editor.view;
    const int pages = (view.columnEnd - view.columnBegin) * (view.rowEnd - view.rowBegin);
    const std::string path = Scene().Path("tiles.pdf");
    for (auto _ : state) KDExportPDF(Scene().host, path.c_str(), false);
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
    state.counters["pagesPerSecond"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["imageObjects"] = ImageObjects(path);
    document.fScale = savedScale;
    Scene().window.editor.UpdateDocument();
}
BENCHMARK(BM_ExportPDFTiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportSVG(benchmark::State& state)
{
    const std::string path = Scene().Path("scene.svg");
    for (auto _ : state)
        if (!KDExportVector(Scene().host, path.c_str())) state.SkipWithError("export failed");
    state.counters["bytes"] = FileBytes(path);
}
BENCHMARK(BM_ExportSVG)->Unit(benchmark::kMillisecond);

// The same SVG rendered by rsvg-convert at the size of our raster export at dpi.
void BM_RsvgConvert(benchmark::State& state)
{
    const std::string svg = Scene().Path("scene.svg");
    if (!KDExportVector(Scene().host, svg.c_str())) state.SkipWithError("export failed");
    LImageBuffer image;
    DrawAt(image, int(state.range(0)));
    const std::string png = Scene().Path("rsvg.png");
    const std::vector<std::string> args = {"rsvg-convert", "-w", std::to_string(image.GetWidthPixels()), "-h",
                                           std::to_string(image.GetHeightPixels()), "-o", png, svg};
    for (auto _ : state)
        if (VGRunTool(args) != 0) state.SkipWithError("rsvg-convert failed");
}
BENCHMARK(BM_RsvgConvert)->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond);

// --- Load and export against Dia ---

// Dia's PNG export draws 20 pixels a centimetre; ours draws at the nearest whole resolution.
constexpr int kDiaMatchedDpi = 51;

// Labelled process boxes 24 x 14 mm in rows of 100, 30 mm apart across and 20 mm down: our
// document and Dia's of the same boxes, written once per count.
struct BoxFiles {
    explicit BoxFiles(int count)
    {
        Scene();  // the catalogues
        char pattern[] = "/tmp/vg-boxes-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        ours = Path("boxes.vgd");
        dia = Path("boxes.dia");
        KDDocumentManager document;
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dia:diagram xmlns:dia=\"http://www.lysator.liu.se/~alla/dia/\">"
            "<dia:layer name=\"Background\" visible=\"true\" active=\"true\">";
        for (int i = 0; i < count; ++i) {
            const float x = float(i % 100) * 30, y = float(i / 100) * 20;
            char label[24];
            snprintf(label, sizeof label, "Step %d", i);
            KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
            s->vPosition = Vec2<float>(x, y);
            s->vHalfSize = Vec2<float>(12, 7);
            if (!s->pText) s->pText = new LRichTextArea;
            s->pText->AlterText(0, s->pText->GetStringLength(), label);
            KDObject* o = s;
            document.Append(&o, 1, nullptr);
            // Dia counts in centimetres from the box's corner.
            char object[1024];
            snprintf(object, sizeof object,
                     "<dia:object type=\"Flowchart - Box\" version=\"0\" id=\"O%d\">"
                     "<dia:attribute name=\"elem_corner\"><dia:point val=\"%.2f,%.2f\"/></dia:attribute>"
                     "<dia:attribute name=\"elem_width\"><dia:real val=\"2.4\"/></dia:attribute>"
                     "<dia:attribute name=\"elem_height\"><dia:real val=\"1.4\"/></dia:attribute>"
                     "<dia:attribute name=\"text\"><dia:composite type=\"text\">"
                     "<dia:attribute name=\"string\"><dia:string>#%s#</dia:string></dia:attribute>"
                     "<dia:attribute name=\"font\"><dia:font family=\"sans\" style=\"0\" name=\"Helvetica\"/>"
                     "</dia:attribute><dia:attribute name=\"height\"><dia:real val=\"0.5\"/></dia:attribute>"
                     "<dia:attribute name=\"pos\"><dia:point val=\"%.2f,%.2f\"/></dia:attribute>"
                     "<dia:attribute name=\"color\"><dia:color val=\"#000000\"/></dia:attribute>"
                     "<dia:attribute name=\"alignment\"><dia:enum val=\"1\"/></dia:attribute>"
                     "</dia:composite></dia:attribute></dia:object>",
                     i, double(x - 12) / 10, double(y - 7) / 10, label, double(x) / 10, double(y) / 10 + 0.15);
            xml += object;
        }
        xml += "</dia:layer></dia:diagram>\n";
        std::ofstream(dia, std::ios::binary) << xml;
        ok = KDSaveDocumentFile(ours.c_str(), &document, nullptr) && std::ifstream(dia).good();
    }
    ~BoxFiles()
    {
        if (!folder.empty()) VGRunTool({"rm", "-rf", folder});
    }
    std::string Path(const char* name) const { return folder + "/" + name; }
    std::string folder, ours, dia;
    bool ok = false;
};

const BoxFiles& Boxes(int count)
{
    if (count == 1000) {
        static const BoxFiles thousand(1000);
        return thousand;
    }
    static const BoxFiles tenThousand(10000);
    return tenThousand;
}

// Loads our file into a fresh window and exports it to path (PNG at Dia's resolution, or SVG).
bool LoadAndExport(const BoxFiles& files, const std::string& path, bool vector)
{
    KDDocumentWindow window(nullptr);
    if (!KDLoadDocumentFile(files.ours.c_str(), window.editor.document, window.editor.view, nullptr)) return false;
    VGBenchExportHost host;
    host.window = &window;
    host.dpi = kDiaMatchedDpi;
    return vector ? KDExportVector(host, path.c_str()) : KDExportImage(host, path.c_str(), "", "");
}

// Processor seconds (user and system) of this process or of its waited-for children. The rows
// against Dia count these, not the clock: on a shared machine the clock mostly measures the wait
// for a core, and Dia's work runs in a process of its own.
double ProcessorSeconds(int who)
{
    struct rusage usage;
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void LoadExport(benchmark::State& state, bool vector)
{
    const BoxFiles& files = Boxes(int(state.range(0)));
    const std::string path = files.Path(vector ? "ours.svg" : "ours.png");
    if (!files.ok) state.SkipWithError("the files were not written");
    for (auto _ : state) {
        const double start = ProcessorSeconds(RUSAGE_SELF);
        if (!LoadAndExport(files, path, vector)) state.SkipWithError("export failed");
        state.SetIterationTime(ProcessorSeconds(RUSAGE_SELF) - start);
    }
    state.counters["peakMB"] = PeakMegabytes();
    state.counters["bytes"] = FileBytes(path);
    // The last export kept where VG_BENCH_EXPORTS names a folder, to compare two builds' output.
    const char* keep = getenv("VG_BENCH_EXPORTS");
    if (keep && *keep)
        VGRunTool({"cp", path, std::string(keep) + "/" + std::to_string(state.range(0)) + (vector ? ".svg" : ".png")});
}

void BM_LoadExportPNG(benchmark::State& state) { LoadExport(state, false); }
BENCHMARK(BM_LoadExportPNG)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LoadExportSVG(benchmark::State& state) { LoadExport(state, true); }
BENCHMARK(BM_LoadExportSVG)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Dia loading the same boxes and exporting them, the whole process ("dia -n -e").
void DiaExport(benchmark::State& state, const char* name)
{
    const BoxFiles& files = Boxes(int(state.range(0)));
    const std::string path = files.Path(name);
    if (!files.ok) state.SkipWithError("the files were not written");
    for (auto _ : state) {
        const double start = ProcessorSeconds(RUSAGE_CHILDREN);
        if (VGRunTool({"dia", "-n", "-e", path, files.dia}) != 0) {
            state.SkipWithError("dia failed or is not installed (scripts/bench-setup.sh)");
            break;
        }
        state.SetIterationTime(ProcessorSeconds(RUSAGE_CHILDREN) - start);
    }
    state.counters["bytes"] = FileBytes(path);
}

void BM_DiaExportPNG(benchmark::State& state) { DiaExport(state, "dia.png"); }
BENCHMARK(BM_DiaExportPNG)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DiaExportSVG(benchmark::State& state) { DiaExport(state, "dia.svg"); }
BENCHMARK(BM_DiaExportSVG)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- Start-up against Dia ---

double MonotonicSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The window's title, as the toolkit sets it (UTF-8), else its plain name.
std::string WindowTitle(Display* display, Window w)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    char* name = nullptr;
    if (title.empty() && XFetchName(display, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// A viewable window under w (the window manager's frames included) whose title holds text, or 0.
Window ViewableTitled(Display* display, Window w, const char* text, int depth)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        if (WindowTitle(display, children[i]).find(text) != std::string::npos)
            found = children[i];
        else if (depth > 0)
            found = ViewableTitled(display, children[i], text, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// Whether a patch left of and above the window's centre is white: our page is, the empty main
// window's background is grey.
bool PageShown(Display* display, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a) || a.width < 400 || a.height < 400) return false;
    XImage* image = XGetImage(display, w, a.width / 2 - 150, a.height / 2 - 120, 16, 16, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long sum = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    XDestroyImage(image);
    return sum >= 16ul * 16 * 3 * 0xE0;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Starts argv with HOME and the XDG folders in a fresh folder of its own and gives the seconds
// from the start to the moment a window titled with title is viewable on the display, and with
// page, shows the page (negative if not within 60 s or the program ended first); then ends the
// program and waits for it.
double StartUntilShown(const std::vector<std::string>& args, const char* title, bool page = false)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    XSetErrorHandler(IgnoreXErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask | PropertyChangeMask);
    XSync(display, False);
    char pattern[] = "/tmp/vg-start-bench-XXXXXX";
    if (!mkdtemp(pattern)) return XCloseDisplay(display), -1;
    const std::string folder = pattern;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "HOME=", 5) && strncmp(*e, "XDG_", 4)) env.push_back(*e);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const std::string sub = folder + "/" + name;
        mkdir(sub.c_str(), 0700);
        env.push_back(std::string(name) + "=" + sub);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const double start = MonotonicSeconds();
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    double shown = -1;
    int status = 0;
    bool ended = false;
    while (spawned == 0 && shown < 0 && MonotonicSeconds() - start < 60) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // The program's own windows, once the window manager has taken them, tell of a title set late.
            if (event.type == CreateNotify || event.type == ReparentNotify)
                XSelectInput(display, event.type == CreateNotify ? event.xcreatewindow.window : event.xreparent.window,
                             PropertyChangeMask);
        }
        const Window w = ViewableTitled(display, root, title, 2);
        if (w && (!page || PageShown(display, w))) {
            shown = MonotonicSeconds() - start;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        // An X event, or a look at the process now and then; a drawing sends none, so the page is
        // looked at often.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        (void)poll(&fd, 1, w ? 2 : 100);
    }
    if (spawned == 0 && !ended) {
        kill(pid, SIGTERM);
        const double asked = MonotonicSeconds();
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (MonotonicSeconds() - asked > 20) {
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            pollfd none{-1, 0, 0};
            (void)poll(&none, 0, 5);
        }
    }
    XCloseDisplay(display);
    VGRunTool({"rm", "-rf", folder});
    return shown;
}

// The program beside this benchmark program in the build.
std::string OurProgram()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "vellumgraph";
    const std::string program(self, size_t(n));
    return program.substr(0, program.rfind('/')) + "/vellumgraph";
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// Our program and Dia started in turn, each a fresh process on a one-box diagram, timed from the
// start to its window on screen: Dia's titled with the file, ours the main window once it shows
// the page (its title does not name the document, and it is shown before the document opens). The iteration's time is ours; the counters give both
// (p50, p99, in ms) and the median of the pairwise ratios ours / Dia's.
void BM_StartUpOneBoxAgainstDia(benchmark::State& state)
{
    static const BoxFiles one(1);
    if (!one.ok) state.SkipWithError("the files were not written");
    const std::string program = OurProgram();
    std::vector<double> ours, dias, ratios;
    for (auto _ : state) {
        const bool diaFirst = ours.size() % 2 == 1;
        double dia = diaFirst ? StartUntilShown({"dia", one.dia}, "boxes") : 0;
        const double our = StartUntilShown({program, one.ours}, "Vellumgraph", true);
        if (!diaFirst) dia = StartUntilShown({"dia", one.dia}, "boxes");
        if (our < 0 || dia < 0) {
            state.SkipWithError(our < 0 ? "our window was not shown" : "Dia's window was not shown (scripts/bench-setup.sh)");
            break;
        }
        state.SetIterationTime(our);
        ours.push_back(our * 1e3);
        dias.push_back(dia * 1e3);
        ratios.push_back(our / dia);
    }
    state.counters["oursP50"] = Quantile(ours, 0.5);
    state.counters["oursP99"] = Quantile(ours, 0.99);
    state.counters["diaP50"] = Quantile(dias, 0.5);
    state.counters["diaP99"] = Quantile(dias, 0.99);
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratioMin"] = Quantile(ratios, 0);
    state.counters["ratioMax"] = Quantile(ratios, 1);
}
BENCHMARK(BM_StartUpOneBoxAgainstDia)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
