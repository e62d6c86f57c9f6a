// Queued notification data: a locked FIFO per handler, drained on the main loop or by the owner.
#include "llib/gen/processthreadnotify.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "llib/gen/thread.h"

// --- Main loop ---

static std::atomic<const LMainLoopDispatch*> gLMainLoopDispatch{nullptr};

void LMainLoopDispatchInstall(const LMainLoopDispatch* dispatch)
{
    gLMainLoopDispatch.store(dispatch);
}

const LMainLoopDispatch* LMainLoopDispatchGet()
{
    return gLMainLoopDispatch.load();
}

bool LProcessIsMainThread()
{
    return pid_t(syscall(SYS_gettid)) == getpid();
}

// --- Handler implementation ---

namespace {
struct LQueuedNotifyBlock {
    unsigned int id;
    void* copy;            // malloc'ed, null when the sender gave no data
    unsigned long length;  // of the copy, or the sender's length without data
};
}  // namespace

class LQueuedNotifyDataHandlerImpl {
public:
    LQueuedNotifyDataHandlerImpl(LQueuedNotifyDataHandler* owner, bool mainLoop)
        : interface(owner), deliverOnMainLoop(mainLoop)
    {
    }

    void Retain() { references.fetch_add(1); }
    void Release()
    {
        if (references.fetch_sub(1) == 1) delete this;
    }

    void Post(unsigned int id, const void* data, unsigned long length)
    {
        LQueuedNotifyBlock block = {id, nullptr, length};
        if (data) {
            // One byte more, so that an empty copy still has an address.
            if (length >= ~0ul) return;
            block.copy = malloc(length + 1);
            if (!block.copy) return;
            memcpy(block.copy, data, length);
        }
        const LMainLoopDispatch* dispatch = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!interface) {
                free(block.copy);
                return;
            }
            queue.push_back(block);
            queued.Set();
            if (deliverOnMainLoop) dispatch = LMainLoopDispatchGet();
            // The main-loop call keeps this object alive until it has run.
            if (dispatch) Retain();
        }
        if (dispatch) dispatch->queue(&LQueuedNotifyDataHandlerImpl::MainLoopCall, this);
    }

    // Delivers the oldest block; false when there was none or the handler is detached.
    bool DeliverOne()
    {
        LQueuedNotifyBlock block;
        LQueuedNotifyDataHandler* target;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!interface || queue.empty()) return false;
            block = queue.front();
            queue.pop_front();
            if (queue.empty()) queued.Reset();
            target = interface;
        }
        target->EvQueuedNotifyData(block.id, block.copy, block.length);
        free(block.copy);
        return true;
    }

    void Detach()
    {
        std::deque<LQueuedNotifyBlock> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            interface = nullptr;
            dropped.swap(queue);
            queued.Reset();
        }
        for (LQueuedNotifyBlock& block : dropped) free(block.copy);
    }

    unsigned long Pending()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return interface ? (unsigned long)(queue.size()) : 0;
    }

    bool IsAttached()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return interface != nullptr;
    }

    LSignalObjectRef QueuedSignal() const { return queued.GetRef(); }

private:
    ~LQueuedNotifyDataHandlerImpl() { Detach(); }

    static void MainLoopCall(void* data)
    {
        LQueuedNotifyDataHandlerImpl* impl = static_cast<LQueuedNotifyDataHandlerImpl*>(data);
        (void)impl->DeliverOne();
        impl->Release();
    }

    std::mutex mutex;                      // guards interface and queue
    LQueuedNotifyDataHandler* interface;   // not owned; null once detached
    const bool deliverOnMainLoop;
    std::deque<LQueuedNotifyBlock> queue;  // the copies are owned
    LSignalObject queued;                  // raised while queue holds blocks
    std::atomic<int> references{1};
};

// --- Handler ---

LQueuedNotifyDataHandler::LQueuedNotifyDataHandler()
    : LQueuedNotifyDataHandler(LMainLoopDispatchGet() != nullptr && LProcessIsMainThread())
{
}

LQueuedNotifyDataHandler::LQueuedNotifyDataHandler(bool deliverOnMainLoop)
    : impl(new LQueuedNotifyDataHandlerImpl(this, deliverOnMainLoop))
{
}

LQueuedNotifyDataHandler::~LQueuedNotifyDataHandler()
{
    QueuedNotifyDataHandlerDestroy();
    impl->Release();
}

void LQueuedNotifyDataHandler::QueuedNotifyDataHandlerDestroy()
{
    impl->Detach();
}

unsigned long LQueuedNotifyDataHandler::DeliverQueued()
{
    // Only what is queued now: blocks posted during delivery wait for the next call.
    unsigned long delivered = 0;
    for (unsigned long pending = impl->Pending(); delivered < pending && impl->DeliverOne();) ++delivered;
    return delivered;
}

LSignalObjectRef LQueuedNotifyDataHandler::GetQueuedSignal() const
{
    return impl->QueuedSignal();
}

bool LQueuedNotifyDataHandler::IsNotifyAttached() const
{
    return impl->IsAttached();
}

// --- Sender ---

void LQueuedNotifyDataSender::PostNotify(unsigned int id, const void* data, unsigned long length) const
{
    if (handler) handler->impl->Post(id, data, length);
}
