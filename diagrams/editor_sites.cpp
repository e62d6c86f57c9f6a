// The editor's connection sites: the anchors offered around the pointer, the closest of them and
// their highlight; the hot connector anchor that a new text attaches to; the connector's default
// label as an attached text; the automatic connection of a placed symbol to a nearby hub; and
// the connector type of the selection.
#include <algorithm>
#include <cmath>
#include <vector>

#include "brush.h"
#include "command.h"
#include "commandfactory.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "geometry.h"
#include "llib/gen/variant.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbol.h"
#include "textsymbol.h"

// --- Helpers ---

static const float kKDHotAnchorReach = 40;  // view pixels
// Half the side of a square and not a radius: a hub is found when its bounds touch the 200 by 200
// pixel square centred on the placed symbol.
static const float kKDHubReach = 100;       // view pixels
// Also in view pixels, measured on each axis and exclusive: a site 9 pixels off both ways is
// accepted, one exactly 10 off on either axis is not.
static const float kKDClosestSiteTolerance = 10;

// Falls back to the shared instance and then to 1.0, so callers get a usable scale when the editor
// has no main window.
static double KDBackingScale(const KDMainWindowOptions* mainWindow)
{
    if (mainWindow) return mainWindow->backingScale;
    return KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1.0;
}

// The second argument is half the side, in the same units as the point.
static LBoundingBox2T<float> KDSquareAround(const Vec2<float>& p, float half)
{
    return LBoundingBox2T<float>(p.x - half, p.y - half, p.x + half, p.y + half);
}

// The edges count as inside, so a point exactly at the reach is still accepted.
static bool KDInSquare(const Vec2<float>& p, const LBoundingBox2T<float>& s)
{
    return p.x >= s.left && p.x <= s.right && p.y >= s.top && p.y <= s.bottom;
}

// The top-level nodes whose bounds touch the view box, top-most first.
static std::vector<KDNode*> KDNodesUnder(KDDocumentView* view, const LBoundingBox2T<float>& box)
{
    LList<LListableRef<KDNode>> found;
    view->TestOverlapRect(found, box, false, static_cast<void*>(nullptr));
    std::vector<KDNode*> out;
    // The vector carries borrowed node pointers; they belong to the scene, and callers must not
    // delete them.
    for (LListableRef<KDNode>* f = found.head; f; f = f->next) out.push_back(f->ref);
    return out;
}

// The normalised centre of a symbol, which the select tool does not offer: a press there moves
// the symbol.
static bool KDIsCentreAnchor(const Vec2<float>& a)
{
    return std::fabs(a.x) <= 1e-4f && std::fabs(a.y) <= 1e-4f;
}

// --- Finding sites ---

// The one figure whose anchors are offered: the first listed figure, or inside a group the first
// non-group figure under the box, level by level.
static KDSymbol* KDSiteFigure(const std::vector<KDNode*>& nodes, const LBoundingBox2T<float>& box,
                              const Mat2<float>& view)
{
    KDNode* first = nullptr;
    // Listed nodes without an object or of a non-figure type are passed over, so they don't hide a
    // figure further down the list.
    for (KDNode* n : nodes)
        if (n->object && KDIsFigureType(n->object->GetObjectType())) {
            first = n;
            break;
        }
    if (!first) return nullptr;
    // A plain figure needs no further test, because the view already found it under the box. A
    // group has no sites of its own here and is searched instead.
    if (first->object->GetObjectType() != kKDObjectTypeGroup) return static_cast<KDSymbol*>(first->object);
    // The search goes breadth first. With a group holding an inner group and, after it, a figure
    // B, B is returned even if a figure inside the inner group is also under the box, since the
    // inner group is only queued for the next level.
    std::vector<KDSceneNode*> level{first};
    while (!level.empty()) {
        std::vector<KDSceneNode*> next;
        for (KDSceneNode* group : level)
            for (KDSceneNode* c = group->firstChild; c; c = c->next) {
                const KDObject* o = static_cast<KDNode*>(c)->object;
                if (!o || !KDIsFigureType(o->GetObjectType())) continue;
                const LBoundingBox2T<float> own = c->GetOwnBounds();
                // The bounds are compared first, in view pixels, so that the finer overlap test
                // runs only for children that can touch the box.
                if (!KDIsValidBox(own) || !KDBoxesTouch(KDTransformBox(view, own), box)) continue;
                if (!c->TestOverlapRect(box, view, nullptr)) continue;
                if (o->GetObjectType() != kKDObjectTypeGroup)
                    return static_cast<KDSymbol*>(static_cast<KDNode*>(c)->object);
                next.push_back(c);
            }
        level.swap(next);
    }
    // The pointer touched a group but no plain figure in it, so no sites are offered.
    return nullptr;
}

// Collects into a local vector and then overwrites both outputs, so nothing from the previous
// pointer position survives. The point and the radius are in view pixels, the resulting positions
// and bounds in document coordinates.
void KDEditor::FindSites(const Vec2<float>& point, LSizedArray<ConnectSite>& sites, LBoundingBox2T<float>& bounds,
                         bool allAnchors, bool overSelected, float radius)
{
    std::vector<ConnectSite> found;
    found.reserve(50);
    const LBoundingBox2T<float> box = KDSquareAround(point, radius);
    const Mat2<float> v = view->GetViewTransform();
    KDSymbol* figure = KDSiteFigure(KDNodesUnder(view, box), box, v);
    // A text that hangs on a connector is placed by that connector, so it offers no sites to
    // connect to.
    const bool attached = figure && figure->GetObjectType() == kKDObjectTypeText && figure->HasLink();
    if (figure && !attached && !IsSelected(figure)) {
        const unsigned count = figure->GetAnchorCount();
        for (unsigned i = 0; i < count; ++i) {
            // Without allAnchors, anchors that accept any direction are left out, unless such an
            // anchor is the only one the figure has; otherwise that figure could not be connected
            // at all.
            if (!allAnchors && count > 1 && figure->GetAnchorDirection(i) == kKDAnchorAny) continue;
            if (tool == kKDToolSelect && KDIsCentreAnchor(figure->GetAnchorPosition(i))) continue;
            const Vec2<float> at = figure->GetSceneAnchor(i);
            // A site under a route point of a selected connector would compete with that point for
            // the same press.
            if (!overSelected && IsOverlappingSelectedConnector(at)) continue;
            found.push_back(ConnectSite{figure, i, at});
        }
    }
    // The array is filled through its raw data pointer, so the room has to be made before the
    // copy.
    sites.SetArrayCapacity(found.size());
    sites.size = found.size();
    std::copy(found.begin(), found.end(), sites.data);
    // Reset before the early return, so that an empty result doesn't keep the box of the former
    // sites.
    bounds = LBoundingBox2T<float>();
    if (found.empty()) return;
    // Starts from a real site, so that the default box's own coordinates don't enter the minimum
    // and maximum.
    bounds = LBoundingBox2T<float>(found[0].position.x, found[0].position.y, found[0].position.x, found[0].position.y);
    for (const ConnectSite& s : found) {
        bounds.left = std::min(bounds.left, s.position.x);
        bounds.top = std::min(bounds.top, s.position.y);
        bounds.right = std::max(bounds.right, s.position.x);
        bounds.bottom = std::max(bounds.bottom, s.position.y);
    }
    // The margin, in document units, makes room for the dots around their centres and gives a
    // single site's box an area: a site at (10, 20) yields 6 to 14 by 16 to 24.
    bounds = LBoundingBox2T<float>(bounds.left - 4, bounds.top - 4, bounds.right + 4, bounds.bottom + 4);
}

// The point is in view pixels and the sites in document coordinates, hence the transform. Returns
// an index into the array, or 0xFFFFFFFF if no site is near enough.
unsigned FindClosestSite(const Vec2<float>& point, const LSizedArray<ConnectSite>& sites, const Mat2<float>& view,
                         float tolerance)
{
    unsigned best = 0xFFFFFFFF;
    float reach = tolerance;
    for (uint64_t i = 0; i < sites.size; ++i) {
        const Vec2<float> p = view.Transform(sites[i].position);
        const float d = std::max(std::fabs(p.x - point.x), std::fabs(p.y - point.y));
        // The limit shrinks with each hit and the comparison is strict, so the first of equally
        // near sites wins: distances 7, 3, 3 with tolerance 10 give index 1.
        if (d < reach) {
            best = unsigned(i);
            reach = d;
        }
    }
    return best;
}

// Keeps the sites whose symbol lies inside the container at any depth, in their old order. Indexes
// taken before the call, such as the closest site, no longer fit afterwards.
void FilterSites(LSizedArray<ConnectSite>& sites, const KDObject* container)
{
    uint64_t kept = 0;
    for (uint64_t i = 0; i < sites.size; ++i) {
        bool inside = false;
        // The walk begins at the parent, so a site on the container itself is dropped, as is one
        // without a symbol.
        for (const KDObject* p = sites[i].symbol ? sites[i].symbol->pParent : nullptr; p && !inside; p = p->pParent)
            inside = p == container;
        // The write position can't pass the read position, so compacting in place doesn't
        // overwrite an entry that is still to be read.
        if (inside) sites[kept++] = sites[i];
    }
    sites.size = kept;
}

bool KDEditor::IsOverlappingSelectedConnector(const Vec2<float>& position)
{
    // Grows with the backing scale: 1.5 at scale 1, 3 at scale 2. It is compared with document
    // coordinates on each axis.
    const float reach = float(1.5 * KDBackingScale(mainWindow));
    for (uint64_t i = 0; i < selection.size; ++i) {
        const KDObject* o = selection[i]->object;
        if (!o || o->GetObjectType() != kKDObjectTypeConnector) continue;
        const KDConnector* k = static_cast<const KDConnector*>(o);
        // Looks at the bends of the route as well as at its two ends.
        for (uint64_t j = 0; j < k->arPoints.size; ++j)
            if (std::fabs(position.x - k->arPoints[j].x) <= reach && std::fabs(position.y - k->arPoints[j].y) <= reach)
                return true;
    }
    return false;
}

// --- Highlighting ---

void KDEditor::HighlightAnchors(const Vec2<float>& point, LSizedArray<ConnectSite>& sites,
                                LBoundingBox2T<float>& bounds, unsigned& closest, bool allAnchors, bool overSelected,
                                float radius)
{
    // Also in the select tool: its hover sites start connectors from a highlighted anchor.
    const Mat2<float> v = view->GetViewTransform();
    // The old area must be invalidated before FindSites overwrites the bounds, or the previous
    // dots would stay on screen.
    if (KDIsValidBox(bounds)) view->UpdateScreenRect(KDTransformBox(v, bounds));
    FindSites(point, sites, bounds, allAnchors, overSelected, radius);
    closest = FindClosestSite(point, sites, v, kKDClosestSiteTolerance);
    if (KDIsValidBox(bounds)) view->UpdateScreenRect(KDTransformBox(v, bounds));
}

// Works on normalised positions on the vertical middle line: (0, 0) and (0, -0.25) are hidden,
// while (0, 0.5) is shown.
static bool KDIsHiddenMiddleAnchor(const Vec2<float>& a)
{
    const float y = std::fabs(a.y);
    return std::fabs(a.x) <= 1e-4f && (y <= 1e-4f || (y >= 0.2f && y <= 0.34f));
}

void KDEditor::DrawHighlightedAnchors(LPaintContext& context, const Mat2<float>& v,
                                      const LSizedArray<ConnectSite>& sites, const unsigned& closest)
{
    if (sites.size == 0) return;
    // Each centre is transformed by hand below, so the dots keep their pixel size at any zoom.
    LPaintSurface::TransformReset(context);
    // Scale 1 gives 3 * 72 / 96 = 2.25 pixels, scale 2 gives 4.5.
    const float radius = 3 * std::floor(float(72 * KDBackingScale(mainWindow))) / 96;
    const bool hideMiddle = LSVariantApp("VELLUMGRAPHHidemidanchoron", "VELLUMGRAPHHidemidanchoroff");
    for (uint64_t i = 0; i < sites.size; ++i) {
        const ConnectSite& s = sites[i];
        // Only the drawing skips the anchor; its site stays in the list and can still be the
        // closest one.
        if (hideMiddle && s.symbol && KDIsHiddenMiddleAnchor(s.symbol->GetAnchorPosition(s.anchor))) continue;
        const Vec2<float> p = v.Transform(s.position);
        // Red marks the closest site and blue the others. The "none" index 0xFFFFFFFF matches no
        // site, so then all dots are blue.
        const LGuiColorRef colour = i == closest ? LGuiColorRef(0xFF00, 0, 0) : LGuiColorRef(0, 0, 0xFF00);
        LPaintSurface::FillEllipseAA(context, colour, p.x, p.y, radius);
        LPaintSurface::DrawEllipseAA(context, LGuiColorRef(0xFF00, 0xFF00, 0xFF00), p.x - radius, p.y - radius,
                                     p.x + radius, p.y + radius, 1);
    }
}

// --- Hot connector anchor ---

bool KDEditor::SetHotConnector(const Vec2<float>& point, KDConnector* connector)
{
    if (!connector) return false;
    const Mat2<float> v = view->GetViewTransform();
    const LBoundingBox2T<float> square = KDSquareAround(point, kKDHotAnchorReach);
    // Anchor 2 is tried first, so on a connector short enough to have several anchors in reach, it
    // wins over 0 and 1.
    for (unsigned index : {2u, 0u, 1u}) {
        if (!KDInSquare(v.Transform(connector->GetSceneAnchor(index)), square)) continue;
        hotConnector = connector;
        hotAnchor = int(index);
        return true;
    }
    // A miss leaves the current hot connector as it was; a caller that wants it gone clears it
    // first, as CheckTextAnchoringToConnectors does.
    return false;
}

// Invalidates the square around the current hot anchor. Callers run it before a change to erase
// the old mark and after it to show the new one.
void KDEditor::UpdateConnectorAnchor(const Mat2<float>& v)
{
    if (!hotConnector) return;
    view->UpdateScreenRect(KDSquareAround(v.Transform(hotConnector->GetSceneAnchor(unsigned(hotAnchor))),
                                          kKDHotAnchorReach));
}

void KDEditor::UpdateHotSymbolAnchor()
{
    if (!hotSymbol) return;
    view->UpdateScreenRect(KDSquareAround(view->GetViewTransform().Transform(hotSymbol->vPosition), kKDHotAnchorReach));
}

void KDEditor::CheckTextAnchoringToConnectors(const Vec2<float>& point)
{
    const Mat2<float> v = view->GetViewTransform();
    // Has to run while the old connector is still set, since its anchor tells which area to
    // repaint.
    UpdateConnectorAnchor(v);
    hotConnector = nullptr;
    std::vector<KDNode*> nodes = KDNodesUnder(view, KDSquareAround(point, kKDHotAnchorReach));
    // Goes from the end of the list and passes over connectors whose bounds touch the square but
    // whose anchors are all out of reach.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        KDObject* o = (*it)->object;
        if (o && o->GetObjectType() == kKDObjectTypeConnector && SetHotConnector(point, static_cast<KDConnector*>(o)))
            break;
    }
    UpdateConnectorAnchor(v);
}

// Only a plain symbol becomes hot; an editable node of another type, or none, clears the mark.
void KDEditor::CheckTextAnchoringToSymbols(const Vec2<float>& point)
{
    UpdateHotSymbolAnchor();
    hotSymbol = nullptr;
    KDNode* node = GetHotTextEditableNode(point);
    if (node && node->object && node->object->GetObjectType() == kKDObjectTypeSymbol)
        hotSymbol = static_cast<KDSymbol*>(node->object);
    UpdateHotSymbolAnchor();
}

void KDEditor::AnchorText(KDTextSymbol* text, const Mat2<float>& v)
{
    if (!hotConnector || !text) return;
    document->AttachText(hotConnector, text, unsigned(hotAnchor));
    // Repaints before the pointer is cleared, because without a hot connector the call does
    // nothing.
    UpdateConnectorAnchor(v);
    hotConnector = nullptr;
}

// --- Default label as an attached text ---

// The earliest attached text: links are added at the head of the list.
static KDLink* KDFirstAttachedText(KDConnector* connector)
{
    KDLink* link = connector->pFirstLink;
    while (link && link->pNext) link = link->pNext;
    return link;
}

static void KDPlaceAttachedText(KDConnector* connector, KDLink* link, unsigned anchor, const Vec2<float>& at)
{
    link->nSceneAnchor = anchor;
    KDObject* text = link->pTextSymbol;
    if (!text || !KDIsFigureType(text->GetObjectType())) return;
    KDFigure* figure = static_cast<KDFigure*>(text);
    figure->vPosition = at;
    // Routing keeps the text at this offset from its anchor.
    link->vOffset = at - connector->GetSceneAnchor(anchor);
    figure->nStates |= kKDStateChanged;
    figure->nFigureStates |= kKDFigureStateMoved;
}

// The text must be laid out in the connector's box first, since the width is read from that
// layout.
static float KDConnectorTextWidth(const KDConnector* connector)
{
    const LBoundingBox2T<float> box = connector->GetTextBox();
    connector->pText->FindSegments(box.right - box.left, box.bottom - box.top);
    return connector->pText->GetWidth();
}

void MoveDefaultConnectorText(KDConnector* connector)
{
    if (!connector || !connector->pText || connector->arPoints.size < 2) return;
    KDLink* link = KDFirstAttachedText(connector);
    if (!link) return;
    const Vec2<float> a = connector->ComputeArrowTailA(connector->ComputeArrowDirectionA());
    const Vec2<float> b = connector->ComputeArrowTailB(connector->ComputeArrowDirectionB());
    // Coinciding ends give the line no direction from which a shift could be computed.
    if (std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f) return;
    const Vec2<float> base = connector->GetSceneAnchor(2);
    const float shift = KDStraightLabelShift(a, b, KDConnectorTextWidth(connector));
    // Y grows downwards, so the label is put 2 units above anchor 2, moved sideways by the shift.
    KDPlaceAttachedText(connector, link, 2, Vec2<float>(base.x + shift, base.y - 2));
}

void MoveOrthogonalConnectorDefaultText(KDConnector* connector)
{
    if (!connector || !connector->pText || connector->arPoints.size < 2) return;
    KDLink* link = KDFirstAttachedText(connector);
    if (!link) return;
    const float w = KDConnectorTextWidth(connector);
    unsigned long segment = 0;
    // Without a suitable segment the label stays where it is.
    if (!KDFindOrthogonalLabelSegment(connector, w, segment)) return;
    // The first segment uses anchor 0, the second anchor 2 and later ones anchor 1, so a label on
    // segment 2 hangs on anchor 1.
    const unsigned anchor = segment == 0 ? 0 : (segment == 1 ? 2 : 1);
    const Vec2<float> base = connector->GetSceneAnchor(anchor);
    KDPlaceAttachedText(connector, link, anchor, KDOrthogonalLabelPosition(connector, segment, base, w));
}

// --- Automatic connection ---

void KDEditor::ConnectSymbols(KDSymbol* symbol, KDConnectionMethod method)
{
    // Both the requested method and the symbol's own one have to be "joins hub"; hubs themselves
    // don't start a connection here.
    if (!symbol || method != kKDConnectionJoinsHub || symbol->nConnectionMethod != kKDConnectionJoinsHub) return;
    // KDNodesUnder takes view pixels, so the reach stays the same on screen whatever the zoom.
    const Vec2<float> at = view->GetViewTransform().Transform(symbol->vPosition);
    std::vector<KDNode*> nodes = KDNodesUnder(view, KDSquareAround(at, kKDHubReach));
    KDSymbol* hub = nullptr;
    for (auto it = nodes.rbegin(); it != nodes.rend() && !hub; ++it) {
        KDObject* o = (*it)->object;
        if (o && o != symbol && o->GetObjectType() == kKDObjectTypeSymbol &&
            static_cast<KDSymbol*>(o)->nConnectionMethod == kKDConnectionHub)
            hub = static_cast<KDSymbol*>(o);
    }
    if (!hub) return;
    KDConnector* connector = new KDConnector;
    document->SetConnectorType(connector, kKDConnectorStraight);
    connector->pStroke = new KDStroke;
    connector->pStroke->fWidth = 0.2f;
    connector->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    connector->nArrowA = kKDArrowNone;
    connector->nArrowB = kKDArrowNone;
    connector->fArrowSizeA = 3;
    connector->fArrowSizeB = 3;
    document->bSaved = false;
    document->ConnectSymbols(hub, symbol, *connector);
    UpdateDocument();
    // The connector is already in the document, so the command is only recorded for undo and not
    // executed.
    commands.Add(new CreateConnectorCommand(document, connector));
    if (mainWindow) mainWindow->EnableControls();
}

// --- Connector type of the selection ---

void KDEditor::UpdateConnectorTypeSelected(KDConnectorType type)
{
    LSizedArray<KDObject*> objects;
    // Nested selection, so connectors inside a selected group change too.
    GetSelectedObjectsNested(this, objects);
    std::vector<KDConnector*> unlocked;
    for (uint64_t i = 0; i < objects.size; ++i)
        if (objects[i]->GetObjectType() == kKDObjectTypeConnector && !objects[i]->bLocked)
            unlocked.push_back(static_cast<KDConnector*>(objects[i]));
    // Nothing to change means no update and no empty undo step.
    if (unlocked.empty()) return;
    LSizedArray<KDConnector*> connectors(unlocked.size(), unlocked.size());
    LArray<KDConnectorType> kinds(unlocked.size());
    LArray<LVector<Vec2<float>>> points(unlocked.size());
    LArray<bool> adjusted(unlocked.size());
    for (size_t i = 0; i < unlocked.size(); ++i) {
        KDConnector* k = unlocked[i];
        connectors[i] = k;
        // Type, route and adjustment flag are saved before UpdateConnectorType replaces them; the
        // undo command needs the old values.
        kinds.data[i] = k->nConnectorType;
        points.data[i] = k->arPoints;
        adjusted.data[i] = k->bRouteAdjusted;
        document->UpdateConnectorType(k, type);
    }
    // One update and one command cover all connectors, so a single undo reverts the whole change.
    UpdateDocument();
    commands.Add(KDApplyConnnectorTypeUndo(document, connectors, kinds, points, &adjusted));
    if (mainWindow) mainWindow->EnableControls();
}
