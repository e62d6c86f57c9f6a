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

bool KDIsValidBox(const LBoundingBox2T<float>& box)
{
    return box.right - box.left > 0 && box.bottom - box.top > 0;
}

LBoundingBox2T<float> KDUniteBoxes(const LBoundingBox2T<float>& running, const LBoundingBox2T<float>& other)
{
    if (!KDIsValidBox(running)) return other;
    return LBoundingBox2T<float>(std::min(running.left, other.left), std::min(running.top, other.top),
                                 std::max(running.right, other.right), std::max(running.bottom, other.bottom));
}

// The cached text bounds mapped by the figure matrix.
static LBoundingBox2T<float> KDTextBoxInDocument(const KDSymbol* symbol)
{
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

static void KDSetSymbolTransform(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol)
{
    painter.TransformReset(symbol->GetFigureMatrix().Multiply(view).ToLMatrix());
}

// The number of UTF-8 characters in [text, text + bytes).
static unsigned long KDCountCharacters(const char* text, uint64_t bytes)
{
    unsigned long n = 0;
    for (uint64_t i = 0; i < bytes; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
    return n;
}

void KDPaintRichText(KDPainter& painter, const LRichTextArea& text, const LBoundingBox2T<float>& box)
{
    const char* chars = text.text.text.GetBuffer();
    const uint64_t length = text.GetStringLength();
    if (!chars || length == 0) return;
    if (text.layoutStale) text.FindSegments(box.right - box.left, box.bottom - box.top);
    for (uint64_t i = 0; i < text.segments.size; ++i) {
        const LRichTextAreaSegment& segment = text.segments[i];
        if (segment.end <= segment.start || segment.end > length || segment.line >= text.lineCount) continue;
        const LRichTextAreaLine& line = text.lines[segment.line];
        painter.SetFont(text.TextSegmentToFontAttributes(segment));
        LGuiColor colour;
        const int32_t c = segment.state.color;
        if (c >= 0 && uint64_t(c) < text.text.colorTable.size) colour = text.text.colorTable[uint64_t(c)];
        painter.SetTextColor(LGuiColorRef(colour.red, colour.green, colour.blue));
        // The segment's top, so that the segments of a line share its baseline.
        const float x = box.left + line.xOffset + segment.x;
        const float y = box.top + segment.y + (line.ascent - segment.ascent);
        painter.DrawText(chars + segment.start, KDCountCharacters(chars + segment.start, segment.end - segment.start),
                         LPointTemplate<float>(x, y));
    }
}

void KDDrawPathSymbol(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                      const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText)
{
    if (!symbol) return;
    if (symbol->GetObjectType() == kKDObjectTypeText && !symbol->pText) return;
    KDSetSymbolTransform(painter, view, symbol);
    if (fillPath && symbol->pFillBrush) {
        float kx, ky;
        KDPathSymbolFillScale(symbol, kx, ky);
        symbol->pFillBrush->FillPath(painter, *fillPath, symbol->vHalfSize, kx, ky);
    }
    if (strokePath && symbol->pStroke && symbol->pStroke->pBrush) {
        const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
        symbol->pStroke->pBrush->DrawPath(painter, *strokePath, symbol->vHalfSize, symbol->pStroke->fWidth, &style);
    }
    if (withText && symbol->pText) KDPaintRichText(painter, *symbol->pText, symbol->GetTextBoundsWithRotation());
}

void KDDrawPathSymbolStroke(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                            const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText)
{
    if (!symbol) return;
    KDSetSymbolTransform(painter, view, symbol);
    const KDBrush* brush = symbol->pStroke ? symbol->pStroke->pBrush : symbol->pFillBrush;
    if (brush) {
        if (fillPath) {
            float kx, ky;
            KDPathSymbolFillScale(symbol, kx, ky);
            brush->FillPath(painter, *fillPath, symbol->vHalfSize, kx, ky);
        }
        if (strokePath && symbol->pStroke && symbol->pStroke->pBrush) {
            const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
            brush->DrawPath(painter, *strokePath, symbol->vHalfSize, symbol->pStroke->fWidth, &style);
        }
    }
    if (withText && symbol->pText) KDPaintRichText(painter, *symbol->pText, symbol->GetTextBounds());
}

// --- Hit test ---

bool KDPathSymbolOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, const KDSymbol* symbol,
                              const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText)
{
    if (!symbol) return false;
    const Vec2<float> p = symbol->GetFigureMatrix().Multiply(view).InverseTransform(point);
    if (fillPath && fillPath->IsPointInside(p.x, p.y)) return true;
    if (strokePath && symbol->pStroke) {
        const LLineStyle style = KDStrokeStyle(*symbol->pStroke);
        const float zoomed = view[0][0] != 0 ? 8 / view[0][0] : symbol->pStroke->fWidth;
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
    path.Scale(width / 2, height / 2);
    path.Translate(width / 2, height / 2);
}

void KDDrawPathSymbolIcon(LPaintContext& context, float width, float height, const LGraphicsPath* outline,
                          const LGraphicsPath* fill, const char* label, float fontSize, LGuiColorAlpha textColour)
{
    const LGuiSolidBrush brush(KDIconColour());
    if (outline) {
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
