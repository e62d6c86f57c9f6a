// The dashes a line style strokes with, shared by the paint surface and the SVG writer.
#pragma once

#include <cstdint>

// Dashes a stroke is drawn with, at most this many.
constexpr int kLLineStyleDashesMax = 20;

// The dashes (dash and gap lengths, caps included, as the drawing library takes them) and their
// phase with which a stroke of width w is drawn in dash style 1 to 5; pattern holds a custom
// style's lengths in line widths. Returns the count, 0 for a solid line.
int LLineStyleDashes(int32_t dashStyle, double w, bool capped, double offset, const float* pattern,
                     uint64_t patternCount, double (&dashes)[kLLineStyleDashesMax], double& phase);
