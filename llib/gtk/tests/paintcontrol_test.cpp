// Paint controls: binding, device-pixel sizes and invalidation, the painting clip and dimming,
// mouse-move filtering, scrollable controls and the background painter.
#include "paintcontrol_fixture.h"

#include <cmath>

namespace {

// Alpha of pixel (x, y) of an ARGB32 surface.
int AlphaAt(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24;
}

}  // namespace

TEST(PaintControl, SizesAndInvalidatesInDevicePixels)
{
    VG_REQUIRE_GTK();
    double s = VGTestScale();
    {
        VGPaintWindow w(10, 10, 100, 50);
        VGRecordingControl control;
        control.Init(w.window, 100);
        ASSERT_EQ(control.hView, w.view);
        EXPECT_EQ(control.GetWidth(), int(100 * s));
        EXPECT_EQ(control.GetHeight(), int(50 * s));
        EXPECT_EQ(LPaintControl::GetThisProperty(w.view), &control);
        ASSERT_TRUE(w.WaitMapped());
        ASSERT_TRUE(VGTestWaitFor([&] { return control.paints > 0; }));
        ASSERT_TRUE(VGTestNextFrame(w.view));

        // Other paints may come first (a window of another test passing over this one): the
        // update's own paint is the one of its rectangle. An expose of the whole window that was
        // pending takes the update in, so the update is made again until a paint of its own comes.
        auto own = [&](const VGRecordingControl::PaintRect& r) {
            return r.x == 10 && r.y == 10 && r.w == 20 && r.h == 20;
        };
        auto painted = [&] {
            for (const VGRecordingControl::PaintRect& r : control.paintRects)
                if (own(r)) return true;
            return false;
        };
        for (int attempt = 0; attempt < 5 && !painted(); ++attempt) {
            ASSERT_TRUE(VGTestNextFrame(w.view));
            control.paints = 0;
            control.paintRects.clear();
            control.Update(10, 10, 20, 20);
            (void)VGTestWaitFor(painted, 3000);
        }
        ASSERT_TRUE(painted()) << "no paint of the updated rectangle; the last was (" << control.paintX << ", " << control.paintY
            << ", " << control.paintW << ", " << control.paintH << ")";
        for (const VGRecordingControl::PaintRect& r : control.paintRects)
            if (own(r)) {
                control.paintX = r.x;
                control.paintY = r.y;
                control.paintW = r.w;
                control.paintH = r.h;
                break;
            }
        // The paint rectangle is in device pixels; the view repainted (10, 10, 20, 20) / s.
        EXPECT_DOUBLE_EQ(control.paintX / s, 10 / s);
        EXPECT_DOUBLE_EQ(control.paintY / s, 10 / s);
        EXPECT_DOUBLE_EQ(control.paintW / s, 20 / s);
        EXPECT_DOUBLE_EQ(control.paintH / s, 20 / s);
        EXPECT_EQ(control.paintX, 10);
        EXPECT_EQ(control.paintW, 20);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

// Two small updates far apart are painted each on its own, on the window's own view as on one
// given a native window (as a pointer grab gives it), and a repaint of the whole window paints a
// native view once, not again inside the window around it.
TEST(PaintControl, PaintsOnlyTheUpdatedRectanglesOnce)
{
    VG_REQUIRE_GTK();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native window" : "window of the toplevel");
        VGPaintWindow w(10, 10, 200, 150);
        VGRecordingControl control;
        control.Init(w.window, 100);
        ASSERT_TRUE(w.WaitMapped());
        if (native) gdk_window_ensure_native(gtk_widget_get_window(w.PaintView()));
        ASSERT_TRUE(VGTestWaitFor([&] { return control.paints > 0; }));
        ASSERT_TRUE(VGTestNextFrame(w.view));

        // Other paints may come between (a window of another test passing over this one): the
        // updates are made again until a frame paints both of them.
        auto has = [&](double x, double y) {
            for (const VGRecordingControl::PaintRect& r : control.paintRects)
                if (r.x == x && r.y == y && r.w == 10 && r.h == 10) return true;
            return false;
        };
        auto both = [&] { return has(10, 10) && has(180, 130); };
        for (int attempt = 0; attempt < 5 && !both(); ++attempt) {
            ASSERT_TRUE(VGTestNextFrame(w.view));
            control.paintRects.clear();
            control.Update(10, 10, 10, 10);
            control.Update(180, 130, 10, 10);
            (void)VGTestWaitFor(both, 3000);
        }
        EXPECT_TRUE(both()) << "the last paint was (" << control.paintX << ", " << control.paintY << ", "
                            << control.paintW << ", " << control.paintH << ")";

        if (!native) continue;
        // Each frame of a whole window's repaint paints the view's whole area once.
        auto whole = [&] {
            int n = 0;
            for (const VGRecordingControl::PaintRect& r : control.paintRects)
                n += r.x == 0 && r.y == 0 && r.w == control.GetWidth() && r.h == control.GetHeight();
            return n;
        };
        ASSERT_TRUE(VGTestNextFrame(w.view));
        control.paintRects.clear();
        gtk_widget_queue_draw(w.window.hView);
        ASSERT_TRUE(VGTestWaitFor([&] { return whole() > 0; }));
        ASSERT_TRUE(VGTestNextFrame(w.view));
        EXPECT_EQ(whole(), 1);
    }
}

TEST(PaintControl, BindingToAViewOfAnotherClassLeavesItUnbound)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    w.window.AddButton(200, "Button");
    VGRecordingControl control;
    for (int id : {200, 999}) {
        SCOPED_TRACE(id);
        control.Init(w.window, id);
        EXPECT_EQ(control.hView, nullptr);
        control.UpdateSize();
        EXPECT_EQ(control.GetWidth(), 0);
        control.Update();  // nothing to do, nothing breaks
        control.Update(0, 0, 5, 5);
        control.DestroyPaintControl();
    }
    // A scrollable control does not bind to a plain paint view.
    struct Scrollable : LPaintControlScrollable {
        void PaintScrolled(LPaintContext&, int&, int&, bool) override {}
    } scrollable;
    scrollable.Init(w.window, 100);
    EXPECT_EQ(scrollable.hView, nullptr);
    EXPECT_EQ(LPaintControl::GetThisProperty(w.view), nullptr);
}

TEST(PaintControl, UnbindingAndDestroyedViewsLeaveNoLinks)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    VGRecordingControl control;
    control.Init(w.window, 100);
    ASSERT_EQ(LCocoaPaintControlImplGetPaintControl(w.view), &control);
    control.SetCapture();
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), &control.mouseHandler);
    control.DestroyPaintControl();
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr);
    EXPECT_EQ(LCocoaPaintControlImplGetPaintControl(w.view), nullptr);
    EXPECT_EQ(LCocoaViewBase::Get(w.view)->mouseHandler(), nullptr);
    EXPECT_EQ(control.hView, nullptr);
    control.DestroyPaintControl();  // twice is harmless

    // The view going away first unbinds the control: nothing dangles.
    control.Init(w.window, 100);
    ASSERT_EQ(control.hView, w.view);
    gtk_widget_destroy(w.view);
    EXPECT_EQ(control.hView, nullptr);
    EXPECT_EQ(control.pWindow, nullptr);
    control.Update();
}

TEST(PaintControl, CornerRadiusAndDimmingShapeThePainting)
{
    VG_REQUIRE_GTK();
    if (VGTestScale() != 1) GTEST_SKIP();
    VGPaintWindow w(0, 0, 40, 30);
    ASSERT_TRUE(w.WaitMapped());
    VGRecordingControl control;
    control.Init(w.window, 100);
    control.fill = true;

    struct Case {
        int radius;
        bool dim;
        bool enabled;
        int corner;   // alpha at (1, 1)
        int frame;    // alpha at (0, 15) and (39, 15)
        int inside;   // alpha at (20, 15)
        int edge;     // alpha at (1, 15)
    };
    const Case cases[] = {
        {0, true, true, 255, 255, 255, 255},
        {8, true, true, 0, 0, 255, 255},
        {0, true, false, 128, 128, 128, 128},
        {0, false, false, 255, 255, 255, 255},
        {8, true, false, 0, 0, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " dim " << c.dim << " enabled " << c.enabled);
        control.iCornerRadius = c.radius;
        control.bDimWhenDisabled = c.dim;
        LCocoaPaintControlImplSetEnabled(w.view, c.enabled);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
        cairo_t* cr = cairo_create(surface);
        control.EvPaint(cr, 0, 0, 40, 30);
        cairo_destroy(cr);
        EXPECT_EQ(AlphaAt(surface, 1, 1), c.corner);
        EXPECT_EQ(AlphaAt(surface, 0, 15), c.frame);
        EXPECT_EQ(AlphaAt(surface, 39, 15), c.frame);
        EXPECT_NEAR(AlphaAt(surface, 20, 15), c.inside, 1);
        EXPECT_NEAR(AlphaAt(surface, 1, 15), c.edge, 1);
        cairo_surface_destroy(surface);
    }
    LCocoaPaintControlImplSetEnabled(w.view, true);

    // A polygon clips further.
    control.iCornerRadius = 0;
    const LPointTemplate<float> triangle[] = {{0, 0}, {40, 0}, {0, 30}};
    LPaintControlSetPolygon(w.view, triangle, 3);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cairo_t* cr = cairo_create(surface);
    control.EvPaint(cr, 0, 0, 40, 30);
    cairo_destroy(cr);
    EXPECT_EQ(AlphaAt(surface, 2, 2), 255);
    EXPECT_EQ(AlphaAt(surface, 37, 27), 0);
    cairo_surface_destroy(surface);

    // A closing window paints nothing.
    LPaintControlSetPolygon(w.view, nullptr, 0);
    w.window.bClosing = true;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cr = cairo_create(surface);
    control.paints = 0;
    control.EvPaint(cr, 0, 0, 40, 30);
    cairo_destroy(cr);
    EXPECT_EQ(control.paints, 0);
    EXPECT_EQ(AlphaAt(surface, 20, 15), 0);
    cairo_surface_destroy(surface);
    w.window.bClosing = false;
}

TEST(PaintControl, MovesOutsideArriveOnlyUnderCapture)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w(0, 0, 100, 50);
    VGRecordingControl control;
    control.Init(w.window, 100);
    int W = control.GetWidth(), H = control.GetHeight();
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{-1, 5, false}, {5, -1, false}, {W, 0, false}, {0, H, false}, {0, 0, true}, {W - 1, H - 1, true}};
    for (bool captured : {false, true}) {
        if (captured) control.SetCapture();
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " captured " << captured);
            control.log.clear();
            control.mouseHandler.EvMouseMove(c.x, c.y);
            EXPECT_EQ(control.log.size(), captured || c.inside ? 1u : 0u);
        }
    }
    control.ReleaseCapture();
    control.log.clear();
    control.mouseHandler.EvMouseMove(-1, 5);
    EXPECT_TRUE(control.log.empty());
}

namespace {

class VGScrollingControl : public LPaintControlScrollable {
public:
    int contentWidth = 100;
    int contentHeight = 300;
    int contentPaints = 0;
    double originX = 0, originY = 0;  // where content (0, 0) was drawn, device pixels

    void PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly) override
    {
        if (measureOnly) {
            height = contentHeight;
            width = contentWidth;
            return;
        }
        ++contentPaints;
        if (ctx.cg) {
            // Content (0, 0) in the base transform's coordinates (the visible area's pixels).
            double x = 0, y = 0;
            cairo_user_to_device(ctx.cg, &x, &y);
            cairo_matrix_t inverse = ctx.baseTransform;
            cairo_matrix_invert(&inverse);
            cairo_matrix_transform_point(&inverse, &x, &y);
            originX = x;
            originY = y;
        }
    }
    ~VGScrollingControl() override { DestroyPaintControl(); }
};

}  // namespace

TEST(PaintControl, ScrollableControlClampsTheScrollOffset)
{
    VG_REQUIRE_GTK();
    double s = VGTestScale();
    {
        LPaintControlFlags flags;
        flags.bVScroll = true;
        VGPaintWindow w(0, 0, int(100 / s), int(200 / s), flags);
        ASSERT_TRUE(LIsCustomCocoaScrollView(w.view));
        VGScrollingControl control;
        control.contentWidth = int(60);
        control.contentHeight = 300;
        control.Init(w.window, 100);
        ASSERT_EQ(control.hView, w.view);
        EXPECT_EQ(LPaintControl::GetThisProperty(w.view), &control);
        EXPECT_EQ(control.GetContentSizeVerticalPixels(), 300);
        ASSERT_TRUE(w.WaitMapped());
        ASSERT_TRUE(VGTestWaitFor([&] { return control.contentPaints > 0; }));
        EXPECT_EQ(LPaintControlScrollableBase::VisibleHeightPixels(control), 200);

        struct Case {
            int request, expected;
        };
        for (const Case& c : {Case{500, 100}, Case{50, 50}, Case{0, 0}, Case{100, 100}, Case{-7, 0}}) {
            SCOPED_TRACE(c.request);
            control.SetScrollOffsetY(c.request);
            EXPECT_EQ(control.GetScrollOffsetY(), c.expected);
        }
        // Scrolling redraws the content shifted by the scroll position.
        control.SetScrollOffsetY(100);
        control.contentPaints = 0;
        ASSERT_TRUE(VGTestWaitFor([&] { return control.contentPaints > 0; }));
        EXPECT_DOUBLE_EQ(control.originY, -100);

        // A measure of 0 x 0 keeps the content size.
        control.contentHeight = 0;
        control.contentWidth = 0;
        control.Update();
        EXPECT_EQ(control.GetContentSizeVerticalPixels(), 300);
        control.contentHeight = 400;
        control.contentWidth = 60;
        control.Update();
        EXPECT_EQ(control.GetContentSizeVerticalPixels(), 400);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(PaintControl, BackgroundPainterFollowsTheClientSize)
{
    VG_REQUIRE_GTK();
    struct Background : LPaintBackground {
        std::vector<std::pair<int, int>> sizes;
        int paints = 0;
        void EvBackgroundSize(int w, int h) override { sizes.push_back({w, h}); }
        void PaintBackground(LPaintContext&) override { ++paints; }
    } background;
    VGTestWindow window;
    window.Open();
    background.Attach(window);
    EXPECT_EQ(LAssociatedData::getData(window.hView, kPaintBackgroundKey), reinterpret_cast<intptr_t>(&background));
    background.UpdateSizeAndPaint();
    ASSERT_EQ(background.sizes.size(), 1u);  // pending at first: reported even if unchanged
    int w = 0, h = 0;
    window.GetClientSize(w, h);
    EXPECT_EQ(background.sizes[0], std::make_pair(w, h));
    ASSERT_TRUE(VGTestWaitFor([&] { return background.paints > 0; }));
    size_t before = background.sizes.size();
    background.UpdateSizeAndPaint();  // same size, nothing pending
    EXPECT_EQ(background.sizes.size(), before);
    background.Detach();
    EXPECT_EQ(LAssociatedData::getData(window.hView, kPaintBackgroundKey), 0);
    window.DestroyCommon();
}

TEST(PaintControl, PrepaintControlsPaintThroughPrepaint)
{
    VG_REQUIRE_GTK();
    LPaintControlFlags flags;
    flags.bVScroll = true;
    VGPaintWindow plain(0, 0, 40, 30);
    struct Pre : LPaintControlPrePaint {
        int prepaints = 0;
        void Prepaint(LPaintContext&) override { ++prepaints; }
        ~Pre() override { DestroyPaintControl(); }
    } pre;
    pre.Init(plain.window, 100);
    struct PreScrolled : LPaintControlPrePaintScrollable {
        int contents = 0;
        void PaintScrolled(LPaintContext&, int& height, int& width, bool measureOnly) override
        {
            if (measureOnly) {
                height = 500;
                width = 20;
            } else {
                ++contents;
            }
        }
        ~PreScrolled() override { DestroyPaintControl(); }
    } scrolled;
    scrolled.Init(plain.window, 100);  // not a scroll view: unbound
    EXPECT_EQ(scrolled.hView, nullptr);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cairo_t* cr = cairo_create(surface);
    pre.EvPaint(cr, 0, 0, 40, 30);
    EXPECT_EQ(pre.prepaints, 1);

    VGPaintWindow scrolling(0, 0, 40, 30, flags);
    scrolled.Init(scrolling.window, 100);
    ASSERT_EQ(scrolled.hView, scrolling.view);
    EXPECT_EQ(scrolled.GetContentSizeVerticalPixels(), 500);
    scrolled.EvPaint(cr, 0, 0, 40, 30);
    EXPECT_EQ(scrolled.contents, 1);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A control that scrolls a checkerboard with one marked square by whole pixels, each of its
// squares painted the same wherever the scroll puts it.
class ScrollingControl : public VGRecordingControl {
public:
    int ox = 0, oy = 0;            // the board's offset, device pixels
    int markX = 2, markY = 1;      // the marked square
    double mark = 0;               // its blue
    double painted = 0;            // device pixels painted

    void Paint(LPaintContext& ctx) override
    {
        VGRecordingControl::Paint(ctx);
        painted += ctx.paintWidth * ctx.paintHeight;
        cairo_t* cr = ctx.cg;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, ctx.paintX, ctx.paintY, ctx.paintWidth, ctx.paintHeight);
        cairo_fill(cr);
        for (int j = -2; j < 40; ++j)
            for (int i = -2; i < 60; ++i) {
                if (i == markX && j == markY)
                    cairo_set_source_rgb(cr, 0, 0.5, mark);
                else if ((i + j) % 2 == 0)
                    cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
                else
                    continue;
                cairo_rectangle(cr, i * 10 + ox, j * 10 + oy, 10, 10);
                cairo_fill(cr);
            }
    }
    void ScrollBy(int dx, int dy)
    {
        ox += dx;
        oy += dy;
        LCocoaPaintControlImplScroll(hView, dx, dy);
    }
    void MarkChanged()
    {
        mark = mark > 0.5 ? 0 : 1;
        Update(markX * 10 + ox, markY * 10 + oy, 10, 10);
    }
};

// A scroll moves the kept pixels and paints only the strips they leave; what changed before the
// scroll, after it, or was repainted from outside the control, shows as a repaint of all shows it.
TEST(PaintControl, AScrollPaintsTheUncoveredStripsAndWhateverChanged)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w(10, 10, 200, 150);
    ScrollingControl control;
    control.Init(w.window, 100);
    ASSERT_TRUE(w.WaitMapped());
    GtkWidget* view = w.PaintView();
    const int s = gtk_widget_get_scale_factor(view);
    int width = 0;
    auto repainted = [&] {
        control.Update();
        EXPECT_TRUE(VGTestNextFrame(view));
        return VGTestShownPixels(view, width);
    };
    control.ScrollBy(0, 0);
    const double shown = double(repainted().size());
    ASSERT_GT(shown, 0);
    const struct {
        const char* what;
        int dx, dy;
        void (*before)(ScrollingControl&, GtkWidget*);  // between the last frame and the scroll
        void (*after)(ScrollingControl&, GtkWidget*);   // between the scroll and its frame
        bool strips;                                    // only the strips are painted
    } cases[] = {
        {"a scroll right", 3, 0, nullptr, nullptr, true},
        {"down and left", -7, 5, nullptr, nullptr, true},
        {"a change made before the scroll", 4, -2, [](ScrollingControl& c, GtkWidget*) { c.MarkChanged(); }, nullptr,
         false},
        {"a change made after it", -5, -3, nullptr, [](ScrollingControl& c, GtkWidget*) { c.MarkChanged(); }, false},
        {"the window repainted from outside the control", 2, 2,
         [](ScrollingControl& c, GtkWidget* v) {
             c.mark = c.mark > 0.5 ? 0 : 1;
             gtk_widget_queue_draw(gtk_widget_get_toplevel(v));
         },
         nullptr, false},
        {"a scroll by more than the view", 900, 0, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(VGTestNextFrame(view));
        control.painted = 0;
        if (c.before) c.before(control, view);
        control.ScrollBy(c.dx * s, c.dy * s);
        if (c.after) c.after(control, view);
        ASSERT_TRUE(VGTestNextFrame(view));
        if (c.strips) EXPECT_LE(control.painted, double(std::abs(c.dx) * s * 150 * s + std::abs(c.dy) * s * 200 * s));
        EXPECT_GT(control.painted, 0);
        const std::vector<unsigned long> scrolled = VGTestShownPixels(view, width);
        ASSERT_EQ(double(scrolled.size()), shown);
        EXPECT_EQ(VGTestPixelDifference(scrolled, repainted(), width), "");
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}
