// Shared parts of the print tests: the print dialog answered through the print-to-file printer,
// a document of 2 x 3 Letter-landscape tiles whose tiles each hold a blue bar of their own
// length, and a reader that tells from a printed page which tile it shows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "../../llib/gtk/tests/gtktest.h"
#include "../../llib/gtk/tests/print_testing.h"
#include "llib/gtk/print.h"
#include "ui_export_fixture.h"

namespace vgprint {

// Answers every print dialog: waits for the file printer, chooses the page range when one is
// given (first and last from 1), then presses OK (or Cancel when asked).
struct PrintAnswers {
    int shown = 0;
    int first = 0, last = 0;  // 0: every page
    bool cancel = false;
    bool printerReady = false;

    static void Shown(GtkPrintUnixDialog* dialog, void* context)
    {
        PrintAnswers& self = *static_cast<PrintAnswers*>(context);
        ++self.shown;
        GtkDialog* d = GTK_DIALOG(dialog);
        self.printerReady = VGTestWaitFor([&] { return VGPrintDialogOnFilePrinter(dialog); });
        if (self.first > 0) {
            GtkPrintSettings* settings = nullptr;
            g_object_get(d, "print-settings", &settings, nullptr);
            if (settings) {
                gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
                GtkPageRange range = {self.first - 1, self.last - 1};
                gtk_print_settings_set_page_ranges(settings, &range, 1);
                g_object_set(d, "print-settings", settings, nullptr);
                g_object_unref(settings);
            }
        }
        gtk_dialog_response(d, self.printerReady && !self.cancel ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    }
    PrintAnswers() { LPrintSetDialogShownHook(&PrintAnswers::Shown, this); }
    ~PrintAnswers() { LPrintSetDialogShownHook(nullptr, nullptr); }
    PrintAnswers(const PrintAnswers&) = delete;
    PrintAnswers& operator=(const PrintAnswers&) = delete;
};

}  // namespace vgprint

// A document of 2 x 3 tiles (Letter landscape, bleed 5: tiles of 269 x 206 mm); tile (c, r)
// holds a blue bar 8 x (c x 3 + r + 1) mm long, so that a printed page tells its tile.
class PrintTest : public ExportTest {
protected:
    static constexpr float kTileWidth = 269, kTileHeight = 206, kBarUnit = 8;

    void TearDown() override
    {
        gtk_print_settings_set_print_pages(LPrintSharedSettings(), GTK_PRINT_PAGES_ALL);
        ExportTest::TearDown();
    }
    // A new document window in place of the case's one.
    void FreshDocument()
    {
        delete window;
        window = new KDDocumentWindow(&main);
        host.window = window;
    }
    void TiledDocument(bool withTile01 = true)
    {
        Document().SetPaperSize(18);
        Document().fBleed = 5;
        Document().fScale = 1;
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 3; ++r) {
                if (c == 0 && r == 1 && !withTile01) continue;
                AddRectangle(kTileWidth * c + 10, kTileHeight * r + 10, kBarUnit * float(c * 3 + r + 1), 20);
            }
    }
    // The tiles the printed file shows, in page order, as "c0 r1"; "blank" for a page without a bar.
    std::vector<std::string> PrintedTiles(const std::string& pdf)
    {
        std::vector<std::string> tiles;
        const std::string count = Info(pdf, "Pages");
        const int pages = count.empty() ? 0 : std::stoi(count);
        for (int page = 1; page <= pages; ++page) {
            const PageImage image = Render(pdf, page, 36);
            const int run = image.LongestBlueRun();
            const int k = int(run / (kBarUnit * 36 / 25.4f) + 0.5f) - 1;
            tiles.push_back(k < 0 ? "blank" : "c" + std::to_string(k / 3) + " r" + std::to_string(k % 3));
        }
        return tiles;
    }
    // Waits until the print job has left its file.
    bool WaitForFile(const std::string& pdf)
    {
        return VGTestWaitFor([&] { return Exists(pdf) && !Info(pdf, "Pages").empty(); });
    }

};
