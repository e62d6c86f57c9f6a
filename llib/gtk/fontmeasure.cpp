// Control fonts and the measuring of label, button and static texts for dialog layouts.
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <string>

#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gui/font.h"
#include "windowimpl.h"

// Finds the Pango font a GTK control draws with, measures text in it for layout, and reads or
// replaces a control's font. Font sizes are first made absolute, in logical pixels, and the
// window's backing scale factor then turns results into device pixels. Measuring by control id
// goes through one helper that picks the control's font or the system font and lends it to a
// callback. Setting a font writes a CSS provider and text attributes onto the widget; reading one
// goes back through the style context and the attributes. The install function at the end hands
// the reading half to the font code through a toolkit interface.
static const char* const kLControlFontCssKey = "LControlFontCss";

// --- Fonts of views ---

static double LControlFontResolution()
{
    // GDK reports -1 when no resolution is set, and there may be no default screen at all; both
    // cases fall back to 96 dpi.
    GdkScreen* screen = gdk_screen_get_default();
    double dpi = screen ? gdk_screen_get_resolution(screen) : -1;
    return dpi > 0 ? dpi : 96.0;
}

// Sizes in points (logical pixels) from here on, whatever unit the description had.
static void LControlFontMakeAbsolute(PangoFontDescription* desc)
{
    // An absolute size is already in the target unit, so calling this twice on one description
    // does not scale it twice.
    if (!desc || pango_font_description_get_size_is_absolute(desc)) return;
    double size = pango_font_description_get_size(desc) / double(PANGO_SCALE);
    // A missing size takes the system size. The factor 72 / dpi cancels against the conversion
    // below, so kLGuiSystemFontSize ends up as logical pixels whatever the resolution.
    if (size <= 0) size = kLGuiSystemFontSize * 72.0 / LControlFontResolution();
    // At 96 dpi a 10 point font becomes 10 * 96 / 72 = 13.33 logical pixels, stored as that times
    // PANGO_SCALE.
    pango_font_description_set_absolute_size(desc, size * LControlFontResolution() / 72.0 * PANGO_SCALE);
}

// Gives logical pixels only for a description that has been through LControlFontMakeAbsolute;
// otherwise the result is still in typographic points. Null gives 0.
static double LControlFontPoints(const PangoFontDescription* desc)
{
    return desc ? pango_font_description_get_size(desc) / double(PANGO_SCALE) : 0;
}

// Returns a new description with an absolute size, which the caller must free.
PangoFontDescription* LSystemFontDescription()
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* name = nullptr;
    if (settings) g_object_get(settings, "gtk-font-name", &name, nullptr);
    PangoFontDescription* desc = pango_font_description_from_string(name ? name : "Sans 10");
    g_free(name);
    // This size is set as absolute, so the conversion below leaves it alone.
    if (pango_font_description_get_size(desc) <= 0)
        pango_font_description_set_absolute_size(desc, kLGuiSystemFontSize * PANGO_SCALE);
    LControlFontMakeAbsolute(desc);
    return desc;
}

// Resolves a view to the widget that carries its font and text, descending through scroll
// containers until it meets a text-bearing type. An empty container passes null to the next call
// and so ends in null, as does any other widget type. The other functions rely on this null to
// mean "shows no text".
GtkWidget* LControlFontView(GtkWidget* view)
{
    if (!view || !GTK_IS_WIDGET(view)) return nullptr;
    // A scrolled control keeps its font on the document view.
    if (LIsCustomCocoaScrollView(view)) return LControlFontView(LCustomCocoaScrollViewDocumentView(view));
    if (GTK_IS_SCROLLED_WINDOW(view) || GTK_IS_VIEWPORT(view)) return LControlFontView(gtk_bin_get_child(GTK_BIN(view)));
    if (GTK_IS_LABEL(view) || GTK_IS_BUTTON(view) || GTK_IS_ENTRY(view) || GTK_IS_TEXT_VIEW(view) ||
        GTK_IS_COMBO_BOX(view))
        return view;
    return nullptr;
}

// The font GTK draws the view with; null for a view that shows no text. The caller frees it.
static PangoFontDescription* LControlFontOf(GtkWidget* view)
{
    GtkWidget* fontView = LControlFontView(view);
    if (!fontView) return nullptr;
    GtkStyleContext* style = gtk_widget_get_style_context(fontView);
    PangoFontDescription* desc = nullptr;
    // The style context hands out a newly allocated description, so it can be changed in place
    // here and must be freed by whoever receives it.
    gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_FONT, &desc, nullptr);
    if (!desc) return nullptr;
    LControlFontMakeAbsolute(desc);
    return desc;
}

// The label that shows a control's title, when it has one.
static GtkWidget* LControlFontLabel(GtkWidget* view)
{
    if (!view) return nullptr;
    if (GTK_IS_LABEL(view)) return view;
    if (GTK_IS_BUTTON(view)) {
        // A button whose child is something other than a plain label, such as a box with an image,
        // yields null here, even if a label sits deeper inside.
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(view));
        if (child && GTK_IS_LABEL(child)) return child;
    }
    return nullptr;
}

// The first of the title, string and string value the view has.
static bool LControlFontText(GtkWidget* view, std::string& text)
{
    // Scrolled controls are resolved first, so callers may pass the outer view. An empty text
    // still counts as success; false means there is no text source, as with a combo box without an
    // entry.
    view = LControlFontView(view);
    if (!view) return false;
    const char* t = nullptr;
    if (GTK_IS_BUTTON(view)) {
        t = gtk_button_get_label(GTK_BUTTON(view));
    } else if (GTK_IS_LABEL(view)) {
        t = gtk_label_get_text(GTK_LABEL(view));
    } else if (GTK_IS_ENTRY(view)) {
        t = gtk_entry_get_text(GTK_ENTRY(view));
    } else if (GTK_IS_TEXT_VIEW(view)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // This call returns an allocated copy, unlike the getters in the other branches, which
        // return strings the widget owns. It therefore has its own copy, free and return.
        gchar* all = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        text = all ? all : "";
        g_free(all);
        return true;
    } else if (GTK_IS_COMBO_BOX(view) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(view))) {
        GtkWidget* entry = gtk_bin_get_child(GTK_BIN(view));
        if (entry && GTK_IS_ENTRY(entry)) t = gtk_entry_get_text(GTK_ENTRY(entry));
    }
    if (!t) return false;
    text = t;
    return true;
}

// The attributes the view's text is drawn with (not referenced), or null.
static PangoAttrList* LControlFontAttributes(GtkWidget* view, size_t& length)
{
    length = 0;
    if (GtkWidget* label = LControlFontLabel(view)) {
        // The length is in bytes, because Pango attribute indexes are byte offsets into the UTF-8
        // text: "é" counts as 2.
        length = strlen(gtk_label_get_text(GTK_LABEL(label)));
        return pango_layout_get_attributes(gtk_label_get_layout(GTK_LABEL(label)));
    }
    if (view && GTK_IS_ENTRY(view)) {
        length = strlen(gtk_entry_get_text(GTK_ENTRY(view)));
        return gtk_entry_get_attributes(GTK_ENTRY(view));
    }
    return nullptr;
}

// The attribute of the type at index 0 is on and covers the whole text.
static bool LControlFontAttributeCoversText(PangoAttrList* list, PangoAttrType type, size_t length)
{
    // With an empty text, any attribute starting at 0 would pass the range test below, so it is
    // ruled out first.
    if (!list || length == 0) return false;
    PangoAttrIterator* it = pango_attr_list_get_iterator(list);
    bool on = false;
    if (PangoAttribute* attr = pango_attr_iterator_get(it, type)) {
        // The cast holds only for attribute types stored as PangoAttrInt, which underline and
        // strikethrough are. Their "off" value is 0 in both cases.
        int value = reinterpret_cast<PangoAttrInt*>(attr)->value;
        // For a text of 5 bytes, a range of 0 to 5 or 0 to G_MAXUINT passes, while 0 to 3 does
        // not. A new iterator stands on the first range, so only an attribute in force at the
        // start is seen.
        on = value != 0 && attr->start_index == 0 && attr->end_index >= length;
    }
    pango_attr_iterator_destroy(it);
    return on;
}

// --- Measuring ---

static PangoLayout* LControlFontLayout(const PangoFontDescription* font, const char* text)
{
    // Built on first use and kept for the rest of the run, so all measurements share one context.
    // The fonts are initialized before the context is created from the font map.
    static PangoContext* context = [] {
        LGuiFontsInitialize();
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        LGuiFontApplyContextOptions(c);
        return c;
    }();
    PangoLayout* layout = pango_layout_new(context);
    // The caller's description is const and may still be in typographic points, so a copy is
    // converted. The layout keeps its own copy, which lets this one go at once.
    PangoFontDescription* desc = pango_font_description_copy(font);
    LControlFontMakeAbsolute(desc);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text ? text : "", -1);
    return layout;
}

// Returns logical pixels, not yet scaled to the window. No wrap width is set, so text with line
// breaks gives the width of its longest line.
static double LControlFontMeasureWidthPoints(const PangoFontDescription* font, const char* text)
{
    if (!font || !text || !*text) return 0;
    PangoLayout* layout = LControlFontLayout(font, text);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width / double(PANGO_SCALE);
}

// Measures with the control's font, or the default font for an id below 1. False when a
// positive id names no control or one that shows no text.
template <class Measure>
static bool LControlFontWithFont(const LMacWindow& window, int id, Measure measure)
{
    PangoFontDescription* font = nullptr;
    if (id >= 1) {
        GtkWidget* control = LMacWindow::GetControlHandle(window.hView, id);
        if (!control || !LControlFontView(control)) return false;
        font = LControlFontOf(control);
    }
    // Reached with null for an id below 1, and also when the control's style gave no font. The
    // callback only borrows the font, which is freed right after it returns.
    if (!font) font = LSystemFontDescription();
    measure(font);
    pango_font_description_free(font);
    return true;
}

static int LControlFontCeilPixels(double points, double scale)
{
    return int(std::ceil(points * scale));
}

// Returns device pixels, and 0 when the id names no usable control.
int LMacWindow::MeasureTextWidth(int id, const char* text) const
{
    int width = 0;
    double scale = GetBackingScaleFactor();
    if (!LControlFontWithFont(*this, id, [&](const PangoFontDescription* font) {
            width = LControlFontCeilPixels(LControlFontMeasureWidthPoints(font, text), scale);
        }))
        return 0;
    return width;
}

// Measures the control's own current text in its own font.
int LMacWindow::MeasureTextWidth(int id) const
{
    std::string text;
    if (!LControlFontText(GetControlHandle(hView, id), text)) return 0;
    return MeasureTextWidth(id, text.c_str());
}

// Id 0 selects the system font.
int LMacWindow::MeasureStaticTextWidthPixels(const char* text) const
{
    return MeasureTextWidth(0, text);
}

int LMacWindow::MeasureStaticTextWidthPixels(int id) const
{
    std::string text;
    if (!LControlFontText(GetControlHandle(hView, id), text)) return 0;
    return MeasureTextWidth(id, text.c_str());
}

// Returns the height in device pixels of the text wrapped to a width also given in device pixels.
// Pango is used only to count the lines; the height comes from the font size, not from the font's
// ascent and descent.
int LMacWindow::MeasureTextHeight(const PangoFontDescription* font, const char* text, int width) const
{
    if (!font || !text || !*text) return 0;
    double scale = GetBackingScaleFactor();
    PangoLayout* layout = LControlFontLayout(font, text);
    // A width of 200 at scale 2 becomes 100 logical pixels, then Pango units. Zero or less becomes
    // 0, which still wraps as narrowly as possible; only -1 would turn wrapping off in Pango.
    pango_layout_set_width(layout, int(std::lround((width > 0 ? width : 0) / scale * PANGO_SCALE)));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    // A final line break starts no line of its own.
    size_t length = strlen(text);
    // "one\n" is laid out as 2 lines and counted as 1. The test for more than one line keeps the
    // count from reaching 0.
    if (lines > 1 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --lines;
    PangoFontDescription* desc = pango_font_description_copy(font);
    LControlFontMakeAbsolute(desc);
    double points = LControlFontPoints(desc);
    pango_font_description_free(desc);
    // Each line takes the font size, with a gap of a third of it, rounded down, above, below and
    // between lines. Two lines at size 13 give 2 * 13 + 3 * 4 = 38, or 76 at scale 2.
    // SetControlFont uses the same gap for static texts, so the two must change together.
    double height = lines * points + (lines + 1) * std::floor(points / 3);
    return LControlFontCeilPixels(height, scale);
}

int LMacWindow::MeasureTextHeight(int id, const char* text, int width) const
{
    int height = 0;
    if (!LControlFontWithFont(*this, id, [&](const PangoFontDescription* font) {
            height = MeasureTextHeight(font, text, width);
        }))
        return 0;
    return height;
}

int LMacWindow::MeasureTextHeight(int id, int width) const
{
    std::string text;
    if (!LControlFontText(GetControlHandle(hView, id), text)) return 0;
    return MeasureTextHeight(id, text.c_str(), width);
}

// The literal 0 matches the int overload exactly, so it means "no control" here rather than a null
// font pointer.
int LMacWindow::MeasureTextHeight(const char* text, int width) const
{
    return MeasureTextHeight(0, text, width);
}

int LMacWindow::MeasureStaticTextHeightPixels(int id, int width) const
{
    return MeasureTextHeight(id, width);
}

// --- Reading and setting a control's font ---

void LMacWindow::GetControlFont(GtkWidget* view, LGuiFont& font)
{
    // A view without text is given the system font instead of failing; the toolkit class below
    // checks for that case beforehand.
    PangoFontDescription* desc = LControlFontOf(view);
    if (!desc) desc = LSystemFontDescription();
    if (!desc) return;
    const char* familyName = pango_font_description_get_family(desc);
    char family[260];
    // The family string belongs to the description, which is freed before the name is used, so it
    // is copied. Names longer than 259 bytes are cut.
    g_strlcpy(family, familyName ? familyName : "", sizeof family);
    double points = LControlFontPoints(desc);
    bool bold = pango_font_description_get_weight(desc) >= PANGO_WEIGHT_SEMIBOLD;
    bool italic = pango_font_description_get_style(desc) != PANGO_STYLE_NORMAL;
    pango_font_description_free(desc);

    size_t length = 0;
    // Underline and strikethrough are read from the text attributes, not from the font
    // description. For a null list both come out false.
    PangoAttrList* attributes = LControlFontAttributes(LControlFontView(view), length);
    bool underline = LControlFontAttributeCoversText(attributes, PANGO_ATTR_UNDERLINE, length);
    bool strikeThrough = LControlFontAttributeCoversText(attributes, PANGO_ATTR_STRIKETHROUGH, length);

    LGuiFont made;
    // The size is passed in device pixels with the fraction dropped: 13.33 at scale 2 is 26.67 and
    // becomes 26.
    made.CocoaFontCreate(family, float(int(points * GetBackingScaleFactor(view))), bold, italic, 0);
    font.ReleaseFont();
    // The description is copied so that font owns one independent of made, after its previous font
    // has been released.
    font.font = made.font ? pango_font_description_copy(made.font) : nullptr;
    font.systemFont = made.systemFont;
    font.underline = underline;
    font.strikeThrough = strikeThrough;
}

// A CSS string literal of text.
static std::string LControlFontCssString(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; p && *p; ++p) {
        // Quotes and backslashes are escaped so a family name cannot end the literal early: A"B
        // becomes "A\"B". A raw line break is not allowed in a CSS string and turns into a space.
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += *p;
        } else if (*p == '\n' || *p == '\r') {
            out += ' ';
        } else {
            out += *p;
        }
    }
    out += '"';
    return out;
}

// Adds an attribute over the whole text, keeping the other attributes.
static void LControlFontAddAttribute(PangoAttrList* list, PangoAttribute* attr)
{
    attr->start_index = 0;
    // An open end lets the attribute also cover longer text set later.
    attr->end_index = G_MAXUINT;
    // The list takes ownership of attr and replaces attributes of the same type in the range, so
    // repeated calls do not pile up.
    pango_attr_list_change(list, attr);
}

// Applies the font through CSS, then adds attributes for what needs them. A view that shows no
// text, or a font without a description, leaves the widget as it was.
void LMacWindow::SetControlFont(GtkWidget* view, LGuiFont& font)
{
    GtkWidget* fontView = LControlFontView(view);
    if (!fontView || !font.font) return;
    double scale = GetBackingScaleFactor(view);
    PangoFontDescription* desc = pango_font_description_copy(font.font);
    LControlFontMakeAbsolute(desc);
    // The font's size is in device pixels and CSS pixels are logical, so it is divided by the
    // scale: 26 at scale 2 gives 13px.
    double points = LControlFontPoints(desc) / scale;
    const char* family = pango_font_description_get_family(desc);
    bool bold = pango_font_description_get_weight(desc) >= PANGO_WEIGHT_SEMIBOLD;
    bool italic = pango_font_description_get_style(desc) != PANGO_STYLE_NORMAL;

    char size[G_ASCII_DTOSTR_BUF_SIZE];
    // Formats with a decimal point in every locale; a decimal comma would make the CSS invalid.
    g_ascii_formatd(size, sizeof size, "%.4f", points);
    std::string css = "* { font-family: " + LControlFontCssString(family ? family : kLGuiSystemFontFamily) +
                      "; font-size: " + size + "px; font-weight: " + std::to_string(int(pango_font_description_get_weight(desc))) +
                      "; font-style: " + (italic ? "italic" : "normal") + "; }";
    // Only freed now because family points into it and the weight is read while the CSS is built.
    pango_font_description_free(desc);

    GtkStyleContext* style = gtk_widget_get_style_context(fontView);
    // One provider per widget is kept as object data and reloaded on later calls, so changing the
    // font many times does not stack up providers.
    GtkCssProvider* provider = GTK_CSS_PROVIDER(g_object_get_data(G_OBJECT(fontView), kLControlFontCssKey));
    if (!provider) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        // The widget data takes over the reference from creation, while the style context holds
        // its own. The destroy function drops it along with the widget.
        g_object_set_data_full(G_OBJECT(fontView), kLControlFontCssKey, provider, g_object_unref);
    }
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);

    bool isStatic = LViewIsKindOf(fontView, "LCocoaTextStaticImpl");
    bool styled = font.underline || font.strikeThrough || (isStatic && (bold || italic));
    // Static texts go on even with a plain font, because they also need the line height set below.
    if (!isStatic && !styled) return;

    GtkWidget* label = LControlFontLabel(fontView);
    bool entry = GTK_IS_ENTRY(fontView);
    // Text views, combo boxes and buttons without a direct label have no attribute list to set
    // here, so they get the CSS part alone.
    if (!label && !entry) return;
    PangoAttrList* existing = label ? gtk_label_get_attributes(GTK_LABEL(label)) : gtk_entry_get_attributes(GTK_ENTRY(fontView));
    // The existing list belongs to the widget, so the changes go into a copy that is then set as a
    // whole.
    PangoAttrList* list = existing ? pango_attr_list_copy(existing) : pango_attr_list_new();
    if (isStatic) {
        // Lines a point size apart plus a third of it, as the measurements count them.
        double pitch = points + std::floor(points / 3);
        // For size 13 the pitch is 13 + 4 = 17 logical pixels, given in Pango units.
        LControlFontAddAttribute(list, pango_attr_line_height_new_absolute(int(pitch * PANGO_SCALE)));
    }
    if (font.underline) LControlFontAddAttribute(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeThrough) LControlFontAddAttribute(list, pango_attr_strikethrough_new(TRUE));
    if (label)
        gtk_label_set_attributes(GTK_LABEL(label), list);
    else
        gtk_entry_set_attributes(GTK_ENTRY(fontView), list);
    // The widget holds its own reference after the set call, so the local one is dropped.
    pango_attr_list_unref(list);
}

// --- Fonts made from controls ---

namespace {
// Lets the font code read control fonts through the LGuiFontToolkit interface by forwarding to the
// static LMacWindow functions.
class LControlFontToolkit final : public LGuiFontToolkit {
public:
    bool GetControlFont(GtkWidget* view, LGuiFont& font) override
    {
        // Without this check a view that shows no text would be reported as having the system
        // font.
        if (!LControlFontView(view)) return false;
        LMacWindow::GetControlFont(view, font);
        return font.font != nullptr;
    }
    double GetBackingScaleFactor(GtkWidget* view) override { return LMacWindow::GetBackingScaleFactor(view); }
};
}  // namespace

void LControlFontInstall()
{
    // A function static, so the pointer handed over stays valid after this returns, and repeated
    // calls pass the same object.
    static LControlFontToolkit toolkit;
    LGuiFontSetToolkit(&toolkit);
}
