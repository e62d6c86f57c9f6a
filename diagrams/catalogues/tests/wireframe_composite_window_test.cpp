// The iOS button groups in the started main window: a click picks an alert's button, which is
// typed into, shows no resize handles and stays on Delete and Cut, while Copy copies the whole
// alert, never the button alone; a click on a Three Button Control selects the whole control.
#include <gtest/gtest.h>

#include "catalogue_checks.h"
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

// Driven through the pointer and the keyboard on a display of its own.
class WireframeClicks : public CatalogueUserPath {};

TEST_F(WireframeClicks, AClickPicksAnAlertButtonAndSelectsAWholeThreeButtonControl)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    KDDocumentWindow* d = w->CurrentDocument();
    ASSERT_NE(d, nullptr);
    KDEditor& editor = d->editor;
    GtkWidget* canvas = editor.view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(canvas) && gtk_widget_get_allocated_width(canvas) > 300; }));
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    ASSERT_TRUE(VGTestNextFrame(canvas));
    scale = w->GetBackingScaleFactor();
    // Both kinds near the top left of the page, where the canvas shows them at any window size.
    auto add = [&](unsigned index, float x, float y) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(20, index)->CreateSymbol();
        s->vPosition = Vec2<float>(x, y);
        KDObject* o = s;
        editor.document->Append(&o, 1, nullptr);
        return static_cast<KDFixedComposite*>(s);
    };
    KDFixedComposite* alert = add(9, 60, 40);
    KDFixedComposite* three = add(8, 60, 90);
    editor.UpdateDocument();
    ASSERT_TRUE(VGTestSettle());
    auto click = [&](const Vec2<float>& at, int clicks = 1) {
        int sx = 0, sy = 0;
        if (!ScreenOf(editor, at, sx, sy)) return false;
        return Xdo({"mousemove", "--sync", std::to_string(sx - 5), std::to_string(sy - 5)}) && CatalogueClickAt(sx, sy, clicks) &&
               VGTestSettle();
    };
    auto selected = [&](const KDObject* o) { return editor.selection.size == 1 && editor.selection[0]->object == o; };
    KDSymbol* primary = alert->GetSlot(2);

    ASSERT_TRUE(click(primary->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return selected(primary); })) << "the alert's Primary button is not picked";
    ASSERT_NE(editor.operation, nullptr);
    ASSERT_EQ(editor.operation->GetOperationType(), kKDOperationEditFigure);
    EXPECT_EQ(static_cast<EditFigureOperation*>(editor.operation)->handles.handleMask, 0u) << "resize handles show";

    ASSERT_TRUE(click(primary->vPosition, 2));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.operation && editor.operation->IsCapturingKeys(); }));
    ASSERT_TRUE(Xdo({"type", "Zq"}));
    ASSERT_TRUE(Xdo({"key", "Escape"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return CatalogueHasText(primary, "Zq"); }));

    ASSERT_TRUE(click(primary->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return selected(primary); }));
    ASSERT_TRUE(Xdo({"key", "Delete"}));
    ASSERT_TRUE(VGTestSettle());
    editor.UpdateDocument();
    EXPECT_EQ(primary->pParent, alert) << "Delete took the button";
    EXPECT_EQ(Children(*alert).size(), 3u);

    ASSERT_TRUE(click(three->GetSlot(2)->vPosition));
    EXPECT_TRUE(VGTestWaitFor([&] { return selected(three); })) << "the Three Button Control is not selected whole";
    for (KDDocumentWindow* x = w->pDocuments; x; x = x->next) x->DeleteAutoSave();
}

}  // namespace
