// A shape dragged in the started main window with the display's own pointer at a hand's pace:
// each step repaints what the shape leaves and enters, not the whole view, so that a drag in a
// large diagram keeps up with the pointer. Runs in a display of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <string>
#include <vector>

#include "operationtypes.h"
#include "pointer_testing.h"
#include "symbollib.h"
#include "uitest.h"

namespace {

class DragRepaintTest : public PanelPointerTest {
protected:
    KDSymbol* Box(float x, float y)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        s->vPosition = Vec2<float>(x, y);
        s->SetHalfSize(Vec2<float>(12, 7));
        KDObject* o = s;
        Editor().document->Append(&o, 1, nullptr);
        return s;
    }
};

// The areas the canvas drew while recording, in its own pixels.
struct DrawnAreas {
    static gboolean Drawn(GtkWidget*, cairo_t* cr, gpointer data)
    {
        auto* self = static_cast<DrawnAreas*>(data);
        ++self->frames;
        if (!self->recording) return FALSE;
        GdkRectangle r;
        if (gdk_cairo_get_clip_rectangle(cr, &r)) self->areas.push_back(r);
        return FALSE;
    }
    bool recording = false;
    int frames = 0;
    std::vector<GdkRectangle> areas;
};

}  // namespace

TEST_F(DragRepaintTest, EachStepRepaintsWhatTheShapeCoveredAndLeavesTheRestOfTheView)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    ASSERT_NE(StartOnFlowchart(), nullptr);
    window->CmZoom(100);
    KDEditor& editor = Editor();
    KDSymbol* dragged = Box(60, 100);
    KDSymbol* other = Box(150, 200);
    editor.UpdateDocument();
    GtkWidget* canvas = editor.view->GetPaintView();
    DrawnAreas drawn;
    const gulong id = g_signal_connect(canvas, "draw", G_CALLBACK(DrawnAreas::Drawn), &drawn);
    ASSERT_TRUE(VGTestSettle());

    int sx = 0, sy = 0;
    ASSERT_TRUE(VGDocumentScreenPoint(*editor.view, dragged->vPosition, sx, sy));
    ASSERT_TRUE(VGPointerTo(sx, sy) && VGTestPassTimerDue(50) && Xdo({"mousedown", "1"}) && VGTestPassTimerDue(100));
    ASSERT_TRUE(VGTestWaitFor([&] { return dynamic_cast<EditFigureOperation*>(editor.operation) != nullptr; }));
    ASSERT_TRUE(VGTestSettle());

    // Four steps of 30 pixels, each waited for until the frame that shows it is drawn.
    drawn.recording = true;
    for (int step = 1; step <= 4; ++step) {
        const float before = dragged->vPosition.x;
        ASSERT_TRUE(VGPointerTo(sx + 30 * step, sy));
        ASSERT_TRUE(VGTestWaitFor([&] { return dragged->vPosition.x > before; })) << "step " << step;
        const int frames = drawn.frames;
        ASSERT_TRUE(VGTestWaitFor([&] { return drawn.frames > frames; })) << "no frame after step " << step;
        ASSERT_TRUE(VGTestPassTimerDue(30));
    }
    drawn.recording = false;
    ASSERT_TRUE(Xdo({"mouseup", "1"}) && VGTestPassTimerDue(100));
    g_signal_handler_disconnect(canvas, id);

    // The other shape's middle, in the canvas's pixels: no step repainted it.
    const float scale = float(gtk_widget_get_scale_factor(canvas));
    const Vec2<float> p = editor.view->GetViewTransform().Transform(other->vPosition);
    const int ox = int(std::lround(p.x / scale)), oy = int(std::lround(p.y / scale));
    const int w = gtk_widget_get_allocated_width(canvas), h = gtk_widget_get_allocated_height(canvas);
    ASSERT_FALSE(drawn.areas.empty());
    for (const GdkRectangle& r : drawn.areas) {
        const std::string area = std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
                                 "x" + std::to_string(r.height);
        EXPECT_FALSE(ox >= r.x && oy >= r.y && ox < r.x + r.width && oy < r.y + r.height)
            << "a drag step repainted " << area << ", over the shape left in place at " << ox << "," << oy;
        EXPECT_LT(double(r.width) * r.height, 0.25 * double(w) * h) << "a drag step repainted " << area;
    }
    EXPECT_GT(dragged->vPosition.x, 60.f + 30);
    for (KDDocumentWindow* d = window->pDocuments; d; d = d->next) d->DeleteAutoSave();
}
