// The document manager's edits: structure, z-order, anchors, text style, image resources,
// attached-text links and the synchronisation after an edit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "documentmanager.h"
#include "llib/gui/richtextarea.h"
#include "testobjects.h"

namespace {

// Counts the commands the document posts.
struct Sink : KDDocumentCommandSink {
    // Keeps each id in posting order and drops the second argument, so a test can check how many
    // commands were posted as well as which ones.
    void PostCommand(int id, int) override { ids.push_back(id); }
    std::vector<int> ids;
};

// The fixture most tests here build on: a document wired to a sink, with helpers that name symbols
// by single letters so that a child order can be compared as a short string.
struct Doc {
    Doc() { doc.pWindow = &sink; }
    // Appends named symbols to parent (the root when null).
    std::vector<TestSymbol*> Add(const char* names, KDObject* parent = nullptr, int type = kKDObjectTypeSymbol)
    {
        // The same pointers are kept under two types, since Append takes an array of KDObject
        // pointers while the tests want TestSymbol back. Each character becomes one symbol: "AC"
        // makes A and C in a single Append call.
        std::vector<TestSymbol*> made;
        std::vector<KDObject*> objects;
        for (const char* n = names; *n; ++n) {
            made.push_back(new TestSymbol(type, std::string(1, *n).c_str()));
            objects.push_back(made.back());
        }
        doc.Append(objects.data(), unsigned(objects.size()), parent);
        return made;
    }
    // Looks at direct children only, so a symbol inside a group is found just when that group is
    // passed as parent. Children that are not TestSymbol are skipped, and the result is null when
    // no name matches.
    TestSymbol* Find(const char* name, KDObject* parent = nullptr)
    {
        for (KDObject* c = (parent ? parent : &doc)->pFirstChild; c; c = c->pNextSibling) {
            TestSymbol* s = dynamic_cast<TestSymbol*>(c);
            if (s && s->name == name) return s;
        }
        return nullptr;
    }
    // Joins the stored indices without a separator, so "012" is readable only while a parent has
    // at most ten children.
    std::string Indices(KDObject* parent = nullptr)
    {
        std::string out;
        for (KDObject* c = (parent ? parent : &doc)->pFirstChild; c; c = c->pNextSibling)
            out += std::to_string(c->nSiblingIndex);
        return out;
    }
    void Sync()
    {
        // The order matters. BeginSync and the detaching walk both depend on the state bits, and
        // the last call wipes them; clearing first would leave deleted objects linked.
        doc.BeginSync();
        KDDocumentManager::DetachMarkedRecursive(&doc);
        KDDocumentManager::ClearStatesRecursive(&doc);
    }
    // Declared before the document, so it is destroyed after it and pWindow stays valid for the
    // document's whole life.
    Sink sink;
    KDDocumentManager doc;
};

TEST(DocumentManager, AppendNumbersAndMarksWholeSubtrees)
{
    Doc d;
    TestSymbol* group = new TestSymbol(kKDObjectTypeGroup, "G");
    TestSymbol* inner = new TestSymbol(kKDObjectTypeSymbol, "i");
    KDObject* in[] = {inner};
    // The group gets its child before it joins the document, so the inner symbol arrives only as
    // part of a subtree and Append has to mark it by descending.
    group->InsertChildren(in, 1, nullptr);
    KDObject* objects[] = {new TestSymbol(kKDObjectTypeSymbol, "A"), group, new TestSymbol(kKDObjectTypeSymbol, "C")};
    // Set by hand so that the false expected below can only come from Append.
    d.doc.bSaved = true;
    d.doc.Append(objects, 3, nullptr);
    EXPECT_EQ(ChildNames(&d.doc), "A,G,C");
    EXPECT_EQ(d.Indices(), "012");
    for (KDObject* o : objects) EXPECT_TRUE(o->nStates & kKDStateAttached);
    EXPECT_TRUE(inner->nStates & kKDStateAttached);
    EXPECT_FALSE(d.doc.bSaved);
    // One command for the whole call, not one per object.
    ASSERT_EQ(d.sink.ids.size(), 1u);
    EXPECT_EQ(d.sink.ids[0], 10202);
}

TEST(DocumentManager, InsertGoesInFrontOfBeforeUnderTheRootByDefault)
{
    Doc d;
    d.Add("AC");
    TestSymbol* b = new TestSymbol(kKDObjectTypeSymbol, "B");
    // The null parent stands for the root, and C is the sibling that the new object must precede.
    d.doc.Insert(b, nullptr, d.Find("C"));
    EXPECT_EQ(ChildNames(&d.doc), "A,B,C");
    EXPECT_EQ(d.Indices(), "012");
    EXPECT_TRUE(b->nStates & kKDStateAttached);
}

TEST(DocumentManager, DetachMarksAndTheSyncUnlinks)
{
    Doc d;
    d.Add("ABC");
    // Clears the bits that Append set and gives each object its first layout, which the layout
    // counts at the end build on.
    d.Sync();
    TestSymbol* b = d.Find("B");
    KDObject* objects[] = {b};
    d.doc.Detach(objects, 1);
    // Detach only marks. The object keeps its link and its index until the next sync, so code
    // running in between still meets it among the children.
    EXPECT_EQ(ChildNames(&d.doc), "A,B,C");
    EXPECT_EQ(b->nSiblingIndex, 1);
    EXPECT_TRUE(b->nStates & kKDStateDeleted);

    d.Sync();
    EXPECT_EQ(ChildNames(&d.doc), "A,C");
    EXPECT_EQ(d.Indices(), "01");
    EXPECT_EQ(b->pParent, nullptr);
    // The unlinked object has its bits cleared too, although it is no longer reachable from the
    // root when the states are cleared.
    EXPECT_EQ(b->nStates, 0u);
    // A deleted object is left out of the layout pass.
    EXPECT_EQ(b->layouts, 1);  // only the first sync's
    EXPECT_EQ(d.Find("A")->layouts, 2);
    // Once unlinked, the object no longer goes with the document, so the test has to delete it.
    delete b;
}

// Names, sibling indices and bits of a subtree, children in brackets.
std::string Dump(const KDObject* o)
{
    std::string out;
    for (const KDObject* c = o->pFirstChild; c; c = c->pNextSibling) {
        const TestSymbol* s = dynamic_cast<const TestSymbol*>(c);
        // One entry reads name#index:nStates/nFigureStates, so "y#1:0/0" is y at index 1 with no
        // bits set. A child that is not a TestSymbol shows as "?" with 0 for its figure states.
        out += (s ? s->name : "?") + "#" + std::to_string(c->nSiblingIndex) + ":" + std::to_string(c->nStates) +
               "/" + std::to_string(s ? s->nFigureStates : 0u);
        if (c->pFirstChild) out += "[" + Dump(c) + "]";
        out += " ";
    }
    return out;
}

TEST(DocumentManager, DetachingWithTheStatesClearedInOneWalkLeavesWhatTheTwoWalksLeave)
{
    struct Case {
        const char* what;
        const char* deleted;  // top-level names marked deleted; lower case: children of G
        const char* after;
    };
    // In the "Gx" case both G and its child x are marked. G leaves with its subtree, and the
    // remaining A, C and D are numbered 0, 1, 2.
    const Case cases[] = {
        {"nothing marked", "", "A#0:0/0 G#1:0/0[x#0:0/0 y#1:0/0 z#2:0/0 ] C#2:0/0 D#3:0/0 "},
        {"a top-level object", "C", "A#0:0/0 G#1:0/0[x#0:0/0 y#1:0/0 z#2:0/0 ] D#2:0/0 "},
        {"the first and the last", "AD", "G#0:0/0[x#0:0/0 y#1:0/0 z#2:0/0 ] C#1:0/0 "},
        {"a child inside a group", "y", "A#0:0/0 G#1:0/0[x#0:0/0 z#1:0/0 ] C#2:0/0 D#3:0/0 "},
        {"a group with its children", "Gx", "A#0:0/0 C#1:0/0 D#2:0/0 "},
        {"everything", "AGCD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two identical documents: the first goes through the separate detach and clear walks, the
        // second through the combined one, and the results are compared.
        Doc walks[2];
        std::vector<KDObject*> gone[2];
        for (int w = 0; w < 2; ++w) {
            Doc& d = walks[w];
            d.Add("AG");
            d.Add("xyz", d.Find("G"));
            d.Add("CD");
            d.Sync();
            // Every bit an edit sets, and stale numbers.
            for (KDObject* t = d.doc.pFirstChild; t; t = t->pNextSibling) {
                // Visits t first, then its children, and ends after the last child or at once if
                // there are none. It goes one level below the top, which is as deep as this tree
                // gets.
                for (KDObject* o = t; o; o = o == t ? t->pFirstChild : o->pNextSibling) {
                    TestSymbol* s = static_cast<TestSymbol*>(o);
                    o->nStates |= kKDStateChanged | kKDStateChildOrder | kKDStateTextChanged;
                    s->nFigureStates |= kKDFigureStateMoved;
                    // No parent here has ten children, so a 9 left in a dump shows that the walk
                    // failed to renumber.
                    o->nSiblingIndex = 9;
                    const bool top = o->pParent == &d.doc;
                    if (std::strchr(c.deleted, s->name[0]) && (top || std::islower(s->name[0]))) {
                        o->nStates |= kKDStateDeleted;
                        // Collects only the objects that get unlinked themselves. A marked child
                        // of a deleted G stays under G, so recording it would break the null
                        // parent check below and delete it separately from its group.
                        if (top || !std::strchr(c.deleted, 'G')) gone[w].push_back(o);
                    }
                }
            }
        }
        KDDocumentManager::DetachMarkedRecursive(&walks[0].doc);
        KDDocumentManager::ClearStatesRecursive(&walks[0].doc);
        // The second argument asks the detaching walk to clear the states as it goes, replacing
        // the separate ClearStatesRecursive call.
        KDDocumentManager::DetachMarkedRecursive(&walks[1].doc, true);
        EXPECT_EQ(Dump(&walks[1].doc), Dump(&walks[0].doc));
        EXPECT_EQ(Dump(&walks[1].doc), c.after);
        EXPECT_EQ(walks[1].doc.nStates, walks[0].doc.nStates);
        // Must stop the test on a mismatch, because the loop below indexes both arrays with the
        // first one's size.
        ASSERT_EQ(gone[1].size(), gone[0].size());
        for (size_t i = 0; i < gone[0].size(); ++i) {
            EXPECT_EQ(gone[1][i]->pParent, nullptr);
            EXPECT_EQ(gone[1][i]->nStates, gone[0][i]->nStates);
            // The detached subtrees must match as well, including the bits and indices of children
            // that left inside a group.
            EXPECT_EQ(Dump(gone[1][i]), Dump(gone[0][i]));
        }
        for (int w = 0; w < 2; ++w)
            for (KDObject* o : gone[w]) delete o;
    }
}

TEST(DocumentManager, ZOrderMoves)
{
    struct Case {
        const char* what;
        bool front;
        const char* move;
        const char* expected;
    };
    // Front is the end of the child list and back is its start. The moved objects keep the order
    // in which they were given: from A, B, C, moving [C, A] to the front gives B,C,A and to the
    // back gives C,A,B.
    const Case cases[] = {
        {"MoveToFront of [C, A] in A, B, C", true, "CA", "B,C,A"},
        {"MoveToFront of the front child", true, "C", "A,B,C"},
        {"MoveToBack of [C, A] in A, B, C", false, "CA", "C,A,B"},
        {"MoveToBack of every child re-appends in the order given", false, "BCA", "B,C,A"},
        {"MoveToBack of the same child twice", false, "CC", "C,A,B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d;
        d.Add("ABC");
        std::vector<KDObject*> objects;
        // Keeps order and repeats from the move string, so "CC" passes the same pointer twice and
        // must still act as one move.
        for (const char* n = c.move; *n; ++n) objects.push_back(d.Find(std::string(1, *n).c_str()));
        if (c.front)
            d.doc.MoveToFront(objects.data(), unsigned(objects.size()));
        else
            d.doc.MoveToBack(objects.data(), unsigned(objects.size()));
        EXPECT_EQ(ChildNames(&d.doc), c.expected);
        EXPECT_EQ(d.Indices(), "012");
        // Expected in each case, also where C is already in front and the order stays A,B,C.
        EXPECT_TRUE(d.doc.nStates & kKDStateChildOrder);
    }
}

TEST(DocumentManager, RestoreChildrenThenAppendKeepsTheLastChild)
{
    Doc d;
    d.Add("ABC");
    LSizedArray<KDObject*> order(3, 3);
    order[0] = d.Find("C");
    order[1] = d.Find("B");
    order[2] = d.Find("A");
    d.doc.RestoreChildren(nullptr, order);
    EXPECT_EQ(ChildNames(&d.doc), "C,B,A");
    EXPECT_EQ(d.Indices(), "012");
    // Appending goes after the last child, which is A once the order is reversed. If the restore
    // left C as the last child, D would be linked in the wrong place.
    d.Add("D");
    EXPECT_EQ(ChildNames(&d.doc), "C,B,A,D");
}

TEST(DocumentManager, RestoreChildrenWithAnEmptyOrderChangesNoLink)
{
    Doc d;
    d.Add("AB");
    LSizedArray<KDObject*> none;
    // An empty order must not be taken as a request for a parent without children.
    d.doc.RestoreChildren(nullptr, none);
    EXPECT_EQ(ChildNames(&d.doc), "A,B");
}

TEST(DocumentManager, ChangeParentMovesAndMarksSubtrees)
{
    Doc d;
    d.Add("ABCG");
    TestSymbol* g = d.Find("G");
    d.Add("x", g);
    // Removes the attached bits left by the two Add calls, so the exact comparisons below see only
    // what ChangeParent sets.
    d.Sync();
    KDObject* objects[] = {d.Find("C"), d.Find("A")};
    // The last argument is the sibling to insert in front of. C and A go before x in the order
    // given, not in their old document order, which yields C,A,x.
    d.doc.ChangeParent(objects, 2, g, g->pFirstChild);
    EXPECT_EQ(ChildNames(&d.doc), "B,G");
    EXPECT_EQ(d.Indices(), "01");
    EXPECT_EQ(ChildNames(g), "C,A,x");
    EXPECT_EQ(d.Indices(g), "012");
    // Compared for equality, so a stray extra bit fails too. The new parent, checked next, gets no
    // bit of its own.
    EXPECT_EQ(objects[0]->nStates, kKDStateParentChanged | kKDStateAttached);
    EXPECT_EQ(g->nStates, 0u);
}

TEST(DocumentManager, SetAnchorOutOfRangeWritesNothingButPosts)
{
    Doc d;
    TestSymbol* s = d.Add("S")[0];
    d.doc.SetAnchorCount(s, 4);
    // The x values are 0, 0.25, 0.5 and 0.75, which a float holds exactly, so they can be compared
    // with EXPECT_EQ later.
    for (unsigned i = 0; i < 4; ++i) d.doc.SetAnchor(s, i, Vec2<float>(float(i) / 4, 0), kKDAnchorAny);
    d.Sync();
    d.doc.bSaved = true;
    d.sink.ids.clear();

    // With four anchors the valid indices are 0 to 3. Index 5 neither grows the array nor marks
    // the symbol as changed, yet the document still becomes unsaved and one command is posted.
    d.doc.SetAnchor(s, 5, Vec2<float>(1, 1), kKDAnchorLeft);
    EXPECT_EQ(s->GetAnchorCount(), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(s->GetAnchorPosition(i).x, float(i) / 4);
    EXPECT_EQ(s->nStates & kKDStateChanged, 0u);
    EXPECT_FALSE(d.doc.bSaved);
    EXPECT_EQ(d.sink.ids.size(), 1u);

    // Index 3 is the last valid one. The negative x is stored as given, so positions are not
    // clamped to the range from 0 to 1.
    d.doc.SetAnchor(s, 3, Vec2<float>(-1, 0), kKDAnchorLeft);
    EXPECT_EQ(s->GetAnchorPosition(3).x, -1.0f);
    EXPECT_EQ(s->GetAnchorDirection(3), kKDAnchorLeft);
    EXPECT_TRUE(s->nStates & kKDStateChanged);
}

TEST(DocumentManager, NothingIsPostedWithoutAWindow)
{
    // Built without the fixture, so pWindow is never assigned. The edit must still go through and
    // clear the saved flag.
    KDDocumentManager doc;
    KDObject* objects[] = {new TestSymbol};
    doc.Append(objects, 1, nullptr);
    EXPECT_FALSE(doc.bSaved);
}

TEST(DocumentManager, ApplyTextStyleGivesAnObjectWithoutTextAnEmptyStyledText)
{
    Doc d;
    TestSymbol* s = d.Add("S")[0];
    d.Sync();
    d.doc.bSaved = true;
    d.sink.ids.clear();

    LRichTextArea style;
    style.horizontalAlignment = LAlignmentXLeft;
    style.verticalAlignment = LAlignmentYBottom;
    // The style source has characters of its own. The length of 0 expected below shows that they
    // are not carried over with the style.
    style.AlterText(0, 0, "styled");
    style.SetBold(true, 0, LRichTextArea::kEnd);
    d.doc.ApplyTextStyle(s, &style);
    // An assertion that ends the test, since the following lines dereference pText.
    ASSERT_NE(s->pText, nullptr);
    EXPECT_EQ(s->pText->GetStringLength(), 0u);
    EXPECT_EQ(s->pText->verticalAlignment, LAlignmentYBottom);
    EXPECT_EQ(s->pText->horizontalAlignment, LAlignmentXLeft);
    EXPECT_TRUE(s->bTextBoundsStale);
    EXPECT_EQ(s->nStates & (kKDStateChanged | kKDStateTextChanged), kKDStateChanged | kKDStateTextChanged);
    EXPECT_FALSE(d.doc.bSaved);
    // Unlike Append and SetAnchor, this edit posts no command, though it does clear the saved
    // flag.
    EXPECT_TRUE(d.sink.ids.empty());

    // An object with text keeps its characters.
    s->pText->AlterText(0, 0, "keep");
    LRichTextArea other;
    other.horizontalAlignment = LAlignmentXRight;
    other.verticalAlignment = LAlignmentYTop;
    // The second call takes the other path: the text exists now, so the alignment changes while
    // the four characters of "keep" stay.
    d.doc.ApplyTextStyle(s, &other);
    EXPECT_EQ(s->pText->GetStringLength(), 4u);
    EXPECT_EQ(s->pText->verticalAlignment, LAlignmentYTop);
}

TEST(DocumentManager, BeginSyncLaysOutChangedTextsAndTopLevelFigures)
{
    Doc d;
    TestSymbol* g = d.Add("G", nullptr, kKDObjectTypeGroup)[0];
    TestSymbol* inner = d.Add("i", g)[0];
    KDObject* k[] = {new TestConnector("k")};
    d.doc.Append(k, 1, nullptr);
    inner->pText = new LRichTextArea;
    // The text is assigned directly rather than through the manager, so the bit that asks for a
    // text layout has to be set by hand.
    inner->nStates |= kKDStateTextChanged;
    d.doc.BeginSync();
    EXPECT_EQ(g->layouts, 1);
    EXPECT_EQ(inner->layouts, 0);  // a group places its own parts
    // Text layout descends into groups, whereas figure layout stops at the top level. The group
    // itself has no changed text and gets no text layout.
    EXPECT_EQ(inner->textLayouts, 1);
    EXPECT_EQ(g->textLayouts, 0);
}

TEST(DocumentPage, ANewPageIsTheLocalesPaperLandscape)
{
    KDDocumentManager doc;
    // The expected values depend on the machine's locale, so the test picks them at run time and
    // passes under either measurement system.
    const bool metric = KDIsMeasurementMetric();
    EXPECT_EQ(doc.nPaperSize, metric ? 5 : 18);
    EXPECT_NEAR(doc.fPageWidth, metric ? 297 : 279.4, 0.01);
    EXPECT_NEAR(doc.fPageHeight, metric ? 210 : 215.9, 0.01);
    EXPECT_FALSE(doc.IsPortrait());
    EXPECT_TRUE(doc.bSaved);
    // A new page starts out marked as changed even though the document counts as saved.
    EXPECT_EQ(doc.nPageStates, kKDPageStateChanged);
    EXPECT_EQ(doc.fBleed, 5.0f);
    EXPECT_TRUE(doc.bShowGuides);
}

// --- Image resources ---

struct ImageDoc : Doc {
    // Two image symbols sharing one resource.
    ImageDoc()
    {
        std::vector<TestSymbol*> made = Add("PQ", nullptr, kKDObjectTypeImage);
        p = made[0];
        q = made[1];
        resource = doc.CreateImageResource();
        for (TestSymbol* s : made) {
            // Takes the hold by hand. The pointer, the bHeld flag and the use count have to agree:
            // a new resource starts at 0, and two symbols bring it to 2.
            s->image.pResource = resource;
            s->image.bHeld = true;
            ++resource->nUseCount;
        }
    }
    TestSymbol* p;
    TestSymbol* q;
    KDImageResource* resource;
};

TEST(DocumentImages, ReleaseReturnsASharedResourceOnceAndRestoreBringsBothHolds)
{
    ImageDoc d;
    KDObject* objects[] = {d.p, d.q};
    LSizedArray<KDImageResource*> released;
    d.doc.ReleaseImage(objects, 2, released);
    // The count falls from 2 to 0 within one call. Only the end of the last hold unlists the
    // resource and returns it, hence one entry for two symbols.
    ASSERT_EQ(released.size, 1u);
    EXPECT_EQ(released[0], d.resource);
    EXPECT_EQ(d.doc.lstImages.head, nullptr);
    EXPECT_EQ(d.resource->nUseCount, 0);
    EXPECT_FALSE(d.p->image.bHeld);
    // The symbol keeps its pointer after giving up the hold, which lets RestoreImage know which
    // resource to hold again.
    EXPECT_EQ(d.p->image.pResource, d.resource);

    // Puts the returned resource back on the list and renews both holds, so the count goes from 0
    // to 2.
    d.doc.RestoreImage(objects, 2, released.data, unsigned(released.size));
    EXPECT_EQ(d.doc.lstImages.head, d.resource);
    EXPECT_EQ(d.resource->next, nullptr);
    EXPECT_EQ(d.resource->nUseCount, 2);
    EXPECT_TRUE(d.q->image.bHeld);
}

TEST(DocumentImages, ReleasingOneOfTwoHoldersReturnsNothing)
{
    ImageDoc d;
    KDObject* objects[] = {d.p};
    // Starts with four elements so that the size of 0 afterwards shows the output being reset, not
    // appended to.
    LSizedArray<KDImageResource*> released(4, 4);
    d.doc.ReleaseImage(objects, 1, released);
    EXPECT_EQ(released.size, 0u);
    EXPECT_EQ(d.resource->nUseCount, 1);
    EXPECT_EQ(d.doc.lstImages.head, d.resource);
}

TEST(DocumentImages, ASymbolGivenTwiceCountsOnce)
{
    ImageDoc d;
    // The first pass over p clears bHeld, so the second finds no hold to give up. The count goes
    // from 2 to 1 and not to 0, which would hand out a picture that q still uses.
    KDObject* objects[] = {d.p, d.p};
    LSizedArray<KDImageResource*> released;
    d.doc.ReleaseImage(objects, 2, released);
    // q still shows the picture: nothing may be handed out for destruction.
    EXPECT_EQ(released.size, 0u);
    EXPECT_EQ(d.resource->nUseCount, 1);
    // The instance still points at the resource but no longer holds it, so freeing it again
    // returns null and leaves the count alone.
    EXPECT_EQ(d.doc.FreeImageInstance(&d.p->image), nullptr);
    EXPECT_EQ(d.resource->nUseCount, 1);

    // The repeated p gains a single hold, taking the count from 1 to 2. No resources are passed
    // because this one never left the list.
    d.doc.RestoreImage(objects, 2, nullptr, 0);
    EXPECT_EQ(d.resource->nUseCount, 2);
}

TEST(DocumentImages, RestoringAListedResourceDoesNotListItTwice)
{
    ImageDoc d;
    // The resource is already listed and also given twice, so both kinds of duplicate are covered.
    // Linking a listed node again would damage the chain.
    KDImageResource* again[] = {d.resource, d.resource};
    d.doc.RestoreImage(nullptr, 0, again, 2);
    EXPECT_EQ(d.doc.lstImages.GetCount(), 1u);
}

TEST(DocumentImages, FreeImageInstanceWithoutResourceChangesNothing)
{
    Doc d;
    KDImageInstance empty;
    // Neither an instance without a resource nor a null instance has a hold to end, and both
    // return null.
    EXPECT_EQ(d.doc.FreeImageInstance(&empty), nullptr);
    EXPECT_EQ(d.doc.FreeImageInstance(nullptr), nullptr);
}

TEST(DocumentImages, NewResourcesNeverShareAnIdentifier)
{
    Doc d;
    // A resource loaded from a file that already carries the current time.
    KDImageResource* loaded = d.doc.CreateImageResource();
    // Sets the id one second ahead of now, a value that ids derived from the clock or counted up
    // from it could run into during the loop.
    snprintf(loaded->szId, sizeof loaded->szId, "%lld", static_cast<long long>(time(nullptr)) + 1);
    std::set<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        KDImageResource* r = d.doc.CreateImageResource();
        EXPECT_EQ(r->nUseCount, 0);
        EXPECT_EQ(r->nFileIndex, -1);
        // New resources go to the head of the list.
        EXPECT_EQ(d.doc.lstImages.head, r);
        EXPECT_NE(strcmp(r->szId, loaded->szId), 0);
        // A decimal number no earlier than now.
        char* end = nullptr;
        const long long value = strtoll(r->szId, &end, 10);
        EXPECT_EQ(*end, '\0');
        // The slack of one second keeps the bound from being too strict about when the clock is
        // read.
        EXPECT_GE(value, static_cast<long long>(time(nullptr)) - 1);
        // A set drops repeats, so the size of 5 checked below means that the five ids differ from
        // one another.
        ids.insert(r->szId);
    }
    EXPECT_EQ(ids.size(), 5u);

    // Nor with those of another document made in the same second.
    Doc other;
    EXPECT_EQ(ids.count(other.doc.CreateImageResource()->szId), 0u);
    EXPECT_EQ(d.doc.FindImageResource(loaded->szId), loaded);
    EXPECT_EQ(d.doc.FindImageResource(""), nullptr);
}

TEST(DocumentImages, DestroyingTheDocumentFreesHeldAndListedResources)
{
    // Run under LeakSanitizer: a resource held by a symbol, an unheld listed one and the tree
    // all go with the document.
    ImageDoc d;
    // Listed but held by no symbol, so it can be freed only through the document's list.
    d.doc.CreateImageResource();
    // There is nothing to assert here: the work happens when d goes out of scope, and a failure
    // shows only in the leak report.
    SUCCEED();
}

// --- Attached texts ---

TEST(DocumentLinks, ConnectorAndOneOfItsTextsReturnEachLinkOnce)
{
    struct Case {
        const char* what;
        bool textFirst;
    };
    const Case cases[] = {{"connector first", false}, {"text first", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d;
        TestConnector* k = new TestConnector("k");
        KDObject* one[] = {k};
        d.doc.Append(one, 1, nullptr);
        std::vector<TestSymbol*> texts = d.Add("TU", nullptr, kKDObjectTypeText);
        // A link is reachable from two sides, through the connector's chain and through the text's
        // own link pointer. Releasing it has to clear both.
        KDLink* lt = k->Attach(texts[0]);
        KDLink* lu = k->Attach(texts[1]);

        // The connector leads to both links and the text leads to the first one again, so a plain
        // collection would give three entries. The two input orders check that the repeat is
        // dropped whichever side comes first.
        KDObject* objects[2] = {k, texts[0]};
        if (c.textFirst) std::swap(objects[0], objects[1]);
        LSizedArray<KDLink*> released;
        d.doc.ReleaseLink(objects, 2, released);
        ASSERT_EQ(released.size, 2u);
        EXPECT_NE(released[0], released[1]);
        EXPECT_TRUE((released[0] == lt && released[1] == lu) || (released[0] == lu && released[1] == lt));
        EXPECT_EQ(k->pFirstLink, nullptr);
        EXPECT_EQ(texts[0]->link, nullptr);
        EXPECT_EQ(texts[1]->link, nullptr);
        // Released links belong to the caller, who must delete each exactly once; a duplicate in
        // the array would be a double delete.
        for (uint64_t i = 0; i < released.size; ++i) delete released[i];
    }
}

TEST(DocumentLinks, ATextAloneLeavesTheOtherLinksInPlace)
{
    Doc d;
    TestConnector* k = new TestConnector("k");
    KDObject* one[] = {k};
    d.doc.Append(one, 1, nullptr);
    std::vector<TestSymbol*> texts = d.Add("TUV", nullptr, kKDObjectTypeText);
    // Attach puts each new link at the front of the chain, so T, U, V end up as V, U, T. That is
    // why V's link is expected first and T's second once U's is gone.
    for (TestSymbol* t : texts) k->Attach(t);
    KDLink* middle = texts[1]->link;

    KDObject* objects[] = {texts[1], d.Find("T")};
    LSizedArray<KDLink*> released;
    // The count of 1 limits the call to U. The second entry, T, is used further down through
    // objects + 1.
    d.doc.ReleaseLink(objects, 1, released);
    ASSERT_EQ(released.size, 1u);
    EXPECT_EQ(released[0], middle);
    EXPECT_EQ(k->pFirstLink, texts[2]->link);
    EXPECT_EQ(k->pFirstLink->pNext, texts[0]->link);
    EXPECT_EQ(k->pFirstLink->pNext->pNext, nullptr);

    // Appending keeps what the array held.
    d.doc.ReleaseLink(objects + 1, 1, released);
    // ReleaseLink adds to the array, unlike ReleaseImage, which resets it. The size grows from 1
    // to 2 and U's link stays at index 0.
    ASSERT_EQ(released.size, 2u);
    EXPECT_EQ(released[0], middle);
    for (uint64_t i = 0; i < released.size; ++i) delete released[i];
}

}  // namespace
