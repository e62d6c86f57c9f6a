// What the chart tests share: tables spelt out as rows, a chart in a document that is synced
// as the editor's document update does, the stored blob of a chart and a chart read from one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brush.h"
#include "catalogues/symbol_graph.h"
#include "documentmanager.h"
#include "llib/gen/sdf.h"
#include "llib/gui/richtextarea.h"
#include "serialize.h"
#include "symbollib.h"

#include "../../tests/vgdtest.h"
#include "blob_fixture.h"

// A table from rows of texts: the label first, then the values.
struct GraphTable {
    explicit GraphTable(const std::vector<std::vector<std::string>>& cells)
    {
        rows.SetArrayCapacity(cells.size());
        rows.size = cells.size();
        for (size_t r = 0; r < cells.size(); ++r) {
            rows[r].SetLabel(cells[r].empty() ? "" : cells[r][0].c_str());
            for (size_t j = 1; j < cells[r].size(); ++j) rows[r].values.Add(cells[r][j].c_str());
        }
    }
    // C categories of S series, category c series s holding value(c, s).
    template <class Value>
    static GraphTable Grid(unsigned categories, unsigned series, Value value)
    {
        std::vector<std::vector<std::string>> cells;
        std::vector<std::string> header = {"Categories"};
        for (unsigned s = 0; s < series; ++s) header.push_back("S" + std::to_string(s));
        cells.push_back(header);
        for (unsigned c = 0; c < categories; ++c) {
            std::vector<std::string> row = {"C" + std::to_string(c)};
            for (unsigned s = 0; s < series; ++s) row.push_back(std::to_string(value(c, s)));
            cells.push_back(row);
        }
        return GraphTable(cells);
    }

    LSizedArray<GraphData> rows;
};

inline std::string GraphText(const KDSymbol* s)
{
    return s && s->pText && s->pText->text.text.GetBuffer() ? s->pText->text.text.GetBuffer() : std::string();
}

inline LGuiColorAlpha GraphFill(const KDSymbol* s)
{
    if (!s || !s->pFillBrush || s->pFillBrush->GetBrushType() != kKDBrushSolid) return LGuiColorAlpha(1, 2, 3, 4);
    return static_cast<const KDSolidBrush*>(s->pFillBrush)->colour;
}

inline LGuiColorAlpha GraphColour(int r, int g, int b)
{
    return LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8), 255);
}

// The registry for the scope of a test.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override { KDSymbolLibrary::Init(); }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }
};

// One chart of the catalogue, top-level in a document of its own, seen as Chart.
template <class Chart>
struct GraphKindDoc {
    explicit GraphKindDoc(unsigned index = 0, GraphTable* table = nullptr)
    {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(35, index);
        if (table) factory->LoadGraphData(table->rows.data, table->rows.size);
        KDSymbol* made = factory->CreateSymbol();
        if (table) factory->LoadGraphData(nullptr, 0);
        Adopt(made);
    }
    explicit GraphKindDoc(KDSymbol* symbol) { Adopt(symbol); }

    void Adopt(KDSymbol* symbol)
    {
        chart = dynamic_cast<Chart*>(symbol);
        KDObject* o = symbol;
        if (symbol) doc.Append(&o, 1, nullptr);
    }
    // The editor's document update: text layout and layout, unlinking what was marked deleted,
    // and every mark cleared.
    void Sync()
    {
        doc.BeginSync();
        KDDocumentManager::DetachMarkedRecursive(&doc);
        KDDocumentManager::ClearStatesRecursive(&doc);
    }

    KDDocumentManager doc;
    Chart* chart = nullptr;  // owned by the document
};

using GraphDoc = GraphKindDoc<KDSymbolGraphColumnEditable>;

// The chart's nested stream, as the document writer makes it.
inline std::vector<unsigned char> GraphBlob(const KDSymbol& chart)
{
    return VgdStream([&chart](VgdWriter& w) { chart.Save(w); });
}

// A chart read from a nested stream by the column factory; null when the stream does not open.
inline KDSymbol* GraphRead(const std::vector<unsigned char>& blob)
{
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return nullptr;
    KDSymbol* s = KDSymbolLibrary::GetFactory(35, 0)->CreateSymbol(reader);
    reader.Close();
    return s;
}

// The point of a part in the chart's own frame.
inline Vec2<float> GraphLocal(const KDSymbol& chart, const KDSymbol* part)
{
    const Vec2<float> d = part->vPosition - chart.vPosition;
    const float c = chart.rRotation.c, s = chart.rRotation.s;
    return Vec2<float>(c * d.x + s * d.y, c * d.y - s * d.x);
}
