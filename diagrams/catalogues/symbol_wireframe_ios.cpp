/*
 * Builds the outlines of the iOS controls as paths centred on the origin and scaled by a
 * half-size, and binds them to the slots of one table, kKDIOSKinds. A table row names the outline
 * or fill-and-stroke pair, the icon, the text box and the factory, while the symbol classes take
 * the table and their own index as template arguments, so a row's position and a class's index
 * must agree. Two controls need colours that the symbol's styles cannot give; their nodes paint
 * the ordinary paths first and then lay fixed-colour parts over them. Those parts are kept between
 * paints and rebuilt when their key no longer matches the symbol.
 */
#include "catalogues/symbol_wireframe_ios.h"

#include <algorithm>

#include "catalogues/symbol_wireframe.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- Device frames ---

// The body: the App Icon's rounded box, its quarter circles without trigonometry.
static void KDWireframeDeviceBody(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The corner follows the shorter half-side, so it stays a true quarter circle on a long body:
    // a half-size of 90 by 120 gives a radius of 13.5.
    KDRoundedBoxPath(path, halfSize, 0.15f * std::min(halfSize.x, halfSize.y));
}

void KDWireframeIPadPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The same radius as the body's corner, reused to scale the camera and the button. The bands
    // above and below the screen are 0.1h high with their middle at 0.95h, and 0.3r is at most
    // 0.045h, so both circles stay inside their band. At 90 by 120 the radii are 2.025 and 4.05 in
    // bands 12 high.
    const float r = 0.15f * std::min(w, h);
    KDWireframeDeviceBody(path, halfSize);
    path.AddRectangle(-0.9f * w, -0.9f * h, 1.8f * w, 1.8f * h);
    path.AddCircle(0, -0.95f * h, 0.15f * r);
    path.AddCircle(0, 0.95f * h, 0.3f * r);
}

void KDWireframeiPhonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDWireframeDeviceBody(path, halfSize);
    path.AddRectangle(-0.8f * w, -0.8f * h, 1.6f * w, 1.6f * h);
    // The speaker slot: two half ellipses joined into one closed figure.
    const float c = 0.04f * std::min(w, h);
    // The end pieces are centred half a cap inside the slot's ends, so the slot runs from exactly
    // -0.2w to 0.2w whatever the cap's width.
    const float cy = -0.89f * h, rx = c / 2, ry = 0.01f * h;
    // Quarters count from the lower right (0) through lower left, upper left and upper right (3).
    // Taking them as 1, 2, 3, 0 goes round the slot in one direction; in another order the joining
    // lines would cross it.
    KDQuarterArcPath(path, c / 2 - 0.2f * w, cy, rx, ry, 1);
    KDQuarterArcPath(path, c / 2 - 0.2f * w, cy, rx, ry, 2);
    KDQuarterArcPath(path, 0.2f * w - c / 2, cy, rx, ry, 3);
    KDQuarterArcPath(path, 0.2f * w - c / 2, cy, rx, ry, 0);
    path.CloseFigure();
    path.AddEllipse(0, -0.95f * h, 0.02f * w, 0.01f * h);
    path.AddEllipse(-0.4f * w, -0.89f * h, 0.035f * w, 0.02f * h);
    path.AddRectangle(-0.05f * w, 0.875f * h, 0.1f * w, 0.05f * h);
    path.AddEllipse(0, 0.9f * h, 0.125f * w, 0.07f * h);
    // The side keys stand out of the body.
    path.AddRectangle(-1.02f * w, -0.875f * h, 0.02f * w, 0.1f * h);
    path.AddRectangle(-1.02f * w, -0.625f * h, 0.02f * w, 0.15f * h);
    path.AddRectangle(-1.02f * w, -0.4375f * h, 0.02f * w, 0.15f * h);
    // The right key starts at the body's edge and ends at 1.02w, as the left ones start at -1.02w
    // and end at the edge. The outline is therefore wider than the half-size by 2 per cent on
    // either side.
    path.AddRectangle(w, -0.5875f * h, 0.02f * w, 0.15f * h);
}

// --- Simple controls ---

static void KDWireframeTextboxIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
    // The line has fixed coordinates while the box follows the half-size, so the two match only at
    // the icon size given in the table, 0.6 by 0.25.
    KDWireframeLine(path, -0.3f, 0, 0.35f, 0);
}

void KDWireframeSearchboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // The lens and handle scale with the shorter side, so they keep their shape in a long box. At
    // 35 by 5 the radius is 1, the centre is (-26.25, -0.5), and the handle runs from (-25.75,
    // 0.4), just outside the ring, to (-24.7, 2.15).
    const float r = 0.2f * std::min(w, h);
    const float cx = -0.75f * w, cy = -0.1f * h;
    path.AddCircle(cx, cy, r);
    KDWireframeLine(path, cx + 0.5f * r, cy + 0.9f * r, cx + 1.55f * r, cy + 2.65f * r);
    // A flat box draws the cross as tall as it is wide.
    const float x1 = 0.05f * w > 0.85f * h ? 0.8f * w - 0.85f * h : 0.75f * w;
    // The cross ends at 0.8w and is 0.05w wide, but never wider than 0.85h. At 35 by 5 it starts
    // at 26.25; at 200 by 5 the width of 10 is cut to 4.25 and it starts at 155.75 instead of 150.
    KDWireframeLine(path, 0.8f * w, -0.3f * h, x1, 0.3f * h);
    KDWireframeLine(path, 0.8f * w, 0.3f * h, x1, -0.3f * h);
}

void KDWireframeCheckboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDWireframeLine(path, -0.75f * w, 0.3f * h, -0.15f * w, 0.6f * h);
    KDWireframeLine(path, -0.15f * w, 0.6f * h, 0.7f * w, -0.6f * h);
}

static void KDWireframeCheckboxIcon(LGraphicsPath& path, const Vec2<float>&)
{
    // The box and tick are worked out beforehand for a half-size of 0.35 by 0.25, so the size
    // passed in has no effect. The tick starts at -0.75 * 0.35 = -0.2625 and 0.3 * 0.25 = 0.075;
    // its corner sits at -0.1 of the half-width, not at the -0.15 of the full outline.
    path.AddRectangle(-0.35f, -0.25f, 0.7f, 0.5f);
    KDWireframeLine(path, -0.2625f, 0.075f, -0.035f, 0.15f);
    KDWireframeLine(path, -0.035f, 0.15f, 0.245f, -0.15f);
}

void KDWireframeRadioButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Taking the shorter side keeps the rings round in an oblong box: 10 by 5 gives radii of 5 and
    // 3.
    const float r = std::min(halfSize.x, halfSize.y);
    path.AddCircle(0, 0, r);
    path.AddCircle(0, 0, 0.6f * r);
}

// The dot fills the inner ring at any half-size.
static void KDWireframeRadioButtonPair(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    // The rings go to the stroke and the disc alone to the fill, so the gap between the rings
    // stays unfilled. The 0.6 below has to match the inner ring's factor.
    KDWireframeRadioButtonPathMake(stroke, halfSize);
    fill.AddCircle(0, 0, 0.6f * std::min(halfSize.x, halfSize.y));
}

static void KDWireframeRadioButtonIcon(LGraphicsPath& path, const Vec2<float>&)
{
    path.AddCircle(-0.1f, 0, 0.25f);
    path.AddCircle(-0.1f, 0, 0.1f);
}

// --- Value controls ---

void KDWireframeOnOffSwitchPathMake(LGraphicsPath& whole, LGraphicsPath& left, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The two rectangles share their left, top and bottom edges; the left one's right edge at x =
    // 0 is what divides the switch when both are stroked.
    whole.AddRectangle(-w, -h, 2 * w, 2 * h);
    left.AddRectangle(-w, -h, w, 2 * h);
}

static void KDWireframeOnOffSwitchPair(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    // The whole box is passed as the stroke and the left half as the fill, so the line goes round
    // the switch while the symbol's fill covers just the "on" side.
    KDWireframeOnOffSwitchPathMake(stroke, fill, halfSize);
}

static void KDWireframeOnOffSwitchIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Passing one path for both arguments is intended: an icon has a single outline, and the left
    // half adds the dividing line to it.
    KDWireframeOnOffSwitchPathMake(path, path, halfSize);
}

static LBoundingBox2T<float> KDWireframeOnOffSwitchTextBox(const Vec2<float>& halfSize)
{
    // The label is confined to the left half, with 0.5 kept clear above and below: at 12 by 5 the
    // box runs from (-12, -4.5) to (0, 4.5). The half-height must exceed 0.5 for the box to have
    // any height.
    const float w = halfSize.x, h = halfSize.y;
    return LBoundingBox2T<float>(-w, 0.5f - h, 0, h - 0.5f);
}

// The right half inside the line, painted white whatever the symbol's styles.
static void KDWireframeOnOffSwitchWhitePath(LGraphicsPath& path, const KDSymbol& s)
{
    const float w = s.vHalfSize.x, h = s.vHalfSize.y;
    // A line lies half inside the edge it follows, so the white is held back by half its width at
    // the top, right and bottom to leave the line visible. At 12 by 5 with a line of 1 it covers x
    // from 0 to 11.5 and y from -4.5 to 4.5. Without a stroke it reaches the edges.
    const float line = s.pStroke ? s.pStroke->fWidth : 0;
    path.AddRectangle(0, line / 2 - h, w - line / 2, 2 * h - line);
}

// The dots' centres in units of the half-size.
static const float kKDProgressViewCentres[6][2] = {{-0.3f, -0.8f}, {-0.8f, -0.4f}, {-0.7f, 0.25f},
                                                    {-0.2f, 0.75f}, {0.5f, 0.5f},   {0.7f, -0.1f}};

void KDWireframeProgressViewDotPathMake(LGraphicsPath& path, unsigned number, const Vec2<float>& halfSize)
{
    // Numbers count from 1, and the centres' array from 0. A number outside 1 to 6 adds nothing to
    // the path and never reaches the array.
    if (number < 1 || number > 6) return;
    const float w = halfSize.x, h = halfSize.y;
    // The centres stretch with both sides but the radius follows the height alone, so the dots
    // stay round. In a narrow box they move together and can overlap, which the node has to allow
    // for.
    path.AddCircle(kKDProgressViewCentres[number - 1][0] * w, kKDProgressViewCentres[number - 1][1] * h, 0.2f * h);
}

// Whether no two dots, their lines included, touch: then painting them one by one or as one
// path gives the same picture.
static bool KDWireframeProgressViewDotsApart(const KDSymbol& s)
{
    const float w = s.vHalfSize.x, h = s.vHalfSize.y;
    // The least distance between two centres: two radii of 0.2h, half a line from either dot, and
    // a small margin for rounding. At 8 by 8 with a line of 0.4 it is 3.61, while the closest
    // centres, dots 5 and 6, are about 5.06 apart. At 2 by 8 dots 1 and 2 come within 3.35, so the
    // dots no longer count as apart.
    const float reach = 0.4f * h + (s.pStroke ? s.pStroke->fWidth : 0) + 0.01f;
    for (unsigned i = 0; i < 6; ++i)
        for (unsigned j = i + 1; j < 6; ++j) {
            const float dx = (kKDProgressViewCentres[i][0] - kKDProgressViewCentres[j][0]) * w;
            const float dy = (kKDProgressViewCentres[i][1] - kKDProgressViewCentres[j][1]) * h;
            if (dx * dx + dy * dy <= reach * reach) return false;
        }
    return true;
}

void KDWireframeProgressViewPathMake(LGraphicsPath& dot1, LGraphicsPath& dot2, LGraphicsPath& dot3,
                                     LGraphicsPath& dot4, LGraphicsPath& dot5, LGraphicsPath& dot6,
                                     const Vec2<float>& halfSize)
{
    LGraphicsPath* dots[6] = {&dot1, &dot2, &dot3, &dot4, &dot5, &dot6};
    // The circles are added to whatever a path already holds, so a caller may pass the same path
    // more than once, as the icon does.
    for (unsigned i = 0; i < 6; ++i) KDWireframeProgressViewDotPathMake(*dots[i], i + 1, halfSize);
}

static void KDWireframeProgressViewFirstDot(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDWireframeProgressViewDotPathMake(path, 1, halfSize);
}

// Dots 2 to 6 as the passes after the first: each with the symbol's fill and line.
template <unsigned Number>
static void KDWireframeProgressViewDotPass(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    // The dot's number is a template argument because a pass is stored as a plain function
    // pointer, which cannot carry a number of its own.
    KDWireframeProgressViewDotPathMake(fill, Number, halfSize);
    KDWireframeProgressViewDotPathMake(stroke, Number, halfSize);
}

// Dot 1 is missing here because the table row's own outline draws it; adding it would draw it
// twice.
static const KDPathPass kKDProgressViewPasses[5] = {
    {KDWireframeProgressViewDotPass<2>, false}, {KDWireframeProgressViewDotPass<3>, false},
    {KDWireframeProgressViewDotPass<4>, false}, {KDWireframeProgressViewDotPass<5>, false},
    {KDWireframeProgressViewDotPass<6>, false},
};

static void KDWireframeProgressViewIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDWireframeProgressViewPathMake(path, path, path, path, path, path, halfSize);
}

void KDWireframeSliderPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The pieces meet along the width: the track ends at 0.5w, the knob spans 0.505w to 0.675w,
    // and the thin line goes on from there to w. At 40 by 3 that is -40 to 20, 20.2 to 27, and 27
    // to 40.
    path.AddRectangle(-w, -0.1f * h, 1.5f * w, 0.3f * h);
    path.AddEllipse(0.59f * w, 0, 0.085f * w, h);
    KDWireframeLine(path, 0.675f * w, 0, w, 0);
}

void KDWireframeProgressBarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The bar covers 1.25w of the 2w length, and the line takes over where it ends. At 40 by 3 the
    // bar runs from -40 to 10 and the line from 10 to 40.
    path.AddRectangle(-w, -0.2f * h, 1.25f * w, 0.4f * h);
    KDWireframeLine(path, 0.25f * w, 0, w, 0);
}

// --- Header controls ---

void KDWireframeHeaderBackPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Resetting figureOpen first keeps the chevron from joining onto an earlier figure in the
    // path, and resetting it again at the end keeps a later one from joining onto this. The figure
    // is not closed, so no line is drawn across its open side.
    path.figureOpen = 0;
    path.AddLine(-0.6f * w, -h, -w, 0);
    path.LineTo(LPointTemplate<float>(-0.6f * w, h));
    path.figureOpen = 0;
}

void KDWireframeHeaderFrontPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.figureOpen = 0;
    // The second line joins from the first one's end: the stroke goes back to the tip.
    path.AddLine(w, 0, 0.6f * w, -h);
    path.AddLine(w, 0, 0.6f * w, h);
    path.figureOpen = 0;
}

static LBoundingBox2T<float> KDWireframeHeaderBackTextBox(const Vec2<float>& halfSize)
{
    // The label starts halfway along the chevron's slant, which reaches from -w to -0.6w, and may
    // use everything to the right of it: at 12 by 5 from -9.6 to 12.
    const float w = halfSize.x, h = halfSize.y;
    return LBoundingBox2T<float>(-0.8f * w, 0.5f - h, w, h - 0.5f);
}

static LBoundingBox2T<float> KDWireframeHeaderFrontTextBox(const Vec2<float>& halfSize)
{
    // The label stops at 0.6w, where the chevron's arms begin: at 12 by 5 it has from -12 to 7.2.
    const float w = halfSize.x, h = halfSize.y;
    return LBoundingBox2T<float>(-w, 0.5f - h, 0.6f * w, h - 0.5f);
}

static void KDWireframeHeaderBackIcon(LGraphicsPath& path, const Vec2<float>&)
{
    KDWireframeLine(path, -0.12f, 0, 0.12f, -0.25f);
    KDWireframeLine(path, -0.12f, 0, 0.12f, 0.25f);
}

static void KDWireframeHeaderFrontIcon(LGraphicsPath& path, const Vec2<float>&)
{
    KDWireframeLine(path, 0.12f, 0, -0.12f, -0.25f);
    KDWireframeLine(path, 0.12f, 0, -0.12f, 0.25f);
}

// --- The looks ---

namespace {

constexpr uint32_t kNone = kKDWireframeNone;
constexpr uint32_t kBlue = 0x4178E6;   // (65, 120, 230)
constexpr uint32_t kGrey = 0xCDCDCD;   // (205, 205, 205)
constexpr uint32_t kGreen = 0x00C800;  // (0, 200, 0)

const KDWireframeLook kTextboxLook = {"Type your text here", 12, kGrey, false, false, kNone, kNone, 0, kNone, 0};
const KDWireframeLook kSearchboxLook = {"Search", 12, kGrey, false, true, kNone, kNone, 0, kNone, 0};
const KDWireframeLook kCheckboxLook = {nullptr, 12, 0, false, true, kNone, kNone, 0, kNone, 0};
const KDWireframeLook kRadioButtonLook = {nullptr, 12, 0, false, false, kBlue, kNone, 0, kNone, 0};
const KDWireframeLook kOnOffSwitchLook = {"ON", 12, 0xFFFFFF, false, true, kGreen, kGreen, 0.1f, kNone, 0};
const KDWireframeLook kProgressBarLook = {nullptr, 12, 0, false, false, kNone, kNone, 0, kBlue, 0};
const KDWireframeLook kHeaderLook = {"Button", 14, 0, false, true, kNone, kBlue, 1.0f, kNone, 0};

}  // namespace

// --- The kinds ---

extern const KDPathKind kKDIOSKinds[22];

// The number after the table is the control's slot in it. The table is declared ahead because the
// classes take it as an argument while its rows name the classes' factories. Slots 12 and 13 are
// left out here because they need nodes of their own and are written by hand below.
KD_WIREFRAME_KIND(KDSymbolWireframeIPad, 20, kKDIOSKinds, 0, kKDWireframePlainLook);
KD_WIREFRAME_KIND(KDSymbolWireframeiPhone, 20, kKDIOSKinds, 1, kKDWireframePlainLook);
KD_WIREFRAME_KIND(KDSymbolWireframeButton, 20, kKDIOSKinds, 2, kKDWireframeButtonLook);
KD_WIREFRAME_KIND(KDSymbolWireframeTextbox, 20, kKDIOSKinds, 3, kTextboxLook);
KD_WIREFRAME_KIND(KDSymbolWireframeSearchbox, 20, kKDIOSKinds, 4, kSearchboxLook);
KD_WIREFRAME_KIND(KDSymbolWireframeAppIcon, 20, kKDIOSKinds, 11, kKDWireframePlainLook);
KD_WIREFRAME_KIND(KDSymbolWireframeCheckbox, 20, kKDIOSKinds, 14, kCheckboxLook);
KD_WIREFRAME_KIND(KDSymbolWireframeRadioButton, 20, kKDIOSKinds, 15, kRadioButtonLook);
KD_WIREFRAME_KIND(KDSymbolWireframeSlider, 20, kKDIOSKinds, 16, kKDWireframePlainLook);
KD_WIREFRAME_KIND(KDSymbolWireframeProgressBar, 20, kKDIOSKinds, 17, kProgressBarLook);
KD_WIREFRAME_KIND(KDSymbolWireframeHeaderBack, 20, kKDIOSKinds, 19, kHeaderLook);
KD_WIREFRAME_KIND(KDSymbolWireframeHeaderFront, 20, kKDIOSKinds, 20, kHeaderLook);

// The painter's solid brush of an 8-bit grey or white.
static LBrushInfo KDWireframeGreyBrush(unsigned value)
{
    LBrushInfo brush;
    brush.type = kLBrushInfoSolid;
    // The colour channels are 16 bits wide with the value in the high byte, so 200 becomes 51200;
    // the alpha is passed as it is.
    brush.colour = LGuiColorAlpha(uint16_t(value << 8), uint16_t(value << 8), uint16_t(value << 8), 255);
    return brush;
}

// A node that paints fixed-colour parts over the row's paths (under the transform those leave on
// the painter); the parts count in the bounds whatever the styles. Parts(symbol, paths, brushes)
// builds them and answers how many; they are kept until the half-size or the line changes.
template <unsigned Index, unsigned (*Parts)(const KDSymbol&, LGraphicsPath*, LBrushInfo*)>
class KDWireframeFixedColourNode : public KDWireframeKindNode<kKDIOSKinds, Index> {
public:
    explicit KDWireframeFixedColourNode(KDSymbol* symbol) : KDWireframeKindNode<kKDIOSKinds, Index>(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        // Works on its own copies of the parts, not the kept ones: here they are mapped into the
        // document to be united with the row's box, while painting needs them in the symbol's own
        // coordinates.
        LBoundingBox2T<float> box = KDWireframeKindNode<kKDIOSKinds, Index>::ComputeSceneBounds();
        const KDSymbol& s = *static_cast<const KDSymbol*>(this->object);
        LGraphicsPath paths[kMaxParts];
        LBrushInfo brushes[kMaxParts];
        const unsigned n = Parts(s, paths, brushes);
        const LMatrix<float> frame = s.GetFigureMatrix().ToLMatrix();
        for (unsigned i = 0; i < n; ++i) {
            paths[i].Transform(frame);
            box = KDUniteBoxes(box, paths[i].GetBounds());
        }
        return box;
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override
    {
        // The base must paint first, both so that the parts lie on top and because they rely on
        // the transform it leaves behind.
        KDWireframeKindNode<kKDIOSKinds, Index>::Paint(painter, view, data);
        PaintParts(painter);
    }

    // The room for parts in the arrays handed to Parts, which is not told this limit. A Parts
    // function that fills more must raise it; the Progress View uses all five.
    static constexpr unsigned kMaxParts = 5;

protected:
    // The parts brought up to the symbol.
    void UpdateParts(const KDSymbol& s)
    {
        if (partsKey.Holds(s)) return;
        // Parts adds to the paths it is given, so without emptying them first the old shapes would
        // stay beside the new ones after a resize.
        for (LGraphicsPath& part : parts) part = LGraphicsPath();
        partCount = Parts(s, parts, brushes);
    }
    void PaintParts(KDPainter& painter)
    {
        UpdateParts(*static_cast<const KDSymbol*>(this->object));
        for (unsigned i = 0; i < partCount; ++i) painter.FillPath(brushes[i], parts[i]);
    }

    LGraphicsPath parts[kMaxParts];
    LBrushInfo brushes[kMaxParts];
    unsigned partCount = 0;

private:
    KDWireframeKeepKey partsKey;
};

static unsigned KDWireframeOnOffSwitchParts(const KDSymbol& s, LGraphicsPath* paths, LBrushInfo* brushes)
{
    KDWireframeOnOffSwitchWhitePath(paths[0], s);
    brushes[0] = KDWireframeGreyBrush(255);
    return 1;
}

// Dots 1 to 5 again in greys from black to light; dot 6 keeps the symbol's fill.
static unsigned KDWireframeProgressViewParts(const KDSymbol& s, LGraphicsPath* paths, LBrushInfo* brushes)
{
    // Part i is dot i + 1. The Progress View's node depends on this order, since it takes the
    // outlines of the first five dots from the parts.
    static const unsigned kGreys[5] = {0, 64, 128, 200, 220};
    for (unsigned i = 0; i < 5; ++i) {
        KDWireframeProgressViewDotPathMake(paths[i], i + 1, s.vHalfSize);
        brushes[i] = KDWireframeGreyBrush(kGreys[i]);
    }
    return 5;
}

class KDSymbolWireframeOnOffSwitch final : public KDWireframeSymbol<20, kKDIOSKinds, 12, &kOnOffSwitchLook> {};
using KDSymbolWireframeOnOffSwitchNode = KDWireframeFixedColourNode<12, KDWireframeOnOffSwitchParts>;
class KDSymbolWireframeOnOffSwitchFactory final
    : public KDPathKindFactory<KDSymbolWireframeOnOffSwitch, KDSymbolWireframeOnOffSwitchNode, 20, kKDIOSKinds, 12> {
};

class KDSymbolWireframeProgressView final
    : public KDWireframeSymbol<20, kKDIOSKinds, 13, &kKDWireframePlainLook> {};
// Paints the six dots, each with the symbol's fill and line (the label with the last), then the
// first five again in their greys. Dots that stand apart, their lines included, are filled and
// stroked as one path each way: the same picture from two paints.
class KDSymbolWireframeProgressViewNode final
    : public KDWireframeFixedColourNode<13, KDWireframeProgressViewParts> {
public:
    explicit KDSymbolWireframeProgressViewNode(KDSymbol* symbol) : KDWireframeFixedColourNode(symbol) {}

    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDSymbol& s = *static_cast<const KDSymbol*>(object);
        // Comes before either way of painting, because it refreshes the dots, the fills and the
        // choice between the two ways.
        Update(s);
        if (apart) {
            KDDrawPathSymbolScaledFill(painter, view, &s, &allFill, &allDots, textVisible);
        } else {
            // Where dots overlap, each must be filled and stroked before the next begins, so that
            // a later dot covers the line of an earlier one. One shared path would draw all the
            // lines over all the fills.
            for (unsigned i = 0; i < 6; ++i)
                KDDrawPathSymbolScaledFill(painter, view, &s, &fills[i], i < 5 ? &parts[i] : &lastDot,
                                           i == 5 && textVisible);
        }
        // The greys have the dots' full radius, so they also cover the inner half of the first
        // five dots' lines.
        PaintParts(painter);
    }

private:
    void Update(const KDSymbol& s)
    {
        // Must come before the loop, which copies the first five dots from the parts. The parts
        // have a key of their own in the base class, so testing this class's key does not refresh
        // them.
        UpdateParts(s);
        if (key.Holds(s)) return;
        lastDot = LGraphicsPath();
        KDWireframeProgressViewDotPathMake(lastDot, 6, s.vHalfSize);
        allDots = LGraphicsPath();
        for (unsigned i = 0; i < 6; ++i) {
            const LGraphicsPath& dot = i < 5 ? parts[i] : lastDot;
            // The fill is a copy because it is scaled for the symbol, while the line is drawn
            // along the dot as built.
            fills[i] = dot;
            KDWireframeScaleFill(fills[i], s);
            allDots.AddPath(dot, false);
        }
        // Copied before scaling, so that allDots keeps its size for the line.
        allFill = allDots;
        KDWireframeScaleFill(allFill, s);
        apart = KDWireframeProgressViewDotsApart(s);
    }

    LGraphicsPath lastDot, fills[6], allDots, allFill;
    bool apart = false;
    KDWireframeKeepKey key;
};
class KDSymbolWireframeProgressViewFactory final
    : public KDPathKindFactory<KDSymbolWireframeProgressView, KDSymbolWireframeProgressViewNode, 20, kKDIOSKinds,
                               13> {};

// --- The table ---

namespace {

// The small controls keep the plain figure's box for clicks; their bounds take in the box and
// whatever ink lies past it.
constexpr unsigned kBox = kKDPathKindBaseHit | kKDPathKindBaseBounds;

// Works on a copy and returns it, so a row can still be written with the usual macro and given its
// passes within the constant table.
constexpr KDPathKind KDWithPasses(KDPathKind kind, const KDPathPass* passes, unsigned count)
{
    kind.passes = passes;
    kind.passCount = count;
    return kind;
}

}  // namespace

// Class is the symbol's name without its suffix: "Factory" is pasted on, so a class of that name
// must be defined above. A row gives either an outline or a fill-and-stroke pair and leaves the
// other null.
#define KD_IOS(name, w, h, anchors, count, outline, pair, iw, ih, icon, flags, textBox, Class)                  \
    {name, w, h, anchors, count, outline, pair, iw, ih, icon, flags, textBox, KDFactoryNew<Class##Factory>}

// The position in this list is the slot number compiled into the classes above, so the controls
// marked as later must keep their places: without slots 5 to 10 the App Icon would no longer be at
// 11.
const KDPathKind kKDIOSKinds[22] = {
    KD_IOS("iPad", 90, 120, kKDPathKindSideAnchors, 4, KDWireframeIPadPathMake, nullptr, 0.5f, 0.7f,
           nullptr, 0, nullptr, KDSymbolWireframeIPad),
    KD_IOS("iPhone", 55, 90, kKDPathKindSideAnchors, 4, KDWireframeiPhonePathMake, nullptr, 0.4f, 0.6f,
           nullptr, 0, nullptr, KDSymbolWireframeiPhone),
    KD_IOS("Button", 20, 5, nullptr, 0, KDRectanglePath, nullptr, 0.6f, 0.25f, nullptr, kBox, nullptr,
           KDSymbolWireframeButton),
    KD_IOS("Textbox", 35, 5, nullptr, 0, KDRectanglePath, nullptr, 0.6f, 0.25f, KDWireframeTextboxIcon, kBox,
           nullptr, KDSymbolWireframeTextbox),
    KD_IOS("Search box", 35, 5, nullptr, 0, KDWireframeSearchboxPathMake, nullptr, 0.6f, 0.2f, nullptr, kBox,
           KDWireframeSearchTextBox, KDSymbolWireframeSearchbox),
    KD_PATH_KIND_LATER("Keyboard"),
    KD_PATH_KIND_LATER("iPad Status Bar"),
    KD_PATH_KIND_LATER("iPhone Status Bar"),
    KD_PATH_KIND_LATER("Three Button Control"),
    KD_PATH_KIND_LATER("Two Button Alert"),
    KD_PATH_KIND_LATER("Time Picker"),
    KD_IOS("App Icon", 10, 10, nullptr, 0, KDWireframeAppIconPathMake, nullptr, 0.4f, 0.3f, nullptr, kBox, nullptr,
           KDSymbolWireframeAppIcon),
    KD_IOS("On Off Switch", 12, 5, nullptr, 0, nullptr, KDWireframeOnOffSwitchPair, 0.45f, 0.3f,
           KDWireframeOnOffSwitchIcon, kBox, KDWireframeOnOffSwitchTextBox, KDSymbolWireframeOnOffSwitch),
    KDWithPasses(KD_IOS("Progress View", 8, 8, nullptr, 0, KDWireframeProgressViewFirstDot, nullptr, 0.45f, 0.45f,
                        KDWireframeProgressViewIcon, kBox, nullptr, KDSymbolWireframeProgressView),
                 KD_PASS_LIST(kKDProgressViewPasses)),
    KD_IOS("Checkbox", 5, 5, nullptr, 0, KDWireframeCheckboxPathMake, nullptr, 0.7f, 0.7f, KDWireframeCheckboxIcon,
           kBox, nullptr, KDSymbolWireframeCheckbox),
    KD_IOS("Radio Button", 5, 5, nullptr, 0, nullptr, KDWireframeRadioButtonPair, 0.7f, 0.7f,
           KDWireframeRadioButtonIcon, kBox, nullptr, KDSymbolWireframeRadioButton),
    KD_IOS("Slider", 40, 3, nullptr, 0, KDWireframeSliderPathMake, nullptr, 0.5f, 0.08f, nullptr, kBox, nullptr,
           KDSymbolWireframeSlider),
    KD_IOS("Progress Bar", 40, 3, nullptr, 0, KDWireframeProgressBarPathMake, nullptr, 0.5f, 0.08f, nullptr, kBox,
           nullptr, KDSymbolWireframeProgressBar),
    KD_PATH_KIND_LATER("Phone Button"),
    KD_IOS("Header Back", 12, 5, nullptr, 0, KDWireframeHeaderBackPathMake, nullptr, 0.7f, 0.7f,
           KDWireframeHeaderBackIcon, kBox, KDWireframeHeaderBackTextBox, KDSymbolWireframeHeaderBack),
    KD_IOS("Header Front", 12, 5, nullptr, 0, KDWireframeHeaderFrontPathMake, nullptr, 0.7f, 0.7f,
           KDWireframeHeaderFrontIcon, kBox, KDWireframeHeaderFrontTextBox, KDSymbolWireframeHeaderFront),
    KD_PATH_KIND_LATER("iMessage Bubble"),
};
#undef KD_IOS
static_assert(sizeof kKDIOSKinds / sizeof kKDIOSKinds[0] == 22, "catalogue 20 has 22 controls");

KDSymbolFactory* KDMakeIOSControlFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDIOSKinds, 22, index);
}
