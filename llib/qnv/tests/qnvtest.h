// Shared by the tests of the usage statistics and what builds on them: emptying the settings
// sections they use, a fixed clock, and the command-usage table put back afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "llib/gen/settings.h"
#include "llib/qnv/usagestats.h"

// Deletes every key of section.
inline void VGClearSettingsSection(const char* section)
{
    const std::string prefix = std::string(section) + "/";
    char name[260];
    while (_LSettingPlistGetNextKey(kLSettingsUserCurrent, prefix.c_str(), "", name))
        if (!LUserSettingDeleteItem(section, name)) break;
}

inline time_t& VGFixedNow()
{
    static time_t now = 0;
    return now;
}

// Empties the sections, fixes the clock and clears the command-usage table for one case.
class VGUsageScope {
public:
    VGUsageScope()
    {
        Clear();
        saved = CmdCounts;
        memset(CmdCounts.data, 0, sizeof(CmdCount) * CmdCounts.size);
        VGFixedNow() = 1700000000;
        LQNVSetClock([] { return VGFixedNow(); });
    }
    ~VGUsageScope()
    {
        Clear();
        CmdCounts = saved;
        LQNVSetClock(nullptr);
    }
    VGUsageScope(const VGUsageScope&) = delete;
    VGUsageScope& operator=(const VGUsageScope&) = delete;

    static void Clear()
    {
        for (const char* s : {"UsageStats", "UsageStatsChoice", "WebHosts"}) VGClearSettingsSection(s);
        for (const char* n : {"SVar", "HelpOpens", "Ref", "InstalledBy", "IID", "RefData", "ShowSurvey", "ShowSurveyNow"})
            (void)LUserSettingDeleteItem("Software", n);
        for (const char* n : {"InstallDateFirst", "Runs", "RunsSinceLastInstall", "FirstRunDurationSeconds",
                              "MinutesRunSinceLastInstall", "LongTermDays", "Thanks", "NewerVersion", "OSCheck",
                              "VersionCheckAfterCrash", "LastCrashCheck"})
            (void)LUserSettingDeleteItem("Settings", n);
    }

private:
    LVector<CmdCount> saved;
};

// A resources folder of one case whose "help" holds the page topic.html; VELLUMGRAPH_RESOURCES
// points at it until the end of the scope.
class VGHelpFolder {
public:
    explicit VGHelpFolder(const char* topic)
    {
        char pattern[] = "/tmp/vg-help-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        help = folder + "/help";
        page = help + "/" + topic + ".html";
        if (mkdir(help.c_str(), 0700) == 0) {
            if (FILE* f = fopen(page.c_str(), "w")) fclose(f);
        }
        const char* saved = getenv("VELLUMGRAPH_RESOURCES");
        hadSaved = saved != nullptr;
        savedText = saved ? saved : "";
        setenv("VELLUMGRAPH_RESOURCES", folder.c_str(), 1);
    }
    ~VGHelpFolder()
    {
        if (hadSaved) setenv("VELLUMGRAPH_RESOURCES", savedText.c_str(), 1);
        else unsetenv("VELLUMGRAPH_RESOURCES");
        unlink(page.c_str());
        rmdir(help.c_str());
        rmdir(folder.c_str());
    }
    VGHelpFolder(const VGHelpFolder&) = delete;
    VGHelpFolder& operator=(const VGHelpFolder&) = delete;

    std::string folder, help, page;

private:
    bool hadSaved = false;
    std::string savedText;
};
