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
