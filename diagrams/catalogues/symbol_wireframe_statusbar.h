// The iOS status bars, "iPad Status Bar" (catalogue 20, slot 6) and "iPhone Status Bar" (slot 7):
// a thin bar holding a left caption, the battery's percentage, the clock, and the Wi-Fi and
// Battery pictures, which keep their sizes while the bar lays them out along its length. Every
// child that exists is saved; a click selects the whole bar.
#pragma once

#include "catalogues/composite.h"
#include "catalogues/symbol_wireframe_keys.h"

// What the two bars share; they differ in the left caption and the Wi-Fi picture's place.
class KDWireframeStatusBar : public KDFixedComposite {
public:
    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    KDSymbolFactory* GetFactory() const override;
    // A narrow box in the middle: a fifth of the width, 0.5 inside the top and bottom.
    LBoundingBox2T<float> GetTextBox() const override;
    void CustomLayoutText() override;
    void ComputeLayout() override;

protected:
    // slot: the bar's slot of catalogue 20; caption and its half-size; wifi: the Wi-Fi picture
    // stands wifi of its half-widths in from the left end.
    KDWireframeStatusBar(unsigned slot, const char* caption, Vec2<float> captionSize, float wifi);

private:
    unsigned nSlot;
    const char* szCaption;  // not owned
    Vec2<float> vCaptionSize;
    float fWifi;
};

class KDSymbolWireframeStatusbar final : public KDWireframeStatusBar {
public:
    KDSymbolWireframeStatusbar() : KDWireframeStatusBar(6, "iPad", Vec2<float>(5, 3), 5)
    {
        vHalfSize = Vec2<float>(80, 5);
    }
};

class KDSymbolWireframeiPhoneStatusBar final : public KDWireframeStatusBar {
public:
    KDSymbolWireframeiPhoneStatusBar() : KDWireframeStatusBar(7, "BELL", Vec2<float>(7, 3), 6.25f)
    {
        vHalfSize = Vec2<float>(44, 4);
    }
};

// The bars are plain figures.
class KDSymbolWireframeStatusbarNode final : public KDWireframeBoxPaintNode {
public:
    explicit KDSymbolWireframeStatusbarNode(KDSymbol* symbol) : KDWireframeBoxPaintNode(symbol) {}
};
using KDSymbolWireframeiPhoneStatusBarNode = KDSymbolWireframeStatusbarNode;

// The bar's rectangle, closed; for the palette icons.
void KDWireframeStatusbarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframeiPhoneStatusBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframeStatusbarDrawIcon(LPaintContext& context, float width, float height);

class KDSymbolWireframeStatusbarFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframeStatusbar, KDSymbolWireframeStatusbarNode, 6> {
public:
    KDSymbolWireframeStatusbarFactory()
        : KDWireframeCompositeFactory("iPad Status Bar", KDWireframeStatusbarDrawIcon)
    {
    }
};

class KDSymbolWireframeiPhoneStatusBarFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframeiPhoneStatusBar, KDSymbolWireframeiPhoneStatusBarNode,
                                             7> {
public:
    KDSymbolWireframeiPhoneStatusBarFactory()
        : KDWireframeCompositeFactory("iPhone Status Bar", KDWireframeStatusbarDrawIcon)
    {
    }
};

// The registry's maker for slots 6 and 7; null for the others.
KDSymbolFactory* KDMakeWireframeStatusBarFactory(unsigned index);
