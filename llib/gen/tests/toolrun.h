// Runs an outside program from the tests with an argument vector (never a shell), waits for it
// and gives back its exit status and, if asked, its standard output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// The program's exit code, or -1 when it could not be started or did not exit normally. With
// withErrors, out receives the standard error output too.
inline int VGRunTool(const std::vector<std::string>& args, std::string* out = nullptr, bool withErrors = false)
{
    int pipeFds[2] = {-1, -1};
    if (out && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (out && withErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        close(pipeFds[1]);
        out->clear();
        if (spawned == 0) {
            char chunk[4096];
            ssize_t n;
            while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0) out->append(chunk, size_t(n));
        }
        close(pipeFds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
