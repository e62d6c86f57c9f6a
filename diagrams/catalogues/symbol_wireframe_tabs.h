// The tabbed controls of the wireframe catalogues: the Website text that captions the tab panels
// and the Windows menu bar, and what the count-driven controls (the Website "Tab Bar", the
// Android "List View" and "Grid View") decide about their item count.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"

#include "catalogueedit.h"
#include "catalogues/composite.h"
#include "node.h"
#include "symbol.h"

class LGraphicsPath;
struct KDPathKind;

// --- The Website text ---

// A caption of its own: text alone, in a box 0.8 of the half-width each side and 0.5 inside the
// top and bottom; no catalogue slot names its kind.
class KDSymbolWebsiteText final : public KDSymbol {
public:
    KDSymbolWebsiteText();

    LBoundingBox2T<float> GetTextBox() const override;
    KDSymbolFactory* GetFactory() const override;
};

// Paints the text alone; bounds and clicks take the half-size box.
class KDSymbolWebsiteTextNode final : public KDFigureNode {
public:
    explicit KDSymbolWebsiteTextNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};

// The kind's factory, "Tab": made on first use and never destroyed; the registry does not hold it.
KDSymbolFactory* KDWebsiteTextFactory();

// A caption of the kind holding a new default text (centred, 12 points, black).
KDSymbolWebsiteText* KDNewWebsiteCaption(const char* text);

// The order and record tags of three children, first to third, as the tab panels and the Windows
// bars write them.
extern const KDCompositeSlotTags kKDWireframeTrioTags[3];

// --- Tab panels ---

// "Tab 1" (catalogue 30, slot 8), tabs down the upper left side, and "Tab 2" (slot 9), tabs along
// the top: a panel with three captions, "One", "Two" and "Three", on its tabs; a click picks a
// caption.
class KDWebsiteTabPanel : public KDFixedComposite {
public:
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
    void Init();
    // Bare captions filled and linked from the nested stream, laid out afresh.
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    // The panel's outline and its two inactive tabs, at a half-size.
    void BuildPaths(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize) const;

protected:
    explicit KDWebsiteTabPanel(unsigned index);

private:
    unsigned nIndex;
};

class KDSymbolWebsiteTab1 final : public KDWebsiteTabPanel {
public:
    KDSymbolWebsiteTab1() : KDWebsiteTabPanel(8) {}
};

class KDSymbolWebsiteTab2 final : public KDWebsiteTabPanel {
public:
    KDSymbolWebsiteTab2() : KDWebsiteTabPanel(9) {}
};

// The outline with the panel's styles, then the inactive tabs grey with a thin black line; bounds
// take in that line.
class KDWebsiteTabPanelNode final : public KDFigureNode {
public:
    explicit KDWebsiteTabPanelNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};
using KDSymbolWebsiteTab1Node = KDWebsiteTabPanelNode;
using KDSymbolWebsiteTab2Node = KDWebsiteTabPanelNode;

void KDWebsiteTab1PathMake(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize);
void KDWebsiteTab2PathMake(LGraphicsPath& outline, LGraphicsPath& tabs, const Vec2<float>& halfSize);
// Both paths in one, for a palette icon.
void KDWebsiteTab1IconPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWebsiteTab2IconPath(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's factories of slots 8 and 9 (owned by the caller).
KDSymbolFactory* KDNewWebsiteTab1Factory();
KDSymbolFactory* KDNewWebsiteTab2Factory();

// --- Item counts ---

// The most items a count-driven control reads from a file.
constexpr uint64_t kKDWireframeItemCap = 1000;

// The count a count chunk gives, or 0 when it is refused: a stored value from 1 to the cap that
// the room left in the stream can hold (items it has room for), and only the first count chunk of
// a blob (countSeen: one came before, taken or not).
uint64_t KDWireframeAcceptedCount(int32_t stored, uint64_t room, bool countSeen);

// The tab count after "Add Tab" (remove false) or "Delete Tab": one more, or one fewer down to a
// single tab, which stays.
uint64_t KDWireframeTabCountAfter(uint64_t count, bool remove);

// --- Count-driven controls ---

// A control of a number of like name-field items, set by its count operation: the Website "Tab
// Bar" (catalogue 30, slot 10), tabs side by side, and the Android "List View" (catalogue 31, slot
// 12), rows one under the other, and "Grid View" (slot 13), a square grid. The items are the
// control's children; its item vector holds them in layout order.
template <class Base>
class KDWireframeItems : public Base {
public:
    ~KDWireframeItems() override;
    KDSymbolFactory* GetFactory() const override;
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    // Items from the nested stream: the count chunk (judged before anything is made), each item's
    // place in the child list and its record; an item without a place is listed after the placed.
    void Init(LSDFReader<LInputStreamBuffer>& reader);

    uint64_t GetItemCount() const { return nCount; }
    KDSymbol* GetItem(uint64_t i) const { return i < arItems.size ? arItems[i] : nullptr; }
    // Sets the number of items; 0 or the current count changes nothing.
    void UpdateItemsTo(uint64_t count);
    // The items smaller counts took away, appended to out for the caller to own.
    void HandOutParked(LVector<KDSymbol*>& out);
    // Items this control handed out, back at the end of its items and at their former places in
    // its child list, the control widened by them; false, with nothing taken, for an item in a
    // tree or of another kind.
    [[nodiscard]] bool TakeBack(KDSymbol* const* items, uint64_t count);

protected:
    KDWireframeItems(const KDPathKind& kind, unsigned catalogue, unsigned index, const char* itemText,
                     bool leftAligned);
    // The items one after another along x (the tabs) or y (the rows).
    void LayOutInLine(bool alongX);

    LVector<KDSymbol*> arItems;   // not owned: the children, in layout order
    LVector<KDSymbol*> arParked;  // owned: items a smaller count took away
    uint64_t nCount = 0;

private:
    unsigned nCatalogue, nIndex;
    const char* pItemText;
    bool bLeftAligned;
};
using KDWireframeItemControl = KDWireframeItems<KDSymbol>;

class KDSymbolWebsiteTabBarKind final : public KDWireframeItems<KDSymbolWebsiteTabBar> {
public:
    KDSymbolWebsiteTabBarKind();
    void UpdateTabs(unsigned long count) override { UpdateItemsTo(count); }
    unsigned long GetTabCount() const override { return (unsigned long)nCount; }
    void HandOutParkedTabs(LVector<KDSymbol*>& out) override { HandOutParked(out); }
    bool TakeBackTabs(KDSymbol* const* tabs, uint64_t count) override { return TakeBack(tabs, count); }
    void ComputeLayout() override { LayOutInLine(true); }
};

class KDSymbolAndroidListView final : public KDWireframeItemControl {
public:
    KDSymbolAndroidListView();
    void UpdateLists(unsigned long count) { UpdateItemsTo(count); }
    void ComputeLayout() override { LayOutInLine(false); }
};

class KDSymbolAndroidGridView final : public KDWireframeItemControl {
public:
    KDSymbolAndroidGridView();
    void UpdateGrids(unsigned long count) { UpdateItemsTo(count); }
    void ComputeLayout() override;
};

// The node of a count-driven control, which draws nothing of its own: bounded and hit where its
// items are as well, so that a click on an item finds the control; its text is not edited.
class KDWireframeItemsNode final : public KDFigureNode {
public:
    explicit KDWireframeItemsNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    bool IsTextEditable() const override { return false; }
    LBoundingBox2T<float> ComputeSceneBounds() override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
};
using KDSymbolWebsiteTabBarNode = KDWireframeItemsNode;
using KDSymbolAndroidListViewNode = KDWireframeItemsNode;
using KDSymbolAndroidGridViewNode = KDWireframeItemsNode;

// The palette outlines: the box and two lines across (the tab bar's upright, the grid's both ways).
void KDWebsiteTabBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDAndroidListViewPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDAndroidGridViewPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's factories (owned by the caller).
KDSymbolFactory* KDNewWebsiteTabBarFactory();
KDSymbolFactory* KDNewAndroidListViewFactory();
KDSymbolFactory* KDNewAndroidGridViewFactory();
