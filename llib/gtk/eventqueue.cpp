// Commands and inter-window messages on their way to the main thread, and nested runs of the
// main loop.
#include "llib/gtk/eventqueue.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <gtk/gtk.h>

#include "llib/gtk/timers.h"
#include "llib/gtk/window.h"
#include "windowimpl.h"

// --- Main thread ---

// Static initialisation runs on the thread that starts the program.
static const pthread_t gLMainThread = pthread_self();

bool LIsMainThread()
{
    return pthread_equal(pthread_self(), gLMainThread) != 0;
}

// --- Hand-over to the main loop ---

// GLib's own locks are invisible to ThreadSanitizer: the hand-over of an object from the
// posting thread to the idle call on the main thread is announced to it explicitly.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define LTSAN_RELEASE(address) __tsan_release(address)
#define LTSAN_ACQUIRE(address) __tsan_acquire(address)
#else
#define LTSAN_RELEASE(address) ((void)(address))
#define LTSAN_ACQUIRE(address) ((void)(address))
#endif

// Queues call(data) on the main loop of the main thread; sources of one priority run in the
// order they were added. Any thread.
static void LIdleOnMainLoop(GSourceFunc call, void* data)
{
    // Announced before the source is added, since the main thread may run the call before
    // g_idle_add_full has returned.
    LTSAN_RELEASE(data);
    // At default priority the call takes its turn beside input events; GLib's usual idle priority
    // would hold it back until the loop has nothing more urgent.
    g_idle_add_full(G_PRIORITY_DEFAULT, call, data, nullptr);
}

// --- Main loop for queued notification data ---

static gboolean LMainLoopDispatchIdle(gpointer data)
{
    LTSAN_ACQUIRE(data);
    auto* call = static_cast<std::pair<void (*)(void*), void*>*>(data);
    call->first(call->second);
    delete call;
    return G_SOURCE_REMOVE;
}

static void LMainLoopDispatchQueue(void (*call)(void*), void* data)
{
    // The pair belongs to the idle call, which deletes it after running.
    LIdleOnMainLoop(LMainLoopDispatchIdle, new std::pair<void (*)(void*), void*>(call, data));
}

static const LMainLoopDispatch kLGLibMainLoopDispatch = {LMainLoopDispatchQueue};

// Installed while the program starts, before any handler exists.
static const bool gLMainLoopDispatchInstalled = [] {
    LMainLoopDispatchInstall(&kLGLibMainLoopDispatch);
    return true;
}();

// --- Handler table ---

LIOSEventHandlerList gIOSEventHandlerList;

// Windows are installed and removed on the main thread, but any thread may look a record up.
static std::recursive_mutex gLIOSEventHandlerLock;

// Windows fill the table from 0 without gaps, and the first null window ends it. Callers hold
// gLIOSEventHandlerLock, which is recursive so that Install, Remove and the lookups can nest.
static unsigned long LIOSEventHandlerCount()
{
    unsigned long count = 0;
    while (count < LIOSEventHandlerList::kRecordCount && gIOSEventHandlerList.records[count].window) ++count;
    return count;
}

bool LIOSEventHandler::Install(LWindow* window)
{
    std::lock_guard<std::recursive_mutex> lock(gLIOSEventHandlerLock);
    LIOSEventHandlerRecord* records = gIOSEventHandlerList.records;
    if (!window) {
        // An empty record at 0 ends the table there, which drops all windows at once; the old
        // entries behind it stay in place but are out of reach.
        records[0] = LIOSEventHandlerRecord();
        return true;
    }
    unsigned long count = LIOSEventHandlerCount();
    for (unsigned long i = 0; i < count; ++i)
        if (records[i].window == window) return false;
    // One slot is kept for the empty record at the end: with a kRecordCount of 4, three windows
    // fit and a fourth is refused.
    if (count >= LIOSEventHandlerList::kRecordCount - 1) return false;
    records[count].window = window;
    records[count].handler = nullptr;
    // The end has to be written anew, or entries left behind by Install(nullptr) would come back
    // to life after this one.
    records[count + 1] = LIOSEventHandlerRecord();
    return true;
}

bool LIOSEventHandler::Remove(LWindow* window)
{
    std::lock_guard<std::recursive_mutex> lock(gLIOSEventHandlerLock);
    LIOSEventHandlerRecord* records = gIOSEventHandlerList.records;
    unsigned long count = LIOSEventHandlerCount();
    for (unsigned long i = 0; i < count; ++i) {
        if (records[i].window != window) continue;
        records[i].handler = nullptr;
        // Later records move down by one: A, B, C without A becomes B, C, empty. Pointers into the
        // table then name other windows, which is why messages work on copies.
        for (unsigned long k = i; k < count; ++k)
            records[k] = k + 1 < LIOSEventHandlerList::kRecordCount ? records[k + 1] : LIOSEventHandlerRecord();
        break;
    }
    return true;
}

// Searches from index on, and leaves the window's position in index. If the first pass finds
// nothing, the window is installed and the second pass meets it at the end. A window that sits
// before the starting index is a duplicate to Install, so the result is null. A returned pointer
// names the same window just as long as no record is removed.
LIOSEventHandlerRecord* LIOSEventHandlerList::FindOrInstallEventHandlerRecord(LWindow* window, unsigned long& index)
{
    std::lock_guard<std::recursive_mutex> lock(gLIOSEventHandlerLock);
    if (!window) {
        (void)LIOSEventHandler::Install(nullptr);
        return nullptr;
    }
    const unsigned long start = index;
    for (int attempt = 0; attempt < 2; ++attempt) {
        index = start;
        while (index < kRecordCount && records[index].window) {
            if (records[index].window == window) return &records[index];
            ++index;
        }
        if (attempt == 0 && !LIOSEventHandler::Install(window)) return nullptr;
    }
    return nullptr;
}

LIOSEventHandlerRecord* LIOSEventHandlerList::FindRecordForView(GtkWidget* view)
{
    if (!view) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(gLIOSEventHandlerLock);
    for (unsigned long i = 0; i < kRecordCount && records[i].window; ++i)
        if (records[i].window->hView == view) return &records[i];
    return nullptr;
}

bool LIOSEventHandlerList::SetRecordHandler(LWindow* window, LInterWinMessageHandler* handler)
{
    // The lock stays held from the lookup to the write, so the record cannot move in between.
    std::lock_guard<std::recursive_mutex> lock(gLIOSEventHandlerLock);
    unsigned long index = 0;
    LIOSEventHandlerRecord* record = gIOSEventHandlerList.FindOrInstallEventHandlerRecord(window, index);
    if (!record) return false;
    record->handler = handler;
    return true;
}

bool LIOSEventHandlerList::CopyRecordForView(GtkWidget* view, LIOSEventHandlerRecord& copy)
{
    std::lock_guard<std::recursive_mutex> lock(gLIOSEventHandlerLock);
    LIOSEventHandlerRecord* record = gIOSEventHandlerList.FindRecordForView(view);
    if (!record) return false;
    copy = *record;
    return true;
}

void LIOSEventHandlerRecord::ProcessEventInt(int id, long data1, long data2)
{
    // A message is dropped when its window has no view, the view has left its parent, the window
    // is closing or no handler is set. The id -1 stands for commands, which Send passes to
    // sendCommand instead.
    if (!window || !window->hView || !gtk_widget_get_parent(window->hView)) return;
    if (id == -1 || window->bClosing || !handler) return;
    handler->EvInterWinMessage(id, data1, data2);
}

// --- Performer ---

// One message on its way to the main thread. The view names the window; the record is found
// again on the main thread, since records move when windows leave the table.
class LIOSEventHandlerPerformerData {
public:
    // The reference keeps the view's address from being given to another widget while the message
    // waits, so the lookup in Deliver still means the same view.
    LIOSEventHandlerPerformerData(GtkWidget* view, int id, long data1, long data2)
        : hTargetHandle(view ? GTK_WIDGET(g_object_ref(view)) : nullptr), EventId(id), Data1(data1), Data2(data2)
    {
    }

    void Retain() { references.fetch_add(1); }
    void Release()
    {
        if (references.fetch_sub(1) == 1) delete this;
    }

    // Main thread.
    void Deliver()
    {
        // A copy of the record: the handler may change the table while it runs.
        LIOSEventHandlerRecord copy;
        const bool known = LIOSEventHandlerList::CopyRecordForView(hTargetHandle, copy);
        if (known) copy.ProcessEventInt(EventId, Data1, Data2);
        // Taken after the handler has run, so the handler does not run under this lock. done and
        // found change together, and WaitDone sees both.
        std::lock_guard<std::mutex> lock(mutex);
        found = known;
        done = true;
        condition.notify_all();
    }

    bool WaitDone()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The test of done covers a delivery that finished before the wait began, as well as
        // wake-ups without cause.
        condition.wait(lock, [this] { return done; });
        return found;
    }

    GtkWidget* hTargetHandle;  // referenced
    int EventId;
    long Data1;
    long Data2;

private:
    ~LIOSEventHandlerPerformerData()
    {
        if (hTargetHandle) g_object_unref(hTargetHandle);
    }

    std::atomic<int> references{1};
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    bool found = false;
};

static gboolean LPerformerIdle(gpointer data)
{
    LTSAN_ACQUIRE(data);
    LIOSEventHandlerPerformer::processEvent(static_cast<LIOSEventHandlerPerformerData*>(data));
    return G_SOURCE_REMOVE;
}

void LIOSEventHandlerPerformer::processEventInMainThread(LIOSEventHandlerPerformerData* data, bool wait)
{
    // This reference is the one processEvent releases; the caller keeps its own.
    data->Retain();
    // The idle call would run on this same thread, so waiting for it here would not end; the
    // message is delivered at once.
    if (wait && LIsMainThread()) {
        processEvent(data);
        return;
    }
    // Taken before the message is queued, since the main thread may deliver and release it before
    // the next line runs.
    if (wait) data->Retain();
    // Every message is a source of its own, so a handler that runs a nested loop does not
    // hold back the messages behind it.
    LIdleOnMainLoop(LPerformerIdle, data);
    if (wait) {
        data->WaitDone();
        data->Release();
    }
}

void LIOSEventHandlerPerformer::processEvent(LIOSEventHandlerPerformerData* data)
{
    data->Deliver();
    data->Release();
}

void LIOSEventHandlerRecord::ProcessEvent(int id, long data1, long data2, bool wait, bool queue)
{
    // On the main thread the handler runs inside this call unless queue is set. Otherwise the
    // message is handed to the performer, and wait decides whether the sender stays for it.
    if (LIsMainThread() && !queue) {
        ProcessEventInt(id, data1, data2);
        return;
    }
    LIOSEventHandlerPerformerData* data =
        new LIOSEventHandlerPerformerData(window ? window->hView : nullptr, id, data1, data2);
    LIOSEventHandlerPerformer::processEventInMainThread(data, wait);
    data->Release();
}

bool LIOSEventHandler::Send(GtkWidget* view, int id, long data1, long data2)
{
    // For a command, data1 is its id and data2 its detail, and it runs on the calling thread.
    if (id == -1) {
        LWindow* window = LCocoaWindow::GetThisProperty(view);
        if (!window) return false;
        sendCommand(view, int(data1), int(data2), window);
        return true;
    }
    if (!view) return false;
    if (LIsMainThread()) {
        LIOSEventHandlerRecord copy;
        if (!LIOSEventHandlerList::CopyRecordForView(view, copy)) return false;
        copy.ProcessEvent(id, data1, data2, true, false);
        // true means the window is in the table, not that a handler took the message.
        return true;
    }
    // The table belongs to the main thread: the record is looked up there, and the sender waits.
    LIOSEventHandlerPerformerData* data = new LIOSEventHandlerPerformerData(view, id, data1, data2);
    // Two holders: the idle call releases this reference, and the first one keeps the data alive
    // until WaitDone has read the result.
    data->Retain();
    LIdleOnMainLoop(LPerformerIdle, data);
    bool found = data->WaitDone();
    data->Release();
    return found;
}

// --- Commands ---

// One posted command; the view is the window's view handle at posting time.
class LCommandData {
public:
    LCommandData(int id, int detail, GtkWidget* target)
        : command(id), extraDetail(detail), view(GTK_WIDGET(g_object_ref(target)))
    {
    }
    ~LCommandData() { g_object_unref(view); }
    LCommandData(const LCommandData&) = delete;
    LCommandData& operator=(const LCommandData&) = delete;

    int command;
    int extraDetail;
    GtkWidget* view;  // referenced
};

void LIOSEventHandler::sendCommand(GtkWidget*, int command, int detail, LMacWindow* window)
{
    if (!window || !window->hView || !gtk_widget_get_parent(window->hView) || window->bClosing) return;
    window->Command(command, detail);
    // Command may have closed the window or removed its view, so the conditions are tested anew
    // before its controls are updated.
    if (window->hView && gtk_widget_get_parent(window->hView) && !window->bClosing && window->IsWindowVisible())
        window->EnableControls();
}

static gboolean LPostedCommandIdle(gpointer data)
{
    LTSAN_ACQUIRE(data);
    LIOSEventHandler::handlePostCommand(static_cast<LCommandData*>(data));
    return G_SOURCE_REMOVE;
}

void LIOSEventHandler::postCommand(GtkWidget*, int command, int detail, LWindow* window)
{
    // The view is queued, not the window: handlePostCommand asks the view again which window it
    // has by then.
    GtkWidget* view = window ? window->hView : nullptr;
    if (!view) return;
    LIdleOnMainLoop(LPostedCommandIdle, new LCommandData(command, detail, view));
}

static std::atomic<LIOSEventHandler::PaintControlCommandRoute> gLPaintControlCommandRoute{nullptr};

void LIOSEventHandler::setPaintControlCommandRoute(PaintControlCommandRoute route)
{
    gLPaintControlCommandRoute.store(route);
}

void LIOSEventHandler::postCommandToPaintControl(GtkWidget* view, int command, int detail)
{
    if (!view) return;
    LIdleOnMainLoop(LPostedCommandIdle, new LCommandData(command, detail, view));
}

void LIOSEventHandler::handlePostCommand(LCommandData* data)
{
    LWindow* window = LCocoaWindow::GetThisProperty(data->view);
    if (window) {
        sendCommand(data->view, data->command, data->extraDetail, window);
    } else if (!LIsCocoaWindowContentView(data->view)) {
        // Views of custom-painted controls: their control handles the command.
        PaintControlCommandRoute route = gLPaintControlCommandRoute.load();
        if (route) route(data->view, data->command, data->extraDetail);
    }
    delete data;
}

void LIOSEventHandler::postCommand(GtkWidget* view, int id, int notifyCode)
{
    postCommandInternal(view, id, notifyCode, false);
}

void LIOSEventHandler::postCommandDelayed(GtkWidget* view, int id, int notifyCode)
{
    postCommandInternal(view, id, notifyCode, true);
}

void LIOSEventHandler::postCommandInternal(GtkWidget* view, int id, int notifyCode, bool)
{
    if (id == 0) return;
    // Climbs to the nearest widget that has a window. A widget marked as a window view ends the
    // climb after its own test, so the command does not leak into an outer window.
    for (GtkWidget* w = view; w; w = gtk_widget_get_parent(w)) {
        if (LWindow* window = LCocoaWindow::GetThisProperty(w)) {
            postCommand(w, id, notifyCode, window);
            return;
        }
        if (isWindowView(w)) return;
    }
}

void LIOSEventHandler::postCommand(GtkWidget* view, GtkWidget* sender)
{
    // The sender's tag serves as the command id, so a control with tag 0 sends nothing.
    postCommand(view, LCocoaViewCategory::tag(sender), 0);
}

void LIOSEventHandler::postCommandDelayed(GtkWidget* view, GtkWidget* sender)
{
    postCommand(view, sender);
}

bool LIOSEventHandler::isWindowView(GtkWidget* view)
{
    return LAssociatedData::getData(view, "IsWindowView") != 0;
}

void LIOSEventHandler::setIsWindowView(GtkWidget* view, bool on)
{
    LAssociatedData::setData(on ? 1 : 0, view, "IsWindowView");
}

bool LIOSEventHandler::canRouteCommands(GtkWidget* view)
{
    return LAssociatedData::getData(view, "CanRouteCommands") != 0;
}

void LIOSEventHandler::setCanRouteCommands(GtkWidget* view, bool on)
{
    LAssociatedData::setData(on ? 1 : 0, view, "CanRouteCommands");
}

// --- Nested loops ---

void LMacDispatchEvents()
{
    // Input for other windows while a modal window is up is held back by the modal window's
    // grab when the event is handled.
    for (int handled = 0; handled < 10000; ++handled) {
        // The limit on the loop lets the caller get back to its stop condition under a steady
        // stream of events. Events from gdk_event_get are the caller's to free.
        GdkEvent* event = gdk_event_get();
        if (!event) break;
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

static gboolean LWakeOnly(gpointer)
{
    return G_SOURCE_REMOVE;
}

// Runs the main loop until stop answers true, result 1, or the time is up, result 2. A condition
// that already holds returns 1 before an event is handled.
int LEventQueueRunUntilStopConditionOrTimeout(bool (*stop)(void* context), void* context, bool useTimeout,
                                              unsigned int ms)
{
    const gint64 start = g_get_monotonic_time();
    if (stop(context)) return 1;
    for (;;) {
        if (useTimeout) {
            gint64 elapsed = (g_get_monotonic_time() - start) / 1000;
            // With ms 100 and 30 ms gone, the iteration may block for 70 more. At 0 it does not
            // block, yet pending work still gets a turn.
            unsigned int remaining = elapsed >= gint64(ms) ? 0 : unsigned(gint64(ms) - elapsed);
            if (remaining == 0) {
                g_main_context_iteration(nullptr, FALSE);
            } else {
                GSource* timeout = g_timeout_source_new(remaining);
                g_source_set_callback(timeout, LWakeOnly, nullptr, nullptr);
                g_source_attach(timeout, nullptr);
                g_main_context_iteration(nullptr, TRUE);
                // Another event may have ended the iteration first, so the timer is removed
                // whether or not it fired.
                g_source_destroy(timeout);
                g_source_unref(timeout);
            }
            LMacDispatchEvents();
            // The clock is read before stop, so a condition met in the last round after the
            // deadline still gives 2.
            if ((g_get_monotonic_time() - start) / 1000 >= gint64(ms)) return 2;
        } else {
            // Without a limit this sleeps until a source is ready; what makes stop true has to
            // wake the main loop as well.
            g_main_context_iteration(nullptr, TRUE);
            LMacDispatchEvents();
        }
        if (stop(context)) return 1;
    }
}
