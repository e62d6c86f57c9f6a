// The TLS client socket over OpenSSL.
#include "llib/net/ssl.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "llib/net/tcp.h"
#include "netinternal.h"

// --- The transport under the session ---

LSSLStatus LSSLSocketTCP::SSLSocketRead(void* buffer, uint64_t& length)
{
    // Loops until the whole request is met or the socket has no more to give, so length goes in as
    // the wish and comes out as the bytes moved. A status other than success can come with bytes:
    // if 5 are asked for and 3 arrive before EAGAIN, length becomes 3 and the status is
    // would-block. Callers must look at the count before the status.
    uint64_t done = 0;
    LSSLStatus status = kLSSLStatusSuccess;
    while (done < length) {
        const ssize_t n = recv(socket, static_cast<char*>(buffer) + done, length - done, 0);
        if (n > 0) {
            done += uint64_t(n);
            continue;
        }
        if (n == 0 || errno == ENOENT) {
            // Stays set until InitSSL or CloseSocketAndContext clears it, so LSSLBioControl can
            // still report the end after this call has returned.
            transportEnded = true;
            status = kLSSLStatusClosedGraceful;
        } else if (errno == EINTR)
            continue;
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            status = kLSSLStatusWouldBlock;
        else if (errno == ECONNRESET)
            status = kLSSLStatusClosedAbort;
        else
            status = kLSSLStatusIOError;
        break;
    }
    length = done;
    return status;
}

LSSLStatus LSSLSocketTCP::SSLSocketWrite(const void* buffer, uint64_t& length)
{
    uint64_t done = 0;
    LSSLStatus status = kLSSLStatusSuccess;
    while (done < length) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE, mapped below to an aborted
        // close. Without it the process would get SIGPIPE, which ends it by default.
        const ssize_t n = send(socket, static_cast<const char*>(buffer) + done, length - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += uint64_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET))
            status = kLSSLStatusClosedAbort;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            status = kLSSLStatusWouldBlock;
        else
            status = kLSSLStatusIOError;
        break;
    }
    length = done;
    return status;
}

static int LSSLBioWrite(BIO* bio, const char* data, int length)
{
    // Retry flags left from an earlier call would make SSL_get_error report a wait where there was
    // a real failure.
    BIO_clear_retry_flags(bio);
    auto* owner = static_cast<LSSLSocketTCP*>(BIO_get_data(bio));
    if (!owner || length <= 0) return owner ? 0 : -1;
    uint64_t moved = uint64_t(length);
    const LSSLStatus status = owner->SSLSocketWrite(data, moved);
    // Bytes moved win over the status. The condition that cut the transfer short is met again on
    // the next call, which moves nothing and then reports it.
    if (moved > 0) return int(moved);
    if (status == kLSSLStatusWouldBlock) BIO_set_retry_write(bio);
    return -1;
}

static int LSSLBioRead(BIO* bio, char* data, int length)
{
    BIO_clear_retry_flags(bio);
    auto* owner = static_cast<LSSLSocketTCP*>(BIO_get_data(bio));
    if (!owner || length <= 0) return owner ? 0 : -1;
    uint64_t moved = uint64_t(length);
    const LSSLStatus status = owner->SSLSocketRead(data, moved);
    if (moved > 0) return int(moved);
    if (status == kLSSLStatusWouldBlock) {
        BIO_set_retry_read(bio);
        return -1;
    }
    // Reached with no bytes and no reason to retry: 0 stands for the end of the stream, -1 for a
    // failure.
    return status == kLSSLStatusClosedGraceful ? 0 : -1;
}

static long LSSLBioControl(BIO* bio, int command, long, void*)
{
    // Nothing is buffered in this BIO, so a flush has succeeded as soon as it is asked for.
    // OpenSSL flushes after its handshake messages and would not go on if this returned 0.
    if (command == BIO_CTRL_FLUSH) return 1;
    // The session tells an end of stream from a failure by asking here.
    if (command == BIO_CTRL_EOF) {
        auto* owner = static_cast<LSSLSocketTCP*>(BIO_get_data(bio));
        return owner && owner->transportEnded ? 1 : 0;
    }
    return 0;
}

static BIO_METHOD* LSSLBioMethod()
{
    // Built once per process, on first use, and shared by all sessions; C++ guards the
    // initialisation of a local static against concurrent callers. A null from BIO_meth_new is
    // kept as well, and InitSSL then refuses each time.
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "LSSLSocketTCP");
        if (m) {
            BIO_meth_set_write(m, LSSLBioWrite);
            BIO_meth_set_read(m, LSSLBioRead);
            BIO_meth_set_ctrl(m, LSSLBioControl);
        }
        return m;
    }();
    return method;
}

// --- Session set-up and handshake ---

LSSLSocketTCP::~LSSLSocketTCP()
{
    CloseSocketAndContext();
    if (socket >= 0) close(socket);
}

// Prepares a client session on a descriptor that is already connected; no bytes are exchanged
// until Handshake. The session is built in a local variable and stored in the object only when
// every checked step has succeeded, so a false return leaves the session member as it was.
bool LSSLSocketTCP::InitSSL()
{
    // Without a name there is nothing to check the certificate against.
    if (socket < 0 || session || !peerName[0] || !LSSLBioMethod()) return false;
    SSL_CTX* settings = SSL_CTX_new(TLS_client_method());
    if (!settings) return false;
    if (!SSL_CTX_set_min_proto_version(settings, TLS1_2_VERSION) &&
        !SSL_CTX_set_min_proto_version(settings, TLS1_1_VERSION))
        SSL_CTX_set_min_proto_version(settings, TLS1_VERSION);
    // The system trust store (SSL_CERT_FILE and SSL_CERT_DIR point elsewhere when set).
    SSL_CTX_set_default_verify_paths(settings);
    // With SSL_VERIFY_PEER on a client, a certificate that fails the check fails the handshake.
    // The null callback leaves OpenSSL's own verdict in force.
    SSL_CTX_set_verify(settings, SSL_VERIFY_PEER, nullptr);
    ssl_st* created = SSL_new(settings);
    SSL_CTX_free(settings);  // the session holds its own reference
    if (!created) return false;
    // Partial writes let SSL_write return once some records are out, so Write may report less than
    // it was given. The moving buffer mode allows a repeated write to come from another address,
    // as long as the bytes are the same.
    SSL_set_mode(created, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    BIO* bio = BIO_new(LSSLBioMethod());
    if (!bio) {
        SSL_free(created);
        return false;
    }
    // The BIO keeps a plain pointer to this object, so the object must stay at the same address
    // while the session lives.
    BIO_set_data(bio, this);
    // OpenSSL refuses reads and writes on a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    // The session now owns the BIO, in both directions with a single reference. From here on
    // SSL_free releases it too, which is why the failure path below frees only the session.
    SSL_set_bio(created, bio, bio);
    struct in_addr literal;
    bool named;
    // An IPv4 literal is matched against the addresses in the certificate and sent without a
    // server name, since that extension carries host names only. Any other text is both sent as
    // the server name and required in the certificate.
    if (inet_pton(AF_INET, peerName, &literal) == 1)
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(created), peerName) == 1;
    else
        named = SSL_set_tlsext_host_name(created, peerName) == 1 && SSL_set1_host(created, peerName) == 1;
    if (!named) {
        SSL_free(created);
        return false;
    }
    // SSL_do_handshake fails on a session that has not been told which side it plays.
    SSL_set_connect_state(created);
    session = created;
    sessionConnected = false;
    transportEnded = false;
    return true;
}

// Drives the handshake on a non-blocking socket: try, learn which direction it waits for, poll for
// that, try again. The time limit is measured on the clock over the whole handshake, and the job
// is asked to stop after each poll, so a stop is noticed within about one slice. With ms at 0
// there is still one attempt. Failure and stop leave the session and the descriptor open for
// CloseSocketAndContext.
LProcessResult LSSLSocketTCP::Handshake(LProcessInterface& job, unsigned int ms)
{
    if (!session || socket < 0) return LProcessResultFailure;
    const uint64_t start = LIPNowMs();
    for (;;) {
        // SSL_get_error also looks at this thread's error queue, so an old entry from any other
        // OpenSSL call would spoil its answer.
        ERR_clear_error();
        const int result = SSL_do_handshake(session);
        if (result == 1) {
            sessionConnected = true;
            return LProcessResultSuccess;
        }
        const int error = SSL_get_error(session, result);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return LProcessResultFailure;
        const uint64_t elapsed = LIPNowMs() - start;
        if (elapsed >= ms) return LProcessResultFailure;
        const uint64_t left = ms - elapsed;
        short revents = 0;
        const short events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        if (LIPPollOnce(socket, events, unsigned(left < kLIPWaitSliceMs ? left : kLIPWaitSliceMs), &revents) < 0)
            return LProcessResultFailure;
        if (job.IsToStop()) return LProcessResultStopped;
    }
}

bool LSSLSocketTCP::Handshake(unsigned int ms)
{
    LProcessInterfaceVoid job;
    return Handshake(job, ms) == LProcessResultSuccess;
}

LProcessResult LSSLSocketTCP::ConvertSocketToSSLTimeOut(LProcessInterface& job, unsigned int ms)
{
    const uint64_t start = LIPNowMs();
    if (!InitSSL()) return LProcessResultFailure;
    // Set-up and handshake share one limit: with ms at 5000 and 20 spent in InitSSL, the handshake
    // gets 4980. The check before the subtraction keeps the unsigned difference from wrapping
    // round.
    const uint64_t elapsed = LIPNowMs() - start;
    if (elapsed >= ms) return LProcessResultFailure;
    return Handshake(job, unsigned(ms - elapsed));
}

bool LSSLSocketTCP::ConvertSocketToSSLTimeOut(unsigned int ms)
{
    LProcessInterfaceVoid job;
    return ConvertSocketToSSLTimeOut(job, ms) == LProcessResultSuccess;
}

// --- Reads and writes through the session ---

// The status of a failed read or write; a close of either kind ends the session.
static int64_t LSSLFailure(LSSLSocketTCP& s, int result)
{
    const int error = SSL_get_error(s.session, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return kLSSLStatusWouldBlock;
    // Clearing this flag has three effects: GetBytesReady reports nothing, ProcessRecvToCharacter
    // stops retrying, and CloseSocketAndContext skips SSL_shutdown, which must not be called after
    // a fatal session error.
    s.sessionConnected = false;
    if (error == SSL_ERROR_ZERO_RETURN) return kLSSLStatusClosedGraceful;
    if (error == SSL_ERROR_SYSCALL && (errno == ECONNRESET || errno == EPIPE)) return kLSSLStatusClosedAbort;
    // A close without the close alert: what came may have been cut short.
    if (error == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
        return kLSSLStatusClosedAbort;
    return -1;
}

int64_t LSSLSocketTCP::Read(void* buffer, uint64_t length)
{
    if (!session) return -1;
    if (length == 0) return 0;
    ERR_clear_error();
    // SSL_read takes an int, so a larger request is cut to INT_MAX and the caller gets a short
    // count. Callers take a positive result as a byte count and anything else as a status from
    // LSSLFailure.
    const int result = SSL_read(session, buffer, int(length < INT_MAX ? length : INT_MAX));
    return result > 0 ? result : LSSLFailure(*this, result);
}

int64_t LSSLSocketTCP::Write(const void* buffer, uint64_t length)
{
    if (!session) return -1;
    if (length == 0) return 0;
    ERR_clear_error();
    const int result = SSL_write(session, buffer, int(length < INT_MAX ? length : INT_MAX));
    return result > 0 ? result : LSSLFailure(*this, result);
}

// Tells whether something is waiting rather than how much can be read. Decrypted bytes held by the
// session are counted exactly, but the fallback counts raw bytes in the socket, where even a
// record with 1 byte of data takes up more than its 5 byte header. Before the handshake is done
// and after the session has ended the answer is 0, because raw bytes are then no application data.
uint64_t LSSLSocketTCP::GetBytesReady()
{
    if (session) {
        if (!sessionConnected) return 0;
        const int pending = SSL_pending(session);
        if (pending > 0) return uint64_t(pending);
    }
    int waiting = 0;
    if (socket < 0 || ioctl(socket, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return uint64_t(waiting);
}

// Reads one byte at a time so that nothing after the stop character is taken. With "ab\ncd"
// waiting and "\n" as the stop, it returns 3 and "cd" stays for the next read. The stop character
// is part of the count, and no terminating NUL is written.
int64_t LSSLSocketTCP::ReadToCharacter(char* buffer, uint64_t length, const char* stopCharacters)
{
    uint64_t count = 0;
    while (count < length) {
        const int64_t result = Read(buffer + count, 1);
        if (result == 1) {
            const char c = buffer[count++];
            // strchr also matches the terminator of the stop list, so without the test for 0 a NUL
            // in the data would end the read.
            if (c != 0 && strchr(stopCharacters, c)) break;
            continue;
        }
        // The session may have consumed a record without application data, such as a session
        // ticket, while more bytes wait in the socket. Trying again saves the caller another poll.
        if (result == kLSSLStatusWouldBlock && GetBytesReady() != 0) continue;
        // Bytes already taken are handed over before any failure is reported; they are gone from
        // the session and would be lost otherwise.
        if (count > 0) break;
        if (result == kLSSLStatusClosedGraceful || result == kLSSLStatusClosedAbort) return 0;
        return result;
    }
    return int64_t(count);
}

// The order matters: the close alert travels through the BIO to the descriptor, so the session has
// to go before the socket is closed. Calling it again does nothing more, as both handles are
// reset. The peer name is cleared too, so InitSSL refuses until a new connect has stored one.
void LSSLSocketTCP::CloseSocketAndContext()
{
    if (session) {
        if (sessionConnected) {
            ERR_clear_error();
            SSL_shutdown(session);  // the close alert; the peer's answer is not awaited
        }
        SSL_free(session);
        session = nullptr;
    }
    sessionConnected = false;
    transportEnded = false;
    if (socket >= 0) close(socket);
    socket = -1;
    peerName[0] = 0;
}

// --- Connect ---

LProcessResult ProcessConnect(LProcessInterface& job, LSSLSocketTCP& socket, const char* hostText,
                              const LIPAddressWithPort& address, unsigned int ms)
{
    // Closing clears peerName, so it has to come before the new name is stored. For the same
    // reason hostText must not point into the peerName of a socket that is still open.
    if (socket.socket >= 0 || socket.session) socket.CloseSocketAndContext();
    SplitPortFromAddr(hostText, socket.peerName, 1);
    if (!socket.peerName[0]) return LProcessResultFailure;
    const LProcessResult result = LIPConnectDescriptor(job, socket.socket, address, ms, false);
    // Failure and stop both leave the object empty, with no name kept from the attempt.
    if (result != LProcessResultSuccess) socket.CloseSocketAndContext();
    return result;
}

// Tries the addresses in order until one connects or the job is stopped. Each attempt gets the
// full ms, so three silent addresses at 5000 can take about 15000 in all. The host text goes along
// each time because a failed attempt wipes the stored name.
LProcessResult ProcessConnect(LProcessInterface& job, LSSLSocketTCP& socket, const char* hostText,
                              const LIPAddressMultiHomedWithPort& address, unsigned int ms)
{
    const uint64_t count = address.address.count < LIPAddressMultiHomed::kMaxAddresses
                               ? address.address.count
                               : LIPAddressMultiHomed::kMaxAddresses;
    for (uint64_t i = 0; i < count; ++i) {
        if (job.IsToStop()) return LProcessResultStopped;
        LIPAddressWithPort one;
        one.port = htons(address.port);
        one.address = address.address.addresses[i];
        const LProcessResult result = ProcessConnect(job, socket, hostText, one, ms);
        if (result != LProcessResultFailure) return result;
    }
    return LProcessResultFailure;
}

// The limit applies anew to each address and once more to the TLS set-up, so the whole call can
// take longer than ms. If the handshake fails, the connection stays open until the caller closes
// it, connects again or destroys the object.
LProcessResult ProcessHTTPSConnect(LProcessInterface& job, LSSLSocketTCP& socket, const char* hostText,
                                   unsigned int ms)
{
    LIPAddressMultiHomedWithPort address;
    if (!LIPResolveHostText(hostText, 443, address)) return LProcessResultFailure;
    const LProcessResult connected = ProcessConnect(job, socket, hostText, address, ms);
    if (connected != LProcessResultSuccess) return connected;
    return socket.ConvertSocketToSSLTimeOut(job, ms);
}

// --- Job steps ---

LProcessResult ProcessSend(LProcessInterface& job, LSSLSocketTCP& socket, const void* data, uint64_t length,
                           unsigned int ms)
{
    // Until a session exists the same call works on the bare descriptor, so code can talk in plain
    // text before the switch to TLS.
    if (!socket.session) return ProcessSend(job, LIPSocketTCPRef(socket.socket), data, length, ms);
    const uint64_t start = LIPNowMs();
    if (job.IsToStop()) return LProcessResultStopped;
    const unsigned int slice = ms < kLIPWaitSliceMs ? ms : kLIPWaitSliceMs;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const int64_t written = socket.Write(p, length);
        if (written > 0) {
            p += written;
            length -= uint64_t(written);
            continue;
        }
        if (written != kLSSLStatusWouldBlock) return LProcessResultFailure;
        // A write the session could not finish is repeated with the same bytes once the socket
        // can take them (or, during a renegotiation, has something to read).
        const short events = SSL_want_read(socket.session) ? POLLIN : POLLOUT;
        short revents = 0;
        if (LIPPollOnce(socket.socket, events, slice, &revents) < 0) return LProcessResultFailure;
        // Counts all the time since the start, though it is checked only when a write had to wait.
        // With ms at 5000, a write that blocks after 6000 fails even if bytes were moving until
        // then; the plain ProcessSend charges only for idle slices.
        if (LIPNowMs() - start > ms) return LProcessResultFailure;
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

LProcessResult ProcessWaitForDataOrClose(LProcessInterface& job, LSSLSocketTCP& socket, unsigned int ms)
{
    if (socket.socket < 0) return LProcessResultFailure;
    // Decrypted bytes already in the session cannot be seen by a poll of the socket.
    if (socket.session && SSL_pending(socket.session) > 0) return LProcessResultSuccess;
    return ProcessWaitForDataOrClose(job, LIPSocketTCPRef(socket.socket), ms);
}

// One wait and one read through the session; closeIsEnd tells whether the peer's close alert is 0
// or 2. A close without the alert is 2 either way.
static LProcessResult LSSLRecvOnce(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                   uint64_t& received, unsigned int ms, bool closeIsEnd)
{
    received = 0;
    if (size == 0) return LProcessResultSuccess;
    // The socket can be readable without yielding data, for instance when only part of a record
    // has come. The read then reports would-block and a new wait begins with the full ms, so the
    // limit bounds each wait and not the total.
    for (;;) {
        const LProcessResult waited = ProcessWaitForDataOrClose(job, socket, ms);
        if (waited != LProcessResultSuccess) return waited;
        // One read takes at most one record, so it never waits for more than the poll saw.
        const int64_t n = socket.Read(buffer, size);
        if (n > 0) {
            received = uint64_t(n);
            return LProcessResultSuccess;
        }
        // With closeIsEnd the caller recognises the end by success with received at 0. A request
        // for 0 bytes gives the same answer, so size should not be 0 where the difference matters.
        if (n == kLSSLStatusClosedGraceful) return closeIsEnd ? LProcessResultSuccess : LProcessResultFailure;
        if (n != kLSSLStatusWouldBlock) return LProcessResultFailure;
    }
}

LProcessResult ProcessRecvReady(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms)
{
    if (!socket.session) return ProcessRecvReady(job, LIPSocketTCPRef(socket.socket), buffer, size, received, ms);
    return LSSLRecvOnce(job, socket, buffer, size, received, ms, false);
}

LProcessResult ProcessRecvReadyOrClose(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                       uint64_t& received, unsigned int ms)
{
    if (!socket.session)
        return ProcessRecvReadyOrClose(job, LIPSocketTCPRef(socket.socket), buffer, size, received, ms);
    return LSSLRecvOnce(job, socket, buffer, size, received, ms, true);
}

LProcessResult ProcessRecvBytes(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms)
{
    return LIPRecvExact(job, socket, buffer, size, received, ms);
}

LProcessResult ProcessRecvBytes(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                unsigned int ms)
{
    uint64_t received = 0;
    return ProcessRecvBytes(job, socket, buffer, size, received, ms);
}

// Returns what one pass of ReadToCharacter collected, which may stop short of both the stop
// character and size. The caller has to look at the last byte to know whether the stop character
// was reached.
LProcessResult ProcessRecvToCharacter(LProcessInterface& job, LSSLSocketTCP& socket, char* buffer, uint64_t size,
                                      uint64_t& received, const char* stopCharacters, unsigned int ms)
{
    if (!socket.session)
        return ProcessRecvToCharacter(job, LIPSocketTCPRef(socket.socket), buffer, size, received, stopCharacters,
                                      ms);
    received = 0;
    if (size == 0) return LProcessResultSuccess;
    for (;;) {
        const LProcessResult waited = ProcessWaitForDataOrClose(job, socket, ms);
        if (waited != LProcessResultSuccess) return waited;
        const int64_t n = socket.ReadToCharacter(buffer, size, stopCharacters);
        if (n > 0) {
            received = uint64_t(n);
            return LProcessResultSuccess;
        }
        // Nothing was read. If the session is still up it was only a would-block, so wait again;
        // LSSLFailure has cleared the flag for everything else.
        if (!socket.sessionConnected) return LProcessResultFailure;
    }
}

LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LSSLSocketTCP& socket,
                                       LFixedLengthStringWriterTemplate<char>& writer, unsigned int ms)
{
    return LIPRecvLine(job, socket, writer, ms);
}

LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LSSLSocketTCP& socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned int ms)
{
    return LIPRecvLine(job, socket, writer, ms);
}
