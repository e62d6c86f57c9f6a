// The tab control: a row of tabs addressed by zero-based index. A tab may carry a page view,
// shown while its tab is selected. Selecting another tab sends the selecting command before
// the change and the selected command after it (-1: none).
#pragma once

#include <cstddef>

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LMacWindow;

// Creation flags of AddTabControl (not read).
struct LTabControlFlags {
    int nStyle = 0;
};

// Frame in points of the parent; tag = id. Null window: the control sends nothing.
GtkWidget* LCocoaTabViewImplNew(double x, double y, double w, double h, int id, LMacWindow* window);
bool LIsCocoaTabViewImpl(GtkWidget* view);
// A null text gives a tab without label.
void LCocoaTabViewImplAddTab(GtkWidget* view, const char* text);
void LCocoaTabViewImplInsertTab(GtkWidget* view, const char* text, int index);
// The page view leaves its old parent, is hidden until its tab is shown and is bound to the
// tab's item under kTabViewItemKey.
void LCocoaTabViewImplAddTabWithPage(GtkWidget* view, const char* text, GtkWidget* page);
void LCocoaTabViewImplInsertTabWithPage(GtkWidget* view, const char* text, GtkWidget* page, int index);
// The page view (if any) is taken out of the tab first and kept alive by its other owners.
void LCocoaTabViewImplRemoveTab(GtkWidget* view, int index);
int LCocoaTabViewImplGetCurrentTab(GtkWidget* view);  // -1 without tabs
void LCocoaTabViewImplSelectTab(GtkWidget* view, int index);
// UTF-8 label into buffer (size bytes, cut at a character boundary); empty when out of range.
void LCocoaTabViewImplGetTabLabel(GtkWidget* view, int index, char* buffer, size_t size);
void LCocoaTabViewImplSetTabLabel(GtkWidget* view, int index, const char* text);
int LCocoaTabViewImplCount(GtkWidget* view);
// The page view of a tab, or null.
GtkWidget* LCocoaTabViewImplGetPage(GtkWidget* view, int index);
// Half the height the tab row takes from the frame, in points.
int LCocoaTabViewImplGetTabHeight(GtkWidget* view);
void LCocoaTabViewImplSetSelectingCmd(GtkWidget* view, int cmd);
int LCocoaTabViewImplSelectingCmd(GtkWidget* view);
void LCocoaTabViewImplSetSelectedCmd(GtkWidget* view, int cmd);
int LCocoaTabViewImplSelectedCmd(GtkWidget* view);
void LCocoaTabViewImplSetDark(GtkWidget* view, bool on);
bool LCocoaTabViewImplIsDark(GtkWidget* view);
