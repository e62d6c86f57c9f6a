// The Data Flow Diagram catalogue: the thirteen kinds against cairo, their bounds and label
// paint, the four field children, the first layouts of the composites and how their fields
// follow edits, the data stores' stroked edges, the external entities' shadow box, chord and
// icon, the default texts, the stored blobs (damaged ones included), the kept fuzz inputs, the
// palette icons and the user's road through the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "catalogues/symbol_dfd.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "composite_doc_fixture.h"
#include "handles_fixture.h"
#include "documentfile.h"
#include "operationtypes.h"
#include "stroke.h"

#include "../../tests/editfiguretest.h"

namespace {

using A = KDAnchor;

// --- Outlines drawn with cairo ---

void OEllipse(cairo_t* cr, float w, float h)
{
    // The oracle takes the top left corner and full extents, so half-sizes are doubled: 15 by 15
    // becomes a box from -15 with sides of 30. Closing the path joins the arc's two ends, so that
    // a stroke has no gap there.
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

void ORounded(cairo_t* cr, float w, float h)
{
    OracleRoundedRect(cr, w, h, 0.25f);
}

// The second move lifts the pen, which leaves two separate lines at the top and bottom. In the
// table this outline is paired with the full rectangle: the edges that are stroked differ from the
// area that is filled and hit.
void OData1(cairo_t* cr, float w, float h)
{
    cairo_move_to(cr, -w, -h);
    cairo_line_to(cr, w, -h);
    cairo_move_to(cr, w, h);
    cairo_line_to(cr, -w, h);
}

// Starts at the top right and runs left, down and right again, so the edge added by closing is the
// right side.
void OData2(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {{w, -h}, {-w, -h}, {-w, h}, {w, h}}, true);
}

// The same corners as OData2 but left open, so the side from the bottom right back to the top
// right is the one not stroked.
void OData3(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {{w, -h}, {-w, -h}, {-w, h}, {w, h}}, false);
}

// The chord's upper end lies on the ellipse at x = -w/2, where the unit circle gives y = -sqrt(1 -
// 0.25) = -sqrt(0.75). For a 20 by 10 half-size that is (-10, -8.66), and the chord ends at the
// leftmost point (-20, 0).
void OEntity4(cairo_t* cr, float w, float h)
{
    OEllipse(cr, w, h);
    cairo_move_to(cr, -0.5 * w, -std::sqrt(0.75) * h);
    cairo_line_to(cr, -w, 0);
}

// --- What each kind must be ---

LBoundingBox2T<float> Box(float l, float t, float r, float b)
{
    return LBoundingBox2T<float>(l, t, r, b);
}

// Built once and kept for the life of the program, so tests may hold references and pointers to
// its rows. The rows must stay in index order, because tests also pick a kind by its position, as
// in Kinds()[10].
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = [] {
        const std::vector<A> five(kKDPathKindCentreAnchors, kKDPathKindCentreAnchors + 5);
        const std::vector<A> nine(kKDAnchorSet9, kKDAnchorSet9 + 9);
        const unsigned own = kExpectOwnStyle;
        const std::vector<LPointTemplate<float>> none;
        // Each text box is the half-size less a 0.5 margin, less what the corners and fields take.
        // Process 4 has corners of 3.25, so its sides are at 20 - 3.25 = 16.75; its band is 6
        // high, so the top is -13 + 6 + 0.5 = -6.5. Data store 3 has a column 16 wide, so its left
        // is -25 + 16 + 0.5 = -8.5.
        return std::vector<PathKindExpect>{
            {4, 0, "Process 1", 15, 15, five, own | kExpectDimensionLocked, Box(-14.5f, -14.5f, 14.5f, 14.5f), none,
             OEllipse, nullptr, true},
            {4, 1, "Process 2", 20, 10, five, own, Box(-19.5f, -9.5f, 19.5f, 9.5f), none, OEllipse, nullptr, true},
            {4, 2, "Process 3", 20, 10, five, own, Box(-19.5f, -9.5f, 19.5f, 9.5f), none, ORounded, nullptr, true},
            {4, 3, "Process 4", 20, 13, five, own, Box(-16.75f, -6.5f, 16.75f, 12.5f), none, ORounded, nullptr, true},
            {4, 4, "Process 5", 20, 16, five, own, Box(-16, -9.5f, 16, 9.5f), none, ORounded, nullptr, true},
            {4, 5, "Process 6", 20, 16, five, own, Box(-19.5f, -9.5f, 19.5f, 15.5f), none, ORect, nullptr, true},
            {4, 6, "Data store 1", 25, 8, five, own, Box(-24.5f, -7.5f, 24.5f, 7.5f), none, ORect, OData1, true},
            {4, 7, "Data store 2", 25, 8, five, own, Box(-24.5f, -7.5f, 24.5f, 7.5f), none, ORect, OData2, true},
            {4, 8, "Data store 3", 25, 8, five, own, Box(-8.5f, -7.5f, 24.5f, 7.5f), none, ORect, OData3, true},
            {4, 9, "Entity 1", 15, 15, nine, own, Box(-14.5f, -14.5f, 14.5f, 14.5f), none, ORect, nullptr, true},
            {4, 10, "Entity 2", 15, 15, nine, own, Box(-14.5f, -14.5f, 14.5f, 14.5f), none, ORect, nullptr, true},
            {4, 11, "Entity 3", 20, 10, five, own, Box(-19.5f, -9.5f, 19.5f, 9.5f), none, OEllipse, nullptr, true},
            {4, 12, "Entity 4", 20, 10, five, own, Box(-19.5f, -9.5f, 19.5f, 9.5f), none, OEllipse, OEntity4, true},
        };
    }();
    return kinds;
}

// Indexed by a kind's place in the catalogue. The comparison is exact, and the third data store's
// text does have a capital S where the other two have none.
const char* const kDefaultTexts[13] = {"Process",    "Process",    "Process",         "Process",
                                       "Process",    "Process",    "Data store",      "Data store",
                                       "Data Store", "External Entity", "External Entity", "Entity",
                                       "Entity"};

// The kinds that keep texts in fields, and the plain ones.
const unsigned kComposites[] = {3, 4, 5, 8};
// Chooses between the checks for a single figure and their composite counterparts, so a new kind
// that has fields must be added to the list above.
bool IsComposite(unsigned index)
{
    return std::find(std::begin(kComposites), std::end(kComposites), index) != std::end(kComposites);
}

// The index is the place in the catalogue that the field's factory reports, although the catalogue
// itself gives a different factory at that place. The mask is the set of handles the field's edit
// operation must offer.
struct FieldKind {
    const char* name;
    KDSymbolFactory* (*factory)();
    unsigned index, mask;
};
// The order matters: tests take the first two entries as the fields with rounded corners and the
// last two as the plain rectangles of a table.
const FieldKind kFields[] = {
    {"DFD Upper field", GetDFDUpperFieldFactory, 3, 0x40},
    {"DFD Lower field", GetDFDLowerFieldFactory, 4, 0x2},
    {"DFD Table Left Field", GetDFDTableLeftFieldFactory, 5, 0x10},
    {"DFD Table Right Field", GetDFDTableRightFieldFactory, 5, 0x48},
};

KDSymbolFactory* Kind(unsigned index)
{
    return KDSymbolLibrary::GetFactory(4, index);
}

std::string TextOf(const KDObject* s)
{
    return CatalogueText(s);
}

// What a resize by the handles does to a figure's half-size.
void Resize(KDSymbol& s, float w, float h)
{
    // The size set here is only what the drag asked for. The flags mark the figure as the one that
    // was resized, and the next Sync lays out the composite and may clamp the size, so
    // expectations are checked after that Sync.
    s.SetHalfSize(Vec2<float>(w, h));
    s.nFigureStates |= kKDFigureStateResized;
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
}

using Made = MadeComposite;

// A kind of the catalogue in a document of its own, seen as Symbol.
template <class Symbol>
struct DFDDoc : CompositeDoc<Symbol> {
    // The default centre is away from the origin, so a field left in coordinates relative to its
    // composite would not pass for one placed in the document.
    explicit DFDDoc(unsigned index, Vec2<float> at = Vec2<float>(40, 30)) : CompositeDoc<Symbol>(Kind(index), at) {}
    explicit DFDDoc(Made made) : CompositeDoc<Symbol>(made) {}
};

// A field's offset from its composite's centre, in the composite's unrotated frame.
Vec2<float> Offset(const KDSymbol& composite, const KDSymbol& field)
{
    // A field's position is in the document's coordinates, not relative to its parent. With a
    // composite at (40, 30), a band at (40, 20) gives the offset (0, -10), and the inverse matrix
    // also takes out the rotation.
    return composite.GetFigureMatrix().InverseTransform(field.vPosition);
}

void ExpectBox(const LBoundingBox2T<float>& got, const LBoundingBox2T<float>& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

void ExpectNear(const Vec2<float>& got, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

// The points appear in the path's points in this order.
void ExpectPointsInOrder(const LGraphicsPath& path, const std::vector<LPointTemplate<float>>& want)
{
    const std::vector<LPointTemplate<float>> got = PathPoints(path);
    size_t at = 0;
    // One forward pass: each path point can satisfy at most one wanted point, and points in
    // between, such as those of a curve, are skipped. A match out of order is not counted, so the
    // final index tells how far the sequence got.
    for (const LPointTemplate<float>& p : got)
        if (at < want.size() && std::fabs(p.x - want[at].x) < 1e-3f && std::fabs(p.y - want[at].y) < 1e-3f) ++at;
    EXPECT_EQ(at, want.size()) << "found only the first " << at << " of the points";
}

std::vector<KDObject*> Children(const KDObject& o)
{
    // The list holds the pointers found at the time of the call; the objects stay with their
    // parent, and a later change to the links does not show in it.
    std::vector<KDObject*> out;
    for (KDObject* c = o.pFirstChild; c; c = c->pNextSibling) out.push_back(c);
    return out;
}

// Premultiplied pixel (B, G, R, A) of a canvas.
const uint8_t* Pixel(const PathKindCanvas& c, int x, int y)
{
    // Four bytes a pixel, with rows rowBytes apart. The product is made in 64 bits, and neither
    // coordinate is checked, so the caller must stay within the canvas.
    return c.buffer.GetData() + uint64_t(y) * c.buffer.rowBytes + 4 * uint64_t(x);
}

}  // namespace

using DFDCatalogue = PathKindTest;

// --- The kinds ---

TEST_F(DFDCatalogue, EveryKindHasItsDefaultsAnchorsTextAndOverrides)
{
    // The loops over the kinds and the default texts rely on this count, so a mismatch ends the
    // test at once.
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(4), 13u);
    for (const PathKindExpect& k : Kinds()) {
        ExpectKindDefaults(k);
        PathKindObject o(k);
        ASSERT_NE(o.symbol, nullptr);
        EXPECT_EQ(TextOf(o.symbol), kDefaultTexts[k.index]);
        EXPECT_TRUE(o.symbol->HasDefaultText());
        ASSERT_NE(o.symbol->pText, nullptr);
        // A new kind has no brush and no stroke of its own. The fields laid out inside a composite
        // differ here: each comes with a stroke of 0.2, as the first layout test shows.
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        // The composites come with their fields, the others bare.
        EXPECT_EQ(Children(*o.symbol).size(), k.index == 4 || k.index == 5 ? 2u : IsComposite(k.index) ? 1u : 0u);
    }
}

TEST_F(DFDCatalogue, OutlinesBoundsAndHitsMatchCairo)
{
    // Process 6 and Entity 2 draw as figures of their own (below).
    for (const PathKindExpect& k : Kinds())
        if (k.index != 5 && k.index != 10) ExpectMatchesOracle(k);
}

TEST_F(DFDCatalogue, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect& k : Kinds()) {
        if (IsComposite(k.index))
            ExpectCompositeBoundsCoverPaint(KindName(k), Kind(k.index));
        else
            ExpectBoundsCoverPaint(k);
    }
    for (const FieldKind& f : kFields) ExpectBoundsCoverPaint(f.name, f.factory());
}

TEST_F(DFDCatalogue, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect& k : Kinds()) {
        if (IsComposite(k.index))
            ExpectCompositeOneTextPaint(KindName(k), Kind(k.index));
        else
            ExpectOneTextPaint(k);
    }
    for (const FieldKind& f : kFields) ExpectOneTextPaint(f.name, f.factory());
}

TEST_F(DFDCatalogue, DegenerateSizesGiveFiniteAnswers)
{
    for (const PathKindExpect& k : Kinds()) ExpectFiniteWhenDegenerate(k);
}

TEST_F(DFDCatalogue, NodesMoveResizeAndRotateWithAllHandlesAndFieldsWithTheirOne)
{
    // The global factory is replaced by an empty one so that the nodes' own choice of operation is
    // what gets measured. It is shared state, so the old value is put back at the end for the
    // tests that follow.
    const KDFigureOperationFactory saved = gKDFigureOperationFactory;
    gKDFigureOperationFactory = KDFigureOperationFactory();
    // Gives the handle mask, or -1 when the node offers no operation and -2 when it offers one of
    // another type. The result is 64 bits wide so that an unsigned mask from the table cannot be
    // mistaken for one of the negative codes.
    auto maskOf = [](KDFigureNode& node) -> int64_t {
        KDOperation* op = node.CreateEditOperation();
        if (!op) return -1;
        // The type has to be checked before the cast, since only an edit operation has handles to
        // read.
        const int64_t mask = op->GetOperationType() == kKDOperationEditFigure
                                 ? int64_t(static_cast<EditFigureOperation*>(op)->handles.handleMask)
                                 : -2;
        delete op;
        return mask;
    };
    for (const FieldKind& f : kFields) {
        SCOPED_TRACE(f.name);
        PathKindObject o(f.factory());
        ASSERT_NE(o.node, nullptr);
        EXPECT_EQ(maskOf(*o.node), int64_t(f.mask));
        EXPECT_TRUE(o.node->IsTextEditable());
        // A locked field still gives an operation, but one that selects it instead of offering its
        // handle.
        o.symbol->bLocked = true;
        KDOperation* op = o.node->CreateEditOperation();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetOperationType(), kKDOperationSelectFigure);
        delete op;
    }
    // The kinds keep the figure's own operation, with every handle.
    for (const PathKindExpect& k : Kinds()) {
        SCOPED_TRACE(KindName(k));
        PathKindObject o(k);
        ASSERT_NE(o.node, nullptr);
        // A plain figure node on the same symbol serves as the reference. Its mask is first
        // required to be a real one, because two nodes both answering -1 would otherwise count as
        // equal.
        KDFigureNode figure(o.symbol);
        EXPECT_GE(maskOf(figure), 0);
        EXPECT_EQ(maskOf(*o.node), maskOf(figure));
        EXPECT_TRUE(o.node->IsTextEditable());
    }
    gKDFigureOperationFactory = saved;
}

// --- The fields ---

using DFDFields = PathKindTest;

TEST_F(DFDFields, FactoriesGiveBareFieldsOutsideTheCatalogueAndDrawNoIcon)
{
    for (const FieldKind& f : kFields) {
        SCOPED_TRACE(f.name);
        KDSymbolFactory* factory = f.factory();
        // Asking twice must give the same object: factories are compared by address, both here and
        // in the check that none of the catalogue's kinds is this one.
        EXPECT_EQ(factory, f.factory());
        EXPECT_STREQ(factory->GetName(), f.name);
        EXPECT_EQ(factory->GetCatalogueIndex(), 4u);
        EXPECT_EQ(factory->GetIndexInCatalogue(), f.index);
        for (unsigned i = 0; i < 13; ++i) EXPECT_NE(Kind(i), factory);
        PathKindObject o(factory);
        ASSERT_NE(o.node, nullptr);
        EXPECT_EQ(o.symbol->GetFactory(), factory);
        // Until a composite lays it out, a field is a unit figure at the origin without text,
        // stroke or fill. A field whose record is missing from a blob shows the same defaults: its
        // stroke is null, and the column of Data store 3 ends up with a half-width of 1.
        EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(1, 1));
        EXPECT_EQ(o.symbol->vPosition, Vec2<float>(0, 0));
        EXPECT_EQ(o.symbol->pText, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        EXPECT_EQ(o.symbol->pFillBrush, nullptr);
        EXPECT_EQ(o.symbol->pParent, nullptr);
        EXPECT_EQ(o.symbol->GetAnchorCount(), 0u);
        EXPECT_TRUE(o.node->textVisible);
        PathKindCanvas canvas(48, 36);
        {
            // The inner scope ends the painter before the pixels are read.
            LImageBufferPainterDirect surface(canvas.buffer);
            factory->DrawIcon(surface.context, 48, 36);
        }
        int painted = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) painted += canvas.Alpha(x, y) != 0;
        EXPECT_EQ(painted, 0);
    }
}

TEST_F(DFDFields, UpperFieldOfANewProcess4TakesItsCornersFromTheParent)
{
    // Placed at the origin, unturned, with the layout run before anything is measured, since a
    // bare field would still have its unit size.
    DFDDoc<KDSymbolDFDProcess4> p(3, Vec2<float>(0, 0));
    ASSERT_NE(p.s, nullptr);
    p.Sync();
    KDDFDUpperField& f = *p.s->pUpper;
    EXPECT_EQ(f.vHalfSize, Vec2<float>(20, 3));
    // The radius is a quarter of the composite's smaller half-size and not of the band's: 13 / 4 =
    // 3.25. The text box then reaches 20 - 3.25 = 16.75 to each side and 3 - 0.5 = 2.5 up and
    // down.
    EXPECT_FLOAT_EQ(KDDFDFieldRadius(f), 3.25f);
    ExpectBox(f.GetTextBox(), Box(-16.75f, -2.5f, 16.75f, 2.5f));
    // The outline in the field's own frame.
    KDFigureNode* node = p.NodeOf(&f);
    ASSERT_NE(node, nullptr);
    const LGraphicsPath outline = NodeStrokedPath(*node);
    const std::vector<LPointTemplate<float>> points = PathPoints(outline);
    ASSERT_FALSE(points.empty());
    ExpectNear(Vec2<float>(points.front().x, points.front().y), -20, 3);
    // Up the left side, round the two top corners and down the right side. The curve begins one
    // radius below the top, at -3 + 3.25 = 0.25, and the two bottom corners stay square.
    ExpectPointsInOrder(outline, {{-20, 3}, {-20, 0.25f}, {-16.75f, -3}, {16.75f, -3}, {20, 0.25f}, {20, 3}});

    // A resized parent gives new corners at once, before any layout.
    p.s->vHalfSize = Vec2<float>(20, 8);
    EXPECT_FLOAT_EQ(KDDFDFieldRadius(f), 2);
    ExpectBox(f.GetTextBox(), Box(-18, -2.5f, 18, 2.5f));
    ExpectPointsInOrder(NodeStrokedPath(*node), {{-20, 3}, {-20, -1}, {-18, -3}, {18, -3}, {20, -1}, {20, 3}});
}

TEST_F(DFDFields, LowerFieldIsTheUpperFieldMirrored)
{
    DFDDoc<KDSymbolDFDProcess5> p(4, Vec2<float>(0, 0));
    ASSERT_NE(p.s, nullptr);
    p.Sync();
    const LGraphicsPath upper = NodeStrokedPath(*p.NodeOf(p.s->pUpper));
    const LGraphicsPath lower = NodeStrokedPath(*p.NodeOf(p.s->pLower));
    ExpectBox(lower.GetBounds(), Box(-20, -3, 20, 3), 1e-3f);
    int inside = 0;
    // The grid reaches a little beyond the field on all sides, so points outside the outline are
    // compared as well as points inside.
    for (float y = -3.2f; y <= 3.2f; y += 0.17f) {
        for (float x = -20.3f; x <= 20.3f; x += 0.37f) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Points within the curves' flattening of the edge are left out.
            const bool mirrored = upper.IsPointInside(x, -y);
            // A point counts as near the edge when a step of 0.15 in one of the four directions
            // changes the upper field's answer. Flattened curves may differ by a hair there, so
            // such points are skipped.
            bool near = false;
            for (const Vec2<float>& e : {Vec2<float>(0.15f, 0), Vec2<float>(-0.15f, 0), Vec2<float>(0, 0.15f),
                                         Vec2<float>(0, -0.15f)})
                near = near || upper.IsPointInside(x + e.x, -y + e.y) != mirrored;
            if (near) continue;
            EXPECT_EQ(lower.IsPointInside(x, y), mirrored);
            inside += mirrored;
        }
    }
    // Guards against a test that passes without comparing anything: two empty outlines would agree
    // at each point.
    EXPECT_GT(inside, 500);
    // The rounded corners are at the bottom: just inside the bottom left corner misses.
    EXPECT_FALSE(lower.IsPointInside(-19.9f, 2.9f));
    // The same distance from the top left corner is inside, because the lower field's top corners
    // are square.
    EXPECT_TRUE(lower.IsPointInside(-19.9f, -2.9f));
    // Process 5 is 16 in half-height, so the corner radius is 4 and the text keeps to 20 - 4 = 16
    // on each side.
    ExpectBox(p.s->pLower->GetTextBox(), Box(-16, -2.5f, 16, 2.5f));
}

TEST_F(DFDFields, AFieldWithoutParentTakesItsOwnHalfSize)
{
    for (const FieldKind& f : {kFields[0], kFields[1]}) {
        SCOPED_TRACE(f.name);
        PathKindObject o(f.factory());
        ASSERT_NE(o.node, nullptr);
        o.symbol->vHalfSize = Vec2<float>(8, 2);
        // With no composite above it the field uses its own smaller half-size: 2 / 4 = 0.5. The
        // text box follows as 8 - 0.5 = 7.5 by 2 - 0.5 = 1.5.
        EXPECT_FLOAT_EQ(KDDFDFieldRadius(*o.symbol), 0.5f);
        ExpectBox(o.symbol->GetTextBox(), Box(-7.5f, -1.5f, 7.5f, 1.5f));
        o.symbol->pStroke = PathKindStroke(1);
        PathKindSetText(*o.symbol, "label");
        const LBoundingBox2T<float> b = o.node->ComputeSceneBounds();
        // A stroke 1 wide adds half its width on each side, so 8 by 2 becomes 8.5 by 2.5. The
        // short label lies inside and adds nothing.
        ExpectBox(b, Box(-8.5f, -2.5f, 8.5f, 2.5f), 1e-3f);
        EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
        RecordingPainter painter;
        o.node->Paint(painter, Mat2<float>(), nullptr);
        EXPECT_EQ(painter.Count("DrawPath"), 1);
        // At the top level of a document its parent is no figure either.
        KDDocumentManager doc;
        KDSymbol* alone = f.factory()->CreateSymbol();
        alone->vHalfSize = Vec2<float>(8, 2);
        KDObject* obj = alone;
        doc.Append(&obj, 1, nullptr);
        EXPECT_FLOAT_EQ(KDDFDFieldRadius(*alone), 0.5f);
    }
}

TEST_F(DFDFields, TableFieldIsHitAndBoundedByItsRectangleWithoutFillOrStroke)
{
    for (const FieldKind& f : {kFields[2], kFields[3]}) {
        SCOPED_TRACE(f.name);
        PathKindObject o(f.factory());
        ASSERT_NE(o.node, nullptr);
        o.symbol->vHalfSize = Vec2<float>(5, 3);
        o.symbol->vPosition = Vec2<float>(10, 20);
        // The position plus and minus the half-size: 10 - 5 = 5 and 20 - 3 = 17. With no stroke
        // there is nothing to widen it, and a field that paints nothing still has bounds.
        ExpectBox(o.node->ComputeSceneBounds(), Box(5, 17, 15, 23));
        // The hit test takes its point in view coordinates, so the document points below are
        // doubled to match this scale.
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 0, 0);
        for (const Vec2<float>& p : {Vec2<float>(10, 20), Vec2<float>(5.05f, 17.05f), Vec2<float>(14.95f, 22.95f)}) {
            EXPECT_TRUE(o.node->TestOverlapPoint(p * 2.0f, view, nullptr)) << p.x << "," << p.y;
        }
        // These lie 0.1 outside the rectangle, which is 0.2 in the view, so the hit area must not
        // be widened by even that much.
        for (const Vec2<float>& p : {Vec2<float>(4.9f, 20), Vec2<float>(10, 23.1f)}) {
            EXPECT_FALSE(o.node->TestOverlapPoint(p * 2.0f, view, nullptr)) << p.x << "," << p.y;
        }
    }
}

TEST_F(DFDFields, WhileTheTextIsEditedAFieldIsHitOnlyInsideItsOutline)
{
    for (const FieldKind& f : kFields) {
        SCOPED_TRACE(f.name);
        PathKindObject o(f.factory());
        ASSERT_NE(o.node, nullptr);
        o.symbol->vHalfSize = Vec2<float>(20, 2);
        // More lines than the band holds: the text reaches beyond it.
        PathKindSetText(*o.symbol, "one\ntwo\nthree\nfour\nfive");
        const LBoundingBox2T<float>& text = o.symbol->GetTextBounds();
        // The point tested next must be in the text and outside the band. It is halfway between
        // the text's top and the band's top edge at -2, so with the text above -3 it lies above
        // -2.5.
        ASSERT_LT(text.top, -3);
        const Vec2<float> above(0, (text.top - 2) / 2);
        const Vec2<float> inside(0, 0);
        EXPECT_TRUE(o.node->TestOverlapPoint(above, Mat2<float>(), nullptr));
        EXPECT_LT(o.node->ComputeSceneBounds().top, -3);
        // The flag is off while an editor shows the text in the node's place. The node then gives
        // up the overflow in both its hit area and its bounds, leaving the plain 20 by 2
        // rectangle.
        o.node->textVisible = false;
        EXPECT_FALSE(o.node->TestOverlapPoint(above, Mat2<float>(), nullptr));
        EXPECT_TRUE(o.node->TestOverlapPoint(inside, Mat2<float>(), nullptr));
        ExpectBox(o.node->ComputeSceneBounds(), Box(-20, -2, 20, 2));
    }
}

// --- The processes ---

using DFDProcesses = PathKindTest;

TEST_F(DFDProcesses, FirstLayoutsPlaceTheFields)
{
    // Half-size, centre relative to the composite, and place among the siblings. The centre
    // follows from the size: a band 3 high against the top of Process 4 is at 3 - 13 = -10, and
    // the left cell of Process 6 is at x = 5 - 20 = -15.
    struct FieldAt {
        float w, h, x, y;
        int index;
    };
    struct Case {
        unsigned kind;
        // Gives the fields by role, in the order of the entries in the table. The cast is
        // unchecked, so each function must stand beside its own kind.
        std::function<std::vector<KDSymbol*>(KDSymbol&)> fields;
        std::vector<FieldAt> at;
        LBoundingBox2T<float> text;
    };
    const Case cases[] = {
        {3, [](KDSymbol& s) { return std::vector<KDSymbol*>{static_cast<KDSymbolDFDProcess4&>(s).pUpper}; },
         {{20, 3, 0, -10, 0}}, Box(-16.75f, -6.5f, 16.75f, 12.5f)},
        {4,
         [](KDSymbol& s) {
             auto& p = static_cast<KDSymbolDFDProcess5&>(s);
             return std::vector<KDSymbol*>{p.pUpper, p.pLower};
         },
         {{20, 3, 0, -13, 1}, {20, 3, 0, 13, 0}}, Box(-16, -9.5f, 16, 9.5f)},
        {5,
         [](KDSymbol& s) {
             auto& p = static_cast<KDSymbolDFDProcess6&>(s);
             return std::vector<KDSymbol*>{p.pLeft, p.pRight};
         },
         {{5, 3, -15, -13, 1}, {15, 3, 5, -13, 0}}, Box(-19.5f, -9.5f, 19.5f, 15.5f)},
        {8, [](KDSymbol& s) { return std::vector<KDSymbol*>{static_cast<KDSymbolDFDData3&>(s).pLeft}; },
         {{8, 8, -17, 0, 0}}, Box(-8.5f, -7.5f, 24.5f, 7.5f)},
    };
    for (const Case& c : cases) {
        // Each kind is tried straight and turned, newly made and reloaded. The expected numbers
        // are the same in all four cases, because offsets and text boxes are measured in the
        // composite's own frame.
        for (int turned = 0; turned < 2; ++turned) {
            for (int reloaded = 0; reloaded < 2; ++reloaded) {
                SCOPED_TRACE("kind " + std::to_string(c.kind) + (turned ? " turned" : "") +
                             (reloaded ? " saved and loaded" : ""));
                DFDDoc<KDSymbol> made(c.kind);
                ASSERT_NE(made.symbol, nullptr);
                if (turned) {
                    // Cosine 0.6 and sine 0.8 make an exact unit rotation, as 0.36 + 0.64 = 1.
                    ASSERT_TRUE(made.symbol->SetRotation(Rot2<float>(0.6f, 0.8f)));
                }
                made.Sync();
                DFDDoc<KDSymbol> loaded(Made{CompositeRead(Kind(c.kind), CompositeBlob(*made.symbol))});
                DFDDoc<KDSymbol>& d = reloaded ? loaded : made;
                ASSERT_NE(d.symbol, nullptr);
                // The chosen copy gets the position and rotation of the new one before its layout,
                // so one set of expectations fits both. When the new one was chosen this changes
                // nothing, and the Sync is a second layout that must leave all fields where they
                // were.
                d.symbol->vPosition = made.symbol->vPosition;
                ASSERT_TRUE(d.symbol->SetRotation(made.symbol->rRotation));
                d.Sync();
                KDSymbol& s = *d.symbol;
                const std::vector<KDSymbol*> fields = c.fields(s);
                ASSERT_EQ(fields.size(), c.at.size());
                EXPECT_EQ(Children(s).size(), fields.size());
                for (size_t i = 0; i < fields.size(); ++i) {
                    SCOPED_TRACE("field " + std::to_string(i));
                    ASSERT_NE(fields[i], nullptr);
                    EXPECT_EQ(fields[i]->pParent, &s);
                    EXPECT_EQ(fields[i]->vHalfSize, Vec2<float>(c.at[i].w, c.at[i].h));
                    ExpectNear(Offset(s, *fields[i]), c.at[i].x, c.at[i].y, 1e-3f);
                    // Compared exactly, as a field must have its composite's very rotation and not
                    // one worked out again with rounding.
                    EXPECT_EQ(fields[i]->rRotation.c, s.rRotation.c);
                    EXPECT_EQ(fields[i]->rRotation.s, s.rRotation.s);
                    EXPECT_EQ(fields[i]->nSiblingIndex, c.at[i].index);
                    ASSERT_NE(fields[i]->pStroke, nullptr);
                    EXPECT_FLOAT_EQ(fields[i]->pStroke->fWidth, 0.2f);
                    EXPECT_EQ(fields[i]->pText, nullptr);
                }
                ExpectBox(s.GetTextBox(), c.text);
                GraphExpectChildrenOnce(s);
            }
        }
    }
}

TEST_F(DFDProcesses, TheBandStaysBetweenTheCornerAndHalfTheHeight)
{
    struct Case {
        float dragged, expected;
    };
    // The highest band is half the composite, 13 / 2 = 6.5. The lowest is as tall as the corner
    // radius, 3.25, so its half-height is 1.625. A drag to 5 lies between the two and is kept.
    for (const Case& c : {Case{9, 6.5f}, Case{1, 1.625f}, Case{5, 5}}) {
        SCOPED_TRACE(c.dragged);
        DFDDoc<KDSymbolDFDProcess4> p(3);
        ASSERT_NE(p.s, nullptr);
        p.Sync();
        Resize(*p.s->pUpper, 20, c.dragged);
        p.Sync();
        EXPECT_EQ(p.s->pUpper->vHalfSize, Vec2<float>(20, c.expected));
        // The band stays against the top edge, so its centre moves with its height: for 6.5 it is
        // 6.5 - 13 = -6.5, and the text below starts at -13 + 13 + 0.5 = 0.5.
        ExpectNear(Offset(*p.s, *p.s->pUpper), 0, c.expected - 13);
        EXPECT_NEAR(p.s->GetTextBox().top, 2 * c.expected - 13 + 0.5f, 1e-5);
    }
    // Process 5's bands each follow their own drag; a taller composite keeps them at its edges.
    DFDDoc<KDSymbolDFDProcess5> p(4);
    ASSERT_NE(p.s, nullptr);
    p.Sync();
    Resize(*p.s->pLower, 20, 6);
    p.Sync();
    EXPECT_EQ(p.s->pLower->vHalfSize, Vec2<float>(20, 6));
    EXPECT_EQ(p.s->pUpper->vHalfSize, Vec2<float>(20, 3));
    Resize(*p.s, 30, 20);
    p.Sync();
    // Only the width follows the composite; the heights of 3 and 6 stay. The centres are 3 - 20 =
    // -17 and 20 - 6 = 14, and the text runs from -20 + 6 + 0.5 = -13.5 to 20 - 12 - 0.5 = 7.5.
    // Its sides use the new radius, 20 / 4 = 5.
    EXPECT_EQ(p.s->pUpper->vHalfSize, Vec2<float>(30, 3));
    ExpectNear(Offset(*p.s, *p.s->pUpper), 0, -17);
    ExpectNear(Offset(*p.s, *p.s->pLower), 0, 14);
    ExpectBox(p.s->GetTextBox(), Box(-25, -13.5f, 25, 7.5f));
}

TEST_F(DFDProcesses, Process6HeaderCellsShareTheWidth)
{
    DFDDoc<KDSymbolDFDProcess6> p(5);
    ASSERT_NE(p.s, nullptr);
    p.Sync();
    // Wider: the left cell keeps its width.
    Resize(*p.s, 30, 16);
    p.Sync();
    // The half-widths of the two cells always add up to the composite's, here 5 + 25 = 30. Which
    // cell gives way depends on which figure was resized last.
    EXPECT_EQ(p.s->pLeft->vHalfSize, Vec2<float>(5, 3));
    EXPECT_EQ(p.s->pRight->vHalfSize, Vec2<float>(25, 3));
    ExpectNear(Offset(*p.s, *p.s->pLeft), -25, -13);
    ExpectNear(Offset(*p.s, *p.s->pRight), 5, -13);
    // The right cell's left edge dragged: the left cell takes what is left.
    Resize(*p.s->pRight, 20, 3);
    p.Sync();
    // The dragged right cell keeps its 20 and the left one gets 30 - 20 = 10.
    EXPECT_EQ(p.s->pLeft->vHalfSize, Vec2<float>(10, 3));
    EXPECT_EQ(p.s->pRight->vHalfSize, Vec2<float>(20, 3));
    ExpectNear(Offset(*p.s, *p.s->pRight), 10, -13);
    // The left cell's right edge dragged: the right cell gives way.
    Resize(*p.s->pLeft, 12, 3);
    p.Sync();
    EXPECT_EQ(p.s->pRight->vHalfSize, Vec2<float>(18, 3));
    // The row's height follows the right cell, at most half the composite's.
    Resize(*p.s->pRight, 18, 11);
    p.Sync();
    // The drag asked for 11, but the row may take at most 16 / 2 = 8. Both cells get the same
    // height, and the text starts at -16 + 16 + 0.5 = 0.5.
    EXPECT_EQ(p.s->pLeft->vHalfSize.y, 8);
    EXPECT_EQ(p.s->pRight->vHalfSize.y, 8);
    ExpectBox(p.s->GetTextBox(), Box(-29.5f, 0.5f, 29.5f, 15.5f));
}

TEST_F(DFDProcesses, AMovedCompositeTakesItsFieldsAlong)
{
    for (unsigned kind : kComposites) {
        SCOPED_TRACE(kind);
        DFDDoc<KDSymbol> d(kind);
        ASSERT_NE(d.symbol, nullptr);
        d.Sync();
        std::vector<Vec2<float>> offsets;
        // Taken in the composite's frame before the move, so that after it the same numbers must
        // come out again.
        for (KDObject* c : Children(*d.symbol)) offsets.push_back(Offset(*d.symbol, *static_cast<KDSymbol*>(c)));
        // A drag marks the figure as moved, nothing else.
        d.symbol->vPosition = d.symbol->vPosition + Vec2<float>(7, -3);
        d.symbol->nFigureStates |= kKDFigureStateMoved;
        d.Sync();
        size_t i = 0;
        for (KDObject* c : Children(*d.symbol)) {
            const Vec2<float> o = Offset(*d.symbol, *static_cast<KDSymbol*>(c));
            ExpectNear(o, offsets[i].x, offsets[i].y, 1e-3f);
            ++i;
        }
    }
}

TEST_F(DFDProcesses, Process2AndEntity3DrawTheSameOutline)
{
    // Both kinds are 20 by 10, so their points can be compared one by one and exactly.
    PathKindObject process(Kinds()[1]), entity(Kinds()[11]);
    ASSERT_NE(process.node, nullptr);
    ASSERT_NE(entity.node, nullptr);
    const std::vector<LPointTemplate<float>> a = PathPoints(PathKindStrokedPath(process));
    const std::vector<LPointTemplate<float>> b = PathPoints(PathKindStrokedPath(entity));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
}

TEST_F(DFDProcesses, FieldTextsJoinTheCompositesBoundsAndTheProcessesHitAreaWhileTheirOwnTextIsEdited)
{
    for (unsigned kind : kComposites) {
        SCOPED_TRACE(kind);
        // With the composite unturned at the origin, document coordinates are also its own, which
        // lets the point below be compared directly with its half-size.
        DFDDoc<KDSymbol> d(kind, Vec2<float>(0, 0));
        ASSERT_NE(d.symbol, nullptr);
        // The first child is the lower band in Process 5 and the right cell in Process 6, as the
        // child order puts those first.
        KDSymbol* field = static_cast<KDSymbol*>(d.symbol->pFirstChild);
        PathKindSetText(*field, kOverflowingText);
        // The text was put in behind the document's back, so the field is marked as changed for
        // the next Sync to take notice.
        field->nStates |= kKDStateChanged | kKDStateTextChanged;
        d.Sync();
        KDFigureNode* node = d.NodeOf(d.symbol);
        ASSERT_NE(node, nullptr);
        LBoundingBox2T<float> text = field->GetTextBounds();
        // The text bounds are in the field's own frame and are turned in place into the
        // document's, where the composite's bounds are given.
        TransformBounds(field->GetFigureMatrix(), text.left, text.top, text.right, text.bottom);
        const LBoundingBox2T<float> b = node->ComputeSceneBounds();
        EXPECT_LE(b.top, text.top + 1e-3f);
        EXPECT_GE(b.bottom, text.bottom - 1e-3f);
        // A point of the field's text outside the composite.
        const Vec2<float> p((text.left + text.right) / 2, text.bottom - 0.5f);
        // Were the point inside the composite, the figure itself would be hit and the test would
        // say nothing about the text.
        ASSERT_GT(std::fabs(p.y), d.symbol->vHalfSize.y);
        // Data store 3 is hit by its box alone; its column answers for its own text.
        node->textVisible = false;
        EXPECT_EQ(node->TestOverlapPoint(p, Mat2<float>(), nullptr), kind != 8);
        EXPECT_TRUE(d.NodeOf(field)->TestOverlapPoint(p, Mat2<float>(), nullptr));
    }
}

// --- Through the handles ---

using DFDHandles = CatalogueHandles<4>;

TEST_F(DFDHandles, Process1KeepsEqualAxes)
{
    KDSymbol* s = Place<KDSymbol>(0);
    ASSERT_NE(Edit(s), nullptr);
    DragHandle(Handle(*s, 15, 0), Handle(*s, 25, 0));
    // The right handle is pulled out by 10, yet only the growth and the equality of the axes are
    // checked, not the exact size.
    EXPECT_GT(s->vHalfSize.x, 15.5f);
    EXPECT_FLOAT_EQ(s->vHalfSize.x, s->vHalfSize.y);
}

TEST_F(DFDHandles, TheBandsHandleIsClampedAndItsTextFollowsAWiderParentAtOnce)
{
    KDSymbolDFDProcess4* p = Place<KDSymbolDFDProcess4>(3);
    KDDFDUpperField* f = p->pUpper;
    PathKindSetText(*f, "a band text with words enough to need a few lines");
    // Marks the text as new, so that the update below breaks it into lines before the drags begin.
    f->nStates |= kKDStateChanged | kKDStateTextChanged;
    editor->UpdateDocument();
    // The band's only handle, the middle of its bottom edge, dragged down to a half-height of 9.
    ASSERT_NE(Edit(f), nullptr);
    // The top edge stays where it is, so moving the bottom by 12 turns a height of 6 into 18, or 9
    // as a half-height. The layout brings that down to half of 13.
    DragHandle(Handle(*f, 0, 3), Handle(*f, 0, 15));
    EXPECT_FLOAT_EQ(f->vHalfSize.y, 6.5f);
    EXPECT_NEAR(Offset(*p, *f).y, -6.5f, 1e-3);
    // The composite's right side dragged out by 20: the band's text is broken for its new width
    // by the same update.
    ASSERT_NE(Edit(p), nullptr);
    DragHandle(Handle(*p, 20, 0), Handle(*p, 40, 0));
    // The left side stays put, so a drag of 20 widens the composite from 40 to 60, a half-width of
    // 30. The tolerance allows for the way through the view's coordinates.
    ASSERT_NEAR(p->vHalfSize.x, 30, 1e-3);
    EXPECT_FLOAT_EQ(f->vHalfSize.x, p->vHalfSize.x);
    const LBoundingBox2T<float> box = f->GetTextBox();
    // Without a second update the text must already be broken for the new box. Measuring the
    // layout width catches a band that was resized after its text had been laid out.
    EXPECT_NEAR(f->pText->layoutWidth, box.right - box.left, 1e-3);
}

// --- The data stores ---

using DFDDataStores = PathKindTest;

TEST_F(DFDDataStores, EachStrokesItsOwnEdgesAndIsHitAllOver)
{
    struct Case {
        unsigned kind;
        bool top, bottom, left, right;
    };
    const Case cases[] = {{6, true, true, false, false}, {7, true, true, true, true}, {8, true, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PathKindObject o(Kinds()[c.kind]);
        ASSERT_NE(o.node, nullptr);
        // The default label has to go first, as it would otherwise paint the middle pixel that is
        // expected to be empty.
        PathKindBare(*o.symbol);
        o.symbol->pStroke = PathKindStroke(1);
        PathKindCanvas canvas(240, 100);
        // Four pixels a unit with the centre at (120, 50): the edges at y = -8 and 8 come to rows
        // 18 and 82, and those at x = -25 and 25 to columns 20 and 220.
        PaintNode(*o.node, canvas, Mat2<float>::FromScaleTranslation(4, 4, 120, 50));
        EXPECT_EQ(canvas.Alpha(120, 18) != 0, c.top);
        EXPECT_EQ(canvas.Alpha(120, 82) != 0, c.bottom);
        EXPECT_EQ(canvas.Alpha(20, 50) != 0, c.left);
        EXPECT_EQ(canvas.Alpha(220, 50) != 0, c.right);
        EXPECT_EQ(canvas.Alpha(120, 50), 0);
        // With a fill the inside shows, and a press anywhere inside hits, stroked or not.
        PathKindBare(*o.symbol);
        for (const Vec2<float>& p : {Vec2<float>(0, 0), Vec2<float>(24, 7), Vec2<float>(-24, -7)})
            EXPECT_TRUE(o.node->TestOverlapPoint(p, Mat2<float>(), nullptr));
        // One unit beyond the right edge at 25, to show that the hit area ends with the rectangle.
        EXPECT_FALSE(o.node->TestOverlapPoint(Vec2<float>(26, 0), Mat2<float>(), nullptr));
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        // A fresh canvas, so that strokes from the first painting cannot be taken for the fill.
        PathKindCanvas filled(240, 100);
        PaintNode(*o.node, filled, Mat2<float>::FromScaleTranslation(4, 4, 120, 50));
        EXPECT_NE(filled.Alpha(120, 40), 0);
    }
}

TEST_F(DFDDataStores, TheColumnIsNeverWiderThanHalfAndAlwaysFullHeight)
{
    DFDDoc<KDSymbolDFDData3> d(8);
    ASSERT_NE(d.s, nullptr);
    d.Sync();
    EXPECT_EQ(TextOf(d.s), "Data Store");
    Resize(*d.s->pLeft, 20, 8);
    d.Sync();
    // The drag to 20 is cut to half of the composite, 25 / 2 = 12.5. The column stays against the
    // left edge, so its centre is 12.5 - 25 = -12.5 and the text starts at -25 + 25 + 0.5 = 0.5.
    EXPECT_EQ(d.s->pLeft->vHalfSize, Vec2<float>(12.5f, 8));
    ExpectNear(Offset(*d.s, *d.s->pLeft), -12.5f, 0);
    ExpectBox(d.s->GetTextBox(), Box(0.5f, -7.5f, 24.5f, 7.5f));
    Resize(*d.s, 25, 12);
    d.Sync();
    EXPECT_EQ(d.s->pLeft->vHalfSize, Vec2<float>(12.5f, 12));
    Resize(*d.s, 10, 12);
    d.Sync();
    // A narrower composite lowers the limit to 10 / 2 = 5, and the column, not touched itself,
    // shrinks with it. Its height follows the composite in each case.
    EXPECT_EQ(d.s->pLeft->vHalfSize, Vec2<float>(5, 12));
    ExpectNear(Offset(*d.s, *d.s->pLeft), -5, 0);
}

// --- The external entities ---

using DFDEntities = PathKindTest;

TEST_F(DFDEntities, Entity2ShadowBoxAndBounds)
{
    PathKindObject o(Kinds()[10]);
    ASSERT_NE(o.node, nullptr);
    o.symbol->pStroke = PathKindStroke(1);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
    LGraphicsPath front, back;
    MakeDFDEntity2Path(front, back, o.symbol->vHalfSize);
    // The back box is the front one moved by 1.5 up and to the left: -15 - 1.5 = -16.5 and 15 -
    // 1.5 = 13.5.
    ExpectBox(back.GetBounds(), Box(-16.5f, -16.5f, 13.5f, 13.5f));
    ExpectBox(front.GetBounds(), Box(-15, -15, 15, 15));
    // The stroke belongs to the front box alone. It pushes the right and bottom out to 15.5, while
    // on the left and top the unstroked back box reaches further, to -16.5.
    ExpectBox(o.node->ComputeSceneBounds(), Box(-16.5f, -16.5f, 15.5f, 15.5f), 1e-3f);
    // The shadow in the line colour, then the front box filled, stroked and its text.
    RecordingPainter painter;
    o.node->Paint(painter, Mat2<float>(), nullptr);
    ASSERT_GE(painter.calls.size(), 3u);
    EXPECT_EQ(painter.Count("FillPath"), 2);
    EXPECT_EQ(painter.Count("DrawPath"), 1);
    // Without a stroke there is no shadow.
    delete o.symbol->pStroke;
    o.symbol->pStroke = nullptr;
    RecordingPainter plain;
    o.node->Paint(plain, Mat2<float>(), nullptr);
    EXPECT_EQ(plain.Count("FillPath"), 1);
    // The bounds keep the back box's place even though nothing is painted there now; only the half
    // stroke width on the right and bottom goes.
    ExpectBox(o.node->ComputeSceneBounds(), Box(-16.5f, -16.5f, 15, 15), 1e-3f);
}

TEST_F(DFDEntities, Entity2HitTest)
{
    // Each case turns on just the parts it needs. The back box ends at 13.5, so (14, 14) is inside
    // the front box only, and (-16, -16) is on the visible part of the shadow. The shadow counts
    // for a hit only with a stroke, and then also through an unfilled front box.
    struct Case {
        const char* what;
        bool fill, stroke, text, textVisible;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {"unfilled, inside the front box only, off the outline", false, true, false, true, 14, 14, false},
        {"unfilled, inside the back box", false, true, false, true, 0, 0, true},
        {"unfilled, unstroked, inside the back box", false, false, false, true, 0, 0, false},
        {"filled, inside the front box only", true, false, false, true, 14, 14, true},
        {"filled, unstroked, on the shadow", true, false, false, true, -16, -16, false},
        {"stroked, on the shadow", false, true, false, true, -16, -16, true},
        {"stroked, on the outline", false, true, false, true, 15.2f, 0, true},
        {"outside both", true, true, false, true, 17, 0, false},
        {"the text while it is edited", false, false, true, false, 0, 0, true},
    };
    // 8 pixels a unit: the outline's band is one unit wide.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(8, 8, 200, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(Kinds()[10]);
        ASSERT_NE(o.node, nullptr);
        // All paint and text are stripped first, so a hit can come only from what the case adds.
        PathKindBare(*o.symbol);
        if (c.fill) o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00));
        if (c.stroke) o.symbol->pStroke = PathKindStroke(1);
        if (c.text) PathKindSetText(*o.symbol, "label");
        o.node->textVisible = c.textVisible;
        EXPECT_EQ(o.node->TestOverlapPoint(Vec2<float>(200 + 8 * c.x, 200 + 8 * c.y), view, nullptr), c.hit);
    }
}

TEST_F(DFDEntities, Entity4ChordRunsToTheLeftmostPoint)
{
    PathKindObject o(Kinds()[12]);
    ASSERT_NE(o.node, nullptr);
    // The chord is the last thing added to the path, so its two ends are the last two points. The
    // first is compared with a wider tolerance because 8.66 is itself rounded.
    const std::vector<LPointTemplate<float>> points = PathPoints(PathKindStrokedPath(o));
    ASSERT_GE(points.size(), 2u);
    ExpectNear(Vec2<float>(points[points.size() - 2].x, points[points.size() - 2].y), -10, -8.66f, 1e-2f);
    ExpectNear(Vec2<float>(points.back().x, points.back().y), -20, 0);
}

TEST_F(DFDCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("DFDCatalogue.IconsMatchTheirReferences", [](bool dark) {
        // The callback runs with dark false and with dark true, and the thirteen icons are
        // compared for that theme before the pixels below are looked at.
        ExpectIconSheetsMatch(4, 13, "dfd", dark);
        // Entity 2's own colours: the back box's edge in the icon colour, the front box white.
        PathKindCanvas canvas(48, 36);
        {
            LImageBufferPainterDirect surface(canvas.buffer);
            Kind(10)->DrawIcon(surface.context, 48, 36);
        }
        // Bytes are in the order blue, green, red, alpha, so index 2 is red. Both pixels must be
        // opaque, and there premultiplied values are the plain colour.
        const uint8_t* edge = Pixel(canvas, 10, 18);
        const uint8_t* inside = Pixel(canvas, 24, 18);
        EXPECT_EQ(edge[3], 255);
        EXPECT_NEAR(edge[2], dark ? 255 : 100, 2);
        EXPECT_NEAR(edge[1], dark ? 255 : 130, 2);
        EXPECT_NEAR(edge[0], 255, 2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(inside[i], 255);
    });
}

// --- Files ---

using DFDCatalogueFiles = CatalogueFiles;

TEST_F(DFDCatalogueFiles, EveryKindSurvivesSaveAndLoad)
{
    std::vector<const PathKindExpect*> kinds;
    for (const PathKindExpect& k : Kinds()) kinds.push_back(&k);
    ExpectKindsSurviveSaveAndLoad(kinds);
}

TEST_F(DFDCatalogueFiles, BlobsWriteOrderValuesThenRecords)
{
    struct Case {
        unsigned kind;
        std::vector<uint16_t> ids;
    };
    // The 0x91 values come first and hold the order of the fields; the 0x90 records hold the
    // fields themselves. Kinds with a single field have no order to store, so they write the
    // record alone.
    const Case cases[] = {
        {3, {0x9000}}, {4, {0x9100, 0x9101, 0x9000, 0x9001}}, {5, {0x9102, 0x9103, 0x9002, 0x9003}}, {8, {0x9002}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DFDDoc<KDSymbol> d(c.kind);
        d.Sync();
        EXPECT_EQ(BlobChunkIds(CompositeBlob(*d.symbol)), c.ids);
    }
    // The plain kinds add no chunks of their own to what each figure stores.
    for (unsigned i = 0; i < 13; ++i) {
        if (IsComposite(i)) continue;
        PathKindObject o(Kinds()[i]);
        EXPECT_TRUE(BlobChunkIds(CompositeBlob(*o.symbol)).empty()) << i;
    }
}

TEST_F(DFDCatalogueFiles, RemovedDefaultTextsStayRemovedOverTwoRounds)
{
    for (unsigned kind = 0; kind < 13; ++kind) {
        // Two ways to have no text: a text object with nothing in it, and no text object at all.
        // In neither case may loading bring back the default.
        for (int emptied = 0; emptied < 2; ++emptied) {
            SCOPED_TRACE(std::to_string(kind) + (emptied ? " emptied" : " removed"));
            KDSymbol* s = Kind(kind)->CreateSymbol();
            if (emptied) {
                s->pText->AlterText(0, s->pText->GetStringLength(), "");
            } else {
                delete s->pText;
                s->pText = nullptr;
            }
            // Counted before the saving and loading, and captured by value, so that each round is
            // compared with the original number.
            const size_t children = Children(*s).size();
            ExpectTwoRounds(s, [children](const KDSymbol& read) {
                EXPECT_EQ(TextOf(&read), "");
                EXPECT_EQ(Children(read).size(), children);
            });
        }
    }
}

// --- Damaged blobs ---

using DFDBlobs = PathKindTest;

TEST_F(DFDBlobs, DamagedBlobsLinkEveryFieldOnceAndKeepThemAll)
{
    // The child order after loading, by role: u upper, l lower (Process 5); L left, R right
    // (Process 6).
    struct Case {
        const char* what;
        unsigned kind;
        // Called for each chunk of an intact blob with the writer of the new one. What it writes
        // replaces the chunk, so writing nothing drops it and writing twice doubles it.
        GraphEdit edit;
        const char* order;
        bool bare;  // the first role's record is missing
    };
    auto replaceWith = [](uint16_t id, uint16_t by, int32_t value) {
        // The values are captured by copy because the edit outlives the call that makes it.
        return GraphEdit([=](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
            c.id == id ? w.WriteInt(by, value) : GraphPutChunk(w, c);
        });
    };
    // An unknown number goes before each chunk and a surplus string, with an id just past the
    // known ones, after it. Neither may disturb the reading or the order.
    auto unknown = GraphEdit([](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
        w.WriteInt(0x7777, 5);
        GraphPutChunk(w, c);
        w.WriteString(0x9004, "surplus");
    });
    // An order chunk's id names the field and its value the slot, normally upper 1 and lower 0,
    // hence "lu". If both ask for slot 0, the lower, read last, gets it and the upper is added
    // after it. If the lower asks for slot 2, which does not exist, it is the one added at the
    // end: "ul".
    const Case cases[] = {
        {"intact", 4, GraphKeepAll(), "lu", false},
        {"the upper field named in both slots", 4, replaceWith(0x9101, 0x9100, 0), "ul", false},
        {"both fields in slot 0", 4, GraphSetInt(0x9100, 0), "lu", false},
        {"no order values", 4, GraphDropIds({0x9100, 0x9101}), "ul", false},
        {"order values under 4 bytes", 4, GraphEmptyScalars(), "ul", false},
        {"an order value past the slots", 4, GraphSetInt(0x9101, 2), "ul", false},
        {"a negative order value", 4, GraphSetInt(0x9100, -1), "lu", false},
        {"the upper record missing", 4, GraphDropIds({0x9000}), "lu", true},
        {"unknown chunks", 4, unknown, "lu", false},
        {"intact", 5, GraphKeepAll(), "RL", false},
        {"the left field named in both slots", 5, replaceWith(0x9103, 0x9102, 0), "LR", false},
        {"both fields in slot 1", 5, GraphSetInt(0x9103, 1), "RL", false},
        {"no order values", 5, GraphDropIds({0x9102, 0x9103}), "LR", false},
        {"the left record missing", 5, GraphDropIds({0x9002}), "RL", true},
        {"unknown chunks", 5, unknown, "RL", false},
        {"intact", 3, GraphKeepAll(), "u", false},
        {"the record missing", 3, GraphDropIds({0x9000}), "u", true},
        {"the record twice", 3,
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             GraphPutChunk(w, c);
             GraphPutChunk(w, c);
         },
         "u", false},
        {"unknown chunks", 3, unknown, "u", false},
        {"intact", 8, GraphKeepAll(), "L", false},
        {"the record missing", 8, GraphDropIds({0x9002}), "L", true},
        {"unknown chunks", 8, unknown, "L", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + ": " + c.what);
        DFDDoc<KDSymbol> plain(c.kind);
        plain.Sync();
        const std::vector<unsigned char> damaged = GraphEditedBlob(CompositeBlob(*plain.symbol), c.edit);
        DFDDoc<KDSymbol> d(Made{CompositeRead(Kind(c.kind), damaged)});
        ASSERT_NE(d.symbol, nullptr);
        KDSymbol& k = *d.symbol;
        GraphExpectChildrenOnce(k);
        std::vector<const KDSymbol*> roles;
        // The roles are listed in the same order as the letters below, so a field's position here
        // picks its letter. The first role is the one whose record the bare cases leave out.
        if (auto* p = dynamic_cast<KDSymbolDFDProcess4*>(&k)) roles = {p->pUpper};
        if (auto* p = dynamic_cast<KDSymbolDFDProcess5*>(&k)) roles = {p->pUpper, p->pLower};
        if (auto* p = dynamic_cast<KDSymbolDFDProcess6*>(&k)) roles = {p->pLeft, p->pRight};
        if (auto* p = dynamic_cast<KDSymbolDFDData3*>(&k)) roles = {p->pLeft};
        const std::string letters = c.kind == 4 ? "ul" : c.kind == 5 ? "LR" : c.kind == 3 ? "u" : "L";
        std::string got;
        for (KDObject* o : Children(k)) {
            const auto at = std::find(roles.begin(), roles.end(), o);
            // A child that is not one of the named fields becomes a question mark, which no
            // expected order contains.
            got += at == roles.end() ? '?' : letters[size_t(at - roles.begin())];
        }
        EXPECT_EQ(got, c.order);
        // A field without a record is still there, but as its factory makes it, without a stroke.
        EXPECT_EQ(roles[0]->pStroke == nullptr, c.bare);
        if (c.bare) {
            EXPECT_EQ(roles[0]->pFillBrush, nullptr);
            EXPECT_EQ(roles[0]->pText, nullptr);
        }
        // Laid out from what was read; every field painted with its stroke.
        d.Sync();
        // One node for the composite and one for each field, so a field that was left unlinked or
        // linked twice would change the count.
        ASSERT_EQ(d.nodes.size(), roles.size() + 1);
        for (const KDSymbol* field : roles) {
            EXPECT_EQ(field->rRotation.c, k.rRotation.c);
            // A band or a cell against its edge of the composite; the column on its middle.
            const float edge = c.kind == 8 ? field->vHalfSize.y : k.vHalfSize.y;
            // For a band of Process 5 the offset 13 and the half-height 3 add up to 16. The column
            // is centred and fills the height, so for it the offset is 0 and the sum is its own
            // half-height.
            EXPECT_NEAR(std::fabs(Offset(k, *field).y) + field->vHalfSize.y, edge, 1e-3);
            KDFigureNode* node = d.NodeOf(field);
            ASSERT_NE(node, nullptr);
            RecordingPainter painter;
            node->Paint(painter, Mat2<float>(), nullptr);
            EXPECT_EQ(painter.Count("DrawPath") > 0, field->pStroke != nullptr);
        }
        if (c.kind == 8 && c.bare) {
            // The width is the factory's 1, while the layout gives the full height of 8. Against
            // the left edge the centre is 1 - 25 = -24.
            EXPECT_EQ(roles[0]->vHalfSize, Vec2<float>(1, 8));
            ExpectNear(Offset(k, *roles[0]), -24, 0);
        }
        // What was read saves and reads back the same.
        const std::vector<unsigned char> again = CompositeBlob(k);
        DFDDoc<KDSymbol> twice(Made{CompositeRead(Kind(c.kind), again)});
        ASSERT_NE(twice.symbol, nullptr);
        EXPECT_TRUE(CompositeBlob(*twice.symbol) == again);
    }
}

TEST_F(DFDBlobs, KeptFuzzInputsRead)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/dfd/fuzz";
    // The seeds are written before the folder is listed, so in this mode the new files are among
    // the inputs read below.
    if (GraphWritingReferences()) {
        // The seeds of the composites' fuzzer: each composite as a new one is stored.
        for (unsigned index : kComposites) {
            DFDDoc<KDSymbol> seed(index);
            seed.Sync();
            GraphWriteInput(folder + "/default-" + std::to_string(index) + ".blob", CompositeBlob(*seed.symbol));
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        // Each input is read as all four composites, also those it was not saved from, so chunks
        // meant for another kind are met as well.
        for (unsigned index : kComposites) {
            SCOPED_TRACE(input.first + " as " + std::to_string(index));
            DFDDoc<KDSymbol> d(Made{CompositeRead(Kind(index), input.second)});
            // A read may be refused and give no figure. One that does give a figure must have its
            // children linked properly and stand a layout and a save.
            if (!d.symbol) continue;
            GraphExpectChildrenOnce(*d.symbol);
            d.Sync();
            (void)CompositeBlob(*d.symbol);
        }
    }
    // An empty or missing folder would let the loop pass without reading anything. Four is one
    // seed for each composite.
    EXPECT_GE(inputs.size(), 4u);
}

// --- In the main window ---

using DFDUserPath = CatalogueUserPath;

TEST_F(DFDUserPath, EveryKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    // All thirteen kinds are named, so a kind added to the catalogue has to be added to this list
    // too.
    ExpectUserPath(4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "dfd");
}
