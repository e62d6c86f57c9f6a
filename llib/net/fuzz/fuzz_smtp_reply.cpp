// libFuzzer harness for the SMTP reply reader: the input arrives over a socket pair, as a
// server's reply would, once through the plain reader and once through the EHLO reader.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

#include "llib/gen/stringlong.h"
#include "llib/net/email.h"
#include "llib/net/ssl.h"

static void LFuzzReadReply(const uint8_t* data, size_t size, bool ehlo)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    std::thread writer([&] {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = send(pair[1], data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += size_t(n);
        }
        shutdown(pair[1], SHUT_WR);
    });
    LSSLSocketTCP socket;
    socket.socket = pair[0];
    LProcessInterfaceVoid job;
    int code = -1;
    LStringLongTemplate<char> text;
    bool startTLS = false;
    const LProcessResult result = ehlo ? ProcessSendEmailSMTPRecvEhloResponse(job, socket, startTLS, code)
                                       : ProcessSendEmailSMTPRecv(job, socket, code, &text, 1000);
    if (result == LProcessResultStopped) abort();
    if (text.GetLength() > 259 || code < 0) abort();
    // Unread input must not keep the writer waiting.
    socket.CloseSocketAndContext();
    writer.join();
    close(pair[1]);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LFuzzReadReply(data, size, false);
    LFuzzReadReply(data, size, true);
    return 0;
}
