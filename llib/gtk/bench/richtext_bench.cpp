// Rich text layout through Pango, and RTF write and read of many object texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "llib/gtk/textmeasurement.h"
#include "llib/gui/richtextarea.h"

namespace {

// Words of varied length, a line feed now and then.
std::string MakeText(size_t characters)
{
    static const char* const kWords[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "a ", "lazy ", "dog. "};
    std::string s;
    // Whole words are added until the length is reached, so the text can run over by part of a
    // word; the resize below cuts it to exactly the length asked for.
    for (size_t i = 0; s.size() < characters; ++i) {
        s += kWords[i % 9];
        if (i % 23 == 22) s += '\n';
    }
    s.resize(characters);
    return s;
}

void MakeArea(LRichTextArea& area, size_t characters, int runs)
{
    area.AlterText(0, 0, MakeText(characters).c_str());
    // runs - 1 bold ranges give runs format runs and more.
    for (int r = 1; r < runs; ++r) {
        // Each range reaches to the end of the text, so the next call overrides the tail of the
        // one before. With 1000 characters and 50 runs the starts are 20, 40, 60 and so on, odd
        // ones turning bold on and even ones off.
        const uint64_t from = uint64_t(characters) * uint64_t(r) / uint64_t(runs);
        area.SetBold(r % 2 == 1, from, LRichTextArea::kEnd);
    }
}

void BM_RichTextLayout(benchmark::State& state)
{
    LTextMeasurementInstall();
    LRichTextArea area;
    MakeArea(area, size_t(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        // Set again on every pass, because the same area is laid out each time.
        area.layoutStale = true;
        area.FindSegments(60, 200);
        benchmark::DoNotOptimize(area.GetHeight());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RichTextLayout)->ArgsProduct({{100, 1000, 10000}, {1, 50}})->Unit(benchmark::kMicrosecond);

void BM_RichTextRtfWriteRead1000(benchmark::State& state)
{
    std::vector<LRichTextArea> areas(1000);
    // Lengths go from 40 to 99 characters; a 40-character text is plain, bold from 13 and plain
    // again from 26.
    for (size_t i = 0; i < areas.size(); ++i) MakeArea(areas[i], 40 + i % 60, 3);
    LStringLongTemplate<char> rtf;
    for (auto _ : state) {
        for (LRichTextArea& area : areas) {
            area.GetRTF(rtf);
            if (!area.SetRTF(rtf.GetBuffer())) state.SkipWithError("RTF did not read back");
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_RichTextRtfWriteRead1000)->Unit(benchmark::kMillisecond);

}  // namespace
