// The scroll view object of scrolling embedded windows and of controls wrapped in a scroll
// view: LScrollView with the operations that create, adopt, size and measure the scroll view
// and its document view. Sizes and positions are pixels. Main thread only.
#pragma once

#include "llib/gtk/paintcontrolscrollview.h"

class LMacWindow;

class LEmbeddedScrollView : public LScrollView {
public:
    LEmbeddedScrollView() = default;
    ~LEmbeddedScrollView() override;

    // Places the scroll view in the window's view; the document view takes at least the
    // visible size.
    void MoveScrollViewPixels(int x, int y, int w, int h) override;
    // The clip view scrolled: the scrolled embedded window hears of it.
    void UpdateScroll() override;

    // Wraps the control with that id: a scroll view with a document view of the toolkit's view
    // family is adopted; otherwise a scroll view tagged with the id is made over the window's
    // view (for an id below 1 with a new paint control as its document view).
    void Init(LWindow& window, int controlId, int, int);
    // Adopts a pair; false (and nothing bound) unless scrollView is a direct subview of the
    // window's view and documentView is its document view.
    bool Init(LWindow& window, GtkWidget* scrollView, GtkWidget* documentView);
    // The control with that id (id below 1: a new paint control) becomes the document view.
    void EmbedSubControl(int controlId);
    // The document view takes the content size, or the visible size where that is larger.
    void SetContentSize(int w, int h);
    // The scroll view's frame in the window's client pixels.
    void GetViewSize(int& x, int& y, int& w, int& h) const;
    // The larger of the stored content size and the visible size.
    int GetContentSizeHorizontalPixels() const;
    int GetContentSizeVerticalPixels() const;
    // The scrollers the scroll view shows at its current frame and document size.
    void GetShownScrollers(bool& horizontal, bool& vertical) const;
    // Thickness of a scroller in pixels.
    int ScrollerThicknessPixels() const;
    // Window, scroll view and document view are forgotten (the views are not touched).
    void Forget();

    LMacWindow* pScrolledWindow = nullptr;  // the embedded window shown in the scroll view; not owned

private:
    void Bind(LWindow& window, GtkWidget* scrollView, GtkWidget* documentView);
    static void OnDestroyed(GtkWidget* view, void* self);
    unsigned long ownDestroyHandler = 0;
};
