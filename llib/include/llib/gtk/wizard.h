// Wizards: a modal dialog leading through pages (embedded windows, built when first shown)
// with Back, Next, Finish, Cancel and Help. Pages that are not valid are skipped; process
// pages run their job in a modal session while shown. Main thread only.
#pragma once

#include "llib/gtk/progressdialog.h"
#include "llib/gtk/propertysheet.h"

constexpr int kCmdWizardBack = LFourCharCode("Back");    // 0x4261636B
constexpr int kCmdWizardFinish = LFourCharCode("fin!");  // 0x66696E21

enum : int {
    kLWizardLineTop = 76,
    kLWizardLineBottom = 77,
};

class LWizard;

// The modal session a process page runs while it is shown.
class LWizardPageSession : public LMacProcessInterfaceModal {
public:
    ~LWizardPageSession() = default;
};

class LWizardPage : public LPropertyPage {
public:
    LWizardPage();
    virtual ~LWizardPage();

    // False makes Next and Back skip the page.
    virtual bool IsPageValid() const { return true; }
    // 0, 0 and the page's client size.
    virtual void GetClientRect(RECT& rect) const;
    virtual bool IsProcessPage() { return false; }

    // Posts 'not!' to the wizard.
    void Close() override;
    // Closes the wizard with the code.
    void Close(int code) override;
    // Opens the help index.
    void CmHelp() override;

    // Builds the page as an embedded window of the wizard (from its layout when it has one).
    void InitCocoaWizardPage();
    // Controls of the wizard's buttons; each does nothing unless the wizard is shown and not
    // closing.
    void ShowAndEnableCancelButton(bool show);
    void ShowNextButton(bool show);
    void EnableChangePage(bool enable);
    void EnableGoBack(bool enable);
    void EnableFinishOnly();
    // The page is built from this layout instead of at its page size.
    void SetLayout(const LDialog::OpenGenData& layout);

    LWizard* pWizard = nullptr;       // not owned
    GtkWidget* hViewItem = nullptr;   // the tab item holding title, subtitle and page; referenced
    GtkWidget* hTitle = nullptr;      // not referenced
    GtkWidget* hSubtitle = nullptr;   // not referenced
    bool bBack = false;
    bool bNext = true;
    bool bFinish = false;
    bool bHelp = false;
    int nPageWidthPixels = 0;
    int nPageHeightPixels = 0;
    LDialog::OpenGenData* pLayout = nullptr;  // owned
    LWizardPageSession session;
};

class LWizard : public LDialog {
public:
    LWizard();
    virtual ~LWizard();

    // Page size in units of two points.
    void AddPage(LWizardPage& page, const char* title, const char* subtitle, int width, int height, bool help);
    // Sizes the wizard for its largest page and runs it modally; true when it ends with 'ok  '.
    bool Open(GtkWidget* parentView, const char* title);
    void Next();
    void Back();
    void Finish();
    void LayoutButtons(int x, int y, int w, int h);

    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    bool CmCancel() override;
    void EnableControls() override;
    void CmHelp() override;
    void Command(int id, int detail) override;

    int GetPageCount() const;
    LWizardPage* GetPage(int index) const;
    LWizardPage* GetCurrentWizardPage() const;
    int GetCurrentPageIndex() const;
    bool IsFirstItemSelected() const;
    bool IsLastItemSelected() const;
    void SelectNextTab();
    void SelectPreviousTab();
    void SelectPage(int index);

    GtkWidget* hTabView = nullptr;  // GtkNotebook without tabs or border; referenced
    GPtrArray* pPages = nullptr;    // the pages (LWizardPage*) in order; not owned
    LStringLongTemplate<char> title;
    int nLargestPageWidth = 0;   // pixels
    int nLargestPageHeight = 0;
    int nClientWidth = 0;
    int nClientHeight = 0;

private:
    void InitWizardPage(LWizardPage& page);
    void EndProcessSession(LWizardPage& page);
    static void OnSwitchPage(GtkWidget* notebook, GtkWidget* item, unsigned index, void* self);
    static void OnSwitchedPage(GtkWidget* notebook, GtkWidget* item, unsigned index, void* self);
};
