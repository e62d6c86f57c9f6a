// The transform handles and the edit figure operation.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commandfactory.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gen/variant.h"
#include "llib/graphics/image.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/richtexteditor.h"
#include "llib/gui/formattedtext.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"
#include "operationtypes_internal.h"
#include "stroke.h"
#include "symbol.h"

// --- Helpers ---

static const char kKDHintResize[] = "[Edit Figure] Click and Drag to resize";
static const char kKDHintRotate[] = "[Edit Figure] Click and Drag to rotate";
static const char kKDHintPivot[] = "[Edit Figure] Click and Drag to move the rotation center";
static const char kKDHintBody[] = "[Edit Figure] Click and Drag to move   [Edit Text] Double click";
static const char kKDHintNone[] = "[Edit Figure] Move the cursor to one of the handles";
static const char kKDHintLink[] =
    "[Edit Figure] Click and Drag to move   [Edit Text] Double click   [Hyperlink] Click to follow link";
static const char kKDHintOrthogonal[] =
    "[Move Figure] Hold the Shift key as you drag to limit movement to a straight line";

// Entry i here and entry i of kKDHandleSigns describe the same handle. ComputeScreenHandles,
// HitTest and Draw all index by i, so the two tables must be reordered together.
static const int kKDHandleCodes[8] = {kKDHandleTopLeft,    kKDHandleTop,    kKDHandleTopRight,   kKDHandleLeft,
                                      kKDHandleRight,      kKDHandleBottomLeft, kKDHandleBottom, kKDHandleBottomRight};
// Factors for the half size, with y growing downwards: the top right handle has (1, -1), so a half
// size of (50, 30) puts it at local (50, -30).
static const float kKDHandleSigns[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Zero counts as positive, so the result is never 0. Drag multiplies by it when it rebuilds a
// corner's second side, and a zero there would collapse that side.
static float KDSign(float v)
{
    return v < 0 ? -1.0f : 1.0f;
}

// r is half the side: r = 4 around (10, 10) gives the box from (6, 6) to (14, 14).
static LBoundingBox2T<float> KDSquare(const Vec2<float>& p, float r)
{
    return LBoundingBox2T<float>(p.x - r, p.y - r, p.x + r, p.y + r);
}

// The image of a numbered picture, loaded again while it is not valid.
static const LImageBuffer& KDHandleImage(LImageBuffer& buffer, int id)
{
    // A failed load is ignored here and tried again at the next call. Draw tests IsValid() before
    // it paints, so a missing picture leaves only a gap.
    if (!buffer.IsValid()) (void)LImage::LoadResource(buffer, id, LImage::EncodingPNG);
    return buffer;
}

static const LImageBuffer& GetRotateHandleImage()
{
    // A function static, so the picture is loaded at the first draw that needs it and then shared
    // by the handles of all the owner classes.
    static LImageBuffer image;
    return KDHandleImage(image, 729);
}

static const LImageBuffer& GetRotateHandleHotImage()
{
    static LImageBuffer image;
    return KDHandleImage(image, 730);
}

static const LImageBuffer& GetLockImage()
{
    static LImageBuffer image;
    return KDHandleImage(image, 731);
}

static LMatrix<float> KDTranslation(const Vec2<float>& p)
{
    LMatrix<float> m;
    m.m30 = p.x;
    m.m31 = p.y;
    return m;
}

static bool KDShowLockIcon()
{
    return LSVariantApp("VELLUMGRAPHShowlocksymboliconon", "VELLUMGRAPHShowlocksymboliconoff");
}

// --- KDTransformUI ---

template <class Owner>
void KDTransformUI<Owner>::ComputeScreenHandles(Vec2<float>* handles, Vec2<float>& pivotPoint,
                                                Vec2<float>& rotateHandle, const Mat2<float>& view) const
{
    // GetBox gives the centre p, the half size h and the rotation r. Points are multiplied from
    // the left, so m takes a point from the box's own axes to the document and then to the screen.
    // HitTest, Update and Draw all get their positions here, which keeps what is clicked,
    // repainted and drawn in the same place.
    Vec2<float> p, h;
    Rot2<float> r;
    owner->GetBox(p, h, r);
    const Mat2<float> m = Mat2<float>::FromRotationTranslation(r, p).Multiply(view);
    for (int i = 0; i < 8; ++i)
        handles[i] = m.Transform(Vec2<float>(kKDHandleSigns[i][0] * h.x, kKDHandleSigns[i][1] * h.y));
    // The pivot is kept as a fraction of the half size, so it follows the box when it is resized:
    // (0, 0) is the centre and (1, 1) the bottom right corner.
    const Vec2<float> local(pivot.x * h.x, pivot.y * h.y);
    pivotPoint = m.Transform(local);
    // The rotate handle lies one half height above the pivot, plus 20 scaled screen units that do
    // not grow with the zoom. The box's upward direction (0, -1) turns into (s, -c), hence the two
    // signs: without rotation (c = 1, s = 0) the handle goes 20 units straight up, after a quarter
    // turn (c = 0, s = 1) 20 units to the right.
    rotateHandle = m.Transform(Vec2<float>(local.x, local.y - h.y));
    rotateHandle.x += 20 * scale * r.s;
    rotateHandle.y -= 20 * scale * r.c;
}

// The order of the tests is the priority where areas overlap: rotate handle, pivot, the eight
// resize handles, then the body. The body comes last because it lies under the others and would
// otherwise swallow their clicks. 0 means nothing was hit.
template <class Owner>
int KDTransformUI<Owner>::HitTest(const Vec2<float>& q, const Mat2<float>& view) const
{
    Vec2<float> handles[8], pivotPoint, rotate;
    ComputeScreenHandles(handles, pivotPoint, rotate, view);
    const float s = scale;
    if (Enabled(kKDHandleRotate)) {
        const float dx = q.x - rotate.x, dy = q.y - rotate.y;
        if (dx * dx + dy * dy <= (8 * s) * (8 * s)) return kKDHandleRotate;
        // The pivot has no mask test of its own. It can be grabbed only while rotation is enabled,
        // which is also the only time Draw shows it.
        if (std::fabs(q.x - pivotPoint.x) <= 5 * s && std::fabs(q.y - pivotPoint.y) <= 5 * s) return kKDHandlePivot;
    }
    for (int i = 0; i < 8; ++i) {
        if (!Enabled(kKDHandleCodes[i])) continue;
        // The reach of 12.5 units to each side is much wider than the drawn square of 3, to make
        // the handle easy to catch. When two handles are closer together than 25 units their areas
        // overlap, and the earlier one in kKDHandleCodes wins.
        if (std::fabs(q.x - handles[i].x) <= 12.5f * s && std::fabs(q.y - handles[i].y) <= 12.5f * s)
            return kKDHandleCodes[i];
    }
    if (Enabled(kKDHandleBody) && owner->TestOverlapPoint(q, view)) return kKDHandleBody;
    return 0;
}

// Needs currentHandle to be set already. It stores the two points that Drag measures from, and
// their meaning depends on the handle: for resizing, fixedPoint is the corner or side that stays
// put and dragStart the pressed document point; for the body they mean something else, see below.
template <class Owner>
void KDTransformUI<Owner>::BeginDrag(KDEditor*, const Vec2<float>& screenPoint, const Mat2<float>& view)
{
    greatestDragDistance = 0;
    Vec2<float> p, h;
    Rot2<float> r;
    owner->GetBox(p, h, r);
    const Mat2<float> b = Mat2<float>::FromRotationTranslation(r, p);
    const Vec2<float> local = b.Multiply(view).InverseTransform(screenPoint);
    // The signs of the side opposite the press. With h = (50, 30) and a press at local (49, -29),
    // sx = -1 and sy = 1, so the held corner is (-50, 30), the bottom left one, while the top
    // right one is dragged.
    const float sx = local.x > 0 ? -1.0f : 1.0f, sy = local.y > 0 ? -1.0f : 1.0f;
    switch (currentHandle) {
    case kKDHandleTopLeft:
    case kKDHandleTopRight:
    case kKDHandleBottomLeft:
    case kKDHandleBottomRight:
        fixedPoint = b.Transform(Vec2<float>(sx * h.x, sy * h.y));
        dragStart = view.InverseTransform(screenPoint);
        break;
    case kKDHandleTop:
    case kKDHandleBottom:
        // Dragging a side holds the middle of the opposite side, so the box can grow along one
        // axis only and does not slip along the other.
        fixedPoint = b.Transform(Vec2<float>(0, sy * h.y));
        dragStart = view.InverseTransform(screenPoint);
        break;
    case kKDHandleLeft:
    case kKDHandleRight:
        fixedPoint = b.Transform(Vec2<float>(sx * h.x, 0));
        dragStart = view.InverseTransform(screenPoint);
        break;
    case kKDHandleBody:
        // For a move, dragStart is the old centre and fixedPoint the offset from the centre to the
        // cursor. Drag subtracts that offset, so the figure does not jump to centre itself under
        // the cursor.
        dragStart = p;
        fixedPoint = view.InverseTransform(screenPoint) - p;
        break;
    // Rotating and moving the pivot need no start point: Drag works both out from the current
    // cursor and the current box.
    default:
        break;
    }
}

// Each call works out the whole new box from the cursor and the points stored by BeginDrag, and
// hands it to the owner through ApplyMove, ApplyResize or ApplyRotation. Only the pivot is changed
// here directly. The owner's box is read again at every step, so anything the owner adjusted in
// the meantime is taken into account.
template <class Owner>
void KDTransformUI<Owner>::Drag(KDEditor* editor, const Vec2<float>& screenPoint, Vec2<float>& reference,
                                const Mat2<float>& view)
{
    if (currentHandle == 0) return;
    Vec2<float> q = view.InverseTransform(screenPoint);
    const bool snapping = KDIsSnapping(*editor);
    Vec2<float> p, h;
    Rot2<float> r;
    owner->GetBox(p, h, r);
    // The rotation without the translation, for turning a local offset into a document offset that
    // is then added to fixedPoint.
    const Mat2<float> rotation(r.c, r.s, -r.s, r.c, 0, 0);
    // Local vector of a document vector: the transpose of the rotation.
    auto toLocal = [&](const Vec2<float>& v) { return Vec2<float>(r.c * v.x + r.s * v.y, -r.s * v.x + r.c * v.y); };
    // Shared by the resize branches. It may move q to a snapped place, so it has to run before d
    // is computed from q.
    auto snapPoint = [&]() {
        const double dx = double(dragStart.x) - q.x, dy = double(dragStart.y) - q.y;
        // The largest distance reached, not the current one: it does not shrink when the cursor
        // comes back towards the start, so the snapping calls see how far the drag has ever gone.
        greatestDragDistance = std::max(greatestDragDistance, float(std::sqrt(dx * dx + dy * dy)));
        if (snapping) {
            editor->SmartSnapPoint(q, reference, greatestDragDistance, snap.snapped, snap.targets);
            snap.snapPoints[0] = snap.snapPoints[1] = q;
        } else {
            snap.snapped[0] = snap.snapped[1] = false;
        }
    };
    const int code = currentHandle;
    if (code == kKDHandleBody) {
        // The new centre with the grab offset kept. For a centre at (100, 100) pressed at (110,
        // 105), the offset is (10, 5), and a cursor at (150, 105) gives the centre (140, 100).
        Vec2<float> c = q - fixedPoint;
        const double dx = double(c.x) - dragStart.x, dy = double(c.y) - dragStart.y;
        greatestDragDistance = std::max(greatestDragDistance, float(std::sqrt(dx * dx + dy * dy)));
        // Half the width and height of the upright rectangle around the rotated box, since
        // snapping compares upright edges. With h = (40, 20) and a quarter turn (c = 0, s = 1), ex
        // is 20 and ey is 40.
        const float ex = std::max(std::fabs(r.c * h.x + r.s * h.y), std::fabs(r.c * h.x - r.s * h.y));
        const float ey = std::max(std::fabs(r.s * h.x - r.c * h.y), std::fabs(r.s * h.x + r.c * h.y));
        const Vec2<float> unsnapped = c;
        editor->SmartSnap(c, reference, Vec2<float>(ex, ey), greatestDragDistance, snap.snapped, snap.snapPoints,
                          snap.targets);
        // The snap points belong to the position before snapping. Adding the shift that SmartSnap
        // applied to c makes the lines touch the figure where it ends up.
        if (snap.snapped[0]) snap.snapPoints[0] = snap.snapPoints[0] + (c - unsnapped);
        if (snap.snapped[1]) snap.snapPoints[1] = snap.snapPoints[1] + (c - unsnapped);
        if (KDIsSnappingOrthogonal(*editor)) {
            // The axis is chosen once, from the larger movement so far, and kept while the
            // orthogonal mode lasts; choosing at every step would make the figure flip between the
            // axes. An offset of (3, 10) sets lockX, so x stays at the reference and the figure
            // moves vertically. Equal distances set lockY.
            if (!lockX && !lockY) {
                if (std::fabs(c.x - reference.x) < std::fabs(c.y - reference.y))
                    lockX = true;
                else
                    lockY = true;
                if (editor->mainWindow && editor->mainWindow->nativeWindow)
                    editor->mainWindow->ShowHints(kKDHintOrthogonal);
            }
            if (lockX)
                c.x = reference.x;
            else if (lockY)
                c.y = reference.y;
        } else {
            // Leaving the orthogonal mode forgets the axis, so entering it again in the same drag
            // chooses afresh.
            lockX = lockY = false;
        }
        owner->ApplyMove(editor, c);
        return;
    }
    // The handle codes are tested as bits, so one mask covers a group of handles. The same masks
    // below pick the side on which a corner lies.
    if (code & (kKDHandleTopLeft | kKDHandleTopRight | kKDHandleBottomLeft | kKDHandleBottomRight)) {
        snapPoint();
        // Half the diagonal from the held corner to the cursor, in the box's own axes. Its
        // absolute values are the new half size, and fixedPoint plus d turned back is the new
        // centre, so the held corner stays where it is.
        Vec2<float> d = toLocal((q - fixedPoint) * 0.5f);
        // Each corner is kept on its own side of the held one, at least kKDMinHalfSize away.
        // Dragging past the held corner therefore stops at the smallest size and does not mirror
        // the figure.
        if (code & (kKDHandleTopLeft | kKDHandleBottomLeft)) d.x = std::min(d.x, -kKDMinHalfSize);
        if (code & (kKDHandleTopRight | kKDHandleBottomRight)) d.x = std::max(d.x, kKDMinHalfSize);
        if (code & (kKDHandleTopLeft | kKDHandleTopRight)) d.y = std::min(d.y, -kKDMinHalfSize);
        if (code & (kKDHandleBottomLeft | kKDHandleBottomRight)) d.y = std::max(d.y, kKDMinHalfSize);
        const float w = KDDivisor(h.x), hh = KDDivisor(h.y);
        // Corners keep the proportions: the axis that grew by the larger factor decides and the
        // other follows. With h = (40, 20) and d = (60, 25) the factors are 1.5 and 1.25, so d.y
        // becomes 30 and the new half size is (60, 30). KDSign keeps the direction of the side
        // that is replaced.
        const float fx = std::fabs(d.x) / w, fy = std::fabs(d.y) / hh;
        if (fx > fy)
            d.y = KDSign(d.y) * hh * fx;
        else
            d.x = KDSign(d.x) * w * fy;
        owner->ApplyResize(editor, Vec2<float>(std::fabs(d.x), std::fabs(d.y)), fixedPoint + rotation.Transform(d));
        return;
    }
    // Only the component across the dragged side is used; moving the cursor along the side changes
    // nothing. The half width h.x is passed on as it is.
    if (code & (kKDHandleTop | kKDHandleBottom)) {
        snapPoint();
        Vec2<float> d = toLocal((q - fixedPoint) * 0.5f);
        d.y = code == kKDHandleBottom ? std::max(d.y, kKDMinHalfSize) : std::min(d.y, -kKDMinHalfSize);
        owner->ApplyResize(editor, Vec2<float>(h.x, std::fabs(d.y)), fixedPoint + rotation.Transform(Vec2<float>(0, d.y)));
        return;
    }
    if (code & (kKDHandleLeft | kKDHandleRight)) {
        snapPoint();
        Vec2<float> d = toLocal((q - fixedPoint) * 0.5f);
        d.x = code == kKDHandleRight ? std::max(d.x, kKDMinHalfSize) : std::min(d.x, -kKDMinHalfSize);
        owner->ApplyResize(editor, Vec2<float>(std::fabs(d.x), h.y), fixedPoint + rotation.Transform(Vec2<float>(d.x, 0)));
        return;
    }
    const Mat2<float> b = Mat2<float>::FromRotationTranslation(r, p);
    if (code == kKDHandleRotate) {
        // The pivot in document coordinates, the point that has to stay still while the figure
        // turns.
        const Vec2<float> g = b.Transform(Vec2<float>(pivot.x * h.x, pivot.y * h.y));
        Vec2<float> d = q - g;
        const float len2 = d.x * d.x + d.y * d.y;
        // With the cursor on the pivot there is no direction to normalise, and dividing by the
        // length would divide by zero. A fixed direction to the right is used instead.
        if (len2 >= -kKDTolerance && len2 <= kKDTolerance) {
            d = Vec2<float>(1, 0);
        } else {
            const float len = std::sqrt(len2);
            d = Vec2<float>(d.x / len, d.y / len);
        }
        // The rotation that turns the upward direction towards the cursor, because the handle sits
        // above the pivot. A cursor straight above, d = (0, -1), gives c2 = 1 and s2 = 0, no
        // rotation; one to the right, d = (1, 0), gives c2 = 0 and s2 = 1, a quarter turn.
        float c2 = -d.y, s2 = d.x;
        // The absolute angle is rounded, not the change since the press, so a figure that started
        // at an odd angle also lands on a multiple of the step. With a 45 degree step, 100 degrees
        // gives t = 2.22, n = 2 and so 90 degrees. The clamp to at least 1 keeps the step from
        // being zero in the division.
        if (snapping) {
            double theta = std::atan2(double(s2), double(c2));
            theta = std::fmod(float(theta), 6.2831855f);
            if (theta < 0) theta += 6.2831855f;
            const int degrees = editor->mainWindow ? std::clamp(editor->mainWindow->snapAngle, 1, 360) : 45;
            const double step = double(degrees) / 180.0 * M_PI;
            const double t = theta / step;
            const double n = t >= 0 ? std::floor(t + 0.5) : std::ceil(t - 0.5);
            c2 = float(std::cos(n * step));
            s2 = float(std::sin(n * step));
        }
        // The inverse of the present rotation: the conjugate divided by the squared length. A
        // rotation of almost zero length cannot be inverted and counts as none.
        const float rr = r.c * r.c + r.s * r.s;
        float ic = 1, is = 0;
        if (!(rr >= -kKDTolerance && rr <= kKDTolerance)) {
            ic = r.c / rr;
            is = -r.s / rr;
        }
        if (std::fabs(1 - (c2 * c2 + s2 * s2)) > kKDTolerance) return;
        // The turn from the present rotation to the new one, as the product of the new one and the
        // inverse. The owner needs the new absolute rotation, but the centre has to be moved by
        // this difference.
        const float dc = c2 * ic - s2 * is, ds = c2 * is + s2 * ic;
        if (std::fabs(1 - (dc * dc + ds * ds)) > kKDTolerance) return;
        // The centre circles the pivot by the difference. For a centre 10 to the left of the
        // pivot, off = (-10, 0), a quarter turn (dc = 0, ds = 1) gives g + (0, -10). With the
        // pivot in the centre off is zero and the centre stays.
        const Vec2<float> off = p - g;
        const Vec2<float> centre(g.x + dc * off.x - ds * off.y, g.y + ds * off.x + dc * off.y);
        owner->ApplyRotation(editor, Rot2<float>(c2, s2), centre);
        return;
    }
    if (code == kKDHandlePivot) {
        // Only the stored fraction changes and the owner is not told, so moving the pivot leaves
        // the figure as it is. With h = (50, 30), a local point (25, -30) is kept as (0.5, -1).
        editor->Snap(q);
        const Vec2<float> local = b.InverseTransform(q);
        pivot = Vec2<float>(local.x / KDDivisor(h.x), local.y / KDDivisor(h.y));
    }
}

// Marks the areas of the handles for repainting and draws nothing itself. The areas come from the
// present box, so callers run it before a change for the old place and again afterwards for the
// new one; leaving out either call leaves stale handles on the screen or new ones missing.
template <class Owner>
void KDTransformUI<Owner>::Update(KDNavigationView* view, const Mat2<float>& viewMatrix)
{
    if (!view) return;
    Vec2<float> handles[8], pivotPoint, rotate;
    ComputeScreenHandles(handles, pivotPoint, rotate, viewMatrix);
    const float s = scale;
    // One unit wider than the squares Draw fills, so that the frame around them is covered too.
    for (const Vec2<float>& h : handles) view->UpdateScreenRect(KDSquare(h, 4 * s));
    // The lock icon is painted at the rotate handle's place when rotation is disabled, so that
    // area has to be refreshed in this case as well.
    if (Enabled(kKDHandleRotate) || KDShowLockIcon()) {
        view->UpdateScreenRect(KDSquare(pivotPoint, 5 * s + 2));
        view->UpdateScreenRect(KDSquare(rotate, 8 * s));
    }
    KDUpdateSnapLines(*view, viewMatrix, snap);
}

template <class Owner>
void KDTransformUI<Owner>::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    Vec2<float> handles[8], pivotPoint, rotate;
    ComputeScreenHandles(handles, pivotPoint, rotate, view);
    const float s = scale;
    // 8-bit channels widened to the 16-bit colour.
    const LGuiColorRef orange(0xFFFF, 200 * 257, 0), black(0, 0, 0), white(0xFFFF, 0xFFFF, 0xFFFF),
        grey(150 * 257, 150 * 257, 150 * 257);
    // TransformReset replaces the current transform for each handle. The push and the pop at the
    // end give the caller's transform back, and the snap lines are drawn after the pop.
    LPaintSurface::TransformStackPush(context);
    for (int i = 0; i < 8; ++i) {
        LPaintSurface::TransformReset(context, KDTranslation(handles[i]));
        if (Enabled(kKDHandleCodes[i])) {
            LPaintSurface::FillRectAA(context, white, -3 * s, -3 * s, 6 * s, 6 * s);
            LPaintSurface::DrawFrameAA(context, currentHandle == kKDHandleCodes[i] ? orange : black, -3 * s, -3 * s,
                                       6 * s, 6 * s, s);
        } else {
            // A disabled handle is still drawn, in grey with a white frame, although HitTest
            // passes over it.
            LPaintSurface::FillRectAA(context, grey, -3 * s, -3 * s, 6 * s, 6 * s);
            LPaintSurface::DrawFrameAA(context, white, -3 * s, -3 * s, 6 * s, 6 * s, s);
        }
    }
    if (Enabled(kKDHandleRotate)) {
        LPaintSurface::TransformReset(context, KDTranslation(pivotPoint));
        const LGuiColorRef cross = currentHandle == kKDHandlePivot ? orange : black;
        // The wide white lines go first and the thin cross on top of them, which leaves a white
        // rim and keeps the cross visible on dark figures.
        LPaintSurface::DrawLineAA(context, white, 0, -5 * s, 0, 5 * s, 3);
        LPaintSurface::DrawLineAA(context, white, -5 * s, 0, 5 * s, 0, 3);
        LPaintSurface::DrawLineAA(context, cross, 0, -5 * s, 0, 5 * s, 1);
        LPaintSurface::DrawLineAA(context, cross, -5 * s, 0, 5 * s, 0, 1);
        LPaintSurface::TransformReset(context);
        const LImageBuffer& image = currentHandle == kKDHandleRotate ? GetRotateHandleHotImage() : GetRotateHandleImage();
        // Truncated to whole units so that the picture is not blurred by lying between pixels.
        if (image.IsValid())
            LPaintSurface::DrawImage(context, image, std::trunc(rotate.x - 8 * s), std::trunc(rotate.y - 8 * s),
                                     std::trunc(16 * s), std::trunc(16 * s), 1, LImageInterpolationDefault);
    } else if (KDShowLockIcon()) {
        LPaintSurface::TransformReset(context);
        const LImageBuffer& image = GetLockImage();
        if (image.IsValid())
            LPaintSurface::DrawImage(context, image, std::trunc(rotate.x - 8 * s), std::trunc(rotate.y - 8 * s),
                                     float(image.GetWidthPixels()), float(image.heightPixels), 1, LImageInterpolationDefault);
    }
    LPaintSurface::TransformStackPop(context);
    if (KDIsSnapping(*editor)) KDDrawSnapLines(context, view, snap);
}

// The template's bodies are in a source file, so other sources can link only to the versions
// instantiated here. A new owner class needs its own line, and has to offer GetBox,
// TestOverlapPoint, ApplyMove, ApplyResize and ApplyRotation.
template class KDTransformUI<EditFigureOperation>;
template class KDTransformUI<EditGroupOperation>;
template class KDTransformUI<SelectFigureOperation>;
template class KDTransformUI<SelectGroupOperation>;

// --- EditFigureOperation ---

EditFigureOperation* KDEditFigureOperation(KDFigureNode* node, unsigned handleMask)
{
    return new EditFigureOperation(node, handleMask);
}

// A null node leaves figure null, and the methods test for that before they work on it. The saved
// box is the state of the last finished step: EndMove and EndKeyMove compare with it and build the
// undo command from it, and Cancel returns to it.
EditFigureOperation::EditFigureOperation(KDFigureNode* node_, unsigned handleMask)
    : handles(this, handleMask), node(node_), figure(node_ ? node_->Figure() : nullptr)
{
    if (!figure) return;
    savedPosition = figure->vPosition;
    savedHalfSize = figure->vHalfSize;
    savedRotation = figure->rRotation;
}

EditFigureOperation::~EditFigureOperation()
{
    FreeBackups();
    delete anchorRemoval;
}

// The text copies are owned and deleted; the entries of children only point to objects of the
// document and are just forgotten. Null entries in childTexts are normal, and deleting null does
// nothing.
void EditFigureOperation::FreeBackups()
{
    delete backupText;
    backupText = nullptr;
    for (uint64_t i = 0; i < childTexts.size; ++i) delete childTexts[i];
    childTexts.SetArrayCapacity(0);
    childTexts.size = 0;
    children.SetArrayCapacity(0);
    children.size = 0;
}

// Without a figure the arguments are left as the caller set them.
void EditFigureOperation::GetBox(Vec2<float>& position, Vec2<float>& halfSize, Rot2<float>& rotation) const
{
    if (!figure) return;
    position = figure->vPosition;
    halfSize = figure->vHalfSize;
    rotation = figure->rRotation;
}

bool EditFigureOperation::TestOverlapPoint(const Vec2<float>& screenPoint, const Mat2<float>& view)
{
    return node && KDTestNodeOverlap(node, node->ComputeSceneBounds(), screenPoint, view);
}

// Carried figures are moved by the whole distance from savedPosition, not by the last step,
// because MoveCarried starts from their stored positions each time. A centre that is not finite is
// dropped, so it never reaches the document.
void EditFigureOperation::ApplyMove(KDEditor* editor, const Vec2<float>& centre)
{
    if (!figure || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    figure->vPosition = centre;
    KDMarkMoved(editor->document, figure);
    MoveCarried(editor, centre - savedPosition);
}

// --- A pool carrying what lies in its lanes ---

// Whether the point lies in one of the pool's lane fields (its children that are not name cells).
static bool KDInLane(const KDFigure* pool, const Vec2<float>& p)
{
    for (const KDObject* c = pool->pFirstChild; c; c = c->pNextSibling) {
        if (c->nSwimlaneRole != 0 || !KDIsFigureType(c->GetObjectType())) continue;
        const auto* field = static_cast<const KDFigure*>(c);
        // The point is taken into the lane's own axes, where the test is a plain comparison with
        // the half size, also for a rotated pool. The borders count as inside.
        const Vec2<float> q = field->GetFigureMatrix().InverseTransform(p);
        if (std::fabs(q.x) <= field->vHalfSize.x && std::fabs(q.y) <= field->vHalfSize.y) return true;
    }
    return false;
}

// An object counts as within itself, which TakeCarried relies on for connectors attached directly
// to the pool or to a carried figure. A null object is within nothing.
static bool KDIsWithin(const KDObject* o, const KDObject* ancestor)
{
    for (; o; o = o->pParent)
        if (o == ancestor) return true;
    return false;
}

// Collects what moves along with a pool, together with its starting place. It has to run before
// the first step of a drag or key move, as the stored positions and routes are the base for
// MoveCarried, for undo and for Cancel. For a figure that is not a pool lying directly in the
// document the lists just stay empty.
void EditFigureOperation::TakeCarried(KDEditor* editor)
{
    carried.clear();
    carriedRoutes.clear();
    carriedConnectors.SetArrayCapacity(0);
    carriedConnectors.size = 0;
    KDDocumentManager* document = editor->document;
    if (!document || figure->nSwimlaneRole != 1 || figure->pParent != document) return;
    for (KDObject* o = document->pFirstChild; o; o = o->pNextSibling) {
        // Locked figures stay where they are, and so do those for which HasLink() is true. Groups
        // are left out below.
        if (o == figure || o->bLocked || o->HasLink()) continue;
        const int type = o->GetObjectType();
        if (!KDIsFigureType(type) || type == kKDObjectTypeGroup) continue;
        auto* f = static_cast<KDFigure*>(o);
        // The centre alone decides: a figure that sticks out of the lane is carried as long as its
        // centre lies inside.
        if (KDInLane(figure, f->vPosition)) carried.push_back(Carried{f, f->vPosition});
    }
    if (carried.empty()) return;
    // Tells whether one end of a connector goes along: an attached end if its symbol is in the
    // pool or in a carried figure, a free end if its point lies in a lane.
    auto carriedEnd = [&](const KDSymbol* symbol, const Vec2<float>& at) {
        if (!symbol) return KDInLane(figure, at);
        if (KDIsWithin(symbol, figure)) return true;
        for (const Carried& c : carried)
            if (KDIsWithin(symbol, c.figure)) return true;
        return false;
    };
    for (KDObject* o = document->pFirstChild; o; o = o->pNextSibling) {
        if (o->GetObjectType() != kKDObjectTypeConnector || o->bLocked) continue;
        auto* k = static_cast<KDConnector*>(o);
        const uint64_t n = k->arPoints.size;
        // The whole route is shifted only when both ends go along. A connector with just one end
        // in the pool is left out, since shifting it all would tear off its other end.
        if (n < 2 || !carriedEnd(k->pSymbolA, k->arPoints[0]) || !carriedEnd(k->pSymbolB, k->arPoints[n - 1])) continue;
        // The points are copied because the connector's own points change during the drag.
        carriedRoutes.emplace_back(k, std::vector<Vec2<float>>(k->arPoints.data, k->arPoints.data + n));
    }
    document->CaptureConnectors(carriedConnectors, nullptr, false);
}

// d is counted from the start of the drag and added to the stored places, so repeated calls do not
// add up: from (100, 50), the calls with (30, 0) and then (40, 0) end at (140, 50). A zero d puts
// everything back, which RestoreCarried uses.
void EditFigureOperation::MoveCarried(KDEditor* editor, const Vec2<float>& d)
{
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    for (const Carried& c : carried) {
        c.figure->vPosition = c.from + d;
        KDMarkMoved(editor->document, c.figure);
    }
    for (const auto& route : carriedRoutes) {
        KDConnector* k = route.first;
        // Bounded by both counts, because the connector may have been given another number of
        // points since its route was copied.
        for (size_t j = 0; j < route.second.size() && j < k->arPoints.size; ++j)
            editor->document->SetConnectorPoint(k, unsigned(j), route.second[j] + d);
    }
}

// The figures go back first and the captured connectors after them, so that the captured routes
// have the last word. The result tells Cancel whether the connectors have been dealt with here.
bool EditFigureOperation::RestoreCarried(KDEditor* editor)
{
    if (carried.empty()) return false;
    MoveCarried(editor, Vec2<float>(0, 0));
    for (uint64_t i = 0; i < carriedConnectors.size; ++i)
        if (carriedConnectors[i].pConnector) editor->document->RestoreConnector(carriedConnectors[i]);
    carried.clear();
    carriedRoutes.clear();
    return true;
}

// Builds one command for the pool and all it carried, so a single undo returns them together. Null
// means that nothing was carried, and the caller then makes a command for the figure alone. The
// lists are emptied, ready for the next move.
KDCommand* EditFigureOperation::TakeCarryCommand(KDEditor* editor, const Vec2<float>& oldPosition,
                                                 const Vec2<float>& oldHalfSize, const Rot2<float>& oldRotation)
{
    if (carried.empty()) return nullptr;
    // Frame 0 is the pool and frame i belongs to carried[i - 1]; two carried figures make three
    // frames. The frames hold the state before the move.
    const uint64_t n = 1 + carried.size();
    LSizedArray<KDFigureInfo> frames(n, n);
    frames[0].pFigure = figure;
    frames[0].vPosition = oldPosition;
    frames[0].vHalfSize = oldHalfSize;
    frames[0].vRotation = Vec2<float>(oldRotation.c, oldRotation.s);
    for (uint64_t i = 1; i < n; ++i) {
        KDFigure* f = carried[i - 1].figure;
        frames[i].pFigure = f;
        frames[i].vPosition = carried[i - 1].from;
        // Carried figures were only shifted, so their present size and rotation are also the old
        // ones and need no stored copy.
        frames[i].vHalfSize = f->vHalfSize;
        frames[i].vRotation = Vec2<float>(f->rRotation.c, f->rRotation.s);
    }
    KDCommand* command = KDEditGroupTransformationUndo(editor->document, frames, carriedConnectors, nullptr);
    carried.clear();
    carriedRoutes.clear();
    carriedConnectors.SetArrayCapacity(0);
    carriedConnectors.size = 0;
    return command;
}

void EditFigureOperation::ApplyResize(KDEditor* editor, const Vec2<float>& halfSize, const Vec2<float>& centre)
{
    if (!figure) return;
    Vec2<float> size = halfSize;
    // With locked dimensions both sides take one factor, the one further from 1. Dragging only the
    // right side so that fx = 1.2 and fy = 1 scales the height by 1.2 too. The centre still comes
    // from the caller.
    if (figure->IsDimensionLocked()) {
        const float fx = size.x / KDDivisor(figure->vHalfSize.x), fy = size.y / KDDivisor(figure->vHalfSize.y);
        const float factor = std::fabs(1 - fy) < std::fabs(1 - fx) ? fx : fy;
        size = Vec2<float>(KDDivisor(figure->vHalfSize.x) * factor, KDDivisor(figure->vHalfSize.y) * factor);
    }
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;
    figure->SetHalfSize(size);
    KDMarkResized(editor->document, figure);
    figure->vPosition = centre;
    KDMarkMoved(editor->document, figure);
    // Remembered so that Moving can tell whether laying out the document shifted the figure after
    // this step.
    resizedCentre = centre;
    resized = true;
}

void EditFigureOperation::ApplyRotation(KDEditor* editor, const Rot2<float>& rotation, const Vec2<float>& centre)
{
    // When SetRotation refuses the rotation the centre stays too, as it was computed for the new
    // angle.
    if (!figure || !figure->SetRotation(rotation)) return;
    KDMarkRotated(editor->document, figure);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    figure->vPosition = centre;
    KDMarkMoved(editor->document, figure);
}

// Also refreshes handles.scale, so calling it before HitTest or Update keeps the handle sizes in
// step with the window. editor->view must not be null; the callers test it.
Mat2<float> EditFigureOperation::ViewMatrix(KDEditor* editor)
{
    handles.scale = KDWindowScale(editor);
    return editor->view->GetViewTransform();
}

void EditFigureOperation::UpdateHandles(KDEditor* editor)
{
    if (!figure || !editor->view) return;
    const Mat2<float> view = ViewMatrix(editor);
    handles.Update(editor->view, view);
}

void EditFigureOperation::ShowHint(KDEditor* editor, const char* text)
{
    KDShowOperationHint(editor, text);
}

void EditFigureOperation::SetArrowCursor(KDEditor* editor)
{
    KDSetArrowCursor(editor);
}

// Keeps the connectors as they are before the move, for the undo command and for Cancel. It
// therefore has to run before the figure is changed.
void EditFigureOperation::CaptureConnectors(KDEditor* editor)
{
    if (!figure || !editor->document || !KDIsFigureType(figure->GetObjectType())) return;
    editor->document->CaptureConnectors(capturedConnectors, static_cast<KDSymbol*>(figure), true);
}

static const char* KDHandleHint(int code)
{
    // A range test: it needs the eight resize codes to lie between these two, and the rotate,
    // pivot and body codes outside.
    if (code >= kKDHandleTopLeft && code <= kKDHandleBottomRight) return kKDHintResize;
    if (code == kKDHandleRotate) return kKDHintRotate;
    if (code == kKDHandlePivot) return kKDHintPivot;
    if (code == kKDHandleBody) return kKDHintBody;
    return kKDHintNone;
}

// Without a drag it only finds the handle under the cursor and sets the hint and the cursor.
// During a drag it applies one step: repaint the old place, move through handles.Drag, repaint the
// new place, rescale the texts and update the document.
KDOperationState EditFigureOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    if (!figure || !editor->view) return kKDOperationKeep;
    const Mat2<float> view = ViewMatrix(editor);
    if (!dragging) {
        const int code = handles.HitTest(point, view);
        if (code != handles.currentHandle) {
            ShowHint(editor, KDHandleHint(code));
            UpdateHandles(editor);
            handles.currentHandle = code;
            figure->nHandleState = code;
            UpdateHandles(editor);
        }
        HandleHyperlinkCursorMovement(editor, point);
        return kKDOperationKeep;
    }
    if (stillAtPressPoint) {
        // A small dead zone, so that a click with a trembling hand does not move the figure. After
        // a press at (100, 100), a cursor at (103, 100) does nothing and one at (104, 100) starts
        // the drag. Once left, the zone no longer applies, even if the cursor returns to it.
        if (std::fabs(point.x - pressPoint.x) <= 3 && std::fabs(point.y - pressPoint.y) <= 3) return kKDOperationKeep;
        stillAtPressPoint = false;
    }
    // Kept for EndMove, which deletes the figure if this is still set when the button is released.
    dropToDelete = KDDragCursor(editor, point, handles.currentHandle);
    UpdateHandles(editor);
    // A figure laid out again after a step (a class keeps its top edge as its height follows its
    // compartments) may have moved since: the held side goes with it.
    if (resized && (handles.currentHandle & (kKDHandleLeft | kKDHandleRight)))
        handles.fixedPoint = handles.fixedPoint + (figure->vPosition - resizedCentre);
    // A copy, as Drag takes the reference point by a reference that is not const and savedPosition
    // must stay unchanged for undo and Cancel.
    Vec2<float> reference = savedPosition;
    handles.Drag(editor, point, reference, view);
    UpdateHandles(editor);
    figure->nHandleState = handles.currentHandle;
    // Each step scales from the copy made at the press, not from the text of the last step.
    // Otherwise the factors would multiply during the drag.
    if (backupText && AutoResizeText(editor, figure, figure->vHalfSize, *backupText)) textChanged = true;
    for (uint64_t i = 0; i < children.size && i < childTexts.size; ++i) {
        KDObject* child = children[i];
        if (!childTexts[i] || !child || !KDIsFigureType(child->GetObjectType())) continue;
        if (AutoResizeText(editor, static_cast<KDFigure*>(child), figure->vHalfSize, *childTexts[i])) textChanged = true;
    }
    editor->UpdateDocument();
    return kKDOperationKeep;
}

// Returns whether the text changed, which later makes EndMove add a text command and Cancel
// restore the copies. source is the untouched copy from the press, and halfSize is the new half
// size of the dragged figure, also when target is one of its children.
bool EditFigureOperation::AutoResizeText(KDEditor* editor, KDFigure* target, Vec2<float> halfSize,
                                         const LRichTextArea& source)
{
    if (!target || target->GetObjectType() != kKDObjectTypeSymbol || !target->pText || !editor->mainWindow)
        return false;
    bool changed = false;
    const LBoundingBox2T<float> box = target->GetTextBox();
    const float h = box.bottom - box.top, w = box.right - box.left;
    if (editor->mainWindow->autoSizeText) {
        float factor = 0;
        bool apply = true;
        // A changed height decides the factor; the width is used only when the height stayed the
        // same, and if neither changed nothing is scaled. A half height going from 20 to 30 gives
        // 1.5. A text box without height gets the fixed factor 0.1.
        if (KDNear(h, backupTextHeight)) {
            if (KDNear(w, backupTextWidth))
                apply = false;
            else
                factor = halfSize.x / KDDivisor(savedHalfSize.x);
        } else {
            factor = std::fabs(h) <= kKDTolerance ? 0.1f : halfSize.y / KDDivisor(savedHalfSize.y);
        }
        if (apply && SetFontSize(editor, target, source, factor)) changed = true;
    }
    auto* symbol = static_cast<KDSymbol*>(target);
    if (editor->mainWindow->autoFitText && !symbol->IsContainingTextOnly() && target->pText) {
        // The fitting works on a copy that is laid out for the box first. The copy then replaces
        // the old text whatever FitTextToShape returns, so a pointer to the former pText must not
        // be kept across this call.
        auto* copy = new LRichTextArea(*target->pText);
        copy->FindSegments(w, h);
        if (editor->FitTextToShape(*symbol, *copy)) changed = true;
        delete target->pText;
        target->pText = copy;
        target->bTextBoundsStale = true;
        target->nStates |= kKDStateChanged | kKDStateTextChanged;
        if (editor->document) editor->document->bSaved = false;
    }
    return changed;
}

// Copies the text only when an option is on that could rescale it. A null backupText thus tells
// Moving that the figure's own text needs no work.
void EditFigureOperation::BackupText(KDEditor* editor)
{
    delete backupText;
    backupText = nullptr;
    const KDMainWindowOptions* main = editor->mainWindow;
    if (!figure->pText || !main || !(main->autoSizeText || main->autoFitText)) return;
    backupText = new LRichTextArea(*figure->pText);
    const LBoundingBox2T<float> box = figure->GetTextBox();
    backupTextHeight = box.bottom - box.top;
    backupTextWidth = box.right - box.left;
}

// Fills children and childTexts in parallel: entry i of one belongs to entry i of the other. Only
// a graph symbol has its children's texts copied; for other figures both arrays stay empty.
void EditFigureOperation::BackupChildrenText()
{
    for (uint64_t i = 0; i < childTexts.size; ++i) delete childTexts[i];
    childTexts.SetArrayCapacity(0);
    childTexts.size = 0;
    children.SetArrayCapacity(0);
    children.size = 0;
    if (figure->GetObjectType() != kKDObjectTypeSymbol || !static_cast<KDSymbol*>(figure)->IsGraphSymbol()) return;
    figure->CaptureChildren(children);
    childTexts.SetArrayCapacity(children.size);
    childTexts.size = children.size;
    // All entries are set to null first, because the next loop may stop early and the unfilled
    // ones are later tested and deleted.
    for (uint64_t i = 0; i < children.size; ++i) childTexts[i] = nullptr;
    for (uint64_t i = 0; i < children.size; ++i) {
        // The copying ends at the first connector, so it and everything after it keep a null
        // entry, which the users of the array skip.
        if (children[i]->GetObjectType() == kKDObjectTypeConnector) break;
        if (children[i]->pText) childTexts[i] = new LRichTextArea(*children[i]->pText);
    }
}

// Starts a drag. All copies and captures are made here, before the first step changes anything,
// since undo and Cancel need the state from before the press.
KDOperationState EditFigureOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (!figure || !editor->view) return kKDOperationFinish;
    BackupText(editor);
    textChanged = false;
    BackupChildrenText();
    if (figure->GetObjectType() == kKDObjectTypeSymbol) {
        auto* symbol = static_cast<KDSymbol*>(figure);
        // The anchors are recorded only when there is no record yet, so later drags keep the first
        // one.
        if (symbol->arOriginalAnchors.GetSize() == 0 && symbol->GetAnchorCount() > 0) {
            const unsigned n = symbol->GetAnchorCount();
            symbol->arOriginalAnchors.SetSize(n);
            for (unsigned i = 0; i < n; ++i) {
                symbol->arOriginalAnchors[i].position = symbol->GetAnchorPosition(i);
                symbol->arOriginalAnchors[i].direction = symbol->GetAnchorDirection(i);
            }
            symbol->nStates |= kKDStateChanged;
            if (editor->document) editor->document->bSaved = false;
        }
        // A half size of (1, 1) is taken as not yet recorded and is replaced by the present size,
        // held to the minimum.
        if (KDNear(symbol->vOriginalHalfSize, Vec2<float>(1, 1))) {
            symbol->vOriginalHalfSize = Vec2<float>(std::max(savedHalfSize.x, kKDMinHalfSize),
                                                    std::max(savedHalfSize.y, kKDMinHalfSize));
            KDMarkResized(editor->document, symbol);
        }
    }
    UpdateHandles(editor);
    const Mat2<float> view = ViewMatrix(editor);
    // No handle is set when the cursor was not over one before the press. A press on the body
    // still starts a move; anywhere else the operation ends.
    if (handles.currentHandle == 0) {
        if (handles.Enabled(kKDHandleBody) && TestOverlapPoint(point, view))
            handles.currentHandle = kKDHandleBody;
        else
            return kKDOperationFinish;
    }
    pressPoint = point;
    stillAtPressPoint = true;
    // Cleared so that Moving does not shift the held side by a centre left over from the previous
    // drag.
    resized = false;
    handles.BeginDrag(editor, point, view);
    dragging = true;
    dropToDelete = false;
    editor->SetAutoScroll(true);
    CaptureConnectors(editor);
    // Only moving the body takes the contents of the lanes along; resizing and rotating a pool
    // leave them in place.
    if (handles.currentHandle == kKDHandleBody) TakeCarried(editor);
    return kKDOperationKeep;
}

KDOperationState EditFigureOperation::EndMove(KDEditor* editor)
{
    if (!figure) return kKDOperationFinish;
    if (dragging && dropToDelete) {
        // Delete cancels this operation (Cancel puts the figure back at its start) and the
        // editor deletes it after this handler has returned.
        editor->Delete();
        return kKDOperationFinish;
    }
    // Remembered before it is cleared, because the pivot case below still depends on which handle
    // was dragged.
    const int handle = handles.currentHandle;
    handles.currentHandle = 0;
    figure->nHandleState = 0;
    handles.snap.snapped[0] = handles.snap.snapped[1] = false;
    dragging = false;
    editor->SetAutoScroll(false);
    // Moving the pivot changes nothing in the figure, so there is nothing to undo.
    if (handle == kKDHandlePivot) return kKDOperationKeep;
    ShowHint(editor, kKDHintNone);
    // Back at the start: no command is added, and what was captured for one is dropped.
    if (KDNear(figure->vPosition, savedPosition) && KDNear(figure->vHalfSize, savedHalfSize) &&
        KDNear(figure->rRotation.c, savedRotation.c) && KDNear(figure->rRotation.s, savedRotation.s)) {
        capturedConnectors.SetArrayCapacity(0);
        capturedConnectors.size = 0;
        carried.clear();
        carriedRoutes.clear();
        return kKDOperationKeep;
    }
    // The operation stays active after a drag, so the present box becomes the start of the next
    // one, and the old box goes on in local copies for the commands below.
    const Vec2<float> oldPosition = savedPosition, oldHalfSize = savedHalfSize;
    const Rot2<float> oldRotation = savedRotation;
    savedPosition = figure->vPosition;
    savedHalfSize = figure->vHalfSize;
    savedRotation = figure->rRotation;
    SetArrowCursor(editor);
    // When figures were carried this is the command for all of them; otherwise the null result
    // leads to the one for the figure alone.
    KDCommand* command = TakeCarryCommand(editor, oldPosition, oldHalfSize, oldRotation);
    if (!command)
        command = new EditFigureCommand(figure, oldPosition, oldHalfSize, Vec2<float>(oldRotation.c, oldRotation.s),
                                        editor->document, capturedConnectors);
    bool withText = false;
    if (textChanged) {
        const uint64_t n = 1 + children.size;
        // Slot 0 is the dragged figure and slot i + 1 its child i, in both arrays. Objects without
        // a copied text leave an empty entry in styles.
        LSizedArray<KDObject*> objects(n, n);
        LArray<LRichTextArea> styles(n);
        objects[0] = figure;
        if (backupText) backupText->CopyStyleTo(&styles[0]);
        for (uint64_t i = 0; i < children.size; ++i) {
            objects[i + 1] = children[i];
            if (i < childTexts.size && childTexts[i]) childTexts[i]->CopyStyleTo(&styles[i + 1]);
        }
        KDCommand* text = nullptr;
        if (editor->mainWindow && KDIsUniformTextSizeEnabled(editor->mainWindow) && figure->pText && backupText) {
            editor->SetDefaultText(figure->pText);
            // The figure's text is put back to the size it had at the press before
            // SetUniformTextSize runs, and the undo is built from the objects and old texts which
            // that call reports.
            const float points = backupText->GetStateIndependent(0).size;
            figure->pText->SetFontSize(points, 0, figure->pText->GetStringLength());
            figure->LayoutText();
            LSizedArray<KDObject*> changedObjects;
            LArray<LRichTextArea> oldTexts;
            editor->SetUniformTextSize(changedObjects, oldTexts);
            editor->UpdateDocument();
            text = KDApplyTextStyleUndo(editor->document, changedObjects, oldTexts);
        } else {
            text = KDApplyTextStyleUndo(editor->document, objects, styles);
        }
        if (text) {
            // Joined into one command, so that a single undo takes back both the texts and the
            // box.
            command = new CompositeCommand(text, command);
            withText = true;
        }
        textChanged = false;
    }
    if (figure->IsAutoAnchorEnabled() && KDAddsAnchorsOnResize()) {
        // The old box is passed along because the figure already has its new one.
        KDFigureInfo old;
        old.pFigure = figure;
        old.vPosition = oldPosition;
        old.vHalfSize = oldHalfSize;
        old.vRotation = Vec2<float>(oldRotation.c, oldRotation.s);
        (void)AdjustAnchorPoints(editor, old);
        if (KDCommand* anchors = TakeAnchorCommand(editor))
            command = withText ? new CompositeCommand(command, anchors) : new CompositeCommand(anchors, command);
    }
    editor->commands.Add(command);
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    return kKDOperationKeep;
}

// Moves the figure by one step per arrow key. Repeated keys while one is held down belong to a
// single move, which InputEnd turns into one command.
KDOperationState EditFigureOperation::Input(KDEditor* editor, LKey key)
{
    if (dragging) return kKDOperationNotHandled;
    if (!figure || !editor->document) return kKDOperationKeep;
    // A figure inside another object is not moved by keys, yet the key counts as handled.
    if (KDIsFigureType(figure->GetObjectType()) && figure->pParent != editor->document) return kKDOperationKeep;
    Vec2<float> step;
    if (!KDArrowStep(key, step)) return kKDOperationNotHandled;
    // Captured at the first step only. Doing it at each repeat would take the half moved state as
    // the start.
    if (!keyMoving) {
        keyMoving = true;
        heldKey = uint32_t(key.GetCode() & 0xFFFFFFFFu);
        CaptureConnectors(editor);
        TakeCarried(editor);
    }
    UpdateHandles(editor);
    figure->vPosition = figure->vPosition + step;
    KDMarkMoved(editor->document, figure);
    MoveCarried(editor, figure->vPosition - savedPosition);
    UpdateHandles(editor);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

KDOperationState EditFigureOperation::InputEnd(KDEditor* editor, LKey key)
{
    // Only releasing the key that began the move ends it, so letting go of another key in between
    // does not split the undo step.
    if (keyMoving && uint32_t(key.GetCode() & 0xFFFFFFFFu) == heldKey) EndKeyMove(editor);
    return kKDOperationKeep;
}

// The commands are built from the saved box, so it may be brought up to date only after they
// exist.
void EditFigureOperation::EndKeyMove(KDEditor* editor)
{
    if (!figure || KDNear(figure->vPosition, savedPosition)) return;
    KDCommand* command = TakeCarryCommand(editor, savedPosition, savedHalfSize, savedRotation);
    editor->commands.Add(command ? command
                                 : new EditFigureCommand(figure, savedPosition, savedHalfSize,
                                                         Vec2<float>(savedRotation.c, savedRotation.s),
                                                         editor->document, capturedConnectors));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    savedPosition = figure->vPosition;
    savedHalfSize = figure->vHalfSize;
    savedRotation = figure->rRotation;
    keyMoving = false;
}

// Puts back the texts copied at the press. It uses editor->document without a test, so the caller
// has to check it, as Cancel does.
void EditFigureOperation::RestoreTexts(KDEditor* editor)
{
    if (!textChanged) return;
    auto restore = [&](KDObject* object, const LRichTextArea* text) {
        if (!object || !text) return;
        if (object->pText)
            *object->pText = *text;
        else
            object->pText = new LRichTextArea(*text);
        object->bTextBoundsStale = true;
        object->nStates |= kKDStateChanged | kKDStateTextChanged;
        editor->document->bSaved = false;
    };
    restore(figure, backupText);
    for (uint64_t i = 0; i < children.size && i < childTexts.size; ++i) restore(children[i], childTexts[i]);
    textChanged = false;
}

// Returns everything to the saved state without adding a command. The order matters: the box
// first, then the texts, then the connectors, so that their routes are set after the figures are
// back in place.
void EditFigureOperation::Cancel(KDEditor* editor)
{
    if (!figure) return;
    // Run while the figure is still at its dragged place, so that this area is repainted.
    Update(editor);
    KDDocumentManager* document = editor->document;
    if (!KDNear(figure->vPosition, savedPosition)) {
        figure->vPosition = savedPosition;
        KDMarkMoved(document, figure);
    }
    if (!KDNear(figure->vHalfSize, savedHalfSize)) {
        figure->SetHalfSize(Vec2<float>(std::max(savedHalfSize.x, kKDMinHalfSize), std::max(savedHalfSize.y, kKDMinHalfSize)));
        KDMarkResized(document, figure);
    }
    if (!KDNear(figure->rRotation.c, savedRotation.c) || !KDNear(figure->rRotation.s, savedRotation.s)) {
        if (figure->SetRotation(savedRotation)) KDMarkRotated(document, figure);
    }
    // A drag may have rescaled the texts; undo cannot reach them, so they go back here.
    if (document) RestoreTexts(editor);
    if (document && RestoreCarried(editor)) {
        // RestoreCarried has already restored the connectors from its own capture; emptying this
        // list keeps the loop below from setting them again.
        capturedConnectors.SetArrayCapacity(0);
        capturedConnectors.size = 0;
    }
    for (uint64_t i = 0; document && i < capturedConnectors.size; ++i) {
        KDConnectorInfo& info = capturedConnectors[i];
        if (!info.pConnector) continue;
        info.pConnector->bRouteAdjusted = true;
        // The count is set before the points, since the drag may have left the route with fewer
        // points than the captured one.
        document->SetConnectorPointCount(info.pConnector, unsigned(info.arPoints.GetSize()));
        for (uint64_t k = 0; k < info.arPoints.GetSize(); ++k)
            document->SetConnectorPoint(info.pConnector, unsigned(k), info.arPoints[k]);
        info.pConnector->nStates |= kKDStateChanged;
        document->bSaved = false;
        if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
    }
    capturedConnectors.SetArrayCapacity(0);
    capturedConnectors.size = 0;
    dragging = false;
    keyMoving = false;
    editor->UpdateDocument();
    // A lone category of a cause-and-effect diagram is shown with the connectors that join it.
    KDObject* selected = editor->selection.size == 1 ? editor->selection[0]->object : nullptr;
    if (document && selected && selected->GetObjectType() == kKDObjectTypeSymbol &&
        static_cast<KDSymbol*>(selected)->nConnectionMethod == kKDConnectionJoinsHub) {
        LSizedArray<KDConnector*> joined;
        document->FindConnectors(static_cast<KDSymbol*>(selected), joined, false);
        std::vector<KDObject*> objects(1, selected);
        for (uint64_t i = 0; i < joined.size; ++i) objects.push_back(joined[i]);
        if (objects.size() > 1) editor->SetSelection(objects.data(), unsigned(objects.size()));
    }
    editor->ShowHints(nullptr);
    SetArrowCursor(editor);
}

// Leaves the figure as it is: finished drags have already added their commands in EndMove.
void EditFigureOperation::Finish(KDEditor* editor)
{
    if (!figure) return;
    Update(editor);
    editor->ShowHints(nullptr);
    SetArrowCursor(editor);
}

void EditFigureOperation::Update(KDEditor* editor)
{
    if (!figure || !editor->view || !node) return;
    UpdateHandles(editor);
    KDUpdateFigureArea(editor, node, ViewMatrix(editor));
    editor->UpdateTransformObjectPropertiesDialog();
}

void EditFigureOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    if (!figure) return;
    handles.scale = KDWindowScale(editor);
    handles.Draw(editor, context, view);
}

// Turns a screen point into a position in the text. The text is laid out for its box first,
// because FindIndex depends on the present segments.
int64_t EditFigureOperation::GetSegmentIndex(KDEditor* editor, const Vec2<float>& point)
{
    if (!figure || !figure->pText) return 0;
    const Vec2<float> p = editor->view->GetViewTransform().InverseTransform(point);
    const LBoundingBox2T<float> box = KDMapBounds(figure->GetFigureMatrix(), figure->GetTextBox());
    const LBoundingBox2T<float> text = figure->GetTextBox();
    figure->pText->FindSegments(text.right - text.left, text.bottom - text.top);
    return figure->pText->FindIndex(LPointTemplate<float>(p.x - box.left, p.y - box.top));
}

// Returns the link at a text position, or an empty string if there is none or the index is out of
// range.
std::string EditFigureOperation::LinkAt(const LRichTextArea& text, int64_t index)
{
    if (index < 0) return std::string();
    LFormattedText* copy = text.GetFormattedText(0, uint64_t(-1));
    if (!copy) return std::string();
    const char* link = nullptr;
    if (text.GetSegment(uint64_t(index))) {
        const int64_t n = text.GetState(uint64_t(index)).hyperlink;
        const int64_t count = int64_t(copy->GetHyperlinkCount());
        // The table comes in two forms. If entry 0 holds text, the number n is used directly; if
        // entry 0 is empty, the links start at entry 1 and n is shifted by one. With three entries
        // of which the first is empty, n = 0 gives entry 1, n = 1 gives entry 2, and n = 2 gives
        // none.
        const char* first = count > 0 ? copy->GetHyperlinkInTable(0) : nullptr;
        if (first && *first) {
            if (n >= 0 && n < count) link = copy->GetHyperlinkInTable(n);
        } else if (n >= 0 && n + 1 < count) {
            link = copy->GetHyperlinkInTable(n + 1);
        }
    }
    // Copied before the delete, because link points into the table of copy.
    std::string out = link ? link : "";
    delete copy;
    return out;
}

void EditFigureOperation::HandleHyperlinkCursorMovement(KDEditor* editor, const Vec2<float>& point)
{
    bool overLink = false;
    if (figure->pText) {
        const int64_t index = GetSegmentIndex(editor, point);
        const bool hasLink = index >= 0 && figure->pText->GetSegment(uint64_t(index)) &&
                             figure->pText->GetState(uint64_t(index)).hyperlink != -1 &&
                             !LinkAt(*figure->pText, index).empty();
        if (hasLink) {
            // An index alone does not prove that the cursor is on the text, so the point must also
            // lie within the text's bounds on the screen.
            const Mat2<float> m = figure->GetFigureMatrix().Multiply(editor->view->GetViewTransform());
            const LBoundingBox2T<float> b = KDMapBounds(m, figure->GetTextBounds());
            overLink = point.x >= b.left && point.x <= b.right && point.y >= b.top && point.y <= b.bottom;
        }
    }
    if (overLink) {
        editor->view->SetCursorResource(kKDCursorHyperlink);
        ShowHint(editor, kKDHintLink);
    } else {
        SetArrowCursor(editor);
    }
}

void EditFigureOperation::HandleHyperlink(KDEditor* editor, int x, int y)
{
    if (!figure || !figure->pText || !editor->view) return;
    const std::string link = LinkAt(*figure->pText, GetSegmentIndex(editor, Vec2<float>(float(x), float(y))));
    // The opener takes only http, https and mailto links.
    if (!link.empty()) (void)LRichTextOpenLink(link.c_str());
}
