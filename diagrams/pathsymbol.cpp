/*
 * Takes a symbol and its paths and works out its box, its draw calls or whether a point hits it.
 * The bounds functions expect paths already in document coordinates, so they map just the text box
 * by the figure matrix. The symbol painters set the transform once, then paint the fill, the line
 * over it and the text on top, all in the symbol's own frame. The hit test carries the point back
 * into that frame instead. The icon functions need no symbol and draw straight on a paint context.
 */
#include "pathsymbol.h"

#include <algorithm>
#include <cstring>

#include "brush.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "stroke.h"
#include "symbol.h"

// --- Boxes ---

// The cached text bounds mapped by the figure matrix.
static LBoundingBox2T<float> KDTextBoxInDocument(const KDSymbol* symbol)
{
    // A copy, because TransformBounds writes the mapped edges back into its arguments.
    LBoundingBox2T<float> b = symbol->GetTextBounds();
    TransformBounds(symbol->GetFigureMatrix(), b.left, b.top, b.right, b.bottom);
    return b;
}

static LLineStyle KDStrokeStyle(const KDStroke& stroke)
{
    LLineStyle style;
    stroke.GetLineStyle(style);
    return style;
}

// --- Bounds ---

LBoundingBox2T<float> KDComputePathSymbolBounds(const KDSymbol* symbol, const LGraphicsPath* path, bool withText)
{
    if (!symbol || !path) return LBoundingBox2T<float>();
    LBoundingBox2T<float> box;
    // With a stroke, the path is measured with its width and line style, so the box takes in the
    // line's outer half as well.
    if (symbol->pStroke) {
        const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
        box = path->GetBounds(symbol->pStroke->fWidth, &style);
    } else {
        box = path->GetBounds();
    }
    if (withText && symbol->pText) {
        const LBoundingBox2T<float> text = KDTextBoxInDocument(symbol);
        if (KDIsValidBox(text)) box = KDUniteBoxes(box, text);
    }
    return box;
}

// Here a path counts towards the box just when the symbol has something to paint it with: a fill
// brush for the fill path, a stroke for the stroke path. Invalid stroke and text boxes stay out of
// the union.
LBoundingBox2T<float> KDComputePathSymbolBounds(const KDSymbol* symbol, const LGraphicsPath* fillPath,
                                                const LGraphicsPath* strokePath, bool withText)
{
    if (!symbol) return LBoundingBox2T<float>();
    LBoundingBox2T<float> box;
    if (symbol->pFillBrush && fillPath) box = fillPath->GetBounds();
    if (symbol->pStroke && strokePath) {
        const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
        const LBoundingBox2T<float> stroked = strokePath->GetBounds(symbol->pStroke->fWidth, &style);
        if (KDIsValidBox(stroked)) box = KDUniteBoxes(box, stroked);
    }
    if (withText && symbol->pText) {
        const LBoundingBox2T<float> text = KDTextBoxInDocument(symbol);
        if (KDIsValidBox(text)) box = KDUniteBoxes(box, text);
    }
    return box;
}

// --- Painting ---

void KDPathSymbolFillScale(const KDSymbol* symbol, float& kx, float& ky)
{
    kx = ky = 1;
    if (!symbol || !symbol->pStroke) return;
    const float half = symbol->pStroke->fWidth / 2;
    if (symbol->vHalfSize.x > 0) kx = (symbol->vHalfSize.x - half) / symbol->vHalfSize.x;
    if (symbol->vHalfSize.y > 0) ky = (symbol->vHalfSize.y - half) / symbol->vHalfSize.y;
}

// The cache is keyed by the two factors alone and does not notice another path, hence the need for
// Reset. The result refers either to the caller's path or to the member, which a later call may
// overwrite.
const LGraphicsPath& KDKeptFillScale::Get(const KDSymbol* symbol, const LGraphicsPath& path)
{
    float x, y;
    KDPathSymbolFillScale(symbol, x, y);
    if (x == 1 && y == 1) return path;
    if (!valid || x != kx || y != ky) {
        // Starts again from the unscaled path, as scaling the kept copy would multiply the old
        // factors into the new ones.
        scaled = path;
        scaled.Scale(x, y);
        kx = x;
        ky = y;
        valid = true;
    }
    return scaled;
}

static void KDSetSymbolTransform(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol)
{
    // The figure matrix applies first and the view second. Replacing the transform keeps that of
    // the symbol painted before from adding to this one.
    painter.TransformReset(symbol->GetFigureMatrix().Multiply(view).ToLMatrix());
}

// The fill path filled with the brush, scaled inside the line: by the kept path where there is
// one, else by the brush.
static void KDFillInsideLine(KDPainter& painter, const KDBrush& brush, const KDSymbol* symbol,
                             const LGraphicsPath& fillPath, KDKeptFillScale* kept)
{
    // The kept path already has the factors in its geometry, so the brush gets none; passing them
    // too would shrink the fill twice.
    if (kept) {
        brush.FillPath(painter, kept->Get(symbol, fillPath), symbol->vHalfSize);
        return;
    }
    float kx, ky;
    KDPathSymbolFillScale(symbol, kx, ky);
    brush.FillPath(painter, fillPath, symbol->vHalfSize, kx, ky);
}

// The transform, the fill (painted by fill), the line and the text of a symbol.
template <class Fill>
static void KDDrawPathSymbolWith(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                                 const LGraphicsPath* strokePath, bool withText, Fill fill)
{
    if (!symbol) return;
    // A text object without text paints nothing at all, not even its fill or line.
    if (symbol->GetObjectType() == kKDObjectTypeText && !symbol->pText) return;
    KDSetSymbolTransform(painter, view, symbol);
    if (symbol->pFillBrush) fill(*symbol->pFillBrush);
    if (strokePath && symbol->pStroke && symbol->pStroke->pBrush) {
        const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
        symbol->pStroke->pBrush->DrawPath(painter, *strokePath, symbol->vHalfSize, symbol->pStroke->fWidth, &style);
    }
    if (withText && symbol->pText) symbol->pText->Paint(painter, symbol->GetTextBoundsWithRotation());
}

void KDDrawPathSymbol(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                      const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText,
                      KDKeptFillScale* kept)
{
    KDDrawPathSymbolWith(painter, view, symbol, strokePath, withText, [&](const KDBrush& brush) {
        if (fillPath) KDFillInsideLine(painter, brush, symbol, *fillPath, kept);
    });
}

// Passes the fill path on as it is. Going through KDFillInsideLine would apply the inset a second
// time.
void KDDrawPathSymbolScaledFill(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                                const LGraphicsPath* scaledFill, const LGraphicsPath* strokePath, bool withText)
{
    KDDrawPathSymbolWith(painter, view, symbol, strokePath, withText, [&](const KDBrush& brush) {
        if (scaledFill) brush.FillPath(painter, *scaledFill, symbol->vHalfSize);
    });
}

void KDDrawPathSymbolStroke(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                            const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText,
                            KDKeptFillScale* kept)
{
    if (!symbol) return;
    KDSetSymbolTransform(painter, view, symbol);
    // The stroke decides even when its brush is null: then neither path is painted, and the fill
    // brush does not step in.
    const KDBrush* brush = symbol->pStroke ? symbol->pStroke->pBrush : symbol->pFillBrush;
    if (brush) {
        if (fillPath) KDFillInsideLine(painter, *brush, symbol, *fillPath, kept);
        // A symbol without a stroke has no line width to draw with, so the fill brush paints just
        // the fill path.
        if (strokePath && symbol->pStroke && symbol->pStroke->pBrush) {
            const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
            brush->DrawPath(painter, *strokePath, symbol->vHalfSize, symbol->pStroke->fWidth, &style);
        }
    }
    if (withText && symbol->pText) symbol->pText->Paint(painter, symbol->GetTextBounds());
}

// --- Hit test ---

bool KDPathSymbolOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, const KDSymbol* symbol,
                              const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText)
{
    if (!symbol) return false;
    // Inverts the same product that painting uses, so the unrotated paths and text box can be
    // tested directly.
    const Vec2<float> p = symbol->GetFigureMatrix().Multiply(view).InverseTransform(point);
    // Neither the fill brush nor the inset is considered: a symbol without a fill is also hit in
    // its interior, right up to the outline.
    if (fillPath && fillPath->IsPointInside(p.x, p.y)) return true;
    if (strokePath && symbol->pStroke) {
        const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
        const float zoomed = view.a != 0 ? 8 / view.a : symbol->pStroke->fWidth;
        const float width = std::max(symbol->pStroke->fWidth, zoomed);
        if (strokePath->IsPointInOutline(p.x, p.y, width, &style)) return true;
    }
    if (withText && symbol->pText) {
        const LBoundingBox2T<float>& b = symbol->GetTextBounds();
        if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom) return true;
    }
    return false;
}

// --- Palette icons ---

static LGuiColorAlpha KDIconColour()
{
    return LDarkThemeIsEnabledGlobal() ? LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255)
                                       : LGuiColorAlpha(100 << 8, 130 << 8, 0xFF00, 255);
}

// -1 ... +1 onto 0 ... width and 0 ... height.
static void KDMapIconPath(LGraphicsPath& path, float width, float height)
{
    // Scaling must come first, or the shift would be scaled too. For a width of 40, x = -1 goes to
    // -20 and then 0, and x = +1 to 20 and then 40.
    path.Scale(width / 2, height / 2);
    path.Translate(width / 2, height / 2);
}

void KDDrawPathSymbolIcon(LPaintContext& context, float width, float height, const LGraphicsPath* outline,
                          const LGraphicsPath* fill, const char* label, float fontSize, LGuiColorAlpha textColour)
{
    const LGuiSolidBrush brush(KDIconColour());
    if (outline) {
        // The caller's path is normalised and may serve other sizes, so the mapping is done on a
        // copy.
        LGraphicsPath mapped(*outline);
        KDMapIconPath(mapped, width, height);
        LPaintSurface::DrawPath(context, brush, mapped, 2.0f);
    }
    if (fill) {
        LGraphicsPath mapped(*fill);
        KDMapIconPath(mapped, width, height);
        LPaintSurface::FillPath(context, brush, mapped);
    }
    if (label) {
        LFontAttributes font;
        strncpy(font.name, "Arial", sizeof font.name - 1);
        font.size = fontSize;
        font.unitKind = 1;
        font.style = 0;
        LPaintSurface::SetFont(context, font);
        // DrawText takes its colour from the context, and the value stays set there after the
        // return.
        context.textColour = textColour;
        LPaintSurface::DrawText(context, label, 0, 0, int(width), int(height), LAlignmentXCentre, LAlignmentYMiddle,
                                LTextWrappingNone, LTextTrimming(2));
    }
}

void KDDrawPathSymbolIcon(LPaintContext& context, float width, float height, const LGraphicsPath* outline,
                          LLineStyle style)
{
    if (!outline) return;
    LGraphicsPath mapped(*outline);
    KDMapIconPath(mapped, width, height);
    LPaintSurface::DrawPath(context, LGuiSolidBrush(KDIconColour()), mapped, 2.0f, &style);
}
