// The CSV reader.
#include "llib/gen/csv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "llib/gen/charsets.h"
#include "llib/gen/file.h"
#include "llib/gen/stringshort.h"

LCSVFileReader::LCSVFileReader(const char* path, unsigned int lockTimeoutMs)
{
    row[0] = 0;
    temporaryPath[0] = 0;
    error[0] = 0;
    descriptor = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (descriptor < 0) {
        finished = true;
        return;
    }
    // The lock is advisory: reading goes ahead when a writer keeps it.
    (void)flocktimed(descriptor, LOCK_SH, lockTimeoutMs);
    file.SetDescriptor(descriptor);
    CheckByteOrderMark();
    Next();
}

LCSVFileReader::~LCSVFileReader()
{
    file.Close();
    if (descriptor >= 0) close(descriptor);
    if (temporaryPath[0]) unlink(temporaryPath);
}

void LCSVFileReader::Fail(const char* message)
{
    strncpy(error, message, sizeof error - 1);
    error[sizeof error - 1] = 0;
    finished = true;
    row[0] = 0;
}

void LCSVFileReader::CheckByteOrderMark()
{
    unsigned char mark[3] = {0, 0, 0};
    const uint64_t n = file.Read(mark, 3);
    if (n == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) return;
    if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        if (!ConvertFromUTF16()) {
            if (temporaryPath[0]) unlink(temporaryPath);
            temporaryPath[0] = 0;
            Fail("The UTF-16 file could not be converted.");
        }
        return;
    }
    (void)file.Seek64(0);
}

static bool LCSVWriteAll(int fd, const char* bytes, uint64_t n)
{
    while (n) {
        const ssize_t written = write(fd, bytes, size_t(n));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        n -= uint64_t(written);
    }
    return true;
}

// Copies the UTF-16 little-endian text after the mark, as UTF-8, into a file of the temporary
// folder and reads that instead. A surrogate pair or a unit split between two pieces is carried
// over to the next piece; zero units are dropped.
bool LCSVFileReader::ConvertFromUTF16()
{
    char folder[kLFilePathSize];
    if (!LFile::GetTempFolder(folder)) return false;
    LFixedLengthStringWriterTemplate<char> pathWriter(temporaryPath, kTemporaryPathSize - 1);
    sprintf(pathWriter, "%s/0XXXXXX", folder);
    pathWriter.Terminate();
    const int temporary = mkostemp(temporaryPath, O_CLOEXEC);
    if (temporary < 0) {
        temporaryPath[0] = 0;
        return false;
    }
    bool ok = file.Seek64(2);
    unsigned char piece[2048 + 2];
    uint64_t carried = 0;
    unsigned short units[1026];
    char utf8[6145 + 8];
    while (ok) {
        const uint64_t got = file.Read(piece + carried, 2048);
        const uint64_t bytes = carried + got;
        if (got == 0) break;
        uint64_t unitCount = bytes / 2;
        // Keep a trailing high surrogate for the next piece, so the pair stays whole.
        if (unitCount) {
            const unsigned last = piece[unitCount * 2 - 2] | (unsigned(piece[unitCount * 2 - 1]) << 8);
            if (last >= 0xD800 && last <= 0xDBFF) --unitCount;
        }
        uint64_t u = 0;
        for (uint64_t i = 0; i < unitCount; ++i) {
            const unsigned short unit = (unsigned short)(piece[2 * i] | (unsigned(piece[2 * i + 1]) << 8));
            if (unit) units[u++] = unit;
        }
        units[u] = 0;
        LCopyUTF8FromUnicode(utf8, units, sizeof utf8);
        ok = LCSVWriteAll(temporary, utf8, strlen(utf8));
        carried = bytes - unitCount * 2;
        memmove(piece, piece + unitCount * 2, size_t(carried));
    }
    if (ok && carried >= 2) {  // a lone high surrogate at the very end
        units[0] = (unsigned short)(piece[0] | (unsigned(piece[1]) << 8));
        units[1] = 0;
        LCopyUTF8FromUnicode(utf8, units, sizeof utf8);
        ok = LCSVWriteAll(temporary, utf8, strlen(utf8));
    }
    close(temporary);
    if (!ok) return false;
    file.Close();
    close(descriptor);
    descriptor = open(temporaryPath, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    (void)flocktimed(descriptor, LOCK_SH, 500);
    file.SetDescriptor(descriptor);
    return true;
}

void LCSVFileReader::Next()
{
    row[0] = 0;
    if (finished) return;
    // One more than a row holds, so that a line that would be cut is seen.
    char line[kRowSize + 2];
    for (;;) {
        if (!file.ReadLine(line, sizeof line)) {
            finished = true;
            return;
        }
        ++lineNumber;
        const uint64_t length = strlen(line);
        if (length == 0) continue;
        if (length > kMaxLineLength) {
            char message[260];
            {
                LFixedLengthStringWriterTemplate<char> writer(message, sizeof message - 1);
                sprintf(writer, "Line %lu is longer than %lu characters.", (unsigned long)lineNumber,
                        (unsigned long)kMaxLineLength);
            }
            Fail(message);
            return;
        }
        memcpy(row, line, length + 1);
        return;
    }
}

bool LCSVReaderRow::GetCol(char* destination)
{
    const char* column = iterator.item.GetBuffer();
    const uint64_t length = iterator.item.length;
    utf8strlcpy(destination, column, 260);
    if (!iterator.end) iterator.Next();
    return length < 260;
}
