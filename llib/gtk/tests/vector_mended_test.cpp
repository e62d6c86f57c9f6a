// Drawings that once came out wrong (colours with alpha, names in any case, invalid colours and
// paint fallbacks, inherited opacities, rect corners, shapes without a size, arc flags, the
// offset of use, symbols, nested and aligned viewports, gradient stops, references and focal
// points, gradients on text, dashes, caps and dash offsets, opacities, groups faded as a whole,
// viewports that cut off what overflows them, spaces between tspans, clip rules, empty clip
// paths, clip paths in box units, on the picture and of text, entities and namespaces; then clip
// paths inside groups, on clip paths and on their shapes, rules per shape, the picture's clip
// under a view box, clip text with tspans, anchors, transforms and turned characters, clips
// inside nested viewports, text positions and turns per character, anchors per text chunk,
// gradients with stray children, on shapes without a box and over a whole text, miter limits
// with units, symbols with a transform, groups faded many deep) rasterised by us and compared
// with reference pictures kept beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "llib/gtk/vectorrender.h"
#include "vector_compare.h"

namespace {

const char* const kDrawings[] = {
    "colour-alpha",   "colour-names",      "colour-invalid", "colour-fallback", "colour-inherited-opacity",
    "shape-rect-radius", "shape-disabled", "shape-arc-flags", "use-offset", "use-symbol",
    "viewport-root-mid", "viewport-root-slice", "viewport-root-none", "viewport-nested", "viewport-image",
    "gradient-stops", "gradient-href", "gradient-bbox-line", "gradient-userspace-percent", "gradient-focal",
    "gradient-bbox-text",
    "stroke-dashes", "stroke-dashoffset",
    "opacity", "opacity-group", "viewport-clip", "text-space", "clip-rule", "clip-empty", "clip-units", "clip-root", "clip-text", "xml-entities",
    // Where rsvg-convert lacks the feature (lists of positions, rotate, clip paths on clip paths
    // and their shapes, clip rules that differ between shapes), the reference is drawn from the
    // same picture written without it (<name>.ref.svg, see make.sh).
    "clip-group", "clip-nested-paths", "clip-rule-shapes", "clip-root-viewbox", "clip-text-tspans",
    "clip-text-rotate", "viewport-nested-clip", "text-positions", "text-rotate", "text-anchor-chunks",
    "gradient-children", "gradient-nobox", "gradient-text-box", "stroke-miterlimit-units", "symbol-transform",
    "opacity-deep",
};

}  // namespace

TEST(VectorMended, AgreeWithReferencePictures)
{
    for (const char* name : kDrawings) {
        SCOPED_TRACE(name);
        const std::string stem = std::string(VG_TEST_DATA) + "/mended/" + name;
        LProcessInterfaceVoid job;
        LVectorImage image;
        ASSERT_EQ(LVectorImageFileLoad(job, (stem + ".svg").c_str(), image), LProcessResultSuccess);
        LImageBuffer ours, reference;
        ASSERT_EQ(LVectorImageSaveImageBuffer(job, ours, image, LVectorImageImageBufferSaveData()),
                  LProcessResultSuccess);
        ASSERT_TRUE(VGLoadAsBGRA(stem + ".png", reference));
        // Text set apart in pieces lands a fraction of a pixel away from rsvg's glyphs; the
        // spaces it joins are checked exactly by the reader's tests.
        const bool text = strncmp(name, "text-", 5) == 0 || strncmp(name, "clip-text-", 10) == 0 ||
                          strcmp(name, "gradient-text-box") == 0;
        EXPECT_TRUE(VGRastersAgree(ours, reference, text ? 0.02 : 0.01, 2.0));
    }
}

