// The run-lock file, the fatal-signal handler, the crash reports and the bug report.
#include "llib/unix/debug.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "llib/gen/datetime.h"
#include "llib/gen/file.h"
#include "llib/gen/memory.h"
#include "llib/gen/settings.h"
#include "llib/unix/file.h"

// Notices at start-up that an earlier run ended without cleaning up, writes a short text report
// when a fatal signal arrives, and guides the user to a bug report page. LHangDetector leaves a
// locked record file that a clean exit deletes, so finding it unlocked points to a crash or hang.
// The signal handler works from buffers filled by LDebugCrashHandlerInstall, writes a ".crash"
// file, and starts a program with "-crashhandler". LDebugCrashHandlerBugReport waits for such a
// file, which the report reader parses by the same keys the handler wrote. Both routes end in
// LDebugHangDetectorBugReport, and their dialogs need a user interface to have been set first.
extern char** environ;

// Borrowed, not owned: nothing here deletes it, so the object must outlive its use. While it is
// null, the questions and the bug report are skipped.
static LDebugReportUserInterface* gLDebugReportUserInterface = nullptr;
static LDebugUploadFunction gLDebugUpload = nullptr;

void LDebugSetReportUserInterface(LDebugReportUserInterface* userInterface)
{
    gLDebugReportUserInterface = userInterface;
}

LDebugReportUserInterface* LDebugGetReportUserInterface()
{
    return gLDebugReportUserInterface;
}

void LDebugSetUploadFunction(LDebugUploadFunction upload)
{
    gLDebugUpload = upload;
}

static const char kLDebugTitle[] = "Abnormal Termination Detected";
static const char kLDebugAskCrashed[] =
    "Did Vellumgraph hang or crash when last run?\r\n\r\nClick 'It Crashed' if Vellumgraph failed. Click 'Something "
    "Else' if it was because of something else (a hard logoff for example) or if you did not notice anything wrong "
    "or don't remember.";
static const char kLDebugAskReport[] =
    "Oops! Vellumgraph had an abnormal termination. Help us fix this problem by clicking 'Report Bug' below and "
    "entering a bug report for our developers.\r\n\r\nWe appreciate your help!";

// --- Run lock ---

LHangDetector gLHangDetector;

// LOGNAME comes before USER, and an empty LOGNAME counts as missing. With neither set, the file
// name simply ends after "_rl_".
LHangDetector::LHangDetector()
{
    char folder[260];
    if (!LFile::GetRuntimeFolder(folder)) return;
    const char* user = getenv("LOGNAME");
    if (!user || !user[0]) user = getenv("USER");
    if (!user) user = "";
    // A login name holding "/" would leave the folder.
    if (strchr(user, '/')) user = "";
    const int n = snprintf(szPath, sizeof szPath, "%s/_vellumgraph_rl_%s", folder, user);
    // A cut path could name a different file, so it is dropped whole. InitAndTestAt takes an empty
    // path to mean that there is nothing to test.
    if (n < 0 || size_t(n) >= sizeof szPath) szPath[0] = 0;
}

LHangDetector::~LHangDetector()
{
    Destroy();
}

// Only the run that holds the descriptor removes the file, so a second copy that found the lock
// taken leaves it in place. Setting fd to -1 makes a repeated call, such as the destructor's after
// an explicit one, do nothing.
void LHangDetector::Destroy()
{
    if (fd < 0) return;
    close(fd);
    fd = -1;
    if (szPath[0]) unlink(szPath);
}

void LDebugHangDetectorDestroy()
{
    gLHangDetector.Destroy();
}

bool LHangDetector::InitAndTest()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // The sum is kept modulo 2^32, so the value wraps about every 49.7 days. InitAndTestAt takes
    // both clocks as arguments and does the real work.
    const uint32_t ms = uint32_t(uint32_t(now.tv_sec) * 1000u + uint32_t(now.tv_usec / 1000));
    return InitAndTestAt(int64_t(time(nullptr)), ms);
}

// True means that no interrupted run was detected, which includes the cases where the file could
// not be used. False means that a record was left behind and its clocks agree. Removing an old
// file does not create a new one, so after that fd stays -1 and this run holds no lock.
bool LHangDetector::InitAndTestAt(int64_t s1, uint32_t t1)
{
    // Closing gives up the lock but leaves the file, so a repeated call judges this run's own
    // record as if an earlier run had left it.
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (!szPath[0]) return true;
    // O_EXCL lets just one of several simultaneous starts create the file. O_CLOEXEC matters
    // because a flock lasts as long as any copy of the descriptor: a program started from here
    // would otherwise keep the lock after this one is gone.
    const int created = open(szPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (created >= 0) {
        if (flock(created, LOCK_EX | LOCK_NB) != 0) {
            close(created);
            return true;
        }
        // Two 8-byte values in the machine's own byte order: the seconds, then the millisecond
        // clock widened to 64 bits. The reading side below relies on the same layout and size.
        unsigned char record[16];
        const uint64_t t = t1;
        memcpy(record, &s1, 8);
        memcpy(record + 8, &t, 8);
        if (write(created, record, sizeof record) != ssize_t(sizeof record)) {
            // A short record would look stale to the next start.
            close(created);
            unlink(szPath);
            return true;
        }
        // The descriptor stays open for the whole run. The kernel drops the lock however the
        // process ends, so a crash leaves the file present but unlocked.
        fd = created;
        return true;
    }
    const int old = open(szPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0) return true;
    // A shared lock is refused while a live owner holds its exclusive one. LOCK_NB returns at once
    // instead of waiting for that owner to exit.
    if (flock(old, LOCK_SH | LOCK_NB) != 0) {
        // Another running copy holds it.
        close(old);
        return true;
    }
    unsigned char record[16];
    const ssize_t got = read(old, record, sizeof record);
    close(old);
    // Removed before the record is judged, so one leftover file raises the question at most once,
    // whatever the outcome below.
    unlink(szPath);
    if (got != ssize_t(sizeof record)) return true;
    int64_t s0;
    uint64_t t0;
    memcpy(&s0, record, 8);
    memcpy(&t0, record + 8, 8);
    // The clocks agree when the seconds passed match the milliseconds passed; after a reboot or a
    // wrap of the millisecond clock they do not, and the file is only removed.
    const int64_t d = (s1 - s0) * 1000;
    // Example: t0 = 5000 and 60 seconds passed give 65000, so t1 from 63001 to 66999 is accepted.
    // If the clock wrapped, t0 = 4294960000 plus 10 seconds expects 4294970000, but t1 reads 2704
    // and the record is ignored.
    const int64_t expected = int64_t(t0) + d;
    if (!(expected - 2000 < int64_t(t1) && int64_t(t1) < expected + 2000)) return true;
    LDebugReportUserInterface* ui = gLDebugReportUserInterface;
    // The result is false whatever the user answers: it tells of the leftover record, not of the
    // reply.
    if (!ui) return false;
    if (!ui->Ask(kLDebugTitle, kLDebugAskCrashed, "It Crashed", "Something Else")) return false;
    ui->Pause(600);
    if (ui->Ask(kLDebugTitle, kLDebugAskReport, "Report Bug", "No")) LDebugHangDetectorBugReport(true);
    return false;
}

// --- Fatal signals ---

static const int kLDebugSignals[4] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// Entry i belongs to kLDebugSignals[i]. The contents mean something only while gLDebugInstalled is
// true.
static struct sigaction gLDebugOldActions[4];
static bool gLDebugInstalled = false;
static char gLDebugExe[4096];   // what is started with "-crashhandler"
static char gLDebugSelf[4096];  // this program, named in the report
static char gLDebugReportFolder[260];
// Seconds to add to UTC, taken at install because localtime_r may not be called from a signal
// handler. A change to or from summer time during the run is not followed.
static long gLDebugUTCOffset = 0;
// After a stack overflow the normal stack has no room left for a handler, so it runs on this one.
// Larger locals in LDebugCrashSignal must still fit here.
static unsigned char gLDebugAltStack[65536];

// Async-signal-safe text helpers: no allocation, no locale, no stdio.
static size_t LDebugSafeAppend(char* out, size_t at, size_t size, const char* text)
{
    while (*text && at + 1 < size) out[at++] = *text++;
    // The loop stops while one byte is still free, so the terminator fits as long as the caller
    // passed at below size. Text that does not fit is cut, and the returned offset feeds the next
    // append.
    out[at] = 0;
    return at;
}

// Digits are produced last first, padded with zeros to width, then copied in reverse: 7 with width
// 2 gives "07". The do loop makes zero come out as "0" rather than as nothing.
static size_t LDebugSafeAppendNumber(char* out, size_t at, size_t size, long long value, int width)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the most negative value, whose positive
    // counterpart does not fit in a long long.
    unsigned long long v = negative ? 0ull - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 22);
    while (n < width && n < 22) digits[n++] = '0';
    if (negative && at + 1 < size) out[at++] = '-';
    while (n > 0 && at + 1 < size) out[at++] = digits[--n];
    out[at] = 0;
    return at;
}

// Civil date of a day count since 1970 (proleptic Gregorian).
static void LDebugCivilFromDays(long long z, int& y, int& m, int& d)
{
    // Moves the origin from 1970-01-01 to 0000-03-01. With years starting in March, the leap day
    // is the last day of the year and the month formulas need no special case.
    z += 719468;
    // An era is 400 years, or 146097 days. Division truncates towards zero, so negative values are
    // shifted first to round down and keep doe within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the added one. Day 0 runs
    // through as era 4, doe 135080, yoe 369, doy 306, mp 10, which gives 1970-01-01.
    y = int(yy + (m <= 2));
}

// Date and seconds of the day of a time counted from 1970.
static void LDebugCivilFromTime(long long when, int& y, int& m, int& d, long long& secondOfDay)
{
    long long days = when / 86400;
    secondOfDay = when % 86400;
    // Times before 1970 leave a negative remainder, so a day is borrowed: -1 becomes second 86399
    // of day -1, which is 1969-12-31 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    LDebugCivilFromDays(days, y, m, d);
}

// Runs inside a process that has just faulted, so it keeps to calls allowed in a signal handler:
// no allocation, no stdio, no locale. The report is written and closed before the new program
// starts, so that program can read it at once.
static void LDebugCrashSignal(int sig, siginfo_t*, void*)
{
    const int saved = errno;
    const long long now = (long long)time(nullptr);
    int year, month, day;
    long long rest;
    LDebugCivilFromTime(now + gLDebugUTCOffset, year, month, day, rest);
    const long long pid = (long long)getpid();

    char path[400];
    size_t at = LDebugSafeAppend(path, 0, sizeof path, gLDebugReportFolder);
    // A finished name looks like "Vellumgraph_1700000000_4321.crash". LMacGetLatestCrashReport
    // picks files by the first 11 letters, so the two must change together.
    at = LDebugSafeAppend(path, at, sizeof path, "/Vellumgraph_");
    at = LDebugSafeAppendNumber(path, at, sizeof path, now, 0);
    at = LDebugSafeAppend(path, at, sizeof path, "_");
    at = LDebugSafeAppendNumber(path, at, sizeof path, pid, 0);
    at = LDebugSafeAppend(path, at, sizeof path, ".crash");
    // Without a report folder only the file is skipped; the crash-handler program is still
    // started.
    if (gLDebugReportFolder[0]) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char text[4600];
            // The first word of each line is a key that LDebugCrashReportLine compares exactly,
            // colon included. Changing a key or the date layout here means changing the parser
            // too.
            size_t n = LDebugSafeAppend(text, 0, sizeof text, "Process:         Vellumgraph [");
            n = LDebugSafeAppendNumber(text, n, sizeof text, pid, 0);
            n = LDebugSafeAppend(text, n, sizeof text, "]\nPath:            ");
            n = LDebugSafeAppend(text, n, sizeof text, gLDebugSelf);
            n = LDebugSafeAppend(text, n, sizeof text, "\nIdentifier:      ");
            n = LDebugSafeAppend(text, n, sizeof text, kLDebugIdentifier);
            n = LDebugSafeAppend(text, n, sizeof text, "\nVersion:         ");
            n = LDebugSafeAppend(text, n, sizeof text, kLDebugVersionText);
            n = LDebugSafeAppend(text, n, sizeof text, "\nDate/Time:       ");
            n = LDebugSafeAppendNumber(text, n, sizeof text, year, 4);
            n = LDebugSafeAppend(text, n, sizeof text, "-");
            n = LDebugSafeAppendNumber(text, n, sizeof text, month, 2);
            n = LDebugSafeAppend(text, n, sizeof text, "-");
            n = LDebugSafeAppendNumber(text, n, sizeof text, day, 2);
            n = LDebugSafeAppend(text, n, sizeof text, " ");
            // The rest is the local second of the day: 45296 is written as 12:34:56.
            n = LDebugSafeAppendNumber(text, n, sizeof text, rest / 3600, 2);
            n = LDebugSafeAppend(text, n, sizeof text, ":");
            n = LDebugSafeAppendNumber(text, n, sizeof text, rest / 60 % 60, 2);
            n = LDebugSafeAppend(text, n, sizeof text, ":");
            n = LDebugSafeAppendNumber(text, n, sizeof text, rest % 60, 2);
            n = LDebugSafeAppend(text, n, sizeof text, "\nSignal:          ");
            n = LDebugSafeAppendNumber(text, n, sizeof text, sig, 0);
            n = LDebugSafeAppend(text, n, sizeof text, "\n");
            size_t done = 0;
            // A write may accept only part of the text, so it goes on from where the last one
            // stopped. An error ends the loop and leaves a shorter report.
            while (done < n) {
                const ssize_t w = write(fd, text + done, n - done);
                if (w <= 0) break;
                done += size_t(w);
            }
            close(fd);
        }
    }
    // The crash-handler copy learns which report is this crash's from its environment.
    static char entry[sizeof path + 40];
    // Room for 254 inherited variables, the entry and the closing null; further variables are
    // dropped. An inherited report variable is left out, so the new program does not find an older
    // path first.
    static char* envp[256];
    size_t e = LDebugSafeAppend(entry, 0, sizeof entry, kLDebugCrashReportVariable);
    e = LDebugSafeAppend(entry, e, sizeof entry, "=");
    (void)LDebugSafeAppend(entry, e, sizeof entry, path);
    size_t count = 0;
    for (char** v = environ; v && *v && count < 254; ++v)
        if (strncmp(*v, kLDebugCrashReportVariable, sizeof kLDebugCrashReportVariable - 1) != 0) envp[count++] = *v;
    envp[count++] = entry;
    envp[count] = nullptr;
    // The raw system call: no fork handlers run in a process that has just faulted.
    const long child = syscall(SYS_fork);
    if (child == 0) {
        char mode[] = "-crashhandler";
        char* argv[] = {gLDebugExe, mode, nullptr};
        execve(gLDebugExe, argv, envp);
        // Reached only when execve fails. The child must end here, or it would carry on as a
        // second copy of the crashed process; _exit also skips the exit handlers and stdio buffers
        // it shares by inheritance.
        _exit(127);
    }
    errno = saved;
    // SA_RESETHAND restored the default action: the signal ends the process once this returns.
    raise(sig);
}

// Collects everything the handler will need, since it cannot safely look these things up itself.
// On false none of the four signals is left with this handler. A null exePath means that this
// program itself is started after a crash.
bool LDebugCrashHandlerInstall(const char* exePath)
{
    // Without this, the second round of sigaction would save LDebugCrashSignal as the old action,
    // and removal would put it back instead of the real one.
    if (gLDebugInstalled) LDebugCrashHandlerRemove();
    gLDebugExe[0] = 0;
    // readlink adds no terminator, so one byte is kept back for it.
    const ssize_t self = readlink("/proc/self/exe", gLDebugSelf, sizeof gLDebugSelf - 1);
    if (self <= 0) return false;
    gLDebugSelf[self] = 0;
    if (exePath) {
        if (strlen(exePath) >= sizeof gLDebugExe) return false;
        strcpy(gLDebugExe, exePath);
    } else {
        // Resolved now: argument 0 may be any text, and the file may be replaced later.
        strcpy(gLDebugExe, gLDebugSelf);
    }
    // Not a reason to fail: an empty folder only makes the handler skip the report file.
    if (!LDebugGetCrashReportFolder(gLDebugReportFolder)) gLDebugReportFolder[0] = 0;
    const time_t now = time(nullptr);
    struct tm local;
    gLDebugUTCOffset = localtime_r(&now, &local) ? local.tm_gmtoff : 0;

    stack_t stack;
    stack.ss_sp = gLDebugAltStack;
    stack.ss_size = sizeof gLDebugAltStack;
    stack.ss_flags = 0;
    // An alternate stack belongs to the calling thread alone; a fault in another thread runs the
    // handler on whatever stack that thread has.
    if (sigaltstack(&stack, nullptr) != 0) return false;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = LDebugCrashSignal;
    // SA_ONSTACK selects the alternate stack. SA_RESETHAND means that a second fault of the same
    // kind inside the handler ends the process instead of entering it again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 4; ++i) {
        if (sigaction(kLDebugSignals[i], &action, &gLDebugOldActions[i]) != 0) {
            // All or nothing: the signals already taken over get their earlier actions back.
            for (int j = 0; j < i; ++j) sigaction(kLDebugSignals[j], &gLDebugOldActions[j], nullptr);
            return false;
        }
    }
    gLDebugInstalled = true;
    return true;
}

// The alternate stack stays registered with the kernel, which is one reason its buffer has to be
// static.
void LDebugCrashHandlerRemove()
{
    if (!gLDebugInstalled) return;
    for (int i = 0; i < 4; ++i) sigaction(kLDebugSignals[i], &gLDebugOldActions[i], nullptr);
    gLDebugInstalled = false;
    gLDebugExe[0] = 0;
}

const char* LDebugCrashHandlerExePath()
{
    return gLDebugInstalled ? gLDebugExe : "";
}

// --- Crash reports ---

bool LDebugGetCrashReportFolder(char* path)
{
    path[0] = 0;
    char temp[260];
    if (!LFile::GetTempFolder(temp)) return false;
    // The caller must supply 260 bytes. Any failure leaves path empty as well as returning false.
    const int n = snprintf(path, 260, "%s/CrashReports", temp);
    if (n < 0 || n >= 260) {
        path[0] = 0;
        return false;
    }
    struct stat info;
    // EEXIST is accepted because another process may create the folder between the stat and the
    // mkdir.
    if (stat(path, &info) != 0 && mkdir(path, 0700) != 0 && errno != EEXIST) {
        path[0] = 0;
        return false;
    }
    return true;
}

// One line: leading blanks skipped, the first word is the key, the rest after its blanks the value.
static void LDebugCrashReportLine(const char* line, const char* bundleName, const char* exePath,
                                  LDebugCrashReportInfo& info)
{
    while (*line == ' ' || *line == '\t') ++line;
    const char* keyEnd = line;
    while (*keyEnd && *keyEnd != ' ' && *keyEnd != '\t') ++keyEnd;
    const size_t keyLength = size_t(keyEnd - line);
    const char* value = keyEnd;
    while (*value == ' ' || *value == '\t') ++value;
    auto keyIs = [&](const char* key) { return keyLength == strlen(key) && !memcmp(line, key, keyLength); };
    // A flag once set stays set, while one still false can be set by a later line with the same
    // key. The date differs: only its first line counts.
    if (!info.process && keyIs("Process:")) {
        info.process = strstr(value, "Vellumgraph") != nullptr;
    } else if (!info.path && keyIs("Path:")) {
        const char* inValue = bundleName[0] ? strstr(value, bundleName) : nullptr;
        const char* inExe = bundleName[0] ? strstr(exePath, bundleName) : nullptr;
        // Compares from the first occurrence of the bundle name to the end, so the parent folder
        // is ignored: with "V.app", the paths "/a/V.app/run" and "/b/V.app/run" match.
        info.path = inValue && inExe && !strcmp(inValue, inExe);
    } else if (!info.identifier && keyIs("Identifier:")) {
        info.identifier = !strcmp(value, kLDebugIdentifier);
    } else if (!info.version && keyIs("Version:")) {
        // Only the first word is compared, so a build number after a blank does not prevent a
        // match.
        const size_t word = strcspn(value, " \t");
        info.version = word == strlen(kLDebugVersionText) && !memcmp(value, kLDebugVersionText, word);
    } else if (!info.dated && keyIs("Date/Time:")) {
        // Set before parsing, so an unreadable first date is not replaced by a later one. Anything
        // after the seconds, such as a fraction or a zone, is ignored.
        info.dated = true;
        int y, mo, d, h, mi, s;
        time_t when = 0;
        if (sscanf(value, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6 &&
            LDateTime::SetDateTime(when, y, mo, d, h, mi, s))
            info.time = int64_t(when);
    }
}

// Takes n bytes that need no terminator and resets info first, so nothing carries over from an
// earlier report.
void LDebugCrashReportRead(const char* text, size_t n, const char* bundleName, const char* exePath,
                           LDebugCrashReportInfo& info)
{
    info = LDebugCrashReportInfo();
    size_t at = 0;
    while (at < n) {
        size_t end = at;
        while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
        // Lines longer than a value buffer are cut, as any buffer of 260 bytes would.
        char line[260];
        size_t length = end - at < 259 ? end - at : 259;
        memcpy(line, text + at, length);
        line[length] = 0;
        // A NUL inside the line ends it.
        LDebugCrashReportLine(line, bundleName, exePath, info);
        // Steps over one separator. A "\r\n" pair therefore yields an extra empty line, whose
        // empty key matches nothing.
        at = end + 1;
    }
}

static bool LDebugLastComponent(char* out, const char* path)
{
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // The output buffer holds 260 bytes with the terminator. A path ending in "/" gives an empty
    // name, and the Path check then cannot succeed.
    if (strlen(name) > 259) return false;
    strcpy(out, name);
    return true;
}

// Newest goes by the date written inside the report, not by the file's times. If the newest dated
// report does not qualify, the result is false even when an older one would. The caller supplies
// 260 bytes, left empty on false.
bool LMacGetLatestCrashReport(char* path)
{
    path[0] = 0;
    char folder[260], bundle[260], bundleName[260], exe[260];
    if (!LDebugGetCrashReportFolder(folder)) return false;
    if (!LGetBundleFolder(bundle, sizeof bundle) || !LDebugLastComponent(bundleName, bundle)) return false;
    if (!LGetBundleExeFile(exe, sizeof exe)) return false;
    DIR* dir = opendir(folder);
    if (!dir) return false;
    int64_t newest = 0;
    bool haveNewest = false, newestQualifies = false;
    char newestPath[260] = {};
    int examined = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) && examined < 1000) {
        if (strncmp(entry->d_name, "Vellumgraph", 11) != 0) continue;
        // Counts matching names before they are opened, so unreadable files also use up the limit
        // and a crowded folder cannot hold up the search for long.
        ++examined;
        char file[600];
        const int length = snprintf(file, sizeof file, "%s/%s", folder, entry->d_name);
        // The buffer is larger than needed so that long names can be noticed; what passes fits the
        // 260 bytes of newestPath and of the caller's path.
        if (length < 0 || length >= 260) continue;
        // O_NONBLOCK keeps the open from hanging on a named pipe, which the regular-file test
        // below then rejects.
        const int fd = LFile::OpenLocked(file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0, LOCK_SH, 1000);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            continue;
        }
        // Reports are small: what lies beyond 64 KiB is never read.
        static char text[65536];
        size_t got = 0;
        for (;;) {
            const ssize_t n = read(fd, text + got, sizeof text - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
            if (got == sizeof text) break;
        }
        close(fd);
        LDebugCrashReportInfo report;
        LDebugCrashReportRead(text, got, bundleName, exe, report);
        // No usable date was found, so the report cannot be ranked.
        if (report.time == 0) continue;
        const bool qualifies = report.Qualifies();
        // The newest dated report decides; of equal times the later one found wins.
        if (!haveNewest || report.time > newest || (report.time == newest && qualifies)) {
            haveNewest = true;
            newest = report.time;
            newestQualifies = qualifies;
            // After a newer report that does not qualify, this still holds an older path;
            // newestQualifies is what keeps that path from being returned.
            if (qualifies) strcpy(newestPath, file);
        }
    }
    closedir(dir);
    if (!haveNewest || !newestQualifies) return false;
    strcpy(path, newestPath);
    return true;
}

// Birth time where the file system keeps it, else the change time.
static int64_t LDebugFileBirthTime(const char* path)
{
#ifdef STATX_BTIME
    struct statx info;
    if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_CTIME, &info) == 0) {
        // The mask tells which fields the file system really filled in, so the birth time is used
        // only when its bit is set.
        if (info.stx_mask & STATX_BTIME) return int64_t(info.stx_btime.tv_sec);
        return int64_t(info.stx_ctime.tv_sec);
    }
#endif
    // Also the fallback when statx fails. A result of 0 makes the file look decades old, so the
    // caller's age test rejects it.
    struct stat st;
    return stat(path, &st) == 0 ? int64_t(st.st_ctime) : 0;
}

void LDebugCrashHandlerBugReport()
{
    LDebugReportUserInterface* ui = gLDebugReportUserInterface;
    bool found = false;
    // The report may appear a little after this program starts, so it looks up to 30 times, with
    // no pause after the last look.
    for (int look = 0; look < 30 && !found; ++look) {
        char path[260];
        // The age limit keeps a report from an earlier crash from being taken for this one: an age
        // of 5 seconds passes, 6 does not.
        if (LMacGetLatestCrashReport(path) && int64_t(time(nullptr)) - LDebugFileBirthTime(path) < 6) {
            found = true;
            break;
        }
        if (ui && look < 29) ui->Pause(2000);
    }
    if (!ui) return;
    // The question is asked even when no report turned up; found then only decides whether one is
    // attached.
    if (ui->Ask(kLDebugTitle, kLDebugAskReport, "Report Bug", "No")) LDebugHangDetectorBugReport(found);
}

// --- Machine description ---

void LDebugPercentEncode(char* out, size_t size, const char* text)
{
    if (!size) return;
    static const char hex[] = "0123456789ABCDEF";
    size_t at = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        // Works byte by byte, so a multi-byte character becomes several escapes. "a b&c" turns
        // into "a%20b%26c".
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            if (at + 1 >= size) break;
            out[at++] = char(c);
        } else {
            // An escape is written whole or not at all. Encoding stops at the first byte that does
            // not fit, so the output never ends in half an escape.
            if (at + 3 >= size) break;
            out[at++] = '%';
            out[at++] = hex[c >> 4];
            out[at++] = hex[c & 15];
        }
    }
    out[at] = 0;
}

void LMachineGetGPUDescriptions(LStringListTemplate<char>& list)
{
    list.Clear();
    DIR* dir = opendir("/sys/bus/pci/devices");
    if (!dir) return;
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        if (entry->d_name[0] == '.') continue;
        auto readHex = [&](const char* what, unsigned long& value) {
            char file[600];
            snprintf(file, sizeof file, "/sys/bus/pci/devices/%s/%s", entry->d_name, what);
            FILE* f = fopen(file, "re");
            if (!f) return false;
            const bool ok = fscanf(f, "%lx", &value) == 1;
            fclose(f);
            return ok;
        };
        // These files hold text such as "0x030000", and %lx accepts the prefix. Shifting by 16
        // drops the subclass and interface bytes and leaves 3.
        unsigned long pciClass = 0, vendor = 0, device = 0;
        // Display controllers are PCI base class 3.
        if (!readHex("class", pciClass) || (pciClass >> 16) != 3) continue;
        if (!readHex("vendor", vendor) || !readHex("device", device)) continue;
        char name[64];
        snprintf(name, sizeof name, "PCI %04lx:%04lx", vendor & 0xFFFF, device & 0xFFFF);
        list.Add(name);
    }
    closedir(dir);
}

static void LDebugProcessorText(char* out /* 260 */)
{
    char brand[200] = {};
    FILE* f = fopen("/proc/cpuinfo", "re");
    if (f) {
        char line[512];
        while (fgets(line, sizeof line, f)) {
            // The file repeats this line for each processor, so the first one is enough. Where
            // there is none, brand stays empty and only the count is shown.
            if (strncmp(line, "model name", 10) != 0) continue;
            const char* colon = strchr(line, ':');
            if (!colon) continue;
            ++colon;
            while (*colon == ' ' || *colon == '\t') ++colon;
            snprintf(brand, sizeof brand, "%s", colon);
            brand[strcspn(brand, "\r\n")] = 0;
            break;
        }
        fclose(f);
    }
    snprintf(out, 260, "%s (%d CPUs)", brand, int(sysconf(_SC_NPROCESSORS_CONF)));
}

// The room of the description: what does not fit is cut.
static void LDebugCut(LStringLongTemplate<char>& text)
{
    if (text.length > kLDebugDataSize) text.AssignSubStringInternal(text.GetBuffer(), text.length, 0, kLDebugDataSize);
}

// Appends to out without clearing it, because the crash-report variant has already put its own
// fields there.
void LDebugGetMachineDataForBugReport(LStringLongTemplate<char>& out)
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Megabytes: 4194304 pages of 4096 bytes give 16384. The product is formed in 64 bits so it
    // cannot overflow a 32-bit long, and a failed sysconf gives 0.
    const unsigned long physical = pages > 0 && pageSize > 0 ? (unsigned long)(((uint64_t)pages * (uint64_t)pageSize) >> 20) : 0;
    char cpu[260];
    LDebugProcessorText(cpu);
    LStringListTemplate<char> gpus;
    LMachineGetGPUDescriptions(gpus);
    LStringLongTemplate<char> display;
    for (uint64_t i = 0; i < gpus.GetCount(); ++i) display.tsprintfappend("GPU%zu:%s", size_t(i), gpus[i]);
    out.tsprintfappend("&memphys=%lu&cpu=%s&disp=%s&paybld=%s", physical, cpu, display.GetBuffer(), "free");
    LDebugCut(out);
}

void LDebugGetMachineDataForBugReport(char* out)
{
    LStringLongTemplate<char> raw;
    LDebugGetMachineDataForBugReport(raw);
    // Encoding can triple the length, so text that fitted before may be cut again here. The caller
    // must supply kLDebugDataSize + 1 bytes.
    LDebugPercentEncode(out, kLDebugDataSize + 1, raw.GetBuffer());
}

void LDebugGetMachineDataForCrashReport(LStringLongTemplate<char>& out, const char* dumpName, int freeHeapMB,
                                        int largestFreeMB)
{
    out.Clear();
    char dump[300] = {};
    // The dump name and heap figures go first because LDebugCut removes from the end, so an
    // overlong machine description does not push them out.
    if (dumpName && dumpName[0]) snprintf(dump, sizeof dump, "dump=%s&", dumpName);
    out.sprintf("%smemfrhp=%d&memfrlg=%d", dump, freeHeapMB, largestFreeMB);
    out.Append('&');
    LDebugGetMachineDataForBugReport(out);
}

void LDebugGetMachineDataForCrashReport(char* out, const char* dumpName, int freeHeapMB, int largestFreeMB)
{
    LStringLongTemplate<char> raw;
    LDebugGetMachineDataForCrashReport(raw, dumpName, freeHeapMB, largestFreeMB);
    LDebugPercentEncode(out, kLDebugDataSize + 1, raw.GetBuffer());
}

void LRDFaultGetLatest(char* out)
{
    out[0] = 0;
    // A stored time of 0, which is also the default, means that no fault is recorded, and out
    // stays empty.
    if (LUserSettingGet<int>("RDF", "Time", 0) == 0) return;
    char id[260], thread[260], idEncoded[260], threadEncoded[260];
    (void)LUserSettingGetString("RDF", "ID", "", id);
    (void)LUserSettingGetString("RDF", "Thread", "", thread);
    LDebugPercentEncode(idEncoded, sizeof idEncoded, id);
    LDebugPercentEncode(threadEncoded, sizeof threadEncoded, thread);
    char record[600];
    snprintf(record, sizeof record, "id=%s&th=%s&cs=", idEncoded, threadEncoded);
    record[259] = 0;
    // The fields are encoded a second time as part of the record, so the whole can travel as one
    // value: a blank becomes "%20" and then "%2520", and the inner "&" becomes "%26".
    LDebugPercentEncode(out, 260, record);
}

// No UTC offset is added, so the name carries UTC, unlike the date in the report. Time 0 with
// number 7 gives "Mac_Vellumgraph_1970-01-01-00-00-00-0007.crash".
void LDebugMakeDumpName(char* out, int64_t when, int number)
{
    int y, m, d;
    long long rest;
    LDebugCivilFromTime(when, y, m, d, rest);
    snprintf(out, 260, "Mac_%s_%.4d-%.2d-%.2d-%.2d-%.2d-%.2d-%04d.crash", "Vellumgraph", y, m, d, int(rest / 3600),
             int(rest / 60 % 60), int(rest % 60), number % 10000);
}

// --- The bug report ---

struct LDebugUploadJob {
    // The strings are borrowed from the locals of LDebugHangDetectorBugReport, so the job must not
    // be used after that function returns.
    const char* url;
    const char* path;
    const char* dumpName;
    int status;
};

// Adapts the upload function to the callback shape that RunProgressDialog takes; data is the job
// passed there, and the status comes back through it.
static LProcessResult LDebugUploadRun(LProcessInterface& job, void* data)
{
    LDebugUploadJob& upload = *static_cast<LDebugUploadJob*>(data);
    job.SetStatus("Uploading crash dump file", 0);
    if (!gLDebugUpload) return LProcessResultFailure;
    return gLDebugUpload(job, upload.url, upload.path, upload.dumpName, "application/octet-stream", upload.status,
                         60000);
}

// Opens the report page first and uploads second, so the user gets the page even if the upload
// fails.
void LDebugHangDetectorBugReport(bool withCrashReport)
{
    LDebugReportUserInterface* ui = gLDebugReportUserInterface;
    if (!ui) return;
    char iid[260];
    (void)LUserSettingGetString("Software", "IID", "", iid);
    const int freeHeap = int(LMemoryGetFreeHeapSize() >> 20);
    const int largest = int(LMemoryGetLargestFreeRegionSize() >> 20);
    char report[260] = {};
    char dumpName[260] = {};
    // An empty report after this point means that there is nothing to upload. The dump name is
    // made once and used for both the page data and the upload, so the two can be matched.
    if (withCrashReport && LMacGetLatestCrashReport(report) && report[0]) {
        randomize();
        LDebugMakeDumpName(dumpName, int64_t(time(nullptr)), rand() % 10000);
    }
    // This and the buffers below are static because of their size, so the function must not run on
    // two threads at once.
    static char encoded[kLDebugDataSize + 1];
    LDebugGetMachineDataForCrashReport(encoded, dumpName, freeHeap, largest);
    unsigned char major = 0, minor = 0;
    LGetOSVersion(major, minor);
    static char query[kLDebugDataSize + 600];
    // The minor version is padded to two digits: 6 and 5 give "Mac605". The data is already
    // percent-encoded and must not be encoded again here.
    snprintf(query, sizeof query, "?software=Vellumgraph&version=%s&xi=AbTermOrHang-Mac%d%02d&iid=%s&data=%s",
             kLDebugVersionText, int(major), int(minor), iid, encoded);
    static char address[kLDebugDataSize + 1200];
    if (ui->BugReportAddress(address, sizeof address, query)) {
        // The page address is cut where its room ends.
        address[kLDebugDataSize] = 0;
        (void)ui->OpenWebPage(address);
    }
    if (!report[0]) return;
    char url[1200];
    LDebugUploadJob job = {url, report, dumpName, 0};
    // Starts as a failure, so a missing upload function or address leads to the message at the
    // end.
    LProcessResult result = LProcessResultFailure;
    if (gLDebugUpload && ui->CrashUploadAddress(url, sizeof url))
        result = ui->RunProgressDialog("Uploading Crash Dump File", LDebugUploadRun, &job);
    // Success needs both a completed transfer and a 2xx status from the server. A stopped upload
    // ends quietly, without an error message.
    if (result == LProcessResultSuccess && job.status >= 200 && job.status < 300) return;
    if (result == LProcessResultStopped) return;
    ui->Tell("Uploading Crash Dump File", gLDebugUpload ? "The crash dump file could not be uploaded."
                                                        : "Uploading the crash dump file is not available in this build.");
}
