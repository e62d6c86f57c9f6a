// The scroll view object of scrolling embedded windows and wrapped controls.
#include "llib/gtk/scrollview.h"

#include <cmath>

#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/viewbase.h"
#include "windowimpl.h"

// --- Helpers ---

static double LScrollViewScale(const LScrollView& scroll)
{
    // Prefers the bound window's view and falls back to the scroll view itself when no window is
    // set.
    return LMacWindow::GetBackingScaleFactor(scroll.pWindow ? scroll.pWindow->hView : scroll.hScrollView);
}

static bool LScrollViewIsDocumentKind(GtkWidget* view)
{
    // The kinds of view accepted as a scrolled document; both Init variants and EmbedSubControl
    // reject others through this test.
    return view && (LCocoaViewBase::Get(view) || LIsCocoaWindowContentView(view) || LIsCocoaPaintControlImpl(view));
}

// The scrollers a scroll view of w by h pixels shows over a content of cw by ch pixels, with
// scrollers sb pixels thick. A shown scroller narrows the other direction, so the answer is
// settled by a few rounds.
static void LScrollViewScrollersFor(GtkWidget* scrollView, int w, int h, int cw, int ch, int sb, bool& hShown,
                                    bool& vShown)
{
    GtkPolicyType hp = GTK_POLICY_NEVER;
    GtkPolicyType vp = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(scrollView), &hp, &vp);
    // Scrollers that are always on count from the start. Automatic ones start hidden and are
    // decided in the rounds below.
    hShown = hp == GTK_POLICY_ALWAYS;
    vShown = vp == GTK_POLICY_ALWAYS;
    // A 100 by 100 view with scrollers of 15 and a content of 120 by 95 needs more than one round.
    // First the height fits and the width does not, so the horizontal scroller appears; it leaves
    // 85 of height, so round two adds the vertical one. Round three changes nothing.
    for (int round = 0; round < 3; ++round) {
        if (vp == GTK_POLICY_AUTOMATIC) vShown = ch > h - (hShown ? sb : 0);
        if (hp == GTK_POLICY_AUTOMATIC) hShown = cw > w - (vShown ? sb : 0);
    }
}

// The document view's minimum size in points, as the scroll view measures it.
static void LScrollViewChildSize(GtkWidget* scrollView, int& w, int& h)
{
    w = h = 0;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(scrollView));
    if (!child) return;
    int natural = 0;
    gtk_widget_get_preferred_width(child, &w, &natural);
    gtk_widget_get_preferred_height(child, &h, &natural);
}

// --- LEmbeddedScrollView ---

LEmbeddedScrollView::~LEmbeddedScrollView()
{
    // Disconnects the destroy handler, which carries this object as its data and would otherwise
    // be called on freed memory when the scroll view goes later.
    Forget();
}

// Ties the object and the widget both ways: the widget gets a back pointer and its destruction
// clears this object. Callers must check that hScrollView is null first, because an earlier
// handler is not disconnected here.
void LEmbeddedScrollView::Bind(LWindow& window, GtkWidget* scrollView, GtkWidget* documentView)
{
    pWindow = &window;
    hScrollView = scrollView;
    hDocumentView = documentView;
    LCustomCocoaScrollViewSetLlibScrollView(scrollView, this);
    ownDestroyHandler = g_signal_connect(scrollView, "destroy", G_CALLBACK(OnDestroyed), this);
}

void LEmbeddedScrollView::OnDestroyed(GtkWidget*, void* self)
{
    LEmbeddedScrollView* object = static_cast<LEmbeddedScrollView*>(self);
    // With the id zeroed, Forget skips disconnecting the handler that is running at this moment.
    object->ownDestroyHandler = 0;
    object->Forget();
}

void LEmbeddedScrollView::Forget()
{
    if (hScrollView) {
        if (ownDestroyHandler) g_signal_handler_disconnect(hScrollView, ownDestroyHandler);
        // Another object may have been bound to the same widget since, so the back pointer is
        // cleared only if it still names this one.
        if (LCustomCocoaScrollViewLlibScrollView(hScrollView) == this)
            LCustomCocoaScrollViewSetLlibScrollView(hScrollView, nullptr);
    }
    ownDestroyHandler = 0;
    pWindow = nullptr;
    hScrollView = nullptr;
    hDocumentView = nullptr;
}

// Adopts the control with this id when it is a scroll view that already holds a usable document;
// otherwise makes a new one the size of the window's content view. Does nothing when already bound
// or when the window has no view.
void LEmbeddedScrollView::Init(LWindow& window, int controlId, int, int)
{
    if (hScrollView || !window.hView) return;
    GtkWidget* control = LMacWindow::GetControlHandle(window.hView, controlId);
    if (LCustomCocoaScrollViewHasSubView(control)) {
        GtkWidget* document = LCustomCocoaScrollViewDocumentView(control);
        if (LScrollViewIsDocumentKind(document)) {
            Bind(window, control, document);
            return;
        }
    }
    if (!GTK_IS_FIXED(window.hView)) return;
    double x, y, w, h;
    LViewGetFrame(window.hView, x, y, w, h);
    GtkWidget* scrollView = LCustomCocoaScrollViewNew(0, 0, w, h, controlId);
    Bind(window, scrollView, nullptr);
    // Needs the Bind above, since EmbedSubControl returns at once without a window and a scroll
    // view. For ids of 1 and up the document stays null until EmbedSubControl is called with a
    // control.
    if (controlId < 1) EmbedSubControl(0);
    gtk_fixed_put(GTK_FIXED(window.hView), scrollView, 0, 0);
    gtk_widget_show_all(scrollView);
}

// Adopts an existing pair without creating anything. The scroll view must be a direct child of the
// window's view and must already hold exactly this document; on false the object is left unbound
// or as it was.
bool LEmbeddedScrollView::Init(LWindow& window, GtkWidget* scrollView, GtkWidget* documentView)
{
    if (hScrollView || !window.hView || !scrollView) return false;
    if (gtk_widget_get_parent(scrollView) != window.hView) return false;
    if (!LCustomCocoaScrollViewHasSubView(scrollView)) return false;
    GtkWidget* document = LCustomCocoaScrollViewDocumentView(scrollView);
    if (document != documentView || !LScrollViewIsDocumentKind(document)) return false;
    Bind(window, scrollView, document);
    return true;
}

void LEmbeddedScrollView::EmbedSubControl(int controlId)
{
    if (!pWindow || !hScrollView) return;
    GtkWidget* document = nullptr;
    if (controlId < 1) {
        document = LCocoaPaintControlImplNew(0, 0, 500, 30, controlId, pWindow);
    } else {
        document = LMacWindow::GetControlHandle(pWindow->hView, controlId);
        // A missing control and an unsupported kind are refused, and so is the scroll view itself,
        // which cannot become its own child.
        if (!document || document == hScrollView || !LScrollViewIsDocumentKind(document)) return;
    }
    // Holds the document across the move: removing it from its parent drops the parent's
    // reference, which may be the last one. For a new control this takes over the floating
    // reference instead.
    g_object_ref_sink(document);
    if (GtkWidget* parent = gtk_widget_get_parent(document)) gtk_container_remove(GTK_CONTAINER(parent), document);
    LCustomCocoaScrollViewSetSubView(hScrollView, document);
    // Released only after the document has been handed to the scroll view.
    g_object_unref(document);
    gtk_widget_show(document);
    hDocumentView = document;
}

int LEmbeddedScrollView::ScrollerThicknessPixels() const
{
    return hScrollView ? LCustomCocoaScrollViewScrollerWidthPixels(hScrollView) : 0;
}

// The document view takes w by h pixels.
static void LScrollViewSizeDocument(GtkWidget* document, double scale, int w, int h)
{
    if (!document) return;
    if (LIsCocoaPaintControlImpl(document)) {
        // The frame follows the document: a larger size request would keep the scrollers.
        LViewSetFrame(document, 0, 0, w / scale, h / scale);
        // A paint control scrolls its own drawing, so it is told the document size as well as
        // given a frame.
        LCocoaPaintControlImplSetDocumentSize(document, w / scale, h / scale);
    } else if (LIsCocoaWindowContentView(document)) {
        LViewSetFrame(document, 0, 0, w / scale, h / scale);
    } else {
        // Other documents get their size through the size request, which the scroll view measures,
        // in whole points.
        gtk_widget_set_size_request(document, int(std::lround(w / scale)), int(std::lround(h / scale)));
    }
    gtk_widget_queue_draw(document);
}

void LEmbeddedScrollView::SetContentSize(int w, int h)
{
    if (!pWindow) return;
    // Kept in pixels so that MoveScrollViewPixels can lay out again and the size queries can
    // answer later.
    nContentWidth = w;
    nContentHeight = h;
    if (!hScrollView) return;
    double scale = LScrollViewScale(*this);
    double fx, fy, fw, fh;
    LViewGetFrame(hScrollView, fx, fy, fw, fh);
    int vw = int(std::lround(fw * scale));
    int vh = int(std::lround(fh * scale));
    int sb = ScrollerThicknessPixels();
    bool hShown = false;
    bool vShown = false;
    LScrollViewScrollersFor(hScrollView, vw, vh, w, h, sb, hShown, vShown);
    // What is left for the document once the shown scrollers have taken their strip: the vertical
    // one costs width, the horizontal one height.
    if (vShown) vw -= sb;
    if (hShown) vh -= sb;
    // In a direction that does not scroll the document takes the visible size: a larger one
    // would widen the scroll view itself.
    GtkPolicyType hp = GTK_POLICY_NEVER;
    GtkPolicyType vp = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(hScrollView), &hp, &vp);
    // In a scrolling direction the document fills at least the visible area. With automatic
    // scrollers of 15, a 400 by 300 view and a content of 200 by 1000 give a document of 385 by
    // 1000.
    int dw = hp == GTK_POLICY_NEVER ? vw : (w > vw ? w : vw);
    int dh = vp == GTK_POLICY_NEVER ? vh : (h > vh ? h : vh);
    LScrollViewSizeDocument(hDocumentView, scale, dw, dh);
    gtk_widget_queue_draw(hScrollView);
}

void LEmbeddedScrollView::MoveScrollViewPixels(int x, int y, int w, int h)
{
    if (!pWindow || !hScrollView) return;
    pWindow->MoveControlPixels(hScrollView, x, y, w, h);
    // The new frame can change which scrollers show and how much is visible, so the document is
    // sized again from the stored content size.
    SetContentSize(nContentWidth, nContentHeight);
}

void LEmbeddedScrollView::UpdateScroll()
{
    if (pScrolledWindow) pScrolledWindow->UpdateScrollEmbeddedWindow();
}

// Gives the scroll view's frame in pixels, or four zeros when nothing is bound.
void LEmbeddedScrollView::GetViewSize(int& x, int& y, int& w, int& h) const
{
    x = y = w = h = 0;
    if (!pWindow || !hScrollView) return;
    double scale = LScrollViewScale(*this);
    double fx, fy, fw, fh;
    LViewGetFrame(hScrollView, fx, fy, fw, fh);
    x = int(fx * scale + 0.5);
    y = int(fy * scale + 0.5);
    w = int(fw * scale + 0.5);
    h = int(fh * scale + 0.5);
    // In a window with a native window of its own, the toolbar's height is added so that y counts
    // from above the toolbar.
    if (pWindow->bHasNativeWindow) y += LMacWindow::GetToolbarHeightPixels(pWindow->hView);
}

void LEmbeddedScrollView::GetShownScrollers(bool& horizontal, bool& vertical) const
{
    horizontal = vertical = false;
    if (!hScrollView) return;
    double scale = LScrollViewScale(*this);
    double fx, fy, fw, fh;
    LViewGetFrame(hScrollView, fx, fy, fw, fh);
    int cw = 0;
    int ch = 0;
    // Comes back in points and is scaled to pixels below, before it is compared with the stored
    // content size.
    LScrollViewChildSize(hScrollView, cw, ch);
    // A document that scrolls itself reports a small size: the stored content size counts too.
    int contentWidth = int(std::lround(cw * scale));
    int contentHeight = int(std::lround(ch * scale));
    if (nContentWidth > contentWidth) contentWidth = nContentWidth;
    if (nContentHeight > contentHeight) contentHeight = nContentHeight;
    LScrollViewScrollersFor(hScrollView, int(std::lround(fw * scale)), int(std::lround(fh * scale)), contentWidth,
                            contentHeight, ScrollerThicknessPixels(), horizontal, vertical);
}

// The content width, but never less than the visible width. In a view 400 wide with a vertical
// scroller of 15, a content of 200 gives 385 and one of 1000 gives 1000.
int LEmbeddedScrollView::GetContentSizeHorizontalPixels() const
{
    if (!pWindow || !hScrollView) return 0;
    int x, y, w, h;
    GetViewSize(x, y, w, h);
    bool hShown, vShown;
    GetShownScrollers(hShown, vShown);
    if (vShown) w -= ScrollerThicknessPixels();
    return nContentWidth > w ? nContentWidth : w;
}

int LEmbeddedScrollView::GetContentSizeVerticalPixels() const
{
    if (!pWindow || !hScrollView) return 0;
    int x, y, w, h;
    GetViewSize(x, y, w, h);
    bool hShown, vShown;
    GetShownScrollers(hShown, vShown);
    // The horizontal scroller lies along the bottom, so it is the one that reduces the height.
    if (hShown) h -= ScrollerThicknessPixels();
    return nContentHeight > h ? nContentHeight : h;
}
