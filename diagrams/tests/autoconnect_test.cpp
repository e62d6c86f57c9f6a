// Automatic connection: the facing-sides and nearest anchor pairs, the symbol a new connector
// starts from, and connectors made with the editor's defaults.
#include <gtest/gtest.h>

#include "brush.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "scenetest.h"
#include "stroke.h"
#include "symbol_helper.h"
#include "testobjects.h"
#include "textsymbol.h"

namespace {

// Builds small documents of text symbols at chosen offsets and checks which anchors the document
// manager pairs. Two rules are covered: one goes by the direction from one symbol to the other,
// the other by plain distance between anchors. The connector tests then show which rule is used
// when a connector is created from editor defaults and which when a ready connector is attached.
// Symbols are positioned before they are appended at the top level, and the anchor numbers
// expected later follow from those positions.
KDTextSymbol* Text(KDDocumentManager& doc, float x, float y)
{
    KDTextSymbol* t = new KDTextSymbol;
    t->vPosition = Vec2<float>(x, y);
    KDObject* o = t;
    doc.Append(&o, 1, nullptr);
    return t;
}

// The offset from a to b picks the axis: sideways when |dx| is greater than 1.5 times |dy|,
// otherwise vertical. For (100, 10), 100 > 15 gives right side 7 to left side 6. For (100, 80),
// 100 is below 120, so the vertical pair 5 and 4 is used. With no offset, 0 > 0 fails and the
// vertical pair is taken as if b were above.
TEST(AutoConnect, BestAnchorsFaceEachOther)
{
    struct Case {
        const char* name;
        Vec2<float> b;
        unsigned anchorA, anchorB;
    };
    const Case cases[] = {
        {"side by side", {100, 10}, 7, 6},     // a (+1, 0), b (-1, 0)
        {"b to the left", {-100, 10}, 6, 7},
        {"steep: vertical", {100, 80}, 5, 4},  // 100 is not above 1.5 x 80
        {"b above", {0, -50}, 4, 5},
        {"on top of each other", {0, 0}, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDDocumentManager doc;
        KDTextSymbol* a = Text(doc, 0, 0);
        KDTextSymbol* b = Text(doc, c.b.x, c.b.y);
        // 99 is no anchor of these symbols, so an index left unwritten shows up as a failure.
        unsigned i = 99, j = 99;
        doc.FindBestAnchorPoints(a, b, i, j);
        EXPECT_EQ(i, c.anchorA);
        EXPECT_EQ(j, c.anchorB);
    }
}

// A symbol without anchors on one side, or a null symbol, leaves both outputs as the caller set
// them. Callers must therefore initialise the indices themselves.
TEST(AutoConnect, BestAnchorsWriteNothingWithoutAnchors)
{
    KDDocumentManager doc;
    KDTextSymbol* a = Text(doc, 0, 0);
    TestSymbol bare;
    unsigned i = 99, j = 99;
    doc.FindBestAnchorPoints(a, &bare, i, j);
    doc.FindBestAnchorPoints(nullptr, a, i, j);
    EXPECT_EQ(i, 99u);
    EXPECT_EQ(j, 99u);
}

// Compares distances between anchors and ignores direction. On a tie the later pair replaces the
// earlier one, so the side middles 7 and 6 win over the two corner pairs that also coincide.
TEST(AutoConnect, ClosestAnchorsTakeTheLastOfEquallyNearPairs)
{
    KDDocumentManager doc;
    KDTextSymbol* a = Text(doc, 0, 0);
    // b's left side lies on a's right side: three pairs at distance 0.
    KDTextSymbol* b = Text(doc, 2, 0);
    unsigned i = 99, j = 99;
    doc.FindClosestAnchorPoints(a, b, i, j);
    EXPECT_EQ(i, 7u);
    EXPECT_EQ(j, 6u);

    // Apart, the single nearest pair wins.
    b->vPosition = Vec2<float>(10, 10);
    // The corner of a at (1, 1) and the corner of b at (9, 9) are now closer than any other two
    // anchors, so no tie rule is involved.
    doc.FindClosestAnchorPoints(a, b, i, j);
    EXPECT_EQ(i, 3u);  // (+1, +1)
    EXPECT_EQ(j, 0u);  // (-1, -1)

    TestSymbol bare;
    // Unlike the facing-sides search, this one does write its outputs when a symbol has no
    // anchors: both 99s become 0. An index of 0 is thus no proof that a pair was found.
    i = j = 99;
    doc.FindClosestAnchorPoints(&bare, b, i, j);
    EXPECT_EQ(i, 0u);
    EXPECT_EQ(j, 0u);
}

// The search runs from the front of the document to the back and gives null for an empty document.
// Connectors and symbols without anchors are passed over, and for a group its children are
// searched from the last one backwards.
TEST(AutoConnect, LastConnectableSymbolLooksOneLevelIntoGroups)
{
    KDDocumentManager doc;
    EXPECT_EQ(doc.GetLastCreatedConnectableSymbol(), nullptr);
    KDTextSymbol* back = Text(doc, 0, 0);
    KDTextSymbol* front = Text(doc, 10, 0);
    KDConnector* k = AddConnector(doc, kKDConnectorStraight, back, front);
    (void)k;
    TestSymbol* bare = new TestSymbol;  // no anchors
    KDObject* o = bare;
    doc.Append(&o, 1, nullptr);
    // Connector and anchorless symbol in front: the text behind them.
    EXPECT_EQ(doc.GetLastCreatedConnectableSymbol(), front);

    KDTextSymbol* first = new KDTextSymbol;
    KDTextSymbol* last = new KDTextSymbol;
    TestSymbol* after = new TestSymbol;
    // The group's last child has no anchors, so the answer has to be the child before it.
    // Returning the group itself or the first child would fail.
    KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
    KDObject* children[] = {first, last, after};
    doc.Append(children, 3, group);
    KDObject* g = group;
    doc.Append(&g, 1, nullptr);
    EXPECT_EQ(doc.GetLastCreatedConnectableSymbol(), last);
}

// Symbols of a catalogue; the registry's factories report the same way.
class CatalogueFactory : public KDSymbolFactory {
public:
    // Only the catalogue number varies between cases. Both create functions return null because
    // the tests build their symbols directly.
    explicit CatalogueFactory(unsigned catalogue_) : catalogue(catalogue_) {}
    const char* GetName() const override { return "Catalogue symbol"; }
    unsigned GetCatalogueIndex() const override { return catalogue; }
    unsigned GetIndexInCatalogue() const override { return 0; }
    KDSymbol* CreateSymbol() override { return nullptr; }
    KDNode* CreateNode(KDSymbol*) override { return nullptr; }
    unsigned catalogue;
};

// A text symbol, so it has the usual anchors, that reports the factory it was given. The pointer
// is borrowed: the symbol does not delete it.
class CatalogueSymbol : public KDTextSymbol {
public:
    explicit CatalogueSymbol(KDSymbolFactory* factory_) : factory(factory_) {}
    KDSymbolFactory* GetFactory() const override { return factory; }
    KDSymbolFactory* factory;
};

// The new connector takes its type, stroke, arrows and arrow size from the editor and its line
// jumps from the document. The catalogue of the symbol at end B can override one default: for 12,
// 13 and 14 arrow B is dropped, while arrow A stays, as the electrical case shows with its
// diamond.
TEST(AutoConnect, ConnectSymbolsUsesTheEditorDefaults)
{
    struct Case {
        const char* name;
        unsigned catalogueB;
        bool withStroke;
        KDArrowType arrowA, arrowB;
    };
    const Case cases[] = {
        {"plain", 0, false, kKDArrowNone, kKDArrowSolidTriangle},
        {"with the default stroke and arrows", 1, true, kKDArrowSolidDiamond, kKDArrowOutlinedTriangle},
        {"towards a logic gate", 14, false, kKDArrowNone, kKDArrowNone},
        {"towards an electrical symbol", 12, true, kKDArrowSolidDiamond, kKDArrowNone},
        {"towards a ladder symbol", 13, false, kKDArrowNone, kKDArrowNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the editor, which is given its address, so that it is destroyed after
        // the editor.
        FakeMainWindow main;
        main.defaultConnectorType = kKDConnectorCurve;
        KDEditor editor(&main, nullptr);
        KDDocumentManager& doc = *editor.document;
        // Document-wide line jumps are switched on so that the new connector has something to
        // inherit.
        doc.bAllLineJumps = true;
        KDTextSymbol* a = Text(doc, 0, 0);
        CatalogueFactory factory(c.catalogueB);
        CatalogueSymbol* b = new CatalogueSymbol(&factory);
        b->vPosition = Vec2<float>(100, 10);
        KDObject* o = b;
        doc.Append(&o, 1, nullptr);

        KDStroke stroke;
        stroke.fWidth = 0.5f;
        stroke.nDash = kKDDashDash;
        if (c.withStroke) {
            // The editor gets a stroke of its own on the heap; the local one only supplies the
            // values.
            editor.defaultConnectorStroke = new KDStroke;
            stroke.CopyTo(editor.defaultConnectorStroke);
            editor.arrowA = kKDArrowSolidDiamond;
            editor.arrowB = kKDArrowOutlinedTriangle;
            editor.arrowSizeA = 4;
        }
        // Appending the symbols may already have marked the document as changed, so the flag is
        // set by hand to show that connecting clears it.
        doc.bSaved = true;
        KDConnector* k = doc.ConnectSymbols(a, b, editor);
        ASSERT_NE(k, nullptr);
        EXPECT_FALSE(doc.bSaved);
        EXPECT_EQ(k->pParent, &doc);
        // A new connector goes to the end of the child list, in front of both symbols.
        EXPECT_EQ(doc.pLastChild, k);
        EXPECT_EQ(k->nConnectorType, kKDConnectorCurve);
        // A curve is stored with four points, so its ends are points 0 and 3.
        EXPECT_EQ(k->arPoints.size, 4u);
        EXPECT_TRUE(k->bLineJumps);
        EXPECT_EQ(k->pSymbolA, a);
        EXPECT_EQ(k->pSymbolB, b);
        EXPECT_EQ(k->nAnchorA, 7u);
        EXPECT_EQ(k->nAnchorB, 6u);
        EXPECT_EQ(k->nArrowA, c.arrowA);
        EXPECT_EQ(k->nArrowB, c.arrowB);
        if (c.withStroke) {
            ASSERT_NE(k->pStroke, nullptr);
            // The connector must hold a copy. With a shared stroke, a later change to the default
            // would alter connectors already drawn.
            EXPECT_NE(k->pStroke, editor.defaultConnectorStroke);
            EXPECT_FLOAT_EQ(k->pStroke->fWidth, 0.5f);
            EXPECT_EQ(k->pStroke->nDash, kKDDashDash);
            EXPECT_FLOAT_EQ(k->fArrowSizeA, 4);
        } else {
            EXPECT_EQ(k->pStroke, nullptr);
        }
        // The next synchronisation places the points on the anchors.
        doc.BeginSync();
        EXPECT_EQ(k->arPoints[0], a->GetSceneAnchor(7));
        EXPECT_EQ(k->arPoints[3], b->GetSceneAnchor(6));
    }
}

// This overload takes a connector made by the caller, adds it to the document and joins the
// nearest anchors, not the facing sides. At (10, 10) the nearest are corners 3 and 0; the
// direction rule would give 5 and 4, since 10 is not above 15.
TEST(AutoConnect, ExistingConnectorJoinsTheNearestAnchors)
{
    KDDocumentManager doc;
    KDTextSymbol* a = Text(doc, 0, 0);
    KDTextSymbol* b = Text(doc, 10, 10);
    KDConnector* k = new KDConnector;
    doc.SetConnectorType(k, kKDConnectorStraight);
    doc.ConnectSymbols(a, b, *k);
    EXPECT_EQ(k->pParent, &doc);
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_EQ(k->nAnchorA, 3u);
    EXPECT_EQ(k->pSymbolB, b);
    EXPECT_EQ(k->nAnchorB, 0u);
}

}  // namespace
