// The wireframe composites: the default caption, the name field and its hidden factory, the
// fixed-slot contract (order values then records, both save policies, damaged streams), the
// child pick of the editor, and the iOS button groups' layouts and files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "documentfile.h"
#include "llib/gen/sdf.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "stroke.h"
#include "symbollib.h"

#include "../../tests/editgrouptest.h"
#include "../../tests/testobjects.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "composite_doc_fixture.h"
#include "uml_fixture.h"
#include "wireframe_order_checks.h"

namespace {

// Index 8 is the Three Button Control and 9 the Two Button Alert. Catalogue 34 has entries for the
// same two, but their factories still report catalogue 20.
KDSymbolFactory* IOS(unsigned index)
{
    return KDSymbolLibrary::GetFactory(20, index);
}

// A solid black stroke of the width.
void ExpectBlackStroke(const KDSymbol& s, float width)
{
    ASSERT_NE(s.pStroke, nullptr);
    EXPECT_FLOAT_EQ(s.pStroke->fWidth, width);
    EXPECT_EQ(s.pStroke->nDash, 0);
    const auto* brush = dynamic_cast<const KDSolidBrush*>(s.pStroke->pBrush);
    ASSERT_NE(brush, nullptr);
    const LGuiColorAlpha c = brush->colour;
    // The three channels are or-ed together, so the result is 0 only when each of them is 0.
    EXPECT_EQ(c.red | c.green | c.blue, 0);
    EXPECT_EQ(c.alpha, 255);
}

// --- A composite of three name fields, for the contract alone ---

const KDCompositeSlotTags kTrioTags[3] = {{0x8061, 0x9061}, {0x8062, 0x9062}, {0x8063, 0x9063}};

// The smallest composite that exercises the slot contract: three name fields with tags of their
// own, a save policy chosen by the caller, and a layout simple enough to predict. One Init makes
// the default children, the other fills bare ones from a stream; exactly one of them must run
// after construction, because the constructor leaves the slots unset.
class TrioComposite final : public KDFixedComposite {
public:
    explicit TrioComposite(KDCompositeSavePolicy policy = KDCompositeSavePolicy::kAllOrNothing)
        : KDFixedComposite(kTrioTags, 3, policy)
    {
        vHalfSize = Vec2<float>(30, 10);
        // With mode 1 a click on a child selects that child; the pick test below compares it with
        // modes 0 and 2.
        nChildSelectionMode = 1;
    }
    void Init()
    {
        static const char* const kTexts[3] = {"A", "B", "C"};
        KDSymbol* children[3];
        for (unsigned k = 0; k < 3; ++k) {
            children[k] = new KDSymbolWireframeNameField;
            children[k]->pText = CreateWireframeDefaultText(kTexts[k]);
            KDInstallSolidStroke(*children[k], 0.1f, LGuiColorAlpha(0, 0, 0, 255));
            // The layout gives each child a half-width of 9, so a child that still measures 8 has
            // not been laid out.
            KDCompositeSize(*children[k], 8, 8);
        }
        // The slots are filled first, since LinkSlots builds the child list from them. The list
        // comes out with the last slot first, "cba".
        SetSlots(children);
        LinkSlots();
    }
    void Init(LSDFReader<LInputStreamBuffer>& reader)
    {
        // These children start with neither text nor stroke. What a record fails to supply stays
        // unset, so a slot whose record is missing ends up with a null pText.
        KDSymbol* children[3] = {new KDSymbolWireframeNameField, new KDSymbolWireframeNameField,
                                 new KDSymbolWireframeNameField};
        // ReadSlots needs the children in their slots to read into. It also links them by their
        // order values, so LinkSlots is not called on this path.
        SetSlots(children);
        ReadSlots(reader);
    }
    // Slot k emptied: its child unlinked and freed.
    void Empty(unsigned k)
    {
        KDSymbol* children[3] = {GetSlot(0), GetSlot(1), GetSlot(2)};
        KDObject* o = children[k];
        // The child leaves the sibling list before it is freed; otherwise the list would keep a
        // pointer to a deleted object.
        DetachChildren(&o, 1);
        delete o;
        children[k] = nullptr;
        SetSlots(children);
        // Closes the gap the child left. With b gone from "cba", c keeps place 0 and a moves from
        // 2 to 1, which are the values the per-child policy then saves.
        RenumberChildren();
    }
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override
    {
        // Without the changed flag the children stay as they are, so a caller that alters the
        // composite directly must set the flag before the next layout.
        if (!(nStates & kKDStateChanged)) return;
        // The centres are fixed at -20, 0 and 20 whatever the composite's width; only the height
        // follows it. The loop goes by slot, so the list order has no effect on where a child is
        // placed.
        for (unsigned k = 0; k < 3; ++k) PlaceSlot(k, -20 + 20 * float(k), 0, 9, vHalfSize.y);
    }
};

// Makes trios in both ways the contract needs, fresh with default children or filled from a
// stream. The tests hand it over directly instead of looking it up in the library.
class TrioFactory final : public KDSymbolFactory {
public:
    const char* GetName() const override { return "Trio"; }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override
    {
        TrioComposite* t = new TrioComposite;
        t->Init();
        return t;
    }
    KDNode* CreateNode(KDSymbol* s) override { return s ? new KDSymbolWireframeCompositeNode(s) : nullptr; }

protected:
    KDSymbol* CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader) override
    {
        TrioComposite* t = new TrioComposite;
        t->Init(reader);
        return t;
    }
};

// Each trio reports this one object as its factory, which is why GetFactory is defined only after
// it.
TrioFactory gTrio;

KDSymbolFactory* TrioComposite::GetFactory() const
{
    return &gTrio;
}

using WireframeText = PathKindTest;

// --- Default text and name field ---

TEST_F(WireframeText, DefaultTextIsCentredTwelvePointLucidaGrande)
{
    for (const char* text : {"", "Primary"}) {
        SCOPED_TRACE(text);
        LRichTextArea* t = CreateWireframeDefaultText(text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetStringLength(), strlen(text));
        EXPECT_EQ(t->horizontalAlignment, LAlignmentXCentre);
        EXPECT_EQ(t->verticalAlignment, LAlignmentYMiddle);
        const LFormattedTextStateIndependent start = t->GetStateIndependent(0);
        EXPECT_EQ(start.size, 24);  // half points
        EXPECT_STREQ(start.fontName, "Lucida Grande");
        EXPECT_EQ(start.color.red, 0);
        EXPECT_TRUE(t->layoutStale);
        // The text was never given to a symbol, so the test still owns it and has to free it.
        delete t;
    }
}

TEST_F(WireframeText, NameFieldHasItsTextBoxNoHandlesAndAHiddenFactory)
{
    KDSymbolFactory* f = GetWireframeNameFieldFactory();
    // Repeated calls must return the same object, because the tests compare factories by pointer.
    EXPECT_EQ(f, GetWireframeNameFieldFactory());
    EXPECT_STREQ(f->GetName(), "iPad Status Bar");
    EXPECT_EQ(f->GetCatalogueIndex(), 20u);
    EXPECT_EQ(f->GetIndexInCatalogue(), 6u);
    // The factory reports catalogue 20 and index 6, yet no catalogue may list it. Searching every
    // entry by pointer shows that those numbers do not lead back to it through the library.
    for (unsigned c = 0; c < kKDCatalogueCount; ++c)
        for (unsigned i = 0; i < KDSymbolLibrary::GetFactoryCount(c); ++i) EXPECT_NE(KDSymbolLibrary::GetFactory(c, i), f);

    PathKindObject o(f);
    ASSERT_NE(o.symbol, nullptr);
    EXPECT_EQ(o.symbol->GetFactory(), f);
    EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(5, 5));
    EXPECT_EQ(o.symbol->pFillBrush, nullptr);
    EXPECT_EQ(o.symbol->pStroke, nullptr);
    EXPECT_EQ(o.symbol->pText, nullptr);
    EXPECT_EQ(o.symbol->arAnchors.size, 0u);
    ASSERT_NE(dynamic_cast<KDSymbolWireframeNameFieldNode*>(o.node), nullptr);
    EXPECT_TRUE(o.node->textVisible);
    EXPECT_TRUE(o.node->IsTextEditable());

    struct Box {
        float w, h;
        LBoundingBox2T<float> box;
    };
    // The last is inverted by a half-height of 0.1 and still lays out.
    const Box boxes[] = {{5, 5, {-4.5f, -4.5f, 4.5f, 4.5f}}, {20, 6, {-18, -5.5f, 18, 5.5f}},
                         {10, 0.1f, {-9, 0.4f, 9, -0.4f}}};
    for (const Box& b : boxes) {
        o.symbol->SetHalfSize(Vec2<float>(b.w, b.h));
        // The box spans 0.9 of the half-width and the half-height less 0.5: (20, 6) gives 18 and
        // 5.5. At a half-height of 0.1 that is -0.4, so top comes out at 0.4 and bottom at -0.4.
        const LBoundingBox2T<float> got = o.symbol->GetTextBox();
        EXPECT_NEAR(got.left, b.box.left, 1e-5);
        EXPECT_NEAR(got.top, b.box.top, 1e-5);
        EXPECT_NEAR(got.right, b.box.right, 1e-5);
        EXPECT_NEAR(got.bottom, b.box.bottom, 1e-5);
        // Text is set and laid out at each size, the inverted box included. The bounds that follow
        // are computed only to show that the call gets through.
        PathKindSetText(*o.symbol, "Field");
        o.symbol->LayoutText();
        (void)o.node->ComputeSceneBounds();
    }

    // No resize handles, locked or not.
    for (bool locked : {false, true}) {
        o.symbol->bLocked = locked;
        KDOperation* op = o.node->CreateEditOperation();
        ASSERT_NE(op, nullptr);
        // The type has to be asserted before the cast below, which is unchecked. A zero handle
        // mask then means the operation offers no handles.
        ASSERT_EQ(op->GetOperationType(), kKDOperationEditFigure);
        EXPECT_EQ(static_cast<EditFigureOperation*>(op)->handles.handleMask, 0u);
        delete op;
    }
    o.symbol->bLocked = false;

    static_cast<KDSymbolWireframeNameField*>(o.symbol)->CreateDefaultFill(LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8));
    ASSERT_NE(o.symbol->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(o.symbol->pFillBrush)->colour.blue, 230 << 8);
}

// --- The fixed-slot contract ---

using WireframeContract = PathKindTest;

TEST_F(WireframeContract, AFreshCompositeSavesReversedOrdersThenRecordsAndReadsBackInListOrder)
{
    CompositeDoc<TrioComposite> fresh(&gTrio);
    EXPECT_EQ(ListOrder(*fresh.s), "cba");
    const std::vector<unsigned char> blob = CompositeBlob(*fresh.s);
    EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8061, 0x8062, 0x8063, 0x9061, 0x9062, 0x9063}));
    // Slot 0 was listed last and so saves place 2; slot 2 was listed first and saves 0. The values
    // come in slot order, not in list order.
    EXPECT_EQ(BlobInts(blob), (std::vector<int32_t>{2, 1, 0}));
    CompositeDoc<TrioComposite> read(MadeComposite{CompositeRead(&gTrio, blob)});
    ASSERT_NE(read.s, nullptr);
    EXPECT_EQ(ListOrder(*read.s), "cba");
    EXPECT_EQ(TextOf(read.s->GetSlot(0)), "A");
    EXPECT_EQ(CompositeBlob(*read.s), blob);
}

TEST_F(WireframeContract, SavePoliciesWithASlotEmpty)
{
    TrioComposite all(KDCompositeSavePolicy::kAllOrNothing);
    all.Init();
    // One empty slot is enough for this policy to write nothing at all, not even the two children
    // that remain.
    all.Empty(1);
    EXPECT_TRUE(BlobChunkIds(CompositeBlob(all)).empty());

    TrioComposite each(KDCompositeSavePolicy::kPerChild);
    each.Init();
    each.Empty(1);
    const std::vector<unsigned char> blob = CompositeBlob(each);
    // Only the empty slot's two ids are missing. The places are counted over the remaining
    // children, so slot 0 saves 1 and slot 2 saves 0, with no gap where b stood.
    EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8061, 0x8063, 0x9061, 0x9063}));
    EXPECT_EQ(BlobInts(blob), (std::vector<int32_t>{1, 0}));
}

TEST_F(WireframeContract, DamagedStreamsLinkEveryChildOnceAndThePlacelessAfterThePlaced)
{
    struct Case {
        const char* what;
        GraphEdit edit;
        const char* order;  // slot letters in list order
        const char* texts;  // the slots' texts, by slot
    };
    // After the third chunk (the last order value) a second order value for slot 0.
    const GraphEdit again = [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
        // The three order values come first in the blob, so index 2 is the last of them. The extra
        // value gives slot 0 place 0, which c already held. The later claim wins: a comes first, b
        // keeps place 1 and the displaced c goes to the end, "abc".
        GraphPutChunk(w, c);
        if (i == 2) w.WriteInt(0x8061, 0);
    };
    // The intact orders are 2, 1 and 0 for a, b and c. If c's value becomes 3 or -1, b and a keep
    // their places and c follows: "bac". If c's becomes 2, it takes a's place and a goes last:
    // "bca". With no usable value at all, the children are linked in slot order.
    const Case cases[] = {
        {"intact", GraphKeepAll(), "cba", "ABC"},
        {"an order value of n", GraphSetInt(0x8063, 3), "bac", "ABC"},
        {"an order value of -1", GraphSetInt(0x8063, -1), "bac", "ABC"},
        {"a place named twice: the later wins", GraphSetInt(0x8063, 2), "bca", "ABC"},
        {"one child's order value twice", again, "abc", "ABC"},
        {"records only", GraphDropIds({0x8061, 0x8062, 0x8063}), "abc", "ABC"},
        {"truncated order values", GraphEmptyScalars(), "abc", "ABC"},
        {"a record missing", GraphDropIds({0x9062}), "cba", "A-C"},
        {"unknown ids",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // Written around every chunk, so unknown ids turn up before, between and after the
             // known ones. 0x8064 and 0x9064 are the numbers right after the trio's last tags and
             // must not be taken for a fourth slot.
             w.WriteInt(0x7777, 1);
             GraphPutChunk(w, c);
             w.WriteInt(0x8064, 0);
             w.WriteString(0x9064, "surplus");
         },
         "cba", "ABC"},
    };
    CompositeDoc<TrioComposite> plain(&gTrio);
    const std::vector<unsigned char> blob = CompositeBlob(*plain.s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeDoc<TrioComposite> d(MadeComposite{CompositeRead(&gTrio, GraphEditedBlob(blob, c.edit))});
        ASSERT_NE(d.s, nullptr);
        GraphExpectChildrenOnce(*d.s);
        EXPECT_EQ(ListOrder(*d.s), c.order);
        std::string texts;
        // A dash marks a child without text. That is how the missing-record case shows that the
        // child itself still exists and keeps its place in the list.
        for (unsigned k = 0; k < 3; ++k) texts += d.s->GetSlot(k)->pText ? TextOf(d.s->GetSlot(k)) : "-";
        EXPECT_EQ(texts, c.texts);
        // Every child drawn, editable and laid out; the tree frees them with the composite.
        ExpectEveryChildDrawnAndEditable(d, 3);
        // The children were saved at 8, so 9 can only come from the trio's layout.
        for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(d.s->GetSlot(k)->vHalfSize.x, 9, 1e-5);
        // What was read saves with valid orders and reads back the same.
        const std::vector<unsigned char> saved = CompositeBlob(*d.s);
        for (int32_t v : BlobInts(saved)) EXPECT_TRUE(v >= 0 && v < 3);
        CompositeDoc<TrioComposite> twice(MadeComposite{CompositeRead(&gTrio, saved)});
        ASSERT_NE(twice.s, nullptr);
        EXPECT_EQ(ListOrder(*twice.s), c.order);
        // One save settles the damage: reading it and saving again gives the same bytes, also for
        // the child that had no record.
        EXPECT_EQ(CompositeBlob(*twice.s), saved);
    }
}

TEST_F(WireframeContract, LayoutHoldsTheMinimumHalfSizeAndAppliesOnlyAUnitRotation)
{
    CompositeDoc<KDSymbolWireframeAlertButton> a(IOS(9));
    ASSERT_NE(a.s, nullptr);
    // Written straight to the field, so that the layout has to deal with a composite this small.
    // The message takes 0.4 of the width and 0.5 of the height, here 0.08 and 0.1, and is raised
    // to the minimum on both axes.
    a.s->vHalfSize = Vec2<float>(0.2f, 0.2f);
    a.Sync();
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_GE(a.s->GetSlot(k)->vHalfSize.x, kKDMinHalfSize);
        EXPECT_GE(a.s->GetSlot(k)->vHalfSize.y, kKDMinHalfSize);
    }
    EXPECT_EQ(a.s->GetSlot(0)->vHalfSize, Vec2<float>(kKDMinHalfSize, kKDMinHalfSize));

    // A pair that is not a unit vector moves the children but is not handed on.
    CompositeDoc<KDSymbolWireframeAlertButton> b(IOS(9), Vec2<float>(10, 20));
    // The squares sum to 0.5, not 1. The positions below are still computed with this pair, while
    // the children keep the identity rotation.
    b.s->rRotation = Rot2<float>(0.5f, 0.5f);
    b.Sync();
    const KDSymbol* primary = b.s->GetSlot(2);
    EXPECT_EQ(primary->rRotation.c, 1);
    EXPECT_EQ(primary->rRotation.s, 0);
    // The primary button's offset in an alert of 30 by 15: 0.495 of 30 and 0.5625 of 15. Turned by
    // the pair it adds 7.425 - 4.21875 across and 7.425 + 4.21875 down, which gives about (13.206,
    // 31.644).
    const float x = 14.85f, y = 8.4375f;
    EXPECT_NEAR(primary->vPosition.x, 10 + 0.5f * x - 0.5f * y, 1e-4);
    EXPECT_NEAR(primary->vPosition.y, 20 + 0.5f * x + 0.5f * y, 1e-4);
}

// --- iOS button groups ---

using IOSButtonGroups = CatalogueFiles;

void ExpectFrame(const KDSymbol* s, float x, float y, float w, float h)
{
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->vPosition.x, x, 1e-4);
    EXPECT_NEAR(s->vPosition.y, y, 1e-4);
    EXPECT_NEAR(s->vHalfSize.x, w, 1e-4);
    EXPECT_NEAR(s->vHalfSize.y, h, 1e-4);
}

TEST_F(IOSButtonGroups, RegistryHoldsBothKindsWithTheirChildren)
{
    struct Case {
        unsigned index;
        const char* name;
        Vec2<float> half;
        int mode;
        std::vector<std::string> texts;  // by slot
    };
    const Case cases[] = {
        {8, "Three Button Control", Vec2<float>(30, 7), 0, {"Button 1", "Button 2", "Button 3"}},
        {9, "Two Button Alert", Vec2<float>(30, 15), 1, {"TEXT", "Secondary", "Primary"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The General catalogue's entry holds an object of the same class.
        for (unsigned catalogue : {20u, 34u}) {
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(catalogue, c.index);
            ASSERT_NE(f, nullptr);
            EXPECT_STREQ(f->GetName(), c.name);
            // Both entries name catalogue 20 as their home, including the one found through 34.
            EXPECT_EQ(f->GetCatalogueIndex(), 20u);
            EXPECT_EQ(f->GetIndexInCatalogue(), c.index);
        }
        CompositeDoc<KDFixedComposite> d(IOS(c.index));
        ASSERT_NE(d.s, nullptr);
        EXPECT_EQ(d.s->GetFactory(), IOS(c.index));
        EXPECT_EQ(d.s->vHalfSize, c.half);
        EXPECT_EQ(d.s->nChildSelectionMode, c.mode);
        EXPECT_EQ(d.s->pFillBrush, nullptr);
        EXPECT_EQ(d.s->pStroke, nullptr);
        EXPECT_EQ(d.s->pText, nullptr);
        EXPECT_EQ(d.s->arAnchors.size, 0u);
        EXPECT_EQ(ListOrder(*d.s), "cba");
        for (unsigned k = 0; k < 3; ++k) {
            EXPECT_EQ(TextOf(d.s->GetSlot(k)), c.texts[k]);
            EXPECT_EQ(d.s->GetSlot(k)->GetFactory(), GetWireframeNameFieldFactory());
        }
        d.Sync();
        EXPECT_FALSE(d.nodes[0]->IsTextEditable());
    }
}

TEST_F(IOSButtonGroups, AlertChildrenCarryTheirStyles)
{
    CompositeDoc<KDSymbolWireframeAlertButton> a(IOS(9));
    const KDSymbol* text = a.s->GetSlot(0);
    EXPECT_EQ(text->pStroke, nullptr);
    EXPECT_EQ(text->pFillBrush, nullptr);
    // Sizes are in half points, so the message is set at 16 points, larger than the default 12.
    EXPECT_EQ(text->pText->GetStateIndependent(0).size, 32);
    const KDSymbol* secondary = a.s->GetSlot(1);
    ExpectBlackStroke(*secondary, 0.4f);
    EXPECT_EQ(secondary->pFillBrush, nullptr);
    const KDSymbol* primary = a.s->GetSlot(2);
    ExpectBlackStroke(*primary, 0.4f);
    ASSERT_NE(primary->pFillBrush, nullptr);
    const LGuiColorAlpha blue = static_cast<const KDSolidBrush*>(primary->pFillBrush)->colour;
    EXPECT_EQ(blue.red, 65 << 8);
    EXPECT_EQ(blue.green, 120 << 8);
    EXPECT_EQ(blue.blue, 230 << 8);
    EXPECT_EQ(primary->pText->GetStateIndependent(0).color.red, 255 << 8);
    CompositeDoc<KDSymbolWireframeThreeButton> t(IOS(8));
    for (unsigned k = 0; k < 3; ++k) {
        ExpectBlackStroke(*t.s->GetSlot(k), 0.1f);
        EXPECT_EQ(t.s->GetSlot(k)->vHalfSize, Vec2<float>(10, 7));
    }
}

TEST_F(IOSButtonGroups, ThreeButtonsKeepTheirSharesOfTheWidth)
{
    CompositeDoc<KDSymbolWireframeThreeButton> t(IOS(8), Vec2<float>(0, 0));
    t.Sync();
    for (unsigned k = 0; k < 3; ++k) ExpectFrame(t.s->GetSlot(k), -20 + 20 * float(k), 0, 10, 7);

    // Read with half-widths 5, 10 and 15, then resized to 60 wide.
    for (unsigned k = 0; k < 3; ++k) KDCompositeSize(*t.s->GetSlot(k), 5 * float(k + 1), 7);
    const std::vector<unsigned char> blob = CompositeBlob(*t.s);
    EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8045, 0x8046, 0x8047, 0x9045, 0x9046, 0x9047}));
    CompositeDoc<KDSymbolWireframeThreeButton> r(MadeComposite{CompositeRead(IOS(8), blob)});
    ASSERT_NE(r.s, nullptr);
    // The first Sync lays the group out as it was read. The resize comes only afterwards, so the
    // second Sync has to carry the existing shares over to the new width.
    r.Sync();
    r.s->SetHalfSize(Vec2<float>(60, 9));
    r.s->nFigureStates |= kKDFigureStateResized;
    r.s->nStates |= kKDStateChanged;
    r.Sync();
    // Going from 30 to 60 doubles the half-widths to 10, 20 and 30. Laid from -60, the buttons
    // meet at -40 and 0, so their centres are -50, -20 and 30.
    ExpectFrame(r.s->GetSlot(0), -50, 0, 10, 9);
    ExpectFrame(r.s->GetSlot(1), -20, 0, 20, 9);
    ExpectFrame(r.s->GetSlot(2), 30, 0, 30, 9);
}

TEST_F(IOSButtonGroups, AlertLaysOutItsMessageAndButtonsAndTurnsThem)
{
    CompositeDoc<KDSymbolWireframeAlertButton> a(IOS(9), Vec2<float>(0, 0));
    // The alert has tags of its own, apart from those of the Three Button Control. They step from
    // 0x8049 to 0x8050, so a slot's tag cannot be found by adding the slot number to the first
    // one.
    EXPECT_EQ(BlobChunkIds(CompositeBlob(*a.s)),
              (std::vector<uint16_t>{0x8048, 0x8049, 0x8050, 0x9048, 0x9049, 0x9050}));
    a.Sync();
    // Fractions of the half-size 30 by 15: the message is 0.4 wide and 0.5 high, centred 0.45
    // above the middle. Each button is 0.45 wide and 0.35 high.
    ExpectFrame(a.s->GetSlot(0), 0, -6.75f, 12, 7.5f);
    ExpectFrame(a.s->GetSlot(1), -14.475f, 8.4375f, 13.5f, 5.25f);
    ExpectFrame(a.s->GetSlot(2), 14.85f, 8.4375f, 13.5f, 5.25f);

    CompositeDoc<KDSymbolWireframeAlertButton> turned(IOS(9), Vec2<float>(100, 50));
    ASSERT_TRUE(turned.s->SetRotation(Rot2<float>(0, 1)));
    turned.Sync();
    const KDSymbol* primary = turned.s->GetSlot(2);
    // A quarter turn maps an offset (x, y) to (-y, x). The button's (14.85, 8.4375) therefore ends
    // at (91.5625, 64.85).
    EXPECT_NEAR(primary->vPosition.x, 100 - 0.5625f * 15, 1e-4);
    EXPECT_NEAR(primary->vPosition.y, 50 + 0.495f * 30, 1e-4);
    EXPECT_EQ(primary->rRotation.c, 0);
    EXPECT_EQ(primary->rRotation.s, 1);
}

TEST_F(IOSButtonGroups, ALostOrderValueLeavesTheButtonListedLastAndLaidOut)
{
    CompositeDoc<KDSymbolWireframeThreeButton> t(IOS(8));
    // Slot 1 loses its order value while a keeps place 2 and c place 0, so b is linked after both:
    // "cab".
    const std::vector<unsigned char> damaged = GraphEditedBlob(CompositeBlob(*t.s), GraphDropIds({0x8046}));
    CompositeDoc<KDSymbolWireframeThreeButton> r(MadeComposite{CompositeRead(IOS(8), damaged)});
    ASSERT_NE(r.s, nullptr);
    EXPECT_EQ(ListOrder(*r.s), "cab");
    r.Sync();
    // Last in the list, the button still stands in the middle: the row is laid out by slot, not by
    // list order.
    ExpectFrame(r.s->GetSlot(1), 0, 0, 10, 7);
    ASSERT_NE(r.NodeOf(r.s->GetSlot(1)), nullptr);
}

TEST_F(IOSButtonGroups, BothKindsSurviveSaveAndLoadByteForByte)
{
    static const PathKindExpect kinds[] = {
        {20, 8, "Three Button Control", 30, 7, {}, 0, {}, {}, nullptr, nullptr, false},
        {20, 9, "Two Button Alert", 30, 15, {}, 0, {}, {}, nullptr, nullptr, false},
    };
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1]});
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1]}, true);
    ExpectPlaceholdersLoadAsRealKinds({&kinds[0], &kinds[1]});
}

TEST_F(IOSButtonGroups, BoundsCoverPaintAndLabelsArePaintedOnce)
{
    for (unsigned index : {8u, 9u}) {
        ExpectCompositeBoundsCoverPaint(IOS(index)->GetName(), IOS(index));
        ExpectCompositeOneTextPaint(IOS(index)->GetName(), IOS(index));
    }
    // The name field is a single symbol without slots, so it goes through the plain checks rather
    // than the composite ones.
    ExpectBoundsCoverPaint("name field", GetWireframeNameFieldFactory());
    ExpectOneTextPaint("name field", GetWireframeNameFieldFactory());
}

TEST_F(IOSButtonGroups, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("IOSButtonGroups.IconsMatchTheirReferences", [](bool dark) {
        ExpectIconSheetsMatch(20, 2, "ios-buttons", dark, 8);
    });
}

TEST_F(IOSButtonGroups, KeptFuzzInputsRead)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/wireframe/fuzz";
    // When references are being written, the default blobs are stored first and then read back
    // with the other inputs in the same run. Each seed is synced so that its children are saved as
    // laid out.
    if (GraphWritingReferences()) {
        for (unsigned index : {8u, 9u}) {
            CompositeDoc<KDSymbol> seed(IOS(index));
            seed.Sync();
            GraphWriteInput(folder + "/default-" + std::to_string(index) + ".blob", CompositeBlob(*seed.symbol));
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        // Every input is read as both kinds, whichever it was made from, so one kind also meets
        // the other's chunk ids.
        for (unsigned index : {8u, 9u}) {
            SCOPED_TRACE(input.first + " as " + std::to_string(index));
            CompositeDoc<KDFixedComposite> d(MadeComposite{CompositeRead(IOS(index), input.second)});
            // A reader may refuse an input and return nothing. If it does return a composite, that
            // must have all three children, each linked once.
            if (!d.s) continue;
            GraphExpectChildrenOnce(*d.s);
            unsigned listed = 0;
            for (const KDObject* o = d.s->pFirstChild; o; o = o->pNextSibling) ++listed;
            EXPECT_EQ(listed, 3u);
            // The layout and the save only have to run to the end here; neither result is
            // compared.
            d.Sync();
            (void)CompositeBlob(*d.s);
        }
    }
    // Without this a missing or empty folder would pass, as the loop above would check nothing.
    EXPECT_GE(inputs.size(), 2u);
}

// --- The child pick in the editor ---

class WireframePick : public ::testing::Test {
protected:
    // The library is shared by the whole process, so every Init is paired with the Shutdown in
    // TearDown.
    void SetUp() override { KDSymbolLibrary::Init(); }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }
};

// A new symbol of the factory at (x, y) in the fixture's document, laid out and shown.
template <class Fixture>
KDFixedComposite* Place(Fixture& f, KDSymbolFactory* factory, float x, float y)
{
    KDSymbol* s = factory->CreateSymbol();
    s->vPosition = Vec2<float>(x, y);
    KDObject* o = s;
    f.doc->Append(&o, 1, nullptr);
    // The update lays the new symbol out, so its children are at their final positions before a
    // click is aimed at them.
    f.editor->UpdateDocument();
    // Null if the factory makes something other than a fixed-slot composite; callers that place
    // several check the pointers before using them.
    return dynamic_cast<KDFixedComposite*>(s);
}

TEST_F(WireframePick, AClickPicksTheChildUnderThePointerOrKeepsTheComposite)
{
    // Real edit operations, which take the release of the press that made them.
    EditFigureFixture f;
    // The three stand 60 apart with half-heights of at most 15, so no click can reach two of them.
    KDFixedComposite* alert = Place(f, IOS(9), 0, 0);
    KDFixedComposite* three = Place(f, IOS(8), 0, 60);
    KDFixedComposite* trio = Place(f, &gTrio, 0, -60);
    ASSERT_TRUE(alert && three && trio);
    // Mode 2 on a child makes the pick pass over it. The click at that child then selects nothing,
    // not even the trio around it.
    trio->GetSlot(1)->nChildSelectionMode = 2;
    struct Case {
        const char* what;
        Vec2<float> at;
        const KDObject* selected;  // null: nothing
    };
    // The order matters because the editor keeps its selection between clicks: the fifth case
    // needs the alert left selected by the fourth. The point (-28, -13) lies inside the frame of
    // 30 by 15 but outside the message and both buttons. The Three Button Control has mode 0, so a
    // click on its button selects the whole control.
    const Case cases[] = {
        {"Primary", Vec2<float>(14.85f, 8.4375f), alert->GetSlot(2)},
        {"the message", Vec2<float>(0, -6.75f), alert->GetSlot(0)},
        {"Secondary", Vec2<float>(-14.475f, 8.4375f), alert->GetSlot(1)},
        {"the alert's frame between its children", Vec2<float>(-28, -13), alert},
        {"Primary again, the alert selected", Vec2<float>(14.85f, 8.4375f), alert->GetSlot(2)},
        {"a button of the Three Button Control", Vec2<float>(20, 60), three},
        {"a child the pick passes over", Vec2<float>(0, -60), nullptr},
        {"a child of the trio", Vec2<float>(-20, -60), trio->GetSlot(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.Click(f.P(c.at.x, c.at.y));
        if (!c.selected) {
            EXPECT_EQ(f.editor->selection.size, 0u);
            continue;
        }
        ASSERT_EQ(f.editor->selection.size, 1u);
        EXPECT_EQ(f.editor->selection[0]->object, c.selected);
        EXPECT_NE(f.editor->operation, nullptr);
    }
}

TEST_F(WireframePick, APickedChildIsNeitherDeletedNorLeftDangling)
{
    EditFigureFixture f;
    KDFixedComposite* alert = Place(f, IOS(9), 0, 0);
    f.Click(f.P(14.85f, 8.4375f));
    ASSERT_EQ(f.editor->selection.size, 1u);
    ASSERT_EQ(f.editor->selection[0]->object, alert->GetSlot(2));
    // With only a child selected, Delete must leave the composite whole, since its slots would
    // otherwise point at a freed object. The user gets a message in the info bar instead.
    f.editor->Delete();
    f.editor->UpdateDocument();
    EXPECT_EQ(f.doc->pFirstChild, alert);
    EXPECT_EQ(ListOrder(*alert), "cba");
    for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(alert->GetSlot(k)->pParent, alert);
    EXPECT_FALSE(f.main.infoBar.empty());
}

// The left arrow key.
const LKey kLeft(0x7B000000u, false);

TEST_F(WireframePick, AGroupOfAnAlertAndARectangleDragsItsButtonsAlongAndReloadsTheSame)
{
    EditGroupFixture f;
    KDFixedComposite* alert = Place(f, IOS(9), 0, 0);
    SceneSymbol* rect = f.Rect(60, 0, 5, 5);
    KDSymbolHelperGroup* group = f.Group({alert, rect});
    SceneSymbol* other = f.Rect(0, 60, 5, 5);
    // The alert is moved as a member of a group that is itself one of two selected objects, so the
    // step has to pass through the group to the alert and on to its buttons.
    EditGroupOperation* op = f.EditGroup({group, other});
    ASSERT_NE(op, nullptr);
    const Vec2<float> before = alert->GetSlot(2)->vPosition;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.editor->Input(kLeft));
    EXPECT_EQ(op->InputEnd(f.editor.get(), kLeft), kKDOperationKeep);
    f.editor->UpdateDocument();
    // The alert started at the origin, so its position now is also the distance moved: three
    // presses to the left make -3. The button must have shifted by the same amount.
    const Vec2<float> moved = alert->vPosition;
    EXPECT_NEAR(moved.x, -3, 1e-4);
    EXPECT_NEAR(alert->GetSlot(2)->vPosition.x, before.x + moved.x, 1e-3);
    EXPECT_NEAR(alert->GetSlot(2)->vPosition.y, before.y + moved.y, 1e-3);

    char pattern[] = "/tmp/vg-wireframe-group-XXXXXX";
    // mkdtemp replaces the X characters in the buffer itself, so the path can be built only after
    // the call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/group.vgd";
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), f.doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    std::error_code ignored;
    // The document is in memory by now, so the folder goes before the remaining assertions, which
    // could end the test early. A failed removal is ignored.
    std::filesystem::remove_all(pattern, ignored);
    ASSERT_NE(loaded.pFirstChild, nullptr);
    ASSERT_EQ(loaded.pFirstChild->GetObjectType(), kKDObjectTypeGroup);
    const KDFixedComposite* read = nullptr;
    // The group holds the rectangle as well, so the composite is found by its type and not by its
    // position in the list.
    for (KDObject* o = loaded.pFirstChild->pFirstChild; o; o = o->pNextSibling)
        if (auto* c = dynamic_cast<const KDFixedComposite*>(o)) read = c;
    ASSERT_NE(read, nullptr);
    // Compared exactly, without a tolerance: the file has to bring back the same floats, for the
    // alert and for each of its children.
    EXPECT_EQ(read->vPosition, alert->vPosition);
    EXPECT_EQ(ListOrder(*read), ListOrder(*alert));
    for (unsigned k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read->GetSlot(k)->vPosition, alert->GetSlot(k)->vPosition);
        EXPECT_EQ(read->GetSlot(k)->vHalfSize, alert->GetSlot(k)->vHalfSize);
        EXPECT_EQ(TextOf(read->GetSlot(k)), TextOf(alert->GetSlot(k)));
    }
    EXPECT_EQ(CompositeBlob(*read), CompositeBlob(*alert));
}

// --- In the main window ---

using IOSButtonGroupsUserPath = CatalogueUserPath;

TEST_F(IOSButtonGroupsUserPath, BothKindsPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(20, {8, 9}, "ios-buttons");
}

}  // namespace
