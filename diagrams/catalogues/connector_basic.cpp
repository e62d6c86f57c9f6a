/*
 * Draws connector icons from constant rows and makes the catalogue entries for types 1 to 10. An
 * entry's constructor ties it to one row of kKDBasicIcons; when the entry draws,
 * KDDrawConnectorIcon turns that row into a path for the line and one for each head, sends them
 * through KDDrawIconPart, and puts the label on top. Rows are in normalised cell units, whereas
 * the label's box is worked out in pixels from the cell size. Entries keep a reference to their
 * row, not a copy, so a row must outlive its entries. Other connector families draw their own rows
 * through the same function.
 */
#include "catalogues/connector_basic.h"

#include "catalogues/pathkind.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

// --- Drawing a row ---

static LLineStyle KDIconLineStyle(KDIconDrawing drawing)
{
    // Only Dotted departs from the default style. Filled does not get here, as KDDrawIconPart
    // takes its other branch for it.
    LLineStyle style;
    if (drawing == KDIconDrawing::Dotted) style.dashStyle = 2;
    return style;
}

static void KDDrawIconPart(LPaintContext& context, float w, float h, const LGraphicsPath& path, KDIconDrawing drawing)
{
    if (drawing == KDIconDrawing::Filled)
        KDDrawPathSymbolIcon(context, w, h, &path, &path, nullptr, 0, LGuiColorAlpha());
    else
        KDDrawPathSymbolIcon(context, w, h, &path, KDIconLineStyle(drawing));
}

static void KDBuildIconLine(LGraphicsPath& path, const KDConnectorIcon& icon)
{
    const LPointTemplate<float>* p = icon.points;
    switch (icon.line) {
    case KDIconLine::Polyline:
        // Each point is joined to the next, so the elbow's 4 points give 3 lines. Writing the test
        // as i + 1 < count keeps a count of 0 from wrapping round, as count - 1 would.
        for (unsigned i = 0; i + 1 < icon.count; ++i) path.AddLine(p[i], p[i + 1]);
        break;
    case KDIconLine::Bezier:
        // Four points are read whatever count says, so a Bezier row must fill all four.
        path.AddBezier(p[0], p[1], p[2], p[3]);
        break;
    case KDIconLine::Rounded:
        // One open figure: each piece joins the last, the gap between the curves included.
        path.AddLine(-0.7f, -0.5f, -0.4f, -0.5f);
        // Both controls of a curve sit on the corner it rounds, here (0, -0.5) and for the next
        // curve (0, 0.5). The vertical leg left between them runs only from y = -0.1 to 0.1.
        path.AddBezier(LPointTemplate<float>(-0.4f, -0.5f), LPointTemplate<float>(0, -0.5f),
                       LPointTemplate<float>(0, -0.5f), LPointTemplate<float>(0, -0.1f));
        path.AddBezier(LPointTemplate<float>(0, 0.1f), LPointTemplate<float>(0, 0.5f), LPointTemplate<float>(0, 0.5f),
                       LPointTemplate<float>(0.4f, 0.5f));
        path.AddLine(0.4f, 0.5f, 0.7f, 0.5f);
        break;
    case KDIconLine::DotAndLine:
        // The line starts at the dot's centre, not at its rim, so its first 0.15 lies inside the
        // dot.
        path.AddCircle(p[0].x, p[0].y, 0.15f);
        path.AddLine(p[0], p[1]);
        break;
    }
}

static void KDBuildIconHead(LGraphicsPath& path, const KDIconHead& head)
{
    // The shape alone picks the builder; the arrow type inside info is passed on without being
    // compared with it.
    switch (head.shape) {
    case KDIconHeadShape::Triangle: MakeArrowHeadPathTriangle(path, head.info); break;
    case KDIconHeadShape::Lines: MakeArrowHeadPathLines(path, head.info); break;
    case KDIconHeadShape::Diamond: MakeArrowHeadPathDiamond(path, head.info); break;
    case KDIconHeadShape::CircleCross: ArrowHeadCirclePathMake(path, head.info); break;
    case KDIconHeadShape::None: break;
    }
}

// The label's pixel box in a cell of w x h: x, y, width, height.
static void KDConnectorLabelBox(KDIconLabelBox box, float w, float h, int out[4])
{
    // Conversion to int cuts towards zero, and doubling half keeps the width even: a cell 41 wide
    // gives 40. In a 40 x 40 cell box A is x 0, y 4, width 40, height 20, and box C is x 4, y 6,
    // width 60, height 24.
    const int half = int(0.5f * w);
    // Box A, which the others vary.
    int x = 0, y = int(0.6f * h - 0.5f * h), width = 2 * half, height = int(0.5f * h);
    switch (box) {
    case KDIconLabelBox::B:
    case KDIconLabelBox::C:
        // One and a half cells wide, right of the orthogonal icon's vertical leg.
        if (box == KDIconLabelBox::C) x = int(0.6f * w - 0.5f * w);
        y = int(0.75f * h - 0.6f * h);
        width = 3 * half;
        height = int(0.6f * h);
        break;
    case KDIconLabelBox::D:
        x = int(0.1f * w);
        y = int(0.15f * h);
        break;
    case KDIconLabelBox::E:
        // The box starts a tenth of the cell left of its edge, at x = -4 for a width of 40. Its
        // height stays that of box A.
        x = int(-0.1f * w);
        y = int(0.15f * h);
        width = int(w);
        break;
    case KDIconLabelBox::F: width = int(w); break;
    default: break;
    }
    out[0] = x;
    out[1] = y;
    out[2] = width;
    out[3] = height;
}

// The label takes the context's text colour, white under the dark theme, and leaves it set.
static void KDDrawIconLabel(LPaintContext& context, float w, float h, const char* label, KDIconLabelBox box)
{
    KDSetIconLabelFont(context);
    if (LDarkThemeIsEnabledGlobal()) context.textColour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255);
    int b[4];
    KDConnectorLabelBox(box, w, h, b);
    LPaintSurface::DrawText(context, label, b[0], b[1], b[2], b[3], LAlignmentXCentre, LAlignmentYMiddle,
                            LTextWrappingNone, LTextTrimming(2));
}

void KDDrawConnectorIcon(LPaintContext& context, float w, float h, const KDConnectorIcon& icon)
{
    {
        // The path lives on past the first drawing because the second pass adds to it.
        LGraphicsPath line;
        KDBuildIconLine(line, icon);
        KDDrawIconPart(context, w, h, line, icon.drawing);
        if (icon.againCount) {
            // The first figure is drawn a second time with the new ones.
            line.figureOpen = 0;
            // The open figure is ended before the first pair and after each one; otherwise a new
            // line would be joined to the one before. Points are taken in pairs, so a single one
            // left over is ignored.
            for (unsigned i = 0; i + 1 < icon.againCount; i += 2) {
                line.AddLine(icon.again[i], icon.again[i + 1]);
                line.figureOpen = 0;
            }
            KDDrawIconPart(context, w, h, line, icon.drawing);
        }
    }
    for (const KDIconHead& head : icon.heads) {
        if (head.shape == KDIconHeadShape::None) continue;
        // Each head has a path of its own, since its drawing may differ from the line's and from
        // the other head's. An empty first entry does not stop the second from being drawn.
        LGraphicsPath path;
        KDBuildIconHead(path, head);
        KDDrawIconPart(context, w, h, path, head.drawing);
    }
    // Without a label the context's font and text colour are left untouched, and box is not looked
    // at.
    if (icon.label) KDDrawIconLabel(context, w, h, icon.label, icon.box);
}

// --- The basic rows: types 1 to 10 ---

namespace {

using P = LPointTemplate<float>;
constexpr KDIconDrawing kOutline = KDIconDrawing::Outline;

KDIconHead SolidHead(float x, float y)
{
    // The direction (1, 0) suits lines that arrive horizontally. The Bezier row writes out its own
    // head instead, tilted to (1, 0.3).
    return {KDIconHeadShape::Triangle, {kKDArrowSolidTriangle, 0.3f, Vec2<float>(x, y), Vec2<float>(1, 0)},
            KDIconDrawing::Filled};
}

// This row and kElbow are copied into the table below and must stay above it, because objects in
// one source file are initialised in the order of their definitions.
const KDConnectorIcon kStraight = {KDIconLine::Polyline, {P(-0.7f, 0), P(0.7f, 0)}, 2, kOutline, {}, 0,
                                   {SolidHead(0.7f, 0), kKDIconNoHead}, nullptr, KDIconLabelBox::None};
const KDConnectorIcon kElbow = {KDIconLine::Polyline,
                                {P(-0.7f, -0.5f), P(0, -0.5f), P(0, 0.5f), P(0.7f, 0.5f)},
                                4,
                                kOutline,
                                {},
                                0,
                                {SolidHead(0.7f, 0.5f), kKDIconNoHead},
                                nullptr,
                                KDIconLabelBox::None};

KDConnectorIcon Labelled(KDConnectorIcon icon, const char* label, KDIconLabelBox box)
{
    // The icon came in by value, so the shared row keeps its null label. Only the label's pointer
    // is stored, so the text must live as long as the row; the table passes string literals.
    icon.label = label;
    icon.box = box;
    return icon;
}

// Entry t - 1 is type t.
const KDConnectorIcon kKDBasicIcons[10] = {
    kStraight,
    kElbow,
    {KDIconLine::Bezier, {P(-0.7f, -0.5f), P(0, -0.5f), P(0, 0.5f), P(0.7f, 0.5f)}, 4, kOutline, {}, 0,
     {{KDIconHeadShape::Triangle, {kKDArrowSolidTriangle, 0.3f, Vec2<float>(0.7f, 0.5f), Vec2<float>(1, 0.3f)},
       KDIconDrawing::Filled},
      kKDIconNoHead},
     nullptr, KDIconLabelBox::None},
    {KDIconLine::Rounded, {}, 0, kOutline, {}, 0, {SolidHead(0.7f, 0.5f), kKDIconNoHead}, nullptr,
     KDIconLabelBox::None},
    Labelled(kStraight, "Yes", KDIconLabelBox::A),
    Labelled(kStraight, "No", KDIconLabelBox::A),
    Labelled(kElbow, "Yes", KDIconLabelBox::B),
    Labelled(kElbow, "No", KDIconLabelBox::C),
    {KDIconLine::Polyline, {P(-0.7f, 0), P(0.7f, 0)}, 2, kOutline, {P(-0.7f, 0.25f), P(0.7f, 0.25f)}, 2,
     {kKDIconNoHead, kKDIconNoHead}, nullptr, KDIconLabelBox::None},
    {KDIconLine::Polyline, {P(-0.7f, 0), P(0.7f, 0)}, 2, kOutline,
     {P(-0.7f, 0.25f), P(0.7f, 0.25f), P(-0.525f, 0.4f), P(0.525f, -0.2f)}, 4, {kKDIconNoHead, kKDIconNoHead}, nullptr,
     KDIconLabelBox::None},
};

}  // namespace

const KDConnectorIcon& KDFamilyTreeMarriedIcon()
{
    // Index 8 is type 9. Callers get the table's own row, so a change to it shows in every entry
    // that draws it.
    return kKDBasicIcons[8];
}

// The type and the row index are written separately here and in the constructors below; the index
// must stay one less than the type.
KDCatalogueConnectorBasicStraight::KDCatalogueConnectorBasicStraight()
    : KDCatalogueConnectorIcon(1, kKDBasicIcons[0])
{
}
KDCatalogueConnectorBasicOrthogonal::KDCatalogueConnectorBasicOrthogonal()
    : KDCatalogueConnectorIcon(2, kKDBasicIcons[1])
{
}
KDCatalogueConnectorBasicCurve::KDCatalogueConnectorBasicCurve() : KDCatalogueConnectorIcon(3, kKDBasicIcons[2])
{
}
KDCatalogueConnectorBasicOrthogonalRounded::KDCatalogueConnectorBasicOrthogonalRounded()
    : KDCatalogueConnectorIcon(4, kKDBasicIcons[3])
{
}
// The four Yes and No entries reuse the straight and elbow shapes; only label and box differ.
KDConnectorStraightYes::KDConnectorStraightYes() : KDCatalogueConnectorIcon(5, kKDBasicIcons[4]) {}
KDConnectorStraightNo::KDConnectorStraightNo() : KDCatalogueConnectorIcon(6, kKDBasicIcons[5]) {}
KDConnectorOrthogonalYes::KDConnectorOrthogonalYes() : KDCatalogueConnectorIcon(7, kKDBasicIcons[6]) {}
KDConnectorOrthogonalNo::KDConnectorOrthogonalNo() : KDCatalogueConnectorIcon(8, kKDBasicIcons[7]) {}
KDCatalogueConnectorBasicFamilyTreeMarried::KDCatalogueConnectorBasicFamilyTreeMarried()
    : KDCatalogueConnectorIcon(9, kKDBasicIcons[8])
{
}
// Its row adds a slash to the two parallel lines. Running from (-0.525, 0.4) to (0.525, -0.2), it
// crosses the lower line at x = -0.2625 and the upper one at x = 0.175.
KDCatalogueConnectorBasicFamilyTreeDivorced::KDCatalogueConnectorBasicFamilyTreeDivorced()
    : KDCatalogueConnectorIcon(10, kKDBasicIcons[9])
{
}

KDCatalogueConnector* KDMakeBasicConnector(KDConnectorType type)
{
    // Each case must name the class whose constructor passes the same number. Every call makes a
    // new object.
    switch (type) {
    case 1: return new KDCatalogueConnectorBasicStraight;
    case 2: return new KDCatalogueConnectorBasicOrthogonal;
    case 3: return new KDCatalogueConnectorBasicCurve;
    case 4: return new KDCatalogueConnectorBasicOrthogonalRounded;
    case 5: return new KDConnectorStraightYes;
    case 6: return new KDConnectorStraightNo;
    case 7: return new KDConnectorOrthogonalYes;
    case 8: return new KDConnectorOrthogonalNo;
    case 9: return new KDCatalogueConnectorBasicFamilyTreeMarried;
    case 10: return new KDCatalogueConnectorBasicFamilyTreeDivorced;
    default: return nullptr;
    }
}
