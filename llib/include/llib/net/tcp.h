// Plain IPv4 TCP connections over non-blocking sockets, driven as steps of a job: every wait
// runs in slices of 200 ms and tests the job's stop request between them. Results: 0 done,
// 1 stopped, 2 failed (network failure, time-out, end of stream, unresolved address). No error
// texts are set here.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/net/netbase.h"

// A borrowed descriptor handed to the send and receive steps; owns nothing.
struct LIPSocketTCPRef {
    int32_t socket = -1;

    LIPSocketTCPRef() = default;
    explicit LIPSocketTCPRef(int32_t descriptor) : socket(descriptor) {}
};

// A connection's descriptor (-1 when there is none), owned: the destructor closes it.
class LIPSocketTCP {
public:
    int32_t socket = -1;  // owned

    LIPSocketTCP() = default;
    ~LIPSocketTCP() { Close(); }
    LIPSocketTCP(const LIPSocketTCP&) = delete;
    LIPSocketTCP& operator=(const LIPSocketTCP&) = delete;

    void Close();
    operator LIPSocketTCPRef() const { return LIPSocketTCPRef(socket); }
};

// The wait slice of every step.
constexpr unsigned int kLIPWaitSliceMs = 200;

// Connects to one address (an open descriptor is closed first). An unresolved address fails at
// once; a stop or a failure leaves the socket at -1.
LProcessResult ProcessConnect(LProcessInterface& job, LIPSocketTCP& socket, const LIPAddressWithPort& address,
                              unsigned int ms);
// Tries the addresses in order, each with the whole time-out; the first result other than 2 wins.
LProcessResult ProcessConnect(LProcessInterface& job, LIPSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& address, unsigned int ms);

// Sends all length bytes. The time-out counts only the time in which the peer accepted nothing.
LProcessResult ProcessSend(LProcessInterface& job, LIPSocketTCPRef socket, const void* data, uint64_t length,
                           unsigned int ms);

// 0 as soon as the socket is readable, at its end or failed (the receive that follows tells).
LProcessResult ProcessWaitForDataOrClose(LProcessInterface& job, LIPSocketTCPRef socket, unsigned int ms);

// One wait and one receive of at most size bytes; the peer's close fails (2).
LProcessResult ProcessRecvReady(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms);

// As ProcessRecvReady, but the peer's orderly close is the normal end: 0 with received 0.
LProcessResult ProcessRecvReadyOrClose(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                       uint64_t& received, unsigned int ms);

// Exactly size bytes, each wait with the whole time-out; received counts what came, also on failure.
LProcessResult ProcessRecvBytes(LProcessInterface& job, LIPSocketTCPRef socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms);

// Up to and including the first byte that is one of stopCharacters, never more than size bytes;
// bytes after it stay in the stream.
LProcessResult ProcessRecvToCharacter(LProcessInterface& job, LIPSocketTCPRef socket, char* buffer, uint64_t size,
                                      uint64_t& received, const char* stopCharacters, unsigned int ms);

// One text line (ending in "\n", with or without "\r" before it) into writer, without its end.
// 2 only when the connection fails or ends before any byte of the line came; a last line cut
// off by the peer's close is a line. The caller terminates the text.
LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LIPSocketTCPRef socket,
                                       LFixedLengthStringWriterTemplate<char>& writer, unsigned int ms);
LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LIPSocketTCPRef socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned int ms);
