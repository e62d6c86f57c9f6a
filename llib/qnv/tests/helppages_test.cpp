// The maker's pages by name, help pages by topic and the referral data.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "llib/qnv/helppages.h"
#include "qnvtest.h"

namespace {

// Checks the addresses of web and help pages and the encoding of the referral data. Each test
// holds a VGUsageScope, so it starts from cleared settings and a fixed clock. kCommon is the query
// that cleared settings give, the expected middle part of a tracked address.
const char kCommon[] =
    "?software=Vellumgraph&appname=Vellumgraph&version=6.45MAC&appbits=64&base=chart&domain=qnvsoftware&instby=dl"
    "&iid=&help=0";

TEST(HelpPages, PageNames)
{
    VGUsageScope scope;
    char url[260];
    LGetQNVWebPageURL(url, "+chart/tutorial");
    EXPECT_STREQ(url, "https://www2.qnvsoftware.com/chart/tutorial.html");
    LGetQNVWebPageURL(url, "chart/index");
    EXPECT_STREQ(url, "https://www.qnvsoftware.com/chart/index.html");
    // A WebHosts setting replaces the built-in host, port included, for the next address built.
    ASSERT_TRUE(LUserSettingSetString("WebHosts", "SecondWeb", "127.0.0.1:4443"));
    LGetQNVWebPageURL(url, "+x");
    EXPECT_STREQ(url, "https://127.0.0.1:4443/x.html");
    // A name too long for the address gives nothing, not a cut address.
    LGetQNVWebPageURL(url, std::string(300, 'p').c_str());
    EXPECT_STREQ(url, "");
}

TEST(HelpPages, OnlinePageCarriesTrackingDaysAndRuns)
{
    VGUsageScope scope;
    // Three times 86400 seconds before the fixed clock gives days=3; the 6 stored runs give
    // runs=7, one more than stored.
    ASSERT_TRUE(LUserSettingSetString("Settings", "InstallDateFirst", std::to_string(VGFixedNow() - 3 * 86400).c_str()));
    ASSERT_TRUE(LUserSettingSetString("Settings", "Runs", "6"));
    static char url[kLTrackedURLSize];
    LHelpGetOnlineHelpPageURL(url, "shapes", false);
    EXPECT_EQ(std::string(url),
              std::string("https://help.qnvsoftware.com/help/en/vellumgraph/mac/shapes.html") + kCommon + "&days=3&runs=7");
    // The beta address is finished before tracking is appended, so it carries no query.
    LHelpGetOnlineHelpPageURL(url, "shapes", true);
    EXPECT_STREQ(url, "https://help.qnvsoftware.com/help/en/vellumgraph/mac/beta/shapes.html");
}

TEST(HelpPages, LocalFileWinsAndCarriesNoParameters)
{
    VGUsageScope scope;
    // The folder holds only intro.html, so "absent" must fall back to the online page.
    VGHelpFolder folder("intro");
    static char url[kLTrackedURLSize];
    LHelpGetHelpPageFilePath(url, "intro");
    EXPECT_EQ(std::string(url), "file://" + folder.page);
    LHelpGetHelpPageFilePath(url, "absent");
    EXPECT_EQ(std::string(url).rfind("https://help.qnvsoftware.com/help/en/vellumgraph/mac/absent.html?", 0), 0u)
        << url;
}

TEST(HelpPages, RefDataIsEncodedByteByByte)
{
    VGUsageScope scope;
    LStringLongTemplate<char> out;
    EXPECT_FALSE(LQNVRefDataGetURIEncoded(out));
    EXPECT_STREQ(out.GetBuffer(), "");
    // Space, &, = and / are escaped, as are both bytes of the accented letter, while ~ and ! stay.
    ASSERT_TRUE(LUserSettingSetString("Software", "RefData", "a b&c=d/\xC3\xA9~!"));
    EXPECT_TRUE(LQNVRefDataGetURIEncoded(out));
    EXPECT_STREQ(out.GetBuffer(), "a%20b%26c%3Dd%2F%C3%A9~!");
}

}  // namespace
