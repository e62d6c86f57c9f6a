// The file manager over D-Bus, and URLs made from text.
#include "llib/gtk/reveal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include <gio/gio.h>
#include <glib.h>

// --- Reveal ---

static void LRevealFileURI(LStringLongTemplate<char>& uri, const char* path)
{
    gchar* text = g_filename_to_uri(path, nullptr, nullptr);
    uri = text ? text : "";
    g_free(text);
}

// For a folder the selection is the first entry, in readdir order, that is neither a folder nor a
// link, so that showing it opens the folder itself. A folder without such an entry is selected as
// a whole. Since lstat does not follow links, a link to a folder is selected as the link.
void LRevealGetSelection(LStringLongTemplate<char>& uri, const char* path)
{
    uri.Clear();
    if (!path || !path[0]) return;
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
        if (DIR* dir = opendir(path)) {
            struct dirent* entry;
            while ((entry = readdir(dir))) {
                if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
                gchar* child = g_build_filename(path, entry->d_name, nullptr);
                struct stat childInfo;
                const bool plain = lstat(child, &childInfo) == 0 && !S_ISDIR(childInfo.st_mode) && !S_ISLNK(childInfo.st_mode);
                if (plain) LRevealFileURI(uri, child);
                g_free(child);
                if (plain) break;
            }
            closedir(dir);
        }
        if (!uri.IsEmpty()) return;
    }
    LRevealFileURI(uri, path);
}

// Carries one request to its reply. LRevealInFinderOnBus allocates it, and LRevealCallDone frees
// it, or the caller itself when there is no bus.
struct LRevealCall {
    gchar* folderURI;  // owned; opened when the file manager does not answer
    void (*done)(bool, void*);
    void* context;
};

static void LRevealOpenFolder(const char* folderURI)
{
    if (folderURI && folderURI[0]) (void)g_app_info_launch_default_for_uri(folderURI, nullptr, nullptr);
}

static void LRevealCallDone(GObject* source, GAsyncResult* result, gpointer data)
{
    LRevealCall* call = static_cast<LRevealCall*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    const bool shown = reply != nullptr;
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
    // An error reply or a timeout leaves no reply value, and the folder is opened instead. The
    // callback still gets false then, because the item itself was not shown.
    if (!shown) LRevealOpenFolder(call->folderURI);
    if (call->done) call->done(shown, call->context);
    g_free(call->folderURI);
    delete call;
}

void LRevealInFinderOnBus(GDBusConnection* bus, const char* path, void (*done)(bool, void*), void* context)
{
    LStringLongTemplate<char> selection;
    LRevealGetSelection(selection, path);
    if (selection.IsEmpty()) {
        if (done) done(false, context);
        return;
    }
    // The folder to open instead: the path when it is a folder, else the one holding it.
    struct stat info;
    // Unlike the lstat above, stat follows links, so a link to a folder opens the folder it points
    // to. A null path has already left with the empty selection.
    gchar* folder = path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? g_strdup(path) : g_path_get_dirname(path);
    LRevealCall* call = new LRevealCall{g_filename_to_uri(folder, nullptr, nullptr), done, context};
    g_free(folder);
    if (!bus) {
        LRevealOpenFolder(call->folderURI);
        if (done) done(false, context);
        g_free(call->folderURI);
        delete call;
        return;
    }
    // "^as" takes a null-terminated array and copies its strings, so selection may go out of scope
    // while the call is still running. The call gives up after 10000 ms.
    const gchar* uris[] = {selection.GetBuffer(), nullptr};
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, LRevealCallDone, call);
}

void LRevealInFinder(const char* path)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    LRevealInFinderOnBus(bus, path, nullptr, nullptr);
    // The call holds its own reference while it runs.
    if (bus) g_object_unref(bus);
}

// --- URLs from text ---

// Every byte is one a URL may hold as it is: unreserved, reserved, or "%" with two hex digits.
// A URL has a scheme or is a reference relative to one.
static bool LURLTextIsValid(const char* text)
{
    // "%" is left out of this list because it is accepted only with its two hex digits.
    static const char kAllowed[] = "-._~!*'();:@&=+$,/?#[]";
    if (!text[0]) return false;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (g_ascii_isalnum(c) || (c < 128 && strchr(kAllowed, c))) continue;
        // A text that ends right after "%" fails at p[1], the terminator, and p[2] is not read.
        if (c == '%' && g_ascii_isxdigit(p[1]) && g_ascii_isxdigit(p[2])) continue;
        return false;
    }
    return true;
}

// Text that is valid already is taken as it is, so existing escapes are not escaped twice.
// Otherwise "a b" becomes "a%20b". Since "%" is left alone, "50% off" becomes "50%%20off", fails
// the second check and gives null. The caller owns the result.
LStringLongTemplate<char>* LCreateNSURL(const char* text)
{
    if (!text) return nullptr;
    if (LURLTextIsValid(text)) return new LStringLongTemplate<char>(text);
    gchar* escaped = g_uri_escape_string(text, "!*'();:@&=+$,/?%#[]\"", FALSE);
    LStringLongTemplate<char>* url = escaped && LURLTextIsValid(escaped) ? new LStringLongTemplate<char>(escaped) : nullptr;
    g_free(escaped);
    return url;
}
