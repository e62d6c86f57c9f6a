// The chart's stored form: the default chart's chunks against a fixture written from the format,
// save and load round trips, bar charts and hidden legends, and damaged streams that give a
// chart without parts or skip what goes beyond their counts, never a fault or a leak.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace {

// Joins the data folder under VG_DIAGRAMS_DIR with a name and doesn't look at the disk. A wrong
// name therefore shows up only in the caller, for instance as an empty list from FixtureLines.
std::string GraphDataPath(const std::string& name)
{
    return std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/graph/" + name;
}

// The top-level chunks of a stream, one line each, in the fixture's form.
std::vector<std::string> DescribeBlob(const std::vector<unsigned char>& blob)
{
    std::vector<std::string> out;
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    // A blob that doesn't open as this application's stream gives an empty list, so the caller's
    // comparison of sizes fails before any line is read.
    if (!reader.Open(stream, kKDStreamApplicationId)) return out;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        // Eight bytes hold four hex digits with their terminator, and also the form with a leading
        // space that the record loop writes into the same buffer.
        char id[8];
        snprintf(id, sizeof id, "%04x", c.id);
        std::string line = id;
        if (c.type == kLSDFTypeInt) {
            int32_t v = 0;
            EXPECT_TRUE(c.ReadInt(v));
            line += " int " + std::to_string(v);
        } else if (c.type == kLSDFTypeBool) {
            bool v = false;
            EXPECT_TRUE(c.ReadBool(v));
            line += std::string(" bool ") + (v ? "1" : "0");
        } else if (c.type == kLSDFTypeString) {
            LStringLongTemplate<char> text;
            EXPECT_TRUE(c.ReadString(text));
            // A text may have no buffer at all, and appending a null pointer to a std::string is
            // undefined. Such a chunk ends after "string ".
            line += std::string(" string ") + (text.GetBuffer() ? text.GetBuffer() : "");
        } else if (c.type == kLSDFTypeContainer) {
            // A record is described by the ids of its direct children only, as in "record 9006
            // 9007". Their values don't appear, so a changed value inside a record goes unnoticed
            // here and has to be caught by the byte comparison or by DescribeChart.
            line += " record";
            for (LSDFReaderChunkIterator<LInputStreamBuffer> r(reader, c); r.IsValid(); r.Next()) {
                snprintf(id, sizeof id, " %04x", r.chunk.id);
                line += id;
            }
        } else {
            // Types without a branch of their own still give a line, which keeps the list's index
            // equal to the chunk's place in the stream.
            line += " type " + std::to_string(c.type);
        }
        out.push_back(line);
    }
    // Asked after the walk, so that an error which cut the loop short fails the test instead of
    // passing for a short stream.
    EXPECT_TRUE(reader.IsOk());
    return out;
}

std::vector<std::string> FixtureLines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    // Blank lines and lines that begin with '#' are dropped, so an index into the result is a
    // chunk number and not a line number of the file. A file that can't be opened gives an empty
    // list.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// The shape of a chart: counts, child order by kind and text, table, colours and flags.
std::string DescribeChart(const KDSymbolGraphColumnEditable& c)
{
    std::ostringstream s;
    // For the default chart this line begins "B12 C12 L1 K5 switched0". Two charts that differ in
    // a count or a flag already differ here, before the longer list of parts.
    s << "B" << c.arValueFields.size << " C" << c.nCategoryCount << " L" << c.arLegendEntries.size << " K"
      << c.arScaleLabels.size << " switched" << c.AreAxesSwitched() << " keys" << c.bKeysVisible << " values"
      << c.bValuesVisible << "\n";
    for (const KDObject* o = c.pFirstChild; o; o = o->pNextSibling) {
        // The cast is unchecked: the function is only for charts whose children are all symbols.
        const KDSymbol* p = static_cast<const KDSymbol*>(o);
        // Sizes and positions go out with the stream's default of six significant digits, so
        // smaller differences don't make two charts unequal.
        s << o->nSiblingIndex << ":" << p->GetFactory()->GetName() << ":" << GraphText(p) << ":"
          << p->vHalfSize.x << "x" << p->vHalfSize.y << "@" << p->vPosition.x << "," << p->vPosition.y << "\n";
    }
    for (uint64_t r = 0; r < c.arDataRows.size; ++r) {
        s << c.arDataRows[r].label;
        for (uint64_t j = 0; j < c.arDataRows[r].values.GetCount(); ++j) s << "|" << c.arDataRows[r].values.Get(j);
        s << "\n";
    }
    // The colours of the series shown: the rest are not stored.
    const uint64_t series = c.nCategoryCount ? c.arValueFields.size / c.nCategoryCount : 0;
    // Twelve bars in four categories make three series, so three colours are listed even if the
    // table holds more. Without categories the series count is zero and no colour is listed. The
    // shift keeps the high byte of each channel.
    for (uint64_t i = 0; i < c.arSeriesColors.size && i < series; ++i)
        s << (c.arSeriesColors[i].red >> 8) << "," << (c.arSeriesColors[i].green >> 8) << ","
          << (c.arSeriesColors[i].blue >> 8) << " ";
    return s.str();
}

TEST_F(GraphTest, DefaultColumnBlobMatchesTheFormat)
{
    GraphDoc d;
    const std::vector<std::string> want = FixtureLines(GraphDataPath("default-column-blob.txt"));
    // Stops at once if the fixture wasn't read, since an empty list would leave nothing to
    // compare.
    ASSERT_EQ(want.size(), 96u);
    const std::vector<std::string> got = DescribeBlob(GraphBlob(*d.chart));
    ASSERT_EQ(got.size(), want.size());
    // Compared one by one so that a failure names the chunk. The size check above must come first,
    // because it keeps got[i] in range.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "chunk " << i;
}

TEST_F(GraphTest, SaveLoadSaveGivesTheSameBytes)
{
    // The values run from 1 to 18 and none occurs twice, because the step of 5 between categories
    // is larger than the three series. Two bars that changed places would show in the texts.
    GraphTable t = GraphTable::Grid(4, 3, [](unsigned c, unsigned s) { return 5 * c + s + 1; });
    for (unsigned index : {0u, 1u}) {
        SCOPED_TRACE(index);
        GraphDoc d(index, &t);
        const LGuiColorAlpha mine[] = {GraphColour(9, 8, 7), GraphColour(6, 5, 4), GraphColour(3, 2, 1)};
        d.chart->WriteGraphColor(mine, 3);
        // WriteGraphColor changes only the table. The bars take the new colours here, and it is
        // from the bars that the loaded chart gets its colours back.
        d.chart->UpdateGraphColor();
        d.Sync();
        const std::vector<unsigned char> first = GraphBlob(*d.chart);
        GraphDoc again(GraphRead(first));
        ASSERT_NE(again.chart, nullptr);
        // Compared before the loaded chart is synced or marked as changed, so the sizes and
        // positions are those the stream gave and not those of a new layout.
        EXPECT_EQ(DescribeChart(*again.chart), DescribeChart(*d.chart));
        EXPECT_TRUE(GraphBlob(*again.chart) == first);
        // The colours come back from the bars.
        EXPECT_EQ(again.chart->arSeriesColors[1], mine[1]);
        // Three series give back the first three entries. The fourth is the default one, although
        // the table that was saved held just three colours.
        EXPECT_EQ(again.chart->arSeriesColors[3], arDefaultGraphColor[3]);
        // A bar chart is a column chart whose axes are switched, and lays out as a bar chart.
        EXPECT_EQ(again.chart->AreAxesSwitched(), index == 1);
        // A loaded bar chart also reports the column chart's index, so the axes flag is the only
        // thing that tells the two apart here.
        EXPECT_EQ(again.chart->GetFactory()->GetIndexInCatalogue(), 0u);
        const std::vector<std::string> chunks = DescribeBlob(first);
        EXPECT_EQ(std::count(chunks.begin(), chunks.end(), std::string("9010 bool ") + (index ? "1" : "0")), 1);
        // Marking the chart as changed makes Sync lay it out again. The description must stay the
        // same, which shows that the stored geometry is what the layout itself arrives at.
        again.chart->nStates |= kKDStateChanged;
        again.Sync();
        EXPECT_EQ(DescribeChart(*again.chart), DescribeChart(*d.chart));
    }
}

TEST_F(GraphTest, ChartSurvivesTheDocumentFile)
{
    GraphDoc d(1);
    d.chart->vPosition = Vec2<float>(300, 200);
    d.Sync();
    const std::string path = ::testing::TempDir() + "graph-chart.vgd";
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &d.doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    // The cast gives null both for an empty document and for a first object of another kind, so
    // the one assertion below covers the two.
    auto* chart = dynamic_cast<KDSymbolGraphColumnEditable*>(loaded.pFirstChild);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->pNextSibling, nullptr);
    EXPECT_EQ(DescribeChart(*chart), DescribeChart(*d.chart));
    EXPECT_EQ(GraphText(chart), "Graph Title");
    remove(path.c_str());
}

TEST_F(GraphTest, HiddenLegendReloadsHidden)
{
    GraphTable t = GraphTable::Grid(3, 2, [](unsigned c, unsigned) { return c + 1; });
    GraphDoc d(0, &t);
    // Keys and values get opposite settings, so a reader that mixed up the two flags would fail.
    d.chart->ShowKeys(false);
    d.chart->ShowValues(true);
    GraphDoc again(GraphRead(GraphBlob(*d.chart)));
    ASSERT_NE(again.chart, nullptr);
    ASSERT_EQ(again.chart->arLegendEntries.size, 2u);
    EXPECT_FALSE(again.chart->AreKeysVisible());
    EXPECT_FALSE(again.chart->bKeysVisible);
    // A legend entry has a shown flag of its own beside the chart's bKeysVisible. Loading must set
    // both, or the chart and its entries would disagree.
    EXPECT_FALSE(again.chart->arLegendEntries[1]->bShown);
    EXPECT_TRUE(again.chart->AreValuesVisible());
}

// --- Damaged streams ---

int32_t IntOf(const LSDFUnknownChunk& c)
{
    // A chunk too short for an int gives 0 instead of a read past its end. The bytes are copied
    // because the data needn't be aligned for an int32_t.
    int32_t v = 0;
    if (c.length >= 4) memcpy(&v, c.data, 4);
    return v;
}

// One way to damage a good blob. The edit is called for the chunks in turn with the writer, the
// chunk and its position from 0, and what it writes becomes the new stream: writing nothing drops
// the chunk, writing twice repeats it.
struct DamageCase {
    const char* what;
    GraphEdit edit;
    bool parts;  // the chart keeps its parts
};

TEST_F(GraphTest, DamagedBlobsGiveAChartOrNoneOfItsParts)
{
    GraphDoc source;
    const std::vector<unsigned char> blob = GraphBlob(*source.chart);
    const DamageCase cases[] = {
        {"untouched", GraphKeepAll(), true},
        {"huge value count", GraphSetInt(0x9014, 0x7FFFFFFF), false},
        {"value count beyond what the stream holds", GraphSetInt(0x9014, 20000), false},
        {"negative value count", GraphSetInt(0x9014, -3), false},
        {"huge category count", GraphSetInt(0x9001, 100000000), false},
        {"negative category count", GraphSetInt(0x9001, -1), false},
        // A category count before the value count counts for nothing, as if it were missing.
        {"counts reordered",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
             // Written ahead of the first chunk and so ahead of the value count. The next line
             // leaves out the count's usual place, and only the early one remains.
             if (i == 0) w.WriteInt(0x9001, 12);
             if (c.id != 0x9001) GraphPutChunk(w, c);
         },
         true},
        {"no category count", GraphDropIds({0x9001}), true},
        {"no counts", GraphDropIds({0x9014, 0x9001}), false},
        {"counts twice",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // The copy of a count follows directly on the first. A reader that made the parts
             // anew at each count would leak or link them twice.
             GraphPutChunk(w, c);
             if (c.id == 0x9014 || c.id == 0x9001) GraphPutChunk(w, c);
         },
         true},
        {"negative and outside indexes",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
             // Every fourth chunk is a candidate: at position 8 an index record becomes 5000, far
             // beyond the twelve bars, and at position 12 it becomes -1. Other index records stay
             // good, so the chart keeps its parts.
             if (c.id == 0x9002 && i % 4 == 0) w.WriteInt(0x9002, i % 8 ? -1 : 5000);
             else GraphPutChunk(w, c);
         },
         true},
        {"duplicate indexes",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // All the records behind these ids now name part 3. The check for children linked
             // once, further down, is what this case is aimed at.
             if (c.id == 0x9002 || c.id == 0x9006 || c.id == 0x9008 || c.id == 0x900A) w.WriteInt(c.id, 3);
             else GraphPutChunk(w, c);
         },
         true},
        {"truncated int and bools", GraphEmptyScalars(), false},
        {"extra records, rows and unknown ids",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // Chunks go out as they were and then get company: some are doubled and followed by
             // stray indexes, and each 0x9004 gets a surplus text, so there are more than the
             // counts allow.
             GraphPutChunk(w, c);
             if (c.id == 0x9003 || c.id == 0x9007 || c.id == 0x900D || c.id == 0x9012 || c.id == 0x9009) {
                 GraphPutChunk(w, c);
                 w.WriteInt(0x9002, 1);
                 w.WriteInt(0x9011, 2);
             }
             if (c.id == 0x9004) {
                 w.WriteString(0x9004, "surplus");
                 w.WriteString(0x9005, "7");
             }
             // These follow each chunk, so ids the reader doesn't know turn up between all the
             // known ones.
             w.WriteInt(0x9F00, 1);
             w.WriteString(0x9015, "from a later version");
         },
         true},
        {"records before counts",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
             // Three chunks arrive when no count has been read and there are no parts yet to put
             // them in.
             if (i == 0) {
                 w.WriteInt(0x9002, 0);
                 w.WriteBool(0x900F, true);
                 w.WriteString(0x9004, "early");
             }
             GraphPutChunk(w, c);
         },
         true},
    };
    for (const DamageCase& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<unsigned char> damaged = GraphEditedBlob(blob, k.edit);
        GraphDoc d(GraphRead(damaged));
        // Damage costs the chart its parts but not its existence: GraphRead must return a chart in
        // every one of these cases.
        ASSERT_NE(d.chart, nullptr);
        KDSymbolGraphColumnEditable& c = *d.chart;
        if (k.parts) {
            EXPECT_GT(c.arValueFields.size, 0u);
        } else {
            // Refused counts leave nothing half made: no bars, no children and no data rows.
            EXPECT_EQ(c.arValueFields.size, 0u);
            EXPECT_EQ(c.pFirstChild, nullptr);
            EXPECT_EQ(c.arDataRows.size, 0u);
        }
        // No part is linked twice, and the chart lays out, paints and saves.
        GraphExpectChildrenOnce(c);
        // Marked as changed so that Sync does lay out, which for the refused cases means a chart
        // without a single part.
        c.nStates |= kKDStateChanged;
        d.Sync();
        (void)GraphBlob(c);
        // A chart that kept its parts must also take new data afterwards. Two categories by two
        // series give the four bars expected.
        if (k.parts) {
            GraphTable t = GraphTable::Grid(2, 2, [](unsigned, unsigned) { return 1; });
            c.UpdateGraphData(t.rows.data, t.rows.size);
            d.Sync();
            EXPECT_EQ(c.arValueFields.size, 4u);
        }
    }
}

// The bars keep what their records hold and go out again with the next save; the parts the
// category count would have made are all that is lost.
TEST_F(GraphTest, MissingCategoryCountKeepsTheBars)
{
    GraphTable t = GraphTable::Grid(4, 3, [](unsigned c, unsigned s) { return 4 * c + s + 1; });
    GraphDoc source(0, &t);
    // Laid out before it is saved, so the blob holds the positions that the loaded bars are
    // compared with.
    source.Sync();
    const KDSymbolGraphColumnEditable& s = *source.chart;
    ASSERT_EQ(s.arValueFields.size, 12u);
    const std::vector<unsigned char> damaged = GraphEditedBlob(GraphBlob(s), GraphDropIds({0x9001}));
    GraphDoc d(GraphRead(damaged));
    ASSERT_NE(d.chart, nullptr);
    KDSymbolGraphColumnEditable& c = *d.chart;
    // The bars are compared after this Sync, so an update without a category count must leave them
    // where the stream put them.
    d.Sync();
    ASSERT_EQ(c.arValueFields.size, 12u);
    for (uint64_t i = 0; i < c.arValueFields.size; ++i) {
        SCOPED_TRACE(i);
        const KDSymbolGraph* bar = c.arValueFields[i];
        const KDSymbolGraph* was = s.arValueFields[i];
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->vPosition.x, was->vPosition.x);
        EXPECT_EQ(bar->vPosition.y, was->vPosition.y);
        EXPECT_EQ(bar->vHalfSize.x, was->vHalfSize.x);
        EXPECT_EQ(bar->vHalfSize.y, was->vHalfSize.y);
        EXPECT_EQ(GraphText(bar), GraphText(was));
        EXPECT_EQ(GraphFill(bar), GraphFill(was));
    }
    // The sizes are unsigned, so a sum of zero means that each of the arrays is empty.
    EXPECT_EQ(c.arCategoryLabels.size + c.arLegendEntries.size + c.arScaleLabels.size, 0u);
    EXPECT_EQ(c.pXAxisTitle, nullptr);
    EXPECT_EQ(c.arDataRows.size, 0u);
    GraphExpectChildrenOnce(c);
    // Saved again, the bars go with it, and nothing the count would have made comes back.
    const std::vector<unsigned char> saved = GraphBlob(c);
    GraphDoc again(GraphRead(saved));
    ASSERT_NE(again.chart, nullptr);
    again.Sync();
    ASSERT_EQ(again.chart->arValueFields.size, 12u);
    EXPECT_EQ(again.chart->arCategoryLabels.size + again.chart->arLegendEntries.size +
                  again.chart->arScaleLabels.size + again.chart->arDataRows.size,
              0u);
    EXPECT_EQ(again.chart->pXAxisTitle, nullptr);
    // The loss happens once: the second save repeats the first byte for byte.
    EXPECT_TRUE(GraphBlob(*again.chart) == saved);
    for (uint64_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GraphText(again.chart->arValueFields[i]), GraphText(s.arValueFields[i]));
        EXPECT_EQ(GraphFill(again.chart->arValueFields[i]), GraphFill(s.arValueFields[i]));
    }
    GraphExpectChildrenOnce(*again.chart);
}

TEST_F(GraphTest, MissingIndexRecordsLeavePartsOutButOwned)
{
    GraphDoc source;
    const std::vector<unsigned char> blob = GraphBlob(*source.chart);
    const std::vector<unsigned char> damaged =
        GraphEditedBlob(blob, [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
            // Drops the index records with an even number and keeps the odd ones. Of the bars 0 to
            // 11, the six from 0 to 10 lose theirs.
            if (c.id != 0x9002 || IntOf(c) % 2) GraphPutChunk(w, c);
        });
    GraphDoc d(GraphRead(damaged));
    ASSERT_NE(d.chart, nullptr);
    // The array keeps its twelve places. The bars without an index are held in arUnlinkedParts, so
    // the chart still owns them although they are not its children.
    EXPECT_EQ(d.chart->arValueFields.size, 12u);
    EXPECT_EQ(d.chart->arUnlinkedParts.size, 6u);
    unsigned linked = 0;
    for (KDObject* o = d.chart->pFirstChild; o; o = o->pNextSibling) ++linked;
    // A whole default chart has 32 children: 12 bars, 12 category labels, 5 scale labels, 2 titles
    // and 1 legend entry.
    EXPECT_EQ(linked, 32u - 6u);
}

// Every input the fuzzer kept reads without a fault.
TEST_F(GraphTest, KeptFuzzInputsRead)
{
    const std::string folder = GraphDataPath("fuzz");
    // When references are being written the seed is stored before the folder is listed, so this
    // same run reads it too.
    if (GraphWritingReferences()) {
        // The seed of the reader's fuzzer: the default chart.
        GraphDoc seed;
        GraphWriteInput(folder + "/default-column.blob", GraphBlob(*seed.chart));
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.first);
        GraphDoc d(GraphRead(input.second));
        // Arbitrary input may give no chart at all, unlike the edited blobs above. If there is
        // one, it must survive an update and a save.
        if (d.chart) {
            d.Sync();
            (void)GraphBlob(*d.chart);
        }
    }
    // Keeps the test from passing on an empty or misplaced folder, where the loop would run zero
    // times.
    EXPECT_GT(inputs.size(), 0u);
}

}  // namespace
