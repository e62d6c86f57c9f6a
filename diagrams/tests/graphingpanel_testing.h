// What the chart panel's tests share: chart files made on the spot in a folder of the case's own,
// the panel hosted in a plain window and an open panel step that chooses several files.
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../llib/gen/tests/settingkept.h"
#include "../../llib/gtk/tests/gtktest.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "catalogues/symbol_graph.h"
#include "graphingpanel.h"
#include "llib/gen/settings.h"
#include "panel_testing.h"
#include "symbollib.h"
#include "ui_documents_testing.h"

namespace graphpanel {

// A folder of the case's own, removed with everything in it.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        char pattern[] = "/tmp/vg-graphcsv-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    // Writes a file of the folder; its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path + "/" + name;
        EXPECT_TRUE(uidoc::WriteFile(file, bytes)) << file;
        return file;
    }
};

// A table as text, row by row: "label: value value ...".
inline std::vector<std::string> TableText(const LSizedArray<GraphData>& table)
{
    std::vector<std::string> out;
    for (uint64_t r = 0; r < table.size; ++r) {
        std::string line = std::string(table[r].label) + ":";
        for (uint64_t v = 0; v < table[r].values.GetCount(); ++v) line += std::string(" ") + table[r].values.Get(v);
        out.push_back(line);
    }
    return out;
}

// The symbol registry for one case; one another case left stays.
struct GraphRegistry {
    bool made = KDSymbolLibrary::pInst == nullptr;
    GraphRegistry() { KDSymbolLibrary::Init(); }
    ~GraphRegistry()
    {
        // The chart factories forget the tables the case gave them.
        if (KDSymbolLibrary::pInst)
            for (unsigned k = 0; k < KDSymbolLibrary::GetFactoryCount(35); ++k)
                if (KDSymbolFactory* f = KDSymbolLibrary::GetFactory(35, k)) f->LoadGraphData(nullptr, 0);
        if (made) KDSymbolLibrary::Shutdown();
    }
};

// The panel without a main window, in a window of its own; heightPoints is the panel's height.
struct GraphPanelHost {
    GraphRegistry registry;
    VGTestWindow host;
    KDGraphingPanel panel{nullptr};
    int width = 0, height = 0;

    explicit GraphPanelHost(int heightPoints = 700)
    {
        host.Open(false);
        const double scale = host.GetBackingScaleFactor();
        height = int(heightPoints * scale);
        panel.Init(host, int(300 * scale), height);
        // The main window's panel is as wide: one cell, the list's inset and a scroll bar.
        width = X(kKDGraphingCellWidthUnits) + 2 + LMacWindow::GetScrollBarWidthPixels();
        panel.ShowGraphCatalogue();
        panel.MovePixels(0, 0, width, height);
    }
    ~GraphPanelHost()
    {
        panel.Destroy();
        host.DestroyCommon();
    }
    int X(float v) const { return vgpanel::UnitsX(panel, v); }
    int Y(float v) const { return vgpanel::UnitsY(panel, v); }
    void Control(int id, int& x, int& y, int& w, int& h) const { panel.GetControlPixels(id, x, y, w, h); }
    bool Shown(int id) const { return vgpanel::Shown(panel, id); }
    std::string Tooltip(int id) const { return vgpanel::Tooltip(panel, id); }
};

// An open panel step: the folder of the paths, which holds them alone, selected whole, then
// Open; given receives the paths in the order the panel hands them over.
inline std::function<void(GtkFileChooser*)> OpenSeveralStep(std::vector<std::string> paths,
                                                            std::vector<std::string>* given)
{
    return [paths, given](GtkFileChooser* chooser) {
        auto chosen = [&] {
            std::vector<std::string> out;
            GSList* files = gtk_file_chooser_get_filenames(chooser);
            for (GSList* f = files; f; f = f->next) out.push_back(static_cast<const char*>(f->data));
            g_slist_free_full(files, g_free);
            return out;
        };
        auto has = [&](const std::string& path) {
            for (const std::string& c : chosen())
                if (c == path) return true;
            return false;
        };
        // The first file opens its folder; once it is selected and the folder loaded, the whole
        // folder is selected. A selection made while the folder still loads can be dropped:
        // ask again.
        int polls = 0;
        EXPECT_TRUE(VGTestWaitFor([&] {
            if (polls++ % 50 == 0) gtk_file_chooser_select_filename(chooser, paths[0].c_str());
            return has(paths[0]);
        }));
        polls = 0;
        EXPECT_TRUE(VGTestWaitFor([&] {
            if (polls++ % 50 == 0) gtk_file_chooser_select_all(chooser);
            return chosen().size() == paths.size();
        }));
        if (given) *given = chosen();
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    };
}

using vgpanel::At;
using vgpanel::PaintInto;
using vgpanel::RGB;

}  // namespace graphpanel
