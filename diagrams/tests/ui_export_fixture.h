// Shared parts of the export tests: a scratch home for every folder the program uses, a
// document window with rectangles placed in millimetres, a host that records what the exports
// ask of the main window and answers their dialogs, and readers of the written files through
// outside tools.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../llib/gen/tests/scratchfolder.h"
#include "../../llib/gen/tests/toolrun.h"
#include "brush.h"
#include "dialogs/emaildialog.h"
#include "dialogs/exportimagedialog.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "llib/net/emailclients.h"
#include "llib/net/twitter.h"
#include "scenetest.h"
#include "stroke.h"
#include "symbol.h"
#include "symbollib.h"
#include "ui_export.h"

// A job interface that answers stop after a number of stop tests and keeps the errors.
class ExportRecordingJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return stopAfter >= 0 && ++stopTests > stopAfter; }
    void SetError(const char* text) override { errors.push_back(text); }
    void SetStatus(const char* text, int level) override
    {
        if (level == 0) status.push_back(text);
    }
    int stopAfter = -1;  // -1: never
    int stopTests = 0;
    std::vector<std::string> errors, status;
};

// One recorded alert.
struct ExportAlertRecord {
    std::string text, caption;
    int64_t style;
};

// The host: the document window given, dialogs answered by the functions set, jobs run on a
// recording interface, clients faked.
class ExportTestHost : public KDExportHost {
public:
    KDDocumentWindow* ExportDocumentWindow() override { return window; }
    void ExportTabText(char* text) override { snprintf(text, 260, "%s", tab.c_str()); }
    void ExportShowDone(bool openFolderButton) override { notices.push_back(openFolderButton); }
    bool ExportRunImageDialog(KDExportImageDialog& dialog) override
    {
        ++imageDialogs;
        imageCaption = dialog.caption;
        imageOkText = dialog.okText;
        imageTransparency = dialog.transparencyAllowed;
        return imageDialog ? imageDialog(dialog) : true;
    }
    bool ExportRunEmailDialog(KDEmailDialog& dialog) override
    {
        ++emailDialogs;
        emailName = dialog.diagramName;
        return emailDialog ? emailDialog(dialog) : false;
    }
    void ExportAlert(const char* text, const char* caption, int64_t style) override
    {
        alerts.push_back({text, caption, style});
        if (onAlert) onAlert();
    }
    LProcessResult ExportRunJob(const char* caption,
                                const std::function<LProcessResult(LProcessInterface&)>& job) override
    {
        jobs.push_back(caption);
        return job(this->job);
    }
    bool ExportVariant(const char* onName, const char*) override { return variants[onName]; }
    uint64_t ExportFreeHeap() override { return freeHeap; }
    LProcessResult ExportSendEmail(LEmailSendProcess& record) override
    {
        return sendEmail ? sendEmail(record) : LProcessResultSuccess;
    }
    LProcessResult ShareAuthRefresh(LProcessInterface&) override
    {
        calls.push_back("refresh");
        return refreshResult;
    }
    LProcessResult ShareAuthLogin(LProcessInterface&) override
    {
        calls.push_back("login");
        return loginResult;
    }
    LProcessResult SharePost(LProcessInterface&, const char* text, const LList<LTwitterMediaFile>& media) override
    {
        calls.push_back("post");
        postText = text;
        postMedia.clear();
        for (const LTwitterMediaFile* m = media.head; m; m = m->next) {
            struct stat info;
            const bool exists = stat(m->path, &info) == 0;
            postMedia.push_back({m->path, m->mimeType, exists ? unsigned(info.st_mode & 0777) : 0u});
            FILE* f = fopen(m->path, "rb");
            char head[8] = {};
            if (f) {
                postMagic = fread(head, 1, 8, f) == 8 && memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
                fclose(f);
            }
        }
        return postResult;
    }

    struct Media {
        std::string path, type;
        unsigned mode;
    };

    KDDocumentWindow* window = nullptr;  // not owned
    std::string tab = "Flow";
    ExportRecordingJob job;
    std::function<bool(KDExportImageDialog&)> imageDialog;
    std::function<bool(KDEmailDialog&)> emailDialog;
    std::function<LProcessResult(LEmailSendProcess&)> sendEmail;
    std::function<void()> onAlert;
    std::map<std::string, bool> variants;
    uint64_t freeHeap = uint64_t(1) << 40;
    LProcessResult refreshResult = LProcessResultSuccess, loginResult = LProcessResultSuccess,
                   postResult = LProcessResultSuccess;

    int imageDialogs = 0, emailDialogs = 0;
    std::string imageCaption, imageOkText, emailName, postText;
    bool imageTransparency = false, postMagic = false;
    std::vector<ExportAlertRecord> alerts;
    std::vector<bool> notices;  // one per "Export done.", with its folder button
    std::vector<std::string> jobs, calls;
    std::vector<Media> postMedia;
};

// Every folder of the program inside the scratch folder, a document window over a fresh
// document, and the host bound to it.
// The pixels of one rendered PDF page (RGB, 8 bits).
struct PageImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // "r,g,b" at a pixel; empty outside.
    std::string At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return "";
        const unsigned char* p = &rgb[size_t(y * width + x) * 3];
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
    // How many pixels are clearly of one primary colour (0 red, 1 green, 2 blue).
    int Count(int channel) const
    {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            bool match = true;
            for (int c = 0; c < 3; ++c) match = match && ((c == channel) == (rgb[i + c] > 100));
            n += match;
        }
        return n;
    }
    // The longest run of blue pixels along a row, in pixels.
    int LongestBlueRun() const
    {
        int best = 0;
        for (int y = 0; y < height; ++y) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rgb[size_t(y * width + x) * 3];
                run = p[2] > 150 && p[0] < 100 && p[1] < 100 ? run + 1 : 0;
                if (run > best) best = run;
            }
        }
        return best;
    }
};

class ExportTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            if (value) saved[name] = value;
        }
        for (const char* folder : {"config", "cache", "data", "Documents", "out"})
            mkdir(Path(folder).c_str(), 0700);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
        setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", Path("Documents").c_str(), 1);
        KDSymbolLibrary::Init();
        window = new KDDocumentWindow(&main);
        host.window = window;
    }
    void TearDown() override
    {
        LOutputStreamFileSetWriteHook(nullptr, nullptr);
        delete window;
        for (const char* name : kVariables) {
            const auto found = saved.find(name);
            if (found != saved.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
        ScratchFolderTest::TearDown();
    }

    // A filled rectangle without outline over (x, y)-(x + w, y + h) millimetres.
    KDSymbol* AddRectangle(float x, float y, float w, float h, LGuiColorAlpha fill = LGuiColorAlpha(0, 0, 0xFF00))
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(0, 0)->CreateSymbol();
        s->SetHalfSize(Vec2<float>(w / 2, h / 2));
        s->vPosition = Vec2<float>(x + w / 2, y + h / 2);
        delete s->pStroke;
        s->pStroke = nullptr;
        delete s->pFillBrush;
        s->pFillBrush = new KDSolidBrush(fill);
        KDObject* o = s;
        window->editor.document->Append(&o, 1, nullptr);
        window->editor.UpdateDocument();
        return s;
    }
    KDDocumentManager& Document() { return *window->editor.document; }
    std::string Out(const std::string& name) const { return Path("out/" + name); }
    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    static unsigned Mode(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    }
    static unsigned CreationMode()
    {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666u & ~unsigned(mask);
    }
    // The output of an outside tool; empty when it failed.
    static std::string Tool(const std::vector<std::string>& args)
    {
        std::string out;
        return VGRunTool(args, &out) == 0 ? out : std::string();
    }
    // Page n (from 1) rendered by pdftoppm at dpi.
    PageImage Render(const std::string& pdf, int page, int dpi)
    {
        PageImage image;
        const std::string base = Path("page");
        if (VGRunTool({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l", std::to_string(page),
                       "-singlefile", pdf, base}) != 0)
            return image;
        std::ifstream in(base + ".ppm", std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> image.width >> image.height >> maxValue;
        in.get();
        if (magic != "P6" || maxValue != 255) return PageImage();
        image.rgb.resize(size_t(image.width) * image.height * 3);
        in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
        return image;
    }
    // A field of pdfinfo's report ("Pages", "Page size").
    std::string Info(const std::string& pdf, const std::string& field)
    {
        std::istringstream lines(Tool({"pdfinfo", pdf}));
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(field + ":", 0) == 0) {
                std::string value = line.substr(field.size() + 1);
                value.erase(0, value.find_first_not_of(' '));
                return value;
            }
        return "";
    }
    // "width height" of an image file as ImageMagick reads it (first frame).
    static std::string ImageSize(const std::string& path)
    {
        return Tool({"identify", "-format", "%w %h", path + "[0]"});
    }
    // One pixel as ImageMagick reads it: "r,g,b,a" in 0..255.
    static std::string Pixel(const std::string& path, int x, int y)
    {
        return Tool({"convert", path + "[0]", "-alpha", "on", "-depth", "8", "-crop",
                     "1x1+" + std::to_string(x) + "+" + std::to_string(y), "+repage", "-format",
                     "%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)],%[fx:int(255*a+0.5)]", "info:"});
    }
    // Fails every write of file data while set.
    static void FailWrites()
    {
        LOutputStreamFileSetWriteHook([](int, uint64_t, void*) { return 28; }, nullptr);  // ENOSPC
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                 "XDG_DOCUMENTS_DIR"};
    FakeMainWindow main;
    KDDocumentWindow* window = nullptr;  // owned
    ExportTestHost host;
    std::map<std::string, std::string> saved;
};
