// Running a system tool as a child process with an argument vector (never a shell) and waiting
// for its exit status.
#pragma once

// Runs argv[0] (an absolute path, or a name looked up in PATH) with the null-terminated argv,
// its standard input from /dev/null and, when quiet, its output and errors discarded. True when
// it could be started; exitStatus receives its exit code, -1 when it did not exit normally.
[[nodiscard]] bool LUnixRunTool(const char* const* argv, int& exitStatus, bool quiet = true);

// The same, true only when the tool exited with status 0.
[[nodiscard]] bool LUnixRunToolSucceeded(const char* const* argv, bool quiet = true);

// Starts argv[0] with argv without waiting for it; true when the process was created.
[[nodiscard]] bool LUnixStartTool(const char* const* argv);
