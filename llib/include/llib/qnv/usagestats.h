// Usage statistics: named success counters and last choices in the settings, the command-usage
// counters of the main window, and the tracking parameters that go with the maker's pages.
#pragma once

#include <cstdint>
#include <ctime>

#include "llib/gen/list.h"
#include "llib/gen/stringshort.h"

// One command-usage record.
struct CmdCount {
    int32_t nCommand;
    int32_t nCount;
};

// The process-wide command-usage table: 64 zeroed records at start; the records before the first
// one with command 0 are in use.
extern LVector<CmdCount> CmdCounts;

// The clock of the statistics and the close-program sequence; tests replace it (null restores
// time()).
using LQNVClock = time_t (*)();
void LQNVSetClock(LQNVClock clock);
time_t LQNVNow();

// "UsageStats"/name one more; "UsageStatsChoice"/name = value. Both written a little later
// (LUserSettingSetStringSoon).
void LAppUsageStatsSuccess(const char* name);
void LAppUsageStatsChoice(const char* name, int value);

// A random key of section (its name into outName, 260 bytes, and its value) other than the
// null-ended exclusions; false (outName "", outValue 0) when there is none.
[[nodiscard]] bool LAppUsageStatsGetRandomEntry(char* outName, int& outValue, const char* section, const char** exclusions);
// "&usagestats=name(value)" and "&usechoice=name(value)", or "" (260 bytes).
void LAppUsageStatsGetTrackingParamsSuccess(char* out);
void LAppUsageStatsGetTrackingParamsChoice(char* out);

// The query that begins every tracked address ("?software=..."), then the usage part.
void LTrackingParametersAppendCommon(LFixedLengthStringWriterTemplate<char>& writer);
void LTrackingParametersAppendUsage(LFixedLengthStringWriterTemplate<char>& writer);

// Whole days since "Settings"/"InstallDateFirst"; false (days 0) when it is not known.
[[nodiscard]] bool LAppGetDaysSinceFirstInstalled(int& days);

// The counters file "VellumgraphCounts.txt" in the cache folder (260 bytes).
[[nodiscard]] bool LOptionsCountFilePath(char* path);
// Loads the counters file into CmdCounts: at most 256 records, only those the file holds.
void LOptionsCountLoad();
// The same from the file's bytes.
void LOptionsCountRead(const unsigned char* bytes, uint64_t size);
// Replaces the counters file (0600, atomically); false when it could not be written.
[[nodiscard]] bool LOptionsCountSave();
// The size in bytes the text buffers of tracked addresses have.
constexpr int kLTrackedURLSize = 8194;
