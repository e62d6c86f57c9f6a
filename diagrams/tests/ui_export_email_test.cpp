// E-mail and sharing: the attachment's name and place, what is attached for saved, unsaved and
// untitled documents and what stays of the document afterwards, the message, the clean-up
// before a failure is shown; the shared picture's caption, privacy and removal, with the
// social-network client faked.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "documentfile.h"
#include "llib/gen/settings.h"
#include "ui_export_fixture.h"

namespace {

// What the send saw of its attachment while it ran.
struct SentMail {
    // The contents are read while the send runs, because a copy in the attachment folder is gone
    // once KDSendEmail returns. Both attachment and bytes stay empty when count is 0.
    std::string to, subject, body, sender, attachment, bytes;
    uint64_t count = 0;
};

// Stands in for the user and the mail client: the dialog function fills in a message and accepts
// it, and the send function records what it was given. Tests steer both through format and
// sendResult, or replace the functions in the host.
class ExportEmailTest : public ExportTest {
protected:
    // The base set-up comes first, since it makes the scratch folders and the window the host
    // uses. The functions capture this, so they read format and sendResult at the time of the call
    // and a test may change them later.
    void SetUp() override
    {
        ExportTest::SetUp();
        // Without a function here the host answers false, which counts as a cancelled dialog, and
        // nothing would be sent.
        host.emailDialog = [this](KDEmailDialog& d) {
            snprintf(d.to, sizeof d.to, "%s", "friend@example.com");
            snprintf(d.subject, sizeof d.subject, "%s", d.diagramName);
            d.message = "Look at this.";
            KDEmailAppendProductLine(d.message);
            d.format = format;
            return true;
        };
        host.sendEmail = [this](LEmailSendProcess& r) {
            SentMail m;
            m.to = r.recipients;
            m.subject = r.subject;
            m.body = r.body;
            m.sender = r.sender;
            m.count = r.attachmentCount;
            // The first entry is read only when there is one.
            if (r.attachmentCount) {
                m.attachment = r.attachments[0];
                std::ifstream in(m.attachment, std::ios::binary);
                m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            sent.push_back(m);
            return sendResult;
        };
    }
    // The base set-up points the cache variable at the scratch folder, so the attachment folder
    // lies below it.
    std::string EmailFolder() const { return Path("cache/Vellumgraph/Email"); }
    // The files left in the attachment folder.
    std::string Left() const { return Tool({"ls", "-A", EmailFolder()}); }

    int format = kKDEmailAttachNative;
    LProcessResult sendResult = LProcessResultSuccess;
    // One entry for each send, in order. Tests that send in a loop clear it first, so that sent[0]
    // belongs to the current round.
    std::vector<SentMail> sent;
};

// A marker before other text is dropped, path characters go, and a name with nothing left falls
// back to a fixed one: "*../../etc/passwd" gives "etcpasswd", while ".." gives "Chart diagram".
TEST_F(ExportEmailTest, DiagramNameFromTheTab)
{
    const struct {
        const char* tab;
        const char* name;
    } cases[] = {
        {"*Untitled", "Untitled"},
        {"Flow.vgd", "Flow.vgd"},
        {"*", "*"},  // one character keeps its marker
        {"", "Chart diagram"},
        {"*../../etc/passwd", "etcpasswd"},
        {"/tmp/x", "tmpx"},
        {"..", "Chart diagram"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        char name[260];
        KDEmailDiagramName(c.tab, name);
        EXPECT_STREQ(name, c.name);
        char path[260];
        ASSERT_TRUE(KDEmailAttachmentPath("/cache", name, ".pdf", path));
        // The 7 skips "/cache/"; a slash after it would mean a subfolder or a way out.
        EXPECT_EQ(strchr(path + 7, '/'), nullptr) << path;  // nothing outside the folder
    }
    char path[260];
    ASSERT_TRUE(KDEmailAttachmentPath("/cache", "Flow.vgd", ".pdf", path));
    // The document's own extension is replaced, not followed by the new one.
    EXPECT_STREQ(path, "/cache/Flow.pdf");
    const std::string longName(250, 'n');
    // The folder has 21 characters, so with the slash, 250 letters and ".pdf" the path needs 276,
    // more than the 260 of the buffer. The call must refuse it instead of cutting it short.
    EXPECT_FALSE(KDEmailAttachmentPath("/a/long/enough/folder", longName.c_str(), ".pdf", path));
}

TEST_F(ExportEmailTest, UntitledDocumentAttachesACopyInOurFolder)
{
    AddRectangle(10, 10, 30, 20);
    // Even an unchanged document needs a written copy here, because it has no file of its own to
    // attach.
    Document().bSaved = true;  // new and unchanged
    host.tab = "*Untitled";
    for (int f : {kKDEmailAttachNative, kKDEmailAttachPDF}) {
        SCOPED_TRACE(f);
        format = f;
        sent.clear();
        KDSendEmail(host);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].attachment, EmailFolder() + (f == kKDEmailAttachPDF ? "/Untitled.pdf" : "/Untitled.vgd"));
        // The first four bytes tell the formats apart, so a right name on the wrong contents is
        // caught.
        EXPECT_EQ(sent[0].bytes.substr(0, 4), f == kKDEmailAttachPDF ? "%PDF" : "lsdf");
        EXPECT_EQ(sent[0].count, 1u);
        // The copy is removed after the send. An attachment folder that was never made also reads
        // as empty, because a failed ls gives an empty string.
        EXPECT_EQ(Left(), "");
        // Writing the copy must not turn its path into the document's path, or a later save would
        // go to the cache folder.
        EXPECT_EQ(window->path[0], 0);
        EXPECT_TRUE(Document().bSaved);
    }
    EXPECT_EQ(host.emailName, "Untitled");
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_TRUE(host.notices.empty());  // the PDF goes without the notice
}

// With an unchanged saved document the file itself is attached, outside the attachment folder, so
// the clean-up after the send must not touch it.
TEST_F(ExportEmailTest, SavedDocumentAttachesItsOwnFileWhichStays)
{
    AddRectangle(10, 10, 30, 20);
    const std::string own = Path("Documents/Flow.vgd");
    ASSERT_TRUE(window->SetPath(own.c_str()));
    ASSERT_TRUE(window->Save());
    const std::string bytes = Read("Documents/Flow.vgd");
    host.tab = "Flow";
    KDSendEmail(host);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attachment, own);
    EXPECT_EQ(sent[0].bytes, bytes);
    EXPECT_EQ(Read("Documents/Flow.vgd"), bytes);
    EXPECT_TRUE(Document().bSaved);
}

// Sending a changed document writes a copy elsewhere. The path, the unsaved state, the autosave
// file and the file on disk must all be as they were, or the user could lose the change or take it
// for saved.
TEST_F(ExportEmailTest, UnsavedDocumentKeepsPathStateAndAutosave)
{
    const std::string own = Path("Documents/Plan.vgd");
    ASSERT_TRUE(window->SetPath(own.c_str()));
    AddRectangle(10, 10, 30, 20);
    ASSERT_TRUE(window->Save());
    const std::string onDisk = Read("Documents/Plan.vgd");
    // The second rectangle exists only in memory and in the autosave; the file on disk still has
    // one.
    AddRectangle(50, 10, 30, 20);
    ASSERT_FALSE(Document().bSaved);
    ASSERT_TRUE(window->AutoSave());
    const std::string autosave = window->autosavePath;
    ASSERT_TRUE(Exists(autosave));
    host.tab = "*Plan";
    for (int f : {kKDEmailAttachNative, kKDEmailAttachPDF}) {
        SCOPED_TRACE(f);
        format = f;
        sent.clear();
        KDSendEmail(host);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].attachment, EmailFolder() + (f == kKDEmailAttachPDF ? "/Plan.pdf" : "/Plan.vgd"));
        EXPECT_STREQ(window->path, own.c_str());
        EXPECT_FALSE(Document().bSaved);
        EXPECT_EQ(window->autosavePath, autosave);
        EXPECT_TRUE(Exists(autosave));
        EXPECT_EQ(Read("Documents/Plan.vgd"), onDisk);
        EXPECT_EQ(Left(), "");
    }
    // The native copy holds the unsaved change: it reads back with both rectangles.
    format = kKDEmailAttachNative;
    sent.clear();
    // The copy has to be loaded inside the send, while it still exists. The checks are EXPECT ones
    // because an ASSERT returns without a value, which a function with a result does not allow.
    host.sendEmail = [this](LEmailSendProcess& r) {
        KDDocumentManager loaded;
        KDDocumentView view(&loaded);
        EXPECT_TRUE(KDLoadDocumentFile(r.attachments[0], &loaded, &view, nullptr));
        int count = 0;
        for (KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling) ++count;
        // One rectangle from the saved file and one from the unsaved change.
        EXPECT_EQ(count, 2);
        return LProcessResultSuccess;
    };
    KDSendEmail(host);
}

// The dialog function appends the product line after the message; the body must reach the client
// with a blank line between them and CRLF at each break. The sender comes from the ReplyToEmail
// setting.
TEST_F(ExportEmailTest, MessageEndsWithTheProductLineInCRLFLines)
{
    AddRectangle(10, 10, 30, 20);
    ASSERT_TRUE(LUserSettingSetString("Email", "ReplyToEmail", "me@example.com"));
    KDSendEmail(host);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "friend@example.com");
    EXPECT_EQ(sent[0].subject, "Flow");
    EXPECT_EQ(sent[0].sender, "me@example.com");
    EXPECT_EQ(sent[0].body,
              "Look at this.\r\n\r\nThis email was created with Vellumgraph Diagram Flowchart Software, a product of "
              "QNV Software.");
}

TEST_F(ExportEmailTest, FailedSendIsShownAfterTheCleanUp)
{
    AddRectangle(10, 10, 30, 20);
    host.tab = "*Untitled";
    sendResult = LProcessResultFailure;
    // Starts as true, so the test also fails when no alert comes.
    bool leftAtAlert = true;
    // Runs inside the alert, so it sees the folder as it is while the user reads the message, not
    // after KDSendEmail has returned.
    host.onAlert = [&] { leftAtAlert = Left() != ""; };
    KDSendEmail(host);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].caption, "Sending Error");
    EXPECT_EQ(host.alerts[0].text, "Sending process failed. Are you sure your settings are correct?");
    EXPECT_EQ(host.alerts[0].style, 2);
    EXPECT_FALSE(leftAtAlert);
}

// Three ways to end before the send: the dialog is cancelled, the PDF cannot be written, or there
// is no document window.
TEST_F(ExportEmailTest, CancelOrNoAttachmentSendsNothing)
{
    AddRectangle(10, 10, 30, 20);
    host.emailDialog = [](KDEmailDialog&) { return false; };
    KDSendEmail(host);
    EXPECT_EQ(host.emailDialogs, 1);
    EXPECT_TRUE(sent.empty());
    // A PDF that cannot be written: its alert, no mail, no file left.
    host.emailDialog = [](KDEmailDialog& d) {
        snprintf(d.to, sizeof d.to, "%s", "friend@example.com");
        d.format = kKDEmailAttachPDF;
        return true;
    };
    FailWrites();
    KDSendEmail(host);
    // The hook is global, so it is taken out right after the call; otherwise later writes in the
    // process would fail too.
    LOutputStreamFileSetWriteHook(nullptr, nullptr);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(host.alerts.size(), 1u);
    // The caption is that of the PDF export, which shows that the failure was reported there and
    // not as a failed send.
    EXPECT_EQ(host.alerts[0].caption, "Export PDF");
    EXPECT_EQ(Left(), "");
    host.window = nullptr;
    KDSendEmail(host);
    // The count stays at 2, from the cancelled and the failed round: without a window the dialog
    // is not even opened.
    EXPECT_EQ(host.emailDialogs, 2);
}

// A name that tries to leave the folder only names a file inside it; what lies outside stays.
TEST_F(ExportEmailTest, TabTextCannotReachOutsideTheFolder)
{
    AddRectangle(10, 10, 30, 20);
    // The victim file is written before the send, so its folder has to exist already.
    mkdir(Path("cache/Vellumgraph").c_str(), 0700);
    const std::string victim = Write("cache/Vellumgraph/victim.vgd", "keep me");
    // Taken as a path from the attachment folder, "../victim" with the native extension would be
    // exactly the file written above.
    host.tab = "*../victim";
    KDSendEmail(host);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attachment, EmailFolder() + "/victim.vgd");
    EXPECT_EQ(Read("cache/Vellumgraph/victim.vgd"), "keep me");
    EXPECT_EQ(Left(), "");
}

// The mail sink of the tests' data folder on 127.0.0.1, ended when destroyed.
class MailSink {
public:
    // Starts the server script with pipes on its standard input and output, then waits for a first
    // line such as "PORT 2525". On any failure port stays 0, which the caller has to check.
    explicit MailSink(const std::string& folder_) : folder(folder_)
    {
        int out[2], in[2];
        // Close-on-exec keeps the pipe ends out of the child except for the two duplicated onto 0
        // and 1. If the child inherited the writing end of its own input, closing ours would not
        // end that input.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        if (pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        const std::string script = std::string(VG_TEST_DATA) + "/ui_export/mailsink.py";
        const char* argv[] = {"/usr/bin/python3", script.c_str(), "serve", "--folder", folder.c_str(), nullptr};
        if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The child's ends are closed here, so that a child that dies early gives an end of file
        // on out[0] instead of silence.
        close(out[1]);
        close(in[0]);
        input = in[1];
        std::string line;
        // The first line, within a generous bound for a loaded machine.
        for (int waited = 0; pid > 0 && line.find('\n') == std::string::npos && waited < 40;) {
            struct pollfd p = {out[0], POLLIN, 0};
            // Only waits without data are counted: 40 of 500 ms, so the loop gives up after about
            // 20 seconds of silence.
            if (poll(&p, 1, 500) <= 0) {
                ++waited;
                continue;
            }
            char c;
            // Zero bytes mean that the child has closed its output, so no port will come.
            if (read(out[0], &c, 1) != 1) break;
            line += c;
        }
        close(out[0]);
        unsigned value = 0;
        if (sscanf(line.c_str(), "PORT %u", &value) == 1) port = value;
    }
    // The end of its input is the only signal the child gets to stop, so the pipe is closed before
    // the wait; the other way round the wait could last forever.
    ~MailSink()
    {
        if (input >= 0) close(input);
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    // Message n (from 1) read back by Python's e-mail parser.
    std::string Parsed(int n) const
    {
        std::string out;
        const std::string script = std::string(VG_TEST_DATA) + "/ui_export/mailsink.py";
        VGRunTool({"/usr/bin/python3", script, "read", folder + "/" + std::to_string(n) + ".eml"}, &out, true);
        return out;
    }

    std::string folder;
    // The start values mark what was never opened or started, and the destructor skips those.
    pid_t pid = -1;
    int input = -1;
    unsigned port = 0;
};

// Runs the real send against a server on this machine and reads the messages back, first a PDF
// copy of an untitled document, then the file of a saved one.
TEST_F(ExportEmailTest, SendsThroughALocalServer)
{
    if (VGRunTool({"/usr/bin/python3", "-c", "import aiosmtpd"}) != 0) GTEST_SKIP() << "python3-aiosmtpd is needed";
    mkdir(Path("mail").c_str(), 0700);
    MailSink sink(Path("mail"));
    ASSERT_NE(sink.port, 0u);
    // Only the SMTP way is switched on, and its host carries the port the server chose, so the
    // mail cannot take another route.
    const std::map<std::string, std::string> settings = {
        {"UseAppleMail", "0"}, {"UseSendMail", "0"}, {"UseSMTPHost", "1"}, {"SendDirect", "0"}, {"UseSSL", "0"},
        {"MailSMTPHost", "127.0.0.1:" + std::to_string(sink.port)}, {"ReplyToEmail", "me@example.com"}};
    for (const auto& s : settings) ASSERT_TRUE(LUserSettingSetString("Email", s.first.c_str(), s.second.c_str()));
    ExportRecordingJob job;
    // Replaces the recording function of the set-up, so sent stays empty here and failures show in
    // job.errors.
    host.sendEmail = [&job](LEmailSendProcess& r) { return Process(job, r); };
    AddRectangle(10, 10, 30, 20);
    host.tab = "*Untitled";
    format = kKDEmailAttachPDF;
    KDSendEmail(host);
    // The text after << is evaluated only when the assertion fails, so errors[0] is not read from
    // an empty list.
    ASSERT_TRUE(job.errors.empty()) << job.errors[0];
    const std::string first = sink.Parsed(1);
    EXPECT_NE(first.find("to friend@example.com\n"), std::string::npos) << first;
    EXPECT_NE(first.find("subject Untitled\n"), std::string::npos) << first;
    // The script prints the text on one line with each break written as a backslash and an n,
    // hence the doubled backslashes.
    EXPECT_NE(first.find("text Look at this.\\n\\nThis email was created with Vellumgraph Diagram Flowchart "
                         "Software, a product of QNV Software.\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("attachment Untitled.pdf "), std::string::npos) << first;
    // The server side stores an attachment beside its message, under the message's file name
    // followed by the attachment's.
    EXPECT_EQ(Read("mail/1.eml.Untitled.pdf").substr(0, 5), "%PDF-");
    // A saved document: its own file arrives and stays.
    const std::string own = Path("Documents/Flow.vgd");
    ASSERT_TRUE(window->SetPath(own.c_str()));
    ASSERT_TRUE(window->Save());
    host.tab = "Flow";
    format = kKDEmailAttachNative;
    KDSendEmail(host);
    const std::string second = sink.Parsed(2);
    EXPECT_NE(second.find("attachment Flow.vgd "), std::string::npos) << second;
    EXPECT_EQ(Read("mail/2.eml.Flow.vgd"), Read("Documents/Flow.vgd"));
    EXPECT_TRUE(Exists(own));
    EXPECT_EQ(Left(), "");
    EXPECT_TRUE(host.alerts.empty());
}

// --- Share ---

class ExportShareTest : public ExportTest {
protected:
    // The files left in the cache folder.
    std::string Left() const { return Tool({"ls", "-A", Path("cache/Vellumgraph")}); }
};

// The refresh succeeds, so no sign-in is asked for. Type, mode and PNG signature were recorded
// during the post, because the picture is gone afterwards.
TEST_F(ExportShareTest, PostsOnePrivatePNGAndRemovesIt)
{
    AddRectangle(10, 10, 30, 20);
    KDShareDocument(host);
    EXPECT_EQ(host.imageCaption, "Twitter Post");
    EXPECT_EQ(host.imageOkText, "Post");
    EXPECT_TRUE(host.imageTransparency);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"refresh", "post"}));
    EXPECT_EQ(host.postText, "Created with Vellumgraph by QNV Software");
    ASSERT_EQ(host.postMedia.size(), 1u);
    EXPECT_EQ(host.postMedia[0].type, "image/png");
    // Only the owner may read the picture while it waits in the cache folder.
    EXPECT_EQ(host.postMedia[0].mode, 0600u);
    EXPECT_TRUE(host.postMagic);
    // A result of 0 from rfind with start 0 means that the path begins with this text.
    EXPECT_EQ(host.postMedia[0].path.rfind(Path("cache/Vellumgraph/0"), 0), 0u) << host.postMedia[0].path;
    EXPECT_FALSE(Exists(host.postMedia[0].path));
    EXPECT_EQ(Left(), "");
}

// A failed refresh leads to the sign-in, a stopped one ends the share at once, and a post follows
// only a successful refresh or sign-in. The picture must be gone in each case.
TEST_F(ExportShareTest, EveryEndRemovesThePicture)
{
    AddRectangle(10, 10, 30, 20);
    const struct {
        const char* what;
        bool exportAnswer;
        LProcessResult refresh, login, post;
        std::vector<std::string> calls;
    } cases[] = {
        {"cancelled export", false, LProcessResultSuccess, LProcessResultSuccess, LProcessResultSuccess, {}},
        {"sign-in needed", true, LProcessResultFailure, LProcessResultSuccess, LProcessResultSuccess,
         {"refresh", "login", "post"}},
        {"sign-in fails", true, LProcessResultFailure, LProcessResultFailure, LProcessResultSuccess,
         {"refresh", "login"}},
        {"refresh stopped", true, LProcessResultStopped, LProcessResultSuccess, LProcessResultSuccess, {"refresh"}},
        {"post fails", true, LProcessResultSuccess, LProcessResultSuccess, LProcessResultFailure,
         {"refresh", "post"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        // The function stays in the host after this round, so it holds its own copy of the answer.
        const bool answer = c.exportAnswer;
        host.imageDialog = [answer](KDExportImageDialog&) { return answer; };
        host.refreshResult = c.refresh;
        host.loginResult = c.login;
        host.postResult = c.post;
        KDShareDocument(host);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(Left(), "");
    }
    // A stopped export: nothing posted, nothing left.
    host.calls.clear();
    // Without a function the host accepts the image dialog, so the export really starts.
    host.imageDialog = nullptr;
    // With 0 the first stop test already answers yes.
    host.job.stopAfter = 0;
    KDShareDocument(host);
    // Set back to never, so that the next export ends because of its failing writes and not
    // because of a stop.
    host.job.stopAfter = -1;
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Left(), "");
    // A failed export: nothing posted, nothing left.
    host.calls.clear();
    host.imageDialog = nullptr;
    FailWrites();
    KDShareDocument(host);
    LOutputStreamFileSetWriteHook(nullptr, nullptr);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Left(), "");
}

// The missing window is noticed before the image dialog opens, so neither the dialog nor the
// network client is reached.
TEST_F(ExportShareTest, WithoutDocumentNothingIsMade)
{
    host.window = nullptr;
    KDShareDocument(host);
    EXPECT_EQ(host.imageDialogs, 0);
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
