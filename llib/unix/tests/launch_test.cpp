/*
 * Exercises the launching of other programs on Linux: splitting a command line, running it with or
 * without waiting, finding a program on PATH, collecting output and running with privilege through
 * pkexec. The cases start real programs and small scripts in a scratch folder, then compare exit
 * codes, recorded arguments and files. Errors come back through a job object that stores the text.
 * Several cases pass shell characters in a command line to show that they arrive as plain text,
 * and the last one runs this same test program again under strace to look at the programs started.
 */
#include "llib/unix/launch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "waituntil.h"

namespace {

// A job that never stops and records its error.
class RecordingJob : public LProcessInterfaceVoid {
public:
    // Keeps the latest text, so a second error replaces the first.
    void SetError(const char* text) override { error = text; }
    std::string error;
};


struct SplitCase {
    const char* line;
    bool ok;
    const char* executable;
    const char* arguments;
};

// After a quoted executable the arguments keep their leading blank (" -x"); after an unquoted one
// the separating blank is dropped ("-a b"). A missing closing quote takes the rest of the line as
// the executable.
TEST(Launch, SplitsExecutableAndArguments)
{
    static const SplitCase kCases[] = {
        {"\"/opt/my tools/run\" -x", true, "/opt/my tools/run", " -x"},
        {"tool -a b", true, "tool", "-a b"},
        {"tool", true, "tool", ""},
        {"tool ", true, "tool", ""},
        {"\"/no closing quote", true, "/no closing quote", ""},
        {"", false, "", ""},
    };
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(c.line);
        // Both outputs start out filled, so an expected empty string proves that the call wrote
        // it, even for the refused empty line.
        char executable[260] = "junk";
        LStringLongTemplate<char> arguments("junk");
        EXPECT_EQ(LSplitExecutableAndArguments(executable, arguments, c.line), c.ok);
        EXPECT_STREQ(executable, c.executable);
        EXPECT_STREQ(arguments.GetBuffer(), c.arguments);
    }
    // An executable longer than a path buffer is kept to 259 bytes.
    const std::string longName(400, 'x');
    char executable[260];
    LStringLongTemplate<char> arguments;
    ASSERT_TRUE(LSplitExecutableAndArguments(executable, arguments, longName.c_str()));
    EXPECT_EQ(strlen(executable), 259u);
}

class LaunchRun : public ScratchFolderTest {};

TEST_F(LaunchRun, MissingExecutableFailsWithItsName)
{
    RecordingJob job;
    LProcessRunExternalExeData data;
    const std::string missing = Path("no such tool");
    data.commandLine = ("\"" + missing + "\" -x").c_str();
    data.wait = true;
    EXPECT_EQ(Process(job, data), LProcessResultFailure);
    // The message names the path without its quotes and without the arguments.
    EXPECT_EQ(job.error, missing + " doesn't exist");
}

TEST_F(LaunchRun, QuotedPathWithBlanksRunsThatProgramWithItsArguments)
{
    ASSERT_EQ(mkdir(Path("my tools").c_str(), 0700), 0);
    const std::string log = Path("args");
    // The helper writes each argument on a line of its own.
    Write("my tools/record", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\n");
    ASSERT_EQ(chmod(Path("my tools/record").c_str(), 0700), 0);
    RecordingJob job;
    LProcessRunExternalExeData data;
    // Quotes group words and are removed, so this gives four arguments: -x, "a b", ;touch and
    // $HOME/pwned. A shell would have ended the command at the semicolon and expanded the
    // variable.
    data.commandLine = ("\"" + Path("my tools/record") + "\" -x \"a b\" ;touch $HOME/pwned").c_str();
    data.wait = true;
    EXPECT_EQ(Process(job, data), LProcessResultSuccess) << job.error;
    EXPECT_EQ(Read("args"), "-x\na b\n;touch\n$HOME/pwned\n");
}

TEST_F(LaunchRun, ExitCodesAndTimeOuts)
{
    RecordingJob job;
    int exitCode = 99;
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(job, "/bin/sh -c \"exit 3\"", 10000, exitCode),
              LProcessResultSuccess);
    // Success means that the command ran to its end; its own result is reported separately, here
    // 3.
    EXPECT_EQ(exitCode, 3);

    // Time-out 0: nothing is waited for.
    exitCode = 99;
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(job, "/bin/true", 0, exitCode), LProcessResultSuccess);
    EXPECT_EQ(exitCode, -1);

    // A command running past its time-out gives 2 and goes on running; the test ends it.
    const std::string pidFile = Path("pid");
    // exec lets sleep take over the shell's process, so the number written by $$ is that of the
    // sleeping process. Without it, the signal below would end the shell and leave sleep running.
    const std::string line = "/bin/sh -c \"echo $$ > '" + pidFile + "'; exec sleep 5\"";
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(job, line.c_str(), 200, exitCode), LProcessResultFailure);
    // The time-out may strike before the shell has written its number; the newline shows that the
    // number is complete.
    ASSERT_TRUE(VGWaitUntil([&] { return !Read("pid").empty() && Read("pid").back() == '\n'; }));
    const pid_t child = pid_t(std::stol(Read("pid")));
    // Guards the signals below: kill takes 0 and negative numbers as groups of processes, and 1 is
    // the init process.
    ASSERT_GT(child, 1);
    // Signal 0 delivers nothing and just tests whether the process exists. That includes one that
    // has ended but is not yet reaped, which is why the last wait of this case proves the reaping.
    EXPECT_EQ(kill(child, 0), 0);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    // The run thread reaps it.
    EXPECT_TRUE(VGWaitUntil([&] { return kill(child, 0) != 0; }));
}

TEST_F(LaunchRun, AbsolutePathNeverReachesAShell)
{
    char path[260];
    LUnixExecutableGetAbsolutePath(path, "ls");
    ASSERT_NE(path[0], 0);
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(std::filesystem::path(path).filename(), "ls");
    // A name that is already an absolute path comes back as it is, although nothing exists there.
    LUnixExecutableGetAbsolutePath(path, "/opt/anything/at all");
    EXPECT_STREQ(path, "/opt/anything/at all");
    const std::filesystem::path before = std::filesystem::current_path();
    // A shell would create the file in the current folder, so that is moved to root, where the
    // check below looks. It is put back before the expectations.
    std::filesystem::current_path(root);
    LUnixExecutableGetAbsolutePath(path, "x;touch pwned");
    std::filesystem::current_path(before);
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(std::filesystem::exists(Path("pwned")));
    LUnixExecutableGetAbsolutePath(path, "vg-no-such-program-here");
    EXPECT_STREQ(path, "");
}

// Here a shell is wanted, for the semicolon and the pipe. The 6 + 600 = 606 bytes need at least
// three reads of 259, and tr replaces the zero bytes, which would otherwise end the text early.
TEST_F(LaunchRun, CommandOutputIsCollected)
{
    LStringLongTemplate<char> output;
    // Longer than one read of 259 bytes.
    LRunCommandAndGetOutputAsString(output, "printf 'first\\n'; head -c 600 /dev/zero | tr '\\0' 'z'");
    const std::string text = output.GetBuffer();
    EXPECT_EQ(text, "first\n" + std::string(600, 'z'));
}

// Runs the privileged-run cases against a stand-in pkexec put first on PATH.
class LaunchPrivilege : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        const char* path = getenv("PATH");
        savedPath = path ? path : "";
        ASSERT_EQ(mkdir(Path("bin").c_str(), 0700), 0);
        setenv("PATH", (Path("bin") + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        ScratchFolderTest::TearDown();
    }
    // May be called repeatedly in one case, each call replacing the script's behaviour. A failed
    // assertion here leaves this helper but not the calling test.
    void FakePkexec(const std::string& body)
    {
        Write("bin/pkexec", "#!/bin/sh\n" + body);
        ASSERT_EQ(chmod(Path("bin/pkexec").c_str(), 0700), 0);
    }
    std::string savedPath;
};

TEST_F(LaunchPrivilege, CancelAndExitStatus)
{
    RecordingJob job;
    LAuthorization authorization;
    int status = 0;
    FakePkexec("exit 126\n");
    // pkexec exits with 126 when the user dismisses the dialog, which counts as stopped, and with
    // 127 when authorization fails, which counts as a failure.
    EXPECT_EQ(authorization.RunCommandWithPrivilege(job, "/bin/true", true, nullptr, status), LProcessResultStopped);
    FakePkexec("exit 127\n");
    EXPECT_EQ(authorization.RunCommandWithPrivilege(job, "/bin/true", true, nullptr, status), LProcessResultFailure);
    // The stand-in runs what it was given: the absolute program and its words, unchanged.
    const std::string log = Path("words");
    FakePkexec("printf '%s\\n' \"$@\" > '" + log + "'\n\"$@\"\n");
    EXPECT_EQ(authorization.RunCommandWithPrivilege(job, "sh -c \"exit 4\"", true, nullptr, status),
              LProcessResultSuccess);
    EXPECT_EQ(status, 4);
    char sh[260];
    LUnixExecutableGetAbsolutePath(sh, "sh");
    EXPECT_EQ(Read("words"), std::string(sh) + "\n-c\nexit 4\n");
    EXPECT_EQ(LRunCommandWithPrivilege(job, "/no/such/tool", true), LProcessResultFailure);
}

struct VersionCase {
    const char* text;
    bool ok;
    int major, minor;
};

// Text before the number is skipped, and the part after the dot is read as a whole number: "2.05"
// gives 5 and "6.45" gives 45. Text without digits is accepted as 0.0. Empty text is refused, yet
// both outputs are still set to 0, which the starting -1 makes visible.
TEST(Launch, BundleVersionNumbers)
{
    static const VersionCase kCases[] = {
        {"V 2.05", true, 2, 5}, {"3", true, 3, 0}, {"6.45", true, 6, 45}, {"V", true, 0, 0}, {"", false, 0, 0},
    };
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.text);
        int major = -1, minor = -1;
        EXPECT_EQ(LCFBundle(c.text).GetVersionNumber(major, minor), c.ok);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
}

// The run under strace: every program started is named by its argument vector, and no shell
// comes between. The inner case runs only inside the traced child.
TEST_F(LaunchRun, TracedRunExecutesNoShell)
{
    // The variable tells the two roles apart: the outer run sets it for the child, which then goes
    // straight to the launch at the end. Without this test the child would start another trace of
    // itself.
    if (!getenv("VG_LAUNCH_TRACED_OUT")) {
        ASSERT_EQ(mkdir(Path("my tools").c_str(), 0700), 0);
        ASSERT_EQ(VGRunTool({"cp", "/bin/echo", Path("my tools/echo")}), 0);
        const std::string trace = Path("trace");
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        // readlink does not terminate the path; the buffer was read one byte short to leave room.
        self[n] = 0;
        std::string out;
        // The leak checker refuses to run under a tracer.
        const int code = VGRunTool({"env", "VG_LAUNCH_TRACED_OUT=" + Path("my tools/echo"),
                                    "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-s", "4096",
                                    "-e", "trace=execve", "-e", "signal=none", "-o", trace, self,
                                    "--gtest_filter=LaunchRun.TracedRunExecutesNoShell"},
                                   &out, true);
        if (code != 0 && out.find("Operation not permitted") != std::string::npos) GTEST_SKIP() << "tracing is not allowed here";
        ASSERT_EQ(code, 0) << out;
        const std::string log = Read("trace");
        // strace prints the path and then the argument vector, so "a b" inside one pair of quotes
        // shows that it stayed one argument. The limit of 4096 given above keeps long paths from
        // being shortened in the log.
        EXPECT_NE(log.find("execve(\"" + Path("my tools/echo") + "\", [\"" + Path("my tools/echo") +
                           "\", \"-x\", \"a b\"]"),
                  std::string::npos)
            << log;
        // Matches the end of the path, so it covers both /bin/sh and /usr/bin/sh.
        EXPECT_EQ(log.find("bin/sh\""), std::string::npos) << log;
        return;
    }
    // The traced child's part. strace passes on the child's exit status, so a failure here reaches
    // the outer run's check of code.
    RecordingJob job;
    LProcessRunExternalExeData data;
    data.commandLine = ("\"" + std::string(getenv("VG_LAUNCH_TRACED_OUT")) + "\" -x \"a b\"").c_str();
    data.wait = true;
    EXPECT_EQ(Process(job, data), LProcessResultSuccess) << job.error;
}

}  // namespace
