/*
 * Builds the kinds of the Android catalogue from two tables that share one index: kKDAndroidKinds
 * gives a slot its outline builders, icon and factory, kKDAndroidExtras its caption, placed fill
 * and selection mode. The KD_WIREFRAME_EXTRA_KIND lines tie a row of both tables to a symbol, a
 * node and a factory, and the row points back at that factory. The registry enters through
 * KDMakeAndroidFactory; the symbol's constructor then installs the extras, while its node builds
 * paths from the half-size for painting, bounds and hits. Coordinates are centred on the symbol,
 * with y growing downwards. The caption, fill and outline helpers at the top serve the Windows
 * controls too.
 */
#include "catalogues/symbol_wireframe_android.h"

#include <algorithm>

#include "brush.h"
#include "catalogues/symbol_pfd.h"
#include "catalogues/symbol_wireframe_pickers.h"
#include "catalogues/symbol_wireframe_tabs.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// --- What the Android and Windows controls share ---

LRichTextArea* KDWireframeCaption(const char* text)
{
    LRichTextArea* area = new LRichTextArea;
    area->SetFontSize(12, 0, LRichTextArea::kEnd);
    // Put in directly: the whole text takes the format that starts at 0.
    area->text.text = text;
    // Writing the string member directly tells the area nothing, so the layout is marked stale by
    // hand.
    area->layoutStale = true;
    return area;
}

// Runs from the constructor of KDWireframeKindSymbol, after the row's own construction. The placed
// fill is not installed here: it waits for SetDefaultFill. An extra without a caption leaves the
// symbol's text object as it was.
void KDWireframeKindConstruct(const KDWireframeKindExtra& extra, KDSymbol& symbol)
{
    if (extra.text) {
        LRichTextArea* text = KDWireframeCaption(extra.text);
        text->horizontalAlignment = extra.alignX;
        text->verticalAlignment = extra.alignY;
        if (extra.underlined) text->SetUnderline(true, 0, LRichTextArea::kEnd);
        // The symbol owns its text, so the old one is deleted before its pointer is overwritten;
        // deleting null does nothing.
        delete symbol.pText;
        symbol.pText = text;
        // The pointer was swapped directly, so the stale bounds and both change flags have to be
        // set here as well.
        symbol.bTextBoundsStale = true;
        symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
    }
    symbol.nChildSelectionMode = extra.childSelectionMode;
    // Last, so that a style can still alter the caption and the selection mode set above.
    if (extra.construct) extra.construct(symbol);
}

// Without a solidIcon the row draws its usual icon. Otherwise the pair is built at the row's icon
// half-size: the progress bar's 0.6 x 0.2 gives a frame 1.2 wide and a bar from -0.57 to -0.09.
void KDWireframeKindIcon(const KDPathKind& kind, const KDWireframeKindExtra& extra, LPaintContext& context,
                         float width, float height)
{
    if (!extra.solidIcon) {
        KDPathKindIcon(kind, context, width, height);
        return;
    }
    LGraphicsPath fill, outline;
    extra.solidIcon(fill, outline, Vec2<float>(kind.iconW, kind.iconH));
    // The order turns round here: the builder takes the fill first, this call the outline first.
    KDDrawPathSymbolIcon(context, width, height, &outline, &fill, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
}

// Takes ownership, so the caller must not delete the brush or give it to a second symbol. Passing
// the brush already installed keeps it alive and still marks the symbol changed. The overload in
// symbol_wireframe.h takes a 0xRRGGBB colour instead.
void KDWireframeInstallFill(KDSymbol& symbol, KDBrush* brush)
{
    if (symbol.pFillBrush != brush) delete symbol.pFillBrush;
    symbol.pFillBrush = brush;
    symbol.nStates |= kKDStateChanged;
}

void KDWireframeBlueFill(KDSymbol& symbol)
{
    // Colour channels carry their 8-bit value in the high byte (65 << 8 = 16640), while alpha
    // stays on the scale of 0 to 255.
    KDWireframeInstallFill(symbol, new KDSolidBrush(LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255)));
}

void KDWireframeBlackFill(KDSymbol& symbol)
{
    KDWireframeInstallFill(symbol, new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255)));
}

void KDWireframeRedFill(KDSymbol& symbol)
{
    KDWireframeInstallFill(symbol, new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255)));
}

// Needs a row with a pair builder, as pair is called without a test. The builder makes both paths
// at once; the fill is dropped here.
LBoundingBox2T<float> KDWireframeOutlineBounds(const KDPathKind& kind, const KDFigureNode& node)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    LGraphicsPath fill, outline;
    kind.pair(fill, outline, s->vHalfSize);
    // The outline is built around the symbol's own centre, so it goes through the figure's matrix
    // before it is measured.
    outline.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &outline, node.textVisible);
}

// Unlike the bounds, this leaves the outline in the symbol's own coordinates and hands point and
// view on as they are. Both paths are built anew from the current half-size, so a resize needs no
// invalidation.
bool KDWireframeOutlineHit(const KDPathKind& kind, const KDFigureNode& node, const Vec2<float>& point,
                           const Mat2<float>& view, bool fillStroked)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    LGraphicsPath fill, outline;
    kind.pair(fill, outline, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &outline, fillStroked ? &fill : &outline, node.textVisible);
}

// --- Device frames ---

void KDAndroidPhonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The smaller half-axis m sets just the width of the speaker's round ends; the other details
    // stretch with w and h.
    const float w = halfSize.x, h = halfSize.y, m = std::min(w, h);
    KDRoundedRectanglePath(path, halfSize, 0.15f);
    path.AddRectangle(-0.8f * w, -0.8f * h, 1.6f * w, 1.6f * h);
    // The speaker slot: two half-ellipse ends, joined by the path's own lines.
    const float e = 0.04f * m;
    // An arc is placed by the corner and full size of its box, an ellipse below by its centre and
    // radii; hence the "- e" on the right. At w = 55 the slot runs from -11 to 11. The first arc
    // ends at the top, where the second begins, and CloseFigure draws the bottom edge.
    path.AddArc(-0.2f * w, -0.9f * h, e, 0.02f * h, 90, 180);
    path.AddArc(0.2f * w - e, -0.9f * h, e, 0.02f * h, -90, 180);
    path.CloseFigure();
    path.AddEllipse(0.4f * w, -0.89f * h, 0.02f * w, 0.012f * h);
    path.AddEllipse(0.3f * w, -0.885f * h, 0.035f * w, 0.02f * h);
    path.AddEllipse(0, 0.9f * h, 0.055f * w, 0.0325f * h);
    path.AddRectangle(0.45f * w, 0.865f * h, 0.09f * w, 0.06f * h);
    const KDPoint back[] = {KDPoint(-0.55f * w, 0.895f * h), KDPoint(-0.45f * w, 0.865f * h),
                            KDPoint(-0.45f * w, 0.925f * h)};
    path.AddLines(back, 3);
    // Adds the triangle's third side, which the three points alone leave undrawn.
    path.CloseFigure();
    // The side keys stand out of the body.
    path.AddRectangle(-1.02f * w, -0.775f * h, 0.02f * w, 0.25f * h);
    path.AddRectangle(-1.02f * w, -0.425f * h, 0.02f * w, 0.15f * h);
    // Rectangles are placed by their left edge, so this key starts at w and the left ones at
    // -1.02w. At w = 55 the keys cover 55 to 56.1 and -56.1 to -55, outside the half-size box.
    path.AddRectangle(w, -0.575f * h, 0.02f * w, 0.15f * h);
}

void KDAndroidTabletPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRoundedRectanglePath(path, halfSize, 0.08f);
    // The border is even at the row's proportions, 0.2 * 90 = 0.15 * 120 = 18, and grows uneven
    // when the tablet is stretched otherwise.
    path.AddRectangle(-0.8f * w, -0.85f * h, 1.6f * w, 1.7f * h);
}

// --- Simple controls ---

// The knob at (side * 0.6w, 0) into both paths; the track, its round end on the other side, into
// the outline.
static void KDAndroidSwitch(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize, float side)
{
    const float w = halfSize.x, h = halfSize.y;
    outline.AddEllipse(side * 0.6f * w, 0, 0.4f * w, h);
    fill.AddEllipse(side * 0.6f * w, 0, 0.4f * w, h);
    // For side 1 the knob spans 0.2w to w and the track's straight edges run from -0.55w to 0.6w.
    // The bulge is a control point, not a point of the curve: the round end reaches (2 * -0.55w +
    // 6 * -1.1w) / 8 = -0.9625w, inside the box.
    const float end = -side * 0.55f * w, knob = side * 0.6f * w, bulge = -side * 1.1f * w;
    outline.AddLine(end, -h, knob, -h);
    outline.AddBezier(KDPoint(end, -h), KDPoint(bulge, -0.6f * h), KDPoint(bulge, 0.6f * h), KDPoint(end, h));
    outline.AddLine(end, h, knob, h);
    // Ends the figure without closing it. Closing would draw a diagonal from (knob, h) back to the
    // start at (end, -h), across the track.
    outline.figureOpen = 0;
}

void KDAndroidSwitchOnPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize)
{
    // Side 1 puts the knob on the right; the off switch mirrors it with -1.
    KDAndroidSwitch(outline, fill, halfSize, 1);
}

void KDAndroidSwitchOffPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize)
{
    KDAndroidSwitch(outline, fill, halfSize, -1);
}

void KDAndroidCheckboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The tick is two open figures meeting at (-0.15w, 0.7h); move that point in both lines or the
    // tick comes apart.
    KDPFDOpenLine(path, -0.85f * w, 0.3f * h, -0.15f * w, 0.7f * h);
    KDPFDOpenLine(path, -0.15f * w, 0.7f * h, 0.65f * w, -0.7f * h);
}

// The dot (fill) inside the ring (outline), from the smaller half-axis.
static void KDAndroidRadioButtonPaths(LGraphicsPath& fill, LGraphicsPath& outline, const Vec2<float>& halfSize)
{
    // The smaller half-axis keeps both circles round in a stretched box: a half-size of 5 x 5
    // gives a ring of 5 and a dot of 3.5, and 9 x 5 gives the same.
    const float m = std::min(halfSize.x, halfSize.y);
    fill.AddCircle(0, 0, 0.7f * m);
    outline.AddCircle(0, 0, m);
}

// Fixed radii in icon units, apart from the symbol's own: the dot is half the ring here, against
// 0.7 of it when placed.
static void KDAndroidRadioButtonIcon(LGraphicsPath& fill, LGraphicsPath& outline, const Vec2<float>&)
{
    fill.AddCircle(0, 0, 0.125f);
    outline.AddCircle(0, 0, 0.25f);
}

void KDAndroidProgressBarPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(outline, halfSize);
    // The bar shows a fixed share, from -0.95w to -0.15w; no progress value takes part. At 35 x 3
    // that is -33.25 to -5.25, 3.6 high.
    fill.AddRectangle(-0.95f * w, -0.6f * h, 0.8f * w, 1.2f * h);
}

void KDAndroidSeekBarPathMake(LGraphicsPath& outline, LGraphicsPath& fill, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    outline.AddRectangle(-w, -0.45f * h, 1.465f * w, 0.9f * h);
    // The thumb's radius follows h but its centre follows w. At 35 x 3 the track ends at 16.275,
    // the thumb covers 16.25 to 22.25 and the remaining line starts at 22.75; other proportions
    // make the pieces overlap or part.
    outline.AddCircle(0.55f * w, 0, h);
    KDPFDOpenLine(outline, 0.65f * w, 0, w, 0);
    fill.AddRectangle(-0.95f * w, -0.2f * h, 1.4f * w, 0.4f * h);
}

void KDAndroidActionBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, m = std::min(w, h);
    KDRectanglePath(path, halfSize);
    // Three marks near the right end, their spacing taken from h and their size from m. At 40 x 4
    // each is 0.8 x 1.1, with tops at -2.4, -0.2 and 1.8.
    for (float top : {-0.6f, -0.05f, 0.45f}) path.AddRectangle(0.85f * w, top * h, 0.2f * m, 0.275f * m);
}

static LBoundingBox2T<float> KDAndroidSwitchOnTextBox(const Vec2<float>& hs)
{
    // Ends at 0.2w, the knob's left edge (0.6w - 0.4w), so the caption stays over the track. The
    // 0.5 inset at top and bottom turns the box inside out below a half-height of 0.5.
    return LBoundingBox2T<float>(-0.85f * hs.x, 0.5f - hs.y, 0.2f * hs.x, hs.y - 0.5f);
}

static LBoundingBox2T<float> KDAndroidSwitchOffTextBox(const Vec2<float>& hs)
{
    // The knob ends at -0.2w on this side; the caption starts 0.1w past it.
    return LBoundingBox2T<float>(-0.1f * hs.x, 0.5f - hs.y, 0.9f * hs.x, hs.y - 0.5f);
}

static LBoundingBox2T<float> KDAndroidActionBarTextBox(const Vec2<float>& hs)
{
    return LBoundingBox2T<float>(-0.9f * hs.x, 0.5f - hs.y, 0.9f * hs.x, hs.y - 0.5f);
}

// --- Palette icons (icon units, the cell -1 to 1) ---

// A box and a line across its middle, a figure of its own.
static void KDIconBoxAndLine(LGraphicsPath& path, float x, float y, float width, float height, float line)
{
    // The line lies at y = 0 whatever the box, so callers pass y as minus half the height. The
    // last argument is half the line's length.
    path.AddRectangle(x, y, width, height);
    KDPFDOpenLine(path, -line, 0, line, 0);
}

// This icon has its measures built in, which is why the Text Input row can leave its icon size at
// 0.
void KDWireframeFieldIcon(LGraphicsPath& path, const Vec2<float>&)
{
    KDIconBoxAndLine(path, -0.5f, -0.2f, 1, 0.4f, 0.3f);
}

static void KDAndroidToggleButtonIcon(LGraphicsPath& path, const Vec2<float>&)
{
    KDIconBoxAndLine(path, -0.35f, -0.25f, 0.7f, 0.5f, 0.2f);
}

static void KDAndroidCheckboxIcon(LGraphicsPath& path, const Vec2<float>&)
{
    path.AddRectangle(-0.2f, -0.25f, 0.4f, 0.5f);
    // A tick with numbers of its own: a change to KDAndroidCheckboxPathMake does not reach this
    // icon.
    KDPFDOpenLine(path, -0.16f, 0.075f, -0.04f, 0.175f);
    KDPFDOpenLine(path, -0.04f, 0.175f, 0.12f, -0.2f);
}

// --- The table ---

const KDWireframeKindExtra kKDAndroidExtras[17] = {
    {},
    {},
    {"Input your text"},
    {"Button"},
    {"On", LAlignmentXCentre, LAlignmentYMiddle, true},
    {"On", LAlignmentXCentre, LAlignmentYMiddle, false, KDWireframeBlueFill},
    {"Off", LAlignmentXCentre, LAlignmentYMiddle, false, KDWireframeBlueFill},
    {},
    {nullptr, LAlignmentXCentre, LAlignmentYMiddle, false, KDWireframeBlackFill, KDAndroidRadioButtonIcon},
    {nullptr, LAlignmentXCentre, LAlignmentYMiddle, false, KDWireframeBlueFill,
     KDOutlineFirstPair<KDAndroidProgressBarPathMake>},
    {nullptr, LAlignmentXCentre, LAlignmentYMiddle, false, KDWireframeBlueFill,
     KDOutlineFirstPair<KDAndroidSeekBarPathMake>},
    // A press picks a child of the Panel; it has none, so the press selects the Panel.
    {nullptr, LAlignmentXCentre, LAlignmentYMiddle, false, nullptr, nullptr, 1},
    {},
    {},
    {},
    {},
    {"Search", LAlignmentXLeft},
};

// The index must be the same here, in the node's template arguments and in both tables, or a kind
// takes another's caption or outline. These classes come before kKDAndroidKinds because its rows
// name their factories.
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidPhone, 31, kKDAndroidKinds, kKDAndroidExtras, 0,
                        KDWireframeKindNode<kKDAndroidKinds, 0>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidTablet, 31, kKDAndroidKinds, kKDAndroidExtras, 1,
                        KDWireframeKindNode<kKDAndroidKinds, 1>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidTextInput, 31, kKDAndroidKinds, kKDAndroidExtras, 2,
                        KDWireframeKindNode<kKDAndroidKinds, 2>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidButton, 31, kKDAndroidKinds, kKDAndroidExtras, 3,
                        KDWireframeKindNode<kKDAndroidKinds, 3>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidToggleButton, 31, kKDAndroidKinds, kKDAndroidExtras, 4,
                        KDWireframeKindNode<kKDAndroidKinds, 4>);
// True: the stroked band of the hit test follows the knob, while the area tested is still the
// whole outline.
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidSwitchOn, 31, kKDAndroidKinds, kKDAndroidExtras, 5,
                        KDWireframeOutlineNode<kKDAndroidKinds, 5, true>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidSwitchOff, 31, kKDAndroidKinds, kKDAndroidExtras, 6,
                        KDWireframeOutlineNode<kKDAndroidKinds, 6, true>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidCheckbox, 31, kKDAndroidKinds, kKDAndroidExtras, 7,
                        KDWireframeKindNode<kKDAndroidKinds, 7>);
// A pair builder with the ordinary node: its row's kKDBoxHit flags settle hits and bounds, so no
// outline node is needed.
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidRadioButton, 31, kKDAndroidKinds, kKDAndroidExtras, 8,
                        KDWireframeKindNode<kKDAndroidKinds, 8>);
// False: the frame serves as both the area and the stroked band, and the bar has no part in the
// hit test.
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidProgressBar, 31, kKDAndroidKinds, kKDAndroidExtras, 9,
                        KDWireframeOutlineNode<kKDAndroidKinds, 9, false>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidSeekBar, 31, kKDAndroidKinds, kKDAndroidExtras, 10,
                        KDWireframeOutlineNode<kKDAndroidKinds, 10, false>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidPanel, 31, kKDAndroidKinds, kKDAndroidExtras, 11, KDWireframePlainNode);
// The index jumps from 11 to 16: the rows between take their factories from the KDNewAndroid
// functions and need no class here.
KD_WIREFRAME_EXTRA_KIND(KDSymbolAndroidActionBar, 31, kKDAndroidKinds, kKDAndroidExtras, 16,
                        KDWireframeKindNode<kKDAndroidKinds, 16>);

// Hit test and bounds are switched to the base figure together, so that the two agree on the same
// box.
constexpr unsigned kKDBoxHit = kKDPathKindBaseHit | kKDPathKindBaseBounds;

// The row order is the slot order and must match kKDAndroidExtras. A row fills either the single
// builder or the pair builder and leaves the other null. Rows with an icon size of 0 bring an icon
// builder of their own. The two pickers share one outline.
const KDPathKind kKDAndroidKinds[17] = {
    {"Phone", 55, 90, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDAndroidPhonePathMake, nullptr, 0.4f, 0.6f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolAndroidPhoneFactory>},
    {"Tablet", 90, 120, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDAndroidTabletPathMake, nullptr, 0.5f, 0.7f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolAndroidTabletFactory>},
    {"Text Input", 30, 5, nullptr, 0, KDRectanglePath, nullptr, 0, 0, KDWireframeFieldIcon, 0, nullptr,
     KDFactoryNew<KDSymbolAndroidTextInputFactory>},
    {"Button", 20, 5, nullptr, 0, KDRectanglePath, nullptr, 0.5f, 0.25f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolAndroidButtonFactory>},
    {"Toggle Button", 7, 5, nullptr, 0, KDRectanglePath, nullptr, 0, 0, KDAndroidToggleButtonIcon, 0, nullptr,
     KDFactoryNew<KDSymbolAndroidToggleButtonFactory>},
    {"Switch On", 12, 5, nullptr, 0, nullptr, KDOutlineFirstPair<KDAndroidSwitchOnPathMake>, 0.55f, 0.25f, nullptr, 0,
     KDAndroidSwitchOnTextBox, KDFactoryNew<KDSymbolAndroidSwitchOnFactory>},
    {"Switch Off", 12, 5, nullptr, 0, nullptr, KDOutlineFirstPair<KDAndroidSwitchOffPathMake>, 0.55f, 0.25f, nullptr,
     0, KDAndroidSwitchOffTextBox, KDFactoryNew<KDSymbolAndroidSwitchOffFactory>},
    {"Checkbox", 5, 5, nullptr, 0, KDAndroidCheckboxPathMake, nullptr, 0, 0, KDAndroidCheckboxIcon, 0, nullptr,
     KDFactoryNew<KDSymbolAndroidCheckboxFactory>},
    {"Radio Button", 5, 5, nullptr, 0, nullptr, KDAndroidRadioButtonPaths, 0.25f, 0.25f, nullptr, kKDBoxHit, nullptr,
     KDFactoryNew<KDSymbolAndroidRadioButtonFactory>},
    {"Progress Bar", 35, 3, nullptr, 0, nullptr, KDOutlineFirstPair<KDAndroidProgressBarPathMake>, 0.6f, 0.2f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolAndroidProgressBarFactory>},
    {"Seek Bar", 35, 3, nullptr, 0, nullptr, KDOutlineFirstPair<KDAndroidSeekBarPathMake>, 0.6f, 0.1f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolAndroidSeekBarFactory>},
    {"Panel", 40, 25, nullptr, 0, KDRectanglePath, nullptr, 0.5f, 0.3f, nullptr, kKDBoxHit, nullptr,
     KDFactoryNew<KDSymbolAndroidPanelFactory>},
    {"List View", 50, 25, nullptr, 0, KDAndroidListViewPathMake, nullptr, 0.55f, 0.35f, nullptr, 0, nullptr,
     KDNewAndroidListViewFactory},
    {"Grid View", 50, 25, nullptr, 0, KDAndroidGridViewPathMake, nullptr, 0.55f, 0.35f, nullptr, 0, nullptr,
     KDNewAndroidGridViewFactory},
    {"Date Picker", 30, 20, nullptr, 0, KDAndroidDatePickerPathMake, nullptr, 0.6f, 0.3f, nullptr, 0, nullptr,
     KDNewAndroidDatePickerFactory},
    {"Time Picker", 30, 20, nullptr, 0, KDAndroidDatePickerPathMake, nullptr, 0.6f, 0.3f, nullptr, 0, nullptr,
     KDNewAndroidTimePickerFactory},
    {"Action Bar", 40, 4, nullptr, 0, KDAndroidActionBarPathMake, nullptr, 0.5f, 0.2f, nullptr, 0,
     KDAndroidActionBarTextBox, KDFactoryNew<KDSymbolAndroidActionBarFactory>},
};

KDSymbolFactory* KDMakeAndroidFactory(unsigned index)
{
    // The count is written out: a new row means changing it here as well as in both tables and
    // their declarations.
    return KDMakePathKindFactory(kKDAndroidKinds, 17, index);
}
