/*
 * Runs the SVG attribute decoders over tables of text and compares what they write: lengths,
 * bracketed arguments, colours, transforms, view boxes and keywords. The decoders write through
 * reference parameters, so many tests preset those to values a row does not expect; an output left
 * unwritten then shows up. Refused input is checked the other way round, by seeing that the preset
 * survives. The last tests fix how bare numbers are read, whatever the locale.
 */
#include "llib/graphics/svgnumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct LengthCase {
    const char* text;
    // In px; for a percentage the number times the factor passed in, so 10% with 0.01 gives 0.1.
    float value;
    // 1 for a number with a known unit or none. An unknown unit gives 0 although the number is
    // still delivered: "12ab" yields 12 and 0.
    int found;
    bool percent;
    // Characters read, spaces around the number included: " 5" and "5 6" both give 2. "10-5" gives
    // 4, as the whole run is taken though only its prefix 10 counts, and "3pxx" stops after the
    // unit at 3.
    int consumed;
};

// At 96 dpi with a font size of 16.
const LengthCase kLengths[] = {
    {"1in", 96, 1, false, 3},
    {"72pt", 96, 1, false, 4},
    {"6pc", 96, 1, false, 3},
    {"2.54cm", 96, 1, false, 6},
    {"25.4mm", 96, 1, false, 6},
    {"10px", 10, 1, false, 4},
    {"2em", 32, 1, false, 3},
    {"2ex", 16, 1, false, 3},
    {"10%", 0.1f, 1, true, 3},
    {"12ab", 12, 0, false, 2},
    {" 5", 5, 1, false, 2},
    {"5 6", 5, 1, false, 2},
    {"10-5", 10, 1, false, 4},
    {"1e2", 100, 1, false, 3},
    {"-.5", -0.5f, 1, false, 3},
    {"3pxx", 3, 1, false, 3},
};

TEST(SVGNumbers, LengthsConvertUnitsAt96Dpi)
{
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(c.text);
        float value = -1;
        int found = -1;
        bool percent = true;
        // At 96 dpi 72pt, 6pc, 2.54cm and 25.4mm are all one inch, 96 px. With the font size 16,
        // 2em is 32 and 2ex is 16, an ex counting as half an em.
        const int consumed = DecodeSVGNumericValue(c.text, value, found, percent, 0.01f, 96, 16.0f);
        EXPECT_NEAR(value, c.value, 1e-4f);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(consumed, c.consumed);
    }
}

// Without a number the value keeps what the caller had, here 7, while found and percent are still
// cleared. A unit alone, as in "em", is no number.
TEST(SVGNumbers, LengthWithoutNumberLeavesValue)
{
    const char* kTexts[] = {"", "abc", " ,x", "em"};
    for (const char* t : kTexts) {
        SCOPED_TRACE(t);
        float value = 7;
        int found = 1;
        bool percent = true;
        DecodeSVGNumericValue(t, value, found, percent, 0.01f, 96, 16);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(found, 0);
        EXPECT_FALSE(percent);
    }
    float value = 7;
    int found = 1;
    bool percent = true;
    EXPECT_EQ(DecodeSVGNumericValue(nullptr, value, found, percent, 0.01f, 96, 16), 0);
}

TEST(SVGNumbers, ArgumentsInBracket)
{
    float v[3] = {0, 0, 0};
    int count = -1;
    // The result is the index of the closing bracket: in this text ")" is character 11, and in
    // "f()" further down it is character 2.
    EXPECT_EQ(DecodeSVGArgsInBracket("f(1, 2.5 -3)", v, 3, count), 11);
    EXPECT_EQ(count, 3);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(v[1], 2.5f);
    EXPECT_FLOAT_EQ(v[2], -3);
    EXPECT_EQ(DecodeSVGArgsInBracket("f 1 2", v, 3, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DecodeSVGArgsInBracket("f(1 2", v, 3, count), -1);
    EXPECT_EQ(DecodeSVGArgsInBracket("f(4 5 6 7)", v, 3, count), -1);
    EXPECT_EQ(count, 3);  // the numbers read so far stay
    EXPECT_FLOAT_EQ(v[0], 4);
    EXPECT_EQ(DecodeSVGArgsInBracket("f()", v, 3, count), 2);
    EXPECT_EQ(count, 0);
}

struct ColourCase {
    const char* text;
    bool changed;
    // 16 bits each with the 8-bit value in the high byte: 0x80 becomes 0x8000, and 20 becomes 20 *
    // 256.
    uint16_t red, green, blue;
    uint8_t alpha = 255;
};

// Out-of-range channels are clamped, so rgb(300,-5,0) is pure red; 10% of 255 is 25.5 and gives
// 26. Five or seven hex digits, a gap or a missing bracket refuse the whole text.
const ColourCase kColours[] = {
    {"#f00", true, 0xFF00, 0, 0},
    {"#FF0000", true, 0xFF00, 0, 0},
    {"  #00ff80", true, 0, 0xFF00, 0x8000},
    {"#00ff80 ", true, 0, 0xFF00, 0x8000},
    {"#ff000", false, 0, 0, 0},
    {"#ff00000", false, 0, 0, 0},
    {"#12345g", false, 0, 0, 0},
    {"#1 2", false, 0, 0, 0},
    {"rgb(255,128,0)", true, 0xFF00, 0x8000, 0},
    {"rgb(100%,0%,0%)", true, 0xFF00, 0, 0},
    {"rgb(100%, 50%, 0%)", true, 0xFF00, 128 * 256, 0},
    {"rgb(50% ,20,10%)", true, 128 * 256, 20 * 256, 26 * 256},
    {"rgba(1, 2, 3, 0.5)", true, 256, 512, 768, 128},
    {"rgb(1, 2, 3, 0.25)", true, 256, 512, 768, 64},
    {"rgba(1, 2, 3, 50%)", true, 256, 512, 768, 128},
    {"rgba(1, 2, 3, 7)", true, 256, 512, 768, 255},
    {"RGB(1, 2, 3)", true, 256, 512, 768},
    {"rgb(1, 2)", false, 0, 0, 0},
    {"rgb(1, 2, 3", false, 0, 0, 0},
    {"rgb(300,-5,0)", true, 0xFF00, 0, 0},
    {"red", true, 0xFF00, 0, 0},
    {"Red", true, 0xFF00, 0, 0},
    {"RED", true, 0xFF00, 0, 0},
    {" red ", true, 0xFF00, 0, 0},
    {"aliceblue", true, 240 * 256, 248 * 256, 255 * 256},
    {"yellowgreen", true, 154 * 256, 205 * 256, 50 * 256},
    {"lightgoldenrodyellow", true, 250 * 256, 250 * 256, 210 * 256},
    {"transparent", false, 0, 0, 0},
    {"currentColor", false, 0, 0, 0},
    {"inherit", false, 0, 0, 0},
    {"averyveryverylongname1", false, 0, 0, 0},
    {"", false, 0, 0, 0},
};

TEST(SVGNumbers, ColoursInEveryForm)
{
    const LGuiColorAlpha unchanged(1, 2, 3, 4);
    for (const ColourCase& c : kColours) {
        SCOPED_TRACE(c.text);
        LGuiColorAlpha colour = unchanged;
        EXPECT_EQ(DecodeSVGColor(c.text, colour), c.changed);
        if (!c.changed) {
            EXPECT_EQ(colour.red, 1);
            EXPECT_EQ(colour.green, 2);
            EXPECT_EQ(colour.blue, 3);
            EXPECT_EQ(colour.alpha, 4);
            continue;
        }
        EXPECT_EQ(colour.red, c.red);
        EXPECT_EQ(colour.green, c.green);
        EXPECT_EQ(colour.blue, c.blue);
        EXPECT_EQ(colour.alpha, c.alpha);
    }
}

TEST(SVGNumbers, NamedColourTableIsSortedAndBounded)
{
    ASSERT_EQ(kSVGNamedColorCount, 147u);
    for (size_t i = 0; i < kSVGNamedColorCount; ++i) {
        SCOPED_TRACE(SVGNamedColors[i].name);
        // The longest SVG colour name, lightgoldenrodyellow, has 20 letters; the 22 characters of
        // averyveryverylongname1 in the table above lie just past the bound.
        EXPECT_LE(strlen(SVGNamedColors[i].name), 21u);
        EXPECT_EQ(SVGNamedColors[i].alpha, 255);
        if (i) {
            EXPECT_LT(SVGCompareColor(SVGNamedColors[i - 1].name, SVGNamedColors[i].name), 0);
        }
        // Every entry is found by the lookup.
        LGuiColorAlpha colour(1, 1, 1, 1);
        // The result is not looked at: a missed name leaves 1 in the channels, which no multiple
        // of 256 equals.
        DecodeSVGColor(SVGNamedColors[i].name, colour);
        EXPECT_EQ(colour.red, SVGNamedColors[i].red * 256);
        EXPECT_EQ(colour.blue, SVGNamedColors[i].blue * 256);
    }
}

struct TransformCase {
    const char* text;
    float x, y;    // point in
    float ex, ey;  // expected point out
};

// The rightmost function acts first: translate(10,20) scale(2) takes 1,1 to 2,2 and then to 12,22.
// A function with a wrong number of arguments or an unknown name is left out and the rest still
// applies, so scale(1 2 3) translate(4) moves by 4.
const TransformCase kTransforms[] = {
    {"translate(10,20) scale(2)", 1, 1, 12, 22},
    {"rotate(90)", 1, 0, 0, 1},
    {"rotate(90,10,10)", 10, 10, 10, 10},
    {"rotate(90 10 10)", 11, 10, 10, 11},
    {"scale(3)", 1, 2, 3, 6},
    {"translate(5)", 1, 1, 6, 1},
    {"matrix(1 0 0 1 7 8)", 1, 1, 8, 9},
    {"matrix(0,1,-1,0,0,0)", 1, 0, 0, 1},
    {"scale(2) translate(1,1)", 0, 0, 2, 2},
    {"skewX(30) translate(1,2)", 0, 0, 1 + 2 * 0.57735027f, 2},
    {"skewX(45)", 1, 1, 2, 1},
    {"skewY(45)", 1, 1, 1, 2},
    {"skewY(45) scale(2)", 1, 1, 2, 4},
    {"skewX(", 1, 1, 1, 1},
    {"rotate(45 1)", 1, 1, 1, 1},
    {"translate(1,2", 0, 0, 0, 0},
    {"scale(1 2 3) translate(4)", 0, 0, 4, 0},
    {"matrix(1 2 3)", 5, 5, 5, 5},
    {"frobnicate(3) translate(2 2)", 0, 0, 2, 2},
    {"", 3, 4, 3, 4},
};

TEST(SVGNumbers, TransformListsComposeLeftToRight)
{
    for (const TransformCase& c : kTransforms) {
        SCOPED_TRACE(c.text);
        // Has to start as the identity, as the decoder multiplies onto what it is given; the empty
        // text must map 3,4 to itself.
        LMatrix<float> m;
        DecodeTransformAttribute(c.text, m);
        float x = c.x, y = c.y;
        LSVGMapPoint(m, x, y);
        EXPECT_NEAR(x, c.ex, 1e-5f);
        EXPECT_NEAR(y, c.ey, 1e-5f);
    }
}

TEST(SVGNumbers, TransformComposesOntoInherited)
{
    LMatrix<float> m;
    DecodeTransformAttribute("translate(100 0)", m);  // parent
    DecodeTransformAttribute("scale(2)", m);          // child
    float x = 1, y = 1;
    LSVGMapPoint(m, x, y);
    EXPECT_FLOAT_EQ(x, 102);
    EXPECT_FLOAT_EQ(y, 2);
}

TEST(SVGNumbers, ViewBoxNeedsFourNumbers)
{
    float box[4] = {9, 9, 9, 9};
    EXPECT_TRUE(DecodeSVGViewBox("0 0,20 10", box));
    EXPECT_FLOAT_EQ(box[2], 20);
    EXPECT_FLOAT_EQ(box[3], 10);
    float other[4] = {9, 9, 9, 9};
    EXPECT_FALSE(DecodeSVGViewBox("0 0 20", other));
    EXPECT_FALSE(DecodeSVGViewBox("0 0 20 x", other));
    EXPECT_FALSE(DecodeSVGViewBox(nullptr, other));
    EXPECT_EQ(other[0], 9);
}

struct AspectCase {
    const char* text;
    // 0 for none or an unknown word, else 1 to 9 with x running fastest: xMidYMid is 1 + 1 + 3 * 1
    // = 5 and xMinYMax is 1 + 0 + 3 * 2 = 7. Case counts, so xmidymid gives 0.
    int align;
    bool defer, meet;
};

const AspectCase kAspects[] = {
    {"xMidYMid slice", 5, false, false},
    {"defer xMinYMax", 7, true, true},
    {"xMaxYMax meet", 9, false, true},
    {"none", 0, false, true},
    {"", 0, false, true},
    {"xmidymid", 0, false, true},
    {"xMinYMin,slice", 1, false, false},
    {"xMinYMin slicer", 1, false, true},
};

TEST(SVGNumbers, PreserveAspectRatioWords)
{
    for (const AspectCase& c : kAspects) {
        SCOPED_TRACE(c.text);
        int align = -1;
        bool defer = true, meet = false;
        DecodeSVGPreserveAspectRatio(c.text, align, defer, meet);
        EXPECT_EQ(align, c.align);
        EXPECT_EQ(defer, c.defer);
        EXPECT_EQ(meet, c.meet);
    }
    // A word longer than the word buffer is cut, not overrun.
    std::string longWord(5000, 'x');
    int align = -1;
    bool defer = false, meet = false;
    DecodeSVGPreserveAspectRatio(longWord.c_str(), align, defer, meet);
    EXPECT_EQ(align, 0);
}

TEST(SVGNumbers, FontAndTextKeywords)
{
    const struct {
        const char* text;
        // The weight before and after, since bolder and lighter step by 100 from the current one
        // and stop at 900 and 100. 600 is taken, but 550, 0, 1000 and unknown words leave the
        // weight alone.
        int from, to;
    } kWeights[] = {
        {"normal", 700, 400}, {"bold", 400, 700},  {"bolder", 900, 900}, {"bolder", 400, 500}, {"lighter", 100, 100},
        {"lighter", 400, 300}, {"550", 400, 400}, {"600", 400, 600},    {"1000", 400, 400},   {"0", 400, 400},
        {"heavy", 400, 400},   {"99999999999999", 400, 400},
    };
    for (const auto& c : kWeights) {
        SCOPED_TRACE(c.text);
        int weight = c.from;
        DecodeSVGFontWeight(c.text, weight);
        EXPECT_EQ(weight, c.to);
    }
    bool italic = false;
    DecodeSVGFontStyle("oblique", italic);
    EXPECT_TRUE(italic);
    DecodeSVGFontStyle("slanted", italic);
    EXPECT_TRUE(italic);
    DecodeSVGFontStyle("normal", italic);
    EXPECT_FALSE(italic);
    int anchor = 0;
    DecodeSVGTextAnchor("end", anchor);
    EXPECT_EQ(anchor, 2);
    DecodeSVGTextAnchor("centre", anchor);
    EXPECT_EQ(anchor, 2);
    bool underline = false, through = false;
    DecodeSVGTextDecoration("underline", underline, through);
    DecodeSVGTextDecoration("line-through", underline, through);
    EXPECT_TRUE(underline && through);
    DecodeSVGTextDecoration("underline overline", underline, through);
    EXPECT_TRUE(underline && through);
    DecodeSVGTextDecoration("none", underline, through);
    EXPECT_FALSE(underline || through);
}

// Numbers never follow the user's locale.
TEST(SVGNumbers, SameResultsUnderDecimalCommaLocale)
{
    const char* kLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the text that old points to.
    const std::string saved = old ? old : "C";
    bool switched = false;
    for (const char* l : kLocales)
        if (setlocale(LC_NUMERIC, l)) {
            switched = true;
            break;
        }
    if (!switched) {
        setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    float value = 0;
    int found = 0;
    bool percent = false;
    DecodeSVGNumericValue("2.54cm", value, found, percent, 0.01f, 96, 16);
    // Reading that stopped at the point, as the C library does under a decimal comma, would give 2
    // / 2.54 * 96, about 75.6.
    EXPECT_NEAR(value, 96, 1e-4f);
    LMatrix<float> m;
    DecodeTransformAttribute("translate(10.5,20.25) scale(2)", m);
    float x = 1, y = 1;
    LSVGMapPoint(m, x, y);
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, 22.25f);
    float box[4];
    EXPECT_TRUE(DecodeSVGViewBox("0.5 0 20.5 10", box));
    EXPECT_FLOAT_EQ(box[2], 20.5f);
    // The locale belongs to the whole process, so later tests would inherit it. The checks above
    // are EXPECTs, which do not leave the function early.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SVGNumbers, NumberConversionTakesLongestPrefix)
{
    const struct {
        const char* text;
        float value;
    } kCases[] = {
        {"1.5.5", 1.5f}, {"e5", 0}, {".", 0}, {"+3", 3}, {"+-3", 0}, {"1e", 1}, {"1e+2x", 100},
        {"1e99", std::numeric_limits<float>::infinity()}, {"1e-99", 0}, {"-1e99", -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // The longest prefix that is a number counts, and none gives 0: "1e" is 1, "+-3" is 0.
        // What a float cannot hold goes to infinity or 0.
        EXPECT_EQ(LSVGConvertNumber(c.text, c.text + strlen(c.text)), c.value);
    }
}

}  // namespace
