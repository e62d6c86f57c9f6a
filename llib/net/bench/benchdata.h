// Where the benchmarks find the tests' data folder.
#pragma once

#include <unistd.h>

#include <string>

// The tests' data folder beside this folder. A relative source name is relative to the build
// root, two folders above the program.
inline std::string VGNetBenchDataFolder()
{
    std::string source = __FILE__;
    source = source.substr(0, source.rfind('/'));
    if (source[0] != '/') {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string program(exe, n > 0 ? size_t(n) : 0);
        source = program.substr(0, program.rfind('/')) + "/../../" + source;
    }
    return source + "/../tests/data";
}
