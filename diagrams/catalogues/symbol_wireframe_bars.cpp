/*
 * Builds the two three-child bars, from their children to their palette factories. A fresh bar
 * creates its children, gives them a line and a size, then fills and links its slots; a bar read
 * from a stream fills the slots first and lets the reader complete them. Both kinds share
 * KDWindowsBar for this and for the row layout, and differ in the children they create and the
 * index they pass to it.
 */
#include "catalogues/symbol_wireframe_bars.h"

#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "catalogues/symbol_wireframe_tabs.h"
#include "catalogues/symbol_wireframe_windows.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "symbollib.h"

constexpr unsigned kKDWindowsCatalogue = 32;

namespace {

// A Tool Button as its own kind builds it: "Tool Button", left and vertically centred.
KDSymbol* KDWindowsNewToolButton()
{
    // One factory is made on the first call and serves all later ones; it is not freed here.
    static KDSymbolFactory* const factory = kKDWindowsKinds[8].make();
    return factory->CreateSymbol();
}

}  // namespace

// --- The row ---

KDWindowsBar::KDWindowsBar(unsigned index)
    : KDFixedComposite(kKDWireframeTrioTags, 3, KDCompositeSavePolicy::kAllOrNothing), nIndex(index)
{
    vHalfSize = Vec2<float>(60, 4);
}

KDSymbolFactory* KDWindowsBar::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(kKDWindowsCatalogue, nIndex);
}

// The array must hold three valid pointers, as each is dereferenced before the slots are set.
void KDWindowsBar::InitChildren(KDSymbol* const* children)
{
    for (unsigned k = 0; k < 3; ++k) {
        KDInstallSolidStroke(*children[k], 0.1f, LGuiColorAlpha(0, 0, 0, 255));
        KDCompositeSize(*children[k], 10, 7);
    }
    SetSlots(children);
    LinkSlots();
}

void KDWindowsBar::ReadChildren(KDSymbol* const* children, LSDFReader<LInputStreamBuffer>& reader)
{
    SetSlots(children);
    ReadSlots(reader);
}

void KDWindowsBar::ComputeLayout()
{
    LayoutRow();
}

// --- The two bars ---

void KDSymbolWindowsPrimaryToolBar::Init()
{
    KDSymbol* children[3] = {KDWindowsNewToolButton(), KDWindowsNewToolButton(), KDWindowsNewToolButton()};
    InitChildren(children);
}

void KDSymbolWindowsPrimaryToolBar::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    // Reading starts from buttons their factory has already set up, whereas the menubar reads into
    // bare texts.
    KDSymbol* children[3] = {KDWindowsNewToolButton(), KDWindowsNewToolButton(), KDWindowsNewToolButton()};
    ReadChildren(children, reader);
}

// "Item", left and vertically centred.
static KDSymbol* KDWindowsNewMenuItem()
{
    KDSymbol* item = KDNewWebsiteCaption("Item");
    item->pText->horizontalAlignment = LAlignmentXLeft;
    item->pText->verticalAlignment = LAlignmentYMiddle;
    return item;
}

void KDSymbolWindowsMenubar::Init()
{
    KDSymbol* children[3] = {KDWindowsNewMenuItem(), KDWindowsNewMenuItem(), KDWindowsNewMenuItem()};
    InitChildren(children);
}

void KDSymbolWindowsMenubar::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbol* children[3] = {new KDSymbolWebsiteText, new KDSymbolWebsiteText, new KDSymbolWebsiteText};
    ReadChildren(children, reader);
}

// --- Palette and factories ---

void KDWindowsPrimaryToolBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // With a half-width of 60 the strokes fall at -18 and 22.5, cutting the bar into parts 42,
    // 40.5 and 37.5 wide.
    KDWireframeLine(path, -0.3f * w, h, -0.3f * w, -h);
    KDWireframeLine(path, 0.375f * w, h, 0.375f * w, -h);
}

KDSymbolFactory* KDNewWindowsPrimaryToolBarFactory()
{
    // Slot 9 is given here and again in the symbol's constructor. The two must agree, because
    // GetFactory looks the factory up by the constructor's index.
    return new KDPathKindCompositeFactory<KDSymbolWindowsPrimaryToolBar, KDWireframeFrameNode, kKDWindowsCatalogue,
                                          kKDWindowsKinds, 9>;
}

KDSymbolFactory* KDNewWindowsMenubarFactory()
{
    return new KDPathKindCompositeFactory<KDSymbolWindowsMenubar, KDWireframeFrameNode, kKDWindowsCatalogue,
                                          kKDWindowsKinds, 10>;
}
