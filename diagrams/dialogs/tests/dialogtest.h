// What the dialog tests share: settings in a scratch folder, and a dialog that runs a script
// once it is on screen.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "../../../llib/gen/tests/scratchfolder.h"
#include "../../../llib/gtk/tests/gtktest.h"
#include "llib/gen/settings.h"

// Settings in a scratch folder.
class VGDialogTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        const char* old = getenv("XDG_CONFIG_HOME");
        if (old) savedConfig = old;
        hadConfig = old != nullptr;
        mkdir(Path("config").c_str(), 0700);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ScratchFolderTest::TearDown();
    }
    static std::string Setting(const char* key)
    {
        char value[260] = {};
        _LUserSettingGetString("Settings", key, "<none>", value);
        return value;
    }
    std::string savedConfig;
    bool hadConfig = false;
};

// Runs a script once the dialog is on screen; a script that leaves it open fails the test.
template <class Dialog>
class VGScriptedDialog : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void(VGScriptedDialog&)> script;
    guint safety = 0;
    ~VGScriptedDialog()
    {
        if (safety) g_source_remove(safety);
    }
    void EvWindowReady() override
    {
        Dialog::EvWindowReady();
        safety = g_timeout_add_seconds(60, [](gpointer d) -> gboolean {
            auto* dialog = static_cast<VGScriptedDialog*>(d);
            dialog->safety = 0;
            ADD_FAILURE() << "the script left the dialog open";
            if (dialog->IsWindowValid()) dialog->Close(kCmdCancel);
            return G_SOURCE_REMOVE;
        }, this);
        if (script) script(*this);
    }
    GtkWidget* Control(int id) const { return LWindow::GetControlHandle(this->hView, id); }
    bool Enabled(int id) const { return Control(id) && gtk_widget_get_sensitive(Control(id)); }
    std::string Rect(int id) const
    {
        int x = 0, y = 0, w = 0, h = 0;
        this->GetControlPixels(id, x, y, w, h);
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
    }
};
