// The window of one open document: an embedded window holding the document's editor (and
// through it the document and its view), two rulers and two scroll bars. It lays them out,
// turns scroll-bar moves into pans, passes commands and messages on to the editor, saves the
// document to its file and autosaves unsaved work into the recovery folder.
#pragma once

#include "documentmanager.h"
#include "editor.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/timers.h"
#include "llib/gui/embeddedwindow.h"
#include "ruler.h"

class KDDocumentWindow;

// Control ids, commands and the timer of the window.
enum : int {
    kKDDocumentWindowView = 1000,
    kKDDocumentWindowHScrollBar = 1001,
    kKDDocumentWindowVScrollBar = 1002,
    kKDDocumentWindowHScrolled = 1003,
    kKDDocumentWindowVScrolled = 1004,
    kKDDocumentWindowHRuler = 1005,
    kKDDocumentWindowVRuler = 1006,
    kKDDocumentWindowAutoSaveTimer = 20000,
};
constexpr unsigned kKDAutoSaveTickMs = 30000;

class KDDocumentWindow : public LEmbeddedWindow, public LTimerHandler, public LInterWinMessageHandler {
public:
    // The editor with a new document on the default page and its view. mainDialog may be null.
    explicit KDDocumentWindow(KDMainWindowOptions* mainDialog, KDEditorViewFactory makeView = nullptr);
    ~KDDocumentWindow() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void Command(int id, int detail) override;
    void LayoutControls(int x, int y, int w, int h) override;
    void EvInterWinMessage(int message, long a, long b) override;
    void EvTimer(int id) override;

    // Writes the document to path through a new file beside it, renamed over it; false, with
    // the old file untouched, when the target is locked or any step fails.
    [[nodiscard]] bool SaveToFile(const char* path);
    // Saves to path (nothing for an untitled document: false). Once written the document is
    // saved, 10201 goes to the main window and the autosave copy is deleted; a failure leaves
    // all three as they were and is reported in an alert that names the file.
    [[nodiscard]] bool Save();
    // Writes the recovery copy; false when it could not be written (the previous copy stays).
    bool AutoSave();
    void DeleteAutoSave();
    // Sets the document's file; false (path unchanged) for one that does not fit 260 bytes.
    [[nodiscard]] bool SetPath(const char* newPath);

    // Tells the user that path could not be written; error is the errno of the failure.
    virtual void ReportSaveFailure(const char* failedPath, int error);

    // Where the document's changes go: on to the main window.
    struct CommandSink : KDDocumentCommandSink {
        void PostCommand(int id, int detail) override;
        KDDocumentWindow* window = nullptr;  // not owned
    };

    KDMainWindowOptions* mainDialog = nullptr;  // not owned
    CommandSink sink;
    KDEditor editor;
    char path[260] = {};
    char autosavePath[260] = {};
    unsigned autosaveTicks = 0;
    bool zoomToFitPending = true;
    bool shownAsCurrent = false;  // the main window has made it its current document once
    int lastLayoutWidth = 0;
    // Where the layout last put the view, the scroll bars and the rulers, pixels.
    int controlFrames[5][4] = {{0, 0, -1, -1}, {0, 0, -1, -1}, {0, 0, -1, -1}, {0, 0, -1, -1}, {0, 0, -1, -1}};
    bool panelAutosaveDone = false;
    KDHorizotalRulerControl horizontalRuler;
    KDVerticalRulerControl verticalRuler;

    // Numbers the untitled autosave files of this run.
    static unsigned uId;

    // --- The main window's document list ---
    KDDocumentWindow* next = nullptr;  // the next older document; the main window owns the list

private:
    bool BuildAutoSavePath();
    int RulerThickness() const;
    double BackingScale() const;
};

// The autosave folder: "Vellumgraph/AutoSave" in the user's Documents folder; false when the
// path does not fit.
[[nodiscard]] bool KDGetAutoSaveFolder(char* folder);
