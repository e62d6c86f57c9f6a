// The Business Processes kinds at page scale: a full repaint of 2,000 of them, each with the blue
// gradient, a line and a label, at 100 % and 400 % into a 2,000 x 2,000 picture, against 2,000
// plain base rectangles styled the same in the same run; then 2,000 framed events (gateways,
// diamond and circle kinds mixed) against 2,000 Start events; the palette: the 150 icons of the
// catalogue into 64 x 64 cells, against as many rectangle icons; and the kind sheet, the 150
// kinds with a fill, a line and a label, written as one PDF page (time and bytes), against 150
// rectangles. The look is the light one; with VG_BENCH_DARK=1 in the environment, the dark one
// (the look is chosen once in a process).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "benchexport.h"
#include "brush.h"
#include "documentmanager.h"
#include "llib/gen/darktheme.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "pagerepaint.h"
#include "symbollib.h"

namespace {

const std::vector<unsigned> kKinds = {0, 1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

std::vector<unsigned> FramedKinds()
{
    std::vector<unsigned> out;
    for (unsigned i = 7; i <= 13; ++i) out.push_back(i);
    for (unsigned i = 26; i <= 56; ++i) out.push_back(i);
    for (unsigned i = 89; i <= 117; ++i) out.push_back(i);
    return out;
}

void BM_BPMNPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, kKinds);
}

void BM_RectanglePageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, {});
}

void BM_BPMNFramedPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, FramedKinds());
}

void BM_BPMNStartPageRepaint(benchmark::State& state)
{
    VGBenchRepaintCatalogue(state, 10, {0});
}

// Icons of the factories into a sheet of 64 x 64 cells, ten to a row.
void VGBenchPalette(benchmark::State& state, const std::vector<KDSymbolFactory*>& factories)
{
    constexpr int kCell = 64;
    const int rows = int((factories.size() + 9) / 10);
    LImageBuffer sheet(LImageFormat(B8G8R8A8, 10 * kCell, rows * kCell, false), true);
    for (auto _ : state) {
        sheet.ClearBlackTransparent();
        LImageBufferPainterDirect surface(sheet);
        for (size_t i = 0; i < factories.size(); ++i) {
            LMatrix<float> cell;
            cell.m30 = float(i % 10 * kCell);
            cell.m31 = float(i / 10 * kCell);
            LPaintSurface::TransformReset(surface.context, cell);
            factories[i]->DrawIcon(surface.context, kCell, kCell);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(factories.size()));
}

// The look the palette and the sheet are drawn in, before anything asks for it.
void ChooseLook()
{
    static const bool chosen = [] {
        const char* dark = getenv("VG_BENCH_DARK");
        if (dark && dark[0] == '1') LDarkThemeSetVariantReader([] { return true; });
        return true;
    }();
    (void)chosen;
}

void BM_BPMNPalette(benchmark::State& state)
{
    ChooseLook();
    KDSymbolLibrary::Init();
    std::vector<KDSymbolFactory*> factories;
    for (unsigned i = 0; i < 150; ++i) factories.push_back(KDSymbolLibrary::GetFactory(10, i));
    VGBenchPalette(state, factories);
}

void BM_RectanglePalette(benchmark::State& state)
{
    ChooseLook();
    KDSymbolLibrary::Init();
    VGBenchPalette(state, std::vector<KDSymbolFactory*>(150, KDSymbolLibrary::GetFactory(0, 0)));
}

// The kinds ten to a row in cells of 40, each with a fill, a line and a label, exported to one
// PDF page through the export's own job.
void VGBenchKindSheetPDF(benchmark::State& state, const std::vector<KDSymbolFactory*>& factories)
{
    ChooseLook();
    KDDocumentWindow window(nullptr);
    KDDocumentManager& document = *window.editor.document;
    for (size_t i = 0; i < factories.size(); ++i) {
        KDSymbol* s = factories[i]->CreateSymbol();
        s->vPosition = Vec2<float>(float(20 + 40 * (i % 10)), float(20 + 40 * (i / 10)));
        delete s->pFillBrush;
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xE000, 0x8000));
        delete s->pStroke;
        s->pStroke = new KDStroke;
        s->pStroke->fWidth = 1;
        s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0x2000, 0x4000, 0xA000));
        delete s->pText;
        s->pText = new LRichTextArea;
        s->pText->AlterText(0, 0, ("Q" + std::to_string(i)).c_str());
        s->LayoutText();
        KDObject* o = s;
        document.Append(&o, 1, nullptr);
    }
    window.editor.UpdateDocument();
    VGBenchExportHost host;
    host.window = &window;
    char folder[] = "/tmp/vg-bpmn-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/sheet.pdf";
    for (auto _ : state) KDExportPDF(host, path.c_str(), false);
    struct stat written = {};
    if (stat(path.c_str(), &written) != 0) state.SkipWithError("no PDF written");
    state.counters["bytes"] = double(written.st_size);
    state.SetItemsProcessed(state.iterations() * int64_t(factories.size()));
    unlink(path.c_str());
    rmdir(folder);
}

void BM_BPMNKindSheetPDF(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    std::vector<KDSymbolFactory*> factories;
    for (unsigned i = 0; i < 150; ++i) factories.push_back(KDSymbolLibrary::GetFactory(10, i));
    VGBenchKindSheetPDF(state, factories);
}

void BM_RectangleSheetPDF(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    VGBenchKindSheetPDF(state, std::vector<KDSymbolFactory*>(150, KDSymbolLibrary::GetFactory(0, 0)));
}

BENCHMARK(BM_BPMNPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglePalette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectanglePageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNFramedPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNStartPageRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BPMNKindSheetPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleSheetPDF)->Unit(benchmark::kMillisecond);

}  // namespace
