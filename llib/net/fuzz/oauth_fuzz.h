// The bodies of the fuzzers of the signed calls' reply readers, the Twitter reply parsers and
// the URL-scheme dispatch, shared with the test that replays the inputs kept from them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/gen/hashtable.h"
#include "llib/gen/urischemehandler.h"
#include "llib/net/oauth.h"
#include "llib/net/ssl.h"
#include "llib/net/twitter.h"
#include "net_fuzz.h"

namespace vgfuzz {

// A reply after its status line, read through a socket pair: the header lines, then the body
// they announce (chunks, a declared length, or up to the close).
inline void FuzzOAuthReply(const uint8_t* data, size_t size)
{
    const int descriptor = FuzzSocketWithInput(data, size);
    if (descriptor < 0) return;
    LSSLSocketTCP socket;  // plain until secured: the readers work on it as on TLS
    socket.socket = descriptor;
    LProcessInterfaceVoid job;
    LOAuthReplyHead head;
    if (LOAuthReadReplyHeaders(job, socket, 1000, head) == LProcessResultSuccess) {
        if (strlen(head.eTag) >= sizeof head.eTag) abort();
        LStringLongTemplate<char> reply;
        const LProcessResult result = LOAuthReadReplyBody(job, socket, head, reply, 1000);
        if (result == LProcessResultSuccess && reply.length > size) abort();
        if (result != LProcessResultSuccess && reply.length != 0) abort();
        if (result == LProcessResultSuccess && head.declared && !head.chunked && reply.length != head.length) abort();
    }
    socket.CloseSocketAndContext();
    // The chunk-size rule on every line.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        uint64_t chunk = 0;
        if (LOAuthParseChunkSize(text.substr(start, end - start).c_str(), chunk) && chunk > uint64_t(INT64_MAX))
            abort();
        start = end + 1;
    }
}

// A reply text of the service through each parser that reads one.
inline void FuzzTwitterReply(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* json = text.c_str();
    double code = 0;
    LStringLongTemplate<char> message;
    if (!LTwitterResponseErrorParse(code, message, json) && (code != 0 || message.length != 0)) abort();
    LProcessInterfaceVoid job;
    LTwitterSetErrorFromResponse(job, json, "prefix");
    unsigned int wait = 0;
    if (LTwitterMediaFileFinalizeResponseParse(json, wait) && wait > 600000) abort();
    if (LTwitterMediaFileStatusResponseParse(json, wait) && wait > 600000) abort();
    char token[260], verifier[260];
    const bool found = LTwitterParseRedirectURIPath(json, token, verifier);
    if (strlen(token) >= 260 || strlen(verifier) >= 260 || (found && !verifier[0])) abort();
    LHashTable form;  // the token replies are forms
    form.LoadHTTPStringUTF8(json);
    (void)form.GetString("oauth_token", "");
}

// What a scheme call receives.
inline void FuzzURISchemeReceived(const char* text, uint64_t)
{
    const size_t n = strlen(text);
    if (n > 259) abort();
}

// A URL handed to the program as if a browser had opened it.
inline void FuzzURIScheme(const uint8_t* data, size_t size)
{
    static const bool registered =
        LURISchemeHandler::ScriptAdd("fuzzscript", FuzzURISchemeReceived, 0) &&
        LURISchemeHandler::ScriptAdd("f", FuzzURISchemeReceived, 0);
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LURISchemeHandler::Invoke(text.c_str());
    const std::string url = "qnv.vellumgraph://" + text;
    LURISchemeHandler::Invoke(url.c_str());
}

}  // namespace vgfuzz
