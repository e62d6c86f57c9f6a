// Reading comma-separated files row by row.
#pragma once

#include <cstdint>

#include "llib/gen/stream.h"
#include "llib/gen/stringparse.h"

// Reads a CSV file one non-empty line at a time. A UTF-8 mark is skipped; a UTF-16
// little-endian file (FF FE mark) is read through a UTF-8 copy in the temporary folder, deleted
// with the reader. A line longer than kMaxLineLength characters is not cut: reading ends there
// (the row becomes "") and HasError tells why.
class LCSVFileReader {
public:
    enum : uint64_t {
        kRowSize = 8000,
        kMaxLineLength = kRowSize - 1,
        kTemporaryPathSize = 4096,
    };

    // Opens path read-only and takes a shared lock, waiting up to lockTimeoutMs (reading goes
    // ahead without it), then reads the first row. A file that cannot be opened has no rows.
    LCSVFileReader(const char* path, unsigned int lockTimeoutMs);
    ~LCSVFileReader();
    LCSVFileReader(const LCSVFileReader&) = delete;
    LCSVFileReader& operator=(const LCSVFileReader&) = delete;

    // The next non-empty line becomes the row; "" once the file is exhausted.
    void Next();

    const char* GetRow() const { return row; }
    bool IsAtEnd() const { return row[0] == 0; }
    // True when reading ended early: a line was too long, or a UTF-16 file could not be
    // converted. The message is in GetError.
    bool HasError() const { return error[0] != 0; }
    const char* GetError() const { return error; }

    LReadFileBuffered file;
    char row[kRowSize];  // the current line without its line end
    char temporaryPath[kTemporaryPathSize];

private:
    void CheckByteOrderMark();
    [[nodiscard]] bool ConvertFromUTF16();
    void Fail(const char* message);

    int descriptor = -1;  // owned
    bool finished = false;
    uint64_t lineNumber = 0;
    char error[260];
};

// The columns of one row: separated by commas, blanks around a column dropped, a column in
// double quotes may hold commas and "" for one quote, and a comma at the end adds no column.
class LCSVReaderRow {
public:
    explicit LCSVReaderRow(const char* row) : iterator(row ? row : "") {}

    // Copies the current column into destination (260 bytes) and moves to the next; "" when the
    // row has no more columns. False when the column is longer than 259 bytes: destination then
    // holds its start, cut at a character boundary.
    [[nodiscard]] bool GetCol(char* destination);
    // True once every column has been taken.
    bool IsAtEnd() const { return iterator.end; }

    LCommaSeparatedListIteratorTemplate<char> iterator;
};
