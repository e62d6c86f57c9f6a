// Modeless dialogs: panels that stay open beside their parent, optionally closing themselves
// when the user turns to the parent window.
#pragma once

#include "llib/gtk/dialog.h"

struct _GtkGesture;
typedef struct _GtkGesture GtkGesture;

class LModelessDialog : public LDialog {
public:
    LModelessDialog();

    // All open at 1 x 1 pixel; the caller sizes the window afterwards.
    bool OpenBlank(GtkWidget* parentView);
    bool OpenBlank(GtkWidget* parentView, bool startHidden);
    bool OpenBlankPopup(GtkWidget* parentView);
    // Hidden until the caller shows it.
    bool OpenBlankThinFrame(GtkWidget* parentView);
    bool OpenBlankToolWindow(GtkWidget* parentView, bool resizable);

    void SetAutoCloseOnFocusLost(bool on);
    void ApplyAutoCloseOnFocusLost();
    // After a modal window of its own (a picker) has closed: the focus the window manager then
    // moves does not close the panel; it stays until the next press, which closes it when it
    // falls on the parent window (a click outside).
    void HoldThroughFocusReturn();
    // A frameless panel that takes the keyboard only while one of its text inputs is typed
    // into: a click in the input takes the keys, Return, Tab, Escape (which puts the input's
    // text back) or the end of its editing gives them back to the window that had them.
    void SetBecomesKeyOnlyIfNeeded(bool on);
    [[nodiscard]] bool HoldsKeysForInput() const;

    bool Run(LWindow* parent, LCocoaDialogCenterMode mode) override;
    virtual ~LModelessDialog();
    void Close(int code) override;
    void Close() override;
    void EvDeactivate() override;

    bool bAutoCloseOnFocusLost = false;
    bool bShowWhenRun = true;

private:
    friend struct LModelessDialogObservers;
    void RemoveAutoCloseObservers();

    GtkWidget* pObservedParent = nullptr;  // referenced while observed
    GtkWidget* pObservedSelf = nullptr;    // referenced while observed
    GtkGesture* pParentPress = nullptr;    // owned: presses on the parent, seen first
    GtkGesture* pOwnPress = nullptr;       // owned: presses on the panel, seen first
    bool bHoldingFocusReturn = false;
    unsigned long parentObservers[3] = {0, 0, 0};
    unsigned long selfObserver = 0;
    int parentWidth = -1;
    int parentHeight = -1;
};
