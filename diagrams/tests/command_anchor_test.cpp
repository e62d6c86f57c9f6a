// Anchor commands: adding, deleting and moving anchors, with the connectors that end on them.
#include <gtest/gtest.h>

#include <string>

#include "commandfactory.h"
#include "commandtest.h"

namespace {

std::string Anchors(const KDSymbol* s)
{
    std::string out;
    for (uint64_t i = 0; i < s->arAnchors.size; ++i)
        out += CommandNum(s->arAnchors[i].position.x) + "," + CommandNum(s->arAnchors[i].position.y) + "/" +
               std::to_string(s->arAnchors[i].direction) + " ";
    return out;
}

TEST(AnchorCommands, CreateAnchorUndoAndRedo)
{
    struct Case {
        const char* what;
        unsigned anchorsBefore;
    };
    const Case cases[] = {{"first anchor of a symbol", 0}, {"anchor after two others", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandDiagram d;
        d.e->SetAnchors(kKDAnchorSet8, c.anchorsBefore);
        const std::string before = Anchors(d.e);
        KDCommand* command = KDCreateAnchorUndo(&d.doc, d.e);
        d.doc.SetAnchorCount(d.e, c.anchorsBefore + 1);
        d.doc.SetAnchor(d.e, c.anchorsBefore, Vec2<float>(0.25f, -0.5f), kKDAnchorTop);
        d.editor.Sync();
        d.editor.Record(command);
        const std::string after = Anchors(d.e);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            d.editor.Undo();
            EXPECT_EQ(Anchors(d.e), before);
            EXPECT_EQ(d.e->GetAnchorCount(), c.anchorsBefore);
            d.editor.Redo();
            EXPECT_EQ(Anchors(d.e), after);
        }
    }
}

// The editor's delete: ends on k are cut loose, ends above k move down with their anchors.
KDCommand* DeleteAnchorAsTheEditorDoes(CommandDiagram& d, KDSymbol* s, unsigned k)
{
    LSizedArray<KDConnector*> attached;
    d.doc.FindConnectors(s, attached, false);
    LSizedArray<KDConnectorInfo> records(attached.size, attached.size);
    for (uint64_t i = 0; i < attached.size; ++i) {
        KDConnector* c = attached[i];
        d.doc.CaptureConnector(c, records[i]);
        if (c->pSymbolA == s && c->nAnchorA == k) d.doc.SetConnectionA(c, nullptr, kKDNoAnchor);
        else if (c->pSymbolA == s && c->nAnchorA > k) d.doc.SetConnectionA(c, s, c->nAnchorA - 1);
        if (c->pSymbolB == s && c->nAnchorB == k) d.doc.SetConnectionB(c, nullptr, c->nAnchorB);
        else if (c->pSymbolB == s && c->nAnchorB > k) d.doc.SetConnectionB(c, s, c->nAnchorB - 1);
    }
    const unsigned n = s->GetAnchorCount();
    LSizedArray<KDAnchor> former(n, n);
    for (unsigned i = 0; i < n; ++i) former[i] = KDAnchor(s->GetAnchorPosition(i).x, s->GetAnchorPosition(i).y,
                                                          s->GetAnchorDirection(i));
    for (unsigned i = k; i + 1 < n; ++i)
        d.doc.SetAnchor(s, i, s->GetAnchorPosition(i + 1), s->GetAnchorDirection(i + 1));
    d.doc.SetAnchorCount(s, n - 1);
    return KDDeleteAnchorUndo(&d.doc, s, former, records, k);
}

TEST(AnchorCommands, DeleteAnchorUndoRestoresEveryConnectorAndRedoKeepsTheOrder)
{
    CommandDiagram d;
    d.e->SetAnchors(kKDAnchorSet8, 4);
    TestConnector* on3 = d.Connect("on3", kKDConnectorOrthogonal, d.e, 3, d.f, 0);
    TestConnector* on1 = d.Connect("on1", kKDConnectorStraight, d.f, 2, d.e, 1);
    TestConnector* on1too = d.Connect("on1too", kKDConnectorCurve, d.e, 1, d.b, 5);
    TestConnector* on2 = d.Connect("on2", kKDConnectorStraight, d.a, 0, d.e, 2);
    d.editor.Sync();
    CommandSnapshot shot(d.doc);
    const std::string before = shot.Of();

    KDCommand* command = DeleteAnchorAsTheEditorDoes(d, d.e, 1);
    d.editor.Sync();
    d.editor.Record(command);
    const std::string after = shot.Of();
    EXPECT_EQ(d.e->GetAnchorCount(), 3u);
    EXPECT_EQ(on3->nAnchorA, 2u);
    EXPECT_EQ(on2->nAnchorB, 1u);
    EXPECT_EQ(on1->pSymbolB, nullptr);
    EXPECT_EQ(on1too->pSymbolA, nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.editor.Undo();
        EXPECT_EQ(shot.Of(), before);
        EXPECT_EQ(on1->pSymbolB, d.e);
        EXPECT_EQ(on1too->pSymbolA, d.e);
        d.editor.Redo();
        EXPECT_EQ(shot.Of(), after);
    }
}

TEST(AnchorCommands, DeleteAnchorWithOneRecordAndAnIndexOutOfRange)
{
    CommandDiagram d;
    d.e->SetAnchors(kKDAnchorSet8, 2);
    const std::string before = Anchors(d.e);
    LSizedArray<KDAnchor> former(2, 2);
    former[0] = d.e->arAnchors[0];
    former[1] = d.e->arAnchors[1];
    KDConnectorInfo none;
    // An index past the list deletes nothing on redo and writes nothing out of range.
    d.editor.Record(KDDeleteAnchorUndo(&d.doc, d.e, former, none, 5));
    d.editor.Undo();
    EXPECT_EQ(Anchors(d.e), before);
    d.editor.Redo();
    EXPECT_EQ(Anchors(d.e), before);
}

TEST(AnchorCommands, MoveAnchorUndoPutsTheAnchorBackAndReRoutes)
{
    CommandDiagram d;
    KDAnchorInfo former;
    former.index = 3;
    former.position = d.e->arAnchors[3].position;
    former.direction = d.e->arAnchors[3].direction;
    TestConnector* k = d.Connect("K", kKDConnectorStraight, d.e, 3, d.f, 0);
    d.editor.Sync();
    const Vec2<float> oldEnd = Points(k).front();
    d.doc.SetAnchor(d.e, 3, Vec2<float>(0.5f, 0.5f), kKDAnchorBottom);
    k->nStates |= kKDStateChanged;
    d.editor.Sync();
    const Vec2<float> newEnd = Points(k).front();
    ASSERT_NE(oldEnd, newEnd);
    d.editor.Record(KDMoveAnchorUndo(&d.doc, d.e, former, k, k));
    d.editor.Undo();
    EXPECT_EQ(d.e->arAnchors[3].position, former.position);
    EXPECT_EQ(d.e->arAnchors[3].direction, former.direction);
    EXPECT_TRUE(SameRoute({Points(k).front()}, {oldEnd}));
    d.editor.Redo();
    EXPECT_EQ(d.e->arAnchors[3].direction, uint32_t(kKDAnchorBottom));
    EXPECT_TRUE(SameRoute({Points(k).front()}, {newEnd}));
}

}  // namespace
