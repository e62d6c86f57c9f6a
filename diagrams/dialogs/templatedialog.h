// The template chooser: categories on the left, a grid of the chosen category's templates on the
// right, led by "Blank Diagram". The grid's thumbnails are rendered by a worker thread; missing
// template packages are downloaded before the grid fills.
#pragma once

#include <cstddef>

class LWindow;

// Diagram types the chooser opens on: 0 the first category, 20 the graphs.
using KDDiagramType = int;

// Runs the chooser modally over parent, sized and placed as remembered under "Vellumgraph".
// False when cancelled. On OK, path (size bytes) holds the chosen template's full path, or is
// empty for the blank entry.
bool KDOpenTemplateChooser(LWindow& parent, bool allCategories, KDDiagramType type, char* path, size_t size);

// Tests: when set, KDOpenTemplateChooser answers through it and opens nothing.
extern bool (*gKDTemplateChooserHook)(bool allCategories, KDDiagramType type, char* path, size_t size);

// The template id of a file name given without folder and extension, or -1.
int KDGetTemplateID(const char* name);
