#include "llib/gen/datetime.h"

#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// --- Reading numbers from date and time texts ---

// Reads up to three integers separated by one separator character, the way "%d<sep>%d<sep>%d"
// reads them (blanks before a number are skipped, a sign is allowed). Returns how many were
// read; a number that does not fit an int ends the reading.
const char* const LDateTime::szWeekDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LDateTime::szMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static int LDateTimeReadFields(const char* text, char separator, int fields[3])
{
    if (!text) return 0;
    const char* p = text;
    int count = 0;
    while (count < 3) {
        if (count > 0) {
            if (*p != separator) break;
            ++p;
        }
        while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
        const char* start = p;
        if (*p == '+' || *p == '-') ++p;
        if (*p < '0' || *p > '9') break;
        errno = 0;
        char* end = nullptr;
        const long long value = strtoll(start, &end, 10);
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX) break;
        fields[count++] = int(value);
        p = end;
    }
    return count;
}

// --- Text forms ---

void LDateTime::GetDateYYYYHMMHDD(time_t when, char* text)
{
    text[0] = 0;
    struct tm local;
    if (when == 0 || !localtime_r(&when, &local)) return;
    snprintf(text, kTextSize, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void LDateTime::GetTimeHHHMMHSS(time_t when, char* text)
{
    text[0] = 0;
    struct tm local;
    if (when == 0 || !localtime_r(&when, &local)) return;
    snprintf(text, kTextSize, "%.2d-%.2d-%.2d", local.tm_hour, local.tm_min, local.tm_sec);
}

// --- Setting from texts and fields ---

bool LDateTime::SetDateTime(time_t& when, const char* dateText, const char* timeText)
{
    if (!dateText || !dateText[0]) {
        when = 0;
        return true;
    }
    int date[3] = {0, 1, 1};
    if (LDateTimeReadFields(dateText, '-', date) < 1) return false;
    int clock[3] = {0, 0, 0};
    LDateTimeReadFields(timeText, ':', clock);

    int year = date[0];
    if (year < 70)
        year += 2000;
    else if (year < 1900)
        year += 1900;
    return SetDateTime(when, year, date[1], date[2], clock[0], clock[1], clock[2]);
}

bool LDateTime::SetDateTime(time_t& when, int year, int month, int day, int hours, int minutes, int seconds)
{
    // mktime takes the year from 1900 and the month from 0; keep that arithmetic inside int.
    const long long tmYear = (long long)year - 1900;
    const long long tmMonth = (long long)month - 1;
    if (tmYear < INT_MIN || tmYear > INT_MAX || tmMonth < INT_MIN) return false;

    struct tm local;
    memset(&local, 0, sizeof local);
    local.tm_year = int(tmYear);
    local.tm_mon = int(tmMonth);
    local.tm_mday = day;
    local.tm_hour = hours;
    local.tm_min = minutes;
    local.tm_sec = seconds;
    local.tm_isdst = -1;
    errno = 0;
    const time_t result = mktime(&local);
    // -1 is also one second before 1970 UTC; only an error code tells a failure apart.
    if (result == time_t(-1) && errno != 0) return false;
    when = result;
    return true;
}

// --- Calendar arithmetic ---

int LDateTime::GetNumberOfDaysInMonth(int year, int month)
{
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        default:
            return 0;
    }
}

time_t LDateTime::AdjustByMonths(int months) const
{
    struct tm local;
    if (!localtime_r(&seconds, &local)) return seconds;

    // Count months from year 0 of struct tm and split again, so that negative steps borrow years.
    const long long total = (long long)local.tm_year * 12 + local.tm_mon + months;
    long long tmYear = total / 12;
    long long tmMonth = total % 12;
    if (tmMonth < 0) {
        tmMonth += 12;
        tmYear -= 1;
    }
    if (tmYear + 1900 < INT_MIN || tmYear + 1900 > INT_MAX) return seconds;

    const int year = int(tmYear + 1900);
    const int lastDay = GetNumberOfDaysInMonth(year, int(tmMonth) + 1);
    const int day = local.tm_mday > lastDay ? lastDay : local.tm_mday;
    time_t result = seconds;
    if (!SetDateTime(result, year, int(tmMonth) + 1, day, local.tm_hour, local.tm_min, local.tm_sec)) return seconds;
    return result;
}

time_t LDateTime::GetBuildDate()
{
    // The compiler's date text is "Mmm dd yyyy", the day padded with a blank.
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* text = __DATE__;
    int month = 0;
    for (int i = 0; i < 12; ++i) {
        if (strncmp(text, kMonths + 3 * i, 3) == 0) {
            month = i + 1;
            break;
        }
    }
    const int day = atoi(text + 4);
    const int year = atoi(text + 7);
    time_t when = 0;
    if (month == 0 || !SetDateTime(when, year, month, day, 0, 0, 0)) return 0;
    return when;
}

// --- Tick counts and random seed ---

uint32_t LGetTickCountNS()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return uint32_t(uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_usec) * 1000u);
}

uint32_t LGetTickCountMSAccurate()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + (uint64_t(now.tv_usec) + 500u) / 1000u);
}

void randomize()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    srand(uint32_t(now.tv_sec) * 1000u + uint32_t(now.tv_usec) / 1000u);
    const unsigned int drawn = unsigned(rand());
    srand(drawn ^ unsigned(time(nullptr)));
}
