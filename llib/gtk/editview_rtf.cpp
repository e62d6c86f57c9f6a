// The edit view's rich text in and out of RTF through the rich text model, and its links:
// detected in typed or set text, kept as link tags with their URL, opened through the
// hyperlink opener.
#include "llib/gtk/editview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include "llib/gtk/clipboard.h"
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
    int32_t value[LTextFormatExtendedTypeCount] = {0};
};
}  // namespace

static LGuiColor LEditModelColour(const LGuiColorAlpha& c)
{
    return LGuiColor(uint16_t(c.red & 0xFF00), uint16_t(c.green & 0xFF00), uint16_t(c.blue & 0xFF00));
}

// A background's index in the colour table: never 0, which stands for none there.
static int32_t LEditLocateBackColour(LFormattedText& out, const LGuiColorAlpha& c)
{
    const LGuiColor colour = LEditModelColour(c);
    for (uint64_t i = 1; i < out.colorTable.GetSize(); ++i) {
        const LGuiColor& entry = out.colorTable[i];
        if (entry.red == colour.red && entry.green == colour.green && entry.blue == colour.blue) return int32_t(i);
    }
    const uint64_t index = std::max<uint64_t>(out.colorTable.GetSize(), 1);
    out.SetColor(index, colour);
    return int32_t(index);
}

// Paragraph lengths go out in twips, within what word processors take (22 inches).
static int32_t LEditTwips(double points, bool mayBeNegative)
{
    const double limit = 1584;
    return int32_t(std::lround(std::clamp(points, mayBeNegative ? -limit : 0.0, limit) * 20));
}

static void LEditParagraphFormat(GtkWidget* view, const GtkTextIter* at, LEditRunFormat& format)
{
    const LEditParagraphStyle style = LEditStylesParagraphAt(view, at);
    format.value[LTextFormatAlignment] = style.alignment >= 0 && style.alignment <= 3 ? style.alignment : 0;
    format.value[LTextFormatFirstIndent] = LEditTwips(style.indent, true);
    format.value[LTextFormatSpaceBefore] = LEditTwips(style.before, false);
    format.value[LTextFormatSpaceAfter] = LEditTwips(style.after, false);
}

// The text of [from, to) with its character formats and paragraph settings. Colour 0 of the
// table is black and stands for the view's own text colour, as an RTF reader takes \cf0. The
// view's own formats are written where they differ from the plain text's (none, left, 0): a
// text without them has the commands of the plain dialect only.
static void LEditToFormattedText(GtkWidget* view, const GtkTextIter* from, const GtkTextIter* to, LFormattedText& out)
{
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    out.SetColor(0, LGuiColor(0, 0, 0));
    GtkTextIter at = *from, end = *to;
    LTextFormatCommand* last = nullptr;
    LEditRunFormat previous;
    bool first = true;
    while (gtk_text_iter_compare(&at, &end) < 0) {
        GtkTextIter next = at;
        gtk_text_iter_forward_to_tag_toggle(&next, nullptr);
        // Paragraph settings are written where each paragraph begins.
        GtkTextIter line = at;
        if (gtk_text_iter_forward_line(&line) && gtk_text_iter_compare(&line, &next) < 0) next = line;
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
        format.value[LTextFormatStrikeOut] = LCocoaEditViewImplGetStrikeOutForRange(view, run) ? 1 : 0;
        format.value[LTextFormatBackColor] =
            LCocoaEditViewImplGetBackColorForRange(view, run, colour) ? LEditLocateBackColour(out, colour) : 0;
        if (first || gtk_text_iter_starts_line(&at))
            LEditParagraphFormat(view, &at, format);
        else
            std::copy(previous.value + LTextFormatAlignment, previous.value + LTextFormatExtendedTypeCount,
                      format.value + LTextFormatAlignment);
        for (int32_t type = 0; type < LTextFormatExtendedTypeCount; ++type)
            if ((first && type < LTextFormatTypeCount) || format.value[type] != previous.value[type])
                out.AppendFormat(type, format.value[type], &last);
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
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(LEditRTFBuffer(view), &start, &end);
    LEditToFormattedText(view, &start, &end, text);
    LStringLongTemplate<char> written;
    LFormattedTextToExtendedRTF(text, written, false);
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
    if (value[LTextFormatStrikeOut]) LCocoaEditViewImplSetStrikeOut(view, true, run);
    const int32_t back = value[LTextFormatBackColor];
    if (back > 0 && uint64_t(back) < model.colorTable.GetSize()) {
        const LGuiColor& c = model.colorTable[uint64_t(back)];
        LGuiColorAlpha rgba(c.red, c.green, c.blue, 255);
        LCocoaEditViewImplSetBackColor(view, &rgba, run);
    }
    const char* url = seen[LTextFormatHyperlink] ? model.GetHyperlinkInTable(value[LTextFormatHyperlink]) : "";
    if (*url) {
        GtkTextBuffer* buffer = LEditRTFBuffer(view);
        GtkTextIter a, b;
        LCocoaEditViewImplIterAtUnits(view, run.location, &a);
        LCocoaEditViewImplIterAtUnits(view, run.location + run.length, &b);
        gtk_text_buffer_apply_tag(buffer, LEditLinkTag(buffer, url, false), &a, &b);
    }
}

// Each paragraph takes the settings in force where it ends (at its line break, or at the last
// character of a last paragraph, since the groups closing after it give their old values back).
// A paragraph the model's text only begins or ends at base (a paste inside one) keeps its own.
static void LEditApplyParagraphs(GtkWidget* view, const LFormattedText& model, const char* text, uint64_t length,
                                 int base)
{
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    int32_t value[LTextFormatExtendedTypeCount] = {0};
    const LTextFormatCommand* command = model.commands.head;
    uint64_t start = 0;
    for (;;) {
        const char* lineBreak = static_cast<const char*>(memchr(text + start, '\n', length - start));
        const uint64_t end = lineBreak ? uint64_t(lineBreak - text) : length;
        const uint64_t upTo = lineBreak || end == start ? end : end - 1;
        for (; command && command->position <= upTo; command = command->next)
            if (command->type >= LTextFormatAlignment && command->type < LTextFormatExtendedTypeCount)
                value[command->type] = command->value;
        GtkTextIter a, b;
        gtk_text_buffer_get_iter_at_offset(buffer, &a, base + LEditCharOffset(text, length, start));
        gtk_text_buffer_get_iter_at_offset(buffer, &b, base + LEditCharOffset(text, length, lineBreak ? end + 1 : end));
        const bool whole = gtk_text_iter_starts_line(&a) && (lineBreak || gtk_text_iter_ends_line(&b));
        if (whole) {
            LEditParagraphStyle style;
            const int32_t alignment = value[LTextFormatAlignment];
            style.alignment = alignment >= 0 && alignment <= 3 ? alignment : 0;
            style.indent = std::clamp(value[LTextFormatFirstIndent] / 20.0, -1584.0, 1584.0);
            style.before = std::clamp(value[LTextFormatSpaceBefore] / 20.0, 0.0, 1584.0);
            style.after = std::clamp(value[LTextFormatSpaceAfter] / 20.0, 0.0, 1584.0);
            const LEditParagraphStyle now = LEditStylesParagraphAt(view, &a);
            if (now.alignment != style.alignment || now.indent != style.indent || now.before != style.before ||
                now.after != style.after) {
                if (!lineBreak && !gtk_text_iter_is_end(&b)) gtk_text_iter_forward_char(&b);
                LEditStylesSetParagraph(view, &a, &b, style);
            }
        }
        if (!lineBreak) break;
        start = end + 1;
    }
}

// Gives the text at character base, the model's text, the model's formats, quietly.
static void LEditApplyModel(GtkWidget* view, const LFormattedText& model, int base)
{
    const char* text = model.text.GetBuffer() ? model.text.GetBuffer() : "";
    const uint64_t length = model.text.GetLength();
    int32_t value[LTextFormatExtendedTypeCount] = {0};
    bool seen[LTextFormatExtendedTypeCount] = {false};
    const LTextFormatCommand* command = model.commands.head;
    uint64_t position = 0;
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    while (position < length) {
        for (; command && command->position <= position; command = command->next) {
            if (command->type < 0 || command->type >= LTextFormatExtendedTypeCount) continue;
            value[command->type] = command->value;
            seen[command->type] = true;
        }
        uint64_t next = command && command->position < length ? command->position : length;
        GtkTextIter a, b;
        gtk_text_buffer_get_iter_at_offset(buffer, &a, base + LEditCharOffset(text, length, position));
        gtk_text_buffer_get_iter_at_offset(buffer, &b, base + LEditCharOffset(text, length, next));
        LEditRange run;
        run.location = LCocoaEditViewImplUnitsAt(view, &a);
        run.length = LCocoaEditViewImplUnitsAt(view, &b) - run.location;
        if (run.length > 0) LEditApplyRunFormat(view, model, value, seen, run);
        position = next;
    }
    LEditApplyParagraphs(view, model, text, length, base);
}

static void LEditFindLinks(GtkWidget* view, GtkTextIter* from, GtkTextIter* to)
{
    if (!LCocoaEditViewImplDetectsLinks(view)) return;
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    GtkTextIter a = *from;
    const int last = gtk_text_iter_get_offset(to);
    while (!gtk_text_iter_is_end(&a) && gtk_text_iter_get_offset(&a) <= last) {
        GtkTextIter lineEnd = a;
        if (!gtk_text_iter_ends_line(&lineEnd)) gtk_text_iter_forward_to_line_end(&lineEnd);
        int offset = gtk_text_iter_get_offset(&lineEnd);
        LEditLinksUpdate(view, &a, &lineEnd);
        gtk_text_buffer_get_iter_at_offset(buffer, &a, offset);
        if (!gtk_text_iter_forward_line(&a)) break;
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
    LEditApplyModel(view, model, 0);
    LEditStylesSetQuiet(view, false);
    LEditStylesTextChanged(view);
    GtkTextIter a, b;
    gtk_text_buffer_get_bounds(LEditRTFBuffer(view), &a, &b);
    LEditFindLinks(view, &a, &b);
    LCocoaEditViewImplTextDidChange(view);
    return true;
}

bool LCocoaEditViewImplSetRTFText(GtkWidget* view, const char* rtf, size_t length)
{
    if (!LIsCocoaEditViewImpl(view) || !rtf) return false;
    // The parser reads up to a NUL; the bytes given may have none.
    std::string copy(rtf, strnlen(rtf, length));
    LFormattedText model;
    if (!LRTFToFormattedTextExtended(copy.c_str(), model)) return false;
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

// --- The clipboard ---

// A copy of rich text offers its RTF beside the plain text, for word processors and for a paste
// here; the control's own copy (and, for a cut, its deletion) runs as usual first.
namespace {
struct LEditCopied {
    std::string rtf;
    std::string text;
};
}  // namespace

static const char* const kLEditCopiedKey = "LEditCopied";

static void LEditCopyBegins(GtkTextView* textView, gpointer)
{
    GtkWidget* view = GTK_WIDGET(textView);
    g_object_set_data(G_OBJECT(view), kLEditCopiedKey, nullptr);
    GtkTextIter start, end;
    if (!LCocoaEditViewImplIsRichText(view) || !gtk_text_buffer_get_selection_bounds(LEditRTFBuffer(view), &start, &end))
        return;
    LFormattedText model;
    LEditToFormattedText(view, &start, &end, model);
    LStringLongTemplate<char> rtf;
    LFormattedTextToExtendedRTF(model, rtf, true);
    auto* copied = new LEditCopied;
    copied->rtf.assign(rtf.GetBuffer() ? rtf.GetBuffer() : "", size_t(rtf.GetLength()));
    char* text = gtk_text_iter_get_text(&start, &end);
    copied->text = text;
    g_free(text);
    g_object_set_data_full(G_OBJECT(view), kLEditCopiedKey, copied,
                           [](gpointer p) { delete static_cast<LEditCopied*>(p); });
}

static void LEditCopyEnds(GtkTextView* textView, gpointer)
{
    GtkWidget* view = GTK_WIDGET(textView);
    auto* copied = static_cast<LEditCopied*>(g_object_get_data(G_OBJECT(view), kLEditCopiedKey));
    if (!copied) return;
    LClipboardCopyRTF(copied->rtf.c_str(), copied->text.c_str());
    g_object_set_data(G_OBJECT(view), kLEditCopiedKey, nullptr);
}

// A paste of RTF into rich text: its text goes in the way typed text does (limit, filters, one
// step on the history), with the formats it came with. Other pastes are the control's own.
static void LEditPasteRTF(GtkTextView* textView, gpointer)
{
    GtkWidget* view = GTK_WIDGET(textView);
    if (!LCocoaEditViewImplIsRichText(view) || !gtk_text_view_get_editable(textView) || !LClipboard::HasRTF()) return;
    LStringLongTemplate<char> rtf;
    LFormattedText model;
    if (!LClipboard::PasteRTF(rtf) || !LRTFToFormattedTextExtended(rtf.GetBuffer() ? rtf.GetBuffer() : "", model))
        return;
    const char* text = model.text.GetBuffer() ? model.text.GetBuffer() : "";
    if (!*text || !g_utf8_validate(text, gssize(model.text.GetLength()), nullptr)) return;
    g_signal_stop_emission_by_name(view, "paste-clipboard");
    GtkTextBuffer* buffer = LEditRTFBuffer(view);
    gtk_text_buffer_begin_user_action(buffer);
    (void)gtk_text_buffer_delete_selection(buffer, TRUE, TRUE);
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_mark(buffer, &at, gtk_text_buffer_get_insert(buffer));
    const int from = gtk_text_iter_get_offset(&at);
    const int characters = gtk_text_buffer_get_char_count(buffer);
    // The text and its formats go on the history as one edit once both are in.
    LEditStylesSetQuiet(view, true);
    (void)gtk_text_buffer_insert_interactive(buffer, &at, text, gint(model.text.GetLength()), TRUE);
    const int added = gtk_text_buffer_get_char_count(buffer) - characters;
    // A filter may have changed the text: formats are given only to the text as it came.
    if (added == int(g_utf8_strlen(text, gssize(model.text.GetLength())))) LEditApplyModel(view, model, from);
    LEditStylesSetQuiet(view, false);
    GtkTextIter a, b;
    gtk_text_buffer_get_iter_at_offset(buffer, &a, from);
    gtk_text_buffer_get_iter_at_offset(buffer, &b, from + added);
    LEditStylesTextRecordInsert(view, &a, &b, true);
    LEditFindLinks(view, &a, &b);
    gtk_text_buffer_end_user_action(buffer);
    gtk_text_view_scroll_mark_onscreen(textView, gtk_text_buffer_get_insert(buffer));
}

void LEditClipboardAttach(GtkWidget* view)
{
    g_signal_connect(view, "copy-clipboard", G_CALLBACK(LEditCopyBegins), nullptr);
    g_signal_connect(view, "cut-clipboard", G_CALLBACK(LEditCopyBegins), nullptr);
    g_signal_connect_after(view, "copy-clipboard", G_CALLBACK(LEditCopyEnds), nullptr);
    g_signal_connect_after(view, "cut-clipboard", G_CALLBACK(LEditCopyEnds), nullptr);
    g_signal_connect(view, "paste-clipboard", G_CALLBACK(LEditPasteRTF), nullptr);
}
