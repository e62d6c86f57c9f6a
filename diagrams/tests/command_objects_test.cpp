// Creation, paste, deletion, grouping and stacking-order commands: each edit is recorded,
// undone back to the document before and redone to the edited document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "brush.h"
#include "stroke.h"
#include "command.h"
#include "commandfactory.h"
#include "commandtest.h"
#include "symbol_helper.h"
#include "testobjects.h"

namespace {

// Counts the symbols alive, so that a test can see that a command freed what it held.
class CountedSymbol : public TestSymbol {
public:
    explicit CountedSymbol(int type_, const char* name_) : TestSymbol(type_, name_) { ++alive; }
    // The destructor overrides a virtual one, so the count also drops when a command deletes the
    // symbol through a base class pointer.
    ~CountedSymbol() override { --alive; }
    static int alive;
};
// The count is shared by all instances and carries over between tests, so a test has to reset it
// before creating its symbol.
int CountedSymbol::alive = 0;

// Supplies a kind name and nothing else: both creation methods return null, so it serves only
// where a command asks a symbol for its name.
class NamedFactory : public KDSymbolFactory {
public:
    explicit NamedFactory(const char* name_) : name(name_) {}
    const char* GetName() const override { return name; }
    KDSymbol* CreateSymbol() override { return nullptr; }
    KDNode* CreateNode(KDSymbol*) override { return nullptr; }
    // Only the pointer is kept, so the string must outlive the factory and must not be reallocated
    // meanwhile.
    const char* name;
};

class FactorySymbol : public TestSymbol {
public:
    explicit FactorySymbol(KDSymbolFactory* factory_) : factory(factory_) {}
    // The create command builds its display name from the factory returned here, which must
    // outlive the symbol.
    KDSymbolFactory* GetFactory() const override { return factory; }
    KDSymbolFactory* factory;  // not owned
};

struct EditCase {
    const char* what;
    bool execution;  // true: the editor executes the command; false: the edit makes the change first
    // Returns a command that is not yet on the editor's stack; the caller has to hand it over with
    // Do or Record, as the flag above says.
    std::function<KDCommand*(CommandDiagram&)> edit;
};

// Both table-driven tests below run every entry on a fresh diagram, so an edit may change it
// freely without affecting the next one.
static const EditCase kEditCases[] = {
    {"create a symbol in front of B", false,
     [](CommandDiagram& d) -> KDCommand* {
         TestSymbol* s = d.Add(new TestSymbol(kKDObjectTypeSymbol, "N"), Vec2<float>(40, 40));
         // DetachChildren takes an array of base pointers, so the symbol needs a variable of that
         // type. It is taken out and inserted before B, giving A, N, B, so that redo has to find a
         // place in the middle of the list and not just the end.
         KDObject* o = s;
         d.doc.DetachChildren(&o, 1);
         d.doc.Insert(s, nullptr, d.b);
         return KDCreateSymbolUndo(&d.doc, s);
     }},
    {"create an image symbol with a resource of its own", false,
     [](CommandDiagram& d) -> KDCommand* {
         TestSymbol* s = d.Add(new TestSymbol(kKDObjectTypeImage, "N"), Vec2<float>(40, 40));
         // The pointer, the held flag and the use count are set together by hand, making this
         // symbol the one user of the resource.
         s->image.pResource = d.doc.CreateImageResource();
         s->image.bHeld = true;
         s->image.pResource->nUseCount = 1;
         return KDCreateSymbolUndo(&d.doc, s);
     }},
    {"create a text attached to a connector", false,
     [](CommandDiagram& d) -> KDCommand* {
         TestSymbol* s = d.Add(new TestSymbol(kKDObjectTypeText, "N"), Vec2<float>(40, 40));
         // Attaching the text also changes the connector, so undo has to clear the link on both
         // sides.
         d.doc.AttachText(d.k2, s, 0);
         return KDCreateSymbolUndo(&d.doc, s);
     }},
    {"create a connector", false,
     [](CommandDiagram& d) -> KDCommand* {
         TestConnector* k = d.Connect("K3", kKDConnectorCurve, d.e, 0, d.f, 4);
         return new CreateConnectorCommand(&d.doc, k);
     }},
    {"paste a symbol and a connector to it", false,
     [](CommandDiagram& d) -> KDCommand* {
         TestSymbol* p = d.Add(new TestSymbol(kKDObjectTypeSymbol, "P"), Vec2<float>(0, 100));
         // One end lies on a pasted symbol and the other on A, which was there before, so undo
         // removes a connector that also reaches outside the pasted set.
         TestConnector* k = d.Connect("KP", kKDConnectorOrthogonal, p, 1, d.a, 6);
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {p, k});
         KDCommand* c = KDAppendObjectUndo(&d.doc, objects);
         // The factory takes over the list's contents and leaves it empty, so the caller must not
         // expect to read its objects afterwards.
         EXPECT_EQ(objects.size, 0u);
         EXPECT_EQ(objects.data, nullptr);
         return c;
     }},
    {"paste an image symbol and a text on a pasted connector", false,
     [](CommandDiagram& d) -> KDCommand* {
         TestSymbol* p = d.Add(new TestSymbol(kKDObjectTypeImage, "PI"), Vec2<float>(0, 100));
         p->image.pResource = d.doc.CreateImageResource();
         p->image.bHeld = true;
         p->image.pResource->nUseCount = 1;
         TestConnector* k = d.Connect("KP", kKDConnectorStraight, p, 1, d.a, 6);
         TestSymbol* t = d.Add(new TestSymbol(kKDObjectTypeText, "PT"), Vec2<float>(0, 80));
         // The text hangs on a connector from the same paste, so one undo has to take out both
         // ends of the attachment.
         d.doc.AttachText(k, t, 1);
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {p, k, t});
         return KDAppendObjectUndo(&d.doc, objects);
     }},
    {"delete a connected symbol and the image symbol", true,
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         // A carries an end of both K1 and K2, while the image symbol holds a resource, so one
         // command has to restore connections and a use count.
         CommandDiagram::List(objects, {d.a, d.img});
         return KDDeleteObjectExecution(&d.doc, objects);
     }},
    {"delete a connector with an attached text", true,
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {d.k1});
         return KDDeleteObjectExecution(&d.doc, objects);
     }},
    {"delete the attached text and the group", true,
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {d.text, d.group});
         return KDDeleteObjectExecution(&d.doc, objects);
     }},
    {"group the two loose figures", false,
     [](CommandDiagram& d) -> KDCommand* {
         KDSymbolHelperGroup* g = new KDSymbolHelperGroup;
         KDObject* members[2] = {d.e, d.f};
         d.doc.ChangeParent(members, 2, g, nullptr);
         // Init runs once the members are inside the group, and the group enters the document only
         // after that.
         g->Init();
         KDObject* o = g;
         d.doc.Append(&o, 1, nullptr);
         return new CreateGroupCommand(&d.doc, g);
     }},
    {"send a connector and a symbol to the back", true,
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         // The objects are listed against their order in the document, where B stands before K2.
         CommandDiagram::List(objects, {d.k2, d.b});
         return KDSendToBackExecution(&d.doc, objects);
     }},
    {"bring the first symbol and the group to the front", true,
     [](CommandDiagram& d) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         // Again the list runs against the document, where A comes before the group.
         CommandDiagram::List(objects, {d.group, d.a});
         return KDBringToFrontExecution(&d.doc, objects);
     }},
};

TEST(StructureCommands, UndoGivesTheDocumentBeforeAndRedoTheEdited)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        CommandDiagram d;
        CommandSnapshot shot(d.doc);
        const std::string before = shot.Of();
        const std::string beforeFile = CommandBytes(d.doc);
        KDCommand* command = c.edit(d);
        // Do runs the command to make the change. In the other cases the edit has already made it,
        // so the diagram is synchronised and the command merely recorded.
        if (c.execution) {
            d.editor.Do(command);
        } else {
            d.editor.Sync();
            d.editor.Record(command);
        }
        const std::string after = shot.Of();
        const std::string afterFile = CommandBytes(d.doc);
        // An edit that changed nothing would satisfy all the comparisons below, so a real
        // difference is required first.
        EXPECT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            d.editor.Undo();
            EXPECT_EQ(shot.Of(), before);
            EXPECT_EQ(CommandBytes(d.doc), beforeFile);
            d.editor.Redo();
            EXPECT_EQ(shot.Of(), after);
            EXPECT_EQ(CommandBytes(d.doc), afterFile);
        }
    }
}

// A recorded creation or paste falls off the redo tail while it holds what it took out; a
// delete holds its objects while done and frees them when the stack goes. LeakSanitizer sees
// anything not freed, and the document must stay whole either way.
TEST(StructureCommands, DiscardedCommandsFreeWhatTheyHold)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        CommandDiagram d;
        CommandSnapshot shot(d.doc);
        KDCommand* command = c.edit(d);
        if (c.execution) {
            d.editor.Do(command);
        } else {
            d.editor.Sync();
            d.editor.Record(command);
            // After undo the created or pasted objects are out of the document and in the hands of
            // the command, which now lies on the redo tail.
            d.editor.Undo();
        }
        const std::string now = shot.Of();
        LSizedArray<KDObject*> none;
        // An empty send-to-back changes nothing itself, so any difference seen afterwards would
        // come from discarding the earlier command.
        d.editor.Record(KDSendToBackExecution(&d.doc, none));
        // An executed delete stays on the stack below the new command, making 2. An undone
        // creation is dropped from the redo tail and replaced, leaving 1.
        EXPECT_EQ(d.editor.stack.nCount, c.execution ? 2u : 1u);
        d.editor.Sync();
        EXPECT_EQ(shot.Of(), now);
    }
}

TEST(StructureCommands, DeletedSymbolReturnsInPlaceWithItsConnectors)
{
    CommandDiagram d;
    // The routes are copied before the deletion, because cutting the ends loose may change the
    // connectors' points.
    const std::vector<Vec2<float>> route1 = Points(d.k1), route2 = Points(d.k2);
    LSizedArray<KDObject*> objects;
    CommandDiagram::List(objects, {d.a});
    d.editor.Do(KDDeleteObjectExecution(&d.doc, objects));
    // The synchronisation cut both connectors loose from the deleted symbol.
    EXPECT_EQ(d.k1->pSymbolA, nullptr);
    EXPECT_EQ(d.k2->pSymbolB, nullptr);
    EXPECT_EQ(ChildNames(&d.doc).find("A,"), std::string::npos);
    d.editor.Undo();
    // The question mark is how the group appears in this list. A has to return to the first place,
    // not to the end.
    EXPECT_EQ(ChildNames(&d.doc), "A,B,Img,K1,K2,T,?,E,F");
    EXPECT_EQ(d.k1->pSymbolA, d.a);
    EXPECT_EQ(d.k1->nAnchorA, 1u);
    EXPECT_EQ(d.k2->pSymbolB, d.a);
    EXPECT_EQ(d.k2->nAnchorB, 3u);
    // The flag has to come back together with the points compared below.
    EXPECT_TRUE(d.k2->bRouteAdjusted);
    EXPECT_TRUE(SameRoute(Points(d.k1), route1));
    EXPECT_TRUE(SameRoute(Points(d.k2), route2));
}

TEST(StructureCommands, SharedImageResourceIsOnlyCountedDown)
{
    CommandDiagram d;
    TestSymbol* twin = d.Add(new TestSymbol(kKDObjectTypeImage, "Twin"), Vec2<float>(70, 80));
    KDImageResource* r = d.img->image.pResource;
    twin->image.pResource = r;
    twin->image.bHeld = true;
    // Two symbols now share the resource, so the count is raised by hand to match. Deleting one
    // takes it from 2 to 1, undo brings it to 2 and redo to 1 again.
    r->nUseCount = 2;
    d.editor.Sync();
    LSizedArray<KDObject*> objects;
    CommandDiagram::List(objects, {d.img});
    d.editor.Do(KDDeleteObjectExecution(&d.doc, objects));
    // One user is left, so the resource must stay in the document's list; only its count has
    // changed.
    EXPECT_EQ(d.doc.lstImages.head, r);
    EXPECT_EQ(r->nUseCount, 1);
    d.editor.Undo();
    EXPECT_EQ(r->nUseCount, 2);
    EXPECT_TRUE(d.img->image.bHeld);
    d.editor.Redo();
    EXPECT_EQ(r->nUseCount, 1);
    EXPECT_EQ(d.doc.lstImages.head, r);
}

TEST(StructureCommands, UndoneCreationIsFreedWithTheDiscardedCommand)
{
    CommandDiagram d;
    CountedSymbol::alive = 0;
    CountedSymbol* s = new CountedSymbol(kKDObjectTypeText, "N");
    d.Add(s, Vec2<float>(1, 1));
    d.doc.AttachText(d.k2, s, 1);
    d.editor.Sync();
    d.editor.Record(KDCreateSymbolUndo(&d.doc, s));
    d.editor.Undo();
    // The undone command still holds the symbol for a possible redo, so it must be alive although
    // it is out of the document.
    EXPECT_EQ(CountedSymbol::alive, 1);
    // Both sides of the attachment are cleared on undo; otherwise the connector would keep a link
    // to a symbol that is freed a few steps later.
    EXPECT_EQ(s->link, nullptr);
    EXPECT_EQ(d.k2->pFirstLink, nullptr);
    LSizedArray<KDObject*> none;
    d.editor.Record(KDSendToBackExecution(&d.doc, none));
    // Recording drops the undone command from the redo tail, and the symbol goes with it at once,
    // before the diagram itself is destroyed.
    EXPECT_EQ(CountedSymbol::alive, 0);
    EXPECT_EQ(d.editor.stack.nCount, 1u);
}

TEST(StructureCommands, GroupUndoPutsChildrenWhereTheGroupWas)
{
    CommandDiagram d;
    KDSymbolHelperGroup* g = new KDSymbolHelperGroup;
    KDObject* members[2] = {d.b, d.img};
    d.doc.ChangeParent(members, 2, g, nullptr);
    g->Init();
    // The group goes in before K1, exactly where its two members stood, so undo can be checked to
    // open it up in that place: A, group, K1 becomes A, B, Img, K1.
    d.doc.Insert(g, nullptr, d.k1);
    d.editor.Sync();
    d.editor.Record(new CreateGroupCommand(&d.doc, g));
    EXPECT_EQ(ChildNames(&d.doc), "A,?,K1,K2,T,?,E,F");
    d.editor.Undo();
    EXPECT_EQ(ChildNames(&d.doc), "A,B,Img,K1,K2,T,?,E,F");
    d.editor.Redo();
    EXPECT_EQ(ChildNames(&d.doc), "A,?,K1,K2,T,?,E,F");
    EXPECT_EQ(ChildNames(g), "B,Img");
    // The group must be whole after redo, with its count of children agreeing with the list.
    EXPECT_EQ(g->nFigureChildren, 2u);
}

TEST(StructureCommands, ZOrderUndoRestoresTheWholeChildOrder)
{
    CommandDiagram d;
    const std::string before = ChildNames(&d.doc);
    LSizedArray<KDObject*> objects;
    CommandDiagram::List(objects, {d.k1, d.f});
    d.editor.Do(KDSendToBackExecution(&d.doc, objects));
    // The back is the start of the child list. K1 and F keep their order relative to each other,
    // and the others close up behind them.
    EXPECT_EQ(ChildNames(&d.doc), "K1,F,A,B,Img,K2,T,?,E");
    LSizedArray<KDObject*> front;
    CommandDiagram::List(front, {d.a});
    d.editor.Do(KDBringToFrontExecution(&d.doc, front));
    EXPECT_EQ(ChildNames(&d.doc), "K1,F,B,Img,K2,T,?,E,A");
    // The two commands are undone in reverse order, so the first undo has to give exactly the
    // order the second one started from.
    d.editor.Undo();
    d.editor.Undo();
    EXPECT_EQ(ChildNames(&d.doc), before);
}

TEST(StructureCommands, NamesOfTheCommands)
{
    CommandDiagram d;
    NamedFactory shortKind("Rounded Rectangle");
    FactorySymbol s(&shortKind);
    // The symbol lives on the stack and is declared first, so it outlives the command. The command
    // is destroyed without an undo and must leave the symbol alone.
    CreateSymbolCommand named(&d.doc, &s);
    EXPECT_STREQ(named.GetName(), "Create Symbol (Rounded Rectangle)");

    // A long kind name is cut to 259 bytes without splitting a character.
    std::string longName(300, 'x');
    // The prefix takes 15 bytes, so these two land at offsets 258 and 259 of the full name.
    // Cutting at 259 bytes would keep the first half of the character, so that half must go too
    // and 258 bytes remain.
    longName[243] = '\xC3';  // "é" across the cut at byte 259
    longName[244] = '\xA9';
    // The factory keeps the pointer from c_str, so the string must be finished before this line
    // and stay unchanged after it.
    NamedFactory longKind(longName.c_str());
    FactorySymbol t(&longKind);
    CreateSymbolCommand cut(&d.doc, &t);
    EXPECT_EQ(strlen(cut.GetName()), 258u);
    EXPECT_EQ(std::string(cut.GetName()).substr(0, 15), "Create Symbol (");

    LSizedArray<KDObject*> none1, none2, none3, none4;
    struct Named {
        KDCommand* command;
        const char* name;
    } names[] = {
        {KDAppendObjectUndo(&d.doc, none1), "Append Objects"},
        {KDDeleteObjectExecution(&d.doc, none2), "Delete Object"},
        {KDSendToBackExecution(&d.doc, none3), "Sent To Back"},
        {KDBringToFrontExecution(&d.doc, none4), "Bring To Front"},
        {new CreateConnectorCommand(&d.doc, d.k1), "Create Connector"},
        {new CreateGroupCommand(&d.doc, d.group), "Group Objects"},
    };
    for (const Named& n : names) {
        EXPECT_STREQ(n.command->GetName(), n.name);
        // These commands were not put on the editor's stack, so the test deletes them. K1 and the
        // group are still in the document and must survive that.
        delete n.command;
    }
}

TEST(StructureCommands, EmptyObjectListsChangeNothing)
{
    CommandDiagram d;
    CommandSnapshot shot(d.doc);
    const std::string before = shot.Of();
    LSizedArray<KDObject*> a1, a2, a3, a4;
    // Each factory gets an empty list of its own. The three executed commands and the recorded
    // append make four entries, matching the four undos and redos below.
    d.editor.Do(KDDeleteObjectExecution(&d.doc, a1));
    d.editor.Do(KDSendToBackExecution(&d.doc, a2));
    d.editor.Do(KDBringToFrontExecution(&d.doc, a3));
    d.editor.Record(KDAppendObjectUndo(&d.doc, a4));
    for (int i = 0; i < 4; ++i) d.editor.Undo();
    for (int i = 0; i < 4; ++i) d.editor.Redo();
    EXPECT_EQ(shot.Of(), before);
}

}  // namespace

namespace {

TEST(StructureCommands, DeletedGroupGivesBackConnectorsOfItsMembers)
{
    CommandDiagram d;
    // The connector is tied to a child inside the group and not to the group itself, so the delete
    // has to record connectors of the members too.
    KDSymbol* member = static_cast<KDSymbol*>(d.group->pFirstChild);
    TestConnector* k = d.Connect("K4", kKDConnectorOrthogonal, member, 2, d.e, 0);
    d.editor.Sync();
    const std::vector<Vec2<float>> route = Points(k);
    LSizedArray<KDObject*> objects;
    CommandDiagram::List(objects, {d.group});
    d.editor.Do(KDDeleteObjectExecution(&d.doc, objects));
    // Cut by hand, so that only the delete's record can put the end back.
    d.doc.SetConnectionA(k, nullptr, kKDNoAnchor);
    d.editor.Sync();
    d.editor.Undo();
    // The end must name the same member object as before, which therefore has to return with its
    // group and not as a copy.
    EXPECT_EQ(k->pSymbolA, member);
    EXPECT_EQ(k->nAnchorA, 2u);
    EXPECT_TRUE(SameRoute(Points(k), route));
}

}  // namespace
