// The open, save and folder panels: application-modal file choosers over the calling window
// with the main menu greyed out meanwhile, a type pop-up built from a file-type filter, and the
// toolkit's side of LFileUserInterface. Main thread only.
#pragma once

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/unix/file.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;
struct _GtkFileChooser;
typedef struct _GtkFileChooser GtkFileChooser;
struct _GtkFileFilter;
typedef struct _GtkFileFilter GtkFileFilter;

struct LBrowseFolderFlags {
    bool canCreateFolders = false;
};

namespace LFile {

typedef LStringListTemplate<char> BrowseMultiplePaths;

// Folder panel. folder (260 bytes) is a starting point and receives the chosen folder. The panel
// starts in startFolder when it exists, else in folder when that exists, else in the Documents
// folder. prompt (else "Choose") labels the confirming button. False when cancelled or the chosen
// folder does not fit 259 bytes (the user is told; folder is left as it was).
[[nodiscard]] bool BrowseFolder(GtkWidget* parent, char* folder, const char* title, const LBrowseFolderFlags& flags,
                                const char* prompt, const char* startFolder);

// Open panel for several files; folders cannot be chosen. The last argument is not used.
[[nodiscard]] bool BrowseMultipleReadFiles(GtkWidget* parent, BrowseMultiplePaths& paths, const char* title, char* folder,
                                           const char* filter, const char* defaultExtension, const char* prompt, int* group,
                                           const char* unused);

// Save panel. path (260 bytes) gives the proposed name and receives the chosen path; folder the
// starting folder and receives the chosen path's folder; group the type group selected in the
// pop-up (0 without one). Asks before replacing a file, and when the chosen extension is missing
// or (with fewer than two types) differs from defaultExtension. False when cancelled; path and
// folder are then left as they were.
[[nodiscard]] bool BrowseSaveFilePathOverwrite(GtkWidget* parent, char* path, const char* title, char* folder,
                                               const char* filter, const char* defaultExtension, int& group);
[[nodiscard]] bool BrowseSaveFilePathOverwrite(GtkWidget* parent, char* path, const char* title, char* folder,
                                               const char* filter, const char* defaultExtension);

}  // namespace LFile

// Open panel for one or more files. The chooser cannot take files and folders in one panel:
// with canChooseDirectories a folder chosen by name is accepted too, otherwise folders only open.
// On confirmation folder receives the first item's folder, paths every chosen path and *group
// the selected type group. False when cancelled or a chosen path does not fit 259 bytes.
[[nodiscard]] bool BrowseMultipleRead(GtkWidget* parent, LFile::BrowseMultiplePaths& paths, const char* title, char* folder,
                                      const char* filter, const char* defaultExtension, const char* prompt, int* group,
                                      bool canChooseDirectories);

// The type pop-up of one panel ("Format:" in save panels, "Enable:" in open panels), the panel's
// extra widget. Each group allows its own extensions, matched without regard to case; a group
// whose first pattern is "*.*" allows every file.
class LSavePanelFileTypesControl {
public:
    LSavePanelFileTypesControl() = default;  // makes nothing
    ~LSavePanelFileTypesControl();
    LSavePanelFileTypesControl(const LSavePanelFileTypesControl&) = delete;
    LSavePanelFileTypesControl& operator=(const LSavePanelFileTypesControl&) = delete;

    // Builds the pop-up into panel; false (nothing made, every type allowed) when any list is
    // empty. The lists must outlive the control.
    [[nodiscard]] bool initWithSavePanel(GtkFileChooser* panel, const LStringListTemplate<char>& fileGroups,
                                         const LStringListTemplate<char>& fileTypes, const LVector<int>& fileTypeIndices,
                                         int defaultGroupIndex, float maxGroupNameWidth, bool isSavePanel);
    // 1-based; 0 when nothing was made.
    int getSelectedGroup() const { return accessoryView ? selectedGroup : 0; }
    // The pop-up's action: index is the chosen row (0-based).
    void handleSelection(int index);
    // Whether name's extension is allowed by the selected group.
    bool Allows(const char* name) const;

    GtkFileChooser* panel = nullptr;                      // not owned
    const LStringListTemplate<char>* groupNames = nullptr;  // not owned
    const LStringListTemplate<char>* fileTypes = nullptr;   // not owned
    const LVector<int>* groupStarts = nullptr;              // not owned
    int defaultGroup = 1;
    int selectedGroup = 1;
    float widestName = 0;
    bool isSavePanel = false;
    GtkWidget* accessoryView = nullptr;  // owned by the panel once set as its extra widget
    GtkWidget* label = nullptr;          // not owned
    GtkWidget* popUp = nullptr;          // not owned

private:
    void FollowSelectedGroup();

    GtkFileFilter* filter = nullptr;  // referenced
    uint64_t first = 0;               // allowed extensions [first, last); all when every
    uint64_t last = 0;
    bool every = true;
};

// The toolkit's answers to LFileUserInterface: the open panel, the choice dialog and the
// progress dialog. Installed at toolkit start-up.
class LGtkFileUserInterface : public LFileUserInterface {
public:
    bool RunOpenPanel(_GtkWidget* view, const LFileOpenPanelRequest& request, LStringLongTemplate<char>& path,
                      int& group) override;
    int RunDialogMenu(_GtkWidget* view, const char* title, const char* heading, const char* message,
                      const LFileDialogChoice* choices, int count) override;
    LProcessResult RunProgressDialog(_GtkWidget* view, const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override;
    // Shows path in the file manager (LRevealInFinder).
    void RevealInFileManager(const char* path) override;
    float MeasureSystemFontText(const char* text) override;
};

// Makes the toolkit's answers the file operations' user interface.
void LFilePanelsInstall();

// Called with every panel once it is shown (the panel's modal run is going on); for tests,
// which answer the panel from there. Null removes it.
typedef void (*LFilePanelShownHook)(GtkFileChooser* panel, void* context);
void LFilePanelSetShownHook(LFilePanelShownHook hook, void* context);
