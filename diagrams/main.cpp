// Start-up of the diagram editor. Until the main window is in place the program shows a
// small dialog of the window toolkit.
#include "windowdemo.h"

int main(int argc, char** argv)
{
    return RunWindowDemo(argc, argv);
}
