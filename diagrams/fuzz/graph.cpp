// A chart's nested stream from outside: any bytes give a chart (or none) that lays out, saves
// and reads back without a crash, a leak or an allocation beyond what the bytes can hold.
#include <cstdint>

#include "catalogues/symbol_graph.h"
#include "documentmanager.h"
#include "fuzzprocess.h"
#include "llib/gen/sdf.h"
#include "serialize.h"
#include "symbollib.h"

static KDSymbol* GraphFuzzRead(const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return nullptr;
    KDSymbol* chart = KDSymbolLibrary::GetFactory(35, 0)->CreateSymbol(reader);
    reader.Close();
    return chart;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = [] {
        KDSymbolLibrary::Init();
        VgdFuzzSettingsInit();
        return true;
    }();
    (void)initialised;
    KDSymbol* chart = GraphFuzzRead(data, size);
    if (!chart) return 0;
    KDDocumentManager document;
    KDObject* o = chart;
    document.Append(&o, 1, nullptr);
    chart->nStates |= kKDStateChanged;
    document.BeginSync();
    KDDocumentManager::DetachMarkedRecursive(&document);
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
    delete GraphFuzzRead(bytes.data, bytes.size);
    return 0;
}
