// The open, save and folder panels, answered from the panel hook as a user would: what they
// propose, what they hand back, when they ask, and that a cancelled panel changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gtktest.h"
#include "llib/gtk/filepanel.h"

namespace {

// A scratch folder removed with everything in it.
struct Scratch {
    std::string path;
    // Inside one small folder of this process: a chooser asked to select a sibling loads the
    // parent, which must not be a crowded /tmp.
    Scratch()
    {
        // The lambda initialises a function-local static, so it runs once per process and later
        // scratch folders share the same parent.
        static const std::string parent = [] {
            char pattern[] = "/tmp/vg-panels-XXXXXX";
            const char* made = mkdtemp(pattern);
            std::string folder = made ? made : "/tmp";
            if (made) {
                // The lambda given to atexit must convert to a plain function pointer and so can
                // capture nothing; it reaches the name through this static. The string is built
                // before atexit is called, so at exit the handler runs before the string is
                // destroyed. rmdir takes only an empty folder, which holds once the scratch
                // folders inside are gone.
                static std::string removeAtExit;
                removeAtExit = folder;
                atexit([] { (void)rmdir(removeAtExit.c_str()); });
            }
            return folder;
        }();
        std::string pattern = parent + "/s-XXXXXX";
        // mkdtemp fills in the X characters in place, hence a writable string and a pointer to its
        // first character. The result points into pattern and is copied into path before pattern
        // goes out of scope.
        const char* made = mkdtemp(&pattern[0]);
        path = made ? made : parent;
    }
    ~Scratch() { (void)LFile::DeleteFolderTreeAlways(path.c_str()); }
    // Returns the full path, so that a test can compare it with what a panel hands back. The
    // one-byte default text is enough where only the file's presence matters.
    std::string File(const char* name, const char* text = "x") const
    {
        const std::string file = path + "/" + name;
        FILE* f = fopen(file.c_str(), "w");
        if (f) {
            fputs(text, f);
            fclose(f);
        }
        return file;
    }
};

// Answers each panel with the next script; a panel without a script is cancelled.
struct PanelScript {
    // Used by position: the first panel shown runs steps[0], the second steps[1]. The scripts
    // capture test locals by reference, so those locals must outlive the browse call.
    std::vector<std::function<void(GtkFileChooser*)>> steps;
    // Counts the panels without a script too, so a test can tell from it whether a panel was shown
    // again.
    int shown = 0;

    // The hook is a plain function, so the object travels in context. The count goes up before the
    // script runs, so a panel shown from within a script would get the next one. The cancel for a
    // panel without a script keeps an unexpected panel from waiting for a user.
    static void Shown(GtkFileChooser* chooser, void* context)
    {
        PanelScript* self = static_cast<PanelScript*>(context);
        const size_t index = size_t(self->shown++);
        if (index < self->steps.size())
            self->steps[index](chooser);
        else
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    }
    // The hook keeps the address of this object, so it must stay where it was built. The
    // destructor clears the hook instead of putting an earlier one back, so use one PanelScript at
    // a time.
    PanelScript() { LFilePanelSetShownHook(&PanelScript::Shown, this); }
    ~PanelScript() { LFilePanelSetShownHook(nullptr, nullptr); }
};

// Answers every message dialog that turns up: the alerts of the save panel and the chooser's
// own question before replacing a file. Notes what each one said.
struct MessageAnswers {
    // Copies of the texts, which can be checked after the dialog has gone and the browse call has
    // returned.
    struct Seen {
        std::string headline, message;
        std::vector<std::string> buttons;
    };
    std::vector<int> responses;  // one per dialog, in order; the last repeats
    std::vector<Seen> seen;
    guint source = 0;

    // The browse call blocks the test, so the answers come from a timer on the main loop that runs
    // while the panel is up. The timer holds the address of this object, so it must not be moved.
    explicit MessageAnswers(std::vector<int> answers) : responses(std::move(answers))
    {
        source = g_timeout_add(10, &MessageAnswers::Poll, this);
    }
    // Without this the timer would go on calling Poll with a destroyed object, for instance during
    // the next case of a loop.
    ~MessageAnswers()
    {
        if (source) g_source_remove(source);
    }
    // Returns G_SOURCE_CONTINUE on each path, with or without a dialog. That lets it answer
    // several dialogs in a row and keeps the id in source valid for the destructor to remove.
    static gboolean Poll(gpointer data)
    {
        MessageAnswers* self = static_cast<MessageAnswers*>(data);
        VGMessageDialogTexts texts;
        GtkDialog* dialog = VGShownMessageDialog(texts);
        if (!dialog) return G_SOURCE_CONTINUE;
        // Alerts answer 1, 2, 3 in the order their buttons are shown.
        Seen seen;
        seen.headline = texts.headline;
        seen.message = texts.message;
        seen.buttons = texts.buttons;
        // Taken before the push, so the first dialog has index 0 and gets the first response.
        const size_t index = self->seen.size();
        self->seen.push_back(seen);
        // With responses {1}, the second dialog has index 1, and min(1, 0) picks entry 0 again.
        // The test for an empty list comes first because size() - 1 would wrap around to a huge
        // index.
        const int response = self->responses.empty() ? GTK_RESPONSE_CANCEL
                                                      : self->responses[std::min(index, self->responses.size() - 1)];
        gtk_dialog_response(dialog, response);
        return G_SOURCE_CONTINUE;
    }
};

// Selects path in an open or folder panel and waits until the chooser has taken it.
void SelectAndAccept(GtkFileChooser* chooser, const std::string& path)
{
    gtk_file_chooser_select_filename(chooser, path.c_str());
    int polls = 0;
    // The wait runs the check repeatedly until the chooser reports exactly this path. It is an
    // EXPECT, so a timeout is recorded and the response below is still sent, which lets the
    // blocked browse call go on.
    EXPECT_TRUE(VGTestWaitFor([&] {
        gchar* chosen = gtk_file_chooser_get_filename(chooser);
        // The chooser reports null while nothing is selected, so the pointer is tested before the
        // comparison. The name is an allocated copy, freed on each poll.
        const bool done = chosen && path == chosen;
        g_free(chosen);
        // A selection asked for while the chooser was still loading its folder can be dropped
        // when the load ends: ask again now and then.
        if (!done && ++polls % 50 == 0) gtk_file_chooser_select_filename(chooser, path.c_str());
        return done;
    }));
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
}

bool CurrentFolderIs(GtkFileChooser* chooser, const std::string& folder)
{
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    // A chooser that has no folder yet returns null, which counts as a different folder; comparing
    // a std::string with null would be undefined.
    const bool same = current && folder == current;
    g_free(current);
    return same;
}

// Types a name into the save panel's folder and confirms, once the panel shows the folder: the
// chooser takes a folder asked for once it has looked it up, and an answer given before that
// can be held back with nothing to take it up again.
void SaveAs(GtkFileChooser* chooser, const std::string& folder, const char* name)
{
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    EXPECT_TRUE(VGTestWaitFor([&] { return CurrentFolderIs(chooser, folder); }));
    gtk_file_chooser_set_current_name(chooser, name);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
}

// Searches depth first and returns the first entry that is mapped, or null. The mapped test passes
// over entries in parts of the chooser that are not on screen, such as a search field on a hidden
// page.
GtkWidget* FindEntry(GtkWidget* widget)
{
    if (GTK_IS_ENTRY(widget) && gtk_widget_get_mapped(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    // Stops at the first hit. The list itself belongs to the caller and is freed below, while the
    // widgets in it stay owned by their container.
    for (GList* c = children; c && !found; c = c->next) found = FindEntry(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// As the user does it: the name typed into the panel's name field, then Enter there.
void TypeNameAndPressEnter(GtkFileChooser* chooser, const std::string& folder, const char* name)
{
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    EXPECT_TRUE(VGTestWaitFor([&] { return CurrentFolderIs(chooser, folder); }));
    GtkWidget* entry = FindEntry(GTK_WIDGET(chooser));
    ASSERT_NE(entry, nullptr);
    gtk_widget_grab_focus(entry);
    gtk_entry_set_text(GTK_ENTRY(entry), name);
    // Activating the entry is what Enter does. No response is sent from here: the chooser decides
    // what follows, including whether it asks about an existing file first.
    gtk_widget_activate(entry);
}

// Gives an empty string while the chooser has no folder to report, so a caller can wait for it to
// become non-empty when the folder to expect is not fixed beforehand.
std::string CurrentFolder(GtkFileChooser* chooser)
{
    gchar* folder = gtk_file_chooser_get_current_folder(chooser);
    std::string text = folder ? folder : "";
    g_free(folder);
    return text;
}

// Pairs of label and patterns, each ended by a zero byte, with patterns split by semicolons; the
// zero the compiler adds to the literal ends the list. Groups count from 1 in the browse calls but
// rows count from 0 in the pop-up: "All Files" is group 2 and row 1.
const char kImagesFilter[] = "Images\0*.png;*.jpg\0All Files\0*.*\0";
const char kDiagramFilter[] = "Vellumgraph Diagram (.vgd)\0*.vgd\0";
// One group with two extensions: a typed ".txt" is among them, so it passes without a question
// although the default is ".vgd".
const char kTwoTypesFilter[] = "Documents\0*.vgd;*.txt\0";

}  // namespace

TEST(SavePanel, ProposesTheNameWithTheDefaultExtension)
{
    VG_REQUIRE_GTK();
    struct ProposalCase {
        const char* path;
        const char* extension;
        const char* proposed;
    };
    // The rows cover a bare name that gains the extension, a full path that loses its folder and
    // has ".vgd" replaced, and an empty path that becomes "Untitled". The extension works with and
    // without its leading dot.
    static const ProposalCase kCases[] = {
        {"Report", "pdf", "Report.pdf"},
        {"/somewhere/Report.vgd", ".pdf", "Report.pdf"},
        {"", "pdf", "Untitled.pdf"},
    };
    for (const ProposalCase& c : kCases) {
        SCOPED_TRACE(c.path);
        PanelScript script;
        std::string proposed;
        script.steps.push_back([&](GtkFileChooser* chooser) {
            gchar* name = gtk_file_chooser_get_current_name(chooser);
            proposed = name ? name : "";
            g_free(name);
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        });
        char path[kLFilePathSize];
        strcpy(path, c.path);
        char folder[kLFilePathSize] = "/tmp";
        // Starts at a value other than the expected 0, so a call that left group alone would fail
        // the check below.
        int group = 7;
        EXPECT_FALSE(LFile::BrowseSaveFilePathOverwrite(nullptr, path, "Save", folder, nullptr, c.extension, group));
        EXPECT_EQ(proposed, c.proposed);
        // A cancelled panel leaves path and folder as they were; no pop-up gives group 0.
        EXPECT_STREQ(path, c.path);
        EXPECT_STREQ(folder, "/tmp");
        EXPECT_EQ(group, 0);
    }
}

TEST(SavePanel, AsksAboutAMissingOrDifferentExtension)
{
    VG_REQUIRE_GTK();
    // The values follow the button order checked below: 1 is "Repeat Selection", 2 is "Cancel" and
    // 3 is the button that keeps the typed name.
    enum { kRepeat = 1, kCancel = 2, kAccept = 3 };
    struct AskCase {
        const char* what;
        const char* filter;
        const char* typed;
        // The response for the alert. Where headline is null no alert turns up and this value goes
        // unused.
        int answer;
        bool saved;
        const char* savedName;  // after a repeat the second panel saves "Second.vgd"
        const char* headline;   // null: nothing asked
    };
    // The same "Drawing.txt" is asked about when the filter knows only ".vgd" and accepted
    // silently when the filter also lists ".txt". "Drawing.VGD" raises no question because case is
    // ignored, and it comes back as typed.
    static const AskCase kCases[] = {
        {"no extension, proceed", kDiagramFilter, "Drawing", kAccept, true, "Drawing",
         "Selection Has No File Extension"},
        {"no extension, cancel", kDiagramFilter, "Drawing", kCancel, false, nullptr, "Selection Has No File Extension"},
        {"no extension, repeat", kDiagramFilter, "Drawing", kRepeat, true, "Second.vgd",
         "Selection Has No File Extension"},
        {"other extension, one type", kDiagramFilter, "Drawing.txt", kAccept, true, "Drawing.txt",
         "Selection Has Different File Extension"},
        {"other extension, two types", kTwoTypesFilter, "Drawing.txt", kAccept, true, "Drawing.txt", nullptr},
        {"default extension in other case", kDiagramFilter, "Drawing.VGD", kAccept, true, "Drawing.VGD", nullptr},
    };
    for (const AskCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        PanelScript script;
        script.steps.push_back([&](GtkFileChooser* chooser) { SaveAs(chooser, scratch.path, c.typed); });
        // Runs only after the repeat answer shows the panel again. Its name has the default
        // extension, so it raises no second alert.
        script.steps.push_back([&](GtkFileChooser* chooser) { SaveAs(chooser, scratch.path, "Second.vgd"); });
        MessageAnswers answers({c.answer});
        char path[kLFilePathSize] = "Drawing";
        char folder[kLFilePathSize] = "/tmp";
        int group = 0;
        const bool saved = LFile::BrowseSaveFilePathOverwrite(nullptr, path, "Save", folder, c.filter, ".vgd", group);
        EXPECT_EQ(saved, c.saved);
        if (c.headline) {
            // Fatal, because the lines below index the list. Exactly one alert is expected even
            // after a repeat.
            ASSERT_EQ(answers.seen.size(), 1u);
            EXPECT_EQ(answers.seen[0].headline, c.headline);
            ASSERT_EQ(answers.seen[0].buttons.size(), 3u);
            EXPECT_EQ(answers.seen[0].buttons[0], "Repeat Selection");
            EXPECT_EQ(answers.seen[0].buttons[1], "Cancel");
            if (strstr(c.headline, "No File")) {
                EXPECT_EQ(answers.seen[0].buttons[2], "Proceed Without An Extension");
            } else {
                EXPECT_EQ(answers.seen[0].buttons[2], "Use .txt");
                EXPECT_EQ(answers.seen[0].message, "You provided a file with \".txt\" extension while the default is "
                                                   "\".vgd\". Would you like to repeat the selection?");
            }
        } else {
            EXPECT_TRUE(answers.seen.empty());
        }
        // A repeat shows two panels, the first and the one that saves "Second.vgd"; any other
        // answer ends with the first.
        EXPECT_EQ(script.shown, c.answer == kRepeat ? 2 : 1);
        if (c.saved) {
            EXPECT_EQ(std::string(path), scratch.path + "/" + c.savedName);
            // On success folder is replaced by the folder of the chosen file, and group is 1, the
            // only group in these filters. On cancel both buffers keep the values set before the
            // call.
            EXPECT_EQ(std::string(folder), scratch.path);
            EXPECT_EQ(group, 1);
        } else {
            EXPECT_STREQ(path, "Drawing");
            EXPECT_STREQ(folder, "/tmp");
        }
    }
}

TEST(SavePanel, AsksBeforeReplacingAFile)
{
    VG_REQUIRE_GTK();
    Scratch scratch;
    const std::string existing = scratch.File("Report.pdf", "keep me");
    PanelScript script;
    // The question comes from the chooser itself, so the name goes through its entry and Enter,
    // not through a response sent to the dialog as in SaveAs.
    script.steps.push_back([&](GtkFileChooser* chooser) { TypeNameAndPressEnter(chooser, scratch.path, "Report.pdf"); });
    // The chooser's own question takes GTK response codes, unlike the alerts, which take 1, 2 and
    // 3.
    MessageAnswers answers({GTK_RESPONSE_ACCEPT});
    char path[kLFilePathSize] = "Report";
    char folder[kLFilePathSize] = "";
    ASSERT_TRUE(LFile::BrowseSaveFilePathOverwrite(nullptr, path, "Export", folder, nullptr, "pdf"));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_NE(answers.seen[0].headline.find("already exists"), std::string::npos);
    EXPECT_EQ(std::string(path), existing);
    // The panel only chooses: the file is untouched.
    char text[16] = {};
    FILE* f = fopen(existing.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(fgets(text, sizeof text, f), nullptr);
    fclose(f);
    EXPECT_STREQ(text, "keep me");
}

TEST(FilePanels, APathTooLongForAPathBufferIsRefused)
{
    VG_REQUIRE_GTK();
    Scratch scratch;
    // A folder whose path takes 250 bytes: a name inside it passes 259.
    std::string deep = scratch.path;
    // Adds one folder level at a time, since mkdir creates only the last part of a path. The min
    // makes the last level land on 250: from 235 bytes it adds a slash and 249 - 235 = 14 letters.
    // Each name stays at 40 letters or fewer, well below the usual limit for a single name.
    while (deep.size() < 250) {
        deep += "/" + std::string(std::min<size_t>(40, 249 - deep.size()), 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    std::string deeper = deep + "/folder-with-a-long-name";
    ASSERT_EQ(mkdir(deeper.c_str(), 0700), 0);
    {
        SCOPED_TRACE("save");
        PanelScript script;
        // The folder fits a path buffer but the result does not: 250 bytes, a slash and 22 for the
        // name make 273.
        script.steps.push_back([&](GtkFileChooser* chooser) { SaveAs(chooser, deep, "A long enough name.pdf"); });
        MessageAnswers answers({1});
        char path[kLFilePathSize] = "Report";
        char folder[kLFilePathSize] = "/tmp";
        EXPECT_FALSE(LFile::BrowseSaveFilePathOverwrite(nullptr, path, "Save", folder, nullptr, "pdf"));
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].headline, "Path Too Long");
        EXPECT_STREQ(path, "Report");
        EXPECT_STREQ(folder, "/tmp");
        EXPECT_FALSE(LFile::TestFileExists((deep + "/A long enough name.pdf").c_str()));
    }
    {
        SCOPED_TRACE("folder");
        PanelScript script;
        // The start folder passed below is the 250-byte one, which fits; the folder selected
        // inside it takes 250 + 1 + 23 = 274 bytes and is refused.
        script.steps.push_back([&](GtkFileChooser* chooser) { SelectAndAccept(chooser, deeper); });
        MessageAnswers answers({1});
        char folder[kLFilePathSize] = "/tmp";
        LBrowseFolderFlags flags;
        EXPECT_FALSE(LFile::BrowseFolder(nullptr, folder, "Choose", flags, nullptr, deep.c_str()));
        EXPECT_EQ(answers.seen.size(), 1u);
        EXPECT_STREQ(folder, "/tmp");
    }
}

TEST(OpenPanel, TypePopUpLimitsTheFilesShown)
{
    VG_REQUIRE_GTK();
    Scratch scratch;
    scratch.File("photo.PNG");
    const std::string gif = scratch.File("anim.gif");
    // Filled while the panel is up and checked after the browse call returns, when the chooser's
    // widgets can no longer be read.
    struct Seen {
        std::string label;
        std::vector<std::string> groups;
        int active = -1;
        bool pngShown = false, gifShown = false, gifShownForAll = false;
    } seen;
    // Asks the filter in force whether it would let a name through, which needs no look at the
    // chooser's file list. No filter at all means that every file is shown.
    auto shows = [](GtkFileChooser* chooser, const char* name) {
        GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
        if (!filter) return true;
        GtkFileFilterInfo info = {};
        // Tells GTK which fields of info are filled in; a filter may read only those.
        info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
        info.display_name = name;
        info.filename = name;
        return bool(gtk_file_filter_filter(filter, &info));
    };
    PanelScript script;
    script.steps.push_back([&](GtkFileChooser* chooser) {
        GtkWidget* extra = gtk_file_chooser_get_extra_widget(chooser);
        ASSERT_NE(extra, nullptr);
        GList* children = gtk_container_get_children(GTK_CONTAINER(extra));
        GtkWidget* popUp = nullptr;
        for (GList* c = children; c; c = c->next) {
            if (GTK_IS_LABEL(c->data)) seen.label = gtk_label_get_text(GTK_LABEL(c->data));
            if (GTK_IS_COMBO_BOX_TEXT(c->data)) popUp = GTK_WIDGET(c->data);
        }
        g_list_free(children);
        ASSERT_NE(popUp, nullptr);
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(popUp));
        GtkTreeIter iter;
        for (bool more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
            gchar* text = nullptr;
            // Column 0 holds the text of a combo box text row, and -1 ends the argument list. The
            // text is a copy that has to be freed.
            gtk_tree_model_get(model, &iter, 0, &text, -1);
            seen.groups.push_back(text ? text : "");
            g_free(text);
        }
        // Read before the row is changed below, so that it records the row the panel chose by
        // itself.
        seen.active = gtk_combo_box_get_active(GTK_COMBO_BOX(popUp));
        seen.pngShown = shows(chooser, "photo.PNG");
        seen.gifShown = shows(chooser, "anim.gif");
        // Switches to "All Files" as a user would, and the filter has to follow at once. This
        // comes before the selection because the "Images" filter hides the gif.
        gtk_combo_box_set_active(GTK_COMBO_BOX(popUp), 1);
        seen.gifShownForAll = shows(chooser, "anim.gif");
        SelectAndAccept(chooser, gif);
    });
    LFile::BrowseMultiplePaths paths;
    char folder[kLFilePathSize];
    strcpy(folder, scratch.path.c_str());
    int group = 0;
    // The default ".JPG" matches "*.jpg" in the first group, so row 0 starts active. The script
    // then moves to row 1, which comes back as group 2.
    ASSERT_TRUE(LFile::BrowseMultipleReadFiles(nullptr, paths, "Open", folder, kImagesFilter, ".JPG", nullptr, &group,
                                               nullptr));
    EXPECT_EQ(seen.label, "Enable:");
    EXPECT_EQ(seen.groups, (std::vector<std::string>{"Images", "All Files"}));
    EXPECT_EQ(seen.active, 0);
    EXPECT_TRUE(seen.pngShown);  // extensions match without regard to case
    EXPECT_FALSE(seen.gifShown);
    EXPECT_TRUE(seen.gifShownForAll);
    ASSERT_EQ(paths.GetCount(), 1u);
    EXPECT_EQ(std::string(paths.Get(0)), gif);
    EXPECT_EQ(std::string(folder), scratch.path);
    EXPECT_EQ(group, 2);
}

TEST(OpenPanel, DefaultExtensionChoosesTheGroupShownFirst)
{
    VG_REQUIRE_GTK();
    // The catch-all group comes first here, so a default extension found in "Images" has to move
    // the pop-up off row 0.
    static const char kAllFirst[] = "All Files\0*.*\0Images\0*.png;*.jpg\0";
    struct GroupCase {
        const char* extension;
        int startGroup;
        int active;  // row shown first
    };
    // ".JPG" with no group given finds "Images" at row 1; "gif" is named by no group and stays on
    // row 0; "png" would lead to row 1, but the group 1 passed in keeps row 0.
    static const GroupCase kCases[] = {
        {".JPG", 0, 1},
        {"gif", 0, 0},
        {"png", 1, 0},  // a group passed in stays
    };
    for (const GroupCase& c : kCases) {
        SCOPED_TRACE(c.extension);
        PanelScript script;
        // GTK uses -1 for no active row, so -2 shows that no combo box was found at all.
        int active = -2;
        std::string label;
        script.steps.push_back([&](GtkFileChooser* chooser) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_file_chooser_get_extra_widget(chooser)));
            for (GList* w = children; w; w = w->next)
                if (GTK_IS_COMBO_BOX(w->data)) active = gtk_combo_box_get_active(GTK_COMBO_BOX(w->data));
            g_list_free(children);
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        });
        LFile::BrowseMultiplePaths paths;
        // An entry already in the list must survive a cancelled panel, which the count of 1 below
        // confirms.
        paths.Add("kept");
        char folder[kLFilePathSize] = "/tmp";
        int group = c.startGroup;
        EXPECT_FALSE(
            LFile::BrowseMultipleReadFiles(nullptr, paths, "Open", folder, kAllFirst, c.extension, nullptr, &group, nullptr));
        EXPECT_EQ(active, c.active);
        // Cancelled: nothing changes.
        EXPECT_EQ(group, c.startGroup);
        ASSERT_EQ(paths.GetCount(), 1u);
        EXPECT_STREQ(folder, "/tmp");
    }
}

TEST(OpenPanel, BrowseReadFilePathUsesTheInstalledPanel)
{
    VG_REQUIRE_GTK();
    ASSERT_NE(LFileGetUserInterface(), nullptr);
    Scratch scratch;
    const std::string file = scratch.File("plan.vgd");
    PanelScript script;
    std::string title;
    script.steps.push_back([&](GtkFileChooser* chooser) {
        // The title belongs to the window, so it is copied while the panel still exists.
        title = gtk_window_get_title(GTK_WINDOW(chooser));
        SelectAndAccept(chooser, file);
    });
    char path[kLFilePathSize] = "";
    char folder[kLFilePathSize];
    strcpy(folder, scratch.path.c_str());
    int group = 0;
    ASSERT_TRUE(LFile::BrowseReadFilePath(nullptr, path, "Open Diagram", folder, kDiagramFilter, "vgd", nullptr, &group,
                                          nullptr));
    EXPECT_EQ(title, "Open Diagram");
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(std::string(folder), scratch.path);
    EXPECT_EQ(group, 1);
}

TEST(FolderPanel, StartsInTheFirstFolderThatExists)
{
    VG_REQUIRE_GTK();
    Scratch start, incoming;
    struct StartCase {
        const char* what;
        bool startExists, incomingExists;
    };
    // When both folders exist the start folder wins over the one already in the buffer. When the
    // start folder does not exist, the panel opens in the one from the buffer.
    static const StartCase kCases[] = {
        {"start folder", true, true},
        {"incoming folder", false, true},
    };
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(c.what);
        PanelScript script;
        std::string current, accept;
        bool canCreate = false;
        script.steps.push_back([&](GtkFileChooser* chooser) {
            // The chooser may not report a folder as soon as it is shown, so reading it without
            // this wait could give an empty string.
            EXPECT_TRUE(VGTestWaitFor([&] { return !CurrentFolder(chooser).empty(); }));
            current = CurrentFolder(chooser);
            canCreate = gtk_file_chooser_get_create_folders(chooser);
            GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
            accept = button ? gtk_button_get_label(GTK_BUTTON(button)) : "";
            // Both cases accept the incoming folder, whichever folder the panel started in, so the
            // result is checked apart from the start.
            SelectAndAccept(chooser, incoming.path);
        });
        char folder[kLFilePathSize];
        strcpy(folder, c.incomingExists ? incoming.path.c_str() : "/no/such/folder");
        LBrowseFolderFlags flags;
        flags.canCreateFolders = true;
        const std::string startFolder = c.startExists ? start.path : "/no/such/start";
        ASSERT_TRUE(LFile::BrowseFolder(nullptr, folder, "Choose a folder", flags, nullptr, startFolder.c_str()));
        EXPECT_EQ(current, c.startExists ? start.path : incoming.path);
        EXPECT_TRUE(canCreate);
        EXPECT_EQ(accept, "Choose");
        EXPECT_EQ(std::string(folder), incoming.path);
    }
}

TEST(FilePanels, RunOverTheCallingWindowWithTheMenuGreyed)
{
    VG_REQUIRE_GTK();
    // Static because lambdas without captures can still use them, which lets those lambdas serve
    // as plain callbacks.
    static int held = 0;
    static int most = 0;
    // The initialisers above run only once per process, so a repeated run of this test needs the
    // reset.
    held = most = 0;
    LMacWindowServices saved = gLMacWindowServices;
    // Raises the count first and then keeps the highest value. Afterwards most == 1 means that
    // sessions never overlapped and at least one began, and held == 0 means each begin had its
    // end.
    gLMacWindowServices.modalSessionBegin = [] { most = std::max(most, ++held); };
    gLMacWindowServices.modalSessionEnd = [] { --held; };
    VGTestWindow window;
    window.Open();
    PanelScript script;
    GtkWindow* over = nullptr;
    bool modal = false;
    script.steps.push_back([&](GtkFileChooser* chooser) {
        // Both window properties are read while the panel is up, since the chooser may not outlive
        // the browse call.
        over = gtk_window_get_transient_for(GTK_WINDOW(chooser));
        modal = gtk_window_get_modal(GTK_WINDOW(chooser));
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    });
    char folder[kLFilePathSize] = "/tmp";
    LBrowseFolderFlags flags;
    EXPECT_FALSE(LFile::BrowseFolder(window.hView, folder, "Choose", flags, "Pick", nullptr));
    EXPECT_EQ(over, GTK_WINDOW(window.pNativeWindow));
    EXPECT_TRUE(modal);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(held, 0);
    EXPECT_STREQ(folder, "/tmp");
    // The table is global, so leaving these callbacks in place would affect later tests. The
    // checks above are EXPECTs, so a failed one still reaches this line.
    gLMacWindowServices = saved;
    window.DestroyCommon();
}
