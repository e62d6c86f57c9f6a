#include "painter.h"

#include "llib/gtk/paintsurface.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/graphicspath.h"

// --- Brush descriptions to drawing-library brushes ---

// Calls draw with the brush the description stands for; a description of an unknown type draws
// nothing.
template <class Draw>
static void KDWithGuiBrush(const LBrushInfo& info, Draw draw)
{
    const unsigned long count = info.stopCount < kLBrushInfoMaxStops ? info.stopCount : kLBrushInfoMaxStops;
    switch (info.type) {
    case kLBrushInfoSolid: draw(LGuiSolidBrush(info.colour)); break;
    case kLBrushInfoLinear: {
        LGuiBrushGradientLinear brush;
        brush.startX = info.geometry[0];
        brush.startY = info.geometry[1];
        brush.endX = info.geometry[2];
        brush.endY = info.geometry[3];
        if (brush.ChangeColor(info.stopColours, info.stopOffsets, count)) draw(brush);
        break;
    }
    case kLBrushInfoRadial: {
        LGuiBrushGradientRadial brush;
        brush.centreX = info.geometry[0];
        brush.centreY = info.geometry[1];
        brush.radiusX = info.geometry[2];
        brush.radiusY = info.geometry[3];
        if (brush.ChangeColor(info.stopColours, info.stopOffsets, count)) draw(brush);
        break;
    }
    default: break;
    }
}

// --- KDSurfacePainter ---

void KDSurfacePainter::Transform(const LMatrix<float>& m)
{
    LPaintSurface::Transform(*context, m);
}

void KDSurfacePainter::TransformReset(const LMatrix<float>& m)
{
    LPaintSurface::TransformReset(*context, m);
}

void KDSurfacePainter::DrawPath(const LBrushInfo& info, const LGraphicsPath& path, float width,
                                const LLineStyle* style)
{
    KDWithGuiBrush(info, [&](const LGuiBrush& brush) { LPaintSurface::DrawPath(*context, brush, path, width, style); });
}

void KDSurfacePainter::FillPath(const LBrushInfo& info, const LGraphicsPath& path)
{
    KDWithGuiBrush(info, [&](const LGuiBrush& brush) { LPaintSurface::FillPath(*context, brush, path); });
}

void KDSurfacePainter::SetFont(const LFontAttributes& font)
{
    LPaintSurface::SetFont(*context, font);
}

void KDSurfacePainter::SetTextColor(LGuiColorRef colour)
{
    context->textColour = LGuiColorAlpha(colour.red, colour.green, colour.blue, 255);
}

void KDSurfacePainter::SetTextColor(LGuiColorAlpha colour)
{
    context->textColour = colour;
}

void KDSurfacePainter::DrawText(const char* text, unsigned long length, LPointTemplate<float> point)
{
    context->DrawTextGenericTypographic(text, length, point, LGuiSolidBrush(context->textColour));
}

void KDSurfacePainter::DrawImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    LPaintSurface::DrawImage(*context, image, x, y, w, h, 1.0f, LImageInterpolationLow);
}

void KDSurfacePainter::DrawImage(const LVectorImage& image, float x, float y, float w, float h)
{
    LVectorImageImageBufferSaveData box;
    box.width = int(w);
    box.height = int(h);
    box.dpi = 96;
    // A box truncated to nothing would take the image's own size: nothing is drawn instead.
    if (box.width <= 0 || box.height <= 0) return;
    // The renderer leaves its scale on the surface: the whole transform is put back after it,
    // not only the translation.
    LMatrix<float> saved;
    LPaintSurface::TransformGet(*context, saved);
    LMatrix<float> shift;
    shift.m30 = x;
    shift.m31 = y;
    LPaintSurface::Transform(*context, shift);
    LProcessInterfaceVoid job;
    (void)LVectorImageSaveSurfaceRender(job, *context, image, box);
    LPaintSurface::TransformReset(*context, saved);
}

void KDSurfacePainter::DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    LPaintSurface::DrawImage(*context, image, x, y, w, h, 1.0f, LImageInterpolationHigh);
}
