// The modal progress dialog and the modal job interface: a job runs on the main thread and
// every stop test and wait it makes runs the dialog's modal session once, so the dialog
// repaints and its Cancel button works while the rest of the program stays blocked.
#pragma once

#include "llib/gen/process.h"
#include "llib/gtk/dialog.h"

// Ids of the progress window's controls.
enum : int {
    kLProgressDialogStatus0 = 101,
    kLProgressDialogStatus1 = 102,
    kLProgressDialogBar = 104,
    kLProgressDialogExtraLine = 106,
    kLProgressDialogNotice = 107,
    kLProgressDialogIcon = 110,
};

struct LModalSessionRecord;

// A job interface whose stop test and waits pump the modal session of a window. Main thread only.
class LMacProcessInterfaceModal : public LProcessInterface {
public:
    explicit LMacProcessInterfaceModal(LMacWindow* modalWindow = nullptr) : window(modalWindow) {}
    LMacProcessInterfaceModal(const LMacProcessInterfaceModal&) = delete;
    LMacProcessInterfaceModal& operator=(const LMacProcessInterfaceModal&) = delete;

    // True at once when stop is set; otherwise runs the session once and answers stop.
    bool IsToStop() override;
    // 1 when stopped, 0 when the time has passed; sleeps in the main loop between passes.
    LProcessResult ProcessWait(unsigned int ms) override;
    // 0 when the signal is raised, 1 on stop, 2 on time-out. The signal is not reset.
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    // The same over every descriptor of the group; their returned events tell which rose.
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;

    // Clears stop and begins the session (or joins the one already recorded for the window);
    // sets stop when the window is detached, closing or has no native window.
    void ModalSessionBegin();
    // Sets stop and ends the session when one is held.
    void ModalSessionStop();
    // Handles what is pending for the dialog without waiting.
    void ModalSessionRunOnce();

    LMacWindow* window = nullptr;             // not owned: the window whose session is run
    LModalSessionRecord* session = nullptr;   // shared with other interfaces over the same window
    bool stop = false;

protected:
    ~LMacProcessInterfaceModal() { ModalSessionStop(); }

private:
    bool menuHeld = false;  // this interface holds one reference of the main-menu disable count
};

// The progress window: two status lines, a progress bar, Cancel. It is the job interface.
class LProgressDialog : public LMacProcessInterfaceModal, public LDialog {
public:
    // The caption is kept, not copied: it must outlive the dialog.
    explicit LProgressDialog(const char* caption);
    virtual ~LProgressDialog();

    // _Open, then OpenModalWindow, MainFunction and CloseModalWindow; MainFunction's answer,
    // false when the dialog could not be opened (MainFunction then never runs).
    bool Open(GtkWidget* parent);
    // Chooses the parent (the given view, else the content view of the current modal window)
    // and creates and shows the window; false when it cannot.
    bool _Open(GtkWidget* parent, bool extraLine);
    // _Open and OpenModalWindow for a caller that drives the dialog; ends with DirectClose.
    bool DirectOpen(GtkWidget* parent);
    void DirectClose(GtkWidget* unused);
    // Shows the parent when it is hidden or disabled, stands above it and begins the session.
    void OpenModalWindow();
    // Leaves the parent, ends the session, destroys the window and sets stop. Harmless twice.
    void CloseModalWindow();

    // Cancel: disables the Cancel button and sets stop; the window stays until the job returns.
    void Close() override;
    void Close(int code) override;

    virtual bool MainFunction() = 0;

    // An alert over the dialog with the caption, the text and one button "Continue".
    void SetError(const char* text) override;
    // Line 0 and 1 are the two status lines; deeper lines are ignored.
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

    LMacWindow* parentWindow = nullptr;  // not owned
    GtkWidget* parentView = nullptr;     // not owned
    bool extraLine = false;
    const char* caption;                 // not owned
    int iconImage = 669;

protected:
    void StopPulse();

    unsigned int pulseTimer = 0;  // the running indeterminate display, 0 when none
};
