// Labels keep their text layouts between paints: a label edited, reformatted, resized or shown at
// scale 2 is painted as a first paint with nothing kept paints it. A view of many labels at 10 %
// matches its reference pictures at scale 1 and 2.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/golden.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/textdraw.h"
#include "llib/gui/richtextarea.h"
#include "scenetest.h"

namespace {

// The view painted into picture at a device scale, as a window of that scale paints it: the
// view's pixels and zoom grow with the scale.
void PaintAtScale(KDDocumentView& view, LImageBuffer& picture, int scale)
{
    (void)picture.Clear(LPixelColour(0xFF000000u));
    LImageBufferPainterDirect surface(picture);
    cairo_t* cr = surface.context.cg;
    cairo_surface_set_device_scale(cairo_get_target(cr), scale, scale);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_get_matrix(cr, &surface.context.baseTransform);
    view.Prepaint(surface.context);
    cairo_surface_flush(cairo_get_target(cr));
}

struct LabelScene {
    KDDocumentManager doc;
    TestView view;
    SceneSymbol* shape;

    LabelScene() : view(&doc, nullptr, 240, 120)
    {
        shape = AddRect(doc, 0, 0, 30, 8, nullptr, LGuiColorAlpha(0xFF00, 0xFF00, 0xC000));
        shape->pText = new LRichTextArea;
        shape->pText->AlterText(0, 0, "A label of several words");
        view.zoom = 3;
        view.Sync(doc);
    }
    // The view painted at a device scale (the view's pixels and zoom grow with it, as in a
    // window of that scale).
    std::vector<uint8_t> Paint(int scale)
    {
        view.width = 240 * scale;
        view.height = 120 * scale;
        view.zoom = float(3 * scale);
        LImageBuffer picture(LImageFormat(B8G8R8A8, 240 * scale, 120 * scale, false), true);
        PaintAtScale(view, picture, scale);
        const uint8_t* p = picture.GetData();
        return std::vector<uint8_t>(p, p + picture.rowBytes * uint64_t(picture.heightPixels));
    }
    // A paint after every kept layout is dropped.
    std::vector<uint8_t> PaintFirst(int scale)
    {
        LCocoaTextManagerImpl::sharedTextManager().clearLayouts();
        return Paint(scale);
    }
    void Changed()
    {
        shape->nStates |= kKDStateChanged;
        view.Sync(doc);
    }
};

// A sheet of labelled rectangles as a large diagram shows them at 10 %: a grid of short labels,
// rows of them bold, coloured and smaller, wrapped and two-line labels, and a few labels large
// enough to read at that zoom.
struct TenPercentScene {
    KDDocumentManager doc;
    TestView view;

    TenPercentScene() : view(&doc, nullptr, 200, 100)
    {
        for (int i = 0; i < 600; ++i) {
            const int row = i / 30;
            SceneSymbol* s = AddRect(doc, float(i % 30) * 12, float(row) * 9, 4, 2.5f,
                                     nullptr, LGuiColorAlpha(0x8000, 0xC000, 0xFF00));
            s->pText = new LRichTextArea;
            char label[16];
            snprintf(label, sizeof label, "R%d", i);
            s->pText->AlterText(0, 0, row == 17 ? "Two\nlines" : label);
            if (row == 3) s->pText->SetBold(true, 0, LRichTextArea::kEnd);
            if (row == 5) s->pText->SetColor(LGuiColor(0xFF00, 0, 0), 0, LRichTextArea::kEnd);
            if (row == 7) s->pText->SetFontSize(8, 0, LRichTextArea::kEnd);
            if (row == 9) s->pText->SetFontSize(20, 0, LRichTextArea::kEnd);
            if (row == 11) s->pText->AlterText(0, s->pText->GetStringLength(), "several words wrapped");
        }
        const struct {
            float x, y, w, h, points;
            const char* text;
        } large[] = {
            {550, 40, 60, 20, 40, "Forty points"},
            {550, 110, 80, 30, 80, "Eighty"},
            {560, 250, 120, 60, 200, "Huge"},
        };
        for (const auto& l : large) {
            SceneSymbol* s = AddRect(doc, l.x, l.y, l.w, l.h, nullptr, LGuiColorAlpha(0xFF00, 0xE000, 0xA000));
            s->pText = new LRichTextArea;
            s->pText->AlterText(0, 0, l.text);
            s->pText->SetFontSize(l.points, 0, LRichTextArea::kEnd);
        }
        view.panX = -340;
        view.panY = -170;
        view.Sync(doc);
    }
    void Show(int scale)
    {
        float least = 0, most = 0;
        KDZoomLimits(scale, least, most);
        view.width = 200 * scale;
        view.height = 100 * scale;
        view.zoom = least;
    }
};

}  // namespace

TEST(LabelLayout, TenPercentMatchesItsReferenceAtBothScales)
{
    TenPercentScene scene;
    for (int scale = 1; scale <= 2; ++scale) {
        SCOPED_TRACE(scale);
        scene.Show(scale);
        LImageBuffer picture(LImageFormat(B8G8R8A8, 200 * scale, 100 * scale, false), true);
        // The first paint lays the labels out; the second draws them from what it kept.
        for (int paint = 0; paint < 2; ++paint) {
            PaintAtScale(scene.view, picture, scale);
            const int pixels = picture.widthPixels * picture.heightPixels;
            EXPECT_TRUE(VGGoldenMatches(picture, scale == 2 ? "labels-10pc-2x" : "labels-10pc", 8, pixels / 200));
        }
    }
}

// Labels too small to read are drawn from kept glyph pictures; zoomed in, the same labels are
// drawn through cairo again, and zoomed out once more from the pictures.
TEST(LabelLayout, SmallLabelsSwitchBackWhenZoomedIn)
{
    TenPercentScene scene;
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    LImageBuffer picture(LImageFormat(B8G8R8A8, 200, 100, false), true);
    const double zooms[] = {1, 10, 1};
    for (double zoom : zooms) {
        SCOPED_TRACE(zoom);
        scene.Show(1);
        scene.view.zoom *= float(zoom);
        const uint64_t small = manager.smallTextsDrawn();
        PaintAtScale(scene.view, picture, 1);
        if (zoom == 1) {
            EXPECT_GE(manager.smallTextsDrawn(), small + 500);
        } else {
            EXPECT_EQ(manager.smallTextsDrawn(), small);
        }
    }
}

TEST(LabelLayout, EachChangeRepaintsAsAFirstPaint)
{
    struct Step {
        const char* what;
        int scale;
        void (*apply)(LabelScene&);
    } steps[] = {
        {"edited", 1,
         [](LabelScene& s) { s.shape->pText->AlterText(0, s.shape->pText->GetStringLength(), "Edited label text"); }},
        {"reformatted", 1, [](LabelScene& s) { s.shape->pText->SetBold(true, 0, LRichTextArea::kEnd); }},
        {"resized", 1,
         [](LabelScene& s) {
             s.shape->vHalfSize.x = 12;
             s.shape->nFigureStates |= kKDFigureStateResized;
         }},
        {"at scale 2", 2, [](LabelScene&) {}},
    };
    LabelScene scene;
    std::vector<uint8_t> before = scene.PaintFirst(1);
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Painted again unchanged, the label is laid out no more.
        const uint64_t made = manager.layoutsMade();
        ASSERT_EQ(scene.Paint(1), before);
        EXPECT_EQ(manager.layoutsMade(), made);

        step.apply(scene);
        scene.Changed();
        const std::vector<uint8_t> repainted = scene.Paint(step.scale);
        if (step.scale == 1) {
            EXPECT_NE(repainted, before);
        }
        EXPECT_EQ(repainted, scene.PaintFirst(step.scale));
        before = scene.PaintFirst(1);
    }
}
