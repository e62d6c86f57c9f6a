// What the chart kinds share inside the catalogue: list helpers, value texts, the chunk ids of a
// chart's nested stream, the part lists as a reader meets their index records and records, and
// the table that puts the parts back in their stored order.
#pragma once

#include <cstdint>

#include "catalogues/composite.h"
#include "catalogues/symbol_graph.h"
#include "llib/gen/sdf.h"

class KDOperation;
class LRichTextArea;


// --- Lists and values ---

// The list holds n empty slots.
void KDGraphSizeList(LVector<KDSymbolGraph*>& list, uint64_t n);
void KDGraphSizeArray(LSizedArray<KDSymbolGraph*>& array, uint64_t n);

// A value text made only of the digits 0 to 9, as a number (clamped to 32 bits); false for
// anything else, an empty text included.
[[nodiscard]] bool KDGraphDigitValue(const LRichTextArea* text, int64_t& value);

// A value text as "%d" of its leading number (clamped to 32 bits; 0 for no number).
void KDGraphValueText(const char* value, char (&out)[32]);

// How many of the value fields belong to category c: the data rows' counts when they account for
// every field (rowsMatch), else an even share with the rest in the last category.
uint64_t KDGraphValuesOfCategory(const KDSymbolGraphAxisChart& chart, uint64_t c, bool rowsMatch);
[[nodiscard]] bool KDGraphRowsMatchValues(const KDSymbolGraphAxisChart& chart);

// --- Stored form ---

enum : uint16_t {
    kKDGraphCategoryCount = 0x9001,
    kKDGraphValueIndex = 0x9002,
    kKDGraphValueRecord = 0x9003,
    kKDGraphRowLabel = 0x9004,
    kKDGraphRowValue = 0x9005,
    kKDGraphCategoryIndex = 0x9006,
    kKDGraphCategoryRecord = 0x9007,
    kKDGraphXTitleIndex = 0x9008,
    kKDGraphXTitleRecord = 0x9009,
    kKDGraphYTitleIndex = 0x900A,
    kKDGraphYTitleRecord = 0x900B,
    kKDGraphScaleIndex = 0x900C,
    kKDGraphScaleRecord = 0x900D,
    kKDGraphTitlesVisible = 0x900E,
    kKDGraphValuesVisible = 0x900F,
    kKDGraphAxesSwitched = 0x9010,
    kKDGraphLegendIndex = 0x9011,
    kKDGraphLegendRecord = 0x9012,
    kKDGraphLegendShown = 0x9013,
    kKDGraphValueCount = 0x9014,
};

// A part's index record (its sibling index) and its child record.
void KDGraphSavePart(LSDFWriter<LOutputStreamByteArray>& writer, const KDSymbolGraph* part, uint16_t index,
                     uint16_t record);

// One list of parts as the reader meets its index records and its records.
struct KDGraphReadList {
    KDSymbolGraph* Part(uint64_t i) const { return i < count ? parts[i] : nullptr; }
    template <class List>
    void Bind(const List& list)
    {
        parts = list.data;
        count = list.size;
    }

    KDSymbolGraph* const* parts = nullptr;  // not owned
    uint64_t count = 0;
    uint64_t indexes = 0;  // index records met
    uint64_t records = 0;  // records met
};

// The re-attach order of a stream's parts.
struct KDGraphReadTable {
    // n empty entries.
    void Reset(uint64_t n);
    // The next part of the list takes the entry its index record names; an index outside the
    // table is ignored.
    void IndexRecord(LSDFReaderChunk<LInputStreamBuffer>& c, KDGraphReadList& list);
    // The next part of the list is read from its record; records beyond the parts are passed over.
    static void Record(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunk<LInputStreamBuffer>& c,
                       KDGraphReadList& list);
    // Links every placed part at its entry's place in the chart's child list, once each, and
    // renumbers the children.
    void Attach(KDSymbolGraph& chart) const;

    LSizedArray<KDSymbolGraph*> entries;  // not owned
};

// A row chunk of a stream: a value appended to, or the label of, row r of the data rows; rows
// beyond those that exist are passed over.
void KDGraphReadRowText(LSDFReaderChunk<LInputStreamBuffer>& c, LSizedArray<GraphData>& rows, uint64_t r);

// The largest count of parts (or rows) the rest of the stream can hold when each needs at least
// perItem bytes.
inline uint64_t KDGraphStreamRoom(const LSDFReader<LInputStreamBuffer>& reader, uint64_t perItem)
{
    const uint64_t end = reader.GetDataEnd();
    return (end - (reader.GetPosition() < end ? reader.GetPosition() : end)) / perItem;
}

// Frees a part the chart does not hold as a child (after a stream left it out).
void KDGraphDropPart(KDSymbolGraph& chart, KDSymbolGraph* part);
