#include "documentwindow.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "document.h"
#include "documentfile.h"
#include "llib/gen/file.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/window.h"
#include "operationtypes.h"

unsigned KDDocumentWindow::uId = 0;

// Every document window alive, so that no two share an autosave file.
static std::vector<KDDocumentWindow*> gKDDocumentWindows;

// --- Construction ---

void KDDocumentWindow::CommandSink::PostCommand(int id, int)
{
    if (window && window->mainDialog) window->mainDialog->PostDocumentCommand(window, id);
}

KDDocumentWindow::KDDocumentWindow(KDMainWindowOptions* mainDialog_, KDEditorViewFactory makeView)
    : LEmbeddedWindow(false, false, false),
      mainDialog(mainDialog_),
      editor(mainDialog_, this, makeView),
      horizontalRuler(&editor),
      verticalRuler(&editor)
{
    sink.window = this;
    editor.document->pWindow = &sink;
    gKDDocumentWindows.push_back(this);
}

KDDocumentWindow::~KDDocumentWindow()
{
    LTimerHandlerBase::TimerDestroy();
    gKDDocumentWindows.erase(std::remove(gKDDocumentWindows.begin(), gKDDocumentWindows.end(), this),
                             gKDDocumentWindows.end());
    if (editor.document) editor.document->pWindow = nullptr;
}

void KDDocumentWindow::InitDialog()
{
    LAssociatedData::setData(102, hView, kLHandleCommandActiveWindow);
    LAssociatedData::setData(103, hView, kLHandleCommandDeactiveWindow);
    (void)LMacWindowAddPaintControl(*this, kKDDocumentWindowHRuler);
    horizontalRuler.Init(*this, kKDDocumentWindowHRuler);
    (void)LMacWindowAddPaintControl(*this, kKDDocumentWindowVRuler);
    verticalRuler.Init(*this, kKDDocumentWindowVRuler);
    (void)LMacWindowAddPaintControl(*this, kKDDocumentWindowView);
    editor.view->Init(*this, kKDDocumentWindowView);
    AddHScrollBar(kKDDocumentWindowHScrollBar);
    SBInit(kKDDocumentWindowHScrollBar, 0, 100);
    HandleHSBChange(kKDDocumentWindowHScrollBar, kKDDocumentWindowHScrolled);
    AddVScrollBar(kKDDocumentWindowVScrollBar);
    SBInit(kKDDocumentWindowVScrollBar, 0, 100);
    HandleVSBChange(kKDDocumentWindowVScrollBar, kKDDocumentWindowVScrolled);
    TimerInit(*this);
    TimerSet(kKDDocumentWindowAutoSaveTimer, kKDAutoSaveTickMs);
    for (int message = 1; message <= 3; ++message) HandleInterWinMessage(*this, message);
}

void KDDocumentWindow::DestroyDialog()
{
    TimerDestroy(*this);
}

// --- Layout and commands ---

double KDDocumentWindow::BackingScale() const
{
    if (hView) return GetBackingScaleFactor();
    return mainDialog && mainDialog->backingScale >= 1 ? mainDialog->backingScale : 1.0;
}

int KDDocumentWindow::RulerThickness() const
{
    return int(72 * BackingScale()) / 4;
}

void KDDocumentWindow::LayoutControls(int x, int y, int w, int h)
{
    KDDocumentView& view = *editor.view;
    const int sbw = GetScrollBarWidthPixels(), sbh = GetScrollBarHeightPixels();
    const int vw = w - sbw, vh = h - sbh;
    const int R = RulerThickness();
    // Moving a control repaints it and the window around it: each moves only when its frame
    // changes, so that a pan, which lays the window out at every step, repaints what it uncovers.
    auto move = [this](int slot, int id, int fx, int fy, int fw, int fh) {
        const int frame[4] = {fx, fy, fw, fh};
        if (std::equal(frame, frame + 4, controlFrames[slot])) return;
        MoveControlPixels(id, fx, fy, fw, fh);
        std::copy(frame, frame + 4, controlFrames[slot]);
    };
    move(0, kKDDocumentWindowView, x + R, y + R, vw - R, vh - R);
    // The view's size is read back at once: the fit below needs it before the toolkit allocates.
    view.UpdateSize();

    if (w > 0 && h > 0) {
        if (zoomToFitPending) {
            if (view.ZoomToPrintArea()) zoomToFitPending = false;
        } else if (lastLayoutWidth != 0 && lastLayoutWidth != w) {
            // The same part of the drawing stays in view across the new width.
            const float z = view.zoom * float(w) / float(lastLayoutWidth);
            if (std::isfinite(z) && z > 0) view.zoom = z;
            if (mainDialog && mainDialog->currentDocumentWindow == this) {
                const double unit = double(int(72 * BackingScale()));
                mainDialog->SetZoomDisplay(int(25.4 / unit * view.zoom * 100));
            }
        }
    }

    const LBoundingBox2T<float> area = view.GetPrintAreaBounds();
    const LBoundingBox2T<float> s = KDTransformBox(
        view.GetPrintTransform(), LBoundingBox2T<float>(area.left - 10, area.top - 10, area.right + 10, area.bottom + 10));
    // Position 0 stands for the current view: a moved bar's position is the distance to pan.
    const int hMin = std::min(KDToPixel(s.left), 0), hMax = std::max(KDToPixel(s.right), vw);
    SBSetRange(kKDDocumentWindowHScrollBar, hMin, hMax);
    SBSetThumb(kKDDocumentWindowHScrollBar, std::min(hMax - hMin, vw) - 1);
    SBSetPosition(kKDDocumentWindowHScrollBar, 0);
    move(1, kKDDocumentWindowHScrollBar, 0, vh, vw, sbh);
    const int vMin = std::min(KDToPixel(s.top), 0), vMax = std::max(KDToPixel(s.bottom), vh);
    SBSetRange(kKDDocumentWindowVScrollBar, vMin, vMax);
    SBSetThumb(kKDDocumentWindowVScrollBar, std::min(vMax - vMin, vh) - 1);
    SBSetPosition(kKDDocumentWindowVScrollBar, 0);
    move(2, kKDDocumentWindowVScrollBar, vw, 0, sbw, vh);

    move(3, kKDDocumentWindowVRuler, 0, R, R, vh - R);
    verticalRuler.Update();
    move(4, kKDDocumentWindowHRuler, R, 0, vw - R, R);
    horizontalRuler.Update();
    horizontalRuler.UpdateSize();
    verticalRuler.UpdateSize();
    horizontalRuler.toViewX = -x;
    horizontalRuler.toViewY = -(y + R);
    verticalRuler.toViewX = -(x + R);
    verticalRuler.toViewY = -y;
    // Showing a control repaints it and all inside it: only one not shown yet is shown.
    for (int id : {kKDDocumentWindowView, kKDDocumentWindowHScrollBar, kKDDocumentWindowVScrollBar,
                   kKDDocumentWindowHRuler, kKDDocumentWindowVRuler}) {
        GtkWidget* control = GetControlHandle(hView, id);
        if (!control || !gtk_widget_get_visible(control)) ShowControl(id, true);
    }
    lastLayoutWidth = w;
}

void KDDocumentWindow::Command(int id, int detail)
{
    if (editor.HandleCommand(id)) return;
    if (id == kKDDocumentWindowHScrolled || id == kKDDocumentWindowVScrolled) {
        KDDocumentView& view = *editor.view;
        if (!(view.zoom > 0))
            view.OnNavigation();
        else if (id == kKDDocumentWindowHScrolled)
            view.PanBy(-float(SBGetPosition(kKDDocumentWindowHScrollBar)) / view.zoom, 0);
        else
            view.PanBy(0, -float(SBGetPosition(kKDDocumentWindowVScrollBar)) / view.zoom);
        // Without a main window to re-lay this window out, the bars are re-based here.
        if (!KDMainWindowOptions::pInstance) RelayoutWindow();
        return;
    }
    LEmbeddedWindow::Command(id, detail);
}

void KDDocumentWindow::EvInterWinMessage(int message, long a, long b)
{
    if (KDOperation* op = editor.operation) editor.CheckOperation(op->HandleCommand(&editor, message, a, b));
}

// --- Autosave ---

void KDDocumentWindow::EvTimer(int id)
{
    if (id != kKDDocumentWindowAutoSaveTimer) return;
    // The option is read at every tick: turned off and on again, autosaving goes on.
    const bool on = !mainDialog || mainDialog->autoSave;
    if (on) {
        const int setting = mainDialog ? mainDialog->autoSaveInterval : 1;
        const unsigned minutes = unsigned(std::min(std::max(setting, 1), 120));
        ++autosaveTicks;
        // Ticks come every half minute.
        if (autosaveTicks >= 2 * minutes && editor.document && !editor.document->bSaved && AutoSave())
            autosaveTicks = 0;
    }
    TimerSet(kKDDocumentWindowAutoSaveTimer, kKDAutoSaveTickMs);
}

bool KDGetAutoSaveFolder(char* folder)
{
    char documents[260];
    if (!LFile::GetUserDocumentsFolder(documents)) return false;
    return LFile::_MakeFilePath(folder, documents, "Vellumgraph", "") &&
           LFile::_MakeFilePath(folder, folder, "AutoSave", "");
}

// Whether another open window writes its autosave to candidate.
static bool KDAutoSavePathInUse(const KDDocumentWindow* self, const char* candidate)
{
    for (const KDDocumentWindow* w : gKDDocumentWindows)
        if (w != self && strcmp(w->autosavePath, candidate) == 0) return true;
    return false;
}

bool KDDocumentWindow::BuildAutoSavePath()
{
    char folder[260];
    if (!KDGetAutoSaveFolder(folder)) return false;
    if (!LFile::TestFolderExists(folder) && !LFile::CreateFolderTree(folder, 0700) && !LFile::TestFolderExists(folder))
        return false;
    char base[260] = {};
    if (path[0] && (!LFile::_GetFileNameFromPath(base, path) || !base[0])) return false;
    // A name another window uses, or a file left by an earlier run, is passed over.
    static const unsigned kAttempts = 10000;
    for (unsigned n = 0; n < kAttempts; ++n) {
        char name[260];
        int length;
        if (path[0])
            length = n == 0 ? snprintf(name, sizeof name, "%s.autosave", base)
                            : snprintf(name, sizeof name, "%s_%u.autosave", base, n);
        else
            length = snprintf(name, sizeof name, "New Chart %u.autosave", ++uId);
        if (length < 0 || length >= int(sizeof name)) return false;
        char candidate[260];
        if (!LFile::_MakeFilePath(candidate, folder, name, ".vgd")) return false;
        if (LFile::TestFileExists(candidate) || KDAutoSavePathInUse(this, candidate)) continue;
        memcpy(autosavePath, candidate, sizeof autosavePath);
        return true;
    }
    return false;
}

bool KDDocumentWindow::AutoSave()
{
    if (!autosavePath[0] && !BuildAutoSavePath()) return false;
    // The new copy is written beside the old one and renamed over it: an interrupted
    // autosave leaves the previous copy whole.
    return SaveToFile(autosavePath);
}

void KDDocumentWindow::DeleteAutoSave()
{
    if (!autosavePath[0]) return;
    if (LFile::TestFileExists(autosavePath)) (void)unlink(autosavePath);
    autosavePath[0] = 0;
}

// --- Saving ---

bool KDDocumentWindow::SetPath(const char* newPath)
{
    const size_t n = newPath ? strlen(newPath) : 0;
    if (n >= sizeof path) return false;
    memcpy(path, newPath ? newPath : "", n + 1);
    return true;
}

bool KDDocumentWindow::SaveToFile(const char* target)
{
    if (!target || !*target) {
        errno = ENOENT;
        return false;
    }
    if (strlen(target) >= sizeof path) {
        errno = ENAMETOOLONG;
        return false;
    }
    editor.UpdateDocument();
    // The lock is taken without waiting: a file another program holds is not written.
    return KDSaveDocumentFile(target, editor.document, editor.view, 0);
}

bool KDDocumentWindow::Save()
{
    if (!path[0]) return false;
    if (!SaveToFile(path)) {
        ReportSaveFailure(path, errno);
        return false;
    }
    editor.document->bSaved = true;
    editor.commands.MarkSaved();
    if (editor.document->pWindow) editor.document->pWindow->PostCommand(kKDCommandDocumentSaved, 0);
    DeleteAutoSave();
    return true;
}

void KDDocumentWindow::ReportSaveFailure(const char* failedPath, int error)
{
    char line[1024];
    // A file the user may not write is refused before anything is written.
    if (error == EACCES && LFile::TestFileExists(failedPath) && faccessat(AT_FDCWD, failedPath, W_OK, AT_EACCESS) != 0)
        snprintf(line, sizeof line, "The file \"%s\" is read-only.", failedPath);
    else
        snprintf(line, sizeof line, "The document could not be saved to \"%s\" (%s). The file was left as it was.",
                 failedPath, strerror(error));
    LAlert alert(hView, line, "The document was not saved");
    alert.style = kLAlertStyleCritical;
    (void)alert._Run();
}
