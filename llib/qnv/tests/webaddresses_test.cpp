// The maker's addresses: defaults, host settings that are used, and settings that are not.
#include <gtest/gtest.h>

#include <string>

#include "llib/gen/settings.h"
#include "llib/qnv/webaddresses.h"

namespace {

// Host settings outlive a test, so each one is deleted after every test here, also after a failed
// assertion. Otherwise a host stored by HostSettings could replace the defaults that
// DefaultsAndPaths expects.
class WebAddresses : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int kind = 0; kind < kLQNVHostCount; ++kind)
            (void)LUserSettingDeleteItem("WebHosts", LQNVHostSettingName(LQNVHost(kind)));
    }
};

TEST_F(WebAddresses, DefaultsAndPaths)
{
    char url[600];
    ASSERT_TRUE(LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/chart/index.html", nullptr));
    EXPECT_STREQ(url, "https://www.qnvsoftware.com/chart/index.html");
    ASSERT_TRUE(LQNVMakeHostPath(url, sizeof url, kLQNVHostMainWeb, "/chart/index.html"));
    EXPECT_STREQ(url, "www.qnvsoftware.com/chart/index.html");
    ASSERT_TRUE(LQNVMakeWebAddress(url, sizeof url, kLQNVHostForum, "/f", "?a=b"));
    EXPECT_STREQ(url, "https://forum.qnvsoftware.com/f?a=b");
    for (int kind = 0; kind < kLQNVHostCount; ++kind) {
        char host[260];
        LQNVGetHost(LQNVHost(kind), host);
        EXPECT_NE(host[0], 0) << kind;
    }
    // kLQNVHostCount is one past the last kind, so it checks the upper bound of the table lookup.
    EXPECT_STREQ(LQNVHostSettingName(kLQNVHostCount), "");
}

TEST_F(WebAddresses, HostSettings)
{
    // Cases of one kind overwrite the same setting in turn. A refused setting gives the built-in
    // host of its kind, not an empty one: "host:" is refused because a colon needs a digit after
    // it, and "<" is not accepted even in the path of a page.
    const struct {
        LQNVHost kind;
        const char* setting;
        const char* host;
    } cases[] = {
        {kLQNVHostMainWeb, "test.example", "test.example"},
        {kLQNVHostMainWeb, "127.0.0.1:8080", "127.0.0.1:8080"},
        {kLQNVHostMainWeb, "evil.example/path", "www.qnvsoftware.com"},  // a host kind takes no path
        {kLQNVHostMainWeb, "a b", "www.qnvsoftware.com"},
        {kLQNVHostMainWeb, "user@host", "www.qnvsoftware.com"},
        {kLQNVHostMainWeb, "host:", "www.qnvsoftware.com"},
        {kLQNVHostFacebook, "social.example/maker", "social.example/maker"},
        {kLQNVHostFacebook, "social.example/<x>", "www.facebook.com/qnvsoftware"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LUserSettingSetString("WebHosts", LQNVHostSettingName(c.kind), c.setting));
        char host[260];
        LQNVGetHost(c.kind, host);
        EXPECT_STREQ(host, c.host) << c.setting;
    }
}

TEST_F(WebAddresses, TooLongIsAnError)
{
    // The scheme and host take 27 characters and the path 29, so the 56 do not fit. The result
    // must then be empty, not a shortened address that leads elsewhere.
    char url[32];
    EXPECT_FALSE(LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/a/very/long/path/indeed.html", nullptr));
    EXPECT_STREQ(url, "");
    // With size 0 there is no room even for the terminator, so the call has to fail without
    // writing.
    EXPECT_FALSE(LQNVMakeWebAddress(url, 0, kLQNVHostMainWeb, "/", nullptr));
}

}  // namespace
