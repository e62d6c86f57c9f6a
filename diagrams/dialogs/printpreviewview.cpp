/*
 * Paints the preview and lends the same drawing to other outputs. Prepaint derives a centred scale
 * for the page area, clips to it and passes the matrix to Draw, which draws one tile or, in fit
 * mode, the whole node tree through the matrix FitMatrix builds.
 */
#include "dialogs/printpreviewview.h"

#include <algorithm>
#include <cmath>

#include "document.h"
#include "documentview.h"
#include "geometry.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "ui.h"

KDPrintPreviewView::~KDPrintPreviewView()
{
    DestroyPaintControl();
}

bool KDPrintPreviewView::FitMatrix(const Mat2<float>& output, Mat2<float>& matrix) const
{
    if (!documentView || !document || !KDPrintHasRoom(*document)) return false;
    const LBoundingBox2T<float> bounds = documentView->GetSceneBounds();
    if (!KDIsValidBox(bounds)) return false;
    const float b = document->fBleed;
    // Scene size over the paper less its bleed; the larger ratio decides. A 380 x 277 scene on 210
    // x 297 paper with bleed 10 gives 380 / 190 = 2 and 277 / 277 = 1, so the scale becomes 1 / 2.
    const float sx = (bounds.right - bounds.left) / (document->fPageWidth - 2 * b);
    const float sy = (bounds.bottom - bounds.top) / (document->fPageHeight - 2 * b);
    const float fit = std::max(sx, sy);
    // A diagram without extent has nothing to scale.
    if (!(fit > 0) || !std::isfinite(fit)) return false;
    const float s = 1 / fit;
    matrix = Mat2<float>(s, 0, 0, s, -s * bounds.left, -s * bounds.top).Multiply(output);
    // The bleed is in page millimetres, so the output's scale applies; one factor for both axes
    // presumes an output that scales them alike, as Prepaint's does.
    matrix.tx += b * output.a;
    matrix.ty += b * output.a;
    return true;
}

void KDPrintPreviewView::Draw(KDPainter& painter, const Mat2<float>& matrix)
{
    if (!documentView || !document || !KDPrintHasRoom(*document)) return;
    if (!fit) {
        documentView->DrawTile(painter, column, row, matrix);
        return;
    }
    Mat2<float> scene;
    if (!FitMatrix(matrix, scene)) return;
    const LBoundingBox2T<float> culling = KDTransformBox(scene, documentView->GetSceneBounds());
    documentView->Draw(documentView->GetRootNode(), painter, culling, scene, nullptr);
}

void KDPrintPreviewView::Prepaint(LPaintContext& context)
{
    const float width = float(GetWidth()), height = float(GetHeight());
    LPaintSurface::TransformReset(context);
    const LGuiColorAlpha grey(uint16_t(kKDPrintPreviewGrey << 8), uint16_t(kKDPrintPreviewGrey << 8),
                              uint16_t(kKDPrintPreviewGrey << 8), 255);
    LPaintSurface::FillRect(context, LGuiSolidBrush(grey), 0, 0, width, height);
    if (!document || !documentView || !KDPrintHasRoom(*document)) return;
    const float b = document->fBleed;
    // A tile covers the paper less its bleed; fit mode shows the full paper because FitMatrix adds
    // the bleed offset itself.
    const float areaWidth = fit ? document->fPageWidth : document->fPageWidth - 2 * b;
    const float areaHeight = fit ? document->fPageHeight : document->fPageHeight - 2 * b;
    const float margin = 2 * kKDPrintPreviewMargin;
    const float g = std::min((width - margin) / areaWidth, (height - margin) / areaHeight);
    // A control no larger than the 30 pixels of margin gives a scale of zero or less, and only the
    // grey remains.
    if (!(g > 0) || !std::isfinite(g)) return;
    const float x = (width - areaWidth * g) / 2, y = (height - areaHeight * g) / 2;
    LPaintSurface::ClipStackPush(context);
    LGraphicsPath area;
    area.AddRectangle(x, y, areaWidth * g, areaHeight * g);
    LPaintSurface::ClipIntersect(context, area);
    const LGuiColorAlpha white(0xFFFF, 0xFFFF, 0xFFFF, 255);
    LPaintSurface::FillRect(context, LGuiSolidBrush(white), x, y, areaWidth * g, areaHeight * g);
    LPaintSurface::SetAntialias(context, true);
    KDSurfacePainter painter(context);
    Draw(painter, Mat2<float>(g, 0, 0, g, x, y));
    LPaintSurface::TransformReset(context);
    LPaintSurface::ClipStackPop(context);
}
