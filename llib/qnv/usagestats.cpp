// Usage counters, tracking parameters and the command-usage counters file.
#include "llib/qnv/usagestats.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "llib/gen/datetime.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stream.h"

namespace {

// Bounds both the read buffer of LOptionsCountLoad, 4 + 256 * 8 = 2,052 bytes, and the growth of
// CmdCounts while reading.
constexpr uint32_t kCountsMaxRecords = 256;

// Null means the system clock; LQNVNow asks this on each call, so a replacement takes effect at
// once.
LQNVClock gClock = nullptr;

void LQNVPutText(LFixedLengthStringWriterTemplate<char>& writer, const char* text)
{
    for (; *text; ++text) writer.Put(*text);
}

}  // namespace

// The records in use stand together at the front. The first one with nCommand 0 ends them, so a
// gap would hide those after it from LTrackingParametersAppendUsage.
LVector<CmdCount> CmdCounts;

// 64 zeroed records at start.
static const bool gCmdCountsReady = [] {
    // This has to stay below the definition of CmdCounts: objects in one source file are
    // initialised in order of definition, and the vector must exist before it is sized.
    CmdCounts.SetSize(64);
    memset(CmdCounts.data, 0, sizeof(CmdCount) * 64);
    return true;
}();

void LQNVSetClock(LQNVClock clock) { gClock = clock; }

time_t LQNVNow() { return gClock ? gClock() : time(nullptr); }

// Adds one to a counter kept as decimal text in the settings; a missing counter reads as 0 and
// becomes "1".
void LAppUsageStatsSuccess(const char* name)
{
    char text[32];
    snprintf(text, sizeof text, "%d", LUserSettingGet<int>("UsageStats", name, 0) + 1);
    (void)LUserSettingSetStringSoon("UsageStats", name, text);
}

// Keeps the last value chosen, replacing the one before, where LAppUsageStatsSuccess counts up.
void LAppUsageStatsChoice(const char* name, int value)
{
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    (void)LUserSettingSetStringSoon("UsageStatsChoice", name, text);
}

// Collects the keys of a section that are not excluded and picks one at random with its integer
// value. The exclusions end with a null pointer, or the list itself may be null. outName must hold
// 260 bytes and is "" when the result is false.
bool LAppUsageStatsGetRandomEntry(char* outName, int& outValue, const char* section, const char** exclusions)
{
    outName[0] = 0;
    outValue = 0;
    char prefix[262];
    // snprintf returns the length it needed, so this detects a cut prefix, which could match keys
    // outside the section.
    if (snprintf(prefix, sizeof prefix, "%s/", section) >= int(sizeof prefix)) return false;
    LStringListTemplate<char> candidates;
    // The walk starts from an empty key, and each key found becomes the place to go on from. It is
    // therefore copied before the exclusion test, or an excluded key would be found again without
    // end.
    char key[260] = "";
    char next[260];
    while (_LSettingPlistGetNextKey(kLSettingsUserCurrent, prefix, key, next)) {
        memcpy(key, next, sizeof key);
        bool excluded = false;
        for (const char** x = exclusions; x && *x && !excluded; ++x) excluded = !strcmp(*x, key);
        if (!excluded) candidates.Add(key);
    }
    if (candidates.GetCount() == 0) return false;
    randomize();
    // The remainder keeps the index below the count. An empty list has already returned, so there
    // is no division by zero.
    const char* chosen = candidates[uint64_t(rand()) % candidates.GetCount()];
    snprintf(outName, 260, "%s", chosen);
    outValue = LUserSettingGet<int>(section, chosen, 0);
    return true;
}

// Writes one part such as "&usagestats=Export(3)" into the 260 bytes of out. A part that does not
// fit is dropped whole, and out is "" when the section offers no entry.
static void LAppUsageStatsTrackingPart(char* out, const char* section, const char** exclusions, const char* key)
{
    out[0] = 0;
    char name[260];
    int value = 0;
    if (!LAppUsageStatsGetRandomEntry(name, value, section, exclusions)) return;
    if (snprintf(out, 260, "&%s=%s(%d)", key, name, value) >= 260) out[0] = 0;
}

void LAppUsageStatsGetTrackingParamsSuccess(char* out)
{
    static const char* exclusions[] = {"LastFailed", "LastFailedReason", nullptr};
    LAppUsageStatsTrackingPart(out, "UsageStats", exclusions, "usagestats");
}

void LAppUsageStatsGetTrackingParamsChoice(char* out)
{
    LAppUsageStatsTrackingPart(out, "UsageStatsChoice", nullptr, "usechoice");
}

// Begins the query string with "?", so it has to come before the parts that start with "&". The
// ref and svar parts are left out when empty, while iid is written even without a value.
void LTrackingParametersAppendCommon(LFixedLengthStringWriterTemplate<char>& writer)
{
    // One buffer serves all the settings, so each value must be written out before the next one is
    // read.
    char value[260];
    LQNVPutText(writer, "?software=Vellumgraph&appname=Vellumgraph&version=6.45MAC&appbits=64&base=chart"
                        "&domain=qnvsoftware");
    (void)LUserSettingGetString("Software", "Ref", "", value);
    if (value[0]) {
        LQNVPutText(writer, "&ref=");
        LQNVPutText(writer, value);
    }
    (void)LUserSettingGetString("Software", "InstalledBy", "dl", value);
    LQNVPutText(writer, "&instby=");
    LQNVPutText(writer, value);
    (void)LUserSettingGetString("Software", "IID", "", value);
    LQNVPutText(writer, "&iid=");
    LQNVPutText(writer, value);
    snprintf(value, sizeof value, "&help=%d", LUserSettingGet<int>("Software", "HelpOpens", 0));
    LQNVPutText(writer, value);
    (void)LUserSettingGetString("Software", "SVar", "", value);
    if (value[0]) {
        LQNVPutText(writer, "&svar=");
        LQNVPutText(writer, value);
    }
}

// Adds up to three parts: one random command from CmdCounts, one random success counter and one
// random choice.
void LTrackingParametersAppendUsage(LFixedLengthStringWriterTemplate<char>& writer)
{
    uint64_t used = 0;
    while (used < CmdCounts.size && CmdCounts[used].nCommand != 0) ++used;
    char part[260];
    if (used > 0) {
        randomize();
        const CmdCount& entry = CmdCounts[uint64_t(rand()) % used];
        // The count is held within 0 to 255 so that it takes exactly two hex digits. Command 300
        // used 5 times gives "&usage=012C05", and 1,000 uses would end in FF.
        const unsigned count = entry.nCount < 0 ? 0u : entry.nCount > 255 ? 255u : unsigned(entry.nCount);
        snprintf(part, sizeof part, "&usage=%04X%02X", unsigned(entry.nCommand) & 0xFFFFu, count);
        LQNVPutText(writer, part);
    }
    // The part comes back as "" when there is nothing to report, so it can be written without a
    // test.
    LAppUsageStatsGetTrackingParamsSuccess(part);
    LQNVPutText(writer, part);
    LAppUsageStatsGetTrackingParamsChoice(part);
    LQNVPutText(writer, part);
}

bool LAppGetDaysSinceFirstInstalled(int& days)
{
    days = 0;
    const long first = LUserSettingGet<long>("Settings", "InstallDateFirst", 0);
    if (first == 0) return false;
    // Adding 0.5 before the cut rounds to the nearest day: 36 hours make 2 days, and 11 hours make
    // 0.
    days = int(double(LQNVNow() - time_t(first)) / 86400.0 + 0.5);
    return true;
}

// --- The counters file ---

bool LOptionsCountFilePath(char* path)
{
    char folder[260];
    path[0] = 0;
    return LFile::GetTempFolder(folder) && LFile::_MakeFilePath(path, folder, "VellumgraphCounts", ".txt");
}

static uint32_t LQNVReadLE32(const unsigned char* p)
{
    // Building the number from single bytes keeps the file format the same on every processor and
    // needs no alignment of p.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static void LQNVPutLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

// The bytes hold a little-endian record count, then 8 bytes for each record: the command and its
// count. A count of 5 in a 20-byte file loads 2 records, as (20 - 4) / 8 = 2.
void LOptionsCountRead(const unsigned char* bytes, uint64_t size)
{
    if (size < 4) return;
    uint32_t n = LQNVReadLE32(bytes);
    // The limit comes before the vector grows, so a damaged count cannot ask for a huge
    // allocation.
    if (n > kCountsMaxRecords) n = kCountsMaxRecords;
    if (n == 0) return;
    // The vector grows but is not made smaller. New records are cleared because the bytes may hold
    // fewer records than the count says.
    if (CmdCounts.size < n) {
        const uint64_t old = CmdCounts.size;
        CmdCounts.SetSize(n);
        memset(CmdCounts.data + old, 0, sizeof(CmdCount) * (n - old));
    }
    // Only whole records that the bytes hold.
    const uint64_t held = (size - 4) / 8;
    for (uint64_t i = 0; i < n && i < held; ++i) {
        CmdCounts[i].nCommand = int32_t(LQNVReadLE32(bytes + 4 + 8 * i));
        CmdCounts[i].nCount = int32_t(LQNVReadLE32(bytes + 8 + 8 * i));
    }
}

void LOptionsCountLoad()
{
    char path[260];
    if (!LOptionsCountFilePath(path)) return;
    const int fd = LFile::OpenLocked(path, O_RDONLY, 0, LOCK_SH, 1000);
    if (fd < 0) return;
    unsigned char bytes[4 + kCountsMaxRecords * 8];
    uint64_t got = 0;
    // One read may return less than was asked for, so it repeats until the buffer is full, the
    // file ends or an error comes. What arrived by then is still used.
    while (got < sizeof bytes) {
        const ssize_t r = read(fd, bytes + got, sizeof bytes - got);
        if (r <= 0) break;
        got += uint64_t(r);
    }
    close(fd);
    LOptionsCountRead(bytes, got);
}

// Writes the whole vector, unused zero records included, so the 64 records of the start make 4 +
// 64 * 8 = 516 bytes.
bool LOptionsCountSave()
{
    char path[260];
    if (!LOptionsCountFilePath(path)) return false;
    LOutputStreamFile file;
    if (!file.OpenAtomic(path, 0600)) return false;
    LProcessInterfaceVoid job;
    unsigned char record[8];
    LQNVPutLE32(record, uint32_t(CmdCounts.size));
    bool ok = file.Write(job, record, 4) == LProcessResultSuccess;
    for (uint64_t i = 0; ok && i < CmdCounts.size; ++i) {
        LQNVPutLE32(record, uint32_t(CmdCounts[i].nCommand));
        LQNVPutLE32(record + 4, uint32_t(CmdCounts[i].nCount));
        ok = file.Write(job, record, 8) == LProcessResultSuccess;
    }
    // Commit is reached only after each write has succeeded, so a partly written file is given up
    // and not committed.
    if (!ok) {
        file.Abandon();
        return false;
    }
    return file.Commit();
}
