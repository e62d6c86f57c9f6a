// The open, save and folder panels on GtkFileChooserDialog, their type pop-up, and the toolkit's
// answers to the file operations' user interface.
#include "llib/gtk/filepanel.h"
#include "llib/gtk/reveal.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include <gtk/gtk.h>

#include "llib/gtk/alert.h"
#include "llib/gtk/processdialog.h"
#include "llib/gtk/window.h"
#include "llib/gui/dialogmenu.h"
#include "windowimpl.h"

// --- Test seam ---

static LFilePanelShownHook gLFilePanelShownHook = nullptr;
static void* gLFilePanelShownContext = nullptr;

void LFilePanelSetShownHook(LFilePanelShownHook hook, void* context)
{
    // A null hook switches the announcements off; LFilePanelMapped and LFilePanelAnnounce both
    // test it.
    gLFilePanelShownHook = hook;
    gLFilePanelShownContext = context;
}

// --- Type pop-up ---

LSavePanelFileTypesControl::~LSavePanelFileTypesControl()
{
    if (filter) g_object_unref(filter);
}

static gboolean LFilePanelFilterMatches(const GtkFileFilterInfo* info, gpointer data)
{
    const LSavePanelFileTypesControl* control = static_cast<const LSavePanelFileTypesControl*>(data);
    // The display name comes first, the path is the fallback; with neither the entry does not
    // match.
    const char* name = info->display_name ? info->display_name : info->filename;
    return name && control->Allows(name);
}

// Compares the text after the last dot of the file name with the types from first up to, but not
// including, last, ignoring case. For jpg, /a/Photo.JPG passes; archive.tar.gz is judged by gz
// alone. A name without a dot, or with its one dot in front such as .profile, fails unless the
// group takes every file.
bool LSavePanelFileTypesControl::Allows(const char* name) const
{
    if (every) return true;
    const char* slash = strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    const char* dot = strrchr(base, '.');
    if (!dot || dot == base) return false;
    for (uint64_t i = first; i < last && fileTypes; ++i) {
        const char* type = fileTypes->Get(i);
        if (type && strcasecmp(type, dot + 1) == 0) return true;
    }
    return false;
}

bool LSavePanelFileTypesControl::initWithSavePanel(GtkFileChooser* chooser, const LStringListTemplate<char>& fileGroups,
                                                   const LStringListTemplate<char>& types, const LVector<int>& indices,
                                                   int defaultGroupIndex, float maxGroupNameWidth, bool savePanel)
{
    // A second call, or lists with nothing to choose from, build nothing; the caller then runs the
    // panel without a pop-up.
    if (accessoryView || !chooser) return false;
    if (defaultGroupIndex < 1) defaultGroupIndex = 1;
    if (fileGroups.GetCount() == 0 || types.GetCount() == 0 || indices.size == 0) return false;
    panel = chooser;
    // The lists are kept by address, so the caller's LFilePanelTypes must outlive the use of this
    // control.
    groupNames = &fileGroups;
    fileTypes = &types;
    groupStarts = &indices;
    // Groups count from 1, the pop-up's rows from 0. With 3 groups, a default of 5 or of 0 becomes
    // 1.
    if (uint64_t(defaultGroupIndex) > fileGroups.GetCount()) defaultGroupIndex = 1;
    defaultGroup = defaultGroupIndex;
    selectedGroup = defaultGroupIndex;
    widestName = maxGroupNameWidth;
    isSavePanel = savePanel;

    // Every type at first; the selection below narrows it to the group.
    every = false;
    first = 0;
    last = types.GetCount();
    filter = gtk_file_filter_new();
    // A new filter carries a floating reference; sinking it makes the control an owner, so the
    // filter lasts until the destructor however often the chooser takes it up.
    g_object_ref_sink(filter);
    gtk_file_filter_add_custom(filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                               LFilePanelFilterMatches, this, nullptr);

    // 60 pixels of label and the pop-up's width, the widest name plus 60: a name of 80 gives 200
    // in total and 140 for the pop-up. The added .5 rounds.
    const int width = int(widestName + 120.5f);
    accessoryView = gtk_fixed_new();
    gtk_widget_set_size_request(accessoryView, width, 42);
    label = gtk_label_new(isSavePanel ? "Format:" : "Enable:");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_widget_set_size_request(label, 60, 21);
    gtk_fixed_put(GTK_FIXED(accessoryView), label, 0, 10);
    popUp = gtk_combo_box_text_new();
    for (uint64_t i = 0; i < fileGroups.GetCount(); ++i) {
        // GTK text has to be valid UTF-8, which a group name from a filter need not be.
        gchar* valid = g_utf8_make_valid(fileGroups.Get(i), -1);
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(popUp), valid);
        g_free(valid);
    }
    gtk_widget_set_size_request(popUp, int(widestName + 60.5f), 22);
    gtk_fixed_put(GTK_FIXED(accessoryView), popUp, 60, 9);
    gtk_widget_show_all(accessoryView);
    // Set before the signal is connected, so the first choice does not count as the user's and the
    // proposed file name stays as it is. The direct call to handleSelection further down applies
    // the group instead.
    gtk_combo_box_set_active(GTK_COMBO_BOX(popUp), defaultGroup - 1);
    g_signal_connect(popUp, "changed", G_CALLBACK(+[](GtkComboBox* box, gpointer data) {
                         LSavePanelFileTypesControl* self = static_cast<LSavePanelFileTypesControl*>(data);
                         self->handleSelection(gtk_combo_box_get_active(box));
                         if (self->isSavePanel) self->FollowSelectedGroup();
                     }),
                     this);
    gtk_file_chooser_set_extra_widget(panel, accessoryView);
    handleSelection(defaultGroup - 1);
    return true;
}

void LSavePanelFileTypesControl::handleSelection(int index)
{
    // Row -1, no choice, and rows beyond the group starts leave the old range in force.
    if (!panel || !groupStarts || !fileTypes || index < 0 || uint64_t(index) >= groupStarts->size) return;
    selectedGroup = index + 1;
    const int start = groupStarts->data[index];
    // A negative start marks a group that takes every file. Otherwise the range ends where the
    // next group begins, or at the end of the types. With starts 0, 2, -1 and 5 types, row 0
    // covers 0 and 1, row 1 covers 2 to 4, and row 2 everything.
    if (start < 0) {
        every = true;
    } else {
        every = false;
        first = uint64_t(start);
        last = fileTypes->GetCount();
        if (uint64_t(index) + 1 < groupStarts->size && groupStarts->data[index + 1] >= 0)
            last = uint64_t(groupStarts->data[index + 1]);
    }
    // The chooser filters again only when its filter is set anew.
    gtk_file_chooser_set_filter(panel, filter);
}

// In a save panel the format the user chooses names the file: a name whose extension the group
// does not allow takes the group's first one. A name typed afterwards keeps what was typed.
void LSavePanelFileTypesControl::FollowSelectedGroup()
{
    if (every || first >= last || !fileTypes) return;
    gchar* current = gtk_file_chooser_get_current_name(panel);
    if (!current) return;
    std::string name = current;
    g_free(current);
    if (name.empty() || Allows(name.c_str())) return;
    const size_t dot = name.rfind('.');
    // photo.png becomes photo.jpg when the group begins with jpg. A dot at the very front does not
    // begin an extension, so .png becomes .png.jpg.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    name += '.';
    name += fileTypes->Get(first);
    gchar* valid = g_utf8_make_valid(name.c_str(), -1);
    gtk_file_chooser_set_current_name(panel, valid);
    g_free(valid);
}

// --- Running a panel over a window ---

namespace {

bool LFilePanelIsFolder(const char* path)
{
    // stat follows links, so a link to a folder counts as one. A path that is null, empty or
    // cannot be examined gives false.
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

float LFilePanelMeasure(const char* name)
{
    LFileUserInterface* ui = LFileGetUserInterface();
    // Without an installed interface a name measures 0.
    return ui ? ui->MeasureSystemFontText(name) : 0;
}

// A parsed filter and what the panels build from it.
struct LFilePanelTypes {
    LStringListTemplate<char> fileTypes;
    LStringListTemplate<char> groupNames;
    LVector<int> groupStarts;
    int defaultGroup = 0;
    float widestName = 0;

    void Parse(const char* filter, const char* defaultExtension, int startGroup)
    {
        defaultGroup = startGroup;
        LParseFileTypes(fileTypes, &groupStarts, groupNames, defaultExtension, defaultGroup, widestName, filter,
                        &LFilePanelMeasure);
    }
};

gboolean LFilePanelAnnounce(gpointer data)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(data);
    // The panel may have been hidden between the map signal and this call. The reference from
    // LFilePanelMapped is released here either way.
    if (gLFilePanelShownHook && gtk_widget_get_visible(GTK_WIDGET(chooser)))
        gLFilePanelShownHook(chooser, gLFilePanelShownContext);
    g_object_unref(chooser);
    return G_SOURCE_REMOVE;
}

void LFilePanelMapped(GtkWidget* panel, gpointer)
{
    // Announced through the main loop, not from inside the map signal, so the hook runs once
    // gtk_dialog_run is turning its loop and the dialog can be answered.
    if (gLFilePanelShownHook) g_idle_add_full(G_PRIORITY_DEFAULT, LFilePanelAnnounce, g_object_ref(panel), nullptr);
}

// A new chooser over the library window of parent (shown first when hidden or disabled).
GtkWidget* LFilePanelCreate(GtkWidget* parent, const char* title, GtkFileChooserAction action, const char* acceptLabel)
{
    GtkWindow* parentNative = nullptr;
    if (parent) {
        LWindow* owner = LMacWindow::GetThisProperty(parent);
        // A window embedded in another has no native window of its own; its real parent lends one
        // for the panel to stand over.
        if (owner && !owner->bHasNativeWindow)
            if (LWindow* real = owner->GetRealParent()) owner = real;
        GtkWidget* native = owner && owner->hView ? LMacWindow::GetCocoaWindow(owner->hView) : nullptr;
        if (native && GTK_IS_WINDOW(native)) {
            if (!owner->IsWindowVisible() || !LCocoaWindowImplIsEnabled(native)) owner->ShowWindow(true);
            parentNative = GTK_WINDOW(native);
        } else {
            // parent may lie in a window the library does not know; the GTK toplevel then serves,
            // if it is a window.
            GtkWidget* top = gtk_widget_get_toplevel(parent);
            if (top && GTK_IS_WINDOW(top)) parentNative = GTK_WINDOW(top);
        }
    }
    gchar* validTitle = g_utf8_make_valid(title ? title : "", -1);
    gchar* validAccept = g_utf8_make_valid(acceptLabel, -1);
    GtkWidget* panel = gtk_file_chooser_dialog_new(validTitle, parentNative, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                   validAccept, GTK_RESPONSE_ACCEPT, nullptr);
    g_free(validTitle);
    g_free(validAccept);
    gtk_dialog_set_default_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(panel), TRUE);
    gtk_window_set_position(GTK_WINDOW(panel), parentNative ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    // The callers take plain file paths, which a remote location may not have.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(panel), TRUE);
    g_signal_connect(panel, "map", G_CALLBACK(LFilePanelMapped), nullptr);
    return panel;
}

// The panel's modal run with the main menu greyed out; true when the user confirmed.
bool LFilePanelRun(GtkWidget* panel)
{
    // Begin and end come in pairs, also when the panel is cancelled; either hook may be unset.
    if (gLMacWindowServices.modalSessionBegin) gLMacWindowServices.modalSessionBegin();
    const int response = gtk_dialog_run(GTK_DIALOG(panel));
    if (gLMacWindowServices.modalSessionEnd) gLMacWindowServices.modalSessionEnd();
    // Cancel, Escape and the close button give other responses and count as a refusal.
    return response == GTK_RESPONSE_ACCEPT;
}

void LFilePanelDestroy(GtkWidget* panel)
{
    gtk_widget_destroy(panel);
}

void LFilePanelStartIn(GtkWidget* panel, const char* folder)
{
    // A start folder that no longer exists is passed over, and the chooser keeps its own starting
    // place.
    if (folder && *folder && LFilePanelIsFolder(folder)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(panel), folder);
}

// A chosen path a path buffer cannot hold is refused and the user told, never cut to another path.
bool LFilePanelPathFits(GtkWidget* parent, const char* path)
{
    // The closing zero needs a byte, so kLFilePathSize - 1 characters is the longest path
    // accepted.
    if (path && *path && strlen(path) < kLFilePathSize) return true;
    LAlert alert(parent, "The chosen location's path is too long. Please choose a location with a shorter path.",
                 "Path Too Long");
    alert.style = kLAlertStyleCritical;
    (void)alert._Run();
    return false;
}

// The open panel for one or more files: chosen receives the paths.
bool LFilePanelOpen(GtkWidget* parent, const char* title, const char* folder, const char* prompt, LFilePanelTypes& types,
                    bool multiple, bool canChooseDirectories, LStringListTemplate<char>& chosen, int& group)
{
    GtkWidget* panel =
        LFilePanelCreate(parent, title, GTK_FILE_CHOOSER_ACTION_OPEN, prompt && *prompt ? prompt : "_Open");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    LFilePanelStartIn(panel, folder);
    LSavePanelFileTypesControl control;
    // A filter that yields no groups or no types gives a panel without a pop-up, and group then
    // keeps its value.
    const bool popUp = types.groupNames.GetCount() > 0 && types.fileTypes.GetCount() > 0 &&
                       control.initWithSavePanel(chooser, types.groupNames, types.fileTypes, types.groupStarts,
                                                 types.defaultGroup, types.widestName, false);
    bool accepted = LFilePanelRun(panel);
    if (accepted) {
        chosen.Clear();
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = files; item; item = item->next) {
            const char* file = static_cast<const char*>(item->data);
            // Folders are skipped unless wanted; a choice of nothing but folders ends like a
            // cancel.
            if (!canChooseDirectories && LFilePanelIsFolder(file)) continue;
            chosen.Add(file);
        }
        g_slist_free_full(files, g_free);
        if (chosen.GetCount() == 0) accepted = false;
        if (popUp) group = control.getSelectedGroup();
    }
    // The control outlives the panel, whose filter and pop-up callbacks hold its address.
    LFilePanelDestroy(panel);
    if (!accepted) return false;
    // The panel is gone before the alert can appear. One path that is too long refuses the whole
    // choice, so the caller does not work on part of it.
    for (uint64_t i = 0; i < chosen.GetCount(); ++i) {
        if (!LFilePanelPathFits(parent, chosen.Get(i))) {
            chosen.Clear();
            return false;
        }
    }
    return true;
}

}  // namespace

// --- Folder panel ---

bool LFile::BrowseFolder(GtkWidget* parent, char* folder, const char* title, const LBrowseFolderFlags& flags,
                         const char* prompt, const char* startFolder)
{
    GtkWidget* panel = LFilePanelCreate(parent, title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                        prompt && *prompt ? prompt : "Choose");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel);
    gtk_file_chooser_set_create_folders(chooser, flags.canCreateFolders);
    char documents[kLFilePathSize];
    // The first existing folder wins: startFolder, then what folder holds, then the user's
    // documents.
    if (startFolder && *startFolder && LFilePanelIsFolder(startFolder))
        LFilePanelStartIn(panel, startFolder);
    else if (folder && *folder && LFilePanelIsFolder(folder))
        LFilePanelStartIn(panel, folder);
    else if (GetUserDocumentsFolder(documents))
        LFilePanelStartIn(panel, documents);
    gtk_window_present(GTK_WINDOW(panel));
    const bool accepted = LFilePanelRun(panel);
    // The name is fetched while the chooser still exists; GTK hands over a copy, freed below.
    gchar* chosen = accepted ? gtk_file_chooser_get_filename(chooser) : nullptr;
    LFilePanelDestroy(panel);
    const bool fits = chosen && LFilePanelPathFits(parent, chosen);
    // folder needs room for kLFilePathSize bytes. It is written after both checks, so it keeps its
    // old text when the function returns false.
    if (fits) memcpy(folder, chosen, strlen(chosen) + 1);
    g_free(chosen);
    return fits;
}

// --- Open panels ---

bool BrowseMultipleRead(GtkWidget* parent, LFile::BrowseMultiplePaths& paths, const char* title, char* folder,
                        const char* filter, const char* defaultExtension, const char* prompt, int* group,
                        bool canChooseDirectories)
{
    LFilePanelTypes types;
    types.Parse(filter, defaultExtension, group ? *group : 0);
    LStringListTemplate<char> chosen;
    int selected = group ? *group : 0;
    if (!LFilePanelOpen(parent, title, folder, prompt, types, true, canChooseDirectories, chosen, selected)) return false;
    // Reached after a confirmed choice of at least one file, so entry 0 exists. On a cancel,
    // folder, paths and group stay as they were.
    if (folder) (void)LFile::_GetFolderFromPath(folder, chosen.Get(0));
    paths.Clear();
    for (uint64_t i = 0; i < chosen.GetCount(); ++i) paths.Add(chosen.Get(i));
    if (group && types.groupNames.GetCount() > 0 && types.fileTypes.GetCount() > 0) *group = selected;
    return true;
}

bool LFile::BrowseMultipleReadFiles(GtkWidget* parent, BrowseMultiplePaths& paths, const char* title, char* folder,
                                    const char* filter, const char* defaultExtension, const char* prompt, int* group,
                                    const char*)
{
    return BrowseMultipleRead(parent, paths, title, folder, filter, defaultExtension, prompt, group, false);
}

// --- Save panel ---

namespace {

const char* LFilePanelSkipDot(const char* extension)
{
    // Turns .txt and txt alike into txt, and null into an empty string.
    return extension && *extension == '.' ? extension + 1 : (extension ? extension : "");
}

// Asks about the chosen extension; 1 repeat, 2 cancel, 3 accept.
int LFilePanelAskExtension(GtkWidget* parent, const char* chosenPath, const char* defaultExtension, uint64_t typeCount)
{
    char extension[kLFilePathSize];
    const bool hasExtension = LFile::_GetFileExtensionFromPath(extension, chosenPath) > 0;
    if (!hasExtension) {
        LAlert alert(parent,
                     "You provided a file without an extension. Would you like to repeat the selection so you could add one?",
                     "Selection Has No File Extension");
        LAlert::CopyText(alert.button1Text, "Repeat Selection");
        LAlert::CopyText(alert.button2Text, "Cancel");
        LAlert::CopyText(alert.button3Text, "Proceed Without An Extension");
        alert.style = kLAlertStyleWarning;
        return alert._Run();
    }
    // With two or more types a differing extension is accepted. With fewer it must match the
    // default, ignoring case: .TXT against txt gives 3 without a question.
    if (typeCount >= 2 || strcasecmp(extension + 1, LFilePanelSkipDot(defaultExtension)) == 0) return 3;
    gchar* message = g_strdup_printf(
        "You provided a file with \"%s\" extension while the default is \"%s\". Would you like to repeat the selection?",
        extension, defaultExtension);
    gchar* use = g_strdup_printf("Use %s", extension);
    LAlert alert(parent, message, "Selection Has Different File Extension");
    LAlert::CopyText(alert.button1Text, "Repeat Selection");
    LAlert::CopyText(alert.button2Text, "Cancel");
    LAlert::CopyText(alert.button3Text, use);
    alert.style = kLAlertStyleWarning;
    g_free(message);
    g_free(use);
    return alert._Run();
}

}  // namespace

bool LFile::BrowseSaveFilePathOverwrite(GtkWidget* parent, char* path, const char* title, char* folder,
                                        const char* filter, const char* defaultExtension, int& group)
{
    for (;;) {
        // Built afresh on each round, so Repeat Selection starts again from the original name and
        // group.
        LFilePanelTypes types;
        types.Parse(filter, defaultExtension, 0);
        GtkWidget* panel = LFilePanelCreate(parent, title, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_create_folders(chooser, TRUE);
        LFilePanelStartIn(panel, folder);

        char name[kLFilePathSize] = {};
        // A missing path, or one without a file name, proposes Untitled.
        if (!path || !*path || !_GetFileNameFromPath(name, path) || !*name) strcpy(name, "Untitled");
        std::string proposed = name;
        if (defaultExtension && *defaultExtension) {
            // The extension may come with or without its dot: txt and .txt both turn Untitled into
            // Untitled.txt.
            if (*defaultExtension != '.') proposed += '.';
            proposed += defaultExtension;
        }
        gchar* validName = g_utf8_make_valid(proposed.c_str(), -1);
        gtk_file_chooser_set_current_name(chooser, validName);
        g_free(validName);

        LSavePanelFileTypesControl control;
        const bool popUp = types.groupNames.GetCount() > 0 && types.fileTypes.GetCount() > 0 &&
                           control.initWithSavePanel(chooser, types.groupNames, types.fileTypes, types.groupStarts,
                                                     types.defaultGroup, types.widestName, true);
        const bool accepted = LFilePanelRun(panel);
        // Set before the answer is looked at, so group changes on a cancel too, and is 0 when
        // there was no pop-up.
        group = popUp ? control.getSelectedGroup() : 0;
        gchar* chosen = accepted ? gtk_file_chooser_get_filename(chooser) : nullptr;
        LFilePanelDestroy(panel);
        if (!chosen) return false;
        const std::string chosenPath = chosen;
        g_free(chosen);

        // Without a default extension there is nothing to compare with, and the chosen name stands
        // as typed.
        if (defaultExtension && *defaultExtension) {
            const int answer = LFilePanelAskExtension(parent, chosenPath.c_str(), defaultExtension, types.fileTypes.GetCount());
            if (answer == 1) continue;  // the whole panel again
            if (answer != 3) return false;
        }
        if (!LFilePanelPathFits(parent, chosenPath.c_str())) return false;
        // path needs room for kLFilePathSize bytes; the length was tested just above, and earlier
        // exits leave it untouched.
        memcpy(path, chosenPath.c_str(), chosenPath.size() + 1);
        if (folder) (void)_GetFolderFromPath(folder, path);
        return true;
    }
}

bool LFile::BrowseSaveFilePathOverwrite(GtkWidget* parent, char* path, const char* title, char* folder,
                                        const char* filter, const char* defaultExtension)
{
    int scratch = 0;
    return BrowseSaveFilePathOverwrite(parent, path, title, folder, filter, defaultExtension, scratch);
}

// --- The file operations' user interface ---

bool LGtkFileUserInterface::RunOpenPanel(_GtkWidget* view, const LFileOpenPanelRequest& request,
                                         LStringLongTemplate<char>& path, int& group)
{
    // The request's lists are the caller's: the panel builds from copies.
    LFilePanelTypes types;
    // Group starts point into the type list, so the three are taken together or not at all;
    // without them the panel has no pop-up.
    if (request.groupNames && request.fileTypes && request.groupStarts) {
        for (uint64_t i = 0; i < request.groupNames->GetCount(); ++i) types.groupNames.Add(request.groupNames->Get(i));
        for (uint64_t i = 0; i < request.fileTypes->GetCount(); ++i) types.fileTypes.Add(request.fileTypes->Get(i));
        types.groupStarts = *request.groupStarts;
    }
    types.defaultGroup = request.defaultGroup;
    types.widestName = request.widestName;
    LStringListTemplate<char> chosen;
    // Starts as the caller's number, which therefore survives when no pop-up was shown.
    int selected = group;
    if (!LFilePanelOpen(view, request.title, request.folder, request.prompt, types, false, false, chosen, selected))
        return false;
    // Multiple selection is off and an empty choice has already returned, so entry 0 is the one
    // file.
    path = chosen.Get(0);
    group = selected;
    return true;
}

int LGtkFileUserInterface::RunDialogMenu(_GtkWidget* view, const char* title, const char* heading, const char* message,
                                         const LFileDialogChoice* choices, int count)
{
    // The choice dialog's table ends at the first value of 0 or below; a Cancel entry (-1) is
    // the dialog's own Cancel button.
    LVector<LDialogMenuItem> items;
    for (int i = 0; i < count; ++i) {
        // With ids 5, -1 and 7 the table becomes 5, 7 and the closing 0. A skipped 0 or -1 would
        // otherwise end it early and hide the choices behind it.
        if (choices[i].id <= 0) continue;
        items.SetSize(items.size + 1);
        items[items.size - 1] = {choices[i].id, choices[i].choice, choices[i].description};
    }
    items.SetSize(items.size + 1);
    items[items.size - 1] = {0, nullptr, nullptr};
    LDialogMenu dialog(view, title, heading, message, items.data, -1, false);
    return dialog.Run();
}

namespace {

// Pairs a job function with its data, so that both travel through the dialog's one job pointer.
struct LFileProgressJob {
    LProcessResult (*job)(LProcessInterface&, void*);
    void* data;
};

}  // namespace

static LProcessResult Process(LProcessInterface& job, LFileProgressJob& record)
{
    return record.job(job, record.data);
}

LProcessResult LGtkFileUserInterface::RunProgressDialog(_GtkWidget* view, const char* title,
                                                        LProcessResult (*job)(LProcessInterface&, void*), void* data)
{
    LFileProgressJob record = {job, data};
    LProcessDialog<LFileProgressJob> dialog(title);
    // Stands as the answer if the dialog ends without a result of its own, for example when it
    // cannot open.
    dialog.result = LProcessResultFailure;
    // record lives in this call, so the dialog has to be finished with it when Open returns.
    dialog.job = &record;
    (void)dialog.Open(view);
    return dialog.result;
}

void LGtkFileUserInterface::RevealInFileManager(const char* path)
{
    LRevealInFinder(path);
}

float LGtkFileUserInterface::MeasureSystemFontText(const char* text)
{
    if (!text || !*text) return 0;
    PangoFontDescription* font = LSystemFontDescription();
    PangoContext* context = gdk_pango_context_get();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    g_object_unref(context);
    pango_font_description_free(font);
    // Pango measures in fractions of a pixel: with a PANGO_SCALE of 1024, a width of 81920 is 80
    // pixels. The logical rectangle counts blanks at the ends too, which the ink rectangle would
    // leave out.
    return float(logical.width) / PANGO_SCALE;
}

void LFilePanelsInstall()
{
    // Static, since its address stays in use after this function returns.
    static LGtkFileUserInterface theInterface;
    LFileSetUserInterface(&theInterface);
}
