// The crash report's upload: a multipart form over TLS.
#include "llib/net/crashupload.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"
#include "llib/gen/stringlong.h"
#include "llib/net/http.h"

// The same text must stand in the request header, in the opening line and in the closing line, or
// the receiver cannot find the part.
static const char kLCrashUploadBoundary[] = "Vg4Kc9Rm2Tq7Yb3Wp8Hz1Ld6";
// 16 MiB, or 16,777,216 bytes. The whole form is built in memory, so this also bounds the
// allocation.
static const uint64_t kLCrashUploadMaxBytes = 16u << 20;

// A name or type that could end its header line or quoted word is refused.
static bool LCrashUploadHeaderWordOK(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (*p == '"' || *p == '\r' || *p == '\n') return false;
    return true;
}

LProcessResult ProcessHTTPSPostFileAsFormData(LProcessInterface& job, const char* url, const char* filePath,
                                              const char* fileName, const char* contentType, int& status,
                                              unsigned int ms)
{
    // Set first, so that each return before the request leaves the caller with 0 and not with an
    // old status.
    status = 0;
    if (job.IsToStop()) return LProcessResultStopped;
    if (!url || strncmp(url, "https://", 8) != 0) return LProcessResultFailure;
    fileName = fileName ? fileName : "";
    contentType = contentType ? contentType : "application/octet-stream";
    if (!LCrashUploadHeaderWordOK(fileName) || !LCrashUploadHeaderWordOK(contentType)) return LProcessResultFailure;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the
    // S_ISREG test below then refuses it. The shared lock is held until the descriptor is closed.
    const int file = LFile::OpenLocked(filePath, O_RDONLY | O_NONBLOCK, 0, LOCK_SH, 200);
    if (file < 0) return LProcessResultFailure;
    struct stat info;
    // The size is taken from the open descriptor, so it belongs to the very file that is read
    // below. A file of exactly the limit still passes.
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > kLCrashUploadMaxBytes) {
        close(file);
        return LProcessResultFailure;
    }
    LStringLongTemplate<char> head;
    head.sprintf("--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\nContent-Type: %s\r\n\r\n",
                 kLCrashUploadBoundary, fileName, contentType);
    LStringLongTemplate<char> tail;
    tail.sprintf("\r\n--%s--\r\n", kLCrashUploadBoundary);
    const uint64_t fileSize = uint64_t(info.st_size);
    LVector<unsigned char> body;
    // Head, file and tail are sized in one go, so the file is read straight into its final place.
    if (!body.SetSizeLarge(head.length + fileSize + tail.length)) {
        close(file);
        return LProcessResultFailure;
    }
    memcpy(body.data, head.GetBuffer(), head.length);
    uint64_t got = 0;
    // A read may bring less than was asked for, so the loop goes on until the size noted above is
    // reached. An interrupted read is repeated. Bytes added to the file after fstat are left out.
    while (got < fileSize) {
        const ssize_t n = read(file, body.data + head.length + got, size_t(fileSize - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += uint64_t(n);
    }
    close(file);
    // A file that shrank while it was read is not sent short.
    if (got != fileSize) return LProcessResultFailure;
    memcpy(body.data + head.length + fileSize, tail.GetBuffer(), tail.length);
    char headers[200];
    // The header names the bare boundary; in the body it has two dashes before it, and two more
    // after it at the end.
    snprintf(headers, sizeof headers, "Content-Type: multipart/form-data; boundary=%s", kLCrashUploadBoundary);
    LVector<unsigned char> reply;
    return ProcessHTTPSRequest(job, "POST", url, headers, body.data, body.size, status, reply, ms, ms);
}
