/*
 * Tests the interface through which a long job asks whether to stop, waits, and reports status,
 * progress and errors. Signals are stood in for by pipes, and a recording parent logs what the
 * nested and sub-process wrappers pass on. The waits run against real time: a second thread raises
 * the signal or interrupts the waiting thread once that one is blocked. At the end small counting
 * jobs run through the wrappers, to show that results, stops and errors come back to the caller.
 */
#include "llib/gen/process.h"
#include "taskstate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down, so a result of at least 40 means that 40 ms have really
// passed. The steady clock isn't affected by changes of the system time.
long ElapsedMs(Clock::time_point since)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A pipe with the signal's semantics: non-blocking ends, raised while a byte is unread.
class TestSignal {
public:
    TestSignal()
    {
        int fds[2] = {-1, -1};
        // With non-blocking ends a read from the empty pipe returns at once instead of hanging. If
        // the pipe can't be made, ref keeps its default value.
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            ref = LSignalObjectRef(fds[0], fds[1]);
        }
    }
    ~TestSignal()
    {
        close(ref.fdRead);
        close(ref.fdWrite);
    }
    // A copy would close the same two descriptors a second time.
    TestSignal(const TestSignal&) = delete;
    TestSignal& operator=(const TestSignal&) = delete;

    void Raise() const
    {
        const char one = 1;
        // Raises add up: two of them leave two bytes in the pipe, and the signal counts as raised
        // until both are read.
        EXPECT_EQ(write(ref.fdWrite, &one, 1), 1);
    }

    // Waits watch fdRead, and raising writes to fdWrite.
    LSignalObjectRef ref;
};

// Raises the signal once the waiting thread is blocked, so that the raise ends a wait under way.
void RaiseWhenBlocked(pid_t waiter, TestSignal& signal)
{
    while (!VGThreadBlockedOrGone(waiter)) std::this_thread::yield();
    signal.Raise();
}

// A parent that records what reaches it.
class RecordingInterface : public LProcessInterface {
public:
    bool IsToStop() override
    {
        calls.push_back("IsToStop");
        // With stopAfter 5 the first five tests answer false and the sixth and later ones true;
        // with 0 the first is already true. At -1 the left side ends the expression, so stopTests
        // isn't counted.
        return stopAfter >= 0 && ++stopTests > stopAfter;
    }
    LProcessResult ProcessWait(unsigned int ms) override
    {
        calls.push_back("ProcessWait " + std::to_string(ms));
        // Nothing is waited for. The wait methods return fixed results that are not all alike, so
        // a test can see that the parent's answer came back unchanged.
        return LProcessResultStopped;
    }
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override
    {
        calls.push_back("ProcessWaitSignal " + std::to_string(signal.fdRead) + " " + std::to_string(ms));
        return LProcessResultSuccess;
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override
    {
        calls.push_back("ProcessWaitSignalObjectGroup " + std::to_string(group.count) + " " + std::to_string(ms));
        return LProcessResultFailure;
    }
    LProcessResult ProcessWaitUntilStopped() override
    {
        calls.push_back("ProcessWaitUntilStopped");
        return LProcessResultStopped;
    }
    // The forms without a time-out log under their own names, so a wrapper that turned them into
    // timed waits would be noticed.
    LProcessResult ProcessWaitSignalForever(LSignalObjectRef signal) override
    {
        calls.push_back("ProcessWaitSignalForever " + std::to_string(signal.fdRead));
        return LProcessResultSuccess;
    }
    LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group) override
    {
        calls.push_back("ProcessWaitSignalObjectGroupForever " + std::to_string(group.count));
        return LProcessResultSuccess;
    }
    // Errors, statuses and progress go to lists of their own, so a test can check that calls
    // stayed empty while reports came through.
    void SetError(const char* text) override { errors.push_back(text); }
    void SetStatus(const char* text, int level) override { statuses.push_back({text, level}); }
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    void SetProgressIndeterminateOn() override { calls.push_back("IndeterminateOn"); }
    void SetProgressIndeterminateOff() override { calls.push_back("IndeterminateOff"); }

    struct Status {
        std::string text;
        int level;
    };
    int stopAfter = -1;  // stop tests answered false before the first true; -1: never
    int stopTests = 0;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::vector<Status> statuses;
    std::vector<double> progress;
};

// A job in the house pattern: units of work, a stop test before each, progress per unit.
LProcessResult CountingJob(LProcessInterface& job, int units, int failAt)
{
    job.SetStatus("Counting", 0);
    for (int i = 0; i < units; ++i) {
        if (job.IsToStop()) return LProcessResultStopped;
        // failAt counts from 0 and the message from 1, so failAt 2 reports "Unit 3". With -1 no
        // unit fails. The stop test comes first, so a stop wins over a failure in the same unit.
        if (i == failAt) {
            job.SetErrorF("Unit %d of %d failed", i + 1, units);
            return LProcessResultFailure;
        }
        // Reported after the unit is done, as i + 1, so the last unit gives exactly 1.0.
        job.SetProgress(double(i + 1) / units);
    }
    return LProcessResultSuccess;
}

// Two steps, each a sub-job over its half of the progress.
LProcessResult TwoStepJob(LProcessInterface& job, int failAt)
{
    // The arguments are start and width in the parent's progress: 0.25 in this step reaches the
    // job as 0.125.
    LProcessInterfaceSubProcess first(job, 0.0, 0.5);
    const LProcessResult r = CountingJob(first, 4, -1);
    // A stop or failure in the first step is returned as it is, and the second step doesn't begin.
    if (r != LProcessResultSuccess) return r;
    LProcessInterfaceSubProcess second(job, 0.5, 0.5);
    return CountingJob(second, 4, failAt);
}

// Atomic because the signal handler changes it on the waiting thread while the interrupting thread
// reads it.
std::atomic<int> gInterrupts{0};

void CountSignal(int)
{
    ++gInterrupts;
}

}  // namespace

TEST(ProcessResult, CodesAreFixed)
{
    static_assert(sizeof(LProcessResult) == 4, "travels as a 32-bit integer");
    EXPECT_EQ(int(LProcessResultSuccess), 0);
    EXPECT_EQ(int(LProcessResultStopped), 1);
    EXPECT_EQ(int(LProcessResultFailure), 2);
}

TEST(SignalObjectRef, StaysRaisedUntilReset)
{
    TestSignal signal;
    ASSERT_GE(signal.ref.fdRead, 0);
    LProcessInterfaceVoid job;

    EXPECT_FALSE(signal.ref.IsSignaled());
    signal.ref.Reset();  // not raised: returns at once
    EXPECT_FALSE(signal.ref.WaitSignal(0));

    signal.Raise();
    signal.Raise();
    for (int i = 0; i < 3; ++i) {  // waiting never consumes the signal
        EXPECT_TRUE(signal.ref.IsSignaled());
        EXPECT_TRUE(signal.ref.WaitSignal(1000));
        EXPECT_EQ(job.ProcessWaitSignal(signal.ref, 1000), LProcessResultSuccess);
        EXPECT_EQ(job.ProcessWaitSignalForever(signal.ref), LProcessResultSuccess);
    }
    // Two raises came before this, so a reset that took only one byte would leave the signal
    // raised and fail the next check.
    signal.ref.Reset();  // drains both bytes
    EXPECT_FALSE(signal.ref.IsSignaled());
    EXPECT_EQ(job.ProcessWaitSignal(signal.ref, 10), LProcessResultFailure);
}

TEST(ProcessInterfaceVoid, NeverStopsAndWaitsTheFullTime)
{
    LProcessInterfaceVoid job;
    EXPECT_FALSE(job.IsToStop());
    EXPECT_EQ(job.ProcessWait(0), LProcessResultSuccess);

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(job.ProcessWait(40), LProcessResultSuccess);
    // Only the lower bound is checked, since a busy machine may wake the thread much later.
    EXPECT_GE(ElapsedMs(start), 40);

    // The reports go nowhere and do no harm.
    job.SetError("x");
    job.SetStatus("x", 0);
    job.SetProgress(0.5);
    job.SetProgressIndeterminateOn();
    job.SetProgressIndeterminateOff();
    job.SetErrorF("%s", "x");
    job.SetStatusF(1, "%d", 1);
}

TEST(ProcessInterfaceVoid, SignalWaitTimesOut)
{
    TestSignal signal;
    LProcessInterfaceVoid job;
    const Clock::time_point start = Clock::now();
    // A time-out is reported as a failure, not as a stop.
    EXPECT_EQ(job.ProcessWaitSignal(signal.ref, 30), LProcessResultFailure);
    EXPECT_GE(ElapsedMs(start), 30);
}

TEST(ProcessInterfaceVoid, ForeverWaitsEndWhenRaised)
{
    LProcessInterfaceVoid job;
    // Taken here, on the thread that will wait. Inside the lambda it would name the raising
    // thread.
    const pid_t waiter = VGThreadId();
    {
        TestSignal signal;
        std::thread raiser([&] {
            RaiseWhenBlocked(waiter, signal);
        });
        EXPECT_EQ(job.ProcessWaitSignalForever(signal.ref), LProcessResultSuccess);
        // The raiser uses signal by reference, so it has to finish before the block ends and the
        // pipe is closed. A thread object destroyed without a join would also end the program.
        raiser.join();
    }
    {
        TestSignal signal;
        LSignalObjectGroup group;
        // The fields are descriptor, requested events and returned events, as poll takes them.
        group.entries[0] = {signal.ref.fdRead, POLLIN, 0};
        group.count = 1;
        std::thread raiser([&] {
            RaiseWhenBlocked(waiter, signal);
        });
        EXPECT_EQ(job.ProcessWaitSignalObjectGroupForever(group), LProcessResultSuccess);
        raiser.join();
    }
}

TEST(ProcessInterfaceVoid, GroupWaits)
{
    LProcessInterfaceVoid job;
    TestSignal a, b;
    LSignalObjectGroup group;

    // An empty group would wait for nothing: it answers at once even without a time-out.
    EXPECT_EQ(job.ProcessWaitSignalObjectGroupForever(group), LProcessResultFailure);

    group.entries[0] = {a.ref.fdRead, POLLIN, 0};
    group.entries[1] = {b.ref.fdRead, POLLIN, 0};
    group.count = 2;
    EXPECT_EQ(job.ProcessWaitSignalObjectGroup(group, 20), LProcessResultFailure);

    b.Raise();
    // One raised member is enough for success. The returned events then tell which one it was:
    // only the second entry has POLLIN set.
    EXPECT_EQ(job.ProcessWaitSignalObjectGroup(group, 1000), LProcessResultSuccess);
    EXPECT_FALSE(group.entries[0].revents & POLLIN);
    EXPECT_TRUE(group.entries[1].revents & POLLIN);

    // A count past the array is refused rather than read beyond it.
    group.count = LSignalObjectGroup::kMaxEntries + 1;
    EXPECT_EQ(job.ProcessWaitSignalObjectGroup(group, 0), LProcessResultFailure);
}

TEST(ProcessInterfaceVoid, WaitsSurviveInterruptingSignals)
{
    struct sigaction action = {}, old = {};
    action.sa_handler = CountSignal;  // no SA_RESTART: the poll or sleep is interrupted
    sigemptyset(&action.sa_mask);
    // The old handler is kept in old and put back at the end, so that tests run later in this
    // process aren't affected.
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);

    LProcessInterfaceVoid job;
    TestSignal signal;
    // pthread_kill has to hit the waiting thread itself. A signal sent to the whole process could
    // be handled by another thread and interrupt nothing.
    const pthread_t waiter = pthread_self();
    const pid_t waiterId = VGThreadId();
    struct Case {
        const char* what;
        std::function<LProcessResult()> wait;
        LProcessResult expected;
    };
    // Both waits run their full 200 ms: the sleep then counts as success, while the signal is
    // never raised and its wait times out as a failure.
    const Case cases[] = {
        {"sleep", [&] { return job.ProcessWait(200); }, LProcessResultSuccess},
        {"signal", [&] { return job.ProcessWaitSignal(signal.ref, 200); }, LProcessResultFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each signal reaches the waiter while it waits: sent once it is blocked, the next once
        // the last one was handled and it is blocked again.
        gInterrupts = 0;
        std::atomic<bool> waited{false};
        std::atomic<int> sent{0};
        std::thread interrupter([&] {
            // Signals of this kind don't queue: a second one sent while the first is pending would
            // be merged with it. Sending number i + 1 only when i have been handled keeps the two
            // counts equal.
            for (int i = 0; i < 4 && !waited; ++i) {
                while (!waited && (gInterrupts != i || !VGThreadBlockedOrGone(waiterId))) std::this_thread::yield();
                if (waited) break;
                pthread_kill(waiter, SIGUSR1);
                ++sent;
            }
        });
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(c.wait(), c.expected);
        // An interrupted wait must go on for the time that is left, neither ending early nor
        // reporting an error.
        EXPECT_GE(ElapsedMs(start), 200);
        // Has to come before the join. If the wait ended before four signals were sent, the
        // interrupter would otherwise loop for a blocked thread that isn't coming.
        waited = true;
        interrupter.join();
        EXPECT_GE(gInterrupts.load(), 1);
        EXPECT_EQ(gInterrupts.load(), sent.load());
    }
    sigaction(SIGUSR1, &old, nullptr);
}

TEST(ProcessInterfaceNested, ForwardsStopTestWaitsAndErrorOnly)
{
    RecordingInterface parent;
    // The first stop test already answers true, so the true seen through nested must come from the
    // parent.
    parent.stopAfter = 0;
    LProcessInterfaceNested nested(parent);
    TestSignal signal;
    LSignalObjectGroup group;
    // The entries stay unfilled, since the recording parent only logs the count and polls nothing.
    group.count = 3;

    EXPECT_TRUE(nested.IsToStop());
    EXPECT_EQ(nested.ProcessWait(25), LProcessResultStopped);
    EXPECT_EQ(nested.ProcessWaitSignal(signal.ref, 26), LProcessResultSuccess);
    EXPECT_EQ(nested.ProcessWaitSignalObjectGroup(group, 27), LProcessResultFailure);
    EXPECT_EQ(nested.ProcessWaitUntilStopped(), LProcessResultStopped);
    EXPECT_EQ(nested.ProcessWaitSignalForever(signal.ref), LProcessResultSuccess);
    EXPECT_EQ(nested.ProcessWaitSignalObjectGroupForever(group), LProcessResultSuccess);
    nested.SetError("Disk full");
    nested.SetStatus("hidden", 0);
    nested.SetProgress(0.5);
    nested.SetProgressIndeterminateOn();
    nested.SetProgressIndeterminateOff();

    // Descriptor numbers differ from run to run, so the expected text is built from the real one.
    const std::string fd = std::to_string(signal.ref.fdRead);
    // The forms without a time-out reach the parent's own forms, not the timed ones.
    const std::vector<std::string> expected = {
        "IsToStop",
        "ProcessWait 25",
        "ProcessWaitSignal " + fd + " 26",
        "ProcessWaitSignalObjectGroup 3 27",
        "ProcessWaitUntilStopped",
        "ProcessWaitSignalForever " + fd,
        "ProcessWaitSignalObjectGroupForever 3",
    };
    // Comparing the whole list also shows that the two indeterminate calls were held back, because
    // the parent would have logged them here.
    EXPECT_EQ(parent.calls, expected);
    EXPECT_EQ(parent.errors, std::vector<std::string>{"Disk full"});
    EXPECT_TRUE(parent.statuses.empty());
    EXPECT_TRUE(parent.progress.empty());
}

TEST(ProcessInterfaceSubProcess, MapsProgressAndDeepensStatus)
{
    RecordingInterface parent;
    // Progress p becomes 0.5 + 0.25 * p: 0.5 gives 0.625, and 1.0 gives 0.75, the end of this
    // range. A status arrives one level deeper than it was sent.
    LProcessInterfaceSubProcess sub(parent, 0.5, 0.25);

    sub.SetProgress(0.0);
    sub.SetProgress(0.5);
    sub.SetProgress(1.0);
    ASSERT_EQ(parent.progress.size(), 3u);
    EXPECT_DOUBLE_EQ(parent.progress[0], 0.5);
    EXPECT_DOUBLE_EQ(parent.progress[1], 0.625);
    EXPECT_DOUBLE_EQ(parent.progress[2], 0.75);

    sub.SetStatus("Reading", 0);
    sub.SetStatus("Row 3", 1);
    sub.SetStatusF(0, "Page %d of %d", 2, 5);
    ASSERT_EQ(parent.statuses.size(), 3u);
    EXPECT_EQ(parent.statuses[0].text, "Reading");
    EXPECT_EQ(parent.statuses[0].level, 1);
    EXPECT_EQ(parent.statuses[1].level, 2);
    EXPECT_EQ(parent.statuses[2].text, "Page 2 of 5");
    EXPECT_EQ(parent.statuses[2].level, 1);

    sub.SetProgressIndeterminateOn();  // not passed on
    sub.SetProgressIndeterminateOff();
    sub.SetError("Bad row");
    EXPECT_TRUE(parent.calls.empty());
    EXPECT_EQ(parent.errors, std::vector<std::string>{"Bad row"});
}

TEST(ProcessInterfaceSubProcess, NestedRangesCompose)
{
    RecordingInterface parent;
    LProcessInterfaceSubProcess outer(parent, 0.5, 0.5);
    // The inner range is taken within the outer one: inner 0.0 is 0.5 for outer, which is 0.5 +
    // 0.5 * 0.5 = 0.75 for the parent. The status level grows by one per wrapper, from 0 to 2.
    LProcessInterfaceSubProcess inner(outer, 0.5, 0.5);
    inner.SetProgress(0.0);
    inner.SetProgress(1.0);
    inner.SetStatus("deep", 0);
    ASSERT_EQ(parent.progress.size(), 2u);
    EXPECT_DOUBLE_EQ(parent.progress[0], 0.75);
    EXPECT_DOUBLE_EQ(parent.progress[1], 1.0);
    ASSERT_EQ(parent.statuses.size(), 1u);
    EXPECT_EQ(parent.statuses[0].level, 2);
}

TEST(ProcessInterface, FormattedReportsAreCutAt8191Bytes)
{
    RecordingInterface parent;
    const std::string longText(9000, 'x');
    parent.SetErrorF("%s", longText.c_str());
    // The "!" stands after 9000 characters, so the cut removes it as well and the text equals the
    // first error. Overlong reports are shortened, not dropped.
    parent.SetStatusF(1, "%s!", longText.c_str());
    parent.SetErrorF("Unable to open %s (%d)", "a.vgd", 13);

    ASSERT_EQ(parent.errors.size(), 2u);
    EXPECT_EQ(parent.errors[0], longText.substr(0, 8191));
    EXPECT_EQ(parent.errors[1], "Unable to open a.vgd (13)");
    ASSERT_EQ(parent.statuses.size(), 1u);
    EXPECT_EQ(parent.statuses[0].text, longText.substr(0, 8191));
    EXPECT_EQ(parent.statuses[0].level, 1);
}

TEST(ProcessJob, ResultsTravelThroughSubJobs)
{
    {
        SCOPED_TRACE("success");
        RecordingInterface parent;
        EXPECT_EQ(TwoStepJob(parent, -1), LProcessResultSuccess);
        // Eight units over the whole range make steps of 1/8. The first four come from the sub-job
        // starting at 0.0, the others from the one starting at 0.5.
        const std::vector<double> expected = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
        ASSERT_EQ(parent.progress.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(parent.progress[i], expected[i]);
        ASSERT_EQ(parent.statuses.size(), 2u);
        EXPECT_EQ(parent.statuses[0].level, 1);
    }
    {
        SCOPED_TRACE("stopped in the second step");
        RecordingInterface parent;
        // The first step makes four stop tests and the second step's first unit the fifth. The
        // sixth answers true, so five units have reported progress by then. A stop leaves no error
        // text.
        parent.stopAfter = 5;
        EXPECT_EQ(TwoStepJob(parent, -1), LProcessResultStopped);
        EXPECT_EQ(parent.progress.size(), 5u);
        EXPECT_TRUE(parent.errors.empty());
    }
    {
        SCOPED_TRACE("failure");
        RecordingInterface parent;
        EXPECT_EQ(TwoStepJob(parent, 2), LProcessResultFailure);
        // The error text passes through the sub-job unchanged: it counts units within the step,
        // not over the whole job.
        EXPECT_EQ(parent.errors, std::vector<std::string>{"Unit 3 of 4 failed"});
    }
    {
        SCOPED_TRACE("no user interface");
        LProcessInterfaceVoid job;
        EXPECT_EQ(TwoStepJob(job, -1), LProcessResultSuccess);
    }
}
