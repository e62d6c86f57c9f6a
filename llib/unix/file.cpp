/*
 * Locates the running program and its folders on Linux, and does the file work that involves the
 * user: the open panel, emptying the Trash, clearing old temporary files and the low disk space
 * dialog. Every folder lookup starts from the /proc/self/exe link or an environment variable and
 * passes through LCFURL or straight to LUnixCopyOut, which refuses text that does not fit. The
 * dialogs reach the toolkit through one shared pointer, set by LFileSetUserInterface; while it is
 * null, jobs still run without a window, and choices come back as cancelled.
 * LFileLowDiskSpaceDialog ties these together, since its answers start the clean-up jobs and tell
 * the caller whether to save again.
 */
#include "llib/unix/file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <glib.h>

#include "llib/gen/settings.h"
#include "llib/qnv/usagestats.h"

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder.
bool LUnixIsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Read once: the resources folder is asked for at every picture a window loads.
const std::string& LUnixExecutable()
{
    static const std::string executable = [] {
        char buffer[PATH_MAX + 1];
        const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
        // readlink cuts a long target without an error, so a result that fills the whole limit may
        // be incomplete and is dropped. It adds no terminator either, which is why the string is
        // built from the length.
        if (n <= 0 || n >= PATH_MAX) return std::string();
        return std::string(buffer, size_t(n));
    }();
    return executable;
}

// Gives "/usr/bin" for "/usr/bin/x", "/" for "/x", and an empty string when there is no slash at
// all.
std::string LUnixFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder above "bin" when the executable sits in one, else its own folder.
std::string LUnixInstallPrefix()
{
    const std::string folder = LUnixFolderOf(LUnixExecutable());
    // The slash is part of the comparison, so "/opt/robin" is not taken for a "bin" folder.
    // "/opt/v/bin" gives "/opt/v", and "/bin" itself gives "/".
    if (folder.size() >= 4 && folder.compare(folder.size() - 4, 4, "/bin") == 0) return LUnixFolderOf(folder);
    return folder;
}

// The first match wins: the environment variable, then share/vellumgraph beside "bin", then the
// folders compiled in for a build tree. An empty string means none was found, which SetPath turns
// into a failure.
std::string LUnixResourcesFolder()
{
    const char* redirected = getenv("VELLUMGRAPH_RESOURCES");
    // The redirection is taken as it is, without testing that the folder exists, so a wrong value
    // is not replaced by one of the later choices.
    if (redirected && *redirected) return redirected;
    const std::string exeFolder = LUnixFolderOf(LUnixExecutable());
    if (exeFolder.size() >= 4 && exeFolder.compare(exeFolder.size() - 4, 4, "/bin") == 0) {
        const std::string installed = LUnixFolderOf(exeFolder) + "/share/vellumgraph";
        if (LUnixIsFolder(installed)) return installed;
    }
#ifdef VG_BUILD_RESOURCES_DIR
    if (LUnixIsFolder(VG_BUILD_RESOURCES_DIR)) return VG_BUILD_RESOURCES_DIR;
#endif
#ifdef VG_SOURCE_RESOURCES_DIR
    if (LUnixIsFolder(VG_SOURCE_RESOURCES_DIR)) return VG_SOURCE_RESOURCES_DIR;
#endif
    return std::string();
}

// Copies text whole or not at all: 10 characters need a size of at least 11 for the terminator.
// Empty text counts as a failure, so callers can pass "" to clear the destination and return false
// in one step. With size 0 nothing is written.
bool LUnixCopyOut(char* destination, unsigned long size, const char* text)
{
    if (size == 0) return false;
    const size_t n = strlen(text);
    if (n == 0 || n >= size) {
        destination[0] = 0;
        return false;
    }
    memcpy(destination, text, n + 1);
    return true;
}

// Null until the toolkit registers itself, and null again if it is withdrawn, so each use tests it
// first. Nothing here deletes the object.
LFileUserInterface* gLFileUserInterface = nullptr;

}  // namespace

// --- LCFURL ---

bool LCFURL::SetPath(const char* fileSystemPath, bool isFolder)
{
    // Both forms are cleared before the check, so a refused path leaves no earlier value behind.
    // Only absolute paths are accepted.
    path.Clear();
    url.Clear();
    if (!fileSystemPath || fileSystemPath[0] != '/') return false;
    path = fileSystemPath;
    std::string u = "file://";
    static const char kHex[] = "0123456789ABCDEF";
    for (const char* p = fileSystemPath; *p; ++p) {
        // The unsigned type matters for bytes above 127: a negative char would index kHex out of
        // range. Byte 0xC3 becomes "%C3" and a space "%20". The loop stops at the terminator, so
        // strchr is never asked for a zero byte, which it would find.
        const unsigned char c = (unsigned char)*p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("/-._~", c)) {
            u += char(c);
        } else {
            u += '%';
            u += kHex[c >> 4];
            u += kHex[c & 15];
        }
    }
    if (isFolder && u.back() != '/') u += '/';
    url = u.c_str();
    return true;
}

// Replaces a folder whose name starts with "Vellumgraph_alias" by the folder that the link
// "Vellumgraph" inside it points to. Other folders pass through unchanged, and so does an alias
// whose link is missing or does not lead to a folder.
void LCFURLResolveAppBundle(LStringLongTemplate<char>& bundle, const char* folder)
{
    std::string resolved = folder ? folder : "";
    const size_t slash = resolved.rfind('/');
    const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    if (name.size() < 260 && name.compare(0, 17, "Vellumgraph_alias") == 0) {
        char target[4096];
        const std::string link = resolved + "/Vellumgraph";
        // One byte is held back for the terminator, which readlink does not write.
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0) {
            target[n] = 0;
            // A relative link is read from the folder that holds it.
            const std::string pointed = target[0] == '/' ? std::string(target) : resolved + "/" + target;
            if (LUnixIsFolder(pointed)) resolved = pointed;
        }
    }
    bundle = resolved.c_str();
}

const char* LCFURL::GetAppBundle()
{
    if (appBundleFound) return appBundle.GetBuffer();
    // Set before the lookup, so an empty result is remembered as well and the link is not read
    // again.
    appBundleFound = true;
    LCFURLResolveAppBundle(appBundle, LUnixInstallPrefix().c_str());
    return appBundle.GetBuffer();
}

// An unknown executable gives an empty prefix, which SetPath refuses; the two methods below fail
// in the same way.
bool LCFURL::CreateFromApplicationBundle() { return SetPath(GetAppBundle(), true); }

bool LCFURL::CreateFromApplicationBundleExeFile() { return SetPath(LUnixExecutable().c_str(), false); }

bool LCFURL::CreateFromApplicationBundleResourcesFolder() { return SetPath(LUnixResourcesFolder().c_str(), true); }

bool LCFURL::GetFileSystemPath(char* destination, unsigned long size) const
{
    return LUnixCopyOut(destination, size, path.GetBuffer());
}

// On failure the destination is emptied as well as false returned. InstallAppInApplicationsFolder
// depends on this: it ignores the result and looks at the first character.
bool LGetBundleFolder(char* destination, unsigned long size)
{
    LCFURL url;
    if (!url.CreateFromApplicationBundle()) return LUnixCopyOut(destination, size, "");
    return url.GetFileSystemPath(destination, size);
}

bool LGetBundleExeFile(char* destination, unsigned long size)
{
    LCFURL url;
    if (!url.CreateFromApplicationBundleExeFile()) return LUnixCopyOut(destination, size, "");
    return url.GetFileSystemPath(destination, size);
}

bool LGetBundleResourcesFolder(char* destination, unsigned long size)
{
    LCFURL url;
    if (!url.CreateFromApplicationBundleResourcesFolder()) return LUnixCopyOut(destination, size, "");
    return url.GetFileSystemPath(destination, size);
}

bool LGetInstalledApplicationResourcesFolder(char* buffer, unsigned long size)
{
    return LGetBundleResourcesFolder(buffer, size);
}

// The path buffer must hold kLFilePathSize bytes. Success means that a resources folder is known,
// not that "help" exists in it.
bool LFile::GetHelpFolder(char* path)
{
    const std::string resources = LUnixResourcesFolder();
    return LUnixCopyOut(path, kLFilePathSize, resources.empty() ? "" : (resources + "/help").c_str());
}

// Looks in ~/.local/bin first and then along PATH, so the user's own copy wins over a system-wide
// one. The path buffer must hold kLFilePathSize bytes.
bool LFile::GetInstalledApplicationExePath(char* path, const char* bundleName)
{
    path[0] = 0;
    std::string name = bundleName ? bundleName : "";
    // "Foo.app" becomes "Foo", while a bare ".app" is left alone because nothing would remain of
    // it.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0) name.resize(name.size() - 4);
    // A name is one path component: "x/../y" names no installed program.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
    const char* home = getenv("HOME");
    std::string own = home && home[0] == '/' ? std::string(home) + "/.local/bin/" + name : std::string();
    struct stat st;
    // The regular-file test is needed because access also grants X_OK for a folder that may be
    // searched.
    if (!own.empty() && stat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(own.c_str(), X_OK) == 0)
        return LUnixCopyOut(path, kLFilePathSize, own.c_str());
    // GLib returns a newly allocated string or null; g_free accepts both.
    gchar* found = g_find_program_in_path(name.c_str());
    const bool onPath = found && LUnixCopyOut(path, kLFilePathSize, found);
    g_free(found);
    if (onPath) return true;
    // The result is false, yet path then names the place in ~/.local/bin where the program was
    // looked for. Callers must go by the return value, not by whether path is empty.
    if (!own.empty()) (void)LUnixCopyOut(path, kLFilePathSize, own.c_str());
    return false;
}

// --- File-type filters ---

void LParseFileTypes(LStringListTemplate<char>& fileTypes, LVector<int>* groupStarts,
                     LStringListTemplate<char>& groupNames, const char* defaultExtension, int& defaultGroup,
                     float& widestName, const char* filter, float (*measureName)(const char* name))
{
    // A filter is a run of pairs, each a name and its patterns ended by a zero byte, with an empty
    // string closing the run. "Diagrams", "*.vgd;*.xml", "All", "*.*" gives the types vgd and xml,
    // the group starts 0 and -1, and two names. With no filter every output keeps its value,
    // including widestName.
    if (!filter || !*filter) return;
    widestName = 0;
    const char* wanted = defaultExtension ? defaultExtension : "";
    // The default extension may come with or without its dot.
    if (*wanted == '.') ++wanted;
    const size_t wantedLength = strlen(wanted);
    auto addStart = [&](int value) {
        if (!groupStarts) return;
        groupStarts->SetSize(groupStarts->size + 1);
        (*groupStarts)[groupStarts->size - 1] = value;
    };
    // Groups count from 1, so 0 can mean "none chosen yet". The counter is an index into fileTypes
    // from 0, so the starts are right only when that list comes in empty.
    int group = 1;
    int counter = 0;
    // An empty name is the closing empty string: nothing follows it.
    for (const char* name = filter; *name; ++group) {
        const char* patterns = name + strlen(name) + 1;
        // A name without patterns ends the parse before it is added.
        if (!*patterns) break;
        groupNames.Add(name);
        if (measureName) {
            const float width = measureName(name);
            if (width > widestName) widestName = width;
        }
        bool first = true;
        for (const char* at = strstr(patterns, "*."); at;) {
            const char* extension = at + 2;
            const char* semicolon = strchr(extension, ';');
            const size_t length = semicolon ? size_t(semicolon - extension) : strlen(extension);
            // "*.*" adds no type. As the first pattern it marks the group with -1, meaning any
            // file; after another pattern it is ignored.
            if (length == 1 && extension[0] == '*') {
                if (first) addStart(-1);
            } else {
                // A group the caller already chose, 1 or higher, is kept; otherwise the first
                // group holding the default extension wins. Comparing the lengths first keeps "vg"
                // from matching "vgd", and case is ignored.
                if (defaultGroup < 1 && wantedLength > 0 && wantedLength == length &&
                    strncasecmp(wanted, extension, length) == 0)
                    defaultGroup = group;
                char* type = fileTypes.Add(uint64_t(length) + 1);
                memcpy(type, extension, length);
                type[length] = 0;
                // Only the first pattern records a start; later types of the group follow it in
                // fileTypes.
                if (first) addStart(counter);
                ++counter;
            }
            first = false;
            at = semicolon ? strstr(semicolon, "*.") : nullptr;
        }
        // Steps over the patterns and their terminator to the next name, or to the empty string
        // that ends the loop.
        name = patterns + strlen(patterns) + 1;
    }
}

// --- What the toolkit provides ---

float LFileUserInterface::MeasureSystemFontText(const char*) { return 0; }
void LFileUserInterface::UsageStatsSuccess(const char* name) { LAppUsageStatsSuccess(name); }
void LFileUserInterface::SetSetting(const char* section, const char* key, const char* value)
{
    (void)LUserSettingSetString(section, key, value);
}

// Keeps the bare pointer, so the object must outlive every dialog and job started after this.
// Passing null returns to working without a window.
void LFileSetUserInterface(LFileUserInterface* userInterface) { gLFileUserInterface = userInterface; }

LFileUserInterface* LFileGetUserInterface() { return gLFileUserInterface; }

// --- Operations with the user ---

namespace {

float LFileMeasureName(const char* name) { return gLFileUserInterface ? gLFileUserInterface->MeasureSystemFontText(name) : 0; }

LProcessResult LFileRunInDialog(_GtkWidget* view, const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                void* data)
{
    // The job gets the same data either way. Without a toolkit it runs directly in this call, with
    // a process interface of its own in place of a dialog.
    if (gLFileUserInterface) return gLFileUserInterface->RunProgressDialog(view, title, job, data);
    LProcessInterfaceVoid quiet;
    return job(quiet, data);
}

// Deletes every entry of folder (a Trash part); 1 when stopped, 2 when something stayed.
LProcessResult LFileEmptyFolder(LProcessInterface& job, const char* folder)
{
    LFile::FolderIteratorAllFiles entries;
    // A folder that cannot be opened counts as already empty, so a Trash that was never used is no
    // error.
    if (!entries.Open(folder, "*")) return LProcessResultSuccess;
    LProcessResult result = LProcessResultSuccess;
    do {
        if (job.IsToStop()) return LProcessResultStopped;
        const char* name = entries.GetFileName();
        // In a do-while loop, continue still evaluates Next(), so skipping an entry moves on to
        // the following one.
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        const std::string entry = std::string(folder) + "/" + name;
        struct stat st;
        bool deleted;
        // lstat looks at the entry itself: a symbolic link to a folder is unlinked, and the folder
        // it points to keeps its contents.
        if (lstat(entry.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            deleted = LFile::DeleteFolderTreeAlways(entry.c_str());
        else
            deleted = unlink(entry.c_str()) == 0;
        // A failure is remembered and the loop goes on, so one stubborn entry does not keep the
        // others.
        if (!deleted) result = LProcessResultFailure;
    } while (entries.Next());
    return result;
}

// Empties "files" and "info" in the Trash below the user's data folder. A stop ends the job at
// once, while a failure in one part still lets the other be emptied.
LProcessResult LFileEmptyTrashJob(LProcessInterface& job, void*)
{
    job.SetProgressIndeterminateOn();
    job.SetStatus("Emptying the Trash folder...", 0);
    if (job.IsToStop()) return LProcessResultStopped;
    char data[kLFilePathSize], trash[kLFilePathSize], part[kLFilePathSize];
    if (!GetUserSpecialFolder(data, kLUserFolderApplicationSupport, nullptr) ||
        !LFile::_MakeFilePath(trash, data, "Trash", nullptr)) {
        job.SetError("The Trash folder could not be found.");
        return LProcessResultFailure;
    }
    LProcessResult result = LProcessResultSuccess;
    for (const char* name : {"files", "info"}) {
        if (!LFile::_MakeFilePath(part, trash, name, nullptr)) continue;
        const LProcessResult r = LFileEmptyFolder(job, part);
        if (r == LProcessResultStopped) return r;
        if (r != LProcessResultSuccess) result = r;
    }
    // The cached sizes of trashed folders are stale once they are gone.
    if (LFile::_MakeFilePath(part, trash, "directorysizes", nullptr)) unlink(part);
    job.SetProgressIndeterminateOff();
    if (result != LProcessResultSuccess) job.SetError("Some items in the Trash could not be deleted.");
    return result;
}

LProcessResult LFileDeleteTemporaryFilesJob(LProcessInterface& job, void*)
{
    char temp[kLFilePathSize];
    if (!LFile::GetTempFolder(temp)) {
        job.SetError("The temporary folder could not be found.");
        return LProcessResultFailure;
    }
    char runtime[kLFilePathSize];
    // The plain clean-up of everything older than 2592000 seconds, which is 30 days, is used when
    // no runtime folder is known or it lies outside the temporary folder.
    if (!LFile::GetRuntimeFolder(runtime) || !LFile::IsSubFolder(temp, runtime))
        return LFile::DeleteFolderContents(job, temp, 2592000);
    // The runtime folder inside holds the sockets and locks of running programs, which never
    // change once made: the clean-up goes round it, entry by entry.
    DIR* folder = opendir(temp);
    if (!folder) {
        job.SetErrorF("The folder %s could not be opened.", temp);
        return LProcessResultFailure;
    }
    // The names are collected and the folder closed before anything is deleted, because removing
    // entries during readdir leaves it open which ones are still returned.
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(folder))
        if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
    closedir(folder);
    const time_t cutoff = time(nullptr) - 2592000;
    char path[kLFilePathSize];
    for (const std::string& name : names) {
        if (job.IsToStop()) return LProcessResultStopped;
        struct stat st;
        // An entry may have vanished since the listing; it is skipped, as is one whose path does
        // not fit.
        if (!LFile::_MakeFilePath(path, temp, name.c_str(), nullptr) || lstat(path, &st) != 0) continue;
        // Files and links go by their own modification time, one exactly at the cutoff included. A
        // folder that is or contains the runtime folder is passed over whole: with /tmp/run/app as
        // runtime folder, /tmp/run stays. Entries that cannot be deleted do not turn the result
        // into a failure.
        if (!S_ISDIR(st.st_mode)) {
            if (st.st_mtime <= cutoff) (void)unlink(path);
        } else if (!LFile::IsSubFolder(path, runtime) &&
                   LFile::DeleteFolderTree(job, path, 2592000) == LProcessResultStopped) {
            return LProcessResultStopped;
        }
    }
    return LProcessResultSuccess;
}

}  // namespace

bool LFile::BrowseReadFilePath(_GtkWidget* view, char* path, const char* title, char* folder, const char* filter,
                               const char* filterExtra, const char* prompt, int* groupIndex, const char* chooserExtra)
{
    LStringListTemplate<char> fileTypes, groupNames;
    LVector<int> groupStarts;
    // A groupIndex of 1 or more picks the group shown first; 0 leaves the choice to the extension
    // in filterExtra, and failing that to the first group.
    int defaultGroup = groupIndex ? *groupIndex : 0;
    float widest = 0;
    LParseFileTypes(fileTypes, &groupStarts, groupNames, filterExtra, defaultGroup, widest, filter, &LFileMeasureName);
    if (!gLFileUserInterface) return false;
    LFileOpenPanelRequest request;
    request.title = title;
    // A folder that no longer exists is not offered to the panel.
    request.folder = (folder && TestFolderExists(folder)) ? folder : nullptr;
    request.prompt = prompt;
    request.chooserExtra = chooserExtra;
    // The request points at the lists of this call, so the panel must not keep it after
    // RunOpenPanel returns.
    request.groupNames = &groupNames;
    request.fileTypes = &fileTypes;
    request.groupStarts = &groupStarts;
    request.defaultGroup = defaultGroup < 1 ? 1 : defaultGroup;
    request.widestName = widest;
    LStringLongTemplate<char> chosen;
    int group = request.defaultGroup;
    if (!gLFileUserInterface->RunOpenPanel(view, request, chosen, group)) return false;
    // A path that a path buffer cannot hold is refused, not shortened into another path.
    if (chosen.IsEmpty() || chosen.GetLength() >= kLFilePathSize) return false;
    memcpy(path, chosen.GetBuffer(), size_t(chosen.GetLength()) + 1);
    // The caller's folder, path and group change only after a successful choice, so a cancelled
    // panel leaves all three as they were.
    if (folder) (void)_GetFolderFromPath(folder, path);
    if (groupIndex) *groupIndex = group;
    return true;
}

bool LFile::RecycleBinEmpty(_GtkWidget* view)
{
    return LFileRunInDialog(view, "Emptying Trash", &LFileEmptyTrashJob, nullptr) == LProcessResultSuccess;
}

// --- Low disk space ---

namespace {

// The numbers are the answers that Open switches on, so a choice added here needs a case there.
// Unknown numbers end in kDoNotSave.
const LFileDialogChoice kLFileLowDiskSpaceChoices[] = {
    {300, "Empty recycle bin and try again", "Free up some space by emptying the recycle bin and try again"},
    {304, "Delete temporary files and try again", "Free up some space by deleting temporary files and try again"},
    {301, "Choose a different location", "Choose another disk, such as a USB drive with sufficient free space"},
    {302, "Explore your hard drive", "Open the file manager to manually delete files and make more space"},
    {303, "Try again", "Free up some space manually and try again"},
    {-1, "Cancel", "Close this dialog and do not save"},
};

void LFileSetting(const char* key, const char* value)
{
    if (gLFileUserInterface) gLFileUserInterface->SetSetting("UsageStats", key, value);
}

void LFileCountLowDiskSpace()
{
    if (gLFileUserInterface) gLFileUserInterface->UsageStatsSuccess("LowDiskSpc");
}

}  // namespace

LFileLowDiskSpaceDialog::LFileLowDiskSpaceDialog(_GtkWidget* view_, const char* path_, const char* heading_,
                                                 const char* message_)
    : view(view_), path(path_ ? path_ : ""), heading(heading_ ? heading_ : "Save Failed"),
      message(message_ ? message_ : "Save failed due to insufficient free space.")
{
}

int LFileLowDiskSpaceDialog::ShowDialogMenu()
{
    // The same value as Cancel, so without a toolkit Open returns instead of asking for ever.
    if (!gLFileUserInterface) return -1;
    return gLFileUserInterface->RunDialogMenu(view, "Low Disk Space", heading.GetBuffer(), message.GetBuffer(),
                                              kLFileLowDiskSpaceChoices,
                                              int(sizeof kLFileLowDiskSpaceChoices / sizeof kLFileLowDiskSpaceChoices[0]));
}

// Returns what the caller should do next. Only exploring the drive shows the dialog again; every
// other answer leaves the loop.
int LFileLowDiskSpaceDialog::Open()
{
    for (;;) {
        switch (ShowDialogMenu()) {
        case 300:
            // The success is counted only when the Trash was emptied completely, but the caller
            // tries again in both cases, since a partly emptied Trash may have freed enough.
            if (LFile::RecycleBinEmpty(view)) LFileCountLowDiskSpace();
            LFileSetting("LastFailed", "LowDiskSpc");
            LFileSetting("LastFailedReason", "EmptyRecycleBin");
            return kTryAgain;
        case 304:
            (void)LFileRunInDialog(view, "Deleting Temporary Files", &LFileDeleteTemporaryFilesJob, nullptr);
            // Counted whatever the job returned. The separate return value lets the caller tell
            // this retry from a plain one.
            LFileCountLowDiskSpace();
            return kTryAgainAfterCleaning;
        case 301: return kChooseOtherLocation;
        case 302: {
            char base[kLFilePathSize];
            if (LFile::_GetBaseFolderFromPath(base, path.GetBuffer()) && base[0] && gLFileUserInterface)
                gLFileUserInterface->RevealInFileManager(base);
            continue;  // the dialog again
        }
        case 303: return kTryAgain;
        case -1:
            LFileSetting("LastFailed", "LowDiskSpc");
            LFileSetting("LastFailedReason", "NoFreeSpace");
            return kDoNotSave;
        default: return kDoNotSave;
        }
    }
}

int LFileLowDiskSpaceDialogOpen(_GtkWidget* view, const char* path, const char* heading, const char* message)
{
    LFileLowDiskSpaceDialog dialog(view, path, heading, message);
    return dialog.Open();
}
