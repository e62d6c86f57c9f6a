// The TLS socket against in-process servers with throw-away certificates.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "llib/net/ssl.h"
#include "llib/net/tcp.h"
#include "nettest.h"

using namespace nettest;

namespace {

// Holds a server script until the test releases it (bounded, so a failing test cannot hang).
class Gate {
public:
    // The predicate is tested before sleeping, so a gate that was opened earlier lets the caller
    // through at once, and a spurious wake-up puts it back to sleep. After 30 s the wait ends with
    // open still false and the script simply goes on.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return open; });
    }
    void Open()
    {
        {
            // The flag changes under the mutex that Wait holds while it tests it. Otherwise the
            // notification could fall between that test and the sleep, and the script would stay
            // blocked until the bound.
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
};

// Returns the text collected so far even when the read failed. A caller that passes no result
// therefore notices a failure only because the text differs from the expected line.
std::string ReadLine(TestJob& job, LSSLSocketTCP& socket, LProcessResult* result = nullptr)
{
    LStringLongTemplate<char> line;
    LStringLongTemplateWriter<char> writer(line);
    const LProcessResult r = ProcessRecvLineToWriter(job, socket, writer, 5000);
    if (result) *result = r;
    return line.GetBuffer();
}

TEST(TLSSocket, TrustedCertificateConnects)
{
    ScriptedServer server([](ServerConnection& c) { c.Send("hello\r\n"); }, MakeServerContext(Material().server));
    TestJob job;
    LSSLSocketTCP socket;
    // The host text carries the port as well, the only place this call gets it from, while
    // peerName below holds the bare name that the certificate is compared with.
    ASSERT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 0);
    EXPECT_STREQ(socket.peerName, "localhost");
    EXPECT_EQ(ReadLine(job, socket), "hello");
    socket.CloseSocketAndContext();
    EXPECT_EQ(socket.socket, -1);
    EXPECT_EQ(socket.session, nullptr);
    EXPECT_STREQ(socket.peerName, "");  // the next connect takes its name from its host text again
}

TEST(TLSSocket, UntrustedPeersAreRefused)
{
    struct Case {
        const char* what;
        const KeyAndCertificate* certificate;
        int onlyVersion;
    };
    // The first three rows vary the certificate and pass 0 as the version. The last two use the
    // certificate that the first test accepts, so only the protocol version can be the cause of
    // the refusal.
    const Case cases[] = {
        {"certificate for another host name", &Material().otherName, 0},
        {"self-signed certificate", &Material().selfSigned, 0},
        {"certificate from an unknown authority", &Material().strangeServer, 0},
        {"server that speaks only TLS 1.0", &Material().server, TLS1_VERSION},
        {"server that speaks only TLS 1.1", &Material().server, TLS1_1_VERSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block because the server's script writes it by reference. The
        // block destroys the server before the flag is read.
        bool scriptRan = false;
        {
            ScriptedServer server([&](ServerConnection& s) { scriptRan = s.Send("secret\n"); },
                                  MakeServerContext(*c.certificate, c.onlyVersion));
            TestJob job;
            LSSLSocketTCP socket;
            // Results are compared as numbers in these tests: 0 is success, 1 is stopped and 2 is
            // failure.
            EXPECT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 2);
            socket.CloseSocketAndContext();
        }
        // The server's handshake ended in failure too, so its script never ran.
        EXPECT_FALSE(scriptRan);
    }
}

TEST(TLSSocket, NameCheckAlsoAppliesToAddressLiterals)
{
    // The certificate names "localhost", not 127.0.0.1.
    ScriptedServer server([](ServerConnection&) {}, MakeServerContext(Material().server));
    TestJob job;
    LSSLSocketTCP socket;
    // The server can be reached at this address, so the failure comes from comparing the name and
    // not from connecting.
    EXPECT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("127.0.0.1").c_str(), 5000), 2);
}

TEST(TLSSocket, ClearTextThenSecuredOnTheSameConnection)
{
    SSL_CTX* context = MakeServerContext(Material().server);
    // No context is passed to the server here, so the connection begins in clear text and the
    // script itself starts TLS once it has seen the command.
    ScriptedServer server([context](ServerConnection& c) {
        c.Send("220 ready\r\n");
        // The command is read one byte at a time so that nothing after its LF is taken from the
        // socket. The client's first handshake bytes have to stay there for StartTLS.
        std::string command;
        char ch;
        while (command.find('\n') == std::string::npos && c.Receive(&ch, 1) == 1) command += ch;
        if (command != "STARTTLS\r\n") return;
        c.Send("220 go ahead\r\n");
        if (!c.StartTLS(context)) return;
        c.Send("250 secured\r\n");
        c.WaitForClose();
        SSL_shutdown(c.ssl);
    });
    TestJob job;
    LSSLSocketTCP socket;
    LIPAddressWithPort address;
    address.port = htons(server.Port());
    address.address = htonl(INADDR_LOOPBACK);
    // ConvertSocketToSSLTimeOut has no name argument, so the name to check the certificate against
    // has to be known from this host text. The address says where to connect.
    ASSERT_EQ(ProcessConnect(job, socket, server.HostText("localhost").c_str(), address, 5000), 0);
    EXPECT_EQ(socket.session, nullptr);
    EXPECT_EQ(ReadLine(job, socket), "220 ready");
    ASSERT_EQ(ProcessSend(job, socket, "STARTTLS\r\n", 10, 5000), 0);
    EXPECT_EQ(ReadLine(job, socket), "220 go ahead");
    // Both clear-text replies must have been read completely by now. Bytes left over from them
    // would be taken for the start of the server's handshake.
    ASSERT_EQ(socket.ConvertSocketToSSLTimeOut(job, 5000), 0);
    EXPECT_NE(socket.session, nullptr);
    EXPECT_EQ(ReadLine(job, socket), "250 secured");
    socket.CloseSocketAndContext();
    // The SSL object made from a context holds its own reference, so this gives up just the test's
    // reference although the server object still exists.
    SSL_CTX_free(context);
}

TEST(TLSSocket, HandshakeIsBoundedByItsTimeOut)
{
    // Declared before the server, and so destroyed after it, because the script uses the gate by
    // reference.
    Gate gate;
    ScriptedServer server([&](ServerConnection&) { gate.Wait(); });  // accepts, never answers
    TestJob job;
    LSSLSocketTCP socket;
    LIPAddressWithPort address;
    address.port = htons(server.Port());
    address.address = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(ProcessConnect(job, socket, "localhost", address, 5000), 0);
    const uint64_t start = NowMs();
    EXPECT_EQ(socket.ConvertSocketToSSLTimeOut(job, 500), 2);
    const uint64_t took = NowMs() - start;
    // The lower bound leaves 20 ms for clock rounding. The upper one allows 1500 ms of delay on a
    // busy machine.
    EXPECT_GE(took, 480u);
    EXPECT_LT(took, 500u + 1500u);
    // A loop that retried the handshake without waiting would test for a stop far more often than
    // this in 500 ms.
    EXPECT_LT(job.stopTests, 20u);  // it waited on the socket between steps
    gate.Open();
}

TEST(TLSSocket, HandshakeHonoursCancel)
{
    Gate gate;
    std::mutex m;
    std::condition_variable cv;
    bool accepted = false;
    ScriptedServer server([&](ServerConnection&) {
        {
            std::lock_guard<std::mutex> lock(m);
            accepted = true;
        }
        cv.notify_all();
        gate.Wait();
    });
    TestJob job;
    // The stop is raised only after the server has accepted the connection, so that it meets the
    // client in the handshake, which the silent server never answers.
    std::thread canceller([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return accepted; });
        lock.unlock();
        job.RaiseStop();
    });
    LSSLSocketTCP socket;
    const LProcessResult result = ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 60000);
    // Taken before the join, so that the time the canceller thread needs to finish is not counted.
    const uint64_t returned = NowMs();
    canceller.join();
    gate.Open();
    EXPECT_EQ(result, 1);
    EXPECT_LE(returned - job.stopRaisedAt.load(), 250u + 400u);  // room for a loaded machine
}

TEST(TLSSocket, SendToAPeerThatReadsNothingFails)
{
    Gate gate;
    ScriptedServer server([&](ServerConnection&) { gate.Wait(); }, MakeServerContext(Material().server));
    TestJob job;
    LSSLSocketTCP socket;
    ASSERT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 0);
    // 64 MiB is meant to be far more than the socket buffers of both ends take in, so the write
    // has to block once they are full.
    std::vector<char> data(size_t(64) << 20, 'q');
    const uint64_t start = NowMs();
    EXPECT_EQ(ProcessSend(job, socket, data.data(), data.size(), 600), 2);
    EXPECT_LT(NowMs() - start, 600u + 1500u);
    EXPECT_LT(job.stopTests, 50u);  // the blocked write waited for the socket
    gate.Open();
}

TEST(TLSSocket, SendAndReceiveAreExact)
{
    std::string data(100000, 0);
    // The factor 7 is odd, so the pattern repeats only after 256 bytes; index 37 gives 259, stored
    // as 3. Lost or shifted bytes then show in the comparison. The 100000 bytes also need at least
    // seven TLS records, as one holds at most 16384.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    std::string got;
    {
        ScriptedServer server(
            [&](ServerConnection& c) {
                got = c.ReadBytes(data.size());
                c.Send(got.substr(0, 5));
            },
            MakeServerContext(Material().server));
        TestJob job;
        LSSLSocketTCP socket;
        ASSERT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 0);
        ASSERT_EQ(ProcessSend(job, socket, data.data(), data.size(), 5000), 0);
        char echo[10];
        uint64_t received = 0;
        // Ten bytes are asked for, but the script ends after five. The call fails, yet received
        // still tells how much of the buffer is valid.
        EXPECT_EQ(ProcessRecvBytes(job, socket, echo, sizeof echo, received, 5000), 2);  // only 5 came
        EXPECT_EQ(received, 5u);
        EXPECT_EQ(std::string(echo, 5), data.substr(0, 5));
    }
    EXPECT_EQ(got, data);
}

// A read to the close: the close alert ends the stream, a bare close is a failure (the stream
// may have been cut).
TEST(TLSSocket, OnlyTheCloseAlertEndsTheStream)
{
    for (const bool alert : {true, false}) {
        SCOPED_TRACE(alert ? "close alert" : "bare close");
        ScriptedServer server(
            [&](ServerConnection& c) {
                c.Send("hello");
                // A quiet shutdown sends nothing before the server closes the socket.
                if (!alert) SSL_set_quiet_shutdown(c.ssl, 1);
            },
            MakeServerContext(Material().server));
        TestJob job;
        LSSLSocketTCP socket;
        ASSERT_EQ(ProcessHTTPSConnect(job, socket, server.HostText("localhost").c_str(), 5000), 0);
        std::string got;
        LProcessResult result = LProcessResultSuccess;
        // Success with received at 0 means the end of the stream, so the loop has two exits: that
        // one and a failed read. The result after the loop tells them apart.
        for (;;) {
            char buffer[64];
            uint64_t received = 0;
            result = ProcessRecvReadyOrClose(job, socket, buffer, sizeof buffer, received, 5000);
            if (result != LProcessResultSuccess || received == 0) break;
            got.append(buffer, received);
        }
        EXPECT_EQ(got, "hello");
        EXPECT_EQ(result, alert ? LProcessResultSuccess : LProcessResultFailure);
    }
}

}  // namespace
