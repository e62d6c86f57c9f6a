// The Twitter client against a local stand-in of the service (Python, HTTPS on 127.0.0.1, every
// signature checked with oauthlib): login through the URL scheme, the stored tokens, the media
// upload in pieces with its waits, the status post and its errors; and the reply parsers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "../../gen/tests/waitingjob.h"
#include "llib/gen/settings.h"
#include "llib/gen/urischemehandler.h"
#include "llib/net/twitter.h"
#include "nettest.h"

using namespace nettest;

namespace {

// A job that records its errors, its main status lines and every timed wait it is asked for,
// without sleeping.
class RecordingJob : public VGWaitingJob {
public:
    // Returns at once, so waits of up to 600 s cost no time while their lengths stay available for
    // checking. The stop flag decides the result, as it would after a real wait.
    LProcessResult ProcessWait(unsigned int ms) override
    {
        waits.push_back(ms);
        return stop ? LProcessResultStopped : LProcessResultSuccess;
    }
    // Keeps the last message only. An empty string therefore means that no error text, or an empty
    // one, was set.
    void SetError(const char* text) override { error = text; }
    void SetStatus(const char* text, int line) override
    {
        if (line == 0) status.push_back(text);
    }

    std::string error;
    std::vector<unsigned int> waits;
    std::vector<std::string> status;
};

// The page opener is a plain function that can carry no state of its own, so the last address is
// kept in this static, which SetUp clears for each test.
std::string& OpenedPage()
{
    static std::string opened;
    return opened;
}

// Stands in for the browser. It returns true so that the login believes the page was opened and
// goes on to wait for the callback.
bool RecordPage(const char* url)
{
    OpenedPage() = url;
    return true;
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The environment each test points at its scratch home.
const char* const kRedirected[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                   "DBUS_SESSION_BUS_ADDRESS"};

// One service process and one scratch folder serve all tests of the suite, while each test gets
// its own home, log and mode. The service is steered through mode.json and observed through
// log.jsonl and media.bin in the out folder, so a test sets the mode before a call and reads the
// log after it.
class TwitterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A writable array and not a literal, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vg-net-twitter-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        mkdir((folder + "/out").c_str(), 0700);
        // The last two arguments are the same credentials that SetUp puts into the settings, so
        // that the service can check the signatures made with them.
        server.reset(new ChildServer({"/usr/bin/python3", std::string(VG_TEST_DATA) + "/twittermock.py",
                                      Material().serverFile, folder + "/out", "ck-test", "cs-test"}));
        unsigned port = 0;
        // The host stays empty if the process did not announce its port. SetUp then fails each
        // test with the line that was printed instead.
        if (sscanf(server->firstLine.c_str(), "PORT %u", &port) == 1) host = "localhost:" + std::to_string(port);
    }
    static void TearDownTestSuite()
    {
        // The service is ended before the folder is deleted, because it still works with files in
        // there.
        server.reset();
        VGRunTool({"rm", "-rf", folder});
    }

    void SetUp() override
    {
        ASSERT_FALSE(host.empty()) << "the stand-in service did not start (python3-oauthlib is needed): "
                                   << server->firstLine;
        // Settings and secrets go to a fresh scratch home, with no secret service.
        static int n = 0;
        // The counter gives each test a new folder, home1, home2 and so on. Tokens stored by one
        // test are thus absent in the next, which the login test relies on when it expects nothing
        // to be stored.
        home = folder + "/home" + std::to_string(++n);
        mkdir(home.c_str(), 0700);
        // Only variables that exist are saved. A name missing from the map tells TearDown to unset
        // the variable instead of giving it a value.
        for (const char* name : kRedirected)
            if (const char* value = getenv(name)) saved[name] = value;
        // The variables must be changed before Configure is called. Otherwise the test settings
        // would be written to the configuration of the user who runs the tests.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        Configure("ck-test", "cs-test");
        // The service runs on through the whole suite, so the log is removed to make Log report
        // the requests of this test alone.
        unlink(LogPath().c_str());
        // An empty object clears whatever replies the previous test had asked the service for.
        SetMode("{}");
        // The opener in place before is kept, and TearDown puts it back so that the recorder does
        // not outlive the test.
        previousOpener = LTwitterSetWebPageOpener(RecordPage);
        OpenedPage().clear();
    }
    void TearDown() override
    {
        LTwitterSetWebPageOpener(previousOpener);
        for (const char* name : kRedirected) {
            const auto found = saved.find(name);
            if (found != saved.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }

    static void Configure(const char* key, const char* secret)
    {
        ASSERT_TRUE(LUserSettingSetString(kLTwitterSettingsSection, "ConsumerKey", key));
        ASSERT_TRUE(LUserSettingSetString(kLTwitterSettingsSection, "ConsumerSecret", secret));
        ASSERT_TRUE(LUserSettingSetString(kLTwitterSettingsSection, "APIHost", host.c_str()));
        ASSERT_TRUE(LUserSettingSetString(kLTwitterSettingsSection, "UploadHost", host.c_str()));
    }
    // Puts a token pair in place directly, so that tests of posting and uploading need no login
    // first.
    static void StoreTokens(const char* token, const char* secret)
    {
        ASSERT_TRUE(LUserSettingSetPassword(kLTwitterAuthSection, "AccessToken", token));
        ASSERT_TRUE(LUserSettingSetPassword(kLTwitterAuthSection, "AccessTokenSecret", secret));
    }
    // A token that cannot be read comes back as an empty string, so a missing one differs from any
    // real value in a comparison.
    static std::string StoredToken(const char* name)
    {
        char out[260];
        return LUserSettingGetPassword(kLTwitterAuthSection, name, "", out) ? out : "";
    }
    static std::string LogPath() { return folder + "/out/log.jsonl"; }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next request can be sent.
    static void SetMode(const std::string& json) { std::ofstream(folder + "/out/mode.json") << json; }

    // The service's log, one JSON object a line, read by a small Python step into "key=value" texts.
    static std::vector<std::string> Log()
    {
        std::string out;
        struct stat st;
        // Without a log file there were no requests, and the list is empty. The Python step would
        // fail on the missing file.
        if (stat(LogPath().c_str(), &st) != 0) return {};
        // The query is taken out first, then the remaining keys are printed in sorted order,
        // followed by the query's keys with the prefix q. A plain status post gives
        // "path=/1.1/statuses/update.json q.status=no media". Sorting keeps the text independent
        // of the order in which the service wrote the keys.
        VGRunTool({"/usr/bin/python3", "-c",
                   "import json,sys\n"
                   "for line in open(sys.argv[1]):\n"
                   "    e=json.loads(line)\n"
                   "    q=e.pop('query',{})\n"
                   "    print(' '.join('%s=%s'%(k,e[k]) for k in sorted(e))+"
                   "''.join(' q.%s=%s'%(k,q[k]) for k in sorted(q)))",
                   LogPath()},
                  &out);
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // A job that delivers the scheme URL while it waits for the browser.
    static void DeliverOnWait(RecordingJob& job, const std::string& url)
    {
        // The address is captured by value because the hook runs later, when the argument may be
        // gone.
        job.onWait = [url] { LURISchemeHandler::Invoke(url.c_str()); };
    }

    static std::string folder, host;
    static std::unique_ptr<ChildServer> server;
    std::string home;
    std::map<std::string, std::string> saved;
    LTwitterWebPageOpener previousOpener = nullptr;
};

std::string TwitterTest::folder;
std::string TwitterTest::host;
std::unique_ptr<ChildServer> TwitterTest::server;

// --- Login ---

TEST_F(TwitterTest, LoginThroughTheBrowserStoresTheTokens)
{
    RecordingJob refreshBefore;
    EXPECT_EQ(LTwitterAuthRefresh(refreshBefore), LProcessResultFailure);  // nothing stored yet
    EXPECT_EQ(refreshBefore.error, "");

    RecordingJob job;
    // The token RT is the one the service issued, as the opened page shows below. The login
    // accepts a callback only for that token and passes its verifier on.
    DeliverOnWait(job, "qnv.vellumgraph://twitterauth?oauth_token=RT&oauth_verifier=V");
    ASSERT_EQ(LTwitterAuthLogin(job), LProcessResultSuccess) << job.error;
    EXPECT_EQ(OpenedPage(), "https://" + host + "/oauth/authenticate?oauth_token=RT");
    EXPECT_EQ(StoredToken("AccessToken"), "AT");
    EXPECT_EQ(StoredToken("AccessTokenSecret"), "ATS");
    const std::vector<std::string> log = Log();
    // Only the requests for the two tokens reach the service. The authorize page in between goes
    // to the opener, which records it without fetching it.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "callback=qnv.vellumgraph://twitterauth path=/oauth/request_token");
    EXPECT_EQ(log[1], "form={'oauth_verifier': 'V'} path=/oauth/access_token");
    EXPECT_EQ(job.status.front(), "Obtaining request token");
    EXPECT_EQ(job.status.back(), "Parsing access token");

    // A new job for each call keeps the errors and status lines of the login out of this check.
    RecordingJob refresh;
    EXPECT_EQ(LTwitterAuthRefresh(refresh), LProcessResultSuccess) << refresh.error;

    // The URL that comes after the login ended finds no script.
    LURISchemeHandler::Invoke("qnv.vellumgraph://twitterauth?oauth_token=RT&oauth_verifier=late");

    // A token the service does not know is refused: 2, and the job words nothing (the share
    // command logs in then).
    StoreTokens("XX", "YY");
    RecordingJob refused;
    EXPECT_EQ(LTwitterAuthRefresh(refused), LProcessResultFailure);
}

TEST_F(TwitterTest, LoginFailures)
{
    // The mode is written to mode.json before the login. The callback is the part after the scheme
    // address, so a row can also choose between "twitterauth?" and "twitterauth/?".
    struct Case {
        const char* what;
        const char* mode;
        const char* callback;  // null: the user cancels while the browser is open
        LProcessResult result;
        const char* error;
    };
    // The first row must fail although its callback is a good one, because the service did not
    // confirm the callback address. In the row with the wrong verifier the token matches, so the
    // failure comes only from the exchange for the access token, and the service's own message
    // follows the prefix.
    const Case cases[] = {
        {"callback not confirmed", "{\"confirmed\": \"false\"}", "?oauth_token=RT&oauth_verifier=V",
         LProcessResultFailure, "Couldn't confirm callback"},
        {"approval of another request token", "{}", "?oauth_token=OTHER&oauth_verifier=V", LProcessResultFailure,
         "Couldn't parse authorization request token from response."},
        {"approval without a token", "{}", "?oauth_verifier=V", LProcessResultFailure,
         "Couldn't parse authorization request token from response."},
        {"denied in the browser", "{}", "?denied=RT", LProcessResultFailure,
         "Couldn't parse authorization request token from response."},
        {"wrong verifier", "{}", "/?oauth_token=RT&oauth_verifier=W", LProcessResultFailure,
         "Couldn't obtain access token: Invalid or expired token."},
        {"cancelled while the browser is open", "{}", nullptr, LProcessResultStopped, ""},
    };
    StoreTokens("OLD", "OLDS");  // a failed login must keep what was stored
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMode(c.mode);
        RecordingJob job;
        if (c.callback)
            DeliverOnWait(job, std::string("qnv.vellumgraph://twitterauth") + c.callback);
        else
            job.onWait = [&job] { job.stop = true; };
        // A cancelled login gives the stopped result with an empty error, so that the user sees no
        // message for an action of their own.
        EXPECT_EQ(LTwitterAuthLogin(job), c.result);
        EXPECT_EQ(job.error, c.error);
        EXPECT_EQ(StoredToken("AccessToken"), "OLD");
        EXPECT_EQ(StoredToken("AccessTokenSecret"), "OLDS");
    }
}

TEST_F(TwitterTest, SharingIsOffUntilBothCredentialsAreSet)
{
    // Each round leaves out one of the two credentials, since either alone must be enough to
    // switch sharing off.
    for (const auto& credentials : {std::make_pair("", "cs-test"), std::make_pair("ck-test", "")}) {
        Configure(credentials.first, credentials.second);
        EXPECT_FALSE(LTwitterIsConfigured());
        RecordingJob login, post, refresh;
        EXPECT_EQ(LTwitterAuthLogin(login), LProcessResultFailure);
        EXPECT_EQ(login.error, kLTwitterNotConfiguredMessage);
        LList<LTwitterMediaFile> none;
        EXPECT_EQ(LTwitterPostTweetWithMedia(post, "hello", none), LProcessResultFailure);
        EXPECT_EQ(post.error, kLTwitterNotConfiguredMessage);
        EXPECT_EQ(LTwitterAuthRefresh(refresh), LProcessResultFailure);
    }
    EXPECT_TRUE(Log().empty());  // no request went out
    EXPECT_TRUE(OpenedPage().empty());

    // A key that does not fit its setting buffer counts as missing rather than cut.
    Configure(std::string(300, 'k').c_str(), "cs-test");
    EXPECT_FALSE(LTwitterIsConfigured());
    // The same call that SetUp makes turns sharing on again, which shows that the refusals above
    // came from the values and not from some lasting state.
    Configure("ck-test", "cs-test");
    EXPECT_TRUE(LTwitterIsConfigured());
    LTwitterSetWebPageOpener(nullptr);
    // With no opener set the login cannot show the page, so it ends with the message of the
    // authorization step although the credentials are complete.
    RecordingJob noBrowser;
    EXPECT_EQ(LTwitterAuthLogin(noBrowser), LProcessResultFailure);
    EXPECT_EQ(noBrowser.error, "Couldn't authorize application.");
}

TEST(TwitterRedirect, ParsesTheSchemeText)
{
    // The verifier has 260 characters and would need 261 bytes with its terminator, one more than
    // the buffers below have.
    const std::string longVerifier = "twitterauth?oauth_token=T&oauth_verifier=" + std::string(260, 'v');
    struct Case {
        std::string text;
        bool ok;
        const char* token;
        const char* verifier;
    };
    // In the second row %21 decodes to an exclamation mark and the plus sign to a space, which
    // gives "V! x", and the order of the parameters does not matter. "other123456" has the same 11
    // characters as "twitterauth" in number, so a comparison by length alone would let it pass. A
    // missing verifier still leaves the token T, but one that is too long empties both.
    const Case cases[] = {
        {"twitterauth?oauth_token=T&oauth_verifier=V", true, "T", "V"},
        {"twitterauth/?oauth_verifier=V%21+x&oauth_token=T", true, "T", "V! x"},
        {"twitterauth?oauth_token=T", false, "T", ""},
        {"twitterauth", false, "", ""},
        {"twitterauth/", false, "", ""},
        {"twitterauthX?oauth_verifier=V", false, "", ""},
        {"other123456?oauth_verifier=V", false, "", ""},
        {longVerifier, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Not initialised on purpose of the check: the empty strings expected for refused texts
        // show that the parser writes both buffers even when it returns false.
        char token[260], verifier[260];
        EXPECT_EQ(LTwitterParseRedirectURIPath(c.text.c_str(), token, verifier), c.ok);
        EXPECT_STREQ(token, c.token);
        EXPECT_STREQ(verifier, c.verifier);
    }
}

// --- Media and status ---

// A file of size bytes that begins as a PNG does.
std::string MakeMedia(const std::string& path, size_t size)
{
    std::string bytes(size, 0);
    const char signature[] = "\x89PNG\r\n\x1a\n";
    // The first term repeats every 256 bytes and the second adds 1 for each 512, so the pattern as
    // a whole repeats only after 131072. The bytes at 512000 and 1024000, where the later upload
    // pieces begin, are 232 and 208, so pieces that were swapped or sent twice show in a
    // comparison.
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + (i >> 9)) & 0xFF);
    // A file shorter than the signature gets only as much of it as fits.
    memcpy(&bytes[0], signature, size < 8 ? size : 8);
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

TEST_F(TwitterTest, PostWithMediaUploadsInPieces)
{
    StoreTokens("AT", "ATS");
    const std::string path = folder + "/diagram.png";
    // 1200000 bytes make two full pieces of 512000 and a last one of 176000, so both a full and a
    // partial piece are covered.
    const std::string bytes = MakeMedia(path, 1200000);
    LList<LTwitterMediaFile> files;
    LTwitterMediaFile* file = new LTwitterMediaFile;
    strcpy(file->path, path.c_str());
    strcpy(file->mimeType, "image/png");
    files.AddHead(file);
    RecordingJob job;
    // The text holds characters that OAuth's percent-encoding treats differently: the tilde stays
    // as it is, while the exclamation mark, the asterisk and spaces are encoded. The service
    // checks the signature, so a wrong encoding would fail the post.
    ASSERT_EQ(LTwitterPostTweetWithMedia(job, "Diagram ~ made with care! *", files), LProcessResultSuccess)
        << job.error << " " << testing::PrintToString(Log());
    EXPECT_TRUE(job.waits.empty());  // a FINALIZE without processing_info ends at once
    EXPECT_EQ(ReadFile(folder + "/out/media.bin"), bytes);
    // The list fixes the order of the requests. INIT announces the total size and yields the media
    // id, each APPEND carries that id and an index counted from 0, FINALIZE closes the upload, and
    // only then does the status refer to the id.
    const std::vector<std::string> expected = {
        "command=INIT path=/1.1/media/upload.json q.command=INIT q.media_category=tweet_image q.media_type=image/png "
        "q.total_bytes=1200000",
        "bytes=512000 command=APPEND media_id=710511363345354753 path=/1.1/media/upload.json segment_index=0 "
        "whole=True",
        "bytes=512000 command=APPEND media_id=710511363345354753 path=/1.1/media/upload.json segment_index=1 "
        "whole=True",
        "bytes=176000 command=APPEND media_id=710511363345354753 path=/1.1/media/upload.json segment_index=2 "
        "whole=True",
        "command=FINALIZE path=/1.1/media/upload.json q.command=FINALIZE q.media_id=710511363345354753",
        "path=/1.1/statuses/update.json q.media_ids=710511363345354753 q.status=Diagram ~ made with care! *",
    };
    EXPECT_EQ(Log(), expected);
    unlink(path.c_str());
}

TEST_F(TwitterTest, UploadWaitsAsTheServiceAsks)
{
    StoreTokens("AT", "ATS");
    const std::string path = folder + "/small.png";
    // Small enough for a single piece, so the cases differ only in what happens after FINALIZE.
    MakeMedia(path, 1000);
    LTwitterMediaFile file;
    strcpy(file.path, path.c_str());
    strcpy(file.mimeType, "image/png");
    struct Case {
        const char* what;
        const char* mode;
        std::vector<unsigned int> waits;
        int statusPolls;
    };
    // With 3 the FINALIZE reply causes a wait of 3000 ms, the first status poll finds the work
    // pending and causes 2500, and the second ends it: two waits and two polls. With -5 there is
    // neither a wait nor a poll. With 1e12 the first wait is cut to 600 s, which is 600000 ms.
    const Case cases[] = {
        {"check after 3 s, then pending", "{\"check_after_secs\": 3}", {3000, 2500}, 2},
        {"a wait below 0 counts as 0", "{\"check_after_secs\": -5}", {}, 0},
        {"a long wait is capped at 600 s", "{\"check_after_secs\": 1e12}", {600000, 2500}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMode(c.mode);
        // Removed for each case, because the polls counted below must come from this upload alone.
        unlink(LogPath().c_str());
        RecordingJob job;
        char id[260];
        ASSERT_EQ(LTwitterMediaFileUpload(job, id, file), LProcessResultSuccess) << job.error;
        EXPECT_STREQ(id, "710511363345354753");
        EXPECT_EQ(job.waits, c.waits);
        int polls = 0;
        // The comparison adds 1 for each logged line that is a status request.
        for (const std::string& line : Log()) polls += line.find("command=STATUS") != std::string::npos;
        EXPECT_EQ(polls, c.statusPolls);
    }
    // A stop during the wait ends the upload with 1 and no message.
    SetMode("{\"check_after_secs\": 3}");
    struct StopOnWait : RecordingJob {
        LProcessResult ProcessWait(unsigned int ms) override
        {
            waits.push_back(ms);
            // The flag is set as well as the result returned, so that the upload finds the job
            // stopped whichever of the two it looks at.
            stop = true;
            return LProcessResultStopped;
        }
    } cancelling;
    char id[260];
    EXPECT_EQ(LTwitterMediaFileUpload(cancelling, id, file), LProcessResultStopped);
    EXPECT_EQ(cancelling.error, "");
    unlink(path.c_str());
}

TEST_F(TwitterTest, StatusPostAndItsErrors)
{
    StoreTokens("AT", "ATS");
    {
        RecordingJob job;
        LStringListTemplate<char> none;
        ASSERT_EQ(LTwitterPostTweet(job, "no media", none), LProcessResultSuccess) << job.error;
        const std::vector<std::string> log = Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "path=/1.1/statuses/update.json q.status=no media");  // no media_ids at all
    }
    {
        // The mode makes the service answer the post with this message, which must reach the user
        // behind the fixed prefix.
        SetMode("{\"status_error\": \"Status is a duplicate.\"}");
        RecordingJob job;
        LStringListTemplate<char> none;
        EXPECT_EQ(LTwitterPostTweet(job, "again", none), LProcessResultFailure);
        EXPECT_EQ(job.error, "Couldn't post status update: Status is a duplicate.");
    }
    {
        SetMode("{\"refuse_upload\": true}");
        unlink(LogPath().c_str());
        const std::string path = folder + "/refused.png";
        // 600000 bytes would need two pieces, 512000 and 88000, so there would be data to send if
        // the refusal were ignored.
        MakeMedia(path, 600000);
        LTwitterMediaFile file;
        strcpy(file.path, path.c_str());
        strcpy(file.mimeType, "image/png");
        RecordingJob job;
        char id[260];
        EXPECT_EQ(LTwitterMediaFileUpload(job, id, file), LProcessResultFailure);
        EXPECT_EQ(job.error, "Couldn't upload media");
        EXPECT_EQ(ReadFile(folder + "/out/media.bin"), "");  // the refusal came before any part
        unlink(path.c_str());
    }
    {
        // A media id that would not fit its buffer is refused, not cut; an empty one too.
        const std::string path = folder + "/id.png";
        MakeMedia(path, 100);
        LTwitterMediaFile file;
        strcpy(file.path, path.c_str());
        strcpy(file.mimeType, "image/png");
        // 260 digits need 261 bytes with the terminator and do not fit. The empty id would fit,
        // but nothing could be addressed with it.
        for (const std::string& id : {std::string(260, '7'), std::string()}) {
            SetMode("{\"media_id_string\": \"" + id + "\"}");
            unlink(LogPath().c_str());
            RecordingJob job;
            char out[260];
            EXPECT_EQ(LTwitterMediaFileUpload(job, out, file), LProcessResultFailure);
            EXPECT_EQ(job.error, "Couldn't parse response when initializing media upload");
            // The buffer was not initialised, so the empty string shows that the upload clears it
            // on failure and leaves no part of the refused id.
            EXPECT_STREQ(out, "");
            EXPECT_EQ(Log().size(), 1u);  // nothing after INIT
        }
        // 259 digits and the terminator fill the buffer exactly, so this is the longest id that
        // must still be accepted.
        SetMode("{\"media_id_string\": \"" + std::string(259, '7') + "\"}");
        RecordingJob job;
        char out[260];
        EXPECT_EQ(LTwitterMediaFileUpload(job, out, file), LProcessResultSuccess) << job.error;
        EXPECT_EQ(strlen(out), 259u);
        unlink(path.c_str());
    }
    {
        // A mode stays in force until the next one is written, so the long id is cleared here
        // before the next check.
        SetMode("{}");
        LTwitterMediaFile file;
        strcpy(file.path, (folder + "/missing.png").c_str());
        strcpy(file.mimeType, "image/png");
        RecordingJob job;
        char id[260];
        EXPECT_EQ(LTwitterMediaFileUpload(job, id, file), LProcessResultFailure);
        EXPECT_EQ(job.error, "Couldn't open media file");
    }
    {
        // Tokens the service refuses: the reply's message is given.
        StoreTokens("AT", "wrong");
        RecordingJob job;
        LStringListTemplate<char> none;
        // The access token itself is the right one. The wrong secret shows only in the signature
        // made with it, so this also proves that the service really checks signatures.
        EXPECT_EQ(LTwitterPostTweet(job, "x", none), LProcessResultFailure);
        EXPECT_EQ(job.error, "Couldn't post status update: Could not authenticate you.");
    }
}

TEST(TwitterMedia, Categories)
{
    struct Case {
        const char* path;
        const char* mime;
        const char* category;
    };
    // An image type decides before the file extension does: a.gif as image/gif is tweet_image,
    // whereas A.GIF with a general type is recognised by its extension, whatever the case of the
    // letters. "/tmp/gif" ends in the same letters but has no dot, so it is not taken for a GIF.
    const Case cases[] = {
        {"/tmp/a.gif", "image/gif", "tweet_image"},
        {"/tmp/A.GIF", "application/octet-stream", "tweet_gif"},
        {"/tmp/clip.mp4", "video/mp4", "tweet_video"},
        {"/tmp/gif", "video/mp4", "tweet_video"},
        {"/tmp/d.png", "image/png", "tweet_image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LTwitterMediaFile file;
        strcpy(file.path, c.path);
        strcpy(file.mimeType, c.mime);
        EXPECT_STREQ(LTwitterGetMediaCategory(file), c.category);
    }
}

// --- Reply parsers ---

TEST(TwitterReplies, Parsers)
{
    // Each text goes to both parsers, as they judge the same reply differently. The wait columns
    // are in milliseconds and count only where the matching ok column is true.
    struct Case {
        const char* json;
        bool finalizeOk;
        unsigned finalizeWait;
        bool statusOk;
        unsigned statusWait;
    };
    // FINALIZE may lack processing_info, which means no wait, but a status reply may not. Seconds
    // are cut to whole ones, so 2.9 gives 2000. The status parser uses 2500 for pending whatever
    // the reply asks, and waits at least 1000 while in progress, so that a 0 cannot cause polling
    // without a pause. The string "3" is not accepted as a number, and 1e300 is limited to 600000.
    const Case cases[] = {
        {"{\"media_id_string\":\"1\"}", true, 0, false, 0},
        {"{\"processing_info\":{\"state\":\"pending\",\"check_after_secs\":3}}", true, 3000, true, 2500},
        {"{\"processing_info\":{\"state\":\"in_progress\",\"check_after_secs\":2.9}}", true, 2000, true, 2000},
        {"{\"processing_info\":{\"state\":\"in_progress\",\"check_after_secs\":0}}", true, 0, true, 1000},
        {"{\"processing_info\":{\"state\":\"in_progress\"}}", false, 0, false, 0},
        {"{\"processing_info\":{\"state\":\"succeeded\"}}", false, 0, true, 0},
        {"{\"processing_info\":{\"state\":\"failed\",\"check_after_secs\":1}}", true, 1000, false, 0},
        {"{\"processing_info\":{\"state\":\"odd\",\"check_after_secs\":1}}", true, 1000, false, 0},
        {"{\"processing_info\":{\"check_after_secs\":-1}}", true, 0, false, 0},
        {"{\"processing_info\":{\"check_after_secs\":\"3\"}}", false, 0, false, 0},
        {"{\"processing_info\":{\"check_after_secs\":1e300}}", true, 600000, false, 0},
        {"[1,2]", false, 0, false, 0},
        {"not json", false, 0, false, 0},
        {"", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // 77 is not an expected value in any row, so a parser that reports success without setting
        // the wait is noticed.
        unsigned wait = 77;
        EXPECT_EQ(LTwitterMediaFileFinalizeResponseParse(c.json, wait), c.finalizeOk);
        if (c.finalizeOk) {
            EXPECT_EQ(wait, c.finalizeWait);
        }
        wait = 77;
        EXPECT_EQ(LTwitterMediaFileStatusResponseParse(c.json, wait), c.statusOk);
        if (c.statusOk) {
            EXPECT_EQ(wait, c.statusWait);
        }
    }

    struct ErrorCase {
        const char* json;
        bool ok;
        // A double because the reply's number is handed on unchanged, as the row with 1.5
        // requires.
        double code;
        const char* message;
        const char* error;
    };
    // Only the first entry counts, so 187 and "Dup" win over the second error. An entry without a
    // message still succeeds and leaves "P: " with nothing after it, whereas a reply without a
    // usable errors array gives the bare prefix "P".
    const ErrorCase errors[] = {
        {"{\"errors\":[{\"code\":187,\"message\":\"Dup\"},{\"code\":1,\"message\":\"x\"}]}", true, 187, "Dup",
         "P: Dup"},
        {"{\"errors\":[{\"code\":1.5}]}", true, 1.5, "", "P: "},
        {"{\"errors\":[]}", false, 0, "", "P"},
        {"{\"errors\":{\"code\":1}}", false, 0, "", "P"},
        {"{\"error\":\"x\"}", false, 0, "", "P"},
        {"<html>", false, 0, "", "P"},
    };
    for (const ErrorCase& e : errors) {
        SCOPED_TRACE(e.json);
        // Starts at -1 because the refused rows expect 0, which shows that the parser resets the
        // code even when it returns false.
        double code = -1;
        LStringLongTemplate<char> message;
        EXPECT_EQ(LTwitterResponseErrorParse(code, message, e.json), e.ok);
        EXPECT_EQ(code, e.code);
        EXPECT_STREQ(message.GetBuffer(), e.message);
        RecordingJob job;
        LTwitterSetErrorFromResponse(job, e.json, "P");
        EXPECT_EQ(job.error, e.error);
    }
    // Nesting beyond the reader's limit is refused, not followed.
    const std::string deep = "{\"processing_info\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The text nests 100000 arrays. A reader that called itself for each level without a limit
    // could use up the stack and crash instead of returning false.
    unsigned wait = 0;
    EXPECT_FALSE(LTwitterMediaFileStatusResponseParse(deep.c_str(), wait));
}

}  // namespace
