// The fuzzers keep their settings in a folder of their own, with the file schema's feature
// variants on so that their chunks are read too.
#pragma once

#include <stdlib.h>

#include "llib/gen/settings.h"

inline void VgdFuzzSettingsInit()
{
    char pattern[] = "/tmp/vg-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    setenv("XDG_CONFIG_HOME", pattern, 1);
    if (!LUserSettingSetString("Software", "SVar", "VELLUMGRAPHAddanchorsonVELLUMGRAPHOnepagepdfon")) abort();
}
