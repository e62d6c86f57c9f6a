// Running other programs with argument vectors, on worker threads and with administrator rights.
#include "llib/unix/launch.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <glib.h>

#include "llib/gen/commandlineparser.h"
#include "llib/gen/thread.h"

// Handed to both posix_spawn calls below, so a started program sees the same environment as this
// process.
extern char** environ;

// --- Splitting ---

bool LSplitExecutableAndArguments(char* executable, LStringLongTemplate<char>& arguments, const char* commandLine)
{
    // The outputs are emptied first, so a false return, for a null or empty line, leaves nothing
    // stale in them.
    executable[0] = 0;
    arguments.Clear();
    if (!commandLine || !commandLine[0]) return false;
    const char* start = commandLine;
    const char* end;
    if (*start == '"') {
        ++start;
        // A quoted name may hold blanks and ends at the next quote, or at the end of the line if
        // there is none. For "/opt/my tool" -x the name is /opt/my tool and the arguments keep
        // their leading blank, " -x"; the unquoted ls -l gives ls and "-l".
        end = strchr(start, '"');
    } else {
        end = strchr(start, ' ');
    }
    if (!end) end = start + strlen(start);
    size_t length = size_t(end - start);
    // The caller's buffer must hold 260 characters: up to 259 of the name and the terminating
    // zero.
    if (length > 259) length = 259;
    memcpy(executable, start, length);
    executable[length] = 0;
    // *end is tested first, so end[1] is never read beyond the terminator. A single trailing blank
    // leaves the arguments empty.
    if (*end && end[1]) arguments = end + 1;
    return true;
}

// --- Absolute path ---

void LUnixExecutableGetAbsolutePath(char* path, const char* name)
{
    // There is no return value: an empty path is the sign of failure, and callers test path[0].
    path[0] = 0;
    if (!name || !name[0]) return;
    if (name[0] == '/') {
        // An absolute name is copied without a look at the disk; whether the file exists is for
        // the caller to test.
        if (strlen(name) < 260) strcpy(path, name);
        return;
    }
    // Looked up in PATH directly: the name never reaches a shell.
    gchar* found = g_find_program_in_path(name);
    if (found && strlen(found) < 260) strcpy(path, found);
    // The search returns an allocated string or null, and g_free accepts both.
    g_free(found);
}

// --- Worker thread ---

LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& job, const char* commandLine,
                                                        unsigned timeoutMs, int& exitCode)
{
    // Stays -1 unless the wait below ends in success, so callers can tell that no exit code was
    // obtained.
    exitCode = -1;
    // The record is on the heap because the thread can outlive this call: after a timeout, a stop,
    // or when there is no wait.
    ProcessRunData* data = new ProcessRunData;
    data->command = commandLine ? commandLine : "";
    // Both signals are reset before the thread exists; a reset after its start could wipe out a
    // signal already set.
    data->finishedSignal.Reset();
    data->releaseSignal.Reset();
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ProcessRunThreadCallback, data) != 0) {
        // No thread was started, so the record still belongs to this function.
        delete data;
        return LProcessResultFailure;
    }
    LProcessResult result = LProcessResultSuccess;
    // With a timeout of 0 success means only that the thread was started, and exitCode stays -1.
    if (timeoutMs != 0) {
        const LProcessResult waited = job.ProcessWaitSignal(data->finishedSignal, timeoutMs);
        if (waited == LProcessResultSuccess) {
            // Result and exit code must be read before releaseSignal is set, as the record may be
            // gone after that.
            result = data->result.load();
            exitCode = data->exitCode.load();
        } else {
            result = waited == LProcessResultStopped ? LProcessResultStopped : LProcessResultFailure;
        }
    }
    // From here on the thread owns the record.
    data->releaseSignal.Set();
    // Nobody joins the thread, so it is detached and its resources are freed when it ends.
    pthread_detach(thread);
    return result;
}

// --- Running a command line as a job ---

LProcessResult Process(LProcessInterface& job, const LProcessRunExternalExeData& data)
{
    char executable[260];
    LStringLongTemplate<char> arguments;
    // The split serves only to check that the program exists; the whole line is what gets run. An
    // empty line skips the check.
    if (LSplitExecutableAndArguments(executable, arguments, data.commandLine.GetBuffer())) {
        char resolved[260];
        LUnixExecutableGetAbsolutePath(resolved, executable);
        struct stat info;
        if (!resolved[0] || stat(resolved, &info) != 0) {
            job.SetErrorF("%s doesn't exist", executable);
            return LProcessResultFailure;
        }
    }
    int exitCode = -1;
    // A waiting job gets 7200000 ms, which is two hours. The exit code is dropped here, so the
    // caller sees only the result.
    return ProcessRunCommandLineProcessWithExitCode(job, data.commandLine.GetBuffer(), data.wait ? 7200000u : 0u,
                                                    exitCode);
}

// --- Output of a fixed command ---

bool OpenPipe(int& pid, int& readFd, int& writeFd, const char* command)
{
    pid = -1;
    int out[2], in[2];
    // out carries the command's output to us and in carries our input to it. Close-on-exec keeps
    // the original ends out of the child, while the copies made by dup2 as 0 and 1 stay open
    // there. Without it the child would hold the write end of its own input and never see that
    // input end.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(in, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    char sh[] = "sh", dashC[] = "-c";
    LStringLongTemplate<char> text;
    text = command ? command : "";
    char* argv[] = {sh, dashC, const_cast<char*>(text.GetBuffer()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. If this write end stayed open here, reading the output would
    // never reach its end.
    close(out[1]);
    close(in[0]);
    if (spawned != 0) {
        close(out[0]);
        close(in[1]);
        return false;
    }
    pid = child;
    // An end is handed over only where the caller passed a negative descriptor; otherwise it is
    // closed. With readFd -1 and writeFd 5, the caller gets the output, keeps its 5, and the
    // command finds its input at an end.
    if (readFd < 0) readFd = out[0]; else close(out[0]);
    if (writeFd < 0) writeFd = in[1]; else close(in[1]);
    return true;
}

// Blocks until the command closes its output and exits. A failed start and a silent command both
// leave output empty, and the exit status is not reported.
void LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& output, const char* command)
{
    output.Clear();
    int pid = -1, readFd = -1, writeFd = -1;
    if (!OpenPipe(pid, readFd, writeFd, command)) return;
    // The command gets no input.
    close(writeFd);
    char piece[260];
    for (;;) {
        const ssize_t n = read(readFd, piece, 259);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.Append(piece, uint64_t(n));
    }
    close(readFd);
    int status = 0;
    // The child is collected only after its output has been read to the end: waiting first could
    // hang, with the child blocked on a full pipe.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// --- Administrator rights ---

LProcessResult LAuthorization::RunCommandWithPrivilege(LProcessInterface& job, const char* executable,
                                                       char* const* arguments, bool wait, const char*,
                                                       int& exitStatus)
{
    // pkexec shows the desktop's own prompt; it has no room for a text of ours.
    exitStatus = -1;
    char absolute[260];
    LUnixExecutableGetAbsolutePath(absolute, executable);
    char pkexec[260];
    LUnixExecutableGetAbsolutePath(pkexec, "pkexec");
    if (!absolute[0] || !pkexec[0]) return LProcessResultFailure;
    std::vector<char*> argv{pkexec, absolute};
    // The arguments stay separate words and pass through no shell: "a b" reaches the tool as one
    // argument. A null list means no arguments.
    for (char* const* a = arguments; a && *a; ++a) argv.push_back(*a);
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return LProcessResultFailure;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, pkexec, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return LProcessResultFailure;
    }
    if (!wait) {
        // Nobody reads the tool's output; it is not blocked by a full pipe either.
        close(out[0]);
        return LProcessResultSuccess;
    }
    char piece[260];
    for (;;) {
        const ssize_t n = read(out[0], piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // After a stop the output is still read but thrown away, so the tool does not block on a
        // full pipe and can finish.
        if (job.IsToStop()) continue;
        (void)!write(1, piece, size_t(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return LProcessResultFailure;
    if (!WIFEXITED(status)) return LProcessResultFailure;
    const int code = WEXITSTATUS(status);
    // pkexec exits with 126 when the user dismisses the prompt and with 127 when authorisation
    // fails or an error occurs. A tool that itself exits with these codes is treated the same way,
    // and exitStatus stays -1.
    if (code == 126) return LProcessResultStopped;
    if (code == 127) return LProcessResultFailure;
    // Success means that the tool ran and exited; one that exits with 3 gives success with
    // exitStatus 3.
    exitStatus = code;
    return LProcessResultSuccess;
}

LProcessResult LAuthorization::RunCommandWithPrivilege(LProcessInterface& job, const char* commandLine, bool wait,
                                                       const char* prompt, int& exitStatus)
{
    exitStatus = -1;
    LStringListTemplate<char> words;
    LCommandLineArgumentStringExpander expander(commandLine);
    while (expander.NextArgument()) words.Add(expander.GetArgument());
    // The first word is the executable, so a line without words fails before anything is started.
    if (words.GetCount() == 0 || strlen(words.items[0]) > 259) return LProcessResultFailure;
    // words.items is null-terminated after its last entry.
    return RunCommandWithPrivilege(job, words.items[0], words.items + 1, wait, prompt, exitStatus);
}

// The exit status is dropped, so a tool that ran and reported an error still counts as success
// here.
LProcessResult LRunCommandWithPrivilege(LProcessInterface& job, const char* commandLine, bool wait)
{
    LAuthorization authorization;
    int exitStatus = -1;
    return authorization.RunCommandWithPrivilege(job, commandLine, wait, nullptr, exitStatus);
}

// --- Version numbers ---

LCFBundle::LCFBundle() : LCFBundle("6.45") {}

LCFBundle::LCFBundle(const char* versionText)
{
    // A null text becomes the empty version, for which GetVersionNumber returns false.
    snprintf(version, sizeof version, "%s", versionText ? versionText : "");
}

bool LCFBundle::GetVersionNumber(int& major, int& minor) const
{
    major = minor = 0;
    if (!version[0]) return false;
    const char* text = version;
    if (*text == 'V') {
        const char* blank = strchr(text, ' ');
        // A text that begins with V is read from after its first blank, so "Vx 6.5" gives 6 and 5.
        // Without a blank both numbers are 0 and the result is still true.
        text = blank ? blank + 1 : text + strlen(text);
    }
    major = atoi(text);
    const char* dot = strchr(text, '.');
    // The minor number is the whole number after the dot, not a fraction: "6.45" gives 45 and
    // "6.5" gives 5.
    minor = dot ? atoi(dot + 1) : 0;
    return true;
}

bool LEmailGetDefaultSettingsAppleMail(char* smtpHost, char* mailAccount)
{
    smtpHost[0] = 0;
    mailAccount[0] = 0;
    return true;
}
