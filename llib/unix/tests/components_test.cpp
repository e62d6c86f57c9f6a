/*
 * Tests how components are found, installed from the shipped folder, checked for a newer version
 * and downloaded, using a local https server and a scratch folder. The fixture points the resource
 * folder and three web host settings at places of the test's own, and puts the environment back
 * afterwards. ServeComponent publishes an archive together with a version file that carries its
 * SHA-256 digest; the tests then judge by the files on disk and the requests the server recorded.
 * The last test forks a process that holds the install lock, to show that a job waits for its turn
 * and can be cancelled meanwhile.
 */
#include "llib/unix/components.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "../../net/tests/nettest.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/net/sha256.h"
#include "homefolders.h"
#include "waituntil.h"
#include "zipsample.h"

namespace {

// An https server on 127.0.0.1 that answers from a table of paths and records every request.
class ComponentServer {
public:
    ComponentServer()
        : server(
              [this](nettest::ServerConnection& c) {
                  const std::string head = c.ReadRequestHead();
                  // The path is the text between the first two blanks: in "GET /a.zip HTTP/1.0"
                  // start is 4 and the path is /a.zip. For an empty head npos + 1 wraps to 0 and
                  // the path is empty.
                  const size_t start = head.find(' ') + 1;
                  const std::string path = head.substr(start, head.find(' ', start) - start);
                  std::string body;
                  bool found = false;
                  {
                      std::lock_guard<std::mutex> lock(mutex);
                      // Recorded before the lookup, so requests answered with 404 count too.
                      requests.push_back(path);
                      const auto it = files.find(path);
                      if (it != files.end()) {
                          found = true;
                          // The body is copied under the lock, so the sending below needs no lock
                          // and does not hold up Serve or Requests.
                          body = it->second;
                      }
                  }
                  c.Send(std::string(found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n") +
                         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
              },
              nettest::MakeServerContext(nettest::Material().server), 1000)
    {
    }
    void Serve(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mutex);
        files[path] = body;
    }
    std::vector<std::string> Requests()
    {
        // The caller gets a copy made under the lock, which later requests do not change.
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    std::string Host() const { return server.HostText("localhost"); }

private:
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;
    // Declared last on purpose: its handler uses the mutex and both tables, so it must be built
    // after them and destroyed before them.
    nettest::ScriptedServer server;
};

// A job that records its error and whose stop the test raises.
class ComponentJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override
    {
        // The count lets a test see from another thread that a job has reached its waiting loop.
        ++stopTests;
        return stop.load();
    }
    void SetError(const char* text) override { error = text; }
    // Atomic because the test raises it while the job reads it on a worker thread. The error text
    // is plain and is to be read only once the job has returned.
    std::atomic<bool> stop{false};
    std::atomic<int> stopTests{0};
    std::string error;
};

class ComponentsTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as root is needed by the lines that follow.
        ScratchFolderTest::SetUp();
        home.Redirect(root);
        const char* old = getenv("VELLUMGRAPH_RESOURCES");
        savedResources = old ? old : "";
        // Kept apart from the text, since an empty variable and an unset one must be restored
        // differently.
        hadResources = old != nullptr;
        setenv("VELLUMGRAPH_RESOURCES", (root + "/res").c_str(), 1);
        std::filesystem::create_directories(Shipped());
        ASSERT_TRUE(LComponentGetFolder(folder));
        // The three host settings name the local server, so the requests for versions and archives
        // end up in its record.
        ASSERT_TRUE(LUserSettingSetString("WebHosts", "Version", web.Host().c_str()));
        ASSERT_TRUE(LUserSettingSetString("WebHosts", "Components", web.Host().c_str()));
        ASSERT_TRUE(LUserSettingSetString("WebHosts", "MainWeb", web.Host().c_str()));
    }
    void TearDown() override
    {
        if (hadResources)
            setenv("VELLUMGRAPH_RESOURCES", savedResources.c_str(), 1);
        else
            unsetenv("VELLUMGRAPH_RESOURCES");
        home.Restore();
        ScratchFolderTest::TearDown();
    }
    std::string Shipped() const { return root + "/res/resources/components"; }
    std::string Component(const std::string& name) const { return std::string(folder) + "/" + name; }
    // The archive of component name holding one file "name", served with its digest (or another).
    void ServeComponent(const std::string& name, const std::string& content, bool rightDigest)
    {
        // For widget the archive is served as /components/linux/widgeti.zip, holds one file called
        // widget, and has its version file at /versions/components/widget_linux.txt.
        ASSERT_TRUE(VGMakeZip(Path("served.zip"), {{name, content}}));
        const std::string zip = Read("served.zip");
        char hex[kLSha256HexSize];
        ASSERT_TRUE(LSha256Hex(zip.data(), zip.size(), hex));
        // Changing one digit keeps the digest well formed, so a refusal comes from the mismatch
        // and not from an unreadable digest.
        if (!rightDigest) hex[0] = hex[0] == '0' ? '1' : '0';
        web.Serve("/components/linux/" + name + "i.zip", zip);
        web.Serve("/versions/components/" + name + "_linux.txt", std::string("version=2.5&sha256=") + hex + "\n");
    }
    int DownloadRequests()
    {
        int n = 0;
        // rfind from position 0 tests for the prefix only. Requests for version files begin with
        // /versions/ and are not counted.
        for (const std::string& r : web.Requests()) n += r.rfind("/components/", 0) == 0 ? 1 : 0;
        return n;
    }

    VGTestHomeFolders home;
    ComponentServer web;
    char folder[260] = {};
    std::string savedResources;
    bool hadResources = false;
};

TEST_F(ComponentsTest, InfozipIsTheSystemToolAndIsNeverDownloaded)
{
    char path[260];
    ASSERT_EQ(LComponentIsComponentInstalled("infozip3", path), std::filesystem::exists("/usr/bin/unzip"));
    // The path is expected even on a machine without unzip, where the call above returns false.
    EXPECT_STREQ(path, "/usr/bin/unzip");
    // A much newer version is on offer, so a component that could be downloaded would be fetched.
    web.Serve("/versions/components/infozip3_linux.txt", "version=9.0\n");
    ComponentJob job;
    (void)LComponentCheckForUpdateNamed(job, "infozip3", nullptr, false);
    // The whole record is compared: the version file is asked for once and no archive request
    // follows.
    EXPECT_EQ(web.Requests(), std::vector<std::string>{"/versions/components/infozip3_linux.txt"});
}

TEST_F(ComponentsTest, ShippedComponentsInstallOnceAndEmptyFoldersAreSkipped)
{
    // The archive carries the extra i in its name, while the component is the file foo inside it.
    ASSERT_TRUE(VGMakeZip(Shipped() + "/fooi.zip", {{"foo", "from the archive"}}));
    std::filesystem::create_directories(Shipped() + "/empty");
    std::filesystem::create_directories(Shipped() + "/tools");
    std::ofstream(Shipped() + "/tools/run") << "x";
    std::ofstream(Shipped() + "/plain.dat") << "plain";

    LComponentInstallAtStartUp();
    char path[260];
    EXPECT_TRUE(LComponentIsComponentInstalled("foo", path));
    EXPECT_EQ(path, Component("foo"));
    // What gets installed is the content; neither the archive itself nor the empty folder may turn
    // up.
    EXPECT_FALSE(std::filesystem::exists(Component("fooi")));
    EXPECT_FALSE(std::filesystem::exists(Component("empty")));
    EXPECT_TRUE(std::filesystem::is_regular_file(Component("tools/run")));
    EXPECT_TRUE(LComponentIsComponentInstalled("plain", path));

    // Installed already: the archive is left alone.
    std::ofstream(Component("foo")) << "mine";
    // A second start must not unpack again, or the text written above would be replaced by the
    // archived one.
    LComponentInstallAtStartUp();
    std::ifstream in(Component("foo"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "mine");

    // A folder of the name is not the component.
    std::filesystem::create_directories(Component("bar"));
    EXPECT_FALSE(LComponentIsComponentInstalled("bar", path));
}

TEST_F(ComponentsTest, NothingIsWritableByOthers)
{
    // The entry in a subfolder makes the checks cover folders created during unpacking as well.
    ASSERT_TRUE(VGMakeZip(Shipped() + "/fooi.zip", {{"foo", "x"}, {"dir/bar", "y"}}));
    // A permissive mask must not leak through either.
    const mode_t old = umask(0);
    // With a mask of 0 the system strips no permission bits, so the installer must set narrow
    // modes itself. The mask belongs to the whole process and is put back right after.
    LComponentInstallAtStartUp();
    umask(old);
    std::string out;
    // /022 matches whatever has the write bit of the group or of others, so no output means that
    // nothing is writable by them.
    ASSERT_EQ(VGRunTool({"find", std::string(folder), "-perm", "/022"}, &out), 0);
    EXPECT_EQ(out, "");
    // The owner can run every file.
    ASSERT_EQ(VGRunTool({"find", std::string(folder), "-type", "f", "!", "-perm", "-u+x"}, &out), 0);
    EXPECT_EQ(out, "");
}

TEST_F(ComponentsTest, DownloadsOverTLSAndInstallsWhenTheDigestMatches)
{
    ServeComponent("widget", "payload", true);
    ComponentJob job;
    char path[260];
    ASSERT_TRUE(LComponentGetPathDownload(job, "widget", path)) << job.error;
    EXPECT_EQ(path, Component("widget"));
    // The archive must be gone once its content is in place.
    EXPECT_FALSE(std::filesystem::exists(Component("widgeti.zip")));
    char version[260];
    (void)_LSharedSettingGetString("ComponentVersions", "widget", "", version);
    // The served 2.5 is stored with two decimals.
    EXPECT_STREQ(version, "2.50");
}

TEST_F(ComponentsTest, ADownloadWithAnotherDigestIsDeletedAndFails)
{
    ServeComponent("widget", "payload", false);
    ComponentJob job;
    char path[260];
    EXPECT_FALSE(LComponentGetPathDownload(job, "widget", path));
    EXPECT_EQ(job.error, "Error downloading component widget");
    // Shows that the archive was really fetched, so the failure comes after the download. The
    // number of attempts is left open.
    EXPECT_GE(DownloadRequests(), 1);
    // Neither the content nor the rejected archive may stay behind, as a leftover file could pass
    // for an installed component.
    EXPECT_FALSE(std::filesystem::exists(Component("widget")));
    EXPECT_FALSE(std::filesystem::exists(Component("widgeti.zip")));
}

TEST_F(ComponentsTest, WithoutAVersionFileTheLatestIsOnePointZero)
{
    // Present without a recorded version: 1.0, not older than 1.0, so nothing is fetched.
    std::ofstream(Component("present")) << "x";
    ComponentJob job;
    EXPECT_FALSE(LComponentCheckForUpdateNamed(job, "present", nullptr, false));
    // The count of 0 here also means that the requests counted further down belong to the missing
    // component.
    EXPECT_EQ(DownloadRequests(), 0);

    // Missing: 0.0, so it is downloaded (and, with no digest to match, not unpacked).
    web.Serve("/components/linux/missingi.zip", "not checked");
    EXPECT_FALSE(LComponentCheckForUpdateNamed(job, "missing", nullptr, false));
    // The false result alone would not tell a refused archive from one never requested; the count
    // does.
    EXPECT_GE(DownloadRequests(), 1);
    EXPECT_FALSE(std::filesystem::exists(Component("missing")));
    EXPECT_FALSE(std::filesystem::exists(Component("missingi.zip")));
}

TEST_F(ComponentsTest, VersionFilesAreRead)
{
    struct Case {
        const char* text;
        bool ok;
        double version;
        // Whether a digest is expected in sha after the call.
        bool digest;
    };
    const std::string hex(64, 'a');
    const std::string withDigest = "version=1.25&sha256=" + hex;
    // With 63 digits the digest is dropped, but the version is still accepted.
    const std::string shortDigest = "version=1.25&sha256=" + hex.substr(1);
    // The order of the two fields must not matter.
    const std::string digestFirst = "sha256=" + hex + "&version=3";
    const Case kCases[] = {
        {"version=2.5", true, 2.5, false},   {withDigest.c_str(), true, 1.25, true},
        {shortDigest.c_str(), true, 1.25, false}, {digestFirst.c_str(), true, 3, false},
        {"version=", false, 0, false},       {"nothing", false, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        double version = -1;
        // Room for 64 hex digits and the terminating zero.
        char sha[65];
        ASSERT_EQ(LComponentParseVersionFile(c.text, version, sha), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(version, c.version);
        }
        // Checked for refused texts too: sha must then be an empty string and not uninitialised
        // memory.
        EXPECT_EQ(sha[0] != 0, c.digest);
    }
}

// Another process that holds the install lock until told to let go.
class LockHolder {
public:
    LockHolder()
    {
        // Both pipes are made before the fork so that the two processes share them: held reports
        // that the lock is taken, release tells the child to leave.
        if (pipe(held) != 0 || pipe(release) != 0) return;
        pid = fork();
        if (pid == 0) {
            LSystemLockMutex lock("com.qnvsoftware.LProcessDownloadAndInstallComponent");
            if (!lock.Lock(20000)) _exit(2);
            char c = 1;
            if (write(held[1], &c, 1) != 1) _exit(3);
            (void)read(release[0], &c, 1);
            // Leaving undoes the hold.
            _exit(0);
        }
        char c;
        // The read blocks until the child's byte arrives, so when ok is true the lock is already
        // held.
        ok = pid > 0 && read(held[0], &c, 1) == 1;
    }
    void Release()
    {
        // Makes a second call harmless: the destructor calls this again after a test has released
        // the lock itself.
        if (pid <= 0) return;
        char c = 1;
        (void)write(release[1], &c, 1);
        int status = 0;
        // Returns once the child has ended, and with it its hold on the lock.
        waitpid(pid, &status, 0);
        pid = -1;
    }
    ~LockHolder()
    {
        Release();
        for (int fd : {held[0], held[1], release[0], release[1]})
            if (fd >= 0) close(fd);
    }
    bool ok = false;

private:
    pid_t pid = -1;
    // -1 marks an end that was never opened, which the destructor skips.
    int held[2] = {-1, -1};
    int release[2] = {-1, -1};
};

TEST_F(ComponentsTest, TwoProcessesTakeTurnsAndCancelEndsTheWait)
{
    // The component is there already and the server offers nothing, so the job can only succeed by
    // finding this file once it has the lock.
    std::ofstream(Component("shared")) << "x";
    // Runs the job while another process holds the lock; cancel or let the other go.
    auto whileHeld = [&](bool cancel, LProcessDownloadAndInstallComponent& record) {
        LockHolder other;
        EXPECT_TRUE(other.ok);
        ComponentJob job;
        snprintf(record.szName, sizeof record.szName, "shared");
        // -1 stands for no result yet.
        std::atomic<int> result{-1};
        std::thread worker([&] { result = Process(job, record); });
        // Waiting: it keeps testing for a stop and has no result.
        EXPECT_TRUE(VGWaitUntil([&] { return job.stopTests.load() >= 3; }));
        // After at least three stop tests the job still has no result, so it is waiting and has
        // not passed the lock.
        EXPECT_EQ(result.load(), -1);
        if (cancel)
            job.stop = true;
        else
            other.Release();
        // The join comes before result is read and before job and other are destroyed. In the
        // cancelled case the other process still holds the lock here, so the job ended without
        // getting it.
        worker.join();
        return result.load();
    };
    LProcessDownloadAndInstallComponent record;
    EXPECT_EQ(whileHeld(false, record), 0);
    // The path is filled in even though nothing had to be downloaded.
    EXPECT_EQ(std::string(record.szPath), Component("shared"));
    LProcessDownloadAndInstallComponent cancelled;
    // A cancelled wait ends with 1, distinct from the 0 of the run that got its turn.
    EXPECT_EQ(whileHeld(true, cancelled), 1);
}

}  // namespace
