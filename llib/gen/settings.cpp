// The settings store: user settings in one file of the settings folder, passwords in the
// secret store or scrambled, and the shared and hidden XML settings files.
#include "llib/gen/settings.h"

#include "llib/gen/list.h"
#include "llib/net/base64.h"

#include <dirent.h>
#include <glib.h>
#include <fcntl.h>
#include <locale.h>
#include <pthread.h>
#include <pwd.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>

#include "llib/gen/charsets.h"
#include "llib/gen/encryption.h"
#include "llib/gen/file.h"
#include "llib/gen/secretstore.h"
#include "llib/gen/stringtools.h"

// The user settings file inside the settings folder.
static const char kLSettingsFileName[] = "settings.conf";
// How long a writer waits for another writer of the same file.
static const unsigned int kLSettingsLockTimeoutMs = 1000;
// How long a value set for later waits to be written with the others set meanwhile.
static const unsigned int kLSettingsSoonMs = 1000;

// --- Files: reading whole, locking for an update, replacing atomically ---

struct LSettingsStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const LSettingsStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs;
    }
};

static LSettingsStamp LSettingsStampOf(const struct stat& st)
{
    LSettingsStamp s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

static bool LSettingsReadDescriptor(int fd, std::string& bytes)
{
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(chunk, size_t(n));
    }
}

// The whole file and its stamp; a missing file reads as empty. False when it exists but cannot
// be read.
static bool LSettingsReadFile(const std::string& path, std::string& bytes, LSettingsStamp& stamp)
{
    bytes.clear();
    stamp = LSettingsStamp();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && LSettingsReadDescriptor(fd, bytes);
    if (ok) stamp = LSettingsStampOf(st);
    close(fd);
    return ok;
}

// A symbolic link is written through to the file it names.
static std::string LSettingsResolve(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (real) {
            std::string resolved = real;
            free(real);
            return resolved;
        }
    }
    return path;
}

// Opens path (created 0600 when missing) and takes its exclusive lock within the time-out. The
// lock is taken on the file the path names at that moment: a file replaced meanwhile is opened
// again. -1 when the lock stays held by another writer or the file cannot be opened.
static int LSettingsLockForUpdate(const std::string& path, unsigned int timeoutMs)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        if (flocktimed(fd, LOCK_EX, timeoutMs) != 0) {
            close(fd);
            return -1;
        }
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

static bool LSettingsWriteAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n) {
        const ssize_t written = write(fd, p, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        p += written;
        n -= size_t(written);
    }
    return true;
}

// New files of a writer that died before renaming them (".name.XXXXXXXX.tmp" beside path). Only
// called under the file's lock, which every writer holds while its new file exists.
static void LSettingsRemoveStaleFiles(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 12 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            unlink((folder + name).c_str());
    }
    closedir(dir);
}

// Writes bytes to a new file beside path (mode 0600), syncs it and renames it over path, so
// that a failure at any step, or a crash, leaves the old file whole.
static bool LSettingsReplaceFile(const std::string& path, const std::string& bytes)
{
    LSettingsRemoveStaleFiles(path);
    char temporary[LFile::kTemporaryPathSize];
    const int fd = LFile::CreateTemporaryFileBeside(path.c_str(), 0600, temporary);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0 && LSettingsWriteAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary, path.c_str()) == 0;
    if (!ok) {
        unlink(temporary);
        return false;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return true;
}

static bool LSettingsEnsureFolder(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

static bool LSettingsCopyOut(char* out, const char* value)
{
    if (strlen(value) > 259) return false;
    strcpy(out, value);
    return true;
}

static void LSettingsCopyDefault(char* out, const char* defaultValue)
{
    if (!out) return;
    utf8strlcpy(out, defaultValue ? defaultValue : "", 260);
}

// --- The user settings file ---

// One "key=value" a line, keys in byte order. A backslash escapes a backslash, line breaks
// ("\n", "\r") and, in keys, "=" and a leading "#".
static void LSettingsEscape(std::string& out, const std::string& text, bool isKey)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (isKey && (c == '=' || (c == '#' && i == 0))) {
            out += '\\';
            out += c;
        } else
            out += c;
    }
}

static std::string LSettingsUnescape(const char* p, const char* end)
{
    std::string out;
    for (; p < end; ++p) {
        if (*p != '\\' || p + 1 == end) {
            out += *p;
            continue;
        }
        ++p;
        out += *p == 'n' ? '\n' : (*p == 'r' ? '\r' : *p);
    }
    return out;
}

typedef std::map<std::string, std::string> LSettingsValues;

static void LSettingsParse(const std::string& bytes, LSettingsValues& values)
{
    values.clear();
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (!lineEnd) lineEnd = end;
        if (p < lineEnd && *p != '#') {
            const char* eq = p;
            while (eq < lineEnd && *eq != '=') eq += *eq == '\\' ? 2 : 1;
            if (eq < lineEnd) {
                std::string key = LSettingsUnescape(p, eq);
                if (!key.empty()) values[key] = LSettingsUnescape(eq + 1, lineEnd);
            }
        }
        p = lineEnd + 1;
    }
}

static std::string LSettingsSerialise(const LSettingsValues& values)
{
    std::string out = "# Vellumgraph settings: one key=value a line.\n";
    for (const auto& pair : values) {
        LSettingsEscape(out, pair.first, true);
        out += '=';
        LSettingsEscape(out, pair.second, false);
        out += '\n';
    }
    return out;
}

// The values of one settings file, reloaded when the file changes on disk.
class LSettingsStore {
public:
    explicit LSettingsStore(std::string path_ = std::string()) : path(std::move(path_)) {}

    // Points the store at path (tests move the settings folder between cases).
    void SetPath(const std::string& path_)
    {
        if (path_ != path) {
            // Values kept for later belong to the folder they were set in.
            (void)Flush();
            pending.clear();
            path = path_;
            loaded = false;
            ++generation;
        }
    }

    // Changes whenever the values may have.
    uint64_t Generation()
    {
        Refresh();
        return generation;
    }

    bool Get(const std::string& key, std::string& value)
    {
        Refresh();
        auto found = pending.find(key);
        if (found == pending.end()) {
            found = values.find(key);
            if (found == values.end()) return false;
        }
        value = found->second;
        return true;
    }

    // Whether key has that value already, kept for later or in the file.
    bool Holds(const std::string& key, const std::string& value)
    {
        std::string now;
        return Get(key, now) && now == value;
    }

    bool Has(const std::string& key)
    {
        Refresh();
        return pending.count(key) != 0 || values.count(key) != 0;
    }

    // Keeps the value in memory until the next write or Flush.
    void SetLater(const std::string& key, const std::string& value)
    {
        pending[key] = value;
        ++generation;
    }

    bool HasPending() const { return !pending.empty(); }

    // Writes the values kept for later, if any.
    bool Flush()
    {
        return pending.empty() || Update([](LSettingsValues&) {});
    }

    // Runs change over the file's current values under its lock and writes the result. False
    // (nothing changed on disk) when the lock stays held or the file cannot be written.
    bool Update(const std::function<void(LSettingsValues&)>& change)
    {
        if (path.empty()) return false;
        const std::string target = LSettingsResolve(path);
        const int fd = LSettingsLockForUpdate(target, kLSettingsLockTimeoutMs);
        if (fd < 0) return false;
        std::string bytes;
        struct stat st;
        bool ok = LSettingsReadDescriptor(fd, bytes) && fstat(fd, &st) == 0;
        if (ok) {
            LSettingsParse(bytes, values);
            stamp = LSettingsStampOf(st);
            loaded = true;
            ++generation;
            LSettingsValues next = values;
            for (const auto& pair : pending) next[pair.first] = pair.second;
            change(next);
            if (next != values) {
                ok = LSettingsReplaceFile(target, LSettingsSerialise(next));
                if (ok) values.swap(next);
                ++generation;
                struct stat now;
                stamp = ok && stat(target.c_str(), &now) == 0 ? LSettingsStampOf(now) : LSettingsStamp();
                if (!ok) loaded = false;
            }
        }
        close(fd);
        if (ok) pending.clear();
        return ok;
    }

    // With trusted set, the values are taken as they are, the file not looked at again until
    // the store is told otherwise.
    void Trust(bool trusted_) { trusted = trusted_; }

    template <class F>
    void ForEachKey(F visit)
    {
        Refresh();
        for (const auto& pair : values) visit(pair.first);
        for (const auto& pair : pending)
            if (!values.count(pair.first)) visit(pair.first);
    }

private:
    void Refresh()
    {
        if (path.empty()) {
            if (!values.empty()) ++generation;
            values.clear();
            return;
        }
        if (loaded && trusted) return;
        struct stat st;
        LSettingsStamp now;
        if (stat(path.c_str(), &st) == 0) now = LSettingsStampOf(st);
        if (loaded && now == stamp) return;
        std::string bytes;
        LSettingsStamp read;
        if (LSettingsReadFile(path, bytes, read)) {
            LSettingsParse(bytes, values);
            stamp = read;
            loaded = true;
            ++generation;
        }
    }

    std::string path;
    LSettingsValues values;
    LSettingsValues pending;  // set, not yet written
    LSettingsStamp stamp;
    bool loaded = false;
    bool trusted = false;
    uint64_t generation = 0;
};

// Counts the turns of the default main loop: a source that only prepares, first of all.
static std::atomic<uint64_t> sLSettingsTurns{1};

static gboolean LSettingsTurnPrepare(GSource*, gint* timeout)
{
    *timeout = -1;
    sLSettingsTurns.fetch_add(1, std::memory_order_relaxed);
    return FALSE;
}

static gboolean LSettingsTurnCheck(GSource*)
{
    return FALSE;
}

// The main loop's turn while the thread that runs the default main context dispatches, 0
// elsewhere (outside a loop nothing tells when a turn ends).
static uint64_t LSettingsTurnNow()  // with the settings mutex held
{
    if (g_main_depth() == 0) return 0;
    static GSourceFuncs funcs = {LSettingsTurnPrepare, LSettingsTurnCheck, nullptr, nullptr, nullptr, nullptr};
    static GSource* source = nullptr;
    static pthread_t owner;
    if (source && pthread_equal(owner, pthread_self())) return sLSettingsTurns.load(std::memory_order_relaxed);
    GMainContext* context = g_main_context_default();
    if (source || !g_main_context_is_owner(context)) return 0;
    owner = pthread_self();
    source = g_source_new(&funcs, sizeof(GSource));
    g_source_set_priority(source, G_MININT);
    g_source_set_name(source, "settings turns");
    (void)g_source_attach(source, context);
    return 0;
}

// Tells whether the settings folder may have changed since it was last found: the environment
// that names it, and an inotify watch on it for every change of a file in it (the settings file
// is replaced by a rename). Without a watch every call says it may have.
class LSettingsFolderWatch {
public:
    ~LSettingsFolderWatch()
    {
        if (fd >= 0) close(fd);
    }

    LSettingsFolderWatch() { (void)pthread_atfork(nullptr, nullptr, [] { sForked = true; }); }

    // True when the folder is the one last watched and nothing in it has changed since. Asked
    // once in a turn of the main loop: the rest of the turn takes that answer.
    bool Quiet()
    {
        if (fd < 0 || wd < 0 || sForked) return false;
        const uint64_t turn = LSettingsTurnNow();
        if (turn && turn == quietTurn) return true;
        quietTurn = 0;
        if (!SameEnvironment()) return false;
        alignas(struct inotify_event) char events[4096];
        bool changed = false;
        for (;;) {
            const ssize_t r = read(fd, events, sizeof events);
            if (r > 0) {
                changed = true;
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            break;
        }
        if (!changed) quietTurn = turn;
        return !changed;
    }

    // Watches folder from now on; settings that hold a link are never taken as quiet, since
    // the file it names may change elsewhere.
    void Watch(const std::string& folder, bool linked)
    {
        if (sForked && fd >= 0) {
            // A forked child shares the parent's queue: it takes one of its own.
            close(fd);
            fd = -1;
        }
        sForked = false;
        if (fd < 0) fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        wd = -1;
        quietTurn = 0;
        if (fd < 0 || folder.empty() || linked) return;
        wd = inotify_add_watch(fd, folder.c_str(),
                               IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        SaveEnvironment();
    }

private:
    static std::string Variable(const char* name)
    {
        const char* v = getenv(name);
        return v ? std::string(1, '=') + v : std::string();
    }
    static bool Same(const char* name, const std::string& saved)
    {
        const char* v = getenv(name);
        return v ? !saved.empty() && strcmp(saved.c_str() + 1, v) == 0 : saved.empty();
    }
    bool SameEnvironment() const { return Same("XDG_CONFIG_HOME", configHome) && Same("HOME", home); }
    void SaveEnvironment()
    {
        configHome = Variable("XDG_CONFIG_HOME");
        home = Variable("HOME");
    }

    int fd = -1, wd = -1;
    uint64_t quietTurn = 0;  // the turn already found quiet
    static inline bool sForked = false;  // set in a child of fork
    std::string configHome, home;  // "=" and the value, empty when unset
};

static std::mutex& LSettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The store of this program's user settings, at the settings folder's current place. Called
// with the mutex held. The folder is found and the file looked at again only when the folder's
// watch says something may have changed: a setting read in a paint costs one read of the watch.
static LSettingsStore& LSettingsOwnStore()
{
    static LSettingsStore store;
    static LSettingsFolderWatch watch;
    if (watch.Quiet()) {
        store.Trust(true);
        return store;
    }
    store.Trust(false);
    char folder[kLFilePathSize];
    if (LFile::GetUserSettingsFolder(folder)) {
        const std::string path = std::string(folder) + "/" + kLSettingsFileName;
        store.SetPath(path);
        // Watched before the file is read: a change from now on is seen at the next call.
        struct stat st;
        watch.Watch(folder, lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    } else {
        store.SetPath(std::string());
        watch.Watch(std::string(), false);
    }
    return store;
}

static bool LSettingsFullKey(std::string& key, const char* section, const char* name)
{
    key = section ? section : "";
    if (key.empty() || key.back() != '/') key += '/';
    key += name ? name : "";
    return key.size() < kLSettingFullKeySize;
}

static bool LSettingsGet(const std::string& key, std::string& value)
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    return LSettingsOwnStore().Get(key, value);
}

static bool LSettingsUpdate(const std::function<void(LSettingsValues&)>& change)
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    return LSettingsOwnStore().Update(change);
}

// A value the key holds already is not written again.
static bool LSettingsSet(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    LSettingsStore& store = LSettingsOwnStore();
    if (store.Holds(key, value)) return true;
    return store.Update([&](LSettingsValues& values) { values[key] = value; });
}

// Keys none of which is set leave the file as it is.
static bool LSettingsErase(std::initializer_list<std::string> keys)
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    LSettingsStore& store = LSettingsOwnStore();
    bool any = false;
    for (const std::string& key : keys) any = any || store.Has(key);
    if (!any) return true;
    return store.Update([&](LSettingsValues& values) {
        for (const std::string& key : keys) values.erase(key);
    });
}

// --- User settings ---

bool _LSettingGetFullKeyName(char* out, const char* section, const char* name)
{
    std::string key;
    if (!LSettingsFullKey(key, section, name)) {
        out[0] = 0;
        return false;
    }
    memcpy(out, key.c_str(), key.size() + 1);
    return true;
}

bool _LSettingGetString(LSettingsUser, const char* section, const char* name, const char* defaultValue, char* out)
{
    std::string key, value;
    if (LSettingsFullKey(key, section, name) && LSettingsGet(key, value) && LSettingsCopyOut(out, value.c_str()))
        return true;
    LSettingsCopyDefault(out, defaultValue);
    return false;
}

bool _LSettingGetString(LSettingsUser, const char* section, const char* name, const char* defaultValue,
                        LStringLongTemplate<char>& out)
{
    std::string key, value;
    if (LSettingsFullKey(key, section, name) && LSettingsGet(key, value)) {
        out = value.c_str();
        return true;
    }
    out = defaultValue ? defaultValue : "";
    return false;
}

bool _LSettingSetString(LSettingsUser, const char* section, const char* name, const char* value)
{
    std::string key;
    if (!LSettingsFullKey(key, section, name)) return false;
    return LSettingsSet(key, value ? value : "");
}

bool _LSettingDeleteItem(LSettingsUser, const char* section, const char* name)
{
    std::string key;
    if (!LSettingsFullKey(key, section, name)) return false;
    return LSettingsErase({key});
}

bool _LSettingTestKeyExists(LSettingsUser, const char* fullKey)
{
    if (!fullKey) return false;
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    return LSettingsOwnStore().Has(fullKey);
}

bool LUserSettingTestKeyFullPathExists(LSettingsUser user, const char* fullKey)
{
    return _LSettingTestKeyExists(user, fullKey);
}

bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue, char* out)
{
    return _LSettingGetString(kLSettingsUserCurrent, section, name, defaultValue, out);
}

bool _LUserSettingGetString(const char* section, const char* name, const char* defaultValue,
                            LStringLongTemplate<char>& out)
{
    return _LSettingGetString(kLSettingsUserCurrent, section, name, defaultValue, out);
}

bool LUserSettingSetString(const char* section, const char* name, const char* value)
{
    return _LSettingSetString(kLSettingsUserCurrent, section, name, value);
}

// Tried again a second later while the file cannot be written.
static gboolean LSettingsFlushLater(gpointer)
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    LSettingsStore& store = LSettingsOwnStore();
    return store.Flush() || !store.HasPending() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

bool LUserSettingSetStringSoon(const char* section, const char* name, const char* value)
{
    std::string key;
    if (!LSettingsFullKey(key, section, name)) return false;
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    LSettingsStore& store = LSettingsOwnStore();
    if (store.Holds(key, value ? value : "")) return true;
    static const bool sAtExit = [] { return atexit(LUserSettingsFlush) == 0; }();
    (void)sAtExit;
    if (!store.HasPending())
        (void)g_timeout_add_full(G_PRIORITY_LOW, kLSettingsSoonMs, LSettingsFlushLater, nullptr, nullptr);
    store.SetLater(key, value ? value : "");
    return true;
}

void LUserSettingsFlush()
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    (void)LSettingsOwnStore().Flush();
}

uint64_t LUserSettingsGeneration()
{
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    return LSettingsOwnStore().Generation();
}

bool LUserSettingTestExists(const char* section, const char* name)
{
    std::string key;
    return LSettingsFullKey(key, section, name) && _LSettingTestKeyExists(kLSettingsUserCurrent, key.c_str());
}

static std::string LSettingsPasswordName(const char* name)
{
    return std::string("__") + (name ? name : "");
}

bool LUserSettingDeleteItem(const char* section, const char* name)
{
    std::string key, twin;
    if (!LSettingsFullKey(key, section, name) || !LSettingsFullKey(twin, section, LSettingsPasswordName(name).c_str()))
        return false;
    if (LSecretStoreIsAvailable()) (void)LSecretStoreDelete(twin.c_str());
    return LSettingsErase({key, twin});
}

static double LSettingsParseDouble(const char* text)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return cLocale ? strtod_l(text, nullptr, cLocale) : strtod(text, nullptr);
}

template <class T>
static T LSettingsNumber(const std::string& text, T defaultValue);

template <>
int LSettingsNumber<int>(const std::string& text, int defaultValue)
{
    if (text.empty()) return defaultValue;
    return int(int32_t(uint32_t((unsigned long)strtol(text.c_str(), nullptr, 10))));
}

template <>
long LSettingsNumber<long>(const std::string& text, long defaultValue)
{
    if (text.empty()) return defaultValue;
    return long(ttoi64template(text.c_str()));
}

template <>
float LSettingsNumber<float>(const std::string& text, float defaultValue)
{
    if (text.empty()) return defaultValue;
    return float(LSettingsParseDouble(text.c_str()));
}

template <>
double LSettingsNumber<double>(const std::string& text, double defaultValue)
{
    if (text.empty()) return defaultValue;
    return LSettingsParseDouble(text.c_str());
}

template <class T>
T LUserSettingGet(const char* section, const char* name, T defaultValue)
{
    std::string key, value;
    if (!LSettingsFullKey(key, section, name) || !LSettingsGet(key, value)) return defaultValue;
    return LSettingsNumber<T>(value, defaultValue);
}

template int LUserSettingGet<int>(const char*, const char*, int);
template long LUserSettingGet<long>(const char*, const char*, long);
template float LUserSettingGet<float>(const char*, const char*, float);
template double LUserSettingGet<double>(const char*, const char*, double);

// --- Password scrambling ---

static void LSettingsWipe(std::string& text)
{
    if (!text.empty()) explicit_bzero(&text[0], text.size());
    text.clear();
}

static void LSettingsScrambleKey(LBlowFish& cipher)
{
    std::string key;
    if (!LSettingsGet(std::string(kLSettingScrambleKeySection "/" kLSettingScrambleKeyName), key) || key.empty())
        key = kLSettingScrambleKeyDefault;
    cipher.SetKey(key.c_str());
    LSettingsWipe(key);
}

// Each 8-byte block as two little-endian words, left first.
static void LSettingsCipherBlocks(const LBlowFish& cipher, unsigned char* bytes, size_t n, bool encipher)
{
    for (size_t at = 0; at + 8 <= n; at += 8) {
        unsigned char* b = bytes + at;
        uint32_t left = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        uint32_t right = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
        if (encipher)
            cipher.Blowfish_encipher(&left, &right);
        else
            cipher.Blowfish_decipher(&left, &right);
        for (int i = 0; i < 4; ++i) {
            b[i] = (unsigned char)(left >> (8 * i));
            b[4 + i] = (unsigned char)(right >> (8 * i));
        }
    }
}

static void LSettingsScramble(std::string& out, const char* text)
{
    out.clear();
    if (!text || !*text) return;
    const size_t length = strlen(text);
    std::string buffer(text, length);
    buffer.resize((length + 8) / 8 * 8, '\0');
    LBlowFish cipher;
    LSettingsScrambleKey(cipher);
    LSettingsCipherBlocks(cipher, reinterpret_cast<unsigned char*>(&buffer[0]), buffer.size(), true);
    LStringLongTemplate<char> encoded;
    LBase64Encode(reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size(), encoded, 0);
    out.assign(encoded.GetBuffer(), encoded.length);
    if (encoded.buffer) explicit_bzero(encoded.buffer, encoded.length);
    LSettingsWipe(buffer);
}

static void LSettingsUnscramble(std::string& out, const char* scrambled)
{
    out.clear();
    if (!scrambled || !*scrambled) return;
    LSizedArray<unsigned char> bytes;
    if (!LBase64Decode(scrambled, strlen(scrambled), bytes)) return;
    out.assign(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size));
    if (bytes.data) explicit_bzero(bytes.data, size_t(bytes.size));
    LBlowFish cipher;
    LSettingsScrambleKey(cipher);
    LSettingsCipherBlocks(cipher, reinterpret_cast<unsigned char*>(&out[0]), out.size(), false);
    out.resize(strnlen(out.c_str(), out.size()));
}

void LSettingEncrypt(LStringLongTemplate<char>& out, const char* text)
{
    std::string scrambled;
    LSettingsScramble(scrambled, text);
    out = scrambled.c_str();
}

void LSettingDecrypt(char* text)
{
    if (!text || !*text) return;
    std::string plain;
    LSettingsUnscramble(plain, text);
    // The plain text is shorter than its Base64 form, so it fits in place.
    memcpy(text, plain.c_str(), plain.size() + 1);
    LSettingsWipe(plain);
}

bool LUserSettingSetPassword(const char* section, const char* name, const char* text)
{
    std::string key;
    if (!LSettingsFullKey(key, section, LSettingsPasswordName(name).c_str())) return false;
    if (LSecretStoreIsAvailable() && LSecretStoreSet(key.c_str(), text ? text : "") == LSecretStoreDone)
        return LSettingsErase({key});  // no scrambled copy stays
    std::string scrambled;
    LSettingsScramble(scrambled, text);
    return LSettingsSet(key, scrambled);
}

bool LUserSettingGetPassword(const char* section, const char* name, const char*, char* out)
{
    out[0] = 0;
    std::string key;
    if (!LSettingsFullKey(key, section, LSettingsPasswordName(name).c_str())) return false;
    if (LSecretStoreIsAvailable()) {
        LStringLongTemplate<char> secret;
        if (LSecretStoreGet(key.c_str(), secret) == LSecretStoreDone) {
            const bool fits = LSettingsCopyOut(out, secret.GetBuffer());
            if (secret.buffer) explicit_bzero(secret.buffer, secret.capacity);
            return fits;
        }
    }
    std::string scrambled, plain;
    if (!LSettingsGet(key, scrambled)) return false;
    LSettingsUnscramble(plain, scrambled.c_str());
    const bool fits = LSettingsCopyOut(out, plain.c_str());
    LSettingsWipe(plain);
    return fits;
}

// --- XML settings files ---

// The text of a settings file as UTF-8: UTF-16 (either mark) converted, a UTF-8 mark dropped.
static std::string LSettingsTextFromBytes(const std::string& bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        LStringLongTemplate<unsigned short> units;
        units.GrowToSize(bytes.size() / 2 + 1);
        uint64_t n = 0;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned short u = little ? (unsigned short)(b[i] | b[i + 1] << 8) : (unsigned short)(b[i] << 8 | b[i + 1]);
            if (!u) break;
            units.buffer[n++] = u;
        }
        units.buffer[n] = 0;
        units.length = n;
        LStringLongTemplate<char> text;
        LCopyFromUnicode(text, units.GetBuffer());
        return text.GetBuffer();
    }
    if (bytes.size() > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return bytes.substr(3);
    return bytes;
}

static std::string LSettingsSerialiseDocument(const LXMLDocument& doc)
{
    LStringLongTemplate<char> buffer;
    for (const LXMLElement* node = doc.children.head; node; node = node->next) (void)node->SaveToBuffer(buffer, 0);
    return std::string(buffer.GetBuffer(), size_t(buffer.length));
}

// Sets section/name = value in doc, appending the section and the name when missing.
static void LSettingsSetInDocument(LXMLDocument& doc, const char* section, const char* name, const char* value)
{
    LXMLElement* sectionElement = doc.GetElement(section);
    if (!sectionElement) sectionElement = doc.AppendElement(section);
    LXMLElement* nameElement = sectionElement->GetElement(name);
    if (!nameElement) nameElement = sectionElement->AppendElement(name);
    nameElement->attributes.SetString("value", value ? value : "");
}

static const char* LSettingsFindInDocument(const LXMLDocument& doc, const char* section, const char* name)
{
    const LXMLElement* sectionElement = doc.GetElement(section);
    const LXMLElement* nameElement = sectionElement ? sectionElement->GetElement(name) : nullptr;
    return nameElement ? nameElement->attributes.GetString("value", nullptr) : nullptr;
}

static bool LSettingsValidNames(const char* section, const char* name)
{
    return section && *section && name && *name;
}

// Loads, changes and rewrites an XML settings file under its lock; false (the file untouched)
// when the lock stays held, the file cannot be written, or it is too deeply nested to be read
// whole.
static bool LSettingsUpdateXMLFile(const std::string& path, const std::function<void(LXMLDocument&)>& change)
{
    const std::string target = LSettingsResolve(path);
    const int fd = LSettingsLockForUpdate(target, kLSettingsLockTimeoutMs);
    if (fd < 0) return false;
    std::string bytes;
    bool ok = LSettingsReadDescriptor(fd, bytes);
    if (ok) {
        LXMLDocument doc;
        LProcessInterfaceVoid job;
        char error[260];
        ok = doc.LoadFromText(job, LSettingsTextFromBytes(bytes).c_str(), error) == LProcessResultSuccess;
        if (ok) {
            change(doc);
            ok = LSettingsReplaceFile(target, LSettingsSerialiseDocument(doc));
        }
    }
    close(fd);
    return ok;
}

bool LXMLSettingSetString(const char* path, const char* section, const char* name, const char* value)
{
    if (!path || !*path || !LSettingsValidNames(section, name)) return false;
    return LSettingsUpdateXMLFile(path, [&](LXMLDocument& doc) { LSettingsSetInDocument(doc, section, name, value); });
}

bool LXMLSettingGetString(const char* path, const char* section, const char* name, const char* defaultValue,
                          char* out)
{
    if (path && *path && LSettingsValidNames(section, name)) {
        LXMLDocument doc;
        LProcessInterfaceVoid job;
        char error[260];
        (void)doc.LoadFromFile(job, path, error);  // problems in the text are passed over
        const char* value = LSettingsFindInDocument(doc, section, name);
        if (value && LSettingsCopyOut(out, value)) return true;
    }
    LSettingsCopyDefault(out, defaultValue);
    return false;
}

static bool LSettingsSharedPath(std::string& path)
{
    char folder[kLFilePathSize];
    if (!LFile::GetUserDataFolderAppSubFolder("Shared", folder) || !LSettingsEnsureFolder(folder)) return false;
    path = std::string(folder) + "/SharedSettings.xml";
    return true;
}

bool LSharedSettingsLoad(LXMLDocument& doc)
{
    doc.children.Clear();
    std::string path;
    if (!LSettingsSharedPath(path)) return true;
    LProcessInterfaceVoid job;
    char error[260];
    (void)doc.LoadFromFile(job, path.c_str(), error);
    return true;
}

bool LSharedSettingsSave(const LXMLDocument& doc)
{
    std::string path;
    if (!LSettingsSharedPath(path)) return false;
    const std::string target = LSettingsResolve(path);
    const int fd = LSettingsLockForUpdate(target, kLSettingsLockTimeoutMs);
    if (fd < 0) return false;
    const bool ok = LSettingsReplaceFile(target, LSettingsSerialiseDocument(doc));
    close(fd);
    return ok;
}

bool LSharedSettingSetString(const char* section, const char* name, const char* value)
{
    std::string path;
    if (!LSettingsSharedPath(path)) return false;
    return LXMLSettingSetString(path.c_str(), section, name, value);
}

bool _LSharedSettingGetString(const char* section, const char* name, const char* defaultValue, char* out)
{
    std::string path;
    if (!LSettingsSharedPath(path)) {
        LSettingsCopyDefault(out, defaultValue);
        return false;
    }
    return LXMLSettingGetString(path.c_str(), section, name, defaultValue, out);
}

static bool LSettingsHomeFolder(std::string& home)
{
    const char* env = getenv("HOME");
    if (env && env[0] == '/') {
        home = env;
        return true;
    }
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) != 0 || !found || !pw.pw_dir || pw.pw_dir[0] != '/')
        return false;
    home = pw.pw_dir;
    return true;
}

static bool LSettingsHiddenPath(std::string& path)
{
    std::string home;
    if (!LSettingsHomeFolder(home)) return false;
    const std::string folder = home + "/.qnvsoftware";
    if (!LSettingsEnsureFolder(folder)) return false;
    path = folder + "/vellumgraph.xml";
    return true;
}

bool LUserHiddenSettingSetString(const char* section, const char* name, const char* value)
{
    std::string path;
    return LSettingsHiddenPath(path) && LXMLSettingSetString(path.c_str(), section, name, value);
}

bool _LUserHiddenSettingGetString(const char* section, const char* name, const char* defaultValue, char* out)
{
    std::string path;
    if (!LSettingsHiddenPath(path)) {
        LSettingsCopyDefault(out, defaultValue);
        return false;
    }
    return LXMLSettingGetString(path.c_str(), section, name, defaultValue, out);
}

template <class T>
T LUserHiddenSettingGet(const char* section, const char* name, T defaultValue)
{
    char text[260];
    if (!_LUserHiddenSettingGetString(section, name, "", text)) return defaultValue;
    return LSettingsNumber<T>(text, defaultValue);
}

template int LUserHiddenSettingGet<int>(const char*, const char*, int);

// --- Other programs of the maker ---

void LSettingGetCFPreferencesApplicationKeyLongForApplication(char* out, const char* application)
{
    std::string domain = std::string("com.qnvsoftware.") + (application ? application : "");
    utf8strlcpy(out, domain.c_str(), 260);
    strlwr(out);
}

bool _LSettingForApplicationSetString(LSettingsUser, const char* application, const char* section, const char* name,
                                      const char* value)
{
    // The name becomes a folder name: nothing that could lead elsewhere.
    if (!application || !*application || application[0] == '.' || strchr(application, '/')) return false;
    std::string key;
    if (!LSettingsFullKey(key, section, name)) return false;
    char base[kLFilePathSize];
    if (!GetUserSpecialFolder(base, kLUserFolderSettings, nullptr)) return false;
    const std::string folder = std::string(base) + "/" + application;
    if (!LSettingsEnsureFolder(folder)) return false;
    LSettingsStore other(folder + "/" + kLSettingsFileName);
    return other.Update([&](LSettingsValues& values) { values[key] = value ? value : ""; });
}

// --- Key enumeration and key paths ---

bool _LSettingPlistGetNextKey(LSettingsUser, const char* prefix, const char* after, char* out)
{
    out[0] = 0;
    if (!prefix) prefix = "";
    if (!after) after = "";
    const size_t prefixLength = strlen(prefix);
    std::string best;
    bool found = false;
    std::lock_guard<std::mutex> guard(LSettingsMutex());
    LSettingsOwnStore().ForEachKey([&](const std::string& fullKey) {
        if (fullKey.size() < prefixLength || strncasecmp(fullKey.c_str(), prefix, prefixLength) != 0) return;
        const size_t slash = fullKey.find('/', prefixLength);
        const std::string component =
            fullKey.substr(prefixLength, slash == std::string::npos ? std::string::npos : slash - prefixLength);
        if (component.empty() || component.size() > 259 || strcasecmp(component.c_str(), after) == 0) return;
        if (*after && strcasecmp(component.c_str(), after) < 0) return;
        if (!found || strcasecmp(component.c_str(), best.c_str()) < 0) {
            best = component;
            found = true;
        }
    });
    if (found) memcpy(out, best.c_str(), best.size() + 1);
    return found;
}

void _LSettingMakePrimaryKeyFromPath(char* out, const char* path)
{
    std::string p = path ? path : "";
    while (!p.empty() && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    utf8strlcpy(out, (slash == std::string::npos ? p : p.substr(slash + 1)).c_str(), 260);
}

bool _LSettingMakeParentKeyPath(LSettingsUser, const char* path)
{
    if (!path) return true;
    while (*path == '/') ++path;
    const std::string rest = path;
    return LSettingsUpdate([&](LSettingsValues& values) {
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != '/') continue;
            while (i + 1 < rest.size() && rest[i + 1] == '/') ++i;
            const std::string prefix = rest.substr(0, i + 1);
            if (values.count(prefix)) continue;
            char component[260];
            _LSettingMakePrimaryKeyFromPath(component, prefix.c_str());
            values[prefix] = component;
        }
    });
}

// --- Settings lists ---

static bool LSettingsRecordPath(char* path, const char* key, const char* number)
{
    std::string p = key;
    if (p.empty() || p.back() != '/') p += '/';
    p += number;
    p += '/';
    if (p.size() > 259) {
        path[0] = 0;
        return false;
    }
    memcpy(path, p.c_str(), p.size() + 1);
    return true;
}

template <class R>
LSettingsListTemplate<R>::LSettingsListTemplate(LSettingsUser user_, const char* name_) : user(user_)
{
    utf8strlcpy(name, name_ ? name_ : "", kTextSize - 1);
    strcpy(key, name);
    strcat(key, "/");
}

template <class R>
bool LSettingsListTemplate<R>::CreateNewRecord(R& record)
{
    for (unsigned long n = 1; n < 100000000; ++n) {
        record.user = user;
        snprintf(record.name, sizeof record.name, "%lu", n);
        if (!LSettingsRecordPath(record.path, key, record.name)) return false;
        if (!_LSettingTestKeyExists(user, record.path)) return _LSettingMakeParentKeyPath(user, record.path);
    }
    return false;
}

template <class R>
LSettingsListIteratorTemplate<R>::LSettingsListIteratorTemplate(LSettingsListTemplate<R>& list) : user(list.user)
{
    strcpy(key, list.key);
    strcpy(name, list.name);
    child[0] = 0;
    if (_LSettingPlistGetNextKey(user, key, "", child)) Fill();
}

template <class R>
void LSettingsListIteratorTemplate<R>::Fill()
{
    record.user = user;
    utf8strlcpy(record.name, child, sizeof record.name);
    if (!LSettingsRecordPath(record.path, key, child)) child[0] = 0;
}

template <class R>
bool LSettingsListIteratorTemplate<R>::Next()
{
    char following[kTextSize];
    if (child[0] && _LSettingPlistGetNextKey(user, key, child, following)) {
        strcpy(child, following);
        Fill();
        return IsValid();
    }
    child[0] = 0;
    record.name[0] = 0;
    record.path[0] = 0;
    return false;
}

template class LSettingsListTemplate<LUserSettingsRecord>;
template class LSettingsListIteratorTemplate<LUserSettingsRecord>;
