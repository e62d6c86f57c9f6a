// Export of the current diagram: raster images through the export dialog, PDF (one page per page
// tile or the whole diagram on one page), SVG, the diagram as an e-mail attachment and as a
// picture posted to the social network. The work runs over a host that stands for the main
// window, so that it can run over any document window.
#pragma once

#include <cstdint>
#include <functional>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gui/geometry.h"
#include "vmath2.h"

class KDDocumentWindow;
class KDEditor;
class KDEmailDialog;
class KDExportImageDialog;
class LPDFWriter;
struct LEmailSendProcess;
struct LTwitterMediaFile;
struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// Scene millimetres to points at 72 dots per inch.
constexpr float kKDPointsPerMillimetre = 2.8346457f;

// The image job: the picture drawn and encoded to path.
struct KDExportImageData {
    LImageBuffer image;     // B8G8R8A8
    char path[260] = {};    // the full output path
    char name[260] = {};    // file name with extension, for the status line
    KDEditor* editor = nullptr;  // not owned
    Mat2<float> matrix;          // scene millimetres to image pixels
    LBoundingBox2T<float> box;   // (0, 0, width, height): the culling box
    uint16_t background[3] = {0xFFFF, 0xFFFF, 0xFFFF};  // value in the high byte
    bool colourBackground = true;
    bool imageZeroed = false;  // every byte of image is 0: a transparent background needs no clear
};
// 0 written, 1 stopped, 2 failed (the codec's text given to SetError).
LProcessResult Process(LProcessInterface& job, KDExportImageData& data);

// The PDF page job: every page tile as one page of the open writer, column by column.
struct KDExportPDFData {
    KDEditor* editor = nullptr;    // not owned
    LPDFWriter* writer = nullptr;  // not owned
};
// 0 all pages written, 1 stopped (the pages written so far stay).
LProcessResult Process(LProcessInterface& job, KDExportPDFData& data);

// The vector job: the scene recorded and saved as SVG.
struct KDExportVectorData {
    KDEditor* editor = nullptr;  // not owned
    const char* path = "";       // not owned
    Mat2<float> matrix;          // scene millimetres to points
    LBoundingBox2T<float> box;   // (0, 0, width, height) in points
};
// 0 written; 2 when the file could not be written (a path too long, not ".svg", a failed write).
LProcessResult Process(LProcessInterface& job, KDExportVectorData& data);

// What the exports need of the main window. The defaults run the real dialogs, alerts and
// clients; tests override them.
class KDExportHost {
public:
    virtual ~KDExportHost() = default;

    // The current document window; null without one.
    virtual KDDocumentWindow* ExportDocumentWindow() = 0;
    // The view dialogs and alerts open over; null for none.
    virtual GtkWidget* ExportParentView() { return nullptr; }
    // The current tab's text ("*" marks an unsaved document); 260 bytes.
    virtual void ExportTabText(char* text) = 0;
    // Hides the hint bar and shows "Export done.", with the "Open Folder" button when asked.
    virtual void ExportShowDone(bool openFolderButton) = 0;

    // The dialogs, run modally; true on OK.
    virtual bool ExportRunImageDialog(KDExportImageDialog& dialog);
    virtual bool ExportRunEmailDialog(KDEmailDialog& dialog);
    virtual void ExportAlert(const char* text, const char* caption, int64_t style);
    // Runs job in the modal progress dialog titled caption; 2 when the dialog cannot open.
    virtual LProcessResult ExportRunJob(const char* caption,
                                        const std::function<LProcessResult(LProcessInterface&)>& job);
    virtual bool ExportVariant(const char* onName, const char* offName);
    virtual uint64_t ExportFreeHeap();

    // The e-mail job with the progress window shown (the window's bar at 0.1 first).
    virtual LProcessResult ExportSendEmail(LEmailSendProcess& record);
    // The social-network client.
    virtual LProcessResult ShareAuthRefresh(LProcessInterface& job);
    virtual LProcessResult ShareAuthLogin(LProcessInterface& job);
    virtual LProcessResult SharePost(LProcessInterface& job, const char* text, const LList<LTwitterMediaFile>& media);
};

// The image export: false without a document, after Cancel, an alert, a stop or a failure; a
// vector path answers whether the vector export wrote its file.
[[nodiscard]] bool KDExportImage(KDExportHost& host, const char* path, const char* caption, const char* okText);
void KDExportPDF(KDExportHost& host, const char* path, bool notice);
// True when the file was written.
[[nodiscard]] bool KDExportVector(KDExportHost& host, const char* path);
void KDSendEmail(KDExportHost& host);
void KDShareDocument(KDExportHost& host);

// The name of the attachment from a tab text: the unsaved marker dropped, cleaned as a file
// name, "Chart diagram" when nothing is left; 260 bytes.
void KDEmailDiagramName(const char* tabText, char* name);
// The attachment path in folder for a diagram name: the name's own extension replaced by
// extension. False when it does not fit 260 bytes.
[[nodiscard]] bool KDEmailAttachmentPath(const char* folder, const char* name, const char* extension, char* path);

// The texts of the exports.
#define kKDExportDoneText "Export done."
#define kKDExportOpenFolderText "Open Folder"
#define kKDShareStatusText "Created with Vellumgraph by QNV Software"
