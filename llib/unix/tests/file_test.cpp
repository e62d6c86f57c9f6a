/*
 * Tests the file layer: parsing of dialog filters, lookup of the program's folders, the open
 * panel, and the low disk space dialog with the deletions it offers. Fixture tests work on real
 * files, links and modes in a temporary folder that HOME and the XDG variables point to, which
 * keeps the deletions away from the user's own data. A fake user interface, registered globally,
 * plays back scripted answers and records what it was asked. The parsing tests need neither and
 * call the parser directly.
 */
#include "llib/unix/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies into a standard vector, which the test macros can compare whole and print on a mismatch.
std::vector<std::string> Strings(const LStringListTemplate<char>& list)
{
    std::vector<std::string> out;
    for (uint64_t i = 0; i < list.GetCount(); ++i) out.push_back(list[i]);
    return out;
}

std::vector<int> Ints(const LVector<int>& v)
{
    std::vector<int> out;
    for (uint64_t i = 0; i < v.size; ++i) out.push_back(v[i]);
    return out;
}

// One unit per character makes the widest name easy to work out by hand.
float NameLength(const char* name) { return float(strlen(name)); }

// A toolkit stand-in: answers the dialog from a script and records what it was asked.
class FakeUserInterface : public LFileUserInterface {
public:
    bool RunOpenPanel(_GtkWidget*, const LFileOpenPanelRequest& request, LStringLongTemplate<char>& path,
                      int& group) override
    {
        folder = request.folder ? request.folder : "<none>";
        names = Strings(*request.groupNames);
        types = Strings(*request.fileTypes);
        defaultGroup = request.defaultGroup;
        // An empty chosen path plays a cancelled panel: the request is recorded, but path and
        // group stay as the caller left them.
        if (chosen.empty()) return false;
        path = chosen.c_str();
        group = chosenGroup;
        return true;
    }
    int RunDialogMenu(_GtkWidget*, const char* title, const char* heading_, const char* message_,
                      const LFileDialogChoice* choices, int count) override
    {
        dialogTitle = title;
        heading = heading_;
        message = message_;
        // Cleared on every call, so after a menu that was shown twice the list holds the last
        // showing and not both.
        choiceIds.clear();
        for (int i = 0; i < count; ++i) choiceIds.push_back(choices[i].id);
        // An exhausted script answers -1, the same as cancel. A dialog that keeps showing its menu
        // therefore ends instead of looping for good.
        if (answers.empty()) return -1;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    LProcessResult RunProgressDialog(_GtkWidget*, const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override
    {
        progressTitles.push_back(title);
        LProcessInterfaceVoid quiet;
        // The job is done before this returns, so tests can look at the deleted files straight
        // away.
        return job(quiet, data);
    }
    void RevealInFileManager(const char* path) override { revealed.push_back(path); }
    float MeasureSystemFontText(const char* text) override { return float(strlen(text)) * 6; }
    void UsageStatsSuccess(const char* name) override { counted.push_back(name); }
    void SetSetting(const char* section, const char* key, const char* value) override
    {
        settings.push_back(std::string(section) + "/" + key + "=" + value);
    }

    // These three are set by the test before the call; the fields after them are filled in by the
    // methods above.
    std::string chosen;
    int chosenGroup = 0;
    std::vector<int> answers;

    std::string folder, dialogTitle, heading, message;
    std::vector<std::string> names, types, revealed, counted, settings, progressTitles;
    std::vector<int> choiceIds;
    int defaultGroup = 0;
};

class UnixScratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name into its argument, so this has to be a modifiable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vg-unix-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "VELLUMGRAPH_RESOURCES"}) {
            // A separate flag records whether the variable was set, so an empty value is restored
            // as empty and not unset. VELLUMGRAPH_RESOURCES is saved here too, although only
            // single tests change it.
            const char* value = getenv(name);
            saved.push_back({name, value ? value : "", value != nullptr});
        }
        fs::create_directories(root + "/home");
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        LFileSetUserInterface(&ui);
    }
    void TearDown() override
    {
        // The registered object is a member of this fixture, so it is unregistered before it is
        // destroyed.
        LFileSetUserInterface(nullptr);
        for (const Saved& s : saved) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        // With an error code remove_all does not report failure by throwing, so a leftover folder
        // cannot fail a test that has passed.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Path(const std::string& relative) const { return root + "/" + relative; }
    void Write(const std::string& relative, const std::string& content, int daysOld = 0) const
    {
        fs::create_directories(fs::path(Path(relative)).parent_path());
        std::ofstream(Path(relative)) << content;
        // Backdates the file after the stream has closed, as writing would set the time to now
        // again. 40 days are 40 * 86400 = 3456000 seconds; access and modification time both get
        // the old value.
        if (daysOld) {
            struct timespec times[2];
            times[0].tv_sec = times[1].tv_sec = time(nullptr) - time_t(daysOld) * 86400;
            times[0].tv_nsec = times[1].tv_nsec = 0;
            utimensat(AT_FDCWD, Path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
    }

    struct Saved {
        // Points at the string literals listed in SetUp, which outlive the fixture, so no copy is
        // needed.
        const char* name;
        std::string value;
        bool set;
    };
    std::string root;
    std::vector<Saved> saved;
    FakeUserInterface ui;
};

// Names and patterns alternate, each ended by a NUL. The last name is followed by an empty
// pattern, which ends the list, so that name must not turn up as a group.
const char kFilter[] =
    "Vellumgraph Diagram (.vgd)\0*.vgd\0"
    "Images\0*.png;*.jpg; *.JPEG\0"
    "All Files\0*.*\0"
    "Ignored after the end\0\0";

}  // namespace

TEST(FileTypes, ParsesGroupsTypesAndStarts)
{
    struct Case {
        const char* what;
        const char* defaultExtension;
        // Groups count from 1, and 0 means that none is chosen yet. Only then does the default
        // extension pick one; a group of 3 stays although "jpg" belongs to group 2.
        int groupIn, groupOut;
    };
    const Case cases[] = {
        {"default extension picks its group", ".jpeg", 0, 2},
        {"without a dot, ignoring case", "VGD", 0, 1},
        {"a given group is kept", "jpg", 3, 3},
        {"an unknown extension leaves it", "tif", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LStringListTemplate<char> types, names;
        LVector<int> starts;
        int group = c.groupIn;
        float widest = -1;
        // The group goes in and comes out through the same argument. A start is the index of a
        // group's first type: vgd is at 0, the images begin at 1, and "*.*" adds no type and gives
        // -1. The blank before "*.JPEG" is dropped but its capitals are kept.
        LParseFileTypes(types, &starts, names, c.defaultExtension, group, widest, kFilter, &NameLength);
        EXPECT_EQ(Strings(types), (std::vector<std::string>{"vgd", "png", "jpg", "JPEG"}));
        EXPECT_EQ(Ints(starts), (std::vector<int>{0, 1, -1}));
        EXPECT_EQ(Strings(names), (std::vector<std::string>{"Vellumgraph Diagram (.vgd)", "Images", "All Files"}));
        EXPECT_EQ(group, c.groupOut);
        // "Vellumgraph Diagram (.vgd)" is the longest name, with 26 characters at one unit each.
        EXPECT_FLOAT_EQ(widest, 26.0f);
    }
}

TEST(FileTypes, EmptyAndOddFilters)
{
    LStringListTemplate<char> types, names;
    int group = 5;
    float widest = 7;
    // Both the null and the empty filter leave group and width as they were, which is why they
    // start from the unlikely values 5 and 7.
    LParseFileTypes(types, nullptr, names, "x", group, widest, nullptr);
    LParseFileTypes(types, nullptr, names, "x", group, widest, "");
    EXPECT_EQ(types.GetCount(), 0u);
    EXPECT_EQ(group, 5);
    EXPECT_FLOAT_EQ(widest, 7);

    // A group without "*." adds its name but no types; an empty pattern string ends the list.
    static const char odd[] = "Text\0readme\0Any\0*.*;*.txt\0Stop\0\0Never\0*.x\0\0";
    LVector<int> starts;
    LParseFileTypes(types, &starts, names, nullptr, group, widest, odd);
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"Text", "Any"}));
    EXPECT_EQ(Strings(types), std::vector<std::string>{"txt"});
    // Starts can be fewer than names: "Text" has no pattern with "*." and gets no entry, while
    // "Any" gets -1 for its "*.*" even though its txt is listed as a type.
    EXPECT_EQ(Ints(starts), std::vector<int>{-1});
    // No measuring function was passed, so the width goes back to 0 from the 7 set above.
    EXPECT_FLOAT_EQ(widest, 0);
}

TEST_F(UnixScratch, ResourcesFolderAndItsUrl)
{
    // The blank in the name is there for the URL below, where it has to appear as %20. The URL
    // also ends in a slash, which the plain path does not.
    fs::create_directories(Path("res dir"));
    setenv("VELLUMGRAPH_RESOURCES", Path("res dir").c_str(), 1);
    char buffer[kLFilePathSize];
    ASSERT_TRUE(LGetInstalledApplicationResourcesFolder(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), Path("res dir"));
    LCFURL url;
    ASSERT_TRUE(url.CreateFromApplicationBundleResourcesFolder());
    EXPECT_EQ(std::string(url.GetURL()), "file://" + root + "/res%20dir/");
    // Starts out non-empty, so the check below shows that a refused call really clears the buffer.
    char tiny[8] = "x";
    EXPECT_FALSE(LGetBundleResourcesFolder(tiny, sizeof tiny));  // refused, not cut
    EXPECT_STREQ(tiny, "");

    char exe[PATH_MAX];
    ASSERT_TRUE(LGetBundleExeFile(exe, sizeof exe));
    EXPECT_EQ(fs::path(exe), fs::read_symlink("/proc/self/exe"));
    char bundle[PATH_MAX];
    ASSERT_TRUE(LGetBundleFolder(bundle, sizeof bundle));
    EXPECT_EQ(fs::path(bundle), fs::path(exe).parent_path());  // the tests do not run from a bin folder
}

TEST_F(UnixScratch, AliasFolderStandsForTheFolderItsLinkNames)
{
    fs::create_directories(Path("real"));
    fs::create_directories(Path("Vellumgraph_alias absolute"));
    fs::create_symlink(Path("real"), Path("Vellumgraph_alias absolute/Vellumgraph"));
    fs::create_directories(Path("Vellumgraph_alias2"));
    // A relative link target counts from the folder that holds the link. The two are simply
    // joined, so the expected result keeps its ".." part.
    fs::create_symlink("../real", Path("Vellumgraph_alias2/Vellumgraph"));
    fs::create_directories(Path("Vellumgraph_alias dangling"));
    fs::create_symlink(Path("gone"), Path("Vellumgraph_alias dangling/Vellumgraph"));
    std::ofstream(Path("file")) << "x";
    fs::create_directories(Path("Vellumgraph_alias to file"));
    fs::create_symlink(Path("file"), Path("Vellumgraph_alias to file/Vellumgraph"));
    fs::create_directories(Path("Vellumgraph_alias without link"));
    fs::create_directories(Path("other"));
    fs::create_symlink(Path("real"), Path("other/Vellumgraph"));
    // Only two rows are followed: the folder name begins with Vellumgraph_alias and its link
    // Vellumgraph leads to an existing folder. In the other four the folder stands for itself.
    const struct {
        const char* folder;
        std::string bundle;
    } cases[] = {
        {"Vellumgraph_alias absolute", Path("real")},
        {"Vellumgraph_alias2", Path("Vellumgraph_alias2/../real")},
        {"Vellumgraph_alias dangling", Path("Vellumgraph_alias dangling")},
        {"Vellumgraph_alias to file", Path("Vellumgraph_alias to file")},
        {"Vellumgraph_alias without link", Path("Vellumgraph_alias without link")},
        {"other", Path("other")},  // only an alias folder is followed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        LStringLongTemplate<char> bundle;
        LCFURLResolveAppBundle(bundle, Path(c.folder).c_str());
        EXPECT_EQ(std::string(bundle.GetBuffer()), c.bundle);
    }
    // Without an alias the program's folder is its own (the tests run from none).
    LCFURL url;
    char exe[PATH_MAX];
    ASSERT_TRUE(LGetBundleExeFile(exe, sizeof exe));
    EXPECT_EQ(fs::path(url.GetAppBundle()), fs::path(exe).parent_path());
}

TEST_F(UnixScratch, HelpFolderLiesInTheResources)
{
    fs::create_directories(Path("res"));
    setenv("VELLUMGRAPH_RESOURCES", Path("res").c_str(), 1);
    // Filled with junk so that a call which left the buffer alone would be noticed.
    char path[kLFilePathSize] = "junk";
    ASSERT_TRUE(LFile::GetHelpFolder(path));
    EXPECT_EQ(std::string(path), Path("res") + "/help");
    // A folder that leaves no room for "/help" is refused, not cut.
    const std::string deep = "/" + std::string(255, 'r');
    // The folder has 256 characters and "/help" adds 5, so the whole path would need 261 and a
    // terminator.
    setenv("VELLUMGRAPH_RESOURCES", deep.c_str(), 1);
    EXPECT_FALSE(LFile::GetHelpFolder(path));
    EXPECT_STREQ(path, "");
}

TEST_F(UnixScratch, InstalledProgramIsTheUsersOwnElseTheOneOnPath)
{
    const std::string own = Path("home/.local/bin");
    fs::create_directories(own);
    const auto program = [](const std::string& path, fs::perms perms) {
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, perms);
    };
    program(own + "/vg-own-tool", fs::perms::owner_all);
    program(own + "/ls", fs::perms::owner_all);
    // Has no execute permission, so it must not count as installed even though a file of that name
    // exists.
    program(own + "/vg-not-runnable", fs::perms::owner_read | fs::perms::owner_write);
    // An ".app" ending is dropped before the search. A program that is not found still yields the
    // path it would have in the user's own folder, but a name with slashes yields an empty one.
    const struct {
        const char* name;
        bool found;
        std::string path;
    } cases[] = {
        {"vg-own-tool.app", true, own + "/vg-own-tool"},
        {"vg-own-tool", true, own + "/vg-own-tool"},
        {"ls", true, own + "/ls"},  // the user's own copy comes first
        {"vg-not-runnable", false, own + "/vg-not-runnable"},
        {"vg-no-such-program.app", false, own + "/vg-no-such-program"},
        {"../bin/vg-own-tool", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char path[kLFilePathSize] = "junk";
        EXPECT_EQ(LFile::GetInstalledApplicationExePath(path, c.name), c.found);
        EXPECT_EQ(std::string(path), c.path);
    }
    fs::remove(own + "/ls");
    char path[kLFilePathSize];
    // With the user's copy gone, the search goes on to PATH and finds the system's ls.
    ASSERT_TRUE(LFile::GetInstalledApplicationExePath(path, "ls.app"));
    EXPECT_EQ(fs::path(path).filename(), "ls");
    // rfind from position 0 tests for a prefix, so anything but 0 means that the path lies outside
    // the user's own folder.
    EXPECT_NE(std::string(path).rfind(own, 0), 0u);
}

TEST_F(UnixScratch, BrowseReadFilePathFillsPathFolderAndGroup)
{
    fs::create_directories(Path("start"));
    char path[kLFilePathSize] = "";
    char folder[kLFilePathSize];
    // The folder argument goes both ways: it names where the panel starts and receives the folder
    // of the chosen file.
    strcpy(folder, Path("start").c_str());
    int group = 0;
    ui.chosen = Path("docs/plan.vgd");
    ui.chosenGroup = 1;
    ASSERT_TRUE(LFile::BrowseReadFilePath(nullptr, path, "Open", folder, kFilter, "vgd", nullptr, &group, nullptr));
    EXPECT_EQ(ui.folder, Path("start"));
    // The group went in as 0, so the extension "vgd" selected the first group before the panel was
    // shown.
    EXPECT_EQ(ui.defaultGroup, 1);
    EXPECT_EQ(ui.types.size(), 4u);
    EXPECT_EQ(std::string(path), Path("docs/plan.vgd"));
    EXPECT_EQ(std::string(folder), Path("docs"));
    EXPECT_EQ(group, 1);

    // A start folder that does not exist is not handed on; a cancelled panel changes nothing.
    strcpy(folder, Path("gone").c_str());
    ui.chosen.clear();
    EXPECT_FALSE(LFile::BrowseReadFilePath(nullptr, path, "Open", folder, kFilter, "vgd", nullptr, nullptr, nullptr));
    EXPECT_EQ(ui.folder, "<none>");
    EXPECT_EQ(std::string(path), Path("docs/plan.vgd"));

    // A chosen path too long for the buffer is refused rather than cut.
    ui.chosen = "/" + std::string(300, 'p');
    EXPECT_FALSE(LFile::BrowseReadFilePath(nullptr, path, "Open", folder, kFilter, "vgd", nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(path), Path("docs/plan.vgd"));

    // Without a registered user interface the call fails just as if the panel had been cancelled.
    LFileSetUserInterface(nullptr);
    EXPECT_FALSE(LFile::BrowseReadFilePath(nullptr, path, "Open", folder, kFilter, "vgd", nullptr, nullptr, nullptr));
}

TEST_F(UnixScratch, LowDiskSpaceAnswers)
{
    // The results are 0 for giving up, 1 for trying again and 3 for another location; deleting
    // temporary files, tested below, gives 2.
    struct Case {
        const char* what;
        std::vector<int> answers;
        int result;
        std::vector<std::string> settings;
    };
    // Cancel records the failure in the settings, while an unknown answer also gives 0 but records
    // nothing. Answer 302 opens the file manager and shows the menu again, so that row needs a
    // second answer.
    const Case cases[] = {
        {"cancel", {-1}, 0, {"UsageStats/LastFailed=LowDiskSpc", "UsageStats/LastFailedReason=NoFreeSpace"}},
        {"choose another location", {301}, 3, {}},
        {"try again", {303}, 1, {}},
        {"an unknown answer", {999}, 0, {}},
        {"explore, then another location", {302, 301}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each row keeps the records of one row out of the next.
        FakeUserInterface fake;
        fake.answers = c.answers;
        LFileSetUserInterface(&fake);
        EXPECT_EQ(LFileLowDiskSpaceDialogOpen(nullptr, "/media/disk/doc.vgd"), c.result);
        EXPECT_EQ(fake.settings, c.settings);
        EXPECT_EQ(fake.dialogTitle, "Low Disk Space");
        EXPECT_EQ(fake.heading, "Save Failed");
        EXPECT_EQ(fake.message, "Save failed due to insufficient free space.");
        EXPECT_EQ(fake.choiceIds, (std::vector<int>{300, 304, 301, 302, 303, -1}));
        // For /media/disk/doc.vgd the file manager is expected to show /media, not the document's
        // own folder.
        const std::vector<std::string> revealed =
            c.answers.front() == 302 ? std::vector<std::string>{"/media"} : std::vector<std::string>{};
        EXPECT_EQ(fake.revealed, revealed);
    }
    LFileSetUserInterface(nullptr);
    EXPECT_EQ(LFileLowDiskSpaceDialogOpen(nullptr, "/x/doc.vgd", "Export Failed", "No room."), 0);
}

TEST_F(UnixScratch, LowDiskSpaceDeletesOnlyOldTemporaryFilesOfOurOwn)
{
    // The files of 40 days and 1 day lie on either side of the age limit. The two 400-day files
    // are older still and must survive because they belong to another program or to the user.
    Write("cache/Vellumgraph/old.tmp", "o", 40);
    Write("cache/Vellumgraph/recent.tmp", "r", 1);
    Write("cache/other-program/old.cache", "o", 400);
    Write("home/old-document.vgd", "d", 400);
    ui.answers = {304};
    EXPECT_EQ(LFileLowDiskSpaceDialogOpen(nullptr, Path("home/doc.vgd").c_str()), 2);
    EXPECT_FALSE(fs::exists(Path("cache/Vellumgraph/old.tmp")));
    EXPECT_TRUE(fs::exists(Path("cache/Vellumgraph/recent.tmp")));
    EXPECT_TRUE(fs::exists(Path("cache/other-program/old.cache")));
    EXPECT_TRUE(fs::exists(Path("home/old-document.vgd")));
    EXPECT_EQ(ui.progressTitles, std::vector<std::string>{"Deleting Temporary Files"});
    EXPECT_EQ(ui.counted, std::vector<std::string>{"LowDiskSpc"});
}

TEST_F(UnixScratch, LowDiskSpaceEmptiesTheTrashWhenChosen)
{
    // Follows the desktop Trash layout: the content in files, one record per item in info, and
    // cached folder sizes in directorysizes.
    Write("data/Trash/files/old.txt", "t");
    Write("data/Trash/files/folder/inner.txt", "t");
    Write("data/Trash/info/old.txt.trashinfo", "[Trash Info]");
    Write("data/Trash/directorysizes", "1 2 folder");
    Write("data/Vellumgraph/components/keep.txt", "k");
    ui.answers = {300};
    // Emptying the Trash gives the same result as "try again", since there may now be room for the
    // save.
    EXPECT_EQ(LFileLowDiskSpaceDialogOpen(nullptr, Path("home/doc.vgd").c_str()), 1);
    // The two folders stay, emptied, while the size cache is removed as a file. The component
    // folder next to the Trash must not be touched.
    EXPECT_TRUE(fs::is_empty(Path("data/Trash/files")));
    EXPECT_TRUE(fs::is_empty(Path("data/Trash/info")));
    EXPECT_FALSE(fs::exists(Path("data/Trash/directorysizes")));
    EXPECT_TRUE(fs::exists(Path("data/Vellumgraph/components/keep.txt")));
    EXPECT_EQ(ui.progressTitles, std::vector<std::string>{"Emptying Trash"});
    EXPECT_EQ(ui.counted, std::vector<std::string>{"LowDiskSpc"});
    // The save is counted as a success above, yet the settings still note it as failed, with the
    // chosen remedy as the reason.
    EXPECT_EQ(ui.settings, (std::vector<std::string>{"UsageStats/LastFailed=LowDiskSpc",
                                                     "UsageStats/LastFailedReason=EmptyRecycleBin"}));

    // An empty or missing Trash is emptied at once.
    EXPECT_TRUE(LFile::RecycleBinEmpty(nullptr));
    // A missing Trash counts as success too, so a caller need not check beforehand whether there
    // is one.
    fs::remove_all(Path("data/Trash"));
    EXPECT_TRUE(LFile::RecycleBinEmpty(nullptr));
}
