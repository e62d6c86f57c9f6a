// Running other programs: a command line as a job (waiting or not), a command on a worker thread
// with a time-out and an exit code, a command's output as text, the absolute path of an
// executable and a run with administrator rights. Children get argument vectors; only
// LRunCommandAndGetOutputAsString goes through /bin/sh, and no caller gives it outside text.
#pragma once

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

// The job record of a command line run: an executable path (optionally in double quotes) and
// its arguments; with wait the job ends when the program has ended.
struct LProcessRunExternalExeData {
    LStringLongTemplate<char> commandLine;
    bool wait = false;
};

// Runs the record's command line: 2 with "%s doesn't exist" when the executable is missing (a
// name without "/" is looked up in PATH); otherwise the result of
// ProcessRunCommandLineProcessWithExitCode with two hours as the time-out when waiting, 0 when not.
LProcessResult Process(LProcessInterface& job, const LProcessRunExternalExeData& data);

// The executable (at most 259 bytes, into 260) and the argument text of a command line. A
// quoted executable ends at the next double quote, another one at the first blank; the
// arguments start right after that character. False for an empty line.
[[nodiscard]] bool LSplitExecutableAndArguments(char* executable, LStringLongTemplate<char>& arguments,
                                                const char* commandLine);

// Runs commandLine (split by the library's argument reader, no shell) on a worker thread. With
// timeoutMs 0 it returns 0 at once and exitCode stays -1; otherwise it waits that long: the
// run's result and exit code when it ended, 1 when the job was stopped, 2 on the time-out (the
// command goes on running) or when no thread could be started.
LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& job, const char* commandLine,
                                                        unsigned timeoutMs, int& exitCode);

// Starts "/bin/sh -c command" with pipes on its standard output and input. For each descriptor
// argument below 0 on entry, the parent's end is returned there (close-on-exec); the other ends
// are closed. False when a pipe or the fork failed (pid then holds -1 or the fork's result).
[[nodiscard]] bool OpenPipe(int& pid, int& readFd, int& writeFd, const char* command);

// Runs a fixed command of the program through the shell and collects its standard output.
void LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& output, const char* command);

// The absolute path of an executable into path (260 bytes): a name beginning with "/" as it
// is, another looked up in PATH; "" when it is not found or the path does not fit.
void LUnixExecutableGetAbsolutePath(char* path, const char* name);

// Runs commandLine with administrator rights through pkexec after the desktop's authorisation
// prompt: 0 done, 1 cancelled by the user, 2 failure.
LProcessResult LRunCommandWithPrivilege(LProcessInterface& job, const char* commandLine, bool wait);

class LAuthorization {
public:
    // Splits commandLine with the library's argument reader and runs the next overload.
    LProcessResult RunCommandWithPrivilege(LProcessInterface& job, const char* commandLine, bool wait,
                                           const char* prompt, int& exitStatus);
    // pkexec with the absolute executable and the null-terminated arguments (without the
    // executable). With wait the tool's output is copied to ours and exitStatus receives its exit
    // code. pkexec's 126 (the user dismissed the prompt) gives 1; a refusal or a start failure 2.
    LProcessResult RunCommandWithPrivilege(LProcessInterface& job, const char* executable, char* const* arguments,
                                           bool wait, const char* prompt, int& exitStatus);
};

// The program's version as a bundle keeps it.
class LCFBundle {
public:
    // The program's own version text.
    LCFBundle();
    // Another bundle's version text ("V 2.05", "3", ...).
    explicit LCFBundle(const char* versionText);
    // major is the number before the first ".", minor the one after it (0 when missing); a text
    // beginning with "V" is read after its first blank. False for an empty version.
    [[nodiscard]] bool GetVersionNumber(int& major, int& minor) const;

private:
    char version[260] = {};
};

// The desktop keeps no outgoing mail server or account for programs to read: both come back
// empty. Always true.
bool LEmailGetDefaultSettingsAppleMail(char* smtpHost /* 260 */, char* mailAccount /* 260 */);
