// Plain IPv4 TCP connections as job steps.
#include "llib/net/tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "netinternal.h"

// --- Shared pieces ---

uint64_t LIPNowMs()
{
    // The monotonic clock does not jump when the system time is set, so differences are fit for
    // time limits. 12 s and 345678901 ns give 12345.
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

int LIPPollOnce(int32_t descriptor, short events, unsigned int ms, short* revents)
{
    struct pollfd p;
    p.fd = descriptor;
    p.events = events;
    p.revents = 0;
    const int result = poll(&p, 1, int(ms));
    *revents = p.revents;
    // A signal looks like a slice in which nothing happened, so callers go on to their stop and
    // time checks instead of failing.
    if (result < 0 && errno == EINTR) return 0;
    return result;
}

static void LIPCloseDescriptor(int32_t& descriptor)
{
    if (descriptor >= 0) close(descriptor);
    // The reset makes a second close harmless; the number may by then belong to another descriptor
    // of the process.
    descriptor = -1;
}

// Opens a non-blocking socket and connects it within roughly ms. It overwrites descriptor without
// closing what was there, so callers close first. Except for a stop before the socket is made,
// which leaves descriptor untouched, every result other than success ends with it at -1.
LProcessResult LIPConnectDescriptor(LProcessInterface& job, int32_t& descriptor, const LIPAddressWithPort& address,
                                    unsigned int ms, bool setReceiveBuffer)
{
    if (job.IsToStop()) return LProcessResultStopped;
    // The send and receive loops depend on the non-blocking mode, as they try first and poll only
    // on EAGAIN. SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
    descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return LProcessResultFailure;
    const int sendBuffer = 262144;
    const int receiveBuffer = 524288;
    setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    // Has to happen before connect, because the window scale is settled in the opening exchange. A
    // fixed SO_RCVBUF also turns off the kernel's own tuning of the receive buffer, which the TLS
    // connect keeps by passing false.
    if (setReceiveBuffer) setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Linux has no per-socket broken-pipe switch: every send passes MSG_NOSIGNAL instead.
    if (address.address == kLIPAddressUnresolved) {
        LIPCloseDescriptor(descriptor);
        return LProcessResultFailure;
    }
    struct sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    // Port and address are copied as they are, so both must already be in network byte order.
    sa.sin_port = address.port;
    sa.sin_addr.s_addr = address.address;
    if (connect(descriptor, reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa) == 0)
        return LProcessResultSuccess;
    if (errno != EINPROGRESS) {
        LIPCloseDescriptor(descriptor);
        return LProcessResultFailure;
    }
    for (;;) {
        short revents = 0;
        const int polled = LIPPollOnce(descriptor, POLLOUT, kLIPWaitSliceMs, &revents);
        if (polled > 0) {
            // A refused or failed connect also makes the socket writable, but poll then adds
            // POLLERR or POLLHUP. Only POLLOUT alone means connected.
            if (revents == POLLOUT) return LProcessResultSuccess;
            break;
        }
        if (polled < 0) break;
        if (job.IsToStop()) {
            LIPCloseDescriptor(descriptor);
            return LProcessResultStopped;
        }
        // Time is counted in whole slices, not on the clock. An ms of two and a half slices gives
        // three polls, and even an ms of 0 gives one.
        const bool more = ms > kLIPWaitSliceMs;
        ms = more ? ms - kLIPWaitSliceMs : 0;
        if (!more) break;
    }
    LIPCloseDescriptor(descriptor);
    return LProcessResultFailure;
}

// --- Connect ---

void LIPSocketTCP::Close() { LIPCloseDescriptor(socket); }

LProcessResult ProcessConnect(LProcessInterface& job, LIPSocketTCP& socket, const LIPAddressWithPort& address,
                              unsigned int ms)
{
    // LIPConnectDescriptor would overwrite an open descriptor and leak it.
    socket.Close();
    return LIPConnectDescriptor(job, socket.socket, address, ms, true);
}

// Takes the first address that connects, each with the full ms. Only a failure moves on to the
// next address; a stop is returned at once. No addresses at all count as failure.
LProcessResult ProcessConnect(LProcessInterface& job, LIPSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& address, unsigned int ms)
{
    const uint64_t count = address.address.count < LIPAddressMultiHomed::kMaxAddresses
                               ? address.address.count
                               : LIPAddressMultiHomed::kMaxAddresses;
    for (uint64_t i = 0; i < count; ++i) {
        LIPAddressWithPort one;
        // The multi-homed address keeps its port in host order, the single one in network order.
        // Port 443 is 0x01BB and must lie in memory as 01 BB.
        one.port = htons(address.port);
        one.address = address.address.addresses[i];
        const LProcessResult result = ProcessConnect(job, socket, one, ms);
        if (result != LProcessResultFailure) return result;
    }
    return LProcessResultFailure;
}

// --- Send ---

LProcessResult ProcessSend(LProcessInterface& job, LIPSocketTCPRef socket, const void* data, uint64_t length,
                           unsigned int ms)
{
    if (job.IsToStop()) return LProcessResultStopped;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Sends straight away and polls only when the socket takes nothing more. After a failure or a
    // stop the caller cannot tell how many bytes went out, so the stream should not be continued
    // with the same data.
    while (length > 0) {
        const ssize_t sent = send(socket.socket, p, length, MSG_NOSIGNAL);
        if (sent > 0) {
            p += sent;
            length -= uint64_t(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return LProcessResultFailure;
        short revents = 0;
        const int polled = LIPPollOnce(socket.socket, POLLOUT, kLIPWaitSliceMs, &revents);
        if (polled < 0) return LProcessResultFailure;
        // Only slices that pass without room use up ms. A slow transfer that keeps moving can
        // therefore last far longer than the limit.
        if (polled == 0) {
            if (ms <= kLIPWaitSliceMs) return LProcessResultFailure;
            ms -= kLIPWaitSliceMs;
        }
        if (job.IsToStop()) return LProcessResultStopped;
    }
    return LProcessResultSuccess;
}

// --- Receive ---

LProcessResult ProcessWaitForDataOrClose(LProcessInterface& job, LIPSocketTCPRef socket, unsigned int ms)
{
    if (job.IsToStop()) return LProcessResultStopped;
    if (socket.socket < 0) return LProcessResultFailure;
    for (;;) {
        short revents = 0;
        const int polled = LIPPollOnce(socket.socket, POLLIN, kLIPWaitSliceMs, &revents);
        // Data, a hang-up and even a poll error all count as ready. The receive that follows finds
        // out which it was, so success here does not promise any bytes.
        if (polled != 0) return LProcessResultSuccess;
        // The check comes after the poll, so an ms shorter than a slice still waits one full
        // slice.
        if (ms <= kLIPWaitSliceMs) return LProcessResultFailure;
        if (job.IsToStop()) return LProcessResultStopped;
        ms -= kLIPWaitSliceMs;
    }
}

// One wait and one receive; closeIsEnd tells whether the peer's close is 0 or 2.
static LProcessResult LIPRecvOnce(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                  uint64_t& received, unsigned int ms, bool closeIsEnd)
{
    received = 0;
    if (size == 0) return LProcessResultSuccess;
    for (;;) {
        const LProcessResult waited = ProcessWaitForDataOrClose(job, socket, ms);
        if (waited != LProcessResultSuccess) return waited;
        const ssize_t n = recv(socket.socket, buffer, size, 0);
        if (n > 0) {
            received = uint64_t(n);
            return LProcessResultSuccess;
        }
        // The peer's close is success with received at 0 for ProcessRecvReadyOrClose, and a
        // failure for ProcessRecvReady.
        if (n == 0) return closeIsEnd ? LProcessResultSuccess : LProcessResultFailure;
        // Readiness can prove empty and a signal can interrupt the call; both lead to a new wait
        // with the full ms.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return LProcessResultFailure;
    }
}

LProcessResult ProcessRecvReady(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms)
{
    return LIPRecvOnce(job, socket, buffer, size, received, ms, false);
}

LProcessResult ProcessRecvReadyOrClose(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                       uint64_t& received, unsigned int ms)
{
    return LIPRecvOnce(job, socket, buffer, size, received, ms, true);
}

LProcessResult ProcessRecvBytes(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms)
{
    return LIPRecvExact(job, socket, buffer, size, received, ms);
}

// Delivers one batch: up to and including the first stop character, or everything that was waiting
// if there is none. With "ab\ncd" queued and "\n" as the stop, the peek sees 5 bytes, count
// becomes 3 and "cd" stays in the socket. A short batch without the stop character is also
// success, and no NUL is added.
LProcessResult ProcessRecvToCharacter(LProcessInterface& job, LIPSocketTCPRef socket, char* buffer, uint64_t size,
                                      uint64_t& received, const char* stopCharacters, unsigned int ms)
{
    received = 0;
    if (size == 0) return LProcessResultSuccess;
    for (;;) {
        const LProcessResult waited = ProcessWaitForDataOrClose(job, socket, ms);
        if (waited != LProcessResultSuccess) return waited;
        // Peek first, so that nothing after the stop character leaves the stream.
        const ssize_t peeked = recv(socket.socket, buffer, size, MSG_PEEK);
        if (peeked == 0) return LProcessResultFailure;
        if (peeked < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return LProcessResultFailure;
        }
        uint64_t count = uint64_t(peeked);
        for (uint64_t i = 0; i < uint64_t(peeked); ++i) {
            // A NUL in the data is skipped here because strchr would match it with the end of the
            // stop list.
            if (buffer[i] != 0 && strchr(stopCharacters, buffer[i])) {
                count = i + 1;
                break;
            }
        }
        // These bytes were just seen in the queue, so the call does not have to wait for them.
        // That holds only while nobody else reads from the same socket between the peek and this
        // line.
        const ssize_t taken = recv(socket.socket, buffer, count, 0);
        if (taken != ssize_t(count)) return LProcessResultFailure;
        received = count;
        return LProcessResultSuccess;
    }
}

LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LIPSocketTCPRef socket,
                                       LFixedLengthStringWriterTemplate<char>& writer, unsigned int ms)
{
    return LIPRecvLine(job, socket, writer, ms);
}

LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LIPSocketTCPRef socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned int ms)
{
    return LIPRecvLine(job, socket, writer, ms);
}
