// Character styles, typing attributes, paragraph settings and the undo history of the edit
// view. Styles are text tags, one per distinct value and reused, so that a run of characters
// under the same tags is one font run.
#include "llib/gtk/editview.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "textundo.h"

// --- Tags ---

namespace {
// Stored on each tag as object data. Zero has to stay the "none" value: a tag without that data,
// such as a link tag, reads back as 0. Bold to strike also index the name table in LEditTraitTag,
// and the character kinds must stay together below the paragraph kind, because loops and range
// tests run over that span.
enum LEditTagKind : int {
    kLEditTagNone = 0,
    kLEditTagBold,
    kLEditTagItalic,
    kLEditTagUnderline,
    kLEditTagStrike,
    kLEditTagSize,
    kLEditTagFamily,
    kLEditTagForeground,
    kLEditTagBackground,
    kLEditTagParagraph,
    kLEditTagCharCount = kLEditTagParagraph  // kinds below this one are character styles
};

// On the undo history these follow the tag kinds as kLEditTagParagraph + 1 + value. With the
// paragraph kind at 9, indent is 10, before 11, after 12 and alignment 13.
enum LEditParagraphValue : int { kLEditParaIndent, kLEditParaBefore, kLEditParaAfter, kLEditParaAlignment };

// One setter call kept as data for LEditReplay. The kind decides which fields count: flag for
// bold, italic, underline and strike, number for the size and the paragraph values, family for the
// font, hasColour with colour for the two colours. The range is in the view's text units, not in
// GTK character offsets.
struct LEditUndoStep {
    int kind = 0;  // an LEditTagKind, or kLEditTagParagraph + 1 + an LEditParagraphValue
    LEditRange range;
    bool flag = false;
    double number = 0;
    std::string family;
    bool hasColour = false;
    LGuiColorAlpha colour;
};

// Hangs on the view as object data and is freed with it. The typing tags are what the next typed
// text gets; they are replaced when the caret moves and edited by the setters when those are given
// an empty range.
struct LEditStyleState {
    std::vector<GtkTextTag*> typing;  // not owned: the tag table holds them
    GtkTextTag* typingParagraph = nullptr;  // not owned
    bool quiet = false;  // the program is building styled text: nothing recorded or reported
};

// A style change on the history: the call that undoes it and the call that makes it again.
class LEditStyleUndo : public LTextUndoEdit {
public:
    // Both hold the same kind and range and differ in the value they set.
    LEditUndoStep undo, redo;
};

// Tags over characters from to to of an edit's text.
struct LEditTagSpan {
    // Counted in characters from the edit's offset, with the end left out, so the same span fits
    // wherever the edit's text begins.
    int from, to;
    GtkTextTag* tag;  // referenced
};

// Typed, deleted or pasted text with the tags it had.
class LEditTextUndo : public LTextUndoEdit {
public:
    // Gives back the one reference per span that LEditTagSpans took. The span lists must therefore
    // be moved into an edit, not copied, or a tag would be released twice.
    ~LEditTextUndo() override
    {
        for (auto* spans : {&removedTags, &insertedTags})
            for (LEditTagSpan& s : *spans) g_object_unref(s.tag);
    }
    // Each list belongs to the edit's text of the same name: undo puts back the removed text with
    // removedTags, redo the inserted text with insertedTags.
    std::vector<LEditTagSpan> removedTags, insertedTags;
};
}  // namespace

// The kind is a small integer packed into the pointer itself, so it needs no freeing.
static const char* const kLEditTagKindKey = "LEditTagKind";
// Points to a heap copy freed with the tag. Its type follows from the kind: a double for a size, a
// string for a family, LGuiColorAlpha for a colour, LEditParagraphStyle for a paragraph. The four
// on/off kinds have none.
static const char* const kLEditTagValueKey = "LEditTagValue";
static const char* const kLEditStyleStateKey = "LEditStyleState";
// The furthest start a range may have. 0xFFFFFFFF itself is still accepted, one more is refused.
static const uint64_t kLEditMaxPosition = 0xFFFFFFFFull;

// Null for a widget of another class and for a view that LEditStylesAttach has not reached. The
// functions here use that as their guard and then do nothing or give a neutral answer.
static LEditStyleState* LEditState(GtkWidget* view)
{
    return LIsCocoaEditViewImpl(view) ? static_cast<LEditStyleState*>(g_object_get_data(G_OBJECT(view), kLEditStyleStateKey))
                                      : nullptr;
}

static GtkTextBuffer* LEditStyleBuffer(GtkWidget* view)
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
}

// A missing entry is a null pointer, which becomes kLEditTagNone, so tags made elsewhere pass
// through the style code untouched.
static int LEditKindOf(GtkTextTag* tag)
{
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(tag), kLEditTagKindKey));
}

// Finding tags by name is what makes them shared: the name spells out the value, so equal values
// meet in one tag.
static GtkTextTag* LEditFindTag(GtkTextBuffer* buffer, const char* name)
{
    return gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), name);
}

// The tag table owns the new tag; the pointer returned is no extra reference. The name must not be
// in the table yet, which is why callers look it up first.
static GtkTextTag* LEditNewTag(GtkTextBuffer* buffer, const char* name, int kind)
{
    GtkTextTag* tag = gtk_text_buffer_create_tag(buffer, name, nullptr);
    g_object_set_data(G_OBJECT(tag), kLEditTagKindKey, GINT_TO_POINTER(kind));
    return tag;
}

// Takes the kinds from bold to strike only. Another kind would index outside kNames or pick its
// empty first entry, which is there to keep the indexes equal to the kinds.
static GtkTextTag* LEditTraitTag(GtkTextBuffer* buffer, int kind)
{
    static const char* const kNames[] = {"", "lchar-bold", "lchar-italic", "lchar-underline", "lchar-strike"};
    if (GtkTextTag* tag = LEditFindTag(buffer, kNames[kind])) return tag;
    GtkTextTag* tag = LEditNewTag(buffer, kNames[kind], kind);
    switch (kind) {
    case kLEditTagBold: g_object_set(tag, "weight", PANGO_WEIGHT_BOLD, nullptr); break;
    case kLEditTagItalic: g_object_set(tag, "style", PANGO_STYLE_ITALIC, nullptr); break;
    case kLEditTagUnderline: g_object_set(tag, "underline", PANGO_UNDERLINE_SINGLE, nullptr); break;
    default: g_object_set(tag, "strikethrough", TRUE, nullptr); break;
    }
    return tag;
}

// Written without regard to the locale and with enough digits to read back the same double. Two
// different values thus never share a tag name, and 12.5 has a point even where the locale uses a
// comma.
static std::string LEditNumberText(double v)
{
    char text[G_ASCII_DTOSTR_BUF_SIZE];
    return g_ascii_dtostr(text, sizeof text, v);
}

// 12.5 points gives the tag "lchar-size:12.5". A later request for the same size finds that tag
// again instead of adding another to the table.
static GtkTextTag* LEditSizeTag(GtkTextBuffer* buffer, double points)
{
    std::string name = "lchar-size:" + LEditNumberText(points);
    if (GtkTextTag* tag = LEditFindTag(buffer, name.c_str())) return tag;
    GtkTextTag* tag = LEditNewTag(buffer, name.c_str(), kLEditTagSize);
    g_object_set(tag, "size-points", points, nullptr);
    // The exact number is kept beside the GTK property so that LEditSizeOf can read it without
    // asking the tag. It comes from g_new because the tag releases it with g_free.
    double* value = g_new(double, 1);
    *value = points;
    g_object_set_data_full(G_OBJECT(tag), kLEditTagValueKey, value, g_free);
    return tag;
}

// The family goes into the name as given, so two spellings that differ in case make two tags.
static GtkTextTag* LEditFamilyTag(GtkTextBuffer* buffer, const char* family)
{
    std::string name = std::string("lchar-family:") + family;
    if (GtkTextTag* tag = LEditFindTag(buffer, name.c_str())) return tag;
    GtkTextTag* tag = LEditNewTag(buffer, name.c_str(), kLEditTagFamily);
    g_object_set(tag, "family", family, nullptr);
    g_object_set_data_full(G_OBJECT(tag), kLEditTagValueKey, g_strdup(family), g_free);
    return tag;
}

// Alpha is an 8-bit value, so 255 becomes 1.0 and 51 becomes 0.2; the other components have their
// own conversion.
static GdkRGBA LEditRGBA(const LGuiColorAlpha& c)
{
    GdkRGBA rgba = {LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue), c.alpha / 255.0};
    return rgba;
}

// The name carries the kind and the four components in hexadecimal. A foreground of red 0xFF00
// with alpha 255 is "lchar-fg:ff0000000000ff", and the same colour as a background has a tag of
// its own.
static GtkTextTag* LEditColourTag(GtkTextBuffer* buffer, int kind, const LGuiColorAlpha& c)
{
    char name[64];
    snprintf(name, sizeof name, "%s:%04x%04x%04x%02x", kind == kLEditTagForeground ? "lchar-fg" : "lchar-bg", unsigned(c.red),
             unsigned(c.green), unsigned(c.blue), unsigned(c.alpha));
    if (GtkTextTag* tag = LEditFindTag(buffer, name)) return tag;
    GtkTextTag* tag = LEditNewTag(buffer, name, kind);
    GdkRGBA rgba = LEditRGBA(c);
    // The underline is given the text's colour along with the text, so an underlined run is drawn
    // in one colour.
    if (kind == kLEditTagForeground)
        g_object_set(tag, "foreground-rgba", &rgba, "underline-rgba", &rgba, nullptr);
    else
        g_object_set(tag, "background-rgba", &rgba, nullptr);
    // g_new runs no constructor and g_free no destructor, so this type has to stay plain data. The
    // same holds for LEditParagraphStyle below.
    LGuiColorAlpha* value = g_new(LGuiColorAlpha, 1);
    *value = c;
    g_object_set_data_full(G_OBJECT(tag), kLEditTagValueKey, value, g_free);
    return tag;
}

// 0 is left, 1 centre, 2 right and 3 justified; any other number falls back to left.
// LEditDefaultParagraph maps the other way and must change with it.
static GtkJustification LEditJustification(int alignment)
{
    return alignment == 2 ? GTK_JUSTIFY_RIGHT : alignment == 1 ? GTK_JUSTIFY_CENTER : alignment == 3 ? GTK_JUSTIFY_FILL : GTK_JUSTIFY_LEFT;
}

// One tag carries all four settings, so changing one of them means finding or making the tag for
// the new combination. Centred with an indent of 18 and 6 after is "lpara:1:18:0:6".
static GtkTextTag* LEditParagraphTag(GtkTextBuffer* buffer, const LEditParagraphStyle& style)
{
    std::string name = "lpara:" + std::to_string(style.alignment) + ":" + LEditNumberText(style.indent) + ":" +
                       LEditNumberText(style.before) + ":" + LEditNumberText(style.after);
    if (GtkTextTag* tag = LEditFindTag(buffer, name.c_str())) return tag;
    GtkTextTag* tag = LEditNewTag(buffer, name.c_str(), kLEditTagParagraph);
    // These GTK properties take whole numbers, so 7.5 is shown as 8. The copy stored below keeps
    // 7.5, and that is what queries and undo read.
    g_object_set(tag, "justification", LEditJustification(style.alignment), "indent", int(std::lround(style.indent)),
                 "pixels-above-lines", int(std::lround(style.before)), "pixels-below-lines", int(std::lround(style.after)),
                 nullptr);
    LEditParagraphStyle* value = g_new(LEditParagraphStyle, 1);
    *value = style;
    g_object_set_data_full(G_OBJECT(tag), kLEditTagValueKey, value, g_free);
    return tag;
}

// The tag of a kind on the character at iter, or null.
static GtkTextTag* LEditTagAt(const GtkTextIter* iter, int kind)
{
    // The list belongs to the caller and is freed, but the tags in it are not referenced. The tag
    // returned stays valid because the tag table holds it.
    GSList* tags = gtk_text_iter_get_tags(iter);
    GtkTextTag* found = nullptr;
    for (GSList* t = tags; t && !found; t = t->next)
        if (LEditKindOf(GTK_TEXT_TAG(t->data)) == kind) found = GTK_TEXT_TAG(t->data);
    g_slist_free(tags);
    return found;
}

// Called for each tag of the table; data is the wanted kind paired with the list to fill.
static void LEditCollectKind(GtkTextTag* tag, gpointer data)
{
    auto* wanted = static_cast<std::pair<int, std::vector<GtkTextTag*>*>*>(data);
    if (LEditKindOf(tag) == wanted->first) wanted->second->push_back(tag);
}

// Removes every tag of a kind from a range.
static void LEditRemoveKind(GtkTextBuffer* buffer, int kind, const GtkTextIter* start, const GtkTextIter* end)
{
    // A range may be under several sizes or colours, so the candidates come from the whole table.
    // Taking a tag off text that does not have it changes nothing.
    std::vector<GtkTextTag*> tags;
    std::pair<int, std::vector<GtkTextTag*>*> wanted(kind, &tags);
    gtk_text_tag_table_foreach(gtk_text_buffer_get_tag_table(buffer), LEditCollectKind, &wanted);
    for (GtkTextTag* tag : tags) gtk_text_buffer_remove_tag(buffer, tag, start, end);
}

// Calls f(start, end) for each run of [start, end) under one set of tags; f returns false to stop.
template <class F>
static void LEditForEachRun(const GtkTextIter* start, const GtkTextIter* end, F f)
{
    // These are plain iterators, so f may read the buffer but must not insert or delete text while
    // the loop runs.
    GtkTextIter at = *start;
    while (gtk_text_iter_compare(&at, end) < 0) {
        GtkTextIter next = at;
        gtk_text_iter_forward_to_tag_toggle(&next, nullptr);
        if (gtk_text_iter_compare(&next, end) > 0) next = *end;
        // Without progress the loop would never end, so it stops when the next toggle is no
        // further on.
        if (!gtk_text_iter_compare(&next, &at)) break;
        if (!f(&at, &next)) return;
        at = next;
    }
}

// The iterators of a range, cut to the text; false when it starts beyond 32-bit positions.
static bool LEditRangeIters(GtkWidget* view, LEditRange range, GtkTextIter* start, GtkTextIter* end)
{
    if (range.location > kLEditMaxPosition) return false;
    // The sum is held at the maximum instead of wrapping. Location 5 with length UINT64_MAX would
    // otherwise end at 4, before its own start.
    uint64_t last = range.length > UINT64_MAX - range.location ? UINT64_MAX : range.location + range.length;
    LCocoaEditViewImplIterAtUnits(view, range.location, start);
    LCocoaEditViewImplIterAtUnits(view, last, end);
    return true;
}

// --- The view's own font ---

static double LEditBaseSize(GtkWidget* view)
{
    // Pango counts sizes in 1/1024 of a point: a stored 13312 is 13. A missing font or a size of 0
    // also gives 13.
    const PangoFontDescription* font = pango_context_get_font_description(gtk_widget_get_pango_context(view));
    double size = font ? double(pango_font_description_get_size(font)) / PANGO_SCALE : 0;
    return size > 0 ? size : 13;
}

// "Sans" stands in when the view's font names no family, so callers always have a name to compare
// and to show.
static std::string LEditBaseFamily(GtkWidget* view)
{
    const PangoFontDescription* font = pango_context_get_font_description(gtk_widget_get_pango_context(view));
    const char* family = font ? pango_font_description_get_family(font) : nullptr;
    return family ? family : "Sans";
}

// Text without a size tag has the view's own size. A tag passed in must be of the size kind,
// because its value is read as a double unchecked; LEditFamilyOf relies on its kind in the same
// way.
static double LEditSizeOf(GtkWidget* view, GtkTextTag* tag)
{
    return tag ? *static_cast<double*>(g_object_get_data(G_OBJECT(tag), kLEditTagValueKey)) : LEditBaseSize(view);
}

static std::string LEditFamilyOf(GtkWidget* view, GtkTextTag* tag)
{
    return tag ? static_cast<const char*>(g_object_get_data(G_OBJECT(tag), kLEditTagValueKey)) : LEditBaseFamily(view);
}

// What a paragraph without a tag is taken to have: the alignment set on the view itself, and the
// struct's own defaults for indent and spacing.
static LEditParagraphStyle LEditDefaultParagraph(GtkWidget* view)
{
    LEditParagraphStyle style;
    GtkJustification j = gtk_text_view_get_justification(GTK_TEXT_VIEW(view));
    style.alignment = j == GTK_JUSTIFY_RIGHT ? 2 : j == GTK_JUSTIFY_CENTER ? 1 : j == GTK_JUSTIFY_FILL ? 3 : 0;
    return style;
}

// --- Typing attributes ---

static GtkTextTag* LEditTypingTag(LEditStyleState* state, int kind)
{
    for (GtkTextTag* tag : state->typing)
        if (LEditKindOf(tag) == kind) return tag;
    return nullptr;
}

// Keeps the list at one tag per kind by dropping the old one before adding the new. A null tag
// just drops it, which is how a style is switched off for the next typed text.
static void LEditTypingReplace(LEditStyleState* state, int kind, GtkTextTag* tag)
{
    std::vector<GtkTextTag*> kept;
    for (GtkTextTag* t : state->typing)
        if (LEditKindOf(t) != kind) kept.push_back(t);
    if (tag) kept.push_back(tag);
    state->typing.swap(kept);
}

// The typing attributes follow the caret: those of the first selected character, or of the
// character before the caret (the first character with the caret at the start).
void LEditStylesCaretMoved(GtkWidget* view)
{
    LEditStyleState* state = LEditState(view);
    if (!state) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextIter start, end;
    // Without a selection both iterators are set to the caret, so start serves in both cases.
    bool selected = gtk_text_buffer_get_selection_bounds(buffer, &start, &end);
    GtkTextIter at = start;
    // With the caret at 5 the character at 4 is read; with the caret at 0 there is none before it,
    // so the first one is read.
    if (!selected && !gtk_text_iter_is_start(&at)) gtk_text_iter_backward_char(&at);
    // Emptied before the test for the end, so that an empty text leaves no attributes from where
    // the caret was before.
    state->typing.clear();
    state->typingParagraph = nullptr;
    if (gtk_text_iter_is_end(&at)) return;
    GSList* tags = gtk_text_iter_get_tags(&at);
    for (GSList* t = tags; t; t = t->next) {
        GtkTextTag* tag = GTK_TEXT_TAG(t->data);
        int kind = LEditKindOf(tag);
        // Link tags are of kind none and stay out, so text typed after a link does not become part
        // of it.
        if (kind > kLEditTagNone && kind < kLEditTagCharCount) state->typing.push_back(tag);
        if (kind == kLEditTagParagraph) state->typingParagraph = tag;
    }
    g_slist_free(tags);
}

// Paragraphs touched by an insertion keep one style: that of their text outside the insertion,
// else the typing paragraph style.
static void LEditParagraphsKeepStyle(GtkWidget* view, LEditStyleState* state, const GtkTextIter* start, const GtkTextIter* end)
{
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextIter first = *start, last = *end;
    // Widened to whole lines with the closing line break, since a paragraph's tag has to cover all
    // of its characters.
    gtk_text_iter_set_line_offset(&first, 0);
    if (!gtk_text_iter_ends_line(&last)) gtk_text_iter_forward_to_line_end(&last);
    if (!gtk_text_iter_is_end(&last)) gtk_text_iter_forward_char(&last);
    GtkTextTag* style = nullptr;
    // Text before the insertion in its first paragraph decides; failing that, text left after it
    // up to the end of its last paragraph; failing both, the caret's paragraph style. Pasting two
    // lines into the middle of a centred paragraph leaves each resulting paragraph centred.
    if (gtk_text_iter_compare(&first, start) < 0)
        style = LEditTagAt(&first, kLEditTagParagraph);
    else if (gtk_text_iter_compare(end, &last) < 0)
        style = LEditTagAt(end, kLEditTagParagraph);
    else
        style = state->typingParagraph;
    // The old tags go first, so that no paragraph ends up under two. With no style found the
    // paragraphs stay untagged and follow the view's default.
    LEditRemoveKind(buffer, kLEditTagParagraph, &first, &last);
    if (style) gtk_text_buffer_apply_tag(buffer, style, &first, &last);
}

void LEditStylesTextInserted(GtkWidget* view, GtkTextIter* start, GtkTextIter* end, bool byUser)
{
    LEditStyleState* state = LEditState(view);
    if (!state) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    if (byUser) {
        // GTK lets text inserted inside a tagged run fall under that run's tags. They are taken
        // off first, so that what the user typed has the typing attributes and nothing else of
        // these kinds.
        for (int kind = kLEditTagBold; kind < kLEditTagCharCount; ++kind) LEditRemoveKind(buffer, kind, start, end);
        for (GtkTextTag* tag : state->typing) gtk_text_buffer_apply_tag(buffer, tag, start, end);
        LEditParagraphsKeepStyle(view, state, start, end);
    }
    // Links are looked for whoever put the text in, after the styles are settled.
    if (LCocoaEditViewImplDetectsLinks(view)) LEditLinksUpdate(view, start, end);
}

// For text replaced as a whole: the offsets and ranges on the history would point into text that
// is gone, so it is emptied.
void LEditStylesTextChanged(GtkWidget* view)
{
    if (LEditState(view))
        if (LTextUndoHistory* history = LTextUndoHistoryOf(view)) history->Clear();
}

// A plain switch, not a counter: after two calls with true, one call with false ends the quiet.
// While it is on, style changes are not recorded and a new text colour is not reported as a
// change.
void LEditStylesSetQuiet(GtkWidget* view, bool quiet)
{
    if (LEditStyleState* state = LEditState(view)) state->quiet = quiet;
}

static void LEditStyleStateFree(gpointer data)
{
    delete static_cast<LEditStyleState*>(data);
}

static bool LEditApplyUndo(GtkWidget* view, const LTextUndoEdit& edit, bool undo);

void LEditStylesAttach(GtkWidget* view)
{
    // Calling this twice is harmless: a view that already has its state keeps it, along with its
    // history.
    if (!LIsCocoaEditViewImpl(view) || LEditState(view)) return;
    g_object_set_data_full(G_OBJECT(view), kLEditStyleStateKey, new LEditStyleState, LEditStyleStateFree);
    // The first callback replays an edit, the second selects the text an edit left. Both hold the
    // bare view pointer, so they may run only while the view exists.
    LTextUndoSetHistory(view, new LTextUndoHistory(
                                  [view](const LTextUndoEdit& edit, bool undo) { return LEditApplyUndo(view, edit, undo); },
                                  [view](int start, int length) {
                                      GtkTextBuffer* buffer = LEditStyleBuffer(view);
                                      GtkTextIter a, b;
                                      gtk_text_buffer_get_iter_at_offset(buffer, &a, start);
                                      gtk_text_buffer_get_iter_at_offset(buffer, &b, start + length);
                                      // The insertion point comes first in this call, so the caret
                                      // lands at the end of the range and the selection is
                                      // anchored at its start.
                                      gtk_text_buffer_select_range(buffer, &b, &a);
                                  }));
}

// --- Undo history ---

static LTextUndoHistory* LEditHistoryOfState(GtkWidget* view)
{
    return LEditState(view) ? LTextUndoHistoryOf(view) : nullptr;
}

// The history records unless it is replaying or the program is building the text.
static LTextUndoHistory* LEditRecording(GtkWidget* view)
{
    LEditStyleState* state = LEditState(view);
    LTextUndoHistory* history = LEditHistoryOfState(view);
    if (!state || state->quiet || !history || history->Replaying()) return nullptr;
    return history;
}

// The setters call this before they touch the buffer, once the old value has been read. When
// nothing is being recorded the step is dropped and the change itself still goes ahead.
static void LEditRegister(GtkWidget* view, const LEditUndoStep& undo, const LEditUndoStep& redo)
{
    LTextUndoHistory* history = LEditRecording(view);
    if (!history) return;
    auto step = std::make_unique<LEditStyleUndo>();
    step->undo = undo;
    step->redo = redo;
    history->AddStep(std::move(step));
}

// The tags over [start, end), by characters from start.
static std::vector<LEditTagSpan> LEditTagSpans(const GtkTextIter* start, const GtkTextIter* end)
{
    std::vector<LEditTagSpan> spans;
    const int base = gtk_text_iter_get_offset(start);
    LEditForEachRun(start, end, [&](const GtkTextIter* a, const GtkTextIter* b) {
        const int from = gtk_text_iter_get_offset(a) - base, to = gtk_text_iter_get_offset(b) - base;
        GSList* tags = gtk_text_iter_get_tags(a);
        for (GSList* t = tags; t; t = t->next) {
            GtkTextTag* tag = GTK_TEXT_TAG(t->data);
            bool extended = false;
            // A run ends wherever any tag begins or ends, so one tag can come in pieces. Bold over
            // 0 to 10 with italic over 3 to 5 is met as 0-3, 3-5 and 5-10; joining pieces that
            // touch leaves one bold span and one italic span.
            for (LEditTagSpan& s : spans)
                if (s.tag == tag && s.to == from) {
                    s.to = to;
                    extended = true;
                    break;
                }
            // The reference keeps the tag alive for as long as the edit is on the history,
            // whatever happens to the tag table.
            if (!extended) spans.push_back({from, to, GTK_TEXT_TAG(g_object_ref(tag))});
        }
        g_slist_free(tags);
        return true;
    });
    return spans;
}

// Text the user typed, pasted or dropped, with its tags; text the program set empties the
// history.
static LTextUndoHistory* LEditRecordingText(GtkWidget* view, bool byUser)
{
    LTextUndoHistory* history = LEditHistoryOfState(view);
    // Replaying must be tested before the clearing below. Undo changes the buffer too, and that
    // must not empty the history it is working from.
    if (!history || history->Replaying()) return nullptr;
    // Quiet does not hold this back: text from the program empties the history even while style
    // changes go unrecorded.
    if (!byUser) history->Clear();
    return byUser ? LEditRecording(view) : nullptr;
}

// One edit of the user's: the text between start and end put in (inserted) or taken out.
static void LEditRecordText(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end, bool byUser,
                            bool inserted)
{
    // Text and tags are read from the buffer as it stands. A deletion has to be recorded while its
    // text is still there, an insertion after its styles have been applied.
    LTextUndoHistory* history = LEditRecordingText(view, byUser);
    if (!history || gtk_text_iter_equal(start, end)) return;
    auto edit = std::make_unique<LEditTextUndo>();
    edit->offset = gtk_text_iter_get_offset(start);
    char* text = gtk_text_iter_get_text(start, end);
    (inserted ? edit->inserted : edit->removed) = text;
    g_free(text);
    (inserted ? edit->insertedTags : edit->removedTags) = LEditTagSpans(start, end);
    history->RecordNow(std::move(edit));
}

void LEditStylesTextRecordInsert(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end, bool byUser)
{
    LEditRecordText(view, start, end, byUser, true);
}

void LEditStylesTextRecordDelete(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end, bool byUser)
{
    LEditRecordText(view, start, end, byUser, false);
}

// Takes out the text an edit put in and puts back what it took, with its tags; false when the
// text there is not what the edit left.
static bool LEditApplyText(GtkWidget* view, const LEditTextUndo& edit, bool undo)
{
    // Undo takes out what was inserted and puts back what was removed; redo swaps the two. For
    // "abc" typed at 4 over a selected "x", undo finds "abc" at 4, deletes it and inserts "x"
    // there.
    const std::string& remove = undo ? edit.inserted : edit.removed;
    const std::string& insert = undo ? edit.removed : edit.inserted;
    const std::vector<LEditTagSpan>& tags = undo ? edit.removedTags : edit.insertedTags;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextIter a, b;
    gtk_text_buffer_get_iter_at_offset(buffer, &a, edit.offset);
    // GTK moves an offset beyond the end back to the end, so a different offset coming back shows
    // that the text is now too short.
    if (gtk_text_iter_get_offset(&a) != edit.offset) return false;
    b = a;
    // Iterators move by characters while the string is measured in bytes: "é" is two bytes but one
    // step.
    gtk_text_iter_forward_chars(&b, int(g_utf8_strlen(remove.c_str(), gssize(remove.size()))));
    char* there = gtk_text_iter_get_text(&a, &b);
    // Compared before anything is deleted, so a mismatch leaves the text as it was.
    const bool same = remove == there;
    g_free(there);
    if (!same) return false;
    if (!remove.empty()) gtk_text_buffer_delete(buffer, &a, &b);
    if (insert.empty()) return true;
    gtk_text_buffer_get_iter_at_offset(buffer, &a, edit.offset);
    gtk_text_buffer_insert(buffer, &a, insert.c_str(), gint(insert.size()));
    // Editing the text invalidates iterators or moves them, so the start is looked up again from
    // its offset, which an insertion at that place leaves unchanged.
    gtk_text_buffer_get_iter_at_offset(buffer, &a, edit.offset);
    b = a;
    const int count = int(g_utf8_strlen(insert.c_str(), gssize(insert.size())));
    gtk_text_iter_forward_chars(&b, count);
    char* put = gtk_text_iter_get_text(&a, &b);
    const bool in = insert == put;
    g_free(put);
    // The length limit or the view's character rule may have refused it.
    if (!in) return false;
    // The text put back may have taken on tags from the text around it. The spans hold the tags it
    // really had, links included, so all are taken off before those go on.
    gtk_text_buffer_remove_all_tags(buffer, &a, &b);
    for (const LEditTagSpan& s : tags) {
        GtkTextIter from, to;
        gtk_text_buffer_get_iter_at_offset(buffer, &from, edit.offset + s.from);
        gtk_text_buffer_get_iter_at_offset(buffer, &to, edit.offset + s.to);
        gtk_text_buffer_apply_tag(buffer, s.tag, &from, &to);
    }
    return true;
}

static void LEditApplyColour(GtkWidget* view, int kind, const LGuiColorAlpha* colour, LEditRange range);
static void LEditSetParagraphValue(GtkWidget* view, int which, double value, LEditRange range);

// Goes through the ordinary setters. They add no steps of their own here, because LEditRecording
// gives no history while one is being replayed.
static void LEditReplay(GtkWidget* view, const LEditUndoStep& step)
{
    switch (step.kind) {
    case kLEditTagBold: LCocoaEditViewImplSetBold(view, step.flag, step.range); break;
    case kLEditTagItalic: LCocoaEditViewImplSetItalic(view, step.flag, step.range); break;
    case kLEditTagUnderline: LCocoaEditViewImplSetUnderline(view, step.flag, step.range); break;
    case kLEditTagStrike: LCocoaEditViewImplSetStrikeOut(view, step.flag, step.range); break;
    case kLEditTagSize: LCocoaEditViewImplSetFontSize(view, step.number, step.range); break;
    case kLEditTagFamily: LCocoaEditViewImplSetFont(view, step.family.c_str(), step.range); break;
    case kLEditTagForeground:
    case kLEditTagBackground:
        // A range that had no colour gets none back.
        LEditApplyColour(view, step.kind, step.hasColour ? &step.colour : nullptr, step.range);
        break;
    default:
        // Undoes the numbering of the paragraph kinds: 13 - 9 - 1 is 3, the alignment.
        if (step.kind > kLEditTagParagraph)
            LEditSetParagraphValue(view, step.kind - kLEditTagParagraph - 1, step.number, step.range);
        break;
    }
}

// The edit's class tells whether to call a setter again or to exchange text. Only the text case
// can report failure to the history; an edit of neither class counts as failed.
static bool LEditApplyUndo(GtkWidget* view, const LTextUndoEdit& edit, bool undo)
{
    if (const LEditStyleUndo* style = dynamic_cast<const LEditStyleUndo*>(&edit)) {
        LEditReplay(view, undo ? style->undo : style->redo);
        return true;
    }
    const LEditTextUndo* text = dynamic_cast<const LEditTextUndo*>(&edit);
    return text && LEditApplyText(view, *text, undo);
}

bool LCocoaEditViewImplUndo(GtkWidget* view)
{
    LTextUndoHistory* history = LEditHistoryOfState(view);
    return history && history->Undo();
}

bool LCocoaEditViewImplRedo(GtkWidget* view)
{
    LTextUndoHistory* history = LEditHistoryOfState(view);
    return history && history->Redo();
}

bool LCocoaEditViewImplCanUndo(GtkWidget* view)
{
    LTextUndoHistory* history = LEditHistoryOfState(view);
    // Not a pure query: EndChange runs before the answer is taken, so the answer includes what the
    // user was just typing.
    if (history) history->EndChange();
    return history && history->CanUndo();
}

bool LCocoaEditViewImplCanRedo(GtkWidget* view)
{
    LTextUndoHistory* history = LEditHistoryOfState(view);
    if (history) history->EndChange();
    return history && history->CanRedo();
}

// --- Character styles ---

static void LEditSetTrait(GtkWidget* view, int kind, bool on, LEditRange range)
{
    LEditStyleState* state = LEditState(view);
    if (!state || range.location > kLEditMaxPosition) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextTag* tag = LEditTraitTag(buffer, kind);
    // An empty range changes what will be typed next, not the text, so nothing goes on the
    // history.
    if (range.length == 0) {
        LEditTypingReplace(state, kind, on ? tag : nullptr);
        return;
    }
    GtkTextIter start, end;
    // A range wholly beyond the text is cut down to nothing, and then neither the tags nor the
    // history change.
    if (!LEditRangeIters(view, range, &start, &end) || gtk_text_iter_equal(&start, &end)) return;
    LEditUndoStep step;
    step.kind = kind;
    step.range = range;
    step.flag = !on;
    LEditUndoStep again = step;
    again.flag = on;
    LEditRegister(view, step, again);
    gtk_text_buffer_remove_tag(buffer, tag, &start, &end);
    if (on) gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
}

void LCocoaEditViewImplSetBold(GtkWidget* view, bool on, LEditRange range)
{
    LEditSetTrait(view, kLEditTagBold, on, range);
}

void LCocoaEditViewImplSetItalic(GtkWidget* view, bool on, LEditRange range)
{
    LEditSetTrait(view, kLEditTagItalic, on, range);
}

void LCocoaEditViewImplSetUnderline(GtkWidget* view, bool on, LEditRange range)
{
    LEditSetTrait(view, kLEditTagUnderline, on, range);
}

void LCocoaEditViewImplSetStrikeOut(GtkWidget* view, bool on, LEditRange range)
{
    LEditSetTrait(view, kLEditTagStrike, on, range);
}

void LCocoaEditViewImplSetFontSize(GtkWidget* view, double points, LEditRange range)
{
    LEditStyleState* state = LEditState(view);
    // Written as !(points > 0) so that NaN is refused along with zero and negative sizes; infinity
    // is caught by the last test.
    if (!state || range.location > kLEditMaxPosition || !(points > 0) || !std::isfinite(points)) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextTag* tag = LEditSizeTag(buffer, points);
    if (range.length == 0) {
        LEditTypingReplace(state, kLEditTagSize, tag);
        return;
    }
    GtkTextIter start, end;
    if (!LEditRangeIters(view, range, &start, &end) || gtk_text_iter_equal(&start, &end)) return;
    LEditUndoStep step;
    step.kind = kLEditTagSize;
    step.range = range;
    // Read before the old tags are removed below. Text without a size tag gives the view's own
    // size, so undo has a real number to set.
    step.number = LEditSizeOf(view, LEditTagAt(&start, kLEditTagSize));
    LEditUndoStep again = step;
    again.number = points;
    LEditRegister(view, step, again);
    LEditRemoveKind(buffer, kLEditTagSize, &start, &end);
    gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
}

void LCocoaEditViewImplSetFont(GtkWidget* view, const char* family, LEditRange range)
{
    LEditStyleState* state = LEditState(view);
    // The family becomes part of a tag name and a Pango font name, so it has to be valid UTF-8 and
    // not empty.
    if (!state || !family || !*family || !g_utf8_validate(family, -1, nullptr) || range.location > kLEditMaxPosition) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextTag* tag = LEditFamilyTag(buffer, family);
    if (range.length == 0) {
        LEditTypingReplace(state, kLEditTagFamily, tag);
        return;
    }
    GtkTextIter start, end;
    if (!LEditRangeIters(view, range, &start, &end) || gtk_text_iter_equal(&start, &end)) return;
    char previous[260];
    // A step holds a single family name, so one is registered only when the whole range is in one
    // family.
    if (LCocoaEditViewImplGetFontForRange(view, range, previous)) {
        LEditUndoStep step;
        step.kind = kLEditTagFamily;
        step.range = range;
        step.family = previous;
        LEditUndoStep again = step;
        again.family = family;
        LEditRegister(view, step, again);
    }
    LEditRemoveKind(buffer, kLEditTagFamily, &start, &end);
    gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
}

// The colour belongs to the tag. Callers that need it beyond the tag's life copy it, as the undo
// step does.
static const LGuiColorAlpha* LEditColourOf(GtkTextTag* tag)
{
    return tag ? static_cast<const LGuiColorAlpha*>(g_object_get_data(G_OBJECT(tag), kLEditTagValueKey)) : nullptr;
}

// Two missing colours are the same and a missing one differs from any real one, black included.
// Alpha counts as well.
static bool LEditSameColour(const LGuiColorAlpha* a, const LGuiColorAlpha* b)
{
    if (!a || !b) return a == b;
    return a->red == b->red && a->green == b->green && a->blue == b->blue && a->alpha == b->alpha;
}

// Foreground or background over a range; null removes it.
static void LEditApplyColour(GtkWidget* view, int kind, const LGuiColorAlpha* colour, LEditRange range)
{
    LEditStyleState* state = LEditState(view);
    if (!state || range.location > kLEditMaxPosition) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextTag* tag = colour ? LEditColourTag(buffer, kind, *colour) : nullptr;
    if (range.length == 0) {
        LEditTypingReplace(state, kind, tag);
        return;
    }
    GtkTextIter start, end;
    if (!LEditRangeIters(view, range, &start, &end) || gtk_text_iter_equal(&start, &end)) return;
    // Points into the tag's own data. It stays readable after the tag is taken off the range,
    // since the tag remains in the table.
    const LGuiColorAlpha* old = LEditColourOf(LEditTagAt(&start, kind));
    LEditUndoStep step;
    step.kind = kind;
    step.range = range;
    step.hasColour = old != nullptr;
    if (old) step.colour = *old;
    bool changed = !LEditSameColour(old, colour);
    LEditUndoStep again = step;
    again.hasColour = colour != nullptr;
    if (colour) again.colour = *colour;
    LEditRegister(view, step, again);
    LEditRemoveKind(buffer, kind, &start, &end);
    if (tag) gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
    // Reported for the text colour only, when it differs from the colour at the start of the
    // range, and not while the program is building styled text. This comes last so that a listener
    // sees the new tags.
    if (kind == kLEditTagForeground && changed && !state->quiet) LCocoaEditViewImplTextDidChange(view);
}

void LCocoaEditViewImplSetFontColor(GtkWidget* view, const LGuiColorAlpha* colour, LEditRange range)
{
    // Null means opaque black here, whereas LCocoaEditViewImplSetBackColor passes null on and so
    // removes the colour. Undo calls LEditApplyColour directly and can therefore take a text
    // colour away again.
    const LGuiColorAlpha black(0, 0, 0, 255);
    LEditApplyColour(view, kLEditTagForeground, colour ? colour : &black, range);
}

void LCocoaEditViewImplSetBackColor(GtkWidget* view, const LGuiColorAlpha* colour, LEditRange range)
{
    LEditApplyColour(view, kLEditTagBackground, colour, range);
}

// --- Style queries ---

// Every run of the range has a tag of the kind (the typing attributes for an empty range).
static bool LEditRangeAllHave(GtkWidget* view, int kind, LEditRange range)
{
    LEditStyleState* state = LEditState(view);
    if (!state) return false;
    if (range.length == 0) return range.location <= kLEditMaxPosition && LEditTypingTag(state, kind) != nullptr;
    GtkTextIter start, end;
    // A range with no text in it answers false, although no run in it lacks the tag.
    if (!LEditRangeIters(view, range, &start, &end) || gtk_text_iter_equal(&start, &end)) return false;
    bool all = true;
    LEditForEachRun(&start, &end, [&](const GtkTextIter* at, const GtkTextIter*) {
        // The first run without the tag settles it: bold over 0 to 5 and plain from 5 to 6 gives
        // false for 0 to 6 at the second run.
        all = LEditTagAt(at, kind) != nullptr;
        return all;
    });
    return all;
}

bool LCocoaEditViewImplGetBoldForRange(GtkWidget* view, LEditRange range)
{
    return LEditRangeAllHave(view, kLEditTagBold, range);
}

bool LCocoaEditViewImplGetItalicForRange(GtkWidget* view, LEditRange range)
{
    return LEditRangeAllHave(view, kLEditTagItalic, range);
}

bool LCocoaEditViewImplGetUnderlineForRange(GtkWidget* view, LEditRange range)
{
    return LEditRangeAllHave(view, kLEditTagUnderline, range);
}

bool LCocoaEditViewImplGetStrikeOutForRange(GtkWidget* view, LEditRange range)
{
    return LEditRangeAllHave(view, kLEditTagStrike, range);
}

// The tag of a kind at the range start, or in the typing attributes for an empty range.
static GtkTextTag* LEditTagAtRangeStart(GtkWidget* view, int kind, LEditRange range, bool& valid)
{
    LEditStyleState* state = LEditState(view);
    // Tells two kinds of null apart. With valid set, null means the text has no such tag and the
    // view's own value applies; without it, there is no text or position to ask about.
    valid = false;
    if (!state || range.location > kLEditMaxPosition) return nullptr;
    if (range.length == 0) {
        valid = true;
        return LEditTypingTag(state, kind);
    }
    GtkTextIter start, end;
    if (!LEditRangeIters(view, range, &start, &end) || gtk_text_iter_equal(&start, &end)) return nullptr;
    valid = true;
    return LEditTagAt(&start, kind);
}

// 0 stands for a range that could not be read. Text without a size of its own gives the view's
// size, never 0.
double LCocoaEditViewImplGetFontSizeForRange(GtkWidget* view, LEditRange range)
{
    bool valid;
    GtkTextTag* tag = LEditTagAtRangeStart(view, kLEditTagSize, range, valid);
    return valid ? LEditSizeOf(view, tag) : 0;
}

// False both for an unusable range and for text without a colour of its own; colour is then left
// as the caller had it.
static bool LEditColourForRange(GtkWidget* view, int kind, LEditRange range, LGuiColorAlpha& colour)
{
    bool valid;
    const LGuiColorAlpha* found = LEditColourOf(LEditTagAtRangeStart(view, kind, range, valid));
    if (!found) return false;
    colour = *found;
    return true;
}

bool LCocoaEditViewImplGetFontColorForRange(GtkWidget* view, LEditRange range, LGuiColorAlpha& colour)
{
    return LEditColourForRange(view, kLEditTagForeground, range, colour);
}

bool LCocoaEditViewImplGetBackColorForRange(GtkWidget* view, LEditRange range, LGuiColorAlpha& colour)
{
    return LEditColourForRange(view, kLEditTagBackground, range, colour);
}

bool LCocoaEditViewImplGetFontForRange(GtkWidget* view, LEditRange range, char* family)
{
    // The caller's array must hold 260 bytes: 259 for the name and one for the closing NUL. It is
    // emptied first, so a range that cannot be read or a longer name leaves an empty string.
    if (!family) return false;
    family[0] = 0;
    bool valid;
    GtkTextTag* first = LEditTagAtRangeStart(view, kLEditTagFamily, range, valid);
    if (!valid) return false;
    std::string name = LEditFamilyOf(view, first);
    if (name.size() >= 260) return false;
    // Written before the rest of the range is looked at, so for mixed families the caller gets the
    // first one together with a false result.
    memcpy(family, name.c_str(), name.size() + 1);
    if (range.length == 0) return true;
    GtkTextIter start, end;
    if (!LEditRangeIters(view, range, &start, &end)) return false;
    bool one = true;
    LEditForEachRun(&start, &end, [&](const GtkTextIter* at, const GtkTextIter*) {
        // Compared by name, so untagged text and text explicitly given the view's own family count
        // as one font.
        one = LEditFamilyOf(view, LEditTagAt(at, kLEditTagFamily)) == name;
        return one;
    });
    return one;
}

bool LCocoaEditViewImplIsSelectionSameCharProperties(GtkWidget* view)
{
    if (!LIsCocoaEditViewImpl(view)) return false;
    GtkTextIter start, end;
    // A bare caret has nothing that could differ, so it counts as uniform.
    if (!gtk_text_buffer_get_selection_bounds(LEditStyleBuffer(view), &start, &end)) return true;
    GtkTextIter next = start;
    gtk_text_iter_forward_to_tag_toggle(&next, nullptr);
    // Uniform when no tag begins or ends inside the selection. Paragraph and link tags count too,
    // not just character styles.
    return gtk_text_iter_compare(&next, &end) >= 0;
}

// --- Paragraphs ---

// The whole paragraphs a range touches; false when that is empty or the range starts too far.
static bool LEditParagraphIters(GtkWidget* view, LEditRange range, GtkTextIter* start, GtkTextIter* end)
{
    if (!LEditRangeIters(view, range, start, end)) return false;
    gtk_text_iter_set_line_offset(start, 0);
    // The test is needed because at a line end this GTK call would run on to the end of the next
    // line.
    if (!gtk_text_iter_ends_line(end)) gtk_text_iter_forward_to_line_end(end);
    // Takes in the line break, so that neighbouring paragraphs leave no gap. In "ab\ncd" a caret
    // at 1 gives 0 to 3.
    if (!gtk_text_iter_is_end(end)) gtk_text_iter_forward_char(end);
    return !gtk_text_iter_equal(start, end);
}

static LEditParagraphStyle LEditParagraphAt(GtkWidget* view, const GtkTextIter* iter)
{
    GtkTextTag* tag = LEditTagAt(iter, kLEditTagParagraph);
    return tag ? *static_cast<LEditParagraphStyle*>(g_object_get_data(G_OBJECT(tag), kLEditTagValueKey))
               : LEditDefaultParagraph(view);
}

// Justified text (3) is reported as 0, like left, so callers see 0, 1 or 2 for the alignment.
static double LEditParagraphField(const LEditParagraphStyle& style, int which)
{
    switch (which) {
    case kLEditParaIndent: return style.indent;
    case kLEditParaBefore: return style.before;
    case kLEditParaAfter: return style.after;
    default: return style.alignment == 1 || style.alignment == 2 ? style.alignment : 0;
    }
}

static void LEditSetParagraphValue(GtkWidget* view, int which, double value, LEditRange range)
{
    LEditStyleState* state = LEditState(view);
    GtkTextIter start, end;
    if (!state || !std::isfinite(value) || !LEditParagraphIters(view, range, &start, &end)) return;
    // The new tag replaces the whole old one, so the three settings that are not being changed are
    // carried over from the first paragraph of the range.
    LEditParagraphStyle style = LEditParagraphAt(view, &start);
    LEditUndoStep step;
    step.kind = kLEditTagParagraph + 1 + which;
    // The alignment step keeps the range as the caller gave it, while the others store the widened
    // one in the view's units. A replay widens either to whole paragraphs again.
    if (which == kLEditParaAlignment) {
        step.number = LCocoaEditViewImplGetAlignmentX(view, range);
        step.range = range;
    } else {
        step.number = LEditParagraphField(style, which);
        step.range.location = LCocoaEditViewImplUnitsAt(view, &start);
        step.range.length = LCocoaEditViewImplUnitsAt(view, &end) - step.range.location;
    }
    LEditUndoStep again = step;
    again.number = value;
    LEditRegister(view, step, again);
    switch (which) {
    case kLEditParaIndent: style.indent = value; break;
    case kLEditParaBefore: style.before = value; break;
    case kLEditParaAfter: style.after = value; break;
    // Values other than 1 and 2 become left, 3 included. Justified paragraphs come in through
    // LEditStylesSetParagraph, which takes the style as it is.
    default: style.alignment = value == 2 ? 2 : value == 1 ? 1 : 0; break;
    }
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextTag* tag = LEditParagraphTag(buffer, style);
    LEditRemoveKind(buffer, kLEditTagParagraph, &start, &end);
    gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
}

LEditParagraphStyle LEditStylesParagraphAt(GtkWidget* view, const GtkTextIter* at)
{
    return LEditParagraphAt(view, at);
}

// Uses the range as given: the caller has to pass whole paragraphs with their line breaks. Nothing
// goes on the history here.
void LEditStylesSetParagraph(GtkWidget* view, const GtkTextIter* start, const GtkTextIter* end,
                             const LEditParagraphStyle& style)
{
    if (!LEditState(view)) return;
    GtkTextBuffer* buffer = LEditStyleBuffer(view);
    GtkTextTag* tag = LEditParagraphTag(buffer, style);
    LEditRemoveKind(buffer, kLEditTagParagraph, start, end);
    gtk_text_buffer_apply_tag(buffer, tag, start, end);
}

// The first paragraph touched answers for the whole range; 0 is also the answer when there is no
// paragraph text to read.
static double LEditGetParagraphValue(GtkWidget* view, int which, LEditRange range)
{
    GtkTextIter start, end;
    if (!LEditState(view) || !LEditParagraphIters(view, range, &start, &end)) return 0;
    return LEditParagraphField(LEditParagraphAt(view, &start), which);
}

// An empty range is no special case for the paragraph setters: it reaches the paragraph the
// position is in, where a character style would change only the typing attributes.
void LCocoaEditViewImplSetFirstLineHeadIndent(GtkWidget* view, double points, LEditRange range)
{
    LEditSetParagraphValue(view, kLEditParaIndent, points, range);
}

void LCocoaEditViewImplSetParagraphSpaceBefore(GtkWidget* view, double points, LEditRange range)
{
    LEditSetParagraphValue(view, kLEditParaBefore, points, range);
}

void LCocoaEditViewImplSetParagraphSpaceAfter(GtkWidget* view, double points, LEditRange range)
{
    LEditSetParagraphValue(view, kLEditParaAfter, points, range);
}

void LCocoaEditViewImplSetAlignmentX(GtkWidget* view, int alignment, LEditRange range)
{
    LEditSetParagraphValue(view, kLEditParaAlignment, alignment, range);
}

double LCocoaEditViewImplGetFirstLineHeadIndent(GtkWidget* view, LEditRange range)
{
    return LEditGetParagraphValue(view, kLEditParaIndent, range);
}

double LCocoaEditViewImplGetParagraphSpaceBefore(GtkWidget* view, LEditRange range)
{
    return LEditGetParagraphValue(view, kLEditParaBefore, range);
}

double LCocoaEditViewImplGetParagraphSpaceAfter(GtkWidget* view, LEditRange range)
{
    return LEditGetParagraphValue(view, kLEditParaAfter, range);
}

// The conversion loses nothing, since LEditParagraphField gives 0, 1 or 2 for an alignment.
int LCocoaEditViewImplGetAlignmentX(GtkWidget* view, LEditRange range)
{
    return int(LEditGetParagraphValue(view, kLEditParaAlignment, range));
}
