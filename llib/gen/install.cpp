/*
 * Decides whether installation has to run again and records each run in the user settings.
 * LUnixInstallShouldInstallSince compares the stored date and version with the current program;
 * LUnixInstallCommon writes both for the next check. A hook must be set before LUnixInstallCommon
 * runs to be called by it.
 */
#include "llib/gen/install.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "llib/gen/file.h"
#include "llib/gen/settings.h"

static void (*gLInstallerOnInstall)() = nullptr;

void LInstallerSetOnInstall(void (*onInstall)())
{
    gLInstallerOnInstall = onInstall;
}

// A decimal setting; fallback when it is absent or not a number.
static int64_t LInstallGetNumber(const char* section, const char* name, int64_t fallback)
{
    char text[260];
    (void)_LUserSettingGetString(section, name, "", text);
    if (!text[0]) return fallback;
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    // strtoll leaves end at text when it finds no digits; "12abc" still gives 12.
    return end && end != text ? int64_t(value) : fallback;
}

bool LUnixInstallShouldInstallSince(int64_t exeCreated)
{
    const int64_t installed = LInstallGetNumber("Settings", "InstallDate", -1);
    if (installed == -1) return true;
    char version[260];
    (void)_LUserSettingGetString("Settings", "CurrentVersion", "", version);
    // Any difference counts, so going back to an older version installs too.
    if (strcmp(version, kLInstallVersion)) return true;
    return exeCreated > installed;
}

void LUnixInstallCommon()
{
    // Read before CurrentVersion is overwritten below; an empty text marks a first installation.
    char previous[260];
    (void)_LUserSettingGetString("Settings", "CurrentVersion", "", previous);
    for (const char* name : {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"})
        (void)LUserSettingDeleteItem("Settings", name);
    if (gLInstallerOnInstall) gLInstallerOnInstall();
    if (!previous[0]) (void)LUserSettingSetString("Settings", "OSCheckRequired", "1");
    char now[32];
    snprintf(now, sizeof now, "%lld", (long long)time(nullptr));
    (void)LUserSettingSetString("Settings", "InstallDate", now);
    // Written once, so later installations keep the first date.
    if (LInstallGetNumber("Settings", "InstallDateFirst", 0) == 0)
        (void)LUserSettingSetString("Settings", "InstallDateFirst", now);
    (void)LUserSettingSetString("Settings", "RunsSinceLastInstall", "0");
    // Reinstalling the same version leaves PreviousVersion alone.
    if (previous[0] && strcmp(previous, kLInstallVersion))
        (void)LUserSettingSetString("Settings", "PreviousVersion", previous);
    (void)LUserSettingSetString("Settings", "CurrentVersion", kLInstallVersion);
}

void LInstallCommon()
{
    (void)LUserSettingDeleteItem("Software", "SVar");
    char temp[kLFilePathSize], counters[kLFilePathSize];
    if (LFile::GetTempFolder(temp) && LFile::_MakeFilePath(counters, temp, "VellumgraphCounts", ".txt"))
        (void)unlink(counters);
}
