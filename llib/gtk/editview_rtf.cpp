// The edit view's rich text in and out of RTF through the rich text model, and its links:
// detected in typed or set text, kept as link tags with their URL, opened through the
// hyperlink opener.
#include "llib/gtk/editview.h"

#include <cstring>
#include <string>

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include "llib/gtk/hyperlink.h"
#include "llib/gui/formattedtext.h"
#include "llib/gui/rtf.h"

static const char* const kLEditLinkUrlKey = "LEditLinkURL";
static const char* const kLEditLinkDetectedKey = "LEditLinkDetected";
// RTF files are read whole; this bounds what one may make us allocate.
static const gsize kLEditRTFFileLimit = 64u << 20;

// --- Links ---

static GtkTextBuffer* LEditRTFBuffer(GtkWidget* view)
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
}

// Links found in the text are kept apart from links the text was given (RTF), which finding
// links again leaves alone.
static GtkTextTag* LEditLinkTag(GtkTextBuffer* buffer, const char* url, bool detected)
{
    std::string name = std::string(detected ? "llink-found:" : "llink:") + url;
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    if (GtkTextTag* tag = gtk_text_tag_table_lookup(table, name.c_str())) return tag;
    GtkTextTag* tag = gtk_text_buffer_create_tag(buffer, name.c_str(), "underline", PANGO_UNDERLINE_SINGLE, nullptr);
    GdkRGBA blue = {0, 0, 0.933, 1};
    g_object_set(tag, "foreground-rgba", &blue, nullptr);
    g_object_set_data_full(G_OBJECT(tag), kLEditLinkUrlKey, g_strdup(url), g_free);
    if (detected) g_object_set_data(G_OBJECT(tag), kLEditLinkDetectedKey, GINT_TO_POINTER(1));
    return tag;
}

static const char* LEditLinkURL(GtkTextTag* tag)
{
    return tag ? static_cast<const char*>(g_object_get_data(G_OBJECT(tag), kLEditLinkUrlKey)) : nullptr;
}

static const char* LEditLinkURLAt(const GtkTextIter* iter)
{
    GSList* tags = gtk_text_iter_get_tags(iter);
    const char* url = nullptr;
    for (GSList* t = tags; t && !url; t = t->next) url = LEditLinkURL(GTK_TEXT_TAG(t->data));
    g_slist_free(tags);
    return url;
}

static void LEditCollectLinkTags(GtkTextTag* tag, gpointer data)
{
    if (g_object_get_data(G_OBJECT(tag), kLEditLinkDetectedKey)) static_cast<GSList**>(data)[0] = g_slist_prepend(static_cast<GSList**>(data)[0], tag);
}

static GRegex* LEditLinkPattern()
{
    static GRegex* pattern = g_regex_new("(?:https?://|mailto:|www\\.)[^\\s<>\"]+", G_REGEX_CASELESS, GRegexMatchFlags(0), nullptr);
    return pattern;
}

// The links of the paragraphs a changed range touches are found again.
void LEditLinksUpdate(GtkWidget* view, GtkTextIter* start, GtkTextIter* end)
{
    if (!LCocoaEditViewImplDetectsLinks(view) || !LEditLinkPattern()) return;
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    GtkTextIter first = *start, last = *end;
    gtk_text_iter_set_line_offset(&first, 0);
    if (!gtk_text_iter_ends_line(&last)) gtk_text_iter_forward_to_line_end(&last);
    GSList* links = nullptr;
    gtk_text_tag_table_foreach(gtk_text_buffer_get_tag_table(buffer), LEditCollectLinkTags, &links);
    for (GSList* t = links; t; t = t->next) gtk_text_buffer_remove_tag(buffer, GTK_TEXT_TAG(t->data), &first, &last);
    g_slist_free(links);
    int base = gtk_text_iter_get_offset(&first);
    char* text = gtk_text_buffer_get_text(buffer, &first, &last, FALSE);
    GMatchInfo* match = nullptr;
    g_regex_match(LEditLinkPattern(), text, GRegexMatchFlags(0), &match);
    for (; g_match_info_matches(match); g_match_info_next(match, nullptr)) {
        int from = 0, to = 0;
        if (!g_match_info_fetch_pos(match, 0, &from, &to)) continue;
        // Closing punctuation after a URL belongs to the sentence.
        while (to > from && strchr(".,;:!?'\")]}", text[to - 1])) --to;
        std::string found(text + from, size_t(to - from));
        // A bare prefix is no link.
        size_t prefix = found.find("//") != std::string::npos ? found.find("//") + 2 : found.find_first_of(":.") + 1;
        if (found.size() <= prefix) continue;
        std::string url = g_ascii_strncasecmp(found.c_str(), "www.", 4) == 0 ? "http://" + found : found;
        GtkTextIter a, b;
        gtk_text_buffer_get_iter_at_offset(buffer, &a, base + int(g_utf8_pointer_to_offset(text, text + from)));
        gtk_text_buffer_get_iter_at_offset(buffer, &b, base + int(g_utf8_pointer_to_offset(text, text + to)));
        gtk_text_buffer_apply_tag(buffer, LEditLinkTag(buffer, url.c_str(), true), &a, &b);
    }
    g_match_info_free(match);
    g_free(text);
}

void LCocoaEditViewImplGetLinkAt(GtkWidget* view, uint64_t position, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (!LIsCocoaEditViewImpl(view)) return;
    GtkTextIter at;
    LCocoaEditViewImplIterAtUnits(view, position, &at);
    const char* url = LEditLinkURLAt(&at);
    if (!url || strlen(url) >= size) return;
    memcpy(buffer, url, strlen(url) + 1);
}

bool LCocoaEditViewImplOpenLinkAt(GtkWidget* view, uint64_t position)
{
    if (!LIsCocoaEditViewImpl(view)) return false;
    GtkTextIter at;
    LCocoaEditViewImplIterAtUnits(view, position, &at);
    const char* url = LEditLinkURLAt(&at);
    if (!url) return false;
    // Links come from text anyone may have written: only web and mail links open.
    char* scheme = g_uri_parse_scheme(url);
    bool allowed = scheme && (!g_ascii_strcasecmp(scheme, "http") || !g_ascii_strcasecmp(scheme, "https") ||
                              !g_ascii_strcasecmp(scheme, "mailto"));
    g_free(scheme);
    if (!allowed) return false;
    // The hyperlink control's opener serves here too (tests replace it).
    LHyperLinkURLOpener opener = LCocoaHyperLinkImplSetURLOpener(nullptr);
    LCocoaHyperLinkImplSetURLOpener(opener);
    std::string copy = url;
    return opener(view, copy.c_str());
}

// --- Buffer to the rich text model ---

namespace {
struct LEditRunFormat {
    int32_t value[LTextFormatTypeCount] = {0};
};
}  // namespace

static LGuiColor LEditModelColour(const LGuiColorAlpha& c)
{
    return LGuiColor(uint16_t(c.red & 0xFF00), uint16_t(c.green & 0xFF00), uint16_t(c.blue & 0xFF00));
}

// The whole text with its character formats. Colour 0 of the table is black and stands for
// the view's own text colour, as an RTF reader takes \cf0.
static void LEditToFormattedText(GtkWidget* view, LFormattedText& out)
{
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    out.SetColor(0, LGuiColor(0, 0, 0));
    GtkTextIter at, end;
    gtk_text_buffer_get_bounds(buffer, &at, &end);
    LTextFormatCommand* last = nullptr;
    LEditRunFormat previous;
    bool first = true;
    while (gtk_text_iter_compare(&at, &end) < 0) {
        GtkTextIter next = at;
        gtk_text_iter_forward_to_tag_toggle(&next, nullptr);
        if (gtk_text_iter_compare(&next, &end) > 0) next = end;
        if (gtk_text_iter_equal(&next, &at)) break;
        LEditRange run;
        run.location = LCocoaEditViewImplUnitsAt(view, &at);
        run.length = LCocoaEditViewImplUnitsAt(view, &next) - run.location;
        LEditRunFormat format;
        char family[260];
        (void)LCocoaEditViewImplGetFontForRange(view, run, family);
        format.value[LTextFormatFont] = out.LocateFont(family);
        format.value[LTextFormatSize] = int32_t(LCocoaEditViewImplGetFontSizeForRange(view, run) * 2 + 0.5);
        LGuiColorAlpha colour;
        format.value[LTextFormatColor] =
            LCocoaEditViewImplGetFontColorForRange(view, run, colour) ? out.LocateColor(LEditModelColour(colour)) : 0;
        format.value[LTextFormatBold] = LCocoaEditViewImplGetBoldForRange(view, run) ? 1 : 0;
        format.value[LTextFormatItalic] = LCocoaEditViewImplGetItalicForRange(view, run) ? 1 : 0;
        format.value[LTextFormatUnderline] = LCocoaEditViewImplGetUnderlineForRange(view, run) ? 1 : 0;
        const char* url = LEditLinkURLAt(&at);
        format.value[LTextFormatHyperlink] = url ? out.LocateHyperlinkURL(url) : -1;
        for (int32_t type = 0; type < LTextFormatTypeCount; ++type)
            if (first || format.value[type] != previous.value[type]) out.AppendFormat(type, format.value[type], &last);
        previous = format;
        first = false;
        char* text = gtk_text_buffer_get_text(buffer, &at, &next, FALSE);
        out.text.Append(text);
        g_free(text);
        at = next;
    }
}

void LCocoaEditViewImplGetRTFTextLong(GtkWidget* view, LStringLongTemplate<char>& rtf)
{
    if (!LIsCocoaEditViewImpl(view)) return;
    LFormattedText text;
    LEditToFormattedText(view, text);
    LStringLongTemplate<char> written;
    LFormattedTextToRTF(text, written);
    if (written.GetLength() == 0) return;
    rtf.Clear();
    rtf.Append(written);
}

// --- The rich text model to the buffer ---

// The character offset of a byte position, moved forward to a character boundary.
static int LEditCharOffset(const char* text, uint64_t length, uint64_t position)
{
    if (position > length) position = length;
    while (position < length && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) ++position;
    return int(g_utf8_pointer_to_offset(text, text + position));
}

static void LEditApplyRunFormat(GtkWidget* view, const LFormattedText& model, const int32_t* value, const bool* seen,
                                LEditRange run)
{
    if (seen[LTextFormatFont]) {
        const char* family = model.GetFontInTable(value[LTextFormatFont]);
        if (*family) LCocoaEditViewImplSetFont(view, family, run);
    }
    if (seen[LTextFormatSize] && value[LTextFormatSize] > 0)
        LCocoaEditViewImplSetFontSize(view, value[LTextFormatSize] / 2.0, run);
    const int32_t colour = value[LTextFormatColor];
    if (seen[LTextFormatColor] && colour >= 0 && uint64_t(colour) < model.colorTable.GetSize()) {
        const LGuiColor& c = model.colorTable[uint64_t(colour)];
        // \cf0 naming black is the reader's own text colour.
        if (colour != 0 || c.red || c.green || c.blue) {
            LGuiColorAlpha rgba(c.red, c.green, c.blue, 255);
            LCocoaEditViewImplSetFontColor(view, &rgba, run);
        }
    }
    if (value[LTextFormatBold]) LCocoaEditViewImplSetBold(view, true, run);
    if (value[LTextFormatItalic]) LCocoaEditViewImplSetItalic(view, true, run);
    if (value[LTextFormatUnderline]) LCocoaEditViewImplSetUnderline(view, true, run);
    const char* url = seen[LTextFormatHyperlink] ? model.GetHyperlinkInTable(value[LTextFormatHyperlink]) : "";
    if (*url) {
        GtkTextBuffer* buffer = LEditRTFBuffer(view);
        GtkTextIter a, b;
        LCocoaEditViewImplIterAtUnits(view, run.location, &a);
        LCocoaEditViewImplIterAtUnits(view, run.location + run.length, &b);
        gtk_text_buffer_apply_tag(buffer, LEditLinkTag(buffer, url, false), &a, &b);
    }
}

// Replaces the whole text; false, with nothing changed, when the model's text is no UTF-8.
static bool LEditFromFormattedText(GtkWidget* view, const LFormattedText& model)
{
    const char* text = model.text.GetBuffer() ? model.text.GetBuffer() : "";
    const uint64_t length = model.text.GetLength();
    if (!g_utf8_validate(text, gssize(length), nullptr)) return false;
    LCocoaEditViewImplReplaceTextQuietly(view, text);
    LEditStylesSetQuiet(view, true);
    int32_t value[LTextFormatTypeCount] = {0};
    bool seen[LTextFormatTypeCount] = {false};
    const LTextFormatCommand* command = model.commands.head;
    uint64_t position = 0;
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    while (position < length) {
        for (; command && command->position <= position; command = command->next) {
            if (command->type < 0 || command->type >= LTextFormatTypeCount) continue;
            value[command->type] = command->value;
            seen[command->type] = true;
        }
        uint64_t next = command && command->position < length ? command->position : length;
        GtkTextIter a, b;
        gtk_text_buffer_get_iter_at_offset(buffer, &a, LEditCharOffset(text, length, position));
        gtk_text_buffer_get_iter_at_offset(buffer, &b, LEditCharOffset(text, length, next));
        LEditRange run;
        run.location = LCocoaEditViewImplUnitsAt(view, &a);
        run.length = LCocoaEditViewImplUnitsAt(view, &b) - run.location;
        if (run.length > 0) LEditApplyRunFormat(view, model, value, seen, run);
        position = next;
    }
    LEditStylesSetQuiet(view, false);
    LEditStylesTextChanged(view);
    if (LCocoaEditViewImplDetectsLinks(view)) {
        GtkTextIter a, b;
        gtk_text_buffer_get_bounds(buffer, &a, &b);
        while (!gtk_text_iter_is_end(&a)) {
            GtkTextIter lineEnd = a;
            if (!gtk_text_iter_ends_line(&lineEnd)) gtk_text_iter_forward_to_line_end(&lineEnd);
            int offset = gtk_text_iter_get_offset(&lineEnd);
            LEditLinksUpdate(view, &a, &lineEnd);
            gtk_text_buffer_get_iter_at_offset(buffer, &a, offset);
            if (!gtk_text_iter_forward_line(&a)) break;
        }
    }
    LCocoaEditViewImplTextDidChange(view);
    return true;
}

bool LCocoaEditViewImplSetRTFText(GtkWidget* view, const char* rtf, size_t length)
{
    if (!LIsCocoaEditViewImpl(view) || !rtf) return false;
    // The parser reads up to a NUL; the bytes given may have none.
    std::string copy(rtf, strnlen(rtf, length));
    LFormattedText model;
    if (!LRTFToFormattedText(copy.c_str(), model)) return false;
    return LEditFromFormattedText(view, model);
}

bool LCocoaEditViewImplSetRTFTextFromFile(GtkWidget* view, const char* path)
{
    if (!LIsCocoaEditViewImpl(view) || !path) return false;
    GStatBuf info;
    if (g_stat(path, &info) != 0 || !S_ISREG(info.st_mode) || gsize(info.st_size) > kLEditRTFFileLimit) return false;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path, &contents, &length, nullptr)) return false;
    bool done = LCocoaEditViewImplSetRTFText(view, contents, length);
    g_free(contents);
    return done;
}
