// Command links: large flat choices with a bullet, a title and an optional description under
// it, in a rounded frame that lights up under the mouse. A command link is a paint control in a
// view of its own; releasing the mouse over the link it went down on posts the link's id to its
// window as a command. Main thread only.
#pragma once

#include "llib/gtk/paintcontrol.h"

class LWindow;
class LCommandLinkButton;

// The view of a command link owns its LCommandLinkButton (freed with the view). Null for a view
// that is not a command link.
LCommandLinkButton* LCocoaCommandLinkButtonGet(GtkWidget* view);

class LCommandLinkButton : public LPaintControl {
public:
    LCommandLinkButton() = default;
    ~LCommandLinkButton() override;

    // Adds a command link view of 500 x 30 points at the window's top left; the caller places
    // and sizes it afterwards.
    static void AddCommandLink(LWindow& window, int id, const char* title, const char* description);
    // Takes the texts without their ampersand markers ("&&" shows one ampersand) and binds the
    // control, when the window has a control with that id; otherwise nothing.
    void Init(LWindow& window, int id, const char* title, const char* description);

    // The size in pixels the link needs; 0 x 0 without a window.
    void MeasureCommandLinkButtonSizePixels(int& width, int& height) const;
    // The same for the command link of an id; 0 x 0 when the id names none.
    static void MeasureCommandLinkButtonSizePixels(const LWindow& window, int id, int& width, int& height);

    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void Paint(LPaintContext& ctx) override;

    bool hot = false;
    bool pressed = false;
    char title[260] = "";
    char description[260] = "";

private:
    struct Metrics;
    void Measure(LPaintContext& ctx, Metrics& m) const;
    void Redisplay();
};

// The context's font becomes the view's control font at 1.25 (title) or 0.85 times its size, in
// pixels of the view.
void SetFontSize(LPaintContext& ctx, bool title);
