/*
 * Exercises the path, folder, lock, copy and delete helpers of LFile, with flocktimed and
 * GetUserSpecialFolder, largely on real files. The path tests are mostly plain text work on a
 * buffer of kLFilePathSize; the others run in FileScratch, which gives each test a new folder,
 * points the user folder variables into it and puts both back afterwards. Lock tests compete
 * through a second open file or a child process, and the deletion tests set file ages with Age and
 * read the outcome from the disk and a RecordingJob. The environment is shared by the whole
 * process, so the fixture's tests can't run side by side in threads.
 */
#include "llib/gen/file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "llib/gen/charsets.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder, with the user folders redirected into it so nothing touches the real home.
class FileScratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vg-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            // The flag tells an unset variable from an empty one, which TearDown restores
            // differently. The value is copied because the setenv calls below may invalidate
            // getenv's pointer.
            saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
        }
        fs::create_directories(root + "/home");
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // Tests that need these two set them themselves; the others see the fallbacks.
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    void TearDown() override
    {
        // Runs over saved and not kVariables: gtest calls TearDown even after SetUp ended early at
        // mkdtemp, and then nothing was saved and no variable may be touched.
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].first)
                setenv(kVariables[i], saved[i].second.c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        std::error_code ignored;
        // Removing entries needs write and search permission on the folder, so the owner gets them
        // back first. This reaches the root alone, so a test that locks a folder further down has
        // to unlock it itself. The error_code forms keep cleanup from throwing.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    std::string Path(const std::string& relative) const { return root + "/" + relative; }

    void Write(const std::string& relative, const std::string& content) const
    {
        // Makes the parent folders too, so a test can name a nested file directly. An existing
        // file is replaced by the new content.
        fs::create_directories(fs::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << content;
    }

    std::string Read(const std::string& relative) const
    {
        // A missing file reads as an empty string, so comparing with "" does not prove that the
        // file exists.
        std::ifstream in(Path(relative), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Sets the modification time daysAgo days back, without following a link.
    void Age(const std::string& relative, int daysAgo) const
    {
        struct timespec times[2];
        // Whole seconds, for access and modification time alike: 40 days is 3,456,000 seconds
        // back.
        times[0].tv_sec = times[1].tv_sec = time(nullptr) - time_t(daysAgo) * 86400;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // carries on.
        ASSERT_EQ(utimensat(AT_FDCWD, Path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    std::set<std::string> Names(const std::string& relative) const
    {
        // A set, because the order of a directory listing is not defined. The iterator leaves out
        // "." and ".." and does not go into sub folders.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(Path(relative))) names.insert(e.path().filename().string());
        return names;
    }

    // saved holds its entries in this order, and TearDown pairs the two by index.
    static constexpr const char* kVariables[] = {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"};
    std::string root;
    std::vector<std::pair<bool, std::string>> saved;
};

unsigned int Mode(const std::string& path)
{
    struct stat st;
    // lstat gives the bits of a link itself, not of its target. The failure value lies outside the
    // 07777 mask, so a missing path can't equal an expected mode.
    return lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFFFFFu;
}

// A job that records what it is told and asks to stop after a number of stop tests.
class RecordingJob : public LProcessInterfaceVoid {
public:
    // Counts before comparing: with stopAfter = 1 the first call gives 1 > 1, false, and the
    // second 2 > 1, true. The default is too high to be reached here.
    bool IsToStop() override { return ++stopTests > stopAfter; }
    void SetError(const char* text) override { error = text; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    void SetStatus(const char* text, int level) override
    {
        // Texts of other levels are dropped, so status keeps the last main message.
        if (level == 0) status = text;
    }

    int stopTests = 0;
    int stopAfter = 1 << 30;
    std::string error, status;
    std::vector<double> progress;
};

}  // namespace

// --- Paths ---

TEST(FilePaths, HelperTable)
{
    char out[kLFilePathSize];
    // A separator is put in only where one is missing, and an empty folder adds none, so "b" does
    // not turn into "/b". A null extension counts as an empty one.
    ASSERT_TRUE(LFile::_MakeFilePath(out, "/a/", "b", ".c"));
    EXPECT_STREQ(out, "/a/b.c");
    ASSERT_TRUE(LFile::_MakeFilePath(out, "", "b", nullptr));
    EXPECT_STREQ(out, "b");
    ASSERT_TRUE(LFile::_MakeFilePath(out, "/a", "b", ""));
    EXPECT_STREQ(out, "/a/b");
    strcpy(out, "/folder");
    ASSERT_TRUE(LFile::_MakeFilePath(out, out, "name", ".txt"));  // destination may be the folder
    EXPECT_STREQ(out, "/folder/name.txt");

    struct Case {
        const char* what;
        // The helpers in this table share one signature, which lets a single loop run them.
        bool (*helper)(char*, const char*);
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"folder of a bare name", LFile::_GetFolderFromPath, "name", ""},
        {"folder of a file at the root", LFile::_GetFolderFromPath, "/name", "/"},
        {"folder of a nested file", LFile::_GetFolderFromPath, "/a/b/c.txt", "/a/b"},
        {"backslash is no separator", LFile::_GetFolderFromPath, "a\\b\\c", ""},
        {"base folder", LFile::_GetBaseFolderFromPath, "/Volumes/disk/x", "/Volumes"},
        {"base folder without a second separator", LFile::_GetBaseFolderFromPath, "/x/", "/x"},
        {"file part", LFile::_GetFileFromPath, "/a/b.tar.gz", "b.tar.gz"},
        {"file part with backslashes", LFile::_GetFileFromPath, "/a/b\\c", "b\\c"},
        {"name without extension", LFile::_GetFileNameFromPath, "/a/b.tar.gz", "b.tar"},
        {"a leading dot is no extension", LFile::_GetFileNameFromPath, "/home/.profile", ".profile"},
        {"name of a dotted folder's file", LFile::_GetFileNameFromPath, "/x.y/name", "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.helper(out, c.path));
        EXPECT_STREQ(out, c.expected);
    }

    // The result is the length of the extension with its dot, or -1 if the last part of the path
    // has none. A dot in a folder name, as in "/x.y/name", does not count.
    EXPECT_EQ(LFile::_GetFileExtensionFromPath(out, "a.txt"), 4);
    EXPECT_STREQ(out, ".txt");
    EXPECT_EQ(LFile::_GetFileExtensionFromPath(out, "/x.y/name"), -1);
    EXPECT_STREQ(out, "");

    ASSERT_TRUE(LFile::_ApplyNewFileExtension(out, "/x.y/name", ".pdf"));
    EXPECT_STREQ(out, "/x.y/name.pdf");
    ASSERT_TRUE(LFile::_ApplyNewFileExtension(out, "a.txt", ".pdf"));
    EXPECT_STREQ(out, "a.pdf");
    // The leading dot belongs to the name, so the new extension is added here and not put in place
    // of ".profile".
    ASSERT_TRUE(LFile::_ApplyNewFileExtension(out, ".profile", ".pdf"));
    EXPECT_STREQ(out, ".profile.pdf");
}

TEST(FilePaths, ResultsThatDoNotFitAreRefusedNotCut)
{
    char out[kLFilePathSize];
    const std::string folder(250, 'f');
    // 250 bytes of folder, a separator and 8 of name make 259, the longest result accepted here;
    // one byte more is refused.
    ASSERT_TRUE(LFile::_MakeFilePath(out, folder.c_str(), "12345678", nullptr));  // 259 bytes
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_FALSE(LFile::_MakeFilePath(out, folder.c_str(), "123456789", nullptr));
    EXPECT_STREQ(out, "");
    // Folder and name alone would fit with 255 bytes, but the extension brings them to 261. The
    // result is emptied, not given without its extension.
    EXPECT_FALSE(LFile::_MakeFilePath(out, folder.c_str(), "1234", ".12345"));
    EXPECT_STREQ(out, "");

    const std::string longName = "/" + std::string(300, 'n') + ".txt";
    EXPECT_FALSE(LFile::_GetFileFromPath(out, longName.c_str()));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(LFile::_ApplyNewFileExtension(out, longName.c_str(), ".pdf"));
    EXPECT_STREQ(out, "");
    // Parts of a long path that do fit are still given.
    EXPECT_TRUE(LFile::_GetFolderFromPath(out, ("/a" + longName).c_str()));
    EXPECT_STREQ(out, "/a");
}

TEST(FilePaths, CompactFilePathKeepsHeadAndTail)
{
    const std::string path = "/Users/someone/Documents/Projects/diagram-file.vgd";  // 50 characters
    ASSERT_EQ(path.size(), 50u);
    char out[kLFilePathSize];
    LFile::CompactFilePath(out, path.c_str(), 40);
    // The three dots leave 37 of the 40 characters. They split into 18 at the head and 19 at the
    // tail, so the odd one goes to the tail; a limit of 41 leaves 38 and splits evenly.
    EXPECT_EQ(std::string(out), path.substr(0, 18) + "..." + path.substr(50 - 19));
    LFile::CompactFilePath(out, path.c_str(), 41);
    EXPECT_EQ(std::string(out), path.substr(0, 19) + "..." + path.substr(50 - 19));

    LFile::CompactFilePath(out, path.substr(0, 39).c_str(), 40);
    EXPECT_EQ(std::string(out), path.substr(0, 39));
    LFile::CompactFilePath(out, path.substr(0, 40).c_str(), 40);  // not fewer than 40: shortened
    EXPECT_EQ(utf8strlen(out), 40u);
    EXPECT_NE(strstr(out, "..."), nullptr);

    // At such small limits no part of the path is left, just dots, one fewer than the limit.
    LFile::CompactFilePath(out, path.c_str(), 3);
    EXPECT_STREQ(out, "..");
    LFile::CompactFilePath(out, path.c_str(), 4);
    EXPECT_STREQ(out, "...");

    // Multi-byte characters are counted as characters and never split.
    std::string accented;
    for (int i = 0; i < 50; ++i) accented += "\xC3\xA9";
    LFile::CompactFilePath(out, accented.c_str(), 40);
    EXPECT_EQ(utf8strlen(out), 40u);
    // 40 characters less the dots leave 37 two-byte ones, so the result takes 77 bytes.
    EXPECT_EQ(strlen(out), 37u * 2 + 3);
}

TEST(FilePaths, IsMatchWildcards)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A star may stand for nothing, a question mark needs exactly one character, and the whole
    // name has to match. Case counts here, unlike in the FolderIterator test below.
    const Case cases[] = {
        {"*.png", "a.png", true},     {"a?c", "abc", true},       {"*.png", "a.pngx", false},
        {"*", "", true},              {"?", "", false},           {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},   {"*.*", "noext", false},    {"**x", "abx", true},
        {"x.png", "X.png", false},    {"", "", true},             {"", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(LFile::IsMatch(c.pattern, c.name), c.match);
    }
    // Backing up stays linear: a hostile pattern ends at once.
    const std::string name(5000, 'a');
    EXPECT_FALSE(LFile::IsMatch("*a*a*a*a*a*a*a*a*b", name.c_str()));
}

TEST(FilePaths, PreprocessNameMakesAFileName)
{
    char out[kLFilePathSize];
    // The dots in front, the control character, the colon and both kinds of slash go; the space
    // and the dot at the end stay.
    EXPECT_TRUE(LFile::PreprocessName("..\x01My:Dia/gram\\ v2.", out));
    EXPECT_STREQ(out, "MyDiagram v2.");
    // Nothing usable is left of these names, which is reported as false, so a caller has to be
    // ready to supply a name of its own.
    EXPECT_FALSE(LFile::PreprocessName("...", out));
    EXPECT_FALSE(LFile::PreprocessName("\t\n", out));

    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
    EXPECT_TRUE(LFile::PreprocessName(accented.c_str(), out));
    // A 130th character would need 260 bytes, one more than the 259 that fit.
    EXPECT_EQ(strlen(out), 258u);  // 129 whole characters, never half of one
}

// --- Folders and listings ---

TEST_F(FileScratch, FolderIteratorMatchesIgnoringCaseAndSkipsMetadata)
{
    Write("list/Photo.png", "p");
    Write("list/other.txt", "t");
    Write("list/__MACOSX/x.png", "m");
    Write("list/__MACOSX_extra.png", "m");

    LFile::FolderIterator it;
    std::vector<std::string> listed;
    // Open already stands on the first match, so the name is read before Next is called. Calling
    // Next first would lose an entry.
    for (bool more = it.Open(Path("list").c_str(), "*.PNG"); more; more = it.Next()) listed.push_back(it.GetFileName());
    EXPECT_EQ(listed, std::vector<std::string>{"Photo.png"});

    std::set<std::string> all;
    for (bool more = it.Open(Path("list").c_str(), "*"); more; more = it.Next()) all.insert(it.GetFileName());
    EXPECT_EQ(all, (std::set<std::string>{"Photo.png", "other.txt"}));

    // This variant hides nothing, not even "." and "..", so code that descends into or deletes
    // what it lists has to skip those two itself.
    LFile::FolderIteratorAllFiles every;
    std::set<std::string> raw;
    for (bool more = every.Open(Path("list").c_str(), "*"); more; more = every.Next()) raw.insert(every.GetFileName());
    EXPECT_EQ(raw, (std::set<std::string>{".", "..", "Photo.png", "other.txt", "__MACOSX", "__MACOSX_extra.png"}));

    // A file names its folder and itself as the pattern.
    ASSERT_TRUE(it.Open(Path("list/other.txt").c_str()));
    EXPECT_STREQ(it.GetFileName(), "other.txt");
    char path[kLFilePathSize];
    ASSERT_TRUE(it.GetFilePath(path));
    EXPECT_EQ(std::string(path), Path("list/other.txt"));
    EXPECT_FALSE(it.IsFolder());
    EXPECT_FALSE(it.Next());

    // A missing folder, a file in place of a folder and a pattern without a match give the same
    // false, so the result alone does not tell them apart.
    EXPECT_FALSE(it.Open(Path("missing").c_str(), "*"));
    EXPECT_FALSE(it.Open(Path("list/other.txt").c_str(), "*"));  // not a folder
    EXPECT_FALSE(it.Open(Path("list").c_str(), "*.none"));
}

TEST_F(FileScratch, MakeUniqueOrderedFilePathTakesTheFirstFreeName)
{
    Write("out/out.png", "");
    Write("out/out_0.png", "");
    char path[kLFilePathSize];
    // The plain name is tried first, then _0, _1 and so on. With out.png and out_0.png taken,
    // out_1.png is the answer.
    ASSERT_TRUE(LFile::MakeUniqueOrderedFilePath(path, Path("out").c_str(), "out", ".png"));
    EXPECT_EQ(std::string(path), Path("out/out_1.png"));
    ASSERT_TRUE(LFile::MakeUniqueOrderedFilePath(path, Path("out").c_str(), "new", ".png"));
    EXPECT_EQ(std::string(path), Path("out/new.png"));
}

TEST_F(FileScratch, ProgramFoldersFollowTheEnvironment)
{
    char path[kLFilePathSize];
    ASSERT_TRUE(LFile::GetTempFolder(path));
    EXPECT_EQ(std::string(path), Path("cache/Vellumgraph"));
    // Also shows that the call created the folder, as Mode gives 0xFFFFFFFF for a missing path.
    EXPECT_EQ(Mode(path), 0700u);
    ASSERT_TRUE(LFile::GetUserSettingsFolder(path));
    EXPECT_EQ(std::string(path), Path("config/Vellumgraph"));
    EXPECT_EQ(Mode(path), 0700u);
    ASSERT_TRUE(LFile::GetUserDataFolderApp(path));
    EXPECT_EQ(std::string(path), Path("data/Vellumgraph"));
    ASSERT_TRUE(LFile::GetUserDataFolderAppSubFolder("Shared", path));
    EXPECT_EQ(std::string(path), Path("data/Vellumgraph/Shared"));
    EXPECT_EQ(Mode(path), 0700u);
    // XDG_CACHE_HOME is set, so it wins over the fallback, and the result is the base folder
    // without the program's own sub folder.
    ASSERT_TRUE(GetUserSpecialFolder(path, kLUserFolderCaches, "Library/Caches"));
    EXPECT_EQ(std::string(path), Path("cache"));

    // A relative value is not a base folder: the default under home is used.
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    ASSERT_TRUE(LFile::GetTempFolder(path));
    EXPECT_EQ(std::string(path), Path("home/.cache/Vellumgraph"));

    // An unknown kind falls back to home + fallback.
    ASSERT_TRUE(GetUserSpecialFolder(path, 77, "Other"));
    EXPECT_EQ(std::string(path), Path("home/Other"));
    // With neither a known kind nor a fallback there is no folder to name.
    EXPECT_FALSE(GetUserSpecialFolder(path, 77, nullptr));

    // The 260 characters alone exceed what the buffer takes. The buffer has to end up empty, or
    // the path from the call before could pass for an answer.
    setenv("XDG_CONFIG_HOME", (root + "/" + std::string(260, 'c')).c_str(), 1);
    EXPECT_FALSE(LFile::GetUserSettingsFolder(path));
    EXPECT_STREQ(path, "");
}

TEST_F(FileScratch, RuntimeFolderIsOursOrAPrivateFallback)
{
    char path[kLFilePathSize];
    // The test makes this folder, so it belongs to the current user and is taken as it is, with no
    // program folder below it.
    fs::create_directories(Path("run"));
    setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
    ASSERT_TRUE(LFile::GetRuntimeFolder(path));
    EXPECT_EQ(std::string(path), Path("run"));

    // The variable is set but its folder does not exist, so the private folder under the cache is
    // used, and is created.
    setenv("XDG_RUNTIME_DIR", Path("missing").c_str(), 1);
    ASSERT_TRUE(LFile::GetRuntimeFolder(path));
    EXPECT_EQ(std::string(path), Path("cache/Vellumgraph/runtime"));
    EXPECT_EQ(Mode(path), 0700u);
}

TEST_F(FileScratch, DocumentsFolderFromEnvironmentUserDirsOrHome)
{
    char path[kLFilePathSize];
    // The sources are added from weakest to strongest: home itself, an existing Documents folder,
    // user-dirs.dirs, then the variable. Each step leaves the earlier ones in place, so it also
    // shows which one wins.
    ASSERT_TRUE(LFile::GetUserDocumentsFolder(path));
    EXPECT_EQ(std::string(path), Path("home"));

    fs::create_directories(Path("home/Documents"));
    ASSERT_TRUE(LFile::GetUserDocumentsFolder(path));
    EXPECT_EQ(std::string(path), Path("home/Documents"));

    Write("config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    ASSERT_TRUE(LFile::GetUserDocumentsFolder(path));
    EXPECT_EQ(std::string(path), Path("home/Papers"));

    setenv("XDG_DOCUMENTS_DIR", Path("elsewhere").c_str(), 1);
    ASSERT_TRUE(LFile::GetUserDocumentsFolder(path));
    EXPECT_EQ(std::string(path), Path("elsewhere"));
}

TEST_F(FileScratch, CreateFolderTreeAndExistence)
{
    EXPECT_TRUE(LFile::CreateFolderTree(Path("a/b/c").c_str(), 0700));
    EXPECT_TRUE(LFile::TestFolderExists(Path("a/b/c").c_str()));
    // The mode applies to the parents created on the way, not just to the last folder.
    EXPECT_EQ(Mode(Path("a/b")), 0700u);
    // False does not have to mean that the folder is missing, so a caller who just needs it to
    // exist should ask TestFolderExists.
    EXPECT_FALSE(LFile::CreateFolderTree(Path("a/b/c").c_str()));  // exists already
    EXPECT_TRUE(LFile::CreateFolderTree(Path("x/y/").c_str()));
    EXPECT_FALSE(LFile::TestFileExists(""));
    EXPECT_FALSE(LFile::TestFileExists(Path("a/none").c_str()));
    EXPECT_GT(LFile::GetDriveFreeSpace(Path("a").c_str()), 0u);
    // Compares whether there is space, not how much, because the amount can change between the
    // calls.
    EXPECT_EQ(LFile::GetDriveFreeSpace(Path("nowhere").c_str()) > 0, LFile::GetDriveFreeSpace("/") > 0);
}

// --- Locks ---

namespace {

// Stands in for real sleeping: the waits are noted and return at once, and the lock can be
// released at a chosen point of the schedule.
struct SleepLog {
    std::vector<unsigned int> sleeps;
    int holder = -1;         // closed at the releaseAt-th sleep
    size_t releaseAt = 0;
};

void RecordSleep(unsigned int ms, void* context)
{
    auto* log = static_cast<SleepLog*>(context);
    log->sleeps.push_back(ms);
    // The sleep is counted before this test, so releaseAt counts from 1. Closing the only
    // descriptor of the holder's open file drops its lock, and -1 prevents a second close.
    if (log->holder >= 0 && log->sleeps.size() == log->releaseAt) {
        close(log->holder);
        log->holder = -1;
    }
}

}  // namespace

TEST_F(FileScratch, FlockTimedAttemptScheduleOf5000Ms)
{
    Write("lock", "x");
    // flock locks belong to an open file description: a second open competes like another process.
    const int holder = open(Path("lock").c_str(), O_RDONLY | O_CLOEXEC);
    const int waiter = open(Path("lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    SleepLog log;
    // Cleared so that the check below can't pass on a value left by an earlier call.
    errno = 0;
    EXPECT_EQ(flocktimed(waiter, LOCK_SH, 5000, &RecordSleep, &log), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    // Each wait doubles the one before. The first fits the timeout divided by 32, rounded down,
    // plus one: 5000 gives 157, and 200 in the next test gives 7.
    EXPECT_EQ(log.sleeps, (std::vector<unsigned int>{157, 314, 628, 1256, 2512}));  // five attempts, 4,867 ms

    // A lock released while waiting is taken at the next attempt.
    SleepLog released;
    released.holder = holder;
    // Two attempts fail, the second sleep frees the lock and the third attempt gets it.
    // RecordSleep has closed holder by then, so only waiter is left to close.
    released.releaseAt = 2;
    EXPECT_EQ(flocktimed(waiter, LOCK_EX, 5000, &RecordSleep, &released), 0);
    EXPECT_EQ(released.sleeps.size(), 2u);
    close(waiter);

    // A failure other than "held by someone" returns at once.
    SleepLog none;
    EXPECT_EQ(flocktimed(-1, LOCK_SH, 5000, &RecordSleep, &none), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(none.sleeps.empty());
}

TEST_F(FileScratch, FlockTimedGivesUpOnALockHeldByAChildProcess)
{
    Write("lock", "x");
    // One pipe tells the parent that the child has the lock, the other keeps the child alive until
    // the parent is done.
    int ready[2], release[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
    // Built before the fork, so the child has nothing to allocate and makes only plain system
    // calls.
    const std::string lockPath = Path("lock");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(lockPath.c_str(), O_RDONLY);
        // The child reports failure as well, so the parent's read ends with an answer and does not
        // wait for a lock that never comes.
        char c = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        // Leaves without running exit handlers or returning into the test runner, which would
        // otherwise carry on a second time in the child. The end of the process releases the lock.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried for the lock, so the timing below can't start too early.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(flocktimed(fd, LOCK_SH, 200), -1);  // sleeps 7 + 14 + 28 + 56 + 112 ms
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Just a lower bound, since a busy machine may sleep longer. The waits add up to 217 ms, so a
    // call can take longer than its timeout of 200.
    EXPECT_GE(elapsed, 217);

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // Once the child has been waited for, its descriptor is closed and the lock is free for the
    // next call.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(flocktimed(fd, LOCK_SH, 200), 0);
    close(fd);
    for (int d : {ready[0], ready[1], release[0], release[1]}) close(d);
}

TEST_F(FileScratch, OpenLockedTruncatesOnlyOnceLocked)
{
    Write("data", "precious");
    const int holder = open(Path("data").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(LFile::OpenLocked(Path("data").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666, LOCK_EX, 20), -1);
    // Passing O_TRUNC straight to open would empty the file before the lock is tried, and the
    // failed call would have destroyed the holder's data.
    EXPECT_EQ(Read("data"), "precious");
    close(holder);

    const int fd = LFile::OpenLocked(Path("data").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666, LOCK_EX, 20);
    ASSERT_GE(fd, 0);
    // The flag is set although the caller did not ask for it, so the descriptor, and the lock with
    // it, does not pass to programs started later.
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    // Read gets through while fd holds the lock because flock is advisory and binds only those who
    // ask for it.
    EXPECT_EQ(Read("data"), "");
    close(fd);
}

// --- Copying ---

TEST_F(FileScratch, CopyFileKeepsModeTimesAndReplacesAtomically)
{
    Write("src/a.txt", "new content");
    // Mode and age differ from what a newly written file would get, so a copy that does not carry
    // them over fails the checks below.
    chmod(Path("src/a.txt").c_str(), 0640);
    Age("src/a.txt", 3);
    Write("dst/a.txt", "old");
    ASSERT_TRUE(LFile::CopyFile(Path("src/a.txt").c_str(), Path("dst/a.txt").c_str()));
    EXPECT_EQ(Read("dst/a.txt"), "new content");
    EXPECT_EQ(Mode(Path("dst/a.txt")), 0640u);
    struct stat a, b;
    ASSERT_EQ(stat(Path("src/a.txt").c_str(), &a), 0);
    ASSERT_EQ(stat(Path("dst/a.txt").c_str(), &b), 0);
    EXPECT_EQ(a.st_mtime, b.st_mtime);
    EXPECT_EQ(Names("dst"), std::set<std::string>{"a.txt"});  // no temporary file left

    // A link is copied as a link.
    ASSERT_EQ(symlink("a.txt", Path("src/link").c_str()), 0);
    ASSERT_TRUE(LFile::CopyFile(Path("src/link").c_str(), Path("dst/link").c_str()));
    EXPECT_TRUE(fs::is_symlink(Path("dst/link")));
    // The link text is kept unchanged, so the relative copy now leads to dst/a.txt and no longer
    // to src/a.txt.
    EXPECT_EQ(fs::read_symlink(Path("dst/link")).string(), "a.txt");
}

TEST_F(FileScratch, CopyFileReportsFailureAndLeavesTheTarget)
{
    Write("dst/a.txt", "old");
    // The failures differ in kind: no source, a folder as source, no target folder, a folder as
    // target. After them the old file has to be whole, with no temporary file beside it.
    EXPECT_FALSE(LFile::CopyFile(Path("src/missing").c_str(), Path("dst/a.txt").c_str()));
    fs::create_directories(Path("src/folder"));
    EXPECT_FALSE(LFile::CopyFile(Path("src/folder").c_str(), Path("dst/a.txt").c_str()));
    Write("src/a.txt", "new");
    EXPECT_FALSE(LFile::CopyFile(Path("src/a.txt").c_str(), Path("no/such/folder/a.txt").c_str()));
    EXPECT_FALSE(LFile::CopyFile(Path("src/a.txt").c_str(), Path("src/folder").c_str()));  // a folder is not replaced
    EXPECT_EQ(Read("dst/a.txt"), "old");
    EXPECT_EQ(Names("dst"), std::set<std::string>{"a.txt"});
    EXPECT_TRUE(fs::is_directory(Path("src/folder")));
    // Permission bits do not hold back root, for whom the copy would succeed.
    if (getuid() != 0) {
        // The old file itself stays writable; what fails is making a new entry in its folder,
        // which replacing by rename needs. The mode is put back so that TearDown can empty the
        // folder.
        chmod(Path("dst").c_str(), 0500);
        EXPECT_FALSE(LFile::CopyFile(Path("src/a.txt").c_str(), Path("dst/a.txt").c_str()));
        chmod(Path("dst").c_str(), 0700);
        EXPECT_EQ(Read("dst/a.txt"), "old");
    }
}

TEST_F(FileScratch, CopyFolderFilesCopiesTheTreeAndNotItsOwnCopy)
{
    Write("tree/a.txt", "a");
    Write("tree/sub/b.txt", "b");
    // The missing parent "copy" is created along the way.
    ASSERT_TRUE(LFile::CopyFolderFiles(Path("tree").c_str(), Path("copy/deep").c_str()));
    EXPECT_EQ(Read("copy/deep/a.txt"), "a");
    EXPECT_EQ(Read("copy/deep/sub/b.txt"), "b");

    // Into a folder of its own: the new copy is not copied again.
    ASSERT_TRUE(LFile::CopyFolderFiles(Path("tree").c_str(), Path("tree/backup").c_str()));
    EXPECT_EQ(Read("tree/backup/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(Path("tree/backup/backup")));
    EXPECT_FALSE(LFile::CopyFolderFiles(Path("tree/a.txt").c_str(), Path("other").c_str()));
}

// --- Deleting ---

TEST_F(FileScratch, DeleteFolderTreeNeverFollowsLinks)
{
    Write("keep/precious.txt", "p");
    Write("doomed/a.txt", "a");
    Write("doomed/sub/b.txt", "b");
    ASSERT_EQ(symlink(Path("keep").c_str(), Path("doomed/sub/link").c_str()), 0);
    EXPECT_TRUE(LFile::DeleteFolderTree(Path("doomed").c_str()));
    EXPECT_FALSE(fs::exists(Path("doomed")));
    EXPECT_EQ(Read("keep/precious.txt"), "p");
    EXPECT_FALSE(LFile::DeleteFolderTree(""));

    // The folder to delete being a link: nothing is deleted through it.
    ASSERT_EQ(symlink(Path("keep").c_str(), Path("alias").c_str()), 0);
    EXPECT_FALSE(LFile::DeleteFolderTree(Path("alias").c_str()));
    EXPECT_EQ(Read("keep/precious.txt"), "p");
}

TEST_F(FileScratch, DeleteFolderAndFilesLeavesSubFolders)
{
    Write("f/a.txt", "a");
    Write("f/sub/b.txt", "b");
    // False because the folder can't go while "sub" is in it. Its files are deleted all the same,
    // so a failure here does not mean that nothing changed.
    EXPECT_FALSE(LFile::DeleteFolderAndFiles(Path("f").c_str()));
    EXPECT_EQ(Names("f"), std::set<std::string>{"sub"});
    EXPECT_EQ(Read("f/sub/b.txt"), "b");
}

TEST_F(FileScratch, DeleteFolderTreeAlwaysEmptiesProtectedFolders)
{
    Write("p/sub/a.txt", "a");
    // Without write permission on "sub" its file can't be unlinked by an ordinary user, so the
    // call has to change the mode before it deletes.
    chmod(Path("p/sub").c_str(), 0500);
    EXPECT_TRUE(LFile::DeleteFolderTreeAlways(Path("p").c_str()));
    EXPECT_FALSE(fs::exists(Path("p")));
}

TEST_F(FileScratch, DeleteFolderContentsSparesRecentFiles)
{
    Write("temp/old.txt", "o");
    Age("temp/old.txt", 40);
    Write("temp/new.txt", "n");
    Age("temp/new.txt", 2);
    // The folder itself is new, as writing into it sets its time. It goes nevertheless once its
    // old file is deleted, while "mixed" stays because of the file left in it.
    Write("temp/oldsub/old.txt", "o");
    Age("temp/oldsub/old.txt", 31);
    Write("temp/mixed/old.txt", "o");
    Age("temp/mixed/old.txt", 45);
    Write("temp/mixed/new.txt", "n");
    Write("outside/target.txt", "t");
    // Old enough to be deleted, so following the link would show as a lost file.
    Age("outside/target.txt", 60);
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("temp/link").c_str()), 0);
    // Ages the link itself; at its real age it would be spared as recent.
    Age("temp/link", 50);

    RecordingJob job;
    // 2,592,000 seconds are 30 days, so files of 31, 40 and 45 days go and the one of 2 days
    // stays.
    EXPECT_EQ(LFile::DeleteFolderContents(job, Path("temp").c_str(), 2592000), LProcessResultSuccess);
    EXPECT_EQ(Names("temp"), (std::set<std::string>{"new.txt", "mixed"}));
    EXPECT_EQ(Names("temp/mixed"), std::set<std::string>{"new.txt"});
    EXPECT_EQ(Read("outside/target.txt"), "t");  // the link went, not what it points to
    EXPECT_EQ(job.status, "Please wait...");
    ASSERT_FALSE(job.progress.empty());
    EXPECT_DOUBLE_EQ(job.progress.back(), 1.0);
    // Progress may stand still but not go back; the small allowance covers rounding in the
    // fractions.
    for (size_t i = 1; i < job.progress.size(); ++i) EXPECT_GE(job.progress[i], job.progress[i - 1] - 1e-12);

    // DeleteFolderTree with an age removes only what is old, and reports that the folder stays.
    RecordingJob again;
    EXPECT_EQ(LFile::DeleteFolderTree(again, Path("temp").c_str(), 2592000), LProcessResultFailure);
    EXPECT_TRUE(fs::exists(Path("temp/new.txt")));
    RecordingJob all;
    // Age 0 spares nothing, not even files written a moment ago, and then the folder itself can
    // go.
    EXPECT_EQ(LFile::DeleteFolderTree(all, Path("temp").c_str(), 0), LProcessResultSuccess);
    EXPECT_FALSE(fs::exists(Path("temp")));
}

TEST_F(FileScratch, DeleteFolderContentsStopsAndReportsMissingFolders)
{
    for (int i = 0; i < 5; ++i) Write("temp/f" + std::to_string(i), "x");
    RecordingJob stopping;
    stopping.stopAfter = 1;  // the first test passes, the first entry's test stops
    EXPECT_EQ(LFile::DeleteFolderContents(stopping, Path("temp").c_str(), 0), LProcessResultStopped);
    // The stop is asked for before the first entry is deleted, so the five files are still there.
    EXPECT_EQ(Names("temp").size(), 5u);

    RecordingJob missing;
    EXPECT_EQ(LFile::DeleteFolderContents(missing, Path("nowhere").c_str(), 0), LProcessResultFailure);
    // The message has to name the folder, as the result code alone does not say which one failed.
    EXPECT_NE(missing.error.find("nowhere"), std::string::npos);
    RecordingJob empty;
    EXPECT_EQ(LFile::DeleteFolderContents(empty, "", 0), LProcessResultFailure);
    EXPECT_FALSE(empty.error.empty());
}

TEST_F(FileScratch, SetFolderSecurityAllAccessIsOwnerOnlyAndStaysInside)
{
    Write("comp/a.txt", "a");
    Write("comp/sub/b.txt", "b");
    Write("outside/c.txt", "c");
    chmod(Path("outside/c.txt").c_str(), 0644);
    ASSERT_EQ(symlink(Path("outside/c.txt").c_str(), Path("comp/link").c_str()), 0);
    EXPECT_TRUE(LFile::SetFolderSecurityAllAccess(Path("comp").c_str()));
    EXPECT_EQ(Mode(Path("comp")), 0700u);
    EXPECT_EQ(Mode(Path("comp/a.txt")), 0700u);
    EXPECT_EQ(Mode(Path("comp/sub/b.txt")), 0700u);
    // chmod follows links, so the unchanged mode shows that the link in "comp" was passed over.
    // Files inside get 0700 like the folders, execute bit included.
    EXPECT_EQ(Mode(Path("outside/c.txt")), 0644u);
}
