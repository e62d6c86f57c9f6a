// A test job whose signal waits poll for real in short slices, honouring a stop the test
// raises, and that first runs onWait once, as the main loop would deliver an event (the URL of
// the program's scheme) while a job waits in its progress dialog. A wait without a limit is
// bounded at 20 s so that a fault fails the test instead of hanging it.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "llib/gen/process.h"

class VGWaitingJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return stop.load(); }
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override
    {
        LSignalObjectGroup group;
        group.entries[0] = {signal.fdRead, POLLIN, 0};
        group.count = 1;
        return ProcessWaitSignalObjectGroup(group, ms);
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override
    {
        ++signalWaits;
        if (onWait) {
            const std::function<void()> deliver = onWait;
            onWait = nullptr;
            deliver();
        }
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(ms == kLProcessWaitForever || ms > 20000 ? 20000 : ms);
        while (std::chrono::steady_clock::now() < end) {
            if (stop.load()) return LProcessResultStopped;
            if (poll(group.entries, nfds_t(group.count), 20) > 0) return LProcessResultSuccess;
        }
        return LProcessResultFailure;
    }
    void SetStatus(const char* text, int line) override
    {
        if (line == 0) status0 = text;
        if (line == 1) status1 = text;
    }
    void SetProgressIndeterminateOn() override { ++indeterminate; }
    void SetProgressIndeterminateOff() override { --indeterminate; }

    std::atomic<bool> stop{false};
    int signalWaits = 0;
    int indeterminate = 0;  // on minus off
    std::string status0, status1;
    std::function<void()> onWait;
};
