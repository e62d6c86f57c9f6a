// The PDF surface on cairo. cairo's PDF space is y-down already; the base transform is set to
// the bottom-up page space so that transforms behave as on a PDF context with its origin at the
// bottom-left, and pages flip it back when they begin.
#include "llib/gtk/pdf.h"

#include <cairo-pdf.h>

#include <cfloat>

#include "llib/gui/graphicspath.h"

namespace {

// The page flip: (x, y) to (x, page height - y).
LMatrix<float> PageFlip(float pageHeight)
{
    LMatrix<float> f;
    f.m11 = -1;
    f.m31 = pageHeight;
    return f;
}

// Cuts stopCount to kLBrushInfoMaxStops, so stops past that limit are ignored rather than read.
// The result of ChangeColor is dropped, so a caller can't tell whether the stops were taken.
void CopyStops(LGuiGradientStops& target, const LBrushInfo& brush)
{
    const uint32_t n = brush.stopCount < kLBrushInfoMaxStops ? brush.stopCount : kLBrushInfoMaxStops;
    if (n == 0) return;  // keeps the brush's own two default stops
    (void)target.ChangeColor(brush.stopColours, brush.stopOffsets, n);
}

// Builds the toolkit brush a brush description stands for and hands it to draw; nothing is
// drawn for an unknown kind.
template <class Draw>
void WithGuiBrush(const LBrushInfo& brush, Draw draw)
{
    // The four geometry slots change meaning with the type: start and end points for a linear
    // brush, centre and two radii for a radial one. Each brush lives only for the duration of the
    // draw call, so draw must not keep a reference to it.
    switch (brush.type) {
    case kLBrushInfoSolid: draw(LGuiSolidBrush(brush.colour)); break;
    case kLBrushInfoLinear: {
        LGuiBrushGradientLinear g;
        g.startX = brush.geometry[0];
        g.startY = brush.geometry[1];
        g.endX = brush.geometry[2];
        g.endY = brush.geometry[3];
        g.spread = 1;
        CopyStops(g, brush);
        draw(g);
        break;
    }
    case kLBrushInfoRadial: {
        LGuiBrushGradientRadial g;
        g.centreX = brush.geometry[0];
        g.centreY = brush.geometry[1];
        g.radiusX = brush.geometry[2];
        g.radiusY = brush.geometry[3];
        CopyStops(g, brush);
        draw(g);
        break;
    }
    default: break;
    }
}

}  // namespace

// On failure the constructor sets failed and leaves paintContext.cg null, which turns the page and
// drawing methods into no-ops. Callers find out through IsOpen or the result of Close.
LPDFWriter::LPDFWriter(const char* path, LPaperSizeID paper, LPaperSizeOrientation orientation, unsigned long dpi)
{
    resolution = float(dpi);
    unsigned int w = 0, h = 0;
    LPaperSizeGetPhysicalDimensionsInPixels(paper, (unsigned int)dpi, w, h);
    // A paper size that yields a zero dimension falls back to A4. If that is zero too, the check
    // below refuses to open the file.
    if (w == 0 || h == 0) LPaperSizeGetPhysicalDimensionsInPixels(kLPaperSizeA4, (unsigned int)dpi, w, h);
    // Orientation 1 swaps the sides, so 600 by 800 becomes 800 by 600.
    if (orientation == 1) {
        const unsigned int t = w;
        w = h;
        h = t;
    }
    pageWidth = float(w);
    pageHeight = float(h);
    if (!path || !*path || w == 0 || h == 0 || !file.OpenAtomic(path, 0666, 3000)) {
        failed = true;
        return;
    }
    // The surface keeps this raw pointer for its callback, so the writer must stay at the same
    // address until Close has destroyed the surface.
    surface = cairo_pdf_surface_create_for_stream(&LPDFWriter::WriteCallback, this, pageWidth, pageHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        file.Abandon();
        failed = true;
        return;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "QNV PDF File");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "QNV Software");
    paintContext.cg = cairo_create(surface);
    paintContext.paintWidth = pageWidth;
    paintContext.paintHeight = pageHeight;
    // Maps y to pageHeight - y: with a height of 800, y = 100 lands at 700 in cairo's space.
    cairo_matrix_init(&paintContext.baseTransform, 1, 0, 0, -1, 0, pageHeight);
    cairo_set_matrix(paintContext.cg, &paintContext.baseTransform);
}

LPDFWriter::~LPDFWriter() { (void)Close(); }

cairo_status_t LPDFWriter::WriteCallback(void* closure, const unsigned char* data, unsigned int length)
{
    LPDFWriter* self = static_cast<LPDFWriter*>(closure);
    LProcessInterfaceVoid noStop;
    // A failed write is recorded twice: failed makes IsOpen false at once, and the returned status
    // puts the surface into an error state.
    if (self->file.Write(noStop, data, length) != LProcessResultSuccess) {
        self->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

bool LPDFWriter::IsOpen() const { return !closed && !failed && paintContext.cg != nullptr; }

// Only the first call does the work; later ones, including the destructor's, just repeat the
// outcome.
bool LPDFWriter::Close()
{
    if (closed) return !failed;
    closed = true;
    while (openPageCount > 0) EndPage();
    if (paintContext.cg) {
        cairo_destroy(paintContext.cg);
        paintContext.cg = nullptr;
    }
    if (surface) {
        // Finishing pushes the remaining output through WriteCallback, so the file must still be
        // open here, and the status and failed are only final afterwards. That is why the choice
        // between Abandon and Commit comes last.
        cairo_surface_finish(surface);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) failed = true;
        cairo_surface_destroy(surface);
        surface = nullptr;
        if (failed)
            file.Abandon();
        else if (!file.Commit())
            failed = true;
    }
    return !failed;
}

void LPDFWriter::BeginPage()
{
    if (!paintContext.cg) return;
    cairo_pdf_surface_set_size(surface, pageWidth, pageHeight);
    cairo_t* cr = paintContext.cg;
    cairo_save(cr);
    cairo_set_matrix(cr, &paintContext.baseTransform);
    // This translate and scale cancel the base flip: y becomes pageHeight - (pageHeight - y) = y.
    // Page drawing is therefore y-down, and the half-unit shift then puts (0, 0) at (0.5, 0.5).
    cairo_translate(cr, 0, pageHeight);
    cairo_scale(cr, 1, -1);
    cairo_translate(cr, 0.5, 0.5);
    ++openPageCount;
}

void LPDFWriter::EndPage()
{
    if (openPageCount <= 0) return;
    // Counted down before the context check, so the loop in Close ends even without a context.
    --openPageCount;
    if (!paintContext.cg) return;
    cairo_t* cr = paintContext.cg;
    cairo_translate(cr, -0.5, -0.5);
    // Clips set on the page end with it.
    LPaintSurface::ClipReset(paintContext);
    // Pairs with the cairo_save in BeginPage, so transform changes made on the page don't reach
    // the next one.
    cairo_restore(cr);
    cairo_show_page(cr);
}

void LPDFWriter::FillPath(const LBrushInfo& brush, const LGraphicsPath& path)
{
    if (!paintContext.cg) return;
    WithGuiBrush(brush, [&](const LGuiBrush& g) { LPaintSurface::FillPath(paintContext, g, path); });
}

void LPDFWriter::DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style)
{
    if (!paintContext.cg) return;
    WithGuiBrush(brush, [&](const LGuiBrush& g) { LPaintSurface::DrawPath(paintContext, g, path, width, style); });
}

void LPDFWriter::DrawTextGenericTypographic(const char* text, const LPointTemplate<float>& point,
                                            const LBrushInfo& brush)
{
    if (!paintContext.cg || !text || !*text) return;
    // Text takes only the brush's plain colour; type, geometry and stops are ignored.
    paintContext.textColour = brush.colour;
    // The layout box runs from the point to FLT_MAX, so wrapping has practically no width to hit.
    LPaintSurface::_DrawText(paintContext, text, point.x, point.y, FLT_MAX - point.x, FLT_MAX - point.y,
                             LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone, true);
}

void LPDFWriter::TransformGet(LMatrix<float>& m) const
{
    LMatrix<float> native;
    LPaintSurface::NativeTransformGet(paintContext, native);
    // Flipping twice gives back the original (for height 800, 100 to 700 to 100), so the same
    // PageFlip serves here and in TransformReset. Change both together.
    m = LMatrixMultiply(native, PageFlip(pageHeight));
}

void LPDFWriter::TransformReset(const LMatrix<float>& m)
{
    LPaintSurface::TransformReset(paintContext, LMatrixMultiply(m, PageFlip(pageHeight)));
}
