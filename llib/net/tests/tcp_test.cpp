// Plain TCP steps and the line reader over both socket kinds, against servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "llib/net/ssl.h"
#include "llib/net/tcp.h"
#include "nettest.h"

using namespace nettest;

namespace {

// Both fields are in network byte order, so callers pass the port in host order and must not
// convert it themselves.
LIPAddressWithPort Loopback(uint16_t port)
{
    LIPAddressWithPort a;
    a.port = htons(port);
    a.address = htonl(INADDR_LOOPBACK);
    return a;
}

// --- The line reader ---

struct LineCase {
    const char* what;
    std::vector<std::string> pieces;  // written one by one, then the server closes
    std::vector<std::string> lines;   // expected, each with result 0; then one read gives 2
};

// Must stay above kLineCases. Both are initialised at run time in the order of their definitions,
// and the table calls substr on this string.
const std::string kHundred(100, 'x');

// The long line is cut into characters 0 to 29, 30 to 69 and 70 to 99 plus the LF, 100 in all. For
// "one\ntwo" the close ends the second line, which still counts as a success; only the read after
// it fails.
const LineCase kLineCases[] = {
    {"CR LF is dropped", {"abc\r\n"}, {"abc"}},
    {"a bare LF is an empty line", {"\n"}, {""}},
    {"a long line is joined from its pieces", {kHundred.substr(0, 30), kHundred.substr(30, 40), kHundred.substr(70) + "\n"}, {kHundred}},
    {"a last line without LF before the close", {"one\ntwo"}, {"one", "two"}},
    {"CR and LF in different writes", {"a\r", "\nb\n"}, {"a", "b"}},
    {"the next line stays in the stream", {"first\r\nsecond\r\n"}, {"first", "second"}},
};

// A template because the same checks run over an LSSLSocketTCP and an LIPSocketTCPRef. Each
// expected line gets a new string and writer, so nothing left from the line before can hide an
// error.
template <class Socket>
void ReadLines(TestJob& job, Socket& socket, const LineCase& c)
{
    for (const std::string& expected : c.lines) {
        LStringLongTemplate<char> line;
        LStringLongTemplateWriter<char> writer(line);
        EXPECT_EQ(ProcessRecvLineToWriter(job, socket, writer, 5000), 0);
        EXPECT_EQ(std::string(line.GetBuffer()), expected);
    }
    // With all lines taken and the connection closed, a further read must fail and leave its
    // string empty. This separates the end of the stream from an empty line, which gives 0.
    LStringLongTemplate<char> rest;
    LStringLongTemplateWriter<char> writer(rest);
    EXPECT_EQ(ProcessRecvLineToWriter(job, socket, writer, 5000), 2);
    EXPECT_EQ(rest.length, 0u);
}

// Runs the whole table over one kind of socket, with a new server and connection for each case,
// because the close is part of what is tested.
void RunLineCases(bool secure)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(
            [&c](ServerConnection& connection) {
                // Each piece is a write of its own, but TCP keeps no message borders and may join
                // them. The expected lines hold for either way of arriving.
                for (const std::string& piece : c.pieces) connection.Send(piece);
            },
            secure ? MakeServerContext(Material().server) : nullptr);
        TestJob job;
        if (secure) {
            LSSLSocketTCP socket;
            ASSERT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 0);
            ReadLines(job, socket, c);
        } else {
            LIPSocketTCP socket;
            ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
            // The table goes through the reference type here; the test with the fixed writer below
            // passes the LIPSocketTCP itself.
            LIPSocketTCPRef ref = socket;
            ReadLines(job, ref, c);
        }
    }
}

TEST(LineReader, PlainSocketTable) { RunLineCases(false); }

TEST(LineReader, TLSSocketTable) { RunLineCases(true); }

TEST(LineReader, PlainDescriptorAndFixedWriter)
{
    ScriptedServer server([](ServerConnection& c) { c.Send(kHundred + "\nnext\n"); });
    TestJob job;
    LIPSocketTCP socket;
    ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
    // A fixed writer keeps what fits, yet the whole line is consumed.
    char small[11];
    // The buffer of 11 has room for the 10 characters the writer may keep and the terminator. Of
    // the 100 sent, the other 90 are dropped.
    LFixedLengthStringWriterTemplate<char> writer(small, 10);
    EXPECT_EQ(ProcessRecvLineToWriter(job, socket, writer, 5000), 0);
    writer.Terminate();
    EXPECT_STREQ(small, "xxxxxxxxxx");
    LStringLongTemplate<char> line;
    LStringLongTemplateWriter<char> next(line);
    // Reading "next" here proves that the 90 dropped characters were taken from the stream.
    // Otherwise this line would begin with the rest of the x run.
    EXPECT_EQ(ProcessRecvLineToWriter(job, socket, next, 5000), 0);
    EXPECT_STREQ(line.GetBuffer(), "next");
}

TEST(LineReader, DecryptedBytesInTheSessionNeedNoSocketPoll)
{
    // These three outlive the server, since they are declared before it and its script uses them
    // by reference.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    ScriptedServer server(
        [&](ServerConnection& c) {
            c.Send("one\ntwo\n");  // one record; then silence until the test is done
            std::unique_lock<std::mutex> lock(m);
            cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
        },
        MakeServerContext(Material().server));
    TestJob job;
    // Both lines come in one record, so reading "one" already decrypts "two\n" into the session.
    // The descriptor then has nothing to report, and the reader must ask the session before it
    // polls.
    LSSLSocketTCP socket;
    ASSERT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 0);
    LStringLongTemplate<char> line;
    {
        LStringLongTemplateWriter<char> writer(line);
        ASSERT_EQ(ProcessRecvLineToWriter(job, socket, writer, 5000), 0);
    }
    EXPECT_STREQ(line.GetBuffer(), "one");
    // The socket holds nothing now: a poll would wait out the slice and fail.
    const uint64_t start = NowMs();
    EXPECT_EQ(ProcessWaitForDataOrClose(job, socket, 200), 0);
    // 150 ms lies below the 200 ms that a poll of the empty socket would take, so a wait that
    // polls first is caught here even if it ended in success.
    EXPECT_LT(NowMs() - start, 150u);
    LStringLongTemplate<char> second;
    {
        LStringLongTemplateWriter<char> writer(second);
        EXPECT_EQ(ProcessRecvLineToWriter(job, socket, writer, 200), 0);
    }
    EXPECT_STREQ(second.GetBuffer(), "two");
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
}

// --- Connect ---

TEST(TCPConnect, MultiHomedSkipsUnresolvedAddresses)
{
    Listener listener;
    LIPAddressMultiHomedWithPort address;
    address.port = listener.port;
    // The usable address is the last of three, so the connect must pass over both unresolved ones
    // before it reaches it.
    address.address.count = 3;
    address.address.addresses[0] = kLIPAddressUnresolved;
    address.address.addresses[1] = kLIPAddressUnresolved;
    address.address.addresses[2] = htonl(INADDR_LOOPBACK);
    TestJob job;
    LIPSocketTCP socket;
    EXPECT_EQ(ProcessConnect(job, socket, address, 2000), 0);
    EXPECT_GE(socket.socket, 0);
    // Accepting proves that the connection really arrived at this listener. The descriptor belongs
    // to the test, which closes it.
    const int accepted = listener.Accept(5000);
    EXPECT_GE(accepted, 0);
    if (accepted >= 0) close(accepted);
}

TEST(TCPConnect, NoAddressOrOnlyUnresolvedFails)
{
    TestJob job;
    LIPSocketTCP socket;
    // Left as constructed, with no address filled in, as is the single address below. Both must
    // fail and leave the socket at -1.
    LIPAddressMultiHomedWithPort none;
    EXPECT_EQ(ProcessConnect(job, socket, none, 1000), 2);
    LIPAddressWithPort unresolved;
    EXPECT_EQ(ProcessConnect(job, socket, unresolved, 1000), 2);
    EXPECT_EQ(socket.socket, -1);
}

TEST(TCPConnect, RefusedPortFails)
{
    uint16_t port;
    {
        // The inner block destroys the listener and keeps only its port number, which leaves a
        // port where nothing listens.
        Listener closed;
        port = closed.port;
    }
    TestJob job;
    LIPSocketTCP socket;
    EXPECT_EQ(ProcessConnect(job, socket, Loopback(port), 2000), 2);
    EXPECT_EQ(socket.socket, -1);
}

// A listener whose accept queue is full: further connects stay in progress.
class FullListener {
public:
    // Opens up to 64 connections that nobody accepts. The first one still pending after 300 ms
    // shows that the queue is full, and the loop stops there. If none hangs, full stays false and
    // the tests that need a hanging connect skip themselves.
    FullListener() : listener(0)
    {
        for (int i = 0; i < 64; ++i) {
            // Non-blocking, so that connect returns while the connection is still in progress and
            // poll below can limit the wait.
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            struct sockaddr_in sa;
            memset(&sa, 0, sizeof sa);
            sa.sin_family = AF_INET;
            sa.sin_port = htons(listener.port);
            sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Stored before the connect, so that the destructor also closes a descriptor whose
            // connection never completes.
            fillers.push_back(fd);
            if (connect(fd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) == 0) continue;
            struct pollfd p = {fd, POLLOUT, 0};
            // A result of 0 is the timeout, so the connect is still pending. Any other result
            // means the attempt came to an end, and the next filler is tried.
            if (poll(&p, 1, 300) == 0) {
                full = true;
                break;
            }
        }
    }
    ~FullListener()
    {
        // The fillers stay open until here because they are what keeps the queue full during the
        // test.
        for (int fd : fillers) close(fd);
    }

    Listener listener;
    std::vector<int> fillers;
    bool full = false;
};

TEST(TCPConnect, CancelDuringAHangingConnectReturnsWithinOneSlice)
{
    FullListener hang;
    if (!hang.full) GTEST_SKIP() << "this system accepts every connect at once";
    TestJob job;
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    // Called by the connecting thread at each of its stop tests. The first call tells the
    // canceller that the connect is under way, so the stop cannot come before it has begun.
    job.onStopTest = [&](TestJob&) {
        std::lock_guard<std::mutex> lock(m);
        started = true;
        cv.notify_all();
    };
    std::thread canceller([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return started; });
        // Released before the stop is raised, so that the connecting thread is not held up on this
        // mutex in its own hook.
        lock.unlock();
        job.RaiseStop();
    });
    LIPSocketTCP socket;
    const LProcessResult result = ProcessConnect(job, socket, Loopback(hang.listener.port), 60000);
    const uint64_t returned = NowMs();
    canceller.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(socket.socket, -1);
    EXPECT_LE(returned - job.stopRaisedAt.load(), 200u + 400u);  // one slice, and room for a loaded machine
}

TEST(TCPConnect, ShortTimeOutStillWaitsOneFullSlice)
{
    FullListener hang;
    if (!hang.full) GTEST_SKIP() << "this system accepts every connect at once";
    // None of the three times is longer than a slice of 200 ms, and all must give the same wait.
    // The check below allows 5 ms for clock rounding.
    for (unsigned ms : {0u, 50u, 200u}) {
        SCOPED_TRACE(ms);
        TestJob job;
        LIPSocketTCP socket;
        const uint64_t start = NowMs();
        EXPECT_EQ(ProcessConnect(job, socket, Loopback(hang.listener.port), ms), 2);
        EXPECT_GE(NowMs() - start, 195u);
        EXPECT_EQ(socket.socket, -1);
    }
}

// --- Send and receive ---

TEST(TCPReceive, WaitTimesOutAfterOneSliceAndHonoursStop)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    ScriptedServer server([&](ServerConnection&) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    });
    TestJob job;
    LIPSocketTCP socket;
    ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
    uint64_t start = NowMs();
    // Asked for 10 ms, the call still waits a whole slice of 200 ms before it reports the failure.
    EXPECT_EQ(ProcessWaitForDataOrClose(job, socket, 10), 2);
    EXPECT_GE(NowMs() - start, 195u);
    // A stop raised at the first stop test between slices ends a long wait at once.
    job.onStopTest = [](TestJob& j) { j.RaiseStop(); };
    start = NowMs();
    char buffer[8];
    uint64_t received = 0;
    // The limit is 60 s, so a return within one second can only be due to the stop, which the
    // result 1 confirms.
    EXPECT_EQ(ProcessRecvReady(job, socket, buffer, sizeof buffer, received, 60000), 1);
    EXPECT_LT(NowMs() - start, 1000u);
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
}

TEST(TCPReceive, ExactCountReportsWhatCameBeforeTheClose)
{
    ScriptedServer server([](ServerConnection& c) { c.Send("12345"); });
    TestJob job;
    LIPSocketTCP socket;
    ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
    char buffer[10];
    uint64_t received = 0;
    // The buffer wants 10 bytes, but the server closes after 5. The call fails and received keeps
    // the 5 that came.
    EXPECT_EQ(ProcessRecvBytes(job, socket, buffer, sizeof buffer, received, 5000), 2);
    EXPECT_EQ(received, 5u);
    EXPECT_EQ(std::string(buffer, 5), "12345");
}

TEST(TCPReceive, OrderlyCloseIsTheEndOnlyWhereAsked)
{
    ScriptedServer server([](ServerConnection& c) { c.Send("ab"); }, nullptr, 1);
    TestJob job;
    LIPSocketTCP socket;
    ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
    char buffer[10];
    uint64_t received = 0;
    uint64_t total = 0;
    // The two bytes may come in one read or two, so the loop adds them up until a success with 0
    // bytes reports the close.
    do {
        ASSERT_EQ(ProcessRecvReadyOrClose(job, socket, buffer, sizeof buffer, received, 5000), 0);
        total += received;
    } while (received > 0);
    EXPECT_EQ(total, 2u);
    // The connection is in the same closed state as at the last read above, but this call expects
    // data and so treats the close as a failure.
    EXPECT_EQ(ProcessRecvReady(job, socket, buffer, sizeof buffer, received, 5000), 2);
}

TEST(TCPSend, VanishedPeerFailsWithoutABrokenPipeSignal)
{
    ScriptedServer server([](ServerConnection& c) {
        struct linger l = {1, 0};  // reset on close
        setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    });
    TestJob job;
    LIPSocketTCP socket;
    ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
    ASSERT_EQ(ProcessWaitForDataOrClose(job, socket, 5000), 0);  // the reset has arrived
    std::vector<char> data(4 << 20, 'z');
    // By default a write to a broken connection can raise SIGPIPE, which would end the whole test
    // program. Getting a plain 2 back shows that the send keeps the signal away.
    EXPECT_EQ(ProcessSend(job, socket, data.data(), data.size(), 2000), 2);
}

TEST(TCPSend, PeerThatReadsNothingTimesOut)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    ScriptedServer server([&](ServerConnection&) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    });
    TestJob job;
    LIPSocketTCP socket;
    ASSERT_EQ(ProcessConnect(job, socket, Loopback(server.Port()), 5000), 0);
    // Much more than the socket buffers are expected to hold, so the send must block on a peer
    // that reads nothing and run into its limit of 400 ms.
    std::vector<char> data(size_t(64) << 20, 'z');
    EXPECT_EQ(ProcessSend(job, socket, data.data(), data.size(), 400), 2);
    EXPECT_LT(job.stopTests, 100u);  // it waited for the socket, it did not spin
    {
        // Lets the script end now; without this it would hold the server for the rest of its 30 s.
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
}

}  // namespace
