// Shared parts of the status bar, info bar and caption toolbar tests: a resizable window that
// lays out a status bar and an info bar the way the main window does, and records commands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dark_testing.h"
#include "gtktest.h"
#include "llib/gtk/resizable.h"
#include "llib/gtk/statusbar.h"
#include "llib/gui/infobar.h"
#include "paintcontrol_fixture.h"

class VGChromeWindow : public VGTestWindow, public LResizable {
public:
    LStatusBar status;
    LInfoBar<VGChromeWindow> info;
    int laidOutWidth = 0;
    int laidOutHeight = 0;  // left above the bars at the last layout
    std::vector<int> enabledAfter;  // the commands seen when EnableControls ran

    VGChromeWindow() { info.SetOwner(this); }
    ~VGChromeWindow() override { DestroyCommon(); }

    void LayoutControls(int width, int height) override
    {
        LStatusBar::StatusBarLayout(hView, width, height);
        int x = 0, y = 0;
        info.Layout(x, y, width, height);
        laidOutWidth = width;
        laidOutHeight = height;
    }
    void EnableControls() override
    {
        VGTestWindow::EnableControls();
        enabledAfter.push_back(commands.empty() ? 0 : commands.back().first);
    }

    // A resizable titled window of w x h points, shown, with the bars made.
    void OpenWithBars(int w = 500, int h = 300, bool statusBar = true, bool infoBar = true)
    {
        CreateCocoaWindow(int(w * VGTestScale()), int(h * VGTestScale()),
                          kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleResizable, false, nullptr);
        gtk_window_set_accept_focus(GTK_WINDOW(pNativeWindow), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(pNativeWindow), FALSE);
        ResizableHandlerSet(this);
        bControlsReady = true;
        if (statusBar) status.StatusBarInit(hView, 0);
        if (infoBar) info.Init();
        ShowWindow(true);
    }
    int Count(int id) const
    {
        int n = 0;
        for (const auto& c : commands) n += c.first == id;
        return n;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> out;
        for (const auto& c : commands) out.push_back(c.first);
        return out;
    }
};

inline int VGRound(double x)
{
    return int(x + 0.5);
}

// Pins the toolkit's theme for the window colours; the previous one comes back afterwards.
class VGPinAdwaita {
public:
    VGPinAdwaita()
    {
        g_object_get(gtk_settings_get_default(), "gtk-theme-name", &previous, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    }
    ~VGPinAdwaita()
    {
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", previous, nullptr);
        g_free(previous);
    }
    VGPinAdwaita(const VGPinAdwaita&) = delete;
    VGPinAdwaita& operator=(const VGPinAdwaita&) = delete;

private:
    char* previous = nullptr;
};
