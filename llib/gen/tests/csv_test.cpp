/*
 * Runs the CSV file reader and its row splitter over stored sample files, files written on the
 * spot and inputs kept from the fuzzer. Rows drains a reader into a vector and Columns splits one
 * row, so that results can be compared as vectors of strings. The fixture points XDG_CACHE_HOME
 * into a scratch folder before a test opens a reader, because the reader keeps its copy of a
 * UTF-16 file below that folder while it lives.
 */
#include "llib/gen/csv.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/readers_fuzz.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "llib/gen/file.h"

namespace {

std::string Data(const char* name)
{
    return std::string(VG_TEST_DATA) + "/csv/" + name;
}

// The error is taken after the loop, because a line over the limit shows as an early end: the rows
// before it still come back.
std::vector<std::string> Rows(const std::string& path, std::string* error = nullptr)
{
    std::vector<std::string> rows;
    LCSVFileReader reader(path.c_str(), 100);
    for (; !reader.IsAtEnd(); reader.Next()) rows.push_back(reader.GetRow());
    if (error) *error = reader.GetError();
    return rows;
}

std::vector<std::string> Columns(const char* row)
{
    std::vector<std::string> columns;
    LCSVReaderRow cells(row);
    // Room for 259 characters and the closing zero; a longer column makes GetCol return false and
    // so fails the calling test.
    char column[260];
    while (!cells.IsAtEnd()) {
        EXPECT_TRUE(cells.GetCol(column));
        columns.push_back(column);
    }
    return columns;
}

// Sends the temporary folder into a scratch folder.
class CSVReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vg-csv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const char* cache = getenv("XDG_CACHE_HOME");
        if (cache) savedCache = cache;
        // Tells an unset variable from an empty one, so that TearDown can put back either state.
        hadCache = cache != nullptr;
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadCache)
            setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        (void)LFile::DeleteFolderTree(root.c_str());
    }
    std::string Write(const char* name, const std::string& bytes)
    {
        const std::string path = root + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    std::string root;
    std::string savedCache;
    bool hadCache = false;
};

}  // namespace

TEST_F(CSVReader, SkipsEmptyLines)
{
    EXPECT_EQ(Rows(Data("empty_lines.csv")), (std::vector<std::string>{"A,B", "C,D"}));
}

TEST_F(CSVReader, SplitsQuotedColumns)
{
    const std::vector<std::string> rows = Rows(Data("quoted.csv"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Columns(rows[0].c_str()), (std::vector<std::string>{"a", "b\"c", "d"}));
    EXPECT_EQ(Columns("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Columns(""), (std::vector<std::string>{}));
}

TEST_F(CSVReader, MarkedAndUTF16FilesReadLikeTheirUTF8Twin)
{
    const std::vector<std::string> plain = Rows(Data("twin_utf8.csv"));
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(Columns(plain[1].c_str()), (std::vector<std::string>{"Caf\xC3\xA9, au lait", "3"}));
    EXPECT_EQ(plain[2], "\xF0\x9F\x98\x80,x");
    // Comparing whole vectors covers the first row too, where a byte-order mark left in the text
    // would show.
    EXPECT_EQ(Rows(Data("twin_utf8_mark.csv")), plain);
    EXPECT_EQ(Rows(Data("twin_utf16le.csv")), plain);
}

TEST_F(CSVReader, UTF16CopyIsGoneWithTheReader)
{
    std::string temporary;
    {
        LCSVFileReader reader(Data("twin_utf16le.csv").c_str(), 100);
        temporary = reader.temporaryPath;
        ASSERT_FALSE(temporary.empty());
        EXPECT_EQ(temporary.rfind(root + "/cache/Vellumgraph/", 0), 0u) << temporary;
        EXPECT_EQ(access(temporary.c_str(), F_OK), 0);
    }
    EXPECT_NE(access(temporary.c_str(), F_OK), 0);
}

TEST_F(CSVReader, SurrogatePairAcrossConversionPiecesStaysWhole)
{
    // The first piece holds 1,024 units; the pair starts at the last of them.
    std::u16string text(1023, u'a');
    // Units 0 to 1022 are letters, the high half D83D is unit 1023 and the low half DE00 is unit
    // 1024, so a converter that took each piece alone would see two broken halves.
    text += u"\U0001F600,b\r\nnext";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first, as the mark FF FE announces: D83D goes out as 3D D8.
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    const std::vector<std::string> rows = Rows(Write("pair.csv", bytes));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::string(1023, 'a') + "\xF0\x9F\x98\x80,b");
    EXPECT_EQ(rows[1], "next");
}

TEST_F(CSVReader, OverlongLineEndsReadingWithAnError)
{
    const std::string fits(LCSVFileReader::kMaxLineLength, 'x');
    std::string error;
    EXPECT_EQ(Rows(Write("fits.csv", "a\r\n" + fits + "\r\nb\r\n"), &error), (std::vector<std::string>{"a", fits, "b"}));
    EXPECT_EQ(error, "");
    const std::vector<std::string> rows = Rows(Write("long.csv", "a\r\n" + fits + "x\r\nb\r\n"), &error);
    EXPECT_EQ(rows, (std::vector<std::string>{"a"}));
    EXPECT_EQ(error, "Line 2 is longer than 7999 characters.");
}

TEST_F(CSVReader, OverlongColumnIsReported)
{
    const std::string row = std::string(300, 'c') + ",d";
    LCSVReaderRow cells(row.c_str());
    char column[260];
    // 300 characters meet a buffer of 260: 259 are kept, the rest is dropped, and the next call
    // still starts after the comma, at d.
    EXPECT_FALSE(cells.GetCol(column));
    EXPECT_EQ(std::string(column), std::string(259, 'c'));
    EXPECT_TRUE(cells.GetCol(column));
    EXPECT_STREQ(column, "d");
}

TEST_F(CSVReader, MissingOrLockedFiles)
{
    std::string error;
    EXPECT_TRUE(Rows(root + "/missing.csv", &error).empty());
    EXPECT_EQ(error, "");
    // A writer's lock delays reading, it does not stop it.
    const std::string path = Write("locked.csv", "a,b\n");
    // flock ties the lock to this open file, so a second open in the same process meets it as
    // another process would.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(Rows(path), (std::vector<std::string>{"a,b"}));
    close(fd);
}

// --- Inputs kept from the fuzzer ---

namespace {

std::vector<std::string> KeptCSVInputs()
{
    std::vector<std::string> paths;
    const std::string folder = std::string(VG_TEST_DATA) + "/fuzz";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("csv-", 0) == 0) paths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return paths;
}

}  // namespace

TEST_F(CSVReader, KeptFuzzInputsRunClean)
{
    const std::vector<std::string> paths = KeptCSVInputs();
    // Without this, an empty or missing folder would let the loop below pass with nothing run.
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        vgfuzz::FuzzCSV(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}
