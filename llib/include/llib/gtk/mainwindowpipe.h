// The single-instance hand-over of the main window: a later start connects to the running
// program's socket and sends its arguments as one CopyData record; the running program reads
// it on a connection thread, checks it and hands it to its main window on the main thread.
#pragma once

#include <cstddef>

#include "llib/gui/mainwindow.h"
#include "llib/unix/pipe.h"

// The record's size on the wire: the count, then 128 slots of 260 bytes.
constexpr size_t kCopyDataSize = 4 + size_t(CopyData::kSlots) * CopyData::kSlotSize;
static_assert(sizeof(CopyData) == kCopyDataSize, "the record is sent as raw memory");

// Copies size bytes into record when they form a sound record: exactly 33,284 bytes, a count
// of 1 to 128 and a zero inside every slot. False leaves record untouched.
[[nodiscard]] bool LCopyDataAccept(const void* bytes, size_t size, CopyData& record);

// Reads one record from its connection and queues it for the main window.
class LMainWindowPipeListenerThread : public LPipeListenerThreadBase {
public:
    explicit LMainWindowPipeListenerThread(int descriptor) : LPipeListenerThreadBase(descriptor) {}
    ~LMainWindowPipeListenerThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override;
};

// Sends this program's arguments on a connected socket.
class LMainWindowSendThread : public LThread {
public:
    // The record is built now, from gargc/gargv; pipe stays the caller's.
    explicit LMainWindowSendThread(LNamedPipeRef& pipe);
    ~LMainWindowSendThread() override;

    // Arguments left out because they do not fit a slot.
    int nRefused = 0;
    bool bSent = false;  // the whole record went out

protected:
    void ThreadFunction() override;

private:
    LNamedPipeRef& pipe;  // not owned
    CopyData* pRecord;    // owned
};

// True when another instance took this one's arguments (an argument too long for a slot is
// left out with a line on the error output).
[[nodiscard]] bool LMainWindowInstanceAlreadyRunning(const char* productName);
// (Re)starts the listener on the product's socket; stops and deletes it, with every connection
// thread, waiting for them.
void LMainWindowListenerStart(const char* productName);
void LMainWindowListenerStop();
typedef LPipeListenerWithThreads<LMainWindowPipeListenerThread> LMainWindowListenerType;
// The running listener, or null.
LMainWindowListenerType* LMainWindowListener();
// Fills the single-instance entries of services.
void LMainWindowPipeServicesSet(LMainWindowServices& services);
