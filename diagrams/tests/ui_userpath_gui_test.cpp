// A new user's first diagram in the started main window, made with the display's own pointer
// and keys: three flowchart shapes placed from the side panel, two of them joined by a drag
// from inside one to inside the other, the second moved with the connector following, the
// third deleted with Delete, the view zoomed with Ctrl and the wheel, a shape copied and
// pasted, the diagram exported as SVG from the save panel's format list, and Escape after a
// connector going back to the select tool. Runs in a display of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/keys_testing.h"
#include "connector.h"
#include "documentwindow.h"
#include "operationtypes.h"
#include "pointer_testing.h"
#include "symbollib.h"
#include "symbolpanel.h"
#include "ui_documents_testing.h"
#include "uitest.h"

namespace {

class UserPathTest : public PanelPointerTest {
protected:
    static bool Key(const char* keys) { return Xdo({"key", "--clearmodifiers", keys}); }
    // The panel's Straight connector, then a drag: the new connector, selected once drawn.
    KDConnector* Connect(KDSymbolPanel& panel, const Vec2<float>& from, const Vec2<float>& to)
    {
        int sx = 0, sy = 0;
        if (!CellPoint(panel.connectors, 0, sx, sy) || !VGClickAt(sx, sy)) return nullptr;
        if (!VGTestWaitFor([&] { return dynamic_cast<CreateConnectorOperation*>(Editor().operation) != nullptr; }))
            return nullptr;
        const size_t before = TopLevel(kKDObjectTypeConnector).size();
        if (!Drag(from, to)) return nullptr;
        if (!VGTestWaitFor([&] {
                return TopLevel(kKDObjectTypeConnector).size() == before + 1 && !Editor().autoScroll &&
                       Editor().selection.size == 1;
            }))
            return nullptr;
        return static_cast<KDConnector*>(Editor().selection[0]->object);
    }
};

}  // namespace

TEST_F(UserPathTest, AFirstDiagramMadeWithThePointerAndTheKeys)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Scale one only: at twice the size the private display leaves the panel's grid no room.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartOnFlowchart();
    ASSERT_NE(panel, nullptr);
    MainDialog* w = window;
    KDEditor& editor = Editor();
    ASSERT_TRUE(VGTestWaitFor([w] { return gtk_window_is_active(GTK_WINDOW(w->pNativeWindow)); }));

    // Three process boxes; with Auto Connect on, each new one is joined to the one before.
    KDSymbol* a = Place(*panel, Vec2<float>(70, 60));
    ASSERT_NE(a, nullptr);
    KDSymbol* b = Place(*panel, Vec2<float>(200, 60));
    ASSERT_NE(b, nullptr);
    KDSymbol* c = Place(*panel, Vec2<float>(135, 160));
    ASSERT_NE(c, nullptr);
    const size_t autoConnectors = TopLevel(kKDObjectTypeConnector).size();

    // From inside the first to inside the second, far from their anchor dots.
    KDConnector* k = Connect(*panel, Inside(a, 0.45f, 0.35f), Inside(b, -0.45f, -0.35f));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->pSymbolA, a) << "the start attaches to the shape it was drawn from";
    EXPECT_EQ(k->pSymbolB, b) << "the end attaches to the shape it was released over";
    // Escape after the connector: the select tool, so the next click selects.
    ASSERT_TRUE(Key("Escape"));
    EXPECT_TRUE(VGTestWaitFor([&] { return editor.tool == kKDToolSelect; }));
    EXPECT_EQ(dynamic_cast<CreateConnectorOperation*>(editor.operation), nullptr);

    // The second box dragged away: the connector's end goes with it.
    const Vec2<float> wasAt = b->vPosition;
    ASSERT_TRUE(Drag(Inside(b, -0.5f, 0.5f), Inside(b, -0.5f, 0.5f) + Vec2<float>(20, 25)));
    ASSERT_TRUE(VGTestWaitFor([&] { return !editor.autoScroll && b->vPosition.y > wasAt.y + 10; }));
    ASSERT_EQ(k->pSymbolB, b);
    const Vec2<float> end = k->arPoints[k->arPoints.size - 1], anchor = b->GetSceneAnchor(k->nAnchorB);
    EXPECT_NEAR(end.x, anchor.x, 1e-3);
    EXPECT_NEAR(end.y, anchor.y, 1e-3);

    // The third box clicked, then Delete.
    ASSERT_TRUE(ClickOn(Inside(c, -0.5f, 0.5f)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == c; }));
    ASSERT_TRUE(Key("Delete"));
    EXPECT_TRUE(VGTestWaitFor([&] { return c->pParent == nullptr; })) << "Delete deletes the selected shape";

    // Ctrl with the wheel zooms, three notches of 0.8 %.
    int mx = 0, my = 0;
    ASSERT_TRUE(ScreenPoint(Vec2<float>(135, 110), mx, my) && VGPointerTo(mx, my));
    const float zoom = editor.view->zoom;
    ASSERT_TRUE(Xdo({"keydown", "ctrl"}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Xdo({"click", "4"}));
    ASSERT_TRUE(Xdo({"keyup", "ctrl"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return editor.view->zoom > zoom * 1.02f; })) << "Ctrl and the wheel zoom in";
    EXPECT_NEAR(editor.view->zoom / zoom, std::pow(1.008f, 3.0f), 1e-3);

    // The first box copied and pasted: one copy, joined by Auto Connect to the shape created
    // last before it, undone together with the paste.
    const size_t shapes = TopLevel(kKDObjectTypeSymbol).size();
    const size_t connectors = TopLevel(kKDObjectTypeConnector).size();
    ASSERT_EQ(connectors, autoConnectors + 1);
    ASSERT_TRUE(ClickOn(Inside(a, -0.5f, -0.5f)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == a; }));
    ASSERT_TRUE(Key("ctrl+c"));
    ASSERT_TRUE(Key("ctrl+v"));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeSymbol).size() == shapes + 1; }));
    const std::vector<KDObject*> nowConnectors = TopLevel(kKDObjectTypeConnector);
    ASSERT_EQ(nowConnectors.size(), connectors + 1);
    KDObject* copy = TopLevel(kKDObjectTypeSymbol).back();
    const KDConnector* joined = static_cast<KDConnector*>(nowConnectors.back());
    EXPECT_EQ(joined->pSymbolA, b);
    EXPECT_EQ(joined->pSymbolB, copy);
    editor.Undo();
    EXPECT_EQ(TopLevel(kKDObjectTypeSymbol).size(), shapes);
    EXPECT_EQ(TopLevel(kKDObjectTypeConnector).size(), connectors);

    // Export Image..., "Scalable Vector Graphics" from the format list, Save: an SVG file.
    uidoc::PanelAnswers panels;
    panels.steps.push_back(uidoc::FormatStep(documentsFolder, "Scalable Vector Graphics", "Untitled_0.svg"));
    w->Command(1008, 0);
    ASSERT_EQ(panels.seen.size(), 1u);
    const std::string svg = uidoc::ReadFile(documentsFolder + "/Untitled_0.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}
