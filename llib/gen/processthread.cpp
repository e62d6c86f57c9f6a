// Worker-thread jobs: the relay on the worker and the runner on the calling thread.
#include "llib/gen/processthread.h"
#include "llib/gen/charsets.h"

#include <pthread.h>
#include <time.h>

#include <cstring>

// --- Relay on the worker ---

void LProcessThreadInterface::SetError(const char* text)
{
    LProcessInterfaceNested::SetError(text);
    if (!text) text = "";
    sender.PostNotify(kLProcessThreadNotifyError, text, strlen(text) + 1);
}

void LProcessThreadInterface::SetStatus(const char* text, int level)
{
    parent.SetStatus(text, level);
    LProcessThreadStatusRecord record;
    memset(&record, 0, sizeof record);
    LCopyUTF8Cut(record.text, sizeof record.text, text);
    record.level = level;
    sender.PostNotify(kLProcessThreadNotifyStatus, &record, sizeof record);
}

void LProcessThreadInterface::SetProgress(double fraction)
{
    parent.SetProgress(fraction);
    sender.PostNotify(kLProcessThreadNotifyProgress, &fraction, sizeof fraction);
}

void LProcessThreadInterface::SetProgressIndeterminateOn()
{
    parent.SetProgressIndeterminateOn();
    sender.NotifyData(kLProcessThreadNotifyIndeterminateOn);
}

void LProcessThreadInterface::SetProgressIndeterminateOff()
{
    parent.SetProgressIndeterminateOff();
    sender.NotifyData(kLProcessThreadNotifyIndeterminateOff);
}

// --- Worker ---

// Reports reach the main loop only when the caller waits on the main thread: a caller on
// another thread gets them replayed on its own thread by Run.
LProcessThreadBase::LProcessThreadBase(LProcessInterface& callerInterface)
    : LThread("PTHR"), LQueuedNotifyDataHandler(LMainLoopDispatchGet() != nullptr && LProcessIsMainThread()),
      caller(callerInterface)
{
}

LProcessThreadBase::~LProcessThreadBase()
{
    StopThreadNow();
    QueuedNotifyDataHandlerDestroy();
}

void LProcessThreadBase::ThreadFunction()
{
    LProcessThreadInterface relay(*this, this);
    result.store(RunJob(relay));
    doneSignal.Set();
}

// --- Runner ---

static void LProcessThreadSleepMs(unsigned int ms)
{
    struct timespec want = {time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
    struct timespec left;
    while (nanosleep(&want, &left) != 0) want = left;
}

LProcessResult LProcessThreadBase::Run()
{
    if (!doneSignal.IsValid() || GetQueuedSignal().fdRead < 0) return LProcessResultFailure;
    if (Start(GetPriority(pthread_self())) != 0 || !GetStartedSignal().IsSignaled()) {
        QueuedNotifyDataHandlerDestroy();
        return LProcessResultFailure;
    }

    // The caller waits for the end of the job or for reports to replay, whichever comes first;
    // on the main thread the main loop may have replayed them already.
    bool cancelled = false;
    for (;;) {
        LSignalObjectGroup group;
        group.entries[0].fd = doneSignal.fdRead;
        group.entries[0].events = POLLIN;
        group.entries[1].fd = GetQueuedSignal().fdRead;
        group.entries[1].events = POLLIN;
        group.count = 2;
        const LProcessResult wait = caller.ProcessWaitSignalObjectGroupForever(group);
        if (wait == LProcessResultStopped) {
            cancelled = true;
            break;
        }
        if (doneSignal.IsSignaled()) break;
        if (DeliverQueued() == 0 && wait == LProcessResultFailure) (void)caller.ProcessWait(10);
    }

    LProcessResult outcome;
    if (cancelled) {
        StopThreadSoon();
        caller.SetStatus("Waiting for the process to stop", 0);
        while (IsRunning()) {
            (void)caller.IsToStop();
            LProcessThreadSleepMs(10);
        }
        outcome = LProcessResultStopped;
    } else {
        // The job's last reports (its error text above all) were posted before it signalled
        // the end: they are replayed before the runner returns.
        while (DeliverQueued() != 0) {
        }
        outcome = result.load();
    }
    QueuedNotifyDataHandlerDestroy();
    return outcome;
}

void LProcessThreadBase::EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length)
{
    if (IsToStop()) return;
    switch (id) {
    case kLProcessThreadNotifyError: {
        const char* text = static_cast<const char*>(data);
        if (text && length > 0 && memchr(text, 0, length)) caller.SetError(text);
        break;
    }
    case kLProcessThreadNotifyStatus: {
        if (!data || length != sizeof(LProcessThreadStatusRecord)) break;
        LProcessThreadStatusRecord record;
        memcpy(&record, data, sizeof record);
        record.text[sizeof record.text - 1] = 0;
        caller.SetStatus(record.text, record.level);
        break;
    }
    case kLProcessThreadNotifyProgress: {
        if (!data || length != sizeof(double)) break;
        double fraction;
        memcpy(&fraction, data, sizeof fraction);
        caller.SetProgress(fraction);
        break;
    }
    case kLProcessThreadNotifyIndeterminateOn:
        caller.SetProgressIndeterminateOn();
        break;
    case kLProcessThreadNotifyIndeterminateOff:
        caller.SetProgressIndeterminateOff();
        break;
    default:
        break;
    }
}
