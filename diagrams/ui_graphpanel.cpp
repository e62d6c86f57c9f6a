// The chart panel in the side panel's place while the "Graph" tab is current, and the ribbon
// tabs' switching between the two panels.
#include "graphingpanel.h"
#include "ui.h"

void MainDialog::InitChartPanel() {}

void MainDialog::DestroyChartPanel() {}

void MainDialog::DeleteChartPanel() {}

void MainDialog::ShowChartPanel(bool) {}

void MainDialog::LayoutChartPanel(int, int, int, int) {}

void MainDialog::SelectChartPanelCatalogue() {}

void MainDialog::CmRibbonTab(int id)
{
    (void)id;
    RedrawWindow();
}
