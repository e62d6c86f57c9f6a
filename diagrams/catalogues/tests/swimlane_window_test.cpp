// Swimlane pools in the main window: a lane cell picked out of its pool is left by Delete and
// Cut, and Copy takes its whole pool.
#include <gtest/gtest.h>

#include "catalogues/symbol_swimlane.h"

#include "../../tests/ui_edit_testing.h"

namespace {

using SwimlaneWindow = EditTest;

TEST_F(SwimlaneWindow, APickedLaneCellStaysThroughDeleteAndCutAndCopyTakesItsPool)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(kKDSwimlaneCatalogue, 0);
    ASSERT_NE(factory, nullptr);
    // The cast is unchecked, so entry 0 of the swimlane catalogue must be the pool symbol.
    auto* pool = static_cast<KDSymbolSwimlanePool*>(factory->CreateSymbol());
    pool->vPosition = Vec2<float>(150, 120);
    // Append takes the address of a KDObject pointer, and the address of the derived pointer would
    // not convert to that.
    KDObject* o = pool;
    Doc().Append(&o, 1, nullptr);
    Editor().UpdateDocument();
    KDSymbol* cell = pool->arLaneNames[1];
    Select({cell});
    Editor().Delete();
    Editor().UpdateDocument();
    // Selecting again gives Cut the cell as its target, whatever Delete did to the selection.
    Select({cell});
    w->CmCut();
    ASSERT_EQ(TopLevel().size(), 1u);
    EXPECT_EQ(cell->pParent, pool);
    EXPECT_EQ(pool->GetLaneCount(), 2u);
    Select({cell});
    w->CmCopy();
    PointAt(Vec2<float>(60, 60));
    w->CmPaste();
    const std::vector<KDObject*> all = TopLevel();
    ASSERT_EQ(all.size(), 2u);
    // Either order of the two top-level objects is accepted; a pasted lone cell would give null
    // here.
    const auto* copy = dynamic_cast<const KDSymbolSwimlanePool*>(all[0] == pool ? all[1] : all[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFactory(), factory);
    EXPECT_EQ(copy->GetLaneCount(), 2u);
    unsigned children = 0;
    for (const KDObject* c = copy->pFirstChild; c; c = c->pNextSibling) ++children;
    // Only direct children are counted, so a lost or doubled child fails even when the lane count
    // is still 2.
    EXPECT_EQ(children, 5u);
}

}  // namespace
