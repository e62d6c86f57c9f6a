// The tabbed controls of the wireframe catalogues: the Website text that captions the tab panels
// and the Windows menu bar, and what the count-driven controls (the Website "Tab Bar", the
// Android "List View" and "Grid View") decide about their item count.
#pragma once

#include <cstdint>

#include "node.h"
#include "symbol.h"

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
