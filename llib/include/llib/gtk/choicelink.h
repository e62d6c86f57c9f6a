// The large two-line buttons of the choice dialog: a title with a description under it.
// Clicking one posts Command(id, 0) to its window.
#pragma once

class LWindow;

class LCommandLinkButton {
public:
    // Added to the window's content view, off-screen until the layout places it.
    static void AddCommandLink(LWindow& window, int id, const char* title, const char* description);
    // The preferred size in pixels; zeros when the id names no command link.
    static void MeasureCommandLinkButtonSizePixels(const LWindow& window, int id, int& width, int& height);
};
