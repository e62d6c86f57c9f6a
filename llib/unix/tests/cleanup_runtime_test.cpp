// The clean-up of old temporary files goes round the runtime folder that lies inside the
// temporary folder when the desktop gives none: a running instance's socket and locks stay,
// however old they are.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "llib/unix/file.h"

namespace fs = std::filesystem;

namespace {

// Answers "Delete temporary files and try again", then cancels; runs jobs quietly.
class CleanUpChooser : public LFileUserInterface {
public:
    bool RunOpenPanel(_GtkWidget*, const LFileOpenPanelRequest&, LStringLongTemplate<char>&, int&) override
    {
        return false;
    }
    int RunDialogMenu(_GtkWidget*, const char*, const char*, const char*, const LFileDialogChoice*, int) override
    {
        // Only the first menu is answered with 304; later ones get -1, so a dialog that asks again
        // after the clean-up is cancelled.
        return asked++ == 0 ? 304 : -1;
    }
    LProcessResult RunProgressDialog(_GtkWidget*, const char*, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override
    {
        LProcessInterfaceVoid quiet;
        // The job runs to its end on the calling thread, so its work is done when the dialog call
        // returns.
        return job(quiet, data);
    }
    void RevealInFileManager(const char*) override {}
    int asked = 0;
};

void Age(const std::string& path, int days)
{
    struct timespec times[2];
    // Access and modification time are both set back; 45 days are 45 * 86400 = 3888000 seconds.
    times[0].tv_sec = times[1].tv_sec = time(nullptr) - time_t(days) * 86400;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void Write(const std::string& path, int days)
{
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the ageing below comes after
    // the last write and is not undone by it.
    std::ofstream(path) << "x";
    Age(path, days);
}

}  // namespace

TEST(TemporaryCleanUp, KeepsTheRuntimeFolderInsideTheTemporaryFolder)
{
    // mkdtemp fills in the pattern in place, so it must be a writable array. The short root also
    // helps the socket path fit into sun_path.
    char pattern[] = "/tmp/vg-cleanup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const char* names[] = {"XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = getenv(names[i]);
        // Records whether the variable was set at all, so that an unset one is later removed and
        // not left as an empty string.
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    // Without this variable the runtime folder falls back to a place inside the temporary folder,
    // the case under test.
    unsetenv("XDG_RUNTIME_DIR");

    char runtime[260];
    ASSERT_TRUE(LFile::GetRuntimeFolder(runtime));
    char temp[260];
    ASSERT_TRUE(LFile::GetTempFolder(temp));
    ASSERT_TRUE(LFile::IsSubFolder(temp, runtime)) << "the fallback lies inside the temporary folder";
    const std::string socketPath = std::string(runtime) + "/.spipe.Vellumgraph";
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, socketPath.c_str());
    // bind creates the socket file, which must exist before its times can be set back.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(s, 5), 0);
    Age(socketPath, 45);
    Write(std::string(runtime) + "/old.lock", 45);
    Write(std::string(temp) + "/old.tmp", 45);
    Write(std::string(temp) + "/thumbs/old.png", 45);
    // The young file is the counterpart: the clean-up must go by age and not empty the whole
    // folder.
    Write(std::string(temp) + "/thumbs/new.png", 1);

    CleanUpChooser chooser;
    LFileSetUserInterface(&chooser);
    (void)LFileLowDiskSpaceDialogOpen(nullptr, (root + "/doc.vgd").c_str());
    // The chooser is a local object, so it is unregistered before it goes out of scope.
    LFileSetUserInterface(nullptr);

    EXPECT_TRUE(fs::exists(fs::symlink_status(socketPath))) << "the running instance's socket was deleted";
    EXPECT_TRUE(fs::exists(std::string(runtime) + "/old.lock"));
    // The deleted files show that the clean-up really ran; without them the checks above would
    // pass even if it did nothing.
    EXPECT_FALSE(fs::exists(std::string(temp) + "/old.tmp"));
    EXPECT_FALSE(fs::exists(std::string(temp) + "/thumbs/old.png"));
    EXPECT_TRUE(fs::exists(std::string(temp) + "/thumbs/new.png"));
    close(s);

    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal does not fail the test.
    fs::remove_all(root, ignored);
}
