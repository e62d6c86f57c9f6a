// libFuzzer harness for the crash-report reader.
#include <cstddef>
#include <cstdint>

#include "llib/unix/debug.h"

// The program name and path stay fixed, so only the report bytes vary; Qualifies also runs after a
// failed read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LDebugCrashReportInfo info;
    LDebugCrashReportRead(reinterpret_cast<const char*>(data), size, "vellumgraph",
                          "/usr/lib/vellumgraph/bin/vellumgraph", info);
    (void)info.Qualifies();
    return 0;
}
