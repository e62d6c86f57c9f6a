/*
 * Fills a thin bar with five children held in slots: three text fields, then two icon pictures. A
 * new bar gives its children text and sizes and links them at once; a bar read from a stream makes
 * bare children of the same kinds in the same slots and lets ReadSlots fill them. ComputeLayout
 * afterwards only moves the children, working out each place from the child's own half-width and
 * the bar's. The slot number ties tags, creation and placing together.
 */
#include "catalogues/symbol_wireframe_statusbar.h"

#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

namespace {

const KDCompositeSlotTags kKDStatusBarTags[5] = {
    {0x8040, 0x9040}, {0x8041, 0x9041}, {0x8042, 0x9042}, {0x8043, 0x9043}, {0x8044, 0x9044},
};

// The catalogue's Wi-Fi and Battery icon kinds.
constexpr unsigned kKDWifiSlot = 66, kKDBatterySlot = 27;

// A picture child of the icon kind at the slot, 5 x 5 as made; null without the registry.
KDSymbol* KDNewStatusBarPicture(unsigned slot)
{
    KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(20, slot);
    return factory ? factory->CreateSymbol() : nullptr;
}

}  // namespace

KDWireframeStatusBar::KDWireframeStatusBar(unsigned slot, const char* caption, Vec2<float> captionSize, float wifi)
    : KDFixedComposite(kKDStatusBarTags, 5, KDCompositeSavePolicy::kPerChild),
      nSlot(slot),
      szCaption(caption),
      vCaptionSize(captionSize),
      fWifi(wifi)
{
}

void KDWireframeStatusBar::Init()
{
    // The order here fixes the slots: texts[k] and sizes[k] go to slot k, and the shares in
    // ComputeLayout are listed in the same order.
    const char* texts[3] = {szCaption, "100%", "7:50 AM"};
    const Vec2<float> sizes[3] = {vCaptionSize, Vec2<float>(7.5f, 3), Vec2<float>(10, 3)};
    KDSymbol* children[5];
    for (unsigned k = 0; k < 3; ++k) {
        KDSymbol* field = GetWireframeNameFieldFactory()->CreateSymbol();
        KDWireframeSetText(*field, CreateWireframeDefaultText(texts[k]));
        KDCompositeSize(*field, sizes[k].x, sizes[k].y);
        field->LayoutText();
        children[k] = field;
    }
    children[3] = KDNewStatusBarPicture(kKDWifiSlot);
    children[4] = KDNewStatusBarPicture(kKDBatterySlot);
    for (unsigned k = 3; k < 5; ++k) {
        // A picture is null when its factory is not found; its slot then stays empty, and
        // ComputeLayout passes over it too.
        if (!children[k]) continue;
        KDCompositeSize(*children[k], 3, 3);
        KDWireframeInstallFill(*children[k], 0xFFFFFF);
    }
    SetSlots(children);
    LinkSlots();
}

void KDWireframeStatusBar::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    // The kinds and their order must match the other Init, so that what was saved from a slot is
    // read into a child of the same kind.
    KDSymbol* children[5];
    for (unsigned k = 0; k < 3; ++k) children[k] = GetWireframeNameFieldFactory()->CreateSymbol();
    children[3] = KDNewStatusBarPicture(kKDWifiSlot);
    children[4] = KDNewStatusBarPicture(kKDBatterySlot);
    SetSlots(children);
    ReadSlots(reader);
}

KDSymbolFactory* KDWireframeStatusBar::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(20, nSlot);
}

LBoundingBox2T<float> KDWireframeStatusBar::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.1f * w, 0.5f - h, 0.1f * w, h - 0.5f);
}

void KDWireframeStatusBar::CustomLayoutText()
{
    KDWireframeLayoutBoxAlignedText(*this);
}

void KDWireframeStatusBar::ComputeLayout()
{
    if (!(nStates & kKDStateChanged)) return;
    const float W = vHalfSize.x;
    // Each child keeps its size; its place follows its own half-width.
    const float shares[5][2] = {{1.25f, -1}, {-1.875f, 1}, {0, 0}, {fWifi, -1}, {-1.25f, 1}};
    // With W = 80, a caption of half-width 5 lands at 1.25 * 5 - 80 = -73.75, and a battery of
    // half-width 3 at 80 - 1.25 * 3 = 76.25. The clock's two zeros keep it in the middle at any
    // width.
    for (unsigned k = 0; k < 5; ++k) {
        const KDSymbol* child = GetSlot(k);
        if (!child) continue;
        PlaceSlot(k, shares[k][0] * child->vHalfSize.x + shares[k][1] * W, 0);
    }
}

void KDWireframeStatusbarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
}

void KDWireframeiPhoneStatusBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
}

void KDWireframeStatusbarDrawIcon(LPaintContext& context, float width, float height)
{
    KDWireframeDrawOutlineIcon(context, width, height, KDWireframeStatusbarPathMake, Vec2<float>(0.6f, 0.1f));
}

KDSymbolFactory* KDMakeWireframeStatusBarFactory(unsigned index)
{
    switch (index) {
    case 6: return new KDSymbolWireframeStatusbarFactory;
    case 7: return new KDSymbolWireframeiPhoneStatusBarFactory;
    default: return nullptr;
    }
}
