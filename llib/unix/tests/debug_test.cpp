/*
 * Exercises the run lock, the search for and parsing of crash reports, the crash handler, the bug
 * report page with its dump upload, and the machine description text. The fixture points the XDG
 * folders into a scratch folder and installs a scripted user interface and an upload stub, so a
 * test can read back what the tested code asked, told, opened and sent. The stub reaches the
 * running test's record through a global pointer that is valid between SetUp and TearDown. Lock
 * tests pass their clock values in, so a later start needs no waiting. One test forks a child that
 * really dies of a signal.
 */
#include "llib/unix/debug.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "waituntil.h"
#include "llib/gen/settings.h"
#include "llib/unix/file.h"

namespace {


// The toolkit stand-in: answers questions from a script and records everything.
class FakeReportUI : public LDebugReportUserInterface {
public:
    bool Ask(const char* title, const char* text, const char* button1, const char*) override
    {
        // Kept as title|button1|text, so a test can cut at the second bar and compare title and
        // button without the wording. The second button is not recorded.
        asked.push_back(std::string(title) + "|" + button1 + "|" + text);
        // Answers are used up from the front. Once the script is empty the reply is false, so an
        // unexpected question is refused rather than agreed to.
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    void Tell(const char* title, const char* text) override { told.push_back(std::string(title) + "|" + text); }
    LProcessResult RunProgressDialog(const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override
    {
        dialogs.push_back(title);
        // The job runs at once on the calling thread and its own result is passed back, so an
        // upload has finished by the time the caller goes on.
        LProcessInterfaceVoid run;
        return job(run, data);
    }
    bool OpenWebPage(const char* address) override
    {
        pages.push_back(address);
        return true;
    }
    bool BugReportAddress(char* out, size_t size, const char* query) override
    {
        // snprintf returns the length it would have needed, so comparing that with the size
        // reports a cut address as a failure.
        return snprintf(out, size, "https://bugs.test/software/bug.html%s", query) < int(size);
    }
    bool CrashUploadAddress(char* out, size_t size) override
    {
        return snprintf(out, size, "%s", "https://upload.test/minidumpupload") < int(size);
    }
    // Notes the wait without sleeping, which lets tests check the delays and still run quickly.
    void Pause(unsigned int ms) override { pauses.push_back(ms); }

    std::vector<bool> answers;
    std::vector<std::string> asked, told, dialogs, pages;
    std::vector<unsigned> pauses;
};

// Works in both directions: a test sets result and status beforehand, and the stub fills in the
// strings and the call count. The defaults describe an upload that succeeded.
struct Upload {
    std::string url, path, name, type;
    LProcessResult result = LProcessResultSuccess;
    int status = 200;
    int calls = 0;
};
// Points at the running fixture's record. FakeUpload uses it without a check, so it must be set
// for as long as that function is installed.
Upload* gUpload = nullptr;

// Installed as a plain function with no context argument, hence the global. The process result and
// the HTTP status are returned separately, so a test can fail either one alone.
LProcessResult FakeUpload(LProcessInterface&, const char* url, const char* path, const char* name, const char* type,
                          int& status, unsigned int)
{
    ++gUpload->calls;
    gUpload->url = url;
    gUpload->path = path;
    gUpload->name = name;
    gUpload->type = type;
    status = gUpload->status;
    return gUpload->result;
}

// Scratch runtime and cache folders, the fake user interface and the fake upload.
class DebugTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = getenv(name);
            // An unset variable is saved as an empty string and is unset again in TearDown. One
            // that was set but empty also ends up unset, which the XDG rules treat as the same
            // thing.
            saved.emplace_back(name, old ? old : "");
        }
        // Mode 0700 is what the XDG rules require of a runtime folder. The cache and config
        // folders are named below but not created here.
        ASSERT_EQ(mkdir(Path("runtime").c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", Path("runtime").c_str(), 1);
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        LDebugSetReportUserInterface(&ui);
        gUpload = &upload;
        LDebugSetUploadFunction(FakeUpload);
        // Asked for after the variables are redirected, so that a lookup which reads them sees the
        // scratch folders and not the user's own.
        ASSERT_TRUE(LDebugGetCrashReportFolder(reports));
        char exe[260], bundle[260];
        ASSERT_TRUE(LGetBundleExeFile(exe, sizeof exe));
        ASSERT_TRUE(LGetBundleFolder(bundle, sizeof bundle));
        exePath = exe;
    }
    void TearDown() override
    {
        // The hooks point into this fixture, so they are cleared before its members are destroyed.
        // The scratch folder is given up last.
        LDebugSetReportUserInterface(nullptr);
        LDebugSetUploadFunction(nullptr);
        gUpload = nullptr;
        for (auto& [name, value] : saved) {
            if (value.empty()) unsetenv(name.c_str()); else setenv(name.c_str(), value.c_str(), 1);
        }
        ScratchFolderTest::TearDown();
    }
    // A report file in the reports folder; returns its path.
    std::string Report(const std::string& name, const std::string& process, const std::string& path,
                       const std::string& version, const std::string& date)
    {
        const std::string file = std::string(reports) + "/" + name;
        // The stream is a temporary, closed at the end of the statement, so the report is complete
        // on disk before its path is returned. The number after the version is extra text that the
        // reader has to ignore.
        std::ofstream(file) << "Process:         " << process << " [42]\n"
                            << "Path:            " << path << "\n"
                            << "Identifier:      com.qnvsoftware.vellumgraph\n"
                            << "Version:         " << version << " (645)\n"
                            << "Date/Time:       " << date << "\n";
        return file;
    }
    std::string LockPath() const
    {
        // Builds the expected name independently: LOGNAME, or USER if that is unset or empty. With
        // LOGNAME=u1 the file is _vellumgraph_rl_u1; a name holding a slash is dropped, since it
        // would otherwise lead into another folder.
        const char* user = getenv("LOGNAME");
        if (!user || !user[0]) user = getenv("USER");
        return Path("runtime") + "/_vellumgraph_rl_" + (user && !strchr(user, '/') ? user : "");
    }

    FakeReportUI ui;
    Upload upload;
    char reports[260] = {};
    std::string exePath;
    std::vector<std::pair<std::string, std::string>> saved;
};

// --- Run lock ---

TEST_F(DebugTest, FirstRunWritesTheRecordAndASecondCopyLeavesIt)
{
    LHangDetector first;
    ASSERT_EQ(first.szPath, LockPath());
    EXPECT_TRUE(first.InitAndTestAt(1700000000, 123456789u));
    EXPECT_TRUE(ui.asked.empty());
    struct stat info;
    // lstat looks at the entry itself, so a symbolic link in this place could not pass for the
    // lock file.
    ASSERT_EQ(lstat(first.szPath, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string record = Read("runtime/" + std::filesystem::path(first.szPath).filename().string());
    // Eight bytes of signed seconds are followed by eight bytes of milliseconds, in the machine's
    // own byte order. memcpy reads them without relying on the string's alignment.
    ASSERT_EQ(record.size(), 16u);
    int64_t seconds;
    uint64_t ms;
    memcpy(&seconds, record.data(), 8);
    memcpy(&ms, record.data() + 8, 8);
    EXPECT_EQ(seconds, 1700000000);
    EXPECT_EQ(ms, 123456789u);  // zero-extended

    // A second copy (same clocks, as if it started at once) finds the file locked.
    LHangDetector second;
    // The second copy may run, hence true, but it owns no lock and keeps fd at -1. It also must
    // not take the live record for one left by a crash, so no question is asked.
    EXPECT_TRUE(second.InitAndTestAt(1700000000, 123456789u));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(second.fd, -1);
    EXPECT_EQ(lstat(first.szPath, &info), 0);
    first.Destroy();
    // The file disappears when its owner calls Destroy; the check just before shows that the
    // second copy's attempt had left it in place.
    EXPECT_NE(lstat(first.szPath, &info), 0);
}

// The times are offsets from a crashed run recorded at 1000 seconds and 0 milliseconds, so laterMs
// is also the absolute counter value.
struct StaleCase {
    const char* what;
    int64_t laterSeconds;
    uint32_t laterMs;
    bool asked;
};

TEST_F(DebugTest, StaleRecordAsksOnlyWhenItsClocksAgree)
{
    // The two clocks must have advanced by nearly the same amount. 100 seconds are 100000 ms, so a
    // counter at 101999 is 1999 off and still asks, while 102000 is 2000 off and does not. A
    // counter at 42 is off by 99958.
    static const StaleCase kCases[] = {
        {"clocks agree", 100, 100000 + 500, true},
        {"just inside the margin", 100, 100000 + 1999, true},
        {"at the margin", 100, 100000 + 2000, false},
        {"millisecond clock wrapped", 100, 42, false},
    };
    for (const StaleCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ui.asked.clear();
        ui.answers = {false};
        {
            LHangDetector crashed;
            ASSERT_TRUE(crashed.InitAndTestAt(1000, 0));
            // The run ends without deleting its file, as a crash would.
            close(crashed.fd);
            // The test relies on a detector with fd at -1 leaving the file alone when it goes out
            // of scope. Closing the descriptor has already released the lock, so the next detector
            // can take it.
            crashed.fd = -1;
        }
        LHangDetector next;
        // The result is false in exactly the rows where the user was asked, even though the
        // scripted answer is no.
        EXPECT_EQ(next.InitAndTestAt(1000 + c.laterSeconds, c.laterMs), !c.asked);
        ASSERT_EQ(ui.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // "Abnormal Termination Detected" has 29 characters, so the first bar is at index 29
            // and a search from 30 finds the second one. The message text after it is not
            // compared.
            EXPECT_EQ(ui.asked[0].substr(0, ui.asked[0].find('|', 30)), "Abnormal Termination Detected|It Crashed");
        }
        // The stale file is gone and this run's own file was not made in its place.
        EXPECT_EQ(next.fd, -1);
        EXPECT_FALSE(std::filesystem::exists(LockPath()));
    }
}

TEST_F(DebugTest, CrashedAnswerLeadsToTheReportQuestion)
{
    {
        LHangDetector crashed;
        ASSERT_TRUE(crashed.InitAndTestAt(1000, 5000));
        close(crashed.fd);
        crashed.fd = -1;
    }
    // Yes to having crashed, then no to reporting it. Both clocks move on by 1000 ms here, so the
    // record counts as a crash and the first question does come up.
    ui.answers = {true, false};
    LHangDetector next;
    EXPECT_FALSE(next.InitAndTestAt(1001, 6000));
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].substr(0, ui.asked[1].find('|', 30)), "Abnormal Termination Detected|Report Bug");
    EXPECT_EQ(ui.pauses, std::vector<unsigned>{600});
    EXPECT_TRUE(ui.pages.empty());  // "No"
}

TEST_F(DebugTest, RunLockNeverFollowsALink)
{
    const std::string target = Write("target", "keep");
    ASSERT_EQ(symlink(target.c_str(), LockPath().c_str()), 0);
    LHangDetector detector;
    // A link in the lock's place does not stop the program from starting; it merely runs without a
    // lock. Had the link been followed, the record would have replaced the text in the target.
    EXPECT_TRUE(detector.InitAndTestAt(1000, 0));
    EXPECT_EQ(detector.fd, -1);
    EXPECT_EQ(Read("target"), "keep");
}

// --- Crash reports ---

TEST_F(DebugTest, LatestReportQualifiesOnlyForThisProgramAndVersion)
{
    // Names start with the product name; another program's name merely starts with it.
    Report("Vellumgraph_1.crash", "Vellumgraph", exePath, "6.45", "2026-03-01 10:00:00");
    EXPECT_TRUE(std::filesystem::exists(std::string(reports) + "/Vellumgraph_1.crash"));
    char path[260];
    ASSERT_TRUE(LMacGetLatestCrashReport(path));
    EXPECT_EQ(std::string(path), std::string(reports) + "/Vellumgraph_1.crash");

    // A newer report of another version hides the older one.
    Report("Vellumgraph_2.crash", "Vellumgraph", exePath, "6.44", "2026-03-02 10:00:00");
    // The newest dated report is picked first and then judged, with no falling back to an older
    // one that would qualify. On failure the buffer is emptied, so the path from the previous call
    // cannot be mistaken for a result.
    EXPECT_FALSE(LMacGetLatestCrashReport(path));
    EXPECT_STREQ(path, "");
    std::filesystem::remove(std::string(reports) + "/Vellumgraph_2.crash");

    // So does a newer one of a program whose name begins with ours.
    Report("VellumgraphHelper_3.crash", "VellumgraphHelper", "/opt/other/VellumgraphHelper", "6.45",
           "2026-03-03 10:00:00");
    EXPECT_FALSE(LMacGetLatestCrashReport(path));
    std::filesystem::remove(std::string(reports) + "/VellumgraphHelper_3.crash");

    // Files of other names are not read at all; an undated report does not count.
    Report("Other_4.crash", "Vellumgraph", exePath, "6.44", "2026-03-04 10:00:00");
    Report("Vellumgraph_5.crash", "Vellumgraph", exePath, "6.44", "not a date");
    // Both added files carry version 6.44, so if either counted as the newest, this call would
    // fail. Success shows that neither took part.
    ASSERT_TRUE(LMacGetLatestCrashReport(path));
    EXPECT_EQ(std::string(path), std::string(reports) + "/Vellumgraph_1.crash");
}

TEST(DebugReportRead, CutAndMalformedLinesAreJudgedNotTrusted)
{
    struct Case {
        const char* what;
        std::string text;
        bool qualifies;
    };
    const std::string exe = "/usr/lib/vellumgraph/bin/vellumgraph";
    const std::string good = "Process: Vellumgraph\nPath: /usr/lib/vellumgraph/bin/vellumgraph\n"
                             "Identifier: com.qnvsoftware.vellumgraph\nVersion: 6.45\nDate/Time: 2026-01-02 03:04:05\n";
    // The second row names a path other than exe and still qualifies, so equality with the passed
    // path is not required. The cut at 40 characters falls inside the Path line. The NUL row gives
    // its length of 22 explicitly, because a plain literal would end at the NUL.
    const Case kCases[] = {
        {"complete", good, true},
        {"blanks before keys, CR line ends", "  Process:\tVellumgraph\r\n Path: /x/vellumgraph/bin/vellumgraph\r\n"
                                              "Identifier: com.qnvsoftware.vellumgraph\r\nVersion: 6.45 (1)\r\n"
                                              "Date/Time: 2026-01-02 03:04:05\r\n", true},
        {"identifier with a tail", "Process: Vellumgraph\nPath: " + exe + "\nIdentifier: com.qnvsoftware.vellumgraph2\n"
                                   "Version: 6.45\nDate/Time: 2026-01-02 03:04:05\n", false},
        {"version 6.450", "Process: Vellumgraph\nPath: " + exe + "\nIdentifier: com.qnvsoftware.vellumgraph\n"
                          "Version: 6.450\nDate/Time: 2026-01-02 03:04:05\n", false},
        {"missing date", good.substr(0, good.find("Date/Time")), false},
        {"truncated in the middle", good.substr(0, 40), false},
        {"a NUL in a line", std::string("Process: Vellum\0graph\n", 22) + good.substr(good.find("Path")), false},
        {"a huge line", std::string(100000, 'x') + "\n" + good, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LDebugCrashReportInfo info;
        LDebugCrashReportRead(c.text.data(), c.text.size(), "vellumgraph", exe.c_str(), info);
        EXPECT_EQ(info.Qualifies(), c.qualifies);
    }
}

TEST_F(DebugTest, FaultingJobStartsTheCrashHandlerAndLeavesAReport)
{
    const std::string marker = Path("started");
    // The script writes to a temporary name and then renames it, so the marker appears with its
    // full content and the polling parent cannot read half a line.
    Write("handler", "#!/bin/sh\nprintf '%s %s' \"$*\" \"$VELLUMGRAPH_CRASH_REPORT\" > '" + marker + ".tmp' && mv '" +
                         marker + ".tmp' '" + marker + "'\n");
    ASSERT_EQ(chmod(Path("handler").c_str(), 0700), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit so that it does not run the test program's exit handlers.
        // Code 3 means the install failed and 4 that the signal was survived; the parent prints
        // the code if the child was not killed.
        if (!LDebugCrashHandlerInstall(Path("handler").c_str())) _exit(3);
        raise(SIGSEGV);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    // Handling the fault must not hide it: the parent still sees death by SIGSEGV, not a normal
    // exit.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // The handler program runs independently of the child that waitpid collected and may still be
    // at work, so its marker has to be waited for.
    ASSERT_TRUE(VGWaitUntil([&] { return std::filesystem::exists(marker); }));
    char path[260];
    ASSERT_TRUE(LMacGetLatestCrashReport(path));
    // The report's path reaches the program through the environment, while the command line
    // carries just the mode switch.
    EXPECT_EQ(Read("started"), "-crashhandler " + std::string(path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Path:            " + exePath + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Signal:          11\n"), std::string::npos) << text;
    struct stat info;
    ASSERT_EQ(stat(path, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DebugTest, HandlerStartsThisExecutableByDefault)
{
    ASSERT_TRUE(LDebugCrashHandlerInstall());
    char self[4096];
    // readlink adds no terminator, so one byte is held back for the zero written below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    EXPECT_STREQ(LDebugCrashHandlerExePath(), self);
    // The handler was installed in the test process itself and has to be removed, or a fault in a
    // later test would start this executable again.
    LDebugCrashHandlerRemove();
    EXPECT_STREQ(LDebugCrashHandlerExePath(), "");
}

TEST_F(DebugTest, CrashHandlerModeFindsAFreshReportAndUploadsIt)
{
    const std::string report = Report("Vellumgraph_9.crash", "Vellumgraph", exePath, "6.45", "2026-03-01 10:00:00");
    ui.answers = {true};
    LDebugCrashHandlerBugReport();
    EXPECT_TRUE(ui.pauses.empty());  // found at the first look
    ASSERT_EQ(ui.asked.size(), 1u);
    ASSERT_EQ(ui.pages.size(), 1u);
    const std::string& page = ui.pages[0];
    // Only the fixed beginning is compared, as the rest depends on the machine and the time. The
    // data value is a query string encoded once more, which is why its equals sign shows as %3D.
    EXPECT_EQ(page.find("https://bugs.test/software/bug.html?software=Vellumgraph&version=6.45&xi=AbTermOrHang-Mac"),
              0u);
    EXPECT_NE(page.find("&data=dump%3DMac_Vellumgraph_"), std::string::npos) << page;
    ASSERT_EQ(upload.calls, 1);
    EXPECT_EQ(upload.url, "https://upload.test/minidumpupload");
    // The report file itself is sent, but under a generated dump name and not its name on disk.
    EXPECT_EQ(upload.path, report);
    EXPECT_EQ(upload.type, "application/octet-stream");
    EXPECT_EQ(upload.name.find("Mac_Vellumgraph_"), 0u);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Uploading Crash Dump File"});
    EXPECT_TRUE(ui.told.empty());
}

TEST_F(DebugTest, FailedUploadIsTold)
{
    Report("Vellumgraph_9.crash", "Vellumgraph", exePath, "6.45", "2026-03-01 10:00:00");
    for (int status : {500, 200}) {
        SCOPED_TRACE(status);
        ui.told.clear();
        upload.status = status;
        // Two separate failures: status 500 with a process that succeeded, then status 200 with a
        // process that failed. Either must lead to the same message.
        upload.result = status == 200 ? LProcessResultFailure : LProcessResultSuccess;
        LDebugHangDetectorBugReport(true);
        ASSERT_EQ(ui.told.size(), 1u);
        EXPECT_NE(ui.told[0].find("could not be uploaded"), std::string::npos);
    }
    // Without an upload in this build the user hears that too, and the page still opens.
    LDebugSetUploadFunction(nullptr);
    ui.told.clear();
    ui.pages.clear();
    LDebugHangDetectorBugReport(true);
    EXPECT_EQ(ui.pages.size(), 1u);
    ASSERT_EQ(ui.told.size(), 1u);
    EXPECT_NE(ui.told[0].find("not available"), std::string::npos);
}

TEST_F(DebugTest, HangReportWithoutCrashReportSendsNoDump)
{
    LDebugHangDetectorBugReport(false);
    ASSERT_EQ(ui.pages.size(), 1u);
    // The description starts directly with memfrhp: without a report there is no dump field in
    // front of it, and nothing is uploaded.
    EXPECT_NE(ui.pages[0].find("&data=memfrhp%3D"), std::string::npos) << ui.pages[0];
    EXPECT_EQ(upload.calls, 0);
    EXPECT_TRUE(ui.told.empty());
}

// --- Machine description ---

TEST(DebugMachineData, CrashFormPutsTwoAmpersandsBeforeMemphys)
{
    LStringLongTemplate<char> raw;
    LDebugGetMachineDataForCrashReport(raw, "NAME", 12, 34);
    const std::string text = raw.GetBuffer();
    EXPECT_EQ(text.find("dump=NAME&memfrhp=12&memfrlg=34&&memphys="), 0u) << text;
    EXPECT_NE(text.find("&cpu="), std::string::npos);
    EXPECT_NE(text.find(" CPUs)&disp="), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 12), "&paybld=free");
    // Filling the same buffer again replaces the earlier text, and an empty name drops the dump
    // field altogether.
    LDebugGetMachineDataForCrashReport(raw, "", 1, 2);
    EXPECT_EQ(std::string(raw.GetBuffer()).find("memfrhp=1&memfrlg=2&&memphys="), 0u);
}

TEST(DebugMachineData, PercentEncodingAndItsRoom)
{
    char out[16];
    // The text up to the underscore takes 13 bytes: two escapes of 3 and 7 plain characters. The
    // bracket's escape would need 3 more and a terminator, 17 in all, one more than the buffer
    // holds.
    LDebugPercentEncode(out, sizeof out, "a b&~!-._(");
    EXPECT_STREQ(out, "a%20b%26~!-._");  // an escape that does not fit is left out whole
    LDebugPercentEncode(out, sizeof out, "\xC3\xA9");
    EXPECT_STREQ(out, "%C3%A9");
    char big[kLDebugDataSize + 1];
    LStringLongTemplate<char> huge;
    // These 10000 characters would take 30000 bytes once escaped. As each becomes a group of
    // three, a length divisible by three shows that no escape was cut.
    for (int i = 0; i < 5000; ++i) huge.Append("& ");
    LDebugPercentEncode(big, sizeof big, huge.GetBuffer());
    EXPECT_LE(strlen(big), kLDebugDataSize);
    EXPECT_EQ(strlen(big) % 3, 0u);
}

TEST(DebugMachineData, DumpNameIsUTCWithFourDigits)
{
    char name[260];
    // One second before the new year: anywhere east of UTC local time would already read 2027, so
    // a mix-up of the two would show in the name.
    LDebugMakeDumpName(name, 1798761599, 7);  // 2026-12-31 23:59:59 UTC
    EXPECT_STREQ(name, "Mac_Vellumgraph_2026-12-31-23-59-59-0007.crash");
}

TEST_F(DebugTest, FaultRecordOnlyWhenTimeIsSet)
{
    char out[260];
    LRDFaultGetLatest(out);
    EXPECT_STREQ(out, "");
    ASSERT_TRUE(LUserSettingSetString("RDF", "Time", "5"));
    ASSERT_TRUE(LUserSettingSetString("RDF", "ID", "a b"));
    ASSERT_TRUE(LUserSettingSetString("RDF", "Thread", "MAIN"));
    // Time acts as a switch and does not appear in the text. The blank becomes %20 and then %2520
    // in the second encoding; cs has no value set here but keeps its place.
    LRDFaultGetLatest(out);
    // "id=a%20b&th=MAIN&cs=", encoded once more.
    EXPECT_STREQ(out, "id%3Da%2520b%26th%3DMAIN%26cs%3D");
}

}  // namespace
