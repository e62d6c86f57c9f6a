/*
 * Runs external programs through posix_spawnp, either waiting for the exit status or returning
 * once the child has started.
 */
#include "llib/unix/tool.h"

#include "llib/gen/thread.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

// Starts the child with the default signal dispositions and an empty mask, whatever the
// calling thread has.
static bool LUnixSpawn(const char* const* argv, bool quiet, pid_t& pid)
{
    if (!argv || !argv[0] || !argv[0][0]) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as standard input, a tool that prompts reads end of file instead of waiting
    // for an answer.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    LSpawnAttributesInitDefaultSignals(attributes);
    // posix_spawnp returns an error number instead of setting errno, so 0 is its success value.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0;
}

bool LUnixRunTool(const char* const* argv, int& exitStatus, bool quiet)
{
    exitStatus = -1;
    pid_t pid = -1;
    if (!LUnixSpawn(argv, quiet, pid)) return false;
    int status = 0;
    pid_t waited;
    // A signal handler can interrupt waitpid before the child ends; only that case repeats the
    // wait.
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status, so exitStatus stays -1 although the function
    // returns true.
    if (waited == pid && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
    return true;
}

bool LUnixRunToolSucceeded(const char* const* argv, bool quiet)
{
    int status = -1;
    return LUnixRunTool(argv, status, quiet) && status == 0;
}

bool LUnixStartTool(const char* const* argv)
{
    pid_t pid = -1;
    return LUnixSpawn(argv, false, pid);
}
