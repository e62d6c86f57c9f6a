// libFuzzer harness for the command-usage counters file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "llib/qnv/usagestats.h"

// Reads each input as a counters file, traps above 256 entries, then restores 64 zeroed ones for
// the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LOptionsCountRead(data, size);
    if (CmdCounts.size > 256) __builtin_trap();
    CmdCounts.SetSize(64);
    memset(CmdCounts.data, 0, sizeof(CmdCount) * 64);
    return 0;
}
