// The e-mail job: the route from the settings, the system mail program and the sendmail tool.
#include "llib/net/emailclients.h"

#include "llib/gen/thread.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringlong.h"
#include "llib/gen/stringshort.h"
#include "llib/net/base64.h"
#include "llib/net/email.h"
#include "netinternal.h"

// Sends one message by one of three routes picked from the user's settings: a mail program opened
// through xdg-email, a sendmail process fed through a pipe, or an SMTP job. The Process overload
// for the general record picks the route and copies the fields into that route's own record. Both
// tool routes find their program in PATH and run it through one child-process class, which owns
// the process id and descriptors and ends the child when destroyed. Long waits go in short slices
// so that a stop request is noticed. For sendmail the order is start, write everything, close the
// input, then wait.
extern char** environ;

// --- Child programs ---

// The first executable name in PATH, then in the folders of extra (null-terminated list).
static bool LEmailFindProgram(const char* name, const char* const* extra, char* out, uint64_t outSize)
{
    const char* path = getenv("PATH");
    // The extra folders go behind PATH, so a program found through PATH wins; an unset PATH leaves
    // only the extra ones.
    LStringLongTemplate<char> folders(path ? path : "");
    for (const char* const* e = extra; e && *e; ++e) {
        folders.Append(":");
        folders.Append(*e);
    }
    const char* p = folders.GetBuffer();
    while (*p) {
        const char* end = strchr(p, ':');
        const uint64_t length = end ? uint64_t(end - p) : strlen(p);
        // Empty entries are skipped, and so is a folder whose full path would not fit. The 2 is
        // for the slash and the terminator: "/usr/bin" with "sendmail" needs 8 + 8 + 2 = 18 bytes.
        if (length > 0 && length + strlen(name) + 2 <= outSize) {
            snprintf(out, outSize, "%.*s/%s", int(length), p, name);
            struct stat info;
            // Folders can carry the execute permission too, so the candidate must also be a
            // regular file; stat follows links, so a link to a program counts.
            if (stat(out, &info) == 0 && S_ISREG(info.st_mode) && access(out, X_OK) == 0) return true;
        }
        // p now stands on a colon or on the terminator; only a colon is stepped over, so the loop
        // ends at the end of the string.
        p += length;
        if (*p == ':') ++p;
    }
    // The buffer may still hold the last rejected candidate, so a failed search clears it.
    out[0] = 0;
    return false;
}

// A child started with an argument vector, its input a pipe when asked for.
class LEmailChild {
public:
    LEmailChild() = default;
    ~LEmailChild() { End(); }
    // A copy would own the same process and descriptors, and both destructors would then end and
    // close them.
    LEmailChild(const LEmailChild&) = delete;
    LEmailChild& operator=(const LEmailChild&) = delete;

    // Call it once per object: it sets pid and input without releasing earlier values. After a
    // failure nothing is left to release.
    [[nodiscard]] bool Start(const char* program, char* const* argv, bool withInput)
    {
        int fds[2] = {-1, -1};
        // Close-on-exec keeps the write end out of the child; if the child held it, it would never
        // see the end of its own input. The copy that dup2 makes as descriptor 0 stays open in the
        // child.
        if (withInput && pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        if (withInput)
            posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        LSpawnAttributesInitDefaultSignals(attributes);
        const int spawned = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // With the parent's read end closed, a write after the child has gone fails at once
        // instead of filling a pipe that nobody reads.
        if (withInput) close(fds[0]);
        if (spawned != 0) {
            // posix_spawn leaves pid unspecified on failure; -1 stops End from signalling some
            // unrelated process.
            pid = -1;
            if (withInput) close(fds[1]);
            return false;
        }
        if (withInput) {
            input = fds[1];
            // Non-blocking mode makes a full pipe return EAGAIN, which gives Write its chance to
            // look at the stop flag and the deadline.
            fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
        }
        // This may fail, for instance on a kernel without the call; the descriptor is then -1 and
        // Wait checks at intervals instead.
        pidDescriptor = int(syscall(SYS_pidfd_open, pid, 0));
        return true;
    }

    // Writes all of data, waiting in slices; a stop gives 1, a closed pipe 2.
    [[nodiscard]] LProcessResult Write(LProcessInterface& job, const char* data, uint64_t length)
    {
        // Writing to a pipe without a reader raises SIGPIPE, which by default ends the whole
        // process. Blocked in this thread, it stays pending and write reports the error through
        // errno.
        sigset_t pipeSignal, old;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
        LProcessResult result = LProcessResultSuccess;
        // The deadline is set once for the whole call, so progress does not extend it. It is
        // tested only when the pipe takes nothing.
        const uint64_t deadline = LIPNowMs() + 30000;
        while (length > 0) {
            const ssize_t n = write(input, data, length);
            if (n > 0) {
                data += n;
                length -= uint64_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                result = LProcessResultFailure;
                break;
            }
            if (job.IsToStop()) {
                result = LProcessResultStopped;
                break;
            }
            if (LIPNowMs() > deadline) {
                result = LProcessResultFailure;
                break;
            }
            // Sleeps until the pipe has room, but at most 200 ms, so a stop is seen soon even if
            // the child reads nothing.
            struct pollfd p = {input, POLLOUT, 0};
            (void)poll(&p, 1, 200);
        }
        // A SIGPIPE raised by a closed pipe is taken here, not delivered.
        const struct timespec now = {0, 0};
        if (result == LProcessResultFailure) (void)sigtimedwait(&pipeSignal, nullptr, &now);
        // The mask comes back only after the pending signal has been taken, or it would be
        // delivered here. Restoring the old mask, not just unblocking, keeps SIGPIPE blocked for a
        // caller that had it so.
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return result;
    }

    void CloseInput()
    {
        // Closing gives the child its end of input. The reset to -1 makes further calls harmless.
        if (input >= 0) close(input);
        input = -1;
    }

    // Waits for the end; a stop ends the child and gives 1. exitStatus is -1 unless it exited.
    [[nodiscard]] LProcessResult Wait(LProcessInterface& job, int& exitStatus)
    {
        // A child killed by a signal still gives success with exitStatus at -1, so callers have to
        // check both.
        exitStatus = -1;
        for (;;) {
            int status = 0;
            const pid_t waited = waitpid(pid, &status, WNOHANG);
            if (waited == pid) {
                // Once reaped, the id may be given to another process; forgetting it keeps a later
                // End from killing that one.
                pid = -1;
                if (WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
                return LProcessResultSuccess;
            }
            if (waited < 0 && errno != EINTR) {
                pid = -1;
                return LProcessResultFailure;
            }
            if (job.IsToStop()) {
                End();
                return LProcessResultStopped;
            }
            // The process descriptor becomes readable when the child exits, so the poll returns at
            // once and not after the full slice.
            if (pidDescriptor >= 0) {
                struct pollfd p = {pidDescriptor, POLLIN, 0};
                (void)poll(&p, 1, 200);
            } else {
                (void)job.ProcessWait(50);
            }
        }
    }

    // Ends the child before it reads the end of its input, so a cut message is not delivered.
    void End()
    {
        // Killing without reaping would leave a zombie, hence the blocking waitpid, repeated when
        // a signal interrupts it. Each resource is reset to -1, so End may run again from the
        // destructor.
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = -1;
        }
        CloseInput();
        if (pidDescriptor >= 0) close(pidDescriptor);
        pidDescriptor = -1;
    }

    // Above 0 only while there is a child that has not been reaped.
    pid_t pid = -1;
    int input = -1;          // owned
    int pidDescriptor = -1;  // owned
};

// --- The system mail program ---

LProcessResult LEmailSendProcessAppleMail(LProcessInterface& job, const char* recipients, const char* subject,
                                          const char* body, const char* const* attachments, uint64_t count,
                                          bool send)
{
    if (!subject[0]) {
        job.SetError("Subject must not be empty");
        return LProcessResultFailure;
    }
    // With attachments a recipient is needed whatever send says; without them, only when send is
    // true.
    if (count > 0) {
        const LProcessResult checked = LEmailCheckAttachments(job, attachments, count);
        if (checked != LProcessResultSuccess) return checked;
        if (!recipients[0]) {
            job.SetError("Email address must not be empty");
            return LProcessResultFailure;
        }
    } else if (send && !recipients[0]) {
        job.SetError("Email address must not be empty when we are using the send action");
        return LProcessResultFailure;
    }
    char program[4096];
    if (!LEmailFindProgram("xdg-email", nullptr, program, sizeof program)) {
        job.SetError("Sending through the system mail program is not available here: the \"xdg-email\" tool "
                     "was not found. Choose another send method in Email Settings.");
        return LProcessResultFailure;
    }
    // Each value is a separate argument and no shell is involved in starting the tool, so spaces
    // and quotes need no escaping here.
    LStringListTemplate<char> arguments;
    arguments.Add(program);
    arguments.Add("--utf8");
    arguments.Add("--subject");
    arguments.Add(subject);
    arguments.Add("--body");
    // An empty body goes out as a single space, so the option is never followed by an empty value.
    arguments.Add(body[0] ? body : " ");
    for (uint64_t i = 0; i < count; ++i) {
        arguments.Add("--attach");
        arguments.Add(attachments[i]);
    }
    if (recipients[0]) {
        LEmailAddressListIterator list(recipients);
        // The first address is read before Next is called; empty entries in the list are left out.
        do {
            if (list.address[0]) arguments.Add(list.address);
        } while (list.Next());
    }
    LEmailChild child;
    if (!child.Start(program, arguments.items, false)) {
        job.SetError("There was a problem running the system mail program \"xdg-email\".");
        return LProcessResultFailure;
    }
    int status = -1;
    const LProcessResult result = child.Wait(job, status);
    if (result != LProcessResultSuccess) return result;
    // This also catches a tool that was killed by a signal, as status is then still -1.
    if (status != 0) {
        job.SetErrorF("The system mail program \"xdg-email\" could not open the message (exit status %d).", status);
        return LProcessResultFailure;
    }
    return LProcessResultSuccess;
}

// --- The sendmail tool ---

// Bytes collected and written to the tool's input in blocks.
class LEmailPipeOutput {
public:
    LEmailPipeOutput(LProcessInterface& job_, LEmailChild& child_) : job(job_), child(child_) {}
    [[nodiscard]] LProcessResult Put(const char* data, uint64_t length)
    {
        // With 16000 bytes held, 500 more make 16500, which passes the limit, and all of it is
        // written in one go. Anything below the limit stays here until the caller's final Flush.
        text.Append(data, length);
        return text.GetLength() >= 16384 ? Flush() : LProcessResultSuccess;
    }
    [[nodiscard]] LProcessResult Put(const char* data) { return Put(data, strlen(data)); }
    [[nodiscard]] LProcessResult Flush()
    {
        const LProcessResult result = child.Write(job, text.GetBuffer(), text.GetLength());
        // The text is dropped even when the write failed, so after a result other than success the
        // message cannot be continued.
        text.Clear();
        if (result == LProcessResultFailure) writeFailed = true;
        return result;
    }

    LProcessInterface& job;  // not owned
    LEmailChild& child;      // not owned
    // Lets the caller tell a broken pipe from a failed attachment; a stop does not set it.
    bool writeFailed = false;

private:
    LStringLongTemplate<char> text;
};

static LProcessResult LEmailSendMailMessage(LProcessInterface& job, LEmailSendProcessSendMail& r,
                                            LEmailPipeOutput& output)
{
    LStringLongTemplate<char> from, to, subject, head;
    LEmailHeaderValue(from, r.sender);
    LEmailHeaderValue(to, r.recipients);
    LEmailHeaderValue(subject, r.subject);
    // The To line is more than display: sendmail runs with -t and takes the recipients from the
    // headers.
    head.sprintf("Mime-Version: 1.0\nFrom: %s\nTo: %s\nSubject: %s\n", from.GetBuffer(), to.GetBuffer(),
                 subject.GetBuffer());
    char boundary[64];
    LEmailBoundary(boundary, sizeof boundary, r.body);
    // With attachments, the blank line ends the message headers and the first separator opens the
    // text part. The text/plain line below then heads that part; without attachments it is a
    // header of the message itself.
    if (r.attachmentCount > 0) head.tsprintfappend("Content-Type: multipart/mixed; boundary=%s\n\n--%s\n", boundary,
                                                   boundary);
    head.Append("Content-Type: text/plain; charset=\"utf-8\"\n\n");
    // Line feeds only: the body's CR LF pairs lose their CR.
    for (const char* p = r.body; *p; ++p)
        if (!(p[0] == '\r' && p[1] == '\n')) head.Append(*p);
    LProcessResult result = output.Put(head.GetBuffer(), head.GetLength());
    const uint64_t n = r.attachmentCount;
    for (uint64_t j = 0; j < n && result == LProcessResultSuccess; ++j) {
        const char* path = r.attachments[j];
        const char* slash = strrchr(path, '/');
        LStringLongTemplate<char> name, part;
        // Only the last path component is passed on: "/tmp/a.pdf" gives "a.pdf", so the sender's
        // folders stay out of the message.
        LEmailHeaderValue(name, slash ? slash + 1 : path);
        part.sprintf("\n--%s\nContent-Type: application/octet-stream; name=\"%s\"\nContent-Transfer-Encoding: "
                     "base64\nContent-Disposition: attachment; filename=\"%s\"\n\n",
                     boundary, name.GetBuffer(), name.GetBuffer());
        // The progress values split the stretch from 0.3 to 0.9 evenly: three attachments start at
        // 0.3, 0.5 and 0.7 with a share of 0.2 each. The lambda captures nothing, so it can serve
        // as a plain callback, with output handed over as its pointer argument.
        result = output.Put(part.GetBuffer(), part.GetLength());
        if (result == LProcessResultSuccess)
            result = LEmailAttachmentBase64(
                job, path, 0.3 + 0.6 * double(j) / double(n), 0.6 / double(n), "\n",
                [](void* o, const char* data, uint64_t length) {
                    return static_cast<LEmailPipeOutput*>(o)->Put(data, length);
                },
                &output);
    }
    // The two trailing dashes mark the last separator. A boundary has at most 63 characters, so
    // with 6 more and the terminator it needs 70 of the 80 bytes.
    if (result == LProcessResultSuccess && n > 0) {
        char end[80];
        snprintf(end, sizeof end, "\n--%s--\n", boundary);
        result = output.Put(end);
    }
    if (result == LProcessResultSuccess) result = output.Flush();
    return result;
}

LProcessResult Process(LProcessInterface& job, LEmailSendProcessSendMail& r)
{
    job.SetStatus("Sending Email", 0);
    job.SetStatus(r.recipients, 1);
    // Checked before the tool is started, so a refused attachment never costs a child process.
    LProcessResult result = LEmailCheckAttachments(job, r.attachments, r.attachmentCount);
    if (result != LProcessResultSuccess) return result;
    static const char* const kFolders[] = {"/usr/sbin", "/usr/lib", nullptr};
    char program[4096];
    LEmailChild child;
    // argv[0] points at the buffer that the search below fills, so the search has to come before
    // Start. -f sets the envelope sender, -oi keeps a line with a single dot from ending the
    // message, and -t reads the recipients from the headers.
    const char* argv[] = {program, "-f", r.sender, "-oi", "-t", nullptr};
    // Without a sender the tool chooses its own.
    if (!r.sender[0]) argv[1] = "-oi", argv[2] = "-t", argv[3] = nullptr;
    if (!LEmailFindProgram("sendmail", kFolders, program, sizeof program) ||
        !child.Start(program, const_cast<char* const*>(argv), true)) {
        job.SetError("Unable to run the unix \"sendmail\" tool to send the email. We suggest you try selecting the "
                     "SMTP email option using Email Settings.");
        return LProcessResultFailure;
    }
    LEmailPipeOutput output(job, child);
    result = LEmailSendMailMessage(job, r, output);
    // The stop flag is read once more even after a complete write: until the input is closed, the
    // tool can still be killed without having seen the end of the message.
    if (result == LProcessResultStopped || job.IsToStop()) {
        child.End();
        return LProcessResultStopped;
    }
    if (result != LProcessResultSuccess) {
        child.End();
        if (output.writeFailed)
            job.SetError("The \"sendmail\" tool stopped reading the email before it was complete.");
        return LProcessResultFailure;
    }
    // The end of input tells the tool that the message is complete. Without this it would keep
    // reading, and Wait would go on until a stop.
    child.CloseInput();
    int status = -1;
    result = child.Wait(job, status);
    // A stop at this point comes after the whole message was handed over, so it does not prove
    // that nothing was sent.
    if (result != LProcessResultSuccess) {
        if (result == LProcessResultFailure) job.SetError("The \"sendmail\" tool could not be waited for.");
        return result;
    }
    if (status != 0) {
        job.SetErrorF("The \"sendmail\" tool failed to send the email (exit status %d).", status);
        return LProcessResultFailure;
    }
    return LProcessResultSuccess;
}

// --- The job ---

// A setting that counts as set: absentYes decides for a value that is not there.
static bool LEmailSettingOn(const char* key, bool absentYes)
{
    char value[kLEmailAddressSize];
    if (!LUserSettingTestExists(kLEmailSection, key)) return absentYes;
    _LUserSettingGetString(kLEmailSection, key, "", value);
    if (!value[0]) return absentYes;
    // Only the first character counts: "0" and "05" are off, while "1" and even "no" are on.
    return value[0] != '0';
}

LProcessResult Process(LProcessInterface& job, LEmailSendProcess& record)
{
    LStringLongTemplate<char> status;
    status.sprintf("To: %s", record.recipients);
    job.SetStatus(status.GetBuffer(), 0);
    job.SetStatus("Preparing message", 1);
    // The order of the tests is the priority of the routes. This one counts as on when its setting
    // is missing, so the other two are reached only after it was switched off explicitly.
    if (LEmailSettingOn("UseAppleMail", true))
        return LEmailSendProcessAppleMail(job, record.recipients, record.subject, record.body, record.attachments,
                                          record.attachmentCount, true);
    if (LEmailSettingOn("UseSendMail", false)) {
        LEmailSendProcessSendMail sendMail;
        sendMail.recipients = record.recipients;
        sendMail.sender = record.sender;
        sendMail.subject = record.subject;
        sendMail.body = record.body;
        sendMail.attachments = record.attachments;
        sendMail.attachmentCount = record.attachmentCount;
        return Process(job, sendMail);
    }
    // Zeroed, so that host, user and password are empty strings when the block below is skipped.
    char host[kLEmailAddressSize] = {}, user[kLEmailAddressSize] = {}, password[kLEmailAddressSize] = {};
    EmailSMTPSendProcess smtp;
    smtp.sendDirectly = true;
    if (LEmailSettingOn("UseSMTPHost", true)) {
        _LUserSettingGetString(kLEmailSection, "MailSMTPHost", "", host);
        _LUserSettingGetString(kLEmailSection, "SMTPUserName", "", user);
        // A failed read may leave the buffer in any state, so it is cut to an empty password.
        if (!LUserSettingGetPassword(kLEmailSection, "SMTPPassword", "", password)) password[0] = 0;
        smtp.sendDirectly = LEmailSettingOn("SendDirect", true);
        smtp.useTLS = LEmailSettingOn("UseSSL", false);
    }
    smtp.recipients = record.recipients;
    smtp.sender = record.sender;
    smtp.subject = record.subject;
    smtp.body = record.body;
    smtp.attachments = record.attachments;
    smtp.attachmentCount = record.attachmentCount;
    smtp.host = host;
    smtp.userName = user;
    smtp.password = password;
    // The type of smtp selects the overload. The result is kept in a variable so that the wipe
    // runs before returning, whatever the outcome.
    const LProcessResult result = Process(job, smtp);
    // The password does not stay on the stack.
    volatile char* wipe = password;
    // Plain writes to an array that is not read again could be optimised away; going through a
    // volatile pointer forces them.
    for (uint64_t i = 0; i < sizeof password; ++i) wipe[i] = 0;
    return result;
}
