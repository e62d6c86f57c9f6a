/*
 * Pulls a dragged point or box onto nearby grid lines, guides, connector ends, anchors, figure
 * centre lines and evenly spaced spots. The core SmartSnap offers these candidates to two
 * collectors, which score them by closeness and weight, separately for x and y. On each axis the
 * collector asking for the smaller move then decides. The box and point forms choose the points to
 * test and turn the winners into flags. KDUpdateSnapLines builds feedback lines from such flags,
 * snap points and targets, and KDDrawSnapLines paints them.
 */
#include "smartsnapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gen/list.h"
#include "llib/gtk/paintsurface.h"
#include "symbol.h"

// --- The collector ---

// The straight-line distance between a candidate and a source point.
template <class T, int N>
static T KDSnapDistance(const T (&point)[N], const T* source)
{
    T squared = 0;
    for (int j = 0; j < N; ++j) squared += (point[j] - source[j]) * (point[j] - source[j]);
    return std::sqrt(squared);
}

// Offers a line without end across one axis. The score falls from weight at no distance to 0 at
// the threshold: threshold 4, distance 1 and weight 1.5 give 1.125. An equal score replaces the
// earlier one, so the later candidate wins a tie here, whereas the other two forms keep the first.
template <class T, int N>
void KDSmartSnapping<T, N>::AddSnapLine(T value, int axis, T weight)
{
    // A zero threshold (no drag yet) or one that is no number lets nothing win.
    if (!(threshold > 0)) return;
    for (uint32_t i = 0; i < count; ++i) {
        const T d = std::fabs(value - points[i][axis]);
        if (!(d <= threshold)) continue;
        const T s = (1 - d / threshold) * weight;
        if (s < score[axis]) continue;
        score[axis] = s;
        shift[axis] = value - points[i][axis];
        // Such a line has no second coordinate, so value fills both; the core puts the line marker
        // over the spare one when it reports the target.
        for (int j = 0; j < N; ++j) target[axis][j] = value;
        winner[axis] = i;
    }
}

// Offers one spot, which may win x, y or both, so the two axes can follow different spots. The
// score also shrinks with the full distance. With threshold 4, reach 32, weight 1 and an offset of
// (1, 8), x scores 0.75 * (1 - 8.06 / 32), about 0.56, while y is past the threshold and takes no
// part.
template <class T, int N>
void KDSmartSnapping<T, N>::AddSnapPoint(const T (&point)[N], T weight)
{
    if (!(threshold > 0) || !(reach > 0)) return;
    for (uint32_t i = 0; i < count; ++i) {
        bool near = true;
        for (int j = 0; j < N; ++j)
            if (!(std::fabs(point[j] - points[i][j]) <= reach)) near = false;
        if (!near) continue;
        const T dist = KDSnapDistance<T, N>(point, points[i]);
        for (int k = 0; k < N; ++k) {
            const T d = std::fabs(point[k] - points[i][k]);
            if (d > threshold) continue;
            T s = (1 - d / threshold) * weight;
            // The distance factor below cannot raise the score, so a candidate already beaten can
            // be dropped here.
            if (!(s > score[k])) continue;
            if (dist > reach) continue;
            s *= 1 - dist / reach;
            if (!(s > score[k])) continue;
            score[k] = s;
            shift[k] = point[k] - points[i][k];
            for (int j = 0; j < N; ++j) target[k][j] = point[j];
            winner[k] = i;
        }
    }
}

// Offers a line that starts at a known point. The shift is on one axis, but the distance to the
// point lowers the score too, so a far figure pulls less. Past the threshold the first factor
// turns negative and loses against any score of zero or more.
template <class T, int N>
void KDSmartSnapping<T, N>::AddSnapLine(const T (&point)[N], int axis, T weight)
{
    if (!(threshold > 0) || !(reach > 0)) return;
    for (uint32_t i = 0; i < count; ++i) {
        const T d = std::fabs(point[axis] - points[i][axis]);
        if (!(d <= reach)) continue;
        T s = (1 - d / threshold) * weight;
        if (!(s > score[axis])) continue;
        const T dist = KDSnapDistance<T, N>(point, points[i]);
        if (dist > reach) continue;
        s *= 1 - dist / reach;
        if (!(s > score[axis])) continue;
        score[axis] = s;
        shift[axis] = point[axis] - points[i][axis];
        for (int j = 0; j < N; ++j) target[axis][j] = point[j];
        winner[axis] = i;
    }
}

// The member templates are defined in this source, so other sources can link just what is
// instantiated here; another type or dimension needs its own line, placed after the definitions.
template struct KDSmartSnapping<float, 2>;

// --- Settings and tests ---

bool KDIsSnapping(const KDEditor& editor)
{
    const KDMainWindowOptions* main = editor.mainWindow;
    // Holding the toggle gesture suspends ordinary snapping, which lets IsSnappingToEvenSpace take
    // over.
    return main && !editor.IsModifierHeld(kKDGestureToggle) && (main->snapToGrid || main->snapToObjects);
}

bool KDIsSnappingOrthogonal(const KDEditor& editor)
{
    const KDMainWindowOptions* main = editor.mainWindow;
    return main && editor.IsModifierHeld(kKDGestureAdd) && (main->snapToGrid || main->snapToObjects);
}

float KDSnapToGrid(float value, float grid)
{
    // KDGridSize gives 0 when there is no usable size, and callers rely on the value then coming
    // back unchanged.
    if (!(grid > 0) || !std::isfinite(grid) || !std::isfinite(value)) return value;
    const double t = double(value) / grid;
    // Halves round away from zero, so both sides of the origin behave alike: with grid 10, 25 goes
    // to 30 and -25 to -30.
    const double n = t >= 0 ? std::floor(t + 0.5) : std::ceil(t - 0.5);
    return float(n * grid);
}

// The grid size of the options; 0 without a main window or for a size that is no positive number.
static float KDGridSize(const KDEditor& editor)
{
    const KDMainWindowOptions* main = editor.mainWindow;
    if (!main) return 0;
    const float g = main->gridDistance;
    return g > 0 && std::isfinite(g) ? g : 0;
}

static double KDBackingScale(const KDEditor& editor)
{
    return editor.mainWindow && editor.mainWindow->backingScale >= 1 ? editor.mainWindow->backingScale : 1.0;
}

static bool KDIsAnchorOperation(int type)
{
    return type == kKDOperationCreateAnchor || type == kKDOperationMoveAnchor || type == kKDOperationDeleteAnchor;
}

static int KDCurrentOperationType(const KDEditor& editor)
{
    return editor.operation ? editor.operation->GetOperationType() : -1;
}

// Grid lines near one axis of p, by integer index: a grid of no size or a coordinate where
// adding the grid changes nothing cannot loop, and the count stays bounded.
static void KDAddGridLines(KDSmartSnapping<float, 2>& lines, float centre, float radius, float grid, int axis)
{
    static const int64_t kMaxLines = 4096;
    if (!(grid > 0) || !std::isfinite(centre) || !std::isfinite(radius)) return;
    const double start = double(centre) - radius;
    const double t = start / grid;
    // Near 2^53 a double stops holding every integer, so grid indices beyond this bound would be
    // unreliable; the negated test turns away NaN too.
    if (!(std::fabs(t) < 9e15)) return;
    const double span = (2.0 * radius) / grid + 1;  // x runs while x < centre + radius + grid
    int64_t steps = int64_t(std::ceil(span));
    if (steps < 1) steps = 1;
    if (steps > kMaxLines) steps = kMaxLines;
    const double n0 = t >= 0 ? std::floor(t + 0.5) : std::ceil(t - 0.5);
    for (int64_t k = 0; k < steps; ++k) {
        // The first value is the grid coordinate of the walk's start; later ones follow by index.
        const double x = start + double(k) * grid;
        if (!(x < double(centre) + radius + grid)) break;
        const double tx = x / grid;
        const double n = k == 0 ? n0 : (tx >= 0 ? std::floor(tx + 0.5) : std::ceil(tx - 0.5));
        // At the same distance a guide or reference line, with weight 1.5, scores three times as
        // much as a grid line.
        lines.AddSnapLine(float(n * grid), axis, 0.5f);
    }
}

// Whether object is selected or lies inside a selected figure.
static bool KDIsInSelection(const KDEditor& editor, const KDObject* object)
{
    for (; object; object = object->pParent)
        for (uint64_t i = 0; i < editor.selection.size; ++i)
            if (editor.selection[i]->object == object) return true;
    return false;
}

// --- Grid and guides for one point ---

void KDEditor::Snap(Vec2<float>& p) const
{
    if (!mainWindow || !mainWindow->snapToGrid || !view) return;
    const Mat2<float> v = view->GetViewTransform();
    if (!(v.a != 0)) return;
    // Twenty view units in document units, so the catch distance looks the same at any zoom: 10 at
    // a scale of 2.
    const float threshold = 20 / v.a;
    const KDGuide* best[2] = {nullptr, nullptr};
    float bestDistance[2] = {0, 0};
    for (const KDGuide* g = view->guides.head; g; g = g->next) {
        const int axis = g->bHorizontal ? 1 : 0;
        const float d = std::fabs(g->fPosition - (axis ? p.y : p.x));
        if (!(d <= threshold)) continue;
        if (!best[axis] || d < bestDistance[axis]) {
            best[axis] = g;
            bestDistance[axis] = d;
        }
    }
    const float grid = KDGridSize(*this);
    // A guide in range beats the grid even when a grid line is closer; x and y are settled
    // independently.
    p.x = best[0] ? best[0]->fPosition : KDSnapToGrid(p.x, grid);
    p.y = best[1] ? best[1]->fPosition : KDSnapToGrid(p.y, grid);
}

// --- The core ---

void KDEditor::SmartSnap(Vec2<float>& p, const Vec2<float>& reference, const Vec2<float>& halfExtent,
                         float dragDistance, unsigned count, const float (*points)[2], unsigned* winners,
                         Vec2<float>* targets) const
{
    if (!view) return;
    const Mat2<float> vt = view->GetViewTransform();
    const double E = std::floor(72.0 * KDBackingScale(*this));
    const double S = vt.a;
    // The reach R shrinks as the view is magnified; with both scales at 1 it is 72 * 72 / 25.4,
    // about 204. The threshold T grows with the drag up to R / 8: a drag of 40 catches within 10,
    // one above about 102 within 25.5. A view scale that is not positive leaves R at 0 and T no
    // higher, so nothing can win.
    const float R = S > 0 ? float(E * E / (25.4 * S)) : 0;
    const float T = std::min(dragDistance * 0.25f, R * 0.125f);
    const float M = std::min(dragDistance * 0.25f, R / 10);
    const float G = KDGridSize(*this);
    const bool snapGrid = mainWindow && mainWindow->snapToGrid && G > 0;
    const bool snapObjects = mainWindow && mainWindow->snapToObjects;
    const bool evenSpace = IsSnappingToEvenSpace();
    const int opType = KDCurrentOperationType(*this);

    // Both collectors test the same points but keep separate scores, because the final choice
    // between them compares the size of the move, not the score.
    KDSmartSnapping<float, 2> lines(T, R, count, points), pointsFound(T, R, count, points);
    const Vec2<float> r(halfExtent.x + (T + R), halfExtent.y + (T + R));

    if (snapGrid) {
        KDAddGridLines(lines, p.x, r.x, G, 0);
        KDAddGridLines(lines, p.y, r.y, G, 1);
    }
    if (KDIsSnappingOrthogonal(*this)) {
        lines.AddSnapLine(reference.x, 0, 1.5f);
        lines.AddSnapLine(reference.y, 1, 1.5f);
    }
    // Unlike in Snap, guides count here whatever the grid setting, but not during even spacing or
    // while a guide is highlighted.
    if (!evenSpace && !view->highlightedGuide)
        for (const KDGuide* g = view->guides.head; g; g = g->next) lines.AddSnapLine(g->fPosition, g->bHorizontal ? 1 : 0, 1.5f);

    // So far the lines collector has seen nothing but lines without end. Saving its state lets the
    // last loop tell whether an object candidate has replaced one since.
    uint32_t endlessWinner[2] = {lines.winner[0], lines.winner[1]};
    float endlessTarget[2][2] = {{lines.target[0][0], lines.target[0][1]}, {lines.target[1][0], lines.target[1][1]}};

    const bool objectStage = !KDIsAnchorOperation(opType) && snapObjects;
    if (evenSpace || objectStage) {
        const LBoundingBox2T<float> docBox(p.x - r.x, p.y - r.y, p.x + r.x + G, p.y + r.y + G);
        LList<LListableRef<KDNode>> found;
        view->TestOverlapRect(found, KDTransformBox(vt, docBox), false, static_cast<void*>(nullptr));
        std::vector<KDNode*> candidates;
        for (LListableRef<KDNode>* f = found.head; f; f = f->next) {
            KDNode* node = f->ref;
            if (!node || !node->object) continue;
            bool drop = false;
            for (uint64_t i = 0; i < selection.size; ++i)
                if (selection[i] == node) drop = true;
            // A connector on the page joined to something selected, or to a symbol inside a
            // selected figure, is no candidate; the dragged object would otherwise be drawn to its
            // own connection.
            if (!drop && node->object->GetObjectType() == kKDObjectTypeConnector && node->object->pParent == document) {
                const auto* c = static_cast<const KDConnector*>(node->object);
                drop = (c->pSymbolA && KDIsInSelection(*this, c->pSymbolA)) ||
                       (c->pSymbolB && KDIsInSelection(*this, c->pSymbolB));
            }
            if (!drop) candidates.push_back(node);
        }

        if (evenSpace) {
            LSizedArray<Vec2<float>> spots;
            ComputeSnapPoints(p, spots);
            const float grow = float(3 * KDBackingScale(*this));
            for (uint64_t i = 0; i < spots.size; ++i) {
                const Vec2<float> q = spots[i];
                // ComputeSnapPoints fills unused places with (-1, -1), which are not spots.
                if (std::fabs(q.x + 1) <= 0.0001f && std::fabs(q.y + 1) <= 0.0001f) continue;
                bool covered = false;
                for (KDNode* node : candidates) {
                    if (!KDIsFigureType(node->object->GetObjectType())) continue;
                    const LBoundingBox2T<float> b = node->GetOwnBounds();
                    if (q.x >= b.left - grow && q.x <= b.right + grow && q.y >= b.top - grow && q.y <= b.bottom + grow)
                        covered = true;
                }
                // A spot in or right beside another figure's bounds is already taken.
                if (covered) continue;
                const float point[2] = {q.x, q.y};
                pointsFound.AddSnapPoint(point, 0.25f);
            }
        }

        if (objectStage) {
            // Anchors are offered just for symbols touching this tighter box; the centre lines
            // further down also come from symbols in the rest of the search area.
            const LBoundingBox2T<float> near(p.x - (halfExtent.x + M), p.y - (halfExtent.y + M), p.x + (halfExtent.x + M),
                                             p.y + (halfExtent.y + M));
            for (KDNode* node : candidates) {
                KDObject* object = node->object;
                if (object->GetObjectType() == kKDObjectTypeConnector) {
                    const auto* c = static_cast<const KDConnector*>(object);
                    if (c->arPoints.size == 0) continue;
                    const Vec2<float>& a = c->arPoints[0];
                    const Vec2<float>& b = c->arPoints[c->arPoints.size - 1];
                    const float first[2] = {a.x, a.y}, last[2] = {b.x, b.y};
                    // Connector ends go to the lines collector, so they compete by score with grid
                    // lines and guides.
                    lines.AddSnapPoint(first, 1.5f);
                    lines.AddSnapPoint(last, 1.5f);
                    continue;
                }
                if (!KDIsFigureType(object->GetObjectType())) continue;
                auto* symbol = dynamic_cast<KDSymbol*>(object);
                if (!symbol) continue;
                const Vec2<float> o = symbol->vPosition, h = symbol->vHalfSize;
                const float c = symbol->rRotation.c, s = symbol->rRotation.s;
                const LBoundingBox2T<float> b = node->GetOwnBounds();
                if (KDIsValidBox(b) && KDBoxesTouch(b, near)) {
                    const unsigned anchors = symbol->GetAnchorCount();
                    for (unsigned j = 0; j < anchors; ++j) {
                        // Anchor positions are fractions of the half size, so they are scaled,
                        // rotated and then moved. Anchor (1, 0) with half size (50, 20), a turn of
                        // 90 degrees and centre (100, 100) lands at (100, 150).
                        const Vec2<float> a = symbol->GetAnchorPosition(j);
                        const float x = a.x * h.x, y = a.y * h.y;
                        const float point[2] = {c * x - s * y + o.x, s * x + c * y + o.y};
                        pointsFound.AddSnapPoint(point, 1.0f);
                    }
                }
                // Half width and half height of the upright box around the rotated symbol: half
                // size (50, 20) turned by 90 degrees gives ex 20 and ey 50.
                const float ex = std::max(std::fabs(c * h.x + s * h.y), std::fabs(c * h.x - s * h.y));
                const float ey = std::max(std::fabs(s * h.x - c * h.y), std::fabs(s * h.x + c * h.y));
                // Compares |dx| / ex with |dy| / ey, multiplied out so that a zero size causes no
                // division. With centre (100, 100), ex 50, ey 20 and p (200, 110), 2000 > 500 puts
                // p beside the symbol. It is past the edge at 150 and between 80 and 120 in y, so
                // the line from (150, 100) pulls y towards 100.
                if (std::fabs(p.x - o.x) * ey > std::fabs(p.y - o.y) * ex) {
                    const bool left = o.x > p.x;
                    const float edge = left ? o.x - ex : o.x + ex;
                    const bool outside = left ? p.x <= edge : p.x >= edge;
                    if (outside && p.y >= o.y - ey && p.y <= o.y + ey) {
                        const float point[2] = {edge, o.y};
                        lines.AddSnapLine(point, 1, 1.0f);
                    }
                } else {
                    // Above or below the symbol the roles swap, and a vertical line through its
                    // centre pulls x.
                    const bool above = o.y > p.y;
                    const float edge = above ? o.y - ey : o.y + ey;
                    const bool outside = above ? p.y <= edge : p.y >= edge;
                    if (outside && p.x >= o.x - ex && p.x <= o.x + ex) {
                        const float point[2] = {o.x, edge};
                        lines.AddSnapLine(point, 0, 1.0f);
                    }
                }
            }
        }
    }

    for (int k = 0; k < 2; ++k) {
        const float dL = lines.score[k] > 0 ? lines.shift[k] : 0;
        const float dP = pointsFound.score[k] > 0 ? pointsFound.shift[k] : 0;
        // The smaller move wins and equal moves go to the lines: dL 3 and dP -2 shift by -2. A
        // line shift of 0 leaves the axis to the points.
        const bool takeP = dL == 0 || (dP != 0 && std::fabs(dP) < std::fabs(dL));
        const KDSmartSnapping<float, 2>& chosen = takeP ? pointsFound : lines;
        if (k == 0) p.x += takeP ? dP : dL;
        else p.y += takeP ? dP : dL;
        // Winner and target come from the collector that supplied the shift. Targets are written
        // even where nothing won, so they mean something only together with the winners.
        if (winners) winners[k] = chosen.winner[k];
        if (targets) {
            targets[k] = Vec2<float>(chosen.target[k][0], chosen.target[k][1]);
            // If the winner and target are still those saved before the object stage, the line has
            // no end, and its free coordinate becomes the marker that KDUpdateSnapLines resolves.
            const bool endless = !takeP && lines.winner[k] == endlessWinner[k] &&
                                 lines.target[k][0] == endlessTarget[k][0] && lines.target[k][1] == endlessTarget[k][1];
            if (endless && lines.winner[k] != kKDSnapNoWinner) {
                if (k == 0) targets[0].y = kKDSnapLineMarker;
                else targets[1].x = kKDSnapLineMarker;
            }
        }
    }
}

// --- Box and point forms ---

// The nine points of a box around centre, in index order.
static void KDBoxPoints(const Vec2<float>& centre, const Vec2<float>& e, float (&out)[9][2])
{
    static const int kSigns[9][2] = {{0, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 9; ++i) {
        out[i][0] = centre.x + float(kSigns[i][0]) * e.x;
        out[i][1] = centre.y + float(kSigns[i][1]) * e.y;
    }
}

void KDEditor::SmartSnap(Vec2<float>& p, const Vec2<float>& reference, const Vec2<float>& halfExtent,
                         float dragDistance, bool* snapped, Vec2<float>* snapPoints, Vec2<float>* targets) const
{
    const Vec2<float> given = p;
    // For even spacing the centre alone is snapped first; the nine points below are then built
    // around the moved p.
    if (IsSnappingToEvenSpace()) {
        const float centre[1][2] = {{p.x, p.y}};
        SmartSnap(p, reference, halfExtent, dragDistance, 1, centre, nullptr, nullptr);
    } else if (!KDIsSnapping(*this)) {
        // The output arrays are left untouched here, so whatever the caller put in them stands.
        return;
    }
    float nine[9][2];
    KDBoxPoints(p, halfExtent, nine);
    unsigned winners[2] = {kKDSnapNoWinner, kKDSnapNoWinner};
    SmartSnap(p, reference, halfExtent, dragDistance, 9, nine, winners, targets);
    float original[9][2];
    KDBoxPoints(given, halfExtent, original);
    for (int k = 0; k < 2; ++k) {
        if (snapped) snapped[k] = winners[k] != kKDSnapNoWinner;
        // Snap points are reported on the box as given, before either pass moved it, while p holds
        // the moved centre.
        if (snapPoints && winners[k] < 9) snapPoints[k] = Vec2<float>(original[winners[k]][0], original[winners[k]][1]);
    }
}

void KDEditor::SmartSnapPoint(Vec2<float>& p, const Vec2<float>& reference, float dragDistance, bool* snapped,
                              Vec2<float>* targets) const
{
    const float one[1][2] = {{p.x, p.y}};
    unsigned winners[2] = {kKDSnapNoWinner, kKDSnapNoWinner};
    // Unlike the box form, this one does not ask KDIsSnapping first; the core's own checks decide,
    // so a guide can catch the point with both settings off.
    SmartSnap(p, reference, Vec2<float>(1, 1), dragDistance, 1, one, winners, targets);
    if (snapped)
        for (int k = 0; k < 2; ++k) snapped[k] = winners[k] != kKDSnapNoWinner;
}

// --- Even spacing ---

bool KDEditor::IsSnappingToEvenSpace() const
{
    // Even spacing applies when ordinary snapping is off, through the settings or the toggle
    // gesture.
    if (mainWindow && KDIsSnapping(*this)) return false;
    const int type = KDCurrentOperationType(*this);
    if (type != kKDOperationCreateSymbol && type != kKDOperationEditFigure) return false;
    if (selection.size == 0 || !selection[0]->object) return false;
    const auto* symbol = dynamic_cast<const KDSymbol*>(selection[0]->object);
    return !(symbol && symbol->nEvenSpacingExempt == 1);
}

void KDEditor::ComputeSnapPoints(Vec2<float> p, LSizedArray<Vec2<float>>& out) const
{
    if (!document || KDCurrentOperationType(*this) == kKDOperationEditGroup || selection.size != 1) {
        out.size = 0;
        return;
    }
    std::vector<const KDFigure*> figures;
    for (const KDObject* o = document->pFirstChild; o; o = o->pNextSibling)
        if (KDIsFigureType(o->GetObjectType()) && !o->bLocked) figures.push_back(static_cast<const KDFigure*>(o));
    // A selected figure that is an unlocked child of the page counts towards the three, so it
    // needs two others to be spaced against. Here out is left as it came, not emptied.
    if (figures.size() < 3) return;
    const KDObject* selected = selection[0]->object;
    const auto* selectedFigure =
        selected && KDIsFigureType(selected->GetObjectType()) ? static_cast<const KDFigure*>(selected) : nullptr;
    const Vec2<float> c = selectedFigure ? selectedFigure->vPosition : Vec2<float>();
    auto length = [](float x, float y) { return std::sqrt(x * x + y * y); };
    // More than 2n - 4 candidates can qualify where figures crowd together: the list grows.
    std::vector<Vec2<float>> found(figures.size() * 2 - 4, Vec2<float>(-1, -1));
    size_t used = 0;
    auto put = [&](const Vec2<float>& q) {
        if (used < found.size()) found[used] = q;
        else found.push_back(q);
        ++used;
    };
    // Spots qualify while p and the spot both lie within 4 units of the selected figure's
    // position; otherwise the result is all filler.
    const bool nearStart = length(p.x - c.x, p.y - c.y) <= 4;
    for (size_t i = 0; i < figures.size(); ++i) {
        if (figures[i] == selectedFigure) continue;
        for (size_t j = i + 1; j < figures.size(); ++j) {
            if (figures[j] == selectedFigure) continue;
            const Vec2<float> a = figures[i]->vPosition, b = figures[j]->vPosition;
            // A pair close together in both directions is treated as a column.
            const bool column = std::fabs(a.x - b.x) < 5;
            if (!column && !(std::fabs(a.y - b.y) < 5)) continue;
            // Each pair's spacing is repeated beyond both of its ends: centres (0, 0) and (100, 0)
            // form a row and give (-100, 0) and (200, 0).
            const Vec2<float> q1 = column ? Vec2<float>(a.x, 2 * a.y - b.y) : Vec2<float>(2 * a.x - b.x, a.y);
            const Vec2<float> q2 = column ? Vec2<float>(b.x, 2 * b.y - a.y) : Vec2<float>(2 * b.x - a.x, b.y);
            if (!nearStart) continue;
            if (length(c.x - q1.x, c.y - q1.y) <= 4) put(q1);
            if (length(c.x - q2.x, c.y - q2.y) <= 4) put(q2);
        }
    }
    // The capacity has to be there before the writes by index, since size is set last.
    out.SetArrayCapacity(found.size());
    for (size_t i = 0; i < found.size(); ++i) out[i] = found[i];
    out.size = found.size();
}

// --- Feedback lines ---

void KDUpdateSnapLines(KDNavigationView& view, const Mat2<float>& viewTransform, const bool snapped[2],
                       const Vec2<float> snapPoints[2], Vec2<float> targets[2], Vec2<float> xLine[2],
                       Vec2<float> yLine[2], LBoundingBox2T<float>& box, LBoundingBox2T<float> lineBoxes[2])
{
    // The boxes still hold the previous lines; they go to the view before being overwritten, and
    // the new ones follow at the end, so both places are updated.
    view.UpdateScreenRect(lineBoxes[0]);
    view.UpdateScreenRect(lineBoxes[1]);
    const Vec2<float> o = viewTransform.InverseTransform(Vec2<float>(0, 0));
    // The marker becomes the document position of the view's origin, so the line starts at the
    // edge of the visible area. The caller's targets are changed in place.
    if (targets[1].x == kKDSnapLineMarker) targets[1].x = o.x;
    if (targets[0].y == kKDSnapLineMarker) targets[0].y = o.y;
    const LBoundingBox2T<float> scene = view.GetSceneBounds();
    // A line without end reaches at least the far edge of the visible area.
    int w = 0, h = 0;
    view.QueryViewSize(w, h);
    const Vec2<float> far = viewTransform.InverseTransform(Vec2<float>(float(w), float(h)));
    LBoundingBox2T<float> united;
    const LBoundingBox2T<float> none(0, 0, 0, 0);
    lineBoxes[0] = lineBoxes[1] = none;
    // A straight line has no thickness, so its box is widened by 1 on all sides.
    auto grown = [](const Vec2<float>& a, const Vec2<float>& b) {
        return LBoundingBox2T<float>(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                                     std::max(a.y, b.y) + 1);
    };
    bool xKept = false;
    if (snapped[0]) {
        const float lo = std::min(snapPoints[0].y, targets[0].y), hi = std::max(snapPoints[0].y, targets[0].y);
        xLine[0] = Vec2<float>(snapPoints[0].x, lo);
        xLine[1] = Vec2<float>(snapPoints[0].x, hi);
        // Exact equality works because the marker was replaced by this very value. With o.y 0, a
        // snap point at 120, far.y 600 and a scene bottom of 800, the line runs from 0 to 800.
        if (lo == o.y) xLine[1].y = std::max({scene.bottom, far.y, hi});
        const LBoundingBox2T<float> b = grown(xLine[0], xLine[1]);
        if (KDIsValidBox(b)) {
            united = b;
            lineBoxes[0] = KDTransformBox(viewTransform, b);
            xKept = true;
        }
    }
    if (snapped[1]) {
        const float lo = std::min(snapPoints[1].x, targets[1].x), hi = std::max(snapPoints[1].x, targets[1].x);
        yLine[0] = Vec2<float>(lo, snapPoints[1].y);
        yLine[1] = Vec2<float>(hi, snapPoints[1].y);
        if (lo == o.x) yLine[1].x = std::max({scene.right, far.x, hi});
        const LBoundingBox2T<float> b = grown(yLine[0], yLine[1]);
        if (KDIsValidBox(b)) {
            // The union makes sense only if the x line has already put its box in united.
            united = xKept ? KDUniteBoxes(united, b) : b;
            lineBoxes[1] = KDTransformBox(viewTransform, b);
        }
    }
    box = KDIsValidBox(united) ? KDTransformBox(viewTransform, united) : none;
    view.UpdateScreenRect(lineBoxes[0]);
    view.UpdateScreenRect(lineBoxes[1]);
}

void KDDrawSnapLines(LPaintContext& context, const Mat2<float>& viewTransform, const bool snapped[2],
                     const Vec2<float> xLine[2], const Vec2<float> yLine[2])
{
    if (!snapped[0] && !snapped[1]) return;
    // The lines are in document units, so the view transform is set first; it stays on the context
    // afterwards.
    LPaintSurface::TransformReset(context, viewTransform.ToLMatrix());
    const float m1 = viewTransform.b, m3 = viewTransform.d;
    const float norm = std::sqrt(m1 * m1 + m3 * m3) * (m3 < 0 ? -1.0f : 1.0f);
    // Dividing by the view's scale keeps the line half a unit thick on screen: 0.25 at a scale of
    // 2.
    const float width = norm != 0 ? 0.5f / norm : 0.5f;
    static const float kDashes[2] = {5, 5};
    LLineStyle style;
    style.dashStyle = 5;
    style.customDashPattern = kDashes;
    style.customDashCount = 2;
    style.miterLimit = 10;
    const LGuiSolidBrush brush(LGuiColorAlpha(uint16_t(85 << 8), 0, uint16_t(200 << 8), 255));
    if (snapped[0]) LPaintSurface::DrawLine(context, xLine[0].x, xLine[0].y, xLine[1].x, xLine[1].y, brush, width, &style);
    if (snapped[1]) LPaintSurface::DrawLine(context, yLine[0].x, yLine[0].y, yLine[1].x, yLine[1].y, brush, width, &style);
}
