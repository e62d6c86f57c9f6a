/*
 * Supplies the outlines, layout, hit testing and palette icons of catalogue 4: six processes,
 * three data stores and four entities. Each row of kKDDFDKinds ties a kind's size, paths and icon
 * to the factory for its symbol and node. Processes 4 to 6 and Data store 3 are composites with
 * child fields. Their ComputeLayout reads the change flags in nStates and nFigureStates, sizes and
 * places the fields, and only then lays out the texts, because the composite's text box is
 * measured from its fields. Nodes take the finished sizes for bounds, painting and hits, adding
 * text that runs outside a box.
 */
#include "catalogues/symbol_dfd.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "brush.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/sdf.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

static const LGuiColorAlpha kKDDFDBlack(0, 0, 0, 255);

// --- Shared steps ---

static LLineStyle KDDFDLineStyle(const KDSymbol& s)
{
    LLineStyle style;
    // Without a stroke the style keeps its defaults, so a caller gets a usable value either way.
    if (s.pStroke) s.pStroke->GetLineStyle(style);
    return style;
}

// The symbol's cached text bounds in document coordinates; empty without text.
static LBoundingBox2T<float> KDDFDTextInDocument(const KDSymbol* s)
{
    if (!s || !s->pText) return LBoundingBox2T<float>();
    LBoundingBox2T<float> b = s->GetTextBounds();
    // The bounds are kept in the symbol's own frame, so a moved or turned symbol needs its figure
    // matrix before they can be united with document boxes.
    TransformBounds(s->GetFigureMatrix(), b.left, b.top, b.right, b.bottom);
    return b;
}

// Whether the view point lies inside the symbol's text bounds, edges included.
static bool KDDFDHitsText(const KDSymbol* s, const Vec2<float>& point, const Mat2<float>& view)
{
    if (!s || !s->pText) return false;
    // The figure matrix followed by the view leads from the symbol's frame to the view. Its
    // inverse brings the point back to where the text box is upright, so a turned symbol still
    // needs only four comparisons.
    const Vec2<float> p = s->GetFigureMatrix().Multiply(view).InverseTransform(point);
    const LBoundingBox2T<float>& b = s->GetTextBounds();
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

// The incoming box must already be in document coordinates, as the field texts are converted to
// them before being united. A null field or one without text contributes a default box, so callers
// pass their fields unchecked.
static LBoundingBox2T<float> KDDFDWithTexts(LBoundingBox2T<float> box, const KDSymbol* a, const KDSymbol* b = nullptr)
{
    box = KDUniteBoxes(box, KDDFDTextInDocument(a));
    return KDUniteBoxes(box, KDDFDTextInDocument(b));
}

// The composite or one of its fields asks for a layout. A composite that was only moved or
// turned takes its fields along too.
static bool KDDFDLayoutAsked(const KDSymbol& s, const KDSymbol* a, const KDSymbol* b = nullptr)
{
    // Any figure state of the composite counts, but a field is asked only for kKDStateChanged. A
    // figure state on a field does not start a layout by itself.
    if ((s.nStates & kKDStateChanged) || s.nFigureStates) return true;
    return (a && (a->nStates & kKDStateChanged)) || (b && (b->nStates & kKDStateChanged));
}

// A resized field asks the composite for a text layout, a field with new text for a layout.
static void KDDFDFieldMarks(KDSymbol& s, const KDSymbol* field)
{
    if (!field) return;
    if (field->nFigureStates & kKDFigureStateResized) {
        // The composite's text box is measured from its fields, so a new field size makes the line
        // breaks of its own text out of date. Both marks have to be set before KDDFDLayoutTexts,
        // which passes over symbols without kKDStateTextChanged.
        s.nStates |= kKDStateTextChanged;
        s.bTextBoundsStale = true;
    }
    if (field->nStates & kKDStateTextChanged) s.nStates |= kKDStateChanged;
}

// The texts whose boxes the layout changed are broken again at once, not at the next sync.
static void KDDFDLayoutTexts(KDSymbol& s, KDSymbol* a, KDSymbol* b = nullptr)
{
    // This comes last in each ComputeLayout: LayoutText must see the final field sizes. Null
    // fields are skipped, so composites with one field leave b out.
    for (KDSymbol* o : {&s, a, b})
        if (o && (o->nStates & kKDStateTextChanged)) o->LayoutText();
}

// A field as a composite makes it: bare, with a thin solid black outline.
template <class Field>
static Field* KDDFDNewField(float w, float h)
{
    // The caller owns the field until KDCompositeAdopt ties it to the composite. The size given
    // here is a starting value that the composite's ComputeLayout may limit later.
    Field* f = new Field;
    KDInstallSolidStroke(*f, 0.2f, kKDDFDBlack);
    KDCompositeSize(*f, w, h);
    f->bTextBoundsStale = true;
    return f;
}

// --- Field children ---

float KDDFDFieldRadius(const KDSymbol& field)
{
    // A band has to follow the rounded corner of the composite around it, so the radius comes from
    // the parent's size by the rule of MakeDFDRoundedRectPath. In a 20 x 13 composite it is 0.25 *
    // 13 = 3.25, while a lone 20 x 3 band gets 0.25 * 3 = 0.75.
    const KDObject* p = field.pParent;
    // A field made alone (by its factory, or pasted without its composite) takes its own size.
    const Vec2<float> size = p && KDIsFigureType(p->GetObjectType()) ? static_cast<const KDFigure*>(p)->vHalfSize
                                                                     : field.vHalfSize;
    return 0.25f * std::min(size.x, size.y);
}

// Runs from the bottom left corner up the left side, round the two top corners and down to the
// bottom right; closing the figure adds the flat bottom edge. The arc centres lie r inside the
// sides, and y grows downwards, so -h is the top.
void MakeDFDUpperFieldPath(LGraphicsPath& path, const Vec2<float>& halfSize, float r)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-w, h, -w, r - h);
    KDQuarterArcPath(path, r - w, r - h, r, r, 2);
    path.LineTo(LPointTemplate<float>(w - r, -h));
    KDQuarterArcPath(path, w - r, r - h, r, r, 3);
    path.LineTo(LPointTemplate<float>(w, h));
    path.CloseFigure();
}

// The mirror image of the upper band: a flat top edge and the two bottom corners rounded. The arcs
// run right to left so that the outline keeps one direction, and closing it adds the left side.
void MakeDFDLowerFieldPath(LGraphicsPath& path, const Vec2<float>& halfSize, float r)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-w, -h, w, -h);
    path.LineTo(LPointTemplate<float>(w, h - r));
    KDQuarterArcPath(path, w - r, h - r, r, r, 0);
    KDQuarterArcPath(path, r - w, h - r, r, r, 1);
    path.CloseFigure();
}

static LBoundingBox2T<float> KDDFDBandTextBox(const KDSymbol& field)
{
    // The sides keep clear of the rounded corners by the full radius, top and bottom by 0.5. A 20
    // x 3 band in a 20 x 13 composite has r = 3.25, which gives a box from (-16.75, -2.5) to
    // (16.75, 2.5).
    const float r = KDDFDFieldRadius(field);
    const float w = field.vHalfSize.x, h = field.vHalfSize.y;
    return LBoundingBox2T<float>(-(w - r), -(h - 0.5f), w - r, h - 0.5f);
}

LBoundingBox2T<float> KDDFDUpperField::GetTextBox() const
{
    return KDDFDBandTextBox(*this);
}

LBoundingBox2T<float> KDDFDLowerField::GetTextBox() const
{
    return KDDFDBandTextBox(*this);
}

// Values for the Band argument of KDDFDFieldNode. Only the two bands have a path of their own; a
// cell falls back on the plain rectangle in painting and hit testing.
enum : int { kKDDFDCell, kKDDFDUpperBand, kKDDFDLowerBand };

// The band's outline; false for a cell, which is its rectangle.
static bool KDDFDBandPath(int band, const KDSymbol& f, LGraphicsPath& path)
{
    if (band == kKDDFDCell) return false;
    if (band == kKDDFDUpperBand)
        MakeDFDUpperFieldPath(path, f.vHalfSize, KDDFDFieldRadius(f));
    else
        MakeDFDLowerFieldPath(path, f.vHalfSize, KDDFDFieldRadius(f));
    return true;
}

// A field's node: the rectangle (or band) whatever the fill, its text, its one handle.
template <unsigned Mask, int Band>
class KDDFDFieldNode final : public KDFigureNode {
public:
    explicit KDDFDFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    // The node keeps its object under a base type; the cast relies on the constructor, which
    // accepts nothing but a KDSymbol.
    const KDSymbol& Field() const { return *static_cast<const KDSymbol*>(object); }

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        const KDSymbol& f = Field();
        LBoundingBox2T<float> box(-f.vHalfSize.x, -f.vHalfSize.y, f.vHalfSize.x, f.vHalfSize.y);
        if (f.pStroke) {
            // The stroke is centred on the edge, so half its width lies outside. With the 0.2
            // outline of a new field, a 20 x 3 band reaches 20.1 and 3.1 from its centre.
            const float half = f.pStroke->fWidth / 2;
            box = LBoundingBox2T<float>(box.left - half, box.top - half, box.right + half, box.bottom + half);
        }
        // Text bounds share the symbol's frame, so they are united before the transform. While
        // textVisible is off, the text adds nothing here.
        if (textVisible && f.pText) box = KDUniteBoxes(box, f.GetTextBounds());
        // An invalid box is handed back as it is, before the transform could turn it into
        // coordinates that look usable.
        if (!KDIsValidBox(box)) return box;
        TransformBounds(f.GetFigureMatrix(), box.left, box.top, box.right, box.bottom);
        return KDCompositeTextCover(*this, box);
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override
    {
        const KDSymbol& f = Field();
        LGraphicsPath path;
        if (!KDDFDBandPath(Band, f, path)) return KDFigureNode::Paint(painter, view, data);
        // One path serves as both fill and outline, since a band is a closed figure.
        KDDrawPathSymbol(painter, view, &f, &path, &path, textVisible);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        const KDSymbol& f = Field();
        const Vec2<float> p = f.GetFigureMatrix().Multiply(view).InverseTransform(point);
        LGraphicsPath path;
        if (KDDFDBandPath(Band, f, path)) {
            // A miss does not end the test, because text that runs over the band's edge is still
            // tried below. The fill brush is not consulted, so an unfilled field is hit across its
            // whole area.
            if (path.IsPointInside(p.x, p.y)) return true;
        } else if (std::fabs(p.x) <= f.vHalfSize.x && std::fabs(p.y) <= f.vHalfSize.y) {
            return true;
        }
        return textVisible && KDDFDHitsText(&f, point, view);
    }
    KDOperation* CreateEditOperation() override { return KDCompositeEditOperation(this, Mask); }
};

using KDDFDUpperFieldNode = KDDFDFieldNode<0x40, kKDDFDUpperBand>;
using KDDFDLowerFieldNode = KDDFDFieldNode<0x2, kKDDFDLowerBand>;
using KDDFDTableLeftFieldNode = KDDFDFieldNode<0x10, kKDDFDCell>;
using KDDFDTableRightFieldNode = KDDFDFieldNode<0x48, kKDDFDCell>;

KDSymbolFactory* GetDFDUpperFieldFactory()
{
    // The factory is a function-local static, built on the first call and shared by all later
    // ones. Callers get a pointer to it and must not delete it.
    static KDChildSymbolFactory<KDDFDUpperField, KDDFDUpperFieldNode> factory("DFD Upper field", 4, 3);
    return &factory;
}

KDSymbolFactory* GetDFDLowerFieldFactory()
{
    static KDChildSymbolFactory<KDDFDLowerField, KDDFDLowerFieldNode> factory("DFD Lower field", 4, 4);
    return &factory;
}

KDSymbolFactory* GetDFDTableLeftFieldFactory()
{
    static KDChildSymbolFactory<KDDFDTableLeftField, KDDFDTableLeftFieldNode> factory("DFD Table Left Field", 4, 5);
    return &factory;
}

KDSymbolFactory* GetDFDTableRightFieldFactory()
{
    static KDChildSymbolFactory<KDDFDTableRightField, KDDFDTableRightFieldNode> factory("DFD Table Right Field", 4,
                                                                                          5);
    return &factory;
}

KDSymbolFactory* KDDFDUpperField::GetFactory() const
{
    return GetDFDUpperFieldFactory();
}

KDSymbolFactory* KDDFDLowerField::GetFactory() const
{
    return GetDFDLowerFieldFactory();
}

KDSymbolFactory* KDDFDTableLeftField::GetFactory() const
{
    return GetDFDTableLeftFieldFactory();
}

KDSymbolFactory* KDDFDTableRightField::GetFactory() const
{
    return GetDFDTableRightFieldFactory();
}

// --- Default texts ---

static const char* const kKDDFDTexts[kKDDFDKindCount] = {
    "Process",    "Process",    "Process",         "Process",         "Process",         "Process", "Data store",
    "Data store", "Data Store", "External Entity", "External Entity", "Entity",          "Entity",
};

// Replaces the symbol's text with the default one of its kind. An index past the table falls back
// to entry 0, "Process".
void KDDFDInstallText(KDSymbol& symbol, unsigned index)
{
    LRichTextArea* text = new LRichTextArea;
    text->AlterText(0, 0, kKDDFDTexts[index < kKDDFDKindCount ? index : 0]);
    // The size is applied after the text is set, so that the range from 0 to kEnd covers the
    // characters just put in.
    text->SetFontSize(16, 0, LRichTextArea::kEnd);
    text->horizontalAlignment = LAlignmentXCentre;
    text->verticalAlignment = LAlignmentYMiddle;
    // The symbol owns its text, so the old one is freed before the pointer is overwritten;
    // deleting null does nothing.
    delete symbol.pText;
    symbol.pText = text;
    symbol.bTextBoundsStale = true;
    // The text mark alone would not start a composite's layout, as KDDFDLayoutAsked looks for
    // kKDStateChanged. Both are set, so the composite is laid out and its text is then broken into
    // lines.
    symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
}

// --- Outlines ---

void MakeDFDRoundedRectPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDRoundedBoxPath(path, halfSize, 0.25f * std::min(halfSize.x, halfSize.y));
}

void MakeDFDEllipsePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Starts a new figure, so the first arc is not joined to whatever the path already holds. The
    // four quarters then follow each other round the centre and are closed into one outline.
    path.figureOpen = 0;
    for (unsigned q = 0; q < 4; ++q) KDQuarterArcPath(path, 0, 0, halfSize.x, halfSize.y, q, true);
    path.CloseFigure();
}

// Top and bottom edges only. Clearing figureOpen between them keeps them apart; otherwise the end
// of the first at (w, -h) would be joined to the start of the second at (w, h), drawing the right
// side.
void MakeDFDData1LinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-w, -h, w, -h);
    path.figureOpen = 0;
    path.AddLine(w, h, -w, h);
}

// The box from the top right corner anticlockwise on screen to the bottom right one.
static void KDDFDOpenBox(LGraphicsPath& path, float w, float h)
{
    // Three sides are drawn and the right one is left out, because the points start and end there.
    // Data store 3 uses it open, while Data store 2 closes it to a full box.
    const LPointTemplate<float> points[] = {{w, -h}, {-w, -h}, {-w, h}, {w, h}};
    path.AddLines(points, 4);
}

void MakeDFDData2LinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDDFDOpenBox(path, halfSize.x, halfSize.y);
    path.CloseFigure();
}

// The fill is the whole rectangle although the outline has no sides, so the colour still covers
// the full box.
void MakeDFDData1Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    KDRectanglePath(fill, halfSize);
    MakeDFDData1LinePath(line, halfSize);
}

void MakeDFDData2Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    KDRectanglePath(fill, halfSize);
    MakeDFDData2LinePath(line, halfSize);
}

void MakeDFDData3Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    KDRectanglePath(fill, halfSize);
    KDDFDOpenBox(line, halfSize.x, halfSize.y);
}

// The back box has the front's size, shifted up and left by a tenth of the half-size. At 15 x 15
// the front spans -15 to 15 and the back -16.5 to 13.5, so it reaches outside the symbol's own
// box.
void MakeDFDEntity2Path(LGraphicsPath& front, LGraphicsPath& back, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    front.AddRectangle(-w, -h, 2 * w, 2 * h);
    back.AddRectangle(-w - 0.1f * w, -h - 0.1f * h, 2 * w, 2 * h);
}

void MakeDFDEntity4LinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    MakeDFDEllipsePath(path, halfSize);
    path.figureOpen = 0;
    // The point of the upper half above x = -w/2, written so that a width of 0 stays finite.
    path.AddLine(-0.5f * w, -std::sqrt(0.75f) * h, -w, 0);
}

void MakeDFDEntity4Path(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize)
{
    MakeDFDEllipsePath(fill, halfSize);
    MakeDFDEntity4LinePath(line, halfSize);
}

// --- Palette icons ---

static void MakeDFDProcess4IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The line's ends are fixed numbers that match the 0.6 icon half-width in this kind's row of
    // kKDDFDKinds. A new icon size there needs new numbers here, and the same goes for the icons
    // below.
    path.AddLine(-0.6f, -0.2f, 0.6f, -0.2f);
    MakeDFDRoundedRectPath(path, halfSize);
}

static void MakeDFDProcess5IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddLine(-0.6f, -0.35f, 0.6f, -0.35f);
    path.figureOpen = 0;
    path.AddLine(-0.6f, 0.35f, 0.6f, 0.35f);
    MakeDFDRoundedRectPath(path, halfSize);
}

static void MakeDFDProcess6IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddLine(-0.7f, -0.35f, 0.7f, -0.35f);
    path.figureOpen = 0;
    // The divider stops at the header line, y = -0.35, and starts at the top edge of the 0.7 x 0.7
    // icon, so it splits only the header row.
    path.AddLine(-0.3f, -0.7f, -0.3f, -0.35f);
    path.figureOpen = 0;
    KDRectanglePath(path, halfSize);
}

static void MakeDFDData3IconPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDDFDOpenBox(path, halfSize.x, halfSize.y);
    path.figureOpen = 0;
    path.AddLine(-0.3f, -0.3f, -0.3f, 0.3f);
}

// --- Processes 4 and 5 ---

// The band's half-height: never thinner than the outline's corner, never more than half the
// composite's height.
static void KDDFDLayBand(KDSymbol& s, KDSymbol* band, bool top)
{
    if (!band) return;
    const float W = s.vHalfSize.x, H = s.vHalfSize.y;
    // A full band height of 2t is thus at least the corner radius and at most half the composite's
    // height. In a 20 x 13 composite the limits for t are 1.625 and 6.5, so the initial 3 stays.
    const float t = std::min(H / 2, std::max(std::min(W, H) / 8, band->vHalfSize.y));
    KDCompositeSize(*band, W, t);
    // Puts the band's outer edge on the composite's edge. With t = 3 and H = 13 the upper band's
    // centre is at y = -10 and it covers -13 to -7; the lower band uses the opposite sign.
    const float y = band->vHalfSize.y - H;
    KDCompositePlace(s, *band, 0, top ? y : -y);
}

static float KDDFDHalfHeight(const KDSymbol* s)
{
    // A missing band counts as height 0, so the text box then reaches to 0.5 from the composite's
    // edge.
    return s ? s->vHalfSize.y : 0;
}

// The processes' text box between the bands (a missing band takes no room).
static LBoundingBox2T<float> KDDFDBandedTextBox(const KDSymbol& s, float top, float bottom)
{
    const float W = s.vHalfSize.x, H = s.vHalfSize.y;
    // The sides are inset by the corner radius, the same quarter of the shorter half-size as in
    // the outline. At 20 x 13 with an upper band of 3 the box runs from (-16.75, -6.5) to (16.75,
    // 12.5).
    const float x = W - std::min(W, H) / 4;
    return LBoundingBox2T<float>(-x, 2 * top - H + 0.5f, x, H - 2 * bottom - 0.5f);
}

void KDSymbolDFDProcess4::Init()
{
    // A band half-height of 3 is only the start. The later layout takes the width from the
    // composite again and keeps the height within its limits.
    pUpper = KDDFDNewField<KDDFDUpperField>(vHalfSize.x, 3);
    KDCompositeAdopt(*this, pUpper, true);
    RenumberChildren();
}

unsigned KDSymbolDFDProcess4::Roles(KDCompositeRole* roles) const
{
    // The caller's array needs room for as many entries as the returned count.
    roles[0] = {pUpper, 0x9000, 0, 0, nullptr};
    return 1;
}

void KDSymbolDFDProcess4::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    // On loading, the field is made bare, without the outline and size of KDDFDNewField. It has to
    // exist before LoadFields runs, since Roles hands out the pointer.
    pUpper = new KDDFDUpperField;
    LoadFields(reader);
}

LBoundingBox2T<float> KDSymbolDFDProcess4::GetTextBox() const
{
    return KDDFDBandedTextBox(*this, KDDFDHalfHeight(pUpper), 0);
}

void KDSymbolDFDProcess4::ComputeLayout()
{
    // The order matters: the marks are passed on first, then the band gets its size, and the texts
    // come last because GetTextBox reads the band's height.
    if (!KDDFDLayoutAsked(*this, pUpper)) return;
    KDDFDFieldMarks(*this, pUpper);
    KDDFDLayBand(*this, pUpper, true);
    KDDFDLayoutTexts(*this, pUpper);
}

void KDSymbolDFDProcess5::Init()
{
    pUpper = KDDFDNewField<KDDFDUpperField>(vHalfSize.x, 3);
    pLower = KDDFDNewField<KDDFDLowerField>(vHalfSize.x, 3);
    KDCompositeAdopt(*this, pUpper, true);
    KDCompositeAdopt(*this, pLower, true);
    RenumberChildren();
}

unsigned KDSymbolDFDProcess5::Roles(KDCompositeRole* roles) const
{
    // The upper field has the same first number, 0x9000, as in Process 4, though the next value
    // differs, so the two tables are not interchangeable.
    roles[0] = {pUpper, 0x9000, 0x9100, 0, nullptr};
    roles[1] = {pLower, 0x9001, 0x9101, 0, nullptr};
    return 2;
}

void KDSymbolDFDProcess5::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pUpper = new KDDFDUpperField;
    pLower = new KDDFDLowerField;
    LoadFields(reader);
}

LBoundingBox2T<float> KDSymbolDFDProcess5::GetTextBox() const
{
    return KDDFDBandedTextBox(*this, KDDFDHalfHeight(pUpper), KDDFDHalfHeight(pLower));
}

void KDSymbolDFDProcess5::ComputeLayout()
{
    if (!KDDFDLayoutAsked(*this, pUpper, pLower)) return;
    // Both fields pass on their marks before either band is sized. The bands are limited
    // separately, each to half the composite's height, so changing one leaves the other's height
    // alone.
    KDDFDFieldMarks(*this, pUpper);
    KDDFDFieldMarks(*this, pLower);
    KDDFDLayBand(*this, pUpper, true);
    KDDFDLayBand(*this, pLower, false);
    KDDFDLayoutTexts(*this, pUpper, pLower);
}

// --- Process 6 ---

void KDSymbolDFDProcess6::Init()
{
    // The half-widths 5 and 15 add up to the composite's 20, so the two cells fill the header row
    // from side to side.
    pLeft = KDDFDNewField<KDDFDTableLeftField>(5, 3);
    pRight = KDDFDNewField<KDDFDTableRightField>(15, 3);
    KDCompositeAdopt(*this, pLeft, true);
    KDCompositeAdopt(*this, pRight, true);
    RenumberChildren();
}

unsigned KDSymbolDFDProcess6::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pLeft, 0x9002, 0x9102, 0, nullptr};
    roles[1] = {pRight, 0x9003, 0x9103, 0, nullptr};
    return 2;
}

void KDSymbolDFDProcess6::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pLeft = new KDDFDTableLeftField;
    pRight = new KDDFDTableRightField;
    LoadFields(reader);
}

LBoundingBox2T<float> KDSymbolDFDProcess6::GetTextBox() const
{
    const float W = vHalfSize.x, H = vHalfSize.y;
    // The corners are square, so the sides need only the 0.5 margin. The top starts below the
    // header: with H = 16 and a row half-height of 3 it is 6 - 16 + 0.5 = -9.5.
    return LBoundingBox2T<float>(-(W - 0.5f), 2 * KDDFDHalfHeight(pRight) - H + 0.5f, W - 0.5f, H - 0.5f);
}

void KDSymbolDFDProcess6::ComputeLayout()
{
    // The cells are sized from each other, so nothing is laid out unless both exist.
    if (!KDDFDLayoutAsked(*this, pLeft, pRight) || !pLeft || !pRight) return;
    const bool resized = ((pLeft->nFigureStates | pRight->nFigureStates) & kKDFigureStateResized) != 0;
    if (resized) {
        // The cells share one boundary and one height, so resizing either changes the room for all
        // three texts. This is why KDDFDFieldMarks, which marks only the composite, is not used
        // here.
        KDSymbol* const all[] = {this, pLeft, pRight};
        for (KDSymbol* o : all) {
            o->nStates |= kKDStateTextChanged;
            o->bTextBoundsStale = true;
        }
    }
    if ((pLeft->nStates | pRight->nStates) & kKDStateTextChanged) nStates |= kKDStateChanged;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // The row's height is taken from the right cell alone and limited so that the header covers at
    // most the upper half of the composite.
    const float t = std::min(H / 2, pRight->vHalfSize.y);
    // The boundary moves through the cell whose edge was dragged.
    const float a = (pRight->nFigureStates & kKDFigureStateResized) ? W - pRight->vHalfSize.x : pLeft->vHalfSize.x;
    // The boundary was worked out before either cell is sized, as sizing the right one overwrites
    // its dragged width. With W = 20 and the right cell dragged to 12, a is 8 and the right cell
    // keeps 12. If only the composite grows to W = 30, the left cell keeps 5 and the right one
    // gets 25.
    KDCompositeSize(*pLeft, a, t);
    const Vec2<float> left = pLeft->vHalfSize;
    KDCompositeSize(*pRight, W - left.x, t);
    const float b = pRight->vHalfSize.x;
    // Left edges meet the composite's edge and the boundary. With W = 20, a left half-width of 8
    // and a right one of 12, the centres are at x = -12 and 8, so the cells cover -20 to -4 and -4
    // to 20.
    KDCompositePlace(*this, *pLeft, left.x - W, left.y - H);
    KDCompositePlace(*this, *pRight, 2 * left.x + b - W, left.y - H);
    KDDFDLayoutTexts(*this, pLeft, pRight);
}

// --- Data store 3 ---

void KDSymbolDFDData3::Init()
{
    pLeft = KDDFDNewField<KDDFDTableLeftField>(8, 8);
    KDCompositeAdopt(*this, pLeft, true);
    RenumberChildren();
}

unsigned KDSymbolDFDData3::Roles(KDCompositeRole* roles) const
{
    roles[0] = {pLeft, 0x9002, 0, 0, nullptr};
    return 1;
}

void KDSymbolDFDData3::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    pLeft = new KDDFDTableLeftField;
    LoadFields(reader);
}

LBoundingBox2T<float> KDSymbolDFDData3::GetTextBox() const
{
    const float W = vHalfSize.x, H = vHalfSize.y;
    // The text starts to the right of the column, which is 2a wide. With W = 25 and a = 8 the left
    // limit is 16 - 25 + 0.5 = -8.5; without a column it is -24.5.
    const float a = pLeft ? pLeft->vHalfSize.x : 0;
    return LBoundingBox2T<float>(2 * a - W + 0.5f, -(H - 0.5f), W - 0.5f, H - 0.5f);
}

void KDSymbolDFDData3::ComputeLayout()
{
    if (!KDDFDLayoutAsked(*this, pLeft) || !pLeft) return;
    KDDFDFieldMarks(*this, pLeft);
    const float W = vHalfSize.x, H = vHalfSize.y;
    // The column takes the composite's full height and at most half its width, so the store's own
    // text keeps at least the other half, less its margins. At W = 25 a column dragged to 15 is
    // cut back to 12.5.
    KDCompositeSize(*pLeft, std::min(pLeft->vHalfSize.x, W / 2), H);
    KDCompositePlace(*this, *pLeft, pLeft->vHalfSize.x - W, 0);
    KDDFDLayoutTexts(*this, pLeft);
}

// --- Nodes ---

// A path kind whose own text may overflow its box, and whose fields' texts join its bounds and
// its hit area (whether or not its own text is being edited).
template <unsigned Index, class Symbol>
class KDDFDCompositeNode final : public KDPathKindNode<kKDDFDKinds, Index> {
public:
    explicit KDDFDCompositeNode(KDSymbol* symbol) : KDPathKindNode<kKDDFDKinds, Index>(symbol) {}

    const Symbol& S() const { return *static_cast<const Symbol*>(this->object); }
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        const LBoundingBox2T<float> own = KDPathKindNode<kKDDFDKinds, Index>::ComputeSceneBounds();
        // The field texts are added separately because they can reach beyond the composite's
        // outline.
        return KDDFDWithTexts(KDCompositeTextCover(*this, own), First(S()), Second(S()));
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override
    {
        if (KDPathKindNode<kKDDFDKinds, Index>::TestOverlapPoint(point, view, data)) return true;
        // Data store 3's column lies inside its box; a press on its text is the column's own.
        if (std::is_same<Symbol, KDSymbolDFDData3>::value) return false;
        // Reached only when the composite's own shape and text were missed, so a band's text that
        // overflows the outline still counts as a hit on the composite.
        return KDDFDHitsText(First(S()), point, view) || KDDFDHitsText(Second(S()), point, view);
    }

private:
    // The overloads let one template serve composites with differently named fields, chosen at
    // compile time by symbol type. Another composite used with this node needs its own pair.
    static const KDSymbol* First(const KDSymbolDFDProcess4& s) { return s.pUpper; }
    static const KDSymbol* Second(const KDSymbolDFDProcess4&) { return nullptr; }
    static const KDSymbol* First(const KDSymbolDFDProcess5& s) { return s.pUpper; }
    static const KDSymbol* Second(const KDSymbolDFDProcess5& s) { return s.pLower; }
    static const KDSymbol* First(const KDSymbolDFDData3& s) { return s.pLeft; }
    static const KDSymbol* Second(const KDSymbolDFDData3&) { return nullptr; }
};

using KDSymbolDFDProcess4Node = KDDFDCompositeNode<3, KDSymbolDFDProcess4>;
using KDSymbolDFDProcess5Node = KDDFDCompositeNode<4, KDSymbolDFDProcess5>;
using KDSymbolDFDData3Node = KDDFDCompositeNode<8, KDSymbolDFDData3>;

// The rectangle drawn as a figure, the header cells' texts joining its bounds and hit area.
class KDSymbolDFDProcess6Node final : public KDFigureNode {
public:
    explicit KDSymbolDFDProcess6Node(KDSymbol* symbol) : KDFigureNode(symbol) {}

    const KDSymbolDFDProcess6& S() const { return *static_cast<const KDSymbolDFDProcess6*>(object); }
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        return KDDFDWithTexts(KDCompositeTextCover(*this, KDFigureNode::ComputeSceneBounds()), S().pLeft, S().pRight);
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override
    {
        // The tests stop at the first hit, so the header texts are looked at only for points
        // outside the figure itself.
        return KDFigureNode::TestOverlapPoint(point, view, data) || KDDFDHitsText(S().pLeft, point, view) ||
               KDDFDHitsText(S().pRight, point, view);
    }
};

// A path kind whose text may overflow its box.
template <unsigned Index>
class KDDFDPathNode final : public KDPathKindNode<kKDDFDKinds, Index> {
public:
    explicit KDDFDPathNode(KDSymbol* symbol) : KDPathKindNode<kKDDFDKinds, Index>(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        return KDCompositeTextCover(*this, KDPathKindNode<kKDDFDKinds, Index>::ComputeSceneBounds());
    }
};

// Entity 2: the back box filled in the line colour behind the front box.
class KDSymbolDFDEntity2Node final : public KDFigureNode {
public:
    explicit KDSymbolDFDEntity2Node(KDSymbol* symbol) : KDFigureNode(symbol) {}

    const KDSymbol& S() const { return *static_cast<const KDSymbol*>(object); }
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        const KDSymbol& s = S();
        LGraphicsPath front, back;
        MakeDFDEntity2Path(front, back, s.vHalfSize);
        const LMatrix<float> frame = s.GetFigureMatrix().ToLMatrix();
        front.Transform(frame);
        back.Transform(frame);
        // The front path is already in document coordinates here, so the measured box fits the
        // back box's bounds united below. The back box has no outline, so its plain path bounds
        // are enough.
        const LBoundingBox2T<float> own = KDComputePathSymbolBounds(&s, &front, textVisible);
        return KDUniteBoxes(KDCompositeTextCover(*this, own), back.GetBounds());
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDSymbol& s = S();
        LGraphicsPath front, back;
        MakeDFDEntity2Path(front, back, s.vHalfSize);
        // The back box is painted first so that the front one covers their overlap. It takes the
        // line's brush, so without a stroke, or a brush on it, only the front appears.
        if (s.pStroke && s.pStroke->pBrush) {
            // The back path is in the symbol's frame, so the painter needs the full transform to
            // the view. KDDrawPathSymbol is given the view and works from the symbol itself.
            painter.TransformReset(s.GetFigureMatrix().Multiply(view).ToLMatrix());
            s.pStroke->pBrush->FillPath(painter, back, s.vHalfSize);
        }
        KDDrawPathSymbol(painter, view, &s, &front, &front, textVisible);
    }
    // The front box counts only when filled; the back box and the outline when stroked; the
    // text also while it is being edited.
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        const KDSymbol& s = S();
        LGraphicsPath front, back;
        MakeDFDEntity2Path(front, back, s.vHalfSize);
        const Vec2<float> p = s.GetFigureMatrix().Multiply(view).InverseTransform(point);
        if (s.pFillBrush && front.IsPointInside(p.x, p.y)) return true;
        if (s.pStroke) {
            if (back.IsPointInside(p.x, p.y)) return true;
            const LLineStyle style = KDDFDLineStyle(s);
            // Dividing by the view's scale keeps the outline's hit width at 8 in view units or
            // more. At view.a = 2 it is 4 in the symbol's units, which replaces a 0.2 stroke; a
            // scale of 0 falls back to the stroke width and avoids the division.
            const float zoomed = view.a != 0 ? 8 / view.a : s.pStroke->fWidth;
            if (front.IsPointInOutline(p.x, p.y, std::max(s.pStroke->fWidth, zoomed), &style)) return true;
        }
        return KDDFDHitsText(&s, point, view);
    }
};

// --- The factories ---

template <class Symbol, class Node, unsigned Index>
using KDDFDFactoryBase = KDPathKindFactory<Symbol, Node, kKDDFDCatalogue, kKDDFDKinds, Index>;

// The composites build their fields right after the constructor.
template <class Symbol, class Node, unsigned Index>
using KDDFDCompositeFactory = KDPathKindCompositeFactory<Symbol, Node, kKDDFDCatalogue, kKDDFDKinds, Index>;

// The two boxes in the icon colour, the front one white in the light look.
class KDSymbolDFDEntity2Factory final : public KDDFDFactoryBase<KDDFDSymbol<10>, KDSymbolDFDEntity2Node, 10> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        LGraphicsPath front, back;
        MakeDFDEntity2Path(front, back, Vec2<float>(0.55f, 0.55f));
        for (LGraphicsPath* p : {&front, &back}) {
            // The paths are centred on 0 with 1 as half the icon, so scaling must come before the
            // shift. At a width of 40 the front box's left edge goes from -0.55 to -11 and then to
            // 9.
            p->Scale(width / 2, height / 2);
            p->Translate(width / 2, height / 2);
        }
        const bool dark = LDarkThemeIsEnabledGlobal();
        const LGuiColorAlpha white(0xFF00, 0xFF00, 0xFF00, 255);
        // Colour channels carry their 8-bit value shifted up by 8, as in 100 << 8, while alpha
        // stays at 255. The dark look uses white for both boxes and for the outline.
        const LGuiSolidBrush colour(dark ? white : LGuiColorAlpha(100 << 8, 130 << 8, 0xFF00, 255));
        LPaintSurface::FillPath(context, colour, back);
        if (dark)
            LPaintSurface::FillPath(context, colour, front);
        else
            LPaintSurface::FillPath(context, LGuiSolidBrush(white), front);
        // The outline is drawn last, over both fills, so that the white front box stands out from
        // the back one in the light look.
        LPaintSurface::DrawPath(context, colour, front, 2.0f);
    }
};

// Index picks the row of kKDDFDKinds that the symbol, node and factory work from, so it must equal
// the position of the row it is written in. Inserting or moving a row means renumbering the rows
// after it, Entity 2's class with its 10, and the composite node aliases.
#define KD_DFD_PLAIN(Index) KDFactoryNew<KDDFDFactoryBase<KDDFDSymbol<Index>, KDDFDPathNode<Index>, Index>>
#define KD_DFD_COMPOSITE(Symbol, Node, Index) KDFactoryNew<KDDFDCompositeFactory<Symbol, Node, Index>>

// --- The catalogue ---

const KDPathKind kKDDFDKinds[kKDDFDKindCount] = {
    {"Process 1", 15, 15, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDEllipsePath, nullptr, 0.55f, 0.55f, nullptr,
     kKDPathKindDimensionLocked, nullptr, KD_DFD_PLAIN(0)},
    {"Process 2", 20, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDEllipsePath, nullptr, 0.7f, 0.45f, nullptr,
     0, nullptr, KD_DFD_PLAIN(1)},
    {"Process 3", 20, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDRoundedRectPath, nullptr, 0.6f, 0.45f,
     nullptr, 0, nullptr, KD_DFD_PLAIN(2)},
    {"Process 4", 20, 13, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDRoundedRectPath, nullptr, 0.6f, 0.55f,
     MakeDFDProcess4IconPath, 0, nullptr,
     KD_DFD_COMPOSITE(KDSymbolDFDProcess4, KDSymbolDFDProcess4Node, 3)},
    {"Process 5", 20, 16, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDRoundedRectPath, nullptr, 0.6f, 0.7f,
     MakeDFDProcess5IconPath, 0, nullptr,
     KD_DFD_COMPOSITE(KDSymbolDFDProcess5, KDSymbolDFDProcess5Node, 4)},
    {"Process 6", 20, 16, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDRectanglePath, nullptr, 0.7f, 0.7f,
     MakeDFDProcess6IconPath, 0, nullptr, KD_DFD_COMPOSITE(KDSymbolDFDProcess6, KDSymbolDFDProcess6Node, 5)},
    {"Data store 1", 25, 8, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDRectanglePath, MakeDFDData1Path, 0.7f, 0.3f,
     MakeDFDData1LinePath, 0, nullptr, KD_DFD_PLAIN(6)},
    {"Data store 2", 25, 8, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDRectanglePath, MakeDFDData2Path, 0.7f, 0.3f,
     MakeDFDData2LinePath, 0, nullptr, KD_DFD_PLAIN(7)},
    {"Data store 3", 25, 8, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDRectanglePath, MakeDFDData3Path, 0.7f, 0.3f,
     MakeDFDData3IconPath, 0, nullptr, KD_DFD_COMPOSITE(KDSymbolDFDData3, KDSymbolDFDData3Node, 8)},
    {"Entity 1", 15, 15, KD_ANCHOR_LIST(kKDAnchorSet9), KDRectanglePath, nullptr, 0.55f, 0.55f, nullptr, 0, nullptr,
     KD_DFD_PLAIN(9)},
    {"Entity 2", 15, 15, KD_ANCHOR_LIST(kKDAnchorSet9), KDRectanglePath, nullptr, 0.55f, 0.55f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolDFDEntity2Factory>},
    {"Entity 3", 20, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDEllipsePath, nullptr, 0.7f, 0.45f, nullptr, 0,
     nullptr, KD_DFD_PLAIN(11)},
    {"Entity 4", 20, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), MakeDFDEllipsePath, MakeDFDEntity4Path, 0.7f, 0.45f,
     MakeDFDEntity4LinePath, 0, nullptr, KD_DFD_PLAIN(12)},
};
// A change of kKDDFDKindCount stops the build here, a reminder that the row indices and the
// default texts in kKDDFDTexts have to change together with the table.
static_assert(sizeof kKDDFDKinds / sizeof kKDDFDKinds[0] == 13, "catalogue 4 has 13 kinds");

// The index is the row number in kKDDFDKinds, the same one that selects the default text in
// KDDFDInstallText.
KDSymbolFactory* KDMakeDFDFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDDFDKinds, kKDDFDKindCount, index);
}
