// The iOS composites built from their own child kinds and from name fields and pictures: the
// Keyboard, the Phone Button, the iMessage Bubble and the two status bars. Their layouts from a
// fresh and a resized, moved or turned parent; their nested streams written, read back and
// damaged; their registry entries and files.
#include <gtest/gtest.h>

#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "catalogues/symbol_wireframe_bubbles.h"
#include "catalogues/symbol_wireframe_keys.h"
#include "catalogues/symbol_wireframe_statusbar.h"
#include "clipboardstream.h"
#include "composite_doc_fixture.h"
#include "wireframe_keys_testing.h"

namespace {

using namespace wireframe_testing;

KDSymbolFactory* Kind(unsigned slot)
{
    return KDSymbolLibrary::GetFactory(20, slot);
}

// A child's place in its parent's frame (the parent unturned).
Vec2<float> Offset(const KDSymbol& parent, const KDSymbol& child)
{
    return child.vPosition - parent.vPosition;
}

void ExpectAt(const KDSymbol& parent, const KDSymbol* child, float x, float y, float tolerance = 2e-3f)
{
    ASSERT_NE(child, nullptr);
    const Vec2<float> at = Offset(parent, *child);
    EXPECT_NEAR(at.x, x, tolerance);
    EXPECT_NEAR(at.y, y, tolerance);
}

void ExpectSize(const KDSymbol* child, float w, float h, float tolerance = 2e-3f)
{
    ASSERT_NE(child, nullptr);
    EXPECT_NEAR(child->vHalfSize.x, w, tolerance);
    EXPECT_NEAR(child->vHalfSize.y, h, tolerance);
}

// The int chunks of a nested stream, id and value, in order.
std::vector<std::pair<uint16_t, int32_t>> BlobInts(const std::vector<unsigned char>& blob)
{
    std::vector<std::pair<uint16_t, int32_t>> out;
    LInputStreamBuffer stream(blob.data(), blob.size());
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return out;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        int32_t v = 0;
        if (it.chunk.type == kLSDFTypeInt && it.chunk.ReadInt(v)) out.emplace_back(it.chunk.id, v);
    }
    return out;
}

// The order values a fresh composite of n children saves: n - 1 for slot 0 down to 0.
void ExpectFreshOrder(const std::vector<unsigned char>& blob, const std::vector<uint16_t>& orderTags)
{
    const auto ints = BlobInts(blob);
    ASSERT_EQ(ints.size(), orderTags.size());
    for (size_t k = 0; k < ints.size(); ++k) {
        EXPECT_EQ(ints[k].first, orderTags[k]);
        EXPECT_EQ(ints[k].second, int32_t(orderTags.size() - 1 - k));
    }
}

}  // namespace

using IOSComposites = PathKindTest;

// --- Keyboard ---

TEST_F(IOSComposites, KeyboardKeysTakeTheirPlacesAndSizesFromThePanel)
{
    CompositeDoc<KDSymbolWireframeKeyboard> d(Kind(5), Vec2<float>(0, 0));
    ASSERT_NE(d.s, nullptr);
    EXPECT_EQ(d.s->nChildSelectionMode, 1);
    ExpectSolid(d.s->pFillBrush, 0xE1E1E1);
    d.Sync();
    const KDSymbolWireframeKeyboard& k = *d.s;
    const float u = 80.0f / 15;
    struct Key {
        unsigned slot;
        float x, y, w, h;
    };
    const Key keys[] = {
        {2, -72, -15.556f, u, 5},          {13, -69.2f, -0.625f, u, 5},  {22, 67.6f, -0.625f, 10.667f, 5},
        {23, -72, 13.75f, u, 5},           {37, 7.2f, 27.5f, 40, 5},     {38, 57.867f, 27.5f, u, 5},
        {39, 72.267f, 27.5f, u, 5},        {0, -40, -30, 40, 5},         {1, 40, -30, 40, 5},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.slot);
        ExpectAt(k, k.GetSlot(key.slot), key.x, key.y);
        ExpectSize(k.GetSlot(key.slot), key.w, key.h);
    }
    // The labels and the glyph keys.
    EXPECT_EQ(CatalogueText(k.GetSlot(2)), "Q");
    EXPECT_EQ(CatalogueText(k.GetSlot(31)), "!\n,");
    EXPECT_EQ(k.GetSlot(37)->pText, nullptr);
    EXPECT_NE(dynamic_cast<KDSymbolWireframeKeyboardBackspaceKey*>(k.GetSlot(12)), nullptr);
    EXPECT_NE(dynamic_cast<KDSymbolWireframeKeyboardMicKey*>(k.GetSlot(36)), nullptr);
    EXPECT_NE(dynamic_cast<KDSymbolWireframeKeyboardIconKey*>(k.GetSlot(39)), nullptr);
    // The last slot first in the list.
    EXPECT_EQ(k.pFirstChild, k.GetSlot(39));
    EXPECT_EQ(k.GetSlot(0)->nSiblingIndex, 39);
}

TEST_F(IOSComposites, KeyboardMovedButNotResizedKeepsItsKeySizesAndLaysOutNoText)
{
    CompositeDoc<KDSymbolWireframeKeyboard> d(Kind(5), Vec2<float>(0, 0));
    d.Sync();
    KDSymbolWireframeKeyboard& k = *d.s;
    // A size no layout gives, to tell whether the sizing pass ran.
    k.GetSlot(5)->vHalfSize = Vec2<float>(2, 2);
    k.vPosition = Vec2<float>(10, 20);
    k.nStates |= kKDStateChanged;
    k.nFigureStates |= kKDFigureStateMoved;
    k.ComputeLayout();
    ExpectSize(k.GetSlot(5), 2, 2);
    ExpectAt(k, k.GetSlot(2), -72, -15.556f);
    for (unsigned slot = 0; slot < 40; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(k.GetSlot(slot)->nStates & kKDStateTextChanged, 0u);
        EXPECT_EQ(k.GetSlot(slot)->nFigureStates & kKDFigureStateResized, 0u);
    }
    // Resized, every key is sized again.
    k.vHalfSize = Vec2<float>(1.2f, 35);
    k.nFigureStates |= kKDFigureStateResized;
    k.ComputeLayout();
    ExpectSize(k.GetSlot(5), 0.1f, 5);  // u = 0.08 is held at the minimum
    ExpectAt(k, k.GetSlot(2), -13.5f * 0.08f, -15.556f);
}

TEST_F(IOSComposites, KeyboardTurnedTurnsEveryKeyAboutItsCentre)
{
    CompositeDoc<KDSymbolWireframeKeyboard> d(Kind(5), Vec2<float>(100, 50));
    ASSERT_TRUE(d.s->SetRotation(Rot2<float>(0, 1)));
    d.Sync();
    const KDSymbol* q = d.s->GetSlot(2);
    EXPECT_NEAR(q->vPosition.x, 100 + 15.556f, 2e-3);
    EXPECT_NEAR(q->vPosition.y, 50 - 72, 2e-3);
    EXPECT_FLOAT_EQ(q->rRotation.s, 1);
}

TEST_F(IOSComposites, KeyboardSavesEveryKeysOrderThenEveryRecord)
{
    CompositeDoc<KDSymbolWireframeKeyboard> d(Kind(5));
    d.Sync();
    const std::vector<unsigned char> blob = CompositeBlob(*d.s);
    const std::vector<uint16_t> ids = BlobChunkIds(blob);
    ASSERT_EQ(ids.size(), 80u);
    std::vector<uint16_t> orders;
    for (unsigned k = 0; k < 40; ++k) {
        const uint16_t nn = uint16_t(16 * (k / 10) + k % 10);
        orders.push_back(uint16_t(0x8000 + nn));
        EXPECT_EQ(ids[40 + k], 0x9000 + nn);
    }
    ExpectFreshOrder(blob, orders);
    // Read back: the same keys in the same order, with their labels and looks.
    CompositeDoc<KDSymbolWireframeKeyboard> back(MadeComposite{CompositeRead(Kind(5), blob)});
    ASSERT_NE(back.s, nullptr);
    GraphExpectChildrenOnce(*back.s);
    for (unsigned k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(back.s->GetSlot(k)->nSiblingIndex, 39 - int(k));
        EXPECT_EQ(CatalogueText(back.s->GetSlot(k)), CatalogueText(d.s->GetSlot(k)));
        ExpectSameFigure(*d.s->GetSlot(k), *back.s->GetSlot(k));
    }
    EXPECT_EQ(CompositeBlob(*back.s), blob);
    // An order value of 40 is ignored: that key is linked after the placed ones.
    const std::vector<unsigned char> forty = GraphEditedBlob(blob, GraphSetInt(0x8005, 40));
    CompositeDoc<KDSymbolWireframeKeyboard> odd(MadeComposite{CompositeRead(Kind(5), forty)});
    ASSERT_NE(odd.s, nullptr);
    GraphExpectChildrenOnce(*odd.s);
    EXPECT_EQ(odd.s->pLastChild, odd.s->GetSlot(5));
}

// --- Phone Button ---

TEST_F(IOSComposites, KeypadKeysSitOnTheirGridWithTheCallButtonBelow)
{
    CompositeDoc<KDSymbolWireframePhoneButton> d(Kind(18), Vec2<float>(0, 0));
    ASSERT_NE(d.s, nullptr);
    d.Sync();
    const float xs[3] = {-20.625f, 0, 20.625f}, ys[4] = {-36, -18, 0, 18};
    for (unsigned k = 0; k < 13; ++k) {
        SCOPED_TRACE(k);
        const KDSymbol* child = d.s->GetSlot(k);
        ExpectSize(child, 7.5f, 7.2f);
        ExpectLine(child->pStroke, 0.1f, 0);
        ExpectSolid(child->pFillBrush, 0xFFFFFF);
        if (k < 12) ExpectAt(*d.s, child, xs[k % 3], ys[k / 3]);
    }
    ExpectAt(*d.s, d.s->GetSlot(12), 0, 36);
    EXPECT_NE(dynamic_cast<KDSymbolWireframePhoneIcon*>(d.s->GetSlot(12)), nullptr);
    EXPECT_EQ(d.s->pFillBrush, nullptr);
    EXPECT_EQ(d.s->pStroke, nullptr);
    // The panel paints nothing and takes no text.
    KDFigureNode* node = d.NodeOf(d.s);
    ASSERT_NE(node, nullptr);
    RecordingPainter painter;
    node->Paint(painter, Mat2<float>(), nullptr);
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_FALSE(node->IsTextEditable());
    // A key resized on its own goes back to the grid at the next layout.
    d.s->GetSlot(4)->vHalfSize = Vec2<float>(1, 1);
    d.s->nStates |= kKDStateChanged;
    d.s->ComputeLayout();
    ExpectSize(d.s->GetSlot(4), 7.5f, 7.2f);
}

TEST_F(IOSComposites, KeypadLabelsHaveTheDigitAboveSmallerLetters)
{
    struct Case {
        const char* digit;
        const char* letters;
        const char* text;
        int second;  // the size at the line break, half points; -1 for none
    };
    for (const Case& c : {Case{"2", "ABC", "2\nABC", 20}, Case{"1", "", "1", -1}}) {
        SCOPED_TRACE(c.digit);
        LRichTextArea* text = KDSymbolWireframePhoneButton::CreateText(c.digit, c.letters);
        EXPECT_EQ(std::string(text->text.text.GetBuffer()), c.text);
        EXPECT_EQ(FormatAtStart(*text, LTextFormatSize), 32);
        int32_t atBreak = -1;
        for (const LTextFormatCommand* f = text->text.commands.head; f; f = f->next)
            if (f->type == LTextFormatSize && f->position == 1) atBreak = f->value;
        EXPECT_EQ(atBreak, c.second);
        delete text;
    }
    CompositeDoc<KDSymbolWireframePhoneButton> d(Kind(18));
    const LRichTextArea& star = *d.s->GetSlot(9)->pText;
    EXPECT_EQ(CatalogueText(d.s->GetSlot(9)), "*");
    for (const LTextFormatCommand* f = star.text.commands.head; f; f = f->next)
        if (f->type == LTextFormatSize) EXPECT_EQ(f->value, 40);
}

TEST_F(IOSComposites, KeypadSavesAllOrNothing)
{
    CompositeDoc<KDSymbolWireframePhoneButton> d(Kind(18));
    d.Sync();
    const std::vector<unsigned char> blob = CompositeBlob(*d.s);
    ExpectFreshOrder(blob, {0x8045, 0x8046, 0x8047, 0x8068, 0x8069, 0x8070, 0x8071, 0x8072, 0x8073, 0x8074, 0x8075,
                            0x8076, 0x8077});
    EXPECT_EQ(BlobChunkIds(blob).size(), 26u);
    CompositeDoc<KDSymbolWireframePhoneButton> back(MadeComposite{CompositeRead(Kind(18), blob)});
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(CompositeBlob(*back.s), blob);
}

// --- iMessage Bubble ---

TEST_F(IOSComposites, BubblesStackFromTheTopAndFollowTheirRaisedHalfHeights)
{
    struct Case {
        const char* what;
        Vec2<float> size, at;
        Rot2<float> turn;
        Vec2<float> upperAt, upperSize, lowerAt, lowerSize;
    };
    const Case cases[] = {
        {"fresh", Vec2<float>(30, 30), Vec2<float>(0, 0), Rot2<float>(1, 0), Vec2<float>(0, -22.5f),
         Vec2<float>(30, 7.5f), Vec2<float>(0, 7.875f), Vec2<float>(30, 13.5f)},
        {"flat", Vec2<float>(30, 0.2f), Vec2<float>(0, 0), Rot2<float>(1, 0), Vec2<float>(0, -0.1f),
         Vec2<float>(30, 0.1f), Vec2<float>(0, 0.125f), Vec2<float>(30, 0.1f)},
        // (0, -45) and (0, 15.75) turned by (0.6, 0.8) from (10, 20).
        {"turned", Vec2<float>(100, 60), Vec2<float>(10, 20), Rot2<float>(0.6f, 0.8f), Vec2<float>(46, -7),
         Vec2<float>(100, 15), Vec2<float>(10 - 0.8f * 15.75f, 20 + 0.6f * 15.75f), Vec2<float>(100, 27)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeDoc<KDSymbolWireframeiMessageBubble> d(Kind(21), c.at);
        ASSERT_NE(d.s, nullptr);
        d.s->vHalfSize = c.size;
        ASSERT_TRUE(d.s->SetRotation(c.turn));
        d.Sync();
        const KDSymbol* upper = d.s->GetSlot(0);
        const KDSymbol* lower = d.s->GetSlot(1);
        ASSERT_NE(dynamic_cast<const KDSymbolWireframeiMessage*>(upper), nullptr);
        ASSERT_NE(dynamic_cast<const KDSymbolWireframeiMessage2*>(lower), nullptr);
        ExpectSize(upper, c.upperSize.x, c.upperSize.y);
        ExpectSize(lower, c.lowerSize.x, c.lowerSize.y);
        EXPECT_NEAR(upper->vPosition.x, c.upperAt.x, 2e-3);
        EXPECT_NEAR(upper->vPosition.y, c.upperAt.y, 2e-3);
        EXPECT_NEAR(lower->vPosition.x, c.lowerAt.x, 2e-3);
        EXPECT_NEAR(lower->vPosition.y, c.lowerAt.y, 2e-3);
        EXPECT_FLOAT_EQ(upper->rRotation.c, c.turn.c);
        EXPECT_FLOAT_EQ(lower->rRotation.s, c.turn.s);
    }
}

TEST_F(IOSComposites, BubblesCarryTheirMessagesAndSaveAllOrNothing)
{
    CompositeDoc<KDSymbolWireframeiMessageBubble> d(Kind(21));
    const KDSymbol* upper = d.s->GetSlot(0);
    const KDSymbol* lower = d.s->GetSlot(1);
    EXPECT_FALSE(CatalogueText(upper).empty());
    EXPECT_EQ(CatalogueText(lower), "I haven't had my morning coffee yet. I'd say pretty good at this point in time.");
    for (const KDSymbol* b : {upper, lower}) {
        EXPECT_EQ(b->pText->horizontalAlignment, LAlignmentXLeft);
        EXPECT_EQ(b->pText->verticalAlignment, LAlignmentYMiddle);
        EXPECT_EQ(FormatAtStart(*b->pText, LTextFormatSize), 28);
        ExpectLine(b->pStroke, 0.1f, 0);
    }
    EXPECT_EQ(ColourAtStart(*upper->pText), 0xFFFFFFu);
    EXPECT_EQ(ColourAtStart(*lower->pText), 0u);
    ExpectSolid(upper->pFillBrush, 0x808080);
    ExpectSolid(lower->pFillBrush, 0xE1E1E1);
    d.Sync();
    const std::vector<unsigned char> blob = CompositeBlob(*d.s);
    ExpectFreshOrder(blob, {0x8045, 0x8046});
    EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8045, 0x8046, 0x9045, 0x9046}));
    CompositeDoc<KDSymbolWireframeiMessageBubble> back(MadeComposite{CompositeRead(Kind(21), blob)});
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(CompositeBlob(*back.s), blob);
    // The composite paints nothing and takes no text; the bubbles take typed text.
    EXPECT_FALSE(d.NodeOf(d.s)->IsTextEditable());
    EXPECT_TRUE(d.NodeOf(upper)->IsTextEditable());
}

// --- Status bars ---

TEST_F(IOSComposites, StatusBarChildrenKeepTheirSizesAlongTheBar)
{
    struct Case {
        unsigned slot;
        std::vector<float> xs;  // slots 0 to 4
    };
    const Case cases[] = {{6, {-73.75f, 65.9375f, 0, -65, 76.25f}}, {7, {-35.25f, 29.9375f, 0, -25.25f, 40.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CompositeDoc<KDWireframeStatusBar> d(Kind(c.slot), Vec2<float>(0, 0));
        ASSERT_NE(d.s, nullptr);
        d.Sync();
        for (unsigned k = 0; k < 5; ++k) ExpectAt(*d.s, d.s->GetSlot(k), c.xs[k], 0);
        ExpectSize(d.s->GetSlot(3), 3, 3);
        EXPECT_TRUE(d.s->GetSlot(3)->IsImage());
        EXPECT_TRUE(d.s->GetSlot(4)->IsImage());
        ExpectFreshOrder(CompositeBlob(*d.s), {0x8040, 0x8041, 0x8042, 0x8043, 0x8044});
    }
    // Turned a quarter: the caption at (0, 1.25w - W) with the turn.
    CompositeDoc<KDWireframeStatusBar> turned(Kind(6), Vec2<float>(10, 10));
    ASSERT_TRUE(turned.s->SetRotation(Rot2<float>(0, 1)));
    turned.Sync();
    const KDSymbol* caption = turned.s->GetSlot(0);
    EXPECT_NEAR(caption->vPosition.x, 10, 1e-4);
    EXPECT_NEAR(caption->vPosition.y, 10 - 73.75f, 1e-4);
    for (unsigned k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(turned.s->GetSlot(k)->rRotation.s, 1);
    // A half-height of 0.4 turns the text box inside out, without a crash.
    CompositeDoc<KDWireframeStatusBar> thin(Kind(6));
    thin.s->vHalfSize = Vec2<float>(80, 0.4f);
    KDWireframeSetText(*thin.s, CreateWireframeDefaultText("x"));
    thin.Sync();
    const LBoundingBox2T<float> box = thin.s->GetTextBox();
    EXPECT_GT(box.top, box.bottom);
}

TEST_F(IOSComposites, StatusBarReadWithoutAnOrderValueShowsThatChildAfterThePlacedOnes)
{
    CompositeDoc<KDWireframeStatusBar> d(Kind(6));
    d.Sync();
    const std::vector<unsigned char> damaged = GraphEditedBlob(CompositeBlob(*d.s), GraphDropIds({0x8041}));
    CompositeDoc<KDWireframeStatusBar> r(MadeComposite{CompositeRead(Kind(6), damaged)});
    ASSERT_NE(r.s, nullptr);
    GraphExpectChildrenOnce(*r.s);
    EXPECT_EQ(r.s->pLastChild, r.s->GetSlot(1));
    EXPECT_EQ(CatalogueText(r.s->GetSlot(1)), "100%");
    r.Sync();
    EXPECT_NE(r.NodeOf(r.s->GetSlot(1)), nullptr);
    // Saved again with a valid order: its place in the list.
    const auto ints = BlobInts(CompositeBlob(*r.s));
    ASSERT_EQ(ints.size(), 5u);
    EXPECT_EQ(ints[1].first, 0x8041);
    EXPECT_EQ(ints[1].second, 4);
}

// --- Registry and files ---

const PathKindExpect kComposites[] = {
    {20, 5, "Keyboard", 80, 35, {}, 0, {}, {}, nullptr, nullptr, false},
    {20, 6, "iPad Status Bar", 80, 5, {}, 0, {}, {}, nullptr, nullptr, false},
    {20, 7, "iPhone Status Bar", 44, 4, {}, 0, {}, {}, nullptr, nullptr, false},
    {20, 18, "Phone Button", 30, 45, {}, 0, {}, {}, nullptr, nullptr, false},
    {20, 21, "iMessage Bubble", 30, 30, {}, 0, {}, {}, nullptr, nullptr, false},
};

TEST_F(IOSComposites, RegistryAndSharedEntriesHoldTheseKindsAndReportTheirHome)
{
    // Their own slots, the Android Keyboard and the General palette's entries.
    std::vector<std::pair<unsigned, unsigned>> entries = {{31, 17}};
    for (const PathKindExpect& k : kComposites) {
        entries.emplace_back(20, k.index);
        entries.emplace_back(34, k.index);
    }
    for (const auto& e : entries) {
        SCOPED_TRACE(std::to_string(e.first) + "/" + std::to_string(e.second));
        KDSymbolFactory* entry = KDSymbolLibrary::GetFactory(e.first, e.second);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(entry), nullptr);
        unsigned c = 0, i = 0;
        ASSERT_TRUE(KDSymbolLibrary::GetHomePair(e.first, e.second, c, i));
        EXPECT_EQ(entry->GetCatalogueIndex(), 20u);
        EXPECT_EQ(entry->GetIndexInCatalogue(), i);
        EXPECT_STREQ(entry->GetName(), Kind(i)->GetName());
        CompositeDoc<KDFixedComposite> d(entry);
        ASSERT_NE(d.s, nullptr);
        EXPECT_EQ(d.s->GetFactory(), Kind(i));
        for (const PathKindExpect& k : kComposites)
            if (k.index == i) EXPECT_EQ(d.s->vHalfSize, Vec2<float>(k.w, k.h));
    }
}

using IOSCompositeFiles = CatalogueFiles;

TEST_F(IOSCompositeFiles, EveryCompositeSurvivesSaveAndLoadByteForByte)
{
    // The status bars' picture children are image symbols, which the generic check does not
    // compare: their streams are compared byte for byte below.
    const std::vector<const PathKindExpect*> all = {&kComposites[0], &kComposites[3], &kComposites[4]};
    ExpectKindsSurviveSaveAndLoad(all);
    ExpectKindsSurviveSaveAndLoad(all, true);
    for (unsigned slot : {6u, 7u}) {
        SCOPED_TRACE(slot);
        CompositeDoc<KDWireframeStatusBar> d(Kind(slot));
        d.Sync();
        const std::vector<unsigned char> blob = CompositeBlob(*d.s);
        CompositeDoc<KDWireframeStatusBar> back(MadeComposite{CompositeRead(Kind(slot), blob)});
        ASSERT_NE(back.s, nullptr);
        EXPECT_EQ(CompositeBlob(*back.s), blob);
        for (unsigned k = 0; k < 5; ++k) ExpectSameFigure(*d.s->GetSlot(k), *back.s->GetSlot(k));
    }
}

// The Wi-Fi and Battery children each hold a picture of the palette's 4 pixels wide, used once
// and, given another bar, not that bar's.
static void ExpectOwnPictures(const KDWireframeStatusBar& bar, const KDWireframeStatusBar* other = nullptr)
{
    for (unsigned k : {3u, 4u}) {
        SCOPED_TRACE(k);
        KDSymbol* child = bar.GetSlot(k);
        ASSERT_NE(child, nullptr);
        KDImageInstance* instance = child->GetImageInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->pResource, nullptr);
        EXPECT_EQ(instance->pResource->widthPixels, 4);
        EXPECT_EQ(instance->pResource->nUseCount, 1);
        if (other) EXPECT_NE(instance->pResource, other->GetSlot(k)->GetImageInstance()->pResource);
    }
}

// The pictures of a status bar's Wi-Fi and Battery come back with the bar from a file.
TEST_F(IOSCompositeFiles, StatusBarPicturesComeBackAfterALoad)
{
    // The palette's pictures, as the symbol panel hands them over.
    LImageBuffer picture(LImageFormat(B8G8R8A8, 4, 3, false), true);
    ASSERT_TRUE(picture.IsValid());
    for (unsigned icon : {27u, 66u}) Kind(icon)->SaveImageBuffer(&picture);
    for (unsigned slot : {6u, 7u}) {
        SCOPED_TRACE(slot);
        ExpectKeptOverTwoRounds(
            Kind(slot), [](KDDocumentManager&, KDSymbol&) {},
            [](const KDSymbol& bar) { ExpectOwnPictures(dynamic_cast<const KDWireframeStatusBar&>(bar)); });
    }
    for (unsigned icon : {27u, 66u}) Kind(icon)->SaveImageBuffer(nullptr);
}

// A status bar copied and pasted, into its own document or another, shows its Wi-Fi and Battery
// again, each child with a picture of its own.
TEST_F(IOSCompositeFiles, StatusBarPicturesComeBackAfterAPaste)
{
    LImageBuffer picture(LImageFormat(B8G8R8A8, 4, 3, false), true);
    ASSERT_TRUE(picture.IsValid());
    for (unsigned icon : {27u, 66u}) Kind(icon)->SaveImageBuffer(&picture);
    for (unsigned slot : {6u, 7u}) {
        SCOPED_TRACE(slot);
        KDDocumentManager doc;
        KDObject* bar = Kind(slot)->CreateSymbol();
        doc.Append(&bar, 1, nullptr);
        KDLoadImageBuffer(&doc, bar);
        LSizedArray<KDObject*> selection(1, 1);
        selection[0] = bar;
        LSizedArray<unsigned char> bytes;
        WriteSelectedObjectsToBuffer(&doc, selection, bytes);
        for (bool sameDocument : {true, false}) {
            SCOPED_TRACE(sameDocument ? "same document" : "other document");
            KDDocumentManager other;
            KDDocumentManager& target = sameDocument ? doc : other;
            LSizedArray<KDObject*> pasted;
            ASSERT_EQ(KDPasteObjectsFromBuffer(&target, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
            ASSERT_EQ(pasted.size, 1u);
            const auto* copy = dynamic_cast<const KDWireframeStatusBar*>(pasted[0]);
            ASSERT_NE(copy, nullptr);
            ExpectOwnPictures(*copy, dynamic_cast<const KDWireframeStatusBar*>(bar));
        }
    }
    for (unsigned icon : {27u, 66u}) Kind(icon)->SaveImageBuffer(nullptr);
}

// The fuzz harness's seeds of these kinds, and every kept input read as each of them.
TEST_F(IOSComposites, KeptFuzzInputsRead)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/wireframe/fuzz";
    const unsigned slots[] = {5, 6, 7, 18, 21};
    if (GraphWritingReferences()) {
        for (unsigned slot : slots) {
            CompositeDoc<KDSymbol> seed(Kind(slot));
            seed.Sync();
            GraphWriteInput(folder + "/default-" + std::to_string(slot) + ".blob", CompositeBlob(*seed.symbol));
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        for (unsigned slot : slots) {
            SCOPED_TRACE(input.first + " as " + std::to_string(slot));
            CompositeDoc<KDFixedComposite> d(MadeComposite{CompositeRead(Kind(slot), input.second)});
            ASSERT_NE(d.s, nullptr);
            GraphExpectChildrenOnce(*d.s);
            unsigned listed = 0;
            for (const KDObject* o = d.s->pFirstChild; o; o = o->pNextSibling) ++listed;
            EXPECT_EQ(listed, d.s->GetSlotCount());
            d.Sync();
            (void)CompositeBlob(*d.s);
        }
    }
    EXPECT_GE(inputs.size(), 7u);
}

// --- Drawing rules ---

// Every node of the keyboard paints inside its bounds and its label once. (The keypad's and the
// bubbles' panels paint nothing, not even a text, and the status bars' pictures nothing without
// a picture: the fixture's expectation of some paint does not hold for them.)
TEST_F(IOSComposites, EveryKeyboardNodePaintsInsideItsBoundsAndItsLabelOnce)
{
    ExpectCompositeBoundsCoverPaint("Keyboard", Kind(5));
    ExpectCompositeOneTextPaint("Keyboard", Kind(5));
}

// --- Pictures ---

TEST_F(IOSComposites, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("IOSComposites.IconsMatchTheirReferences", [](bool dark) {
        ExpectIconSheetsMatch(20, 3, "ios-keyboard-bars", dark, 5);
        ExpectIconSheetsMatch(20, 1, "ios-keypad", dark, 18);
        ExpectIconSheetsMatch(20, 1, "ios-bubble", dark, 21);
    });
}

// --- In the main window ---

using IOSCompositesUserPath = CatalogueUserPath;

// Two boards: among the others the keyboard's keys come out too small to pick one by one.
TEST_F(IOSCompositesUserPath, CompositesPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(20, {6, 7, 18, 21}, "ios-composites");
}

// A click picks the key under the pointer, and typing changes that key's label only.
TEST_F(IOSCompositesUserPath, KeyboardKeyPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(20, {5}, "ios-keyboard");
}
