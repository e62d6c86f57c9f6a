#include "llib/gen/thread.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "llib/gen/commandlineparser.h"

extern char** environ;

// --- Polling ---

static uint64_t LThreadMonotonicMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

// A descriptor counts as ready when a read would not block: data, the end of the stream or an
// error. Returns the number of ready entries, 0 on time-out, -1 when poll fails. An interrupted
// poll goes on for the time that is left.
static int LThreadPoll(struct pollfd* fds, nfds_t count, unsigned int ms)
{
    const bool forever = ms == kLProcessWaitForever;
    const uint64_t deadline = forever ? 0 : LThreadMonotonicMs() + ms;
    uint64_t left = ms;
    for (;;) {
        const int timeout = forever ? -1 : (left > uint64_t(INT_MAX) ? INT_MAX : int(left));
        const int ready = poll(fds, count, timeout);
        if (ready > 0) {
            int readable = 0;
            for (nfds_t i = 0; i < count; ++i) {
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ++readable;
            }
            if (readable > 0) return readable;
            return -1;  // only invalid descriptors
        }
        if (ready < 0 && errno != EINTR) return -1;
        if (!forever) {
            const uint64_t now = LThreadMonotonicMs();
            if (now >= deadline) return 0;
            left = deadline - now;
        }
    }
}

static bool LThreadReady(const struct pollfd& entry)
{
    return (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

static void LThreadSleepMs(unsigned int ms)
{
    struct timespec want = {time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
    struct timespec left;
    while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

static uint32_t LThreadCurrentId()
{
    return uint32_t(syscall(SYS_gettid));
}

static void LThreadInitRecursiveMutex(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

// --- Signal ---

LSignalObject::LSignalObject()
{
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    fdRead = fds[0];
    fdWrite = fds[1];
}

LSignalObject::~LSignalObject()
{
    if (fdRead >= 0) close(fdRead);
    if (fdWrite >= 0) close(fdWrite);
}

void LSignalObject::Set() const
{
    if (fdWrite < 0) return;
    // A full pipe (EAGAIN) is raised already.
    const char one = 1;
    while (write(fdWrite, &one, 1) < 0 && errno == EINTR) {
    }
}

// --- Thread ---

LThread::LThread()
{
    LThreadInitRecursiveMutex(&mutex);
}

LThread::LThread(const char*) : LThread() {}

LThread::~LThread()
{
    stopSignal.Set();
    pthread_mutex_lock(&mutex);
    const bool exists = hasThread;
    const pthread_t handle = thread;
    const bool self = exists && pthread_equal(handle, pthread_self());
    hasThread = false;
    pthread_mutex_unlock(&mutex);
    if (self)
        // Deleted by its own thread: nobody is left to join it.
        pthread_detach(handle);
    else if (exists)
        pthread_join(handle, nullptr);
    pthread_mutex_destroy(&mutex);
}

int LThread::Start(int newPriority)
{
    return StartWithEntry(newPriority, ThreadEntry);
}

int LThread::StartWithEntry(int newPriority, void* (*entry)(void*))
{
    pthread_mutex_lock(&mutex);
    if (hasThread) {
        if (running) {
            pthread_mutex_unlock(&mutex);
            return 0;
        }
        // The last run has returned from its thread function; joining waits for its last steps,
        // so that nothing of it touches the signals of the new run.
        pthread_join(thread, nullptr);
        hasThread = false;
        threadPort = 0xFFFFFFFFu;
    }
    if (!stopSignal.IsValid() || !finishedSignal.IsValid() || !startedSignal.IsValid()) {
        pthread_mutex_unlock(&mutex);
        return EMFILE;
    }
    stopSignal.Reset();
    finishedSignal.Reset();
    startedSignal.Reset();
    running = true;
    priority = newPriority;

    int result = pthread_create(&thread, nullptr, entry, this);
    if (result != 0) {
        // No thread runs, so the object must not say that one does.
        running = false;
    } else {
        hasThread = true;
        // The stop signal also ends this wait, so that a stop request never leaves Start hanging.
        result = int(LThread::ProcessWaitSignal(startedSignal, kLProcessWaitForever));
        // Still under the mutex: a detached thread may end and free itself as soon as it is
        // released, so nothing of the object is touched after the unlock.
        SetPriority(newPriority);
    }
    pthread_mutex_unlock(&mutex);
    return result;
}

void LThread::StopThreadSoon()
{
    stopSignal.Set();
}

void LThread::StopThreadNow()
{
    stopSignal.Set();
    pthread_mutex_lock(&mutex);
    const bool exists = hasThread;
    const pthread_t handle = thread;
    const bool self = exists && pthread_equal(handle, pthread_self());
    if (exists && !self) hasThread = false;
    pthread_mutex_unlock(&mutex);
    if (exists && !self) pthread_join(handle, nullptr);
}

bool LThread::IsRunning()
{
    pthread_mutex_lock(&mutex);
    const bool result = running;
    pthread_mutex_unlock(&mutex);
    return result;
}

void LThread::SetPriority(int newPriority)
{
    pthread_mutex_lock(&mutex);
    if (hasThread) {
        bool done = false;
        if (newPriority == 91) {
            // Round-robin real time; normally refused without privileges.
            struct sched_param parameters;
            memset(&parameters, 0, sizeof parameters);
            parameters.sched_priority = sched_get_priority_min(SCHED_RR);
            done = pthread_setschedparam(thread, SCHED_RR, &parameters) == 0;
        }
        if (!done) {
            struct sched_param parameters;
            memset(&parameters, 0, sizeof parameters);
            parameters.sched_priority = newPriority;
            pthread_setschedparam(thread, SCHED_OTHER, &parameters);
        }
    }
    pthread_mutex_unlock(&mutex);
}

int LThread::GetPriority(pthread_t of)
{
    int policy = 0;
    struct sched_param parameters;
    if (pthread_getschedparam(of, &policy, &parameters) != 0) return 20;
    if (policy == SCHED_RR || policy == SCHED_FIFO) return 91;
    return parameters.sched_priority;
}

bool LThread::IsToStop()
{
    return stopSignal.IsSignaled();
}

LProcessResult LThread::ProcessWait(unsigned int ms)
{
    return stopSignal.WaitSignal(ms) ? LProcessResultStopped : LProcessResultSuccess;
}

LProcessResult LThread::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms)
{
    struct pollfd entries[2] = {{stopSignal.fdRead, POLLIN, 0}, {signal.fdRead, POLLIN, 0}};
    if (LThreadPoll(entries, 2, ms) <= 0) return LProcessResultFailure;
    if (LThreadReady(entries[0])) return LProcessResultStopped;
    return LThreadReady(entries[1]) ? LProcessResultSuccess : LProcessResultFailure;
}

LProcessResult LThread::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms)
{
    if (group.count > LSignalObjectGroup::kMaxEntries) return LProcessResultFailure;
    const int stop = stopSignal.fdRead;
    const bool listed = group.count > 0 && group.entries[group.count - 1].fd == stop;
    if (!listed && group.count < LSignalObjectGroup::kMaxEntries) {
        struct pollfd& entry = group.entries[group.count++];
        entry.fd = stop;
        entry.events = POLLIN;
        entry.revents = 0;
    }
    if (group.entries[group.count - 1].fd == stop) {
        if (LThreadPoll(group.entries, nfds_t(group.count), ms) <= 0) return LProcessResultFailure;
        return LThreadReady(group.entries[group.count - 1]) ? LProcessResultStopped : LProcessResultSuccess;
    }

    // A full group of the caller's own: poll a copy with the stop signal behind it.
    struct pollfd entries[LSignalObjectGroup::kMaxEntries + 1];
    memcpy(entries, group.entries, sizeof group.entries);
    entries[LSignalObjectGroup::kMaxEntries] = {stop, POLLIN, 0};
    const int ready = LThreadPoll(entries, nfds_t(LSignalObjectGroup::kMaxEntries + 1), ms);
    for (uint64_t i = 0; i < LSignalObjectGroup::kMaxEntries; ++i) group.entries[i].revents = entries[i].revents;
    if (ready <= 0) return LProcessResultFailure;
    return LThreadReady(entries[LSignalObjectGroup::kMaxEntries]) ? LProcessResultStopped : LProcessResultSuccess;
}

void LThread::EntryBegin()
{
    threadPort = LThreadCurrentId();
    startedSignal.Set();
}

void LThread::EntryEnd()
{
    pthread_mutex_lock(&mutex);
    running = false;
    threadPort = 0xFFFFFFFFu;
    pthread_mutex_unlock(&mutex);
}

void* LThread::ThreadEntry(void* object)
{
    LThread* self = static_cast<LThread*>(object);
    self->EntryBegin();
    self->ThreadFunction();
    self->EntryEnd();
    self->finishedSignal.Set();
    return nullptr;
}

// --- Self-owning threads ---

int LDetachedThread::StartDetached(LDetachedThreadsOwner& newOwner, int newPriority)
{
    owner = &newOwner;
    return StartWithEntry(newPriority, DetachedThreadEntry);
}

void* LDetachedThread::DetachedThreadEntry(void* object)
{
    LDetachedThread* self = static_cast<LDetachedThread*>(object);
    self->EntryBegin();
    self->ThreadFunction();
    self->EntryEnd();

    // Whoever unlinks the thread deletes it. When this thread does, it deletes itself here and
    // touches nothing of the object afterwards; when the owner took it off the list first, the
    // owner joins this thread before it deletes the object.
    LDetachedThreadsOwner* owner = self->owner;
    if (owner && owner->Unlink(self, true)) {
        delete self;
        owner->SelfEndingDone();
        return nullptr;
    }
    self->finishedSignal.Set();
    return nullptr;
}

LDetachedThreadsOwner::LDetachedThreadsOwner()
{
    pthread_mutex_init(&mutex, nullptr);
    pthread_cond_init(&selfEndingChanged, nullptr);
}

LDetachedThreadsOwner::~LDetachedThreadsOwner()
{
    StopThreadsNow();
    pthread_cond_destroy(&selfEndingChanged);
    pthread_mutex_destroy(&mutex);
}

void LDetachedThreadsOwner::Insert(LDetachedThread* thread)
{
    pthread_mutex_lock(&mutex);
    thread->next = head;
    head = thread;
    pthread_mutex_unlock(&mutex);
}

bool LDetachedThreadsOwner::Unlink(LDetachedThread* thread, bool selfEnding_)
{
    bool found = false;
    pthread_mutex_lock(&mutex);
    for (LDetachedThread** link = &head; *link; link = &(*link)->next) {
        if (*link == thread) {
            *link = thread->next;
            thread->next = nullptr;
            found = true;
            break;
        }
    }
    if (found && selfEnding_) ++selfEnding;
    pthread_mutex_unlock(&mutex);
    return found;
}

void LDetachedThreadsOwner::SelfEndingDone()
{
    pthread_mutex_lock(&mutex);
    --selfEnding;
    pthread_cond_broadcast(&selfEndingChanged);
    pthread_mutex_unlock(&mutex);
}

void LDetachedThreadsOwner::Destruct(LDetachedThread* thread)
{
    if (!thread || !Unlink(thread, false)) return;
    // From the thread itself this only asks; the destructor then lets the thread go.
    thread->StopThreadNow();
    delete thread;
}

void LDetachedThreadsOwner::StopThreadsSoon()
{
    pthread_mutex_lock(&mutex);
    for (LDetachedThread* thread = head; thread; thread = thread->next) thread->StopThreadSoon();
    pthread_mutex_unlock(&mutex);
}

void LDetachedThreadsOwner::StopThreadsNow()
{
    StopThreadsSoon();
    for (;;) {
        pthread_mutex_lock(&mutex);
        LDetachedThread* thread = head;
        if (thread) {
            head = thread->next;
            thread->next = nullptr;
        }
        pthread_mutex_unlock(&mutex);
        if (!thread) break;
        // The thread has ended before any part of the object is destroyed.
        thread->StopThreadNow();
        delete thread;
    }
    pthread_mutex_lock(&mutex);
    while (selfEnding > 0) pthread_cond_wait(&selfEndingChanged, &mutex);
    pthread_mutex_unlock(&mutex);
}

bool LDetachedThreadsOwner::IsEmpty()
{
    pthread_mutex_lock(&mutex);
    const bool empty = head == nullptr;
    pthread_mutex_unlock(&mutex);
    return empty;
}

// --- Locks ---

LLockObject::LLockObject()
{
    LThreadInitRecursiveMutex(&mutex);
}

LLockObject::~LLockObject()
{
    pthread_mutex_destroy(&mutex);
}

int32_t LSystemLockMutex::MakeKey(const char* name, uint32_t uid)
{
    uint32_t value = 11223;
    for (const char* p = name ? name : ""; *p; ++p) value = value * 32u + uint32_t(int32_t(static_cast<signed char>(*p)));
    // Every user gets a key of its own: multiplying by an odd number maps distinct ids to
    // distinct masks.
    return int32_t(value ^ (uid * 2654435761u));
}

LSystemLockMutex::LSystemLockMutex(const char* name) : key(MakeKey(name, uint32_t(getuid())))
{
    const int created = semget(key_t(key), 1, IPC_CREAT | IPC_EXCL | 0600);
    if (created >= 0) {
        if (semctl(created, 0, SETVAL, 1) != 0) {
            semctl(created, 0, IPC_RMID);
            return;
        }
        semaphoreId = created;
        return;
    }
    if (errno != EEXIST) return;
    const int opened = semget(key_t(key), 1, 0600);
    if (opened < 0) return;
    // A set with our key made by someone else would let that user hold our lock.
    struct semid_ds status;
    if (semctl(opened, 0, IPC_STAT, &status) != 0 || status.sem_perm.uid != geteuid() ||
        (status.sem_perm.mode & 0077) != 0)
        return;
    semaphoreId = opened;
}

int LSystemLockMutex::Decrement(bool wait)
{
    struct sembuf operation;
    operation.sem_num = 0;
    operation.sem_op = -1;
    operation.sem_flg = short(SEM_UNDO | (wait ? 0 : IPC_NOWAIT));
    return semop(semaphoreId, &operation, 1) == 0 ? 0 : errno;
}

bool LSystemLockMutex::Lock(unsigned int ms)
{
    if (semaphoreId == -1) return false;
    for (;;) {
        const int error = Decrement(false);
        if (error == 0) return true;
        if (error != EAGAIN) return false;
        LThreadSleepMs(10);
        if (ms < 11) return false;
        ms -= 10;
    }
}

void LSystemLockMutex::LockForever()
{
    if (semaphoreId == -1) return;
    for (;;) {
        const int error = Decrement(true);
        if (error != EAGAIN && error != EINTR) return;
    }
}

// --- Command lines on a thread ---

// Runs the command's argument vector and waits for it; fills result and exit code.
static void LThreadRunCommand(ProcessRunData& data)
{
    const char* commandLine = data.command.GetBuffer();
    const int count = LCommandLineArgumentStringExpander::GetArgumentCount(commandLine);
    if (count <= 0) {
        // Nothing to run: what an empty shell command gives.
        data.exitCode = 0;
        return;
    }
    LStringListTemplate<char> arguments;
    LCommandLineArgumentStringExpander expander(commandLine);
    while (expander.NextArgument()) arguments.Add(expander.GetArgument());
    if (arguments.GetCount() == 0) {
        data.exitCode = 0;
        return;
    }

    // The command reads from /dev/null, as a command given no input would, and starts with the
    // default signal dispositions and an empty signal mask whatever this thread has.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    LSpawnAttributesInitDefaultSignals(attributes);

    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, arguments.items[0], &actions, &attributes, arguments.items, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        data.result.store(LProcessResultFailure);
        return;
    }

    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) {
        // Children reaped elsewhere (SIGCHLD ignored) leave no status: not a failure.
        if (errno != ECHILD) data.result.store(LProcessResultFailure);
        return;
    }
    if (WIFEXITED(status)) data.exitCode = WEXITSTATUS(status);
}

void* ProcessRunThreadCallback(void* object)
{
    ProcessRunData* data = static_cast<ProcessRunData*>(object);
    data->result.store(LProcessResultSuccess);
    data->exitCode = -1;
    LThreadRunCommand(*data);
    data->finishedSignal.Set();
    (void)data->releaseSignal.WaitSignal(kLProcessWaitForever);
    // Reading the byte orders the caller's last use of the record before its deletion, also for
    // race checkers that do not count a poll as synchronisation.
    data->releaseSignal.Reset();
    delete data;
    return nullptr;
}

// --- Named threads ---

namespace {
struct LDebugThreadData {
    uint32_t port;  // 0xFFFFFFFF free, 0xFFFFFFFE being filled
    char text[32];
    char name[8];
};
}  // namespace

static constexpr uint64_t kLDebugThreadRecords = 64;
static LDebugThreadData gDebugThreadData[kLDebugThreadRecords];
static uint64_t gDebugThreadDataCount = 0;

static LLockObject& LDebugThreadLock()
{
    // Made on first use, so that threads registered by static initialisers find it built.
    static LLockObject lock;
    return lock;
}

static void LDebugThreadCopyName(char* to, const char* name)
{
    size_t n = 0;
    while (n < 4 && name[n]) {
        to[n] = name[n];
        ++n;
    }
    memset(to + n, 0, 8 - n);
}

static LDebugThreadData* LDebugThreadFindCurrent()
{
    const uint32_t port = LThreadCurrentId();
    for (uint64_t i = 0; i < gDebugThreadDataCount; ++i) {
        if (gDebugThreadData[i].port == port) return &gDebugThreadData[i];
    }
    return nullptr;
}

void LDebugThreadDataStartThread(const char* name)
{
    LLockObject& lock = LDebugThreadLock();
    lock.Lock();
    LDebugThreadData* record = nullptr;
    for (uint64_t i = 0; i < gDebugThreadDataCount && !record; ++i) {
        if (gDebugThreadData[i].port == 0xFFFFFFFFu) record = &gDebugThreadData[i];
    }
    if (!record && gDebugThreadDataCount < kLDebugThreadRecords) record = &gDebugThreadData[gDebugThreadDataCount++];
    if (record) {
        const uint32_t port = LThreadCurrentId();
        record->port = 0xFFFFFFFEu;
        char number[8];
        if (!name) {
            snprintf(number, sizeof number, "%.4d", int(port % 10000u));
            name = number;
        }
        LDebugThreadCopyName(record->name, name);
        memset(record->text, 0, sizeof record->text);
        record->port = port;
    }
    lock.Unlock();
}

void LDebugThreadSetName(const char* name)
{
    if (!name) return;
    LLockObject& lock = LDebugThreadLock();
    lock.Lock();
    if (LDebugThreadData* record = LDebugThreadFindCurrent()) LDebugThreadCopyName(record->name, name);
    lock.Unlock();
}

bool LDebugThreadGetName(char* name)
{
    LLockObject& lock = LDebugThreadLock();
    lock.Lock();
    LDebugThreadData* record = LDebugThreadFindCurrent();
    if (record) memcpy(name, record->name, sizeof record->name);
    lock.Unlock();
    return record != nullptr;
}

uint64_t LDebugThreadDataGetCount()
{
    LLockObject& lock = LDebugThreadLock();
    lock.Lock();
    const uint64_t count = gDebugThreadDataCount;
    lock.Unlock();
    return count;
}

void LSpawnAttributesInitDefaultSignals(posix_spawnattr_t& attributes)
{
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
}
