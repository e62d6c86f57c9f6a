#include "dialogs/editgraphdatadialog.h"

#include "catalogues/symbol_graph.h"

KDCommand* KDEditGraphCommandUndo(KDSymbolGraph*, GraphData*, uint64_t, LGuiColorAlpha*)
{
    return nullptr;
}

KDEditGraphDataDialog::KDEditGraphDataDialog(KDEditor* editor, KDSymbolGraph* chart, unsigned categoryLimit,
                                             unsigned seriesLimit)
    : pEditor(editor), pChart(chart), nCategoryLimit(categoryLimit), nSeriesLimit(seriesLimit)
{
}

KDEditGraphDataDialog::~KDEditGraphDataDialog() = default;

void KDEditGraphDataDialog::InitDialog() {}

bool KDEditGraphDataDialog::CmOk()
{
    return true;
}

void KDEditGraphDataDialog::Command(int id, int detail)
{
    LModelessDialog::Command(id, detail);
}

void KDEditGraphDataDialog::LayoutControls(int, int) {}

void KDEditGraphDataDialog::CloseIfChartGone() {}
