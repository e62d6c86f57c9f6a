// Worker-thread jobs and queued notification data without a main loop: reports are replayed on
// the thread that runs the job, in order, and none after a cancel or a detach.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "llib/gen/processthread.h"

namespace {

// Records every report with the thread it arrived on. Waits poll in short slices so that a
// test can ask for a stop from a report.
class RecordingInterface : public LProcessInterfaceVoid {
public:
    std::vector<std::string> reports;
    // Runs parallel to reports: entry i is the thread that delivered report i.
    std::vector<std::thread::id> threads;
    // Nothing here clears it, so once it is set each later wait answers stopped.
    std::atomic<bool> stop{false};
    std::string stopOnStatus;  // a status text that makes the next wait answer 1
    int waits = 0;
    unsigned int slowWaitMs = 0;  // a caller that only looks after this long

    bool IsToStop() override { return stop.load(); }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override
    {
        // Waits in slices of 5 ms and looks at the stop flag before each one. The time is tested
        // after a slice, so it rounds up: with ms = 12, waited runs through 0, 5, 10 and 15, which
        // makes four slices. Even ms = 0 waits one slice.
        ++waits;
        // Sleeps before looking at the group, which gives the worker time to finish and queue
        // everything.
        if (slowWaitMs) (void)LProcessInterfaceVoid::ProcessWait(slowWaitMs);
        for (unsigned int waited = 0;; waited += 5) {
            // Tested before the group, so a stop request wins over a signal that is already set.
            if (stop.load()) return LProcessResultStopped;
            if (LProcessInterfaceVoid::ProcessWaitSignalObjectGroup(group, 5) == LProcessResultSuccess)
                return LProcessResultSuccess;
            if (ms != kLProcessWaitForever && waited >= ms) return LProcessResultFailure;
        }
    }
    void SetError(const char* text) override { Add(std::string("error ") + text); }
    void SetStatus(const char* text, int level) override
    {
        // Recorded before the stop is raised, so the status that triggers the stop is itself in
        // the list.
        Add("status " + std::to_string(level) + " " + text);
        if (!stopOnStatus.empty() && stopOnStatus == text) stop = true;
    }
    // The cast truncates; the quarters used by the tests are exact in binary, so 0.75 gives 75 and
    // not 74.
    void SetProgress(double fraction) override { Add("progress " + std::to_string(int(fraction * 100))); }
    void SetProgressIndeterminateOn() override { Add("on"); }
    void SetProgressIndeterminateOff() override { Add("off"); }

private:
    // Takes no lock: the vectors rely on reports arriving on one thread, which is what the tests
    // check through the recorded ids.
    void Add(const std::string& report)
    {
        reports.push_back(report);
        threads.push_back(std::this_thread::get_id());
    }
};

// A job record whose Process runs a scripted body on the worker.
struct ScriptedJob {
    // A plain function pointer, so a body can't capture anything and reaches its test's data
    // through record.
    LProcessResult (*body)(LProcessInterface& job, ScriptedJob& record) = nullptr;
    // Not atomic: the worker writes it and the test reads it only after the run has returned.
    std::thread::id workerThread;
    std::string text;
    std::atomic<bool> sawStop{false};
};

}  // namespace

// Reached on the worker: the Process call in RunScripted takes the record from data.job and ends
// up in this overload for ScriptedJob. The thread id is stored before the body starts, so it is
// set whatever the body does.
LProcessResult Process(LProcessInterface& job, ScriptedJob& record)
{
    record.workerThread = std::this_thread::get_id();
    return record.body(job, record);
}

static LProcessResult RunScripted(LProcessInterface& caller, ScriptedJob& job)
{
    // Holds only a pointer to the caller's record and lives no longer than this call, so the
    // worker must be done with both when Process returns.
    LProcessThreadData<ScriptedJob> data;
    data.job = &job;
    return Process(caller, data);
}

TEST(ProcessThread, ReportsArriveInOrderOnTheCallingThreadIncludingTheLastError)
{
    ScriptedJob job;
    job.body = [](LProcessInterface& iface, ScriptedJob&) {
        iface.SetStatus("Decoding", 0);
        iface.SetProgressIndeterminateOn();
        iface.SetProgressIndeterminateOff();
        for (int i = 1; i <= 4; ++i) iface.SetProgress(i / 4.0);
        iface.SetStatus("detail", 1);
        // The error is the very last thing the job does before it fails.
        iface.SetErrorF("The file %s is damaged.", "a.dng");
        return LProcessResultFailure;
    };
    RecordingInterface caller;
    // By the time the caller looks, the job has ended: every report is still to be replayed.
    caller.slowWaitMs = 50;
    EXPECT_EQ(RunScripted(caller, job), LProcessResultFailure);
    const std::vector<std::string> expected = {"status 0 Decoding", "on", "off", "progress 25", "progress 50",
                                               "progress 75", "progress 100", "status 1 detail",
                                               "error The file a.dng is damaged."};
    EXPECT_EQ(caller.reports, expected);
    // The job ran on a thread of its own, yet the loop below finds each report on the caller's
    // thread.
    EXPECT_NE(job.workerThread, std::this_thread::get_id());
    for (const std::thread::id& id : caller.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ProcessThread, CallerOnAnotherThreadGetsTheReportsOnItsOwnThread)
{
    ScriptedJob job;
    job.body = [](LProcessInterface& iface, ScriptedJob&) {
        iface.SetError("no luck");
        return LProcessResultFailure;
    };
    RecordingInterface caller;
    std::thread::id callerThread;
    LProcessResult result = LProcessResultSuccess;
    // This thread plays the caller, so it is not the one that runs the test. The lambda writes
    // callerThread and result by reference; the join below must come before they are read.
    std::thread runner([&] {
        callerThread = std::this_thread::get_id();
        result = RunScripted(caller, job);
    });
    runner.join();
    EXPECT_EQ(result, LProcessResultFailure);
    ASSERT_EQ(caller.reports, std::vector<std::string>{"error no luck"});
    // The id of the runner, so neither the worker nor the test's main thread may have delivered
    // the report.
    EXPECT_EQ(caller.threads[0], callerThread);
}

TEST(ProcessThread, JobWithoutReportsGivesItsResultAndNothingElse)
{
    ScriptedJob job;
    job.body = [](LProcessInterface& iface, ScriptedJob&) {
        // The job's own waits watch the worker's stop signal, not the caller's.
        return iface.ProcessWait(20) == LProcessResultSuccess ? LProcessResultSuccess : LProcessResultFailure;
    };
    RecordingInterface caller;
    EXPECT_EQ(RunScripted(caller, job), LProcessResultSuccess);
    EXPECT_TRUE(caller.reports.empty());
    // The caller's wait is used even when there is nothing to replay; that is how a stop request
    // would be noticed.
    EXPECT_GE(caller.waits, 1);
}

TEST(ProcessThread, CancelStopsTheWorkerShowsWaitingAndDropsLaterReports)
{
    ScriptedJob job;
    job.body = [](LProcessInterface& iface, ScriptedJob& record) {
        // Starts the chain of the cancel: the caller replays this status, raises its stop flag,
        // and its next wait answers stopped. The runner then asks the worker to stop, which ends
        // the wait below.
        iface.SetStatus("working", 0);
        // Ends only through the runner's stop request.
        record.sawStop = iface.ProcessWaitUntilStopped() == LProcessResultStopped && iface.IsToStop();
        iface.SetStatus("after the cancel", 0);
        iface.SetError("must not be shown");
        // Whatever the job answers, a cancelled run is stopped.
        return LProcessResultSuccess;
    };
    RecordingInterface caller;
    caller.stopOnStatus = "working";
    // The job itself answers success, so this result comes from the cancel.
    EXPECT_EQ(RunScripted(caller, job), LProcessResultStopped);
    EXPECT_TRUE(job.sawStop);
    // The second status comes from the runner, not the job. The two reports the job makes after
    // the stop are missing.
    const std::vector<std::string> expected = {"status 0 working", "status 0 Waiting for the process to stop"};
    EXPECT_EQ(caller.reports, expected);
}

TEST(ProcessThread, StatusTextIsCutTo259BytesOnACharacterBoundary)
{
    struct CutCase {
        const char* what;
        std::string text;
        size_t expectedLength;
    };
    // In the third case the two-byte character takes bytes 259 and 260. Keeping 259 bytes would
    // leave a lone 0xC3 at the end, so the cut moves back to 258.
    const CutCase kCases[] = {
        {"300 ASCII bytes", std::string(300, 'x'), 259},
        {"exactly 259 bytes", std::string(259, 'y'), 259},
        {"a two-byte character across the cut", std::string(258, 'z') + "\xC3\xA9" + "tail", 258},
        {"empty", std::string(), 0},
    };
    for (const CutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ScriptedJob job;
        job.text = c.text;
        job.body = [](LProcessInterface& iface, ScriptedJob& record) {
            iface.SetStatus(record.text.c_str(), 1);
            return LProcessResultSuccess;
        };
        RecordingInterface caller;
        EXPECT_EQ(RunScripted(caller, job), LProcessResultSuccess);
        // An empty text still counts as a report and must arrive.
        ASSERT_EQ(caller.reports.size(), 1u);
        EXPECT_EQ(caller.reports[0], "status 1 " + c.text.substr(0, c.expectedLength));
    }
}

TEST(ProcessThread, RunnerWithoutJobRecordFails)
{
    RecordingInterface caller;
    // The job pointer is left unset, so there is nothing to run and the result must be a failure
    // without a report.
    LProcessThreadData<ScriptedJob> data;
    EXPECT_EQ(Process(caller, data), LProcessResultFailure);
    EXPECT_TRUE(caller.reports.empty());
}

// --- Queued notification data on demand ---

namespace {
class Collector : public LQueuedNotifyDataHandler {
public:
    // With false the handler delivers nothing by itself; data waits in the queue until
    // DeliverQueued is called.
    Collector() : LQueuedNotifyDataHandler(false) {}
    struct Block {
        unsigned int id;
        // Kept apart from bytes, which is "" both for a null pointer and for an empty block.
        bool hasData;
        std::string bytes;
        unsigned long length;
    };
    std::vector<Block> blocks;

    void EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length) override
    {
        // Copies the bytes, so later checks don't depend on how long data stays valid. The length
        // is stored as received, since a null block may carry one too.
        blocks.push_back({id, data != nullptr, data ? std::string(static_cast<const char*>(data), length) : "",
                          length});
    }
};
}  // namespace

TEST(QueuedNotifyData, DeliversCopiesInOrderOnlyWhenAsked)
{
    Collector handler;
    LQueuedNotifyDataSender sender(&handler);
    EXPECT_FALSE(handler.GetQueuedSignal().IsSignaled());
    char buffer[8] = "first";
    sender.PostNotify(1, buffer, 5);
    strcpy(buffer, "reused");  // the sender copied the bytes
    // Without data the length is not a byte count to copy; it reaches the handler as the plain
    // number 42.
    sender.PostNotify(3, nullptr, 42);
    sender.NotifyData(4);
    EXPECT_TRUE(handler.blocks.empty());
    EXPECT_TRUE(handler.GetQueuedSignal().IsSignaled());
    // Gives the number of blocks handed over. Draining the queue also lowers the signal, and the
    // second call at the end finds nothing.
    EXPECT_EQ(handler.DeliverQueued(), 3u);
    EXPECT_FALSE(handler.GetQueuedSignal().IsSignaled());
    ASSERT_EQ(handler.blocks.size(), 3u);
    EXPECT_EQ(handler.blocks[0].id, 1u);
    EXPECT_EQ(handler.blocks[0].bytes, "first");
    EXPECT_EQ(handler.blocks[1].id, 3u);
    EXPECT_FALSE(handler.blocks[1].hasData);
    EXPECT_EQ(handler.blocks[1].length, 42u);
    EXPECT_EQ(handler.blocks[2].id, 4u);
    EXPECT_EQ(handler.blocks[2].length, 0u);
    EXPECT_EQ(handler.DeliverQueued(), 0u);
}

TEST(QueuedNotifyData, PostsFromWorkersKeepEachSendersOrder)
{
    Collector handler;
    const int kThreads = 4;
    const int kPosts = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&handler, t] {
            // Each worker has its own sender on the one shared handler; only the order within a
            // sender is promised.
            LQueuedNotifyDataSender sender(&handler);
            // Passes the address of the loop counter, which changes right after the call, so a
            // late copy would show as a wrong number.
            for (int i = 0; i < kPosts; ++i) sender.PostNotify(unsigned(t), &i, sizeof i);
        });
    // Deliver while the workers are still posting.
    size_t delivered = 0;
    while (delivered < size_t(kThreads * kPosts)) {
        // Delivery happens on this thread alone, so blocks needs no lock. If no signal comes
        // within a second the loop ends, and the count below fails instead of the test hanging.
        if (handler.GetQueuedSignal().WaitSignal(1000)) delivered += handler.DeliverQueued();
        else break;
    }
    // Needed after a timeout as well: destroying a thread that is still joinable ends the program.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(handler.blocks.size(), size_t(kThreads * kPosts));
    // The number expected next from each sender. Blocks of different senders may mix, but those
    // with id 2 must carry 0, 1, 2 and so on up to 499.
    int next[kThreads] = {};
    for (const Collector::Block& block : handler.blocks) {
        // Stops the test before an unknown id is used as an index into next.
        ASSERT_LT(block.id, unsigned(kThreads));
        int value;
        ASSERT_EQ(block.bytes.size(), sizeof value);
        // The string's bytes need not be aligned for an int, so they are copied out.
        memcpy(&value, block.bytes.data(), sizeof value);
        EXPECT_EQ(value, next[block.id]++);
    }
}

TEST(QueuedNotifyData, NothingIsDeliveredAfterDetach)
{
    Collector handler;
    LQueuedNotifyDataSender sender(&handler);
    sender.NotifyData(1);  // queued at the moment of the detach
    EXPECT_TRUE(handler.IsNotifyAttached());
    // Drops what is already queued and turns away later posts; the signal must be down too, or a
    // waiting loop would wake for nothing.
    handler.QueuedNotifyDataHandlerDestroy();
    EXPECT_FALSE(handler.IsNotifyAttached());
    sender.NotifyData(2);  // posted afterwards
    EXPECT_FALSE(handler.GetQueuedSignal().IsSignaled());
    EXPECT_EQ(handler.DeliverQueued(), 0u);
    EXPECT_TRUE(handler.blocks.empty());
    // A sender without a handler does nothing.
    LQueuedNotifyDataSender().NotifyData(3);
}
