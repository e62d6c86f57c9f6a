// The installer's file work: the copy into ~/.local, the desktop entry with its icon, the
// document type and the default handlers, and starting the installed copy.
#include "llib/unix/installer.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "llib/gen/file.h"
#include "llib/gen/install.h"
#include "llib/unix/file.h"
#include "llib/unix/launch.h"
#include "llib/qnv/versioninfo.h"
#include "llib/unix/tool.h"

// The folder of the installed copy, set by InstallAppInApplicationsFolder and read when the
// program is started or registered. While it is empty, the desktop entry falls back to the running
// executable.
char LInstaller::szBundlePath[260] = {};

// --- Small file helpers ---

static bool LInstallerIsExecutableFile(const char* path)
{
    // access alone would also accept a folder, for which X_OK means that it may be searched.
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// Writes text beside path and renames it over path, so a reader never sees half a file.
static bool LInstallerWriteFile(const std::string& path, const std::string& text, unsigned int mode)
{
    // The temporary file lies in the same folder as path, because rename replaces a file in one
    // step only within one file system.
    char temporary[LFile::kTemporaryPathSize];
    const int fd = LFile::CreateTemporaryFileBeside(path.c_str(), mode, temporary);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    // The calls stand before "&& ok" so that they run after a failed write too; otherwise the
    // descriptor would stay open. Flushing before the rename keeps a crash from leaving the final
    // name on a file whose data never reached the disk.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary, path.c_str()) == 0;
    // On failure the half-made file goes and whatever stood at path before remains.
    if (!ok) unlink(temporary);
    return ok;
}

// The second test decides, not the result of the creation, so a folder made by another process in
// the meantime counts as success.
static bool LInstallerEnsureFolder(const std::string& path)
{
    if (LFile::TestFolderExists(path.c_str())) return true;
    (void)LFile::CreateFolderTree(path.c_str(), 0700);
    return LFile::TestFolderExists(path.c_str());
}

// $XDG_DATA_HOME (else ~/.local/share).
static bool LInstallerDataHome(std::string& out)
{
    char path[kLFilePathSize];
    if (!GetUserSpecialFolder(path, kLUserFolderApplicationSupport, nullptr)) return false;
    out = path;
    return true;
}

// The name of the running executable ("vellumgraph" in an install).
static std::string LInstallerExeName()
{
    // This name is also what LExpandDotAppToPointToExecutable looks for, so a renamed program
    // searches for an installed copy under its new name.
    char exe[kLFilePathSize];
    if (!LGetBundleExeFile(exe, sizeof exe)) return "vellumgraph";
    const char* slash = strrchr(exe, '/');
    return slash ? slash + 1 : exe;
}

// --- The desktop entry ---

// An Exec word: quoted when it holds a reserved character, with the characters that are
// special inside quotes escaped, "%" doubled, and then the backslashes of the entry's string
// escaping.
static bool LInstallerQuoteExec(std::string& out, const char* exe)
{
    // Quotes and escapes in two passes. "/opt/my app/v" only gains the surrounding quotes. "/a$b"
    // becomes /a\$b, is quoted, and ends up as "/a\\$b" once the second pass has doubled the
    // backslash. "/a%b" becomes /a%%b and needs no quotes.
    bool quote = false;
    std::string word;
    for (const char* p = exe; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        // A control character cannot be carried here: a newline would end the Exec line and start
        // another key.
        if (c < 0x20 || c == 0x7f) return false;
        if (strchr(" \t\"'\\><~|&;$*?#()`", c)) quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') word += '\\';
        if (c == '%') word += '%';
        word += char(c);
    }
    if (quote) word = "\"" + word + "\"";
    out.clear();
    // This pass must come last, since it has to double the backslashes added above as well as
    // those of the path.
    for (char c : word) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return true;
}

bool LInstallerMakeDesktopEntry(char* out, unsigned long size, const char* exe)
{
    // Emptied first, so a refused path or a buffer that is too small leaves an empty string, not
    // part of an entry.
    if (size) out[0] = 0;
    std::string exec;
    if (!exe || !*exe || !LInstallerQuoteExec(exec, exe)) return false;
    const std::string text = std::string("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Vellumgraph\n"
                                         "GenericName=Diagram Editor\n"
                                         "Comment=Create flowcharts, diagrams and wireframes\n"
                                         "Exec=") +
                             exec +
                             " %U\n"
                             "Icon=" kLInstallerIconName "\n"
                             "Terminal=false\n"
                             "Categories=Graphics;VectorGraphics;\n"
                             "MimeType=" kLInstallerDocumentMimeType ";" kLInstallerSchemeMimeType ";\n"
                             "StartupNotify=true\n";
    // Equal sizes are refused too, because the terminator needs one more byte.
    if (text.size() >= size) return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// The executable the entry starts: the installed one of bundlePath, else the running one.
static bool LInstallerEntryExecutable(char* exe, const char* bundlePath)
{
    // The buffer must hold kLFilePathSize bytes. A bundle path without a matching executable falls
    // back to the running program in the same way as an empty one.
    exe[0] = 0;
    if (bundlePath && *bundlePath) LExpandDotAppToPointToExecutable(exe, bundlePath);
    if (exe[0]) return true;
    return LGetBundleExeFile(exe, kLFilePathSize);
}

// Writes the entry and the icon, and refreshes the desktop's list of handlers.
static bool LInstallerWriteDesktopEntry(const char* bundlePath)
{
    std::string data;
    char exe[kLFilePathSize];
    if (!LInstallerDataHome(data) || !LInstallerEntryExecutable(exe, bundlePath)) return false;
    char entry[8192];
    if (!LInstallerMakeDesktopEntry(entry, sizeof entry, exe)) return false;
    const std::string applications = data + "/applications";
    if (!LInstallerEnsureFolder(applications)) return false;
    bool ok = LInstallerWriteFile(applications + "/" kLInstallerDesktopFileName, entry, 0644);

    char resources[kLFilePathSize];
    const std::string icons = data + "/icons/hicolor/scalable/apps";
    if (LGetInstalledApplicationResourcesFolder(resources, sizeof resources) && LInstallerEnsureFolder(icons)) {
        const std::string icon = std::string(resources) + "/resources/icons/" kLInstallerIconName ".svg";
        // The copy stands before "&& ok" so that the icon is still written when the entry failed;
        // the result is true only if both worked.
        ok = LFile::CopyFile(icon.c_str(), (icons + "/" kLInstallerIconName ".svg").c_str()) && ok;
    } else {
        ok = false;
    }
    // The outcome is ignored: the entry is already in place, and the tool only refreshes a cache.
    const char* update[] = {"update-desktop-database", applications.c_str(), nullptr};
    (void)LUnixRunToolSucceeded(update);
    return ok;
}

bool LInstaller::AddToDock(const char* bundlePath)
{
    // An empty path is refused here, whereas SetDefaultApplicationForFileExtension passes one on
    // and gets the running executable.
    if (!bundlePath || !*bundlePath) return false;
    return LInstallerWriteDesktopEntry(bundlePath);
}

// --- The document type ---

// The type of an extension of ours: letters and digits only, so that it can name a file.
static bool LInstallerMimeTypeOf(std::string& type, const char* extension)
{
    // The result is used unescaped in XML and as a file name, so slashes, quotes and angle
    // brackets must not get through. "VGD" gives the document type itself; another extension such
    // as "Abc" gives that type with "-abc" added.
    if (!*extension || strlen(extension) > 32) return false;
    std::string lower;
    for (const char* p = extension; *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    type = lower == "vgd" ? std::string(kLInstallerDocumentMimeType) : std::string(kLInstallerDocumentMimeType "-") + lower;
    return true;
}

// The steps build on each other: the package file describes the type, the database makes it known,
// the desktop entry offers a program for it, and xdg-mime then links the two. A failure before the
// last step ends the call and leaves the earlier results in place.
bool LInstaller::SetDefaultApplicationForFileExtension(const char* extension)
{
    if (!extension) return false;
    if (*extension == '.') ++extension;
    std::string type, data;
    if (!LInstallerMimeTypeOf(type, extension) || !LInstallerDataHome(data)) return false;

    // Holds the part of the type after the slash, which names the package file. Each extension
    // thus has its own file, and registering it again replaces that file.
    std::string lower = type.substr(type.rfind('/') + 1);
    const std::string packages = data + "/mime/packages";
    if (!LInstallerEnsureFolder(packages)) return false;
    std::string pattern = "*.";
    // ".VGD" has lost its dot by now and becomes "*.vgd".
    for (const char* p = extension; *p; ++p) pattern += char(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    const std::string package = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                            "  <mime-type type=\"") +
                                type +
                                "\">\n"
                                "    <comment>Vellumgraph diagram</comment>\n"
                                "    <glob pattern=\"" +
                                pattern +
                                "\"/>\n"
                                "  </mime-type>\n"
                                "</mime-info>\n";
    if (!LInstallerWriteFile(packages + "/" + lower + ".xml", package, 0644)) return false;
    const std::string mime = data + "/mime";
    const char* update[] = {"update-mime-database", mime.c_str(), nullptr};
    // Unlike the refresh of the desktop entries, this one is required, because the new type is
    // unknown until the database has been rebuilt.
    if (!LUnixRunToolSucceeded(update)) return false;

    if (!LInstallerWriteDesktopEntry(LInstaller::szBundlePath)) return false;
    const char* byType[] = {"xdg-mime", "default", kLInstallerDesktopFileName, type.c_str(), nullptr};
    const char* byScheme[] = {"xdg-mime", "default", kLInstallerDesktopFileName, kLInstallerSchemeMimeType, nullptr};
    // Run and stored first, so that a failure of one command does not keep the other from being
    // tried.
    const bool scheme = LUnixRunToolSucceeded(byScheme);
    return LUnixRunToolSucceeded(byType) && scheme;
}

// --- The copy into ~/.local ---

bool LInstallerGetApplicationsFolder(char* out)
{
    return GetUserSpecialFolder(out, 0, ".local");
}

// For a program in ~/.local/bin the bundle folder is ~/.local, so the answer is true. It is false
// when either folder is unknown.
bool IsAppRunningFromApplicationsFolder()
{
    char bundle[kLFilePathSize], applications[kLFilePathSize];
    if (!LGetBundleFolder(bundle, sizeof bundle) || !LInstallerGetApplicationsFolder(applications)) return false;
    // The install prefix is ~/.local itself; its own folder and anything below it count.
    return LFile::IsSubFolder(applications, bundle);
}

// Tries "bin" below the folder first, then the folder itself, and leaves out empty when neither
// holds the program. The buffer must hold kLFilePathSize bytes; a longer candidate is passed over.
void LExpandDotAppToPointToExecutable(char* out, const char* bundlePath)
{
    out[0] = 0;
    if (!bundlePath || !*bundlePath) return;
    const std::string name = LInstallerExeName();
    for (const std::string& candidate : {std::string(bundlePath) + "/bin/" + name, std::string(bundlePath) + "/" + name}) {
        if (candidate.size() < kLFilePathSize && LInstallerIsExecutableFile(candidate.c_str())) {
            memcpy(out, candidate.c_str(), candidate.size() + 1);
            return;
        }
    }
}

// The (major, minor) version a program folder was installed with; false when unknown.
static bool LInstallerInstalledVersion(const char* target, int& major, int& minor)
{
    // Must stay the same path that LInstallerCopyProgram writes. A missing or unreadable file only
    // makes the version unknown, and the program is then installed again.
    const std::string path = std::string(target) + "/share/vellumgraph/version.txt";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    char text[64] = {};
    const bool read = fgets(text, sizeof text, f) != nullptr;
    fclose(f);
    if (!read) return false;
    // Cuts the line at its end, so "2.5" and a newline are read as "2.5".
    text[strcspn(text, "\r\n")] = 0;
    return LCFBundle(text).GetVersionNumber(major, minor);
}

bool LInstallerCopyProgram(const char* exe, const char* resources, const char* target, const char* version)
{
    if (!exe || !*exe || !target || !*target) return false;
    const char* slash = strrchr(exe, '/');
    const std::string name = slash ? slash + 1 : exe;
    const std::string bin = std::string(target) + "/bin";
    if (!LInstallerEnsureFolder(bin)) return false;
    const std::string installedExe = bin + "/" + name;
    // A running program cannot be opened for writing; with -f, cp removes such a file and creates
    // a new one, so an older copy still in use can be replaced.
    const char* copyExe[] = {"cp", "-f", exe, installedExe.c_str(), nullptr};
    if (!LUnixRunToolSucceeded(copyExe) || !LInstallerIsExecutableFile(installedExe.c_str())) return false;

    const std::string share = std::string(target) + "/share/vellumgraph";
    if (!LInstallerEnsureFolder(share)) return false;
    // Missing resources are no failure; the program is then installed without them.
    if (resources && *resources && LFile::TestFolderExists(resources)) {
        // The build tree's resources link into the source tree: the copy takes the files.
        const std::string from = std::string(resources) + "/.";
        // The "/." makes cp take the contents of the folder; without it a new folder would appear
        // inside the existing share folder.
        const char* copyResources[] = {"cp", "-R", "-f", "-L", from.c_str(), share.c_str(), nullptr};
        if (!LUnixRunToolSucceeded(copyResources)) return false;
    }
    // Written last, so a copy that broke off earlier is not recorded as this version and the next
    // attempt copies again.
    return LInstallerWriteFile(share + "/version.txt", std::string(version ? version : "") + "\n", 0644);
}

bool InstallAppInApplicationsFolder()
{
    char bundle[kLFilePathSize], applications[kLFilePathSize], exe[kLFilePathSize], resources[kLFilePathSize];
    if (!LInstallerGetApplicationsFolder(applications)) return false;
    (void)LGetBundleFolder(bundle, sizeof bundle);

    int installedMajor = 0, installedMinor = 0, major = 0, minor = 0;
    char installedExe[kLFilePathSize];
    LExpandDotAppToPointToExecutable(installedExe, applications);
    // The copy is skipped only when an executable is installed, both versions can be read and the
    // installed one is the same or newer. Installed 3.1 against running 3.0 is kept; against
    // running 3.2 the minor test 1 >= 2 fails and the program is copied.
    if (installedExe[0] && LInstallerInstalledVersion(applications, installedMajor, installedMinor) &&
        LCFBundle().GetVersionNumber(major, minor) &&
        (installedMajor > major || (installedMajor == major && installedMinor >= minor))) {
        snprintf(LInstaller::szBundlePath, sizeof LInstaller::szBundlePath, "%s", applications);
        return true;
    }
    if (!bundle[0]) {
        snprintf(LInstaller::szBundlePath, sizeof LInstaller::szBundlePath, "%s", applications);
        return true;
    }
    if (!LGetBundleExeFile(exe, sizeof exe)) return false;
    // An empty string tells LInstallerCopyProgram to leave the resources out.
    if (!LGetInstalledApplicationResourcesFolder(resources, sizeof resources)) resources[0] = 0;
    if (!LInstallerCopyProgram(exe, resources, applications, kLQNVAppVersionText)) return false;
    // Set only once the copy has succeeded, so a failure does not point the later steps at an
    // incomplete install.
    snprintf(LInstaller::szBundlePath, sizeof LInstaller::szBundlePath, "%s", applications);
    return true;
}

// --- Starting the installed copy ---

bool LInstallProcessRunNonElevated(const char* path, const char* argument)
{
    if (!path || !*path) return false;
    // A null argument simply ends the list early, so the program starts without one.
    const char* argv[] = {path, argument, nullptr};
    return LUnixStartTool(argv);
}

bool LInstaller::RunTheProgram() const
{
    char exe[kLFilePathSize];
    LExpandDotAppToPointToExecutable(exe, szBundlePath);
    // With no executable found in the folder, the path itself is tried as the program; an empty
    // one is refused by the call below.
    if (!exe[0]) snprintf(exe, sizeof exe, "%s", szBundlePath);
    return LInstallProcessRunNonElevated(exe, nullptr);
}

// --- The install folder of the resources ---

bool LInstaller::GetApplicationBundleInstallFolder(char* out)
{
    // Builds the path without testing that the folder exists; _InstallFilesFromBundleInstallFolder
    // does that before copying.
    char resources[kLFilePathSize];
    out[0] = 0;
    if (!LGetInstalledApplicationResourcesFolder(resources, sizeof resources)) return false;
    return LFile::_MakeFilePath(out, resources, "install", nullptr);
}

bool LInstallCopyFolderFiles(const char* root, const char* source, const char* destination)
{
    if (!LFile::TestFolderExists(source) || !LInstallerEnsureFolder(destination)) return false;
    LFile::FolderIterator it;
    // An iterator that finds nothing to open means an empty source, which is a complete copy.
    if (!it.Open(source, "*")) return true;
    bool ok = true;
    do {
        char from[kLFilePathSize], to[kLFilePathSize];
        if (!LFile::_MakeFilePath(from, source, it.GetFileName(), nullptr) ||
            !LFile::_MakeFilePath(to, destination, it.GetFileName(), nullptr)) {
            // A path that does not fit makes the result false, but the loop goes on. Below, the
            // copying likewise stands before "&& ok", so every remaining entry is tried after a
            // failure.
            ok = false;
            continue;
        }
        // Owner-only folders: nobody else may change what the program reads from here.
        if (it.IsFolder())
            ok = LInstallCopyFolderFiles(root, from, to) && ok;
        else
            ok = LFile::CopyFile(from, to) && ok;
    } while (it.Next());
    return ok;
}

// --- Whether this start installs ---

int64_t LInstallerExecutableCreationTime(const char* path)
{
    if (!path || !*path) return 0;
    struct statx st;
    if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_CTIME, &st) != 0) return 0;
    // Not every file system records a birth time; the mask says whether this one did, and the time
    // of the last status change stands in otherwise. A result of 0 means unknown.
    if (st.stx_mask & STATX_BTIME) return int64_t(st.stx_btime.tv_sec);
    return int64_t(st.stx_ctime.tv_sec);
}

bool LUnixInstallShouldInstall()
{
    char exe[kLFilePathSize];
    // When the executable cannot be found, 0 is passed on as its creation time.
    const int64_t created = LGetBundleExeFile(exe, sizeof exe) ? LInstallerExecutableCreationTime(exe) : 0;
    return LUnixInstallShouldInstallSince(created);
}

// --- The shared data folder ---

static int LInstallerRemoveOthersWriteEntry(const char* path, const struct stat* st, int kind, struct FTW*)
{
    // chmod follows symbolic links and would change the target, which may lie outside the tree.
    if (kind == FTW_SL || kind == FTW_SLN) return 0;
    // 022 are the write bits of group and others. Masking with 07755 drops just those and keeps
    // the special bits: 0775 becomes 0755 and 01777 becomes 01755.
    if (st->st_mode & 022) (void)chmod(path, st->st_mode & 07755);
    return 0;
}

bool LInstallerRemoveOthersWriteAccess(const char* path)
{
    if (!path || !*path) return false;
    // FTW_PHYS keeps the walk from following links, and 32 limits the folders it holds open at
    // once. The callback returns 0 even if chmod fails, so true means that the tree was walked,
    // not that every mode was changed.
    return nftw(path, LInstallerRemoveOthersWriteEntry, 32, FTW_PHYS) == 0;
}

// Does nothing without a source folder or while szSharedFolder is empty. The write access is
// removed after the copy, so that the new files are covered along with those already there.
void LInstaller::_InstallFilesFromBundleInstallFolder()
{
    char source[kLFilePathSize];
    if (!GetApplicationBundleInstallFolder(source) || !LFile::TestFolderExists(source) || !szSharedFolder[0]) return;
    (void)LInstallCopyFolderFiles(source, source, szSharedFolder);
    // Only the owner may change what the program reads from here.
    (void)LInstallerRemoveOthersWriteAccess(szSharedFolder);
}
