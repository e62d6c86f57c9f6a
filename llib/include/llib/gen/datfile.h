// The dat-file registry: sectioned key-value files kept in memory and written back, when
// changed, in a plain INI-like form ("[section]", "key=value", an empty line after each
// section; CR LF line ends, no byte-order mark).
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/gen/thread.h"

struct LDatFileNativeEntry {
    enum : uint64_t { kKeySize = 260 };

    LDatFileNativeEntry* next = nullptr;
    char key[kKeySize];
    LStringLongTemplate<char> value;

    LDatFileNativeEntry() { key[0] = 0; }
};

class LDatFileNativeSection {
public:
    enum : uint64_t { kNameSize = 260 };

    LDatFileNativeSection* next = nullptr;
    char name[kNameSize];
    LList<LDatFileNativeEntry> entries;  // in file order

    LDatFileNativeSection() { name[0] = 0; }
};

class LDatFileNativeFile {
public:
    enum : uint64_t { kPathSize = 260 };

    LDatFileNativeFile* next = nullptr;
    char path[kPathSize];
    LList<LDatFileNativeSection> sections;  // in file order
    bool changed = false;
    int64_t modificationTime = 0;  // seconds, as the file was last written
    uint32_t size = 0;             // bytes, as the file was last written

    LDatFileNativeFile() { path[0] = 0; }

    // Writes the whole file atomically beside its old copy under an exclusive lock (waited for
    // up to 1,000 ms); lines are written whole. On success the changed flag is cleared and the
    // time and size recorded. False, with the old file and the changed flag kept, when the file
    // cannot be written or stays locked.
    [[nodiscard]] bool Save();
};

// Clearing the file list writes every changed file first.
template <>
void LList<LDatFileNativeFile>::Clear();

class LDatFileNativeSystem {
public:
    LDatFileNativeSystem() = default;
    // Clears the file list, so that changed files are written at exit.
    ~LDatFileNativeSystem();
    LDatFileNativeSystem(const LDatFileNativeSystem&) = delete;
    LDatFileNativeSystem& operator=(const LDatFileNativeSystem&) = delete;

    LLockObject mutex;  // guards files
    LList<LDatFileNativeFile> files;
};

// The registry of the process: empty at start, written out at exit.
extern LDatFileNativeSystem gDatFileNativeSystem;
