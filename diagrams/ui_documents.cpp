// The main window's documents: the layout of its children and the hint bar, full screen, the
// document tabs, new, open and recovery, image import, saving and closing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brush.h"
#include "dialogs/setdlg.h"
#include "documentfile.h"
#include "documentwindow.h"
#include "imagesymbol.h"
#include "llib/gen/file.h"
#include "llib/gen/sdf.h"
#include "llib/gen/settings.h"
#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/processdialog.h"
#include "llib/gtk/reveal.h"
#include "llib/gui/richtextarea.h"
#include "llib/qnv/versioninfo.h"
#include "llib/unix/file.h"
#include "operationtypes.h"
#include "panelsplitter.h"
#include "serialize.h"
#include "statusbaricon.h"
#include "stroke.h"
#include "symbolpanel.h"
#include "ui.h"

// Every open document is one window in the pDocuments list plus one tab whose tag is that window's
// address. CreateDocument adds both but leaves the window hidden; SetCurrentDocument then swaps
// the visible window, chooses the panel beside it and lays the main window out again.
// CloseDocument goes the other way: it settles unsaved work, makes a neighbour current, and then
// has the tab and the window removed. Whether work is saved lives in the document's bSaved, while
// a leading star on the tab text shows it. SaveDocument and KDExportDocument call each other, the
// window's path deciding which one does the work.
static const char kKDMainTitle[] = "Vellumgraph Diagram Flowchart Software";
static const char kKDSettings[] = "Settings";
static const char kKDDefaultStatusText[] = kLMainWindowProductName " " kLQNVAppVersionText;

// While this is null, KDFreeSpace asks LFile::GetDriveFreeSpace. A function stored here answers in
// its place, in bytes, because KDAskForRoom compares the answer with a byte count.
uint64_t (*gKDFreeSpaceQuery)(const char* folder) = nullptr;

// --- Small helpers ---

static int KDAsk(GtkWidget* parent, const char* text, const char* caption, const char* b1, const char* b2,
                 const char* b3, int64_t style = kLAlertStyleWarning)
{
    // A null second or third button text is passed on as an empty text. Callers compare the result
    // with the button's position, so 1 means b1 and 3 means b3; a caller should treat other values
    // as a refusal, as CloseDocument does.
    LAlert alert(parent, text, caption);
    alert.style = style;
    LAlert::CopyText(alert.button1Text, b1);
    LAlert::CopyText(alert.button2Text, b2 ? b2 : "");
    LAlert::CopyText(alert.button3Text, b3 ? b3 : "");
    return alert._Run();
}

// The format must take exactly one string. Text from elsewhere goes in as value and never as
// format, so a percent sign in a file name is shown as it is. A null value prints as empty, and
// the line is cut at 1023 bytes.
static void KDTell(GtkWidget* parent, const char* format, const char* value, const char* caption)
{
    char line[1024];
    snprintf(line, sizeof line, format, value ? value : "");
    (void)KDAsk(parent, line, caption, "OK", nullptr, nullptr, kLAlertStyleInformational);
}

// Turns the tag that KDTag wrote back into the window pointer. The tab does not own the window, so
// a tab must be gone before its window is deleted; RemoveDocumentWindow keeps that order.
static KDDocumentWindow* KDTabDocument(const LTab* tab)
{
    return tab ? reinterpret_cast<KDDocumentWindow*>(static_cast<uintptr_t>(tab->dataTag)) : nullptr;
}

// The tag is the window's address, which makes it unique among open documents. It relies on
// unsigned long being as wide as a pointer, as it is on 64-bit Linux.
static unsigned long KDTag(const KDDocumentWindow* window)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window));
}

static std::string KDLower(const char* text)
{
    std::string s = text ? text : "";
    // The cast matters where char is signed: tolower is undefined for negative values other than
    // EOF, and bytes of UTF-8 text above 127 would be negative.
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension of path, with its dot, in lower case ("" when it has none).
static std::string KDExtensionLower(const char* path)
{
    char extension[260];
    if (!path || LFile::_GetFileExtensionFromPath(extension, path) < 0) return "";
    return KDLower(extension);
}

// The file part of path, extension included.
static std::string KDFilePart(const char* path)
{
    char file[260];
    if (!path || !LFile::_GetFileFromPath(file, path)) return path ? path : "";
    return file;
}

// Whether the two paths name the same file: the same text, or the same device and inode.
static bool KDSameFile(const char* a, const char* b)
{
    // An empty path matches nothing, so documents that have no file yet are never taken for the
    // file being opened.
    if (!a || !b || !a[0] || !b[0]) return false;
    if (strcmp(a, b) == 0) return true;
    struct stat sa, sb;
    // stat follows symbolic links, so a link and its target count as one file. If either path
    // cannot be examined, the two are treated as different.
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Layout lengths are given in character widths and so scale with the font. Adding 0.5 before the
// cut rounds to the nearest pixel: 5 units of 7.3 pixels give 36.5, then 37. This rounding is
// right for lengths of zero or more.
static int KDUnitsX(const MainDialog& w, float k)
{
    return int(k * w.fCharWidthPixels + 0.5f);
}

static int KDUnitsY(const MainDialog& w, float k)
{
    return int(k * w.fCharHeightPixels + 0.5f);
}

// Ribbon tab 4 is the one that has the chart panel beside the document; the other tabs have the
// side panel there. SetCurrentDocument and KDLeaveFullScreen choose the panel by this test.
static bool KDGraphTabCurrent(const MainDialog& w)
{
    return w.GetCurrentTab() == 4;
}

static bool KDInFullScreen(const MainDialog& w)
{
    return w.fullScreen.bEntered;
}

// A ribbon item's state; while the ribbon is not built, the items that need a document follow
// whether one is open.
static bool KDRibbonItemDisabled(const MainDialog& w, int command)
{
    if (!w.currentDocumentWindow) return true;
    // With a document open, an item counts as disabled only when the ribbon exists, reports the
    // item as off and has a tab past the first selected. In the other cases the command is let
    // through.
    return w.pImpl && !w.IsToolBarItemEnabled(command) && w.GetCurrentTab() > 0;
}

// The side panel and the chart panel: their shown state and the side panel's catalogue.
void MainDialog::ShowSidePanel(bool show)
{
    // The state is recorded even when there is no panel yet. SetCurrentDocument reads it to decide
    // whether the panel still has to be shown.
    sidePanelShown = show;
    if (KDSymbolPanel* panel = SidePanel()) panel->ShowWindow(show);
}

static void KDShowSidePanel(MainDialog& w, bool show)
{
    w.ShowSidePanel(show);
}

static void KDShowChartPanel(MainDialog& w, bool show)
{
    w.chartPanelShown = show;
    w.ShowChartPanel(show);
}

static int KDSidePanelWidth(const MainDialog& w)
{
    // The scroll bar's width is added on top of the cells, so the full number of columns fits
    // beside it.
    return KDUnitsX(w, float(kKDPanelColumns) * kKDPanelCellWidthUnits) + LMacWindow::GetScrollBarWidthPixels();
}

// Copies as much of text as fits, without splitting a UTF-8 character. With size 4 and the bytes
// a, b, C3, A9, z, the cut starts at 3, finds the continuation byte A9 there and steps back to 2,
// so "ab" is stored. The size must be at least 1, for the closing zero.
static void KDCopyCut(char* out, size_t size, const char* text)
{
    size_t n = strlen(text);
    if (n >= size) {
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    memcpy(out, text, n);
    out[n] = 0;
}

// --- Layout and the hint bar ---

struct KDHintButton {
    int id;
    // Image numbers by toggle state, the first pair for the light theme and the second for the
    // dark one. The last button uses the same pair for both themes.
    int on, off, darkOn, darkOff;
    // The tip names what a click will do, so tipOn, shown while the toggle is on, speaks of
    // turning it off.
    const char* tipOn;
    const char* tipOff;
};
// Left to right.
static const KDHintButton kKDHintButtons[5] = {
    {1703, 434, 433, 606, 607, "Turn off page view", "Turn on page view"},
    {1702, 427, 428, 600, 601, "Turn off auto connect new symbols", "Turn on auto connect new symbols"},
    {1701, 431, 432, 604, 605, "Hide grid", "Show grid"},
    {1700, 438, 437, 602, 603, "Turn off snap to grid", "Turn on snap to grid"},
    {1704, 436, 435, 436, 435, "Turn off Snap to object", "Turn on Snap to object"},
};

// The default case answers for 1704. A button added to kKDHintButtons needs its own case here, or
// it would show the state of snapping to objects.
static bool KDHintToggle(const MainDialog& w, int id)
{
    switch (id) {
    case 1703: return w.pageView;
    case 1702: return w.autoConnect;
    case 1701: return w.showGrid;
    case 1700: return w.snapToGrid;
    default: return w.snapToObjects;
    }
}

// The buttons have to be added first, because the images and tips set afterwards find them by id.
void MainDialog::InitButtonforNewStsBar()
{
    LButtonFlags flags;
    flags.nImageType = 1;
    for (const KDHintButton& b : kKDHintButtons) AddButton(b.id, "", flags);
    SetImageforNewStsBar();
    UpdateToolTipforNewStsBar();
}

// Reads the theme and the toggles afresh on each call, so it has to run again after either
// changes; LayoutNewStatusBar does so on every layout it carries out.
void MainDialog::SetImageforNewStsBar()
{
    const bool dark = IsDarkThemeOn();
    for (const KDHintButton& b : kKDHintButtons) {
        const bool on = KDHintToggle(*this, b.id);
        SetButtonImage(b.id, dark ? (on ? b.darkOn : b.darkOff) : (on ? b.on : b.off));
    }
}

void MainDialog::UpdateToolTipforNewStsBar()
{
    LToolTip tip;
    for (const KDHintButton& b : kKDHintButtons)
        UpdateTool(tip, b.id, KDHintToggle(*this, b.id) ? b.tipOn : b.tipOff, nullptr, nullptr, 0);
}

// Hides the text and the buttons but leaves the bar's background and line alone; LayoutControls
// hides those two itself when no document is open.
void MainDialog::HideNewStatusBar()
{
    ShowControl(kMainHintBarText, false);
    for (const KDHintButton& b : kKDHintButtons) ShowControl(b.id, false);
}

void MainDialog::LayoutNewStatusBar(int left, int top, int right, int height)
{
    // While the info bar is shown, the hint bar is left exactly as it was, its recorded height and
    // width included.
    if (infoBar.IsShown()) return;
    ShowControl(kMainHintBarText, true);
    for (const KDHintButton& b : kKDHintButtons) ShowControl(b.id, true);
    const int e = KDUnitsX(*this, 5);
    // Five buttons of width e and one more e as a gap are kept free at the right. With left 200,
    // right 1200 and e 35, the text is 790 wide and ends at 990, and the first button starts at
    // 1025.
    const int w = right - left - 6 * e;
    const char* text = hintText.GetBuffer() ? hintText.GetBuffer() : "";
    const int line = text[0] ? KDUnitsY(*this, 2.4f) : KDUnitsY(*this, 3);
    const int q = HintBarHeight(text, w);
    // Once the text needs more than the minimum line, the buttons stop growing with the bar. With
    // characters 16 pixels high the line is 38: a text measured at 30 gives bar and buttons of 38,
    // while one measured at 60 gives a bar of 60 and buttons of 48.
    const int b = q > line ? KDUnitsY(*this, 3) : q;
    // The bar is set against the bottom of the given area, so a taller hint grows upwards and
    // takes its room from the documents.
    const int T = top + height - q;
    // 1704 at the right end, then 1700, 1701, 1702 and 1703 leftwards.
    for (int i = 0; i < 5; ++i) MoveControlPixels(kKDHintButtons[i].id, right - (5 - i) * e, T, e, b);
    MoveControlPixels(kMainHintBarBackground, left, T, w, q);
    MoveControlPixels(kMainHintBarText, left, T, w, q);
    // The line starts at 0 and not at left, so it also runs beneath the side panel.
    MoveControlPixels(kMainHintBarLine, 0, T + q, right, 1);
    ShowControl(kMainHintBarBackground, true);
    ShowControl(kMainHintBarLine, true);
    // LayoutControls subtracts this height from the documents' area straight after this call, so
    // the bar has to be laid out before the document windows. ShowHints compares both stored
    // values with a new text to see whether a fresh layout is needed.
    nHintBarHeight = q;
    nHintBarWidth = w;
    SetImageforNewStsBar();
    UpdateToolTipforNewStsBar();
}

// The layout and ShowHints both measure through this method, and so agree on when the height
// changes. An empty text gives a bar of 3 units; other text gives at least 2.4 units and more if
// it wraps. The width is raised to 1 because a narrow window can make it zero or negative.
int MainDialog::HintBarHeight(const char* text, int width)
{
    const int line = text[0] ? KDUnitsY(*this, 2.4f) : KDUnitsY(*this, 3);
    return text[0] ? std::max(line, MeasureTextHeight(kMainHintBarText, text, std::max(width, 1))) : line;
}

void MainDialog::ShowHints(const char* text)
{
    // Null means that there is no hint: the status bar gets its default text and the hint bar
    // keeps what it shows.
    if (!text) {
        StatusBarSetText(kKDDefaultStatusText, 0);
        return;
    }
    // A hint that arrives while the info bar is up is dropped without being stored, so the same
    // text is not mistaken for a repeat when it comes again later.
    if (infoBar.IsShown()) return;
    if (hintText.GetBuffer() && strcmp(hintText.GetBuffer(), text) == 0) return;
    // The text is stored before any new layout, because LayoutNewStatusBar measures hintText and
    // not the control.
    hintText = text;
    SetText(kMainHintBarText, text);
    // The field redraws its text; the window is laid out again only for a bar of another height.
    if (currentDocumentWindow && HintBarHeight(text, nHintBarWidth) != nHintBarHeight) (void)RelayoutControls(*this);
}

// Works from the outside in: the bars at the edges are placed first, and x, y and the heights
// passed on tell the next step what is left. The steps cannot be reordered freely, since each one
// starts from the values the one before it left.
void MainDialog::LayoutControls(int width, int height)
{
    // 1. The status bar's parts; the zoom controls serve an open document only.
    const int parts[2] = {width - StatusBarGetZoomControlWidthPixels(), -1};
    StatusBarSetParts(2, parts);
    StatusBarEnableZoomControl(currentDocumentWindow != nullptr);

    // 2. Ribbon at the top, status bar and info bar at the bottom.
    int x = 0, y = 0, w = width, extra = 0;
    const bool full = KDInFullScreen(*this);
    // The arguments are passed on so that y ends below the ribbon. In full screen the call is
    // skipped, and y gets a small fixed margin further down instead.
    if (!full) TabbedToolBarLayout(y, w, extra);
    int sw = width, sh = height;
    LStatusBar::StatusBarLayout(hView, sw, sh);
    // The info bar starts from the height the status bar has left, so ih ends above both of them.
    int ix = 0, iy = 0, iw = width, ih = sh;
    infoBar.Layout(ix, iy, iw, ih);
    // 3. In full screen the ribbon is hidden.
    if (full) y = KDUnitsY(*this, 0.59f);
    const int r = ih - y;

    // 4. Without a document the logo takes the whole area.
    if (!currentDocumentWindow) {
        // This branch returns before the hint bar's layout, so everything that belongs to the bar,
        // its background and line included, has to be hidden here.
        HideNewStatusBar();
        ShowControl(kMainHintBarBackground, false);
        ShowControl(kMainHintBarLine, false);
        MoveControlPixels(kMainLogoBackground, x, y, width, r);
        return;
    }

    // 5. The side panel (or the chart panel) and its splitter.
    if (!full) {
        const int p = KDSidePanelWidth(*this);
        sidePanelRect[0] = x;
        sidePanelRect[1] = y;
        sidePanelRect[2] = p;
        sidePanelRect[3] = r;
        MoveControlPixels(kMainCatalogueAnchor, x, y, p, KDUnitsY(*this, 7.05f));
        if (KDSymbolPanel* panel = SidePanel()) panel->MovePixels(x, y, p, r);
        // The chart panel gets the same rectangle as the side panel. Which of the two is visible
        // is decided elsewhere, so both are kept in place here.
        LayoutChartPanel(x, y, p, r);
        x += p;
        MoveControlPixels(kMainPanelSplitter, x, y, 1, r);
        if (pPanelSplitter) pPanelSplitter->Update();
        x += 1;
    }

    // 6. The tab bar.
    const int t = KDUnitsY(*this, 1.53f);
    MoveControlPixels(kMainTabBar, x, y, width - x, t);
    y += t;

    // 7. The documents' height.
    int left;
    if (!full) {
        left = r - t;
    } else {
        // Full screen measures from the window's whole height again, because r already has the
        // status and info bars taken off. With height 1080, control 800 visible at scale 2 and
        // characters 20 pixels high, this gives 1080 - 60 - 31 - 12 = 977.
        int client = height;
        if (GtkWidget* bar = GetControlHandle(hView, 800); bar && IsWindowVisible(bar))
            client -= int(30 * GetBackingScaleFactor());
        left = client - t - KDUnitsY(*this, 0.59f);
    }

    // 8. The hint bar at the bottom of that area.
    LayoutNewStatusBar(x, y, width, left);

    // 9. Every document window, current or not, at the same place.
    for (KDDocumentWindow* d = pDocuments; d; d = d->next) d->MovePixels(x, y, width - x, left - nHintBarHeight);
}

// The two halves of the full-screen toggle.
static void KDEnterFullScreen(MainDialog& w)
{
    // Does not lay out the window itself; CmToggleFullScreenMode does that after either half of
    // the toggle.
    if (!w.pDocuments) return;
    // An operation in progress is finished before the panels go and the document's window changes
    // size under it.
    if (KDDocumentWindow* d = w.currentDocumentWindow) d->editor.FinishOperation();
    w.tabBar.ShowNewTabButton(false);
    KDShowSidePanel(w, false);
    w.ShowControl(kMainRibbon, false);
    w.ShowControl(kMainPanelSplitter, false);
    if (KDGraphTabCurrent(w)) KDShowChartPanel(w, false);
    w.SetToolBarItemImage(6000, w.IsDarkThemeOn() ? 546 : 545);
    w.SetToolBarItemTip(6000, "Exit Full screen");
    // Calls the base class's CmOpen by its full name. Without the qualifier, MainDialog::CmOpen
    // would run and put up the file panel.
    w.LMainWindow::CmOpen();
    w.fullScreen.Enter(false);
}

// The caller has to lay the window out afterwards, as CmToggleFullScreenMode and KDAfterClose do.
static void KDLeaveFullScreen(MainDialog& w)
{
    w.tabBar.ShowNewTabButton(true);
    w.SetToolBarItemImage(6000, w.IsDarkThemeOn() ? 547 : 481);
    w.SetToolBarItemTip(6000, "Enter Full screen");
    w.fullScreen.Exit();
    w.ShowControl(kMainRibbon, true);
    // KDAfterClose comes here with no document left; the splitter and the panels then stay hidden,
    // since there is nothing for them to serve.
    if (w.currentDocumentWindow) {
        w.ShowControl(kMainPanelSplitter, true);
        if (KDGraphTabCurrent(w))
            KDShowChartPanel(w, true);
        else
            KDShowSidePanel(w, true);
    }
}

void MainDialog::CmToggleFullScreenMode()
{
    // The same test stands behind the disabled ribbon item, so a shortcut cannot enter or leave
    // full screen without a document either. KDAfterClose therefore has to leave it when the last
    // document goes.
    if (KDRibbonItemDisabled(*this, 6000)) {
        ShowToolNotEnabledDialog("Open an existing project or add a new diagram to start using the Full Screen tool");
        return;
    }
    if (!KDInFullScreen(*this))
        KDEnterFullScreen(*this);
    else
        KDLeaveFullScreen(*this);
    (void)RelayoutControls(*this);
}

// --- Documents and tabs ---

void MainDialog::GetNewDocumentName(char* name)
{
    // The buffer must hold kLFilePathSize characters, as the callers' buffers do.
    if (!name) return;
    name[0] = 0;
    // A stored number of 0, or none at all, restarts the count. The first call then names the
    // document with 0 and stores 1; the next call finds 1, keeps the count and uses 1.
    if (LUserSettingGet<int>(kKDSettings, "AutoNumber", 0) == 0) nNewDocumentCount = 0;
    const int number = nNewDocumentCount;
    char numberText[32];
    snprintf(numberText, sizeof numberText, "%d", number);
    (void)LUserSettingSetString(kKDSettings, "AutoNumber", numberText);

    LStringLongTemplate<char> pattern;
    // Existence is tested apart from the value, so a pattern stored as empty is used as it is and
    // not replaced by the default one.
    if (LUserSettingTestExists(kKDSettings, "DefaultFileName"))
        (void)_LUserSettingGetString(kKDSettings, "DefaultFileName", "", pattern);
    else
        pattern = "Untitled_%autonumber%";

    KDGeneralSettingsPage::GetFileName(pattern.GetBuffer() ? pattern.GetBuffer() : "", name, unsigned(number));

    ++nNewDocumentCount;
    snprintf(numberText, sizeof numberText, "%d", nNewDocumentCount);
    (void)LUserSettingSetString(kKDSettings, "AutoNumber", numberText);
}

// Returns a window that is in the list and has a tab, but is hidden and not current. The caller
// has to pass it to SetCurrentDocument, after filling in whatever that method reads from the
// document.
KDDocumentWindow* MainDialog::CreateDocument(const char* name)
{
    KDDocumentWindow* window = new KDDocumentWindow(this);
    window->Init(*this);
    window->ShowWindow(false);
    // New windows go to the head, so the list runs from the newest to the oldest. CloseDocument
    // relies on this when it picks a neighbour.
    window->next = pDocuments;
    pDocuments = window;
    (void)tabBar.AddTab(name ? name : "", KDTag(window));
    // The new name may equal that of an open tab, in which case both need a number now.
    UpdateTabsSuperscript();

    KDEditor& editor = window->editor;
    const KDSolidBrush white(LGuiColorAlpha(0xFFFF, 0xFFFF, 0xFFFF, 255));
    editor.SetDefaultSymbolFill(&white);
    KDStroke stroke;
    stroke.fWidth = 0.4f;
    stroke.pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    editor.SetDefaultSymbolStroke(&stroke);
    // The same black stroke serves for connectors with half the width, 0.2 against 0.4.
    stroke.fWidth = 0.2f;
    editor.SetDefaultConnectorStroke(&stroke);
    const LRichTextArea text;
    editor.SetDefaultText(&text);

    editor.UpdateDocument();
    window->SetFocus(kKDDocumentWindowView);
    return window;
}

// Null is allowed and means that no document is open. Calling with the window that is already
// current does nothing at all, so this cannot be used to refresh the display.
void MainDialog::SetCurrentDocument(KDDocumentWindow* window)
{
    if (window == currentDocumentWindow) return;
    CloseModeless();
    // The old window is hidden while it is still known as current; document windows share one
    // place, so two visible ones would cover each other.
    if (KDDocumentWindow* previous = currentDocumentWindow) previous->ShowWindow(false);
    currentDocumentWindow = window;
    const bool full = KDInFullScreen(*this);
    if (window) {
        window->ShowWindow(true);
        window->SetFocus(kKDDocumentWindowView);
        window->editor.view->RestoreCursor();
        tabBar.SelectTabWithDataTag(KDTag(window));
        sidePanelCatalogue = window->editor.document->nCatalogueType;
        // Outside full screen the window's layout below lays the panel out.
        if (KDSymbolPanel* panel = SidePanel()) panel->SetCatalogue(sidePanelCatalogue, full);
        if (!sidePanelShown && !full) KDShowSidePanel(*this, true);
        // Done before the test of the ribbon tab below, so that a document with catalogue 35 comes
        // up with the chart panel.
        if (sidePanelCatalogue == 35) SetTabToolBarCurSel(4);
    } else {
        KDShowSidePanel(*this, false);
    }
    // Three outcomes: neither panel without a document or in full screen, the chart panel on
    // ribbon tab 4, and the side panel otherwise. The one not wanted is hidden as well, because
    // both occupy the same rectangle.
    if (!window || full) {
        KDShowChartPanel(*this, false);
    } else if (KDGraphTabCurrent(*this)) {
        KDShowSidePanel(*this, false);
        SelectChartPanelCatalogue();
        KDShowChartPanel(*this, true);
    } else {
        KDShowChartPanel(*this, false);
        KDShowSidePanel(*this, true);
    }
    ShowControl(kMainTabBar, window != nullptr);
    ShowControl(kMainLogoBackground, window == nullptr);
    (void)RelayoutControls(*this);
    RedrawWindow();
    EnableControls();
    UpdateDocumentWindow();
    // The document's editor supplies its own hint; without a document the null reaches the main
    // window, which puts the default text in the status bar.
    if (window)
        window->editor.ShowHints(nullptr);
    else
        ShowHints(nullptr);
    // A document shown for the first time fits the print area into the view as the window
    // finally lays it out: the hint just shown changes the height the first layout gave it.
    if (window && !window->shownAsCurrent) {
        // Set once for each window, so coming back to a tab later keeps the zoom the user chose.
        window->shownAsCurrent = true;
        if (window->editor.view->ZoomToPrintArea()) UpdateDocumentWindow();
    }
}

// Numbers the tabs that share a text, in tab order, and clears the number of those that are alone.
// Tabs A, B, A become A with 1, B without a number and A with 2. The text is compared with its
// star, so "*A" and "A" differ; whatever changes a tab's text has to call this again.
void MainDialog::UpdateTabsSuperscript()
{
    std::vector<std::string> texts;
    for (LTab* tab = tabBar.pFirstTab; tab; tab = tab->next)
        texts.push_back(tab->text.GetBuffer() ? tab->text.GetBuffer() : "");
    unsigned index = 0;
    std::vector<std::pair<std::string, int>> counts;
    for (LTab* tab = tabBar.pFirstTab; tab; tab = tab->next, ++index) {
        const std::string& text = texts[index];
        if (std::count(texts.begin(), texts.end(), text) < 2) {
            tabBar.ClearTabSuperscriptText(*tab);
            continue;
        }
        int n = 1;
        bool found = false;
        // The counter for a text is created at its first tab with 1, and each later tab with that
        // text takes the next number.
        for (auto& c : counts)
            if (c.first == text) {
                n = ++c.second;
                found = true;
            }
        if (!found) counts.push_back({text, 1});
        char number[16];
        snprintf(number, sizeof number, "%i", n);
        (void)tabBar.SetTabSuperscriptText(*tab, number);
    }
}

void KDMakeNewDocumentCurrent(MainDialog& w, KDDocumentWindow* window)
{
    // The catalogue is stored first because SetCurrentDocument reads it from the document to set
    // up the panel.
    window->editor.document->nCatalogueType = LUserSettingGet<int>(kKDSettings, "CurrentCatalogType", 0);
    w.SetCurrentDocument(window);
    w.EnableToolBarItem(6000, true);
    if (!KDInFullScreen(w)) w.ShowControl(kMainPanelSplitter, true);
}

void MainDialog::CmNewBlank()
{
    // Pending work in the current document is finished while that document is still the current
    // one.
    if (KDDocumentWindow* d = currentDocumentWindow) d->editor.Finish();
    char name[kLFilePathSize];
    GetNewDocumentName(name);
    KDMakeNewDocumentCurrent(*this, CreateDocument(name));
}

void MainDialog::CmOpen()
{
    char folder[kLFilePathSize] = {};
    char documents[kLFilePathSize] = {};
    // If the documents folder cannot be found, the default becomes an empty string and not
    // whatever the call left in the buffer.
    if (!LFile::GetUserDocumentsFolder(documents)) documents[0] = 0;
    (void)LUserSettingGetString(kKDSettings, "DefaultFolder", documents, folder);
    LFile::BrowseMultiplePaths paths;
    // Label and pattern are separate strings, each closed by a zero. The literal's own terminator
    // follows the last of them and makes the second zero that ends the list.
    static const char kFilter[] = "Vellumgraph Diagram (.vgd)\0*.vgd\0";
    if (!LFile::BrowseMultipleReadFiles(hView, paths, "Open", folder, kFilter, ".vgd", nullptr, nullptr, nullptr))
        return;
    for (uint64_t i = 0; i < paths.GetCount(); ++i) {
        const char* path = paths.Get(i);
        if (!path) continue;
        // A file that fails is reported by itself, and the loop goes on with the remaining ones.
        if (!LoadDocument(path)) KDTell(hView, "Unable to open %s", KDFilePart(path).c_str(), "Open file");
        char parent[kLFilePathSize];
        // The folder is remembered whether or not the file opened, so the next panel starts where
        // the user last chose something.
        if (LFile::_GetFolderFromPath(parent, path)) (void)LUserSettingSetString(kKDSettings, "DefaultFolder", parent);
    }
}

// A descriptor closed on every way out.
struct KDFileDescriptor {
    // -1 means that there is nothing to close. The struct must not be copied, since both copies
    // would close the same descriptor.
    int fd = -1;
    // Closing the descriptor also gives up the shared lock that KDLoadDocument takes on the file,
    // so none of its early returns needs to unlock.
    ~KDFileDescriptor()
    {
        if (fd >= 0) close(fd);
    }
};

bool KDContinueLaterVersion(GtkWidget* parent, const char* path)
{
    char line[1024];
    snprintf(line, sizeof line,
             "File \"%s\" was created by a later version of Vellumgraph. It may not be loaded correctly. Do you "
             "want to continue?",
             path ? path : "");
    // Any answer other than Continue counts as a refusal.
    return KDAsk(parent, line, "Warning", "Continue", "Cancel", nullptr) == 1;
}

// Opens the document file at path in a new tab. An autosave copy being recovered takes the
// name of the document it was saved from and stays out of the recent-file list.
static bool KDLoadDocument(MainDialog& w, const char* path, bool recovering);

bool MainDialog::LoadDocument(const char* path)
{
    return KDLoadDocument(*this, path, false);
}

static bool KDLoadDocument(MainDialog& w, const char* path, bool recovering)
{
    // False means that no tab was made; each such return comes before CreateDocument. True also
    // covers a file that is already open and a damaged one opened as a copy, because the user has
    // been told about those here. The length check guards the fixed path buffers used below.
    if (!path || !path[0] || strlen(path) >= kLFilePathSize) return false;
    for (KDDocumentWindow* d = w.pDocuments; d; d = d->next)
        if (KDSameFile(d->path, path)) {
            KDTell(w.hView, "File is already opened: \r\n%s", path, "Open Diagram");
            return true;
        }

    KDFileDescriptor file;
    file.fd = open(path, O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) return false;
    struct stat st;
    // The open descriptor is examined and not the path, so the file tested is the one read even if
    // the name is given to another file meanwhile. Folders and devices are refused.
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A file another program keeps locked is read all the same once the wait is over.
    (void)flocktimed(file.fd, LOCK_SH, 3000);
    LInputStreamFile input;
    input.SetDescriptor(file.fd);
    LVector<unsigned char> bytes;
    // The whole file is read into memory before parsing, so the reader below does not depend on
    // the file any more.
    if (!KDReadRestOfFile(input, bytes)) return false;
    LInputStreamBuffer stream(bytes.data, bytes.size);
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, kKDStreamApplicationId)) return false;
    if (reader.nApplicationVersion >= 6 && !KDContinueLaterVersion(w.hView, path)) return false;

    char name[kLFilePathSize];
    if (!LFile::_GetFileNameFromPath(name, path)) name[0] = 0;
    static const char kAutoSaveSuffix[] = ".autosave";
    const size_t length = strlen(name), suffix = sizeof kAutoSaveSuffix - 1;
    // Nine characters are cut, so "plan.autosave" becomes "plan". The name must be longer than the
    // suffix, or nothing would be left of it.
    if (recovering && length > suffix && strcmp(name + length - suffix, kAutoSaveSuffix) == 0)
        name[length - suffix] = 0;
    KDDocumentWindow* window = w.CreateDocument(name);
    KDEditor& editor = window->editor;
    KDLoad(reader, editor.document, editor.view, path);
    // Close is reached only if no error came up before, and its own result counts too. Whatever
    // was read stays in the document either way.
    const bool whole = reader.IsOk() && reader.Close();
    // What a damaged file held becomes an untitled copy, which Save does not write over the file.
    if (LTab* tab = whole ? nullptr : w.tabBar.GetTabWithDataTag(KDTag(window))) {
        w.GetNewDocumentName(name);
        (void)w.tabBar.SetTabText(*tab, name);
    }
    editor.view->SetIndividualLineJump();
    editor.UpdateDocument();
    // The flag is set after UpdateDocument, so the state that counts is the one of the file just
    // read.
    editor.document->bSaved = whole;
    if (whole)
        KDMarkTabSaved(w, window);
    else
        KDMarkTabUnsaved(w, window);

    w.SetCurrentDocument(window);
    // A damaged file leaves the path empty, and SaveDocument then asks for a place to write to.
    if (whole) (void)window->SetPath(path);
    w.UpdateTabsSuperscript();
    w.LMainWindow::CmOpen();
    if (!recovering && whole) w.RecentFileListAdd(path);
    w.EnableToolBarItem(6000, true);
    if (!whole)
        KDTell(w.hView,
               "File %s is damaged or incomplete. What could be read has been opened as an untitled copy; the file "
               "was left as it is.",
               KDFilePart(path).c_str(), "Open file");
    return true;
}

void MainDialog::EvLoadFile(const char* path)
{
    (void)LoadDocument(path);
    // The welcome is suppressed even when the file could not be opened, since the user did ask for
    // a file.
    bShowWelcome = false;
}

void MainDialog::EvRecentFileOpen(const char* path)
{
    if (!LoadDocument(path)) KDTell(hView, "File Not Found %s", path, "File Not Found");
}

void MainDialog::EvDropFiles(LDroppedFileData& data)
{
    LDroppedFilesIterator it(data, false);
    std::vector<std::string> paths;
    for (; it.IsValid(); it.Next()) paths.push_back(it.path);
    // These pointers lead into the strings of paths, which must not grow or change until DropFiles
    // has returned.
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    DropFiles(list.data(), unsigned(list.size()));
    if (it.refused && it.refusedMessage.GetBuffer())
        KDTell(hView, "%s", it.refusedMessage.GetBuffer(), "Error");
}

void MainDialog::DropFiles(const char* const* paths, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const char* path = paths[i];
        if (LoadDocument(path)) continue;
        // A picture goes into the document that is current at this moment, which may be one opened
        // earlier in this same loop. With no document open, pictures are refused.
        if (currentDocumentWindow && IsValidImage(path) && ImportImage(path)) continue;
        KDTell(hView, "File %s can not be opened.", path, "Error");
    }
}

// Entries are in lower case with their dot, the form KDExtensionLower returns. The size must match
// the number of entries: a slot left over would be null, and EvRunArguments compares each slot
// with a std::string.
static const char* const kKDArgumentImageExtensions[46] = {
    ".psd", ".tga", ".gif", ".jpeg", ".jpg", ".jp2", ".bmp", ".ico", ".pcx", ".png", ".pbm", ".pgm",
    ".ppm", ".pnm", ".pgf", ".arw", ".cr2", ".crw", ".dcr", ".dng", ".erf", ".kdc", ".mef", ".mos",
    ".mrw", ".nef", ".nrw", ".orf", ".pef", ".ptx", ".r3d", ".raf", ".raw", ".rw2", ".srf", ".srw",
    ".x3f", ".ras", ".tiff", ".tif", ".wbmp", ".webp", ".svg", ".emf", ".wmf", ".icns",
};

// What closing the last documents also does: Full Screen follows whether one is left.
static void KDAfterClose(MainDialog& w)
{
    if (w.currentDocumentWindow) {
        w.EnableToolBarItem(6000, true);
        return;
    }
    // Full screen cannot outlast the last document, because CmToggleFullScreenMode refuses to run
    // without one and the ribbon would stay hidden.
    if (KDInFullScreen(w)) {
        KDLeaveFullScreen(w);
        (void)w.RelayoutControls(w);
    }
    w.EnableToolBarItem(6000, false);
    w.ShowControl(kMainPanelSplitter, false);
}

void MainDialog::EvRunArguments(const char* const* argv, int argc)
{
    // Recovery comes before the argument, so the file named on the command line is opened last and
    // ends up in front of the recovered documents.
    TryRecoverAutoSave();
    if (argc >= 2 && argv && argv[1]) {
        const char* path = argv[1];
        const std::string extension = KDExtensionLower(path);
        bool image = false;
        for (const char* e : kKDArgumentImageExtensions)
            if (extension == e) image = true;
        bool ok;
        if (image) {
            // A picture needs a document to go into, so a blank one is made first. It is
            // remembered in made and closed again if the import fails.
            CmNewBlank();
            KDDocumentWindow* made = currentDocumentWindow;
            ok = ImportImage(path);
            if (!ok && made) {
                (void)CloseDocument(made);
                KDAfterClose(*this);
            }
        } else {
            ok = LoadDocument(path);
        }
        bShowWelcome = false;
        if (!ok) KDTell(hView, "Unable to open %s", KDFilePart(path).c_str(), "Open file");
    }
    TimerSet(kMainWelcomeTimer, 50);
}

void MainDialog::TryRecoverAutoSave()
{
    // The flag is set before anything else happens, so the question is put at most once in a run.
    if (bRecoveryDone) return;
    bRecoveryDone = true;
    char folder[kLFilePathSize];
    if (KDGetAutoSaveFolder(folder) && LFile::TestFolderExists(folder)) {
        std::vector<std::string> files;
        if (DIR* dir = opendir(folder)) {
            while (dirent* entry = readdir(dir)) {
                if (!LFile::IsMatch("*.vgd", entry->d_name)) continue;
                const std::string path = std::string(folder) + "/" + entry->d_name;
                struct stat st;
                if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
                files.push_back(path);
            }
            closedir(dir);
        }
        // readdir gives entries in no particular order; sorting makes the order of the recovered
        // tabs repeatable.
        std::sort(files.begin(), files.end());
        if (!files.empty()) {
            const bool recover =
                KDAsk(hView,
                      "Vellumgraph did not shut down properly the last time it was run. Would you like to recover "
                      "the files you were working on last time?",
                      "Recover work from last time?", "Recover", "Discard", nullptr) == 1;
            // Ended from outside while asking: the copies wait for the next start.
            if (bEndingWithoutQuestions) return;
            for (const std::string& file : files) {
                const char* path = file.c_str();
                // Discard removes every copy found. A path that contains "autosave_backup" is
                // removed after Recover too and never opened.
                if (!recover || strstr(path, "autosave_backup")) {
                    (void)unlink(path);
                    continue;
                }
                // A copy that cannot be opened stays on disk, so it is found again at the next
                // start.
                if (!KDLoadDocument(*this, path, true) || !currentDocumentWindow) continue;
                KDDocumentWindow* d = currentDocumentWindow;
                // Loading gave the document the path of the autosave copy. It is cleared so that
                // Save asks for a real place and does not write into the copy.
                d->path[0] = 0;
                d->editor.document->bSaved = false;
                // Recovered work was never saved: no undo brings it back to a saved state.
                d->editor.commands.ForgetSaved();
                // The document remembers the copy it came from as its autosave file, so recovered
                // work is still on disk until it has been dealt with.
                KDCopyCut(d->autosavePath, sizeof d->autosavePath, path);
                KDMarkTabUnsaved(*this, d);
            }
        }
    }
    if (pDocuments) bShowWelcome = false;
    (void)LUserSettingSetString(kKDSettings, "AutoSaveAutoOpen", "1");
    EnableToolBarItem(6000, currentDocumentWindow != nullptr);
}

// Selects the tab at index and makes its document current.
static void KDSelectTab(MainDialog& w, int index)
{
    // An index without a tab changes nothing. The tab is selected before its document is made
    // current.
    if (LTab* tab = w.tabBar.GetTabAtIndex(unsigned(index))) {
        w.tabBar.SelectTabAtIndex(unsigned(index));
        w.SetCurrentDocument(KDTabDocument(tab));
    }
}

static int KDTabCount(const MainDialog& w)
{
    int n = 0;
    for (LTab* tab = w.tabBar.pFirstTab; tab; tab = tab->next) ++n;
    return n;
}

void MainDialog::CmTabNext()
{
    const int n = KDTabCount(*this);
    if (n < 2) return;
    const int i = tabBar.GetSelectedTabIndex();
    // Wraps round to the first tab after the last one, and also goes there when none is selected.
    // With three tabs, 0 leads to 1 and 2 leads to 0.
    KDSelectTab(*this, i < 0 || i + 1 >= n ? 0 : i + 1);
}

// Despite its name this steps to the tab before the selected one, and wraps to the last tab from
// the first. With three tabs, 2 leads to 1 and 0 leads to 2.
void MainDialog::CmTabLast()
{
    const int n = KDTabCount(*this);
    if (n < 2) return;
    const int i = tabBar.GetSelectedTabIndex();
    KDSelectTab(*this, i <= 0 ? n - 1 : i - 1);
}

void KDMarkTabSaved(MainDialog& w, KDDocumentWindow* window)
{
    LTab* tab = window ? w.tabBar.GetTabWithDataTag(KDTag(window)) : nullptr;
    const char* text = tab ? tab->text.GetBuffer() : nullptr;
    if (!text || text[0] != '*') return;
    // The remainder is copied into its own string first, because text points into the very tab
    // whose text is about to be replaced.
    const std::string rest = text + 1;
    (void)w.tabBar.SetTabText(*tab, rest.c_str());
    w.UpdateTabsSuperscript();
}

void KDMarkTabUnsaved(MainDialog& w, KDDocumentWindow* window)
{
    LTab* tab = window ? w.tabBar.GetTabWithDataTag(KDTag(window)) : nullptr;
    const char* text = tab ? tab->text.GetBuffer() : nullptr;
    // A tab that already has the star is left alone, so repeated changes do not pile up stars. An
    // empty text is not marked either.
    if (!text || !text[0] || text[0] == '*') return;
    const std::string marked = std::string("*") + text;
    (void)w.tabBar.SetTabText(*tab, marked.c_str());
    w.UpdateTabsSuperscript();
}

void MainDialog::PostDocumentCommand(KDDocumentWindow* window, int id)
{
    // The news names its document, which need not be the current one by the time a posted
    // command would arrive: the mark is set on that document's tab at once.
    if (id == kKDCommandDocumentSaved)
        KDMarkTabSaved(*this, window);
    else if (id == kKDCommandDocumentChanged)
        KDMarkTabUnsaved(*this, window);
}

void MainDialog::CmDocumentSaved()
{
    KDMarkTabSaved(*this, currentDocumentWindow);
}

void MainDialog::CmDocumentUnsaved()
{
    // Works on the current document, unlike PostDocumentCommand, which marks the tab of the window
    // it is given.
    KDMarkTabUnsaved(*this, currentDocumentWindow);
}

// --- Image import ---

bool KDImageImportVetoer::IsEnabled(LImageCodec codec, LImageIOType direction) const
{
    // SVG is accepted here whatever the general rule says, and in both directions; the other
    // formats are left to the base class.
    if (codec.id == kLImageCodecSVG) return true;
    return LImageCodecVetoer::IsEnabled(codec, direction);
}

bool KDImageCodecVetoer::IsEnabled(LImageCodec codec, LImageIOType direction) const
{
    // KDSaveFilter asks this one about saving, so this line is what puts SVG among the file types
    // of the save panel.
    if (codec.id == kLImageCodecSVG) return true;
    return LImageCodecVetoer::IsEnabled(codec, direction);
}

LProcessResult Process(LProcessInterface& job, KDLoadImageData& data)
{
    if (!data.image || !data.path) return LProcessResultFailure;
    static const LImageCodecVetoerDefault kBase;
    LProcessImageLoadFile load(data.path, 3000, &kBase, *data.image);
    // This is the overload for the file loading job, not a call of this function to itself.
    const LProcessResult result = Process(job, load);
    // Failure and cancelling both empty the image, so the caller never sees a partly read picture.
    if (result != LProcessResultSuccess) data.image->Destroy();
    return result;
}

LProcessResult Process(LProcessInterface& job, KDLoadVectorData& data)
{
    if (!data.image || !data.path) return LProcessResultFailure;
    const LProcessResult result = LVectorImageFileLoad(job, data.path, *data.image);
    // The reader refuses without a word: said as a refused raster picture is.
    if (result == LProcessResultFailure) job.SetError("The image could not be loaded.");
    return result;
}

bool MainDialog::IsValidImage(const char* path)
{
    LImageCodec codec;
    if (!path || !codec.InitFromFilePath(path)) return false;
    if (!codec.IsValid()) return false;
    if (codec.id == kLImageCodecSVG) return true;
    static const KDImageImportVetoer kImport;
    return kImport.IsEnabled(codec, kLImageIOTypeLoad);
}

// Runs a job record in the modal "Loading Image" dialog.
template <class T>
static LProcessResult KDRunLoadDialog(MainDialog& w, T& record)
{
    LProcessDialog<T> dialog("Loading Image");
    dialog.job = &record;
    // The result starts as a failure, so a dialog that does not open or ends without a result is
    // not taken for success. The record lives with the caller and must outlast the modal dialog.
    dialog.result = LProcessResultFailure;
    (void)dialog.Open(w.hView);
    return dialog.result;
}

// Keeps a symbol from shrinking to nothing: a picture one pixel wide would have a half size of
// 0.075 and gets 0.1.
static float KDHalfExtent(float v)
{
    return v < 0.1f ? 0.1f : v;
}

// True means that the operation for placing the picture has been installed in the current
// document's editor. On every false return the document has been given neither a symbol nor an
// image resource.
bool MainDialog::ImportImage(const char* path)
{
    KDDocumentWindow* window = currentDocumentWindow;
    if (!window || !path) return false;
    KDEditor& editor = window->editor;
    const std::string extension = KDExtensionLower(path);
    KDSymbol* symbol = nullptr;
    if (extension == ".svg" || extension == ".emf" || extension == ".wmf") {
        KDVectorImageSymbol* vector = new KDVectorImageSymbol;
        // The vector picture is read straight into the new symbol, so a failed or cancelled load
        // has to delete that symbol.
        KDLoadVectorData data{&vector->vecImage, path};
        if (KDRunLoadDialog(*this, data) != LProcessResultSuccess) {
            delete vector;
            return false;
        }
        // The factor gives half of the size: a drawing 200 wide has a half width of about 26.5 and
        // so measures about 53 in the document.
        vector->SetHalfSize(Vec2<float>(KDHalfExtent(vector->vecImage.width * 0.13229166f),
                                        KDHalfExtent(vector->vecImage.height * 0.13229166f)));
        symbol = vector;
    } else {
        // The picture is read aside; the document sees it only once it loaded.
        LImageBuffer pixels;
        KDLoadImageData data{&pixels, path};
        if (KDRunLoadDialog(*this, data) != LProcessResultSuccess) return false;
        const float w = float(pixels.GetWidthPixels()), h = float(pixels.GetHeightPixels());
        // The resource belongs to the document and the symbol merely refers to it. It is made
        // after the load has succeeded, so a refused picture leaves nothing behind.
        KDImageResource* resource = editor.document->CreateImageResource();
        resource->Assign(pixels);
        KDImageSymbol* image = new KDImageSymbol;
        image->imgInstance.pResource = resource;
        // For a picture of 200 by 100 pixels the half sizes are 15 and 7.5, which makes the symbol
        // 30 by 15.
        image->SetHalfSize(Vec2<float>(KDHalfExtent(w * 0.075f), KDHalfExtent(h * 0.075f)));
        symbol = image;
    }
    symbol->nFigureStates |= kKDFigureStateResized;

    editor.SetTool(kKDToolSymbol);
    editor.Finish();
    window->SetFocus(kKDDocumentWindowView);
    KDOperation* place = KDPlaceSymbolOperation(symbol);
    // Whatever operation the editor still holds is ended before the placing operation takes its
    // slot.
    editor.FinishOperation();
    editor.InstallOperation(place, false);
    editor.SetTool(kKDToolSymbol);
    return true;
}

// --- Saving and closing ---

bool MainDialog::SaveDocument(KDDocumentWindow* window)
{
    // True means that nothing stands in the way of going on, either because the file was written
    // or because there was nothing to save. False means that the save was refused, cancelled or
    // failed, and CloseDocument then keeps the document open.
    if (KDRibbonItemDisabled(*this, 1005)) {
        ShowToolNotEnabledDialog("Open an existing project or add a new diagram to start using the Save tool");
        return false;
    }
    if (!window) window = currentDocumentWindow;
    if (!window) return true;
    KDEditor& editor = window->editor;
    if (editor.document->bSaved) return true;
    // Without a path the save panel takes over. For a diagram, KDExportDocument sets the path and
    // calls back here, and since the path is then set the calls do not go round again.
    if (!window->path[0]) return KDExportDocument(*this, window, "vgd");
    // An operation in progress is suspended for the time of the write, unless it is capturing
    // keys.
    if (KDOperation* op = editor.operation; op && !op->IsCapturingKeys()) editor.CheckOperation(op->Suspend(&editor));
    const bool saved = window->Save();
    // The operation is read from the editor again and not kept from before the write, so one that
    // ended in between is not resumed.
    if (KDOperation* op = editor.operation) op->Resume(&editor);
    // A failed write leaves the document unsaved with its autosave copy; the writer told the user.
    if (!saved) return false;
    RecentFileListAdd(window->path);
    return true;
}

// The save panel's file types: the diagram, PDF, then every image format that can be written.
static void KDSaveFilter(LStringLongTemplate<char>& filter)
{
    // The text has zeros inside it, so it is appended by its size and not as a plain string. The
    // terminator is left off, because the image formats follow and the zero that ends the list is
    // added after them.
    static const char kFixed[] = "Vellumgraph Diagram (.vgd)\0*.vgd\0PDF File (.pdf)\0*.pdf\0";
    filter.Clear();
    (void)filter.Append(kFixed, sizeof kFixed - 1);
    LStringLongTemplate<char> images;
    LImageCodecFilterList list;
    static const KDImageCodecVetoer kWritable;
    // If the list of image formats cannot be built, the panel still offers the diagram and PDF.
    if (list.Init(images, kLImageIOTypeSave, kWritable) && images.GetBuffer())
        (void)filter.Append(images.GetBuffer(), images.GetLength());
    (void)filter.Append('\0');
}

static uint64_t KDFreeSpace(const char* folder)
{
    return gKDFreeSpaceQuery ? gKDFreeSpaceQuery(folder) : LFile::GetDriveFreeSpace(folder);
}

int KDAskForRoom(GtkWidget* view, const char* folder, uint64_t bytes)
{
    // A file takes whole blocks, and its folder entry may take one more.
    constexpr uint64_t kBlock = 4096;
    // Rounds up to whole blocks and adds one: 0 bytes need 4096, and 5000 bytes take two blocks
    // plus one, 12288.
    const uint64_t needed = ((bytes + kBlock - 1) / kBlock + 1) * kBlock;
    char message[kLFilePathSize + 160];
    snprintf(message, sizeof message,
             "Save failed due to insufficient free space. There is not enough room for the file in \"%s\".", folder);
    // The space is measured again after each answer, so trying again succeeds only once there
    // really is room. A folder with enough room brings up no dialog at all.
    while (KDFreeSpace(folder) < needed) {
        const int answer = LFileLowDiskSpaceDialogOpen(view, folder, nullptr, message);
        if (answer == LFileLowDiskSpaceDialog::kDoNotSave || answer == LFileLowDiskSpaceDialog::kChooseOtherLocation)
            return answer;
    }
    return LFileLowDiskSpaceDialog::kTryAgain;
}

// The size of the document's file, written to memory as the save writes it.
static uint64_t KDDocumentFileSize(KDEditor& editor)
{
    editor.UpdateDocument();
    LSizedArray<unsigned char> bytes;
    {
        // The inner block ends the writer and the stream before the size is read.
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        // A size of 0 makes KDAskForRoom ask for a single block, so a failure here does not by
        // itself stop the save.
        if (!writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return 0;
        KDSave(writer, editor.document, editor.view);
        (void)writer.Close();
    }
    return bytes.size;
}

bool KDExportDocument(MainDialog& w, KDDocumentWindow* window, const char* extension)
{
    // The extension of the path the user picks decides what is written; the extension argument is
    // merely the default handed to the panel. False also covers a cancelled panel.
    if (!window) return false;
    KDEditor& editor = window->editor;
    if (!editor.operation || !editor.operation->IsCapturingKeys()) editor.FinishOperation();
    // The extension is expected without its dot, as in "vgd".
    if (!extension || !extension[0] || extension[0] == '.') return false;

    char documents[kLFilePathSize] = {};
    if (!LFile::GetUserDocumentsFolder(documents)) documents[0] = 0;
    char folder[kLFilePathSize] = {};
    (void)LUserSettingGetString(kKDSettings, "DefaultFolder", documents, folder);
    char suggested[kLFilePathSize] = {};
    if (window->path[0]) {
        char name[kLFilePathSize], parent[kLFilePathSize];
        // The panel starts in the document's own folder, but only if all three calls succeed;
        // otherwise the folder stays the remembered one and no name is suggested.
        if (LFile::_GetFileNameFromPath(name, window->path) && LFile::_GetFolderFromPath(parent, window->path) &&
            LFile::_MakeFilePath(suggested, parent, name, ""))
            memcpy(folder, parent, sizeof folder);
    } else {
        LTab* tab = w.tabBar.GetTabWithDataTag(KDTag(window));
        std::string name = tab && tab->text.GetBuffer() ? tab->text.GetBuffer() : "";
        // Takes the star for unsaved changes off the tab text, so that it does not end up in the
        // suggested file name.
        if (name.find('*') != std::string::npos && !name.empty()) name.erase(0, 1);
        if (!LFile::_MakeFilePath(suggested, folder, name.c_str(), "")) suggested[0] = 0;
    }

    LStringLongTemplate<char> filter;
    KDSaveFilter(filter);
    char chosen[kLFilePathSize];
    memcpy(chosen, suggested, sizeof chosen);
    if (!LFile::BrowseSaveFilePathOverwrite(w.hView, chosen, "Save As", folder, filter.GetBuffer(), extension))
        return false;
    char chosenFolder[kLFilePathSize];
    if (!LFile::_GetFolderFromPath(chosenFolder, chosen)) chosenFolder[0] = 0;
    (void)LUserSettingSetString(kKDSettings, "DefaultFolder", chosenFolder);
    const std::string kind = KDExtensionLower(chosen);

    // Asked only when the file does not fit: a diagram's size is known once it is written to
    // memory; a picture or PDF needs at least a block.
    const int room = KDAskForRoom(w.hView, chosenFolder, kind == ".vgd" ? KDDocumentFileSize(editor) : 0);
    if (room == LFileLowDiskSpaceDialog::kDoNotSave) return false;
    // What is saved at the other place decides the result.
    if (room == LFileLowDiskSpaceDialog::kChooseOtherLocation) return KDExportDocument(w, window, extension);

    if (kind == ".vgd") {
        char previous[kLFilePathSize];
        // SetPath below replaces the path before the file has been written, so the old one is kept
        // to be put back if the save fails.
        memcpy(previous, window->path, sizeof previous);
        if (!window->SetPath(chosen)) return false;
        const bool wasSaved = editor.document->bSaved;
        // SaveDocument returns at once for a document that counts as saved, and Save As would then
        // write no file. The earlier value is restored when the save fails.
        editor.document->bSaved = false;
        if (!w.SaveDocument(window)) {
            // The document keeps the file it had.
            memcpy(window->path, previous, sizeof previous);
            editor.document->bSaved = wasSaved;
            return false;
        }
        char name[kLFilePathSize];
        // The file's name replaces the tab text as a whole, so a star goes with it. The numbers of
        // tabs with equal names are then worked out again.
        if (LTab* tab = w.tabBar.GetTabWithDataTag(KDTag(window)); tab && LFile::_GetFileNameFromPath(name, chosen))
            (void)w.tabBar.SetTabText(*tab, name);
        w.UpdateTabsSuperscript();
        return true;
    }
    if (kind == ".pdf") {
        w.ExportPDF(chosen, true);
        return true;
    }
    return w.ExportImage(chosen, "", "");
}

bool MainDialog::ExportDocument(const char* extension)
{
    return KDExportDocument(*this, currentDocumentWindow, extension);
}

// The document before window in the list (opened after it), or null.
static KDDocumentWindow* KDPredecessor(const MainDialog& w, const KDDocumentWindow* window)
{
    for (KDDocumentWindow* d = w.pDocuments; d; d = d->next)
        if (d->next == window) return d;
    return nullptr;
}

bool MainDialog::CloseDocument(KDDocumentWindow* window)
{
    // The result is the reverse of what one might expect: false means the document was closed, and
    // true means that it stays open or that there was none.
    if (!window) return true;
    if (KDDocumentWindow* current = currentDocumentWindow) current->editor.SetTool(kKDToolSelect);
    if (!window->editor.document->bSaved) {
        const int answer = KDAsk(hView, "Save before closing?", kKDMainTitle, "Save", "Cancel", "Discard");
        // Discard removes the autosave copy as well, so the dropped work is not offered for
        // recovery. Any answer but Save or Discard, and a save that did not succeed, keeps the
        // document open.
        if (answer == 3)
            window->DeleteAutoSave();
        else if (answer != 1 || !SaveDocument(window))
            return true;
    }
    // The neighbour is chosen while the window is still in the list. In the list C, B, A, with A
    // the oldest, closing C or A makes B current; closing the sole document passes null.
    if (window == currentDocumentWindow)
        SetCurrentDocument(window->next ? window->next : KDPredecessor(*this, window));
    RemoveDocumentWindow(window);
    return false;
}

void MainDialog::RemoveDocumentWindow(KDDocumentWindow* window)
{
    // Does not ask about unsaved work, which is the business of CloseDocument. Called for the
    // current window, it clears the pointer so that it does not lead to a deleted window.
    if (currentDocumentWindow == window) currentDocumentWindow = nullptr;
    // The tab goes first, because its tag is the window's address and would be left pointing at
    // nothing.
    tabBar.RemoveTabWithDataTag(KDTag(window));
    UpdateTabsSuperscript();
    window->Destroy();
    // The list is singly linked, so a window that is not at its head needs its predecessor to be
    // taken out. This happens before the deletion, while next can still be read.
    if (pDocuments == window) {
        pDocuments = window->next;
    } else if (KDDocumentWindow* before = KDPredecessor(*this, window)) {
        before->next = window->next;
    }
    window->next = nullptr;
    DeleteChildWindowSafe(window);
}

void MainDialog::CmClose()
{
    if (KDDocumentWindow* d = currentDocumentWindow) {
        (void)CloseDocument(d);
        EnableControls();
    }
    KDAfterClose(*this);
}

void MainDialog::CmTabClose()
{
    // The tab whose close button was used need not be the selected one. With no such tab
    // KDTabDocument gives null and nothing is closed.
    if (KDDocumentWindow* d = KDTabDocument(tabBar.pCloseRequestTab)) (void)CloseDocument(d);
    KDAfterClose(*this);
}

void MainDialog::CmSaveMenu()
{
    KDDocumentWindow* d = currentDocumentWindow;
    if (!d) return;
    LPopupMenu menu;
    menu.Create(this, "");
    struct Item {
        int id;
        const char* text;
    };
    static const Item kItems[] = {{1006, "Save As..."}, {1009, "Export PDF..."}, {1008, "Export Image..."}};
    for (const Item& item : kItems) {
        LKey key{};
        // The shortcut shown is the first one in the key map for the command, so the menu agrees
        // with the keys in force. A command without an entry keeps the zeroed key.
        for (unsigned long i = 0; i < kKeyMapCount; ++i)
            if (keyMap[i].command == item.id) {
                key = keyMap[i].key;
                break;
            }
        menu.AppendMenuItemWithShortcut(item.id, item.text, key);
    }
    // An empty document has nothing to export as PDF or image, but Save As stays available for it.
    const bool hasObjects = d->editor.document->pFirstChild != nullptr;
    menu.EnableMenuItem(1009, hasObjects);
    menu.EnableMenuItem(1008, hasObjects);
    DisplayPopUpMenuAtToolBarControlLeftAlign(menu, 1005);
}

void MainDialog::CmOpenExportFolder()
{
    char documents[kLFilePathSize] = {};
    if (!LFile::GetUserDocumentsFolder(documents)) documents[0] = 0;
    // This is the folder the open and save panels last stored, or the documents folder if none was
    // stored.
    char folder[kLFilePathSize] = {};
    (void)LUserSettingGetString(kKDSettings, "DefaultFolder", documents, folder);
    // The toolkit's file interface asks the desktop's file manager, else opens the folder.
    if (LFileUserInterface* ui = LFileGetUserInterface())
        ui->RevealInFileManager(folder);
    else
        LRevealInFinder(folder);
}

void MainDialog::ShowToolNotEnabledDialog(const char* message)
{
    const int answer = KDAsk(hView, message ? message : "", "Tool Not Enabled", "Add New Diagram...", "Cancel",
                             "Open Project...");
    if (answer == 1) {
        // On the chart tab the first button leads to the graph templates, and elsewhere to the
        // usual way of adding a diagram. Cancel does nothing.
        if (KDGraphTabCurrent(*this))
            CmOpenGraphTemplates();
        else
            CmNew();
    } else if (answer == 3) {
        CmOpen();
    }
}
