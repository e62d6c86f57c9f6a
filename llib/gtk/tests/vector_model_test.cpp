// Pictures as a document stores them: the writer's text read back holds the same model, field by
// field, and writes the same text again, from the first save on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "llib/gtk/textmeasurement.h"
#include "llib/gtk/vectorrender.h"
#include "vector_model.h"

// Every picture of the project as the reader takes it from its file is what its first save keeps.
TEST(VectorModelKept, FixturesKeepTheirModels)
{
    LTextMeasurementInstall();
    LVectorImageInstallRasteriser();
    int tried = 0, kept = 0;
    for (const std::string& path : VGProjectSvgFixtures()) {
        LProcessInterfaceVoid job;
        LVectorImage image;
        if (LVectorImageLoadSVG(job, path.c_str(), image, 96) != LProcessResultSuccess) continue;
        ++tried;
        const ::testing::AssertionResult same = VGModelKept(image);
        if (same) ++kept;
        EXPECT_TRUE(same) << path;
    }
    EXPECT_GT(tried, 300);
    printf("[ model ] %d fixtures, %d kept\n", tried, kept);
}


// Each property the model holds is kept by the first save and the next: the model field by field,
// the text byte by byte, the picture drawn the same.
TEST(VectorModelKept, EveryPropertyIsKept)
{
    LTextMeasurementInstall();
    LVectorImageInstallRasteriser();
    for (const VGModelCase& c : VGModelCases()) {
        SCOPED_TRACE(c.name);
        LVectorImage image;
        ASSERT_EQ(VGReadSVGText(c.svg, image), LProcessResultSuccess);
        ASSERT_NE(image.first, nullptr);
        EXPECT_TRUE(VGModelKept(image));
        if (image.viewBox[2] < 1e6f) EXPECT_TRUE(VGRoundTripKeeps(image));
    }
}
