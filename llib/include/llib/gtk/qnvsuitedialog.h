// The related-programs panel "QNV Software Suite": tabs of tasks, the programs that serve the
// selected tab with a button each, a few featured tasks, a site search, links and the logo.
// The maker's other programs are found by their desktop entries and started through GIO.
#pragma once

#include "llib/gen/qnvsuite.h"
#include "llib/gtk/dialog.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"

class LQNVSuiteDialog;

// The desktop entry of the program with this build key ("com.qnvsoftware.<application key in
// lower case>.desktop" in the user's or the system's applications folder) into path (260
// bytes); true when it exists. The second argument has no effect.
bool LIsProgramInstalled(const char* buildKey, bool secondHost, char* path = nullptr);

// The job record of a launch of one of the maker's programs by its build key, with an argument
// text (words, quotes grouping) or none.
struct LLaunchApplication {
    bool bWaitForExit = false;
    char szBuildKey[260] = {};
    const char* pArguments = nullptr;  // not owned
};

// Starts the installed program (its arguments as files or addresses) and, when asked, waits
// until it has exited; first records "Settings"/"RelatedProgramsInstalled" = "1" among that
// program's settings. 2 when it is not installed or could not be started, 1 when stopped.
LProcessResult ProcessLaunchAppleApplication(LProcessInterface& job, const LLaunchApplication& app);
// The launch job: a program that is not installed fails with "Download failed, please check
// your internet connection and try again" (installing it is no service here).
LProcessResult Process(LProcessInterface& job, const LLaunchApplication& app);

// What the two lists share: the programs and tasks of the tab, the fonts, the hovered entry.
class LTopicWindowBase {
public:
    LTopicWindowBase();
    virtual ~LTopicWindowBase() = default;
    virtual void InitTopics(LQNVSuiteDialog& owner, int id);

    LSuiteTopicList list;
    LGuiIcon icon;  // 716, or 717 for the products
    LGuiFont fonts[4];
    const void* hovered = nullptr;  // a TopicData (products) or SubTopicData (featured); not owned
    bool bHover = false;
    int nControlId = 0;
    LQNVSuiteDialog* pDialog = nullptr;  // not owned
};

// "Featured Tasks".
class LPopularTopicsWindow : public LPaintControlPrePaint, public LTopicWindowBase {
public:
    void Prepaint(LPaintContext& ctx) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvRButtonDown(int x, int y) override;

    // The task at a point of the control, or null.
    const SubTopicData* TaskAt(int x, int y) const;
};

// The programs of the tab, scrolling vertically.
class LProductsWindow : public LPaintControlScrollable, public LTopicWindowBase {
public:
    void PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void EvMouseOut() override;

    // The program row at a point of the control (visible pixels), or null.
    TopicData* ProgramAt(int x, int y) const;
};

// A filled strip; the dialog holds one but does not place it.
class LSuiteDividerControl : public LPaintControlPrePaint {
public:
    void Prepaint(LPaintContext& ctx) override;
};

class LQNVSuiteDialog : public LDialog {
public:
    // tabName: the tab to show, null or "" for the saved one.
    explicit LQNVSuiteDialog(const char* tabName);
    ~LQNVSuiteDialog();

    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    // 1: launch the item's program; 2: open its web page. A null item is ignored.
    void EvInterWinMessage(int id, const void* item);

    void InitTabs();
    void InitCurrentTab();
    void AddTopic(LTopicWindowBase& window, const TopicTableEntry& row);
    // Installed: starts it; not installed: its web page, installing being no service here.
    void LaunchProgram(const SubTopicData& task);
    [[nodiscard]] bool RunProgram(const char* desktopEntryPath);
    void OpenProgramWebPage(const ProgTableEntry& program);
    void EvRightClick();
    // The selected tab's name (260 bytes).
    void GetCurrentTabName(char* out) const;

    LMouseClickRegions clickRegions;
    LPopularTopicsWindow featured;
    LSuiteDividerControl divider;
    LProductsWindow products;
    int64_t tOpened = 0;
    char szWantedTab[260] = {};
    LGuiFont tabFont;
    const SubTopicData* pPendingTask = nullptr;  // not owned
    SubTopicData pendingProgram;                 // a hovered program used as its own task

    // Tests look at the open panel from here; null: nothing is called.
    static void (*onReady)(LQNVSuiteDialog& dialog);
};

// Counts nothing (the caller did): runs the panel modally over parentView on tabName.
void LQNVSuiteDialogRun(_GtkWidget* parentView, const char* tabName);
