// Shared set-up of the GUI tests: the toolkit is started once per process, and conditions are
// awaited by running the main loop with generous time-outs.
#pragma once

#include <functional>

#include <gtk/gtk.h>

// Starts the toolkit (once); false when there is no display.
bool VGTestGtkInit();

// Runs the main loop until cond is true or ms have passed; answers cond().
bool VGTestWaitFor(const std::function<bool()>& cond, unsigned int ms = 15000);

// Runs the main loop until everything already under way has been handled: three times, a round
// trip to the display server, then every ready event, posted command, idle call and redraw,
// and what they queue in turn, up to an idle call of the lowest priority. Answers false when
// that takes longer than ms. The check that something did not happen follows it.
bool VGTestSettle(unsigned int ms = 15000);

// Runs the main loop until a plain timeout of ms set now has fired: every timer due no later
// than that has fired by then. False when that takes far longer.
bool VGTestPassTimerDue(unsigned int ms);

// Settles, then waits for the end of one more frame of widget's window: every redraw asked
// for before has been painted by then. False when the widget has no frame clock or after ms.
bool VGTestNextFrame(GtkWidget* widget, unsigned int ms = 15000);

// Runs a request for the clipboard's text to its end: the answer to a paste asked for before
// has been handled by then.
void VGTestClipboardRoundTrip();

// Waits until the toolkit has mapped the top-level window, then settles; answers false after
// ms. The toolkit reports the map when it asks for it: the window manager may not have placed
// the window yet (VGTestWaitPlaced waits for that).
bool VGTestWaitShown(GtkWidget* window, unsigned int ms = 15000);
// Waits until the window manager has put a shown window where it stays (the display server
// shows it, and its origin and size are the same before and after a round trip to the window
// manager) and the next frame has laid it out. Pointer events placed from the origin need it.
bool VGTestWaitPlaced(GtkWidget* window);
// Waits until the window manager has met every request made before (maps, moves, resizes,
// state changes), then settles: a request that the manager answers is made after them, and
// its answer awaited. Without a manager that answers it, only settles. False after ms.
bool VGTestWindowManagerRoundTrip(unsigned int ms = 15000);
// Sends a top-level window, through the display server, the configure event a window manager
// sends after each change it makes, with the place and size the window has there now.
void VGTestSendConfigureAnswer(GtkWidget* window);
// The window manager's borders around a top-level window (left, right, top, bottom) in the
// display's pixels, as it publishes them; false when it does not.
bool VGFrameExtents(GdkWindow* window, long extents[4]);
// Handles not one event until the display server has the top-level window at this size in
// points (a resize asked of the window manager has been made, and the toolkit not yet told of
// it); false after 15 s.
bool VGTestWaitServerSizeUnhandled(GdkWindow* window, int width, int height);

// Runs the main loop for ms. Kept for callers that still wait for a fixed time; new cases
// wait for an event or state instead.
void VGTestPump(unsigned int ms);

// Sends a key press to a native window as if typed.
// A key press or release at the native window of a realised widget, as if typed.
void VGTestKey(GtkWidget* native, GdkEventType type, guint keyval, guint state = 0);
void VGTestKeyPress(GtkWidget* native, guint keyval, GdkModifierType state = GdkModifierType(0));

// A named widget class derived from GtkBox, registered once (toolkit classes not built here).
GType VGTestContainerType(const char* name);

// Holds an exclusive lock on a file shared by every test process for a scope: tests in
// parallel share the display's clipboard, and each clipboard test takes this lock first.
class VGTestClipboardLock {
public:
    VGTestClipboardLock();
    ~VGTestClipboardLock();
    VGTestClipboardLock(const VGTestClipboardLock&) = delete;
    VGTestClipboardLock& operator=(const VGTestClipboardLock&) = delete;

    bool locked() const { return fd >= 0; }

private:
    int fd = -1;
};

#define VG_REQUIRE_GTK()                                         \
    do {                                                         \
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";      \
    } while (0)

#include <string>
#include <vector>

#include "llib/gtk/dialog.h"

// A shown message dialog's headline and message, and the labels of its buttons with the
// responses (1 to 3) they give, in that order.
struct VGMessageDialogTexts {
    std::string headline, message;
    std::vector<std::string> buttons;
    std::vector<int> responses;
};
// The first mapped message dialog among the top-level windows, with its texts; null when none.
GtkDialog* VGShownMessageDialog(VGMessageDialogTexts& texts);

// A dialog that records its hooks and runs scripted actions from them.
class VGTestDialog : public LDialog {
public:
    std::vector<std::string> log;
    std::function<void(VGTestDialog&)> onInit;
    std::function<void(VGTestDialog&)> onReady;
    bool cmOkResult = true;
    bool cmCancelResult = true;
    int enableCount = 0;

    void InitDialog() override
    {
        log.push_back("InitDialog");
        if (onInit) onInit(*this);
    }
    void EvWindowReady() override
    {
        log.push_back("EvWindowReady");
        // A script that fails to close the dialog must not hang the test.
        if (!safetyTimer)
            safetyTimer = g_timeout_add_seconds(30, [](gpointer d) -> gboolean {
                VGTestDialog* dialog = static_cast<VGTestDialog*>(d);
                dialog->safetyTimer = 0;
                dialog->log.push_back("safety close");
                if (dialog->IsWindowValid()) dialog->Close(LFourCharCode("safe"));
                return G_SOURCE_REMOVE;
            }, this);
        if (onReady) onReady(*this);
    }
    void DestroyDialog() override { log.push_back("DestroyDialog"); }
    bool CmOk() override
    {
        log.push_back("CmOk");
        return cmOkResult;
    }
    bool CmCancel() override
    {
        log.push_back("CmCancel");
        return cmCancelResult;
    }
    void EnableControls() override { ++enableCount; }
    void Command(int id, int detail) override
    {
        log.push_back("Command " + std::to_string(id));
        LDialog::Command(id, detail);
    }
    virtual ~VGTestDialog()
    {
        if (safetyTimer) g_source_remove(safetyTimer);
    }
    guint safetyTimer = 0;

    bool Has(const std::string& entry) const
    {
        for (const std::string& e : log)
            if (e == entry) return true;
        return false;
    }
};

// A plain top-level window that records its commands; shown at once.
class VGTestWindow : public LWindow {
public:
    std::vector<std::pair<int, int>> commands;
    int enableCount = 0;

    void Command(int id, int detail) override
    {
        commands.push_back({id, detail});
        LWindow::Command(id, detail);
    }
    void EnableControls() override { ++enableCount; }
    virtual ~VGTestWindow() {}

    void Open(bool show = true)
    {
        CreateCocoaWindow(300, 200, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        // Tests in parallel share the display: these windows never take the keyboard, so no
        // key-status change adds EnableControls calls.
        gtk_window_set_accept_focus(GTK_WINDOW(pNativeWindow), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(pNativeWindow), FALSE);
        g_signal_handlers_disconnect_matched(pNativeWindow,
                                             GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DETAIL | G_SIGNAL_MATCH_DATA),
                                             g_signal_lookup("notify", G_TYPE_OBJECT), g_quark_from_static_string("is-active"),
                                             nullptr, nullptr, pWindowManager);
        if (show) ShowWindow(true);
    }
};
