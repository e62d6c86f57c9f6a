// The Windows toolbar and menu bar: their registry entries and children, the row that keeps each
// child's share of the width, their nested streams (a damaged order value included) and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogues/symbol_wireframe_bars.h"
#include "catalogues/symbol_wireframe_tabs.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbollib.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "composite_doc_fixture.h"
#include "wireframe_order_checks.h"
#include "uml_fixture.h"

namespace {

using WindowsBars = CatalogueFiles;

// Catalogue 32 holds both bars of this file: index 9 is the toolbar, 10 the menu bar. Index 8 is
// the factory that the toolbar's own children report.
KDSymbolFactory* Windows(unsigned index)
{
    return KDSymbolLibrary::GetFactory(32, index);
}

// The row lies on the bar's horizontal axis, so y is expected at 0, which holds only for an
// unrotated bar at the origin. A null child ends this helper alone; the calling test goes on.
void ExpectRowChild(const KDSymbol* s, float x, float w, float h)
{
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->vPosition.x, x, 1e-4);
    EXPECT_NEAR(s->vPosition.y, 0, 1e-4);
    EXPECT_NEAR(s->vHalfSize.x, w, 1e-4);
    EXPECT_NEAR(s->vHalfSize.y, h, 1e-4);
}

TEST_F(WindowsBars, RegistryHoldsBothBarsWithTheirChildren)
{
    struct Case {
        unsigned index;
        const char* name;
        const char* text;
        bool websiteText;
    };
    const Case cases[] = {{9, "Primay Toolbar", "Tool Button", false}, {10, "Menubar", "Item", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDSymbolFactory* f = Windows(c.index);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), c.name);
        EXPECT_EQ(f->GetCatalogueIndex(), 32u);
        EXPECT_EQ(f->GetIndexInCatalogue(), c.index);
        CompositeDoc<KDFixedComposite> d(f, Vec2<float>(0, 0));
        ASSERT_NE(d.s, nullptr);
        EXPECT_EQ(d.s->GetFactory(), f);
        EXPECT_EQ(d.s->vHalfSize, Vec2<float>(60, 4));
        EXPECT_EQ(d.s->pText, nullptr);
        EXPECT_EQ(d.s->pStroke, nullptr);
        EXPECT_EQ(d.s->pFillBrush, nullptr);
        EXPECT_EQ(d.s->arAnchors.size, 0u);
        // Letters stand for slots, a for slot 0, in the order the child list holds them. A fresh
        // bar lists its last slot first.
        EXPECT_EQ(ListOrder(*d.s), "cba");
        for (unsigned k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const KDSymbol* child = d.s->GetSlot(k);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(TextOf(child), c.text);
            EXPECT_EQ(child->pText->horizontalAlignment, LAlignmentXLeft);
            EXPECT_EQ(child->pText->verticalAlignment, LAlignmentYMiddle);
            EXPECT_EQ(dynamic_cast<const KDSymbolWebsiteText*>(child) != nullptr, c.websiteText);
            if (!c.websiteText) EXPECT_EQ(child->GetFactory(), Windows(8));
            ASSERT_NE(child->pStroke, nullptr);
            EXPECT_FLOAT_EQ(child->pStroke->fWidth, 0.1f);
            // Checked before Sync, while the children still have the size they were made with. The
            // layout then widens them to 20 and cuts their height to the bar's 4, as the next test
            // shows.
            EXPECT_EQ(child->vHalfSize, Vec2<float>(10, 7));
        }
        d.Sync();
        // The children's texts are edited on the children alone.
        EXPECT_FALSE(d.NodeOf(d.s)->IsTextEditable());
        EXPECT_TRUE(d.NodeOf(d.s->GetSlot(0))->IsTextEditable());
    }
}

TEST_F(WindowsBars, ChildrenKeepTheirSharesOfTheWidth)
{
    for (unsigned index : {9u, 10u}) {
        SCOPED_TRACE(index);
        CompositeDoc<KDFixedComposite> d(Windows(index), Vec2<float>(0, 0));
        ASSERT_NE(d.s, nullptr);
        d.Sync();
        // Three equal children of half-width 10 sum to 30 and the bar is 60, so each becomes 20.
        // Their centres are then 40 apart: -40, 0 and 40.
        for (unsigned k = 0; k < 3; ++k) ExpectRowChild(d.s->GetSlot(k), -40 + 40 * float(k), 20, 4);

        // At 90 each third is 30 and the centres move to -60, 0 and 60; the height follows the
        // bar's. Both flags are set by hand here before Sync runs the layout.
        d.s->SetHalfSize(Vec2<float>(90, 6));
        d.s->nFigureStates |= kKDFigureStateResized;
        d.s->nStates |= kKDStateChanged;
        d.Sync();
        for (unsigned k = 0; k < 3; ++k) ExpectRowChild(d.s->GetSlot(k), -60 + 60 * float(k), 30, 6);

        // Read back with half-widths 10, 20 and 10 in a bar 60 wide.
        CompositeDoc<KDFixedComposite> w(Windows(index), Vec2<float>(0, 0));
        // The sizes go straight into the children and the bar is saved without a Sync, so the blob
        // carries 10, 20 and 10 rather than laid-out widths.
        for (unsigned k = 0; k < 3; ++k) KDCompositeSize(*w.s->GetSlot(k), k == 1 ? 20.f : 10.f, 4);
        CompositeDoc<KDFixedComposite> r(MadeComposite{CompositeRead(Windows(index), CompositeBlob(*w.s))});
        ASSERT_NE(r.s, nullptr);
        // ExpectRowChild compares document positions, so the bar that was read has to stand at the
        // origin first.
        r.s->vPosition = Vec2<float>(0, 0);
        r.Sync();
        // The half-widths sum to 40, so the bar's 60 scales them by 1.5 to 15, 30 and 15. Laid
        // edge to edge from -60 they meet at -30 and 30, which puts the centres at -45, 0 and 45.
        ExpectRowChild(r.s->GetSlot(0), -45, 15, 4);
        ExpectRowChild(r.s->GetSlot(1), 0, 30, 4);
        ExpectRowChild(r.s->GetSlot(2), 45, 15, 4);

        // Turned, the row runs along the bar's own axis.
        CompositeDoc<KDFixedComposite> t(Windows(index), Vec2<float>(100, 50));
        ASSERT_TRUE(t.s->SetRotation(Rot2<float>(0, 1)));
        t.Sync();
        const KDSymbol* first = t.s->GetSlot(0);
        // A quarter turn takes the first child's offset (-40, 0) to (0, -40), so from (100, 50) it
        // lands at (100, 10). The child takes over the bar's rotation as well.
        EXPECT_NEAR(first->vPosition.x, 100, 1e-4);
        EXPECT_NEAR(first->vPosition.y, 10, 1e-4);
        EXPECT_EQ(first->rRotation.s, 1);
    }
}

TEST_F(WindowsBars, FreshBarSavesReversedOrdersThenRecords)
{
    for (unsigned index : {9u, 10u}) {
        SCOPED_TRACE(index);
        CompositeDoc<KDFixedComposite> d(Windows(index));
        const std::vector<unsigned char> blob = CompositeBlob(*d.s);
        EXPECT_EQ(BlobChunkIds(blob), (std::vector<uint16_t>{0x8045, 0x8046, 0x8047, 0x9045, 0x9046, 0x9047}));
        // One order value for each slot, in slot order: slot 0 stands at place 2, slot 1 at 1 and
        // slot 2 at 0, which is the list "cba".
        EXPECT_EQ(BlobInts(blob), (std::vector<int32_t>{2, 1, 0}));
        CompositeDoc<KDFixedComposite> r(MadeComposite{CompositeRead(Windows(index), blob)});
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(ListOrder(*r.s), "cba");
        EXPECT_EQ(TextOf(r.s->GetSlot(1)), TextOf(d.s->GetSlot(1)));
        EXPECT_EQ(CompositeBlob(*r.s), blob);
    }
}

// The second button's order value names no place: it is still linked, after the others, laid
// out and drawn, and saved with a place again.
TEST_F(WindowsBars, AnOrderValueOutOfRangeListsTheChildLast)
{
    for (unsigned index : {9u, 10u}) {
        SCOPED_TRACE(index);
        CompositeDoc<KDFixedComposite> d(Windows(index));
        // 0x8046 is slot 1's order value, and only 0 to 2 name a place among three children. With
        // 2, 7 and 0 stored, c takes the first place and a the last, and b follows them: "cab".
        const std::vector<unsigned char> damaged = GraphEditedBlob(CompositeBlob(*d.s), GraphSetInt(0x8046, 7));
        CompositeDoc<KDFixedComposite> r(MadeComposite{CompositeRead(Windows(index), damaged)});
        ASSERT_NE(r.s, nullptr);
        EXPECT_EQ(ListOrder(*r.s), "cab");
        r.Sync();
        EXPECT_NE(r.NodeOf(r.s->GetSlot(1)), nullptr);
        GraphExpectChildrenOnce(*r.s);
        // Saving takes the places from the list as it now stands, so the 7 must not come back.
        for (int32_t v : BlobInts(CompositeBlob(*r.s))) EXPECT_TRUE(v >= 0 && v < 3);
    }
}

TEST_F(WindowsBars, BothBarsSurviveSaveAndLoadByteForByte)
{
    static const PathKindExpect kinds[] = {
        {32, 9, "Primay Toolbar", 60, 4, {}, 0, {}, {}, nullptr, nullptr, false},
        {32, 10, "Menubar", 60, 4, {}, 0, {}, {}, nullptr, nullptr, false},
    };
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1]});
    ExpectKindsSurviveSaveAndLoad({&kinds[0], &kinds[1]}, true);
}

}  // namespace

namespace {

using WindowsBarsUserPath = CatalogueUserPath;

TEST_F(WindowsBarsUserPath, BarsPlacedTypedIntoSavedOpenedAndExported)
{
    ExpectUserPath(32, {9, 10}, "windows-bars");
}

}  // namespace
