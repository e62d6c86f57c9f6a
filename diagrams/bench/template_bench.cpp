// The template chooser's services on 20 templates of one category: the time from the start of
// the thumbnail thread to its first and to its last thumbnail, the main thread's stall when the
// category changes while the thread renders (the stop waits for the thread), the package check
// and listing of a fill with the package server unreachable, against loading the same 20 files
// with the document reader alone.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "dialogs/templatedialog.h"
#include "dialogs/templatepackages.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "llib/gui/richtextarea.h"
#include "symbol.h"
#include "symbollib.h"

namespace {

// A scratch home with 20 one-page templates of 40 labelled flowchart symbols each in
// "flowchart"; made once per run.
struct TemplateFolder {
    TemplateFolder()
    {
        char pattern[] = "/tmp/vg-template-bench-XXXXXX";
        root = mkdtemp(pattern) ? pattern : "/tmp";
        for (const char* name : {"config", "cache", "data", "Documents"}) mkdir((root + "/" + name).c_str(), 0700);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
        // A port nobody listens on: the connection is refused at once.
        (void)LUserSettingSetString(kKDTemplateServerSection, kKDTemplateServerKey,
                                    "https://127.0.0.1:9/stock/vellumgraph");
        KDSymbolLibrary::Init();
        char folder[260];
        if (!KDTemplateCreateCategoryFolder("flowchart", folder)) return;
        for (int i = 0; i < 20; ++i) {
            KDEditor editor(nullptr, nullptr);
            if (i % 2) {
                editor.document->fPageWidth = 297;
                editor.document->fPageHeight = 210;
            }
            for (int k = 0; k < 40; ++k) {
                KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(1, unsigned(k % 8));
                KDSymbol* symbol = factory ? factory->CreateSymbol() : nullptr;
                if (!symbol) continue;
                symbol->vPosition = Vec2<float>(20.0f + 22.0f * float(k % 8), 20.0f + 30.0f * float(k / 8));
                symbol->vHalfSize = Vec2<float>(9, 6);
                if (!symbol->pText) symbol->pText = new LRichTextArea;
                symbol->pText->AlterText(0, 0, "Step");
                KDObject* object = symbol;
                editor.document->Append(&object, 1, nullptr);
            }
            editor.UpdateDocument();
            const std::string path = std::string(folder) + "/Template " + std::to_string(100 + i) + "_1.0.vgd";
            if (KDSaveDocumentFile(path.c_str(), editor.document, editor.view)) paths.push_back(path);
        }
    }
    std::string root;
    std::vector<std::string> paths;
};

TemplateFolder& Folder()
{
    static TemplateFolder folder;
    return folder;
}

// Receives the thumbnails on the benchmark's thread.
class Receiver : public LQueuedNotifyDataHandler {
public:
    Receiver() : LQueuedNotifyDataHandler(false) {}
    void EvQueuedNotifyData(unsigned int, const void*, unsigned long) override { ++arrived; }
    // Delivers until count have arrived; false on a time-out.
    bool WaitFor(unsigned count)
    {
        while (arrived < count) {
            if (!GetQueuedSignal().WaitSignal(10000)) return false;
            (void)DeliverQueued();
        }
        return true;
    }
    unsigned arrived = 0;
};

using Clock = std::chrono::steady_clock;

// A generator over the 20 templates that reports to receiver, started.
void StartThumbnails(KDTemplateThumbnailGenerator& generator, Receiver& receiver)
{
    generator.SetUnit(8);
    generator.sender.handler = &receiver;
    generator.Prepare(Folder().paths, 1);
    (void)generator.Start(4);
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_TemplateThumbnailsFirstAndLast(benchmark::State& state)
{
    TemplateFolder& folder = Folder();
    double first = 0, last = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        Receiver receiver;
        KDTemplateThumbnailGenerator generator;
        const Clock::time_point start = Clock::now();
        StartThumbnails(generator, receiver);
        if (!receiver.WaitFor(1)) state.SkipWithError("no first thumbnail");
        const Clock::time_point one = Clock::now();
        if (!receiver.WaitFor(unsigned(folder.paths.size()))) state.SkipWithError("thumbnails missing");
        const Clock::time_point all = Clock::now();
        generator.StopThreadNow();
        first += Seconds(start, one);
        last += Seconds(start, all);
        ++runs;
    }
    state.counters["first_ms"] = runs ? 1000 * first / double(runs) : 0;
    state.counters["last_ms"] = runs ? 1000 * last / double(runs) : 0;
}
BENCHMARK(BM_TemplateThumbnailsFirstAndLast)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stop asked for once the first thumbnail came: what the main thread waits for on a
// category change.
void BM_TemplateCategoryChangeStall(benchmark::State& state)
{
    double stall = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        Receiver receiver;
        KDTemplateThumbnailGenerator generator;
        StartThumbnails(generator, receiver);
        if (!receiver.WaitFor(1)) state.SkipWithError("no first thumbnail");
        const Clock::time_point asked = Clock::now();
        generator.StopThreadNow();
        stall += Seconds(asked, Clock::now());
        ++runs;
    }
    state.counters["stall_ms"] = runs ? 1000 * stall / double(runs) : 0;
}
BENCHMARK(BM_TemplateCategoryChangeStall)->Unit(benchmark::kMillisecond)->UseRealTime();

// The package check with the server unreachable, then the listing, as a fill runs them.
class DirectHost : public KDTemplatePackageHost {
public:
    LProcessResult RunListDownload(KDProcessPackageDownloader& data) override { return Process(job, data); }
    LProcessResult RunPackageDownload(KDProcessPackageListDownloader& data) override { return Process(job, data); }
    void ShowConnectionError() override { ++alerts; }
    LProcessInterfaceVoid job;
    int alerts = 0;
};

void BM_TemplateFillWithServerUnreachable(benchmark::State& state)
{
    TemplateFolder& folder = Folder();
    char category[260];
    if (!KDTemplateCategoryFolder("flowchart", category)) state.SkipWithError("no folder");
    for (auto _ : state) {
        DirectHost host;
        KDPackageItem* list = nullptr;
        KDTemplateDownloadPackages(host, "flowchart", list);
        const std::vector<std::string> templates = KDListTemplateFiles(category);
        benchmark::DoNotOptimize(templates.size());
        if (host.alerts != 1 || templates.size() != folder.paths.size()) state.SkipWithError("unexpected fill");
    }
}
BENCHMARK(BM_TemplateFillWithServerUnreachable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 20 files through the document reader alone, one after another.
void BM_TemplateReaderAlone(benchmark::State& state)
{
    TemplateFolder& folder = Folder();
    for (auto _ : state) {
        for (const std::string& path : folder.paths) {
            KDEditor editor(nullptr, nullptr);
            if (!KDLoadDocumentFile(path.c_str(), editor.document, editor.view, nullptr))
                state.SkipWithError("unreadable template");
            editor.UpdateDocument();
        }
    }
}
BENCHMARK(BM_TemplateReaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
