// The user's Pictures and applications folders, and folder containment by identity.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "llib/gen/file.h"

namespace fs = std::filesystem;

namespace {

// SetUp saves one entry for each name in this order and TearDown restores by the same index, so
// the two lists have to stay parallel.
const char* const kFolderVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_PICTURES_DIR"};

// Points the folder variables into a new folder under /tmp, so that the tests neither depend on
// the real home nor create anything in it. The environment belongs to the whole process, so it is
// put back after each test.
class SpecialFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vg-folders-XXXXXX";
        // When this fails, SetUp ends with saved still empty, and TearDown then changes no
        // variable.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : kFolderVariables) {
            const char* value = getenv(name);
            // The flag tells an unset variable from one set to an empty text, which TearDown must
            // restore differently.
            saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
        }
        fs::create_directories(root + "/home");
        // Only home is created. The config and data folders are named but absent until a test
        // makes them, which is how the fallbacks are reached.
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override
    {
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].first)
                setenv(kFolderVariables[i], saved[i].second.c_str(), 1);
            else
                unsetenv(kFolderVariables[i]);
        }
        // With an error code remove_all does not throw, so a failed removal cannot fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Path(const std::string& relative) const { return root + "/" + relative; }

    std::string root;
    std::vector<std::pair<bool, std::string>> saved;
};

}  // namespace

TEST_F(SpecialFolders, PicturesFromEnvironmentUserDirsOrHome)
{
    char path[kLFilePathSize];
    // With no variable and no user-dirs.dirs the answer is Pictures under HOME. Nothing has made
    // that folder before, so the call itself creates it, open to its owner only.
    ASSERT_TRUE(LFile::GetUserPicturesFolder(path));
    EXPECT_EQ(std::string(path), Path("home/Pictures"));
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::create_directories(Path("config"));
    std::ofstream(Path("config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Photos\"\n";
    ASSERT_TRUE(LFile::GetUserPicturesFolder(path));
    EXPECT_EQ(std::string(path), Path("home/Photos"));

    // The file written above still names Photos, so this shows that the variable goes before it.
    setenv("XDG_PICTURES_DIR", Path("elsewhere").c_str(), 1);
    ASSERT_TRUE(LFile::GetUserPicturesFolder(path));
    EXPECT_EQ(std::string(path), Path("elsewhere"));
}

TEST_F(SpecialFolders, ApplicationsFolderIsTheUsersWhenItExists)
{
    char path[kLFilePathSize];
    ASSERT_TRUE(LFile::GetApplicationsFolder(path));
    EXPECT_STREQ(path, "/usr/share/applications");
    fs::create_directories(Path("data/applications"));
    ASSERT_TRUE(LFile::GetApplicationsFolder(path));
    EXPECT_EQ(std::string(path), Path("data/applications"));
}

TEST_F(SpecialFolders, IsSubFolderComparesFolderIdentity)
{
    fs::create_directories(Path("top/a/b/c"));
    fs::create_directories(Path("other"));
    fs::create_symlink(Path("top"), Path("link"));
    struct SubCase {
        const char* what;
        std::string folder, path;
        bool inside;
    };
    // The folder counts as inside itself, and links are followed on either side. The root is
    // expected to hold nothing, even /usr, and a missing or empty path gives false.
    const SubCase kCases[] = {
        {"three levels inside", Path("top"), Path("top/a/b/c"), true},
        {"the folder itself", Path("top"), Path("top"), true},
        {"through a symbolic link", Path("top"), Path("link/a/b"), true},
        {"the link as the folder", Path("link"), Path("top/a"), true},
        {"a sibling", Path("top"), Path("other"), false},
        {"the parent", Path("top/a"), Path("top"), false},
        {"a name that only starts alike", Path("top/a"), Path("top/ab"), false},
        {"the root and a folder under it", "/", "/usr", false},
        {"a missing folder", Path("missing"), Path("top/a"), false},
        {"an empty path", Path("top"), "", false},
    };
    for (const SubCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LFile::IsSubFolder(c.folder.c_str(), c.path.c_str()), c.inside);
    }
}
