// Threads, signals and locks: a signal over a pipe, a thread object that is also a job
// interface, self-owning threads kept by an owner, an in-process recursive lock, a lock shared
// by all processes of the user, a thread runner for command lines and a table of named threads.
#pragma once

#include <pthread.h>
#include <spawn.h>

#include <atomic>
#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

// --- Signal ---

// A manual-reset signal over a pipe whose ends are non-blocking and close-on-exec. Raising it
// writes one byte; it stays raised for every waiter until Reset drains the pipe. Both
// descriptors stay -1 when the pipe cannot be made (the signal then never rises).
class LSignalObject {
public:
    LSignalObject();
    ~LSignalObject();
    LSignalObject(const LSignalObject&) = delete;
    LSignalObject& operator=(const LSignalObject&) = delete;

    bool IsValid() const { return fdRead >= 0; }
    LSignalObjectRef GetRef() const { return LSignalObjectRef(fdRead, fdWrite); }
    operator LSignalObjectRef() const { return GetRef(); }

    // Raises the signal (from any thread).
    void Set() const;
    void Reset() const { GetRef().Reset(); }
    [[nodiscard]] bool IsSignaled() const { return GetRef().IsSignaled(); }
    [[nodiscard]] bool WaitSignal(unsigned int ms) const { return GetRef().WaitSignal(ms); }

    int32_t fdRead = -1;   // owned
    int32_t fdWrite = -1;  // owned
};

// --- Thread ---

// A worker thread that is at the same time the job interface of the work it runs: its stop
// test is its stop signal, and its waits end early with 1 when a stop is requested.
// A derived class whose ThreadFunction uses the derived class's members calls StopThreadNow()
// in its own destructor, so that the thread has ended before those members go away.
class LThread : public LProcessInterface {
public:
    LThread();
    explicit LThread(const char* name);  // the name is not kept
    virtual ~LThread();
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    // Runs ThreadFunction on a new thread and returns once it has begun. A running thread is
    // left alone (0). Returns 0, the thread-creation error (the object is then not running), or
    // 1 when a stop was requested before the thread began.
    int Start(int priority);
    // Asks the thread to stop and returns at once.
    void StopThreadSoon();
    // Asks the thread to stop and waits until it has ended; from the thread itself it only asks.
    void StopThreadNow();
    // True from Start until ThreadFunction has returned.
    [[nodiscard]] bool IsRunning();

    // A POSIX priority under the time-sharing policy, or 91 for a real-time thread. A value the
    // system refuses leaves the thread at its default priority. Nothing happens without a thread.
    void SetPriority(int priority);
    // 91 for a real-time thread, else the POSIX priority; 20 when it cannot be read.
    static int GetPriority(pthread_t thread);

    bool IsToStop() override;
    // 1 when a stop is requested within ms, else 0.
    LProcessResult ProcessWait(unsigned int ms) override;
    // Polls the stop signal and the given one together: 2 when neither rose, 1 when the stop
    // signal is raised (it wins when both are), else 0.
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    // Adds the stop signal as the group's last entry (once; it stays there) and polls all
    // entries: 2 when none rose, 1 when the stop signal is raised, else 0.
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;

    LSignalObjectRef GetStopSignal() const { return stopSignal; }
    LSignalObjectRef GetStartedSignal() const { return startedSignal; }
    LSignalObjectRef GetFinishedSignal() const { return finishedSignal; }

protected:
    // Runs on the new thread.
    virtual void ThreadFunction() = 0;

    // Starts the thread on entry, which receives this object.
    int StartWithEntry(int priority, void* (*entry)(void*));
    // The parts of the thread entry before and after ThreadFunction.
    void EntryBegin();
    void EntryEnd();

    pthread_t thread{};                     // valid while hasThread; joined by Start or the destructor
    bool hasThread = false;
    std::atomic<uint32_t> threadPort{0xFFFFFFFFu};  // kernel thread id while the thread runs
    int priority = 0;
    bool running = false;
    LSignalObject stopSignal;
    LSignalObject finishedSignal;
    LSignalObject startedSignal;
    pthread_mutex_t mutex;  // recursive; guards thread, hasThread, threadPort and running

private:
    static void* ThreadEntry(void* object);
};

// --- Self-owning threads ---

class LDetachedThreadsOwner;

// A thread that belongs to an owner's list: it either ends by itself, leaving the list and
// freeing itself, or is stopped and deleted by the owner.
class LDetachedThread : public LThread {
public:
    LDetachedThread() = default;
    explicit LDetachedThread(const char* name) : LThread(name) {}

    // Starts the thread for owner; the creator has put it into the owner's list (Insert).
    // Returns 0, the thread-creation error, or 1 when a stop was requested before it began.
    int StartDetached(LDetachedThreadsOwner& owner, int priority);

    LDetachedThread* next = nullptr;         // not owned: the owner's list
    LDetachedThreadsOwner* owner = nullptr;  // not owned

private:
    static void* DetachedThreadEntry(void* object);
};

// Owns a list of detached threads. The list changes only under the mutex; threads are stopped
// and deleted outside it.
class LDetachedThreadsOwner {
public:
    LDetachedThreadsOwner();
    // Stops and deletes every thread still listed.
    ~LDetachedThreadsOwner();
    LDetachedThreadsOwner(const LDetachedThreadsOwner&) = delete;
    LDetachedThreadsOwner& operator=(const LDetachedThreadsOwner&) = delete;

    // Links a new thread at the head of the list; the list owns it from now on.
    void Insert(LDetachedThread* thread);
    // Unlinks thread and, when it was listed, stops it, waits for it and deletes it; does
    // nothing otherwise. A thread that ends leaves the list by itself and never calls this.
    void Destruct(LDetachedThread* thread);
    // Asks every listed thread to stop.
    void StopThreadsSoon();
    // Stops, waits for and deletes every listed thread, and waits for threads that are freeing
    // themselves; afterwards no thread of this owner runs.
    void StopThreadsNow();
    [[nodiscard]] bool IsEmpty();

private:
    friend class LDetachedThread;
    // Unlinks thread under the mutex; true when it was listed.
    bool Unlink(LDetachedThread* thread, bool selfEnding);
    void SelfEndingDone();

    LDetachedThread* head = nullptr;  // owned, with every thread linked from it
    uint32_t selfEnding = 0;          // threads that left the list and are deleting themselves
    pthread_mutex_t mutex;
    pthread_cond_t selfEndingChanged;
};

// --- Locks ---

// A recursive mutex inside the process.
class LLockObject {
public:
    LLockObject();
    ~LLockObject();
    LLockObject(const LLockObject&) = delete;
    LLockObject& operator=(const LLockObject&) = delete;

    void Lock() { pthread_mutex_lock(&mutex); }
    void Unlock() { pthread_mutex_unlock(&mutex); }

private:
    pthread_mutex_t mutex;
};

// A lock shared by the processes of one user on the machine: a System V semaphore set with
// one semaphore, keyed by the lock's name and the user, readable and writable by the user only.
// Taking it is undone by the system when the holder dies. Releasing and removing the set are
// left to the owner (semop +1 with SEM_UNDO, semctl IPC_RMID on semaphoreId).
class LSystemLockMutex {
public:
    // Creates the set with the value 1, or opens it when it exists already. semaphoreId is -1
    // when both fail or an existing set belongs to another user.
    explicit LSystemLockMutex(const char* name);
    virtual ~LSystemLockMutex() = default;

    // Tries to take the lock; while it is held elsewhere, retries every 10 ms until fewer than
    // 11 of ms remain. False at once on any other failure and when there is no set.
    [[nodiscard]] bool Lock(unsigned int ms);
    // Waits without limit; returns at once when there is no set.
    void LockForever();

    // The key of name for the user uid.
    static int32_t MakeKey(const char* name, uint32_t uid);

    int32_t key = 0;
    int32_t semaphoreId = -1;

protected:
    // One decrement by 1 with undo, blocking or not; 0 or the error number.
    virtual int Decrement(bool wait);
};

// --- Command lines on a thread ---

// A command line run on a thread by ProcessRunThreadCallback. The caller makes it on the heap,
// sets the command, resets both signals and starts the thread; once the thread runs it owns
// the record. The command is split into arguments (blanks separate them, double quotes group,
// a backslash before a blank gives a blank) and run without a shell, looked up in PATH.
struct ProcessRunData {
    LStringLongTemplate<char> command;
    LSignalObject finishedSignal;  // raised when result and exitCode are final
    LSignalObject releaseSignal;   // raised by the caller once it has read them
    // 1 after construction, 0 once the thread runs, 2 when the command could not be run.
    std::atomic<LProcessResult> result{LProcessResultStopped};
    // The exit status (0 to 255) of a command that exited normally, else -1.
    std::atomic<int32_t> exitCode{-1};
};

// The thread function for a ProcessRunData record (passed as data): runs the command, stores
// result and exit code, raises the finished signal, waits for the release signal and frees
// the record.
void* ProcessRunThreadCallback(void* data);

// --- Named threads, for diagnostics ---

// Registers the calling thread under name (at most 4 characters; the thread id modulo 10000 as
// four digits when name is null). At most 64 threads are kept; later ones are ignored.
void LDebugThreadDataStartThread(const char* name);
// Renames the calling thread's record (at most 4 characters); nothing for an unregistered thread.
void LDebugThreadSetName(const char* name);
// The calling thread's name (8 bytes); false when it is not registered.
[[nodiscard]] bool LDebugThreadGetName(char* name);
// Records in use.
uint64_t LDebugThreadDataGetCount();

// Spawn attributes for a child that starts with the default signal dispositions and an empty
// signal mask, whatever the calling thread has; posix_spawnattr_destroy frees them.
void LSpawnAttributesInitDefaultSignals(posix_spawnattr_t& attributes);
