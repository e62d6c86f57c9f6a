// Anchor commands: adding, deleting and moving anchors, with the connectors that end on them.
#include <gtest/gtest.h>

#include <string>

#include "commandfactory.h"
#include "commandtest.h"
#include "variant_record.h"

namespace {

// Flattens the whole anchor list into one string, so a single comparison covers the count, order,
// position and direction of the anchors. A symbol without anchors gives an empty string.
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
    // Zero anchors makes the list grow from nothing, and undo has to empty it again; two anchors
    // shows that the earlier entries are left alone.
    const Case cases[] = {{"first anchor of a symbol", 0}, {"anchor after two others", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandDiagram d;
        d.e->SetAnchors(kKDAnchorSet8, c.anchorsBefore);
        const std::string before = Anchors(d.e);
        const std::string beforeFile = CommandBytes(d.doc);
        // The command is created while the symbol still has its old list, but is recorded only
        // after the edit and the synchronisation.
        KDCommand* command = KDCreateAnchorUndo(&d.doc, d.e);
        d.doc.SetAnchorCount(d.e, c.anchorsBefore + 1);
        // The old count is the index of the new last slot: with 2 anchors before, the count
        // becomes 3 and the anchor goes to index 2. The count has to grow first so that the slot
        // exists.
        d.doc.SetAnchor(d.e, c.anchorsBefore, Vec2<float>(0.25f, -0.5f), kKDAnchorTop);
        d.editor.Sync();
        d.editor.Record(command);
        const std::string after = Anchors(d.e);
        const std::string afterFile = CommandBytes(d.doc);
        // The second round shows that a redo leaves the command able to undo again; one round
        // would miss state that is used up by the first pass.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            d.editor.Undo();
            EXPECT_EQ(Anchors(d.e), before);
            EXPECT_EQ(d.e->GetAnchorCount(), c.anchorsBefore);
            EXPECT_EQ(CommandBytes(d.doc), beforeFile);
            d.editor.Redo();
            EXPECT_EQ(Anchors(d.e), after);
            EXPECT_EQ(CommandBytes(d.doc), afterFile);
        }
    }
}

// The editor's delete: ends on k are cut loose, ends above k move down with their anchors.
KDCommand* DeleteAnchorAsTheEditorDoes(CommandDiagram& d, KDSymbol* s, unsigned k)
{
    // The connectors are gathered before any end changes, because the loop below takes some of
    // them off the symbol.
    LSizedArray<KDConnector*> attached;
    d.doc.FindConnectors(s, attached, false);
    LSizedArray<KDConnectorInfo> records(attached.size, attached.size);
    for (uint64_t i = 0; i < attached.size; ++i) {
        KDConnector* c = attached[i];
        // The record is taken before the ends are rewritten, so it keeps the old symbol and anchor
        // index for undo.
        d.doc.CaptureConnector(c, records[i]);
        if (c->pSymbolA == s && c->nAnchorA == k) d.doc.SetConnectionA(c, nullptr, kKDNoAnchor);
        else if (c->pSymbolA == s && c->nAnchorA > k) d.doc.SetConnectionA(c, s, c->nAnchorA - 1);
        // End B is tested apart from end A, since one connector may have both ends on this symbol.
        // With k = 1, an end on anchor 0 stays, one on 1 is cut and one on 3 moves to 2.
        if (c->pSymbolB == s && c->nAnchorB == k) d.doc.SetConnectionB(c, nullptr, c->nAnchorB);
        else if (c->pSymbolB == s && c->nAnchorB > k) d.doc.SetConnectionB(c, s, c->nAnchorB - 1);
    }
    const unsigned n = s->GetAnchorCount();
    // The full list is copied before the shift below overwrites it; this copy is what the command
    // gets as the former state.
    LSizedArray<KDAnchor> former(n, n);
    for (unsigned i = 0; i < n; ++i) former[i] = KDAnchor(s->GetAnchorPosition(i).x, s->GetAnchorPosition(i).y,
                                                          s->GetAnchorDirection(i));
    // Going upwards reads each anchor before it is overwritten. With n = 4 and k = 1, slots 1 and
    // 2 take anchors 2 and 3, then the count drops to 3. The caller must pass k below n, because
    // the count drops by one whatever k is.
    for (unsigned i = k; i + 1 < n; ++i)
        d.doc.SetAnchor(s, i, s->GetAnchorPosition(i + 1), s->GetAnchorDirection(i + 1));
    d.doc.SetAnchorCount(s, n - 1);
    return KDDeleteAnchorUndo(&d.doc, s, former, records, k);
}

// Anchor 1 is deleted while ends of both kinds, A and B, sit on it and further ends sit on anchors
// 2 and 3, so cutting loose and renumbering are both exercised on either side.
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
    const std::string beforeFile = CommandBytes(d.doc);

    KDCommand* command = DeleteAnchorAsTheEditorDoes(d, d.e, 1);
    d.editor.Sync();
    d.editor.Record(command);
    const std::string after = shot.Of();
    const std::string afterFile = CommandBytes(d.doc);
    EXPECT_EQ(d.e->GetAnchorCount(), 3u);
    EXPECT_EQ(on3->nAnchorA, 2u);
    EXPECT_EQ(on2->nAnchorB, 1u);
    EXPECT_EQ(on1->pSymbolB, nullptr);
    EXPECT_EQ(on1too->pSymbolA, nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.editor.Undo();
        EXPECT_EQ(shot.Of(), before);
        EXPECT_EQ(CommandBytes(d.doc), beforeFile);
        // The pointers are checked besides the text, so the ends must be back on the very same
        // symbol object.
        EXPECT_EQ(on1->pSymbolB, d.e);
        EXPECT_EQ(on1too->pSymbolA, d.e);
        d.editor.Redo();
        EXPECT_EQ(shot.Of(), after);
        EXPECT_EQ(CommandBytes(d.doc), afterFile);
    }
}

TEST(AnchorCommands, DeleteAnchorWithOneRecordAndAnIndexOutOfRange)
{
    CommandDiagram d;
    d.e->SetAnchors(kKDAnchorSet8, 2);
    const std::string before = Anchors(d.e);
    // Nothing is really deleted here, so the former list equals the present one and undo must
    // leave the symbol as it is.
    LSizedArray<KDAnchor> former(2, 2);
    former[0] = d.e->arAnchors[0];
    former[1] = d.e->arAnchors[1];
    // A single record is passed here in place of the list that the helper above hands over.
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
    // The old position and direction must be noted before the anchor is moved, with the index
    // telling which anchor they belong to.
    KDAnchorInfo former;
    former.index = 3;
    former.position = d.e->arAnchors[3].position;
    former.direction = d.e->arAnchors[3].direction;
    TestConnector* k = d.Connect("K", kKDConnectorStraight, d.e, 3, d.f, 0);
    d.editor.Sync();
    const Vec2<float> oldEnd = Points(k).front();
    const std::string beforeFile = CommandBytes(d.doc);
    d.doc.SetAnchor(d.e, 3, Vec2<float>(0.5f, 0.5f), kKDAnchorBottom);
    // The connector is marked as changed before the synchronisation, which has to give it a new
    // route for the check below.
    k->nStates |= kKDStateChanged;
    d.editor.Sync();
    const Vec2<float> newEnd = Points(k).front();
    // If the end had not moved, the undo and redo checks on the route would pass without proving
    // anything, so the test stops here.
    ASSERT_NE(oldEnd, newEnd);
    const std::string afterFile = CommandBytes(d.doc);
    d.editor.Record(KDMoveAnchorUndo(&d.doc, d.e, former, k, k));
    d.editor.Undo();
    EXPECT_EQ(CommandBytes(d.doc), beforeFile);
    EXPECT_EQ(d.e->arAnchors[3].position, former.position);
    EXPECT_EQ(d.e->arAnchors[3].direction, former.direction);
    // Only the starting point is compared, as that is the end sitting on the moved anchor.
    EXPECT_TRUE(SameRoute({Points(k).front()}, {oldEnd}));
    d.editor.Redo();
    EXPECT_EQ(d.e->arAnchors[3].direction, uint32_t(kKDAnchorBottom));
    EXPECT_TRUE(SameRoute({Points(k).front()}, {newEnd}));
    EXPECT_EQ(CommandBytes(d.doc), afterFile);
}

}  // namespace

namespace {

// E with 4 anchors of its kind and 4 added ones; two connectors end on added anchors 6 and 7,
// which lie at the same place. The saved bytes leave the added-anchor counters out: the
// variant that writes them stays off.
struct MultiAnchorFixture {
    // Members are constructed in the order of declaration, so this record is set up before the
    // diagram further down and destroyed after it.
    const VgdVariantRecord countersUnsaved{"VELLUMGRAPHAddanchorsoff"};
    MultiAnchorFixture()
    {
        d.e->SetAnchors(kKDAnchorSet8, 4);
        d.e->arOriginalAnchors.SetSize(4);
        for (unsigned i = 0; i < 4; ++i) d.e->arOriginalAnchors[i] = d.e->arAnchors[i];
        // Entry i becomes anchor 4 + i, so the two equal entries are anchors 6 and 7. Slot 4
        // starts at a different place, which lets a test see when another anchor has been written
        // into it.
        const KDAnchor added[4] = {{0.5f, -1, kKDAnchorTop}, {-0.5f, -1, kKDAnchorTop}, {0.25f, 1, kKDAnchorBottom},
                                   {0.25f, 1, kKDAnchorBottom}};
        d.doc.SetAnchorCount(d.e, 8);
        for (unsigned i = 0; i < 4; ++i) d.doc.SetAnchor(d.e, 4 + i, added[i].position, added[i].direction);
        // The two counters get different values, so that undo mixing them up would show.
        d.e->nAddedAnchors1 = 4;
        d.e->nAddedAnchors2 = 2;
        on6 = d.Connect("on6", kKDConnectorStraight, d.e, 6, d.f, 0);
        on7 = d.Connect("on7", kKDConnectorOrthogonal, d.f, 1, d.e, 7);
        on1 = d.Connect("on1", kKDConnectorStraight, d.e, 1, d.a, 0);
        d.editor.Sync();
    }
    // The figure edit shrinking E to the kept anchors, moving the ends as the command's redo does.
    KDCommand* Shrink(unsigned kept)
    {
        LSizedArray<KDAnchorInfo> before(8, 8);
        for (unsigned i = 0; i < 8; ++i) {
            before[i].position = d.e->GetAnchorPosition(i);
            before[i].direction = d.e->GetAnchorDirection(i);
            before[i].index = int32_t(i);
        }
        LSizedArray<KDConnectorInfo> records;
        d.doc.CaptureConnectors(records, d.e, false);
        // The counters are read before they are zeroed below, so the command carries 4 and 2 for
        // undo.
        const int64_t added1 = d.e->nAddedAnchors1, added2 = d.e->nAddedAnchors2;
        auto* command = new DeleteMultiAnchorCommand(&d.doc, d.e, before, records, kept, added1, added2);
        // The constructor empties both lists, so their contents are not available to the caller
        // afterwards.
        EXPECT_EQ(before.size, 0u);
        EXPECT_EQ(records.size, 0u);
        // The command itself makes the change here, and callers then only record it. The counters
        // are zeroed outside it, as part of the edit.
        command->Execute();
        d.e->nAddedAnchors1 = 0;
        d.e->nAddedAnchors2 = 0;
        d.editor.Sync();
        return command;
    }
    CommandDiagram d;
    TestConnector *on6, *on7, *on1;
};

// Keeping 6 of 8 anchors leaves slots 4 and 5 for added anchors, while the two ends sit on 6 and
// 7, which both go away.
TEST(AnchorCommands, DeleteMultipleAnchorsGathersEndsAtOneSlotByPosition)
{
    MultiAnchorFixture m;
    CommandSnapshot shot(m.d.doc);
    const std::string before = shot.Of();
    const std::string beforeFile = CommandBytes(m.d.doc);
    m.d.editor.Record(m.Shrink(6));
    // The first end takes the first added slot and brings its anchor along; the second finds
    // that slot by its position and uses no other.
    EXPECT_EQ(m.d.e->GetAnchorCount(), 6u);
    EXPECT_EQ(m.on6->pSymbolA, m.d.e);
    EXPECT_EQ(m.on6->nAnchorA, 4u);
    EXPECT_EQ(m.on7->pSymbolB, m.d.e);
    EXPECT_EQ(m.on7->nAnchorB, 4u);
    // Slot 4 held (0.5, -1) facing the top before, so these values show that the anchor of the
    // first end was written over it.
    EXPECT_EQ(m.d.e->arAnchors[4].position, Vec2<float>(0.25f, 1));
    EXPECT_EQ(m.d.e->arAnchors[4].direction, uint32_t(kKDAnchorBottom));
    // Anchor 1 lies among the first four, so its connector must not be renumbered.
    EXPECT_EQ(m.on1->nAnchorA, 1u);
    const std::string after = shot.Of();
    const std::string afterFile = CommandBytes(m.d.doc);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m.d.editor.Undo();
        EXPECT_EQ(shot.Of(), before);
        EXPECT_EQ(CommandBytes(m.d.doc), beforeFile);
        // The saved bytes leave the counters out, so only a direct check can show that undo
        // restored them.
        EXPECT_EQ(m.d.e->nAddedAnchors1, 4);
        EXPECT_EQ(m.d.e->nAddedAnchors2, 2);
        m.d.editor.Redo();
        EXPECT_EQ(shot.Of(), after);
        EXPECT_EQ(CommandBytes(m.d.doc), afterFile);
        // Redo leaves the counters as undo set them.
        EXPECT_EQ(m.d.e->nAddedAnchors1, 4);
    }
}

// Keeping 4 anchors leaves just the original ones, with no slot from 4 upwards to take the two
// ends.
TEST(AnchorCommands, DeleteMultipleAnchorsWithoutAKeptSlotFreesTheEnd)
{
    MultiAnchorFixture m;
    m.d.editor.Record(m.Shrink(4));
    EXPECT_EQ(m.d.e->GetAnchorCount(), 4u);
    // No added slot is kept: the ends come loose instead of naming anchors that are gone.
    EXPECT_EQ(m.on6->pSymbolA, nullptr);
    EXPECT_EQ(m.on7->pSymbolB, nullptr);
    EXPECT_EQ(m.on1->pSymbolA, m.d.e);
    m.d.editor.Undo();
    EXPECT_EQ(m.on6->pSymbolA, m.d.e);
    // Anchors 6 and 7 share one place, so undo cannot tell them apart by position; each end has to
    // get its own index back.
    EXPECT_EQ(m.on6->nAnchorA, 6u);
    EXPECT_EQ(m.on7->nAnchorB, 7u);
    EXPECT_EQ(m.d.e->GetAnchorCount(), 8u);
}

TEST(AnchorCommands, CreateMultipleAnchorsSwapsAnchorListsAndRoutes)
{
    CommandDiagram d;
    d.e->SetAnchors(kKDAnchorSet8, 4);
    TestConnector* k = d.Connect("K", kKDConnectorStraight, d.e, 2, d.f, 0);
    d.editor.Sync();
    CommandSnapshot shot(d.doc);
    const std::string before = shot.Of();
    const std::string beforeFile = CommandBytes(d.doc);
    LSizedArray<KDAnchor> anchors(4, 4);
    for (unsigned i = 0; i < 4; ++i) anchors[i] = d.e->arAnchors[i];
    LSizedArray<KDConnectorInfo> records;
    // The anchors and connector records are captured before the edit and are the former state for
    // undo. The arguments say nothing of the later state, so the command has to get that from the
    // document.
    d.doc.CaptureConnectors(records, d.e, false);
    // The figure edit adds two anchors and moves the connector onto one of them.
    d.doc.SetAnchorCount(d.e, 6);
    d.doc.SetAnchor(d.e, 4, Vec2<float>(0.5f, -1), kKDAnchorTop);
    d.doc.SetAnchor(d.e, 5, Vec2<float>(-0.5f, -1), kKDAnchorTop);
    // Index 5 exists only in the longer list. Undo therefore has to put the connector back on
    // anchor 2 as well as shorten the list to 4.
    d.doc.SetConnectionA(k, d.e, 5);
    d.editor.Sync();
    KDCommand* command = KDCreateMultiAnchorUndo(&d.doc, d.e, anchors, records);
    EXPECT_STREQ(command->GetName(), "Create Multiple Anchors");
    d.editor.Record(command);
    const std::string after = shot.Of();
    const std::string afterFile = CommandBytes(d.doc);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.editor.Undo();
        EXPECT_EQ(d.e->GetAnchorCount(), 4u);
        EXPECT_EQ(k->nAnchorA, 2u);
        EXPECT_EQ(shot.Of(), before);
        EXPECT_EQ(CommandBytes(d.doc), beforeFile);
        d.editor.Redo();
        EXPECT_EQ(k->nAnchorA, 5u);
        EXPECT_EQ(shot.Of(), after);
        EXPECT_EQ(CommandBytes(d.doc), afterFile);
    }
}

}  // namespace
