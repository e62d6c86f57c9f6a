/*
 * Builds the shapes of UML figures as paths about the origin, with y growing downwards, from a
 * half-size. Many figures have a line builder for the strokes and a second builder that gives the
 * closed area to fill and then calls the line builder, so the two must use the same fractions.
 * Builders append to the path they are given and do not clear it. The rest keeps what depends on
 * the size in step with it: the anchors of bars and of the notched signal, the place of the time
 * figure's label, and the text boxes. Anchor tables hold fractions of the half-size, so the
 * numbers in them have to follow the paths.
 */
#include "catalogues/symbol_uml_paths.h"

#include <algorithm>
#include <cmath>

#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

using KDUMLPoint = LPointTemplate<float>;

// The closing edge comes from CloseFigure, so the points must not repeat the first one at the end.
static void KDUMLClosedPolygon(LGraphicsPath& path, const KDUMLPoint* points, unsigned count)
{
    path.AddLines(points, count);
    path.CloseFigure();
}

// A line as a figure of its own, left open.
static void KDUMLStroke(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    // Ends the current figure, so that the new line is not joined to whatever the path held last.
    path.figureOpen = 0;
    path.AddLine(x1, y1, x2, y2);
}

// --- Component, Package, Node and Note ---

void MakeUMLComponentLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The body's left edge runs through the middle of the tabs, which reach from -w to -0.5w.
    const float w = halfSize.x, h = halfSize.y, x = -0.75f * w;
    // The body, open behind the tabs; its left edge between them; the tabs.
    const KDUMLPoint body[] = {{x, -0.75f * h}, {x, -h}, {w, -h}, {w, h}, {x, h}, {x, 0.75f * h}};
    // Runs clockwise from the foot of the upper gap to the top of the lower one. The edge is
    // missing between 0.25h and 0.75h on both sides of the middle, exactly where the tabs cover
    // it, so no line shows through them.
    path.AddLines(body, 6);
    KDUMLStroke(path, x, 0.25f * h, x, -0.25f * h);
    path.AddRectangle(-w, -0.75f * h, 0.5f * w, 0.5f * h);
    path.AddRectangle(-w, 0.25f * h, 0.5f * w, 0.5f * h);
}

void MakeUMLComponentPath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, x = -0.75f * w;
    // One silhouette round the body and the outer sides of both tabs. The inner halves of the tabs
    // lie within the body and need no area of their own.
    const KDUMLPoint p[] = {{x, -h},          {w, -h},          {w, h},          {x, h},
                            {x, 0.75f * h},   {-w, 0.75f * h},  {-w, 0.25f * h}, {x, 0.25f * h},
                            {x, -0.25f * h},  {-w, -0.25f * h}, {-w, -0.75f * h}, {x, -0.75f * h}};
    KDUMLClosedPolygon(outline, p, 12);
    MakeUMLComponentLinePath(line, halfSize);
}

void MakeUMLPackageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The body starts at -0.7h and is 1.7h high, so it ends at h: for h = 10 it runs from -7 to
    // 10. The tab is left open below because the body's top edge already draws that side.
    path.AddRectangle(-w, -0.7f * h, 2 * w, 1.7f * h);
    const KDUMLPoint tab[] = {{-w, -0.7f * h}, {-w, -h}, {-0.4f * w, -h}, {-0.4f * w, -0.7f * h}};
    path.AddLines(tab, 4);
}

void MakeUMLPackagePath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const KDUMLPoint p[] = {{-w, -h}, {-0.4f * w, -h}, {-0.4f * w, -0.7f * h}, {w, -0.7f * h}, {w, h}, {-w, h}};
    KDUMLClosedPolygon(outline, p, 6);
    MakeUMLPackageLinePath(line, halfSize);
}

// Taken from the shorter side and used for both x and y, which keeps the slanted edges at 45
// degrees in any proportion. A half-size of 40 by 20 gives 5.
static float KDUMLNodeDepth(const Vec2<float>& halfSize)
{
    return 0.25f * std::min(halfSize.x, halfSize.y);
}

void MakeUMLNodeLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, d = KDUMLNodeDepth(halfSize);
    // The back faces lie outside the half-size: with 40 by 20 and a depth of 5 they reach up to
    // -25 and right to 45. This line goes round them from the front's top left corner to its
    // bottom right one; the edge from the top right corner is a separate stroke, since it branches
    // off.
    const KDUMLPoint back[] = {{-w, -h}, {-w + d, -h - d}, {w + d, -h - d}, {w + d, h - d}, {w, h}};
    path.AddLines(back, 5);
    KDUMLStroke(path, w, -h, w + d, -h - d);
    path.AddRectangle(-w, -h, 2 * w, 2 * h);
}

void MakeUMLNodePath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, d = KDUMLNodeDepth(halfSize);
    const KDUMLPoint p[] = {{-w, -h}, {-w + d, -h - d}, {w + d, -h - d}, {w + d, h - d}, {w, h}, {-w, h}};
    KDUMLClosedPolygon(outline, p, 6);
    MakeUMLNodeLinePath(line, halfSize);
}

static void KDUMLNoteOutline(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The cut corner goes from 0.7w on the top edge to -0.4h on the right edge; the fold's lines
    // and the text box rely on the same 0.7.
    const KDUMLPoint p[] = {{-w, -h}, {0.7f * w, -h}, {w, -0.4f * h}, {w, h}, {-w, h}};
    KDUMLClosedPolygon(path, p, 5);
}

void MakeUMLNoteLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDUMLNoteOutline(path, halfSize);
    // Only the two inner sides of the fold; its diagonal is already part of the outline.
    const KDUMLPoint fold[] = {{0.7f * w, -h}, {0.7f * w, -0.4f * h}, {w, -0.4f * h}};
    path.AddLines(fold, 3);
}

void MakeUMLNotePath(LGraphicsPath& outline, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    KDUMLNoteOutline(outline, halfSize);
    MakeUMLNoteLinePath(line, halfSize);
}

// --- Start, End, Flow End ---

void KDUMLStartPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Only the half-width counts, so the figure stays a circle even if the half-height differs.
    path.AddCircle(0, 0, halfSize.x);
}

void KDUMLStartLine(LGraphicsPath& solidPath, LGraphicsPath&, const Vec2<float>& halfSize)
{
    KDUMLStartPath(solidPath, halfSize);
}

void KDUMLEndLine(LGraphicsPath& solidPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    // The solid disc has 0.8 of the ring's radius, which leaves a gap of a fifth of the radius
    // between them.
    solidPath.AddCircle(0, 0, 0.8f * halfSize.x);
    KDUMLStartPath(strokePath, halfSize);
}

void KDUMLBarLine(LGraphicsPath& solidPath, LGraphicsPath&, const Vec2<float>& halfSize)
{
    KDRectanglePath(solidPath, halfSize);
}

void MakeUMLFlowEndPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The factor is the square root of one half, which puts the ends of the cross on the circle:
    // for w = 10 they are at 7.07, and 7.07² + 7.07² is 100.
    const float w = halfSize.x, c = 0.70710677f * w;
    path.AddCircle(0, 0, w);
    KDUMLStroke(path, c, c, -c, -c);
    KDUMLStroke(path, -c, c, c, -c);
}

void KDUMLFlowEndPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    // The area is the circle alone, as the cross consists of open strokes that enclose nothing.
    fillPath.AddCircle(0, 0, halfSize.x);
    MakeUMLFlowEndPath(strokePath, halfSize);
}

// With an outer radius of zero or less there is no ring, and the disc is passed in its place so
// that the first path is not empty.
void KDUMLDiscIcon(LPaintContext& context, float width, float height, float outer)
{
    LGraphicsPath disc, ring;
    disc.AddCircle(0, 0, 0.4f);
    if (outer > 0) ring.AddCircle(0, 0, outer);
    KDDrawPathSymbolIcon(context, width, height, outer > 0 ? &ring : &disc, &disc, nullptr, 0,
                         LGuiColorAlpha(0, 0, 0, 255));
}

// --- Join and Fork ---

// A unit arrow (head, then shaft) scaled to the half-size, appended below the bar and twice
// above it.
static void KDUMLIconArrows(LGraphicsPath& path, const Vec2<float>& halfSize, float tip)
{
    const float w = halfSize.x, h = halfSize.y;
    LGraphicsPath arrow;
    // The sign of the tip sets the way the arrow points: 1 is down, towards larger y, and -1 is
    // up.
    const KDUMLPoint head[] = {{-1, 0}, {0, tip}, {1, 0}};
    arrow.AddLines(head, 3);
    KDUMLStroke(arrow, 0, -1, 0, 1);
    // The arrow, two units long, becomes h long and is centred at h. With h = 0.3 it spans 0.15 to
    // 0.45, clear of the bar at the origin.
    arrow.Scale(h / 3, h / 2);
    arrow.Translate(0, h);
    path.AddPath(arrow, false);
    // Moves add up, since the same arrow is shifted each time: from h by -2.1h puts its centre at
    // -1.1h. With w = 0.7 and h = 0.3 that is -0.33 at x = -0.35, and the last move by w takes it
    // to x = 0.35.
    arrow.Translate(-0.5f * w, -2.1f * h);
    path.figureOpen = 0;
    path.AddPath(arrow, false);
    arrow.Translate(w, 0);
    path.figureOpen = 0;
    path.AddPath(arrow, false);
}

void MakeUMLIconJoinPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDUMLIconArrows(path, halfSize, 1);
}

void MakeUMLIconForkPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDUMLIconArrows(path, halfSize, -1);
}

void KDUMLBarIcon(LPaintContext& context, float width, float height, bool fork)
{
    LGraphicsPath arrows, bar;
    const Vec2<float> half(0.7f, 0.3f);
    if (fork) {
        MakeUMLIconForkPath(arrows, half);
        // The fork's arrows are built pointing up, with two above the bar. Half a turn puts the
        // two below and makes all three point down, so one flow enters and two leave.
        arrows.Rotate(180);
    } else {
        MakeUMLIconJoinPath(arrows, half);
    }
    bar.AddRectangle(-0.6f, -0.04f, 1.2f, 0.08f);
    KDDrawPathSymbolIcon(context, width, height, &arrows, &bar, nullptr, 0, LGuiColorAlpha(0, 0, 0, 255));
}

// The anchor list shrinks when the bar gets narrower, so an index past the end falls back to the
// last anchor. An empty list is tested first because n - 1 would wrap round to a huge unsigned
// value.
Vec2<float> KDSymbolUMLJoinFork::GetAnchorPosition(unsigned index) const
{
    const unsigned n = GetAnchorCount();
    return n ? KDSymbol::GetAnchorPosition(std::min(index, n - 1)) : Vec2<float>(0, 0);
}

// Clamps the index as GetAnchorPosition does, so that position and direction come from the same
// anchor. Without anchors the answer is 15, the mask the tables give to centre anchors.
uint32_t KDSymbolUMLJoinFork::GetAnchorDirection(unsigned index) const
{
    const unsigned n = GetAnchorCount();
    return n ? KDSymbol::GetAnchorDirection(std::min(index, n - 1)) : 15;
}

// The number of anchors on the many-flow side: two for each whole 10 units of the half-width,
// two below 20, and never more than the cap (a file can hold any width).
static unsigned KDUMLBarFlows(float w)
{
    // Written as a negation so that a NaN width also ends here with two flows.
    if (!(w >= 10)) return 2;
    const double whole = std::floor(double(w));
    // The cap is tested while the value is still a double, because converting a huge or infinite
    // width to unsigned would be undefined. The limit is the width at which the formula below
    // reaches the cap.
    if (whole >= 5.0 * kKDUMLBarMaxFlows) return kKDUMLBarMaxFlows;
    // The integer division drops the started ten: a half-width of 35 gives 3 whole tens and so 6
    // flows, and 10 to 19 gives 2.
    return 2 * (unsigned(whole) / 10);
}

// Anchor 0 is the single flow in the middle of one long side; the others are spread over the
// opposite side. A join has its single flow at the bottom, a fork at the top. Runs through the
// list slot by slot and raises the changed state only if the count or a value differs.
void KDSymbolUMLJoinFork::LayoutBar(bool fork)
{
    const unsigned n = KDUMLBarFlows(vHalfSize.x);
    const float single = fork ? -1 : 1, many = -single;
    const uint32_t singleMask = fork ? 4 : 8, manyMask = fork ? 8 : 4;
    // The side is 2 long in anchor units and each flow sits in the middle of its share. Four flows
    // have a step of 0.5 and stand at -0.75, -0.25, 0.25 and 0.75.
    const float step = 2.0f / float(n);
    // The list is written only where it differs, so that a bar left alone is not marked changed
    // at every sync.
    bool changed = GetAnchorCount() != n + 1;
    if (changed) arAnchors.SetSize(n + 1);
    for (unsigned i = 0; i <= n; ++i) {
        // Slot 0 is handled apart, which also keeps the unsigned i - 1 from wrapping.
        const KDAnchor a = i == 0 ? KDAnchor{0, single, singleMask}
                                  : KDAnchor{step * float(i - 1) + (0.5f * step - 1), many, manyMask};
        KDAnchor& slot = arAnchors[i];
        if (slot.position == a.position && slot.direction == a.direction) continue;
        slot = a;
        changed = true;
    }
    if (changed) nStates |= kKDStateChanged;
}

// --- Send Signal, Accept Event, Action and Time Signal ---

float KDUMLSignalDepth(const Vec2<float>& halfSize)
{
    // A half-size of 40 by 20 gives min(20, 6) = 6. The limit of half the half-width keeps the
    // straight edges at least as far as x = ±0.5w, where the signals' outer anchors sit.
    return std::min(0.5f * halfSize.x, 0.3f * halfSize.y);
}

void MakeSendSignalPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, k = KDUMLSignalDepth(halfSize);
    // The point reaches the full half-width on the right, and the shoulders stand back from it by
    // the depth.
    const KDUMLPoint p[] = {{-w, h}, {w - k, h}, {w, 0}, {w - k, -h}, {-w, -h}};
    KDUMLClosedPolygon(path, p, 5);
}

void MakeAcceptEventPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y, k = KDUMLSignalDepth(halfSize);
    // The notch is cut into the left side, its apex one depth inside the edge.
    const KDUMLPoint p[] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}, {k - w, 0}};
    KDUMLClosedPolygon(path, p, 5);
}

void MakeActionPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRoundedRectanglePath(path, halfSize, 0.2f);
}

void MakeUMLTimePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Two closed triangles that share only the origin, point to point, like an hourglass.
    const KDUMLPoint lower[] = {{-w, h}, {w, h}, {0, 0}};
    const KDUMLPoint upper[] = {{-w, -h}, {w, -h}, {0, 0}};
    KDUMLClosedPolygon(path, lower, 3);
    KDUMLClosedPolygon(path, upper, 3);
}

// The notch's depth is no fixed fraction of the width, so its anchor cannot stand in the constant
// table. It is worked out from the current size and added to the seven fixed anchors as the
// eighth.
void KDSymbolUMLAcceptEvent::ComputeLayout()
{
    // Anchors are fractions of the half-width: at 40 by 20 the depth is 6 and the apex lies at (6
    // - 40) / 40 = -0.85.
    const float w = vHalfSize.x;
    // The notch's apex; a bar of no width has it on its left edge.
    const float apex = w > 0 && std::isfinite(w) ? (KDUMLSignalDepth(vHalfSize) - w) / w : -1;
    KDAnchor list[8];
    std::copy(kKDUMLAcceptEventAnchors, kKDUMLAcceptEventAnchors + 7, list);
    list[7] = KDAnchor{apex, 0, 1};
    bool same = GetAnchorCount() == 8;
    for (unsigned i = 0; same && i < 8; ++i)
        same = arAnchors[i].position == list[i].position && arAnchors[i].direction == list[i].direction;
    // Set only when something differs, so a layout that changes nothing leaves the list alone.
    if (!same) SetAnchors(list, 8);
}

// Compares addresses and reads the state only of a child found in the list, so pLabel itself is
// not followed when it is no longer there. Callers have to accept null.
KDSymbolUMLChild* KDSymbolUMLTime::Label() const
{
    // Looked for among the children: a deleted label may be gone already.
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling)
        if (c == pLabel && !(c->nStates & kKDStateDeleted)) return pLabel;
    return nullptr;
}

void KDSymbolUMLTime::Init()
{
    // The label gets its text and its size before it is adopted; ComputeLayout later reads its
    // half-height to place it.
    pLabel = new KDSymbolUMLChild;
    pLabel->pText = KDUMLText("Time signal", 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
    pLabel->bTextBoundsStale = true;
    KDCompositeSize(*pLabel, 10, kKDMinHalfSize);
    pLabel->LayoutText();
    KDCompositeAdopt(*this, pLabel, true);
    RenumberChildren();
}

void KDSymbolUMLTime::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pLabel = new KDSymbolUMLChild;
    KDCompositeRole role;
    role.child = pLabel;
    // The record number has to be the same as in Save, as it ties the stored label to this child.
    role.record = 0x8000;
    KDCompositeLoad(reader, *this, &role, 1);
}

void KDSymbolUMLTime::ComputeLayout()
{
    KDSymbolUMLChild* label = Label();
    if (!label) return;
    // Goes on only if the figure or its label has changed, so an untouched symbol is not placed
    // anew at each layout.
    const bool asked = (nStates & kKDStateChanged) || nFigureStates || (label->nStates & kKDStateChanged);
    if (!asked) return;
    // The offset is the sum of both half-heights, so the label's top edge meets the figure's
    // bottom edge: half-heights of 20 and 7 put its centre at 27.
    KDCompositePlace(*this, *label, 0, vHalfSize.y + label->vHalfSize.y);
}

void KDSymbolUMLTime::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    KDCompositeRole role;
    // Goes through Label() and not pLabel, so a deleted label gives a null child and not a stale
    // pointer.
    role.child = Label();
    role.record = 0x8000;
    KDCompositeSave(writer, &role, 1);
}

LBoundingBox2T<float> KDSymbolUMLTimeNode::ComputeSceneBounds()
{
    // The label hangs below the figure's own box, so its box has to be taken in as well.
    return KDCompositeWithChildBox(KDPathKindNode::ComputeSceneBounds(),
                                   KDCompositeChildBox(static_cast<const KDSymbolUMLTime*>(object)->Label()));
}

bool KDSymbolUMLTimeNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data)
{
    // The figure is tried first; a point that misses it still counts for the symbol if it falls in
    // the label's box.
    if (KDPathKindNode::TestOverlapPoint(point, view, data)) return true;
    return KDCompositeChildBoxHit(point, view,
                                  KDCompositeChildBox(static_cast<const KDSymbolUMLTime*>(object)->Label()));
}

// --- Off Page Activity, History Pseudostate, Interrupting Edge, Expansion Node, Option Loop ---

void KDUMLOffPageActivityPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    MakeActionPath(path, halfSize);
    // The rake: two tines joined at the top, and its handle.
    KDUMLStroke(path, -0.9f * w, 0.15f * h, -0.9f * w, -0.15f * h);
    KDUMLStroke(path, -0.9f * w, -0.15f * h, -0.6f * w, -0.15f * h);
    KDUMLStroke(path, -0.6f * w, -0.15f * h, -0.6f * w, 0.15f * h);
    // Stands halfway between the tines, at -0.75 between -0.9 and -0.6, and runs from the level of
    // their feet up through the crossbar to -0.4h.
    KDUMLStroke(path, -0.75f * w, 0.15f * h, -0.75f * w, -0.4f * h);
}

void KDUMLHistoryPseudostatePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The letter's strokes end at 0.3w both ways, about 0.42w from the centre, and so stay well
    // inside the circle.
    const float w = halfSize.x, a = 0.3f * w;
    path.AddCircle(0, 0, w);
    KDUMLStroke(path, a, a, a, -a);
    KDUMLStroke(path, -a, a, -a, -a);
    KDUMLStroke(path, -a, 0, a, 0);
}

void KDUMLInterruptingEdgePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDUMLStroke(path, -w, -h, w, -h);
    KDUMLStroke(path, w, -h, -w, 0.9f * h);
    KDUMLStroke(path, -w, 0.9f * h, w, 0.9f * h);
    // Without this the arrowhead would carry on from the last stroke, and closing it would draw an
    // edge back to that stroke's start.
    path.figureOpen = 0;
    const KDUMLPoint head[] = {{0.9f * w, 0.8f * h}, {w, 0.9f * h}, {0.9f * w, h}};
    KDUMLClosedPolygon(path, head, 3);
}

void KDUMLExpansionNodePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    // Three upright lines at the quarters of the width divide the box into four equal cells.
    for (float x : {-0.5f * w, 0.0f, 0.5f * w}) KDUMLStroke(path, x, -h, x, h);
}

// The name tab along the top edge, its lower right corner cut off; left open.
static void KDUMLOptionLoopTab(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // At a half-size of 100 by 50 the tab runs from x = -100 to -50 and is 5 high, with the corner
    // cut from (-55, -45) to (-50, -47.5).
    const KDUMLPoint tab[] = {{-w, -0.9f * h}, {-0.55f * w, -0.9f * h}, {-0.5f * w, -0.95f * h}, {-0.5f * w, -h},
                              {-w, -h}};
    path.figureOpen = 0;
    path.AddLines(tab, 5);
}

void KDUMLOptionLoopLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
    KDUMLOptionLoopTab(path, halfSize);
}

void KDUMLOptionLoopPathMake(LGraphicsPath& fillPath, LGraphicsPath& linePath, const Vec2<float>& halfSize)
{
    // Only the tab is given as area, which leaves the inside of the frame unfilled; the frame and
    // the tab's edge are lines.
    KDUMLOptionLoopTab(fillPath, halfSize);
    KDUMLOptionLoopLinePathMake(linePath, halfSize);
}

// The text is assigned straight to the field, so the stale bounds and the changed states have to
// be set here as well.
KDSymbolUMLOffPageActivity::KDSymbolUMLOffPageActivity()
{
    pText = KDUMLText("Activity", 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
    bTextBoundsStale = true;
    nStates |= kKDStateChanged | kKDStateTextChanged;
}

KDSymbolUMLContainer::KDSymbolUMLContainer()
{
    pText = KDUMLText("Container", 14, LAlignmentXCentre, LAlignmentYTop, false, false);
    bTextBoundsStale = true;
    nStates |= kKDStateChanged | kKDStateTextChanged;
}

KDSymbolUMLOptionLoop::KDSymbolUMLOptionLoop()
{
    // Aligned left and top, towards the corner that holds the tab.
    pText = KDUMLText("State Name", 14, LAlignmentXLeft, LAlignmentYTop, false, false);
    bTextBoundsStale = true;
    nStates |= kKDStateChanged | kKDStateTextChanged;
}

LBoundingBox2T<float> KDSymbolUMLOptionLoopNode::ComputeSceneBounds()
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath line;
    // The line path stands for both area and lines, because the filled tab covers just a corner of
    // the frame and would give bounds that are too small.
    KDUMLOptionLoopLinePathMake(line, s->vHalfSize);
    // The bounds are wanted in scene coordinates, so the path is transformed first; the hit test
    // below passes it untransformed, together with the view.
    line.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &line, &line, textVisible);
}

bool KDSymbolUMLOptionLoopNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath line;
    KDUMLOptionLoopLinePathMake(line, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &line, &line, textVisible);
}

LBoundingBox2T<float> KDSymbolUMLInterruptingEdgeNode::ComputeSceneBounds()
{
    // Joins the plain figure's bounds with those of the drawn kind, so that neither is lost.
    return KDCompositeWithChildBox(KDFigureNode::ComputeSceneBounds(), KDPathKindNode::ComputeSceneBounds());
}

// --- Text boxes ---

LBoundingBox2T<float> KDUMLComponentTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The two tests are the box's width and height, 1.5w - 1 and 2h - 1. The negated form sends
    // NaN sizes to the empty box too.
    if (!(1.5f * w - 1 >= 0 && 2 * h - 1 >= 0)) return LBoundingBox2T<float>(0, 0, 0, 0);
    // Starts right of the tabs, which end at -0.5w, with a margin of half a unit. A half-size of
    // 40 by 20 gives -19.5 to 39.5 across, 59 wide.
    return LBoundingBox2T<float>(0.5f - 0.5f * w, 0.5f - h, w - 0.5f, h - 0.5f);
}

// Top above bottom, whichever way the formula gives them.
static LBoundingBox2T<float> KDUMLUpright(LBoundingBox2T<float> box)
{
    // The margins can cross in a very low figure: for a package with h = 0.5 the top comes to 0.15
    // and the bottom to 0, and they are swapped.
    if (box.top > box.bottom) std::swap(box.top, box.bottom);
    return box;
}

LBoundingBox2T<float> KDUMLPackageTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    return KDUMLUpright(LBoundingBox2T<float>(0.5f - w, 0.5f - 0.7f * h, w - 0.5f, h - 0.5f));
}

LBoundingBox2T<float> KDUMLNoteTextBox(const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    LBoundingBox2T<float> box = KDUMLUpright(LBoundingBox2T<float>(0.5f - w, 0.5f - h, 0.7f * w - 0.5f, h - 0.5f));
    // The right edge keeps clear of the fold at 0.7w. In a very narrow note it would fall left of
    // the left edge, so the box is cut to zero width: w = 0.4 gives 0.1 and -0.22, and both become
    // 0.1.
    box.right = std::max(box.right, box.left);
    return box;
}

// The depth is taken off both sides, so the text stays centred and clear of a point on the right
// as well as a notch on the left. A half-size of 40 by 20 gives 33.5 by 19.5.
LBoundingBox2T<float> KDUMLSignalTextBox(const Vec2<float>& halfSize)
{
    const float x = std::max(0.0f, halfSize.x - KDUMLSignalDepth(halfSize) - 0.5f);
    const float y = std::max(0.0f, halfSize.y - 0.5f);
    return LBoundingBox2T<float>(-x, -y, x, y);
}

// --- Anchor sets ---

const KDAnchor kKDUMLComponentAnchors[11] = {{0, 0, 15},     {-0.75f, -1, 5}, {-0.75f, 1, 9}, {1, -1, 6},
                                             {1, 1, 10},     {0, -1, 4},      {0, 1, 8},      {-0.75f, 0, 1},
                                             {1, 0, 2},      {-1, -0.5f, 1},  {-1, 0.5f, 1}};
// The third number is a mask of sides: 1 left, 2 right, 4 up, 8 down, added together at corners,
// and 15 for the centre. The body's upper anchors are at -0.7, where the path puts its top edge,
// and only the tab's corner is at -1.
const KDAnchor kKDUMLPackageAnchors[15] = {
    {0, 0, 15},      {-1, -1, 5},       {-1, -0.7f, 1}, {-1, 0, 1}, {-1, 0.5f, 1},
    {-1, 1, 9},      {1, -0.7f, 6},     {1, 0, 2},      {1, 0.5f, 2}, {1, 1, 10},
    {0, -0.7f, 4},   {0.5f, -0.7f, 4},  {-0.5f, 1, 8},  {0, 1, 8},  {0.5f, 1, 8}};
// Box9 without the cut-off top-right corner.
const KDAnchor kKDUMLNoteAnchors[8] = {{0, 0, 15}, {-1, -1, 5}, {-1, 1, 9}, {1, 1, 10},
                                       {0, -1, 4}, {0, 1, 8},   {-1, 0, 1}, {1, 0, 2}};
// Top, left, right, bottom: not the circles' order.
const KDAnchor kKDUMLBranchAnchors[4] = {{0, -1, 4}, {-1, 0, 1}, {1, 0, 2}, {0, 1, 8}};
const KDAnchor kKDUMLSendSignalAnchors[8] = {{-0.5f, -1, 4}, {0, -1, 4}, {0.5f, -1, 4}, {-0.5f, 1, 8},
                                             {0, 1, 8},      {0.5f, 1, 8}, {-1, 0, 1},  {1, 0, 2}};
// The left side has no entry here; ComputeLayout appends the notch's anchor and copies exactly
// these seven, so its counts must follow this table.
const KDAnchor kKDUMLAcceptEventAnchors[7] = {{-0.5f, -1, 4}, {0, -1, 4}, {0.5f, -1, 4}, {-0.5f, 1, 8},
                                              {0, 1, 8},      {0.5f, 1, 8}, {1, 0, 2}};
// These are the values LayoutBar works out for two flows, so a bar of that width is not marked
// changed by its first layout; the fork's table below matches in the same way.
const KDAnchor kKDUMLJoinAnchors[3] = {{0, 1, 8}, {-0.5f, -1, 4}, {0.5f, -1, 4}};
const KDAnchor kKDUMLForkAnchors[3] = {{0, -1, 4}, {-0.5f, 1, 8}, {0.5f, 1, 8}};
const KDAnchor kKDUMLTimeAnchors[3] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}};
const KDAnchor kKDUMLCentreAnchor[1] = {{0, 0, 15}};
