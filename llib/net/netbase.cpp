// IPv4 addresses, host-name and MX look-up, and the local host's own name and address.
#include "llib/net/netbase.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// --- Host texts and name look-up ---

uint16_t SplitPortFromAddr(const char* text, char* hostOut, uint16_t defaultPort)
{
    // hostOut is emptied first and filled only at the end, so a refused text leaves it empty.
    // Callers test hostOut[0] and not the result, because 0 also comes back when no port is named
    // and defaultPort is 0.
    hostOut[0] = 0;
    if (!text) return 0;
    const char* colon = strchr(text, ':');
    const size_t hostLength = colon ? size_t(colon - text) : strlen(text);
    if (hostLength >= kLIPHostSize) return 0;
    uint16_t port = defaultPort;
    if (colon) {
        uint32_t value = 0;
        const char* p = colon + 1;
        if (!*p) return 0;
        for (; *p; ++p) {
            if (*p < '0' || *p > '9') return 0;
            value = value * 10 + uint32_t(*p - '0');
            // Testing after each digit keeps value far from 32-bit overflow however long the text
            // is: 65535 passes, 65536 ends here.
            if (value > 65535) return 0;
        }
        if (value == 0) return 0;
        port = uint16_t(value);
    }
    memcpy(hostOut, text, hostLength);
    hostOut[hostLength] = 0;
    return port;
}

// A dotted IPv4 literal into *address (network order).
static bool LIPParseLiteral(const char* name, uint32_t* address)
{
    struct in_addr a;
    if (inet_pton(AF_INET, name, &a) != 1) return false;
    *address = a.s_addr;
    return true;
}

void LIPAddressMultiHomed::Resolve(const char* name)
{
    count = 0;
    if (!name || !*name) return;
    // A literal is taken as it stands and costs no look-up; its one address stays in network
    // order, as the looked-up ones do.
    if (LIPParseLiteral(name, &addresses[0])) {
        count = 1;
        return;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type, which
    // would use up the kMaxAddresses places with duplicates.
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0) return;
    for (struct addrinfo* ai = list; ai && count < kMaxAddresses; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || !ai->ai_addr) continue;
        addresses[count++] = reinterpret_cast<const struct sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
    }
    freeaddrinfo(list);
}

// --- MX look-up ---

static int LIPResolverMXQuery(const char* domain, unsigned char* answer, int answerSize)
{
    struct __res_state state;
    memset(&state, 0, sizeof state);
    // The resolver state is local to this call, so look-ups in several threads do not share one. A
    // negative result means no answer.
    if (res_ninit(&state) != 0) return -1;
    const int length = res_nquery(&state, domain, ns_c_in, ns_t_mx, answer, answerSize);
    res_nclose(&state);
    return length;
}

static LIPMXQueryFunction gLIPMXQuery = LIPResolverMXQuery;

LIPMXQueryFunction LIPSetMXQueryFunction(LIPMXQueryFunction query)
{
    const LIPMXQueryFunction previous = gLIPMXQuery;
    // Null brings the resolver query back, so gLIPMXQuery can be called without a test.
    gLIPMXQuery = query ? query : LIPResolverMXQuery;
    return previous;
}

// DNS numbers are big-endian: the bytes 1 and 44 give 1 * 256 + 44 = 300.
static uint16_t LIPRead16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

bool LIPParseMXAnswer(const unsigned char* answer, int length, char* hostOut)
{
    hostOut[0] = 0;
    if (!answer || length < HFIXEDSZ) return false;
    const unsigned char* const end = answer + length;
    const unsigned questions = LIPRead16(answer + 4);
    const unsigned answers = LIPRead16(answer + 6);
    const unsigned char* p = answer + HFIXEDSZ;
    for (unsigned i = 0; i < questions; ++i) {
        const int nameLength = dn_skipname(p, end);
        // After its name a question has QFIXEDSZ bytes of type and class. Comparing with the bytes
        // left, before p moves, keeps p from passing end.
        if (nameLength < 0 || end - p < nameLength + QFIXEDSZ) return false;
        p += nameLength + QFIXEDSZ;
    }
    bool found = false;
    unsigned bestPreference = 0;
    char name[NS_MAXDNAME];
    for (unsigned i = 0; i < answers; ++i) {
        const int ownerLength = dn_expand(answer, end, p, name, sizeof name);
        // A record that is cut short ends the walk, but an exchange found in an earlier record
        // still counts.
        if (ownerLength < 0 || end - p < ownerLength + RRFIXEDSZ) return found;
        p += ownerLength;
        const unsigned type = LIPRead16(p);
        // The fixed part holds type (2 bytes), class (2) and time to live (4), so the data length
        // is at offset 8.
        const unsigned dataLength = LIPRead16(p + 8);
        p += RRFIXEDSZ;
        if (unsigned(end - p) < dataLength) return found;
        const unsigned char* const data = p;
        // p goes to the next record before this one is judged, so each continue below resumes at
        // the right place.
        p += dataLength;
        // Two bytes of preference and at least one byte of name are the least an MX record can
        // hold.
        if (type != ns_t_mx || dataLength < 3) continue;
        const unsigned preference = LIPRead16(data);
        // The lowest preference wins and the first of equals stays: with 20, 10, 10 the second
        // record is used.
        if (found && preference >= bestPreference) continue;
        // The exchange name must lie inside this record's data.
        const int exchangeLength = dn_expand(answer, end, data + 2, name, sizeof name);
        if (exchangeLength < 0 || unsigned(exchangeLength) > dataLength - 2) continue;
        const size_t nameLength = strlen(name);
        // The root name expands to an empty text and names no mail host; a name too long for
        // hostOut is passed over, not cut.
        if (nameLength == 0 || nameLength >= kLIPHostSize) continue;
        memcpy(hostOut, name, nameLength + 1);
        bestPreference = preference;
        found = true;
    }
    return found;
}

void LIPAddressWithPort::EmailMXLookup(const char* domain)
{
    family = AF_INET;
    address = kLIPAddressUnresolved;
    port = 0;
    char host[kLIPHostSize];
    // A port given with the domain means no MX query; a port that is no number resolves nothing.
    uint16_t hostPort = SplitPortFromAddr(domain, host, 0);
    if (!host[0]) return;
    // Port 0 can only mean that none was named, since SplitPortFromAddr refuses ":0" and empties
    // host on a bad port.
    if (hostPort == 0) {
        hostPort = 25;
        unsigned char reply[kLIPMXAnswerSize];
        const int length = gLIPMXQuery(host, reply, sizeof reply);
        char exchange[kLIPHostSize];
        // With no usable MX record the domain itself receives the mail.
        if (length > 0 && LIPParseMXAnswer(reply, length < int(sizeof reply) ? length : int(sizeof reply), exchange))
            memcpy(host, exchange, strlen(exchange) + 1);
    }
    port = htons(hostPort);
    LIPAddressMultiHomed resolved;
    resolved.Resolve(host);
    if (resolved.count > 0) address = resolved.addresses[0];
}

// --- The local host ---

bool IsIPPrivate(const unsigned char* a)
{
    if (a[0] == 10) return true;
    if (a[0] == 127 && a[1] == 0) return true;
    if (a[0] == 169 && a[1] == 254) return true;
    if (a[0] == 172 && a[1] >= 16 && a[1] <= 31) return true;
    if (a[0] == 192 && a[1] == 168) return true;
    return false;
}

bool GetLocalHostPrivateIP(unsigned char* out)
{
    memset(out, 0, 4);
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (struct ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK) || (flags & IFF_POINTOPOINT))
            continue;
        unsigned char bytes[4];
        memcpy(bytes, &reinterpret_cast<const struct sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr, 4);
        // IsIPPrivate also accepts 127.0.x.x, so loopback addresses bound to an ordinary interface
        // are ruled out here.
        if (bytes[0] == 0 || bytes[0] == 127 || !IsIPPrivate(bytes)) continue;
        memcpy(out, bytes, 4);
        found = true;
    }
    freeifaddrs(list);
    return found;
}

// Copies name into out (kLIPHostSize bytes) when it fits.
static bool LIPCopyHostName(char* out, const char* name)
{
    const size_t length = strlen(name);
    if (length == 0 || length >= kLIPHostSize) return false;
    memcpy(out, name, length + 1);
    return true;
}

void LIPGetLocalFQDN(char* out)
{
    unsigned char ip[4];
    // Three sources are tried in turn: the name registered for the private address, the canonical
    // name of gethostname's result, and last a fixed literal, so out is filled on every path.
    if (GetLocalHostPrivateIP(ip)) {
        struct sockaddr_in sa;
        memset(&sa, 0, sizeof sa);
        sa.sin_family = AF_INET;
        memcpy(&sa.sin_addr.s_addr, ip, 4);
        char name[NI_MAXHOST];
        // NI_NAMEREQD makes a missing name an error; otherwise getnameinfo would succeed with the
        // address as digits and the next source would not be tried.
        if (getnameinfo(reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa, name, sizeof name, nullptr, 0,
                        NI_NAMEREQD) == 0 &&
            LIPCopyHostName(out, name))
            return;
    }
    char hostName[kLIPHostSize];
    if (gethostname(hostName, sizeof hostName) == 0) {
        // gethostname may leave a cut name without its terminator.
        hostName[sizeof hostName - 1] = 0;
        struct addrinfo hints;
        memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_flags = AI_CANONNAME;
        struct addrinfo* list = nullptr;
        if (getaddrinfo(hostName, nullptr, &hints, &list) == 0) {
            const bool ok = list && list->ai_canonname && LIPCopyHostName(out, list->ai_canonname);
            freeaddrinfo(list);
            if (ok) return;
        }
    }
    strcpy(out, "127.0.0.1");
}
