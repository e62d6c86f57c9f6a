// The body of the SMTP reply-reader fuzzer, shared with the test that replays the inputs kept
// from it: the input arrives over a socket pair, as a server's reply would, once through the
// plain reader and once through the EHLO reader.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "llib/gen/stringlong.h"
#include "llib/net/email.h"
#include "llib/net/ssl.h"
#include "net_fuzz.h"

namespace vgfuzz {

inline void FuzzSMTPReplyOnce(const uint8_t* data, size_t size, bool ehlo)
{
    const int descriptor = FuzzSocketWithInput(data, size);
    if (descriptor < 0) return;
    LSSLSocketTCP socket;
    socket.socket = descriptor;
    LProcessInterfaceVoid job;
    int code = -1;
    LStringLongTemplate<char> text;
    bool startTLS = false;
    const LProcessResult result = ehlo ? ProcessSendEmailSMTPRecvEhloResponse(job, socket, startTLS, code)
                                       : ProcessSendEmailSMTPRecv(job, socket, code, &text, 1000);
    if (result == LProcessResultStopped) abort();
    if (text.GetLength() > 259 || code < 0) abort();
    socket.CloseSocketAndContext();
}

inline void FuzzSMTPReply(const uint8_t* data, size_t size)
{
    FuzzSMTPReplyOnce(data, size, false);
    FuzzSMTPReplyOnce(data, size, true);
}

}  // namespace vgfuzz
