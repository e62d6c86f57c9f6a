// The connector tool and connector editing in a window under the X server, driven by xdotool:
// a connector drawn from one rectangle's anchor to another's, its end dragged to a third, and
// two undos give the first document back byte for byte. Every step waits for its state.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../../llib/gtk/tests/keys_testing.h"
#include "connectortest.h"
#include "documentfile.h"
#include "viewwindow.h"

namespace {

struct ConnectorWindow {
    ViewWindowPlacement placement;
    ConnectorFixture f{"", false};
    Vec2<float> middle;  // the document point under the window's middle

    bool Ready()
    {
        if (!placement.Ready(*f.editor->view)) return false;
        f.editor->UpdateDocument();
        middle = f.editor->view->GetViewTransform().InverseTransform(placement.middleView);
        return true;
    }
    // The pointer over a document point given relative to the middle (the view may have
    // scrolled since: the window's middle stays where it is).
    bool MoveTo(const Vec2<float>& offset)
    {
        return placement.MoveToView(f.editor->view->GetViewTransform().Transform(middle + offset));
    }
    // Press over from, move over to in two steps, release.
    bool Drag(const Vec2<float>& from, const Vec2<float>& to)
    {
        const Vec2<float> halfway = (from + to) * 0.5f;
        return MoveTo(from) && Xdo({"mousedown", "1"}) && MoveTo(halfway) && MoveTo(to) && Xdo({"mouseup", "1"});
    }
    bool StackSize(size_t n)
    {
        return VGTestWaitFor([&] { return f.Stack().size() == n && !f.editor->autoScroll; });
    }
};

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ConnectorGui, DrawnConnectorsAndADraggedEndUndoToTheFirstDocument)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    const int types[] = {kKDConnectorStraight,      kKDConnectorOrthogonal,        kKDConnectorCurve,
                         kKDConnectorRoundedOrthogonal, kKDConnectorOrthogonalYes, kKDConnectorFamilyTreeMarried,
                         kKDConnectorElectronicInformation};
    char folder[] = "/tmp/vg-connector-gui-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string first = std::string(folder) + "/first.vgd", last = std::string(folder) + "/last.vgd";
    for (int type : types) {
        ReleaseInput release;
        ConnectorWindow w;
        ASSERT_TRUE(w.Ready());
        // Sizes in view pixels: corners stay well beyond the 10-pixel reach of the end anchors.
        const float mm = 1 / w.f.editor->view->GetViewTransform().a;
        const float h = 20 * mm;
        const Vec2<float> a(-80 * mm, -25 * mm), b(80 * mm, -25 * mm), c(80 * mm, 45 * mm);
        w.f.Shape(w.middle.x + a.x, w.middle.y + a.y, h, h);
        w.f.Shape(w.middle.x + b.x, w.middle.y + b.y, h, h);
        SceneSymbol* third = w.f.Shape(w.middle.x + c.x, w.middle.y + c.y, h, h);
        ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), w.f.doc, w.f.editor->view));

        w.f.ConnectorTool(type);
        ASSERT_TRUE(w.Drag(a + Vec2<float>(h, 0), b - Vec2<float>(h, 0))) << type;
        ASSERT_TRUE(w.StackSize(1)) << type;
        ASSERT_EQ(w.f.Connectors().size(), 1u);
        KDConnector* k = w.f.Connectors()[0];
        EXPECT_NE(k->pSymbolA, nullptr) << type;
        EXPECT_NE(k->pSymbolB, nullptr) << type;

        // The select tool: a click on the connector's middle selects it, then its end is dragged.
        w.f.editor->Terminate();
        const Vec2<float> onLine = (k->arPoints[0] + k->arPoints[k->arPoints.size - 1]) * 0.5f - w.middle;
        ASSERT_TRUE(w.MoveTo(onLine) && Xdo({"click", "1"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<EditConnectorOperation*>(w.f.editor->operation); }))
            << type;
        ASSERT_TRUE(w.Drag(b - Vec2<float>(h, 0), c - Vec2<float>(0, h))) << type;
        ASSERT_TRUE(w.StackSize(2)) << type;
        EXPECT_EQ(k->pSymbolB, third) << type;
        EXPECT_EQ(w.f.Stack(), (std::vector<std::string>{"Create Connector", "Move Connector"}));

        w.f.editor->Undo();
        w.f.editor->Undo();
        ASSERT_TRUE(KDSaveDocumentFile(last.c_str(), w.f.doc, w.f.editor->view));
        EXPECT_EQ(Bytes(first), Bytes(last)) << type;
        EXPECT_FALSE(Bytes(first).empty());
    }
    unlink(first.c_str());
    unlink(last.c_str());
    rmdir(folder);
}

TEST(ConnectorGui, AHeldArrowKeyMovesPerRepeatAndRecordsOneCommandOnRelease)
{
    VG_REQUIRE_GTK();
    // The keys go to the view's widget itself: neither the pointer nor the focus takes part.
    VGPaintWindow window{10, 10, 300, 200};
    ConnectorFixture f{"", false};
    ASSERT_TRUE(window.WaitMapped());
    f.editor->view->Init(window.window, 100);
    ASSERT_NE(f.editor->view->hView, nullptr);
    KDConnector* k = f.Free(kKDConnectorStraight, {{10, 10}, {40, 20}});
    // The window's view is a plain one: the node is found from its root.
    KDConnectorNode* node = static_cast<KDConnectorNode*>(NodeOf(f.editor->view->root, k));
    ASSERT_NE(node, nullptr);
    KDNode* n = node;
    f.editor->SetSelection(&n, 1);
    f.editor->InstallOperation(node->CreateEditOperation(), true);
    ASSERT_NE(dynamic_cast<EditConnectorOperation*>(f.editor->operation), nullptr);
    // The toolkit's own key events: a press, two auto-repeats of the same key, the release.
    GtkWidget* paint = window.PaintView();
    for (int i = 0; i < 3; ++i) VGTestSendKey(paint, GDK_KEY_PRESS, kEvdevLeft, 0);
    EXPECT_NEAR(k->arPoints[0].x, 7, 1e-4);
    EXPECT_TRUE(f.Stack().empty());
    VGTestSendKey(paint, GDK_KEY_RELEASE, kEvdevLeft, 0);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Move Connector"}));
    f.editor->Undo();
    EXPECT_NEAR(k->arPoints[0].x, 10, 1e-4);
}

}  // namespace
