// A TCP socket that can become a TLS client session at any moment after its connect. Until it
// is secured it sends and receives in clear text through the same steps (STARTTLS). The
// session checks the server's certificate against the system trust store and its name against
// the peer name; TLS 1.2 is the lowest version accepted.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/net/netbase.h"

struct ssl_st;

// Negative results of the session's reads and writes.
enum LSSLStatus : int64_t {
    kLSSLStatusSuccess = 0,
    kLSSLStatusWouldBlock = -9803,
    kLSSLStatusClosedGraceful = -9805,
    kLSSLStatusClosedAbort = -9806,
    kLSSLStatusIOError = -36,
};

class LSSLSocketTCP {
public:
    int32_t socket = -1;             // owned
    ssl_st* session = nullptr;       // owned; null while the socket is plain
    char peerName[kLIPHostSize] = {};  // the host the connection was made for (no port)
    bool sessionConnected = false;   // the handshake succeeded and no close came since
    bool transportEnded = false;     // the socket reported its end of stream

    LSSLSocketTCP() = default;
    ~LSSLSocketTCP();
    LSSLSocketTCP(const LSSLSocketTCP&) = delete;
    LSSLSocketTCP& operator=(const LSSLSocketTCP&) = delete;

    // Creates the client session on the connected socket. False with no socket, no peer name,
    // or when the session cannot be made.
    [[nodiscard]] bool InitSSL();
    // The handshake within ms milliseconds, waiting for the socket between its steps; the job's
    // stop request is tested at least every 200 ms (1).
    LProcessResult Handshake(LProcessInterface& job, unsigned int ms);
    [[nodiscard]] bool Handshake(unsigned int ms);
    // InitSSL, then the handshake with what is left of ms.
    LProcessResult ConvertSocketToSSLTimeOut(LProcessInterface& job, unsigned int ms);
    [[nodiscard]] bool ConvertSocketToSSLTimeOut(unsigned int ms);

    // One TLS read or write: the byte count, or a negative LSSLStatus (-1 for any other failure).
    int64_t Read(void* buffer, uint64_t length);
    int64_t Write(const void* buffer, uint64_t length);
    // Bytes that can be read without waiting: decrypted bytes held by the session, else the raw
    // bytes waiting on the socket; 0 when the session is not connected.
    uint64_t GetBytesReady();
    // Reads single bytes up to and including a stop character, at most length. The count, or
    // with nothing read 0 for a closed session and the read's negative status otherwise.
    int64_t ReadToCharacter(char* buffer, uint64_t length, const char* stopCharacters);
    // Sends the close alert, closes the socket, releases the session, empties the peer name.
    void CloseSocketAndContext();

    // The transport under the session: moves encrypted bytes over the socket. length becomes
    // the count moved when not all of it could be.
    LSSLStatus SSLSocketRead(void* buffer, uint64_t& length);
    LSSLStatus SSLSocketWrite(const void* buffer, uint64_t& length);
};

// Connects to one address, first closing an open socket with its session; the peer name is
// taken from the host part of hostText.
LProcessResult ProcessConnect(LProcessInterface& job, LSSLSocketTCP& socket, const char* hostText,
                              const LIPAddressWithPort& address, unsigned int ms);
LProcessResult ProcessConnect(LProcessInterface& job, LSSLSocketTCP& socket, const char* hostText,
                              const LIPAddressMultiHomedWithPort& address, unsigned int ms);
// Resolves hostText (port 443 unless it names one), connects and secures the socket, the
// handshake bounded by the same ms.
LProcessResult ProcessHTTPSConnect(LProcessInterface& job, LSSLSocketTCP& socket, const char* hostText,
                                   unsigned int ms);

// The job steps of the plain socket, over whichever state this socket is in. ProcessSend's
// time-out here counts from the start of the call.
LProcessResult ProcessSend(LProcessInterface& job, LSSLSocketTCP& socket, const void* data, uint64_t length,
                           unsigned int ms);
LProcessResult ProcessWaitForDataOrClose(LProcessInterface& job, LSSLSocketTCP& socket, unsigned int ms);
LProcessResult ProcessRecvReady(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms);
LProcessResult ProcessRecvReadyOrClose(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                       uint64_t& received, unsigned int ms);
LProcessResult ProcessRecvBytes(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                uint64_t& received, unsigned int ms);
LProcessResult ProcessRecvBytes(LProcessInterface& job, LSSLSocketTCP& socket, void* buffer, uint64_t size,
                                unsigned int ms);
LProcessResult ProcessRecvToCharacter(LProcessInterface& job, LSSLSocketTCP& socket, char* buffer, uint64_t size,
                                      uint64_t& received, const char* stopCharacters, unsigned int ms);
LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LSSLSocketTCP& socket,
                                       LFixedLengthStringWriterTemplate<char>& writer, unsigned int ms);
LProcessResult ProcessRecvLineToWriter(LProcessInterface& job, LSSLSocketTCP& socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned int ms);
