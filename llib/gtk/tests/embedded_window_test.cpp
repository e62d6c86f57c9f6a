// Embedded windows: binding into a host, placing and laying out with and without scrollers,
// content sizes, scroll notifications and destruction.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gui/embeddedwindow.h"
#include "paintcontrol_fixture.h"
#include "../windowimpl.h"

namespace {

constexpr int kButtonId = 101;

// A page that records its layouts and scroll notifications.
class VGEmbeddedPage : public LEmbeddedWindow {
public:
    VGEmbeddedPage(bool h, bool v) : LEmbeddedWindow(h, v, false) {}

    // Width and height of each layout pass in order: back() is the latest pass and size() the
    // number of passes.
    std::vector<std::pair<int, int>> layouts;
    int initCount = 0;
    int contentWidth = 0;   // set in InitDialog when above 0
    int contentHeight = 0;
    int scrollX = 0;
    int scrollY = 0;
    int destroyDialogs = 0;
    int readies = 0;

    void EvWindowReady() override { ++readies; }
    // The content size is set here, ahead of the first layout, so that layout already allows for a
    // scroller. The height alone decides; the width may stay 0.
    void InitDialog() override
    {
        ++initCount;
        AddButton(kButtonId, "Press");
        if (contentHeight > 0) SetContentSize(contentWidth, contentHeight);
    }
    // Stretches the button over the given width, so the layout also moves a real control and does
    // not just record numbers.
    void LayoutControls(int, int, int w, int h) override
    {
        layouts.push_back({w, h});
        MoveControlPixels(kButtonId, 0, 0, w, 20);
    }
    void EvScrollX(int) override { ++scrollX; }
    void EvScrollY(int) override { ++scrollY; }
    void DestroyDialog() override { ++destroyDialogs; }
};

// A shown host window of 300 by 200 pixels.
struct VGHost {
    VGTestWindow window;
    // Waits until the window is mapped, because GTK gives widgets their real sizes only once they
    // are shown.
    VGHost()
    {
        window.Open();
        VGTestWaitFor([this] { return gtk_widget_get_mapped(window.pNativeWindow); });
    }
};

// Asks the widget and not the page, so that tests can compare the page's own calculation with what
// is on screen.
bool VGScrollerShownByToolkit(GtkWidget* scroll)
{
    return LCustomCocoaScrollViewHasVisibleVScroller(scroll);
}

}  // namespace

TEST(EmbeddedWindow, VerticalScrollerComesAndGoesWithTheAreaHeight)
{
    VG_REQUIRE_GTK();
    {
        VGHost host;
        VGEmbeddedPage page(false, true);
        // Content of 300 does not fit an area of 200, so the scroller takes its thickness off the
        // width: with a thickness of 15 the layout would get 235 of the 250. At a height of 400
        // the content fits and the layout gets the full 250.
        page.contentHeight = 300;
        page.Init(host.window, 250, 200);
        ASSERT_NE(page.scrollView.hScrollView, nullptr);
        int sb = page.scrollView.ScrollerThicknessPixels();
        ASSERT_GT(sb, 0);
        // No layout before InitDialog, one after it.
        ASSERT_EQ(page.layouts.size(), 1u);
        EXPECT_EQ(page.layouts.back(), std::make_pair(250 - sb, 200));

        // The toolkit agrees: a vertical scroller is shown and the visible width is the rest.
        GtkWidget* scroll = page.scrollView.hScrollView;
        // GTK's adjustments count in logical units and the page in pixels, so values are
        // multiplied by the scale and rounded: a page size of 120 is 240 pixels at scale 2.
        double s = page.GetBackingScaleFactor();
        GtkAdjustment* ha = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scroll));
        // The layout sizes are right as soon as Init returns, but GTK allocates later in its event
        // loop, so the toolkit's side needs a wait.
        EXPECT_TRUE(VGTestWaitFor([&] {
            return VGScrollerShownByToolkit(scroll) && int(gtk_adjustment_get_page_size(ha) * s + 0.5) == 250 - sb;
        }, 5000)) << gtk_adjustment_get_page_size(ha) * s;
        EXPECT_EQ(page.GetClientAreaHeight(), 200);

        page.MovePixels(0, 0, 250, 400);
        EXPECT_EQ(page.layouts.back(), std::make_pair(250, 400));
        EXPECT_TRUE(VGTestWaitFor([&] { return !VGScrollerShownByToolkit(scroll); }, 5000));

        // Back to 200: the scroller returns.
        page.MovePixels(0, 0, 250, 200);
        EXPECT_EQ(page.layouts.back(), std::make_pair(250 - sb, 200));
        page.Destroy();
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(EmbeddedWindow, ContentGrowingDuringLayoutRelaysOutOnce)
{
    VG_REQUIRE_GTK();
    // The layout itself makes the content taller than the area: the scroller that appears
    // narrows the width, and the layout runs once more.
    class GrowingPage : public VGEmbeddedPage {
    public:
        GrowingPage() : VGEmbeddedPage(false, true) {}
        void LayoutControls(int x, int y, int w, int h) override
        {
            VGEmbeddedPage::LayoutControls(x, y, w, h);
            // The base class has just recorded this pass, so the size is 1 in the first pass
            // alone. The second pass leaves the content as it is.
            if (layouts.size() == 1) SetContentSize(w, 500);
        }
    };
    VGHost host;
    GrowingPage page;
    page.Init(host.window, 250, 200);
    int sb = page.scrollView.ScrollerThicknessPixels();
    // The first pass sees no content yet and gets the full 250. The content of 500 then exceeds
    // the 200 of the area, a scroller appears, and the second pass gets the narrower width. A
    // third entry would mean that the layout keeps triggering itself.
    ASSERT_EQ(page.layouts.size(), 2u);
    EXPECT_EQ(page.layouts[0], std::make_pair(250, 200));
    EXPECT_EQ(page.layouts[1], std::make_pair(250 - sb, 200));
    page.Destroy();
}

TEST(EmbeddedWindow, PlainWindowLaysOutInItsOwnSize)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, false);
    page.MovePixels(0, 0, 10, 10);  // not yet bound: nothing happens
    page.Init(host.window, 120, 80);
    ASSERT_EQ(page.layouts.size(), 1u);
    EXPECT_EQ(page.layouts.back(), std::make_pair(120, 80));
    // The position goes to the view's place in the host, while the layout gets just the new width
    // and height.
    page.MovePixels(10, 20, 140, 60);
    EXPECT_EQ(page.layouts.back(), std::make_pair(140, 60));
    int x, y, w, h;
    host.window._GetControlGeometryPixels(page.hView, x, y, w, h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 140);
    EXPECT_EQ(h, 60);
    page.RelayoutWindow();
    EXPECT_EQ(page.layouts.back(), std::make_pair(140, 60));
    // Without scrollers the content size takes the place of the window's size in the next layout:
    // 100 by 50, although the view itself was placed at 140 by 60.
    page.SetContentSize(100, 50);
    page.RelayoutWindow();
    EXPECT_EQ(page.layouts.back(), std::make_pair(100, 50));
    page.Destroy();
}

TEST(EmbeddedWindow, BindsToItsHostAndPostsWindowReady)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, false);
    page.Init(host.window);
    EXPECT_EQ(page.initCount, 1);
    EXPECT_EQ(page.pHostWindow, &host.window);
    // The cast gives the LWindow part of the page, whose address need not equal that of the page
    // object itself.
    EXPECT_EQ(LCocoaWindow::GetThisProperty(page.hView), static_cast<LWindow*>(&page));
    EXPECT_EQ(gtk_widget_get_parent(page.hView), host.window.hView);
    EXPECT_TRUE(page.IsReadyToCallLayoutControls());
    // The page works with the character metrics of its host, so sizes based on them agree in both.
    EXPECT_EQ(page.fCharWidthPixels, host.window.fCharWidthPixels);
    EXPECT_EQ(page.fCharHeightPixels, host.window.fCharHeightPixels);
    // The page's controls are its own, not the host's.
    EXPECT_NE(LMacWindow::GetControlHandle(page.hView, kButtonId), nullptr);
    // The ready event arrives through the event loop after Init, hence the wait.
    EXPECT_TRUE(VGTestWaitFor([&] { return page.readies == 1; }, 3000));
    page.Destroy();
}

TEST(EmbeddedWindow, HostWithoutDelegateLeavesThePageUnbound)
{
    VG_REQUIRE_GTK();
    // A host whose view sits in a plain GTK window.
    GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(top), fixed);
    // The host gets its view by hand and was not opened as a window, so nothing connects the GTK
    // window to a delegate.
    LWindow host;
    host.hView = GTK_WIDGET(g_object_ref(fixed));
    {
        VGEmbeddedPage page(false, false);
        page.Init(host);
        // The controls are still created; what is left out is the binding, and with it the layouts
        // and the ready event.
        EXPECT_EQ(page.initCount, 1);
        EXPECT_EQ(page.pHostWindow, nullptr);
        EXPECT_EQ(LCocoaWindow::GetThisProperty(page.hView), nullptr);
        page.MovePixels(0, 0, 50, 50);
        EXPECT_TRUE(page.layouts.empty());
        // Gives a posted ready event the chance to arrive. Checking for 0 straight away would
        // prove nothing.
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(page.readies, 0);
    }
    gtk_widget_destroy(top);
}

TEST(EmbeddedWindow, ZeroContentSizeTakesTheParentClientSize)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, true);
    page.Init(host.window, 250, 150);
    // A height of 0 stands for the client height of the host, not for the 150 of the page's own
    // area.
    page.SetContentSize(0, 0);
    int hw = 0, hh = 0;
    host.window.GetClientSize(hw, hh);
    EXPECT_EQ(page.scrollView.nContentHeight, hh);
    // Content smaller than the area: the document takes exactly the visible size.
    page.SetContentSize(0, 40);
    double s = page.GetBackingScaleFactor();
    double x, y, w, h;
    LViewGetFrame(page.hView, x, y, w, h);
    // The frame comes in points and is turned into pixels before comparing. The content of 40 is
    // below the area's 150, so the document is stretched to 150.
    EXPECT_EQ(int(w * s + 0.5), 250);
    EXPECT_EQ(int(h * s + 0.5), 150);
    page.Destroy();
}

TEST(EmbeddedWindow, ScrollingNotifiesOnlyTheScrollingDirection)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, true);
    page.contentHeight = 600;
    page.Init(host.window, 250, 150);
    GtkWidget* scroll = page.scrollView.hScrollView;
    ASSERT_TRUE(VGTestWaitFor([&] { return VGScrollerShownByToolkit(scroll); }, 5000));
    GtkAdjustment* va = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroll));
    // The scroll range has to have reached GTK first, or the target could be clamped. The content
    // of 600 pixels gives an upper bound of 600 at scale 1 and 300 at scale 2, both above 200.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_adjustment_get_upper(va) > 200; }, 5000));
    // With content of 600 in an area of 150 the largest position is 450, so 100 can be reached
    // exactly.
    page.scrollView.ScrollVerticallyToPixels(100);
    // One scroll may bring more than one notification, so the vertical count has just a lower
    // limit. The horizontal one must stay exactly 0.
    EXPECT_GE(page.scrollY, 1);
    EXPECT_EQ(page.scrollX, 0);
    EXPECT_EQ(page.scrollView.GetScrolledPositionVerticalPixels(), 100);
    EXPECT_EQ(page.scrollView.GetContentSizeVerticalPixels(), 600);
    page.Destroy();
}

TEST(EmbeddedWindow, DestroyPostsTheNotificationWhileTheViewIsStillInPlace)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, true);
    page.Init(host.window, 100, 100);
    struct Seen {
        GtkWidget* view = nullptr;
        bool hadParent = false;
        int count = 0;
    } seen;
    seen.view = page.hView;
    LNotificationCenter::AddObserver(kLMacWindowDestroyNotification, [](const char*, void* object, void* context) {
        Seen* s = static_cast<Seen*>(context);
        // The observer is registered for the notification and not for one window, so other objects
        // are filtered out.
        if (object != s->view) return;
        ++s->count;
        // The parent is read during the notification itself, as it is gone once Destroy has
        // finished.
        s->hadParent = gtk_widget_get_parent(s->view) != nullptr;
    }, &seen);
    GtkWidget* scroll = page.scrollView.hScrollView;
    // The weak pointer sets the local variable to null when the widget is finalized. It has to be
    // a copy taken before Destroy, since the page clears its own member there.
    g_object_add_weak_pointer(G_OBJECT(scroll), reinterpret_cast<gpointer*>(&scroll));
    page.Destroy();
    // The context is a local of this test, so the observer is removed before the checks. An ASSERT
    // added below could not leave it registered.
    LNotificationCenter::RemoveObserver(&seen);
    EXPECT_EQ(seen.count, 1);
    EXPECT_TRUE(seen.hadParent);
    EXPECT_EQ(page.destroyDialogs, 1);
    EXPECT_EQ(page.hView, nullptr);
    EXPECT_EQ(page.pHostWindow, nullptr);
    EXPECT_EQ(scroll, nullptr);  // the scroll view left the host and is gone
    EXPECT_EQ(page.scrollView.hScrollView, nullptr);
}

TEST(EmbeddedWindow, PageDeletedWithoutDestroyIsForgottenByTheHost)
{
    VG_REQUIRE_GTK();
    VGHost host;
    {
        VGEmbeddedPage page(false, false);
        page.Init(host.window, 100, 100);
    }
    // The host's delegate copies metrics into its embedded windows: nothing may be left of
    // the deleted page (the sanitizer build catches a stale one).
    ASSERT_NE(host.window.pWindowManager, nullptr);
    host.window.pWindowManager->updateCharacterSize();
    SUCCEED();
}

TEST(EmbeddedWindow, ClosingAPageLeavesTheHostWindowOpen)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, false);
    page.Init(host.window, 100, 100);
    // Close acts on the page, although it shares the native window with its host.
    page.Close(kCmdCancel);
    EXPECT_TRUE(host.window.IsWindowValid());
    EXPECT_NE(host.window.pNativeWindow, nullptr);
    // A close of the host might be posted and not immediate, so its state is checked again after
    // pending events have run.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(host.window.IsWindowValid());
}

TEST(EmbeddedWindow, HelpGoesToTheHost)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage page(false, false);
    page.Init(host.window, 100, 100);
    // The page does not handle this command itself; the host's record of commands, with the id
    // first in each pair, shows where it ended up.
    page.SendCommand(kCmdHelp);
    EXPECT_TRUE(VGTestWaitFor([&] {
        for (auto& c : host.window.commands)
            if (c.first == kCmdHelp) return true;
        return false;
    }, 3000));
    page.Destroy();
}

TEST(EmbeddedWindow, EnableWindowDisablesTheShownView)
{
    VG_REQUIRE_GTK();
    VGHost host;
    VGEmbeddedPage scrolling(false, true);
    scrolling.Init(host.window, 100, 100);
    VGEmbeddedPage plain(false, false);
    plain.Init(host.window, 100, 100);
    scrolling.EnableWindow(false);
    plain.EnableWindow(false);
    // The outermost widget of a page is the one to disable: the scroll view where the page has
    // one, and the page's own view otherwise. This takes the scrollers along with the content.
    EXPECT_FALSE(gtk_widget_get_sensitive(scrolling.scrollView.hScrollView));
    EXPECT_FALSE(gtk_widget_get_sensitive(plain.hView));
    EXPECT_FALSE(scrolling.IsWindowEnabled());
    scrolling.EnableWindow(true);
    EXPECT_TRUE(scrolling.IsWindowEnabled());
    scrolling.Destroy();
    plain.Destroy();
}

TEST(EmbeddedWindow, HostDestroyedFirstLeavesThePageDetached)
{
    VG_REQUIRE_GTK();
    // Declared outside the inner block so that the page outlives its host. The tests that declare
    // it after the host rely on the opposite order of destruction.
    VGEmbeddedPage page(false, false);
    {
        VGHost host;
        page.Init(host.window, 100, 100);
        ASSERT_EQ(page.pHostWindow, &host.window);
    }
    EXPECT_EQ(page.pHostWindow, nullptr);
    EXPECT_FALSE(page.IsWindowValid());
    // Layouts from before the host went away stay recorded, so the count is compared and not
    // checked for being empty.
    size_t layouts = page.layouts.size();
    page.MovePixels(0, 0, 50, 50);
    EXPECT_EQ(page.layouts.size(), layouts);
    // Destroy still has to work after the host has gone, and must leave the view handle null.
    page.Destroy();
    EXPECT_EQ(page.hView, nullptr);
}

TEST(ScrollView, MovingItsControlGoesThroughTheObject)
{
    VG_REQUIRE_GTK();
    // Overrides the virtual move and counts the calls, then passes them on so the view really
    // moves. If the host moved the widget directly, the count would stay 0.
    struct Recording : LEmbeddedScrollView {
        int moves = 0;
        void MoveScrollViewPixels(int x, int y, int w, int h) override
        {
            ++moves;
            LEmbeddedScrollView::MoveScrollViewPixels(x, y, w, h);
        }
    };
    VGHost host;
    Recording scroll;
    scroll.Init(host.window, 77, 0, 0);
    ASSERT_NE(scroll.hScrollView, nullptr);
    // The host knows just the id 77. The move must find the scroll view object behind it, and call
    // it exactly once.
    host.window.MoveControlPixels(77, 10, 20, 200, 100);
    EXPECT_EQ(scroll.moves, 1);
    int x, y, w, h;
    scroll.GetViewSize(x, y, w, h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
}

TEST(ScrollView, WrapsAControlAndSizesItsDocument)
{
    VG_REQUIRE_GTK();
    {
        VGHost host;
        LEmbeddedScrollView scroll;
        scroll.Init(host.window, 0, 0, 0);  // a new paint control as the document
        ASSERT_NE(scroll.hScrollView, nullptr);
        ASSERT_NE(scroll.hDocumentView, nullptr);
        // The widget keeps a pointer back to its object, which is how code that has just the
        // widget finds the object.
        EXPECT_EQ(LCustomCocoaScrollViewLlibScrollView(scroll.hScrollView), &scroll);
        EXPECT_EQ(gtk_widget_get_parent(scroll.hScrollView), host.window.hView);
        scroll.MoveScrollViewPixels(10, 20, 200, 100);
        int x, y, w, h;
        scroll.GetViewSize(x, y, w, h);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        EXPECT_EQ(w, 200);
        EXPECT_EQ(h, 100);
        // The content is larger than the 200 by 100 area in both directions, so both scrollers are
        // needed.
        scroll.SetContentSize(1000, 800);
        EXPECT_EQ(scroll.GetContentSizeHorizontalPixels(), 1000);
        EXPECT_EQ(scroll.GetContentSizeVerticalPixels(), 800);
        bool hShown = false, vShown = false;
        scroll.GetShownScrollers(hShown, vShown);
        EXPECT_TRUE(hShown);
        EXPECT_TRUE(vShown);
        // Smaller content than the area: the visible size counts.
        scroll.SetContentSize(50, 40);
        EXPECT_EQ(scroll.GetContentSizeHorizontalPixels(), 200);
        EXPECT_EQ(scroll.GetContentSizeVerticalPixels(), 100);
        scroll.GetShownScrollers(hShown, vShown);
        EXPECT_FALSE(hShown);
        EXPECT_FALSE(vShown);
        // Adopting needs the scroll view's own document view.
        LEmbeddedScrollView other;
        // The host's view is not the document of this scroll view, so Init refuses. The refusal
        // must leave no trace: the new object stays without a widget, and the widget still points
        // to its first object.
        EXPECT_FALSE(other.Init(host.window, scroll.hScrollView, host.window.hView));
        EXPECT_EQ(other.hScrollView, nullptr);
        EXPECT_EQ(LCustomCocoaScrollViewLlibScrollView(scroll.hScrollView), &scroll);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}
