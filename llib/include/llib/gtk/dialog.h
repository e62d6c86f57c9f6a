// Dialogs: windows opened from a generated layout or blank, and run by the virtual Run.
#pragma once

#include "llib/gtk/window.h"

class LDialog : public LWindow {
public:
    // A generated layout: size in points, title, close button, and the builder that adds the
    // controls, called with (window, x, y, is-top-level).
    struct OpenGenData {
        int width = 0;
        int height = 0;
        char title[260] = {};
        bool hasCloseButton = false;
        void (*builder)(LWindow& window, int x, int y, bool topLevel) = nullptr;
    };

    LDialog() = default;
    ~LDialog();

    // LDialog: modal run; LModelessDialog: floating run.
    virtual bool Run(LWindow* parent, LCocoaDialogCenterMode mode);

    bool Open(GtkWidget* parentView, const OpenGenData& data);
    bool CreateFromLXA(const OpenGenData& data);
    // Size in dialog characters.
    bool OpenBlankNonResizable(GtkWidget* parentView, float w, float h);
    // Size in half points.
    bool OpenBlankNonResizable(GtkWidget* parentView, int w, int h);
    bool OpenBlankBorderless(GtkWidget* parentView, int w, int h);

    bool bUsePanel = false;
};
