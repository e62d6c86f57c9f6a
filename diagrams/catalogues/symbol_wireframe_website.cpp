/*
 * Supplies the kinds of catalogue 30 through one table, whose rows hold a kind's measures, its
 * drawing functions and the function that makes its factory. The outline functions append shapes
 * to a path in coordinates centred on the figure and scaled by the half-size, with y growing
 * downwards. The symbol, node and factory classes take the table and a slot number as template
 * arguments, while the rows name those factories in turn; that circle is why the table is declared
 * before the classes and defined after them. A factory request then goes by slot number through
 * the table.
 */
#include "catalogues/symbol_wireframe_website.h"

#include <algorithm>

#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_tabs.h"
#include "documentview.h"
#include "llib/gen/darktheme.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

// --- Outlines ---

void KDWebsiteCheckboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The two strokes share the low point (-0.15w, 0.7h), so both calls must change together or
    // the tick breaks apart. A half-size of 5 by 5 gives (-4.25, 1.5) to (-0.75, 3.5) to (3.25,
    // -3.5).
    KDWireframeLine(path, -0.85f * w, 0.3f * h, -0.15f * w, 0.7f * h);
    KDWireframeLine(path, -0.15f * w, 0.7f * h, 0.65f * w, -0.7f * h);
}

void KDWebsiteComboboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    const LPointTemplate<float> arrow[3] = {{-w, -0.7f * h}, {w, -0.7f * h}, {0, 0.7f * h}};
    // Ending the current figure makes the arrow start one of its own, so that CloseFigure joins
    // the tip back to the arrow's first corner and not to a point of the box.
    path.figureOpen = 0;
    path.AddLines(arrow, 3);
    path.CloseFigure();
}

void KDWebsiteSearchPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The smaller half-size sets the radius, which keeps the lens round in a wide field. At 25 by
    // 5 the centre is (-13.75, -0.5) and the radius 1.5, so the lens reaches down to y = 1, the
    // level 0.2h where the handle starts.
    path.AddCircle(-0.55f * w, -0.1f * h, 0.3f * std::min(w, h));
    KDWireframeLine(path, -0.525f * w, 0.2f * h, -0.5f * w, 0.5f * h);
    KDWireframeLine(path, 0.8f * w, -0.3f * h, 0.75f * w, 0.3f * h);
    KDWireframeLine(path, 0.8f * w, 0.3f * h, 0.75f * w, -0.3f * h);
}

// The ring is stroked, the dot inside it filled.
static void KDWebsiteRadioButtonPair(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    // The smaller side bounds both circles, so a stretched figure keeps a round button: 8 by 5
    // gives a ring of radius 5 and a dot of 3.5.
    const float r = std::min(halfSize.x, halfSize.y);
    stroke.AddCircle(0, 0, r);
    fill.AddCircle(0, 0, 0.7f * r);
}

// Only the text is drawn.
static void KDWebsiteNothingPath(LGraphicsPath&, const Vec2<float>&) {}

// --- Icons ---

static void KDWebsiteCheckboxIcon(LGraphicsPath& path, const Vec2<float>&)
{
    // Drawn in fixed icon units, whatever half-size is passed. The tick keeps the heights of the
    // figure's own tick for a half-height of 0.25: 0.3 gives 0.075 and 0.7 gives 0.175.
    path.AddRectangle(-0.2f, -0.25f, 0.4f, 0.5f);
    KDWireframeLine(path, -0.16f, 0.075f, -0.04f, 0.175f);
    KDWireframeLine(path, -0.04f, 0.175f, 0.12f, -0.2f);
}

float KDWebsiteHyperlinkCaptionSize()
{
    // The main window may not exist yet when a caption is measured, hence the fallback to 1; a
    // scale of 1.5 gives 13.5.
    const double scale = KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
    return float(9 * scale);
}

// --- The looks ---

namespace {

constexpr uint32_t kNone = kKDWireframeNone;

// The values go by position, so reordering the fields of KDWireframeLook means reordering these
// rows too.
const KDWireframeLook kRectangleLook = {nullptr, 12, 0, false, false, kNone, kNone, 0, kNone, 1};
const KDWireframeLook kBlackLook = {nullptr, 12, 0, false, false, kNone, kNone, 0, 0x000000, 0};
const KDWireframeLook kHyperlinkLook = {"Hyperlink Text", 12, 0x4178E6, true, false, kNone, kNone, 0, kNone, 0};
const KDWireframeLook kSearchLook = {"Search", 12, 0xCDCDCD, false, true, kNone, kNone, 0, kNone, 0};

const KDAnchor kKDWebsiteSideAnchors[4] = {{-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8}};
// The left point lies inside the box at -0.5, and the top and bottom points sit right of the
// centre at 0.3, where the other kinds use -1 and 0. The last number is the same distinct bit per
// side in both lists.
const KDAnchor kKDWebsiteTab1Anchors[4] = {{-0.5f, 0, 1}, {1, 0, 2}, {0.3f, -1, 4}, {0.3f, 1, 8}};

}  // namespace

// --- The kinds ---

extern const KDPathKind kKDWebsiteKinds[11];

// The number must be the kind's row in the table. Slots 3, 4 and 6 are missing here because their
// factories draw their own icons and are written out below.
KD_WIREFRAME_KIND(KDSymbolWebsiteRectangle, 30, kKDWebsiteKinds, 0, kRectangleLook);
KD_WIREFRAME_KIND(KDSymbolWebsiteButton, 30, kKDWebsiteKinds, 1, kKDWireframeButtonLook);
KD_WIREFRAME_KIND(KDSymbolWebsiteCheckbox, 30, kKDWebsiteKinds, 2, kKDWireframePlainLook);
KD_WIREFRAME_KIND(KDSymbolWebsiteImagePlaceholder, 30, kKDWebsiteKinds, 5, kKDWireframePlainLook);
KD_WIREFRAME_KIND(KDSymbolWebsiteSearch, 30, kKDWebsiteKinds, 7, kSearchLook);

// The slot number 3 is repeated in the symbol, the node and the factory; the three must agree, or
// the parts would take different rows.
class KDSymbolWebsiteCombobox final : public KDWireframeSymbol<30, kKDWebsiteKinds, 3, &kBlackLook> {};
class KDSymbolWebsiteComboboxNode final : public KDPathKindNode<kKDWebsiteKinds, 3> {
public:
    explicit KDSymbolWebsiteComboboxNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
// The icon's arrow is solid.
class KDSymbolWebsiteComboboxFactory final
    : public KDPathKindFactory<KDSymbolWebsiteCombobox, KDSymbolWebsiteComboboxNode, 30, kKDWebsiteKinds, 3> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath box, arrow;
        // The icon's arrow stays clear of the sides, 0.26 wide in a box of 0.4, whereas the
        // figure's arrow spans the full width.
        box.AddRectangle(-0.2f, -0.25f, 0.4f, 0.5f);
        const LPointTemplate<float> points[3] = {{-0.13f, -0.15f}, {0.13f, -0.15f}, {0, 0.125f}};
        arrow.AddLines(points, 3);
        arrow.CloseFigure();
        KDDrawPathSymbolIcon(context, width, height, &box, &arrow, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    }
};

class KDSymbolWebsiteHyperlinkText final : public KDWireframeSymbol<30, kKDWebsiteKinds, 4, &kHyperlinkLook> {};
class KDSymbolWebsiteHyperlinkTextNode final : public KDPathKindNode<kKDWebsiteKinds, 4> {
public:
    explicit KDSymbolWebsiteHyperlinkTextNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
// The icon is its caption alone, black, or white in the dark theme.
class KDSymbolWebsiteHyperlinkTextFactory final
    : public KDPathKindFactory<KDSymbolWebsiteHyperlinkText, KDSymbolWebsiteHyperlinkTextNode, 30, kKDWebsiteKinds,
                               4> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        // Colour channels here carry the 8-bit value in their high byte, so white is 255 << 8 =
        // 65280, which still fits 16 bits; alpha stays on the 0 to 255 scale.
        const uint16_t v = LDarkThemeIsEnabledGlobal() ? 255 << 8 : 0;
        LGraphicsPath empty;
        KDDrawPathSymbolIcon(context, width, height, &empty, &empty, "Hyperlink Text", KDWebsiteHyperlinkCaptionSize(),
                             LGuiColorAlpha(v, v, v, 255));
    }
};

class KDSymbolWebsiteRadioButton final : public KDWireframeSymbol<30, kKDWebsiteKinds, 6, &kBlackLook> {};
class KDSymbolWebsiteRadioButtonNode final : public KDPathKindNode<kKDWebsiteKinds, 6> {
public:
    explicit KDSymbolWebsiteRadioButtonNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
// The icon's dot is solid.
class KDSymbolWebsiteRadioButtonFactory final
    : public KDPathKindFactory<KDSymbolWebsiteRadioButton, KDSymbolWebsiteRadioButtonNode, 30, kKDWebsiteKinds, 6> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath ring, dot;
        // The dot has half the ring's radius here, against 0.7 of it in the figure.
        ring.AddCircle(0, 0, 0.25f);
        dot.AddCircle(0, 0, 0.125f);
        KDDrawPathSymbolIcon(context, width, height, &ring, &dot, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    }
};

// --- The table ---

namespace {

// Kinds painted over the plain figure's box, which they keep for bounds and clicks.
constexpr unsigned kBox = kKDPathKindBaseHit | kKDPathKindBaseBounds;

}  // namespace

// The class is given without its suffix, since the macro pastes "Factory" onto it; that factory
// class must be defined above the table.
#define KD_WEBSITE(name, w, h, anchors, count, outline, pair, iw, ih, icon, flags, textBox, Class)              \
    {name, w, h, anchors, count, outline, pair, iw, ih, icon, flags, textBox, KDFactoryNew<Class##Factory>}

// A tab panel's row: its outline serves the palette icon; the panel paints itself.
#define KD_WEBSITE_PANEL(name, w, h, anchors, icon, iw, ih, make) \
    {name, w, h, anchors, 4, icon, nullptr, iw, ih, nullptr, 0, nullptr, make}

// A row's position is its slot number, so a row moved or inserted would part the classes above
// from their data. A row gives either an outline or a fill and stroke pair: the Radio Button alone
// uses the pair and leaves the outline null. The Hyperlink Text needs kBox because its outline is
// empty and could offer neither bounds nor a place to click.
const KDPathKind kKDWebsiteKinds[11] = {
    KD_WEBSITE("Rectangle", 60, 5, kKDWebsiteSideAnchors, 4, KDRectanglePath, nullptr, 0.6f, 0.15f,
               nullptr, 0, nullptr, KDSymbolWebsiteRectangle),
    KD_WEBSITE("Button", 20, 5, nullptr, 0, KDRectanglePath, nullptr, 0.5f, 0.25f, nullptr, 0, nullptr,
               KDSymbolWebsiteButton),
    KD_WEBSITE("Checkbox", 5, 5, nullptr, 0, KDWebsiteCheckboxPathMake, nullptr, 0.7f, 0.7f, KDWebsiteCheckboxIcon, 0,
               nullptr, KDSymbolWebsiteCheckbox),
    KD_WEBSITE("Combo Box", 5, 5, nullptr, 0, KDWebsiteComboboxPathMake, nullptr, 0.7f, 0.7f, nullptr, kBox, nullptr,
               KDSymbolWebsiteCombobox),
    KD_WEBSITE("Hyperlink Text", 15, 5, kKDWebsiteSideAnchors, 4, KDWebsiteNothingPath, nullptr, 0.7f,
               0.7f, nullptr, kBox, nullptr, KDSymbolWebsiteHyperlinkText),
    KD_WEBSITE("Image Placeholder", 12, 6, kKDWebsiteSideAnchors, 4, KDWireframeAppIconPathMake, nullptr,
               0.4f, 0.25f, nullptr, 0, nullptr, KDSymbolWebsiteImagePlaceholder),
    KD_WEBSITE("Radio Button", 5, 5, nullptr, 0, nullptr, KDWebsiteRadioButtonPair, 0.7f, 0.7f, nullptr, kBox,
               nullptr, KDSymbolWebsiteRadioButton),
    KD_WEBSITE("Search", 25, 5, nullptr, 0, KDWebsiteSearchPathMake, nullptr, 0.6f, 0.25f, nullptr, kBox,
               KDWireframeSearchTextBox, KDSymbolWebsiteSearch),
    KD_WEBSITE_PANEL("Tab 1", 50, 40, kKDWebsiteTab1Anchors, KDWebsiteTab1IconPath, 0.5f, 0.45f, KDNewWebsiteTab1Factory),
    KD_WEBSITE_PANEL("Tab 2", 50, 30, kKDWebsiteSideAnchors, KDWebsiteTab2IconPath, 0.5f, 0.4f, KDNewWebsiteTab2Factory),
    {"Tab Bar", 30, 7, kKDWebsiteSideAnchors, 4, KDWebsiteTabBarPathMake, nullptr, 0.4f, 0.25f, nullptr, 0, nullptr,
     KDNewWebsiteTabBarFactory},
};
#undef KD_WEBSITE
#undef KD_WEBSITE_PANEL
static_assert(sizeof kKDWebsiteKinds / sizeof kKDWebsiteKinds[0] == 11, "catalogue 30 has 11 kinds");

// Slots 8 to 10 are answered here as well, by the makers that symbol_wireframe_tabs.h declares.
// The count passed on must follow the table's length.
KDSymbolFactory* KDMakeWebsiteFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDWebsiteKinds, 11, index);
}
