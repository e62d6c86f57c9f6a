// The bodies of the internet-client fuzzers (MX answers, reply heads, URLs and redirections),
// shared with the test that replays the inputs kept from them.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/net/http.h"
#include "llib/net/netbase.h"
#include "llib/net/tcp.h"

namespace vgfuzz {

// A DNS answer of exactly the input's size, so that any read past it is seen.
inline void FuzzMXAnswer(const uint8_t* data, size_t size)
{
    unsigned char* answer = static_cast<unsigned char*>(malloc(size ? size : 1));
    if (size) memcpy(answer, data, size);
    char host[kLIPHostSize];
    const bool found = LIPParseMXAnswer(answer, int(size > 65535 ? 65535 : size), host);
    if (!found && host[0]) abort();
    if (found && (host[0] == 0 || strlen(host) >= kLIPHostSize)) abort();
    free(answer);
}

// The reading end of a socket pair that holds the input and then its close; -1 when the input
// is too large for the pair's buffer (it is written before anything reads) or no pair is made.
inline int FuzzSocketWithInput(const uint8_t* data, size_t size)
{
    if (size > 60000) return -1;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    const int buffer = 262144;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = send(pair[0], data + written, size - written, MSG_NOSIGNAL);
        if (n <= 0) break;
        written += size_t(n);
    }
    close(pair[0]);
    return pair[1];
}

// A reply as a server would send it, read through a socket pair by the response reader.
inline void FuzzHTTPReply(const uint8_t* data, size_t size)
{
    const int descriptor = FuzzSocketWithInput(data, size);
    if (descriptor < 0) return;
    LIPSocketTCP socket;
    socket.socket = descriptor;
    LProcessInterfaceVoid job;
    int status = -1;
    LVector<unsigned char> reply;
    const LProcessResult result = ProcessHTTPReceiveResponseTemplated(job, socket, status, reply, 1000);
    if (result == LProcessResultSuccess) {
        if (status < 0 || status > 999 || reply.size > size) abort();
        if (reply.capacity <= reply.size || reply.data[reply.size] != 0) abort();
    }
    // The line parsers on their own, line by line.
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int code = 0;
        if (LHTTPParseStatusLine(line.c_str(), code) && (code < 0 || code > 999)) abort();
        uint64_t length = 0;
        if (LHTTPParseContentLength(line.c_str(), length) == 1 && length > uint64_t(INT64_MAX)) abort();
        (void)LHTTPGetReturnCode(line.c_str());
        start = end + 1;
    }
}

// Base URL and location, split at the first line feed.
inline void FuzzURL(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\n');
    const std::string base = text.substr(0, cut);
    const std::string location = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    char host[kLIPHostSize];
    char path[1024];
    if (ProcessHTTPSplitHost(base.c_str(), host, path, sizeof path) &&
        (strlen(host) >= kLIPHostSize || strlen(path) >= sizeof path))
        abort();
    char scheme[kLIPHostSize], host2[kLIPHostSize], path2[kLIPHostSize], port[kLIPHostSize];
    (void)ProcessHTTPSplitURL(base.c_str(), scheme, host2, path2, port);
    char parent[kLIPHostSize];
    if (LHTTPGetURLParent(parent, base.c_str()) && strlen(parent) >= base.size() + 1) abort();
    char target[kLHTTPURLSize];
    if (LHTTPResolveRedirection(target, base.c_str(), location.c_str()) && strlen(target) >= sizeof target) abort();
    if (SplitPortFromAddr(base.c_str(), host, 80) == 0 && host[0] != 0) abort();
}

}  // namespace vgfuzz
