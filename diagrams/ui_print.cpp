// Printing, the print preview and the page setup pop-up.
#include "ui.h"

// TODO: print the page tiles through the print panel.
void MainDialog::CmPrint() {}
// TODO: the print preview dialog.
void MainDialog::CmPrintPreview() {}
void MainDialog::CmPrintMenu() {}
// TODO: the page setup pop-up.
void MainDialog::CmPage() {}
