// Drawings that once came out wrong (colours with alpha, names in any case, invalid colours and
// paint fallbacks, inherited opacities, rect corners, shapes without a size, arc flags, the
// offset of use, symbols, nested and aligned viewports, gradient stops, references and focal
// points, gradients on text, dashes, caps and dash offsets, opacities, clip rules, empty clip
// paths, clip paths in box units, on the picture and of text, entities and namespaces)
// rasterised by us and compared with reference pictures kept beside them.
#include <gtest/gtest.h>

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
    "opacity", "clip-rule", "clip-empty", "clip-units", "clip-root", "clip-text", "xml-entities",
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
        EXPECT_TRUE(VGRastersAgree(ours, reference, 0.01, 2.0));
    }
}

