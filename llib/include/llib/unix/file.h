// The program's installed folders (executable, install prefix, resources), file-type filters of
// the open and save panels, and the file operations that need the user: the open panel for one
// file, emptying the Trash and the low-disk-space dialog. The toolkit provides the panels and
// dialogs through LFileUserInterface.
#pragma once

#include <cstdint>

#include "llib/gen/file.h"
#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

struct _GtkWidget;

// --- Installed folders ---

// A file URL ("file:///...", percent-encoded) of one of the program's installed locations.
class LCFURL {
public:
    // The install prefix (the folder above "bin" when the executable sits in one, else the
    // executable's folder), the executable itself, or the resources folder. Each replaces the
    // held URL; it stays empty (false) when there is no such location.
    bool CreateFromApplicationBundle();
    // The program's folder (the install prefix), found once per object: when its name begins
    // with "Vellumgraph_alias", the folder its link "Vellumgraph" points to. "" when none.
    const char* GetAppBundle();
    bool CreateFromApplicationBundleExeFile();
    bool CreateFromApplicationBundleResourcesFolder();

    bool IsEmpty() const { return path.IsEmpty(); }
    const char* GetURL() const { return url.GetBuffer(); }
    // The file-system path; false (and "") when there is none or it does not fit size bytes.
    bool GetFileSystemPath(char* destination, unsigned long size) const;

private:
    bool SetPath(const char* fileSystemPath, bool isFolder);

    LStringLongTemplate<char> path;
    LStringLongTemplate<char> url;
    LStringLongTemplate<char> appBundle;  // cached by GetAppBundle
    bool appBundleFound = false;
};

// The program folder that folder stands for: when folder's name begins with "Vellumgraph_alias",
// the folder its link "Vellumgraph" points to (a relative link read from folder), else folder
// itself. GetAppBundle applies it to the install prefix.
void LCFURLResolveAppBundle(LStringLongTemplate<char>& bundle, const char* folder);

// The paths of the LCFURL locations into destination (at most size - 1 bytes); "" and false
// when there is none or it does not fit.
bool LGetBundleFolder(char* destination, unsigned long size);
bool LGetBundleExeFile(char* destination, unsigned long size);
bool LGetBundleResourcesFolder(char* destination, unsigned long size);
// The resources folder, first found of: $VELLUMGRAPH_RESOURCES; the install's
// share/vellumgraph; the build tree's share/vellumgraph; the source tree's share/vellumgraph.
bool LGetInstalledApplicationResourcesFolder(char* buffer, unsigned long size);

namespace LFile {
// The help folder: the resources folder followed by "/help" (at most 259 bytes); "" and false
// when there is none or it does not fit.
[[nodiscard]] bool GetHelpFolder(char* path /* 260 */);
// Where the installed program named bundleName (a trailing ".app" is dropped) is: the user's own
// ~/.local/bin/<name> when it is an executable file, else the program of that name on PATH:
// true. Otherwise path is where the user's own copy would go, and the answer is false.
[[nodiscard]] bool GetInstalledApplicationExePath(char* path /* 260 */, const char* bundleName);
}  // namespace LFile

// --- File-type filters ---

// Parses a filter: pairs of NUL-terminated strings (a group's display name, then its patterns
// "*.ext" separated by ";", "*.*" for any file), ended by an empty string. fileTypes receives
// every extension in order (without "*." and without "*.*"); groupStarts (when given) one entry
// per group, the index of its first extension or -1 when its first pattern is "*.*";
// groupNames the display names. When defaultGroup comes in below 1 it becomes the 1-based
// group of the first extension equal to defaultExtension (ignoring case and a leading ".").
// widestName becomes the widest name as measureName gives it (0 without one). A null or empty
// filter leaves every output untouched.
void LParseFileTypes(LStringListTemplate<char>& fileTypes, LVector<int>* groupStarts,
                     LStringListTemplate<char>& groupNames, const char* defaultExtension, int& defaultGroup,
                     float& widestName, const char* filter, float (*measureName)(const char* name) = nullptr);

// --- What the toolkit provides ---

struct LFileOpenPanelRequest {
    const char* title;
    const char* folder;        // start folder, null when none exists
    const char* prompt;        // may be null
    const char* chooserExtra;  // may be null
    // The file-type chooser; no groups: every type is allowed.
    const LStringListTemplate<char>* groupNames;
    const LStringListTemplate<char>* fileTypes;
    const LVector<int>* groupStarts;
    int defaultGroup;  // 1-based when there are groups
    float widestName;
};

struct LFileDialogChoice {
    int id;
    const char* choice;
    const char* description;
};

// Installed by the toolkit at start-up (LFileSetUserInterface). Without one, the panel and the
// dialog are not shown: BrowseReadFilePath returns false and the dialog answers Cancel.
class LFileUserInterface {
public:
    virtual ~LFileUserInterface() = default;

    // A modal open panel over view's window for one file: true when the user chose one; path
    // receives it and group the selected type group.
    virtual bool RunOpenPanel(_GtkWidget* view, const LFileOpenPanelRequest& request, LStringLongTemplate<char>& path,
                              int& group) = 0;
    // A modal choice dialog; the chosen id, or -1 when it was cancelled or could not be shown.
    virtual int RunDialogMenu(_GtkWidget* view, const char* title, const char* heading, const char* message,
                              const LFileDialogChoice* choices, int count) = 0;
    // Runs job inside a modal progress dialog titled title and returns its result.
    virtual LProcessResult RunProgressDialog(_GtkWidget* view, const char* title,
                                             LProcessResult (*job)(LProcessInterface&, void*), void* data) = 0;
    // Shows path in the file manager.
    virtual void RevealInFileManager(const char* path) = 0;
    // Width of text in points in the system font (file-type group names).
    virtual float MeasureSystemFontText(const char* text);
    // The usage counter name counts one more success ("UsageStats"); a user setting is written.
    virtual void UsageStatsSuccess(const char* name);
    virtual void SetSetting(const char* section, const char* key, const char* value);
};

// Not owned; null removes it.
void LFileSetUserInterface(LFileUserInterface* userInterface);
LFileUserInterface* LFileGetUserInterface();

// --- Operations with the user ---

namespace LFile {

// The open panel for one file. filter and filterExtra (the default extension) are parsed with
// LParseFileTypes, starting from the group *groupIndex (0 when groupIndex is null). On OK path
// (260 bytes) receives the file, folder (260 bytes, read as the start folder) its folder and
// *groupIndex the chosen group. False when the user cancelled, no panel can be shown or the
// chosen path does not fit.
[[nodiscard]] bool BrowseReadFilePath(_GtkWidget* view, char* path, const char* title, char* folder, const char* filter,
                                      const char* filterExtra, const char* prompt, int* groupIndex,
                                      const char* chooserExtra);

// Empties the user's Trash ($XDG_DATA_HOME/Trash) inside a progress dialog "Emptying Trash";
// true when it was emptied, false when the user stopped it or an entry could not be deleted.
bool RecycleBinEmpty(_GtkWidget* view);

}  // namespace LFile

// What to do after a save failed for lack of space.
class LFileLowDiskSpaceDialog {
public:
    enum : int { kDoNotSave = 0, kTryAgain = 1, kTryAgainAfterCleaning = 2, kChooseOtherLocation = 3 };

    LFileLowDiskSpaceDialog(_GtkWidget* view, const char* path, const char* heading, const char* message);
    virtual ~LFileLowDiskSpaceDialog() = default;

    // Shows "Low Disk Space" with its choices; the chosen id (300 to 304), -1 for Cancel.
    virtual int ShowDialogMenu();
    // Shows the dialog and acts on the answer; returns the caller's next step (k... above).
    int Open();

protected:
    _GtkWidget* view;  // not owned
    LStringLongTemplate<char> path;  // the file that failed to save
    LStringLongTemplate<char> heading;
    LStringLongTemplate<char> message;
};

// heading defaults to "Save Failed", message to "Save failed due to insufficient free space.".
int LFileLowDiskSpaceDialogOpen(_GtkWidget* view, const char* path, const char* heading = nullptr,
                                const char* message = nullptr);
