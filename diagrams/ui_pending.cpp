// Handlers of the command table whose components are still to come: each does nothing yet,
// and a line says what it will do.
#include "ui.h"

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
