// Starting the program again later, once a year on a date, daily or on chosen weekdays, through
// a systemd user timer: a ".timer" and a ".service" unit in the user's unit folder, enabled
// with "systemctl --user". A process that a timer started defers its enables and disables to
// a script run by a fresh process of the program when it quits.
#pragma once

#include <cstdint>

#include "llib/gen/datetime.h"
#include "llib/gen/stringlong.h"

class LScheduler {
public:
    bool daily = false;
    bool weekly = false;
    uint32_t weekdays = 0;  // bit 0 Sunday ... bit 6 Saturday

    // Writes the units of job name (letters, digits, "-" and "_"), running program with
    // "-scheduled_launch" and argument (when not empty) at the hour and minute of when (local
    // time): every day, on each chosen weekday (no trigger without one), or else every year on
    // its month and day. Then loads them. False when the name is refused, the units cannot be
    // written, or no systemd user manager runs (nothing is printed).
    bool Add(const char* name, const char* program, const char* argument, const LDateTime& when);
    // Unloads the job when it is enabled, then deletes its units.
    void Delete(const char* name);
};

class LLaunchd {
public:
    // Runs argv (null-terminated, argv[0] looked up in PATH, no shell). With wait the exit status
    // (-1 when it could not be started or did not exit), its output and errors dropped; without
    // it 0 when it was started.
    // Tests replace it; the default spawns.
    static int (*runner)(const char* const* argv, bool wait);

    // "com.qnvsoftware.vellumgraph.schedule.<name>" into label (260 bytes); false for a name
    // other than letters, digits, "-" and "_", or one too long.
    [[nodiscard]] static bool MakeLabel(char* label, const char* name);
    // $XDG_CONFIG_HOME/systemd/user (else ~/.config/systemd/user) into out (260 bytes).
    [[nodiscard]] static bool GetUserLaunchAgentsFolder(char* out);
    // The unit texts of a job (exposed for tests and for the writer below).
    static void MakeServiceUnit(LStringLongTemplate<char>& out, const char* label, const char* program,
                                const char* argument);
    // calendar holds OnCalendar values one per line ("" gives a timer without a trigger).
    static void MakeTimerUnit(LStringLongTemplate<char>& out, const char* label, const char* calendar);
    // Writes both units (0644, written beside and renamed, the folder made 0700 when missing);
    // outPath receives the timer's path ("" on failure).
    [[nodiscard]] static bool WriteToUserLaunchAgentsFolder(const char* label, const char* service, const char* timer,
                                                          char* outPath);
    // Whether a systemd user manager answers.
    static bool IsAvailable();
    // Enables (after a disable and a daemon-reload) or disables the timer whose unit file is
    // path: false when the file is missing or systemctl fails. In a process started by a timer
    // both are queued for the end of the process (true).
    static bool LaunchdLoad(const char* path);
    static bool LaunchdUnload(const char* path);
    // Registers, once, the end-of-process step that writes and starts the deferred script.
    static void CreateTerminationMonitor();
    // The end-of-process step: writes the script (0700 in the program's temporary folder) and
    // starts the program with "-call_launchctl_script" and its path without waiting. True when
    // the script was written and started; scriptPath (260 bytes, may be null) receives its path.
    static bool RunTerminationMonitor(char* scriptPath);
    // The deferred paths (unit files), each once; emptied by RunTerminationMonitor.
    static LStringListTemplate<char> lslPlistsToUnload;
    static LStringListTemplate<char> lslPlistsToLoad;
    static bool bTerminationMonitorOn;
    // Set by the start-up when the first argument is "-scheduled_launch".
    static bool bIsLaunchedFromScheduler;
};

// text as one word of the shell, single-quoted so that no character of it is interpreted.
void LShellQuoteAppend(LStringLongTemplate<char>& out, const char* text);
