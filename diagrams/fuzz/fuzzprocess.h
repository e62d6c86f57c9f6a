// What every fuzzer of the document shares: settings in a folder of its own, with the file
// schema's feature variants on so that their chunks are read too, and the leak report's view of
// the caches fontconfig and Pango keep for the life of the process.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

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

// A round trip that did not hold: why on standard error and a trap for the fuzzer. VG_FUZZ_SAVES
// names a folder for the two passes, to compare them: first<extension> and second<extension>.
[[noreturn]] inline void VgdFuzzRoundTripFailed(const std::string& why, const std::vector<unsigned char>& first,
                                                const std::vector<unsigned char>& second, const char* extension)
{
    if (const char* folder = getenv("VG_FUZZ_SAVES")) {
        for (int i = 0; i < 2; ++i) {
            const std::string path = std::string(folder) + (i ? "/second" : "/first") + extension;
            const std::vector<unsigned char>& bytes = i ? second : first;
            if (FILE* f = fopen(path.c_str(), "wb")) {
                fwrite(bytes.data(), 1, bytes.size(), f);
                fclose(f);
            }
        }
    }
    fprintf(stderr, "%s\n", why.c_str());
    __builtin_trap();
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpango\n";
}
