// The two catalogue symbols whose counts the document's edit commands change directly: the
// swimlane symbols with their lanes and the website tab bar with its tabs. Their catalogues
// implement these operations.
#pragma once

#include "symbol.h"

// Catalogue index of the swimlane symbols.
constexpr unsigned kKDSwimlaneCatalogue = 16;
// Home of the website tab bar.
constexpr unsigned kKDWebsiteCatalogue = 30;
constexpr unsigned kKDWebsiteTabBarIndex = 10;

// What a swimlane action may change, for its undo: the pool's frame and its lanes' cells with
// their half-sizes. The cells stay the pool's (on its removed list while out of the tree).
struct KDSwimlaneState {
    Vec2<float> position, halfSize;
    LVector<KDSymbol*> names, fields;  // not owned
    LVector<Vec2<float>> nameSizes, fieldSizes;
};

class KDSymbolSwimlane : public KDSymbol {
public:
    // False when the pool keeps no such state (the count alone is then undone).
    virtual bool SaveLaneState(KDSwimlaneState&) const { return false; }
    // Puts the lanes of a state saved from this pool back, marked for layout.
    virtual void RestoreLaneState(const KDSwimlaneState&) {}

    // 0 or the current count changes nothing; more lanes are appended, surplus ones marked
    // deleted; the symbol is laid out again.
    virtual void UpdateLanes(unsigned long count) = 0;
    // Gives every lane the same width; the lane count stays.
    virtual void SetUniformWidth() = 0;
    virtual unsigned long GetLaneCount() const = 0;
};

class KDSymbolWebsiteTabBar : public KDSymbol {
public:
    // 0 or the current count changes nothing; surplus tabs are marked deleted and the bar
    // narrows, more tabs are added; the symbol is laid out again.
    virtual void UpdateTabs(unsigned long count) = 0;
    virtual unsigned long GetTabCount() const = 0;

    // Appends the tabs that smaller counts took away to out; the caller owns them from then on
    // and the bar keeps none.
    virtual void HandOutParkedTabs(LVector<KDSymbol*>& out) { (void)out; }
    // Puts tabs this bar handed out back at its right end, in order, as they were (text, fill,
    // stroke, width), the bar widened by them; the bar owns them again. False, with nothing
    // taken, when the bar cannot.
    virtual bool TakeBackTabs(KDSymbol* const* tabs, uint64_t count)
    {
        (void)tabs;
        (void)count;
        return false;
    }
};
