// The edit group operation, the select-only operations of locked selections, and the anchors a
// symbol gains or loses after a resize.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "commandfactory.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"
#include "operationtypes_internal.h"
#include "stroke.h"
#include "symbol.h"

// --- Helpers ---

static const char kKDHintGroupResize[] = "[Edit Group] Click and Drag to resize";
static const char kKDHintGroupRotate[] = "[Edit Group] Click and Drag to rotate";
static const char kKDHintGroupPivot[] = "[Edit Group] Click and Drag to move the rotation center";
static const char kKDHintGroupBody[] = "[Edit Group] Click and Drag to move";
static const char kKDHintGroupNone[] = "[Edit Group] Move the cursor to one of the handles";

// The resize handles are tested as one range, so their codes must stay contiguous from top left to
// bottom right, with rotate, pivot and body outside that range. A code that matches none of the
// tests gets the neutral hint.
static const char* KDGroupHint(int code)
{
    if (code >= kKDHandleTopLeft && code <= kKDHandleBottomRight) return kKDHintGroupResize;
    if (code == kKDHandleRotate) return kKDHintGroupRotate;
    if (code == kKDHandlePivot) return kKDHintGroupPivot;
    if (code == kKDHandleBody) return kKDHintGroupBody;
    return kKDHintGroupNone;
}

// Accepts null, so the loops below can pass the object of an empty node slot without a test of
// their own. A true result is what permits the static_cast to KDFigure that follows in the
// callers.
static bool KDIsFigureMember(const KDObject* o)
{
    return o && KDIsFigureType(o->GetObjectType());
}

static bool KDIsConnectorMember(const KDObject* o)
{
    return o && o->GetObjectType() == kKDObjectTypeConnector;
}

// Half the stroke width, the part of a stroke centred on the outline that sticks out beyond it: a
// width of 4 gives 2. The object must not be null.
static float KDStrokeMargin(const KDObject* o)
{
    return o->pStroke ? o->pStroke->fWidth * 0.5f : 0.0f;
}

// A connector with an end on a locked symbol stays where it is and is left out of the box.
static bool KDEndsOnLockedSymbol(const KDObject* o)
{
    // The cast is unchecked, so callers test KDIsConnectorMember first. One locked end is enough
    // to leave the connector out.
    const auto* k = static_cast<const KDConnector*>(o);
    return (k->pSymbolA && k->pSymbolA->bLocked) || (k->pSymbolB && k->pSymbolB->bLocked);
}

// The setters below test new coordinates with this before writing them, so that a division gone to
// infinity or NaN does not end up in the document.
static bool KDFinite(const Vec2<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The rotation's inverse; the identity for a rotation of no length.
static Rot2<float> KDInverse(const Rot2<float>& r)
{
    // n is the squared length. Dividing by it gives the true inverse even if the rotation is not
    // of unit length: (0, 2) has n = 4 and inverts to (0, -0.5), and composing the two gives (1,
    // 0).
    const float n = r.c * r.c + r.s * r.s;
    if (n >= -kKDTolerance && n <= kKDTolerance) return Rot2<float>();
    return Rot2<float>(r.c / n, -r.s / n);
}

static Vec2<float> KDRotate(const Rot2<float>& r, const Vec2<float>& v)
{
    return Vec2<float>(r.c * v.x - r.s * v.y, r.s * v.x + r.c * v.y);
}

// The product of two rotations, in which the angles add up: a quarter turn (0, 1) composed with
// itself gives (-1, 0), a half turn. In the plane the order of the two does not matter.
static Rot2<float> KDCompose(const Rot2<float>& a, const Rot2<float>& b)
{
    return Rot2<float>(a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s);
}

// The screen bounds of the box's four corners grown by 1 pixel.
static LBoundingBox2T<float> KDBoxScreenBounds(const Vec2<float>& p, const Vec2<float>& h, const Rot2<float>& r,
                                               const Mat2<float>& view)
{
    // The box frame is applied first and the view after it. All four corners are mapped because in
    // a turned box any of them can be the outermost one.
    const Mat2<float> m = Mat2<float>::FromRotationTranslation(r, p).Multiply(view);
    const Vec2<float> corners[4] = {m.Transform(Vec2<float>(-h.x, -h.y)), m.Transform(Vec2<float>(h.x, -h.y)),
                                    m.Transform(Vec2<float>(h.x, h.y)), m.Transform(Vec2<float>(-h.x, h.y))};
    float x0, y0, x1, y1;
    ComputeBounds(corners, 4, x0, y0, x1, y1);
    return LBoundingBox2T<float>(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

// The box outline, white under a grey dashed line, both 2 pixels wide.
static void KDDrawSelectionFrame(LPaintContext& context, const Mat2<float>& view, const Vec2<float>& p,
                                 const Vec2<float>& h, const Rot2<float>& r)
{
    // The corners are taken to screen coordinates here and the path is later drawn with the
    // context's transform reset. That keeps the line width at 2 pixels whatever the zoom.
    const Mat2<float> m = Mat2<float>::FromRotationTranslation(r, p).Multiply(view);
    const Vec2<float> local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    LPointTemplate<float> corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2<float> q = m.Transform(local[i]);
        corners[i] = LPointTemplate<float>(q.x, q.y);
    }
    LGraphicsPath path;
    path.AddLines(corners, 4);
    path.CloseFigure();
    static const float kDashes[2] = {5, 3};
    LLineStyle dashed;
    dashed.dashStyle = 5;
    dashed.customDashPattern = kDashes;
    dashed.customDashCount = 2;
    dashed.miterLimit = 10;
    LPaintSurface::TransformStackPush(context);
    LPaintSurface::TransformReset(context);
    LPaintSurface::DrawPath(context, LGuiColor(0xFFFF, 0xFFFF, 0xFFFF), path, 2);
    // Multiplying by 257 widens an 8-bit colour channel to 16 bits: 255 would become 0xFFFF, and
    // 150 becomes 38550. Drawn after the white line, so white shows through the gaps between the
    // dashes.
    LPaintSurface::DrawPath(context, LGuiColor(150 * 257, 150 * 257, 150 * 257), path, 2, &dashed);
    LPaintSurface::TransformStackPop(context);
}

// --- Selection box ---

void AddPointToSelectionBounds(const Vec2<float>& centre, const Vec2<float>& half, const Rot2<float>& rotation,
                               Vec2<float>& origin, float& minX, float& minY, float& maxX, float& maxY, bool& started)
{
    // The first call fixes the origin, and the extents are kept relative to it in the rotated
    // frame. A caller must therefore pass the same rotation and the same accumulator variables to
    // every call of one run, with started false at the beginning.
    if (!started) {
        origin = centre;
        minX = -half.x;
        minY = -half.y;
        maxX = half.x;
        maxY = half.y;
        started = true;
        return;
    }
    const float dx = centre.x - origin.x, dy = centre.y - origin.y;
    // The offset from the origin is turned back by the rotation, so u and v run along the box's
    // own axes. This uses the transpose as the inverse, which holds for a rotation of unit length.
    // The half-size is already given along those axes and needs no turning.
    const float u = rotation.c * dx + rotation.s * dy, v = -rotation.s * dx + rotation.c * dy;
    if (u - half.x < minX) minX = u - half.x;
    if (u + half.x > maxX) maxX = u + half.x;
    if (v - half.y < minY) minY = v - half.y;
    if (v + half.y > maxY) maxY = v + half.y;
}

// Two ways to a box. If the figures in the selection share one rotation, the box is measured in
// that rotated frame and fits tightly; otherwise, or if there is no figure, it is the upright
// union of the members' bounds.
void ComputeSelectionBounds(KDNode** nodes, unsigned int count, Vec2<float>& position, Vec2<float>& halfSize,
                            Rot2<float>& rotation)
{
    if (count == 0 || !nodes) {
        position = Vec2<float>();
        halfSize = Vec2<float>();
        return;
    }
    // Only figures vote on the rotation, since connectors have none. Cosine and sine are compared
    // rather than angles, so -180 and 180 degrees count as equal. The loop stops at the first
    // figure that differs.
    bool candidate = false, common = true;
    Rot2<float> r;
    for (unsigned i = 0; i < count && common; ++i) {
        const KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
        if (!KDIsFigureMember(o)) continue;
        const Rot2<float>& own = static_cast<const KDFigure*>(o)->rRotation;
        if (!candidate) {
            r = own;
            candidate = true;
        } else if (std::fabs(own.c - r.c) > kKDTolerance || std::fabs(own.s - r.s) > kKDTolerance) {
            common = false;
        }
    }
    if (candidate && common) {
        Vec2<float> origin;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool started = false;
        for (unsigned i = 0; i < count; ++i) {
            const KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
            if (!o) return;
            const float m = KDStrokeMargin(o);
            if (KDIsFigureMember(o)) {
                const auto* f = static_cast<const KDFigure*>(o);
                AddPointToSelectionBounds(f->vPosition, Vec2<float>(f->vHalfSize.x + m, f->vHalfSize.y + m), r, origin,
                                          minX, minY, maxX, maxY, started);
            } else if (KDIsConnectorMember(o) && !KDEndsOnLockedSymbol(o)) {
                const auto* k = static_cast<const KDConnector*>(o);
                // Only the first and last points of a connector count here; bends between them may
                // lie outside the box. A connector with a single point adds it twice, which
                // changes nothing.
                if (k->arPoints.size == 0) continue;
                AddPointToSelectionBounds(k->arPoints[0], Vec2<float>(m, m), r, origin, minX, minY, maxX, maxY, started);
                AddPointToSelectionBounds(k->arPoints[k->arPoints.size - 1], Vec2<float>(m, m), r, origin, minX, minY,
                                          maxX, maxY, started);
            }
        }
        rotation = r;
        // The extents need not be symmetric about the origin, so the centre is shifted by their
        // midpoint, turned back to document axes. Unrotated example: half-sizes of 5 at (10, 10)
        // and (30, 10) give x extents of -5 to 25, hence a half-width of 15 and a centre of (20,
        // 10).
        halfSize = Vec2<float>((maxX - minX) / 2, (maxY - minY) / 2);
        position = origin + KDRotate(r, Vec2<float>((minX + maxX) / 2, (minY + maxY) / 2));
        return;
    }
    LBoundingBox2T<float> united;
    for (unsigned i = 0; i < count; ++i) {
        KDNode* n = nodes[i];
        const KDObject* o = n ? n->object : nullptr;
        if (!o) continue;
        if (KDIsFigureMember(o)) {
            const auto* f = static_cast<const KDFigure*>(o);
            const float m = KDStrokeMargin(o), w = f->vHalfSize.x + m, h = f->vHalfSize.y + m;
            // Half extents of the upright box around a turned rectangle. With w = 20, h = 10 and a
            // quarter turn (c = 0, s = 1), ex is 10 and ey is 20. The absolute values make this
            // hold in all quadrants.
            const float c = std::fabs(f->rRotation.c), s = std::fabs(f->rRotation.s);
            const float ex = c * w + s * h, ey = s * w + c * h;
            united = KDUniteBoxes(united, LBoundingBox2T<float>(f->vPosition.x - ex, f->vPosition.y - ey,
                                                                f->vPosition.x + ex, f->vPosition.y + ey));
        } else if (!(KDIsConnectorMember(o) && KDEndsOnLockedSymbol(o))) {
            united = KDUniteBoxes(united, n->GetOwnBounds());
        }
    }
    position = Vec2<float>((united.left + united.right) / 2, (united.top + united.bottom) / 2);
    halfSize = Vec2<float>((united.right - united.left) / 2, (united.bottom - united.top) / 2);
}

// --- KDSelectionBox ---

void KDSelectionBox::SetNodes(KDNode** from, unsigned int count)
{
    // SetArrayCapacity and size are set separately, as with the other arrays here. The pointers
    // are copied, not the nodes. Without a source list the slots are filled with null but the
    // count is kept, so code that walks the nodes has to test each slot.
    nodes.SetArrayCapacity(count);
    nodes.size = count;
    for (unsigned i = 0; i < count; ++i) nodes[i] = from ? from[i] : nullptr;
    ComputeBox();
}

// The stored box is a cache over the members. Moving a member does not refresh it, so this has to
// run again before the box is read for painting or for the next drag step.
void KDSelectionBox::ComputeBox()
{
    ComputeSelectionBounds(nodes.data, unsigned(nodes.size), boxPosition, boxHalfSize, boxRotation);
}

void KDSelectionBox::GetBox(Vec2<float>& position, Vec2<float>& halfSize, Rot2<float>& rotation) const
{
    position = boxPosition;
    halfSize = boxHalfSize;
    rotation = boxRotation;
}

// A hit on any one member is enough; a point inside the box but between the members does not
// count. Empty slots and members without valid bounds are passed over.
bool KDSelectionBox::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view)
{
    for (uint64_t i = 0; i < nodes.size; ++i) {
        if (!nodes[i]) continue;
        const LBoundingBox2T<float> b = nodes[i]->GetOwnBounds();
        if (KDIsValidBox(b) && KDTestNodeOverlap(nodes[i], b, point, view)) return true;
    }
    return false;
}

// --- EditGroupOperation ---

EditGroupOperation* KDEditGroupOperation(KDNode** nodes, unsigned int count)
{
    return new EditGroupOperation(nodes, count);
}

// The mask turns on all handles, whereas the select-only operations further down pass just the
// body handle.
EditGroupOperation::EditGroupOperation(KDNode** nodes_, unsigned int count) : handles(this, kKDHandleMaskAll)
{
    SetNodes(nodes_, count);
}

EditGroupOperation::~EditGroupOperation()
{
    FreeTexts();
}

// memberTexts owns its copies, so they are deleted before the array is emptied or refilled. Slots
// can be null for members without text, which delete accepts.
void EditGroupOperation::FreeTexts()
{
    for (uint64_t i = 0; i < memberTexts.size; ++i) delete memberTexts[i];
    memberTexts.SetArrayCapacity(0);
    memberTexts.size = 0;
}

// Besides returning the matrix, this brings the handles' scale up to date, so it goes before hit
// tests and handle updates. The view must exist; callers test it first.
Mat2<float> EditGroupOperation::ViewMatrix(KDEditor* editor)
{
    handles.scale = KDWindowScale(editor);
    return editor->view->GetViewTransform();
}

// Uses the box as last computed and does not recompute it. Moving calls it on both sides of a
// change of the current handle, so that the handles are updated for the old state as well as for
// the new one.
void EditGroupOperation::UpdateHandles(KDEditor* editor)
{
    if (!editor->view) return;
    const Mat2<float> view = ViewMatrix(editor);
    handles.Update(editor->view, view);
}

// memberTexts runs parallel to nodes: slot i belongs to node i and is null if that member has no
// text. The texts are copied, because resizing changes the originals while the copies must keep
// the state at the press.
void EditGroupOperation::BackupText()
{
    FreeTexts();
    memberTexts.SetArrayCapacity(nodes.size);
    memberTexts.size = nodes.size;
    for (uint64_t i = 0; i < nodes.size; ++i) {
        const KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
        memberTexts[i] = o && o->pText ? new LRichTextArea(*o->pText) : nullptr;
    }
}

// The frames of the figure members in node order; with connectors, every top-level connector.
void EditGroupOperation::TakeSnapshots(KDEditor* editor, bool connectors)
{
    uint64_t figures = 0;
    // Figures are counted first so that the array gets its exact size; the filling loop applies
    // the same test. Cancel and EndMove later pair snapshots with nodes by walking them in this
    // same order, so the test and the order must stay alike in all of them.
    for (uint64_t i = 0; i < nodes.size; ++i)
        if (nodes[i] && KDIsFigureMember(nodes[i]->object)) ++figures;
    figureSnapshots.SetArrayCapacity(figures);
    figureSnapshots.size = figures;
    uint64_t k = 0;
    for (uint64_t i = 0; i < nodes.size; ++i) {
        if (!nodes[i] || !KDIsFigureMember(nodes[i]->object)) continue;
        auto* f = static_cast<KDFigure*>(nodes[i]->object);
        KDFigureInfo& info = figureSnapshots[k++];
        info.pFigure = f;
        info.vPosition = f->vPosition;
        info.vHalfSize = f->vHalfSize;
        // The rotation is packed with the cosine in x and the sine in y. Cancel unpacks it the
        // same way.
        info.vRotation = Vec2<float>(f->rRotation.c, f->rRotation.s);
    }
    if (connectors && editor->document) editor->document->CaptureConnectors(connectorSnapshots, nullptr, false);
}

void EditGroupOperation::Update(KDEditor* editor)
{
    if (!editor->view) return;
    const Mat2<float> view = ViewMatrix(editor);
    // The area painted last time is invalidated before lastScreenBox is overwritten. After a move
    // the old place would otherwise not be redrawn, and traces of the frame could stay there.
    editor->view->UpdateScreenRect(lastScreenBox);
    ComputeBox();
    LBoundingBox2T<float> box = KDBoxScreenBounds(boxPosition, boxHalfSize, boxRotation, view);
    // Document units to pixels, read from the view's a entry. A zero entry counts as 1, because
    // the scale is a divisor below.
    const float scale = view.a != 0 ? std::fabs(view.a) : 1.0f;
    for (uint64_t i = 0; i < nodes.size; ++i) {
        KDNode* n = nodes[i];
        if (!n || !n->object) continue;
        LBoundingBox2T<float> b = n->GetOwnBounds();
        const KDObject* o = n->object;
        if (o->pStroke && KDIsValidBox(b)) {
            const float m = KDStrokeMargin(o);
            if (KDIsFigureMember(o)) {
                // The stroke margin is added in the figure's own frame and the result mapped back,
                // so it grows along the figure's sides even if the figure is turned.
                const Mat2<float> frame = static_cast<const KDFigure*>(o)->GetFigureMatrix();
                LBoundingBox2T<float> local = KDMapBounds(frame.GetInversed(), b);
                local = LBoundingBox2T<float>(local.left - m, local.top - m, local.right + m, local.bottom + m);
                b = KDMapBounds(frame, local);
            } else if (KDIsConnectorMember(o)) {
                // Matches the halo that Draw puts around a connector: half the stroke plus 2
                // pixels on each side. Dividing by the scale turns pixels into document units, so
                // at scale 2 the extra is 1 unit and at scale 0.5 it is 4.
                const float g = m + 2 / scale;
                b = LBoundingBox2T<float>(b.left - g, b.top - g, b.right + g, b.bottom + g);
            }
        }
        if (KDIsValidBox(b)) box = KDUniteBoxes(box, KDMapBounds(view, b));
    }
    lastScreenBox = box;
    editor->view->UpdateScreenRect(box);
    handles.Update(editor->view, view);
    editor->UpdateTransformObjectPropertiesDialog();
}

// Without a pressed button this only tracks the handle under the cursor. During a drag it passes
// the point to the handles, with an Update before and after so that both the old and the new area
// are repainted.
KDOperationState EditGroupOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    if (!editor->view) return kKDOperationKeep;
    const Mat2<float> view = ViewMatrix(editor);
    if (!dragging) {
        if (modifierPress) return kKDOperationNotHandled;
        const int code = handles.HitTest(point, view);
        // Hint and handles are touched only if the handle under the cursor changes, not on each
        // mouse move.
        if (code != handles.currentHandle) {
            KDShowOperationHint(editor, KDGroupHint(code));
            UpdateHandles(editor);
            handles.currentHandle = code;
            UpdateHandles(editor);
        }
        return kKDOperationKeep;
    }
    if (!moved) {
        // A drag begins only after more than 3 pixels on one axis. From a press at (100, 100),
        // moving to (103, 97) does nothing, while (104, 100) starts it. Once moved is set, coming
        // back near the press point still counts as dragging.
        if (std::fabs(point.x - pressPoint.x) <= 3 && std::fabs(point.y - pressPoint.y) <= 3) return kKDOperationKeep;
        moved = true;
    }
    dropToDelete = KDDragCursor(editor, point, handles.currentHandle);
    Update(editor);
    // Taken after Update has recomputed the box, so the drag starts from where the members are now
    // and not from the position at the press.
    Vec2<float> reference = boxPosition;
    handles.Drag(editor, point, reference, view);
    Update(editor);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

KDOperationState EditGroupOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (!editor->view) return kKDOperationFinish;
    // Only needed if text follows the size of its symbol. The copies and halfSizeAtPress belong
    // together: SetDimension scales the copied text by the growth since the press, so both must
    // stem from the same moment.
    if (editor->mainWindow && editor->mainWindow->autoSizeText) {
        textChanged = false;
        halfSizeAtPress = boxHalfSize;
        BackupText();
    }
    modifierPress = false;
    if (editor->IsModifierHeld(kKDGestureAdd) || editor->IsModifierHeld(kKDGestureToggle)) {
        // With a selection modifier held, the press is left to the editor. The flag makes Moving
        // without a drag and EndMove decline too, until the next press clears it.
        modifierPress = true;
        return kKDOperationNotHandled;
    }
    Update(editor);
    const Mat2<float> view = ViewMatrix(editor);
    // No handle was under the cursor, yet a press on a member still drags the whole group by its
    // body. A press that hits neither ends the operation.
    if (handles.currentHandle == 0) {
        if (handles.Enabled(kKDHandleBody) && TestOverlapPoint(point, view))
            handles.currentHandle = kKDHandleBody;
        else
            return kKDOperationFinish;
    }
    handles.BeginDrag(editor, point, view);
    dragging = true;
    moved = false;
    dropToDelete = false;
    editor->SetAutoScroll(true);
    pressPoint = point;
    // The state that Cancel and undo go back to, so it has to be taken before the first drag step
    // changes a member.
    TakeSnapshots(editor, true);
    return kKDOperationKeep;
}

KDOperationState EditGroupOperation::EndMove(KDEditor* editor)
{
    if (modifierPress) return kKDOperationNotHandled;
    if (dragging) {
        if (dropToDelete) {
            // Delete cancels this operation, which puts the members back first.
            editor->Delete();
            return kKDOperationFinish;
        }
        dragging = false;
        // A press that never passed the 3 pixel threshold changed nothing, so it records no undo
        // step and is passed on as a plain click.
        if (!moved) return kKDOperationNotHandled;
        KDShowOperationHint(editor, kKDHintGroupNone);
        handles.currentHandle = 0;
        handles.snap.snapped[0] = handles.snap.snapped[1] = false;
        LSizedArray<LRichTextArea*> texts;
        // memberTexts is indexed by node, but the undo step lists figures only, so the texts are
        // packed to match the snapshots. For a connector followed by two symbols, memberTexts[1]
        // and [2] become texts[0] and [1]. The pointers are borrowed; memberTexts still owns the
        // copies. If no text changed, the list stays empty.
        if (textChanged) {
            texts.SetArrayCapacity(figureSnapshots.size);
            texts.size = figureSnapshots.size;
            uint64_t k = 0;
            for (uint64_t i = 0; i < nodes.size && k < texts.size; ++i) {
                if (!nodes[i] || !KDIsFigureMember(nodes[i]->object)) continue;
                texts[k++] = i < memberTexts.size ? memberTexts[i] : nullptr;
            }
        }
        editor->commands.Add(KDEditGroupTransformationUndo(editor->document, figureSnapshots, connectorSnapshots, &texts));
        textChanged = false;
        if (editor->mainWindow) editor->mainWindow->EnableControls();
    }
    editor->SetAutoScroll(false);
    KDSetArrowCursor(editor);
    return kKDOperationKeep;
}

// Size before position. SetDimension scales about the current box centre; if the members had
// already been shifted, the shift would be scaled too, so with a factor of 2 a shift of 10 would
// turn into 20.
void EditGroupOperation::ApplyResize(KDEditor* editor, const Vec2<float>& half, const Vec2<float>& centre)
{
    SetDimension(half, editor);
    SetPosition(centre, editor);
}

// Rotation before position for the same reason: SetRotation turns about the current box centre,
// and a shift made earlier would be turned along with the members.
void EditGroupOperation::ApplyRotation(KDEditor* editor, const Rot2<float>& r, const Vec2<float>& centre)
{
    SetRotation(r, editor);
    SetPosition(centre, editor);
}

// Every point of a selected connector mapped; each write posts to the window.
template <class Map>
static void KDMapConnectorPoints(KDDocumentManager* document, KDConnector* k, Map map)
{
    for (uint64_t j = 0; j < k->arPoints.size; ++j) {
        const Vec2<float> p = map(k->arPoints[j]);
        // A point that maps to infinity or NaN keeps its old place, while the other points are
        // still written.
        if (!KDFinite(p)) continue;
        if (document)
            document->SetConnectorPoint(k, unsigned(j), p);
        else
            k->arPoints[j] = p;
    }
    k->nStates |= kKDStateChanged;
}

void EditGroupOperation::SetPosition(const Vec2<float>& centre, KDEditor* editor)
{
    // Every member is shifted by the same difference between the wanted centre and the stored one.
    // The stored box is left as it is and catches up at the next ComputeBox.
    const Vec2<float> d = centre - boxPosition;
    if (!KDFinite(d)) return;
    KDDocumentManager* document = editor->document;
    for (uint64_t i = 0; i < nodes.size; ++i) {
        KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
        if (KDIsFigureMember(o)) {
            auto* f = static_cast<KDFigure*>(o);
            f->vPosition = f->vPosition + d;
            KDMarkMoved(document, f);
        } else if (KDIsConnectorMember(o)) {
            // All points of a selected connector move, bends included, so its route keeps its
            // shape.
            KDMapConnectorPoints(document, static_cast<KDConnector*>(o), [&](const Vec2<float>& p) { return p + d; });
        }
    }
    if (document) document->bSaved = false;
}

void EditGroupOperation::SetDimension(const Vec2<float>& half, KDEditor* editor)
{
    const Rot2<float> r = boxRotation, inverse = KDInverse(r);
    // A box without extent on an axis counts as the smallest half-size there, so an axis the
    // step leaves alone keeps its scale.
    const Vec2<float> e(KDDivisor(half.x) / KDDivisor(boxHalfSize.x), KDDivisor(half.y) / KDDivisor(boxHalfSize.y));
    if (!KDFinite(e)) return;
    // A figure with locked proportions takes one factor for both axes, the one further from 1.
    // Factors of (1.5, 1) give 1.5 and (1, 0.5) gives 0.5; on a tie the vertical one is used.
    const float g = std::fabs(1 - e.y) < std::fabs(1 - e.x) ? e.x : e.y;
    const Vec2<float> centre = boxPosition;
    // Into the box's frame, scaled there, and back, so a turned group stretches along its own
    // sides and not along the document axes. Unrotated, with centre (100, 50) and a horizontal
    // factor of 2, the point (105, 50) goes to (110, 50).
    auto mapPoint = [&](const Vec2<float>& p) {
        const Vec2<float> local = KDRotate(inverse, p - centre);
        return centre + KDRotate(r, Vec2<float>(e.x * local.x, e.y * local.y));
    };
    KDDocumentManager* document = editor->document;
    const KDMainWindowOptions* main = editor->mainWindow;
    for (uint64_t i = 0; i < nodes.size; ++i) {
        KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
        if (KDIsFigureMember(o)) {
            auto* f = static_cast<KDFigure*>(o);
            if (o->GetObjectType() == kKDObjectTypeSymbol && main && main->autoSizeText && i < memberTexts.size &&
                memberTexts[i]) {
                // The factor is relative to the height at the press and goes together with the
                // text copied at the press, unlike e, which covers one step only. Scaling from the
                // copy keeps rounding from adding up over the many steps of a drag.
                const float factor = boxHalfSize.y / KDDivisor(halfSizeAtPress.y);
                if (std::isfinite(factor) && SetFontSize(editor, o, *memberTexts[i], factor)) textChanged = true;
            }
            // A figure in the centre of the box maps onto itself, so it is not marked as moved.
            if (!KDNear(f->vPosition, centre)) {
                const Vec2<float> p = mapPoint(f->vPosition);
                if (KDFinite(p)) {
                    f->vPosition = p;
                    KDMarkMoved(document, f);
                }
            }
            const Vec2<float> size = f->IsDimensionLocked() ? Vec2<float>(f->vHalfSize.x * g, f->vHalfSize.y * g)
                                                            : Vec2<float>(f->vHalfSize.x * e.x, f->vHalfSize.y * e.y);
            if (KDFinite(size)) {
                // Both half-sizes are held at the minimum or above, so a figure squeezed by the
                // drag does not collapse or turn inside out. The position was mapped before and
                // does not depend on this limit.
                f->SetHalfSize(Vec2<float>(std::max(size.x, kKDMinHalfSize), std::max(size.y, kKDMinHalfSize)));
                KDMarkResized(document, f);
            }
        } else if (KDIsConnectorMember(o)) {
            auto* k = static_cast<KDConnector*>(o);
            KDMapConnectorPoints(document, k, [&](const Vec2<float>& p) { return KDNear(p, centre) ? p : mapPoint(p); });
            // Cleared after a scale, and likewise after a rotation, but not after a plain shift in
            // SetPosition, which leaves the shape of the route as it was.
            k->bRouteAdjusted = false;
        }
    }
    if (document) document->bSaved = false;
    // Assigned last because the factors and the text scaling above read the old half-size. The
    // next step is then measured against the new one.
    boxHalfSize = half;
}

void EditGroupOperation::SetRotation(const Rot2<float>& rotation, KDEditor* editor)
{
    // The turn still missing between the stored rotation and the wanted one: with the box at 30
    // degrees and a target of 45, each member turns by 15, whatever its own angle.
    const Rot2<float> delta = KDCompose(rotation, KDInverse(boxRotation));
    // A turn that is not of unit length would also stretch the distances to the centre, so it is
    // refused before any member is touched.
    if (std::fabs(1 - (delta.c * delta.c + delta.s * delta.s)) > kKDTolerance) return;
    const Vec2<float> centre = boxPosition;
    auto mapPoint = [&](const Vec2<float>& p) { return centre + KDRotate(delta, p - centre); };
    KDDocumentManager* document = editor->document;
    for (uint64_t i = 0; i < nodes.size; ++i) {
        KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
        if (KDIsFigureMember(o)) {
            auto* f = static_cast<KDFigure*>(o);
            // Each figure turns in two parts: its own rotation is composed with the turn, and its
            // position travels around the box centre. A figure sitting on the centre only does the
            // first.
            if (f->SetRotation(KDCompose(delta, f->rRotation))) KDMarkRotated(document, f);
            if (!KDNear(f->vPosition, centre)) {
                f->vPosition = mapPoint(f->vPosition);
                KDMarkMoved(document, f);
            }
        } else if (KDIsConnectorMember(o)) {
            auto* k = static_cast<KDConnector*>(o);
            KDMapConnectorPoints(document, k, [&](const Vec2<float>& p) { return KDNear(p, centre) ? p : mapPoint(p); });
            k->bRouteAdjusted = false;
        }
    }
    if (document) document->bSaved = false;
    boxRotation = rotation;
}

// Moves the group by one arrow step. Other keys, and any key during a mouse drag, are declined so
// that they do not disturb the snapshots of the drag.
KDOperationState EditGroupOperation::Input(KDEditor* editor, LKey key)
{
    if (dragging) return kKDOperationNotHandled;
    Vec2<float> step;
    if (!KDArrowStep(key, step)) return kKDOperationNotHandled;
    if (!editor->view) return kKDOperationKeep;
    // Only the first step of a held key takes snapshots. Its repeats build on them, so holding the
    // key down comes back with one undo. The texts are dropped because a plain move does not
    // change them.
    if (!keyMoving) {
        keyMoving = true;
        heldKey = uint32_t(key.GetCode() & 0xFFFFFFFFu);
        FreeTexts();
        // Every top-level connector, not only the hand-routed ones: a moved free connector
        // must come back on undo as well.
        TakeSnapshots(editor, true);
    }
    UpdateHandles(editor);
    SetPosition(boxPosition + step, editor);
    UpdateHandles(editor);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

KDOperationState EditGroupOperation::InputEnd(KDEditor* editor, LKey key)
{
    // heldKey stores the low 32 bits of the key code, so the comparison masks the same way.
    // Releasing another key leaves the move open.
    if (keyMoving && uint32_t(key.GetCode() & 0xFFFFFFFFu) == heldKey) EndKeyMove(editor);
    return kKDOperationKeep;
}

void EditGroupOperation::EndKeyMove(KDEditor* editor)
{
    // Input emptied memberTexts when the move began, so this step carries no texts.
    editor->commands.Add(KDEditGroupTransformationUndo(editor->document, figureSnapshots, connectorSnapshots, &memberTexts));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    keyMoving = false;
}

void EditGroupOperation::Cancel(KDEditor* editor)
{
    // Runs before anything is put back, so that the area the members occupy now is repainted too.
    Update(editor);
    KDDocumentManager* document = editor->document;
    for (uint64_t i = 0; i < figureSnapshots.size; ++i) {
        const KDFigureInfo& info = figureSnapshots[i];
        KDFigure* f = info.pFigure;
        if (!f) continue;
        f->vPosition = info.vPosition;
        KDMarkMoved(document, f);
        const Rot2<float> r(info.vRotation.x, info.vRotation.y);
        // The stored rotation is applied only if it is of unit length, and the figure is marked
        // only if SetRotation reports success.
        if (std::fabs(1 - (r.c * r.c + r.s * r.s)) <= kKDTolerance && f->SetRotation(r)) KDMarkRotated(document, f);
        f->SetHalfSize(Vec2<float>(std::max(info.vHalfSize.x, kKDMinHalfSize), std::max(info.vHalfSize.y, kKDMinHalfSize)));
        KDMarkResized(document, f);
    }
    if (textChanged && memberTexts.size > 0 && document) {
        uint64_t k = 0;
        // Walks nodes and snapshots in step: k advances only for figures, as in TakeSnapshots,
        // while memberTexts is indexed by node. The loop stops as soon as the two no longer line
        // up, so that no figure receives another one's text.
        for (uint64_t i = 0; i < nodes.size && i < memberTexts.size; ++i) {
            if (!nodes[i]) break;
            if (!KDIsFigureMember(nodes[i]->object)) continue;
            if (k >= figureSnapshots.size || !figureSnapshots[k].pFigure) break;
            KDFigure* f = figureSnapshots[k++].pFigure;
            if (f->pText && memberTexts[i]) document->ApplyTextStyle(f, memberTexts[i]);
        }
    }
    textChanged = false;
    // The snapshots cover every top-level connector, so those outside the selection whose route
    // followed a moved symbol go back as well.
    for (uint64_t i = 0; document && i < connectorSnapshots.size; ++i)
        if (connectorSnapshots[i].pConnector) document->RestoreConnector(connectorSnapshots[i]);
    dragging = false;
    keyMoving = false;
    editor->UpdateDocument();
    editor->ShowHints(nullptr);
    KDSetArrowCursor(editor);
}

void EditGroupOperation::Finish(KDEditor* editor)
{
    Update(editor);
    editor->ShowHints(nullptr);
    KDSetArrowCursor(editor);
}

void EditGroupOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    handles.scale = KDWindowScale(editor);
    const float scale = view.a != 0 ? std::fabs(view.a) : 1.0f;
    const LGuiColor yellow(220 * 257, 180 * 257, 0);
    LPaintSurface::TransformStackPush(context);
    for (uint64_t i = 0; i < nodes.size; ++i) {
        const KDObject* o = nodes[i] ? nodes[i]->object : nullptr;
        if (KDIsFigureMember(o)) {
            const auto* f = static_cast<const KDFigure*>(o);
            const float m = KDStrokeMargin(o), w = f->vHalfSize.x + m, h = f->vHalfSize.y + m;
            // The path is drawn in the figure's own frame, so the corners need no turning. Since
            // this transform also contains the zoom, the pen width is divided by the scale: at
            // scale 4 it is 0.5 units, which is 2 pixels on screen.
            LPaintSurface::TransformReset(context, f->GetFigureMatrix().Multiply(view).ToLMatrix());
            const LPointTemplate<float> corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            LGraphicsPath path;
            path.AddLines(corners, 4);
            path.CloseFigure();
            LPaintSurface::DrawPath(context, yellow, path, 2 / scale);
        } else if (KDIsConnectorMember(o)) {
            KDConnector* k = static_cast<KDConnector*>(nodes[i]->object);
            if (k->arPoints.size < 2) continue;
            // Stays in force to the end of this branch, so the arrow tails and the path are
            // computed from the same route.
            const KDDrawnRouteScope drawn(k);
            const Vec2<float> tailA = k->ComputeArrowTailA(k->ComputeArrowDirectionA());
            const Vec2<float> tailB = k->ComputeArrowTailB(k->ComputeArrowDirectionB());
            LGraphicsPath path;
            MakeConnectorPath(editor, path, k, tailA, tailB, Vec2<float>());
            LPaintSurface::TransformReset(context, view.ToLMatrix());
            const LGuiSolidBrush halo(LGuiColorAlpha(220 * 257, 180 * 257, 0, 120));
            // The halo reaches 2 pixels beyond each side of the line at any zoom. A connector
            // without a stroke counts as having width 0. Update grows the repaint area by the same
            // amount.
            LPaintSurface::DrawPath(context, halo, path, 4 / scale + (k->pStroke ? k->pStroke->fWidth : 0.0f));
        }
    }
    LPaintSurface::TransformStackPop(context);
    // Drawn after the members, so the frame and then the handles lie on top of their outlines. The
    // frame resets the transform by itself.
    KDDrawSelectionFrame(context, view, boxPosition, boxHalfSize, boxRotation);
    handles.Draw(editor, context, view);
}

// --- SelectFigureOperation ---

SelectFigureOperation* KDSelectFigureOperation(KDFigureNode* node)
{
    return new SelectFigureOperation(node);
}

// Only the body handle is enabled, so the figure can be selected and hit but offers no handle for
// resizing or turning.
SelectFigureOperation::SelectFigureOperation(KDFigureNode* node_) : handles(this, kKDHandleBody), node(node_) {}

// Without a figure the outputs stay as the caller set them. The half-size is the bare one, without
// the stroke margin that the group box adds.
void SelectFigureOperation::GetBox(Vec2<float>& position, Vec2<float>& halfSize, Rot2<float>& rotation) const
{
    const KDFigure* f = node ? node->Figure() : nullptr;
    if (!f) return;
    position = f->vPosition;
    halfSize = f->vHalfSize;
    rotation = f->rRotation;
}

bool SelectFigureOperation::TestOverlapPoint(const Vec2<float>& screenPoint, const Mat2<float>& view)
{
    return node && KDTestNodeOverlap(node, node->ComputeSceneBounds(), screenPoint, view);
}

// Accepts a press on the figure but starts no drag: the handle is only marked as current and the
// figure stays where it is. A press elsewhere ends the operation.
KDOperationState SelectFigureOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (!editor->view || !node) return kKDOperationFinish;
    handles.scale = KDWindowScale(editor);
    const Mat2<float> view = editor->view->GetViewTransform();
    handles.Update(editor->view, view);
    if (handles.currentHandle != 0) return kKDOperationKeep;
    if (handles.Enabled(kKDHandleBody) && TestOverlapPoint(point, view)) {
        handles.currentHandle = kKDHandleBody;
        return kKDOperationKeep;
    }
    return kKDOperationFinish;
}

KDOperationState SelectFigureOperation::EndMove(KDEditor*)
{
    handles.currentHandle = 0;
    return kKDOperationKeep;
}

void SelectFigureOperation::Update(KDEditor* editor)
{
    if (!editor->view || !node || !node->Figure()) return;
    handles.scale = KDWindowScale(editor);
    const Mat2<float> view = editor->view->GetViewTransform();
    handles.Update(editor->view, view);
    KDUpdateFigureArea(editor, node, view);
}

// This operation changes nothing in the figure, so there is nothing to put back, and Finish can
// simply call this.
void SelectFigureOperation::Cancel(KDEditor* editor)
{
    Update(editor);
    editor->ShowHints(nullptr);
    KDSetArrowCursor(editor);
}

void SelectFigureOperation::Finish(KDEditor* editor)
{
    Cancel(editor);
}

void SelectFigureOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    if (!node) return;
    handles.scale = KDWindowScale(editor);
    handles.Draw(editor, context, view);
}

// --- SelectGroupOperation ---

SelectGroupOperation* KDSelectGroupOperation(KDNode** nodes, unsigned int count)
{
    return new SelectGroupOperation(nodes, count);
}

SelectGroupOperation::SelectGroupOperation(KDNode** nodes_, unsigned int count) : handles(this, kKDHandleBody)
{
    SetNodes(nodes_, count);
}

// The same modifier rule as in the edit group operation, but a plain press on a member only marks
// the body handle. No snapshots are taken, since the locked members are not moved here.
KDOperationState SelectGroupOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    modifierPress = false;
    if (editor->IsModifierHeld(kKDGestureAdd) || editor->IsModifierHeld(kKDGestureToggle)) {
        modifierPress = true;
        return kKDOperationNotHandled;
    }
    if (!editor->view) return kKDOperationFinish;
    Update(editor);
    if (handles.currentHandle != 0) return kKDOperationKeep;
    if (!handles.Enabled(kKDHandleBody)) return kKDOperationFinish;
    if (TestOverlapPoint(point, editor->view->GetViewTransform())) {
        handles.currentHandle = kKDHandleBody;
        return kKDOperationKeep;
    }
    return kKDOperationFinish;
}

KDOperationState SelectGroupOperation::EndMove(KDEditor*)
{
    // A press made with a modifier did not choose a handle, so the current one is left alone.
    if (!modifierPress) handles.currentHandle = 0;
    return kKDOperationNotHandled;
}

void SelectGroupOperation::Update(KDEditor* editor)
{
    if (!editor->view) return;
    handles.scale = KDWindowScale(editor);
    const Mat2<float> view = editor->view->GetViewTransform();
    // Old area first, then the new box, then the new area. With the order reversed, the rectangle
    // of the previous frame would be lost before it was repainted.
    editor->view->UpdateScreenRect(lastScreenBox);
    ComputeBox();
    lastScreenBox = KDBoxScreenBounds(boxPosition, boxHalfSize, boxRotation, view);
    editor->view->UpdateScreenRect(lastScreenBox);
    handles.Update(editor->view, view);
}

void SelectGroupOperation::Cancel(KDEditor* editor)
{
    Finish(editor);
    editor->UpdateDocument();
}

void SelectGroupOperation::Finish(KDEditor* editor)
{
    Update(editor);
    editor->ShowHints(nullptr);
    KDSetArrowCursor(editor);
}

void SelectGroupOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    handles.scale = KDWindowScale(editor);
    KDDrawSelectionFrame(context, view, boxPosition, boxHalfSize, boxRotation);
    handles.Draw(editor, context, view);
}

// --- Anchor adjustment after a resize ---

static bool KDNearOne(float ratio)
{
    return std::fabs(ratio - 1) <= kKDTolerance;
}

// Appends one anchor through the document (which posts).
static void KDAppendAnchor(KDDocumentManager* document, KDSymbol* symbol, const Vec2<float>& p, unsigned mask)
{
    // The old count is the index of the new anchor. The list must grow before that slot can be
    // written.
    const unsigned n = symbol->GetAnchorCount();
    document->SetAnchorCount(symbol, n + 1);
    document->SetAnchor(symbol, n, p, mask);
}

static int64_t KDKeep32(int64_t v)
{
    // Keeps the low 32 bits and extends their sign. Small values such as 5 or -3 pass through,
    // while 2147483648 wraps to -2147483648. The added-anchor counters are stored in this range.
    return int64_t(int32_t(uint32_t(uint64_t(v))));
}

// The extremes of one coordinate over a list of anchors; they start at 0, so an edge beyond the
// centre's far side is never found.
template <class Get>
static void KDFindEdges(unsigned n, Get get, unsigned long& lowCount, unsigned long& highCount, float& low, float& high)
{
    low = high = 0;
    lowCount = highCount = 0;
    for (unsigned i = 0; i < n; ++i) {
        // A value near the current extreme adds to its count; a more extreme one replaces it and
        // starts again at 1. For -1, -1, 0, 1 this gives low -1 with count 2 and high 1 with count
        // 1. With no negative value, low stays 0 and counts the values near 0.
        const float v = get(i);
        if (KDNear(v, low))
            ++lowCount;
        else if (low > v) {
            low = v;
            lowCount = 1;
        }
        if (KDNear(v, high))
            ++highCount;
        else if (high < v) {
            high = v;
            highCount = 1;
        }
    }
}

void EditFigureOperation::FindTopBottomAnchor(KDSymbol& symbol, unsigned long& topCount, unsigned long& bottomCount,
                                              float& topY, float& bottomY)
{
    KDFindEdges(symbol.GetAnchorCount(), [&](unsigned i) { return symbol.GetAnchorPosition(i).y; }, topCount, bottomCount,
                topY, bottomY);
}

void EditFigureOperation::FindLeftRightAnchor(KDSymbol& symbol, unsigned long& leftCount, unsigned long& rightCount,
                                              float& leftX, float& rightX)
{
    KDFindEdges(symbol.GetAnchorCount(), [&](unsigned i) { return symbol.GetAnchorPosition(i).x; }, leftCount, rightCount,
                leftX, rightX);
}

// Does the same edge search as the two methods above, but on the symbol's stored anchors instead
// of its current ones. The result tells whether one of them lies in the centre.
bool EditFigureOperation::FindOriginalAnchor(KDSymbol& symbol, unsigned long& topCount, unsigned long& bottomCount,
                                             unsigned long& leftCount, unsigned long& rightCount, float& leftX,
                                             float& rightX, float& topY, float& bottomY)
{
    const LVector<KDAnchor>& stored = symbol.arOriginalAnchors;
    const unsigned n = unsigned(stored.size);
    KDFindEdges(n, [&](unsigned i) { return stored[i].position.y; }, topCount, bottomCount, topY, bottomY);
    KDFindEdges(n, [&](unsigned i) { return stored[i].position.x; }, leftCount, rightCount, leftX, rightX);
    for (unsigned i = 0; i < n; ++i)
        if (KDNear(stored[i].position, Vec2<float>(0, 0))) return true;
    return false;
}

// Fills low and high with the other coordinate of the anchors on the two edges, in anchor order.
template <class Get>
static void KDFillEdges(unsigned n, Get get, LSizedArray<float>& low, LSizedArray<float>& high, unsigned long lowCount,
                        unsigned long highCount, float lowAt, float highAt)
{
    // The counts come from KDFindEdges over the same anchors and serve as the capacity. The size
    // tests still matter: the comparison here is against the final extreme and, because of the
    // tolerance, could match more anchors than were counted on the way.
    low.SetArrayCapacity(lowCount);
    high.SetArrayCapacity(highCount);
    low.size = high.size = 0;
    for (unsigned i = 0; i < n; ++i) {
        const Vec2<float> p = get(i);  // (along the edge, across it)
        if (KDNear(p.y, lowAt) && low.size < lowCount) low[low.size++] = p.x;
        if (KDNear(p.y, highAt) && high.size < highCount) high[high.size++] = p.x;
    }
}

void EditFigureOperation::FillTopBottomAnchorArray(KDSymbol& symbol, LSizedArray<float>& topXs,
                                                   LSizedArray<float>& bottomXs, unsigned long topCount,
                                                   unsigned long bottomCount, float topY, float bottomY)
{
    KDFillEdges(symbol.GetAnchorCount(), [&](unsigned i) { return symbol.GetAnchorPosition(i); }, topXs, bottomXs,
                topCount, bottomCount, topY, bottomY);
}

void EditFigureOperation::FillLeftRightAnchorArray(KDSymbol& symbol, LSizedArray<float>& leftYs,
                                                   LSizedArray<float>& rightYs, unsigned long leftCount,
                                                   unsigned long rightCount, float leftX, float rightX)
{
    KDFillEdges(symbol.GetAnchorCount(),
                [&](unsigned i) {
                    const Vec2<float> p = symbol.GetAnchorPosition(i);
                    // The coordinates are swapped because KDFillEdges expects the position along
                    // the edge first and the one across it second.
                    return Vec2<float>(p.y, p.x);
                },
                leftYs, rightYs, leftCount, rightCount, leftX, rightX);
}

// Tells whether a new anchor may go to p, given in the symbol's own coordinates. Callers only test
// the result for null, which means refused.
KDSceneNode* EditFigureOperation::CheckAnchorPoint(KDEditor* editor, KDSymbol* symbol, Vec2<float> p)
{
    if (!editor->view || !symbol) return nullptr;
    const Mat2<float> view = editor->view->GetViewTransform();
    const Vec2<float> q = view.Transform(symbol->MapToDocument(p));
    if (!KDFinite(q)) return nullptr;
    for (unsigned i = 0; i < symbol->GetAnchorCount(); ++i) {
        const Vec2<float> a = view.Transform(symbol->GetSceneAnchor(i));
        // Closeness is measured in pixels, so the answer depends on the zoom. A candidate is
        // refused if an existing anchor lies within 10 pixels on both axes: one 8 pixels away
        // along an edge is too close, one 15 pixels away is not.
        if (std::fabs(a.x - q.x) <= 10 && std::fabs(a.y - q.y) <= 10) return nullptr;
    }
    return editor->view->GetOverlappingSymbol(q, nullptr);
}

// Records the current anchors as the anchors before the adjustment.
static void KDRecordAnchors(KDSymbol* symbol, LSizedArray<KDAnchorInfo>& out)
{
    const unsigned n = symbol->GetAnchorCount();
    out.SetArrayCapacity(n);
    out.size = n;
    for (unsigned i = 0; i < n; ++i) {
        out[i].position = symbol->GetAnchorPosition(i);
        out[i].direction = symbol->GetAnchorDirection(i);
        // The index is stored with the anchor so that CheckConnectedAnchors can look up the former
        // position of an attached end after the live list has changed.
        out[i].index = int32_t(i);
    }
}

int EditFigureOperation::AdjustAnchorPoints(KDEditor* editor, KDFigureInfo old)
{
    // Leftovers of an earlier resize are dropped first, because TakeAnchorCommand turns whatever
    // is in these members into an undo step. A removal command that was never taken is still owned
    // here and is deleted.
    anchorsBefore.SetArrayCapacity(0);
    anchorsBefore.size = 0;
    anchorConnectors.SetArrayCapacity(0);
    anchorConnectors.size = 0;
    delete anchorRemoval;
    anchorRemoval = nullptr;
    KDDocumentManager* document = editor->document;
    KDFigure* f = old.pFigure;
    // The old half-size is a divisor just below, so a flat figure leaves here, as does anything
    // that is not a symbol.
    if (!document || std::fabs(old.vHalfSize.x) <= kKDTolerance || std::fabs(old.vHalfSize.y) <= kKDTolerance || !f ||
        f->GetObjectType() != kKDObjectTypeSymbol) {
        editor->UpdateDocument();
        return 0;
    }
    auto* symbol = static_cast<KDSymbol*>(f);
    const Vec2<float> size = savedHalfSize;
    // savedHalfSize is treated as the size after the resize and old as the one before. If neither
    // axis changed, the anchors are left alone.
    if (KDNearOne(size.x / old.vHalfSize.x) && KDNearOne(size.y / old.vHalfSize.y)) return 0;
    // The original half-size is the divisor for the ratio, so a value near zero is replaced by
    // 0.1.
    const Vec2<float> ref(std::fabs(symbol->vOriginalHalfSize.x) <= kKDTolerance ? 0.1f : symbol->vOriginalHalfSize.x,
                          std::fabs(symbol->vOriginalHalfSize.y) <= kKDTolerance ? 0.1f : symbol->vOriginalHalfSize.y);
    if (symbol->GetAnchorCount() < 4) return 0;
    // Measured against the original size and not against the last one, so the number of anchors
    // follows the total growth. An original of (10, 10) and a size of (30, 10) give (3, 1).
    const Vec2<float> ratio(size.x / ref.x, size.y / ref.y);
    const LVector<KDAnchor>& stored = symbol->arOriginalAnchors;
    if (ratio.x < 1 && ratio.y < 1) {
        // Recorded, and the connectors re-attached by position, so that undo brings the added
        // anchors back and no end points past the list.
        KDRecordAnchors(symbol, anchorsBefore);
        document->SetAnchorCount(symbol, unsigned(stored.size));
        for (uint64_t i = 0; i < stored.size; ++i)
            document->SetAnchor(symbol, unsigned(i), stored[i].position, stored[i].direction);
        // The connectors are captured before UpdateAttachedConnectors gives their ends new anchor
        // indices. The same order is kept at the end of the general path.
        document->CaptureConnectors(anchorConnectors, symbol, false);
        LSizedArray<KDConnector*> attached;
        UpdateAttachedConnectors(editor, symbol, attached);
        return 0;
    }
    KDRecordAnchors(symbol, anchorsBefore);
    unsigned long sTop = 0, sBottom = 0, sLeft = 0, sRight = 0;
    float sLeftX = 0, sRightX = 0, sTopY = 0, sBottomY = 0;
    // The names beginning with s describe the edges of the stored anchors; those without it,
    // below, describe the current ones.
    const bool centre = FindOriginalAnchor(*symbol, sTop, sBottom, sLeft, sRight, sLeftX, sRightX, sTopY, sBottomY);
    unsigned long top = 0, bottom = 0, left = 0, right = 0;
    float topY = 0, bottomY = 0, leftX = 0, rightX = 0;
    LSizedArray<float> topXs, bottomXs, leftYs, rightYs;
    FindTopBottomAnchor(*symbol, top, bottom, topY, bottomY);
    FillTopBottomAnchorArray(*symbol, topXs, bottomXs, top, bottom, topY, bottomY);
    FindLeftRightAnchor(*symbol, left, right, leftX, rightX);
    FillLeftRightAnchorArray(*symbol, leftYs, rightYs, left, right, leftX, rightX);

    // A single anchor on one of the stored edges means the anchors do not form full rows and
    // columns, so the rebuild below does not apply. Such a symbol is adjusted only if it also has
    // an anchor halfway between two edges.
    if (sTop == 1 || sBottom == 1 || sLeft == 1 || sRight == 1) {
        // The corner midpoints need the first entry of two edge lists; an empty list has none.
        bool special = false;
        auto test = [&](bool have, float x, float y) {
            if (!have || special) return;
            for (uint64_t i = 0; i < stored.size && !special; ++i)
                if (KDNear(stored[i].position, Vec2<float>(x, y))) special = true;
        };
        const bool t = topXs.size > 0, b = bottomXs.size > 0, l = leftYs.size > 0, r = rightYs.size > 0;
        // The midpoint between the first anchor of one edge and the first of a neighbouring edge.
        // Top (0, -1) and left (-1, 0) give (-0.5, -0.5); a stored anchor at that place makes the
        // symbol special. The zeros stand in only to avoid reading an empty list, and test returns
        // before using them.
        test(t && l, (leftX + (t ? topXs[0] : 0)) / 2, (topY + (l ? leftYs[0] : 0)) / 2);
        test(b && l, (leftX + (b ? bottomXs[0] : 0)) / 2, ((l ? leftYs[0] : 0) + bottomY) / 2);
        test(t && r, ((t ? topXs[0] : 0) + rightX) / 2, (topY + (r ? rightYs[0] : 0)) / 2);
        test(b && r, ((b ? bottomXs[0] : 0) + rightX) / 2, ((r ? rightYs[0] : 0) + bottomY) / 2);
        if (special) return AdjustAnchorsForSpecialSymbol(editor, symbol, old);
        // Nothing was changed, so the record is dropped; otherwise TakeAnchorCommand would create
        // an undo step for it.
        anchorsBefore.SetArrayCapacity(0);
        anchorsBefore.size = 0;
        return 0;
    }

    // The general path: rows and columns rebuilt from the stored counts times the whole ratio.
    const auto kx = static_cast<unsigned long>(std::max(0.0f, std::floor(ratio.x)));
    const auto ky = static_cast<unsigned long>(std::max(0.0f, std::floor(ratio.y)));
    const unsigned long topTarget = std::max(sTop, sTop * kx), bottomTarget = std::max(sBottom, sBottom * kx);
    const unsigned long leftTarget = std::max(sLeft, sLeft * ky), rightTarget = std::max(sRight, sRight * ky);
    // The list is emptied and rebuilt from here on. The current edge positions had to be collected
    // before this, since the branches for an unchanged axis put them back.
    document->SetAnchorCount(symbol, 0);
    const unsigned centreCount = centre ? 1 : 0;
    if (centre) KDAppendAnchor(document, symbol, Vec2<float>(0, 0), kKDAnchorAny);
    auto tryAdd = [&](const Vec2<float>& p, unsigned mask) {
        if (CheckAnchorPoint(editor, symbol, p)) KDAppendAnchor(document, symbol, p, mask);
    };
    // N tries from +1 to -1 (rounded up to even: the repeated last try at -1 is refused).
    auto distribute = [&](unsigned long target, auto place) {
        // A target of 6 tries 1, 0.5, 0, -0.5, -1, -1, and a target of 3 becomes 4 and tries 1, 0,
        // -1, -1. For n = 2 the step would divide by zero, so -1 is set directly. A target of 0
        // tries nothing.
        const unsigned long n = target + (target & 1);
        float v = 1;
        for (unsigned long k = 0; k < n; ++k) {
            place(v);
            v = n == 2 ? -1.0f : std::clamp(v - 2.0f / float(n - 2), -1.0f, 1.0f);
        }
    };
    if (KDNearOne(ratio.x)) {
        for (uint64_t i = 0; i < topXs.size; ++i) tryAdd(Vec2<float>(topXs[i], topY), topXs[i] > 0 ? 6 : 5);
        for (uint64_t i = 0; i < bottomXs.size; ++i) tryAdd(Vec2<float>(bottomXs[i], bottomY), bottomXs[i] > 0 ? 10 : 9);
    } else {
        distribute(topTarget, [&](float x) { tryAdd(Vec2<float>(x, topY), x > 0 ? 6 : 5); });
        distribute(bottomTarget, [&](float x) { tryAdd(Vec2<float>(x, bottomY), x > 0 ? 10 : 9); });
        // The growth from the horizontal rows alone, so it must be taken before the columns are
        // added. With a centre anchor and 3 anchors each on top and bottom before, a count of 11
        // gives 11 - 1 - 3 - 3 = 4.
        addedAnchors1 = int64_t(symbol->GetAnchorCount()) - centreCount - int64_t(top) - int64_t(bottom);
    }
    if (KDNearOne(ratio.y)) {
        for (uint64_t i = 0; i < leftYs.size; ++i) tryAdd(Vec2<float>(leftX, leftYs[i]), leftYs[i] > 0 ? 9 : 5);
        for (uint64_t i = 0; i < rightYs.size; ++i) tryAdd(Vec2<float>(rightX, rightYs[i]), rightYs[i] > 0 ? 10 : 6);
    } else {
        // The columns begin and end at the corners, where the rows may already have put an anchor.
        // CheckAnchorPoint refuses the second one, so the corners are not doubled.
        distribute(leftTarget, [&](float y) { tryAdd(Vec2<float>(leftX, y), y > 0 ? 9 : 5); });
        distribute(rightTarget, [&](float y) { tryAdd(Vec2<float>(rightX, y), y > 0 ? 10 : 6); });
    }
    const int64_t finalCount = symbol->GetAnchorCount();
    // What the list has grown beyond the stored anchors and is not already counted in
    // addedAnchors1.
    addedAnchors2 = finalCount - int64_t(stored.size) - addedAnchors1;
    document->CaptureConnectors(anchorConnectors, symbol, false);
    LSizedArray<KDConnector*> attached;
    UpdateAttachedConnectors(editor, symbol, attached);
    if (uint64_t(finalCount) != anchorsBefore.size) {
        symbol->nAddedAnchors1 = KDKeep32(symbol->nAddedAnchors1 + addedAnchors1);
        symbol->nAddedAnchors2 = KDKeep32(symbol->nAddedAnchors2 + addedAnchors2);
    }
    editor->UpdateDocument();
    return 0;
}

int EditFigureOperation::AdjustAnchorsForSpecialSymbol(KDEditor* editor, KDSymbol* symbol, KDFigureInfo old)
{
    if (std::fabs(old.vHalfSize.x) <= kKDTolerance || std::fabs(old.vHalfSize.y) <= kKDTolerance) return 3;
    const Vec2<float> size = savedHalfSize;
    // New anchors come only when both half-sizes have at least doubled. From (10, 10) to (25, 15)
    // the height has not, so this goes to the removal instead, which decides for itself whether
    // there is anything to take away.
    if (size.x < 2 * old.vHalfSize.x || size.y < 2 * old.vHalfSize.y) {
        (void)DeleteAnchorPoints(editor, old);
        return 0;
    }
    KDDocumentManager* document = editor->document;
    const unsigned n = symbol->GetAnchorCount();
    LSizedArray<Vec2<float>> sorted(n, n);
    // Works on a sorted copy, since the symbol's own order is what the connectors' anchor indices
    // refer to. n is fixed here, so anchors appended below do not become midpoints or end points
    // in the same run.
    for (unsigned i = 0; i < n; ++i) sorted[i] = symbol->GetAnchorPosition(i);
    std::sort(sorted.data, sorted.data + n, [](const Vec2<float>& a, const Vec2<float>& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto present = [&](const Vec2<float>& p) {
        // Looks only at the anchors present before the loop. Those appended since are caught by
        // the 10 pixel test in CheckAnchorPoint.
        for (unsigned i = 0; i < n; ++i)
            if (KDNear(symbol->GetAnchorPosition(i), p)) return true;
        return false;
    };
    auto maskOf = [](const Vec2<float>& p) {
        unsigned mask = p.x < 0 ? kKDAnchorLeft : (p.x > 0 ? kKDAnchorRight : kKDAnchorAny);
        if (p.y < 0) mask |= kKDAnchorTop;
        if (p.y > 0) mask |= kKDAnchorBottom;
        return mask;
    };
    addedAnchors1 = addedAnchors2 = 0;
    // Starts at 1 because the first anchor in this order, leftmost and then smallest in y, cannot
    // lie halfway between two others.
    for (unsigned k = 1; k < n; ++k) {
        const Vec2<float> p = sorted[k];
        if (KDNear(p, Vec2<float>(0, 0))) continue;
        bool found = false;
        Vec2<float> a, b;
        for (unsigned i = 0; i < n && !found; ++i) {
            if (i == k) continue;
            for (unsigned j = i + 1; j < n && !found; ++j) {
                if (j == k) continue;
                // Looks for two other anchors with p exactly between them, which makes p the
                // middle of a straight side. The first pair found is used.
                if (KDNear(p, Vec2<float>((sorted[i].x + sorted[j].x) / 2, (sorted[i].y + sorted[j].y) / 2))) {
                    a = sorted[i];
                    b = sorted[j];
                    found = true;
                }
            }
        }
        if (!found) continue;
        // The sides are refined by halving. With a = (-1, 0), b = (0, -1) and p = (-0.5, -0.5),
        // the candidates are (-0.25, -0.75) toward b and (-0.75, -0.25) toward a.
        const Vec2<float> towardB((p.x + b.x) / 2, (p.y + b.y) / 2), towardA((p.x + a.x) / 2, (p.y + a.y) / 2);
        bool done = false;
        for (const Vec2<float>& q : {towardB, towardA}) {
            if (done) break;
            // An anchor already at a candidate place ends the work on this side, so if the one
            // toward b exists, the one toward a is not tried.
            if (present(q)) {
                done = true;
                continue;
            }
            if (CheckAnchorPoint(editor, symbol, q)) {
                KDAppendAnchor(document, symbol, q, maskOf(q));
                ++addedAnchors1;
            }
        }
    }
    // The totals add up over successive resizes. DeleteAnchorPoints reads them to know how many
    // anchors lie beyond the stored ones.
    symbol->nAddedAnchors1 = KDKeep32(symbol->nAddedAnchors1 + addedAnchors1);
    symbol->nAddedAnchors2 = KDKeep32(symbol->nAddedAnchors2 + addedAnchors2);
    return 0;
}

int EditFigureOperation::DeleteAnchorPoints(KDEditor* editor, KDFigureInfo old)
{
    auto* symbol = static_cast<KDSymbol*>(figure);
    KDDocumentManager* document = editor->document;
    const uint64_t n = symbol->arOriginalAnchors.size, m = symbol->GetAnchorCount();
    // Nothing was ever added (or the list is shorter than the stored one): the move is recorded
    // on its own.
    if (m <= n) {
        anchorsBefore.SetArrayCapacity(0);
        anchorsBefore.size = 0;
        return 0;
    }
    const float w = symbol->vHalfSize.x, h = symbol->vHalfSize.y;
    // Kept aside because the counters are set to zero below, while the undo command needs their
    // former values.
    const int64_t formerH = symbol->nAddedAnchors1, formerV = symbol->nAddedAnchors2;
    int64_t length = int64_t(m);
    {
        int64_t vertical = formerV;
        // An axis gives up its added anchors if the symbol has shrunk along it or is at most 12
        // there. With 12 anchors, 8 of them stored and 2 added per axis, a loss of height alone
        // leaves a length of 10.
        if (h <= 12 || h < old.vHalfSize.y) {
            length -= vertical;
            vertical = 0;
            symbol->nAddedAnchors2 = 0;
        }
        if (w <= 12 || w < old.vHalfSize.x) {
            for (int64_t i = int64_t(n); i < int64_t(n) + formerH && i + vertical < int64_t(m); ++i)
                document->SetAnchor(symbol, unsigned(i), symbol->GetAnchorPosition(unsigned(i + vertical)),
                                    symbol->GetAnchorDirection(unsigned(i + vertical)));
            symbol->nAddedAnchors1 = 0;
            length -= formerH;
        }
    }
    LSizedArray<KDConnector*> attached;
    // Must run after the counters are reset, since it derives the first slot free for reuse from
    // them, and before the list is cut, since it still reads and writes slots that are about to
    // go.
    const long kept = CheckConnectedAnchors(editor, attached, symbol);
    // Anchors still in use by connectors are added to what remains. With 8 stored anchors, both
    // half-sizes below 12 and one anchor kept, 9 stay.
    int64_t keep = kept + (w < 12 && h < 12 ? int64_t(n) : length);
    // Counts gone stale (an undo does not bring them back) never cut into the stored anchors.
    keep = std::clamp<int64_t>(keep, int64_t(n), int64_t(m));
    document->SetAnchorCount(symbol, unsigned(keep));
    // Recorded with the move as one step.
    anchorRemoval = KDDeleteMultiAnchorUndo(document, symbol, anchorsBefore, deletionConnectors, unsigned(keep), formerH,
                                            formerV);
    // The removal command now stands for this change. Emptying the record leaves nothing from
    // which a second anchor step could be built.
    anchorsBefore.SetArrayCapacity(0);
    anchorsBefore.size = 0;
    return 0;
}

void EditFigureOperation::UpdateAttachedConnectors(KDEditor* editor, KDSymbol* symbol,
                                                   LSizedArray<KDConnector*>& connectors)
{
    KDDocumentManager* document = editor->document;
    document->FindConnectors(symbol, connectors, false);
    const unsigned count = symbol->GetAnchorCount();
    for (uint64_t c = 0; c < connectors.size; ++c) {
        KDConnector* k = connectors[c];
        // Both ends are looked at, because a connector can start and finish on the same symbol.
        for (int end = 0; end < 2; ++end) {
            KDSymbol* s = end == 0 ? k->pSymbolA : k->pSymbolB;
            uint32_t& anchor = end == 0 ? k->nAnchorA : k->nAnchorB;
            if (s != symbol) continue;
            if (anchor >= anchorsBefore.size) break;
            const Vec2<float> was = anchorsBefore[anchor].position;
            unsigned found = count;
            // An almost exact match is searched through the whole list first, and only then one
            // within 0.2 on both axes, so a near neighbour earlier in the list cannot win over the
            // right anchor. A former (0.5, -1) finds (0.6, -1) in the second pass, but not (0.75,
            // -1).
            for (unsigned i = 0; i < count && found == count; ++i)
                if (KDNear(symbol->GetAnchorPosition(i), was)) found = i;
            for (unsigned i = 0; i < count && found == count; ++i) {
                const Vec2<float> p = symbol->GetAnchorPosition(i);
                if (std::fabs(p.x - was.x) < 0.2f && std::fabs(p.y - was.y) < 0.2f) found = i;
            }
            if (found == count) continue;
            anchor = found;
            k->nStates |= kKDStateChanged;
            document->bSaved = false;
        }
    }
}

long EditFigureOperation::CheckConnectedAnchors(KDEditor* editor, LSizedArray<KDConnector*>& connectors, KDSymbol* symbol)
{
    KDDocumentManager* document = editor->document;
    document->FindConnectors(symbol, connectors, false);
    deletionConnectors.SetArrayCapacity(connectors.size);
    deletionConnectors.size = connectors.size;
    // Captured before any end gets a new index, so the undo command receives the former
    // attachments.
    for (uint64_t c = 0; c < connectors.size; ++c) document->CaptureConnector(connectors[c], deletionConnectors[c]);
    const uint64_t n = symbol->arOriginalAnchors.size, m = symbol->GetAnchorCount();
    long kept = 0;
    for (uint64_t c = 0; c < connectors.size; ++c) {
        KDConnector* k = connectors[c];
        for (int end = 0; end < 2; ++end) {
            KDSymbol* s = end == 0 ? k->pSymbolA : k->pSymbolB;
            uint32_t& anchor = end == 0 ? k->nAnchorA : k->nAnchorB;
            // Ends on stored anchors need nothing, as those slots survive the cut. Only ends on
            // added anchors are moved.
            if (s != symbol || anchor == kKDNoAnchor || anchor < n) continue;
            const KDAnchorInfo* former = nullptr;
            // The former position is looked up in the record and not in the live list, whose slots
            // may have been overwritten for an earlier connector.
            for (uint64_t i = 0; i < anchorsBefore.size && !former; ++i)
                if (anchorsBefore[i].index >= 0 && uint32_t(anchorsBefore[i].index) == anchor) former = &anchorsBefore[i];
            if (!former || m == 0) continue;
            // The slot right behind everything that stays: the stored anchors, those kept so far
            // and the added ones still counted. With 8 stored, none kept and both counters at 0 it
            // is slot 8, then 9 after one is kept. It is limited to the end of the list.
            const uint64_t last = std::min<uint64_t>(n + uint64_t(kept) + uint64_t(std::max<int64_t>(0, symbol->nAddedAnchors1)) +
                                                         uint64_t(std::max<int64_t>(0, symbol->nAddedAnchors2)),
                                                     m - 1);
            // One past the last slot serves as the mark for nothing found.
            uint64_t target = last + 1;
            for (uint64_t j = n; j <= last && target > last; ++j) {
                if (j == anchor) continue;
                // If a slot that stays already has this position, the end is attached to it. Two
                // connectors on the same added anchor thus share one kept slot.
                if (KDNear(symbol->GetAnchorPosition(unsigned(j)), former->position)) target = j;
            }
            if (target > last) {
                // Otherwise the anchor is copied into the slot that survives the cut, and the
                // returned count makes DeleteAnchorPoints leave room for it.
                document->SetAnchor(symbol, unsigned(last), former->position, former->direction);
                ++kept;
                target = last;
            }
            anchor = uint32_t(target);
            k->nStates |= kKDStateChanged;
            document->bSaved = false;
        }
    }
    return kept;
}

// Hands the anchor part of the resize to the caller as an undo command, or null if there is none.
// A removal already prepared comes first; otherwise the command is built from the recorded anchors
// and connectors.
KDCommand* EditFigureOperation::TakeAnchorCommand(KDEditor* editor)
{
    if (anchorRemoval) {
        KDCommand* command = anchorRemoval;
        // The caller owns the command from here on. Without the reset, the next AdjustAnchorPoints
        // would delete it.
        anchorRemoval = nullptr;
        return command;
    }
    if (anchorsBefore.size == 0 || !figure || figure->GetObjectType() != kKDObjectTypeSymbol) return nullptr;
    LSizedArray<KDAnchor> before(anchorsBefore.size, anchorsBefore.size);
    for (uint64_t i = 0; i < anchorsBefore.size; ++i)
        before[i] = KDAnchor(anchorsBefore[i].position.x, anchorsBefore[i].position.y, anchorsBefore[i].direction);
    // Emptied once copied, so a second call does not produce the same step again.
    anchorsBefore.SetArrayCapacity(0);
    anchorsBefore.size = 0;
    return KDCreateMultiAnchorUndo(editor->document, static_cast<KDSymbol*>(figure), before, anchorConnectors);
}
