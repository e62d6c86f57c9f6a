// A chart's nested stream from outside: any bytes, read by the reader of each chart kind (column,
// pie, doughnut, line and scatter), give a chart (or none) that lays out, paints, saves and reads
// back without a crash, a leak or an allocation beyond what the bytes can hold.
#include <cstdint>

#include "catalogues/symbol_graph.h"
#include "documentmanager.h"
#include "fuzzprocess.h"
#include "fuzzsync.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "node.h"
#include "painter.h"
#include "serialize.h"
#include "symbollib.h"

// The entries whose readers differ; the bar chart is read as a column chart.
static const unsigned kGraphFuzzKinds[] = {0, 2, 3, 4, 5};

static KDSymbol* GraphFuzzRead(unsigned kind, const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return nullptr;
    KDSymbol* chart = KDSymbolLibrary::GetFactory(35, kind)->CreateSymbol(reader);
    reader.Close();
    return chart;
}

// A painter that draws nothing: the paths and texts are still built.
class GraphFuzzPainter : public KDPainter {
public:
    void Transform(const LMatrix<float>&) override {}
    void TransformReset(const LMatrix<float>&) override {}
    void DrawPath(const LBrushInfo&, const LGraphicsPath& path, float, const LLineStyle*) override
    {
        (void)path.GetBounds();
    }
    void FillPath(const LBrushInfo&, const LGraphicsPath& path) override { (void)path.GetBounds(); }
    void SetFont(const LFontAttributes&) override {}
    void SetTextColor(LGuiColorRef) override {}
    void SetTextColor(LGuiColorAlpha) override {}
    void DrawText(const char*, unsigned long, LPointTemplate<float>) override {}
    void DrawImage(const LImageBuffer&, float, float, float, float) override {}
    void DrawImage(const LVectorImage&, float, float, float, float) override {}
    void DrawRotatedImage(const LImageBuffer&, float, float, float, float) override {}
};

static void GraphFuzzOne(unsigned kind, const uint8_t* data, size_t size)
{
    KDSymbol* chart = GraphFuzzRead(kind, data, size);
    if (!chart) return;
    KDDocumentManager document;
    VgdFuzzAppendAndSync(document, chart);
    // The chart and its parts paint.
    GraphFuzzPainter painter;
    for (KDObject* p = chart; p; p = p == chart ? chart->pFirstChild : p->pNextSibling) {
        KDSymbol* s = static_cast<KDSymbol*>(p);
        KDNode* node = s->GetFactory() ? s->GetFactory()->CreateNode(s) : nullptr;
        if (!node) continue;
        node->Paint(painter, Mat2<float>(), nullptr);
        (void)node->ComputeSceneBounds();
        delete node;
    }
    // What was read saves and reads back.
    LSizedArray<unsigned char> bytes;
    {
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        if (writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) {
            chart->Save(writer);
            writer.Close();
        }
    }
    delete GraphFuzzRead(kind, bytes.data, bytes.size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = [] {
        KDSymbolLibrary::Init();
        VgdFuzzSettingsInit();
        return true;
    }();
    (void)initialised;
    for (unsigned kind : kGraphFuzzKinds) GraphFuzzOne(kind, data, size);
    return 0;
}
