/*
 * Draws the current diagram into a raster image, a PDF or a vector file, and builds e-mailing and
 * sharing on top of those exports. Each export asks its KDExportHost for the document window,
 * updates the document before measuring it, and works out a matrix from scene to output. The slow
 * part is a Process overload that receives its data struct through host.ExportRunJob; the one-page
 * PDF is drawn directly instead. E-mail and sharing export to a temporary file, hand it on and
 * remove it. KDExportHost's methods here are the real dialogs and clients, and
 * KDMainDialogExportHost joins them to the main window.
 */
#include "ui_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "dialogs/emaildialog.h"
#include "dialogs/exportimagedialog.h"
#include "document.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "geometry.h"
#include "llib/gen/file.h"
#include "llib/gen/memory.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/graphics/imagecontainer.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/pdf.h"
#include "llib/gtk/processdialog.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/net/email.h"
#include "llib/net/emailclients.h"
#include "llib/net/twitter.h"
#include "painter.h"
#include "ui.h"

static const char kKDExportFailedText[] =
    "Export failed. Please check that the file is not in use by another application.";
static const char kKDOpenFolderOnVariant[] = "VELLUMGRAPHExportopenfolderon";
static const char kKDOpenFolderOffVariant[] = "VELLUMGRAPHExportopenfolderoff";

// --- Paths ---

// The extension of the path's file name with its dot; empty when it has none.
static const char* KDExportExtension(const char* path)
{
    // The last slash is found first so that a dot in a folder name is not taken for an extension:
    // "/a.b/chart" has none. A name that begins with its only dot, such as ".png", has none
    // either, and "a.tar.gz" gives ".gz".
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = strrchr(name, '.');
    return dot && dot != name ? dot : name + strlen(name);
}

// The result points into the caller's path, so it lasts as long as that does. A path that ends in
// a slash gives an empty name.
static const char* KDExportFileName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Decides whether KDExportImage hands the path to KDExportVector. Case is ignored, and a path
// without an extension counts as raster.
static bool KDExportIsVectorPath(const char* path)
{
    const char* extension = KDExportExtension(path);
    return strcasecmp(extension, ".svg") == 0 || strcasecmp(extension, ".emf") == 0;
}

// The success notice, with the folder button when its variant is on.
static void KDExportNotice(KDExportHost& host)
{
    host.ExportShowDone(host.ExportVariant(kKDOpenFolderOnVariant, kKDOpenFolderOffVariant));
}

// --- Raster images ---

static const int8_t kKDExportPNGCompressionLevel = 3;

// Paints the diagram into the picture that KDExportImage has already allocated, then encodes that
// picture to data.path. The picture must be valid on entry; it is changed in place, first by the
// painter and then by the unpremultiply step.
LProcessResult Process(LProcessInterface& job, KDExportImageData& data)
{
    job.SetStatusF(0, "Exporting \"%s\"...", data.name);
    job.SetProgress(0);
    if (!data.editor || !data.editor->view || !data.image.IsValid()) return LProcessResultFailure;
    // A transparent background is white with alpha 0, so that edges blend towards white.
    const uint32_t colour = data.colourBackground
                                ? 0xFF000000u | uint32_t(data.background[0] >> 8) << 16 |
                                      uint32_t(data.background[1] >> 8) << 8 | uint32_t(data.background[2] >> 8)
                                : 0x00FFFFFFu;
    // Drawn in place, premultiplied: the background is the same in both forms (transparent white
    // premultiplied is all zero, which a zeroed picture already is).
    if (data.colourBackground || !data.imageZeroed) {
        // Each background component loses its low 8 bits: 0x1234, 0x5678 and 0x9ABC become
        // 0xFF12569A. Alpha is full there, so premultiplying would not alter it.
        const LPixelColour premultiplied(data.colourBackground ? colour : 0u);
        if (data.image.Clear(premultiplied) != LProcessResultSuccess) return LProcessResultFailure;
    }
    // From here the picture holds drawing, so a second run over the same data would clear it first
    // instead of painting on top.
    data.imageZeroed = false;
    {
        // The inner scope ends the painter and its surface before the pixels are changed directly
        // below.
        LImageBufferPainterDirect surface(data.image, true);
        // The direct painter starts with square caps; strokes without a style of their own keep
        // the plain flat line.
        const LLineStyle plain;
        LPaintSurface::ApplyLineStyle(surface.GetPaintContext(), 1, &plain);
        KDSurfacePainter painter(surface.GetPaintContext());
        KDDocumentView* view = data.editor->view;
        view->Draw(view->GetRootNode(), painter, data.box, data.matrix, nullptr);
    }
    // Up to here no file has been opened, so a stop at either check leaves whatever is at the
    // target path as it was.
    if (job.IsToStop()) return LProcessResultStopped;
    // Must follow the painting, which blends premultiplied colours, and come before the encoding,
    // which is given straight ones. A half transparent red kept as 128,0,0 with alpha 128 becomes
    // 255,0,0 with alpha 128.
    LImageBufferUnpremultiply(data.image);
    if (job.IsToStop()) return LProcessResultStopped;
    // On an opaque background the alpha channel says nothing: the picture is written without it.
    LImageEncodeSettings settings;
    settings.keepAlpha = data.colourBackground ? 0 : 1;
    // A drawing's flat colours compress at zlib's fast levels to a file a third larger, in two
    // thirds of the time its default level takes.
    settings.pngCompressionLevel = kKDExportPNGCompressionLevel;
    // Most rows of a drawing are flat: unfiltered they compress faster and smaller; rows of
    // photographs and gradients keep the Up filter.
    settings.pngFlatRowsUnfiltered = 1;
    LImageContainerWriterGeneric writer;
    {
        LProcessInterfaceSubProcess opening(job, 0, 0.1);
        const LProcessResult opened = writer.Open(opening, data.path, settings);
        if (opened != LProcessResultSuccess) return opened;
    }
    // A successful open is not enough, since the page goes through the writer object: without one
    // the export fails here.
    if (!writer.GetWriter()) return LProcessResultFailure;
    LProcessInterfaceSubProcess encoding(job, 0.1, 0.9);
    const LProcessResult written = writer.GetWriter()->AddPage(encoding, data.image);
    if (written != LProcessResultSuccess) return written;
    // The picture counts as written once Close has succeeded. The error text is put on the job
    // because KDExportImage shows no alert of its own when the job fails.
    if (!writer.Close()) {
        job.SetError("The file could not be written.");
        return LProcessResultFailure;
    }
    return LProcessResultSuccess;
}

// Returns true when a file was written and the notice shown. A cancelled dialog, a stopped job and
// a failure all return false, which KDShareDocument relies on to post nothing. For vector paths
// the caption and button text go unused, as no options dialog is opened.
bool KDExportImage(KDExportHost& host, const char* path, const char* caption, const char* okText)
{
    KDDocumentWindow* window = host.ExportDocumentWindow();
    if (!window || !path) return false;
    // A vector export that failed is not reported as written.
    if (KDExportIsVectorPath(path)) return KDExportVector(host, path);
    KDExportImageDialog dialog(caption, okText, KDExportImageAllowsTransparency(path));
    if (!host.ExportRunImageDialog(dialog)) return false;
    const int margin = dialog.margin < 0 ? 0 : dialog.margin;
    // A margin of 10 adds 20 pixels to each dimension. With no margin 2 pixels are still added,
    // and as the drawing then starts at 0,0 they lie at the right and bottom edges.
    const int extra = margin ? 2 * margin : 2;
    KDEditor& editor = window->editor;
    editor.UpdateDocument();
    // Pixels per scene unit. At a resolution of 300 and a scale of 1 this is about 11.811, so a
    // scene 100 units wide takes 1181.1 pixels, rounded up to 1182; a margin of 10 makes the
    // picture 1202 wide.
    const float k = float(dialog.resolution * 0.0393700787) * editor.document->fScale;
    const LBoundingBox2T<float> bounds = editor.view->GetSceneBounds();
    const double w = std::ceil(double((bounds.right - bounds.left) * k));
    const double h = std::ceil(double((bounds.bottom - bounds.top) * k));
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (!(w >= 1) || !(h >= 1)) {
        host.ExportAlert("Can not export empty diagram.", "Export Image", kLAlertStyleCritical);
        return false;
    }
    // Sizes beyond 32 bits: a big image must not wrap round into a small request.
    const double width = w + extra, height = h + extra;
    // Both sizes are cast to int32_t further down, so they are held below its largest value first.
    // The heap test then asks for more than 16 bytes free per pixel, four times what a B8G8R8A8
    // pixel takes: a 10000 by 10000 picture needs over 1,600,000,000 free bytes.
    const bool fits = width < 2147483647.0 && height < 2147483647.0;
    if (!fits || width * height * 16.0 >= double(host.ExportFreeHeap())) {
        host.ExportAlert("Image is too large, please reduce dpi and try again.", "Export Image", kLAlertStyleCritical);
        return false;
    }
    KDExportImageData data;
    // snprintf returns the length it needed, so a result as large as the buffer means the path was
    // cut. A cut path would name a different file, hence the refusal.
    if (snprintf(data.path, sizeof data.path, "%s", path) >= int(sizeof data.path)) {
        host.ExportAlert(kKDExportFailedText, "Export Image", kLAlertStyleCritical);
        return false;
    }
    // Places the top left corner of the scene bounds at margin,margin: for x = bounds.left the two
    // k * bounds.left terms cancel and the margin remains.
    data.matrix = Mat2<float>(k, 0, 0, k, float(margin) - k * bounds.left, float(margin) - k * bounds.top);
    data.box = LBoundingBox2T<float>(0, 0, float(width), float(height));
    // The flag serves twice: false means the allocation failed, and true lets Process skip the
    // clear when the background is transparent.
    data.imageZeroed =
        LImageBufferAllocateZeroed(data.image, LImageFormat(B8G8R8A8, int32_t(width), int32_t(height), false));
    if (!data.imageZeroed) {
        host.ExportAlert("Out of memory, please reduce image resolution and try again.", "Export Image",
                         kLAlertStyleCritical);
        return false;
    }
    // Used for the status line alone, so a long name may be cut here without harm to the output
    // path.
    snprintf(data.name, sizeof data.name, "%s", KDExportFileName(path));
    data.editor = &editor;
    memcpy(data.background, dialog.colour, sizeof data.background);
    data.colourBackground = dialog.colourBackground;
    // The job refers to data on this stack frame, so a host's ExportRunJob must have finished with
    // it by the time it returns.
    const LProcessResult result =
        host.ExportRunJob("Exporting Image", [&data](LProcessInterface& job) { return Process(job, data); });
    if (result != LProcessResultSuccess) return false;
    KDExportNotice(host);
    return true;
}

// --- PDF ---

LProcessResult Process(LProcessInterface& job, KDExportPDFData& data)
{
    KDDocumentView* view = data.editor ? data.editor->view : nullptr;
    // No view, no writer or an empty page range ends as success with no page written; KDExportPDF
    // still closes the writer and goes by that result.
    if (!view || !data.writer) return LProcessResultSuccess;
    // Only the size of the range matters here: the tile numbers given to DrawTile start at 0
    // whatever columnBegin and rowBegin are.
    const int columns = view->columnEnd - view->columnBegin;
    const int rows = view->rowEnd - view->rowBegin;
    if (columns <= 0 || rows <= 0) return LProcessResultSuccess;
    // Multiplied as double so that a large page count cannot overflow an int.
    const double total = double(columns) * rows;
    KDPainterTemplate<LPDFWriter> painter(*data.writer);
    const Mat2<float> matrix(kKDPointsPerMillimetre, 0, 0, kKDPointsPerMillimetre, 0, 0);
    int written = 0;
    // Pages run down the first column, then down the next.
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // Checked between pages, so each page that was begun is also ended and a stopped file
            // holds whole pages.
            if (job.IsToStop()) return LProcessResultStopped;
            data.writer->BeginPage();
            view->DrawTile(painter, unsigned(c), unsigned(r), matrix);
            data.writer->EndPage();
            ++written;
            // Page progress starts from 0.25: with 2 columns of 3 rows, the third page gives 0.25
            // + 0.75 * 3 / 6 = 0.625.
            job.SetProgress(0.25 + 0.75 * written / total);
        }
    }
    return LProcessResultSuccess;
}

// The whole diagram on one page, scaled to fit inside the bleed.
static void KDExportPDFOnePage(KDEditor& editor, LPDFWriter& writer)
{
    KDPainterTemplate<LPDFWriter> painter(writer);
    writer.BeginPage();
    const KDDocument& document = *editor.document;
    const LBoundingBox2T<float> bounds = editor.view->GetSceneBounds();
    const float b = document.fBleed;
    // How many times the drawing is wider than the room inside the bleed. A page 210 wide with a
    // bleed of 5 leaves 200, so a drawing 400 wide gives 2 and is drawn at half size. The larger
    // of the two ratios is used so that both directions fit; a ratio below 1 enlarges the drawing.
    const float sx = (bounds.right - bounds.left) / (document.fPageWidth - 2 * b);
    const float sy = (bounds.bottom - bounds.top) / (document.fPageHeight - 2 * b);
    const float fit = sx > sy ? sx : sy;
    // Invalid bounds, or a bleed that takes up the whole page, would give a useless scale. The
    // page is then left blank, but it is still begun and ended.
    if (KDIsValidBox(bounds) && fit > 0 && std::isfinite(fit)) {
        const float s = 1 / fit;
        const float k = kKDPointsPerMillimetre;
        // The top left corner of the drawing lands on the bleed corner, k * b from both edges;
        // spare room stays at the right or the bottom, as nothing is centred.
        const Mat2<float> matrix(k * s, 0, 0, k * s, k * (b - s * bounds.left), k * (b - s * bounds.top));
        const LBoundingBox2T<float> clip = KDTransformBox(matrix, bounds);
        editor.view->Draw(editor.view->GetRootNode(), painter, clip, matrix, nullptr);
    }
    writer.EndPage();
}

// Returns nothing: failures reach the user as alerts. With notice false just the success notice is
// left out, the alerts remain, so KDSendEmail checks for the file itself.
void KDExportPDF(KDExportHost& host, const char* path, bool notice)
{
    KDDocumentWindow* window = host.ExportDocumentWindow();
    if (!window || !path) return;
    KDEditor& editor = window->editor;
    editor.UpdateDocument();
    const KDDocument& document = *editor.document;
    // Wider than tall gives 1; a square page counts as 0.
    const LPaperSizeOrientation orientation = document.fPageWidth > document.fPageHeight ? 1 : 0;
    LPDFWriter writer(path, LPaperSizeID(document.nPaperSize), orientation, 72);
    // A file that cannot be made is a failure at once: nothing is drawn, nothing is replaced.
    if (!writer.IsOpen()) {
        host.ExportAlert(kKDExportFailedText, "Export PDF", kLAlertStyleCritical);
        return;
    }
    LProcessResult result = LProcessResultSuccess;
    // One page needs both the variant and the document's own setting. That branch runs outside
    // ExportRunJob, so it offers no stop and leaves result at success.
    if (host.ExportVariant("VELLUMGRAPHOnepagepdfon", "VELLUMGRAPHOnepagepdfoff") && document.bFitToOnePage) {
        KDExportPDFOnePage(editor, writer);
    }
    else {
        // Every page keeps the paper's full height, so no strip of a tile is lost.
        KDExportPDFData data;
        data.editor = &editor;
        data.writer = &writer;
        result = host.ExportRunJob("Exporting PDF", [&data](LProcessInterface& job) { return Process(job, data); });
    }
    // A stopped export keeps the pages written so far.
    const bool closed = writer.Close();
    if (result == LProcessResultFailure || !closed) {
        host.ExportAlert(kKDExportFailedText, "Export PDF", kLAlertStyleCritical);
        return;
    }
    // The user chose to stop, so neither an alert nor a success notice follows.
    if (result == LProcessResultStopped) return;
    if (notice) KDExportNotice(host);
}

// --- SVG ---

LProcessResult Process(LProcessInterface& job, KDExportVectorData& data)
{
    KDDocumentView* view = data.editor ? data.editor->view : nullptr;
    if (!view) return LProcessResultFailure;
    // The job goes to the writer, as nothing here checks for a stop. Drawing returns no status, so
    // the result of Close stands for the whole export.
    LVectorImageWriter writer(job, data.path, data.box.Width(), data.box.Height(), 72);
    KDPainterTemplate<LVectorImageWriter> painter(writer);
    view->Draw(view->GetRootNode(), painter, data.box, data.matrix, nullptr);
    return writer.Close();
}

// Called for vector files directly and by KDExportImage. There is no options dialog, margin or
// resolution: the size follows from the document's scale alone.
bool KDExportVector(KDExportHost& host, const char* path)
{
    KDDocumentWindow* window = host.ExportDocumentWindow();
    if (!window || !path) return false;
    KDEditor& editor = window->editor;
    editor.UpdateDocument();
    const float k = editor.document->fScale * kKDPointsPerMillimetre;
    const LBoundingBox2T<float> bounds = editor.view->GetSceneBounds();
    const float width = std::ceil((bounds.right - bounds.left) * k);
    const float height = std::ceil((bounds.bottom - bounds.top) * k);
    KDExportVectorData data;
    data.editor = &editor;
    data.path = path;
    data.matrix = Mat2<float>(k, 0, 0, k, -k * bounds.left, -k * bounds.top);
    // The comparisons turn a negative or NaN size into 0, so an empty diagram is passed on with an
    // empty box instead of being refused as in KDExportImage.
    data.box = LBoundingBox2T<float>(0, 0, width > 0 ? width : 0, height > 0 ? height : 0);
    const LProcessResult result =
        host.ExportRunJob("Exporting Vector Image", [&data](LProcessInterface& job) { return Process(job, data); });
    if (result == LProcessResultFailure) {
        host.ExportAlert(kKDExportFailedText, "Exporting Vector Image", kLAlertStyleInformational);
        return false;
    }
    if (result == LProcessResultStopped) return false;
    KDExportNotice(host);
    return true;
}

// --- E-mail ---

void KDEmailDiagramName(const char* tabText, char* name)
{
    // The name buffer must hold 260 characters. It is emptied first, so the fallback at the end
    // also covers a cleaning step that fails.
    name[0] = 0;
    const char* text = tabText ? tabText : "";
    // A leading star is dropped when something follows it: "*Plan" becomes "Plan", while a lone
    // "*" goes to the cleaning step as it is.
    if (strlen(text) > 1 && text[0] == '*') ++text;
    // Cleaned as a file name: no folder part, no leading dots, no control characters.
    if (!LFile::PreprocessName(text, name)) name[0] = 0;
    if (!name[0]) snprintf(name, 260, "%s", "Chart diagram");
}

// Joins folder, name and extension into path, which must hold 260 characters. A result that does
// not fit is emptied and refused, so no caller can work with a cut path. When the extension cannot
// be applied, path is left untouched.
bool KDEmailAttachmentPath(const char* folder, const char* name, const char* extension, char* path)
{
    char file[260];
    if (!LFile::_ApplyNewFileExtension(file, name, extension)) return false;
    const int n = snprintf(path, 260, "%s/%s", folder, file);
    if (n < 0 || n >= 260) {
        path[0] = 0;
        return false;
    }
    return true;
}

// The folder the attachments are written to: "Email" in our cache folder, 0700.
static bool KDEmailFolder(char* folder)
{
    char cache[260];
    if (!LFile::GetTempFolder(cache)) return false;
    const int n = snprintf(folder, 260, "%s/Email", cache);
    if (n < 0 || n >= 260) return false;
    // The folder stays between runs, so finding it there is no error. The mode applies when the
    // folder is created here.
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
    struct stat info;
    // lstat does not follow links, so a symbolic link of that name is refused even if it leads to
    // a folder, and so is a plain file.
    return lstat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

// Lines end in CR LF in the message handed on.
static void KDEmailBodyLines(const LStringLongTemplate<char>& text, LStringLongTemplate<char>& body)
{
    body.Clear();
    const char* p = text.GetBuffer() ? text.GetBuffer() : "";
    for (; *p; ++p) {
        // A CR is added just where it is lacking: "a\nb\r\nc" becomes "a\r\nb\r\nc". The test for
        // the first character keeps p[-1] from reading before the start of the text.
        if (*p == '\n' && (p == text.GetBuffer() || p[-1] != '\r')) body.Append('\r');
        body.Append(*p);
    }
    // A text without characters appends nothing, so body is set to an empty string here.
    if (!body.GetBuffer()) body = "";
}

// Asks for the e-mail's fields, prepares one attachment as PDF or native file, sends it and
// removes any temporary copy. A cancelled dialog or an attachment that cannot be prepared ends it
// without sending.
void KDSendEmail(KDExportHost& host)
{
    KDDocumentWindow* window = host.ExportDocumentWindow();
    if (!window) return;
    char tab[260] = {};
    host.ExportTabText(tab);
    char name[260];
    KDEmailDiagramName(tab, name);
    KDEmailDialog dialog(name);
    if (!host.ExportRunEmailDialog(dialog)) return;
    const bool native = dialog.format == kKDEmailAttachNative;
    char folder[260], attachment[260];
    if (!KDEmailFolder(folder) || !KDEmailAttachmentPath(folder, name, native ? ".vgd" : ".pdf", attachment)) return;
    // Only a file of our own folder is removed here.
    (void)unlink(attachment);
    KDEditor& editor = window->editor;
    // A saved document goes as its own file; any other is written as a copy, which leaves the
    // document's path, saved state, autosave and recent files alone.
    const bool ownFile = native && editor.document->bSaved && window->path[0];
    // Later steps compare this pointer with attachment to tell the temporary copy from the user's
    // own document. That comparison is what keeps the user's file from being deleted.
    const char* sent = attachment;
    if (!native)
        KDExportPDF(host, attachment, false);
    else if (ownFile)
        sent = window->path;
    else
        (void)KDSaveDocumentFile(attachment, editor.document, editor.view);
    // The results of the export and the save are not looked at. An earlier file of the same name
    // was removed above, so one found at the attachment path now was made by this call.
    if (!LFile::TestFileExists(sent)) {
        if (sent == attachment) (void)unlink(attachment);
        return;
    }
    // These buffers, like body and the attachment list below, last until after the send has
    // returned, so the record may point at them.
    char to[260], subject[260];
    LStringLongTemplate<char> message, body;
    dialog.GetEmailFields(to, subject, message);
    KDEmailBodyLines(message, body);
    LEmailSendProcess record;
    record.recipients = to;
    record.subject = subject;
    record.body = body.GetBuffer();
    const char* attachments[1] = {sent};
    record.attachments = attachments;
    record.attachmentCount = 1;
    LEmail::CheckInstallDefaults();
    _LUserSettingGetString(kLEmailSection, "ReplyToEmail", "", record.sender);
    const LProcessResult result = host.ExportSendEmail(record);
    // Runs after the send has returned, as the attachment is needed until then, and on success,
    // failure and stop alike.
    if (sent == attachment) (void)unlink(attachment);
    if (result == LProcessResultFailure)
        host.ExportAlert("Sending process failed. Are you sure your settings are correct?", "Sending Error",
                         kLAlertStyleCritical);
}

// --- Share ---

void KDShareDocument(KDExportHost& host)
{
    if (!host.ExportDocumentWindow()) return;
    char folder[260], path[260];
    if (!LFile::GetTempFolder(folder)) return;
    // mkstemps replaces the six X characters and is told that 4 more, ".png", follow them. The
    // same extension leads KDExportImage to its raster branch.
    const int n = snprintf(path, sizeof path, "%s/0XXXXXX.png", folder);
    if (n < 0 || n >= int(sizeof path)) return;
    // mkstemps makes the file 0600.
    const int fd = mkstemps(path, 4);
    if (fd < 0) return;
    // The file just reserves a unique name; the export opens it again by its path.
    close(fd);
    // Runs the full image export with its options dialog, so the usual success notice appears
    // before anything is posted. When it returns false, control goes straight to the removal of
    // the file.
    if (KDExportImage(host, path, "Twitter Post", "Post")) {
        // The export put a new file in place; it stays private until it is removed.
        (void)chmod(path, 0600);
        LProcessInterfaceVoid silent;
        LProcessResult signedIn = host.ShareAuthRefresh(silent);
        // Login is tried when the refresh failed, not when it was stopped. Anything but success
        // after this posts nothing.
        if (signedIn == LProcessResultFailure) signedIn = host.ShareAuthLogin(silent);
        if (signedIn == LProcessResultSuccess) {
            LList<LTwitterMediaFile> media;
            media.head = new LTwitterMediaFile;
            snprintf(media.head->path, sizeof media.head->path, "%s", path);
            snprintf(media.head->mimeType, sizeof media.head->mimeType, "%s", "image/png");
            (void)host.SharePost(silent, kKDShareStatusText, media);
        }
    }
    (void)unlink(path);
}

// --- The host's defaults: the real dialogs and clients ---

bool KDExportHost::ExportRunImageDialog(KDExportImageDialog& dialog)
{
    return dialog.OpenModal(ExportParentView());
}

bool KDExportHost::ExportRunEmailDialog(KDEmailDialog& dialog)
{
    return dialog.OpenModal(ExportParentView());
}

void KDExportHost::ExportAlert(const char* text, const char* caption, int64_t style)
{
    LAlert alert(ExportParentView(), text, caption);
    alert.style = style;
    (void)alert._Run();
}

namespace {
// The progress dialog over a job given as a function.
class KDExportJobDialog : public LProgressDialog {
public:
    // The function is kept by reference, so it must outlive the dialog; the argument of
    // ExportRunJob does.
    KDExportJobDialog(const char* caption_, const std::function<LProcessResult(LProcessInterface&)>& job_)
        : LProgressDialog(caption_), job(job_)
    {
    }
    bool MainFunction() override
    {
        // The dialog is itself the process interface the job reports to. The outcome is kept in
        // result, as the return value is true whatever the job did.
        result = job(*this);
        return true;
    }
    const std::function<LProcessResult(LProcessInterface&)>& job;
    // Starts as failure, so a dialog that never gets to run its job is reported as a failed
    // export.
    LProcessResult result = LProcessResultFailure;
};
}  // namespace

LProcessResult KDExportHost::ExportRunJob(const char* caption,
                                          const std::function<LProcessResult(LProcessInterface&)>& job)
{
    KDExportJobDialog dialog(caption, job);
    (void)dialog.Open(ExportParentView());
    return dialog.result;
}

bool KDExportHost::ExportVariant(const char* onName, const char* offName)
{
    return LSVariantApp(onName, offName);
}

uint64_t KDExportHost::ExportFreeHeap()
{
    return LMemoryGetFreeHeapSize();
}

LProcessResult KDExportHost::ExportSendEmail(LEmailSendProcess& record)
{
    LProcessDialogRunInterface progress("Sending Email...", ExportParentView());
    (void)progress.DirectOpen(ExportParentView());
    progress.SetProgress(0.1);
    const LProcessResult result = Process(progress, record);
    // Closed before returning, so an alert from KDSendEmail does not appear over an open progress
    // dialog.
    progress.DirectClose(ExportParentView());
    return result;
}

LProcessResult KDExportHost::ShareAuthRefresh(LProcessInterface& job)
{
    return LTwitterAuthRefresh(job);
}

// The caller's interface is ignored: KDShareDocument passes a silent one, while login runs under a
// progress dialog of its own.
LProcessResult KDExportHost::ShareAuthLogin(LProcessInterface&)
{
    return ExportRunJob(kLTwitterLoginTitle, [](LProcessInterface& job) { return LTwitterAuthLogin(job); });
}

LProcessResult KDExportHost::SharePost(LProcessInterface& job, const char* text, const LList<LTwitterMediaFile>& media)
{
    return LTwitterPostTweetWithMedia(job, text, media);
}

// --- The main window ---

namespace {
// The main window as the exports' host.
class KDMainDialogExportHost : public KDExportHost {
public:
    // Holds a reference to the main window and is made on the stack for one command, so it must
    // not be kept beyond that call.
    explicit KDMainDialogExportHost(MainDialog& main_) : main(main_) {}

    KDDocumentWindow* ExportDocumentWindow() override { return main.currentDocumentWindow; }
    GtkWidget* ExportParentView() override { return main.hView; }
    void ExportTabText(char* text) override
    {
        // Emptied first, so a missing tab or a tab without text gives an empty string, for which
        // KDEmailDiagramName has a fallback. The buffer must hold 260 characters.
        text[0] = 0;
        // Tabs carry their document window's address as their data tag, which is how the current
        // one is found.
        const LTab* tab = main.tabBar.GetTabWithDataTag(reinterpret_cast<unsigned long>(main.currentDocumentWindow));
        if (tab && tab->text.GetBuffer()) snprintf(text, 260, "%s", tab->text.GetBuffer());
    }
    void ExportShowDone(bool openFolderButton) override
    {
        main.HideNewStatusBar();
        // The button's text and its number change together: with no folder button they are null
        // and -1.
        main.infoBar.Show(kKDExportDoneText, openFolderButton ? kKDExportOpenFolderText : nullptr,
                          openFolderButton ? 6002 : -1, nullptr, -1, nullptr, -1, -1);
    }

    MainDialog& main;
};
}  // namespace

bool MainDialog::ExportImage(const char* path, const char* caption, const char* okText)
{
    KDMainDialogExportHost host(*this);
    return KDExportImage(host, path, caption, okText);
}

void MainDialog::ExportPDF(const char* path, bool notice)
{
    KDMainDialogExportHost host(*this);
    KDExportPDF(host, path, notice);
}

// The result can be dropped because KDExportVector has already shown the alert or the notice.
void MainDialog::ExportVector(const char* path)
{
    KDMainDialogExportHost host(*this);
    (void)KDExportVector(host, path);
}

void MainDialog::CmSendEmail()
{
    KDMainDialogExportHost host(*this);
    KDSendEmail(host);
}

void MainDialog::CmShareDocumentTwitter()
{
    KDMainDialogExportHost host(*this);
    KDShareDocument(host);
}
