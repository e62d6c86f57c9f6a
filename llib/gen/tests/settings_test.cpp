/*
 * Drives the settings code through its public calls and checks the outcome twice over: by reading
 * values back, and by looking at the files themselves, their bytes, modes and inodes. The fixture
 * first points the environment into a fresh scratch folder, because the folder variables decide
 * which files are used; a setting call made before that would reach the real ones. Values can also
 * be served from memory, so cases that must prove what is on disk call Reopen or read the raw
 * file. Other writers are played by a lock held in this process or by forked children.
 */
#include "llib/gen/settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "llib/gen/file.h"
#include "llib/gen/secretstore.h"

namespace {

// Returns the raw bytes, so line ends and escapes can be compared exactly. A file that cannot be
// opened gives an empty string, so a check that some text is not in it proves little unless the
// case has shown that the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points every folder of the program into a scratch folder, with no session bus, so that
// nothing reaches the real home folder or a real secret service.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X in place, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vg-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "DBUS_SESSION_BUS_ADDRESS"}) {
            const char* value = getenv(name);
            // A variable that was not set gets no entry, which is how TearDown tells it from one
            // set to an empty text. The loop has to finish before Redirect, or the scratch paths
            // would be saved as the old values.
            if (value) saved[name] = value;
        }
        Redirect(root);
        // Clearing the address alone may not be enough: D-Bus clients can fall back to a socket
        // called bus in XDG_RUNTIME_DIR. Redirect has already pointed that at a new, empty folder.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void TearDown() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "DBUS_SESSION_BUS_ADDRESS"}) {
            const auto found = saved.find(name);
            if (found != saved.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
        (void)LFile::DeleteFolderTree(root.c_str());
    }

    // Makes only the base and runtime folders. The config, data and cache folders are just named,
    // so the code under test has to create them on its first write. For the scratch root the first
    // mkdir fails because mkdtemp has made it, and the result is ignored.
    void Redirect(const std::string& base)
    {
        mkdir(base.c_str(), 0700);
        const std::string runtime = base + "/run";
        mkdir(runtime.c_str(), 0700);
        setenv("HOME", base.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    // Makes the store read its file again, as a fresh process would.
    void Reopen()
    {
        // The store turns to another file when XDG_CONFIG_HOME changes, but it notices only when
        // it is called. The throwaway read between the two setenv calls is therefore what
        // displaces the kept values; without it the store would see the same folder as before.
        const std::string elsewhere = root + "/elsewhere";
        setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1);
        char ignored[260];
        (void)_LUserSettingGetString("S", "n", "", ignored);
        // Goes back to the config folder of the scratch root, whatever the variable held on entry,
        // so a case that has redirected it elsewhere must set it again.
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    }

    std::string StorePath() const { return root + "/config/Vellumgraph/settings.conf"; }
    std::string SharedPath() const { return root + "/data/Vellumgraph/Shared/SharedSettings.xml"; }
    std::string HiddenPath() const { return root + "/.qnvsoftware/vellumgraph.xml"; }

    // The unusual default tells an absent setting from one stored as empty text. A value that does
    // not fit the 260 characters also comes back as the default, so long values need the
    // LStringLongTemplate overload.
    std::string Get(const char* section, const char* name, const char* defaultValue = "<none>")
    {
        char out[260];
        _LUserSettingGetString(section, name, defaultValue, out);
        return out;
    }

    std::string root;
    // Old values by variable name; a name without an entry was unset before the case.
    std::map<std::string, std::string> saved;
};

// Holds an exclusive lock on a file, as another writer would.
class HeldLock {
public:
    // An flock lock belongs to the open file description, not to the process. The code under test
    // opens the file for itself and so meets this lock as it would one held by another program.
    // LOCK_NB makes a lock that is already taken show as locked == false instead of hanging the
    // test.
    explicit HeldLock(const std::string& path)
    {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock()
    {
        // Closing the only descriptor releases the lock, so the scope of the object is the time
        // the file stays locked.
        if (fd >= 0) close(fd);
    }
    int fd;
    bool locked;
};

}  // namespace

// --- User settings ---

TEST_F(Settings, FullKeyNames)
{
    struct Case {
        const char* section;
        const char* name;
        const char* key;
    };
    // A slash at the end of the section is not doubled: "Items/3/" and "Size" give "Items/3/Size".
    // A backslash is kept as part of the name and is not turned into a separator.
    static const Case kCases[] = {
        {"Window", "Left", "Window/Left"},
        {"Items/3/", "Size", "Items/3/Size"},
        {"SuiteUsage\\Links/1/", "lk", "SuiteUsage\\Links/1/lk"},
    };
    char out[kLSettingFullKeySize];
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(_LSettingGetFullKeyName(out, c.section, c.name));
        EXPECT_STREQ(out, c.key);
    }
    // With "S/" and the terminator this needs 603 characters, which must stay more than
    // kLSettingFullKeySize. On failure the buffer is emptied, not left with a cut key that could
    // match another setting, and the setter refuses such a name as well.
    const std::string longName(600, 'n');
    EXPECT_FALSE(_LSettingGetFullKeyName(out, "S", longName.c_str()));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(LUserSettingSetString("S", longName.c_str(), "v"));
}

TEST_F(Settings, StoresTextsThatSurviveARereading)
{
    struct Case {
        const char* section;
        const char* name;
        const char* value;
    };
    // The file holds one key=value a line, so these rows use what could break that form: an equals
    // sign in section, name and value, a leading # as in the header line, line ends, a backslash,
    // and bytes beyond ASCII. The empty value must still count as present.
    static const Case kCases[] = {
        {"Window", "Left", "120"},
        {"Paths", "Recent", "/home/u/a=b.vgd"},
        {"Text", "Lines", "one\ntwo\r\nthree\\four"},
        {"#Odd=Section", "na=me", "="},
        {"Empty", "Value", ""},
        {"Items/3/", "Size", "caf\xC3\xA9"},
    };
    // All rows are stored before any is read, so a badly escaped one that damaged a neighbour
    // would show.
    for (const Case& c : kCases) ASSERT_TRUE(LUserSettingSetString(c.section, c.name, c.value));
    Reopen();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(LUserSettingTestExists(c.section, c.name));
        EXPECT_EQ(Get(c.section, c.name), c.value);
    }
    EXPECT_FALSE(LUserSettingTestExists("Window", "Top"));
    char out[260];
    // A missing setting returns false and still fills the buffer with the default, so callers may
    // use the buffer without testing the result.
    EXPECT_FALSE(_LUserSettingGetString("Window", "Top", "7", out));
    EXPECT_STREQ(out, "7");
}

TEST_F(Settings, ValueLongerThanABufferIsNotCut)
{
    // 300 characters do not fit the 260 of the array. The array overload then reports false and
    // gives the default, never the first 259 characters; the growing string gets the whole value.
    const std::string value(300, 'v');
    ASSERT_TRUE(LUserSettingSetString("S", "Long", value.c_str()));
    char out[260];
    EXPECT_FALSE(_LUserSettingGetString("S", "Long", "default", out));
    EXPECT_STREQ(out, "default");
    LStringLongTemplate<char> whole;
    EXPECT_TRUE(_LUserSettingGetString("S", "Long", "default", whole));
    EXPECT_EQ(std::string(whole.GetBuffer()), value);
}

TEST_F(Settings, TypedGetters)
{
    ASSERT_TRUE(LUserSettingSetString("N", "empty", ""));
    ASSERT_TRUE(LUserSettingSetString("N", "abc", "abc"));
    ASSERT_TRUE(LUserSettingSetString("N", "42", "42"));
    ASSERT_TRUE(LUserSettingSetString("N", "neg", "-7"));
    // This is 2^32 + 1, so its low 32 bits are 1, the result expected of the int getter below.
    ASSERT_TRUE(LUserSettingSetString("N", "wide", "4294967297"));
    ASSERT_TRUE(LUserSettingSetString("N", "big", "9223372036854775807"));
    ASSERT_TRUE(LUserSettingSetString("N", "real", "2.5"));
    EXPECT_EQ(LUserSettingGet<int>("N", "missing", 9), 9);
    // An empty text counts as missing and gives the default 9, whereas a text that is not a
    // number, such as "abc", gives 0. The default therefore does not protect a caller from a
    // malformed value.
    EXPECT_EQ(LUserSettingGet<int>("N", "empty", 9), 9);
    EXPECT_EQ(LUserSettingGet<int>("N", "abc", 9), 0);
    EXPECT_EQ(LUserSettingGet<int>("N", "42", 9), 42);
    EXPECT_EQ(LUserSettingGet<int>("N", "neg", 9), -7);
    EXPECT_EQ(LUserSettingGet<int>("N", "wide", 9), 1);  // cut to 32 bits
    EXPECT_EQ(LUserSettingGet<long>("N", "big", 9), 9223372036854775807L);
    EXPECT_EQ(LUserSettingGet<long>("N", "abc", 9), 0);
    EXPECT_DOUBLE_EQ(LUserSettingGet<double>("N", "real", 1.0), 2.5);
    EXPECT_FLOAT_EQ(LUserSettingGet<float>("N", "real", 1.0f), 2.5f);
    EXPECT_DOUBLE_EQ(LUserSettingGet<double>("N", "missing", 0.4), 0.4);
    EXPECT_DOUBLE_EQ(LUserSettingGet<double>("N", "abc", 0.4), 0.0);

    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string before = old ? old : "C";
    // German writes a decimal comma, so a conversion that followed the locale would stop at the
    // point in "2.5" and give 2. setlocale returns null where this locale is not installed, and
    // the check is then skipped.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const double real = LUserSettingGet<double>("N", "real", 1.0);
        // The locale is process-wide, so it is put back before anything is checked or reported.
        setlocale(LC_NUMERIC, before.c_str());
        EXPECT_DOUBLE_EQ(real, 2.5);
    }
}

TEST_F(Settings, DeleteRemovesTheSettingAndItsPasswordTwin)
{
    // Sets a plain value and a password under one name. The password lands under the name with two
    // underscores in front, so one delete has to remove two entries.
    ASSERT_TRUE(LUserSettingSetString("Mail", "Password", "x"));
    ASSERT_TRUE(LUserSettingSetPassword("Mail", "Password", "secret12"));
    ASSERT_TRUE(LUserSettingTestExists("Mail", "__Password"));
    ASSERT_TRUE(LUserSettingDeleteItem("Mail", "Password"));
    EXPECT_FALSE(LUserSettingTestExists("Mail", "Password"));
    EXPECT_FALSE(LUserSettingTestExists("Mail", "__Password"));
    char out[260];
    // With nothing stored, the buffer comes back empty and not with the third argument, unlike the
    // plain string getter, which copies its default.
    EXPECT_FALSE(LUserSettingGetPassword("Mail", "Password", "unused", out));
    EXPECT_STREQ(out, "");
}

TEST_F(Settings, StoreFileIsPrivate)
{
    ASSERT_TRUE(LUserSettingSetString("S", "n", "v"));
    struct stat st;
    ASSERT_EQ(stat(StorePath().c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions along with the setuid, setgid
    // and sticky bits, so a stray special bit fails the check too.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat((root + "/config/Vellumgraph").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // A rewrite keeps it so.
    ASSERT_TRUE(LUserSettingSetString("S", "n", "w"));
    // A changed value replaces the file by a new one, so the mode has to be right on each write
    // and not only on the first.
    ASSERT_EQ(stat(StorePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(Settings, CrashInTheMiddleOfAWriteKeepsTheOldFile)
{
    ASSERT_TRUE(LUserSettingSetString("Keep", "Me", "old"));
    const std::string before = ReadAll(StorePath());
    // The limits are set after the fork, so they bind the child alone and the parent can go on
    // writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write of the new file runs past the size limit: the kernel kills the process
        // half-way through it.
        struct rlimit core = {0, 0};
        // Being killed by SIGXFSZ normally dumps core; a limit of zero keeps that file from being
        // left behind.
        setrlimit(RLIMIT_CORE, &core);
        struct rlimit size = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &size);
        // 20000 characters run well past the 4096 bytes allowed, while the small file already
        // there stays below the limit.
        const std::string big(20000, 'b');
        LUserSettingSetString("Keep", "Me", big.c_str());
        // Reached only if the write was not cut off, and the parent then fails on WIFSIGNALED.
        // _exit leaves without running the parent's exit handlers or flushing its copied output
        // buffers a second time.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write should have been cut off";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadAll(StorePath()), before);
    // Without this the parent could answer from memory, and the old value would prove nothing
    // about the file.
    Reopen();
    EXPECT_EQ(Get("Keep", "Me"), "old");
    // The next write clears up after it.
    ASSERT_TRUE(LUserSettingSetString("Keep", "Me", "new"));
    EXPECT_EQ(Get("Keep", "Me"), "new");
    LFile::FolderIteratorAllFiles files;
    std::string names;
    // Open already stands on the first entry, so the name is taken before Next is called.
    if (files.Open((root + "/config/Vellumgraph").c_str(), "*")) do {
            names += std::string(files.GetFileName()) + " ";
        } while (files.Next());
    EXPECT_EQ(names.find(".tmp"), std::string::npos) << names;
}

// A write that changes nothing leaves the file as it is; a change, now or soon, still reaches it.
TEST_F(Settings, OnlyChangesAreWritten)
{
    ASSERT_TRUE(LUserSettingSetString("S", "n", "v"));
    struct stat before {};
    ASSERT_EQ(stat(StorePath().c_str(), &before), 0);
    // A write reads the file under its lock and makes every reader that keeps a value read again.
    const uint64_t generation = LUserSettingsGeneration();
    EXPECT_TRUE(LUserSettingSetString("S", "n", "v"));
    // The delayed setter must see that nothing changes as well, or the flush below would replace
    // the file.
    EXPECT_TRUE(LUserSettingSetStringSoon("S", "n", "v"));
    EXPECT_TRUE(LUserSettingDeleteItem("S", "absent"));
    EXPECT_TRUE(_LSettingDeleteItem(kLSettingsUserCurrent, "S", "absent"));
    LUserSettingsFlush();
    struct stat after {};
    ASSERT_EQ(stat(StorePath().c_str(), &after), 0);
    // Every write replaces the file: the same one is still there.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // An inode number freed by one replacement can be given to a later one, so the time stamp is
    // compared too.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(LUserSettingsGeneration(), generation);

    EXPECT_TRUE(LUserSettingSetString("S", "n", "w"));
    EXPECT_NE(LUserSettingsGeneration(), generation);
    EXPECT_TRUE(LUserSettingSetStringSoon("S", "m", "x"));
    // A delayed value is visible to readers at once, even if it has not reached the file;
    // LUserSettingsFlush makes sure that it is written.
    EXPECT_EQ(Get("S", "m"), "x");
    LUserSettingsFlush();
    // S/m stands before S/n although it was set later: entries are in key order, not in the order
    // of writing.
    EXPECT_EQ(ReadAll(StorePath()), "# Vellumgraph settings: one key=value a line.\nS/m=x\nS/n=w\n");
    EXPECT_TRUE(LUserSettingDeleteItem("S", "n"));
    Reopen();
    EXPECT_EQ(Get("S", "n"), "<none>");
    EXPECT_EQ(Get("S", "m"), "x");
}

TEST_F(Settings, WriterThatFindsTheFileLockedReportsIt)
{
    ASSERT_TRUE(LUserSettingSetString("S", "n", "old"));
    {
        // The inner scope ends the lock before the last write, which must then succeed. While it
        // is held, set and delete have to return false and not claim a change that never reached
        // the file.
        HeldLock lock(StorePath());
        ASSERT_TRUE(lock.locked);
        EXPECT_FALSE(LUserSettingSetString("S", "n", "new"));
        EXPECT_FALSE(LUserSettingDeleteItem("S", "n"));
    }
    Reopen();
    EXPECT_EQ(Get("S", "n"), "old");
    EXPECT_TRUE(LUserSettingSetString("S", "n", "new"));
}

TEST_F(Settings, WritersInSeveralProcessesLoseNothing)
{
    // Each write replaces the whole file, so two writers starting from the same old content would
    // lose one of the keys. Three writers with 30 names of their own must leave 90 keys.
    const int kWriters = 3, kKeys = 30;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                char name[32];
                snprintf(name, sizeof name, "w%dk%d", w, k);
                // The call stands before the && so that a failed write does not stop the later
                // ones; ok stays false once any has failed.
                ok = LUserSettingSetString("Parallel", name, "1") && ok;
            }
            // Expectations that fail in a child are not counted by the parent, so the result
            // travels in the exit status. A write that gave up because another child held the lock
            // would give 1 here.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Changes of other processes are seen without reopening.
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            char name[32];
            snprintf(name, sizeof name, "w%dk%d", w, k);
            EXPECT_TRUE(LUserSettingTestExists("Parallel", name)) << name;
        }
}

// The store keeps what it read until the folder's watch reports a change: every way another
// program may change the file is seen by the next read.
TEST_F(Settings, ChangesMadeBesideTheStoreAreSeenByTheNextRead)
{
    const std::string folder = root + "/config/Vellumgraph";
    auto writeFile = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    };
    // Each change defeats a different shortcut. Renaming gives the file a new inode, while writing
    // in place keeps the old one. Making the folder again removes the folder that was watched, and
    // moving it away leaves a watch that may follow the old folder and hear nothing of the new
    // one.
    struct Case {
        const char* name;
        std::function<void(const std::string& text)> change;
    } cases[] = {
        {"renamed over", [&](const std::string& text) {
             writeFile(folder + "/next", text);
             // A fatal assertion in a lambda returns from the lambda only, so the loop still goes
             // on to its own check and clean-up.
             ASSERT_EQ(rename((folder + "/next").c_str(), StorePath().c_str()), 0);
         }},
        {"written in place", [&](const std::string& text) { writeFile(StorePath(), text); }},
        {"folder made again", [&](const std::string& text) {
             ASSERT_TRUE(LFile::DeleteFolderTree(folder.c_str()));
             ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
             writeFile(StorePath(), text);
         }},
        {"folder moved away and another put in its place", [&](const std::string& text) {
             ASSERT_EQ(rename(folder.c_str(), (folder + ".old").c_str()), 0);
             ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
             writeFile(StorePath(), text);
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LUserSettingSetString("Watch", "value", "before"));
        // The first read fills the kept value and the second is served while it is kept, so the
        // change below meets a store that has something stale to give.
        EXPECT_EQ(Get("Watch", "value"), "before");
        EXPECT_EQ(Get("Watch", "value"), "before");  // kept
        // The number differs in each round (after0, after1 and so on), so a value left over from
        // an earlier round cannot pass for the new one.
        const std::string next = "after" + std::to_string(round++);
        c.change("Watch/value=" + next + "\n");
        EXPECT_EQ(Get("Watch", "value"), next);
        (void)LFile::DeleteFolderTree((folder + ".old").c_str());
    }
}

// A folder named by the environment anew is read at once.
TEST_F(Settings, AnotherSettingsFolderIsReadAtOnce)
{
    ASSERT_TRUE(LUserSettingSetString("Where", "value", "first"));
    EXPECT_EQ(Get("Where", "value"), "first");
    setenv("XDG_CONFIG_HOME", (root + "/other").c_str(), 1);
    // The new folder does not exist yet, so the default shows that the value kept from the first
    // folder is not handed out.
    EXPECT_EQ(Get("Where", "value"), "<none>");
    ASSERT_TRUE(LUserSettingSetString("Where", "value", "second"));
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    // Still "first": the write of "second" went to the other folder only.
    EXPECT_EQ(Get("Where", "value"), "first");
}

// --- Passwords ---

TEST_F(Settings, ScrambleMatchesKnownAnswers)
{
    struct Case {
        const char* key;
        const char* text;
        const char* scrambled;
    };
    // Computed with an independent Blowfish over the same block layout (little-endian words).
    static const Case kCases[] = {
        {"quietharborlamp29", "secret12", "fMaFXc6K1ZvM3LLPfAYnSh=="},
        {"quietharborlamp29", "abcdefg", "vRn/Dl348mc="},
        {"", "secret12", "c2IfdJg1ljHCLdZpV0a+gM=="},  // the default key
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // The key is itself a user setting, looked up when a text is enciphered. The row without a
        // key has to delete it, because the rows before have left theirs in the store.
        if (c.key[0])
            ASSERT_TRUE(LUserSettingSetString(kLSettingScrambleKeySection, kLSettingScrambleKeyName, c.key));
        else
            ASSERT_TRUE(LUserSettingDeleteItem(kLSettingScrambleKeySection, kLSettingScrambleKeyName));
        LStringLongTemplate<char> out;
        // The result grows in blocks of 8 bytes with at least one byte added: 7 letters give 8
        // bytes, or 12 Base64 characters, while 8 letters already need 16 bytes, or 24 characters.
        LSettingEncrypt(out, c.text);
        EXPECT_STREQ(out.GetBuffer(), c.scrambled);
        char buffer[260];
        // Deciphering works in place, so the text is copied into a buffer of its own first.
        strcpy(buffer, out.GetBuffer());
        LSettingDecrypt(buffer);
        EXPECT_STREQ(buffer, c.text);
    }
    LStringLongTemplate<char> empty;
    LSettingEncrypt(empty, "");
    // An empty text yields no block at all, so it stays empty instead of becoming one enciphered
    // block.
    EXPECT_EQ(empty.length, 0u);
}

TEST_F(Settings, PasswordIsStoredScrambledWhenNoSecretServiceAnswers)
{
    // SetUp has removed the session bus, so the password goes to the settings file under
    // "__Password" in scrambled form.
    ASSERT_TRUE(LUserSettingSetPassword("Mail", "Password", "secret12"));
    char stored[260];
    ASSERT_TRUE(_LUserSettingGetString("Mail", "__Password", "", stored));
    EXPECT_EQ(strlen(stored), 24u);  // 16 enciphered bytes
    EXPECT_EQ(ReadAll(StorePath()).find("secret12"), std::string::npos);
    char out[260];
    EXPECT_TRUE(LUserSettingGetPassword("Mail", "Password", "", out));
    EXPECT_STREQ(out, "secret12");

    // Long passwords span several Base64 lines and still come back.
    const std::string longPassword(200, 'p');
    ASSERT_TRUE(LUserSettingSetPassword("Mail", "Long", longPassword.c_str()));
    LStringLongTemplate<char> storedLong;
    ASSERT_TRUE(_LUserSettingGetString("Mail", "__Long", "", storedLong));
    // The line breaks are part of the stored value, so reading it back also relies on the store's
    // escaping of line ends.
    EXPECT_NE(strstr(storedLong.GetBuffer(), "\r\n"), nullptr);
    EXPECT_TRUE(LUserSettingGetPassword("Mail", "Long", "", out));
    EXPECT_EQ(out, longPassword);
    // One that does not fit the caller's buffer is refused, not cut.
    const std::string tooLong(300, 'q');
    // Storing 300 characters succeeds; it is the read into 260 that fails and leaves the buffer
    // empty.
    ASSERT_TRUE(LUserSettingSetPassword("Mail", "TooLong", tooLong.c_str()));
    EXPECT_FALSE(LUserSettingGetPassword("Mail", "TooLong", "", out));
    EXPECT_STREQ(out, "");
    // An empty password is stored as empty.
    ASSERT_TRUE(LUserSettingSetPassword("Mail", "None", ""));
    EXPECT_EQ(Get("Mail", "__None"), "");
}

TEST_F(Settings, SecretStoreIsNotAskedWithoutASessionBus)
{
    EXPECT_FALSE(LSecretStoreIsAvailable());
    // Unavailable is a result of its own, and in this same state the password calls above still
    // work from the settings file.
    EXPECT_EQ(LSecretStoreSet("Mail/__Password", "x"), LSecretStoreUnavailable);
    LStringLongTemplate<char> secret;
    EXPECT_EQ(LSecretStoreGet("Mail/__Password", secret), LSecretStoreUnavailable);
    EXPECT_EQ(LSecretStoreDelete("Mail/__Password"), LSecretStoreUnavailable);
}

// --- Enumeration and lists ---

TEST_F(Settings, NextKeyVisitsChildrenInCaseInsensitiveOrder)
{
    ASSERT_TRUE(LUserSettingSetString("Items/2", "a", "x"));
    ASSERT_TRUE(LUserSettingSetString("items/10", "b", "x"));
    ASSERT_TRUE(LUserSettingSetString("Items/1/", "", "x"));
    ASSERT_TRUE(LUserSettingSetString("Other", "c", "x"));
    char out[260];
    // Starts with an empty previous key, then passes each answer back in. The order is that of
    // text, so "10" comes between "1" and "2", and "items/10" is found under "Items/" despite its
    // case. After the last child the call returns false and empties the buffer.
    ASSERT_TRUE(_LSettingPlistGetNextKey(kLSettingsUserCurrent, "Items/", "", out));
    EXPECT_STREQ(out, "1");
    ASSERT_TRUE(_LSettingPlistGetNextKey(kLSettingsUserCurrent, "Items/", "1", out));
    EXPECT_STREQ(out, "10");
    ASSERT_TRUE(_LSettingPlistGetNextKey(kLSettingsUserCurrent, "Items/", "10", out));
    EXPECT_STREQ(out, "2");
    EXPECT_FALSE(_LSettingPlistGetNextKey(kLSettingsUserCurrent, "Items/", "2", out));
    EXPECT_STREQ(out, "");
}

TEST_F(Settings, CreateNewRecordTakesTheFirstFreeNumber)
{
    ASSERT_TRUE(_LSettingMakeParentKeyPath(kLSettingsUserCurrent, "Items/1/"));
    ASSERT_TRUE(_LSettingMakeParentKeyPath(kLSettingsUserCurrent, "Items/2/"));
    // Making a path gives each level an entry with an empty name that holds the level's own last
    // part: "Items" for "Items/" and "1" for "Items/1/". That is what lets a record exist before
    // it has any settings.
    EXPECT_EQ(Get("Items/", ""), "Items");
    EXPECT_EQ(Get("Items/1/", ""), "1");
    LSettingsListTemplate<LUserSettingsRecord> list(kLSettingsUserCurrent, "Items");
    EXPECT_STREQ(list.key, "Items/");
    LUserSettingsRecord record;
    // 1 and 2 are taken, so the new record is 3. It is already in the store when the call returns,
    // before any value is set in it.
    ASSERT_TRUE(list.CreateNewRecord(record));
    EXPECT_STREQ(record.name, "3");
    EXPECT_STREQ(record.path, "Items/3/");
    EXPECT_TRUE(LUserSettingTestKeyFullPathExists(kLSettingsUserCurrent, "Items/3/"));
    ASSERT_TRUE(LUserSettingSetString(record.path, "Size", "12"));

    std::string visited;
    for (LSettingsListIteratorTemplate<LUserSettingsRecord> it(list); it.IsValid(); (void)it.Next())
        visited += std::string(it.record.path) + ";";
    EXPECT_EQ(visited, "Items/1/;Items/2/;Items/3/;");

    char primary[260];
    _LSettingMakePrimaryKeyFromPath(primary, "Items/3/");
    EXPECT_STREQ(primary, "3");
    _LSettingMakePrimaryKeyFromPath(primary, "Items");
    EXPECT_STREQ(primary, "Items");
}

TEST_F(Settings, EmptyListHasNoRecords)
{
    LSettingsListTemplate<LUserSettingsRecord> list(kLSettingsUserCurrent, "Nothing");
    LSettingsListIteratorTemplate<LUserSettingsRecord> it(list);
    EXPECT_FALSE(it.IsValid());
    // The record of an iterator with nothing to visit has an empty path, not an undefined one.
    EXPECT_STREQ(it.record.path, "");
}

// --- Shared and hidden settings ---

TEST_F(Settings, SharedSettingCreatesTheFolderAndTheFile)
{
    ASSERT_TRUE(LSharedSettingSetString("Section", "Name", "v&w"));
    EXPECT_EQ(ReadAll(SharedPath()), "<Section>\n\t<Name value=\"v&amp;w\"/>\n</Section>\n");
    ASSERT_TRUE(LSharedSettingSetString("Section", "Other", "2"));
    ASSERT_TRUE(LSharedSettingSetString("Next", "Name", "3"));
    // Changing a value keeps its place, and sections stay in the order they were made: Section
    // comes before Next. The user store differs here, as it sorts by key.
    ASSERT_TRUE(LSharedSettingSetString("Section", "Name", "4"));
    EXPECT_EQ(ReadAll(SharedPath()),
              "<Section>\n\t<Name value=\"4\"/>\n\t<Other value=\"2\"/>\n</Section>\n"
              "<Next>\n\t<Name value=\"3\"/>\n</Next>\n");
    char out[260];
    EXPECT_TRUE(_LSharedSettingGetString("Section", "Other", "d", out));
    EXPECT_STREQ(out, "2");
    EXPECT_FALSE(_LSharedSettingGetString("Section", "Missing", "d", out));
    EXPECT_STREQ(out, "d");
    struct stat st;
    ASSERT_EQ(stat(SharedPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    LXMLDocument doc;
    // Loading and saving without a change must give back the same bytes, so a program that only
    // passes the document through does not disturb it.
    EXPECT_TRUE(LSharedSettingsLoad(doc));
    ASSERT_NE(doc.GetElement("Next"), nullptr);
    EXPECT_TRUE(LSharedSettingsSave(doc));
    EXPECT_EQ(ReadAll(SharedPath()),
              "<Section>\n\t<Name value=\"4\"/>\n\t<Other value=\"2\"/>\n</Section>\n"
              "<Next>\n\t<Name value=\"3\"/>\n</Next>\n");
}

TEST_F(Settings, SharedSettingWhileAnotherWriterHoldsTheLock)
{
    ASSERT_TRUE(LSharedSettingSetString("Section", "Name", "old"));
    const std::string before = ReadAll(SharedPath());
    {
        HeldLock lock(SharedPath());
        ASSERT_TRUE(lock.locked);
        EXPECT_FALSE(LSharedSettingSetString("Section", "Name", "new"));
        LXMLDocument doc;
        // The document is empty, so a save that ignored the lock would wipe the file, and the
        // comparison below would show it.
        EXPECT_FALSE(LSharedSettingsSave(doc));
    }
    EXPECT_EQ(ReadAll(SharedPath()), before);
}

TEST_F(Settings, HiddenSettingsLiveInTheHomeFolder)
{
    ASSERT_TRUE(LUserHiddenSettingSetString("Install", "Count", "5"));
    // The path lies directly below HOME and not in one of the XDG folders, so it does not move
    // when those variables change.
    EXPECT_EQ(ReadAll(HiddenPath()), "<Install>\n\t<Count value=\"5\"/>\n</Install>\n");
    char out[260];
    EXPECT_TRUE(_LUserHiddenSettingGetString("Install", "Count", "", out));
    EXPECT_STREQ(out, "5");
    EXPECT_EQ(LUserHiddenSettingGet<int>("Install", "Count", 9), 5);
    EXPECT_EQ(LUserHiddenSettingGet<int>("Install", "Missing", 9), 9);
}

TEST_F(Settings, XMLSettingKeepsOtherContentOfTheFile)
{
    const std::string path = root + "/mixed.xml";
    {
        // The inner scope closes the stream, so the bytes are in the file before the setter reads
        // it.
        std::ofstream out(path, std::ios::binary);
        out << "\xEF\xBB\xBF<A>\r\n\t<x value=\"1\"/>\r\n</A>\r\n<B>\r\n\t<y value=\"2\"/>\r\n</B>\r\n";
    }
    ASSERT_TRUE(LXMLSettingSetString(path.c_str(), "B", "z", "3"));
    // The byte order mark and the carriage returns are gone: the file is written anew from its
    // parsed content. What is kept is the elements, their order and their values, with z added at
    // the end of B.
    EXPECT_EQ(ReadAll(path), "<A>\n\t<x value=\"1\"/>\n</A>\n<B>\n\t<y value=\"2\"/>\n\t<z value=\"3\"/>\n</B>\n");
    char out[260];
    EXPECT_TRUE(LXMLSettingGetString(path.c_str(), "A", "x", "", out));
    EXPECT_STREQ(out, "1");
}

// --- Other programs, feature variants ---

TEST_F(Settings, OtherApplicationHasItsOwnStore)
{
    char domain[260];
    // The domain is the name in lower case behind a fixed prefix, while the folder checked below
    // keeps the capitals as given.
    LSettingGetCFPreferencesApplicationKeyLongForApplication(domain, "FlowBreeze");
    EXPECT_STREQ(domain, "com.qnvsoftware.flowbreeze");
    ASSERT_TRUE(_LSettingForApplicationSetString(kLSettingsUserCurrent, "FlowBreeze", "Settings",
                                                 "RelatedProgramsInstalled", "1"));
    EXPECT_NE(ReadAll(root + "/config/FlowBreeze/settings.conf").find("Settings/RelatedProgramsInstalled=1\n"),
              std::string::npos);
    EXPECT_FALSE(LUserSettingTestExists("Settings", "RelatedProgramsInstalled"));
    // The name becomes a folder below the config folder. An empty name, a leading dot or a slash
    // is therefore refused; "../Vellumgraph" would otherwise lead out of that folder.
    for (const char* bad : {"", "../Vellumgraph", ".hidden", "a/b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(_LSettingForApplicationSetString(kLSettingsUserCurrent, bad, "S", "n", "v"));
    }
}
