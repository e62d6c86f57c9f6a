// Calendar dates in local time, tick counters and seeding of the C library's random numbers.
#pragma once

#include <cstdint>
#include <ctime>

// A point in time: seconds since 1970-01-01 00:00 UTC; 0 means no date. Calendar fields are
// always local time, with daylight saving decided by the system's time zone rules.
class LDateTime {
public:
    // The text functions write at most this many bytes (terminator included).
    static constexpr unsigned long kTextSize = 32;

    LDateTime() = default;
    explicit LDateTime(time_t when) : seconds(when) {}

    // "YYYY-MM-DD" of the local date; "" for 0. text holds at least kTextSize bytes.
    static void GetDateYYYYHMMHDD(time_t when, char* text);
    // "HH-MM-SS" of the local time of day (dashes, not colons); "" for 0.
    static void GetTimeHHHMMHSS(time_t when, char* text);

    // Reads "year-month-day" and "hours:minutes:seconds" (both optional beyond the year; missing
    // fields give 1 January, 00:00:00). Years below 70 are 20xx, 70 to 1899 are 19xx. An empty
    // or missing date sets when to 0. False, with when unchanged, when the date text holds no
    // year or the local time cannot be represented.
    [[nodiscard]] static bool SetDateTime(time_t& when, const char* dateText, const char* timeText);
    // The same from fields (month 1-12); out-of-range fields carry over as mktime does.
    [[nodiscard]] static bool SetDateTime(time_t& when, int year, int month, int day, int hours, int minutes,
                                          int seconds);

    // 28 to 31; 0 for a month outside 1-12.
    static int GetNumberOfDaysInMonth(int year, int month);

    // The same local day and time of day months later (negative: earlier); a day beyond the end
    // of the target month becomes its last day. The time is returned unchanged when the result
    // cannot be represented.
    time_t AdjustByMonths(int months) const;

    // Local midnight of the day this library was compiled.
    static time_t GetBuildDate();

    // English abbreviations: "Sun" to "Sat" and "Jan" to "Dec".
    static const char* const szWeekDays[7];
    static const char* const szMonths[12];

    time_t seconds = 0;
};

// Wall-clock counters that wrap: nanoseconds modulo 2^32 (about 4.3 s) and milliseconds
// modulo 2^32 (about 49.7 days).
uint32_t LGetTickCountNS();
uint32_t LGetTickCountMSAccurate();

// Seeds srand from the time of day.
void randomize();
