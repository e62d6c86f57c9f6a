// The HTTP client: URL helpers, reply lines, and requests against a local scripted server
// (Python, on 127.0.0.1), its downloads compared with what curl fetches.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../../gen/tests/toolrun.h"
#include "llib/net/http.h"
#include "llib/net/ssl.h"
#include "llib/net/tcp.h"
#include "nettest.h"

using namespace nettest;

namespace {

// --- URL helpers ---

TEST(HTTPURL, SplitHost)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        const char* path;
    };
    const std::string longHost = "http://" + std::string(260, 'h') + "/x";
    const std::string longPath = "http://h/" + std::string(1023, 'p');
    // With its slash this path has 1,023 bytes, which together with the terminator exactly fill
    // the 1,024 of the buffer. One more p makes the longPath that is refused.
    const std::string longestPath = "http://h/" + std::string(1022, 'p');
    const Case cases[] = {
        {"http://example.test/a/b?c=d", true, "example.test", "/a/b?c=d"},
        {"https://example.test:8443/x", true, "example.test:8443", "/x"},
        {"http://example.test", true, "example.test", ""},
        {"example.test/a", true, "example.test", "/a"},
        {longHost.c_str(), false, "", ""},
        {longPath.c_str(), false, "", ""},  // path of 1,024 bytes with its terminator does not fit
        {longestPath.c_str(), true, "h", longestPath.c_str() + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        char host[kLIPHostSize];
        char path[1024];
        EXPECT_EQ(ProcessHTTPSplitHost(c.url, host, path, sizeof path), c.ok);
        // A refused URL has to leave both buffers as empty strings, not with the part that did
        // fit.
        EXPECT_STREQ(host, c.host);
        EXPECT_STREQ(path, c.path);
    }
}

// In contrast to SplitHost, the port goes into its own buffer and the path loses its leading
// slash. A part that is missing comes back as an empty string.
TEST(HTTPURL, SplitURL)
{
    char scheme[kLIPHostSize], host[kLIPHostSize], path[kLIPHostSize], port[kLIPHostSize];
    ASSERT_TRUE(ProcessHTTPSplitURL("https://example.test:8443/a/b", scheme, host, path, port));
    EXPECT_STREQ(scheme, "https");
    EXPECT_STREQ(host, "example.test");
    EXPECT_STREQ(port, "8443");
    EXPECT_STREQ(path, "a/b");
    ASSERT_TRUE(ProcessHTTPSplitURL("http://example.test", scheme, host, path, port));
    EXPECT_STREQ(port, "");
    EXPECT_STREQ(path, "");
    // The path buffer here has only kLIPHostSize bytes, so 300 characters are refused although
    // SplitHost would take them with its larger one.
    EXPECT_FALSE(ProcessHTTPSplitURL(("http://h/" + std::string(300, 'p')).c_str(), scheme, host, path, port));
}

TEST(HTTPURL, Parent)
{
    struct Case {
        const char* url;
        bool ok;
        const char* parent;
    };
    const std::string tooLong = "http://h/" + std::string(260, 'p');
    // A trailing slash is dropped before the last segment is, so /a/b/ gives /a and not /a/b. A
    // site root succeeds with an empty parent, which only the return value tells apart from a
    // refusal.
    const Case cases[] = {
        {"http://example.test", true, ""},  // a site root has no parent
        {"http://example.test/", true, ""},
        {"http://example.test/a", true, "http://example.test"},
        {"http://example.test/a/b/", true, "http://example.test/a"},
        {"http://", false, ""},
        {"http://example.test//", false, ""},
        {tooLong.c_str(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Starts with text in it so that the check shows the function itself emptying the buffer
        // on a refusal.
        char out[kLIPHostSize] = "junk";
        EXPECT_EQ(LHTTPGetURLParent(out, c.url), c.ok);
        EXPECT_STREQ(out, c.parent);
    }
}

TEST(HTTPURL, ResolveRedirection)
{
    struct Case {
        const char* base;
        const char* location;
        const char* target;  // nullptr: refused
    };
    const std::string tooLong = "http://h/" + std::string(2100, 'p');
    // A relative target replaces what follows the last slash of the base path, so /a/x.zip with b
    // gives /a/b. Slashes in the base's query don't count as folders. A ".." above the root is
    // ignored, a target of only a query keeps the last segment, and one that starts with // takes
    // over just the scheme.
    const Case cases[] = {
        {"http://h/a/x.zip", "b", "http://h/a/b"},
        {"http://h/a/x.zip", "../b", "http://h/b"},
        {"http://h/a/x.zip", "./b", "http://h/a/b"},
        {"http://h/a/b/c", "../../d", "http://h/d"},
        {"http://h/a", "../../../d", "http://h/d"},
        {"http://h:8080/a/x.zip", "/p?q=1", "http://h:8080/p?q=1"},
        {"http://h/a/x?q=/y", "b", "http://h/a/b"},
        {"http://h", "b", "http://h/b"},
        {"http://h/a/x", "?y=2", "http://h/a/x?y=2"},
        {"https://h/a", "//other/p", "https://other/p"},
        {"http://h/a", "https://elsewhere/p", "https://elsewhere/p"},
        {"http://h/a", "/a/./b/../c", "http://h/a/c"},
        {"no-scheme/a", "b", nullptr},
        {"http://h/a", tooLong.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.location);
        char out[kLHTTPURLSize];
        EXPECT_EQ(LHTTPResolveRedirection(out, c.base, c.location), c.target != nullptr);
        // The contents of out are not checked after a refusal, so callers shouldn't count on them.
        if (c.target) {
            EXPECT_STREQ(out, c.target);
        }
    }
}

TEST(HTTPReply, StatusLine)
{
    struct Case {
        const char* line;
        bool ok;
        int status;
    };
    // The status has to be exactly three digits, so 20 and 2000 both fail. The protocol name may
    // be in either case, and the reason text may be missing.
    const Case cases[] = {
        {"HTTP/1.0 200 OK", true, 200}, {"http/1.1 302 Found", true, 302}, {"HTTP/1.1 404", true, 404},
        {"HTTP/2 204 No Content", true, 204}, {"HTTP/1.0 20 OK", false, 0}, {"HTTP/1.0 2000 OK", false, 0},
        {"FTP/1.0 200 OK", false, 0},  {"HTTP/1.0", false, 0},          {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts at a value no row expects, so a parse that fails without setting the status to 0
        // is noticed.
        int status = -1;
        EXPECT_EQ(LHTTPParseStatusLine(c.line, status), c.ok);
        EXPECT_EQ(status, c.status);
    }
    // Takes the line with its line break still on it, and folds each failure into the return value
    // 0.
    EXPECT_EQ(LHTTPGetReturnCode("HTTP/1.1 301 Moved\r\n"), 301);
    EXPECT_EQ(LHTTPGetReturnCode("garbage"), 0);
}

// The result has three values: 1 for a usable length, 0 for some other header, and -1 for a length
// header whose value can't be used. A caller has to keep 0 and -1 apart, because only the second
// makes the reply invalid.
TEST(HTTPReply, ContentLength)
{
    struct Case {
        const char* line;
        int parsed;
        uint64_t length;
    };
    // The largest length accepted is 2^63 - 1, which still fits a signed 64-bit number. Anything
    // after the digits other than blanks spoils the value, so 12abc is not read as 12.
    const Case cases[] = {
        {"Content-Length: 12", 1, 12},
        {"content-length:12", 1, 12},
        {"CONTENT-LENGTH: \t 0 ", 1, 0},
        {"Content-Length: 9223372036854775807", 1, 9223372036854775807ull},
        {"Content-Length: 9223372036854775808", -1, 0},  // 2^63
        {"Content-Length: 99999999999999999999999", -1, 0},
        {"Content-Length: -5", -1, 0},
        {"Content-Length: 12abc", -1, 0},
        {"Content-Length:", -1, 0},
        {"Content-Type: text/plain", 0, 0},
        {"Content-Lengthy: 5", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        uint64_t length = 0;
        EXPECT_EQ(LHTTPParseContentLength(c.line, length), c.parsed);
        EXPECT_EQ(length, c.length);
    }
}

// --- Requests against the local server ---

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held before. The temporary stream closes it before the function
// returns.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// One scripted server serves the whole suite, so its state is static. The server writes what it
// receives into out, and the tests read it back from there. Downloads go to a folder of their own,
// which has to hold nothing but the expected files.
class HTTPServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/vg-net-http-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        mkdir((folder + "/out").c_str(), 0700);
        mkdir((folder + "/downloads").c_str(), 0700);
        server.reset(new ChildServer({"python3", std::string(VG_TEST_DATA) + "/httpserver.py",
                                      Material().serverFile, folder + "/out"}));
        unsigned httpPort = 0, httpsPort = 0;
        // The server's first line gives its two ports, as in "PORTS 8080 8443". If it doesn't
        // match, http stays empty and SetUp fails each test with that line in the message.
        if (sscanf(server->firstLine.c_str(), "PORTS %u %u", &httpPort, &httpsPort) == 2) {
            http = "http://localhost:" + std::to_string(httpPort);
            https = "https://localhost:" + std::to_string(httpsPort);
        }
    }
    static void TearDownTestSuite()
    {
        // The server goes first because it writes into the folder that is removed next.
        server.reset();
        VGRunTool({"rm", "-rf", folder});
    }
    void SetUp() override
    {
        ASSERT_FALSE(http.empty()) << "the test server did not start: " << server->firstLine;
    }

    // What curl fetches from url (following redirections), trusting the test authority.
    static std::string Curl(const std::string& url)
    {
        const std::string out = folder + "/curl.out";
        // Removed first so that a fetch that fails can't hand back the file from the fetch before.
        unlink(out.c_str());
        // -L follows redirections as the client does, and --noproxy "*" keeps a proxy set in the
        // environment out of the way.
        EXPECT_EQ(VGRunTool({"curl", "-s", "-S", "-L", "--noproxy", "*", "--cacert", Material().authorityFile,
                             "-o", out, url}),
                  0);
        return ReadFile(out);
    }

    // Names in the downloads folder.
    static std::vector<std::string> DownloadFolder()
    {
        std::vector<std::string> names;
        DIR* d = opendir((folder + "/downloads").c_str());
        while (d) {
            struct dirent* e = readdir(d);
            if (!e) break;
            // opendir also lists the folder itself and its parent, which would spoil the
            // comparison with the expected names.
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        }
        if (d) closedir(d);
        return names;
    }

    static std::string folder, http, https;
    static std::unique_ptr<ChildServer> server;
};

std::string HTTPServerTest::folder;
std::string HTTPServerTest::http;
std::string HTTPServerTest::https;
std::unique_ptr<ChildServer> HTTPServerTest::server;

// The scheme of the first URL picks the function. A redirection from http to https is then up to
// the HTTP function, as one of the cases below requires.
LProcessResult Download(LProcessInterface& job, const std::string& url, const std::string& target)
{
    if (url.compare(0, 6, "https:") == 0) return ProcessHTTPSDownloadFile(job, url.c_str(), target.c_str(), true);
    return ProcessHTTPDownloadFile(job, url.c_str(), target.c_str(), true);
}

TEST_F(HTTPServerTest, Downloads)
{
    // Here and in the tests below a result of 0 is success, 1 is stopped and 2 is failure.
    struct Case {
        const char* what;
        bool secure;
        const char* path;
        int result;
    };
    // The rows follow one rule for when a body is complete. With a declared length the byte count
    // decides, so a missing TLS close alert does no harm. Without one the close is the only sign
    // of the end, so over TLS the alert has to come, or the body may have been cut.
    const Case cases[] = {
        {"200 with a declared length", false, "/data", 0},
        {"200 without a declared length", false, "/nolen", 0},
        {"a declared length of 0 gives an empty file", false, "/empty", 0},
        {"a lower-case length header", false, "/lower", 0},
        {"302 to a path from the root", false, "/abs", 0},
        {"302 to ../x climbs from the requested folder", false, "/n/o/x.zip", 0},
        {"302 to b replaces the last segment", false, "/m/x.zip", 0},
        {"302 from http to https", false, "/tohttps", 0},
        {"200 over TLS", true, "/data", 0},
        {"200 over TLS without a declared length", true, "/nolen", 0},
        {"302 over TLS stays on TLS", true, "/abs", 0},
        {"a whole declared body closed without the close alert", true, "/noalert/data", 0},
        {"a body without a declared length cut without the close alert fails", true, "/noalert/nolen", 2},
        {"a body shorter than declared cut without the close alert fails", true, "/noalert/short", 2},
        {"a second 302 fails", false, "/twice", 2},
        {"302 from https to http fails", true, "/tohttp", 2},
        {"404 fails", false, "/missing", 2},
        {"a body shorter than declared fails", false, "/short", 2},
        {"a body shorter than declared fails over TLS", true, "/short", 2},
        {"a negative length fails", false, "/negative", 2},
        {"a length of 2^63 fails", false, "/huge", 2},
        {"two different lengths fail", false, "/twolengths", 2},
        {"no status line fails", false, "/nostatus", 2},
    };
    const std::string target = folder + "/downloads/target.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string url = (c.secure ? https : http) + c.path;
        // Written anew for each row, so that a failed download can be shown to leave the earlier
        // file as it was.
        WriteFile(target, "the old target");
        TestJob job;
        EXPECT_EQ(Download(job, url, target), c.result);
        if (c.result == 0) {
            const std::string expected = Curl(url);
            const std::string got = ReadFile(target);
            // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the
            // whole contents.
            EXPECT_TRUE(got == expected) << got.size() << " bytes, curl fetched " << expected.size();
            // Guards against two empty strings passing as equal: only the /empty row may give an
            // empty file.
            EXPECT_EQ(ReadFile(target).empty(), std::string(c.path) == "/empty");
        } else {
            EXPECT_EQ(ReadFile(target), "the old target");
        }
        // Nothing but the target is left beside it.
        EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"target.bin"});
    }
}

TEST_F(HTTPServerTest, NewDownloadTakesTheUmask)
{
    const std::string target = folder + "/downloads/fresh.bin";
    // The file must not exist yet, because the test is about the permissions of a newly created
    // one.
    unlink(target.c_str());
    // The usual 0666 for new files without the bits of 027 gives 0640, the mode expected below. A
    // file left with the private mode of a temporary one, 0600, would fail.
    const mode_t old = umask(027);
    TestJob job;
    const LProcessResult result = Download(job, http + "/p", target);
    // Put back before the first ASSERT, which could leave the test early and pass the changed
    // umask on to later tests.
    umask(old);
    ASSERT_EQ(result, 0);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(target), Curl(http + "/p"));
    // Other tests here expect target.bin to be the only file in this folder.
    unlink(target.c_str());
}

TEST_F(HTTPServerTest, StoppedDownloadKeepsTheOldTarget)
{
    const std::string target = folder + "/downloads/target.bin";
    WriteFile(target, "the old target");
    TestJob job;
    uint64_t reports = 0;
    job.onStopTest = [&reports](TestJob& j) {
        // The && keeps reports at 0 until more than three pieces have been reported. The stop is
        // then raised once, at the first test after that, with the download under way.
        if (j.progressReports > 3 && ++reports == 1) j.RaiseStop();
    };
    EXPECT_EQ(Download(job, http + "/data", target), 1);
    EXPECT_EQ(ReadFile(target), "the old target");
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"target.bin"});
}

TEST_F(HTTPServerTest, DownloadProgressReachesTheEnd)
{
    const std::string target = folder + "/downloads/progress.bin";
    TestJob job;
    ASSERT_EQ(Download(job, http + "/data", target), 0);
    // 300,001 bytes: 36 full pieces and one partial one, each a 37th of the way.
    EXPECT_EQ(job.progressReports, 37u);
    // A tolerance is used because progress made up of 37ths need not come out as exactly 1.0.
    EXPECT_NEAR(job.lastProgress, 1.0, 1e-9);
    unlink(target.c_str());
}

TEST_F(HTTPServerTest, TooLongURLIsRefusedBeforeAnyConnect)
{
    const std::string target = folder + "/downloads/target.bin";
    WriteFile(target, "the old target");
    TestJob job;
    // With its slash the path is 1,101 bytes long.
    EXPECT_EQ(Download(job, http + "/" + std::string(1100, 'p'), target), 2);
    EXPECT_EQ(job.stopTests, 0u);  // no connect was tried
    EXPECT_EQ(ReadFile(target), "the old target");
}

TEST_F(HTTPServerTest, MultipartUploadArrivesUnchanged)
{
    struct Case {
        const char* what;
        std::string content;
    };
    std::string binary;
    // The conversion to char keeps the low 8 bits, which gives a mix of byte values. The first is
    // already a zero byte, so code that treats the file as a C string would send nothing of it.
    for (int i = 0; i < 20000; ++i) binary += char((i * 37) ^ (i >> 3));
    // It lacks only the final 6 of the real boundary, so a comparison that stops too early would
    // end the part here.
    binary += "\r\n--Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv\r\n";  // almost the boundary
    const Case cases[] = {{"binary file", binary}, {"empty file", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder + "/upload-source.bin";
        WriteFile(file, c.content);
        // Otherwise the upload of the row before could pass for this one.
        unlink((folder + "/out/upload.bin").c_str());
        TestJob job;
        int status = 0;
        ASSERT_EQ(ProcessHTTPPostFileAsFormData(job, (http + "/upload").c_str(), file.c_str(), "diagram.png",
                                                "image/png", status, 5000),
                  0);
        EXPECT_EQ(status, 200);
        const std::string info = ReadFile(folder + "/out/upload.json");
        const std::string head =
            "--Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6\r\nContent-Disposition: form-data; name=\"file\"; "
            "filename=\"diagram.png\"\r\nContent-Type: image/png\r\n\r\n";
        // The 35 bytes are the closing line: a line break and two dashes (4), the boundary (27),
        // then two dashes and a line break (4). For the empty file the head has 127 bytes, so 127
        // + 0 + 35 = 162 is declared.
        const std::string declared = std::to_string(head.size() + c.content.size() + 35);
        // The comma is part of the search so that 162 does not also match a number such as 1620.
        EXPECT_NE(info.find("\"declared\": " + declared + ","), std::string::npos) << info;
        EXPECT_NE(info.find("\"received\": " + declared + ","), std::string::npos) << info;
        EXPECT_NE(info.find("\"parts\": 1"), std::string::npos) << info;
        EXPECT_NE(info.find("\"filename\": \"diagram.png\""), std::string::npos) << info;
        EXPECT_NE(info.find("\"name\": \"file\""), std::string::npos) << info;
        EXPECT_EQ(ReadFile(folder + "/out/upload.bin"), c.content);
    }
}

TEST_F(HTTPServerTest, UploadOfAMissingFileFails)
{
    TestJob job;
    // Starts at -1 to show that the status is set to 0 even when the file can't be read and there
    // is no reply.
    int status = -1;
    EXPECT_EQ(ProcessHTTPPostFileAsFormData(job, (http + "/upload").c_str(), (folder + "/nothing").c_str(), "x",
                                            "text/plain", status, 5000),
              2);
    EXPECT_EQ(status, 0);
}

TEST_F(HTTPServerTest, FormPostSendsTheBodyAndReadsTheStatus)
{
    TestJob job;
    // Already encoded by the caller; it has to arrive as it is, without a second encoding of the %
    // sign.
    const char* body = "name=Vellum%20graph&x=1";
    EXPECT_EQ(ProcessHTTPPostForm(job, (http + "/form").c_str(), body, 5000), 0);
    EXPECT_EQ(ReadFile(folder + "/out/form.txt"), body);
    // The exchange itself works here, but the server's refusal has to turn into a failure.
    EXPECT_EQ(ProcessHTTPPostForm(job, (http + "/form-refused").c_str(), body, 5000), 2);
}

TEST_F(HTTPServerTest, GetIntoABuffer)
{
    TestJob job;
    char buffer[8192];
    ASSERT_EQ(ProcessHTTPGet(job, (http + "/p").c_str(), buffer, sizeof buffer, 5000), 0);
    EXPECT_EQ(LHTTPGetReturnCode(buffer), 200);
    // The buffer gets the raw reply, status line and headers included, not just the body.
    EXPECT_NE(strstr(buffer, "Content-Length: 1000\r\n\r\n"), nullptr);
    // A buffer too small for the reply holds its beginning.
    char small[16];
    // Cutting the reply short is not a failure. The 16 bytes hold the 15 characters of the status
    // line and the terminator.
    ASSERT_EQ(ProcessHTTPGet(job, (http + "/p").c_str(), small, sizeof small, 5000), 0);
    EXPECT_STREQ(small, "HTTP/1.0 200 OK");
    uint16_t closedPort;
    {
        // Taking a port and closing the listener at the end of the block gives a port on which
        // nothing listens any more.
        Listener closed;
        closedPort = closed.port;
    }
    // Old text in the buffer has to be gone after a failed connect, so that it can't be taken for
    // a reply.
    strcpy(buffer, "junk");
    EXPECT_EQ(ProcessHTTPGet(job, ("http://127.0.0.1:" + std::to_string(closedPort) + "/").c_str(), buffer,
                             sizeof buffer, 2000),
              2);
    EXPECT_STREQ(buffer, "");
}

TEST(HTTPGet, TimedOutWaitFails)
{
    // These three are declared before the server so that they are destroyed after it; its handler
    // uses them by reference.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    ScriptedServer server([&](ServerConnection& c) {
        c.ReadRequestHead();
        c.Send("HTTP/1.0 200 OK\r\n");  // then nothing, and no close
        std::unique_lock<std::mutex> lock(m);
        // Holds the connection open, because a close would end the reply normally instead of
        // letting the client time out. The 20 seconds only limit the wait if the test never gets
        // to set done.
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    });
    TestJob job;
    char buffer[256];
    EXPECT_EQ(ProcessHTTPGet(job, ("http://" + server.HostText() + "/").c_str(), buffer, sizeof buffer, 300), 2);
    EXPECT_STREQ(buffer, "HTTP/1.0 200 OK\r\n");  // what came is still there for the caller
    {
        // done changes under the same mutex that the handler holds while it checks, so the handler
        // can't miss the change between its check and its wait.
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
}

TEST_F(HTTPServerTest, RequestOverTLS)
{
    TestJob job;
    int status = 0;
    LVector<unsigned char> reply;
    // An array and not a pointer, so that sizeof gives its length. The 1 taken off below keeps the
    // terminator out of the request.
    const char body[] = "payload=1";
    ASSERT_EQ(ProcessHTTPSRequest(job, "PUT", (https + "/echo").c_str(), "X-Test: yes", body, sizeof body - 1, status,
                                  reply, 5000, 5000),
              0);
    EXPECT_EQ(status, 201);
    const std::string text(reinterpret_cast<const char*>(reply.data), reply.size);
    EXPECT_EQ(text, "{\"method\": \"PUT\", \"body\": \"payload=1\"}");
    // The reply has a zero byte after its last one that size does not count, so text replies can
    // be read as C strings.
    EXPECT_EQ(reply.data[reply.size], 0);

    // A declared length that has all arrived needs no close alert after it.
    for (const char* path : {"/big/500000", "/bignolen/70000", "/empty", "/noalert/big/500000"}) {
        SCOPED_TRACE(path);
        // status and reply are used again for each request, so a request has to replace what the
        // last one left and not add to it.
        ASSERT_EQ(ProcessHTTPSRequest(job, "GET", (https + path).c_str(), nullptr, nullptr, 0, status, reply, 5000,
                                      5000),
                  0);
        EXPECT_EQ(status, 200);
        // The sizes are printed on a mismatch instead of bodies of up to 500,000 bytes.
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(reply.data), reply.size) == Curl(https + path))
            << reply.size << " bytes";
    }
    // Without the close alert a reply read to the close may have been cut short.
    for (const char* path :
         {"/negative", "/huge", "/short", "/nostatus", "/noalert/short", "/noalert/bignolen/70000"}) {
        SCOPED_TRACE(path);
        // Only the result is checked: after a failure nothing is expected of status or reply.
        EXPECT_EQ(ProcessHTTPSRequest(job, "GET", (https + path).c_str(), nullptr, nullptr, 0, status, reply, 5000,
                                      5000),
                  2);
    }
}

}  // namespace
