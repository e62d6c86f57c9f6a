// The bitmap kinds (network equipment and icons): 500 placed symbols saved and read back, each
// with the copy of its picture that placing gives it, against one image resource shared by all
// the symbols of a kind; and the side panel's start-up work, decoding every palette picture and
// making the factories, against only reading the files' bytes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "catalogues/symbol_network.h"
#include "catalogues/symbol_wireframe.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "llib/graphics/image.h"
#include "llib/unix/file.h"
#include "symbollib.h"
#include "symbolpanel.h"

namespace {

std::string BenchPath()
{
    char templ[] = "/tmp/vgbitmapbenchXXXXXX";
    const char* dir = mkdtemp(templ);
    return std::string(dir ? dir : "/tmp") + "/bitmaps.vgd";
}

// The home pairs of the network kinds (0) or of the icons (1).
std::vector<std::pair<unsigned, unsigned>> Kinds(int icons)
{
    std::vector<std::pair<unsigned, unsigned>> out;
    if (icons) {
        for (unsigned s = 22; s <= 66; ++s) out.push_back({20, s});
        for (unsigned s = 45; s <= 60; ++s) out.push_back({33, s});
    } else {
        for (unsigned s = 0; s <= 18; ++s) out.push_back({15, s});
        for (unsigned s = 0; s <= 44; ++s) out.push_back({18, s});
    }
    return out;
}

// 500 symbols cycling through the kinds, each showing its kind's picture: a copy of its own, or
// the one resource of its kind.
void Build(KDDocumentManager& doc, int icons, bool shared)
{
    KDSymbolLibrary::Init();
    const auto kinds = Kinds(icons);
    std::vector<LImageBuffer> pictures(kinds.size());
    std::vector<KDImageResource*> perKind(kinds.size(), nullptr);
    for (size_t k = 0; k < kinds.size(); ++k) {
        const KDBitmapKind* row = KDFindBitmapKind(kinds[k].first, kinds[k].second);
        if (row) (void)LImage::LoadResource(pictures[k], row->picture, LImage::EncodingPNG);
    }
    for (int n = 0; n < 500; ++n) {
        const size_t k = size_t(n) % kinds.size();
        KDSymbol* s = KDSymbolLibrary::GetFactory(kinds[k].first, kinds[k].second)->CreateSymbol();
        s->vPosition = Vec2<float>(float(n % 25) * 40, float(n / 25) * 40);
        KDImageResource*& r = perKind[k];
        if (!shared || !r) {
            r = doc.CreateImageResource();
            if (pictures[k].IsValid()) (void)LImageBufferAllocateAndCopy(*r, pictures[k]);
        }
        s->GetImageInstance()->pResource = r;
        s->GetImageInstance()->bHeld = true;
        ++r->nUseCount;
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
}

uint64_t PixelBytes(const KDDocumentManager& doc)
{
    uint64_t n = 0;
    for (const KDImageResource* r = doc.lstImages.head; r; r = r->next) n += r->rowBytes * uint64_t(r->heightPixels);
    return n;
}

void Report(benchmark::State& state, const KDDocumentManager& doc, const std::string& path)
{
    struct stat info;
    state.counters["fileBytes"] = stat(path.c_str(), &info) == 0 ? double(info.st_size) : 0;
    state.counters["pixelBytes"] = double(PixelBytes(doc));
    struct rusage usage;
    state.counters["peakKB"] = getrusage(RUSAGE_SELF, &usage) == 0 ? double(usage.ru_maxrss) : 0;
}

// range(0): 0 network kinds, 1 icons; range(1): 0 a copy per symbol, 1 one resource per kind.
void BM_BitmapSymbolsSave(benchmark::State& state)
{
    KDDocumentManager doc;
    Build(doc, int(state.range(0)), state.range(1) != 0);
    const std::string path = BenchPath();
    for (auto _ : state)
        if (!KDSaveDocumentFile(path.c_str(), &doc, nullptr)) state.SkipWithError("save failed");
    Report(state, doc, path);
    unlink(path.c_str());
}

void BM_BitmapSymbolsLoad(benchmark::State& state)
{
    KDDocumentManager doc;
    Build(doc, int(state.range(0)), state.range(1) != 0);
    const std::string path = BenchPath();
    if (!KDSaveDocumentFile(path.c_str(), &doc, nullptr)) state.SkipWithError("save failed");
    for (auto _ : state) {
        KDDocumentManager loaded;
        if (!KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.pLastChild);
    }
    Report(state, doc, path);
    unlink(path.c_str());
}

// The registry made, every palette picture decoded and handed over, then all of it undone.
void BM_BitmapPicturesAtStartUp(benchmark::State& state)
{
    KDSymbolLibrary::Shutdown();
    for (auto _ : state) {
        KDSymbolLibrary::Init();
        {
            KDSymbolPanel panel(nullptr);
            panel.HandOverPictures();
            benchmark::DoNotOptimize(panel.pictures.GetSize());
            panel.ReleasePictures();
        }
        KDSymbolLibrary::Shutdown();
    }
}

// Only the bytes of the same files read, once per palette entry.
void BM_BitmapPictureFilesRead(benchmark::State& state)
{
    char folder[kLFilePathSize];
    if (!LGetBundleResourcesFolder(folder, sizeof folder)) state.SkipWithError("no resources folder");
    std::vector<std::string> paths;
    auto add = [&](int first, int last) {
        for (int n = first; n <= last; ++n) paths.push_back(std::string(folder) + "/resources/png/" + std::to_string(n) + ".png");
    };
    add(350, 413);
    add(608, 652);  // the iOS icons
    add(608, 668);  // the Icons catalogue, the iOS ones again
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.counters["files"] = double(paths.size());
    benchmark::DoNotOptimize(bytes);
}

}  // namespace

BENCHMARK(BM_BitmapSymbolsSave)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapSymbolsLoad)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapPicturesAtStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapPictureFilesRead)->Unit(benchmark::kMillisecond);
