// What the fuzzers of the symbols share: a symbol read from the input, laid out in a document,
// painted with its children, saved and read back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "documentmanager.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "node.h"
#include "painter.h"
#include "serialize.h"
#include "symbol.h"

// The document owns the symbol from then on; a sync lays it out.
inline void VgdFuzzAppendAndSync(KDDocumentManager& document, KDSymbol* symbol)
{
    KDObject* o = symbol;
    document.Append(&o, 1, nullptr);
    symbol->nStates |= kKDStateChanged;
    document.BeginSync();
    KDDocumentManager::DetachMarkedRecursive(&document);
}

// A painter that draws nothing: the paths and texts are still built.
class VgdFuzzPainter : public KDPainter {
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

// A symbol of the factory read from a nested stream; null when the stream does not open.
inline KDSymbol* VgdFuzzReadSymbol(KDSymbolFactory* factory, const uint8_t* data, size_t size)
{
    LInputStreamBuffer stream(data, size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return nullptr;
    KDSymbol* symbol = factory->CreateSymbol(reader);
    reader.Close();
    return symbol;
}

// The symbol the bytes give (if any) lays out, paints with its children, saves and reads back.
inline void VgdFuzzSymbolStream(KDSymbolFactory* factory, const uint8_t* data, size_t size)
{
    KDSymbol* symbol = VgdFuzzReadSymbol(factory, data, size);
    if (!symbol) return;
    KDDocumentManager document;
    VgdFuzzAppendAndSync(document, symbol);
    VgdFuzzPainter painter;
    for (KDObject* p = symbol; p; p = p == symbol ? symbol->pFirstChild : p->pNextSibling) {
        KDSymbol* s = static_cast<KDSymbol*>(p);
        KDNode* node = s->GetFactory() ? s->GetFactory()->CreateNode(s) : nullptr;
        if (!node) continue;
        node->Paint(painter, Mat2<float>(), nullptr);
        (void)node->ComputeSceneBounds();
        delete node;
    }
    LSizedArray<unsigned char> bytes;
    {
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        if (writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) {
            symbol->Save(writer);
            writer.Close();
        }
    }
    delete VgdFuzzReadSymbol(factory, bytes.data, bytes.size);
}
