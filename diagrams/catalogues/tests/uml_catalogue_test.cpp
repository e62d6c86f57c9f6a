// The UML Diagram catalogue's frame and its first four kinds: the registry's entries and child
// factories, the named anchor sets, the text compartments that fit their height to their text,
// Class and Template stacking their compartments below a fixed top edge, Object and Object With
// Attributes, the handle masks, the lifeline header text, the stored blobs (damaged ones
// included), the kept fuzz inputs and the palette icons. Heights come from the measured text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "catalogues/symbol_dfd.h"
#include "catalogues/symbol_er.h"
#include "catalogues/symbol_uml.h"
#include "blob_fixture.h"
#include "composite_doc_fixture.h"
#include "uml_fixture.h"
#include "connector.h"
#include "catalogue_checks.h"
#include "handles_fixture.h"
#include "documentfile.h"
#include "operationtypes.h"
#include "stroke.h"

#include "../../tests/editfiguretest.h"

namespace {

using A = KDAnchor;

// --- What each kind must be ---

// The height Object's own text is laid out to at its default width.
float ObjectTextHeight()
{
    // Builds the default text of Object again and lays it out at 39, the text width at a half
    // width of 20 (2 * 20 - 1). Measuring it here lets the expected height follow the fonts of the
    // machine that runs the test.
    LRichTextArea text;
    text.AlterText(0, 0, "Object");
    text.SetFontSize(14, 0, LRichTextArea::kEnd);
    text.SetUnderline(true, 0, LRichTextArea::kEnd);
    text.FindSegments(39, 0);
    return text.GetHeight();
}

const std::vector<PathKindExpect>& Kinds()
{
    // The lambda runs once, at the first call, as the row of Object needs a measured height. The
    // vector then stays put, so pointers to its rows remain valid in EveryKindSurvivesSaveAndLoad.
    static const std::vector<PathKindExpect> kinds = [] {
        const std::vector<A> nine(kKDAnchorSet9, kKDAnchorSet9 + 9);
        const std::vector<A> twelve(kKDTwelvePointAnchors, kKDTwelvePointAnchors + 12);
        // A box is its text plus 0.5 above and below, so half its height is half the text's plus
        // 0.5: a text 6 high would give 3.5.
        const float objectH = ObjectTextHeight() / 2 + 0.5f;
        // Object alone is expected at its measured height from the start. The other three begin at
        // a half height of 10 whatever their text, and take the height of their compartments when
        // the document is first synchronised.
        return std::vector<PathKindExpect>{
            {2, 0, "Object", 20, objectH, nine, kExpectOwnStyle,
             LBoundingBox2T<float>(-19.5f, -std::max(0.0f, objectH - 0.5f), 19.5f, std::max(0.0f, objectH - 0.5f)),
             {}, nullptr, nullptr, true},
            {2, 1, "Object With Attributes", 20, 10, twelve, 0, LBoundingBox2T<float>(-19.5f, -9.5f, 19.5f, 9.5f), {},
             nullptr, nullptr, true},
            {2, 2, "Class", 26, 10, twelve, 0, LBoundingBox2T<float>(-25.5f, -9.5f, 25.5f, 9.5f), {}, nullptr, nullptr,
             true},
            {2, 3, "Template", 26, 10, twelve, 0, LBoundingBox2T<float>(-25.5f, -9.5f, 25.5f, 9.5f), {}, nullptr,
             nullptr, true},
        };
    }();
    return kinds;
}

struct ChildKind {
    const char* name;
    // A function rather than the factory itself, so that the factory is asked for while a test
    // runs and not during the initialisation of this static table. It also lets a test call it
    // twice and compare the results.
    KDSymbolFactory* (*factory)();
    unsigned mask;
};
const ChildKind kChildKinds[] = {
    {"UML Name Field", GetUMLNameFactory, 0},
    {"UML Field", GetUMLFieldFactory, 0},
    {"UML Child", GetUMLChildFactory, 0x18},
    {"UML Parameter Field", GetUMLParametersFactory, 0x10},
};

// --- Measuring ---

// The height a copy of the symbol's text is laid out to at a width, measured apart from the
// symbol.
float MeasuredHeight(const KDSymbol& s, float width)
{
    // Works on a copy, so that measuring does not disturb the layout under test. The symbol must
    // have a text, since the pointer is followed unchecked.
    LRichTextArea copy(*s.pText);
    // Forces the copy to be broken into lines again at the given width, instead of relying on a
    // layout copied from the original.
    copy.layoutStale = true;
    copy.FindSegments(width, 0);
    return copy.GetHeight();
}

// The same text with more appended, measured the same way.
float MeasuredHeightWith(const KDSymbol& s, const char* more, float width)
{
    // Subtracting MeasuredHeight from this at the same width gives the height the extra text adds,
    // which the tests use as the expected growth. The symbol's own text stays as it is.
    LRichTextArea copy(*s.pText);
    copy.AlterText(copy.GetStringLength(), 0, more);
    copy.layoutStale = true;
    copy.FindSegments(width, 0);
    return copy.GetHeight();
}

// The text box width of a compartment at its half-width.
float BoxWidth(const KDSymbol& s)
{
    // The text keeps 0.5 from either side of the box: a half width of 26 gives 51 and one of 20
    // gives 39, the widths written out in the tests below.
    return 2 * s.vHalfSize.x - 1;
}

// A point of the document in the symbol's own frame.
Vec2<float> Local(const KDSymbol& s, const Vec2<float>& p)
{
    return s.GetFigureMatrix().InverseTransform(p);
}

// Holds for a symbol that is not rotated, as it ignores the rotation. Tests that rotate use At and
// Local instead, which go through the figure matrix.
float TopY(const KDSymbol& s)
{
    return s.vPosition.y - s.vHalfSize.y;
}

float BottomY(const KDSymbol& s)
{
    return s.vPosition.y + s.vHalfSize.y;
}

// What the editor's text edit does to a symbol's text: characters appended, layout asked for.
void AppendText(KDSymbol& s, const char* more)
{
    s.pText->AlterText(s.pText->GetStringLength(), 0, more);
    // Changing the text directly tells the symbol nothing, so both flags and the stale bounds are
    // set by hand. The new height appears after the next layout: a Sync, an UpdateDocument or a
    // call of LayoutText.
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
    s.bTextBoundsStale = true;
}

// A symbol made elsewhere (read from a stream), for a document to take.
struct Made {
    // A type of its own selects the UMLDoc constructor that takes over a finished symbol, as
    // opposed to the one that makes a new symbol from an index.
    KDSymbol* symbol;
};

// A composite of the catalogue in a document of its own, seen as Symbol.
template <class Symbol>
struct UMLDoc : CompositeObject {
    // Makes the kind with the given index and puts it at (40, 30) unless told otherwise, the
    // centre from which several tests count their expected top edge. s is null if the symbol is
    // not of the type asked for, so tests assert it before use.
    explicit UMLDoc(unsigned index, Vec2<float> at = Vec2<float>(40, 30)) : CompositeObject(Kind(index))
    {
        s = dynamic_cast<Symbol*>(symbol);
        if (symbol) symbol->vPosition = at;
    }
    // The base is given no factory, and the symbol read from elsewhere is appended to the
    // document, which then owns it. A failed read arrives as null and leaves both symbol and s
    // null, for the caller to check.
    explicit UMLDoc(Made made_) : CompositeObject(nullptr)
    {
        KDSymbol* made = made_.symbol;
        symbol = made;
        s = dynamic_cast<Symbol*>(made);
        if (!made) return;
        KDObject* o = made;
        doc.Append(&o, 1, nullptr);
    }
    Symbol* s = nullptr;  // owned by the document
};

// The composite's child list is exactly these, in this order, numbered along it.
void ExpectChildren(const KDObject& o, const std::vector<KDObject*>& expected)
{
    EXPECT_EQ(Children(o), expected);
    GraphExpectChildrenOnce(o);
}

}  // namespace

using UMLCatalogue = PathKindTest;

// --- The registry ---

TEST_F(UMLCatalogue, RegistryHoldsEveryKind)
{
    ASSERT_EQ(KDSymbolLibrary::GetFactoryCount(2), 34u);
    const char* const names[] = {"Object", "Object With Attributes", "Class", "Template"};
    for (unsigned i = 0; i < 34; ++i) {
        SCOPED_TRACE(i);
        KDSymbolFactory* f = Kind(i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetCatalogueIndex(), 2u);
        EXPECT_EQ(f->GetIndexInCatalogue(), i);
        EXPECT_NE(kKDUMLKinds[i].make, nullptr);
        // A null result shows that the factory is a real one and not the placeholder type; the ER
        // and data-flow catalogues get the same check further down.
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(f), nullptr);
        EXPECT_STREQ(f->GetName(), kKDUMLKinds[i].name);
        // The first four names are spelled out here, apart from the table, so a slip in the table
        // itself is noticed for them.
        if (i < 4) {
            EXPECT_STREQ(f->GetName(), names[i]);
        }
    }
    EXPECT_STREQ(kKDUMLKinds[33].name, "Option Loop");
    // The ER and data-flow kinds are all built.
    for (unsigned c : {3u, 4u}) {
        for (unsigned i = 0; i < KDSymbolLibrary::GetFactoryCount(c); ++i) {
            SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(i));
            EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(KDSymbolLibrary::GetFactory(c, i)), nullptr);
        }
    }
    EXPECT_EQ(KDSymbolLibrary::GetFactoryCount(3), 8u);
    EXPECT_EQ(KDSymbolLibrary::GetFactoryCount(4), 13u);
    EXPECT_STREQ(kKDERKinds[5].name, "Multivalued Attribute");
    EXPECT_STREQ(kKDDFDKinds[8].name, "Data store 3");
    // One past the last index must give null: the valid ones run to 33, 7 and 12.
    EXPECT_EQ(KDMakeUMLFactory(34), nullptr);
    EXPECT_EQ(KDMakeERFactory(8), nullptr);
    EXPECT_EQ(KDMakeDFDFactory(13), nullptr);
}

TEST_F(UMLCatalogue, ChildFactoriesAreSinglesOutsideTheCatalogue)
{
    for (const ChildKind& c : kChildKinds) {
        SCOPED_TRACE(c.name);
        KDSymbolFactory* f = c.factory();
        ASSERT_NE(f, nullptr);
        // Asking again must return the same object, since the factory's address is what identifies
        // a child kind.
        EXPECT_EQ(c.factory(), f);
        EXPECT_STREQ(f->GetName(), c.name);
        EXPECT_EQ(f->GetCatalogueIndex(), 2u);
        // Both child and Class report catalogue 2 and index 2, so these numbers cannot tell a
        // child kind from Class. That is why the loop below compares pointers with each factory in
        // the catalogue.
        EXPECT_EQ(f->GetIndexInCatalogue(), 2u);
        PathKindObject o(f);
        ASSERT_NE(o.symbol, nullptr);
        ASSERT_NE(o.node, nullptr);
        EXPECT_EQ(o.symbol->GetFactory(), f);
        EXPECT_TRUE(o.node->textVisible);
        EXPECT_EQ(o.symbol->GetAnchorCount(), 0u);
        // A fresh child is a bare box of half size 1 by 1, with no text and no stroke; whatever
        // else a compartment shows is given to it by its composite.
        EXPECT_EQ(o.symbol->vHalfSize, Vec2<float>(1, 1));
        EXPECT_EQ(o.symbol->pText, nullptr);
        EXPECT_EQ(o.symbol->pStroke, nullptr);
        // No catalogue lists a child kind.
        for (unsigned i = 0; i < 34; ++i) EXPECT_NE(Kind(i), f);
    }
}

TEST_F(UMLCatalogue, NamedAnchorSetsHoldTheirAnchorsInOrder)
{
    struct Set {
        const char* name;
        const KDAnchor* anchors;
        unsigned count;
        std::vector<A> expected;
    };
    // The order within a set matters as much as the values, because a connector is attached by an
    // anchor's index. Index 7, for example, is the middle of the left side in both the nine-point
    // and the twelve-point set, and ConnectorsFollowTheAnchorsOfAGrowingBox relies on that.
    const Set sets[] = {
        {"nine-point", kKDAnchorSet9, 9,
         {{0, 0, 15}, {-1, -1, 5}, {-1, 1, 9}, {1, -1, 6}, {1, 1, 10}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}}},
        {"five-point", kKDPathKindCentreAnchors, 5, {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}}},
        {"twelve-point", kKDTwelvePointAnchors, 12,
         {{-0.5f, -1, 4}, {0, -1, 4}, {0.5f, -1, 4}, {-0.5f, 1, 8}, {0, 1, 8}, {0.5f, 1, 8}, {-1, -0.5f, 1},
          {-1, 0, 1}, {-1, 0.5f, 1}, {1, -0.5f, 2}, {1, 0, 2}, {1, 0.5f, 2}}},
        {"four-point circle", kKDCircleAnchors, 4, {{0, 1, 8}, {0, -1, 4}, {1, 0, 2}, {-1, 0, 1}}},
        {"four-point edge", kKDPathKindSideAnchors, 4, {{0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}}},
        {"six-point", kKDAnchorSet8, 6, {{-1, -1, 5}, {-1, 1, 9}, {1, -1, 6}, {1, 1, 10}, {0, -1, 4}, {0, 1, 8}}},
        {"figure-head", kKDFigureHeadAnchors, 4, {{-1, 0, 1}, {1, 0, 2}, {-0.55f, -1, 5}, {-0.55f, 1, 9}}},
    };
    for (const Set& set : sets) {
        SCOPED_TRACE(set.name);
        // Asserted, because the loop runs to the set's count and would read past the expected list
        // if the two differed.
        ASSERT_EQ(set.count, set.expected.size());
        for (unsigned i = 0; i < set.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(set.anchors[i].position, set.expected[i].position);
            EXPECT_EQ(set.anchors[i].direction, set.expected[i].direction);
        }
    }
}

TEST_F(UMLCatalogue, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    for (const PathKindExpect& k : Kinds()) ExpectKindDefaults(k);
}

TEST_F(UMLCatalogue, BoundsCoverEveryPaintedPixel)
{
    // Object is a single symbol with its own text and takes the plain check. The kinds from 1 to 3
    // are composites whose children paint as well, so they go through the composite one; the child
    // kinds are checked standing alone.
    ExpectBoundsCoverPaint(Kinds()[0]);
    for (unsigned i = 1; i < 4; ++i) ExpectCompositeBoundsCoverPaint(KindName(Kinds()[i]), Kind(i));
    for (const ChildKind& c : kChildKinds) ExpectBoundsCoverPaint(c.name, c.factory());
}

TEST_F(UMLCatalogue, LabelIsPaintedOncePerPaint)
{
    ExpectOneTextPaint(Kinds()[0]);
    for (unsigned i = 1; i < 4; ++i) ExpectCompositeOneTextPaint(KindName(Kinds()[i]), Kind(i));
    for (const ChildKind& c : kChildKinds) ExpectOneTextPaint(c.name, c.factory());
}

TEST_F(UMLCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("UMLCatalogue.IconsMatchTheirReferences", [](bool dark) {
        ExpectIconSheetsMatch(2, 34, "uml", dark);
    });
}

// --- Handle masks and text editing ---

namespace {

// Puts its own hooks into the global operation factory for as long as it lives, and notes which
// operation a node asks for and with which mask. The hooks capture nothing and find the recorder
// through the static pointer, so there can be one at a time: a nested one would clear the pointer
// on its way out.
struct MaskRecorder {
    // The old factory is copied before either hook is replaced, so that the destructor can put it
    // back for the tests that follow.
    MaskRecorder() : saved(gKDFigureOperationFactory)
    {
        current = this;
        gKDFigureOperationFactory.editFigure = [](KDNode*, unsigned mask) -> KDOperation* {
            current->masks.push_back(mask);
            // Without an operation to return, CreateEditOperation gives null, which the test below
            // expects; nothing has to be freed.
            return nullptr;
        };
        gKDFigureOperationFactory.selectFigure = [](KDNode*) -> KDOperation* {
            ++current->selects;
            return nullptr;
        };
    }
    ~MaskRecorder()
    {
        gKDFigureOperationFactory = saved;
        current = nullptr;
    }
    KDFigureOperationFactory saved;
    std::vector<unsigned> masks;
    int selects = 0;
    static MaskRecorder* current;
};
MaskRecorder* MaskRecorder::current = nullptr;

}  // namespace

TEST_F(UMLCatalogue, NodesGiveTheirMasksAndSelectOnlyWhenLocked)
{
    struct Case {
        const char* what;
        KDSymbolFactory* factory;
        unsigned mask;
        bool textEditable;
    };
    // The three composites are not text editable themselves, because their texts belong to their
    // compartments; Object and the child kinds hold a text of their own.
    const Case cases[] = {
        {"Object", Kind(0), 0x718, true},
        {"Object With Attributes", Kind(1), 0x718, false},
        {"Class", Kind(2), 0x718, false},
        {"Template", Kind(3), 0x718, false},
        {"UML Name Field", GetUMLNameFactory(), 0, true},
        {"UML Field", GetUMLFieldFactory(), 0, true},
        {"UML Child", GetUMLChildFactory(), 0x18, true},
        {"UML Parameter Field", GetUMLParametersFactory(), 0x10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(c.factory);
        ASSERT_NE(o.node, nullptr);
        EXPECT_EQ(o.node->IsTextEditable(), c.textEditable);
        MaskRecorder recorder;
        EXPECT_EQ(o.node->CreateEditOperation(), nullptr);
        ASSERT_EQ(recorder.masks, std::vector<unsigned>{c.mask});
        EXPECT_EQ(recorder.selects, 0);
        // From here the same node must ask for a selection instead: the list of masks stays at one
        // entry, and the count of selections goes from 0 to 1.
        o.symbol->bLocked = true;
        EXPECT_EQ(o.node->CreateEditOperation(), nullptr);
        EXPECT_EQ(recorder.masks.size(), 1u);
        EXPECT_EQ(recorder.selects, 1);
    }
    // The children of a placed composite get theirs the same way, locked or not.
    UMLDoc<KDSymbolUMLTemplate> t(3);
    t.Sync();
    // Starts at 1 because entry 0 is the Template itself. The recorder is new in every round, so
    // the counts belong to one child.
    for (size_t i = 1; i < t.nodes.size(); ++i) {
        MaskRecorder recorder;
        t.Objects()[i]->bLocked = true;
        (void)t.nodes[i]->CreateEditOperation();
        EXPECT_TRUE(recorder.masks.empty());
        EXPECT_EQ(recorder.selects, 1);
    }
}

TEST_F(UMLCatalogue, RealOperationsHonourTheMask)
{
    // Without the editor's factory the node makes the operations itself.
    const KDFigureOperationFactory saved = gKDFigureOperationFactory;
    // An empty factory has no hooks, which makes the node build the real operations. They have no
    // other owner here, so the test deletes each one, and at the end it puts the saved factory
    // back.
    gKDFigureOperationFactory = KDFigureOperationFactory();
    PathKindObject o(Kind(2));
    KDOperation* op = o.node->CreateEditOperation();
    ASSERT_NE(op, nullptr);
    // Asserted before the static_cast below, which is valid for an edit operation alone.
    ASSERT_EQ(op->GetOperationType(), kKDOperationEditFigure);
    EXPECT_EQ(static_cast<EditFigureOperation*>(op)->handles.handleMask, 0x718u);
    delete op;
    o.symbol->bLocked = true;
    op = o.node->CreateEditOperation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetOperationType(), kKDOperationSelectFigure);
    delete op;
    gKDFigureOperationFactory = saved;
}

// --- Lifeline header text ---

TEST_F(UMLCatalogue, LifeLineTextPaintsTheTextAloneAndNothingWithoutIt)
{
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 10, 20);
    RecordingPainter none;
    // Two cases share this painter, a null symbol and a symbol without text; neither may record a
    // single call.
    KDDrawUMLLifeLineText(none, view, nullptr);
    PathKindObject o(GetUMLFieldFactory());
    o.symbol->vPosition = Vec2<float>(30, 40);
    // The rotation makes the off-diagonal terms of the matrix differ from zero, so the comparison
    // further down would notice a transform that left the rotation out.
    Rotate(*o.symbol, 30);
    KDDrawUMLLifeLineText(none, view, o.symbol);
    EXPECT_TRUE(none.calls.empty());
    PathKindSetText(*o.symbol, "header");
    // Stroke and fill are set on purpose: the counts of DrawPath and FillPath at the end must
    // still be 0, as nothing but the text is to be drawn.
    o.symbol->pStroke = PathKindStroke(1);
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    RecordingPainter text;
    KDDrawUMLLifeLineText(text, view, o.symbol);
    ASSERT_FALSE(text.calls.empty());
    EXPECT_EQ(text.calls[0].what, "TransformReset");
    // The symbol's own matrix applies first and the view second, so the text lands where the
    // figure stands in the window.
    const LMatrix<float> expected = o.symbol->GetFigureMatrix().Multiply(view).ToLMatrix();
    EXPECT_FLOAT_EQ(text.calls[0].transform.m00, expected.m00);
    EXPECT_FLOAT_EQ(text.calls[0].transform.m01, expected.m01);
    EXPECT_FLOAT_EQ(text.calls[0].transform.m30, expected.m30);
    EXPECT_FLOAT_EQ(text.calls[0].transform.m31, expected.m31);
    RecordingPainter alone;
    // Painting the text directly gives the number of DrawText calls to expect, whatever the number
    // of lines or runs. The check for more than zero keeps two empty recordings from passing as
    // equal.
    o.symbol->pText->Paint(alone, o.symbol->GetTextBoundsWithRotation());
    EXPECT_EQ(text.Count("DrawText"), alone.Count("DrawText"));
    EXPECT_GT(text.Count("DrawText"), 0);
    EXPECT_EQ(text.Count("DrawPath") + text.Count("FillPath"), 0);
}

// --- Text compartments ---

using UMLCompartments = PathKindTest;

TEST_F(UMLCompartments, HeightFollowsTheText)
{
    struct Case {
        const char* what;
        KDSymbolFactory* (*factory)();
        float extra;  // for a name
        const char* text;
        bool parented;
    };
    const Case cases[] = {
        {"field without text", GetUMLFieldFactory, 0, nullptr, true},
        {"parameters without text", GetUMLParametersFactory, 0, nullptr, true},
        {"child without text", GetUMLChildFactory, 0, nullptr, false},
        {"name without text", GetUMLNameFactory, 0, nullptr, true},
        {"name without text, extra 0.5", GetUMLNameFactory, 0.5f, nullptr, true},
        {"name without text, extra 3", GetUMLNameFactory, 3, nullptr, true},
        {"field", GetUMLFieldFactory, 0, "Attribute", true},
        {"field of two lines", GetUMLFieldFactory, 0, "Attribute\nsecond", true},
        {"field without a parent", GetUMLFieldFactory, 0, "Attribute", false},
        {"parameters", GetUMLParametersFactory, 0, "T, U", true},
        {"child", GetUMLChildFactory, 0, "t = 5 s", false},
        {"name", GetUMLNameFactory, 0, "Class", true},
        {"name, extra 0.5", GetUMLNameFactory, 0.5f, "Class", true},
        {"name of two lines, extra 0.5", GetUMLNameFactory, 0.5f, "Class\nof two", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathKindObject o(c.factory());
        KDSymbol& s = *o.symbol;
        KDSymbolUMLName* name = dynamic_cast<KDSymbolUMLName*>(&s);
        // The extra height exists on a name alone; for the other kinds the cast gives null and the
        // extra stays out of the sum.
        if (name) name->fExtraHeight = c.extra;
        // The half height of 7 fits none of the expected results by design of the formula; it
        // serves as a known start, with the top edge at 4 - 7 = -3.
        s.vHalfSize = Vec2<float>(20, 7);
        s.vPosition = Vec2<float>(3, 4);
        if (c.text) PathKindSetText(s, c.text);
        PathKindObject holder(Kind(2));
        if (c.parented) KDCompositeAdopt(*holder.symbol, &s, false);
        // Cleared after the adoption and the setting of the text, so that a flag found later was
        // set by LayoutText.
        holder.symbol->nStates = 0;
        s.nStates = 0;
        s.LayoutText();
        // A compartment without text counts as 2 high, so its half height is 2 / 2 + 0.5 = 1.5.
        // With an extra of 3 it becomes (3 + 2) / 2 + 0.5 = 3.
        const float t = c.text ? MeasuredHeight(s, 39) : 2;
        const float e = name ? c.extra : 0;
        // The box holds the extra height, the text and a margin of 0.5 above and below; the width
        // stays as it was.
        EXPECT_NEAR(s.vHalfSize.y, (e + t) / 2 + 0.5f, 1e-4);
        EXPECT_FLOAT_EQ(s.vHalfSize.x, 20);
        if (!c.text) {
            EXPECT_NEAR(s.vHalfSize.y, e > 0 ? (e + 2) / 2 + 0.5f : 1.5f, 1e-6);
        }
        if (name && c.text && c.extra == 0.5f) {
            // The name is t + 1.5 high, its text 1 below its top edge.
            EXPECT_NEAR(2 * s.vHalfSize.y, t + 1.5f, 1e-4);
            EXPECT_NEAR(s.GetTextBounds().top, -s.vHalfSize.y + 1, 1e-4);
        }
        if (c.text) {
            // The text just fits, with 0.5 of margin under it.
            EXPECT_NEAR(s.GetTextBounds().bottom - s.GetTextBounds().top, t, 1e-4);
            EXPECT_NEAR(s.GetTextBounds().bottom, s.vHalfSize.y - 0.5f, 1e-3);
        }
        // The two behaviours differ because a UML Child stands by itself, so it has to move its
        // centre to hold its top edge. A compartment is placed by its composite and just asks it
        // for a new layout.
        if (c.factory == GetUMLChildFactory) {
            // A child marks itself and keeps its top edge.
            EXPECT_NE(s.nStates & kKDStateChanged, 0u);
            EXPECT_NEAR(s.vPosition.y - s.vHalfSize.y, 4 - 7, 1e-4);
        } else {
            EXPECT_EQ(s.nStates, 0u) << "a compartment marks its parent, never itself";
            EXPECT_EQ(s.vPosition, Vec2<float>(3, 4));
            // Holds both ways: the holder is marked if it is the parent, and stays unmarked if the
            // compartment has none.
            EXPECT_EQ((holder.symbol->nStates & kKDStateChanged) != 0, c.parented);
        }
        // The case's object owns the compartment, not the holder.
        KDObject* compartment = &s;
        if (c.parented) holder.symbol->DetachChildren(&compartment, 1);
    }
}

TEST_F(UMLCompartments, ARotatedChildGrowsStraightDownInDocumentCoordinates)
{
    PathKindObject o(GetUMLChildFactory());
    KDSymbol& s = *o.symbol;
    s.vHalfSize = Vec2<float>(15, 5);
    s.vPosition = Vec2<float>(10, 20);
    Rotate(s, 30);
    PathKindSetText(s, "one");
    const Vec2<float> before = s.vPosition;
    const float h = s.vHalfSize.y;
    // The half height grows by half of what the two added lines take. The width of 29 is the text
    // width at a half width of 15.
    const float grow = (MeasuredHeightWith(s, "\ntwo\nthree", 29) - MeasuredHeight(s, 29)) / 2;
    // Makes sure the added lines really change the height, as the checks below would say little
    // about a growth near 0.
    ASSERT_GT(grow, 1);
    AppendText(s, "\ntwo\nthree");
    s.LayoutText();
    EXPECT_NEAR(s.vHalfSize.y - h, grow, 1e-3);
    // In spite of the rotation by 30 degrees the centre moves straight down the document, by
    // exactly the growth in half height. Growth along the symbol's own axis would change x too.
    EXPECT_FLOAT_EQ(s.vPosition.x, before.x);
    EXPECT_NEAR(s.vPosition.y - before.y, grow, 1e-3);
}

// --- Class ---

using UMLClassTest = PathKindTest;

TEST_F(UMLClassTest, NewClassStacksItsCompartmentsDownFromItsTopEdge)
{
    // The assertion that follows also covers a factory that makes some other type: s would be null
    // then.
    UMLDoc<KDSymbolUMLClass> d(2);
    ASSERT_NE(d.s, nullptr);
    KDSymbolUMLClass& c = *d.s;
    // Operations first: each compartment went to the head of the list.
    ExpectChildren(c, {c.pOperations, c.pAttributes, c.pName});
    EXPECT_EQ(TextOf(c.pName), "Class");
    EXPECT_EQ(TextOf(c.pAttributes), "Attribute");
    EXPECT_EQ(TextOf(c.pOperations), "Operation");
    EXPECT_EQ(c.pName->pText->GetStateIndependent(0).bold, 1);
    EXPECT_EQ(c.pName->pText->verticalAlignment, LAlignmentYTop);
    EXPECT_EQ(c.pAttributes->pText->horizontalAlignment, LAlignmentXLeft);
    for (KDSymbol* part : {static_cast<KDSymbol*>(c.pName), static_cast<KDSymbol*>(c.pAttributes),
                           static_cast<KDSymbol*>(c.pOperations)}) {
        ASSERT_NE(part->pStroke, nullptr);
        EXPECT_FLOAT_EQ(part->pStroke->fWidth, 0.2f);
        EXPECT_EQ(part->pFillBrush, nullptr);
    }

    d.Sync();
    // The height has been refitted to the texts by now, but the top edge is still at 30 - 10 = 20,
    // where the default half height of 10 had put it. The centre has moved instead.
    EXPECT_NEAR(TopY(c), 30 - 10, 1e-4) << "10 above the initial centre";
    float sum = 0;
    // Runs down the stack: each compartment must begin where the one before ended, in the order
    // name, attributes, operations, the reverse of the child list.
    float y = TopY(c);
    for (KDSymbol* part : {static_cast<KDSymbol*>(c.pName), static_cast<KDSymbol*>(c.pAttributes),
                           static_cast<KDSymbol*>(c.pOperations)}) {
        SCOPED_TRACE(TextOf(part));
        EXPECT_FLOAT_EQ(part->vHalfSize.x, 26);
        // 51 is the text width at a half width of 26, and the measured text gets a margin of 0.5
        // on either side.
        EXPECT_NEAR(part->vHalfSize.y, MeasuredHeight(*part, 51) / 2 + 0.5f, 1e-4);
        EXPECT_NEAR(TopY(*part), y, 1e-4);
        EXPECT_FLOAT_EQ(part->vPosition.x, c.vPosition.x);
        y = BottomY(*part);
        sum += part->vHalfSize.y;
    }
    // Half heights add up like whole ones, so the class is exactly as high as its three
    // compartments together, without gaps or overlaps.
    EXPECT_NEAR(c.vHalfSize.y, sum, 1e-4);
    EXPECT_NEAR(BottomY(c), y, 1e-4);
    EXPECT_FLOAT_EQ(c.vHalfSize.x, 26);
}

TEST_F(UMLClassTest, ALineAddedToTheAttributesMovesTheOperationsDownOneLine)
{
    UMLDoc<KDSymbolUMLClass> d(2);
    KDSymbolUMLClass& c = *d.s;
    d.Sync();
    const float top = TopY(c), bottom = BottomY(c), operations = TopY(*c.pOperations);
    const float name = c.pName->vHalfSize.y;
    // The height of one more line, measured apart from the class: the difference between the text
    // with and without it at the same width.
    const float line = MeasuredHeightWith(*c.pAttributes, "\nid: int", 51) - MeasuredHeight(*c.pAttributes, 51);
    ASSERT_GT(line, 1);
    AppendText(*c.pAttributes, "\nid: int");
    d.Sync();
    // With the top edge fixed, whatever lies below the attributes moves by the full line, while
    // the centre of the class moves by half of it.
    EXPECT_NEAR(TopY(*c.pOperations) - operations, line, 1e-3);
    EXPECT_NEAR(BottomY(c) - bottom, line, 1e-3);
    EXPECT_NEAR(TopY(c), top, 1e-4);
    EXPECT_FLOAT_EQ(c.pName->vHalfSize.y, name);
    EXPECT_NEAR(BottomY(*c.pOperations), BottomY(c), 1e-4);
}

TEST_F(UMLClassTest, ACompartmentNarrowedByItsOwnHandlesKeepsItsWidthUntilTheClassIsResized)
{
    UMLDoc<KDSymbolUMLClass> d(2);
    KDSymbolUMLClass& c = *d.s;
    d.Sync();
    Resize(*c.pAttributes, 12, c.pAttributes->vHalfSize.y);
    // After the compartment was resized by itself, the layout must keep its width of 12 and still
    // centre it, rather than stretch it to the class's 26.
    d.Sync();
    EXPECT_FLOAT_EQ(c.pAttributes->vHalfSize.x, 12);
    EXPECT_FLOAT_EQ(c.pAttributes->vPosition.x, c.vPosition.x) << "centred on the axis";
    EXPECT_FLOAT_EQ(c.pName->vHalfSize.x, 26);
    // An edit in another compartment brings on a new layout of the whole class, which must not
    // reset the narrowed width either.
    AppendText(*c.pOperations, "()");
    d.Sync();
    EXPECT_FLOAT_EQ(c.pAttributes->vHalfSize.x, 12);
    // Changing the width of the class itself, from 26 to 30, does reset them: all three
    // compartments take the new half width.
    Resize(c, 30, c.vHalfSize.y);
    d.Sync();
    EXPECT_FLOAT_EQ(c.pAttributes->vHalfSize.x, 30);
    EXPECT_FLOAT_EQ(c.pName->vHalfSize.x, 30);
    EXPECT_FLOAT_EQ(c.pOperations->vHalfSize.x, 30);
}

TEST_F(UMLClassTest, ARotatedClassKeepsItsTopEdgeAlongItsOwnAxis)
{
    UMLDoc<KDSymbolUMLClass> d(2);
    KDSymbolUMLClass& c = *d.s;
    Rotate(c, 30);
    // The middle of the top edge in document coordinates, taken before the first layout. A rotated
    // class must hold this point while its height changes, so its centre moves along its own axis
    // and not straight down.
    const Vec2<float> top = At(c, 0, -c.vHalfSize.y);
    d.Sync();
    EXPECT_NEAR(At(c, 0, -c.vHalfSize.y).x, top.x, 1e-3);
    EXPECT_NEAR(At(c, 0, -c.vHalfSize.y).y, top.y, 1e-3);
    AppendText(*c.pAttributes, "\nid: int\nname: text");
    d.Sync();
    EXPECT_NEAR(At(c, 0, -c.vHalfSize.y).x, top.x, 1e-3);
    EXPECT_NEAR(At(c, 0, -c.vHalfSize.y).y, top.y, 1e-3);
    // The stack is followed in the class's own frame, where the axis is vertical again: y starts
    // at the top edge, and each centre lies one half height below the running value.
    float y = -c.vHalfSize.y;
    for (KDSymbol* part : {static_cast<KDSymbol*>(c.pName), static_cast<KDSymbol*>(c.pAttributes),
                           static_cast<KDSymbol*>(c.pOperations)}) {
        EXPECT_FLOAT_EQ(part->rRotation.c, c.rRotation.c);
        EXPECT_FLOAT_EQ(part->rRotation.s, c.rRotation.s);
        const Vec2<float> local = Local(c, part->vPosition);
        EXPECT_NEAR(local.x, 0, 1e-3);
        EXPECT_NEAR(local.y, y + part->vHalfSize.y, 1e-3);
        y += 2 * part->vHalfSize.y;
    }
    // After the last compartment the running value has gone from the top edge to the bottom edge,
    // so nothing is left over.
    EXPECT_NEAR(y, c.vHalfSize.y, 1e-3);
}

// The real operation: the side handles resize, the height handles are not there.
using UMLHandles = CatalogueHandles<2>;

TEST_F(UMLHandles, DraggingTheRightSideOfAClassRebreaksEveryTextAndTheHeightFollows)
{
    KDSymbolUMLClass* c = Place<KDSymbolUMLClass>(2);
    const char* const longer = " with enough words to need more lines at a narrow width";
    for (KDSymbol* part : {static_cast<KDSymbol*>(c->pName), static_cast<KDSymbol*>(c->pAttributes),
                           static_cast<KDSymbol*>(c->pOperations)})
        AppendText(*part, longer);
    // Lets the editor lay the longer texts out first, so that the values kept below describe the
    // class just before the drag.
    editor->UpdateDocument();
    const float top = TopY(*c), h = c->vHalfSize.y, left = c->vPosition.x - c->vHalfSize.x;
    ASSERT_NE(Edit(c), nullptr);
    // Leftwards by 20 document units: the left edge stays, the box loses 20 of its width.
    DragHandle(Handle(*c, c->vHalfSize.x, 0), Handle(*c, c->vHalfSize.x - 20, 0));
    // The full width goes from 52 to 32, a half width of 16, and the centre moves 10 to the left
    // because the left edge holds.
    EXPECT_NEAR(c->vHalfSize.x, 16, 1e-3);
    EXPECT_NEAR(c->vPosition.x - c->vHalfSize.x, left, 1e-3);
    float sum = 0;
    for (KDSymbol* part : {static_cast<KDSymbol*>(c->pName), static_cast<KDSymbol*>(c->pAttributes),
                           static_cast<KDSymbol*>(c->pOperations)}) {
        SCOPED_TRACE(TextOf(part));
        EXPECT_FLOAT_EQ(part->vHalfSize.x, c->vHalfSize.x);
        // Shows that the text itself was broken at the new text width, 2 * 16 - 1 = 31, and not
        // just that the box became narrower.
        EXPECT_NEAR(part->pText->layoutWidth, BoxWidth(*part), 1e-3) << "broken again at the new width";
        EXPECT_NEAR(part->vHalfSize.y, MeasuredHeight(*part, BoxWidth(*part)) / 2 + 0.5f, 1e-3);
        sum += part->vHalfSize.y;
    }
    EXPECT_NEAR(c->vHalfSize.y, sum, 1e-3);
    EXPECT_GT(c->vHalfSize.y, h) << "narrower texts take more lines";
    EXPECT_NEAR(TopY(*c), top, 1e-3);

    // The bottom handle is not there: a press on it is no resize.
    const float now = c->vHalfSize.y;
    // The operation is asked for again before the second drag, and the present height is kept
    // first, as the earlier drag has already changed it.
    ASSERT_NE(Edit(c), nullptr);
    DragHandle(Handle(*c, 0, c->vHalfSize.y), Handle(*c, 0, c->vHalfSize.y + 15));
    EXPECT_NEAR(c->vHalfSize.y, now, 1e-3);
}

TEST_F(UMLHandles, ObjectSideHandlesRebreakAndRefitItsTextAndItsHeightCannotBeDragged)
{
    KDSymbolUMLObject* o = Place<KDSymbolUMLObject>(0);
    // The default text is freed and the pointer cleared before a new one is set, so the old text
    // is neither leaked nor left behind.
    delete o->pText;
    o->pText = nullptr;
    PathKindSetText(*o, "anObject : a name long enough to wrap");
    o->pText->SetFontSize(14, 0, LRichTextArea::kEnd);
    o->nStates |= kKDStateChanged | kKDStateTextChanged;
    editor->UpdateDocument();
    const float h = o->vHalfSize.y;
    EXPECT_NEAR(h, MeasuredHeight(*o, BoxWidth(*o)) / 2 + 0.5f, 1e-3);
    ASSERT_NE(Edit(o), nullptr);
    DragHandle(Handle(*o, o->vHalfSize.x, 0), Handle(*o, o->vHalfSize.x - 16, 0));
    // 40 wide less 16 leaves 24, a half width of 12; the text is then broken at 23.
    EXPECT_NEAR(o->vHalfSize.x, 12, 1e-3);
    EXPECT_NEAR(o->pText->layoutWidth, BoxWidth(*o), 1e-3);
    EXPECT_NEAR(o->vHalfSize.y, MeasuredHeight(*o, BoxWidth(*o)) / 2 + 0.5f, 1e-3);
    EXPECT_GT(o->vHalfSize.y, h);
    const float now = o->vHalfSize.y;
    ASSERT_NE(Edit(o), nullptr);
    // The top handle is tried here, the bottom one in the test for Class; a press on either place
    // must leave the height alone.
    DragHandle(Handle(*o, 0, -o->vHalfSize.y), Handle(*o, 0, -o->vHalfSize.y - 12));
    EXPECT_NEAR(o->vHalfSize.y, now, 1e-3);
}

// --- Template ---

TEST_F(UMLClassTest, TemplateParametersBoxSitsOverTheTopRightCorner)
{
    UMLDoc<KDSymbolUMLTemplate> d(3);
    ASSERT_NE(d.s, nullptr);
    KDSymbolUMLTemplate& t = *d.s;
    // The parameters come last in the child list, behind the three compartments that Class has
    // too.
    ExpectChildren(t, {t.pOperations, t.pAttributes, t.pName, t.pParameters});
    EXPECT_EQ(TextOf(t.pName), "Template");
    EXPECT_EQ(t.pName->pText->GetStateIndependent(0).bold, 1);
    EXPECT_EQ(TextOf(t.pParameters), "Parameters");
    ASSERT_NE(t.pParameters->pStroke, nullptr);
    EXPECT_EQ(t.pParameters->pStroke->nDash, kKDDashDash);
    ASSERT_NE(t.pParameters->pFillBrush, nullptr);
    EXPECT_FLOAT_EQ(t.pParameters->vHalfSize.x, 26.0f / 2 + 1);
    // Still 0 on a new Template and 0.5 after the first sync below, so both states are checked.
    EXPECT_FLOAT_EQ(t.pName->fExtraHeight, 0);

    // Rotated, so that the box has to be placed along the axes of the Template and not those of
    // the document.
    Rotate(t, 20);
    d.Sync();
    EXPECT_FLOAT_EQ(t.pName->fExtraHeight, 0.5f) << "from the first sync";
    const float e = 0.5f;
    const float nameText = MeasuredHeight(*t.pName, 51);
    // Text plus 0.5 above, 0.5 below and the extra of 0.5, which pushes the name down a little
    // under the parameters box.
    EXPECT_NEAR(2 * t.pName->vHalfSize.y, nameText + 1.5f, 1e-3);
    EXPECT_NEAR(t.pName->GetTextBounds().top, -t.pName->vHalfSize.y + 1, 1e-3);
    const KDSymbolUMLParameters& p = *t.pParameters;
    EXPECT_NEAR(p.vHalfSize.y, MeasuredHeight(p, BoxWidth(p)) / 2 + 0.5f, 1e-3);
    const Vec2<float> local = Local(t, p.vPosition);
    // A centre at x equal to its own half width means a left edge on the axis at 0. At the initial
    // half widths the box ends at 2 * 14 = 28, which is 2 past the right edge of the Template at
    // 26.
    EXPECT_NEAR(local.x, p.vHalfSize.x, 1e-3) << "its left edge on the axis";
    // The bottom edge is at e - t.vHalfSize.y in the Template's frame, so the parameters box
    // overlaps the name by 0.5.
    EXPECT_NEAR(local.y, e - t.vHalfSize.y - p.vHalfSize.y, 1e-3) << "its bottom edge e below the top edge";
    EXPECT_FLOAT_EQ(p.rRotation.s, t.rRotation.s);

    // Inside the bounds and the hit area, though outside the class box.
    KDFigureNode* node = d.nodes[0];
    const LBoundingBox2T<float> b = node->ComputeSceneBounds();
    for (const Vec2<float>& corner : {p.vPosition - p.vHalfSize, p.vPosition + p.vHalfSize}) {
        EXPECT_GE(corner.x, b.left);
        EXPECT_LE(corner.x, b.right);
        EXPECT_GE(corner.y, b.top);
        EXPECT_LE(corner.y, b.bottom);
    }
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(3, 3, 7, 9);
    // At three quarters of the parameters box's width and close to its middle in height. The
    // assertion below confirms that the point is above the Template's own box, so a hit must come
    // from the parameters.
    const Vec2<float> aboveTheBox = At(t, p.vHalfSize.x * 1.5f, -t.vHalfSize.y - p.vHalfSize.y);
    ASSERT_LT(Local(t, aboveTheBox).y, -t.vHalfSize.y);
    EXPECT_TRUE(node->TestOverlapPoint(view.Transform(aboveTheBox), view, nullptr));
    EXPECT_FALSE(node->TestOverlapPoint(view.Transform(At(t, -t.vHalfSize.x - 10, -t.vHalfSize.y - 10)), view, nullptr));
}

TEST_F(UMLClassTest, TemplateSurvivesSaveAndLoad)
{
    UMLDoc<KDSymbolUMLTemplate> d(3);
    KDSymbolUMLTemplate& t = *d.s;
    d.Sync();
    AppendText(*t.pParameters, ", U");
    AppendText(*t.pAttributes, "\nsecond");
    d.Sync();
    UMLDoc<KDSymbolUMLTemplate> back(Made{Read(3, Blob(t))});
    ASSERT_NE(back.s, nullptr);
    // The blob holds what the composite adds, not the position and size of the symbol itself, so
    // both are set by hand before the two are compared.
    back.s->vPosition = t.vPosition;
    back.s->vHalfSize = t.vHalfSize;
    ExpectChildren(*back.s, {back.s->pOperations, back.s->pAttributes, back.s->pName, back.s->pParameters});
    EXPECT_FLOAT_EQ(back.s->pName->fExtraHeight, 0.5f);
    const KDSymbol* const before[] = {t.pName, t.pAttributes, t.pOperations, t.pParameters};
    const KDSymbol* const after[] = {back.s->pName, back.s->pAttributes, back.s->pOperations, back.s->pParameters};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(TextOf(before[i]));
        EXPECT_EQ(TextOf(after[i]), TextOf(before[i]));
        // Compared before any sync: sizes and positions of the parts must come from the stored
        // records, not from a new layout.
        EXPECT_EQ(after[i]->vHalfSize, before[i]->vHalfSize);
        EXPECT_EQ(after[i]->vPosition, before[i]->vPosition);
    }
    // A layout after loading must change nothing, or a file would shift each time it was opened.
    back.Sync();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i]->vHalfSize.y, before[i]->vHalfSize.y, 1e-4);
        EXPECT_NEAR(after[i]->vPosition.y, before[i]->vPosition.y, 1e-4);
    }
}

// --- Object and Object With Attributes ---

TEST_F(UMLClassTest, ObjectSecondLineMakesItOneLineTallerAndKeepsItsTopEdge)
{
    UMLDoc<KDSymbolUMLObject> d(0);
    ASSERT_NE(d.s, nullptr);
    KDSymbolUMLObject& o = *d.s;
    EXPECT_EQ(TextOf(&o), "Object");
    EXPECT_EQ(o.pText->GetStateIndependent(0).underline, 1);
    EXPECT_TRUE(o.HasDefaultText());
    d.Sync();
    const float top = TopY(o), h = o.vHalfSize.y;
    EXPECT_NEAR(h, MeasuredHeight(o, 39) / 2 + 0.5f, 1e-4);
    const float line = MeasuredHeightWith(o, "\nsecond", 39) - MeasuredHeight(o, 39);
    AppendText(o, "\nsecond");
    d.Sync();
    // The half height grows by half a line, hence the factor of 2.
    EXPECT_NEAR(2 * (o.vHalfSize.y - h), line, 1e-3);
    EXPECT_NEAR(TopY(o), top, 1e-4);
    EXPECT_FLOAT_EQ(o.vHalfSize.x, 20);
}

TEST_F(UMLClassTest, ConnectorsFollowTheAnchorsOfAGrowingBox)
{
    for (unsigned index : {0u, 2u}) {
        SCOPED_TRACE(index);
        UMLDoc<KDSymbol> d(index);
        d.Sync();
        // The connector is given its type before the document takes it, and is attached to the
        // symbol after that.
        KDConnector* k = new KDConnector;
        d.doc.SetConnectorType(k, kKDConnectorStraight);
        KDObject* o = k;
        d.doc.Append(&o, 1, nullptr);
        // The middle of the left side in both anchor sets: it moves down as the box grows.
        const unsigned anchor = 7;
        d.doc.SetConnectionA(k, d.symbol, anchor);
        d.Sync();
        ASSERT_GE(k->arPoints.size, 2u);
        const Vec2<float> before = k->arPoints[0];
        EXPECT_NEAR(before.y, d.symbol->GetSceneAnchor(anchor).y, 1e-4);
        // Object grows through its own text, a Class through one of its compartments; the
        // connector must follow in both cases.
        KDSymbol* grown = index == 0 ? d.symbol : static_cast<KDSymbolUMLClass*>(d.symbol)->pAttributes;
        AppendText(*grown, "\nanother line");
        d.Sync();
        // The middle of the side moves by half of the added line, not the whole, as the top edge
        // stays in place.
        EXPECT_GT(k->arPoints[0].y, before.y + 1);
        EXPECT_NEAR(k->arPoints[0].x, d.symbol->GetSceneAnchor(anchor).x, 1e-4);
        EXPECT_NEAR(k->arPoints[0].y, d.symbol->GetSceneAnchor(anchor).y, 1e-4);
    }
}

TEST_F(UMLClassTest, ObjectWithAttributesStacksNameOverAttributesAlsoAfterSaveAndLoad)
{
    UMLDoc<KDSymbolUMLObject2> d(1);
    ASSERT_NE(d.s, nullptr);
    KDSymbolUMLObject2& o = *d.s;
    ExpectChildren(o, {o.pAttributes, o.pName});
    EXPECT_EQ(TextOf(o.pName), "Object");
    EXPECT_EQ(o.pName->pText->GetStateIndependent(0).underline, 1);
    EXPECT_EQ(o.pName->pText->verticalAlignment, LAlignmentYMiddle);
    EXPECT_EQ(TextOf(o.pAttributes), "Attribute");
    d.Sync();
    EXPECT_NEAR(TopY(o), 30 - 10, 1e-4);
    EXPECT_NEAR(TopY(*o.pName), TopY(o), 1e-4);
    EXPECT_NEAR(BottomY(*o.pName), TopY(*o.pAttributes), 1e-4);
    EXPECT_NEAR(BottomY(*o.pAttributes), BottomY(o), 1e-4);
    EXPECT_NEAR(o.vHalfSize.y, o.pName->vHalfSize.y + o.pAttributes->vHalfSize.y, 1e-4);
    const float bottom = BottomY(o);
    // Attributes of this kind are laid out at 39, the text width at its half width of 20.
    const float line = MeasuredHeightWith(*o.pAttributes, "\nmore", 39) - MeasuredHeight(*o.pAttributes, 39);
    AppendText(*o.pAttributes, "\nmore");
    d.Sync();
    EXPECT_NEAR(BottomY(o) - bottom, line, 1e-3);

    const std::vector<unsigned char> blob = Blob(o);
    // First the order values of name and attributes, 0x8001 and 0x8011, next the name's extra
    // height, 0x8002, and last the two records, 0x8000 and 0x8010. The list checks the order of
    // the chunks as well as their presence.
    EXPECT_EQ(ChunkIds(blob), (std::vector<uint16_t>{0x8001, 0x8011, 0x8002, 0x8000, 0x8010}));
    UMLDoc<KDSymbolUMLObject2> back(Made{Read(1, blob)});
    ASSERT_NE(back.s, nullptr);
    ExpectChildren(*back.s, {back.s->pAttributes, back.s->pName});
    EXPECT_EQ(TextOf(back.s->pAttributes), "Attribute\nmore");
}

// --- Files ---

using UMLCatalogueFiles = CatalogueFiles;

TEST_F(UMLCatalogueFiles, EveryKindSurvivesSaveAndLoad)
{
    std::vector<const PathKindExpect*> kinds;
    for (const PathKindExpect& k : Kinds()) kinds.push_back(&k);
    ExpectKindsSurviveSaveAndLoad(kinds);
}

TEST_F(UMLCatalogueFiles, BlobsWriteOrderValuesThenTheExtraHeightThenTheRecords)
{
    UMLDoc<KDSymbolUMLClass> c(2);
    c.Sync();
    // One order value and one record more than Object With Attributes, for the operations: 0x8021
    // and 0x8020. Template adds a fourth pair, 0x8031 and 0x8030, and otherwise keeps the same
    // sequence.
    EXPECT_EQ(ChunkIds(Blob(*c.s)), (std::vector<uint16_t>{0x8001, 0x8011, 0x8021, 0x8002, 0x8000, 0x8010, 0x8020}));
    UMLDoc<KDSymbolUMLTemplate> t(3);
    t.Sync();
    EXPECT_EQ(ChunkIds(Blob(*t.s)),
              (std::vector<uint16_t>{0x8001, 0x8011, 0x8021, 0x8031, 0x8002, 0x8000, 0x8010, 0x8020, 0x8030}));
    // Object keeps what it has in the symbol chunk.
    UMLDoc<KDSymbolUMLObject> o(0);
    EXPECT_TRUE(ChunkIds(Blob(*o.s)).empty());
}

TEST_F(UMLCatalogueFiles, RemovedDefaultTextsStayRemovedOverTwoRounds)
{
    struct Case {
        const char* what;
        unsigned index;
        std::function<void(KDSymbol&)> edit;
        std::function<void(const KDSymbol&)> check;
    };
    // Removed means no text object at all, emptied means a text without characters. For the class
    // name the checks tell the two apart, null against an empty string; for Object both must
    // simply read as empty and not bring back the default text.
    const Case cases[] = {
        {"object text removed", 0,
         [](KDSymbol& s) {
             delete s.pText;
             s.pText = nullptr;
         },
         [](const KDSymbol& s) { EXPECT_EQ(TextOf(&s), ""); }},
        {"object text emptied", 0, [](KDSymbol& s) { s.pText->AlterText(0, s.pText->GetStringLength(), ""); },
         [](const KDSymbol& s) { EXPECT_EQ(TextOf(&s), ""); }},
        {"class name removed", 2,
         [](KDSymbol& s) {
             KDSymbolUMLClass& c = static_cast<KDSymbolUMLClass&>(s);
             delete c.pName->pText;
             c.pName->pText = nullptr;
         },
         [](const KDSymbol& s) {
             // The loaded symbol is checked for its type before its parts are read. The attributes
             // are looked at as well, so that a loss of one text does not pass if it takes another
             // with it.
             const KDSymbolUMLClass* c = dynamic_cast<const KDSymbolUMLClass*>(&s);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->pName->pText, nullptr);
             EXPECT_EQ(TextOf(c->pAttributes), "Attribute");
         }},
        {"class name emptied", 2,
         [](KDSymbol& s) {
             KDSymbolUMLClass& c = static_cast<KDSymbolUMLClass&>(s);
             c.pName->pText->AlterText(0, c.pName->pText->GetStringLength(), "");
         },
         [](const KDSymbol& s) {
             const KDSymbolUMLClass* c = dynamic_cast<const KDSymbolUMLClass*>(&s);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(TextOf(c->pName), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KDSymbol* s = Kind(c.index)->CreateSymbol();
        c.edit(*s);
        ExpectTwoRounds(s, c.check);
    }
}

// --- Damaged blobs ---

using UMLBlobs = PathKindTest;

TEST_F(UMLBlobs, DamagedBlobsLinkEveryChildOnceAndKeepThemAll)
{
    // The child order after loading, by role: n name, a attributes, o operations.
    struct Case {
        const char* what;
        GraphEdit edit;
        const char* order;
        float extra = 0;
    };
    // Copies every chunk and adds one more value after chunk number 2. The three order values come
    // first in the blob of a Class, so the extra one is read after all of them.
    auto appendInt = [](uint16_t id, int32_t value) {
        return GraphEdit([id, value](VgdWriter& w, const LSDFUnknownChunk& c, unsigned i) {
            GraphPutChunk(w, c);
            if (i == 2) w.WriteInt(id, value);
        });
    };
    // Writes the float in place of the chunk with that id and copies the others as they are, so
    // the order of the chunks does not change.
    auto setFloat = [](uint16_t id, float value) {
        return GraphEdit([id, value](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
            c.id == id ? w.WriteFloat(id, value) : GraphPutChunk(w, c);
        });
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // An intact class stores slot 2 for the name, 1 for the attributes and 0 for the operations.
    // The last child to claim a slot has it; those left without one follow at the end, in the
    // order name, attributes, operations. With attributes and operations both at 0, the operations
    // come later and win, the name keeps 2, and the attributes go last: o, n, a.
    const Case cases[] = {
        {"intact", GraphKeepAll(), "oan", 0.5f},
        {"a second order value moves the name", appendInt(0x8001, 0), "nao", 0.5f},
        {"a later value takes the operations' slot", GraphSetInt(0x8011, 0), "ona", 0.5f},
        {"all three in one slot",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             (c.type == kLSDFTypeInt) ? w.WriteInt(c.id, 1) : GraphPutChunk(w, c);
         },
         "ona", 0.5f},
        {"the operations' order value missing", GraphDropIds({0x8021}), "ano", 0.5f},
        {"every order value missing", GraphDropIds({0x8001, 0x8011, 0x8021}), "nao", 0.5f},
        {"order values under 4 bytes", GraphEmptyScalars(), "nao", 0.5f},
        {"an order value past the slots", GraphSetInt(0x8021, 3), "ano", 0.5f},
        {"a negative order value", GraphSetInt(0x8011, -1), "ona", 0.5f},
        {"the extra height not a number", setFloat(0x8002, nan), "oan", 0},
        {"the extra height infinite", setFloat(0x8002, inf), "oan", 0},
        {"the extra height missing", GraphDropIds({0x8002}), "oan", 0},
        {"the name's record missing", GraphDropIds({0x8000}), "oan", 0.5f},
        {"unknown chunks",
         [](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             w.WriteInt(0x7777, 5);
             GraphPutChunk(w, c);
             w.WriteString(0x8003, "surplus");
         },
         "oan", 0.5f},
    };
    UMLDoc<KDSymbolUMLClass> plain(2);
    // A value other than 0, so the cases in which the extra height is lost or not finite, and read
    // as 0, can be told from those in which it survives.
    plain.s->pName->fExtraHeight = 0.5f;
    plain.Sync();
    const std::vector<unsigned char> blob = Blob(*plain.s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> damaged = GraphEditedBlob(blob, c.edit);
        UMLDoc<KDSymbolUMLClass> d(Made{Read(2, damaged)});
        ASSERT_NE(d.s, nullptr);
        KDSymbolUMLClass& k = *d.s;
        // Whatever the damage, each child has to be linked once: one linked twice or dropped would
        // corrupt the walk over the list and the freeing of the tree.
        GraphExpectChildrenOnce(k);
        std::string got;
        // Turns the child list into a short string of roles; a child that is none of the three
        // parts shows up as a question mark and fails the comparison.
        for (KDObject* o : Children(k))
            got += o == k.pName ? 'n' : o == k.pAttributes ? 'a' : o == k.pOperations ? 'o' : '?';
        EXPECT_EQ(got, c.order);
        EXPECT_FLOAT_EQ(k.pName->fExtraHeight, c.extra);
        // Every child painted, editable and laid out; the tree frees them with the class.
        ExpectEveryChildDrawnAndEditable(d, 3);
        EXPECT_NEAR(k.vHalfSize.y, k.pName->vHalfSize.y + k.pAttributes->vHalfSize.y + k.pOperations->vHalfSize.y,
                    1e-4);
        // What was read saves and reads back the same.
        const std::vector<unsigned char> again = Blob(k);
        // Damage may change the symbol once, on the first read. What is saved from there must be
        // stable, so a second read and save gives the same bytes.
        UMLDoc<KDSymbolUMLClass> twice(Made{Read(2, again)});
        ASSERT_NE(twice.s, nullptr);
        EXPECT_TRUE(Blob(*twice.s) == again);
    }
}

// A Template read without the record of one of its parts lays that part out as a read one, so
// that what it saves opens, lays out and saves again as the same bytes.
TEST_F(UMLBlobs, ATemplateMissingAPartsRecordSavesWhatItsNextOpenSaves)
{
    UMLDoc<KDSymbolUMLTemplate> plain(3);
    plain.Sync();
    const std::vector<unsigned char> blob = Blob(*plain.s);
    // The records of name, attributes, operations and parameters, dropped one at a time.
    for (uint16_t record : {0x8000, 0x8010, 0x8020, 0x8030}) {
        SCOPED_TRACE(record);
        UMLDoc<KDSymbolUMLTemplate> d(Made{Read(3, GraphEditedBlob(blob, GraphDropIds({record})))});
        ASSERT_NE(d.s, nullptr);
        // Both the damaged Template and the one read back are laid out before they are saved, so
        // the bytes compared are those of two settled states.
        d.Sync();
        // The extra height has a chunk of its own, so it holds even if the name's record is the
        // one that is missing.
        EXPECT_FLOAT_EQ(d.s->pName->fExtraHeight, 0.5f);
        const std::vector<unsigned char> saved = Blob(*d.s);
        UMLDoc<KDSymbolUMLTemplate> again(Made{Read(3, saved)});
        ASSERT_NE(again.s, nullptr);
        again.Sync();
        EXPECT_TRUE(Blob(*again.s) == saved);
    }
}

TEST_F(UMLBlobs, KeptFuzzInputsRead)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/uml/fuzz";
    // The composites, those of the figures with them.
    const unsigned kFuzzKinds[] = {1, 2, 3, 9, 19, 20, 21, 22, 23, 24, 27};
    // In the mode that writes references, the seeds go into the folder before it is listed, so
    // they are read back as inputs in the same run.
    if (GraphWritingReferences()) {
        // The seeds of the composites' fuzzer: each composite as a new one is stored.
        for (unsigned index : kFuzzKinds) {
            UMLDoc<KDSymbol> seed(index);
            seed.Sync();
            GraphWriteInput(folder + "/default-" + std::to_string(index) + ".blob", Blob(*seed.symbol));
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        // Every input is tried as every kind, whichever it was made from: a blob does not say what
        // it is, and each reader has to cope with the chunks of another.
        for (unsigned index : kFuzzKinds) {
            SCOPED_TRACE(input.first + " as " + std::to_string(index));
            UMLDoc<KDSymbol> d(Made{Read(index, input.second)});
            // A reader may turn an input down and return null, which is a valid outcome here. What
            // it does accept must have a sound child list and get through a layout and a save.
            if (!d.symbol) continue;
            GraphExpectChildrenOnce(*d.symbol);
            d.Sync();
            (void)Blob(*d.symbol);
        }
    }
    // An empty or mislaid folder would leave the loops with nothing to do and the test would pass,
    // so a least number of inputs is demanded.
    EXPECT_GE(inputs.size(), 10u);
}

// --- In the main window ---

using UMLUserPath = CatalogueUserPath;

TEST_F(UMLUserPath, EveryKindPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(2, {0, 1, 2, 3}, "uml");
}
