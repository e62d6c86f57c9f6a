// OAuth 1.0a signing and the signed HTTP calls.
#include "llib/net/oauth.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "llib/gen/sha1.h"
#include "llib/gen/stream.h"
#include "llib/gen/stringtools.h"
#include "llib/net/base64.h"
#include "llib/net/http.h"
#include "llib/net/ssl.h"
#include "netinternal.h"

// --- Percent-encoding ---

void LOAuthURIEncodeAppend(LStringLongTemplate<char>& out, const char* text, uint64_t length)
{
    // The text is taken by length, not up to a terminator, and is added behind what out already
    // holds; callers build longer texts from several calls.
    LStringLongTemplateAppender<char> writer(out);
    for (uint64_t i = 0; i < length; ++i) LOAuthURIEncodeToWriterDirect(writer, text[i]);
}

static void LOAuthURIEncodeAppend(LStringLongTemplate<char>& out, const char* text)
{
    LOAuthURIEncodeAppend(out, text, strlen(text));
}

// --- Nonce and timestamp ---

static std::atomic<unsigned> gLOAuthNonceCounter{0};

// The counter and the seconds tell two signings of one second apart; sixteen letters from the
// system's random source make the nonce hard to guess.
static void LOAuthMakeNonceDefault(char* nonce, char* timestamp)
{
    const time_t now = time(nullptr);
    // fetch_add hands each caller its own number, so threads that sign at the same moment still
    // differ in the counter digits until 100 signings have gone by.
    const unsigned counter = gLOAuthNonceCounter.fetch_add(1);
    unsigned char random[16];
    size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = getrandom(random + got, sizeof random - got, 0);
        // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until all 16 are there.
        if (n > 0) got += size_t(n);
    }
    // Counter 7 at a time ending in 123 gives "07123"; with the sixteen letters the nonce is 21
    // characters. The 260 is the size of the nonce and timestamp buffers.
    int at = snprintf(nonce, 260, "%02u%03u", counter % 100, unsigned(now % 1000));
    for (unsigned char r : random) nonce[at++] = char('a' + r % 26);
    nonce[at] = 0;
    snprintf(timestamp, 260, "%lld", (long long)now);
}

// Null stands for LOAuthMakeNonceDefault; SerializeParameters makes that choice at each signing.
static std::atomic<LOAuthNonceMaker> gLOAuthNonceMaker{nullptr};

LOAuthNonceMaker LOAuthSetNonceMaker(LOAuthNonceMaker maker)
{
    // The former maker comes back, so a caller can put it in place again later; null may be passed
    // to return to the default.
    return gLOAuthNonceMaker.exchange(maker);
}

// --- Parameters ---

int LListSortCompare(const ParameterItem& a, const ParameterItem& b)
{
    // Name and value are compared apart because "=" would disturb the order in a joined text:
    // "a-b=1" would come before "a=1", as "-" is below "=", though the name "a" is a prefix of
    // "a-b" and must come first.
    const char* x = a.text.GetBuffer();
    const char* y = b.text.GetBuffer();
    const uint64_t shorter = a.nameLength < b.nameLength ? a.nameLength : b.nameLength;
    int order = memcmp(x, y, size_t(shorter));
    // When one name is the beginning of the other, the shorter sorts first.
    if (order == 0 && a.nameLength != b.nameLength) order = a.nameLength < b.nameLength ? -1 : 1;
    // Equal names are ordered by value. Both texts start with "=" at this point, so it does not
    // affect the result.
    if (order == 0) order = strcmp(x + a.nameLength, y + b.nameLength);
    return order;
}

// Adds one parameter from its plain name and value.
static void LOAuthAddParameter(LList<ParameterItem>& items, const char* name, uint64_t nameLength, const char* value,
                               uint64_t valueLength)
{
    ParameterItem* item = new ParameterItem;
    LOAuthURIEncodeAppend(item->text, name, nameLength);
    // The length is taken after encoding, since LListSortCompare works on the encoded text: the
    // name "a b" counts 5 characters as "a%20b".
    item->nameLength = item->text.length;
    item->text.Append('=');
    LOAuthURIEncodeAppend(item->text, value, valueLength);
    // The place in the list does not matter, because SerializeParameters sorts before it writes.
    // Repeated names stay as separate items.
    items.AddHead(item);
}

// Decodes a form-encoded piece of length bytes ("+" a blank) into out.
static void LOAuthFormDecode(LStringLongTemplate<char>& out, const char* text, uint64_t length)
{
    LStringLongTemplate<char> piece;
    // The decoder is given no length, so the piece is copied out first; otherwise it would run on
    // into the following pairs.
    piece.AssignSubStringInternal(text, length, 0, length);
    out.Clear();
    LStringLongTemplateWriter<char> writer(out);
    LURIDecodeToWriterDirect(writer, piece.GetBuffer());
}

// Adds the pairs of a form-encoded text, each decoded.
static void LOAuthAddFormParameters(LList<ParameterItem>& items, const char* text)
{
    const char* p = text;
    while (*p) {
        // Empty pieces are skipped and a name without "=" gets an empty value: "a=1&&b" adds "a=1"
        // and "b=".
        const size_t pieceLength = strcspn(p, "&");
        if (pieceLength > 0) {
            const char* equals = static_cast<const char*>(memchr(p, '=', pieceLength));
            const size_t nameLength = equals ? size_t(equals - p) : pieceLength;
            LStringLongTemplate<char> name, value;
            LOAuthFormDecode(name, p, nameLength);
            if (equals) LOAuthFormDecode(value, equals + 1, pieceLength - nameLength - 1);
            // Decoding and then encoding anew brings different spellings of one character to a
            // single form, so the signed text does not depend on how the caller escaped it.
            LOAuthAddParameter(items, name.GetBuffer(), name.length, value.GetBuffer(), value.length);
        }
        p += pieceLength;
        if (*p == '&') ++p;
    }
}

bool LOAuth::SetCredentials(const char* key, const char* secret, const char* token_, const char* tokenSecret_)
{
    const char* given[4] = {key ? key : "", secret ? secret : "", token_ ? token_ : "",
                            tokenSecret_ ? tokenSecret_ : ""};
    // All four lengths are checked before the first copy, so a refusal leaves the old credentials
    // whole. The longest accepted text has 259 characters; null counts as empty.
    for (const char* g : given)
        if (strlen(g) >= 260) return false;
    strcpy(consumerKey, given[0]);
    strcpy(consumerSecret, given[1]);
    strcpy(token, given[2]);
    strcpy(tokenSecret, given[3]);
    return true;
}

bool LOAuth::SerializeParameters(LStringLongTemplate<char>& out, const char* extraParameters)
{
    out.Clear();
    // Each call makes a new nonce and timestamp and keeps them in the object.
    // GetAuthorizationHeader later writes these same values, so another signing in between would
    // part the header from its signature. One LOAuth object therefore serves one request at a
    // time.
    LOAuthNonceMaker maker = gLOAuthNonceMaker.load();
    (maker ? maker : LOAuthMakeNonceDefault)(nonce, timestamp);
    // A replaced maker may have filled its buffers to the last byte; this ends both texts before
    // strlen reads them.
    nonce[259] = timestamp[259] = 0;

    LList<ParameterItem> items;
    const struct {
        const char* name;
        const char* value;
    } fixed[] = {
        {"oauth_consumer_key", consumerKey}, {"oauth_nonce", nonce},   {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", timestamp},      {"oauth_token", token},   {"oauth_version", "1.0"},
    };
    // These six take part in the sort together with the caller's parameters. The token is listed
    // even when it is empty, as it is in the header.
    for (const auto& f : fixed) LOAuthAddParameter(items, f.name, strlen(f.name), f.value, strlen(f.value));
    if (extraParameters) LOAuthAddFormParameters(items, extraParameters);
    // The receiver rebuilds this text from the request and compares signatures, so the order must
    // follow from the parameters alone.
    items.Sort();
    for (const ParameterItem* item = items.head; item; item = item->next) {
        // The separator goes before each item but the first, so the text neither starts nor ends
        // with "&".
        if (item != items.head) out.Append('&');
        out.Append(item->text);
    }
    return true;
}

bool LOAuthBaseURL(LStringLongTemplate<char>& out, const char* url, const char** query)
{
    out.Clear();
    // query gets an empty text at once, so a caller may read it after a failure too. On success it
    // points into url and lives only as long as url does.
    if (query) *query = "";
    if (!url) return false;
    const char* separator = strstr(url, "://");
    if (!separator || separator == url) return false;
    const char* host = separator + 3;
    const size_t hostLength = strcspn(host, "/:?#");
    if (hostLength == 0) return false;
    const char* rest = host + hostLength;
    const char* port = "";
    size_t portLength = 0;
    if (*rest == ':') {
        port = rest + 1;
        portLength = strcspn(port, "/?#");
        rest = port + portLength;
    }
    const size_t pathLength = strcspn(rest, "?#");
    // Longer paths are refused, not cut, since a signature over a cut path would not match the
    // request.
    if (pathLength > 259) return false;

    for (const char* p = url; p < separator; ++p) out.Append(char(tolower((unsigned char)*p)));
    out.Append("://");
    for (size_t i = 0; i < hostLength; ++i) out.Append(char(tolower((unsigned char)host[i])));
    // The scheme's own port is dropped, so "https://h:443/" and "https://h/" sign alike.
    const uint64_t schemeLength = uint64_t(separator - url);
    const bool defaultPort = (portLength == 2 && !strncmp(port, "80", 2) && schemeLength == 4 &&
                              !strncasecmp(url, "http", 4)) ||
                             (portLength == 3 && !strncmp(port, "443", 3) && schemeLength == 5 &&
                              !strncasecmp(url, "https", 5));
    if (portLength > 0 && !defaultPort) {
        out.Append(':');
        out.Append(port, portLength);
    }
    // An empty path counts as "/", the form in which LOAuthSplitRequestURL puts it on the request
    // line.
    if (rest[0] != '/') out.Append('/');
    out.Append(rest, pathLength);
    if (query && rest[pathLength] == '?') {
        *query = rest + pathLength + 1;
    }
    return true;
}

bool LOAuth::GetStringToSign(LStringLongTemplate<char>& out, const char* method, const char* url,
                             const char* parameters)
{
    out.Clear();
    LStringLongTemplate<char> base;
    const char* query = "";
    if (!method || !LOAuthBaseURL(base, url, &query)) return false;
    LStringLongTemplate<char> queryText;
    // LOAuthBaseURL leaves a fragment on the query; it is cut here, as it is not sent to the
    // server.
    queryText.AssignSubStringInternal(query, strlen(query), 0, strcspn(query, "#"));
    LStringLongTemplate<char> normalised;
    const bool given = parameters && parameters[0];
    // Only one source feeds the signature: parameters when it holds text, otherwise the URL's own
    // query.
    if (!SerializeParameters(normalised, given ? parameters : queryText.GetBuffer())) return false;
    out.Append(method);
    out.Append('&');
    LOAuthURIEncodeAppend(out, base.GetBuffer(), base.length);
    out.Append('&');
    // The normalised text is encoded a second time as a whole, so the only bare "&" signs are the
    // two that divide method, URL and parameters. "a=1&b=2" becomes "a%3D1%26b%3D2", and a "%20"
    // in it becomes "%2520".
    LOAuthURIEncodeAppend(out, normalised.GetBuffer(), normalised.length);
    return true;
}

bool LOAuth::GetOAuthSignature(LStringLongTemplate<char>& out, const char* method, const char* url,
                               const char* parameters)
{
    out.Clear();
    LStringLongTemplate<char> base;
    if (!GetStringToSign(base, method, url, parameters)) return false;
    LStringLongTemplate<char> key;
    LOAuthURIEncodeAppend(key, consumerSecret);
    // The "&" stays even when the token secret is empty, as in the call that asks for a first
    // token.
    key.Append('&');
    LOAuthURIEncodeAppend(key, tokenSecret);
    unsigned char digest[21];
    LHMACSHA(base.GetBuffer(), size_t(base.length), key.GetBuffer(), size_t(key.length), digest);
    LStringLongTemplate<char> text;
    // Only the 20 bytes of a SHA-1 digest are encoded. They make 28 characters that end in "=", so
    // the result ends in "%3D" after the encoding below.
    LBase64Encode(digest, 20, text, kLBase64NoLineBreaks);
    LOAuthURIEncodeAppend(out, text.GetBuffer(), text.length);
    return true;
}

bool LOAuth::GetAuthorizationHeader(LStringLongTemplate<char>& out, const char* method, const char* url,
                                    const char* realm, const char* signatureMethod, const char* parameters)
{
    out.Clear();
    const bool plain = signatureMethod && !strcmp(signatureMethod, "PLAINTEXT");
    LStringLongTemplate<char> signature;
    if (plain) {
        signature = consumerSecret;
        signature.Append('&');
        signature.Append(tokenSecret);
    } else if (!GetOAuthSignature(signature, method, url, parameters)) {
        return false;
    }
    out.Append("Authorization: OAuth realm=\"");
    out.Append(realm ? realm : "");
    out.Append("\",oauth_version=\"1.0\"");
    const struct {
        const char* name;
        const char* value;
    } items[] = {{"oauth_consumer_key", consumerKey}, {"oauth_token", token}, {"oauth_timestamp", timestamp},
                 {"oauth_nonce", nonce}};
    // This must come after the signature: GetOAuthSignature fills timestamp and nonce on its way
    // through SerializeParameters, and the header has to name the very values that were signed.
    for (const auto& item : items) {
        out.Append(",");
        out.Append(item.name);
        out.Append("=\"");
        LOAuthURIEncodeAppend(out, item.value);
        out.Append("\"");
    }
    out.Append(",oauth_signature_method=\"");
    out.Append(plain ? "PLAINTEXT" : "HMAC-SHA1");
    out.Append("\",oauth_signature=\"");
    // The HMAC signature is already percent-encoded; encoding it again would turn "%3D" into
    // "%253D". The header gets no line end here, since LOAuthRequestHead adds one behind its extra
    // lines.
    out.Append(signature);
    out.Append("\"");
    return true;
}

// --- Connections ---

// A request's address: scheme, host, port, the host text of the Host header and the target.
struct LOAuthRequestURL {
    // Picks the default port and whether LOAuthConnect turns on TLS; a URL without a scheme leaves
    // it false.
    bool secure = false;
    char host[kLIPHostSize] = {};
    char hostText[kLIPHostSize] = {};  // host, and ":port" when the URL names one
    uint16_t port = 0;
    LStringLongTemplate<char> target;  // path and query, "/" at least
};

// "http://" or "https://" (any letter case, TLS for https), a host up to "/", ":" or "?", an
// optional port from 1 to 65535, then the target. False for anything else.
static bool LOAuthSplitRequestURL(const char* url, LOAuthRequestURL& out)
{
    if (!url) return false;
    const char* host = url;
    if (const char* separator = strstr(url, "://")) {
        const size_t schemeLength = size_t(separator - url);
        out.secure = schemeLength == 5 && !strncasecmp(url, "https", 5);
        // A named scheme must be one of the two; without a scheme the text is taken as host first,
        // over plain HTTP on port 80.
        if (!out.secure && !(schemeLength == 4 && !strncasecmp(url, "http", 4))) return false;
        host = separator + 3;
    }
    const size_t hostLength = strcspn(host, "/:?#");
    if (hostLength == 0 || hostLength >= sizeof out.host) return false;
    memcpy(out.host, host, hostLength);
    out.host[hostLength] = 0;
    const char* rest = host + hostLength;
    out.port = out.secure ? 443 : 80;
    if (*rest == ':') {
        const size_t portLength = strcspn(rest + 1, "/?#");
        // Five digits at most keep value within 99999, so the sum cannot overflow before the range
        // test.
        if (portLength == 0 || portLength > 5) return false;
        unsigned value = 0;
        // Counting starts at 1 because rest[0] is the colon.
        for (size_t i = 1; i <= portLength; ++i) {
            if (rest[i] < '0' || rest[i] > '9') return false;
            value = value * 10 + unsigned(rest[i] - '0');
        }
        if (value == 0 || value > 65535) return false;
        out.port = uint16_t(value);
        rest += 1 + portLength;
    }
    // rest now stands behind the port, so the Host text takes it in as written: "h.example:8080"
    // has the host "h.example" and the whole as hostText.
    const size_t hostTextLength = size_t(rest - host);
    if (hostTextLength >= sizeof out.hostText) return false;
    memcpy(out.hostText, host, hostTextLength);
    out.hostText[hostTextLength] = 0;
    const size_t targetLength = strcspn(rest, "#");
    if (rest[0] != '/') out.target.Append('/');
    out.target.Append(rest, targetLength);
    return true;
}

// Resolves, connects and, for https, secures the socket (each within ms).
static LProcessResult LOAuthConnect(LProcessInterface& job, LSSLSocketTCP& socket, const LOAuthRequestURL& url,
                                    unsigned int ms)
{
    LIPAddressMultiHomedWithPort address;
    address.port = url.port;
    address.address.Resolve(url.host);
    // The socket gets the host name beside the resolved addresses. An empty address list is not
    // caught here but left to ProcessConnect.
    LProcessResult result = ProcessConnect(job, socket, url.host, address, ms);
    if (result != LProcessResultSuccess) return result;
    // A request goes out in several writes before the reply is awaited; without this the last
    // small one waits for the peer's delayed acknowledgement.
    const int on = 1;
    (void)setsockopt(socket.socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // TLS starts on the connected socket, and its handshake gets a full ms of its own, so opening
    // an https connection may take several times ms in all.
    if (!url.secure) return result;
    return socket.ConvertSocketToSSLTimeOut(job, ms);
}

// Closes the connection on every path out of a call.
class LOAuthConnection {
public:
    LSSLSocketTCP socket;
    // The calls below return from many places and rely on this. LOAuthHTTPGetData also closes by
    // hand before it follows a redirection, so there the close runs twice.
    ~LOAuthConnection() { socket.CloseSocketAndContext(); }
};

// --- Reply readers ---

// Header lines we act on that are longer than this fail; others are read to their end.
static constexpr uint64_t kLOAuthLineSize = 8192;

// One line into line (size bytes, terminated); full tells that it may have been cut.
static LProcessResult LOAuthReadLine(LProcessInterface& job, LSSLSocketTCP& socket, char* line, uint64_t size,
                                     unsigned int ms, bool& full)
{
    // One byte is held back for the terminator that Terminate writes.
    LFixedLengthStringWriterTemplate<char> writer(line, size - 1);
    const LProcessResult result = ProcessRecvLineToWriter(job, socket, writer, ms);
    writer.Terminate();
    // A line of exactly size - 1 characters also sets full, as it cannot be told from a longer one
    // that was cut. Callers must look at full before they trust a value from the line.
    full = writer.GetCount() >= size - 1;
    return result;
}

// Reads the status line; 2 when it is none.
static LProcessResult LOAuthReadStatus(LProcessInterface& job, LSSLSocketTCP& socket, unsigned int ms, int& status)
{
    status = 0;
    char line[kLIPHostSize];
    bool full = false;
    const LProcessResult result = LOAuthReadLine(job, socket, line, sizeof line, ms, full);
    if (result != LProcessResultSuccess) return result;
    return LHTTPParseStatusLine(line, status) ? LProcessResultSuccess : LProcessResultFailure;
}

static bool LOAuthValueIs(const char* line, const char* name, const char* value)
{
    // The caller must have matched the name with LHTTPHeaderNameIs first; the + 1 steps over the
    // colon.
    const char* p = line + strlen(name) + 1;
    while (*p == ' ' || *p == '\t') ++p;
    const size_t n = strlen(value);
    if (strncasecmp(p, value, n) != 0) return false;
    p += n;
    while (*p == ' ' || *p == '\t') ++p;
    // Only blanks may follow, so the value must match as a whole: "chunked " does, "chunkedx" does
    // not.
    return *p == 0;
}

LProcessResult LOAuthReadReplyHeaders(LProcessInterface& job, LSSLSocketTCP& socket, unsigned int ms,
                                      LOAuthReplyHead& head)
{
    // The old content is wiped first, so a head used for an interim reply cannot leak into the
    // next.
    head = LOAuthReplyHead();
    for (;;) {
        char line[kLOAuthLineSize];
        bool full = false;
        const LProcessResult result = LOAuthReadLine(job, socket, line, sizeof line, ms, full);
        if (result != LProcessResultSuccess) return result;
        // The empty line ends the headers, and the socket now stands at the first byte of the
        // body, where LOAuthReadReplyBody goes on.
        if (line[0] == 0) return LProcessResultSuccess;
        uint64_t value = 0;
        const int parsed = LHTTPParseContentLength(line, value);
        // A cut length line could have lost digits, and two different lengths would leave the end
        // of the body in doubt; both fail. The same length given twice is accepted.
        if (parsed < 0 || (parsed > 0 && (full || (head.declared && value != head.length))))
            return LProcessResultFailure;
        if (parsed > 0) {
            head.declared = true;
            head.length = value;
        } else if (LHTTPHeaderNameIs(line, "Transfer-Encoding")) {
            if (full) return LProcessResultFailure;
            if (LOAuthValueIs(line, "Transfer-Encoding", "chunked")) head.chunked = true;
        } else if (LHTTPHeaderNameIs(line, "ETag")) {
            const char* p = line + strlen("ETag:");
            while (*p == ' ' || *p == '\t') ++p;
            // A longer tag is an error and is not shortened, since a cut tag would not match in a
            // later comparison. The test also keeps the copy inside eTag.
            if (full || strlen(p) >= sizeof head.eTag) return LProcessResultFailure;
            strcpy(head.eTag, p);
        }
    }
}

bool LOAuthParseChunkSize(const char* line, uint64_t& size)
{
    size = 0;
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    int digits = 0;
    for (;; ++p, ++digits) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            break;
        // The test comes before the multiplication: a size up to INT64_MAX / 16 can take one more
        // digit and still not exceed INT64_MAX, so size cannot wrap round.
        if (size > (uint64_t(INT64_MAX) >> 4)) return false;
        // For "1a;x" the size goes from 0 to 1 and then to 1 * 16 + 10 = 26.
        size = size * 16 + uint64_t(v);
    }
    // A line without a digit is refused; taken as 0, it would look like the last chunk and end the
    // body early.
    if (digits == 0 || size > uint64_t(INT64_MAX)) return false;
    while (*p == ' ' || *p == '\t') ++p;
    // What follows ";" is a chunk extension and is ignored.
    return *p == 0 || *p == ';';
}

// Appends exactly length bytes from the socket, in pieces of at most pieceSize.
static LProcessResult LOAuthReadExact(LProcessInterface& job, LSSLSocketTCP& socket, uint64_t length,
                                      LStringLongTemplate<char>& reply, uint64_t pieceSize, unsigned int ms)
{
    char piece[32768];
    // The caller's piece size is held to the buffer, so a larger value is harmless.
    if (pieceSize > sizeof piece) pieceSize = sizeof piece;
    while (length > 0) {
        if (job.IsToStop()) return LProcessResultStopped;
        // 10000 bytes in pieces of 4096 are read as 4096, 4096 and 1808. The last piece is cut to
        // fit, so nothing beyond the body is consumed.
        const uint64_t want = length < pieceSize ? length : pieceSize;
        uint64_t got = 0;
        const LProcessResult result = LIPRecvExact(job, socket, piece, want, got, ms);
        if (result != LProcessResultSuccess) return result;
        // reply grows with the bytes that arrive, not by the length the peer announced.
        reply.Append(piece, got);
        length -= got;
    }
    return LProcessResultSuccess;
}

static LProcessResult LOAuthReadChunks(LProcessInterface& job, LSSLSocketTCP& socket,
                                       LStringLongTemplate<char>& reply, unsigned int ms)
{
    for (;;) {
        char line[kLIPHostSize];
        bool full = false;
        LProcessResult result = LOAuthReadLine(job, socket, line, sizeof line, ms, full);
        if (result != LProcessResultSuccess) return result;
        uint64_t size = 0;
        // A cut size line fails even if its visible part parses, since digits may be missing.
        if (full || !LOAuthParseChunkSize(line, size)) return LProcessResultFailure;
        // The zero chunk has no data and no line end of its own; the trailer follows directly.
        if (size == 0) break;
        result = LOAuthReadExact(job, socket, size, reply, 4096, ms);
        if (result != LProcessResultSuccess) return result;
        char end[2];
        uint64_t got = 0;
        // Each chunk's data is followed by "\r\n" that its size does not count. Anything else
        // means the sizes and the stream no longer agree, and the next line would not be a size.
        result = LIPRecvExact(job, socket, end, 2, got, ms);
        if (result != LProcessResultSuccess) return result;
        if (end[0] != '\r' || end[1] != '\n') return LProcessResultFailure;
    }
    // The trailer: header lines up to an empty one.
    for (;;) {
        char line[kLOAuthLineSize];
        bool full = false;
        const LProcessResult result = LOAuthReadLine(job, socket, line, sizeof line, ms, full);
        if (result != LProcessResultSuccess) return result;
        // Trailer lines are read only to reach the end of the reply; their content is dropped.
        if (line[0] == 0) return LProcessResultSuccess;
    }
}

// Appends everything up to the peer's close.
static LProcessResult LOAuthReadToClose(LProcessInterface& job, LSSLSocketTCP& socket,
                                        LStringLongTemplate<char>& reply, unsigned int ms)
{
    for (;;) {
        if (job.IsToStop()) return LProcessResultStopped;
        char piece[8192];
        uint64_t n = 0;
        const LProcessResult result = ProcessRecvReadyOrClose(job, socket, piece, sizeof piece, n, ms);
        if (result != LProcessResultSuccess) return result;
        // Without a declared length the peer's close is the only mark of the end, so zero bytes
        // mean success here.
        if (n == 0) return LProcessResultSuccess;
        reply.Append(piece, n);
    }
}

LProcessResult LOAuthReadReplyBody(LProcessInterface& job, LSSLSocketTCP& socket, const LOAuthReplyHead& head,
                                   LStringLongTemplate<char>& reply, unsigned int ms)
{
    reply.Clear();
    LProcessResult result;
    // Chunked comes before a declared length: when a reply has both, the chunk sizes decide where
    // the body ends.
    if (head.chunked)
        result = LOAuthReadChunks(job, socket, reply, ms);
    else if (head.declared)
        result = LOAuthReadExact(job, socket, head.length, reply, 32768, ms);
    else
        result = LOAuthReadToClose(job, socket, reply, ms);
    // A body that did not come whole is no reply.
    if (result != LProcessResultSuccess) reply.Clear();
    return result;
}

// The request line ("METHOD target[?query] version"), Host and the extra header lines.
static void LOAuthRequestHead(LStringLongTemplate<char>& head, const char* method, const LOAuthRequestURL& target,
                              const char* query, const char* version, const char* extraHeaders)
{
    head.Clear();
    head.Append(method);
    head.Append(' ');
    head.Append(target.target);
    if (query && query[0]) {
        head.Append('?');
        head.Append(query);
    }
    head.Append(' ');
    head.Append(version);
    head.Append("\r\nHost: ");
    head.Append(target.hostText);
    head.Append("\r\n");
    if (extraHeaders && extraHeaders[0]) {
        head.Append(extraHeaders);
        // extraHeaders must come without a final line end, as this adds it; a second one would
        // make an empty line and end the head early. The closing empty line is left to the caller,
        // who may still add headers.
        head.Append("\r\n");
    }
}

// Connects for the request, reporting progress 0.05 once connected.
static LProcessResult LOAuthOpen(LProcessInterface& job, LSSLSocketTCP& socket, const LOAuthRequestURL& target,
                                 unsigned int ms)
{
    const LProcessResult result = LOAuthConnect(job, socket, target, ms);
    if (result == LProcessResultSuccess) job.SetProgress(0.05);
    return result;
}

// --- GET ---

// Writes the body into filePath atomically.
static LProcessResult LOAuthReceiveIntoFile(LProcessInterface& job, LSSLSocketTCP& socket,
                                            const LOAuthReplyHead& head, const char* filePath)
{
    LOutputStreamFile file;
    // The file is opened before any of the body is read, so a path that cannot be written fails
    // without a transfer.
    if (!filePath || !file.OpenAtomic(filePath, 0644, 1000)) return LProcessResultFailure;
    LProcessInterfaceVoid quiet;  // progress is reported per piece, below
    // With no declared length, 100 MB (104857600 bytes) stands in as the total for the progress
    // steps alone; it puts no limit on the body.
    const double total = head.declared ? double(head.length) : 104857600.0;
    double progress = 0.15;
    uint64_t left = head.length;
    // A declared body ends when left reaches 0, an undeclared one at the zero-byte read. A
    // declared length of 0 skips the loop and commits an empty file.
    while (!head.declared || left > 0) {
        if (job.IsToStop()) return LProcessResultStopped;  // the file abandons its new copy
        char piece[8192];
        const uint64_t want = head.declared && left < sizeof piece ? left : sizeof piece;
        uint64_t n = 0;
        const LProcessResult result = head.declared ? ProcessRecvReady(job, socket, piece, want, n, 40000)
                                                    : ProcessRecvReadyOrClose(job, socket, piece, want, n, 40000);
        if (result != LProcessResultSuccess) return result;
        if (n == 0) break;
        if (file.Write(quiet, piece, n) != LProcessResultSuccess) return LProcessResultFailure;
        if (head.declared) left -= n;
        // For 81930 bytes the step is 0.8 / (10 + 1), about 0.073. Reads may bring less than a
        // full piece and so come more often than reckoned, which is why the next line caps the
        // value at 0.95.
        progress += 0.8 / (total / 8193.0 + 1.0);
        job.SetProgress(progress < 0.95 ? progress : 0.95);
    }
    // Commit is reached only after the whole body is written; the earlier returns leave it out, so
    // a broken transfer does not replace the old file.
    return file.Commit() ? LProcessResultSuccess : LProcessResultFailure;
}

LProcessResult LOAuthHTTPGetData(LProcessInterface& job, const char* url, const char* query, const char* extraHeaders,
                                 const char* filePath, LStringLongTemplate<char>* replyOut, int* statusOut,
                                 bool followRedirection, char* eTagOut)
{
    // All outputs are reset before the first return, so after a failure they hold nothing from an
    // earlier call. eTagOut needs as much room as LOAuthReplyHead's eTag.
    if (replyOut) replyOut->Clear();
    if (statusOut) *statusOut = 0;
    if (eTagOut) eTagOut[0] = 0;
    job.SetProgress(0);
    if (job.IsToStop()) return LProcessResultStopped;
    LOAuthRequestURL target;
    if (!LOAuthSplitRequestURL(url, target)) return LProcessResultFailure;
    LOAuthConnection connection;
    LSSLSocketTCP& socket = connection.socket;
    LProcessResult result = LOAuthOpen(job, socket, target, 20000);
    if (result != LProcessResultSuccess) return result;
    LStringLongTemplate<char> request;
    // HTTP/1.0 matters here: a server must not answer such a request in chunks, and
    // LOAuthReceiveIntoFile stores the bytes as they come, without decoding chunks.
    LOAuthRequestHead(request, "GET", target, query, "HTTP/1.0", extraHeaders);
    request.Append("\r\n");
    result = ProcessSend(job, socket, request.GetBuffer(), request.length, 20000);
    if (result != LProcessResultSuccess) return result;

    int status = 0;
    result = LOAuthReadStatus(job, socket, 20000, status);
    if (result != LProcessResultSuccess) return result;
    if (statusOut) *statusOut = status;
    job.SetProgress(0.1);
    const bool ok = status >= 200 && status <= 299;

    // With replyOut the body is read whatever the status is, so a caller can see the text of an
    // error though the result is a failure. Redirections are followed only when replyOut is null.
    if (replyOut || ok) {
        LOAuthReplyHead head;
        result = LOAuthReadReplyHeaders(job, socket, 20000, head);
        if (result != LProcessResultSuccess) return result;
        if (eTagOut) strcpy(eTagOut, head.eTag);
        job.SetProgress(0.15);
        // Without replyOut only a 2xx reply gets this far, so an error page does not end up in the
        // file.
        if (!replyOut) return LOAuthReceiveIntoFile(job, socket, head, filePath);
        result = LOAuthReadReplyBody(job, socket, head, *replyOut, 40000);
        if (result != LProcessResultSuccess) return result;
        job.SetProgress(0.95);
        return ok ? LProcessResultSuccess : LProcessResultFailure;
    }
    if (status < 300 || status > 399 || !followRedirection) return LProcessResultFailure;
    for (;;) {
        char line[kLHTTPURLSize];
        bool full = false;
        result = LOAuthReadLine(job, socket, line, sizeof line, 10000, full);
        if (result != LProcessResultSuccess) return result;
        // The headers ended without a Location, so there is nowhere to go.
        if (line[0] == 0) return LProcessResultFailure;
        if (!LHTTPHeaderNameIs(line, "Location")) continue;
        if (full) return LProcessResultFailure;  // the location may have been cut
        const char* location = line + strlen("Location:");
        while (*location == ' ' || *location == '\t') ++location;
        char resolved[kLHTTPURLSize];
        // A Location may be relative, so it is resolved against the URL of this request into a
        // full one.
        if (!LHTTPResolveRedirection(resolved, url, location)) return LProcessResultFailure;
        const bool secure = strncasecmp(resolved, "https://", 8) == 0;
        if (!secure && strncasecmp(resolved, "http://", 7) != 0) return LProcessResultFailure;
        if (target.secure && !secure) return LProcessResultFailure;  // never from https down to http
        // The first connection is finished with; closing it now keeps it from staying open through
        // the whole nested download.
        socket.CloseSocketAndContext();
        LProcessInterfaceSubProcess nested(job, 0.1, 0.9);
        // Only the address and the file path are handed on: extraHeaders, which may hold a
        // signature made for the first URL, do not go to the new host.
        return secure ? ProcessHTTPSDownloadFile(nested, resolved, filePath, true)
                      : ProcessHTTPDownloadFile(nested, resolved, filePath, true);
    }
}

// --- POST and PUT ---

LProcessResult LOAuthHTTPPutPostData(LProcessInterface& job, const char* method, const char* url,
                                     const char* bodyPrefix, const char* extraHeaders, const char* filePath,
                                     const char* body, LStringLongTemplate<char>* replyOut, const char* contentType)
{
    if (replyOut) replyOut->Clear();
    job.SetProgressIndeterminateOff();
    job.SetProgress(0);
    if (!method) return LProcessResultFailure;
    LOAuthRequestURL target;
    if (!LOAuthSplitRequestURL(url, target)) return LProcessResultFailure;
    LReadFileBuffered file;
    uint64_t length = 0;
    // body goes before filePath and is measured to its terminator, so data with zero bytes has to
    // come from a file.
    if (body)
        length = strlen(body);
    else if (!filePath || !file.Open(filePath, 1000) || !file.GetSize64(length))
        return LProcessResultFailure;
    LOAuthConnection connection;
    LSSLSocketTCP& socket = connection.socket;
    LProcessResult result = LOAuthOpen(job, socket, target, 40000);
    if (result != LProcessResultSuccess) return result;
    LStringLongTemplate<char> head;
    LOAuthRequestHead(head, method, target, nullptr, "HTTP/1.1", extraHeaders);
    // Other methods send no Content-Type even if the caller gives one.
    if ((!strcmp(method, "POST") || !strcmp(method, "PUT")) && contentType && contentType[0]) {
        head.Append("Content-Type: ");
        head.Append(contentType);
        head.Append("\r\n");
    }
    // The length is fixed from here on: exactly this many bytes must follow from body or file. The
    // second line end closes the head.
    head.tsprintfappend("Content-Length: %llu\r\n\r\n", (unsigned long long)length);
    if (bodyPrefix && bodyPrefix[0]) {
        head.Append(bodyPrefix);
        head.Append("\r\n");
    }
    result = ProcessSend(job, socket, head.GetBuffer(), head.length, 40000);
    if (result != LProcessResultSuccess) return result;
    job.SetProgress(0.1);

    double progress = 0.1;
    for (uint64_t sent = 0; sent < length;) {
        if (job.IsToStop()) return LProcessResultStopped;
        char piece[32768];
        const uint64_t want = length - sent < sizeof piece ? length - sent : sizeof piece;
        const char* data = body ? body + sent : piece;
        if (!body) {
            // A short read means the file shrank after it was measured. The announced length can
            // no longer be met, so the call ends and the connection closes.
            if (file.Read(piece, want) != want) return LProcessResultFailure;
            // Up to 65536 bytes the status is a plain text; larger files also show the KB sent.
            if (length < 65537)
                job.SetStatus("Uploading File...", 1);
            else
                job.SetStatusF(1, "Uploading File... [%llu of %llu KB]", (unsigned long long)((sent + want) / 1024),
                               (unsigned long long)(length / 1024));
        }
        result = ProcessSend(job, socket, data, want, 120000);
        if (result != LProcessResultSuccess) return result;
        sent += want;
        // For 65536 bytes the step is 0.85 / (2 + 1), about 0.283, and two pieces take progress
        // from 0.1 to about 0.67. The + 1 keeps the sum below 0.95 for any length.
        progress += 0.85 / (double(length) / 32768.0 + 1.0);
        job.SetProgress(progress);
    }

    int status = 0;
    result = LOAuthReadStatus(job, socket, 120000, status);
    if (result != LProcessResultSuccess) return result;
    const LProcessResult statusResult = status >= 200 && status <= 299 ? LProcessResultSuccess : LProcessResultFailure;
    // A caller without replyOut learns only the status; headers and body stay unread and the
    // connection is closed.
    if (!replyOut) return statusResult;
    LOAuthReplyHead replyHead;
    result = LOAuthReadReplyHeaders(job, socket, 40000, replyHead);
    if (result != LProcessResultSuccess) return result;
    // Replies to HEAD and the statuses without a body end at their headers.
    if (status == 204 || status == 304 || (status >= 100 && status <= 199) || !strcmp(method, "HEAD"))
        return statusResult;
    result = LOAuthReadReplyBody(job, socket, replyHead, *replyOut, 60000);
    if (result != LProcessResultSuccess) return result;
    // The reply is filled for error statuses too, so a failure here can come with the server's
    // explanation in replyOut.
    return statusResult;
}

// --- Multipart POST ---

static const char kLOAuthBoundary[] = "qnvuploadformdataviahttp";

uint64_t LOAuthCreateMultipartParameterHeader(const char* boundary, LStringLongTemplate<char>& out,
                                              const LHTTPPostFormData& part)
{
    // Returns the full length of the part on the wire, while out holds only what goes before the
    // data. For a block or file the result adds the data and its closing line end: a head of 120
    // bytes and a block of 1000 give 1122.
    out.Clear();
    const char* name = part.name ? part.name : "";
    const char* contentType = part.contentType ? part.contentType : "";
    // A block goes before a file, and a part with neither is a plain value.
    if (part.blockLength > 0) {
        out.sprintf("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"dummy.dum\" \r\n"
                    "Content-Type: %s\r\n\r\n",
                    boundary, name, contentType);
        return out.length + part.blockLength + 2;
    }
    if (part.isFile) {
        out.sprintf("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\nContent-Type: %s\r\n\r\n",
                    boundary, name, part.value ? part.value : "", contentType);
        struct stat st;
        // A file that cannot be examined counts as 0 bytes here; LOAuthSendPartData reports the
        // failure when it opens it.
        const uint64_t size = part.value && stat(part.value, &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
        return out.length + size + 2;
    }
    // A plain value lies wholly in out, line end included, so the length needs no addition and no
    // data step follows.
    out.sprintf("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n", boundary, name,
                part.value ? part.value : "");
    return out.length;
}

// Sends length bytes of a part's data (block or file) in pieces, then its line end.
static LProcessResult LOAuthSendPartData(LProcessInterface& job, LSSLSocketTCP& socket, const LHTTPPostFormData& part,
                                         uint64_t partLength, uint64_t headLength, uint64_t& sentTotal,
                                         uint64_t total)
{
    LReadFileBuffered file;
    uint64_t length = part.blockLength;
    const char* block = static_cast<const char*>(part.block);
    // The caller comes here only for a block or a file, so a block length of 0 means a file.
    if (part.blockLength == 0) {
        if (!part.value || !file.Open(part.value, 1000) || !file.GetSize64(length)) return LProcessResultFailure;
        // The head announced the size taken before; a file that changed since cannot match it.
        if (headLength + length + 2 != partLength) return LProcessResultFailure;
    } else if (!block) {
        return LProcessResultFailure;
    }
    for (uint64_t sent = 0; sent < length;) {
        if (job.IsToStop()) return LProcessResultStopped;
        char piece[32768];
        const uint64_t want = length - sent < sizeof piece ? length - sent : sizeof piece;
        const char* data = block ? block + sent : piece;
        if (!block && file.Read(piece, want) != want) return LProcessResultFailure;
        const LProcessResult result = ProcessSend(job, socket, data, want, 120000);
        if (result != LProcessResultSuccess) return result;
        sent += want;
        // sentTotal runs across all parts, while sent starts anew for each one.
        sentTotal += want;
        job.SetProgress(double(sentTotal) / double(total));
    }
    // The line end was counted in the part's length, so it counts as sent too; LOAuthSendPartData
    // is also the one place that sends it for blocks and files.
    sentTotal += 2;
    return ProcessSend(job, socket, "\r\n", 2, 120000);
}

LProcessResult LOAuthHTTPPostMultipartForm(LProcessInterface& job, const char* url, const char* extraHeaders,
                                           const LHTTPPostFormData* parts, uint64_t partCount,
                                           LStringLongTemplate<char>* replyOut, LOAuthErrorCode& errorCode)
{
    // Only a 4xx status changes this. A failed connection or a time-out leaves kLOAuthErrorNone,
    // so the result has to be tested as well.
    errorCode = kLOAuthErrorNone;
    if (replyOut) replyOut->Clear();
    job.SetProgress(0);
    LOAuthRequestURL target;
    if (!LOAuthSplitRequestURL(url, target) || (partCount > 0 && !parts)) return LProcessResultFailure;
    job.SetStatus("Connecting to Host...", 1);
    LOAuthConnection connection;
    LSSLSocketTCP& socket = connection.socket;
    LProcessResult result = LOAuthOpen(job, socket, target, 20000);
    if (result != LProcessResultSuccess) return result;

    // The closing line is "--", the boundary and "--\r\n": 2 + 24 + 4 = 30 bytes, the same text
    // that closing holds below. Both must change together.
    uint64_t total = 2 + strlen(kLOAuthBoundary) + 4;
    for (uint64_t i = 0; i < partCount; ++i) {
        LStringLongTemplate<char> partHead;
        const uint64_t partLength = LOAuthCreateMultipartParameterHeader(kLOAuthBoundary, partHead, parts[i]);
        // Subtracting on the right side keeps the test itself from overflowing, which total +
        // partLength could do.
        if (partLength > uint64_t(INT64_MAX) - total) return LProcessResultFailure;
        total += partLength;
    }
    job.SetStatus("Uploading Data...", 1);
    LStringLongTemplate<char> head;
    LOAuthRequestHead(head, "POST", target, nullptr, "HTTP/1.1", extraHeaders);
    // Content-Length must be known before the first part goes out, which is why the loop above
    // measures all parts first and the sending loop builds the heads again.
    head.tsprintfappend("Accept: */*\r\nContent-Length: %llu\r\nExpect: 100-continue\r\n"
                        "Content-Type: multipart/form-data; boundary=%s\r\n\r\n",
                        (unsigned long long)total, kLOAuthBoundary);
    result = ProcessSend(job, socket, head.GetBuffer(), head.length, 20000);
    if (result != LProcessResultSuccess) return result;
    job.SetProgress(0.1);

    // The parts go out only after the interim "100": a refusal costs no upload.
    int status = 0;
    result = LOAuthReadStatus(job, socket, 20000, status);
    if (result != LProcessResultSuccess) return result;
    LOAuthReplyHead interim;
    // The headers of the interim reply are read up to their empty line; otherwise the later status
    // read would meet them in place of the final status line.
    result = LOAuthReadReplyHeaders(job, socket, 20000, interim);
    if (result != LProcessResultSuccess) return result;
    // Even a 2xx status is a failure at this point, since none of the parts has been sent.
    if (status != 100) {
        if (status >= 400 && status <= 499) errorCode = kLOAuthErrorClientStatus;
        return LProcessResultFailure;
    }

    uint64_t sentTotal = 0;
    for (uint64_t i = 0; i < partCount; ++i) {
        LStringLongTemplate<char> partHead;
        const uint64_t partLength = LOAuthCreateMultipartParameterHeader(kLOAuthBoundary, partHead, parts[i]);
        result = ProcessSend(job, socket, partHead.GetBuffer(), partHead.length, 20000);
        if (result != LProcessResultSuccess) return result;
        // A plain value is complete with its head; for a block or file, LOAuthSendPartData adds
        // the data and the line end.
        sentTotal += partHead.length;
        if (parts[i].blockLength > 0 || parts[i].isFile) {
            result = LOAuthSendPartData(job, socket, parts[i], partLength, partHead.length, sentTotal, total);
            if (result != LProcessResultSuccess) return result;
        }
        // After the last part sentTotal is total less the 30 bytes of the closing line, so
        // progress stays just under 1.
        job.SetProgress(double(sentTotal) / double(total));
    }
    LStringLongTemplate<char> closing;
    closing.sprintf("--%s--\r\n", kLOAuthBoundary);
    result = ProcessSend(job, socket, closing.GetBuffer(), closing.length, 20000);
    if (result != LProcessResultSuccess) return result;
    job.SetStatus("Checking Responses...", 1);

    // This is the second status line on the same connection, the server's verdict on the whole
    // form.
    result = LOAuthReadStatus(job, socket, 20000, status);
    if (result != LProcessResultSuccess) return result;
    if (status < 200 || status > 299) {
        if (status >= 400 && status <= 499) errorCode = kLOAuthErrorClientStatus;
        return LProcessResultFailure;
    }
    LOAuthReplyHead replyHead;
    result = LOAuthReadReplyHeaders(job, socket, 20000, replyHead);
    if (result != LProcessResultSuccess) return result;
    // A chunked reply is read even if it also declares length 0, because chunked decides over the
    // length.
    if (status == 204 || (replyHead.declared && replyHead.length == 0 && !replyHead.chunked))
        return LProcessResultSuccess;
    LStringLongTemplate<char> ignored;
    // The body is read to its end even when nobody wants it, so a reply that breaks off still
    // makes the call fail.
    return LOAuthReadReplyBody(job, socket, replyHead, replyOut ? *replyOut : ignored, 20000);
}
