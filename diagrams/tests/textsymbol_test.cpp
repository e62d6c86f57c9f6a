// Free text symbols: height from the laid-out text, the offset kept from a connector, the
// factory and the scene node.
#include <gtest/gtest.h>

#include "connector.h"
#include "documentmanager.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "testobjects.h"
#include "textsymbol.h"

namespace {

// Every line is 20 units high.
class FixedMeasurer : public LRichTextMeasurer {
public:
    void Lock() override {}
    void Unlock() override {}
    void SetFont(const LFontAttributes&) override {}
    void MeasureText(float& width, float& height, const char*, uint64_t count) override
    {
        // One unit per byte, so "Label" measures 5 wide and easily fits the 60-unit box of the
        // first test on a single line.
        width = float(count);
        height = 20;
    }
    void MeasureCharacters(const char* text, uint64_t bytes, float* widths, float* heights) override
    {
        for (uint64_t i = 0; i < bytes; ++i) {
            // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a multi-byte character gets one
            // width and height at its lead byte and the entries of its other bytes stay unwritten.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            widths[i] = 1;
            heights[i] = 20;
        }
    }
    // Ascent and descent add up to the 20 units every line measures.
    float GetAscent() override { return 15; }
    float GetDescent() override { return 5; }
};

TEST(TextSymbol, HeightFollowsTheText)
{
    // Declared before the symbol so that it is destroyed after it: the text area keeps a pointer
    // to this local.
    FixedMeasurer measurer;
    KDTextSymbol t;
    // The half height of 3 is too small for a 20-unit line on purpose, so that LayoutText has to
    // grow the box.
    t.SetHalfSize(Vec2<float>(30, 3));
    t.pText = new LRichTextArea;
    t.pText->measurer = &measurer;
    t.pText->AlterText(0, 0, "Label");
    t.LayoutText();
    ASSERT_FLOAT_EQ(t.pText->GetHeight(), 20);
    // Half of the 20-unit text plus half a unit: the box ends up 21 high.
    EXPECT_FLOAT_EQ(t.vHalfSize.y, 10.5f);
    EXPECT_TRUE(t.nStates & kKDStateChanged);
    // The cached bounds are measured against the new box: centred, 20 high.
    const LBoundingBox2T<float> b = t.GetTextBounds();
    EXPECT_FLOAT_EQ(b.top, -10);
    EXPECT_FLOAT_EQ(b.bottom, 10);
    // The same half unit at the side: the half width 30 less 0.5.
    EXPECT_FLOAT_EQ(b.left, -29.5f);

    // The box fits its text, so top alignment gives the same bounds as centring: -10.5 + 0.5 =
    // -10.
    t.pText->verticalAlignment = LAlignmentYTop;
    t.LayoutText();
    EXPECT_FLOAT_EQ(t.GetTextBounds().top, -10);
    EXPECT_FLOAT_EQ(t.GetTextBounds().bottom, 10);
}

TEST(TextSymbol, DefaultsAndFactory)
{
    KDTextSymbolFactory* f = KDTextSymbolFactory::Get();
    EXPECT_STREQ(f->GetName(), "Text");
    EXPECT_EQ(f->GetCatalogueIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(f->GetIndexInCatalogue(), 0xFFFFFFFFu);
    KDSymbol* s = f->CreateSymbol();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetObjectType(), kKDObjectTypeText);
    EXPECT_EQ(s->GetFactory(), f);
    EXPECT_EQ(s->GetAnchorCount(), 8u);
    EXPECT_TRUE(s->IsContainingTextOnly());
    EXPECT_FALSE(s->HasLink());
    EXPECT_EQ(s->vHalfSize, Vec2<float>(1, 1));
    // A new symbol has no text area; the first test has to allocate one before it can lay text
    // out.
    EXPECT_EQ(s->pText, nullptr);
    delete s;
}

TEST(TextSymbol, MovedAttachedTextKeepsItsNewPlaceOnTheConnector)
{
    KDDocumentManager doc;
    TestSymbol* a = AddAnchoredSymbol(doc, {0, 0}, kKDAnchorRight);
    TestSymbol* b = AddAnchoredSymbol(doc, {100, 0}, kKDAnchorLeft);
    KDConnector* k = AddConnector(doc, kKDConnectorOrthogonal, a, b);
    KDTextSymbol* t = new KDTextSymbol;
    t->vPosition = Vec2<float>(50, -5);
    KDObject* o = t;
    doc.Append(&o, 1, nullptr);
    // Syncing and clearing the states first leaves only the flags set further down for the later
    // syncs to act on.
    doc.BeginSync();
    KDDocumentManager::ClearStatesRecursive(&doc);
    doc.AttachText(k, t, 2);
    EXPECT_TRUE(t->HasLink());

    // The user drags the text.
    t->vPosition = Vec2<float>(60, -8);
    // Writing vPosition directly sets no flags, so the test raises both by hand.
    t->nStates |= kKDStateChanged;
    t->nFigureStates |= kKDFigureStateMoved;
    doc.BeginSync();
    KDDocumentManager::ClearStatesRecursive(&doc);
    // The new position less the connector's middle: (60, -8) - (50, 0).
    EXPECT_EQ(t->pLink->vOffset, Vec2<float>(10, -8));

    // Re-routing keeps that offset from the middle.
    b->vPosition = b->vPosition + Vec2<float>(0, 40);
    // Only b is flagged here, so the text can move only by following its connector.
    b->nStates |= kKDStateChanged;
    b->nFigureStates |= kKDFigureStateMoved;
    doc.BeginSync();
    const Vec2<float> middle = k->GetSceneAnchor(2);
    EXPECT_NEAR(t->vPosition.x, middle.x + 10, 1e-4);
    EXPECT_NEAR(t->vPosition.y, middle.y - 8, 1e-4);
}

TEST(TextSymbolNode, WithoutTextPaintsNothingButIsHit)
{
    KDTextSymbol t;
    t.vPosition = Vec2<float>(5, 5);
    KDNode* node = KDTextSymbolFactory::Get()->CreateNode(&t);
    ASSERT_NE(node, nullptr);
    RecordingPainter painter;
    node->Paint(painter, Mat2<float>(), nullptr);
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_TRUE(node->TestOverlapPoint(Vec2<float>(5.5f, 4.5f), Mat2<float>(), nullptr));
    EXPECT_FALSE(node->TestOverlapPoint(Vec2<float>(20, 20), Mat2<float>(), nullptr));
    const LBoundingBox2T<float> b = node->ComputeSceneBounds();
    // The default half-size of 1 around x = 5 spans 4 to 6, which is also why the point (5.5, 4.5)
    // is hit above.
    EXPECT_FLOAT_EQ(b.left, 4);
    EXPECT_FLOAT_EQ(b.right, 6);
    delete node;
    // Only text symbols get a text node.
    TestSymbol other;
    EXPECT_EQ(KDTextSymbolFactory::Get()->CreateNode(&other), nullptr);
}

}  // namespace
