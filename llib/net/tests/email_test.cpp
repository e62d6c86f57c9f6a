// Address checks, header encoding, the SMTP reply reader and the SMTP dialogue against a
// scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "llib/gen/stringlong.h"
#include "llib/net/base64.h"
#include "llib/net/email.h"
#include "llib/net/netbase.h"
#include "llib/net/ssl.h"
#include "smtptest.h"

using namespace nettest;

namespace {

// --- Addresses ---

TEST(EmailAddress, ValidateAddressSingleTable)
{
    // The two lengths stand on either side of the limit for the part before the "@": 64 characters
    // pass, 65 do not.
    const std::string local64(64, 'a'), local65(65, 'a');
    // 60 + 1 + 250 + 12 = 323 characters. The local part stays below its own limit of 64, so the
    // refusal has to come from the domain or from the whole length.
    const std::string long321 = std::string(60, 'a') + "@" + std::string(250, 'b') + ".example.com";
    const struct {
        std::string address;
        bool valid;
    } cases[] = {
        {"user@example.com", true},
        {"first.last+tag@sub.example.org", true},
        {"!#$%&'*+-/=?^_`{|}~@example.com", true},
        {local64 + "@example.com", true},
        {local65 + "@example.com", false},
        {".user@example.com", false},
        {"user.@example.com", false},
        {"us..er@example.com", false},
        {"user@localhost", false},
        {"user@-example.com", false},
        {"user@example.com-", false},
        {"user@exa..mple.com", false},
        {"user@exam_ple.com", false},
        {"\"quoted\"@example.com", false},
        {"user@[127.0.0.1]", false},
        {"userexample.com", false},
        {"@example.com", false},
        {"user@", false},
        {"us er@example.com", false},
        {long321, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LEmail::ValidateAddressSingle(c.address.c_str()), c.valid) << c.address;
}

TEST(EmailAddress, ValidateAddressListTable)
{
    // Blanks are accepted on either side of a comma, but not at the start or end of the list. A
    // comma needs an address on both sides, a blank alone does not separate, and an empty list is
    // not valid.
    const struct {
        const char* list;
        bool valid;
    } cases[] = {
        {"a@example.com", true},
        {"a@example.com , b@example.org", true},
        {"a@example.com,b@example.org", true},
        {"a@example.com,   b@example.org", true},
        {"a@example.com , b@example.org ", false},
        {"a@example.com, b@example.org,", false},
        {"a@example.com b@example.org", false},
        {" a@example.com", false},
        {"", false},
        {"a@example.com,,b@example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LEmail::ValidateAddress(c.list), c.valid) << '"' << c.list << '"';
}

std::vector<std::string> Addresses(const char* list)
{
    std::vector<std::string> out;
    // The constructor already reads the first address, which is why the loop below tests at its
    // end. An empty first address means that the list holds none; without the check, an empty
    // string would be returned as an address.
    LEmailAddressListIterator it(list);
    if (!it.address[0]) return out;
    do {
        out.push_back(it.address);
    } while (it.Next());
    return out;
}

TEST(EmailAddress, ListIteratorStopsAtABlankSeparator)
{
    EXPECT_EQ(Addresses("a@x.org , b@y.org,c@z.org"), (std::vector<std::string>{"a@x.org", "b@y.org", "c@z.org"}));
    // Iteration ends without an error at a blank that no comma follows, so the second address is
    // dropped. ValidateAddress refuses such a list, so a caller that must not lose recipients has
    // to validate before iterating.
    EXPECT_EQ(Addresses("a@x.org b@y.org"), (std::vector<std::string>{"a@x.org"}));
    EXPECT_EQ(Addresses(""), std::vector<std::string>{});
}

// --- Header encoding ---

std::string Encode(const char* text, const char* separator = "\r\n ")
{
    LStringLongTemplate<char> out;
    // The separator goes between encoded words. The default, a line break and a blank, is how a
    // header continues on its next line.
    LRFC2047Encode(out, text, separator);
    return out.GetBuffer();
}

TEST(EmailHeader, RFC2047EncodeTable)
{
    // Plain ASCII passes through unchanged, while a single other character puts the whole text
    // into an encoded word. There a blank becomes "=20", and "?", "_" and "=" are escaped too,
    // because they have a meaning of their own inside such a word. In plain text CR and LF become
    // one blank each, hence the two blanks after "Hi".
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Plain subject", "Plain subject"},
        {"", ""},
        {"caf\xC3\xA9 au lait", "=?utf-8?q?caf=C3=A9=20au=20lait?="},
        {"\xC3\xA9?_=x", "=?utf-8?q?=C3=A9=3F=5F=3Dx?="},
        // Line breaks never reach the header: blanked in plain text, encoded otherwise.
        {"Hi\r\nBcc: x@y.org", "Hi  Bcc: x@y.org"},
        {"\xC3\xA9\r\nBcc: x", "=?utf-8?q?=C3=A9=0D=0ABcc:=20x?="},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.text), c.encoded) << c.text;
}

TEST(EmailHeader, LongSubjectIsFoldedIntoWordsCutBetweenCharacters)
{
    std::string subject;
    // 60 signs of 3 bytes give 180 bytes, and each byte takes 3 characters once encoded, so the
    // payload is 540 characters long.
    for (int i = 0; i < 60; ++i) subject += "\xE2\x82\xAC";  // the euro sign, 3 bytes each
    const std::string encoded = Encode(subject.c_str());
    size_t start = 0;
    int words = 0;
    while (start < encoded.size()) {
        size_t end = encoded.find("\r\n ", start);
        if (end == std::string::npos) end = encoded.size();
        const std::string word = encoded.substr(start, end - start);
        // The frame "=?utf-8?q?" and "?=" takes 12 of the 75 characters. That leaves 63, or 7 euro
        // signs at 9 characters each, so 60 signs need at least 9 words.
        EXPECT_LE(word.size(), 75u);
        EXPECT_EQ(word.compare(0, 10, "=?utf-8?q?"), 0);
        EXPECT_EQ(word.substr(word.size() - 2), "?=");
        // Whole characters only: the payload is a run of "=E2=82=AC".
        EXPECT_EQ((word.size() - 12) % 9, 0u) << word;
        ++words;
        // Steps over the 3 characters of the separator. After the last word this lies beyond the
        // end of the text, which ends the loop.
        start = end + 3;
    }
    EXPECT_GT(words, 1);
    // The overload for a fixed buffer must not leave a truncated header value behind: when the
    // text does not fit, it returns false and the buffer holds an empty string.
    char small[40];
    EXPECT_FALSE(LRFC2047Encode(small, subject.c_str(), sizeof small));
    EXPECT_EQ(small[0], 0);
}

// Python's e-mail package reads every encoded subject back.
TEST(EmailHeader, EncodedSubjectsDecodeBack)
{
    if (VGRunTool({"python3", "-c", "import email.header"}) != 0) GTEST_SKIP() << "python3 is needed";
    // The third subject mixes long ASCII runs with characters of 2 and 4 bytes. Its encoded
    // payload is 154 characters, more than one word can hold, so this row also covers joining
    // several words.
    const std::string subjects[] = {"caf\xC3\xA9", "\xE2\x82\xAC 100 = price? _under_",
                                    std::string(40, 'x') + "\xC3\xBC" + std::string(90, 'y') + "\xF0\x9F\x98\x80 end"};
    for (const std::string& s : subjects) {
        const std::string encoded = Encode(s.c_str());
        std::string out;
        // decode_header may hand back bytes or text, so the script brings both to bytes and
        // ignores the charset. What comes out must be the UTF-8 bytes that went in.
        ASSERT_EQ(VGRunTool({"python3", "-c",
                             "import sys,email.header\n"
                             "parts=email.header.decode_header(sys.argv[1])\n"
                             "sys.stdout.buffer.write(b''.join(p if isinstance(p,bytes) else p.encode() for p,c in parts))",
                             encoded},
                            &out),
                  0);
        EXPECT_EQ(out, s) << encoded;
    }
}

TEST(EmailHeader, BoundaryTypeAndDate)
{
    char boundary[64];
    // The boundary is a fixed stem with a number at its end. A body that already contains the stem
    // with 0 moves it on to 1, since a boundary found inside a part would cut that part short.
    LEmailBoundary(boundary, sizeof boundary, "plain body");
    EXPECT_STREQ(boundary, "gc0p4Jq0M2Yt08jU534c0");
    LEmailBoundary(boundary, sizeof boundary, "holds gc0p4Jq0M2Yt08jU534c0 inside");
    EXPECT_STREQ(boundary, "gc0p4Jq0M2Yt08jU534c1");
    // The extension is compared without regard to case and is looked for in the file name alone:
    // the dot in "dir.wav/file" belongs to a folder and does not count. Other extensions, such as
    // ".txt", get the general binary type.
    EXPECT_STREQ(LEmailAttachmentType("/a/b/Sound.WAV"), "audio/wav");
    EXPECT_STREQ(LEmailAttachmentType("song.mp3"), "audio/mpeg");
    EXPECT_STREQ(LEmailAttachmentType("notes.txt"), "application/octet-stream");
    EXPECT_STREQ(LEmailAttachmentType("dir.wav/file"), "application/octet-stream");
    // The date is written in local time with its offset, so the zone has to be fixed for a known
    // result. tzset makes the C library read TZ again, both here and after the variable is
    // removed.
    setenv("TZ", "UTC", 1);
    tzset();
    char date[64];
    LEmailFormatDate(date, sizeof date, 1796378703);  // 2026-12-04 10:05:03 UTC, a Friday
    EXPECT_STREQ(date, "Fri, 04 Dec 2026 10:05:03 +0000");
    unsetenv("TZ");
    tzset();
}

// --- Reply reader ---

struct ReplyCase {
    // Serves as a row of the table and as the result of ReadReply: the bytes that are fed in, then
    // the outcome, the reply code and the text.
    std::string bytes;
    LProcessResult result;
    int code;
    std::string text;
};

ReplyCase ReadReply(const std::string& bytes, bool ehlo, bool* startTLS = nullptr)
{
    // A connected pair of local sockets takes the place of the mail server, so the reader gets
    // exactly the given bytes and then the end of the stream.
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Sends from a thread of its own, because a long reply can exceed the socket's buffer and send
    // would then block before the reader had started. MSG_NOSIGNAL turns a reader that has gone
    // away into an error result; without it, SIGPIPE would end the process.
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = send(pair[1], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += size_t(n);
        }
        // Closes the sending direction, so that after the last byte the reader sees the end of the
        // stream and does not wait for more.
        shutdown(pair[1], SHUT_WR);
    });
    LSSLSocketTCP socket;
    socket.socket = pair[0];
    TestJob job;
    ReplyCase out{bytes, LProcessResultSuccess, 0, ""};
    LStringLongTemplate<char> text;
    // Starts as false on each call and is copied out at the end, so a caller's value from an
    // earlier reply never remains.
    bool offered = false;
    out.result = ehlo ? ProcessSendEmailSMTPRecvEhloResponse(job, socket, offered, out.code)
                      : ProcessSendEmailSMTPRecv(job, socket, out.code, &text);
    out.text = text.GetBuffer();
    if (startTLS) *startTLS = offered;
    // Waits until the writer has handed over its bytes. If the reader gives up early without
    // closing its end, the remainder has to fit into the socket's buffer, or this join does not
    // return.
    writer.join();
    close(pair[1]);
    return out;
}

TEST(SMTPReply, ReaderTable)
{
    const std::string longLine = "250-" + std::string(600, 'x') + "\r\n";
    // The code comes from the last line that has one: 354 follows a 250 line and wins. The text
    // starts after the first colon, and later lines are added without their line ends, which gives
    // " one250 last: two". Without a colon the text is empty, and input too short for a code
    // leaves 0.
    const ReplyCase cases[] = {
        {"220 ready\r\n", LProcessResultSuccess, 220, ""},
        {"250-first: one\r\n250 last: two\r\n", LProcessResultSuccess, 250, " one250 last: two"},
        {"550 5.1.1 <a@b>: no such user\r\n", LProcessResultSuccess, 550, " no such user"},
        // A line longer than the limit loses its tail, not the next line.
        {longLine + "354 go\r\n", LProcessResultSuccess, 354, ""},
        // The end comes inside a line: its code stands, the read fails.
        {"421 closing", LProcessResultFailure, 421, ""},
        {"", LProcessResultFailure, 0, ""},
        {"25", LProcessResultFailure, 0, ""},
    };
    for (const ReplyCase& c : cases) {
        const ReplyCase got = ReadReply(c.bytes, false);
        EXPECT_EQ(got.result, c.result) << c.bytes;
        EXPECT_EQ(got.code, c.code) << c.bytes;
        EXPECT_EQ(got.text, c.text) << c.bytes;
    }
}

TEST(SMTPReply, EhloReplyOverSeveralChunksKeepsStartTLS)
{
    // STARTTLS comes near the start and the whole reply is 1,175 bytes long, so the reader has to
    // remember the offer while it takes in the rest.
    std::string reply = "250-test.local\r\n250-STARTTLS\r\n";
    for (int i = 0; i < 20; ++i) reply += "250-EXTENSION" + std::to_string(i) + std::string(40, 'z') + "\r\n";
    reply += "250 SIZE 1000\r\n";
    ASSERT_GT(reply.size(), 1024u);
    bool offered = false;
    const ReplyCase got = ReadReply(reply, true, &offered);
    EXPECT_EQ(got.result, LProcessResultSuccess);
    EXPECT_EQ(got.code, 250);
    EXPECT_TRUE(offered);
    // The comma operator runs ReadReply first and then yields offered, so the check sees the value
    // this second reply has set.
    EXPECT_FALSE((ReadReply("250-test\r\n250 AUTH LOGIN\r\n", true, &offered), offered));
}

TEST(SMTPReply, EndlessReplyFails)
{
    // All lines carry the "-" that announces another line, so the reply has no last line. The
    // reader must come back with a failure after more than 1 MiB of them and must not go on
    // collecting.
    std::string flood;
    while (flood.size() < (1u << 20) + 4096) flood += "250-" + std::string(250, 'q') + "\r\n";
    EXPECT_EQ(ReadReply(flood, false).result, LProcessResultFailure);
}

// --- The dialogue ---

std::string Base64(const std::string& s)
{
    LStringLongTemplate<char> out;
    // Without line breaks, because the result is compared with a single command or message line.
    LBase64Encode(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out, kLBase64NoLineBreaks);
    return out.GetBuffer();
}

// The job with its last error text.
class MailJob : public TestJob {
public:
    // Keeps the latest text and drops earlier ones. Tests that call Process several times with one
    // job clear it in between, so that an old message cannot satisfy a check.
    void SetError(const char* text) override { error = text; }
    std::string error;
};

bool NothingIsLocal(uint32_t) { return false; }

class SMTPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Material();
        char pattern[] = "/tmp/vg-net-email-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Redirects the standard mail ports to gPort587 and gPort25, so a test does not depend on
        // a mail server of the machine. Both start at a closed port, and a test that wants a
        // connection there puts the port of its own server in.
        previousMap = LEmailSetPortMapFunction(MapPorts);
        gPort587 = gPort25 = ClosedPort();
    }
    void TearDown() override
    {
        LEmailSetPortMapFunction(previousMap);
        // Reset here and not in the test that sets it, so that an early return from a failed
        // ASSERT does not carry the replacement into the next test.
        LEmailSetLoopbackTestFunction(nullptr);
        VGRunTool({"rm", "-rf", folder});
    }
    std::string File(const std::string& name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    EmailSMTPSendProcess Record(const std::string& host)
    {
        // The host text is kept in the fixture because the pointer taken from it below must
        // outlive this call. The next call to Record replaces the text, so a test should be done
        // with one record before it makes another.
        hostText = host;
        EmailSMTPSendProcess r;
        r.recipients = "rcpt@example.com";
        r.sender = "me@example.org";
        r.subject = "Hello";
        r.body = "Body\r\n";
        r.host = hostText.c_str();
        return r;
    }

    std::string folder, hostText;
    LEmailPortMapFunction previousMap = nullptr;
    MailJob job;
};

// The MIME parts as Python's e-mail package sees them, one line each.
std::string PythonView(const std::string& message)
{
    std::string out;
    // The message travels as a command-line argument, so it may not contain a zero byte, and the
    // conversion back through Latin-1 relies on ASCII text. Encoded headers and Base64 attachments
    // keep it that way. For the date just the year is printed, since the time of sending differs
    // from run to run.
    const int status = VGRunTool(
        {"python3", "-c",
         "import sys,email,email.policy,hashlib,email.utils\n"
         "m=email.message_from_bytes(sys.argv[1].encode('latin-1'),policy=email.policy.default)\n"
         "print('KEYS',','.join(m.keys()))\n"
         "print('SUBJECT',m['subject'])\n"
         "print('DATE',email.utils.parsedate_to_datetime(m['date']).year)\n"
         "for p in m.walk():\n"
         "  if p.is_multipart(): continue\n"
         "  b=p.get_payload(decode=True)\n"
         "  print('PART',p.get_content_type(),p.get_filename(),hashlib.sha256(b).hexdigest(),len(b))\n",
         message},
        &out, true);
    // A failure is returned as text, so the caller's searches fail and print the reason.
    return status == 0 ? out : "python failed: " + out;
}

std::string Sha256(const std::string& data)
{
    std::string out;
    // The process number keeps test programs that run at the same time from writing to the same
    // file.
    const std::string path = "/tmp/vg-net-email-sha-" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << data;
    VGRunTool({"sha256sum", path}, &out);
    unlink(path.c_str());
    // sha256sum prints 64 hexadecimal digits followed by the file name; the digits have the same
    // form as Python's hexdigest.
    return out.substr(0, 64);
}

// The message of the full-message cases: a non-ASCII subject, a body with a "." line, a line of
// 1,000 characters and the boundary stem with 0, and a ".WAV" and a ".txt" attachment.
struct FullMessage {
    explicit FullMessage(const std::string& folder)
    {
        // "RIFF" and 5,000 further bytes that run through all byte values, so a fault in the
        // Base64 encoding changes the hash.
        wav = "RIFF";
        for (int i = 0; i < 5000; ++i) wav += char(i * 7);
        files[0] = folder + "/Sound.WAV";
        files[1] = folder + "/notes.txt";
        std::ofstream(files[0], std::ios::binary) << wav;
        std::ofstream(files[1], std::ios::binary) << text;
        attachments[0] = files[0].c_str();
        attachments[1] = files[1].c_str();
    }
    // Hands out pointers to this object's own strings and array, so the FullMessage must live
    // until Process has returned.
    void Fill(EmailSMTPSendProcess& r) const
    {
        r.subject = subject.c_str();
        r.body = body.c_str();
        r.attachments = attachments;
        r.attachmentCount = 2;
        r.userName = "user";
        r.password = "secret";
    }
    // What Python's e-mail package reads from the message as it arrived.
    void ExpectParsed(const std::string& m) const
    {
        const std::string view = PythonView(m);
        // The search includes the start of the line and its end, so it checks the order of the
        // headers and also that there are no others.
        EXPECT_NE(view.find("KEYS MIME-Version,From,To,Subject,Date,X-Mailer,Content-Type\n"), std::string::npos)
            << view;
        EXPECT_NE(view.find("SUBJECT " + subject + "\n"), std::string::npos) << view;
        EXPECT_NE(view.find("DATE 20"), std::string::npos) << view;
        EXPECT_NE(view.find("PART audio/wav Sound.WAV " + Sha256(wav)), std::string::npos) << view;
        EXPECT_NE(view.find("PART application/octet-stream notes.txt " + Sha256(text)), std::string::npos) << view;
        // The body holds the stem ending in 0, so the number has to have moved on to 1.
        EXPECT_NE(m.find("boundary=gc0p4Jq0M2Yt08jU534c1\r\n"), std::string::npos);
    }

    std::string wav;
    const std::string text = "line one\nline two\n";
    // The literal is split after \x9F because the "e" that follows is a hexadecimal digit and
    // would be read as part of the escape.
    const std::string subject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";
    // Each line tests one rule of the transfer: a single "." would end the data, 1,000 characters
    // are too many for one line, and the last line collides with the first choice of boundary.
    const std::string body = "First\r\n.\r\n" + std::string(1000, 'w') + "\r\nholds gc0p4Jq0M2Yt08jU534c0\r\n";
    std::string files[2];
    // Points into files, so a copy of this object would still refer to the strings of the
    // original.
    const char* attachments[2] = {};
};

TEST_F(SMTPTest, FullMessageWithAttachmentsAndLogin)
{
    FakeSMTP smtp;
    smtp.Start();
    const FullMessage full(folder);
    EmailSMTPSendProcess r = Record(smtp.HostText());
    full.Fill(r);
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    ASSERT_EQ(smtp.sessions.size(), 1u);
    const SMTPSession& s = smtp.sessions[0];
    // EHLO, AUTH LOGIN, user name, password, MAIL, RCPT, DATA and QUIT make eight. The first is
    // checked apart, as its host name depends on the machine.
    ASSERT_EQ(s.commands.size(), 8u);
    EXPECT_EQ(s.commands[0].compare(0, 5, "EHLO "), 0);
    const std::vector<std::string> rest(s.commands.begin() + 1, s.commands.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"AUTH LOGIN", Base64("user"), Base64("secret"),
                                                "MAIL FROM:<me@example.org>", "RCPT TO:<rcpt@example.com>", "DATA",
                                                "QUIT"}));
    // The hello name is a host name or an address literal, never a bare address.
    const std::string name = s.commands[0].substr(5);
    struct in_addr a;
    // inet_pton returns 1 for a bare IPv4 address and not for a name or for an address in square
    // brackets.
    EXPECT_NE(inet_pton(AF_INET, name.c_str(), &a), 1) << name;

    const std::string& m = s.message;
    // On the wire the line with a single dot carries a second one, which marks it as text and not
    // as the end of the data.
    EXPECT_NE(m.find("\r\n..\r\n"), std::string::npos);
    // The line of 1,000 characters arrives as one of 700 and one of 300.
    EXPECT_NE(m.find("\r\n" + std::string(700, 'w') + "\r\n" + std::string(300, 'w') + "\r\n"), std::string::npos);
    EXPECT_EQ(m.compare(0, 18, "MIME-Version: 1.0\r"), 0);
    // Base64 lines of 76 characters.
    EXPECT_NE(m.find("\r\n" + Base64(full.wav.substr(0, 57)) + "\r\n"), std::string::npos);

    if (VGRunTool({"python3", "-c", "import email"}) != 0) GTEST_SKIP() << "python3 is needed";
    full.ExpectParsed(m);
}

// The same message through a real server (aiosmtpd): secured by STARTTLS with the test
// authority's certificate, and in plain to this machine; both log in.
TEST_F(SMTPTest, RealServerReceivesTheMessageSecuredOrLocal)
{
    if (VGRunTool({"/usr/bin/python3", "-c", "import aiosmtpd"}) != 0) GTEST_SKIP() << "python3-aiosmtpd is needed";
    MailServer server(std::string(VG_TEST_DATA) + "/smtpserver.py");
    ASSERT_NE(server.Port(), 0) << server.Output();
    const FullMessage full(folder);
    const struct {
        const char* host;
        bool tls;
    } cases[] = {{"localhost", true}, {"127.0.0.1", false}};
    // One server takes both messages and numbers them from 1, so the second case has to read
    // record 2.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EmailSMTPSendProcess r = Record(std::string(c.host) + ":" + std::to_string(server.Port()));
        full.Fill(r);
        r.useTLS = c.tls;
        ASSERT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
        ++n;
        EXPECT_EQ(server.Record(n), std::string("from me@example.org\nto rcpt@example.com\ntls ") + (c.tls ? "1" : "0") +
                                        "\nlogin user\n");
        const std::string m = server.Message(n);
        // The server takes the dot away again, and the long line arrives cut in two.
        EXPECT_NE(m.find("\r\n.\r\n"), std::string::npos);
        EXPECT_EQ(m.find("\r\n..\r\n"), std::string::npos);
        EXPECT_NE(m.find("\r\n" + std::string(700, 'w') + "\r\n" + std::string(300, 'w') + "\r\n"), std::string::npos);
        full.ExpectParsed(m);
    }
}

TEST_F(SMTPTest, HostWithoutPortTriesSubmissionThenStandardPort)
{
    FakeSMTP smtp;
    smtp.Start();
    // The host has no port of its own, so the first attempt goes to the closed port and the second
    // one arrives here.
    gPort25 = smtp.Port();  // 587 stays closed
    EmailSMTPSendProcess r = Record("127.0.0.1");
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    EXPECT_EQ(smtp.sessions.size(), 1u);
}

TEST_F(SMTPTest, ExplicitPortIsTheOnlyOneTried)
{
    FakeSMTP smtp;
    smtp.Start();
    // Both standard ports lead to a running server, so a client that tried them after the explicit
    // port would leave a session behind.
    gPort587 = gPort25 = smtp.Port();
    const std::string host = "127.0.0.1:" + std::to_string(ClosedPort());
    EmailSMTPSendProcess r = Record(host);
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "Unable to connect to mail server \"" + host +
                             "\" when sending an email to \"rcpt@example.com\".");
    smtp.Finish();
    EXPECT_TRUE(smtp.sessions.empty());
}

TEST_F(SMTPTest, EmptySenderUsesTheHostWithoutPort)
{
    FakeSMTP smtp;
    smtp.Start();
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.sender = "";
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    ASSERT_EQ(smtp.sessions.size(), 1u);
    EXPECT_EQ(smtp.sessions[0].commands[0].compare(0, 5, "HELO "), 0);
    EXPECT_EQ(smtp.sessions[0].commands[1], "MAIL FROM:<Vellumgraph@127.0.0.1>");
}

TEST_F(SMTPTest, PlainLoginOnlyToThisMachine)
{
    LEmailSetLoopbackTestFunction(NothingIsLocal);
    FakeSMTP smtp;
    smtp.Start();
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.userName = "user";
    r.password = "secret";
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_NE(job.error.find("is not sent over a connection that is not secure"), std::string::npos) << job.error;
    smtp.Finish();
    ASSERT_EQ(smtp.sessions.size(), 1u);
    for (const std::string& c : smtp.sessions[0].commands) {
        EXPECT_EQ(c.find("AUTH"), std::string::npos);
        // A password travels in Base64, so a search for the plain word would find nothing even if
        // it had been sent.
        EXPECT_EQ(c.find(Base64("secret")), std::string::npos);
    }
}

TEST_F(SMTPTest, LongCredentialsGoAsOneLine)
{
    FakeSMTP smtp;
    smtp.Start();
    EmailSMTPSendProcess r = Record(smtp.HostText());
    // 150 and 120 bytes become 200 and 160 Base64 characters, well past the 76 of a message line.
    // A break inside would make the server take the rest for another command.
    const std::string user(150, 'u'), password(120, 'p');
    r.userName = user.c_str();
    r.password = password.c_str();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    ASSERT_GE(smtp.sessions[0].commands.size(), 4u);
    EXPECT_EQ(smtp.sessions[0].commands[2], Base64(user));
    EXPECT_EQ(smtp.sessions[0].commands[3], Base64(password));
}

TEST_F(SMTPTest, StartTLSSecuresTheSessionBeforeLogin)
{
    FakeSMTP smtp(1, MakeServerContext(Material().server));
    smtp.ehloSplitAt = 28;  // "250-test.local\r\n250-STARTTLS" in the first read
    smtp.Start();
    EmailSMTPSendProcess r = Record(smtp.HostText("localhost"));
    r.useTLS = true;
    r.userName = "user";
    r.password = "secret";
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    ASSERT_EQ(smtp.sessions.size(), 1u);
    const SMTPSession& s = smtp.sessions[0];
    EXPECT_TRUE(s.secured);
    ASSERT_GE(s.commands.size(), 4u);
    // The order matters: what the server said before the handshake was not protected, so the
    // client greets it again inside the secure session, and the login comes after that.
    EXPECT_EQ(s.commands[1], "STARTTLS");
    EXPECT_EQ(s.commands[2].compare(0, 5, "EHLO "), 0);
    EXPECT_EQ(s.commands[3], "AUTH LOGIN");
}

TEST_F(SMTPTest, SecureSessionAskedForNeverFallsBackToPlain)
{
    // Three ways in which TLS can fail: the server does not offer it, answers STARTTLS with an
    // error, or agrees and then shows a self-signed certificate. In all three, sending must stop
    // before a login or a sender goes out.
    const struct {
        const char* name;
        bool offer;
        const char* startTLSReply;
        bool selfSigned;
        const char* message;
    } cases[] = {
        {"not offered", false, "220 go\r\n", false, "does not offer a secure connection"},
        {"refused", true, "454 TLS not available\r\n", false, "refused to start a secure connection (454)"},
        {"unverified", true, "220 go\r\n", true, "could not be verified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSMTP smtp(1, MakeServerContext(c.selfSigned ? Material().selfSigned : Material().server));
        if (!c.offer) smtp.ehlo = "250-test.local\r\n250 AUTH LOGIN\r\n";
        smtp.On("STARTTLS", c.startTLSReply);
        smtp.Start();
        EmailSMTPSendProcess r = Record(smtp.HostText("localhost"));
        r.useTLS = true;
        r.userName = "user";
        r.password = "secret";
        job.error.clear();
        EXPECT_EQ(Process(job, r), LProcessResultFailure);
        EXPECT_NE(job.error.find(c.message), std::string::npos) << job.error;
        smtp.Finish();
        for (const SMTPSession& s : smtp.sessions)
            for (const std::string& command : s.commands) {
                EXPECT_EQ(command.find("AUTH"), std::string::npos);
                EXPECT_EQ(command.find("MAIL"), std::string::npos);
            }
    }
}

TEST_F(SMTPTest, AuthNotOfferedGoesOnWithoutLogin)
{
    FakeSMTP smtp;
    smtp.On("AUTH LOGIN", "502 not implemented\r\n");
    smtp.Start();
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.userName = "user";
    r.password = "secret";
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    ASSERT_GE(smtp.sessions[0].commands.size(), 3u);
    // The sender follows AUTH LOGIN directly: after the refusal neither the user name nor the
    // password is sent, and the message goes out without a login.
    EXPECT_EQ(smtp.sessions[0].commands[2], "MAIL FROM:<me@example.org>");
}

TEST_F(SMTPTest, ReplyCodesGiveTheirMessages)
{
    const std::string host = "127.0.0.1:";
    // A row replaces one answer of an otherwise willing server and gives the error text that must
    // result. Where a message quotes the server, it takes the part after the reply's colon with
    // its leading blank: "550 5.7.1 sender: refused" gives "(550 -  refused)" with two blanks.
    const struct {
        const char* prefix;  // "" for the greeting
        const char* reply;
        bool withLogin;
        std::string message;  // the port replaces "%p"
    } cases[] = {
        {"", "554 go away\r\n", false, "Mail server not responding: rcpt@example.com (554)"},
        {"HELO", "504 no\r\n", false,
         "Mail host server error (HELO not accepted, error code 504) for destination email rcpt@example.com - "
         "usually this means the email address is not valid."},
        {"HELO", "501 bad\r\n", false, "Mail host server error (HELO not accepted): 501 emailto: rcpt@example.com"},
        {"AUTH LOGIN", "530 must issue STARTTLS\r\n", true,
         "Encryption required for requested Email server. Please check your Email Settings."},
        {"#password", "535 5.7.8 bad credentials\r\n", true,
         "Email authentication username or password not accepted (535): rcpt@example.com"},
        {"MAIL FROM", "550 5.7.1 sender: refused\r\n", false,
         "Mail host server error (MAIL FROM not accepted). Please check your Email Settings. me@example.org - (550 "
         "-  refused)"},
        {"RCPT TO", "550 no such user\r\n", false,
         "Error while trying to send email. Email address may be wrong or your SMTP server may require a username "
         "or password. Please check address again and see Email Settings. (550): rcpt@example.com"},
        {"DATA", "451 later\r\n", false, "Mail host server error (DATA not accepted)"},
        {"#end", "554 rejected\r\n", false,
         "The recipient's email server rejected this email because of an unspecified reason.  Try using an SMTP "
         "account for sending email to this address."},
        {"#end", "552 too big\r\n", false, "The email exceeds the size limits set for this account."},
        {"#end", "550 5.7.1 policy: blocked\r\n", false,
         "The recipient's email server does not allow email to be received in this manner.  Please use an SMTP "
         "account for sending email to this address. emailto: rcpt@example.com mailhost: %h error:  blocked"},
        {"#end", "451 try again\r\n", false,
         "Mail host server error (data terminator not accepted) emailto: rcpt@example.com mailhost: %h error: 451"},
        {"RCPT TO", "", false, "was lost while sending an email to \"rcpt@example.com\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.reply);
        FakeSMTP smtp;
        // An empty prefix replaces the greeting and "#end" the answer to the end of the data;
        // other prefixes are handed to On.
        if (!c.prefix[0]) smtp.greeting = c.reply;
        else if (std::string(c.prefix) == "#end") smtp.dataEnd = c.reply;
        else smtp.On(c.prefix, c.reply);
        smtp.Start();
        EmailSMTPSendProcess r = Record(smtp.HostText());
        if (c.withLogin) {
            r.userName = "user";
            r.password = "secret";
        }
        job.error.clear();
        EXPECT_EQ(Process(job, r), LProcessResultFailure);
        std::string expected = c.message;
        // The server is a new one for each row and its port is not known in the table, so "%h"
        // marks the place for host and port.
        const size_t at = expected.find("%h");
        if (at != std::string::npos) expected.replace(at, 2, smtp.HostText());
        // The row with an empty reply stands for a lost connection. It gives just the end of the
        // message, so it is searched for and not compared as a whole.
        if (std::string(c.prefix) == "RCPT TO" && !c.reply[0])
            EXPECT_NE(job.error.find(expected), std::string::npos) << job.error;
        else
            EXPECT_EQ(job.error, expected);
        smtp.Finish();
    }
}

TEST_F(SMTPTest, RefusedRecipientEndsBeforeData)
{
    FakeSMTP smtp;
    // The prefix matches the second of three recipients. The first is accepted before it, yet one
    // refusal ends the whole mail: DATA is never sent, so nobody gets a message that others miss.
    smtp.On("RCPT TO:<b@", "550 unknown\r\n");
    smtp.Start();
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.recipients = "a@example.com, b@example.com, c@example.com";
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_NE(job.error.find("(550): b@example.com"), std::string::npos) << job.error;
    smtp.Finish();
    for (const std::string& command : smtp.sessions[0].commands) EXPECT_NE(command, "DATA");
}

TEST_F(SMTPTest, HeaderValuesCannotStartHeaderLines)
{
    FakeSMTP smtp;
    smtp.Start();
    // A file name may contain a line break on this platform, so an attachment can carry one into
    // the headers just as the subject and the sender can.
    const std::string file = File("a\nBcc: x@evil.test.txt", "data");
    const char* attachments[] = {file.c_str()};
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.subject = "Hi\r\nBcc: x@evil.test";
    r.sender = "me@example.org\r\nBcc: y@evil.test";
    r.attachments = attachments;
    r.attachmentCount = 1;
    // The local part of 300 characters is one that ValidateAddressSingle refuses, so Process sends
    // recipients without that check. The list of 327 characters must appear whole in the "To"
    // header, neither cut nor folded.
    const std::string list = "a@example.com, " + std::string(300, 'b') + "@example.com";
    r.recipients = list.c_str();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    const std::string& m = smtp.sessions[0].message;
    // The text "Bcc:" may remain inside a value; what must not occur is a line that begins with
    // it.
    EXPECT_EQ(m.find("\nBcc:"), std::string::npos) << m;
    EXPECT_NE(m.find("To: " + list + "\r\n"), std::string::npos);
    for (const std::string& command : smtp.sessions[0].commands) EXPECT_NE(command.compare(0, 3, "Bcc"), 0);
    // CR and LF have become one blank each, so the sender stays within a single command.
    EXPECT_EQ(smtp.sessions[0].commands[1], "MAIL FROM:<me@example.org  Bcc: y@evil.test>");
}

TEST_F(SMTPTest, MissingAttachmentFailsBeforeConnecting)
{
    FakeSMTP smtp;
    smtp.Start();
    const std::string missing = folder + "/gone.vgd";
    const char* attachments[] = {missing.c_str()};
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.attachments = attachments;
    r.attachmentCount = 1;
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "The attachment \"" + missing + "\" does not exist");
    smtp.Finish();
    // No session means that the attachments are checked before the client connects, so a server
    // never sees a mail that cannot be completed.
    EXPECT_TRUE(smtp.sessions.empty());
}

TEST_F(SMTPTest, EmptyRecipients)
{
    // No server runs here. The exact message shows that the empty list is found before a
    // connection is tried, which would give a different error.
    EmailSMTPSendProcess r = Record("127.0.0.1");
    r.recipients = "";
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "No recipients listed to receive email.");
}

TEST_F(SMTPTest, StopDuringAttachmentSendsNoEndOfData)
{
    FakeSMTP smtp;
    smtp.Start();
    // 3 MiB, large enough for the progress to pass 0.3 while the attachment is still being sent.
    const std::string big = File("big.bin", std::string(3 << 20, 'b'));
    const char* attachments[] = {big.c_str()};
    EmailSMTPSendProcess r = Record(smtp.HostText());
    r.attachments = attachments;
    r.attachmentCount = 1;
    // Runs when the job is asked whether to stop, and raises the stop once the reported progress
    // has reached 0.3.
    job.onStopTest = [](TestJob& j) {
        if (j.lastProgress >= 0.3) j.RaiseStop();
    };
    EXPECT_EQ(Process(job, r), LProcessResultStopped);
    smtp.Finish();
    ASSERT_EQ(smtp.sessions.size(), 1u);
    // After a stop the closing "." must not follow, because the server would then accept the part
    // sent so far as a complete mail.
    EXPECT_TRUE(smtp.sessions[0].message.empty());
}

// --- Direct delivery ---

TEST_F(SMTPTest, DirectDeliveryOneConnectionPerRecipient)
{
    gMXQueries.clear();
    const LIPMXQueryFunction previous = LIPSetMXQueryFunction(LocalMX);
    FakeSMTP sink(2);
    sink.Start();
    gPort25 = sink.Port();
    // An empty host selects direct delivery: the mail goes to the mail exchanger of each
    // recipient's domain, on port 25.
    EmailSMTPSendProcess r = Record("");
    r.recipients = "one@first.test, two@second.test";
    r.sender = "";
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    sink.Finish();
    // Restored ahead of the ASSERT lines, which may leave the test early and would otherwise keep
    // LocalMX installed for later tests.
    LIPSetMXQueryFunction(previous);
    EXPECT_EQ(gMXQueries, (std::map<std::string, int>{{"first.test", 1}, {"second.test", 1}}));
    ASSERT_EQ(sink.sessions.size(), 2u);
    // The empty sender takes the recipient's domain here, since there is no mail host to name.
    const char* expected[][2] = {{"MAIL FROM:<Vellumgraph@first.test>", "RCPT TO:<one@first.test>"},
                                 {"MAIL FROM:<Vellumgraph@second.test>", "RCPT TO:<two@second.test>"}};
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::string>& c = sink.sessions[size_t(i)].commands;
        ASSERT_GE(c.size(), 3u);
        EXPECT_EQ(c[0].compare(0, 5, "HELO "), 0);
        EXPECT_EQ(c[1], expected[i][0]);
        EXPECT_EQ(c[2], expected[i][1]);
        // Skips the 9 characters of "RCPT TO:<" and takes 14 or 15 more, the lengths of the two
        // addresses, which leaves the ">" out. The second message must name its own recipient
        // right after "To: ", so the full list is not repeated there.
        EXPECT_NE(sink.sessions[size_t(i)].message.find("To: " + std::string(expected[i][1] + 9, i ? 15 : 14)),
                  std::string::npos);
    }
}

TEST_F(SMTPTest, DirectDeliveryFailsWhenAnyRecipientFails)
{
    const LIPMXQueryFunction previous = LIPSetMXQueryFunction(LocalMX);
    FakeSMTP sink(2);
    // One recipient's server refuses, and the result is a failure for the whole mail, with the
    // refused address in the message.
    sink.On("RCPT TO:<two@", "550 no mailbox\r\n");
    sink.Start();
    gPort25 = sink.Port();
    EmailSMTPSendProcess r = Record("");
    r.recipients = "one@first.test, two@second.test";
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_NE(job.error.find("(550): two@second.test"), std::string::npos) << job.error;
    sink.Finish();
    LIPSetMXQueryFunction(previous);
}

TEST_F(SMTPTest, ServerDownFallsBackToDirectDelivery)
{
    const LIPMXQueryFunction previous = LIPSetMXQueryFunction(LocalMX);
    EmailSMTPSendProcess r = Record("127.0.0.1:" + std::to_string(ClosedPort()));
    // Direct delivery is the second choice here: the named server is tried first, and the
    // exchanger after it has proved unreachable.
    r.sendDirectly = true;
    r.recipients = "one@first.test";
    // The exchanger is down too: both are named.
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "Unable to connect to either mail server \"" + hostText +
                             "\" or the mail server at \"first.test\".");
    FakeSMTP sink;
    sink.Start();
    // The same record is sent again. The named server is still down, but port 25 now leads to the
    // sink, so the fallback alone makes the mail succeed.
    gPort25 = sink.Port();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    sink.Finish();
    EXPECT_EQ(sink.sessions.size(), 1u);
    LIPSetMXQueryFunction(previous);
}

}  // namespace
