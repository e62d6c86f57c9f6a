// Drawing new connectors, editing a selected connector's ends, control points and segments, and
// the three anchor tools.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "brush.h"
#include "commandfactory.h"
#include "editor.h"
#include "geometry.h"
#include "llib/gen/variant.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"
#include "stroke.h"
#include "symbol.h"
#include "textsymbol.h"

namespace {

// Marks "no index". Being larger than any real site count, it fails every test of the form closest
// < sites.size, so that one comparison checks both for an empty list and for no choice.
constexpr unsigned kKDNone = 0xFFFFFFFF;
constexpr float kKDSiteRadius = 5;
constexpr float kKDSiteReach = 10;  // of the closest site, view pixels
// In document units, compared on each axis separately by CreateConnectorOperation::EndMove.
constexpr float kKDShortDrag = 4;

const char kKDHintDrawing[] = "[Connector Tool] Drag and release the mouse button to set the end point";
const char kKDHintNextStart[] = "[Connector Tool] Click or hold mouse button to set the start point";
const char kKDHintSegment[] = "[Edit Connector] Click and Drag to adjust the segment";
const char kKDHintControl[] = "[Edit Connector] Click and Drag to adjust the control point";
const char kKDHintEnd[] = "[Edit Connector] Click and Drag to move the end point";
const char kKDHintBody[] = "[Edit Connector] Move the cursor to one of the handles";

// Clears the saved flag and posts a change command to the window. Both the document and its window
// may be null; without a window only the flag changes.
void KDMarkUnsaved(KDDocumentManager* document)
{
    if (!document) return;
    document->bSaved = false;
    if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

// Takes the scale of the editor's window, else that of the shared options instance, else 1. Handle
// sizes, hit areas and repaint margins all go through it, so what is drawn and what is grabbed
// grow together.
float KDScale(const KDEditor* editor)
{
    if (editor && editor->mainWindow) return float(editor->mainWindow->backingScale);
    return KDMainWindowOptions::pInstance ? float(KDMainWindowOptions::pInstance->backingScale) : 1.0f;
}

LBoundingBox2T<float> KDSquare(const Vec2<float>& p, float half)
{
    return LBoundingBox2T<float>(p.x - half, p.y - half, p.x + half, p.y + half);
}

// The bounds are in document units and are converted to view pixels here. An invalid box is
// skipped, so callers may pass the bounds of an empty site list without testing them.
void KDRepaintSites(KDEditor* editor, const LBoundingBox2T<float>& bounds)
{
    if (editor && editor->view && KDIsValidBox(bounds))
        editor->view->UpdateScreenRect(KDTransformBox(editor->view->GetViewTransform(), bounds));
}

// The repaint has to come first, since it needs the old bounds to erase the dots. Size, bounds and
// closest are then reset together, because a closest index left over from an earlier list could
// point at a wrong site in the next one.
void KDForgetSites(KDEditor* editor, LSizedArray<ConnectSite>& sites, LBoundingBox2T<float>& bounds, unsigned& closest)
{
    KDRepaintSites(editor, bounds);
    sites.size = 0;
    bounds = LBoundingBox2T<float>();
    closest = kKDNone;
}

// Whether the shape has an anchor open to every direction: an end there stands for the whole
// shape, its drawn route clipped at the outline.
bool KDHasCentreSite(const KDSymbol* symbol)
{
    // A null symbol counts as having no anchors and gives false.
    for (unsigned i = 0, n = symbol ? symbol->GetAnchorCount() : 0; i < n; ++i)
        if (symbol->GetAnchorDirection(i) == kKDAnchorAny) return true;
    return false;
}

// The anchor of the symbol nearest to a document point: the one facing it.
unsigned KDFacingAnchor(KDSymbol* symbol, const Vec2<float>& toward)
{
    // Compares squared distances in document units. On a tie the lower index wins, and a symbol
    // without anchors gives kKDNone, which the caller must check before using the result as an
    // anchor.
    unsigned best = kKDNone;
    float reach = FLT_MAX;
    for (unsigned i = 0, n = symbol->GetAnchorCount(); i < n; ++i) {
        const Vec2<float> d = symbol->GetSceneAnchor(i) - toward;
        if (d.x * d.x + d.y * d.y < reach) {
            reach = d.x * d.x + d.y * d.y;
            best = i;
        }
    }
    return best;
}

// Over a symbol that offers its sites one is taken, even beyond the closest-site reach: a press
// or release inside a shape attaches the end to it instead of leaving it free at the pointer.
// That is the site nearest to the pointer, or, on a shape without a centre site, the one facing
// toward (the other end), so that the connector is drawn between the outlines. The start symbol
// keeps the reach, so that the drag out of it stays free.
void KDTakeNearestSite(KDEditor* editor, const Vec2<float>& point, const LSizedArray<ConnectSite>& sites,
                       unsigned& closest, const KDSymbol* start, const Vec2<float>* toward = nullptr)
{
    // Leaves closest alone when a site was already within reach, when there are no sites, or when
    // they belong to the start symbol. The size test must stand before sites[0] is read. The first
    // site's symbol is taken to speak for the whole list.
    if (closest < sites.size || sites.size == 0 || sites[0].symbol == start) return;
    // FLT_MAX removes the distance limit, so a list that is not empty yields its nearest site
    // however far the pointer is from it.
    closest = FindClosestSite(point, sites, editor->view->GetViewTransform(), FLT_MAX);
    if (!toward || KDHasCentreSite(sites[0].symbol)) return;
    // The second search replaces the pointer by toward as the point to be near. Both toward and
    // the site positions are in document units, while point is in view pixels, so point cannot be
    // used in this comparison.
    float reach = FLT_MAX;
    for (uint64_t i = 0; i < sites.size; ++i) {
        const Vec2<float> d = sites[i].position - *toward;
        if (d.x * d.x + d.y * d.y < reach) {
            reach = d.x * d.x + d.y * d.y;
            closest = unsigned(i);
        }
    }
}

// Types 5, 6, 7, 8, 11, 12, 14, 15, 16, 20, 21 and 28 (the editor's list, despite its name).
bool KDIsLabelType(KDConnectorType type)
{
    return KDIsUnlabelledConnectorType(type);
}

Vec2<float> KDBoundsCentre(const LBoundingBox2T<float>& b)
{
    return Vec2<float>((b.left + b.right) * 0.5f, (b.top + b.bottom) * 0.5f);
}

// The earliest attached text: links are added at the head of the list.
KDLink* KDFirstLink(KDConnector* connector)
{
    // Walks to the tail of the list. A null connector or one without links gives null.
    KDLink* link = connector ? connector->pFirstLink : nullptr;
    while (link && link->pNext) link = link->pNext;
    return link;
}

// The sites' dots, red for the closest and blue for the others, in view pixels.
void KDDrawSiteDots(KDEditor* editor, LPaintContext& context, const Mat2<float>& view,
                    const LSizedArray<ConnectSite>& sites, unsigned closest)
{
    // At scale 1 this is 3 * 72 / 96 = 2.25 pixels, at scale 2 it is 3 * 144 / 96 = 4.5.
    const float radius = 3 * std::floor(72 * KDScale(editor)) / 96;
    for (uint64_t i = 0; i < sites.size; ++i) {
        const Vec2<float> p = view.Transform(sites[i].position);
        // Colour channels are 16 bits wide with the value in the high byte, so 0xFF00 is full
        // intensity. When closest is kKDNone no index matches and all the dots are blue.
        const LGuiColorRef colour = i == closest ? LGuiColorRef(0xFF00, 0, 0) : LGuiColorRef(0, 0, 0xFF00);
        LPaintSurface::FillEllipseAA(context, colour, p.x, p.y, radius);
        LPaintSurface::DrawEllipseAA(context, LGuiColorRef(0xFF00, 0xFF00, 0xFF00), p.x - radius, p.y - radius,
                                     p.x + radius, p.y + radius, 1);
    }
}

// The grey dashed lines from each end of a curve to its control point, in view pixels.
void KDDrawCurveControlLines(LPaintContext& context, const Mat2<float>& view, const KDConnector* k)
{
    // Points 1 and 2 are read as the control points, so a curve with fewer than four points has no
    // lines to draw.
    if (k->arPoints.size < 4) return;
    LLineStyle style;
    style.dashStyle = 1;
    const LGuiSolidBrush grey(LGuiColorAlpha(uint16_t(127 << 8), uint16_t(127 << 8), uint16_t(127 << 8), 255));
    const uint64_t n = k->arPoints.size;
    const Vec2<float> a = view.Transform(k->arPoints[0]), c1 = view.Transform(k->arPoints[1]);
    const Vec2<float> c2 = view.Transform(k->arPoints[2]), b = view.Transform(k->arPoints[n - 1]);
    LPaintSurface::DrawLine(context, a.x, a.y, c1.x, c1.y, grey, 1, &style);
    LPaintSurface::DrawLine(context, c2.x, c2.y, b.x, b.y, grey, 1, &style);
}

// Whether the press hit this node through the scene's point test from the root.
bool KDPressHitsNode(KDEditor* editor, const Vec2<float>& point, const KDNode* node)
{
    KDDocumentView* view = editor->view;
    return view->TestOverlapPoint(view->root, point, view->GetViewTransform(), nullptr) == node;
}

// Repaints the handle squares and the connector's own area.
void KDRepaintConnector(KDSceneView* sceneView, const Mat2<float>& view, KDConnectorNode* node,
                        const Vec2<float>* handles, unsigned count, float s)
{
    // Repaints what the handles and the line cover at the time of the call. When geometry changes
    // it has to run before the change to clear the old place, since afterwards the old points are
    // gone.
    if (!sceneView || !node || !node->object) return;
    const KDConnector* k = node->Connector();
    if (k->nConnectorType == kKDConnectorCurve && k->arPoints.size >= 4) {
        const uint64_t n = k->arPoints.size;
        // Each pair is an end and its control point. The box around both, widened by 4 pixels
        // times the scale, covers the dashed line as well as the handles at its two tips, so the
        // handles need no separate repaint for a curve.
        const std::pair<uint64_t, uint64_t> spans[2] = {{0, 1}, {n - 1, 2}};
        for (const auto& span : spans) {
            const Vec2<float> a = view.Transform(k->arPoints[span.first]), b = view.Transform(k->arPoints[span.second]);
            sceneView->UpdateScreenRect(LBoundingBox2T<float>(std::min(a.x, b.x) - 4 * s, std::min(a.y, b.y) - 4 * s,
                                                              std::max(a.x, b.x) + 4 * s, std::max(a.y, b.y) + 4 * s));
        }
    } else {
        for (unsigned i = 0; i < count; ++i) sceneView->UpdateScreenRect(KDSquare(handles[i], 4 * s));
    }
    const LBoundingBox2T<float> bounds = node->ComputeSceneBounds();
    if (!KDIsValidBox(bounds)) return;
    // Half the stroke and the arrowheads can reach beyond the computed bounds, so the box is
    // widened by the line width in view pixels plus 5. A width of 2 at a view scale of 1.5 gives 2
    // * 1.5 + 5 = 8 pixels on each side.
    const float grow = k->pStroke ? k->GetLineWidth() * view.a + 5 : 5;
    const LBoundingBox2T<float> b = KDTransformBox(view, bounds);
    sceneView->UpdateScreenRect(LBoundingBox2T<float>(b.left - grow, b.top - grow, b.right + grow, b.bottom + grow));
}

}  // namespace

// --- CreateConnectorOperation ---

CreateConnectorOperation::CreateConnectorOperation(KDConnectorType type_)
    : type(type_), sites(new LSizedArray<ConnectSite>)
{
}

// The site list is allocated by the constructor and owned by the operation. The ConnectSite
// entries only refer to symbols, which belong to the document.
CreateConnectorOperation::~CreateConnectorOperation()
{
    delete sites;
}

// Applies the heads and the dash that the notation table gives for the connector's type. A type
// without an entry is left untouched. MakeConnector calls it after its own choice of heads and
// stroke, so the notation has the last word.
void CreateConnectorOperation::InitUMLConnector(KDEditor& editor, KDConnector& connector)
{
    const KDUMLNotation* n = KDGetUMLNotation(connector.nConnectorType);
    if (!n) return;
    // A new Return keeps the start head it was made with.
    if (connector.nConnectorType != kKDConnectorReturn) connector.nArrowA = n->a;
    connector.nArrowB = n->b;
    // A dashed notation replaces the whole stroke, including a copy of the editor's default one.
    // The connector owns its stroke, so the old one is deleted before the pointer is overwritten.
    if (n->dashed) {
        delete connector.pStroke;
        connector.pStroke = new KDStroke;
        connector.pStroke->fWidth = 0.2f;
        connector.pStroke->nDash = kKDDashDash;
        connector.pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    }
    connector.nStates |= kKDStateChanged;
    KDMarkUnsaved(editor.document);
}

// Builds the connector with both ends at the press and appends it to the document at once, so that
// it is visible during the drag. No undo entry is made here: the connector member marks it as
// pending until EndMove records it or RemovePending takes it out again.
void CreateConnectorOperation::MakeConnector(KDEditor* editor, const Vec2<float>& point)
{
    KDDocumentManager* document = editor->document;
    KDConnector* k = new KDConnector;
    k->nArrowA = kKDArrowNone;
    k->nArrowB = kKDArrowSolidTriangle;
    k->fArrowSizeA = k->fArrowSizeB = 3;
    document->SetConnectorType(k, type);
    // The default stroke is copied into a new object, so the connector can change or delete its
    // own without touching the editor's. The editor's heads and sizes are used only together with
    // that stroke; otherwise the plain start, solid triangle end and size 3 set above remain.
    if (editor->defaultConnectorStroke) {
        k->pStroke = new KDStroke;
        editor->defaultConnectorStroke->CopyTo(k->pStroke);
        k->nArrowA = editor->arrowA;
        k->nArrowB = editor->arrowB;
        k->fArrowSizeA = editor->arrowSizeA;
        k->fArrowSizeB = editor->arrowSizeB;
    }
    const Vec2<float> d = editor->view->GetViewTransform().InverseTransform(point);
    // Read after SetConnectorType, so that n - 1 is the index of the end for the type just set.
    const unsigned n = unsigned(k->arPoints.size);
    const bool curve = type == kKDConnectorCurve && n >= 4;
    // A site attaches the start to its anchor and puts the point exactly there. Without one the
    // start stays free at the pointer, and the first control point of a curve is laid on it so
    // that the curve begins without a bend.
    if (closest < sites->size) {
        document->SetConnectionA(k, (*sites)[closest].symbol, (*sites)[closest].anchor);
        document->SetConnectorPoint(k, 0, (*sites)[closest].position);
    } else {
        document->SetConnectorPoint(k, 0, d);
        if (curve) document->SetConnectorPoint(k, 1, d);
    }
    // The end starts under the pointer too, and Moving takes it from there. On a four point curve
    // n - 2 is 2, the control point belonging to the end.
    document->SetConnectorPoint(k, n - 1, d);
    if (curve) document->SetConnectorPoint(k, n - 2, d);
    if (KDSymbol* start = k->pSymbolA) {
        // A symbol without a factory gets kKDNone, which equals none of the three catalogue
        // numbers, so its connector keeps the head.
        const KDSymbolFactory* factory = start->GetFactory();
        const unsigned catalogue = factory ? factory->GetCatalogueIndex() : kKDNone;
        if (catalogue == 12 || catalogue == 13 || catalogue == 14) k->nArrowB = kKDArrowNone;
    }
    if (type == kKDConnectorOne || type == kKDConnectorMany) k->nArrowB = kKDArrowNone;
    if (LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off") && KDIsLabelType(type) &&
        k->pText) {
        // The label becomes a text of its own, hung on the connector at its hot anchor.
        KDTextSymbol* label = new KDTextSymbol;
        label->pText = new LRichTextArea(*k->pText);
        label->vPosition = d;
        KDObject* o = label;
        document->Append(&o, 1, nullptr);
        // SetHotConnector is tried at the press point, and on success editor->hotAnchor says where
        // the label hangs. hotConnector is cleared afterwards, so the editor is not left with this
        // connector as its hot one. When the point does not hit the connector, anchor 2 is used
        // instead.
        if (editor->SetHotConnector(point, k)) {
            document->AttachText(k, label, unsigned(editor->hotAnchor));
            editor->hotConnector = nullptr;
        } else {
            document->AttachText(k, label, 2);
        }
        label->vHalfSize = Vec2<float>(15, 5);
        delete label->pFillBrush;
        label->pFillBrush = nullptr;
        label->nStates |= kKDStateChanged | kKDStateTextChanged;
        label->bTextBoundsStale = true;
    }
    InitUMLConnector(*editor, *k);
    KDObject* o = k;
    document->Append(&o, 1, nullptr);
    // From here on Moving and EndMove work on this connector, and BeginMove will not make another
    // one while it is set.
    connector = k;
    KDMarkUnsaved(document);
    editor->UpdateDocument();
    editor->ShowHints(kKDHintDrawing);
}

// Starts a new connector, or goes on with the pending one when the previous press and release were
// too close together to finish it. In that second case the press makes nothing new and the
// following Moving and EndMove calls place the end.
KDOperationState CreateConnectorOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    editor->SetTool(kKDToolConnector);
    // Read again on every press, so a change of the window's default type takes effect with the
    // next connector. It also replaces the type given to the constructor.
    type = editor->mainWindow ? editor->mainWindow->defaultConnectorType : kKDConnectorOrthogonal;
    // A selected shape offers no sites: a new connector starts with nothing selected, so that the
    // shapes under both ends take them.
    if (!connector && editor->selection.size > 0) {
        editor->ClearSelection();
        KDForgetSites(editor, *sites, siteBounds, closest);
    }
    // Hovering may already have gathered the sites through Moving. They are looked up here only
    // when the list is empty, as after the selection was cleared above.
    if (sites->size == 0) editor->HighlightAnchors(point, *sites, siteBounds, closest, true, false, kKDSiteRadius);
    // Has to be worked out before KDTakeNearestSite, which sets closest even for a distant site.
    // Afterwards a press close to an anchor could no longer be told from one somewhere inside the
    // shape.
    const bool onSite = FindClosestSite(point, *sites, editor->view->GetViewTransform(), kKDSiteReach) < sites->size;
    KDTakeNearestSite(editor, point, *sites, closest, connector ? connector->pSymbolA : nullptr);
    if (!connector) {
        // True when the start anchor was chosen only because the press lay inside a shape without
        // a centre site. Moving may then change that anchor as the end moves; an anchor the user
        // pressed directly stays fixed.
        startTaken = !onSite && closest < sites->size && !KDHasCentreSite((*sites)[closest].symbol);
        MakeConnector(editor, point);
    }
    editor->SetAutoScroll(true);
    return kKDOperationKeep;
}

// Without a pending connector this is a hover and only updates the highlighted site. With one, it
// moves the end: to a site when there is one, else freely with the pointer.
KDOperationState CreateConnectorOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    editor->HighlightAnchors(point, *sites, siteBounds, closest, true, true, kKDSiteRadius);
    if (!connector) {
        KDTakeNearestSite(editor, point, *sites, closest, nullptr);
        return kKDOperationKeep;
    }
    // The direction in which the target shape looks for its facing anchor: the centre of the start
    // symbol, or the first point when the start is free.
    const Vec2<float> from = connector->pSymbolA ? connector->pSymbolA->vPosition : connector->arPoints[0];
    KDTakeNearestSite(editor, point, *sites, closest, connector->pSymbolA, &from);
    KDDocumentManager* document = editor->document;
    Vec2<float> d = editor->view->GetViewTransform().InverseTransform(point);
    const ConnectSite* site = closest < sites->size ? &(*sites)[closest] : nullptr;
    // The anchor the connector starts from is not accepted as its end, which would close it on
    // itself. In that case the code below treats the end as free, though without snapping. Other
    // anchors of the same symbol are accepted.
    const bool onStart = site && site->symbol == connector->pSymbolA && site->anchor == connector->nAnchorA;
    // A start taken inside a shape without a centre site leaves it where it faces the end.
    if (startTaken && connector->pSymbolA && !(site && site->symbol == connector->pSymbolA)) {
        // Faces the centre of the target symbol when the end is on a site, else the pointer. A
        // start on a shape's right side thus moves to the left side when the end is dragged across
        // to the left. Over the start symbol itself this is skipped and the anchor stays as it
        // was.
        const unsigned facing = KDFacingAnchor(connector->pSymbolA, site ? site->symbol->vPosition : d);
        if (facing != kKDNone) document->SetConnectionA(connector, connector->pSymbolA, facing);
    }
    if (site && !onStart) {
        document->SetConnectionB(connector, site->symbol, site->anchor);
    } else {
        if (!site) editor->Snap(d);
        // The end is released from its symbol before it is placed, since an attached end belongs
        // at its anchor and not at the pointer.
        document->SetConnectionB(connector, nullptr, kKDNoAnchor);
        const unsigned n = unsigned(connector->arPoints.size);
        if (n > 0) document->SetConnectorPoint(connector, n - 1, d);
        // The end's control point goes along with a free end, so the curve does not bend back to
        // where the end was before.
        if (type == kKDConnectorCurve && n >= 4) document->SetConnectorPoint(connector, n - 2, d);
        editor->SetAutoScroll(true);
    }
    if (LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off")) {
        if (type == kKDConnectorOrthogonalYes || type == kKDConnectorOrthogonalNo) {
            editor->UpdateDocument();
            MoveOrthogonalConnectorDefaultText(connector);
        } else {
            MoveDefaultConnectorText(connector);
        }
    }
    editor->UpdateDocument();
    return kKDOperationKeep;
}

// Either records the connector and selects it, or leaves it pending. Only the recorded case clears
// the connector member, which hands the object over to the document and the undo list.
KDOperationState CreateConnectorOperation::EndMove(KDEditor* editor)
{
    KDRepaintSites(editor, siteBounds);
    if (!connector) {
        editor->SetAutoScroll(false);
        return kKDOperationKeep;
    }
    KDDocumentManager* document = editor->document;
    connector->bLineJumps = document->bAllLineJumps;
    KDMarkUnsaved(document);
    editor->UpdateDocument();
    const uint64_t n = connector->arPoints.size;
    const Vec2<float> delta = n > 0 ? connector->arPoints[n - 1] - connector->arPoints[0] : Vec2<float>();
    // Both axes must be within the limit: an end at (4, 3) from the start leaves the connector
    // pending, one at (5, 0) records it. A plain click therefore fixes the start, and a second
    // press and release sets the end. A connector without points has a zero delta and stays
    // pending as well.
    if (std::fabs(delta.x) <= kKDShortDrag && std::fabs(delta.y) <= kKDShortDrag) {
        editor->SetAutoScroll(false);
        return kKDOperationKeep;
    }
    KDCommand* command = new CreateConnectorCommand(document, connector);
    KDLink* label = KDFirstLink(connector);
    // The label is an object of its own in the document, so its creation is joined with the
    // connector's in one command. Undoing only the connector would leave the text behind.
    if (label && label->pTextSymbol && KDIsLabelType(connector->nConnectorType) &&
        LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off"))
        command = new CompositeCommand(command,
                                       KDCreateSymbolUndo(document, static_cast<KDSymbol*>(label->pTextSymbol)));
    editor->commands.Add(command);
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    KDObject* selected = connector;
    editor->SetSelection(&selected, 1);
    // Must be cleared once the command holds the connector. Otherwise Cancel or Finish would run
    // RemovePending on it and delete an object that the document and the undo list still use.
    connector = nullptr;
    editor->ShowHints(kKDHintNextStart);
    return kKDOperationKeep;
}

// Takes a connector that was never recorded out of the document, together with its earliest
// attached text, and frees both. After EndMove has recorded a connector there is nothing pending,
// and the call does nothing.
void CreateConnectorOperation::RemovePending(KDEditor* editor)
{
    if (!connector) return;
    KDDocumentManager* document = editor->document;
    KDObject* objects[2] = {connector, nullptr};
    unsigned count = 1;
    KDObject* text = nullptr;
    if (KDLink* link = KDFirstLink(connector)) {
        text = link->pTextSymbol;
        // The text is unhooked and its link deleted here, so neither object refers to the other
        // when they are detached and freed below.
        connector->DetachText(text);
        delete link;
        objects[count++] = text;
    }
    KDObject* selected = editor->selection.size > 0 ? editor->selection[0]->object : nullptr;
    // The selection is dropped while the objects are still in the document, so that it does not go
    // on pointing at something about to be deleted.
    if (selected == connector || (text && selected == text)) editor->ClearSelection();
    document->Detach(objects, count);
    editor->UpdateDocument();
    // An object is freed only if Detach really left it without a parent. One that still has a
    // parent is still held there, and deleting it would leave a dangling pointer.
    if (!connector->pParent) delete connector;
    if (text && !text->pParent) delete text;
    connector = nullptr;
}

// Does the same as Finish: a pending connector is discarded in both cases, since only EndMove can
// make it permanent.
void CreateConnectorOperation::Cancel(KDEditor* editor)
{
    RemovePending(editor);
    KDForgetSites(editor, *sites, siteBounds, closest);
    editor->SetTool(kKDToolSelect);
}

void CreateConnectorOperation::Finish(KDEditor* editor)
{
    // An unrecorded connector never outlives the tool.
    RemovePending(editor);
    KDForgetSites(editor, *sites, siteBounds, closest);
    editor->SetTool(kKDToolSelect);
}

void CreateConnectorOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    editor->DrawHighlightedAnchors(context, view, *sites, closest);
}

KDOperation* KDCreateConnectorOperation(KDEditor*, int connectorType)
{
    // BeginMove overwrites this type with the window's default, so it serves only until the first
    // press.
    return new CreateConnectorOperation(KDConnectorType(connectorType));
}

// --- EditConnectorOperation ---

EditConnectorOperation::EditConnectorOperation(KDConnectorNode* node_)
    : node(node_), sites(new LSizedArray<ConnectSite>)
{
}

EditConnectorOperation::~EditConnectorOperation()
{
    delete sites;
}

// Fills out with handle positions in view pixels and, when codes is given, the matching handle
// codes at the same indices. Both arrays need room for 12 entries. The order is fixed, start, end,
// then segments or control points, and Draw relies on it. A connector with fewer than two points
// gives 0.
unsigned EditConnectorOperation::ComputeScreenHandles(Vec2<float>* out, const Mat2<float>& view, unsigned* codes) const
{
    const KDConnector* k = node && node->object ? node->Connector() : nullptr;
    if (!k || k->arPoints.size < 2) return 0;
    const unsigned n = unsigned(k->arPoints.size);
    unsigned count = 0;
    auto add = [&](const Vec2<float>& p, unsigned code) {
        out[count] = view.Transform(p);
        if (codes) codes[count] = code;
        ++count;
    };
    add(k->arPoints[0], kKDConnectorHandleStart);
    add(k->arPoints[n - 1], kKDConnectorHandleEnd);
    if (KDIsOrthogonalConnectorType(k->nConnectorType)) {
        // With four points there are three segment handles, five handles in all. Eleven points
        // give ten segments and fill the 12 places exactly. From twelve points on the last
        // segments get no handle, so segment codes run from 0 to 9 above the base, the range that
        // Drag accepts.
        const unsigned segments = n < 12 ? n - 1 : n - 2;
        for (unsigned s = 0; s < segments && count < 12; ++s)
            add((k->arPoints[s] + k->arPoints[s + 1]) * 0.5f, kKDConnectorHandleSegment + s);
    } else if (k->nConnectorType == kKDConnectorCurve && n >= 4) {
        add(k->arPoints[1], kKDConnectorHandleControl1);
        add(k->arPoints[2], kKDConnectorHandleControl2);
    }
    return count;
}

// A handle catches the pointer within 12.5 pixels times the scale on each axis, a good deal more
// than the small square drawn for it. The first match wins, so where handles overlap the two ends
// come before segments and control points. No match means the body.
unsigned EditConnectorOperation::HitTest(const Vec2<float>& point, const Mat2<float>& view) const
{
    Vec2<float> handles[12];
    unsigned codes[12];
    const unsigned count = ComputeScreenHandles(handles, view, codes);
    const float half = 12.5f * KDScale(node ? node->editor : nullptr);
    for (unsigned i = 0; i < count; ++i)
        if (std::fabs(point.x - handles[i].x) <= half && std::fabs(point.y - handles[i].y) <= half) return codes[i];
    return kKDConnectorHandleBody;
}

// Repaints the handles and the line at their present place. Callers that change the route call it
// beforehand, while the old handle positions can still be computed.
void EditConnectorOperation::Update(KDSceneView* sceneView, const Mat2<float>& view)
{
    Vec2<float> handles[12];
    const unsigned count = ComputeScreenHandles(handles, view);
    KDRepaintConnector(sceneView, view, node, handles, count, KDScale(node ? node->editor : nullptr));
}

void EditConnectorOperation::Update(KDEditor* editor)
{
    if (editor && editor->view) Update(editor->view, editor->view->GetViewTransform());
}

// A nudge whose key is still down is recorded before the operation goes away; otherwise the
// connector would have moved without an undo entry.
void EditConnectorOperation::Finish(KDEditor* editor)
{
    EndKeyMove(editor);
    Update(editor);
}

// Prepares a drag of the handle that the last hover chose. The earlier nudge must be closed before
// the snapshot is taken, so that each of the two gets an undo entry covering only its own change.
KDOperationState EditConnectorOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (!editor || !editor->view || !node || !node->object) return kKDOperationFinish;
    // A press while an arrow key is still held ends the nudge first.
    EndKeyMove(editor);
    Update(editor);
    KDConnector* k = node->Connector();
    const Mat2<float> view = editor->view->GetViewTransform();
    // The distance from the centre of the bounds to the grabbed point, in document units. Drag
    // keeps it constant, so the connector does not jump to centre itself under the pointer.
    grabOffset = view.InverseTransform(point) - KDBoundsCentre(k->ComputeBounds());
    // A handle may be grabbed slightly off the line, but a press on the body must really hit this
    // connector. Elsewhere the operation is cancelled.
    if (handle == kKDConnectorHandleBody && !KDPressHitsNode(editor, point, node)) return kKDOperationCancel;
    dragging = true;
    editor->SetAutoScroll(true);
    modified = false;
    // Taken before the first change: EndMove builds the undo entry from it and Cancel restores it.
    editor->document->CaptureConnector(k, snapshot);
    return kKDOperationKeep;
}

// Inserts a short stub of two equal points at the end whose segment is dragged, so that the
// segment can move away while the end point stays at its anchor. Returns false without changes
// when there are fewer than 2 points or 11 and more, which keeps the route at 12 points or below.
bool EditConnectorOperation::UpdateConnectionPoints(KDEditor* editor, KDConnector* k)
{
    const unsigned n = unsigned(k->arPoints.size);
    if (n >= 11 || n < 2) return false;
    const bool first = handle == kKDConnectorHandleSegment;
    // t: the end moved 5 toward its neighbour along the axis of their larger difference.
    const Vec2<float> end = first ? k->arPoints[0] : k->arPoints[n - 1];
    const Vec2<float> next = first ? k->arPoints[1] : k->arPoints[n - 2];
    // With the end at (0, 0) and its neighbour at (0, 40) the difference is larger in y, so t
    // becomes (0, 5). When both differences are equal the x axis is used.
    Vec2<float> t = end;
    if (std::fabs(end.y - next.y) > std::fabs(end.x - next.x)) t.y += next.y > end.y ? 5.0f : -5.0f;
    else t.x += next.x > end.x ? 5.0f : -5.0f;
    // A copy is needed because the loop below writes the points to shifted indices and would
    // otherwise read values it has already overwritten.
    LVector<Vec2<float>> points = k->arPoints;
    KDDocumentManager* document = editor->document;
    document->SetConnectorPointCount(k, n + 2);
    unsigned at = 0;
    auto put = [&](const Vec2<float>& p) { document->SetConnectorPoint(k, at++, p); };
    // For four points P0 to P3 the start case gives P0, t, t, P1, P2, P3 and the end case P0, P1,
    // P2, t, t, P3. The dragged first segment thus becomes number 2, from the second t to P1,
    // while the dragged last segment keeps its number 2, now from P2 to the first t.
    if (first) {
        put(points[0]);
        put(t);
        put(t);
        for (unsigned i = 1; i < n; ++i) put(points[i]);
        ++k->nStartStubs;
    } else {
        for (unsigned i = 0; i + 1 < n; ++i) put(points[i]);
        put(t);
        put(t);
        put(points[n - 1]);
        ++k->nEndStubs;
    }
    return true;
}

// Applies one pointer position to the handle chosen at the press. Changes go straight into the
// connector; the undo entry is made later by EndMove from the snapshot.
void EditConnectorOperation::Drag(KDEditor* editor, const Vec2<float>& point, const Mat2<float>& view)
{
    KDConnector* k = node->Connector();
    KDDocumentManager* document = editor->document;
    Vec2<float> d = view.InverseTransform(point);
    const unsigned n = unsigned(k->arPoints.size);
    if (n < 2) return;
    if (handle == kKDConnectorHandleBody) {
        // A connector with an attached end cannot be moved as a whole, since that would pull the
        // end off its symbol.
        if (k->pSymbolA || k->pSymbolB) return;
        // With the centre at x = 50, a grab at 53 and the pointer now at 60, the step is 60 - 50 -
        // 3 = 7. The centre goes to 57 and the pointer is again 3 away from it. The centre is
        // computed anew on each call, so steps do not add up wrongly.
        const Vec2<float> step = d - KDBoundsCentre(k->ComputeBounds()) - grabOffset;
        for (unsigned i = 0; i < n; ++i) document->SetConnectorPoint(k, i, k->arPoints[i] + step);
        return;
    }
    if (handle == kKDConnectorHandleStart || handle == kKDConnectorHandleEnd) {
        const bool start = handle == kKDConnectorHandleStart;
        // Repainted once with the old bounds to clear the former dots and once more, after
        // FindSites has replaced them, to show the new ones.
        KDRepaintSites(editor, siteBounds);
        editor->FindSites(point, *sites, siteBounds, true, true, kKDSiteRadius);
        FilterSites(*sites, k->pParent);
        closest = FindClosestSite(point, *sites, view, 10);
        KDRepaintSites(editor, siteBounds);
        const ConnectSite* site = closest < sites->size ? &(*sites)[closest] : nullptr;
        const KDSymbol* otherSymbol = start ? k->pSymbolB : k->pSymbolA;
        const unsigned otherAnchor = start ? k->nAnchorB : k->nAnchorA;
        // The anchor that already holds the other end is refused, so both ends cannot sit on one
        // anchor. The dragged end is then placed freely at the snapped pointer.
        if (site && !(site->symbol == otherSymbol && site->anchor == otherAnchor)) {
            if (start) document->SetConnectionA(k, site->symbol, site->anchor);
            else document->SetConnectionB(k, site->symbol, site->anchor);
        } else {
            editor->Snap(d);
            if (start) document->SetConnectionA(k, nullptr, kKDNoAnchor);
            else document->SetConnectionB(k, nullptr, kKDNoAnchor);
            document->SetConnectorPoint(k, start ? 0 : n - 1, d);
        }
        // Moving an end clears the mark that the route was shaped by hand. Dragging a control
        // point or a segment sets it.
        k->bRouteAdjusted = false;
        return;
    }
    if (handle == kKDConnectorHandleControl1 || handle == kKDConnectorHandleControl2) {
        if (n < 4) return;
        editor->Snap(d);
        document->SetConnectorPoint(k, handle == kKDConnectorHandleControl1 ? 1 : 2, d);
        k->bRouteAdjusted = true;
        return;
    }
    if (handle < kKDConnectorHandleSegment || handle > kKDConnectorHandleSegment + 9) return;
    unsigned s = handle - kKDConnectorHandleSegment;
    if (s + 1 >= n) return;
    // The first and last segments touch an end, so they get a stub before they are moved. Only at
    // the start do the inserted points shift the dragged segment, hence the new index in that case
    // alone. The handle is changed too, so the next move goes on with the same segment and adds no
    // second start stub. When the route is full, the segment is moved without a stub.
    if ((s == 0 || s + 2 == n) && UpdateConnectionPoints(editor, k) && s == 0) {
        // The dragged segment now follows the stub.
        handle = kKDConnectorHandleSegment + 2;
        s = 2;
    }
    editor->Snap(d);
    const Vec2<float> p = k->arPoints[s], q = k->arPoints[s + 1];
    const Vec2<float> m = (p + q) * 0.5f;
    const float dx = p.x - q.x, dy = p.y - q.y;
    const float length2 = dx * dx + dy * dy;
    // Used when the two points practically coincide and have no direction to stand at right angles
    // to. It also avoids a division by zero.
    Vec2<float> normal(1, 0);
    if (length2 > 1e-4f) {
        const float length = std::sqrt(length2);
        normal = Vec2<float>(-dy / length, dx / length);
    }
    // Only the part of the pointer's movement across the segment counts. For p = (0, 0), q = (10,
    // 0) and the pointer at (7, 4) the normal is (0, -1), along is 4, and both points move to y =
    // 4 with x unchanged. The segment therefore keeps its length and direction and its line passes
    // through the pointer.
    const float along = normal.x * (m.x - d.x) + normal.y * (m.y - d.y);
    document->SetConnectorPoint(k, s, p - normal * along);
    document->SetConnectorPoint(k, s + 1, q - normal * along);
    k->bRouteAdjusted = true;
}

// While no button is down this only tracks which handle is under the pointer; that choice is what
// BeginMove and Drag then use. During a drag the old area is repainted first, before Drag changes
// the points.
KDOperationState EditConnectorOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    if (!editor || !editor->view || !node || !node->object) return kKDOperationKeep;
    const Mat2<float> view = editor->view->GetViewTransform();
    if (!dragging) {
        const unsigned code = HitTest(point, view);
        if (code != handle) {
            // The tests go from the highest code downwards, so they depend on the codes rising
            // from body over ends and control points to segments.
            const char* hint = code >= kKDConnectorHandleSegment ? kKDHintSegment
                               : code >= kKDConnectorHandleControl1 ? kKDHintControl
                               : code >= kKDConnectorHandleStart    ? kKDHintEnd
                                                                    : kKDHintBody;
            editor->ShowHints(hint);
            handle = code;
            Update(editor);
        }
        return kKDOperationKeep;
    }
    Update(editor);
    Drag(editor, point, view);
    editor->UpdateDocument();
    modified = true;
    return kKDOperationKeep;
}

// Turns a finished drag into one undo entry. A press without any movement records nothing.
KDOperationState EditConnectorOperation::EndMove(KDEditor* editor)
{
    if (!dragging) return kKDOperationKeep;
    dragging = false;
    editor->SetAutoScroll(false);
    if (handle == kKDConnectorHandleStart || handle == kKDConnectorHandleEnd)
        KDForgetSites(editor, *sites, siteBounds, closest);
    if (!modified || !node || !node->object) return kKDOperationKeep;
    editor->commands.Add(KDEditConnectionUndo(editor->document, node->Connector(), snapshot));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    // After a body drag the operation ends. After a handle drag it stays, so that further handles
    // can be edited, and modified is cleared so that a later Cancel does not undo what has just
    // been recorded.
    if (handle == kKDConnectorHandleBody) return kKDOperationFinish;
    modified = false;
    return kKDOperationKeep;
}

// Moves an unattached connector by one document unit for each arrow key event. The checks differ
// in their answer: other keys are passed on as not handled, while arrow keys on a connector that
// may not move are consumed without effect.
KDOperationState EditConnectorOperation::Input(KDEditor* editor, LKey key)
{
    if (dragging) return kKDOperationNotHandled;
    Vec2<float> step;
    switch (key.GetCode()) {
    case LKeySpecial(kLVKLeftArrow): step = Vec2<float>(-1, 0); break;
    case LKeySpecial(kLVKRightArrow): step = Vec2<float>(1, 0); break;
    case LKeySpecial(kLVKDownArrow): step = Vec2<float>(0, 1); break;
    case LKeySpecial(kLVKUpArrow): step = Vec2<float>(0, -1); break;
    default: break;
    }
    if (!node || !node->object || KDIsFigureType(node->object->GetObjectType())) return kKDOperationCancel;
    KDConnector* k = node->Connector();
    KDDocumentManager* document = editor->document;
    // Only a connector lying directly in the document is nudged, not one inside a group.
    if (k->pParent != document) return kKDOperationKeep;
    if (step.x == 0 && step.y == 0) return kKDOperationNotHandled;
    if (k->pSymbolA || k->pSymbolB) return kKDOperationKeep;
    // The press and its repeats are one nudge, recorded when the key comes up.
    if (!keyMoving) {
        // The snapshot is taken at the first event alone. Ten repeats of a held key move the
        // connector by 10 units, and one undo brings it back all the way.
        keyMoving = true;
        heldKey = uint32_t(key.GetCode() & 0xFFFFFFFFu);
        document->CaptureConnector(k, keySnapshot);
    }
    // Repainted before and after the step, since the connector leaves one area and enters another.
    Update(editor);
    for (unsigned i = 0; i < unsigned(k->arPoints.size); ++i) document->SetConnectorPoint(k, i, k->arPoints[i] + step);
    editor->UpdateDocument();
    Update(editor);
    return kKDOperationKeep;
}

// Only the release of the key that began the nudge ends it; releasing another key meanwhile is
// passed on.
KDOperationState EditConnectorOperation::InputEnd(KDEditor* editor, LKey key)
{
    if (!keyMoving || uint32_t(key.GetCode() & 0xFFFFFFFFu) != heldKey) return kKDOperationNotHandled;
    EndKeyMove(editor);
    return kKDOperationKeep;
}

// Records the running nudge, if there is one. The flag is cleared first, so a second call does
// nothing. The snapshot is dropped when the node no longer shows the connector it was taken from,
// as it would then describe a different object.
void EditConnectorOperation::EndKeyMove(KDEditor* editor)
{
    if (!keyMoving) return;
    keyMoving = false;
    if (!editor || !node || !node->object || keySnapshot.pConnector != node->Connector()) return;
    editor->commands.Add(KDEditConnectionUndo(editor->document, node->Connector(), keySnapshot));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
}

// Puts back whatever has not yet been recorded, from the drag snapshot or the key snapshot.
// Changes already in the undo list stay, because modified and keyMoving were cleared when they
// were added.
void EditConnectorOperation::Cancel(KDEditor* editor)
{
    Update(editor);
    if (modified && snapshot.pConnector) {
        editor->document->RestoreConnector(snapshot);
        editor->UpdateDocument();
        modified = false;
    }
    if (keyMoving) {
        keyMoving = false;
        if (node && node->object && keySnapshot.pConnector == node->Connector()) {
            editor->document->RestoreConnector(keySnapshot);
            editor->UpdateDocument();
        }
    }
    editor->ShowHints(nullptr);
}

void EditConnectorOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    if (!node || !node->object) return;
    const KDConnector* k = node->Connector();
    // Handle positions are already in view pixels, so the context must not apply the view
    // transform a second time.
    LPaintSurface::TransformReset(context);
    const float s = KDScale(editor);
    const LGuiColorRef orange(0xFF00, 0xC800, 0), black(0, 0, 0), white(0xFF00, 0xFF00, 0xFF00);
    Vec2<float> handles[12];
    unsigned codes[12];
    const unsigned count = ComputeScreenHandles(handles, view, codes);
    // Four handles on a curve are the two ends followed by the two control points. The control
    // points are drawn as circles from index 2 on, and the square loop is limited to the ends.
    const bool curve = k->nConnectorType == kKDConnectorCurve && count == 4;
    if (curve) {
        KDDrawCurveControlLines(context, view, k);
        for (unsigned i = 2; i < 4; ++i) {
            const Vec2<float>& p = handles[i];
            LPaintSurface::FillEllipseAA(context, white, p.x, p.y, 3);
            LPaintSurface::DrawEllipseAA(context, codes[i] == handle ? orange : black, p.x - 3, p.y - 3, p.x + 3,
                                         p.y + 3, 1);
        }
    }
    const unsigned squares = curve ? 2 : count;
    for (unsigned i = 0; i < squares; ++i) {
        const unsigned code = codes[i];
        if (code >= kKDConnectorHandleSegment) {
            const unsigned seg = code - kKDConnectorHandleSegment;
            const Vec2<float> a = view.Transform(k->arPoints[seg]), b = view.Transform(k->arPoints[seg + 1]);
            // Segments shorter than 10 pixels on screen show no square, as it would cover the
            // segment and crowd its neighbours.
            if (std::hypot(a.x - b.x, a.y - b.y) < 10) continue;
            // Index 2 is the first segment. Once the start has two or more stubs its square is
            // left out, and the next line does the same for the last segment at the other end. The
            // test for i >= 2 there protects the squares of the two ends.
            if (i == 2 && k->nStartStubs >= 2) continue;
        }
        if (i + 1 == count && i >= 2 && k->nEndStubs >= 2) continue;
        const Vec2<float>& p = handles[i];
        LPaintSurface::FillRectAA(context, white, p.x - 3, p.y - 3, 6, 6);
        LPaintSurface::DrawFrameAA(context, code == handle ? orange : black, p.x - 3, p.y - 3, 6, 6, s);
    }
    // The list is filled only while an end is being dragged, and EndMove empties it, so the dots
    // appear just for that time.
    if (sites->size > 0) KDDrawSiteDots(editor, context, view, *sites, closest);
}

// --- SelectConnectorOperation ---

unsigned SelectConnectorOperation::ComputeScreenHandles(Vec2<float>* out, const Mat2<float>& view) const
{
    // Unlike the edit operation, this leaves out the first and last segments: for five points s
    // takes 1 and 2, which gives four handles with the two ends. The handles are only shown, so no
    // codes are returned. The array must hold 12 entries.
    const KDConnector* k = node && node->object ? node->Connector() : nullptr;
    if (!k || k->arPoints.size < 2) return 0;
    const unsigned n = unsigned(k->arPoints.size);
    unsigned count = 0;
    out[count++] = view.Transform(k->arPoints[0]);
    out[count++] = view.Transform(k->arPoints[n - 1]);
    if (KDIsOrthogonalConnectorType(k->nConnectorType) && n > 3) {
        for (unsigned s = 1; s + 2 < n && count < 12; ++s)
            out[count++] = view.Transform((k->arPoints[s] + k->arPoints[s + 1]) * 0.5f);
    } else if (k->nConnectorType == kKDConnectorCurve && n >= 4) {
        out[count++] = view.Transform(k->arPoints[1]);
        out[count++] = view.Transform(k->arPoints[2]);
    }
    return count;
}

// A press on the connector keeps the operation, one anywhere else cancels it.
KDOperationState SelectConnectorOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    Update(editor);
    return KDPressHitsNode(editor, point, node) ? kKDOperationKeep : kKDOperationCancel;
}

void SelectConnectorOperation::Update(KDEditor* editor)
{
    if (!editor || !editor->view) return;
    const Mat2<float> view = editor->view->GetViewTransform();
    Vec2<float> handles[12];
    const unsigned count = ComputeScreenHandles(handles, view);
    KDRepaintConnector(editor->view, view, node, handles, count, KDScale(editor));
}

void SelectConnectorOperation::Cancel(KDEditor* editor)
{
    Update(editor);
    editor->ShowHints(nullptr);
}

void SelectConnectorOperation::Finish(KDEditor* editor)
{
    Update(editor);
}

void SelectConnectorOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    if (!node || !node->object) return;
    LPaintSurface::TransformReset(context);
    const KDConnector* k = node->Connector();
    if (k->nConnectorType == kKDConnectorCurve) KDDrawCurveControlLines(context, view, k);
    const float s = KDScale(editor);
    Vec2<float> handles[12];
    const unsigned count = ComputeScreenHandles(handles, view);
    for (unsigned i = 0; i < count; ++i) {
        // Squares of 6 pixels times the scale, inside the margin of 4 times the scale that
        // KDRepaintConnector clears.
        const float half = 3 * s;
        LPaintSurface::FillRectAA(context, LGuiColorRef(150 << 8, 150 << 8, 150 << 8), handles[i].x - half,
                                  handles[i].y - half, 2 * half, 2 * half);
        LPaintSurface::DrawFrameAA(context, LGuiColorRef(0xFF00, 0xFF00, 0xFF00), handles[i].x - half,
                                   handles[i].y - half, 2 * half, 2 * half, s);
    }
}

KDOperation* KDEditConnectorOperation(KDConnectorNode* node)
{
    return new EditConnectorOperation(node);
}

KDOperation* KDSelectConnectorOperation(KDConnectorNode* node)
{
    return new SelectConnectorOperation(node);
}

// --- Anchor tools ---

unsigned KDAnchorDirectionOf(const Vec2<float>& n)
{
    // The corners are tested first, since a corner would also satisfy one of the single side
    // tests. The sides are compared exactly, so callers must pass a true 1 or -1, as clamping or
    // rounding gives. For example (-1, 0.3) is left, (1, -1) is right and top, and (0.2, 0.2) is
    // open to any direction.
    auto near = [](float v, float to) { return std::fabs(v - to) <= 0.0001f; };
    if (near(n.x, -1) && near(n.y, -1)) return kKDAnchorLeft | kKDAnchorTop;
    if (near(n.x, -1) && near(n.y, 1)) return kKDAnchorLeft | kKDAnchorBottom;
    if (near(n.x, 1) && near(n.y, -1)) return kKDAnchorRight | kKDAnchorTop;
    if (near(n.x, 1) && near(n.y, 1)) return kKDAnchorRight | kKDAnchorBottom;
    if (n.y == -1) return kKDAnchorTop;
    if (n.y == 1) return kKDAnchorBottom;
    if (n.x == -1) return kKDAnchorLeft;
    if (n.x == 1) return kKDAnchorRight;
    return kKDAnchorAny;
}

namespace {

// An unrotated symbol has a rotation cosine of 1 and a sine of 0.
bool KDIsUnrotated(const KDSymbol* symbol)
{
    return std::fabs(symbol->rRotation.c - 1) <= 0.0001f && std::fabs(symbol->rRotation.s) <= 0.0001f;
}

// A document point in the symbol's unrotated frame, relative to its half-size.
Vec2<float> KDNormalised(const KDSymbol* symbol, const Vec2<float>& p, bool clamp)
{
    // Turns both the point and the symbol's centre back by the rotation, then divides their
    // difference by the half-size. Unrotated, with centre (100, 50) and half-size (20, 10), the
    // point (110, 45) gives (0.5, -0.5). The box edges lie at -1 and 1, and clamp brings a point
    // outside onto them. The half-size must not be zero.
    const float c = symbol->rRotation.c, s = symbol->rRotation.s;
    const Vec2<float> a(c * p.x + s * p.y, c * p.y - s * p.x);
    const Vec2<float> o(c * symbol->vPosition.x + s * symbol->vPosition.y,
                        c * symbol->vPosition.y - s * symbol->vPosition.x);
    Vec2<float> n((a.x - o.x) / symbol->vHalfSize.x, (a.y - o.y) / symbol->vHalfSize.y);
    if (clamp) n = Vec2<float>(std::clamp(n.x, -1.0f, 1.0f), std::clamp(n.y, -1.0f, 1.0f));
    return n;
}

float KDArea(const LBoundingBox2T<float>& b)
{
    const float w = b.right - b.left, h = b.bottom - b.top;
    // An inverted box counts as empty. Without the test two negative sides would multiply to a
    // positive area.
    return w < 0 || h < 0 ? 0 : w * h;
}

bool KDViewIsDegenerate(const Mat2<float>& view)
{
    // Measures the length of the vector (b, d) of the view matrix. Near zero the matrix cannot be
    // inverted, and the Draw methods stop before they use it.
    return std::fabs(std::sqrt(view.b * view.b + view.d * view.d)) <= 0.0001f;
}

// The snap-style cross through p over the symbol's unrotated box.
void KDDrawAnchorCross(LPaintContext& context, const Mat2<float>& view, const KDSymbol* symbol, const Vec2<float>& p)
{
    const Vec2<float> o = symbol->vPosition, h = symbol->vHalfSize;
    const bool both[2] = {true, true};
    const Vec2<float> horizontal[2] = {Vec2<float>(o.x - h.x, p.y), Vec2<float>(o.x + h.x, p.y)};
    const Vec2<float> vertical[2] = {Vec2<float>(p.x, o.y - h.y), Vec2<float>(p.x, o.y + h.y)};
    KDDrawSnapLines(context, view, both, horizontal, vertical);
}

}  // namespace

KDAnchorToolOperation::KDAnchorToolOperation() : sites(new LSizedArray<ConnectSite>) {}

KDAnchorToolOperation::~KDAnchorToolOperation()
{
    delete sites;
}

void KDAnchorToolOperation::Cancel(KDEditor* editor)
{
    KDRepaintSites(editor, highlightBox);
    editor->SetTool(kKDToolSelect);
}

void KDAnchorToolOperation::Finish(KDEditor* editor)
{
    editor->SetTool(kKDToolSelect);
    editor->SetAutoScroll(false);
}

// Finds the symbol under a point in view pixels, going down through nested groups. nodeOut
// receives the node that was hit even when the result is null, so callers can still repaint it.
// minAnchors is 0 for adding an anchor and 1 for moving or deleting one.
KDSymbol* KDAnchorToolOperation::GetSelectedSymbol(KDEditor* editor, const Vec2<float>& point, KDNode** nodeOut,
                                                   unsigned minAnchors)
{
    KDDocumentView* view = editor->view;
    KDNode* hit = static_cast<KDNode*>(view->GetOverlappingSymbol(point, nullptr));
    while (hit && hit->object && hit->object->GetObjectType() == kKDObjectTypeGroup && hit->firstChild) {
        KDNode* inner = static_cast<KDNode*>(view->TestOverlapPoint(hit, point, view->GetViewTransform(), nullptr));
        // When nothing inside the group is hit, the group itself remains the hit. It is not a
        // figure, so the function then returns null.
        if (!inner) break;
        hit = inner;
    }
    if (nodeOut) *nodeOut = hit;
    if (!hit || !hit->object || !KDIsFigureType(hit->object->GetObjectType())) return nullptr;
    KDSymbol* symbol = static_cast<KDSymbol*>(hit->object);
    if (!symbol->HasAnchor() || symbol->GetAnchorCount() < minAnchors) return nullptr;
    return symbol;
}

// Snapping needs the window's setting and an unrotated symbol, so anchors on a rotated symbol
// follow the pointer directly.
bool KDAnchorToolOperation::SnapsToGrid(KDEditor* editor, const KDSymbol* symbol)
{
    return symbol && editor->mainWindow && editor->mainWindow->snapToGrid && KDIsUnrotated(symbol);
}

Vec2<float> KDAnchorToolOperation::GridSnapped(KDEditor* editor, Vec2<float> p)
{
    // SmartSnap changes p, so the unsnapped point is kept separately as its reference. The
    // parameter is by value, and the caller's point is not touched.
    const Vec2<float> reference = p;
    const float source[1][2] = {{p.x, p.y}};
    editor->SmartSnap(p, reference, Vec2<float>(1, 1), FLT_MAX, 1, source, nullptr, nullptr);
    return p;
}

void KDAnchorToolOperation::UpdateNodeArea(KDEditor* editor, KDNode* target)
{
    if (!target || !editor->view) return;
    const Mat2<float> view = editor->view->GetViewTransform();
    const LBoundingBox2T<float> bounds = target->ComputeSceneBounds();
    if (!KDIsValidBox(bounds)) return;
    const LBoundingBox2T<float> screen = KDTransformBox(view, bounds);
    // The node's area is repainted only if it is larger on screen than the highlighted one.
    // Without a valid highlight the comparison is with 0.
    const float highlight = KDIsValidBox(highlightBox) ? KDArea(KDTransformBox(view, highlightBox)) : 0;
    if (KDArea(screen) > highlight) editor->view->UpdateScreenRect(screen);
}

void KDAnchorToolOperation::Highlight(KDEditor* editor, const Vec2<float>& point, unsigned& index, bool overSelected)
{
    editor->HighlightAnchors(point, *sites, highlightBox, index, true, overSelected, kKDSiteRadius);
}

// The anchor index of a highlighted site on the symbol; -1 when none.
static unsigned KDSiteAnchor(const LSizedArray<ConnectSite>& sites, unsigned site, const KDSymbol* symbol)
{
    // Translates a position in the site list into an anchor index of the symbol; the two
    // numberings are separate. The site may belong to a different symbol, or its anchor may no
    // longer exist, and both give kKDNone.
    if (site >= sites.size || !symbol || sites[site].symbol != symbol) return kKDNone;
    return sites[site].anchor < symbol->GetAnchorCount() ? sites[site].anchor : kKDNone;
}

// --- CreateAnchorOperation ---

KDOperationState CreateAnchorOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (sites->size == 0) Highlight(editor, point, hot, false);
    pointer = point;
    editor->SetAutoScroll(true);
    return kKDOperationKeep;
}

KDOperationState CreateAnchorOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    Highlight(editor, point, hot, true);
    pointer = point;
    symbol = GetSelectedSymbol(editor, point, &node, 0);
    // The raw point decides whether snapping applies, and the snapped pointer then decides the
    // symbol, since snapping can carry it out of the shape or into another. The snapped pointer is
    // kept for Draw and EndMove.
    if (SnapsToGrid(editor, symbol)) {
        const Mat2<float> view = editor->view->GetViewTransform();
        pointer = view.Transform(GridSnapped(editor, view.InverseTransform(point)));
        symbol = GetSelectedSymbol(editor, pointer, &node, 0);
    }
    UpdateNodeArea(editor, node);
    return kKDOperationKeep;
}

KDOperationState CreateAnchorOperation::EndMove(KDEditor* editor)
{
    KDSymbol* s = GetSelectedSymbol(editor, pointer, nullptr, 0);
    // A release on an existing anchor adds nothing, which prevents two anchors on one spot.
    if (!s || hot != kKDNone) return kKDOperationKeep;
    KDDocumentManager* document = editor->document;
    const Vec2<float> a = editor->view->GetViewTransform().InverseTransform(pointer);
    Vec2<float> n = KDNormalised(s, a, true);
    // Created before the anchor is added, while the symbol still has its former anchors.
    editor->commands.Add(KDCreateAnchorUndo(document, s));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    if (SnapsToGrid(editor, s)) n = KDNormalised(s, GridSnapped(editor, a), false);
    // Rounding affects only the direction; the anchor itself stays at n. A position of (0.7, 0.2)
    // counts as (1, 0.2) and faces right, (0.6, -0.9) faces right and top, and (0.3, 0.1) stays
    // open to any direction.
    Vec2<float> side = n;
    if (std::fabs(side.x) >= 0.5f) side.x = side.x < 0 ? -1.0f : 1.0f;
    if (std::fabs(side.y) >= 0.5f) side.y = side.y < 0 ? -1.0f : 1.0f;
    const unsigned count = s->GetAnchorCount();
    // The list is lengthened first, so that index count exists when the new anchor is written
    // there.
    document->SetAnchorCount(s, count + 1);
    document->SetAnchor(s, count, n, KDAnchorDirectionOf(side));
    s->nStates |= kKDStateChanged;
    KDRepaintSites(editor, highlightBox);
    KDMarkUnsaved(document);
    Highlight(editor, pointer, hot, true);
    return kKDOperationKeep;
}

void CreateAnchorOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    LPaintSurface::TransformReset(context, view.ToLMatrix());
    if (KDViewIsDegenerate(view)) return;
    if (hot == kKDNone && symbol && KDIsUnrotated(symbol)) {
        const Vec2<float> p = view.InverseTransform(pointer);
        const Vec2<float> o = symbol->vPosition, h = symbol->vHalfSize;
        // The cross is drawn up to half a document unit outside the box, which leaves room for a
        // pointer on the very edge.
        if (p.x < o.x - h.x - 0.5f || p.x > o.x + h.x + 0.5f || p.y < o.y - h.y - 0.5f || p.y > o.y + h.y + 0.5f)
            return;
        KDDrawAnchorCross(context, view, symbol, p);
    }
    editor->DrawHighlightedAnchors(context, view, *sites, hot);
}

// --- DeleteAnchorOperation ---

KDOperationState DeleteAnchorOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (sites->size == 0) Highlight(editor, point, hot, false);
    pointer = point;
    editor->SetAutoScroll(true);
    return kKDOperationKeep;
}

KDOperationState DeleteAnchorOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    Highlight(editor, point, hot, true);
    pointer = point;
    return kKDOperationKeep;
}

// Removes the highlighted anchor if it belongs to the symbol under the pointer. Connectors are
// adjusted first, while the old numbering still holds, then the anchors are moved up, and the undo
// entry is made last from the saved states.
KDOperationState DeleteAnchorOperation::EndMove(KDEditor* editor)
{
    KDSymbol* s = GetSelectedSymbol(editor, pointer, nullptr, 1);
    const unsigned k = KDSiteAnchor(*sites, hot, s);
    if (!s || k == kKDNone) return kKDOperationKeep;
    KDDocumentManager* document = editor->document;
    const unsigned n = s->GetAnchorCount();
    // Every connector whose end the deletion changes is recorded, so that one undo restores all.
    LSizedArray<KDConnector*> joined;
    document->FindConnectors(s, joined, false);
    std::vector<KDConnectorInfo> records;
    for (uint64_t i = 0; i < joined.size; ++i) {
        KDConnector* c = joined[i];
        // Each end is examined by itself, because a connector may have both ends on this symbol.
        const bool onA = c->pSymbolA == s, onB = c->pSymbolB == s;
        if (!onA && !onB) continue;
        records.emplace_back();
        // Captured before either end is changed, so the record holds the original attachment.
        document->CaptureConnector(c, records.back());
        // Deleting anchor 1 of 4 frees an end at 1, moves an end at 3 to 2, and leaves an end at 0
        // as it is. The upper limit n keeps values that are not an index of this symbol from being
        // lowered.
        if (onA && c->nAnchorA == k) document->SetConnectionA(c, nullptr, kKDNoAnchor);
        else if (onA && c->nAnchorA > k && c->nAnchorA < n) document->SetConnectionA(c, s, c->nAnchorA - 1);
        if (onB && c->nAnchorB == k) document->SetConnectionB(c, nullptr, c->nAnchorB);
        else if (onB && c->nAnchorB > k && c->nAnchorB < n) document->SetConnectionB(c, s, c->nAnchorB - 1);
    }
    // A full copy of the old anchors. The loop below reads from it while it writes, and the undo
    // entry uses it to restore the list.
    LSizedArray<KDAnchor> former(n, n);
    for (unsigned i = 0; i < n; ++i) former[i] = KDAnchor(s->GetAnchorPosition(i).x, s->GetAnchorPosition(i).y,
                                                          s->GetAnchorDirection(i));
    // Closes the gap by copying each later anchor one place down. The last place is then a
    // duplicate, which the lower count cuts off.
    for (unsigned i = k; i + 1 < n; ++i) document->SetAnchor(s, i, former[i + 1].position, former[i + 1].direction);
    document->SetAnchorCount(s, n - 1);
    s->nStates |= kKDStateChanged;
    LSizedArray<KDConnectorInfo> snapshot(records.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) snapshot[i] = records[i];
    editor->commands.Add(KDDeleteAnchorUndo(document, s, former, snapshot, k));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    KDRepaintSites(editor, highlightBox);
    KDMarkUnsaved(document);
    editor->UpdateDocument();
    Highlight(editor, pointer, hot, true);
    return kKDOperationKeep;
}

void DeleteAnchorOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    editor->DrawHighlightedAnchors(context, view, *sites, hot);
}

// --- MoveAnchorOperation ---

KDConnector* MoveAnchorOperation::GetConnector(KDEditor* editor, KDSymbol* s) const
{
    // Gives the first connector found on the grabbed anchor, or null. Further connectors on the
    // same anchor are not looked at.
    if (!s || grabbed == kKDNone) return nullptr;
    LSizedArray<KDConnector*> joined;
    editor->document->FindConnectors(s, joined, false);
    for (uint64_t i = 0; i < joined.size; ++i) {
        KDConnector* c = joined[i];
        if ((c->pSymbolA == s && c->nAnchorA == grabbed) || (c->pSymbolB == s && c->nAnchorB == grabbed)) return c;
    }
    return nullptr;
}

// Remembers everything needed to record or reverse the move: the symbol, the anchor's position and
// direction, and the connector with its state. If no symbol is hit, pressed keeps its old value,
// but grabbed is then kKDNone and the other methods stop on that.
KDOperationState MoveAnchorOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    unsigned site = kKDNone;
    Highlight(editor, point, site, false);
    KDSymbol* s = GetSelectedSymbol(editor, point, &node, 1);
    // grabbed is the anchor's index in the symbol and stays fixed during the drag, while hot is a
    // position in the site list and changes with each highlight.
    grabbed = KDSiteAnchor(*sites, site, s);
    hot = site;
    pressedConnector = nullptr;
    if (s) {
        pressed = s;
        if (grabbed != kKDNone) {
            formerPosition = s->GetAnchorPosition(grabbed);
            formerDirection = s->GetAnchorDirection(grabbed);
        }
        // Looks for the connector by grabbed, so it must come after that has been set.
        pressedConnector = GetConnector(editor, s);
        if (pressedConnector) editor->document->CaptureConnector(pressedConnector, formerConnector);
    }
    pointer = point;
    editor->SetAutoScroll(true);
    UpdateScreenArea(editor);
    return kKDOperationKeep;
}

KDOperationState MoveAnchorOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    Highlight(editor, point, hot, true);
    pointer = point;
    UpdateScreenArea(editor);
    symbol = GetSelectedSymbol(editor, point, &node, 1);
    // The anchor follows only while the pointer is over the symbol it belongs to. Outside, it
    // stays at its last place.
    if (!symbol || symbol != pressed || grabbed == kKDNone || grabbed >= symbol->GetAnchorCount())
        return kKDOperationKeep;
    KDDocumentManager* document = editor->document;
    const Mat2<float> view = editor->view->GetViewTransform();
    Vec2<float> b = view.InverseTransform(point);
    Vec2<float> n = KDNormalised(symbol, b, true);
    const bool grid = SnapsToGrid(editor, symbol);
    // The place where the anchor would land, in view pixels. If another anchor lies within 10
    // pixels of it on both axes the move is refused, so anchors stay far enough apart to be
    // grabbed singly.
    const Vec2<float> probe = view.Transform(grid ? GridSnapped(editor, b) : b);
    for (unsigned i = 0; i < symbol->GetAnchorCount(); ++i) {
        if (i == grabbed) continue;
        const Vec2<float> other = view.Transform(symbol->GetSceneAnchor(i));
        if (std::fabs(other.x - probe.x) <= 10 && std::fabs(other.y - probe.y) <= 10) return kKDOperationKeep;
    }
    if (grid) {
        const Vec2<float> d = GridSnapped(editor, b);
        // A grid point that hits no symbol is rejected; otherwise snapping could put the anchor
        // beyond the shape. The snapped position is therefore not clamped.
        if (!GetSelectedSymbol(editor, view.Transform(d), nullptr, 0)) return kKDOperationKeep;
        n = KDNormalised(symbol, d, false);
        b = d;
    }
    if (KDConnector* c = GetConnector(editor, symbol)) {
        const unsigned last = unsigned(c->arPoints.size) - 1;
        // The connector's end is set to the same point as the anchor, so the line does not come
        // loose from it during the drag.
        if (c->pSymbolA == symbol && c->nAnchorA == grabbed) document->SetConnectorPoint(c, 0, b);
        else document->SetConnectorPoint(c, last, b);
        KDMarkUnsaved(document);
    }
    // The direction comes from the position without the rounding used when an anchor is created:
    // (1, 0.4) faces right, but (0.9, 0.4) is open to any direction.
    document->SetAnchor(symbol, grabbed, n, KDAnchorDirectionOf(n));
    symbol->nStates |= kKDStateChanged;
    KDMarkUnsaved(document);
    Highlight(editor, point, hot, true);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

KDOperationState MoveAnchorOperation::EndMove(KDEditor* editor)
{
    // A release away from the pressed symbol records nothing and leaves grabbed set, so PutBack
    // can still restore the anchor.
    if (grabbed == kKDNone || !pressed || GetSelectedSymbol(editor, pointer, nullptr, 1) != pressed)
        return kKDOperationKeep;
    KDAnchorInfo former;
    former.position = formerPosition;
    former.direction = formerDirection;
    former.index = int32_t(grabbed);
    editor->commands.Add(KDMoveAnchorUndo(editor->document, pressed, former, pressedConnector,
                                          GetConnector(editor, pressed)));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    UpdateScreenArea(editor);
    KDMarkUnsaved(editor->document);
    Highlight(editor, pointer, hot, true);
    // Marks the move as settled. Cancel and Finish call PutBack, which would otherwise take back a
    // recorded move.
    grabbed = kKDNone;
    return kKDOperationKeep;
}

// Reverses a move that was not recorded, from the values saved by BeginMove, and then restores the
// connector's snapshot. Clearing grabbed makes a second call do nothing.
void MoveAnchorOperation::PutBack(KDEditor* editor)
{
    if (grabbed == kKDNone || !pressed || grabbed >= pressed->GetAnchorCount()) return;
    KDDocumentManager* document = editor->document;
    document->SetAnchor(pressed, grabbed, formerPosition, formerDirection);
    pressed->nStates |= kKDStateChanged;
    if (pressedConnector) document->RestoreConnector(formerConnector);
    grabbed = kKDNone;
    editor->UpdateDocument();
}

// The anchor is put back before the base class changes the tool.
void MoveAnchorOperation::Cancel(KDEditor* editor)
{
    PutBack(editor);
    KDAnchorToolOperation::Cancel(editor);
}

void MoveAnchorOperation::Finish(KDEditor* editor)
{
    PutBack(editor);
    KDAnchorToolOperation::Finish(editor);
}

void MoveAnchorOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    LPaintSurface::TransformReset(context, view.ToLMatrix());
    if (KDViewIsDegenerate(view)) return;
    if (grabbed != kKDNone) {
        // While an anchor is held and the pointer is off its symbol, neither the cross nor the
        // highlighted anchors are drawn.
        if (symbol != pressed || !symbol) return;
        if (KDIsUnrotated(symbol) && grabbed < symbol->GetAnchorCount())
            KDDrawAnchorCross(context, view, symbol, symbol->GetSceneAnchor(grabbed));
    }
    editor->DrawHighlightedAnchors(context, view, *sites, hot);
}

KDOperation* KDCreateAnchorOperation(KDEditor*)
{
    return new CreateAnchorOperation;
}

KDOperation* KDDeleteAnchorOperation(KDEditor*)
{
    return new DeleteAnchorOperation;
}

KDOperation* KDMoveAnchorOperation(KDEditor*)
{
    return new MoveAnchorOperation;
}
