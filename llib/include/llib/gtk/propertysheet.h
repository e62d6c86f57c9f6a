// Property sheets: a modal dialog showing pages (embedded windows built from their layouts)
// in a tab view, one tab per page, with OK, Cancel and Help below. The sheet takes the size of
// the page shown. OK asks every page to accept its values. Main thread only.
#pragma once

#include "llib/gtk/dialog.h"
#include "llib/gui/embeddedwindow.h"

class LPropertySheet;

class LPropertyPage : public LEmbeddedWindow {
public:
    LPropertyPage();
    virtual ~LPropertyPage();

    void InitDialog() override {}
    // Loads or saves the page's state when it is shown or left.
    virtual void Activate() {}
    virtual void Deactivate() {}

    // Help goes to the window the sheet was opened over; without one the help index opens
    // (handing it to the sheet would come straight back here).
    void CmHelp() override;
    // Both close the whole sheet.
    void Close(int code) override;
    void Close() override;

    // Builds the page as an embedded window of the sheet from its layout.
    void CreatePage(const LDialog::OpenGenData& layout, LPropertySheet* sheet);

    LPropertySheet* pSheet = nullptr;  // not owned
    int nPageWidth = 0;                // points
    int nPageHeight = 0;
};

class LPropertySheet : public LDialog {
public:
    LPropertySheet();
    virtual ~LPropertySheet();

    // The tab title is the layout's title when tabTitle is null.
    void AddPage(LPropertyPage& page, const LDialog::OpenGenData& layout, const char* tabTitle);
    // Runs the sheet modally with the page of that index in front; true for OK.
    bool Open(GtkWidget* parentView, const char* title, unsigned long firstPage, int);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void CmHelp() override;

    // Sizes the sheet for the page and places the tab view and the buttons.
    void ResizeAndRelayout(LPropertyPage* page);

    // Pages in tab order; null for an index without a page.
    int GetPageCount() const;
    LPropertyPage* GetPage(int index) const;
    LPropertyPage* GetCurrentPage() const;
    int GetCurrentPageIndex() const;
    // Selects a tab as the user would (refused while the sheet is closing or not in a window).
    void SelectPage(int index);

    GtkWidget* hTabView = nullptr;  // GtkNotebook; referenced
    GPtrArray* pPages = nullptr;    // the pages (LPropertyPage*) in tab order; not owned
    LStringLongTemplate<char> title;

private:
    static void OnSwitchPage(GtkWidget* notebook, GtkWidget* item, unsigned index, void* self);
    static void OnSwitchedPage(GtkWidget* notebook, GtkWidget* item, unsigned index, void* self);
};

// The page's view holder inside a tab-view item, and the item's page.
LPropertyPage* LPropertyTabViewItemPage(GtkWidget* item);
GtkWidget* LPropertyTabViewWindowHandleForPageAtIndex(GtkWidget* tabView, int index);
