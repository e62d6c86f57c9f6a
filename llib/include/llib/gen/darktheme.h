// Whether the program runs in its dark appearance variant.
#pragma once

// Reads the feature variant; installed by the component that owns the settings.
typedef bool (*LDarkThemeVariantReader)();

// Installs the reader consulted by the first LDarkThemeIsEnabledGlobal call. Without one the
// dark variant is off.
void LDarkThemeSetVariantReader(LDarkThemeVariantReader reader);

// True when the dark appearance variant is on. The answer is taken on the first call and kept
// for the life of the process; any thread may ask.
bool LDarkThemeIsEnabledGlobal();
