// The single-instance hand-over: the record check, the connection thread that reads one record
// and queues it for the main thread, the send thread of a later start, and the listener that
// the main window runs.
#include "llib/gtk/mainwindowpipe.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <gtk/gtk.h>

#include "llib/gen/locale.h"
#include "llib/gen/processthreadnotify.h"

// --- The record ---

bool LCopyDataAccept(const void* bytes, size_t size, CopyData& record)
{
    if (!bytes || size != kCopyDataSize) return false;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    int32_t count;
    memcpy(&count, p, sizeof count);
    if (count < 1 || count > CopyData::kSlots) return false;
    for (int i = 0; i < CopyData::kSlots; ++i)
        if (!memchr(p + 4 + size_t(i) * CopyData::kSlotSize, 0, CopyData::kSlotSize)) return false;
    memcpy(&record, bytes, kCopyDataSize);
    return true;
}

// --- Receiving ---

// On the main thread: the record reaches a main window that is shown and not closing.
static void LMainWindowDeliverRecord(void* data)
{
    CopyData* record = static_cast<CopyData*>(data);
    LMainWindow* window = LMainWindow::pInstance;
    if (window && window->hView && gtk_widget_get_parent(window->hView) && !window->bClosing)
        window->MainWindowReceivedArguments(*record);
    delete record;
}

void LMainWindowPipeListenerThread::ThreadFunction()
{
    unsigned char* buffer = new (std::nothrow) unsigned char[kCopyDataSize];
    if (!buffer) return;
    size_t got = 0;
    bool complete = false;
    while (!complete) {
        // Would-block and interrupted reads come back here: the wait, not a busy loop.
        if (ProcessWaitSignalForever(LSignalObjectRef(fd, -1)) != LProcessResultSuccess) break;
        if (IsToStop()) break;
        ssize_t n = recv(fd, buffer + got, kCopyDataSize - got, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            break;
        }
        if (n == 0) break;  // the sender closed before the record was whole
        got += size_t(n);
        complete = got == kCopyDataSize;
    }
    CopyData* record = complete ? new (std::nothrow) CopyData : nullptr;
    const LMainLoopDispatch* dispatch = LMainLoopDispatchGet();
    if (record && dispatch && LCopyDataAccept(buffer, got, *record)) {
        dispatch->queue(LMainWindowDeliverRecord, record);
        record = nullptr;
    }
    delete record;
    delete[] buffer;
}

// --- Sending ---

LMainWindowSendThread::LMainWindowSendThread(LNamedPipeRef& pipe_) : LThread("SEND"), pipe(pipe_), pRecord(new CopyData())
{
    LCopyDataFromArguments(*pRecord, gargc, gargv, &nRefused);
}

LMainWindowSendThread::~LMainWindowSendThread()
{
    StopThreadNow();
    delete pRecord;
}

void LMainWindowSendThread::ThreadFunction()
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pRecord);
    size_t sent = 0;
    int budget = 5000;
    if (pipe.fd < 0) return;
    while (!IsToStop()) {
        ssize_t n = send(pipe.fd, bytes + sent, kCopyDataSize - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            if (sent == kCopyDataSize) {
                bSent = true;
                return;
            }
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
        struct pollfd entry = {pipe.fd, POLLOUT, 0};
        int ready = poll(&entry, 1, 200);
        if (ready < 0 && errno != EINTR) return;
        if (ready == 0) {
            budget -= 2;
            if (budget < 3) return;
        }
    }
}

bool LMainWindowInstanceAlreadyRunning(const char* productName)
{
    LNamedPipeRef pipe;
    pipe._Open(productName, nullptr);
    if (pipe.fd < 0) return false;
    LMainWindowSendThread* thread = new LMainWindowSendThread(pipe);
    if (thread->nRefused)
        fprintf(stderr,
                thread->nRefused == 1
                    ? "Vellumgraph: one argument is longer than a path can be and was not handed over.\n"
                    : "Vellumgraph: %d arguments are longer than a path can be and were not handed over.\n",
                thread->nRefused);
    if (thread->Start(20) == 0) (void)thread->GetFinishedSignal().WaitSignal(50000);
    delete thread;
    pipe.Close();
    return true;
}

// --- The main window's listener ---

namespace {
LMainWindowListenerType* gLMainWindowListener = nullptr;  // owned
}  // namespace

LMainWindowListenerType* LMainWindowListener()
{
    return gLMainWindowListener;
}

void LMainWindowListenerStop()
{
    LMainWindowListenerType* listener = gLMainWindowListener;
    gLMainWindowListener = nullptr;
    if (!listener) return;
    listener->StopAll();
    delete listener;
}

void LMainWindowListenerStart(const char* productName)
{
    LMainWindowListenerStop();
    LMainWindowListenerType* listener = new LMainWindowListenerType;
    if (!LNamedPipeRef::MakeFilePath(listener->szPath, productName, nullptr)) {
        // Later starts then run as first instances of their own.
        fprintf(stderr, "Vellumgraph: no socket for \"%s\" fits the runtime folder; a second start will not reach this one.\n",
                productName ? productName : "");
        delete listener;
        return;
    }
    if (listener->Start(20) != 0) {
        delete listener;
        return;
    }
    gLMainWindowListener = listener;
}

void LMainWindowPipeServicesSet(LMainWindowServices& services)
{
    services.instanceAlreadyRunning = [](LMainWindow&) { return LMainWindowInstanceAlreadyRunning(kLMainWindowProductName); };
    services.listenerStart = [](LMainWindow&, const char* name) { LMainWindowListenerStart(name); };
    services.listenerStop = [](LMainWindow&) { LMainWindowListenerStop(); };
}
