// The Windows catalogue's two composites, "Primay Toolbar" (slot 9), three Tool Buttons, and
// "Menubar" (slot 10), three Website texts: a row of children across the bar that keep their
// shares of its width.
#pragma once

#include "catalogues/composite.h"
#include "catalogues/symbol_wireframe.h"
#include "node.h"

class LGraphicsPath;

class KDWindowsBar : public KDFixedComposite {
public:
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;

protected:
    explicit KDWindowsBar(unsigned index);
    // Each child gets a solid black line 0.1 wide and the half-size 10 x 7; then all are linked.
    void InitChildren(KDSymbol* const* children);
    // Bare children filled and linked from the nested stream.
    void ReadChildren(KDSymbol* const* children, LSDFReader<LInputStreamBuffer>& reader);

private:
    unsigned nIndex;
};

class KDSymbolWindowsPrimaryToolBar final : public KDWindowsBar {
public:
    KDSymbolWindowsPrimaryToolBar() : KDWindowsBar(9) {}
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
};

class KDSymbolWindowsMenubar final : public KDWindowsBar {
public:
    KDSymbolWindowsMenubar() : KDWindowsBar(10) {}
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
};

// A composite painted and hit as a plain figure whose own text is not edited; its children take
// theirs.
class KDWireframeFrameNode final : public KDWireframeBoxPaintNode {
public:
    explicit KDWireframeFrameNode(KDSymbol* symbol) : KDWireframeBoxPaintNode(symbol) {}
    bool IsTextEditable() const override { return false; }
};
using KDSymbolWindowsPrimaryToolBarNode = KDWireframeFrameNode;
using KDSymbolWindowsMenubarNode = KDWireframeFrameNode;

// The toolbar's palette outline: the frame and two vertical strokes, each a figure of its own.
void KDWindowsPrimaryToolBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's factories of slots 9 and 10 (owned by the caller).
KDSymbolFactory* KDNewWindowsPrimaryToolBarFactory();
KDSymbolFactory* KDNewWindowsMenubarFactory();
