// The paint-control host: size reports rounded to pixels, visibility reports, the visible size
// of document views, the layer image, and the view family's handler links.
#include "paintcontrol_fixture.h"

// The width moves by fractions of a pixel. After each move the layout settles and the size update
// is called by hand, so a report may come only when the rounded pixel width differs from the last
// one.
TEST(PaintControlView, ReportsSizeOnlyWhenTheRoundedPixelSizeChanges)
{
    VG_REQUIRE_GTK();
    double s = VGTestScale();
    {
        VGPaintWindow w(0, 0, 100, 50);
        VGRecordingControl control;
        control.Init(w.window, 100);
        ASSERT_TRUE(w.WaitMapped());
        ASSERT_TRUE(VGTestSettle());
        control.sizes = 0;
        // The counts are running totals, since sizes is zeroed once before the loop. At scale 2:
        // 100.1 points are 200.2 pixels, still 200, no report; 100.3 are 200.6, so 201 and the
        // first report; 100.45 are 200.9, still 201; 120 are 240, the second; setting 120 again
        // adds nothing.
        struct Case {
            double width;
            int sizes;  // EvSize calls after the change
            int pixels;
        };
        // At scale 2 a quarter point is half a pixel.
        const Case cases[] = {
            {100 + 0.2 / s, 0, int(100 * s)},
            {100 + 0.6 / s, 1, int(100 * s) + 1},
            {100 + 0.9 / s, 1, int(100 * s) + 1},
            {120, 2, int(120 * s)},
            {120, 2, int(120 * s)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.width);
            LViewSetFrame(w.view, 0, 0, c.width, 50);
            ASSERT_TRUE(VGTestSettle());
            LCocoaPaintControlImplUpdatePaintControlSize(w.view);
            EXPECT_EQ(control.sizes, c.sizes);
            EXPECT_EQ(control.GetWidth(), c.pixels);
        }
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(PaintControlView, ReportsEachHideAndShowOnce)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    VGRecordingControl control;
    control.Init(w.window, 100);
    // Five calls make three changes of state: hiding a hidden view or showing a shown one must
    // leave no entry in shows.
    gtk_widget_hide(w.view);
    gtk_widget_hide(w.view);
    gtk_widget_show(w.view);
    gtk_widget_show(w.view);
    gtk_widget_hide(w.view);
    EXPECT_EQ(control.shows, (std::vector<bool>{false, true, false}));
}

TEST(PaintControlView, DocumentViewReportsTheVisibleSize)
{
    VG_REQUIRE_GTK();
    LPaintControlFlags flags;
    flags.bHScroll = flags.bVScroll = true;
    VGPaintWindow w(0, 0, 150, 80, flags);
    // Content of 2000 by 2000 pixels in a view of 150 by 80 points overflows both ways, which
    // brings up both scrollers.
    struct Big : LPaintControlScrollable {
        int sizes = 0;
        void EvSize() override { ++sizes; }
        void PaintScrolled(LPaintContext&, int& height, int& width, bool measureOnly) override
        {
            if (measureOnly) height = width = 2000;
        }
        // Unbinds while the overrides of Big still exist; from the base destructor a virtual call
        // would no longer reach them. control is declared after w, so it goes first.
        ~Big() override { DestroyPaintControl(); }
    } control;
    control.Init(w.window, 100);
    ASSERT_TRUE(w.WaitMapped());
    double s = VGTestScale();
    // The width may already be right without a counted EvSize, so either sign will do.
    ASSERT_TRUE(VGTestWaitFor([&] { return control.sizes > 0 || control.GetWidth() == int(150 * s); }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(control.GetWidth(), int(150 * s));
    EXPECT_EQ(control.GetHeight(), int(80 * s));
    EXPECT_EQ(control.GetContentSizeHorizontalPixels(), 2000);
    // Both scrollers are shown: the usable area is smaller by their width.
    ASSERT_TRUE(LCustomCocoaScrollViewHasVisibleVScroller(w.view));
    int scroller = LCustomCocoaScrollViewScrollerWidthPixels(w.view);
    EXPECT_GT(scroller, 0);
    // GetWidth above gives the whole frame, GetWidthPixels what the scroller leaves: at scale 1 a
    // scroller of 15 pixels would leave 135 by 65.
    EXPECT_EQ(control.GetWidthPixels(), int(150 * s) - scroller);
    EXPECT_EQ(control.GetHeightPixels(), int(80 * s) - scroller);
    // Disabling the scroll view disables its document view.
    LCustomCocoaScrollViewSetEnabled(w.view, false);
    EXPECT_FALSE(LCustomCocoaScrollViewIsEnabled(w.view));
    EXPECT_FALSE(LCocoaPaintControlImplIsEnabled(w.PaintView()));
    LCustomCocoaScrollViewSetEnabled(w.view, true);
    EXPECT_TRUE(LCustomCocoaScrollViewIsEnabled(w.view));
}

TEST(PaintControlView, LayerImageReplacesThePainting)
{
    VG_REQUIRE_GTK();
    LPaintControlFlags flags;
    flags.bLayerBacked = true;
    VGPaintWindow w(0, 0, 40, 30, flags);
    VGRecordingControl control;
    control.Init(w.window, 100);
    ASSERT_TRUE(w.WaitMapped());
    // A normal paint must be seen first, or the zero count at the end would prove nothing.
    ASSERT_TRUE(VGTestWaitFor([&] { return control.paints > 0; }));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    LCocoaPaintControlImplUpdateLayerWithImage(w.view, image, 4, 4, 128);
    EXPECT_EQ(LCocoaPaintControlImplGet(w.view)->imgLayer, image);
    EXPECT_NEAR(LCocoaPaintControlImplGet(w.view)->layerAlpha, 128 / 255.0, 1e-9);
    EXPECT_FALSE(LCocoaViewBase::Get(w.view)->isOpaque());
    // A frame already due may still paint; let it pass before the count is zeroed.
    ASSERT_TRUE(VGTestNextFrame(w.view));
    control.paints = 0;
    control.Update();
    ASSERT_TRUE(VGTestNextFrame(w.view));
    EXPECT_EQ(control.paints, 0);
    cairo_surface_destroy(image);  // the view holds its own reference
    // With the creator's reference given up, a count of 1 means the view holds exactly one.
    EXPECT_EQ(cairo_surface_get_reference_count(LCocoaPaintControlImplGet(w.view)->imgLayer), 1u);
}

TEST(PaintControlView, KeepsTheFirstKeyHandlerAndClearsLinksWhenDestroyed)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    LCocoaViewBase* base = LCocoaViewBase::Get(w.view);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->llibWindow(), &w.window);
    LKeyHandler firstHandler, secondHandler;
    LKeyHandler* first = &firstHandler;
    LKeyHandler* second = &secondHandler;
    base->setKeyHandler(first);
    // While a handler is set another is ignored; the slot has to be cleared with null before it
    // takes a new one.
    base->setKeyHandler(second);
    EXPECT_EQ(base->keyHandler(), first);
    base->setKeyHandler(nullptr);
    EXPECT_EQ(base->keyHandler(), nullptr);
    base->setKeyHandler(second);
    EXPECT_EQ(base->keyHandler(), second);
    // The handlers are locals declared after w and die before it, so the view must not keep a
    // pointer to one.
    base->setKeyHandler(nullptr);

    VGRecordingControl control;
    control.Init(w.window, 100);
    EXPECT_EQ(base->mouseHandler(), &control.mouseHandler);
    // Here the view goes before the control, so the control's mouse handler has to lose its links
    // or hView would point at a destroyed widget.
    gtk_widget_destroy(w.view);
    EXPECT_EQ(control.mouseHandler.hView, nullptr);
    EXPECT_EQ(control.mouseHandler.pWindow, nullptr);
    // Views made elsewhere are not of the family until attached; a key handler they had
    // before stays theirs.
    GtkWidget* plain = gtk_drawing_area_new();
    // Takes over the floating reference, so the widget outlives gtk_widget_destroy until the unref
    // below.
    g_object_ref_sink(plain);
    EXPECT_EQ(LCocoaViewBase::Get(plain), nullptr);
    LViewSetKeyHandler(plain, first);
    EXPECT_NE(LCocoaViewBase::Attach(plain, &w.window), nullptr);
    EXPECT_EQ(LCocoaViewBase::Get(plain)->llibWindow(), &w.window);
    EXPECT_EQ(LViewGetKeyHandler(plain), first);
    LViewSetKeyHandler(plain, nullptr);
    gtk_widget_destroy(plain);
    g_object_unref(plain);
}

TEST(PaintControlView, DestroyPaintControlsUnbindsEveryControlBelowTheView)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    GtkWidget* second = LMacWindowAddPaintControl(w.window, 101, 0, 60, 20, 20, LPaintControlFlags());
    ASSERT_NE(second, nullptr);
    VGRecordingControl a, b;
    a.Init(w.window, 100);
    b.Init(w.window, 101);
    ASSERT_NE(b.hView, nullptr);
    // Takes the window's content view, not a paint view, and must find both controls beneath it.
    LMacWindowDestroyPaintControls(w.window.hView);
    EXPECT_EQ(a.hView, nullptr);
    EXPECT_EQ(b.hView, nullptr);
    EXPECT_EQ(LCocoaPaintControlImplGetPaintControl(second), nullptr);
    // The window's destruction reaches paint controls through the window core's hook.
    VGRecordingControl c;
    // An unbound view can be bound again, here to a new control under the same id.
    c.Init(w.window, 101);
    ASSERT_NE(gLMacWindowServices.destroyPaintControls, nullptr);
    w.window.DestroyCommon();
    EXPECT_EQ(c.hView, nullptr);
}

TEST(PaintControlView, RoutesKeysToItsControl)
{
    VG_REQUIRE_GTK();
    VGPaintWindow w;
    VGRecordingControl control;
    control.Init(w.window, 100);
    ASSERT_TRUE(w.WaitMapped());
    GtkWidget* native = w.window.pNativeWindow;
    // Keys are sent to the native window, which hands them to its focus widget.
    gtk_window_set_focus(GTK_WINDOW(native), w.view);
    ASSERT_EQ(gtk_window_get_focus(GTK_WINDOW(native)), w.view);
    control.log.clear();

    VGTestKey(native, GDK_KEY_PRESS, GDK_KEY_a);
    VGTestKey(native, GDK_KEY_PRESS, GDK_KEY_a);  // held: a repeat
    VGTestKey(native, GDK_KEY_RELEASE, GDK_KEY_a);
    VGTestKey(native, GDK_KEY_PRESS, GDK_KEY_c, GDK_CONTROL_MASK);  // Ctrl is Command: no character
    VGTestKey(native, GDK_KEY_RELEASE, GDK_KEY_c, GDK_CONTROL_MASK);
    std::vector<std::string> keys;
    // The prefixes keep KeyDown, KeyRepeat, KeyUp and Char in the order they came; the expected
    // list shows that a repeat adds no second Char.
    for (const std::string& e : control.log)
        if (e.compare(0, 3, "Key") == 0 || e.compare(0, 4, "Char") == 0) keys.push_back(e);
    const std::string plainA = std::to_string(unsigned('A'));  // letters are kept as capitals
    const std::string ctrlC = std::to_string(kLKeyCommand | unsigned('C'));
    EXPECT_EQ(keys, (std::vector<std::string>{"KeyDown " + plainA, "Char a", "KeyRepeat " + plainA, "KeyUp " + plainA,
                                              "KeyDown " + ctrlC, "KeyUp " + ctrlC}));

    // A handled key types nothing; a disabled view still takes keys.
    LCocoaPaintControlImplSetEnabled(w.view, false);
    // A true result from the key-down handler means the key was used, so no Char may follow.
    control.keyDownResult = true;
    control.log.clear();
    VGTestKey(native, GDK_KEY_PRESS, GDK_KEY_b);
    VGTestKey(native, GDK_KEY_RELEASE, GDK_KEY_b);
    EXPECT_EQ(control.Only("Char"), std::vector<std::string>{});
    EXPECT_EQ(control.Only("KeyDown").size(), 1u);
}
