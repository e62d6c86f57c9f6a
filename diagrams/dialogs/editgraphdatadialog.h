// "Edit Graph Data": the modeless tool window that edits a chart's table (categories, series,
// their labels, values and colours), and the undoable command that applies a new table.
#pragma once

#include <cstdint>

#include "command.h"
#include "llib/gen/list.h"
#include "llib/gtk/modelessdialog.h"

class KDEditor;
class KDSymbolGraph;
struct GraphData;
struct LGuiColorAlpha;

// A new table and colours for a chart, with the chart's present ones for undo; the caller owns it.
KDCommand* KDEditGraphCommandUndo(KDSymbolGraph* chart, GraphData* rows, uint64_t n, LGuiColorAlpha* colours);

class KDEditGraphDataDialog : public LModelessDialog {
public:
    KDEditGraphDataDialog(KDEditor* editor, KDSymbolGraph* chart, unsigned categoryLimit, unsigned seriesLimit);
    ~KDEditGraphDataDialog() override;

    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void LayoutControls(int width, int height);

    // Closes the window when its chart has left its document (deleted, or its creation undone)
    // or its document is no longer open. The main window calls it after every command.
    void CloseIfChartGone();

    KDEditor* pEditor = nullptr;      // not owned
    KDSymbolGraph* pChart = nullptr;  // not owned
    unsigned nCategoryLimit = 12;
    unsigned nSeriesLimit = 12;
};
