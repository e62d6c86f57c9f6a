// Pictures saved and reopened five times as the document file does it, through the SVG writer and
// reader: every SVG fixture of the project and generated pictures of every shape, paint, dash and
// cap, clip, image alignment, nested viewport and percent length come back the same picture,
// their texts settled from the second save on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "llib/graphics/image.h"
#include "llib/net/base64.h"
#include "vector_roundtrip.h"

namespace {

// Both arguments are pasted in unescaped: size is the raw attribute text of the root element and
// body its raw content. The attributes are quoted with apostrophes, as in the callers' markup. An
// empty size leaves the root without width, height and view box, which the cases sized by their
// content rely on. The xlink namespace has to be declared here because the image cases refer to
// their data through xlink:href.
std::string RoundTripSvg(const std::string& size, const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + size + ">" +
           body + "</svg>";
}

// A 4 by 3 PNG of red, green and blue columns, in base64.
std::string RoundTripPng()
{
    LImageFormat format(B8G8R8A8, 4, 3, false);
    format.SetDefaultAlignment();
    LImageBuffer b;
    b.AllocateNewBuffer(format);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // A row may be longer than its 16 bytes of pixels, so the address is taken from
            // rowBytes and not from the width. The widening to 64 bits comes before the
            // multiplication, so the product can't wrap at 32 bits.
            uint8_t* p = b.GetData() + uint64_t(y) * b.rowBytes + 4 * uint64_t(x);
            // The bytes lie in the order blue, green, red, alpha. Column 1 gets 0, 255, 0, 255 and
            // is green, column 2 is blue, and columns 0 and 3 are both red, so the outer edges
            // share a colour while the inside still tells left from right. Every pixel is opaque.
            p[0] = x == 2 ? 255 : 0, p[1] = x == 1 ? 255 : 0, p[2] = x == 0 || x == 3 ? 255 : 0, p[3] = 255;
        }
    LSizedArray<unsigned char> png;
    LImageEncodeSettings settings;
    // A fatal ASSERT can't stand here, because it returns without a value and this function
    // returns a string. A failed encoding is therefore recorded, and the code goes on with
    // whatever the array holds.
    EXPECT_EQ(LImage::Save(b, png, LImage::EncodingPNG, settings), LProcessResultSuccess);
    LStringLongTemplate<char> encoded;
    // The text goes straight into a data URI inside an attribute value, so it is asked for as a
    // single unbroken run.
    LBase64Encode(png.data, png.size, encoded, kLBase64NoLineBreaks);
    return std::string(encoded.GetBuffer(), size_t(encoded.GetLength()));
}

// The name is a borrowed pointer that must outlive the case. The generator passes string literals,
// also where a loop variable such as cap or aspect is handed over, so the pointers stay good after
// the loops end. A name built at run time would need an owning string here.
struct RoundTripCase {
    const char* name;
    std::string svg;
};

// Builds 29 independent documents, so an id such as 'a' or 'g' only has to be unique within its
// own picture. Names are not unique: "none", "xMidYMid" and "xMidYMid slice" each name both an
// image case and a nested viewport case, and a failure trace with such a name fits either of them.
std::vector<RoundTripCase> RoundTripGenerated()
{
    std::vector<RoundTripCase> cases;
    // 120 by 90, in spite of the name. The view box has the same size as the picture, so one user
    // unit is one pixel and the coordinates in the bodies can be read as pixels.
    const std::string square = "width='120' height='90' viewBox='0 0 120 90'";
    // Shapes.
    cases.push_back({"shapes", RoundTripSvg(square,
        "<rect x='5' y='5' width='30' height='20' rx='4' fill='#c03' stroke='#036' stroke-width='2'/>"
        "<circle cx='60' cy='20' r='12' fill='#3a3'/>"
        "<ellipse cx='95' cy='20' rx='18' ry='9' fill='none' stroke='#00f' stroke-width='3'/>"
        "<line x1='5' y1='40' x2='115' y2='50' stroke='#000' stroke-width='2'/>"
        "<polyline points='5,60 25,80 45,60 65,80' fill='none' stroke='#a50' stroke-width='3'/>"
        "<polygon points='75,60 115,60 95,85' fill='#909' fill-rule='evenodd'/>"
        "<path d='M50 40 q10 -20 20 0 t20 0 c5 10 10 10 15 0 s10 -10 15 0 a8 5 30 1 1 -10 10 z' fill='#ff0' "
        "stroke='#333'/>")});
    // Paint with opacities.
    cases.push_back({"solid opacity", RoundTripSvg(square,
        "<rect x='5' y='5' width='60' height='60' fill='#f00' fill-opacity='0.5' stroke='#00f' stroke-width='8' "
        "stroke-opacity='0.4'/><circle cx='70' cy='50' r='30' fill='rgba(0,128,0,0.5)' opacity='0.7'/>")});
    // The middle stop has an opacity of its own, which has to be multiplied with that of the
    // paint: under a fill-opacity of 0.5 it ends at 0.8 * 0.5 = 0.4, while the outer two end at
    // 0.5. Three stops at uneven offsets also show a lost or reordered stop.
    const std::string stops = "<stop offset='0' stop-color='#f00'/><stop offset='0.6' stop-color='#00f' "
                              "stop-opacity='0.8'/><stop offset='1' stop-color='#0f0'/>";
    // Fill and stroke refer to one gradient but carry opacities of their own, so the opacity can't
    // be stored once for the shared gradient. The wide stroke overlaps the inner edge of the fill,
    // where both translucent paints show together.
    cases.push_back({"linear gradient under opacities", RoundTripSvg(square,
        "<defs><linearGradient id='a' x1='0' y1='0' x2='1' y2='1'>" + stops + "</linearGradient></defs>"
        "<rect x='5' y='5' width='100' height='70' fill='url(#a)' fill-opacity='0.5' stroke='url(#a)' "
        "stroke-width='10' stroke-opacity='0.5'/>")});
    // The focal point lies off the centre by 0.1 in both directions, about 0.14 of the box and
    // well inside the radius of 0.6, so it has to be kept apart from the centre. The reflecting
    // spread decides the colours beyond the radius, which the corners of the stroke's reach would
    // otherwise take from the last stop.
    cases.push_back({"radial gradient under opacities", RoundTripSvg(square,
        "<defs><radialGradient id='b' cx='0.4' cy='0.5' r='0.6' fx='0.3' fy='0.4' spreadMethod='reflect'>" + stops +
        "</radialGradient></defs><ellipse cx='60' cy='45' rx='50' ry='30' fill='url(#b)' fill-opacity='0.6' "
        "stroke='url(#b)' stroke-width='6' stroke-opacity='0.3'/>")});
    // Two kinds of opacity meet here. The fill-opacity is inherited by the rectangle and acts on
    // its paint, while the opacity acts on the group as a whole and is not inherited. The middle
    // stop thus shows at 0.8 * 0.5 * 0.5 = 0.2. The gradient runs over 0 to 120 in user space, so
    // the rectangle, from 10 to 110, shows neither end colour in full.
    cases.push_back({"gradient on a group with opacity", RoundTripSvg(square,
        "<defs><linearGradient id='c' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='120' y2='0'>" + stops +
        "</linearGradient></defs><g opacity='0.5' fill-opacity='0.5'><rect x='10' y='10' width='100' height='70' "
        "fill='url(#c)'/></g>")});
    // Dashes with every cap.
    for (const char* cap : {"butt", "round", "square"}) {
        std::string body;
        // The zero-length dash of "0,4" draws nothing with butt caps but a dot with round or
        // square ones. "5" and "4 2 1" have an odd count, which SVG repeats to an even one: 5 5
        // and 4 2 1 4 2 1. Comma and blank both occur as separators.
        const char* arrays[] = {"0,4", "10 5", "6 3 1 3", "5", "4 2 1"};
        int y = 8;
        for (const char* a : arrays) {
            // The offset of 1.5 starts each line partway into its pattern: with "10 5" the first
            // dash is 8.5 long. An offset that got lost in saving would shift every dash of the
            // line.
            body += std::string("<path d='M8 ") + std::to_string(y) + " L112 " + std::to_string(y) +
                    "' stroke='#000' stroke-width='2' stroke-linecap='" + cap + "' stroke-dasharray='" + a +
                    "' stroke-dashoffset='1.5'/>";
            // The five lines lie at 8, 24, 40, 56 and 72, all inside the height of 90. A sixth
            // array would still fit at 88, a seventh would fall outside and go untested.
            y += 16;
        }
        // A closed outline dashed with a pattern that does not fit it evenly: the circumference is
        // about 125.7 and the pattern 12 long, so some 10.5 patterns go round and the seam shows
        // where the outline starts.
        body += std::string("<circle cx='60' cy='60' r='20' fill='none' stroke='#c00' stroke-width='3' "
                            "stroke-linecap='") + cap + "' stroke-dasharray='8 4'/>";
        cases.push_back({cap, RoundTripSvg(square, body)});
    }
    // Clips: nested, on children, on groups, in box units.
    cases.push_back({"nested clip paths", RoundTripSvg(square,
        "<defs><clipPath id='outer'><rect x='10' y='10' width='80' height='60'/></clipPath>"
        "<clipPath id='inner' clip-path='url(#outer)'><circle cx='70' cy='45' r='40'/></clipPath></defs>"
        "<rect width='120' height='90' fill='#06c' clip-path='url(#inner)'/>")});
    // The box-unit clip is worked out from the ellipse it cuts. The ellipse spans 5 to 115, 110
    // wide, so the clip starts at 5 + 0.2 * 110 = 27 and ends at 27 + 66 = 93. The clip of the
    // group then cuts at 70, which leaves 27 to 70. Losing either clip, or resolving the fractions
    // against the picture, changes the result.
    cases.push_back({"clips on groups and children", RoundTripSvg(square,
        "<defs><clipPath id='g'><rect x='0' y='0' width='70' height='90'/></clipPath>"
        "<clipPath id='k'><circle cx='60' cy='45' r='35'/></clipPath>"
        "<clipPath id='e' clipPathUnits='objectBoundingBox'><rect x='0.2' y='0' width='0.6' height='1'/>"
        "</clipPath></defs><g clip-path='url(#g)'><rect width='120' height='90' fill='#c60' "
        "clip-path='url(#k)'/><ellipse cx='60' cy='45' rx='55' ry='15' fill='#060' clip-path='url(#e)'/></g>")});
    // The even-odd rule turns the path into a frame with a hole from 30,20 to 90,70; with the
    // nonzero rule the hole could fill. The circle lies wholly in that hole and is itself cut at x
    // = 60 and y = 60 by another clip, so the clip of a child inside a clip path has to survive as
    // well.
    cases.push_back({"clip paths with rules and shapes clipped", RoundTripSvg(square,
        "<defs><clipPath id='s'><rect x='10' y='10' width='50' height='50'/></clipPath>"
        "<clipPath id='r'><path d='M0 0 H120 V90 H0 Z M30 20 H90 V70 H30 Z' clip-rule='evenodd'/>"
        "<circle cx='60' cy='45' r='20' clip-path='url(#s)'/></clipPath></defs>"
        "<rect width='120' height='90' fill='#609' clip-path='url(#r)'/>")});
    // Images with each alignment.
    const std::string png = RoundTripPng();
    // The picture is 4 by 3 and the two boxes differ from it in opposite ways, so each alignment
    // acts on both axes. Fitted into 100 by 40 it becomes 53.3 by 40 with room to spare sideways;
    // fitted into 30 by 36 it becomes 30 by 22.5 with room above and below. With slice it grows to
    // 100 by 75 and 48 by 36 instead, and the overhang is cut.
    for (const char* aspect : {"none", "xMidYMid", "xMinYMin meet", "xMaxYMax", "xMidYMid slice", "xMaxYMin slice"}) {
        cases.push_back({aspect, RoundTripSvg(square,
            "<image x='10' y='10' width='100' height='40' preserveAspectRatio='" + std::string(aspect) +
            "' xlink:href='data:image/png;base64," + png + "'/><image x='40' y='52' width='30' height='36' "
            "preserveAspectRatio='" + aspect + "' xlink:href='data:image/png;base64," + png + "'/>")});
    }
    // Nested viewports.
    for (const char* aspect : {"xMidYMid", "xMaxYMax", "xMidYMid slice", "none", "xMinYMax meet"}) {
        // The first viewport fits 50 by 50 into 100 by 40 at a scale of 0.8, leaving 60 spare
        // units across, or 30 on each side when centred. The second fits 20 by 10 into 40 by 38 at
        // a scale of 2, leaving 18 down. Its view box starts at -10,-10, so that origin has to be
        // taken off before scaling.
        cases.push_back({aspect, RoundTripSvg(square,
            "<svg x='10' y='5' width='100' height='40' viewBox='0 0 50 50' preserveAspectRatio='" +
            std::string(aspect) + "'><rect width='50' height='50' fill='#0a0'/><circle cx='25' cy='25' r='20' "
            "fill='#a00'/></svg><svg x='20' y='50' width='40' height='38' viewBox='-10 -10 20 10' "
            "preserveAspectRatio='" + aspect + "'><rect x='-10' y='-10' width='20' height='10' fill='#00a'/></svg>")});
    }
    // The picture's own alignment and sizes in other units.
    for (const char* size : {"width='512px' height='300px' viewBox='0 0 512 512'",
                             "width='135.46666mm' height='60mm' viewBox='0 0 100 50'",
                             "width='2in' height='1in' viewBox='0 0 10 10' preserveAspectRatio='xMaxYMid'",
                             "width='300' height='100' viewBox='0 0 100 100' preserveAspectRatio='none'",
                             "width='300' height='100' viewBox='0 0 100 100' preserveAspectRatio='xMidYMid slice'",
                             "width='127' height='93' viewBox='3 7 50 40'", "width='511' height='97'"}) {
        // The content is given in percent, so it depends on the view box, or on the picture's size
        // in the one entry without a view box. The radius in percent refers to neither side alone
        // but to the diagonal over the square root of two: for 100 by 50 that is about 79.1, so
        // 20% is about 15.8. The whole size text serves as the name, which puts it into the trace
        // of a failure.
        cases.push_back({size, "<svg xmlns='http://www.w3.org/2000/svg' " + std::string(size) + ">"
                               "<rect x='0' y='0' width='100%' height='50%' fill='#39c'/>"
                               "<circle cx='50%' cy='50%' r='20%' fill='#c93' stroke='#000' stroke-width='1%'/>"
                               "<line x1='0' y1='100%' x2='100%' y2='0' stroke='#000' stroke-width='3'/></svg>"});
    }
    return cases;
}

}  // namespace

TEST(VectorRoundTrip, FixturesKeepTheirPictures)
{
    const std::vector<std::string> fixtures = VGProjectSvgFixtures();
    // Without this floor an empty or mostly missing list would let the loop below pass with little
    // or nothing checked.
    ASSERT_GT(fixtures.size(), 300u);
    int tried = 0, same = 0, unreadable = 0;
    for (const std::string& path : fixtures) {
        LProcessInterfaceVoid job;
        LVectorImage image;
        // A fixture the reader refuses is printed and counted but does not fail the test. A reader
        // that starts to refuse more files therefore shows only in the printed count of unreadable
        // ones.
        if (LVectorImageLoadSVG(job, path.c_str(), image, 96) != LProcessResultSuccess) {
            printf("[ round trip ] not a picture the reader takes: %s\n", path.c_str());
            ++unreadable;
            continue;
        }
        ++tried;
        const VGRoundTrip trip = VGRoundTripOf(image);
        // All three must hold: every save was readable, the picture stayed the same and the text
        // settled. The EXPECT below lets the loop go on, so one run names every fixture that
        // changed.
        const bool kept = trip.read && trip.samePicture && trip.stableText;
        if (kept) ++same;
        EXPECT_TRUE(kept) << path << ": " << trip.why;
    }
    printf("[ round trip ] %zu fixtures, %d read, %d unreadable, %d the same picture\n", fixtures.size(), tried,
           unreadable, same);
}

TEST(VectorRoundTrip, GeneratedPicturesKeepTheirPictures)
{
    int same = 0, count = 0;
    for (const RoundTripCase& c : RoundTripGenerated()) {
        SCOPED_TRACE(c.name);
        ++count;
        LVectorImage image;
        // These documents are made here, so one that doesn't read is a failure, unlike an
        // unreadable fixture. The ASSERT leaves the whole test, so later cases are not tried and
        // the summary is not printed.
        ASSERT_EQ(VGReadSVGText(c.svg, image), LProcessResultSuccess);
        const VGRoundTrip trip = VGRoundTripOf(image);
        const bool kept = trip.read && trip.samePicture && trip.stableText;
        if (kept) ++same;
        EXPECT_TRUE(kept) << trip.why;
    }
    printf("[ round trip ] %d generated pictures, %d the same picture\n", count, same);
}

// A picture keeps its size to the unit: 512 pixels are not written as 135.466660mm and read as
// 511; what that writing once stored reads as 512 again.
TEST(VectorRoundTrip, SizeIsKeptExactly)
{
    LVectorImage image;
    ASSERT_EQ(VGReadSVGText(RoundTripSvg("width='512px' height='300px' viewBox='0 0 512 512'",
                                         "<rect width='512' height='512' fill='#39c'/>"),
                            image),
              LProcessResultSuccess);
    for (int save = 0; save < 3; ++save) {
        LVectorImage next;
        ASSERT_EQ(VGReadSVGText(VGWriteSVGText(image), next), LProcessResultSuccess);
        EXPECT_EQ(next.width, 512);
        EXPECT_EQ(next.height, 300);
        // The square view box of 512 is fitted into a height of 300, so the content is 300 wide
        // and centred with (512 - 300) / 2 = 106 units on the left. That shift follows from the
        // size and the view box; written into the element's transform it would be applied again
        // with each save.
        EXPECT_EQ(next.first->transform.m31, 0) << "the centring is not put into the content";
        // Only the ends of the element list change places, so each list keeps a single owner;
        // copying the pointers would leave both pictures holding the same elements. The size and
        // view box of image stay those of the first reading, so every pass writes the original
        // size around content that has been saved once more.
        std::swap(image.first, next.first);
        std::swap(image.last, next.last);
    }
    LVectorImage stored;
    // 135.46666 / 25.4 * 96 is 511.99997, which becomes 511 when cut off and 512 when rounded. The
    // height of 79.375mm is exactly 300.
    ASSERT_EQ(VGReadSVGText("<svg xmlns='http://www.w3.org/2000/svg' width='135.466660mm' height='79.375mm'/>", stored),
              LProcessResultSuccess);
    EXPECT_EQ(stored.width, 512);
    EXPECT_EQ(stored.height, 300);
}

// The stops of a gradient under fill-opacity and stroke-opacity take the opacity once.
TEST(VectorRoundTrip, GradientOpacityIsAppliedOnce)
{
    LVectorImage image;
    ASSERT_EQ(VGReadSVGText(RoundTripSvg("width='50' height='50'",
                                         "<defs><linearGradient id='g'><stop offset='0' stop-color='#f00'/><stop "
                                         "offset='1' stop-color='#00f' stop-opacity='0.5'/></linearGradient></defs>"
                                         "<rect width='40' height='40' fill='url(#g)' fill-opacity='0.5' "
                                         "stroke='url(#g)' stroke-opacity='0.25'/>"),
                            image),
              LProcessResultSuccess);
    // Takes the first element to be a shape whose fill and stroke both hold at least two stops,
    // which is true only for the picture of this test. The order is the fill's two stops, then the
    // stroke's.
    const auto alphas = [](const LVectorImage& i) {
        const auto& shape = static_cast<const LVectorImageShape&>(*i.first);
        return std::vector<int>{shape.fill.brush.stopColours[0].alpha, shape.fill.brush.stopColours[1].alpha,
                                shape.stroke.brush.stopColours[0].alpha, shape.stroke.brush.stopColours[1].alpha};
    };
    // Opacities times 255, rounded: the opaque stop gives 127.5, so 128, under the fill's 0.5 and
    // 63.75, so 64, under the stroke's 0.25. The half-opaque stop gives half of each, 64 and 32.
    // Applied a second time, the fill's opacity would turn 128 into 64.
    EXPECT_EQ(alphas(image), (std::vector<int>{128, 64, 64, 32}));
    std::string text = VGWriteSVGText(image);
    for (int save = 0; save < 4; ++save) {
        LVectorImage next;
        ASSERT_EQ(VGReadSVGText(text, next), LProcessResultSuccess);
        // Compared with the first reading and not with the previous save, so small losses can't
        // add up unnoticed over the four saves.
        EXPECT_EQ(alphas(next), alphas(image)) << "save " << save + 1;
        text = VGWriteSVGText(next);
    }
}

// A dash array is written as the picture holds it, in user units with the caps drawn beyond
// each dash, and read back as it was; the presets come back as the dashes they draw.
TEST(VectorRoundTrip, DashArraysStayAsStored)
{
    const std::vector<float> arrays[] = {{0, 4}, {10, 5}, {6, 3, 1, 3}, {5}};
    for (uint32_t cap = 0; cap < 3; ++cap)
        for (const std::vector<float>& dashes : arrays) {
            SCOPED_TRACE(testing::Message() << "cap " << cap << ", " << dashes.size() << " dashes");
            LVectorImage image;
            image.width = image.height = image.viewBox[2] = image.viewBox[3] = 60;
            image.millimetresPerUnitX = image.millimetresPerUnitY = float(25.4 / 96);
            image.bitDepth = 32;
            LVectorImageLine* line = new LVectorImageLine();
            line->x1.value = 5, line->y1.value = 30, line->x2.value = 55, line->y2.value = 30;
            line->stroke.width = 2;
            line->stroke.lineCap = cap;
            // Style 5 goes with an array of the stroke's own, while 1 to 4, tried at the end of
            // the loop, are the presets.
            line->stroke.dashStyle = 5;
            LSizedArray<float> stored{dashes.size(), dashes.size()};
            for (size_t i = 0; i < dashes.size(); ++i) stored[i] = dashes[i];
            line->stroke.SetDashArray(stored);
            line->stroke.dashOffset = 1.5f;
            // The line pointer is used again after this, when the presets are set through it, so
            // the picture has to stay alive until the inner loop ends.
            image.Append(line);
            LVectorImage read;
            ASSERT_EQ(VGReadSVGText(VGWriteSVGText(image), read), LProcessResultSuccess);
            const auto& back = static_cast<const LVectorImageShape&>(*read.first).stroke;
            EXPECT_EQ(back.dashStyle, 5u);
            // An odd count is read as the array twice over, as it is drawn.
            const size_t count = dashes.size() % 2 ? 2 * dashes.size() : dashes.size();
            // Has to be fatal, since the loop below indexes up to count. For {5} the count is 2,
            // and the remainder in the index compares both entries with the one stored 5.
            ASSERT_EQ(back.dashArray.size, count);
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(back.dashArray[i], dashes[i % dashes.size()]);
            EXPECT_EQ(back.dashOffset, 1.5f);
            EXPECT_TRUE(VGRoundTripKeeps(image));
            for (uint32_t preset = 1; preset <= 4; ++preset) {
                line->stroke.dashStyle = preset;
                EXPECT_TRUE(VGRoundTripKeeps(image)) << "preset " << preset;
            }
        }
}

namespace {

// Every byte of two pictures the same.
::testing::AssertionResult SamePixels(const LImageBuffer& a, const LImageBuffer& b)
{
    // The sizes come first because the loop takes its bounds from a alone and would run past the
    // end of a smaller b.
    if (a.widthPixels != b.widthPixels || a.heightPixels != b.heightPixels)
        return ::testing::AssertionFailure() << "sizes " << a.widthPixels << "x" << a.heightPixels << " and "
                                             << b.widthPixels << "x" << b.heightPixels;
    long off = 0;
    for (uint32_t y = 0; y < a.heightPixels; ++y)
        for (uint32_t x = 0; x < 4 * a.widthPixels; ++x)
            off += a.GetData()[uint64_t(y) * a.rowBytes + x] != b.GetData()[uint64_t(y) * b.rowBytes + x];
    if (!off) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " bytes differ";
}

// A case with an empty same is checked only against its own saved copy. Where same is given, it
// states in simpler markup what the first document should look like, which also catches a reader
// that misreads the first document the same way each time.
struct ExactCase {
    const char* name;
    std::string svg;
    std::string same;  // another picture that draws the same, or empty
};

// Letters turned about their own corners, each cut by a box of the picture.
std::string RotatedClippedTexts()
{
    std::string body = "<defs><clipPath id='c'><rect x='5' y='10' width='60' height='40'/></clipPath></defs>";
    for (int i = 0; i < 8; ++i) {
        char text[200];
        const double x = 12.64 + 11.5 * i, y = 30;
        // The angles run from -60 to 80 in steps of 20, so D stands upright at 0. Each turn is
        // about the point where its letter starts, which therefore stays put while the rest swings
        // round it. The positions end at 12.64 + 11.5 * 7 = 93.14, inside the 100 units of the
        // picture.
        snprintf(text, sizeof text,
                 "<text x='%.2f' y='%.2f' transform='rotate(%.1f %.2f %.2f)' clip-path='url(#c)'>%c</text>", x, y,
                 -60 + 20.0 * i, x, y, 'A' + i);
        body += text;
    }
    return body;
}

// Each entry takes one extreme or odd input: numbers past the float maximum of about 3.4e38, a
// zero radius, sizes that don't read, empty ids. Several pairs show that something has no effect.
// A clip of 200 by 150 over a rectangle of 40 by 30 cuts nothing, for instance, so the counterpart
// leaves it out, and the picture sized by its content must not grow to the size of the clip.
std::vector<ExactCase> ExactCases()
{
    const std::string stops = "<stop offset='0' stop-color='red'/><stop offset='0.5' stop-color='#0c0'/>"
                              "<stop offset='1' stop-color='blue'/>";
    // This view box starts at 50,-20, so a point lands where the plain one has it after taking off
    // 50 and adding 20. The gradient from 60,-20 to 140,50 becomes 10,0 to 90,70 in the
    // counterpart, and the centre 90,10 becomes 40,30. New pairs must keep that shift in every
    // coordinate, those of the gradient included.
    const std::string shifted = "width='100' height='80' viewBox='50 -20 100 80'";
    const std::string plain = "width='100' height='80' viewBox='0 0 100 80'";
    return {
        {"a linear gradient in user space under a view box away from the origin",
         RoundTripSvg(shifted, "<defs><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='60' y1='-20' x2='140' "
                               "y2='50'>" + stops + "</linearGradient></defs>"
                               "<rect x='50' y='-20' width='100' height='80' fill='url(#g)'/>"),
         RoundTripSvg(plain, "<defs><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='10' y1='0' x2='90' "
                             "y2='70'>" + stops + "</linearGradient></defs>"
                             "<rect width='100' height='80' fill='url(#g)'/>")},
        {"a radial gradient in user space under a view box away from the origin",
         RoundTripSvg(shifted, "<defs><radialGradient id='g' gradientUnits='userSpaceOnUse' cx='90' cy='10' r='45' "
                               "fx='80' fy='0'>" + stops + "</radialGradient></defs>"
                               "<rect x='50' y='-20' width='100' height='80' fill='url(#g)' stroke='url(#g)' "
                               "stroke-width='6'/>"),
         RoundTripSvg(plain, "<defs><radialGradient id='g' gradientUnits='userSpaceOnUse' cx='40' cy='30' r='45' "
                             "fx='30' fy='20'>" + stops + "</radialGradient></defs>"
                             "<rect width='100' height='80' fill='url(#g)' stroke='url(#g)' stroke-width='6'/>")},
        {"a gradient over the shape's box under a view box away from the origin",
         RoundTripSvg(shifted, "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>" + stops +
                               "</linearGradient></defs><rect x='60' y='-10' width='80' height='60' fill='url(#g)'/>"),
         RoundTripSvg(plain, "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>" + stops +
                             "</linearGradient></defs><rect x='10' y='10' width='80' height='60' fill='url(#g)'/>")},
        {"coordinates past the single-precision range",
         RoundTripSvg(plain, "<rect width='40' height='40' fill='#39c'/><circle cx='1e39' cy='20' r='5'/>"
                             "<line x1='-1e40' y1='5' x2='30' y2='5' stroke='black'/>"),
         ""},
        {"texts cut by their own clip paths under rotations", RoundTripSvg(plain, RotatedClippedTexts()), ""},
        {"a stroked text cut by its own clip path under an even scale",
         RoundTripSvg(plain, "<defs><clipPath id='c'><rect width='200' height='160'/></clipPath></defs>"
                             "<text x='10' y='60' font-size='40' transform='scale(0.5)' clip-path='url(#c)'"
                             " fill='none' stroke='#036' stroke-width='3'>Wide</text>"),
         RoundTripSvg(plain, "<text x='10' y='60' font-size='40' transform='scale(0.5)' fill='none' stroke='#036'"
                             " stroke-width='3'>Wide</text>")},
        {"a radial gradient without a radius and with a focal point of its own",
         RoundTripSvg(plain, "<defs><radialGradient id='g' gradientUnits='userSpaceOnUse' cx='40' cy='30' r='0' "
                             "fx='10' fy='5'>" + stops + "</radialGradient></defs>"
                             "<rect width='100' height='80' fill='url(#g)'/>"),
         ""},
        {"a height past what a size holds, under a view box",
         RoundTripSvg("width='100' height='6e25' viewBox='0 0 100 80'", "<rect x='5' y='5' width='90' height='70'"
                                                                        " fill='#3a3'/>"),
         RoundTripSvg(plain, "<rect x='5' y='5' width='90' height='70' fill='#3a3'/>")},
        {"a clip path reaching past what it cuts, in a picture sized by its content",
         RoundTripSvg("", "<defs><clipPath id='c'><rect width='200' height='150'/></clipPath></defs>"
                          "<rect x='5' y='5' width='40' height='30' fill='#c03' clip-path='url(#c)'/>"),
         RoundTripSvg("", "<rect x='5' y='5' width='40' height='30' fill='#c03'/>")},
        {"a second top-level svg after the picture's",
         "<svg xmlns='http://www.w3.org/2000/svg'><rect x='2' y='2' width='30' height='20' fill='#c03'/></svg>"
         "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 10 10'/>",
         "<svg xmlns='http://www.w3.org/2000/svg'><rect x='2' y='2' width='30' height='20' fill='#c03'/></svg>"},
        {"transforms and a view box that leave the float range",
         RoundTripSvg("width='100' height='80' viewBox='0 0 100 1e39'",
                      "<rect x='5' y='5' width='40' height='30' fill='#c03' transform='scale(1e39) scale(0)'/>"
                      "<rect x='50' y='5' width='40' height='30' fill='#36c' transform='translate(1e39) "
                      "translate(-1e39)'/>"),
         RoundTripSvg("width='100' height='80'", "<rect x='5' y='5' width='40' height='30' fill='#c03'/>"
                                                 "<rect x='50' y='5' width='40' height='30' fill='#36c'/>")},
        {"a tspan outside any text, in a picture sized by its content",
         RoundTripSvg("", "<rect x='2' y='2' width='20' height='20' fill='#c03'/>"
                          "<g><tspan x='30' y='60' font-size='20'>PQ</tspan></g>"),
         RoundTripSvg("", "<rect x='2' y='2' width='20' height='20' fill='#c03'/>"
                          "<g><text><tspan x='30' y='60' font-size='20'>PQ</tspan></text></g>")},
        {"a clip-path naming nothing in a picture whose id is empty",
         "<svg xmlns='http://www.w3.org/2000/svg' id='' width='40' height='30'><text x='4' y='20' font-size='16' "
         "fill='#c03'>Q<tspan clip-path=''>R</tspan></text><rect x='24' y='4' width='10' height='10' fill='#36c' "
         "clip-path=''/></svg>",
         "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><text x='4' y='20' font-size='16' "
         "fill='#c03'>Q<tspan>R</tspan></text><rect x='24' y='4' width='10' height='10' fill='#36c'/></svg>"},
        {"an empty picture whose width does not read, under a view box",
         "<svg xmlns='http://www.w3.org/2000/svg' width=.\"6\" viewBox='0 0 2 6'/>",
         "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='6' viewBox='0 0 2 6'/>"},
    };
}

}  // namespace

// A picture read from its first save draws every pixel as the picture did, and the first save's
// text is written again; where another picture draws the same, the read picture draws it too.
TEST(VectorRoundTrip, FirstSaveKeepsThePictureExactly)
{
    for (const ExactCase& c : ExactCases()) {
        SCOPED_TRACE(c.name);
        LVectorImage image;
        ASSERT_EQ(VGReadSVGText(c.svg, image), LProcessResultSuccess);
        LImageBuffer drawn;
        // Drawn before anything is written, so this is the picture as first read, and both later
        // comparisons are made against it.
        ASSERT_TRUE(VGRasteriseVector(image, drawn));
        const std::string first = VGWriteSVGText(image);
        // A coordinate such as 1e39 overflows to infinity in single precision, and printing that
        // gives "inf", which is no SVG number. The search covers the whole text, so a new case
        // must not contain these three letters in its content or ids.
        EXPECT_EQ(first.find("inf"), std::string::npos) << first;
        LVectorImage back;
        ASSERT_EQ(VGReadSVGText(first, back), LProcessResultSuccess) << first;
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        LImageBuffer again;
        ASSERT_TRUE(VGRasteriseVector(back, again));
        EXPECT_TRUE(SamePixels(drawn, again));
        // Stricter than the longer round trips, which let the text settle from the second save on:
        // here the first save must already be written again letter for letter.
        EXPECT_EQ(VGWriteSVGText(back), first);
        if (c.same.empty()) continue;
        LVectorImage other;
        ASSERT_EQ(VGReadSVGText(c.same, other), LProcessResultSuccess);
        EXPECT_EQ(other.width, image.width);
        EXPECT_EQ(other.height, image.height);
        LImageBuffer expected;
        ASSERT_TRUE(VGRasteriseVector(other, expected));
        // The counterpart comes from different markup and is judged by VGSamePicture; equality of
        // every byte is asked only of the saved copy above.
        EXPECT_TRUE(VGSamePicture(drawn, expected));
    }
}
