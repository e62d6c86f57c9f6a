/*
 * Checks how a DAT file held in memory reaches the disk: its exact bytes, the state recorded after
 * a save, a locked target, and the saving done when a list of files is cleared. MakeFile builds
 * the section and entry lists by hand and sets the changed flag, which decides whether clearing
 * the list writes the file.
 */
#include "llib/gen/datfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "llib/gen/file.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LDatFileNativeSection* AddSection(LDatFileNativeFile& file, const char* name)
{
    LDatFileNativeSection* section = new LDatFileNativeSection;
    strcpy(section->name, name);
    // Walks the links rather than the nodes, so that an empty list needs no special case. New
    // sections go to the tail because the expected file text follows the order of adding.
    LDatFileNativeSection** link = &file.sections.head;
    while (*link) link = &(*link)->next;
    *link = section;
    return section;
}

void AddEntry(LDatFileNativeSection& section, const char* key, const char* value)
{
    LDatFileNativeEntry* entry = new LDatFileNativeEntry;
    strcpy(entry->key, key);
    entry->value = value;
    LDatFileNativeEntry** link = &section.entries.head;
    while (*link) link = &(*link)->next;
    *link = entry;
}

class DatFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vg-dat-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { (void)LFile::DeleteFolderTree(root.c_str()); }

    // Sections A (x=1, y=2) and B (no entries).
    LDatFileNativeFile* MakeFile(const char* name)
    {
        LDatFileNativeFile* file = new LDatFileNativeFile;
        strcpy(file->path, (root + "/" + name).c_str());
        LDatFileNativeSection* a = AddSection(*file, "A");
        AddEntry(*a, "x", "1");
        AddEntry(*a, "y", "2");
        AddSection(*file, "B");
        file->changed = true;
        return file;
    }

    std::string root;
};

}  // namespace

TEST_F(DatFile, WritesTheExactForm)
{
    LDatFileNativeFile* file = MakeFile("a.dat");
    ASSERT_TRUE(file->Save());
    EXPECT_EQ(ReadAll(file->path), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n\r\n");
    EXPECT_FALSE(file->changed);
    struct stat st;
    ASSERT_EQ(stat(file->path, &st), 0);
    // Size and time must match what the file system reports after the write, not values held from
    // before it.
    EXPECT_EQ(file->size, uint32_t(st.st_size));
    EXPECT_EQ(file->modificationTime, int64_t(st.st_mtime));
    delete file;
}

TEST_F(DatFile, LongLinesAreWrittenWhole)
{
    LDatFileNativeFile* file = MakeFile("long.dat");
    const std::string value(2000, 'v');
    AddEntry(*file->sections.head, "long", value.c_str());
    ASSERT_TRUE(file->Save());
    // Key, value and line end are searched as one piece, so a value that was cut or split over
    // lines would not be found.
    EXPECT_NE(ReadAll(file->path).find("long=" + value + "\r\n"), std::string::npos);
    delete file;
}

TEST_F(DatFile, LockedFileIsNotWrittenAndStaysChanged)
{
    LDatFileNativeFile* file = MakeFile("locked.dat");
    {
        std::ofstream out(file->path, std::ios::binary);
        out << "old";
    }
    // This lock belongs to a separate open of the file, so Save meets it although both are in one
    // process. The old text must survive, which rules out emptying the file before the lock is
    // gained; after close the same object can be saved.
    const int fd = open(file->path, O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(file->Save());
    close(fd);
    EXPECT_TRUE(file->changed);
    EXPECT_EQ(ReadAll(file->path), "old");
    EXPECT_TRUE(file->Save());
    delete file;
}

TEST_F(DatFile, ClearingTheRegistryWritesChangedFiles)
{
    LList<LDatFileNativeFile> files;
    LDatFileNativeFile* changed = MakeFile("changed.dat");
    LDatFileNativeFile* unchanged = MakeFile("unchanged.dat");
    unchanged->changed = false;
    files.AddHead(changed);
    files.AddHead(unchanged);
    // Copied before Clear, since the file objects must not be used once the list has let them go.
    // The unchanged file was not on disk before and must not appear.
    const std::string changedPath = changed->path, unchangedPath = unchanged->path;
    files.Clear();
    EXPECT_EQ(ReadAll(changedPath), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n\r\n");
    EXPECT_NE(access(unchangedPath.c_str(), F_OK), 0);
}
