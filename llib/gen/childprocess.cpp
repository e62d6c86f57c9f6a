/*
 * The child's side of a job that runs in a process of its own. LProcessAsExeRun looks the job up
 * by name in the registry, which must have been filled before, and gives it an interface that
 * writes messages to standard output and reads standard input. Status, error, progress and
 * keep-alive messages begin with a tag byte, and the result is a code byte with optional data.
 * Anything readable on the input, its end included, counts as a request to stop, so a job must
 * read all its input data before it first asks IsToStop or waits.
 */
#include "llib/gen/childprocess.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "llib/gen/thread.h"

// The longest pause between two stop checks while waiting. It also sets how exactly the keep-alive
// is timed: in a long wait it goes out at the first check after 1000 ms, at about 1200 ms.
static constexpr unsigned int kLProcessAsExeSliceMs = 300;
static constexpr uint32_t kLProcessAsExeKeepAliveMs = 1000;
static constexpr uint32_t kLProcessAsExeProgressMs = 250;
// The largest length the two-byte field of a text message can hold.
static constexpr unsigned long kLProcessAsExeMaxText = 65535;

// --- Helpers ---

static void LProcessAsExeSleepMs(unsigned int ms)
{
    // A signal ends nanosleep early with the rest in left, and the loop sleeps on for that rest.
    struct timespec want = {time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
    struct timespec left;
    while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

// Polls for at most ms (a slice, well inside poll's int); true when any entry reports an event
// (data, end of stream, error). A signal during the poll ends the slice early; the caller's
// next slice goes on.
static bool LProcessAsExePollAny(struct pollfd* fds, nfds_t count, unsigned int ms)
{
    if (poll(fds, count, int(ms)) <= 0) return false;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) return true;
    }
    return false;
}

// --- Interface ---

uint32_t LProcessAsExeInterface::NowMs()
{
    // A steady clock, so that setting the wall clock neither floods nor silences the stream.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The value wraps after about 49.7 days, so times must be compared by their difference and not
    // directly.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

void LProcessAsExeInterface::WriteAll(const void* data, unsigned long length)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        // A pipe may take only part of the data, so the loop goes on from where the last write
        // ended.
        const ssize_t n = write(output, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the parent is gone or the pipe broke: the job runs on
        p += n;
        length -= (unsigned long)n;
    }
}

// Sends the tag, a two-byte length in the machine's byte order and the text without its
// terminator. "Hi" takes five bytes in all. Null is sent as length 0, and longer text is cut to
// the maximum.
void LProcessAsExeInterface::WriteControlString(unsigned char tag, const char* text)
{
    unsigned long length = text ? strlen(text) : 0;
    if (length > kLProcessAsExeMaxText) length = kLProcessAsExeMaxText;
    const uint16_t n = uint16_t(length);
    unsigned char header[3];
    header[0] = tag;
    memcpy(header + 1, &n, sizeof n);
    WriteAll(header, sizeof header);
    if (length > 0) WriteAll(text, length);
}

void LProcessAsExeInterface::SetError(const char* text)
{
    WriteControlString(kLProcessAsExeTagError, text);
}

void LProcessAsExeInterface::SetStatus(const char* text, int level)
{
    // The level is added to the first status tag, so the three tags must be consecutive. Other
    // levels are dropped.
    if (level < 0 || level > 2) return;
    WriteControlString((unsigned char)(kLProcessAsExeTagStatus0 + level), text);
}

void LProcessAsExeInterface::SetProgress(double fraction)
{
    const uint32_t now = clock();
    // "Reached" in wrapping arithmetic: the difference read as signed.
    const bool due = !progressSent || int32_t(now - nextProgressTime) >= 0;
    // A fraction of 1 or more is sent at once, so the end is not lost to the time limit. The
    // negated test makes a NaN wait like an unfinished value.
    if (!(fraction >= 1.0) && !due) return;
    unsigned char message[1 + sizeof(double)];
    message[0] = kLProcessAsExeTagProgress;
    memcpy(message + 1, &fraction, sizeof fraction);
    WriteAll(message, sizeof message);
    progressSent = true;
    // The sum may wrap: sent at 4294967200, the next time is 154. At 4294967290 the signed
    // difference is -160, so the message is not yet due.
    nextProgressTime = now + kLProcessAsExeProgressMs;
}

void LProcessAsExeInterface::SetProgressIndeterminateOn()
{
    const unsigned char tag = kLProcessAsExeTagIndeterminateOn;
    WriteAll(&tag, 1);
}

void LProcessAsExeInterface::SetProgressIndeterminateOff()
{
    const unsigned char tag = kLProcessAsExeTagIndeterminateOff;
    WriteAll(&tag, 1);
}

// Also keeps the parent informed that the job is alive, so a long job should call it regularly.
// The first call sends a keep-alive immediately.
bool LProcessAsExeInterface::IsToStop()
{
    const uint32_t now = clock();
    // The unsigned difference stays right when the clock wraps between the two times.
    if (!keepAliveSent || now - lastKeepAliveTime >= kLProcessAsExeKeepAliveMs) {
        const unsigned char tag = kLProcessAsExeTagKeepAlive;
        WriteAll(&tag, 1);
        keepAliveSent = true;
        lastKeepAliveTime = now;
    }
    struct pollfd entry = {input, POLLIN, 0};
    // Looks without waiting and reads nothing, so once it is true it remains true on later calls.
    return LProcessAsExePollAny(&entry, 1, 0);
}

// Sleeps in slices with a stop check before each: 700 ms become 300, 300 and 100. With 0 there is
// a single check.
LProcessResult LProcessAsExeInterface::ProcessWait(unsigned int ms)
{
    for (;;) {
        if (IsToStop()) return LProcessResultStopped;
        const unsigned int slice = ms < kLProcessAsExeSliceMs ? ms : kLProcessAsExeSliceMs;
        LProcessAsExeSleepMs(slice);
        // Leaving before the subtraction keeps the unsigned time from going below 0.
        if (ms <= kLProcessAsExeSliceMs) return LProcessResultSuccess;
        ms -= kLProcessAsExeSliceMs;
    }
}

LProcessResult LProcessAsExeInterface::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms)
{
    for (;;) {
        if (IsToStop()) return LProcessResultStopped;
        const unsigned int slice = ms < kLProcessAsExeSliceMs ? ms : kLProcessAsExeSliceMs;
        struct pollfd entry = {signal.fdRead, POLLIN, 0};
        // The signal is only polled and not read, so it is still pending afterwards. Failure here
        // means that the time ran out.
        if (LProcessAsExePollAny(&entry, 1, slice)) return LProcessResultSuccess;
        if (ms <= kLProcessAsExeSliceMs) return LProcessResultFailure;
        ms -= kLProcessAsExeSliceMs;
    }
}

LProcessResult LProcessAsExeInterface::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms)
{
    // A count beyond the array would make poll read past its entries.
    if (group.count > LSignalObjectGroup::kMaxEntries) return LProcessResultFailure;
    for (;;) {
        if (IsToStop()) return LProcessResultStopped;
        const unsigned int slice = ms < kLProcessAsExeSliceMs ? ms : kLProcessAsExeSliceMs;
        if (group.count > 0 && LProcessAsExePollAny(group.entries, nfds_t(group.count), slice))
            return LProcessResultSuccess;
        if (ms <= kLProcessAsExeSliceMs) return LProcessResultFailure;
        ms -= kLProcessAsExeSliceMs;
    }
}

// Reads exactly length bytes, over several reads if need be. On false the input ended or failed,
// and the buffer may be partly filled.
bool LProcessAsExeInterface::ReadData(void* buffer, unsigned long length)
{
    char* p = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t n = read(input, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= (unsigned long)n;
    }
    return true;
}

void LProcessAsExeInterface::SetResultCode(LProcessResult result, const void* data, unsigned long length)
{
    // Any result other than success or stopped is sent as failure. Data follows a success or a
    // failure but never a stop, and the code itself carries no length.
    unsigned char code = kLProcessAsExeResultFailure;
    if (result == LProcessResultSuccess) code = kLProcessAsExeResultSuccess;
    if (result == LProcessResultStopped) code = kLProcessAsExeResultStopped;
    WriteAll(&code, 1);
    if (code != kLProcessAsExeResultStopped && data && length > 0) WriteAll(data, length);
}

// --- Registry ---

static std::mutex& LProcessAsExeRegistryMutex()
{
    // Created on first use, so jobs may register from static initialisers in any order.
    static std::mutex mutex;
    return mutex;
}

LProcessAsExeBase& LProcessAsExeBase::GetInstance()
{
    static LProcessAsExeBase instance;
    return instance;
}

// The registry owns its jobs, so they must have been created with new.
LProcessAsExeBase::~LProcessAsExeBase()
{
    while (head) {
        LProcessAsExeJob* job = head;
        head = job->next;
        delete job;
    }
}

void LProcessAsExeBase::Add(LProcessAsExeJob* job)
{
    if (!job) return;
    std::lock_guard<std::mutex> hold(LProcessAsExeRegistryMutex());
    // The newest job comes first and so hides an older one of the same name. Adding the same job
    // twice would make the list circular, and a search for an unknown name would not end.
    job->next = head;
    head = job;
}

LProcessAsExeJob* LProcessAsExeBase::Find(const char* name)
{
    if (!name) return nullptr;
    std::lock_guard<std::mutex> hold(LProcessAsExeRegistryMutex());
    for (LProcessAsExeJob* job = head; job; job = job->next) {
        if (job->name && strcmp(job->name, name) == 0) return job;
    }
    return nullptr;
}

// --- Runner ---

LProcessResult LProcessAsExeRun(const char* name)
{
    LDebugThreadSetName(name);

    // A crash in the child ends it the ordinary way instead of reaching a crash reporter.
    struct sigaction standard;
    memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signalNumber : {SIGQUIT, SIGILL, SIGFPE, SIGSEGV, SIGBUS}) sigaction(signalNumber, &standard, nullptr);

    LProcessAsExeJob* job = LProcessAsExeBase::GetInstance().Find(name);
    // An unknown name fails before anything is written to the output.
    if (!job) return LProcessResultFailure;

    // A parent that has gone away makes writes fail instead of ending the job.
    struct sigaction ignore = standard;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);

    // Messages bypass stdio and go straight to the descriptor, so text already buffered must leave
    // first and later text must not linger, or it would turn up in the middle of a later message.
    fflush(stdout);
    setvbuf(stdout, nullptr, _IONBF, 0);
    LProcessAsExeInterface iface(STDOUT_FILENO, STDIN_FILENO);
    return job->Run(iface);
}
