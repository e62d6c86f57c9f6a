// The system clipboard on GTK. A copy builds one offer of flavours; a render adds a flavour
// (the whole offer is offered again, so that the flavours stay one clipboard item) or fills a
// promised one in place. A promised flavour is asked of the render handler when a reader first
// wants it, and kept from then on.
#include "llib/gtk/clipboard.h"

#include <gtk/gtk.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "llib/graphics/image.h"
#include "llib/gui/mainwindow.h"

// The name under which this process offers RTF, and the first one a paste asks for.
const char* const kLClipboardRTFTarget = "text/rtf";

namespace {

// Other programs offer RTF under this name too; it is accepted on paste.
const char* const kLClipboardRTFTargetAlternative = "application/rtf";
// Pasted data beyond this size is refused rather than copied.
constexpr gint kLClipboardPasteLimit = 1 << 30;

// The image targets in the order a paste prefers them, with their decoders.
struct LClipboardImageType {
    const char* target;
    int32_t codec;
};
const LClipboardImageType kLClipboardImageTypes[] = {
    {"image/png", kLImageCodecPNG},   {"image/jpeg", kLImageCodecJPEG}, {"image/jp2", kLImageCodecJPEG2000},
    {"image/tiff", kLImageCodecTIFF}, {"image/bmp", kLImageCodecBMP},
};

// One flavour of an offer: the text (every text target) or the bytes of one named target.
struct LClipboardFlavour {
    bool text = false;
    std::string target;  // empty for the text
    std::string data;
    bool rendered = false;  // false: promised, made on request
};

// A flavour's position in the vector is the info number GTK hands back in LClipboardGetData, so
// flavours must not be moved or removed while the offer is on the clipboard.
struct LClipboardOffer {
    std::vector<LClipboardFlavour> flavours;

    LClipboardFlavour* Find(bool text, const char* target)
    {
        // One text flavour serves all text targets, so target is not compared for text and may be
        // null.
        for (LClipboardFlavour& f : flavours)
            if (f.text == text && (text || f.target == target)) return &f;
        return nullptr;
    }
};

// The offer this process holds on the clipboard now; owned by the clipboard (freed by its clear
// callback), null when another program owns it.
LClipboardOffer* gLClipboardOffer = nullptr;
// The offer whose request is being answered; its flavours are filled, never added to.
LClipboardOffer* gLClipboardServing = nullptr;
LClipboardRenderHandler* gLClipboardRenderHandler = nullptr;  // not owned
// Raised when an offer is placed and again when one is cleared. Replacing our own offer counts
// twice, so the value shows that something changed, not how many copies were made.
unsigned long gLClipboardLocalChanges = 0;

GtkClipboard* LClipboardGet()
{
    // Without a display there is no clipboard; callers take the null as "nothing to copy to or
    // paste from".
    GdkDisplay* display = gdk_display_get_default();
    return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

// Asks the handler for a promised flavour; false when it is still not there.
bool LClipboardKeepPromise(LClipboardOffer* offer, size_t index)
{
    if (offer->flavours[index].rendered) return true;
    LClipboardRenderHandler* handler = gLClipboardRenderHandler;
    if (!handler) return false;
    const std::string target = offer->flavours[index].target;
    const LClipboardFormat format =
        offer->flavours[index].text ? kLClipboardFormatText : LClipboardFormatFromTarget(target.c_str());
    // The previous value is put back afterwards, so a request answered inside another one leaves
    // the outer one marked.
    LClipboardOffer* outer = gLClipboardServing;
    // While this is set, LClipboardRender fills existing flavours but adds none, and
    // StartCopyOperation does nothing. The handler therefore cannot replace the offer by copying
    // while it is being served.
    gLClipboardServing = offer;
    // The name is passed for custom formats only; text, RTF, images and file lists are told by
    // format alone.
    handler->EvClipboardRender(format, format == kLClipboardFormatCustom ? target.c_str() : "");
    gLClipboardServing = outer;
    // The handler answers by calling one of the render functions, which set this flag. If it made
    // nothing the flag is still false and a later request asks again.
    return offer->flavours[index].rendered;
}

// GTK calls this when a reader wants a target; info is the flavour's index in the offer. If the
// flavour cannot be made, data is left unset and the reader gets nothing.
void LClipboardGetData(GtkClipboard*, GtkSelectionData* data, guint info, gpointer user)
{
    LClipboardOffer* offer = static_cast<LClipboardOffer*>(user);
    if (info >= offer->flavours.size() || !LClipboardKeepPromise(offer, info)) return;
    const LClipboardFlavour& flavour = offer->flavours[info];
    // Text goes through GTK's own call, which converts it from UTF-8 to the text target that was
    // asked for. Other flavours are sent byte for byte, in units of 8 bits.
    if (flavour.text)
        gtk_selection_data_set_text(data, flavour.data.data(), gint(flavour.data.size()));
    else
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(flavour.data.data()), gint(flavour.data.size()));
}

// GTK calls this when the offer is replaced or cleared, and it is here that an offer on the
// clipboard is freed. Pointers to its flavours are dead from then on.
void LClipboardClearData(GtkClipboard*, gpointer user)
{
    LClipboardOffer* offer = static_cast<LClipboardOffer*>(user);
    if (gLClipboardOffer == offer) gLClipboardOffer = nullptr;
    ++gLClipboardLocalChanges;
    delete offer;
}

// Puts offer on the clipboard (taking it), every flavour under its targets.
void LClipboardSetOffer(GtkClipboard* clipboard, LClipboardOffer* offer)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    for (size_t i = 0; i < offer->flavours.size(); ++i) {
        const LClipboardFlavour& f = offer->flavours[i];
        // The text targets share one index, so whichever of them a reader picks leads to the same
        // flavour.
        if (f.text)
            gtk_target_list_add_text_targets(list, guint(i));
        else
            gtk_target_list_add(list, gdk_atom_intern(f.target.c_str(), FALSE), 0, guint(i));
    }
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    ++gLClipboardLocalChanges;
    if (gtk_clipboard_set_with_data(clipboard, targets, guint(count), LClipboardGetData, LClipboardClearData, offer)) {
        // This must follow the call: replacing an earlier offer of ours runs LClipboardClearData
        // inside it, which sets the pointer to null.
        gLClipboardOffer = offer;
        // A clipboard manager may keep the data once the program has quit.
        gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    } else {
        // When the clipboard is not taken GTK does not call the clear callback, so the offer has
        // to be freed here.
        delete offer;
    }
    gtk_target_table_free(targets, count);
}

// Adds a flavour to the current offer, or fills the one of the same target. bytes null: a
// promise. While a request is answered only flavours already offered are filled.
bool LClipboardRender(bool text, const char* target, const char* bytes, size_t size)
{
    GtkClipboard* clipboard = LClipboardGet();
    // The limit of 1 << 30, or 1073741824 bytes, also keeps the sizes within gint when they are
    // handed to GTK.
    if (!clipboard || size > size_t(kLClipboardPasteLimit)) return false;
    if (gLClipboardOffer) {
        if (LClipboardFlavour* f = gLClipboardOffer->Find(text, target)) {
            // A promise for a flavour already there changes nothing, so data rendered earlier is
            // not lost.
            if (!bytes) return true;
            f->data.assign(bytes, size);
            f->rendered = true;
            return true;
        }
    }
    if (gLClipboardServing) return false;
    // The new offer starts as a copy because the current one belongs to the clipboard and is
    // deleted as soon as the new one replaces it.
    LClipboardOffer* offer = gLClipboardOffer ? new LClipboardOffer(*gLClipboardOffer) : new LClipboardOffer;
    LClipboardFlavour flavour;
    flavour.text = text;
    if (!text) flavour.target = target;
    if (bytes) flavour.data.assign(bytes, size);
    // Null bytes make a promise; a pointer with size 0 makes a finished, empty flavour.
    flavour.rendered = bytes != nullptr;
    offer->flavours.push_back(std::move(flavour));
    LClipboardSetOffer(clipboard, offer);
    return true;
}

// The clipboard's data of target, checked for size; null when there is none. Free it with
// gtk_selection_data_free.
// A clipboard wait runs a nested main loop: the sources it dispatches (the end on SIGTERM among
// them) must not free what its callers still use.
static int gLClipboardWaits = 0;

// Counts a wait for as long as the object lives, on each way out of a function. Waits can nest:
// PasteImage holds one while LClipboardFetch takes another, giving 2, so a plain flag would be
// cleared too early. Copying is barred because a copy would lower the count without having raised
// it.
struct LClipboardWait {
    LClipboardWait() { ++gLClipboardWaits; }
    ~LClipboardWait() { --gLClipboardWaits; }
    LClipboardWait(const LClipboardWait&) = delete;
    LClipboardWait& operator=(const LClipboardWait&) = delete;
};

GtkSelectionData* LClipboardFetch(GtkClipboard* clipboard, const char* target)
{
    const LClipboardWait wait;
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(target, FALSE));
    if (!data) return nullptr;
    const gint length = gtk_selection_data_get_length(data);
    // GTK reports a failed request by a negative length. A length of 0 is accepted as empty data,
    // and the data pointer may then be null, so callers must look at the length before reading.
    if (length < 0 || length > kLClipboardPasteLimit || (length > 0 && !gtk_selection_data_get_data(data))) {
        gtk_selection_data_free(data);
        return nullptr;
    }
    return data;
}

// The data of one target, cut at its first NUL; false when the clipboard has none.
bool LClipboardPasteTarget(GtkClipboard* clipboard, const char* target, LStringLongTemplate<char>& out)
{
    GtkSelectionData* data = LClipboardFetch(clipboard, target);
    if (!data) return false;
    const gint length = gtk_selection_data_get_length(data);
    const char* text = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
    // The search for a NUL stops at the given length: "abc", a NUL and "def" give "abc". With a
    // length of 0 the pointer is not read.
    const size_t used = length > 0 ? strnlen(text, size_t(length)) : 0;
    out.Clear();
    out.Append(text, used);
    gtk_selection_data_free(data);
    return true;
}

bool LClipboardOffers(GdkAtom* targets, gint count, const char* target)
{
    // Atoms are interned, one for each name, so comparing them is enough.
    const GdkAtom atom = gdk_atom_intern(target, FALSE);
    for (gint i = 0; i < count; ++i)
        if (targets[i] == atom) return true;
    return false;
}

}  // namespace

// True while a clipboard wait is running its nested main loop. Code run from that loop can ask
// this before it frees what the waiting functions still use.
bool LClipboardIsWaiting()
{
    return gLClipboardWaits > 0;
}

// Compares whole names, with case. Null and unknown names count as custom. The image names come
// from the table PasteImage uses, so a type added there is recognised here as well.
LClipboardFormat LClipboardFormatFromTarget(const char* target)
{
    static const char* const kText[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                        "STRING",      "TEXT",                     "COMPOUND_TEXT"};
    if (!target) return kLClipboardFormatCustom;
    for (const char* t : kText)
        if (strcmp(target, t) == 0) return kLClipboardFormatText;
    if (strcmp(target, kLClipboardRTFTarget) == 0 || strcmp(target, kLClipboardRTFTargetAlternative) == 0)
        return kLClipboardFormatRTF;
    for (const LClipboardImageType& type : kLClipboardImageTypes)
        if (strcmp(target, type.target) == 0) return kLClipboardFormatImage;
    if (strcmp(target, "text/uri-list") == 0) return kLClipboardFormatFileURL;
    return kLClipboardFormatCustom;
}

// --- Copying ---

void LClipboard::StartCopyOperation()
{
    // The first call of an object starts afresh and later ones do nothing, so several flavours can
    // be added to the same copy. A copy begun while a request is being answered is ignored,
    // because clearing would free the offer in use.
    if (copyStarted || gLClipboardServing) return;
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return;
    // Only an offer of our own is cleared. Another program's data stays until the first flavour is
    // placed.
    if (gLClipboardOffer) gtk_clipboard_clear(clipboard);
    gLClipboardOffer = nullptr;
    copyStarted = true;
}

bool LClipboard::RenderCustomFormat(const void* data, unsigned long size, const char* name)
{
    if (!name || !*name) return false;
    // A null pointer would be read as a promise by LClipboardRender, so missing data is passed as
    // an address with size 0.
    static const char kNothing = 0;
    (void)LClipboardRender(false, name, data ? static_cast<const char*>(data) : &kNothing, data ? size : 0);
    return true;
}

// Promises a format without making its data; the render handler is asked for it when a reader
// wants it. A text name promises the one text flavour, whichever text name it is, so "STRING"
// after "text/plain" adds nothing.
bool LClipboard::SetCopyAvailableCustomFormat(const char* name)
{
    if (!name || !*name) return false;
    StartCopyOperation();
    const bool text = LClipboardFormatFromTarget(name) == kLClipboardFormatText;
    return LClipboardRender(text, name, nullptr, 0);
}

// Null gives an empty flavour, not a promise, and LClipboardRenderText does the same.
void LClipboardRenderRTF(const char* rtf)
{
    (void)LClipboardRender(false, kLClipboardRTFTarget, rtf ? rtf : "", rtf ? strlen(rtf) : 0);
}

void LClipboardRenderText(const char* text)
{
    (void)LClipboardRender(true, nullptr, text ? text : "", text ? strlen(text) : 0);
}

void LClipboardCopyRTF(const char* rtf, const char* plainText)
{
    LClipboard clipboard;
    clipboard.StartCopyOperation();
    LClipboardRenderRTF(rtf);
    // Once the first call has set copyStarted this one has no effect, so the RTF stays and the
    // text joins it in the same offer.
    clipboard.StartCopyOperation();
    LClipboardRenderText(plainText);
}

// --- Testing and pasting ---

bool LClipboard::HasRTF()
{
    const LClipboardWait wait;
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    return gtk_clipboard_wait_is_target_available(clipboard, gdk_atom_intern_static_string(kLClipboardRTFTarget)) ||
           gtk_clipboard_wait_is_target_available(clipboard,
                                                  gdk_atom_intern_static_string(kLClipboardRTFTargetAlternative));
}

bool LClipboard::HasText()
{
    const LClipboardWait wait;
    GtkClipboard* clipboard = LClipboardGet();
    return clipboard && gtk_clipboard_wait_is_text_available(clipboard);
}

bool LClipboardHasText()
{
    return LClipboard::HasText();
}

unsigned long LClipboardLocalChangeCount()
{
    return gLClipboardLocalChanges;
}

// Looks at the names of the targets and decodes nothing, so PasteImage can still fail after a true
// result.
bool LClipboard::HasImage()
{
    const LClipboardWait wait;
    GtkClipboard* clipboard = LClipboardGet();
    GdkAtom* targets = nullptr;
    gint count = 0;
    if (!clipboard || !gtk_clipboard_wait_for_targets(clipboard, &targets, &count)) return false;
    bool found = false;
    for (const LClipboardImageType& type : kLClipboardImageTypes)
        if (LClipboardOffers(targets, count, type.target)) found = true;
    g_free(targets);
    return found;
}

// Copies the names into strings, so the result no longer depends on the atoms array, which the
// caller may free.
static LClipboardTargets LClipboardTargetsOf(GdkAtom* atoms, gint count)
{
    LClipboardTargets targets;
    for (gint i = 0; i < count; ++i) {
        gchar* name = gdk_atom_name(atoms[i]);
        if (name) targets.names.push_back(name);
        g_free(name);
    }
    return targets;
}

bool LClipboardTargets::Has(const char* name) const
{
    if (!name || !*name) return false;
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

bool LClipboardTargets::HasRTF() const
{
    return Has(kLClipboardRTFTarget) || Has(kLClipboardRTFTargetAlternative);
}

// Works on the names already fetched and does not wait for the clipboard. They are turned back
// into atoms because GTK's test for text takes atoms.
bool LClipboardTargets::HasText() const
{
    std::vector<GdkAtom> atoms;
    for (const std::string& n : names) atoms.push_back(gdk_atom_intern(n.c_str(), FALSE));
    return !atoms.empty() && gtk_targets_include_text(atoms.data(), gint(atoms.size()));
}

bool LClipboardTargets::HasImage() const
{
    for (const LClipboardImageType& type : kLClipboardImageTypes)
        if (Has(type.target)) return true;
    return false;
}

// Asks for the targets without a nested main loop; done is called later, when the answer arrives.
// Without a clipboard it is called at once with an empty list, before this function returns, so
// callers must be ready for both.
void LClipboardRequestTargets(std::function<void(const LClipboardTargets&)> done)
{
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) {
        done(LClipboardTargets());
        return;
    }
    gtk_clipboard_request_targets(
        clipboard,
        [](GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
            // Takes back the function object allocated for the request, so it is freed after the
            // call, even if the call throws. A null atoms array is passed on as an empty list.
            std::unique_ptr<std::function<void(const LClipboardTargets&)>> call(
                static_cast<std::function<void(const LClipboardTargets&)>*>(data));
            (*call)(LClipboardTargetsOf(atoms, atoms ? count : 0));
        },
        new std::function<void(const LClipboardTargets&)>(std::move(done)));
}

// The waiting form of LClipboardRequestTargets. It runs a nested main loop, so other handlers may
// run before it returns. An empty list means no clipboard or no targets.
LClipboardTargets LClipboardWaitForTargets()
{
    const LClipboardWait wait;
    GtkClipboard* clipboard = LClipboardGet();
    GdkAtom* atoms = nullptr;
    gint count = 0;
    if (!clipboard || !gtk_clipboard_wait_for_targets(clipboard, &atoms, &count)) return LClipboardTargets();
    LClipboardTargets targets = LClipboardTargetsOf(atoms, count);
    g_free(atoms);
    return targets;
}

bool LClipboard::HasCustomFormat(const char* name)
{
    const LClipboardWait wait;
    if (!name || !*name) return false;
    GtkClipboard* clipboard = LClipboardGet();
    return clipboard && gtk_clipboard_wait_is_target_available(clipboard, gdk_atom_intern(name, FALSE));
}

bool LClipboard::PasteRTF(LStringLongTemplate<char>& out)
{
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    // The second name is tried only when the first gives no data. Both go through LClipboardFetch,
    // which counts the wait. If neither is there, out keeps its old contents.
    return LClipboardPasteTarget(clipboard, kLClipboardRTFTarget, out) ||
           LClipboardPasteTarget(clipboard, kLClipboardRTFTargetAlternative, out);
}

bool LClipboard::PasteText(LStringLongTemplate<char>& out)
{
    const LClipboardWait wait;
    out.Clear();
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (!text) return false;
    out.Append(text, strlen(text));
    g_free(text);
    return true;
}

// Tries the offered types in the order of the table until one decodes. With JPEG and PNG both on
// offer PNG is taken, and JPEG is read only if the PNG fails.
bool LClipboard::PasteImage(LImageBuffer& out)
{
    const LClipboardWait wait;
    GtkClipboard* clipboard = LClipboardGet();
    GdkAtom* targets = nullptr;
    gint count = 0;
    if (!clipboard || !gtk_clipboard_wait_for_targets(clipboard, &targets, &count)) return false;
    bool pasted = false;
    // A type that does not decode gives way to the next one offered.
    for (const LClipboardImageType& type : kLClipboardImageTypes) {
        if (pasted || !LClipboardOffers(targets, count, type.target)) continue;
        GtkSelectionData* data = LClipboardFetch(clipboard, type.target);
        if (!data) continue;
        LInputStreamBuffer stream(gtk_selection_data_get_data(data), uint64_t(gtk_selection_data_get_length(data)));
        // Decoding goes into a local image, so out is touched only once there is a whole picture.
        LImageBuffer image;
        LProcessImageLoad<LInputStreamBuffer> record;
        record.stream = &stream;
        record.codec = LImageCodec(type.codec);
        record.target = &image;
        LProcessInterfaceVoid job;
        if (Process(job, record) == LProcessResultSuccess && image.IsValid()) {
            out.Assign(image);
            pasted = true;
        }
        // Freed after the decoding, since the stream was set up on the selection's own bytes.
        gtk_selection_data_free(data);
    }
    g_free(targets);
    return pasted;
}

bool LClipboard::PasteCustomFormat(LSizedArray<unsigned char>& out, const char* name)
{
    if (!name || !*name) return false;
    GtkClipboard* clipboard = LClipboardGet();
    if (!clipboard) return false;
    GtkSelectionData* data = LClipboardFetch(clipboard, name);
    if (!data) return false;
    const uint64_t length = uint64_t(gtk_selection_data_get_length(data));
    // Filled first and assigned at the end, so out keeps its old contents when the memory cannot
    // be had and the result is false.
    LSizedArray<unsigned char> bytes;
    const bool ok = bytes.SetArrayCapacityLarge(length);
    if (ok) {
        // With a length of 0 the source may be null, which memcpy does not allow.
        if (length) memcpy(bytes.data, gtk_selection_data_get_data(data), size_t(length));
        bytes.size = length;
        out.Assign(bytes);
    }
    gtk_selection_data_free(data);
    return ok;
}

// --- Deferred rendering ---

LClipboardRenderHandler::~LClipboardRenderHandler()
{
    // Another handler may have registered since, and that one must stay.
    if (gLClipboardRenderHandler == this) gLClipboardRenderHandler = nullptr;
}

void LClipboardRenderHandler::ClipboardRenderInit(LWindow& window)
{
    (void)window;
    // One handler serves the whole process, and the latest call wins.
    gLClipboardRenderHandler = this;
}

// Has the remaining promises made while the handler can still answer; after this
// LClipboardKeepPromise finds no handler and those flavours would be lost. A handler that is no
// longer the registered one does nothing here.
void LClipboardRenderHandler::ClipboardRenderDestroy(LWindow& window)
{
    (void)window;
    if (gLClipboardRenderHandler != this) return;
    LClipboardOffer* offer = gLClipboardOffer;
    if (offer)
        for (size_t i = 0; i < offer->flavours.size(); ++i) (void)LClipboardKeepPromise(offer, i);
    gLClipboardRenderHandler = nullptr;
    // The offer stays ours; a clipboard manager, when one runs, takes a copy to keep.
    GtkClipboard* clipboard = LClipboardGet();
    // Rendering calls out to the handler, so the offer is checked to be the current one before it
    // is stored.
    if (offer && clipboard && gLClipboardOffer == offer) {
        gtk_clipboard_set_can_store(clipboard, nullptr, 0);
        gtk_clipboard_store(clipboard);
    }
}

// --- Change monitor ---

LCocoaPasteBoard::LCocoaPasteBoard(LMainWindow* mainWindow) : pMainWindow(mainWindow) {}

// The signal carries a bare pointer to this object, so it is disconnected before the object goes.
LCocoaPasteBoard::~LCocoaPasteBoard()
{
    pMainWindow = nullptr;
    GtkClipboard* clipboard = LClipboardGet();
    if (nOwnerChangeHandler && clipboard) g_signal_handler_disconnect(clipboard, nOwnerChangeHandler);
}

void LCocoaPasteBoard::scheduleEventMonitorHandle()
{
    GtkClipboard* clipboard = LClipboardGet();
    // Handler ids from GLib are above zero, so a nonzero value means connected; a second call does
    // not connect twice.
    if (nOwnerChangeHandler || !clipboard) return;
    nOwnerChangeHandler = g_signal_connect(clipboard, "owner-change",
                                           G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer self) {
                                               LCocoaPasteBoard* monitor = static_cast<LCocoaPasteBoard*>(self);
                                               ++monitor->changeCount;
                                               monitor->checkForChangesInPasteboard();
                                           }),
                                           this);
}

void LCocoaPasteBoard::checkForChangesInPasteboard()
{
    // The two counters turn changes into at most one event per check: if changeCount went from 3
    // to 5 since the last one, the window hears of it once.
    if (changeCount == lastChangeCount) return;
    // Noted before the window is told, so a check made from within EvClipboardChanged returns at
    // once unless there was a new change.
    lastChangeCount = changeCount;
    if (pMainWindow) pMainWindow->EvClipboardChanged();
}
