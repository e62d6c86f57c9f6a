/*
 * Builds the UML shapes made of text compartments, fits them to their text and holds the table of
 * UML kinds from which the catalogue's factories are made. When a compartment's text is laid out,
 * its height is fitted and its parent is marked changed; the parent's next ComputeLayout sees that
 * mark, stacks the compartments and takes their total height. A composite gets its children either
 * with default contents or from a blob, and one role table per class ties child pointers to blob
 * numbers for both reading and saving. Children must exist before that table is filled, and
 * compartments must be measured before they are placed. Sizes are half-sizes, and y grows
 * downwards, so a symbol's top edge lies at minus its half-height.
 */
#include "catalogues/symbol_uml.h"
#include "catalogues/symbol_uml_lifeline.h"

#include <algorithm>
#include <cmath>

#include "brush.h"
#include "catalogues/symbol_er.h"
#include "catalogues/symbol_flowchart.h"
#include "catalogues/symbol_uml_paths.h"
#include "clipboardstream.h"
#include "llib/gen/sdf.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- Named anchor sets ---

const KDAnchor kKDTwelvePointAnchors[12] = {
    {-0.5f, -1, 4}, {0, -1, 4}, {0.5f, -1, 4}, {-0.5f, 1, 8}, {0, 1, 8}, {0.5f, 1, 8},
    {-1, -0.5f, 1}, {-1, 0, 1}, {-1, 0.5f, 1}, {1, -0.5f, 2}, {1, 0, 2}, {1, 0.5f, 2},
};
// The third number goes with the side the point lies on: 4 where y is -1, 8 where y is 1, 1 where
// x is -1 and 2 where x is 1.
const KDAnchor kKDCircleAnchors[4] = {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}};
// The last two points belong to two sides, so their numbers are sums: 5 is 4 + 1 and 9 is 8 + 1.
const KDAnchor kKDFigureHeadAnchors[4] = {{-1, 0, 1}, {1, 0, 2}, {-0.55f, -1, 5}, {-0.55f, 1, 9}};

// --- Composite symbols ---

LBoundingBox2T<float> KDCompositeTextCover(const KDFigureNode& node, const LBoundingBox2T<float>& bounds)
{
    // Without visible text the bounds come back untouched, so a caller can use the result
    // directly.
    const KDFigure* f = node.Figure();
    if (!node.textVisible || !f->pText) return bounds;
    LBoundingBox2T<float> text = f->GetTextBounds();
    // Whatever the alignment, the widest line reaches no further than this past either side.
    const float over = f->pText->GetWidth() - (text.right - text.left);
    if (!(over > 0) || !std::isfinite(over)) return bounds;
    text.left -= over;
    text.right += over;
    // The text box is in the figure's own coordinates up to here and has to go through the
    // figure's matrix before it can be united with the bounds.
    TransformBounds(f->GetFigureMatrix(), text.left, text.top, text.right, text.bottom);
    return KDIsValidBox(bounds) ? KDUniteBoxes(bounds, text) : text;
}

// The child's rotation is left out: the box is simply position plus and minus half-size. A null
// child gives a default box, and the two helpers below put a box through KDIsValidBox before they
// use it.
LBoundingBox2T<float> KDCompositeChildBox(const KDSymbol* child)
{
    if (!child) return LBoundingBox2T<float>();
    const Vec2<float> p = child->vPosition, h = child->vHalfSize;
    return LBoundingBox2T<float>(p.x - h.x, p.y - h.y, p.x + h.x, p.y + h.y);
}

// Unites just what is valid, so an invalid box on either side cannot distort the other; with an
// invalid own box the child's box stands alone.
LBoundingBox2T<float> KDCompositeWithChildBox(const LBoundingBox2T<float>& own, const LBoundingBox2T<float>& box)
{
    if (!KDIsValidBox(box)) return own;
    return KDIsValidBox(own) ? KDUniteBoxes(own, box) : box;
}

// The box is taken to the view rather than the point back to the document, so the view needs no
// inverse. Points exactly on an edge count as hits.
bool KDCompositeChildBoxHit(const Vec2<float>& point, const Mat2<float>& view, const LBoundingBox2T<float>& box)
{
    if (!KDIsValidBox(box)) return false;
    const LBoundingBox2T<float> onView = KDTransformBox(view, box);
    return point.x >= onView.left && point.x <= onView.right && point.y >= onView.top && point.y <= onView.bottom;
}

// --- UML text compartments ---

// The height of the laid-out text from the cached text bounds (2 without text), and the
// half-height that fits it with a margin of 0.5 above and below.
static float KDCompartmentTextHeight(const KDSymbol& s)
{
    if (!s.pText) return 2;
    const LBoundingBox2T<float>& b = s.GetTextBounds();
    return b.bottom - b.top;
}

// The half-height written directly, the cached text bounds measured again for the new box.
static void KDCompartmentFit(KDSymbol& s, float h)
{
    // Sets no state bits. A caller whose parent or connectors must follow the new height has to
    // mark that itself.
    s.vHalfSize.y = h;
    s.bTextBoundsStale = true;
}

// This mark is how a compartment's new height reaches its neighbours: the parent's ComputeLayout
// returns early without it, and the compartments would keep their old places and overlap or leave
// gaps. A symbol with no parent has nobody to ask.
static void KDCompartmentAskParent(KDSymbol& s)
{
    if (s.pParent) s.pParent->nStates |= kKDStateChanged;
}

// Text 18 high gives a half-height of 9.5. The position is left alone, because the parent places
// the compartment when it stacks.
void KDSymbolUMLField::CustomLayoutText()
{
    KDCompartmentFit(*this, KDCompartmentTextHeight(*this) / 2 + 0.5f);
    KDCompartmentAskParent(*this);
}

// Keeps a margin of 0.5 on all sides and leaves fExtraHeight free above the text, where a
// template's parameters box reaches in. It must match the height set in CustomLayoutText: text 18
// high with 0.5 extra gives a half-height of 9.75, and this box then runs from -8.75 to 9.25,
// which is 18 again.
LBoundingBox2T<float> KDSymbolUMLName::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-(w - 0.5f), -h + 0.5f + fExtraHeight, w - 0.5f, h - 0.5f);
}

void KDSymbolUMLName::CustomLayoutText()
{
    // The extra height is added before halving because it is a full height, as the text's is.
    // Changing this sum without GetTextBox would cut into the text or leave it loose.
    KDCompartmentFit(*this, (fExtraHeight + KDCompartmentTextHeight(*this)) / 2 + 0.5f);
    KDCompartmentAskParent(*this);
}

// Grows downwards from a fixed top edge instead of about the centre. From half-height 10 to 13 the
// centre moves down by 3, so the top stays where it was.
void KDSymbolUMLChild::CustomLayoutText()
{
    const float h = KDCompartmentTextHeight(*this) / 2 + 0.5f;
    // Straight down in document coordinates, whatever the rotation.
    vPosition.y += h - vHalfSize.y;
    // Has to follow the move above, which still needs the old half-height.
    KDCompartmentFit(*this, h);
    // Marks the symbol itself, where the compartments mark their parent, since it has moved itself
    // and waits for no stacking.
    nStates |= kKDStateChanged;
}

// Fits the height alone; the template's ComputeLayout puts the box at its place on the corner.
void KDSymbolUMLParameters::CustomLayoutText()
{
    KDCompartmentFit(*this, KDCompartmentTextHeight(*this) / 2 + 0.5f);
    KDCompartmentAskParent(*this);
}

KDSymbolFactory* GetUMLNameFactory()
{
    // One instance, made on the first call and shared by all symbols of the kind, so callers must
    // not delete it. The three getters below work the same way.
    static KDChildSymbolFactory<KDSymbolUMLName, KDSymbolUMLFieldNode> factory("UML Name Field", 2, 2);
    return &factory;
}

KDSymbolFactory* GetUMLFieldFactory()
{
    static KDChildSymbolFactory<KDSymbolUMLField, KDSymbolUMLFieldNode> factory("UML Field", 2, 2);
    return &factory;
}

KDSymbolFactory* GetUMLChildFactory()
{
    static KDChildSymbolFactory<KDSymbolUMLChild, KDSymbolUMLChildNode> factory("UML Child", 2, 2);
    return &factory;
}

KDSymbolFactory* GetUMLParametersFactory()
{
    static KDChildSymbolFactory<KDSymbolUMLParameters, KDSymbolUMLParametersNode> factory("UML Parameter Field", 2, 2);
    return &factory;
}

KDSymbolFactory* KDSymbolUMLField::GetFactory() const
{
    return GetUMLFieldFactory();
}

KDSymbolFactory* KDSymbolUMLName::GetFactory() const
{
    return GetUMLNameFactory();
}

KDSymbolFactory* KDSymbolUMLChild::GetFactory() const
{
    return GetUMLChildFactory();
}

KDSymbolFactory* KDSymbolUMLParameters::GetFactory() const
{
    return GetUMLParametersFactory();
}

// --- Default contents ---

const LGuiColorAlpha kKDUMLBlack(0, 0, 0, 255);

// The caller owns the new area and is expected to hand it to a symbol's pText. The text goes in
// first, so that the size and styles set from 0 to kEnd have characters to cover.
LRichTextArea* KDUMLText(const char* text, float points, LAlignmentX x, LAlignmentY y, bool bold,
                         bool underline)
{
    LRichTextArea* area = new LRichTextArea;
    area->AlterText(0, 0, text);
    area->SetFontSize(points, 0, LRichTextArea::kEnd);
    if (bold) area->SetBold(true, 0, LRichTextArea::kEnd);
    if (underline) area->SetUnderline(true, 0, LRichTextArea::kEnd);
    area->horizontalAlignment = x;
    area->verticalAlignment = y;
    return area;
}

// A compartment with its text, a thin solid black outline and the parent's half-size.
template <class Compartment>
static Compartment* KDUMLCompartment(const KDSymbol& parent, LRichTextArea* text)
{
    // The compartment is not linked to the parent yet: the caller has to adopt it. Its height is a
    // starting value that the first stacking replaces with one fitted to the text.
    Compartment* c = new Compartment;
    c->pText = text;
    c->bTextBoundsStale = true;
    KDInstallSolidStroke(*c, 0.2f, kKDUMLBlack);
    KDCompositeSize(*c, parent.vHalfSize.x, parent.vHalfSize.y);
    return c;
}

// Stacks the compartments from the symbol's top edge down (the first one a name, resized also
// when it asks for it) and makes the symbol as high as they are, its top edge kept.
static void KDUMLStackCompartments(KDSymbol& s, KDSymbol* const* parts, unsigned n)
{
    // Read once before the loop. A new width can rewrap the text of every part, so on a resize
    // they are all measured again.
    const bool resized = (s.nFigureStates & kKDFigureStateResized) != 0;
    const float w = s.vHalfSize.x, h0 = s.vHalfSize.y;
    float sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        KDSymbol* part = parts[i];
        if (!part) continue;
        if (resized || (i == 0 && (part->nFigureStates & kKDFigureStateResized))) {
            // Gives the part its new width with the least height, then LayoutText raises the
            // height to what the text needs at that width. Measuring before the width is set would
            // use the old line breaks.
            KDCompositeSize(*part, w, kKDMinHalfSize);
            part->LayoutText();
        }
        // Half-heights add up to the half-height of the whole: 8, 10 and 9 make 27, a full height
        // of 54. Parts that were not measured again count with the height they have.
        sum += part->vHalfSize.y;
    }
    s.vHalfSize.y = sum;
    s.bTextBoundsStale = true;
    // The growth of the half-height. The centre moves by this much along the symbol's own downward
    // direction, turned by its rotation, which keeps the top edge still; unrotated, the move is
    // (0, d). A shrinking symbol gives a negative value and moves up.
    const float d = sum - h0;
    s.vPosition = s.vPosition + Vec2<float>(-s.rRotation.s * d, s.rRotation.c * d);
    // Runs down the symbol as the top edge of the next part. With half-heights 8, 10 and 9 it
    // starts at -27, the centres fall at -19, -1 and 18, and it ends at 27, the bottom edge.
    float y = -sum;
    for (unsigned i = 0; i < n; ++i) {
        KDSymbol* part = parts[i];
        if (!part) continue;
        const float c = part->vHalfSize.y;
        KDCompositePlace(s, *part, 0, y + c);
        y += 2 * c;
    }
    // The height or the place may have changed, and connectors on the anchors follow a figure only
    // when it carries this mark.
    s.nFigureStates |= kKDFigureStateMoved;
}

// The symbol or one of the parts carries the changed mark. A symbol that was only moved or
// turned (placing it by a drag marks nothing else) takes its parts along too.
static bool KDUMLLayoutAsked(const KDSymbol& s, KDSymbol* const* parts, unsigned n)
{
    // Any figure state is enough, including the resized mark that a new class symbol starts with.
    if ((s.nStates & kKDStateChanged) || s.nFigureStates) return true;
    for (unsigned i = 0; i < n; ++i)
        if (parts[i] && (parts[i]->nStates & kKDStateChanged)) return true;
    return false;
}

// --- Object and Object With Attributes ---

KDSymbolUMLObject::KDSymbolUMLObject()
{
    // This kind holds its text itself and has no children, so LayoutText here fits the symbol's
    // own height at once.
    pText = KDUMLText("Object", 14, LAlignmentXCentre, LAlignmentYMiddle, false, true);
    bTextBoundsStale = true;
    LayoutText();
}

void KDSymbolUMLObject::CustomLayoutText()
{
    const float h = KDCompartmentTextHeight(*this) / 2 + 0.5f;
    // The connectors on its anchors follow only a figure marked as moved.
    if (h != vHalfSize.y) nFigureStates |= kKDFigureStateMoved;
    // Keeps the top edge in place for an unrotated object; the old half-height is still needed
    // here, so the fit comes after.
    vPosition.y += h - vHalfSize.y;
    KDCompartmentFit(*this, h);
    nStates |= kKDStateChanged;
}

// On a resize the new width stays, while the height returns to what the text needs about the same
// centre. A drag of the height therefore has no lasting effect.
void KDSymbolUMLObject::ComputeLayout()
{
    if (!(nFigureStates & kKDFigureStateResized)) return;
    KDCompartmentFit(*this, KDCompartmentTextHeight(*this) / 2 + 0.5f);
}

// Makes the default contents of a new symbol. Children are numbered after both are adopted, so
// that the indices cover the final set.
void KDSymbolUMLObject2::Init()
{
    pName = KDUMLCompartment<KDSymbolUMLName>(
        *this, KDUMLText("Object", 14, LAlignmentXCentre, LAlignmentYMiddle, false, true));
    KDCompositeAdopt(*this, pName, true);
    pAttributes = KDUMLCompartment<KDSymbolUMLField>(
        *this, KDUMLText("Attribute", 14, LAlignmentXLeft, LAlignmentYTop, false, false));
    KDCompositeAdopt(*this, pAttributes, true);
    RenumberChildren();
}

// Fills one entry per child and returns how many were written; the array must have room for
// kKDCompositeMaxRoles. Saving and reading both go through this table, so a changed number would
// leave earlier blobs without a match for that child. The name's third number goes with its extra
// height, which the attributes do not have.
unsigned KDSymbolUMLObject2::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pName, 0x8000, 0x8001, 0x8002, pName ? &pName->fExtraHeight : nullptr};
    roles[1] = {pAttributes, 0x8010, 0x8011, 0, nullptr};
    return 2;
}

// The children start empty, without the default text or outline, and must be made before Roles
// runs, as it hands out their pointers.
void KDSymbolUMLObject2::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pName = new KDSymbolUMLName;
    pAttributes = new KDSymbolUMLField;
    KDCompositeRole roles[kKDCompositeMaxRoles];
    // Roles fills the array while the arguments are evaluated, so the entries are ready before the
    // load begins, in whatever order the arguments are taken.
    KDCompositeLoad(reader, *this, roles, Roles(roles));
}

void KDSymbolUMLObject2::ComputeLayout()
{
    // The order in this array is the order on the page, and the first entry must be the name: the
    // stacking looks at the resized mark of that one alone.
    KDSymbol* const parts[] = {pName, pAttributes};
    if (KDUMLLayoutAsked(*this, parts, 2)) KDUMLStackCompartments(*this, parts, 2);
}

void KDSymbolUMLObject2::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    KDCompositeRole roles[kKDCompositeMaxRoles];
    KDCompositeSave(writer, roles, Roles(roles));
}

// --- Class and Template ---

KDSymbolUMLClass::KDSymbolUMLClass()
{
    // The first layout gives the compartments the box's width.
    nFigureStates |= kKDFigureStateResized;
}

// The compartments start at the symbol's half-size. Their real heights come with the first
// ComputeLayout, which measures all three because of the resized mark set in the constructor.
void KDSymbolUMLClass::Init()
{
    pName = KDUMLCompartment<KDSymbolUMLName>(*this,
                                              KDUMLText("Class", 16, LAlignmentXCentre, LAlignmentYTop, true, false));
    KDCompositeAdopt(*this, pName, true);
    pAttributes = KDUMLCompartment<KDSymbolUMLField>(
        *this, KDUMLText("Attribute", 14, LAlignmentXLeft, LAlignmentYTop, false, false));
    KDCompositeAdopt(*this, pAttributes, true);
    pOperations = KDUMLCompartment<KDSymbolUMLField>(
        *this, KDUMLText("Operation", 14, LAlignmentXLeft, LAlignmentYTop, false, false));
    KDCompositeAdopt(*this, pOperations, true);
    RenumberChildren();
}

// The template calls this first and appends its own entry at the returned index, so the entries
// must stay packed from 0 and the number 0x8030 must stay free here.
unsigned KDSymbolUMLClass::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pName, 0x8000, 0x8001, 0x8002, pName ? &pName->fExtraHeight : nullptr};
    roles[1] = {pAttributes, 0x8010, 0x8011, 0, nullptr};
    roles[2] = {pOperations, 0x8020, 0x8021, 0, nullptr};
    return 3;
}

void KDSymbolUMLClass::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pName = new KDSymbolUMLName;
    pAttributes = new KDSymbolUMLField;
    pOperations = new KDSymbolUMLField;
    KDCompositeRole roles[kKDCompositeMaxRoles];
    KDCompositeLoad(reader, *this, roles, Roles(roles));
}

// Asks the symbol and its three compartments; a text edit in one of them arrives here as the
// parent's changed mark.
bool KDSymbolUMLClass::LayoutAsked() const
{
    KDSymbol* const parts[] = {pName, pAttributes, pOperations};
    return KDUMLLayoutAsked(*this, parts, 3);
}

void KDSymbolUMLClass::ComputeLayout()
{
    if (!LayoutAsked()) return;
    // Top to bottom whatever the sibling order.
    KDSymbol* const parts[] = {pName, pAttributes, pOperations};
    KDUMLStackCompartments(*this, parts, 3);
}

void KDSymbolUMLClass::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    KDCompositeRole roles[kKDCompositeMaxRoles];
    KDCompositeSave(writer, roles, Roles(roles));
}

// The 3 is the Template row in kKDUMLKinds and the index given to KDSymbolUMLTemplateFactory; all
// three have to agree.
KDSymbolFactory* KDSymbolUMLTemplate::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(kKDUMLCatalogue, 3);
}

void KDSymbolUMLTemplate::Init()
{
    KDSymbolUMLClass::Init();
    if (pName && pName->pText) {
        // A copy of the class name's area is altered over its whole length and then takes the old
        // one's place. The old area is deleted here because the pointer to it is about to be
        // overwritten.
        LRichTextArea* renamed = new LRichTextArea(*pName->pText);
        renamed->AlterText(0, renamed->GetStringLength(), "Template");
        delete pName->pText;
        pName->pText = renamed;
        pName->nStates |= kKDStateChanged | kKDStateTextChanged;
        // The text was swapped behind the symbol's back, so the cached bounds still describe the
        // old word and must be measured again.
        pName->bTextBoundsStale = true;
    }
    pParameters = new KDSymbolUMLParameters;
    pParameters->pText = KDUMLText("Parameters", 14, LAlignmentXLeft, LAlignmentYMiddle, false, false);
    pParameters->bTextBoundsStale = true;
    KDInstallSolidStroke(*pParameters, 0.2f, kKDUMLBlack);
    // The dash is set on the stroke just installed, so this cannot come before
    // KDInstallSolidStroke.
    pParameters->pStroke->nDash = kKDDashDash;
    pParameters->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
    // The box starts at the symbol's axis and is twice this half-width wide, so it ends 2 beyond
    // the right edge: with the default half-width 26 this is 14, and the box runs from 0 to 28.
    KDCompositeSize(*pParameters, vHalfSize.x / 2 + 1, kKDMinHalfSize);
    KDCompositeAdopt(*this, pParameters, false);
    RenumberChildren();
}

unsigned KDSymbolUMLTemplate::Roles(KDCompositeRole* roles) const
{
    const unsigned n = KDSymbolUMLClass::Roles(roles);
    roles[n] = {pParameters, 0x8030, 0x8031, 0, nullptr};
    return n + 1;
}

void KDSymbolUMLTemplate::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    // Made before the base Init, which reads the blob through Roles, where this pointer is listed.
    pParameters = new KDSymbolUMLParameters;
    KDSymbolUMLClass::Init(reader);
}

// The parameters box is not among the class's compartments, so its changed mark has to be asked
// for separately.
bool KDSymbolUMLTemplate::LayoutAsked() const
{
    return KDSymbolUMLClass::LayoutAsked() || (pParameters && (pParameters->nStates & kKDStateChanged));
}

void KDSymbolUMLTemplate::ComputeLayout()
{
    if (!LayoutAsked()) return;
    if (pParameters && (pParameters->nStates & kKDStateChanged)) {
        if (pName) {
            // Makes room in the name for the strip where the parameters box overlaps it.
            pName->fExtraHeight = 0.5f;
            // This mark makes the base layout below run even when nothing but the parameters
            // changed, and the resized mark on the next line makes the stacking measure the name
            // again with its extra height.
            pName->nStates |= kKDStateChanged;
            pName->nFigureStates |= kKDFigureStateResized;
        }
        pParameters->LayoutText();
    }
    // Must come before the placing below, as it changes the symbol's half-height and centre, from
    // which the parameters box is placed.
    KDSymbolUMLClass::ComputeLayout();
    if (!pParameters) return;
    // The overlap with the name. For a symbol of half-height 27, an overlap of 0.5 and a
    // parameters half-height of 9.5, the centre falls at -36, so the bottom edge is at -26.5, just
    // inside the top edge at -27.
    const float e = pName ? pName->fExtraHeight : 0;
    const Vec2<float> p = pParameters->vHalfSize;
    // Its left edge on the box's axis, its bottom edge e below the box's top edge.
    KDCompositePlace(*this, *pParameters, p.x, e - vHalfSize.y - p.y);
}

// The parameters box's rectangle, unrotated, in document coordinates.
static LBoundingBox2T<float> KDUMLParametersBox(const KDSymbolUMLTemplate& t)
{
    const KDSymbolUMLParameters* p = t.pParameters;
    // The box counts only while it is still linked to this template; a child taken off leaves
    // nothing to draw round or hit.
    return p && p->pParent == &t ? KDCompositeChildBox(p) : LBoundingBox2T<float>();
}

// The parameters box rises above the class box and passes its right edge, so the class's own
// bounds would leave that part out.
LBoundingBox2T<float> KDSymbolUMLTemplateNode::ComputeSceneBounds()
{
    return KDCompositeWithChildBox(KDSymbolUMLClassNode::ComputeSceneBounds(),
                                   KDUMLParametersBox(*static_cast<const KDSymbolUMLTemplate*>(object)));
}

// The symbol's own figure is tried first; the second test lets a click on the part of the
// parameters box outside it reach the template too.
bool KDSymbolUMLTemplateNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data)
{
    if (KDFigureNode::TestOverlapPoint(point, view, data)) return true;
    return KDCompositeChildBoxHit(point, view, KDUMLParametersBox(*static_cast<const KDSymbolUMLTemplate*>(object)));
}

// --- Palette icons ---

void MakeUMLClassIconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    path.AddLine(-w, -0.35f * h, w, -0.35f * h);
    // Ends the first line's figure, so the second line starts afresh and is not joined to the end
    // of the first.
    path.figureOpen = 0;
    path.AddLine(-w, 0.35f * h, w, 0.35f * h);
}

void MakeUMLObject2IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRectanglePath(path, halfSize);
    path.AddLine(-halfSize.x, 0, halfSize.x, 0);
}

// --- Lifeline header text ---

void KDDrawUMLLifeLineText(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol)
{
    if (!symbol || !symbol->pText) return;
    // The figure's matrix is applied first and the view after it, since the text bounds are given
    // in the figure's coordinates. The painter is left with this transform.
    painter.TransformReset(symbol->GetFigureMatrix().Multiply(view).ToLMatrix());
    symbol->pText->Paint(painter, symbol->GetTextBoundsWithRotation());
}

// --- The factories ---

class KDSymbolUMLObjectFactory final
    : public KDPathKindFactory<KDSymbolUMLObject, KDSymbolUMLObjectNode, kKDUMLCatalogue, kKDUMLKinds, 0> {};

// The last template argument of these factories is the row in kKDUMLKinds, so it must change if
// the rows are ever reordered.
class KDSymbolUMLObject2Factory final
    : public KDSymbolUMLCompositeFactory<KDSymbolUMLObject2, KDSymbolUMLObject2Node, 1> {};

class KDSymbolUMLClassFactory final : public KDSymbolUMLCompositeFactory<KDSymbolUMLClass, KDSymbolUMLClassNode, 2> {};

// The box, the name's lines and the parameters box filled over the top right corner.
class KDSymbolUMLTemplateFactory final
    : public KDSymbolUMLCompositeFactory<KDSymbolUMLTemplate, KDSymbolUMLTemplateNode, 3> {
public:
    // Draws from its own two paths, as the parameters box needs a fill besides the lines; the icon
    // path named in the Template row plays no part here.
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath stroke, fill;
        stroke.AddRectangle(-0.6f, -0.3f, 1.161f, 0.9f);
        stroke.AddLine(-0.6f, 0.0125f, 0.6f, 0.0125f);
        stroke.figureOpen = 0;
        stroke.AddLine(-0.6f, 0.31f, 0.6f, 0.31f);
        fill.AddRectangle(0.24f, -0.5f, 0.72f, 0.25f);
        KDDrawPathSymbolIcon(context, width, height, &stroke, &fill, nullptr, 0, kKDUMLBlack);
    }
};

// --- The catalogue ---

#define KD_UML(name, w, h, anchors, outline, iw, ih, icon, Stem)                                                 \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, nullptr, iw, ih, icon, 0, nullptr,                            \
     KDFactoryNew<KDSymbolUML##Stem##Factory>}

// A lifeline: its box, no anchors; the half-height 70 of every kind.
#define KD_UML_LIFELINE(name, w, Stem)                                                                          \
    {name, w, 70, nullptr, 0, KDRectanglePath, nullptr, 0, 0, nullptr, 0, nullptr, KDFactoryNew<KDSymbolUML##Stem##Factory>}

// A row's position is its kind index, used by the factories above, by GetFactory and by
// KDMakeUMLFactory. New kinds belong at the end, together with a raised kKDUMLKindCount; inserting
// a row earlier would shift the meaning of every index after it.
const KDPathKind kKDUMLKinds[kKDUMLKindCount] = {
    KD_UML("Object", 20, 10, kKDAnchorSet9, KDRectanglePath, 0.55f, 0.2f, nullptr, Object),
    KD_UML("Object With Attributes", 20, 10, kKDTwelvePointAnchors, KDRectanglePath, 0.55f, 0.4f,
           MakeUMLObject2IconPath, Object2),
    KD_UML("Class", 26, 10, kKDTwelvePointAnchors, KDRectanglePath, 0.6f, 0.5f, MakeUMLClassIconPath, Class),
    KD_UML("Template", 26, 10, kKDTwelvePointAnchors, KDRectanglePath, 0.6f, 0.5f, MakeUMLClassIconPath, Template),
    KD_UML_PATH("Component", 20, 10, KD_ANCHOR_LIST(kKDUMLComponentAnchors), nullptr, MakeUMLComponentPath, 0.6f,
                0.45f, MakeUMLComponentLinePath, 0, KDUMLComponentTextBox, Component),
    KD_UML_PATH("Package", 20, 10, KD_ANCHOR_LIST(kKDUMLPackageAnchors), nullptr, MakeUMLPackagePath, 0.6f, 0.45f,
                MakeUMLPackageLinePath, 0, KDUMLPackageTextBox, Package),
    KD_UML_PATH("Node", 20, 10, KD_ANCHOR_LIST(kKDAnchorSet9), nullptr, MakeUMLNodePath, 0.6f, 0.45f,
                MakeUMLNodeLinePath, 0, nullptr, Node),
    KD_UML_PATH("Note", 20, 10, KD_ANCHOR_LIST(kKDUMLNoteAnchors), nullptr, MakeUMLNotePath, 0.6f, 0.45f,
                MakeUMLNoteLinePath, 0, KDUMLNoteTextBox, Note),
    KD_UML_PATH("Use Case", 20, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDQuarterEllipsePath, nullptr, 0.6f, 0.45f,
                nullptr, 0, nullptr, UseCase),
    {"Actor", 10, 20, KD_ANCHOR_LIST(kKDActorAnchors), nullptr, MakeUMLActorPaths, 0.3f, 0.8f, MakeUMLActorLinePath,
     0, nullptr, KDFactoryNew<KDSymbolUMLActorFactory>},
    KD_UML_PATH("Send Signal", 20, 10, KD_ANCHOR_LIST(kKDUMLSendSignalAnchors), MakeSendSignalPath, nullptr, 0.7f,
                0.4f, nullptr, 0, KDUMLSignalTextBox, SendSignal),
    KD_UML_PATH("Accept Event", 20, 10, KD_ANCHOR_LIST(kKDUMLAcceptEventAnchors), MakeAcceptEventPath, nullptr,
                0.7f, 0.4f, nullptr, 0, KDUMLSignalTextBox, AcceptEvent),
    KD_UML_LINE_PATH("Start", 5, 5, KD_ANCHOR_LIST(kKDCircleAnchors), KDUMLStartPath, 0.4f, 0.4f,
                     kKDPathKindDimensionLocked | kKDPathKindFillNotEditable, KDUMLStartLine, Start),
    KD_UML_LINE_PATH("End", 6, 6, KD_ANCHOR_LIST(kKDCircleAnchors), KDUMLStartPath, 0.5f, 0.5f,
                     kKDPathKindDimensionLocked | kKDPathKindFillNotEditable, KDUMLEndLine, End),
    KD_UML_PATH("Flow End", 6, 6, KD_ANCHOR_LIST(kKDCircleAnchors), nullptr, KDUMLFlowEndPath, 0.5f, 0.5f,
                MakeUMLFlowEndPath, kKDPathKindDimensionLocked, nullptr, FlowEnd),
    KD_UML_LINE_PATH("Join", 18, 1.6f, KD_ANCHOR_LIST(kKDUMLJoinAnchors), KDRectanglePath, 0.7f, 0.3f,
                     kKDPathKindFillNotEditable, KDUMLBarLine, Join),
    KD_UML_LINE_PATH("Fork", 18, 1.6f, KD_ANCHOR_LIST(kKDUMLForkAnchors), KDRectanglePath, 0.7f, 0.3f,
                     kKDPathKindFillNotEditable, KDUMLBarLine, Fork),
    KD_UML_PATH("Branch/Merge", 10, 10, KD_ANCHOR_LIST(kKDUMLBranchAnchors), MakeDecisionPath, nullptr, 0.6f, 0.6f,
                nullptr, kKDPathKindDimensionLocked, nullptr, Branch),
    KD_UML_PATH("Action", 20, 10, KD_ANCHOR_LIST(kKDTwelvePointAnchors), MakeActionPath, nullptr, 0.7f, 0.4f, nullptr,
                0, nullptr, Action),
    KD_UML_PATH("Time Signal", 10, 15, KD_ANCHOR_LIST(kKDUMLTimeAnchors), MakeUMLTimePath, nullptr, 0.4f, 0.6f,
                nullptr, 0, nullptr, Time),
    KD_UML_LIFELINE("Lifeline", 20, Lifeline),
    KD_UML_LIFELINE("Actor Lifeline", 5, ActorLifeline),
    KD_UML_LIFELINE("Boundary Lifeline", 15, BoundaryLifeline),
    KD_UML_LIFELINE("Entity Lifeline", 15, EntityLifeline),
    KD_UML_LIFELINE("Control Lifeline", 15, ControlLifeline),
    KD_UML("Activation", 3, 25, kKDActivationAnchors, KDRectanglePath, 0.2f, 0.6f, nullptr, Activation),
    {"Destruction", 7, 7, kKDAnchorSet9, 1, KDUMLDestructionPathMake, nullptr, 0.4f, 0.6f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolUMLDestructionFactory>},
    KD_UML("Composite Action", 20, 15, kKDPathKindSideAnchors, KDUMLCompositeActionPathMake, 0.7f, 0.4f,
           KDUMLCompositeActionIconPath, CompositeAction),
    KD_UML_PATH("Off Page Activity", 20, 10, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDUMLOffPageActivityPathMake,
                nullptr, 0.7f, 0.4f, nullptr, 0, nullptr, OffPageActivity),
    KD_UML_PATH("History Pseudostate", 6, 6, KD_ANCHOR_LIST(kKDCircleAnchors), KDUMLHistoryPseudostatePathMake,
                nullptr, 0.5f, 0.5f, nullptr, kKDPathKindDimensionLocked, nullptr, HistoryPseudostate),
    KD_UML_PATH("Interrupting Edge", 6, 3, KD_ANCHOR_LIST(kKDUMLCentreAnchor), KDUMLInterruptingEdgePathMake,
                nullptr, 0.5f, 0.275f, nullptr, kKDPathKindFillNotEditable | kKDPathKindBaseHit, nullptr,
                InterruptingEdge),
    KD_UML_PATH("Container", 45, 30, KD_ANCHOR_LIST(kKDAnchorSet9), KDRectanglePath, nullptr, 0.7f, 0.6f, nullptr, 0,
                nullptr, Container),
    KD_UML_PATH("Expansion Node", 15, 4, KD_ANCHOR_FIRST(kKDAnchorSet8, 6), KDUMLExpansionNodePathMake, nullptr, 0.7f, 0.2f, nullptr,
                0, nullptr, ExpansionNode),
    KD_UML_PATH("Option Loop", 65, 60, KD_ANCHOR_FIRST(kKDAnchorSet8, 6), nullptr, KDUMLOptionLoopPathMake, 0.7f, 0.6f,
                KDUMLOptionLoopLinePathMake, 0, nullptr, OptionLoop),
};
// The array's length is declared as kKDUMLKindCount, so this ties that constant to 34. An extra
// row fails to compile, while a row left out would be filled with zeros.
static_assert(sizeof kKDUMLKinds / sizeof kKDUMLKinds[0] == 34, "catalogue 2 has 34 kinds");

// The index picks a row, whose last field makes the factory: 3 picks Template and gives a
// KDSymbolUMLTemplateFactory.
KDSymbolFactory* KDMakeUMLFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDUMLKinds, kKDUMLKindCount, index);
}
