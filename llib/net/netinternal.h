// Pieces the plain and the TLS socket share.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/net/netbase.h"

// Milliseconds of a monotonic clock.
uint64_t LIPNowMs();

// Makes a fresh non-blocking, close-on-exec IPv4 socket in descriptor (closing none: the caller
// has) and connects it to address in 200 ms slices. On a stop or failure the descriptor is
// closed and set to -1.
LProcessResult LIPConnectDescriptor(LProcessInterface& job, int32_t& descriptor, const LIPAddressWithPort& address,
                                    unsigned int ms, bool setReceiveBuffer);

// One poll of descriptor for events within ms; the result of poll (EINTR counts as a time-out).
int LIPPollOnce(int32_t descriptor, short events, unsigned int ms, short* revents);

// Exactly size bytes through the socket kind's ProcessRecvReady, each wait with the whole
// time-out; received counts what came, also on failure.
template <class Socket>
LProcessResult LIPRecvExact(LProcessInterface& job, Socket& socket, void* buffer, uint64_t size, uint64_t& received,
                            unsigned int ms)
{
    received = 0;
    unsigned char* p = static_cast<unsigned char*>(buffer);
    while (received < size) {
        uint64_t n = 0;
        const LProcessResult result = ProcessRecvReady(job, socket, p + received, size - received, n, ms);
        if (result != LProcessResultSuccess) return result;
        received += n;
    }
    return LProcessResultSuccess;
}

// Splits the port off hostText (defaultPort unless it names one) and resolves the host; false
// when the host text is no "host" or "host:port" that fits.
inline bool LIPResolveHostText(const char* hostText, uint16_t defaultPort, LIPAddressMultiHomedWithPort& address)
{
    char host[kLIPHostSize];
    address.port = SplitPortFromAddr(hostText, host, defaultPort);
    if (!host[0]) return false;
    address.address.Resolve(host);
    return true;
}

// The line rule over any socket kind that has a ProcessRecvToCharacter: pieces of at most 48
// bytes, "\n" ends the line and is dropped with a "\r" before it; a piece that ends in "\r"
// without ending the line loses that "\r".
template <class Socket, class Writer>
LProcessResult LIPRecvLine(LProcessInterface& job, Socket& socket, Writer& writer, unsigned int ms)
{
    bool anything = false;
    for (;;) {
        char piece[48];
        uint64_t count = 0;
        const LProcessResult result = ProcessRecvToCharacter(job, socket, piece, sizeof piece, count, "\n", ms);
        if (result == LProcessResultStopped) return result;
        if (result != LProcessResultSuccess) return anything ? LProcessResultSuccess : LProcessResultFailure;
        anything = true;
        const bool lineEnd = count > 0 && piece[count - 1] == '\n';
        uint64_t keep = lineEnd ? count - 1 : count;
        if (keep > 0 && piece[keep - 1] == '\r') --keep;
        for (uint64_t i = 0; i < keep; ++i) writer.Put(piece[i]);
        if (lineEnd) return LProcessResultSuccess;
    }
}
