// The single-instance hand-over: this process is the running instance (its listener and a test
// main window), fed by a Python client that sends crafted records and by later starts of the
// program itself. Records reach the window on the main thread; bad ones never do.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gdk/gdkx.h>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/mainwindowpipe.h"
#include "testmainwindow.h"

extern char** environ;

namespace {

// Sends one record per mode, each on its own connection, in order: "valid" (count 2: the
// program path and the document), "short" (the first 1,000 bytes of a valid record), "count:N"
// (a valid record with count N) and "nonul" (slot 1 without a zero in its 260 bytes).
const char kClient[] = R"(import socket, struct, sys
path, prog, doc = sys.argv[1], sys.argv[2], sys.argv[3]
def record(count, args, raw=None):
    data = struct.pack('<i', count)
    for i in range(128):
        if raw is not None and i == 1:
            data += raw
            continue
        slot = args[i].encode() if i < len(args) else b''
        data += slot + b'\0' * (260 - len(slot))
    return data
for mode in sys.argv[4:]:
    if mode == 'valid':
        data = record(2, [prog, doc])
    elif mode == 'short':
        data = record(2, [prog, doc])[:1000]
    elif mode.startswith('count:'):
        data = record(int(mode[6:]), [prog, doc])
    elif mode == 'nonul':
        data = record(2, [prog], raw=b'x' * 260)
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    s.sendall(data)
    s.close()
)";

// A child process of the test, watched from the main loop.
struct Child {
    GPid pid = 0;
    int errFd = -1;
    bool exited = false;
    int status = 0;
    std::string err;

    ~Child()
    {
        // The watch set up in Spawn writes into this object, so a child that still runs is killed
        // and the main loop runs, for up to 10 seconds, until the watch has fired.
        if (pid && !exited) {
            kill(pid, SIGKILL);
            (void)VGTestWaitFor([this] { return exited; }, 10000);
        }
        if (errFd >= 0) close(errFd);
    }
    void ReadError()
    {
        char buffer[4096];
        // The pipe is non-blocking, so the loop ends when it is drained as well as at its end.
        // Call it after the child has exited to get the whole text.
        ssize_t n;
        while (errFd >= 0 && (n = read(errFd, buffer, sizeof buffer)) > 0) err.append(buffer, size_t(n));
    }
};

// Starts args[0], which has to be a path since PATH isn't searched, with this process's
// environment, less the GTEST_ settings, plus extraEnv, and catches its standard error. The
// child's address goes to the watch, so the object must stay in place until exited is set.
bool Spawn(Child& child, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "GTEST_", 6)) env.push_back(*e);
    for (const std::string& e : extraEnv) env.push_back(e);
    std::vector<char*> envp;
    // Pointers are taken once env is complete; a later push_back could move the strings and leave
    // them dangling.
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself, and the watch could not
    // report its exit status.
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), envp.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                  &child.pid, nullptr, nullptr, &child.errFd, &error)) {
        ADD_FAILURE() << (error ? error->message : "spawn failed");
        if (error) g_error_free(error);
        return false;
    }
    (void)fcntl(child.errFd, F_SETFL, O_NONBLOCK);
    g_child_watch_add(child.pid, [](GPid pid, gint status, gpointer data) {
        Child* c = static_cast<Child*>(data);
        c->status = status;
        c->exited = true;
        g_spawn_close_pid(pid);
    }, &child);
    return true;
}

// The program next to this test program in the build tree.
std::string ProgramPath()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string path(self, size_t(n));
    // Drops the file name and two folders: "/build/a/b/test" becomes "/build", and the program is
    // looked for at "/build/diagrams/vellumgraph".
    for (int up = 0; up < 3; ++up) path = path.substr(0, path.rfind('/'));
    path += "/diagrams/vellumgraph";
    return access(path.c_str(), X_OK) == 0 ? path : "";
}

// Tells a live listener from a leftover socket file: with nobody listening, connect is refused.
// The probe closes without sending a byte, so it hands over no record.
bool CanConnect(const std::string& path)
{
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// State letter of each thread of this process but the main one, from /proc.
std::string OtherThreadStates()
{
    std::string states;
    GDir* dir = g_dir_open("/proc/self/task", 0, nullptr);
    if (!dir) return states;
    while (const char* name = g_dir_read_name(dir)) {
        if (atoi(name) == getpid()) continue;
        std::ifstream stat(std::string("/proc/self/task/") + name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The thread name stands in parentheses and may itself hold spaces or ")", so the state
        // letter is taken two places after the last one: in "12 (a) b) S 1" that is "S". A thread
        // that ended meanwhile gives no text and is skipped.
        size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size()) states += text[close + 2];
    }
    g_dir_close(dir);
    return states;
}

// Runs the listener and a test window in this process, with a temporary runtime folder so that the
// socket doesn't meet that of a running program. Records reach the window's runs through the main
// loop, so a test has to run the loop before it looks there.
class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
        const char* old = getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        if (old) savedRuntime = old;
        char pattern[] = "/tmp/vg-handover-XXXXXX";
        // mkdtemp writes the final name into pattern; folder is set only after it succeeds,
        // because TearDown deletes whatever folder names.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        runtime = folder + "/runtime";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((folder + "/config").c_str(), 0700), 0);
        // Comes before the listener starts, and launched programs inherit it through environ, so
        // both sides arrive at the same socket path.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        socketPath = runtime + "/.spipe.Vellumgraph";
        document = folder + "/drawing.vgd";
        saved = gLMainWindowServices;
        gLMainWindowServices = VGRecordingServices::Make();
        VGMainLog().clear();
        window = new VGTestMainWindow;
        window->CreateCocoaWindow(300, 200, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
        ASSERT_TRUE(StartListener());
    }

    void TearDown() override
    {
        LMainWindowListenerStop();
        // Records already queued land while the window still exists.
        (void)VGTestSettle();
        if (window) {
            if (window->hView) window->DestroyCommon();
            delete window;
        }
        gLMainWindowServices = saved;
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // folder is empty if SetUp stopped before making it; then there is nothing to delete.
        if (!folder.empty()) (void)system(("rm -rf '" + folder + "'").c_str());
    }

    bool StartListener()
    {
        LMainWindowListenerStart(kLMainWindowProductName);
        // Waits up to 10 seconds for the listening signal; a client that connected before it could
        // be refused.
        return LMainWindowListener() && LMainWindowListener()->listening.WaitSignal(10000);
    }

    // Runs the Python client with the modes; true when it ended well.
    bool Client(const std::vector<std::string>& modes)
    {
        std::string script = folder + "/client.py";
        {
            // The inner scope closes the file, so the script is complete on disk before Python
            // reads it.
            std::ofstream out(script);
            out << kClient;
        }
        std::vector<std::string> args = {"python3", script, socketPath, "/opt/prog", document};
        args.insert(args.end(), modes.begin(), modes.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        gint status = 0;
        gchar* err = nullptr;
        GError* error = nullptr;
        // Blocks without running the main loop, so records sent here reach the window later, when
        // the test waits.
        bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err,
                                &status, &error);
        if (!ran || !g_spawn_check_wait_status(status, nullptr)) ADD_FAILURE() << (err ? err : "") << (error ? error->message : "");
        g_free(err);
        if (error) g_error_free(error);
        return ran;
    }

    // Launches the program with args after its path and waits until it has ended.
    bool Launch(Child& child, const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        // The font list fontconfig keeps for the life of the process is not a leak of ours.
        std::string suppressions = folder + "/lsan.supp";
        // The temporary stream closes at the end of this statement, so the file is written before
        // the program starts.
        std::ofstream(suppressions) << "leak:libfontconfig.so\n";
        // Returns as soon as the program has started; the tests wait for child.exited themselves.
        if (!Spawn(child, all, {"XDG_CONFIG_HOME=" + folder + "/config", "LSAN_OPTIONS=suppressions=" + suppressions}))
            return false;
        return true;
    }

    std::string folder, runtime, socketPath, document, savedRuntime, program;
    bool hadRuntime = false;
    LMainWindowServices saved;
    VGTestMainWindow* window = nullptr;
};

}  // namespace

TEST_F(HandOver, RecordFromAClientReachesTheWindow)
{
    ASSERT_TRUE(Client({"valid"}));
    ASSERT_TRUE(VGTestWaitFor([this] { return !window->runs.empty(); }));
    EXPECT_EQ(window->runs[0], (std::vector<std::string>{"/opt/prog", document}));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(window->runs.size(), 1u);
}

TEST_F(HandOver, BadRecordsCauseNothing)
{
    // A full record has 4 + 128 * 260 = 33,284 bytes. The cases are one cut off at 1,000, counts
    // of 0 and -5, counts of 129 (one past the last slot) and 200, and a slot whose 260 bytes hold
    // no zero.
    for (const char* bad : {"short", "count:0", "count:-5", "count:200", "count:129", "nonul"}) {
        SCOPED_TRACE(bad);
        window->runs.clear();
        // A dropped record leaves nothing to wait for, so a good one follows it. Exactly one run
        // then shows that the bad record had no effect and that the listener still works.
        ASSERT_TRUE(Client({bad, "valid"}));
        ASSERT_TRUE(VGTestWaitFor([this] { return !window->runs.empty(); }));
        ASSERT_TRUE(VGTestSettle());
        ASSERT_EQ(window->runs.size(), 1u);
        EXPECT_EQ(window->runs[0], (std::vector<std::string>{"/opt/prog", document}));
    }
}

TEST_F(HandOver, SocketIsPrivateAndListed)
{
    struct stat st;
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    gchar* mode = nullptr;
    gchar* listed = nullptr;
    std::string statCommand = "stat -c %a '" + socketPath + "'";
    ASSERT_TRUE(g_spawn_command_line_sync(statCommand.c_str(), &mode, nullptr, nullptr, nullptr));
    EXPECT_STREQ(g_strstrip(mode), "600");
    ASSERT_TRUE(g_spawn_command_line_sync("ss -xl", &listed, nullptr, nullptr, nullptr));
    EXPECT_NE(std::string(listed).find(socketPath), std::string::npos) << listed;
    g_free(mode);
    g_free(listed);
    LMainWindowListenerStop();
    EXPECT_NE(lstat(socketPath.c_str(), &st), 0) << "the socket file stays after the listener stopped";
}

TEST_F(HandOver, PartialRecordWaitsWithoutSpinning)
{
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // 1,000 of 33,284 bytes, with the connection left open, so the reader has to wait for the
    // rest.
    std::string part(1000, 'x');
    ASSERT_EQ(send(s, part.data(), part.size(), 0), ssize_t(part.size()));
    ASSERT_TRUE(VGTestWaitFor([] { return !LMainWindowListener()->threads.IsEmpty(); }));
    // A thread that reads again at once after would-block is always running; a waiting one
    // sleeps. Twenty looks in a row with every other thread asleep.
    int asleep = 0;
    EXPECT_TRUE(VGTestWaitFor([&asleep] {
        std::string states = OtherThreadStates();
        // One running thread sets the count back to 0, so a single quiet look doesn't pass.
        asleep = states.find('R') == std::string::npos ? asleep + 1 : 0;
        return asleep >= 20;
    })) << OtherThreadStates();
    close(s);
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(window->runs.empty());
}

TEST_F(HandOver, RecordsForAClosingWindowAreDropped)
{
    // Set before the client runs, so the flag holds at whatever point it is checked; cleared below
    // so that TearDown destroys an ordinary window.
    window->bClosing = true;
    ASSERT_TRUE(Client({"valid"}));
    ASSERT_TRUE(VGTestWaitFor([] { return LMainWindowListener()->threads.IsEmpty(); }));
    ASSERT_TRUE(VGTestSettle());
    window->bClosing = false;
    EXPECT_TRUE(window->runs.empty());
}

// Starts the built program itself, as a later instance that hands its arguments to the listener
// here or, in the last test, as the first one. With no program built, the tests are skipped.
class HandOverLaunch : public HandOver {
protected:
    void SetUp() override
    {
        HandOver::SetUp();
        // A skip or a failed assertion returns from the base SetUp alone, so it is checked for
        // here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        program = ProgramPath();
        if (program.empty()) GTEST_SKIP() << "the program (target vellumgraph) is not built beside the tests";
    }
};

TEST_F(HandOverLaunch, TwoHundredArgumentsHandOverOneHundredTwentyEight)
{
    std::vector<std::string> args;
    for (int i = 1; i <= 200; ++i) args.push_back("a" + std::to_string(i));
    Child child;
    ASSERT_TRUE(Launch(child, args));
    // The exit and the record can come in either order, and both need the main loop, so one wait
    // covers them.
    ASSERT_TRUE(VGTestWaitFor([&] { return child.exited && !window->runs.empty(); }, 60000)) << child.err;
    child.ReadError();
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status << child.err;
    // The program path takes slot 0 of 128, which leaves 127 for arguments: a1 to a127 arrive,
    // a128 to a200 are dropped.
    ASSERT_EQ(window->runs[0].size(), 128u);
    EXPECT_EQ(window->runs[0][0], program);
    EXPECT_EQ(window->runs[0][1], "a1");
    EXPECT_EQ(window->runs[0][127], "a127");
}

TEST_F(HandOverLaunch, TooLongArgumentIsRefusedAndTheRestHandedOver)
{
    Child child;
    // 301 characters don't fit a 260-byte slot with its zero. The program leaves the argument out,
    // so the document moves up to slot 1.
    ASSERT_TRUE(Launch(child, {"/" + std::string(300, 'x'), document}));
    ASSERT_TRUE(VGTestWaitFor([&] { return child.exited && !window->runs.empty(); }, 60000));
    child.ReadError();
    EXPECT_EQ(window->runs[0], (std::vector<std::string>{program, document}));
    EXPECT_NE(child.err.find("longer than a path can be"), std::string::npos) << child.err;
}

TEST_F(HandOverLaunch, TwoQuickLaunchesArriveAsTwoCalls)
{
    Child first, second;
    ASSERT_TRUE(Launch(first, {folder + "/one.vgd"}));
    ASSERT_TRUE(Launch(second, {folder + "/two.vgd"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return first.exited && second.exited && window->runs.size() >= 2; }, 60000));
    ASSERT_TRUE(VGTestSettle());
    ASSERT_EQ(window->runs.size(), 2u);
    std::vector<std::string> documents = {window->runs[0].at(1), window->runs[1].at(1)};
    // The two processes race, so the order of arrival is open and the names are sorted before
    // comparing.
    std::sort(documents.begin(), documents.end());
    EXPECT_EQ(documents, (std::vector<std::string>{folder + "/one.vgd", folder + "/two.vgd"}));
}

TEST_F(HandOverLaunch, LaunchWithoutArgumentsBringsTheWindowForward)
{
    // Which window is active is the display's: other tests' windows would take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    window->ShowWindow(true);
    ASSERT_TRUE(VGTestWaitShown(window->pNativeWindow));
    // Another window of ours takes the focus first.
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(other), 100, 100);
    gtk_widget_show(other);
    ASSERT_TRUE(VGTestWaitShown(other));
    gtk_window_present(GTK_WINDOW(other));
    // Gives 0 when xdotool is missing or prints no number, which matches neither window.
    auto active = []() -> unsigned long {
        gchar* out = nullptr;
        if (!g_spawn_command_line_sync("xdotool getactivewindow", &out, nullptr, nullptr, nullptr)) return 0;
        unsigned long id = out ? strtoul(out, nullptr, 10) : 0;
        g_free(out);
        return id;
    };
    unsigned long otherId = GDK_WINDOW_XID(gtk_widget_get_window(other));
    unsigned long mainId = GDK_WINDOW_XID(gtk_widget_get_window(window->pNativeWindow));
    if (!VGTestWaitFor([&] { return active() == otherId; }, 5000)) {
        gtk_widget_destroy(other);
        GTEST_SKIP() << "no window manager answers which window is active";
    }
    Child child;
    ASSERT_TRUE(Launch(child, {}));
    EXPECT_TRUE(VGTestWaitFor([&] { return child.exited && !window->runs.empty(); }, 60000));
    ASSERT_EQ(window->runs.size(), 1u);
    EXPECT_EQ(window->runs[0], std::vector<std::string>{program});
    EXPECT_TRUE(VGTestWaitFor([&] { return active() == mainId; }, 10000));
    gtk_widget_destroy(other);
}

TEST_F(HandOverLaunch, SocketOfAKilledInstanceDoesNotStopANewOne)
{
    // The program runs as the first instance here, not this test.
    LMainWindowListenerStop();
    ASSERT_FALSE(CanConnect(socketPath));
    {
        Child killed;
        ASSERT_TRUE(Launch(killed, {}));
        // Also ends when the program exits, so an early end is reported at once instead of after
        // 60 seconds.
        ASSERT_TRUE(VGTestWaitFor([&] { return CanConnect(socketPath) || killed.exited; }, 60000));
        ASSERT_FALSE(killed.exited) << "the first instance ended early";
        // SIGKILL leaves the program no chance to remove its socket file, which makes the leftover
        // the new start has to replace.
        kill(killed.pid, SIGKILL);
        ASSERT_TRUE(VGTestWaitFor([&] { return killed.exited; }));
    }
    struct stat st;
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0) << "a killed instance leaves its socket file";
    ASSERT_FALSE(CanConnect(socketPath));
    Child next;
    ASSERT_TRUE(Launch(next, {}));
    // The new start has to take over the path although the file is there. It is still running when
    // the test ends, and the destructor of next kills it before TearDown deletes the folder.
    EXPECT_TRUE(VGTestWaitFor([&] { return CanConnect(socketPath) || next.exited; }, 60000));
    EXPECT_FALSE(next.exited) << "the new start did not become the first instance";
    EXPECT_TRUE(window->runs.empty());
}
