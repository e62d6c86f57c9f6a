// The scroll view around scrollable paint controls (LCustomCocoaScrollView, a scrolled window
// whose document view is a paint-control view showing the visible area) and the scroll-view
// object that binds to it (LScrollView). Sizes and positions are pixels. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include "llib/gtk/window.h"

class LScrollView;

struct LCustomCocoaScrollView {
    GtkScrolledWindow parent;
    LScrollView* pScrollView;  // not owned
    gboolean hasSubView;
    long tag;
};

GType l_custom_cocoa_scroll_view_get_type();
bool LIsCustomCocoaScrollView(GtkWidget* widget);
LCustomCocoaScrollView* LCustomCocoaScrollViewGet(GtkWidget* widget);  // null for other widgets

// initWithRect:cid: frame in points; scrollers shown as needed, not overlaid.
GtkWidget* LCustomCocoaScrollViewNew(double x, double y, double w, double h, long cid);
// The document view (a scrollable widget); marks hasSubView.
void LCustomCocoaScrollViewSetSubView(GtkWidget* scrollView, GtkWidget* document);
GtkWidget* LCustomCocoaScrollViewDocumentView(GtkWidget* scrollView);
bool LCustomCocoaScrollViewHasSubView(GtkWidget* scrollView);
void LCustomCocoaScrollViewSetEnabled(GtkWidget* scrollView, bool enabled);
bool LCustomCocoaScrollViewIsEnabled(GtkWidget* scrollView);
void LCustomCocoaScrollViewSetLlibScrollView(GtkWidget* scrollView, LScrollView* object);
LScrollView* LCustomCocoaScrollViewLlibScrollView(GtkWidget* scrollView);
// The width in pixels a shown vertical scroller takes (the height of a horizontal one).
int LCustomCocoaScrollViewScrollerWidthPixels(GtkWidget* scrollView);
bool LCustomCocoaScrollViewHasVisibleVScroller(GtkWidget* scrollView);
bool LCustomCocoaScrollViewHasVisibleHScroller(GtkWidget* scrollView);
// The scroll position (the visible area's origin in the document) and the visible size, points.
void LCustomCocoaScrollViewGetVisibleRect(GtkWidget* scrollView, double& x, double& y, double& w, double& h);

class LScrollView {
public:
    LScrollView() = default;
    virtual ~LScrollView();
    LScrollView(const LScrollView&) = delete;
    LScrollView& operator=(const LScrollView&) = delete;

    virtual void MoveScrollViewPixels(int x, int y, int w, int h);
    virtual void UpdateScroll() {}

    // Binds to the control id when it is a scroll view whose document view is of the toolkit's
    // view family; nothing when bound already or the window has no view.
    void Init(LWindow& window, int id, int, int);
    void SetContentSize(int width, int height);
    int GetContentSizeHorizontalPixels() const { return nContentWidth; }
    int GetContentSizeVerticalPixels() const { return nContentHeight; }
    int GetScrolledPositionHorizontalPixels() const;
    int GetScrolledPositionVerticalPixels() const;
    void ScrollVerticallyToPixels(int y);

    LWindow* pWindow = nullptr;          // not owned
    int nContentWidth = 0;               // pixels
    int nContentHeight = 0;
    GtkWidget* hScrollView = nullptr;    // LCustomCocoaScrollView; not referenced
    GtkWidget* hDocumentView = nullptr;  // not referenced

private:
    static void OnScrollViewDestroyed(GtkWidget* view, void* self);
    unsigned long destroyHandler = 0;
};
