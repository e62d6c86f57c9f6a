// Text boxes measured and drawn with Pango: alignment, wrapping, trimming with an ellipsis,
// outlined and shadowed text; the text operations of the paint surface.
#include "llib/gtk/textdraw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// --- Kept layouts ---

// Where a line of a layout is drawn from, relative to the layout's origin: the left of its
// logical box on its baseline.
struct LCocoaTextLineOrigin {
    PangoLayoutLine* line;  // not owned: the layout's
    double x, baseline;
};

namespace {

// What a layout depends on. Colours, outline and shadow are applied when drawing and are not part
// of it.
struct LCocoaTextLayoutKey {
    std::string text;
    PangoFontDescription* font = nullptr;  // owned copy; null for Pango's default
    bool underline = false, strikeThrough = false;
    int width = -1;                  // Pango units, -1 unlimited
    double containerHeight = 0;      // which lines fit, and the ellipsis height
    int alignment = 0, wrap = 0;
    bool ellipsize = false;
    double scale = 1;                // the device scale of the surface drawn on

    bool Matches(const LCocoaTextLayoutKey& o) const
    {
        if (width != o.width || containerHeight != o.containerHeight || alignment != o.alignment || wrap != o.wrap ||
            ellipsize != o.ellipsize || scale != o.scale || underline != o.underline ||
            strikeThrough != o.strikeThrough || text != o.text)
            return false;
        if (!font || !o.font) return font == o.font;
        return pango_font_description_equal(font, o.font);
    }
};

uint64_t LCocoaTextLayoutHash(const LCocoaTextLayoutKey& k)
{
    uint64_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(k.font ? pango_font_description_hash(k.font) : 0);
    mix(uint64_t(k.underline) | uint64_t(k.strikeThrough) << 1 | uint64_t(k.ellipsize) << 2 |
        uint64_t(k.alignment) << 3 | uint64_t(k.wrap) << 6);
    mix(uint64_t(uint32_t(k.width)));
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof k.containerHeight, "double is 64 bits");
    memcpy(&bits, &k.containerHeight, sizeof bits);
    mix(bits);
    memcpy(&bits, &k.scale, sizeof bits);
    mix(bits);
    return h;
}

// The origins of a layout's first lines.
void LCocoaTextLineOrigins(PangoLayout* layout, int lines, std::vector<LCocoaTextLineOrigin>& out)
{
    out.clear();
    if (lines <= 0) return;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        out.push_back({pango_layout_iter_get_line_readonly(it), logical.x / double(PANGO_SCALE),
                       pango_layout_iter_get_baseline(it) / double(PANGO_SCALE)});
    } while (++index < lines && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
}

// The attributes a layout was given (underline, strike-through), kept on the layout itself.
const char kLCocoaTextAttributesKey[] = "vg-text-attributes";

}  // namespace

// Least recently used first out. Entries are found by the key's hash and checked against the
// whole key; a different text of the same hash replaces the one kept.
struct LCocoaTextManagerImpl::LayoutCache {
    struct Entry {
        LCocoaTextLayoutKey key;
        uint64_t hash = 0;
        PangoLayout* layout = nullptr;  // owned
        int lines = 0;                  // the lines that fit the box
        double width = 0, height = 0;   // measured
        std::vector<LCocoaTextLineOrigin> origins;  // of the fitting lines
    };
    std::list<Entry> order;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> index;

    static void Free(Entry& e)
    {
        if (e.layout) g_object_unref(e.layout);
        if (e.key.font) pango_font_description_free(e.key.font);
    }
    ~LayoutCache() { Clear(); }
    void Clear()
    {
        for (Entry& e : order) Free(e);
        order.clear();
        index.clear();
    }
    void Remove(std::list<Entry>::iterator it)
    {
        auto found = index.find(it->hash);
        if (found != index.end() && found->second == it) index.erase(found);
        Free(*it);
        order.erase(it);
    }
};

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
    own = pango_layout_new(context);
    layout = own;
    cache = new LayoutCache;
}

LCocoaTextManagerImpl::~LCocoaTextManagerImpl()
{
    delete cache;
    g_object_unref(own);
    g_object_unref(context);
}

size_t LCocoaTextManagerImpl::layoutsKept() const
{
    return cache->order.size();
}

void LCocoaTextManagerImpl::clearLayouts()
{
    layout = own;
    origins = nullptr;
    fittingLines = -1;
    cache->Clear();
}

void LCocoaTextManagerImpl::useOwnLayout()
{
    if (layout == own) return;
    layout = own;
    origins = nullptr;
    fittingLines = -1;
}

// The text of a layout; bytes that are not UTF-8 become replacement characters.
static void LCocoaTextSetLayoutText(PangoLayout* layout, const char* s)
{
    if (g_utf8_validate(s, -1, nullptr)) {
        pango_layout_set_text(layout, s, -1);
        return;
    }
    gchar* valid = g_utf8_make_valid(s, -1);
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
}

void LCocoaTextManagerImpl::setText(const char* text)
{
    useOwnLayout();
    fittingLines = -1;
    LCocoaTextSetLayoutText(layout, text ? text : "");
}

void LCocoaTextManagerImpl::setBoundingRect(double x, double y, double w, double h)
{
    useOwnLayout();
    fittingLines = -1;
    originX = x;
    originY = y;
    containerWidth = w;
    containerHeight = h;
    pango_layout_set_width(layout, PangoLength(w));
}

// The box a format gives the text: a left-aligned text that neither wraps nor has a box gets a
// large one.
static bool LCocoaTextNeedsLargeBox(const LDrawTextFormat& format, double w, double h)
{
    return format.wrapping != LTextWrappingWrap && w <= 0 && h <= 0 && format.horizontal == LAlignmentXLeft;
}

static PangoAlignment LCocoaTextAlignment(const LDrawTextFormat& format)
{
    return format.horizontal == LAlignmentXRight    ? PANGO_ALIGN_RIGHT
           : format.horizontal == LAlignmentXCentre ? PANGO_ALIGN_CENTER
                                                    : PANGO_ALIGN_LEFT;
}

static PangoWrapMode LCocoaTextWrap(const LDrawTextFormat& format)
{
    return format.trimming == LTextTrimmingCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD;
}

void LCocoaTextManagerImpl::setFormat(const LDrawTextFormat& format)
{
    useOwnLayout();
    fittingLines = -1;
    pango_layout_set_alignment(layout, LCocoaTextAlignment(format));
    if (LCocoaTextNeedsLargeBox(format, containerWidth, containerHeight))
        setBoundingRect(originX, originY, 10000, 10000);
    pango_layout_set_wrap(layout, LCocoaTextWrap(format));
    // An ellipsis ends the last line that fits a box of limited height.
    ellipsize = format.trimming == LTextTrimmingEllipsis && PangoLength(containerHeight) > 0;
    pango_layout_set_ellipsize(layout, ellipsize ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, ellipsize ? PangoLength(containerHeight) : -1);

    double w = 0, h = 0;
    measure(w, h);
    setVerticalOffset(format, h);
}

void LCocoaTextManagerImpl::setVerticalOffset(const LDrawTextFormat& format, double height)
{
    dOriginPointOffset = 0;
    if (format.vertical == LAlignmentYBottom)
        dOriginPointOffset += containerHeight - height;
    else if (format.vertical == LAlignmentYMiddle)
        dOriginPointOffset += (containerHeight - height) * 0.5;
}

// Giving a layout the font and attributes it already has leaves its lines as they are. A kept
// layout was found by its font and attributes, so it has them already.
void LCocoaTextManagerImpl::updateFont()
{
    if (layout == own) applyFont();
}

void LCocoaTextManagerImpl::applyFont()
{
    if (!ppd) return;
    if (ppd->font.font) {
        const PangoFontDescription* current = pango_layout_get_font_description(layout);
        if (!current || !pango_font_description_equal(current, ppd->font.font)) {
            pango_layout_set_font_description(layout, ppd->font.font);
            fittingLines = -1;
        }
    }
    const int wanted = 1 | (ppd->font.underline ? 2 : 0) | (ppd->font.strikeThrough ? 4 : 0);
    if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(layout), kLCocoaTextAttributesKey)) == wanted) return;
    PangoAttrList* attributes = pango_attr_list_new();
    if (ppd->font.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (ppd->font.strikeThrough) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    g_object_set_data(G_OBJECT(layout), kLCocoaTextAttributesKey, GINT_TO_POINTER(wanted));
    fittingLines = -1;
}

void LCocoaTextManagerImpl::selectLayout(const char* text, const LBoundingBox2T<float>& box,
                                         const LDrawTextFormat& format)
{
    originX = box.left;
    originY = box.top;
    containerWidth = double(box.right) - box.left;
    containerHeight = double(box.bottom) - box.top;
    if (LCocoaTextNeedsLargeBox(format, containerWidth, containerHeight)) containerWidth = containerHeight = 10000;
    ellipsize = format.trimming == LTextTrimmingEllipsis && PangoLength(containerHeight) > 0;

    LCocoaTextLayoutKey key;
    key.text = text ? text : "";
    // Borrowed for the look-up; copied only when the layout is kept.
    key.font = ppd && ppd->font.font ? ppd->font.font : nullptr;
    key.underline = ppd && ppd->font.underline;
    key.strikeThrough = ppd && ppd->font.strikeThrough;
    key.width = PangoLength(containerWidth);
    key.containerHeight = containerHeight;
    key.alignment = int(LCocoaTextAlignment(format));
    key.wrap = int(LCocoaTextWrap(format));
    key.ellipsize = ellipsize;
    if (ppd && ppd->cg) {
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(cairo_get_target(ppd->cg), &sx, &sy);
        key.scale = sx;
    }
    const uint64_t hash = LCocoaTextLayoutHash(key);

    // A change of the font map (its fonts, its resolution) lays every layout out anew: the lines
    // and sizes measured for the old fonts are no longer theirs.
    const unsigned serial = pango_context_get_serial(context);
    if (serial != contextSerial) {
        clearLayouts();
        contextSerial = serial;
    }

    auto found = cache->index.find(hash);
    if (found != cache->index.end()) {
        LayoutCache::Entry& e = *found->second;
        if (e.key.Matches(key)) {
            cache->order.splice(cache->order.begin(), cache->order, found->second);
            key.font = nullptr;
            layout = e.layout;
            origins = &e.origins;
            fittingLines = e.lines;
            measuredWidth = e.width;
            measuredHeight = e.height;
            setVerticalOffset(format, e.height);
            return;
        }
        cache->Remove(found->second);
    }

    // A new layout: laid out once here, then kept.
    PangoLayout* made = pango_layout_new(context);
    ++nLayoutsMade;
    layout = made;
    fittingLines = -1;
    applyFont();
    LCocoaTextSetLayoutText(layout, key.text.c_str());
    pango_layout_set_width(layout, key.width);
    pango_layout_set_alignment(layout, PangoAlignment(key.alignment));
    pango_layout_set_wrap(layout, PangoWrapMode(key.wrap));
    pango_layout_set_ellipsize(layout, ellipsize ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, ellipsize ? PangoLength(containerHeight) : -1);
    double w = 0, h = 0;
    measure(w, h);
    measuredWidth = w;
    measuredHeight = h;
    setVerticalOffset(format, h);

    key.font = key.font ? pango_font_description_copy(key.font) : nullptr;
    LayoutCache::Entry entry;
    entry.key = std::move(key);
    entry.hash = hash;
    entry.layout = made;
    entry.lines = fittingLines;
    entry.width = w;
    entry.height = h;
    LCocoaTextLineOrigins(made, fittingLines, entry.origins);
    cache->order.push_front(std::move(entry));
    cache->index[hash] = cache->order.begin();
    origins = &cache->order.front().origins;
    while (cache->order.size() > kLayoutCacheSize) cache->Remove(std::prev(cache->order.end()));
}

// Lines laid out inside the box: those whose bottom lies within its height (all of them for an
// unlimited height or an ellipsized text, which Pango already limits).
int LCocoaTextManagerImpl::FittingLines()
{
    if (fittingLines >= 0) return fittingLines;
    int count = pango_layout_get_line_count(layout);
    if (ellipsize || PangoLength(containerHeight) < 0) return fittingLines = count;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int fitting = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        if ((logical.y + logical.height) / double(PANGO_SCALE) > containerHeight + 1e-3) break;
        ++fitting;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return fittingLines = fitting;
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
    // Plain text changes only the antialiasing and the source, which are put back by hand: a
    // whole saved state per label costs more than drawing a short one.
    const bool plain = !ppd || (!ppd->outline && ppd->shadowDx == 0 && ppd->shadowDy == 0);
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    cairo_pattern_t* source = nullptr;
    if (plain)
        source = cairo_pattern_reference(cairo_get_source(cr));
    else
        cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    double x = originX, y = originY + dOriginPointOffset;
    // Pango aligns within the layout width; an unlimited width aligns within the widest line.
    // A kept layout keeps its line origins; the manager's own layout has them found now.
    std::vector<LCocoaTextLineOrigin> found;
    if (!origins) LCocoaTextLineOrigins(layout, lines, found);
    const std::vector<LCocoaTextLineOrigin>& drawn = origins ? *origins : found;
    auto drawLines = [&](double dx, double dy, int mode) {
        for (const LCocoaTextLineOrigin& o : drawn) {
            cairo_move_to(cr, x + dx + o.x, y + dy + o.baseline);
            if (mode == 0)
                pango_cairo_show_layout_line(cr, o.line);
            else
                pango_cairo_layout_line_path(cr, o.line);
        }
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
    if (plain) {
        cairo_set_source(cr, source);
        cairo_pattern_destroy(source);
        cairo_set_antialias(cr, antialias);
    } else {
        cairo_restore(cr);
    }
}

void LCocoaTextManagerImpl::measureText(const char* text, const LPaintContext* paintContext,
                                        const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                                        float& width, float& height)
{
    setPaintData(paintContext);
    selectLayout(text, box, format);
    width = float(measuredWidth);
    height = float(measuredHeight);
}

void LCocoaTextManagerImpl::drawText(const char* text, LPaintContext* paintContext, const LDrawTextFormat& format,
                                     const LBoundingBox2T<float>& box, bool background)
{
    setPaintData(paintContext);
    selectLayout(text, box, format);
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
    const uint64_t bytes = LCharsetsUTF8CharIndexToByteIndex(text, characters);
    const size_t length = std::strlen(text);
    LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
    format.reservedFlag = 1;
    LBoundingBox2T<float> box(origin.x, origin.y, origin.x + 3.4028235e38f, origin.y + 3.4028235e38f);
    // The whole text needs no copy of its prefix.
    if (bytes >= length) {
        LPaintSurface::DrawText(*this, text, box, format, brush);
        return;
    }
    const std::string prefix(text, size_t(bytes));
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
