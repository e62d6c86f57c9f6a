/*
 * Checks that scheduled jobs become systemd user units, and which systemctl commands go with them.
 * The fixture swaps the launcher's static runner for a fake that records command lines and answers
 * from flags, and points the config and cache folders into a scratch folder with an awkward name.
 * Most tests add or delete a job, then compare the unit files and the recorded calls. Others use
 * the real runner, or run the script left for program exit, with a small systemctl script placed
 * first in PATH.
 */
#include "llib/gen/scheduler.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "scratchfolder.h"
#include "toolrun.h"

namespace {

// What systemctl was asked, and what it answers.
struct FakeSystemctl {
    std::vector<std::string> calls;  // the words after "systemctl --user", joined by blanks
    std::vector<std::string> started;  // programs started without waiting
    // Answers "show-environment", the question whether a user manager can be reached.
    bool managerRuns = true;
    // Answers "is-enabled"; it does not follow the enable and disable calls, so a test sets it by
    // hand.
    bool enabled = false;
};
// The runner is a plain function pointer and cannot carry an object, so it reaches the current
// fixture's fake through this pointer.
FakeSystemctl* gFake = nullptr;

int FakeRunner(const char* const* argv, bool wait)
{
    std::string words;
    // Starts after the program name and runs to the null that ends argv, so a blank inside an
    // argument can no longer be told from a separator.
    for (const char* const* a = argv + 1; *a; ++a) words += std::string(words.empty() ? "" : " ") + *a;
    // Comes before the systemctl check, because a program started without waiting can have any
    // name.
    if (!wait) {
        gFake->started.push_back(std::string(argv[0]) + " " + words);
        return 0;
    }
    // A command that is not for the user's own manager fails, so a system-wide call would show up
    // as a failed job.
    if (std::string(argv[0]) != "systemctl" || std::string(argv[1]) != "--user") return -1;
    words = words.substr(strlen("--user "));
    // Returns before the call is recorded, which keeps this question out of the lists the tests
    // compare.
    if (words == "show-environment") return gFake->managerRuns ? 0 : 1;
    gFake->calls.push_back(words);
    // As with the real command, status 0 means enabled and anything else means not.
    if (words.rfind("is-enabled", 0) == 0) return gFake->enabled ? 0 : 1;
    return 0;
}

// The launcher's runner, flag and lists are static and outlive a test, so TearDown puts back or
// empties what a test may have changed.
class SchedulerTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            // An unset variable is stored as "", which TearDown takes as the sign to unset it.
            const char* old = getenv(name);
            saved.emplace_back(name, old ? old : "");
        }
        // A folder name with a quote, a blank and "$" in every path the units and scripts hold.
        weird = Path("it's a $dir");
        // Only this folder is made here; the config and cache folders below it are left for the
        // code under test to create.
        ASSERT_EQ(mkdir(weird.c_str(), 0700), 0);
        setenv("XDG_CONFIG_HOME", (weird + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (weird + "/cache").c_str(), 1);
        program = weird + "/vellum graph";
        // A copy of a harmless tool gives the awkward path a real executable.
        ASSERT_EQ(VGRunTool({"cp", "/bin/true", program}), 0);
        gFake = &fake;
        // Saved before the fake goes in; one test also puts this real runner back for its own use.
        savedRunner = LLaunchd::runner;
        LLaunchd::runner = FakeRunner;
    }
    void TearDown() override
    {
        LLaunchd::runner = savedRunner;
        LLaunchd::bIsLaunchedFromScheduler = false;
        // A unit left in these lists would end up in the exit script of a later test.
        LLaunchd::lslPlistsToLoad.Clear();
        LLaunchd::lslPlistsToUnload.Clear();
        gFake = nullptr;
        for (auto& [name, value] : saved) {
            if (value.empty()) unsetenv(name.c_str()); else setenv(name.c_str(), value.c_str(), 1);
        }
        ScratchFolderTest::TearDown();
    }
    std::string Unit(const char* name, const char* suffix) const
    {
        // Spells out the full unit name, so a changed prefix or folder fails the tests.
        return weird + "/config/systemd/user/com.qnvsoftware.vellumgraph.schedule." + name + suffix;
    }
    static std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened reads as "", so a search for expected text fails instead of
        // crashing.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static LDateTime Local(int year, int month, int day, int hour, int minute)
    {
        time_t when = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(LDateTime::SetDateTime(when, year, month, day, hour, minute, 0));
        return LDateTime(when);
    }

    FakeSystemctl fake;
    std::string weird, program;
    int (*savedRunner)(const char* const*, bool) = nullptr;
    std::vector<std::pair<std::string, std::string>> saved;
};

struct KindCase {
    const char* what;
    bool daily, weekly;
    // Bit 0 is Sunday and bit 2 Tuesday, so 1u | 4u selects those two days.
    uint32_t weekdays;
    // Searched for as one piece, so several lines must also be adjacent and in this order.
    const char* calendar;  // the OnCalendar lines expected
};

TEST_F(SchedulerTest, UnitsOfEachKindPassVerification)
{
    // 2026-12-31 is a Thursday; the time of day is what counts for daily and weekly jobs.
    static const KindCase kCases[] = {
        {"daily", true, false, 0, "OnCalendar=*-*-* 23:59:00\n"},
        {"weekly on Sunday and Tuesday", false, true, 1u | 4u,
         "OnCalendar=Sun *-*-* 23:59:00\nOnCalendar=Tue *-*-* 23:59:00\n"},
        {"once on 31 December", false, false, 0, "OnCalendar=*-12-31 23:59:00\n"},
    };
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.what);
        LScheduler scheduler;
        // With both flags false the job takes the dated form: month and day come from the start
        // time and the year is "*".
        scheduler.daily = c.daily;
        scheduler.weekly = c.weekly;
        scheduler.weekdays = c.weekdays;
        ASSERT_TRUE(scheduler.Add("LikeSurvey", program.c_str(), "-surveysched", Local(2026, 12, 31, 23, 59)));
        const std::string timer = ReadFile(Unit("LikeSurvey", ".timer"));
        const std::string service = ReadFile(Unit("LikeSurvey", ".service"));
        EXPECT_NE(timer.find(c.calendar), std::string::npos) << timer;
        EXPECT_NE(timer.find("Unit=com.qnvsoftware.vellumgraph.schedule.LikeSurvey.service\n"), std::string::npos);
        // The program path keeps its quote, blank and "$" through systemd's own quoting.
        EXPECT_NE(service.find("ExecStart=/usr/bin/env \"" + weird.substr(0, weird.find('$')) +
                               "$$dir/vellum graph\" \"-scheduled_launch\" \"-surveysched\"\n"),
                  std::string::npos)
            << service;
        std::string out;
        // The real systemd parser judges both files, which catches mistakes that the text searches
        // above do not look for.
        EXPECT_EQ(VGRunTool({"systemd-analyze", "verify", "--man=no", Unit("LikeSurvey", ".timer"),
                             Unit("LikeSurvey", ".service")},
                            &out, true),
                  0)
            << out;
        struct stat info;
        ASSERT_EQ(stat(Unit("LikeSurvey", ".timer").c_str(), &info), 0);
        // The mask drops the file type bits, leaving only the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        ASSERT_EQ(stat((weird + "/config/systemd/user").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(SchedulerTest, EmptyWeekdayMaskWritesNoTrigger)
{
    LScheduler scheduler;
    scheduler.weekly = true;
    // Adding still succeeds; the timer is written without an OnCalendar line.
    ASSERT_TRUE(scheduler.Add("Empty", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    const std::string timer = ReadFile(Unit("Empty", ".timer"));
    EXPECT_EQ(timer.find("OnCalendar"), std::string::npos) << timer;
    // Without an extra argument the service passes only "-scheduled_launch".
    EXPECT_NE(ReadFile(Unit("Empty", ".service")).find("\"-scheduled_launch\"\n"), std::string::npos);
}

TEST_F(SchedulerTest, AddingTwiceReplacesAndReloads)
{
    LScheduler scheduler;
    scheduler.daily = true;
    ASSERT_TRUE(scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    ASSERT_TRUE(scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 9, 30)));
    EXPECT_NE(ReadFile(Unit("Job", ".timer")).find("OnCalendar=*-*-* 09:30:00\n"), std::string::npos);
    // The old time has to be gone: the second job replaces the file and does not append to it.
    EXPECT_EQ(ReadFile(Unit("Job", ".timer")).find("08:00"), std::string::npos);
    const std::string unit = "com.qnvsoftware.vellumgraph.schedule.Job.timer";
    // The old timer is stopped first, then the manager rereads the unit files, and only then is
    // the new one started; without the reload it could go on using the old definition. Even the
    // first Add begins with the disable.
    const std::vector<std::string> once = {"disable --now " + unit, "daemon-reload", "enable --now " + unit};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(fake.calls, twice);
}

TEST_F(SchedulerTest, DeleteUnloadsOnlyAnEnabledJob)
{
    LScheduler scheduler;
    scheduler.daily = true;
    const std::string unit = "com.qnvsoftware.vellumgraph.schedule.Job.timer";
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "not loaded");
        ASSERT_TRUE(scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
        // Drops the calls made by Add, so that only those of Delete are compared.
        fake.calls.clear();
        fake.enabled = enabled;
        scheduler.Delete("Job");
        // Delete always asks first here and sends the disable only after a yes, but the files go
        // in both cases.
        std::vector<std::string> expected = {"is-enabled --quiet " + unit};
        if (enabled) expected.push_back("disable --now " + unit);
        EXPECT_EQ(fake.calls, expected);
        EXPECT_FALSE(std::filesystem::exists(Unit("Job", ".timer")));
        EXPECT_FALSE(std::filesystem::exists(Unit("Job", ".service")));
    }
    // No files: nothing is asked.
    fake.calls.clear();
    // The last pass removed both files, and Delete takes their absence as nothing to do.
    scheduler.Delete("Job");
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(SchedulerTest, RefusesWithoutUserManagerOrWithAStrangeName)
{
    LScheduler scheduler;
    scheduler.daily = true;
    // Both names are tried while the manager still answers, so it is the name that is refused: one
    // holds a path, the other a blank.
    EXPECT_FALSE(scheduler.Add("../x", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    EXPECT_FALSE(scheduler.Add("a b", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    fake.managerRuns = false;
    EXPECT_FALSE(scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    // The manager is asked before anything is written, so a refusal leaves no unit behind.
    EXPECT_FALSE(std::filesystem::exists(Unit("Job", ".timer")));
    EXPECT_TRUE(fake.calls.empty());
}

// The real runner with a systemctl that finds no user manager and complains: the job is
// refused and nothing reaches the program's output, however often it is asked.
TEST_F(SchedulerTest, WithoutUserManagerNothingIsPrinted)
{
    // Undoes the fixture's fake, so that real child processes run and their output could leak.
    LLaunchd::runner = savedRunner;
    const std::string log = Path("log");
    ASSERT_EQ(mkdir(Path("bin").c_str(), 0700), 0);
    // The script logs its arguments, writes to both output streams and fails, so a stream left
    // open to the terminal would be caught.
    Write("bin/systemctl", "#!/bin/sh\necho \"$*\" >> '" + log +
                               "'\necho 'Failed to connect to bus: No medium found' >&2\necho answer\nexit 1\n");
    ASSERT_EQ(chmod(Path("bin/systemctl").c_str(), 0700), 0);
    const char* oldPath = getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // The scratch bin comes first and hides the real systemctl, while the system folders stay for
    // the shell.
    setenv("PATH", (Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    LScheduler scheduler;
    scheduler.daily = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool first = scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0));
    const bool second = scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0));
    // Capturing ends and PATH is restored before the checks, so a failed one is reported normally.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
    // Proves that the script really ran. Each Add asks once more, and neither goes beyond the
    // first question.
    EXPECT_EQ(Read("log"), "--user show-environment\n--user show-environment\n");
    EXPECT_FALSE(std::filesystem::exists(Unit("Job", ".timer")));
}

TEST_F(SchedulerTest, TimerStartedProcessDefersToTheScriptAtExit)
{
    LLaunchd::bIsLaunchedFromScheduler = true;
    LScheduler scheduler;
    scheduler.daily = true;
    ASSERT_TRUE(scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    // The same job a second time; the script must still hold one set of commands, as the log below
    // shows.
    ASSERT_TRUE(scheduler.Add("Job", program.c_str(), "", Local(2026, 6, 1, 8, 0)));
    EXPECT_TRUE(std::filesystem::exists(Unit("Job", ".timer")));  // written at once
    EXPECT_TRUE(fake.calls.empty());                               // enabled only at the end
    EXPECT_TRUE(LLaunchd::bTerminationMonitorOn);

    char script[260];
    // Writes the script, puts its path into the buffer and starts the program on it without
    // waiting; the fake only records that start.
    ASSERT_TRUE(LLaunchd::RunTerminationMonitor(script));
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_NE(fake.started[0].find(" -call_launchctl_script " + std::string(script)), std::string::npos);
    struct stat info;
    ASSERT_EQ(stat(script, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Position 0 means the path begins with the awkward folder, so the script's own quoting is put
    // to the test as well.
    EXPECT_EQ(std::string(script).find(weird), 0u);

    // The script, run as the program would run it, with a systemctl that logs its words.
    const std::string bin = Path("bin");
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    const std::string log = Path("log");
    Write("bin/systemctl", "#!/bin/sh\necho \"$*\" >> '" + log + "'\n");
    ASSERT_EQ(chmod(Path("bin/systemctl").c_str(), 0700), 0);
    const std::string path = bin + ":/usr/bin:/bin";
    // The fake started nothing, so the script is run here by hand, with the logging systemctl
    // first in PATH.
    ASSERT_EQ(VGRunTool({"env", "PATH=" + path, "/bin/bash", script}), 0);
    const std::string unit = "com.qnvsoftware.vellumgraph.schedule.Job.timer";
    // The same order as for an immediate Add: disable, reload, enable.
    EXPECT_EQ(Read("log"), "--user disable --now " + unit + "\n--user daemon-reload\n--user enable --now " + unit + "\n");
    EXPECT_FALSE(std::filesystem::exists(script));  // the script removed itself
    // The list is empty after the handover, so the job is not pending any more.
    EXPECT_TRUE(LLaunchd::lslPlistsToLoad.GetCount() == 0);
}

TEST(Shell, QuotedWordSurvivesTheShell)
{
    // Each special text holds something that an unquoted shell word would split, expand or
    // swallow; the single quote is the hardest, as it ends a quoted word.
    for (const char* text : {"plain", "it's", "a b", "$HOME", "`x`", "\"q\"", "back\\slash", ""}) {
        SCOPED_TRACE(text);
        LStringLongTemplate<char> script;
        // "%s" prints its argument without a newline and without reading backslashes, so the
        // output can be compared byte for byte.
        script.Append("printf %s ");
        LShellQuoteAppend(script, text);
        std::string out;
        EXPECT_EQ(VGRunTool({"/bin/sh", "-c", script.GetBuffer()}, &out), 0);
        EXPECT_EQ(out, text);
    }
}

}  // namespace
