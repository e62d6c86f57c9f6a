/*
 * Checks a zip archive's central directory in memory before an external tool unpacks it.
 * ExtractAllFiles loads the file, LZipReadEntries finds the end record and walks the directory
 * from there, and LZipJudgeName classifies each name. A single refused entry stops the whole
 * extraction, because the tool runs only when the result is kLZipAccepted. The reason stays in
 * refusal, and the names gathered so far stay in entries.
 */
#include "llib/unix/zipfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "llib/gen/file.h"
#include "llib/unix/tool.h"

// --- The central directory ---

// Archives above this size are not read: components and packages are far smaller.
static constexpr uint64_t kLZipMaximumSize = uint64_t(1) << 31;

// Zip numbers are little-endian; building them from single bytes works at unaligned positions.
// Callers check the bounds first.
static uint32_t LZipU16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
static uint32_t LZipU32(const uint8_t* p) { return LZipU16(p) | LZipU16(p + 2) << 16; }

// A name is judged with "\" as a separator too: unzip turns it into one for some archives.
static LZipRefusal LZipJudgeName(const char* name, size_t length)
{
    if (length == 0) return kLZipUnreadable;
    // A zero byte would end the name early for C string code, which would then see another name
    // than the one judged here.
    if (memchr(name, 0, length)) return kLZipUnreadable;
    if (name[0] == '/' || name[0] == '\\') return kLZipAbsolutePath;
    // Setting bit 32 lowers an ASCII letter, so "C:" and "c:" both count as a drive prefix.
    if (length >= 2 && name[1] == ':' && ((name[0] | 32) >= 'a' && (name[0] | 32) <= 'z')) return kLZipAbsolutePath;
    size_t start = 0;
    // The loop runs one step past the last character to close the final component. For "a/..", i =
    // 4 and start = 2 give a length of 2 and a refusal; "a/..b" has a component of 3 and passes.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || name[i] == '/' || name[i] == '\\') {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return kLZipParentStep;
            start = i + 1;
        }
    }
    return kLZipAccepted;
}

LZipRefusal LZipReadEntries(const uint8_t* data, size_t size, LStringListTemplate<char>& names)
{
    names.Clear();
    // The end record: 22 bytes and a comment of up to 65,535, searched from the end.
    if (!data || size < 22) return kLZipUnreadable;
    size_t end = size_t(-1);
    const size_t lowest = size > 22 + 65535 ? size - 22 - 65535 : 0;
    // The test decrements i before the body runs, so the first position tried is size - 22 and the
    // last is lowest, without wrapping below zero.
    for (size_t i = size - 22 + 1; i-- > lowest;) {
        // The signature could also occur inside the comment, so the comment length must end
        // exactly at the file's end: in 100 bytes, a record at 70 needs a comment of 8.
        if (LZipU32(data + i) == 0x06054b50 && i + 22 + LZipU16(data + i + 20) == size) {
            end = i;
            break;
        }
    }
    if (end == size_t(-1)) return kLZipUnreadable;
    const uint8_t* record = data + end;
    const uint32_t count = LZipU16(record + 10);
    const uint64_t directorySize = LZipU32(record + 12);
    const uint64_t directoryOffset = LZipU32(record + 16);
    // Zip64 archives and archives spread over disks are not ours.
    if (LZipU16(record + 4) != 0 || LZipU16(record + 6) != 0 || count != LZipU16(record + 8) || count == 0xFFFF ||
        directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)
        return kLZipUnreadable;
    // Both values come from 32-bit fields, so their 64-bit sum cannot wrap, and the directory must
    // end before the end record.
    if (directoryOffset + directorySize > end) return kLZipUnreadable;

    const uint8_t* p = data + directoryOffset;
    const uint8_t* directoryEnd = p + directorySize;
    LZipRefusal first = kLZipAccepted;
    for (uint32_t n = 0; n < count; ++n) {
        if (directoryEnd - p < 46 || LZipU32(p) != 0x02014b50) return kLZipUnreadable;
        const uint32_t madeBy = LZipU16(p + 4) >> 8;
        const uint32_t nameLength = LZipU16(p + 28);
        // An entry is 46 fixed bytes, then the name, the extra field and the comment; a 5-byte
        // name with neither of the others advances p by 51.
        const uint64_t total = 46 + uint64_t(nameLength) + LZipU16(p + 30) + LZipU16(p + 32);
        if (uint64_t(directoryEnd - p) < total) return kLZipUnreadable;
        const uint32_t external = LZipU32(p + 38);
        const char* name = reinterpret_cast<const char*>(p + 46);
        LZipRefusal judged = LZipJudgeName(name, nameLength);
        if (judged == kLZipUnreadable) return kLZipUnreadable;
        // Unix-made entries keep the file mode in the high half of the external attributes.
        if (judged == kLZipAccepted && madeBy == 3 && ((external >> 16) & S_IFMT) == S_IFLNK) judged = kLZipLink;
        // The first refusal is kept while the walk goes on, so names still receives the later
        // entries; only an unreadable entry or a failed Add ends it early.
        if (first == kLZipAccepted) first = judged;
        char* copy = names.Add(uint64_t(nameLength) + 1);
        if (!copy) return kLZipUnreadable;
        memcpy(copy, name, nameLength);
        copy[nameLength] = 0;
        p += total;
    }
    return first;
}

// --- The archive ---

LZipFile::LZipFile(const char* path, bool flag) : bFlag(flag)
{
    // A path that does not fit with its terminator is not copied at all, since a shortened one
    // could name another file.
    if (path && strlen(path) < sizeof szPath) {
        memcpy(szPath, path, strlen(path) + 1);
        (void)LFile::_GetFolderFromPath(szFolder, szPath);
    }
}

void LZipFile::Clear()
{
    entries.Clear();
}

// The whole archive, read into memory for the directory walk.
static bool LZipReadFile(const char* path, std::vector<uint8_t>& bytes)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kLZipMaximumSize;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            // A read of 0 before the buffer is full means the file shrank, and a partly filled
            // buffer must not be parsed.
            if (n <= 0) ok = false;
            else done += size_t(n);
        }
    }
    close(fd);
    return ok;
}

bool LZipFile::ExtractAllFiles(const char* destination)
{
    Clear();
    // Set ahead of the early returns, so a missing path or a failed read also reports
    // kLZipUnreadable.
    refusal = kLZipUnreadable;
    if (!szPath[0] || !destination || !*destination) return false;
    std::vector<uint8_t> bytes;
    if (!LZipReadFile(szPath, bytes)) return false;
    refusal = LZipReadEntries(bytes.data(), bytes.size(), entries);
    if (refusal != kLZipAccepted) return false;
    // With -o unzip overwrites existing files without asking; the child's input is /dev/null, so a
    // question could not be answered.
    const char* argv[] = {kLZipToolPath, "-o", "-qq", szPath, "-d", destination, nullptr};
    return LUnixRunToolSucceeded(argv);
}

bool LZipFileExtractAllFiles(const char* zip, const char* destination)
{
    LZipFile file(zip, false);
    const bool ok = file.ExtractAllFiles(destination);
    file.Clear();
    return ok;
}
