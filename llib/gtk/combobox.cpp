// Combo boxes: the box view, its manager (rows, commands, the end-of-editing rule), the number
// check and the window operations.
#include "llib/gtk/combobox.h"

#include <gtk/gtk.h>

#include <cstring>

#include "darkcontrolsimpl.h"
#include "llib/gui/darktheme.h"
#include "staticsupport.h"
#include "textundo.h"

// Separators have no flag of their own. A row is one when its text equals this string, so any item
// added with exactly this text is counted and skipped as a separator too.
const char* const kLComboBoxSeparatorText = "------------------------------";
const char* const kLComboBoxNumberOnlyMessage = "You can only type a number here.";

// The commands are looked up on the view by these keys. LComboEntryPaste reads an id of -1 as no
// command under its key.
static const char* const kLComboTextChangedKey = "keyCmdTextChanged";
static const char* const kLComboFocusLostKey = "keyCmdTextFocusLost";
static const char* const kLComboFocusSetKey = "keyCmdTextFocusSet";
static const char* const kLComboClickKey = "keyCmdTextClick";
static const char* const kLComboPasteKey = "keyCmdTextPaste";

// --- The view ---

struct LCocoaComboBoxImpl {
    // The parent instance must stay the first member, because GObject treats a pointer to this
    // struct as a pointer to a GtkComboBox.
    GtkComboBox parent;
    LMacWindow* pWindow;  // not owned
    gboolean bNumeric;
    gboolean isExtended;
    gboolean acceptsFirstResponder;
    // Null until the very end of LCocoaComboBoxImplNew and again after finalize. LComboLive tests
    // it, so signals that arrive before the view is complete are ignored.
    LCocoaComboBoxManager* manager;  // owned
    // Row n here is row n of the manager's arrItems. Only insertRow, removeRow and deleteAllItems
    // change the rows, and they change both lists together.
    GtkListStore* store;             // referenced: the rows as the list shows them
    char* prompt;                    // owned
    // A counter and not a flag, so that nested program changes stay quiet until the outermost one
    // has finished.
    int quiet;                       // text set by the program: no text command, no number check
    // Set when the entry gains the focus or its text is typed, and cleared by LComboEndEditing. It
    // makes Enter followed by a loss of focus end the editing once, not twice.
    gboolean editing;
    gboolean disposed;
};

struct LCocoaComboBoxImplClass {
    GtkComboBoxClass parent_class;
};

G_DEFINE_TYPE(LCocoaComboBoxImpl, l_cocoa_combo_box_impl, GTK_TYPE_COMBO_BOX)

bool LIsCocoaComboBoxImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_combo_box_impl_get_type());
}

// Gives null for a null pointer or another kind of widget, which turns the functions built on it
// into no-ops for a wrong view.
static LCocoaComboBoxImpl* LComboGet(GtkWidget* view)
{
    return LIsCocoaComboBoxImpl(view) ? reinterpret_cast<LCocoaComboBoxImpl*>(view) : nullptr;
}

// GTK needs valid UTF-8, so text from callers passes through here first. Null fails, an empty
// string passes.
static bool LComboTextOk(const char* text)
{
    return text && g_utf8_validate(text, -1, nullptr);
}

// Dispose may run more than once and the parent's part takes the child entry down. Marking the
// view first makes the handlers ignore signals sent during that time, while the manager stays
// allocated until finalize.
static void l_cocoa_combo_box_impl_dispose(GObject* object)
{
    reinterpret_cast<LCocoaComboBoxImpl*>(object)->disposed = TRUE;
    G_OBJECT_CLASS(l_cocoa_combo_box_impl_parent_class)->dispose(object);
}

static void l_cocoa_combo_box_impl_finalize(GObject* object)
{
    LCocoaComboBoxImpl* self = reinterpret_cast<LCocoaComboBoxImpl*>(object);
    delete self->manager;
    self->manager = nullptr;
    if (self->store) g_object_unref(self->store);
    self->store = nullptr;
    g_free(self->prompt);
    self->prompt = nullptr;
    G_OBJECT_CLASS(l_cocoa_combo_box_impl_parent_class)->finalize(object);
}

static void l_cocoa_combo_box_impl_class_init(LCocoaComboBoxImplClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = l_cocoa_combo_box_impl_dispose;
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_combo_box_impl_finalize;
    LStaticsInstallFrameSizing(GTK_WIDGET_CLASS(klass));
}

static void l_cocoa_combo_box_impl_init(LCocoaComboBoxImpl* self)
{
    self->pWindow = nullptr;
    self->bNumeric = FALSE;
    self->isExtended = FALSE;
    self->acceptsFirstResponder = TRUE;
    self->manager = nullptr;
    self->store = nullptr;
    self->prompt = nullptr;
    self->quiet = 0;
    self->editing = FALSE;
    self->disposed = FALSE;
}

// The test each signal handler makes before it touches the manager. It has to be repeated after a
// command has been sent, since the command's receiver may have destroyed the view.
static bool LComboLive(LCocoaComboBoxImpl* self)
{
    return self && !self->disposed && self->manager;
}

// The row's text of the selected row, or null.
static bool LComboActiveRowText(LCocoaComboBoxImpl* self, std::string& text)
{
    int row = gtk_combo_box_get_active(GTK_COMBO_BOX(self));
    if (row < 0) return false;
    // 260 bytes is the size objectValueForItemAtIndex assumes for its buffer.
    char buffer[260];
    self->manager->objectValueForItemAtIndex(row, buffer);
    text = buffer;
    return true;
}

// Order matters: program changes and list choices drop out first, and only real typing hides the
// number tip, marks the box as edited and sends the text command.
static void LComboEntryChanged(GtkEditable* editable, gpointer data)
{
    LCocoaComboBoxImpl* self = static_cast<LCocoaComboBoxImpl*>(data);
    if (!LComboLive(self) || self->quiet) return;
    // A row chosen from the list shows its text: that is no typing.
    std::string rowText;
    if (LComboActiveRowText(self, rowText) && rowText == gtk_entry_get_text(GTK_ENTRY(editable))) return;
    GtkWidget* view = GTK_WIDGET(self);
    if (self->pWindow) self->pWindow->BubbleTipHide(self->pWindow->bubbleTip);
    self->editing = TRUE;
    LCocoaViewCategory::sendCommandWithKey(view, kLComboTextChangedKey, static_cast<LWindow*>(self->pWindow));
}

// Shared by Enter and loss of focus. The focus-lost command goes out before the manager adds the
// typed text to the list, so its receiver still sees the list without a new entry.
static void LComboEndEditing(LCocoaComboBoxImpl* self)
{
    if (!LComboLive(self) || !self->editing) return;
    // Cleared before the command is sent, so that a focus change caused by the command's receiver
    // does not run the ending a second time.
    self->editing = FALSE;
    // The command may destroy the box. This reference keeps the memory valid for the LComboLive
    // test after it, which then skips the manager's part.
    g_object_ref(self);
    LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(self), kLComboFocusLostKey, static_cast<LWindow*>(self->pWindow));
    if (LComboLive(self)) self->manager->controlTextDidEndEditing();
    g_object_unref(self);
}

static gboolean LComboEntryFocusIn(GtkWidget*, GdkEventFocus*, gpointer data)
{
    LCocoaComboBoxImpl* self = static_cast<LCocoaComboBoxImpl*>(data);
    if (!LComboLive(self)) return FALSE;
    self->editing = TRUE;
    LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(self), kLComboFocusSetKey, static_cast<LWindow*>(self->pWindow));
    // FALSE lets the entry go on with its own focus handling, such as showing the caret.
    return FALSE;
}

// A box with a paste command sends it instead of pasting.
static void LComboEntryPaste(GtkEntry* entry, gpointer data)
{
    LCocoaComboBoxImpl* self = static_cast<LCocoaComboBoxImpl*>(data);
    GtkWidget* view = GTK_WIDGET(self);
    // With no paste command set, the handler leaves the signal alone and GTK pastes as usual.
    if (!LComboLive(self) || LCocoaViewCategory::getCommandId(view, kLComboPasteKey) == -1) return;
    // Connected handlers run before GTK's default one for this signal, so stopping it here
    // prevents the paste itself.
    g_signal_stop_emission_by_name(entry, "paste-clipboard");
    LCocoaViewCategory::sendCommandWithKey(view, kLComboPasteKey, static_cast<LWindow*>(self->pWindow));
}

static gboolean LComboEntryFocusOut(GtkWidget*, GdkEventFocus*, gpointer data)
{
    LComboEndEditing(static_cast<LCocoaComboBoxImpl*>(data));
    return FALSE;
}

// Enter leaves the focus in the entry. If the user types on, LComboEntryChanged sets editing again
// and the later loss of focus counts; without more typing it sends nothing.
static void LComboEntryActivate(GtkEntry*, gpointer data)
{
    LComboEndEditing(static_cast<LCocoaComboBoxImpl*>(data));
}

// One unsigned decimal number, nothing else.
static bool LComboIsNumber(const std::string& text)
{
    // A sign, space or decimal point fails as well: "12" passes, "-12" and "1.5" do not. The
    // number of digits is not limited here.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Typed text of a numeric box: deletions pass unchecked, every other result must be a number.
static void LComboEntryInsertText(GtkEditable* editable, const gchar* text, gint length, gint* position,
                                  gpointer data)
{
    LCocoaComboBoxImpl* self = static_cast<LCocoaComboBoxImpl*>(data);
    // Text set by the program is let through, so a numeric box can be given other text through
    // setCurrentText.
    if (!LComboLive(self) || self->quiet || !self->bNumeric) return;
    std::string current = gtk_entry_get_text(GTK_ENTRY(editable));
    // GTK passes a negative length for text that ends at its null byte; otherwise the length is in
    // bytes and the text need not be terminated.
    size_t bytes = length < 0 ? strlen(text) : size_t(length);
    // The position counts characters while substr counts bytes. After a leading "é", position 1 is
    // byte 2.
    const char* at = g_utf8_offset_to_pointer(current.c_str(), *position);
    size_t offset = size_t(at - current.c_str());
    if (offset > current.size()) offset = current.size();
    // Builds the text as it would be after the insertion. Typing "x" at position 1 of "12" gives
    // "1x2", which is refused; typing "5" there gives "152", which passes.
    std::string proposed = current.substr(0, offset) + std::string(text, bytes) + current.substr(offset);
    if (proposed.empty() || LComboIsNumber(proposed)) return;
    // The handler runs before the default insertion, so stopping the signal leaves the entry's
    // text as it was. The manager then shows the reason in a bubble tip.
    g_signal_stop_emission_by_name(editable, "insert-text");
    self->manager->didFailToValidatePartialString(kLComboBoxNumberOnlyMessage);
}

// GTK also emits this signal when the active row is cleared, for instance by typing, and then no
// command is wanted. The quiet counter is not consulted, so a row selected by the program sends
// the selection command as well.
static void LComboChanged(GtkComboBox* box, gpointer)
{
    LCocoaComboBoxImpl* self = reinterpret_cast<LCocoaComboBoxImpl*>(box);
    if (!LComboLive(self) || gtk_combo_box_get_active(box) < 0) return;
    self->manager->comboBoxSelectionDidChange();
}

// The property changes on opening and on closing, so its value is read and only an opening goes
// on.
static void LComboPopupShown(GObject* object, GParamSpec*, gpointer)
{
    LCocoaComboBoxImpl* self = reinterpret_cast<LCocoaComboBoxImpl*>(object);
    if (!LComboLive(self)) return;
    gboolean shown = FALSE;
    g_object_get(object, "popup-shown", &shown, nullptr);
    if (!shown) return;
    // Editing loses its focus before the drop-down command goes out. That can send commands of its
    // own, hence the second LComboLive test.
    LCocoaViewCategory::loseEditControlFocus(GTK_WIDGET(self));
    if (LComboLive(self)) self->manager->comboBoxWillPopUp();
}

static gboolean LComboEntryButtonPress(GtkWidget* entry, GdkEventButton* event, gpointer data)
{
    LCocoaComboBoxImpl* self = static_cast<LCocoaComboBoxImpl*>(data);
    // A double click delivers further events of other types; only the plain press counts, so each
    // press sends at most one click command.
    if (!LComboLive(self) || event->type != GDK_BUTTON_PRESS) return FALSE;
    if (event->button == 3) {
        LCocoaViewCategory::loseEditControlFocus(entry);
    } else if (event->button == 1) {
        LCocoaViewCategory::sendCommandWithKey(GTK_WIDGET(self), kLComboClickKey, static_cast<LWindow*>(self->pWindow));
    }
    // FALSE lets the entry handle the press too, for its caret, selection or context menu.
    return FALSE;
}

// The user's typing: not a text the program sets, and in the box being edited.
static bool LComboEntryUserEdit(GtkWidget* entry)
{
    // The undo code hands over the entry, whose parent is the combo box. If the parent is anything
    // else, LComboGet gives null and the edit does not count as the user's.
    LCocoaComboBoxImpl* self = LComboGet(gtk_widget_get_parent(entry));
    return self && LComboLive(self) && !self->quiet && gtk_widget_is_focus(entry);
}

// Builds the view, its one-column store and the entry's handlers, and creates the manager last,
// which brings the handlers to life. The result has a floating reference, as new GTK widgets do,
// which the container it is added to takes over.
GtkWidget* LCocoaComboBoxImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    LStaticsInstallScreenCss();
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_combo_box_impl_get_type(), "has-entry", TRUE, nullptr));
    LCocoaComboBoxImpl* self = reinterpret_cast<LCocoaComboBoxImpl*>(view);
    self->pWindow = window;
    // The reference from this call is kept in the struct and released in finalize; the combo box
    // and the completion take their own.
    self->store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_combo_box_set_model(GTK_COMBO_BOX(view), GTK_TREE_MODEL(self->store));
    // Column 0 holds the text for the list, the entry and the completion alike.
    gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(view), 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(view), "lcombo");
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(view));
    // Typing completes from the list.
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(self->store));
    gtk_entry_completion_set_text_column(completion, 0);
    // The rest of a match is written into the entry itself; the completion's own popup stays off,
    // as the box already has a list.
    gtk_entry_completion_set_inline_completion(completion, TRUE);
    gtk_entry_completion_set_popup_completion(completion, FALSE);
    gtk_entry_set_completion(GTK_ENTRY(entry), completion);
    // The entry holds its own reference by now, so the local one is dropped.
    g_object_unref(completion);
    g_signal_connect(entry, "changed", G_CALLBACK(LComboEntryChanged), self);
    g_signal_connect(entry, "insert-text", G_CALLBACK(LComboEntryInsertText), self);
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(LComboEntryFocusIn), self);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(LComboEntryFocusOut), self);
    g_signal_connect(entry, "activate", G_CALLBACK(LComboEntryActivate), self);
    g_signal_connect(entry, "button-press-event", G_CALLBACK(LComboEntryButtonPress), self);
    g_signal_connect(entry, "paste-clipboard", G_CALLBACK(LComboEntryPaste), self);
    LTextUndoAttachEntry(entry, LComboEntryUserEdit);
    g_signal_connect(view, "changed", G_CALLBACK(LComboChanged), nullptr);
    g_signal_connect(view, "notify::popup-shown", G_CALLBACK(LComboPopupShown), nullptr);
    LViewSetFrame(view, x, y, w, h);
    self->manager = new LCocoaComboBoxManager(view, window);
    return view;
}

void LCocoaComboBoxImplSetID(GtkWidget* view, int id)
{
    if (LComboGet(view)) LCocoaViewCategory::setTag(view, id);
}

// Null for another widget, a missing one or a box being destroyed. The window operations rely on
// this to do nothing in those cases.
LCocoaComboBoxManager* LCocoaComboBoxImplGetManager(GtkWidget* view)
{
    LCocoaComboBoxImpl* self = LComboGet(view);
    return LComboLive(self) ? self->manager : nullptr;
}

GtkWidget* LCocoaComboBoxImplGetEntry(GtkWidget* view)
{
    return LComboGet(view) ? gtk_bin_get_child(GTK_BIN(view)) : nullptr;
}

void LCocoaComboBoxImplSetIsNumeric(GtkWidget* view, bool numeric)
{
    if (LCocoaComboBoxImpl* self = LComboGet(view)) self->bNumeric = numeric;
}

bool LCocoaComboBoxImplIsNumeric(GtkWidget* view)
{
    LCocoaComboBoxImpl* self = LComboGet(view);
    return self && self->bNumeric;
}

void LCocoaComboBoxImplSetIsExtended(GtkWidget* view, bool extended)
{
    if (LCocoaComboBoxImpl* self = LComboGet(view)) self->isExtended = extended;
}

bool LCocoaComboBoxImplIsExtended(GtkWidget* view)
{
    LCocoaComboBoxImpl* self = LComboGet(view);
    return self && self->isExtended;
}

// Null or invalid UTF-8 removes the prompt.
void LCocoaComboBoxImplSetPrompt(GtkWidget* view, const char* prompt)
{
    LCocoaComboBoxImpl* self = LComboGet(view);
    if (!self) return;
    g_free(self->prompt);
    self->prompt = LComboTextOk(prompt) ? g_strdup(prompt) : nullptr;
    gtk_entry_set_placeholder_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(view))), self->prompt);
}

// Replaces the selection and leaves the new text selected. With "bc" selected in "abcd", pasting
// "xyz" gives "axyzd": start is 1, position moves to 4, and characters 1 to 3 are selected. The
// quiet counter is not raised, so a numeric box checks the text like typing.
void LCocoaComboBoxImplPasteTextOverSelection(GtkWidget* view, const char* text)
{
    if (!LComboGet(view) || !LComboTextOk(text)) return;
    GtkEditable* editable = GTK_EDITABLE(gtk_bin_get_child(GTK_BIN(view)));
    gtk_editable_delete_selection(editable);
    int start = gtk_editable_get_position(editable);
    int position = start;
    gtk_editable_insert_text(editable, text, -1, &position);
    gtk_editable_select_region(editable, start, position);
}

// Both indexes are characters and last is included, while GTK's end is not, hence the + 1: first 2
// and last 4 select three characters. If another widget has the focus, the entry borrows it for
// the selection and then gives it back.
void LCocoaComboBoxImplSelectTextFromIndex(GtkWidget* view, int first, int last)
{
    if (!LComboGet(view)) return;
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(view));
    GtkWidget* top = gtk_widget_get_toplevel(view);
    GtkWidget* previous = top && GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    bool borrowed = previous != entry && top && GTK_IS_WINDOW(top);
    if (borrowed) gtk_window_set_focus(GTK_WINDOW(top), entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), first, last + 1);
    if (borrowed) gtk_window_set_focus(GTK_WINDOW(top), previous);
}

// --- Manager ---

LCocoaComboBoxManager::LCocoaComboBoxManager(GtkWidget* comboBox, LMacWindow* window)
    : cmbBox(comboBox), pWindow(window)
{
}

LCocoaComboBoxManager::~LCocoaComboBoxManager() = default;

// An unchecked cast, valid because a manager's cmbBox is the view that created it.
static LCocoaComboBoxImpl* LComboOf(GtkWidget* box)
{
    return reinterpret_cast<LCocoaComboBoxImpl*>(box);
}

// The row must lie between 0 and the current number of rows; callers check that. The separator
// count, arrItems and the store must change together, or entry numbers and visible rows drift
// apart.
void LCocoaComboBoxManager::insertRow(const Item& item, int row)
{
    if (item.text == kLComboBoxSeparatorText) ++nSeparators;
    arrItems.insert(arrItems.begin() + row, item);
    LCocoaComboBoxImpl* box = LComboOf(cmbBox);
    ++box->quiet;
    // Inserting row and text in one call spares the list a moment with an empty row. The -1 ends
    // the column and value pairs.
    gtk_list_store_insert_with_values(box->store, nullptr, row, 0, item.text.c_str(), -1);
    --box->quiet;
}

// The row must exist. Its text is looked at before the erase, since afterwards the index belongs
// to the next row.
void LCocoaComboBoxManager::removeRow(int row)
{
    if (arrItems[size_t(row)].text == kLComboBoxSeparatorText) --nSeparators;
    arrItems.erase(arrItems.begin() + row);
    LCocoaComboBoxImpl* box = LComboOf(cmbBox);
    GtkTreeIter iter;
    ++box->quiet;
    if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(box->store), &iter, nullptr, row))
        gtk_list_store_remove(box->store, &iter);
    --box->quiet;
}

int LCocoaComboBoxManager::appendItem(const Item& item)
{
    insertRow(item, int(arrItems.size()));
    return int(arrItems.size()) - 1;
}

// Two numberings are in use: rows count separators, entries do not. With the rows "A", separator,
// "B", entry 1 is row 2, and entry 2 gives -1.
int LCocoaComboBoxManager::rowOfEntry(int entry) const
{
    if (entry < 0) return -1;
    int index = 0;
    for (size_t row = 0; row < arrItems.size(); ++row) {
        if (arrItems[row].text == kLComboBoxSeparatorText) continue;
        if (index == entry) return int(row);
        ++index;
    }
    return -1;
}

// Exact, case-sensitive comparison over all rows, separators included. The result is a row, not an
// entry number.
int LCocoaComboBoxManager::getItemWithText(const char* text) const
{
    if (!text) return -1;
    for (size_t row = 0; row < arrItems.size(); ++row)
        if (arrItems[row].text == text) return int(row);
    return -1;
}

int LCocoaComboBoxManager::addItem(const char* text)
{
    if (LComboOf(cmbBox)->isExtended) return addItem(text, 0, -1, -1);
    return addItem(text, 0);
}

// Texts are unique in the list: one already there returns its row and keeps its old data. The
// result counts separators, so "B" added after "A" and a separator returns 2, although it is entry
// 1.
int LCocoaComboBoxManager::addItem(const char* text, uint64_t data)
{
    if (!LComboTextOk(text)) return -1;
    int existing = getItemWithText(text);
    if (existing >= 0) return existing;
    Item item;
    item.text = text;
    item.data = data;
    return appendItem(item);
}

int LCocoaComboBoxManager::addItem(const char* text, uint64_t data, int image, int selectedImage)
{
    if (!LComboTextOk(text)) return -1;
    int existing = getItemWithText(text);
    if (existing >= 0) return existing;
    bool extended = LComboOf(cmbBox)->isExtended;
    // Only an extended box can hold images. An image above 0 is refused in a plain box, while 0 or
    // less is accepted and not stored.
    if (image > 0 && !extended) return -1;
    Item item;
    item.text = text;
    item.data = data;
    item.extended = extended;
    if (extended) {
        item.image = image;
        item.imageSelected = selectedImage;
    }
    return appendItem(item);
}

// A duplicate returns its present row, whatever position was asked for. A row at or beyond the end
// becomes an append, which unlike an insertion never selects the new item.
int LCocoaComboBoxManager::insertItem(const char* text, int row)
{
    if (!LComboTextOk(text)) return -1;
    int existing = getItemWithText(text);
    if (existing >= 0) return existing;
    if (row < 0) return -1;
    if (row >= int(arrItems.size())) return addItem(text);
    Item item;
    item.text = text;
    insertRow(item, row);
    reloadAndSelectItem(row);
    return row;
}

// Follows the same rules as the shorter insertItem, with the image rule of addItem on top. The
// append path passes data and images on, so nothing is lost when row is past the end.
int LCocoaComboBoxManager::insertItem(const char* text, int row, uint64_t data, int image, int selectedImage)
{
    if (!LComboTextOk(text)) return -1;
    int existing = getItemWithText(text);
    if (existing >= 0) return existing;
    if (row < 0) return -1;
    bool extended = LComboOf(cmbBox)->isExtended;
    if (image > 0 && !extended) return -1;
    if (row >= int(arrItems.size())) return addItem(text, data, image, selectedImage);
    Item item;
    item.text = text;
    item.data = data;
    item.extended = extended;
    if (extended) {
        item.image = image;
        item.imageSelected = selectedImage;
    }
    insertRow(item, row);
    reloadAndSelectItem(row);
    return row;
}

// Selects the row only if none is active, so an existing choice survives an insertion. Setting it
// goes through LComboChanged and thus sends the selection command.
void LCocoaComboBoxManager::reloadAndSelectItem(int row)
{
    if (row < 0 || row >= int(arrItems.size())) return;
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(cmbBox)) < 0) gtk_combo_box_set_active(GTK_COMBO_BOX(cmbBox), row);
}

// Goes straight to appendItem, because addItem's search for duplicates would allow only one
// separator per list.
void LCocoaComboBoxManager::addSeparator()
{
    Item item;
    item.text = kLComboBoxSeparatorText;
    appendItem(item);
}

void LCocoaComboBoxManager::deleteItemAtIndex(int entry)
{
    int row = rowOfEntry(entry);
    if (row >= 0) removeRow(row);
}

// The separator count must be reset with the rows, or getItemCount would be too low from then on.
void LCocoaComboBoxManager::deleteAllItems()
{
    LCocoaComboBoxImpl* box = LComboOf(cmbBox);
    arrItems.clear();
    nSeparators = 0;
    ++box->quiet;
    gtk_list_store_clear(box->store);
    --box->quiet;
}

void LCocoaComboBoxManager::selectItemWithText(const char* text)
{
    int row = getItemWithText(text);
    if (row >= 0) gtk_combo_box_set_active(GTK_COMBO_BOX(cmbBox), row);
}

// Activating a row normally makes GTK copy its text into the entry. setCurrentText then finds the
// same text and returns, and it fills the entry quietly if the text still differs.
void LCocoaComboBoxManager::selectItemAtIndex(int entry)
{
    int row = rowOfEntry(entry);
    if (row < 0) return;
    gtk_combo_box_set_active(GTK_COMBO_BOX(cmbBox), row);
    setCurrentText(arrItems[size_t(row)].text.c_str());
}

// The reverse of rowOfEntry: takes the active row and subtracts the separators above it. With "A",
// separator, "B" and row 2 active the result is 1. No active row or an active separator gives -1.
int LCocoaComboBoxManager::getSelecteditem() const
{
    int row = gtk_combo_box_get_active(GTK_COMBO_BOX(cmbBox));
    if (row < 0 || row >= int(arrItems.size()) || arrItems[size_t(row)].text == kLComboBoxSeparatorText) return -1;
    int entry = 0;
    for (int r = 0; r < row; ++r)
        if (arrItems[size_t(r)].text != kLComboBoxSeparatorText) ++entry;
    return entry;
}

// The buffer must have room for 260 bytes, the limit passed to the copy. The same holds for
// getItemText and objectValueForItemAtIndex.
void LCocoaComboBoxManager::getCurrentText(char* buffer) const
{
    LCopyUTF8Cut(buffer, 260, gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cmbBox)))));
}

void LCocoaComboBoxManager::getItemText(char* buffer, int index, bool skipSeparators) const
{
    if (!buffer) return;
    buffer[0] = 0;
    // With skipSeparators the index is an entry number, otherwise a row. An index out of range
    // leaves the buffer empty.
    int row = skipSeparators ? rowOfEntry(index) : index;
    if (row >= 0 && row < int(arrItems.size())) LCopyUTF8Cut(buffer, 260, arrItems[size_t(row)].text.c_str());
}

void LCocoaComboBoxManager::setCurrentText(const char* text)
{
    if (!LComboTextOk(text)) return;
    GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cmbBox)));
    if (strcmp(gtk_entry_get_text(entry), text) == 0) return;
    LCocoaComboBoxImpl* box = LComboOf(cmbBox);
    // Keeps the replacement from being taken for typing: no text command, no number check and no
    // editing mark.
    ++box->quiet;
    gtk_entry_set_text(entry, text);
    --box->quiet;
}

void LCocoaComboBoxManager::setItemData(uint64_t data, int entry)
{
    int row = rowOfEntry(entry);
    if (row >= 0) arrItems[size_t(row)].data = data;
}

// A missing entry also gives 0, so the result alone does not tell it from an entry whose data is
// 0.
uint64_t LCocoaComboBoxManager::getItemDataAtIndex(int entry) const
{
    int row = rowOfEntry(entry);
    return row >= 0 ? arrItems[size_t(row)].data : 0;
}

// Entry numbers run from 0 to this count minus 1, as CBFindString relies on.
int LCocoaComboBoxManager::getItemCount() const
{
    return int(arrItems.size()) - nSeparators;
}

void LCocoaComboBoxManager::setImageForItem(int entry, int image, int selectedImage)
{
    int row = rowOfEntry(entry);
    // The item's own flag decides, fixed when it was added. Making the box extended later does not
    // open older items to images.
    if (row < 0 || !arrItems[size_t(row)].extended) return;
    arrItems[size_t(row)].image = image;
    arrItems[size_t(row)].imageSelected = selectedImage;
}

void LCocoaComboBoxManager::objectValueForItemAtIndex(int row, char* buffer) const
{
    LCopyUTF8Cut(buffer, 260, row >= 0 && row < int(arrItems.size()) ? arrItems[size_t(row)].text.c_str() : "");
}

void LCocoaComboBoxManager::comboBoxWillPopUp()
{
    LCocoaViewCategory::sendCommand(cmbBox, _dropdownCommand, 0, static_cast<LWindow*>(pWindow));
}

void LCocoaComboBoxManager::comboBoxSelectionDidChange()
{
    LCocoaViewCategory::sendCommand(cmbBox, _selectionChangeCommand, 0, static_cast<LWindow*>(pWindow));
}

void LCocoaComboBoxManager::didFailToValidatePartialString(const char* error)
{
    if (pWindow) pWindow->BubbleTipShow(pWindow->bubbleTip, LCocoaViewCategory::tag(cmbBox), error, 0, "");
}

// Typed text joins the list when editing ends. Empty text is left out, and text already listed
// adds nothing because addItem looks for it first.
void LCocoaComboBoxManager::controlTextDidEndEditing()
{
    char text[260];
    getCurrentText(text);
    if (text[0]) addItem(text);
}

// --- Window operations ---

static LCocoaComboBoxManager* LComboManager(const LMacWindow& window, int id)
{
    return LCocoaComboBoxImplGetManager(LMacWindow::GetControlHandle(window.hView, id));
}

void LMacWindow::AddComboBox(int id, int x, int y, int w)
{
    if (!hView) return;
    bool dark = IsDarkThemeOn();
    double fx = x, fy = y, fw = w, fh = dark ? 21 : 24;
    LStaticsAlignRect(GetBackingScaleFactor(), fx, fy, fw, fh);
    GtkWidget* view = LCocoaComboBoxImplNew(fx, fy, fw, fh, this);
    // The id must be set before the dark theme step, which is given only the window and the id.
    LCocoaComboBoxImplSetID(view, id);
    if (!LStaticsAddToContentView(*this, view, false)) return;
    LDarkThemeComboBoxInit(*this, id);
}

void LMacWindow::MoveComboBoxPixels(int id, int x, int y, int w, int h)
{
    if (LComboManager(*this, id)) MoveControlPixels(id, x, y, w, h);
}

int LMacWindow::CBAddString(int id, const char* text)
{
    LCocoaComboBoxManager* manager = LComboManager(*this, id);
    return manager ? manager->addItem(text) : -1;
}

void LMacWindow::CBAddSeparator(int id)
{
    if (LCocoaComboBoxManager* manager = LComboManager(*this, id)) manager->addSeparator();
}

void LMacWindow::CBPromptSet(int id, const char* text)
{
    LCocoaComboBoxImplSetPrompt(GetControlHandle(hView, id), text);
}

int LMacWindow::CBGetCount(int id)
{
    LCocoaComboBoxManager* manager = LComboManager(*this, id);
    return manager ? manager->getItemCount() : 0;
}

void LMacWindow::CBGetItemText(int id, int index, char* buffer)
{
    if (!buffer) return;
    buffer[0] = 0;
    if (LCocoaComboBoxManager* manager = LComboManager(*this, id)) manager->getItemText(buffer, index, true);
}

void LMacWindow::CBGetText(int id, char* buffer)
{
    if (!buffer) return;
    buffer[0] = 0;
    if (LCocoaComboBoxManager* manager = LComboManager(*this, id)) manager->getCurrentText(buffer);
}

// Text equal to the present one changes nothing and sends nothing. Otherwise the text is set
// quietly first, so selecting the matching row afterwards finds it in place and is not taken for
// typing. Text that is not in the list simply stays in the entry.
void LMacWindow::CBSetText(int id, const char* text)
{
    LCocoaComboBoxManager* manager = LComboManager(*this, id);
    if (!manager || !LComboTextOk(text)) return;
    char current[260];
    manager->getCurrentText(current);
    if (strcmp(current, text) == 0) return;
    manager->setCurrentText(text);
    manager->selectItemWithText(text);
}

int LMacWindow::CBFindString(int id, const char* text)
{
    LCocoaComboBoxManager* manager = LComboManager(*this, id);
    if (!manager || !text) return -1;
    char wanted[260];
    // Cut to the same size as the item texts from getItemText, so that a text too long for the
    // buffer can still match its item. The result is an entry number, as CBSetCurSel expects.
    LCopyUTF8Cut(wanted, sizeof wanted, text);
    char entry[260];
    for (int index = 0, count = manager->getItemCount(); index < count; ++index) {
        manager->getItemText(entry, index, true);
        if (strcmp(entry, wanted) == 0) return index;
    }
    return -1;
}

void LMacWindow::CBSetCurSel(int id, int index)
{
    if (LCocoaComboBoxManager* manager = LComboManager(*this, id)) manager->selectItemAtIndex(index);
}

int LMacWindow::CBGetCurSel(int id)
{
    LCocoaComboBoxManager* manager = LComboManager(*this, id);
    return manager ? manager->getSelecteditem() : -1;
}

void LMacWindow::HandleCBSelChange(int id, int command)
{
    if (LCocoaComboBoxManager* manager = LComboManager(*this, id)) manager->setSelectionChangeCommand(command);
}

// --- Dark theme ---

static const char* const kControlDarkThemeComboBoxKey = "kControlDarkThemeComboBoxKey";

static LComboBoxDark* LComboDark(GtkWidget* view)
{
    return LDarkThemePainter<LComboBoxDark>(view, kControlDarkThemeComboBoxKey);
}

// The entry is a widget of its own and has to be switched along with the box around it.
static void LComboDarkEnable(GtkWidget* view, bool on)
{
    LDarkThemeSetPainter(view, kControlDarkThemeComboBoxKey, on ? new LComboBoxDark(view, false) : nullptr);
    if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(view))) LViewEnableDarkTheme(entry, on);
}

static void LComboDarkDraw(GtkWidget* view, cairo_t* ctx, const RECT& r)
{
    LComboBoxDark* painter = LComboDark(view);
    if (!painter) return;
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(view));
    painter->Draw(ctx, entry && GTK_IS_ENTRY(entry) ? gtk_entry_get_text(GTK_ENTRY(entry)) : "", r);
    if (!entry || !gtk_widget_has_focus(entry)) return;
    // While it is being edited the text field draws the text, inside a blue focus ring.
    const double g = LMacWindow::GetBackingScaleFactor(view);
    cairo_save(ctx);
    // GTK draws the entry in widget units, so the context is scaled by the backing factor. The
    // saved state is restored before the focus ring, because r is used unscaled.
    cairo_scale(ctx, g, g);
    gtk_container_propagate_draw(GTK_CONTAINER(view), entry, ctx);
    cairo_restore(ctx);
    LDarkThemeDrawFocusRing(ctx, r);
}

// The flag is passed as a pointer to member, so hover and press share one function. Without a
// painter only the redraw is requested.
static void LComboDarkSet(GtkWidget* view, bool LComboBoxDark::*flag, bool on)
{
    if (LComboBoxDark* painter = LComboDark(view)) painter->*flag = on;
    gtk_widget_queue_draw(view);
}

// Only a press on the arrow button shows it pressed.
static void LComboDarkDown(GtkWidget* view, double x, double)
{
    // The arrow button is taken as the rightmost 20 units: in a box 100 wide, presses from x = 80
    // on count.
    if (x >= gtk_widget_get_allocated_width(view) - 20) LComboDarkSet(view, &LComboBoxDark::bPressed, true);
}

// The values are matched to the hooks by position, so their order must follow the struct's
// declaration.
static const LDarkThemeClassHooks kLComboDarkHooks = {
    LComboDarkEnable,
    LComboDarkDraw,
    false,
    [](GtkWidget* v, double, double) { LComboDarkSet(v, &LComboBoxDark::bHot, true); },
    [](GtkWidget* v, double, double) { LComboDarkSet(v, &LComboBoxDark::bHot, false); },
    nullptr,
    LComboDarkDown,
    [](GtkWidget* v, double, double) { LComboDarkSet(v, &LComboBoxDark::bPressed, false); },
};
// The initialiser registers the hooks during static initialisation. The type function is passed
// and not called, so the GObject type itself is not created that early here.
[[maybe_unused]] static const bool sLComboDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_combo_box_impl_get_type, &kLComboDarkHooks);
