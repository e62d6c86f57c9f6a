// Named local sockets: the path rules, the listener's file (mode, replacement of a stale
// socket, removal), the peer's user check, and stopping a listener whose connection threads
// end on their own meanwhile.
#include "llib/unix/pipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A scratch runtime folder for the case; the environment is put back afterwards.
class PipeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = getenv("XDG_RUNTIME_DIR");
        hadOld = old != nullptr;
        if (old) saved = old;
        char pattern[] = "/tmp/vg-pipe-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::string command = "rm -rf '" + folder + "'";
        (void)system(command.c_str());
    }
    std::string folder;
    std::string saved;
    bool hadOld = false;
};

// Counts its connections and, when told, keeps the first byte each one sent.
class CountingListener : public LPipeListener {
public:
    ~CountingListener() override { StopThreadNow(); }
    std::atomic<int> connections{0};
    std::atomic<int> lastByte{-1};
    LSignalObject connected;

protected:
    void NewConnection(LServerPipe& pipe) override
    {
        unsigned char byte = 0;
        struct pollfd entry = {pipe.fd, POLLIN, 0};
        if (poll(&entry, 1, 5000) == 1 && recv(pipe.fd, &byte, 1, 0) == 1) lastByte = byte;
        ++connections;
        connected.Set();
    }
};

bool StartAndWait(LPipeListener& listener)
{
    return listener.Start(20) == 0 && listener.listening.WaitSignal(10000);
}

// Connects to path and sends one byte; false when the connection was refused.
bool Poke(const std::string& path, unsigned char byte)
{
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && send(s, &byte, 1, MSG_NOSIGNAL) == 1;  // a dropped peer is no signal
    close(s);
    return ok;
}

}  // namespace

TEST_F(PipeFolder, PathLiesInTheRuntimeFolder)
{
    char path[260];
    ASSERT_TRUE(LNamedPipeRef::MakeFilePath(path, "Vellumgraph", nullptr));
    EXPECT_EQ(std::string(path), folder + "/.spipe.Vellumgraph");
}

TEST_F(PipeFolder, PathTooLongForAnAddressIsRefusedNotCut)
{
    // The socket address holds 107 bytes of path: one byte more than that is refused.
    std::string deep = folder + "/";
    const std::string name = ".spipe.Vellumgraph";
    deep.append(107 - deep.size() - 1 - name.size(), 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    char path[260] = "junk";
    ASSERT_TRUE(LNamedPipeRef::MakeFilePath(path, "Vellumgraph", nullptr));
    EXPECT_EQ(strlen(path), 107u);
    EXPECT_FALSE(LNamedPipeRef::MakeFilePath(path, "Vellumgraphs", nullptr));
    EXPECT_STREQ(path, "");
}

TEST_F(PipeFolder, NoSocketFileMeansNoConnection)
{
    LNamedPipeRef pipe;
    pipe._Open("Vellumgraph", nullptr);
    EXPECT_EQ(pipe.fd, -1);
}

TEST_F(PipeFolder, ListenerReplacesAStaleSocketWithAPrivateOneAndRemovesItAtTheEnd)
{
    CountingListener listener;
    ASSERT_TRUE(LNamedPipeRef::MakeFilePath(listener.szPath, "Vellumgraph", nullptr));
    {
        // What a killed instance leaves: a socket file nobody listens on.
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strcpy(address.sun_path, listener.szPath);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
        LNamedPipeRef refused;
        refused._Open("Vellumgraph", nullptr);
        EXPECT_EQ(refused.fd, -1);
    }
    mode_t mask = umask(0);  // the widest mask a user could have
    bool started = StartAndWait(listener);
    umask(mask);
    ASSERT_TRUE(started);
    struct stat st;
    ASSERT_EQ(lstat(listener.szPath, &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    LNamedPipeRef pipe;
    pipe._Open("Vellumgraph", nullptr);
    ASSERT_GE(pipe.fd, 0);
    EXPECT_TRUE(fcntl(pipe.fd, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(pipe.fd, F_GETFD) & FD_CLOEXEC);
    unsigned char byte = 42;
    ASSERT_EQ(send(pipe.fd, &byte, 1, 0), 1);
    pipe.Close();
    ASSERT_TRUE(listener.connected.WaitSignal(10000));
    listener.StopThreadNow();
    EXPECT_EQ(listener.connections, 1);
    EXPECT_EQ(listener.lastByte, 42);
    EXPECT_NE(lstat(listener.szPath, &st), 0) << "the socket file stays after the listener ended";
}

TEST_F(PipeFolder, ListenerWithoutABindablePathEndsAtOnce)
{
    CountingListener listener;
    snprintf(listener.szPath, sizeof listener.szPath, "%s/missing/.spipe.Vellumgraph", folder.c_str());
    ASSERT_EQ(listener.Start(20), 0);
    EXPECT_TRUE(listener.GetFinishedSignal().WaitSignal(10000));
    EXPECT_FALSE(listener.listening.IsSignaled());
}

TEST_F(PipeFolder, ConnectionOfAnotherUserIsDropped)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    CountingListener listener;
    snprintf(listener.szPath, sizeof listener.szPath, "%s/.spipe.Vellumgraph", folder.c_str());
    ASSERT_TRUE(StartAndWait(listener));
    // Opened up so that the other user gets as far as the peer check.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(listener.szPath, 0666), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // Reaching the listener is what counts: it may drop the connection before the byte goes.
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, listener.szPath, sizeof address.sun_path - 1);
        const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const unsigned char byte = 7;
        if (connected) (void)!send(s, &byte, 1, MSG_NOSIGNAL);
        _exit(connected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not connect at all";
    // Connections are taken in order: when this one arrives, the other was judged.
    ASSERT_TRUE(Poke(listener.szPath, 9));
    ASSERT_TRUE(listener.connected.WaitSignal(10000));
    listener.StopThreadNow();
    EXPECT_EQ(listener.connections, 1);
    EXPECT_EQ(listener.lastByte, 9);
}

namespace {

std::atomic<int> gEnded{0};

// A connection thread that ends by itself at once.
class QuickThread : public LPipeListenerThreadBase {
public:
    explicit QuickThread(int fd) : LPipeListenerThreadBase(fd) {}
    ~QuickThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override { ++gEnded; }
};

// A connection thread that waits until it is told to stop.
class WaitingThread : public LPipeListenerThreadBase {
public:
    explicit WaitingThread(int fd) : LPipeListenerThreadBase(fd) {}
    ~WaitingThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override
    {
        (void)ProcessWaitUntilStopped();
        ++gEnded;
    }
};

template <class T>
void ConnectManyThenStop(const std::string& folder, int count)
{
    gEnded = 0;
    LPipeListenerWithThreads<T> listener;
    snprintf(listener.szPath, sizeof listener.szPath, "%s/.spipe.Vellumgraph", folder.c_str());
    ASSERT_TRUE(StartAndWait(listener));
    for (int i = 0; i < count; ++i) ASSERT_TRUE(Poke(listener.szPath, uint8_t(i)));
    // Stopped while connections may still be arriving and threads ending.
    listener.StopAll();
    EXPECT_TRUE(listener.threads.IsEmpty());
    EXPECT_FALSE(listener.IsRunning());
}

}  // namespace

TEST_F(PipeFolder, StoppingRacesThreadsThatEndOnTheirOwn)
{
    ConnectManyThenStop<QuickThread>(folder, 64);
    EXPECT_LE(gEnded, 64);
}

TEST_F(PipeFolder, StoppingEndsThreadsThatWait)
{
    gEnded = 0;
    {
        LPipeListenerWithThreads<WaitingThread> listener;
        snprintf(listener.szPath, sizeof listener.szPath, "%s/.spipe.Vellumgraph", folder.c_str());
        ASSERT_TRUE(StartAndWait(listener));
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(Poke(listener.szPath, 1));
    }  // the destructor stops the listener and every thread
    struct stat st;
    EXPECT_NE(lstat((folder + "/.spipe.Vellumgraph").c_str(), &st), 0);
}
