// The chart commands of the "Graph" ribbon tab and the menus, and the template chooser's two
// openers: New and the graph templates.
#include "dialogs/templatedialog.h"
#include "ui.h"

void MainDialog::CmNew()
{
    // Until templates can be chosen, New makes the chooser's blank diagram.
    CmNewBlank();
}

// TODO: the selected chart as a picture on the clipboard.
void MainDialog::CmCopyChartToClipboard() {}
// TODO: the chart commands of the "Graph" ribbon tab.
void MainDialog::CmChangeGraphBackground() {}
void MainDialog::CmEditGraphTitle() {}
void MainDialog::CmToggleAxisTitles() {}
void MainDialog::CmSwitchGraphAxes() {}
void MainDialog::CmShowGraphFontStyle() {}
void MainDialog::CmToggleGraphKeys() {}
void MainDialog::CmToggleGraphValues() {}
void MainDialog::CmLoadGraphData() {}
void MainDialog::CmEditGraphData() {}
void MainDialog::CmOpenGraphTemplates() {}
void MainDialog::CmChangeGraphType(int) {}
// TODO: enable the "Graph" tab's items from the selected chart.
void MainDialog::EnableGraphToolbarItems() {}
void MainDialog::UpdateGraphToolbarItemImage() {}
void MainDialog::SelectLastCreatedGraph() {}
void MainDialog::CloseGraphDataDialogIfChartGone() {}
