// The document window: saving through a new file renamed over the old one, what a failed save
// leaves (locked file, read-only folder, full volume), autosave names and ticks, paths too
// long for their buffers, and the layout of view, rulers and scroll bars.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../llib/gen/tests/scratchfolder.h"
#include "../../llib/gen/tests/toolrun.h"
#include "../../llib/gtk/tests/gtktest.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "document.h"
#include "documentfile.h"
#include "documentwindow.h"
#include "operationtypes.h"
#include "llib/gen/stream.h"
#include "scenetest.h"
#include "serialize.h"
#include "symbol.h"
#include "symbollib.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// The main window as the document window sees it: the tab text follows 10201 and 10202, and a
// relayout goes to the current document window.
class TabMainWindow : public FakeMainWindow {
public:
    void UpdateDocumentWindow() override
    {
        ++updates;
        if (currentDocumentWindow) currentDocumentWindow->RelayoutWindow();
    }
    void PostDocumentCommand(KDDocumentWindow*, int id) override
    {
        posted.push_back(id);
        if (id == kKDCommandDocumentChanged && tab[0] != '*') tab = "*" + tab;
        if (id == kKDCommandDocumentSaved && tab[0] == '*') tab.erase(0, 1);
    }
    void SetZoomDisplay(int percent) override { zoomShown = percent; }
    bool Saved() const
    {
        for (int id : posted)
            if (id == kKDCommandDocumentSaved) return true;
        return false;
    }

    std::string tab = "Flow";
    std::vector<int> posted;
    int zoomShown = -1;
};

// Records the alerts instead of showing them.
class TestDocumentWindow : public KDDocumentWindow {
public:
    explicit TestDocumentWindow(KDMainWindowOptions* main) : KDDocumentWindow(main) {}
    void ReportSaveFailure(const char* failedPath, int error) override
    {
        failures.push_back(failedPath);
        errors.push_back(error);
    }
    // A change to the document, as the editor makes one.
    void Change(float x = 10)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        s->vPosition = Vec2<float>(x, 20);
        KDObject* o = s;
        editor.document->Append(&o, 1, nullptr);
        editor.UpdateDocument();
    }
    std::vector<std::string> failures;
    std::vector<int> errors;
};

// A scratch folder that also serves as the user's Documents folder.
class DocumentWindowTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        KDSymbolLibrary::Init();
        const char* old = getenv("XDG_DOCUMENTS_DIR");
        hadDocuments = old != nullptr;
        if (old) oldDocuments = old;
        fs::create_directory(Path("Documents"));
        setenv("XDG_DOCUMENTS_DIR", Path("Documents").c_str(), 1);
        KDDocumentWindow::uId = 0;
    }
    void TearDown() override
    {
        LOutputStreamFileSetWriteHook(nullptr, nullptr);
        if (hadDocuments) setenv("XDG_DOCUMENTS_DIR", oldDocuments.c_str(), 1);
        else unsetenv("XDG_DOCUMENTS_DIR");
        ScratchFolderTest::TearDown();
    }
    std::string AutoSaveFolder() const { return Path("Documents/Vellumgraph/AutoSave"); }
    std::string AutoSaved(const std::string& name) const { return AutoSaveFolder() + "/" + name; }
    std::vector<std::string> Names(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts the guide containers of the view chunk in a document file.
    int StoredGuides(const std::string& path)
    {
        LInputStreamFile stream;
        if (!stream.Open(path.c_str(), 0)) return -1;
        LSDFReader<LInputStreamFile> reader;
        if (!reader.Open(stream, kKDStreamApplicationId)) return -1;
        version = reader.nApplicationVersion;
        int guides = 0;
        for (LSDFReaderChunkIterator<LInputStreamFile> it(reader); it.IsValid(); it.Next()) {
            if (it.chunk.id != 0x2100) continue;
            for (LSDFReaderChunkIterator<LInputStreamFile> g(reader, it.chunk); g.IsValid(); g.Next())
                if (g.chunk.id == 0x2110) ++guides;
        }
        reader.Close();
        return guides;
    }
    static std::string Bytes(const KDDocumentManager* doc)
    {
        LSizedArray<unsigned char> bytes;
        {
            LOutputStreamByteArray out(bytes);
            LSDFWriter<LOutputStreamByteArray> writer;
            if (!writer.Open(out, kKDStreamApplicationId, kKDStreamVersion)) return "";
            KDSave(writer, doc, nullptr);
            (void)writer.Close();
        }
        return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size));
    }

    TabMainWindow main;
    bool hadDocuments = false;
    std::string oldDocuments;
    int version = 0;
};

// A guide at the front of the window's view.
void AddGuide(KDDocumentWindow& w, bool horizontal, float position, bool active)
{
    KDGuide* g = new KDGuide;
    g->bHorizontal = horizontal;
    g->fPosition = position;
    g->bActive = active;
    g->next = w.editor.view->guides.head;
    w.editor.view->guides.head = g;
}

unsigned CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~unsigned(mask);
}

}  // namespace

TEST_F(DocumentWindowTest, SavedDocumentReloadsIdentical)
{
    TestDocumentWindow w(&main);
    const std::string path = Path("Flow.vgd");
    ASSERT_TRUE(w.SetPath(path.c_str()));
    w.Change(10);
    w.Change(40);
    AddGuide(w, true, 12.5f, true);
    AddGuide(w, false, 30, false);  // hidden: still written
    EXPECT_EQ(main.tab, "*Flow");
    ASSERT_TRUE(w.AutoSave());
    ASSERT_TRUE(fs::exists(AutoSaved("Flow.autosave.vgd")));

    ASSERT_TRUE(w.Save());
    EXPECT_TRUE(w.editor.document->bSaved);
    EXPECT_EQ(main.tab, "Flow");
    EXPECT_TRUE(w.failures.empty());
    // The autosave copy goes with the save.
    EXPECT_FALSE(fs::exists(AutoSaved("Flow.autosave.vgd")));
    EXPECT_EQ(w.autosavePath[0], 0);

    EXPECT_EQ(Read("Flow.vgd").substr(0, 4), "lsdf");
    EXPECT_EQ(StoredGuides(path), 2);
    EXPECT_EQ(version, 5);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(unsigned(st.st_mode & 0777), CreationMode());
    // Nothing else is left beside it.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"Documents", "Flow.vgd"}));

    KDDocumentManager loaded;
    KDDocumentView view(&loaded);
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, &view, nullptr));
    EXPECT_EQ(Bytes(&loaded), Bytes(w.editor.document));
    EXPECT_EQ(view.guides.GetCount(), 1u);  // the hidden one is not read back
}

TEST_F(DocumentWindowTest, FailedSaveKeepsTheOldFileAndTheUnsavedState)
{
    enum Failure { kLocked, kReadOnlyFolder, kFullVolume, kTooLong };
    for (Failure failure : {kLocked, kReadOnlyFolder, kFullVolume, kTooLong}) {
        SCOPED_TRACE(int(failure));
        if (failure == kReadOnlyFolder && geteuid() == 0) continue;  // the superuser writes anywhere
        fs::create_directories(Path("work"));
        const std::string path = Path("work/Flow.vgd");
        {
            TestDocumentWindow first(&main);
            ASSERT_TRUE(first.SetPath(path.c_str()));
            first.Change();
            ASSERT_TRUE(first.Save());
        }
        const std::string before = Read("work/Flow.vgd");
        main.posted.clear();
        main.tab = "Flow";

        TestDocumentWindow w(&main);
        ASSERT_TRUE(w.SetPath(path.c_str()));
        w.Change(10);
        w.Change(60);
        ASSERT_TRUE(w.AutoSave());
        const std::string autosave = w.autosavePath;
        ASSERT_TRUE(fs::exists(autosave));

        int holder = -1;
        struct Budget {
            int calls = 0;
        } budget;
        if (failure == kLocked) {
            // Another program holds the file as flock -x does.
            holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        } else if (failure == kReadOnlyFolder) {
            chmod(Path("work").c_str(), 0555);
        } else if (failure == kFullVolume) {
            LOutputStreamFileSetWriteHook(
                [](int, uint64_t, void* context) {
                    ++static_cast<Budget*>(context)->calls;
                    return ENOSPC;
                },
                &budget);
        } else {
            std::string longPath = Path("work/") + std::string(300, 'x') + ".vgd";
            EXPECT_FALSE(w.SetPath(longPath.c_str()));
            EXPECT_FALSE(w.SaveToFile(longPath.c_str()));
            EXPECT_EQ(errno, ENAMETOOLONG);
            continue;
        }
        EXPECT_FALSE(w.Save());
        LOutputStreamFileSetWriteHook(nullptr, nullptr);
        if (holder >= 0) close(holder);
        chmod(Path("work").c_str(), 0755);

        EXPECT_EQ(Read("work/Flow.vgd"), before);
        EXPECT_EQ(Names(Path("work")), std::vector<std::string>{"Flow.vgd"});
        EXPECT_FALSE(w.editor.document->bSaved);
        EXPECT_EQ(main.tab, "*Flow");
        EXPECT_FALSE(main.Saved());
        EXPECT_TRUE(fs::exists(autosave));
        ASSERT_EQ(w.failures.size(), 1u);
        EXPECT_EQ(w.failures[0], path);
        if (failure == kFullVolume) {
            EXPECT_GT(budget.calls, 0);
            EXPECT_EQ(w.errors[0], ENOSPC);
        }
        w.DeleteAutoSave();
    }
}

TEST_F(DocumentWindowTest, AutoSaveFailureLeavesThePreviousCopyWhole)
{
    TestDocumentWindow w(&main);
    w.Change();
    ASSERT_TRUE(w.AutoSave());
    const std::string copy = w.autosavePath;
    std::ifstream in(copy, std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    w.Change(80);
    LOutputStreamFileSetWriteHook([](int, uint64_t, void*) { return EIO; }, nullptr);
    EXPECT_FALSE(w.AutoSave());
    LOutputStreamFileSetWriteHook(nullptr, nullptr);
    std::ifstream again(copy, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), first);
    EXPECT_EQ(Names(AutoSaveFolder()), std::vector<std::string>{"New Chart 1.autosave.vgd"});
    // Autosaving never marks the document saved.
    EXPECT_FALSE(w.editor.document->bSaved);
    w.DeleteAutoSave();
}

TEST_F(DocumentWindowTest, AutoSaveNames)
{
    {
        // Two untitled windows are numbered in the order of their first autosave.
        TestDocumentWindow a(&main), b(&main);
        a.Change();
        b.Change();
        ASSERT_TRUE(b.AutoSave());
        ASSERT_TRUE(a.AutoSave());
        EXPECT_EQ(fs::path(b.autosavePath).filename().string(), "New Chart 1.autosave.vgd");
        EXPECT_EQ(fs::path(a.autosavePath).filename().string(), "New Chart 2.autosave.vgd");
        // A window keeps its name, also once it has a file, until the copy is deleted.
        ASSERT_TRUE(a.SetPath(Path("Plan.vgd").c_str()));
        ASSERT_TRUE(a.SaveToFile(a.path));
        ASSERT_TRUE(a.AutoSave());
        EXPECT_EQ(fs::path(a.autosavePath).filename().string(), "New Chart 2.autosave.vgd");
        ASSERT_TRUE(a.Save());
        EXPECT_FALSE(fs::exists(AutoSaved("New Chart 2.autosave.vgd")));
        a.Change(50);
        ASSERT_TRUE(a.AutoSave());
        EXPECT_EQ(fs::path(a.autosavePath).filename().string(), "Plan.autosave.vgd");
        struct stat st;
        ASSERT_EQ(stat(AutoSaveFolder().c_str(), &st), 0);
        EXPECT_EQ(unsigned(st.st_mode & 0777), 0700u);
        // The copy an abnormal end would leave: this window's copy stays on destruction.
        b.editor.document->bSaved = true;
    }
    EXPECT_TRUE(fs::exists(AutoSaved("New Chart 1.autosave.vgd")));

    // A later run passes over an unrecovered copy, and two windows on files of the same name
    // never share one.
    KDDocumentWindow::uId = 0;
    TestDocumentWindow c(&main), d(&main), e(&main);
    c.Change();
    ASSERT_TRUE(c.AutoSave());
    EXPECT_EQ(fs::path(c.autosavePath).filename().string(), "New Chart 2.autosave.vgd");
    fs::create_directories(Path("one"));
    fs::create_directories(Path("two"));
    ASSERT_TRUE(d.SetPath(Path("one/Flow.vgd").c_str()));
    ASSERT_TRUE(e.SetPath(Path("two/Flow.vgd").c_str()));
    ASSERT_TRUE(d.AutoSave());
    ASSERT_TRUE(e.AutoSave());
    EXPECT_EQ(fs::path(d.autosavePath).filename().string(), "Flow.autosave.vgd");
    EXPECT_EQ(fs::path(e.autosavePath).filename().string(), "Flow_1.autosave.vgd");
    for (TestDocumentWindow* w : {&c, &d, &e}) w->DeleteAutoSave();
    // Left by the windows of the first run.
    EXPECT_TRUE(fs::remove(AutoSaved("New Chart 1.autosave.vgd")));
    EXPECT_TRUE(fs::remove(AutoSaved("Plan.autosave.vgd")));
    EXPECT_TRUE(Names(AutoSaveFolder()).empty());
}

TEST_F(DocumentWindowTest, AutoSaveWritesClosesThenRenames)
{
    if (VGRunTool({"sh", "-c", "command -v inotifywait >/dev/null"}) != 0) GTEST_SKIP() << "inotifywait missing";
    TestDocumentWindow w(&main);
    ASSERT_TRUE(w.SetPath(Path("Flow.vgd").c_str()));
    w.Change();
    ASSERT_TRUE(w.AutoSave());  // the folder and a first copy exist
    w.Change(70);
    const std::string events = Path("events"), errors = Path("errors");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, events.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string folder = AutoSaveFolder();
    const char* argv[] = {"inotifywait", "-m", "-e", "create", "-e", "close_write", "-e", "moved_to",
                          "--format", "%e %f", folder.c_str(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawnp(&pid, "inotifywait", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const bool watching = VGTestWaitFor([&] { return Read("errors").find("Watches established") != std::string::npos; });
    if (watching) {
        EXPECT_TRUE(w.AutoSave());
        EXPECT_TRUE(VGTestWaitFor([&] { return Read("events").find("MOVED_TO") != std::string::npos; }));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(watching);
    // The new copy is made beside the old one, written and closed, and renamed over it (it has
    // a name only from its commit on, so its close may be told under its unnamed entry).
    const std::string log = Read("events");
    const size_t created = log.find("CREATE ."), closed = log.find("CLOSE_WRITE,CLOSE "),
                 renamed = log.find("MOVED_TO Flow.autosave.vgd");
    ASSERT_NE(created, std::string::npos) << log;
    ASSERT_NE(closed, std::string::npos) << log;
    ASSERT_NE(renamed, std::string::npos) << log;
    EXPECT_LT(created, closed);
    EXPECT_LT(closed, renamed);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Flow.autosave.vgd"});
    w.DeleteAutoSave();
}

TEST_F(DocumentWindowTest, AutoSavePathTooLongIsAnError)
{
    // A Documents folder so deep that the copy's path passes 259 bytes.
    std::string deep = Path("") + std::string(200, 'd');
    fs::create_directories(deep);
    setenv("XDG_DOCUMENTS_DIR", deep.c_str(), 1);
    TestDocumentWindow w(&main);
    w.Change();
    EXPECT_FALSE(w.AutoSave());
    EXPECT_EQ(w.autosavePath[0], 0);
    EXPECT_FALSE(fs::exists(deep + "/Vellumgraph/AutoSave/New Chart 1.autosave.vg"));
}

TEST_F(DocumentWindowTest, TicksAutoSaveAChangedDocument)
{
    main.autoSaveInterval = 1;  // a minute: two ticks
    TestDocumentWindow w(&main);
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    EXPECT_EQ(w.autosavePath[0], 0);  // nothing to save yet
    w.Change();
    // The due count has long passed: the first tick after the change saves.
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    ASSERT_NE(w.autosavePath[0], 0);
    EXPECT_TRUE(fs::exists(w.autosavePath));
    EXPECT_EQ(w.autosaveTicks, 0u);
    EXPECT_FALSE(w.editor.document->bSaved);
    w.DeleteAutoSave();

    // Off at one tick, on at the next: the window goes on autosaving.
    main.autoSave = false;
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    EXPECT_EQ(w.autosavePath[0], 0);
    main.autoSave = true;
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    EXPECT_EQ(w.autosavePath[0], 0);  // one tick of two
    w.EvTimer(kKDDocumentWindowAutoSaveTimer);
    EXPECT_NE(w.autosavePath[0], 0);

    // Other timers are not the autosave's.
    w.DeleteAutoSave();
    w.autosaveTicks = 100;
    w.EvTimer(1);
    EXPECT_EQ(w.autosavePath[0], 0);
}

// --- Layout (a shown host window) ---

namespace {

struct HostedWindow {
    explicit HostedWindow(TabMainWindow& main) : window(&main)
    {
        host.Open();
        VGTestWaitFor([this] { return gtk_widget_get_mapped(host.pNativeWindow); });
        main.currentDocumentWindow = &window;
    }
    ~HostedWindow()
    {
        window.mainDialog->currentDocumentWindow = nullptr;
        window.Destroy();
    }
    VGTestWindow host;
    TestDocumentWindow window;
};

}  // namespace

TEST_F(DocumentWindowTest, LayoutRulersZoomAndScrollBars)
{
    VG_REQUIRE_GTK();
    {
        HostedWindow h(main);
        KDDocumentWindow& w = h.window;
        w.Init(h.host, 800, 600);
        const double scale = w.GetBackingScaleFactor();
        const int R = int(72 * scale) / 4;
        EXPECT_EQ(R, scale == 2 ? 36 : 18);
        const int sbw = LMacWindow::GetScrollBarWidthPixels(), sbh = LMacWindow::GetScrollBarHeightPixels();
        int x, y, cw, ch;
        w.GetControlPixels(kKDDocumentWindowHRuler, x, y, cw, ch);
        EXPECT_EQ(ch, R);
        EXPECT_EQ(cw, 800 - sbw - R);
        w.GetControlPixels(kKDDocumentWindowVRuler, x, y, cw, ch);
        EXPECT_EQ(cw, R);
        EXPECT_EQ(y, R);

        // The first sized layout fits the print area into the view.
        KDDocumentView& view = *w.editor.view;
        EXPECT_FALSE(w.zoomToFitPending);
        EXPECT_EQ(view.GetWidth(), 800 - sbw - R);
        EXPECT_EQ(view.GetHeight(), 600 - sbh - R);
        const LBoundingBox2T<float> area = KDTransformBox(view.GetPrintTransform(), view.GetPrintAreaBounds());
        EXPECT_GE(area.left, -0.5f);
        EXPECT_LE(area.right, float(view.GetWidth()) + 0.5f);
        EXPECT_GE(area.top, -0.5f);
        EXPECT_LE(area.bottom, float(view.GetHeight()) + 0.5f);

        // Wider by a quarter: the zoom follows.
        const float zoom = view.zoom;
        w.MovePixels(0, 0, 1000, 600);
        EXPECT_NEAR(view.zoom, zoom * 1.25f, 1e-4f);
        EXPECT_EQ(main.zoomShown, int(25.4 / int(72 * scale) * view.zoom * 100));

        // A bar moved by 120 pixels at zoom 4 pans 30 mm and comes back to 0.
        view.zoom = 4;
        w.RelayoutWindow();
        const float panX = view.panX;
        w.SBSetPosition(kKDDocumentWindowHScrollBar, 120);
        ASSERT_EQ(w.SBGetPosition(kKDDocumentWindowHScrollBar), 120);
        w.Command(kKDDocumentWindowHScrolled, 0);
        EXPECT_NEAR(view.panX, panX - 30, 1e-3f);
        EXPECT_EQ(w.SBGetPosition(kKDDocumentWindowHScrollBar), 0);
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(DocumentWindowTest, RulerPressStartsAGuideDraggedIntoTheView)
{
    VG_REQUIRE_GTK();
    HostedWindow h(main);
    KDDocumentWindow& w = h.window;
    main.snapToGrid = false;
    main.snapToObjects = false;
    w.Init(h.host, 600, 400);
    const int R = int(72 * w.GetBackingScaleFactor()) / 4;
    // Pressed on the top ruler, moved to 50 pixels below the view's top edge, released there.
    w.horizontalRuler.EvLButtonDown(100, 5);
    ASSERT_NE(dynamic_cast<CreateGuideOperation*>(w.editor.operation), nullptr);
    w.horizontalRuler.EvMouseMove(100, R + 50);
    w.horizontalRuler.EvLButtonUp(100, R + 50);
    ASSERT_EQ(w.editor.view->guides.GetCount(), 1u);
    const KDGuide* g = w.editor.view->guides.head;
    const Mat2<float> v = w.editor.view->GetViewTransform();
    EXPECT_NEAR(g->fPosition * v.d + v.ty, 50, 0.5);
    EXPECT_EQ(w.editor.commands.nCount, 1u);
    EXPECT_EQ(main.tab, "*Flow");
    // The left ruler makes vertical guides.
    w.verticalRuler.EvLButtonDown(5, 100);
    w.verticalRuler.EvMouseMove(R + 80, 100);
    w.verticalRuler.EvLButtonUp(R + 80, 100);
    ASSERT_EQ(w.editor.view->guides.GetCount(), 2u);
    EXPECT_FALSE(w.editor.view->guides.head->bHorizontal);
}
