// What the Business Processes tests share: boxes, and the icon sheets of a list of kinds.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalogue_checks.h"

#include "../../../llib/gtk/tests/golden.h"

// The box of a figure's points.
inline LBoundingBox2T<float> PointsBox(const std::vector<LPointTemplate<float>>& points)
{
    LBoundingBox2T<float> b(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const LPointTemplate<float>& p : points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

inline void ExpectBox(const LBoundingBox2T<float>& got, float l, float t, float r, float b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.left, l, tolerance);
    EXPECT_NEAR(got.top, t, tolerance);
    EXPECT_NEAR(got.right, r, tolerance);
    EXPECT_NEAR(got.bottom, b, tolerance);
}

// The icons of the kinds of catalogue 10 side by side at 48 x 36 and 80 x 64 (times the
// display's scale), compared with "icons-<stem>-<size>[-x2]-<theme>"; probe, if given, looks at
// each sheet first (its cell width and height).
inline void ExpectBPMNIconSheet(const std::vector<unsigned>& kinds, const std::string& stem, bool dark,
                                const std::function<void(const LImageBuffer&, int, int)>& probe = nullptr)
{
    const double scale = VGTestScale();
    for (const auto& size : {std::pair<int, int>(48, 36), std::pair<int, int>(80, 64)}) {
        const int w = int(size.first * scale), h = int(size.second * scale);
        const std::string name = "icons-" + stem + "-" + std::to_string(size.first) + "x" +
                                 std::to_string(size.second) + (scale == 2 ? "-x2" : "") + (dark ? "-dark" : "-light");
        SCOPED_TRACE(name);
        LImageBuffer sheet(LImageFormat(B8G8R8A8, int(kinds.size()) * w, h, false), true);
        sheet.ClearBlackTransparent();
        {
            LImageBufferPainterDirect surface(sheet);
            for (size_t i = 0; i < kinds.size(); ++i) {
                LMatrix<float> cell;
                cell.m30 = float(i) * float(w);
                LPaintSurface::TransformReset(surface.context, cell);
                KDSymbolLibrary::GetFactory(10, kinds[i])->DrawIcon(surface.context, float(w), float(h));
            }
        }
        if (probe) probe(sheet, w, h);
        const std::string reference = "../../../catalogues/tests/data/golden/" + name;
        EXPECT_TRUE(VGGoldenMatches(sheet, reference.c_str(), 24, 4));
    }
}
