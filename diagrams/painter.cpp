/*
 * Draws paths, text and images through one painter interface onto a paint surface, a PDF writer or
 * a vector image writer. For the surface, KDWithGuiBrush first turns a brush description into a
 * concrete brush; the two writers take the description as it is. Font and text colour are state
 * kept between calls, so both have to be set before DrawText. Vector images take the same path on
 * each target: the caller saves the current transform, then KDDrawVectorImageInBox shifts, renders
 * and restores it.
 */
#include "painter.h"

#include <cstdio>
#include <cstring>

#include "llib/gen/process.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"

// --- Brush descriptions to drawing-library brushes ---

// Calls draw with the brush the description stands for; a description of an unknown type draws
// nothing.
template <class Draw>
static void KDWithGuiBrush(const LBrushInfo& info, Draw draw)
{
    // A larger stop count is cut to kLBrushInfoMaxStops, so ChangeColor is never told of more
    // stops than a description may hold.
    const unsigned long count = info.stopCount < kLBrushInfoMaxStops ? info.stopCount : kLBrushInfoMaxStops;
    switch (info.type) {
    case kLBrushInfoSolid: draw(LGuiSolidBrush(info.colour)); break;
    case kLBrushInfoLinear: {
        LGuiBrushGradientLinear brush;
        brush.startX = info.geometry[0];
        brush.startY = info.geometry[1];
        brush.endX = info.geometry[2];
        brush.endY = info.geometry[3];
        // A gradient whose stops ChangeColor refuses is not drawn at all; there is no fallback to
        // a solid colour. The brush is local, so draw has to finish with it before returning.
        if (brush.ChangeColor(info.stopColours, info.stopOffsets, count)) draw(brush);
        break;
    }
    // The same four geometry slots mean centre and radii here, where the linear case reads them as
    // start and end points.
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

// --- Vector images ---

// Renders image into (x, y, w, h) with w and h cut to whole units at 96 dots per inch, then puts
// back the transform saved before: the renderer leaves its own scale on the surface, so the
// whole transform is restored, not only the shift.
template <class Surface>
static void KDDrawVectorImageInBox(KDPainter& painter, const LMatrix<float>& saved, Surface& surface,
                                   const LVectorImage& image, float x, float y, float w, float h)
{
    // The casts drop the fraction: a box of 120.7 by 0.9 becomes 120 by 0 and is then skipped by
    // the test below, before the transform has been touched.
    LVectorImageImageBufferSaveData box;
    box.width = int(w);
    box.height = int(h);
    box.dpi = 96;
    // A box truncated to nothing would take the image's own size: nothing is drawn instead.
    if (box.width <= 0 || box.height <= 0) return;
    LMatrix<float> shift;
    shift.m30 = x;
    shift.m31 = y;
    // The shift goes through the painter, so each target applies it in its own way and the image's
    // origin lands on (x, y) in the caller's coordinates.
    painter.Transform(shift);
    LProcessInterfaceVoid job;
    (void)LVectorImageSaveSurfaceRender(job, surface, image, box);
    // The render result is ignored, so the transform is put back whether or not the image could be
    // rendered.
    painter.TransformReset(saved);
}

// --- KDPainter ---

void KDPainter::FillRectangle(const LGuiColorAlpha& colour, float x, float y, float w, float h)
{
    LBrushInfo info;
    info.type = kLBrushInfoSolid;
    info.colour = colour;
    // One path per thread is kept and refilled on each call, so FillPath must not hold on to a
    // reference to it after returning.
    thread_local LGraphicsPath path;
    path.SetRectangle(x, y, w, h);
    FillPath(info, path);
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
    // The lambda captures by reference, which holds because KDWithGuiBrush calls it before
    // returning and never stores it.
    KDWithGuiBrush(info, [&](const LGuiBrush& brush) { LPaintSurface::DrawPath(*context, brush, path, width, style); });
}

void KDSurfacePainter::FillPath(const LBrushInfo& info, const LGraphicsPath& path)
{
    KDWithGuiBrush(info, [&](const LGuiBrush& brush) { LPaintSurface::FillPath(*context, brush, path); });
}

void KDSurfacePainter::FillRectangle(const LGuiColorAlpha& colour, float x, float y, float w, float h)
{
    LPaintSurface::FillRectangle(*context, colour, x, y, w, h);
}

// The match is exact, including the case of the name; a near match only costs another font lookup.
static bool KDSameFont(const LFontAttributes& a, const LFontAttributes& b)
{
    return a.size == b.size && a.unitKind == b.unitKind && a.style == b.style && strcmp(a.name, b.name) == 0;
}

// Looking a font up is dear and labels mostly share one: the same font again is not set again.
void KDSurfacePainter::SetFont(const LFontAttributes& font)
{
    // The shortcut relies on every font change of this context passing through here: a font set
    // directly on the context would leave lastFont out of date. fontSet makes the first call go
    // through whatever lastFont holds.
    if (fontSet && KDSameFont(font, lastFont)) return;
    LPaintSurface::SetFont(*context, font);
    lastFont = font;
    fontSet = true;
}

void KDSurfacePainter::SetTextColor(LGuiColorRef colour)
{
    context->textColour = LGuiColorAlpha(colour.red, colour.green, colour.blue, 255);
}

void KDSurfacePainter::SetTextColor(LGuiColorAlpha colour)
{
    context->textColour = colour;
}

void KDPainter::DrawTexts(const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces, size_t count)
{
    LRichTextDrawEach(*this, font, colour, pieces, count);
}

void KDSurfacePainter::DrawText(const char* text, unsigned long length, LPointTemplate<float> point)
{
    context->DrawTextGenericTypographic(text, length, point, LGuiSolidBrush(context->textColour));
}

void KDSurfacePainter::DrawTexts(const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces,
                                 size_t count)
{
    // With no pieces the font and text colour stay as they were; otherwise both remain set for
    // later calls.
    if (!count) return;
    SetFont(font);
    SetTextColor(colour);
    context->DrawTextsGenericTypographic(pieces, count, LGuiSolidBrush(context->textColour));
}

void KDSurfacePainter::DrawImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    LPaintSurface::DrawImage(*context, image, x, y, w, h, 1.0f, LImageInterpolationLow);
}

void KDSurfacePainter::DrawImage(const LVectorImage& image, float x, float y, float w, float h)
{
    LMatrix<float> saved;
    LPaintSurface::TransformGet(*context, saved);
    KDDrawVectorImageInBox(*this, saved, *context, image, x, y, w, h);
}

void KDSurfacePainter::DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    // Rotated bitmaps are resampled with high interpolation, where the plain DrawImage uses low.
    LPaintSurface::DrawImage(*context, image, x, y, w, h, 1.0f, LImageInterpolationHigh);
}

// --- KDPrintPainter ---

// Printing draws bitmaps the way the screen does.
void KDPrintPainter::DrawImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    // The qualified name is needed: an unqualified call would pick this override again and recurse
    // without end.
    KDSurfacePainter::DrawImage(image, x, y, w, h);
}

// --- KDPainterTemplate: what both writers share ---

template <class Writer>
void KDPainterTemplate<Writer>::TransformReset(const LMatrix<float>& m)
{
    writer->TransformReset(m);
}

template <class Writer>
void KDPainterTemplate<Writer>::DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width,
                                         const LLineStyle* style)
{
    writer->DrawPath(brush, path, width, style);
}

template <class Writer>
void KDPainterTemplate<Writer>::FillPath(const LBrushInfo& brush, const LGraphicsPath& path)
{
    writer->FillPath(brush, path);
}

template <class Writer>
void KDPainterTemplate<Writer>::DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    // The writers have no separate path for rotated bitmaps: this picks the bitmap overload of
    // DrawImage, with whatever interpolation that uses.
    DrawImage(image, x, y, w, h);
}

// --- KDPainterTemplate<LPDFWriter> ---

template <>
void KDPainterTemplate<LPDFWriter>::Transform(const LMatrix<float>& m)
{
    LPaintSurface::Transform(writer->paintContext, m);
}

template <>
void KDPainterTemplate<LPDFWriter>::SetFont(const LFontAttributes& font)
{
    LPaintSurface::SetFont(writer->paintContext, font);
}

template <>
void KDPainterTemplate<LPDFWriter>::SetTextColor(LGuiColorRef colour)
{
    textColour = LGuiColorAlpha(colour.red, colour.green, colour.blue, 255);
    writer->paintContext.textColour = textColour;
}

// The PDF context records the colour opaque; the painter's own copy keeps the alpha and is what
// text is drawn with.
template <>
void KDPainterTemplate<LPDFWriter>::SetTextColor(LGuiColorAlpha colour)
{
    textColour = colour;
    // With an alpha of 128, textColour keeps 128 while the context gets 255.
    writer->paintContext.textColour = LGuiColorAlpha(colour.red, colour.green, colour.blue, 255);
}

template <>
void KDPainterTemplate<LPDFWriter>::DrawText(const char* text, unsigned long length, LPointTemplate<float> point)
{
    if (length == 0) return;
    writer->paintContext.DrawTextGenericTypographic(text, length, point, LGuiSolidBrush(textColour));
}

template <>
void KDPainterTemplate<LPDFWriter>::DrawImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    LPaintSurface::DrawImage(writer->paintContext, image, x, y, w, h, 1.0f, LImageInterpolationLow);
}

template <>
void KDPainterTemplate<LPDFWriter>::DrawImage(const LVectorImage& image, float x, float y, float w, float h)
{
    LMatrix<float> saved;
    writer->TransformGet(saved);
    KDDrawVectorImageInBox(*this, saved, *writer, image, x, y, w, h);
}

// --- KDPainterTemplate<LVectorImageWriter> ---

template <>
void KDPainterTemplate<LVectorImageWriter>::Transform(const LMatrix<float>& m)
{
    // m stands on the left, so it acts before the transform already in place: under a scale of 2,
    // a shift by 10 moves the origin to 20.
    writer->currentTransform = LMatrixMultiply(m, writer->currentTransform);
}

template <>
void KDPainterTemplate<LVectorImageWriter>::SetFont(const LFontAttributes& font)
{
    // A name too long for the writer's buffer is cut and still terminated, and the "%s" format
    // keeps percent signs in a name literal.
    snprintf(writer->currentFont.name, sizeof writer->currentFont.name, "%s", font.name);
    writer->currentFont.size = font.size;
    writer->currentFont.unitKind = font.unitKind;
    writer->currentFont.style = font.style;
}

template <>
void KDPainterTemplate<LVectorImageWriter>::SetTextColor(LGuiColorRef colour)
{
    textColour = LGuiColorAlpha(colour.red, colour.green, colour.blue, 255);
    writer->textBrush.type = kLBrushInfoSolid;
    // The writer's brush keeps only the high byte of each channel, so 0x12FF becomes 0x1200, while
    // textColour above takes the channels unmasked.
    writer->textBrush.colour = LGuiColorAlpha(colour.red & 0xFF00, colour.green & 0xFF00, colour.blue & 0xFF00, 255);
}

template <>
void KDPainterTemplate<LVectorImageWriter>::SetTextColor(LGuiColorAlpha colour)
{
    textColour = colour;
    writer->textBrush.type = kLBrushInfoSolid;
    writer->textBrush.colour = colour;
}

template <>
void KDPainterTemplate<LVectorImageWriter>::DrawText(const char* text, unsigned long length,
                                                     LPointTemplate<float> point)
{
    if (length == 0) return;
    // The brush is built from the painter's own textColour, not from the writer's textBrush.
    LBrushInfo brush;
    brush.type = kLBrushInfoSolid;
    brush.colour = textColour;
    writer->DrawTextGenericTypographic(text, length, point, brush);
}

template <>
void KDPainterTemplate<LVectorImageWriter>::DrawImage(const LImageBuffer& image, float x, float y, float w, float h)
{
    writer->DrawImage(image, x, y, w, h);
}

template <>
void KDPainterTemplate<LVectorImageWriter>::DrawImage(const LVectorImage& image, float x, float y, float w, float h)
{
    // This has to be a copy: Transform overwrites currentTransform during the draw, so a reference
    // would restore the shifted matrix.
    const LMatrix<float> saved = writer->currentTransform;
    KDDrawVectorImageInBox(*this, saved, *writer, image, x, y, w, h);
}

// The member bodies live in this source, so other sources link against these two instantiations.
// They have to follow the specialisations above, and another writer type would need its own
// specialisations and a line here.
template class KDPainterTemplate<LPDFWriter>;
template class KDPainterTemplate<LVectorImageWriter>;
