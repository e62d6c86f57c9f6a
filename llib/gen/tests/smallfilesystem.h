// A small file system of our own for the cases about a full disk: a tmpfs of the given size
// mounted on a new folder (mounting needs root: mounted says whether it worked, error why not),
// detached with the case.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class VGSmallFileSystem {
public:
    VGSmallFileSystem(const std::string& folder, const char* size) : at(folder)
    {
        if (mkdir(at.c_str(), 0700) != 0) {
            error = strerror(errno);
            return;
        }
        const std::string options = std::string("size=") + size;
        mounted = mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted) error = strerror(errno);
    }
    ~VGSmallFileSystem()
    {
        if (mounted) (void)umount2(at.c_str(), MNT_DETACH);
    }
    VGSmallFileSystem(const VGSmallFileSystem&) = delete;
    VGSmallFileSystem& operator=(const VGSmallFileSystem&) = delete;

    // Writes the file name until the file system holds no further block; false when it could
    // not be made.
    bool Fill(const std::string& name) const
    {
        const int fd = open((at + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
        return true;
    }

    const std::string at;
    bool mounted = false;
    std::string error;
};
