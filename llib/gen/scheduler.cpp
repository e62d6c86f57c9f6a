// Scheduled launches on systemd user timers.
#include "llib/gen/scheduler.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "llib/gen/file.h"

extern char** environ;

// Timer paths waiting for the exit script, which disables the first list, reloads the manager,
// then enables the second.
LStringListTemplate<char> LLaunchd::lslPlistsToUnload;
LStringListTemplate<char> LLaunchd::lslPlistsToLoad;
bool LLaunchd::bTerminationMonitorOn = false;
// When true, LaunchdLoad and LaunchdUnload queue their work for process exit and don't call
// systemctl at once.
bool LLaunchd::bIsLaunchedFromScheduler = false;

// With wait set, returns the child's exit status, or -1 if it could not be started or was ended by
// a signal. Without wait, 0 means only that the child was started.
static int LLaunchdSpawn(const char* const* argv, bool wait)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    // Ignored signals stay ignored across exec, so they are put back to their defaults for the
    // child.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, short(POSIX_SPAWN_SETSIGDEF));
    // A question answered by the exit status prints nothing: a machine without a user manager
    // hears no systemctl complaints.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (wait) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return -1;
    if (!wait) return 0;
    int status = 0;
    // A signal handler can interrupt waitpid; the loop retries so that the child's status isn't
    // lost.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both the systemctl calls and the start of the exit script go through this pointer, so replacing
// it redirects them all. A replacement must keep the meaning of wait and of the return value.
int (*LLaunchd::runner)(const char* const* argv, bool wait) = LLaunchdSpawn;

// "systemctl --user" with up to three more words; the exit status.
static int LLaunchdSystemctl(const char* a, const char* b = nullptr, const char* c = nullptr)
{
    // The first null ends the argument list, so unused trailing words drop out by themselves; c
    // has an effect only when b is given.
    const char* argv[] = {"systemctl", "--user", a, b, c, nullptr};
    return LLaunchd::runner(argv, true);
}

// --- Names and texts ---

static const char kLLaunchdLabelPrefix[] = "com.qnvsoftware.vellumgraph.schedule.";

// label must hold 260 bytes and is left empty on failure. The narrow character set lets the label
// go into file names and unit texts without escaping.
bool LLaunchd::MakeLabel(char* label, const char* name)
{
    label[0] = 0;
    if (!name || !name[0]) return false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain) return false;
    }
    // The unit names add ".service" and must stay within 255 bytes.
    if (strlen(kLLaunchdLabelPrefix) + strlen(name) > 240) return false;
    // The prefix has 37 characters, so a name may have up to 203; the label then has 240 and stays
    // within the buffer.
    snprintf(label, 260, "%s%s", kLLaunchdLabelPrefix, name);
    return true;
}

// out must hold 260 bytes and is empty when the result is false. A relative XDG_CONFIG_HOME is
// passed over in favour of HOME.
bool LLaunchd::GetUserLaunchAgentsFolder(char* out)
{
    out[0] = 0;
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    int n;
    if (config && config[0] == '/')
        n = snprintf(out, 260, "%s/systemd/user", config);
    else if (home && home[0] == '/')
        n = snprintf(out, 260, "%s/.config/systemd/user", home);
    else
        return false;
    // snprintf returns the length it wanted to write, so 260 or more means a cut path, which would
    // name a different folder.
    if (n < 0 || n >= 260) {
        out[0] = 0;
        return false;
    }
    return true;
}

// One word of ExecStart: double-quoted, with the characters systemd would read otherwise
// escaped ("%" expands everywhere, "$" in the arguments).
static void LLaunchdExecWordAppend(LStringLongTemplate<char>& out, const char* word, bool argument = true)
{
    // As an argument, a"b$c% becomes "a\"b$$c%%" with the outer quotes included. With argument
    // false the dollar sign stays single, since systemd doesn't expand variables in the executable
    // path.
    out.Append('"');
    for (const char* p = word; *p; ++p) {
        switch (*p) {
        case '"': out.Append("\\\""); break;
        case '\\': out.Append("\\\\"); break;
        case '$': out.Append(argument ? "$$" : "$"); break;
        case '%': out.Append("%%"); break;
        case '\n': out.Append("\\n"); break;
        default: out.Append(*p);
        }
    }
    out.Append('"');
}

// Replaces whatever out held. The -scheduled_launch word goes before the optional argument, and a
// null or empty argument adds no word.
void LLaunchd::MakeServiceUnit(LStringLongTemplate<char>& out, const char* label, const char* program,
                               const char* argument)
{
    out.Clear();
    out.tsprintfappend("[Unit]\nDescription=Scheduled launch of Vellumgraph (%s)\n\n[Service]\nType=exec\nExecStart=",
                       label);
    // systemd refuses an executable name holding quotes or backslashes; env then starts it from
    // an argument (no shell), which may hold anything but "=".
    if (strpbrk(program, "'\"\\")) {
        // Here the program is itself an argument of env, so it takes the default quoting with
        // doubled dollar signs. For /opt/it's the line starts /usr/bin/env "/opt/it's"
        // "-scheduled_launch".
        out.Append("/usr/bin/env ");
        LLaunchdExecWordAppend(out, program);
    } else {
        LLaunchdExecWordAppend(out, program, false);
    }
    out.Append(' ');
    LLaunchdExecWordAppend(out, "-scheduled_launch");
    if (argument && argument[0]) {
        out.Append(' ');
        LLaunchdExecWordAppend(out, argument);
    }
    out.Append('\n');
}

void LLaunchd::MakeTimerUnit(LStringLongTemplate<char>& out, const char* label, const char* calendar)
{
    out.Clear();
    out.tsprintfappend("[Unit]\nDescription=Scheduled launch of Vellumgraph (%s)\n\n[Timer]\n", label);
    // Each line of calendar becomes its own OnCalendar entry, and the timer fires on any of them.
    // A final newline adds no empty entry, and a null calendar adds none at all.
    for (const char* line = calendar; line && *line;) {
        const char* end = strchr(line, '\n');
        const uint64_t n = end ? uint64_t(end - line) : strlen(line);
        out.Append("OnCalendar=");
        out.Append(line, n);
        out.Append('\n');
        line = end ? end + 1 : line + n;
    }
    out.tsprintfappend("Unit=%s.service\n\n[Install]\nWantedBy=timers.target\n", label);
}

// --- Files ---

// The whole text, or false.
static bool LLaunchdWriteAll(int fd, const LStringLongTemplate<char>& text)
{
    uint64_t done = 0;
    // write may take only part of the text, so the loop goes on from done. A result of 0 counts as
    // failure, which keeps it from spinning.
    while (done < text.length) {
        const ssize_t n = write(fd, text.GetBuffer() + done, size_t(text.length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += uint64_t(n);
    }
    return true;
}

// Written beside the target and renamed over it, so a failed write keeps the old unit.
static bool LLaunchdWriteFile(const char* path, const LStringLongTemplate<char>& text)
{
    char temporary[LFile::kTemporaryPathSize];
    const int fd = LFile::CreateTemporaryFileBeside(path, 0644, temporary);
    if (fd < 0) return false;
    // Syncing before the rename keeps a crash from leaving the unit's name on a file whose
    // contents never reached the disk.
    bool ok = LLaunchdWriteAll(fd, text) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after an earlier failure, and its
    // own error still counts.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary, path) == 0;
    if (!ok) unlink(temporary);
    return ok;
}

// path must hold 260 bytes; a path that doesn't fit is emptied and refused, not cut.
static bool LLaunchdUnitPath(char* path, const char* folder, const char* label, const char* suffix)
{
    const int n = snprintf(path, 260, "%s/%s%s", folder, label, suffix);
    if (n < 0 || n >= 260) {
        path[0] = 0;
        return false;
    }
    return true;
}

// outPath must hold 260 bytes and receives the timer's path, because the timer is the unit to
// enable and it starts the service by name. It stays empty on failure.
bool LLaunchd::WriteToUserLaunchAgentsFolder(const char* label, const char* service, const char* timer,
                                            char* outPath)
{
    outPath[0] = 0;
    char folder[260], servicePath[260], timerPath[260];
    if (!GetUserLaunchAgentsFolder(folder)) return false;
    // Both paths are checked before anything is created, so a path that is too long leaves the
    // disk untouched.
    if (!LLaunchdUnitPath(servicePath, folder, label, ".service") ||
        !LLaunchdUnitPath(timerPath, folder, label, ".timer"))
        return false;
    struct stat info;
    if (stat(folder, &info) != 0) (void)LFile::CreateFolderTree(folder, 0700);
    // The second stat decides, not the result of the creation, so a folder that another process
    // made in the meantime is accepted.
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (!LLaunchdWriteFile(servicePath, service) || !LLaunchdWriteFile(timerPath, timer)) return false;
    strcpy(outPath, timerPath);
    return true;
}

// --- Loading ---

static const char* LLaunchdUnitName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static bool LLaunchdFileExists(const char* path)
{
    struct stat info;
    return path && stat(path, &info) == 0;
}

// Queues a path once; repeated requests keep its first place in the list.
static void LLaunchdDefer(LStringListTemplate<char>& list, const char* path)
{
    if (list.Find(path) < 0) list.Add(path);
}

// show-environment has to ask the user's manager, so it fails when none can be reached, even if
// systemctl is installed.
bool LLaunchd::IsAvailable()
{
    return LLaunchdSystemctl("show-environment") == 0;
}

// The file must still exist, so callers unload before they delete it. In a scheduled launch, true
// means queued, not done.
bool LLaunchd::LaunchdUnload(const char* path)
{
    if (!LLaunchdFileExists(path)) return false;
    if (bIsLaunchedFromScheduler) {
        LLaunchdDefer(lslPlistsToUnload, path);
        CreateTerminationMonitor();
        return true;
    }
    return LLaunchdSystemctl("disable", "--now", LLaunchdUnitName(path)) == 0;
}

bool LLaunchd::LaunchdLoad(const char* path)
{
    if (!LLaunchdFileExists(path)) return false;
    if (bIsLaunchedFromScheduler) {
        // Queued in both lists, so that the script, like the direct path below, stops the old
        // timer before it enables the new one.
        LLaunchdDefer(lslPlistsToUnload, path);
        LLaunchdDefer(lslPlistsToLoad, path);
        CreateTerminationMonitor();
        return true;
    }
    (void)LaunchdUnload(path);
    // The unload before this may fail for a timer that was never enabled, so its result is
    // ignored. It matters for a running one, which enable --now would not restart. The reload
    // makes the manager read the new unit files.
    if (LLaunchdSystemctl("daemon-reload") != 0) return false;
    return LLaunchdSystemctl("enable", "--now", LLaunchdUnitName(path)) == 0;
}

// --- The deferred script ---

void LShellQuoteAppend(LStringLongTemplate<char>& out, const char* text)
{
    // Nothing is special to the shell inside single quotes except the quote itself, which closes
    // the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    out.Append('\'');
    for (const char* p = text; *p; ++p) {
        if (*p == '\'')
            out.Append("'\\''");
        else
            out.Append(*p);
    }
    out.Append('\'');
}

static void LLaunchdAtExit()
{
    (void)LLaunchd::RunTerminationMonitor(nullptr);
}

void LLaunchd::CreateTerminationMonitor()
{
    // The flag keeps the handler registered once, however many loads and unloads are queued.
    if (bTerminationMonitorOn) return;
    bTerminationMonitorOn = true;
    // Exit handlers run in reverse order with static destructors. Registered after the static
    // lists were constructed, this one runs while they still exist.
    atexit(LLaunchdAtExit);
}

// Writes the queued work as a shell script and starts this program again to run it, without
// waiting. scriptPath may be null; otherwise it must hold 260 bytes. False is also the answer when
// nothing is queued.
bool LLaunchd::RunTerminationMonitor(char* scriptPath)
{
    if (scriptPath) scriptPath[0] = 0;
    if (lslPlistsToUnload.GetCount() == 0 && lslPlistsToLoad.GetCount() == 0) return false;
    char folder[260];
    if (!LFile::GetTempFolder(folder)) return false;
    char path[300];
    snprintf(path, sizeof path, "%s/0XXXXXX", folder);
    // Made 0600 by mkstemp in our own 0700 folder; nobody else can rewrite it before it runs.
    const int fd = mkostemp(path, O_CLOEXEC);
    if (fd < 0) return false;
    LStringLongTemplate<char> script;
    for (uint64_t i = 0; i < lslPlistsToUnload.GetCount(); ++i) {
        script.Append("systemctl --user disable --now ");
        LShellQuoteAppend(script, LLaunchdUnitName(lslPlistsToUnload[i]));
        script.Append('\n');
    }
    // The reload stands between the two loops because the enables must see the new unit files;
    // with disables alone it is left out.
    if (lslPlistsToLoad.GetCount()) script.Append("systemctl --user daemon-reload\n");
    for (uint64_t i = 0; i < lslPlistsToLoad.GetCount(); ++i) {
        script.Append("systemctl --user enable --now ");
        LShellQuoteAppend(script, LLaunchdUnitName(lslPlistsToLoad[i]));
        script.Append('\n');
    }
    // The script's last command removes the script itself, since this process will not be there to
    // do it.
    script.Append("/bin/rm -f -- ");
    LShellQuoteAppend(script, path);
    script.Append('\n');
    bool ok = LLaunchdWriteAll(fd, script);
    ok = fchmod(fd, 0700) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(path);
        return false;
    }
    // Emptied once the script holds the work, so a later call, such as the one at exit, doesn't
    // run it twice.
    lslPlistsToUnload.Clear();
    lslPlistsToLoad.Clear();
    char exe[4096];
    // readlink adds no terminator, so one byte is held back for the zero written below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        unlink(path);
        return false;
    }
    exe[n] = 0;
    const char* argv[] = {exe, "-call_launchctl_script", path, nullptr};
    if (runner(argv, false) != 0) {
        // A script that was never started can't remove itself, so it is deleted here.
        unlink(path);
        return false;
    }
    // A path too long for the caller's buffer is left out, but the result is still true because
    // the script has been started.
    if (scriptPath && strlen(path) < 260) strcpy(scriptPath, path);
    return true;
}

// --- The scheduler ---

static const char* const kLSchedulerDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Returns true once the timer is enabled, or queued in a scheduled launch. The program path must
// be absolute, and adding the same name again replaces its units.
bool LScheduler::Add(const char* name, const char* program, const char* argument, const LDateTime& when)
{
    char label[260];
    if (!LLaunchd::MakeLabel(label, name) || !program || program[0] != '/') return false;
    // Control characters would break the unit's line format. The cast keeps UTF-8 bytes above 127
    // from counting as negative. An equals sign is refused only beside quotes or backslashes,
    // where env would take the word for a variable assignment.
    for (const char* p = program; *p; ++p)
        if ((unsigned char)*p < 32 || (*p == '=' && strpbrk(program, "'\"\\"))) return false;
    if (!LLaunchd::IsAvailable()) return false;
    time_t seconds = when.seconds;
    struct tm local;
    if (!localtime_r(&seconds, &local)) return false;
    LStringLongTemplate<char> calendar;
    // daily wins if weekly is set too. Only the hour and minute of when are used in both cases;
    // seconds are written as 00.
    if (daily) {
        calendar.sprintf("*-*-* %02d:%02d:00", local.tm_hour, local.tm_min);
    } else if (weekly) {
        // Bit 0 is Sunday. With weekdays 34, bits 1 and 5, at 08:30 this gives the lines "Mon
        // *-*-* 08:30:00" and "Fri *-*-* 08:30:00".
        for (int day = 0; day < 7; ++day)
            if (weekdays & (1u << day))
                calendar.tsprintfappend("%s *-*-* %02d:%02d:00\n", kLSchedulerDays[day], local.tm_hour, local.tm_min);
    } else {
        // tm_mon counts from 0, hence the 1 added: 5 March at 09:05 gives "*-03-05 09:05:00".
        calendar.sprintf("*-%02d-%02d %02d:%02d:00", local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    }
    LStringLongTemplate<char> service, timer;
    LLaunchd::MakeServiceUnit(service, label, program, argument);
    LLaunchd::MakeTimerUnit(timer, label, calendar.GetBuffer());
    char path[260];
    if (!LLaunchd::WriteToUserLaunchAgentsFolder(label, service.GetBuffer(), timer.GetBuffer(), path)) return false;
    return LLaunchd::LaunchdLoad(path);
}

void LScheduler::Delete(const char* name)
{
    char label[260], folder[260], timerPath[260], servicePath[260];
    if (!LLaunchd::MakeLabel(label, name) || !LLaunchd::GetUserLaunchAgentsFolder(folder)) return;
    if (!LLaunchdUnitPath(timerPath, folder, label, ".timer") ||
        !LLaunchdUnitPath(servicePath, folder, label, ".service"))
        return;
    // Either file alone is enough to go on, so a half-present pair is removed too.
    if (!LLaunchdFileExists(timerPath) && !LLaunchdFileExists(servicePath)) return;
    char unit[280];
    snprintf(unit, sizeof unit, "%s.timer", label);
    // This must come before the unlink calls, because LaunchdUnload refuses a path whose file is
    // gone. The files are removed whatever it returns.
    if (LLaunchdSystemctl("is-enabled", "--quiet", unit) == 0) (void)LLaunchd::LaunchdUnload(timerPath);
    unlink(timerPath);
    unlink(servicePath);
}
