// Large diagrams written to a scratch file, and the main window started as the program's shell
// starts it, for the benchmarks that open a diagram as a user does.
#pragma once

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../llib/gen/tests/toolrun.h"
#include "../tests/ui_services_testing.h"
#include "benchsymbol.h"
#include "benchtoolkit.h"
#include "dialogs/templatedialog.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "llib/gen/locale.h"
#include "llib/gen/settings.h"
#include "llib/gui/richtextarea.h"
#include "symbollib.h"
#include "ui.h"

// Process boxes of the Flowchart catalogue in rows of 100, each with its own label.
struct FlowchartFile {
    explicit FlowchartFile(int count, bool connected = false)
    {
        char folder[] = "/tmp/vgopenbenchXXXXXX";
        const char* made = mkdtemp(folder);
        path = std::string(made ? made : "/tmp") + "/flowchart.vgd";
        KDSymbolLibrary::Init();
        KDDocumentManager doc;
        // Appended at once: one by one renumbers every child at each append.
        std::vector<KDObject*> objects;
        KDSymbol* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
            s->vPosition = Vec2<float>(float(i % 100) * 30, float(i / 100) * 20);
            s->vHalfSize = Vec2<float>(12, 7);
            if (!s->pText) s->pText = new LRichTextArea;
            char label[24];
            snprintf(label, sizeof label, "Step %d", i);
            s->pText->AlterText(0, s->pText->GetStringLength(), label);
            objects.push_back(s);
            if (connected && previous) {
                KDConnector* c = VGBenchConnector(previous, s);
                c->SetConnectorType(kKDConnectorOrthogonal);
                objects.push_back(c);
            }
            previous = s;
        }
        doc.Append(objects.data(), unsigned(objects.size()), nullptr);
        ok = KDSaveDocumentFile(path.c_str(), &doc, nullptr);
    }
    ~FlowchartFile()
    {
        unlink(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }
    std::string path;
    bool ok = false;
};

inline double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline void Pump()
{
    for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

// The main window made, initialised and shown as the program's shell does, its settings,
// documents and caches in a scratch folder, the welcome page off and New answered blank.
struct StartedMainWindow {
    StartedMainWindow()
    {
        char pattern[] = "/tmp/vgopenmainXXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"}) {
            const std::string sub = folder + "/" + name;
            if (mkdir(sub.c_str(), 0700) != 0) return;
            setenv(name, sub.c_str(), 1);
        }
        static char program[] = "vellumgraph";
        static char* arguments[] = {program, nullptr};
        LUnixAppCopyCommandLineArguments(1, arguments);
        gLMainWindowServices = VGMainDialogServices();
        (void)LUserSettingSetString("Settings", "Welcome", "0");
        (void)LUserSettingSetString("Settings", "MainWindowShownAtStartup", "1");
        gKDTemplateChooserHook = [](bool, KDDiagramType, char* path, size_t size) {
            if (path && size) path[0] = 0;
            return true;
        };
        window = new MainDialog;
        window->bRecoveryDone = true;
        window->pAskSaveHook = [](MainDialog&, const char*, bool, bool& checked) {
            checked = false;
            return 3;  // discard
        };
        if (!window->MainWindowInit()) return;
        window->ShowWindow(true);
        for (int i = 0; i < 200 && !window->bWindowReady; ++i) {
            Pump();
            g_usleep(10000);
        }
        ok = window->bWindowReady;
        Pump();
    }
    ~StartedMainWindow()
    {
        if (window && window->hView) {
            (void)window->CmCancel();
            window->MainWindowDestroy();
        }
        delete window;
        Pump();
        if (!folder.empty()) VGRunTool({"rm", "-rf", folder});
    }
    MainDialog* window = nullptr;
    std::string folder;
    bool ok = false;
};

