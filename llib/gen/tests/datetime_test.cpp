/*
 * Tests small operating-system helpers: local dates and times, tick counts, memory figures, the
 * system's version, locale, command line and user id. Wanted dates are given as local fields and
 * read back through localtime_r, so one table serves several time zones. A ScopedTimeZone has to
 * live while times are made and compared, since it changes TZ for the whole process. Tests that
 * must change resource limits, the locale or the user id do it in a child process through
 * EXPECT_EXIT and answer by exit code, so the change ends with the child.
 */
#include "llib/gen/datetime.h"
#include "llib/gen/locale.h"
#include "llib/gen/memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Puts the process into a time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = getenv("TZ");
        hadOld = old != nullptr;
        if (hadOld) oldValue = old;
        setenv("TZ", zone, 1);
        // localtime_r need not look at TZ again by itself; tzset makes the new zone take effect.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadOld)
            setenv("TZ", oldValue.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld = false;
    std::string oldValue;
};

struct LocalFields {
    int year, month, day, hours, minutes, seconds;
};

// struct tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and is
// returned as 2024 and 3.
LocalFields Local(time_t when)
{
    struct tm t;
    localtime_r(&when, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void ExpectLocal(time_t when, const LocalFields& want)
{
    const LocalFields got = Local(when);
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hours, want.hours);
    EXPECT_EQ(got.minutes, want.minutes);
    EXPECT_EQ(got.seconds, want.seconds);
}

// One zone without summer time and one with it, so that code using UTC or a fixed offset for local
// time fails in the second.
const char* const kZones[] = {"UTC", "Europe/Berlin"};

// --- Dates ---

struct SetCase {
    const char* date;
    const char* time;
    LocalFields want;
};

// Null and empty times both mean midnight, and numbers need no leading zeros. The last case exists
// in Berlin because the clock jumps from 02:00 to 03:00, half an hour later.
const SetCase kSetCases[] = {
    {"24-3-9", "", {2024, 3, 9, 0, 0, 0}},
    {"1999-12-31", "23:59:59", {1999, 12, 31, 23, 59, 59}},
    {"69-6-1", nullptr, {2069, 6, 1, 0, 0, 0}},          // below 70: this century
    {"70-1-2", "", {1970, 1, 2, 0, 0, 0}},               // 70 and above: the last one
    {"99-5-5", "7:8:9", {1999, 5, 5, 7, 8, 9}},
    {"1900-3-1", "", {1900, 3, 1, 0, 0, 0}},             // a full year
    {"2023", "", {2023, 1, 1, 0, 0, 0}},                 // month and day default to 1 January
    {"2023-7", "12", {2023, 7, 1, 12, 0, 0}},            // missing minutes and seconds are 0
    {"2023-7-15", "12:00:00", {2023, 7, 15, 12, 0, 0}},  // summer time in Berlin
    {"2023-3-26", "01:30:00", {2023, 3, 26, 1, 30, 0}},  // the night summer time begins
};

TEST(DateTime, SetDateTimeReadsDateAndTimeTexts)
{
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const SetCase& c : kSetCases) {
            SCOPED_TRACE(std::string(zone) + " " + c.date + " " + (c.time ? c.time : "(null)"));
            time_t when = 12345;
            ASSERT_TRUE(LDateTime::SetDateTime(when, c.date, c.time));
            ExpectLocal(when, c.want);
        }
    }
}

TEST(DateTime, SetDateTimeGivesTheRightInstantInEachZone)
{
    // Absolute seconds, because comparing fields would miss an error that the conversion there and
    // back cancels out. Berlin is one hour ahead in winter, 946684799 - 3600 = 946681199, and two
    // in summer.
    struct {
        const char* zone;
        time_t lastSecondOf1999;
        time_t summerNoon;
    } const kInstants[] = {
        {"UTC", 946684799, 1689422400},            // 2023-07-15 12:00 UTC
        {"Europe/Berlin", 946681199, 1689415200},  // one hour (winter) and two (summer) earlier
    };
    for (const auto& c : kInstants) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone tz(c.zone);
        time_t when = 0;
        ASSERT_TRUE(LDateTime::SetDateTime(when, "1999-12-31", "23:59:59"));
        EXPECT_EQ(when, c.lastSecondOf1999);
        ASSERT_TRUE(LDateTime::SetDateTime(when, 2023, 7, 15, 12, 0, 0));
        EXPECT_EQ(when, c.summerNoon);
    }
}

TEST(DateTime, SetDateTimeEmptyDateIsNoDateAndBadTextKeepsTheValue)
{
    // An empty date succeeds and gives 0 whatever the time text says; unreadable text fails and
    // leaves the caller's value alone.
    time_t when = 777;
    ASSERT_TRUE(LDateTime::SetDateTime(when, "", "10:00:00"));
    EXPECT_EQ(when, 0);

    for (const char* bad : {"abc", "-", " x-1-1", "99999999999999999999-1-1"}) {
        SCOPED_TRACE(bad);
        when = 777;
        EXPECT_FALSE(LDateTime::SetDateTime(when, bad, "10:00:00"));
        EXPECT_EQ(when, 777);
    }
    // A year struct tm cannot hold.
    when = 777;
    // tm_year holds the year less 1900, which for INT_MIN falls below the range of int.
    EXPECT_FALSE(LDateTime::SetDateTime(when, INT_MIN, 12, 31, 23, 59, 59));
    EXPECT_EQ(when, 777);
}

TEST(DateTime, TextFormsOfLocalDateAndTime)
{
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        time_t when = 0;
        ASSERT_TRUE(LDateTime::SetDateTime(when, 2024, 3, 9, 9, 5, 7));
        char date[LDateTime::kTextSize], clock[LDateTime::kTextSize];
        LDateTime::GetDateYYYYHMMHDD(when, date);
        LDateTime::GetTimeHHHMMHSS(when, clock);
        EXPECT_STREQ(date, "2024-03-09");
        EXPECT_STREQ(clock, "09-05-07");

        // Time 0 stands for no date, as SetDateTime gives it for an empty text, and prints as
        // nothing rather than as 1970. The x shows whether the buffer was really emptied.
        strcpy(date, "x");
        strcpy(clock, "x");
        LDateTime::GetDateYYYYHMMHDD(0, date);
        LDateTime::GetTimeHHHMMHSS(0, clock);
        EXPECT_STREQ(date, "");
        EXPECT_STREQ(clock, "");
    }
}

TEST(DateTime, DaysInMonth)
{
    // A year divisible by 100 is a leap year when 400 divides it too, hence 29 days in 2000 but 28
    // in 1900 and 2100. Months outside 1 to 12 give 0.
    struct {
        int year, month, days;
    } const kCases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2023, 4, 30},
        {2023, 6, 30}, {2023, 9, 30}, {2023, 11, 30}, {2023, 1, 31}, {2023, 12, 31}, {2023, 13, 0},
        {2023, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(LDateTime::GetNumberOfDaysInMonth(c.year, c.month), c.days);
    }
}

struct AdjustCase {
    LocalFields from;
    int months;
    LocalFields want;
};

// The month is moved first and the day then cut to fit: 31 December 2023 plus 2 months lands in
// February 2024, which ends on the 29th. Going back 13 months from January 2023 crosses two year
// ends and gives December 2021.
const AdjustCase kAdjustCases[] = {
    {{2023, 1, 31, 10, 0, 0}, 1, {2023, 2, 28, 10, 0, 0}},     // clamped to the month's end
    {{2024, 1, 31, 10, 0, 0}, 1, {2024, 2, 29, 10, 0, 0}},     // leap year
    {{2023, 1, 15, 10, 0, 0}, -1, {2022, 12, 15, 10, 0, 0}},   // borrows a year
    {{2023, 1, 15, 10, 0, 0}, -13, {2021, 12, 15, 10, 0, 0}},
    {{2023, 12, 31, 23, 59, 59}, 2, {2024, 2, 29, 23, 59, 59}},
    {{2023, 3, 15, 10, 0, 0}, 1, {2023, 4, 15, 10, 0, 0}},     // into summer time
    {{2023, 10, 31, 10, 0, 0}, 1, {2023, 11, 30, 10, 0, 0}},   // out of summer time
    {{2023, 5, 31, 8, 30, 0}, 0, {2023, 5, 31, 8, 30, 0}},
    {{2023, 5, 31, 8, 30, 0}, 120, {2033, 5, 31, 8, 30, 0}},
};

TEST(DateTime, AdjustByMonthsKeepsLocalDayAndTimeOfDay)
{
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const AdjustCase& c : kAdjustCases) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.from.year) + "-" + std::to_string(c.from.month) +
                         "-" + std::to_string(c.from.day) + " by " + std::to_string(c.months));
            LDateTime start;
            ASSERT_TRUE(LDateTime::SetDateTime(start.seconds, c.from.year, c.from.month, c.from.day, c.from.hours,
                                               c.from.minutes, c.from.seconds));
            ExpectLocal(start.AdjustByMonths(c.months), c.want);
        }
    }
}

TEST(DateTime, AdjustByMonthsAcrossSummerTimeIsAnHourShortInBerlin)
{
    // Local 10:00 stays 10:00, so the month from March into April is 31 days less one hour.
    for (const auto& c : {std::make_pair("UTC", 31 * 86400L), std::make_pair("Europe/Berlin", 31 * 86400L - 3600)}) {
        SCOPED_TRACE(c.first);
        ScopedTimeZone tz(c.first);
        LDateTime march;
        ASSERT_TRUE(LDateTime::SetDateTime(march.seconds, 2023, 3, 15, 10, 0, 0));
        // The two operands may be evaluated in either order, so this relies on AdjustByMonths
        // leaving march.seconds as it is. Berlin expects 2678400 - 3600 = 2674800 seconds.
        EXPECT_EQ(march.AdjustByMonths(1) - march.seconds, c.second);
    }
}

TEST(DateTime, BuildDateIsALocalMidnightInThePast)
{
    const time_t built = LDateTime::GetBuildDate();
    ASSERT_NE(built, 0);
    const LocalFields f = Local(built);
    EXPECT_EQ(f.hours, 0);
    EXPECT_EQ(f.minutes, 0);
    EXPECT_EQ(f.seconds, 0);
    EXPECT_GE(f.year, 2024);
    EXPECT_LE(built, time(nullptr));
}

// --- Tick counts ---

TEST(TickCount, CountsMovePastASleepInTheirUnits)
{
    // The millisecond readings enclose the nanosecond ones and both enclose the sleep, so each
    // difference covers all 30 ms; the lower bounds leave 1 ms of slack.
    const uint32_t ms0 = LGetTickCountMSAccurate();
    const uint32_t ns0 = LGetTickCountNS();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t ns1 = LGetTickCountNS();
    const uint32_t ms1 = LGetTickCountMSAccurate();
    // Differences in wrapping arithmetic; upper bounds are generous for a loaded machine.
    EXPECT_GE(uint32_t(ms1 - ms0), 29u);
    EXPECT_LT(uint32_t(ms1 - ms0), 4000u);
    // A 32-bit nanosecond count wraps about every 4.29 seconds. Unsigned subtraction still gives
    // the distance across one wrap, but a longer pause could look short; such a pause already
    // breaks the 4000 ms bound above.
    EXPECT_GE(uint32_t(ns1 - ns0), 29000000u);
}

// --- Memory ---

TEST(Memory, FiguresAreConsistent)
{
    const uint64_t available = LMemoryGetAvailableVirtualMemorySize();
    const uint64_t free = LMemoryGetLargestFreeRegionSize();
    EXPECT_GT(available, 0u);
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, available);
    EXPECT_LE(LMemoryGetFreeHeapSize(), available);
}

// Exit code 1 means the reported heap was too large, 2 that the process size could not be read and
// 3 that the limit could not be set. The limit is fetched first so that the hard limit goes back
// unchanged and just the soft one moves.
TEST(Memory, FreeHeapHonoursTheDataLimit)
{
    EXPECT_EXIT(
        {
            // The limit sits 64 MB above what the process uses now.
            long pages = 0;
            FILE* statm = fopen("/proc/self/statm", "re");
            if (!statm || fscanf(statm, "%ld", &pages) != 1) _exit(2);
            fclose(statm);
            const uint64_t used = uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
            struct rlimit limit;
            getrlimit(RLIMIT_DATA, &limit);
            limit.rlim_cur = rlim_t(used + (64u << 20));
            if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(3);
            const uint64_t heap = LMemoryGetFreeHeapSize();
            _exit(heap <= (64u << 20) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- Operating-system version ---

TEST(OSVersion, ReadsVersionIdOfOsRelease)
{
    // The value may be bare or in either kind of quotes, parts left out count as 0, and the last
    // line needs no line end. The key has to start its line, so MY_VERSION_ID does not match, and
    // a value without a number counts as not found. 300 becomes 300 - 256 = 44 in one byte.
    struct {
        const char* text;
        bool found;
        unsigned char major, minor, patch;
    } const kCases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", true, 12, 0, 0},
        {"VERSION_ID=22.04\n", true, 22, 4, 0},
        {"ID=alpine\nVERSION_ID='3.19.1'", true, 3, 19, 1},
        {"VERSION_ID=\"300.1\"\n", true, 44, 1, 0},  // each part cut to one byte
        {"MY_VERSION_ID=\"5\"\nNAME=x\n", false, 0, 0, 0},
        {"VERSION_ID=\n", false, 0, 0, 0},
        {"VERSION_ID=\"rolling\"\n", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // 99 makes a part that was left unwritten differ from the 0 wanted for a missing one.
        unsigned char major = 99, minor = 99, patch = 99;
        ASSERT_EQ(LGetOSVersionFromOSRelease(c.text, major, minor, patch), c.found);
        if (!c.found) continue;
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(patch, c.patch);
    }
}

TEST(OSVersion, RunningSystemMatchesItsOsRelease)
{
    unsigned char major = 0, minor = 0, patch = 0;
    LGetOSVersion(major, minor, patch);
    // Started at 1 where the first call's variables start at 0, so if neither form writes its
    // results the comparison fails.
    unsigned char major2 = 1, minor2 = 1;
    LGetOSVersion(major2, minor2);
    EXPECT_EQ(major, major2);
    EXPECT_EQ(minor, minor2);

    FILE* file = fopen("/etc/os-release", "re");
    if (!file) GTEST_SKIP() << "no /etc/os-release";
    char text[8192];
    const size_t n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[n] = 0;
    unsigned char wantMajor, wantMinor, wantPatch;
    if (!LGetOSVersionFromOSRelease(text, wantMajor, wantMinor, wantPatch)) GTEST_SKIP() << "no VERSION_ID";
    EXPECT_EQ(major, wantMajor);
    EXPECT_EQ(minor, wantMinor);
    EXPECT_EQ(patch, wantPatch);
}

// --- Locale, command line, user ---

TEST(Locale, TakesTheUserLocaleButKeepsNumbersInC)
{
    // LC_ALL is removed because it would override the other variables. LC_NUMERIC is asked for in
    // the environment and must still come out as C, which keeps the decimal point a dot in printf
    // output. Unknown categories give an empty text, not null. The checks are gathered in one
    // flag, since the child reports just its exit code.
    EXPECT_EXIT(
        {
            unsetenv("LC_ALL");
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_NUMERIC", "C.UTF-8", 1);
            bool ok = strcmp(LGetLocale(LC_CTYPE), "C.UTF-8") == 0;
            ok = ok && strcmp(LGetLocale(LC_MESSAGES), "C.UTF-8") == 0;
            ok = ok && strcmp(LGetLocale(LC_NUMERIC), "C") == 0;
            ok = ok && strcmp(setlocale(LC_NUMERIC, nullptr), "C") == 0;
            ok = ok && strcmp(LGetLocale(999), "") == 0 && strcmp(LGetLocale(-1), "") == 0;
            char number[16];
            snprintf(number, sizeof number, "%.1f", 1.5);
            ok = ok && strcmp(number, "1.5") == 0;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CommandLineCopy, LeavesOutAProcessSerialNumberInFirstPlace)
{
    struct {
        std::vector<const char*> in;
        std::vector<const char*> want;
    } const kCases[] = {
        {{"app", "-psn_0_12345", "file"}, {"app", "file"}},
        {{"app", "file", "-psn_0_1"}, {"app", "file", "-psn_0_1"}},  // only the first argument
        {{"app", "-ps"}, {"app", "-ps"}},
        {{"app"}, {"app"}},
        {{}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in.empty() ? "(none)" : c.in.size() > 1 ? c.in[1] : c.in[0]);
        std::vector<char*> argv;
        for (const char* a : c.in) argv.push_back(const_cast<char*>(a));
        LUnixAppCopyCommandLineArguments(int(argv.size()), argv.data());
        // The results arrive in the globals gargc and gargv. A wrong count has to stop the test
        // here, before the loop indexes gargv by the wanted size.
        ASSERT_EQ(gargc, int(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_STREQ(gargv[i], c.want[i]);
        EXPECT_EQ(gargv[gargc], nullptr);
    }
}

TEST(User, RootIsTheRealUserIdNotTheEnvironment)
{
    if (getuid() != 0) {
        setenv("USER", "root", 1);
        EXPECT_FALSE(LIsUserRoot());
        GTEST_SKIP() << "the root half needs uid 0";
    }
    // Dropping to uid 65534 cannot be undone by the process, so it happens in a child. Root must
    // be recognised with USER unset, and must not be reported after the drop although USER says
    // root; exit code 2 means the drop itself failed.
    EXPECT_EXIT(
        {
            unsetenv("USER");
            const bool asRoot = LIsUserRoot();
            setenv("USER", "root", 1);
            if (setuid(65534) != 0) _exit(2);
            _exit(asRoot && !LIsUserRoot() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
