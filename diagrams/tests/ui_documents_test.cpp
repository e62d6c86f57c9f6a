// The main window's documents: new names and tabs, opening from every road in, the command
// line, recovery of autosaved work, image import, saving with Save As routing, and closing.
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../llib/gen/tests/smallfilesystem.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "commandfactory.h"
#include "documentfile.h"
#include "documentwindow.h"
#include "imagesymbol.h"
#include "llib/gen/settings.h"
#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/unix/file.h"
#include "operationtypes.h"
#include "symbollib.h"
#include "symbolpanel.h"
#include "ui.h"
#include "stroke.h"
#include "ui_documents_testing.h"
#include "uitest.h"

using uidoc::AlertAnswers;
using uidoc::PanelAnswers;

namespace {

// A shape of the first catalogue, appended to the document.
void AddShape(KDDocumentManager& document)
{
    // Takes the first factory that catalogue 0 offers among indexes 0 to 63, so the helper does
    // not depend on a fixed index being filled. The ASSERT ends this helper alone, not the test
    // that called it: callers carry on with a document that got no shape.
    KDSymbolFactory* factory = nullptr;
    for (unsigned i = 0; !factory && i < 64; ++i) factory = KDSymbolLibrary::GetFactory(0, i);
    ASSERT_NE(factory, nullptr);
    KDSymbol* s = factory->CreateSymbol();
    s->vPosition = Vec2<float>(40, 30);
    s->vHalfSize = Vec2<float>(10, 8);
    KDObject* o = s;
    document.Append(&o, 1, nullptr);
}

// A main window as the program starts it, with a scratch Documents folder of its own.
class UIDocumentsTest : public MainDialogTest {
protected:
    // The order matters: the Documents folder and the cleared settings must be in place before
    // Start(), so that the window comes up with them. GTEST_SKIP and a failed ASSERT leave SetUp
    // early, and TearDown still runs then, so it has to cope with an empty root and a null window.
    void SetUp() override
    {
        MainDialogTest::SetUp();
        if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vg-uidoc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        documents = root + "/Documents";
        ASSERT_EQ(mkdir(documents.c_str(), 0700), 0);
        // The old value is copied into a string before setenv, as the pointer from getenv may no
        // longer be good once the variable is changed.
        const char* old = getenv("XDG_DOCUMENTS_DIR");
        hadDocuments = old != nullptr;
        if (old) oldDocuments = old;
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        // Values left by an earlier run would change default names, panel folders and catalogues,
        // so these keys start out absent and are removed again in TearDown.
        for (const char* key : {"DefaultFileName", "DefaultFolder", "AutoSaveAutoOpen", "CurrentCatalogType"})
            (void)LUserSettingDeleteItem("Settings", key);
        ASSERT_NE(Start(), nullptr);
        window->bShowWelcome = false;
    }
    // Also undoes what a test leaves behind when an ASSERT ends it halfway: the free space query
    // and the write hook are global and would reach into the next test. Both go before the window
    // is torn down, and full screen is left while the window still exists.
    void TearDown() override
    {
        gKDFreeSpaceQuery = nullptr;
        LOutputStreamFileSetWriteHook(nullptr, nullptr);
        if (window && window->fullScreen.bEntered) window->CmToggleFullScreenMode();
        MainDialogTest::TearDown();
        if (hadDocuments)
            setenv("XDG_DOCUMENTS_DIR", oldDocuments.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        for (const char* key : {"DefaultFileName", "DefaultFolder", "AutoSaveAutoOpen", "CurrentCatalogType"})
            (void)LUserSettingDeleteItem("Settings", key);
        // The overload with an error code keeps remove_all from throwing out of TearDown. An empty
        // root means SetUp stopped before it had a folder, and there is nothing to remove.
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }

    std::string Path(const std::string& name) const { return root + "/" + name; }

    // A document file with one rectangle, written by the program's own writer; version patched.
    std::string MakeDocument(const std::string& name, int version = 5)
    {
        // The editor is built with two null arguments and no tab of the main window, so making a
        // file leaves the window's tabs and current document alone.
        KDEditor editor(nullptr, nullptr);
        AddShape(*editor.document);
        const std::string path = Path(name);
        EXPECT_TRUE(KDSaveDocumentFile(path.c_str(), editor.document, editor.view));
        if (version != 5) {
            std::string bytes = uidoc::ReadFile(path);
            // The version is a 16-bit number at offsets 10 and 11, low byte first: version 6 is
            // written as 06 00. Version 5 is taken to be what the writer puts there itself, so
            // those files stay unpatched.
            bytes[10] = char(version & 0xFF);
            bytes[11] = char(version >> 8);
            EXPECT_TRUE(uidoc::WriteFile(path, bytes));
        }
        return path;
    }

    // A picture of w x h pixels in a raster format.
    std::string MakePicture(const std::string& name, int w, int h, LImage::Encoding encoding)
    {
        LImageBuffer picture(LImageFormat(B8G8R8A8, w, h, false), true);
        EXPECT_TRUE(picture.IsValid());
        // Fills whole rows by rowBytes, which may be more than four bytes times the width, so
        // padding is set as well. Each channel, alpha included, becomes 0x80.
        memset(picture.GetData(), 0x80, size_t(picture.rowBytes) * size_t(h));
        LSizedArray<unsigned char> bytes;
        LImageEncodeSettings settings;
        EXPECT_EQ(LImage::Save(picture, bytes, encoding, settings), LProcessResultSuccess);
        const std::string path = Path(name);
        // The length is passed along because encoded pictures contain zero bytes, at which a plain
        // C string would end.
        EXPECT_TRUE(uidoc::WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size))));
        return path;
    }

    // Counts by walking the tab bar's own linked list, so an empty bar gives 0 without a special
    // case.
    unsigned TabCount() const
    {
        unsigned n = 0;
        for (LTab* t = window->tabBar.pFirstTab; t; t = t->next) ++n;
        return n;
    }
    // A tab that does not exist and a null buffer both give an empty string, so a wrong index
    // shows up as a failed comparison and not as a std::string made from null.
    std::string TabText(unsigned index) const
    {
        LTab* t = window->tabBar.GetTabAtIndex(index);
        return t && t->text.GetBuffer() ? t->text.GetBuffer() : "";
    }
    // Empty stands for no superscript and also for no such tab, so a test that expects an empty
    // one should know by other means that the tab is there.
    std::string Superscript(unsigned index) const
    {
        LTab* t = window->tabBar.GetTabAtIndex(index);
        return t && t->superscript.GetBuffer() ? t->superscript.GetBuffer() : "";
    }
    KDDocumentWindow* Current() const { return window->currentDocumentWindow; }
    // Marks the current document changed, as an edit does.
    void Edit()
    {
        // Three things make up the change: a shape in the document, the cleared bSaved flag, and
        // CmDocumentUnsaved, which puts the star on the current tab. Nothing is added to the undo
        // history here, so these edits cannot be undone; the undo test builds its own steps with
        // commands for that reason.
        KDDocumentWindow* d = Current();
        ASSERT_NE(d, nullptr);
        AddShape(*d->editor.document);
        d->editor.document->bSaved = false;
        window->CmDocumentUnsaved();
    }

    std::string root, documents;
    bool hadDocuments = false;
    std::string oldDocuments;
};

}  // namespace

// --- Names and tabs ---

TEST_F(UIDocumentsTest, NewNamesCountUpAndExpandOnlyTheTwoSpellings)
{
    // One name pattern with the names expected from two calls in a row. No document is created
    // between the calls, so the counting has to come from the stored AutoNumber setting and not
    // from the open tabs.
    struct Case {
        const char* pattern;  // null: the default pattern
        const char* first;
        const char* second;
    };
    // The placeholder works in all lower or all upper case. Mixed case counts as unknown and
    // expands to nothing, leaving "Plan ". In "%other%x%" the unknown %other% vanishes, and the
    // last percent sign, having no partner, is kept as text: "x%".
    const Case cases[] = {
        {nullptr, "Untitled_0", "Untitled_1"},
        {"Plan %autonumber%", "Plan 0", "Plan 1"},
        {"Plan %AUTONUMBER%!", "Plan 0!", "Plan 1!"},
        {"Plan %AutoNumber%", "Plan ", "Plan "},
        {"%other%x%", "x%", "x%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern ? c.pattern : "default");
        if (c.pattern)
            (void)LUserSettingSetString("Settings", "DefaultFileName", c.pattern);
        else
            (void)LUserSettingDeleteItem("Settings", "DefaultFileName");
        (void)LUserSettingSetString("Settings", "AutoNumber", "0");
        char name[260];
        window->GetNewDocumentName(name);
        EXPECT_STREQ(name, c.first);
        window->GetNewDocumentName(name);
        EXPECT_STREQ(name, c.second);
        // Two calls move the counter from 0 to 2 even for patterns whose names show no number.
        EXPECT_EQ(LUserSettingGet<int>("Settings", "AutoNumber", -1), 2);
    }
    (void)LUserSettingDeleteItem("Settings", "DefaultFileName");
}

TEST_F(UIDocumentsTest, EqualTabTextsGetSuperscriptsUntilOneIsMarkedUnsaved)
{
    // Tabs 0 and 2 share a text and are numbered 1 and 2 from left to right, while the tab between
    // them has a text of its own and gets nothing.
    window->CreateDocument("Untitled_3");
    window->CreateDocument("Other");
    KDDocumentWindow* last = window->CreateDocument("Untitled_3");
    EXPECT_EQ(Superscript(0), "1");
    EXPECT_EQ(Superscript(1), "");
    EXPECT_EQ(Superscript(2), "2");
    // CmDocumentUnsaved and CmDocumentSaved act on the current document, so the third tab is made
    // current first.
    window->SetCurrentDocument(last);
    // The star is part of the tab's text: "*Untitled_3" no longer equals "Untitled_3", and so both
    // superscripts go, the one on the unchanged tab too. Saving makes the texts equal again and
    // the numbers return.
    window->CmDocumentUnsaved();
    EXPECT_EQ(TabText(2), "*Untitled_3");
    EXPECT_EQ(Superscript(0), "");
    EXPECT_EQ(Superscript(2), "");
    window->CmDocumentSaved();
    EXPECT_EQ(TabText(2), "Untitled_3");
    EXPECT_EQ(Superscript(2), "2");
}

TEST_F(UIDocumentsTest, ADocumentsNewsMarksItsOwnTab)
{
    // The first document is sent to the background by the second. Its news is then posted to its
    // own window, and the star must land on tab 0 although tab 1 is the current one.
    window->CmNewBlank();
    KDDocumentWindow* background = Current();
    window->CmNewBlank();
    ASSERT_NE(Current(), background);
    background->editor.document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
    EXPECT_EQ(TabText(0), "*Untitled_0");
    EXPECT_EQ(TabText(1), "Untitled_1");
    background->editor.document->pWindow->PostCommand(kKDCommandDocumentSaved, 0);
    EXPECT_EQ(TabText(0), "Untitled_0");
}

TEST_F(UIDocumentsTest, TabStepsWrapAround)
{
    window->CmNewBlank();
    window->CmNewBlank();
    window->CmNewBlank();
    ASSERT_EQ(TabCount(), 3u);
    // A tab's dataTag holds the address of its document window, which ties the order of the tabs
    // to the documents.
    KDDocumentWindow* firstTab = reinterpret_cast<KDDocumentWindow*>(window->tabBar.GetTabAtIndex(0)->dataTag);
    KDDocumentWindow* lastTab = reinterpret_cast<KDDocumentWindow*>(window->tabBar.GetTabAtIndex(2)->dataTag);
    EXPECT_EQ(Current(), lastTab);
    // The newest document is current, at index 2 of 3, so one step forward has to wrap to index 0.
    // CmTabLast from there arrives at index 2 again. The selected tab and the current document are
    // checked together, as they must not drift apart.
    window->CmTabNext();
    EXPECT_EQ(Current(), firstTab);
    EXPECT_EQ(window->tabBar.GetSelectedTabIndex(), 0);
    window->CmTabLast();
    EXPECT_EQ(Current(), lastTab);
    EXPECT_EQ(window->tabBar.GetSelectedTabIndex(), 2);
}

TEST_F(UIDocumentsTest, NewBlankMakesACurrentSavedDocumentAndEnablesFullScreen)
{
    (void)LUserSettingSetString("Settings", "CurrentCatalogType", "7");
    // The catalogue comes from the setting stored just above: 7 must reach the new document as
    // well as the side panel.
    window->CmNewBlank();
    KDDocumentWindow* d = Current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TabText(0), "Untitled_0");
    EXPECT_TRUE(d->editor.document->bSaved);
    EXPECT_EQ(d->editor.document->nCatalogueType, 7);
    EXPECT_EQ(window->sidePanelCatalogue, 7);
    // An empty path is how a document without a file is recognised; the first save then asks for a
    // place. The document counts as saved all the same, so an untouched one has nothing to lose at
    // closing.
    EXPECT_EQ(d->path[0], 0);
    ASSERT_NE(d->editor.defaultSymbolStroke, nullptr);
    EXPECT_FLOAT_EQ(d->editor.defaultSymbolStroke->fWidth, 0.4f);
    ASSERT_NE(d->editor.defaultConnectorStroke, nullptr);
    EXPECT_FLOAT_EQ(d->editor.defaultConnectorStroke->fWidth, 0.2f);
    EXPECT_TRUE(gtk_widget_get_visible(window->GetControlHandle(window->hView, kMainTabBar)));
}

// --- Opening ---

TEST_F(UIDocumentsTest, TheSameFileTwiceIsOnlyReported)
{
    const std::string path = MakeDocument("Plan.vgd");
    // The folder has to exist, because the system looks up "sub" before it follows the ".." behind
    // it.
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink(path.c_str(), Path("link.vgd").c_str()), 0);
    AlertAnswers alerts;
    ASSERT_TRUE(window->LoadDocument(path.c_str()));
    EXPECT_EQ(TabText(0), "Plan");
    EXPECT_TRUE(Current()->editor.document->bSaved);
    // Three spellings of one file: the same path, a symbolic link, and a detour through a folder.
    // Comparing the strings would catch just the first, so the match has to be made on the file
    // itself.
    const std::string again[] = {path, Path("link.vgd"), Path("sub/../Plan.vgd")};
    for (const std::string& p : again) {
        SCOPED_TRACE(p);
        // One answerer serves all three rounds, so the alerts of the round before are dropped to
        // keep the count at one.
        alerts.seen.clear();
        // A file that is open already counts as a success: the result is true and the tab count
        // stays at 1. The message repeats the path as it was passed in, not the one it resolves
        // to.
        EXPECT_TRUE(window->LoadDocument(p.c_str()));
        EXPECT_EQ(TabCount(), 1u);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Open Diagram");
        EXPECT_EQ(alerts.seen[0].text, "File is already opened: \r\n" + p);
    }
}

TEST_F(UIDocumentsTest, LaterVersionsAskAndCancelFails)
{
    // The version written to the file, the button to press, whether the load then succeeds, and
    // how many questions are expected. With version 5 no question comes up, so the answer prepared
    // there goes unused.
    struct Case {
        int version;
        const char* answer;
        bool loads;
        size_t questions;
    };
    const Case cases[] = {{5, "Continue", true, 0}, {6, "Cancel", false, 1}, {6, "Continue", true, 1}, {7, "Cancel", false, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.answer);
        // The running number gives each round its own file, v0.vgd to v3.vgd. With a shared name,
        // a later round would meet a file that is already open and get that message instead.
        const std::string path = MakeDocument("v" + std::to_string(n++) + ".vgd", c.version);
        AlertAnswers alerts({c.answer});
        const unsigned before = TabCount();
        EXPECT_EQ(window->LoadDocument(path.c_str()), c.loads);
        EXPECT_EQ(TabCount(), before + (c.loads ? 1 : 0));
        ASSERT_EQ(alerts.seen.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(alerts.seen[0].caption, "Warning");
            EXPECT_EQ(alerts.seen[0].text, "File \"" + path +
                                               "\" was created by a later version of Vellumgraph. It may not be loaded "
                                               "correctly. Do you want to continue?");
        }
    }
}

TEST_F(UIDocumentsTest, EachRoadInNamesAFileThatIsNoDocumentItsOwnWay)
{
    const std::string bad = Path("notes.vgd");
    ASSERT_TRUE(uidoc::WriteFile(bad, "not a diagram at all"));
    // LoadDocument gives the same plain false for a file with foreign content and for one that
    // does not exist. The wording the user sees below depends on the road by which the file came
    // in.
    EXPECT_FALSE(window->LoadDocument(bad.c_str()));
    EXPECT_FALSE(window->LoadDocument(Path("missing.vgd").c_str()));
    {
        AlertAnswers alerts;
        // The recent files list speaks of a file not found even though the file exists and just
        // cannot be read as a document.
        window->EvRecentFileOpen(bad.c_str());
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "File Not Found");
        EXPECT_EQ(alerts.seen[0].text, "File Not Found " + bad);
    }
    {
        AlertAnswers alerts;
        const char* paths[] = {bad.c_str()};
        window->DropFiles(paths, 1);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Error");
        EXPECT_EQ(alerts.seen[0].text, "File " + bad + " can not be opened.");
    }
    {
        AlertAnswers alerts;
        PanelAnswers panels;
        panels.steps.push_back(uidoc::OpenStep(bad));
        window->CmOpen();
        ASSERT_EQ(panels.seen.size(), 1u);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Open file");
        EXPECT_EQ(alerts.seen[0].text, "Unable to open notes.vgd");
        char folder[260];
        (void)LUserSettingGetString("Settings", "DefaultFolder", "", folder);
        // The folder of the chosen file is remembered although opening it failed, so the next
        // panel can start where the user last looked.
        EXPECT_EQ(std::string(folder), root);
    }
    {
        AlertAnswers alerts;
        // The arguments have the shape of main's: the program's name comes first and the count
        // includes it.
        const char* argv[] = {"vellumgraph", bad.c_str()};
        window->EvRunArguments(argv, 2);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].text, "Unable to open notes.vgd");
    }
    EXPECT_EQ(TabCount(), 0u);
}

TEST_F(UIDocumentsTest, TheOpenPanelOpensEveryChosenDocument)
{
    const std::string path = MakeDocument("Chosen.vgd");
    PanelAnswers panels;
    panels.steps.push_back(uidoc::OpenStep(path));
    window->CmOpen();
    ASSERT_EQ(panels.seen.size(), 1u);
    // SetUp removed DefaultFolder, so the panel falls back to the user's Documents folder, which
    // XDG_DOCUMENTS_DIR points at the scratch one.
    EXPECT_EQ(panels.seen[0].folder, documents);
    ASSERT_EQ(TabCount(), 1u);
    EXPECT_EQ(TabText(0), "Chosen");
    EXPECT_STREQ(Current()->path, path.c_str());
}

TEST_F(UIDocumentsTest, AFileLockedByAnotherProgramIsReadAfterTheWait)
{
    const std::string path = MakeDocument("Locked.vgd");
    // A flock lock belongs to the open file description, not to the process. This separate open
    // therefore conflicts with a lock the program takes on the file, just as another program's
    // would.
    const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // The lock is still held during the load and is released by the close at the end, so the load
    // succeeds by reading on without getting the lock.
    EXPECT_TRUE(window->LoadDocument(path.c_str()));
    EXPECT_EQ(TabCount(), 1u);
    close(holder);
}

// --- The command line ---

TEST_F(UIDocumentsTest, CommandLineOpensDocumentsAndImportsPictures)
{
    const std::string doc = MakeDocument("Arg.vgd");
    {
        const char* argv[] = {"vellumgraph", doc.c_str()};
        window->EvRunArguments(argv, 2);
        ASSERT_EQ(TabCount(), 1u);
        EXPECT_EQ(TabText(0), "Arg");
        EXPECT_FALSE(window->bShowWelcome);
    }
    // The extension is in capitals on purpose: the choice between opening and importing must not
    // depend on case.
    const std::string png = MakePicture("Pic.PNG", 4, 2, LImage::EncodingPNG);
    {
        const char* argv[] = {"vellumgraph", png.c_str()};
        window->EvRunArguments(argv, 2);
        ASSERT_EQ(TabCount(), 2u);
        // The picture gets a new document of its own, although one is open. Its number is 0
        // because opening Arg.vgd by name used up no automatic number.
        EXPECT_EQ(TabText(1), "Untitled_0");
        ASSERT_NE(Current(), nullptr);
        // The import ends with the picture in a pending placing operation, so it is the operation
        // that is checked.
        EXPECT_NE(dynamic_cast<PlaceSymbolOperation*>(Current()->editor.operation), nullptr);
    }
    const std::string gif = Path("x.gif");
    // The bare signature is enough, as the file has to be turned down as an unsupported type. No
    // empty document may stay behind, hence the unchanged count of two tabs.
    ASSERT_TRUE(uidoc::WriteFile(gif, "GIF89a"));
    {
        AlertAnswers alerts;
        const char* argv[] = {"vellumgraph", gif.c_str()};
        window->EvRunArguments(argv, 2);
        EXPECT_EQ(TabCount(), 2u);
        ASSERT_FALSE(alerts.seen.empty());
        EXPECT_EQ(alerts.seen.back().caption, "Open file");
        EXPECT_EQ(alerts.seen.back().text, "Unable to open x.gif");
    }
}

TEST_F(UIDocumentsTest, ASecondLaunchHandsItsArgumentOverAlike)
{
    const std::string doc = MakeDocument("Second.vgd");
    CopyData record;
    const char* argv[] = {"vellumgraph", doc.c_str()};
    // Packs the arguments into the record that one launch hands to the window already running; the
    // window then unpacks it as if it had been started with them.
    LCopyDataFromArguments(record, 2, argv, nullptr);
    window->MainWindowReceivedArguments(record);
    // The document may open after the call has returned, so the test waits for the tab instead of
    // looking at once.
    ASSERT_TRUE(VGTestWaitFor([&] { return TabCount() == 1; }));
    EXPECT_EQ(TabText(0), "Second");
}

// --- Recovery ---

// A recovered document carries the name it was autosaved under, and the autosave copies stay out
// of the recent files: they go when the work is saved or discarded.
TEST_F(UIDocumentsTest, RecoverReopensAutosavedWorkUntitledAndUnsaved)
{
    for (const char* answer : {"Recover", "Discard"}) {
        SCOPED_TRACE(answer);
        // Recovery is offered once in a run. Both answers are tried on the same window, so the
        // mark is taken back at the start of a round.
        window->bRecoveryDone = false;
        char folder[260];
        ASSERT_TRUE(KDGetAutoSaveFolder(folder));
        std::filesystem::create_directories(folder);
        std::vector<std::string> files;
        // Two autosaved documents and one backup copy. The order counts: files[0] and files[1] are
        // to be offered, files[2] is to be deleted whichever answer is given.
        for (const char* name : {"A.autosave.vgd", "New Chart 1.autosave.vgd", "C.autosave_backup.vgd"}) {
            const std::string made = MakeDocument(name);
            const std::string target = std::string(folder) + "/" + name;
            // A rename cannot cross file systems and would throw, so the scratch folder and the
            // autosave folder have to be on the same one.
            std::filesystem::rename(made, target);
            files.push_back(target);
        }
        // A folder whose name ends like a document's must not be taken for one: two tabs are
        // expected after Recover, not three.
        std::filesystem::create_directories(std::string(folder) + "/D.vgd");
        (void)LUserSettingDeleteItem("Settings", "AutoSaveAutoOpen");
        AlertAnswers alerts({answer});
        window->TryRecoverAutoSave();
        // This object stays in scope to the end of the round, so it is stopped before other
        // answerers are set up further down.
        alerts.Stop();
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Recover work from last time?");
        EXPECT_FALSE(LFile::TestFileExists(files[2].c_str()));
        char value[260];
        (void)LUserSettingGetString("Settings", "AutoSaveAutoOpen", "", value);
        // The setting is written after either answer, Discard included.
        EXPECT_STREQ(value, "1");
        if (std::string(answer) == "Recover") {
            ASSERT_EQ(TabCount(), 2u);
            // The recovered documents have no path, so saving asks for a place, but they remember
            // the autosaved copy they came from. Either file is accepted for either document, as
            // the order of this list is not what is tested.
            for (KDDocumentWindow* d = window->pDocuments; d; d = d->next) {
                EXPECT_EQ(d->path[0], 0);
                EXPECT_FALSE(d->editor.document->bSaved);
                EXPECT_TRUE(std::string(d->autosavePath) == files[0] || std::string(d->autosavePath) == files[1]);
            }
            EXPECT_EQ(TabText(0), "*A");
            EXPECT_EQ(TabText(1), "*New Chart 1");
            for (int i = 0; i < 10; ++i) {
                char entry[260];
                (void)LUserSettingGetString("RecentFileList", ("File" + std::to_string(i)).c_str(), "", entry);
                EXPECT_EQ(std::string(entry).find("autosave"), std::string::npos) << "recent file " << i << ": " << entry;
            }
            EXPECT_TRUE(LFile::TestFileExists(files[0].c_str()));
            EXPECT_FALSE(window->bShowWelcome);
            // Discarding at close deletes the autosaved copy.
            AlertAnswers discard({"Discard"});
            while (window->pDocuments) ASSERT_FALSE(window->CloseDocument(window->pDocuments));
            EXPECT_FALSE(LFile::TestFileExists(files[0].c_str()));
            EXPECT_FALSE(LFile::TestFileExists(files[1].c_str()));
        } else {
            EXPECT_EQ(TabCount(), 0u);
            for (const std::string& f : files) EXPECT_FALSE(LFile::TestFileExists(f.c_str()));
        }
        // Offered once per run.
        AlertAnswers none;
        // The mark is left as the first call set it, so this second call must return without a
        // question.
        window->TryRecoverAutoSave();
        EXPECT_TRUE(none.seen.empty());
    }
}

// --- Image import ---

TEST_F(UIDocumentsTest, ImportedPicturesAreSizedFromTheirPixels)
{
    // A picture's pixels and the half width and half height its symbol should get. For the SVG row
    // the width and height are not used, as its size stands in the text written below.
    struct Case {
        const char* name;
        int w, h;
        LImage::Encoding encoding;  // EncodingNone: SVG text
        float hx, hy;
    };
    // 96 pixels at 96 to the inch are 25.4 mm, and half of that is 12.7. The photo comes out at a
    // half width of 30 and keeps its shape: 30 * 300 / 400 = 22.5. The tiny picture does not keep
    // its 2 to 1 shape, 0.15 by 0.1, so the proportion is no rule at that size.
    const Case cases[] = {
        {"tiny.png", 2, 1, LImage::EncodingPNG, 0.15f, 0.1f},
        {"photo.jpg", 400, 300, LImage::EncodingJPEG, 30, 22.5f},
        {"square.svg", 96, 96, LImage::EncodingNone, 12.7f, 12.7f},
    };
    EXPECT_FALSE(window->ImportImage(Path("tiny.png").c_str()));  // no document yet
    window->CmNewBlank();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        if (c.encoding == LImage::EncodingNone) {
            path = Path(c.name);
            ASSERT_TRUE(uidoc::WriteFile(path,
                                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\">"
                                         "<rect width=\"96\" height=\"96\" fill=\"red\"/></svg>"));
        } else {
            path = MakePicture(c.name, c.w, c.h, c.encoding);
        }
        EXPECT_TRUE(window->IsValidImage(path.c_str()));
        ASSERT_TRUE(window->ImportImage(path.c_str()));
        // Each import has to replace the pending operation of the one before; the sizes would not
        // match otherwise, as no picture is placed in between.
        auto* place = dynamic_cast<PlaceSymbolOperation*>(Current()->editor.operation);
        ASSERT_NE(place, nullptr);
        const KDFigure* f = static_cast<const KDFigure*>(place->object);
        EXPECT_NEAR(f->vHalfSize.x, c.hx, 1e-4);
        EXPECT_NEAR(f->vHalfSize.y, c.hy, 1e-4);
        EXPECT_EQ(Current()->editor.tool, kKDToolSymbol);
    }
}

TEST_F(UIDocumentsTest, ImageFiltersAcceptTheRegistryAndSVG)
{
    // None of these files is created, so the answer rests on the extension alone, in either case
    // of letters. A name without an extension is no picture.
    const char* valid[] = {"a.png", "a.JPG", "a.svg", "a.tiff", "a.heic", "a.wbmp"};
    const char* invalid[] = {"a.gif", "a.emf", "a.txt", "noextension"};
    for (const char* p : valid) EXPECT_TRUE(window->IsValidImage(p)) << p;
    for (const char* p : invalid) EXPECT_FALSE(window->IsValidImage(p)) << p;
    KDImageCodecVetoer writable;
    // Reading and writing are separate questions: .heic is accepted for import above, yet HEIF is
    // not offered for saving. SVG and PNG are.
    EXPECT_TRUE(writable.IsEnabled(LImageCodec(kLImageCodecSVG), kLImageIOTypeSave));
    EXPECT_TRUE(writable.IsEnabled(LImageCodec(kLImageCodecPNG), kLImageIOTypeSave));
    EXPECT_FALSE(writable.IsEnabled(LImageCodec(kLImageCodecHEIF), kLImageIOTypeSave));
}

TEST_F(UIDocumentsTest, DroppedPicturesNeedADocumentAndASupportedType)
{
    const std::string png = MakePicture("drop.png", 8, 8, LImage::EncodingPNG);
    const std::string gif = Path("drop.gif");
    ASSERT_TRUE(uidoc::WriteFile(gif, "GIF89a"));
    {
        AlertAnswers alerts;
        const char* paths[] = {png.c_str()};
        // Without a document there is nowhere to put a picture, so even a good PNG gets the
        // message for files that cannot be opened.
        window->DropFiles(paths, 1);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].text, "File " + png + " can not be opened.");
    }
    window->CmNewBlank();
    {
        AlertAnswers alerts;
        // The refused file comes first on purpose: the one alert must not end the loop over the
        // dropped files, and the PNG behind it still has to be taken.
        const char* paths[] = {gif.c_str(), png.c_str()};
        window->DropFiles(paths, 2);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].text, "File " + gif + " can not be opened.");
        EXPECT_NE(dynamic_cast<PlaceSymbolOperation*>(Current()->editor.operation), nullptr);
    }
}

// --- Saving ---

// Refuses every write of file data with an error, as a full or failing disk does.
int FailWrites(int, uint64_t, void* context)
{
    // The context points to the errno value to report, so one hook serves for different errors.
    // That int has to live until the hook is taken out.
    return *static_cast<int*>(context);
}

// The file operations' user interface of the toolkit, with the low-disk question answered and
// the folders to reveal noted here.
class LowDiskAnswer : public LFileUserInterface {
public:
    // The interface in place is read before this object takes over, and the destructor puts it
    // back. Objects of this class must therefore end in the reverse order of their making, as
    // locals in a scope do.
    LowDiskAnswer() : previous(LFileGetUserInterface()) { LFileSetUserInterface(this); }
    ~LowDiskAnswer() override { LFileSetUserInterface(previous); }
    bool RunOpenPanel(_GtkWidget* view, const LFileOpenPanelRequest& request, LStringLongTemplate<char>& path,
                      int& group) override
    {
        // Panels are not what this class answers, so they go on to the interface in place before,
        // which is also what lets PanelAnswers be used beside it.
        return previous && previous->RunOpenPanel(view, request, path, group);
    }
    int RunDialogMenu(_GtkWidget*, const char* title, const char*, const char* message, const LFileDialogChoice*,
                      int) override
    {
        // The question is noted before the answer is worked out, so an answer function that looks
        // at asked.size() sees 1 during the first question.
        asked.push_back(title ? title : "");
        messages.push_back(message ? message : "");
        return answer ? answer() : -1;
    }
    LProcessResult RunProgressDialog(_GtkWidget* view, const char* title, LProcessResult (*job)(LProcessInterface&, void*),
                                     void* data) override
    {
        return previous ? previous->RunProgressDialog(view, title, job, data) : LProcessResultFailure;
    }
    // Notes the path and starts no file manager; a null path is kept as an empty entry, so the
    // number of calls stays right.
    void RevealInFileManager(const char* path) override { revealed.push_back(path ? path : ""); }

    // Not owned: it is kept to pass calls on and to be restored.
    LFileUserInterface* previous;
    std::vector<std::string> asked, messages, revealed;
    std::function<int()> answer;  // the chosen id; none: Cancel (-1)
};

TEST_F(UIDocumentsTest, SaveAsNamesTheTabAndSavesAgainByteForByte)
{
    window->CmNewBlank();
    Edit();
    EXPECT_EQ(TabText(0), "*Untitled_0");
    PanelAnswers panels;
    panels.steps.push_back(uidoc::SaveAsStep(root, "Plan.vgd"));
    // The document has no path yet, so a plain save goes through the Save As panel. The name
    // suggested there is the tab's text without the star, plus the extension.
    ASSERT_TRUE(window->SaveDocument(nullptr));
    ASSERT_EQ(panels.seen.size(), 1u);
    EXPECT_EQ(panels.seen[0].title, "Save As");
    EXPECT_EQ(panels.seen[0].folder, documents);
    EXPECT_EQ(panels.seen[0].name, "Untitled_0.vgd");
    VGTestSettle();
    EXPECT_EQ(TabText(0), "Plan");
    const std::string plan = Path("Plan.vgd");
    EXPECT_STREQ(Current()->path, plan.c_str());
    EXPECT_TRUE(Current()->editor.document->bSaved);
    const std::string first = uidoc::ReadFile(plan);
    ASSERT_FALSE(first.empty());
    char folder[260];
    (void)LUserSettingGetString("Settings", "DefaultFolder", "", folder);
    EXPECT_EQ(std::string(folder), root);

    // Unchanged: nothing is written, even where the file went away.
    ASSERT_EQ(unlink(plan.c_str()), 0);
    EXPECT_TRUE(window->SaveDocument(nullptr));
    EXPECT_FALSE(LFile::TestFileExists(plan.c_str()));
    // Changed back and forth: the same bytes again.
    Current()->editor.document->bSaved = false;
    // Clearing the flag by hand forces a real write of unchanged content. The bytes can match the
    // first file only if the writer puts in nothing that differs from one save to the next, such
    // as a time. The panel is not shown again, as the path is known by now.
    EXPECT_TRUE(window->SaveDocument(nullptr));
    EXPECT_EQ(uidoc::ReadFile(plan), first);
    EXPECT_TRUE(panels.seen.size() == 1u);
}

TEST_F(UIDocumentsTest, TheChosenTypeDecidesWhatIsWritten)
{
    window->CmNewBlank();
    Edit();
    {
        // A document named in the image export's panel is saved as a document.
        PanelAnswers panels;
        // The panel was opened for PNG, but the name typed there ends in .VGD. The extension wins,
        // in capitals too, and the document takes on this path and counts as saved.
        panels.steps.push_back(uidoc::SaveAsStep(root, "Upper.VGD"));
        EXPECT_TRUE(window->ExportDocument("png"));
        EXPECT_STREQ(Current()->path, Path("Upper.VGD").c_str());
        EXPECT_TRUE(Current()->editor.document->bSaved);
        std::string bytes = uidoc::ReadFile(Path("Upper.VGD"));
        // A document file begins with these four characters, which shows that the document writer
        // made it and not a picture encoder.
        EXPECT_EQ(bytes.substr(0, 4), "lsdf");
    }
    window->CmNewBlank();
    Edit();
    {
        PanelAnswers panels;
        // The reverse case: asked for a document, given a PDF's name. An export in another format
        // does not save the work, so the path stays empty and the star stays on the tab.
        panels.steps.push_back(uidoc::SaveAsStep(root, "Out.pdf"));
        AlertAnswers alerts;
        (void)window->ExportDocument("vgd");
        EXPECT_EQ(Current()->path[0], 0);
        EXPECT_FALSE(Current()->editor.document->bSaved);
        EXPECT_EQ(TabText(1), "*Untitled_1");
    }
    // The type is given as an extension without its dot; an empty one and one with a dot are
    // refused.
    EXPECT_FALSE(window->ExportDocument(""));
    EXPECT_FALSE(window->ExportDocument(".vgd"));
}

TEST_F(UIDocumentsTest, TheFormatChosenInThePanelNamesTheFileAndItsWriter)
{
    window->CmNewBlank();
    Edit();
    {
        // File > Export Image..., "Scalable Vector Graphics", Save: an SVG under the panel's name.
        PanelAnswers panels;
        // The panel starts with a PNG name and changes it when the format is chosen. Both the
        // file's name and its content have to follow that choice, and no file may appear under the
        // first name.
        panels.steps.push_back(uidoc::FormatStep(root, "Scalable Vector Graphics", "Untitled_0.svg"));
        EXPECT_TRUE(window->ExportDocument("png"));
        ASSERT_EQ(panels.seen.size(), 1u);
        EXPECT_EQ(panels.seen[0].name, "Untitled_0.png");
        EXPECT_FALSE(LFile::TestFileExists(Path("Untitled_0.png").c_str()));
        EXPECT_NE(uidoc::ReadFile(Path("Untitled_0.svg")).find("<svg"), std::string::npos);
    }
    {
        // A name typed after the choice keeps its own extension, and that decides the writer.
        PanelAnswers panels;
        panels.steps.push_back(uidoc::FormatStep(root, "Scalable Vector Graphics", "Untitled_0.svg", "Typed.pdf"));
        AlertAnswers alerts;
        EXPECT_TRUE(window->ExportDocument("png"));
        // The name typed last ends in .pdf while the chosen format is still SVG, and the content
        // turns out to be a PDF. The typed base name with the format's extension, Typed.svg, must
        // not be written either.
        EXPECT_EQ(uidoc::ReadFile(Path("Typed.pdf")).substr(0, 5), "%PDF-");
        EXPECT_FALSE(LFile::TestFileExists(Path("Typed.svg").c_str()));
    }
}

TEST_F(UIDocumentsTest, AReopenedDiagramShowsTheCatalogueItWasSavedWith)
{
    window->CmNewBlank();
    KDSymbolPanel* panel = window->SidePanel();
    ASSERT_NE(panel, nullptr);
    // Choosing a catalogue in the panel also stores it in the current document, and that is how it
    // gets into the file.
    panel->SetCatalogue(3);
    ASSERT_EQ(Current()->editor.document->nCatalogueType, 3);
    Edit();
    PanelAnswers panels;
    panels.steps.push_back(uidoc::SaveAsStep(root, "Catalogue.vgd"));
    ASSERT_TRUE(window->SaveDocument(nullptr));
    window->CmClose();
    ASSERT_EQ(window->currentDocumentWindow, nullptr);
    // Another catalogue in between, as a new document takes it.
    (void)LUserSettingSetString("Settings", "CurrentCatalogType", "0");
    window->CmNewBlank();
    // The panel outlives the documents and now shows 0. The 3 found after the load below can
    // therefore come from nowhere but the file.
    ASSERT_EQ(panel->GetCatalogue(), 0);

    ASSERT_TRUE(window->LoadDocument(Path("Catalogue.vgd").c_str()));
    EXPECT_EQ(Current()->editor.document->nCatalogueType, 3);
    EXPECT_EQ(panel->GetCatalogue(), 3);
    EXPECT_EQ(window->sidePanelCatalogue, 3);
}

// Opening a document again writes no setting that keeps its value; a changed one reaches the file.
TEST_F(UIDocumentsTest, AnOpenWritesOnlyTheSettingsThatChange)
{
    char folder[kLFilePathSize];
    ASSERT_TRUE(LFile::GetUserSettingsFolder(folder));
    const std::string file = std::string(folder) + "/settings.conf";
    const std::string path = MakeDocument("Again.vgd");
    // The first round of opening and closing lets the settings reach the values they will keep;
    // flushing then gets them into the file before the snapshot is taken.
    ASSERT_TRUE(window->LoadDocument(path.c_str()));
    window->CmClose();
    LUserSettingsFlush();
    // The word struct is needed, as a function has the same name as the type.
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    const std::string bytes = uidoc::ReadFile(file);
    // Every write, even of a value the setting has already, reads the file again under its lock
    // and tells every reader that keeps a setting to read it again.
    const uint64_t generation = LUserSettingsGeneration();

    // The same steps as before the snapshot, so each value they would store is there already.
    ASSERT_TRUE(window->LoadDocument(path.c_str()));
    ASSERT_NE(Current(), nullptr);
    window->CmClose();
    LUserSettingsFlush();
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // The file is replaced whole at each write: the same one is still there.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The time stamp and the bytes back up the inode number, which a new file might be given
    // again. The generation count goes further and also notices a write that left the file alone.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(uidoc::ReadFile(file), bytes);
    EXPECT_EQ(LUserSettingsGeneration(), generation);

    // A document of another catalogue changes the catalogue setting, which reaches the file.
    KDEditor editor(nullptr, nullptr);
    AddShape(*editor.document);
    editor.document->nCatalogueType = 3;
    const std::string other = Path("Other.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(other.c_str(), editor.document, editor.view));
    ASSERT_TRUE(window->LoadDocument(other.c_str()));
    ASSERT_EQ(window->SidePanel()->GetCatalogue(), 3);
    LUserSettingsFlush();
    // The line breaks on both sides tie the match to a whole line, so neither a longer key nor a
    // value such as 30 would pass.
    EXPECT_NE(uidoc::ReadFile(file).find("\nSettings/CurrentCatalogType=3\n"), std::string::npos);
}

TEST_F(UIDocumentsTest, EveryDocumentOpensFittedToTheSameView)
{
    // The first document of the run, one after it, and a saved one opened again: one zoom. The
    // fit follows the view's size, so the window is at its size first and each zoom is read once
    // the window manager has answered.
    ASSERT_TRUE(VGTestWindowManagerRoundTrip());
    window->CmNewBlank();
    ASSERT_TRUE(VGTestWindowManagerRoundTrip());
    const float first = Current()->editor.view->zoom;
    Edit();
    PanelAnswers panels;
    panels.steps.push_back(uidoc::SaveAsStep(root, "Zoom.vgd"));
    ASSERT_TRUE(window->SaveDocument(nullptr));
    window->CmNewBlank();
    ASSERT_TRUE(VGTestWindowManagerRoundTrip());
    const float second = Current()->editor.view->zoom;
    // One call closes the untouched new document, the next one the saved one that became current.
    // Neither has unsaved changes, so no question comes up and nothing has to answer one.
    window->CmClose();
    window->CmClose();
    ASSERT_EQ(window->currentDocumentWindow, nullptr);
    ASSERT_TRUE(window->LoadDocument(Path("Zoom.vgd").c_str()));
    ASSERT_TRUE(VGTestWindowManagerRoundTrip());
    const float reopened = Current()->editor.view->zoom;
    EXPECT_FLOAT_EQ(first, second);
    EXPECT_FLOAT_EQ(reopened, second);
}

TEST_F(UIDocumentsTest, UndoingBackToTheSavedStateClearsTheUnsavedMark)
{
    window->CmNewBlank();
    // The reference stays good for the whole test, as this document is not closed in it.
    KDEditor& editor = Current()->editor;
    // Makes one step that can be undone: the symbol is appended first, and the command added to
    // the history then refers to a symbol that is already in the document.
    auto place = [&](float x) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(1, 2);
        ASSERT_NE(factory, nullptr);
        KDSymbol* s = factory->CreateSymbol();
        s->vPosition = Vec2<float>(x, 40);
        KDObject* o = s;
        editor.document->Append(&o, 1, nullptr);
        editor.UpdateDocument();
        editor.commands.Add(KDCreateSymbolUndo(editor.document, s));
    };
    place(40);
    VGTestSettle();
    PanelAnswers panels;
    panels.steps.push_back(uidoc::SaveAsStep(root, "Undo.vgd"));
    // The saved state is the one with a single step in the history. The two symbols placed next
    // bring it to three.
    ASSERT_TRUE(window->SaveDocument(nullptr));
    VGTestSettle();
    ASSERT_EQ(TabText(0), "Undo");
    place(90);
    place(140);
    VGTestSettle();
    EXPECT_EQ(TabText(0), "*Undo");
    // From three steps to two: still not the saved state, so the star must stay. The second undo
    // gets back to one step, and the document counts as saved without having been written.
    editor.Undo();
    VGTestSettle();
    EXPECT_EQ(TabText(0), "*Undo") << "one step still to go";
    editor.Undo();
    VGTestSettle();
    EXPECT_EQ(TabText(0), "Undo");
    EXPECT_TRUE(editor.document->bSaved);
    // Past the saved state and back again by redo.
    editor.Undo();
    VGTestSettle();
    EXPECT_EQ(TabText(0), "*Undo");
    editor.Redo();
    VGTestSettle();
    EXPECT_EQ(TabText(0), "Undo");
    // A new edit after an undo drops the saved state from the history for good.
    editor.Undo();
    // The undo goes back to no step, and the new symbol takes the place of the one that was saved.
    // The history is one step long again, as it was at the save, but its content differs. No undo
    // or redo can reach the saved state from here, so the star has to stay.
    place(200);
    editor.Undo();
    VGTestSettle();
    EXPECT_EQ(TabText(0), "*Undo");
    EXPECT_FALSE(editor.document->bSaved);
}

TEST_F(UIDocumentsTest, LowDiskSpaceIsAskedBeforeAnythingIsWritten)
{
    window->CmNewBlank();
    Edit();
    // Reports 1024 bytes free wherever the file is to go. The lambda captures nothing, so it can
    // serve as the plain function that the global wants; TearDown takes it out again.
    gKDFreeSpaceQuery = [](const char*) -> uint64_t { return 1 << 10; };
    // No answer function is set, so the question is answered with -1, which is Cancel. The save
    // then fails before a file appears, and the document gets neither a path nor the saved mark.
    LowDiskAnswer answer;
    PanelAnswers panels;
    panels.steps.push_back(uidoc::SaveAsStep(root, "Full.vgd"));
    EXPECT_FALSE(window->SaveDocument(nullptr));
    EXPECT_EQ(answer.asked.size(), 1u);
    EXPECT_FALSE(LFile::TestFileExists(Path("Full.vgd").c_str()));
    EXPECT_FALSE(Current()->editor.document->bSaved);
    EXPECT_EQ(Current()->path[0], 0);
}

TEST_F(UIDocumentsTest, AFailedSaveIsNeverASuccess)
{
    const std::string path = MakeDocument("Kept.vgd");
    const std::string before = uidoc::ReadFile(path);
    ASSERT_TRUE(window->LoadDocument(path.c_str()));
    Edit();
    KDDocumentWindow* d = Current();
    // Made before the hook is set, as the autosave has to succeed here: it is the copy that must
    // survive all the failed saves below.
    ASSERT_TRUE(d->AutoSave());
    const std::string autosave = d->autosavePath;
    ASSERT_TRUE(LFile::TestFileExists(autosave.c_str()));
    int error = ENOSPC;
    LOutputStreamFileSetWriteHook(FailWrites, &error);
    {
        AlertAnswers alerts;
        EXPECT_FALSE(window->SaveDocument(nullptr));
        EXPECT_FALSE(alerts.seen.empty());
    }
    {
        // Closing with Save stops when the save fails.
        AlertAnswers alerts({"Save"});
        // CloseDocument returns true when the document stays open, so true is the right result
        // after a failed save. Closing here would lose the edits.
        EXPECT_TRUE(window->CloseDocument(d));
        EXPECT_EQ(Current(), d);
    }
    {
        // Save As to another place fails alike and the document keeps its file.
        PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(root, "Elsewhere.vgd"));
        AlertAnswers alerts;
        EXPECT_FALSE(window->ExportDocument("vgd"));
        // The new path may be taken over only after a successful write. After this failure the
        // document still points to its old file, and no part of the new one is left lying around.
        EXPECT_STREQ(d->path, path.c_str());
        EXPECT_FALSE(LFile::TestFileExists(Path("Elsewhere.vgd").c_str()));
    }
    LOutputStreamFileSetWriteHook(nullptr, nullptr);
    // Read after the hook is gone. The old file must be whole, as a failed save may not cost the
    // user the last good version, and the autosaved copy must still be there, since the edits have
    // reached no other file.
    EXPECT_EQ(uidoc::ReadFile(path), before);
    EXPECT_FALSE(d->editor.document->bSaved);
    EXPECT_TRUE(LFile::TestFileExists(autosave.c_str()));
    char head[260];
    (void)LUserSettingGetString("RecentFileList", "File0", "", head);
    EXPECT_STRNE(head, Path("Elsewhere.vgd").c_str());
    EXPECT_EQ(TabText(0), "*Kept");

    // A folder the user cannot write to.
    if (geteuid() != 0) {
        ASSERT_EQ(mkdir(Path("ro").c_str(), 0700), 0);
        ASSERT_TRUE(d->SetPath(Path("ro/Plan.vgd").c_str()));
        ASSERT_EQ(chmod(Path("ro").c_str(), 0500), 0);
        AlertAnswers alerts;
        EXPECT_FALSE(window->SaveDocument(nullptr));
        EXPECT_FALSE(d->editor.document->bSaved);
        EXPECT_FALSE(LFile::TestFileExists(Path("ro/Plan.vgd").c_str()));
        // Write permission is given back so that TearDown can clear the folder.
        ASSERT_EQ(chmod(Path("ro").c_str(), 0700), 0);
    }
    // Written at last, the autosave copy goes.
    EXPECT_TRUE(d->SetPath(path.c_str()));
    EXPECT_TRUE(window->SaveDocument(nullptr));
    EXPECT_FALSE(LFile::TestFileExists(autosave.c_str()));
}

// --- Closing ---

// The effective ids of an ordinary user (nobody) while it lives, as the tests run as root, which
// writes over any file mode; the real and saved ids stay root's, which gets them back.
struct AsOrdinaryUser {
    // Used when the system has no user of that name.
    uid_t uid = 65534;
    gid_t gid = 65534;
    bool dropped = false;
    AsOrdinaryUser()
    {
        if (const passwd* p = getpwnam("nobody")) {
            uid = p->pw_uid;
            gid = p->pw_gid;
        }
        // The group goes first: once the effective user id is given up, the process may no longer
        // change its group. An id of -1 means leave as it is, which keeps root as the real and
        // saved user. A process that is not root to begin with counts as dropped without any
        // change.
        dropped = geteuid() != 0 || (setresgid(gid_t(-1), gid, gid_t(-1)) == 0 && setresuid(uid_t(-1), uid, uid_t(-1)) == 0);
    }
    ~AsOrdinaryUser()
    {
        // The real id tells whether there is anything to restore. The user id comes back first
        // here, as root's rights are needed to set the group.
        if (getuid() == 0) {
            (void)setresuid(uid_t(-1), 0, uid_t(-1));
            (void)setresgid(gid_t(-1), 0, gid_t(-1));
        }
    }
};

// Answers the save panel's question whether to replace a file with Replace, and every other
// alert with its first button, noting those.
struct ReplaceAnswers {
    std::vector<std::string> texts;
    int replaced = 0;
    // Polls every 10 ms from the main loop, which also runs while a dialog waits for its answer.
    // The members above are declared first, so they are ready before the timer is given this
    // object.
    guint source = g_timeout_add(10, &ReplaceAnswers::Poll, this);
    ReplaceAnswers() = default;
    ~ReplaceAnswers() { g_source_remove(source); }
    // The timer holds the address of this one object and the destructor removes it by its id; a
    // copy would remove the same timer a second time.
    ReplaceAnswers(const ReplaceAnswers&) = delete;
    ReplaceAnswers& operator=(const ReplaceAnswers&) = delete;
    static gboolean Poll(gpointer data)
    {
        ReplaceAnswers* self = static_cast<ReplaceAnswers*>(data);
        VGMessageDialogTexts texts;
        GtkDialog* dialog = VGShownMessageDialog(texts);
        if (!dialog) return G_SOURCE_CONTINUE;
        // The question whether to replace is told from other alerts by having a button with the
        // accept response.
        if (gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_ACCEPT)) {
            ++self->replaced;
            gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
        } else {
            self->texts.push_back(texts.message);
            gtk_dialog_response(dialog, 1);
        }
        // The timer goes on after an answer, as a second dialog may follow. It also has to exist
        // still when the destructor removes it.
        return G_SOURCE_CONTINUE;
    }
};

// The names in a folder.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(UIDocumentsTest, SavingOverAReadOnlyFileIsRefused)
{
    // Found in the same way as in AsOrdinaryUser, so that the file belongs to the very user the
    // saves below run as.
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* p = getpwnam("nobody")) {
        uid = p->pw_uid;
        gid = p->pw_gid;
    }
    // The user's own folder, with a diagram it may only read.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    // The scratch folder, made with mode 0700, was opened up above so that the other user can get
    // through it. This folder is that user's own and writable, so a new file could well be renamed
    // over the old one. The refusal has to come from the mode of the file itself.
    const std::string folder = Path("mine");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = MakeDocument("mine/Kept.vgd");
    for (const std::string& p : {folder, path}) ASSERT_EQ(chown(p.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = uidoc::ReadFile(path);
    ASSERT_TRUE(window->LoadDocument(path.c_str()));
    Edit();
    const std::string message = "The file \"" + path + "\" is read-only.";
    {
        // Declared first in its block and so destroyed last: the whole attempt, including its
        // answerers, runs under the ordinary user's ids.
        AsOrdinaryUser user;
        ASSERT_TRUE(user.dropped);
        // Ctrl+S.
        AlertAnswers alerts;
        EXPECT_FALSE(window->SaveDocument(nullptr));
        EXPECT_TRUE(alerts.Saw("The document was not saved", message)) << (alerts.seen.empty() ? "" : alerts.seen[0].text);
    }
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.dropped);
        // Save As onto the same file, Replace confirmed.
        PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(folder, "Kept.vgd"));
        ReplaceAnswers alerts;
        EXPECT_FALSE(window->ExportDocument("vgd"));
        EXPECT_EQ(panels.seen.size(), 1u);
        // Confirming the replacement once must not override the file's mode; the read-only message
        // follows and is the only other alert.
        EXPECT_EQ(alerts.replaced, 1);
        EXPECT_EQ(alerts.texts, std::vector<std::string>{message});
    }
    VGTestSettle();
    EXPECT_EQ(uidoc::ReadFile(path), before);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // The file is alone in its folder, so the refused saves left no temporary file behind.
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"Kept.vgd"});
    EXPECT_FALSE(Current()->editor.document->bSaved);
    EXPECT_STREQ(Current()->path, path.c_str());
    EXPECT_EQ(TabText(0), "*Kept");
}

// A 1 MB file system: a small diagram is saved there; once it is full, Save As asks, naming the
// folder, and saves after Try again once room was made.
TEST_F(UIDocumentsTest, LowDiskSpaceIsAskedOnlyWhenTheFileDoesNotFit)
{
    const VGSmallFileSystem fs(Path("small"), "1m");
    // Mounting may not be permitted where the tests run, and then the test is skipped and not
    // failed.
    if (!fs.mounted) GTEST_SKIP() << "a 1 MB file system cannot be mounted here: " << fs.error;
    const std::string& small = fs.at;
    window->CmNewBlank();
    Edit();
    LowDiskAnswer space;
    {
        PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(small, "Fits.vgd"));
        EXPECT_TRUE(window->SaveDocument(nullptr));
    }
    EXPECT_TRUE(space.asked.empty()) << "a small diagram fits in 1 MB";
    EXPECT_TRUE(Current()->editor.document->bSaved);
    const std::string fits = uidoc::ReadFile(small + "/Fits.vgd");
    ASSERT_FALSE(fits.empty());
    // Makes sure the diagram is far smaller than the 1 MB available, so the save above went
    // through without a question for the right reason.
    EXPECT_LT(fits.size(), 16384u);

    // Filled up to the last block.
    const std::string filler = small + "/filler";
    ASSERT_TRUE(fs.Fill("filler"));
    Edit();
    // The question is noted before this runs, so the count is 1 the first time. Deleting the
    // filler makes room, and 303 is the id for trying again. Should a second question come, -1
    // cancels, which ends the save instead of asking without end.
    space.answer = [&] {
        // Room made, then Try again.
        if (space.asked.size() > 1) return -1;
        EXPECT_EQ(unlink(filler.c_str()), 0);
        return 303;
    };
    {
        PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(small, "Second.vgd"));
        AlertAnswers alerts;
        EXPECT_TRUE(window->ExportDocument("vgd"));
        EXPECT_TRUE(alerts.seen.empty()) << (alerts.seen.empty() ? "" : alerts.seen[0].text);
    }
    // One question in all: the save was taken up again after the room was made, without another
    // panel or alert. The listing at the end also shows that the first attempt left no partial
    // file.
    ASSERT_EQ(space.asked.size(), 1u);
    EXPECT_EQ(space.asked[0], "Low Disk Space");
    EXPECT_EQ(space.messages[0], "Save failed due to insufficient free space. There is not enough room for the file in \"" +
                                     small + "\".");
    EXPECT_FALSE(uidoc::ReadFile(small + "/Second.vgd").empty());
    EXPECT_STREQ(Current()->path, (small + "/Second.vgd").c_str());
    EXPECT_EQ(NamesIn(small), (std::vector<std::string>{"Fits.vgd", "Second.vgd"}));
}

// A two-box diagram cut to half its bytes, opened from the command line and from File > Open:
// the user is told, what could be read opens as an untitled unsaved copy, and Save asks for a
// place instead of replacing the file, which stays as it is.
TEST_F(UIDocumentsTest, ADamagedDiagramOpensAsAnUntitledCopy)
{
    const std::string path = Path("Cut.vgd");
    {
        KDEditor editor(nullptr, nullptr);
        AddShape(*editor.document);
        AddShape(*editor.document);
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), editor.document, editor.view));
    }
    const std::string whole = uidoc::ReadFile(path);
    // Half the bytes, rounded down, cuts into the content while leaving the beginning, so the file
    // is still recognised as a document.
    const std::string cut = whole.substr(0, whole.size() / 2);
    ASSERT_TRUE(uidoc::WriteFile(path, cut));
    const std::string message = "File Cut.vgd is damaged or incomplete. What could be read has been opened as an "
                                "untitled copy; the file was left as it is.";
    // The checks for both roads. rfind with position 0 tests for a prefix, because the number in
    // the untitled name is not fixed here. At least one of the two shapes has to be missing, which
    // proves that the copy holds a part and not the whole.
    auto opened = [&](unsigned index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(TabCount(), index + 1);
        EXPECT_EQ(TabText(index).rfind("*Untitled_", 0), 0u) << TabText(index);
        KDDocumentWindow* d = Current();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->path[0], 0);
        EXPECT_FALSE(d->editor.document->bSaved);
        unsigned shapes = 0;
        for (KDObject* o = d->editor.document->pFirstChild; o; o = o->pNextSibling) ++shapes;
        EXPECT_LT(shapes, 2u);
    };
    {
        AlertAnswers alerts;
        const char* argv[] = {"vellumgraph", path.c_str()};
        window->EvRunArguments(argv, 2);
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Open file");
        EXPECT_EQ(alerts.seen[0].text, message);
    }
    opened(0);
    {
        AlertAnswers alerts;
        PanelAnswers panels;
        panels.steps.push_back(uidoc::OpenStep(path));
        window->CmOpen();
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].text, message);
    }
    // A second copy opens from the same file: the first has no path, so it does not count as that
    // file being open already.
    opened(1);
    {
        // Ctrl+S asks where to save.
        PanelAnswers panels;
        // No step is prepared, so the panel ends without a choice and the save returns false. That
        // the panel came up at all is the point: a save straight to the damaged file would have
        // destroyed what is left of it.
        EXPECT_FALSE(window->SaveDocument(nullptr));
        ASSERT_EQ(panels.seen.size(), 1u);
        EXPECT_EQ(panels.seen[0].title, "Save As");
    }
    EXPECT_EQ(uidoc::ReadFile(path), cut);
    char head[260];
    (void)LUserSettingGetString("RecentFileList", "File0", "", head);
    EXPECT_STRNE(head, path.c_str());
}

TEST_F(UIDocumentsTest, ClosingPicksTheNextOlderThenTheNextNewer)
{
    window->CmNewBlank();
    KDDocumentWindow* oldest = Current();
    window->CmNewBlank();
    KDDocumentWindow* middle = Current();
    window->CmNewBlank();
    KDDocumentWindow* newest = Current();
    // The newest is closed and the next older one, middle, becomes current. After oldest is made
    // current and closed there is none older, so the choice goes the other way, to middle again.
    window->CmClose();
    EXPECT_EQ(Current(), middle);
    window->SetCurrentDocument(oldest);
    window->CmClose();
    EXPECT_EQ(Current(), middle);
    EXPECT_EQ(TabCount(), 1u);
    (void)newest;
}

TEST_F(UIDocumentsTest, CancelAtTheQuestionKeepsTheDocument)
{
    window->CmNewBlank();
    KDDocumentWindow* first = Current();
    window->CmNewBlank();
    Edit();
    KDDocumentWindow* second = Current();
    {
        // Cancel has to leave both things as they were, the current document and the number of
        // tabs. Discard then closes the same document, and the older one becomes current.
        AlertAnswers alerts({"Cancel"});
        window->CmClose();
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Vellumgraph Diagram Flowchart Software");
        EXPECT_EQ(alerts.seen[0].text, "Save before closing?");
        EXPECT_EQ(Current(), second);
        EXPECT_EQ(TabCount(), 2u);
    }
    {
        AlertAnswers alerts({"Discard"});
        window->CmClose();
        EXPECT_EQ(Current(), first);
    }
}

TEST_F(UIDocumentsTest, ClosingTheLastLeavesFullScreenAndDisablesIt)
{
    // Full screen needs a window manager.
    VGTestDeferToPrivateDisplay();
    // Outside the private display the test ends here without checking anything; the steps below
    // are meant for the run inside it.
    if (!VGTestInPrivateDisplay()) return;
    window->CmNewBlank();
    EXPECT_TRUE(window->IsToolBarItemEnabled(6000) || !window->pImpl);
    window->CmToggleFullScreenMode();
    EXPECT_TRUE(window->fullScreen.bEntered);
    // Closing the last document has to leave full screen on its own, as the item that toggles it
    // is disabled at the same moment. The logo takes the place of the panels.
    window->CmClose();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(window->fullScreen.bEntered);
    EXPECT_FALSE(window->IsToolBarItemEnabled(6000));
    EXPECT_FALSE(gtk_widget_get_visible(window->GetControlHandle(window->hView, kMainPanelSplitter)));
    EXPECT_TRUE(gtk_widget_get_visible(window->GetControlHandle(window->hView, kMainLogoBackground)));
    // Without a document Full Screen explains itself.
    AlertAnswers alerts({"Cancel"});
    window->CmToggleFullScreenMode();
    ASSERT_EQ(alerts.seen.size(), 1u);
    EXPECT_EQ(alerts.seen[0].caption, "Tool Not Enabled");
    EXPECT_EQ(alerts.seen[0].text,
              "Open an existing project or add a new diagram to start using the Full Screen tool");
    // The order of the buttons is compared too, not just their texts.
    EXPECT_EQ(alerts.seen[0].buttons, (std::vector<std::string>{"Add New Diagram...", "Cancel", "Open Project..."}));
    EXPECT_FALSE(window->fullScreen.bEntered);
}

TEST_F(UIDocumentsTest, FullScreenOnTheGraphTabHidesTheChartPanel)
{
    // Full screen needs a window manager.
    VGTestDeferToPrivateDisplay();
    if (!VGTestInPrivateDisplay()) return;
    window->CmNewBlank();
    window->SetTabToolBarCurSel(4);
    // The two panels start out differently, so leaving full screen must bring back what was shown
    // before: the chart panel returns, and the side panel, which was hidden, stays hidden.
    window->chartPanelShown = true;
    window->sidePanelShown = false;
    window->CmToggleFullScreenMode();
    EXPECT_FALSE(window->chartPanelShown);
    EXPECT_FALSE(window->sidePanelShown);
    window->CmToggleFullScreenMode();
    EXPECT_TRUE(window->chartPanelShown);
    EXPECT_FALSE(window->sidePanelShown);
    window->SetTabToolBarCurSel(1);
}

// --- Layout ---

TEST_F(UIDocumentsTest, HintBarAndTabsFollowTheTextUnits)
{
    MainDialog& w = *window;
    // Turn sizes in text units into pixels, rounded to the nearest: with a character height of 20
    // pixels, V(1.53) is 30.6 + 0.5, cut to 31. They must round just as the layout does, since the
    // results are compared exactly.
    auto V = [&](float k) { return int(k * w.fCharHeightPixels + 0.5f); };
    auto H = [&](float k) { return int(k * w.fCharWidthPixels + 0.5f); };
    w.CmNewBlank();
    KDDocumentWindow* hidden = Current();
    w.CmNewBlank();
    KDDocumentWindow* shown = Current();
    int cw = 0, ch = 0;
    w.GetClientSize(cw, ch);
    ASSERT_GT(cw, 0);

    struct Case {
        const char* what;
        const char* text;
        bool tall;  // the text's own height, over V(2.4)
    };
    // The three heights of the hint bar: V(3) without a text, V(2.4) for a single line, and the
    // measured height of the text once that is more than V(2.4).
    const Case cases[] = {
        {"empty", "", false},
        {"one line", "Click to place the shape.", false},
        {"three lines", "First line\nSecond line\nThird line", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.ShowHints(c.text);
        (void)w.RelayoutControls(w);
        w.GetClientSize(cw, ch);
        int x, y, bw, bh;
        w.GetControlPixels(kMainHintBarBackground, x, y, bw, bh);
        const int e = H(5);
        int expected = c.text[0] ? V(2.4f) : V(3);
        if (c.tall) {
            // Measured at the bar's real width, as the number of lines after wrapping depends on
            // it.
            expected = w.MeasureTextHeight(kMainHintBarText, c.text, bw);
            EXPECT_GT(expected, V(2.4f));
        }
        EXPECT_EQ(bh, expected);
        EXPECT_EQ(w.nHintBarHeight, expected);
        EXPECT_EQ(bw, cw - x - 6 * e);
        // The button views stand out of their frames by the same margin on every side.
        const int order[5] = {1703, 1702, 1701, 1700, 1704};
        for (int i = 0; i < 5; ++i) {
            int bx, by, bbw, bbh;
            w.GetControlPixels(order[i], bx, by, bbw, bbh);
            // What the control is wider than its slot, split over both sides: a control of 44
            // pixels in a slot of 40 gives a margin of 2. Adding it to the position and taking it
            // off twice from the height gives the visible button.
            const int m = (bbw - e) / 2;
            EXPECT_GE(m, 0);
            EXPECT_LE(m, int(2 * w.GetBackingScaleFactor()));
            EXPECT_EQ(bx + m, cw - (5 - i) * e) << order[i];
            EXPECT_EQ(by + m, y);
            // Beside a tall text the buttons keep the height V(3) and do not stretch with the bar.
            EXPECT_EQ(bbh - 2 * m, c.tall ? V(3) : expected);
        }
        int lx, ly, lw, lh;
        w.GetControlPixels(kMainHintBarLine, lx, ly, lw, lh);
        EXPECT_EQ(ly, y + expected);
        EXPECT_EQ(lh, 1);
    }
    int tx, ty, tw, th;
    w.GetControlPixels(kMainTabBar, tx, ty, tw, th);
    EXPECT_EQ(th, V(1.53f));
    EXPECT_EQ(tw, cw - tx);
    int a[4], b[4];
    w._GetControlGeometryPixels(hidden->hView, a[0], a[1], a[2], a[3]);
    w._GetControlGeometryPixels(shown->hView, b[0], b[1], b[2], b[3]);
    // The hidden document has the same place as the shown one, directly below the tab bar, so
    // switching tabs does not make the view jump.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_EQ(b[1], ty + th);
    EXPECT_EQ(b[0], tx);

    // A message in the info bar keeps the hint bar as it was.
    w.ShowHints("Before the message.");
    (void)w.RelayoutControls(w);
    int before[4];
    w.GetControlPixels(kMainHintBarBackground, before[0], before[1], before[2], before[3]);
    w.infoBar.Show("A message.", nullptr, -1, nullptr, -1, nullptr, -1, 0);
    w.ShowHints("First line\nSecond line\nThird line");
    // While a message is shown, a new hint is not taken over, neither its text nor its height;
    // three lines would have made the bar taller.
    EXPECT_STREQ(w.hintText.GetBuffer(), "Before the message.");
    (void)w.RelayoutControls(w);
    int after[4];
    w.GetControlPixels(kMainHintBarBackground, after[0], after[1], after[2], after[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], after[i]) << i;
    w.infoBar.Hide();
    VGRunAtScaleTwo();
}

TEST_F(UIDocumentsTest, WithoutADocumentTheLogoFillsTheArea)
{
    MainDialog& w = *window;
    // A null text is accepted like an empty one. With no document open the hint text stays hidden,
    // and the logo takes up the full width.
    w.ShowHints(nullptr);
    (void)w.RelayoutControls(w);
    EXPECT_TRUE(gtk_widget_get_visible(w.GetControlHandle(w.hView, kMainLogoBackground)));
    EXPECT_FALSE(gtk_widget_get_visible(w.GetControlHandle(w.hView, kMainHintBarText)));
    int x, y, lw, lh;
    w.GetControlPixels(kMainLogoBackground, x, y, lw, lh);
    int cw = 0, ch = 0;
    w.GetClientSize(cw, ch);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(lw, cw);
    EXPECT_GT(lh, 0);
}

TEST_F(UIDocumentsTest, TheExportFolderIsShownInTheFileManager)
{
    LowDiskAnswer files;
    // The first call finds no DefaultFolder and falls back to the Documents folder; the second
    // follows the setting made in between. The paths are compared in the order of the calls.
    window->CmOpenExportFolder();
    (void)LUserSettingSetString("Settings", "DefaultFolder", root.c_str());
    window->CmOpenExportFolder();
    EXPECT_EQ(files.revealed, (std::vector<std::string>{documents, root}));
}
