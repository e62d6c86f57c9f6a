// Address helpers and the MX look-up over canned DNS answers (no DNS is asked).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "llib/net/netbase.h"

namespace {

TEST(IPAddress, PrivateRanges)
{
    struct Case {
        const char* address;
        bool isPrivate;
    };
    const Case cases[] = {
        {"172.16.0.1", true},    {"172.31.255.255", true}, {"172.15.0.1", false}, {"172.32.0.1", false},
        {"172.48.0.1", false},   {"10.0.0.0", true},       {"10.255.255.255", true}, {"11.0.0.1", false},
        {"127.0.255.255", true}, {"127.1.0.1", false},     {"169.254.3.4", true},  {"169.253.0.1", false},
        {"192.168.0.1", true},   {"192.169.0.1", false},   {"8.8.8.8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        unsigned char bytes[4];
        ASSERT_EQ(inet_pton(AF_INET, c.address, bytes), 1);
        EXPECT_EQ(IsIPPrivate(bytes), c.isPrivate);
    }
}

TEST(IPAddress, SplitPortFromAddr)
{
    struct Case {
        const char* text;
        const char* host;
        uint16_t port;
    };
    const std::string tooLong(260, 'h');
    const std::string longest(259, 'h');
    const Case cases[] = {
        {"mail.example.test:587", "mail.example.test", 587},
        {"mail.example.test", "mail.example.test", 25},
        {"h:65535", "h", 65535},
        {"h:65536", "", 0},   // no 16-bit port
        {"h:0", "", 0},
        {"h:", "", 0},
        {"h:25x", "", 0},
        {longest.c_str(), longest.c_str(), 25},
        {tooLong.c_str(), "", 0},  // does not fit the host buffer: an error, not a cut name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char host[kLIPHostSize];
        EXPECT_EQ(SplitPortFromAddr(c.text, host, 25), c.port);
        EXPECT_STREQ(host, c.host);
    }
}

TEST(IPAddress, ResolveLiteralAndLocalName)
{
    LIPAddressMultiHomed a;
    a.Resolve("127.0.0.9");
    ASSERT_EQ(a.count, 1u);
    EXPECT_EQ(a.addresses[0], htonl(0x7F000009));
    a.Resolve("localhost");  // from the hosts file, no DNS
    ASSERT_GE(a.count, 1u);
    EXPECT_EQ(a.addresses[0], htonl(INADDR_LOOPBACK));
    a.Resolve("");
    EXPECT_EQ(a.count, 0u);
}

// --- MX answers ---

// Builds a DNS answer: header, one question for the domain, then the records.
class DNSAnswer {
public:
    explicit DNSAnswer(const char* domain)
    {
        Put16(0x1234);  // id
        Put16(0x8180);  // a response, recursion available
        Put16(1);       // questions
        Put16(0);       // answers, set by each Add
        Put16(0);
        Put16(0);
        PutName(domain);
        Put16(15);  // type MX
        Put16(1);   // class IN
    }
    // An MX record whose owner points back at the question's name.
    DNSAnswer& AddMX(uint16_t preference, const char* exchange, int dataLengthOverride = -1)
    {
        std::vector<unsigned char> data;
        data.push_back(uint8_t(preference >> 8));
        data.push_back(uint8_t(preference));
        AppendName(data, exchange);
        return AddRecord(15, data, dataLengthOverride);
    }
    DNSAnswer& AddRecord(uint16_t type, const std::vector<unsigned char>& data, int dataLengthOverride = -1)
    {
        Put16(0xC00C);  // owner: the question's name
        Put16(type);
        Put16(1);
        Put16(0);
        Put16(300);  // time to live
        Put16(uint16_t(dataLengthOverride >= 0 ? dataLengthOverride : int(data.size())));
        bytes.insert(bytes.end(), data.begin(), data.end());
        const uint16_t count = uint16_t((bytes[6] << 8 | bytes[7]) + 1);
        bytes[6] = uint8_t(count >> 8);
        bytes[7] = uint8_t(count);
        return *this;
    }

    std::vector<unsigned char> bytes;

private:
    void Put16(uint16_t v)
    {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
    }
    void PutName(const char* name) { AppendName(bytes, name); }
    static void AppendName(std::vector<unsigned char>& out, const char* name)
    {
        std::string s(name);
        size_t start = 0;
        while (start < s.size()) {
            size_t dot = s.find('.', start);
            if (dot == std::string::npos) dot = s.size();
            out.push_back(uint8_t(dot - start));
            out.insert(out.end(), s.begin() + long(start), s.begin() + long(dot));
            start = dot + 1;
        }
        out.push_back(0);
    }
};

std::string Parse(const std::vector<unsigned char>& answer)
{
    char host[kLIPHostSize];
    if (!LIPParseMXAnswer(answer.data(), int(answer.size()), host)) return "(none)";
    return host;
}

TEST(MXAnswer, LowestPreferenceWinsFirstAmongEquals)
{
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddMX(20, "backup.example.test").AddMX(10, "mx.example.test").bytes),
              "mx.example.test");
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddMX(5, "first.test").AddMX(5, "second.test").bytes), "first.test");
    // Records of other types are stepped over.
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddRecord(16, {3, 'a', 'b', 'c'}).AddMX(1, "mx.test").bytes),
              "mx.test");
}

TEST(MXAnswer, MalformedAnswersFailWithoutReadingOutside)
{
    EXPECT_EQ(Parse(DNSAnswer("example.test").bytes), "(none)");  // no record
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddRecord(5, {0}).bytes), "(none)");
    // A data length that runs past the end of the answer.
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddMX(10, "mx.test", 200).bytes), "(none)");
    // A good record before one whose length runs past the end is still found.
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddMX(10, "mx.test").AddMX(1, "late.test", 300).bytes), "mx.test");
    // An exchange name longer than its record's data.
    EXPECT_EQ(Parse(DNSAnswer("example.test").AddMX(10, "mx.example.test", 4).bytes), "(none)");
    // A name that points at itself.
    std::vector<unsigned char> loop = DNSAnswer("example.test").AddRecord(15, {0, 1, 0xC0, 0}).bytes;
    const size_t at = loop.size() - 2;
    loop[at + 1] = uint8_t(at);
    EXPECT_EQ(Parse(loop), "(none)");
    // Every truncation of a good answer, each in a buffer of exactly its size (ASan sees overreads).
    const std::vector<unsigned char> good =
        DNSAnswer("example.test").AddMX(20, "backup.example.test").AddMX(10, "mx.example.test").bytes;
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<unsigned char> cut(good.begin(), good.begin() + long(n));
        const std::string host = Parse(cut);
        EXPECT_TRUE(host == "(none)" || host == "backup.example.test") << host;
    }
}

// The canned answer the next look-up gets, and how many queries were made.
std::vector<unsigned char> gCannedAnswer;
bool gQueryFails = false;
int gQueries = 0;
std::string gQueriedDomain;

int CannedQuery(const char* domain, unsigned char* answer, int size)
{
    ++gQueries;
    gQueriedDomain = domain;
    if (gQueryFails) return -1;
    const int n = int(gCannedAnswer.size()) < size ? int(gCannedAnswer.size()) : size;
    memcpy(answer, gCannedAnswer.data(), size_t(n));
    return n;
}

class EmailMXLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = LIPSetMXQueryFunction(CannedQuery);
        gQueries = 0;
        gQueryFails = false;
        gCannedAnswer.clear();
    }
    void TearDown() override { LIPSetMXQueryFunction(previous); }

    LIPMXQueryFunction previous = nullptr;
};

TEST_F(EmailMXLookupTest, PortGivenMakesNoQuery)
{
    LIPAddressWithPort a;
    a.EmailMXLookup("127.0.0.3:2525");
    EXPECT_EQ(gQueries, 0);
    EXPECT_EQ(ntohs(a.port), 2525);
    EXPECT_EQ(a.address, htonl(0x7F000003));
}

TEST_F(EmailMXLookupTest, PreferredExchangeOnPort25)
{
    gCannedAnswer = DNSAnswer("example.test").AddMX(30, "127.0.0.30").AddMX(10, "127.0.0.10").AddMX(20, "127.0.0.20").bytes;
    LIPAddressWithPort a;
    a.EmailMXLookup("example.test");
    EXPECT_EQ(gQueries, 1);
    EXPECT_EQ(gQueriedDomain, "example.test");
    EXPECT_EQ(ntohs(a.port), 25);
    EXPECT_EQ(a.address, htonl(0x7F00000A));
}

TEST_F(EmailMXLookupTest, WithoutMXTheDomainItselfReceives)
{
    struct Case {
        const char* what;
        bool fails;
        std::vector<unsigned char> answer;
    };
    const Case cases[] = {
        {"no MX record", false, DNSAnswer("127.0.0.7").bytes},
        {"failed query", true, {}},
        {"rdlength past the end", false, DNSAnswer("127.0.0.7").AddMX(10, "127.0.0.99", 400).bytes},
        {"truncated header", false, {0x12, 0x34, 0x81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gQueryFails = c.fails;
        gCannedAnswer = c.answer;
        LIPAddressWithPort a;
        a.EmailMXLookup("127.0.0.7");
        EXPECT_EQ(ntohs(a.port), 25);
        EXPECT_EQ(a.address, htonl(0x7F000007));
    }
}

TEST_F(EmailMXLookupTest, BadDomainTextResolvesNothing)
{
    LIPAddressWithPort a;
    a.EmailMXLookup("example.test:notaport");
    EXPECT_EQ(gQueries, 0);
    EXPECT_EQ(a.address, kLIPAddressUnresolved);
}

}  // namespace
