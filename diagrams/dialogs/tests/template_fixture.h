// What the template chooser tests share: a scratch home with its own Documents, settings and
// cache folders, template files made on the spot, and an https package server on 127.0.0.1
// trusted through the test authority.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../../../llib/gen/tests/scratchfolder.h"
#include "../../../llib/net/tests/nettest.h"
#include "../../../llib/unix/tests/homefolders.h"
#include "../../../llib/unix/tests/zipsample.h"
#include "dialogs/templatedialog.h"
#include "dialogs/templatepackages.h"
#include "document.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gui/richtextarea.h"
#include "symbol.h"
#include "symbollib.h"
#include "llib/gen/settings.h"
#include "llib/net/sha256.h"

// An https server that answers from a table of paths (404 for others) and records requests.
// A path may also be answered with a redirect.
class VGTemplateServer {
public:
    // The handler answers one request per connection. It works on the tables of this object, so
    // the object must stay in place while the server runs.
    VGTemplateServer()
        : server(
              [this](nettest::ServerConnection& c) {
                  const std::string head = c.ReadRequestHead();
                  // For "GET /a HTTP/1.0" the first space is at 3, so start is 4 and the path is
                  // "/a". Without a space, find gives npos, the + 1 wraps to 0, and the whole head
                  // becomes the path.
                  const size_t start = head.find(' ') + 1;
                  const std::string path = head.substr(start, head.find(' ', start) - start);
                  std::string reply;
                  {
                      // Held until the reply is built, because the body is read in place from the
                      // map and a test may change it meanwhile. Sending happens after the lock is
                      // released, so a slow client does not hold up the test.
                      std::lock_guard<std::mutex> lock(mutex);
                      requests.push_back(path);
                      const auto it = files.find(path);
                      const auto moved = redirects.find(path);
                      // A redirect is looked at before the file table, so it wins when a path has
                      // both.
                      if (moved != redirects.end())
                          reply = "HTTP/1.0 302 Found\r\nLocation: " + moved->second + "\r\nContent-Length: 0\r\n\r\n";
                      else if (it != files.end())
                          reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                                  "\r\n\r\n" + it->second;
                      else
                          reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                  }
                  c.Send(reply);
              },
              nettest::MakeServerContext(nettest::Material().server), 1000)
    {
    }
    void Serve(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mutex);
        files[path] = body;
    }
    // An empty target removes the redirect, after which a file served under the same path is
    // reachable again.
    void Redirect(const std::string& path, const std::string& target)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (target.empty())
            redirects.erase(path);
        else
            redirects[path] = target;
    }
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are recorded.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    // The path is part of the address, so entries for Serve and Redirect must begin with
    // "/stock/vellumgraph" to match what is requested below it.
    std::string Base() const { return "https://" + server.HostText("localhost") + "/stock/vellumgraph"; }

private:
    std::mutex mutex;
    std::map<std::string, std::string> files, redirects;
    std::vector<std::string> requests;
    // Declared last, so it is built after the mutex and the tables its handler uses, and destroyed
    // before them.
    nettest::ScriptedServer server;
};

class VGTemplateTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        home.Redirect(root);
        // The value is copied at once, since the setenv below may invalidate the pointer.
        // hadDocuments keeps an unset variable apart from an empty one, so TearDown can unset it
        // again.
        const char* old = getenv("XDG_DOCUMENTS_DIR");
        hadDocuments = old != nullptr;
        if (old) savedDocuments = old;
        mkdir(Path("Documents").c_str(), 0700);
        setenv("XDG_DOCUMENTS_DIR", Path("Documents").c_str(), 1);
        // Templates hold catalogue symbols: the registry is there as at start-up.
        if (!KDSymbolLibrary::pInst) {
            KDSymbolLibrary::Init();
            // Remembers who started the registry: TearDown shuts it down only if this case did,
            // and leaves one that was already running.
            ownsLibrary = true;
        }
    }
    void TearDown() override
    {
        if (ownsLibrary) KDSymbolLibrary::Shutdown();
        ownsLibrary = false;
        if (hadDocuments)
            setenv("XDG_DOCUMENTS_DIR", savedDocuments.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        // The home folders are restored before the base class finishes with the scratch folder
        // they point into.
        home.Restore();
        ScratchFolderTest::TearDown();
    }

    std::string Folder(const std::string& category) const
    {
        return root + "/Documents/Vellumgraph/Templates/" + category;
    }
    // A file in a category folder (created on the way).
    std::string Put(const std::string& category, const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories(Folder(category));
        // Write gets a path relative to the scratch root, which has to name the same place as
        // Folder.
        return Write("Documents/Vellumgraph/Templates/" + category + "/" + name, content);
    }
    // A real document of width x height millimetres with one page and a few labelled
    // flowchart symbols, saved as a template.
    std::string PutDocument(const std::string& category, const std::string& name, float width, float height,
                            int symbols = 4)
    {
        std::filesystem::create_directories(Folder(category));
        const std::string path = Folder(category) + "/" + name;
        KDEditor editor(nullptr, nullptr);
        editor.document->fPageWidth = width;
        editor.document->fPageHeight = height;
        // The symbols stand in one row, 25 apart and 20 wide: with four, the centres are at 30,
        // 55, 80 and 105. The factory index wraps after eight, and a symbol that cannot be created
        // is left out.
        for (int i = 0; i < symbols; ++i) {
            KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(1, unsigned(i % 8));
            KDSymbol* symbol = factory ? factory->CreateSymbol() : nullptr;
            if (!symbol) continue;
            symbol->vPosition = Vec2<float>(30.0f + 25.0f * float(i), 40.0f);
            symbol->vHalfSize = Vec2<float>(10, 6);
            if (!symbol->pText) symbol->pText = new LRichTextArea;
            symbol->pText->AlterText(0, 0, "Step");
            // Append takes an array of KDObject pointers, and the address of a KDSymbol pointer
            // does not convert to that, so the pointer is copied into a variable of the base type.
            KDObject* object = symbol;
            editor.document->Append(&object, 1, nullptr);
        }
        editor.UpdateDocument();
        EXPECT_TRUE(KDSaveDocumentFile(path.c_str(), editor.document, editor.view));
        return path;
    }
    // A package server address on a port of 127.0.0.1 where nobody listens.
    static std::string ClosedBase()
    {
        // The listener gets a port and gives it up at the end of the inner block, so a connection
        // to it is refused.
        int port;
        {
            nettest::Listener closed;
            port = closed.port;
        }
        return "https://127.0.0.1:" + std::to_string(port) + "/stock/vellumgraph";
    }
    std::vector<std::string> Files(const std::string& category) const
    {
        std::vector<std::string> names;
        // With an error code, a missing folder gives an empty list instead of an exception. The
        // names are sorted because directories are listed in no fixed order.
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(Folder(category), ignored))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    VGTestHomeFolders home;
    bool ownsLibrary = false;
    std::string savedDocuments;
    bool hadDocuments = false;
};
