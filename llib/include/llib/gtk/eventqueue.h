// Work reaching the main thread: commands sent or posted to windows, inter-window messages
// through the process-wide handler table, and nested runs of the main loop.
#pragma once

#include <cstdint>
#include <type_traits>

// Queued notification data (LQueuedNotifyDataHandler, LQueuedNotifyDataSender): this part of
// the toolkit delivers them on the GLib main loop of the main thread.
#include "llib/gen/processthreadnotify.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LWindow;
class LMacWindow;
class LInterWinMessageHandler;
class LCommandData;
class LIOSEventHandlerPerformerData;

// --- Handler table ---

// One installed window and its message handler. A null window ends the table.
struct LIOSEventHandlerRecord {
    LWindow* window = nullptr;                   // not owned
    LInterWinMessageHandler* handler = nullptr;  // not owned

    // On the main thread and without queue: delivers at once. Otherwise the message travels to
    // the main thread, and with wait the caller blocks until it has been handled there.
    void ProcessEvent(int id, long data1, long data2, bool wait, bool queue);
    // Delivers to the handler when the window's view is in a hierarchy, the window is not
    // closing, id is not -1 and a handler is set.
    void ProcessEventInt(int id, long data1, long data2);
};

// At most 1,024 windows: the last record always stays null.
struct LIOSEventHandlerList {
    enum : unsigned long { kRecordCount = 1025 };

    LIOSEventHandlerRecord records[kRecordCount];

    // The window's record, searched from index (left at the record found); installed when
    // missing. A null window empties the table and answers null.
    LIOSEventHandlerRecord* FindOrInstallEventHandlerRecord(LWindow* window, unsigned long& index);
    // The first record whose window has view as its view handle, or null.
    LIOSEventHandlerRecord* FindRecordForView(GtkWidget* view);
    // Finds or installs window's record and sets its handler, under the table's lock; false when
    // the window cannot be installed.
    static bool SetRecordHandler(LWindow* window, LInterWinMessageHandler* handler);
    // A copy of that record, taken under the table's lock; false when there is none.
    static bool CopyRecordForView(GtkWidget* view, LIOSEventHandlerRecord& copy);
};

extern LIOSEventHandlerList gIOSEventHandlerList;

// The table operations and the command channel of views. The lower-case operations are the
// view-side calls: the view comes first.
class LIOSEventHandler {
public:
    // False when the window is already installed or the table is full; a null window empties it.
    [[nodiscard]] static bool Install(LWindow* window);
    // Always true; later records move down by one.
    static bool Remove(LWindow* window);
    // Id -1: the command data1 with detail data2 sent to the window bound to view (true when
    // there is one). Other ids: the message to the record of view's window (false when none);
    // from another thread the caller waits until the main thread has handled it.
    static bool Send(GtkWidget* view, int id, long data1, long data2);

    // Synchronous: Command(command, detail), then EnableControls() while the window is alive,
    // not closing and visible. Nothing for a null, detached or closing window.
    static void sendCommand(GtkWidget* view, int command, int detail, LMacWindow* window);
    // Queues (command, detail, the window's view handle) on the main loop, from any thread.
    static void postCommand(GtkWidget* view, int command, int detail, LWindow* window);
    // Queues (command, detail) for the custom-painted control whose view is view, from any thread.
    static void postCommandToPaintControl(GtkWidget* view, int command, int detail);
    // Main thread: delivers a queued command to the window bound to its view at that time; a
    // view without a window that is no window content view goes to the paint-control route.
    static void handlePostCommand(LCommandData* data);
    // How a queued command reaches the custom-painted control of a view (its
    // PaintControlCommand); installed by the paint controls, which ignore views of no control.
    typedef void (*PaintControlCommandRoute)(GtkWidget* view, int command, int detail);
    static void setPaintControlCommandRoute(PaintControlCommandRoute route);

    // Upward posting: the view of an installed window posts to it; other views hand the call
    // to their superview, stopping at a window view or the top. Id 0 is ignored.
    static void postCommand(GtkWidget* view, int id, int notifyCode);
    static void postCommandDelayed(GtkWidget* view, int id, int notifyCode);
    static void postCommandInternal(GtkWidget* view, int id, int notifyCode, bool delayed);
    // With the sender's tag as id and 0 as notify code.
    static void postCommand(GtkWidget* view, GtkWidget* sender);
    static void postCommandDelayed(GtkWidget* view, GtkWidget* sender);

    static bool isWindowView(GtkWidget* view);
    static void setIsWindowView(GtkWidget* view, bool on);
    // False for plain views; a view class that routes commands marks its views.
    static bool canRouteCommands(GtkWidget* view);
    static void setCanRouteCommands(GtkWidget* view, bool on);
};

// Carries messages to the main thread.
class LIOSEventHandlerPerformer {
public:
    // Takes a reference on data. With wait on the main thread the message is handled at once.
    static void processEventInMainThread(LIOSEventHandlerPerformerData* data, bool wait);
    // Main thread: delivers to the current record of the data's view, then drops the reference.
    static void processEvent(LIOSEventHandlerPerformerData* data);
};

// --- Nested loops ---

// Dispatches every event already waiting for the toolkit once, without blocking.
void LMacDispatchEvents();

// Runs the main loop until stop answers true (1) or, with useTimeout, until ms milliseconds
// have passed (2). A condition that is already true returns 1 at once. Main thread only.
int LEventQueueRunUntilStopConditionOrTimeout(bool (*stop)(void* context), void* context, bool useTimeout,
                                              unsigned int ms);

template <class F>
int LEventQueueRunUntilStopConditionOrTimeout(F&& stop, bool useTimeout, unsigned int ms)
{
    typedef typename std::remove_reference<F>::type Fn;
    return LEventQueueRunUntilStopConditionOrTimeout([](void* c) -> bool { return (*static_cast<Fn*>(c))(); },
                                                     const_cast<void*>(static_cast<const void*>(&stop)), useTimeout,
                                                     ms);
}

// True on the thread that started the program (the thread of the main loop).
bool LIsMainThread();
