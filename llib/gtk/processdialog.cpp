// The caller-driven progress dialog.
#include "llib/gtk/processdialog.h"

LProcessDialogRunInterface::~LProcessDialogRunInterface()
{
    DirectClose(runParentView);
}

void LProcessDialogRunInterface::Close()
{
    DirectClose(runParentView);
}

// The argument is ignored; both forms end in DirectClose with the stored parent view.
void LProcessDialogRunInterface::Close(int)
{
    Close();
}
