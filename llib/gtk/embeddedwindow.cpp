// Embedded windows: a window object whose view handle is a view inside another window.
#include "llib/gui/embeddedwindow.h"

#include "llib/gen/darktheme.h"
#include "windowimpl.h"

// --- LMacWindow: the embedded view ---

GtkWidget* LMacWindow::CreateEmbeddedWindow(LWindow& host, bool horizontal, bool vertical)
{
    GtkWidget* hostView = host.hView;
    // Children are placed with gtk_fixed_put, so the host's view must be a GtkFixed; otherwise the
    // caller gets null and binds nothing.
    if (!hostView || !GTK_IS_FIXED(hostView)) return nullptr;
    bool dark = LDarkThemeIsEnabledGlobal() && host.bDarkThemeAllowed && bDarkThemeAllowed;
    GtkWidget* content = LCocoaWindowContentViewNew(0, 0, this);
    // One scrolling direction is enough to wrap the content: scroll view, then viewport, then
    // content. A direction that was not asked for gets GTK_POLICY_NEVER.
    if (horizontal || vertical) {
        GtkWidget* scroll = LCustomCocoaScrollViewNew(0, 0, 0, 0, -1);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), horizontal ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                                       vertical ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER);
        // A viewport of our own: the default one draws a frame that would take space.
        GtkWidget* viewport = gtk_viewport_new(nullptr, nullptr);
        gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
        gtk_container_add(GTK_CONTAINER(viewport), content);
        LCustomCocoaScrollViewSetSubView(scroll, viewport);
        gtk_fixed_put(GTK_FIXED(hostView), scroll, 0, 0);
        gtk_widget_show_all(scroll);
    } else {
        gtk_fixed_put(GTK_FIXED(hostView), content, 0, 0);
        gtk_widget_show(content);
    }
    if (dark)
        LCocoaWindowContentViewSetDarkBackground(content, true);
    else
        bDarkThemeAllowed = false;
    // The content view is returned even when a scroll view surrounds it; EmbeddedWindowInitCommon
    // finds that scroll view again among its ancestors.
    return content;
}

void LMacWindow::UpdateScrollEmbeddedWindow()
{
    if (!bHScroll && !bVScroll) return;
    if (bHScroll) EvScrollX(0);
    if (bVScroll) EvScrollY(0);
}

// --- LEmbeddedWindow ---

LEmbeddedWindow::LEmbeddedWindow(bool horizontalScroll, bool verticalScroll, bool flag) : bFlag(flag)
{
    bUsePanel = false;
    bHScroll = horizontalScroll;
    bVScroll = verticalScroll;
    pScrollView = &scrollView;
    scrollView.pScrolledWindow = this;
}

LEmbeddedWindow::~LEmbeddedWindow()
{
    // The notification centre holds this object as context, so the observer goes first; a later
    // post would otherwise call into freed memory.
    LNotificationCenter::RemoveObserver(this);
    // Deleted while still embedded: the host's delegate must not keep this object.
    if (pHostManager && hHostNative) pHostManager->removeEmbeddedWindow(this);
    // This clears pHostManager and hHostNative, so it has to follow removeEmbeddedWindow, which is
    // reached through them.
    ForgetHostNativeWindow();
    scrollView.Forget();
    pScrollView = nullptr;
}

void LEmbeddedWindow::OnHostNativeWindowDestroyed(GtkWidget*, void* self)
{
    LEmbeddedWindow* window = static_cast<LEmbeddedWindow*>(self);
    // GTK is already destroying the widget: with the id at 0, ForgetHostNativeWindow drops its
    // pointers without disconnecting the handler that is running.
    window->hostDestroyHandler = 0;
    window->ForgetHostNativeWindow();
}

// The host goes: this window stays bound to its view but no longer reaches the host.
void LEmbeddedWindow::OnHostDestroyed(const char*, void* object, void* context)
{
    LEmbeddedWindow* self = static_cast<LEmbeddedWindow*>(context);
    // The notification goes out for other windows too; object is the view being destroyed and must
    // be this window's host view.
    if (!object || object != self->hHostView) return;
    LNotificationCenter::RemoveObserver(self);
    if (self->pHostManager && self->hHostNative) self->pHostManager->removeEmbeddedWindow(self);
    self->ForgetHostNativeWindow();
    self->pHostWindow = nullptr;
    self->hHostView = nullptr;
    self->bControlsReady = false;
    // The views leave with the host; the parent binding would keep the host's view alive.
    self->SetParent(nullptr);
    // The outermost widget is read before scrollView.Forget, as in Destroy, so that it can still
    // be taken out of its parent afterwards.
    GtkWidget* shown = self->IsScrolling() ? self->scrollView.hScrollView : self->hView;
    if (self->IsScrolling()) self->scrollView.Forget();
    if (shown)
        if (GtkWidget* parent = gtk_widget_get_parent(shown)) gtk_container_remove(GTK_CONTAINER(parent), shown);
}

void LEmbeddedWindow::ForgetHostNativeWindow()
{
    // A second call does nothing, since the first leaves the handler id at 0 and both pointers
    // null.
    if (hHostNative && hostDestroyHandler) g_signal_handler_disconnect(hHostNative, hostDestroyHandler);
    hostDestroyHandler = 0;
    hHostNative = nullptr;
    pHostManager = nullptr;
}

void LEmbeddedWindow::EnableWindow(bool enable)
{
    EnableControl(IsScrolling() ? scrollView.hScrollView : hView, enable);
}

void LEmbeddedWindow::LayoutControls(int, int, int, int) {}

void LEmbeddedWindow::CmHelp()
{
    if (pHostWindow) pHostWindow->PostCommand(kCmdHelp);
}

LWindow* LEmbeddedWindow::GetBoundParent() const
{
    return hView ? reinterpret_cast<LWindow*>(LAssociatedData::getData(hView, kAssociatedParentLWindowKey)) : nullptr;
}

// Creates the view and binds it to the host; the Init overloads finish the work. An early return
// leaves pHostWindow as it was, and MovePixels and RelayoutWindow test it before they act.
void LEmbeddedWindow::EmbeddedWindowInitCommon(LWindow& host)
{
    bDarkThemeAllowed = LDarkThemeIsEnabledGlobal() ? host.bDarkThemeAllowed : false;
    GtkWidget* view = CreateEmbeddedWindow(host, bHScroll, bVScroll);
    if (!view) return;
    // The new view exists before the old one is released. The window's own reference keeps hView
    // valid after a container lets go of it, and Destroy gives it back.
    if (hView) g_object_unref(hView);
    hView = GTK_WIDGET(g_object_ref(view));
    if (IsScrolling()) {
        GtkWidget* scroll = gtk_widget_get_ancestor(view, l_custom_cocoa_scroll_view_get_type());
        if (!scroll || !scrollView.Init(host, scroll, view)) return;
    }
    LEmbeddedWindow* hostEmbedded = dynamic_cast<LEmbeddedWindow*>(&host);
    if (hostEmbedded && hostEmbedded->IsScrolling() && !hostEmbedded->bOpaque) bOpaque = false;
    GtkWidget* native = GetCocoaWindow(host.hView);
    if (!native) return;
    LMacWindowManager* manager = LMacWindowManagerForWindow(native);
    if (!manager) return;
    // The delegate is kept apart from pWindowManager: closing this window must never close the
    // host's native window.
    hHostNative = native;
    pHostManager = manager;
    // The id is kept so that the handler can be disconnected; a host that outlives this object
    // would otherwise call back into it.
    hostDestroyHandler = g_signal_connect(native, "destroy", G_CALLBACK(OnHostNativeWindowDestroyed), this);
    hHostView = host.hView;
    LNotificationCenter::AddObserver(kLMacWindowDestroyNotification, OnHostDestroyed, this);
    manager->addEmbeddedWindow(this);
    // Readers cast the stored number back to LWindow*, so the address of the LWindow part is
    // stored, not that of the derived object. Destroy compares it in the same form.
    LAssociatedData::setData(reinterpret_cast<intptr_t>(static_cast<LWindow*>(this)), hView, kAssociatedLWindowKey);
    SetParent(&host);
    pHostWindow = &host;
    fCharWidthPixels = manager->charWidthPixels();
    fCharHeightPixels = manager->charHeightPixels();
    fCharWidthPoints = manager->charWidthPoints();
    fCharHeightPoints = manager->charHeightPoints();
    PostCommand(kCmdWindowReady);
}

void LEmbeddedWindow::Init(LWindow& host)
{
    EmbeddedWindowInitCommon(host);
    InitDialog();
    bControlsReady = true;
    EnableControls();
}

void LEmbeddedWindow::Init(LWindow& host, int width, int height)
{
    EmbeddedWindowInitCommon(host);
    // bControlsReady is still false, so this call just sizes the view for InitDialog. The second
    // MovePixels runs LayoutControls on the controls that exist by then.
    MovePixels(0, 0, width, height);
    InitDialog();
    bControlsReady = true;
    MovePixels(0, 0, width, height);
    EnableControls();
}

void LEmbeddedWindow::Init(LWindow& host, const LDialog::OpenGenData& layout)
{
    bBuiltFromLayout = true;
    EmbeddedWindowInitCommon(host);
    if (layout.builder) layout.builder(*this, 0, 0, false);
    // Layout sizes are in points: 640 by 425 at a scale of 2 becomes 1280 by 850 pixels.
    double scale = GetBackingScaleFactor();
    int width = int(layout.width * scale);
    int height = int(layout.height * scale);
    if (IsScrolling()) SetContentSize(width, height);
    MovePixels(0, 0, width, height);
    InitDialog();
    bControlsReady = true;
    MovePixels(0, 0, width, height);
    EnableControls();
}

void LEmbeddedWindow::MovePixels(int x, int y, int w, int h)
{
    if (!pHostWindow) return;
    bool hShown = false;
    bool vShown = false;
    int thickness = scrollView.ScrollerThicknessPixels();
    if (IsScrolling()) {
        scrollView.MoveScrollViewPixels(x, y, w, h);
        scrollView.GetShownScrollers(hShown, vShown);
        hShown = hShown && bHScroll;
        vShown = vShown && bVScroll;
        // Controls get the room that is left: a width of 300 with a vertical scroller of 15 lays
        // out at 285.
        if (vShown) w -= thickness;
        if (hShown) h -= thickness;
    } else {
        pHostWindow->MoveControlPixels(hView, x, y, w, h);
    }
    if (!bControlsReady) return;
    LayoutControls(0, 0, w, h);
    if (!IsScrolling() || !pHostWindow) return;
    // The layout may have changed the content size and with it the scrollers.
    bool hNow = false;
    bool vNow = false;
    scrollView.GetShownScrollers(hNow, vNow);
    hNow = hNow && bHScroll;
    vNow = vNow && bVScroll;
    if (hNow == hShown && vNow == vShown) return;
    // w and h are already net of the earlier scrollers. If the vertical one has vanished, 285
    // grows back to 300; if it has just appeared, 300 shrinks to 285. One correction is made, so a
    // layout that flips the scrollers cannot loop.
    if (vNow != vShown) w += vNow ? -thickness : thickness;
    if (hNow != hShown) h += hNow ? -thickness : thickness;
    LayoutControls(0, 0, w, h);
}

void LEmbeddedWindow::RelayoutWindow()
{
    if (!pHostWindow || !bControlsReady || !hView) return;
    double scale = GetBackingScaleFactor();
    int width = 0;
    int height = 0;
    if (IsScrolling()) {
        int x, y, w, h;
        scrollView.GetViewSize(x, y, w, h);
        bool hShown = false;
        bool vShown = false;
        scrollView.GetShownScrollers(hShown, vShown);
        int thickness = scrollView.ScrollerThicknessPixels();
        int clipWidth = w - (vShown ? thickness : 0);
        int clipHeight = h - (hShown ? thickness : 0);
        // A scrolling direction lays out the whole content, the other one the visible part. With
        // vertical scrolling, a view of 300 by 200, content 800 high and a shown scroller of 15,
        // the controls get 285 by 800.
        width = bHScroll ? scrollView.nContentWidth : clipWidth;
        height = bVScroll ? scrollView.nContentHeight : clipHeight;
    } else {
        double fx, fy, fw, fh;
        LViewGetFrame(hView, fx, fy, fw, fh);
        width = int(double(int(fw)) * scale);
        height = int(double(int(fh)) * scale);
    }
    if (width > 0 || height > 0) LayoutControls(0, 0, width, height);
}

void LEmbeddedWindow::SetContentSize(int w, int h)
{
    if (!hView) return;
    // A size of 0 asks for the parent's client size in that direction.
    if (w == 0 || h == 0) {
        LWindow* parent = reinterpret_cast<LWindow*>(LAssociatedData::getData(hView, kAssociatedParentLWindowKey));
        if (parent) {
            int pw = 0;
            int ph = 0;
            parent->GetClientSize(pw, ph);
            if (w == 0) w = pw;
            if (h == 0) h = ph;
        }
    }
    double scale = GetBackingScaleFactor();
    double fx, fy, fw, fh;
    LViewGetFrame(hView, fx, fy, fw, fh);
    if (bHScroll && bVScroll) {
        scrollView.SetContentSize(w, h);
    } else if (bHScroll) {
        // The height does not scroll, so the h passed in gives way to the frame's height, rounded
        // to whole pixels. Below 1 the view has no usable size yet and nothing is set.
        h = int(fh * scale + 0.5);
        if (h < 1) return;
        scrollView.SetContentSize(w, h);
    } else if (bVScroll) {
        w = int(fw * scale + 0.5);
        if (w < 1) return;
        scrollView.SetContentSize(w, h);
    } else {
        LViewSetFrame(hView, fx, fy, w / scale, h / scale);
        gtk_widget_queue_draw(hView);
    }
}

int LEmbeddedWindow::GetClientAreaWidth() const
{
    int x, y, w, h;
    if (IsScrolling()) {
        // A shown scroller is still inside this size; RelayoutWindow subtracts its thickness
        // separately.
        scrollView.GetViewSize(x, y, w, h);
        return w;
    }
    GetClientSize(w, h);
    return w;
}

int LEmbeddedWindow::GetClientAreaHeight() const
{
    int x, y, w, h;
    if (IsScrolling()) {
        scrollView.GetViewSize(x, y, w, h);
        return h;
    }
    GetClientSize(w, h);
    return h;
}

void LEmbeddedWindow::Destroy()
{
    // While this is set, sendCommand and ProcessEventInt turn away work for the window.
    bClosing = true;
    DestroyDialog();
    if (hView) {
        // Windows embedded in this one detach in OnHostDestroyed, so the post comes while hView is
        // still valid.
        LNotificationCenter::Post(kLMacWindowDestroyNotification, hView);
        if (gLMacWindowServices.destroyPaintControls) gLMacWindowServices.destroyPaintControls(*this);
        if (GtkWidget* parent = gtk_widget_get_parent(hView)) gtk_container_remove(GTK_CONTAINER(parent), hView);
    }
    DeleteQueuedChildren();
    LNotificationCenter::RemoveObserver(this);
    hHostView = nullptr;
    if (pHostManager && hHostNative) pHostManager->removeEmbeddedWindow(this);
    SetParent(nullptr);
    pHostWindow = nullptr;
    if (IsScrolling()) {
        GtkWidget* scroll = scrollView.hScrollView;
        scrollView.Forget();
        if (scroll)
            if (GtkWidget* parent = gtk_widget_get_parent(scroll)) gtk_container_remove(GTK_CONTAINER(parent), scroll);
    }
    if (hView) {
        // Another window may have claimed the view meanwhile; its entry is left alone.
        if (LAssociatedData::getData(hView, kAssociatedLWindowKey) == reinterpret_cast<intptr_t>(static_cast<LWindow*>(this)))
            LAssociatedData::setData(0, hView, kAssociatedLWindowKey);
        g_object_unref(hView);
        hView = nullptr;
    }
    ForgetHostNativeWindow();
    pWindowManager = nullptr;
    pNativeWindow = nullptr;
    bControlsReady = false;
    // Cleared at the end, so that the object can take commands again after a new Init.
    bClosing = false;
}
