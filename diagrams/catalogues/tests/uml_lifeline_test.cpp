// The UML Actor and its name field, the five lifelines with their heads and line, Activation,
// Destruction and Composite Action with its two compartments: defaults, layouts after the
// document's sync, the head figures, bounds that cover what is painted, the stored blobs
// (damaged ones included), files, and the user's road through them in the main window. Text
// heights are measured with the program's own text layout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "uml_fixture.h"
#include "catalogues/symbol_uml_lifeline.h"
#include "documentfile.h"
#include "stroke.h"

namespace {

using A = KDAnchor;

// The height of a text laid out at a width.
float TextHeight(const char* text, float points, bool underline, float width)
{
    // The size and underline are set after the text goes in, because both are given as a range
    // from 0 to kEnd.
    LRichTextArea area;
    area.AlterText(0, 0, text);
    area.SetFontSize(points, 0, LRichTextArea::kEnd);
    if (underline) area.SetUnderline(true, 0, LRichTextArea::kEnd);
    // GetHeight depends on where the lines break, so FindSegments has to run first. Callers pass
    // the field's full width less 1: a half-width of 10 gives 19, 20 gives 39 and 25 gives 49.
    area.FindSegments(width, 0);
    return area.GetHeight();
}

// Each axis is checked on its own, so a failure names the coordinate that is off and the tolerance
// is per axis, not a distance.
void ExpectNear(const Vec2<float>& got, const Vec2<float>& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// A composite of the catalogue (new, or read from a blob) in a document of its own, seen as
// Symbol.
template <class Symbol>
struct Doc : CompositeObject {
    // The position is written straight into the symbol; the children follow at the next Sync().
    // When the factory's symbol is not a Symbol the cast leaves s null, so tests that use s check
    // it first.
    explicit Doc(unsigned index, Vec2<float> at = Vec2<float>(40, 30)) : CompositeObject(Kind(index))
    {
        s = dynamic_cast<Symbol*>(symbol);
        if (symbol) symbol->vPosition = at;
    }
    // The base gets no factory here, so the symbol read from the blob is appended by hand, and the
    // document owns it from then on. A blob that does not open leaves symbol and s null and
    // appends nothing, which is why tests assert on them before going further.
    Doc(unsigned index, const std::vector<unsigned char>& blob) : CompositeObject(nullptr)
    {
        symbol = Read(index, blob);
        s = dynamic_cast<Symbol*>(symbol);
        if (!symbol) return;
        KDObject* o = symbol;
        doc.Append(&o, 1, nullptr);
    }
    Symbol* s = nullptr;  // owned by the document
};

// The kinds that carry child symbols. Activation (25) and Destruction (26) are left out because
// they are tested as single nodes.
const unsigned kComposites[] = {9, 20, 21, 22, 23, 24, 27};
const unsigned kAllKinds[] = {9, 20, 21, 22, 23, 24, 25, 26, 27};

// Gives the lifeline part of a symbol, or a shared empty one when the symbol is no lifeline, so
// callers get a valid reference either way and then assert on pHead and pLine. For a lifeline the
// reference is into the symbol itself: it shows the result of later syncs and must not outlive the
// symbol.
const KDUMLLifelineParts& Parts(const KDSymbol& s)
{
    static const KDUMLLifelineParts none;
    const KDUMLLifelineParts* p = dynamic_cast<const KDUMLLifelineParts*>(&s);
    return p ? *p : none;
}

// --- What each kind must be ---

const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = [] {
        // Takes half a unit off each side of the figure's box. For a half-size of 10 by 20 it runs
        // from -9.5 to 9.5 and from -19.5 to 19.5, so it is 19 wide, the same width at which the
        // tests measure the Actor's name.
        auto box = [](float w, float h) { return LBoundingBox2T<float>(-(w - 0.5f), -(h - 0.5f), w - 0.5f, h - 0.5f); };
        const std::vector<A> none;
        auto rectangle = [](cairo_t* cr, float w, float h) { cairo_rectangle(cr, -w, -h, 2 * w, 2 * h); };
        // The arms depend on the half-width alone and the height is ignored. A half-width of 20
        // puts the ends at 14.142 on both axes, even in a figure only 7 half-high.
        auto cross = [](cairo_t* cr, float w, float) {
            const double d = 0.70710677 * w;
            cairo_move_to(cr, d, d);
            cairo_line_to(cr, -d, -d);
            cairo_move_to(cr, -d, d);
            cairo_line_to(cr, d, -d);
        };
        // Anchors are given as fractions of the half-size with a direction mask as the third
        // number. The Actor's second anchor, {0, 0.1, 3}, lies 2 below the centre at a half-height
        // of 20, and its mask 3 is read back in the Actor's first test. Rows with an empty outline
        // and a null oracle are composites, whose look comes partly from their children.
        return std::vector<PathKindExpect>{
            {2, 9, "Actor", 10, 20, {{0, -0.9f, 4}, {0, 0.1f, 3}, {0, 1, 8}}, 0, box(10, 20), {}, nullptr, nullptr,
             true},
            {2, 20, "Lifeline", 20, 70, none, kExpectOwnStyle, box(20, 70), {}, nullptr, nullptr, true},
            {2, 21, "Actor Lifeline", 5, 70, none, kExpectOwnStyle, box(5, 70), {}, nullptr, nullptr, true},
            {2, 22, "Boundary Lifeline", 15, 70, none, kExpectOwnStyle, box(15, 70), {}, nullptr, nullptr, true},
            {2, 23, "Entity Lifeline", 15, 70, none, kExpectOwnStyle, box(15, 70), {}, nullptr, nullptr, true},
            {2, 24, "Control Lifeline", 15, 70, none, kExpectOwnStyle, box(15, 70), {}, nullptr, nullptr, true},
            {2, 25, "Activation", 3, 25, std::vector<A>(kKDActivationAnchors, kKDActivationAnchors + 12), 0, box(3, 25),
             {{-3, -25}, {3, -25}, {3, 25}, {-3, 25}}, rectangle, nullptr, true},
            {2, 26, "Destruction", 7, 7, {{0, 0, 15}}, kExpectOwnStyle, box(7, 7), {}, cross, nullptr, true},
            {2, 27, "Composite Action", 20, 15, std::vector<A>(kKDPathKindSideAnchors, kKDPathKindSideAnchors + 4),
             kExpectOwnStyle, box(20, 15), {}, nullptr, nullptr, true},
        };
    }();
    return kinds;
}

// What a child's factory must report about itself, and the half-size its bare symbol starts with
// before a composite sizes it.
struct ChildKind {
    const char* name;
    KDSymbolFactory* factory;
    unsigned catalogue, index;
    Vec2<float> half;
};

// The four head figures are reached through a temporary symbol of each type. The table keeps the
// factory pointers after those locals are gone, so a factory has to outlive the symbols it belongs
// to. Those four report 0xFFFFFFFF for both numbers; the other children report the catalogue and
// index of the composite they belong to.
std::vector<ChildKind> ChildKinds()
{
    KDSymbolUMLActor2 actor;
    KDSymbolUMLBoundary boundary;
    KDSymbolUMLEntity entity;
    KDSymbolUMLControl control;
    const unsigned none = 0xFFFFFFFF;
    return {
        {"Actor", GetActorNameFieldFactory(), 2, 9, {1, 1}},
        {"Lifeline", GetLineFactory(), 2, 20, {1, 1}},
        {"Actor", actor.GetFactory(), none, none, {9, 6}},
        {"Boundary Lifeline", boundary.GetFactory(), none, none, {9, 6}},
        {"Entity Lifeline", entity.GetFactory(), none, none, {9, 6}},
        {"Control Lifeline", control.GetFactory(), none, none, {9, 6}},
        {"Child State", GetUMLChildStateFactory(), 2, 27, {20, 6}},
        {"Child State Node", GetUMLChildActionFactory(), 2, 27, {20, 9}},
    };
}

}  // namespace

using UMLLifelineKinds = PathKindTest;

// --- The registry and the defaults ---

TEST_F(UMLLifelineKinds, RegistryHoldsTheKindsAndTheirChildFactories)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
    for (const ChildKind& c : ChildKinds()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.factory, nullptr);
        EXPECT_STREQ(c.factory->GetName(), c.name);
        EXPECT_EQ(c.factory->GetCatalogueIndex(), c.catalogue);
        EXPECT_EQ(c.factory->GetIndexInCatalogue(), c.index);
        PathKindObject o(c.factory);
        ASSERT_NE(o.node, nullptr);
        EXPECT_EQ(o.symbol->GetFactory(), c.factory);
        EXPECT_EQ(o.symbol->vHalfSize, c.half);
        EXPECT_EQ(o.symbol->pText, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        // A half-width of 9 picks out the four head figures in the table. They carry four anchors,
        // the other children none.
        EXPECT_EQ(o.symbol->GetAnchorCount(), c.half.x == 9 ? 4u : 0u);
        EXPECT_TRUE(o.node->textVisible);
        // A child may report the same numbers as a registered kind and must still not be what the
        // registry hands out. The line's factory says (2, 20), for example, while Kind(20) has to
        // stay the Lifeline's.
        for (unsigned i = 0; i < 34; ++i) EXPECT_NE(Kind(i), c.factory);
    }
}

// The flag is checked on a created symbol and on one read back from a blob, since the two are set
// up along different paths. Indices 20 to 26 expect 1; the Actor (9) and Composite Action (27)
// expect 0. The symbol read here joins no document, so the test deletes it itself.
TEST_F(UMLLifelineKinds, LifelinesActivationAndDestructionAreKeptOutOfEvenSpacing)
{
    for (unsigned index : kAllKinds) {
        SCOPED_TRACE(index);
        const int exempt = index >= 20 && index <= 26 ? 1 : 0;
        PathKindObject fresh(Kind(index));
        EXPECT_EQ(fresh.symbol->nEvenSpacingExempt, exempt);
        KDSymbol* read = Read(index, Blob(*fresh.symbol));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->nEvenSpacingExempt, exempt);
        delete read;
    }
}

TEST_F(UMLLifelineKinds, BoundsCoverEveryPaintedPixel)
{
    for (const PathKindExpect& k : Kinds()) {
        // These two kinds paint from a single node and take the per-kind check. The others need a
        // check that covers the composite together with its children.
        if (k.index == 25 || k.index == 26) {
            ExpectBoundsCoverPaint(k);
        } else {
            // A figure lifeline's own node fills under the figure; the head draws its lines.
            const bool figure = k.index >= 21 && k.index <= 24;
            ExpectCompositeBoundsCoverPaint(KindName(k), Kind(k.index), figure ? std::vector<size_t>{0} : std::vector<size_t>{});
        }
    }
}

TEST_F(UMLLifelineKinds, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect& k : Kinds()) {
        if (k.index == 25 || k.index == 26)
            ExpectOneTextPaint(k);
        else
            ExpectCompositeOneTextPaint(KindName(k), Kind(k.index));
    }
}

TEST_F(UMLLifelineKinds, ActivationAndDestructionMatchTheirOutlines)
{
    // The Activation's outline is the plain box of many kinds; the oracle needs more width.
    for (const PathKindExpect& k : Kinds()) {
        if (k.index != 25 && k.index != 26) continue;
        if (k.index == 26) ExpectMatchesOracle(k);
        ExpectFiniteWhenDegenerate(k);
    }
}

// --- Actor ---

using UMLActor = PathKindTest;

TEST_F(UMLActor, NewNameFieldSitsUnderTheFeetAsTallAsOneLine)
{
    Doc<KDSymbolUMLActor> d(9, Vec2<float>(50, 60));
    ASSERT_NE(d.s, nullptr);
    KDSymbolActorNameField* f = d.s->pNameField;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Children(*d.s), std::vector<KDObject*>{f});
    EXPECT_EQ(f->GetFactory(), GetActorNameFieldFactory());
    // White until the first layout.
    ASSERT_NE(f->pFillBrush, nullptr);
    ASSERT_EQ(f->pFillBrush->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(static_cast<KDSolidBrush*>(f->pFillBrush)->colour, LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
    const float line = TextHeight("Actor", 14, false, 19);
    // The field already has its text's height before any sync: a full height of one line plus 1,
    // half a unit above and half below.
    EXPECT_NEAR(2 * f->vHalfSize.y, line + 1, 1e-4);
    d.Sync();
    // The field's top edge meets the Actor's bottom edge. With the Actor centred at 60 and 20
    // half-high that is y = 80, so the field's centre lies at 80 plus its own half-height.
    EXPECT_NEAR(f->vPosition.y - f->vHalfSize.y, 60 + 20, 1e-4);
    EXPECT_NEAR(f->vPosition.x, 50, 1e-5);
    EXPECT_FLOAT_EQ(f->vHalfSize.x, 10);
    EXPECT_NEAR(2 * f->vHalfSize.y, line + 1, 1e-4);
    EXPECT_EQ(TextOf(f), "Actor");
    // The Actor has no fill: nor has its name.
    EXPECT_EQ(f->pFillBrush, nullptr);
    // The anchors: the body takes connections from either side.
    EXPECT_EQ(d.s->GetAnchorDirection(1), 3u);
}

TEST_F(UMLActor, NameFieldFillFollowsTheActorWhileItHasAName)
{
    Doc<KDSymbolUMLActor> d(9);
    KDSymbolActorNameField* f = d.s->pNameField;
    d.s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x1200, 0x3400, 0x5600, 255));
    // Assigning the brush directly tells nobody, so the state has to be marked by hand for the
    // next Sync() to act on it.
    d.s->nStates |= kKDStateChanged;
    d.Sync();
    ASSERT_NE(f->pFillBrush, nullptr);
    // Equal colour but separate objects: each symbol holds a brush of its own, and the Actor's is
    // deleted separately further down.
    EXPECT_NE(f->pFillBrush, d.s->pFillBrush);
    EXPECT_EQ(static_cast<KDSolidBrush*>(f->pFillBrush)->colour, LGuiColorAlpha(0x1200, 0x3400, 0x5600, 255));
    // The name cleared: no fill.
    f->pText->AlterText(0, f->pText->GetStringLength(), "");
    f->nStates |= kKDStateChanged | kKDStateTextChanged;
    d.Sync();
    EXPECT_EQ(f->pFillBrush, nullptr);
    // A new fill on the Actor, then a name typed again: the current fill.
    delete d.s->pFillBrush;
    d.s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xAB00, 0, 0, 255));
    d.s->nStates |= kKDStateChanged;
    d.Sync();
    // The Actor's new fill must not reach a field whose name is empty. It is picked up once text
    // is typed again, which shows that the field asks for the Actor's current brush rather than
    // bringing back its earlier one.
    EXPECT_EQ(f->pFillBrush, nullptr);
    f->pText->AlterText(0, 0, "Clerk");
    f->nStates |= kKDStateChanged | kKDStateTextChanged;
    d.Sync();
    ASSERT_NE(f->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(f->pFillBrush)->colour, LGuiColorAlpha(0xAB00, 0, 0, 255));
}

TEST_F(UMLActor, NameFieldTurnsToTheFeetAndKeepsItsOwnRotationWhenTheActorsIsNotAUnitVector)
{
    Doc<KDSymbolUMLActor> d(9, Vec2<float>(100, 100));
    KDSymbolActorNameField* f = d.s->pNameField;
    d.Sync();
    // The distance from the Actor's centre to the field's: the Actor's half-height of 20 plus the
    // field's own.
    const float L = f->vHalfSize.y + 20;
    Rotate(*d.s, 90);
    d.Sync();
    // The feet point to -x once turned by 90 degrees (y downwards).
    ExpectNear(f->vPosition, Vec2<float>(100 - L, 100));
    EXPECT_NEAR(f->rRotation.c, d.s->rRotation.c, 1e-6);
    EXPECT_NEAR(f->rRotation.s, d.s->rRotation.s, 1e-6);
    // A stored rotation off the unit circle (as a file may hold it) turns the offset only.
    const Rot2<float> before = f->rRotation;
    // Assigned directly, past SetRotation. 0.6² + 0.5² is 0.61, so this is no unit vector. The
    // offset (0, L) still goes through the raw values and becomes (-0.5 L, 0.6 L), while the field
    // keeps the rotation that the 90 degree turn gave it.
    d.s->rRotation = Rot2<float>(0.6f, 0.5f);
    d.s->nStates |= kKDStateChanged;
    d.Sync();
    ExpectNear(f->vPosition, Vec2<float>(100 - 0.5f * L, 100 + 0.6f * L));
    EXPECT_EQ(f->rRotation.c, before.c);
    EXPECT_EQ(f->rRotation.s, before.s);
}

TEST_F(UMLActor, DraggedNameFieldReturnsAndAWidenedOneStaysWide)
{
    Doc<KDSymbolUMLActor> d(9);
    KDSymbolActorNameField* f = d.s->pNameField;
    d.Sync();
    const Vec2<float> home = f->vPosition;
    // What a drag's command leaves on the field.
    f->vPosition = f->vPosition + Vec2<float>(30, -25);
    f->nStates |= kKDStateChanged;
    f->nFigureStates |= kKDFigureStateMoved;
    d.Sync();
    ExpectNear(f->vPosition, home);
    // The new half-width of 25 is above the Actor's 10 and is kept, so the text is now laid out at
    // 2 · 25 - 1 = 49. The name still fits on one line there, which leaves the height and
    // therefore the resting place as they were.
    Resize(*f, 25, f->vHalfSize.y);
    d.Sync();
    EXPECT_FLOAT_EQ(f->vHalfSize.x, 25);
    EXPECT_NEAR(2 * f->vHalfSize.y, TextHeight("Actor", 14, false, 49) + 1, 1e-4);
    ExpectNear(f->vPosition, home);
    d.s->vPosition = d.s->vPosition + Vec2<float>(5, 5);
    // Only the moved flag is set here, not kKDStateChanged. A plain move of the Actor has to be
    // enough to bring the field along, and must not set its width back to 10.
    d.s->nFigureStates |= kKDFigureStateMoved;
    d.Sync();
    EXPECT_FLOAT_EQ(f->vHalfSize.x, 25);
    ExpectNear(f->vPosition, home + Vec2<float>(5, 5));
}

TEST_F(UMLActor, SaveAndLoadKeepTheNameFieldAndABlobWithoutOneGivesABareFieldPlaced)
{
    Doc<KDSymbolUMLActor> d(9);
    d.s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0x8000, 0, 255));
    KDSymbolActorNameField* f = d.s->pNameField;
    Resize(*f, 18, f->vHalfSize.y);
    d.Sync();
    const std::vector<unsigned char> blob = Blob(*d.s);
    // The Actor's blob has a single top-level chunk, the name field's record. The case below drops
    // exactly this one.
    EXPECT_EQ(ChunkIds(blob), std::vector<uint16_t>{0x8000});
    Doc<KDSymbolUMLActor> back(9, blob);
    ASSERT_NE(back.s, nullptr);
    KDSymbolActorNameField* g = back.s->pNameField;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(back.s->pFirstChild, g);
    EXPECT_EQ(g->nSiblingIndex, 0);
    EXPECT_EQ(TextOf(g), "Actor");
    EXPECT_EQ(g->pText->GetStateIndependent(0).size, 28);  // half-points
    EXPECT_FLOAT_EQ(g->vHalfSize.x, 18);
    ASSERT_NE(g->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(g->pFillBrush)->colour, LGuiColorAlpha(0, 0x8000, 0, 255));
    // No Sync() has run on the loaded document, so this position comes from the field's own record
    // and not from a layout.
    ExpectNear(g->vPosition, f->vPosition);

    // No record: a bare field, still a child, placed by the layout.
    Doc<KDSymbolUMLActor> bare(9, GraphEditedBlob(blob, GraphDropIds({0x8000})));
    ASSERT_NE(bare.s, nullptr);
    KDSymbolActorNameField* b = bare.s->pNameField;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Children(*bare.s), std::vector<KDObject*>{b});
    // 1 by 1 is the size the field's factory gives a bare symbol. Neither the default name nor the
    // white brush of a new Actor is filled in when the record is absent.
    EXPECT_EQ(b->vHalfSize, Vec2<float>(1, 1));
    EXPECT_EQ(b->pText, nullptr);
    EXPECT_EQ(b->pFillBrush, nullptr);
    bare.s->vPosition = Vec2<float>(10, 10);
    bare.Sync();
    ExpectNear(b->vPosition, Vec2<float>(10, 10 + 20 + b->vHalfSize.y));
}

TEST_F(UMLActor, NameFieldNodeCoversItsFieldAndAnUnparentedFieldIsNeither)
{
    Doc<KDSymbolUMLActor> d(9);
    d.s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255));
    d.Sync();
    ASSERT_EQ(d.nodes.size(), 2u);
    KDSymbolActorNameField* f = d.s->pNameField;
    // Node 0 belongs to the Actor and node 1 to its name field.
    const LBoundingBox2T<float> b = d.nodes[1]->ComputeSceneBounds();
    EXPECT_GE(b.bottom, f->vPosition.y + f->vHalfSize.y);
    // The lower half of the field, below the box about the Actor, is hit.
    const Vec2<float> low = f->vPosition + Vec2<float>(0, f->vHalfSize.y * 0.8f);
    EXPECT_TRUE(d.nodes[1]->TestOverlapPoint(low, Mat2<float>(), nullptr));
    EXPECT_FALSE(d.nodes[1]->TestOverlapPoint(low + Vec2<float>(0, 40), Mat2<float>(), nullptr));
    // A symbol made from the child's factory alone has no Actor above it. Its node must then
    // answer with an invalid box and no hit instead of relying on a parent.
    PathKindObject alone(GetActorNameFieldFactory());
    EXPECT_FALSE(KDIsValidBox(alone.node->ComputeSceneBounds()));
    EXPECT_FALSE(alone.node->TestOverlapPoint(Vec2<float>(0, 0), Mat2<float>(), nullptr));
}

// --- Lifelines ---

using UMLLifelines = PathKindTest;

namespace {

// One expected lifeline. The figure number serves two ends: its sign tells the text header from
// the drawn heads, and a value of 0 or more is passed to KDUMLHeadPaths.
struct LifelineRow {
    unsigned index;
    float w, headW, headH;  // the composite's half-width, the head's half-size after Init
    int figure;             // the head kind, -1 for the header
};
// The head sizes hold before the first sync. The header starts 30 half-high and is then fitted to
// its text, while the drawn heads stay at 8.
const LifelineRow kLifelines[] = {
    {20, 20, 20, 30, -1},
    {21, 5, 5, 8, kKDUMLHeadActor},
    {22, 15, 15, 8, kKDUMLHeadBoundary},
    {23, 15, 15, 8, kKDUMLHeadEntity},
    {24, 15, 15, 8, kKDUMLHeadControl},
};

// The line runs from the head's bottom edge to the composite's, along its axis.
void ExpectLineUnderHead(const KDSymbol& s)
{
    const KDSymbol& head = *Parts(s).pHead;
    const KDSymbol& line = *Parts(s).pLine;
    // With h = 70 and hh = 8 the head's centre is at -62 and its bottom edge at -54. The line's
    // position is its top end, not its centre, so it sits at -54 as well; its half-height of 62
    // takes it down to -54 + 124 = 70, the composite's bottom edge. The widths of both children
    // equal the composite's.
    const float hh = head.vHalfSize.y, h = s.vHalfSize.y;
    ExpectNear(head.vPosition, At(s, 0, hh - h));
    ExpectNear(line.vPosition, At(s, 0, 2 * hh - h));
    EXPECT_NEAR(line.vHalfSize.y, h - hh, 1e-4);
    EXPECT_NEAR(head.vHalfSize.x, s.vHalfSize.x, 1e-5);
    EXPECT_NEAR(line.vHalfSize.x, s.vHalfSize.x, 1e-5);
    EXPECT_EQ(line.rRotation.c, s.rRotation.c);
    EXPECT_EQ(line.rRotation.s, s.rRotation.s);
    EXPECT_EQ(head.rRotation.c, s.rRotation.c);
}

}  // namespace

TEST_F(UMLLifelines, NewLifelinesHaveTheirHeadsLineAndStyles)
{
    for (const LifelineRow& r : kLifelines) {
        SCOPED_TRACE(r.index);
        Doc<KDSymbol> d(r.index);
        ASSERT_NE(d.symbol, nullptr);
        KDSymbol& s = *d.symbol;
        const KDUMLLifelineParts& p = Parts(s);
        ASSERT_TRUE(p.pHead && p.pLine);
        // The line comes before the head in the list. Tests that pick nodes by number or take the
        // second child for the head rely on this order.
        EXPECT_EQ(Children(s), (std::vector<KDObject*>{p.pLine, p.pHead}));
        GraphExpectChildrenOnce(s);
        EXPECT_EQ(s.vHalfSize, Vec2<float>(r.w, 70));
        ASSERT_NE(s.pStroke, nullptr);
        EXPECT_FLOAT_EQ(s.pStroke->fWidth, 0.2f);
        EXPECT_EQ(s.pStroke->pBrush, nullptr);
        EXPECT_EQ(s.pFillBrush, nullptr);
        EXPECT_EQ(s.GetAnchorCount(), 0u);
        EXPECT_EQ(p.pHead->vHalfSize, Vec2<float>(r.headW, r.headH));
        ASSERT_NE(p.pHead->pStroke, nullptr);
        EXPECT_EQ(p.pHead->pStroke->nDash, kKDDashSolid);
        ASSERT_NE(p.pLine->pStroke, nullptr);
        EXPECT_EQ(p.pLine->pStroke->nDash, kKDDashLongDash);
        EXPECT_FLOAT_EQ(p.pLine->pStroke->fWidth, 0.2f);
        EXPECT_EQ(p.pLine->GetFactory(), GetLineFactory());
        if (r.figure < 0) {
            EXPECT_EQ(p.pHead->GetFactory(), GetUMLFieldFactory());
            EXPECT_EQ(TextOf(p.pHead), "Object");
            EXPECT_EQ(p.pHead->pText->GetStateIndependent(0).size, 28);
            EXPECT_NE(p.pHead->pText->GetStateIndependent(0).underline, 0);
            EXPECT_EQ(p.pHead->pText->horizontalAlignment, LAlignmentXCentre);
            EXPECT_EQ(p.pHead->pText->verticalAlignment, LAlignmentYMiddle);
        } else {
            EXPECT_EQ(p.pHead->pText, nullptr);
            EXPECT_EQ(p.pHead->GetAnchorCount(), 4u);
            EXPECT_EQ(p.pHead->GetFactory()->GetCatalogueIndex(), 0xFFFFFFFFu);
        }
        d.Sync();
        if (r.figure < 0) {
            // The sync replaces the starting 30 by half the text's height plus 0.5. The text is
            // measured underlined, as the header is, at 2 · 20 - 1 = 39.
            EXPECT_NEAR(p.pHead->vHalfSize.y, TextHeight("Object", 14, true, 39) / 2 + 0.5f, 1e-4);
        } else {
            EXPECT_FLOAT_EQ(p.pHead->vHalfSize.y, 8);
        }
        ExpectLineUnderHead(s);
        // The line ends on the composite's bottom edge.
        ExpectNear(At(*p.pLine, 0, 2 * p.pLine->vHalfSize.y), At(s, 0, 70));
    }
}

TEST_F(UMLLifelines, TallerLengthensOnlyTheLineWiderWidensAllAndRotatedTurnsBoth)
{
    for (const LifelineRow& r : kLifelines) {
        SCOPED_TRACE(r.index);
        Doc<KDSymbol> d(r.index);
        KDSymbol& s = *d.symbol;
        const KDUMLLifelineParts& p = Parts(s);
        d.Sync();
        const float hh = p.pHead->vHalfSize.y;
        // Only the height changes here, so the head must stay as it is. With a head of 8 in a
        // composite of 100, the line's half-height grows from 62 to 92.
        Resize(s, r.w, 100);
        d.Sync();
        EXPECT_FLOAT_EQ(p.pHead->vHalfSize.y, hh);
        ExpectLineUnderHead(s);
        Resize(s, 2 * r.w, 100);
        d.Sync();
        EXPECT_FLOAT_EQ(p.pHead->vHalfSize.x, 2 * r.w);
        EXPECT_FLOAT_EQ(p.pHead->vHalfSize.y, hh);
        ExpectLineUnderHead(s);
        Rotate(s, 30);
        d.Sync();
        ExpectLineUnderHead(s);
        // A head made taller by its handles keeps its height; the line gives way.
        if (r.figure >= 0) {
            // Only the height of this resize lasts. ExpectLineUnderHead expects the composite's
            // half-width again, so the 3 is overwritten, while the 12 stays and shortens the line
            // to a half-height of 88.
            Resize(*p.pHead, 3, 12);
            d.Sync();
            EXPECT_FLOAT_EQ(p.pHead->vHalfSize.y, 12);
            ExpectLineUnderHead(s);
        }
    }
}

TEST_F(UMLLifelines, FigureLifelinePaintsItsFillInTheHeadsRotatedFrame)
{
    for (const LifelineRow& r : kLifelines) {
        if (r.figure < 0) continue;
        SCOPED_TRACE(r.index);
        Doc<KDSymbol> d(r.index);
        KDSymbol& s = *d.symbol;
        s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255));
        Rotate(s, 40);
        d.Sync();
        const KDSymbol& head = *Parts(s).pHead;
        const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 5, 7);
        RecordingPainter painter;
        // Node 0 is the composite's own node. It has to fill the head's shape although the head is
        // another symbol with its own centre.
        d.nodes[0]->Paint(painter, view, nullptr);
        ASSERT_GE(painter.calls.size(), 2u);
        EXPECT_EQ(painter.calls[0].what, "TransformReset");
        // The head's figure matrix applies first and the view after it. The view both scales and
        // shifts, and the lifeline is turned by 40 degrees, so swapping the two or using the
        // composite's own centre would give other numbers.
        const LMatrix<float> want = head.GetFigureMatrix().Multiply(view).ToLMatrix();
        EXPECT_NEAR(painter.calls[0].transform.m00, want.m00, 1e-4);
        EXPECT_NEAR(painter.calls[0].transform.m01, want.m01, 1e-4);
        EXPECT_NEAR(painter.calls[0].transform.m30, want.m30, 1e-3);
        EXPECT_NEAR(painter.calls[0].transform.m31, want.m31, 1e-3);
        // One fill and no outline: the composite's node must not stroke the figure as well, or its
        // lines would be painted twice.
        ASSERT_EQ(painter.Count("FillPath"), 1);
        EXPECT_EQ(painter.Count("DrawPath"), 0);
        // The area filled is the figure's, about the head's centre.
        const LBoundingBox2T<float> area = painter.calls[1].bounds;
        LGraphicsPath fill, lines;
        // KDUMLHeadPaths returns the area to fill apart from the lines, and only the fill's bounds
        // are compared. The header was skipped above, so the number is not negative when it is
        // cast.
        KDUMLHeadPaths(unsigned(r.figure), fill, lines, head.vHalfSize);
        EXPECT_NEAR(area.top, fill.GetBounds().top, 1e-4);
        EXPECT_NEAR(area.bottom, fill.GetBounds().bottom, 1e-4);
    }
}

TEST_F(UMLLifelines, ASecondHeaderLineMovesTheLineDownByTheAddedHeight)
{
    Doc<KDSymbol> d(20);
    KDSymbol& s = *d.symbol;
    const KDUMLLifelineParts& p = Parts(s);
    d.Sync();
    const float top = p.pLine->vPosition.y;
    // The arguments are the start, the number of characters replaced and the new text. Starting at
    // the end and replacing 0 appends. The flags below are needed because the document has already
    // been synced.
    p.pHead->pText->AlterText(p.pHead->pText->GetStringLength(), 0, "\nsecond");
    p.pHead->nStates |= kKDStateChanged | kKDStateTextChanged;
    d.Sync();
    // The line hangs at twice the head's half-height below the composite's top, which is the
    // text's height plus 1. In the difference the 1 cancels, so the line moves by exactly the
    // text's growth.
    const float added = TextHeight("Object\nsecond", 14, true, 39) - TextHeight("Object", 14, true, 39);
    EXPECT_GT(added, 5);
    EXPECT_NEAR(p.pLine->vPosition.y - top, added, 1e-3);
    ExpectLineUnderHead(s);
}

TEST_F(UMLLifelines, SaveAndLoadKeepTheChildOrderAndMissingRecordsLeaveBareChildren)
{
    for (const LifelineRow& r : kLifelines) {
        SCOPED_TRACE(r.index);
        Doc<KDSymbol> d(r.index);
        d.Sync();
        const std::vector<unsigned char> blob = Blob(*d.symbol);
        // The first chunk is the head's record and the second the line's. This differs from the
        // order of the child list, so loading has to restore line before head by itself.
        EXPECT_EQ(ChunkIds(blob), (std::vector<uint16_t>{0x8000, 0x8050}));
        Doc<KDSymbol> back(r.index, blob);
        ASSERT_NE(back.symbol, nullptr);
        // The composite's own figure comes from the symbol chunk.
        back.symbol->vPosition = d.symbol->vPosition;
        const KDUMLLifelineParts& p = Parts(*back.symbol);
        ASSERT_TRUE(p.pHead && p.pLine);
        EXPECT_EQ(Children(*back.symbol), (std::vector<KDObject*>{p.pLine, p.pHead}));
        EXPECT_EQ(p.pHead->vHalfSize, Parts(*d.symbol).pHead->vHalfSize);
        EXPECT_EQ(TextOf(p.pHead), TextOf(Parts(*d.symbol).pHead));
        back.Sync();
        EXPECT_EQ(p.pHead->vHalfSize, Parts(*d.symbol).pHead->vHalfSize);
        // Saving what was loaded must give the same bytes. The position was copied over before the
        // sync because the children are placed in document coordinates and would otherwise be
        // stored elsewhere.
        EXPECT_TRUE(Blob(*back.symbol) == blob);

        // Without the head's record.
        Doc<KDSymbol> headless(r.index, GraphEditedBlob(blob, GraphDropIds({0x8000})));
        ASSERT_NE(headless.symbol, nullptr);
        const KDUMLLifelineParts& q = Parts(*headless.symbol);
        EXPECT_EQ(Children(*headless.symbol), (std::vector<KDObject*>{q.pLine, q.pHead}));
        EXPECT_EQ(q.pHead->pText, nullptr);
        headless.Sync();
        // Without its record the head keeps its factory's half-height, 1 for the header and 6 for
        // a drawn figure. The second sync checks that repeated layouts do not make it creep.
        EXPECT_FLOAT_EQ(q.pHead->vHalfSize.y, r.figure < 0 ? 1 : 6);
        headless.Sync();
        EXPECT_FLOAT_EQ(q.pHead->vHalfSize.y, r.figure < 0 ? 1 : 6);
        ExpectLineUnderHead(*headless.symbol);
        if (r.figure < 0) {
            q.pHead->LayoutText();
            // The syncs leave a header without text at 1; the direct call to LayoutText raises it
            // to 1.5.
            EXPECT_FLOAT_EQ(q.pHead->vHalfSize.y, 1.5f);
        }
    }
}

TEST_F(UMLLifelines, TheCompositesBoxHitsEverywhere)
{
    for (const LifelineRow& r : kLifelines) {
        SCOPED_TRACE(r.index);
        Doc<KDSymbol> d(r.index, Vec2<float>(0, 0));
        d.Sync();
        // The lifeline stands unrotated at the origin, so these points are in its own frame too.
        // The first two lie near opposite corners, well away from the axis and with no fill set,
        // and must hit all the same.
        for (const Vec2<float>& p : {Vec2<float>(r.w * 0.9f, 60), Vec2<float>(-r.w * 0.9f, -60), Vec2<float>(0, 0)})
            EXPECT_TRUE(d.nodes[0]->TestOverlapPoint(p, Mat2<float>(), nullptr)) << p.x << "," << p.y;
        EXPECT_FALSE(d.nodes[0]->TestOverlapPoint(Vec2<float>(r.w + 10, 0), Mat2<float>(), nullptr));
    }
}

TEST_F(UMLLifelines, HeadFiguresStandWhereTheirBuildersPutThem)
{
    const Vec2<float> half(15, 8);
    LGraphicsPath boundary;
    KDBoundaryPathMake(boundary, half);
    const LBoundingBox2T<float> bb = boundary.GetBounds();
    // The bar 7 left of the circle, the stub 0.25 short of it.
    EXPECT_NEAR(bb.left, -15, 1e-4);
    EXPECT_NEAR(-8 - bb.left, 7, 1e-4);
    const std::vector<LPointTemplate<float>> points = PathPoints(boundary);
    // The builder draws the stub last, so the final point of the path is the stub's end. The
    // circle has radius 8 about the centre and its left edge at -8, which is what the distances
    // are taken from.
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points.back().x, -8.25f, 1e-4);
    EXPECT_NEAR(points.back().y, 0, 1e-5);
    EXPECT_NEAR(-8 - points.back().x, 0.25f, 1e-4);
    LGraphicsPath entity;
    KDEntityPathMake(entity, half);
    EXPECT_NEAR(entity.GetBounds().bottom, 8, 1e-4);
    EXPECT_NEAR(entity.GetBounds().left, -8, 0.01);
    // The control arrow's upper arm rises 0.25·h above the head's box, and its node's bounds
    // take it in.
    LGraphicsPath control;
    KDControlPathMake(control, half);
    // The half-height of 8 plus a quarter of it is 10, so bounds taken from the head's box alone
    // would cut off 2 at the top.
    EXPECT_NEAR(control.GetBounds().top, -10, 1e-4);
    KDSymbolUMLControl head;
    head.vHalfSize = half;
    head.pStroke = PathKindStroke(0.2f);
    KDSymbolUMLControlNode node(&head);
    EXPECT_LE(node.ComputeSceneBounds().top, -10);
    // The stick figure's head circle.
    LGraphicsPath actor;
    MakeUMLActorLinePath(actor, Vec2<float>(10, 20));
    const LBoundingBox2T<float> ab = actor.GetBounds();
    // The circle's top is at 0.9 of the half-height, 18 of 20, where the Actor's first anchor
    // stands.
    EXPECT_NEAR(ab.top, -18, 0.01);
    EXPECT_NEAR(ab.bottom, 20, 1e-4);
    EXPECT_NEAR(ab.left, -10, 1e-4);
}

TEST_F(UMLLifelines, ALineWithoutAParentHasEmptyBoundsAndIsNeverHit)
{
    PathKindObject line(GetLineFactory());
    ASSERT_NE(line.node, nullptr);
    // The stroke is 2 wide, so the points below would lie on the line if it were drawn. What rules
    // out a hit is the absence of a parent, not a lack of ink.
    line.symbol->pStroke = PathKindStroke(2);
    EXPECT_FALSE(KDIsValidBox(line.node->ComputeSceneBounds()));
    for (const Vec2<float>& p : {Vec2<float>(0, 0), Vec2<float>(0, 1), Vec2<float>(0.5f, 0.5f)})
        EXPECT_FALSE(line.node->TestOverlapPoint(p, Mat2<float>(), nullptr));
    // With its parent, the line's top end is hit.
    Doc<KDSymbol> d(20);
    d.Sync();
    const KDSymbol& l = *Parts(*d.symbol).pLine;
    EXPECT_TRUE(KDIsValidBox(d.nodes[1]->ComputeSceneBounds()));
    EXPECT_TRUE(d.nodes[1]->TestOverlapPoint(At(l, l.vHalfSize.x, 0), Mat2<float>(), nullptr));
}

// --- Activation and Destruction ---

using UMLActivation = PathKindTest;

TEST_F(UMLActivation, StretchingKeepsTheAnchorsAtTheirNormalisedHeights)
{
    const float ys[] = {1, 0.6f, 0.2f, -0.2f, -0.6f, -1};
    for (const Vec2<float>& half : {Vec2<float>(3, 25), Vec2<float>(6, 80)}) {
        PathKindObject o(Kind(25));
        o.symbol->vHalfSize = half;
        o.symbol->vPosition = Vec2<float>(10, 20);
        for (unsigned a = 0; a < 12; ++a) {
            SCOPED_TRACE(a);
            // The anchors run in pairs from the bottom up, even numbers on the right and odd ones
            // on the left. Anchor 3 has x = -1 and y = 0.6: at a half-size of 6 by 80 and a centre
            // of (10, 20) it lies at (4, 68). Its direction is 1 | 8 = 9, the left bit with the
            // bit for the lower half.
            const float x = a % 2 ? -1.0f : 1.0f, y = ys[a / 2];
            ExpectNear(o.symbol->GetSceneAnchor(a), Vec2<float>(10 + x * half.x, 20 + y * half.y), 1e-4f);
            EXPECT_EQ(o.symbol->GetAnchorDirection(a), (a % 2 ? 1u : 2u) | (y > 0 ? 8u : 4u));
        }
    }
}

TEST_F(UMLActivation, DestructionIsASquareCrossHitOnlyNearItsDiagonals)
{
    PathKindObject o(Kind(26));
    KDSymbol& s = *o.symbol;
    ASSERT_NE(s.pStroke, nullptr);
    EXPECT_FLOAT_EQ(s.pStroke->fWidth, 1.2f);
    EXPECT_EQ(s.pStroke->nDash, kKDDashSolid);
    ASSERT_NE(s.pStroke->pBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(s.pStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    // A flat frame on purpose: the arms follow the half-width of 20, so they reach 0.7071 · 20 =
    // 14.142 up and down as well, twice as far as the half-height of 7.
    s.vHalfSize = Vec2<float>(20, 7);
    const LGraphicsPath drawn = PathKindStrokedPath(o);
    const LBoundingBox2T<float> b = drawn.GetBounds();
    EXPECT_NEAR(b.right, 14.142f, 1e-3);
    EXPECT_NEAR(b.bottom, 14.142f, 1e-3);
    EXPECT_NEAR(b.left, -14.142f, 1e-3);
    // Stroked bounds of the cross, far outside the edit frame of 20 x 7.
    EXPECT_GE(o.node->ComputeSceneBounds().bottom, 14.142f);
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 0, 0);
    // The tests name points in the figure's frame, and the node expects them after the view, so
    // each goes through the view first.
    auto hit = [&](float x, float y) { return o.node->TestOverlapPoint(view.Transform(Vec2<float>(x, y)), view, nullptr); };
    EXPECT_TRUE(hit(10, 10));
    EXPECT_TRUE(hit(-10, 10));
    EXPECT_TRUE(hit(0, 0));
    // These three lie inside the frame of 20 by 7 but away from the strokes. The nearest, (0, 6),
    // is about 4.2 from a diagonal, against half a stroke width of 0.6.
    EXPECT_FALSE(hit(10, 0));
    EXPECT_FALSE(hit(0, 6));
    EXPECT_FALSE(hit(-15, 2));
    // A fill shows nothing more: the cross has no area.
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255));
    EXPECT_FALSE(hit(10, 0));
    PathKindCanvas canvas(200, 200);
    // At scale 4 about (100, 100), the figure's point (10, 0) falls on pixel (140, 100), which
    // stays empty despite the fill, and (10, 10) on pixel (140, 140), which lies on an arm.
    PaintNode(*o.node, canvas, Mat2<float>::FromScaleTranslation(4, 4, 100, 100));
    EXPECT_EQ(canvas.Alpha(100 + 40, 100), 0);
    EXPECT_GT(canvas.Alpha(100 + 40, 100 + 40), 0);
}

// --- Composite Action ---

using UMLCompositeAction = PathKindTest;

TEST_F(UMLCompositeAction, NewCompositeSharesItsHeightAndFollowsResizeAndRotation)
{
    Doc<KDSymbolUMLCompositeAction> d(27, Vec2<float>(0, 0));
    KDSymbolUMLCompositeAction& c = *d.s;
    ASSERT_TRUE(c.pState && c.pAction);
    EXPECT_EQ(c.vHalfSize, Vec2<float>(20, 15));
    // The compartments' half-heights add up to the composite's: 6 + 9 = 15. Each layout has to
    // keep that sum.
    EXPECT_EQ(c.pState->vHalfSize, Vec2<float>(20, 6));
    EXPECT_EQ(c.pAction->vHalfSize, Vec2<float>(20, 9));
    EXPECT_EQ(Children(c), (std::vector<KDObject*>{c.pAction, c.pState}));
    GraphExpectChildrenOnce(c);
    EXPECT_EQ(TextOf(c.pState), "State");
    EXPECT_EQ(TextOf(c.pAction), "Action");
    ASSERT_NE(c.pStroke, nullptr);
    EXPECT_FLOAT_EQ(c.pStroke->fWidth, 0.1f);
    ASSERT_NE(c.pState->pStroke, nullptr);
    EXPECT_FLOAT_EQ(c.pState->pStroke->fWidth, 0.1f);
    EXPECT_EQ(c.pFillBrush, nullptr);
    // A layout that keeps the heights.
    c.ComputeLayout();
    ExpectNear(c.pState->vPosition, Vec2<float>(0, -9));
    ExpectNear(c.pAction->vPosition, Vec2<float>(0, 6));
    Resize(c, 40, 30);
    c.ComputeLayout();
    EXPECT_NEAR(c.pState->vHalfSize.x, 40, 1e-5);
    // Twice the height is shared in the old proportion of 6 to 9, so the halves become 12 and 18.
    // The centres expected after the turn follow from these: -30 + 12 = -18 and 30 - 18 = 12 along
    // the composite's own axis.
    EXPECT_NEAR(c.pState->vHalfSize.y, 12, 1e-4);
    EXPECT_NEAR(c.pAction->vHalfSize.x, 40, 1e-5);
    EXPECT_NEAR(c.pAction->vHalfSize.y, 18, 1e-4);
    Rotate(c, 90);
    c.ComputeLayout();
    ExpectNear(c.pState->vPosition, At(c, 0, -18));
    ExpectNear(c.pAction->vPosition, At(c, 0, 12));
    EXPECT_NEAR(c.pState->rRotation.s, 1, 1e-6);
    EXPECT_NEAR(c.pAction->rRotation.s, 1, 1e-6);
}

TEST_F(UMLCompositeAction, CornerRadiusFollowsTheHalfWidthOnly)
{
    // The radius comes to 4, a fifth of the half-width. The half-height is 4 too, so the arc fills
    // it and meets the side at (-20, 0), and the straight edges end at 20 - 4 = 16. A radius taken
    // from the height would put neither point there.
    const Vec2<float> half(20, 4);
    struct Case {
        const char* what;
        KDPathBuilder build;
        LPointTemplate<float> corner;  // where the top-left (or bottom-left) arc meets the side
    };
    const Case cases[] = {
        {"composite", KDUMLCompositeActionPathMake, {-20, 0}},
        {"state", KDUMLChildStatePathMake, {-20, 0}},
        {"action", KDUMLChildActionPathMake, {-20, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LGraphicsPath path;
        k.build(path, half);
        const std::vector<LPointTemplate<float>> points = PathPoints(path);
        bool corner = false, edge = false;
        for (const LPointTemplate<float>& p : points) {
            corner = corner || (std::fabs(p.x - k.corner.x) < 1e-4f && std::fabs(p.y - k.corner.y) < 1e-4f);
            // A straight edge ends r = 4 from a rounded corner.
            edge = edge || (std::fabs(std::fabs(p.x) - 16) < 1e-4f && std::fabs(std::fabs(p.y) - 4) < 1e-4f);
        }
        EXPECT_TRUE(corner);
        EXPECT_TRUE(edge);
        EXPECT_NEAR(path.GetBounds().left, -20, 1e-4);
        EXPECT_NEAR(path.GetBounds().bottom, 4, 1e-4);
    }
}

TEST_F(UMLCompositeAction, AGrowingStateTextTakesRoomFromTheActionWhileTheCompositeKeepsItsSize)
{
    Doc<KDSymbolUMLCompositeAction> d(27);
    KDSymbolUMLCompositeAction& c = *d.s;
    c.pState->pText->AlterText(0, c.pState->pText->GetStringLength(), "State\nmore\nlines");
    // The half-height each compartment asks for: its starting one, or half its text plus 0.5 when
    // that is more. The composite does not grow, so both are scaled by 15 / (hA + hB) to fit.
    const float hA = std::max(6.0f, TextHeight("State\nmore\nlines", 14, false, 39) / 2 + 0.5f);
    const float hB = std::max(9.0f, TextHeight("Action", 14, false, 39) / 2 + 0.5f);
    // Makes sure that the three lines really outgrow the action's 9; otherwise the case would not
    // show the state taking room from it.
    EXPECT_GT(hA, 9);
    d.Sync();
    EXPECT_EQ(c.vHalfSize, Vec2<float>(20, 15));
    EXPECT_NEAR(c.pState->vHalfSize.y, hA / (hA + hB) * 15, 1e-3);
    EXPECT_NEAR(c.pAction->vHalfSize.y, hB / (hA + hB) * 15, 1e-3);
    ExpectNear(c.pState->vPosition, At(c, 0, c.pState->vHalfSize.y - 15));
    // Nothing left marked: a later sync lays out no text.
    for (KDSymbol* s : d.Objects()) EXPECT_EQ(s->nStates, 0u);

    // A state that has come to need 10 in a composite of 15 beside an action of 9.
    Doc<KDSymbolUMLCompositeAction> e(27);
    KDSymbolUMLCompositeAction& f = *e.s;
    // Set by hand, the height stands for what a text layout would have asked for. 10 + 9 = 19 has
    // to fit into 15, so the state gets 10 / 19 · 15, about 7.89, and the action about 7.11.
    f.pState->vHalfSize.y = 10;
    f.pState->nStates |= kKDStateChanged;
    f.ComputeLayout();
    EXPECT_EQ(f.vHalfSize, Vec2<float>(20, 15));
    EXPECT_NEAR(f.pState->vHalfSize.y, 10.0f / 19 * 15, 1e-4);
    EXPECT_NEAR(f.pAction->vHalfSize.y, 9.0f / 19 * 15, 1e-4);
}

TEST_F(UMLCompositeAction, CompartmentsOfferNoHandlesButTheirText)
{
    Doc<KDSymbolUMLCompositeAction> d(27);
    d.Sync();
    // Swaps the global edit operation for one that notes the handle mask and starts nothing. The
    // destructor puts the saved factory back however the test ends, so later tests do not see the
    // change.
    struct Recorder {
        Recorder() : saved(gKDFigureOperationFactory)
        {
            gKDFigureOperationFactory.editFigure = [](KDNode*, unsigned mask) -> KDOperation* {
                masks().push_back(mask);
                return nullptr;
            };
        }
        ~Recorder() { gKDFigureOperationFactory = saved; }
        // Static, because the lambda above captures nothing and could not reach a member. The list
        // outlives the test for the same reason and is cleared before use.
        static std::vector<unsigned>& masks()
        {
            static std::vector<unsigned> m;
            return m;
        }
        KDFigureOperationFactory saved;
    } recorder;
    Recorder::masks().clear();
    for (KDFigureNode* n : d.nodes) {
        EXPECT_TRUE(n->IsTextEditable());
        (void)n->CreateEditOperation();
    }
    // The masks come in node order: the composite offers all its handles, and both compartments
    // pass 0 although their text can be edited.
    EXPECT_EQ(Recorder::masks(), (std::vector<unsigned>{0xFFFFFFFF, 0, 0}));
}

TEST_F(UMLCompositeAction, BlobHoldsOrderValuesThenRecordsAndBothOrdersAtZeroLoadBoth)
{
    Doc<KDSymbolUMLCompositeAction> d(27);
    d.Sync();
    const std::vector<unsigned char> blob = Blob(*d.s);
    // The two order values come first, then the two records. The loader can therefore know each
    // compartment's place before it reads the compartment.
    EXPECT_EQ(ChunkIds(blob), (std::vector<uint16_t>{0x8001, 0x8011, 0x8000, 0x8010}));
    Doc<KDSymbolUMLCompositeAction> back(27, blob);
    ASSERT_NE(back.s, nullptr);
    EXPECT_EQ(Children(*back.s), (std::vector<KDObject*>{back.s->pAction, back.s->pState}));
    EXPECT_EQ(TextOf(back.s->pState), "State");
    ASSERT_NE(back.s->pAction->pStroke, nullptr);
    EXPECT_FLOAT_EQ(back.s->pAction->pStroke->fWidth, 0.1f);
    for (uint16_t zeroed : {uint16_t(0x8001), uint16_t(0x8011)}) {
        SCOPED_TRACE(zeroed);
        // Sets each integer chunk to 0 and copies the others unchanged. The first pass uses it to
        // clear both order values; the second clears 0x8011 alone.
        const GraphEdit both = [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
            c.type == kLSDFTypeInt ? w.WriteInt(c.id, 0) : GraphPutChunk(w, c);
        };
        Doc<KDSymbolUMLCompositeAction> z(27, GraphEditedBlob(blob, zeroed == 0x8001 ? both : GraphSetInt(0x8011, 0)));
        ASSERT_NE(z.s, nullptr);
        const std::vector<KDObject*> kids = Children(*z.s);
        ASSERT_EQ(kids.size(), 2u);
        // Two children with the same order value must not push each other out of the list. Which
        // of them comes first is left open; only that each is linked once is checked.
        EXPECT_EQ(std::count(kids.begin(), kids.end(), z.s->pState), 1);
        EXPECT_EQ(std::count(kids.begin(), kids.end(), z.s->pAction), 1);
        GraphExpectChildrenOnce(*z.s);
    }
}

// --- Stored blobs ---

using UMLLifelineBlobs = PathKindTest;

TEST_F(UMLLifelineBlobs, DamagedBlobsLinkEveryChildOnceAndReadBackTheSame)
{
    struct Case {
        const char* what;
        GraphEdit edit;
    };
    // Not each edit touches each kind. A lifeline's blob holds just 0x8000 and 0x8050 and the
    // Actor's just 0x8000, so the rows on order values matter for Composite Action.
    const Case cases[] = {
        {"intact", GraphKeepAll()},
        {"every record missing", GraphDropIds({0x8000, 0x8010, 0x8050})},
        {"the first record missing", GraphDropIds({0x8000})},
        {"order values under 4 bytes", GraphEmptyScalars()},
        {"an order value past the slots", GraphSetInt(0x8011, 2)},
        {"a negative order value", GraphSetInt(0x8001, -1)},
        {"records twice",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             GraphPutChunk(w, c);
             // Order values are written once and the records twice, so a loader that linked a
             // child for each record it met would end up with too many.
             if (c.type != kLSDFTypeInt) GraphPutChunk(w, c);
         }},
        {"unknown chunks",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             w.WriteInt(0x7777, 5);
             GraphPutChunk(w, c);
             w.WriteString(0x8003, "surplus");
         }},
    };
    for (unsigned index : kComposites) {
        Doc<KDSymbol> plain(index);
        plain.Sync();
        const std::vector<unsigned char> blob = Blob(*plain.symbol);
        const size_t children = Children(*plain.symbol).size();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(index) + " " + c.what);
            Doc<KDSymbol> d(index, GraphEditedBlob(blob, c.edit));
            ASSERT_NE(d.symbol, nullptr);
            GraphExpectChildrenOnce(*d.symbol);
            // A missing record must still leave a bare child in its slot and a doubled one must
            // not add another, so the count equals that of an undamaged composite.
            EXPECT_EQ(Children(*d.symbol).size(), children);
            d.Sync();
            ASSERT_EQ(d.nodes.size(), children + 1);
            RecordingPainter painter;
            for (KDFigureNode* n : d.nodes) {
                ASSERT_NE(n, nullptr);
                n->Paint(painter, Mat2<float>(), nullptr);
                (void)n->ComputeSceneBounds();
            }
            // The result is not compared with the undamaged blob, which it need not match. What is
            // required is that one load repairs the damage for good: saving, loading and saving
            // again gives the same bytes.
            const std::vector<unsigned char> again = Blob(*d.symbol);
            Doc<KDSymbol> twice(index, again);
            ASSERT_NE(twice.symbol, nullptr);
            EXPECT_TRUE(Blob(*twice.symbol) == again);
        }
    }
}

// --- Files ---

using UMLLifelineFiles = CatalogueFiles;

TEST_F(UMLLifelineFiles, EveryKindSurvivesSaveAndLoad)
{
    std::vector<const PathKindExpect*> kinds;
    // The pointers stay valid because Kinds() returns a table that lives as long as the program.
    for (const PathKindExpect& k : Kinds()) kinds.push_back(&k);
    ExpectKindsSurviveSaveAndLoad(kinds);
}

TEST_F(UMLLifelineFiles, RemovedDefaultTextsStayRemovedOverTwoRounds)
{
    struct Case {
        const char* what;
        unsigned index;
        // Finds the child whose text goes, in the symbol created here as well as in each one
        // loaded later, so it must go by list position and not by a stored pointer.
        std::function<KDSymbol*(KDSymbol&)> child;  // whose text goes
        bool emptied;
    };
    auto first = [](KDSymbol& s) { return static_cast<KDSymbol*>(s.pFirstChild); };
    // For a lifeline this is the head, since the line comes first; for Composite Action it is the
    // state, since the action comes first. The Actor has one child and uses the function above.
    auto second = [](KDSymbol& s) { return static_cast<KDSymbol*>(s.pFirstChild->pNextSibling); };
    const Case cases[] = {
        {"actor name removed", 9, first, false},
        {"actor name emptied", 9, first, true},
        {"lifeline header removed", 20, second, false},
        {"lifeline header emptied", 20, second, true},
        {"action removed", 27, first, false},
        {"state emptied", 27, second, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KDDocumentManager doc;
        KDSymbol* s = Kind(c.index)->CreateSymbol();
        KDSymbol* child = c.child(*s);
        ASSERT_NE(child->pText, nullptr);
        // The two ways a user's text can be gone: a text object of length 0, or no text object.
        // The pointer is cleared after the delete so that saving and the destructor do not touch
        // freed memory.
        if (c.emptied) {
            child->pText->AlterText(0, child->pText->GetStringLength(), "");
        } else {
            delete child->pText;
            child->pText = nullptr;
        }
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
        std::string path = Path("first.vgd");
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
        // Round 0 loads the first file and writes the second; round 1 loads the second and writes
        // the third. A default text brought back only by the second save would show in round 1.
        for (int round = 0; round < 2; ++round) {
            KDDocumentManager loaded;
            ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
            ASSERT_NE(loaded.pFirstChild, nullptr);
            KDSymbol& back = *static_cast<KDSymbol*>(loaded.pFirstChild);
            // TextOf returns an empty string both for a missing text and for an empty one, so
            // either form passes. A returned default such as "Actor" or "Object" fails.
            EXPECT_EQ(TextOf(c.child(back)), "");
            path = Path(round ? "third.vgd" : "second.vgd");
            ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &loaded, nullptr));
        }
    }
}

// --- In the main window ---

using UMLLifelineUserPath = CatalogueUserPath;

// In two boards: the lifelines are tall.
TEST_F(UMLLifelineUserPath, EveryKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(2, {9, 20, 21, 22}, "uml-lifeline");
}

// Together with the four kinds above, these five make up the nine of kAllKinds.
TEST_F(UMLLifelineUserPath, TheOtherLifelinesActivationDestructionAndCompositeAction)
{
    ExpectUserPath(2, {23, 24, 25, 26, 27}, "uml-lifeline-more");
}
