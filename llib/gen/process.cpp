/*
 * Implements the waiting and reporting side of jobs. A signal is the read end of a pipe and counts
 * as raised while bytes are in it; waits on one signal or on a group end in the same poll helper.
 * The job interface builds the wait-forever calls and the formatted reports on simpler calls that
 * an implementation supplies. One implementation works without a user interface, one hands its
 * calls to a parent job, and the sub-process one also maps status levels and progress into the
 * parent's range.
 */
#include "llib/gen/process.h"

#include "llib/gen/stringshort.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

// --- Polling helpers ---

static uint64_t LProcessMonotonicNs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

// poll() for at most ms (kLProcessWaitForever: no time-out). An interrupted poll goes on for
// the time that is left, and a time longer than poll's int takes several rounds.
// Returns true when at least one entry came back readable.
static bool LProcessPollReadable(struct pollfd* fds, nfds_t count, unsigned int ms)
{
    const bool forever = ms == kLProcessWaitForever;
    // The deadline is fixed once, so interrupted or shortened rounds do not lengthen the total
    // wait. The monotonic clock keeps changes of the system time out of it.
    const uint64_t deadline = forever ? 0 : LProcessMonotonicNs() + uint64_t(ms) * 1000000u;
    uint64_t left = ms;
    for (;;) {
        // With ms at 3000000000 the first round polls for INT_MAX (2147483647) ms and the next for
        // the roughly 852516353 ms that are left.
        const int timeout = forever ? -1 : (left > uint64_t(INT_MAX) ? INT_MAX : int(left));
        const int ready = poll(fds, count, timeout);
        if (ready > 0) {
            for (nfds_t i = 0; i < count; ++i) {
                if (fds[i].revents & POLLIN) return true;
            }
            // Only hang-ups or errors: the signal can never be raised through those.
            return false;
        }
        if (ready < 0 && errno != EINTR) return false;
        if (!forever) {
            const uint64_t now = LProcessMonotonicNs();
            // With ms at 0 the deadline has already come here, so a zero wait polls exactly once.
            if (now >= deadline) return false;
            // Rounded up, so the wait never ends before its time.
            left = (deadline - now + 999999u) / 1000000u;
        }
    }
}

// --- Signal reference ---

bool LSignalObjectRef::IsSignaled() const
{
    // A zero wait only looks: the bytes stay in the pipe, so the signal remains raised until Reset
    // drains it.
    return WaitSignal(0);
}

bool LSignalObjectRef::WaitSignal(unsigned int ms) const
{
    struct pollfd entry = {fdRead, POLLIN, 0};
    return LProcessPollReadable(&entry, 1, ms);
}

void LSignalObjectRef::Reset() const
{
    // The read end is non-blocking, so this empties the pipe and returns.
    char byte;
    for (;;) {
        const ssize_t n = read(fdRead, &byte, 1);
        if (n == 1) continue;
        if (n < 0 && errno == EINTR) continue;
        // Reached when the pipe is empty, at end of file, or on a read error other than an
        // interruption.
        return;
    }
}

// --- Job interface defaults ---

LProcessResult LProcessInterface::ProcessWaitUntilStopped()
{
    return ProcessWait(kLProcessWaitForever);
}

LProcessResult LProcessInterface::ProcessWaitSignalForever(LSignalObjectRef signal)
{
    return ProcessWaitSignal(signal, kLProcessWaitForever);
}

LProcessResult LProcessInterface::ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group)
{
    return ProcessWaitSignalObjectGroup(group, kLProcessWaitForever);
}

// --- Formatted reports ---

void LProcessInterface::SetErrorF(const char* format, ...)
{
    char text[kFormatBufferSize];
    {
        // The capacity leaves out the last byte of text, and the inner block destroys the writer
        // before SetError gets the text.
        LFixedLengthStringWriterTemplate<char> writer(text, kFormatBufferSize - 1);
        va_list arguments;
        va_start(arguments, format);
        tplprintf<LFixedLengthStringWriterTemplate<char>, char>(writer, format, arguments);
        va_end(arguments);
    }
    SetError(text);
}

void LProcessInterface::SetStatusF(int level, const char* format, ...)
{
    char text[kFormatBufferSize];
    {
        LFixedLengthStringWriterTemplate<char> writer(text, kFormatBufferSize - 1);
        va_list arguments;
        va_start(arguments, format);
        tplprintf<LFixedLengthStringWriterTemplate<char>, char>(writer, format, arguments);
        va_end(arguments);
    }
    SetStatus(text, level);
}

// Reports are optional: an interface that does not override these drops them.
void LProcessInterface::SetError(const char*) {}
void LProcessInterface::SetStatus(const char*, int) {}
void LProcessInterface::SetProgress(double) {}
void LProcessInterface::SetProgressIndeterminateOn() {}
void LProcessInterface::SetProgressIndeterminateOff() {}

// --- No user interface ---

bool LProcessInterfaceVoid::IsToStop()
{
    return false;
}

LProcessResult LProcessInterfaceVoid::ProcessWait(unsigned int ms)
{
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a whole second
    // or more.
    struct timespec want = {time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
    struct timespec left;
    while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
    return LProcessResultSuccess;
}

LProcessResult LProcessInterfaceVoid::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms)
{
    return signal.WaitSignal(ms) ? LProcessResultSuccess : LProcessResultFailure;
}

LProcessResult LProcessInterfaceVoid::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms)
{
    // An empty group has nothing to wait for; a count past the array is refused.
    if (group.count == 0 || group.count > LSignalObjectGroup::kMaxEntries) return LProcessResultFailure;
    return LProcessPollReadable(group.entries, nfds_t(group.count), ms) ? LProcessResultSuccess
                                                                        : LProcessResultFailure;
}

// --- Forwarding to a parent ---

bool LProcessInterfaceNested::IsToStop()
{
    return parent.IsToStop();
}

LProcessResult LProcessInterfaceNested::ProcessWait(unsigned int ms)
{
    return parent.ProcessWait(ms);
}

LProcessResult LProcessInterfaceNested::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms)
{
    return parent.ProcessWaitSignal(signal, ms);
}

LProcessResult LProcessInterfaceNested::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms)
{
    return parent.ProcessWaitSignalObjectGroup(group, ms);
}

LProcessResult LProcessInterfaceNested::ProcessWaitUntilStopped()
{
    // Forwarded directly rather than through the base default, so that a parent's own version of
    // this call is the one that runs.
    return parent.ProcessWaitUntilStopped();
}

LProcessResult LProcessInterfaceNested::ProcessWaitSignalForever(LSignalObjectRef signal)
{
    return parent.ProcessWaitSignalForever(signal);
}

LProcessResult LProcessInterfaceNested::ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group)
{
    return parent.ProcessWaitSignalObjectGroupForever(group);
}

void LProcessInterfaceNested::SetError(const char* text)
{
    parent.SetError(text);
}

// --- Sub-range of a parent job ---

void LProcessInterfaceSubProcess::SetStatus(const char* text, int level)
{
    // A sub-job's level 0 reaches the parent as level 1, and each further sub-process in between
    // adds one more.
    parent.SetStatus(text, level + 1);
}

void LProcessInterfaceSubProcess::SetProgress(double fraction)
{
    // With offset 0.25 and scale 0.5, a fraction of 0.5 is reported as 0.5 and a fraction of 1.0
    // as 0.75.
    parent.SetProgress(offset + fraction * scale);
}

// Not forwarded, so a sub-job cannot change the mode of the parent's whole progress display.
void LProcessInterfaceSubProcess::SetProgressIndeterminateOn() {}
void LProcessInterfaceSubProcess::SetProgressIndeterminateOff() {}
