// The e-mail job's routes: the settings that choose them, the sendmail tool and the system mail
// program (both stand-in scripts that record what they were given).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "llib/gen/settings.h"
#include "llib/net/email.h"
#include "llib/net/emailclients.h"
#include "llib/net/netbase.h"
#include "smtptest.h"

using namespace nettest;

namespace {

// A file that can't be opened gives an empty string, just as an empty file does, because the
// failed stream yields no characters. Exists tells the two apart.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// False whenever stat fails, whatever the cause, so a path in a folder that can't be searched
// counts as absent too.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Keeps the text of the last error so that tests can compare it word for word. The text stays
// until the next SetError, so a test that runs several jobs with one MailJob has to clear it or
// expect a new text each time.
class MailJob : public TestJob {
public:
    // The text is copied, so it may live in a buffer of the caller's that goes away after the
    // call. It must not be null, since it is assigned to a std::string.
    void SetError(const char* text) override { error = text; }
    std::string error;
};

// Stand-ins write their arguments (one a line) to <name>.argv and their input to <name>.stdin,
// then "done" to <name>.done, and exit with $VG_STUB_STATUS.
const char kStub[] =
    "#!/bin/sh\n"
    "n=$(basename \"$0\")\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$VG_STUB_OUT/$n.argv\"\n"
    "cat > \"$VG_STUB_OUT/$n.stdin\"\n"
    "echo done > \"$VG_STUB_OUT/$n.done\"\n"
    "exit ${VG_STUB_STATUS:-0}\n";

// Holds each variable that SetUp or a test changes. One that is changed without being listed here
// would leak into the tests that run later in the same process.
const char* const kSaved[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                              "DBUS_SESSION_BUS_ADDRESS", "PATH", "VG_STUB_OUT", "VG_STUB_STATUS"};

class EmailRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vg-net-mailroute-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Only variables that are set get an entry, so a name missing from the map tells TearDown
        // to unset it again.
        for (const char* name : kSaved)
            if (const char* value = getenv(name)) saved[name] = value;
        // Settings in a scratch home, passwords without a secret service.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        mkdir((folder + "/bin").c_str(), 0700);
        mkdir((folder + "/out").c_str(), 0700);
        setenv("VG_STUB_OUT", (folder + "/out").c_str(), 1);
        unsetenv("VG_STUB_STATUS");
        setenv("PATH", (folder + "/bin:/usr/bin:/bin").c_str(), 1);
        // Both setters hand back the function they replace, which TearDown needs.
        previousMap = LEmailSetPortMapFunction(MapPorts);
        previousMX = LIPSetMXQueryFunction(LocalMX);
        // Both ports begin at a closed one, so a test that starts no server of its own gets a
        // refused connection and not a delivery. Tests that expect a delivery on port 25 set
        // gPort25 afterwards.
        gPort587 = gPort25 = ClosedPort();
        // The counts are global and would otherwise carry over from the test before.
        gMXQueries.clear();
    }
    void TearDown() override
    {
        LEmailSetPortMapFunction(previousMap);
        LIPSetMXQueryFunction(previousMX);
        for (const char* name : kSaved) {
            const auto found = saved.find(name);
            // A variable that was unset before must be unset again, not set to an empty string:
            // getenv tells the two apart.
            if (found != saved.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
        VGRunTool({"rm", "-rf", folder});
    }
    // The name counts twice: it is what the code under test looks for on PATH, and the script
    // takes it from $0 to name its record files.
    void Stub(const char* name)
    {
        const std::string path = folder + "/bin/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the script is made executable or run.
        std::ofstream(path) << kStub;
        chmod(path.c_str(), 0700);
    }
    std::string Out(const std::string& file) { return Slurp(folder + "/out/" + file); }
    std::string File(const std::string& name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // ASSERT_TRUE returns from the function it stands in, which is why this one is void. A failed
    // store marks the test as failed but leaves only Set; the calling test goes on.
    static void Set(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& v : values) ASSERT_TRUE(LUserSettingSetString(kLEmailSection, v.first, v.second));
    }
    // Fills in the message only and names no server or tool, so the route has to come from the
    // stored settings.
    LEmailSendProcess Job()
    {
        LEmailSendProcess r;
        r.recipients = "rcpt@example.com";
        r.subject = "Diagram";
        r.body = "See the attachment.\r\n";
        // The sender is a fixed array inside the struct, so the text is copied with its size as
        // the limit.
        snprintf(r.sender, sizeof r.sender, "%s", "me@example.org");
        return r;
    }

    std::string folder;
    std::map<std::string, std::string> saved;
    LEmailPortMapFunction previousMap = nullptr;
    LIPMXQueryFunction previousMX = nullptr;
    MailJob job;
};

// --- Routes by the settings ---

TEST_F(EmailRouteTest, NoSettingsUseTheSystemMailProgram)
{
    // Both tools are present, so the one that left an argv file shows which route was taken, and
    // the other's missing file shows that it wasn't tried as well.
    Stub("xdg-email");
    Stub("sendmail");
    LEmailSendProcess r = Job();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    EXPECT_TRUE(Exists(folder + "/out/xdg-email.argv"));
    EXPECT_FALSE(Exists(folder + "/out/sendmail.argv"));
}

TEST_F(EmailRouteTest, SendmailChosen)
{
    Stub("xdg-email");
    Stub("sendmail");
    // The system mail program is the choice when nothing is stored, so it is switched off
    // explicitly here.
    Set({{"UseAppleMail", "0"}, {"UseSendMail", "1"}});
    LEmailSendProcess r = Job();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    EXPECT_TRUE(Exists(folder + "/out/sendmail.argv"));
    EXPECT_FALSE(Exists(folder + "/out/xdg-email.argv"));
}

TEST_F(EmailRouteTest, NothingChosenDeliversDirectlyWithoutTLS)
{
    // A server, a user name and TLS are all stored, but UseSMTPHost is off. None of them may
    // affect the direct route, and the stored server address must not be contacted.
    Set({{"UseAppleMail", "0"}, {"UseSendMail", "0"}, {"UseSMTPHost", "0"}, {"MailSMTPHost", "127.0.0.1:1"},
         {"UseSSL", "1"}, {"SMTPUserName", "user"}});
    FakeSMTP sink;
    sink.Start();
    // Replaces the closed port from SetUp, so that delivery to the recipient's mail exchanger ends
    // at the sink.
    gPort25 = sink.Port();
    LEmailSendProcess r = Job();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    sink.Finish();
    ASSERT_EQ(sink.sessions.size(), 1u);
    EXPECT_EQ(gMXQueries["example.com"], 1);
    for (const std::string& c : sink.sessions[0].commands) {
        EXPECT_NE(c, "STARTTLS");
        EXPECT_NE(c, "AUTH LOGIN");
    }
}

TEST_F(EmailRouteTest, ConfiguredServerOnlyWithoutFallback)
{
    // Kept in a variable because the same text, port included, has to appear in the error message
    // below.
    const std::string host = "127.0.0.1:" + std::to_string(ClosedPort());
    Set({{"UseAppleMail", "0"}, {"UseSMTPHost", "1"}, {"SendDirect", "0"}, {"MailSMTPHost", host.c_str()}});
    LEmailSendProcess r = Job();
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "Unable to connect to mail server \"" + host +
                             "\" when sending an email to \"rcpt@example.com\".");
    // With SendDirect at 0 a failed server ends the job. A lookup here would mean that direct
    // delivery had been tried after all.
    EXPECT_TRUE(gMXQueries.empty());
}

TEST_F(EmailRouteTest, ConfiguredServerWithStoredLoginAndTLS)
{
    FakeSMTP smtp(1, MakeServerContext(Material().server));
    smtp.Start();
    const std::string host = smtp.HostText("localhost");
    Set({{"UseAppleMail", "0"}, {"UseSMTPHost", "1"}, {"SendDirect", "0"}, {"MailSMTPHost", host.c_str()},
         {"SMTPUserName", "user"}, {"UseSSL", "1"}});
    // The password is stored through its own call and not with the settings above. Without it the
    // login checks below would mean nothing, so the test stops if storing fails.
    ASSERT_TRUE(LUserSettingSetPassword(kLEmailSection, "SMTPPassword", "pa55word"));
    LEmailSendProcess r = Job();
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    smtp.Finish();
    ASSERT_EQ(smtp.sessions.size(), 1u);
    const std::vector<std::string>& c = smtp.sessions[0].commands;
    EXPECT_TRUE(smtp.sessions[0].secured);
    // Guards the indexes below, which go up to c[5].
    ASSERT_GE(c.size(), 6u);
    // The order matters: the login has to follow STARTTLS so that the name and password cross the
    // connection encrypted.
    EXPECT_EQ(c[1], "STARTTLS");
    EXPECT_EQ(c[3], "AUTH LOGIN");
    // The stored password in Base64, as AUTH LOGIN sends it. Its 8 bytes split into 3 + 3 + 2,
    // giving two full groups of four characters and a third that ends in one padding sign.
    EXPECT_EQ(c[5], "cGE1NXdvcmQ=");
}

// --- The sendmail tool ---

TEST_F(EmailRouteTest, SendmailGetsAnArgumentVectorAndLineFeeds)
{
    Stub("sendmail");
    // An attachment makes the message multipart, which the boundary checks below depend on.
    const std::string file = File("plan.vgd", std::string(200, 'p'));
    const char* attachments[] = {file.c_str()};
    LEmailSendProcessSendMail r;
    // A shell would act on the quote and expand $HOME. The sender has to arrive exactly as
    // written, which shows that the arguments are passed as a vector.
    const char* sender = "o\"brien$HOME@example.org";
    r.recipients = "rcpt@example.com";
    r.sender = sender;
    // The line break tries to start a header of its own. CR and LF each become a space, hence the
    // two spaces in the expected "Plan  Bcc:", and the text stays inside the Subject line.
    r.subject = "Plan\r\nBcc: x@evil.test";
    // The lone dot is the interesting line: sendmail takes it as the end of the message unless it
    // is given -oi.
    r.body = "one\r\n.\r\ntwo";
    r.attachments = attachments;
    r.attachmentCount = 1;
    EXPECT_EQ(Process(job, r), LProcessResultSuccess) << job.error;
    // Four arguments, one a line. The recipient is not among them, because -t tells sendmail to
    // read the recipients from the message headers.
    EXPECT_EQ(Out("sendmail.argv"), std::string("-f\n") + sender + "\n-oi\n-t\n");
    const std::string in = Out("sendmail.stdin");
    EXPECT_EQ(in.find('\r'), std::string::npos);
    EXPECT_EQ(in.compare(0, 18, "Mime-Version: 1.0\n"), 0) << in;
    EXPECT_NE(in.find("\nSubject: Plan  Bcc: x@evil.test\n"), std::string::npos) << in;
    // The empty line ends the headers of the text part. The dot arrives single, not doubled as in
    // an SMTP session, and the boundary follows directly on the text.
    EXPECT_NE(in.find("\n\none\n.\ntwo\n--gc0p4Jq0M2Yt08jU534c0\n"), std::string::npos) << in;
    EXPECT_NE(in.find("Content-Disposition: attachment; filename=\"plan.vgd\"\n\n"), std::string::npos);
    // The two dashes after the boundary mark the end of the last part.
    EXPECT_NE(in.find("\n--gc0p4Jq0M2Yt08jU534c0--\n"), std::string::npos);
}

TEST_F(EmailRouteTest, SendmailFailures)
{
    Stub("sendmail");
    LEmailSendProcessSendMail r;
    r.recipients = "rcpt@example.com";
    r.sender = "me@example.org";
    r.subject = "s";
    r.body = "b";
    setenv("VG_STUB_STATUS", "75", 1);
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "The \"sendmail\" tool failed to send the email (exit status 75).");
    unsetenv("VG_STUB_STATUS");

    const std::string missing = folder + "/missing.vgd";
    const char* attachments[] = {missing.c_str()};
    r.attachments = attachments;
    r.attachmentCount = 1;
    // The first run left this record. Unless it is removed, the check below couldn't show that the
    // attachment is tested before the tool is started.
    unlink((folder + "/out/sendmail.argv").c_str());
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "The attachment \"" + missing + "\" does not exist");
    EXPECT_FALSE(Exists(folder + "/out/sendmail.argv"));

    // With a real sendmail at one of these paths the failure below can't be relied on, so the test
    // ends here without it.
    if (Exists("/usr/sbin/sendmail") || Exists("/usr/lib/sendmail")) return;
    unlink((folder + "/bin/sendmail").c_str());
    // r.attachments still points at the missing file; a count of 0 has to keep it from being
    // looked at.
    r.attachmentCount = 0;
    EXPECT_EQ(Process(job, r), LProcessResultFailure);
    EXPECT_EQ(job.error, "Unable to run the unix \"sendmail\" tool to send the email. We suggest you try selecting "
                         "the SMTP email option using Email Settings.");
}

TEST_F(EmailRouteTest, SendmailCancelledDeliversNothing)
{
    Stub("sendmail");
    // 4 << 20 is 4,194,304 bytes, far more than a pipe holds, so the tool has to read along and
    // the job is still writing when the stop comes.
    const std::string file = File("big.bin", std::string(4 << 20, 'b'));
    const char* attachments[] = {file.c_str()};
    LEmailSendProcessSendMail r;
    r.recipients = "rcpt@example.com";
    r.sender = "me@example.org";
    r.subject = "s";
    r.body = "b";
    r.attachments = attachments;
    r.attachmentCount = 1;
    // Runs at each stop test and raises the stop once 0.3 of the work is reported, when the tool
    // has already started and has part of its input.
    job.onStopTest = [](TestJob& j) {
        if (j.lastProgress >= 0.3) j.RaiseStop();
    };
    EXPECT_EQ(Process(job, r), LProcessResultStopped);
    // The tool was ended before its input ended: it never finished reading.
    EXPECT_FALSE(Exists(folder + "/out/sendmail.done"));
}

// --- The system mail program ---

TEST_F(EmailRouteTest, MailProgramArgumentVector)
{
    Stub("xdg-email");
    const std::string file = File("my plan.vgd", "x");
    const char* attachments[] = {file.c_str()};
    // Covers three conversions at once: the comma-separated recipients become separate arguments,
    // the empty body becomes a single space, and $(x) is not expanded by a shell.
    EXPECT_EQ(LEmailSendProcessAppleMail(job, "a@example.com, b@example.org", "Sub $(x)", "", attachments, 1, true),
              LProcessResultSuccess)
        << job.error;
    // The file name contains a space and still takes up one line, so it was passed as one
    // argument.
    EXPECT_EQ(Out("xdg-email.argv"),
              "--utf8\n--subject\nSub $(x)\n--body\n \n--attach\n" + file + "\na@example.com\nb@example.org\n");
}

TEST_F(EmailRouteTest, MailProgramChecks)
{
    const std::string missing = folder + "/gone.vgd";
    const char* gone[] = {missing.c_str()};
    const std::string present = File("here.vgd", "x");
    const char* here[] = {present.c_str()};
    // Each row has its own fault, and the last has none but the missing tool. An empty address
    // gives a different message depending on whether there is an attachment.
    const struct {
        const char* recipients;
        const char* subject;
        const char* const* attachments;
        uint64_t count;
        std::string message;
    } cases[] = {
        {"a@example.com", "", nullptr, 0, "Subject must not be empty"},
        {"a@example.com", "s", gone, 1, "The attachment \"" + missing + "\" does not exist"},
        {"", "s", here, 1, "Email address must not be empty"},
        {"", "s", nullptr, 0, "Email address must not be empty when we are using the send action"},
        {"a@example.com", "s", nullptr, 0,
         "Sending through the system mail program is not available here: the \"xdg-email\" tool was not found. "
         "Choose another send method in Email Settings."},
    };
    setenv("PATH", (folder + "/bin").c_str(), 1);
    for (const auto& c : cases) {
        // Otherwise a job that failed without setting a text could pass on the message of the row
        // before.
        job.error.clear();
        EXPECT_EQ(LEmailSendProcessAppleMail(job, c.recipients, c.subject, "b", c.attachments, c.count, true),
                  LProcessResultFailure);
        EXPECT_EQ(job.error, c.message);
    }
}

}  // namespace

namespace {

// --- The settings form ---

TEST_F(EmailRouteTest, FormOpeningRule)
{
    // Rows list what is stored and how the form must open. SendDirect wins over UseSendMail, and
    // UseSMTPHost wins over SendDirect. In that last pairing SendDirect turns into the fallback
    // tick instead of the method.
    const struct {
        std::vector<std::pair<const char*, const char*>> stored;
        int method;
        bool fallback;
    } cases[] = {
        {{}, kLEmailIdAppleMail, false},
        {{{"UseSendMail", "1"}}, kLEmailIdSendMail, false},
        {{{"UseSendMail", "1"}, {"SendDirect", "1"}}, kLEmailIdDirect, false},
        {{{"UseSMTPHost", "1"}, {"SendDirect", "0"}}, kLEmailIdSMTP, false},
        {{{"SendDirect", "1"}, {"SMTPDownSend", "1"}}, kLEmailIdDirect, true},
        // The server with the fall-back opens as itself.
        {{{"UseSMTPHost", "1"}, {"SendDirect", "1"}}, kLEmailIdSMTP, true},
    };
    for (const auto& c : cases) {
        // The rows share one settings store, so keys left by an earlier row would change the
        // choice in the next.
        for (const char* key : {"UseSendMail", "UseSMTPHost", "SendDirect", "SMTPDownSend"})
            LUserSettingDeleteItem(kLEmailSection, key);
        for (const auto& v : c.stored) ASSERT_TRUE(LUserSettingSetString(kLEmailSection, v.first, v.second));
        LEmailSettingsForm form;
        LEmailSettingsFormLoad(form);
        EXPECT_EQ(form.method, c.method) << c.stored.size();
        EXPECT_EQ(form.fallback, c.fallback) << c.stored.size();
    }
    char value[260];
    // The test never stores this key; loading the form has to leave it at 1.
    _LUserSettingGetString(kLEmailSection, "DefaultsSet", "", value);
    EXPECT_STREQ(value, "1");
}

TEST_F(EmailRouteTest, FormOkWithoutChangesKeepsServerWithFallback)
{
    // UseSMTPHost and SendDirect are both on, which the form shows as one method plus a tick.
    // Loading and storing has to turn that back into the same pair, or pressing OK would lose the
    // fallback.
    Set({{"UseSMTPHost", "1"}, {"SendDirect", "1"}, {"UseAppleMail", "0"}, {"MailSMTPHost", "smtp.example.com"},
         {"SMTPUserName", "me"}, {"ReplyToEmail", "me@example.com"}, {"UseSSL", "1"}});
    ASSERT_TRUE(LUserSettingSetPassword(kLEmailSection, "SMTPPassword", "s3cret-Pass"));
    LEmailSettingsForm form;
    LEmailSettingsFormLoad(form);
    const char* message = nullptr;
    EXPECT_EQ(LEmailSettingsFormCheck(form, &message), 0) << message;
    ASSERT_TRUE(LEmailSettingsFormStore(form));
    // UseSendMail and SetViewed were not stored above, so their values have to come from the
    // form's own load and store.
    const std::map<std::string, std::string> expected = {
        {"UseSMTPHost", "1"}, {"SendDirect", "1"}, {"UseAppleMail", "0"}, {"UseSendMail", "0"},
        {"MailSMTPHost", "smtp.example.com"}, {"SMTPUserName", "me"}, {"ReplyToEmail", "me@example.com"},
        {"UseSSL", "1"}, {"SetViewed", "1"}};
    for (const auto& e : expected) {
        char value[260];
        _LUserSettingGetString(kLEmailSection, e.first.c_str(), "", value);
        EXPECT_EQ(value, e.second) << e.first;
    }
    char password[260];
    ASSERT_TRUE(LUserSettingGetPassword(kLEmailSection, "SMTPPassword", "", password));
    EXPECT_STREQ(password, "s3cret-Pass");
    // Nothing under the settings folder holds the password in clear.
    std::string listing;
    // grep -l prints the names of the files that match, so an empty listing means no match.
    VGRunTool({"grep", "-rl", "s3cret-Pass", folder + "/config"}, &listing);
    EXPECT_EQ(listing, "");
}

TEST_F(EmailRouteTest, FormChecks)
{
    // The id names the field at fault, and 0 means the form is accepted. The two local methods
    // ignore the reply address, even "bad". Direct delivery needs a valid one, and the server
    // method also needs a host. A user name without a password, or a password without a user name,
    // is refused.
    const struct {
        int method;
        const char* reply;
        const char* host;
        const char* user;
        const char* password;
        int id;
        const char* message;
    } cases[] = {
        {kLEmailIdAppleMail, "", "", "", "", 0, ""},
        {kLEmailIdSendMail, "bad", "", "", "", 0, ""},
        {kLEmailIdDirect, "", "", "", "", kLEmailIdReply,
         "If you choose SMTP you must enter a valid reply-to address. Enter your email address."},
        {kLEmailIdDirect, "me@", "", "", "", kLEmailIdReply, "Please enter a valid reply-to email address."},
        {kLEmailIdDirect, "me@example.com", "", "", "", 0, ""},
        {kLEmailIdSMTP, "me@example.com", "", "u", "p", kLEmailIdHost,
         "If you choose SMTP you must enter an SMTP mail host. Call your ISP if you don't know what your SMTP mail "
         "host is."},
        {kLEmailIdSMTP, "me@example.com", "h", "", "p", kLEmailIdUserName,
         "If your SMTP server requires authentication, you must enter a SMTP username to connect to your server."},
        {kLEmailIdSMTP, "me@example.com", "h", "u", "", kLEmailIdPassword,
         "If your SMTP server requires authentication, you must enter a valid SMTP password to connect to your "
         "server."},
        {kLEmailIdSMTP, "me@example.com", "h", "u", "p", 0, ""},
    };
    for (const auto& c : cases) {
        LEmailSettingsForm form;
        form.method = c.method;
        snprintf(form.reply, sizeof form.reply, "%s", c.reply);
        snprintf(form.host, sizeof form.host, "%s", c.host);
        snprintf(form.userName, sizeof form.userName, "%s", c.user);
        snprintf(form.password, sizeof form.password, "%s", c.password);
        // The check has to set this even when it accepts the form, because EXPECT_STREQ treats a
        // null pointer and an empty string as different.
        const char* message = nullptr;
        EXPECT_EQ(LEmailSettingsFormCheck(form, &message), c.id) << c.method << " " << c.reply;
        EXPECT_STREQ(message, c.message);
    }
}

TEST(EmailSettingsHostBox, EntriesAndHosts)
{
    char host[260];
    // The host is what stands in brackets, or the whole trimmed text if there are none. A missing
    // closing bracket lets it run to the end. Headings and blank entries succeed with an empty
    // host.
    const struct {
        const char* text;
        bool heading;
        const char* host;
    } cases[] = {
        {"  Gmail [smtp.gmail.com]  ", false, "smtp.gmail.com"},
        {"mail.example.org:2525", false, "mail.example.org:2525"},
        {"Odd [open.example.org", false, "open.example.org"},
        {"--Most Popular--", true, ""},
        {"   ", false, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LEmailHostFromEntry(c.text, c.heading, host));
        EXPECT_STREQ(host, c.host) << c.text;
    }
    // 300 characters don't fit the 260 of the buffer, so the entry is refused, not cut short.
    EXPECT_FALSE(LEmailHostFromEntry(std::string(300, 'h').c_str(), false, host));
    EXPECT_FALSE(LEmailEntryWantsSecure("Shaw [mail.shaw.ca:25]"));
    // The port starts with 25 but is not 25, so comparing only the beginning would give the wrong
    // answer.
    EXPECT_TRUE(LEmailEntryWantsSecure("Tuta Bridge [127.0.0.1:2525]"));
    EXPECT_TRUE(LEmailEntryWantsSecure("Gmail [smtp.gmail.com]"));
    uint64_t count = 0;
    const char* const* list = LEmailProviderList(count);
    // One heading, 9 entries, one empty separator and 43 more: 54 in all. The separator is
    // therefore at index 10, after the heading at 0 and the entries at 1 to 9.
    EXPECT_EQ(count, 1u + 9u + 1u + 43u);
    EXPECT_STREQ(list[0], "--Most Popular--");
    EXPECT_STREQ(list[10], "");
    EXPECT_EQ(LEmailProviderFind("smtp.gmail.com"), 1);
    // The whole host has to match, not just its ending.
    EXPECT_EQ(LEmailProviderFind("gmail.com"), -1);
    // Empty text must not find the empty separator at index 10.
    EXPECT_EQ(LEmailProviderFind(""), -1);
}

}  // namespace
