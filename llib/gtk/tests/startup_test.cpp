// The program's start as a whole, run in a child copy of this test program: the windowless
// modes of the command line, the process set-up (open-files limit, file-creation mask) and the
// arguments that reach the main window.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>

#include "gtktest.h"
#include "llib/gtk/application.h"
#include "testmainwindow.h"

// Starts this test program again as a child and checks its exit code, its output and what its main
// window received. Run hands the arguments and a report path over in environment variables and
// selects the case StartUpChild.Run, which rebuilds argv and calls LApplicationMain. If the main
// window becomes ready, it writes the report and quits, and Run reads the file once the child has
// ended. An empty report therefore means that the start never got as far as the window. Without
// the variables the child case skips itself.
extern char** environ;

namespace {

// Holds the arguments, each ended by a newline, so an argument cannot contain one. Its mere
// presence turns StartUpChild.Run on.
const char kArgsVariable[] = "VG_STARTUP_ARGS";
const char kReportVariable[] = "VG_STARTUP_REPORT";

// The soft limit of open files as /proc lists it for this process.
std::string OpenFilesSoftLimit()
{
    std::ifstream limits("/proc/self/limits");
    std::string line;
    while (std::getline(limits, line)) {
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        if (line.rfind("Max open files", 0) != 0) continue;
        std::istringstream fields(line.substr(strlen("Max open files")));
        std::string soft;
        // The soft limit is the first column after the name, and >> skips the padding. It is kept
        // as text because the value may be the word "unlimited".
        fields >> soft;
        return soft;
    }
    return "";
}

// Inside the child: the main window writes what it received and quits once it is ready.
LMainWindow* MakeReportingWindow()
{
    VGTestMainWindow* window = new VGTestMainWindow;
    window->onReady = [](VGTestMainWindow& w) {
        const char* path = getenv(kReportVariable);
        // With no path or a file that cannot be opened there is no report, but the quit below is
        // still posted, so the child ends either way.
        if (FILE* file = path ? fopen(path, "w") : nullptr) {
            std::string args;
            for (const std::string& a : w.runs.empty() ? std::vector<std::string>{} : w.runs[0]) args += a + "|";
            // umask can be read only by setting it, so it is set to 0 and put back at once.
            mode_t mask = umask(0);
            umask(mask);
            fprintf(file, "args=%s\numask=%03o\nnofile=%s\n", args.c_str(), unsigned(mask), OpenFilesSoftLimit().c_str());
            fclose(file);
        }
        w.PostCommand(kCmdQuit);
    };
    return window;
}

struct StartResult {
    // Stays -1 when the child could not be started or was ended by a signal, so it matches no
    // expected code.
    int exitCode = -1;
    std::string report;  // "" when the main window never became ready
    std::string output;
};

class StartUpModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/vg-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        config = folder + "/config";
        ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        (void)system(command.c_str());
    }

    // Runs the program's start in a child with these arguments after the program path.
    StartResult Run(const std::vector<std::string>& args)
    {
        StartResult result;
        std::string joined;
        // The newline follows each argument, the last one too, since the child takes only
        // terminated pieces: {"-exe", "nosuchjob"} becomes "-exe\nnosuchjob\n".
        for (const std::string& a : args) joined += a + "\n";
        std::string reportPath = folder + "/report";
        // A report left by an earlier Run would otherwise pass for this one when the window never
        // starts.
        unlink(reportPath.c_str());
        std::vector<std::string> env;
        // Copies all variables but two kinds; 16 and 6 are the lengths of the prefixes. The config
        // folder is set anew below, and GTEST_ settings would change how the child runs its case.
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "XDG_CONFIG_HOME=", 16) && strncmp(*e, "GTEST_", 6)) env.push_back(*e);
        env.push_back(std::string(kArgsVariable) + "=" + joined);
        env.push_back(std::string(kReportVariable) + "=" + reportPath);
        env.push_back("XDG_CONFIG_HOME=" + config);
        std::vector<char*> envp;
        // The pointers lead into the strings of env, so they are taken only after its last
        // push_back, which could have moved them.
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        std::string filter = "--gtest_filter=StartUpChild.Run";
        char* argv[] = {&self[0], &filter[0], nullptr};
        gchar* out = nullptr;
        gchar* err = nullptr;
        gint status = 0;
        GError* error = nullptr;
        // Returns only when the child has ended, so the report is complete when it is read below.
        if (!g_spawn_sync(nullptr, argv, envp.data(), G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status, &error)) {
            result.output = error ? error->message : "spawn failed";
            if (error) g_error_free(error);
            return result;
        }
        // Standard output first, then all of standard error; the two are not interleaved as they
        // were written.
        result.output = std::string(out ? out : "") + (err ? err : "");
        g_free(out);
        g_free(err);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        std::ifstream report(reportPath);
        std::stringstream text;
        // If the file does not exist, nothing is inserted and the report is "".
        text << report.rdbuf();
        result.report = text.str();
        return result;
    }

    bool ConfigIsEmpty() const
    {
        GDir* dir = g_dir_open(config.c_str(), 0, nullptr);
        // g_dir_read_name leaves out "." and "..", so null on the first call means no entries. A
        // folder that cannot be opened counts as not empty.
        bool empty = dir && !g_dir_read_name(dir);
        if (dir) g_dir_close(dir);
        return empty;
    }

    std::string folder;
    std::string config;
};

TEST(StartUpChild, Run)
{
    const char* spec = getenv(kArgsVariable);
    if (!spec) GTEST_SKIP() << "started by the StartUpModes cases";
    // Static, like argv below, so the strings and pointers stay alive for as long as the process
    // runs.
    static std::vector<std::string> args = {"vellumgraph"};
    std::string text = spec;
    // For "a b.vgd\nc.png\n" the newlines at 7 and 13 give "a b.vgd" and "c.png"; the search from
    // 14 finds none and ends the loop. An empty text adds no argument.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        args.push_back(text.substr(start, end - start));
    static std::vector<char*> argv;
    // Done after the loop above, because a growing vector may move its strings.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    gLMainWindowServices = VGRecordingServices::Make();
    int code = LApplicationMain(int(args.size()), argv.data(), MakeReportingWindow);
    // _exit does not flush stdio buffers, so output still held there would be lost to Run.
    fflush(nullptr);
    // Leaves without returning to the test runner, so the child's exit code is exactly that of
    // LApplicationMain.
    _exit(code);
}

// Some windowless modes exit with 0, just as a normal start does, so the exit code alone cannot
// tell them apart; the empty report does.
TEST_F(StartUpModes, SpecialModesAsATable)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* receivedArgs;  // null: the main window never started
    };
    const Case cases[] = {
        {"an unknown child job", {"-exe", "nosuchjob"}, 1, nullptr},
        {"-exe alone is an argument", {"-exe"}, 0, "vellumgraph|-exe|"},
        {"-elevated with a further argument", {"-elevated", "x"}, 1, nullptr},
        {"a missing launch-agent script", {"-call_launchctl_script", "/missing"}, 0, nullptr},
        {"-crashhandler with more is no mode", {"-crashhandler", "extra"}, 0, "vellumgraph|-crashhandler|extra|"},
        {"-crashhandler alone", {"-crashhandler"}, 0, nullptr},
        {"a process serial number is dropped", {"-psn_0_42"}, 0, "vellumgraph|"},
        {"documents", {"a b.vgd", "c.png"}, 0, "vellumgraph|a b.vgd|c.png|"},
    };
    for (const Case& c : cases) {
        StartResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.output;
        if (c.receivedArgs)
            EXPECT_NE(r.report.find(std::string("args=") + c.receivedArgs + "\n"), std::string::npos)
                << c.what << "\n" << r.report << r.output;
        else
            EXPECT_EQ(r.report, "") << c.what;
    }
    // The privileged mode touches no settings.
    std::string command = "rm -rf '" + config + "'/*";
    (void)system(command.c_str());
    // The rows above share this folder, so it must be empty before the run that is meant to leave
    // it so.
    ASSERT_TRUE(ConfigIsEmpty());
    (void)Run({"-elevated", "x"});
    EXPECT_TRUE(ConfigIsEmpty());
}

TEST_F(StartUpModes, ProcessSetUp)
{
    VG_REQUIRE_GTK();
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Set here because the child inherits it, and restored right after Run, before any check.
    mode_t old = umask(027);
    StartResult r = Run({});
    umask(old);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.report.find("umask=027\n"), std::string::npos) << "the user's mask is kept\n" << r.report;
    // A soft limit cannot exceed the hard one, so 4096 is expected only where the hard limit
    // leaves room for it.
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= 4096)
        EXPECT_NE(r.report.find("nofile=4096\n"), std::string::npos) << r.report;
}

TEST_F(StartUpModes, LaunchAgentScriptMustBeTheUsersOwn)
{
    VG_REQUIRE_GTK();
    std::string scripts = folder + "/agent scripts";
    ASSERT_EQ(mkdir(scripts.c_str(), 0700), 0);
    // Spaces in both the folder and the file name would split the path if it were passed on
    // unquoted.
    std::string script = scripts + "/run me.sh";
    std::string marker = folder + "/ran";
    {
        std::ofstream file(script);
        file << "echo \"$0\" > '" << marker << "'\n";
    }
    struct Case {
        mode_t mode;
        bool runs;
    };
    // 0620 lets the group write and 0602 everyone else; both must keep the script from running.
    // The exit code is 0 in all three cases, so only the marker tells.
    for (const Case& c : {Case{0700, true}, Case{0620, false}, Case{0602, false}}) {
        // A marker from the previous case would look like a run of this one.
        unlink(marker.c_str());
        ASSERT_EQ(chmod(script.c_str(), c.mode), 0);
        StartResult r = Run({"-call_launchctl_script", script});
        EXPECT_EQ(r.exitCode, 0) << std::oct << c.mode;
        std::ifstream ran(marker);
        std::string line;
        // Without a marker file the read fails and line stays empty.
        std::getline(ran, line);
        if (c.runs)
            EXPECT_EQ(line, script) << "bash got the path as one argument";
        else
            EXPECT_EQ(line, "") << std::oct << c.mode << ": others may change it";
    }
    // A link is not the user's file itself.
    std::string link = folder + "/link.sh";
    // The loop left the mode at 0602, which is refused by itself; with 0700 only the link can be
    // the reason.
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    ASSERT_EQ(symlink(script.c_str(), link.c_str()), 0);
    unlink(marker.c_str());
    EXPECT_EQ(Run({"-call_launchctl_script", link}).exitCode, 0);
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

}  // namespace
