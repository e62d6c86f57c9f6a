// A small HTTP/1.0 client made of job steps: fetch into a buffer, download into a file (one
// redirection followed), post a form, upload a file as multipart form data, and any request
// over TLS. Every request opens its own connection and reads until the declared length has
// come or the peer closes. Results 0 done, 1 stopped, 2 failed; no error texts are set here.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/net/netbase.h"

class LIPSocketTCP;
class LSSLSocketTCP;

// Size of a resolved redirection URL and of the lines read while looking for it.
constexpr uint64_t kLHTTPURLSize = 2048;

// --- URL helpers ---

// The host text (port included) into hostOut (kLIPHostSize bytes) and the rest from the first
// "/" after the host into pathOut (pathSize bytes, "" when there is none). False, with both
// empty, when either does not fit.
[[nodiscard]] bool ProcessHTTPSplitHost(const char* url, char* hostOut, char* pathOut, uint64_t pathSize);

// Scheme (before "://"), host (up to ":" or "/"), port text (after ":", up to "/") and path
// (after the "/", without it), each into kLIPHostSize bytes. False when one does not fit.
[[nodiscard]] bool ProcessHTTPSplitURL(const char* url, char* schemeOut, char* hostOut, char* pathOut,
                                       char* portOut);

// The status code of a reply text: the number after the first "HTTP/1." and two characters.
int LHTTPGetReturnCode(const char* reply);

// The URL without its last segment into out (kLIPHostSize bytes); a site root gives "" (true),
// a URL ending in "//" or longer than 259 characters gives false.
[[nodiscard]] bool LHTTPGetURLParent(char* out, const char* url);

// The target of a Location value against the URL that was requested, resolved as relative
// references are (a path replaces the base's last segment, "../" climbs, "/" starts at the
// site root, "//" keeps the scheme), into out (kLHTTPURLSize bytes). False when the base is no
// "scheme://host" URL or the result does not fit.
[[nodiscard]] bool LHTTPResolveRedirection(char* out, const char* baseURL, const char* location);

// --- Reply lines ---

// "HTTP/x.y nnn ..." (any letter case in "HTTP"): true with the three-digit status.
[[nodiscard]] bool LHTTPParseStatusLine(const char* line, int& status);
// Whether line is the header called name (any letter case), i.e. begins with name and ":".
[[nodiscard]] bool LHTTPHeaderNameIs(const char* line, const char* name);
// 1 for a Content-Length header with a length below 2^63 (length set), 0 for any other line,
// -1 for a Content-Length that is not such a number.
[[nodiscard]] int LHTTPParseContentLength(const char* line, uint64_t& length);

// --- Requests ---

// Splits the port off hostText (80 unless it names one), resolves and connects.
LProcessResult ProcessHTTPConnect(LProcessInterface& job, LIPSocketTCP& socket, const char* hostText,
                                  unsigned int ms);

// The raw reply (status line, headers, body) as text in buffer, cut to bufferSize - 1 bytes;
// 2 when the connect, a send or a wait failed (the peer's close is the normal end).
LProcessResult ProcessHTTPGet(LProcessInterface& job, const char* url, char* buffer, uint64_t bufferSize,
                              unsigned int ms);

// Downloads url into filePath over a connected socket. The body is written beside the target
// and renamed over it once complete, so a stop or a failure leaves the old file as it was. With
// followRedirection one 3xx is followed (never from https to http).
template <class Socket>
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& job, Socket& socket, const char* url, const char* filePath,
                                       bool followRedirection);
// Connects (60 s), downloads, closes: over plain TCP and over TLS.
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& job, const char* url, const char* filePath,
                                       bool followRedirection);
LProcessResult ProcessHTTPSDownloadFile(LProcessInterface& job, const char* url, const char* filePath,
                                        bool followRedirection);

// Posts an application/x-www-form-urlencoded body; 0 when the reply's status is 2xx.
LProcessResult ProcessHTTPPostForm(LProcessInterface& job, const char* url, const char* formBody, unsigned int ms);

// Uploads one file as the multipart field "file"; status is the reply's status code.
LProcessResult ProcessHTTPPostFileAsFormData(LProcessInterface& job, const char* url, const char* filePath,
                                             const char* fileName, const char* contentType, int& status,
                                             unsigned int ms);

// Any method over TLS: status and the reply body (followed by one 0 byte beyond its size).
// extraHeaders are header lines without the last line end, or null.
LProcessResult ProcessHTTPSRequest(LProcessInterface& job, const char* method, const char* url,
                                   const char* extraHeaders, const void* body, uint64_t bodyLength, int& status,
                                   LVector<unsigned char>& reply, unsigned int sendMs, unsigned int receiveMs);

// The steps of a request over a connected socket.
template <class Socket>
LProcessResult ProcessHTTPRequestTemplated(LProcessInterface& job, Socket& socket, const char* method,
                                           const char* hostText, const char* path, const char* extraHeaders,
                                           const void* body, uint64_t bodyLength, int& status,
                                           LVector<unsigned char>& reply, unsigned int sendMs,
                                           unsigned int receiveMs);
template <class Socket>
LProcessResult ProcessHTTPSendRequestHeadersTemplated(LProcessInterface& job, Socket& socket, const char* method,
                                                      const char* path, const char* hostText,
                                                      const char* extraHeaders, uint64_t bodyLength,
                                                      unsigned int ms);
template <class Socket>
LProcessResult ProcessHTTPReceiveResponseTemplated(LProcessInterface& job, Socket& socket, int& status,
                                                   LVector<unsigned char>& reply, unsigned int ms);
// Receives until the peer closes, growing reply by 32,768 bytes before each receive.
template <class Socket>
LProcessResult ProcessRecvAll(LProcessInterface& job, Socket& socket, LVector<unsigned char>& reply,
                              unsigned int ms);
