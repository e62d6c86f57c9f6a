// The style pages and their two kinds of host: the small stand-alone pop-ups (one page each)
// and the tabbed "Properties" tool window (every page, the tabs that suit the selection).
//
// How a page is built (fill, line, font, arrow and transformation pages alike):
// - A page derives from KDStylePage, an embedded window. It is constructed with its no-selection
//   flag, its stand-alone host (or null) and the properties dialog (or null); the editor comes
//   with SetEditor (or the constructor, for the pages that take one).
// - The host embeds it with Init(host, width, height) at the size of ComputeWidthPixels() and
//   ComputeHeightPixels(), places it at (0, 0), shows it, then calls UpdateControlValues() (the
//   arrow page loads in SetEditor). Closing the host calls Destroy(), whose DestroyDialog
//   records a pending drag and frees the page's object list.
// - Live preview: Apply() writes the controls' style into every object of the list; a discrete
//   change is Apply() then MakeUndoCommand(); a drag is Apply() with a dragging flag until its
//   end (or a reload or close) records it. MakeUndoCommand() builds the page's command and hands
//   it to PushUndo, which adds it without executing it.
// - Before a page touches its objects it asks DocumentUnchanged(): when another edit (a delete,
//   a cut, an undo or a redo from the ribbon or the menu) has changed the editor's history since
//   the page last loaded or recorded, the page's objects may have left the document or been
//   freed; the page then drops its pending drag unrecorded and reloads from the document as it
//   is now (DocumentChanged).
// - The colour-picker bracket: BeginColorPicker() on a colour box's "before" command,
//   EndColorPicker(focus) on its "after" command.
// - A stand-alone host is a KDStylePopup: it owns its page, turns auto-close on focus loss on
//   (or floats, when auto-close is off) and closes only while the page's CanClose() holds.
#pragma once

#include <cstdint>

#include "llib/gtk/modelessdialog.h"
#include "llib/gui/embeddedwindow.h"
#include "llib/gui/tabbar.h"

class KDEditor;
class KDCommand;
class KDObject;
class KDObjectPropertiesDialog;
class KDStylePopup;
class KDFillDialogEm;
class KDLineDialogEm;
class LMacWindow;

// --- Layout units ---

// The integer part of x + 0.5.
[[nodiscard]] int KDPageRound(double x);

// The character width W and line height H of a window at a backing scale: 8 and 17 pixels
// times the scale.
struct KDPageUnits {
    double W = 8;
    double H = 17;
    double scale = 1;

    KDPageUnits() = default;
    explicit KDPageUnits(double backingScale) : W(8 * backingScale), H(17 * backingScale), scale(backingScale) {}
    [[nodiscard]] int RoundW(double f) const { return KDPageRound(f * W); }
    [[nodiscard]] int RoundH(double f) const { return KDPageRound(f * H); }
};

// The backing scale of the main window (1 without one).
[[nodiscard]] double KDMainWindowScale();

// --- The page base ---

// Where a change was started, for the history check: the editor's stack as last seen.
struct KDStackMark {
    const void* commands = nullptr;  // the stack's array
    const void* top = nullptr;       // the newest done command
    int32_t current = -1;
    uint32_t count = 0;
    uint64_t serial = 0;             // the pushes the pages made themselves

    bool operator==(const KDStackMark& o) const
    {
        return commands == o.commands && top == o.top && current == o.current && count == o.count &&
               serial == o.serial;
    }
};

class KDStylePage : public LEmbeddedWindow {
public:
    // host: the stand-alone pop-up or null; properties: the properties dialog or null.
    KDStylePage(bool noSelection, KDStylePopup* host, KDObjectPropertiesDialog* properties);
    ~KDStylePage() override;

    // The editor whose selection the page edits (null: none). The arrow page loads here.
    virtual void SetEditor(KDEditor* editor) { pEditor = editor; }
    // Reloads the object list, the baseline and the controls.
    virtual void UpdateControlValues() = 0;
    // Writes the controls' style into the document (live preview).
    virtual void Apply() = 0;
    // Pushes the command for what changed since the baseline.
    virtual void MakeUndoCommand() = 0;
    // The page size in pixels at the main window's backing scale.
    [[nodiscard]] virtual int ComputeWidthPixels() { return KDPageRound(320 * Scale()); }
    [[nodiscard]] virtual int ComputeHeightPixels() = 0;
    // The page's input is acceptable (a page may show its "Invalid input" tip).
    [[nodiscard]] virtual bool AreValuesValid() { return true; }
    // The stand-alone host may close now.
    [[nodiscard]] virtual bool CanClose() { return AreValuesValid(); }
    // The page's help topic ("fillstyle", "linestyle", ...).
    [[nodiscard]] virtual const char* HelpTopic() const = 0;
    void CmHelp() override;

    // The history check: true when nothing but this page's own pushes changed the editor's
    // history since the last load or record; otherwise DocumentChanged runs and it is false.
    [[nodiscard]] bool DocumentUnchanged();
    // Remembers the editor's history as it is now.
    void MarkDocument();
    // Another edit changed the document: pending drags are dropped unrecorded, the page reloads.
    virtual void DocumentChanged();
    // Clears the dragging flags without recording (the pages with drags override it).
    virtual void DropPendingDrags() {}
    // Records a pending drag now (before an undo or redo from the main window).
    virtual void FlushPendingDrags() {}
    // The editor was destroyed before the page: nothing of it is touched any more.
    void ForgetEditor()
    {
        DropPendingDrags();
        pEditor = nullptr;
    }
    // Adds the command to the editor's history without executing it, refreshes the main
    // window's controls and marks the history. Takes the command.
    void PushUndo(KDCommand* command);

    // The colour-picker bracket of the colour boxes.
    void BeginColorPicker();
    void EndColorPicker(bool focusPage);

    // The main window (null without one) and the scale of the page's units.
    [[nodiscard]] LMacWindow* MainWindow() const;
    [[nodiscard]] double Scale() const;
    [[nodiscard]] KDPageUnits Units() const { return KDPageUnits(Scale()); }

    KDEditor* pEditor = nullptr;                     // not owned
    KDStylePopup* pHost = nullptr;                   // not owned: the pop-up that owns the page
    KDObjectPropertiesDialog* pProperties = nullptr;  // not owned
    bool bNoSelection = false;
    bool bUpdating = true;  // controls are being loaded: their notifications are ignored
    KDStackMark mark;
};

// The editor belongs to a document window the main window still holds (true without a main
// window, whose tests own their editors).
[[nodiscard]] bool KDEditorIsOpen(const KDEditor* editor);

// Counts every push a page makes, so that two different histories never look alike.
extern uint64_t gKDStylePageSerial;

// --- Stand-alone pop-ups ---

class KDStylePopup : public LModelessDialog {
public:
    // autoClose: closes itself on focus loss; otherwise it floats.
    explicit KDStylePopup(bool autoClose = true);
    ~KDStylePopup() override;

    // Embeds the page at its size and shows it.
    void InitDialog() override;
    // Refused while the page's input is invalid.
    using LModelessDialog::Close;
    void Close(int code) override;
    // Destroys the page (a pending drag is recorded).
    void DestroyDialog() override;
    void Command(int id, int detail) override;

    // Opens the pop-up as a thin frame over parent at screen pixel (x, y), sized to its page,
    // shown, then gives the page the editor and, with load, loads it. False when no window
    // could be made.
    [[nodiscard]] bool OpenAt(GtkWidget* parent, KDEditor* editor, int x, int y, bool load = true);

    KDStylePage* pPage = nullptr;  // owned; set by the derived constructor
    bool bAutoClose = true;
};

// The fill and line pop-ups.
class KDFillDialog : public KDStylePopup {
public:
    explicit KDFillDialog(bool noSelection);
    KDFillDialogEm* Page() const;
};

class KDLineDialog : public KDStylePopup {
public:
    KDLineDialog(bool noSelection, KDEditor& editor);
    KDLineDialogEm* Page() const;
};

// --- The properties dialog ---

// Control and command ids.
enum : int {
    kKDPropertiesTabBar = 1000,
    kKDPropertiesTabPicked = 1001,
    kKDPropertiesReloadTransform = 1002,
};

class KDObjectPropertiesDialog : public LModelessDialog {
public:
    explicit KDObjectPropertiesDialog(KDEditor& editor);
    ~KDObjectPropertiesDialog() override;

    void InitDialog() override;
    void LayoutControls();
    // Rebuilds the tabs for the editor's selection.
    void UpdateTabs();
    void Command(int id, int detail) override;
    [[nodiscard]] bool AreValuesValid();
    void DestroyDialog() override;

    // Shows a tab's page, hides the others and sizes the dialog to it.
    void ShowPage(KDStylePage* page);
    // The tab's page by its name ("Font", "Fill", "Line", "Arrow", "Transform"); null when
    // the tab is not shown.
    [[nodiscard]] KDStylePage* TabPage(const char* name) const;
    [[nodiscard]] KDStylePage* CurrentPage() const { return pCurrent; }

    KDEditor& editor;  // not owned
    // The five pages, constructed in this order; null where the page class is not built.
    KDStylePage* pArrowPage = nullptr;           // owned
    KDFillDialogEm* pFillPage = nullptr;         // owned
    KDStylePage* pFontPage = nullptr;            // owned
    KDLineDialogEm* pLinePage = nullptr;         // owned
    KDStylePage* pTransformationPage = nullptr;  // owned
    LTabBar tabBar;                              // control 1000
    KDStylePage* pCurrent = nullptr;             // not owned
    bool bPagesEmbedded = false;
};

// The editor's hooks for its properties dialog (show, update, destroy, the transformation
// reload, the font page); installed once, before the first dialog opens.
void KDObjectPropertiesDialogInstallServices();

// The image-fill start: with a single image selected, the fill-image operation on it becomes
// the editor's operation and the hint shows once per user.
void KDStartFillImage(KDEditor& editor);
extern const char kKDFillImageHint[];
