#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "llib/graphics/brushinfo.h"
#include "llib/graphics/vectorimage.h"

namespace {

const double kPi = 3.14159265358979323846;

TEST(VectorModel, AngleBetweenVectorsIsSigned)
{
    EXPECT_NEAR(LVectorImageComputeAngle({1, 0}, {0, -1}), -kPi / 2, 1e-12);
    EXPECT_NEAR(LVectorImageComputeAngle({1, 0}, {0, 1}), kPi / 2, 1e-12);
    EXPECT_NEAR(LVectorImageComputeAngle({1, 0}, {-3, 0}), kPi, 1e-12);
    // Nearly parallel vectors whose cosine rounds past 1 still give a number.
    const double a = LVectorImageComputeAngle({0.1, 0.3}, {0.2, 0.6});
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, 0, 1e-6);
}

struct ArcCase {
    float x1, y1, x2, y2;
    bool large, sweep;
    float rx, ry, rotation;
    float erx, ery, ecx, ecy, estart, esweep;
};

const ArcCase kArcs[] = {
    // Radii too small are scaled up to reach.
    {0, 0, 10, 0, false, false, 1, 1, 0, 5, 5, 5, 0, 180, -180},
    {0, 0, 20, 0, true, false, 10, 10, 0, 10, 10, 10, 0, 180, -180},
    {0, 0, 20, 0, true, true, 10, 10, 0, 10, 10, 10, 0, 180, 180},
    // A quarter circle from (10, 0) to (0, 10) around the origin.
    {10, 0, 0, 10, false, true, 10, 10, 0, 10, 10, 0, 0, 0, 90},
    {10, 0, 0, 10, true, false, 10, 10, 0, 10, 10, 0, 0, 0, -270},
    // Negative radii count by their size.
    {10, 0, 0, 10, false, true, -10, -10, 0, 10, 10, 0, 0, 0, 90},
};

TEST(VectorModel, ArcEndPointsConvertToCentre)
{
    for (const ArcCase& c : kArcs) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " large " << c.large
                                        << " sweep " << c.sweep);
        float rx = c.rx, ry = c.ry, start = -1, sweep = -1;
        LPointTemplate<float> centre;
        LVectorImageConvertEndPointToCenter({c.x1, c.y1}, {c.x2, c.y2}, c.large, c.sweep, rx, ry, c.rotation, centre,
                                            start, sweep);
        EXPECT_NEAR(rx, c.erx, 1e-3f);
        EXPECT_NEAR(ry, c.ery, 1e-3f);
        EXPECT_NEAR(centre.x, c.ecx, 1e-3f);
        EXPECT_NEAR(centre.y, c.ecy, 1e-3f);
        EXPECT_NEAR(start, c.estart, 1e-3f);
        EXPECT_NEAR(sweep, c.esweep, 1e-3f);
    }
}

TEST(VectorModel, BrushCopyCapsStopsAndKeepsSpread)
{
    LBrushInfo source;
    source.type = kLBrushInfoLinear;
    source.colour = LGuiColorAlpha(0x1200, 0x3400, 0x5600, 7);
    source.geometry[2] = 100;
    source.gradientTransform.m30 = 5;
    source.stopCount = 25;  // more than a brush holds
    for (uint32_t i = 0; i < kLBrushInfoMaxStops; ++i) {
        source.stopOffsets[i] = float(i) / 20;
        source.stopColours[i] = LGuiColorAlpha(uint16_t(i * 256), 0, 0, 255);
    }
    source.spread = true;
    LBrushInfo destination;
    destination.spread = false;
    LVectorImageBrushInfoCopy(destination, source);
    EXPECT_EQ(destination.stopCount, 20u);
    EXPECT_FALSE(destination.spread);
    EXPECT_EQ(destination.type, kLBrushInfoLinear);
    EXPECT_EQ(destination.colour.green, 0x3400);
    EXPECT_EQ(destination.colour.alpha, 7);
    EXPECT_EQ(destination.geometry[2], 100);
    EXPECT_EQ(destination.gradientTransform.m30, 5);
    EXPECT_EQ(destination.stopColours[19].red, 19 * 256);
    EXPECT_FLOAT_EQ(destination.stopOffsets[19], 0.95f);
}

TEST(VectorModel, NewBrushesHaveBlackStopsAndSpread)
{
    LBrushInfo brush;
    EXPECT_EQ(brush.type, kLBrushInfoNone);
    EXPECT_EQ(brush.stopCount, 0u);
    EXPECT_TRUE(brush.spread);
    for (const LGuiColorAlpha& c : brush.stopColours) {
        EXPECT_EQ(c.red | c.green | c.blue, 0);
        EXPECT_EQ(c.alpha, 255);
    }
    LVectorImageStrokeInfo stroke;
    EXPECT_EQ(stroke.brush.type, kLBrushInfoSolid);
    EXPECT_EQ(stroke.width, 1);
    EXPECT_EQ(stroke.miterLimit, 4);
    LVectorImageFillInfo fill;
    EXPECT_EQ(fill.brush.type, kLBrushInfoNone);
}

TEST(VectorModel, StrokeDashArrayIsCopied)
{
    LVectorImageStrokeInfo stroke;
    LSizedArray<float> dashes(3, 3);
    dashes[0] = 5, dashes[1] = 2, dashes[2] = 1;
    stroke.SetDashArray(dashes);
    ASSERT_EQ(stroke.dashArray.size, 3u);
    EXPECT_EQ(stroke.dashArray[2], 1);
    dashes[2] = 9;  // a copy, not shared
    EXPECT_EQ(stroke.dashArray[2], 1);
    LSizedArray<float> none;
    stroke.SetDashArray(none);
    EXPECT_EQ(stroke.dashArray.size, 0u);
}

TEST(VectorModel, FillSpreadFollowsBrushFlag)
{
    LVectorImageFillInfo fill;
    LBrushInfo brush;
    brush.type = kLBrushInfoRadial;
    // The flag set is what the screen draws past the ends, pad; clear, repeat.
    fill.SetBrushInfo(brush);
    EXPECT_EQ(fill.spreadMethod, LVectorImageGradientSpreadPad);
    EXPECT_EQ(fill.brush.type, kLBrushInfoRadial);
    brush.spread = false;
    fill.SetBrushInfo(brush);
    EXPECT_EQ(fill.spreadMethod, LVectorImageGradientSpreadRepeat);
}

TEST(VectorModel, PointListCopiesToArray)
{
    LSizedArray<LPointTemplate<float> > array(1, 1);
    array[0] = LPointTemplate<float>(42, 42);
    LList<LPointListableTemplate<float> > list;
    EXPECT_TRUE(LVectorImageListCopyToArray(list, array));
    EXPECT_EQ(array.size, 1u);  // an empty list leaves the array as it was
    EXPECT_EQ(array[0].x, 42);
    for (int i = 3; i >= 1; --i) list.AddHead(new LPointListableTemplate<float>(float(i), float(10 * i)));
    EXPECT_TRUE(LVectorImageListCopyToArray(list, array));
    ASSERT_EQ(array.size, 3u);
    EXPECT_EQ(array[0].x, 1);
    EXPECT_EQ(array[2].y, 30);
}

TEST(VectorModel, AppendStringsAppendsAllThree)
{
    LStringLongTemplate<char> s("<a ");
    LVectorImageAppendStrings(s, "href=\"", "data", "\"/>");
    EXPECT_STREQ(s.GetBuffer(), "<a href=\"data\"/>");
    LVectorImageAppendStrings(s, nullptr, "", "!");
    EXPECT_STREQ(s.GetBuffer(), "<a href=\"data\"/>!");
    const std::string large(1000001, 'x');
    LStringLongTemplate<char> t;
    LVectorImageAppendStrings(t, "", large.c_str(), "");
    EXPECT_EQ(t.GetLength(), large.size());
    EXPECT_GE(t.GetCapacity(), 2000001u);
}

}  // namespace

namespace {

TEST(VectorModel, IdsAreCutAt259Characters)
{
    const std::string longId(300, 'i');
    LVectorImageRect rect;
    rect.SetId(longId.c_str());
    EXPECT_EQ(std::string(rect.id), longId.substr(0, 259));
    LVectorImageElement element(LVectorImageElementTypeImage, "<not&valid>");
    EXPECT_STREQ(element.id, "<not&valid>");  // kept as written
    element.SetId(nullptr);
    EXPECT_STREQ(element.id, "");
}

TEST(VectorModel, ImageOwnsItsElementsAndTheirParts)
{
    // Runs under the leak checker: every part below must be freed with the image.
    LVectorImage image;
    LFontAttributes font;
    LVectorImageText* text = new LVectorImageText(font, LVectorImageTextAnchorMiddle);
    text->Append(new LVectorImageTextSegment("one", 1, 2, 0));
    text->Append(new LVectorImageTextSegment(std::string(400, 's').c_str(), 3, 4, 90));
    EXPECT_EQ(strlen(text->last->text), 259u);
    image.Append(text);
    LVectorImagePath* path = new LVectorImagePath;
    LVectorImagePathCommand* move = new LVectorImagePathCommand;
    move->parameters.SetArrayCapacity(2);
    move->parameters.size = 2;
    path->Append(move);
    path->Append(new LVectorImagePathCommand);
    path->clipPath.AddRectangle(0, 0, 5, 5);
    image.Append(path);
    LList<LPointListableTemplate<float> > points;
    points.AddHead(new LPointListableTemplate<float>(1, 1));
    LVectorImagePolygon* polygon = new LVectorImagePolygon(points);
    points.head->x = 7;  // a deep copy
    EXPECT_EQ(polygon->points.head->x, 1);
    LSizedArray<float> dashes(2, 2);
    dashes[0] = dashes[1] = 3;
    polygon->stroke.SetDashArray(dashes);
    image.Append(polygon);
    LVectorImageImage* picture = new LVectorImageImage;
    picture->picture.SetArrayCapacity(16);
    image.Append(picture);
    image.Append(new LVectorImageTextArea("area", LBoundingBox2T<float>(), LDrawTextFormat(), font, true));
    int n = 0;
    for (const LVectorImageElement* e = image.first; e; e = e->next) ++n;
    EXPECT_EQ(n, 5);
    EXPECT_EQ(image.last->type, LVectorImageElementTypeTextArea);
    EXPECT_EQ(image.last->next, nullptr);
}

// A mix of commands appended one by one and together (from store, when given), and what the
// path then holds.
void AppendMixedCommands(LVectorImagePath& path, LVectorImagePathStore* store)
{
    path.AppendCommands(nullptr, nullptr, 0, nullptr, store);  // nothing
    EXPECT_EQ(path.commands.head, nullptr);
    LVectorImagePathCommand* single = new LVectorImagePathCommand;
    single->type = LVectorImagePathCommandLineTo;
    single->parameters.SetArrayCapacity(2);
    single->parameters.size = 2;
    single->parameters[0] = 7, single->parameters[1] = 8;
    path.Append(single);
    const LVectorImagePathCommandType types[] = {LVectorImagePathCommandMoveTo, LVectorImagePathCommandArc,
                                                 LVectorImagePathCommandClose};
    const uint8_t sizes[] = {2, 7, 0};
    const float values[] = {1, 2, 10, 11, 12, 13, 14, 15, 16};
    path.AppendCommands(types, sizes, 3, values, store);
    path.Append(new LVectorImagePathCommand);
    const float more[] = {20, 21};
    path.AppendCommands(types, sizes, 1, more, store);
}

void ExpectMixedCommands(const LVectorImagePath& path)
{
    struct Want {
        LVectorImagePathCommandType type;
        std::vector<float> values;
    };
    const std::vector<Want> want = {{LVectorImagePathCommandLineTo, {7, 8}},
                                    {LVectorImagePathCommandMoveTo, {1, 2}},
                                    {LVectorImagePathCommandArc, {10, 11, 12, 13, 14, 15, 16}},
                                    {LVectorImagePathCommandClose, {}},
                                    {LVectorImagePathCommandMoveTo, {}},
                                    {LVectorImagePathCommandMoveTo, {20, 21}}};
    size_t i = 0;
    for (const LVectorImagePathCommand* c = path.commands.head; c; c = c->next, ++i) {
        ASSERT_LT(i, want.size());
        EXPECT_EQ(c->type, want[i].type) << i;
        EXPECT_EQ(std::vector<float>(c->parameters.data, c->parameters.data + c->parameters.size), want[i].values)
            << i;
        EXPECT_EQ(c->next == nullptr, c == path.last) << i;
    }
    EXPECT_EQ(i, want.size());
}

// Commands appended together and one by one, in any mix, with a store or without, come in the
// order appended with their own parameters, and go with the path (under the leak checker).
TEST(VectorModel, PathCommandsAppendedTogetherKeepTheirOrder)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "in a store" : "own blocks");
        LVectorImagePathStore store;
        LVectorImagePath path;
        AppendMixedCommands(path, stored ? &store : nullptr);
        ExpectMixedCommands(path);
    }
}

// Paths outlive the store that holds their commands, whatever their sizes against its slabs;
// a slab goes with the last path in it (under the leak and address checkers).
TEST(VectorModel, StoredPathCommandsOutliveTheirStore)
{
    std::vector<LVectorImagePathCommandType> types(70000, LVectorImagePathCommandLineTo);
    std::vector<uint8_t> sizes(types.size(), 2);
    std::vector<float> values(2 * types.size());
    for (size_t i = 0; i < values.size(); ++i) values[i] = float(i);
    std::vector<std::unique_ptr<LVectorImagePath>> paths;
    {
        LVectorImagePathStore store;
        // The first larger than the first slab; then many small ones over several slabs, and one
        // larger than what is left of a slab.
        std::vector<uint64_t> counts = {2000};
        for (int k = 0; k < 20; ++k) counts.insert(counts.end(), {1, 3, 500, 2000});
        counts.push_back(70000);
        counts.push_back(2);
        for (uint64_t count : counts) {
            paths.push_back(std::make_unique<LVectorImagePath>());
            paths.back()->AppendCommands(types.data(), sizes.data(), count, values.data(), &store);
        }
        paths.push_back(std::make_unique<LVectorImagePath>());
        AppendMixedCommands(*paths.back(), &store);
    }
    for (size_t i = 0; i + 1 < paths.size(); i += 2) paths[i].reset();
    for (size_t p = 0; p + 1 < paths.size(); ++p) {
        if (!paths[p]) continue;
        float i = 0;
        for (const LVectorImagePathCommand* c = paths[p]->commands.head; c; c = c->next, i += 2) {
            ASSERT_EQ(c->parameters.size, 2u) << p;
            ASSERT_EQ(c->parameters[0], i) << p;
            ASSERT_EQ(c->parameters[1], i + 1) << p;
        }
        EXPECT_GT(i, 0) << p;
    }
    ExpectMixedCommands(*paths.back());
}

// Elements made in a store sit beside heap ones in an image; they outlive the store, go one by
// one or with the image, and keep their contents while slabs come and go (under the leak and
// address checkers).
TEST(VectorModel, ElementsFromAStoreOutliveItAndGoWithTheirOwners)
{
    LVectorImage image;
    LVectorImageText* kept = nullptr;
    {
        LVectorImagePathStore store;
        LFontAttributes font;
        // Some thousands of texts of about 1.5 KB each: several slabs, the last ones large.
        for (int i = 0; i < 6000; ++i) {
            LVectorImageText* text = i % 7 == 3 ? new LVectorImageText(font, LVectorImageTextAnchorStart)
                                                : new (store) LVectorImageText(font, LVectorImageTextAnchorStart);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(text) % 16, 0u) << i;
            const std::string word = "w" + std::to_string(i);
            text->Append(i % 2 ? new (store) LVectorImageTextSegment(word.c_str(), float(i), 0, 0)
                               : new LVectorImageTextSegment(word.c_str(), float(i), 0, 0));
            image.Append(text);
            if (i == 4321) kept = text;
        }
        LVectorImagePath* path = new (store) LVectorImagePath;
        AppendMixedCommands(*path, &store);
        image.Append(path);
    }
    // One element taken out of the list and deleted alone, the store gone.
    LVectorImageElement* before = image.first;
    while (before->next != kept) before = before->next;
    before->next = kept->next;
    kept->next = nullptr;
    EXPECT_STREQ(kept->segments->text, "w4321");
    delete kept;
    int n = 0;
    for (const LVectorImageElement* e = image.first; e; e = e->next, ++n) {
        if (e->type != LVectorImageElementTypeText) continue;
        const int i = n < 4321 ? n : n + 1;
        EXPECT_STREQ(static_cast<const LVectorImageText*>(e)->segments->text, ("w" + std::to_string(i)).c_str());
        EXPECT_EQ(static_cast<const LVectorImageText*>(e)->segments->x, float(i));
    }
    EXPECT_EQ(n, 6000);
    ASSERT_EQ(image.last->type, LVectorImageElementTypePath);
    ExpectMixedCommands(*static_cast<const LVectorImagePath*>(image.last));
}

}  // namespace
