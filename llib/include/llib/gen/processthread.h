// Worker-thread jobs: Process(iface, LProcessThreadData<T>) runs Process(LProcessInterface&, T&)
// on a worker while the calling thread waits through iface; the worker's reports travel back as
// queued notification data and are replayed on iface, on the calling thread, in order.
#pragma once

#include <atomic>
#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/processthreadnotify.h"
#include "llib/gen/thread.h"

// The record of the runner: the job record it runs (not owned).
template <class T>
struct LProcessThreadData {
    T* job = nullptr;
};

// Ids of the reports the worker relays.
enum : unsigned int {
    kLProcessThreadNotifyError = 0,                  // the text and its terminator
    kLProcessThreadNotifyStatus = 1,                 // LProcessThreadStatusRecord
    kLProcessThreadNotifyProgress = 2,               // one double
    kLProcessThreadNotifyIndeterminateOn = 3,        // no data
    kLProcessThreadNotifyIndeterminateOff = 4,       // no data
};

struct LProcessThreadStatusRecord {
    char text[260];  // at most 259 bytes, cut on a character boundary, zero-terminated
    int32_t level;
};
static_assert(sizeof(LProcessThreadStatusRecord) == 264, "status record is 264 bytes");

// The job's interface on the worker: stop tests and waits go to the worker thread object, so a
// stop request of the runner ends them; reports are posted to the runner.
class LProcessThreadInterface : public LProcessInterfaceNested {
public:
    LProcessThreadInterface(LThread& thread, LQueuedNotifyDataHandler* runner)
        : LProcessInterfaceNested(thread), sender(runner)
    {
    }

    void SetError(const char* text) override;
    void SetStatus(const char* text, int level) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

    LQueuedNotifyDataSender sender;
};

// The worker thread and the runner's notification handler. The typed job is LProcessThread<T>.
class LProcessThreadBase : public LThread, public LQueuedNotifyDataHandler {
public:
    explicit LProcessThreadBase(LProcessInterface& callerInterface);
    ~LProcessThreadBase() override;

    // Starts the worker with the calling thread's priority, waits through the caller's
    // interface while replaying the reports, and tears down. A cancel raises the worker's stop
    // signal, shows "Waiting for the process to stop" and gives 1 once the worker has left its
    // job; reports after the cancel are dropped. Otherwise the job's result, after every report
    // it made has been replayed. 2 when the worker cannot be started.
    LProcessResult Run();

    // Replays one report on the caller's interface; ignored once a stop was requested.
    void EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length) override;

protected:
    void ThreadFunction() override;
    // Runs the job on the worker.
    virtual LProcessResult RunJob(LProcessInterface& job) = 0;

    LProcessInterface& caller;  // not owned
    LSignalObject doneSignal;   // raised by the worker once the job has returned
    std::atomic<LProcessResult> result{LProcessResultFailure};
};

template <class T>
class LProcessThread : public LProcessThreadBase {
public:
    LProcessThread(LProcessInterface& callerInterface, T& record) : LProcessThreadBase(callerInterface), job(&record) {}
    // The worker uses job: it ends before the member goes.
    ~LProcessThread() override { StopThreadNow(); }

protected:
    LProcessResult RunJob(LProcessInterface& iface) override { return Process(iface, *job); }

    T* job;  // not owned
};

template <class T>
LProcessResult Process(LProcessInterface& iface, LProcessThreadData<T>& data)
{
    if (!data.job) return LProcessResultFailure;
    LProcessThread<T> thread(iface, *data.job);
    return thread.Run();
}
