// The document view in a window under the X server, driven by xdotool: panning with the space
// bar and a drag, panning with the middle button, and a space typed into an operation that
// captures keys. Every case waits for the view's state, never for a fixed time, and runs on a
// display of its own, where no other test moves the pointer or takes the keyboard.
#include <gtest/gtest.h>

#include "../../llib/gtk/tests/keys_testing.h"
#include "documentwindow.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/richtextarea.h"
#include "scenetest.h"
#include "symbollib.h"
#include "pointer_testing.h"
#include "viewwindow.h"

namespace {

// A shown window whose paint control is a document view over a recording editor, with the
// pointer over the window's middle.
struct ViewWindow : ViewWindowPlacement {
    KDDocumentManager doc;
    RecordingEditor editor;
    KDDocumentView view{&doc, &editor};

    bool Ready() { return ViewWindowPlacement::Ready(view); }
};

// Space, press, drag, release, space up, each awaited in the view.
void PanWithSpace(ViewWindow& w)
{
    // X pixels are the view's pixels at either scale factor.
    ASSERT_TRUE(Xdo({"keydown", "space"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.IsSpaceHeld(); }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanReady);
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanning);
    ASSERT_TRUE(w.MoveBy(40, 20));  // stays inside the view at either scale
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panX >= 39.5f; }));
    EXPECT_NEAR(w.view.panY, 20, 1);
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanReady);
    ASSERT_TRUE(Xdo({"keyup", "space"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.IsSpaceHeld(); }));
    EXPECT_EQ(w.view.shownCursor, KDDocumentView::kKDShownCursorArrow);
    // The editor saw none of it.
    for (const std::string& c : w.editor.calls) EXPECT_NE(c.rfind("BeginMove", 0), 0u) << c;
}

TEST(DocumentViewGui, SpaceAndDragPans)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ReleaseInput release;
    ViewWindow w;
    ASSERT_TRUE(w.Ready());
    PanWithSpace(w);
}

TEST(DocumentViewGui, MiddleButtonPans)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    ReleaseInput release;
    ViewWindow w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(Xdo({"mousedown", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, kKDCursorPanning);
    ASSERT_TRUE(w.MoveBy(-30, 10));
    ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panX <= -29.5f; }));
    ASSERT_TRUE(Xdo({"mouseup", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.panning; }));
    EXPECT_EQ(w.view.shownCursor, KDDocumentView::kKDShownCursorArrow);
}

TEST(DocumentViewGui, SpaceReachesAnOperationThatCapturesKeys)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    ReleaseInput release;
    ViewWindow w;
    ProbeOperation op;
    op.capturing = true;
    w.editor.operation = &op;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(Xdo({"key", "space"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !op.keys.empty(); }));
    EXPECT_EQ(op.keys[0], 32u);
    EXPECT_FALSE(w.view.IsSpaceHeld());
    EXPECT_NE(w.view.shownCursor, kKDCursorPanReady);
    w.editor.operation = nullptr;
}

// --- A pan moves the pixels ---

// A document view that counts the device pixels it paints.
class CountingView : public KDDocumentView {
public:
    using KDDocumentView::KDDocumentView;
    void Prepaint(LPaintContext& context) override
    {
        painted += context.paintWidth * context.paintHeight;
        KDDocumentView::Prepaint(context);
    }
    double painted = 0;
};

// A main window that redraws the document window as the program's does above 30 %: all of it,
// and after a pan all but the view.
class RedrawingMainWindow : public FakeMainWindow {
public:
    KDDocumentView* view = nullptr;
    int redraws = 0;

    void UpdateDocumentWindow() override { Redraw(false); }
    void UpdateDocumentWindowAfterPan() override { Redraw(true); }
    void Redraw(bool viewShown)
    {
        FakeMainWindow::UpdateDocumentWindow();
        if (!view || !view->hView) return;
        GtkWidget* paint = view->GetPaintView();
        if (view->zoom <= 72 * gtk_widget_get_scale_factor(paint) / 25.4 * 0.3) return;
        ++redraws;
        if (viewShown)
            LCocoaPaintControlImplRedrawAround(paint);
        else
            gtk_widget_queue_draw(gtk_widget_get_toplevel(paint));
    }
};

// Labelled flowchart shapes of several kinds at positions and sizes off the millimetre grid,
// on a page with its grid.
struct PannedWindow : ViewWindowPlacement {
    RedrawingMainWindow main;
    KDDocumentManager doc;
    RecordingEditor editor;
    CountingView view{&doc, &editor};
    int width = 0;  // of the pixels shown, device pixels

    PannedWindow()
    {
        KDSymbolLibrary::Init();
        main.pageView = true;
        main.gridDistance = 5;
        doc.fPageWidth = 210;
        doc.fPageHeight = 297;
        std::vector<KDObject*> objects;
        for (int i = 0; i < 48; ++i) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(1, unsigned(i % 4))->CreateSymbol();
            s->vPosition = Vec2<float>(-110.3f + float(i % 8) * 31.37f, -70.6f + float(i / 8) * 23.11f);
            s->vHalfSize = Vec2<float>(11.7f + float(i % 3), 6.9f + float(i % 2));
            if (!s->pText) s->pText = new LRichTextArea;
            char label[24];
            snprintf(label, sizeof label, "Step %d", i);
            s->pText->AlterText(0, s->pText->GetStringLength(), label);
            objects.push_back(s);
        }
        doc.Append(objects.data(), unsigned(objects.size()), nullptr);
    }

    // The view's pixels as the X server shows them.
    std::vector<unsigned long> Pixels() { return VGTestShownPixels(window.PaintView(), width); }
    // The view's pixels after a repaint of all of it.
    std::vector<unsigned long> RepaintedPixels()
    {
        view.Update();
        (void)VGTestNextFrame(window.PaintView());
        return Pixels();
    }
};

// Panned with the middle button from positions off the pixel grid at 10 %, 100 % and 800 %, the
// view paints only the strips the moved pixels leave, also where each step redraws the window;
// once the pan rests it shows what a repaint of all of it shows.
TEST(DocumentViewGui, APanPaintsOnlyTheUncoveredStripsAndRestsOnAFullRepaint)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(true);
    ReleaseInput release;
    PannedWindow w;
    ASSERT_TRUE(w.Ready(w.view));
    w.doc.BeginSync();
    w.view.SyncDocument(&w.doc);
    KDDocumentManager::DetachMarkedRecursive(&w.doc);
    KDDocumentManager::ClearStatesRecursive(&w.doc);
    GtkWidget* paint = w.window.PaintView();
    w.main.view = &w.view;
    const int s = gtk_widget_get_scale_factor(paint);
    const int width = gtk_widget_get_allocated_width(paint) * s, height = gtk_widget_get_allocated_height(paint) * s;
    // Pointer positions from the press, in X pixels; the view's pixels follow them.
    const struct {
        int x, y;
    } path[] = {{1, 0}, {1, 1}, {-2, 3}, {15, -6}, {-25, 19}, {-23, 18}, {-24, 17}};
    const struct {
        int percent;
        float panX, panY;  // where the pan starts, millimetres: a fraction of a pixel off the grid
    } zooms[] = {{10, 3.37f, -2.71f}, {100, 10.13f, 55.29f}, {800, 79.71f, 56.83f}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.percent);
        w.view.zoom = float(z.percent / 100.0 * int(72 * s) / 25.4);
        w.view.panX = z.panX;
        w.view.panY = z.panY;
        ASSERT_TRUE(w.MoveBy(0, 0));
        // The view keeps its frames from its first pan on.
        w.view.PanBy(0, 0);
        const double shown = double(w.RepaintedPixels().size());
        const Mat2<float> start = w.view.GetPrintTransform();
        w.main.redraws = 0;
        ASSERT_TRUE(Xdo({"mousedown", "2"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return w.view.panning; }));
        int lastX = 0, lastY = 0;
        for (const auto& p : path) {
            SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
            ASSERT_TRUE(VGTestNextFrame(paint));
            w.view.painted = 0;
            ASSERT_TRUE(w.MoveBy(p.x, p.y));
            ASSERT_TRUE(VGTestWaitFor([&] {
                const Mat2<float> m = w.view.GetPrintTransform();
                return std::fabs(m.tx - start.tx - float(p.x)) <= 1 && std::fabs(m.ty - start.ty - float(p.y)) <= 1;
            }));
            ASSERT_TRUE(VGTestNextFrame(paint));
            const int dx = std::abs(p.x - lastX), dy = std::abs(p.y - lastY);
            lastX = p.x;
            lastY = p.y;
            // Each strip grown outwards to whole points.
            EXPECT_LE(w.view.painted, double((dx + 2 * s) * height + (dy + 2 * s) * width));
        }
        // Above 30 % each step redraws the window too.
        EXPECT_EQ(w.main.redraws > 0, z.percent > 30);
        ASSERT_TRUE(Xdo({"mouseup", "2"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return !w.view.panning; }));
        // Once the pan rests the view is painted afresh, all of it.
        w.view.painted = 0;
        ASSERT_TRUE(VGTestWaitFor([&] { return w.view.painted >= shown; }));
        ASSERT_TRUE(VGTestNextFrame(paint));
        const std::vector<unsigned long> rested = w.Pixels();
        ASSERT_FALSE(rested.empty());
        EXPECT_EQ(VGTestPixelDifference(rested, w.RepaintedPixels(), w.width), "");
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

// A document window's view, never panned before, keeps its frames from the press that starts a
// pan: the pan's first step paints only the strips it uncovers, and shows what a repaint shows.
TEST(DocumentViewGui, TheFirstPanStepOfADocumentWindowPaintsOnlyTheUncoveredStrips)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    ReleaseInput release;
    FakeMainWindow main;
    main.pageView = true;
    VGTestWindow host;
    host.Open();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(host.pNativeWindow) != 0; }));
    KDDocumentWindow w(&main, [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new CountingView(d, e); });
    int width = 0, height = 0;
    host.GetClientSize(width, height);
    w.Init(host, width, height);
    auto* view = static_cast<CountingView*>(w.editor.view);
    GtkWidget* paint = view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(paint) && gtk_widget_get_allocated_height(paint) > 60; }));
    ASSERT_TRUE(VGTestWaitPlaced(host.pNativeWindow));
    ASSERT_TRUE(VGTestNextFrame(paint));
    const int s = gtk_widget_get_scale_factor(paint);
    const int W = gtk_widget_get_allocated_width(paint) * s, H = gtk_widget_get_allocated_height(paint) * s;
    int x = 0, y = 0;
    ASSERT_TRUE(VGControlScreenPoint(paint, W / s / 2, H / s / 2, x, y));
    // Away first: a synchronous move to where the pointer already is would wait for ever.
    ASSERT_TRUE(Xdo({"mousemove", "0", "0"}));
    ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(Xdo({"mousedown", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return view->panning; }));
    ASSERT_TRUE(VGTestNextFrame(paint));
    const Mat2<float> start = view->GetPrintTransform();
    view->painted = 0;
    ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(x + 7), std::to_string(y + 3)}));
    ASSERT_TRUE(VGTestWaitFor([&] {
        const Mat2<float> m = view->GetPrintTransform();
        return std::fabs(m.tx - start.tx - 7) <= 1 && std::fabs(m.ty - start.ty - 3) <= 1;
    }));
    ASSERT_TRUE(VGTestNextFrame(paint));
    EXPECT_GT(view->painted, 0);
    EXPECT_LE(view->painted, double((7 + 2 * s) * H + (3 + 2 * s) * W));
    int shownWidth = 0;
    const std::vector<unsigned long> stepped = VGTestShownPixels(paint, shownWidth);
    ASSERT_FALSE(stepped.empty());
    ASSERT_TRUE(Xdo({"mouseup", "2"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return !view->panning; }));
    view->Update();
    ASSERT_TRUE(VGTestNextFrame(paint));
    EXPECT_EQ(VGTestPixelDifference(stepped, VGTestShownPixels(paint, shownWidth), shownWidth), "");
    w.Destroy();
    host.DestroyCommon();
}

}  // namespace
