/*
 * Exercises the state an SVG reader keeps while it walks nested elements: a stack of attribute
 * states, the decoders that turn property text into fields of a state, percentage scaling and the
 * splitting of style declarations. Push builds a child state from the one below it, and Pop hands
 * a few results back to that parent while other changes in the child are dropped. The decoder
 * tests feed good and malformed text and check whether bad input resets a field, clamps it or
 * leaves it as it was. For that reason many of them first set a field to a value that the expected
 * result would not show by chance.
 */
#include "llib/graphics/svgstyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "llib/graphics/imagecodec.h"

namespace {

// Appends a stop at the end of the state's list, so stops keep the order in which they are added.
void AddStop(LSVGAttribute& state, float offset)
{
    LSVGStopSpecificAttributes* s = new LSVGStopSpecificAttributes;
    s->offset = offset;
    // The pointer starts at the head link itself, so an empty list needs no case of its own: the
    // loop ends at whichever link is null and the new node goes there.
    LSVGStopSpecificAttributes** tail = &state.stops.head;
    while (*tail) tail = &(*tail)->next;
    *tail = s;
}

void AddValue(LList<LSVGFloat>& list, float v)
{
    LSVGFloat** tail = &list.head;
    while (*tail) tail = &(*tail)->next;
    *tail = new LSVGFloat(v);
}

TEST(SVGStyle, PushCopiesParentButNotBrushesOrOwnLists)
{
    LSVGAttributeStack stack;
    stack.Push();
    LSVGAttribute& parent = *stack.Top();
    // With nothing below it to copy from, the first Push supplies these starting values.
    EXPECT_EQ(parent.mode, 2);
    EXPECT_STREQ(parent.fontFamily, "Arial");
    EXPECT_TRUE(parent.fillOn);
    EXPECT_FALSE(parent.strokeOn);
    parent.id = "layer";
    parent.fillColour = LGuiColorAlpha(0xFF00, 0, 0, 255);
    parent.fillBrush.type = kLBrushInfoSolid;
    parent.transform.m30 = 10;
    AddValue(parent.ownLists[kLSVGListX], 1);
    AddStop(parent, 0.25f);
    // The reference to the parent is used again below, so Push has to leave the states already on
    // the stack at their addresses.
    stack.Push();
    const LSVGAttribute& child = *stack.Top();
    EXPECT_EQ(child.link, &parent);
    EXPECT_STREQ(child.id.GetBuffer(), "layer");
    EXPECT_EQ(child.fillColour.red, 0xFF00);
    EXPECT_EQ(child.transform.m30, 10);
    EXPECT_EQ(child.fillBrush.type, kLBrushInfoNone);
    EXPECT_EQ(child.ownLists[kLSVGListX].head, nullptr);
    ASSERT_NE(child.stops.head, nullptr);
    EXPECT_NE(child.stops.head, parent.stops.head);  // a copy
    EXPECT_EQ(stack.Depth(), 2);
}

namespace {

// Flattens a list into a vector so that one comparison covers length, order and values; an empty
// list gives an empty vector.
std::vector<float> Values(const LList<LSVGFloat>& list)
{
    std::vector<float> values;
    for (const LSVGFloat* v = list.head; v; v = v->next) values.push_back(v->value);
    return values;
}

}  // namespace

// Follows one parent and child through Push and Pop, with lists of different lengths so that
// merging and using up can be told apart.
TEST(SVGStyle, PopHandsBackStopsAndTextPosition)
{
    LSVGAttributeStack stack;
    stack.Push();
    LSVGAttribute& parent = *stack.Top();
    // Pop hands the pen position back only in text mode; PositionIsNotHandedBackOutsideText covers
    // the other case.
    parent.textMode = true;
    for (float v : {5.0f, 6.0f, 7.0f}) AddValue(parent.ownLists[kLSVGListX], v);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) AddValue(parent.inheritedLists[kLSVGListX], v);
    AddValue(parent.ownLists[kLSVGListRotate], 30);
    parent.ownRotate = true;
    // The last angle is stored apart from the list, so it is still known once the list itself has
    // been used up.
    parent.ownRotateLast = 30;
    parent.charactersLaidOut = 1;
    stack.Push();
    LSVGAttribute& child = *stack.Top();
    // The parent's own values win over those around it; the rest follow.
    EXPECT_EQ(Values(child.inheritedLists[kLSVGListX]), (std::vector<float>{5, 6, 7, 4}));
    EXPECT_TRUE(child.inheritedRotate);
    EXPECT_EQ(child.inheritedRotateLast, 30);
    EXPECT_FALSE(child.ownRotate);
    // The count starts at zero in the child, because Pop adds it to the parent's own: 1 + 2 gives
    // the 3 checked below.
    EXPECT_EQ(child.charactersLaidOut, 0u);
    // The child lays out two characters, moves the pen and adds a stop.
    child.charactersLaidOut = 2;
    child.x.value = 42;
    child.fillColour.red = 0x1200;
    AddStop(child, 1);
    // Two characters were laid out, so two values leave the front of each list: 5 6 7 becomes 7,
    // and 1 2 3 4 becomes 3 4. The rotate list has just one value and simply ends up empty.
    stack.Pop();
    EXPECT_EQ(stack.Top(), &parent);
    EXPECT_EQ(parent.x.value, 42);
    EXPECT_EQ(parent.fillColour.red, 0);  // other changes are lost
    // The values of the child's characters are used up for the parent too.
    EXPECT_EQ(Values(parent.ownLists[kLSVGListX]), (std::vector<float>{7}));
    EXPECT_EQ(Values(parent.inheritedLists[kLSVGListX]), (std::vector<float>{3, 4}));
    EXPECT_EQ(Values(parent.ownLists[kLSVGListRotate]), (std::vector<float>{}));
    EXPECT_EQ(parent.charactersLaidOut, 3u);
    ASSERT_NE(parent.stops.head, nullptr);
    // The parent had no stops before, so this one can only have come from the child.
    EXPECT_EQ(parent.stops.head->offset, 1);
    stack.Pop();
    stack.Pop();  // nothing on an empty stack
    EXPECT_EQ(stack.Top(), nullptr);
    EXPECT_EQ(stack.Depth(), 0);
}

TEST(SVGStyle, PositionIsNotHandedBackOutsideText)
{
    LSVGAttributeStack stack;
    stack.Push();
    stack.Push();
    stack.Top()->x.value = 9;
    stack.Pop();
    EXPECT_EQ(stack.Top()->x.value, 0);
}

TEST(SVGStyle, OpacityIsClampedToOne)
{
    const struct {
        const char* text;
        float opacity;
    } kCases[] = {{"0.5", 0.5f}, {"50%", 0.5f}, {"1", 1}, {"2", 1}, {"0", 0}, {"-1", 0}, {"abc", 1}, {"", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // No case expects 0.25, so a decoder that left the value alone would fail even for "abc"
        // and the empty text, which must give 1.
        float opacity = 0.25f;
        DecodeSVGOpacity(c.text, opacity);
        EXPECT_FLOAT_EQ(opacity, c.opacity);
    }
}

// Opacity is not inherited: each element fades its own group, and a child's starts at one.
TEST(SVGStyle, OpacityStartsAfreshInEachChild)
{
    LSVGAttributeStack stack;
    stack.Push();
    stack.Top()->opacity = 0.5f;
    stack.Top()->useOpacity = 0.5f;
    stack.Top()->groupOpen = true;
    stack.Push();
    EXPECT_FLOAT_EQ(stack.Top()->opacity, 1);
    EXPECT_FLOAT_EQ(stack.Top()->useOpacity, 1);
    // A child that took over the open flag would seem to have a group of its own already.
    EXPECT_FALSE(stack.Top()->groupOpen);
    stack.Pop();
    EXPECT_FLOAT_EQ(stack.Top()->opacity, 0.5f);
}

TEST(SVGStyle, DashArrays)
{
    // An odd count is written out twice to make dash and gap pairs: "5" becomes 5 5, and "1,2,3"
    // becomes 1 2 3 1 2 3, six values ending in 3. A list of zeros counts as no dashes. An inch is
    // 96 units, and 0.5em gives 8 from the font size a new state starts with.
    const struct {
        const char* text;
        int style;
        int count;
        float first, last;
    } kCases[] = {
        {"5", 5, 2, 5, 5},      {"5 2", 5, 2, 5, 2}, {"1,2,3", 5, 6, 1, 3}, {"0 0", 0, 0, 0, 0},
        {"none", 0, 0, 0, 0},   {"", 0, 0, 0, 0},    {"x", 0, 0, 0, 0},
        // Lengths take units; a value that is not a length, or a negative one, voids the list.
        {"4 x 5", 0, 0, 0, 0},  {"3 -1", 0, 0, 0, 0}, {"1in, 2px", 5, 2, 96, 2}, {"0.5em 2", 5, 2, 8, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        LSVGAttribute state;
        DecodeSVGStrokeDashArray(c.text, state);
        EXPECT_EQ(state.dashStyle, c.style);
        // Stops the test on a wrong count, before the elements are read by index.
        ASSERT_EQ(int(state.dashArray.size), c.count);
        if (c.count) {
            EXPECT_EQ(state.dashArray[0], c.first);
            EXPECT_EQ(state.dashArray[state.dashArray.size - 1], c.last);
        }
    }
    // "none" keeps the array; more than 100 values are cut, never overrun.
    LSVGAttribute state;
    DecodeSVGStrokeDashArray("3 1", state);
    DecodeSVGStrokeDashArray("none", state);
    EXPECT_EQ(state.dashStyle, 0);
    EXPECT_EQ(state.dashArray.size, 2u);
    std::string many;
    for (int i = 0; i < 150; ++i) many += "1 ";
    DecodeSVGStrokeDashArray(many.c_str(), state);
    EXPECT_EQ(state.dashArray.size, 100u);
}

// The offset takes units and percentages of the viewport's diagonal; what is not a length keeps
// the inherited offset.
TEST(SVGStyle, DashOffsets)
{
    const struct {
        const char* text;
        float offset;
    } kCases[] = {
        {"5", 5}, {"-2.5", -2.5f}, {"1in", 96}, {"10%", 10}, {"x", 7}, {"", 7},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        LSVGAttribute state;
        // With equal sides the reference length is the side itself, sqrt((100² + 100²) / 2) = 100,
        // so 10% is 10.
        state.viewport[0] = state.viewport[1] = 100;
        state.dashOffset = 7;
        DecodeSVGStrokeDashOffset(c.text, state);
        EXPECT_FLOAT_EQ(state.dashOffset, c.offset);
    }
}

TEST(SVGStyle, LineKeywordsAndLimits)
{
    LSVGAttribute state;
    DecodeSVGStrokeMiterlimit("0.5", state);
    // A number below 1 is raised to 1, whereas text that is not a number leaves the limit alone.
    EXPECT_EQ(state.miterLimit, 1);
    DecodeSVGStrokeMiterlimit("10", state);
    EXPECT_EQ(state.miterLimit, 10);
    DecodeSVGStrokeMiterlimit("big", state);
    EXPECT_EQ(state.miterLimit, 10);
    // A miter limit is a plain number: with a unit or anything after it, the one in force stays.
    for (const char* invalid : {"3px", "1cm", "2 3", "4%", "0x10", "nan", "inf", ""}) {
        SCOPED_TRACE(invalid);
        DecodeSVGStrokeMiterlimit(invalid, state);
        EXPECT_EQ(state.miterLimit, 10);
    }
    DecodeSVGStrokeMiterlimit(" 2.5e1 ", state);
    EXPECT_EQ(state.miterLimit, 25);
    DecodeSVGStrokeLinecap("square", state);
    // An unknown keyword must not disturb the value set just before; the fill rule and spread
    // method are checked in the same way.
    DecodeSVGStrokeLinecap("pointy", state);
    EXPECT_EQ(state.lineCap, 1);
    DecodeSVGStrokeLinejoin("round", state);
    EXPECT_EQ(state.lineJoin, 2);
    DecodeSVGFillRule("evenodd", state);
    DecodeSVGFillRule("odd", state);
    EXPECT_EQ(state.fillRule, 1);
    DecodeSVGSpreadMethod("  reflect ", state);
    EXPECT_EQ(state.spreadMethod, 1);
    DecodeSVGSpreadMethod("mirror", state);
    EXPECT_EQ(state.spreadMethod, 1);
    DecodeSVGUnits(" userSpaceOnUse ", state);
    EXPECT_EQ(state.units, 0);
    DecodeSVGUnits("objectBoundingBox", state);
    EXPECT_EQ(state.units, 1);
    // Keywords are case-sensitive: were this spelling accepted, units would go back to 0.
    DecodeSVGUnits("userspaceonuse", state);
    EXPECT_EQ(state.units, 1);
}

// The stop decoders write to the last stop in the list, so a stop has to be appended before its
// values are decoded.
TEST(SVGStyle, StopValuesGoToLastStop)
{
    LSVGAttribute state;
    DecodeSVGStopOffset("0.5", state);  // no stop yet: nothing happens
    AddStop(state, 0);
    AddStop(state, 0);
    DecodeSVGStopOffset("50%", state);
    // Each 8-bit channel lands in the high byte of a wider one: ff becomes 0xFF00 and 80 becomes
    // 0x8000.
    DecodeSVGStopColor("#ff8000", state);
    DecodeSVGStopOpacity("2", state);
    const LSVGStopSpecificAttributes* last = state.stops.head->next;
    EXPECT_FLOAT_EQ(last->offset, 0.5f);
    EXPECT_EQ(last->colour.red, 0xFF00);
    EXPECT_EQ(last->colour.green, 0x8000);
    EXPECT_EQ(last->opacity, 1);
    DecodeSVGStopOffset("1.5", state);  // not clamped
    EXPECT_FLOAT_EQ(last->offset, 1.5f);
    // Unlike the dash offset or miter limit, an unreadable stop value does not keep the old one:
    // the offset falls to 0, the colour's red to 0 and the opacity to 1.
    DecodeSVGStopOffset("x", state);
    EXPECT_EQ(last->offset, 0);
    DecodeSVGStopColor("nocolour", state);
    EXPECT_EQ(last->colour.red, 0);
    // Leaves the opacity at 0, so that the return to 1 for unreadable text shows.
    DecodeSVGStopOpacity("-3", state);
    EXPECT_EQ(last->opacity, 0);
    DecodeSVGStopOpacity("x", state);
    EXPECT_EQ(last->opacity, 1);
    EXPECT_EQ(state.stops.head->offset, 0);
}

TEST(SVGStyle, XlinkHrefForms)
{
    // The base64 marker decides whether href is replaced: with the marker but no data it becomes
    // empty, without it "old" stays, although the image still counts as embedded. For other
    // references the part after "#" wins, and a bare "#" changes nothing.
    const struct {
        const char* text;
        const char* href;
        bool fragment, embedded;
        int codec;
    } kCases[] = {
        {"data:image/png;base64,iVBORw0K", "iVBORw0K", false, true, kLImageCodecPNG},
        {"data:image/jpeg;base64,/9j/", "/9j/", false, true, kLImageCodecJPEG},
        {"data:image/svg+xml;utf8,<svg/>", "old", false, true, -1},
        {"data:image/png;base64", "", false, true, kLImageCodecPNG},
        {"data:image/png", "old", false, true, kLImageCodecPNG},
        {"data:image", "old", false, true, -1},
        {"#grad", "grad", true, false, -1},
        {"#", "old", false, false, -1},
        {"other.svg#part", "part", true, false, -1},
        {"picture.png", "picture.png", false, false, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        LSVGAttribute state;
        state.href = "old";
        DecodeSVGXlinkHref(c.text, state);
        EXPECT_STREQ(state.href.GetBuffer(), c.href);
        EXPECT_EQ(state.hrefIsFragment, c.fragment);
        EXPECT_EQ(state.embeddedImage, c.embedded);
        EXPECT_EQ(state.embeddedCodec, c.codec);
    }
    // A media type longer than its buffer is cut, never overrun.
    const std::string longType = "data:image/" + std::string(5000, 'p') + ";base64,AA";
    LSVGAttribute state;
    DecodeSVGXlinkHref(longType.c_str(), state);
    // The shortened type matches no codec, yet the data after the full type is still found.
    EXPECT_EQ(state.embeddedCodec, -1);
    EXPECT_STREQ(state.href.GetBuffer(), "AA");
}

// Horizontal values scale by the width, vertical ones by the height, and a radius by sqrt((w² +
// h²) / 2), here about 158.1, which makes 10% about 15.8.
TEST(SVGStyle, PercentagesScaleByReference)
{
    LSVGAttribute state;
    state.viewport[0] = 200;
    state.viewport[1] = 100;
    state.x = {0.5f, true};
    state.height = {0.25f, true};
    state.r = {0.1f, true};
    state.cy = {7, false};
    EXPECT_TRUE(LSVGHasPercentUnit(state));
    LSVGConvertPercentToReal(state);
    EXPECT_FLOAT_EQ(state.x.value, 100);
    EXPECT_FLOAT_EQ(state.height.value, 25);
    EXPECT_NEAR(state.r.value, 0.1f * std::sqrt((200.0f * 200 + 100 * 100) / 2), 1e-3f);
    EXPECT_FLOAT_EQ(state.cy.value, 7);
    // Conversion also clears the percent flags, so a second pass would not scale the values again.
    EXPECT_FALSE(LSVGHasPercentUnit(state));

    // Object-bounding-box units take the object box, else the state's size.
    LSVGAttribute box;
    box.units = 1;
    // Elements 2 and 3 serve as width and height: x1 is 1 x 40 and y2 is 0.5 x 20.
    box.objectBox[2] = 40;
    box.objectBox[3] = 20;
    box.x1 = {1, true};
    box.y2 = {0.5f, true};
    LSVGConvertPercentToReal(box);
    EXPECT_FLOAT_EQ(box.x1.value, 40);
    EXPECT_FLOAT_EQ(box.y2.value, 10);
    LSVGAttribute sized;
    sized.units = 1;
    sized.width = {30, false};
    sized.height = {40, false};
    // No object box is set here, so the state's 30 by 40 is used: (900 + 1600) / 2 = 1250.
    EXPECT_NEAR(LSVGGetBoundingBoxLength(sized), std::sqrt(1250.0f), 1e-4f);
}

// Callback for LSVGSplitStyle; the context is the vector to fill. Name and value are copied into a
// new string, so they need not outlive the call.
void Collect(void* context, const char* name, const char* value)
{
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(name) + "=" + value);
}

TEST(SVGStyle, StyleDeclarationsSplit)
{
    // Blanks around names and values go, repeated colons and semicolons count as one, and a piece
    // without a colon is skipped. Quotes and "!important" stay in the value.
    const struct {
        const char* text;
        const char* joined;
    } kCases[] = {
        {"fill:red;stroke : blue ", "fill=red|stroke=blue|"},
        {"  opacity: 0.5 ;; fill-opacity::0.2;", "opacity=0.5|fill-opacity=0.2|"},
        {"fill:red!important", "fill=red!important|"},
        {"nocolon; fill:#fff", "fill=#fff|"},
        {"font-family: 'A B'", "font-family='A B'|"},
        {"", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> got;
        LSVGSplitStyle(c.text, Collect, &got);
        std::string joined;
        // The bar after each declaration makes count and order part of the one comparison.
        for (const std::string& g : got) joined += g + "|";
        EXPECT_EQ(joined, c.joined);
    }
    std::vector<std::string> got;
    const std::string longValue = "fill:" + std::string(1000, 'r');
    LSVGSplitStyle(longValue.c_str(), Collect, &got);
    ASSERT_EQ(got.size(), 1u);
    // "fill=" is 5 characters, and of the 1000 in the value 271 are kept.
    EXPECT_EQ(got[0].size(), 5u + 271u);
}

}  // namespace
