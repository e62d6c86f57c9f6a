// The iOS button groups in the started main window: a button picked out of a Two Button Alert
// stays on Delete and Cut, and Copy copies the whole alert, never the button alone.
#include <gtest/gtest.h>

#include "catalogues/symbol_wireframe_composite.h"
#include "composite_window_fixture.h"
#include "pathkind_fixture.h"

namespace {

class WireframeWindow : public CompositeWindow {};

TEST_F(WireframeWindow, APickedAlertButtonStaysOnDeleteAndCutAndCopiesTheWholeAlert)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    auto* alert = dynamic_cast<KDSymbolWireframeAlertButton*>(AddKind(20, 9, 80, 80));
    ASSERT_NE(alert, nullptr);
    PathKindSetText(*alert->GetSlot(2), "Picked");
    Editor().UpdateDocument();
    ExpectPickedChildCopiesItsComposite(w, *alert, alert->GetSlot(2), [&](const KDSymbol& copy) {
        const auto* a = dynamic_cast<const KDSymbolWireframeAlertButton*>(&copy);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(::TextOf(a->GetSlot(2)), "Picked");
        for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(a->GetSlot(k)->pParent, a);
    });
    // The original's slots still point at its own listed children.
    for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(alert->GetSlot(k)->pParent, alert);
}

}  // namespace
