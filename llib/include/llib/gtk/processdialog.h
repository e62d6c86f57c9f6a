// Progress-dialog jobs: LProcessDialog<T> runs Process(LProcessInterface&, T&) on the main thread
// inside a modal progress dialog that is the job's interface; LProcessDialogRunInterface is the
// same dialog for work its caller drives between DirectOpen and DirectClose.
#pragma once

#include "llib/gtk/progressdialog.h"

// The creator sets result to 2 and job to the record, calls Open(parent view) and reads result:
// a dialog that could not be opened never runs the job and leaves result at 2.
template <class T>
class LProcessDialog : public LProgressDialog {
public:
    explicit LProcessDialog(const char* caption) : LProgressDialog(caption) {}
    virtual ~LProcessDialog() {}

    bool MainFunction() override
    {
        result = job ? Process(*this, *job) : LProcessResultFailure;
        return true;
    }

    LProcessResult result = LProcessResultFailure;
    T* job = nullptr;  // not owned
};

class LProcessDialogRunInterface : public LProgressDialog {
public:
    LProcessDialogRunInterface(const char* caption, GtkWidget* parent) : LProgressDialog(caption), runParentView(parent) {}
    // Closes the window when it is still open.
    virtual ~LProcessDialogRunInterface();

    // Cancel closes the window at once and sets stop; later calls on the interface report stop.
    void Close() override;
    void Close(int code) override;
    bool MainFunction() override { return false; }

    GtkWidget* runParentView;  // not owned: the view it was created with
};
