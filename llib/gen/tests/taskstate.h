// Whether a thread of this program, or another process, is blocked in the kernel (waiting) or
// has ended, read from /proc: what a test waits for before it checks that a waiter still waits,
// instead of sleeping for a while.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

// The calling thread's kernel id.
inline pid_t VGThreadId()
{
    return pid_t(syscall(SYS_gettid));
}

// True when the task whose folder is procPath sleeps in the kernel, is a zombie or is gone.
inline bool VGTaskBlockedOrGone(const std::string& procPath)
{
    std::ifstream stat(procPath + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The name in parentheses may hold spaces: the state follows the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return true;
    const char state = line[close + 2];
    return state == 'S' || state == 'D' || state == 'Z' || state == 'X';
}

inline bool VGThreadBlockedOrGone(pid_t thread)
{
    return thread != 0 && VGTaskBlockedOrGone("/proc/self/task/" + std::to_string(thread));
}

inline bool VGProcessBlockedOrGone(pid_t process)
{
    return process > 0 && VGTaskBlockedOrGone("/proc/" + std::to_string(process));
}
