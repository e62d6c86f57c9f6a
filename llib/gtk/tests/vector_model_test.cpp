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

// A text as the writer stored it before (six decimals everywhere, font sizes in millimetres, a
// text of several tspans, clip lines in one run, a clipped shape with its transform) opens to a
// picture that is kept from then on.
TEST(VectorModelKept, OldStoredTextIsKept)
{
    LTextMeasurementInstall();
    LVectorImageInstallRasteriser();
    const std::string old =
        "<?xml version='1.0' standalone='no'?>\r\n<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
        "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'><svg width='120.000000' height='90.000000' "
        "viewBox='0.000000 0.000000 120.000000 90.000000' preserveAspectRatio='xMinYMin meet' "
        "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'>"
        "<g transform='matrix(1.000000,0.000000,0.000000,1.000000,0.000000,0.000000)'><defs>"
        "<clipPath id='ClipPath000001' clip-rule='nonzero'><path d=' M0.000000,0.000000 L40.000000,0.000000 "
        "40.000000,40.000000 0.000000,40.000000Z'/></clipPath></defs>"
        "<rect x='0.333333' y='1.000000' width='30.000000' height='20.000000' rx='0.000000' ry='0.000000' "
        "stroke='#000000' stroke-width='1.000000' stroke-linecap='butt' stroke-linejoin='miter' "
        "stroke-miterlimit='4.000000' stroke-dasharray='3.000000,1.000000'  stroke-opacity='1.000000'  "
        "transform='matrix(2.000000,0.000000,0.000000,2.000000,5.000000,5.000000)' fill='#c03300' "
        "fill-rule='nonzero' fill-opacity='1.000000' clip-path='url(#ClipPath000001)'/>"
        "<text font-family='DejaVu Sans' font-size='4.233333mm' font-style='normal' font-weight='normal' "
        "text-anchor='start' text-decoration='none' stroke='none' stroke-width='1.000000' "
        "stroke-linecap='butt' stroke-linejoin='miter' stroke-miterlimit='4.000000' stroke-opacity='1.000000'  "
        "transform='matrix(1.000000,0.000000,0.000000,1.000000,0.000000,0.000000)' fill='#000000' "
        "fill-rule='nonzero' fill-opacity='1.000000'><tspan x='10.000000' y='70.000000' rotate='0.000000'>One"
        "</tspan><tspan x='50.000000' y='70.000000' rotate='20.000000'>T</tspan><tspan x='70.000000' "
        "y='80.000000' rotate='0.000000'>three</tspan></text></g></svg>";
    LVectorImage image;
    ASSERT_EQ(VGReadSVGText(old, image), LProcessResultSuccess);
    EXPECT_TRUE(VGModelKept(image));
    EXPECT_TRUE(VGRoundTripKeeps(image));
}
