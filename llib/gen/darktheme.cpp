/*
 * Tells whether the dark theme is on by calling a registered reader once; a reader stored after
 * the first query has no effect on the answer.
 */
#include "llib/gen/darktheme.h"

#include <atomic>

static std::atomic<LDarkThemeVariantReader> sLDarkThemeReader{nullptr};

void LDarkThemeSetVariantReader(LDarkThemeVariantReader reader)
{
    sLDarkThemeReader.store(reader);
}

bool LDarkThemeIsEnabledGlobal()
{
    // Initialised once, under the language's guard for local statics.
    static const bool enabled = [] {
        const LDarkThemeVariantReader reader = sLDarkThemeReader.load();
        return reader ? reader() : false;
    }();
    return enabled;
}
