// The URL-scheme handler: which URLs reach which script with what text, registration, and the
// scope a job waits in until its URL comes.
#include "llib/gen/urischemehandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "waitingjob.h"

namespace {

// What the recording script received, in order.
std::vector<std::string>& Received()
{
    // Shared by the tests below, so a test that counts deliveries has to clear the list first.
    static std::vector<std::string> received;
    return received;
}

// Puts the registration's user value in front of the text, so one string shows which registration
// was called and what it got: value 2 with text a#top gives 2:a#top.
void Record(const char* text, uint64_t userValue)
{
    Received().push_back(std::to_string(userValue) + ":" + text);
}

// Registers the recording script under names for one test and removes them after it.
class Scripts {
public:
    // Numbers the names from 1 in the order given, so the strings expected for twitterauth and a
    // start with 1: and 2:. The loop reads the member because the parameter has been moved from.
    explicit Scripts(std::vector<std::string> names_) : names(std::move(names_))
    {
        Received().clear();
        uint64_t value = 1;
        for (const std::string& n : names) EXPECT_TRUE(LURISchemeHandler::ScriptAdd(n.c_str(), Record, value++));
    }
    ~Scripts()
    {
        for (const std::string& n : names) LURISchemeHandler::ScriptRemove(n.c_str());
        Received().clear();
    }

private:
    std::vector<std::string> names;
};

TEST(URISchemeHandler, DispatchRules)
{
    Scripts scripts({"twitterauth", "a"});
    const std::string longest = "qnv.vellumgraph://a?" + std::string(257, 'x');  // 259 decoded bytes
    const std::string tooLong = longest + "x";
    std::string longEncoded = "qnv.vellumgraph://a?";
    // Makes 20 + 3 * 257 = 791 characters that decode to the same text as longest, which shows
    // that the length limit counts decoded bytes.
    for (int i = 0; i < 257; ++i) longEncoded += "%78";  // long as sent, 259 bytes once decoded
    struct Case {
        const char* what;
        std::string url;
        const char* received;  // "" when no script is called
    };
    const Case cases[] = {
        {"scheme, slashes, name and query", "qnv.vellumgraph://twitterauth?oauth_token=T&oauth_verifier=V",
         "1:twitterauth?oauth_token=T&oauth_verifier=V"},
        {"no slashes", "qnv.vellumgraph:twitterauth?x=1", "1:twitterauth?x=1"},
        {"trailing slash of the name", "qnv.vellumgraph://twitterauth/?x=1", "1:twitterauth/?x=1"},
        {"encoded question mark ends the name", "qnv.vellumgraph://twitterauth%3Fx%3D1", "1:twitterauth?x=1"},
        {"encoded letters of the name", "qnv.vellumgraph://%74witterauth", "1:twitterauth"},
        {"plus is a blank", "qnv.vellumgraph://a?q=b+c%20d", "2:a?q=b c d"},
        {"fragment ends the name", "qnv.vellumgraph://a#top", "2:a#top"},
        {"single slash stays part of the name", "qnv.vellumgraph:///a", ""},
        {"empty name", "qnv.vellumgraph://", ""},
        {"name that is a slash", "qnv.vellumgraph:///?x", ""},
        {"name before a query only", "qnv.vellumgraph://?a", ""},
        {"scheme in other letter case", "QNV.vellumgraph://a", ""},
        {"another scheme", "https://a", ""},
        {"unregistered name", "qnv.vellumgraph://other?a=1", ""},
        {"name is compared exactly", "qnv.vellumgraph://TwitterAuth", ""},
        {"decoded text of 259 bytes", longest, ""},  // checked below: delivered whole
        {"decoded text of 260 bytes is refused", tooLong, ""},
        {"long as sent, short once decoded", longEncoded, ""},  // checked below: delivered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Received().clear();
        LURISchemeHandler::Invoke(c.url.c_str());
        // The rows of the two long URLs hold an empty received, so they are picked out by URL
        // first; otherwise they would be taken for rows that expect no call.
        if (c.url == longest) {
            ASSERT_EQ(Received().size(), 1u);
            // The 18 characters cut off are the scheme with its colon (16) and two slashes; what
            // remains is a? and 257 letters.
            EXPECT_EQ(Received()[0], "2:" + longest.substr(18));
        } else if (c.url == longEncoded) {
            ASSERT_EQ(Received().size(), 1u);
            EXPECT_EQ(Received()[0], "2:" + longest.substr(18));
        } else if (c.received[0]) {
            ASSERT_EQ(Received().size(), 1u);
            EXPECT_EQ(Received()[0], c.received);
        } else {
            // The index is evaluated only when the expectation fails, and then the list has at
            // least one element.
            EXPECT_TRUE(Received().empty()) << Received()[0];
        }
    }
    Received().clear();
    LURISchemeHandler::Invoke(nullptr);
    EXPECT_TRUE(Received().empty());
}

TEST(URISchemeHandler, SecondRegistrationReplacesAndOneRemovalRemoves)
{
    Received().clear();
    ASSERT_TRUE(LURISchemeHandler::ScriptAdd("twice", Record, 7));
    ASSERT_TRUE(LURISchemeHandler::ScriptAdd("twice", Record, 8));
    LURISchemeHandler::Invoke("qnv.vellumgraph://twice");
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0], "8:twice");
    LURISchemeHandler::ScriptRemove("twice");
    LURISchemeHandler::ScriptRemove("twice");  // a second removal finds nothing and does nothing
    LURISchemeHandler::Invoke("qnv.vellumgraph://twice");
    // Still 1 from the first URL, as the list was not cleared in between: one removal was enough
    // although the name was added twice.
    EXPECT_EQ(Received().size(), 1u);

    // Names that could never be matched whole are refused.
    EXPECT_FALSE(LURISchemeHandler::ScriptAdd("", Record, 1));
    // The limit is the same as for the decoded text: 260 bytes are refused, 259 are accepted.
    EXPECT_FALSE(LURISchemeHandler::ScriptAdd(std::string(260, 'n').c_str(), Record, 1));
    EXPECT_TRUE(LURISchemeHandler::ScriptAdd(std::string(259, 'n').c_str(), Record, 1));
    LURISchemeHandler::ScriptRemove(std::string(259, 'n').c_str());
    Received().clear();
}

TEST(URISchemeHandlerScope, WaitEndsWhenTheURLComes)
{
    VGWaitingJob job;
    LURISchemeHandlerScope scope;
    ASSERT_TRUE(scope.Register("scopetest"));
    // Nothing else in this test sends the URL, so the wait can succeed only if this hook runs. The
    // %21 arrives decoded, and the slash after the name stays in the text.
    job.onWait = [] { LURISchemeHandler::Invoke("qnv.vellumgraph://scopetest/?oauth_verifier=V%21"); };
    EXPECT_EQ(scope.WaitForInvocation(job, nullptr), LProcessResultSuccess);
    EXPECT_STREQ(scope.text.GetBuffer(), "scopetest/?oauth_verifier=V!");
    EXPECT_EQ(job.status0, "Waiting for redirect from web browser");
    EXPECT_EQ(job.status1, "Click Cancel if there is a problem in the browser.");
    EXPECT_EQ(job.indeterminate, 0);  // turned on for the wait and off again
}

TEST(URISchemeHandlerScope, URLFromAnotherThreadWakesTheWait)
{
    VGWaitingJob job;
    LURISchemeHandlerScope scope;
    ASSERT_TRUE(scope.Register("threaded"));
    // The name is registered before the thread starts, so the URL finds it whether it comes before
    // or during the wait; both orders must succeed.
    std::thread sender([] { LURISchemeHandler::Invoke("qnv.vellumgraph://threaded?x=1"); });
    // An EXPECT, not an ASSERT: returning here would destroy a thread that was not joined, which
    // ends the program.
    EXPECT_EQ(scope.WaitForInvocation(job, nullptr), LProcessResultSuccess);
    sender.join();
    EXPECT_STREQ(scope.text.GetBuffer(), "threaded?x=1");
}

TEST(URISchemeHandlerScope, CancelAndExtraSignalEndTheWait)
{
    {
        VGWaitingJob job;
        LURISchemeHandlerScope scope;
        ASSERT_TRUE(scope.Register("cancelled"));
        // Set before the wait, and no URL is sent, so only the stop request can end it.
        job.stop = true;
        EXPECT_EQ(scope.WaitForInvocation(job, nullptr), LProcessResultStopped);
        EXPECT_EQ(job.indeterminate, 0);
    }
    {
        VGWaitingJob job;
        LURISchemeHandlerScope scope;
        ASSERT_TRUE(scope.Register("extra"));
        LSignalObject extra;
        // Already set when the wait begins. The result is the same as for a cancel, so it does not
        // tell the two apart.
        extra.Set();
        EXPECT_EQ(scope.WaitForInvocation(job, &extra), LProcessResultStopped);
    }
    {
        VGWaitingJob job;
        LURISchemeHandlerScope scope;
        ASSERT_TRUE(scope.Register("extraunused"));
        LSignalObject extra;
        job.onWait = [] { LURISchemeHandler::Invoke("qnv.vellumgraph://extraunused?ok"); };
        EXPECT_EQ(scope.WaitForInvocation(job, &extra), LProcessResultSuccess);
        EXPECT_STREQ(scope.text.GetBuffer(), "extraunused?ok");
    }
}

TEST(URISchemeHandlerScope, URLAfterTheScopeEndedIsIgnored)
{
    Received().clear();
    {
        LURISchemeHandlerScope scope;
        ASSERT_TRUE(scope.Register("ended"));
    }
    // The scope's memory is gone: a late URL must find no script (the address sanitizer would
    // report a call into the dead scope).
    LURISchemeHandler::Invoke("qnv.vellumgraph://ended?oauth_verifier=late");
    // This name begins with the ended one, so the next URL also shows that the beginning of a name
    // is not enough to match.
    Scripts later({"ended2"});
    LURISchemeHandler::Invoke("qnv.vellumgraph://ended?x");
    EXPECT_TRUE(Received().empty());
    // The scope refuses a name of the same length that ScriptAdd refuses.
    EXPECT_FALSE(LURISchemeHandlerScope().Register(std::string(260, 'n').c_str()));
}

}  // namespace
