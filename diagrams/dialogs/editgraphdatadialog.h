// "Edit Graph Data": the modeless tool window that edits a chart's table (categories, series,
// their labels, values and colours), and the undoable command that applies a new table.
#pragma once

#include <cstdint>

#include "command.h"
#include "llib/gen/list.h"
#include "llib/gtk/modelessdialog.h"
#include "llib/gui/brush.h"

class KDColorBoxControl;
class KDEditor;
class KDSymbolGraph;
struct GraphData;

// Control ids of the dialog.
enum : int {
    kKDGraphDataCategoryList = 100,
    kKDGraphDataCategoryLabel = 120,  // + i
    kKDGraphDataSeriesList = 140,
    kKDGraphDataSeriesValues = 160,  // + i
    kKDGraphDataSeriesName = 180,    // + i
    kKDGraphDataSeriesColor = 200,   // + i
    kKDGraphDataCategoryCountText = 300,
    kKDGraphDataCategoryLabelText = 320,  // + i
    kKDGraphDataSeriesCountText = 340,
    kKDGraphDataSeriesValuesText = 360,  // + i
};

// The largest value a chart value may have in the dialog.
constexpr int kKDGraphDataMaxValue = 100000;

// Gives the chart the colours and the table, keeping its axis titles' texts.
void KDApplyGraphTable(KDSymbolGraph* chart, const LGuiColorAlpha* colours, uint64_t colourCount, GraphData* rows,
                       uint64_t n);

// One change of a chart's table and colours, with the chart's former ones for undo.
class EditGraphCommand : public KDCommand {
public:
    // The chart's present table and colours, and copies of the given ones (as many colours as
    // the chart has). Without a chart every table is empty.
    EditGraphCommand(KDSymbolGraph* chart, GraphData* rows, uint64_t n, const LGuiColorAlpha* colours);
    ~EditGraphCommand() override;

    const char* GetName() const override { return "Edit Graph Data"; }
    void Execute() override;
    void Undo() override;

    KDSymbolGraph* pChart = nullptr;  // not owned
    LSizedArray<GraphData> arOldRows;
    LSizedArray<GraphData> arNewRows;
    LSizedArray<LGuiColorAlpha> arOldColors;
    LSizedArray<LGuiColorAlpha> arNewColors;
    uint64_t nNewRowCount = 0;
};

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
    // The chart is still in the document of an open editor, and not marked deleted. Reads
    // neither the chart nor the editor unless both are still there.
    [[nodiscard]] bool IsChartInDocument() const;

    KDEditor* pEditor = nullptr;      // not owned
    KDSymbolGraph* pChart = nullptr;  // not owned
    unsigned nCategoryLimit = 12;
    unsigned nSeriesLimit = 12;
    uint64_t nRows = 0;         // of the chart's table, header included
    uint64_t nSeriesCount = 0;  // pie and doughnut: the slice count
    bool bCircular = false;
    bool bColorsChanged = false;
    bool bFieldsBuilt = false;  // the chart had a table and twelve colours
    bool bShowTips = true;
    LSizedArray<GraphData> arOpeningRows;
    LSizedArray<GraphData> arNewRows;
    LSizedArray<KDColorBoxControl> arSwatches;
    LSizedArray<LGuiColorAlpha> arColors;

private:
    // Enables the category controls of the first count slots, disables the others.
    void EnableCategorySlots(unsigned count, bool allOff);
    // Enables and shows the series controls of the first count slots, the others off.
    void EnableSeriesSlots(unsigned count);
    // The table the fields and lists give, as OK builds it; false at the first refused field
    // (shown as a bubble tip when tips is set).
    bool ReadFields(LSizedArray<GraphData>& rows, bool tips);
    // Shows the message as a bubble tip at the control (while tips are on) and answers false.
    bool Refuse(int id, const char* message);
    // Checks one value token; appends nothing. False (the tip shown) when it is refused.
    bool CheckToken(const char* token, size_t length, int id);
    // Forgets the chart and the editor and closes the window.
    void Forget();
};

// Opens the dialog as the main window does: a tool window over parent, (800, (categories +
// series) x 34) points in pixels of the window's scale, at screen pixel (x, y), laid out and
// shown. False when the window could not be made.
bool KDOpenEditGraphDataDialog(LWindow& parent, KDEditGraphDataDialog& dialog, int x, int y);
