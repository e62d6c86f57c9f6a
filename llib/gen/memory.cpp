/*
 * Answers how much memory is free and which system release is running by reading small text files
 * under /proc and /etc, and advises the kernel to back large blocks with huge pages. The memory
 * figures are read afresh on each call and share no state. The release is worked out once, on the
 * first request, and kept in a static array that later calls copy out.
 */
#include "llib/gen/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

// --- Reading small system files ---

// Reads a whole small file (at most size - 1 bytes) and terminates it; false when it cannot be
// opened or read.
static bool LMemoryReadSmallFile(const char* path, char* buffer, size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t used = 0;
    bool ok = true;
    // One read may return less than the whole file, so the loop goes on until end of file, an
    // error or size - 1 bytes. A longer file is cut and still reported as read; size must be at
    // least 1 to leave room for the terminator.
    while (used + 1 < size) {
        const ssize_t n = read(fd, buffer + used, size - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        used += size_t(n);
    }
    close(fd);
    buffer[used] = 0;
    return ok;
}

// The value in kB of one "Name:   1234 kB" line of /proc/meminfo, in bytes; false when absent.
static bool LMemoryInfoField(const char* info, const char* name, uint64_t& bytes)
{
    const size_t length = strlen(name);
    for (const char* line = info; *line;) {
        // The colon must follow the name directly, so "Inactive" does not match a line such as
        // "Inactive(anon):".
        if (strncmp(line, name, length) == 0 && line[length] == ':') {
            bytes = strtoull(line + length + 1, nullptr, 10) * 1024u;
            return true;
        }
        const char* next = strchr(line, '\n');
        if (!next) break;
        line = next + 1;
    }
    return false;
}

static bool LMemoryReadInfo(char* buffer, size_t size)
{
    return LMemoryReadSmallFile("/proc/meminfo", buffer, size);
}

// --- Huge pages ---

void LMemoryAdviseHugePages(void* block, uint64_t bytes)
{
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!block || bytes < 4 * kHuge) return;
    // Rounds the start up and the end down to 2 MiB so that no memory outside the block is
    // advised. An 8 MiB block that starts 1 MiB past a boundary gives the 6 MiB between its first
    // and last boundary.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + uintptr_t(bytes)) & ~(kHuge - 1);
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
}

// --- Memory figures ---

uint64_t LMemoryGetAvailableVirtualMemorySize()
{
    char info[8192];
    if (!LMemoryReadInfo(info, sizeof info)) return 0;
    uint64_t available = 0;
    if (LMemoryInfoField(info, "MemAvailable", available)) return available;
    // Kernels before 3.14 have no estimate of their own.
    uint64_t free = 0, inactive = 0;
    if (!LMemoryInfoField(info, "MemFree", free)) return 0;
    LMemoryInfoField(info, "Inactive", inactive);
    return free + inactive;
}

uint64_t LMemoryGetLargestFreeRegionSize()
{
    char info[8192];
    uint64_t free = 0;
    if (!LMemoryReadInfo(info, sizeof info) || !LMemoryInfoField(info, "MemFree", free)) return 0;
    return free;
}

// Gives the smaller of the system's available memory and the room left under the process's data
// limit. UINT64_MAX stands for a limit or a process size that could not be read.
uint64_t LMemoryGetFreeHeapSize()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_DATA, &limit) != 0) return UINT64_MAX;
    const uint64_t available = LMemoryGetAvailableVirtualMemorySize();
    if (limit.rlim_cur == RLIM_INFINITY) return available;

    // The process's virtual size: the first figure of statm, in pages.
    char statm[256];
    if (!LMemoryReadSmallFile("/proc/self/statm", statm, sizeof statm)) return UINT64_MAX;
    const uint64_t used = strtoull(statm, nullptr, 10) * uint64_t(sysconf(_SC_PAGESIZE));
    // Unsigned subtraction would wrap once usage passes the limit, so that case gives 0. A limit
    // of 1 GiB with 300 MiB in use leaves 724 MiB.
    const uint64_t room = uint64_t(limit.rlim_cur) > used ? uint64_t(limit.rlim_cur) - used : 0;
    return room < available ? room : available;
}

// --- Operating-system version ---

// Splits "a.b.c" into three byte-sized numbers; parts that are missing are 0.
static void LMemorySplitVersion(const char* text, unsigned char& major, unsigned char& minor, unsigned char& patch)
{
    unsigned char* parts[3] = {&major, &minor, &patch};
    char part[260];
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        size_t n = 0;
        while (p[n] && p[n] != '.') ++n;
        const size_t keep = n < sizeof part - 1 ? n : sizeof part - 1;
        memcpy(part, p, keep);
        part[keep] = 0;
        // strtol saturates where atoi would overflow; the value is then cut to one byte.
        *parts[i] = (unsigned char)strtol(part, nullptr, 10);
        // A missing part leaves p on the terminator, so the remaining turns convert an empty
        // string to 0: "22.04" gives 22, 4 and 0.
        p += n;
        if (*p == '.') ++p;
    }
}

bool LGetOSVersionFromOSRelease(const char* text, unsigned char& major, unsigned char& minor, unsigned char& patch)
{
    static const char kKey[] = "VERSION_ID=";
    for (const char* line = text; line && *line;) {
        const char* end = strchr(line, '\n');
        const size_t length = end ? size_t(end - line) : strlen(line);
        // The line must be longer than the key, so one with nothing after the equals sign is
        // passed over like any other line.
        if (length > sizeof kKey - 1 && strncmp(line, kKey, sizeof kKey - 1) == 0) {
            char value[260];
            const char* v = line + sizeof kKey - 1;
            size_t n = length - (sizeof kKey - 1);
            if (n > 0 && (v[0] == '"' || v[0] == '\'')) {
                const char quote = v[0];
                ++v;
                --n;
                const char* close = static_cast<const char*>(memchr(v, quote, n));
                if (close) n = size_t(close - v);
            }
            if (n >= sizeof value) n = sizeof value - 1;
            memcpy(value, v, n);
            value[n] = 0;
            // Fails before any output is written, so the caller can turn to another source with
            // its numbers unchanged.
            if (value[0] < '0' || value[0] > '9') return false;
            LMemorySplitVersion(value, major, minor, patch);
            return true;
        }
        line = end ? end + 1 : nullptr;
    }
    return false;
}

static unsigned char gOSVersion[3];

static void LMemoryFindOSVersion()
{
    char text[8192];
    // The distribution's own version first; os-release(5) names the fallback location.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (LMemoryReadSmallFile(path, text, sizeof text) &&
            LGetOSVersionFromOSRelease(text, gOSVersion[0], gOSVersion[1], gOSVersion[2]))
            return;
    }
    // Rolling distributions have no version: take the kernel release.
    struct utsname name;
    if (uname(&name) == 0) LMemorySplitVersion(name.release, gOSVersion[0], gOSVersion[1], gOSVersion[2]);
}

void LGetOSVersion(unsigned char& major, unsigned char& minor, unsigned char& patch)
{
    static std::once_flag once;
    // Threads that arrive during the first lookup wait for it, so none reads a half-filled array.
    // If no source gives a version, the numbers stay 0.
    std::call_once(once, LMemoryFindOSVersion);
    major = gOSVersion[0];
    minor = gOSVersion[1];
    patch = gOSVersion[2];
}

void LGetOSVersion(unsigned char& major, unsigned char& minor)
{
    unsigned char patch;
    LGetOSVersion(major, minor, patch);
}
