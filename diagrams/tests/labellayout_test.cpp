// Labels keep their text layouts between paints: a label edited, reformatted, resized or shown at
// scale 2 is painted as a first paint with nothing kept paints it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/textdraw.h"
#include "llib/gui/richtextarea.h"
#include "scenetest.h"

namespace {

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
        (void)picture.Clear(LPixelColour(0xFF000000u));
        {
            LImageBufferPainterDirect surface(picture);
            cairo_t* cr = surface.context.cg;
            cairo_surface_set_device_scale(cairo_get_target(cr), scale, scale);
            cairo_scale(cr, 1.0 / scale, 1.0 / scale);
            cairo_get_matrix(cr, &surface.context.baseTransform);
            view.Prepaint(surface.context);
            cairo_surface_flush(cairo_get_target(cr));
        }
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

}  // namespace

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
