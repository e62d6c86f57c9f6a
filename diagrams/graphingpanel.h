// The chart panel shown in place of the catalogue panel while the ribbon's "Graph" tab is current:
// a title bar with the catalogue's name over a column of the chart kinds' icons. A click on an
// icon arms the current document's editor with that kind; the CSV import arms it with a kind
// built from a file's table.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/gui/embeddedwindow.h"
#include "symbolpanel.h"

class MainDialog;
class KDSymbolFactory;
class KDGraphingPanel;
struct GraphData;

// Control ids inside the panel.
enum : int {
    kKDGraphingTitleId = 1000,
    kKDGraphingListId = 1001,
    kKDGraphingScrollBarId = 1002,
};
// Geometry in character units.
constexpr float kKDGraphingTitleHeightUnits = 2.0f;
constexpr float kKDGraphingCellWidthUnits = 28.0f;
constexpr float kKDGraphingCellHeightUnits = 6.1f;

// Limits of a chart file: rows (the categories row included) and cells of the categories row.
constexpr unsigned kKDGraphCSVMaxRows = 12;
constexpr unsigned kKDGraphCSVMaxColumns = 12;
// The largest value a chart file may hold.
constexpr unsigned kKDGraphCSVMaxValue = 100000;

// Reads a chart file: the first row the header label and the category names, each further row a
// series name and one whole number from 1 to 100000 per category. On success table holds the
// file by columns (row 0 the header label with the series names, rows 1 to N the categories with
// one value per series). Otherwise table is left as it was and message holds the alert's text.
// The file is opened read-only without waiting and kept under a shared lock while it is read; a
// file another process holds under an exclusive lock is refused at once.
[[nodiscard]] bool KDReadGraphCSVFile(const char* path, LSizedArray<GraphData>& table,
                                      LStringLongTemplate<char>& message);

// The title bar: the shown catalogue's name.
class KDGraphingTitle : public LPaintControlPrePaint {
public:
    explicit KDGraphingTitle(KDGraphingPanel& owner) : panel(owner) {}
    void Prepaint(LPaintContext& context) override;

    KDGraphingPanel& panel;
    int catalogue = 0;  // the catalogue whose name is shown
};

// The column of the chart kinds' icons.
class KDGraphingList : public KDPanelGrid {
public:
    explicit KDGraphingList(KDGraphingPanel& owner);

    // The kind under the pointer is looked up (recording the choice), then selected and armed.
    void EvLButtonDown(int x, int y) override;
    void Arm() override;
    unsigned SlotCount() const override;
    bool HasEntry(unsigned slot) const override;
    const char* EntryName(unsigned slot) const override;
    void DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const override;

    // The factory at index of the shown catalogue, or of catalogue; null for a negative index, a
    // missing catalogue or an index past its count. An index of 0 or more is recorded as the
    // usage choice "graphtype".
    KDSymbolFactory* GetCatalogueObject(int index) const;
    KDSymbolFactory* GetCatalogueObject(unsigned catalogue, int index) const;

    KDGraphingPanel& panel;
};

class KDGraphingPanel : public LEmbeddedWindow {
public:
    explicit KDGraphingPanel(MainDialog* owner);
    ~KDGraphingPanel() override;

    void InitDialog() override;
    // 200 ... 236 show catalogue id - 200; 1002 scrolls the list.
    void Command(int id, int detail) override;
    void LayoutControls(int x, int y, int width, int height) override;

    // Shows catalogue 35 with nothing selected and no hover (the main window's Graph tab).
    void ShowGraphCatalogue();
    // The kind last clicked in the list; -1 when none.
    int SelectedKind() const;

    // Arms the create tool with the selected kind and the default table.
    void MakeCatalogueObject();
    // Arms the create tool with kind index of catalogue built from rows (a negative index is 0).
    void MakeCatalogueObject(int catalogue, int index, GraphData* rows, uint64_t n);
    // Asks for CSV files and reads them into table; true when every chosen file was accepted.
    // Each refused file is told in an alert "Load CSV File" and ends the import.
    bool OpenCSVFile(LSizedArray<GraphData>& table);

    MainDialog* pOwner = nullptr;  // not owned
    KDGraphingTitle title;
    KDGraphingList list;

private:
    // Hands the factory the table and arms the current document's editor with it.
    void ArmFactory(KDSymbolFactory* factory, GraphData* rows, uint64_t n);
};
