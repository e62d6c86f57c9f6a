// The clipboard against outside tools, measured in the same run: a 10 MB private payload
// promised by this process, rendered on request and read by xclip, against xclip handing the
// same 10 MB from one xclip process to another; PasteImage of an 8000 x 8000 PNG against
// decoding the same file from disk. Needs a display and xclip.
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/window.h"
#include "../tests/clipboard_tools.h"

namespace {

// Times clipboard transfers and image pastes beside a comparable job that bypasses this program's
// clipboard code. The benchmarks begin with BenchStart and return at once if it has skipped them.
// The transfer pair starts xclip through RunLooping, which keeps the main loop turning meanwhile;
// the image pair shares one PNG from LargePng, prepared outside the timed loops. Those that put
// something on the clipboard clear it at the end, so nothing of theirs is left for the next one.
const char* const kPrivateType = "VellumgraphClipboardData";
// 10 shifted left by 20 bits is 10,485,760 bytes.
constexpr size_t kPayloadSize = 10u << 20;

// On false the run is already marked as skipped and the caller must return. The image benchmarks
// use this check too, so they also need xclip.
bool BenchStart(benchmark::State& state)
{
    gchar* xclip = g_find_program_in_path("xclip");
    const bool found = xclip != nullptr;
    // g_free accepts null, so the result is freed whether or not the program was found.
    g_free(xclip);
    if (!LToolkitInit(nullptr, nullptr)) {
        state.SkipWithError("no display");
        return false;
    }
    if (!found) {
        state.SkipWithError("xclip is not installed");
        return false;
    }
    return true;
}

// Runs args while the main loop runs (this process may be the one asked); its output size, or
// -1 on failure.
long RunLooping(const std::vector<std::string>& args, const std::string* input)
{
    // When this process owns the clipboard, xclip's request is answered from the main loop. A
    // plain wait for the child would hang both sides: xclip waiting for the data, this process
    // waiting for xclip.
    const VGToolRun run = VGRunToolWaiting(args, input, input == nullptr, 600000,
                                           [](const std::function<bool()>& cond, unsigned int) {
                                               while (!cond()) g_main_context_iteration(nullptr, TRUE);
                                               return true;
                                           });
    // A failed tool gives -1, which keeps it apart from a successful one that printed nothing.
    return run.status == 0 ? long(run.out.size()) : -1;
}

// Holds the payload and hands it over only when asked, which is what makes the copy a promise.
// Requests for any format but the custom one are declined with false.
class BenchRenderHandler : public LClipboardRenderHandler {
public:
    std::string copied;
    bool EvClipboardRender(LClipboardFormat format, const char* name) override
    {
        return format == kLClipboardFormatCustom && RenderCustomFormat(copied.data(), copied.size(), name);
    }
};

void BM_ClipboardPromisedPayloadReadByXclip(benchmark::State& state)
{
    if (!BenchStart(state)) return;
    LWindow window;
    BenchRenderHandler handler;
    handler.copied.assign(kPayloadSize, 'p');
    // The handler is registered before the first promise, since a request can arrive as soon as
    // xclip runs.
    handler.ClipboardRenderInit(window);
    for (auto _ : state) {
        // The promise is made anew in every pass and inside the timed part, so the figure covers
        // the promise, the start of xclip, the rendering and the transfer.
        LClipboard copy;
        copy.SetCopyAvailableCustomFormat(kPrivateType);
        const long size = RunLooping({"xclip", "-selection", "clipboard", "-o", "-t", kPrivateType}, nullptr);
        // A failed tool (-1) or a partial read marks the benchmark as failed, so its speed is not
        // taken for that of a full transfer.
        if (size != long(kPayloadSize)) state.SkipWithError("xclip read a different size");
    }
    handler.ClipboardRenderDestroy(window);
    // Cleared while the handler and window still exist, so no promise outlasts them.
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    // Lets the library report bytes per second: 3 passes count as 31,457,280 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
BENCHMARK(BM_ClipboardPromisedPayloadReadByXclip)->Unit(benchmark::kMillisecond);

void BM_ClipboardXclipToXclip(benchmark::State& state)
{
    if (!BenchStart(state)) return;
    const std::string payload(kPayloadSize, 'p');
    // This is set-up and not timed. xclip reads the payload, then stays in the background to serve
    // it, so the call returns while the owner of the clipboard lives on.
    if (RunLooping({"xclip", "-selection", "clipboard", "-i", "-t", kPrivateType}, &payload) < 0) {
        state.SkipWithError("xclip could not take the clipboard");
        return;
    }
    for (auto _ : state) {
        const long size = RunLooping({"xclip", "-selection", "clipboard", "-o", "-t", kPrivateType}, nullptr);
        if (size != long(kPayloadSize)) state.SkipWithError("xclip read a different size");
    }
    // Taking the clipboard back ends the serving xclip.
    LClipboard copy;
    // gtk_clipboard_clear only gives up a clipboard this process owns, so an empty text is put
    // there first to take ownership from xclip.
    copy.StartCopyOperation();
    LClipboardRenderText("");
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
BENCHMARK(BM_ClipboardXclipToXclip)->Unit(benchmark::kMillisecond);

// An 8000 x 8000 PNG, made once, in memory and on disk.
const std::string& LargePng(std::string* path)
{
    static std::string bytes;
    static std::string file;
    // The statics keep the image for later calls, so the costly encoding is done once. If it
    // fails, bytes stays empty and the next call tries again.
    if (bytes.empty()) {
        LImageFormat format(B8G8R8, 8000, 8000, false);
        format.SetDefaultAlignment();
        LImageBuffer image(format, true);
        uint8_t* data = image.GetData();
        // Goes over whole rows as stored, any padding included. The values wrap at 256: byte 37
        // gets 37 * 7 + 0 = 259, stored as 3.
        for (uint64_t i = 0; data && i < uint64_t(image.rowBytes) * 8000; ++i) data[i] = uint8_t(i * 7 + i / 8000);
        LSizedArray<unsigned char> out;
        LImageEncodeSettings settings;
        if (LImage::Save(image, out, LImage::EncodingPNG, settings) == LProcessResultSuccess)
            bytes.assign(reinterpret_cast<const char*>(out.data), size_t(out.size));
        gchar* name = g_build_filename(g_get_tmp_dir(), "vg-bench-large.png", nullptr);
        file = name;
        g_free(name);
        g_file_set_contents(file.c_str(), bytes.data(), gssize(bytes.size()), nullptr);
    }
    if (path) *path = file;
    return bytes;
}

void BM_ClipboardPasteImageLargePng(benchmark::State& state)
{
    if (!BenchStart(state)) return;
    const std::string& png = LargePng(nullptr);
    LClipboard copy;
    copy.StartCopyOperation();
    // The PNG is rendered once, ahead of the loop, so the passes time PasteImage and not the copy.
    LClipboard::RenderCustomFormat(png.data(), png.size(), "image/png");
    for (auto _ : state) {
        // A new image for each pass makes its allocation part of the time, as in the disk
        // benchmark below.
        LImageBuffer image;
        if (!LClipboard::PasteImage(image)) state.SkipWithError("no image pasted");
    }
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}
BENCHMARK(BM_ClipboardPasteImageLargePng)->Unit(benchmark::kMillisecond);

void BM_ClipboardDecodeLargePngFromDisk(benchmark::State& state)
{
    if (!BenchStart(state)) return;
    // Only the path is wanted here; the LargePng call also makes the file if no earlier benchmark
    // has.
    std::string path;
    (void)LargePng(&path);
    for (auto _ : state) {
        LImageBuffer image;
        LProcessInterfaceVoid job;
        // The time includes reading the file as well as decoding it.
        if (!LImage::Load(job, image, path.c_str(), 0)) state.SkipWithError("no image decoded");
    }
}
BENCHMARK(BM_ClipboardDecodeLargePngFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
