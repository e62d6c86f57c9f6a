// What the wireframe catalogues' tests share: the figures of a built outline, the box of points,
// and the caption's format at its first character.
#pragma once

#include <cmath>
#include <vector>

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathkind_fixture.h"

namespace wireframe_testing {

using P = LPointTemplate<float>;

// A figure of a path: its points, and whether it is closed.
struct Figure {
    std::vector<P> points;
    bool closed = false;
};

inline std::vector<Figure> Figures(const LGraphicsPath& path)
{
    std::vector<Figure> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart || out.empty()) out.emplace_back();
        if (s->type == LGraphicsPathSegmentClose) {
            out.back().closed = true;
            continue;
        }
        for (uint64_t i = 0; i < s->pointCount; ++i) out.back().points.push_back(s->points[i]);
    }
    return out;
}

inline LBoundingBox2T<float> PointBox(const std::vector<P>& points)
{
    LBoundingBox2T<float> b(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const P& p : points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

inline bool Near(const P& p, float x, float y, float tolerance = 1e-4f)
{
    return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
}

// The path a builder appends at a half-size.
inline LGraphicsPath Built(KDPathBuilder build, Vec2<float> size)
{
    LGraphicsPath path;
    build(path, size);
    return path;
}

// The value of the last command of the type in force at the first character; -1 for none.
inline int32_t FormatAtStart(const LRichTextArea& text, int32_t type)
{
    int32_t value = -1;
    for (const LTextFormatCommand* c = text.text.commands.head; c; c = c->next)
        if (c->type == type && c->position == 0) value = c->value;
    return value;
}

// The caption's colour at its first character, 0xRRGGBB (black without a colour command).
inline uint32_t ColourAtStart(const LRichTextArea& text)
{
    const int32_t i = FormatAtStart(text, LTextFormatColor);
    if (i < 0 || uint64_t(i) >= text.text.colorTable.size) return 0;
    const LGuiColor c = text.text.colorTable[uint64_t(i)];
    return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

// The rounded box with its diagonals, as cairo draws it (the App Icon, the Image Placeholder).
inline void OracleAppIcon(cairo_t* cr, float w, float h)
{
    OracleRoundedRect(cr, w, h, 0.15f);
    OracleLine(cr, -0.975 * w, -0.95 * h, 0.975 * w, 0.95 * h);
    OracleLine(cr, -0.975 * w, 0.95 * h, 0.975 * w, -0.95 * h);
}

inline LBoundingBox2T<float> Inset(float w, float h)
{
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

// A text box of its own: from left to right, 0.5 inside the top and bottom.
inline LBoundingBox2T<float> OwnBox(float left, float right, float h)
{
    return LBoundingBox2T<float>(left, 0.5f - h, right, h - 0.5f);
}

// The calls of one kind a recording painter received.
inline std::vector<const RecordingPainter::Call*> Calls(const RecordingPainter& painter, const char* what)
{
    std::vector<const RecordingPainter::Call*> out;
    for (const RecordingPainter::Call& c : painter.calls)
        if (c.what == what) out.push_back(&c);
    return out;
}

}  // namespace wireframe_testing
