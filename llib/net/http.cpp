// The HTTP/1.0 client.
#include "llib/net/http.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>

#include "llib/gen/file.h"
#include "llib/gen/stream.h"
#include "llib/gen/stringlong.h"
#include "llib/net/ssl.h"
#include "llib/net/tcp.h"
#include "netinternal.h"

static const char kLHTTPBoundary[] = "Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6";

// The most of a declared reply length reserved before any of it has arrived.
static constexpr uint64_t kLHTTPReserveLimit = 64ull << 20;

// Header lines longer than this are read to their end but kept only this far.
static constexpr uint64_t kLHTTPLineSize = 8192;

// --- URL helpers ---

bool ProcessHTTPSplitHost(const char* url, char* hostOut, char* pathOut, uint64_t pathSize)
{
    hostOut[0] = 0;
    if (pathSize) pathOut[0] = 0;
    if (!url) return false;
    const char* host = strstr(url, "//");
    const char* firstSlash = strchr(url, '/');
    // "//" before any single "/" ends the scheme.
    host = (host && host == firstSlash) ? host + 2 : url;
    const char* end = strchr(host, '/');
    const size_t hostLength = end ? size_t(end - host) : strlen(host);
    const size_t pathLength = end ? strlen(end) : 0;
    if (hostLength >= kLIPHostSize || pathLength >= pathSize) return false;
    memcpy(hostOut, host, hostLength);
    hostOut[hostLength] = 0;
    if (end) memcpy(pathOut, end, pathLength + 1);
    return true;
}

// Copies length characters of text into out (kLIPHostSize bytes) when they fit.
static bool LHTTPCopyPart(char* out, const char* text, size_t length)
{
    out[0] = 0;
    if (length >= kLIPHostSize) return false;
    memcpy(out, text, length);
    out[length] = 0;
    return true;
}

bool ProcessHTTPSplitURL(const char* url, char* schemeOut, char* hostOut, char* pathOut, char* portOut)
{
    schemeOut[0] = hostOut[0] = pathOut[0] = portOut[0] = 0;
    if (!url) return false;
    const char* separator = strstr(url, "://");
    const char* host = url;
    if (separator) {
        if (!LHTTPCopyPart(schemeOut, url, size_t(separator - url))) return false;
        host = separator + 3;
    }
    const size_t hostLength = strcspn(host, ":/");
    if (!LHTTPCopyPart(hostOut, host, hostLength)) return false;
    const char* rest = host + hostLength;
    if (*rest == ':') {
        const size_t portLength = strcspn(rest + 1, "/");
        if (!LHTTPCopyPart(portOut, rest + 1, portLength)) return false;
        rest += 1 + portLength;
    }
    if (*rest == '/') ++rest;
    return LHTTPCopyPart(pathOut, rest, strlen(rest));
}

int LHTTPGetReturnCode(const char* reply)
{
    const char* p = reply ? strstr(reply, "HTTP/1.") : nullptr;
    if (!p) return 0;
    p += 7;
    for (int i = 0; i < 2 && *p; ++i) ++p;
    int code = 0;
    for (int digits = 0; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) code = code * 10 + (*p - '0');
    return code;
}

bool LHTTPGetURLParent(char* out, const char* url)
{
    out[0] = 0;
    const size_t length = url ? strlen(url) : 0;
    if (length >= kLIPHostSize) return false;
    char copy[kLIPHostSize];
    memcpy(copy, url ? url : "", length + 1);
    size_t n = length;
    if (n >= 2 && copy[n - 1] == '/' && copy[n - 2] == '/') return false;
    if (n >= 1 && copy[n - 1] == '/') copy[--n] = 0;
    char* last = strrchr(copy, '/');
    if (!last || last == copy || last[-1] == '/') return true;
    *last = 0;
    memcpy(out, copy, size_t(last - copy) + 1);
    return true;
}

// Removes "." and ".." segments from a path in place (the rule for resolving references).
static void LHTTPRemoveDotSegments(char* path)
{
    char* in = path;  // what is left to read; the output is written at path[0 .. length)
    size_t length = 0;
    while (*in) {
        if (strncmp(in, "../", 3) == 0)
            in += 3;
        else if (strncmp(in, "./", 2) == 0)
            in += 2;
        else if (strncmp(in, "/./", 3) == 0)
            in += 2;
        else if (strcmp(in, "/.") == 0) {
            in[1] = '/';
            in += 1;
        } else if (strncmp(in, "/../", 4) == 0 || strcmp(in, "/..") == 0) {
            if (in[3] == 0) in[2] = '/';
            in += (in[3] == 0 && in[2] == '/') ? 2 : 3;
            while (length > 0 && path[length - 1] != '/') --length;
            if (length > 0) --length;
        } else if (strcmp(in, ".") == 0 || strcmp(in, "..") == 0)
            in += strlen(in);
        else {
            do path[length++] = *in++;
            while (*in && *in != '/');
        }
    }
    path[length] = 0;
}

// Whether text begins with a scheme and its ":" (letters, then letters, digits, "+", "-", ".").
static bool LHTTPHasScheme(const char* text)
{
    if (!((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z'))) return false;
    for (const char* p = text; *p; ++p) {
        if (*p == ':') return true;
        const bool ok = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                        *p == '+' || *p == '-' || *p == '.';
        if (!ok) return false;
    }
    return false;
}

bool LHTTPResolveRedirection(char* out, const char* baseURL, const char* location)
{
    out[0] = 0;
    if (!baseURL || !location) return false;
    char result[kLHTTPURLSize];
    LStringLongTemplate<char> target;
    if (LHTTPHasScheme(location)) {
        target = location;
    } else {
        const char* separator = strstr(baseURL, "://");
        if (!separator || !LHTTPHasScheme(baseURL)) return false;
        const char* authority = separator + 3;
        const char* pathStart = authority + strcspn(authority, "/?#");
        const size_t basePathLength = strcspn(pathStart, "?#");
        // Scheme and authority, "scheme://host:port".
        target.AssignSubStringInternal(baseURL, strlen(baseURL), 0, uint64_t(pathStart - baseURL));
        LStringLongTemplate<char> path;
        const char* query = "";
        if (location[0] == '/' && location[1] == '/') {
            target.AssignSubStringInternal(baseURL, strlen(baseURL), 0, uint64_t(separator - baseURL) + 1);
            target.Append(location);
        } else if (location[0] == '/') {
            const size_t locationPath = strcspn(location, "?#");
            path.Append(location, locationPath);
            query = location + locationPath;
        } else if (location[0] == '?' || location[0] == '#' || location[0] == 0) {
            path.Append(pathStart, basePathLength);
            query = location[0] ? location : "";
            if (location[0] == '#' || location[0] == 0) {
                const char* baseQuery = pathStart + basePathLength;
                if (*baseQuery == '?') {
                    path.Append(baseQuery, strcspn(baseQuery, "#"));
                }
            }
        } else {
            // The base's last segment gives way to the reference.
            const char* lastSlash = nullptr;
            for (const char* p = pathStart; p < pathStart + basePathLength; ++p)
                if (*p == '/') lastSlash = p;
            if (lastSlash)
                path.Append(pathStart, uint64_t(lastSlash - pathStart) + 1);
            else
                path.Append("/");
            const size_t locationPath = strcspn(location, "?#");
            path.Append(location, locationPath);
            query = location + locationPath;
        }
        if (path.length > 0) {
            LHTTPRemoveDotSegments(path.GetBufferWritable());
            path.UpdateLength();
            target.Append(path);
        }
        if (*query) target.Append(query);
    }
    if (target.length >= sizeof result) return false;
    memcpy(out, target.GetBuffer(), target.length + 1);
    return true;
}

// --- Reply lines ---

bool LHTTPParseStatusLine(const char* line, int& status)
{
    status = 0;
    if (!line || strncasecmp(line, "HTTP/", 5) != 0) return false;
    const char* p = line + 5;
    if (*p < '0' || *p > '9') return false;
    while (*p && *p != ' ') ++p;
    if (*p != ' ') return false;
    ++p;
    int code = 0;
    for (int i = 0; i < 3; ++i, ++p) {
        if (*p < '0' || *p > '9') return false;
        code = code * 10 + (*p - '0');
    }
    if (*p != 0 && *p != ' ' && *p != '\r') return false;
    status = code;
    return true;
}

bool LHTTPHeaderNameIs(const char* line, const char* name)
{
    const size_t n = strlen(name);
    return line && strncasecmp(line, name, n) == 0 && line[n] == ':';
}

int LHTTPParseContentLength(const char* line, uint64_t& length)
{
    if (!LHTTPHeaderNameIs(line, "Content-Length")) return 0;
    const char* p = line + strlen("Content-Length:");
    while (*p == ' ' || *p == '\t') ++p;
    if (*p < '0' || *p > '9') return -1;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t digit = uint64_t(*p - '0');
        if (value > (uint64_t(INT64_MAX) - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return -1;
    length = value;
    return 1;
}

// --- Shared request pieces ---

// Reads header lines up to the empty line that ends them, noting the declared length. A line
// that cannot be read, or a length that is malformed or contradicts an earlier one, fails.
template <class Socket>
static LProcessResult LHTTPReadHeaders(LProcessInterface& job, Socket& socket, unsigned int ms, bool& declared,
                                       uint64_t& length)
{
    declared = false;
    length = 0;
    for (;;) {
        char line[kLHTTPLineSize];
        LFixedLengthStringWriterTemplate<char> writer(line, sizeof line - 1);
        const LProcessResult result = ProcessRecvLineToWriter(job, socket, writer, ms);
        writer.Terminate();
        if (result != LProcessResultSuccess) return result;
        if (line[0] == 0) return LProcessResultSuccess;
        uint64_t value = 0;
        const int parsed = LHTTPParseContentLength(line, value);
        if (parsed < 0 || (parsed > 0 && declared && value != length)) return LProcessResultFailure;
        if (parsed > 0) {
            declared = true;
            length = value;
        }
    }
}

// Reads the status line into status; 2 when it is not one.
template <class Socket>
static LProcessResult LHTTPReadStatus(LProcessInterface& job, Socket& socket, unsigned int ms, int& status)
{
    char line[kLIPHostSize];
    LFixedLengthStringWriterTemplate<char> writer(line, sizeof line - 1);
    const LProcessResult result = ProcessRecvLineToWriter(job, socket, writer, ms);
    writer.Terminate();
    if (result != LProcessResultSuccess) return result;
    return LHTTPParseStatusLine(line, status) ? LProcessResultSuccess : LProcessResultFailure;
}

// Receives up to want bytes, fewer only when the peer closed (then closed is set).
template <class Socket>
static LProcessResult LHTTPRecvPiece(LProcessInterface& job, Socket& socket, unsigned char* buffer, uint64_t want,
                                     uint64_t& got, bool& closed, unsigned int ms)
{
    got = 0;
    closed = false;
    while (got < want) {
        uint64_t n = 0;
        const LProcessResult result = ProcessRecvReadyOrClose(job, socket, buffer + got, want - got, n, ms);
        if (result != LProcessResultSuccess) return result;
        if (n == 0) {
            closed = true;
            break;
        }
        got += n;
    }
    return LProcessResultSuccess;
}

// "GET path HTTP/1.0" with its Host header; false when it passes 2,048 bytes. An empty path asks
// for the site root.
static bool LHTTPFormatGet(LStringLongTemplate<char>& request, const char* path, const char* host)
{
    request.sprintf("GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path[0] ? path : "/", host);
    return request.length < 2048;
}

LProcessResult ProcessHTTPConnect(LProcessInterface& job, LIPSocketTCP& socket, const char* hostText,
                                  unsigned int ms)
{
    LIPAddressMultiHomedWithPort address;
    if (!LIPResolveHostText(hostText, 80, address)) return LProcessResultFailure;
    return ProcessConnect(job, socket, address, ms);
}

// --- Fetch into a buffer ---

LProcessResult ProcessHTTPGet(LProcessInterface& job, const char* url, char* buffer, uint64_t bufferSize,
                              unsigned int ms)
{
    if (bufferSize == 0) return LProcessResultFailure;
    buffer[0] = 0;
    char host[kLIPHostSize];
    char path[1024];
    if (!ProcessHTTPSplitHost(url, host, path, sizeof path)) return LProcessResultFailure;
    LStringLongTemplate<char> request;
    if (!LHTTPFormatGet(request, path, host)) return LProcessResultFailure;
    LIPSocketTCP socket;
    LProcessResult result = ProcessHTTPConnect(job, socket, host, ms);
    if (result != LProcessResultSuccess) return result;
    const unsigned int sendMs = ms < kLProcessWaitForever - 15025 ? ms + 15025 : kLProcessWaitForever;
    result = ProcessSend(job, socket, request.GetBuffer(), request.length, sendMs);
    if (result != LProcessResultSuccess) return result;
    uint64_t held = 0;
    while (held < bufferSize - 1) {
        uint64_t n = 0;
        result = ProcessRecvReadyOrClose(job, socket, buffer + held, bufferSize - 1 - held, n, ms);
        if (result != LProcessResultSuccess || n == 0) break;
        held += n;
    }
    buffer[held] = 0;
    return result;
}

// --- Download ---

static bool LHTTPIsSecured(const LIPSocketTCP&) { return false; }
static bool LHTTPIsSecured(const LSSLSocketTCP& socket) { return socket.session != nullptr; }

template <class Socket>
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& job, Socket& socket, const char* url, const char* filePath,
                                       bool followRedirection)
{
    if (socket.socket < 0) return LProcessResultFailure;
    char host[kLIPHostSize];
    char path[1024];
    if (!ProcessHTTPSplitHost(url, host, path, sizeof path)) return LProcessResultFailure;
    LStringLongTemplate<char> request;
    if (!LHTTPFormatGet(request, path, host)) return LProcessResultFailure;
    LProcessResult result = ProcessSend(job, socket, request.GetBuffer(), request.length, 27048);
    if (result != LProcessResultSuccess) return result;
    int status = 0;
    result = LHTTPReadStatus(job, socket, 180000, status);
    if (result != LProcessResultSuccess) return result;

    if (status >= 300 && status <= 399 && followRedirection) {
        for (;;) {
            char line[kLHTTPURLSize];
            LFixedLengthStringWriterTemplate<char> writer(line, sizeof line - 1);
            result = ProcessRecvLineToWriter(job, socket, writer, 10000);
            writer.Terminate();
            if (result != LProcessResultSuccess) return result;
            if (line[0] == 0) return LProcessResultFailure;
            if (!LHTTPHeaderNameIs(line, "Location")) continue;
            // A location that filled the line may have been cut.
            if (writer.GetCount() >= sizeof line - 1) return LProcessResultFailure;
            const char* location = line + strlen("Location:");
            while (*location == ' ' || *location == '\t') ++location;
            char target[kLHTTPURLSize];
            if (!LHTTPResolveRedirection(target, url, location)) return LProcessResultFailure;
            const bool secure = strncasecmp(target, "https://", 8) == 0;
            if (!secure && strncasecmp(target, "http://", 7) != 0) return LProcessResultFailure;
            // Never from a secured connection down to a plain one.
            if (LHTTPIsSecured(socket) && !secure) return LProcessResultFailure;
            return secure ? ProcessHTTPSDownloadFile(job, target, filePath, false)
                          : ProcessHTTPDownloadFile(job, target, filePath, false);
        }
    }
    if (status < 200 || status > 299) return LProcessResultFailure;

    bool declared = false;
    uint64_t length = 0;
    result = LHTTPReadHeaders(job, socket, 60000, declared, length);
    if (result != LProcessResultSuccess) return result;

    LOutputStreamFile file;
    if (!file.OpenAtomic(filePath, 0644, 200)) return LProcessResultFailure;
    LProcessInterfaceVoid quiet;  // progress is reported per piece received, below
    const uint64_t pieces = declared ? length / 8192 + 1 : 4294967295u;
    const double step = 1.0 / double(pieces);
    double progress = 0;
    uint64_t left = length;
    while (!declared || left > 0) {
        if (job.IsToStop()) return LProcessResultStopped;  // the file abandons the new copy
        unsigned char piece[8192];
        const uint64_t want = declared && left < sizeof piece ? left : sizeof piece;
        uint64_t got = 0;
        bool closed = false;
        result = LHTTPRecvPiece(job, socket, piece, want, got, closed, 60000);
        if (result != LProcessResultSuccess) return result;
        if (closed && declared) return LProcessResultFailure;
        if (got > 0 && file.Write(quiet, piece, got) != LProcessResultSuccess) return LProcessResultFailure;
        left -= declared ? got : 0;
        progress += step;
        job.SetProgress(progress);
        if (closed) break;
    }
    return file.Commit() ? LProcessResultSuccess : LProcessResultFailure;
}

// Connects for url over the socket kind (60 s), downloads and closes.
static LProcessResult LHTTPConnectFor(LProcessInterface& job, LIPSocketTCP& socket, const char* host)
{
    return ProcessHTTPConnect(job, socket, host, 60000);
}
static LProcessResult LHTTPConnectFor(LProcessInterface& job, LSSLSocketTCP& socket, const char* host)
{
    return ProcessHTTPSConnect(job, socket, host, 60000);
}

template <class Socket>
static LProcessResult LHTTPConnectAndDownload(LProcessInterface& job, const char* url, const char* filePath,
                                              bool followRedirection)
{
    char host[kLIPHostSize];
    char path[1024];
    if (!ProcessHTTPSplitHost(url, host, path, sizeof path)) return LProcessResultFailure;
    Socket socket;
    const LProcessResult result = LHTTPConnectFor(job, socket, host);
    if (result != LProcessResultSuccess) return result;
    return ProcessHTTPDownloadFile(job, socket, url, filePath, followRedirection);
}

LProcessResult ProcessHTTPDownloadFile(LProcessInterface& job, const char* url, const char* filePath,
                                       bool followRedirection)
{
    return LHTTPConnectAndDownload<LIPSocketTCP>(job, url, filePath, followRedirection);
}

LProcessResult ProcessHTTPSDownloadFile(LProcessInterface& job, const char* url, const char* filePath,
                                        bool followRedirection)
{
    return LHTTPConnectAndDownload<LSSLSocketTCP>(job, url, filePath, followRedirection);
}

// --- Form post and file upload ---

LProcessResult ProcessHTTPPostForm(LProcessInterface& job, const char* url, const char* formBody, unsigned int ms)
{
    char host[kLIPHostSize];
    char path[kLIPHostSize];
    if (!formBody) formBody = "";
    if (!ProcessHTTPSplitHost(url, host, path, sizeof path)) return LProcessResultFailure;
    LStringLongTemplate<char> request;
    const uint64_t bodyLength = strlen(formBody);
    request.sprintf("POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: %lu\r\n\r\n",
                    path[0] ? path : "/", host, (unsigned long)bodyLength);
    if (request.length >= 2048) return LProcessResultFailure;
    LIPSocketTCP socket;
    LProcessResult result = ProcessHTTPConnect(job, socket, host, ms);
    if (result == LProcessResultSuccess) result = ProcessSend(job, socket, request.GetBuffer(), request.length, ms);
    if (result == LProcessResultSuccess) result = ProcessSend(job, socket, formBody, bodyLength, ms);
    int status = 0;
    if (result == LProcessResultSuccess) result = LHTTPReadStatus(job, socket, ms, status);
    if (result != LProcessResultSuccess) return result;
    return status >= 200 && status <= 299 ? LProcessResultSuccess : LProcessResultFailure;
}

LProcessResult ProcessHTTPPostFileAsFormData(LProcessInterface& job, const char* url, const char* filePath,
                                             const char* fileName, const char* contentType, int& status,
                                             unsigned int ms)
{
    status = 0;
    if (job.IsToStop()) return LProcessResultStopped;
    const int file = LFile::OpenLocked(filePath, O_RDONLY | O_NONBLOCK, 0, LOCK_SH, 200);
    if (file < 0) return LProcessResultFailure;
    struct FileCloser {
        int descriptor;
        ~FileCloser() { close(descriptor); }
    } closer{file};
    char host[kLIPHostSize];
    char path[8194];
    if (!ProcessHTTPSplitHost(url, host, path, sizeof path)) return LProcessResultFailure;
    if (job.IsToStop()) return LProcessResultStopped;
    LIPSocketTCP socket;
    LProcessResult result = ProcessHTTPConnect(job, socket, host, ms);
    if (result != LProcessResultSuccess) return result;

    LStringLongTemplate<char> partHead;
    partHead.sprintf("--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\nContent-Type: %s\r\n\r\n",
                     kLHTTPBoundary, fileName ? fileName : "", contentType ? contentType : "");
    struct stat st;
    const uint64_t fileSize = fstat(file, &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
    const uint64_t total = fileSize + partHead.length + 35;
    if (total > 4294967294u) return LProcessResultFailure;
    LStringLongTemplate<char> head;
    head.sprintf("POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: multipart/form-data; boundary=%s\r\n"
                 "Content-Length: %lu\r\n\r\n",
                 path[0] ? path : "/", host, kLHTTPBoundary, (unsigned long)total);
    if (job.IsToStop()) return LProcessResultStopped;
    result = ProcessSend(job, socket, head.GetBuffer(), head.length, ms);
    if (result != LProcessResultSuccess) return result;
    if (job.IsToStop()) return LProcessResultStopped;
    result = ProcessSend(job, socket, partHead.GetBuffer(), partHead.length, ms);
    if (result != LProcessResultSuccess) return result;

    uint64_t sent = 0;
    while (sent < fileSize) {
        if (job.IsToStop()) return LProcessResultStopped;
        unsigned char piece[4096];
        const uint64_t want = fileSize - sent < sizeof piece ? fileSize - sent : sizeof piece;
        uint64_t got = 0;
        while (got < want) {
            const ssize_t n = read(file, piece + got, want - got);
            if (n <= 0) return LProcessResultFailure;  // the file shrank while it was sent
            got += uint64_t(n);
        }
        result = ProcessSend(job, socket, piece, want, ms);
        if (result != LProcessResultSuccess) return result;
        sent += want;
        job.SetProgress(double(sent) / double(fileSize));
    }
    if (job.IsToStop()) return LProcessResultStopped;
    LStringLongTemplate<char> tail;
    tail.sprintf("\r\n--%s--\r\n", kLHTTPBoundary);
    result = ProcessSend(job, socket, tail.GetBuffer(), tail.length, ms);
    if (result != LProcessResultSuccess) return result;
    return LHTTPReadStatus(job, socket, 30000, status);
}

// --- Any request over TLS ---

template <class Socket>
LProcessResult ProcessRecvAll(LProcessInterface& job, Socket& socket, LVector<unsigned char>& reply, unsigned int ms)
{
    for (;;) {
        const uint64_t held = reply.size;
        if (!reply.SetSizeLarge(held + 32768)) return LProcessResultFailure;
        uint64_t n = 0;
        const LProcessResult result = ProcessRecvReadyOrClose(job, socket, reply.data + held, 32768, n, ms);
        reply.size = held + n;
        if (result != LProcessResultSuccess) return result;
        if (n == 0) return LProcessResultSuccess;
    }
}

template <class Socket>
LProcessResult ProcessHTTPSendRequestHeadersTemplated(LProcessInterface& job, Socket& socket, const char* method,
                                                      const char* path, const char* hostText,
                                                      const char* extraHeaders, uint64_t bodyLength,
                                                      unsigned int ms)
{
    LStringLongTemplate<char> head;
    head.sprintf("%s %s HTTP/1.0\r\nHost: %s\r\nContent-Length: %lu\r\n%s%s\r\n", method, path[0] ? path : "/",
                 hostText, (unsigned long)bodyLength, extraHeaders ? extraHeaders : "", extraHeaders ? "\r\n" : "");
    return ProcessSend(job, socket, head.GetBuffer(), head.length, ms);
}

template <class Socket>
LProcessResult ProcessHTTPReceiveResponseTemplated(LProcessInterface& job, Socket& socket, int& status,
                                                   LVector<unsigned char>& reply, unsigned int ms)
{
    LProcessResult result = LHTTPReadStatus(job, socket, ms, status);
    if (result != LProcessResultSuccess) return result;
    bool declared = false;
    uint64_t length = 0;
    result = LHTTPReadHeaders(job, socket, ms, declared, length);
    if (result != LProcessResultSuccess) return result;
    if (!declared) {
        result = ProcessRecvAll(job, socket, reply, ms);
    } else {
        // Up to 64 MB of a declared length is reserved at once; beyond that the reply grows with
        // what arrives, so a hostile length allocates nothing it does not receive.
        const uint64_t reserve = (length < kLHTTPReserveLimit ? length : kLHTTPReserveLimit) + 1;
        if (reply.capacity < reserve && !reply.SetArrayCapacityLarge(reserve)) return LProcessResultFailure;
        while (reply.size < length && result == LProcessResultSuccess) {
            const uint64_t held = reply.size;
            const uint64_t want = length - held < 1048576 ? length - held : 1048576;
            if (!reply.SetSizeLarge(held + want)) return LProcessResultFailure;
            uint64_t n = 0;
            result = ProcessRecvBytes(job, socket, reply.data + held, want, n, ms);
            reply.size = held + n;
        }
    }
    if (result != LProcessResultSuccess) return result;
    // One 0 byte after the body, for callers that read it as text.
    const uint64_t size = reply.size;
    if (!reply.SetSizeLarge(size + 1)) return LProcessResultFailure;
    reply.data[size] = 0;
    reply.size = size;
    return LProcessResultSuccess;
}

template <class Socket>
LProcessResult ProcessHTTPRequestTemplated(LProcessInterface& job, Socket& socket, const char* method,
                                           const char* hostText, const char* path, const char* extraHeaders,
                                           const void* body, uint64_t bodyLength, int& status,
                                           LVector<unsigned char>& reply, unsigned int sendMs,
                                           unsigned int receiveMs)
{
    status = 0;
    reply.SetSize(0);
    if (socket.socket < 0) return LProcessResultFailure;
    LProcessResult result =
        ProcessHTTPSendRequestHeadersTemplated(job, socket, method, path, hostText, extraHeaders, bodyLength, sendMs);
    if (result == LProcessResultSuccess && bodyLength != 0) result = ProcessSend(job, socket, body, bodyLength, sendMs);
    if (result != LProcessResultSuccess) return result;
    return ProcessHTTPReceiveResponseTemplated(job, socket, status, reply, receiveMs);
}

LProcessResult ProcessHTTPSRequest(LProcessInterface& job, const char* method, const char* url,
                                   const char* extraHeaders, const void* body, uint64_t bodyLength, int& status,
                                   LVector<unsigned char>& reply, unsigned int sendMs, unsigned int receiveMs)
{
    status = 0;
    reply.SetSize(0);
    char host[kLIPHostSize];
    char path[8194];
    if (!ProcessHTTPSplitHost(url, host, path, sizeof path)) return LProcessResultFailure;
    LSSLSocketTCP socket;
    const LProcessResult result = ProcessHTTPSConnect(job, socket, host, 60000);
    if (result != LProcessResultSuccess) return result;
    return ProcessHTTPRequestTemplated(job, socket, method, host, path, extraHeaders, body, bodyLength, status, reply,
                                       sendMs, receiveMs);
}

template LProcessResult ProcessHTTPDownloadFile<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, const char*,
                                                              const char*, bool);
template LProcessResult ProcessHTTPDownloadFile<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, const char*,
                                                               const char*, bool);
template LProcessResult ProcessRecvAll<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, LVector<unsigned char>&,
                                                     unsigned int);
template LProcessResult ProcessRecvAll<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, LVector<unsigned char>&,
                                                      unsigned int);
template LProcessResult ProcessHTTPRequestTemplated<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, const char*,
                                                                  const char*, const char*, const char*,
                                                                  const void*, uint64_t, int&,
                                                                  LVector<unsigned char>&, unsigned int,
                                                                  unsigned int);
template LProcessResult ProcessHTTPRequestTemplated<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, const char*,
                                                                   const char*, const char*, const char*,
                                                                   const void*, uint64_t, int&,
                                                                   LVector<unsigned char>&, unsigned int,
                                                                   unsigned int);
