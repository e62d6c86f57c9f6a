// The install bookkeeping in the settings: whether this start is an install, and what an
// install records and forgets.
#pragma once

#include <cstdint>

// The version every install records.
#define kLInstallVersion "6.45"

// True on a first start (no "InstallDate"), after a version change, or when the executable
// was created (exeCreated, seconds since 1970; 0 when unknown) after the recorded install.
bool LUnixInstallShouldInstallSince(int64_t exeCreated);

// The application's install hook (it makes the program the handler of its documents); null
// for none. Not owned.
void LInstallerSetOnInstall(void (*onInstall)());

// Records an install: forgets the crash and version-check state, calls the hook, writes
// "OSCheckRequired" on a first install, the install dates, the run count, "PreviousVersion"
// when the version changed and "CurrentVersion".
void LUnixInstallCommon();

// Forgets the feature variants and the command-usage counters file.
void LInstallCommon();
