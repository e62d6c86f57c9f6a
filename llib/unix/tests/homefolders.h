// Points HOME and the XDG folders at a scratch folder for one case and puts the old values
// back afterwards, so that nothing reaches the real home folder.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

class VGTestHomeFolders {
public:
    // HOME = root; data, config, cache and runtime folders below it (runtime 0700).
    void Redirect(const std::string& root)
    {
        static const char* const kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                             "XDG_RUNTIME_DIR"};
        static const char* const kFolders[] = {"", "/data", "/config", "/cache", "/runtime"};
        saved.clear();
        for (unsigned i = 0; i < 5; ++i) {
            const char* old = getenv(kNames[i]);
            saved.emplace_back(kNames[i], old ? std::string(old) : std::string("\x01"));
            const std::string folder = root + kFolders[i];
            mkdir(folder.c_str(), 0700);
            setenv(kNames[i], folder.c_str(), 1);
        }
    }
    void Restore()
    {
        for (const auto& [name, value] : saved) {
            if (value == "\x01")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        saved.clear();
    }

private:
    std::vector<std::pair<std::string, std::string>> saved;
};
