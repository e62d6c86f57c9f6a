/*
 * Draws, lays out, hit-tests and stores the UML actor, the lifelines, the destruction cross and
 * the two-part action box, along with the anchors of an activation. A composite creates its child
 * symbols in one of two ways, as defaults for a new symbol or as empty children filled from a
 * stream, and afterwards its layout places and sizes them in its own frame. Text layout in a child
 * changes that child's height and raises a changed flag, which the composite's layout tests before
 * doing any work. Nodes build paths from the current half-sizes on each call, so bounds, painting
 * and hit tests follow the last layout. The child record numbers used when saving must match those
 * used when loading.
 */
#include "catalogues/symbol_uml_lifeline.h"

#include <algorithm>
#include <cmath>

#include "brush.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- Shared steps ---

// The composite, or one of its parts, was changed, moved, turned or resized.
static bool KDUMLPartsAsk(const KDSymbol& s, KDSymbol* const* parts, unsigned n)
{
    // Any figure state counts here, whichever bit it is, while of the general states only the
    // changed bit does. A null part is skipped, so callers that need their children must test for
    // them separately.
    if ((s.nStates & kKDStateChanged) || s.nFigureStates) return true;
    for (unsigned i = 0; i < n; ++i)
        if (parts[i] && ((parts[i]->nStates & kKDStateChanged) || parts[i]->nFigureStates)) return true;
    return false;
}

// The height of the laid-out text from the cached text bounds (2 without text).
static float KDUMLTextHeight(const KDSymbol& s)
{
    // The cache must be current when this is read. The text layout hooks below use it to set a new
    // half-height and then mark the cache stale, because the text box has changed with it.
    const LBoundingBox2T<float>& b = s.GetTextBounds();
    return b.bottom - b.top;
}

// Bounds widened by the figure's own text where a line is wider than its box.
static LBoundingBox2T<float> KDUMLUnite(const LBoundingBox2T<float>& a, const LBoundingBox2T<float>& b)
{
    // An invalid box must not enter the union, where its coordinates would distort the result. If
    // both are invalid, the invalid b comes back, so the caller still sees that there is nothing
    // to cover.
    if (!KDIsValidBox(a)) return b;
    return KDIsValidBox(b) ? KDUniteBoxes(a, b) : a;
}

// The axis-aligned box of a child's centre and half-size, unrotated, in document coordinates.
static LBoundingBox2T<float> KDUMLChildBox(const KDSymbol& c)
{
    // The child's rotation is ignored, so for a turned child this is the box it would have if it
    // stood upright about the same centre.
    return LBoundingBox2T<float>(c.vPosition.x - c.vHalfSize.x, c.vPosition.y - c.vHalfSize.y,
                                 c.vPosition.x + c.vHalfSize.x, c.vPosition.y + c.vHalfSize.y);
}

static bool KDUMLInBox(const LBoundingBox2T<float>& b, const Vec2<float>& p)
{
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

// A rectangle of half-size (w, h) about the origin.
static void KDUMLBox(LGraphicsPath& path, float w, float h)
{
    path.AddRectangle(-w, -h, 2 * w, 2 * h);
}

// --- Actor ---

const KDAnchor kKDActorAnchors[3] = {{0, -0.9f, 4}, {0, 0.1f, 3}, {0, 1, 8}};

// Radius and centre both depend on the height alone, so the head stays round when the figure is
// widened. With a half-height of 10 the centre is at -7 and the radius is 2: the head spans -9 to
// -5, and the body line starts at -5.
void MakeUMLActorHeadPath(LGraphicsPath& path, const Vec2<float>& half)
{
    path.AddCircle(0, -0.7f * half.y, 0.2f * half.y);
}

void MakeUMLActorLinePath(LGraphicsPath& path, const Vec2<float>& half)
{
    const float w = half.x, h = half.y;
    MakeUMLActorHeadPath(path, half);
    // Clearing figureOpen starts a new figure for the next line. Without it AddLine would join the
    // new segment to the end of the previous one and draw a stray connecting stroke.
    path.figureOpen = 0;
    path.AddLine(-w, -0.3f * h, w, -0.3f * h);
    path.figureOpen = 0;
    path.AddLine(0, -0.5f * h, 0, 0.5f * h);
    path.figureOpen = 0;
    path.AddLine(0, 0.5f * h, -w, h);
    path.figureOpen = 0;
    path.AddLine(0, 0.5f * h, w, h);
    path.figureOpen = 0;
}

// Only the head goes into the fill path. The arms and legs are open lines, and filling them would
// paint areas between the limbs.
void MakeUMLActorPaths(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& half)
{
    MakeUMLActorHeadPath(fillPath, half);
    MakeUMLActorLinePath(strokePath, half);
}

KDSymbolFactory* GetActorNameFieldFactory()
{
    // The static is built on the first call and shared from then on, so the returned pointer stays
    // valid and must not be deleted by callers.
    static KDChildSymbolFactory<KDSymbolActorNameField, KDSymbolActorNameFieldNode> factory("Actor", 2, 9);
    return &factory;
}

KDSymbolFactory* KDSymbolActorNameField::GetFactory() const
{
    return GetActorNameFieldFactory();
}

// The inset of 0.5 on each side matches the 0.5 that CustomLayoutText adds to the half-height.
// Change one and the text no longer fits its box exactly.
LBoundingBox2T<float> KDSymbolActorNameField::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(0.5f - w, 0.5f - h, w - 0.5f, h - 0.5f);
}

// Sizes the field to its text in both directions, growing or shrinking. A text 17 high gives a
// half-height of 9, and the inset text box is then again 17 high.
void KDSymbolActorNameField::CustomLayoutText()
{
    const float h = 0.5f * KDUMLTextHeight(*this) + 0.5f;
    // The top edge stays where it was.
    vPosition.y += h - vHalfSize.y;
    vHalfSize.y = h;
    // The changed flag is what makes the Actor's ComputeLayout run again and put the field back in
    // place, since the step above moves it along the document's y axis and not along the Actor's.
    nStates |= kKDStateChanged;
    bTextBoundsStale = true;
}

void KDSymbolUMLActor::Init()
{
    pNameField = new KDSymbolActorNameField;
    pNameField->pText = KDUMLText("Actor", 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
    pNameField->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
    // Starts at the minimum height, because the text layout below replaces it with the height the
    // text needs. That layout runs before the field has a parent, which works because the field's
    // layout hook does not use one.
    pNameField->vHalfSize = Vec2<float>(10, kKDMinHalfSize);
    pNameField->nFigureStates |= kKDFigureStateResized;
    pNameField->nStates |= kKDStateChanged | kKDStateTextChanged;
    pNameField->bTextBoundsStale = true;
    pNameField->LayoutText();
    KDCompositeAdopt(*this, pNameField, true);
    // Renumbering comes after the adoption so that the new field is included.
    RenumberChildren();
}

void KDSymbolUMLActor::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pNameField = new KDSymbolActorNameField;
    // The record number must equal the one in Save. The two zeros mean that no order value is
    // stored for the field.
    const KDCompositeRole role = {pNameField, 0x8000, 0, 0, nullptr};
    KDCompositeLoad(reader, *this, &role, 1);
}

// Does nothing until the Actor or the field reports a change. The placement uses the field's
// current half-height: for an Actor of half-height 30 and a field of 9 the centre lies 39 below
// the Actor's centre, so the field's top edge is at 30.
void KDSymbolUMLActor::ComputeLayout()
{
    KDSymbol* const parts[] = {pNameField};
    if (!pNameField || !KDUMLPartsAsk(*this, parts, 1)) return;
    KDSymbolActorNameField& f = *pNameField;
    // Its top edge on the Actor's bottom edge, along the Actor's own axis.
    KDCompositePlace(*this, f, 0, f.vHalfSize.y + vHalfSize.y);
    const bool named = f.pText && f.pText->GetStringLength() > 0;
    // The field takes a copy of the Actor's brush because each symbol deletes its own. An empty
    // name, or an Actor without a brush, leaves the field unfilled, so no blank patch shows under
    // the figure.
    if (named && pFillBrush) {
        delete f.pFillBrush;
        f.pFillBrush = pFillBrush->MakeClone();
        f.nStates |= kKDStateChanged;
    } else if (f.pFillBrush) {
        delete f.pFillBrush;
        f.pFillBrush = nullptr;
        f.nStates |= kKDStateChanged;
    }
}

void KDSymbolUMLActor::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    if (pNameField) KDSaveChildSymbol(writer, pNameField, 0x8000);
}

LBoundingBox2T<float> KDSymbolUMLActorNode::ComputeSceneBounds()
{
    const KDSymbolUMLActor* a = static_cast<const KDSymbolUMLActor*>(object);
    LBoundingBox2T<float> b = KDCompositeTextCover(*this, KDPathKindNode::ComputeSceneBounds());
    // The parent test leaves out a field that the pointer still names but that is not attached to
    // this Actor at the moment.
    if (a->pNameField && a->pNameField->pParent == a) b = KDUMLUnite(b, KDUMLChildBox(*a->pNameField));
    return b;
}

bool KDSymbolUMLActorNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data)
{
    if (KDPathKindNode::TestOverlapPoint(point, view, data)) return true;
    const KDSymbolUMLActor* a = static_cast<const KDSymbolUMLActor*>(object);
    if (!a->pNameField || a->pNameField->pParent != a) return false;
    // The field's box is in document coordinates and the point in view coordinates, so the box is
    // mapped first. Under a rotating view the result is the upright box around the mapped one,
    // which makes the hit area somewhat larger.
    return KDUMLInBox(KDTransformBox(view, KDUMLChildBox(*a->pNameField)), point);
}

// The box about the Actor's centre, grown on every side by the field's half-size, in the Actor's
// frame.
static void KDUMLNameFieldArea(const KDSymbol& field, const KDSymbol& actor, LGraphicsPath& path)
{
    // With a field of half-size 10 by 9 and an Actor of 15 by 30, the box is 25 by 39 in
    // half-size. The field's centre is also 39 below the Actor's centre, so this box reaches just
    // to the middle of the field.
    KDUMLBox(path, field.vHalfSize.x + actor.vHalfSize.x, field.vHalfSize.y + actor.vHalfSize.y);
}

LBoundingBox2T<float> KDSymbolActorNameFieldNode::ComputeSceneBounds()
{
    const KDSymbol* f = static_cast<const KDSymbol*>(object);
    // Without a parent there is no Actor to measure from, so a default box is returned before the
    // parent is read.
    if (!f || !f->pParent) return LBoundingBox2T<float>();
    const KDSymbol* actor = static_cast<const KDSymbol*>(f->pParent);
    LGraphicsPath area;
    KDUMLNameFieldArea(*f, *actor, area);
    // The area was built about the Actor's origin, so it takes the Actor's matrix and not the
    // field's.
    area.Transform(actor->GetFigureMatrix().ToLMatrix());
    const LBoundingBox2T<float> around = KDComputePathSymbolBounds(actor, &area, textVisible);
    // The field's lower half reaches below that box: its own paint is taken in too.
    return KDUMLUnite(around, KDCompositeTextCover(*this, KDFigureNode::ComputeSceneBounds()));
}

bool KDSymbolActorNameFieldNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data)
{
    const KDSymbol* f = static_cast<const KDSymbol*>(object);
    if (!f || !f->pParent) return false;
    const KDSymbol* actor = static_cast<const KDSymbol*>(f->pParent);
    LGraphicsPath area;
    KDUMLNameFieldArea(*f, *actor, area);
    // The same area serves as fill and stroke path, and the test is made with the Actor as the
    // symbol, because the area is expressed in the Actor's frame.
    if (KDPathSymbolOverlapPoint(point, view, actor, &area, &area, textVisible)) return true;
    // What it paints below that box is hit too.
    return KDFigureNode::TestOverlapPoint(point, view, data);
}

// --- Lifelines ---

KDSymbolFactory* GetLineFactory()
{
    static KDChildSymbolFactory<KDSymbolUMLLine, KDSymbolUMLLineNode> factory("Lifeline", 2, 20);
    return &factory;
}

KDSymbolFactory* KDSymbolUMLLine::GetFactory() const
{
    return GetLineFactory();
}

// The line from its top end down, in its own frame.
static void KDUMLLinePath(const KDSymbol& line, LGraphicsPath& path)
{
    // The line's origin is its top end and not its middle, unlike a box symbol. Its half-height is
    // still half of its length, so a half-height of 70 draws from 0 to 140. KDUMLLifelineLayout
    // relies on this when it places the line.
    path.AddLine(0, 0, 0, 2 * line.vHalfSize.y);
}

// Joins two areas: a generous box about the parent, grown by the line's half-size, and what the
// line itself draws. A line without a parent gets a default box.
LBoundingBox2T<float> KDSymbolUMLLineNode::ComputeSceneBounds()
{
    const KDSymbol* line = static_cast<const KDSymbol*>(object);
    if (!line || !line->pParent) return LBoundingBox2T<float>();
    const KDSymbol* parent = static_cast<const KDSymbol*>(line->pParent);
    LGraphicsPath box;
    KDUMLBox(box, line->vHalfSize.x + parent->vHalfSize.x, line->vHalfSize.y + parent->vHalfSize.y);
    box.Transform(parent->GetFigureMatrix().ToLMatrix());
    const LBoundingBox2T<float> around = KDComputePathSymbolBounds(parent, &box, textVisible);
    // The line's own stroke and text, which that box misses below a header taller than the
    // lifeline or with a stroke wider than the parent's.
    LGraphicsPath own;
    KDUMLLinePath(*line, own);
    own.Transform(line->GetFigureMatrix().ToLMatrix());
    const LBoundingBox2T<float> drawn = KDComputePathSymbolBounds(line, &own, textVisible);
    return KDUMLUnite(around, KDCompositeTextCover(*this, KDUMLUnite(drawn, KDFigureNode::ComputeSceneBounds())));
}

void KDSymbolUMLLineNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* line = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    KDUMLLinePath(*line, path);
    KDDrawPathSymbol(painter, view, line, &path, &path, textVisible);
}

bool KDSymbolUMLLineNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data)
{
    // A detached line cannot be hit. The null test on the object must come first, as the parent is
    // read through it.
    if (!object || !object->pParent) return false;
    return KDFigureNode::TestOverlapPoint(point, view, data);
}

// The circle's radius follows the height, while the bar and its connector are placed by the width.
// Stretching the head sideways therefore moves the bar and leaves the circle round.
void KDBoundaryPathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    const float w = half.x, h = half.y;
    path.AddCircle(0, 0, h);
    path.AddLine(-w, -0.45f * h, -w, 0.5f * h);
    path.figureOpen = 0;
    path.AddLine(-w, 0, -0.55f * w, 0);
}

void KDEntityPathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    const float w = half.x, h = half.y;
    path.AddCircle(0, 0, h);
    // The underline touches the circle at its lowest point and is half as wide as the head's box.
    path.AddLine(-0.5f * w, h, 0.5f * w, h);
}

void KDControlPathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    const float w = half.x, h = half.y;
    path.AddCircle(0, 0, h);
    // The upper stroke of the arrowhead ends at -1.25 times the half-height, above the symbol's
    // own box. With a half-height of 8 that is -10, so bounds have to come from the path and not
    // from the half-size.
    path.AddLine(-0.25f * w, -0.9f * h, 0.25f * w, -1.25f * h);
    path.figureOpen = 0;
    path.AddLine(-0.25f * w, -0.9f * h, 0.25f * w, -0.6f * h);
}

// Indexed directly by the head number, so the order of the entries must follow the kKDUMLHead
// constants.
static const KDPathBuilder kKDUMLHeadBuilders[4] = {MakeUMLActorLinePath, KDBoundaryPathMake, KDEntityPathMake,
                                                    KDControlPathMake};

void KDUMLHeadPaths(unsigned head, LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& half)
{
    // An unknown head leaves both paths as they were. The bound must equal the length of the
    // builder table, which is indexed below.
    if (head >= 4) return;
    // The Actor needs a fill path of its own, because its stroke path contains the open limbs. The
    // other heads use one path for both purposes.
    if (head == kKDUMLHeadActor)
        MakeUMLActorHeadPath(fillPath, half);
    else
        kKDUMLHeadBuilders[head](fillPath, half);
    kKDUMLHeadBuilders[head](strokePath, half);
}

KDSymbolUMLFigureHead::KDSymbolUMLFigureHead()
{
    // A starting size only: KDUMLLifelineInit and the lifeline layout give the head its size
    // inside a composite.
    vHalfSize = Vec2<float>(9, 6);
    SetAnchors(kKDFigureHeadAnchors, 4);
}

// Each pair of head and node types has its own static factory. The name is taken on the first call
// for that pair, and a different name passed later would have no effect.
template <class Head, class Node>
static KDSymbolFactory* KDUMLHeadFactory(const char* name)
{
    // Pair (-1, -1): no catalogue lists a head.
    static KDChildSymbolFactory<Head, Node> factory(name, 0xFFFFFFFF, 0xFFFFFFFF);
    return &factory;
}

KDSymbolFactory* KDSymbolUMLActor2::GetFactory() const
{
    return KDUMLHeadFactory<KDSymbolUMLActor2, KDSymbolUMLActor2Node>("Actor");
}

KDSymbolFactory* KDSymbolUMLBoundary::GetFactory() const
{
    return KDUMLHeadFactory<KDSymbolUMLBoundary, KDSymbolUMLBoundaryNode>("Boundary Lifeline");
}

KDSymbolFactory* KDSymbolUMLEntity::GetFactory() const
{
    return KDUMLHeadFactory<KDSymbolUMLEntity, KDSymbolUMLEntityNode>("Entity Lifeline");
}

KDSymbolFactory* KDSymbolUMLControl::GetFactory() const
{
    return KDUMLHeadFactory<KDSymbolUMLControl, KDSymbolUMLControlNode>("Control Lifeline");
}

LBoundingBox2T<float> KDUMLHeadBounds(KDFigureNode& node, unsigned head)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    LGraphicsPath fill, stroke;
    KDUMLHeadPaths(head, fill, stroke, s->vHalfSize);
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    fill.Transform(frame);
    stroke.Transform(frame);
    const LBoundingBox2T<float> drawn = KDComputePathSymbolBounds(s, &fill, &stroke, node.textVisible);
    // The qualified call goes straight to the base implementation. A virtual call here could come
    // back to the node's own override and so to this function.
    return KDCompositeTextCover(node, KDUMLUnite(drawn, node.KDFigureNode::ComputeSceneBounds()));
}

void KDUMLHeadPaint(const KDFigureNode& node, unsigned head, KDPainter& painter, const Mat2<float>& view)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    LGraphicsPath fill, stroke;
    KDUMLHeadPaths(head, fill, stroke, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &fill, &stroke, node.textVisible);
}

namespace {

// Per lifeline kind (index 20 on): the head's half-size that a new one gets, the line's
// half-width, and the head figure (none for the header of "Lifeline").
struct KDUMLLifelineRow {
    float headW, headH, lineW;
    int head;
};
// Row order is the kind index minus 20. The widths are starting values, since the layout gives
// head and line the composite's width; the head's height is the value that lasts.
const KDUMLLifelineRow kKDUMLLifelines[5] = {
    {20, 30, 10, -1},
    {5, 8, 5, kKDUMLHeadActor},
    {8, 8, 10, kKDUMLHeadBoundary},
    {8, 8, 10, kKDUMLHeadEntity},
    {8, 8, 10, kKDUMLHeadControl},
};

const KDUMLLifelineRow& KDUMLLifelineOf(unsigned index)
{
    // Index 22 gives row 2. An index above 24 takes the last row, and so does one below 20,
    // because the unsigned subtraction wraps to a very large number before the minimum is taken.
    return kKDUMLLifelines[std::min(index - 20, 4u)];
}

// A width 0.2 stroke, solid or of the long dash, opaque black.
void KDUMLThinStroke(KDSymbol& s, int dash)
{
    // The stroke must be installed before its dash is set, as the next line writes through the
    // pointer that this call provides.
    KDInstallSolidStroke(s, 0.2f, kKDUMLBlack);
    s.pStroke->nDash = dash;
}

}  // namespace

// Builds a new lifeline from a head that the caller has created and that passes to the composite
// on adoption. The parts are sized, laid out and then adopted in that order.
void KDUMLLifelineInit(KDSymbol& s, KDUMLLifelineParts& parts, KDSymbol* head, unsigned index)
{
    const KDUMLLifelineRow& row = KDUMLLifelineOf(index);
    // The composite's own stroke draws nothing: it has no brush.
    delete s.pStroke;
    s.pStroke = new KDStroke;
    s.pStroke->fWidth = 0.2f;
    // This flag also lets KDUMLLifelineLayout below run, since it returns early when nothing has
    // been marked as changed.
    s.nStates |= kKDStateChanged;
    KDCompositeSize(s, s.vHalfSize.x, s.vHalfSize.y);
    parts.pHead = head;
    parts.pLine = new KDSymbolUMLLine;
    // A negative figure marks the plain header, whose head carries an underlined text. The figure
    // heads start without one.
    if (row.head < 0) {
        head->pText = KDUMLText("Object", 14, LAlignmentXCentre, LAlignmentYMiddle, false, true);
        head->nStates |= kKDStateChanged | kKDStateTextChanged;
        head->bTextBoundsStale = true;
    }
    KDUMLThinStroke(*head, kKDDashSolid);
    KDCompositeSize(*head, row.headW, row.headH);
    KDUMLThinStroke(*parts.pLine, kKDDashLongDash);
    KDCompositeSize(*parts.pLine, row.lineW, 70);
    // The layout gets the parts through its argument, so it can run before they are children of
    // the composite.
    KDUMLLifelineLayout(s, parts);
    KDCompositeAdopt(s, head, true);
    KDCompositeAdopt(s, parts.pLine, true);
    s.RenumberChildren();
}

// Both children must exist before loading, because the roles hand their pointers to the loader to
// be filled.
void KDUMLLifelineRead(LSDFReader<LInputStreamBuffer>& reader, KDSymbol& s, KDUMLLifelineParts& parts, KDSymbol* head)
{
    parts.pHead = head;
    parts.pLine = new KDSymbolUMLLine;
    // No order values: the line comes first, then the head.
    const KDCompositeRole roles[2] = {{parts.pLine, 0x8050, 0, 0, nullptr}, {head, 0x8000, 0, 0, nullptr}};
    KDCompositeLoad(reader, s, roles, 2);
}

void KDUMLLifelineLayout(KDSymbol& s, const KDUMLLifelineParts& parts)
{
    KDSymbol* const children[] = {parts.pHead, parts.pLine};
    // Both parts are needed, since the line's place and length depend on the head's height.
    if (!parts.pHead || !parts.pLine || !KDUMLPartsAsk(s, children, 2)) return;
    const float w = s.vHalfSize.x, h = s.vHalfSize.y;
    const float hh = parts.pHead->vHalfSize.y;
    // The head keeps its height at the top; the line takes the rest down to the bottom edge.
    KDCompositePlace(s, *parts.pHead, 0, hh - h);
    KDCompositeSize(*parts.pHead, w, hh);
    // For a composite of half-height 100 and a head of 30, the head is centred at -70 and spans
    // -100 to -40. The line's origin, its top end, goes to -40 with a half-height of 70, so it is
    // 140 long and ends at 100, the bottom edge.
    KDCompositePlace(s, *parts.pLine, 0, 2 * hh - h);
    KDCompositeSize(*parts.pLine, w, h - hh);
}

// Writes the parts under the record numbers that KDUMLLifelineRead assigns to them. A part that is
// null is left out of the stream.
void KDUMLLifelineSave(LSDFWriter<LOutputStreamByteArray>& writer, const KDUMLLifelineParts& parts)
{
    if (parts.pHead) KDSaveChildSymbol(writer, parts.pHead, 0x8000);
    if (parts.pLine) KDSaveChildSymbol(writer, parts.pLine, 0x8050);
}

// The head's half-size and the frame the layout puts it in (the composite's rotation, the
// head's centre below the top edge).
static Mat2<float> KDUMLHeadFrame(const KDSymbol& s, const KDSymbol& head)
{
    const float y = head.vHalfSize.y - s.vHalfSize.y;
    // Rotates the offset (0, y) into the document. For half-heights of 100 and 30, y is -70:
    // unrotated the offset is (0, -70), and after a quarter turn with sine 1 and cosine 0 it is
    // (70, 0).
    const Vec2<float> at = s.vPosition + Vec2<float>(-s.rRotation.s * y, s.rRotation.c * y);
    return Mat2<float>::FromRotationTranslation(s.rRotation, at);
}

// The area the composite's fill covers: the header band, or the figure's area in its frame.
static void KDUMLLifelineFillArea(const KDSymbol& s, const KDSymbol& head, int figure, LGraphicsPath& path)
{
    // The band is in the composite's frame and the figure's area in the head's frame, so each
    // caller has to choose the transform by the same test on the figure.
    if (figure < 0) {
        path.AddRectangle(-s.vHalfSize.x, -s.vHalfSize.y, 2 * s.vHalfSize.x, 2 * head.vHalfSize.y);
        return;
    }
    // The stroke path is needed only to call the builder and is dropped; the head's own node
    // strokes the figure.
    LGraphicsPath lines;
    KDUMLHeadPaths(unsigned(figure), path, lines, head.vHalfSize);
}

static const KDSymbol* KDUMLLifelineHead(const KDSymbol& s)
{
    // The parts are a second base of the lifeline symbols, so they are reached by a cast across
    // the hierarchy. A symbol without that base yields null, which callers treat as having no
    // head.
    const KDUMLLifelineParts* parts = dynamic_cast<const KDUMLLifelineParts*>(&s);
    return parts ? parts->pHead : nullptr;
}

LBoundingBox2T<float> KDUMLLifelineBounds(const KDFigureNode& node, unsigned index)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    LGraphicsPath box;
    KDUMLBox(box, s->vHalfSize.x, s->vHalfSize.y);
    box.Transform(s->GetFigureMatrix().ToLMatrix());
    // Starts from the whole composite with its text. The header's band is added later with text
    // switched off, because the text is already counted here.
    LBoundingBox2T<float> b = KDComputePathSymbolBounds(s, &box, node.textVisible);
    const KDSymbol* head = KDUMLLifelineHead(*s);
    const int figure = KDUMLLifelineOf(index).head;
    // A head taller than the lifeline, or one the user made wider, paints outside the box.
    if (head && (figure < 0 || s->pFillBrush)) {
        LGraphicsPath area;
        KDUMLLifelineFillArea(*s, *head, figure, area);
        if (figure < 0) {
            area.Transform(s->GetFigureMatrix().ToLMatrix());
            b = KDUMLUnite(b, KDComputePathSymbolBounds(s, &area, false));
        } else {
            area.Transform(KDUMLHeadFrame(*s, *head).ToLMatrix());
            // The plain path bounds are enough here, as the composite fills the figure's area
            // without stroking it.
            b = KDUMLUnite(b, area.GetBounds());
        }
    }
    return KDCompositeTextCover(node, b);
}

void KDUMLLifelinePaint(const KDFigureNode& node, unsigned index, KDPainter& painter, const Mat2<float>& view)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(node.object);
    const KDSymbol* head = KDUMLLifelineHead(*s);
    const int figure = KDUMLLifelineOf(index).head;
    if (!head) {
        if (node.textVisible) KDDrawUMLLifeLineText(painter, view, s);
        return;
    }
    LGraphicsPath area;
    KDUMLLifelineFillArea(*s, *head, figure, area);
    // The header band goes through the common drawing call, which takes fill, stroke and text
    // together. The figure branch below fills and writes the text in separate steps.
    if (figure < 0) {
        KDDrawPathSymbol(painter, view, s, &area, &area, node.textVisible);
        return;
    }
    // The head's frame is applied first and the view after it. The area is about the head's
    // centre, so using the composite's frame would paint the fill in the middle of the lifeline.
    painter.TransformReset(KDUMLHeadFrame(*s, *head).Multiply(view).ToLMatrix());
    // The brush gets the head's half-size and not the composite's, to match the area being filled.
    if (s->pFillBrush) s->pFillBrush->FillPath(painter, area, head->vHalfSize, 1.0f, 1.0f);
    if (node.textVisible) KDDrawUMLLifeLineText(painter, view, s);
}

void KDUMLLifelineIcon(unsigned index, LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    LLineStyle dotted;
    dotted.dashStyle = 2;
    float shown = height * 0.5f;
    switch (index) {
    case 20:
        path.AddRectangle(-0.5f, -0.3f, 1, 0.4f);
        // The icons with more height below the figure divide by 1.75 in place of 2.
        shown = height / 1.75f;
        KDDrawPathSymbolIcon(context, width, shown, &path, LLineStyle());
        {
            // The line alone, dotted.
            LGraphicsPath line;
            line.AddLine(0, 0.3f, 0, 2.2f);
            KDDrawPathSymbolIcon(context, width, shown, &line, dotted);
        }
        // Returns before the shared ending, because here the line has a path of its own and the
        // header box is not stroked a second time.
        return;
    case 21:
        MakeUMLActorLinePath(path, Vec2<float>(0.2f, 0.65f));
        shown = height / 1.75f;
        break;
    case 22:
        path.AddCircle(0, 0, 0.35f);
        path.AddLine(-0.56f, -0.36f, -0.56f, 0.4f);
        path.figureOpen = 0;
        path.AddLine(-0.56f, 0, -0.35f, 0);
        break;
    case 23:
        path.AddCircle(0, 0, 0.35f);
        path.AddLine(-0.28f, 0.5f, 0.28f, 0.5f);
        break;
    // Takes index 24 and any other value not listed above.
    default:
        path.AddCircle(0, 0, 0.35f);
        path.AddLine(-0.21f, -0.35f, 0.14f, -0.625f);
        path.figureOpen = 0;
        path.AddLine(-0.21f, -0.35f, 0.14f, -0.1f);
        break;
    }
    KDDrawPathSymbolIcon(context, width, shown, &path, LLineStyle());
    // The same path with the line appended, dotted: the figure is stroked again over itself.
    path.figureOpen = 0;
    path.AddLine(0, 0.4f, 0, index == 21 ? 2.2f : 2.6f);
    KDDrawPathSymbolIcon(context, width, shown, &path, dotted);
}

// --- Activation and Destruction ---

// y = 1 - 0.4·k accumulated in single precision, right side first; outwards and down in the
// lower half, outwards and up in the upper.
static constexpr float kY1 = 1.0f - 0.4f, kY2 = kY1 - 0.4f, kY3 = kY2 - 0.4f, kY4 = kY3 - 0.4f, kY5 = kY4 - 0.4f;
// Six heights on two sides. The heights come to about 1, 0.6, 0.2, -0.2, -0.6 and -1; as the last
// is a rounded running sum, code should not compare it with exactly -1.
const KDAnchor kKDActivationAnchors[12] = {
    {1, 1, 10},   {-1, 1, 9},   {1, kY1, 10}, {-1, kY1, 9}, {1, kY2, 10}, {-1, kY2, 9},
    {1, kY3, 6},  {-1, kY3, 5}, {1, kY4, 6},  {-1, kY4, 5}, {1, kY5, 6},  {-1, kY5, 5},
};

void KDUMLDestructionPathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    // Both coordinates use the half-width, so the cross stays square whatever the height. With a
    // half-width of 10, d is about 7.07 and each arm ends 10 from the centre.
    const float d = 0.70710677f * half.x;
    path.figureOpen = 0;
    path.AddLine(d, d, -d, -d);
    path.figureOpen = 0;
    path.AddLine(-d, d, d, -d);
}

KDSymbolUMLDestruction::KDSymbolUMLDestruction()
{
    nEvenSpacingExempt = 1;
    KDInstallSolidStroke(*this, 1.2f, kKDUMLBlack);
}

// --- Composite Action ---

// The box with corners of radius 0.2·w, rounded at the top, the bottom or both.
static void KDUMLRoundedBox(LGraphicsPath& path, const Vec2<float>& half, bool top, bool bottom)
{
    // The outline runs clockwise on screen from the top left. Both halves must keep that
    // direction, since each continues from the point where the one before stopped. A half-width of
    // 70 gives corners of radius 14.
    const float w = half.x, h = half.y, r = 0.2f * w;
    if (top) {
        KDQuarterArcPath(path, -w + r, -h + r, r, r, 2);
        path.LineTo(LPointTemplate<float>(w - r, -h));
        KDQuarterArcPath(path, w - r, -h + r, r, r, 3);
    } else {
        path.LineTo(LPointTemplate<float>(-w, -h));
        path.LineTo(LPointTemplate<float>(w, -h));
    }
    if (bottom) {
        path.LineTo(LPointTemplate<float>(w, h - r));
        KDQuarterArcPath(path, w - r, h - r, r, r, 0);
        path.LineTo(LPointTemplate<float>(-(w - r), h));
        KDQuarterArcPath(path, -w + r, h - r, r, r, 1);
    } else {
        path.LineTo(LPointTemplate<float>(w, h));
        path.LineTo(LPointTemplate<float>(-w, h));
    }
    // Closing the figure also draws the left edge, which no step above adds.
    path.CloseFigure();
}

void KDUMLCompositeActionPathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    KDUMLRoundedBox(path, half, true, true);
}

void KDUMLChildStatePathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    KDUMLRoundedBox(path, half, true, false);
}

void KDUMLChildActionPathMake(LGraphicsPath& path, const Vec2<float>& half)
{
    KDUMLRoundedBox(path, half, false, true);
}

void KDUMLCompositeActionIconPath(LGraphicsPath& path, const Vec2<float>& half)
{
    KDUMLCompositeActionPathMake(path, half);
    path.AddLine(-half.x, 0, half.x, 0);
}

LBoundingBox2T<float> KDUMLCompartment::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

// Raises the half-height when the text needs more and does not lower it. A text 17 high needs 9: a
// compartment of 6 grows to 9, while one of 20 stays as it is.
void KDUMLCompartment::CustomLayoutText()
{
    vHalfSize.y = std::max(vHalfSize.y, KDUMLTextHeight(*this) / 2 + 0.5f);
    // Asks the composite for a new layout, which sets the final height and position. The
    // compartment does not keep its own top edge in place.
    if (pParent) pParent->nStates |= kKDStateChanged;
    bTextBoundsStale = true;
}

// The factory of a compartment, which draws its outline as an icon.
template <class Child, class Node, KDPathBuilder Build>
class KDUMLCompartmentFactory final : public KDSymbolFactory {
public:
    // The name is kept as a pointer and not copied, so it must outlive the factory, as a string
    // literal does.
    explicit KDUMLCompartmentFactory(const char* name_) : name(name_) {}
    const char* GetName() const override { return name; }
    unsigned GetCatalogueIndex() const override { return kKDUMLCatalogue; }
    // Both compartment factories report this same index, so catalogue and index do not tell the
    // two apart; the names do.
    unsigned GetIndexInCatalogue() const override { return 27; }
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath path;
        Build(path, Vec2<float>(0.7f, 0.2f));
        KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
    }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override { return new Child; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }

    const char* name;
};

KDSymbolFactory* GetUMLChildStateFactory()
{
    static KDUMLCompartmentFactory<KDSymbolUMLChildState, KDSymbolUMLChildStateNode, KDUMLChildStatePathMake> factory(
        "Child State");
    return &factory;
}

KDSymbolFactory* GetUMLChildActionFactory()
{
    static KDUMLCompartmentFactory<KDSymbolUMLChildAction, KDSymbolUMLChildActionNode, KDUMLChildActionPathMake>
        factory("Child State Node");
    return &factory;
}

KDSymbolFactory* KDSymbolUMLChildState::GetFactory() const
{
    return GetUMLChildStateFactory();
}

KDSymbolFactory* KDSymbolUMLChildAction::GetFactory() const
{
    return GetUMLChildActionFactory();
}

template <KDPathBuilder Build>
LBoundingBox2T<float> KDUMLCompartmentNode<Build>::ComputeSceneBounds()
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    Build(path, s->vHalfSize);
    // Bounds are wanted in document coordinates, so the path is transformed here. Paint and the
    // hit test leave it in the symbol's own frame and pass the view along.
    path.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDCompositeTextCover(*this, KDComputePathSymbolBounds(s, &path, textVisible));
}

template <KDPathBuilder Build>
void KDUMLCompartmentNode<Build>::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    Build(path, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &path, &path, textVisible);
}

template <KDPathBuilder Build>
bool KDUMLCompartmentNode<Build>::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    Build(path, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &path, &path, textVisible);
}

// The member templates are defined in this source file, so each outline used elsewhere needs an
// explicit instantiation here, or the program does not link.
template class KDUMLCompartmentNode<KDUMLChildStatePathMake>;
template class KDUMLCompartmentNode<KDUMLChildActionPathMake>;

// A compartment of a new composite: its text at 14 points, a thin solid black outline.
template <class Compartment>
static Compartment* KDUMLActionCompartment(const char* text)
{
    Compartment* c = new Compartment;
    c->pText = KDUMLText(text, 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
    // The text flag is set because the text was assigned directly, without any layout; the cached
    // bounds are marked stale for the same reason.
    c->nStates |= kKDStateChanged | kKDStateTextChanged;
    c->bTextBoundsStale = true;
    KDInstallSolidStroke(*c, 0.1f, kKDUMLBlack);
    return c;
}

// Creates and adopts the upper compartment first, then the lower one, and renumbers once both are
// children. No layout runs here; the changed flags on the compartments let the next ComputeLayout
// do its work.
void KDSymbolUMLCompositeAction::Init()
{
    KDInstallSolidStroke(*this, 0.1f, kKDUMLBlack);
    pState = KDUMLActionCompartment<KDSymbolUMLChildState>("State");
    KDCompositeAdopt(*this, pState, true);
    pAction = KDUMLActionCompartment<KDSymbolUMLChildAction>("Action");
    KDCompositeAdopt(*this, pAction, true);
    RenumberChildren();
}

// The single table for loading and saving, which keeps the record numbers equal on both sides.
// Each role has a record number followed by the number of its order value. The array needs room
// for at least two entries.
unsigned KDSymbolUMLCompositeAction::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pState, 0x8000, 0x8001, 0, nullptr};
    roles[1] = {pAction, 0x8010, 0x8011, 0, nullptr};
    return 2;
}

void KDSymbolUMLCompositeAction::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    // The compartments must exist before Roles is called, because it copies the pointers as they
    // are at that moment.
    pState = new KDSymbolUMLChildState;
    pAction = new KDSymbolUMLChildAction;
    KDCompositeRole roles[kKDCompositeMaxRoles];
    KDCompositeLoad(reader, *this, roles, Roles(roles));
}

void KDSymbolUMLCompositeAction::ComputeLayout()
{
    KDSymbol* const parts[] = {pState, pAction};
    if (!pState || !pAction || !KDUMLPartsAsk(*this, parts, 2)) return;
    const float w = vHalfSize.x, h = vHalfSize.y;
    const bool resized = (nFigureStates & kKDFigureStateResized) != 0;
    // Texts broken anew for the new width; the heights shared out are those from before.
    if (resized || (pState->nFigureStates & kKDFigureStateResized)) {
        // The height is saved first because the text layout can raise it through CustomLayoutText.
        // Putting it back keeps the proportion between the two compartments that held before the
        // resize.
        const float hA = pState->vHalfSize.y;
        pState->LayoutText();
        KDCompositeSize(*pState, w, hA);
    }
    if (resized) {
        const float hB = pAction->vHalfSize.y;
        pAction->LayoutText();
        KDCompositeSize(*pAction, w, hB);
    }
    const float hA = pState->vHalfSize.y, hB = pAction->vHalfSize.y, sum = hA + hB;
    // Prevents a division by zero when both compartments have no height. Written this way, the
    // test also stops on a sum that is not a number.
    if (!(sum > 0)) return;
    // Shares the composite's fixed height in proportion to the compartments' heights. With h 20,
    // hA 10 and hB 30, a is 5 and b is 15: the upper part is centred at -15 and spans -20 to -10,
    // the lower is centred at 5 and spans -10 to 20.
    const float a = hA / sum * h, b = hB / sum * h;
    KDCompositePlace(*this, *pState, 0, a - h);
    KDCompositeSize(*pState, w, a);
    KDCompositePlace(*this, *pAction, 0, 2 * a - h + b);
    KDCompositeSize(*pAction, w, b);
    // Until this state is cleared, KDUMLPartsAsk answers yes for the composite, so another call
    // would lay it out again.
    nFigureStates |= kKDFigureStateMoved;
}

void KDSymbolUMLCompositeAction::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    KDCompositeRole roles[kKDCompositeMaxRoles];
    KDCompositeSave(writer, roles, Roles(roles));
}

LBoundingBox2T<float> KDSymbolUMLCompositeActionNode::ComputeSceneBounds()
{
    return KDCompositeTextCover(*this, KDPathKindNode::ComputeSceneBounds());
}
