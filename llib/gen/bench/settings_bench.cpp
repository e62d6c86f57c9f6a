// Loading a large XML file with its id map, and reading and writing user settings.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gen/xml.h"

namespace {

// A scratch folder for the benchmark's files, removed at exit.
const std::string& ScratchFolder()
{
    // A local static runs this block once, on the first call, so every benchmark gets the same
    // folder.
    static const std::string folder = [] {
        char pattern[] = "/tmp/vg-bench-XXXXXX";
        std::string made = mkdtemp(pattern) ? pattern : "/tmp";
        // The exit handler is a lambda without captures, so it can reach only static storage. The
        // string is built before atexit registers the handler, and therefore is destroyed after
        // the handler has run.
        static std::string remove = made;
        atexit([] { (void)LFile::DeleteFolderTree(remove.c_str()); });
        return made;
    }();
    return folder;
}

// About 10 MB: 10,000 groups with an id each, like a large drawing.
const std::string& LargeXMLFile()
{
    // Building the text takes long, so it is done once and the path is reused. The path is
    // returned even when the file could not be written; the benchmark then reports the failed
    // load.
    static const std::string path = [] {
        const std::string file = ScratchFolder() + "/large.xml";
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1000\" height=\"1000\">\n";
        std::string points;
        // The 95 points make up nearly all of a group's size, about 1 KB. Point 90, for example,
        // is " L 630 170", since 1170 % 1000 is 170.
        for (int i = 0; i < 95; ++i) points += " L " + std::to_string(i * 7 % 1000) + " " + std::to_string(i * 13 % 1000);
        char head[160];
        for (int i = 0; i < 10000; ++i) {
            // The product is taken before the mask, and its wrapping does not matter because only
            // the low 24 bits are kept. Shape 1 gets #2880e3.
            snprintf(head, sizeof head, "\t<g id=\"shape%d\" fill=\"#%06x\" stroke-width=\"1.5\">\n", i, unsigned(i) * 2654435u & 0xFFFFFFu);
            text += head;
            text += "\t\t<path d=\"M 0 0" + points + " Z\"/>\n";
            text += "\t\t<text x=\"10\" y=\"20\">Label &amp; note " + std::to_string(i) + "</text>\n\t</g>\n";
        }
        text += "</svg>\n";
        FILE* f = fopen(file.c_str(), "wb");
        if (f) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        return file;
    }();
    return path;
}

// One iteration parses the file, maps the id of each group to its element and looks up all 10,000
// ids, so the time covers all three steps.
void BM_XMLLoadLargeFileWithIds(benchmark::State& state)
{
    const std::string& path = LargeXMLFile();
    LProcessInterfaceVoid job;
    char error[260];
    struct stat st;
    const int64_t size = stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
    for (auto _ : state) {
        LXMLDocument doc;
        if (doc.LoadFromFile(job, path.c_str(), error) != LProcessResultSuccess || error[0]) {
            state.SkipWithError(error);
            // After SkipWithError the loop has to be left explicitly.
            break;
        }
        LMap<LStringLongTemplate<char>, LXMLElement> ids;
        const LXMLElement* svg = doc.GetElement("svg");
        // Walks only the direct children of svg, which is where the groups are. Without an svg
        // element the loop does not run and the map stays empty.
        for (const LXMLElement* g = svg ? svg->children.head : nullptr; g; g = g->next)
            if (g->name) ids.SetValue(g->attributes.GetString("id", ""), *g);
        LXMLElement fallback;
        char id[32];
        for (int i = 0; i < 10000; ++i) {
            snprintf(id, sizeof id, "shape%d", i);
            // Handing over the address keeps the compiler from dropping a lookup whose result is
            // not used.
            benchmark::DoNotOptimize(&ids.GetValue(LStringLongTemplate<char>(id), fallback));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_XMLLoadLargeFileWithIds)->Unit(benchmark::kMillisecond);

// One iteration makes 1,000 reads, five passes over the 200 keys, and then 100 writes to the first
// half of them.
void BM_SettingsReadsAndWrites(benchmark::State& state)
{
    // The environment is changed before the first settings call, so that the benchmark works in
    // the scratch folder and not in the user's own configuration.
    setenv("XDG_CONFIG_HOME", (ScratchFolder() + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", ScratchFolder().c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    char name[32], value[32], out[260];
    for (int i = 0; i < 200; ++i) {
        snprintf(name, sizeof name, "Key%d", i);
        (void)LUserSettingSetString("Bench", name, "initial");
    }
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            snprintf(name, sizeof name, "Key%d", i % 200);
            (void)_LUserSettingGetString("Bench", name, "", out);
            benchmark::DoNotOptimize(out[0]);
        }
        for (int i = 0; i < 100; ++i) {
            snprintf(name, sizeof name, "Key%d", i);
            // The round makes each write a real change: Key5 gets 5 in round 0 and 105 in round 1.
            snprintf(value, sizeof value, "%d", round * 100 + i);
            if (!LUserSettingSetString("Bench", name, value)) state.SkipWithError("write failed");
        }
        ++round;
    }
}
BENCHMARK(BM_SettingsReadsAndWrites)->Unit(benchmark::kMillisecond);

}  // namespace

// A feature variant read 2,000 times in one turn of the main loop, as a frame's connectors read
// theirs.
void BM_VariantReadsInATurn(benchmark::State& state)
{
    setenv("XDG_CONFIG_HOME", (ScratchFolder() + "/config").c_str(), 1);
    (void)LUserSettingSetString("Software", "SVar", "VELLUMGRAPHBenchoneonVELLUMGRAPHBenchtwooff");
    struct Turn {
        benchmark::State* state;
        bool done;
    };
    for (auto _ : state) {
        // The idle callback receives the address of this local, so the iteration may not end
        // before the callback has run. The loop below waits for done, and G_SOURCE_REMOVE keeps
        // the callback from running a second time.
        Turn turn{&state, false};
        g_idle_add(
            [](gpointer data) -> gboolean {
                auto* t = static_cast<Turn*>(data);
                for (int i = 0; i < 2000; ++i)
                    benchmark::DoNotOptimize(LSVariantApp("VELLUMGRAPHBenchtwoon", "VELLUMGRAPHBenchtwooff"));
                t->done = true;
                return G_SOURCE_REMOVE;
            },
            &turn);
        while (!turn.done) g_main_context_iteration(nullptr, TRUE);
    }
}

// Picks the nearest rank of a sorted copy. For 20 values, q = 0.5 gives 9.5 + 0.5 and so index 10,
// and q = 0.99 gives 18.81 + 0.5 and so index 19, the largest. An empty list gives 0.
double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// The quantiles are taken over the 20 repetitions, each of which is already an average of its
// iterations, so p99 here is the slowest repetition and not the slowest single turn.
BENCHMARK(BM_VariantReadsInATurn)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return Quantile(v, 0.5); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Quantile(v, 0.99); })
    ->Unit(benchmark::kMicrosecond);
