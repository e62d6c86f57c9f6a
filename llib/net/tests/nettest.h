// Test helpers for the internet clients: a job whose stop the test controls, scripted servers on
// 127.0.0.1 (plain or TLS, each on a thread of its own), throw-away certificates, and a child
// server program whose port is read from its first output line.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "llib/gen/process.h"

extern char** environ;

namespace nettest {

inline uint64_t NowMs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// A job whose stop request the test raises. onStopTest runs at every stop test (on the job's
// thread) and may raise the stop itself.
class TestJob : public LProcessInterface {
public:
    bool IsToStop() override
    {
        ++stopTests;
        if (onStopTest) onStopTest(*this);
        return stop.load();
    }
    LProcessResult ProcessWait(unsigned int) override { return LProcessResultFailure; }
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int) override { return LProcessResultFailure; }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int) override
    {
        return LProcessResultFailure;
    }
    void SetProgress(double fraction) override
    {
        ++progressReports;
        lastProgress = fraction;
    }
    void RaiseStop()
    {
        stopRaisedAt = NowMs();
        stop.store(true);
    }

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> stopRaisedAt{0};
    uint64_t stopTests = 0;
    uint64_t progressReports = 0;
    double lastProgress = 0;
    std::function<void(TestJob&)> onStopTest;
};

// A listening socket on 127.0.0.1 with a port of the system's choice.
class Listener {
public:
    explicit Listener(int backlog = 16)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        struct sockaddr_in sa;
        memset(&sa, 0, sizeof sa);
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa);
        listen(fd, backlog);
        socklen_t length = sizeof sa;
        getsockname(fd, reinterpret_cast<struct sockaddr*>(&sa), &length);
        port = ntohs(sa.sin_port);
    }
    ~Listener()
    {
        if (fd >= 0) close(fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The next connection, or -1 when none comes within ms.
    int Accept(int ms = 10000)
    {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return -1;
        const int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
            struct timeval t = {10, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
            setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
        }
        return c;
    }

    int fd = -1;
    uint16_t port = 0;
};

// One accepted connection as the server's script sees it, plain or TLS.
class ServerConnection {
public:
    int fd = -1;
    SSL* ssl = nullptr;

    bool Send(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ssl ? SSL_write(ssl, bytes.data() + done, int(bytes.size() - done))
                                  : send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    // Up to size bytes; 0 at the end or on a failure.
    ssize_t Receive(char* buffer, size_t size)
    {
        const ssize_t n = ssl ? SSL_read(ssl, buffer, int(size)) : recv(fd, buffer, size, 0);
        return n > 0 ? n : 0;
    }
    // Reads up to the blank line after the request head.
    std::string ReadRequestHead()
    {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && Receive(&c, 1) == 1) head += c;
        return head;
    }
    // Reads exactly n bytes (fewer at the end).
    std::string ReadBytes(size_t n)
    {
        std::string data;
        char chunk[16384];
        while (data.size() < n) {
            const ssize_t got = Receive(chunk, std::min(sizeof chunk, n - data.size()));
            if (got <= 0) break;
            data.append(chunk, size_t(got));
        }
        return data;
    }
    // Waits (within the socket's 10 s bound) until the client closes.
    void WaitForClose()
    {
        char chunk[4096];
        while (Receive(chunk, sizeof chunk) > 0) {
        }
    }
    // Turns the plain connection into a TLS one (after a STARTTLS-style exchange).
    bool StartTLS(SSL_CTX* context)
    {
        ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        return SSL_accept(ssl) == 1;
    }
};

// Accepts connections on 127.0.0.1 and runs a script on each, one at a time, on its own
// thread. With a TLS context (owned) each connection is secured before the script runs; a
// failed handshake skips the script.
class ScriptedServer {
public:
    using Script = std::function<void(ServerConnection&)>;

    explicit ScriptedServer(Script script_, SSL_CTX* tls_ = nullptr, int connections = 1)
        : script(std::move(script_)), tls(tls_)
    {
        thread = std::thread([this, connections] {
            // A client that went away must not end the test program through a broken pipe.
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &set, nullptr);
            for (int i = 0; i < connections && !quit.load(); ++i) {
                ServerConnection c;
                c.fd = listener.Accept();
                if (c.fd < 0) break;
                if (quit.load()) {
                    close(c.fd);
                    break;
                }
                bool ready = true;
                if (tls) {
                    c.ssl = SSL_new(tls);
                    SSL_set_fd(c.ssl, c.fd);
                    ready = SSL_accept(c.ssl) == 1;
                    handshakeFailures += ready ? 0 : 1;
                }
                if (ready) script(c);
                if (c.ssl) {
                    if (ready) SSL_shutdown(c.ssl);
                    SSL_free(c.ssl);
                }
                close(c.fd);
                ++served;
            }
        });
    }
    ~ScriptedServer()
    {
        quit.store(true);
        // Wake an accept that still waits: a connection that is closed at once.
        const int poke = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in sa;
        memset(&sa, 0, sizeof sa);
        sa.sin_family = AF_INET;
        sa.sin_port = htons(listener.port);
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(poke, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa);
        close(poke);
        thread.join();
        SSL_CTX_free(tls);
    }

    uint16_t Port() const { return listener.port; }
    std::string HostText(const char* host = "127.0.0.1") const
    {
        return std::string(host) + ":" + std::to_string(listener.port);
    }

    std::atomic<int> served{0};
    std::atomic<int> handshakeFailures{0};

private:
    Listener listener;
    Script script;
    SSL_CTX* tls;
    std::atomic<bool> quit{false};
    std::thread thread;
};

// --- Throw-away certificates ---

struct KeyAndCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    KeyAndCertificate() = default;
    KeyAndCertificate(const KeyAndCertificate&) = delete;
    KeyAndCertificate& operator=(const KeyAndCertificate&) = delete;
    ~KeyAndCertificate()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

inline void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

// A certificate for commonName; signed by issuer when given, else by itself. dnsName, when
// given, becomes its subject alternative name.
inline void MakeCertificate(KeyAndCertificate& out, const char* commonName, bool authority, const char* dnsName,
                            const KeyAndCertificate* issuer)
{
    static std::atomic<long> serial{1};
    out.key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, out.key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer->certificate) : name);
    X509* signer = issuer ? issuer->certificate : x;
    AddExtension(x, signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(x, signer, NID_key_usage,
                 authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    AddExtension(x, signer, NID_subject_key_identifier, "hash");
    if (!authority) AddExtension(x, signer, NID_ext_key_usage, "serverAuth");
    if (dnsName) AddExtension(x, signer, NID_subject_alt_name, (std::string("DNS:") + dnsName).c_str());
    X509_sign(x, issuer ? issuer->key : out.key, EVP_sha256());
    out.certificate = x;
}

inline bool WritePEM(const std::string& path, X509* certificate, EVP_PKEY* key = nullptr)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = PEM_write_X509(f, certificate) == 1;
    if (key) ok = ok && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return fclose(f) == 0 && ok;
}

// A server context with certificate and key; maxVersion limits the protocol (0: none).
inline SSL_CTX* MakeServerContext(const KeyAndCertificate& server, int maxVersion = 0)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (maxVersion) {
        SSL_CTX_set_security_level(context, 0);
        SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
        SSL_CTX_set_min_proto_version(context, maxVersion);
        SSL_CTX_set_max_proto_version(context, maxVersion);
    }
    SSL_CTX_use_certificate(context, server.certificate);
    SSL_CTX_use_PrivateKey(context, server.key);
    return context;
}


// The certificates every TLS test uses, made once per test program in a scratch folder: a test
// authority that the client trusts (through SSL_CERT_FILE), a server certificate it signed for
// "localhost", one for another name, a self-signed one, and one from an authority nobody trusts.
struct TLSMaterial {
    TLSMaterial()
    {
        char pattern[] = "/tmp/vg-net-tls-XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        MakeCertificate(authority, "Vellumgraph Test Authority", true, nullptr, nullptr);
        MakeCertificate(server, "localhost", false, "localhost", &authority);
        MakeCertificate(otherName, "other.test", false, "other.test", &authority);
        MakeCertificate(selfSigned, "localhost", false, "localhost", nullptr);
        MakeCertificate(strangeAuthority, "Unknown Authority", true, nullptr, nullptr);
        MakeCertificate(strangeServer, "localhost", false, "localhost", &strangeAuthority);
        authorityFile = folder + "/ca.pem";
        serverFile = folder + "/server.pem";
        WritePEM(authorityFile, authority.certificate);
        WritePEM(serverFile, server.certificate, server.key);
        setenv("SSL_CERT_FILE", authorityFile.c_str(), 1);
        setenv("SSL_CERT_DIR", folder.c_str(), 1);
    }
    ~TLSMaterial()
    {
        unlink(authorityFile.c_str());
        unlink(serverFile.c_str());
        rmdir(folder.c_str());
    }

    std::string folder, authorityFile, serverFile;
    KeyAndCertificate authority, server, otherName, selfSigned, strangeAuthority, strangeServer;
};

inline TLSMaterial& Material()
{
    static TLSMaterial material;
    return material;
}

// --- A child server program ---

// Starts a program with an argument vector, reads its first output line, and ends it (by its
// own process id) when destroyed.
class ChildServer {
public:
    explicit ChildServer(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        output = fds[0];
        // The first line, within a generous bound for a loaded machine.
        const uint64_t deadline = NowMs() + 20000;
        while (pid > 0 && firstLine.find('\n') == std::string::npos && NowMs() < deadline) {
            struct pollfd p = {output, POLLIN, 0};
            if (poll(&p, 1, 500) <= 0) continue;
            char c;
            if (read(output, &c, 1) != 1) break;
            firstLine += c;
        }
    }
    ~ChildServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (output >= 0) close(output);
    }
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    pid_t pid = -1;
    int output = -1;
    std::string firstLine;
};

}  // namespace nettest
