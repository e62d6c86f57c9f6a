// A chart file from outside, imported: it is refused with a message, or it gives a table of the
// accepted shape that every chart kind builds and lays out. Shared by the fuzzer and the replay
// of its inputs in the tests.
#pragma once

#include <cstring>

#include "catalogues/symbol_graph.h"
#include "fuzzsync.h"
#include "graphingpanel.h"
#include "symbollib.h"

// False when the import broke its promise: a refusal without a message, or a table out of shape.
inline bool KDCSVImportFuzzFile(const char* path)
{
    LSizedArray<GraphData> table;
    LStringLongTemplate<char> message;
    if (!KDReadGraphCSVFile(path, table, message)) return !message.IsEmpty();
    if (table.size < 2 || table.size > kKDGraphCSVMaxColumns) return false;
    const uint64_t series = table[0].values.GetCount();
    if (series < 1 || series >= kKDGraphCSVMaxRows) return false;
    for (uint64_t r = 0; r < table.size; ++r) {
        if (!table[r].label[0] || table[r].values.GetCount() != series) return false;
        for (uint64_t v = 0; r > 0 && v < series; ++v) {
            const char* value = table[r].values.Get(v);
            if (!value || strspn(value, "0123456789") != strlen(value)) return false;
        }
    }
    for (unsigned kind = 0; kind < KDSymbolLibrary::GetFactoryCount(35); ++kind) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(35, kind);
        if (!factory) continue;
        factory->LoadGraphData(table.data, table.size);
        KDSymbol* chart = factory->CreateSymbol();
        factory->LoadGraphData(nullptr, 0);
        if (!chart) continue;
        KDDocumentManager document;
        VgdFuzzAppendAndSync(document, chart);
    }
    return true;
}
