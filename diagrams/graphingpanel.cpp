#include "graphingpanel.h"

#include "catalogues/symbol_graph.h"
#include "ui.h"

KDGraphingPanel::KDGraphingPanel(MainDialog* owner) : LEmbeddedWindow(false, false, false), pOwner(owner) {}

KDGraphingPanel::~KDGraphingPanel() = default;

void KDGraphingPanel::InitDialog() {}

void KDGraphingPanel::LayoutControls(int, int, int, int) {}

void KDGraphingPanel::ShowGraphCatalogue() {}

int KDGraphingPanel::SelectedKind() const
{
    return -1;
}

void KDGraphingPanel::MakeCatalogueObject() {}

void KDGraphingPanel::MakeCatalogueObject(int, int, GraphData*, uint64_t) {}

bool KDGraphingPanel::OpenCSVFile(LSizedArray<GraphData>&)
{
    return false;
}
