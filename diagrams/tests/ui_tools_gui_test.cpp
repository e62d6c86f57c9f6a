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

class PanelClicksTest : public MainDialogTest {};

}  // namespace

TEST_F(PanelClicksTest, SymbolAndConnectorCellsArmTheCanvas)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Scale one only: at twice the size the private display's screen leaves the symbol grid no
    // room under the ribbon (the grids' scale-two layout is checked without real events).
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    ASSERT_NE(w->currentDocumentWindow, nullptr);
    KDSymbolPanel* panel = w->SidePanel();
    if (!panel) GTEST_SKIP() << "the window has no side panel of its own yet";
    panel->Command(kKDCommandCatalogueFirst + 1, 0);  // Flowchart
    KDEditor& editor = w->currentDocumentWindow->editor;
    GtkWidget* symbols = panel->symbols.GetPaintView();
    GtkWidget* connectors = panel->connectors.GetPaintView();
    GtkWidget* canvas = editor.view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_mapped(symbols) && gtk_widget_get_mapped(connectors) && gtk_widget_get_mapped(canvas) &&
               gtk_widget_get_allocated_height(connectors) > 10 && gtk_widget_get_allocated_width(canvas) > 200;
    }));
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    const double scale = w->GetBackingScaleFactor();
    // The middle of the second symbol cell, in points.
    const int cx = int(panel->symbols.CellWidth() * 1.5 / scale), cy = int(panel->symbols.CellHeight() * 0.5 / scale);
    int sx = 0, sy = 0;
    ASSERT_TRUE(VGControlScreenPoint(symbols, cx, cy, sx, sy));
    // Away first: a move to where the pointer already is sends no motion.
    (void)Xdo({"mousemove", "--sync", "1", "1"});
    ASSERT_TRUE(VGClickAt(sx, sy));
    ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<CreateSymbolOperation*>(editor.operation) != nullptr; }))
        << "hovered " << panel->symbols.hovered << " selected " << panel->symbols.selected << " at " << sx << ", "
        << sy << " grid " << gtk_widget_get_allocated_width(symbols) << " x " << gtk_widget_get_allocated_height(symbols);
    EXPECT_EQ(static_cast<CreateSymbolOperation*>(editor.operation)->factory, KDSymbolLibrary::GetFactory(1, 1));
    // The fifth connector cell: Straight Yes.
    const int kx = int(panel->connectors.CellWidth() * 1.5 / scale);
    const int ky = int(panel->connectors.CellHeight() * 1.5 / scale);
    ASSERT_TRUE(VGControlScreenPoint(connectors, kx, ky, sx, sy));
    ASSERT_TRUE(VGClickAt(sx, sy));
    ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<CreateConnectorOperation*>(editor.operation) != nullptr; }));
    EXPECT_EQ(static_cast<CreateConnectorOperation*>(editor.operation)->type, 5);
    EXPECT_EQ(editor.tool, kKDToolConnector);
    EXPECT_EQ(w->defaultConnectorType, 5);
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}
