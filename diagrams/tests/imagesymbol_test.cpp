// Raster and vector image symbols: defaults, factories, painting order and hit tests.
#include <gtest/gtest.h>

#include <cmath>

#include "brush.h"
#include "documentmanager.h"
#include "imagesymbol.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "testobjects.h"

namespace {

TEST(ImageSymbol, DefaultsAndFactories)
{
    struct Case {
        KDSymbolFactory* factory;
        const char* name;
        int type;
    };
    const Case cases[] = {
        {KDImageSymbolFactory::Get(), "Image", kKDObjectTypeImage},
        {KDVectorImageFactory::Get(), "Vector Image", kKDObjectTypeVectorImage},
    };
    for (const Case& c : cases) {
        // Each failure message carries the factory's name, since both run through the same checks.
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.factory->GetName(), c.name);
        EXPECT_EQ(c.factory->GetCatalogueIndex(), 0xFFFFFFFFu);
        EXPECT_EQ(c.factory->GetType(), 1);
        KDSymbol* s = c.factory->CreateSymbol();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetObjectType(), c.type);
        // A symbol leads back to the factory that made it. The hit test further down depends on
        // this when it asks the symbol itself for the factory that creates its node.
        EXPECT_EQ(s->GetFactory(), c.factory);
        // The count has to hold before anchor 0 is read below, so a mismatch ends the test here.
        ASSERT_EQ(s->GetAnchorCount(), 9u);
        EXPECT_EQ(s->GetAnchorPosition(0), Vec2<float>(0, 0));
        EXPECT_EQ(s->GetAnchorDirection(0), unsigned(kKDAnchorAny));
        delete s;
    }
    KDImageSymbol image;
    // The getter returns the address of the member itself, so a resource written to imgInstance is
    // seen through the getter too.
    EXPECT_EQ(image.GetImageInstance(), &image.imgInstance);
    EXPECT_EQ(image.imgInstance.pResource, nullptr);
}

TEST(ImageSymbolNode, PlainDrawingOnlyWhenUnrotated)
{
    struct Case {
        const char* name;
        Rot2<float> rotation;
        const char* expected;
    };
    // Sine and cosine of 45 degrees: r * r + r * r = 1, so SetRotation accepts the pair as a unit
    // rotation.
    const float r = std::sqrt(0.5f);
    // Rotations are cosine, sine. Half a turn leaves the sides parallel to the axes but still has
    // to take the rotated call; of these four, only {1, 0} may use the plain one.
    const Case cases[] = {
        {"unrotated", {1, 0}, "DrawImage"},
        {"a quarter turn", {0, 1}, "DrawRotatedImage"},
        {"an eighth turn", {r, r}, "DrawRotatedImage"},
        {"half a turn", {-1, 0}, "DrawRotatedImage"},
    };
    KDImageResource resource;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDImageSymbol s;
        ASSERT_TRUE(s.SetRotation(c.rotation));
        // An empty resource is enough to reach the draw call. With a null one no image is drawn,
        // as the next test checks.
        s.imgInstance.pResource = &resource;
        KDNode* node = KDImageSymbolFactory::Get()->CreateNode(&s);
        RecordingPainter painter;
        node->Paint(painter, Mat2<float>(), nullptr);
        // Exactly two calls also means that nothing is filled or stroked around the image.
        ASSERT_EQ(painter.calls.size(), 2u);
        EXPECT_EQ(painter.calls[0].what, "TransformReset");
        EXPECT_EQ(painter.calls[1].what, c.expected);
        delete node;
    }
}

TEST(ImageSymbolNode, WithoutResourcePaintsOnlyItsText)
{
    KDImageSymbol s;
    // The brush is there to be ignored: an image symbol has no FillPath call even with a fill set,
    // unlike the vector image in the last test.
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    KDNode* node = KDImageSymbolFactory::Get()->CreateNode(&s);
    RecordingPainter painter;
    node->Paint(painter, Mat2<float>(), nullptr);
    EXPECT_TRUE(painter.calls.empty());

    s.pText = new LRichTextArea;
    s.pText->AlterText(0, 0, "caption");
    // pText was assigned directly, which does not mark the kept text bounds as out of date, so the
    // flag is set by hand.
    s.bTextBoundsStale = true;
    // The node was created before the text existed, so this paint has to read the text from the
    // symbol and not from a state kept at creation.
    node->Paint(painter, Mat2<float>(), nullptr);
    EXPECT_EQ(painter.Count("DrawImage"), 0);
    EXPECT_EQ(painter.Count("DrawRotatedImage"), 0);
    EXPECT_EQ(painter.Count("FillPath"), 0);
    EXPECT_GT(painter.Count("DrawText"), 0);
    delete node;
}

TEST(ImageSymbolNode, HitsInsideAndOnTheEdge)
{
    struct Case {
        Vec2<float> point;
        bool hit;
    };
    // A 4 x 2 image at (10, 10), turned a quarter: 2 wide and 4 high on the page.
    const Case cases[] = {
        {{10, 10}, true}, {{11, 12}, true}, {{9, 8}, true}, {{11.01f, 10}, false}, {{10, 12.01f}, false},
    };
    for (int kind = 0; kind < 2; ++kind) {
        // The two classes need a common pointer type for the conditional expression, hence the
        // cast on one side.
        KDSymbol* s = kind == 0 ? static_cast<KDSymbol*>(new KDImageSymbol) : new KDVectorImageSymbol;
        // Half sizes (2, 1) become (1, 2) after the quarter turn, so the image covers x 9 to 11
        // and y 8 to 12. The points (11, 12) and (9, 8) are its corners and count as hits; x =
        // 11.01 is just outside.
        s->vHalfSize = Vec2<float>(2, 1);
        s->vPosition = Vec2<float>(10, 10);
        ASSERT_TRUE(s->SetRotation(Rot2<float>(0, 1)));
        KDNode* node = s->GetFactory()->CreateNode(s);
        ASSERT_NE(node, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind << ": " << c.point.x << ", " << c.point.y);
            EXPECT_EQ(node->TestOverlapPoint(c.point, Mat2<float>(), nullptr), c.hit);
        }
        delete node;
        delete s;
    }
}

TEST(VectorImageNode, PictureThenFillAndStroke)
{
    KDVectorImageSymbol s;
    s.vHalfSize = Vec2<float>(3, 2);
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
    KDNode* node = KDVectorImageFactory::Get()->CreateNode(&s);
    RecordingPainter painter;
    node->Paint(painter, Mat2<float>(), nullptr);
    // Only the first two calls have fixed places. The fill is counted wherever it comes, and
    // further calls are allowed.
    ASSERT_GE(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[0].what, "TransformReset");
    EXPECT_EQ(painter.calls[1].what, "DrawVectorImage");
    EXPECT_EQ(painter.Count("FillPath"), 1);
    delete node;
    // A null symbol yields a null node, so callers have to check the result.
    EXPECT_EQ(KDVectorImageFactory::Get()->CreateNode(nullptr), nullptr);
}

}  // namespace
