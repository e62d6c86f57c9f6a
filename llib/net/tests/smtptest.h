// A scripted SMTP server on 127.0.0.1 that records each session's commands and message, and
// answers by a table of command prefixes; STARTTLS secures the session with a test certificate.
#pragma once

#include <ftw.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nettest.h"

namespace nettest {

struct SMTPSession {
    std::vector<std::string> commands;  // each line without its CR LF
    std::string message;                // what came between DATA and the end-of-data line
    bool secured = false;
};

class FakeSMTP {
public:
    // tls (owned) secures the session after a 220 answer to STARTTLS.
    explicit FakeSMTP(int connections = 1, SSL_CTX* tls_ = nullptr) : tls(tls_), expected(connections) {}
    ~FakeSMTP()
    {
        server.reset();
        SSL_CTX_free(tls);
    }

    // Replies by command prefix, first match first; an empty reply closes the connection.
    void On(const std::string& prefix, const std::string& reply) { replies.emplace_back(prefix, reply); }
    void Start()
    {
        server.reset(new ScriptedServer([this](ServerConnection& c) { Serve(c); }, nullptr, expected));
    }
    // Waits for the server thread; the sessions are then complete.
    void Finish()
    {
        if (server) finished = server->served.load();
        server.reset();
    }
    uint16_t Port() const { return server->Port(); }
    std::string HostText(const char* host = "127.0.0.1") const { return server->HostText(host); }
    int Served() const { return server ? server->served.load() : finished; }

    std::string greeting = "220 test.local ESMTP\r\n";
    std::string ehlo = "250-test.local\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n";
    std::string dataEnd = "250 2.0.0 queued\r\n";
    // With a pause, the EHLO reply goes out in two sends (the first ends after splitAt bytes).
    size_t ehloSplitAt = 0;
    std::vector<SMTPSession> sessions;
    int handshakeFailures = 0;

private:
    static bool ReadLine(ServerConnection& c, std::string& pending, std::string& line)
    {
        for (;;) {
            const size_t end = pending.find("\r\n");
            if (end != std::string::npos) {
                line = pending.substr(0, end);
                pending.erase(0, end + 2);
                return true;
            }
            char chunk[4096];
            const ssize_t n = c.Receive(chunk, sizeof chunk);
            if (n <= 0) return false;
            pending.append(chunk, size_t(n));
        }
    }
    std::string Reply(const std::string& line, const std::string& fallback) const
    {
        for (const auto& r : replies)
            if (line.compare(0, r.first.size(), r.first) == 0) return r.second;
        return fallback;
    }
    void Serve(ServerConnection& c)
    {
        SMTPSession session;
        std::string pending, line;
        int authStep = 0;
        c.Send(greeting);
        while (ReadLine(c, pending, line)) {
            session.commands.push_back(line);
            std::string reply;
            if (authStep == 1 || authStep == 2) {
                reply = Reply(authStep == 1 ? "#user" : "#password", authStep == 1 ? "334 UGFzc3dvcmQ6\r\n" : "235 ok\r\n");
                authStep = reply.compare(0, 3, "334") == 0 ? authStep + 1 : 0;
            } else if (line.compare(0, 5, "EHLO ") == 0) {
                reply = Reply(line, ehlo);
                if (ehloSplitAt > 0 && ehloSplitAt < reply.size()) {
                    c.Send(reply.substr(0, ehloSplitAt));
                    // Shapes the traffic into two reads; nothing waits on it.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    reply.erase(0, ehloSplitAt);
                }
            } else if (line == "AUTH LOGIN") {
                reply = Reply(line, "334 VXNlcm5hbWU6\r\n");
                if (reply.compare(0, 3, "334") == 0) authStep = 1;
            } else if (line == "DATA") {
                reply = Reply(line, "354 go ahead\r\n");
                if (reply.compare(0, 3, "354") == 0) {
                    if (!c.Send(reply)) break;
                    size_t end;
                    while ((end = pending.find("\r\n.\r\n")) == std::string::npos) {
                        char chunk[16384];
                        const ssize_t n = c.Receive(chunk, sizeof chunk);
                        if (n <= 0) break;
                        pending.append(chunk, size_t(n));
                    }
                    if (end == std::string::npos) break;
                    session.message = pending.substr(0, end + 2);
                    pending.erase(0, end + 5);
                    reply = dataEnd;
                }
            } else if (line == "QUIT") {
                reply = "221 bye\r\n";
            } else {
                reply = Reply(line, line.compare(0, 4, "HELO") == 0 || line.compare(0, 4, "MAIL") == 0 ||
                                            line.compare(0, 4, "RCPT") == 0
                                        ? "250 ok\r\n"
                                        : (line == "STARTTLS" ? "220 ready\r\n" : "500 what\r\n"));
            }
            if (reply.empty()) break;
            if (!c.Send(reply)) break;
            if (line == "QUIT") break;
            if (line == "STARTTLS" && reply.compare(0, 3, "220") == 0 && tls) {
                if (!c.StartTLS(tls)) {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++handshakeFailures;
                    break;
                }
                session.secured = true;
                pending.clear();
            }
        }
        if (c.ssl && session.secured) SSL_shutdown(c.ssl);
        if (c.ssl) {
            SSL_free(c.ssl);
            c.ssl = nullptr;
        }
        std::lock_guard<std::mutex> lock(mutex);
        sessions.push_back(std::move(session));
    }

    SSL_CTX* tls;  // owned
    int expected;
    int finished = 0;
    std::vector<std::pair<std::string, std::string>> replies;
    std::mutex mutex;
    std::unique_ptr<ScriptedServer> server;
};

// --- Seams for the mail code ---

// The ports that 587 and 25 become (see LEmailSetPortMapFunction).
inline uint16_t gPort587 = 0, gPort25 = 0;
inline uint16_t MapPorts(uint16_t port)
{
    if (port == 587) return gPort587;
    if (port == 25) return gPort25;
    return port;
}

// A port on which nothing listens.
inline uint16_t ClosedPort()
{
    Listener l;
    return l.port;
}

// An MX answer naming "localhost" for the asked domain (see LIPSetMXQueryFunction); each query
// is counted by domain.
inline std::map<std::string, int> gMXQueries;
inline int LocalMX(const char* domain, unsigned char* answer, int size)
{
    ++gMXQueries[domain];
    auto name = [](std::vector<unsigned char>& out, const std::string& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t dot = text.find('.', start);
            if (dot == std::string::npos) dot = text.size();
            out.push_back(uint8_t(dot - start));
            out.insert(out.end(), text.begin() + long(start), text.begin() + long(dot));
            start = dot + 1;
        }
        out.push_back(0);
    };
    // Header: one question, one answer.
    std::vector<unsigned char> b = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0};
    name(b, domain);
    // Question type MX, class IN; the answer's owner points at the question's name.
    b.insert(b.end(), {0, 15, 0, 1, 0xC0, 0x0C, 0, 15, 0, 1, 0, 0, 1, 0});
    std::vector<unsigned char> data = {0, 10};
    name(data, "localhost");
    b.push_back(0);
    b.push_back(uint8_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (int(b.size()) > size) return -1;
    memcpy(answer, b.data(), b.size());
    return int(b.size());
}

// The aiosmtpd server of the script tests/data/smtpserver.py on 127.0.0.1 (STARTTLS with the
// test certificate, AUTH LOGIN for "user" and "secret"), saving each message into a scratch
// folder of its own. Port() is 0 when it did not start.
class MailServer {
public:
    explicit MailServer(const std::string& script)
        : folder(MakeFolder()),
          child({"/usr/bin/python3", script, "--folder", folder, "--cert", Material().serverFile})
    {
        unsigned value = 0;
        if (sscanf(child.firstLine.c_str(), "PORT %u", &value) == 1) port = uint16_t(value);
    }
    ~MailServer()
    {
        if (!folder.empty())
            nftw(folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
                 8, FTW_DEPTH | FTW_PHYS);
    }
    uint16_t Port() const { return port; }
    std::string Output() const { return child.firstLine; }
    // Message n (from 1) as received, or its record ("from", "to", "tls", "login" lines).
    std::string Message(int n) const { return Read(folder + "/" + std::to_string(n) + ".eml"); }
    std::string Record(int n) const { return Read(folder + "/" + std::to_string(n) + ".txt"); }

private:
    static std::string MakeFolder()
    {
        char pattern[] = "/tmp/vg-net-mail-XXXXXX";
        return mkdtemp(pattern) ? std::string(pattern) : std::string();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string folder;
    ChildServer child;
    uint16_t port = 0;
};

}  // namespace nettest
