/*
 * Keeps the members of a group in proportion to the group's frame. Init and ComputeDimensions read
 * the children into a record of half-sizes, positions, rotations and connector ends, held as
 * fractions of the group's half-size along its own axes; ComputeLayout goes the other way and
 * places the children from that record. All three also note the exact geometry they leave behind,
 * and the next layout compares against those notes to tell an untouched child from a moved one.
 * The scene node below draws the group's own rectangle, and takes in the child nodes for bounds
 * and hit tests.
 */
#include "symbol_helper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "connector.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"
#include "node.h"
#include "stroke.h"

namespace {

// A running box that knows whether it has started, so that a point at the origin counts.
struct GroupBox {
    bool started = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    void AddBox(float l, float t, float r, float b)
    {
        // A box without width or height is left out altogether, and so is one with a NaN side,
        // since the comparison is then false.
        if (!(r - l > 0 && b - t > 0)) return;
        if (!started) {
            x0 = l, y0 = t, x1 = r, y1 = b;
            started = true;
            return;
        }
        x0 = std::min(x0, l), y0 = std::min(y0, t), x1 = std::max(x1, r), y1 = std::max(y1, b);
    }
    void AddPoint(const Vec2<float>& p)
    {
        // The first point makes a box of no size, so a lone point or a straight run leaves an
        // extent of zero for HalfSize to raise.
        if (!started) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            started = true;
            return;
        }
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Half the size, never below the least half-size a figure may have, so that normalising
    // by it never divides by zero.
    Vec2<float> HalfSize() const
    {
        return Vec2<float>(std::max(kKDMinHalfSize, (x1 - x0) / 2), std::max(kKDMinHalfSize, (y1 - y0) / 2));
    }
    // Gives the origin when nothing was added; ComputeDimensions tests started first for that
    // reason.
    Vec2<float> Centre() const { return Vec2<float>((x0 + x1) / 2, (y0 + y1) / 2); }
};

// The axis-aligned bounds of a rectangle of half-size h turned by r at position p.
void AddChildBox(GroupBox& box, const Vec2<float>& h, const Vec2<float>& p, const Rot2<float>& r)
{
    // The corners are taken about the figure's own centre. A half-size of (2, 1) turned a quarter
    // at (10, 0) covers x 9 to 11 and y -2 to 2.
    float x0 = -h.x, y0 = -h.y, x1 = h.x, y1 = h.y;
    TransformBounds(Mat2<float>::FromRotationTranslation(r, p), x0, y0, x1, y1);
    box.AddBox(x0, y0, x1, y1);
}

// v turned by r.
Vec2<float> Turn(const Rot2<float>& r, const Vec2<float>& v)
{
    return Vec2<float>(r.c * v.x - r.s * v.y, r.s * v.x + r.c * v.y);
}

// v turned back by r.
Vec2<float> TurnBack(const Rot2<float>& r, const Vec2<float>& v)
{
    // This multiplies by the transposed matrix, which undoes Turn only while c * c + s * s is 1.
    return Vec2<float>(r.c * v.x + r.s * v.y, -r.s * v.x + r.c * v.y);
}

Vec2<float> Divide(const Vec2<float>& v, const Vec2<float>& by)
{
    // There is no test for zero here: callers pass a divisor that came from GroupBox::HalfSize.
    return Vec2<float>(v.x / by.x, v.y / by.y);
}

Vec2<float> Scale(const Vec2<float>& v, const Vec2<float>& by)
{
    return Vec2<float>(v.x * by.x, v.y * by.y);
}

bool IsFigure(const KDObject* o)
{
    // The casts to KDFigure and KDSymbol below rest on this test, so it has to come before them.
    return KDIsFigureType(o->GetObjectType());
}

bool IsConnector(const KDObject* o)
{
    return o->GetObjectType() == kKDObjectTypeConnector;
}

}  // namespace

bool KDSymbolHelperGroup::IsFillEditable() const
{
    for (const KDObject* c = pFirstChild; c; c = c->pNextSibling)
        if (IsFigure(c) && c->IsFillEditable()) return true;
    return false;
}

bool KDSymbolHelperGroup::HasAnchor()
{
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling)
        if (IsFigure(c) && static_cast<KDSymbol*>(c)->HasAnchor()) return true;
    return false;
}

KDSymbolFactory* KDSymbolHelperGroup::GetFactory() const
{
    return KDSymbolHelperGroupFactory::Get();
}

// Rebuilds both record and frame from the children as they stand. Nothing is turned back by
// rRotation, so the result fits a group that is not turned yet; ComputeDimensions is the one that
// allows for a rotation.
void KDSymbolHelperGroup::Init()
{
    // The counts come first because they size the arrays that the next walk fills by index.
    nFigureChildren = 0;
    nConnectorChildren = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (IsFigure(c)) ++nFigureChildren;
        if (IsConnector(c)) ++nConnectorChildren;
    }
    RenumberChildren();
    arChildHalfSize.SetSize(nFigureChildren);
    arChildPosition.SetSize(nFigureChildren);
    arChildRotation.SetSize(nFigureChildren);

    GroupBox box;
    unsigned i = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!IsFigure(c)) continue;
        const KDFigure* f = static_cast<const KDFigure*>(c);
        // Absolute values for now: the fractions need the finished box, which depends on all the
        // children.
        arChildHalfSize[i] = f->vHalfSize;
        arChildPosition[i] = f->vPosition;
        arChildRotation[i] = f->rRotation;
        AddChildBox(box, f->vHalfSize, f->vPosition, f->rRotation);
        ++i;
    }
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!IsConnector(c)) continue;
        const KDConnector* k = static_cast<const KDConnector*>(c);
        // The whole route counts, not just its ends, so a bend that runs outside the figures
        // widens the frame.
        for (uint64_t p = 0; p < k->arPoints.size; ++p) box.AddPoint(k->arPoints[p]);
    }

    const Vec2<float> half = box.HalfSize();
    vHalfSize = half;
    // The position has to be set before the loops below, which subtract it. With children spanning
    // x 0 to 100, centre and half-size are both 50, and a figure at x 20 of half-width 10 is
    // recorded as position -0.6 and half-size 0.2.
    vPosition = box.Centre();
    bTextBoundsStale = true;
    for (unsigned j = 0; j < nFigureChildren; ++j) {
        arChildHalfSize[j] = Divide(arChildHalfSize[j], half);
        arChildPosition[j] = Divide(arChildPosition[j] - vPosition, half);
    }

    // Connector k owns the slots 2k and 2k + 1. One without points is recorded at the centre, as
    // (0, 0), so that later connectors keep their slots.
    arConnectorEnds.SetSize(uint64_t(nConnectorChildren) * 2);
    unsigned k = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!IsConnector(c)) continue;
        const KDConnector* con = static_cast<const KDConnector*>(c);
        const uint64_t n = con->arPoints.size;
        const Vec2<float> first = n ? con->arPoints[0] : vPosition;
        const Vec2<float> last = n ? con->arPoints[n - 1] : vPosition;
        arConnectorEnds[2 * k] = Divide(first - vPosition, half);
        arConnectorEnds[2 * k + 1] = Divide(last - vPosition, half);
        ++k;
    }
    // Last, because it copies the finished frame.
    NotePlaced();
}

void KDSymbolHelperGroup::NotePlaced()
{
    NoteFiguresPlaced();
    NoteConnectorsPlaced();
}

void KDSymbolHelperGroup::NoteFiguresPlaced()
{
    frameAtRecord = Placed{vPosition, vHalfSize, rRotation};
    arChildPlaced.SetSize(nFigureChildren);
    unsigned i = 0;
    // The bound on i keeps the writes inside the array if figures were added since they were
    // counted; the SetSize after the loop trims it if some have gone.
    for (const KDObject* c = pFirstChild; c && i < nFigureChildren; c = c->pNextSibling) {
        if (!IsFigure(c)) continue;
        const KDFigure* f = static_cast<const KDFigure*>(c);
        arChildPlaced[i++] = Placed{f->vPosition, f->vHalfSize, f->rRotation};
    }
    arChildPlaced.SetSize(i);
}

void KDSymbolHelperGroup::NoteConnectorsPlaced()
{
    // Rebuilt from empty, two entries per connector found, so it does not depend on
    // nConnectorChildren being current.
    arConnectorPlaced.SetSize(0);
    for (const KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!IsConnector(c)) continue;
        const KDConnector* k = static_cast<const KDConnector*>(c);
        const uint64_t n = k->arPoints.size;
        arConnectorPlaced.SetSize(arConnectorPlaced.size + 2);
        arConnectorPlaced[arConnectorPlaced.size - 2] = n ? k->arPoints[0] : vPosition;
        arConnectorPlaced[arConnectorPlaced.size - 1] = n ? k->arPoints[n - 1] : vPosition;
    }
}

void KDSymbolHelperGroup::Uninit(LSizedArray<KDObject*>& children)
{
    // The counts are cleared along with the arrays, as ComputeDimensions and NoteFiguresPlaced
    // read them.
    CaptureChildren(children);
    arChildHalfSize = LVector<Vec2<float>>();
    arChildPosition = LVector<Vec2<float>>();
    arChildRotation = LVector<Rot2<float>>();
    arConnectorEnds = LVector<Vec2<float>>();
    arChildPlaced = LVector<Placed>();
    arConnectorPlaced = LVector<Vec2<float>>();
    nFigureChildren = 0;
    nConnectorChildren = 0;
}

// Measures the children in the group's own axes: each is turned back about the old position, the
// box is taken there, and its centre is turned out again. The group's rotation is kept and no
// child is moved.
void KDSymbolHelperGroup::ComputeDimensions()
{
    const Rot2<float> rot = rRotation;
    const Vec2<float> oldPosition = vPosition;
    // The inverse of a rotation is (c, -s) divided by this sum, so a sum near zero has none; the
    // children's relative rotation then stays the identity.
    const float norm = rot.c * rot.c + rot.s * rot.s;
    const bool invertible = std::fabs(norm) > kKDTolerance;

    // Children may have come or gone since the record was made.
    unsigned figures = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling)
        if (IsFigure(c)) ++figures;
    nFigureChildren = figures;
    arChildHalfSize.SetSize(figures);
    arChildPosition.SetSize(figures);
    arChildRotation.SetSize(figures);

    GroupBox box;
    unsigned i = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!IsFigure(c)) continue;
        const KDFigure* f = static_cast<const KDFigure*>(c);
        arChildHalfSize[i] = f->vHalfSize;
        arChildPosition[i] = oldPosition + TurnBack(rot, f->vPosition - oldPosition);
        Rot2<float> relative(1, 0);
        if (invertible) {
            // Inverse of the group's rotation times the child's. With both at a quarter turn (c 0,
            // s 1), the inverse is (0, -1) and the product (1, 0), so the child is not turned
            // relative to its group.
            const float ic = rot.c / norm, is = -rot.s / norm;
            relative = Rot2<float>(ic * f->rRotation.c - is * f->rRotation.s, ic * f->rRotation.s + is * f->rRotation.c);
        }
        arChildRotation[i] = relative;
        AddChildBox(box, arChildHalfSize[i], arChildPosition[i], relative);
        ++i;
    }

    std::vector<Vec2<float>> ends;
    // A group whose record holds no connectors skips this walk, and its frame comes from the
    // figures alone.
    if (arConnectorEnds.size > 0 || nConnectorChildren > 0) {
        unsigned connectors = 0;
        for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
            if (!IsConnector(c)) continue;
            const KDConnector* k = static_cast<const KDConnector*>(c);
            const uint64_t n = k->arPoints.size;
            for (uint64_t p = 0; p < n; ++p) box.AddPoint(oldPosition + TurnBack(rot, k->arPoints[p] - oldPosition));
            const Vec2<float> first = n ? k->arPoints[0] : oldPosition;
            const Vec2<float> last = n ? k->arPoints[n - 1] : oldPosition;
            // Held aside in the group's axes until the half-size and centre are known.
            ends.push_back(oldPosition + TurnBack(rot, first - oldPosition));
            ends.push_back(oldPosition + TurnBack(rot, last - oldPosition));
            ++connectors;
        }
        nConnectorChildren = connectors;
    }

    const Vec2<float> half = box.HalfSize();
    // With nothing measured the group stays where it was and takes the least half-size.
    const Vec2<float> centre = box.started ? box.Centre() : oldPosition;
    vHalfSize = half;
    for (unsigned j = 0; j < figures; ++j) {
        arChildHalfSize[j] = Divide(arChildHalfSize[j], half);
        arChildPosition[j] = Divide(arChildPosition[j] - centre, half);
    }
    // The second test is for connectors that have all gone: ends is empty then, and the old
    // entries are dropped by sizing the array to zero.
    if (!ends.empty() || arConnectorEnds.size > 0) {
        arConnectorEnds.SetSize(ends.size());
        for (size_t j = 0; j < ends.size(); ++j) arConnectorEnds[j] = Divide(ends[j] - centre, half);
    }
    // The centre was found in the turned-back axes, so its offset is turned out again. From an old
    // position at the origin and a quarter turn, a centre at (10, 0) puts the group at (0, 10).
    vPosition = oldPosition + Turn(rot, centre - oldPosition);
    bTextBoundsStale = true;
    // With this flag set, the next ComputeLayout places from the record instead of measuring
    // again.
    nStates |= kKDStateChanged;
    nFigureStates |= kKDFigureStateMoved | kKDFigureStateResized;
    NotePlaced();
}

// Works in either direction. If the group itself is flagged as changed, its record and frame
// decide and the children follow; if only a child is flagged, the group is first measured around
// its children.
void KDSymbolHelperGroup::ComputeLayout()
{
    bool changed = (nStates & kKDStateChanged) != 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        // Nested groups go first: one that measures itself anew sets its own changed flag, which
        // the next line then passes up to this group.
        if (c->GetObjectType() == kKDObjectTypeGroup) static_cast<KDSymbolHelperGroup*>(c)->ComputeLayout();
        if (c->nStates & kKDStateChanged) changed = true;
    }
    if (!changed) return;
    // This also notes the frame and each figure, so the loop below finds them as kept and leaves
    // their positions alone.
    if (!(nStates & kKDStateChanged)) ComputeDimensions();

    // The record gives a child that is where it placed it, in the same frame, its own geometry
    // back but for rounding: it keeps its own, so that a sync does not move it in the last place.
    const bool frameKept = Placed{vPosition, vHalfSize, rRotation} == frameAtRecord;
    const Rot2<float> rot = rRotation;
    unsigned i = 0;
    for (KDObject* c = pFirstChild; c && i < arChildHalfSize.size; c = c->pNextSibling) {
        if (!IsFigure(c)) continue;
        KDFigure* f = static_cast<KDFigure*>(c);
        const bool kept =
            frameKept && i < arChildPlaced.size && Placed{f->vPosition, f->vHalfSize, f->rRotation} == arChildPlaced[i];
        const Vec2<float> half = kept ? f->vHalfSize : Scale(arChildHalfSize[i], vHalfSize);
        // The least size applies to the child only. The fraction in the record is not raised, so a
        // group shrunk to almost nothing and enlarged again gives back the old proportions, as
        // long as it was not measured in between.
        f->vHalfSize = Vec2<float>(std::max(kKDMinHalfSize, half.x), std::max(kKDMinHalfSize, half.y));
        f->nFigureStates |= kKDFigureStateResized;
        f->nStates |= kKDStateChanged | kKDStateTextChanged;
        f->bTextBoundsStale = true;
        if (kept) {
            f->nFigureStates |= kKDFigureStateMoved;
            ++i;
            continue;
        }

        // Scaling comes before turning because the record lies along the group's own axes. For a
        // group at (50, 50) with half-size 100, a recorded (-0.6, 0) gives (-10, 50) here, and a
        // quarter turn below takes it to (50, -10).
        f->vPosition = vPosition + Scale(arChildPosition[i], vHalfSize);
        f->nStates |= kKDStateChanged;
        f->nFigureStates |= kKDFigureStateMoved;

        const Rot2<float>& r = arChildRotation[i];
        // The product of the two rotations, which adds the group's angle to the child's own. If
        // the result is not valid, the child keeps the rotation it had.
        const Rot2<float> combined(rot.c * r.c - rot.s * r.s, rot.c * r.s + rot.s * r.c);
        if (combined.IsValid()) {
            f->rRotation = combined;
            f->nStates |= kKDStateChanged;
            f->nFigureStates |= kKDFigureStateRotated;
        }

        f->vPosition = vPosition + Turn(rot, f->vPosition - vPosition);
        f->nStates |= kKDStateChanged;
        f->nFigureStates |= kKDFigureStateMoved;
        ++i;
    }
    // Noted before the children lay themselves out, so a child that alters its geometry there no
    // longer matches at the next layout.
    NoteFiguresPlaced();

    nFigureStates |= kKDFigureStateMoved;
    // A second walk, once all figures are in place. A nested group reached here was flagged as
    // changed above, so it hands its new frame down to its members from its own record.
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (!IsFigure(c)) continue;
        c->LayoutText();
        static_cast<KDSymbol*>(c)->ComputeLayout();
    }

    uint64_t k = 0;
    // Stops where the record has no full pair left, so a connector beyond it is not touched.
    for (KDObject* c = pFirstChild; c && 2 * k + 1 < arConnectorEnds.size; c = c->pNextSibling) {
        if (!IsConnector(c)) continue;
        KDConnector* con = static_cast<KDConnector*>(c);
        const Vec2<float> p0 = vPosition + Turn(rot, Scale(arConnectorEnds[2 * k], vHalfSize));
        const Vec2<float> p1 = vPosition + Turn(rot, Scale(arConnectorEnds[2 * k + 1], vHalfSize));
        // Counted before the skips below, so that a skipped connector still uses up its pair; the
        // pair in hand is therefore 2k - 2 and 2k - 1 from here on.
        ++k;
        const uint64_t n = con->arPoints.size;
        if (n == 0) continue;
        Vec2<float>& first = con->arPoints[0];
        Vec2<float>& last = con->arPoints[n - 1];
        // Likewise a connector whose ends are where they were placed keeps them and its route.
        if (frameKept && 2 * k <= arConnectorPlaced.size && first == arConnectorPlaced[2 * k - 2] &&
            last == arConnectorPlaced[2 * k - 1])
            continue;
        // Differences within the tolerance are rounding and leave the connector unflagged.
        const bool off = std::fabs(first.x - p0.x) > kKDTolerance || std::fabs(first.y - p0.y) > kKDTolerance ||
                         std::fabs(last.x - p1.x) > kKDTolerance || std::fabs(last.y - p1.y) > kKDTolerance;
        if (!off) continue;
        // Only the two ends are moved, the points between them stay. If the connector has a single
        // point, both writes land on it and p1 remains.
        first = p0;
        con->arPoints[n - 1] = p1;
        con->nStates |= kKDStateChanged;
        con->bRouteAdjusted = false;
    }
    NoteConnectorsPlaced();
}

uint64_t KDSymbolHelperGroup::GetChildCountNested() const
{
    // Two figures beside a nested group of three count as 5; an empty nested group adds nothing.
    uint64_t n = 0;
    for (const KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() == kKDObjectTypeGroup)
            n += static_cast<const KDSymbolHelperGroup*>(c)->GetChildCountNested();
        else
            ++n;
    }
    return n;
}

void KDSymbolHelperGroup::GetChildrenNested(LVector<KDObject*>& out) const
{
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() == kKDObjectTypeGroup) {
            static_cast<const KDSymbolHelperGroup*>(c)->GetChildrenNested(out);
        } else {
            // Grows by one at the end, so the recursive calls can share the same list and what the
            // caller had in it stays in front.
            out.SetSize(out.size + 1);
            out[out.size - 1] = c;
        }
    }
}

void KDSymbolHelperGroup::GetConnectors(LSizedArray<KDConnector*>& out)
{
    uint64_t n = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling)
        if (IsConnector(c)) ++n;
    // The count is taken first so that the array is sized once; unlike GetChildrenNested, this
    // replaces what the list held.
    out.SetArrayCapacity(n);
    out.size = n;
    uint64_t i = 0;
    for (KDObject* c = pFirstChild; c; c = c->pNextSibling)
        if (IsConnector(c)) out[i++] = static_cast<KDConnector*>(c);
}

// --- Factory and scene node ---

namespace {

class KDSymbolHelperGroupNode : public KDFigureNode {
public:
    explicit KDSymbolHelperGroupNode(KDSymbolHelperGroup* group) : KDFigureNode(group) {}

    KDSymbolHelperGroup* Group() const { return static_cast<KDSymbolHelperGroup*>(object); }

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        const KDSymbolHelperGroup* g = Group();
        LBoundingBox2T<float> box;
        if (g->pFillBrush || g->pStroke) {
            // A stroke is centred on the outline, so half its width lies outside the rectangle.
            const float grow = g->pStroke ? g->pStroke->fWidth / 2 : 0;
            box = LBoundingBox2T<float>(-g->vHalfSize.x - grow, -g->vHalfSize.y - grow, g->vHalfSize.x + grow,
                                        g->vHalfSize.y + grow);
            TransformBounds(g->GetFigureMatrix(), box.left, box.top, box.right, box.bottom);
        }
        // The members' nodes are measured before their group's.
        for (KDSceneNode* child = firstChild; child; child = child->next) {
            child->ComputeHierarchyBounds();
            box = KDUniteBoxes(box, child->hierarchyBounds);
        }
        return box;
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDSymbolHelperGroup* g = Group();
        // A group without fill and stroke draws nothing of its own. The members are not painted
        // here.
        if (!g->pFillBrush && !g->pStroke) return;
        LGraphicsPath rect;
        rect.AddRectangle(-g->vHalfSize.x, -g->vHalfSize.y, 2 * g->vHalfSize.x, 2 * g->vHalfSize.y);
        KDDrawPathSymbol(painter, view, g, &rect, &rect, textVisible);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* context) override
    {
        const KDSymbolHelperGroup* g = Group();
        if (g->pFillBrush || g->pStroke) {
            LGraphicsPath rect;
            rect.AddRectangle(-g->vHalfSize.x, -g->vHalfSize.y, 2 * g->vHalfSize.x, 2 * g->vHalfSize.y);
            if (KDPathSymbolOverlapPoint(point, view, g, &rect, &rect, textVisible)) return true;
        }
        // A group with no fill or stroke can be hit only through its members. The answer is a
        // plain yes or no, so the order of the tests does not matter.
        for (KDSceneNode* c = firstChild; c; c = c->next)
            if (c->TestOverlapPoint(point, view, context)) return true;
        return false;
    }
    bool IsTextEditable() const override { return false; }
};

}  // namespace

KDSymbolHelperGroupFactory* KDSymbolHelperGroupFactory::Get()
{
    // Made at the first call and shared by the groups from then on; it is never deleted.
    static KDSymbolHelperGroupFactory* instance = new KDSymbolHelperGroupFactory;
    return instance;
}

KDNode* KDSymbolHelperGroupFactory::CreateNode(KDSymbol* symbol)
{
    // The node casts its object to the group type without a further test, so other symbols are
    // turned away here.
    if (!symbol || symbol->GetObjectType() != kKDObjectTypeGroup) return nullptr;
    return new KDSymbolHelperGroupNode(static_cast<KDSymbolHelperGroup*>(symbol));
}
