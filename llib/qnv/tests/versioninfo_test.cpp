// The version-information file: reading it, fetching it, and the addresses taken from it.
#include <clocale>

#include <gtest/gtest.h>

#include "llib/qnv/versioninfo.h"
#include "qnvtest.h"
#include "tlsstub.h"

namespace {

TEST(VersionInfo, ReadsTheThreeValuesInOrder)
{
    const struct {
        const char* text;
        bool ok;
        double version;
        const char* info;
        const char* download;
    } cases[] = {
        {"version=7.0&info=x&download=y", true, 7.0, "x", "y"},
        {"version=6.50&info=https://a/b?c&download=https://d", true, 6.5, "https://a/b?c", "https://d"},
        {"version=7.0&info=x", false, 0, "", ""},
        {"info=x&download=y", false, 0, "", ""},
        {"download=y&info=x&version=7.0", false, 0, "", ""},  // each key after the one before
        {"", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        LProcessCheckForVersionUpdates record;
        EXPECT_EQ(LQNVParseVersionInfo(c.text, record), c.ok) << c.text;
        // A refused text can still leave a version in the record, as "version=7.0&info=x" does, so
        // the fields are compared for accepted texts alone.
        if (!c.ok) continue;
        EXPECT_DOUBLE_EQ(record.version, c.version) << c.text;
        EXPECT_STREQ(record.szInfo, c.info);
        EXPECT_STREQ(record.szDownload, c.download);
    }
    LProcessCheckForVersionUpdates record;
    // 300 characters do not fit the 260-byte field, and the parser refuses such a value instead of
    // cutting it.
    EXPECT_FALSE(LQNVParseVersionInfo(("version=7&info=" + std::string(300, 'i') + "&download=y").c_str(), record));
}

TEST(VersionInfo, NumbersIgnoreADecimalCommaLocale)
{
    // The returned pointer may be overwritten by the next setlocale call, so the name is copied
    // into a string.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale";
    LProcessCheckForVersionUpdates record;
    const bool ok = LQNVParseVersionInfo("version=7.5&info=x&download=y", record);
    // The locale goes back before the first assertion: ASSERT_TRUE leaves the test on failure and
    // would leave later tests with a decimal comma.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(record.version, 7.5);
}

TEST(VersionInfo, FetchedFromTheVersionHostOverTLS)
{
    VGUsageScope scope;
    VGTLSStub stub(VGTLSStub::Ok("version=7.0&info=x&download=y"));
    stub.Serve(kLQNVHostVersion);
    LProcessInterfaceVoid job;
    LProcessCheckForVersionUpdates record;
    ASSERT_EQ(Process(job, record), LProcessResultSuccess);
    EXPECT_DOUBLE_EQ(record.version, 7.0);
    EXPECT_STREQ(record.szInfo, "x");
    EXPECT_STREQ(record.szDownload, "y");
    const auto requests = stub.Requests();
    // This stops the test when there is no request, since requests[0] below would then read past
    // the end.
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test
    // that leaves the HTTP minor version open.
    EXPECT_EQ(requests[0].rfind("GET /versions/vellumgraph_mac.txt HTTP/1.", 0), 0u) << requests[0];
}

// The first reply lacks "download=". The body of the second would parse, so its failure has to
// come from the 404 status.
TEST(VersionInfo, MalformedOrRefusedIsAFailure)
{
    VGUsageScope scope;
    for (const std::string& reply :
         {VGTLSStub::Ok("version=7.0&info=x"),
          std::string("HTTP/1.0 404 Not Found\r\nContent-Length: 29\r\n\r\nversion=7.0&info=x&download=y")}) {
        VGTLSStub stub(reply);
        stub.Serve(kLQNVHostVersion);
        LProcessInterfaceVoid job;
        LProcessCheckForVersionUpdates record;
        EXPECT_EQ(Process(job, record), LProcessResultFailure) << reply;
    }
}

TEST(VersionInfo, DistributorAddressGetsASchemeOnlyWhenItHasNone)
{
    const struct {
        const char* value;
        const char* url;
    } cases[] = {
        {"www.example.com/x", "http://www.example.com/x"},
        {"https://x", "https://x"},
        {"http://y", "http://y"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // 260 bytes is the size LQNVDistributorURL writes for; it takes no size argument.
        char url[260];
        LQNVDistributorURL(url, c.value);
        EXPECT_STREQ(url, c.url) << c.value;
    }
}

TEST(VersionInfo, OnlyWebAddressesOpen)
{
    for (const char* yes : {"http://a", "https://a/b", "HTTPS://A"}) EXPECT_TRUE(LQNVIsWebAddress(yes)) << yes;
    for (const char* no : {"file:///etc/passwd", "/etc/passwd", "javascript:x", "http://", "", "ftp://a"})
        EXPECT_FALSE(LQNVIsWebAddress(no)) << no;
    EXPECT_FALSE(LQNVIsWebAddress(nullptr));
}

}  // namespace
