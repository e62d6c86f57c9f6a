// The parts a paint of an invalid region is split into.
#pragma once

#include <cairo.h>

#include <vector>

#include "llib/gui/geometry.h"

// The rectangles a paint of cr's clip is made of: the clip's own rectangles when they are a few
// covering less than half of their common bounds (a shape's old and new place far apart), else
// the common bounds alone. None for an empty clip.
std::vector<LBoundingBox2T<double>> LPaintClipRectangles(cairo_t* cr);
