// What the tests of the Android and Windows kinds share: the base text box, the row of a table
// by its slot, the calls a node's paint makes, the box of a path's points, and each palette's
// table with its icon sheet and captioned kinds, which one set of icon and file cases serves.
#pragma once

#include <vector>

#include "pathkind_fixture.h"

// The figure's own text box at a half-size: inset by 0.5, its height never below 0.
inline LBoundingBox2T<float> WireframeInset(float w, float h)
{
    return LBoundingBox2T<float>(-(w - 0.5f), -std::max(0.0f, h - 0.5f), w - 0.5f, std::max(0.0f, h - 0.5f));
}

// A row without anchors whose fill outline is also what is hit and stroked.
inline PathKindExpect WireframeRow(unsigned catalogue, unsigned index, const char* name, float w, float h,
                                   unsigned flags, KDOracleBuild fill, LBoundingBox2T<float> textBox)
{
    return PathKindExpect{catalogue, index, name, w, h, {}, flags, textBox, {}, fill, nullptr, true};
}

inline const PathKindExpect& WireframeKind(const std::vector<PathKindExpect>& kinds, unsigned index)
{
    for (const PathKindExpect& k : kinds)
        if (k.index == index) return k;
    ADD_FAILURE() << "no row " << index;
    return kinds[0];
}

// The node's fills and strokes in order, and its text runs where withText is set.
inline std::vector<RecordingPainter::Call> WireframePaintCalls(PathKindObject& o, bool withText = false)
{
    RecordingPainter r;
    o.node->Paint(r, Mat2<float>(), nullptr);
    std::vector<RecordingPainter::Call> out;
    for (const RecordingPainter::Call& c : r.calls)
        if (c.what == "FillPath" || c.what == "DrawPath" || (withText && c.what == "DrawText")) out.push_back(c);
    return out;
}

// The box of a recorded path's points, control points included.
inline LBoundingBox2T<float> WireframePointsBox(const std::vector<LPointTemplate<float>>& points)
{
    LBoundingBox2T<float> box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const LPointTemplate<float>& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// Each palette's table of kinds (the rows its test file checks).
const std::vector<PathKindExpect>& AndroidKindTable();
const std::vector<PathKindExpect>& WindowsKindTable();

// A palette as its icon and file cases take it.
struct WireframePalette {
    const char* name;  // the cases' suffix
    unsigned catalogue;
    unsigned icons;     // the sheet shows slots 0 to icons - 1
    const char* sheet;  // the reference pictures' stem
    const std::vector<PathKindExpect>& (*kinds)();
    std::vector<unsigned> captioned;  // kinds born with a caption
};
