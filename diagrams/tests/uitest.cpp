// The started main window of the tests.
#include "uitest.h"

// The list ends in a null pointer and carries no count, so callers walk it until they meet null. A
// new stem goes before that entry, spelled without "on" or "off", which the callers append.
const char* const* VGMainDialogVariantStems()
{
    static const char* const kStems[] = {
        "VELLUMGRAPHTitletext",          "VELLUMGRAPHFindsymboltext",     "VELLUMGRAPHHelpoverlaydark",
        "VELLUMGRAPHHelpoverlaylight",   "VELLUMGRAPHHelpoverlayoutlinedark", "VELLUMGRAPHHelpoverlayoutlinelight",
        "VELLUMGRAPHClipart",            "VELLUMGRAPHHelptab",            "VELLUMGRAPHPopuptextoptions",
        "VELLUMGRAPHMoveconnectortextv2", "VELLUMGRAPHUniformtextsize",   "VELLUMGRAPHOnepagepdf",
        "VELLUMGRAPHExportopenfolder",   "VELLUMGRAPHCatalogselectorupdate", "VELLUMGRAPHDefaultfontsettings",
        "VELLUMGRAPHDefaultshapelinesettings", "VELLUMGRAPHAddanchors",   "VELLUMGRAPHDarkv2",
        "VELLUMGRAPHAutoconnectwhenselected", "VELLUMGRAPHHidemidanchor", "VELLUMGRAPHResizetextwidthafteredit",
        "VELLUMGRAPHShowlocksymbolicon",
        nullptr,
    };
    return kStems;
}

void VGMainDialogSetVariants(std::initializer_list<const char*> on)
{
    // The names run together with no separator. With only "VELLUMGRAPHHelptabon" given, the record
    // reads "...VELLUMGRAPHClipartoffVELLUMGRAPHHelptabonVELLUMGRAPHPopuptextoptionsoff...".
    std::string record;
    for (const char* const* stem = VGMainDialogVariantStems(); *stem; ++stem) {
        const std::string onName = std::string(*stem) + "on";
        bool isOn = false;
        for (const char* name : on) isOn = isOn || onName == name;
        record += isOn ? onName : std::string(*stem) + "off";
    }
    // A given name that equals no stem plus "on" is appended as it stands, so a case can also set
    // a variant the list does not hold.
    for (const char* name : on) {
        bool known = false;
        for (const char* const* stem = VGMainDialogVariantStems(); *stem; ++stem)
            known = known || std::string(*stem) + "on" == name;
        if (!known) record += name;
    }
    // A failed assertion returns from this function only; the caller carries on with the test
    // marked as failed.
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", record.c_str()));
}

int VGMainDialogDiscardAll(MainDialog&, const char*, bool, bool& checked)
{
    checked = false;
    return 3;
}

bool VGTestWaitMainActive(MainDialog& w)
{
    GtkWidget* native = w.pNativeWindow;
    // The order matters: a missing native window ends the check before GTK is asked anything, and
    // activity is waited for only once the window is placed.
    return native && VGTestWaitPlaced(native) &&
           VGTestWaitFor([native] { return gtk_window_is_active(GTK_WINDOW(native)) != FALSE; });
}

void MainDialogTest::SetUp()
{
    savedServices = gLMainWindowServices;
    savedWindowServices = gLMacWindowServices;
    gLMainWindowServices = VGMainDialogServices();
    // Documents, autosave copies and recovery live in a folder of the case's own.
    const char* documents = getenv("XDG_DOCUMENTS_DIR");
    // An unset variable and an empty one are told apart here, so that TearDown can unset it again
    // instead of leaving it empty. The value is copied because the setenv below may invalidate the
    // pointer from getenv.
    hadDocuments = documents != nullptr;
    if (documents) savedDocuments = documents;
    char pattern[] = "/tmp/vg-maindialog-XXXXXX";
    // mkdtemp writes the final name into pattern, which therefore has to be a writable array. On
    // failure SetUp ends here with documentsFolder still empty; TearDown runs all the same.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    documentsFolder = pattern;
    setenv("XDG_DOCUMENTS_DIR", documentsFolder.c_str(), 1);
    SetArguments("vellumgraph");
    LHelpOverlayWindow::ResetShownForTest();
    for (const char* name : {"X", "Y", "Width", "Height", "Maximized"})
        (void)LUserSettingDeleteItem("MainWindow", name);
    (void)LUserSettingSetString("Settings", "Welcome", "0");
    (void)LUserSettingSetString("Settings", "MainWindowShownAtStartup", "1");
    // New answers with the blank entry unless a case answers the chooser itself.
    gKDTemplateChooserHook = BlankTemplateChoice;
}

void MainDialogTest::TearDown()
{
    // The window goes first, while the services, hooks and folder it was started with are still in
    // place.
    Stop();
    gKDTemplateChooserHook = nullptr;
    gLMainWindowServices = savedServices;
    gLMacWindowServices = savedWindowServices;
    SetArguments("diagrams_tests");
    if (hadDocuments)
        setenv("XDG_DOCUMENTS_DIR", savedDocuments.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
    std::error_code ignored;
    // An empty name means SetUp never got its folder. The error_code overload reports a failed
    // removal without throwing, so the rest of the clean-up still runs.
    if (!documentsFolder.empty()) std::filesystem::remove_all(documentsFolder, ignored);
    for (const char* name : {"Welcome", "MainWindowShownAtStartup", "ShowGrid", "SnapGrid", "SnapObject",
                             "AutoConnect", "PageView", "AutoSave", "AutoSaveInterval", "AutoSizeText",
                             "AutoFitText", "SnapDistance", "SnapGridDistance", "SnapAngle", "Units",
                             "AutoNumber", "TitleText", "FirstRun"})
        (void)LUserSettingDeleteItem("Settings", name);
    VGMainDialogSetVariants({});
}

// Returns null when GTK cannot be initialised, so a case checks the result before using it. A
// window whose initialisation fails is still returned, not shown, with the failure already
// recorded. The fixture owns the window, and a case that wants a second one calls Stop first,
// because the pointer is overwritten.
MainDialog* MainDialogTest::Start(std::initializer_list<const char*> variantsOn, void (*before)(MainDialog&))
{
    if (!VGTestGtkInit()) return nullptr;
    // Written before the construction, so that the constructor and the initialisation already find
    // the case's variants.
    VGMainDialogSetVariants(variantsOn);
    window = new MainDialog;
    window->pAskSaveHook = VGMainDialogDiscardAll;
    // No recovery question: the case's folder holds nothing to recover.
    window->bRecoveryDone = true;
    if (before) before(*window);
    const bool started = window->MainWindowInit();
    EXPECT_TRUE(started);
    if (!started) return window;
    window->ShowWindow(true);
    EXPECT_TRUE(VGTestWaitFor([this] { return window->bWindowReady; }));
    EXPECT_TRUE(VGTestWaitShown(window->pNativeWindow));
    return window;
}

// Does nothing without a window, so a case may call it itself and TearDown may call it again.
void MainDialogTest::Stop()
{
    if (!window) return;
    // A case may have put in hooks of its own; the quit below must get the Discard answer whatever
    // the case left behind.
    window->pAskSaveHook = VGMainDialogDiscardAll;
    window->pSaveHook = nullptr;
    // A window whose start failed may have no view; it skips the quit and the destruction and is
    // only deleted.
    if (window->hView) {
        EXPECT_TRUE(window->CmCancel());
        window->MainWindowDestroy();
    }
    delete window;
    window = nullptr;
    // The menu bar belonged to the window.
    LMainMenu::theMainMenu.Release();
    // These statics outlive the window, and the next Start in the same process must not find a
    // pointer to the deleted one.
    LMainMenu::theMainMenu.pWindow = nullptr;
    LMainMenu::uRefCount = 0;
    LMainMenu::pHelpMenu = nullptr;
    VGTestSettle();
}

void MainDialogTest::SetArguments(const char* program)
{
    // The string and the array are static so that the pointers handed over stay valid after the
    // return. The next call reuses both. The array ends in null, as an argv does, with a count of
    // 1.
    static std::string kept;
    static char* pointers[2];
    kept = program;
    pointers[0] = &kept[0];
    pointers[1] = nullptr;
    LUnixAppCopyCommandLineArguments(1, pointers);
}
