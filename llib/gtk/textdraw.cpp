// Text boxes measured and drawn with Pango: alignment, wrapping, trimming with an ellipsis,
// outlined and shadowed text; the text operations of the paint surface.
#include "llib/gtk/textdraw.h"

#include <emmintrin.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gui/graphicspath.h"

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

// --- The clip of small text ---

namespace {

// An image target's pixels and device transform, as drawing straight onto it needs them.
struct LPaintImageTarget {
    bool usable = false;  // an ARGB32 image with pixels
    unsigned char* data = nullptr;
    int stride = 0;
    double sx = 1, sy = 1, ox = 0, oy = 0;  // device scale and offset
    cairo_matrix_t device{}, deviceInverse{};
    bool invertible = false;

    void Look(cairo_surface_t* target)
    {
        usable = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                 cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32;
        data = usable ? cairo_image_surface_get_data(target) : nullptr;
        usable = usable && data;
        stride = usable ? cairo_image_surface_get_stride(target) : 0;
        sx = sy = 1;
        ox = oy = 0;
        cairo_surface_get_device_scale(target, &sx, &sy);
        cairo_surface_get_device_offset(target, &ox, &oy);
        cairo_matrix_init(&device, sx, 0, 0, sy, ox, oy);
        deviceInverse = device;
        invertible = cairo_matrix_invert(&deviceInverse) == CAIRO_STATUS_SUCCESS;
    }
};

// The clip of the scope's context in pixels, once small text asked for it.
struct LPaintTextClip {
    cairo_t* cr = nullptr;           // of the scope; null without one
    cairo_surface_t* target = nullptr;
    uint64_t generation = 0;         // the clip generation the scope began in
    bool filled = false;
    bool representable = false;      // as rectangles
    bool whole = false;              // one rectangle, on whole pixels
    std::vector<long> boxes;         // left, top, right, bottom
    uint64_t scope = 0;              // the number of the scope, 0 without one
    uint64_t scopes = 0;             // begun on this thread
    // The target as an image, once looked at: a surface keeps its kind, pixels and device
    // transform while it is painted.
    bool imageKnown = false;
    LPaintImageTarget image;
    // The solid source the box road last set on the scope's context, referenced so that no
    // other pattern takes its address, and its colour.
    cairo_pattern_t* solid = nullptr;
    uint16_t solidRed = 0, solidGreen = 0, solidBlue = 0;
    uint32_t solidPixel = 0;

    void ForgetSolid()
    {
        if (solid) cairo_pattern_destroy(solid);
        solid = nullptr;
    }
};

LPaintTextClip& LPaintTextClipKept()
{
    static thread_local LPaintTextClip kept;
    return kept;
}

}  // namespace

LPaintTextClipScope::LPaintTextClipScope(const LPaintContext& ctx)
{
    LPaintTextClip& kept = LPaintTextClipKept();
    kept.cr = ctx.cg;
    kept.target = ctx.cg ? cairo_get_group_target(ctx.cg) : nullptr;
    kept.generation = LPaintClipGeneration();
    kept.filled = false;
    kept.imageKnown = false;
    kept.ForgetSolid();
    kept.scope = ++kept.scopes;
}

LPaintTextClipScope::~LPaintTextClipScope()
{
    LPaintTextClip& kept = LPaintTextClipKept();
    kept.cr = nullptr;
    kept.target = nullptr;
    kept.filled = false;
    kept.imageKnown = false;
    kept.ForgetSolid();
    kept.scope = 0;
}

// --- Kept layouts ---

// Where a line of a layout is drawn from, relative to the layout's origin: the left of its
// logical box on its baseline.
struct LCocoaTextLineOrigin {
    PangoLayoutLine* line;  // not owned: the layout's
    double x, baseline;
};

// The glyphs of one run of one line, as Pango would draw them: x from the run's start, y from
// the line's baseline.
struct LCocoaTextGlyphRun {
    cairo_scaled_font_t* font;  // not owned: the layout's font's
    double fontScale;           // of the font's matrix, which a scaled font keeps
    size_t line;                // of the drawing's origins
    double runX;                // of the run, from the line's start
    std::vector<cairo_glyph_t> glyphs;
    // The glyphs' pictures in the glyph set of that serial (0 none), once looked up there.
    uint64_t pictureSet = 0;
    std::vector<const void*> pictures;
};

// A kept text of one glyph on one line, what drawing it from its picture needs in one place.
struct LCocoaTextOneGlyph {
    int state = 0;  // 0 not looked at yet, 1 one glyph, -1 not
    cairo_scaled_font_t* font = nullptr;  // the run's
    double fontScale = 0;
    double x = 0, baseline = 0;  // its line's origin
    double runX = 0, gx = 0, gy = 0;  // its run's start and its place in the run
    // Its picture in the glyph set of that serial (0 none): its place and size, and its coverage
    // at offset in the set's pixels.
    uint64_t set = 0;
    int px = 0, py = 0, w = 0, h = 0;
    size_t offset = 0;
};

// What drawing a kept layout needs: its fitting lines, and their glyphs once drawn.
struct LCocoaTextDrawing {
    std::vector<LCocoaTextLineOrigin> origins;
    std::vector<LCocoaTextGlyphRun> runs;
    int runsState = 0;  // 0 not yet read, 1 read, -1 drawn through Pango (attributes, unknown glyphs)
    LCocoaTextOneGlyph one;
};

// What a layout depends on. Colours, outline and shadow are applied when drawing and are not part
// of it.
struct LCocoaTextLayoutKey {
    std::string text;
    unsigned font = 0;  // the manager's number for the font; 0 for Pango's default
    bool underline = false, strikeThrough = false;
    int width = -1;                  // Pango units, -1 unlimited
    double containerHeight = 0;      // which lines fit, and the ellipsis height
    int alignment = 0, wrap = 0;
    bool ellipsize = false;
    double scale = 1;                // the device scale of the surface drawn on

    // Everything but the text.
    bool SameFormat(const LCocoaTextLayoutKey& o) const
    {
        return width == o.width && containerHeight == o.containerHeight && alignment == o.alignment &&
               wrap == o.wrap && ellipsize == o.ellipsize && scale == o.scale && underline == o.underline &&
               strikeThrough == o.strikeThrough && font == o.font;
    }
    // The same format for this text.
    bool Matches(const LCocoaTextLayoutKey& o, std::string_view otherText) const
    {
        return SameFormat(o) && std::string_view(text) == otherText;
    }
};

namespace {

// The hash of a key's format with this text.
uint64_t LCocoaTextLayoutHash(const LCocoaTextLayoutKey& k, std::string_view text)
{
    // A short text (a label's line) is its bytes multiplied out, without a call.
    uint64_t h = 0;
    if (text.size() <= 8) {
        uint64_t bytes = 0;
        memcpy(&bytes, text.data(), text.size());
        h = (bytes ^ (uint64_t(text.size()) << 59)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    } else {
        h = std::hash<std::string_view>()(text);
    }
    auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(k.font);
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
struct LCocoaTextManagerImpl::LayoutEntry {
    LCocoaTextLayoutKey key;
    uint64_t hash = 0;
    PangoLayout* layout = nullptr;  // owned
    int lines = 0;                  // the lines that fit the box
    double width = 0, height = 0;   // measured
    LCocoaTextDrawing drawing;      // of the fitting lines
    std::list<LayoutEntry>::iterator self;
    uint64_t usedScope = 0;  // the clip scope it was last made first in
    // The entry asked for right after this one, while no entry has gone since.
    LayoutEntry* next = nullptr;
    uint64_t nextEpoch = 0;
};

struct LCocoaTextManagerImpl::LayoutCache {
    using Entry = LayoutEntry;
    std::list<Entry> order;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> index;
    // The entry found last at each low byte of the hash, while no entry has gone since: a text
    // asked for again is mostly found here without the index.
    struct Recent {
        Entry* entry = nullptr;
        uint64_t epoch = 0;
    };
    Recent recent[256];
    // The entry of each one-byte text found or made last, while no entry has gone since: a label
    // wrapped to a character a line asks for these one after another.
    Recent single[256];
    // A frame asks for its texts in the order of the one before: the entry asked for last, whose
    // successor is tried before a look-up. Removing an entry starts a new epoch.
    uint64_t epoch = 1;
    Entry* last = nullptr;
    uint64_t lastEpoch = 0;

    // The entry asked for after the last one, once more.
    Entry* Predicted() const { return last && lastEpoch == epoch && last->nextEpoch == epoch ? last->next : nullptr; }
    Entry* Single(std::string_view text) const
    {
        if (text.size() != 1) return nullptr;
        const Recent& r = single[uint8_t(text[0])];
        return r.epoch == epoch ? r.entry : nullptr;
    }
    Entry* Recently(uint64_t hash) const
    {
        const Recent& r = recent[hash & 255];
        return r.epoch == epoch && r.entry && r.entry->hash == hash ? r.entry : nullptr;
    }
    void Asked(Entry& e)
    {
        recent[e.hash & 255] = {&e, epoch};
        if (e.key.text.size() == 1) single[uint8_t(e.key.text[0])] = {&e, epoch};
        if (last && lastEpoch == epoch) {
            last->next = &e;
            last->nextEpoch = epoch;
        }
        last = &e;
        lastEpoch = epoch;
    }

    static void Free(Entry& e)
    {
        if (e.layout) g_object_unref(e.layout);
    }
    ~LayoutCache() { Clear(); }
    void Clear()
    {
        for (Entry& e : order) Free(e);
        order.clear();
        index.clear();
        ++epoch;
    }
    void Remove(std::list<Entry>::iterator it)
    {
        ++epoch;
        auto found = index.find(it->hash);
        if (found != index.end() && found->second == it) index.erase(found);
        Free(*it);
        order.erase(it);
    }
};

// Fonts numbered by Pango's equality, so that a kept layout's key holds a number. The font
// numbered last is remembered field by field: a description equal to it in every field takes its
// number without a hash or Pango's compare; one changed in place since is numbered again.
struct LCocoaTextManagerImpl::FontNumbers {
    // Fonts numbered at most; then the numbers and the layouts keyed by them start again.
    static constexpr size_t kMost = 4096;

    struct Fields {
        PangoFontMask mask;
        PangoStyle style;
        PangoVariant variant;
        PangoWeight weight;
        PangoStretch stretch;
        PangoGravity gravity;
        gint size;
        gboolean absolute;
        const char* family;
        const char* variations;
#if PANGO_VERSION_CHECK(1, 56, 0)
        const char* features;
#endif
    };
    std::vector<PangoFontDescription*> fonts;  // owned copies; number n is fonts[n - 1]
    std::unordered_multimap<guint, unsigned> byHash;
    unsigned last = 0;
    Fields lastFields{};  // of fonts[last - 1]

    ~FontNumbers() { Clear(); }
    void Clear()
    {
        for (PangoFontDescription* f : fonts) pango_font_description_free(f);
        fonts.clear();
        byHash.clear();
        last = 0;
    }
    static Fields Read(const PangoFontDescription* d)
    {
        Fields f;
        f.mask = pango_font_description_get_set_fields(d);
        f.style = pango_font_description_get_style(d);
        f.variant = pango_font_description_get_variant(d);
        f.weight = pango_font_description_get_weight(d);
        f.stretch = pango_font_description_get_stretch(d);
        f.gravity = pango_font_description_get_gravity(d);
        f.size = pango_font_description_get_size(d);
        f.absolute = pango_font_description_get_size_is_absolute(d);
        f.family = pango_font_description_get_family(d);
        f.variations = pango_font_description_get_variations(d);
#if PANGO_VERSION_CHECK(1, 56, 0)
        f.features = pango_font_description_get_features(d);
#endif
        return f;
    }
    static bool SameText(const char* a, const char* b) { return a == b || (a && b && strcmp(a, b) == 0); }
    static bool Same(const Fields& a, const Fields& b)
    {
        return a.mask == b.mask && a.style == b.style && a.variant == b.variant && a.weight == b.weight &&
               a.stretch == b.stretch && a.gravity == b.gravity && a.size == b.size && a.absolute == b.absolute &&
#if PANGO_VERSION_CHECK(1, 56, 0)
               SameText(a.features, b.features) &&
#endif
               SameText(a.family, b.family) && SameText(a.variations, b.variations);
    }
    // 0 for none.
    unsigned Number(const PangoFontDescription* d)
    {
        if (!d) return 0;
        if (last && Same(Read(d), lastFields)) return last;
        const guint hash = pango_font_description_hash(d);
        unsigned n = 0;
        for (auto range = byHash.equal_range(hash); range.first != range.second && !n; ++range.first)
            if (pango_font_description_equal(fonts[range.first->second - 1], d)) n = range.first->second;
        if (!n) {
            fonts.push_back(pango_font_description_copy(d));
            n = unsigned(fonts.size());
            byHash.emplace(hash, n);
        }
        last = n;
        lastFields = Read(fonts[n - 1]);
        return n;
    }
};

namespace {

// The glyphs of a kept layout's lines, placed as Pango places them; false where Pango has to
// draw them itself (attributes such as underline or rise, shaped or unknown glyphs).
bool LCocoaTextReadGlyphs(LCocoaTextDrawing& d)
{
    d.runs.clear();
    for (size_t line = 0; line < d.origins.size(); ++line) {
        const LCocoaTextLineOrigin& o = d.origins[line];
        int runX = 0;
        for (GSList* l = o.line->runs; l; l = l->next) {
            const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(l->data);
            const PangoAnalysis& a = run->item->analysis;
            if (a.extra_attrs || run->y_offset || run->start_x_offset || run->end_x_offset ||
                (a.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) || !PANGO_IS_CAIRO_FONT(a.font))
                return false;
            cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(a.font));
            if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
            cairo_matrix_t fm;
            cairo_scaled_font_get_font_matrix(font, &fm);
            const double fontScale = std::sqrt(std::fabs(fm.xx * fm.yy - fm.xy * fm.yx));
            LCocoaTextGlyphRun r{font, fontScale, line, runX / double(PANGO_SCALE), {}, 0, {}};
            int position = 0;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& g = run->glyphs->glyphs[i];
                if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
                if (g.glyph != PANGO_GLYPH_EMPTY)
                    r.glyphs.push_back({g.glyph, double(position + g.geometry.x_offset) / PANGO_SCALE,
                                        double(g.geometry.y_offset) / PANGO_SCALE});
                position += g.geometry.width;
            }
            runX += position;
            if (!r.glyphs.empty()) d.runs.push_back(std::move(r));
        }
    }
    return true;
}

// Where a glyph at (x, y) of a run starting at runX lands in user space from its line's start,
// in Pango's order of sums.
inline void LCocoaTextGlyphAt(double runX, double x, double y, const double* lineStart, double& gx, double& gy)
{
    gx = (lineStart[0] + runX) + x;
    gy = lineStart[1] + y;
}

inline void LCocoaTextGlyphAt(const LCocoaTextGlyphRun& r, const cairo_glyph_t& g, const double* lineStart,
                              double& gx, double& gy)
{
    LCocoaTextGlyphAt(r.runX, g.x, g.y, lineStart, gx, gy);
}

// Pixman's rounded product of 8-bit values and f, two at a time (in the low bytes of each half of
// x): ((t >> 8) + t) >> 8 of t = v * f + half. cairo's own span filling adds 0x7F, not 0x80.
inline uint32_t LCocoaTextMul2(uint32_t x, uint32_t f, uint32_t half)
{
    const uint32_t t = x * f + (half | half << 16);
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// cairo_matrix_transform_point with its sums in its order, without the call.
inline void LCocoaTextTransformPoint(const cairo_matrix_t& m, double& x, double& y)
{
    const double nx = m.xx * x + m.xy * y, ny = m.yx * x + m.yy * y;
    x = nx + m.x0;
    y = ny + m.y0;
}

// cairo's 24.8 fixed point of a device coordinate: d * 256 rounded to nearest, even on a tie.
inline int32_t LCocoaTextFixed(double d)
{
    const double shifted = d + 26388279066624.0;  // 1.5 * 2^44: the fraction bits are the fixed's
    uint64_t bits = 0;
    memcpy(&bits, &shifted, sizeof bits);
    return int32_t(uint32_t(bits));
}

// cairo's rounding of a glyph position to a whole pixel, floor(v + 0.5), for |v| < 2^52 without
// a call.
inline long LCocoaTextRound(double v)
{
    const double t = v + 0.5;
    const long whole = long(t);
    return whole - long(double(whole) > t);
}

// The clip of cr in pixels of target as a clip scope keeps it; null where it has to be looked at.
inline const LPaintTextClip* LPaintClipKept(cairo_t* cr, cairo_surface_t* target)
{
    const LPaintTextClip& kept = LPaintTextClipKept();
    const bool reuse = kept.cr == cr && kept.target == target && kept.generation == LPaintClipGeneration();
    return reuse && kept.filled ? &kept : nullptr;
}

// The clip of cr in pixels of target (m: user to device), within the image; kept while a clip
// scope holds it.
const LPaintTextClip& LPaintClipPixels(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m)
{
    LPaintTextClip& kept = LPaintTextClipKept();
    const bool reuse = kept.cr == cr && kept.target == target && kept.generation == LPaintClipGeneration();
    if (reuse && kept.filled) return kept;
    std::vector<long>& boxes = kept.boxes;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    boxes.clear();
    kept.representable = clip->status == CAIRO_STATUS_SUCCESS;
    kept.whole = kept.representable;
    const long width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    for (int i = 0; kept.representable && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clip->rectangles[i];
        double cx0 = c.x, cy0 = c.y, cx1 = c.x + c.width, cy1 = c.y + c.height;
        cairo_matrix_transform_point(&m, &cx0, &cy0);
        cairo_matrix_transform_point(&m, &cx1, &cy1);
        kept.whole = kept.whole && whole(cx0) && whole(cy0) && whole(cx1) && whole(cy1);
        const long x0 = std::max(long(std::lround(std::min(cx0, cx1))), 0L);
        const long y0 = std::max(long(std::lround(std::min(cy0, cy1))), 0L);
        const long x1 = std::min(long(std::lround(std::max(cx0, cx1))), width);
        const long y1 = std::min(long(std::lround(std::max(cy0, cy1))), height);
        if (x0 < x1 && y0 < y1) boxes.insert(boxes.end(), {x0, y0, x1, y1});
    }
    kept.whole = kept.whole && clip->num_rectangles == 1;
    cairo_rectangle_list_destroy(clip);
    // The list rounds a clip out to pixels: a point just inside each edge tells one on them.
    cairo_matrix_t inverse = m;
    if (kept.whole && boxes.size() == 4 && cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
        const double in = 1 / 512.0, midX = (boxes[0] + boxes[2]) * 0.5, midY = (boxes[1] + boxes[3]) * 0.5;
        const double points[4][2] = {
            {boxes[0] + in, midY}, {boxes[2] - in, midY}, {midX, boxes[1] + in}, {midX, boxes[3] - in}};
        for (const auto& p : points) {
            double x = p[0], y = p[1];
            cairo_matrix_transform_point(&inverse, &x, &y);
            kept.whole = kept.whole && cairo_in_clip(cr, x, y);
        }
    } else if (!boxes.empty()) {
        kept.whole = false;
    }
    kept.filled = reuse;
    return kept;
}

// What target (cr's group target) is as an image: looked at once while a clip scope of cr holds
// it, else now.
const LPaintImageTarget& LPaintImageOf(cairo_t* cr, cairo_surface_t* target)
{
    LPaintTextClip& kept = LPaintTextClipKept();
    if (kept.cr == cr && kept.target == target) {
        if (!kept.imageKnown) kept.image.Look(target);
        kept.imageKnown = true;
        return kept.image;
    }
    static thread_local LPaintImageTarget now;
    now.Look(target);
    return now;
}

// An opaque colour as cairo hands it to pixman: premultiplied 16 bits, then the top 8.
inline uint32_t LPaintSolidPixel(double red, double green, double blue)
{
    auto channel = [](double v) {
        v = v < 0 ? 0 : v > 1 ? 1 : v;
        return uint32_t(uint16_t(v * 65535.0 + 0.5)) >> 8;
    };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// An opaque pixel laid over d through a coverage of a, with pixman's arithmetic (half 0x80) or
// cairo's (0x7F). A channel's sum stays within 255 (the products grow with their values, and
// those of 255 by keep and by a add up to 255), so two channels are added at a time.
inline uint32_t LPaintOver(uint32_t d, uint32_t solid, uint32_t a, uint32_t half = 0x80)
{
    if (a == 255) return solid;
    const uint32_t keep = 255 - a;
    const uint32_t blueRed =
        LCocoaTextMul2(d & 0x00FF00FFu, keep, half) + LCocoaTextMul2(solid & 0x00FF00FFu, a, half);
    const uint32_t greenAlpha =
        LCocoaTextMul2((d >> 8) & 0x00FF00FFu, keep, half) + LCocoaTextMul2((solid >> 8) & 0x00FF00FFu, a, half);
    return blueRed | greenAlpha << 8;
}

// LPaintOver of n pixels through their coverage, two at a time: each channel's two products
// rounded as pixman (or cairo) rounds them, in 16-bit lanes. A coverage of 0 keeps the pixel, of
// 255 lays the solid pixel, as there.
inline void LPaintOverRow(uint32_t* pixels, const uint8_t* cover, long n, uint32_t solid, uint32_t rounding = 0x80)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(short(rounding)), full = _mm_set1_epi16(255);
    const __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(solid)), zero);
    const __m128i ss = _mm_unpacklo_epi64(s, s);
    auto mul = [&](__m128i v, __m128i f) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, f), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto lay = [&](__m128i d, int a01) {
        // The coverage of each pixel in its four lanes.
        __m128i a = _mm_cvtsi32_si128(a01);
        a = _mm_unpacklo_epi16(a, a);
        a = _mm_unpacklo_epi32(a, a);
        const __m128i sum = _mm_add_epi16(mul(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, a)), mul(ss, a));
        return _mm_packus_epi16(sum, sum);
    };
    long col = 0;
    for (; col + 2 <= n; col += 2) {
        const int a01 = int(cover[col]) | int(cover[col + 1]) << 16;
        if (!a01) continue;
        __m128i* at = reinterpret_cast<__m128i*>(pixels + col);
        _mm_storel_epi64(at, lay(_mm_loadl_epi64(at), a01));
    }
    if (col < n && cover[col])
        pixels[col] = uint32_t(_mm_cvtsi128_si32(lay(_mm_cvtsi32_si128(int(pixels[col])), cover[col])));
}

// A row's or a column's share of [from, to) in 256ths: whole but at the two ends.
inline long LPaintBoxShare(long from, long to, long cell)
{
    return std::min(to, (cell + 1) * 256) - std::max(from, cell * 256);
}

// The rows of a box wider than a few pixels, [x0, x1) by [y0, y1) in 256ths: each row's edge
// columns take their share of its share, the middle ones all of it, with cairo's arithmetic.
// Apart from the narrow boxes' road, which it would only slow.
__attribute__((noinline)) void LPaintLayWideBox(unsigned char* data, int stride, long x0, long x1, long y0, long y1,
                                                uint32_t solid)
{
    const long firstCol = x0 >> 8, endCol = (x1 + 255) >> 8;
    const long leftShare = LPaintBoxShare(x0, x1, firstCol), rightShare = LPaintBoxShare(x0, x1, endCol - 1);
    for (long row = y0 >> 8, endRow = (y1 + 255) >> 8; row < endRow; ++row) {
        const long c = LPaintBoxShare(y0, y1, row);
        uint32_t* pixels = reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride));
        auto lay = [&](long col, long width) {
            const uint32_t a = uint32_t(std::min(c * width >> 8, 255L));
            if (a == 255)
                pixels[col] = solid;
            else if (a)
                pixels[col] = LPaintOver(pixels[col], solid, a, 0x7F);
        };
        lay(firstCol, leftShare);
        const uint32_t a = uint32_t(std::min(c, 255L));
        if (a == 255)
            std::fill(pixels + firstCol + 1, pixels + endCol - 1, solid);
        else if (a)
            for (long col = firstCol + 1; col < endCol - 1; ++col)
                pixels[col] = LPaintOver(pixels[col], solid, a, 0x7F);
        lay(endCol - 1, rightShare);
    }
}

}  // namespace

void LPaintOverPixels(uint32_t* pixels, const uint8_t* cover, long n, uint32_t solid, bool twoAtATime,
                      uint32_t half)
{
    if (twoAtATime) return LPaintOverRow(pixels, cover, n, solid, half);
    for (long col = 0; col < n; ++col)
        if (cover[col]) pixels[col] = LPaintOver(pixels[col], solid, cover[col], half);
}

// Each glyph's coverage as cairo draws it on an image for one font and one device transform
// (translation aside), so a small text can be drawn without cairo.
struct LCocoaTextManagerImpl::GlyphCache {
    struct Picture {
        int x = 0, y = 0;  // its top left from the glyph's pixel origin
        int w = 0, h = 0;   // of its covered pixels alone
        size_t offset = 0;  // into the set's pixels
        bool usable = false;
        bool empty = false;  // no extents: neither drawn nor met by others
        long ink[4] = {0, 0, 0, 0};  // its ink box from the glyph's origin, 1/256 pixel
    };
    struct Set {
        cairo_scaled_font_t* font = nullptr;  // referenced
        double xx = 0, yx = 0, xy = 0, yy = 0;
        std::unordered_map<unsigned long, Picture> pictures;
        std::vector<uint8_t> pixels;
        uint64_t used = 0;
        uint64_t serial = 0;  // of this font and transform: a set made again gets another
    };
    static constexpr size_t kSets = 8;
    static constexpr int kLargest = 128;  // pixels a side of a glyph kept
    std::vector<Set> sets;
    Set* last = nullptr;
    uint64_t clock = 0;
    uint64_t serials = 0;
    // Scratch of one text: its glyphs placed for cairo, or on pixels with their coverage.
    struct Placed {
        const Set* set;
        const Picture* picture;
        long x, y;
    };
    std::vector<cairo_glyph_t> placed;
    std::vector<Placed> placedSmall;
    std::vector<uint8_t> coverage;
    std::vector<double> lineStarts;  // x, y of each line of the text drawn
    // The pixel of the colour drawn last.
    bool solidKnown = false;
    LGuiColorAlpha solidOf;
    uint32_t solid = 0;


    GlyphCache() { sets.reserve(kSets); }

    uint32_t Solid(const LGuiColorAlpha& colour)
    {
        if (!solidKnown || colour.red != solidOf.red || colour.green != solidOf.green || colour.blue != solidOf.blue) {
            solid = LPaintSolidPixel(LGuiColorComponent(colour.red), LGuiColorComponent(colour.green),
                                     LGuiColorComponent(colour.blue));
            solidOf = colour;
            solidKnown = true;
        }
        return solid;
    }
    ~GlyphCache()
    {
        for (Set& s : sets) cairo_scaled_font_destroy(s.font);
    }

    static bool Same(const Set& s, cairo_scaled_font_t* font, const cairo_matrix_t& m)
    {
        return s.font == font && s.xx == m.xx && s.yx == m.yx && s.xy == m.xy && s.yy == m.yy;
    }
    Set& Find(cairo_scaled_font_t* font, const cairo_matrix_t& m)
    {
        ++clock;
        if (last && Same(*last, font, m)) {
            last->used = clock;
            return *last;
        }
        return FindOther(font, m);
    }
    // A set other than the last one found.
    Set& FindOther(cairo_scaled_font_t* font, const cairo_matrix_t& m)
    {
        auto same = [&](const Set& s) { return Same(s, font, m); };
        Set* found = nullptr;
        for (Set& s : sets)
            if (same(s)) found = &s;
        if (!found) {
            if (sets.size() < kSets) {
                sets.emplace_back();
                found = &sets.back();
            } else {
                found = &sets[0];
                for (Set& s : sets)
                    if (s.used < found->used) found = &s;
                cairo_scaled_font_destroy(found->font);
                *found = Set();
            }
            found->font = cairo_scaled_font_reference(font);
            found->serial = ++serials;
            found->xx = m.xx;
            found->yx = m.yx;
            found->xy = m.xy;
            found->yy = m.yy;
        }
        found->used = clock;
        last = found;
        return *found;
    }

    // The glyph drawn by cairo at a whole pixel onto a clear image: its alpha is the coverage.
    // A glyph of colours (or too large) is not usable.
    static Picture Draw(Set& set, unsigned long glyph)
    {
        Picture p;
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(probe);
        cairo_matrix_t m = {set.xx, set.yx, set.xy, set.yy, 0, 0};
        cairo_set_matrix(cr, &m);
        cairo_set_scaled_font(cr, set.font);
        cairo_glyph_t g = {glyph, 0, 0};
        cairo_text_extents_t e;
        cairo_glyph_extents(cr, &g, 1, &e);
        cairo_destroy(cr);
        cairo_surface_destroy(probe);
        if (!(e.width > 0) || !(e.height > 0)) {
            p.usable = true;  // nothing to draw
            p.empty = true;
            return p;
        }
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int corner = 0; corner < 4; ++corner) {
            double cx = e.x_bearing + (corner & 1 ? e.width : 0), cy = e.y_bearing + (corner & 2 ? e.height : 0);
            cairo_matrix_transform_point(&m, &cx, &cy);
            x0 = std::min(x0, cx);
            y0 = std::min(y0, cy);
            x1 = std::max(x1, cx);
            y1 = std::max(y1, cy);
        }
        if (!(x1 - x0 < kLargest) || !(y1 - y0 < kLargest)) return p;
        p.ink[0] = std::lround(x0 * 256);
        p.ink[1] = std::lround(y0 * 256);
        p.ink[2] = std::lround(x1 * 256);
        p.ink[3] = std::lround(y1 * 256);
        p.x = int(std::floor(x0)) - 2;
        p.y = int(std::floor(y0)) - 2;
        p.w = int(std::ceil(x1)) + 2 - p.x;
        p.h = int(std::ceil(y1)) + 2 - p.y;
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
        cr = cairo_create(image);
        m.x0 = -p.x;
        m.y0 = -p.y;
        cairo_set_matrix(cr, &m);
        cairo_set_scaled_font(cr, set.font);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_show_glyphs(cr, &g, 1);
        cairo_destroy(cr);
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        p.usable = data != nullptr;
        p.offset = set.pixels.size();
        set.pixels.resize(p.offset + size_t(p.w) * size_t(p.h));
        for (int row = 0; data && row < p.h; ++row) {
            const uint32_t* line = reinterpret_cast<const uint32_t*>(data + size_t(row) * size_t(stride));
            for (int col = 0; col < p.w; ++col) {
                if (line[col] & 0x00FFFFFFu) p.usable = false;
                set.pixels[p.offset + size_t(row) * size_t(p.w) + size_t(col)] = uint8_t(line[col] >> 24);
            }
        }
        cairo_surface_destroy(image);
        if (!p.usable) {
            set.pixels.resize(p.offset);
            return p;
        }
        // Only the rows and columns it covers are kept.
        int left = p.w, top = p.h, right = 0, bottom = 0;
        for (int row = 0; row < p.h; ++row)
            for (int col = 0; col < p.w; ++col)
                if (set.pixels[p.offset + size_t(row) * size_t(p.w) + size_t(col)]) {
                    left = std::min(left, col);
                    top = std::min(top, row);
                    right = std::max(right, col + 1);
                    bottom = std::max(bottom, row + 1);
                }
        if (left >= right) {
            set.pixels.resize(p.offset);
            p.w = p.h = 0;
            return p;
        }
        const int w = right - left, h = bottom - top;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                set.pixels[p.offset + size_t(row) * size_t(w) + size_t(col)] =
                    set.pixels[p.offset + size_t(row + top) * size_t(p.w) + size_t(col + left)];
        set.pixels.resize(p.offset + size_t(w) * size_t(h));
        p.x += left;
        p.y += top;
        p.w = w;
        p.h = h;
        return p;
    }

    const Picture& Get(Set& set, unsigned long glyph)
    {
        auto found = set.pictures.find(glyph);
        if (found != set.pictures.end()) return found->second;
        return set.pictures.emplace(glyph, Draw(set, glyph)).first->second;
    }
};

// What the small texts drawn by one drawTexts share: the target and its transform looked at
// once, its pixels flushed once and the box they changed marked dirty once, before cairo draws
// on it again or at the end.
struct LCocoaTextManagerImpl::SmallRoad {
    int state = 0;  // 0 not looked at yet, 1 an image drawn on straight, -1 cairo draws
    cairo_surface_t* target = nullptr;
    // The matrices are set before they are read.
    cairo_matrix_t m;  // user to device pixels
    double ox = 0, oy = 0;  // the device offset
    double scale = 1;       // of m's area
    unsigned char* data = nullptr;
    int stride = 0;
    const LPaintTextClip* clip = nullptr;  // once asked for
    bool flushed = false;
    long dirty[4] = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    // cairo's current point of a user point found without moving there: 0 not looked at yet,
    // 1 found so, -1 by moving there.
    int points = 0;
    cairo_t* pointsOf = nullptr;
    const LPaintImageTarget* image = nullptr;  // once fetched
    cairo_matrix_t ctm, device, deviceInverse;
    cairo_matrix_t ctmInverse;  // as cairo keeps it, read through its device-to-user calls
    bool deviceIdentity = false;  // through which a point is itself, but for a zero's sign
    // The point cairo_move_to is owed, the last one found.
    bool owed = false;
    double owedX = 0, owedY = 0;
    // What the kept one-glyph pieces of a drawTexts share: their colour as a pixel, and the glyph
    // set found last (for that font) while no other road has looked for one.
    bool opaque = false;
    uint32_t solid = 0;
    cairo_scaled_font_t* glyphFont = nullptr;
    const GlyphCache::Set* glyphSet = nullptr;

    // The target, what it is as an image, and the transform: the same for the whole road.
    const LPaintImageTarget& Fetch(cairo_t* cr)
    {
        if (!image) {
            target = cairo_get_group_target(cr);
            image = &LPaintImageOf(cr, target);
            cairo_get_matrix(cr, &ctm);
        }
        return *image;
    }
    void Look(cairo_t* cr)
    {
        const LPaintImageTarget& image = Fetch(cr);
        state = -1;
        // An image without pixels is left to cairo too.
        if (!image.usable || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return;
        ox = image.ox;
        oy = image.oy;
        cairo_matrix_multiply(&m, &ctm, &image.device);
        // The clip is turned into pixels by the same transform: only one without turn or slant.
        if (m.xy != 0 || m.yx != 0) return;
        scale = std::sqrt(std::fabs(m.xx * m.yy));
        data = image.data;
        stride = image.stride;
        state = 1;
    }
    // Lays the colour over the image within the clip boxes through a coverage of w pixels a row
    // placed at (left, top).
    void Over(const std::vector<long>& boxes, uint32_t solid, const uint8_t* cover, long left, long top, long w,
              long h) const
    {
        const long* b = boxes.data();
        for (const long* end = b + boxes.size(); b != end; b += 4) {
            const long x0 = std::max(left, b[0]), y0 = std::max(top, b[1]);
            const long x1 = std::min(left + w, b[2]), y1 = std::min(top + h, b[3]);
            if (x0 >= x1 || y0 >= y1) continue;
            // Mostly a glyph of a few pixels a side within one box.
            unsigned char* line = data + size_t(y0) * size_t(stride);
            const uint8_t* k = cover + size_t(y0 - top) * size_t(w) + size_t(x0 - left);
            for (long row = y0; row < y1; ++row, line += stride, k += w)
                LPaintOverRow(reinterpret_cast<uint32_t*>(line) + x0, k, x1 - x0, solid);
        }
    }
    // The one glyph of a kept text, its line starting at (x, y), laid straight onto the image
    // from its picture among pixels (a glyph set's); false, with nothing drawn, where cairo has
    // to draw it.
    __attribute__((always_inline)) bool LayGlyph(cairo_t* cr, const LCocoaTextOneGlyph& one, const uint8_t* pixels,
                                                 double x, double y, uint32_t colour)
    {
        double start[2] = {x, y};
        if (!CurrentPoint(cr, start[0], start[1])) return false;
        double gx = 0, gy = 0;
        LCocoaTextGlyphAt(one.runX, one.gx, one.gy, start, gx, gy);
        LCocoaTextTransformPoint(m, gx, gy);
        if (!(std::fabs(gx) < 1e9) || !(std::fabs(gy) < 1e9)) return false;
        if (one.w == 0) return true;
        if (!clip) clip = &LPaintClipPixels(cr, target, m);
        if (!clip->representable) return false;
        const std::vector<long>& boxes = clip->boxes;
        if (boxes.empty()) return true;
        if (!flushed) cairo_surface_flush(target);
        flushed = true;
        const long left = LCocoaTextRound(gx) + one.px, top = LCocoaTextRound(gy) + one.py;
        OverInside(boxes, colour, pixels + one.offset, left, top, one.w, one.h);
        Dirty(left, top, left + one.w, top + one.h);
        return true;
    }
    // Over for a coverage that lies within the one clip box, as a label's glyph mostly does,
    // without the walk over the boxes.
    __attribute__((always_inline)) void OverInside(const std::vector<long>& boxes, uint32_t solid, const uint8_t* cover,
                                                   long left, long top, long w, long h) const
    {
        const long* b = boxes.data();
        if (boxes.size() != 4 || left < b[0] || top < b[1] || left + w > b[2] || top + h > b[3])
            return Over(boxes, solid, cover, left, top, w, h);
        unsigned char* line = data + size_t(top) * size_t(stride);
        for (long row = 0; row < h; ++row, line += stride, cover += w)
            LPaintOverRow(reinterpret_cast<uint32_t*>(line) + left, cover, w, solid);
    }
    void Dirty(long left, long top, long right, long bottom)
    {
        dirty[0] = std::min(dirty[0], left);
        dirty[1] = std::min(dirty[1], top);
        dirty[2] = std::max(dirty[2], right);
        dirty[3] = std::max(dirty[3], bottom);
    }
    // The current point of (x, y) as cairo_move_to then cairo_get_current_point find it: to the
    // device through the transform and the surface's, to 1/256 of a pixel, back through both.
    // False where cairo has to move there.
    __attribute__((always_inline)) bool CurrentPoint(cairo_t* cr, double& x, double& y)
    {
        if (!points) LookPoints(cr);
        if (points < 0) return false;
        double px = x, py = y;
        LCocoaTextTransformPoint(ctm, px, py);
        // The fixed point of a zero is the same for either sign.
        if (!deviceIdentity) LCocoaTextTransformPoint(device, px, py);
        if (!(std::fabs(px) < (1 << 22)) || !(std::fabs(py) < (1 << 22))) return false;
        owed = true;
        owedX = x;
        owedY = y;
        px = LCocoaTextFixed(px) / 256.0;
        py = LCocoaTextFixed(py) / 256.0;
        // A fixed point is never a negative zero.
        if (!deviceIdentity) LCocoaTextTransformPoint(deviceInverse, px, py);
        LCocoaTextTransformPoint(ctmInverse, px, py);
        x = px;
        y = py;
        return true;
    }
    // What finding current points needs, once for the road.
    __attribute__((noinline)) void LookPoints(cairo_t* cr)
    {
        pointsOf = cr;
        points = -1;
        const LPaintImageTarget& image = Fetch(cr);
        device = image.device;
        deviceInverse = image.deviceInverse;
        deviceIdentity = image.sx == 1 && image.sy == 1 && image.ox == 0 && image.oy == 0;
        // cairo's inverse, not one worked out anew: distances give its factors exactly, the
        // origin its offset.
        ctmInverse = {1, 0, 0, 1, 0, 0};
        cairo_device_to_user_distance(cr, &ctmInverse.xx, &ctmInverse.yx);
        cairo_device_to_user_distance(cr, &ctmInverse.xy, &ctmInverse.yy);
        cairo_device_to_user(cr, &ctmInverse.x0, &ctmInverse.y0);
        // A sum of zero times each is a number only where every one is finite.
        const cairo_matrix_t& i = ctmInverse;
        const bool finite = std::isfinite(0 * i.xx + 0 * i.yx + 0 * i.xy + 0 * i.yy + 0 * i.x0 + 0 * i.y0);
        if (cairo_status(cr) == CAIRO_STATUS_SUCCESS && image.invertible && finite) points = 1;
    }
    // Before cairo draws on the target, and at the end.
    void Settle()
    {
        if (owed) cairo_move_to(pointsOf, owedX, owedY);
        owed = false;
        if (dirty[0] < dirty[2])
            cairo_surface_mark_dirty_rectangle(target, int(dirty[0] - ox), int(dirty[1] - oy),
                                               int(dirty[2] - dirty[0]), int(dirty[3] - dirty[1]));
        dirty[0] = dirty[1] = LONG_MAX;
        dirty[2] = dirty[3] = LONG_MIN;
        flushed = false;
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
    glyphs = new GlyphCache;
    fonts = new FontNumbers;
}

LCocoaTextManagerImpl::~LCocoaTextManagerImpl()
{
    delete glyphs;
    delete cache;
    delete fonts;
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
    drawing = nullptr;
    fittingLines = -1;
    cache->Clear();
}

void LCocoaTextManagerImpl::useOwnLayout()
{
    if (layout == own) return;
    layout = own;
    drawing = nullptr;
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

void LCocoaTextManagerImpl::setBox(const LBoundingBox2T<float>& box, const LDrawTextFormat& format)
{
    originX = box.left;
    originY = box.top;
    containerWidth = double(box.right) - box.left;
    containerHeight = double(box.bottom) - box.top;
    if (LCocoaTextNeedsLargeBox(format, containerWidth, containerHeight)) containerWidth = containerHeight = 10000;
    ellipsize = format.trimming == LTextTrimmingEllipsis && PangoLength(containerHeight) > 0;
}

void LCocoaTextManagerImpl::selectFont()
{
    // A change of the font map (its fonts, its resolution) lays every layout out anew: the
    // lines and sizes measured for the old fonts are no longer theirs. The map changes in the
    // main loop, never within one paint: a clip scope looks once.
    const uint64_t scope = LPaintTextClipKept().scope;
    if (!scope || scope != serialScope) {
        const unsigned serial = pango_context_get_serial(context);
        if (serial != contextSerial) {
            clearLayouts();
            contextSerial = serial;
        }
        serialScope = scope;
    }
    if (fonts->fonts.size() >= FontNumbers::kMost) {
        clearLayouts();
        fonts->Clear();
    }
    keyFont = fonts->Number(ppd ? ppd->font.font : nullptr);
    keyScale = 1;
    if (ppd && ppd->cg) {
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(cairo_get_target(ppd->cg), &sx, &sy);
        keyScale = sx;
    }
}

void LCocoaTextManagerImpl::useEntry(LayoutEntry& e, const LDrawTextFormat& format)
{
    makeFirst(e);
    cache->Asked(e);
    holdEntry(e, format);
}

inline void LCocoaTextManagerImpl::makeFirst(LayoutEntry& e)
{
    // Within a clip scope (a frame) an entry is made first once: those used in it stay ahead of
    // all the others, the least recently used of which go first.
    if (e.self != cache->order.begin() && (!serialScope || e.usedScope != serialScope))
        cache->order.splice(cache->order.begin(), cache->order, e.self);
    e.usedScope = serialScope;
}

void LCocoaTextManagerImpl::holdEntry(LayoutEntry& e, const LDrawTextFormat& format)
{
    layout = e.layout;
    drawing = &e.drawing;
    fittingLines = e.lines;
    measuredWidth = e.width;
    measuredHeight = e.height;
    setVerticalOffset(format, e.height);
}

void LCocoaTextManagerImpl::formatKey(LCocoaTextLayoutKey& key, const LDrawTextFormat& format) const
{
    key.font = keyFont;
    key.underline = ppd && ppd->font.underline;
    key.strikeThrough = ppd && ppd->font.strikeThrough;
    key.alignment = int(LCocoaTextAlignment(format));
    key.wrap = int(LCocoaTextWrap(format));
    key.scale = keyScale;
}

void LCocoaTextManagerImpl::boxKey(LCocoaTextLayoutKey& key) const
{
    key.width = PangoLength(containerWidth);
    key.containerHeight = containerHeight;
    key.ellipsize = ellipsize;
}

void LCocoaTextManagerImpl::selectLayout(const char* text, size_t length, const LBoundingBox2T<float>& box,
                                         const LDrawTextFormat& format, bool again)
{
    setBox(box, format);
    if (!again) selectFont();

    LCocoaTextLayoutKey key;
    formatKey(key, format);
    boxKey(key);
    auto use = [&](LayoutCache::Entry& e) { useEntry(e, format); };
    const std::string_view chars(text ? text : "", text ? length : 0);
    // Its text is that byte.
    if (LayoutCache::Entry* e = cache->Single(chars))
        if (e->key.SameFormat(key)) {
            use(*e);
            return;
        }
    if (LayoutCache::Entry* e = cache->Predicted())
        if (e->key.Matches(key, chars)) {
            use(*e);
            return;
        }
    const uint64_t hash = LCocoaTextLayoutHash(key, chars);
    if (LayoutCache::Entry* e = cache->Recently(hash))
        if (e->key.Matches(key, chars)) {
            use(*e);
            return;
        }

    auto found = cache->index.find(hash);
    if (found != cache->index.end()) {
        LayoutCache::Entry& e = *found->second;
        if (e.key.Matches(key, chars)) {
            use(e);
            return;
        }
        cache->Remove(found->second);
    }
    key.text.assign(chars.data(), chars.size());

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

    LayoutCache::Entry entry;
    entry.key = std::move(key);
    entry.hash = hash;
    entry.layout = made;
    entry.lines = fittingLines;
    entry.width = w;
    entry.height = h;
    LCocoaTextLineOrigins(made, fittingLines, entry.drawing.origins);
    cache->order.push_front(std::move(entry));
    cache->order.front().self = cache->order.begin();
    cache->index[hash] = cache->order.begin();
    drawing = &cache->order.front().drawing;
    while (cache->order.size() > kLayoutCacheSize) cache->Remove(std::prev(cache->order.end()));
    cache->Asked(cache->order.front());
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
    if (plain && drawing && drawGlyphs(cr, originX, originY + dOriginPointOffset)) return;
    if (road) road->Settle();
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
    if (!drawing) LCocoaTextLineOrigins(layout, lines, found);
    const std::vector<LCocoaTextLineOrigin>& drawn = drawing ? drawing->origins : found;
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

bool LCocoaTextManagerImpl::drawGlyphs(cairo_t* cr, double x, double y)
{
    if (drawing->runsState == 0) drawing->runsState = LCocoaTextReadGlyphs(*drawing) ? 1 : -1;
    if (drawing->runsState < 0) return false;
    if (drawing->runs.empty()) return true;
    // Pango starts each line at the current point, which cairo keeps in 1/256 of a device
    // pixel: the glyphs are placed from the same rounded point.
    std::vector<double>& starts = glyphs->lineStarts;
    starts.resize(2 * drawing->origins.size());
    for (size_t i = 0; i < drawing->origins.size(); ++i) {
        const LCocoaTextLineOrigin& o = drawing->origins[i];
        double& sx = starts[2 * i];
        double& sy = starts[2 * i + 1];
        sx = x + o.x;
        sy = y + o.baseline;
        if (road && road->CurrentPoint(cr, sx, sy)) continue;
        if (road) road->owed = false;  // a later move stands
        cairo_move_to(cr, sx, sy);
        cairo_get_current_point(cr, &sx, &sy);
    }
    if (drawSmall(cr)) {
        ++nSmallDrawn;
        return true;
    }
    if (road) road->Settle();
    // As Pango draws each run: its font set on the context, its glyphs shown.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetColour(cr, ppd ? ppd->textColour : LGuiColorAlpha());
    std::vector<cairo_glyph_t>& placed = glyphs->placed;
    for (const LCocoaTextGlyphRun& r : drawing->runs) {
        placed.resize(r.glyphs.size());
        for (size_t i = 0; i < r.glyphs.size(); ++i) {
            placed[i].index = r.glyphs[i].index;
            LCocoaTextGlyphAt(r, r.glyphs[i], &starts[2 * r.line], placed[i].x, placed[i].y);
        }
        cairo_set_scaled_font(cr, r.font);
        cairo_show_glyphs(cr, placed.data(), int(placed.size()));
    }
    cairo_restore(cr);
    return true;
}

// Straight onto an image of 32-bit pixels drawn over: each glyph's kept coverage added up at the
// pixels cairo would put it on, then the text colour laid over the image within the clip, with
// pixman's arithmetic.
bool LCocoaTextManagerImpl::drawSmall(cairo_t* cr)
{
    if (road) return drawSmall(cr, *road);
    // Outside drawTexts the text has a road of its own.
    SmallRoad own;
    const bool drawn = drawSmall(cr, own);
    own.Settle();
    return drawn;
}

bool LCocoaTextManagerImpl::drawSmall(cairo_t* cr, SmallRoad& shared)
{
    // Translucent text is left to cairo, which lays overlapping glyphs over one another.
    if (ppd && ppd->textColour.alpha != 255) return false;
    if (!shared.state) shared.Look(cr);
    if (shared.state < 0) return false;
    cairo_surface_t* const target = shared.target;
    const cairo_matrix_t& m = shared.m;
    const double scale = shared.scale;
    for (const LCocoaTextGlyphRun& r : drawing->runs)
        if (!(r.fontScale * scale < kSmallTextPixels)) return false;

    // Where each glyph lands, and the box of them all.
    using Placed = GlyphCache::Placed;
    std::vector<Placed>& placed = glyphs->placedSmall;
    placed.clear();
    struct Run {
        size_t first, end;
        bool overlap;  // cairo adds the glyphs up before laying them over the image
    };
    Run runs[64];
    size_t runCount = 0;
    if (drawing->runs.size() > 64) return false;
    for (LCocoaTextGlyphRun& r : drawing->runs) {
        GlyphCache::Set& set = glyphs->Find(r.font, m);
        Run run{placed.size(), placed.size(), false};
        // cairo's test: a glyph's ink box meets the box of the glyphs before it.
        long box[4] = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
        // The pictures stay where the set keeps them until the set is made again.
        const bool known = r.pictureSet == set.serial && r.pictures.size() == r.glyphs.size();
        if (!known) {
            r.pictureSet = 0;
            r.pictures.clear();
        }
        for (const cairo_glyph_t& g : r.glyphs) {
            const size_t index = size_t(&g - r.glyphs.data());
            const GlyphCache::Picture& p =
                known ? *static_cast<const GlyphCache::Picture*>(r.pictures[index]) : glyphs->Get(set, g.index);
            if (!known) r.pictures.push_back(&p);
            if (!p.usable) return false;
            double gx = 0, gy = 0;
            LCocoaTextGlyphAt(r, g, &glyphs->lineStarts[2 * r.line], gx, gy);
            LCocoaTextTransformPoint(m, gx, gy);
            if (!(std::fabs(gx) < 1e9) || !(std::fabs(gy) < 1e9)) return false;
            if (p.empty) continue;
            const long px = LCocoaTextRound(gx), py = LCocoaTextRound(gy);
            const long fx = px * 256, fy = py * 256;
            const long ink[4] = {fx + p.ink[0], fy + p.ink[1], fx + p.ink[2], fy + p.ink[3]};
            if (ink[0] != ink[2] && ink[1] != ink[3] && ink[2] > box[0] && ink[0] < box[2] && ink[3] > box[1] &&
                ink[1] < box[3])
                run.overlap = true;
            box[0] = std::min(box[0], ink[0]);
            box[1] = std::min(box[1], ink[1]);
            box[2] = std::max(box[2], ink[2]);
            box[3] = std::max(box[3], ink[3]);
            if (p.w == 0) continue;
            placed.push_back({&set, &p, px + p.x, py + p.y});
        }
        if (!known && r.pictures.size() == r.glyphs.size()) r.pictureSet = set.serial;
        run.end = placed.size();
        if (run.end > run.first) runs[runCount++] = run;
    }
    if (placed.empty()) return true;

    if (!shared.clip) shared.clip = &LPaintClipPixels(cr, target, m);
    const LPaintTextClip& kept = *shared.clip;
    const std::vector<long>& boxes = kept.boxes;
    if (!kept.representable) return false;
    if (boxes.empty()) return true;

    const uint32_t solid = glyphs->Solid(ppd ? ppd->textColour : LGuiColorAlpha());
    if (!shared.flushed) cairo_surface_flush(target);
    shared.flushed = true;
    auto over = [&](const uint8_t* cover, long left, long top, long w, long h) {
        shared.Over(boxes, solid, cover, left, top, w, h);
    };
    long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
    for (size_t ri = 0; ri < runCount; ++ri) {
        const Run& run = runs[ri];
        long l = LONG_MAX, t = LONG_MAX, rr = LONG_MIN, bb = LONG_MIN;
        for (size_t i = run.first; i < run.end; ++i) {
            const Placed& p = placed[i];
            l = std::min(l, p.x);
            t = std::min(t, p.y);
            rr = std::max(rr, p.x + p.picture->w);
            bb = std::max(bb, p.y + p.picture->h);
            if (!run.overlap) over(p.set->pixels.data() + p.picture->offset, p.x, p.y, p.picture->w, p.picture->h);
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, rr);
        bottom = std::max(bottom, bb);
        if (!run.overlap) continue;
        // The glyphs' coverage added up as pixman adds them, saturating, then laid over once.
        const long w = rr - l, h = bb - t;
        std::vector<uint8_t>& coverage = glyphs->coverage;
        coverage.assign(size_t(w) * size_t(h), 0);
        for (size_t i = run.first; i < run.end; ++i) {
            const Placed& p = placed[i];
            const uint8_t* from = p.set->pixels.data() + p.picture->offset;
            for (int row = 0; row < p.picture->h; ++row) {
                uint8_t* to = coverage.data() + size_t(p.y - t + row) * size_t(w) + size_t(p.x - l);
                for (int col = 0; col < p.picture->w; ++col) {
                    const uint32_t sum = uint32_t(to[col]) + from[size_t(row) * size_t(p.picture->w) + size_t(col)];
                    to[col] = uint8_t(sum > 255 ? 255 : sum);
                }
            }
        }
        over(coverage.data(), l, t, w, h);
    }
    shared.Dirty(left, top, right, bottom);
    return true;
}

// A kept text of one glyph on one line, as drawSmall draws it, without gathering its runs: what
// the pieces of a label wrapped to a character a line mostly are. False, with nothing drawn,
// where the text takes the whole road.
bool LCocoaTextManagerImpl::drawSmallGlyph(cairo_t* cr)
{
    SmallRoad& shared = *road;
    LCocoaTextDrawing& d = *drawing;
    LCocoaTextOneGlyph& one = d.one;
    if (one.state == 0) {
        if (d.runsState == 0) return false;
        one.state = -1;
        if (d.runsState != 1 || d.origins.size() != 1 || d.runs.size() != 1 || d.runs[0].glyphs.size() != 1)
            return false;
        const LCocoaTextGlyphRun& r = d.runs[0];
        one = {1, r.font, r.fontScale, d.origins[0].x, d.origins[0].baseline, r.runX, r.glyphs[0].x, r.glyphs[0].y};
    }
    if (one.state < 0 || (ppd && ppd->textColour.alpha != 255)) return false;
    if (!shared.state) shared.Look(cr);
    if (shared.state < 0 || !(one.fontScale * shared.scale < kSmallTextPixels)) return false;
    const GlyphCache::Set& set = glyphs->Find(one.font, shared.m);
    if (one.set != set.serial) {
        // Its picture once the whole road has found it in this set.
        const LCocoaTextGlyphRun& r = d.runs[0];
        if (r.pictureSet != set.serial || r.pictures.size() != 1) return false;
        const GlyphCache::Picture& p = *static_cast<const GlyphCache::Picture*>(r.pictures[0]);
        if (!p.usable) return false;
        one.set = set.serial;
        one.px = p.x;
        one.py = p.y;
        one.w = p.empty ? 0 : p.w;
        one.h = p.h;
        one.offset = p.offset;
    }
    const double y = originY + dOriginPointOffset;
    const uint32_t solid = glyphs->Solid(ppd ? ppd->textColour : LGuiColorAlpha());
    if (!shared.LayGlyph(cr, one, set.pixels.data(), originX + one.x, y + one.baseline, solid)) return false;
    ++nSmallDrawn;
    return true;
}

// Within drawTexts: a kept text of one glyph whose picture is known in the glyph set of the
// road, drawn as useEntry then drawSmallGlyph draw it, from what the pieces share and without
// the look-up helpers of a text asked for. False, with nothing drawn, where it takes that road.
bool LCocoaTextManagerImpl::drawKeptGlyph(cairo_t* cr, LayoutEntry& e)
{
    SmallRoad& shared = *road;
    const LCocoaTextOneGlyph& one = e.drawing.one;
    if (one.state != 1 || e.lines <= 0 || !shared.opaque) return false;
    if (!shared.state) shared.Look(cr);
    if (shared.state < 0 || !(one.fontScale * shared.scale < kSmallTextPixels)) return false;
    if (one.font != shared.glyphFont) {
        shared.glyphSet = &glyphs->Find(one.font, shared.m);
        shared.glyphFont = one.font;
    }
    const GlyphCache::Set& set = *shared.glyphSet;
    if (one.set != set.serial) return false;
    // A top-aligned text's offset, 0, added as useEntry sets it.
    const double y = originY + 0.0;
    if (!shared.LayGlyph(cr, one, set.pixels.data(), originX + one.x, y + one.baseline, shared.solid)) return false;
    makeFirst(e);
    ++nSmallDrawn;
    return true;
}

namespace {

thread_local uint64_t nBoxesFilled = 0;

// cr's source made the opaque colour as cairo_set_source_rgba makes it; the colour as a pixel.
// Within a clip scope a pattern this set is kept: while it is still the source, the source is
// that colour already (a solid pattern's colour never changes).
uint32_t LPaintSolidSource(cairo_t* cr, const LGuiColorAlpha& colour)
{
    LPaintTextClip& kept = LPaintTextClipKept();
    const bool scoped = kept.cr == cr;
    const bool same = kept.solidRed == colour.red && kept.solidGreen == colour.green && kept.solidBlue == colour.blue;
    if (scoped && kept.solid && same && cairo_get_source(cr) == kept.solid) return kept.solidPixel;
    const double red = LGuiColorComponent(colour.red), green = LGuiColorComponent(colour.green),
                 blue = LGuiColorComponent(colour.blue);
    cairo_set_source_rgba(cr, red, green, blue, 1);
    const uint32_t pixel = LPaintSolidPixel(red, green, blue);
    if (!scoped) return pixel;
    kept.ForgetSolid();
    kept.solid = cairo_pattern_reference(cairo_get_source(cr));
    kept.solidRed = colour.red;
    kept.solidGreen = colour.green;
    kept.solidBlue = colour.blue;
    kept.solidPixel = pixel;
    return pixel;
}

}  // namespace

uint64_t LPaintBoxesFilledOnImage()
{
    return nBoxesFilled;
}

// cairo fills one box on an image with an opaque colour by its coverage in 1/256 of a pixel: a
// row's share of the height times a column's share of the width, cut to whole 256ths, over
// each pixel; the same arithmetic here, straight onto the pixels.
bool LPaintFillBoxOnImage(cairo_t* cr, const LGuiColorAlpha& colour, double left, double top, double right,
                          double bottom)
{
    if (colour.alpha != 255 || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) return false;
    const LPaintImageTarget& image = LPaintImageOf(cr, target);
    if (!image.usable) return false;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xy != 0 || ctm.yx != 0) return false;
    const double ox = image.ox, oy = image.oy;
    const cairo_matrix_t& device = image.device;
    // Each corner to the device as cairo takes a point there: the transform, then the device's.
    double xs[2] = {left, right}, ys[2] = {top, bottom};
    for (int i = 0; i < 2; ++i) {
        double x = xs[i], y = ys[i];
        LCocoaTextTransformPoint(ctm, x, y);
        LCocoaTextTransformPoint(device, x, y);
        if (!(std::fabs(x) < (1 << 22)) || !(std::fabs(y) < (1 << 22))) return false;
        xs[i] = x;
        ys[i] = y;
    }
    long x0 = LPathInsideFixed(xs[0]), x1 = LPathInsideFixed(xs[1]);
    long y0 = LPathInsideFixed(ys[0]), y1 = LPathInsideFixed(ys[1]);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (x0 == x1 || y0 == y1) return false;

    // The clip in pixels, turned so by the transform only where it is not kept already.
    const LPaintTextClip* kept = LPaintClipKept(cr, target);
    if (!kept) {
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &ctm, &device);
        kept = &LPaintClipPixels(cr, target, m);
    }
    const LPaintTextClip& clip = *kept;
    if (!clip.representable || !clip.whole) return false;
    // Within one clip rectangle, or cairo's pieces meet at its edges.
    const long* inside = nullptr;
    for (size_t b = 0; b < clip.boxes.size(); b += 4) {
        const long* c = &clip.boxes[b];
        if (c[0] * 256 >= x1 || c[2] * 256 <= x0 || c[1] * 256 >= y1 || c[3] * 256 <= y0) continue;
        if (inside) return false;
        inside = c;
    }
    ++nBoxesFilled;
    const uint32_t solid = LPaintSolidSource(cr, colour);
    if (!inside) return true;
    x0 = std::max(x0, inside[0] * 256);
    x1 = std::min(x1, inside[2] * 256);
    y0 = std::max(y0, inside[1] * 256);
    y1 = std::min(y1, inside[3] * 256);

    unsigned char* data = image.data;
    const int stride = image.stride;
    cairo_surface_flush(target);
    // A pixel takes its row's share times its column's, cut to whole 256ths and to 255.
    const long firstCol = x0 >> 8, endCol = (x1 + 255) >> 8;
    const long columns = endCol - firstCol;
    // A narrow box's rows, as the zoomed-out frame's boxes are, laid two pixels at a time.
    constexpr long kNarrow = 16;
    if (columns > kNarrow) {
        LPaintLayWideBox(data, stride, x0, x1, y0, y1, solid);
    } else {
        const long leftShare = LPaintBoxShare(x0, x1, firstCol), rightShare = LPaintBoxShare(x0, x1, endCol - 1);
        for (long row = y0 >> 8, endRow = (y1 + 255) >> 8; row < endRow; ++row) {
            const long c = LPaintBoxShare(y0, y1, row);
            uint8_t cover[kNarrow];
            cover[0] = uint8_t(std::min(c * leftShare >> 8, 255L));
            if (columns >= 2) {
                std::fill(cover + 1, cover + columns - 1, uint8_t(std::min(c, 255L)));
                cover[columns - 1] = uint8_t(std::min(c * rightShare >> 8, 255L));
            }
            LPaintOverRow(reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride)) + firstCol, cover, columns,
                          solid, 0x7F);
        }
    }
    const long dirtyLeft = x0 >> 8, dirtyTop = y0 >> 8;
    cairo_surface_mark_dirty_rectangle(target, int(dirtyLeft - ox), int(dirtyTop - oy),
                                       int(((x1 + 255) >> 8) - dirtyLeft), int(((y1 + 255) >> 8) - dirtyTop));
    return true;
}

void LCocoaTextManagerImpl::measureText(const char* text, const LPaintContext* paintContext,
                                        const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                                        float& width, float& height)
{
    setPaintData(paintContext);
    selectLayout(text, text ? std::strlen(text) : 0, box, format);
    width = float(measuredWidth);
    height = float(measuredHeight);
}

void LCocoaTextManagerImpl::drawText(const char* text, LPaintContext* paintContext, const LDrawTextFormat& format,
                                     const LBoundingBox2T<float>& box, bool background)
{
    drawText(text, text ? std::strlen(text) : 0, paintContext, format, box, background);
}

void LCocoaTextManagerImpl::drawText(const char* text, size_t length, LPaintContext* paintContext,
                                     const LDrawTextFormat& format, const LBoundingBox2T<float>& box, bool background)
{
    setPaintData(paintContext);
    selectLayout(text, length, box, format);
    setTransparentBackground(background);
    draw(paintContext ? paintContext->cg : nullptr);
}

void LCocoaTextManagerImpl::drawTexts(const LTextPiece* pieces, size_t count, LPaintContext* paintContext)
{
    if (!paintContext || !paintContext->cg) return;
    LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
    format.reservedFlag = 1;
    setPaintData(paintContext);
    setTransparentBackground(true);
    SmallRoad shared;
    road = &shared;
    bool fontSelected = false;
    const bool plain = !ppd->outline && ppd->shadowDx == 0 && ppd->shadowDy == 0;
    shared.opaque = plain && ppd->textColour.alpha == 255;
    if (shared.opaque) shared.solid = glyphs->Solid(ppd->textColour);
    // The key of a piece's layout but for its text and box.
    LCocoaTextLayoutKey key;
    // The entry of the last piece drawn straight, which the manager is left pointing at.
    LayoutEntry* last = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const LTextPiece& piece = pieces[i];
        if (!piece.text) continue;
        // The prefix is drawn where it stands, as a whole text is drawn.
        const unsigned char first = static_cast<unsigned char>(piece.text[0]);
        const bool oneByte = piece.characters == 1 && first && first < 0x80;
        const size_t length =
            oneByte ? 1 : size_t(LCharsetsUTF8CharIndexToByteIndex(piece.text, piece.characters));
        const float x = piece.origin.x, y = piece.origin.y;
        const float w = (x + 3.4028235e38f) - x, h = (y + 3.4028235e38f) - y;
        if (!length || !(w > 0) || !(h > 0)) continue;
        const LBoundingBox2T<float> box(x, y, x + w, y + h);
        if (!fontSelected) {
            selectFont();
            fontSelected = true;
            formatKey(key, format);
        }
        // A one-byte text kept in this format is found by its byte.
        LayoutEntry* kept = nullptr;
        if (oneByte) {
            setBox(box, format);
            boxKey(key);
            kept = cache->Single(std::string_view(piece.text, 1));
            if (kept && !kept->key.SameFormat(key)) kept = nullptr;
        }
        if (kept && drawKeptGlyph(paintContext->cg, *kept)) {
            last = kept;
            continue;
        }
        last = nullptr;
        // The roads below may make glyph sets again.
        shared.glyphFont = nullptr;
        if (kept)
            useEntry(*kept, format);
        else
            selectLayout(piece.text, length, box, format, true);
        if (plain && drawing && fittingLines > 0 && drawSmallGlyph(paintContext->cg)) continue;
        draw(paintContext->cg);
    }
    if (last) holdEntry(*last, format);
    shared.Settle();
    road = nullptr;
}

// --- Paint surface text operations ---

namespace {

// _DrawText of the first length bytes of text.
void LPaintDrawTextBytes(LPaintContext& ctx, const char* text, size_t length, float x, float y, float w, float h,
                         LAlignmentX alignX, LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming,
                         bool background)
{
    if (!text || !length || !(w > 0) || !(h > 0) || !ctx.cg) return;
    LDrawTextFormat format(alignX, alignY, wrapping, trimming);
    format.reservedFlag = 1;
    LBoundingBox2T<float> box(x, y, x + w, y + h);
    LCocoaTextManagerImpl::sharedTextManager().drawText(text, length, &ctx, format, box, background);
}

}  // namespace

void LPaintSurface::_DrawText(LPaintContext& ctx, const char* text, float x, float y, float w, float h,
                              LAlignmentX alignX, LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming,
                              bool background)
{
    LPaintDrawTextBytes(ctx, text, text ? std::strlen(text) : 0, x, y, w, h, alignX, alignY, wrapping, trimming,
                        background);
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
    const LTextPiece piece{text, characters, origin};
    DrawTextsGenericTypographic(&piece, 1, brush);
}

void LPaintContext::DrawTextsGenericTypographic(const LTextPiece* pieces, size_t count, const LGuiBrush& brush)
{
    // The brush is taken by a text there is.
    for (size_t i = 0; i < count; ++i)
        if (pieces[i].text) {
            textColour = brush.colour;
            break;
        }
    LCocoaTextManagerImpl::sharedTextManager().drawTexts(pieces, count, this);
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
