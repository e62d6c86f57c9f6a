#include "llib/gtk/reveal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "gtktest.h"

namespace {

std::string FileURI(const std::string& path)
{
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string out = uri ? uri : "";
    g_free(uri);
    return out;
}

class RevealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VGTestGtkInit());
        // A writable array, because mkdtemp replaces the X's in place; the finished name is then
        // copied into root.
        char pattern[] = "/tmp/vg-reveal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // With an error_code, remove_all reports failure through it instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Returns the full path. A file's parent folder must already exist, since ofstream creates no
    // directories and would fail silently here; so "one" is made before "one/only file.txt".
    std::string Make(const std::string& name, bool folder = false)
    {
        const std::string path = root + "/" + name;
        if (folder)
            std::filesystem::create_directories(path);
        else
            std::ofstream(path) << "x";
        return path;
    }
    std::string root;
};

TEST_F(RevealTest, SelectsTheFolderOnlyFileElseTheFolder)
{
    const std::string one = Make("one", true);
    Make("one/only file.txt");
    const std::string empty = Make("empty", true);
    const std::string others = Make("others", true);
    Make("others/sub", true);
    // The link leads to a regular file, so code that followed links would count it as the folder's
    // one file and select it. The expected answer is the folder itself.
    std::filesystem::create_symlink(one + "/only file.txt", others + "/link");
    const std::string file = Make("plain.txt");
    struct Case {
        std::string path, selected;
    } cases[] = {
        {one, one + "/only file.txt"},
        {empty, empty},
        {others, others},  // folders and links are never picked
        {file, file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LStringLongTemplate<char> uri;
        LRevealGetSelection(uri, c.path.c_str());
        EXPECT_EQ(uri.GetBuffer(), FileURI(c.selected));
    }
    // FileURI supplies the expected values above, so its own escaping is checked too: the space
    // must come out as %20.
    EXPECT_EQ(FileURI(one + "/only file.txt").find("only%20file.txt") != std::string::npos, true);
}

// A private message bus with a stand-in file manager that records what it was asked to show.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& folder)
    {
        const std::string address = "--address=unix:dir=" + folder;
        gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--session"),
                         const_cast<gchar*>("--nofork"), const_cast<gchar*>("--nopidfile"),
                         const_cast<gchar*>("--print-address=1"), const_cast<gchar*>(address.c_str()), nullptr};
        gint out = -1;
        // DO_NOT_REAP_CHILD keeps the daemon a direct child that the destructor can wait for. On
        // failure the constructor returns with busAddress empty, which the test checks before
        // going on.
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                                      &pid, nullptr, &out, nullptr, nullptr))
            return;
        // The first line is the bus address; the daemon writes it once it listens.
        std::string line;
        char c;
        while (read(out, &c, 1) == 1 && c != '\n') line += c;
        close(out);
        busAddress = line;
    }
    ~PrivateBus()
    {
        if (service) {
            if (registration) g_dbus_connection_unregister_object(service, registration);
            g_dbus_connection_close_sync(service, nullptr, nullptr);
            g_object_unref(service);
        }
        // pid stays 0 if the daemon was not started, and kill with 0 would signal the whole
        // process group of the test.
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
            g_spawn_close_pid(pid);
        }
    }
    // Opens a new connection at each call, so service and client are separate peers on the bus.
    // The message bus flag makes GLib send the Hello call that a bus demands first. The caller
    // owns the result, which is null on failure.
    GDBusConnection* Connect()
    {
        return g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }
    // The object is registered before the name is requested, so whoever finds the name on the bus
    // also finds the object behind it.
    bool StartFileManager()
    {
        service = Connect();
        if (!service) return false;
        static const char kXML[] =
            "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
            "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
            "</method></interface></node>";
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXML, nullptr);
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer data) {
                auto* self = static_cast<PrivateBus*>(data);
                if (!strcmp(method, "ShowItems")) {
                    GVariantIter* iter = nullptr;
                    const gchar* startup = nullptr;
                    // "as" allocates an iterator that has to be freed, while "&s" only borrows
                    // from the parameters; the strings are therefore copied into uris.
                    g_variant_get(parameters, "(as&s)", &iter, &startup);
                    const gchar* uri;
                    std::vector<std::string> uris;
                    while (g_variant_iter_next(iter, "&s", &uri)) uris.push_back(uri);
                    g_variant_iter_free(iter);
                    self->shown.push_back(uris);
                }
                // ShowItems has no output, so the reply is empty, but it must still be sent or the
                // caller would wait until its timeout.
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            nullptr, nullptr, {nullptr}};
        registration = g_dbus_connection_register_object(service, "/org/freedesktop/FileManager1",
                                                         info->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(info);
        // Flag 4 tells the bus not to queue the request if the name is taken; answer 1 means this
        // connection is now the primary owner.
        GVariant* reply = g_dbus_connection_call_sync(
            service, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
        if (!reply) return false;
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
        return registration != 0 && answer == 1;
    }

    GPid pid = 0;
    std::string busAddress;
    GDBusConnection* service = nullptr;
    guint registration = 0;
    // One entry for each ShowItems call, holding the URIs of that call.
    std::vector<std::vector<std::string>> shown;
};

TEST_F(RevealTest, AsksTheFileManagerOverTheBus)
{
    const std::string one = Make("one", true);
    Make("one/only.txt");
    const std::string empty = Make("empty", true);
    const std::string busFolder = Make("bus", true);
    // The socket lies inside the fixture's folder. The bus is a local, so its daemon has ended
    // before TearDown deletes that folder.
    PrivateBus bus(busFolder);
    ASSERT_FALSE(bus.busAddress.empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(bus.StartFileManager());
    GDBusConnection* client = bus.Connect();
    ASSERT_NE(client, nullptr);
    struct Result {
        bool called = false, shown = false;
    };
    for (const std::string& folder : {one, empty}) {
        SCOPED_TRACE(folder);
        Result result;
        bus.shown.clear();
        // The callback captures nothing and gets the result through the void pointer. The result
        // lives for one loop pass, hence the wait below.
        LRevealInFinderOnBus(client, folder.c_str(), [](bool shown, void* r) {
            static_cast<Result*>(r)->called = true;
            static_cast<Result*>(r)->shown = shown;
        }, &result);
        ASSERT_TRUE(VGTestWaitFor([&] { return result.called; }));
        EXPECT_TRUE(result.shown);
        // One request must give exactly one call with one URI: the file inside for "one", the
        // folder itself for "empty".
        ASSERT_EQ(bus.shown.size(), 1u);
        EXPECT_EQ(bus.shown[0], std::vector<std::string>{FileURI(folder == one ? one + "/only.txt" : empty)});
    }
    g_dbus_connection_close_sync(client, nullptr, nullptr);
    g_object_unref(client);
}

// Existing escapes must survive: %41 stays %41 and does not become %2541, while the two UTF-8
// bytes of the accented letter become %C3%A9.
TEST(URLFromText, EscapesWhatAURLCannotHold)
{
    struct Case {
        const char* text;
        const char* url;  // null: no URL
    } cases[] = {
        {"a b", "a%20b"},
        {"https://example.test/a?b=c&d=%41#top", "https://example.test/a?b=c&d=%41#top"},
        {"http://h.test/caf\xC3\xA9", "http://h.test/caf%C3%A9"},
        {"100% sure", nullptr},  // a "%" is kept as it is, and this one begins no escape
        {"say \"hi\"", nullptr},  // the double quote is left as it is, and no URL holds it
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The returned string belongs to the caller, so the unique_ptr frees it on each path,
        // including the early continue.
        std::unique_ptr<LStringLongTemplate<char>> url(LCreateNSURL(c.text));
        if (!c.url) {
            EXPECT_EQ(url, nullptr);
            continue;
        }
        ASSERT_NE(url, nullptr);
        EXPECT_STREQ(url->GetBuffer(), c.url);
    }
    EXPECT_EQ(LCreateNSURL(nullptr), nullptr);
}

}  // namespace
