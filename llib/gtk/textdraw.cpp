// Text boxes measured and drawn with Pango: alignment, wrapping, trimming with an ellipsis,
// outlined and shadowed text; the text operations of the paint surface.
#include "llib/gtk/textdraw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "llib/gen/charsets.h"

namespace {

void SetColour(cairo_t* cr, const LGuiColorAlpha& c)
{
    cairo_set_source_rgba(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue),
                          LGuiAlphaComponent(c.alpha));
}

// Pango units for a length in the box, or -1 (unlimited) for lengths it cannot hold.
int PangoLength(double v)
{
    if (!(v > 0) || v * PANGO_SCALE >= double(INT_MAX)) return -1;
    return int(v * PANGO_SCALE);
}

}  // namespace

LCocoaTextManagerImpl& LCocoaTextManagerImpl::sharedTextManager()
{
    static thread_local LCocoaTextManagerImpl manager;
    return manager;
}

LCocoaTextManagerImpl::LCocoaTextManagerImpl() : LCocoaTextManagerImpl(nullptr) {}

LCocoaTextManagerImpl::LCocoaTextManagerImpl(const LPaintContext* paintContext) : ppd(paintContext)
{
    LGuiFontsInitialize();
    context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    LGuiFontApplyContextOptions(context);
    layout = pango_layout_new(context);
}

LCocoaTextManagerImpl::~LCocoaTextManagerImpl()
{
    g_object_unref(layout);
    g_object_unref(context);
}

void LCocoaTextManagerImpl::setText(const char* text)
{
    const char* s = text ? text : "";
    if (g_utf8_validate(s, -1, nullptr)) {
        pango_layout_set_text(layout, s, -1);
    } else {
        gchar* valid = g_utf8_make_valid(s, -1);
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
}

void LCocoaTextManagerImpl::setBoundingRect(double x, double y, double w, double h)
{
    originX = x;
    originY = y;
    containerWidth = w;
    containerHeight = h;
    pango_layout_set_width(layout, PangoLength(w));
}

void LCocoaTextManagerImpl::setFormat(const LDrawTextFormat& format)
{
    pango_layout_set_alignment(layout, format.horizontal == LAlignmentXRight    ? PANGO_ALIGN_RIGHT
                                       : format.horizontal == LAlignmentXCentre ? PANGO_ALIGN_CENTER
                                                                                : PANGO_ALIGN_LEFT);
    if (format.wrapping != LTextWrappingWrap && containerWidth <= 0 && containerHeight <= 0 &&
        format.horizontal == LAlignmentXLeft)
        setBoundingRect(originX, originY, 10000, 10000);
    pango_layout_set_wrap(layout, format.trimming == LTextTrimmingCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD);
    // An ellipsis ends the last line that fits a box of limited height.
    ellipsize = format.trimming == LTextTrimmingEllipsis && PangoLength(containerHeight) > 0;
    pango_layout_set_ellipsize(layout, ellipsize ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, ellipsize ? PangoLength(containerHeight) : -1);

    double w = 0, h = 0;
    measure(w, h);
    dOriginPointOffset = 0;
    if (format.vertical == LAlignmentYBottom)
        dOriginPointOffset += containerHeight - h;
    else if (format.vertical == LAlignmentYMiddle)
        dOriginPointOffset += (containerHeight - h) * 0.5;
}

void LCocoaTextManagerImpl::updateFont()
{
    if (!ppd) return;
    if (ppd->font.font) pango_layout_set_font_description(layout, ppd->font.font);
    PangoAttrList* attributes = pango_attr_list_new();
    if (ppd->font.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (ppd->font.strikeThrough) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

// Lines laid out inside the box: those whose bottom lies within its height (all of them for an
// unlimited height or an ellipsized text, which Pango already limits).
int LCocoaTextManagerImpl::FittingLines() const
{
    int count = pango_layout_get_line_count(layout);
    if (ellipsize || PangoLength(containerHeight) < 0) return count;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int fitting = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        if ((logical.y + logical.height) / double(PANGO_SCALE) > containerHeight + 1e-3) break;
        ++fitting;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return fitting;
}

void LCocoaTextManagerImpl::measure(double& width, double& height)
{
    updateFont();
    width = height = 0;
    int lines = FittingLines();
    if (lines == 0) return;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        width = std::max(width, logical.width / double(PANGO_SCALE));
        height = (logical.y + logical.height) / double(PANGO_SCALE);
    } while (++index < lines && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    const PangoFontDescription* font = pango_layout_get_font_description(layout);
    double size = font ? pango_font_description_get_size(font) / double(PANGO_SCALE) : 0;
    if (size > 0 && size < 1.0 && height < 1.0 && pango_layout_get_character_count(layout) > 0)
        height = lines * size + (lines + 1) * std::floor(size / 3);
}

void LCocoaTextManagerImpl::draw(cairo_t* cr)
{
    if (!cr) return;
    updateFont();
    int lines = FittingLines();
    if (lines == 0) return;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    double x = originX, y = originY + dOriginPointOffset;
    // Pango aligns within the layout width; an unlimited width aligns within the widest line.
    auto drawLines = [&](double dx, double dy, int mode) {
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int index = 0;
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
            cairo_move_to(cr, x + dx + logical.x / double(PANGO_SCALE), y + dy + baseline);
            if (mode == 0)
                pango_cairo_show_layout_line(cr, line);
            else
                pango_cairo_layout_line_path(cr, line);
        } while (++index < lines && pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    };
    if (ppd && (ppd->shadowDx != 0 || ppd->shadowDy != 0)) {
        SetColour(cr, ppd->shadowColour);
        drawLines(ppd->shadowDx, ppd->shadowDy, 0);
    }
    SetColour(cr, ppd ? ppd->textColour : LGuiColorAlpha());
    if (ppd && ppd->outline) {
        // The outline width is a percentage of the font size, drawn around filled glyphs.
        cairo_new_path(cr);
        drawLines(0, 0, 1);
        cairo_fill_preserve(cr);
        const PangoFontDescription* font = pango_layout_get_font_description(layout);
        double size = font ? pango_font_description_get_size(font) / double(PANGO_SCALE) : kLGuiSystemFontSize;
        cairo_set_line_width(cr, ppd->outlineWidth * size / 100.0);
        SetColour(cr, ppd->outlineColour);
        cairo_stroke(cr);
    } else {
        drawLines(0, 0, 0);
    }
    cairo_restore(cr);
}

void LCocoaTextManagerImpl::measureText(const char* text, const LPaintContext* paintContext,
                                        const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                                        float& width, float& height)
{
    setPaintData(paintContext);
    setText(text);
    setBoundingRect(box.left, box.top, double(box.right) - box.left, double(box.bottom) - box.top);
    setFormat(format);
    double w = 0, h = 0;
    measure(w, h);
    width = float(w);
    height = float(h);
}

void LCocoaTextManagerImpl::drawText(const char* text, LPaintContext* paintContext, const LDrawTextFormat& format,
                                     const LBoundingBox2T<float>& box, bool background)
{
    setPaintData(paintContext);
    setText(text);
    setBoundingRect(box.left, box.top, double(box.right) - box.left, double(box.bottom) - box.top);
    setFormat(format);
    setTransparentBackground(background);
    draw(paintContext ? paintContext->cg : nullptr);
}

// --- Paint surface text operations ---

void LPaintSurface::_DrawText(LPaintContext& ctx, const char* text, float x, float y, float w, float h,
                              LAlignmentX alignX, LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming,
                              bool background)
{
    if (!text || !*text || !(w > 0) || !(h > 0) || !ctx.cg) return;
    LDrawTextFormat format(alignX, alignY, wrapping, trimming);
    format.reservedFlag = 1;
    LBoundingBox2T<float> box(x, y, x + w, y + h);
    LCocoaTextManagerImpl::sharedTextManager().drawText(text, &ctx, format, box, background);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const char* text, int x, int y, int w, int h, LAlignmentX alignX,
                             LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming)
{
    _DrawText(ctx, text, float(x), float(y), float(w), float(h), alignX, alignY, wrapping, trimming, false);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const char* text, const LBoundingBox2T<float>& box,
                             const LDrawTextFormat& format, const LGuiBrush& brush)
{
    ctx.textColour = brush.colour;
    _DrawText(ctx, text, box.left, box.top, box.right - box.left, box.bottom - box.top, format.horizontal,
              format.vertical, format.wrapping, format.trimming, true);
}

void LPaintSurface::MeasureText(const LPaintContext& ctx, float& width, float& height, const char* text,
                                const LBoundingBox2T<float>& box, const LDrawTextFormat& format)
{
    width = height = 0;
    if (!text || !*text) return;
    LCocoaTextManagerImpl::sharedTextManager().measureText(text, &ctx, format, box, width, height);
}

void LPaintSurface::DrawTextGenericTypographicOutlineShadow(LPaintContext& ctx, const char* text,
                                                            const LBoundingBox2T<float>& box,
                                                            const LDrawTextFormat& format, const LGuiBrush& outline,
                                                            const LGuiBrush& fill, float outlineWidth, float shadowDx,
                                                            float shadowDy, const LGuiBrush& shadow)
{
    if (ctx.cg) cairo_save(ctx.cg);
    if (outlineWidth > 0) {
        ctx.outlineColour = outline.colour;
        ctx.outline = true;
        ctx.outlineWidth = outlineWidth;
    }
    if (shadowDx > 0 || shadowDy > 0) {
        ctx.shadowColour = shadow.colour;
        ctx.shadowDx = shadowDx;
        ctx.shadowDy = shadowDy;
    }
    DrawText(ctx, text, box, format, fill);
    if (ctx.cg) cairo_restore(ctx.cg);
}

void LPaintSurface::DrawTextGenericTypographicOutline(LPaintContext& ctx, const char* text,
                                                      const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                                                      const LGuiBrush& outline, const LGuiBrush& fill,
                                                      float outlineWidth)
{
    DrawTextGenericTypographicOutlineShadow(ctx, text, box, format, outline, fill, outlineWidth, 0, 0,
                                            LGuiSolidBrush(LGuiColorAlpha(0, 0, 0, 255)));
}

void LPaintContext::DrawTextGenericTypographic(const char* text, unsigned long characters,
                                               const LPointTemplate<float>& origin, const LGuiBrush& brush)
{
    if (!text) return;
    uint64_t bytes = LCharsetsUTF8CharIndexToByteIndex(text, characters);
    size_t length = std::strlen(text);
    std::string prefix(text, std::min<size_t>(bytes, length));
    LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
    format.reservedFlag = 1;
    LBoundingBox2T<float> box(origin.x, origin.y, origin.x + 3.4028235e38f, origin.y + 3.4028235e38f);
    LPaintSurface::DrawText(*this, prefix.c_str(), box, format, brush);
}

// --- Line extraction ---

namespace {

// The largest length not above n that does not end inside a UTF-8 character.
size_t CharBoundary(const char* text, size_t n)
{
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

unsigned long ExtractLine(LPaintContext& ctx, const char* text, LStringLongTemplate<char>& line, float maxWidth,
                          bool wholeWordsOnly)
{
    if (!text || !*text) return 0;
    line.Clear();
    std::string scratch(text);
    const size_t length = scratch.size();
    const LBoundingBox2T<float> box(0, 0, 4000, 4000);
    const LDrawTextFormat zeros;
    auto widthOf = [&](size_t n) {
        float w = 0, h = 0;
        std::string prefix(scratch, 0, n);
        LPaintSurface::MeasureText(ctx, w, h, prefix.c_str(), box, zeros);
        return w;
    };
    size_t cut = length;
    if (widthOf(length) > maxWidth) {
        long lo = 0, hi = long(length), mid = (lo + hi) / 2;
        while (lo <= hi) {
            float w = lo + hi < 2 ? 0 : size_t(mid) == length ? widthOf(length) : widthOf(CharBoundary(text, size_t(mid)));
            if (w <= maxWidth)
                lo = mid + 1;
            else
                hi = mid - 1;
            mid = (lo + hi) / 2;
        }
        if (lo + hi < 2) return 0;
        cut = CharBoundary(text, size_t(mid));
        if (cut == 0) return 0;
    }
    for (size_t i = 0; i < cut; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            line.AssignSubStringInternal(text, length, 0, i + 1);
            unsigned long consumed = (unsigned long)(i + 1);
            if (text[i + 1] == '\r' || text[i + 1] == '\n') ++consumed;
            return consumed;
        }
    }
    if (text[cut - 1] != ' ' && cut < length) {
        size_t space = cut;
        while (space > 0 && text[space - 1] != ' ') --space;
        if (space > 0) {
            line.AssignSubStringInternal(text, length, 0, space);
            return (unsigned long)space;
        }
        if (wholeWordsOnly) return 0;
    }
    line.AssignSubStringInternal(text, length, 0, cut);
    return (unsigned long)cut;
}
