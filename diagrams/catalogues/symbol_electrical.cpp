/*
 * Draws the electrical symbols of catalogue 12 and binds each to its symbol, node and factory
 * class. The path builders append figures to a path the caller owns, scaled by a half-size about
 * the origin, with negative y at the top. Each row of kKDElectricalKinds joins a builder with its
 * anchors, icon size, flags and factory maker, and some rows add a second pass in the line colour.
 * The classes stamped out by KD_ELECTRICAL_KIND find their row by index alone, so those lines and
 * the rows must stay in the same order. Icons go from the factory's DrawIcon through
 * KDElectricalIcon, which runs the same builders at the row's icon half-size.
 */
#include "catalogues/symbol_electrical.h"

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

#include <initializer_list>

namespace {

using P = LPointTemplate<float>;

// A line ending its figure without closing it, so that the next line starts one of its own.
void Separate(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    path.AddLine(x1, y1, x2, y2);
    // Clearing the flag ends the figure but adds no segment back to its start, so both ends of the
    // line stay free and are stroked as ends.
    path.figureOpen = 0;
}

// A line closing its figure: a two-point figure is stroked with joins, not caps.
void Closed(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    // If a figure is still open here, the line is joined to it and the closing runs back to that
    // figure's first point. KDTransistorLeads relies on this; a caller that wants a lone line must
    // have ended the figure before.
    path.AddLine(x1, y1, x2, y2);
    path.CloseFigure();
}

// An arc ending its figure, so that the next one is not joined to it.
void SeparateArc(LGraphicsPath& path, float x, float y, float w, float h, float start, float sweep)
{
    // The first four numbers are the corner and size of the ellipse's box, not its centre and
    // radii. The angles are in degrees, and the sign of the sweep picks the side on which a
    // half-ellipse bulges.
    path.AddArc(x, y, w, h, start, sweep);
    path.figureOpen = 0;
}

}  // namespace

// --- Grounds, junction, cells and sources ---

void KDGroundPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The left and right anchors in kGround sit on the ends of the first bar, 0.5 w out at 0.75 h,
    // so moving that bar means moving them too.
    const float w = halfSize.x, h = halfSize.y;
    Closed(path, 0, -h, 0, 0.7f * h);
    Closed(path, -0.5f * w, 0.75f * h, 0.5f * w, 0.75f * h);
    Closed(path, -0.35f * w, 0.85f * h, 0.35f * w, 0.85f * h);
    Closed(path, -0.15f * w, h, 0.15f * w, h);
}

// The icon's bars lie 0.2 h apart, at 0.6, 0.8 and 1, where the symbol's lie 0.1 h and 0.15 h
// apart. No anchors depend on these numbers.
void KDGroundIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Closed(path, 0, -h, 0, 0.5f * h);
    Closed(path, -0.4f * w, 0.6f * h, 0.4f * w, 0.6f * h);
    Closed(path, -0.3f * w, 0.8f * h, 0.3f * w, 0.8f * h);
    Closed(path, -0.15f * w, h, 0.15f * w, h);
}

// The stem, then the triangle hanging from its foot at y = foot.
static void KDEquipotentialShape(LGraphicsPath& path, const Vec2<float>& halfSize, float foot)
{
    const float w = halfSize.x, h = halfSize.y;
    Closed(path, 0, -h, 0, foot * h);
    // The stem was closed by the call above, so these points start a figure of their own; the
    // closing adds the side from the tip back to the left corner. The triangle is the part of this
    // shape that encloses an area.
    const P triangle[] = {{-0.4f * w, foot * h}, {0.4f * w, foot * h}, {0, h}};
    path.AddLines(triangle, 3);
    path.CloseFigure();
}

void KDEquipotentialPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // With h = 10 the stem runs from -10 to 8 and the triangle from 8 to 10, so it fills the
    // lowest tenth of the full height.
    KDEquipotentialShape(path, halfSize, 0.8f);
}

void KDEquipotentialIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // A foot of 0.5 gives the icon a deeper triangle: with h = 10 it runs from 5 to 10 instead of
    // from 8 to 10.
    KDEquipotentialShape(path, halfSize, 0.5f);
}

// A stem, a bar at 0.6 h and three parallel strokes, each going 0.3 w left and 0.4 h down from the
// bar. The last stroke leaves its figure open, so a caller adding more to this path must clear
// figureOpen first.
void KDChassisPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, 0, -h, 0, 0.6f * h);
    Separate(path, -0.4f * w, 0.6f * h, 0.4f * w, 0.6f * h);
    Separate(path, -0.4f * w, 0.6f * h, -0.7f * w, h);
    Separate(path, 0, 0.6f * h, -0.3f * w, h);
    path.AddLine(0.4f * w, 0.6f * h, 0.1f * w, h);
}

// Serves twice: as the row's outline and, through VariousConnLine, as the lines stroked around the
// filled dot. The arms end at 0.6 of the half-size, where kVariousConn puts its outer anchors.
void KDVariousConnLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.6f * w, 0, 0.6f * w, 0);
    Closed(path, 0, -0.6f * h, 0, 0.6f * h);
}

// Where a cell's plates, leads and signs lie, in units of the half-size: the symbol's and the
// icon's proportions differ.
struct KDCellForm {
    // The values are filled in by position, so their order here must match the two braced lists
    // below. The plates' x is not among them: KDCellShape fixes it at 0.15 w on either side. The
    // lead and sign distances are positive and mirrored by the code, while the y values carry
    // their own sign.
    float plateTop, plateBottom, lead, shortTop, shortBottom, signY, signIn, signOut, plusX, plusTop, plusBottom;
};

// The left sign is a plus made of two crossing strokes, the right one a single stroke. With the
// symbol's form and w = h = 10, the plus has its bar from -6 to -4 at y = -7 and its upright at x
// = -5 from -8 to -6; the minus runs from 4 to 6 at y = -7.
static void KDCellShape(LGraphicsPath& path, const Vec2<float>& halfSize, const KDCellForm& f)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.15f * w, f.plateTop * h, -0.15f * w, f.plateBottom * h);
    Separate(path, -f.lead * w, 0, -0.15f * w, 0);
    Separate(path, 0.15f * w, f.shortTop * h, 0.15f * w, f.shortBottom * h);
    // The right lead is drawn from its outer end inwards. As each line is a figure of its own, its
    // direction does not change the picture.
    Separate(path, f.lead * w, 0, 0.15f * w, 0);
    Separate(path, -f.signOut * w, f.signY * h, -f.signIn * w, f.signY * h);
    Separate(path, -f.plusX * w, f.plusTop * h, -f.plusX * w, f.plusBottom * h);
    Closed(path, f.signOut * w, f.signY * h, f.signIn * w, f.signY * h);
}

// The plate ends and the lead ends given here are repeated in kCell: the left plate from -0.8 to
// 0.7, the right one from -0.7 to 0.5, the leads out to 0.5. Change both together, or connections
// will miss the drawing.
void KDCellPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDCellShape(path, halfSize, {-0.8f, 0.7f, 0.5f, -0.7f, 0.5f, -0.7f, 0.4f, 0.6f, 0.5f, -0.8f, -0.6f});
}

// The icon's plates are taller and its leads longer than the symbol's; anchors follow the symbol's
// form, so these numbers can change alone.
void KDCellIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDCellShape(path, halfSize, {-1, 0.8f, 0.6f, -0.8f, 0.6f, -0.8f, 0.3f, 0.6f, 0.45f, -0.95f, -0.55f});
}

void KDBatteryPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, 0, -0.65f * w, 0);
    const float x[6] = {-0.65f, -0.4f, -0.15f, 0.15f, 0.4f, 0.65f};
    // Even plates reach 0.4 h from the axis and odd ones 0.8 h. With h = 10 the half-lengths are
    // 4, 8, 4, 8, 4, 8, so the left lead meets a short plate and the right lead a long one. The
    // loop's bound must match the size of x.
    for (int i = 0; i < 6; ++i) {
        const float a = (i % 2 ? 0.8f : 0.4f) * h;
        Separate(path, x[i] * w, -a, x[i] * w, a);
    }
    Closed(path, w, 0, 0.65f * w, 0);
}

// Two plates without leads, the right one longer. The four anchors in kAccumulator are exactly the
// plate ends.
void KDAccumulatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.15f * w, -0.5f * h, -0.15f * w, 0.5f * h);
    Closed(path, 0.15f * w, -0.75f * h, 0.15f * w, 0.75f * h);
}

void KDIdealSourcePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The radius comes from the width alone, so the figure stays a circle, with its upright as a
    // diameter, whatever the height.
    const float r = 0.5f * halfSize.x;
    path.AddCircle(0, 0, r);
    Closed(path, 0, -r, 0, r);
}

// --- Resistors, attenuator, contact and capacitors ---

void KDResistorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The zigzag is one polyline, so its corners are stroked as joins. It runs from -0.8 w to 0.6
    // w and is therefore not centred; the left and right anchors in kResistor repeat those two
    // ends.
    const P points[] = {
        {-0.8f * w, 0},        {-0.6f * w, -0.4f * h}, {-0.4f * w, 0.4f * h}, {-0.2f * w, -0.4f * h},
        {0, 0.4f * h},         {0.2f * w, -0.4f * h},  {0.4f * w, 0.4f * h},  {0.6f * w, 0},
    };
    // The count is written by hand and must follow the length of the array above, here as in the
    // other AddLines calls.
    path.AddLines(points, 8);
}

void KDResistor2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
}

// Same rectangle as Resistor 2. What makes one lie and the other stand is the proportions in their
// rows, such as icon half-sizes of 0.7 by 0.25 against 0.25 by 0.7.
void KDResistor3PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
}

// Used both as the row's outline and as the second path of KDAttenuatorPathMake, so the first pass
// and the line pass draw the same line. Being a single line, it encloses no area when it is
// filled.
static void KDAttenuatorCross(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    Closed(path, -0.8f * halfSize.x, 0, 0.8f * halfSize.x, 0);
}

// The first path takes the upright zigzag, the second the horizontal line across it. TwoPassLine
// then strokes the first in the line colour and fills the second.
void KDAttenuatorPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Between the two leads the points go down in steps of 0.15 h, from -0.6 h to 0.45 h, swinging
    // 0.4 w to either side. With h = 20 those heights are -12, -9, -6, -3, 0, 3, 6 and 9.
    const P points[] = {
        {0, -h},          {0, -0.6f * h},           {0.4f * w, -0.45f * h}, {-0.4f * w, -0.3f * h},
        {0.4f * w, -0.15f * h}, {-0.4f * w, 0},     {0.4f * w, 0.15f * h},  {-0.4f * w, 0.3f * h},
        {0, 0.45f * h},   {0, h},
    };
    first.AddLines(points, 10);
    KDAttenuatorCross(second, halfSize);
}

// The right plate is longer than the left, 0.6 h against 0.5 h from the axis, and kContact has
// separate top and bottom anchors for each.
void KDContactPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.9f * w, 0, -0.2f * w, 0);
    Separate(path, -0.2f * w, -0.5f * h, -0.2f * w, 0.5f * h);
    Separate(path, 0.2f * w, -0.6f * h, 0.2f * w, 0.6f * h);
    Closed(path, 0.9f * w, 0, 0.2f * w, 0);
}

// The plates lie 0.1 h on either side of the centre, so with h = 10 the gap between them is 2.
// Each lead stops at its plate and must not cross the gap.
void KDCapacitorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, 0, -h, 0, -0.1f * h);
    Separate(path, -0.4f * w, -0.1f * h, 0.4f * w, -0.1f * h);
    Separate(path, -0.4f * w, 0.1f * h, 0.4f * w, 0.1f * h);
    Closed(path, 0, h, 0, 0.1f * h);
}

// The same capacitor turned by a quarter: w and h change places, so here the leads run along x and
// the gap is 0.2 w.
void KDCapacitor2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, 0, -0.1f * w, 0);
    Separate(path, -0.1f * w, -0.4f * h, -0.1f * w, 0.4f * h);
    Separate(path, 0.1f * w, -0.4f * h, 0.1f * w, 0.4f * h);
    Closed(path, w, 0, 0.1f * w, 0);
}

// --- Antennas, crystal, circuit breaker and fuses ---

void KDAntennaLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The two slanted strokes meet the mast at -0.2 h. AntennaLine places its dot by that
    // junction, at -0.25 h, so the two belong together.
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, 0, -h, 0, h);
    Separate(path, -0.3f * w, -h, 0, -0.2f * h);
    Closed(path, 0.3f * w, -h, 0, -0.2f * h);
}

// One polyline from foot to foot, left open below: the gap at 0.5 h runs from -0.1 w to 0.1 w, and
// the two bottom anchors of kLoopAntenna sit on its ends.
void KDLoopAntennaPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const P points[] = {{-0.1f * w, 0.5f * h}, {-0.1f * w, -0.2f * h}, {-0.5f * w, -0.5f * h}, {0, -0.8f * h},
                        {0.5f * w, -0.5f * h}, {0.1f * w, -0.2f * h},  {0.1f * w, 0.5f * h}};
    path.AddLines(points, 7);
}

void KDCrystalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.6f * w, -0.35f * h, 0.6f * w, -0.35f * h);
    // The rectangle is given by its corner and full size, so -0.75 w with a width of 1.5 w ends at
    // 0.75 w and stays centred. It is the part of the crystal that encloses an area; the plates
    // above and below it are lines.
    path.AddRectangle(-0.75f * w, -0.175f * h, 1.5f * w, 0.35f * h);
    Closed(path, -0.6f * w, 0.35f * h, 0.6f * w, 0.35f * h);
}

// Only the two leads, which are the row's outline. The curved part comes from
// KDCircuitBreakerPathMake and is drawn in the line-colour pass.
void KDCircuitBreakerLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float h = halfSize.y;
    Separate(path, 0, -h, 0, -0.45f * h);
    Closed(path, 0, h, 0, 0.45f * h);
}

void KDCircuitBreakerPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDCircuitBreakerLinePathMake(second, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // The box runs from -0.45 h to 0.45 h, the heights at which the leads stop, and from -0.25 w
    // to 0.45 w. The sweep covers its right half, so the arc bulges to 0.45 w.
    first.AddArc(-0.25f * w, -0.45f * h, 0.7f * w, 0.9f * h, 90, -180);
}

// The terminals and the arrow at the right, without the wire. The two circles enclose the area
// that the first pass fills, which is why the wire is kept in a builder of its own.
void KDFuseLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddCircle(-0.4f * w, -h, 0.2f * w);
    path.AddCircle(-0.4f * w, 0.8f * h, 0.2f * w);
    Separate(path, w, 0, 0.4f * w, 0);
    // The arrowhead is two strokes from a shared tip at 0.15 w, opening to 0.1 h on either side at
    // 0.5 w. The shaft stops short at 0.4 w, between them.
    Separate(path, 0.15f * w, 0, 0.5f * w, -0.1f * h);
    Closed(path, 0.15f * w, 0, 0.5f * w, 0.1f * h);
}

// The S of the fuse wire: two half-ellipses.
static void KDFuseWire(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The first box ends at -0.9 h + 0.8 h = -0.1 h, which is where the second begins. Opposite
    // sweeps make the upper half bulge right and the lower one left, giving the S. The upper arc
    // ends its figure, or a connecting line could be drawn to the start of the lower one.
    SeparateArc(path, -0.6f * w, -0.9f * h, 0.6f * w, 0.8f * h, 95, -180);
    path.AddArc(-0.6f * w, -0.1f * h, 0.6f * w, 0.75f * h, 95, 180);
}

// Gives the wire in the first path and everything else in the second. The row does not go through
// this builder: it names the two parts separately, with FuseLine for the wire.
void KDFusePathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDFuseLinePathMake(second, halfSize);
    KDFuseWire(first, halfSize);
}

void KDFuse2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-0.75f * w, -h, 1.5f * w, 0.3f * h);
    // The lower cap spans 0.6 h to 0.9 h, not to h, so the bottom anchors in kFuse2 lie at 0.9.
    path.AddRectangle(-0.75f * w, 0.6f * h, 1.5f * w, 0.3f * h);
    const P body[] = {{-0.5f * w, -0.7f * h}, {-0.5f * w, 0.6f * h}, {0.5f * w, 0.6f * h}, {0.5f * w, -0.7f * h}};
    // Three sides are drawn and the closing adds the fourth, along the upper cap's lower edge at
    // -0.7 h. The body thus touches both caps and is a closed area that can take the fill.
    path.AddLines(body, 4);
    path.CloseFigure();
}

// The leads reach in to 0.6 w on either side, where the two arcs of KDFuse3PathMake have their
// outer ends.
void KDFuse3LinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x;
    Separate(path, -0.6f * w, 0, -w, 0);
    Closed(path, 0.6f * w, 0, w, 0);
}

void KDFuse3PathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDFuse3LinePathMake(second, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // Two half-ellipses side by side, swept in opposite directions, so one lies above the axis and
    // the other below. The first runs from the centre outwards to -0.6 w; ending its figure
    // prevents a line from there back to the second arc.
    SeparateArc(first, -0.6f * w, -0.3f * h, 0.6f * w, 0.6f * h, 0, -180);
    first.AddArc(0.01f * w, -0.3f * h, 0.6f * w, 0.6f * h, 0, 180);
}

// --- Components, transducers and coils ---

void KDGenericComponentLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const P z[] = {{-0.15f * w, -0.15f * h}, {0.15f * w, -0.15f * h}, {-0.15f * w, 0.15f * h}, {0.15f * w, 0.15f * h}};
    path.AddLines(z, 4);
    // The Z is added as one polyline and is still open. Without this, the left lead would be
    // joined to the Z's last point by an extra line.
    path.figureOpen = 0;
    Separate(path, -w, 0, -0.6f * w, 0);
    Separate(path, w, 0, 0.55f * w, 0);
    // The box is not centred: it starts at -0.6 and is 1.15 wide and high, so it ends at 0.55.
    // That is why the right lead stops at 0.55 w while the left one stops at -0.6 w.
    path.AddRectangle(-0.6f * w, -0.6f * h, 1.15f * w, 1.15f * h);
}

void KDGenericComponentPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDGenericComponentLinePathMake(second, halfSize);
    // The same box as in the line builder, alone in its path so that it can be filled without the
    // Z and the leads. The two calls must keep the same numbers, or the fill would not meet the
    // stroked edge.
    first.AddRectangle(-0.6f * halfSize.x, -0.6f * halfSize.y, 1.15f * halfSize.x, 1.15f * halfSize.y);
}

void KDTransducerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x;
    // All sizes here come from w, so the shape is not stretched by the height. With w = 10 the
    // circle has its centre at -4 and radius 5, and the slanted lines run from its lowest and
    // highest points, (-4, 5) and (-4, -5), to its rightmost point, (1, 0).
    path.AddCircle(-0.4f * w, 0, 0.5f * w);
    Separate(path, -0.9f * w, 0, w, 0);
    Separate(path, -0.4f * w, 0.5f * w, 0.1f * w, 0);
    path.AddLine(-0.4f * w, -0.5f * w, 0.1f * w, 0);
}

// Two bent leads coming down from the top corners to short plates at 0.15 w on either side, and a
// third from below. The last stroke is the shaft of the arrow and leaves its figure open; its head
// is added elsewhere, in a path that is filled.
void KDTransducer2LinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -0.7f * w, -h, -0.7f * w, 0);
    Separate(path, -0.7f * w, 0, -0.15f * w, 0);
    Separate(path, -0.15f * w, -0.2f * h, -0.15f * w, 0.2f * h);
    Separate(path, 0.7f * w, -h, 0.7f * w, 0);
    Separate(path, 0.7f * w, 0, 0.15f * w, 0);
    Separate(path, 0.15f * w, -0.2f * h, 0.15f * w, 0.2f * h);
    Separate(path, 0.5f * w, h, 0.5f * w, 0.4f * h);
    path.AddLine(0.5f * w, 0.4f * h, -0.1f * w, -0.2f * h);
}

void KDTransducer2PathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDTransducer2LinePathMake(second, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // The base of the head has its middle at (-0.1 w, -0.175 h), just by the end of the shaft at
    // (-0.1 w, -0.2 h). Moving the shaft in the line builder means moving these three points as
    // well.
    const P head[] = {{-0.4f * w, -0.55f * h}, {-0.25f * w, -0.1f * h}, {0.05f * w, -0.25f * h}};
    first.AddLines(head, 3);
    first.CloseFigure();
}

void KDInductorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The leads drop from the axis to 0.3 h at the outer ends of the coil. The lower corner
    // anchors in kInductor are their feet.
    Separate(path, -w, 0, -w, 0.3f * h);
    Closed(path, w, 0, w, 0.3f * h);
}

void KDInductorPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDInductorLinePathMake(second, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // Four half-ellipses, each 0.5 w wide, starting at -w, -0.5 w, 0 and 0.5 w, so together they
    // span exactly -w to w.
    for (int i = 0; i < 4; ++i) {
        first.AddArc((-1 + 0.5f * float(i)) * w, -0.3f * h, 0.5f * w, 0.6f * h, 0, -180);
        // Each arc runs from its right end to its left. Left open, the first would end at -w and
        // be joined by a straight line to the start of the second at x = 0. The last arc needs no
        // such break, as nothing follows it here.
        if (i < 3) first.figureOpen = 0;
    }
}

void KDHalfInductorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The leads stop at 0.1 w because that is the middle of the arcs' boxes, which run from -0.3 w
    // to 0.5 w; the half-ellipses begin and end there.
    Separate(path, -w, -0.75f * h, 0.1f * w, -0.75f * h);
    Closed(path, -w, 0.75f * h, 0.1f * w, 0.75f * h);
}

void KDHalfInductorPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDHalfInductorLinePathMake(second, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // The upper box is 0.8 h high and the lower 0.7 h, so they meet at 0.05 h, not at the axis.
    // The free anchor in kHalfInductor is placed at that height.
    SeparateArc(first, -0.3f * w, -0.75f * h, 0.8f * w, 0.8f * h, 90, -180);
    first.AddArc(-0.3f * w, 0.05f * h, 0.8f * w, 0.7f * h, 90, -180);
}

void KDCurrentTransformerLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The straight conductor, which passes the point where the two arcs meet at y = 0. It is the
    // row's whole outline; the arcs come from the line-colour pass.
    Closed(path, -0.5f * halfSize.x, 0, 0.3f * halfSize.x, 0);
}

void KDCurrentTransformerPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDCurrentTransformerLinePathMake(second, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    // Two right-hand halves in boxes of equal height, one from -0.5 h to 0 and one from 0 to 0.5
    // h. The first is ended so that no chord joins them.
    SeparateArc(first, -0.3f * w, -0.5f * h, 0.8f * w, 0.5f * h, 90, -180);
    first.AddArc(-0.3f * w, 0, 0.8f * w, 0.5f * h, 90, -180);
}

// --- Switch, push buttons, lamps and plain shapes ---

void KDSPSTSwitchLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The lever starts at -0.9 w, the inner edge of the left terminal, and stops at 0.6 w and well
    // above the right one, so the switch is shown open.
    Closed(path, -0.9f * w, -0.05f * h, 0.6f * w, -0.5f * h);
}

void KDSPSTSwitchPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize)
{
    KDSPSTSwitchLinePathMake(second, halfSize);
    const float w = halfSize.x;
    // The terminals are circles of radius 0.1 w centred on the left and right anchors of
    // kSPSTSwitch. They are in the first path, so they are stroked in the line-colour pass and the
    // lever is in the other.
    first.AddCircle(-w, 0, 0.1f * w);
    first.AddCircle(w, 0, 0.1f * w);
}

void KDOvalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

void KDCirclePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The same ellipse as the Oval. It is round only while both half-sizes are equal, as they are
    // in its row; nothing here forces it.
    KDEllipsePath(path, halfSize);
}

void KDLightBulbPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The factor is one over the square root of two, which puts the ends of the cross on the
    // circle: with w = 10, d is about 7.07 and the point (7.07, 7.07) lies 10 from the centre. The
    // height plays no part.
    const float w = halfSize.x, d = 0.70710677f * w;
    path.AddCircle(0, 0, w);
    Separate(path, d, d, -d, -d);
    path.AddLine(-d, d, d, -d);
}

void KDBulbPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddArc(-0.8f * w, -0.6f * h, 1.6f * w, 1.6f * h, 0, 360);
    // A full turn drawn as an arc still leaves its figure open. Without the closing, the first
    // line of the filament would be joined to it.
    path.CloseFigure();
    Separate(path, -w, -h, -0.8f * w, -h);
    Separate(path, -0.8f * w, -h, -0.2f * w, 0.4f * h);
    Separate(path, -0.2f * w, 0.4f * h, 0, 0);
    Separate(path, 0, 0, 0.2f * w, 0.4f * h);
    Separate(path, 0.2f * w, 0.4f * h, 0.6f * w, -h);
    // The filament runs from (-w, -h) to (w, -h), and kBulb has its two anchors at these ends.
    // This last piece is left open.
    path.AddLine(0.6f * w, -h, w, -h);
}

// A plunger down to y = bar with its bar there, the leads and the two contacts.
static void KDPushButtonShape(LGraphicsPath& path, const Vec2<float>& halfSize, float bar)
{
    // The contacts are centred at 0.4 h with radius 0.1 h. With h = 10 they reach from 3 to 5, so
    // a bar at 2 hangs clear above them and a bar at 5 touches them from below.
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, 0, -h, 0, bar * h);
    Separate(path, -0.4f * w, bar * h, 0.4f * w, bar * h);
    Separate(path, -w, 0.4f * h, -0.4f * w, 0.4f * h);
    Closed(path, w, 0.4f * h, 0.4f * w, 0.4f * h);
    path.AddCircle(-0.3f * w, 0.4f * h, 0.1f * h);
    path.AddCircle(0.3f * w, 0.4f * h, 0.1f * h);
}

void KDPushButtonMakePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The bar lies above the contacts, so pressing the plunger down would bring it onto them. The
    // side anchors of kPushButtonMake at 0.2 h go with this value.
    KDPushButtonShape(path, halfSize, 0.2f);
}

void KDPushButtonBreakPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The bar lies under the contacts and touches them, so pressing the plunger down would part
    // them.
    KDPushButtonShape(path, halfSize, 0.5f);
}

// --- Diodes, LEDs, transistor and light dependent resistor ---

// A closed polygon of three points.
static void KDTriangle(LGraphicsPath& path, P a, P b, P c)
{
    // Any earlier figure in the path must have been ended before this is called, or its last point
    // would be joined to a. The callers see to it with Separate or Closed, or by passing a fresh
    // path.
    const P points[] = {a, b, c};
    path.AddLines(points, 3);
    path.CloseFigure();
}

// The LED's leads, bar, triangle and first arrow, its head's second stroke left open.
static void KDLEDShape(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, 0, -0.55f * w, 0);
    Separate(path, 0.55f * w, -h, 0.55f * w, h);
    // Closing this lead also makes sure that the triangle after it starts a figure of its own,
    // which can then take the fill.
    Closed(path, w, 0, 0.55f * w, 0);
    KDTriangle(path, P(-0.55f * w, -h), P(-0.55f * w, h), P(0.55f * w, 0));
    Separate(path, 0.8f * w, -0.7f * h, w, -h);
    Separate(path, 0.85f * w, -h, w, -h);
    // Starts at the tip where the line before it ended. A caller that adds more to the path has to
    // end this figure itself, as KDLED2PathMake does.
    path.AddLine(w, -h, w, -0.8f * h);
}

void KDLEDPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDLEDShape(path, halfSize);
}

void KDLED2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDLEDShape(path, halfSize);
    // KDLEDShape left the first arrow's head open at (w, -0.8 h). Without this, a line would run
    // from there to the start of the second arrow.
    path.figureOpen = 0;
    // The second arrow is the first moved down by 0.4 h: -0.7 becomes -0.3, -1 becomes -0.6 and
    // -0.8 becomes -0.4.
    Separate(path, 0.8f * w, -0.3f * h, w, -0.6f * h);
    Separate(path, 0.85f * w, -0.6f * h, w, -0.6f * h);
    path.AddLine(w, -0.6f * h, w, -0.4f * h);
}

void KDDiodePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The symbol stands upright: the triangle's base is at -0.55 h and its tip touches the bar at
    // 0.55 h. The corner anchors of kDiode are the base's corners and the bar's ends.
    Separate(path, 0, -h, 0, -0.55f * h);
    Separate(path, 0, 0.55f * h, 0, h);
    Closed(path, -0.55f * w, 0.55f * h, 0.55f * w, 0.55f * h);
    KDTriangle(path, P(-0.55f * w, -0.55f * h), P(0.55f * w, -0.55f * h), P(0, 0.55f * h));
}

// The Diode LED's triangle, its base from -0.4 w to w and its tip at 0.25 w.
static void KDDiodeLEDTriangle(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Both the outline and the body path take the triangle from here, so the filled area and its
    // stroked edge cannot drift apart.
    KDTriangle(path, P(-0.4f * w, -0.55f * h), P(w, -0.55f * h), P(0.25f * w, 0.55f * h));
}

void KDDiodeLEDLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, 0.25f * w, -h, 0.25f * w, -0.55f * h);
    Separate(path, 0.25f * w, 0.55f * h, 0.25f * w, h);
    Separate(path, -0.4f * w, 0.55f * h, w, 0.55f * h);
    // This line and the next are the shafts of the two light rays. Both end inside the black heads
    // that KDDiodeLEDPathMake adds, so the heads cover the ends of the lines.
    Separate(path, -0.05f * w, 0, -0.7f * w, 0.45f * h);
    Separate(path, -0.3f * w, -0.4f * h, -0.9f * w, 0.05f * h);
    KDDiodeLEDTriangle(path, halfSize);
}

// The order of the three paths, black, then body, then outline, is the one the other builders
// wrapped by KDPathKindWithBlack share. The outline holds lines and triangle, the body just the
// area to be filled.
void KDDiodeLEDPathMake(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline, const Vec2<float>& halfSize)
{
    KDDiodeLEDLinePathMake(outline, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    KDTriangle(black, P(-0.55f * w, 0.5f * h), P(-0.7f * w, 0.3f * h), P(-w, 0.6f * h));
    KDTriangle(black, P(-0.55f * w, -0.05f * h), P(-0.7f * w, -0.25f * h), P(-w, 0.1f * h));
    KDDiodeLEDTriangle(body, halfSize);
}

void KDPhotoDiodeLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // One lead runs right through the circle, from -w to 0.6 w, the two side anchors of
    // kPhotoDiode. The small bar at x = 0 is the diode's; its triangle is black and comes from the
    // three-path builder.
    Separate(path, -w, 0, 0.6f * w, 0);
    Separate(path, 0, -0.15f * h, 0, 0.15f * h);
    Separate(path, 0.55f * w, -h, 0.3f * w, -0.7f * h);
    path.AddLine(0.85f * w, -0.75f * h, 0.55f * w, -0.35f * h);
    path.AddCircle(-0.2f * w, 0, 0.6f * w);
}

void KDPhotoDiodePathMake(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline,
                          const Vec2<float>& halfSize)
{
    KDPhotoDiodeLinePathMake(outline, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    body.AddCircle(-0.15f * w, 0, 0.6f * w);
    // The tip is at the origin, against the middle of the bar drawn in the outline, and the base
    // is as high as that bar. The two triangles after it are the heads of the light rays.
    KDTriangle(black, P(-0.15f * w, -0.15f * h), P(-0.15f * w, 0.15f * h), P(0, 0));
    KDTriangle(black, P(0.25f * w, -0.8f * h), P(0.2f * w, -0.6f * h), P(0.4f * w, -0.7f * h));
    KDTriangle(black, P(0.55f * w, -0.5f * h), P(0.5f * w, -0.3f * h), P(0.7f * w, -0.4f * h));
}

// Base, collector and emitter with the two sides of the emitter's arrowhead that meet at its tip.
static void KDTransistorLeads(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The free ends, at (-w, 0), (0.3 w, -h) and (0.3 w, h), are where kNPN and kTransistor2 put
    // their connecting anchors, so both transistors depend on these numbers.
    const float w = halfSize.x, h = halfSize.y;
    Separate(path, -w, 0, -0.1f * w, 0);
    Separate(path, -0.1f * w, -0.4f * h, -0.1f * w, 0.4f * h);
    Separate(path, -0.1f * w, -0.2f * h, 0.3f * w, -0.7f * h);
    Separate(path, 0.3f * w, -0.7f * h, 0.3f * w, -h);
    Separate(path, -0.1f * w, 0.2f * h, 0.3f * w, 0.7f * h);
    Closed(path, 0.3f * w, 0.7f * h, 0.3f * w, h);
    // Joined: out from the tip and back to it, then closed to where the figure began.
    path.AddLine(0.1f * w, 0.6f * h, 0.3f * w, 0.7f * h);
    // With w = h = 10 the figure runs (1, 6), (3, 7), (3.5, 4.75), (3, 7) and closes on (1, 6). It
    // goes back over its own sides, so it encloses no area, and the filled head has to come from
    // KDEmitterArrowhead.
    Closed(path, 0.35f * w, 0.475f * h, 0.3f * w, 0.7f * h);
}

static void KDEmitterArrowhead(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The same three points as the two arrow strokes in KDTransistorLeads, so the black head lies
    // exactly between them. Keep both in step.
    KDTriangle(path, P(0.1f * w, 0.6f * h), P(0.3f * w, 0.7f * h), P(0.35f * w, 0.475f * h));
}

void KDNPN_BipolarTransistorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The circle's radius is 0.8 w whatever the height, and the body path repeats it so that the
    // fill ends at the stroked edge.
    path.AddCircle(0, 0, 0.8f * halfSize.x);
    KDTransistorLeads(path, halfSize);
}

void KDNPN_BipolarTransistorPathMake(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline,
                                     const Vec2<float>& halfSize)
{
    KDNPN_BipolarTransistorLinePathMake(outline, halfSize);
    body.AddCircle(0, 0, 0.8f * halfSize.x);
    KDEmitterArrowhead(black, halfSize);
}

void KDLightDependentResistorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddCircle(0, 0, 0.6f * h);
    Separate(path, 0, -h, 0, -0.4f * h);
    // From here to the last line the element is a meander: right, down, left, down and so on, from
    // (0, -0.4 h) to (0, 0.4 h). Some pieces are drawn backwards, which does no harm since each is
    // a figure of its own, but their ends must still meet.
    Separate(path, 0, -0.4f * h, 0.4f * w, -0.4f * h);
    Separate(path, 0.4f * w, -0.4f * h, 0.4f * w, -0.2f * h);
    Separate(path, -0.6f * w, -0.2f * h, 0.4f * w, -0.2f * h);
    Separate(path, -0.6f * w, -0.2f * h, -0.6f * w, 0);
    Separate(path, -0.6f * w, 0, 0.6f * w, 0);
    Separate(path, -0.4f * w, 0.2f * h, 0.6f * w, 0.2f * h);
    Separate(path, 0.6f * w, 0.2f * h, 0.6f * w, 0);
    Separate(path, -0.4f * w, 0.4f * h, -0.4f * w, 0.2f * h);
    Separate(path, -0.4f * w, 0.4f * h, 0, 0.4f * h);
    Closed(path, 0, h, 0, 0.4f * h);
}

// --- Amplifier, transistor, polarized capacitor, dot and waveforms ---

void KDOperationalAmplifierPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The two inputs enter at 0.4 h above and below the axis and stop at the triangle's back edge,
    // -0.55 w. The output starts at its tip, 0.55 w.
    Separate(path, -w, 0.4f * h, -0.55f * w, 0.4f * h);
    Separate(path, -w, -0.4f * h, -0.55f * w, -0.4f * h);
    Closed(path, w, 0, 0.55f * w, 0);
    KDTriangle(path, P(-0.55f * w, -h), P(-0.55f * w, h), P(0.55f * w, 0));
}

void KDBipolarTransistor2LinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDTransistorLeads(path, halfSize);
}

// The filled part comes first and the lines second, the reverse of the coil builders'
// stroked-first order. BipolarTransistor2Parts passes its paths to match.
void KDBipolarTransistor2PathMake(LGraphicsPath& arrowhead, LGraphicsPath& lines, const Vec2<float>& halfSize)
{
    KDBipolarTransistor2LinePathMake(lines, halfSize);
    KDEmitterArrowhead(arrowhead, halfSize);
}

void KDPolarizedCapacitorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The left lead runs on to 0.05 w because the curved plate's outermost point is there: its box
    // starts at -0.65 w and is 0.7 w wide. The straight plate stands at 0.2 w, which leaves a gap
    // of 0.15 w.
    Separate(path, -w, 0, 0.05f * w, 0);
    Separate(path, 0.2f * w, -0.5f * h, 0.2f * w, 0.5f * h);
    Closed(path, 0.2f * w, 0, w, 0);
    // This stroke and the next cross at (0.6 w, -0.4 h) and form the plus sign over the right
    // lead.
    Separate(path, 0.6f * w, -0.5f * h, 0.6f * w, -0.3f * h);
    Closed(path, 0.5f * w, -0.4f * h, 0.7f * w, -0.4f * h);
}

void KDPolarizedCapacitorPathMake(LGraphicsPath& arc, LGraphicsPath& lines, const Vec2<float>& halfSize)
{
    KDPolarizedCapacitorLinePathMake(lines, halfSize);
    const float w = halfSize.x, h = halfSize.y;
    arc.AddArc(-0.65f * w, -0.45f * h, 0.7f * w, 0.9f * h, 90, -180);
}

// The Dot's circle, of radius w whatever h.
static void KDDotCircle(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Serves as the row's outline and as both paths of DotLine, so what is painted and what a
    // click tests have the same radius.
    path.AddCircle(0, 0, halfSize.x);
}

// One line per segment through the points (in units of the half-size), each a figure of its own;
// the last is left open.
static void KDWaveform(LGraphicsPath& path, const Vec2<float>& halfSize, std::initializer_list<P> chain)
{
    const P* p = chain.begin();
    // A chain of n points gives n - 1 lines. Comparing i + 1 with the size, rather than i with the
    // size less one, keeps an empty chain from wrapping round; with no point or one point nothing
    // is drawn.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        // Skipped for the first line, which would join any figure the caller had left open. The
        // flag is cleared before each later line instead of after it, and so the last figure stays
        // open.
        if (i) path.figureOpen = 0;
        path.AddLine(p[i].x * halfSize.x, p[i].y * halfSize.y, p[i + 1].x * halfSize.x, p[i + 1].y * halfSize.y);
    }
}

void KDPulsePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // As negative y is up, this pulse starts low, rises to the top between -0.4 w and 0.4 w and
    // falls back. The side anchors of kPulse are the middles of its two edges.
    KDWaveform(path, halfSize, {{-1, 1}, {-0.4f, 1}, {-0.4f, -1}, {0.4f, -1}, {0.4f, 1}, {1, 1}});
}

void KDPulse2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The upside-down form of the pulse above: each y has its sign changed, and kPulse2 mirrors
    // the anchors in the same way.
    KDWaveform(path, halfSize, {{-1, -1}, {-0.4f, -1}, {-0.4f, 1}, {0.4f, 1}, {0.4f, -1}, {1, -1}});
}

void KDSawtoothPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Three slanted rises, each followed by an upright drop. The teeth are 0.7, 0.6 and 0.7 of w
    // wide, since the drops lie at -0.3, 0.3 and 1.
    KDWaveform(path, halfSize, {{-1, 1}, {-0.3f, -1}, {-0.3f, 1}, {0.3f, -1}, {0.3f, 1}, {1, -1}, {1, 1}});
}

void KDSineWavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The control points at three times the height do not lie on the curve: it actually reaches
    // about 0.87 h, near x = -0.45 w and x = 0.45 w. That is where kSineWave has its two middle
    // anchors, at 0.45 and 0.9.
    path.AddBezier(P(-w, 0), P(0.1f * w, -3 * h), P(-0.1f * w, 3 * h), P(w, 0));
}

void KDChoppedSquareWavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The edges slope, unlike the square wave's. The flats run from -0.75 w to -0.25 w and from
    // 0.25 w to 0.75 w, so the anchors at 0.5 w, shared through kSquareWave, still lie on them.
    KDWaveform(path, halfSize, {{-1, 0}, {-0.75f, -1}, {-0.25f, -1}, {0.25f, 1}, {0.75f, 1}, {1, 0}});
}

void KDSquareWavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Starts and ends on the axis with an upright edge, which is where the outer anchors of
    // kSquareWave lie.
    KDWaveform(path, halfSize, {{-1, 0}, {-1, -1}, {0, -1}, {0, 1}, {1, 1}, {1, 0}});
}

void KDStepPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDWaveform(path, halfSize, {{-1, 1}, {0, 1}, {0, -1}, {1, -1}});
}

void KDStep2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The step above turned upside down, going from high on the left to low on the right; the free
    // anchor in the middle of the upright suits both.
    KDWaveform(path, halfSize, {{-1, -1}, {0, -1}, {0, 1}, {1, 1}});
}

// --- The line-colour passes ---
// Line-only kinds: the dot or arrowhead filled, the lines stroked. Two-pass kinds: the path the
// first pass paints filled again (it encloses no area), the arcs or coil stroked.

namespace {

void VariousConnLine(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    // The solid path takes what is to be filled, here the dot of radius 0.2 w at the crossing, and
    // the stroked path takes the lines. The line passes share this order of parameters, since
    // KDElectricalIcon calls them all through kind.line.
    solid.AddCircle(0, 0, 0.2f * halfSize.x);
    KDVariousConnLinePathMake(stroked, halfSize);
}

void AntennaLine(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    solid.AddCircle(0, -0.25f * halfSize.y, 0.05f * halfSize.x);
    KDAntennaLinePathMake(stroked, halfSize);
}

void Transducer2Line(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    // The builder's own order, arrowhead first and lines second, already agrees with solid and
    // stroked, so the paths are passed straight through and not swapped as in TwoPassLine.
    KDTransducer2PathMake(solid, stroked, halfSize);
}

// Leaves the solid path empty: the terminals belong to the row's outline, and this pass adds just
// the wire.
void FuseLine(LGraphicsPath&, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    KDFuseWire(stroked, halfSize);
}

// The Dot: its circle filled and stroked in the line colour.
void DotLine(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    KDDotCircle(solid, halfSize);
    KDDotCircle(stroked, halfSize);
}

// The second transistor's lines serve as its body and its outline.
void BipolarTransistor2Parts(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline,
                             const Vec2<float>& halfSize)
{
    // The order of the arguments matters: the arrowhead goes to black and the lines to outline.
    // The body then gets a second copy of the same lines, in a path of its own.
    KDBipolarTransistor2PathMake(black, outline, halfSize);
    KDBipolarTransistor2LinePathMake(body, halfSize);
}

// The two-path builder's second path filled, its first stroked.
template <void (*Make)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
void TwoPassLine(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& halfSize)
{
    // The arguments are swapped on purpose: these builders give the coil, arc or terminals first
    // and the leads second. Having the builder as a template argument gives each row a plain
    // function to store, with nothing to capture.
    Make(stroked, solid, halfSize);
}

}  // namespace

// --- The kinds ---

// A kind with a line-colour pass shows it in its icon: a line-only kind its lines as the outline
// and its dot or arrowhead filled; a two-pass kind the stroked part, then the rest, as outlines.
static void KDElectricalIcon(const KDPathKind& kind, LPaintContext& context, float width, float height)
{
    // Without a line pass the shared icon code does the work, and the row's special icon outline
    // is a matter for it. The rows with a line pass leave that entry null, as the code below does
    // not use it.
    if (!kind.line) {
        KDPathKindIcon(kind, context, width, height);
        return;
    }
    const Vec2<float> size(kind.iconW, kind.iconH);
    LGraphicsPath solid, stroked;
    // The builders work at any scale, so the icon comes from the same line pass as the symbol, run
    // at the row's icon half-size.
    kind.line(solid, stroked, size);
    if (kind.flags & kKDPathKindLineOnly) {
        KDDrawPathSymbolIcon(context, width, height, &stroked, &solid, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
        return;
    }
    LGraphicsPath rest;
    // A row with a line pass that is not line-only must also have a one-path outline, as it is
    // called here without a test. The solid path is not drawn in this case; the outline supplies
    // the rest.
    kind.outline(rest, size);
    KDDrawPathSymbolIcon(context, width, height, &stroked, LLineStyle());
    KDDrawPathSymbolIcon(context, width, height, &rest, LLineStyle());
}

// The row is fixed by Table and Index when the template is instantiated, so the factory needs no
// data of its own to find it. It replaces DrawIcon alone and takes the rest from
// KDPathKindFactory.
template <class Symbol, class Node, const KDPathKind* Table, unsigned Index>
class KDElectricalFactory : public KDPathKindFactory<Symbol, Node, 12, Table, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDElectricalIcon(Table[Index], context, width, height);
    }
};

// Declared before it is defined to break a circle: the classes below take the table as a template
// argument, and the table's rows name the factories of those classes.
extern const KDPathKind kKDElectricalKinds[54];

// The symbol Name, its node Name##Node and its factory Name##Factory, of row Index.
#define KD_ELECTRICAL_KIND(Name, Index)                                                                       \
    class Name final : public KDPathKindSymbol<12, kKDElectricalKinds, Index> {};                              \
    class Name##Node final : public KDPathKindNode<kKDElectricalKinds, Index> {                                \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : KDPathKindNode<kKDElectricalKinds, Index>(symbol) {}          \
    };                                                                                                         \
    class Name##Factory final : public KDElectricalFactory<Name, Name##Node, kKDElectricalKinds, Index> {}

// The number must be the place of the matching row in kKDElectricalKinds, counted from 0, and that
// row must name this symbol's factory. Inserting a kind in the middle shifts the numbers after it.
// The macro leaves its last class without a semicolon, so each use supplies it.
KD_ELECTRICAL_KIND(KDSymbolElectricalGround, 0);
KD_ELECTRICAL_KIND(KDSymbolElectricalEquipotential, 1);
KD_ELECTRICAL_KIND(KDSymbolElectricalChassis, 2);
KD_ELECTRICAL_KIND(KDSymbolElectricalCell, 3);
KD_ELECTRICAL_KIND(KDSymbolElectricalBattery, 4);
KD_ELECTRICAL_KIND(KDSymbolElectricalResistor, 5);
KD_ELECTRICAL_KIND(KDSymbolElectricalResistor2, 6);
KD_ELECTRICAL_KIND(KDSymbolElectricalResistor3, 7);
KD_ELECTRICAL_KIND(KDSymbolElectricalAttenuator, 8);
KD_ELECTRICAL_KIND(KDSymbolElectricalContact, 9);
KD_ELECTRICAL_KIND(KDSymbolElectricalCapacitor, 10);
KD_ELECTRICAL_KIND(KDSymbolElectricalCapacitor2, 11);
KD_ELECTRICAL_KIND(KDSymbolElectricalVariousConn, 12);
KD_ELECTRICAL_KIND(KDSymbolElectricalAccumulator, 13);
KD_ELECTRICAL_KIND(KDSymbolElectricalAntenna, 14);
KD_ELECTRICAL_KIND(KDSymbolElectricalLoopAntenna, 15);
KD_ELECTRICAL_KIND(KDSymbolElectricalCrystal, 16);
KD_ELECTRICAL_KIND(KDSymbolElectricalCircuitBreaker, 17);
KD_ELECTRICAL_KIND(KDSymbolElectricalFuse, 18);
KD_ELECTRICAL_KIND(KDSymbolElectricalFuse2, 19);
KD_ELECTRICAL_KIND(KDSymbolElectricalFuse3, 20);
KD_ELECTRICAL_KIND(KDSymbolElectricalIdealSource, 21);
KD_ELECTRICAL_KIND(KDSymbolElectricalGenericComponent, 22);
KD_ELECTRICAL_KIND(KDSymbolElectricalTransducer, 23);
KD_ELECTRICAL_KIND(KDSymbolElectricalTransducer2, 24);
KD_ELECTRICAL_KIND(KDSymbolElectricalInductor, 25);
KD_ELECTRICAL_KIND(KDSymbolElectricalHalfInductor, 26);
KD_ELECTRICAL_KIND(KDSymbolElectricalCurrentTransformer, 27);
KD_ELECTRICAL_KIND(KDSymbolElectricalSPSTSwitch, 28);
KD_ELECTRICAL_KIND(KDSymbolElectricalOval, 29);
KD_ELECTRICAL_KIND(KDSymbolElectricalCircle, 30);
KD_ELECTRICAL_KIND(KDSymbolElectricalLightBulb, 31);
KD_ELECTRICAL_KIND(KDSymbolElectricalBulb, 32);
KD_ELECTRICAL_KIND(KDSymbolElectricalLED, 33);
KD_ELECTRICAL_KIND(KDSymbolElectricalLED2, 34);
KD_ELECTRICAL_KIND(KDSymbolElectricalDiode, 35);
KD_ELECTRICAL_KIND(KDSymbolElectricalDiodeLED, 36);
KD_ELECTRICAL_KIND(KDSymbolElectricalPhotoDiode, 37);
KD_ELECTRICAL_KIND(KDSymbolElectricalNPN_BipolarTransistor, 38);
KD_ELECTRICAL_KIND(KDSymbolElectricalLightDependentResistor, 39);
KD_ELECTRICAL_KIND(KDSymbolElectricalPushButtonMake, 40);
KD_ELECTRICAL_KIND(KDSymbolElectricalPushButtonBreak, 41);
KD_ELECTRICAL_KIND(KDSymbolElectricalOperationalAmplifier, 42);
KD_ELECTRICAL_KIND(KDSymbolElectricalBipolarTransistor2, 43);
KD_ELECTRICAL_KIND(KDSymbolElectricalPolarizedCapacitor, 44);
KD_ELECTRICAL_KIND(KDSymbolElectricalDot, 45);
KD_ELECTRICAL_KIND(KDSymbolElectricalPulse, 46);
// Rows 46 and 47 both carry the name Pulse, and 52 and 53 both Step. The index, not the displayed
// name, tells such kinds apart.
KD_ELECTRICAL_KIND(KDSymbolElectricalPulse2, 47);
KD_ELECTRICAL_KIND(KDSymbolElectricalSawtooth, 48);
KD_ELECTRICAL_KIND(KDSymbolElectricalSineWave, 49);
KD_ELECTRICAL_KIND(KDSymbolElectricalChoppedSquareWave, 50);
KD_ELECTRICAL_KIND(KDSymbolElectricalSquareWave, 51);
KD_ELECTRICAL_KIND(KDSymbolElectricalStep, 52);
KD_ELECTRICAL_KIND(KDSymbolElectricalStep2, 53);

namespace {

// Directions: left 1, right 2, top 4, bottom 8, any 15.
const KDAnchor kGround[] = {{0, -1, 4}, {0, 1, 8}, {-0.5f, 0.75f, 1}, {0.5f, 0.75f, 2}, {0, 0, 15}};
// In these lists the first two numbers are a position in units of the half-size and the third is a
// sum of directions. So {0, -1, 4} is the middle of the top edge, and 9 means left 1 plus bottom
// 8.
const KDAnchor kEquipotential[] = {{0, -1, 4}, {0, 1, 8}, {0, 0, 15}};
const KDAnchor kChassis[] = {{0, -1, 4}, {-0.3f, 1, 8}, {-0.4f, 0.6f, 1}, {0.4f, 0.6f, 2}, {0, 0, 15}};
const KDAnchor kCell[] = {{-0.15f, -0.8f, 4}, {0.15f, -0.7f, 4}, {-0.15f, 0.7f, 8},
                          {0.15f, 0.5f, 8},   {-0.5f, 0, 1},     {0.5f, 0, 2}};
const KDAnchor kBattery[] = {{0, -0.8f, 4}, {0, 0.7f, 8}, {-1, 0, 1}, {1, 0, 2}};
const KDAnchor kResistor[] = {{0, -0.4f, 4}, {0, 0.4f, 8}, {-0.8f, 0, 1}, {0.6f, 0, 2}};
// Shared by the two box resistors. Each corner takes the sum of its two sides, such as 6 for top 4
// plus right 2, and the centre takes any direction.
const KDAnchor kBoxResistor[] = {{0, 0, 15},  {-1, -1, 5}, {-1, 1, 9}, {1, -1, 6}, {1, 1, 10},
                                 {0, -1, 4},  {0, 1, 8},   {-1, 0, 1}, {1, 0, 2}};
const KDAnchor kAttenuator[] = {{0, -1, 4}, {0, 1, 8}, {-0.8f, 0, 1}, {0.8f, 0, 2}};
const KDAnchor kContact[] = {{-0.9f, 0, 1}, {0.9f, 0, 2}, {-0.2f, -0.5f, 4}, {-0.2f, 0.5f, 8}, {0.2f, -0.6f, 4},
                             {0.2f, 0.6f, 8}};
const KDAnchor kCapacitor[] = {{0, -1, 4},        {0, 1, 8},        {-0.4f, -0.1f, 1},
                               {-0.4f, 0.1f, 1},  {0.4f, -0.1f, 2}, {0.4f, 0.1f, 2}};
const KDAnchor kCapacitor2[] = {{-1, 0, 1},       {1, 0, 2},        {-0.1f, -0.4f, 4},
                                {0.1f, -0.4f, 4}, {-0.1f, 0.4f, 8}, {0.1f, 0.4f, 8}};
const KDAnchor kVariousConn[] = {{0, -0.6f, 4}, {0, 0.6f, 8}, {-0.6f, 0, 1}, {0.6f, 0, 2}, {0, 0, 15}};
const KDAnchor kAccumulator[] = {{0.15f, -0.75f, 4}, {0.15f, 0.75f, 8}, {-0.15f, -0.5f, 4}, {-0.15f, 0.5f, 8}};
// Shared by the antenna and the circuit breaker, whose outlines both end at the top and bottom
// middles.
const KDAnchor kTopBottomAny[] = {{0, -1, 4}, {0, 1, 8}, {0, 0, 15}};
const KDAnchor kLoopAntenna[] = {{0, -0.8f, 4}, {-0.5f, -0.5f, 1}, {0.5f, -0.5f, 2}, {-0.1f, 0.5f, 8}, {0.1f, 0.5f, 8}};
const KDAnchor kCrystal[] = {{0.75f, 0, 2},     {-0.75f, 0, 1},     {0.6f, -0.35f, 6},
                             {-0.6f, -0.35f, 5}, {0, -0.35f, 4},    {0.6f, 0.35f, 10},
                             {-0.6f, 0.35f, 9},  {0, 0.35f, 8},     {0, 0, 15}};
const KDAnchor kFuse[] = {{-0.4f, -1.2f, 4}, {-0.4f, 1, 8}, {-0.45f, 0, 1}, {1, 0, 2}};
const KDAnchor kFuse2[] = {{0, -1, 4},       {0, 0.9f, 8},      {-0.75f, -1, 5}, {0.75f, -1, 6}, {-0.75f, 0.9f, 9},
                           {0.75f, 0.9f, 10}, {-0.5f, 0, 1},    {0.5f, 0, 2},    {0, 0, 15}};
const KDAnchor kFuse3[] = {{-1, 0, 1}, {1, 0, 2}, {0, 0, 15}};
const KDAnchor kIdealSource[] = {{0, -0.5f, 4}, {0, 0.5f, 8}, {-0.6f, 0, 1}, {0.6f, 0, 2}, {0, 0, 15}};
const KDAnchor kGenericComponent[] = {{-1, 0, 1},       {1, 0, 2},        {0.6f, -0.6f, 6}, {0, -0.6f, 4},
                                      {-0.6f, -0.6f, 5}, {0.6f, 0.6f, 10}, {0, 0.6f, 8},     {-0.6f, 0.6f, 9},
                                      {0, 0, 15}};
const KDAnchor kTransducer[] = {{-0.9f, 0, 1}, {1, 0, 2}, {-0.4f, -0.5f, 4}, {-0.4f, 0.5f, 8}, {0, 0, 15}};
const KDAnchor kTransducer2[] = {{0, 0, 15},   {-0.7f, -1, 1}, {-0.7f, 0, 9},   {0.7f, -1, 2},
                                 {0.7f, 0, 2}, {0.5f, 1, 6},   {0.5f, 0.4f, 10}};
const KDAnchor kInductor[] = {{-1, 0, 1}, {1, 0, 2}, {-1, 0.3f, 9}, {1, 0.3f, 10}, {0, 0, 15}};
const KDAnchor kHalfInductor[] = {{0, -0.75f, 4}, {0, 0.75f, 8}, {-1, -0.75f, 5}, {-1, 0.75f, 9}, {0.3f, 0.05f, 15}};
const KDAnchor kCurrentTransformer[] = {{-0.5f, 0, 1}, {0.3f, 0, 2}, {0.2f, -0.5f, 6}, {0.2f, 0.5f, 10}, {0, 0, 15}};
const KDAnchor kSPSTSwitch[] = {{-1, 0, 1}, {1, 0, 2}};
const KDAnchor kLightBulb[] = {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}};
const KDAnchor kBulb[] = {{-1, -1, 1}, {1, -1, 2}};
const KDAnchor kPushButtonMake[] = {{0, -1, 4}, {-0.35f, 0.2f, 9}, {0.35f, 0.2f, 10}, {-1, 0.4f, 9}, {1, 0.4f, 10}};
const KDAnchor kPushButtonBreak[] = {{0, -1, 4}, {-0.95f, 0.4f, 1}, {0.95f, 0.4f, 2}};
// Shared by both LEDs. The corner anchors are the triangle's back corners and the ends of the bar;
// the arrows have none.
const KDAnchor kLED[] = {{-1, 0, 1}, {1, 0, 2}, {-0.55f, -1, 5}, {0.55f, -1, 6}, {-0.55f, 1, 9}, {0.55f, 1, 10}};
const KDAnchor kDiode[] = {{0, -1, 4},         {0, 1, 8},          {-0.55f, -0.55f, 5},
                           {0.55f, -0.55f, 6}, {-0.55f, 0.55f, 9}, {0.55f, 0.55f, 10}};
const KDAnchor kDiodeLED[] = {{0.25f, -1, 4}, {0.25f, 1, 8},     {-0.45f, -0.55f, 5},
                              {1, -0.55f, 6}, {-0.55f, 0.55f, 9}, {1, 0.55f, 10}};
const KDAnchor kPhotoDiode[] = {{-1, 0, 1}, {0.6f, 0, 2}, {-0.15f, -0.6f, 4}, {-0.15f, 0.6f, 8}};
const KDAnchor kNPN[] = {{-1, 0, 1}, {0.3f, -1, 4}, {0.3f, 1, 8}, {0.9f, 0, 2}};
const KDAnchor kLightDependentResistor[] = {{0, -1, 4}, {0, 1, 8}, {1, 0, 2}, {-1, 0, 1}};
const KDAnchor kAmplifier[] = {{-1, -0.4f, 4}, {-1, 0.4f, 8}, {1, 0, 2}, {-0.55f, -1, 5}, {-0.55f, 1, 9}};
const KDAnchor kTransistor2[] = {{-1, 0, 1}, {0.3f, -1, 4}, {0.3f, 1, 8}};
const KDAnchor kPolarizedCapacitor[] = {{1, 0, 2}, {-1, 0, 1}, {0.2f, -0.5f, 4}, {0.2f, 0.5f, 8}};
const KDAnchor kDot[] = {{0, 0, 15}};
const KDAnchor kPulse[] = {{-1, 1, 9}, {-0.4f, 0, 1}, {0, -1, 4}, {0.4f, 0, 2}, {1, 1, 10}};
const KDAnchor kPulse2[] = {{-1, -1, 5}, {-0.4f, 0, 1}, {0, 1, 8}, {0.4f, 0, 2}, {1, -1, 6}};
const KDAnchor kSawtooth[] = {{-1, 1, 9},   {-0.3f, 1, 10}, {-0.3f, -1, 12}, {0.3f, 1, 9},
                              {0.3f, -1, 6}, {1, 1, 10},     {1, -1, 6}};
const KDAnchor kSineWave[] = {{-1, 0, 1}, {-0.45f, -0.9f, 5}, {1, 0, 2}, {0.45f, 0.9f, 10}};
const KDAnchor kSquareWave[] = {{-1, 0, 1}, {-0.5f, -1, 5}, {0.5f, 1, 10}, {1, 0, 2}};
const KDAnchor kStep[] = {{-1, 1, 9}, {0, 0, 15}, {1, -1, 6}};
const KDAnchor kStep2[] = {{-1, -1, 5}, {0, 0, 15}, {1, 1, 10}};

constexpr unsigned kLine = kKDPathKindFillNotEditable | kKDPathKindBaseHit;  // line art, hit by its box
// The added flag also decides the icon: with it KDElectricalIcon draws the solid and stroked paths
// in one go, and without it strokes two outlines one after the other.
constexpr unsigned kLineOnly = kLine | kKDPathKindLineOnly;                  // painted in the line colour alone

}  // namespace

// Appends Factory to the symbol's name, so a row gives the plain class name. The class must
// already have been made by KD_ELECTRICAL_KIND above.
#define KD_ELECTRICAL_MAKER(Name) KDFactoryNew<Name##Factory>

// A row's place is its index for the classes above and for the two functions below. A row gives a
// one-path outline, or leaves it null and gives a builder of several paths, as Generic component
// and the kinds with black parts do. The two fractions before the icon outline are the icon
// half-size. The entry after the factory maker is the line pass; a row that stops before it has
// none, which is what KDElectricalIcon tests.
const KDPathKind kKDElectricalKinds[54] = {
    {"Ground", 10, 12, KD_ANCHOR_LIST(kGround), KDGroundPathMake, nullptr, 0.7f, 0.5f, KDGroundIconPathMake, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalGround)},
    {"Equi-potential", 10, 12, KD_ANCHOR_LIST(kEquipotential), KDEquipotentialPathMake, nullptr, 0.7f, 0.5f,
     KDEquipotentialIconPathMake, kKDPathKindBaseHit, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalEquipotential)},
    {"Chassis", 10, 12, KD_ANCHOR_LIST(kChassis), KDChassisPathMake, nullptr, 0.85f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalChassis)},
    {"Cell", 12, 10, KD_ANCHOR_LIST(kCell), KDCellPathMake, nullptr, 0.7f, 0.5f, KDCellIconPathMake, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalCell)},
    {"Battery", 12, 10, KD_ANCHOR_LIST(kBattery), KDBatteryPathMake, nullptr, 0.7f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalBattery)},
    // The zigzag is drawn, but a click tests the half-size box.
    {"Resistor", 10, 12, KD_ANCHOR_LIST(kResistor), KDResistorPathMake, nullptr, 0.7f, 0.7f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalResistor)},
    {"Resistor 2", 12, 6, KD_ANCHOR_LIST(kBoxResistor), KDResistor2PathMake, nullptr, 0.7f, 0.25f, nullptr, 0,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalResistor2)},
    {"Resistor 3", 6, 12, KD_ANCHOR_LIST(kBoxResistor), KDResistor3PathMake, nullptr, 0.25f, 0.7f, nullptr, 0,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalResistor3)},
    {"Attenuator", 10, 12, KD_ANCHOR_LIST(kAttenuator), KDAttenuatorCross, nullptr, 0.7f, 0.7f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalAttenuator), TwoPassLine<KDAttenuatorPathMake>},
    {"Contact", 10, 12, KD_ANCHOR_LIST(kContact), KDContactPathMake, nullptr, 0.7f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalContact)},
    {"Capacitor", 10, 12, KD_ANCHOR_LIST(kCapacitor), KDCapacitorPathMake, nullptr, 0.7f, 0.7f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalCapacitor)},
    {"Capacitor 2", 12, 10, KD_ANCHOR_LIST(kCapacitor2), KDCapacitor2PathMake, nullptr, 0.7f, 0.7f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalCapacitor2)},
    {"Various connections", 10, 12, KD_ANCHOR_LIST(kVariousConn), KDVariousConnLinePathMake, nullptr, 0.7f, 0.7f,
     nullptr, kLineOnly, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalVariousConn), VariousConnLine},
    {"Accumulator", 10, 12, KD_ANCHOR_LIST(kAccumulator), KDAccumulatorPathMake, nullptr, 0.7f, 0.7f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalAccumulator)},
    {"Antenna", 10, 12, KD_ANCHOR_LIST(kTopBottomAny), KDAntennaLinePathMake, nullptr, 0.7f, 0.5f, nullptr, kLineOnly,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalAntenna), AntennaLine},
    {"Loop Antenna", 10, 12, KD_ANCHOR_LIST(kLoopAntenna), KDLoopAntennaPathMake, nullptr, 0.7f, 0.7f, nullptr,
     kKDPathKindBaseHit, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalLoopAntenna)},
    {"Crystal", 10, 12, KD_ANCHOR_LIST(kCrystal), KDCrystalPathMake, nullptr, 0.7f, 0.7f, nullptr, kKDPathKindBaseHit,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalCrystal)},
    {"Circuit breaker", 10, 12, KD_ANCHOR_LIST(kTopBottomAny), KDCircuitBreakerLinePathMake, nullptr, 0.7f, 0.7f,
     nullptr, kLine, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalCircuitBreaker),
     TwoPassLine<KDCircuitBreakerPathMake>},
    // The terminals take the fill in the first pass; the wire is only stroked.
    {"Fuse", 10, 12, KD_ANCHOR_LIST(kFuse), KDFuseLinePathMake, nullptr, 0.7f, 0.7f, nullptr, kKDPathKindBaseHit,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalFuse), FuseLine},
    {"Fuse 2", 10, 12, KD_ANCHOR_LIST(kFuse2), KDFuse2PathMake, nullptr, 0.7f, 0.7f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalFuse2)},
    {"Fuse 3", 12, 10, KD_ANCHOR_LIST(kFuse3), KDFuse3LinePathMake, nullptr, 0.7f, 0.7f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalFuse3), TwoPassLine<KDFuse3PathMake>},
    {"Ideal source", 10, 12, KD_ANCHOR_LIST(kIdealSource), KDIdealSourcePathMake, nullptr, 0.7f, 0.7f, nullptr, 0,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalIdealSource)},
    // The box takes the fill; the Z, the leads and the box's edge are stroked.
    {"Generic component", 10, 10, KD_ANCHOR_LIST(kGenericComponent), nullptr, KDGenericComponentPathMake, 0.7f, 0.7f,
     nullptr, 0, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalGenericComponent)},
    {"Transducer", 10, 12, KD_ANCHOR_LIST(kTransducer), KDTransducerPathMake, nullptr, 0.7f, 0.7f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalTransducer)},
    {"Transducer2", 10, 12, KD_ANCHOR_LIST(kTransducer2), KDTransducer2LinePathMake, nullptr, 0.7f, 0.7f, nullptr,
     kLineOnly, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalTransducer2), Transducer2Line},
    {"Inductor", 12, 10, KD_ANCHOR_LIST(kInductor), KDInductorLinePathMake, nullptr, 0.7f, 0.7f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalInductor), TwoPassLine<KDInductorPathMake>},
    {"Half inductor", 10, 12, KD_ANCHOR_LIST(kHalfInductor), KDHalfInductorLinePathMake, nullptr, 0.7f, 0.5f, nullptr,
     kLine, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalHalfInductor), TwoPassLine<KDHalfInductorPathMake>},
    {"Current transformer", 10, 12, KD_ANCHOR_LIST(kCurrentTransformer), KDCurrentTransformerLinePathMake, nullptr,
     0.7f, 0.7f, nullptr, kLine, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalCurrentTransformer),
     TwoPassLine<KDCurrentTransformerPathMake>},
    {"SPST switch", 12, 10, KD_ANCHOR_LIST(kSPSTSwitch), KDSPSTSwitchLinePathMake, nullptr, 0.7f, 0.7f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalSPSTSwitch), TwoPassLine<KDSPSTSwitchPathMake>},
    {"Oval", 8, 4, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDOvalPathMake, nullptr, 0.5f, 0.25f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalOval)},
    {"Circle", 10, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDCirclePathMake, nullptr, 0.5f, 0.5f, nullptr, 0,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalCircle)},
    {"Light bulb", 10, 10, KD_ANCHOR_LIST(kLightBulb), KDLightBulbPathMake, nullptr, 0.5f, 0.5f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalLightBulb)},
    {"Bulb", 12, 6, KD_ANCHOR_LIST(kBulb), KDBulbPathMake, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalBulb)},
    {"LED", 12, 6, KD_ANCHOR_LIST(kLED), KDLEDPathMake, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalLED)},
    {"LED2", 12, 6, KD_ANCHOR_LIST(kLED), KDLED2PathMake, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalLED2)},
    {"Diode", 10, 12, KD_ANCHOR_LIST(kDiode), KDDiodePathMake, nullptr, 0.7f, 0.7f, nullptr, 0, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalDiode)},
    // The triangle takes the fill; the arrowheads are black; a click hits the lines and the
    // arrowheads, not the triangle's inside.
    KDPathKindWithBlack({"Diode LED", 10, 12, KD_ANCHOR_LIST(kDiodeLED), nullptr, nullptr, 0.7f, 0.7f, nullptr, 0,
                         nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalDiodeLED)},
                        KDDiodeLEDPathMake),
    KDPathKindWithBlack({"Photo diode", 10, 10, KD_ANCHOR_LIST(kPhotoDiode), nullptr, nullptr, 0.7f, 0.7f, nullptr,
                         0, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalPhotoDiode)},
                        KDPhotoDiodePathMake),
    KDPathKindWithBlack({"NPN Bipolar transistor", 10, 10, KD_ANCHOR_LIST(kNPN), nullptr, nullptr, 0.7f, 0.7f,
                         nullptr, 0, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalNPN_BipolarTransistor)},
                        KDNPN_BipolarTransistorPathMake),
    {"Light dependent resistor", 6, 10, KD_ANCHOR_LIST(kLightDependentResistor), KDLightDependentResistorPathMake,
     nullptr, 0.7f, 0.7f, nullptr, 0, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalLightDependentResistor)},
    {"Pushbutton make", 10, 12, KD_ANCHOR_LIST(kPushButtonMake), KDPushButtonMakePathMake, nullptr, 0.7f, 0.7f,
     nullptr, kKDPathKindBaseHit, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalPushButtonMake)},
    {"Pushbutton break", 10, 12, KD_ANCHOR_LIST(kPushButtonBreak), KDPushButtonBreakPathMake, nullptr, 0.7f, 0.7f,
     nullptr, kKDPathKindBaseHit, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalPushButtonBreak)},
    {"Operational amplifier", 10, 8, KD_ANCHOR_LIST(kAmplifier), KDOperationalAmplifierPathMake, nullptr, 0.7f, 0.5f,
     nullptr, 0, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalOperationalAmplifier)},
    // The lines serve as body and outline; the arrowhead is black; a click tests the box.
    KDPathKindWithBlack({"Bipolar transistor 2", 10, 10, KD_ANCHOR_LIST(kTransistor2), nullptr, nullptr, 0.7f, 0.7f,
                         nullptr, kKDPathKindBaseHit, nullptr,
                         KD_ELECTRICAL_MAKER(KDSymbolElectricalBipolarTransistor2)},
                        BipolarTransistor2Parts),
    // The curved plate is stroked in the line colour, over the lines, with the label on top.
    {"Polarized capacitor", 10, 12, KD_ANCHOR_LIST(kPolarizedCapacitor), KDPolarizedCapacitorLinePathMake, nullptr,
     0.7f, 0.7f, nullptr, kLine, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalPolarizedCapacitor),
     TwoPassLine<KDPolarizedCapacitorPathMake>},
    // A disc of radius w in the line colour, hit by its circle; its icon a fixed small disc.
    {"Dot", 1, 1, KD_ANCHOR_LIST(kDot), KDDotCircle, nullptr, 0.08f, 0.08f, nullptr,
     kKDPathKindFillNotEditable | kKDPathKindLineOnly, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalDot), DotLine},
    {"Pulse", 12, 10, KD_ANCHOR_LIST(kPulse), KDPulsePathMake, nullptr, 0.7f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalPulse)},
    {"Pulse", 12, 10, KD_ANCHOR_LIST(kPulse2), KDPulse2PathMake, nullptr, 0.7f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalPulse2)},
    {"Sawtooth", 12, 5, KD_ANCHOR_LIST(kSawtooth), KDSawtoothPathMake, nullptr, 0.7f, 0.3f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalSawtooth)},
    // One open curve, never filled.
    {"Sine Wave", 12, 8, KD_ANCHOR_LIST(kSineWave), KDSineWavePathMake, nullptr, 0.7f, 0.4f, nullptr,
     kLine | kKDPathKindStrokeOnly, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalSineWave)},
    {"Chopped Square Wave", 12, 10, KD_ANCHOR_LIST(kSquareWave), KDChoppedSquareWavePathMake, nullptr, 0.7f, 0.5f,
     nullptr, kLine, nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalChoppedSquareWave)},
    {"Square Wave", 12, 10, KD_ANCHOR_LIST(kSquareWave), KDSquareWavePathMake, nullptr, 0.7f, 0.5f, nullptr, kLine,
     nullptr, KD_ELECTRICAL_MAKER(KDSymbolElectricalSquareWave)},
    {"Step", 12, 10, KD_ANCHOR_LIST(kStep), KDStepPathMake, nullptr, 0.7f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalStep)},
    {"Step", 12, 10, KD_ANCHOR_LIST(kStep2), KDStep2PathMake, nullptr, 0.7f, 0.5f, nullptr, kLine, nullptr,
     KD_ELECTRICAL_MAKER(KDSymbolElectricalStep2)},
};
static_assert(sizeof kKDElectricalKinds / sizeof kKDElectricalKinds[0] == 54, "catalogue 12 has 54 kinds");

// Returns a reference into the table itself, so it stays valid and the caller must not free it.
const KDPathKind& KDElectricalKind(unsigned index)
{
    // An index of 54 or more gives row 0, the Ground, instead of reading past the end. As the
    // index is unsigned, a negative number passed in becomes a very large one and ends there too.
    return kKDElectricalKinds[index < 54 ? index : 0];
}

KDSymbolFactory* KDMakeElectricalFactory(unsigned index)
{
    // Hands over the table, its length and the index as it came; it is not replaced by 0 here, as
    // KDElectricalKind does. The 54 has to follow the table's length.
    return KDMakePathKindFactory(kKDElectricalKinds, 54, index);
}
