// Each test process keeps its settings in a folder of its own, where every feature variant the
// program draws starts off: saved bytes, sizes and pictures never depend on a variant drawn at
// random. Tests that want a variant on write the record themselves (VgdVariantRecord).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "llib/gen/settings.h"
#include "uitest.h"

namespace {

class VariantEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/vg-diagrams-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        VGMainDialogSetVariants({});
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

private:
    std::string folder;
};

::testing::Environment* const gVariantEnvironment = ::testing::AddGlobalTestEnvironment(new VariantEnvironment);

}  // namespace
