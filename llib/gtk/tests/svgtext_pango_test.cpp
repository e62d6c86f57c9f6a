// SVG text laid out with real Pango widths: the anchors shift by the measured width and long
// texts are cut into pieces placed one after another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/svgreader.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gtk/textmeasurement.h"

namespace {

std::vector<const LVectorImageTextSegment*> LoadSegments(LVectorImage& image, const std::string& body)
{
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"100\">" + body + "</svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    std::vector<const LVectorImageTextSegment*> out;
    if (LVectorImageLoadSVG(job, stream, image, 96) != LProcessResultSuccess) return out;
    for (const LVectorImageElement* e = image.first; e; e = e->next)
        if (e->type == LVectorImageElementTypeText)
            for (const LVectorImageElement* s = static_cast<const LVectorImageText*>(e)->segments; s; s = s->next)
                out.push_back(static_cast<const LVectorImageTextSegment*>(s));
    return out;
}

TEST(SVGTextPango, AnchorsShiftByHalfAndAllOfTheMeasuredWidth)
{
    LTextMeasurementInstall();
    const std::string font = " font-family=\"DejaVu Sans\" font-size=\"20\"";
    float x[3] = {0, 0, 0};
    const char* anchors[3] = {"start", "middle", "end"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(anchors[i]);
        LVectorImage image;
        const auto segments = LoadSegments(image, std::string("<text x=\"200\" y=\"50\" text-anchor=\"") + anchors[i] +
                                                      "\"" + font + ">Wide text</text>");
        ASSERT_EQ(segments.size(), 1u);
        x[i] = segments[0]->x;
    }
    const float width = x[0] - x[2];
    // Nine characters of a 20-pixel sans font: far from zero and from one em each.
    EXPECT_GT(width, 9 * 20 * 0.3f);
    EXPECT_LT(width, 9 * 20 * 0.9f);
    EXPECT_FLOAT_EQ(x[0], 200);
    EXPECT_NEAR(x[0] - x[1], width / 2, 0.01f);
}

TEST(SVGTextPango, SixHundredBytesBecomeThreePiecesOneAfterAnother)
{
    LTextMeasurementInstall();
    LVectorImage image;
    const auto segments =
        LoadSegments(image, "<text x=\"0\" y=\"50\" font-family=\"DejaVu Sans\" font-size=\"10\">" + std::string(600, 'a') +
                                "</text>");
    ASSERT_EQ(segments.size(), 3u);
    const size_t lengths[3] = {259, 259, 82};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(segments[i]->text).size(), lengths[i]) << i;
    EXPECT_GT(segments[1]->x, segments[0]->x);
    EXPECT_GT(segments[2]->x, segments[1]->x);
    // The second piece starts where 259 measured characters end: the same step again for the third.
    EXPECT_NEAR(segments[2]->x - segments[1]->x, segments[1]->x - segments[0]->x, 0.05f);
}

}  // namespace
