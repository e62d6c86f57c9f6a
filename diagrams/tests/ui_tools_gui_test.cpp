// The side panel driven through real pointer events (xdotool) in the started main window: a
// click on a symbol cell arms the canvas with that kind, a click on a connector cell arms
// connector drawing with its kind. Runs on a display of its own, where no other test moves the
// pointer.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <string>

#include "../../llib/gtk/tests/keys_testing.h"
#include "documentwindow.h"
#include "operationtypes.h"
#include "pointer_testing.h"
#include "symbollib.h"
#include "symbolpanel.h"
#include "uitest.h"

namespace {

class PanelClicksTest : public PanelPointerTest {};

}  // namespace

TEST_F(PanelClicksTest, SymbolAndConnectorCellsArmTheCanvas)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Scale one only: at twice the size the private display's screen leaves the symbol grid no
    // room under the ribbon (the grids' scale-two layout is checked without real events).
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartOnFlowchart();
    ASSERT_NE(panel, nullptr);
    MainDialog* w = window;
    KDEditor& editor = w->currentDocumentWindow->editor;
    GtkWidget* symbols = panel->symbols.GetPaintView();
    // The second symbol cell.
    int sx = 0, sy = 0;
    ASSERT_TRUE(CellPoint(panel->symbols, 1, sx, sy));
    ASSERT_TRUE(VGClickAt(sx, sy));
    ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<CreateSymbolOperation*>(editor.operation) != nullptr; }))
        << "hovered " << panel->symbols.hovered << " selected " << panel->symbols.selected << " at " << sx << ", "
        << sy << " grid " << gtk_widget_get_allocated_width(symbols) << " x " << gtk_widget_get_allocated_height(symbols);
    EXPECT_EQ(static_cast<CreateSymbolOperation*>(editor.operation)->factory, KDSymbolLibrary::GetFactory(1, 1));
    // The fifth connector cell: Straight Yes.
    ASSERT_TRUE(CellPoint(panel->connectors, 4, sx, sy));
    ASSERT_TRUE(VGClickAt(sx, sy));
    ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<CreateConnectorOperation*>(editor.operation) != nullptr; }));
    EXPECT_EQ(static_cast<CreateConnectorOperation*>(editor.operation)->type, 5);
    EXPECT_EQ(editor.tool, kKDToolConnector);
    EXPECT_EQ(w->defaultConnectorType, 5);
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}
