// Paths in 260-byte buffers, file and folder tests, creating, copying and deleting trees,
// wildcard folder listings, the program's own folders, and advisory locks with a time-out.
#pragma once

#include <dirent.h>
#include <sys/file.h>

#include <cstdint>

#include "llib/gen/process.h"

// Size of a path buffer: at most 259 bytes and the terminator. A result that does not fit is
// an error (false, and an empty destination), never a shortened path.
constexpr unsigned int kLFilePathSize = 260;

// Standard user folders (GetUserSpecialFolder).
enum LUserSpecialFolderKind : unsigned int {
    kLUserFolderDocuments = 9,           // XDG_DOCUMENTS_DIR
    kLUserFolderCaches = 13,             // $XDG_CACHE_HOME, else ~/.cache
    kLUserFolderApplicationSupport = 14, // $XDG_DATA_HOME, else ~/.local/share
    kLUserFolderSettings = 0x100,        // $XDG_CONFIG_HOME, else ~/.config
};

// The first path the system gives for a standard user folder. The base folders of caches, data
// and settings are created (0700) when missing. For any other kind, the home folder joined with
// fallback (created 0700 when missing). False when there is no home folder or the path is too long.
[[nodiscard]] bool GetUserSpecialFolder(char* path, unsigned int directoryKind, const char* fallback);

// flock with a time-out. operation is LOCK_SH or LOCK_EX (LOCK_NB is added). Tries, sleeps
// timeoutMs / 32 + 1 ms, doubles the sleep and gives up once it reaches timeoutMs; for 5,000 ms
// that is five attempts with sleeps of 157, 314, 628, 1,256 and 2,512 ms. Returns 0 once the
// lock is held, -1 otherwise with errno set (EWOULDBLOCK when the time ran out, another value at
// once when flock itself failed).
[[nodiscard]] int flocktimed(int descriptor, int operation, unsigned int timeoutMs);
// The same with the sleep supplied by the caller (tests count the attempts without waiting).
[[nodiscard]] int flocktimed(int descriptor, int operation, unsigned int timeoutMs,
                             void (*sleepMs)(unsigned int ms, void* context), void* context);

// True for ".", ".." and names that begin with "__MACOSX".
bool IsDotFolderOrMetadata(const char* name);

namespace LFile {

// --- Paths ("/" is the only separator) ---

// folder + "/" (unless folder is empty or ends in "/") + name + extension; destination may be
// folder itself.
[[nodiscard]] bool _MakeFilePath(char* destination, const char* folder, const char* name, const char* extension);
// The path up to its last "/", without it; "" without a "/", and "/" for "/file".
bool _GetFolderFromPath(char* destination, const char* path);
// The path up to the first "/" at index 2 or later ("/media/disk/x" gives "/media"); without
// one, the whole path less a trailing "/".
bool _GetBaseFolderFromPath(char* destination, const char* path);
// The part after the last "/".
bool _GetFileFromPath(char* destination, const char* path);
// The part after the last "/" without its extension; a leading dot does not start one.
bool _GetFileNameFromPath(char* destination, const char* path);
// The extension with its dot (from the last "." after the last "/"): its length, or -1 and ""
// when there is none (or it does not fit).
int _GetFileExtensionFromPath(char* destination, const char* path);
// path with its extension replaced by extension (which includes its dot), or with extension
// appended when it has none. A dot at the first position of the path does not count.
[[nodiscard]] bool _ApplyNewFileExtension(char* destination, const char* path, const char* extension);
// The first of folder/name+extension, folder/name_0+extension, folder/name_1+extension ...
// that does not exist.
[[nodiscard]] bool MakeUniqueOrderedFilePath(char* destination, const char* folder, const char* name,
                                             const char* extension);
// Shortens a path for display to size characters (UTF-8 characters, not bytes): the head, "..."
// and the tail. A path of fewer than size characters is copied whole. destination holds 260 bytes.
void CompactFilePath(char* destination, const char* path, unsigned int size);
// A file name from a text: control characters, leading dots, ":", "\" and "/" are dropped; at
// most 259 bytes are kept, never half a character. True when something was kept.
bool PreprocessName(const char* name, char* destination);
// Wildcard match of the whole name: "*" any run (also none), "?" any one character.
bool IsMatch(const char* pattern, const char* name);

// --- Existence and space ---

// True when the entry exists (for either kind of entry). An empty path is false.
bool TestFileExists(const char* path);
bool TestFolderExists(const char* path);
// Bytes free for the user on the volume of path ("/" when path does not exist); 0 on failure.
uint64_t GetDriveFreeSpace(const char* path);

// --- Folders of the program (created 0700 when missing) ---

// $XDG_DATA_HOME/Vellumgraph (name replaces the product name when given).
[[nodiscard]] bool GetUserDataFolderApp(char* path);
[[nodiscard]] bool GetUserDataFolderApp(char* path, const char* name);
// That folder joined with name.
[[nodiscard]] bool GetUserDataFolderAppSubFolder(const char* name, char* path);
// $XDG_CONFIG_HOME/Vellumgraph: settings.
[[nodiscard]] bool GetUserSettingsFolder(char* path);
// $XDG_CACHE_HOME/Vellumgraph: caches and every temporary file of the program. Clean-ups
// never reach outside it.
[[nodiscard]] bool GetTempFolder(char* path);
// $XDG_RUNTIME_DIR when it is a folder of this user, else the folder "runtime" (0700) in the
// temporary folder: sockets and locks.
[[nodiscard]] bool GetRuntimeFolder(char* path);
// The user's Documents folder (XDG_DOCUMENTS_DIR, from the environment or user-dirs.dirs), else
// ~/Documents when it exists, else the home folder.
[[nodiscard]] bool GetUserDocumentsFolder(char* path);
// The user's Pictures folder (XDG_PICTURES_DIR, from the environment or user-dirs.dirs), else
// ~/Pictures, created 0700 when missing.
[[nodiscard]] bool GetUserPicturesFolder(char* path);
// Where programs are installed for this user: $XDG_DATA_HOME/applications, else
// /usr/share/applications.
[[nodiscard]] bool GetApplicationsFolder(char* path);
// True when path is folder or lies inside it, by the identity of the folders (device and inode),
// not their names: a path reached through a symbolic link counts.
bool IsSubFolder(const char* folder, const char* path);

// --- Opening under a lock, temporary files ---

// Size of the buffer that receives a temporary path (longer than a path buffer: the temporary
// name beside a 259-byte target does not fit one).
constexpr unsigned int kTemporaryPathSize = 4096;

// Creates a new file with a unique hidden name in target's folder (mode, subject to the umask;
// close-on-exec) and writes its path into tempPath (kTemporaryPathSize bytes). Returns the
// descriptor, -1 with errno set on failure.
[[nodiscard]] int CreateTemporaryFileBeside(const char* target, unsigned int mode, char* tempPath);

// Opens path with flags (close-on-exec added) and takes the lock (LOCK_SH or LOCK_EX) through
// flocktimed. O_TRUNC is applied only once the lock is held. Returns the descriptor, or -1 with
// errno set when the open, the lock or the truncation failed.
[[nodiscard]] int OpenLocked(const char* path, int flags, unsigned int mode, int lockOperation,
                             unsigned int lockTimeoutMs);

// --- Creating, copying, deleting ---

// Creates each missing parent, then path with mode (subject to the umask). True only when the
// last mkdir succeeds, so an existing folder gives false.
[[nodiscard]] bool CreateFolderTree(const char* path, unsigned int mode = 0777);
// Copies data, mode, times and extended attributes (a symbolic link is copied as a link) into a
// temporary file beside destination and renames it over destination, so a failed copy leaves
// destination as it was. True only when every step succeeded.
[[nodiscard]] bool CopyFile(const char* source, const char* destination);
// Copies every entry of folder source into folder destination (created when missing), folders
// recursively. True when every entry was copied.
[[nodiscard]] bool CopyFolderFiles(const char* source, const char* destination);
// Gives the owner full access (0700) to path and everything beneath it; links are not followed.
bool SetFolderSecurityAllAccess(const char* path);
// Deletes everything beneath path and then path; true when the final rmdir succeeds. Links are
// deleted as links, never followed. An empty path is false.
bool DeleteFolderTree(const char* path);
// The same, but first lifts what keeps an entry from being deleted (the owner's write access to
// its folder, the immutable and append-only marks where the user may lift them).
bool DeleteFolderTreeAlways(const char* path);
// Deletes the files directly inside path (sub-folders stay) and then tries to remove path.
bool DeleteFolderAndFiles(const char* path);
// Deletes, inside path, the files not modified within the last minimumAgeSeconds, and the same
// in every sub-folder (removing the sub-folders that end up empty). path itself stays.
// 0 done, 1 stopped, 2 path is missing.
LProcessResult DeleteFolderContents(LProcessInterface& job, const char* path, uint64_t minimumAgeSeconds);
// DeleteFolderContents, then removes path; 2 when it cannot be removed (it still holds files).
LProcessResult DeleteFolderTree(LProcessInterface& job, const char* path, uint64_t minimumAgeSeconds);

// --- Folder listings ---

// Lists the entries of one folder whose names match a wildcard pattern, ignoring case. "." and
// ".." and names beginning with "__MACOSX" are never listed.
class FolderIterator {
public:
    FolderIterator() = default;
    virtual ~FolderIterator();
    FolderIterator(const FolderIterator&) = delete;
    FolderIterator& operator=(const FolderIterator&) = delete;

    // Lists folder (which must be a directory) with pattern; true when a first entry matches.
    // False also when folder or pattern does not fit a path buffer.
    [[nodiscard]] bool Open(const char* folder, const char* pattern);
    // A regular file: its folder, with its name as the pattern; anything else: path with "*".
    [[nodiscard]] bool Open(const char* path);
    // The next matching entry; false at the end.
    [[nodiscard]] bool Next();
    void Close();

    // The current entry's name, "" when there is none.
    const char* GetFileName() const;
    // folder/name of the current entry.
    [[nodiscard]] bool GetFilePath(char* destination) const;
    // Whether the current entry is a folder (a link to a folder is not).
    bool IsFolder() const;

protected:
    virtual bool _Matches(const char* name);
    // Reads one entry; closes the listing at its end.
    bool _GetNextFile();
    bool _MoveToMatch();

    DIR* directory = nullptr;       // owned
    struct dirent* entry = nullptr; // not owned: belongs to directory
    char folder[kLFilePathSize] = {};
    char pattern[kLFilePathSize] = {};  // lowered
};

// Accepts every name, "." and ".." included.
class FolderIteratorAllFiles : public FolderIterator {
protected:
    bool _Matches(const char* name) override;
};

}  // namespace LFile
