#pragma once

#include <cstdint>
// Installing the program for the user: the install bookkeeping in the settings, the
// "-installer" copy, and the desktop entry and document type that make it the handler of its
// files.

// The desktop entry's file name (its application id) and the document type of ".vgd".
#define kLInstallerDesktopFileName "com.qnvsoftware.vellumgraph.desktop"
#define kLInstallerIconName "com.qnvsoftware.vellumgraph"
#define kLInstallerDocumentMimeType "application/x-vellumgraph"
#define kLInstallerSchemeMimeType "x-scheme-handler/qnv.vellumgraph"

class LInstaller {
public:
    // Makes the program the default handler of files with this extension (one leading "."
    // is dropped). True when the desktop accepted it.
    static bool SetDefaultApplicationForFileExtension(const char* extension);

    // Writes the desktop entry (launcher, document type, URL scheme) and the icon into the
    // user's data folder for the program in bundlePath; nothing for an empty path. The entry is
    // one file: writing it again replaces it. True when both are in place.
    static bool AddToDock(const char* bundlePath);

    // Starts the program in szBundlePath; true when its process was created.
    bool RunTheProgram() const;

    // Copies the resources' "install" folder into szSharedFolder when there is one, then takes
    // away every write access but the owner's in szSharedFolder.
    void _InstallFilesFromBundleInstallFolder();
    // Reads the bundle's reference text and stores it as "Software"/"Ref", in the user and in
    // the shared settings.
    void SetRefString();

    // The install folder's "install" sub-folder of the resources into out (260 bytes); "" and
    // false when there is no resources folder.
    static bool GetApplicationBundleInstallFolder(char* out);

    // The program folder that is installed and run: first the running one, after the copy the
    // one under ~/.local.
    static char szBundlePath[260];

    // The program's shared data folder (the user data folder's "Shared").
    char szSharedFolder[260] = {};
};

// --- Whether this start installs ---

// The creation time of path (its birth time where the file system keeps one, else its last
// status change), seconds since 1970; 0 when it cannot be read.
int64_t LInstallerExecutableCreationTime(const char* path);
// LUnixInstallShouldInstallSince for the running executable.
bool LUnixInstallShouldInstall();
// Takes group and others' write access from path and everything below it (links untouched).
bool LInstallerRemoveOthersWriteAccess(const char* path);

// --- The copy into the user's program folder ---

// The user's program folder: $HOME/.local (260 bytes). False without a home folder.
[[nodiscard]] bool LInstallerGetApplicationsFolder(char* out);

// Whether the running program's folder is the user's program folder or lies inside it.
bool IsAppRunningFromApplicationsFolder();

// Copies the running program into the user's program folder unless a copy of the same or a
// newer version is there; szBundlePath then names the installed folder. False after a failure
// (the caller tells the user).
bool InstallAppInApplicationsFolder();

// The same for a given program: exe is its executable, resources its resources folder (may be
// empty), target the program folder to install into. The executable goes to target/bin, the
// resources to target/share/vellumgraph with a "version.txt" holding version.
[[nodiscard]] bool LInstallerCopyProgram(const char* exe, const char* resources, const char* target,
                                         const char* version);

// The executable of a program folder (folder/bin/<name of the running executable>, else
// folder/<that name>) into out (260 bytes); "" when neither is an executable file.
void LExpandDotAppToPointToExecutable(char* out, const char* bundlePath);

// Starts path (with one argument when argument is not null) as a new process; true when the
// process was created.
bool LInstallProcessRunNonElevated(const char* path, const char* argument);

// Copies the tree source into destination (created 0700 when missing), files over existing
// ones; root is handed down unchanged. False when source is no folder or a copy failed.
bool LInstallCopyFolderFiles(const char* root, const char* source, const char* destination);

// The text of the desktop entry for the executable exe; false when exe holds a character that
// an entry cannot carry (a control character).
[[nodiscard]] bool LInstallerMakeDesktopEntry(char* out, unsigned long size, const char* exe);
