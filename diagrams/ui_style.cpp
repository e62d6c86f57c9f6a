// The style pop-ups and the object properties dialog.
#include "ui.h"

// TODO: the fill, line, font and arrow pop-ups, the properties and text-options dialogs.
void MainDialog::ShowStyleFill(int) {}
void MainDialog::ShowStyleLine(int) {}
void MainDialog::ShowStyleFont(int) {}
void MainDialog::ShowStyleArrow(int) {}
void MainDialog::ShowProperties() {}
void MainDialog::ShowTextOptions() {}
