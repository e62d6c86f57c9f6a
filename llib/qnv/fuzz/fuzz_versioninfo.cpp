// libFuzzer harness for the version-information file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "llib/qnv/versioninfo.h"

// Parses each input as version text and, when the parser accepts it, traps if szInfo or szDownload
// has no terminator within its array.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy supplies the terminator that raw input lacks.
    const std::string text(reinterpret_cast<const char*>(data), size);
    LProcessCheckForVersionUpdates record;
    if (LQNVParseVersionInfo(text.c_str(), record) &&
        (strnlen(record.szInfo, sizeof record.szInfo) >= sizeof record.szInfo ||
         strnlen(record.szDownload, sizeof record.szDownload) >= sizeof record.szDownload))
        __builtin_trap();
    return 0;
}
