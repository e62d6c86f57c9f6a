// A box dragged with the display's own pointer past the page's right edge in the started main
// window: the page grid gains a column, the horizontal scroll bar's range reaches over the new page, the
// window shows what a full repaint shows, and nothing outside the document window is redrawn;
// Undo brings the range and the picture back. Runs in a display of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "llib/gtk/scrollbar.h"
#include "pointer_testing.h"

namespace {

class DragPastEdgeTest : public PanelPointerTest {
protected:
    KDDocumentWindow& Document() const { return *window->currentDocumentWindow; }
    GtkWidget* HorizontalBar() const
    {
        return LMacWindow::GetControlHandle(Document().hView, kKDDocumentWindowHScrollBar);
    }
    // The document window (rulers, view, scroll bars) as shown, after everything asked for was
    // painted; with repaint, after all of the main window was painted again.
    std::vector<unsigned long> Shown(bool repaint, int& width) const
    {
        if (repaint) gtk_widget_queue_draw(window->pNativeWindow);
        EXPECT_TRUE(VGTestNextFrame(Document().hView));
        return VGTestShownPixels(Document().hView, width);
    }
    // What the document window shows is what a full repaint shows.
    void ExpectUpToDate(const char* when) const
    {
        int width = 0, repaintedWidth = 0;
        const std::vector<unsigned long> shown = Shown(false, width);
        const std::vector<unsigned long> repainted = Shown(true, repaintedWidth);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(VGTestPixelDifference(shown, repainted, width), "") << when;
    }
};

// The widest part a draw of the widget paints, pixels.
gboolean WidestDraw(GtkWidget*, cairo_t* cr, gpointer widest)
{
    GdkRectangle clip;
    if (gdk_cairo_get_clip_rectangle(cr, &clip)) *static_cast<int*>(widest) = std::max(*static_cast<int*>(widest), clip.width);
    return FALSE;
}

}  // namespace

TEST_F(DragPastEdgeTest, ABoxDraggedPastThePageWidensTheScrollBarAndUndoNarrowsIt)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartOnFlowchart();
    ASSERT_NE(panel, nullptr);
    KDEditor& editor = Editor();
    KDDocumentView& view = *editor.view;
    ASSERT_TRUE(VGTestWaitFor([this] { return gtk_window_is_active(GTK_WINDOW(window->pNativeWindow)); }));
    // Above 30 % the document window is redrawn with its layout.
    ASSERT_GT(view.zoom, 72 * window->GetBackingScaleFactor() / 25.4 * 0.3);
    const float pageWidth = view.tileWidth;
    ASSERT_GT(pageWidth, 100);

    // One box stays on the first page; the other is dragged off it.
    ASSERT_NE(Place(*panel, Vec2<float>(40, 100)), nullptr);
    KDSymbol* box = Place(*panel, Vec2<float>(pageWidth - 40, 100));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(VGTestSettle());
    ASSERT_EQ(view.columnEnd - view.columnBegin, 1);
    const int minimum = LCocoaScrollBarImplMinValue(HorizontalBar());
    const int maximum = LCocoaScrollBarImplMaxValue(HorizontalBar());
    ExpectUpToDate("with the box placed");

    // Past the page's right edge, the button held: a second column of pages. The press and a
    // first step lay the window out for the drag's hint; the step past the edge redraws no more
    // than the document window.
    const Vec2<float> from = Inside(box, -0.5f, 0.5f);
    int ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(ScreenPoint(from, ax, ay) && ScreenPoint(from + Vec2<float>(70, 0), bx, by));
    ASSERT_TRUE(VGPointerTo(ax - 3, ay - 3) && VGPointerTo(ax, ay) && Xdo({"mousedown", "1"}));
    ASSERT_TRUE(VGPointerTo(ax + 10, ay));
    ASSERT_TRUE(VGTestSettle());
    int panelDrawn = 0;
    GtkWidget* symbols = panel->symbols.GetPaintView();
    const gulong drawId = g_signal_connect(symbols, "draw", G_CALLBACK(WidestDraw), &panelDrawn);
    ASSERT_TRUE(VGPointerTo((ax + bx) / 2, ay) && VGPointerTo(bx, by));
    ASSERT_TRUE(VGTestWaitFor([&] { return view.columnEnd - view.columnBegin == 2; }));
    ASSERT_TRUE(VGTestNextFrame(symbols));
    g_signal_handler_disconnect(symbols, drawId);
    // The panel's grid reaches a pixel or two under the document window: no more is redrawn.
    EXPECT_LE(panelDrawn, 3) << "the side panel, outside the document window, is not redrawn";
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !editor.autoScroll && box->vPosition.x > pageWidth; }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(view.columnEnd - view.columnBegin, 2);
    // The range reaches past the second page's right edge, by its margin and no more.
    const float edge = view.GetPrintTransform().Transform(Vec2<float>(2 * pageWidth, 0)).x;
    EXPECT_GE(LCocoaScrollBarImplMaxValue(HorizontalBar()), int(edge));
    EXPECT_LE(LCocoaScrollBarImplMaxValue(HorizontalBar()), int(edge + 20 * view.zoom));
    EXPECT_EQ(LCocoaScrollBarImplMinValue(HorizontalBar()), minimum);
    ExpectUpToDate("after the drag past the edge");

    ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "ctrl+z"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return box->vPosition.x < pageWidth; }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(view.columnEnd - view.columnBegin, 1);
    EXPECT_EQ(LCocoaScrollBarImplMinValue(HorizontalBar()), minimum) << "Undo gives the range back";
    EXPECT_EQ(LCocoaScrollBarImplMaxValue(HorizontalBar()), maximum) << "Undo gives the range back";
    ExpectUpToDate("after Undo");
}
