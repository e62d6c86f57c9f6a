/*
 * Supplies the kinds of catalogue 32 from two parallel lists of 21 entries: one with measures,
 * outlines, text boxes and factory makers, the other with default captions, alignments and styles.
 * The outline functions append to paths centred on the figure and scaled by its half-size, with y
 * growing downwards. The class macros tie a symbol, its node and its factory to one slot of both
 * lists, and a factory request goes by slot through the first. The Dialog Window alone has a
 * painting node written here, which lays fixed colours over the usual outline.
 */
#include "catalogues/symbol_wireframe_windows.h"

#include <algorithm>

#include "brush.h"
#include "catalogues/symbol_pfd.h"
#include "catalogues/symbol_wireframe_bars.h"
#include "catalogues/symbol_wireframe_android.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"

using KDPoint = LPointTemplate<float>;

// Two sides come from the points and the third from closing the figure. The callers here add
// triangles after closed shapes; after an open line, figureOpen would have to be cleared first, as
// the help button does before its dot.
static void KDWindowsTriangle(LGraphicsPath& path, KDPoint a, KDPoint b, KDPoint c)
{
    const KDPoint points[] = {a, b, c};
    path.AddLines(points, 3);
    path.CloseFigure();
}

// --- Window frame, scroll bars, caption buttons and tool button ---

void KDWindowsDialogWindowPathMake(LGraphicsPath& frame, LGraphicsPath& client, LGraphicsPath& closeBox,
                                   const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(frame, halfSize);
    // The client rectangle goes into both paths: in the frame its edge is drawn with the symbol's
    // styles, in the client path it is filled white. At 50 by 40 it spans x from -46 to 46 and y
    // from -30 to 36, leaving a title band 10 high.
    frame.AddRectangle(-0.92f * w, -0.75f * h, 1.84f * w, 1.65f * h);
    client.AddRectangle(-0.92f * w, -0.75f * h, 1.84f * w, 1.65f * h);
    // The close box sits inside the title band: at 50 by 40 it runs from 35 to 45 across and from
    // -38 to -32 down. The cross is two open lines, which enclose no area and so show only when
    // the path is stroked.
    closeBox.AddRectangle(0.7f * w, -0.95f * h, 0.2f * w, 0.15f * h);
    KDPFDOpenLine(closeBox, 0.77f * w, -0.92f * h, 0.825f * w, -0.84f * h);
    KDPFDOpenLine(closeBox, 0.77f * w, -0.84f * h, 0.825f * w, -0.92f * h);
}

// The frame path alone: what the dialog's bounds, hits and icon take.
static void KDWindowsDialogWindowFrame(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // These numbers repeat the frame part of KDWindowsDialogWindowPathMake and must change with
    // it, or the white client area would no longer fit the rectangle drawn around it.
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    path.AddRectangle(-0.92f * w, -0.75f * h, 1.84f * w, 1.65f * h);
}

void KDWindowsHorizontalScrollBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The arrows are 0.6h long unless that passes 0.05w.
    const float x1 = 0.6f * h < 0.05f * w ? -0.9f * w + 0.6f * h : -0.85f * w;
    // At 40 by 4 an arrow would be 2.4 long, past the limit of 2, so x1 is -34 and the tip -36. At
    // 60 by 4 the limit is 3, and x1 becomes -54 + 2.4 = -51.6. The right arrow mirrors this
    // through -x1.
    KDWindowsTriangle(path, KDPoint(-0.9f * w, 0), KDPoint(x1, -0.4f * h), KDPoint(x1, 0.4f * h));
    KDWindowsTriangle(path, KDPoint(0.9f * w, 0), KDPoint(-x1, -0.4f * h), KDPoint(-x1, 0.4f * h));
    path.AddRectangle(-0.2f * w, -0.55f * h, 0.4f * w, 1.1f * h);
    for (float x : {-0.05f * w, 0.0f, 0.05f * w}) KDPFDOpenLine(path, x, -0.2f * h, x, 0.2f * h);
}

void KDWindowsVerticalScrollBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The arrows are 0.85w long, but at most 0.1h, so they cannot run into the thumb of a short
    // bar. At 4 by 40 the length is 3.4 and y1 is -32.6; at 4 by 30 the limit of 3 applies and y1
    // is -24.
    const float y1 = 0.85f * w < 0.1f * h ? -0.9f * h + 0.85f * w : -0.8f * h;
    KDWindowsTriangle(path, KDPoint(0, -0.9f * h), KDPoint(-0.4f * w, y1), KDPoint(0.4f * w, y1));
    KDWindowsTriangle(path, KDPoint(0, 0.9f * h), KDPoint(-0.4f * w, -y1), KDPoint(0.4f * w, -y1));
    path.AddRectangle(-0.6f * w, -0.175f * h, 1.2f * w, 0.36f * h);
    for (float y : {-0.05f * h, 0.0f, 0.05f * h}) KDPFDOpenLine(path, -0.3f * w, y, 0.3f * w, y);
}

void KDWindowsCloseButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, -0.4f * w, -0.45f * h, 0.4f * w, 0.45f * h);
    KDPFDOpenLine(path, -0.4f * w, 0.45f * h, 0.4f * w, -0.45f * h);
}

void KDWindowsMaxButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    path.AddRectangle(-0.65f * w, -0.6f * h, 1.3f * w, 1.2f * h);
    path.AddRectangle(-0.32f * w, -0.3f * h, 0.64f * w, 0.6f * h);
}

void KDWindowsMinButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The bar lies mostly below the centre, from -0.15h to 0.5h: -0.45 to 1.5 for a half-height of
    // 3.
    path.AddRectangle(-0.55f * w, -0.15f * h, 1.1f * w, 0.65f * h);
}

void KDWindowsHelpButtonPathMake(LGraphicsPath& outline, LGraphicsPath& body, const Vec2<float>& halfSize)
{
    // The outline comes first here, while a pair function such as KDWebsiteRadioButtonPair takes
    // the fill first; the table therefore wraps this function in KDOutlineFirstPair.
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(outline, halfSize);
    // The question mark's stem and hook, one open figure (the hook joined back to the stem's top).
    outline.AddLine(0, 0.1f * h, 0, 0.45f * h);
    // The stem ends at its bottom, but the curve starts at its top, so the joining segment runs
    // back over the stem and adds no visible line.
    outline.AddBezier(KDPoint(0, 0.1f * h), KDPoint(0.65f * w, -0.4f * h), KDPoint(-0.1f * w, -0.6f * h),
                      KDPoint(-0.2f * w, -0.2f * h));
    // The figure is ended so that the dot is not joined to the hook's end at (-0.2w, -0.2h).
    outline.figureOpen = 0;
    KDPFDOpenLine(outline, 0, 0.6f * h, 0, 0.55f * h);
    // The body is the plain box, which keeps the question mark's open figure out of the filled
    // area.
    KDRectanglePath(body, halfSize);
}

void KDWindowsToolbarButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The crossed picture box is as wide as it is high until 0.6w is less. At 20 by 4 the width is
    // min(12, 8) = 8, from -20 to -12; at 10 by 4 it is 6 wide and still 8 high.
    const float s = std::min(0.6f * w, 2 * h);
    KDPFDOpenLine(path, -w, -h, s - w, h);
    KDPFDOpenLine(path, s - w, -h, -w, h);
    path.AddRectangle(-w, -h, s, 2 * h);
}

// --- Edit controls and boxes ---

void KDWindowsSpinBoxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    const float xr = 0.8f * w;
    // The arrows are 0.65h wide, but at most 0.16w, the space between 0.64w and 0.8w. At 20 by 5
    // the wanted 3.25 exceeds 3.2, so xl is 12.8; at 30 by 5 it fits and xl is 24 - 3.25 = 20.75.
    // Taking xm from the result keeps the tips centred in either case.
    const float xl = 0.65f * h < xr - 0.64f * w ? xr - 0.65f * h : 0.64f * w;
    const float xm = (xl + xr) / 2;
    KDWindowsTriangle(path, KDPoint(xr, -0.25f * h), KDPoint(xl, -0.25f * h), KDPoint(xm, -0.6f * h));
    KDWindowsTriangle(path, KDPoint(xr, 0.25f * h), KDPoint(xl, 0.25f * h), KDPoint(xm, 0.6f * h));
}

void KDWindowsComboListPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    const float xr = 0.9f * w;
    // The same width rule as the spin box, with the right end at 0.9w: at 20 by 5 the limit of 3.2
    // applies and the arrow runs from 14.8 to 18.
    const float xl = 0.65f * h < xr - 0.74f * w ? xr - 0.65f * h : 0.74f * w;
    KDWindowsTriangle(path, KDPoint(xl, -0.2f * h), KDPoint(xr, -0.2f * h), KDPoint((xl + xr) / 2, 0.2f * h));
}

static void KDWindowsGroupBoxCaption(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The caption straddles the frame's top edge at -h. At 30 by 25 it runs from -24 to -3 across
    // and from -27.5 to -21.25 down, so it stands 2.5 above the figure's box.
    path.AddRectangle(-0.8f * w, -1.1f * h, 0.7f * w, 0.25f * h);
}

void KDWindowsGroupBoxPathMake(LGraphicsPath& frame, LGraphicsPath& caption, const Vec2<float>& halfSize)
{
    KDRectanglePath(frame, halfSize);
    KDWindowsGroupBoxCaption(caption, halfSize);
}

// The caption box filled over the frame's top edge, the label on top of it.
static void KDWindowsGroupBoxCaptionPass(LGraphicsPath& fill, LGraphicsPath&, const Vec2<float>& halfSize)
{
    // Nothing is added to the stroke path, so the caption covers the frame's line behind the label
    // without getting a border.
    KDWindowsGroupBoxCaption(fill, halfSize);
}

static const KDPathPass kKDGroupBoxPasses[] = {{KDWindowsGroupBoxCaptionPass, false}};

// --- Text boxes ---

static LBoundingBox2T<float> KDWindowsDialogWindowTextBox(const Vec2<float>& hs)
{
    // The box covers nearly the whole window; the title lands in the top band because the kind's
    // extras align it left and top.
    return LBoundingBox2T<float>(-0.9f * hs.x, -0.95f * hs.y, 0.9f * hs.x, 0.95f * hs.y);
}

// Past the picture square: 2.5h from the left edge when the height bounds it.
static LBoundingBox2T<float> KDWindowsToolbarButtonTextBox(const Vec2<float>& hs)
{
    // At 20 by 4 the text starts at min(12, 10) - 20 = -10, two units past the picture's edge at
    // -12. Once 0.6w is no more than 2h, both use 0.6w and the text starts right at that edge.
    // Change this together with the picture width in KDWindowsToolbarButtonPathMake.
    return LBoundingBox2T<float>(std::min(0.6f * hs.x, 2.5f * hs.y) - hs.x, 0.5f - hs.y, hs.x, hs.y - 0.5f);
}

// Left of the arrows.
static LBoundingBox2T<float> KDWindowsArrowBoxTextBox(const Vec2<float>& hs)
{
    // Shared by the Spin Box and the Combo List, so a change moves the text of both. At 20 by 5 it
    // gives x from -20 to 14 and y from -4.5 to 4.5.
    return LBoundingBox2T<float>(-hs.x, 0.5f - hs.y, 0.7f * hs.x, hs.y - 0.5f);
}

static LBoundingBox2T<float> KDWindowsGroupBoxTextBox(const Vec2<float>& hs)
{
    // The same rectangle as KDWindowsGroupBoxCaption, given by its edges instead of its size: -0.8
    // + 0.7 = -0.1 and -1.1 + 0.25 = -0.85. The two must stay equal for the label to lie on its
    // filled box.
    return LBoundingBox2T<float>(-0.8f * hs.x, -1.1f * hs.y, -0.1f * hs.x, -0.85f * hs.y);
}

// --- Palette icons (icon units) ---

static void KDWindowsToolbarButtonIcon(LGraphicsPath& path, const Vec2<float>&)
{
    // Fixed icon units; the rows of this table that name an icon function leave their icon
    // half-size at 0.
    path.AddRectangle(-0.3f, -0.2f, 0.6f, 0.4f);
    KDPFDOpenLine(path, -0.3f, -0.2f, 0.3f, 0.2f);
    KDPFDOpenLine(path, 0.3f, -0.2f, -0.3f, 0.2f);
}

static void KDWindowsRichTextControlIcon(LGraphicsPath& path, const Vec2<float>&)
{
    path.AddRectangle(-0.35f, -0.3f, 0.7f, 0.6f);
    KDPFDOpenLine(path, -0.2f, 0, 0.2f, 0);
}

// --- Styles a few kinds install ---

// The top-down gradient ending in (100, 150, 230).
static void KDWindowsDialogGradient(KDSymbol& symbol)
{
    // The cast holds only while KDTopDownGradient makes a linear gradient, and the next line needs
    // it to have at least two stops, since it recolours the second and leaves the first alone. The
    // channels carry their 8-bit values in the high byte, hence the shifts.
    KDLinearGradientBrush* brush = static_cast<KDLinearGradientBrush*>(KDTopDownGradient());
    brush->lstStops.head->next->colour = LGuiColorAlpha(100 << 8, 150 << 8, 230 << 8, 255);
    KDWireframeInstallFill(symbol, brush);
}

static void KDWindowsWhiteLine(KDSymbol& symbol)
{
    KDInstallSolidStroke(symbol, 0.5f, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
}

// --- The Dialog Window's node: the client area and close box in fixed colours ---

// The frame painted as every kind's outline, then the client area white and the close box red
// with a white border and cross, whatever the symbol's styles; the parts kept from one paint to
// the next.
class KDWindowsDialogWindowPainting : public KDWireframeKindNode<kKDWindowsKinds, 0> {
public:
    explicit KDWindowsDialogWindowPainting(KDSymbol* symbol) : KDWireframeKindNode<kKDWindowsKinds, 0>(symbol) {}

    // The order matters: the base paints the frame with the symbol's own fill first, and the white
    // client area and red box then cover parts of it. Painting the base last would hide them.
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override
    {
        KDWireframeKindNode<kKDWindowsKinds, 0>::Paint(painter, view, data);
        const KDSymbol* s = static_cast<const KDSymbol*>(object);
        // The two kept paths are remade when the key does not hold for the symbol. They are
        // replaced by empty ones first because the path functions append, and old shapes would
        // otherwise stay. The frame is needed only as an argument and is dropped, the base having
        // painted it already.
        if (!key.Holds(*s)) {
            LGraphicsPath frame;
            client = LGraphicsPath();
            closeBox = LGraphicsPath();
            KDWindowsDialogWindowPathMake(frame, client, closeBox, s->vHalfSize);
        }
        // The paths are in the figure's own coordinates, so the figure's matrix is combined with
        // the view again before the fixed parts are drawn.
        painter.TransformReset(s->GetFigureMatrix().Multiply(view).ToLMatrix());
        LBrushInfo white, red;
        white.type = red.type = kLBrushInfoSolid;
        white.colour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255);
        red.colour = LGuiColorAlpha(0xFF00, 0, 0, 255);
        painter.FillPath(white, client);
        painter.FillPath(red, closeBox);
        const LLineStyle solid;
        // Stroking after the fill puts the white border and cross on top of the red; the default
        // line style keeps them independent of the symbol's own line.
        painter.DrawPath(white, closeBox, 0.4f, &solid);
    }

private:
    LGraphicsPath client, closeBox;
    KDWireframeKeepKey key;
};

// --- The table ---

const KDWireframeKindExtra kKDWindowsExtras[21] = {
    {"Dialog Window", LAlignmentXLeft, LAlignmentYTop, false, KDWindowsDialogGradient},
    {},
    {},
    {},
    {nullptr, LAlignmentXCentre, LAlignmentYMiddle, false, KDWireframeRedFill, nullptr, 0, KDWindowsWhiteLine},
    {},
    {},
    {},
    {"Tool Button", LAlignmentXLeft, LAlignmentYMiddle},
    {},
    {},
    {},
    {"Input your text"},
    {"Input your text"},
    {"Text"},
    {},
    {},
    {"Text"},
    {"Text"},
    {},
    {},
};

// The number picks the entry in both lists, so an extras entry must stand at the same position as
// its row; the empty entries keep that alignment. Slots 9 and 10 have no class here, as their
// makers come from elsewhere.
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsDialogWindow, 32, kKDWindowsKinds, kKDWindowsExtras, 0,
                        KDWindowsDialogWindowPainting);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsField, 32, kKDWindowsKinds, kKDWindowsExtras, 1, KDWireframePlainNode);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsHorizontalScrollBar, 32, kKDWindowsKinds, kKDWindowsExtras, 2,
                        KDWireframeKindNode<kKDWindowsKinds, 2>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsVerticalScrollBar, 32, kKDWindowsKinds, kKDWindowsExtras, 3,
                        KDWireframeKindNode<kKDWindowsKinds, 3>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsCloseButton, 32, kKDWindowsKinds, kKDWindowsExtras, 4,
                        KDWireframeKindNode<kKDWindowsKinds, 4>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsMaxButton, 32, kKDWindowsKinds, kKDWindowsExtras, 5,
                        KDWireframeKindNode<kKDWindowsKinds, 5>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsMinButton, 32, kKDWindowsKinds, kKDWindowsExtras, 6,
                        KDWireframeKindNode<kKDWindowsKinds, 6>);
// The help button's row has a pair in place of a single outline, and it takes the outline node
// where its neighbours take the kind node.
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsHelpButton, 32, kKDWindowsKinds, kKDWindowsExtras, 7,
                        KDWireframeOutlineNode<kKDWindowsKinds, 7, false>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsToolbarButton, 32, kKDWindowsKinds, kKDWindowsExtras, 8,
                        KDWireframeKindNode<kKDWindowsKinds, 8>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsEditControl, 32, kKDWindowsKinds, kKDWindowsExtras, 12,
                        KDWireframeKindNode<kKDWindowsKinds, 12>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsRichTextControl, 32, kKDWindowsKinds, kKDWindowsExtras, 13,
                        KDWireframeKindNode<kKDWindowsKinds, 13>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsSpinBox, 32, kKDWindowsKinds, kKDWindowsExtras, 14,
                        KDWireframeKindNode<kKDWindowsKinds, 14>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsComboList, 32, kKDWindowsKinds, kKDWindowsExtras, 17,
                        KDWireframeKindNode<kKDWindowsKinds, 17>);
KD_WIREFRAME_EXTRA_KIND(KDSymbolWindowsGroupBox, 32, kKDWindowsKinds, kKDWindowsExtras, 18,
                        KDWireframeKindNode<kKDWindowsKinds, 18>);

// Takes bounds and clicks from the base figure; the Field row uses it.
constexpr unsigned kKDBoxHit = kKDPathKindBaseHit | kKDPathKindBaseBounds;

// The caption buttons' icon half-size.
constexpr float kKDCaptionIconW = 0.3f, kKDCaptionIconH = 0.2f;

// Position is the slot number, so the rows marked as later still hold their places: without the
// one at 11, the Edit Control would slip from 12 and no longer match its class. The Group Box
// spells out further fields because its caption pass comes after them in the row.
const KDPathKind kKDWindowsKinds[21] = {
    {"Dialog Window", 50, 40, nullptr, 0, KDWindowsDialogWindowFrame, nullptr, 0.5f, 0.4f, nullptr, 0,
     KDWindowsDialogWindowTextBox, KDFactoryNew<KDSymbolWindowsDialogWindowFactory>},
    {"Field", 40, 25, nullptr, 0, KDRectanglePath, nullptr, 0.5f, 0.3f, nullptr, kKDBoxHit, nullptr,
     KDFactoryNew<KDSymbolWindowsFieldFactory>},
    {"Horizontal Scrollbar", 40, 4, nullptr, 0, KDWindowsHorizontalScrollBarPathMake, nullptr, 0.6f, 0.15f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolWindowsHorizontalScrollBarFactory>},
    {"Vertical Scrollbar", 4, 40, nullptr, 0, KDWindowsVerticalScrollBarPathMake, nullptr, 0.15f, 0.6f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolWindowsVerticalScrollBarFactory>},
    {"Close Button", 5, 3, nullptr, 0, KDWindowsCloseButtonPathMake, nullptr, kKDCaptionIconW, kKDCaptionIconH,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolWindowsCloseButtonFactory>},
    {"Max Button", 5, 3, nullptr, 0, KDWindowsMaxButtonPathMake, nullptr, kKDCaptionIconW, kKDCaptionIconH, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolWindowsMaxButtonFactory>},
    {"Min Button", 5, 3, nullptr, 0, KDWindowsMinButtonPathMake, nullptr, kKDCaptionIconW, kKDCaptionIconH, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolWindowsMinButtonFactory>},
    {"Help Button", 5, 3, nullptr, 0, nullptr, KDOutlineFirstPair<KDWindowsHelpButtonPathMake>, kKDCaptionIconW,
     kKDCaptionIconH, nullptr, 0, nullptr, KDFactoryNew<KDSymbolWindowsHelpButtonFactory>},
    {"Tool Button", 20, 4, nullptr, 0, KDWindowsToolbarButtonPathMake, nullptr, 0, 0, KDWindowsToolbarButtonIcon, 0,
     KDWindowsToolbarButtonTextBox, KDFactoryNew<KDSymbolWindowsToolbarButtonFactory>},
    {"Primay Toolbar", 60, 4, nullptr, 0, KDWindowsPrimaryToolBarPathMake, nullptr, 0.6f, 0.15f, nullptr, 0, nullptr,
     KDNewWindowsPrimaryToolBarFactory},
    {"Menubar", 60, 4, nullptr, 0, KDRectanglePath, nullptr, 0.6f, 0.15f, nullptr, 0, nullptr,
     KDNewWindowsMenubarFactory},
    KD_PATH_KIND_LATER("Button"),
    {"Edit Control", 30, 5, nullptr, 0, KDRectanglePath, nullptr, 0, 0, KDWireframeFieldIcon, 0, nullptr,
     KDFactoryNew<KDSymbolWindowsEditControlFactory>},
    {"Rich Text Control", 30, 25, nullptr, 0, KDRectanglePath, nullptr, 0, 0, KDWindowsRichTextControlIcon, 0,
     nullptr, KDFactoryNew<KDSymbolWindowsRichTextControlFactory>},
    {"Spin Box", 20, 5, nullptr, 0, KDWindowsSpinBoxPathMake, nullptr, 0.5f, 0.2f, nullptr, 0,
     KDWindowsArrowBoxTextBox, KDFactoryNew<KDSymbolWindowsSpinBoxFactory>},
    KD_PATH_KIND_LATER("Search box"),
    KD_PATH_KIND_LATER("List View"),
    {"Combo List", 20, 5, nullptr, 0, KDWindowsComboListPathMake, nullptr, 0.5f, 0.2f, nullptr, 0,
     KDWindowsArrowBoxTextBox, KDFactoryNew<KDSymbolWindowsComboListFactory>},
    KDPathKind{"Group Box", 30, 25, nullptr, 0, KDRectanglePath, nullptr, 0.35f, 0.3f, nullptr, 0,
               KDWindowsGroupBoxTextBox, KDFactoryNew<KDSymbolWindowsGroupBoxFactory>, nullptr, kKDConnectionNone, 0,
               0, KD_PASS_LIST(kKDGroupBoxPasses)},
    KD_PATH_KIND_LATER("Tab 2"),
    KD_PATH_KIND_LATER("Tab Bar"),
};

// The count must equal the table's length; the slot is passed on unchanged.
KDSymbolFactory* KDMakeWindowsFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDWindowsKinds, 21, index);
}
