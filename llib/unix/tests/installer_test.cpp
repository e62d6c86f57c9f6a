/*
 * Drives the Linux installer against a scratch home folder: registering the document type and
 * scheme, writing the desktop entry, and copying the program with its resources below .local. One
 * fixture redirects HOME and the XDG folders and empties the static bundle path; a second builds
 * on it with a resources folder and a script that plays the program. Results are judged from
 * outside, by the files left behind and by desktop tools that inherit the redirected environment.
 * Set-up runs from base to derived and tear-down in reverse, so each layer still has what it
 * relies on.
 */
#include "llib/unix/installer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../gen/tests/scratchfolder.h"
#include "../../gen/tests/toolrun.h"
#include "homefolders.h"
#include "waituntil.h"

namespace {

// Tool output ends in a newline, which would spoil an exact comparison. Emptiness is tested before
// back(), so a string of nothing but blanks ends up empty.
std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

class InstallerDesktopTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // Has to follow the base set-up, because the redirected folders are made below root.
        home.Redirect(root);
        // The path is static and outlives the case, so it is emptied on both sides to keep one
        // case's install out of the next.
        LInstaller::szBundlePath[0] = 0;
    }
    void TearDown() override
    {
        home.Restore();
        LInstaller::szBundlePath[0] = 0;
        ScratchFolderTest::TearDown();
    }
    // The "/data" part must match the folder Redirect gives XDG_DATA_HOME. The name is joined at
    // compile time, so the macro has to stay a string literal.
    std::string Entry() const { return root + "/data/applications/" kLInstallerDesktopFileName; }

    VGTestHomeFolders home;
};

TEST_F(InstallerDesktopTest, RegistersTheDocumentTypeAndTheScheme)
{
    ASSERT_TRUE(LInstaller::SetDefaultApplicationForFileExtension(".vgd"));
    std::string out;
    EXPECT_EQ(VGRunTool({"desktop-file-validate", Entry()}, &out, true), 0) << out;

    // The generic desktop guesses types with a tool that knows no database of the user's; the
    // desktop's own look-up (GIO) reads it.
    std::ofstream(Path("x.vgd")) << "VGD";
    ASSERT_EQ(VGRunTool({"env", "XDG_CURRENT_DESKTOP=GNOME", "xdg-mime", "query", "filetype", Path("x.vgd")}, &out), 0);
    EXPECT_EQ(Trimmed(out), kLInstallerDocumentMimeType);
    ASSERT_EQ(VGRunTool({"xdg-mime", "query", "default", kLInstallerDocumentMimeType}, &out), 0);
    EXPECT_EQ(Trimmed(out), kLInstallerDesktopFileName);
    ASSERT_EQ(VGRunTool({"xdg-mime", "query", "default", kLInstallerSchemeMimeType}, &out), 0);
    EXPECT_EQ(Trimmed(out), kLInstallerDesktopFileName);
}

// Covers an extension with no text, one that steps out of a folder, one with a blank and one with
// a semicolon, which separates list items in a desktop entry. The check after the loop shows that
// no refused call left an entry behind.
TEST_F(InstallerDesktopTest, RefusesExtensionsThatCannotNameAType)
{
    for (const char* extension : {"", ".", "../x", "a b", "v;d"}) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(LInstaller::SetDefaultApplicationForFileExtension(extension));
    }
    EXPECT_FALSE(std::filesystem::exists(Entry()));
}

TEST_F(InstallerDesktopTest, EntryIsWrittenOnceForTheInstalledCopy)
{
    const std::string bin = root + "/local/bin";
    std::filesystem::create_directories(bin);
    char self[260] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string name = std::filesystem::path(self).filename();
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n";
    chmod((bin + "/" + name).c_str(), 0755);

    ASSERT_TRUE(LInstaller::AddToDock((root + "/local").c_str()));
    // The repeat is the point of the case: it must succeed as well and still leave a single entry.
    ASSERT_TRUE(LInstaller::AddToDock((root + "/local").c_str()));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(root + "/data/applications"))
        entries += e.path().extension() == ".desktop" ? 1 : 0;
    EXPECT_EQ(entries, 1);
    std::ifstream in(Entry());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The path is expected without quotes, so this holds as long as root and the test program's
    // name contain nothing that needs quoting.
    EXPECT_NE(text.find("Exec=" + bin + "/" + name + " %U\n"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(root + "/data/icons/hicolor/scalable/apps/" kLInstallerIconName ".svg"));
    std::string out;
    EXPECT_EQ(VGRunTool({"desktop-file-validate", Entry()}, &out, true), 0) << out;
    EXPECT_FALSE(LInstaller::AddToDock(""));
}

// One executable path and the Exec line it must give; exec is not looked at when ok is false.
struct ExecCase {
    const char* exe;
    bool ok;
    const char* exec;
};

TEST(InstallerDesktopEntry, QuotesTheExecutableOnlyWhenItMust)
{
    static const ExecCase kCases[] = {
        {"/home/u/.local/bin/vellumgraph", true, "Exec=/home/u/.local/bin/vellumgraph %U\n"},
        {"/home/my name/bin/vg", true, "Exec=\"/home/my name/bin/vg\" %U\n"},
        {"/opt/a$b/vg", true, "Exec=\"/opt/a\\\\$b/vg\" %U\n"},
        {"/opt/100%/vg", true, "Exec=/opt/100%%/vg %U\n"},
        {"/opt/new\nline", false, ""},
        {"", false, ""},
    };
    for (const ExecCase& c : kCases) {
        SCOPED_TRACE(c.exe);
        char entry[4096];
        ASSERT_EQ(LInstallerMakeDesktopEntry(entry, sizeof entry, c.exe), c.ok);
        if (c.ok) {
            EXPECT_NE(std::string(entry).find(c.exec), std::string::npos) << entry;
        }
    }
}

}  // namespace

namespace {

class InstallerCopyTest : public InstallerDesktopTest {
protected:
    void SetUp() override
    {
        InstallerDesktopTest::SetUp();
        const char* old = getenv("VELLUMGRAPH_RESOURCES");
        // Keeps an unset variable apart from an empty one, so that TearDown can restore either.
        // This is saved before the assertion below, since TearDown also runs when SetUp fails
        // there.
        hadResources = old != nullptr;
        savedResources = old ? old : "";
        setenv("VELLUMGRAPH_RESOURCES", (root + "/res").c_str(), 1);
        char self[260] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        exeName = std::filesystem::path(self).filename();
    }
    void TearDown() override
    {
        if (hadResources)
            setenv("VELLUMGRAPH_RESOURCES", savedResources.c_str(), 1);
        else
            unsetenv("VELLUMGRAPH_RESOURCES");
        InstallerDesktopTest::TearDown();
    }
    // A stand-in for the program in the build tree: it leaves a mark where it was started from.
    std::string MakeProgram()
    {
        std::filesystem::create_directories(root + "/build/res/resources/png");
        std::ofstream(root + "/build/res/resources/png/1.png") << "picture";
        const std::string exe = root + "/build/" + exeName;
        // The script records $0, the path it was started by, which is how a case tells the
        // installed copy from the one in the build folder.
        std::ofstream(exe) << "#!/bin/sh\necho \"$0\" > \"" << root << "/started\"\n";
        chmod(exe.c_str(), 0755);
        return exe;
    }

    std::string exeName, savedResources;
    bool hadResources = false;
};

TEST_F(InstallerCopyTest, InstallsUnderLocalAndStartsThatCopy)
{
    const std::string exe = MakeProgram();
    const std::string local = root + "/.local";
    ASSERT_TRUE(LInstallerCopyProgram(exe.c_str(), (root + "/build/res").c_str(), local.c_str(), "6.45"));
    EXPECT_EQ(Read(".local/share/vellumgraph/resources/png/1.png"), "picture");
    EXPECT_EQ(Read(".local/share/vellumgraph/version.txt"), "6.45\n");

    // An equal version in place: nothing is copied, and that copy is the one to run.
    char applications[260];
    ASSERT_TRUE(LInstallerGetApplicationsFolder(applications));
    EXPECT_EQ(std::string(applications), local);
    EXPECT_FALSE(IsAppRunningFromApplicationsFolder());
    ASSERT_TRUE(InstallAppInApplicationsFolder());
    EXPECT_EQ(std::string(LInstaller::szBundlePath), local);
    // The nine bytes are the script's first line. Had the running test binary been copied over it,
    // they would be different.
    EXPECT_EQ(Read(".local/bin/" + exeName).substr(0, 9), "#!/bin/sh");

    ASSERT_TRUE(LInstaller().RunTheProgram());
    // The shell creates the file before echo fills it, so the wait is for the closing newline and
    // not for the file.
    ASSERT_TRUE(VGWaitUntil([&] { return Read("started").find('\n') != std::string::npos; }));
    EXPECT_EQ(Read("started"), local + "/bin/" + exeName + "\n");
}

// The sources are made writable for everyone with chmod, which the umask does not narrow, so modes
// carried over unchanged would show up in the result.
TEST_F(InstallerCopyTest, SharedFilesAreWrittenByTheirOwnerOnly)
{
    std::filesystem::create_directories(root + "/res/install/templates");
    std::ofstream(root + "/res/install/templates/a.vgd") << "a";
    std::ofstream(root + "/res/install/readme.txt") << "r";
    chmod((root + "/res/install/readme.txt").c_str(), 0666);
    chmod((root + "/res/install/templates").c_str(), 0777);

    LInstaller installer;
    snprintf(installer.szSharedFolder, sizeof installer.szSharedFolder, "%s/data/Vellumgraph/Shared", root.c_str());
    installer._InstallFilesFromBundleInstallFolder();
    EXPECT_EQ(Read("data/Vellumgraph/Shared/templates/a.vgd"), "a");
    EXPECT_EQ(Read("data/Vellumgraph/Shared/readme.txt"), "r");
    std::string out;
    // "/022" matches when either the group or the others write bit is set: 0666 would be listed,
    // 0644 would not. find also looks at the top folder itself, and fails if that is absent.
    ASSERT_EQ(VGRunTool({"find", root + "/data/Vellumgraph", "-perm", "/022"}, &out), 0);
    EXPECT_EQ(out, "");
}

}  // namespace
