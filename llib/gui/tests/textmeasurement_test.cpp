// Text laid out before anything installs a measurer, as a program that paints documents or SVG
// text without starting the toolkit does: the Pango measurer is there on first use.
#include <gtest/gtest.h>

#include <string>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gui/richtextarea.h"
#include "llib/gui/textmeasurement.h"

TEST(TextMeasurementDefault, IsThePangoMeasurerWithoutInstalling)
{
    LRichTextSetDefaultMeasurer(nullptr);
    EXPECT_EQ(GetDefaultMeasurer(), &LTextMeasurementGetShared());
}

TEST(TextMeasurementDefault, SecondWordOfARichTextLiesRightOfTheFirst)
{
    LRichTextSetDefaultMeasurer(nullptr);
    LRichTextArea area;
    area.horizontalAlignment = LAlignmentXLeft;
    area.AlterText(0, 0, "Hello world");
    area.FindSegments(1000, 100);
    const LPointTemplate<float> first = area.FindPosition(0), second = area.FindPosition(6);
    // "Hello " is some five to eight ems of a 12-point font: far from zero.
    EXPECT_GT(second.x - first.x, 10);
    EXPECT_GT(area.GetWidth(), second.x - first.x);
}

TEST(TextMeasurementDefault, SecondSpanOfAnSvgTextLiesRightOfTheFirst)
{
    LRichTextSetDefaultMeasurer(nullptr);
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='50'>"
                             "<text x='10' y='30' font-family='DejaVu Sans' font-size='20'>"
                             "<tspan>Hello</tspan><tspan>world</tspan></text></svg>";
    LInputStreamBuffer stream(text.data(), text.size());
    LProcessInterfaceVoid job;
    LVectorImage image;
    ASSERT_EQ(LVectorImageLoadSVG(job, stream, image, 96), LProcessResultSuccess);
    std::vector<float> xs;
    for (const LVectorImageElement* e = image.first; e; e = e->next)
        if (e->type == LVectorImageElementTypeText)
            for (const LVectorImageElement* s = static_cast<const LVectorImageText*>(e)->segments; s; s = s->next)
                xs.push_back(static_cast<const LVectorImageTextSegment*>(s)->x);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_FLOAT_EQ(xs[0], 10);
    // Five letters of a 20-pixel sans font.
    EXPECT_GT(xs[1] - xs[0], 5 * 20 * 0.3f);
    EXPECT_LT(xs[1] - xs[0], 5 * 20 * 0.9f);
}
