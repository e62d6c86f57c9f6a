// The Help menu's links and the help pages by topic.
#include "llib/gui/helplinks.h"

#include <cstdio>

#include <gtk/gtk.h>

#include "llib/gen/settings.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/menu.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/qnv/helppages.h"
#include "llib/qnv/usagestats.h"

// Fills the Help menu from a caller's table and later maps a chosen command back to its row by its
// offset from kCmdHelpLinkFirst. The table is kept by pointer, so it has to outlive its use here.
// Help pages by topic take a separate route, which also raises a stored count of openings before
// the page is opened.
void LHelpLinks::Init(LWindow&, const LHelpLinksData* data)
{
    pData = data;
    nCount = 0;
    GtkWidget* menu = LMainMenu::pHelpMenu;
    if (!menu || !data) return;
    if (LCocoaMenuImpl::getItemCount(menu) == 0)
        (void)LCocoaMenuImpl::addItem(menu, kCmdHelpIndex, "Vellumgraph Diagram Flowchart Software Help",
                                      LKey(0x3002F, false));
    else if (data[0].pszText)
        LCocoaMenuImpl::addSeparator(menu);
    int i = 0;
    // A null text ends the table. An empty text adds no item but still uses up its index, so the
    // ids of later rows keep matching their place in the table.
    for (; data[i].pszText; ++i)
        if (data[i].pszText[0]) (void)LCocoaMenuImpl::addItem(menu, kCmdHelpLinkFirst + i, data[i].pszText);
    nCount = i;
}

bool LHelpLinks::_HandleCommand(int id) const
{
    for (int i = 0; i < nCount; ++i) {
        if (id != kCmdHelpLinkFirst + i) continue;
        char url[260];
        LGetQNVWebPageURL(url, pData[i].pszPage);
        if (url[0]) (void)LMainWindowUtilOpenWebPage(url);
        return true;
    }
    return false;
}

void LOpenHelpPage(GtkWidget*, const char* topic)
{
    char count[32];
    snprintf(count, sizeof count, "%d", LUserSettingGet<int>("Software", "HelpOpens", 0) + 1);
    (void)LUserSettingSetString("Software", "HelpOpens", count);
    static char url[kLTrackedURLSize];
    LHelpGetHelpPageFilePath(url, topic);
    if (url[0]) (void)LMainWindowUtilOpenWebPage(url);
}
