// An export host for the benchmarks: every export runs without dialogs, at the host's
// resolution, its jobs at once.
#pragma once

#include <cstdio>

#include "dialogs/exportimagedialog.h"
#include "documentwindow.h"
#include "ui_export.h"

class VGBenchExportHost : public KDExportHost {
public:
    KDDocumentWindow* ExportDocumentWindow() override { return window; }
    void ExportTabText(char* text) override { text[0] = 0; }
    void ExportShowDone(bool) override {}
    bool ExportRunImageDialog(KDExportImageDialog& dialog) override
    {
        dialog.resolution = dpi;
        dialog.margin = 0;
        dialog.colourBackground = true;
        return true;
    }
    void ExportAlert(const char* text, const char*, int64_t) override { fprintf(stderr, "alert: %s\n", text); }
    LProcessResult ExportRunJob(const char*, const std::function<LProcessResult(LProcessInterface&)>& job) override
    {
        LProcessInterfaceVoid silent;
        return job(silent);
    }
    bool ExportVariant(const char*, const char*) override { return false; }

    KDDocumentWindow* window = nullptr;  // not owned
    int dpi = 72;
};
