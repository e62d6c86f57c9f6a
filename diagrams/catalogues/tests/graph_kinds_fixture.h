// What the pie, doughnut, line and scatter chart tests share beyond the chart fixture: a chart
// of any kind in a document, a chart read by the factory of a kind, a stream described chunk by
// chunk, the chart painted as the scene draws it, and a painter that keeps the stroked paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "llib/gtk/imagebufferpainter.h"
#include "node.h"
#include "painter.h"

#include "../../tests/testobjects.h"
#include "../../../llib/gtk/tests/golden.h"

using PieDoc = GraphKindDoc<KDSymbolGraphCircularChart>;
using AxisDoc = GraphKindDoc<KDSymbolGraphAxisChart>;

// A chart read from a nested stream by the factory of entry index; null when the stream does
// not open.
inline KDSymbol* GraphReadKind(unsigned index, const std::vector<unsigned char>& blob)
{
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return nullptr;
    KDSymbol* s = KDSymbolLibrary::GetFactory(35, index)->CreateSymbol(reader);
    reader.Close();
    return s;
}

inline std::string GraphHex(const unsigned char* data, uint64_t n)
{
    std::string out;
    char two[3];
    for (uint64_t i = 0; i < n; ++i) {
        snprintf(two, sizeof two, "%02x", data[i]);
        out += two;
    }
    return out;
}

// The top-level chunks of a stream, one line each: the id, then the payload in hex for a
// scalar, or "record" and the ids of a container's children.
inline std::vector<std::string> GraphChunkLines(const std::vector<unsigned char>& blob)
{
    std::vector<std::string> out;
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return out;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSDFReaderChunk<LInputStreamBuffer>& c = it.chunk;
        char id[8];
        snprintf(id, sizeof id, "%04x", c.id);
        std::string line = id;
        if (c.type == kLSDFTypeContainer) {
            line += " record";
            for (LSDFReaderChunkIterator<LInputStreamBuffer> r(reader, c); r.IsValid(); r.Next()) {
                snprintf(id, sizeof id, " %04x", r.chunk.id);
                line += id;
            }
        } else {
            LSizedArray<unsigned char> payload;
            EXPECT_TRUE(c.ReadData(payload));
            line += " " + std::to_string(c.type) + " " + GraphHex(payload.data, payload.size);
        }
        out.push_back(line);
    }
    EXPECT_TRUE(reader.IsOk());
    return out;
}

// The chart and its parts painted as the scene draws them: the chart, then its children in
// list order, each through its own node.
inline void GraphPaintScene(KDSymbol& chart, KDPainter& painter, const Mat2<float>& view)
{
    KDNode* node = chart.GetFactory()->CreateNode(&chart);
    node->Paint(painter, view, nullptr);
    delete node;
    for (KDObject* o = chart.pFirstChild; o; o = o->pNextSibling) {
        KDSymbol* part = static_cast<KDSymbol*>(o);
        KDNode* n = part->GetFactory()->CreateNode(part);
        n->Paint(painter, view, nullptr);
        delete n;
    }
}

// The chart painted at the scale into a picture centred on it.
inline void GraphPaintPicture(KDSymbol& chart, int scale, LImageBuffer& picture)
{
    LImageBufferPainterDirect surface(picture);
    KDSurfacePainter painter(surface.context);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(float(scale), float(scale),
                                                               picture.widthPixels / 2.0f, picture.heightPixels / 2.0f);
    GraphPaintScene(chart, painter, view);
}

// The reference pictures of the chart tests: folder is "graph/" or "graph/kinds/".
inline std::string GraphGoldenPath(const std::string& folder, const std::string& name)
{
    return "../../../catalogues/tests/data/" + folder + name;
}

// The chart, w x h at scale 1, matches "<stem>-x1" and, at scale 2, "<stem>-x2" in the folder.
inline void GraphExpectPictures(KDSymbol& chart, const std::string& folder, const std::string& stem, int w, int h)
{
    for (int scale : {1, 2}) {
        const std::string name = stem + "-x" + std::to_string(scale);
        SCOPED_TRACE(name);
        LImageBuffer picture(LImageFormat(B8G8R8A8, w * scale, h * scale, false), true);
        picture.ClearBlackTransparent();
        GraphPaintPicture(chart, scale, picture);
        const int pixels = picture.widthPixels * picture.heightPixels;
        EXPECT_TRUE(VGGoldenMatches(picture, GraphGoldenPath(folder, name).c_str(), 32, pixels / 100));
    }
}

// The palette icons of entries first to first + count - 1 in a row of 32 x 24 cells match
// "icons-x1" and, at scale 2, "icons-x2" in the folder.
inline void GraphExpectIcons(unsigned first, unsigned count, const std::string& folder)
{
    for (int scale : {1, 2}) {
        const int w = 32 * scale, h = 24 * scale;
        LImageBuffer sheet(LImageFormat(B8G8R8A8, int(count) * w, h, false), true);
        sheet.ClearBlackTransparent();
        {
            LImageBufferPainterDirect surface(sheet);
            for (unsigned i = 0; i < count; ++i) {
                LMatrix<float> cell;
                cell.m30 = float(i * w);
                LPaintSurface::TransformReset(surface.context, cell);
                KDSymbolLibrary::GetFactory(35, first + i)->DrawIcon(surface.context, float(w), float(h));
            }
        }
        const std::string name = "icons-x" + std::to_string(scale);
        EXPECT_TRUE(VGGoldenMatches(sheet, GraphGoldenPath(folder, name).c_str(), 24, 4)) << name;
    }
}

// A recording painter that also keeps a copy of every stroked path.
class GraphPathPainter : public RecordingPainter {
public:
    void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style) override
    {
        RecordingPainter::DrawPath(brush, path, width, style);
        strokes.push_back(path);
    }
    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) override
    {
        RecordingPainter::FillPath(brush, path);
        fills.push_back(path);
    }

    std::vector<LGraphicsPath> strokes, fills;
};

// The figures of a path: the points of each, from its start.
inline std::vector<std::vector<LPointTemplate<float>>> GraphFigures(const LGraphicsPath& path)
{
    std::vector<std::vector<LPointTemplate<float>>> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart) out.emplace_back();
        if (out.empty()) continue;
        for (uint64_t i = 0; i < s->pointCount; ++i) out.back().push_back(s->points[i]);
    }
    return out;
}
