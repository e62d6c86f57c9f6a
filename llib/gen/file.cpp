/*
 * Wraps POSIX file work: building and cutting paths, finding the user's folders, locking, copying,
 * deleting and listing. Path results go to caller buffers of kLFilePathSize bytes; _MakeFilePath
 * and the functions built on it give an empty text and false when a result does not fit. Lookups
 * of user folders try environment variables before fixed names in the home folder. Copies are made
 * under a temporary name beside the target and renamed over it. The deleting walks hold an open
 * descriptor for each level and stop at a depth limit.
 */
#include "llib/gen/file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "llib/gen/charsets.h"

namespace {

const char kLFileProductName[] = "Vellumgraph";

// Deeper trees are left in place rather than holding one descriptor per level without bound.
constexpr int kLFileMaxTreeDepth = 256;

// Copies text when it fits a path buffer; otherwise an empty destination and false.
bool LFileCopyPath(char* destination, const char* text, size_t length)
{
    if (length >= kLFilePathSize) {
        destination[0] = 0;
        return false;
    }
    memmove(destination, text, length);
    destination[length] = 0;
    return true;
}

bool LFileCopyPath(char* destination, const char* text) { return LFileCopyPath(destination, text, strlen(text)); }

const char* LFileText(const char* text) { return text ? text : ""; }

// Follows links, so a link to a folder counts as a folder here; LFileIsFolderAt does not follow
// them.
bool LFileIsFolder(const char* path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// path joined with name in a string of any length.
std::string LFileJoin(const char* folder, const char* name)
{
    std::string s(folder);
    if (!s.empty() && s.back() != '/') s += '/';
    s += name;
    return s;
}

void LFileSleepMs(unsigned int ms, void*)
{
    struct timespec t;
    t.tv_sec = time_t(ms / 1000);
    t.tv_nsec = long(ms % 1000) * 1000000L;
    struct timespec rest;
    while (nanosleep(&t, &rest) != 0 && errno == EINTR) t = rest;
}

}  // namespace

// --- Locks ---

int flocktimed(int descriptor, int operation, unsigned int timeoutMs, void (*sleepMs)(unsigned int, void*),
               void* context)
{
    // The first wait is about a thirty-second of the timeout and doubles after each try. With 1000
    // the sleeps are 32, 64, 128, 256 and 512 ms, 992 in all, and then it gives up. A timeout of 0
    // still makes one try and sleeps 1 ms.
    uint64_t wait = uint64_t(timeoutMs) / 32 + 1;
    for (;;) {
        if (flock(descriptor, operation | LOCK_NB) == 0) return 0;
        // A busy lock or an interrupting signal leads to another try; other errors end at once
        // with their errno, while running out of time reports EWOULDBLOCK.
        if (errno != EWOULDBLOCK && errno != EINTR) return -1;
        sleepMs(unsigned(wait), context);
        wait *= 2;
        if (wait >= timeoutMs) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
}

int flocktimed(int descriptor, int operation, unsigned int timeoutMs)
{
    return flocktimed(descriptor, operation, timeoutMs, &LFileSleepMs, nullptr);
}

// --- Paths ---

bool IsDotFolderOrMetadata(const char* name)
{
    if (!name) return false;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return true;
    return strncmp(name, "__MACOSX", 8) == 0;
}

// Joins the parts with a "/" only where folder lacks one, and adds the extension as given, its dot
// included: "/a", "b" and ".txt" give "/a/b.txt". Null parts count as empty.
bool LFile::_MakeFilePath(char* destination, const char* folder, const char* name, const char* extension)
{
    folder = LFileText(folder);
    name = LFileText(name);
    extension = LFileText(extension);
    const size_t lf = strlen(folder), ln = strlen(name), le = strlen(extension);
    const bool slash = lf > 0 && folder[lf - 1] != '/';
    const size_t total = lf + (slash ? 1 : 0) + ln + le;
    if (total >= kLFilePathSize) {
        destination[0] = 0;
        return false;
    }
    // Built apart first, so that destination may be the same buffer as one of the parts.
    char result[kLFilePathSize];
    memcpy(result, folder, lf);
    size_t at = lf;
    if (slash) result[at++] = '/';
    memcpy(result + at, name, ln);
    memcpy(result + at + ln, extension, le);
    result[total] = 0;
    memcpy(destination, result, total + 1);
    return true;
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives an empty text, which FolderIterator::Open turns
// into ".".
bool LFile::_GetFolderFromPath(char* destination, const char* path)
{
    path = LFileText(path);
    const char* last = strrchr(path, '/');
    if (!last) return LFileCopyPath(destination, "", 0);
    if (last == path) return LFileCopyPath(destination, "/", 1);
    return LFileCopyPath(destination, path, size_t(last - path));
}

// The search starts at the third character, past a leading "/": "/home/u/x" gives "/home". With no
// further separator the whole path is kept, less a closing "/", so "/" alone gives an empty text.
bool LFile::_GetBaseFolderFromPath(char* destination, const char* path)
{
    path = LFileText(path);
    const size_t length = strlen(path);
    const char* separator = length > 2 ? strchr(path + 2, '/') : nullptr;
    if (separator) return LFileCopyPath(destination, path, size_t(separator - path));
    size_t keep = length;
    if (keep > 0 && path[keep - 1] == '/') --keep;
    return LFileCopyPath(destination, path, keep);
}

bool LFile::_GetFileFromPath(char* destination, const char* path)
{
    path = LFileText(path);
    const char* last = strrchr(path, '/');
    return LFileCopyPath(destination, last ? last + 1 : path);
}

// Only the last extension goes, so "a.tar.gz" gives "a.tar". A dot at the start of the name does
// not begin an extension: ".profile" stays whole.
bool LFile::_GetFileNameFromPath(char* destination, const char* path)
{
    path = LFileText(path);
    const char* last = strrchr(path, '/');
    const char* file = last ? last + 1 : path;
    const char* dot = strrchr(file, '.');
    if (!dot || dot == file) return LFileCopyPath(destination, file);
    return LFileCopyPath(destination, file, size_t(dot - file));
}

// The extension keeps its dot and the result is its length, so "a.txt" gives ".txt" and 4; without
// a dot, or when it does not fit, the result is -1 and the text empty.
int LFile::_GetFileExtensionFromPath(char* destination, const char* path)
{
    path = LFileText(path);
    const char* last = strrchr(path, '/');
    const char* dot = strrchr(last ? last + 1 : path, '.');
    if (!dot || !LFileCopyPath(destination, dot)) {
        destination[0] = 0;
        return -1;
    }
    return int(strlen(destination));
}

bool LFile::_ApplyNewFileExtension(char* destination, const char* path, const char* extension)
{
    path = LFileText(path);
    extension = LFileText(extension);
    const char* last = strrchr(path, '/');
    // Only the last part is searched for a dot, so "/a.d/b" with ".txt" becomes "/a.d/b.txt" and
    // the folder keeps its name.
    const char* dot = strrchr(last ? last + 1 : path, '.');
    const size_t keep = (dot && dot != path) ? size_t(dot - path) : strlen(path);
    const size_t le = strlen(extension);
    if (keep + le >= kLFilePathSize) {
        destination[0] = 0;
        return false;
    }
    char result[kLFilePathSize];
    memcpy(result, path, keep);
    memcpy(result + keep, extension, le);
    result[keep + le] = 0;
    memcpy(destination, result, keep + le + 1);
    return true;
}

// Tries the plain name, then name_0, name_1 and so on, and returns the first path where nothing
// exists. Nothing is created here. When no free path is found, destination is empty and the result
// false.
bool LFile::MakeUniqueOrderedFilePath(char* destination, const char* folder, const char* name, const char* extension)
{
    if (!_MakeFilePath(destination, folder, name, extension)) return false;
    if (!TestFileExists(destination)) return true;
    // Bounded so that a folder of a million look-alikes cannot keep us here for ever.
    for (unsigned int i = 0; i < 1000000; ++i) {
        char numbered[kLFilePathSize];
        const int n = snprintf(numbered, sizeof numbered, "%s_%u", LFileText(name), i);
        if (n < 0 || size_t(n) >= sizeof numbered) break;
        if (!_MakeFilePath(destination, folder, numbered, extension)) return false;
        if (!TestFileExists(destination)) return true;
    }
    destination[0] = 0;
    return false;
}

void LFile::CompactFilePath(char* destination, const char* path, unsigned int size)
{
    path = LFileText(path);
    const uint64_t characters = utf8strlen(path);
    if (characters < size) {
        utf8strlcpy(destination, path, kLFilePathSize);
        return;
    }
    if (size <= 4) {
        const unsigned int dots = size > 0 ? size - 1 : 0;
        memcpy(destination, "...", dots);
        destination[dots] = 0;
        return;
    }
    const uint64_t keep = (size - 4) / 2 + (size % 2);
    const uint64_t tail = size - 3 - keep;
    // The character counts are turned into byte offsets, so that a cut falls between characters
    // and not inside a multi-byte UTF-8 sequence.
    const uint64_t headBytes = LCharsetsUTF8CharIndexToByteIndex(path, keep);
    const uint64_t tailStart = LCharsetsUTF8CharIndexToByteIndex(path, characters - tail);
    std::string s(path, size_t(headBytes));
    s += "...";
    s += path + tailStart;
    utf8strlcpy(destination, s.c_str(), kLFilePathSize);
}

// Strips control characters, separators, colons, and dots at the start. Dots are tested against
// what has been kept so far, so "/..a:b" gives "ab". False means that nothing was left.
bool LFile::PreprocessName(const char* name, char* destination)
{
    std::string kept;
    for (const char* p = LFileText(name); *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c < 32) continue;
        if (kept.empty() && c == '.') continue;
        if (c == ':' || c == '\\' || c == '/') continue;
        kept += char(c);
    }
    utf8strlcpy(destination, kept.c_str(), kLFilePathSize);
    return destination[0] != 0;
}

bool LFile::IsMatch(const char* pattern, const char* name)
{
    pattern = LFileText(pattern);
    name = LFileText(name);
    // Greedy match that backs up to the last "*" seen: linear in practice, never exponential.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            // On a mismatch the last star takes one more byte and matching starts over behind it.
            // For "*ab" on "aab" the star first takes nothing, fails at the second a, then takes
            // one a and matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// --- Existence and space ---

bool LFile::TestFileExists(const char* path) { return path && *path && access(path, F_OK) == 0; }

bool LFile::TestFolderExists(const char* path) { return path && *path && access(path, F_OK) == 0; }

uint64_t LFile::GetDriveFreeSpace(const char* path)
{
    struct statvfs st;
    // A path that does not exist is answered for the root file system. f_bavail leaves out the
    // blocks reserved for root, and 0 also stands for a failed query.
    if (statvfs(TestFileExists(path) ? path : "/", &st) != 0) return 0;
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

// --- Creating folders ---

bool LFile::CreateFolderTree(const char* path, unsigned int mode)
{
    // For "/a/b/c" this makes "/a", then "/a/b", then the folder itself. A parent that cannot be
    // made needs no check, because the final mkdir then fails.
    if (!path || !*path) return false;
    std::string s(path);
    // A trailing "/" is the folder itself, not a parent.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] != '/') continue;
        s[i] = 0;
        struct stat st;
        if (stat(s.c_str(), &st) != 0) mkdir(s.c_str(), mode);
        s[i] = '/';
    }
    // False also when the folder is already there; LFileEnsureFolder is the call that accepts
    // that.
    return mkdir(path, mode) == 0;
}

namespace {

// path as a folder: true when it is one or has been made one.
bool LFileEnsureFolder(const char* path, unsigned int mode)
{
    if (LFileIsFolder(path)) return true;
    (void)LFile::CreateFolderTree(path, mode);
    // Tested again instead of using the result above, so a folder made by another process in the
    // meantime counts.
    return LFileIsFolder(path);
}

// HOME wins when it is absolute; otherwise the user database is asked. getpwuid_r reports a
// missing user by a null found with a zero result, so both are tested.
bool LFileHomeFolder(char* path)
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return LFileCopyPath(path, home);
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) != 0 || !found || !pw.pw_dir ||
        pw.pw_dir[0] != '/') {
        path[0] = 0;
        return false;
    }
    return LFileCopyPath(path, pw.pw_dir);
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
bool LFileXdgFolder(char* path, const char* variable, const char* homeRelative)
{
    const char* value = getenv(variable);
    if (value && value[0] == '/') return LFileCopyPath(path, value);
    char home[kLFilePathSize];
    if (!LFileHomeFolder(home)) {
        path[0] = 0;
        return false;
    }
    return LFile::_MakeFilePath(path, home, homeRelative, nullptr);
}

// A folder of the program inside a user folder, created 0700 when missing.
bool LFileOwnFolder(char* path, unsigned int kind, const char* name)
{
    char base[kLFilePathSize];
    if (!GetUserSpecialFolder(base, kind, nullptr) || !LFile::_MakeFilePath(path, base, name, nullptr)) {
        path[0] = 0;
        return false;
    }
    if (!LFileEnsureFolder(path, 0700)) {
        path[0] = 0;
        return false;
    }
    return true;
}

// The value of one entry of user-dirs.dirs, "$HOME/" expanded; false when it is not there.
bool LFileUserDirsEntry(char* path, const char* key)
{
    char config[kLFilePathSize], file[kLFilePathSize], home[kLFilePathSize];
    if (!LFileXdgFolder(config, "XDG_CONFIG_HOME", ".config") || !LFile::_MakeFilePath(file, config, "user-dirs.dirs", nullptr) ||
        !LFileHomeFolder(home))
        return false;
    // O_NONBLOCK keeps the open from waiting for a writer should the path be a named pipe.
    const int fd = open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    std::string text;
    char chunk[4096];
    ssize_t r;
    // The file is a handful of lines; anything far larger is not one we read.
    while (text.size() < 65536 && ((r = read(fd, chunk, sizeof chunk)) > 0 || (r < 0 && errno == EINTR)))
        if (r > 0) text.append(chunk, size_t(r));
    close(fd);
    const size_t keyLength = strlen(key);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line.compare(p, keyLength, key) != 0) continue;
        p += keyLength;
        if (p >= line.size() || line[p] != '=') continue;
        std::string value = line.substr(p + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // A line XDG_PICTURES_DIR="$HOME/Pics" has lost its quotes by now and becomes, for the
        // home /home/u, "/home/u/Pics". Values that are still not absolute are skipped and the
        // search goes on.
        if (value.compare(0, 5, "$HOME") == 0) value = std::string(home) + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        return LFileCopyPath(path, value.c_str());
    }
    return false;
}

}  // namespace

// Finds a standard folder of the user and makes it with mode 0700 when missing. Documents is the
// exception: it returns at once and creates nothing. For an unlisted kind, fallback is a path
// relative to the home folder, and without one the call fails.
bool GetUserSpecialFolder(char* path, unsigned int directoryKind, const char* fallback)
{
    bool ok;
    switch (directoryKind) {
    case kLUserFolderCaches: ok = LFileXdgFolder(path, "XDG_CACHE_HOME", ".cache"); break;
    case kLUserFolderApplicationSupport: ok = LFileXdgFolder(path, "XDG_DATA_HOME", ".local/share"); break;
    case kLUserFolderSettings: ok = LFileXdgFolder(path, "XDG_CONFIG_HOME", ".config"); break;
    case kLUserFolderDocuments: return LFile::GetUserDocumentsFolder(path);
    default: {
        char home[kLFilePathSize];
        ok = fallback && *fallback && LFileHomeFolder(home) && LFile::_MakeFilePath(path, home, fallback, nullptr);
        break;
    }
    }
    if (!ok || !LFileEnsureFolder(path, 0700)) {
        path[0] = 0;
        return false;
    }
    return true;
}

bool LFile::GetUserDataFolderApp(char* path) { return GetUserDataFolderApp(path, nullptr); }

bool LFile::GetUserDataFolderApp(char* path, const char* name)
{
    return LFileOwnFolder(path, kLUserFolderApplicationSupport, name && *name ? name : kLFileProductName);
}

bool LFile::GetUserDataFolderAppSubFolder(const char* name, char* path)
{
    char folder[kLFilePathSize];
    if (!GetUserDataFolderApp(folder) || !_MakeFilePath(path, folder, name, nullptr) || !LFileEnsureFolder(path, 0700)) {
        path[0] = 0;
        return false;
    }
    return true;
}

bool LFile::GetUserSettingsFolder(char* path) { return LFileOwnFolder(path, kLUserFolderSettings, kLFileProductName); }

bool LFile::GetTempFolder(char* path) { return LFileOwnFolder(path, kLUserFolderCaches, kLFileProductName); }

bool LFile::GetRuntimeFolder(char* path)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // lstat and the owner test turn down a link or a folder of another user; the fallback below
    // must pass the same tests.
    if (runtime && runtime[0] == '/' && lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        LFileCopyPath(path, runtime))
        return true;
    char temp[kLFilePathSize];
    if (!GetTempFolder(temp) || !_MakeFilePath(path, temp, "runtime", nullptr) || !LFileEnsureFolder(path, 0700) ||
        lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        path[0] = 0;
        return false;
    }
    if ((st.st_mode & 0777) != 0700) chmod(path, 0700);
    return true;
}

// Looks in order at the variable, user-dirs.dirs and an existing Documents folder, and settles for
// the home folder itself. The folder found is not created.
bool LFile::GetUserDocumentsFolder(char* path)
{
    const char* documents = getenv("XDG_DOCUMENTS_DIR");
    if (documents && documents[0] == '/') return LFileCopyPath(path, documents);
    if (LFileUserDirsEntry(path, "XDG_DOCUMENTS_DIR")) return true;
    char home[kLFilePathSize];
    if (!LFileHomeFolder(home)) {
        path[0] = 0;
        return false;
    }
    if (_MakeFilePath(path, home, "Documents", nullptr) && LFileIsFolder(path)) return true;
    return LFileCopyPath(path, home);
}

// Unlike the documents folder, a missing Pictures folder in the home folder is created, and there
// is no falling back to the home folder.
bool LFile::GetUserPicturesFolder(char* path)
{
    const char* pictures = getenv("XDG_PICTURES_DIR");
    if (pictures && pictures[0] == '/') return LFileCopyPath(path, pictures);
    if (LFileUserDirsEntry(path, "XDG_PICTURES_DIR")) return true;
    char home[kLFilePathSize];
    if (!LFileHomeFolder(home) || !_MakeFilePath(path, home, "Pictures", nullptr) || !LFileEnsureFolder(path, 0700)) {
        path[0] = 0;
        return false;
    }
    return true;
}

bool LFile::GetApplicationsFolder(char* path)
{
    char data[kLFilePathSize];
    if (LFileXdgFolder(data, "XDG_DATA_HOME", ".local/share") && _MakeFilePath(path, data, "applications", nullptr) &&
        LFileIsFolder(path))
        return true;
    return LFileCopyPath(path, "/usr/share/applications");
}

// Walks up from path and compares device and inode numbers, so links to folder are recognised.
// With folder "/home/u" and path "/home/u/a/b" the steps are "/home/u/a/b", "/home/u/a" and
// "/home/u", which matches. The folder itself therefore counts as inside.
bool LFile::IsSubFolder(const char* folder, const char* path)
{
    struct stat target;
    if (!folder || !path || !*path || stat(folder, &target) != 0) return false;
    char top[kLFilePathSize];
    if (!_GetBaseFolderFromPath(top, path)) return false;
    std::string current = path;
    while (!current.empty()) {
        struct stat st;
        if (stat(current.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) return true;
        // The walk ends at the path's first component: the root itself is never reached.
        if (current == top) return false;
        const size_t slash = current.rfind('/');
        if (slash == std::string::npos) return false;
        current.resize(slash);
    }
    return false;
}

// --- Opening under a lock, temporary files ---

int LFile::OpenLocked(const char* path, int flags, unsigned int mode, int lockOperation, unsigned int lockTimeoutMs)
{
    // O_TRUNC is held back until the lock is won; truncating on open would empty a file that
    // another process is still using under its lock.
    const int fd = open(path, (flags & ~O_TRUNC) | O_CLOEXEC, mode_t(mode));
    if (fd < 0) return -1;
    if (flocktimed(fd, lockOperation, lockTimeoutMs) != 0 || ((flags & O_TRUNC) && ftruncate(fd, 0) != 0)) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Makes a hidden file named ".name.XXXXXXXX.tmp" in the target's own folder, so that a later
// rename stays inside one file system. tempPath needs kTemporaryPathSize bytes; the caller closes
// the descriptor and renames or removes the file. On failure tempPath is empty and errno says why.
int LFile::CreateTemporaryFileBeside(const char* target, unsigned int mode, char* tempPath)
{
    tempPath[0] = 0;
    if (!target || !*target) {
        errno = EINVAL;
        return -1;
    }
    const char* slash = strrchr(target, '/');
    const std::string folder = slash ? std::string(target, size_t(slash - target + 1)) : std::string();
    // The base name is shortened so that the hidden name stays within the file-name limit.
    const std::string base = std::string(slash ? slash + 1 : target).substr(0, 200);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned int> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[8];
        // When random bytes are not to be had at once, the process number, clocks and a counter
        // stand in; the counter makes repeated attempts differ.
        if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != ssize_t(sizeof noise)) {
            const uint64_t mix = uint64_t(getpid()) * 2654435761u ^ uint64_t(time(nullptr)) ^ (uint64_t(++counter) << 20) ^
                                 uint64_t(clock());
            for (unsigned i = 0; i < sizeof noise; ++i) noise[i] = (unsigned char)(mix >> (i * 7));
        }
        std::string name = folder + "." + base + ".";
        for (unsigned char n : noise) name += kLetters[n % (sizeof kLetters - 1)];
        name += ".tmp";
        if (name.size() >= kTemporaryPathSize) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // O_EXCL fails on a name already taken, links included, which leads to another name below;
        // other errors end the search.
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode_t(mode));
        if (fd >= 0) {
            memcpy(tempPath, name.c_str(), name.size() + 1);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// --- Copying ---

namespace {

// write may take only part of the data, so the rest is offered again; a result of 0 counts as
// failure, since repeating it could go on for ever.
bool LFileWriteAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

bool LFileCopyData(int in, int out)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t r = read(in, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!LFileWriteAll(out, buffer.data(), size_t(r))) return false;
    }
}

// Extended attributes (access lists among them) go along where the target file system takes
// them; an attribute the target refuses does not fail the copy.
void LFileCopyAttributes(int in, int out)
{
    const ssize_t size = flistxattr(in, nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(size_t(size) + 1);
    const ssize_t listed = flistxattr(in, names.data(), names.size());
    if (listed <= 0) return;
    for (ssize_t at = 0; at < listed;) {
        const char* name = names.data() + at;
        at += ssize_t(strlen(name)) + 1;
        const ssize_t length = fgetxattr(in, name, nullptr, 0);
        if (length < 0 || length > 1 << 20) continue;
        // One spare byte keeps the size above 0, because a size of 0 makes fgetxattr report the
        // length instead of reading.
        std::vector<char> value(size_t(length) + 1);
        const ssize_t got = fgetxattr(in, name, value.data(), value.size());
        if (got >= 0) (void)fsetxattr(out, name, value.data(), size_t(got), 0);
    }
}

// Fills a temporary file open to the owner alone and renames it at the end, so destination is
// either the old file or the complete new one. st is the caller's lstat of source and supplies the
// mode and times.
bool LFileCopyRegular(const char* source, const char* destination, const struct stat& st)
{
    const int in = open(source, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return false;
    char temp[LFile::kTemporaryPathSize];
    const int out = LFile::CreateTemporaryFileBeside(destination, 0600, temp);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = LFileCopyData(in, out);
    if (ok) {
        LFileCopyAttributes(in, out);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        // The order counts: writing changes the modification time and an access list can change
        // the mode, so both are set afterwards, and fsync comes before the rename.
        ok = fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
    }
    close(in);
    // close comes first in the expression so that it runs even when ok is already false.
    ok = (close(out) == 0) && ok;
    ok = ok && rename(temp, destination) == 0;
    if (!ok) unlink(temp);
    return ok;
}

// Copies the link's text unchanged, so a relative target is looked up from the destination's
// folder afterwards.
bool LFileCopyLink(const char* source, const char* destination)
{
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = readlink(source, target.data(), target.size() - 1);
    if (n < 0 || size_t(n) >= target.size() - 1) return false;
    target[size_t(n)] = 0;
    // A fresh name beside the destination, free for the link itself.
    char temp[LFile::kTemporaryPathSize];
    const int fd = LFile::CreateTemporaryFileBeside(destination, 0600, temp);
    if (fd < 0) return false;
    close(fd);
    // symlink does not replace an existing file, so the placeholder goes first; only its name was
    // wanted.
    unlink(temp);
    if (symlink(target.data(), temp) != 0) return false;
    if (rename(temp, destination) != 0) {
        unlink(temp);
        return false;
    }
    return true;
}

// Merges source into destination: existing sub-folders are kept and files replaced. A failed entry
// makes the result false, but the rest is still copied. skipDevice and skipInode name the top
// destination folder. New folders get default rights, not those of the source.
bool LFileCopyFolder(const std::string& source, const std::string& destination, dev_t skipDevice, ino_t skipInode,
                     int depth)
{
    if (depth > kLFileMaxTreeDepth) return false;
    DIR* d = opendir(source.c_str());
    if (!d) return false;
    bool ok = true;
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        const std::string from = LFileJoin(source.c_str(), e->d_name);
        const std::string to = LFileJoin(destination.c_str(), e->d_name);
        struct stat st;
        if (lstat(from.c_str(), &st) != 0) {
            ok = false;
            continue;
        }
        // Copying a folder into itself must not follow the copy it is making.
        if (st.st_dev == skipDevice && st.st_ino == skipInode) continue;
        if (S_ISDIR(st.st_mode)) {
            if (mkdir(to.c_str(), 0777) != 0 && !LFileIsFolder(to.c_str())) {
                ok = false;
                continue;
            }
            // The call stands before "&& ok" so that an earlier failure does not keep it from
            // running; the same holds below.
            ok = LFileCopyFolder(from, to, skipDevice, skipInode, depth + 1) && ok;
        } else {
            ok = LFile::CopyFile(from.c_str(), to.c_str()) && ok;
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

bool LFile::CopyFile(const char* source, const char* destination)
{
    if (!source || !*source || !destination || !*destination) return false;
    struct stat st;
    if (lstat(source, &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return LFileCopyLink(source, destination);
    if (S_ISREG(st.st_mode)) return LFileCopyRegular(source, destination, st);
    return false;
}

bool LFile::CopyFolderFiles(const char* source, const char* destination)
{
    if (!LFileIsFolder(source) || !destination || !*destination) return false;
    if (!LFileIsFolder(destination) && !CreateFolderTree(destination)) return false;
    struct stat st;
    if (stat(destination, &st) != 0) return false;
    return LFileCopyFolder(source, destination, st.st_dev, st.st_ino, 0);
}

// --- Deleting ---

namespace {

// Lifts the immutable and append-only marks where the user may (usually only root may).
void LFileClearFlagsAt(int folderFd, const char* name)
{
    const int fd = openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    int flags = 0;
    // Only files and folders are asked, as the same request on a device would go to its driver.
    if (fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))) {
        flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
        (void)ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
}

// O_NOFOLLOW fails on a link, so the walks below do not leave the tree through one.
int LFileOpenFolderAt(int parentFd, const char* name)
{
    return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Collects the names before anything is deleted, so that deletions cannot disturb the reading. A
// folder that cannot be read gives an empty list.
std::vector<std::string> LFileListNames(int folderFd)
{
    std::vector<std::string> names;
    // closedir closes its descriptor, so it gets a duplicate and folderFd stays open. The two
    // share one read position, so a second listing of the same descriptor would start at the end.
    const int fd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return names;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return names;
    }
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

bool LFileIsFolderAt(int folderFd, const char* name)
{
    struct stat st;
    return fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Deletes everything inside the open folder; with filesOnly the sub-folders stay.
void LFileDeleteContentsAt(int folderFd, bool always, bool filesOnly, int depth)
{
    if (always) {
        struct stat st;
        // Entries can be removed only with write and search rights on the folder, so the owner's
        // rights are added and the others kept.
        if (fstat(folderFd, &st) == 0 && (st.st_mode & 0700) != 0700) fchmod(folderFd, (st.st_mode & 07777) | 0700);
    }
    for (const std::string& name : LFileListNames(folderFd)) {
        if (LFileIsFolderAt(folderFd, name.c_str())) {
            if (filesOnly || depth >= kLFileMaxTreeDepth) continue;
            if (always) LFileClearFlagsAt(folderFd, name.c_str());
            const int sub = LFileOpenFolderAt(folderFd, name.c_str());
            if (sub < 0) continue;
            LFileDeleteContentsAt(sub, always, false, depth + 1);
            close(sub);
            unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
        } else {
            if (always) LFileClearFlagsAt(folderFd, name.c_str());
            unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

// Empties and removes the folder, and reports only whether the folder itself is gone. With
// filesOnly a sub-folder stays, so rmdir fails and the result is false although files were
// deleted.
bool LFileDeleteFolder(const char* path, bool always, bool filesOnly)
{
    if (!path || !*path) return false;
    const int fd = LFileOpenFolderAt(AT_FDCWD, path);
    if (fd < 0) return false;
    LFileDeleteContentsAt(fd, always, filesOnly, 0);
    close(fd);
    return rmdir(path) == 0;
}

LProcessResult LFileDeleteOldTreeAt(LProcessInterface& job, int parentFd, const char* name, time_t cutoff, int depth);

LProcessResult LFileDeleteOldContentsAt(LProcessInterface& job, int folderFd, time_t cutoff, int depth)
{
    job.SetStatus("Please wait...", 0);
    if (job.IsToStop()) return LProcessResultStopped;
    const std::vector<std::string> names = LFileListNames(folderFd);
    if (names.empty()) return LProcessResultSuccess;
    const double count = double(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (job.IsToStop()) return LProcessResultStopped;
        const char* name = names[i].c_str();
        struct stat st;
        if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                if (st.st_mtime <= cutoff) {
                    LFileClearFlagsAt(folderFd, name);
                    unlinkat(folderFd, name, 0);
                }
            } else if (depth < kLFileMaxTreeDepth) {
                // Gives the sub-folder its share of the progress: for the second of four entries,
                // start 0.25 and width 0.25.
                LProcessInterfaceSubProcess sub(job, double(i) / count, 1.0 / count);
                // Only a stop is passed up. A failure can mean that recent files kept the folder,
                // so the loop goes on.
                if (LFileDeleteOldTreeAt(sub, folderFd, name, cutoff, depth + 1) == LProcessResultStopped)
                    return LProcessResultStopped;
            }
        }
        job.SetProgress(double(i + 1) / count);
    }
    return LProcessResultSuccess;
}

LProcessResult LFileDeleteOldTreeAt(LProcessInterface& job, int parentFd, const char* name, time_t cutoff, int depth)
{
    const int fd = LFileOpenFolderAt(parentFd, name);
    if (fd < 0) return LProcessResultFailure;
    const LProcessResult result = LFileDeleteOldContentsAt(job, fd, cutoff, depth);
    close(fd);
    if (result != LProcessResultSuccess) return result;
    // A folder that still holds recent files stays; that is not an error to report.
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 ? LProcessResultSuccess : LProcessResultFailure;
}

time_t LFileCutoff(uint64_t minimumAgeSeconds)
{
    // The fine clock: time() reads a coarse one that lags the file system's time stamps by up
    // to a tick, so a file written just after a second began would count as from the future.
    struct timespec fine;
    clock_gettime(CLOCK_REALTIME, &fine);
    const time_t now = fine.tv_sec;
    // Keeps the subtraction from going below zero: at time 1000 an age of 5000 gives 0, so only
    // files dated at the start of 1970 or earlier qualify.
    if (minimumAgeSeconds > uint64_t(now)) return 0;
    return now - time_t(minimumAgeSeconds);
}

}  // namespace

// Sets mode 0700 on the path and, for a folder, on what lies below it down to the depth limit.
// Links are passed over. A mode that cannot be set makes the result false but does not stop the
// walk.
bool LFile::SetFolderSecurityAllAccess(const char* path)
{
    if (!path || !*path) return false;
    struct stat st;
    if (lstat(path, &st) != 0 || S_ISLNK(st.st_mode)) return false;
    // The mode comes before the opening, since a folder without read rights could not be opened;
    // Folder does the same at each level.
    bool ok = chmod(path, 0700) == 0;
    if (!S_ISDIR(st.st_mode)) return ok;
    struct Walk {
        static bool Folder(int fd, int depth)
        {
            bool ok = true;
            for (const std::string& name : LFileListNames(fd)) {
                struct stat s;
                // fchmodat would follow a link and change its target, which may lie outside the
                // tree.
                if (fstatat(fd, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(s.st_mode)) continue;
                ok = fchmodat(fd, name.c_str(), 0700, 0) == 0 && ok;
                if (S_ISDIR(s.st_mode) && depth < kLFileMaxTreeDepth) {
                    const int sub = LFileOpenFolderAt(fd, name.c_str());
                    if (sub < 0) {
                        ok = false;
                        continue;
                    }
                    ok = Folder(sub, depth + 1) && ok;
                    close(sub);
                }
            }
            return ok;
        }
    };
    const int fd = LFileOpenFolderAt(AT_FDCWD, path);
    if (fd < 0) return false;
    ok = Walk::Folder(fd, 0) && ok;
    close(fd);
    return ok;
}

bool LFile::DeleteFolderTree(const char* path) { return LFileDeleteFolder(path, false, false); }

bool LFile::DeleteFolderTreeAlways(const char* path) { return LFileDeleteFolder(path, true, false); }

// Deletes the files directly in the folder and then the folder itself, which succeeds only when
// there are no sub-folders.
bool LFile::DeleteFolderAndFiles(const char* path) { return LFileDeleteFolder(path, false, true); }

// Deletes what is at least minimumAgeSeconds old and keeps the top folder. Success means that the
// walk ran to its end, not that everything was deleted.
LProcessResult LFile::DeleteFolderContents(LProcessInterface& job, const char* path, uint64_t minimumAgeSeconds)
{
    if (!path || !*path) {
        job.SetError("No folder was given.");
        return LProcessResultFailure;
    }
    const int fd = LFileOpenFolderAt(AT_FDCWD, path);
    if (fd < 0) {
        job.SetErrorF("The folder %s could not be opened.", path);
        return LProcessResultFailure;
    }
    const LProcessResult result = LFileDeleteOldContentsAt(job, fd, LFileCutoff(minimumAgeSeconds), 0);
    close(fd);
    return result;
}

LProcessResult LFile::DeleteFolderTree(LProcessInterface& job, const char* path, uint64_t minimumAgeSeconds)
{
    const LProcessResult result = DeleteFolderContents(job, path, minimumAgeSeconds);
    if (result != LProcessResultSuccess) return result;
    // Recent files that were kept make rmdir fail, so a failure here can mean that the folder is
    // merely not empty.
    return rmdir(path) == 0 ? LProcessResultSuccess : LProcessResultFailure;
}

// --- Folder listings ---

LFile::FolderIterator::~FolderIterator() { Close(); }

void LFile::FolderIterator::Close()
{
    if (directory) closedir(directory);
    directory = nullptr;
    // entry points into memory owned by directory, so it must not outlive closedir.
    entry = nullptr;
}

// Stands on the first match when it returns true, so a loop reads the entry first and calls Next
// afterwards. False means an error or no match at all. An iterator can be opened again, as Close
// runs first. The pattern is lowered here and the names in _Matches, so case is ignored.
bool LFile::FolderIterator::Open(const char* folder_, const char* pattern_)
{
    Close();
    if (!LFileIsFolder(folder_) || !LFileCopyPath(folder, folder_) || !LFileCopyPath(pattern, LFileText(pattern_)))
        return false;
    for (char* p = pattern; *p; ++p) *p = char(tolower((unsigned char)*p));
    directory = opendir(folder);
    if (!directory) return false;
    return _MoveToMatch();
}

bool LFile::FolderIterator::Open(const char* path)
{
    struct stat st;
    // The path of a file becomes a search for its name: "/a/b.txt" gives the folder "/a" with the
    // pattern "b.txt". A bare name is looked for in ".".
    if (path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
        char folderPart[kLFilePathSize], name[kLFilePathSize];
        if (!_GetFolderFromPath(folderPart, path) || !_GetFileFromPath(name, path)) return false;
        if (!folderPart[0]) strcpy(folderPart, ".");
        return Open(folderPart, name[0] ? name : "*");
    }
    return Open(path, "*");
}

bool LFile::FolderIterator::Next()
{
    if (!directory) return false;
    return _MoveToMatch();
}

// At the end the folder is closed at once, so later calls return false and GetFileName gives an
// empty text.
bool LFile::FolderIterator::_GetNextFile()
{
    if (!directory) return false;
    entry = readdir(directory);
    if (!entry) {
        Close();
        return false;
    }
    return true;
}

bool LFile::FolderIterator::_MoveToMatch()
{
    while (_GetNextFile())
        if (_Matches(entry->d_name)) return true;
    return false;
}

bool LFile::FolderIterator::_Matches(const char* name)
{
    if (IsDotFolderOrMetadata(name)) return false;
    char lowered[sizeof(entry->d_name) + 1];
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof lowered; ++i) lowered[i] = char(tolower((unsigned char)name[i]));
    lowered[i] = 0;
    return IsMatch(pattern, lowered);
}

const char* LFile::FolderIterator::GetFileName() const { return entry ? entry->d_name : ""; }

bool LFile::FolderIterator::GetFilePath(char* destination) const
{
    if (!entry) {
        destination[0] = 0;
        return false;
    }
    return _MakeFilePath(destination, folder, entry->d_name, nullptr);
}

bool LFile::FolderIterator::IsFolder() const
{
    if (!entry || !directory) return false;
    // Some file systems leave the type unknown, and only then is fstatat needed. Both ways, a link
    // to a folder is not a folder.
    if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
    return LFileIsFolderAt(dirfd(directory), entry->d_name);
}

// Accepts every name, "." and ".." included, so a caller that descends into folders must skip
// those itself.
bool LFile::FolderIteratorAllFiles::_Matches(const char*) { return true; }
