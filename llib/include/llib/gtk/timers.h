// One-shot window timers keyed by an int id, event-loop timers for objects that keep a single
// timer of their own, and inter-window messages.
#pragma once

#include <pthread.h>

#include "llib/gen/map.h"

struct _GSource;
typedef struct _GSource GSource;

class LWindow;

// --- Event-loop timers ---

typedef void (*LEventLoopTimerProc)(GSource* timer, void* data);

// Installs a timer on the main loop that calls proc(timer, data) on the main thread after
// delayMs, then every intervalMs (0: once). Any thread. The caller owns the result.
GSource* LEventLoopTimerInstall(LEventLoopTimerProc proc, void* data, unsigned int delayMs,
                                unsigned int intervalMs);
// Moves the next firing to ms from now, also for a timer that has already fired. Any thread.
void LEventLoopTimerSetNextFireTime(GSource* timer, unsigned int ms);
// Removes the timer from the main loop and frees it; it never fires afterwards. Any thread.
void LEventLoopTimerRemove(GSource* timer);

// --- Window timers ---

// Timers fire once; a periodic action re-arms its timer from EvTimer. Any thread may set or
// reset timers; EvTimer runs on the main thread without the lock held.
class LTimerHandlerBase {
public:
    LTimerHandlerBase();
    virtual ~LTimerHandlerBase();
    LTimerHandlerBase(const LTimerHandlerBase&) = delete;
    LTimerHandlerBase& operator=(const LTimerHandlerBase&) = delete;

    virtual void EvTimer(int id) = 0;

    // Ids below 0 are ignored. Arming an armed or fired id only moves its fire time.
    void TimerSet(int id, unsigned int ms);
    void TimerReset(int id);
    void TimerDestroy();

    void TimerAction(GSource* timer);
    static void TimerAction(GSource* timer, void* handler);

private:
    pthread_mutex_t mutex;             // recursive; guards timers
    LMap<int, GSource*> timers;        // the timers are owned
};

class LTimerHandler : public LTimerHandlerBase {
public:
    using LTimerHandlerBase::TimerDestroy;
    void TimerInit(LWindow& window);
    // Windows call it from DestroyDialog so that no timer fires into a destroyed window.
    void TimerDestroy(LWindow& window);
};

// Timer procedure adapter for an object class that keeps its own single event-loop timer;
// TimerAction is written per class.
template <class T>
struct LTimerCallBack {
    static void TimerAction(GSource* timer, void* object);
};

// What the diagram editor's drag timer needs of the editor.
class LDragTimerTarget {
public:
    // A drag is in progress.
    virtual bool IsDragTimerActive() const = 0;
    // Continues the drag with the last mouse point, so the view keeps scrolling while the
    // mouse stands still.
    virtual void DragTimerMoving() = 0;

protected:
    ~LDragTimerTarget() = default;
};

template <>
struct LTimerCallBack<LDragTimerTarget> {
    static void TimerAction(GSource* timer, void* object);
};

// --- Inter-window messages ---

class LInterWinMessageHandler {
public:
    LInterWinMessageHandler() = default;
    LInterWinMessageHandler(const LInterWinMessageHandler&) = delete;
    LInterWinMessageHandler& operator=(const LInterWinMessageHandler&) = delete;

    virtual void EvInterWinMessage(int id, long data1, long data2) = 0;

    // Registers this handler for window; every message sent to the window reaches it. Ignored
    // for a negative id.
    void HandleInterWinMessage(LWindow& window, int id);

    LWindow* pMessageWindow = nullptr;  // not owned

protected:
    // Removes the window's record from the handler table.
    ~LInterWinMessageHandler();
};
