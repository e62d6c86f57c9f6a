// Start-up of the diagram editor: the dark look's variant, then the program's start with the
// main window. Until the application's main window is built, an empty one with the caption and
// the stored size stands in.
#include "llib/gen/darktheme.h"
#include "llib/gen/variant.h"
#include "llib/gtk/application.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gui/mainwindow.h"
#include "llib/net/crashupload.h"
#include "llib/net/twitter.h"
#include "llib/unix/debug.h"

namespace {

class KDStartWindow : public LMainWindow {
public:
    void CmSettings() override {}
    void EvRunArguments(const char* const*, int) override {}
    void EvLoadFile(const char*) override {}
    void EvRecentFileOpen(const char*) override {}
    void LayoutControls(int, int) override {}
    using LMainWindow::EvRunArguments;
};

LMainWindow* KDCreateMainWindow()
{
    return new KDStartWindow;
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
    return LApplicationMain(argc, argv, KDCreateMainWindow);
}
