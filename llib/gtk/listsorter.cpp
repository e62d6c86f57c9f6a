/*
 * Orders two texts by logical comparison and flips the sign when the list's manager is not sorting
 * ascending.
 */
#include "llib/gtk/listsorter.h"

#include "llib/gen/naturalcompare.h"
#include "llib/gtk/listview.h"

int LListViewSorter::LVCompareFunc(LListViewSorter* sorter, const char* a, const char* b)
{
    int result = LStringCompareLogical(a, b);
    LCocoaListViewManager* manager = sorter ? sorter->pListManager : pListManager;
    return manager && !manager->isSortAscending() ? -result : result;
}
