// Child-process jobs: the program started with "-exe" and a job name runs that registered job
// and reports to its parent as a binary control stream on standard output. Any input on
// standard input (a byte, the end of the stream) asks the job to stop.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"

// Control stream tags. A text message is the tag, a 16-bit length n in the machine's byte order
// and n bytes of text (at most 65,535, no terminator); progress is the tag and an 8-byte double.
enum : unsigned char {
    kLProcessAsExeTagError = 0x80,
    kLProcessAsExeTagStatus0 = 0x81,
    kLProcessAsExeTagStatus1 = 0x82,
    kLProcessAsExeTagStatus2 = 0x83,
    kLProcessAsExeTagProgress = 0x10,
    kLProcessAsExeTagIndeterminateOn = 0x11,
    kLProcessAsExeTagIndeterminateOff = 0x12,
    kLProcessAsExeTagKeepAlive = 0x13,
};

// The stream ends with the result record: 1 and the result data (success), 0 and the result
// data (failure), or 2 alone (stopped).
enum : unsigned char {
    kLProcessAsExeResultFailure = 0,
    kLProcessAsExeResultSuccess = 1,
    kLProcessAsExeResultStopped = 2,
};

// The job interface of a child process, writing to output and watching input (standard output
// and standard input in the child). Write errors are ignored.
class LProcessAsExeInterface : public LProcessInterface {
public:
    explicit LProcessAsExeInterface(int outputDescriptor = 1, int inputDescriptor = 0)
        : output(outputDescriptor), input(inputDescriptor) {}
    LProcessAsExeInterface(const LProcessAsExeInterface&) = delete;
    LProcessAsExeInterface& operator=(const LProcessAsExeInterface&) = delete;

    // Sends a keep-alive when a second has passed since the last one (the first call always
    // sends one), then true when input is readable.
    bool IsToStop() override;
    // Waits in slices of at most 300 ms with a stop test before each: 1 when stopped, else 0.
    LProcessResult ProcessWait(unsigned int ms) override;
    // The same slices, polling the signal: 0 when it rose, 1 when stopped, 2 when the time ran out.
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    // The same over all entries of the group; an empty group is not polled.
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;

    void SetError(const char* text) override;
    // Levels 0 to 2 are sent; deeper levels are not.
    void SetStatus(const char* text, int level) override;
    // Sent when fraction is at least 1.0 or 250 ms have passed since the last one sent.
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

    // Reads exactly length bytes of job input; false when the input ends or fails first.
    [[nodiscard]] virtual bool ReadData(void* buffer, unsigned long length);
    // Writes the result record: success with data, stopped alone, anything else failure with data.
    virtual void SetResultCode(LProcessResult result, const void* data, unsigned long length);

    // The tag, the 16-bit length and the text, cut at 65,535 bytes.
    void WriteControlString(unsigned char tag, const char* text);

    // Milliseconds in wrapping 32-bit arithmetic; only differences are used.
    typedef uint32_t (*Clock)();
    // The clock the progress and keep-alive spacing reads; null restores the steady clock.
    void SetClock(Clock clockMs) { clock = clockMs ? clockMs : &NowMs; }

protected:
    void WriteAll(const void* data, unsigned long length);
    // A steady clock, the default.
    static uint32_t NowMs();

    int output;  // not owned
    int input;   // not owned
    Clock clock = &NowMs;
    uint32_t lastKeepAliveTime = 0;
    uint32_t nextProgressTime = 0;
    bool keepAliveSent = false;
    bool progressSent = false;
};

// One registered job: its name and what it runs.
class LProcessAsExeJob {
public:
    explicit LProcessAsExeJob(const char* jobName) : name(jobName) {}
    virtual ~LProcessAsExeJob() = default;
    LProcessAsExeJob(const LProcessAsExeJob&) = delete;
    LProcessAsExeJob& operator=(const LProcessAsExeJob&) = delete;

    // Reports through iface, ends the stream with SetResultCode and returns the result.
    virtual LProcessResult Run(LProcessAsExeInterface& iface) = 0;

    LProcessAsExeJob* next = nullptr;  // not owned: the registry's list
    const char* name;                  // not owned; compared exactly with the command line's name
};

// The registry of jobs, one per process, made on first use and destroyed at exit.
class LProcessAsExeBase {
public:
    static LProcessAsExeBase& GetInstance();
    ~LProcessAsExeBase();

    // Takes over job and puts it at the head of the list.
    void Add(LProcessAsExeJob* job);
    // The first job of the list with exactly this name, or null.
    LProcessAsExeJob* Find(const char* name);

private:
    LProcessAsExeBase() = default;
    LProcessAsExeJob* head = nullptr;  // owned, with every job linked from it
};

// Runs the job registered under name over standard output and standard input, with the crash
// signals back at their default handling; 2 when no such job is registered (nothing is
// written then). The caller exits with 0 when this returns 0, else with 1.
LProcessResult LProcessAsExeRun(const char* name);
