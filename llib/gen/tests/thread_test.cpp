/*
 * Exercises the signal, thread, detached-thread, lock, command-run and thread-name parts of
 * thread.h against real kernel objects: pipes, threads, System V semaphores and child processes.
 * Small subclasses count runs, live objects or lock attempts, so a case can compare exact numbers
 * after a stop, a deletion or a time-out. Progress on another thread is awaited by polling with
 * WaitUntil or through a signal. The counters of detached threads are shared by the whole program,
 * so cases measure live objects against the value read at their start. Lower time bounds are tight
 * and upper ones loose, so a slow machine does not fail a case.
 */
#include "llib/gen/thread.h"
#include "taskstate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Cuts to whole milliseconds, so 29.9 ms reads as 29. The lower bounds in the cases leave one
// millisecond for this.
long ElapsedMs(Clock::time_point since)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Waits (generously) until condition holds; false when it never did.
bool WaitUntil(const std::function<bool()>& condition, long ms = 20000)
{
    const auto start = Clock::now();
    while (!condition()) {
        // The limit is looked at only after the condition has failed, so the condition is tried at
        // least once, and one that already holds returns without a sleep.
        if (ElapsedMs(start) > ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// --- Signal ---

TEST(SignalObject, StaysRaisedForEveryWaiterUntilReset)
{
    LSignalObject signal;
    ASSERT_TRUE(signal.IsValid());
    EXPECT_FALSE(signal.IsSignaled());
    signal.Set();
    // Raising twice must count as raising once: the single Reset below has to clear both.
    signal.Set();
    // Neither a look nor a successful wait may use the signal up, so every round must see the same
    // state.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(signal.IsSignaled());
        EXPECT_TRUE(signal.WaitSignal(0));
    }
    std::atomic<bool> seen{false};
    // The signal is still raised here, so even a wait without a limit must return; the join would
    // hang if an earlier wait had consumed it.
    std::thread other([&] { seen = signal.WaitSignal(kLProcessWaitForever); });
    other.join();
    EXPECT_TRUE(seen);

    signal.Reset();
    EXPECT_FALSE(signal.IsSignaled());
    signal.Reset();  // not raised: returns at once
    EXPECT_FALSE(signal.WaitSignal(20));
}

TEST(SignalObject, EndsAreNonBlockingAndCloseOnExec)
{
    LSignalObject signal;
    for (int fd : {signal.fdRead, signal.fdWrite}) {
        SCOPED_TRACE(fd);
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    }
    // Raising a full pipe neither blocks nor fails.
    for (int i = 0; i < 70000; ++i) signal.Set();
    // 70000 calls are more than the 65536 bytes a Linux pipe holds by default, so even one byte
    // for each call would fill it. The one Reset that follows must empty it again.
    EXPECT_TRUE(signal.IsSignaled());
    signal.Reset();
    EXPECT_FALSE(signal.IsSignaled());
}

// --- Thread ---

// Counts its runs; each run waits until it is asked to stop, unless told to return at once.
class CountingThread : public LThread {
public:
    explicit CountingThread(bool waitForStop_) : waitForStop(waitForStop_) {}
    // Stops here and not only in the base class: the running function is this class's override and
    // writes runs and waitResult, which are gone once this destructor has finished.
    ~CountingThread() override { StopThreadNow(); }

    std::atomic<int> runs{0};
    // Stays -1 until a wait has returned; the cases expect 1 after a stop request.
    std::atomic<int> waitResult{-1};
    bool waitForStop;

protected:
    void ThreadFunction() override
    {
        // Counted before the wait, so runs == 1 tells that the function was entered, not that it
        // is already waiting.
        ++runs;
        if (waitForStop) waitResult = int(ProcessWaitUntilStopped());
    }
};

TEST(Thread, StartStopAndRestart)
{
    CountingThread thread(true);
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_EQ(thread.Start(0), 0);
    EXPECT_TRUE(thread.IsRunning());
    // The started signal must be up by the time Start returns, with no wait in between.
    EXPECT_TRUE(thread.GetStartedSignal().IsSignaled());
    // The new thread may not have reached its function yet, so 0 and 1 are both right at this
    // point; WaitUntil below settles it.
    EXPECT_EQ(thread.runs.load() <= 1, true);

    // A running thread is left alone.
    EXPECT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(WaitUntil([&] { return thread.runs == 1; }));
    EXPECT_FALSE(thread.IsToStop());

    thread.StopThreadSoon();
    ASSERT_TRUE(thread.GetFinishedSignal().WaitSignal(20000));
    EXPECT_FALSE(thread.IsRunning());
    // The function stores its result before it returns, so the value is final once the finished
    // signal is raised.
    EXPECT_EQ(thread.waitResult, 1);

    // A new run starts with fresh signals: the old stop request does not end it.
    ASSERT_EQ(thread.Start(0), 0);
    EXPECT_FALSE(thread.IsToStop());
    EXPECT_FALSE(thread.GetFinishedSignal().IsSignaled());
    ASSERT_TRUE(WaitUntil([&] { return thread.runs == 2; }));
    EXPECT_TRUE(thread.IsRunning());
    thread.StopThreadNow();
    EXPECT_FALSE(thread.IsRunning());
    // Three calls of Start gave two runs: the one made while the thread was running added none.
    EXPECT_EQ(thread.runs, 2);
}

TEST(Thread, RestartAfterTheFunctionReturnedByItself)
{
    CountingThread thread(false);
    // No stop is called between the rounds, so each Start has to cope with a former thread that
    // ended without being stopped.
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(thread.Start(0), 0);
        ASSERT_TRUE(thread.GetFinishedSignal().WaitSignal(20000));
        EXPECT_EQ(thread.runs, run);
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST(Thread, DestructorStopsAndWaitsForTheThread)
{
    std::atomic<int> runs{0};
    {
        // This thread waits without a limit, so the block can be left only if the destructor asks
        // it to stop.
        CountingThread thread(true);
        ASSERT_EQ(thread.Start(0), 0);
        ASSERT_TRUE(WaitUntil([&] { return thread.runs == 1; }));
        // Copied out because the object, with its counter, is gone after the block.
        runs = thread.runs.load();
    }
    EXPECT_EQ(runs, 1);
}

TEST(Thread, CreationFailureLeavesItNotRunning)
{
    // Make every new thread ask for an impossible stack.
    pthread_attr_t saved, huge;
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    pthread_attr_init(&huge);
    // 2^46 bytes are 64 TiB: the attribute accepts the size, and the failure is expected only when
    // a thread is to be created with it.
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t(1) << 46), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);

    CountingThread thread(true);
    // The default attributes hold for the whole process, so the answer is only kept here and
    // checked once they are restored. A check that left the case before that would make later
    // thread creation fail too.
    const int failed = thread.Start(0);
    ASSERT_EQ(pthread_setattr_default_np(&saved), 0);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&saved);

    EXPECT_NE(failed, 0);
    EXPECT_FALSE(thread.IsRunning());
    // A failed start must not raise the started signal, or a waiter would take the thread for a
    // running one.
    EXPECT_FALSE(thread.GetStartedSignal().IsSignaled());
    EXPECT_EQ(thread.runs, 0);

    // The next start tries again and works.
    ASSERT_EQ(thread.Start(0), 0);
    EXPECT_TRUE(thread.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return thread.runs == 1; }));
}

// A thread object used only for its waits; its thread never runs.
class IdleThread : public LThread {
protected:
    // Empty because the cases call the wait functions from the test's own thread; the object only
    // supplies the stop signal.
    void ThreadFunction() override {}
};

TEST(Thread, WaitResults)
{
    struct {
        const char* what;
        bool stop, signal;
        unsigned int ms;
        LProcessResult want;
    } const kCases[] = {
        {"stop wins when both are raised", true, true, 10000, LProcessResultStopped},
        {"stop alone", true, false, 10000, LProcessResultStopped},
        {"signal alone", false, true, 10000, LProcessResultSuccess},
        {"neither: time-out", false, false, 30, LProcessResultFailure},
        {"neither with no wait", false, false, 0, LProcessResultFailure},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both objects are new for each row, so a stop request or a raised signal does not carry
        // over into the next one.
        IdleThread thread;
        LSignalObject signal;
        // The thread was never started: the request alone must be enough for the waits to see it.
        if (c.stop) thread.StopThreadSoon();
        if (c.signal) signal.Set();
        const auto start = Clock::now();
        EXPECT_EQ(thread.ProcessWaitSignal(signal, c.ms), c.want);
        if (c.stop || c.signal) {
            // Well below the 10000 ms of these rows, so the wait ended because of the signal and
            // not by running out.
            EXPECT_LT(ElapsedMs(start), 5000);
        }
        // The wait never consumes a raised signal.
        EXPECT_EQ(signal.IsSignaled(), c.signal);
    }
}

TEST(Thread, ProcessWaitEndsAtOnceWhenStopped)
{
    IdleThread thread;
    auto start = Clock::now();
    EXPECT_EQ(thread.ProcessWait(30), LProcessResultSuccess);
    EXPECT_GE(ElapsedMs(start), 29);

    thread.StopThreadSoon();
    start = Clock::now();
    EXPECT_EQ(thread.ProcessWait(60000), LProcessResultStopped);
    EXPECT_LT(ElapsedMs(start), 5000);
    EXPECT_TRUE(thread.IsToStop());
}

TEST(Thread, StopRequestFromAnotherThreadEndsAWait)
{
    CountingThread thread(true);
    ASSERT_EQ(thread.Start(0), 0);
    // The stop may arrive just before the wait begins or during it, as runs is raised first; both
    // orders must give the same result.
    ASSERT_TRUE(WaitUntil([&] { return thread.runs == 1; }));
    thread.StopThreadSoon();
    ASSERT_TRUE(thread.GetFinishedSignal().WaitSignal(20000));
    EXPECT_EQ(thread.waitResult, 1);
}

TEST(Thread, GroupWaitWith255EntriesAddsTheStopSignalOnce)
{
    IdleThread thread;
    std::vector<std::unique_ptr<LSignalObject>> signals;
    LSignalObjectGroup group;
    // Fills entries 0 to 254, which leaves index 255 for the stop signal that the wait appends.
    for (int i = 0; i < 255; ++i) {
        signals.push_back(std::make_unique<LSignalObject>());
        ASSERT_TRUE(signals.back()->IsValid());
        group.entries[i] = {signals.back()->fdRead, POLLIN, 0};
    }
    group.count = 255;

    signals[200]->Set();
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 10000), LProcessResultSuccess);
    ASSERT_EQ(group.count, 256u);
    // The stop signal goes behind the caller's entries, so their indexes stay valid and revents
    // can be read by them afterwards.
    EXPECT_EQ(group.entries[255].fd, thread.GetStopSignal().fdRead);
    EXPECT_TRUE(group.entries[200].revents & POLLIN);
    EXPECT_FALSE(group.entries[199].revents & POLLIN);

    // A second wait with the same group does not add it again.
    signals[200]->Reset();
    // Nothing is raised now, so the wait runs out; a stop signal added a second time would show as
    // a count of 257.
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 20), LProcessResultFailure);
    EXPECT_EQ(group.count, 256u);

    signals[0]->Set();
    thread.StopThreadSoon();
    // Signal 0 and the stop are both raised: the stop wins although its entry is the last one.
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 10000), LProcessResultStopped);
    EXPECT_EQ(group.count, 256u);
}

TEST(Thread, FullGroupOfTheCallersOwnStillSeesTheStop)
{
    IdleThread thread;
    std::vector<std::unique_ptr<LSignalObject>> signals;
    LSignalObjectGroup group;
    for (uint64_t i = 0; i < LSignalObjectGroup::kMaxEntries; ++i) {
        signals.push_back(std::make_unique<LSignalObject>());
        ASSERT_TRUE(signals.back()->IsValid());
        group.entries[i] = {signals.back()->fdRead, POLLIN, 0};
    }
    // The caller's own signals take up every entry, so the stop signal has no place to be appended
    // to. The stop must be noticed all the same, with count left as the caller set it.
    group.count = LSignalObjectGroup::kMaxEntries;

    signals[255]->Set();
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 10000), LProcessResultSuccess);
    EXPECT_EQ(group.count, LSignalObjectGroup::kMaxEntries);
    signals[255]->Reset();

    thread.StopThreadSoon();
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 10000), LProcessResultStopped);
    EXPECT_EQ(group.count, LSignalObjectGroup::kMaxEntries);
}

TEST(Thread, PriorityOfACurrentThreadIsReadable)
{
    CountingThread thread(true);
    ASSERT_EQ(thread.Start(LThread::GetPriority(pthread_self())), 0);
    // A real-time request is refused without privileges and must leave the thread working.
    thread.SetPriority(91);
    thread.SetPriority(4);
    EXPECT_TRUE(thread.IsRunning());
    const int priority = LThread::GetPriority(pthread_self());
    EXPECT_TRUE(priority == 0 || priority == 91 || priority > 0);
}

// --- Self-owning threads ---

std::atomic<int> gDetachedLive{0};        // objects not yet destroyed
// Raised on entry to a thread function and lowered as its last step, so 0 after a stop means that
// none is still at work.
std::atomic<int> gDetachedInFunction{0};  // thread functions running

// Works for a while (through the stop-aware wait) or returns at once, then leaves by itself.
class WorkingDetachedThread : public LDetachedThread {
public:
    explicit WorkingDetachedThread(unsigned int workMs_) : workMs(workMs_) { ++gDetachedLive; }
    ~WorkingDetachedThread() override
    {
        // The function reads workMs and runs as this class's override, so it must have ended
        // before the object goes. The live count drops only after that: a count back at its old
        // value also means the thread was stopped.
        StopThreadNow();
        --gDetachedLive;
    }

protected:
    void ThreadFunction() override
    {
        ++gDetachedInFunction;
        // Three kinds of work: wait until stopped, wait for a limited time that a stop can cut
        // short, or, for 0, return at once.
        if (workMs == kLProcessWaitForever)
            (void)ProcessWaitUntilStopped();
        else if (workMs > 0)
            (void)ProcessWait(workMs);
        --gDetachedInFunction;
    }

private:
    unsigned int workMs;
};

TEST(DetachedThread, EndingByItselfLeavesTheListAndFreesIt)
{
    const int before = gDetachedLive;
    LDetachedThreadsOwner owner;
    for (int i = 0; i < 8; ++i) {
        auto* thread = new WorkingDetachedThread(unsigned(i));
        // Inserted before it starts, so that a thread which ends at once is already in the list it
        // has to leave.
        owner.Insert(thread);
        // The pointer is not used after this call: a thread with 0 ms of work may already have
        // ended and been deleted.
        ASSERT_EQ(thread->StartDetached(owner, 20), 0);
    }
    // Both are polled, as leaving the list and lowering the live count need not happen at the same
    // moment.
    ASSERT_TRUE(WaitUntil([&] { return owner.IsEmpty() && gDetachedLive == before; }));
    EXPECT_EQ(gDetachedInFunction, 0);
}

TEST(DetachedThread, StopThreadsNowStopsWaitsAndDeletes)
{
    const int before = gDetachedLive;
    LDetachedThreadsOwner owner;
    for (int i = 0; i < 10; ++i) {
        auto* thread = new WorkingDetachedThread(kLProcessWaitForever);
        owner.Insert(thread);
        ASSERT_EQ(thread->StartDetached(owner, 0), 0);
    }
    // None of the ten can leave by itself, so this number is exact.
    EXPECT_EQ(gDetachedLive, before + 10);
    owner.StopThreadsNow();
    // Checked without polling: StopThreadsNow may return only when the threads have ended and are
    // deleted.
    EXPECT_TRUE(owner.IsEmpty());
    EXPECT_EQ(gDetachedLive, before);
    EXPECT_EQ(gDetachedInFunction, 0);
}

TEST(DetachedThread, DestructOfAListedThreadStopsAndDeletesIt)
{
    const int before = gDetachedLive;
    LDetachedThreadsOwner owner;
    auto* thread = new WorkingDetachedThread(kLProcessWaitForever);
    owner.Insert(thread);
    ASSERT_EQ(thread->StartDetached(owner, 0), 0);
    owner.Destruct(thread);
    EXPECT_EQ(gDetachedLive, before);
    EXPECT_TRUE(owner.IsEmpty());
    // A thread that is not listed is left alone.
    WorkingDetachedThread stranger(0);
    owner.Destruct(&stranger);
    // The one extra object is the stranger itself. It lives on the stack, so Destruct must neither
    // delete it nor count it as its own.
    EXPECT_EQ(gDetachedLive, before + 1);
}

TEST(DetachedThread, StopThreadsNowRacesThreadsThatEndByThemselves)
{
    const int before = gDetachedLive;
    // The fixed seed repeats the same work times and pauses in every run; how the threads
    // interleave still varies.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        LDetachedThreadsOwner owner;
        // Threads 0, 6, 12 and 18 wait for a stop, the other twenty work for 0 to 3 ms.
        for (int i = 0; i < 24; ++i) {
            // Most end within a few milliseconds, on their own, while the owner stops them.
            const unsigned int work = (i % 6 == 0) ? kLProcessWaitForever : unsigned(random() % 4);
            auto* thread = new WorkingDetachedThread(work);
            owner.Insert(thread);
            ASSERT_EQ(thread->StartDetached(owner, 20), 0);
        }
        // Odd rounds pause for up to 2999 µs, about the span of the work times, so the stop meets
        // threads at different stages of ending. Even rounds stop right after the last start.
        if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        owner.StopThreadsNow();
        EXPECT_TRUE(owner.IsEmpty());
        EXPECT_EQ(gDetachedInFunction, 0);
        EXPECT_EQ(gDetachedLive, before);
    }
}

TEST(DetachedThread, OwnerDestructorStopsWhatIsLeft)
{
    const int before = gDetachedLive;
    {
        LDetachedThreadsOwner owner;
        for (int i = 0; i < 4; ++i) {
            auto* thread = new WorkingDetachedThread(kLProcessWaitForever);
            owner.Insert(thread);
            ASSERT_EQ(thread->StartDetached(owner, 0), 0);
        }
    }
    // Leaving the block runs only the owner's destructor, which has to stop and delete all four.
    EXPECT_EQ(gDetachedLive, before);
}

// --- In-process lock ---

TEST(LockObject, IsRecursiveAndExcludesOtherThreads)
{
    LLockObject lock;
    lock.Lock();
    // Without recursion this second call by the holder would block for good.
    lock.Lock();
    std::atomic<bool> entered{false};
    std::atomic<pid_t> otherId{0};
    std::thread other([&] {
        // Published before Lock: while the id is still 0, VGThreadBlockedOrGone answers false, so
        // the wait below cannot end before the thread runs.
        otherId = VGThreadId();
        lock.Lock();
        entered = true;
        lock.Unlock();
    });
    // The other thread blocks in Lock (or, wrongly, gets through and ends).
    ASSERT_TRUE(WaitUntil([&] { return VGThreadBlockedOrGone(otherId); }));
    EXPECT_FALSE(entered);
    lock.Unlock();
    // Still held once: the other thread stays blocked.
    ASSERT_TRUE(WaitUntil([&] { return entered || VGThreadBlockedOrGone(otherId); }));
    EXPECT_FALSE(entered);
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

// --- Machine-wide lock ---

// Counts the attempts the lock makes.
class CountingSystemLock : public LSystemLockMutex {
public:
    using LSystemLockMutex::LSystemLockMutex;
    int attempts = 0;

protected:
    int Decrement(bool wait) override
    {
        // Counted before the call, so attempts that fail are included.
        ++attempts;
        return LSystemLockMutex::Decrement(wait);
    }
};

// A lock name of this test run, and removal of its set afterwards.
class SystemLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the last characters of a name reach its key: the process id goes there, so that
        // runs at the same time never share a set.
        name = std::string("vg.test.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." +
               std::to_string(getpid());
    }
    void TearDown() override
    {
        // Semaphore sets outlive the processes that use them, so the set must be removed by hand.
        // With neither a size nor IPC_CREAT, semget only finds an existing set and gives -1 when
        // there is none.
        const int id = semget(key_t(LSystemLockMutex::MakeKey(name.c_str(), uint32_t(getuid()))), 0, 0);
        if (id >= 0) semctl(id, 0, IPC_RMID);
    }
    static void Release(const LSystemLockMutex& lock)
    {
        // SEM_UNDO enters this increment in the process's undo total, where it balances a
        // decrement made with the same flag. Without it the system would add one more when the
        // process ends.
        struct sembuf up = {0, 1, SEM_UNDO};
        ASSERT_EQ(semop(lock.semaphoreId, &up, 1), 0);
    }
    std::string name;
};

TEST_F(SystemLockTest, SetIsKeyedPerUserAndPrivate)
{
    LSystemLockMutex lock(name.c_str());
    ASSERT_NE(lock.semaphoreId, -1);
    EXPECT_EQ(lock.key, LSystemLockMutex::MakeKey(name.c_str(), uint32_t(getuid())));
    // Both parts must reach the key: the same name for two users, and two names for the same user,
    // give different keys.
    EXPECT_NE(LSystemLockMutex::MakeKey(name.c_str(), 1000), LSystemLockMutex::MakeKey(name.c_str(), 1001));
    EXPECT_NE(LSystemLockMutex::MakeKey("a", 1000), LSystemLockMutex::MakeKey("b", 1000));

    struct semid_ds status;
    ASSERT_EQ(semctl(lock.semaphoreId, 0, IPC_STAT, &status), 0);
    EXPECT_EQ(status.sem_perm.mode & 0777, 0600u);
    EXPECT_EQ(status.sem_perm.uid, geteuid());
    // A new set starts at 1, which means free; 0 means held.
    EXPECT_EQ(semctl(lock.semaphoreId, 0, GETVAL), 1);

    // A second lock of the same name opens the same set without resetting it.
    ASSERT_TRUE(lock.Lock(0));
    LSystemLockMutex again(name.c_str());
    EXPECT_EQ(again.semaphoreId, lock.semaphoreId);
    // Still 0: opening the set again must not put it back to 1, which would free a lock that is
    // held.
    EXPECT_EQ(semctl(again.semaphoreId, 0, GETVAL), 0);
}

TEST_F(SystemLockTest, AttemptsTenMillisecondsApart)
{
    CountingSystemLock lock(name.c_str());
    ASSERT_NE(lock.semaphoreId, -1);
    ASSERT_TRUE(lock.Lock(0));
    EXPECT_EQ(lock.attempts, 1);

    // Now held: every attempt fails until the time is used up.
    struct {
        unsigned int ms;
        // Attempts fall at 0, 10, 20 ms and so on while that is less than ms, and there is at
        // least one. So 20 gives two (0 and 10), 21 gives three (0, 10 and 20), and 0 still gives
        // one.
        int attempts;
    } const kCases[] = {{0, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {25, 3}, {45, 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.ms);
        lock.attempts = 0;
        const auto start = Clock::now();
        // The holder itself is refused: unlike LLockObject, this lock is not recursive.
        EXPECT_FALSE(lock.Lock(c.ms));
        EXPECT_EQ(lock.attempts, c.attempts);
        // One 10 ms pause follows every attempt.
        EXPECT_GE(ElapsedMs(start), 10L * c.attempts - 1);
    }

    Release(lock);
    lock.attempts = 0;
    EXPECT_TRUE(lock.Lock(25));
    EXPECT_EQ(lock.attempts, 1);
}

TEST_F(SystemLockTest, HeldByAnotherProcessUntilItDies)
{
    LSystemLockMutex lock(name.c_str());
    ASSERT_NE(lock.semaphoreId, -1);
    // The child writes to ready once it holds the lock; release keeps it alive until the parent
    // closes its end.
    int ready[2], release[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // While the child kept its own copy of the writing end, its read below would never see the
        // end of the pipe.
        close(release[1]);
        LSystemLockMutex mine(name.c_str());
        // The child leaves through _exit with a code of its own, so the forked copy neither goes
        // on with the other cases nor runs the exit handlers of the test program.
        if (!mine.Lock(20000)) _exit(3);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        char ignored;
        // Nothing is ever written to this pipe: the read returns when the parent closes its end,
        // and only an interrupted call is repeated.
        while (read(release[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        _exit(0);  // the system undoes the decrement
    }
    // With this copy closed, a child that fails early makes the read below return 0 instead of
    // blocking.
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(lock.Lock(25));
    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child never released the lock, so this succeeds only because the system gave the
    // decrement back at its end.
    EXPECT_TRUE(lock.Lock(5000));
    close(ready[0]);
}

TEST_F(SystemLockTest, SetOfAnotherUserIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "handing a set to another user needs root";
    // Someone else made a set under our key and left it open to all.
    const int foreign = semget(key_t(LSystemLockMutex::MakeKey(name.c_str(), uint32_t(getuid()))), 1,
                               IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(foreign, 0);
    struct semid_ds status;
    ASSERT_EQ(semctl(foreign, 0, IPC_STAT, &status), 0);
    status.sem_perm.uid = 65534;
    ASSERT_EQ(semctl(foreign, 0, IPC_SET, &status), 0);
    // A value of 1 makes the set look free, so a refusal below can only come from whose set it is,
    // not from its being held.
    ASSERT_EQ(semctl(foreign, 0, SETVAL, 1), 0);

    LSystemLockMutex lock(name.c_str());
    EXPECT_EQ(lock.semaphoreId, -1);
    EXPECT_FALSE(lock.Lock(0));
    lock.LockForever();  // returns at once without a set
    // Still 1: neither call took anything from the foreign set.
    EXPECT_EQ(semctl(foreign, 0, GETVAL), 1);
}

// --- Command lines on a thread ---

struct RunOutcome {
    // Copies of the two results, as the record they come from is freed by the thread that ran the
    // command.
    LProcessResult result;
    int exitCode;
};

// Plays the caller's part: start the thread, wait for the finished signal, read, release.
RunOutcome RunCommand(const std::string& command)
{
    // Created here but freed by the thread, once releaseSignal is raised.
    auto* data = new ProcessRunData;
    data->command = command.c_str();
    data->finishedSignal.Reset();
    data->releaseSignal.Reset();
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, nullptr, ProcessRunThreadCallback, data), 0);
    EXPECT_TRUE(data->finishedSignal.WaitSignal(60000));
    // Has to be read before the release below; after that the record may be gone.
    const RunOutcome outcome = {data->result.load(), data->exitCode.load()};
    data->releaseSignal.Set();
    pthread_join(thread, nullptr);  // the thread has freed the record
    return outcome;
}

TEST(ProcessRun, ResultsAndExitCodes)
{
    struct {
        const char* command;
        // Tells whether the program could be started, not how it ended: an exit code of 3 and a
        // kill are both a success. An exit code of -1 stands for a program that left none, killed
        // or never started.
        LProcessResult result;
        int exitCode;
    } const kCases[] = {
        {"/bin/sh -c \"exit 3\"", LProcessResultSuccess, 3},
        {"sh -c \"exit 0\"", LProcessResultSuccess, 0},  // found through PATH
        {"/bin/sh -c \"kill -9 $$\"", LProcessResultSuccess, -1},
        {"/nonexistent/program arg", LProcessResultFailure, -1},
        {"", LProcessResultSuccess, 0},
        {"   ", LProcessResultSuccess, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        const RunOutcome outcome = RunCommand(c.command);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
    }
}

TEST(ProcessRun, NoShellReadsTheCommandLine)
{
    char folder[] = "/tmp/vgrunXXXXXX";
    // mkdtemp writes the final name over the X's, so folder has to be a writable array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string marker = std::string(folder) + "/made";
    // Through a shell this would run touch; as an argument vector ";" is only an argument.
    const RunOutcome outcome = RunCommand("/bin/true ; touch " + marker + " $(touch " + marker + ")");
    EXPECT_EQ(outcome.result, LProcessResultSuccess);
    EXPECT_EQ(outcome.exitCode, 0);
    // /bin/true ignores its arguments, so a missing marker shows that neither the ";" nor the
    // "$(...)" was carried out.
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
    rmdir(folder);
}

TEST(ProcessRun, ChildInheritsNoOpenDescriptors)
{
    LSignalObject signal;
    const int leaked = dup(signal.fdRead);  // dup drops close-on-exec: the check must see it
    ASSERT_GE(leaked, 0);
    // The shell looks among its own descriptors and exits with 1 when the number is open there,
    // with 0 when it is not.
    auto probe = [](int fd) {
        return "/bin/sh -c \"test -e /proc/self/fd/" + std::to_string(fd) + " && exit 1; exit 0\"";
    };
    EXPECT_EQ(RunCommand(probe(signal.fdRead)).exitCode, 0);
    EXPECT_EQ(RunCommand(probe(signal.fdWrite)).exitCode, 0);
    // The counter-check: a descriptor without close-on-exec does reach the child, which shows that
    // the probe can find one and gives the two zeros above their meaning.
    EXPECT_EQ(RunCommand(probe(leaked)).exitCode, 1);
    close(leaked);
}

// --- Named threads ---

TEST(DebugThreadTable, KeepsSixtyFourNamesOfFourCharacters)
{
    const uint64_t before = LDebugThreadDataGetCount();
    ASSERT_LT(before, 60u) << "the table is already full";
    char name[8];

    // An unregistered thread cannot be renamed.
    std::thread([&] {
        // Runs on a thread of its own because the test's thread is registered just below; the
        // rename must not add an entry.
        LDebugThreadSetName("NONE");
        EXPECT_FALSE(LDebugThreadGetName(name));
    }).join();

    // Takes one entry for the test's own thread, which the final sum subtracts. The name is cut to
    // its first four characters.
    LDebugThreadDataStartThread("LONGNAME");
    ASSERT_TRUE(LDebugThreadGetName(name));
    EXPECT_STREQ(name, "LONG");
    LDebugThreadSetName("ABCDEFG");
    ASSERT_TRUE(LDebugThreadGetName(name));
    EXPECT_STREQ(name, "ABCD");

    // Seventy threads register at once; all stay alive until every one has looked.
    const int kThreads = 70;
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex; the counters beside it are atomic because the threads change them without
    // holding it.
    int registered = 0;
    std::atomic<int> kept{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            char own[8];
            char want[8];
            if (i == 0) {
                LDebugThreadDataStartThread(nullptr);
                // Without a name the entry gets the last four digits of the kernel's thread id,
                // padded with zeros: 123456 gives "3456" and 70005 gives "0005".
                snprintf(want, sizeof want, "%.4d", int(uint32_t(gettid()) % 10000u));
            } else {
                snprintf(want, sizeof want, "T%02d", i);
                LDebugThreadDataStartThread(want);
            }
            // False for a thread that came when the table was full. Which threads those are
            // changes from run to run, so only their number is checked.
            if (LDebugThreadGetName(own)) {
                ++kept;
                if (strcmp(own, want) != 0) ++wrong;
            }
            std::unique_lock<std::mutex> hold(mutex);
            ++registered;
            changed.notify_all();
            changed.wait(hold, [&] { return registered == kThreads; });
        });
    }
    for (std::thread& t : threads) t.join();
    // All threads have been joined by now, so 64 also shows that a thread which ends keeps its
    // entry.
    EXPECT_EQ(LDebugThreadDataGetCount(), 64u);
    // The entries left after those present before and the test's own: with none before, 63 of the
    // 70 threads are kept.
    EXPECT_EQ(kept, int(64 - before - 1));
    EXPECT_EQ(wrong, 0);
}

}  // namespace
