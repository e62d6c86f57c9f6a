// The chart panel shown in place of the catalogue panel while the ribbon's "Graph" tab is current:
// a title bar with the catalogue's name over a column of the chart kinds' icons. A click on an
// icon arms the current document's editor with that kind; the CSV import arms it with a kind
// built from a file's table.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gui/embeddedwindow.h"

class MainDialog;
class KDSymbolFactory;
struct GraphData;

class KDGraphingPanel : public LEmbeddedWindow {
public:
    explicit KDGraphingPanel(MainDialog* owner);
    ~KDGraphingPanel() override;

    void InitDialog() override;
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
    bool OpenCSVFile(LSizedArray<GraphData>& table);

    MainDialog* pOwner = nullptr;  // not owned
};
