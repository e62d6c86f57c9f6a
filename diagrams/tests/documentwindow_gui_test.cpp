// The document window under the X server, driven by xdotool: a guide dragged out of the top
// ruler into the view. Runs on a display of its own, where no other test moves the pointer.
#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <cmath>

#include "../../llib/gtk/tests/keys_testing.h"
#include "documentwindow.h"
#include "operationtypes.h"
#include "pointer_testing.h"
#include "scenetest.h"
#include "viewwindow.h"

TEST(DocumentWindowGui, GuideDraggedOutOfTheTopRuler)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ReleaseInput release;
    FakeMainWindow main;
    main.snapToGrid = false;
    main.snapToObjects = false;
    VGTestWindow host;
    host.Open();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(host.pNativeWindow) != 0; }));
    KDDocumentWindow w(&main);
    int width = 0, height = 0;
    host.GetClientSize(width, height);
    w.Init(host, width, height);
    GtkWidget* ruler = w.horizontalRuler.GetPaintView();
    GtkWidget* view = w.editor.view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_mapped(ruler) && gtk_widget_get_allocated_height(ruler) > 1 &&
               gtk_widget_get_allocated_height(view) > 60;
    }));
    // A press made while the window manager still takes the window in goes to the manager.
    ASSERT_TRUE(VGTestWaitPlaced(host.pNativeWindow));
    int rx = 0, ry = 0, vx = 0, vy = 0;
    ASSERT_TRUE(VGControlScreenPoint(ruler, 60, gtk_widget_get_allocated_height(ruler) / 2, rx, ry));
    ASSERT_TRUE(VGControlScreenPoint(view, 60, 50, vx, vy));

    // Away first: a synchronous move to where the pointer already is would wait for ever.
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(rx), std::to_string(ry)}));
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<CreateGuideOperation*>(w.editor.operation) != nullptr; }));
    ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(vx), std::to_string(vy)}));
    const Mat2<float> v = w.editor.view->GetViewTransform();
    const float scale = float(gtk_widget_get_scale_factor(view));
    ASSERT_TRUE(VGTestWaitFor([&] {
        const KDGuide* g = w.editor.view->guides.head;
        return g && std::fabs(g->fPosition * v.d + v.ty - 50 * scale) < 1.5f * scale;
    }));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.editor.operation == nullptr; }));
    EXPECT_EQ(w.editor.view->guides.GetCount(), 1u);
    ASSERT_EQ(w.editor.commands.nCount, 1u);
    EXPECT_STREQ(w.editor.commands.ppCommands[0]->GetName(), "Create Guide");
    EXPECT_TRUE(w.editor.view->guides.head->bHorizontal);
    w.Destroy();
    host.DestroyCommon();
}
