// Transformation and connector commands: recorded after the change, undone to the document
// before and redone to the edited one; routes restored without freezing them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commandfactory.h"
#include "commandtest.h"
#include "llib/gen/stringlong.h"
#include "llib/gui/richtextarea.h"

namespace {

// The text must not be null. A missing buffer gives an empty string, since std::string cannot be
// built from a null pointer.
std::string Rtf(const LRichTextArea* text)
{
    LStringLongTemplate<char> out;
    text->GetRTF(out);
    return out.buffer ? std::string(out.buffer) : std::string();
}

// Takes the figure's frame as it stands, so it has to be called before the edit. The rotation is
// kept as cosine and sine: no turn is (1, 0) and a quarter turn is (0, 1).
KDFigureInfo InfoOf(KDFigure* f)
{
    KDFigureInfo info;
    info.pFigure = f;
    info.vPosition = f->vPosition;
    info.vHalfSize = f->vHalfSize;
    info.vRotation = Vec2<float>(f->rRotation.c, f->rRotation.s);
    return info;
}

struct TransformCase {
    const char* what;
    // Makes the change (the editor synchronises after it) and returns the command recording it.
    std::function<KDCommand*(CommandDiagram&)> edit;
};

static const TransformCase kTransformCases[] = {
    {"move, resize and turn a symbol with a hand-adjusted connector",
     [](CommandDiagram& d) -> KDCommand* {
         const KDFigureInfo before = InfoOf(d.b);
         LSizedArray<KDConnectorInfo> adjusted;
         // Captured while the route is still the old one. The flag limits the records to
         // hand-adjusted connectors, and B has exactly one.
         d.doc.CaptureConnectors(adjusted, d.b, true);
         EXPECT_EQ(adjusted.size, 1u);
         d.b->vPosition = Vec2<float>(120, 50);
         d.b->SetHalfSize(Vec2<float>(8, 6));
         EXPECT_TRUE(d.b->SetRotation(Rot2<float>(0, 1)));
         // The frame was written directly, so the flags tell the following Sync what changed and
         // that connectors have to follow.
         d.b->nFigureStates |= kKDFigureStateMoved | kKDFigureStateResized | kKDFigureStateRotated;
         return new EditFigureCommand(d.b, before.vPosition, before.vHalfSize, before.vRotation, &d.doc, adjusted);
     }},
    {"move several figures, re-route a connector and restyle a text",
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDFigureInfo> figures(2, 2);
         figures[0] = InfoOf(d.a);
         figures[1] = InfoOf(d.text);
         LSizedArray<KDConnectorInfo> connectors;
         d.doc.CaptureConnectors(connectors, nullptr, false);
         // The styles pair up with the figures by index. Null for A means that its text was not
         // restyled.
         LSizedArray<LRichTextArea*> styles(2, 2);
         styles[0] = nullptr;
         // A copy, because the text itself is restyled below and would no longer show the old
         // style.
         styles[1] = new LRichTextArea(*d.text->pText);
         d.a->vPosition = Vec2<float>(-30, 10);
         d.a->nFigureStates |= kKDFigureStateMoved;
         d.text->vPosition = Vec2<float>(0, -40);
         d.text->nFigureStates |= kKDFigureStateMoved;
         d.doc.SetConnectorPointCount(d.k2, 4);
         // Of the four points, 0 and 3 are the ends, so this bends the route at an inner point.
         d.doc.SetConnectorPoint(d.k2, 2, Vec2<float>(70, 70));
         LRichTextArea bold("{\\rtf1 {\\b bold}}");
         d.doc.ApplyTextStyle(d.text, &bold);
         KDCommand* c = KDEditGroupTransformationUndo(&d.doc, figures, connectors, &styles);
         // Freed right after the factory call, so the command must not rely on this object later.
         delete styles[1];
         return c;
     }},
    {"drag a connector end to another symbol",
     [](CommandDiagram& d) -> KDCommand* {
         KDConnectorInfo before;
         // Has to come before the new end and the new points are set, as undo restores both from
         // this one record.
         d.doc.CaptureConnector(d.k1, before);
         d.doc.SetConnectionB(d.k1, d.e, 3);
         d.doc.SetConnectorPointCount(d.k1, 3);
         d.doc.SetConnectorPoint(d.k1, 1, Vec2<float>(150, -20));
         // Marks the route as made by hand, so that the Sync after the edit does not replace the
         // point set above.
         d.k1->bRouteAdjusted = true;
         return KDEditConnectionUndo(&d.doc, d.k1, before);
     }},
    {"change the kind of two connectors",
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDConnector*> connectors(2, 2);
         connectors[0] = d.k1;
         connectors[1] = d.k2;
         // The three arrays run parallel to the connector list. Kind, points and flag are read
         // before UpdateConnectorType, which changes the kind and may lay a new route.
         LArray<KDConnectorType> kinds(2);
         LArray<LVector<Vec2<float>>> points(2);
         LArray<bool> adjusted(2);
         for (int j = 0; j < 2; ++j) {
             kinds[j] = connectors[j]->nConnectorType;
             points[j] = connectors[j]->arPoints;
             adjusted[j] = connectors[j]->bRouteAdjusted;
         }
         d.doc.UpdateConnectorType(d.k1, kKDConnectorCurve);
         d.doc.UpdateConnectorType(d.k2, kKDConnectorOrthogonal);
         return KDApplyConnnectorTypeUndo(&d.doc, connectors, kinds, points, &adjusted);
     }},
    {"set the arrow heads of a connector",
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDConnector*> connectors(1, 1);
         connectors[0] = d.k2;
         LArray<KDConnectorArrowInfo> arrows(1);
         // All four arrow values are recorded although the size at B is not changed, since undo
         // writes the record back as a whole.
         arrows[0].nArrowA = d.k2->nArrowA;
         arrows[0].nArrowB = d.k2->nArrowB;
         arrows[0].fArrowSizeA = d.k2->fArrowSizeA;
         arrows[0].fArrowSizeB = d.k2->fArrowSizeB;
         d.k2->nArrowA = kKDArrowSolidTriangle;
         d.k2->fArrowSizeA = 6;
         d.k2->nArrowB = kKDArrowNone;
         // The arrow fields are written directly, so the change has to be flagged by hand.
         d.k2->nStates |= kKDStateChanged;
         return KDSetArrowUndo(&d.doc, connectors, arrows);
     }},
};

// Compares both the objects and the written file, as each may show a difference that the other
// misses. The text's RTF is added to the snapshot for the restyling case.
TEST(TransformCommands, UndoGivesTheDocumentBeforeAndRedoTheEdited)
{
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.what);
        CommandDiagram d;
        // Set for all cases, because Rtf reads this text without a null check.
        d.text->pText = new LRichTextArea("{\\rtf1 plain}");
        d.editor.Sync();
        CommandSnapshot shot(d.doc);
        const std::string before = shot.Of() + Rtf(d.text->pText);
        const std::string beforeFile = CommandBytes(d.doc);
        KDCommand* command = c.edit(d);
        d.editor.Sync();
        d.editor.Record(command);
        const std::string after = shot.Of() + Rtf(d.text->pText);
        const std::string afterFile = CommandBytes(d.doc);
        EXPECT_NE(after, before);
        EXPECT_NE(afterFile, beforeFile);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            d.editor.Undo();
            EXPECT_EQ(shot.Of() + Rtf(d.text->pText), before);
            EXPECT_EQ(CommandBytes(d.doc), beforeFile);
            d.editor.Redo();
            EXPECT_EQ(shot.Of() + Rtf(d.text->pText), after);
            EXPECT_EQ(CommandBytes(d.doc), afterFile);
        }
    }
}

TEST(TransformCommands, StoredFrameIsCheckedWhenApplied)
{
    struct Case {
        const char* what;
        Vec2<float> halfSize, rotation;
        Vec2<float> wantHalfSize, wantRotation;
    };
    // The stored frame is what undo writes into the figure. A half-size of 0.05 comes out as 0.1,
    // and the rotation (2, 0) has length 2, so the figure keeps the one it had.
    const Case cases[] = {
        {"too small a half-size is raised", {0.05f, 3}, {1, 0}, {0.1f, 3}, {1, 0}},
        {"a rotation that is not a unit vector is skipped", {2, 2}, {2, 0}, {2, 2}, {0, 1}},
        {"a unit rotation is written", {2, 2}, {0, -1}, {2, 2}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandDiagram d;
        // E starts with a quarter turn, which none of the stored rotations equals. A skipped
        // rotation therefore shows as (0, 1).
        ASSERT_TRUE(d.e->SetRotation(Rot2<float>(0, 1)));
        LSizedArray<KDFigureInfo> figures(1, 1);
        figures[0].pFigure = d.e;
        figures[0].vPosition = Vec2<float>(7, 8);
        figures[0].vHalfSize = c.halfSize;
        figures[0].vRotation = c.rotation;
        LSizedArray<KDConnectorInfo> none;
        // No change was made here: the record alone holds the unusual frame, and undo is the
        // moment it is applied.
        KDCommand* command = KDEditGroupTransformationUndo(&d.doc, figures, none, nullptr);
        d.editor.Record(command);
        d.editor.Undo();
        EXPECT_EQ(d.e->vPosition, Vec2<float>(7, 8));
        EXPECT_EQ(d.e->vHalfSize, c.wantHalfSize);
        EXPECT_EQ(Vec2<float>(d.e->rRotation.c, d.e->rRotation.s), c.wantRotation);
        EXPECT_FALSE(d.doc.bSaved);
    }
}

TEST(TransformCommands, ArrowChangeOfNoConnectorsKeepsTheSavedFlag)
{
    CommandDiagram d;
    d.doc.bSaved = true;
    LSizedArray<KDConnector*> none;
    LArray<KDConnectorArrowInfo> arrows;
    d.editor.Record(KDSetArrowUndo(&d.doc, none, arrows));
    d.editor.Undo();
    d.editor.Redo();
    // With empty lists there is nothing to exchange, so a saved document must not turn into an
    // unsaved one.
    EXPECT_TRUE(d.doc.bSaved);
}

// After undoing a move or a kind change, an automatically routed orthogonal or curved
// connector must still follow its symbols: it keeps no hand-adjusted flag it did not have.
TEST(TransformCommands, UndoDoesNotFreezeRoutesTheRouterMade)
{
    for (KDConnectorType kind : {kKDConnectorOrthogonal, kKDConnectorCurve}) {
        SCOPED_TRACE(kind);
        // Kind change, then undo.
        {
            CommandDiagram d;
            TestConnector* k = d.Connect("K", kind, d.e, 1, d.f, 0);
            d.editor.Sync();
            // The premise of the test: the router made this route, so undo must not mark it as
            // adjusted.
            ASSERT_FALSE(k->bRouteAdjusted);
            LSizedArray<KDConnector*> connectors(1, 1);
            connectors[0] = k;
            LArray<KDConnectorType> kinds(1);
            kinds[0] = k->nConnectorType;
            LArray<LVector<Vec2<float>>> points(1);
            points[0] = k->arPoints;
            LArray<bool> adjusted(1);
            // Passing this false flag is what lets the route stay automatic after undo; the last
            // test shows the outcome without it.
            adjusted[0] = k->bRouteAdjusted;
            d.doc.UpdateConnectorType(k, kKDConnectorStraight);
            d.editor.Sync();
            d.editor.Record(KDApplyConnnectorTypeUndo(&d.doc, connectors, kinds, points, &adjusted));
            d.editor.Undo();
            EXPECT_EQ(k->nConnectorType, kind);
            EXPECT_FALSE(k->bRouteAdjusted);
            // The symbol moves: the route is rebuilt, its far end follows.
            d.f->vPosition = d.f->vPosition + Vec2<float>(0, 60);
            // Without the flag Sync would have no sign that the symbol moved, and the route would
            // stay as restored.
            d.f->nFigureStates |= kKDFigureStateMoved;
            d.editor.Sync();
            // The connector ends at anchor 0 of F, so its last point must lie there after the
            // move.
            EXPECT_TRUE(SameRoute({Points(k).back()}, {d.f->GetSceneAnchor(0)}));
            EXPECT_FALSE(k->bRouteAdjusted);
        }
        // Figure edit that recorded the connector, then undo.
        {
            CommandDiagram d;
            TestConnector* k = d.Connect("K", kind, d.e, 1, d.f, 0);
            d.editor.Sync();
            const std::vector<Vec2<float>> route = Points(k);
            const KDFigureInfo before = InfoOf(d.f);
            LSizedArray<KDConnectorInfo> records;
            // With false the automatically routed connector is recorded too, which is the case in
            // question: its points come back but its flag must stay false.
            d.doc.CaptureConnectors(records, d.f, false);
            d.f->vPosition = d.f->vPosition + Vec2<float>(30, 30);
            d.f->nFigureStates |= kKDFigureStateMoved;
            d.editor.Sync();
            d.editor.Record(
                new EditFigureCommand(d.f, before.vPosition, before.vHalfSize, before.vRotation, &d.doc, records));
            d.editor.Undo();
            // The restored route equals the one before the move point for point, and the next line
            // checks that restoring did not mark it as made by hand.
            EXPECT_TRUE(SameRoute(Points(k), route));
            EXPECT_FALSE(k->bRouteAdjusted);
        }
    }
}

TEST(TransformCommands, KindChangeWithoutFlagsKeepsRestoredPoints)
{
    CommandDiagram d;
    const std::vector<Vec2<float>> route = Points(d.k2);
    LSizedArray<KDConnector*> connectors(1, 1);
    connectors[0] = d.k2;
    LArray<KDConnectorType> kinds(1);
    kinds[0] = d.k2->nConnectorType;
    LArray<LVector<Vec2<float>>> points(1);
    points[0] = d.k2->arPoints;
    d.doc.UpdateConnectorType(d.k2, kKDConnectorCurve);
    d.editor.Sync();
    // No flags are passed, so the command cannot tell how the old route came about.
    d.editor.Record(KDApplyConnnectorTypeUndo(&d.doc, connectors, kinds, points));
    d.editor.Undo();
    EXPECT_EQ(d.k2->nConnectorType, kKDConnectorStraight);
    // The restored points are marked as adjusted even though the flag was not supplied, which
    // keeps the router from replacing them.
    EXPECT_TRUE(d.k2->bRouteAdjusted);
    EXPECT_TRUE(SameRoute(Points(d.k2), route));
}

}  // namespace
