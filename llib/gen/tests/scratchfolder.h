// A test fixture with a fresh folder of its own, removed after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder under /tmp named from prefix, removed with everything in it when the object goes.
class VGScratchFolder {
public:
    explicit VGScratchFolder(const char* prefix = "vg-scratch-")
    {
        std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
        if (mkdtemp(&pattern[0])) path = pattern;
        EXPECT_FALSE(path.empty()) << "no scratch folder under /tmp";
    }
    ~VGScratchFolder() { Remove(); }
    VGScratchFolder(const VGScratchFolder&) = delete;
    VGScratchFolder& operator=(const VGScratchFolder&) = delete;

    void Remove()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        root = folder.path;
    }
    void TearDown() override { folder.Remove(); }

    std::string Path(const std::string& name) const { return root + "/" + name; }

    // Writes content to the named file and returns its path.
    std::string Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    VGScratchFolder folder;
    std::string root;
};
