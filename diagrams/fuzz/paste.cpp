// Clipboard data from outside: any bytes paste into a document (objects, styles, merged
// clipboards, child records) without a crash, a leak or a huge allocation.
#include <cstdint>

#include "clipboardstream.h"
#include "documentmanager.h"
#include "fuzzprocess.h"
#include "serialize.h"
#include "symbollib.h"
#include "textsymbol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    {
        KDDocumentManager document;
        KDDocumentManager::ClearStatesRecursive(&document);
        LSizedArray<KDObject*> pasted;
        if (KDPasteObjectsFromBuffer(&document, data, size, Vec2<float>(3, 4), pasted) == kKDPasteDone) {
            // Copy what was pasted and paste it again, as duplicate does.
            LSizedArray<unsigned char> copy;
            WriteSelectedObjectsToBuffer(&document, pasted, copy);
            LSizedArray<KDObject*> again;
            // An image symbol left without its picture is not written back, so fewer may return.
            (void)KDPasteObjectsFromBuffer(&document, copy.data, copy.size, Vec2<float>(1, 1), again);
            if (again.size > pasted.size) __builtin_trap();
            document.BeginSync();
        }
    }
    {
        KDClipboardStyle style;
        (void)KDReadStyleFromBuffer(data, size, style);
        LSizedArray<unsigned char> merged;
        (void)KDMergeClipboardStreams(data, size, data, size, merged);
    }
    {
        LInputStreamBuffer stream(data, size);
        LSDFReader<LInputStreamBuffer> reader;
        if (reader.Open(stream, kKDStreamApplicationId)) {
            KDTextSymbol child;
            for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next())
                KDLoadChildSymbol(reader, it.chunk, &child);
            (void)reader.Close();
        }
    }
    return 0;
}
