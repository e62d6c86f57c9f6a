// The connector tool: drawing a connector between two anchors or on the paper, the pending
// short connector, the heads and notation a new connector gets, its label as an attached text,
// and the removal of an unrecorded connector when the tool ends.
#include <gtest/gtest.h>

#include "connectortest.h"
#include "stroke.h"

namespace {

// Drives the connector tool with simulated mouse input and checks the connector left in the
// document, the undo stack and the selection. ConnectorTool picks a kind; a press then puts a
// connector into the document, moving drags its end, and the release records it as one command. A
// release too close to the start records nothing and leaves the connector pending, to be finished
// by the next drag or removed when the tool ends. The hint texts are compared literally with what
// the editor shows.
const char kDrawing[] = "[Connector Tool] Drag and release the mouse button to set the end point";
const char kNextStart[] = "[Connector Tool] Click or hold mouse button to set the start point";

// A rectangle kind of a numbered catalogue.
class CatalogueFactory : public SceneSymbolFactory {
public:
    explicit CatalogueFactory(unsigned index_) : index(index_) {}
    unsigned GetCatalogueIndex() const override { return index; }
    unsigned index;
};

// Hands out a factory it does not own, so the factory must outlive the symbol.
class CatalogueSymbol : public SceneSymbol {
public:
    KDSymbolFactory* GetFactory() const override { return factory; }
    KDSymbolFactory* factory = nullptr;
};

TEST(ConnectorCreate, DragFromAnchorToAnchorJoinsBothEndsAsOneUndoableCommand)
{
    ConnectorFixture f;
    SceneSymbol* a = f.Shape(0, 0);
    SceneSymbol* b = f.Shape(60, 0);
    CreateConnectorOperation* op = f.ConnectorTool(kKDConnectorOrthogonal);
    f.Press(EditorFixture::At(10, 0));  // a's right anchor
    EXPECT_TRUE(f.HasHint(kDrawing));
    // The shapes reach 10 from their centres, which puts b's left anchor at (50, 0). The pointer
    // is 1 off on both axes and still catches it.
    f.editor->Moving(EditorFixture::At(51, 1));  // near b's left anchor
    f.Release(EditorFixture::At(51, 1));

    const std::vector<KDConnector*> made = f.Connectors();
    ASSERT_EQ(made.size(), 1u);
    KDConnector* k = made[0];
    EXPECT_EQ(k->pSymbolA, a);
    // Anchors are stored as indices, not as side bits: here 8 is the right one and 7 the left, and
    // in the next test 6 is the bottom and 5 the top.
    EXPECT_EQ(k->nAnchorA, 8u);
    EXPECT_EQ(k->pSymbolB, b);
    EXPECT_EQ(k->nAnchorB, 7u);
    EXPECT_EQ(k->nConnectorType, kKDConnectorOrthogonal);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Connector"}));
    EXPECT_EQ(f.main.hints.back(), kNextStart);
    // The new connector is selected; the tool stays, ready for the next one.
    ASSERT_EQ(f.editor->selection.size, 1u);
    EXPECT_EQ(f.editor->selection[0]->object, k);
    EXPECT_EQ(f.editor->operation, op);
    // The tool must let go of a recorded connector, because one it still holds counts as pending
    // and is removed when the tool ends.
    EXPECT_EQ(op->connector, nullptr);
    EXPECT_EQ(f.editor->tool, kKDToolConnector);

    f.editor->Undo();
    EXPECT_TRUE(f.Connectors().empty());
    f.editor->Redo();
    ASSERT_EQ(f.Connectors().size(), 1u);
    // The connector is fetched again, so the check does not rely on k still being the object in
    // the document after Redo.
    EXPECT_EQ(f.Connectors()[0]->pSymbolB, b);
}

TEST(ConnectorCreate, TheSelectToolsRedDotStartsTheRealConnectorTool)
{
    ConnectorFixture f;
    SceneSymbol* a = f.Shape(0, 0);
    SceneSymbol* b = f.Shape(0, 60);
    // No connector tool is chosen in this test, so the kind has to come from this default.
    f.main.defaultConnectorType = kKDConnectorStraight;
    f.editor->Moving(EditorFixture::At(1, 10));  // over a's bottom anchor: a red dot
    f.Press(EditorFixture::At(1, 10));
    // The press on the dot must have replaced the select tool's operation with the one that draws
    // connectors.
    ASSERT_NE(dynamic_cast<CreateConnectorOperation*>(f.editor->operation), nullptr);
    f.editor->Moving(EditorFixture::At(0, 49));  // b's top anchor
    f.Release(EditorFixture::At(0, 49));
    ASSERT_EQ(f.Connectors().size(), 1u);
    KDConnector* k = f.Connectors()[0];
    EXPECT_EQ(k->nConnectorType, kKDConnectorStraight);
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_EQ(k->nAnchorA, 6u);
    EXPECT_EQ(k->pSymbolB, b);
    EXPECT_EQ(k->nAnchorB, 5u);
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Connector"}));
}

TEST(ConnectorCreate, AClickLeavesAPendingConnectorThatTheNextDragFinishes)
{
    ConnectorFixture f;
    f.ConnectorTool(kKDConnectorStraight);
    f.Click(EditorFixture::At(-50, -50));
    ASSERT_EQ(f.Connectors().size(), 1u);
    KDConnector* pending = f.Connectors()[0];
    // The connector is already in the document, but until it is finished there is nothing to undo
    // and nothing selected.
    EXPECT_TRUE(f.Stack().empty());
    EXPECT_EQ(f.editor->selection.size, 0u);

    // The press at (0, 0) does not start a second connector. The pending one keeps its start at
    // (-50, -50) and takes just the end of this drag.
    f.Drag(EditorFixture::At(0, 0), EditorFixture::At(-20, -80));
    ASSERT_EQ(f.Connectors().size(), 1u);
    EXPECT_EQ(f.Connectors()[0], pending);
    EXPECT_EQ(pending->arPoints[0], Vec2<float>(-50, -50));
    EXPECT_EQ(pending->arPoints[pending->arPoints.size - 1], Vec2<float>(-20, -80));
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Connector"}));
}

TEST(ConnectorCreate, AMovementOfFourOnBothAxesStaysPendingAndMoreCreates)
{
    struct Case {
        float dx, dy;
        bool created;
    };
    // The limit applies to each axis, not to the distance: (4, 4) is about 5.7 long and still
    // pending, while 4.01 on one axis alone is enough. Exactly 4 does not count as a drag.
    const Case cases[] = {{4, 4, false}, {-4, 4, false}, {4.01f, 0, true}, {0, -4.01f, true}, {4.01f, 4.01f, true}};
    for (const Case& c : cases) {
        ConnectorFixture f;
        f.ConnectorTool(kKDConnectorStraight);
        f.Drag(EditorFixture::At(-100, -100), EditorFixture::At(-100 + c.dx, -100 + c.dy));
        // The connector exists in both cases; the undo stack is what tells a recorded one from a
        // pending one.
        EXPECT_EQ(f.Connectors().size(), 1u);
        EXPECT_EQ(f.Stack().size(), c.created ? 1u : 0u) << c.dx << "," << c.dy;
    }
}

TEST(ConnectorCreate, AnEndDraggedBackOntoTheStartAnchorStaysFreeAndUnsnapped)
{
    ConnectorFixture f;
    f.main.snapToGrid = true;
    SceneSymbol* a = f.Shape(0, 0);
    f.ConnectorTool(kKDConnectorStraight);
    f.Press(EditorFixture::At(10, 0));
    // Still within reach of the start anchor at (10, 0). The end may not join the anchor it came
    // from, and it stays exactly under the pointer although the grid is on.
    f.editor->Moving(EditorFixture::At(12.25f, 1.5f));
    KDConnector* k = f.Connectors()[0];
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_EQ(k->pSymbolB, nullptr);
    EXPECT_EQ(k->arPoints[k->arPoints.size - 1], Vec2<float>(12.25f, 1.5f));
    // Away from every anchor the free end snaps to the grid.
    f.editor->Moving(EditorFixture::At(40.3f, 40.3f));
    const Vec2<float> end = k->arPoints[k->arPoints.size - 1];
    EXPECT_NE(end, Vec2<float>(40.3f, 40.3f));
    f.Release(EditorFixture::At(40.3f, 40.3f));
}

TEST(ConnectorCreate, StartsOnElectricalLadderAndLogicSymbolsAndOneAndManyEndWithoutAHead)
{
    struct Case {
        unsigned catalogue;
        int type;
        KDArrowType head;
    };
    // Catalogues 12 to 14 drop the end head for ordinary kinds, and 11 shows that a neighbouring
    // number keeps it. The rows with catalogue 0 test the kind instead: One and Many have no head,
    // Participation keeps its own.
    const Case cases[] = {{12, kKDConnectorStraight, kKDArrowNone},  {13, kKDConnectorOrthogonal, kKDArrowNone},
                          {14, kKDConnectorStraight, kKDArrowNone},  {11, kKDConnectorStraight, kKDArrowSolidTriangle},
                          {0, kKDConnectorOne, kKDArrowNone},        {0, kKDConnectorMany, kKDArrowNone},
                          {0, kKDConnectorParticipation, kKDArrowSolidTriangle}};
    for (const Case& c : cases) {
        // Declared before the fixture so that it is destroyed after it; the symbol in the
        // fixture's document points to this factory.
        CatalogueFactory factory(c.catalogue);
        ConnectorFixture f;
        CatalogueSymbol* s = new CatalogueSymbol;
        s->factory = &factory;
        s->vHalfSize = Vec2<float>(10, 10);
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        // With a half size of 10 the right anchor lies at (10, 0), where the drag below starts.
        s->SetAnchors(kKDAnchorSet9, 9);
        KDObject* o = s;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        f.ConnectorTool(c.type);
        f.Drag(EditorFixture::At(10, 0), EditorFixture::At(60, 30));
        ASSERT_EQ(f.Connectors().size(), 1u);
        EXPECT_EQ(f.Connectors()[0]->pSymbolA, s);
        EXPECT_EQ(f.Connectors()[0]->nArrowB, c.head) << c.catalogue << " type " << c.type;
    }
}

TEST(ConnectorCreate, UMLKindsTakeTheirNotationAndTheDashedKindsTheThinBlackStroke)
{
    struct Case {
        int type;
        KDArrowType a, b;
        bool dashed;
    };
    // The editor's default start head is an outlined circle: "kept" shows it.
    const Case cases[] = {
        {14, kKDArrowSolidCircle, kKDArrowSolidTriangle, false}, {15, kKDArrowNone, kKDArrowSolidTriangle, false},
        {16, kKDArrowOutlinedCircle, kKDArrowLines, true},       {17, kKDArrowNone, kKDArrowNone, false},
        {18, kKDArrowOutlinedDiamond, kKDArrowLines, false},     {19, kKDArrowSolidDiamond, kKDArrowLines, false},
        {20, kKDArrowNone, kKDArrowLines, true},                 {21, kKDArrowNone, kKDArrowOutlinedTriangle, false},
        {22, kKDArrowSolidTriangle, kKDArrowSolidTriangle, false}, {23, kKDArrowCircleCross, kKDArrowLines, false},
        {24, kKDArrowNone, kKDArrowOutlinedTriangle, true},      {25, kKDArrowNone, kKDArrowOutlinedDiamond, false},
        {26, kKDArrowNone, kKDArrowSolidDiamond, false},         {27, kKDArrowNone, kKDArrowLines, false},
    };
    for (const Case& c : cases) {
        ConnectorFixture f;
        KDStroke stroke;
        // Width, dash and colour all differ from the thin black dashed stroke, so the checks can
        // tell which of the two a connector got.
        stroke.fWidth = 1.5f;
        stroke.nDash = kKDDashSolid;
        stroke.pBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255));
        f.editor->SetDefaultConnectorStroke(&stroke);
        f.editor->arrowA = kKDArrowOutlinedCircle;
        f.ConnectorTool(c.type);
        f.Drag(EditorFixture::At(0, 0), EditorFixture::At(50, 20));
        ASSERT_EQ(f.Connectors().size(), 1u);
        const KDConnector* k = f.Connectors()[0];
        EXPECT_EQ(k->nArrowA, c.a) << "type " << c.type;
        EXPECT_EQ(k->nArrowB, c.b) << "type " << c.type;
        ASSERT_NE(k->pStroke, nullptr);
        // A new connector of a dashed kind takes none of the default stroke, not even its width.
        // This differs from changing the kind of an existing connector, which keeps width and
        // colour.
        if (c.dashed) {
            EXPECT_FLOAT_EQ(k->pStroke->fWidth, 0.2f) << "type " << c.type;
            EXPECT_EQ(k->pStroke->nDash, kKDDashDash);
            const auto* brush = dynamic_cast<const KDSolidBrush*>(k->pStroke->pBrush);
            ASSERT_NE(brush, nullptr);
            EXPECT_EQ(brush->colour.red, 0);
            EXPECT_EQ(brush->colour.green, 0);
            EXPECT_EQ(brush->colour.blue, 0);
            EXPECT_EQ(brush->colour.alpha, 255);
        } else {
            EXPECT_FLOAT_EQ(k->pStroke->fWidth, 1.5f) << "type " << c.type;
            EXPECT_EQ(k->pStroke->nDash, kKDDashSolid);
        }
    }
}

TEST(ConnectorCreate, WithTheLabelVariantAYesConnectorsLabelIsAnAttachedTextUndoneWithIt)
{
    // The argument turns on the variant in which the label is a text object of its own, joined to
    // the connector by a link.
    ConnectorFixture f("VELLUMGRAPHMoveconnectortextv2on");
    f.ConnectorTool(kKDConnectorStraightYes);
    f.Drag(EditorFixture::At(-60, 0), EditorFixture::At(40, 0));
    ASSERT_EQ(f.Connectors().size(), 1u);
    KDConnector* k = f.Connectors()[0];
    ASSERT_NE(k->pFirstLink, nullptr);
    KDObject* label = k->pFirstLink->pTextSymbol;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetObjectType(), kKDObjectTypeText);
    // The label is a child of the document, not of the connector, which is why two objects are
    // counted below. One command covers both, so a single Undo has to remove the pair.
    EXPECT_EQ(label->pParent, f.doc);
    EXPECT_EQ(static_cast<KDFigure*>(label)->vHalfSize.x, 15);  // the height follows the layout
    EXPECT_EQ(label->pFillBrush, nullptr);
    EXPECT_EQ(CreateFixture::TextOf(label), "Yes");
    ASSERT_EQ(f.Stack().size(), 1u);
    EXPECT_EQ(f.Objects().size(), 2u);

    f.editor->Undo();
    EXPECT_TRUE(f.Objects().empty());
    f.editor->Redo();
    EXPECT_EQ(f.Objects().size(), 2u);
}

TEST(ConnectorCreate, EndingTheToolWhilePendingRemovesConnectorAndLabelWithNoCommand)
{
    enum End { kTerminate, kFinish, kSelectAll, kCancel };
    // Four ways out of the tool must give the same result, each tried on a fresh fixture. The
    // value of end in a failure message is its position in the enum, from 0 for kTerminate to 3
    // for kCancel.
    for (End end : {kTerminate, kFinish, kSelectAll, kCancel}) {
        ConnectorFixture f("VELLUMGRAPHMoveconnectortextv2on");
        f.ConnectorTool(kKDConnectorStraightNo);
        f.Click(EditorFixture::At(0, 0));
        // Makes sure there is something to remove; otherwise the empty document below would prove
        // nothing.
        ASSERT_EQ(f.Objects().size(), 2u) << end;  // the connector and its label
        switch (end) {
        case kTerminate: f.editor->Terminate(); break;
        case kFinish: f.editor->FinishOperation(); break;
        case kSelectAll: f.editor->SelectAll(); break;
        case kCancel: f.editor->Cancel(); break;
        }
        EXPECT_TRUE(f.Objects().empty()) << end;
        // The pending connector was never recorded, so taking it away must not leave a command
        // either.
        EXPECT_TRUE(f.Stack().empty()) << end;
        EXPECT_EQ(f.editor->tool, kKDToolSelect) << end;
    }
}

}  // namespace
