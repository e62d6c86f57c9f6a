// Custom-painted controls: LPaintControl binds a control object to a paint-control view of a
// window, paints it through a prepared paint context (device pixels, top-left origin, clip),
// forwards mouse and key events to it and offers invalidation, mouse capture and unit
// conversion. Scrollable variants paint a larger content inside a scroll view. LPaintBackground
// paints a window's content view. Main thread only.
#pragma once

#include <cstdint>

#include "llib/gtk/keys.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gtk/paintsurface.h"

class LPaintControl;
class LMacWindow;
class LKeyHandler;

// Data kept on views: an LTimerHandlerBase* (setData), the clip polygon of a paint-control view
// (LPaintControlSetPolygon), and a window content view's LPaintBackground* (setData).
extern const char* const kTimerHandlerKey;
extern const char* const kPolygonPointsArrayKey;
extern const char* const kPaintBackgroundKey;

// Clips the painting of view to the polygon (device pixels); fewer than one point removes it.
void LPaintControlSetPolygon(GtkWidget* view, const LPointTemplate<float>* points, unsigned long count);

class LPaintControlMouseHandler : public LMouseHandler {
public:
    explicit LPaintControlMouseHandler(LPaintControl& owner) : control(owner) { bHover = true; }
    ~LPaintControlMouseHandler() override { MouseHandlerDestroy(); }

    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvDoubleClick(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    // Dropped outside the control's size unless the handler holds the mouse capture.
    void EvMouseMove(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseWheel(int x, int y, int delta) override;
    void EvMouseHWheel(int x, int y, int delta) override;

    LPaintControl& control;
};

class LPaintControl : public LPaintSurface {
public:
    LPaintControl();
    // Unbinds the control when a derived destructor has not done so.
    ~LPaintControl() override;
    LPaintControl(const LPaintControl&) = delete;
    LPaintControl& operator=(const LPaintControl&) = delete;

    // Binds to the paint-control view of control id (the scroll view's document view for a
    // scrollable control); a view of another class leaves the control unbound.
    virtual void Init(LWindow& window, int id);
    virtual void EvMouseIn() {}
    virtual void EvMouseOut() {}
    virtual void EvMouseMove(int, int) {}
    virtual void EvMouseHover(int, int) {}
    virtual void EvLButtonDown(int, int) {}
    virtual void EvLButtonUp(int, int) {}
    virtual void EvRButtonUp(int, int) {}
    virtual void EvRButtonDown(int, int) {}
    virtual void EvMButtonUp(int, int) {}
    virtual void EvMButtonDown(int, int) {}
    virtual void EvMouseWheel(int, int, int) {}
    virtual void EvMouseHWheel(int, int, int) {}
    virtual void EvDoubleClick(int, int) {}
    // True: the key was handled.
    virtual bool EvKeyDown(LKey) { return false; }
    virtual bool EvKeyRepeat(LKey) { return false; }
    virtual bool EvKeyUp(LKey) { return false; }
    virtual bool EvChar(const char*) { return false; }
    virtual bool EvFocusSet() { return false; }
    virtual bool EvFocusLost() { return false; }
    // The control's own input-method client, asked before the window's; null: the window's.
    virtual LKeyHandler* GetIMEKeyHandler() { return nullptr; }
    virtual void PaintControlCommand(int, int) {}
    virtual void EvSize() {}
    virtual void EvShow(bool) {}
    virtual void Paint(LPaintContext& ctx) = 0;

    void DestroyPaintControl();
    // The view's size times the window's scale factor, truncated; 0 x 0 unbound.
    void UpdateSize();
    // Invalidation; rectangles in device pixels.
    void Update();
    void Update(int x, int y, int w, int h);
    template <class Rect>
    void Update(const Rect& r)
    {
        Update(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    }
    void SetCapture();
    void ReleaseCapture();
    int MapCharacterUnitsToPixelsX(float units) const;
    int MapCharacterUnitsToPixelsY(float units) const;
    // The control bound to a paint-control view or to the scroll view around one; else null.
    static LPaintControl* GetThisProperty(GtkWidget* view);
    // Paints the control: cr is the view's context in its points, dirty the area to paint
    // (points of the view).
    void EvPaint(cairo_t* cr, double dirtyX, double dirtyY, double dirtyW, double dirtyH);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // The paint view of the control (the scroll view's document view when scrollable).
    GtkWidget* GetPaintView() const;

    GtkWidget* hView = nullptr;  // paint-control view or the scroll view around it; not referenced
    LWindow* pWindow = nullptr;  // not owned
    LPaintControlMouseHandler mouseHandler;
    bool bDimWhenDisabled = true;
    int32_t iCornerRadius = 0;  // device pixels; 0: no rounded clip
    bool bScrollable = false;

private:
    friend void LCocoaPaintControlImplUpdatePaintControlSize(GtkWidget* view);
    template <class T>
    friend class LPaintControlScrollableTemplate;
};

class LPaintControlPrePaint : public LPaintControl {
public:
    void Paint(LPaintContext& ctx) override { Prepaint(ctx); }
    virtual void Prepaint(LPaintContext& ctx) = 0;
};

// Shared parts of the scrollable controls.
class LPaintControlScrollableBase {
public:
    // A measuring pass: PaintScrolled with measureOnly through a temporary context.
    template <class C>
    static void Measure(C& control, int& height, int& width)
    {
        LPaintContext ctx;
        ctx.view = control.hView;
        control.PaintScrolled(ctx, height, width, true);
    }
    static double Scale(const LScrollView& scroll);
    static bool BindsTo(LWindow& window, int id);
    static void SetNeedsDisplay(GtkWidget* view, bool now);
    // Width (height) less the scroller width when a vertical (horizontal) scroller is shown.
    static int LessVScroller(const LScrollView& scroll, int width);
    static int LessHScroller(const LScrollView& scroll, int height);
    static int VisibleHeightPixels(const LScrollView& scroll);
    // Paints the content: the context's transform moved by the scroll position around the call.
    template <class C>
    static void PaintContent(C& control, LPaintContext& ctx)
    {
        int width = LessVScroller(control, int(ctx.paintWidth));
        int height = LessHScroller(control, int(ctx.paintHeight));
        cairo_matrix_t saved;
        if (ctx.cg) cairo_get_matrix(ctx.cg, &saved);
        if (ctx.cg && control.LScrollView::pWindow)
            cairo_translate(ctx.cg, -double(control.GetScrolledPositionHorizontalPixels()),
                            -double(control.GetScrolledPositionVerticalPixels()));
        control.PaintScrolled(ctx, height, width, false);
        if (ctx.cg) cairo_set_matrix(ctx.cg, &saved);
    }
};

template <class T>
class LPaintControlScrollableTemplate : public LScrollView, public T {
public:
    void MoveScrollViewPixels(int x, int y, int w, int h) override
    {
        LScrollView::MoveScrollViewPixels(x, y, w, h);
        T::width = w;
        T::height = h;
        int mh = 0, mw = 0;
        LPaintControlScrollableBase::Measure(*this, mh, mw);
        if (mw > 0 && mh > 0) SetContentSize(mw > w ? mw : w, mh > h ? mh : h);
    }
    void UpdateScroll() override
    {
        T::scrollOffsetX = GetScrolledPositionHorizontalPixels();
        T::scrollOffsetY = GetScrolledPositionVerticalPixels();
        if (LScrollView::pWindow) LPaintControlScrollableBase::SetNeedsDisplay(T::GetPaintView(), false);
    }
    void Init(LWindow& window, int id) override
    {
        if (!LPaintControlScrollableBase::BindsTo(window, id)) return;
        LScrollView::Init(window, id, 0, 0);
        T::bScrollable = true;
        T::UpdateSize();
        T::Init(window, id);
        int h = 0, w = 0;
        LPaintControlScrollableBase::Measure(*this, h, w);
        if (w > 0 && h > 0) SetContentSize(w, h);
    }
    int GetScrollOffsetX() const override { return GetScrolledPositionHorizontalPixels(); }
    int GetScrollOffsetY() const override { return GetScrolledPositionVerticalPixels(); }
    // Paints the content in content coordinates, or with measureOnly only reports its size in
    // device pixels through height and width (which hold the current values on entry).
    virtual void PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly) = 0;
    ~LPaintControlScrollableTemplate() override = default;

    // Remeasures; a non-zero result becomes the content size and the view is redrawn.
    void Update() { UpdateImpl(false); }
    void UpdateNow() { UpdateImpl(true); }
    using T::Update;

    void SetScrollOffsetY(int y)
    {
        int limit = GetContentSizeVerticalPixels() - LPaintControlScrollableBase::VisibleHeightPixels(*this);
        if (limit < 0) limit = 0;
        if (y < 1) y = 0;
        if (y > limit) y = limit;
        T::scrollOffsetY = y;
        ScrollVerticallyToPixels(y);
    }
    int GetWidthPixels() const { return LPaintControlScrollableBase::LessVScroller(*this, T::width); }
    int GetHeightPixels() const { return LPaintControlScrollableBase::LessHScroller(*this, T::height); }

    friend class LPaintControlScrollableBase;

private:
    void UpdateImpl(bool now)
    {
        int h = GetContentSizeVerticalPixels(), w = GetContentSizeHorizontalPixels();
        LPaintControlScrollableBase::Measure(*this, h, w);
        if (w != 0 && h != 0) {
            SetContentSize(w, h);
            if (T::pWindow) LPaintControlScrollableBase::SetNeedsDisplay(T::GetPaintView(), now);
        }
    }
};

class LPaintControlScrollable : public LPaintControlScrollableTemplate<LPaintControl> {
public:
    void Paint(LPaintContext& ctx) override { LPaintControlScrollableBase::PaintContent(*this, ctx); }
};

class LPaintControlPrePaintScrollable : public LPaintControlScrollableTemplate<LPaintControlPrePaint> {
public:
    void Prepaint(LPaintContext& ctx) override { LPaintControlScrollableBase::PaintContent(*this, ctx); }
};

// Paints a window's content view. Attach associates it with the view, which then calls
// EvPaint when it draws and UpdateSizeAndPaint when its size changes.
class LPaintBackground : public LPaintSurface {
public:
    LPaintBackground() = default;
    ~LPaintBackground() override;
    LPaintBackground(const LPaintBackground&) = delete;
    LPaintBackground& operator=(const LPaintBackground&) = delete;

    virtual void EvBackgroundSize(int, int) {}
    virtual void PaintBackground(LPaintContext&) {}

    // Associates the painter with the window's content view; Detach undoes it.
    void Attach(LMacWindow& window);
    void Detach();
    // The client size changed: EvBackgroundSize unless it equals the stored one (and no size is
    // pending).
    void UpdateSizeAndPaint();
    // cr: the content view's context in points; the rectangle in points.
    void EvPaint(cairo_t* cr, double x, double y, double w, double h);

    LMacWindow* pWindow = nullptr;  // not owned
    bool bSizePending = true;

private:
    static int OnDraw(GtkWidget* view, cairo_t* cr, void* self);
    static void OnSizeAllocate(GtkWidget* view, void* allocation, void* self);
    GtkWidget* hAttachedView = nullptr;  // not referenced
    unsigned long handlers[3] = {0, 0, 0};
};
