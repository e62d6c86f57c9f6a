// The clipart browser: index lines and addresses, then the dialog against a local https server
// holding a small library: categories, rows, the cache, downloads, failures, the preview's
// worker and what is stored on closing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../../net/tests/nettest.h"
#include "gtktest.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageprocess.h"
#include "llib/gtk/clipartdlg.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/outlineview.h"
#include "llib/gtk/treeview.h"

// --- Index lines and addresses ---

TEST(ClipartIndex, LinesAreCategoriesPicturesOrRefused)
{
    // The size field is text, because the parser hands the size on as characters; an empty string
    // means the line gave none.
    struct Case {
        const char* line;
        int kind;
        const char* name;
        const char* size;
    };
    // 300 characters are refused and 259 are accepted. A name of 259 plus its terminator fills a
    // 260-character buffer, the size these tests use for names and paths throughout.
    const std::string tooLong(300, 'a');
    const std::string justFits(259, 'b');
    // A trailing "/index" or "\index" marks a category and is dropped from the name, so
    // "Animals\Birds\index" gives "Animals\Birds". A bare "index" has no separator and is a
    // picture, while "/index" would leave an empty name and is ignored, not refused. Text after a
    // second comma and a closing carriage return do not reach the size.
    const Case cases[] = {
        {"Animals/index", kLClipartLineCategory, "Animals", ""},
        {"Animals\\Birds\\index", kLClipartLineCategory, "Animals\\Birds", ""},
        {"Cat,1200,extra", kLClipartLineImage, "Cat", "1200"},
        {"Cat,1200\r", kLClipartLineImage, "Cat", "1200"},
        {"Tree Leaf", kLClipartLineImage, "Tree Leaf", ""},
        {"index", kLClipartLineImage, "index", ""},
        {"/index", kLClipartLineIgnored, "", ""},
        {"", kLClipartLineIgnored, "", ""},
        {"../../.bashrc,5", kLClipartLineRefused, "", ""},
        {"a/../../b/index", kLClipartLineRefused, "", ""},
        {"/etc/passwd,1", kLClipartLineRefused, "", ""},
        {"\\share,1", kLClipartLineRefused, "", ""},
        {"tab\there,1", kLClipartLineRefused, "", ""},
        {"del\x7F,1", kLClipartLineRefused, "", ""},
        {tooLong.c_str(), kLClipartLineRefused, "", ""},
        {justFits.c_str(), kLClipartLineImage, justFits.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LClipartIndexEntry entry;
        EXPECT_EQ(LClipartParseIndexLine(c.line, strlen(c.line), entry), c.kind);
        // After a refusal the entry's content is not part of the contract, so the empty strings in
        // those rows are not compared.
        if (c.kind == kLClipartLineRefused) continue;
        EXPECT_STREQ(entry.name, c.name);
        EXPECT_STREQ(entry.size, c.size);
    }
    // A NUL inside a line refuses the line, not what follows it.
    const char withNul[] = "Cat\0/../x,1\nDog,2\n";
    std::vector<std::string> names;
    // The length is passed explicitly as sizeof minus the literal's own terminator. With strlen
    // the text would end after "Cat", and neither the refused line nor "Dog" would be seen.
    const size_t refused = LClipartParseIndex(
        withNul, sizeof withNul - 1,
        [](const LClipartIndexEntry& e, void* out) {
            // The vector arrives through the void pointer given as the last argument, so the
            // callback captures nothing.
            static_cast<std::vector<std::string>*>(out)->push_back(e.name);
            return true;
        },
        &names);
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(names, std::vector<std::string>{"Dog"});
}

TEST(ClipartIndex, AddressesAreEncodedWholeOrRefused)
{
    struct Case {
        std::string in;
        bool fits;
        // Null means that the output must equal the input, which saves repeating the long strings.
        const char* out;
    };
    // A space becomes "%20", a backslash becomes a forward slash, and a two-byte UTF-8 letter
    // gives two escapes. 259 plain characters and the terminator fill the 260 bytes. 257
    // characters and a space would need 257 + 3 + 1 = 261, so that input is refused.
    const Case cases[] = {
        {"a b\\c", true, "a%20b/c"},
        {"\xC3\xA9", true, "%C3%A9"},
        {"https://h:8/x_y-z.~!", true, "https://h:8/x_y-z.~!"},
        {"100%,#?", true, "100%25%2C%23%3F"},
        {std::string(259, 'x'), true, nullptr},
        {std::string(260, 'x'), false, ""},
        // The escape that would end past the room is not cut.
        {std::string(257, 'x') + " ", false, ""},
    };
    for (const Case& c : cases) {
        // The trace shows the first 20 bytes, which keeps the long inputs from flooding the
        // output.
        SCOPED_TRACE(c.in.substr(0, 20));
        char out[260];
        EXPECT_EQ(LClipartURIEncode(out, c.in.c_str()), c.fits);
        // The buffer is compared after a refusal too: it must then hold an empty string, not the
        // part encoded so far.
        EXPECT_STREQ(out, c.out ? c.out : c.in.c_str());
    }
}

// --- The dialog over a local library ---

namespace {

// An https server on 127.0.0.1 answering from a table of paths, noting every request. A held
// path waits for Release before it answers; a cut path declares more bytes than it sends.
class ClipartServer {
public:
    ClipartServer()
        : server([this](nettest::ServerConnection& c) { Answer(c); },
                 nettest::MakeServerContext(nettest::Material().server), 1000)
    {
    }
    // A handler may still be blocked on the held path. It has to be let go before the members are
    // destroyed, or it would stay in its wait.
    ~ClipartServer() { Release(); }

    // Putting a path a second time replaces its body, which is how a test changes the library
    // between two visits.
    void Put(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mutex);
        files["/components/clipart/" + path] = body;
    }
    // One path can be cut at a time; a further call moves the cut to the new path.
    void Cut(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        cut = "/components/clipart/" + path;
    }
    // Call this before the request is made, since a request that has already passed the check in
    // Answer is no longer stopped. Like the cut, the hold covers one path.
    void Hold(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = "/components/clipart/" + path;
        holding = true;
    }
    // The held path stays noted, but with holding false a later request for it passes straight
    // through the wait.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holding = false;
        wake.notify_all();
    }
    // Returns a copy made under the lock, so the caller can walk it while server threads add
    // further requests.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    // Compares whole paths below the clipart folder. The lock is taken inside Requests; taking it
    // here as well would deadlock, because std::mutex is not recursive.
    int Count(const std::string& path)
    {
        int n = 0;
        for (const std::string& r : Requests()) n += r == "/components/clipart/" + path;
        return n;
    }
    // True while a handler sits in the wait for the held path. Tests poll it to know that the
    // request has really reached the server.
    bool Waiting()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return waiting;
    }
    // Clears the log but not the files, so counts taken afterwards cover later visits alone.
    void Forget()
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.clear();
    }
    std::string Host() const { return server.HostText("localhost"); }

private:
    void Answer(nettest::ServerConnection& c)
    {
        const std::string head = c.ReadRequestHead();
        // The path is what lies between the first two spaces of the request line. For "GET /a
        // HTTP/1.0" the first space is at 3, so start is 4 and the length is 6 - 4 = 2.
        const size_t start = head.find(' ') + 1;
        const std::string path = head.substr(start, head.find(' ', start) - start);
        std::string body;
        bool found = false, cutShort = false;
        {
            // The wait below needs a unique_lock: it gives up the mutex while blocked, so the
            // test's thread can still call Waiting, Count and Release.
            std::unique_lock<std::mutex> lock(mutex);
            // Noted before the wait, so a held request is counted although it has not been
            // answered yet.
            requests.push_back(path);
            if (path == held) {
                waiting = true;
                wake.wait(lock, [this] { return !holding; });
                waiting = false;
            }
            // Looked up after the wait, so a body put while the path was held is the one that is
            // sent.
            const auto it = files.find(path);
            found = it != files.end();
            if (found) body = it->second;
            cutShort = path == cut;
        }
        // A cut reply declares 1000 bytes more than follow, so the client meets the end of the
        // data before the declared length. An unknown path gets a 404 with an empty body and
        // length 0.
        std::string reply = std::string(found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n") +
                            "Content-Length: " + std::to_string(body.size() + (cutShort ? 1000 : 0)) + "\r\n\r\n" +
                            body;
        c.Send(reply);
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;
    std::string held, cut;
    bool holding = false, waiting = false;
    // Declared last, so the mutex, the tables and the flags exist before the server can call
    // Answer, and the server is destroyed before them.
    nettest::ScriptedServer server;
};

// A small PNG picture of the given size.
std::string PngBytes(int width, int height)
{
    LImageBuffer image;
    LImage::New(image, width, height, B8G8R8A8);
    (void)image.Clear(LPixelColour(255, 200, 30, 30));
    LSizedArray<unsigned char> bytes;
    // A failed encoding gives an empty string. The server would then send an empty body, and the
    // tests that wait for a valid preview would fail.
    if (LImage::Save(image, bytes, LImage::EncodingPNG, LImageEncodeSettings()) != 0) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.GetSize()));
}

// Answers each alert with its first button, noting caption and text.
struct AlertWatch {
    std::vector<std::pair<std::string, std::string>> seen;
    guint source = 0;
    // The timeout belongs to the default main context, so it also fires inside a nested main loop,
    // which lets it answer an alert while the test is blocked in Open.
    AlertWatch() { source = g_timeout_add(10, &AlertWatch::Poll, this); }
    // Poll asks to be continued on each call, so the source still exists here. It holds a pointer
    // to this object and must be removed before the object goes away.
    ~AlertWatch() { g_source_remove(source); }
    static gboolean Poll(gpointer data)
    {
        AlertWatch* self = static_cast<AlertWatch*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            // Unmapped message dialogs are passed over, so one that is not on screen is neither
            // noted nor answered.
            if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
            gchar* text = nullptr;
            gchar* secondary = nullptr;
            // g_object_get returns newly allocated copies of string properties, hence the two
            // g_free calls. A property that is not set comes back as null and is noted as an empty
            // string.
            g_object_get(item->data, "text", &text, "secondary-text", &secondary, nullptr);
            self->seen.push_back({text ? text : "", secondary ? secondary : ""});
            g_free(text);
            g_free(secondary);
            gtk_dialog_response(GTK_DIALOG(item->data), 1);
            // The response may destroy windows, and the list holds no references to its widgets,
            // so the walk ends here. A further alert is found by the next poll.
            break;
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }
};

// The dialog with a script run once it is ready; a bound closes it when the script hangs.
class ScriptedClipart : public LClipartDialog {
public:
    // Runs inside EvWindowReady, while the test is still inside Open. Scripts can therefore
    // capture the test's locals by reference, and the test checks them once Open has returned.
    std::function<void(ScriptedClipart&)> script;
    guint safety = 0;

    void EvWindowReady() override
    {
        safety = g_timeout_add_seconds(60, [](gpointer d) -> gboolean {
            ScriptedClipart* dialog = static_cast<ScriptedClipart*>(d);
            // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared first; otherwise
            // the destructor would try to remove a source that no longer exists.
            dialog->safety = 0;
            ADD_FAILURE() << "the script did not end";
            if (dialog->IsWindowValid()) dialog->PostCommand(kCmdCancel);
            return G_SOURCE_REMOVE;
        }, this);
        if (script) script(*this);
    }
    ~ScriptedClipart() override
    {
        // The timer refers to this dialog, so one that is still pending must not outlive it.
        if (safety) g_source_remove(safety);
    }

    // Null when the control has no implementation object; Rows and RowOf check for that and then
    // report an empty list.
    LCocoaListViewManager* List() const
    {
        LCocoaListViewImpl* view = ScrollableControlGetImplById<LCocoaListViewImpl>(*this, kList);
        return view ? view->getManager() : nullptr;
    }
    LCocoaTreeViewManager* Tree() const
    {
        LCocoaTreeViewImpl* view = ScrollableControlGetImplById<LCocoaTreeViewImpl>(*this, kTree);
        return view ? view->getManager() : nullptr;
    }
    // Searches the top level alone and returns null when no name matches. Deeper categories are
    // reached through firstChildOfItem on the node found here.
    NSTreeNode* Category(const char* name)
    {
        for (NSTreeNode* n = Tree()->firstChildOfItem(pRoot); n; n = Tree()->nextSiblingOfItem(n)) {
            char text[260];
            if (strcmp(TVGetText(kTree, n, text), name) == 0) return n;
        }
        return nullptr;
    }
    // Joins the three columns of each row with bars, so a picture of size 1200 that is already in
    // the cache reads "Cat|1200|Downloaded", and an unset column leaves nothing after its bar.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        LCocoaListViewManager* list = List();
        for (int r = 0; list && r < list->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < 3; ++c) {
                char text[260];
                list->getItemText(text, r, c);
                row += (c ? "|" : "") + std::string(text);
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Returns the first row whose name matches exactly, or -1, which as a selection means no row.
    int RowOf(const char* name)
    {
        LCocoaListViewManager* list = List();
        for (int r = 0; list && r < list->rowCount(); ++r) {
            char text[260];
            list->getItemText(text, r, 0);
            if (strcmp(text, name) == 0) return r;
        }
        return -1;
    }
    // gtk_widget_get_sensitive reports the button's own flag, whatever the state of its parents.
    bool DownloadEnabled() { return gtk_widget_get_sensitive(GetControlHandle(hView, kDownload)); }
};

// A library on the server, the host pointed at it, and an empty cache.
struct ClipartFixture : ::testing::Test {
    ClipartServer server;
    std::string cache;

    void SetUp() override
    {
        ASSERT_TRUE(VGTestGtkInit());
        // Written before a dialog is opened, so that the dialogs of the test talk to the local
        // server.
        ASSERT_TRUE(LUserSettingSetString("WebHosts", "Clipart", server.Host().c_str()));
        char folder[260];
        // This dialog is not opened; it is used to ask where the cache lies, so the tests look in
        // the same folder as the code under test.
        LClipartDialog probe;
        ASSERT_TRUE(probe.GetLocalClipartLocation(folder));
        cache = folder;
        // Files left by an earlier run would be served in place of requests and upset the request
        // counts.
        std::filesystem::remove_all(cache);
        server.Put("index.csv", "Animals/index\nPlants/index\n");
        server.Put("Animals/index.csv", "Cat,1200\nDog,2400\nBirds/index\n");
        server.Put("Animals/Birds/index.csv", "Owl,77\n");
        // Two of the four lines name places outside the category and must be refused, so two rows
        // are expected from this index.
        server.Put("Plants/index.csv", "Fern,300\n../../evil,5\n/abs,3\nTree Leaf,10\n");
        server.Put("Animals/Cat.png", PngBytes(40, 30));
        server.Put("Animals/preview_Cat.png", PngBytes(20, 15));
        // Dog has a preview but no full picture here. Asking for Animals/Dog.png gives a 404 until
        // a test puts it.
        server.Put("Animals/preview_Dog.png", PngBytes(20, 15));
    }
    void TearDown() override
    {
        server.Release();
        (void)LUserSettingDeleteItem("WebHosts", "Clipart");
        // A dialog stores these on closing; they are removed so that one case's category,
        // selection and window placement do not carry over to the next.
        for (const char* name : {"CurIndex", "CurrentFolder", "CurrentSelection", "X", "Y", "Width", "Height", "Maximized"})
            (void)LUserSettingDeleteItem("ClipartDialog", name);
        std::filesystem::remove_all(cache);
    }
    bool Cached(const std::string& relative) const { return std::filesystem::exists(cache + "/" + relative); }
    // A value the dialog stored on closing ("?" when there is none).
    static std::string Stored(const char* name)
    {
        char value[260];
        return LUserSettingGetString("ClipartDialog", name, "?", value) ? value : "?";
    }
};

}  // namespace

TEST_F(ClipartFixture, BrowsesCategoriesAndDownloadsAPicture)
{
    ScriptedClipart dialog;
    std::vector<std::string> rootChildren, plants, animals, again;
    bool previewShown = false, oneRowEnables = false, twoRowsDisable = true;
    dialog.script = [&](ScriptedClipart& d) {
        for (const char* name : {"Animals", "Plants"})
            if (d.Category(name)) rootChildren.push_back(name);
        // Selecting a category loads its index before the call returns, so the rows can be read on
        // the next line.
        d.TVSelectItem(LClipartDialog::kTree, d.Category("Plants"));
        plants = d.Rows();
        d.TVSelectItem(LClipartDialog::kTree, d.Category("Animals"));
        animals = d.Rows();
        // Two rows selected: no download.
        d.List()->listView->selectRowIndexes({0, 1}, false);
        // The selection was set directly on the view, so the controls are brought up to date by
        // hand before the button is checked.
        d.EnableControls();
        twoRowsDisable = !d.DownloadEnabled();
        d.LVSetCurSel(LClipartDialog::kList, d.RowOf("Cat"));
        oneRowEnables = d.DownloadEnabled();
        // The preview arrives from the worker.
        previewShown = VGTestWaitFor([&] { return !d.preview.bDownloading && d.preview.image.IsValid(); });
        // The double click's command.
        d.Command(LClipartDialog::kDownload, 0);
    };
    // Filled beforehand to show that Open replaces the content with the path of the chosen
    // picture.
    char path[260] = "stale";
    EXPECT_TRUE(dialog.Open(nullptr, path, nullptr));
    EXPECT_EQ(rootChildren, (std::vector<std::string>{"Animals", "Plants"}));
    // The lines that would leave the cache are not listed.
    EXPECT_EQ(plants, (std::vector<std::string>{"Fern|300|", "Tree Leaf|10|"}));
    // The third column is empty because the rows were read before the download. Birds is a
    // category, so it appears in the tree and not among the rows.
    EXPECT_EQ(animals, (std::vector<std::string>{"Cat|1200|", "Dog|2400|"}));
    EXPECT_TRUE(twoRowsDisable);
    EXPECT_TRUE(oneRowEnables);
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(std::string(path), cache + "/Animals/Cat.png");
    EXPECT_TRUE(Cached("Animals/Cat.png"));
    EXPECT_EQ(server.Count("Plants/index.csv"), 1);
    // Nothing of the refused lines was asked for.
    for (const std::string& r : server.Requests()) EXPECT_EQ(r.find(".."), std::string::npos) << r;
    // Cat is row 0 of Animals. A top-level category is stored as the folder with an empty
    // selection; the next test shows the form for a deeper one.
    EXPECT_EQ(Stored("CurIndex"), "0");
    EXPECT_EQ(Stored("CurrentFolder"), "Animals");
    EXPECT_EQ(Stored("CurrentSelection"), "");
}

TEST_F(ClipartFixture, CategoriesWithChildrenLoadOnceAndDeeperOnesKeepTheirPath)
{
    ScriptedClipart dialog;
    std::vector<std::string> first, second, birds;
    dialog.script = [&](ScriptedClipart& d) {
        NSTreeNode* animals = d.Category("Animals");
        d.TVSelectItem(LClipartDialog::kTree, animals);
        first = d.Rows();
        d.TVSelectItem(LClipartDialog::kTree, d.Category("Plants"));
        // Loading Animals gave its node a child, Birds. Coming back to a node that has children
        // neither asks the server again nor fills the list, so second stays empty.
        d.TVSelectItem(LClipartDialog::kTree, animals);
        second = d.Rows();
        NSTreeNode* sub = d.Tree()->firstChildOfItem(animals);
        d.TVSelectItem(LClipartDialog::kTree, sub);
        birds = d.Rows();
        d.PostCommand(kCmdCancel);
    };
    char path[260];
    EXPECT_FALSE(dialog.Open(nullptr, path, nullptr));
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(server.Count("Animals/index.csv"), 1);
    EXPECT_EQ(birds, std::vector<std::string>{"Owl|77|"});
    EXPECT_EQ(server.Count("Animals/Birds/index.csv"), 1);
    EXPECT_STREQ(path, "");
    // Birds lies below Animals, so the parent is stored as the folder and Birds as the selection.
    // No row was selected, which is stored as -1.
    EXPECT_EQ(Stored("CurrentFolder"), "Animals");
    EXPECT_EQ(Stored("CurrentSelection"), "Birds");
    EXPECT_EQ(Stored("CurIndex"), "-1");
}

TEST_F(ClipartFixture, TheCacheServesLaterVisitsUntilItIsDeleted)
{
    {
        ScriptedClipart dialog;
        dialog.script = [&](ScriptedClipart& d) {
            d.TVSelectItem(LClipartDialog::kTree, d.Category("Animals"));
            d.LVSetCurSel(LClipartDialog::kList, d.RowOf("Cat"));
            d.Command(LClipartDialog::kDownload, 0);
        };
        char path[260];
        ASSERT_TRUE(dialog.Open(nullptr, path, nullptr));
    }
    // The server has moved on; the cache has not.
    server.Put("Animals/index.csv", "Cat,1200\nDog,2400\nHorse,1\n");
    // Clears the log of the first visit, so the zeros checked below speak for the second visit
    // alone.
    server.Forget();
    {
        ScriptedClipart dialog;
        std::vector<std::string> rows;
        dialog.script = [&](ScriptedClipart& d) {
            d.TVSelectItem(LClipartDialog::kTree, d.Category("Animals"));
            rows = d.Rows();
            d.LVSetCurSel(LClipartDialog::kList, d.RowOf("Cat"));
            d.Command(LClipartDialog::kDownload, 0);
        };
        char path[260];
        EXPECT_TRUE(dialog.Open(nullptr, path, nullptr));
        // Horse is absent because the index came from the cache, and Cat is marked because the
        // first visit stored its picture.
        EXPECT_EQ(rows, (std::vector<std::string>{"Cat|1200|Downloaded", "Dog|2400|"}));
        EXPECT_EQ(std::string(path), cache + "/Animals/Cat.png");
        EXPECT_EQ(server.Count("index.csv"), 0);
        EXPECT_EQ(server.Count("Animals/index.csv"), 0);
        EXPECT_EQ(server.Count("Animals/Cat.png"), 0);
    }
    std::filesystem::remove_all(cache);
    {
        ScriptedClipart dialog;
        std::vector<std::string> rows;
        dialog.script = [&](ScriptedClipart& d) {
            d.TVSelectItem(LClipartDialog::kTree, d.Category("Animals"));
            rows = d.Rows();
            d.PostCommand(kCmdCancel);
        };
        char path[260];
        EXPECT_FALSE(dialog.Open(nullptr, path, nullptr));
        // With the cache gone the new index is fetched, and Horse makes the third row.
        EXPECT_EQ(rows.size(), 3u);
        EXPECT_EQ(server.Count("index.csv"), 1);
        EXPECT_EQ(server.Count("Animals/index.csv"), 1);
    }
    // The cache folder is the user's own.
    struct stat st;
    ASSERT_EQ(stat(cache.c_str(), &st), 0);
    // The mask drops the file type bits. What is left must be full access for the owner and none
    // for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ClipartFixture, ACutDownloadLeavesNothingThatCountsAsCached)
{
    server.Put("Animals/Dog.png", PngBytes(40, 30));
    server.Cut("Animals/Dog.png");
    ScriptedClipart dialog;
    bool stayedOpen = false;
    dialog.script = [&](ScriptedClipart& d) {
        d.TVSelectItem(LClipartDialog::kTree, d.Category("Animals"));
        d.LVSetCurSel(LClipartDialog::kList, d.RowOf("Dog"));
        d.Command(LClipartDialog::kDownload, 0);
        // Read straight after the command, which works because the failed download has ended by
        // the time Command returns.
        stayedOpen = d.IsWindowValid() && !d.bClosing;
        d.Command(LClipartDialog::kDownload, 0);
        d.PostCommand(kCmdCancel);
    };
    char path[260];
    EXPECT_FALSE(dialog.Open(nullptr, path, nullptr));
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(Cached("Animals/Dog.png"));
    // Each attempt asked again: nothing half-written was taken for the picture.
    EXPECT_EQ(server.Count("Animals/Dog.png"), 2);
    // No copy in the making is left beside it either (the preview of the row is whole).
    for (const auto& entry : std::filesystem::directory_iterator(cache + "/Animals")) {
        const std::string name = entry.path().filename().string();
        // Selecting the row fetched its preview in full, so that one file is expected. Another
        // name containing "Dog" would be a remnant of the cut download.
        if (name != "preview_Dog.png") EXPECT_EQ(name.find("Dog"), std::string::npos) << name;
    }
}

TEST_F(ClipartFixture, AnUnreachableLibraryShowsAConnectionFailureAndCloses)
{
    // A port nobody listens on.
    int port = 0;
    {
        // The listener is given a port and closes at the end of the block, which leaves a port
        // number that was free a moment ago.
        nettest::Listener closed;
        port = closed.port;
    }
    ASSERT_TRUE(LUserSettingSetString("WebHosts", "Clipart", ("localhost:" + std::to_string(port)).c_str()));
    // Must exist before Open, which does not return until the alert has been answered.
    AlertWatch alerts;
    ScriptedClipart dialog;
    bool ran = false;
    dialog.script = [&](ScriptedClipart&) { ran = true; };
    char path[260] = "x";
    EXPECT_FALSE(dialog.Open(nullptr, path, nullptr));
    EXPECT_TRUE(dialog.bRootFailed);
    // A fatal check, because the lines below index the first element.
    ASSERT_EQ(alerts.seen.size(), 1u);
    EXPECT_EQ(alerts.seen[0].first, "Connection Failure");
    EXPECT_EQ(alerts.seen[0].second,
              "Could not connect to server. Please check your internet connection and try again.");
    // A failed fetch must not leave an index behind, or a later visit would take it for the
    // library.
    EXPECT_FALSE(Cached("index.csv"));
    (void)ran;
}

TEST_F(ClipartFixture, ThePreviewTakesTheNewestRequestOnly)
{
    server.Put("Animals/preview_Owl.png", PngBytes(10, 10));
    server.Hold("Animals/preview_Cat.png");
    ScriptedClipart dialog;
    bool shown = false;
    dialog.script = [&](ScriptedClipart& d) {
        char url[260], file[260];
        // A failed assertion in a script returns from the script and not from the test; the safety
        // timer then closes the dialog.
        ASSERT_TRUE(d.GetURLAndFilePath("Animals/preview_Cat.png", url, file));
        (void)LFile::CreateFolderTree((cache + "/Animals").c_str(), 0700);
        d.preview.DownloadAndDisplay(url, file);
        // The worker has to be inside the Cat request before the others are made. Otherwise Dog or
        // Owl could replace Cat before it was sent, and the counts would differ.
        ASSERT_TRUE(VGTestWaitFor([&] { return server.Waiting(); }));
        // Both requests arrive while the worker is busy. Owl replaces the waiting Dog, so after
        // the release Owl is fetched and Dog is not.
        for (const char* name : {"Animals/preview_Dog.png", "Animals/preview_Owl.png"}) {
            ASSERT_TRUE(d.GetURLAndFilePath(name, url, file));
            d.preview.DownloadAndDisplay(url, file);
        }
        server.Release();
        shown = VGTestWaitFor([&] { return !d.preview.bDownloading && d.preview.image.IsValid(); });
        d.PostCommand(kCmdCancel);
    };
    char path[260];
    EXPECT_FALSE(dialog.Open(nullptr, path, nullptr));
    EXPECT_TRUE(shown);
    EXPECT_EQ(server.Count("Animals/preview_Cat.png"), 1);
    EXPECT_EQ(server.Count("Animals/preview_Dog.png"), 0);
    EXPECT_EQ(server.Count("Animals/preview_Owl.png"), 1);
    EXPECT_EQ(dialog.preview.image.GetWidthPixels() > 0, true);
}

TEST_F(ClipartFixture, ClosingDuringAPreviewDownloadWaitsForTheWorker)
{
    server.Hold("Animals/preview_Cat.png");
    {
        // The inner block destroys the dialog while the server still holds the reply. The worker
        // must therefore stop without an answer; if it needed one, the test would hang here.
        ScriptedClipart dialog;
        dialog.script = [&](ScriptedClipart& d) {
            d.TVSelectItem(LClipartDialog::kTree, d.Category("Animals"));
            d.LVSetCurSel(LClipartDialog::kList, d.RowOf("Cat"));
            ASSERT_TRUE(VGTestWaitFor([&] { return server.Waiting(); }));
            d.PostCommand(kCmdCancel);
        };
        char path[260];
        EXPECT_FALSE(dialog.Open(nullptr, path, nullptr));
        // The dialog's end asks the worker to stop; destroying it waits for it.
    }
    server.Release();
    // The reply was released after the dialog had gone, so the abandoned preview must not have
    // reached the cache.
    EXPECT_FALSE(Cached("Animals/preview_Cat.png"));
}
