/*
 * Feeds path data, single numbers and point lists to the SVG path decoder and compares the result
 * as text. A recording sink stands at the receiving end: the decoder hands it finished commands
 * through Command and end and control points through Point, and the tests read back its text and
 * counters. Path data keeps the commands before an error, while a point list is taken whole or not
 * at all.
 */
#include "llib/graphics/svgpath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "llib/graphics/svgnumbers.h"

namespace {

// Writes the stored commands as text: "M10,10 L20,20 Z".
class RecordingSink : public LSVGPathSink {
public:
    void Command(int32_t type, const float* parameters, int count, const LPointTemplate<float>&) override
    {
        // The type is the index: 0 is M, 2 is L, 14 is Z. An odd type prints "?", which no
        // expected text holds.
        static const char kLetters[] = "M?L?C?Q?S?T?A?Z";
        if (!text.empty()) text += ' ';
        text += (type >= 0 && type < 15) ? kLetters[type] : '?';
        for (int i = 0; i < count; ++i) {
            char number[32];
            snprintf(number, sizeof number, "%s%g", i ? "," : "", parameters[i]);
            text += number;
        }
    }
    void Point(float x, float y) override
    {
        ++points;
        lastX = x;
        lastY = y;
    }
    std::string text;
    int points = 0;
    float lastX = 0, lastY = 0;
};

struct PathCase {
    const char* data;
    const char* stored;
    bool complete;  // read to its end without error
};

// Shorthands arrive resolved: H and V as lines, S as C and T as Q, with the control point mirrored
// about the current point. After C10,0 20,10 30,10 that is 40,10; with no curve before, it is the
// current point itself. A command short of numbers is dropped and ends the reading.
const PathCase kPaths[] = {
    {"M10 10 L20 20 30 30", "M10,10 L20,20 L30,30", true},
    {"m10 10 20 20", "M10,10 L30,30", true},
    {"M0 0 H10 V10 h-5 z", "M0,0 L10,0 L10,10 L5,10 Z", true},
    {"M0,0 C10,0 20,10 30,10 S50,20 60,20", "M0,0 C10,0,20,10,30,10 C40,10,50,20,60,20", true},
    {"M0 0 S10 10 20 0", "M0,0 C0,0,10,10,20,0", true},
    {"M0 0 Q10 10 20 0 T40 0", "M0,0 Q10,10,20,0 Q30,-10,40,0", true},
    {"M0 0 A10 10 0 1 0 20 0", "M0,0 A10,10,0,1,0,20,0", true},
    // A flag other than 0 or 1 ends the path before the arc.
    {"M0 0 A10 10 0 2 1 20 0", "M0,0", false},
    {"M0 0 L5 5 a1 1 0 0 -1 2 2", "M0,0 L5,5", false},
    {"M5 5 a1 1 0 0 1 10 0", "M5,5 A1,1,0,0,1,15,5", true},
    // Arc flags are single characters: packed with each other and with the end point.
    {"M0 0a1 1 0 011 1", "M0,0 A1,1,0,0,1,1,1", true},
    {"M0 0A5 5 0 1010 0", "M0,0 A5,5,0,1,0,10,0", true},
    {"M0 0a.5.5 0 01.5.5", "M0,0 A0.5,0.5,0,0,1,0.5,0.5", true},
    {"M0 0A5,5,0,1,1,10,0", "M0,0 A5,5,0,1,1,10,0", true},
    {"M1.5.5", "M1.5,0.5", true},
    {"M1e1-1e1", "M10,-10", true},
    {"M0 0 L10", "M0,0", false},
    {"L10 10", "L10,10", true},
    {"10 10 L5 5", "", false},
    {"M0 0 Z 5 5", "M0,0 Z", false},
    {"", "", true},
    {"   ", "", true},
    {"M0 0 F1 1 L2 2", "M0,0", false},
    {"M0 0 L1 1 x", "M0,0 L1,1", false},
    {"M1 2 l1 1 c1 1 2 2 3 3 q1 1 2 2 t1 1 s1 1 2 2",
     "M1,2 L2,3 C3,4,4,5,5,6 Q6,7,7,8 Q8,9,8,9 C8,9,9,10,10,11", true},
    {"M0 0 L10 0 L10 10 Z m1 1 l1 0", "M0,0 L10,0 L10,10 Z M1,1 L2,1", true},
    {"M0,0C1,1,2,2,3,3,4,4,5,5,6,6", "M0,0 C1,1,2,2,3,3 C4,4,5,5,6,6", true},
};

TEST(SVGPath, PathDataStoresAbsoluteCommands)
{
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.data);
        RecordingSink sink;
        LPointTemplate<float> current(0, 0);
        EXPECT_EQ(LSVGDecodePathData(c.data, current, nullptr, sink), c.complete);
        EXPECT_EQ(sink.text, c.stored);
    }
}

TEST(SVGPath, CloseReturnsToSubpathStart)
{
    RecordingSink sink;
    LPointTemplate<float> current(0, 0);
    EXPECT_TRUE(LSVGDecodePathData("M0 0 H10 V10 h-5 z", current, nullptr, sink));
    EXPECT_EQ(current.x, 0);
    EXPECT_EQ(current.y, 0);
}

TEST(SVGPath, StartsAtGivenCurrentPoint)
{
    RecordingSink sink;
    LPointTemplate<float> current(100, 50);
    EXPECT_TRUE(LSVGDecodePathData("l10 10", current, nullptr, sink));
    EXPECT_EQ(sink.text, "L110,60");
    EXPECT_EQ(current.x, 110);
}

TEST(SVGPath, ReportsEveryEndAndControlPoint)
{
    RecordingSink sink;
    LPointTemplate<float> current(0, 0);
    EXPECT_TRUE(LSVGDecodePathData("M0 0 C1 1 2 2 3 3 S5 5 6 6 Z", current, nullptr, sink));
    // One point for the move and three for each curve; S counts its mirrored control point too,
    // and Z adds none.
    EXPECT_EQ(sink.points, 1 + 3 + 3);
}

TEST(SVGPath, BakingMapsPointsNotRadii)
{
    LMatrix<float> m;
    DecodeTransformAttribute("translate(100,0) scale(2)", m);
    RecordingSink sink;
    LPointTemplate<float> current(0, 0);
    EXPECT_TRUE(LSVGDecodePathData("M1 1 h1 A5 5 30 0 1 4 1", current, &m, sink));
    // Points go through 2x + 100, so the h to x = 2 ends at 104 and the arc at 4 * 2 + 100 = 108.
    // The radii 5,5 are passed on as written.
    EXPECT_EQ(sink.text, "M102,2 L104,2 A5,5,30,0,1,108,2");
    // The current point and the reported points stay in the element's coordinates.
    EXPECT_EQ(current.x, 4);
    EXPECT_EQ(sink.lastX, 4);
}

TEST(SVGPath, TokenizerReadsNumbers)
{
    const struct {
        const char* text;
        int count;
        float values[3];
    } kCases[] = {
        {"1.5.5", 2, {1.5f, 0.5f}}, {"1e-3", 1, {0.001f}},      {"10-5", 2, {10, -5}}, {"1,,2", 2, {1, 2}},
        {"e5 .", 2, {0, 0}},        {"-1-2-3", 3, {-1, -2, -3}}, {"1E+2", 1, {100}},   {"x1", 0, {}},
        {"", 0, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        LSVGTokenizer t(c.text);
        int n = 0;
        float v = 0;
        // The limit of four ends the loop even if the tokenizer never runs dry; the assertion
        // below keeps the index inside values.
        while (n < 4 && t._GetArg(v)) {
            ASSERT_LT(n, c.count);
            EXPECT_FLOAT_EQ(v, c.values[n]);
            ++n;
        }
        EXPECT_EQ(n, c.count);
    }
    LSVGTokenizer none(nullptr);
    float v = 0;
    EXPECT_FALSE(none._GetArg(v));
    EXPECT_EQ(none.GetCommand('M'), 0);
    LSVGTokenizer t("1 2");
    EXPECT_FALSE(t.GetArg(nullptr, 1));
    EXPECT_TRUE(t.GetArg(&v, 0));
}

TEST(SVGPath, VeryLongNumberIsReadWithoutOverrun)
{
    std::string data = "M" + std::string(100000, '1') + " 0";
    RecordingSink sink;
    LPointTemplate<float> current(0, 0);
    EXPECT_TRUE(LSVGDecodePathData(data.c_str(), current, nullptr, sink));
    // 100,000 digits are far past the largest float, so the number becomes infinity and the path
    // still counts as readable.
    EXPECT_EQ(sink.text, "Minf,0");
}

struct PointsCase {
    const char* text;
    int count;  // -1: refused
};

// An odd number of coordinates, a stray letter or no point at all refuses the list; a trailing
// comma does not.
const PointsCase kPointLists[] = {
    {"0,0 10,0 10,10", 3}, {"0,0 10,0 10", -1}, {"0 0", 1},         {"", -1},
    {"0,0 1,1 x", -1},     {"0,0,1,1,", 2},     {" 1 2 3 4 ", 2},   {"1", -1},
};

TEST(SVGPath, PointListsAreAllOrNothing)
{
    for (const PointsCase& c : kPointLists) {
        SCOPED_TRACE(c.text);
        LVector<LPointTemplate<float> > points;
        RecordingSink extent;
        const bool ok = LSVGDecodePointList(c.text, nullptr, points, &extent);
        EXPECT_EQ(ok, c.count >= 0);
        EXPECT_EQ(int(points.size), c.count >= 0 ? c.count : 0);
        // After a refusal the sink must not have heard of the points read before the error either.
        EXPECT_EQ(extent.points, c.count >= 0 ? c.count : 0);
    }
}

TEST(SVGPath, PointListsBakeThroughMatrix)
{
    LMatrix<float> m;
    DecodeTransformAttribute("translate(5,5)", m);
    LVector<LPointTemplate<float> > points;
    RecordingSink extent;
    ASSERT_TRUE(LSVGDecodePointList("1,1 2,2", &m, points, &extent));
    EXPECT_EQ(points[1].x, 7);
    // The list holds mapped points, 2 + 5 = 7, while the sink hears the unmapped ones.
    EXPECT_EQ(extent.lastX, 2);
}

}  // namespace
