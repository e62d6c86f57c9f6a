// Fonts over fontconfig and Pango.
#include "llib/gui/font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Turns font names, sizes and style flags into Pango font descriptions and answers questions about
// the fonts fontconfig has installed. CocoaFontCreate is the centre: the creation methods work out
// a size and style, from a control or the backing scale where needed, and pass them to it. It
// looks names up in an index built once per process and falls back to this family when nothing
// matches. Start-up loads the aliases first, and both the index and the metrics font map call it
// before they touch fontconfig. The installed-font iterator keeps its own copy of the family and
// face names, separate from that index.
const char* const kLGuiSystemFontFamily = "Lucida Grande";

// --- Aliases and start-up ---

struct LGuiFontAlias {
    const char* name;
    const char* family;
};
// These pairs must agree with the aliases in kLGuiFontConfig below. This table only decides
// whether a name counts as installed; the XML is what makes fontconfig draw the substitute. A pair
// present here alone would let CocoaFontCreate accept a name that Pango then resolves in its own
// way.
static const LGuiFontAlias kLGuiFontAliases[] = {
    {"Lucida Grande", "DejaVu Sans"},       {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},       {"Times", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"}, {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
};

// The binding "same" gives the substitute the same match strength as the name it replaces, so a
// request for Arial settles on Liberation Sans rather than treating it as a weak fallback.
static const char kLGuiFontConfig[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<fontconfig>\n"
    "  <alias binding=\"same\"><family>Lucida Grande</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Arial</family><prefer><family>Liberation Sans</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Helvetica</family><prefer><family>Liberation Sans</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Times</family><prefer><family>Liberation Serif</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Times New Roman</family><prefer><family>Liberation Serif</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Courier</family><prefer><family>Liberation Mono</family></prefer></alias>\n"
    "  <alias binding=\"same\"><family>Courier New</family><prefer><family>Liberation Mono</family></prefer></alias>\n"
    "</fontconfig>\n";

// Can be called repeatedly and from several threads: call_once runs the body a single time, and
// other callers wait until it has finished.
void LGuiFontsInitialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // FcInit comes first so that the aliases are added to the loaded default configuration, on
        // top of the system's own rules.
        FcInit();
        FcConfig* config = FcConfigGetCurrent();
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kLGuiFontConfig), FcTrue);
        // A font map made before the aliases were loaded forgets what it cached.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        // The cast is valid only for a fontconfig-based map, and Pango may use another kind on
        // some platforms, hence the test.
        if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    });
}

// Turns off hinting and position rounding so that text widths scale in proportion to the font size
// instead of snapping to whole pixels. The metrics context below uses the same options, which
// keeps its ascent and descent unrounded.
void LGuiFontApplyContextOptions(PangoContext* context)
{
    if (!context) return;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    // Pango keeps its own copy of the options, so this one can be freed at once.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// The family a stored name stands for: its alias, else the name itself.
static const char* LGuiFontResolveAlias(const char* name)
{
    // The comparison ignores case but not blanks: "arial" finds Liberation Sans, while
    // "TimesNewRoman" is returned unchanged.
    for (const LGuiFontAlias& a : kLGuiFontAliases)
        if (strcasecmp(a.name, name) == 0) return a.family;
    return name;
}

// A name as fontconfig compares the names it lists: blanks dropped, ASCII case ignored.
static std::string LGuiFontNameKey(const char* name)
{
    // "Times New Roman" becomes "timesnewroman". Bytes outside A to Z, including those of UTF-8
    // characters, pass through as they are. Index entries and lookups must both go through this
    // function or they will not meet.
    std::string key;
    for (; *name; ++name) {
        const char c = *name;
        if (c == ' ') continue;
        key += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    return key;
}

// Every installed font, listed once per process (listing is slow, and the fonts do not change
// while the program runs), indexed by family, PostScript name and full name. Kept for the
// process's lifetime.
struct LGuiFontIndex {
    // Slot p holds the names of property kLGuiFontIndexed[p], and LGuiFontList maps its property
    // to the same slot number, so the two orders must stay in step. The pointers belong to the
    // font set, not to the index.
    std::unordered_map<std::string, std::vector<const FcPattern*>> byName[3];
};
static const char* const kLGuiFontIndexed[3] = {FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME};

static const LGuiFontIndex& LGuiFontListAll()
{
    // The static initializer runs once even if threads race for it, and the index is not changed
    // afterwards, so callers can read it without a lock.
    static const LGuiFontIndex* const index = [] {
        LGuiFontsInitialize();
        LGuiFontIndex* made = new LGuiFontIndex;
        // An empty pattern matches every font; the object set limits which properties the listed
        // patterns carry. A property read through this index must be named there.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects =
            FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);  // kept: the index points into it
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        for (int i = 0; set && i < set->nfont; ++i) {
            for (int p = 0; p < 3; ++p) {
                FcChar8* text = nullptr;
                std::vector<std::string> keys;
                // A font can carry several values for one property, such as a family name per
                // language, so n runs until fontconfig reports no further match.
                for (int n = 0; FcPatternGetString(set->fonts[i], kLGuiFontIndexed[p], n, &text) == FcResultMatch;
                     ++n) {
                    if (!text) continue;
                    std::string key = LGuiFontNameKey(reinterpret_cast<const char*>(text));
                    // A font lists once under each of its names.
                    bool seen = false;
                    // Two spellings such as "Foo Bar" and "FooBar" share one key. Without this
                    // check the font would appear twice in that key's list.
                    for (const std::string& k : keys) seen = seen || k == key;
                    if (seen) continue;
                    made->byName[p][key].push_back(set->fonts[i]);
                    keys.push_back(std::move(key));
                }
            }
        }
        return made;
    }();
    return *index;
}

// Fonts whose property (family, PostScript name or full name) has a value equal to value,
// compared as fontconfig lists them, in fontconfig's order. The patterns belong to the
// process-wide list.
static const std::vector<const FcPattern*>& LGuiFontList(const char* property, const char* value)
{
    // Static, because the function returns a reference that must outlive the call when nothing is
    // found.
    static const std::vector<const FcPattern*> kNone;
    // A property other than the first two selects the full-name slot.
    const int p = strcmp(property, FC_FAMILY) == 0 ? 0 : strcmp(property, FC_POSTSCRIPT_NAME) == 0 ? 1 : 2;
    const auto& names = LGuiFontListAll().byName[p];
    const auto found = names.find(LGuiFontNameKey(value));
    return found == names.end() ? kNone : found->second;
}

// Converts fontconfig's weight to the 100 to 1000 scale Pango uses: regular is 80 there and 400
// here, bold 200 and 700. A pattern without an integer weight leaves the preset value alone and
// counts as regular.
static int LGuiPangoWeightOf(const FcPattern* font)
{
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    return FcWeightToOpenType(weight);
}

// Oblique counts as italic, and a pattern that gives no slant counts as upright.
static bool LGuiIsItalicSlant(const FcPattern* font)
{
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    return slant != FC_SLANT_ROMAN;
}

// A name cut to 259 bytes without splitting a character.
static std::string LFontsCut(const char* text)
{
    // With a two-byte character at offsets 258 and 259, text[259] is a continuation byte, so n
    // steps back to 258 and the whole character is dropped. With the closing zero, the result
    // takes at most 260 bytes.
    size_t n = strlen(text);
    if (n > 259) {
        n = 259;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    return std::string(text, n);
}

// --- LFontAttributes ---

// A private font map for metrics: Pango font maps are not shared between threads, so this one
// is used under its lock.
static std::mutex gLGuiMetricsLock;

// Returns false and leaves both outputs untouched when no font can be loaded. Pango picks the
// closest font to the name, so an unknown family still gives the metrics of its substitute.
static bool LGuiFontMetrics(const char* name, float size, float& ascent, float& descent)
{
    LGuiFontsInitialize();
    std::lock_guard<std::mutex> lock(gLGuiMetricsLock);
    // Both statics are first set under the lock, and the map must come first since the context is
    // made from it. The aliases are already loaded by then, so this map needs no refresh.
    static PangoFontMap* map = pango_cairo_font_map_new();
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(map);
        LGuiFontApplyContextOptions(c);
        return c;
    }();
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, name);
    // An absolute size is not scaled by the screen resolution, which matches how CocoaFontCreate
    // sets sizes. Zero, negative, infinite and NaN sizes are measured as 12.
    pango_font_description_set_absolute_size(description, (size > 0 && std::isfinite(size) ? size : 12.0) * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    pango_font_description_free(description);
    if (!font) return false;
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    ascent = float(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    descent = float(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    g_object_unref(font);
    return true;
}

// Sizes in other units are not measured; GetAscent and GetDescent return 0 for them, the same
// result as for a font that fails to load.
static bool LGuiFontUnitIsMeasured(int32_t unitKind)
{
    return unitKind == LFontUnitPoint || unitKind == LFontUnitPoints || unitKind == LFontUnitDrawing;
}

float LFontAttributes::GetAscent() const
{
    float ascent = 0, descent = 0;
    if (!LGuiFontUnitIsMeasured(unitKind) || !LGuiFontMetrics(name, size, ascent, descent)) return 0;
    return ascent;
}

float LFontAttributes::GetDescent() const
{
    float ascent = 0, descent = 0;
    if (!LGuiFontUnitIsMeasured(unitKind) || !LGuiFontMetrics(name, size, ascent, descent)) return 0;
    return descent;
}

// --- Toolkit side ---

static LGuiFontToolkit* gLGuiFontToolkit = nullptr;

// The pointer is stored, not owned: the toolkit must stay alive while it is set. Passing null
// returns to a scale of 1 and to no control fonts.
void LGuiFontSetToolkit(LGuiFontToolkit* toolkit)
{
    gLGuiFontToolkit = toolkit;
}

static double LGuiBackingScale(GtkWidget* view)
{
    const double scale = gLGuiFontToolkit ? gLGuiFontToolkit->GetBackingScaleFactor(view) : 1.0;
    // Written so that a NaN, as well as a scale below 1, ends up as 1.
    return scale >= 1.0 ? scale : 1.0;
}

// True only if the toolkit filled in a real description, so callers can read the font without
// testing it again.
static bool LGuiControlFont(GtkWidget* view, LGuiFont& font)
{
    return view && gLGuiFontToolkit && gLGuiFontToolkit->GetControlFont(view, font) && font.font;
}

// --- LGuiFont ---

LGuiFont::LGuiFont(int size, bool bold, bool underline_, bool italic, const char* name, bool strikeThrough_)
    : underline(underline_), strikeThrough(strikeThrough_)
{
    // CocoaFontCreate does not touch the underline and strike-through flags, so the values set in
    // the initializer list remain.
    CocoaFontCreate(name, float(size), bold, italic, 0);
}

LGuiFont::LGuiFont(const LGuiFont& other)
{
    SetFont(other);
}

LGuiFont& LGuiFont::operator=(const LGuiFont& other)
{
    if (this != &other) SetFont(other);
    return *this;
}

LGuiFont::~LGuiFont()
{
    ReleaseFont();
}

// Clearing the pointer makes a second call harmless and stops the destructor from freeing the
// description again.
void LGuiFont::ReleaseFont()
{
    if (font) pango_font_description_free(font);
    font = nullptr;
}

// Tries the name as a family, then as a PostScript name, then as a full name, and ends with the
// label font, so a description is set on return. The old description is freed first, so name must
// not point into it.
void LGuiFont::CocoaFontCreate(const char* name, float size, bool bold, bool italic, int weight)
{
    ReleaseFont();
    // The negated test also catches NaN, which would pass a plain "size <= 0".
    if (!(size > 0) || !std::isfinite(size)) size = 12;
    // A nonzero weight overrides bold and is clamped: 50 becomes 100 and 1200 becomes 1000. Zero
    // means no weight was given, and bold decides between 700 and 400.
    const int pangoWeight = weight ? (weight < 100 ? 100 : weight > 1000 ? 1000 : weight)
                                   : (bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);

    if (name && *name) {
        systemFont = false;
        // By family, through the program's aliases; the name is kept as written.
        if (!LGuiFontList(FC_FAMILY, LGuiFontResolveAlias(name)).empty()) {
            // The description holds the requested name, not its alias, so LGuiFontGetAttributes
            // reports "Arial" even where Liberation Sans is drawn.
            font = pango_font_description_new();
            pango_font_description_set_family(font, name);
            pango_font_description_set_weight(font, PangoWeight(pangoWeight));
            pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            pango_font_description_set_absolute_size(font, double(size) * PANGO_SCALE);
            return;
        }
        // By PostScript or full name: that face, made bolder or italic when asked.
        const std::vector<const FcPattern*>* faces = &LGuiFontList(FC_POSTSCRIPT_NAME, name);
        if (faces->empty()) faces = &LGuiFontList(FC_FULLNAME, name);
        if (!faces->empty()) {
            // Several files may share the name; the first in fontconfig's order is taken.
            const FcPattern* face = (*faces)[0];
            FcChar8* family = nullptr;
            if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch && family) {
                // Bold only raises the weight: a face of 400 becomes 700, while one of 900 stays
                // at 900. An explicit weight replaces the face's own, even with a lighter one.
                int faceWeight = LGuiPangoWeightOf(face);
                if (weight) faceWeight = pangoWeight;
                else if (bold && faceWeight < PANGO_WEIGHT_BOLD) faceWeight = PANGO_WEIGHT_BOLD;
                font = pango_font_description_new();
                pango_font_description_set_family(font, reinterpret_cast<const char*>(family));
                pango_font_description_set_weight(font, PangoWeight(faceWeight));
                pango_font_description_set_style(font, italic || LGuiIsItalicSlant(face) ? PANGO_STYLE_ITALIC
                                                                                          : PANGO_STYLE_NORMAL);
                pango_font_description_set_absolute_size(font, double(size) * PANGO_SCALE);
            }
        }
        // A face that gives no family leaves font null, and control continues to the label font.
        if (font) return;
    }

    // The label font; a weight only applies to named families.
    systemFont = true;
    // Reached for a null or empty name as well as for one that was not found.
    font = pango_font_description_new();
    pango_font_description_set_family(font, kLGuiSystemFontFamily);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(font, double(size) * PANGO_SCALE);
}

bool LGuiFont::IsBold() const
{
    // Semibold, 600, is the threshold, the same as in LMacFontFamilyHasTrait.
    return font && pango_font_description_get_weight(font) >= PANGO_WEIGHT_SEMIBOLD;
}

bool LGuiFont::IsItalic() const
{
    return font && pango_font_description_get_style(font) != PANGO_STYLE_NORMAL;
}

float LGuiFont::GetPointSize() const
{
    // Pango stores sizes in 1/1024 units, so 13312 gives 13. Without a description the size is 0.
    return font ? float(pango_font_description_get_size(font)) / PANGO_SCALE : 0.0f;
}

void LGuiFont::CreateFromDialog(GtkWidget* view, int sizeOffset, bool bold, bool underline_)
{
    // Only the base size is multiplied by the scale; the offset is added afterwards, so an offset
    // of 1 adds 1 at a scale of 2 as well.
    const float size = float(sizeOffset + LGuiBackingScale(view) * kLGuiSystemFontSize);
    CocoaFontCreate(nullptr, size, bold, false, 0);
    underline = underline_;
}

void LGuiFont::CreateFromDialog(GtkWidget* view, float sizeFactor, const char* name, LFontStyleValue bold,
                                LFontStyleValue italic, LFontStyleValue underline_, LFontStyleValue strikeThrough_)
{
    // The null view makes the control lookup fail on purpose: styles left at 0 turn out off, and
    // the size is the system size times the factor and the scale.
    CreateFromControl(nullptr, float(sizeFactor * LGuiBackingScale(view)), name, bold, italic, underline_,
                      strikeThrough_);
}

void LGuiFont::CreateFromControl(GtkWidget* view, float sizeFactor, const char* name, LFontStyleValue bold,
                                 LFontStyleValue italic, LFontStyleValue underline_, LFontStyleValue strikeThrough_)
{
    LGuiFont control;
    const bool has = LGuiControlFont(view, control);
    // A style value of 0 inherits from the control, 2 turns the style on and other values turn it
    // off.
    auto pick = [](LFontStyleValue v, bool fromControl) { return v == 0 ? fromControl : v == 2; };
    const bool b = pick(bold, has && control.IsBold());
    const bool i = pick(italic, has && control.IsItalic());
    const bool u = pick(underline_, has && control.underline);
    const bool s = pick(strikeThrough_, has && control.strikeThrough);
    const float size = (has ? control.GetPointSize() : kLGuiSystemFontSize) * sizeFactor;
    // The family is not inherited: a null name gives the label font, even if the control uses
    // another one.
    CocoaFontCreate(name, size, b, i, 0);
    underline = u;
    strikeThrough = s;
}

// Takes the family and size from the control, but bold and underline from the arguments, and is
// never italic. Without a control font the family stays empty, which CocoaFontCreate treats as a
// request for the label font.
void LGuiFont::CreateFromControl(GtkWidget* view, int sizeOffset, bool bold, bool underline_)
{
    underline = underline_;
    LGuiFont control;
    std::string family;
    float pointSize = kLGuiSystemFontSize;
    if (LGuiControlFont(view, control)) {
        const char* f = pango_font_description_get_family(control.font);
        family = f ? f : "";
        pointSize = control.GetPointSize();
    }
    // The offset is in the same unit as the size: 13 with an offset of -2 gives 11. A sum of zero
    // or less becomes 12.
    CocoaFontCreate(family.c_str(), pointSize + float(sizeOffset), bold, false, 0);
}

void LGuiFont::SetFont(const LGuiFont& other)
{
    // Needed because ReleaseFont would otherwise free the description about to be copied.
    if (this == &other) return;
    ReleaseFont();
    // A deep copy, so each object frees its own description. If the source has none, this object
    // ends up without one too.
    if (other.font) font = pango_font_description_copy(other.font);
    systemFont = other.systemFont;
    underline = other.underline;
    strikeThrough = other.strikeThrough;
}

void LGuiFont::SetBold(bool bold)
{
    // A weight already on the wanted side is kept: 600 stays 600 when bold is asked for, but 500
    // becomes 700, and 900 becomes 400 when bold is turned off.
    if (!font || IsBold() == bold) return;
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
}

LGuiFontEx::LGuiFontEx(const LGuiFont& other)
{
    // If the source has no description, nothing is copied, its flags included.
    if (other.font) SetFont(other);
}

// The caller must set attributes.style beforehand: bits other than the four handled here are
// carried over from it.
void LGuiFontGetAttributes(const LGuiFont& font, LFontAttributes& attributes)
{
    attributes.name[0] = 0;
    attributes.size = 0;
    attributes.unitKind = LFontUnitPoints;
    if (font.font) {
        const char* family = pango_font_description_get_family(font.font);
        if (family) {
            const std::string cut = LFontsCut(family);
            // Copies up to 259 bytes and the closing zero, so the name field must hold 260.
            memcpy(attributes.name, cut.c_str(), cut.size() + 1);
        }
        attributes.size = font.GetPointSize();
    }
    int32_t style = attributes.style & ~(LFontStyleBold | LFontStyleItalic | LFontStyleUnderline | LFontStyleStrikeThrough);
    if (font.IsBold()) style |= LFontStyleBold;
    if (font.IsItalic()) style |= LFontStyleItalic;
    if (font.underline) style |= LFontStyleUnderline;
    if (font.strikeThrough) style |= LFontStyleStrikeThrough;
    attributes.style = style;
}

// --- Installed families ---

bool LMacFontFamilyHasTrait(const char* family, int traitMask)
{
    // Bit 1 of the mask asks for italic and bit 2 for bold. With 3 a single face must have both;
    // with 0 one installed face is enough. Aliases are not applied, so the family itself must be
    // installed.
    if (!family || !*family) return false;
    for (const FcPattern* face : LGuiFontList(FC_FAMILY, family)) {
        const bool italic = LGuiIsItalicSlant(face);
        const bool bold = LGuiPangoWeightOf(face) >= PANGO_WEIGHT_SEMIBOLD;
        if ((!(traitMask & 1) || italic) && (!(traitMask & 2) || bold)) return true;
    }
    return false;
}

struct LFontsInstalledMember {
    std::string postScriptName;
    std::string styleName;
    int weight, slant, width;  // fontconfig's values
};
struct LFontsInstalledFamily {
    std::string name;
    std::vector<LFontsInstalledMember> members;
};
struct LFontsInstalledMembers {
    std::vector<LFontsInstalledFamily> families;  // in the order fontconfig reported them

    // An exact comparison, case and blanks included, unlike the lookups through LGuiFontNameKey.
    // The returned pointer lasts until the list is rebuilt.
    const LFontsInstalledFamily* Find(const char* name) const
    {
        for (const LFontsInstalledFamily& f : families)
            if (f.name == name) return &f;
        return nullptr;
    }
};

LFontsInstalledIterator::LFontsInstalledIterator()
{
    CreateList();
}

LFontsInstalledIterator::~LFontsInstalledIterator()
{
    delete members;
}

// Reads the installed fonts afresh on each call. Pointers returned earlier by GetFontName and
// GetPostScriptName become invalid, because the strings behind them are deleted with members.
void LFontsInstalledIterator::CreateList()
{
    families.Clear();
    // current points at an element of families, so it must not outlive the clearing of that list.
    current = nullptr;
    delete members;
    members = new LFontsInstalledMembers;

    LGuiFontsInitialize();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    // Holds indices rather than pointers because the vector moves its elements as it grows.
    std::unordered_map<std::string, size_t> listed;  // family -> its index in members
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* familyText = nullptr;
        // Only the first family name is used, so a font with names in several languages appears
        // once. Longer names that agree after the cut share one entry.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &familyText) != FcResultMatch || !familyText) continue;
        const std::string family = LFontsCut(reinterpret_cast<const char*>(familyText));
        if (family.empty()) continue;
        auto found = listed.find(family);
        if (found == listed.end()) {
            LStringListable* element = new LStringListable;
            if (!element->SetText(family.c_str())) {
                delete element;
                // The family has not been recorded yet, so its next face tries again.
                continue;
            }
            families.AddHead(element);
            found = listed.emplace(family, members->families.size()).first;
            members->families.push_back({family, {}});
        }
        FcChar8* ps = nullptr;
        FcChar8* style = nullptr;
        // Missing names leave the pointers null and are stored as empty strings; GetPostScriptName
        // skips such members.
        FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &ps);
        FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &width);
        members->families[found->second].members.push_back({ps ? reinterpret_cast<const char*>(ps) : "",
                                                             style ? reinterpret_cast<const char*>(style) : "",
                                                             weight, slant, width});
    }
    // The names have been copied into strings by now, so this set can be freed, unlike the one
    // behind the process-wide index.
    if (set) FcFontSetDestroy(set);
    families.Sort();
    // Must follow the sort, which can put another element at the head.
    current = families.head;
}

bool LFontsInstalledIterator::HasBoldStyle() const
{
    return current && LMacFontFamilyHasTrait(current->text, 2);
}

bool LFontsInstalledIterator::HasItalicStyle() const
{
    return current && LMacFontFamilyHasTrait(current->text, 1);
}

// Returns the family of the first face with exactly this PostScript name, in fontconfig's order,
// or null.
const char* LFontsInstalledIterator::GetFontName(const char* postScriptName) const
{
    if (!postScriptName || !*postScriptName || !members) return nullptr;
    for (const LFontsInstalledFamily& f : members->families)
        for (const LFontsInstalledMember& m : f.members)
            if (m.postScriptName == postScriptName) return f.name.c_str();
    return nullptr;
}

const char* LFontsInstalledIterator::GetPostScriptName(const char* family) const
{
    if (!family || !*family || !members) return nullptr;
    const LFontsInstalledFamily* f = members->Find(family);
    if (!f) return nullptr;
    // The family's plain face: regular weight, upright, normal width. A condensed face also
    // names the family it narrows, so the first member listed may well be that one.
    const LFontsInstalledMember* best = nullptr;
    long bestDistance = 0;
    for (const LFontsInstalledMember& m : f->members) {
        if (m.postScriptName.empty()) continue;
        // With fontconfig's values a plain face scores 0, a condensed regular one (width 75
        // against 100) 4 * 25 = 100, a bold one (200 against 80) 120 and an italic one (slant 100)
        // 200. The lowest score wins, and a tie keeps the earlier member.
        const long distance = 4L * std::abs(m.width - FC_WIDTH_NORMAL) + 2L * std::abs(m.slant - FC_SLANT_ROMAN) +
                              std::abs(m.weight - FC_WEIGHT_REGULAR);
        if (!best || distance < bestDistance) best = &m, bestDistance = distance;
    }
    return best ? best->postScriptName.c_str() : nullptr;
}
