// IPv4 addresses, host-name and MX look-up, and the local host's own name and address.
#pragma once

#include <cstdint>

// Host texts ("host" or "host:port") travel in buffers of this size.
constexpr uint64_t kLIPHostSize = 260;

// The address value that means "not resolved"; a connect to it fails without touching the network.
constexpr uint32_t kLIPAddressUnresolved = 0xFFFFFFFFu;

// One IPv4 socket address; port and address in network byte order.
struct LIPAddressWithPort {
    uint16_t family = 2;  // AF_INET
    uint16_t port = 0;
    uint32_t address = kLIPAddressUnresolved;

    // Fills the address and port for delivering mail to domain ("domain" or "host:port").
    void EmailMXLookup(const char* domain);
};

// Up to four addresses of one host, network byte order, in the order the resolver gave them.
struct LIPAddressMultiHomed {
    static constexpr uint64_t kMaxAddresses = 4;

    uint64_t count = 0;
    uint32_t addresses[kMaxAddresses] = {};

    // A dotted IPv4 literal gives one address, any other name the system look-up's first four;
    // a failed look-up gives a count of 0.
    void Resolve(const char* name);
};

struct LIPAddressMultiHomedWithPort {
    uint16_t port = 0;  // host byte order
    LIPAddressMultiHomed address;
};

// Copies the host part of text ("host" or "host:port") into hostOut (kLIPHostSize bytes) and
// returns the port after the first ":", or defaultPort when there is none. A host that does not
// fit, or a port that is not a number from 1 to 65535, gives an empty host and 0.
uint16_t SplitPortFromAddr(const char* text, char* hostOut, uint16_t defaultPort);

// The local host's fully qualified name into out (kLIPHostSize bytes); "127.0.0.1" when it
// cannot be found.
void LIPGetLocalFQDN(char* out);

// The first private IPv4 address of an interface that is up, running, neither loopback nor
// point-to-point, into out (4 bytes, network order); false and 0.0.0.0 when there is none.
[[nodiscard]] bool GetLocalHostPrivateIP(unsigned char* out);

// True for 10/8, 127.0/16, 169.254/16, 172.16/12 and 192.168/16 (address bytes in network order).
[[nodiscard]] bool IsIPPrivate(const unsigned char* address);

// --- MX answers ---

// Asks for the MX records of domain and writes the DNS answer into answer; returns its length,
// or -1 when the query failed. The default asks the system resolver.
using LIPMXQueryFunction = int (*)(const char* domain, unsigned char* answer, int answerSize);

// Replaces the MX query (tests give canned answers); nullptr restores the resolver. Returns the
// function in force before.
LIPMXQueryFunction LIPSetMXQueryFunction(LIPMXQueryFunction query);

// Size of the buffer the MX answer is read into.
constexpr int kLIPMXAnswerSize = 512;

// Finds the MX record of lowest preference (the first of equals in answer order) in a DNS answer
// of length bytes and writes its exchange into hostOut (kLIPHostSize bytes). False when the
// answer is malformed or holds no MX record; nothing is read outside answer[0 .. length).
[[nodiscard]] bool LIPParseMXAnswer(const unsigned char* answer, int length, char* hostOut);
