// OAuth 1.0a request signing with HMAC-SHA1, and the three HTTP calls that carry its
// "Authorization" header: a GET into a text or a file, a POST or PUT with a text or file body,
// and a multipart/form-data POST that waits for "100 Continue" before it sends its parts.
// The calls are job steps (0 done, 1 stopped, 2 failed) and set no error texts: the caller
// words a failure, usually from the reply text handed back also for error statuses.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

class LSSLSocketTCP;

// --- Signing ---

// Appends c unchanged when it is an ASCII letter, a digit or one of "-._~", else "%" and two
// upper-case hexadecimal digits.
template <class Writer>
void LOAuthURIEncodeToWriterDirect(Writer& writer, char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char b = (unsigned char)c;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~') {
        writer.Put(c);
        return;
    }
    writer.Put('%');
    writer.Put(kHex[b >> 4]);
    writer.Put(kHex[b & 15]);
}

// Appends every byte of text encoded.
void LOAuthURIEncodeAppend(LStringLongTemplate<char>& out, const char* text, uint64_t length);

// One parameter, encoded: name, "=", value. Sorted by name, then by value.
struct ParameterItem {
    ParameterItem* next = nullptr;
    LStringLongTemplate<char> text;
    uint64_t nameLength = 0;  // bytes of the encoded name at the start of text
};
int LListSortCompare(const ParameterItem& a, const ParameterItem& b);

// Makes a request's nonce and timestamp (260 bytes each). Tests fix both through this.
typedef void (*LOAuthNonceMaker)(char* nonce, char* timestamp);
// Replaces the maker; null restores the clock and random one. Returns the one in force before.
LOAuthNonceMaker LOAuthSetNonceMaker(LOAuthNonceMaker maker);

// The base URL of a request (RFC 5849 3.4.1.2): scheme and host in lower case, a port only when
// it is not the scheme's default, the path as written ("/" when there is none). query points
// at the text after "?" ("" when none). False for a URL without "scheme://host" or whose path
// passes 259 characters.
[[nodiscard]] bool LOAuthBaseURL(LStringLongTemplate<char>& out, const char* url, const char** query);

// One request's credentials and the nonce and timestamp its signing made.
struct LOAuth {
    char consumerKey[260] = {};
    char consumerSecret[260] = {};
    char token[260] = {};        // empty for the first step of a login
    char tokenSecret[260] = {};  // empty when there is none
    char nonce[260] = {};
    char timestamp[260] = {};

    // Copies the four credentials; false (record unchanged) when one does not fit.
    [[nodiscard]] bool SetCredentials(const char* key, const char* secret, const char* token_,
                                      const char* tokenSecret_);

    // Makes a new nonce and timestamp and writes the normalised parameter text: the protocol's
    // parameters and those of extraParameters (form-encoded, "+" a blank), each decoded and
    // encoded again, sorted, joined with "&".
    [[nodiscard]] bool SerializeParameters(LStringLongTemplate<char>& out, const char* extraParameters);
    // The signature base string: method, base URL and parameters, each encoded, joined by "&".
    // The parameters are those given when not empty, otherwise the URL's query.
    [[nodiscard]] bool GetStringToSign(LStringLongTemplate<char>& out, const char* method, const char* url,
                                       const char* parameters);
    // The HMAC-SHA1 signature in base64, encoded.
    [[nodiscard]] bool GetOAuthSignature(LStringLongTemplate<char>& out, const char* method, const char* url,
                                         const char* parameters);
    // "Authorization: OAuth realm=...,oauth_signature=..." without a line end. realm may be
    // null; signatureMethod "PLAINTEXT" signs in clear, anything else with HMAC-SHA1.
    [[nodiscard]] bool GetAuthorizationHeader(LStringLongTemplate<char>& out, const char* method, const char* url,
                                              const char* realm, const char* signatureMethod,
                                              const char* parameters);
};

// --- Signed HTTP calls ---

// One part of a multipart post: a text (value), a file (value is its path, isFile) or a byte
// block (block and blockLength, not 0).
struct LHTTPPostFormData {
    const char* name = "";
    const char* value = "";
    const void* block = nullptr;  // not owned
    uint64_t blockLength = 0;
    const char* contentType = "";
    bool isFile = false;
};

enum LOAuthErrorCode : int {
    kLOAuthErrorNone = 0,
    kLOAuthErrorClientStatus = 1,  // the multipart post's final reply had a 4xx status
};

// GET url with "?" and query when query is not empty; extraHeaders are header lines joined by
// "\r\n" without a last line end (or null). With replyOut the body is collected there (also
// for an error status, which then gives 2); without it the body goes into filePath, written
// beside it and renamed over it once complete, and with followRedirection a 3xx is followed
// (resolved against url, never from https to http). statusOut and eTagOut (260 bytes) may be
// null.
LProcessResult LOAuthHTTPGetData(LProcessInterface& job, const char* url, const char* query, const char* extraHeaders,
                                 const char* filePath, LStringLongTemplate<char>* replyOut, int* statusOut,
                                 bool followRedirection, char* eTagOut);

// method ("POST", "PUT", ...) with body, or with the file at filePath when body is null. 0 for
// a 2xx status, 2 otherwise; with replyOut the reply body (declared length, chunks, or up to
// the close) is collected there.
LProcessResult LOAuthHTTPPutPostData(LProcessInterface& job, const char* method, const char* url,
                                     const char* bodyPrefix, const char* extraHeaders, const char* filePath,
                                     const char* body, LStringLongTemplate<char>* replyOut, const char* contentType);

// Writes the head of part into out and returns the part's whole length in bytes (head, data
// and the line end after it).
uint64_t LOAuthCreateMultipartParameterHeader(const char* boundary, LStringLongTemplate<char>& out,
                                              const LHTTPPostFormData& part);

// Posts the parts as multipart/form-data with "Expect: 100-continue": the parts go out only
// after the interim "100". A 4xx final reply sets errorCode.
LProcessResult LOAuthHTTPPostMultipartForm(LProcessInterface& job, const char* url, const char* extraHeaders,
                                           const LHTTPPostFormData* parts, uint64_t partCount,
                                           LStringLongTemplate<char>* replyOut, LOAuthErrorCode& errorCode);

// --- Reply readers ---

// What the header lines of a reply said.
struct LOAuthReplyHead {
    bool declared = false;  // a Content-Length came
    uint64_t length = 0;
    bool chunked = false;   // Transfer-Encoding: chunked
    char eTag[260] = {};
};

// Reads header lines up to the empty one. 2 for a line that cannot be read, a malformed or
// contradicting length, or an ETag that does not fit.
LProcessResult LOAuthReadReplyHeaders(LProcessInterface& job, LSSLSocketTCP& socket, unsigned int ms,
                                      LOAuthReplyHead& head);
// Reads the body the head announces into reply: chunks by their sizes, a declared length
// exactly, or else everything up to the peer's close. A stop (1) or a short or malformed body
// (2) leaves reply empty.
LProcessResult LOAuthReadReplyBody(LProcessInterface& job, LSSLSocketTCP& socket, const LOAuthReplyHead& head,
                                   LStringLongTemplate<char>& reply, unsigned int ms);
// The size of a chunk-size line ("1a2b", optional extensions after ";"); false when it is no
// hexadecimal number below 2^63.
[[nodiscard]] bool LOAuthParseChunkSize(const char* line, uint64_t& size);
