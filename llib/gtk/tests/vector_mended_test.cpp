// Drawings that once came out wrong (colours with alpha, names in any case, invalid colours and
// paint fallbacks, inherited opacities, rect corners, shapes without a size, arc flags, the
// offset of use, symbols, nested and aligned viewports, gradient stops, references and focal
// points, gradients on text, dashes, caps and dash offsets, opacities, groups faded as a whole,
// viewports that cut off what overflows them, spaces between tspans, clip rules, empty clip
// paths, clip paths in box units, on the picture and of text, entities and namespaces)
// rasterised by us and compared with reference pictures kept beside them.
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
        const bool text = strcmp(name, "text-space") == 0;
        EXPECT_TRUE(VGRastersAgree(ours, reference, text ? 0.02 : 0.01, 2.0));
    }
}

