// The catalogue side panel on its own, hosted in a plain window without a main window: its
// geometry and scroll bars, hit testing and tooltips, the catalogue menu, stored catalogue
// indices outside the registry, the palette pictures of the bitmap kinds and its painting.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../../llib/gtk/tests/golden.h"
#include "../../llib/gtk/tests/gtktest.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "connectorlib.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/menu.h"
#include "panel_testing.h"
#include "panelsplitter.h"
#include "symbollib.h"
#include "symbolpanel.h"
#include "variant_record.h"

namespace {

// The registries for one case; those another case left stay.
struct RegistryGuard {
    // These initialisers run before the constructor's body, so they record whether a registry
    // existed before this guard called Init.
    bool madeSymbols = KDSymbolLibrary::pInst == nullptr;
    bool madeConnectors = KDConnectorLibrary::pInst == nullptr;
    RegistryGuard()
    {
        KDSymbolLibrary::Init();
        KDConnectorLibrary::Init();
    }
    // Shuts down only what this guard made, in the reverse order of Init. An inner guard therefore
    // leaves the registries of an outer one alone, which EveryBitmapKindGetsItsPictureOnce relies
    // on.
    ~RegistryGuard()
    {
        if (madeConnectors) KDConnectorLibrary::Shutdown();
        if (madeSymbols) KDSymbolLibrary::Shutdown();
    }
};

// Takes text instead of a number, so that a case can store any value a settings file could hold.
void StoreCatalogue(const char* text)
{
    ASSERT_TRUE(LUserSettingSetString("Settings", "CurrentCatalogType", text));
}

// A panel of the main window's width in a window of its own; heightPoints is the panel's height.
struct PanelHost {
    // Declared first, so it is built before the window and the panel and destroyed after them. The
    // panel reads the registries for as long as it lives.
    RegistryGuard registry;
    VGTestWindow host;
    KDSymbolPanel panel{nullptr};
    int width = 0, height = 0;

    explicit PanelHost(const char* storedCatalogue, int heightPoints = 700)
    {
        // Has to come before Init, since the panel gets its starting catalogue from the setting
        // and from no argument here.
        StoreCatalogue(storedCatalogue);
        host.Open(false);
        const double scale = host.GetBackingScaleFactor();
        height = int(heightPoints * scale);
        // The 300 is only a starting width. The panel works out its own, which is read back and
        // used for the final placement.
        panel.Init(host, 300, height);
        width = panel.GetWidth();
        panel.MovePixels(0, 0, width, height);
    }
    ~PanelHost()
    {
        // The panel sits inside the host window and is destroyed before it.
        panel.Destroy();
        host.DestroyCommon();
    }
    // Expected sizes go through the panel's own unit conversion, so the cases hold at either
    // scale.
    int X(float v) const { return vgpanel::UnitsX(panel, v); }
    int Y(float v) const { return vgpanel::UnitsY(panel, v); }
    void Control(int id, int& x, int& y, int& w, int& h) const { panel.GetControlPixels(id, x, y, w, h); }
    bool Shown(int id) const { return vgpanel::Shown(panel, id); }
    std::string Tooltip(int id) const { return vgpanel::Tooltip(panel, id); }
};

}  // namespace

// --- Geometry ---

TEST(SymbolPanel, WidthCellsAndTitlesFollowTheCharacterUnits)
{
    VG_REQUIRE_GTK();
    PanelHost p("1");
    // Three cells, the scroll bar, a margin of 0.66 units and one pixel. The cell width is
    // converted to pixels before it is tripled: converting 28.005 units in one go could round
    // differently and not match three whole cells.
    EXPECT_EQ(p.width, p.X(9.335f) * 3 + LMacWindow::GetScrollBarWidthPixels() + p.X(0.66f) + 1);
    EXPECT_EQ(p.panel.symbols.CellWidth(), p.X(9.335f));
    EXPECT_EQ(p.panel.symbols.CellHeight(), p.Y(4.385f));
    EXPECT_EQ(p.panel.connectors.CellWidth(), p.X(9.335f));
    int x, y, w, h;
    p.Control(kKDPanelCatalogueTitle, x, y, w, h);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(h, p.Y(2.05f));
    EXPECT_EQ(w, p.width);
    p.Control(kKDPanelConnectorTitle, x, y, w, h);
    EXPECT_EQ(h, p.Y(2.05f));
    // Only a run at scale one starts the second run. Without the check, the run at scale two would
    // start another.
    if (VGTestScale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST(SymbolPanel, ConnectorGridScrollsOnlyPastThreeRows)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* catalogue;
        unsigned entries;
        bool scrollBar;
    };
    const Case cases[] = {
        {"2", 18, true},    // UML: six rows, three shown
        {"1", 8, false},    // Flowchart: three rows
        {"3", 7, false},    // ER
        {"11", 6, false},   // Family Tree
        {"0", 4, false},    // every other catalogue: the four basic kinds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        PanelHost p(c.catalogue);
        EXPECT_EQ(p.panel.connectors.entryCount, c.entries);
        EXPECT_EQ(p.Shown(kKDPanelConnectorScrollBar), c.scrollBar);
        const int H = p.Y(4.385f);
        // Rounds up to whole rows of three: 18 entries give 6 rows, 8 and 7 give 3, and 6 and 4
        // give 2.
        const int rows = int((c.entries + 2) / 3);
        int tx, ty, tw, th, gx, gy, gw, gh;
        p.Control(kKDPanelConnectorTitle, tx, ty, tw, th);
        p.Control(kKDPanelConnectorList, gx, gy, gw, gh);
        EXPECT_EQ(gy, ty + th);
        // The grid keeps room for its rows, at most three.
        EXPECT_GE(gh, std::min(rows, 3) * H);
        if (c.scrollBar) {
            int sx, sy, sw, sh;
            p.Control(kKDPanelConnectorScrollBar, sx, sy, sw, sh);
            // The bar covers exactly the three visible rows and starts level with the grid.
            EXPECT_EQ(sh, 3 * H);
            EXPECT_EQ(sy, gy);
        }
    }
}

TEST(SymbolPanel, ShortPanelScrollsTheSymbolsAndKeepsTheCellSize)
{
    VG_REQUIRE_GTK();
    // Flowchart's 32 entries fill 11 rows. They fit at 2000 points, so the bar stays hidden, while
    // at 400 points they don't.
    PanelHost tall("1", 2000);
    EXPECT_FALSE(tall.Shown(kKDPanelSymbolScrollBar));
    PanelHost p("1", 400);
    ASSERT_EQ(p.panel.symbols.entryCount, 32u);
    EXPECT_TRUE(p.Shown(kKDPanelSymbolScrollBar));
    EXPECT_EQ(p.panel.symbols.CellHeight(), p.Y(4.385f));
    int x, y, w, h;
    p.Control(kKDPanelSymbolList, x, y, w, h);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, p.Y(2.05f));
    // The grid gives up the width of the scroll bar, so the cells don't run beneath it.
    EXPECT_EQ(w, p.width - LMacWindow::GetScrollBarWidthPixels());
    // The connector grid below keeps its three rows.
    int gx, gy, gw, gh;
    p.Control(kKDPanelConnectorList, gx, gy, gw, gh);
    EXPECT_GE(gh, 3 * p.Y(4.385f));
    // The scroll bar's position becomes the grid's offset.
    p.panel.SBSetPosition(kKDPanelSymbolScrollBar, 40);
    p.panel.Command(kKDPanelSymbolScrollBar, 0);
    // Compared with what the bar reports and not with 40, because the bar may limit the position
    // to its range. The next check rules out both being 0.
    EXPECT_EQ(p.panel.symbols.scrollOffset, p.panel.SBGetPosition(kKDPanelSymbolScrollBar));
    EXPECT_GT(p.panel.symbols.scrollOffset, 0);
}

// --- Hit testing and tooltips ---

TEST(SymbolPanel, HitTestFindsTheCellUnderThePointer)
{
    VG_REQUIRE_GTK();
    PanelHost p("1");
    KDPanelGrid& grid = p.panel.connectors;  // 8 entries
    // Each point lies one pixel inside a cell, and a position is row * 3 + column. (W + 1, H + 1)
    // gives 3 + 1 = 4. The blank cell would be 8, equal to the entry count, so it gives -1. The
    // column needs a limit of its own: 3 * W + 1 in the first row would otherwise read as 3, the
    // first cell of the second row.
    const int W = grid.CellWidth(), H = grid.CellHeight();
    struct Case {
        const char* what;
        int x, y, position;
    };
    const Case cases[] = {
        {"first cell", 1, 1, 0},
        {"third column", 2 * W + 1, 1, 2},
        {"second row", W + 1, H + 1, 4},
        {"last entry", W + 1, 2 * H + 1, 7},
        {"blank cell after the last entry", 2 * W + 1, 2 * H + 1, -1},
        {"below the last row", 1, 3 * H + 1, -1},
        {"right of the third column", 3 * W + 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(grid.HitTest(c.x, c.y), c.position);
    }
    // The offset moves the rows up.
    grid.scrollOffset = H;
    // With an offset of one row, y = 1 falls at H + 1 in the grid's content, which is row 1,
    // column 0, so position 3.
    EXPECT_EQ(grid.HitTest(1, 1), 3);
    grid.scrollOffset = 0;
}

TEST(SymbolPanel, HoverShowsTheEntryNameAndLeavingRemovesIt)
{
    VG_REQUIRE_GTK();
    PanelHost p("1");
    KDPanelGrid& grid = p.panel.connectors;
    const int W = grid.CellWidth();
    // The move sets the highlighted cell and the hover event then brings up the tip, so the two
    // are sent in that order.
    grid.EvMouseMove(W + 1, 1);
    EXPECT_EQ(grid.hovered, 1);
    grid.EvMouseHover(W + 1, 1);
    EXPECT_EQ(p.Tooltip(kKDPanelConnectorList), KDConnectorLibrary::pInst->GetConnector(1, 1)->GetName());
    // Over no entry: no highlight and no tip.
    grid.EvMouseMove(3 * W + 5, 1);
    EXPECT_EQ(grid.hovered, -1);
    EXPECT_EQ(p.Tooltip(kKDPanelConnectorList), "");
    // Shows a tip again, so that leaving the grid is tested apart from moving onto an empty place.
    grid.EvMouseMove(1, 1);
    grid.EvMouseHover(1, 1);
    EXPECT_NE(p.Tooltip(kKDPanelConnectorList), "");
    grid.EvMouseOut();
    EXPECT_EQ(grid.hovered, -1);
    EXPECT_EQ(p.Tooltip(kKDPanelConnectorList), "");
}

TEST(SymbolPanel, ClickSelectsTheHoveredCellWithoutADocument)
{
    VG_REQUIRE_GTK();
    PanelHost p("0");
    KDPanelGrid& grid = p.panel.symbols;
    grid.EvMouseMove(grid.CellWidth() + 1, 1);
    grid.EvLButtonDown(0, 0);  // the press acts on the hovered cell, not its own point
    EXPECT_EQ(grid.selected, 1);
    // Past the third column no cell is hovered. A press there must clear the earlier selection,
    // not keep it.
    grid.EvMouseMove(3 * grid.CellWidth() + 2, 1);
    grid.EvLButtonDown(3 * grid.CellWidth() + 2, 1);
    EXPECT_EQ(grid.selected, -1);
}

// --- Catalogues ---

TEST(SymbolPanel, CatalogueMenuListsTheCataloguesInItsOrderWithTheCurrentChecked)
{
    VG_REQUIRE_GTK();
    PanelHost p("17");
    LPopupMenu menu;
    menu.Create(&p.panel, "");
    p.panel.title.BuildMenu(menu);
    // An id is 200 plus the catalogue index, and -1 marks a row that opens a submenu and has no id
    // to look up. The order is the menu's own: 215 comes after 217. The 23 direct items, the 6 and
    // 7 in the submenus and the omitted 235 add up to the 37 catalogues.
    const int expected[] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
                            214, 216, 217, 215, 218, 219, -1 /* Wireframe */, 221, -1 /* Piping */, 229, 236};
    const int count = LCocoaMenuImpl::getItemCount(menu.hMenu);
    ASSERT_EQ(count, int(sizeof expected / sizeof expected[0]));
    char title[260];
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        if (expected[i] < 0) continue;
        // The item is found by id but its title is read by position, so comparing the two also
        // proves the order.
        GtkWidget* item = LCocoaMenuImpl::findFirstItem(menu.hMenu, expected[i]);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(LCocoaMenuImpl::getItemTitleAtIndex(menu.hMenu, i, title));
        // The ids from 229 up are left out: only their presence and check mark are tested here,
        // not their wording.
        if (expected[i] < 229) EXPECT_STREQ(title, KDSymbolLibrary::GetCatalogueName(unsigned(expected[i] - 200)));
        // The panel was opened on catalogue 17, so 217 alone may carry the check mark.
        EXPECT_EQ(LCocoaMenuImpl::isItemChecked(item), expected[i] == 217);
    }
    // Row 20 is the first -1 of the table, which the loop skipped.
    ASSERT_TRUE(LCocoaMenuImpl::getItemTitleAtIndex(menu.hMenu, 20, title));
    EXPECT_STREQ(title, "Wireframe");
    GtkWidget* wireframe = LCocoaMenuImpl::getSubmenu(menu.hMenu, "Wireframe");
    ASSERT_NE(wireframe, nullptr);
    EXPECT_EQ(LCocoaMenuImpl::getItemCount(wireframe), 6);
    EXPECT_NE(LCocoaMenuImpl::findFirstItem(wireframe, 234), nullptr);
    GtkWidget* piping = LCocoaMenuImpl::getSubmenu(menu.hMenu, "Piping and Instrumentation");
    ASSERT_NE(piping, nullptr);
    EXPECT_EQ(LCocoaMenuImpl::getItemCount(piping), 7);
    EXPECT_NE(LCocoaMenuImpl::findFirstItem(piping, 228), nullptr);
    // The graph catalogue has its own panel.
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(menu.hMenu, 235), nullptr);
    menu.Release();
}

TEST(SymbolPanel, MenuChoiceChangesTheCatalogueAndStoresIt)
{
    VG_REQUIRE_GTK();
    PanelHost p("1");
    // Set by hand to show that a change of catalogue drops it: position 2 would mean something
    // else in the new grid.
    p.panel.connectors.selected = 2;
    p.panel.Command(kKDCommandCatalogueFirst + 2, 0);
    EXPECT_EQ(p.panel.GetCatalogue(), 2);
    EXPECT_EQ(p.panel.symbols.catalogue, 2u);
    EXPECT_EQ(p.panel.connectors.entryCount, 18u);
    EXPECT_EQ(p.panel.connectors.selected, -1);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "CurrentCatalogType", -1), 2);
    // Choosing the current one again changes nothing.
    p.panel.connectors.selected = 3;
    // 9 serves as a marker. If choosing the current catalogue again ran the whole change, it would
    // write 2 over it and clear the selection of 3.
    StoreCatalogue("9");
    p.panel.Command(kKDCommandCatalogueFirst + 2, 0);
    EXPECT_EQ(p.panel.connectors.selected, 3);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "CurrentCatalogType", -1), 9);
}

// A stored index outside the registry, negative ones included, gives empty grids, the unknown
// title and clicks that do nothing; nothing reads past the registry's tables.
TEST(SymbolPanel, StoredCatalogueOutsideTheRegistryShowsNothing)
{
    VG_REQUIRE_GTK();
    // Both ends of the int range, -1, and 37 as the first index past the registry. Each goes
    // through the setting, as a stale or edited value would.
    for (const char* stored : {"-1", "-2147483648", "37", "99", "2147483647"}) {
        SCOPED_TRACE(stored);
        PanelHost p(stored);
        EXPECT_EQ(p.panel.symbols.entryCount, 0u);
        EXPECT_EQ(p.panel.connectors.entryCount, 0u);
        // The grid's index is unsigned. -1 becomes 4294967295 there, so one upper bound rejects
        // negative values as well as large ones.
        EXPECT_GT(p.panel.symbols.catalogue, 36u);
        EXPECT_STREQ(KDSymbolLibrary::GetCatalogueName(p.panel.symbols.catalogue), "Unknown Catalogue");
        p.panel.symbols.EvMouseMove(1, 1);
        p.panel.symbols.EvLButtonDown(1, 1);
        EXPECT_EQ(p.panel.symbols.selected, -1);
        // Asks for an object while nothing is selected, which must return without looking up a
        // factory.
        p.panel.MakeCatalogueObject(kKDPanelSymbolList);
        LImageBuffer picture(LImageFormat(B8G8R8A8, 80, 80, false), true);
        LImageBufferPainterDirect surface(picture);
        // No window drives this painting, so the size of the area is set by hand. The calls below
        // only have to return; no pixels are compared.
        surface.context.paintWidth = surface.context.paintHeight = 80;
        p.panel.title.Prepaint(surface.context);
        p.panel.symbols.Prepaint(surface.context);
        p.panel.connectors.Prepaint(surface.context);
    }
}

TEST(SymbolPanel, SyncSelectionHighlightsOnlyAKindTheGridHolds)
{
    VG_REQUIRE_GTK();
    PanelHost p("3");  // ER: the basic four, then One, Many, Participation
    // The argument is a connector's slot in the registry, not its place in the grid: slot 12
    // stands at position 6 here.
    p.panel.connectors.SyncSelection(12);  // Participation
    EXPECT_EQ(p.panel.connectors.selected, 6);
    // The highlight moves along with the selection.
    EXPECT_EQ(p.panel.connectors.hovered, 6);
    p.panel.connectors.SyncSelection(5);  // Straight No is Flowchart's
    // The ER grid has no cell for slot 5, so the earlier selection stays and isn't cleared.
    EXPECT_EQ(p.panel.connectors.selected, 6);
    p.panel.connectors.SyncSelection(1);
    EXPECT_EQ(p.panel.connectors.selected, 1);
    EXPECT_EQ(KDPanelConnectorPositionOfSlot(2, 26), 17);  // UML's last kind
    EXPECT_EQ(KDPanelConnectorPositionOfSlot(19, 28), 5);
    // Catalogue 40 is outside the registry, so no position exists for any slot.
    EXPECT_EQ(KDPanelConnectorPositionOfSlot(40, 0), -1);
}

// --- Palette pictures ---

namespace {

// Stands in for a bitmap kind: counts the pictures it is handed.
class CountingFactory : public KDPlaceholderSymbolFactory {
public:
    CountingFactory() : KDPlaceholderSymbolFactory(18, 0) {}
    void SaveImageBuffer(LImageBuffer* image) override
    {
        // Counts each call, null ones included, then passes the picture on so that GetImageBuffer
        // still works. The count has to be read while the panel is alive.
        ++handed;
        KDPlaceholderSymbolFactory::SaveImageBuffer(image);
    }
    int handed = 0;
};

}  // namespace

TEST(SymbolPanel, EveryBitmapKindGetsItsPictureOnce)
{
    VG_REQUIRE_GTK();
    // Held outside the host's own guard, because the registry is read and repaired after the panel
    // has gone.
    RegistryGuard registry;
    struct Slot {
        unsigned catalogue, slot;
        int resource;  // the numbered picture the kind shows
    };
    // Mostly the ends of numbered runs. In catalogue 18 the number is 369 + slot, so slot 44 shows
    // 413. 33/0 and its home 20/22 both show 608, but each entry must be given the picture itself.
    // 11/9 and 10/17 likewise share 347.
    const Slot slots[] = {{11, 9, 347},  {11, 10, 348}, {18, 0, 369},  {18, 44, 413}, {15, 0, 350}, {15, 18, 368},
                          {10, 17, 347}, {20, 22, 608}, {20, 66, 652}, {33, 0, 608},  {33, 60, 668}};
    CountingFactory counting;
    // A reference to the table's slot, so the assignment below swaps the factory inside the
    // library itself.
    KDSymbolFactory*& entry = KDSymbolLibrary::pInst->arFactories[18][5];
    KDSymbolFactory* saved = entry;
    entry = &counting;
    {
        PanelHost p("1");
        // The panel opens on catalogue 1, yet an entry of catalogue 18 has its picture, so loading
        // doesn't wait for a catalogue to be shown.
        EXPECT_EQ(counting.handed, 1);
        ASSERT_NE(counting.GetImageBuffer(), nullptr);
        for (const Slot& s : slots) {
            SCOPED_TRACE(std::to_string(s.catalogue) + "/" + std::to_string(s.slot));
            const LImageBuffer* picture = KDSymbolLibrary::GetFactory(s.catalogue, s.slot)->GetImageBuffer();
            ASSERT_NE(picture, nullptr);
            // Whatever size the drawings have, each kind holds the file of its number.
            LImageBuffer file;
            ASSERT_GT(LImage::LoadResource(file, s.resource, LImage::EncodingPNG), 0);
            EXPECT_EQ(picture->widthPixels, file.widthPixels);
            EXPECT_EQ(picture->heightPixels, file.heightPixels);
        }
        // Not a bitmap kind.
        EXPECT_EQ(KDSymbolLibrary::GetFactory(20, 21)->GetImageBuffer(), nullptr);
        // The family-tree pictures are the panel's own and go over only once.
        const LImageBuffer* male = p.panel.pMaleImage;
        // The icon already exists, so this call must keep the same buffer. A second one would
        // leave the first without an owner or the kinds with a stale pointer.
        p.panel.MakeFamilyTreeMaleIcon();
        EXPECT_EQ(p.panel.pMaleImage, male);
        EXPECT_TRUE(p.panel.maleHandedOver);
        // A missing resource is not reported: the kind gets an empty picture.
        LImageBuffer* missing = p.panel.LoadPicture(99999);
        // Callers get a buffer in either case and can tell a failed load by its width of 0.
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->widthPixels, 0);
    }
    // The panel's pictures went with it.
    EXPECT_EQ(counting.GetImageBuffer(), nullptr);
    EXPECT_EQ(KDSymbolLibrary::GetFactory(18, 0)->GetImageBuffer(), nullptr);
    // counting is a local and is destroyed before the registry guard, so the library must have its
    // own factory back by then.
    entry = saved;
}

// --- Painting ---

namespace {

using vgpanel::At;
using vgpanel::PaintInto;
using vgpanel::RGB;

// Dark and AlsoDark pass this same name, so that both refer to one switch.
const char* kDarkVariable = "VG_TEST_PANEL_DARK";

bool Dark()
{
    return vgpanel::Dark(kDarkVariable);
}

void AlsoDark()
{
    vgpanel::AlsoDark(kDarkVariable);
}

std::string GoldenName(const char* name)
{
    // Each look and scale has a golden picture of its own. "title-flowchart" becomes
    // "title-flowchart-dark" in the dark look, and "-2x" comes last at scale two.
    return std::string("../ui_ribbon/") + name + (Dark() ? "-dark" : "") + (VGTestScale() == 2 ? "-2x" : "");
}

}  // namespace

TEST(SymbolPanelPaint, GridShowsHoverGradientAndSelectionFrame)
{
    VG_REQUIRE_GTK();
    AlsoDark();
    PanelHost p("1");
    KDPanelGrid& grid = p.panel.connectors;
    // The state is set directly, without pointer events. Hover and selection are on different
    // cells, so each can be measured without the other.
    grid.hovered = 1;
    grid.selected = 2;
    LImageBuffer picture;
    PaintInto(grid, picture);
    const int W = grid.CellWidth(), H = grid.CellHeight();
    const bool dark = Dark();
    // The blank cell after the last entry.
    EXPECT_EQ(At(picture, 2 * W + W / 2, 2 * H + H / 2), dark ? (RGB{75, 75, 75}) : (RGB{255, 255, 255}));
    // The gradient runs from the top to the cell's bottom.
    const RGB high = At(picture, W + 2, 0);
    // In the light look green and blue start at full strength and fall to 218 and 127 at the
    // bottom. In the dark look blue stays at 64 and only green rises.
    EXPECT_NEAR(high.g, dark ? 64 : 255, 3);
    EXPECT_NEAR(high.b, dark ? 64 : 255, 3);
    const RGB low = At(picture, W + 2, H - 1);
    EXPECT_NEAR(low.g, dark ? 175 : 218, 6);
    EXPECT_NEAR(low.b, dark ? 64 : 127, 6);
    // The selection frame: 2 pixels on the line from (1, 1), in both looks.
    EXPECT_EQ(At(picture, 2 * W + 1, H / 2), (RGB{255, 180, 0}));
    // The three points are the middles of the left, top and bottom edges. They are compared
    // exactly, since a 2 pixel line centred on 1 covers pixels 0 and 1 fully and has no blended
    // edge there.
    EXPECT_EQ(At(picture, 2 * W + W / 2, 1), (RGB{255, 180, 0}));
    EXPECT_EQ(At(picture, 2 * W + W / 2, H - 1), (RGB{255, 180, 0}));
    EXPECT_TRUE(VGGoldenMatches(picture, GoldenName("connector-grid").c_str(), 12, picture.widthPixels));
    // Only the light run at scale one goes on to scale two, so dark runs don't multiply and a
    // rerun doesn't start another.
    if (VGTestScale() == 1 && !dark) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST(SymbolPanelPaint, TitlesShowTheirBackgroundsTextAndArrow)
{
    VG_REQUIRE_GTK();
    AlsoDark();
    const bool dark = Dark();
    PanelHost p("1");
    LImageBuffer picture;
    PaintInto(p.panel.title, picture);
    EXPECT_EQ(At(picture, 1, 1), dark ? (RGB{150, 150, 150}) : (RGB{192, 192, 192}));
    // The arrow's middle, just above its tip.
    const int tipX = p.panel.title.GetWidth() - p.X(5.0f);
    // The tip lies 0.24 units below the middle of the title, and 5 units in from its right edge.
    const int tipY = p.Y(2.05f) / 2 + p.Y(0.24f);
    // Text and arrow are light in the dark look and dark in the light one, so the test for ink
    // turns round with it. The limits leave out the grey backgrounds.
    auto inked = [dark](const RGB& c) { return dark ? c.r > 200 && c.g > 200 && c.b > 200 : c.r < 60 && c.g < 60 && c.b < 60; };
    EXPECT_TRUE(inked(At(picture, tipX, tipY - 2)));
    EXPECT_TRUE(VGGoldenMatches(picture, GoldenName("title-flowchart").c_str(), 24, picture.widthPixels * 2));
    // The arrow: a filled triangle, or an open chevron with its variant.
    const int inside = p.Y(2.05f) / 2 - p.Y(0.24f) + 1;
    // inside is one pixel below the arrow's upper edge, on its centre line. A filled triangle has
    // ink there and a chevron is open, while two pixels above the tip both have ink.
    for (bool chevron : {false, true}) {
        SCOPED_TRACE(chevron ? "chevron" : "triangle");
        // Lives for one pass of the loop, so the picture below is painted while the record is in
        // place and the next pass starts with its own.
        const VgdVariantRecord arrow(chevron ? "VELLUMGRAPHCatalogselectorupdateon"
                                             : "VELLUMGRAPHCatalogselectorupdateoff");
        PaintInto(p.panel.title, picture);
        EXPECT_EQ(inked(At(picture, tipX, inside)), !chevron);
        EXPECT_TRUE(inked(At(picture, tipX, tipY - 2)));
        EXPECT_TRUE(VGGoldenMatches(picture, GoldenName(chevron ? "title-chevron" : "title-triangle").c_str(), 24,
                                    picture.widthPixels * 2));
    }
    p.panel.title.hover = true;
    PaintInto(p.panel.title, picture);
    EXPECT_EQ(At(picture, 1, 1), dark ? (RGB{180, 180, 210}) : (RGB{190, 200, 255}));
    // The two titles match in the light look but not in the dark one, 150 against 120 at rest, so
    // each is measured by itself.
    p.panel.connectorTitle.hover = false;
    PaintInto(p.panel.connectorTitle, picture);
    EXPECT_EQ(At(picture, 1, 1), dark ? (RGB{120, 120, 120}) : (RGB{192, 192, 192}));
    EXPECT_TRUE(VGGoldenMatches(picture, GoldenName("title-connectors").c_str(), 24, picture.widthPixels * 2));
    p.panel.connectorTitle.hover = true;
    PaintInto(p.panel.connectorTitle, picture);
    EXPECT_EQ(At(picture, 1, 1), dark ? (RGB{190, 190, 210}) : (RGB{190, 200, 255}));
    if (VGTestScale() == 1 && !dark) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

namespace {

// The first column of a title's text ink from the left; -1 when none.
int FirstInkColumn(const LImageBuffer& picture, int untilX)
{
    // Columns are the outer loop, so the first hit is the leftmost ink at any height. untilX keeps
    // the search away from the arrow at the right.
    for (int x = 0; x < untilX; ++x)
        for (int y = 0; y < picture.heightPixels; ++y) {
            const RGB c = At(picture, x, y);
            // The limit of 100 passes over the grey background of 192 and the palest edge pixels
            // of the letters.
            if (c.r < 100 && c.g < 100 && c.b < 100) return x;
        }
    return -1;
}

}  // namespace

TEST(SymbolPanelPaint, LongCatalogueNamesStartFurtherLeft)
{
    VG_REQUIRE_GTK();
    // The case runs in the light look only, because FirstInkColumn searches for dark text.
    PanelHost p("1");
    LImageBuffer picture;
    int starts[3];
    const int catalogues[3] = {1, 8, 19};
    for (int i = 0; i < 3; ++i) {
        p.panel.SetCatalogue(catalogues[i]);
        PaintInto(p.panel.title, picture);
        starts[i] = FirstInkColumn(picture, p.panel.title.GetWidth() / 2);
        // -1 means no text was found. It stops the case here, as it would otherwise enter the
        // differences below as if it were a column.
        ASSERT_GE(starts[i], 0);
    }
    // Both long names begin with a letter of the same left bearing as "Flowchart"'s within a pixel.
    EXPECT_NEAR(starts[0] - starts[1], 10, 2);
    // Each long name starts about 10 pixels to the left of "Flowchart". The 2 pixels of tolerance
    // take up the letters' bearings and smoothing.
    EXPECT_NEAR(starts[0] - starts[2], 10, 2);
}

TEST(SymbolPanelPaint, SplitterIsGreyInBothLooks)
{
    VG_REQUIRE_GTK();
    AlsoDark();
    VGPaintWindow w(0, 0, 1, 40);
    KDPanelSplitter splitter;
    splitter.Init(w.window, 100);
    LImageBuffer picture(LImageFormat(B8G8R8A8, 4, 40, false), true);
    (void)picture.Clear(LPixelColour(0xFF000000u));
    {
        // The inner scope ends the painter before the pixels are read.
        LImageBufferPainterDirect surface(picture);
        surface.context.paintWidth = 4;
        surface.context.paintHeight = 40;
        splitter.Paint(surface.context);
    }
    // The picture was cleared to black, so grey in two opposite corners shows that the paint
    // covered the whole 4 x 40 area, wider than the 1 pixel window.
    EXPECT_EQ(At(picture, 0, 0), (RGB{128, 128, 128}));
    EXPECT_EQ(At(picture, 3, 39), (RGB{128, 128, 128}));
    // The control is taken down by hand while its parent window still exists.
    splitter.DestroyPaintControl();
}
