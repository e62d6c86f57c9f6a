// Jobs: the interface a long-running job reports through, its result codes, and the signal
// reference and signal group its waits take.
#pragma once

#include <poll.h>

#include <cstdint>

// Result of a job and of a wait.
//   Job:  0 success, 1 stopped (the stop test became true), 2 failure (the text went to SetError).
//   Wait: 0 the awaited signal arrived (a plain timed wait: the full time passed),
//         1 a stop was requested during the wait, 2 the time ran out or the poll failed.
enum [[nodiscard]] LProcessResult : int32_t {
    LProcessResultSuccess = 0,
    LProcessResultStopped = 1,
    LProcessResultFailure = 2,
};

// A wait time of this value means no time-out.
constexpr unsigned int kLProcessWaitForever = 0xFFFFFFFFu;

// Non-owning copy of a signal's two pipe descriptors, passed by value. The signal is raised
// while the read end holds at least one byte; waiting never consumes it (manual reset).
struct LSignalObjectRef {
    int32_t fdRead = -1;
    int32_t fdWrite = -1;

    LSignalObjectRef() = default;
    LSignalObjectRef(int32_t readDescriptor, int32_t writeDescriptor)
        : fdRead(readDescriptor), fdWrite(writeDescriptor) {}

    // True when the signal is raised (no wait).
    [[nodiscard]] bool IsSignaled() const;
    // Waits at most ms (kLProcessWaitForever: no time-out); true when the signal is raised.
    [[nodiscard]] bool WaitSignal(unsigned int ms) const;
    // Drains the read end; returns at once when the signal is not raised.
    void Reset() const;
};

// Descriptors waited on together. The caller fills entries[0 .. count-1] (events = POLLIN);
// the wait fills revents. A thread's own wait appends its stop signal as one more entry, so a
// group handed to a thread holds at most kMaxEntries - 1 entries of its own.
struct LSignalObjectGroup {
    static constexpr uint64_t kMaxEntries = 256;

    struct pollfd entries[kMaxEntries] = {};
    uint64_t count = 0;
};

// The job interface. No data and no virtual destructor: objects are never deleted through it.
// The order of the virtual operations is fixed; derived classes add theirs after these twelve.
class LProcessInterface {
public:
    virtual bool IsToStop() = 0;
    virtual LProcessResult ProcessWait(unsigned int ms) = 0;
    virtual LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) = 0;
    virtual LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) = 0;
    virtual LProcessResult ProcessWaitUntilStopped();
    virtual LProcessResult ProcessWaitSignalForever(LSignalObjectRef signal);
    virtual LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group);
    // Reports; the defaults discard them. Status level 0 is the main line, 1 the detail line.
    virtual void SetError(const char* text);
    virtual void SetStatus(const char* text, int level);
    virtual void SetProgress(double fraction);
    virtual void SetProgressIndeterminateOn();
    virtual void SetProgressIndeterminateOff();

    // Format printf-style (the library's own engine) into 8,192 bytes, cut at 8,191.
    void SetErrorF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The level comes first here, second in SetStatus.
    void SetStatusF(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    static constexpr unsigned long kFormatBufferSize = 8192;

protected:
    LProcessInterface() = default;
    LProcessInterface(const LProcessInterface&) = default;
    LProcessInterface& operator=(const LProcessInterface&) = default;
    ~LProcessInterface() = default;
};

// Runs a job with no user interface: never asks to stop, waits really wait, reports are dropped.
class LProcessInterfaceVoid : public LProcessInterface {
public:
    bool IsToStop() override;
    LProcessResult ProcessWait(unsigned int ms) override;
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;
};

// Forwards the stop test, the waits and the error to a parent interface. Status and progress
// are left to the derived class (here they are discarded).
class LProcessInterfaceNested : public LProcessInterface {
public:
    explicit LProcessInterfaceNested(LProcessInterface& parentInterface) : parent(parentInterface) {}

    bool IsToStop() override;
    LProcessResult ProcessWait(unsigned int ms) override;
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;
    LProcessResult ProcessWaitUntilStopped() override;
    LProcessResult ProcessWaitSignalForever(LSignalObjectRef signal) override;
    LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group) override;
    void SetError(const char* text) override;

protected:
    LProcessInterface& parent;  // not owned
};

// A sub-job's view of its parent: its progress 0..1 maps onto [offset, offset + scale] of the
// parent's, its status lines arrive one level deeper, the indeterminate display is not passed on.
class LProcessInterfaceSubProcess : public LProcessInterfaceNested {
public:
    LProcessInterfaceSubProcess(LProcessInterface& parentInterface, double progressOffset, double progressScale)
        : LProcessInterfaceNested(parentInterface), offset(progressOffset), scale(progressScale) {}

    void SetStatus(const char* text, int level) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

protected:
    double offset;
    double scale;
};
