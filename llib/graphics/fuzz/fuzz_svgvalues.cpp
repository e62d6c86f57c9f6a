// libFuzzer harness for the SVG path tokenizer, the point lists, the value readers and the
// plain presentation values.
#include <cstdint>
#include <string>

#include "llib/graphics/svgnumbers.h"
#include "llib/graphics/svgpath.h"
#include "llib/graphics/svgstyle.h"

namespace {

// Counts what the decoders deliver and keeps none of it, so long inputs cost no memory in the
// sink.
class NullSink : public LSVGPathSink {
public:
    void Command(int32_t, const float*, int count, const LPointTemplate<float>&) override { commands += count; }
    void Point(float, float) override { ++points; }
    long commands = 0, points = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer's bytes carry no terminator, while the decoders take a bare char pointer. A zero
    // byte inside the data ends the text early for them.
    const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
    const char* t = text.c_str();

    NullSink sink;
    LPointTemplate<float> current(0, 0);
    LMatrix<float> bake;
    // The path is decoded once with a null matrix and once through this one, so both cases run.
    bake.m00 = 2;
    (void)LSVGDecodePathData(t, current, nullptr, sink);
    (void)LSVGDecodePathData(t, current, &bake, sink);
    LVector<LPointTemplate<float> > points;
    (void)LSVGDecodePointList(t, &bake, points, &sink);

    float value = 0;
    int found = 0;
    bool percent = false;
    // Each call returns how many characters it took, and the next starts behind them. Without the
    // stop at zero or less, text that is no number would hold the loop in place forever.
    for (const char* p = t; *p;) {
        const int n = DecodeSVGNumericValue(p, value, found, percent, 0.01f, 96, 16);
        if (n <= 0) break;
        p += n;
    }
    float args[6];
    int count = 0;
    (void)DecodeSVGArgsInBracket(t, args, 6, count);
    LGuiColorAlpha colour;
    DecodeSVGColor(t, colour);
    LMatrix<float> m;
    DecodeTransformAttribute(t, m);
    float box[4];
    (void)DecodeSVGViewBox(t, box);
    int align = 0, weight = 400, anchor = 0;
    bool defer = false, meet = true, italic = false, underline = false, through = false;
    DecodeSVGPreserveAspectRatio(t, align, defer, meet);
    DecodeSVGFontWeight(t, weight);
    DecodeSVGFontStyle(t, italic);
    DecodeSVGTextAnchor(t, anchor);
    DecodeSVGTextDecoration(t, underline, through);

    LSVGAttribute state;
    // Attached before the stop decoders below receive the state.
    state.stops.head = new LSVGStopSpecificAttributes;
    DecodeSVGOpacity(t, state.fillOpacity);
    DecodeSVGStrokeDashArray(t, state);
    DecodeSVGStrokeMiterlimit(t, state);
    DecodeSVGXlinkHref(t, state);
    DecodeSVGStopOffset(t, state);
    DecodeSVGStopColor(t, state);
    DecodeSVGStopOpacity(t, state);
    DecodeSVGUnits(t, state);
    DecodeSVGSpreadMethod(t, state);
    // The weight's address comes back as the callback's context. The property name is ignored, so
    // every value the splitter reports goes to the font weight reader.
    LSVGSplitStyle(
        t, [](void* context, const char*, const char* value) { DecodeSVGFontWeight(value, *static_cast<int*>(context)); },
        &weight);
    return 0;
}
