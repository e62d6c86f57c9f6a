// What every fuzzer of the document shares: settings in a folder of its own, with the file
// schema's feature variants on so that their chunks are read too, and the leak report's view of
// the caches fontconfig and Pango keep for the life of the process.
#pragma once

#include <stdlib.h>

#include "llib/gen/settings.h"
#include "symbollib.h"

inline void VgdFuzzSettingsInit()
{
    char pattern[] = "/tmp/vg-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    setenv("XDG_CONFIG_HOME", pattern, 1);
    if (!LUserSettingSetString("Software", "SVar", "VELLUMGRAPHAddanchorsonVELLUMGRAPHOnepagepdfon")) abort();
}

// Once per process: the symbol registry, and a settings folder of the run's own.
inline void VgdFuzzInitOnce()
{
    static const bool done = [] {
        KDSymbolLibrary::Init();
        VgdFuzzSettingsInit();
        return true;
    }();
    (void)done;
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n";
}
