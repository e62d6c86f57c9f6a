// Speed of the printf engine and of the UTF-8 conversions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "llib/gen/charsets.h"
#include "llib/gen/stringlong.h"
#include "llib/gen/stringshort.h"

namespace {

// The format mixes text, integers, a double, a literal percent sign, zero padding and hexadecimal.
// The string is declared outside the loop, so its construction is not timed.
void BM_PrintfLongMixed(benchmark::State& state)
{
    LStringLongTemplate<char> s;
    for (auto _ : state) {
        sprintf(s, "%s=%d (%.1f%%) %06lu %04X", "width", 1234, 56.25, 42ul, 0xBEEFu);
        benchmark::DoNotOptimize(s.buffer);
    }
}
BENCHMARK(BM_PrintfLongMixed);

void BM_PrintfShortInteger(benchmark::State& state)
{
    LStringShortTemplate<char> s;
    int i = 0;
    for (auto _ : state) {
        // The number changes with each iteration, so the digits cannot be worked out once and
        // reused, and their count grows as the run goes on.
        s.sprintf("%d", i++);
        benchmark::DoNotOptimize(s.buffer);
    }
}
BENCHMARK(BM_PrintfShortInteger);

void BM_PrintfDouble(benchmark::State& state)
{
    LStringShortTemplate<char> s;
    double v = 0.1;
    for (auto _ : state) {
        // Sixteen decimals make this a long conversion: the first value alone takes 18 characters.
        s.sprintf("%.16f", v);
        v += 1.0;
        benchmark::DoNotOptimize(s.buffer);
    }
}
BENCHMARK(BM_PrintfDouble);

// The argument's length comes from the registration below. The byte rate counts the argument only,
// not the two brackets around it.
void BM_PrintfTextOnly(benchmark::State& state)
{
    const std::string text(size_t(state.range(0)), 'x');
    LStringLongTemplate<char> s;
    for (auto _ : state) {
        sprintf(s, "<%s>", text.c_str());
        benchmark::DoNotOptimize(s.buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrintfTextOnly)->Arg(64)->Arg(4096);

void BM_PrintfAppendLines(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh string in each iteration, so the cost of growing it from empty over 1,000 lines
        // is part of the time.
        LStringLongTemplate<char> s;
        for (int i = 0; i < 1000; ++i) s.tsprintfappend("%d,%.3f\n", i, i * 0.5);
        benchmark::DoNotOptimize(s.buffer);
    }
}
BENCHMARK(BM_PrintfAppendLines);

// About 64 KB of mixed text: ASCII, Latin, euro signs and characters above U+FFFF.
std::string MixedText()
{
    // Each piece has 26 bytes and 20 characters, and only whole pieces are added, so the text
    // never ends inside a character. It stops after 2,521 pieces, at 65,546 bytes.
    std::string text;
    while (text.size() < 65536) text += "Diagram caf\xC3\xA9 \xE2\x82\xAC 12 \xF0\x9F\x98\x80 ";
    return text;
}

void BM_UTF8ToUTF32(benchmark::State& state)
{
    const std::string text = MixedText();
    // A character takes at least one byte, so one element per byte plus the terminator is enough
    // and the conversion is never cut short.
    std::unique_ptr<wchar_t[]> out(new wchar_t[text.size() + 1]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LCopyUTF32FromUTF8Native(out.get(), text.c_str(), text.size() + 1));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_UTF8ToUTF32);

void BM_UTF32ToUTF8(benchmark::State& state)
{
    const std::string text = MixedText();
    std::unique_ptr<wchar_t[]> wide(new wchar_t[text.size() + 1]);
    (void)LCopyUTF32FromUTF8Native(wide.get(), text.c_str(), text.size() + 1);
    // The conversion is given no capacity, so the buffer must hold the worst case of four bytes
    // per character and the terminator.
    std::unique_ptr<char[]> out(new char[text.size() * 4 + 1]);
    for (auto _ : state) benchmark::DoNotOptimize(LCopyUTF8FromUTF32Native(out.get(), wide.get()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_UTF32ToUTF8);

void BM_UTF8ToUnicode(benchmark::State& state)
{
    const std::string text = MixedText();
    // The destination is kept between iterations; the time still includes the measuring of the
    // text and the sizing that LCopyToUnicode does on each call.
    LStringLongTemplate<unsigned short> wide;
    for (auto _ : state) benchmark::DoNotOptimize(LCopyToUnicode(wide, text.c_str()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_UTF8ToUnicode);

void BM_UnicodeToUTF8(benchmark::State& state)
{
    // The UTF-16 source is prepared before the timed loop. The byte rate refers to the UTF-8 side,
    // which has the same size as the original text.
    const std::string text = MixedText();
    LStringLongTemplate<unsigned short> wide;
    (void)LCopyToUnicode(wide, text.c_str());
    LStringLongTemplate<char> narrow;
    for (auto _ : state) benchmark::DoNotOptimize(LCopyFromUnicode(narrow, wide.buffer));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_UnicodeToUTF8);

void BM_Utf8strlen(benchmark::State& state)
{
    const std::string text = MixedText();
    // The result counts 50,420 characters, while the rate below is in bytes.
    for (auto _ : state) benchmark::DoNotOptimize(utf8strlen(text.c_str()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8strlen);

}  // namespace
