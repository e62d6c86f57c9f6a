// The sorter a list view hands its row texts to: a mix-in base of a dialog class whose default
// comparison is the natural-order compare in the list's sort direction.
#pragma once

#include <cstdint>

class LCocoaListViewManager;

class LListViewSorter {
public:
    virtual ~LListViewSorter() = default;

    // Sign orders a before b. The default: LStringCompareLogical, negated while the list sorts
    // descending.
    virtual int LVCompareFunc(LListViewSorter* sorter, const char* a, const char* b);
    // Never called by the list.
    virtual void SortStarting() {}
    virtual void SortCompleted() {}

    LCocoaListViewManager* pListManager = nullptr;  // not owned; set by the owner after the list is initialised
    intptr_t nReserved = 0;                         // set to 0 by the owner, not read
    uint64_t nCompareData1 = 0;  // data of the first row compared, stored before every comparison
    uint64_t nCompareData2 = 0;  // data of the second row
};
