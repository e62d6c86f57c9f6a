// Start-up of the diagram editor. Until the main window is in place the program shows a
// small dialog of the window toolkit.
#include "llib/gen/darktheme.h"
#include "llib/gen/variant.h"
#include "windowdemo.h"

int main(int argc, char** argv)
{
    // The dark look is this installation's variant.
    LDarkThemeSetVariantReader([] { return LSVariant("VELLUMGRAPHDarkv2on", "VELLUMGRAPHDarkv2off"); });
    return RunWindowDemo(argc, argv);
}
