// A started main window for the tests of the main window and its parts. The window is made
// and initialised as the program's shell does (MainWindowInit, which runs InitDialog), shown,
// and torn down by the quit and shut-down the shell runs; the welcome dialog is off, every
// feature variant is set by the test (all off unless named), the quit questions answer
// Discard, and the parts of the shell that reach outside the process (the single-instance
// socket, the survey, the close-program prompts, the hang detector) do nothing.
//
//   TEST_F(MainDialogTest, Something) {
//       MainDialog* w = Start({"VELLUMGRAPHFindsymboltexton"});
//       ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "../../llib/gtk/tests/gtktest.h"
#include "llib/gen/locale.h"
#include "llib/gen/settings.h"
#include "llib/gtk/menu.h"
#include "llib/gui/helpoverlay.h"
#include "dialogs/templatedialog.h"
#include "llib/gui/mainwindow.h"
#include "ui.h"
#include "ui_services_testing.h"

// Every variant the main window and its parts ask for, by its on and off names' common stem.
const char* const* VGMainDialogVariantStems();

// Writes the variant record: the names given ("VELLUMGRAPHFindsymboltexton") on, every other
// variant of the list off.
void VGMainDialogSetVariants(std::initializer_list<const char*> on);

// The quit questions of the fixture: Discard, without the check box's repeat.
int VGMainDialogDiscardAll(MainDialog&, const char*, bool, bool& checked);

// The main window placed and active. In a display of its own the window manager activates it
// once it is placed: a pop-up opened before that loses the focus to it and closes.
bool VGTestWaitMainActive(MainDialog& w);

class MainDialogTest : public ::testing::Test {
protected:
    static bool BlankTemplateChoice(bool, KDDiagramType, char* path, size_t size)
    {
        if (path && size) path[0] = 0;
        return true;
    }
    void SetUp() override;

    void TearDown() override;

    // The window made, initialised and shown, its start-up arguments handled. before runs
    // between the construction and the initialisation (hooks, settings).
    MainDialog* Start(std::initializer_list<const char*> variantsOn = {}, void (*before)(MainDialog&) = nullptr);

    // The quit (every document discarded) and the shut-down, as the shell runs them.
    void Stop();

    static void SetArguments(const char* program);

    LMainWindowServices savedServices;
    LMacWindowServices savedWindowServices;
    MainDialog* window = nullptr;
    std::string documentsFolder;
    std::string savedDocuments;
    bool hadDocuments = false;
};
