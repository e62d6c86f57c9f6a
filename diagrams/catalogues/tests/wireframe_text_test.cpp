// The box-aligned text of the wireframe controls: the laid-out text placed in the kind's own text
// box by its vertical alignment, a box turned inside out included.
#include <gtest/gtest.h>

#include "catalogues/symbol_wireframe.h"
#include "llib/gui/richtextarea.h"

namespace {

// A figure with a text box of its own, laid out the wireframe way.
class BoxTextFigure : public KDFigure {
public:
    explicit BoxTextFigure(LBoundingBox2T<float> box_) : box(box_) {}
    LBoundingBox2T<float> GetTextBox() const override { return box; }
    void CustomLayoutText() override { KDWireframeLayoutBoxAlignedText(*this); }

    LBoundingBox2T<float> box;
};

struct AlignmentCase {
    const char* what;
    int alignment;
    LBoundingBox2T<float> box;
    // The expected top and bottom from the box and the laid-out height.
    float (*top)(const LBoundingBox2T<float>& box, float h);
    float (*bottom)(const LBoundingBox2T<float>& box, float h);
};

const LBoundingBox2T<float> kBox(-21, -4.5f, 21, 4.5f);
// A half-height of 0.1 puts the top 0.4 below the middle and the bottom 0.4 above it.
const LBoundingBox2T<float> kInverted(-21, 0.4f, 21, -0.4f);

float Top(const LBoundingBox2T<float>& b, float) { return b.top; }
float TopPlus(const LBoundingBox2T<float>& b, float h) { return b.top + h; }
float Middle(const LBoundingBox2T<float>& b, float h) { return (b.top + b.bottom - h) / 2; }
float MiddlePlus(const LBoundingBox2T<float>& b, float h) { return (b.top + b.bottom - h) / 2 + h; }
float BottomMinus(const LBoundingBox2T<float>& b, float h) { return b.bottom - h; }
float Bottom(const LBoundingBox2T<float>& b, float) { return b.bottom; }

const AlignmentCase kCases[] = {
    {"top", 0, kBox, Top, TopPlus},
    {"middle", 1, kBox, Middle, MiddlePlus},
    {"bottom", 2, kBox, BottomMinus, Bottom},
    {"any other: the whole box", 7, kBox, Top, Bottom},
    {"inverted top", 0, kInverted, Top, TopPlus},
    {"inverted middle", 1, kInverted, Middle, MiddlePlus},
    {"inverted bottom", 2, kInverted, BottomMinus, Bottom},
    {"inverted other", 7, kInverted, Top, Bottom},
};

}  // namespace

TEST(WireframeBoxAlignedText, PlacesTheLaidOutTextByItsVerticalAlignment)
{
    for (const AlignmentCase& c : kCases) {
        SCOPED_TRACE(c.what);
        BoxTextFigure f(c.box);
        f.pText = new LRichTextArea;
        f.pText->AlterText(0, 0, "Search");
        f.pText->verticalAlignment = LAlignmentY(c.alignment);
        f.LayoutText();
        const float h = f.pText->GetHeight();
        ASSERT_GT(h, 1);
        EXPECT_FALSE(f.bTextBoundsStale);
        const LBoundingBox2T<float>& b = f.GetTextBounds();
        EXPECT_FLOAT_EQ(b.left, c.box.left);
        EXPECT_FLOAT_EQ(b.right, c.box.right);
        EXPECT_FLOAT_EQ(b.top, c.top(c.box, h));
        EXPECT_FLOAT_EQ(b.bottom, c.bottom(c.box, h));
    }
}

TEST(WireframeBoxAlignedText, AnObjectWithoutTextKeepsItsBounds)
{
    BoxTextFigure f(kInverted);
    f.rcTextBounds = LBoundingBox2T<float>(1, 2, 3, 4);
    f.bTextBoundsStale = false;
    f.LayoutText();
    const LBoundingBox2T<float>& b = f.GetTextBounds();
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.right, 3);
    EXPECT_EQ(b.bottom, 4);
}
