/*
 * Posts a crash report through ProcessHTTPSPostFileAsFormData to a scripted TLS server and checks
 * what arrives, byte for byte. The fixture writes the report into a temporary folder before a test
 * and deletes the folder afterwards. The first test keeps the request head and body from the
 * server's callback and compares them with the report, through Python's mail parser and directly.
 * The other two expect a failure, for unusable arguments and for a server whose certificate must
 * be refused.
 */
#include "llib/net/crashupload.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../gen/tests/toolrun.h"
#include "nettest.h"

using namespace nettest;

namespace {

class CrashUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)Material();
        char pattern[] = "/tmp/vg-crashupload-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        report = folder + "/Vellumgraph_1.crash";
        // Bytes of every value, as a report file may hold.
        for (int i = 0; i < 3000; ++i) content += char(i * 7);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test reads it. As 7 and 256 share no factor, 256 bytes in a row hold 256 different
        // values, zero, CR and LF among them.
        std::ofstream(report, std::ios::binary) << content;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder, report, content;
};

TEST_F(CrashUploadTest, ReachesATLSServerAsOneFilePart)
{
    // Declared ahead of the server, whose callback writes to them by reference, so they are
    // destroyed after it.
    std::string head, body;
    ScriptedServer server(
        [&](ServerConnection& c) {
            head = c.ReadRequestHead();
            // 16 is the length of "Content-Length: ". Without that header no body bytes are read,
            // and the checks further down fail.
            const size_t at = head.find("Content-Length: ");
            const size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
            body = c.ReadBytes(length);
            c.Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
        },
        MakeServerContext(Material().server));
    TestJob job;
    int status = 0;
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/minidumpupload";
    ASSERT_EQ(ProcessHTTPSPostFileAsFormData(job, url.c_str(), report.c_str(),
                                             "Mac_Vellumgraph_2026-12-31-23-59-59-0007.crash",
                                             "application/octet-stream", status, 10000),
              LProcessResultSuccess);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(head.find("POST /minidumpupload HTTP/1."), 0u) << head;
    const size_t type = head.find("Content-Type: ");
    ASSERT_NE(type, std::string::npos);
    const std::string contentType = head.substr(type + 14, head.find("\r\n", type) - type - 14);

    // Python's own parser reads the body as the multipart message it must be.
    const std::string message = folder + "/message";
    std::ofstream(message, std::ios::binary) << "Content-Type: " << contentType << "\r\n\r\n" << body;
    const std::string script =
        "import email.parser,sys\n"
        "m=email.parser.BytesParser().parse(open(sys.argv[1],'rb'))\n"
        "parts=m.get_payload()\n"
        "p=parts[0]\n"
        "print(len(parts), p.get_param('name', header='content-disposition'), p.get_filename(), "
        "p.get_content_type())\n";
    std::string out;
    ASSERT_EQ(VGRunTool({"python3", "-c", script, message}, &out, true), 0) << out;
    EXPECT_EQ(out, "1 file Mac_Vellumgraph_2026-12-31-23-59-59-0007.crash application/octet-stream\n");
    // The parser turns line ends into "\n"; the bytes themselves are taken from the body as sent.
    const size_t start = body.find("\r\n\r\n");
    // Takes the rest of the value after the 9 characters of "boundary=", so the comparison below
    // holds only if the boundary is unquoted and the last parameter.
    const std::string boundary = contentType.substr(contentType.find("boundary=") + 9);
    ASSERT_NE(start, std::string::npos);
    // Compares up to the end of the body: the file's bytes, the closing delimiter with its two
    // trailing dashes, and nothing after it.
    EXPECT_TRUE(body.compare(start + 4, std::string::npos, content + "\r\n--" + boundary + "--\r\n") == 0);
}

TEST_F(CrashUploadTest, RefusesPlainHTTPAndHostileNames)
{
    // Three arguments must be refused in turn: an address without TLS, a file name whose quote and
    // line break could end the part's header line and add another, and a report file that does not
    // exist.
    TestJob job;
    int status = 0;
    // Nothing listens: a refusal happens before any connection.
    EXPECT_EQ(ProcessHTTPSPostFileAsFormData(job, "http://127.0.0.1:9/minidumpupload", report.c_str(), "a.crash",
                                             "application/octet-stream", status, 1000),
              LProcessResultFailure);
    EXPECT_EQ(ProcessHTTPSPostFileAsFormData(job, "https://127.0.0.1:9/x", report.c_str(), "a\"\r\nX-Bad: 1",
                                             "application/octet-stream", status, 1000),
              LProcessResultFailure);
    EXPECT_EQ(ProcessHTTPSPostFileAsFormData(job, "https://127.0.0.1:9/x", (folder + "/missing").c_str(), "a.crash",
                                             "application/octet-stream", status, 1000),
              LProcessResultFailure);
}

TEST_F(CrashUploadTest, UntrustedServerGetsNothing)
{
    // Assigned in the callback alone, so if it is still empty at the end, no request head came
    // through the session.
    std::string head;
    ScriptedServer server([&](ServerConnection& c) { head = c.ReadRequestHead(); },
                          MakeServerContext(Material().strangeServer));
    TestJob job;
    int status = 0;
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/minidumpupload";
    EXPECT_EQ(ProcessHTTPSPostFileAsFormData(job, url.c_str(), report.c_str(), "a.crash", "application/octet-stream",
                                             status, 10000),
              LProcessResultFailure);
    EXPECT_TRUE(head.empty());
}

}  // namespace
