// The shared text measurer of the rich text layout and the SVG reader.
#include "llib/gui/textmeasurement.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Bytes of the UTF-8 character led by c (1 for a stray continuation byte).
uint64_t LTextMeasurementCharLength(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

float LTextMeasurementUnits(int pango)
{
    return float(double(pango) / PANGO_SCALE);
}

bool LTextMeasurementSameFont(const LFontAttributes& a, const LFontAttributes& b)
{
    return a.size == b.size && a.unitKind == b.unitKind && a.style == b.style && strcmp(a.name, b.name) == 0;
}

// One cluster of a shaped line: its first byte and its logical size.
struct LTextMeasurementCluster {
    int index;
    float width;
    float height;
};

// Gives each character of text the advance and height of its cluster; a cluster of several
// characters shares its advance equally among them. Sorts clusters by index.
void LTextMeasurementShareClusters(const char* text, uint64_t byteCount, std::vector<LTextMeasurementCluster>& clusters,
                                   float lineHeight, float* widths, float* heights)
{
    std::sort(clusters.begin(), clusters.end(),
              [](const LTextMeasurementCluster& a, const LTextMeasurementCluster& b) { return a.index < b.index; });
    for (uint64_t i = 0; i < byteCount; i += LTextMeasurementCharLength(uint8_t(text[i]))) {
        widths[i] = 0;
        heights[i] = lineHeight;
    }
    for (size_t k = 0; k < clusters.size(); ++k) {
        const uint64_t from = uint64_t(std::max(clusters[k].index, 0));
        const uint64_t to = k + 1 < clusters.size() ? uint64_t(clusters[k + 1].index) : byteCount;
        if (from >= byteCount || to <= from) continue;
        uint64_t characters = 0;
        for (uint64_t i = from; i < to; i += LTextMeasurementCharLength(uint8_t(text[i]))) ++characters;
        const float share = clusters[k].width / float(characters ? characters : 1);
        for (uint64_t i = from; i < to; i += LTextMeasurementCharLength(uint8_t(text[i]))) {
            widths[i] = share;
            heights[i] = clusters[k].height > 0 ? clusters[k].height : lineHeight;
        }
    }
}

}  // namespace

struct LTextMeasurement::Shaping {
    PangoGlyphString* glyphs = pango_glyph_string_new();  // owned
    PangoAttrList* attributes = pango_attr_list_new();    // owned; always empty
    std::vector<LTextMeasurementCluster> clusters;

    ~Shaping()
    {
        pango_glyph_string_free(glyphs);
        pango_attr_list_unref(attributes);
    }
};

// Making a font asks fontconfig each time; a layout switches between a few fonts many times.
struct LTextMeasurement::FontCache {
    struct Entry {
        LFontAttributes font;
        PangoFontDescription* description = nullptr;  // owned
        float ascent = 0, descent = 0, lineHeight = 0;
        // What itemising printable ASCII with and without letters gives in this font, where every
        // such character takes the one font and direction: each line then is one such item.
        PangoItem* letters = nullptr;  // owned; null: itemised each time
        PangoItem* others = nullptr;   // owned
        bool probed = false;
        uint64_t serial = 0;  // of the font this entry was made for: lines kept in it are keyed by it

        void Forget()
        {
            if (description) pango_font_description_free(description);
            if (letters) pango_item_free(letters);
            if (others) pango_item_free(others);
            description = nullptr;
            letters = others = nullptr;
            probed = false;
        }
    };
    static constexpr size_t kSize = 32;
    std::vector<Entry> entries;
    size_t next = 0;  // the entry replaced when full
    uint64_t serials = 0;

    Entry* current = nullptr;  // the measurer's font

    ~FontCache()
    {
        for (Entry& e : entries) e.Forget();
    }
};

// Lines measured, least recently used first out: a text laid out again (a document opened
// again, a label undone, labels that repeat) takes what its line gave in its font before.
struct LTextMeasurement::KeptLines {
    struct Entry {
        std::string key;            // the font's serial, then the text
        std::vector<float> values;  // each character's width and height
    };
    std::list<Entry> order;  // most recently used first
    // Keyed by the entries' own keys: a list keeps its entries where they are.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
    std::string probe;        // the key looked up, its buffer kept from call to call
    unsigned mapSerial = 0;   // of the font map the lines were measured in

    void Clear()
    {
        index.clear();
        order.clear();
    }
};

LTextMeasurement::LTextMeasurement()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&lock, &attributes);
    pthread_mutexattr_destroy(&attributes);

    font.size = 1.0f;

    LGuiFontsInitialize();
    fontMap = pango_cairo_font_map_new();
    context = pango_font_map_create_context(fontMap);
    LGuiFontApplyContextOptions(context);
    layout = pango_layout_new(context);
    fontCache = new FontCache;
    fontCache->entries.reserve(FontCache::kSize);
    shaping = new Shaping;
    kept = new KeptLines;
    kept->mapSerial = pango_font_map_get_serial(fontMap);
}

LTextMeasurement::~LTextMeasurement()
{
    if (GetDefaultMeasurer() == this) LRichTextSetDefaultMeasurer(nullptr);
    delete fontCache;
    delete shaping;
    delete kept;
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    pthread_mutex_destroy(&lock);
}

void LTextMeasurement::SetFont(const LFontAttributes& attributes)
{
    Lock();
    LFontAttributes wanted;
    memcpy(wanted.name, attributes.name, sizeof wanted.name);
    wanted.name[sizeof wanted.name - 1] = 0;
    wanted.size = attributes.size;
    wanted.unitKind = attributes.unitKind;
    wanted.style = attributes.style;
    font = wanted;

    FontCache::Entry* entry = nullptr;
    for (FontCache::Entry& e : fontCache->entries)
        if (LTextMeasurementSameFont(e.font, font)) entry = &e;
    if (!entry) {
        // The font the paint context makes (LPaintContext::SetFont), and the metrics of one
        // empty line in it.
        float size = 12;
        if (font.unitKind == LFontUnitPoint || font.unitKind == LFontUnitPoints || font.unitKind == LFontUnitDrawing)
            size = font.size;
        else if (font.unitKind == LFontUnitMillimetre)
            size = float(font.size / 25.4 * 72);
        LGuiFont made;
        made.CocoaFontCreate(font.name, size, (font.style & LFontStyleBold) != 0, (font.style & LFontStyleItalic) != 0, 0);
        if (fontCache->entries.size() < FontCache::kSize) {
            fontCache->entries.emplace_back();
            entry = &fontCache->entries.back();
        } else {
            entry = &fontCache->entries[fontCache->next];
            fontCache->next = (fontCache->next + 1) % FontCache::kSize;
            entry->Forget();
        }
        entry->font = font;
        entry->serial = ++fontCache->serials;
        entry->description = made.font ? pango_font_description_copy(made.font) : nullptr;
        pango_layout_set_font_description(layout, entry->description);
        pango_layout_set_text(layout, "", 0);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        entry->lineHeight = LTextMeasurementUnits(logical.height);
        entry->ascent = LTextMeasurementUnits(pango_layout_get_baseline(layout));
        entry->descent = entry->lineHeight - entry->ascent;
    }
    pango_layout_set_font_description(layout, entry->description);
    fontCache->current = entry;
    lineHeight = entry->lineHeight;
    ascent = entry->ascent;
    descent = entry->descent;
    Unlock();
}

void LTextMeasurement::MeasureLayout(const char* text, uint64_t byteCount, float& width, float& height)
{
    width = height = 0;
    if (byteCount == 0 || byteCount > uint64_t(INT32_MAX)) return;
    pango_layout_set_text(layout, text, int(byteCount));
    int lines = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        width = std::max(width, LTextMeasurementUnits(logical.width));
        height = LTextMeasurementUnits(logical.y + logical.height);
        ++lines;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Fonts below one unit get no usable line height from Pango: one size per line instead.
    const PangoFontDescription* description = pango_layout_get_font_description(layout);
    const double size = description ? pango_font_description_get_size(description) / double(PANGO_SCALE) : 0;
    if (size > 0 && size < 1.0 && height < 1.0) height = float(lines * size + (lines + 1) * std::floor(size / 3));
}

void LTextMeasurement::MeasureText(float& width, float& height, const char* text, uint64_t characterCount)
{
    width = height = 0;
    if (!text) return;
    Lock();
    const char* end = text;
    for (uint64_t n = 0; n < characterCount && *end; ++n) {
        const uint64_t step = LTextMeasurementCharLength(uint8_t(*end));
        uint64_t i = 1;
        while (i < step && end[i]) ++i;
        end += i;
    }
    const uint64_t bytes = uint64_t(end - text);
    if (g_utf8_validate(text, gssize(bytes), nullptr)) {
        MeasureLayout(text, bytes, width, height);
    } else {
        // Bytes that are not UTF-8 are measured as replacement characters.
        gchar* valid = g_utf8_make_valid(text, gssize(bytes));
        MeasureLayout(valid, strlen(valid), width, height);
        g_free(valid);
    }
    Unlock();
}

void LTextMeasurement::MeasureCharacters(const char* text, uint64_t byteCount, float* widths, float* heights)
{
    if (!text || byteCount == 0) return;
    Lock();
    uint64_t start = 0;
    for (uint64_t i = 0; i <= byteCount; ++i) {
        if (i < byteCount && text[i] != '\n' && text[i] != 0) continue;
        if (i > start) MeasureKeptPiece(text + start, i - start, widths + start, heights + start);
        if (i < byteCount) {
            widths[i] = 0;
            heights[i] = lineHeight;
        }
        start = i + 1;
    }
    Unlock();
}

void LTextMeasurement::MeasureKeptPiece(const char* text, uint64_t byteCount, float* widths, float* heights)
{
    const FontCache::Entry* entry = fontCache->current;
    if (!entry || byteCount > kLongestKept) {
        ++nLinesShaped;
        MeasurePiece(text, byteCount, widths, heights);
        return;
    }
    // A change of the font map (its fonts, its options) measures every line anew.
    const unsigned serial = pango_font_map_get_serial(fontMap);
    if (serial != kept->mapSerial) {
        kept->Clear();
        kept->mapSerial = serial;
    }
    std::string& key = kept->probe;
    key.assign(reinterpret_cast<const char*>(&entry->serial), sizeof entry->serial);
    key.append(text, size_t(byteCount));
    auto found = kept->index.find(std::string_view(key));
    if (found != kept->index.end()) {
        kept->order.splice(kept->order.begin(), kept->order, found->second);
        const std::vector<float>& values = found->second->values;
        size_t k = 0;
        for (uint64_t i = 0; i < byteCount; i += LTextMeasurementCharLength(uint8_t(text[i])), k += 2) {
            widths[i] = values[k];
            heights[i] = values[k + 1];
        }
        return;
    }
    ++nLinesShaped;
    MeasurePiece(text, byteCount, widths, heights);
    std::vector<float> values;
    values.reserve(size_t(2 * byteCount));
    for (uint64_t i = 0; i < byteCount; i += LTextMeasurementCharLength(uint8_t(text[i]))) {
        values.push_back(widths[i]);
        values.push_back(heights[i]);
    }
    kept->order.push_front({key, std::move(values)});
    kept->index.emplace(std::string_view(kept->order.front().key), kept->order.begin());
    if (kept->order.size() > kKeptLines) {
        kept->index.erase(std::string_view(kept->order.back().key));
        kept->order.pop_back();
    }
}

// One line of text without line feeds: Pango's clusters give each character's advance.
void LTextMeasurement::MeasurePiece(const char* text, uint64_t byteCount, float* widths, float* heights)
{
    if (byteCount > uint64_t(INT32_MAX) || !g_utf8_validate(text, gssize(byteCount), nullptr)) {
        // Text that is not UTF-8 is measured a character at a time, each invalid byte as a
        // replacement character.
        for (uint64_t i = 0; i < byteCount; i += LTextMeasurementCharLength(uint8_t(text[i]))) {
            const uint64_t step = std::min(LTextMeasurementCharLength(uint8_t(text[i])), byteCount - i);
            gchar* valid = g_utf8_make_valid(text + i, gssize(step));
            float w = 0, h = 0;
            MeasureLayout(valid, strlen(valid), w, h);
            g_free(valid);
            widths[i] = w;
            heights[i] = h > 0 ? h : lineHeight;
        }
        return;
    }
    if (MeasureShaped(text, byteCount, widths, heights)) return;
    pango_layout_set_text(layout, text, int(byteCount));
    std::vector<LTextMeasurementCluster>& clusters = shaping->clusters;
    clusters.clear();
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        if (!pango_layout_iter_get_run_readonly(it)) continue;  // the end of the line
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
        clusters.push_back({pango_layout_iter_get_index(it), LTextMeasurementUnits(logical.width),
                            LTextMeasurementUnits(logical.height)});
    } while (pango_layout_iter_next_cluster(it));
    pango_layout_iter_free(it);
    LTextMeasurementShareClusters(text, byteCount, clusters, lineHeight, widths, heights);
}

PangoItem* LTextMeasurement::ModelItem(bool letters)
{
    FontCache::Entry* entry = fontCache->current;
    if (!entry) return nullptr;
    if (!entry->probed) {
        entry->probed = true;
        // Every printable ASCII character, then those that are no letters (of the common script).
        char all[0x7F - 0x20], others[0x7F - 0x20];
        int n = 0, m = 0;
        for (int c = 0x20; c < 0x7F; ++c) {
            all[n++] = char(c);
            if (!g_ascii_isalpha(char(c))) others[m++] = char(c);
        }
        const auto one = [this](const char* text, int length) -> PangoItem* {
            GList* items = pango_itemize(context, text, 0, length, shaping->attributes, nullptr);
            PangoItem* item = nullptr;
            if (items && !items->next) {
                auto* only = static_cast<PangoItem*>(items->data);
                if (only->offset == 0 && only->length == length && only->analysis.level == 0) {
                    item = only;
                    items->data = nullptr;
                }
            }
            g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
            return item;
        };
        entry->letters = one(all, n);
        entry->others = one(others, m);
    }
    return letters ? entry->letters : entry->others;
}

bool LTextMeasurement::MeasureShaped(const char* text, uint64_t byteCount, float* widths, float* heights)
{
    // Text with no bidirectional runs, tabs, breaks or marks a layout treats on its own.
    bool letters = false, graphic = false;
    for (uint64_t i = 0; i < byteCount; ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (c < 0x20 || c > 0x7E) return false;
        graphic = graphic || c != ' ';
        letters = letters || g_ascii_isalpha(char(c));
    }
    const PangoFontDescription* description = pango_layout_get_font_description(layout);
    if (!description || byteCount == 0) return false;
    // The context's font is the base a layout itemises with; setting the same one again costs a compare.
    pango_context_set_font_description(context, description);
    // Blanks alone choose no font: they are itemised. The kept item itself stands for the text:
    // only its span differs from one text to the next.
    PangoItem* model = graphic ? ModelItem(letters) : nullptr;
    GList* items = nullptr;
    GList single = {};
    if (model) {
        model->offset = 0;
        model->length = int(byteCount);
        model->num_chars = int(byteCount);
        single.data = model;
        items = &single;
    } else {
        items = pango_itemize(context, text, 0, int(byteCount), shaping->attributes, nullptr);
    }
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    std::vector<LTextMeasurementCluster>& clusters = shaping->clusters;
    clusters.clear();
    bool ok = true;
    for (GList* l = items; l; l = l->next) {
        PangoItem* item = static_cast<PangoItem*>(l->data);
        if (item->analysis.level % 2 != 0) {  // right to left: the layout's own way
            ok = false;
            break;
        }
        PangoGlyphString* glyphs = shaping->glyphs;
        pango_shape_item(item, text, int(byteCount), nullptr, glyphs, flags);
        for (int g = 0; g < glyphs->num_glyphs;) {
            int next = g + 1;
            while (next < glyphs->num_glyphs && !glyphs->glyphs[next].attr.is_cluster_start) ++next;
            PangoRectangle logical;
            pango_glyph_string_extents_range(glyphs, g, next, item->analysis.font, nullptr, &logical);
            clusters.push_back({item->offset + glyphs->log_clusters[g], LTextMeasurementUnits(logical.width),
                                LTextMeasurementUnits(logical.height)});
            g = next;
        }
    }
    if (!model) g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    if (!ok) return false;
    LTextMeasurementShareClusters(text, byteCount, clusters, lineHeight, widths, heights);
    return true;
}

LTextMeasurement& LTextMeasurementGetShared()
{
    static LTextMeasurement* const measurer = new LTextMeasurement;
    return *measurer;
}

void LTextMeasurementInstall()
{
    LRichTextSetDefaultMeasurer(&LTextMeasurementGetShared());
}
