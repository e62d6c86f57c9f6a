// The window demo: a modal dialog with OK, Cancel and Help, a button that opens a modeless
// panel beside it, and a timer that counts the seconds in the caption.
#include "windowdemo.h"

#include <cstdio>

#include "llib/gtk/dialog.h"
#include "llib/gtk/modelessdialog.h"
#include "llib/gtk/timers.h"
#include "llib/gtk/window.h"

namespace {

enum : int {
    kDemoOpenPanel = 101,
    kDemoTimerSeconds = 1,
};

// The modeless panel: closes with its own OK button, Escape or its close button.
class KDDemoPanel : public LModelessDialog {
public:
    void InitDialog() override
    {
        SetCaption("Modeless panel");
        AddOk(0, 0, 96);
        int width = 0, height = 0;
        GetClientSize(width, height);
        LayoutOkCancelHelp(0, 0, width, height);
    }
    virtual ~KDDemoPanel() {}
};

// EvTimer and CmHelp each raise a counter of their own, and UpdateCaption builds the caption from
// both. The panel is a member, so its object lives as long as the dialog, whether or not its
// window is open.
class KDDemoDialog : public LDialog, public LTimerHandler {
public:
    void InitDialog() override
    {
        SetCaption("Window demo");
        AddOkCancelHelp();
        AddPushButton(kDemoOpenPanel, "Open panel", 24, 24, 140, 24);
        int width = 0, height = 0;
        GetClientSize(width, height);
        LayoutOkCancelHelp(0, 0, width, height);
        TimerSet(kDemoTimerSeconds, 1000);
    }

    // Ends what depends on this object: the timer that calls its EvTimer, then the panel, which
    // was opened on this dialog's hView. A panel already closed by the user is left alone.
    void DestroyDialog() override
    {
        TimerDestroy(*this);
        if (panel.IsWindowValid()) panel.Close(kCmdOk);
    }

    void EvTimer(int id) override
    {
        if (id != kDemoTimerSeconds) return;
        ++seconds;
        UpdateCaption();
        // Sets the timer again for the next second. The count is of ticks, not of clock time, so a
        // late tick is not made up for.
        TimerSet(kDemoTimerSeconds, 1000);
    }

    void Command(int id, int detail) override
    {
        // There is one panel object, so a press while its window exists only moves the focus
        // there, and it is opened afresh only once that window is gone.
        if (id == kDemoOpenPanel) {
            if (panel.IsWindowValid())
                SetWindowFocusNoTop(panel.hView);
            else if (!panel.OpenBlankNonResizable(hView, 120, 60))
                std::fprintf(stderr, "The panel could not be opened.\n");
            return;
        }
        // Ids other than the panel button's must still reach the base class.
        LDialog::Command(id, detail);
    }

    void CmHelp() override
    {
        helpRequests++;
        UpdateCaption();
    }

    virtual ~KDDemoDialog() {}

private:
    void UpdateCaption()
    {
        char caption[128];
        if (helpRequests)
            std::snprintf(caption, sizeof caption, "Window demo - %d s - help asked %d times", seconds, helpRequests);
        else
            std::snprintf(caption, sizeof caption, "Window demo - %d s", seconds);
        SetCaption(caption);
    }

    KDDemoPanel panel;
    int seconds = 0;
    int helpRequests = 0;
};

}  // namespace

int RunWindowDemo(int argc, char** argv)
{
    if (!LToolkitInit(&argc, &argv)) {
        std::fprintf(stderr, "No display to show the window demo on.\n");
        return 2;
    }
    KDDemoDialog dialog;
    return dialog.OpenBlankNonResizable(nullptr, 220, 110) ? 0 : 1;
}
