// A modal dialog the user may resize: it remembers its size and place under a settings name
// and handles keys. Main thread only.
#pragma once

#include "llib/gtk/dialog.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/resizable.h"

class LResizableDialog : public LMacKeyDialog<LDialog>, public LResizable {
public:
    LResizableDialog() = default;
    ~LResizableDialog() override;

    // Sizes in dialog characters; false at once (the dialog brought forward) when it is
    // already open, else the modal result. The last two values are not used.
    bool Open(GtkWidget* parentView, const char* settingsName, int width, int height, int minWidth, int minHeight, int,
              int);
    // 'ok  ' for a dialog that uses a panel, else 'not!'.
    void Close() override;
    // Stores size and place under the settings name, then closes.
    void Close(int code) override;

    char settingsName[260] = {};
};
