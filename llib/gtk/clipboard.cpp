// The system clipboard for text on GTK. A copy builds one offer of flavours (RTF and the text
// targets); every render re-offers the whole set, so that the flavours stay one clipboard item.
#include "llib/gtk/clipboard.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>

const char* const kLClipboardRTFTarget = "text/rtf";

namespace {

// Other programs offer RTF under this name too; it is accepted on paste.
const char* const kLClipboardRTFTargetAlternative = "application/rtf";
// Pasted data beyond this size is refused rather than copied.
constexpr gint kLClipboardPasteLimit = 1 << 30;

enum : guint { kLClipboardInfoRTF = 1, kLClipboardInfoText = 2 };

struct LClipboardOffer {
    std::string rtf;
    std::string text;
    bool hasRTF = false;
    bool hasText = false;
};

// The offer this process holds on the clipboard now; owned by the clipboard (freed by its clear
// callback), null when another program owns it.
LClipboardOffer* gLClipboardOffer = nullptr;

GtkClipboard* LClipboardGet()
{
    GdkDisplay* display = gdk_display_get_default();
    return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

void LClipboardGetData(GtkClipboard*, GtkSelectionData* data, guint info, gpointer user)
{
    const LClipboardOffer* offer = static_cast<const LClipboardOffer*>(user);
    if (info == kLClipboardInfoRTF && offer->hasRTF)
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(offer->rtf.data()), gint(offer->rtf.size()));
    else if (info == kLClipboardInfoText && offer->hasText)
        gtk_selection_data_set_text(data, offer->text.data(), gint(offer->text.size()));
}

void LClipboardClearData(GtkClipboard*, gpointer user)
{
    LClipboardOffer* offer = static_cast<LClipboardOffer*>(user);
    if (gLClipboardOffer == offer) gLClipboardOffer = nullptr;
    delete offer;
}

// Offers the current flavours plus the new one.
void LClipboardRender(const char* bytes, bool rtf)
{
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return;
    const size_t size = bytes ? strlen(bytes) : 0;
    if (size > size_t(kLClipboardPasteLimit)) return;
    LClipboardOffer* offer = gLClipboardOffer ? new LClipboardOffer(*gLClipboardOffer) : new LClipboardOffer;
    if (rtf) {
        offer->rtf.assign(bytes ? bytes : "", size);
        offer->hasRTF = true;
    } else {
        offer->text.assign(bytes ? bytes : "", size);
        offer->hasText = true;
    }
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    if (offer->hasRTF) gtk_target_list_add(list, gdk_atom_intern_static_string(kLClipboardRTFTarget), 0, kLClipboardInfoRTF);
    if (offer->hasText) gtk_target_list_add_text_targets(list, kLClipboardInfoText);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    if (gtk_clipboard_set_with_data(clipboard, targets, guint(count), LClipboardGetData, LClipboardClearData, offer)) {
        gLClipboardOffer = offer;
        // A clipboard manager may keep the text once the program has quit.
        gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    } else {
        delete offer;
    }
    gtk_target_table_free(targets, count);
}

// The data of one target, cut at its first NUL; false when the clipboard has none.
bool LClipboardPasteTarget(GtkClipboard* clipboard, const char* target, LStringLongTemplate<char>& out)
{
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(target, FALSE));
    if (!data) return false;
    const gint length = gtk_selection_data_get_length(data);
    const guchar* bytes = gtk_selection_data_get_data(data);
    const bool ok = length >= 0 && length <= kLClipboardPasteLimit && (bytes || length == 0);
    if (ok) {
        const char* text = reinterpret_cast<const char*>(bytes);
        const size_t used = length > 0 ? strnlen(text, size_t(length)) : 0;
        out.Clear();
        out.Append(text, used);
    }
    gtk_selection_data_free(data);
    return ok;
}

}  // namespace

// --- Copying ---

void LClipboard::StartCopyOperation()
{
    if (copyStarted) return;
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return;
    if (gLClipboardOffer) gtk_clipboard_clear(clipboard);
    gLClipboardOffer = nullptr;
    copyStarted = true;
}

void LClipboardRenderRTF(const char* rtf)
{
    LClipboardRender(rtf, true);
}

void LClipboardRenderText(const char* text)
{
    LClipboardRender(text, false);
}

void LClipboardCopyRTF(const char* rtf, const char* plainText)
{
    LClipboard clipboard;
    clipboard.StartCopyOperation();
    LClipboardRenderRTF(rtf);
    clipboard.StartCopyOperation();
    LClipboardRenderText(plainText);
}

// --- Testing and pasting ---

bool LClipboard::HasRTF()
{
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    return gtk_clipboard_wait_is_target_available(clipboard, gdk_atom_intern_static_string(kLClipboardRTFTarget)) ||
           gtk_clipboard_wait_is_target_available(clipboard,
                                                  gdk_atom_intern_static_string(kLClipboardRTFTargetAlternative));
}

bool LClipboard::HasText()
{
    GtkClipboard* clipboard = LClipboardGet();
    return clipboard && gtk_clipboard_wait_is_text_available(clipboard);
}

bool LClipboardHasText()
{
    return LClipboard::HasText();
}

bool LClipboard::PasteRTF(LStringLongTemplate<char>& out)
{
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    return LClipboardPasteTarget(clipboard, kLClipboardRTFTarget, out) ||
           LClipboardPasteTarget(clipboard, kLClipboardRTFTargetAlternative, out);
}

bool LClipboard::PasteText(LStringLongTemplate<char>& out)
{
    out.Clear();
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (!text) return false;
    out.Append(text, strlen(text));
    g_free(text);
    return true;
}
