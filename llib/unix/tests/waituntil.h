// Waits for a state another process or thread brings about, polling; the bound only turns a
// hang into a failure.
#pragma once

#include <chrono>
#include <thread>

template <class Cond>
bool VGWaitUntil(Cond cond, int boundMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
