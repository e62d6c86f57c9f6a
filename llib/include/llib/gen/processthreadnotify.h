// Queued notification data: byte blocks posted from any thread and delivered one at a time, in
// the order posted. A handler delivers on the main loop when the toolkit has installed one
// (the GUI program) and it was made on the main thread; otherwise its owner delivers them on its
// own thread with DeliverQueued, woken by the handler's queued signal (a command-line tool).
#pragma once

#include "llib/gen/process.h"

// --- Main loop ---

// How work reaches the main loop. The toolkit installs its loop at start-up.
struct LMainLoopDispatch {
    // Queues call(data) on the main loop; calls run on the main thread in the order queued.
    // Any thread.
    void (*queue)(void (*call)(void* data), void* data);
};

// dispatch must stay valid for the life of the program; null uninstalls.
void LMainLoopDispatchInstall(const LMainLoopDispatch* dispatch);
const LMainLoopDispatch* LMainLoopDispatchGet();

// True on the thread that started the process.
bool LProcessIsMainThread();

// --- Handler and sender ---

class LQueuedNotifyDataHandlerImpl;

// Mix-in base of an object that receives queued notification data.
class LQueuedNotifyDataHandler {
public:
    // Delivers on the main loop when one is installed and this is the main thread.
    LQueuedNotifyDataHandler();
    // With deliverOnMainLoop false (or no main loop installed) only DeliverQueued delivers.
    explicit LQueuedNotifyDataHandler(bool deliverOnMainLoop);
    virtual ~LQueuedNotifyDataHandler();
    LQueuedNotifyDataHandler(const LQueuedNotifyDataHandler&) = delete;
    LQueuedNotifyDataHandler& operator=(const LQueuedNotifyDataHandler&) = delete;

    // data is the sender's copy (null when it sent none); length is the copy's length, or the
    // length the sender gave when it sent no data.
    virtual void EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length) = 0;

    // Stops delivery: blocks still queued and blocks posted later are dropped. Call it on the
    // thread that delivers.
    void QueuedNotifyDataHandlerDestroy();
    // Delivers every block queued so far, on the calling thread; the number delivered.
    unsigned long DeliverQueued();
    // Raised while blocks wait for delivery; DeliverQueued lowers it.
    LSignalObjectRef GetQueuedSignal() const;
    // True until QueuedNotifyDataHandlerDestroy.
    [[nodiscard]] bool IsNotifyAttached() const;

private:
    friend class LQueuedNotifyDataSender;
    LQueuedNotifyDataHandlerImpl* impl;  // owned (one reference; queued main-loop calls hold others)
};

// A plain value any thread may hold; it must not outlive its handler object.
class LQueuedNotifyDataSender {
public:
    LQueuedNotifyDataSender() = default;
    explicit LQueuedNotifyDataSender(LQueuedNotifyDataHandler* target) : handler(target) {}

    // Copies length bytes of data (none when data is null) and queues them with id. Nothing
    // without a handler, after the handler was detached, or when the copy cannot be made.
    void PostNotify(unsigned int id, const void* data, unsigned long length) const;
    void NotifyData(unsigned int id) const { PostNotify(id, nullptr, 0); }

    LQueuedNotifyDataHandler* handler = nullptr;  // not owned
};
