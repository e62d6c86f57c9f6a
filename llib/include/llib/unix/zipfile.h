// Zip archives: their entry list read from the central directory, refused when an entry could
// land outside the destination (an absolute path, a ".." step, a link), and extracted with the
// system unzip tool (argument vector, no shell).
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/stringlong.h"

// Why an archive's entry list was refused.
enum LZipRefusal : int {
    kLZipAccepted = 0,
    kLZipUnreadable,     // missing, truncated or malformed, or larger than we read
    kLZipAbsolutePath,   // an entry begins with "/", "\" or a drive letter
    kLZipParentStep,     // an entry has a ".." step
    kLZipLink,           // an entry is a symbolic link
};

// The entry names of the archive held in data (size bytes) into names; the first refusal met.
LZipRefusal LZipReadEntries(const uint8_t* data, size_t size, LStringListTemplate<char>& names);

class LZipFile {
public:
    // flag is kept as given; the entry list is read on extraction.
    LZipFile(const char* path, bool flag);
    LZipFile(const LZipFile&) = delete;
    LZipFile& operator=(const LZipFile&) = delete;

    // Empties the entry lists.
    void Clear();
    // Reads and judges the entry list, then runs /usr/bin/unzip -o -qq archive -d destination;
    // true when every entry was accepted and the tool exited with status 0. Nothing is
    // extracted from a refused archive.
    [[nodiscard]] bool ExtractAllFiles(const char* destination);

    // Why the last extraction did not start (kLZipAccepted when it did).
    LZipRefusal refusal = kLZipAccepted;
    LStringListTemplate<char> entries;

private:
    char szPath[260] = {};
    char szFolder[260] = {};
    bool bFlag = false;
};

// LZipFile(zip, false).ExtractAllFiles(destination), its lists freed afterwards.
[[nodiscard]] bool LZipFileExtractAllFiles(const char* zip, const char* destination);

// Where the system's unzip tool is.
#define kLZipToolPath "/usr/bin/unzip"
