/*
 * Makes the symbols of the VSM catalogue from the rows of kKDVSMKinds, whose order gives a kind
 * its index; class templates, label table and factories all lean on that index. Three kinds are
 * boxes that own child symbols: Init makes or reads the children, Roles lists them for saving and
 * loading, and ComputeLayout divides the box among them once LayoutAsked finds a change. The other
 * kinds are outlines, built by functions that scale multiples of the half-size into paths. Where
 * fill, line colour, bounds and hits need different paths, KDVSMDrawnNode chooses between path A,
 * path B and the plain box as a KDVSMDraw record says, and keeps the built paths until the
 * half-size changes.
 */
#include "catalogues/symbol_vsm.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "catalogues/symbol_pfd.h"
#include "geometry.h"
#include "brush.h"
#include "pathsymbol.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"

// The size 14 here is the one KDVSMInstallDefaults compares a label's points with before it sets
// another size, so the two must change together. The symbol that takes the result as its pText
// owns it.
LRichTextArea* CreateVSMText(const char* text)
{
    return KDUMLText(text, 14, LAlignmentXCentre, LAlignmentYMiddle, false, false);
}

static const LGuiColorAlpha kKDVSMBlack(0, 0, 0, 255);

// A child's half-size as a layout sets it, its text measured again for the new box; a text
// broken for another width breaks again for this one (the child keeps the height given).
static void KDVSMSize(KDSymbol& child, float w, float h)
{
    // Read before KDCompositeSize overwrites the half-size; without the old width the test below
    // could not tell whether the line breaks still hold.
    const float before = child.vHalfSize.x;
    KDCompositeSize(child, w, h);
    child.bTextBoundsStale = true;
    // Line breaks depend on the width alone, so a change of height skips the search for new ones.
    // The box is asked for after the resize and so has the new width.
    if (child.pText && child.vHalfSize.x != before) {
        const LBoundingBox2T<float> box = child.GetTextBox();
        child.pText->FindSegments(box.right - box.left, box.bottom - box.top);
    }
}

// --- Rows ---

KDSymbolVSMData::KDSymbolVSMData()
{
    // Three rows of half-height 5 fill a new Data Box (half-height 15) exactly, so its first
    // layout leaves their heights as they are. The width is replaced by the box's own at layout.
    vHalfSize = Vec2<float>(18, 5);
}

KDSymbolFactory* GetVSMDataFactory()
{
    // One factory for all rows, made at the first call. A row is a child and has no entry in
    // kKDVSMKinds, so the factory is given the index of the Data Box instead.
    static KDChildSymbolFactory<KDSymbolVSMData, KDSymbolVSMDataNode> factory("VSM Data", kKDVSMCatalogue,
                                                                              kKDVSMDataBoxIndex);
    return &factory;
}

KDSymbolFactory* KDSymbolVSMData::GetFactory() const
{
    return GetVSMDataFactory();
}

LBoundingBox2T<float> KDSymbolVSMData::GetTextBox() const
{
    // Inset by 0.5 on each side: a row of half-size 18 by 5 gives a box from (-17.5, -4.5) to
    // (17.5, 4.5). CustomLayoutText adds the same 0.5 back when it grows the row, so the two
    // values belong together.
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f);
}

void KDSymbolVSMData::CustomLayoutText()
{
    const LBoundingBox2T<float>& b = GetTextBounds();
    const float th = b.bottom - b.top;
    // Grows the row to its text but never shrinks it. A text 12 high asks for 12 * 0.5 + 0.5 =
    // 6.5, whose text box is then 2 * (6.5 - 0.5) = 12 high, an exact fit; a text 6 high leaves a
    // half-height of 5 alone.
    vHalfSize.y = std::max(vHalfSize.y, th * 0.5f + 0.5f);
    // The siblings must make room for a grown row, so the parent is marked and its LayoutAsked
    // lets the next ComputeLayout through.
    if (pParent) pParent->nStates |= kKDStateChanged;
    // Comes last so that the text is aligned in the box as it is after growing.
    KDLayoutBoxAlignedText(*this);
}

// The parent may give a row less height than its text needs, so the text can stand out of the
// rectangle. Its bounds are added here so that the overhanging part still lies inside the node's
// bounds.
LBoundingBox2T<float> KDSymbolVSMDataNode::ComputeSceneBounds()
{
    const LBoundingBox2T<float> bounds = KDCompositeNode::ComputeSceneBounds();
    const KDFigure* f = Figure();
    if (!textVisible || !f->pText) return bounds;
    // A copy, because the transform below rewrites its edges in place, from the row's own frame to
    // the scene.
    LBoundingBox2T<float> text = f->GetTextBounds();
    TransformBounds(f->GetFigureMatrix(), text.left, text.top, text.right, text.bottom);
    // An invalid rectangle must not enter the union, so the text's box then stands alone.
    return KDIsValidBox(bounds) ? KDUniteBoxes(bounds, text) : text;
}

// --- The hatched body ---

void KDVSMDescrptionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Fourteen strokes rising to the right, in three groups that go round the corners. The first
    // five run from the left edge to the top edge: i = 0 goes from (-w, -0.6h) to (-0.8w, -h), i =
    // 4 from the lower left corner to the middle of the top.
    const float w = halfSize.x, h = halfSize.y;
    for (int i = 0; i <= 4; ++i) KDPFDOpenLine(path, -w, (-0.6f + 0.4f * float(i)) * h, -(0.8f - 0.2f * float(i)) * w, -h);
    // These five cross the full height, each moving right by one half-width: from -0.8w at the
    // bottom to 0.2w at the top, and at last from the middle of the bottom to the upper right
    // corner.
    for (int i = 0; i <= 4; ++i) KDPFDOpenLine(path, -(0.8f - 0.2f * float(i)) * w, h, (0.2f + 0.2f * float(i)) * w, -h);
    // The last four start at the bottom and end on the right edge, at -0.6, -0.25, 0.1 and 0.45 of
    // the half-height.
    for (int i = 0; i <= 3; ++i) KDPFDOpenLine(path, (0.2f + 0.2f * float(i)) * w, h, w, (-0.6f + 0.35f * float(i)) * h);
}

// A table of one row outside the catalogue, there so that KDPathKindConstruct can set up this
// child as it does the listed kinds. It has no anchors, icon or factory; GetFactory below supplies
// the factory.
const KDPathKind kKDVSMDescrptionKinds[1] = {
    {"Descrption", 18, 10, nullptr, 0, KDVSMDescrptionPathMake, nullptr, 0, 0, nullptr, 0, nullptr, nullptr},
};

KDSymbolVSMDescrption::KDSymbolVSMDescrption()
{
    KDPathKindConstruct(kKDVSMDescrptionKinds[0], *this);
}

KDSymbolFactory* KDSymbolVSMDescrption::GetFactory() const
{
    static KDChildSymbolFactory<KDSymbolVSMDescrption, KDSymbolVSMDescrptionNode> factory(
        "Descrption", kKDVSMCatalogue, kKDVSMSharedProcessIndex);
    return &factory;
}

// --- Boxes ---

KDSymbolVSMBox::KDSymbolVSMBox(unsigned index) : nIndex(index)
{
    // The row gives the box its starting size and anchors. The index is kept as well, because
    // GetFactory looks the factory up by it, so it must be the box's own position in kKDVSMKinds.
    KDPathKindConstruct(kKDVSMKinds[index], *this);
}

KDSymbolFactory* KDSymbolVSMBox::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(kKDVSMCatalogue, nIndex);
}

void KDSymbolVSMBox::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    // Roles writes into this array without knowing its length, so a derived box may name at most
    // kKDCompositeMaxRoles children.
    KDCompositeRole roles[kKDCompositeMaxRoles];
    const unsigned n = Roles(roles);
    // Nothing unless every child is there.
    for (unsigned r = 0; r < n; ++r)
        if (!roles[r].child) return;
    KDCompositeSave(writer, roles, n);
}

// True when the box or one of its children has changed; a null child is passed over. It reads the
// flags without clearing them, so asking twice gives the same answer.
bool KDSymbolVSMBox::LayoutAsked() const
{
    if (nStates & kKDStateChanged) return true;
    KDCompositeRole roles[kKDCompositeMaxRoles];
    const unsigned n = Roles(roles);
    for (unsigned r = 0; r < n; ++r)
        if (roles[r].child && (roles[r].child->nStates & kKDStateChanged)) return true;
    return false;
}

// Dresses a child that has just been made: the text pointer is overwritten without freeing an
// earlier one, so a child that already has a text must not come here. A null text leaves the child
// without one, as the hatched body needs.
void KDSymbolVSMBox::Adopt(KDSymbol* child, const char* text, float strokeWidth)
{
    if (text) {
        child->pText = CreateVSMText(text);
        // Both flags are needed for a new text: the first lets the parent's LayoutAsked see the
        // child, the second tells that the text itself is new.
        child->nStates |= kKDStateChanged | kKDStateTextChanged;
        child->bTextBoundsStale = true;
    }
    KDInstallSolidStroke(*child, strokeWidth, kKDVSMBlack);
    KDCompositeAdopt(*this, child, true);
}

// The children must exist before this is called, since Roles passes their pointers to the loader.
// That is why the reading forms of Init create them first. Unlike Adopt, nothing here installs a
// default text or stroke.
void KDSymbolVSMBox::Read(LSDFReader<LInputStreamBuffer>& reader)
{
    KDCompositeRole roles[kKDCompositeMaxRoles];
    const unsigned n = Roles(roles);
    KDCompositeLoad(reader, *this, roles, n);
}

// A child turned with the box (when its rotation is a unit one) and centred at (0, y) of its frame.
static void KDVSMPlace(const KDSymbol& box, KDSymbol& child, float y)
{
    KDCompositePlace(box, child, 0, y);
}

// --- Data Box ---

KDSymbolVSMDataBox::KDSymbolVSMDataBox() : KDSymbolVSMBox(kKDVSMDataBoxIndex) {}

unsigned KDSymbolVSMDataBox::Roles(KDCompositeRole* roles) const
{
    // Save and Read both get these numbers from here, so they are part of the file format:
    // changing one would part the program from files already written. The count returned must
    // equal the entries filled in.
    roles[0] = {pRow1, 0x8000, 0x8001};
    roles[1] = {pRow2, 0x8010, 0x8011};
    roles[2] = {pRow3, 0x8020, 0x8021};
    return 3;
}

// Makes a new box with its sample rows. The changed flag ensures that the first ComputeLayout does
// not return early, and the children are renumbered once, after all three have been adopted.
void KDSymbolVSMDataBox::Init()
{
    KDInstallSolidStroke(*this, 0.6f, kKDVSMBlack);
    nStates |= kKDStateChanged;
    pRow1 = new KDSymbolVSMData;
    Adopt(pRow1, "Data 1", 0.6f);
    pRow2 = new KDSymbolVSMData;
    Adopt(pRow2, "Data 2", 0.6f);
    pRow3 = new KDSymbolVSMData;
    Adopt(pRow3, "Data 3", 0.6f);
    RenumberChildren();
}

void KDSymbolVSMDataBox::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pRow1 = new KDSymbolVSMData;
    pRow2 = new KDSymbolVSMData;
    pRow3 = new KDSymbolVSMData;
    Read(reader);
}

// Stacks the rows from top to bottom and scales their half-heights so that together they fill the
// box. Half-heights 5, 5 and 10 in a box of half-height 15 sum to 20 and become 3.75, 3.75 and
// 7.5, centred at -11.25, -3.75 and 7.5.
void KDSymbolVSMDataBox::ComputeLayout()
{
    if (!LayoutAsked()) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const bool resized = (nFigureStates & kKDFigureStateResized) != 0;
    KDSymbol* rows[3] = {pRow1, pRow2, pRow3};
    float S = 0;
    for (unsigned i = 0; i < 3; ++i) {
        KDSymbol* row = rows[i];
        if (!row) continue;
        // A resize of the box has the text of all the rows measured again. A resize of a row
        // itself has this effect for the first row alone.
        if (resized || (i == 0 && (row->nFigureStates & kKDFigureStateResized))) {
            // The text breaks at the box's width, and the row grows to it.
            KDVSMSize(*row, W, row->vHalfSize.y);
            row->LayoutText();
        }
        // Summed after LayoutText, which may have made the row taller; an earlier reading would
        // give shares that do not add up to the box.
        S += row->vHalfSize.y;
    }
    float y = -H;
    for (KDSymbol* row : rows) {
        // Written as a negated comparison so that a sum of zero and a sum that is not a number
        // both skip the division below.
        if (!row || !(S > 0)) continue;
        // The row's share of the box as a half-height. Since the shares sum to H, the last row
        // ends at the lower edge.
        const float n = row->vHalfSize.y / S * H;
        // y is the row's top edge, so the centre lies one half-height lower, and the next row
        // starts a full height, 2n, further down.
        KDVSMPlace(*this, *row, y + n);
        KDVSMSize(*row, W, n);
        y += 2 * n;
    }
    nFigureStates |= kKDFigureStateMoved;
}

// --- Processes ---

unsigned KDSymbolVSMProcess::Roles(KDCompositeRole* roles) const
{
    // The body is either a text row or the hatched figure, yet both processes store it under the
    // same pair of numbers. The Init that reads the file therefore has to create the right class
    // beforehand.
    roles[0] = {pTitle, 0x8000, 0x8001};
    roles[1] = {pBody, 0x8010, 0x8011};
    return 2;
}

// The title keeps its own height and the body takes what is left. In a box of half-size 18 by 12
// with a title of half-height 5, the title is centred at 5 - 12 = -7 and covers -12 to -2, and the
// body has half-height 7 and covers -2 to 12.
void KDSymbolVSMProcess::ComputeLayout()
{
    if (!LayoutAsked()) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const bool resized = (nFigureStates & kKDFigureStateResized) != 0;
    // Stays zero without a title, and the body then fills the whole box around its centre.
    float t = 0;
    if (pTitle) {
        if (resized || (pTitle->nFigureStates & kKDFigureStateResized)) {
            KDVSMSize(*pTitle, W, pTitle->vHalfSize.y);
            pTitle->LayoutText();
        }
        // Read after LayoutText, because the title may have grown to its text.
        t = pTitle->vHalfSize.y;
        KDVSMPlace(*this, *pTitle, t - H);
    }
    if (pBody) {
        // The lower limit keeps the body from getting a zero or negative height when the title is
        // as tall as the box or taller; the body then reaches below the box's edge.
        const float hb = std::max(H - t, kKDMinHalfSize);
        if (resized || (pBody->nFigureStates & kKDFigureStateResized)) {
            KDVSMSize(*pBody, W, hb);
            pBody->LayoutText();
        }
        // The body's centre is -H + 2t + hb, and with hb = H - t that comes to t.
        KDVSMPlace(*this, *pBody, t);
        // Sized again because LayoutText may have raised a text row's height above hb. The width
        // is the same as before, so this does not break the text anew.
        KDVSMSize(*pBody, W, hb);
    }
    nFigureStates |= kKDFigureStateMoved;
}

void KDSymbolVSMDedicatedProcess::Init()
{
    KDInstallSolidStroke(*this, 0.7f, kKDVSMBlack);
    nStates |= kKDStateChanged;
    pTitle = new KDSymbolVSMData;
    Adopt(pTitle, "Process", 0.7f);
    // A text row as the body, with a line much thinner than the title's; the shared process puts
    // the hatched figure in this place.
    pBody = new KDSymbolVSMData;
    Adopt(pBody, "Description", 0.1f);
    RenumberChildren();
}

void KDSymbolVSMDedicatedProcess::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pTitle = new KDSymbolVSMData;
    pBody = new KDSymbolVSMData;
    Read(reader);
}

void KDSymbolVSMSharedProcess::Init()
{
    KDInstallSolidStroke(*this, 0.7f, kKDVSMBlack);
    nStates |= kKDStateChanged;
    pTitle = new KDSymbolVSMData;
    Adopt(pTitle, "Process", 0.7f);
    pBody = new KDSymbolVSMDescrption;
    // Null text: the hatched body has no label, so Adopt gives it just the stroke and the parent.
    Adopt(pBody, nullptr, 0.7f);
    RenumberChildren();
}

void KDSymbolVSMSharedProcess::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pTitle = new KDSymbolVSMData;
    // Must be the same class that the other Init makes, because the class of the body is decided
    // here and not by the stream.
    pBody = new KDSymbolVSMDescrption;
    Read(reader);
}

// --- Icons ---

static void KDVSMBoxAndLine(LGraphicsPath& path, const Vec2<float>& halfSize, float y)
{
    // y is a multiple of the half-height, so -0.3 puts the line a little above the middle. All
    // three box icons start from this.
    const float w = halfSize.x, h = halfSize.y;
    path.AddRectangle(-w, -h, 2 * w, 2 * h);
    KDPFDOpenLine(path, -w, y * h, w, y * h);
}

void KDVSMDataBoxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDVSMBoxAndLine(path, halfSize, -0.3f);
    KDPFDOpenLine(path, -halfSize.x, 0.3f * halfSize.y, halfSize.x, 0.3f * halfSize.y);
}

void KDVSMDedicatedProcessPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDVSMBoxAndLine(path, halfSize, -0.3f);
}

void KDVSMSharedProcessPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDVSMBoxAndLine(path, halfSize, -0.3f);
    const float w = halfSize.x, h = halfSize.y;
    // The hatch of the shared process's body in thirteen strokes, drawn below the title line at
    // -0.3h; the value must match the one given to KDVSMBoxAndLine above. This first group runs
    // from the left edge to that line.
    for (int i = 0; i <= 3; ++i) KDPFDOpenLine(path, -w, (0.1f + 0.3f * float(i)) * h, -(0.6f - 0.2f * float(i)) * w, -0.3f * h);
    // From the bottom edge to the title line, the last one ending where the line meets the right
    // edge.
    for (int i = 0; i <= 4; ++i) KDPFDOpenLine(path, -(0.8f - 0.2f * float(i)) * w, h, (0.2f + 0.2f * float(i)) * w, -0.3f * h);
    for (int i = 0; i <= 3; ++i) KDPFDOpenLine(path, (0.2f + 0.2f * float(i)) * w, h, w, 0.3f * float(i) * h);
}

// --- Path-drawn kinds: helpers ---

// How a run of points ends: left open (the next segment joins it), closed, or ended unclosed.
enum KDVSMEnd { kKDVSMOpen, kKDVSMClosed, kKDVSMBreak };

// AddLines through points given as (x, y) multiples of the half-size.
static void KDVSMLines(LGraphicsPath& path, const Vec2<float>& hs, std::initializer_list<float> xy, KDVSMEnd end)
{
    // Points past the 24th are dropped without notice, as is a last x without a y. The longest
    // list passed in, the air freight outline, has 20 points, so a longer one needs a larger
    // array.
    LPointTemplate<float> points[24];
    unsigned n = 0;
    for (const float* v = xy.begin(); v + 1 < xy.end() && n < 24; v += 2)
        points[n++] = LPointTemplate<float>(v[0] * hs.x, v[1] * hs.y);
    path.AddLines(points, n);
    // Both endings keep the next segment from being joined to this run, but closing also draws the
    // edge back to the first point. Use the break where that edge must not be seen.
    if (end == kKDVSMClosed)
        path.CloseFigure();
    else if (end == kKDVSMBreak)
        path.figureOpen = 0;
}

// A line between multiples of the half-size, ended unclosed.
static void KDVSMLine(LGraphicsPath& path, const Vec2<float>& hs, float x0, float y0, float x1, float y1)
{
    KDPFDOpenLine(path, x0 * hs.x, y0 * hs.y, x1 * hs.x, y1 * hs.y);
}

static LPointTemplate<float> KDVSMAt(const Vec2<float>& hs, float x, float y)
{
    return LPointTemplate<float>(x * hs.x, y * hs.y);
}

// --- Shipments, flow arrows and information ---

void KDVSMBoatShipmentPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The sail is a triangle standing at 0.6h, and the hull hangs from the same height down to the
    // lower edge.
    KDVSMLines(path, hs, {0, -1, -0.6f, 0.6f, 0.6f, 0.6f}, kKDVSMClosed);
    KDVSMLines(path, hs, {-1, 0.6f, 1, 0.6f, 0.6f, 1, -0.6f, 1}, kKDVSMClosed);
}

void KDVSMPushArrowPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The head is as long as the symbol is half high: at 18 by 6, m = min(18, -12) = -12 and the
    // head runs from -18 to -12. When h exceeds 2w the limit w applies, and the head takes the
    // whole length.
    const float w = hs.x, h = hs.y;
    // Built pointing left, then turned: m is a length, not a multiple of w.
    const float m = std::min(w, h - w);
    const LPointTemplate<float> points[] = {{-w, 0},          {m, -h},          {m, -0.45f * h}, {w, -0.45f * h},
                                            {w, 0.45f * h},   {m, 0.45f * h},   {m, h}};
    path.AddLines(points, 7);
    path.CloseFigure();
    // Turning by 180 degrees about the centre leaves the extent as it was and brings the tip from
    // -w to +w.
    path.Rotate(180);
}

void KDVSMPushArrowFillPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Three stripes as high as the arrow's shaft (0.45h each way) and a separate head that starts
    // at 0.7w. At the starting size of 18 by 6 the head's corners, (12.6, 5.4) and its mirror
    // image, fall exactly on the slanted edges of the outline from KDVSMPushArrowPathMake.
    const float w = hs.x, h = hs.y;
    for (float x : {-1.0f, -0.4f, 0.2f}) path.AddRectangle(x * w, -0.45f * h, 0.2f * w, 0.9f * h);
    KDVSMLines(path, hs, {0.7f, -0.9f, 1, 0, 0.7f, 0.9f}, kKDVSMClosed);
}

static void KDVSMPushArrowStripes(LGraphicsPath& solid, LGraphicsPath& stroked, const Vec2<float>& hs)
{
    // The line-colour pass fills one path and strokes the other; giving both the same shapes makes
    // the stripes solid up to the outside of their line.
    KDVSMPushArrowFillPathMake(solid, hs);
    KDVSMPushArrowFillPathMake(stroked, hs);
}

static void KDVSMPushArrowIcon(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMPushArrowFillPathMake(path, hs);
    // These two lines are in absolute units and ignore hs. They suit the icon half-size of 0.7 by
    // 0.4 in the Push Arrow row, where the shaft is 0.45 * 0.4 = 0.18 high each way, so a new icon
    // size there means new numbers here.
    KDPFDOpenLine(path, -0.7f, 0.175f, 0.5f, 0.175f);
    KDPFDOpenLine(path, -0.7f, -0.175f, 0.5f, -0.175f);
}

void KDVSMMaterialPullPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The ellipse spans -w to 0.8w, and the sweep of 300 degrees leaves a gap at the upper right,
    // beside the arrow head.
    a.AddArc(-w, -h, 1.8f * w, 2 * h, 0, 300);
    // Without the break, the end of the arc would be joined to the arrow head by a line.
    a.figureOpen = 0;
    KDVSMLines(a, hs, {0.8f, -0.1f, 0.9f, 0, 0.7f, 0}, kKDVSMClosed);
    // The head is in both paths: A carries it for the stroke along with the arc, while B holds it
    // alone so that a fill does not cover the inside of the arc.
    KDVSMLines(b, hs, {0.8f, -0.1f, 0.9f, 0, 0.7f, 0}, kKDVSMClosed);
}

void KDVSMTruckShipmentPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    a.AddRectangle(-w, -h, 1.2f * w, 1.7f * h);
    KDVSMLines(a, hs, {0.2f, -0.6f, 0.6f, -0.6f, 0.8f, 0, 1, 0, 1, 0.7f, 0.2f, 0.7f}, kKDVSMClosed);
    KDVSMLines(a, hs, {0.3f, -0.4f, 0.55f, -0.4f, 0.7f, 0, 0.3f, 0}, kKDVSMClosed);
    // The wheels reach down to 0.8h + 0.4h = 1.2h, outside the half-size box. The bounds therefore
    // have to take in path B and cannot be taken from the box.
    b.AddCircle(-0.6f * w, 0.8f * h, 0.4f * h);
    b.AddCircle(0.6f * w, 0.8f * h, 0.4f * h);
}

void KDVSMGoSeePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // Half a sweep from angle 0 is the lower half of the ellipse, running from right to left. The
    // curve that follows returns over the top, and the two join into one closed lens; the second
    // lens is built the same way.
    path.AddArc(-0.7f * w, -h, 0.7f * w, 2 * h, 0, 180);
    path.AddBezier(KDVSMAt(hs, -0.7f, -0.1f), KDVSMAt(hs, -0.5f, -0.4f), KDVSMAt(hs, -0.15f, -0.4f), KDVSMAt(hs, 0, 0));
    path.CloseFigure();
    path.AddArc(0.2f * w, -h, 0.7f * w, 2 * h, 0, 180);
    path.AddBezier(KDVSMAt(hs, 0.2f, 0), KDVSMAt(hs, 0.4f, -0.4f), KDVSMAt(hs, 0.75f, -0.4f), KDVSMAt(hs, 0.9f, -0.1f));
    path.CloseFigure();
    KDVSMLine(path, hs, -1, -0.5f, -0.9f, -0.8f);
    KDVSMLine(path, hs, -0.9f, -0.8f, -0.7f, -0.1f);
    KDVSMLine(path, hs, 0, 0.2f, 0.1f, 0.1f);
    KDVSMLine(path, hs, 0.1f, 0.1f, 0.2f, 0.2f);
    KDVSMLine(path, hs, 0.9f, -0.1f, 0.6f, -0.8f);
    KDVSMLine(path, hs, 0.6f, -0.8f, 0.55f, -0.5f);
}

void KDVSMKaizenBurstPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Control 1, control 2 and end of each curve in design units of a 1.3 x 1.6 half-size; each
    // starts where the one before ends, the first at (0.8, 0.8).
    static const float kCurves[12][6] = {
        {0.8f, 1.3f, 0.6f, 1.3f, 0.4f, 1.2f},       {0.3f, 1.6f, 0.1f, 1.6f, 0, 1.6f},
        {-0.1f, 1.6f, -0.2f, 1.6f, -0.4f, 1.2f},    {-0.6f, 1.3f, -0.8f, 1.3f, -0.8f, 0.8f},
        {-1.3f, 0.7f, -1.3f, 0.3f, -1.2f, 0},       {-1.3f, -0.3f, -1.3f, -0.7f, -0.8f, -0.8f},
        {-0.8f, -1.3f, -0.6f, -1.3f, -0.4f, -1.2f}, {-0.3f, -1.6f, -0.2f, -1.6f, 0, -1.6f},
        {0.1f, -1.6f, 0.2f, -1.6f, 0.4f, -1.2f},    {0.6f, -1.3f, 0.8f, -1.3f, 0.8f, -0.8f},
        {1.3f, -0.7f, 1.3f, -0.3f, 1.2f, 0},        {1.3f, 0.3f, 1.3f, 0.7f, 0.8f, 0.8f},
    };
    // Brings the design units to the symbol's size. At a half-size of 18 by 12 the units are about
    // 13.85 and 7.5, so the first point (0.8, 0.8) lands near (11.1, 6).
    const Vec2<float> unit(hs.x / 1.3f, hs.y / 1.6f);
    LPointTemplate<float> start = KDVSMAt(unit, 0.8f, 0.8f);
    for (const float* c : kCurves) {
        const LPointTemplate<float> end = KDVSMAt(unit, c[4], c[5]);
        path.AddBezier(start, KDVSMAt(unit, c[0], c[1]), KDVSMAt(unit, c[2], c[3]), end);
        // The end of the twelfth curve is the start of the first, so closing the figure adds no
        // visible edge.
        start = end;
    }
    path.CloseFigure();
}

// --- Process sites, inventory and pull ---

void KDVSMCustomerPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Three saw-tooth roofs with their peaks at x = 1, 0.3 and -0.4; the anchors on the top edge
    // in kKDVSMCustomerAnchors sit on these peaks and must move with them.
    KDVSMLines(path, hs, {-1, -0.4f, -1, 1, 1, 1, 1, -1, 0.3f, -0.4f, 0.3f, -1, -0.4f, -0.4f, -0.4f, -1},
               kKDVSMClosed);
}

void KDVSMWorkCellPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // A U open at the bottom. Its inner edge lies at -0.2h, where one of the anchors of
    // kKDVSMWorkCellAnchors is placed.
    KDVSMLines(path, hs, {-1, 1, -1, -1, 1, -1, 1, 1, 0.4f, 1, 0.4f, -0.2f, -0.4f, -0.2f, -0.4f, 1}, kKDVSMClosed);
}

void KDVSMInventoryBoxPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMLines(path, hs, {-1, 1, 0, -1, 1, 1}, kKDVSMClosed);
    KDVSMLine(path, hs, -0.2f, -0.1f, 0.2f, -0.1f);
    KDVSMLine(path, hs, -0.2f, 0.5f, 0.2f, 0.5f);
    KDVSMLine(path, hs, 0, -0.1f, 0, 0.5f);
}

// Two shelves across the whole width.
static void KDVSMShelves(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMLine(path, hs, -1, -0.35f, 1, -0.35f);
    KDVSMLine(path, hs, -1, 0.35f, 1, 0.35f);
}

void KDVSMSupermarketPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Not closed: the rack is open on its left side.
    KDVSMLines(path, hs, {-1, -1, 1, -1, 1, 1, -1, 1}, kKDVSMBreak);
    KDVSMShelves(path, hs);
}

void KDVSMFIFOPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMLines(path, hs, {-1, -0.6f, -0.4f, -0.6f, -0.4f, 0.6f, -1, 0.6f}, kKDVSMClosed);
    // The ellipse covers -0.2w to 0.3w, between the box that ends at -0.4w and the triangle that
    // starts at 0.4w.
    path.AddEllipse(0.05f * hs.x, 0, 0.25f * hs.x, 0.6f * hs.y);
    KDVSMLines(path, hs, {1, -0.6f, 0.4f, -0.6f, 0.7f, 0.6f}, kKDVSMClosed);
    KDVSMLine(path, hs, -1, -0.95f, 1, -0.95f);
    KDVSMLine(path, hs, -1, 0.95f, 1, 0.95f);
}

void KDVSMSafetyStockPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDRectanglePath(path, hs);
    KDVSMShelves(path, hs);
}

void KDVSMKanbanPostPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // Not closed: the box is open at the top.
    KDVSMLines(path, hs, {-1, -1, -1, 0.1f, 1, 0.1f, 1, -1}, kKDVSMBreak);
    KDVSMLine(path, hs, 0, 0.1f, 0, 1);
    KDVSMLine(path, hs, -1, 1, 1, 1);
}

void KDVSMLoadLevelingPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDRectanglePath(path, hs);
    KDVSMLine(path, hs, -0.8f, -0.65f, -0.6f, 0.65f);
    KDVSMLine(path, hs, -0.6f, -0.65f, -0.8f, 0.65f);
    path.AddEllipse(-0.25f * hs.x, 0, 0.2f * hs.x, 0.6f * hs.y);
    KDVSMLine(path, hs, 0.1f, -0.65f, 0.3f, 0.65f);
    KDVSMLine(path, hs, 0.3f, -0.65f, 0.1f, 0.65f);
    path.AddEllipse(0.7f * hs.x, 0, 0.2f * hs.x, 0.6f * hs.y);
}

// The box as the fill path (a fill covers all of it), the crosses and ellipses as the stroke.
static void KDVSMLoadLevelingPaths(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    KDVSMLoadLevelingPathMake(a, hs);
    KDRectanglePath(b, hs);
}

// --- Kanbans and flow ---

void KDVSMFIFOSequencePathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    KDVSMLine(a, hs, -1, -1, 1, -1);
    KDVSMLine(a, hs, -1, 1, 1, 1);
    KDVSMLine(a, hs, -1, 0, -0.7f, 0);
    // Added as a plain line and left open, which is harmless since nothing follows it in this
    // path.
    a.AddLine(hs.x, 0, 0.4f * hs.x, 0);
    KDVSMLines(b, hs, {0.8f, -0.3f, 1, 0, 0.8f, 0.3f}, kKDVSMClosed);
}

// The dashed route from the symbol's right edge to the card at height y, and from the card's left
// side at x = -left down to the arrow head; then the head, in B.
static void KDVSMCardRoute(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs, float y, float right,
                           float left)
{
    // The sides are given where the card is cut at height y, not at its widest. The signal
    // triangle is 0.5w wide each way at the top but 0.25w at half its height, so it passes -0.5,
    // 0.25 and 0.25. The left side is passed as a positive distance and negated here.
    KDVSMLine(a, hs, 1, y, right, y);
    KDVSMLine(a, hs, -left, y, -0.9f, y);
    a.AddLine(-0.9f * hs.x, y * hs.y, -0.9f * hs.x, 0.9f * hs.y);
    // Needed for the withdrawal card, whose last hatch is left open: without the break a line
    // would run from that hatch to the arrow head.
    b.figureOpen = 0;
    KDVSMLines(b, hs, {-0.8f, 0.9f, -0.9f, 1, -1, 0.9f}, kKDVSMClosed);
}

void KDVSMProductionKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    KDVSMLines(b, hs, {-0.5f, -1, -0.5f, 0, 0.5f, 0, 0.5f, -0.7f, 0.25f, -1}, kKDVSMClosed);
    KDVSMCardRoute(a, b, hs, -0.25f, 0.5f, 0.5f);
}

void KDVSMWithdrawalKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    KDVSMLines(b, hs, {-0.5f, -1, -0.5f, 0, 0.5f, 0, 0.5f, -0.75f, 0.25f, -1}, kKDVSMClosed);
    // Steps added one after the other in single precision, as the hatches were drawn.
    float p = 0.1f, q = 0.8f;
    // Seven hatches from the card's left edge to its bottom edge. The first cuts the lower left
    // corner, from (-0.5w, -0.1h) to (-0.4w, 0), and the last is the card's diagonal, from the
    // upper left to the lower right corner.
    for (int k = 0; k < 7; ++k, p += 0.15f, q += -0.3f) {
        // Each hatch has to start a figure of its own, or its start would be joined to the end of
        // the one before.
        b.figureOpen = 0;
        b.AddLine(-0.5f * w, -p * h, -0.5f * q * w, 0);
    }
    p = 0.7f;
    q = 0.15f;
    // Five more from the top edge to the right edge. The last runs from 0.25w at the top to -0.75h
    // at the right and so lies on the cut corner; that corner and these steps have to be changed
    // together.
    for (int k = 0; k < 5; ++k, p += -0.3f, q += 0.15f) {
        b.figureOpen = 0;
        b.AddLine(-0.5f * p * w, -h, 0.5f * w, -q * h);
    }
    KDVSMCardRoute(a, b, hs, -0.25f, 0.5f, 0.5f);
}

void KDVSMSignalKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    KDVSMLines(b, hs, {-0.5f, -1, 0, 0, 0.5f, -1}, kKDVSMClosed);
    KDVSMCardRoute(a, b, hs, -0.5f, 0.25f, 0.25f);
}

void KDVSMSequencePullPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    // Both circles take their radius from the width alone, so they match the half-size box just
    // while width and height are equal, as in the row's 16 by 16.
    a.AddCircle(0, 0, hs.x);
    b.AddCircle(0, 0, 0.8f * hs.x);
}

void KDVSMBatchedKanbanPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    // The two rear cards are left unclosed, as their missing sides are covered by the card in
    // front; the front card is closed.
    KDVSMLines(a, hs, {-0.5f, -0.4f, -0.5f, -0.7f, 0.3f, -0.7f, 0.5f, -0.2f, 0.5f, 0.8f, 0.3f, 0.8f}, kKDVSMBreak);
    KDVSMLines(a, hs, {-0.3f, -0.7f, -0.3f, -1, 0.5f, -1, 0.7f, -0.5f, 0.7f, 0.6f, 0.5f, 0.6f}, kKDVSMBreak);
    KDVSMLines(a, hs, {-0.7f, -0.4f, -0.7f, 1, 0.3f, 1, 0.3f, 0, 0.1f, -0.4f}, kKDVSMClosed);
    a.figureOpen = 0;
    const float w = hs.x, h = hs.y;
    // The arrow's three lines are joined into one figure on purpose or not, with no visible
    // effect: the joins run back along the head's own edges.
    a.AddLine(-w, 0, w, 0);
    a.AddLine(0.9f * w, -0.15f * h, w, 0);
    a.AddLine(w, 0, 0.9f * w, 0.15f * h);
    // The common outline of the three cards. KDVSMFillB makes this the filled path, so the fill
    // covers the whole stack while the arrow and inner edges of A are stroked.
    KDVSMLines(b, hs,
               {-0.7f, 1, -0.7f, -0.4f, -0.5f, -0.4f, -0.5f, -0.7f, -0.3f, -0.7f, -0.3f, -1, 0.5f, -1, 0.7f, -0.5f,
                0.7f, 0.6f, 0.5f, 0.6f, 0.5f, 0.8f, 0.3f, 0.8f, 0.3f, 1},
               kKDVSMClosed);
}

// --- Transport and storage ---

void KDVSMForkliftPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    KDVSMLines(a, hs, {-1, -1, -1, 0.6f, 0.15f, 0.6f, 0.15f, -0.1f, -0.3f, -1}, kKDVSMClosed);
    a.AddLine(-w, -0.1f * h, 0.15f * w, -0.1f * h);
    a.AddRectangle(0.15f * w, -0.85f * h, 0.1f * w, 1.45f * h);
    a.AddLine(0.25f * w, 0.25f * h, w, 0.25f * h);
    // The wheels are the whole of path B, which lets the node paint them solid in the line colour
    // apart from the body. They end at 0.8h + 0.2h, the lower edge.
    b.AddCircle(-0.7f * w, 0.8f * h, 0.2f * h);
    b.AddCircle(-0.1f * w, 0.8f * h, 0.2f * h);
}

void KDVSMRailShipmentPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // At 18 by 6 the cars end at y = 1.5, the wheels cover 2.1 to 5.7 and the rail lies at 6.
    // Widening the symbol at the same height enlarges the wheels until they overlap both.
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.85f * w, -h, 0.75f * w, 1.25f * h);
    KDVSMLine(path, hs, -0.1f, 0, 0.1f, 0);
    path.AddRectangle(0.1f * w, -h, 0.75f * w, 1.25f * h);
    // The wheels' radius follows the width alone.
    for (float x : {-0.7f, -0.3f, 0.7f, 0.3f}) path.AddCircle(x * w, 0.65f * h, 0.1f * w);
    path.AddLine(-w, h, w, h);
}

void KDVSMAirFreightPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The nose twice, and the first point again before closing.
    KDVSMLines(path, hs,
               {-0.85f, 0,     -1,    -0.5f, -0.8f, -0.5f, -0.7f,  -0.3f, -0.2f, -0.3f, -0.35f, -1,   -0.1f, -1,
                0.2f,   -0.3f, 0.75f, -0.3f, 1,     0,     1,      0,     0.75f, 0.3f,  0.2f,   0.3f, -0.1f, 1,
                -0.35f, 1,     -0.2f, 0.3f,  -0.7f, 0.3f,  -0.8f,  0.5f,  -1,    0.5f,  -0.85f, 0},
               kKDVSMClosed);
}

void KDVSMWarehousePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDRectanglePath(path, hs);
    KDVSMLine(path, hs, -1, -0.3f, 1, -0.3f);
    // The door is drawn as two sides and a top, with no line along the floor; the small circle is
    // its handle.
    KDVSMLine(path, hs, -0.6f, 1, -0.6f, 0.2f);
    KDVSMLine(path, hs, -0.6f, 0.2f, -0.2f, 0.2f);
    path.AddLine(-0.2f * hs.x, hs.y, -0.2f * hs.x, 0.2f * hs.y);
    path.AddCircle(-0.3f * hs.x, 0.5f * hs.y, 0.05f * hs.x);
}

void KDVSMCrossDockPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    // The box and its upper line go into both paths. The curve is added to A alone, so that it is
    // stroked but never becomes part of the filled area B.
    for (LGraphicsPath* p : {&a, &b}) {
        KDRectanglePath(*p, hs);
        p->AddLine(-hs.x, -0.6f * hs.y, hs.x, -0.6f * hs.y);
    }
    // The line before this leaves its figure open, and the curve would otherwise be joined to its
    // end.
    a.figureOpen = 0;
    a.AddBezier(KDVSMAt(hs, -0.8f, -0.1f), KDVSMAt(hs, -0.1f, -0.25f), KDVSMAt(hs, 0.1f, 0.45f), KDVSMAt(hs, 0.8f, 0.3f));
}

void KDVSMShipmentsPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMLines(path, hs, {-1, -0.5f, 0.7f, -0.5f, 0.7f, -1, 1, 0, 0.7f, 1, 0.7f, 0.5f, -1, 0.5f}, kKDVSMClosed);
}

// Turned to point up and to the right.
static void KDVSMShipmentsIcon(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMShipmentsPathMake(path, hs);
    path.Rotate(-45);
}

// --- Information, people and timeline ---

void KDVSMMRPPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    // A drum made of flat arcs. c is the depth of an arc, R the radius of the circle through a
    // chord of half-width w at that depth, and t half the arc's angle in degrees. At 12 by 14: c =
    // 2.8, R = (144 + 7.84) / 5.6, about 27.1, and t is about 26.3.
    const float w = hs.x, h = hs.y;
    // The limit w matters for a narrow, tall symbol: there c = R = w and t = 90, so the ends are
    // half circles and the depth never exceeds the radius.
    const float c = std::min(w, 0.2f * h);
    const float R = (w * w + c * c) / (2 * c);
    const float t = float(std::atan2(double(w), double(R - c)) * 57.2957795131);
    // The near rim of the lid, drawn from left to right; the bottom arc then runs back from right
    // to left, so joining and closing them yields the two straight sides.
    a.AddArc(-R, -h + 2 * c - 2 * R, 2 * R, 2 * R, 90 + t, -2 * t);
    a.AddArc(-R, h - 2 * R, 2 * R, 2 * R, 90 - t, 2 * t);
    a.CloseFigure();
    // The far rim goes in as a figure of its own, completing the lid in A. In B the same arc
    // starts the figure instead, which makes B the whole silhouette without the line of the near
    // rim.
    a.AddArc(-R, -h, 2 * R, 2 * R, -(90 + t), 2 * t);
    b.AddArc(-R, -h, 2 * R, 2 * R, -(90 + t), 2 * t);
    b.AddArc(-R, h - 2 * R, 2 * R, 2 * R, 90 - t, 2 * t);
    b.CloseFigure();
}

void KDVSMOperatorPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    // The head's radius follows the width, while the shoulders below it, the lower half of an
    // ellipse, follow both sizes. B repeats the head alone, so the paint fills nothing else.
    a.AddCircle(0, 0, 0.6f * hs.x);
    a.AddArc(-hs.x, -hs.y, 2 * hs.x, 2 * hs.y, 0, 180);
    b.AddCircle(0, 0, 0.6f * hs.x);
}

void KDVSMQualityProblemPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    KDVSMLines(path, hs, {-0.5f, -1, -1, -0.6f, -1, 0.6f, -0.5f, 1, 0.5f, 1, 1, 0.6f, 1, -0.6f, 0.5f, -1},
               kKDVSMClosed);
}

void KDVSMVerbalInformationPathMake(LGraphicsPath& a, LGraphicsPath& b, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // Centred at -0.6h with radius 0.4h, the head touches the top edge and ends at -0.2h, where
    // the line of the body begins.
    const float head = 0.4f * h, eye = 0.2f * head;
    a.AddCircle(0, -0.6f * h, head);
    b.AddCircle(0, -0.6f * h, head);
    a.AddCircle(-0.35f * w, -0.75f * h, eye);
    a.AddCircle(0.35f * w, -0.75f * h, eye);
    // The mouth's square box is sized from the width alone.
    a.AddArc(-0.25f * w, -0.65f * h, 0.55f * w, 0.55f * w, 0, 180);
    // Closing draws the straight upper lip across the half circle and also keeps the arms from
    // being joined to the mouth.
    a.CloseFigure();
    KDVSMLine(a, hs, -1, -0.1f, 0, 0);
    KDVSMLine(a, hs, 1, -0.1f, 0, 0);
    KDVSMLine(a, hs, 0, -0.2f, 0, 0.5f);
    KDVSMLine(a, hs, 0, 0.5f, -1, 1);
    a.AddLine(0, 0.5f * h, w, h);
}

void KDVSMTimelinePathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float kSteps[] = {-1, 1, -0.8f, 1, -0.8f, -1, -0.2f, -1, -0.2f, 1, 0.2f, 1,
                                   0.2f, -1, 0.5f, -1, 0.5f, 1, 1, 1, 1, -1};
    // Eleven points give ten segments, so the last one reads points 9 and 10 and stays inside the
    // array. The segments are separate figures that share their end points; just the last is left
    // open.
    for (unsigned i = 0; i < 10; ++i) {
        const float* p = kSteps + 2 * i;
        if (i + 1 < 10)
            KDVSMLine(path, hs, p[0], p[1], p[2], p[3]);
        else
            path.AddLine(p[0] * hs.x, p[1] * hs.y, p[2] * hs.x, p[3] * hs.y);
    }
}

void KDVSMOrdersPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    // The sheets' heights step down in single precision; the twelfth lies a little above -0.1.
    float s = 1;
    // The lines go from the top edge, -h, down to about 0.1h, where the rectangle added below has
    // its upper edge.
    for (int i = 0; i < 12; ++i, s += -0.1f) {
        // Breaks off the line before; otherwise the sheets would be linked into a zigzag.
        path.figureOpen = 0;
        path.AddLine(-w, -s * h, w, -s * h);
    }
    path.AddRectangle(-w, 0.1f * h, 2 * w, 0.9f * h);
}

void KDVSMControlCenterPathMake(LGraphicsPath& path, const Vec2<float>& hs)
{
    const float w = hs.x, h = hs.y;
    path.AddRectangle(-0.75f * w, -h, 1.5f * w, 1.8f * h);
    path.AddRectangle(-w, 0.8f * h, 2 * w, 0.2f * h);
}

// --- Path-drawn kinds: text ---

static LBoundingBox2T<float> KDVSMTruckTextBox(const Vec2<float>& hs)
{
    // The text stays over the trailer: at a half-size of 30 by 14 the right edge is 0.2 * 29.5 =
    // 5.9, just inside the trailer's edge at 6.
    return LBoundingBox2T<float>(-(hs.x - 0.5f), -(hs.y - 0.5f), 0.2f * (hs.x - 0.5f), hs.y - 0.5f);
}

static LBoundingBox2T<float> KDVSMCardTextBox(const Vec2<float>& hs)
{
    // The middle half of the width and the upper half of the height, which is where the three
    // kanban builders put the card. At 18 by 14 this gives -8.75 to 8.75 across and -13.5 to 0
    // down.
    return LBoundingBox2T<float>(-0.5f * (hs.x - 0.5f), -(hs.y - 0.5f), 0.5f * (hs.x - 0.5f), 0);
}

static LBoundingBox2T<float> KDVSMForkliftTextBox(const Vec2<float>& hs)
{
    return LBoundingBox2T<float>(-(hs.x - 0.5f), -0.1f * hs.y, 0.2f * (hs.x - 0.5f), 0.8f * hs.y);
}

static LBoundingBox2T<float> KDVSMOrdersTextBox(const Vec2<float>& hs)
{
    // The rectangle under the stacked sheets, which starts at 0.1h in KDVSMOrdersPathMake.
    return LBoundingBox2T<float>(-(hs.x - 0.5f), 0.1f * hs.y, hs.x - 0.5f, hs.y - 0.5f);
}

// The kinds born with a label, and its size in points.
struct KDVSMLabel {
    // The position of the kind's row in kKDVSMKinds. Nothing checks the match, so a row inserted
    // before it would hand the label to another kind.
    unsigned index;
    const char* text;
    float points;
};
static const KDVSMLabel kKDVSMLabels[] = {
    {2, "Customer", 14},   {12, "Frequency", 14}, {13, "Production Control", 14}, {14, "Other Information", 14},
    {16, "Kaizen Burst", 14}, {22, "Q", 18},      {24, "FIFO", 14},  {25, "P", 18}, {26, "Q", 18}, {27, "S", 18},
    {30, "Frequency", 14}, {34, "IN", 14},
};

// Null means that the kind is born without a label. Both the constructor and HasDefaultText ask
// here, so they cannot disagree about it.
static const KDVSMLabel* KDVSMLabelOf(unsigned index)
{
    for (const KDVSMLabel& l : kKDVSMLabels)
        if (l.index == index) return &l;
    return nullptr;
}

// The line every kind starts with, and its label where it has one.
static void KDVSMInstallDefaults(KDSymbol& symbol, unsigned index)
{
    if (const KDVSMLabel* label = KDVSMLabelOf(index)) {
        LRichTextArea* text = CreateVSMText(label->text);
        // CreateVSMText has already set 14, so just the other sizes need this call, which covers
        // the text from its start to its end.
        if (label->points != 14) text->SetFontSize(label->points, 0, LRichTextArea::kEnd);
        // The base class may have given the symbol a text already, and the symbol owns it;
        // deleting it before the pointer is replaced avoids a leak.
        delete symbol.pText;
        symbol.pText = text;
        symbol.bTextBoundsStale = true;
        symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
    }
    KDInstallSolidStroke(symbol, 0.7f, kKDVSMBlack);
}

template <unsigned Index>
class KDVSMSymbol : public KDPathKindSymbol<kKDVSMCatalogue, kKDVSMKinds, Index> {
public:
    // The base constructor has applied the catalogue row by now, so the label and stroke set here
    // are the ones that remain.
    KDVSMSymbol() { KDVSMInstallDefaults(*this, Index); }
    bool HasDefaultText() const override { return KDVSMLabelOf(Index) != nullptr; }
};

// A kind whose text is placed in its own box by the fitted text rectangle.
template <unsigned Index>
class KDVSMFittedSymbol : public KDVSMSymbol<Index> {
public:
    // Used for the kinds whose row names a text box function: truck, forklift, the three kanban
    // cards and orders.
    void CustomLayoutText() override { KDLayoutBoxAlignedText(*this); }
};

// --- Path-drawn kinds: nodes whose paths play different parts in paint, bounds and hits ---

// Which path a use takes: none, A, B, or the half-size box.
enum : uint8_t { kKDVSMNone, kKDVSMA, kKDVSMB, kKDVSMBox };
// How the icon is drawn: A alone, B alone, A outlined over B filled, or the card form (B solid,
// then A dotted).
enum : uint8_t { kKDVSMIconA, kKDVSMIconB, kKDVSMIconPair, kKDVSMIconCard };

// The records below fill this by position, and most members share one type, so two values swapped
// or left out still compile. Check the order against this list when adding a record.
struct KDVSMDraw {
    KDPathPairBuilder build;  // A and B
    uint8_t paintFill, paintStroke;  // the first paint
    uint8_t lineSolid, lineStroke;   // painted in the line colour after it; both none for no such call
    bool dashedA;                    // A stroked once more with the line's brush, always plain dashed
    uint8_t boundsFill, boundsStroke;  // boundsStroke none: boundsFill as the one path
    uint8_t hitFill, hitStroke;
    uint8_t icon;
};

struct KDVSMPaths {
    LGraphicsPath a, b, box;
    // The first paint's fill path and the line-colour solid, as paint last scaled them inside
    // the line.
    KDKeptFillScale fill, lineSolid;
    // Null for none, which the painting, bounds and hit calls receive in place of a path.
    const LGraphicsPath* Get(uint8_t use) const
    {
        return use == kKDVSMA ? &a : use == kKDVSMB ? &b : use == kKDVSMBox ? &box : nullptr;
    }
    KDVSMPaths(const KDVSMDraw& draw, const Vec2<float>& hs)
    {
        // Runs the kind's builder into A and B and always adds the box, although few records refer
        // to it. The scaled fills above are stored beside the paths so that both are thrown away
        // together when the size changes.
        draw.build(a, b, hs);
        KDRectanglePath(box, hs);
    }
};

// Draws a kind as its KDVSMDraw record tells. Paint and hit tests share the kept paths, which are
// in the symbol's own frame, while the bounds build a set of their own because they move it into
// the scene.
class KDVSMDrawnNode : public KDFigureNode {
public:
    KDVSMDrawnNode(KDSymbol* symbol, const KDVSMDraw& draw_) : KDFigureNode(symbol), draw(draw_) {}
    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override;

private:
    const KDSymbol* Symbol() const { return static_cast<const KDSymbol*>(object); }
    bool HasLinePass() const { return draw.lineSolid != kKDVSMNone || draw.lineStroke != kKDVSMNone; }
    // The paths for the symbol's half-size: those built last, unless it has changed since.
    KDVSMPaths& Kept(const KDSymbol* s);
    // Held by reference, so the record has to outlive the node; the records passed in are static.
    const KDVSMDraw& draw;
    std::unique_ptr<KDVSMPaths> kept;
    Vec2<float> keptHalfSize;
};

KDVSMPaths& KDVSMDrawnNode::Kept(const KDSymbol* s)
{
    // The first test also guards the other two, since keptHalfSize means nothing until paths have
    // been built. The sizes can be compared exactly because the kept one is a plain copy.
    if (!kept || s->vHalfSize.x != keptHalfSize.x || s->vHalfSize.y != keptHalfSize.y) {
        // Replaces the whole set, so a reference from an earlier call must not be held across a
        // change of size.
        kept.reset(new KDVSMPaths(draw, s->vHalfSize));
        keptHalfSize = s->vHalfSize;
    }
    return *kept;
}

LBoundingBox2T<float> KDVSMDrawnNode::ComputeSceneBounds()
{
    const KDSymbol* s = Symbol();
    if (!s) return LBoundingBox2T<float>();
    // Not taken from Kept: the transform below changes the paths themselves, and paint and hit
    // tests would then apply the symbol's position twice.
    KDVSMPaths p(draw, s->vHalfSize);
    const LMatrix<float> frame = s->GetFigureMatrix().ToLMatrix();
    for (LGraphicsPath* path : {&p.a, &p.b, &p.box}) path->Transform(frame);
    // The first box is the one that includes the label; the unions below pass false for the text,
    // since it has been counted already.
    LBoundingBox2T<float> box =
        draw.boundsStroke == kKDVSMNone
            ? KDComputePathSymbolBounds(s, p.Get(draw.boundsFill), textVisible)
            : KDComputePathSymbolBounds(s, p.Get(draw.boundsFill), p.Get(draw.boundsStroke), textVisible);
    // Whatever is painted counts too (an unfilled card's head, an unfilled forklift's wheels), and
    // whatever a click hits, so that no hit falls outside the bounds.
    box = KDUniteBoxes(box, KDComputePathSymbolBounds(s, p.Get(draw.paintFill), p.Get(draw.paintStroke), false));
    box = KDUniteBoxes(box, KDComputePathSymbolBounds(s, p.Get(draw.hitFill), p.Get(draw.hitStroke), false));
    if (HasLinePass()) {
        const LGraphicsPath* solid = p.Get(draw.lineSolid);
        // A solid in the line colour counts when there is a brush to paint it: the stroke's if the
        // symbol has a stroke, otherwise the fill's.
        if (solid && (s->pStroke ? s->pStroke->pBrush : s->pFillBrush)) box = KDUniteBoxes(box, solid->GetBounds());
        box = KDUniteBoxes(box, KDComputePathSymbolBounds(s, nullptr, p.Get(draw.lineStroke), false));
    }
    // The dashed connecting lines are stroked outside the two ordinary passes, so they need a
    // union of their own.
    if (draw.dashedA) box = KDUniteBoxes(box, KDComputePathSymbolBounds(s, nullptr, &p.a, false));
    return box;
}

// Up to three passes in a fixed order: fill and stroke, then the line-colour parts over them, then
// the dashed lines of a card. The order decides what lies on top.
void KDVSMDrawnNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = Symbol();
    if (!s) return;
    KDVSMPaths& p = Kept(s);
    // The label goes on once, with the last call that paints it: over the line-colour parts.
    const bool line = HasLinePass();
    // With a line pass to follow, the label is held back here, because the solids would be painted
    // over it.
    KDDrawPathSymbol(painter, view, s, p.Get(draw.paintFill), p.Get(draw.paintStroke), textVisible && !line,
                     &p.fill);
    if (line)
        KDDrawPathSymbolStroke(painter, view, s, p.Get(draw.lineSolid), p.Get(draw.lineStroke), textVisible,
                               &p.lineSolid);
    if (draw.dashedA && s->pStroke && s->pStroke->pBrush) {
        // The connecting lines are dashed whatever dash the card has.
        LLineStyle style;
        // Starts from the stroke's own style and then replaces the dash alone, so the other
        // settings of the line are kept.
        s->pStroke->GetLineStyle(style);
        style.dashStyle = 1;
        s->pStroke->pBrush->DrawPath(painter, p.a, s->vHalfSize, s->pStroke->fWidth, &style);
    }
}

bool KDVSMDrawnNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = Symbol();
    if (!s) return false;
    const KDVSMPaths& p = Kept(s);
    // The kept paths are used as they are, in the symbol's frame; the helper gets the point, the
    // view and the symbol to bring them together.
    return KDPathSymbolOverlapPoint(point, view, s, p.Get(draw.hitFill), p.Get(draw.hitStroke), textVisible);
}

static void KDVSMDrawnIcon(const KDVSMDraw& draw, const KDPathKind& kind, LPaintContext& context, float width,
                           float height)
{
    // The row's icon size serves as the half-size, so the same builder draws the symbol and its
    // icon. Builders whose details follow the width alone give an icon of slightly different
    // proportions.
    const KDVSMPaths p(draw, Vec2<float>(kind.iconW, kind.iconH));
    switch (draw.icon) {
    case kKDVSMIconA:
    case kKDVSMIconB:
        KDDrawPathSymbolIcon(context, width, height, draw.icon == kKDVSMIconA ? &p.a : &p.b, LLineStyle());
        break;
    case kKDVSMIconPair:
        KDDrawPathSymbolIcon(context, width, height, &p.a, &p.b, nullptr, 8, kKDVSMBlack);
        break;
    default: {
        // The card form: the card itself in a plain line first, then the connecting route dotted.
        // On the diagram Paint draws that route dashed.
        KDDrawPathSymbolIcon(context, width, height, &p.b, LLineStyle());
        LLineStyle dotted;
        dotted.dashStyle = 2;
        KDDrawPathSymbolIcon(context, width, height, &p.a, dotted);
    }
    }
}

template <class Symbol, class Node, unsigned Index, const KDVSMDraw& Draw>
class KDVSMDrawnFactory : public KDPathKindFactory<Symbol, Node, kKDVSMCatalogue, kKDVSMKinds, Index> {
public:
    // Replaces the table's way of drawing icons, which is why the rows of these kinds leave the
    // icon builder null.
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDVSMDrawnIcon(Draw, kKDVSMKinds[Index], context, width, height);
    }
};

// Paint, bounds, hits and icon of each drawn kind.
static const KDVSMDraw kKDVSMMaterialPullDraw = {KDVSMMaterialPullPathMake, kKDVSMB, kKDVSMA, kKDVSMNone, kKDVSMNone,
                                                 false, kKDVSMB, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMIconPair};
// The wheels, path B, are both filled and stroked in the line colour on top of the body, and they
// belong to bounds and hits as well.
static const KDVSMDraw kKDVSMTruckDraw = {KDVSMTruckShipmentPathMake, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMB,
                                          false, kKDVSMA, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMIconPair};
// The fill takes the plain box and the stroke takes A with the crosses and ellipses. Bounds and
// hits use A alone, as it contains the same box.
static const KDVSMDraw kKDVSMLoadLevelingDraw = {KDVSMLoadLevelingPaths, kKDVSMB, kKDVSMA, kKDVSMNone, kKDVSMNone,
                                                 false, kKDVSMA, kKDVSMNone, kKDVSMA, kKDVSMA, kKDVSMIconA};
static const KDVSMDraw kKDVSMFIFOSequenceDraw = {KDVSMFIFOSequencePathMake, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMB,
                                                 false, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMA, kKDVSMIconPair};
// The card is painted from B, and the route in A gets its dashes from the extra pass. Hits stroke
// A too, so a click on the connecting line finds the symbol.
static const KDVSMDraw kKDVSMProductionKanbanDraw = {KDVSMProductionKanbanPathMake, kKDVSMB, kKDVSMB, kKDVSMNone,
                                                     kKDVSMNone, true, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMA,
                                                     kKDVSMIconCard};
static const KDVSMDraw kKDVSMWithdrawalKanbanDraw = {KDVSMWithdrawalKanbanPathMake, kKDVSMB, kKDVSMB, kKDVSMNone,
                                                     kKDVSMNone, true, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMA,
                                                     kKDVSMIconCard};
static const KDVSMDraw kKDVSMSignalKanbanDraw = {KDVSMSignalKanbanPathMake, kKDVSMB, kKDVSMB, kKDVSMNone, kKDVSMNone,
                                                 true, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMA, kKDVSMIconCard};
static const KDVSMDraw kKDVSMSequencePullDraw = {KDVSMSequencePullPathMake, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMB,
                                                 false, kKDVSMA, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMIconPair};
// The wheels are solid with no outline in the line pass, so they keep their exact radius whatever
// the line width.
static const KDVSMDraw kKDVSMForkliftDraw = {KDVSMForkliftPathMake, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMNone,
                                             false, kKDVSMB, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMIconPair};
static const KDVSMDraw kKDVSMCrossDockDraw = {KDVSMCrossDockPathMake, kKDVSMB, kKDVSMA, kKDVSMNone, kKDVSMNone,
                                              false, kKDVSMA, kKDVSMB, kKDVSMA, kKDVSMB, kKDVSMIconA};
// The paint fills the head alone, but hits fill all of A, so a click between the shoulders' ends
// also finds the symbol.
static const KDVSMDraw kKDVSMOperatorDraw = {KDVSMOperatorPathMake, kKDVSMB, kKDVSMA, kKDVSMNone, kKDVSMNone,
                                             false, kKDVSMB, kKDVSMA, kKDVSMA, kKDVSMB, kKDVSMIconA};
static void KDVSMTimelinePaths(LGraphicsPath& a, LGraphicsPath&, const Vec2<float>& hs)
{
    // The second path stays empty, and the record below never asks for it.
    KDVSMTimelinePathMake(a, hs);
}
// The whole half-size box hits, also between the steps.
static const KDVSMDraw kKDVSMTimelineDraw = {KDVSMTimelinePaths, kKDVSMA, kKDVSMA, kKDVSMNone, kKDVSMNone,
                                             false, kKDVSMA, kKDVSMNone, kKDVSMBox, kKDVSMBox, kKDVSMIconA};

// Pair rows take the fill path first: B fills, A strokes.
template <void (*Build)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDVSMFillB(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& hs)
{
    // The builder puts the stroked path first, the table expects the filled one first, so the
    // arguments are crossed here. Naming such a builder directly in a row would fill the line
    // drawing instead of the silhouette.
    Build(stroke, fill, hs);
}

// An icon of path A alone.
template <void (*Build)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
static void KDVSMIconOfA(LGraphicsPath& path, const Vec2<float>& hs)
{
    // The builder needs a second path to write to; it is dropped on return.
    LGraphicsPath unused;
    Build(path, unused, hs);
}

// --- Path-drawn kinds: the classes ---

#define KD_VSM_KIND(Name, Index)                                                                              \
    class Name final : public KDVSMSymbol<Index> {};                                                          \
    KD_PATH_KIND_NODE_AND_FACTORY(Name, kKDVSMCatalogue, kKDVSMKinds, Index)

// Pairs the fitted text with the ordinary node, for a kind that has its own text box but needs no
// separate paths.
#define KD_VSM_FITTED_KIND(Name, Index)                                                                       \
    class Name final : public KDVSMFittedSymbol<Index> {};                                                    \
    KD_PATH_KIND_NODE_AND_FACTORY(Name, kKDVSMCatalogue, kKDVSMKinds, Index)

// Declares symbol, node and factory together. The factory's name must end in the stem that the
// table passes to KD_VSM, and the index must be that of the kind's row, because the icon and
// symbol data are read through it.
#define KD_VSM_DRAWN_KIND(Name, Base, Index, Draw)                                                            \
    class Name final : public Base<Index> {};                                                                 \
    class Name##Node final : public KDVSMDrawnNode {                                                          \
    public:                                                                                                   \
        explicit Name##Node(KDSymbol* symbol) : KDVSMDrawnNode(symbol, Draw) {}                               \
    };                                                                                                        \
    class Name##Factory final : public KDVSMDrawnFactory<Name, Name##Node, Index, Draw> {}

// Indices 1, 3 and 4 are absent from this list: they are the Data Box and the two processes, which
// have classes of their own.
KD_VSM_KIND(KDSymbolVSMBoatShipment, 0);
KD_VSM_KIND(KDSymbolVSMCustomer, 2);
KD_VSM_KIND(KDSymbolVSMWorkCell, 5);
KD_VSM_KIND(KDSymbolVSMInventoryBox, 6);
KD_VSM_KIND(KDSymbolVSMPushArrow, 7);
KD_VSM_KIND(KDSymbolVSMSupermarket, 8);
KD_VSM_DRAWN_KIND(KDSymbolVSMMaterialPull, KDVSMSymbol, 9, kKDVSMMaterialPullDraw);
KD_VSM_KIND(KDSymbolVSMFIFO, 10);
KD_VSM_KIND(KDSymbolVSMSafetyStock, 11);
KD_VSM_DRAWN_KIND(KDSymbolVSMTruckShipment, KDVSMFittedSymbol, 12, kKDVSMTruckDraw);
KD_VSM_KIND(KDSymbolVSMProductionControl, 13);
KD_VSM_KIND(KDSymbolVSMOtherInformation, 14);
KD_VSM_KIND(KDSymbolVSMGoSee, 15);
KD_VSM_KIND(KDSymbolVSMKaizenBurst, 16);
KD_VSM_KIND(KDSymbolVSMKanbanPost, 17);
KD_VSM_DRAWN_KIND(KDSymbolVSMLoadLeveling, KDVSMSymbol, 18, kKDVSMLoadLevelingDraw);
KD_VSM_DRAWN_KIND(KDSymbolVSMForklift, KDVSMFittedSymbol, 19, kKDVSMForkliftDraw);
KD_VSM_KIND(KDSymbolVSMMRP, 20);
KD_VSM_DRAWN_KIND(KDSymbolVSMOperator, KDVSMSymbol, 21, kKDVSMOperatorDraw);
KD_VSM_KIND(KDSymbolVSMQualityProblem, 22);
KD_VSM_KIND(KDSymbolVSMVerbalInformation, 23);
KD_VSM_DRAWN_KIND(KDSymbolVSMFIFOSequence, KDVSMSymbol, 24, kKDVSMFIFOSequenceDraw);
KD_VSM_DRAWN_KIND(KDSymbolVSMProductionKanban, KDVSMFittedSymbol, 25, kKDVSMProductionKanbanDraw);
KD_VSM_DRAWN_KIND(KDSymbolVSMWithdrawalKanban, KDVSMFittedSymbol, 26, kKDVSMWithdrawalKanbanDraw);
KD_VSM_DRAWN_KIND(KDSymbolVSMSignalKanban, KDVSMFittedSymbol, 27, kKDVSMSignalKanbanDraw);
KD_VSM_DRAWN_KIND(KDSymbolVSMSequencePull, KDVSMSymbol, 28, kKDVSMSequencePullDraw);
KD_VSM_KIND(KDSymbolVSMRailShipment, 29);
KD_VSM_KIND(KDSymbolVSMAirFreight, 30);
KD_VSM_KIND(KDSymbolVSMWarehouse, 31);
KD_VSM_DRAWN_KIND(KDSymbolVSMTimeline, KDVSMSymbol, 32, kKDVSMTimelineDraw);
KD_VSM_DRAWN_KIND(KDSymbolVSMCrossDock, KDVSMSymbol, 33, kKDVSMCrossDockDraw);
KD_VSM_FITTED_KIND(KDSymbolVSMOrders, 34);
KD_VSM_KIND(KDSymbolVSMBatchedKanban, 35);
KD_VSM_KIND(KDSymbolVSMControlCenter, 36);
KD_VSM_KIND(KDSymbolVSMShipments, 37);

// --- Anchors ---

static const KDAnchor kKDVSMBoatAnchors[] = {{0, -1, 4},  {-0.4f, 0, 5}, {0.4f, 0, 6},      {-0.6f, 1, 9},
                                             {0.6f, 1, 10}, {0, 1, 8},   {-1, 0.65f, 9}, {1, 0.65f, 10}};
// An anchor is asked for by its position in the list, so this set and the next are not
// interchangeable although they hold the same two points. New points belong at the end of a list.
static const KDAnchor kKDVSMLeftRight[] = {{-1, 0, 1}, {1, 0, 2}};
static const KDAnchor kKDVSMRightLeft[] = {{1, 0, 2}, {-1, 0, 1}};
static const KDAnchor kKDVSMMaterialPullAnchors[] = {{-1, 0, 1}, {0.95f, 0, 2}, {0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDVSMTruckAnchors[] = {{0, -1, 4}, {-1, 0, 1}, {0, 0.75f, 8}, {1, 0, 2}};
static const KDAnchor kKDVSMGoSeeAnchors[] = {{0.55f, 1, 10}, {-0.35f, 1, 9}, {0.9f, 0.2f, 2}, {-0.7f, 0.2f, 1},
                                              {0.1f, 0.2f, 15}};
static const KDAnchor kKDVSMLRTB[] = {{-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDVSMCustomerAnchors[] = {{0.3f, -1, 4}, {-1, 0, 1},   {1, 0, 2},  {0, 1, 8},
                                                 {-0.4f, -1, 4}, {1, -1, 4}, {-1, 1, 9}, {1, 1, 10}};
static const KDAnchor kKDVSMWorkCellAnchors[] = {{0, -1, 4},     {-1, 0, 1},   {1, 0, 2},
                                                 {0, -0.2f, 8}, {-0.7f, 1, 8}, {0.7f, 1, 8}};
static const KDAnchor kKDVSMInventoryAnchors[] = {{-1, 1, 9},     {1, 1, 10},  {0, -1, 4},
                                                  {-0.5f, 0, 5}, {0.5f, 0, 6}, {0, 1, 8}};
// Shared by the supermarket and the safety stock, both of which reach all four corners of the
// half-size box.
static const KDAnchor kKDVSMRackAnchors[] = {{-1, -1, 5}, {-1, 1, 9}, {0, 1, 8},  {1, 1, 10},
                                             {1, 0, 2},   {1, -1, 6}, {0, -1, 4}, {-1, 0, 1}};
static const KDAnchor kKDVSMLaneAnchors[] = {{-1, -1, 5}, {0, -1, 4}, {1, -1, 6}, {-1, 1, 9}, {0, 1, 8}, {1, 1, 10}};
static const KDAnchor kKDVSMKanbanPostAnchors[] = {{0, 0.1f, 15}, {-1, -1, 5}, {-1, 0.1f, 1}, {1, -1, 6},
                                                   {1, 0.1f, 2},  {-1, 1, 9},  {0, 1, 8},     {1, 1, 10}};
static const KDAnchor kKDVSMCardAnchors[] = {{1, -0.2f, 2}, {-0.9f, 1, 9}};
// The first point is the right end of the route at -0.5h, the second the tip of the arrow head;
// both repeat numbers from KDVSMSignalKanbanPathMake and KDVSMCardRoute.
static const KDAnchor kKDVSMSignalAnchors[] = {{1, -0.5f, 2}, {-0.9f, 1, 9}};
static const KDAnchor kKDVSMBallAnchors[] = {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}};
// The point (1, 0.25) is the tip of the fork and (-0.4, 0.6) lies on the underside of the body, as
// KDVSMForkliftPathMake draws them.
static const KDAnchor kKDVSMForkliftAnchors[] = {{-0.5f, -1, 4}, {-1, -0.1f, 1}, {-0.4f, 0.6f, 8}, {1, 0.25f, 2},
                                                 {0.3f, -0.1f, 2}};
static const KDAnchor kKDVSMRailAnchors[] = {{-0.85f, -0.3f, 1}, {0.85f, -0.3f, 2}, {-0.5f, -1, 5}, {0.5f, -1, 6},
                                             {-1, 1, 9},         {1, 1, 10},         {0, 1, 8}};
static const KDAnchor kKDVSMAirAnchors[] = {{-0.85f, 0, 1}, {1, 0, 2}, {0, -0.7f, 4}, {0, 0.7f, 8}};
static const KDAnchor kKDVSMCentreFirst[] = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
static const KDAnchor kKDVSMOperatorAnchors[] = {{0, 0, 15}, {-1, 0, 1}, {1, 0, 2}, {0, -0.7f, 4}, {0, 1, 8}};
static const KDAnchor kKDVSMQualityAnchors[] = {{-1, 0, 1},       {1, 0, 2},       {0, -1, 4},      {0, 1, 8},
                                                {-0.8f, -0.8f, 5}, {0.8f, -0.8f, 6}, {-0.8f, 0.8f, 9}, {0.8f, 0.8f, 10}};
static const KDAnchor kKDVSMVerbalAnchors[] = {{0, -1, 4}, {0, 1, 8}};
// All six are corners of the stepped line in KDVSMTimelinePathMake, so a change to kSteps has to
// be repeated here.
static const KDAnchor kKDVSMTimelineAnchors[] = {{-1, 1, 9},  {-0.8f, -1, 5}, {-0.2f, 1, 9},
                                                 {0.2f, -1, 6}, {0.5f, 1, 10}, {1, -1, 6}};
// The base is drawn from 0.8h to h, which puts the anchors at 0.9h in the middle of its sides.
static const KDAnchor kKDVSMControlAnchors[] = {{-0.75f, -1, 5}, {-1, 0.9f, 9}, {0.75f, -1, 6}, {1, 0.9f, 10},
                                                {0, -1, 4},      {0, 1, 8},     {-0.75f, 0, 1}, {0.75f, 0, 2}};


// --- The catalogue ---

// Every drawn kind's row names its A and B builder as the pair, which its node reads through its
// own table instead.
#define KD_VSM(name, w, h, anchors, outline, pair, iconW, iconH, icon, flags, textBox, Stem)                    \
    {name, w, h, KD_ANCHOR_LIST(anchors), outline, pair, iconW, iconH, icon, flags, textBox,                    \
     KDFactoryNew<KDSymbolVSM##Stem##Factory>}

constexpr unsigned kKDVSMFree = kKDPathKindNoAutoAnchor;
// Given to material pull, operator, verbal information and sequence pull. The last three draw
// parts sized from the width alone, which would drift from the rest if the proportions changed.
constexpr unsigned kKDVSMLocked = kKDPathKindNoAutoAnchor | kKDPathKindDimensionLocked;

// A row's position is the kind's index, used by the templates, the label table, the box constants
// and the factory lookup. Inserting or reordering rows shifts all of them, so a new kind goes at
// the end with a larger kKDVSMKindCount; a count larger than the rows given still compiles and
// leaves empty rows. Push Arrow is written out in full because it has one more entry than KD_VSM
// provides, the builder of its line-colour stripes.
const KDPathKind kKDVSMKinds[kKDVSMKindCount] = {
    KD_VSM("Boat Shipment", 18, 14, kKDVSMBoatAnchors, KDVSMBoatShipmentPathMake, nullptr, 0.7f, 0.5f, nullptr,
           kKDVSMFree, nullptr, BoatShipment),
    {"Data Box", 12, 15, KD_ANCHOR_LIST(kKDAnchorSet8), KDRectanglePath, nullptr, 0.4f, 0.5f, KDVSMDataBoxPathMake, 0,
     nullptr, KDFactoryNew<KDSymbolVSMDataBoxFactory>},
    KD_VSM("Customer/Supplier", 18, 10, kKDVSMCustomerAnchors, KDVSMCustomerPathMake, nullptr, 0.7f, 0.5f, nullptr,
           kKDVSMFree, nullptr, Customer),
    {"Dedicated Process", 18, 12, KD_ANCHOR_LIST(kKDAnchorSet8), KDRectanglePath, nullptr, 0.7f, 0.5f,
     KDVSMDedicatedProcessPathMake, 0, nullptr, KDFactoryNew<KDSymbolVSMDedicatedProcessFactory>},
    {"Shared Process", 18, 12, KD_ANCHOR_LIST(kKDAnchorSet8), KDRectanglePath, nullptr, 0.7f, 0.5f,
     KDVSMSharedProcessPathMake, 0, nullptr, KDFactoryNew<KDSymbolVSMSharedProcessFactory>},
    KD_VSM("Work Cell", 12, 10, kKDVSMWorkCellAnchors, KDVSMWorkCellPathMake, nullptr, 0.7f, 0.5f, nullptr,
           kKDVSMFree, nullptr, WorkCell),
    KD_VSM("Inventory Box", 18, 15, kKDVSMInventoryAnchors, KDVSMInventoryBoxPathMake, nullptr, 0.7f, 0.5f, nullptr,
           0, nullptr, InventoryBox),
    {"Push Arrow", 18, 6, KD_ANCHOR_LIST(kKDVSMLeftRight), KDVSMPushArrowPathMake, nullptr, 0.7f, 0.4f,
     KDVSMPushArrowIcon, kKDVSMFree, nullptr, KDFactoryNew<KDSymbolVSMPushArrowFactory>, KDVSMPushArrowStripes},
    KD_VSM("Supermarket", 12, 14, kKDVSMRackAnchors, KDVSMSupermarketPathMake, nullptr, 0.5f, 0.5f, nullptr,
           kKDVSMFree, nullptr, Supermarket),
    KD_VSM("Material Pull", 16, 15, kKDVSMMaterialPullAnchors, nullptr, KDVSMMaterialPullPathMake, 0.6f, 0.5f,
           nullptr, kKDVSMLocked, nullptr, MaterialPull),
    KD_VSM("FIFO Lane", 18, 7, kKDVSMLaneAnchors, KDVSMFIFOPathMake, nullptr, 0.8f, 0.4f, nullptr, kKDVSMFree,
           nullptr, FIFO),
    KD_VSM("Safety Stock", 6, 14, kKDVSMRackAnchors, KDVSMSafetyStockPathMake, nullptr, 0.3f, 0.5f, nullptr, 0,
           nullptr, SafetyStock),
    KD_VSM("Truck Shipment", 30, 14, kKDVSMTruckAnchors, nullptr, KDVSMTruckShipmentPathMake, 0.9f, 0.4f, nullptr,
           kKDVSMFree, KDVSMTruckTextBox, TruckShipment),
    KD_VSM("Production Control", 18, 12, kKDAnchorSet8, KDRectanglePath, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
           ProductionControl),
    KD_VSM("Other Information", 18, 12, kKDAnchorSet8, KDRectanglePath, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
           OtherInformation),
    KD_VSM("Go See Production", 20, 12, kKDVSMGoSeeAnchors, KDVSMGoSeePathMake, nullptr, 0.8f, 0.4f, nullptr,
           kKDVSMFree, nullptr, GoSee),
    KD_VSM("Kaizen Burst", 18, 12, kKDVSMLRTB, KDVSMKaizenBurstPathMake, nullptr, 0.7f, 0.5f, nullptr, kKDVSMFree,
           nullptr, KaizenBurst),
    KD_VSM("Kanban Post", 12, 14, kKDVSMKanbanPostAnchors, KDVSMKanbanPostPathMake, nullptr, 0.6f, 0.5f, nullptr,
           kKDVSMFree, nullptr, KanbanPost),
    KD_VSM("Load Leveling", 18, 8, kKDAnchorSet8, nullptr, KDVSMLoadLevelingPaths, 0.7f, 0.4f, nullptr, kKDVSMFree,
           nullptr, LoadLeveling),
    KD_VSM("Move by Forklift", 16, 15, kKDVSMForkliftAnchors, nullptr, KDVSMForkliftPathMake, 0.7f, 0.5f, nullptr,
           kKDVSMFree, KDVSMForkliftTextBox, Forklift),
    KD_VSM("MRP/ERP", 12, 14, kKDVSMCentreFirst, nullptr, KDVSMFillB<KDVSMMRPPathMake>, 0.5f, 0.6f,
           KDVSMIconOfA<KDVSMMRPPathMake>, kKDVSMFree, nullptr, MRP),
    KD_VSM("Operator", 16, 15, kKDVSMOperatorAnchors, nullptr, KDVSMOperatorPathMake, 0.6f, 0.6f, nullptr,
           kKDVSMLocked, nullptr, Operator),
    KD_VSM("Quality Problem", 10, 14, kKDVSMQualityAnchors, KDVSMQualityProblemPathMake, nullptr, 0.5f, 0.55f,
           nullptr, kKDVSMFree, nullptr, QualityProblem),
    KD_VSM("Verbal Information", 8, 15, kKDVSMVerbalAnchors, nullptr, KDVSMFillB<KDVSMVerbalInformationPathMake>,
           0.3f, 0.6f, KDVSMIconOfA<KDVSMVerbalInformationPathMake>, kKDVSMLocked, nullptr, VerbalInformation),
    KD_VSM("FIFO Sequence", 18, 7, kKDVSMLaneAnchors, nullptr, KDVSMFIFOSequencePathMake, 0.7f, 0.3f, nullptr,
           kKDVSMFree, nullptr, FIFOSequence),
    KD_VSM("Production Kanban", 18, 14, kKDVSMCardAnchors, nullptr, KDVSMProductionKanbanPathMake, 0.7f, 0.5f,
           nullptr, kKDVSMFree, KDVSMCardTextBox, ProductionKanban),
    KD_VSM("Withdrawal Kanban", 18, 14, kKDVSMCardAnchors, nullptr, KDVSMWithdrawalKanbanPathMake, 0.7f, 0.5f,
           nullptr, kKDVSMFree, KDVSMCardTextBox, WithdrawalKanban),
    KD_VSM("Signal Kanban", 18, 14, kKDVSMSignalAnchors, nullptr, KDVSMSignalKanbanPathMake, 0.7f, 0.5f, nullptr,
           kKDVSMFree, KDVSMCardTextBox, SignalKanban),
    KD_VSM("Sequence Pull Ball", 16, 16, kKDVSMBallAnchors, nullptr, KDVSMSequencePullPathMake, 0.4f, 0.4f, nullptr,
           kKDVSMLocked, nullptr, SequencePull),
    KD_VSM("Rail Shipment", 18, 6, kKDVSMRailAnchors, KDVSMRailShipmentPathMake, nullptr, 0.8f, 0.3f, nullptr,
           kKDVSMFree, nullptr, RailShipment),
    KD_VSM("Air Freight", 30, 16, kKDVSMAirAnchors, KDVSMAirFreightPathMake, nullptr, 0.7f, 0.5f, nullptr,
           kKDVSMFree, nullptr, AirFreight),
    KD_VSM("Warehouse", 18, 14, kKDAnchorSet8, KDVSMWarehousePathMake, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
           Warehouse),
    KD_VSM("Timeline", 40, 10, kKDVSMTimelineAnchors, nullptr, KDVSMTimelinePaths, 0.8f, 0.3f, nullptr, kKDVSMFree,
           nullptr, Timeline),
    KD_VSM("Cross-Dock", 18, 16, kKDAnchorSet8, nullptr, KDVSMCrossDockPathMake, 0.7f, 0.5f, nullptr, 0, nullptr,
           CrossDock),
    KD_VSM("Orders", 18, 14, kKDAnchorSet8, KDVSMOrdersPathMake, nullptr, 0.7f, 0.5f, nullptr, 0, KDVSMOrdersTextBox,
           Orders),
    KD_VSM("Batched Kanban", 24, 12, kKDVSMRightLeft, nullptr, KDVSMFillB<KDVSMBatchedKanbanPathMake>, 0.8f, 0.4f,
           KDVSMIconOfA<KDVSMBatchedKanbanPathMake>, kKDVSMFree, nullptr, BatchedKanban),
    KD_VSM("Control Center", 12, 14, kKDVSMControlAnchors, KDVSMControlCenterPathMake, nullptr, 0.4f, 0.6f, nullptr,
           kKDVSMFree, nullptr, ControlCenter),
    KD_VSM("Shipments", 18, 4, kKDVSMRightLeft, KDVSMShipmentsPathMake, nullptr, 0.7f, 0.2f, KDVSMShipmentsIcon,
           kKDVSMFree, nullptr, Shipments),
};

KDSymbolFactory* KDMakeVSMFactory(unsigned index)
{
    // Passes the row count along with the table, so that the helper can tell an index beyond the
    // last row.
    return KDPathKindOrPlaceholder(kKDVSMCatalogue, kKDVSMKinds, kKDVSMKindCount, index);
}
