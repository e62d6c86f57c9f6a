// Start-up of the diagram editor: the dark look's variant, the install step's file type, then
// the program's start with the main window.
#include "llib/gen/darktheme.h"
#include "llib/gen/install.h"
#include "llib/gen/variant.h"
#include "llib/gtk/application.h"
#include "llib/gtk/install.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gui/mainwindow.h"
#include "llib/net/crashupload.h"
#include "llib/net/twitter.h"
#include "llib/unix/debug.h"
#include "ui.h"

namespace {

LMainWindow* KDCreateMainWindow()
{
    return new MainDialog;
}

}  // namespace

int main(int argc, char** argv)
{
    // The dark look is this installation's variant; installed before anything asks for it.
    LDarkThemeSetVariantReader([] { return LSVariant("VELLUMGRAPHDarkv2on", "VELLUMGRAPHDarkv2off"); });
    // The sharing login shows the service's authorisation page in the user's browser.
    (void)LTwitterSetWebPageOpener(LOpenWebPage);
    // Crash reports go to the maker's server over TLS.
    LDebugSetUploadFunction(ProcessHTTPSPostFileAsFormData);
    // Installing makes the program the handler of its documents.
    LInstallerSetOnInstall([] { (void)MainDialog::OnInstall(); });
    // The start-up's install step, the shipped components and the desktop entry at exit.
    LInstallerRegisterApplicationServices();
    return LApplicationMain(argc, argv, KDCreateMainWindow);
}
