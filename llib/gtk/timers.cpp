// Window timers on the main loop and inter-window message handlers.
#include "llib/gtk/timers.h"

#include <glib.h>

#include "llib/gtk/eventqueue.h"
#include "llib/gtk/window.h"

// --- Event-loop timers ---

namespace {
// A GLib source with the timer's own fields behind it. The GSource must stay the first member,
// because g_source_new allocates the whole struct and the pointers are cast between the two types.
struct LEventLoopTimerSource {
    GSource source;
    LEventLoopTimerProc proc;
    void* data;
    unsigned int intervalMs;
};
}  // namespace

static gboolean LEventLoopTimerDispatch(GSource* source, GSourceFunc, gpointer)
{
    // The next ready time is set before the callback runs, so that a
    // LEventLoopTimerSetNextFireTime made inside it prevails. Nothing touches the timer
    // afterwards, so the callback may also remove it.
    LEventLoopTimerSource* timer = reinterpret_cast<LEventLoopTimerSource*>(source);
    // One-shot unless an interval was given; re-arming moves the ready time again.
    if (timer->intervalMs)
        g_source_set_ready_time(source, g_get_monotonic_time() + gint64(timer->intervalMs) * 1000);
    else
        g_source_set_ready_time(source, -1);
    timer->proc(source, timer->data);
    // Even a one-shot timer stays attached, asleep with ready time -1, so it can be armed again
    // later.
    return G_SOURCE_CONTINUE;
}

// With no prepare or check function, the ready time alone decides when the source is dispatched.
static GSourceFuncs kLEventLoopTimerFuncs = {nullptr, nullptr, LEventLoopTimerDispatch, nullptr, nullptr, nullptr};

// Installs a timer on the default main context. The caller gets the reference and gives it up
// through LEventLoopTimerRemove.
GSource* LEventLoopTimerInstall(LEventLoopTimerProc proc, void* data, unsigned int delayMs, unsigned int intervalMs)
{
    if (!proc) return nullptr;
    GSource* source = g_source_new(&kLEventLoopTimerFuncs, sizeof(LEventLoopTimerSource));
    LEventLoopTimerSource* timer = reinterpret_cast<LEventLoopTimerSource*>(source);
    timer->proc = proc;
    timer->data = data;
    timer->intervalMs = intervalMs;
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    // Widened before multiplying: 5,000,000 ms is 5,000,000,000 microseconds, more than 32 bits
    // hold.
    g_source_set_ready_time(source, g_get_monotonic_time() + gint64(delayMs) * 1000);
    g_source_attach(source, nullptr);
    return source;
}

void LEventLoopTimerSetNextFireTime(GSource* timer, unsigned int ms)
{
    if (timer) g_source_set_ready_time(timer, g_get_monotonic_time() + gint64(ms) * 1000);
}

void LEventLoopTimerRemove(GSource* timer)
{
    if (!timer) return;
    // Destroying detaches the source from the main loop; the unref then drops the reference kept
    // since LEventLoopTimerInstall.
    g_source_destroy(timer);
    g_source_unref(timer);
}

// --- Window timers ---

LTimerHandlerBase::LTimerHandlerBase()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so a thread already holding the lock can take it again.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

LTimerHandlerBase::~LTimerHandlerBase()
{
    // The sources carry this object as their data, so they must be gone before it is.
    if (timers.nodes.head) TimerDestroy();
    pthread_mutex_destroy(&mutex);
}

void LTimerHandlerBase::TimerSet(int id, unsigned int ms)
{
    if (id < 0) return;
    pthread_mutex_lock(&mutex);
    GSource** existing = timers.Find(id);
    if (existing && *existing) {
        // An id already known keeps its source, running or already fired, and just gets a new time
        // counted from now.
        LEventLoopTimerSetNextFireTime(*existing, ms);
    } else {
        GSource* timer = LEventLoopTimerInstall(&LTimerHandlerBase::TimerAction, this, ms, 0);
        // If the map does not take the timer, nothing could find it to remove it later, so it goes
        // at once.
        if (!timers.SetValue(id, timer)) LEventLoopTimerRemove(timer);
    }
    pthread_mutex_unlock(&mutex);
}

void LTimerHandlerBase::TimerReset(int id)
{
    if (id < 0) return;
    pthread_mutex_lock(&mutex);
    // Walks the links rather than the nodes, so unlinking the head needs no case of its own.
    LMap<int, GSource*>::Node** link = &timers.nodes.head;
    while (*link && (*link)->key != id) link = &(*link)->next;
    if (LMap<int, GSource*>::Node* node = *link) {
        *link = node->next;
        node->next = nullptr;
        LEventLoopTimerRemove(node->value);
        delete node;
    }
    pthread_mutex_unlock(&mutex);
}

void LTimerHandlerBase::TimerDestroy()
{
    pthread_mutex_lock(&mutex);
    for (LMap<int, GSource*>::Node* node = timers.nodes.head; node; node = node->next) {
        LEventLoopTimerRemove(node->value);
        // Cleared so that no node still points to a released source while the map is emptied.
        node->value = nullptr;
    }
    timers.Clear();
    pthread_mutex_unlock(&mutex);
}

void LTimerHandlerBase::TimerAction(GSource* timer)
{
    int id = -1;
    bool found = false;
    pthread_mutex_lock(&mutex);
    // The source is all the callback gets, so its id is found by searching for the pointer. A
    // timer no longer in the map ends here without EvTimer.
    for (LMap<int, GSource*>::Node* node = timers.nodes.head; node; node = node->next) {
        if (node->value == timer) {
            id = node->key;
            found = true;
            break;
        }
    }
    pthread_mutex_unlock(&mutex);
    // The lock is free again: EvTimer may set or reset timers, its own included.
    if (found && id != -1) EvTimer(id);
}

void LTimerHandlerBase::TimerAction(GSource* timer, void* handler)
{
    if (handler) static_cast<LTimerHandlerBase*>(handler)->TimerAction(timer);
}

void LTimerHandler::TimerInit(LWindow&) {}

void LTimerHandler::TimerDestroy(LWindow&)
{
    // The timers belong to the handler, not to a window, so the window plays no part and all of
    // them go.
    TimerDestroy();
}

void LTimerCallBack<LDragTimerTarget>::TimerAction(GSource*, void* object)
{
    // The data given with the timer must have been a LDragTimerTarget pointer, since void* keeps
    // no type to convert from.
    LDragTimerTarget* target = static_cast<LDragTimerTarget*>(object);
    if (target && target->IsDragTimerActive()) target->DragTimerMoving();
}

// --- Inter-window messages ---

void LInterWinMessageHandler::HandleInterWinMessage(LWindow& window, int id)
{
    if (id < 0) return;
    // Kept for the destructor, which takes the handler off this window.
    pMessageWindow = &window;
    (void)LIOSEventHandlerList::SetRecordHandler(&window, this);
}

LInterWinMessageHandler::~LInterWinMessageHandler()
{
    if (pMessageWindow) LIOSEventHandler::Remove(pMessageWindow);
}
