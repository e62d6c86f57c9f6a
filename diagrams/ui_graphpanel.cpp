// The chart panel in the side panel's place while the "Graph" tab is current, and the ribbon
// tabs' switching between the two panels.
#include "catalogues/symbol_graph.h"
#include "graphingpanel.h"
#include "symbolpanel.h"
#include "ui.h"

void MainDialog::InitChartPanel()
{
    if (pGraphingPanel) return;
    pGraphingPanel = new KDGraphingPanel(this);
    pGraphingPanel->Init(*this);
    pGraphingPanel->ShowWindow(false);
}

void MainDialog::DestroyChartPanel()
{
    if (pGraphingPanel && pGraphingPanel->hView) pGraphingPanel->Destroy();
}

void MainDialog::DeleteChartPanel()
{
    DestroyChartPanel();
    delete pGraphingPanel;
    pGraphingPanel = nullptr;
}

void MainDialog::ShowChartPanel(bool show)
{
    chartPanelShown = show;
    if (pGraphingPanel && pGraphingPanel->hView) pGraphingPanel->ShowWindow(show);
}

void MainDialog::LayoutChartPanel(int x, int y, int width, int height)
{
    if (pGraphingPanel && pGraphingPanel->hView) pGraphingPanel->MovePixels(x, y, width, height);
}

void MainDialog::SelectChartPanelCatalogue()
{
    if (pGraphingPanel) pGraphingPanel->ShowGraphCatalogue();
}

void MainDialog::CmRibbonTab(int id)
{
    // Without a document, and in full screen, neither panel shows.
    if (currentDocumentWindow && !fullScreen.bEntered) {
        if (id == 10005) {
            ShowSidePanel(false);
            SelectChartPanelCatalogue();
            ShowChartPanel(true);
        } else {
            ShowChartPanel(false);
            ShowSidePanel(true);
            if (id != 10002)
                if (KDSymbolPanel* panel = SidePanel(); panel && panel->GetCatalogue() == int(kKDGraphCatalogue))
                    panel->SetCatalogue(0);
        }
    }
    RedrawWindow();
}
