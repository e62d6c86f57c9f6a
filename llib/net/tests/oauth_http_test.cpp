// The signed HTTP calls against scripted servers on 127.0.0.1: exact replies (chunks, declared
// lengths, replies read to the close), malformed replies refused, the multipart post's
// "100 Continue" hand-shake, and the GET's file mode with its redirection.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "llib/net/oauth.h"
#include "nettest.h"

using namespace nettest;

namespace {

// A server that answers every connection with reply after reading the request (head and the
// body its Content-Length announces), recording what it read.
class ReplyServer {
public:
    // connections goes straight to ScriptedServer and is how many clients the test will make. A
    // redirected GET needs 2, one for the first address and one for the target. Without tls the
    // context is null and the server speaks plain HTTP.
    explicit ReplyServer(std::string reply_, bool tls = true, int connections = 1)
        : reply(std::move(reply_)),
          server([this](ServerConnection& c) { Serve(c); }, tls ? MakeServerContext(Material().server) : nullptr,
                 connections)
    {
    }

    // The object does not remember which kind of server it is, so tls here must repeat what the
    // constructor was given.
    std::string URL(const char* path, bool tls = true) const
    {
        return std::string(tls ? "https://" : "http://") + server.HostText(tls ? "localhost" : "127.0.0.1") + path;
    }
    // The newest request, or an empty string when none has arrived. The lock is needed because
    // Serve appends from the server's side while the test reads.
    std::string Request()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return requests.empty() ? std::string() : requests.back();
    }

    std::string reply;
    // Tests assign this after construction, when the server is already listening. It has no lock,
    // so set it before the first client call.
    std::function<std::string(const std::string& request)> route;  // overrides reply when set

private:
    // Answers one connection. The request is stored before the reply goes out, so a test whose
    // call has returned with a reply is sure to find it through Request().
    void Serve(ServerConnection& c)
    {
        std::string request = c.ReadRequestHead();
        // The search is case-sensitive and the name with its colon and blank is 16 characters
        // long, so at + 16 is the first digit. stoull stops at the CR. A request without the
        // header is taken to have no body.
        const size_t at = request.find("Content-Length: ");
        if (at != std::string::npos) request += c.ReadBytes(size_t(std::stoull(request.substr(at + 16))));
        {
            std::lock_guard<std::mutex> hold(mutex);
            requests.push_back(request);
        }
        c.Send(route ? route(request) : reply);
    }

    std::mutex mutex;
    std::vector<std::string> requests;

public:
    // Declared last on purpose: members are built in declaration order and destroyed in reverse,
    // so the mutex, the list and the replies exist before Serve can run and outlive the server.
    ScriptedServer server;
};

// Posts body from memory, with the file path left null, under a job of its own. The default header
// has an empty realm, for tests that do not look at the request.
LProcessResult Post(const std::string& url, const char* body, LStringLongTemplate<char>& reply,
                    const char* headers = "Authorization: OAuth realm=\"\"")
{
    TestJob job;
    return LOAuthHTTPPutPostData(job, "POST", url.c_str(), "", headers, nullptr, body, &reply,
                                 "application/x-www-form-urlencoded");
}

// Builds the string from length and not from the terminator, so a zero byte or surplus bytes
// inside a reply would show in a comparison.
std::string Text(const LStringLongTemplate<char>& s)
{
    return std::string(s.GetBuffer(), size_t(s.length));
}

TEST(OAuthHTTP, PostRepliesComeBackExact)
{
    // Result and text are checked separately because a failed call may still deliver text, as the
    // 403 case does.
    struct Case {
        const char* what;
        std::string reply;
        LProcessResult result;
        std::string text;
    };
    // The sizes are exact. In the chunked case "9;ext=1" covers a, CR LF CR LF, b, LF, c and !,
    // which is 9 bytes, and the next chunk's 3 bytes are CR LF x, so data that looks like framing
    // must survive. The 403 body is 41 characters and four blanks, 45 in all, so a trimmed reply
    // would not match.
    const Case cases[] = {
        {"one chunk of 5 bytes", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         LProcessResultSuccess, "hello"},
        {"a chunk holding a blank line and a bare LF",
         "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n"
         "9;ext=1\r\na\r\n\r\nb\nc!\r\n3\r\n\r\nx\r\n0\r\nTrailer: t\r\n\r\n",
         LProcessResultSuccess, "a\r\n\r\nb\nc!\r\nx"},
        {"declared length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", LProcessResultSuccess, ""},
        {"declared length", "HTTP/1.1 201 Created\r\nContent-Length: 7\r\n\r\na\r\n\r\nb\n", LProcessResultSuccess,
         "a\r\n\r\nb\n"},
        {"neither length nor chunks: read to the close", "HTTP/1.1 200 OK\r\n\r\nline 1\r\n\r\nline 3\nend",
         LProcessResultSuccess, "line 1\r\n\r\nline 3\nend"},
        {"error status keeps its reply",
         "HTTP/1.1 403 Forbidden\r\nContent-Length: 45\r\n\r\n{\"errors\":[{\"code\":187,\"message\":\"Dup\"}]}    ",
         LProcessResultFailure, "{\"errors\":[{\"code\":187,\"message\":\"Dup\"}]}    "},
        {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\n", LProcessResultSuccess, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new server, since one serves a single connection by default.
        ReplyServer server(c.reply);
        LStringLongTemplate<char> reply;
        EXPECT_EQ(Post(server.URL("/1.1/x.json?a=1"), "", reply), c.result);
        EXPECT_EQ(Text(reply), c.text);
    }
}

TEST(OAuthHTTP, MalformedRepliesFail)
{
    // Several of these would pass with careless arithmetic. 18446744073709551621 is 2^64 + 5 and
    // wraps to 5, just the length of "hello". Chunk size 10 is hexadecimal, so 16 bytes are
    // promised and 5 come. With the lengths 5 and 7, seven bytes are sent, so either one alone
    // could be satisfied.
    const char* replies[] = {
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",               // no size
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000000000000000\r\nhello",             // 2^63
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1FFFFFFFFFFFFFFFF\r\nhello",            // wraps 64 bits
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXY0\r\n\r\n",                 // no line end
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nhello",                           // cut short
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",                        // no last chunk
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello",                                        // cut short
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\nhelloab",                   // two lengths
        "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello",                                         // negative
        "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551621\r\n\r\nhello",                       // wraps
        "garbage\r\n\r\n",                                                                            // no status
        "",                                                                                           // closed
    };
    for (const char* r : replies) {
        SCOPED_TRACE(r);
        ReplyServer server(r);
        LStringLongTemplate<char> reply;
        // Only the result is checked; what reply holds after a malformed answer is left open.
        EXPECT_EQ(Post(server.URL("/x"), "", reply), LProcessResultFailure);
    }
}

TEST(OAuthHTTP, PostSendsItsRequest)
{
    ReplyServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    LStringLongTemplate<char> reply;
    ASSERT_EQ(Post(server.URL("/oauth/access_token"), "oauth_verifier=V1", reply, "Authorization: OAuth a=\"1\""),
              LProcessResultSuccess);
    // Comparing the whole request fixes the order of the headers as well as their text. The body
    // "oauth_verifier=V1" has 17 characters, which is the declared length.
    EXPECT_EQ(server.Request(), "POST /oauth/access_token HTTP/1.1\r\nHost: " + server.server.HostText("localhost") +
                                    "\r\nAuthorization: OAuth a=\"1\"\r\nContent-Type: "
                                    "application/x-www-form-urlencoded\r\nContent-Length: 17\r\n\r\noauth_verifier=V1");

    // A file body, and a body file that does not exist.
    const std::string path = Material().folder + "/body.bin";
    // 70000 bytes is more than 64 KiB, so the body cannot pass through one buffer of that size.
    const std::string bytes(70000, 'b');
    std::ofstream(path, std::ios::binary) << bytes;
    ReplyServer files("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    TestJob job;
    // With a path and a null body the bytes come from the file. The null headers argument shows
    // that extra headers are optional.
    EXPECT_EQ(LOAuthHTTPPutPostData(job, "PUT", files.URL("/put").c_str(), "", nullptr, path.c_str(), nullptr, &reply,
                                    "application/octet-stream"),
              LProcessResultSuccess);
    const std::string request = files.Request();
    // These 16 characters stop before the minor version, which this check leaves open.
    EXPECT_EQ(request.substr(0, 16), "PUT /put HTTP/1.");
    // Serve appends the body after the head, so the last 70000 bytes of the record must be the
    // file's content.
    EXPECT_EQ(request.substr(request.size() - bytes.size()), bytes);
    // Removing the file makes the same path the missing body file of the next call.
    unlink(path.c_str());
    EXPECT_EQ(LOAuthHTTPPutPostData(job, "PUT", files.URL("/put").c_str(), "", nullptr, path.c_str(), nullptr, &reply,
                                    ""),
              LProcessResultFailure);
}

TEST(OAuthHTTP, SchemeDecidesTLS)
{
    // A TLS server on a port other than 443 is reached over TLS because the URL says https; a
    // plain one through http.
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "https" : "http");
        ReplyServer server("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", tls);
        LStringLongTemplate<char> reply;
        TestJob job;
        // The third argument is the query: "/s" and "x=1" must arrive as "/s?x=1".
        EXPECT_EQ(LOAuthHTTPGetData(job, server.URL("/s", tls).c_str(), "x=1", nullptr, nullptr, &reply, nullptr, false,
                                    nullptr),
                  LProcessResultSuccess);
        EXPECT_EQ(Text(reply), "abc");
        // The 20 characters include the CR, so nothing may follow the version. The GET announces
        // HTTP/1.0, unlike the form post above, which sends HTTP/1.1.
        EXPECT_EQ(server.Request().substr(0, 20), "GET /s?x=1 HTTP/1.0\r");
        EXPECT_EQ(server.server.handshakeFailures.load(), 0);
    }
}

// A failed GET must still fill in everything the caller asked for: the status, the body text and
// the ETag.
TEST(OAuthHTTP, GetErrorStatusReturnsTheErrorText)
{
    ReplyServer server("HTTP/1.0 404 Not Found\r\nETag: \"v1\"\r\nContent-Length: 13\r\n\r\nno such thing");
    TestJob job;
    LStringLongTemplate<char> reply;
    int status = 0;
    // The call takes a bare pointer and no size, so the caller has to provide enough room.
    char eTag[260];
    EXPECT_EQ(LOAuthHTTPGetData(job, server.URL("/missing").c_str(), "", "Authorization: OAuth x=\"1\"", nullptr,
                                &reply, &status, false, eTag),
              LProcessResultFailure);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(Text(reply), "no such thing");
    // The quotes belong to the ETag value and are kept.
    EXPECT_STREQ(eTag, "\"v1\"");
    // The header is passed without a line end, and the call adds it. The blank line right after it
    // shows that it is the last header of the request.
    EXPECT_NE(server.Request().find("\r\nAuthorization: OAuth x=\"1\"\r\n\r\n"), std::string::npos);
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// for a missing file too.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The three blocks share one path and depend on their order: each checks the file that the block
// before it left.
TEST(OAuthHTTP, GetIntoAFile)
{
    const std::string path = Material().folder + "/download.bin";
    // The temporary stream is closed at the end of this statement, so "old" is on disk before the
    // first download.
    std::ofstream(path, std::ios::binary) << "old";
    TestJob job;
    {
        // A short body fails and keeps the old file.
        ReplyServer server("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort");
        EXPECT_EQ(LOAuthHTTPGetData(job, server.URL("/f").c_str(), "", nullptr, path.c_str(), nullptr, nullptr, false,
                                    nullptr),
                  LProcessResultFailure);
        EXPECT_EQ(FileText(path), "old");
    }
    {
        // A relative redirection is resolved against the URL and followed.
        ReplyServer server("", true, 2);
        // Only /dir/file gets the content; any other path is redirected. "file" against /dir/start
        // gives /dir/file, while a wrong result such as /file would earn a second 302 instead of
        // the 9 bytes.
        server.route = [](const std::string& request) {
            if (request.compare(0, 18, "GET /dir/file HTTP") == 0)
                return std::string("HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nnew\r\n\nend");
            return std::string("HTTP/1.0 302 Found\r\nLocation: file\r\n\r\n");
        };
        EXPECT_EQ(LOAuthHTTPGetData(job, server.URL("/dir/start").c_str(), "", nullptr, path.c_str(), nullptr, nullptr,
                                    true, nullptr),
                  LProcessResultSuccess);
        EXPECT_EQ(FileText(path), "new\r\n\nend");
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // 0077 picks the rights of group and others, and ~0044 takes their read bits out. Mode
        // 0644 leaves 0 and passes; 0664 leaves 0020 and fails.
        EXPECT_EQ(st.st_mode & 0077 & ~0044, 0u);  // no write or run rights for others
    }
    {
        // Never from https down to http: the plain address is not even asked.
        ReplyServer plain("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbad!", false);
        // The plain server has to exist first, because its port goes into the Location header.
        ReplyServer server("HTTP/1.0 302 Found\r\nLocation: " + plain.URL("/x", false) + "\r\n\r\n");
        EXPECT_EQ(LOAuthHTTPGetData(job, server.URL("/start").c_str(), "", nullptr, path.c_str(), nullptr, nullptr,
                                    true, nullptr),
                  LProcessResultFailure);
        // The result alone could also come from a failed connection; the count proves that none
        // was made.
        EXPECT_EQ(plain.server.served.load(), 0);
        EXPECT_EQ(FileText(path), "new\r\n\nend");
    }
    unlink(path.c_str());
}

// The multipart body the post must send for these parts.
std::string MultipartBody(const std::string& block, const std::string& filePath, const std::string& fileBytes)
{
    // Each part starts with two dashes and the boundary named in the Content-Type header; the last
    // line has two more dashes after it. The block is sent under a fixed file name with a blank
    // before its line end, and the comparison is by byte, so that blank counts.
    const std::string b = "--qnvuploadformdataviahttp";
    return b + "\r\nContent-Disposition: form-data; name=\"command\"\r\n\r\nAPPEND\r\n" + b +
           "\r\nContent-Disposition: form-data; name=\"media\"; filename=\"dummy.dum\" \r\nContent-Type: "
           "application/octet-stream\r\n\r\n" +
           block + "\r\n" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filePath +
           "\"\r\nContent-Type: image/png\r\n\r\n" + fileBytes + "\r\n" + b + "--\r\n";
}

// Runs the same post twice, once with the server asking for the body and once with it refusing
// after the head, to show that the body waits for the answer.
TEST(OAuthHTTP, MultipartPostWaitsForContinue)
{
    // The block holds a blank line, a bare LF and a zero byte, so it can only be sent whole by its
    // length. The zero is added as a string of one character because a literal would end at it.
    const std::string block = std::string("a\r\n\r\nb\nc") + std::string(70000, 'z') + std::string(1, '\0') + "end";
    const std::string filePath = Material().folder + "/part.png";
    const std::string fileBytes(40000, 'p');
    std::ofstream(filePath, std::ios::binary) << fileBytes;
    LHTTPPostFormData parts[3];
    parts[0].name = "command";
    parts[0].value = "APPEND";
    parts[1].name = "media";
    parts[1].block = block.data();
    parts[1].blockLength = block.size();
    parts[1].contentType = "application/octet-stream";
    parts[2].name = "file";
    parts[2].value = filePath.c_str();
    parts[2].isFile = true;
    parts[2].contentType = "image/png";

    std::string head, body;
    // Atomic because the server adds to it while the test thread may be reading.
    std::atomic<size_t> bytesAfterRefusal{0};
    struct Mode {
        const char* what;
        bool refuse;
    };
    for (const Mode mode : {Mode{"accepted", false}, Mode{"401 instead of 100", true}}) {
        SCOPED_TRACE(mode.what);
        ScriptedServer server(
            [&](ServerConnection& c) {
                head = c.ReadRequestHead();
                if (mode.refuse) {
                    c.Send("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
                    char chunk[4096];
                    // Receive goes on until it returns 0 or an error, so bytes sent late, after
                    // the refusal, are counted too.
                    ssize_t n;
                    while ((n = c.Receive(chunk, sizeof chunk)) > 0) bytesAfterRefusal += size_t(n);
                    return;
                }
                c.Send("HTTP/1.1 100 Continue\r\n\r\n");
                const size_t at = head.find("Content-Length: ");
                body = c.ReadBytes(size_t(std::stoull(head.substr(at + 16))));
                // Size 8 covers a, CR LF CR LF, b, LF and c; the blank line inside the chunk must
                // not end the reply.
                c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\na\r\n\r\nb\nc\r\n0\r\n\r\n");
            },
            MakeServerContext(Material().server));
        TestJob job;
        LStringLongTemplate<char> reply;
        LOAuthErrorCode code = kLOAuthErrorNone;
        const std::string url = "https://" + server.HostText("localhost") + "/1.1/media/upload.json";
        const LProcessResult result =
            LOAuthHTTPPostMultipartForm(job, url.c_str(), "Authorization: OAuth x=\"1\"", parts, 3, &reply, code);
        if (mode.refuse) {
            EXPECT_EQ(result, LProcessResultFailure);
            EXPECT_EQ(code, kLOAuthErrorClientStatus);
            // The server counts what came until the client closed.
            for (const uint64_t end = NowMs() + 20000; server.served.load() == 0 && NowMs() < end;) usleep(1000);
            EXPECT_EQ(server.served.load(), 1);
            EXPECT_EQ(bytesAfterRefusal.load(), 0u);  // no part was sent
        } else {
            // Stops here on failure, since head and body may then be unfilled.
            ASSERT_EQ(result, LProcessResultSuccess);
            EXPECT_EQ(code, kLOAuthErrorNone);
            EXPECT_EQ(Text(reply), "a\r\n\r\nb\nc");
            EXPECT_EQ(body, MultipartBody(block, filePath, fileBytes));
            EXPECT_EQ(head.substr(0, 34), "POST /1.1/media/upload.json HTTP/1");
            EXPECT_NE(head.find("\r\nExpect: 100-continue\r\n"), std::string::npos);
            // The server read body by this header, and the comparison above showed that body
            // complete, so the length announced before any part was sent was right.
            EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
            EXPECT_NE(head.find("\r\nContent-Type: multipart/form-data; boundary=qnvuploadformdataviahttp\r\n"),
                      std::string::npos);
        }
    }
    unlink(filePath.c_str());
}

}  // namespace
