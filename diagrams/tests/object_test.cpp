// The object tree: child-list operations, figure geometry, anchors, text boxes and bounds, and
// the two pre-order walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "llib/gui/richtextarea.h"
#include "object.h"
#include "symbolchilditerator.h"
#include "testobjects.h"

namespace {

// A parent with named children, owned by the parent.
struct Family {
    // Each character becomes one child, in order: "ABC" gives children A, B and C.
    explicit Family(const char* names)
    {
        for (const char* n = names; *n; ++n) Add(std::string(1, *n));
    }
    // A null insertion point appends. InsertChildren takes an array of KDObject pointers, so the
    // new symbol goes through a local of that type to pass its address. The parent owns the symbol
    // afterwards; the returned pointer is only for access.
    TestSymbol* Add(const std::string& name, int type = kKDObjectTypeSymbol)
    {
        TestSymbol* s = new TestSymbol(type, name.c_str());
        KDObject* o = s;
        root.InsertChildren(&o, 1, nullptr);
        root.RenumberChildren();
        return s;
    }
    // Looks through the current child list, so a detached child is no longer found and yields
    // null. The casts need every direct child of root to be a TestSymbol.
    TestSymbol* operator[](const char* name)
    {
        for (KDObject* c = root.pFirstChild; c; c = c->pNextSibling)
            if (static_cast<TestSymbol*>(c)->name == name) return static_cast<TestSymbol*>(c);
        return nullptr;
    }
    // Held by value: whatever is still attached when the Family goes out of scope is freed with
    // it, while detached children are left to the test.
    KDObject root;
};

// Counts destructions, to see that a parent frees its whole subtree.
struct Counted : TestSymbol {
    explicit Counted(int& n_) : n(n_) {}
    // Runs through the virtual destructor when a parent deletes its children. The counter is held
    // by reference and must outlive the objects.
    ~Counted() override { ++n; }
    int& n;
};

TEST(ObjectTree, InsertInFrontOfFirstChildKeepsOrderGiven)
{
    Family f("AB");
    TestSymbol* x = new TestSymbol(kKDObjectTypeSymbol, "X");
    TestSymbol* y = new TestSymbol(kKDObjectTypeSymbol, "Y");
    KDObject* objects[] = {x, y};
    // Inserting before the first child has to move pFirstChild to X, and the array order must
    // survive: X, Y and not Y, X.
    f.root.InsertChildren(objects, 2, f["A"]);
    EXPECT_EQ(ChildNames(&f.root), "X,Y,A,B");
}

TEST(ObjectTree, InsertInTheMiddleAndAppendToEmpty)
{
    KDObject empty;
    TestSymbol* a = new TestSymbol(kKDObjectTypeSymbol, "A");
    KDObject* one[] = {a};
    // With no children before, both end links have to be set to the same object.
    empty.InsertChildren(one, 1, nullptr);
    EXPECT_EQ(empty.pFirstChild, a);
    EXPECT_EQ(empty.pLastChild, a);

    Family f("ABC");
    TestSymbol* x = new TestSymbol(kKDObjectTypeSymbol, "X");
    KDObject* two[] = {x};
    f.root.InsertChildren(two, 1, f["C"]);
    EXPECT_EQ(ChildNames(&f.root), "A,B,X,C");
}

TEST(ObjectTree, InsertInFrontOfAStrangerAppends)
{
    Family f("AB");
    Family other("X");
    TestSymbol* y = new TestSymbol(kKDObjectTypeSymbol, "Y");
    KDObject* one[] = {y};
    // The insertion point is a child of another parent. The call falls back to appending and
    // leaves the other list as it was.
    f.root.InsertChildren(one, 1, other["X"]);
    EXPECT_EQ(ChildNames(&f.root), "A,B,Y");
    EXPECT_EQ(ChildNames(&other.root), "X");
}

TEST(ObjectTree, DetachChildrenKeepsBothLinks)
{
    struct Case {
        const char* what;
        const char* names;
        // The names are detached in the order listed here, which need not be the order of the
        // children.
        std::vector<const char*> detach;
        const char* left;
    };
    const Case cases[] = {
        {"the last child makes its predecessor last", "ABC", {"C"}, "A,B"},
        {"the only child leaves both links null", "A", {"A"}, ""},
        {"reverse z-order removes all given", "ABCD", {"D", "B", "A"}, "C"},
        {"the first child", "ABC", {"A"}, "B,C"},
        {"the same child twice is detached once", "ABC", {"B", "B"}, "A,C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Family f(c.names);
        std::vector<KDObject*> objects;
        for (const char* n : c.detach) objects.push_back(f[n]);
        // The clean-up below works from this copy, so it does not depend on what the call leaves
        // in the array it was given.
        std::vector<KDObject*> gone = objects;
        f.root.DetachChildren(objects.data(), unsigned(objects.size()));
        EXPECT_EQ(ChildNames(&f.root), c.left);
        // Detached objects are the caller's: free each once.
        std::vector<KDObject*> unique;
        // In the last case B is listed twice; without this filter it would be deleted twice.
        for (KDObject* o : gone)
            if (std::find(unique.begin(), unique.end(), o) == unique.end()) unique.push_back(o);
        for (KDObject* o : unique) {
            EXPECT_EQ(o->pParent, nullptr);
            EXPECT_EQ(o->pNextSibling, nullptr);
            delete o;
        }
    }
}

TEST(ObjectTree, DetachChildrenSkipsObjectsOfOtherParents)
{
    Family f("ABC");
    Family other("XY");
    KDObject* objects[] = {other["X"], f["B"]};
    // X belongs to the other family and comes first, so the call has to pass over it and still go
    // on to detach B.
    f.root.DetachChildren(objects, 2);
    EXPECT_EQ(ChildNames(&f.root), "A,C");
    EXPECT_EQ(ChildNames(&other.root), "X,Y");
    // Only B lost its parent. X is still owned by the other family and must not be deleted here.
    delete objects[1];
}

TEST(ObjectTree, DetachMarkedWithEveryChildMarkedLeavesBothLinksNull)
{
    Family f("ABC");
    std::vector<KDObject*> marked;
    // The pointers are collected while the list is intact, because afterwards root no longer leads
    // to them.
    for (KDObject* c = f.root.pFirstChild; c; c = c->pNextSibling) {
        c->nStates |= kKDStateDeleted | kKDStateChanged;
        marked.push_back(c);
    }
    f.root.DetachMarked();
    EXPECT_EQ(f.root.pFirstChild, nullptr);
    EXPECT_EQ(f.root.pLastChild, nullptr);
    for (KDObject* o : marked) {
        EXPECT_EQ(o->pParent, nullptr);
        // Detaching clears the whole state word, including the changed bit set above along with
        // the deleted one.
        EXPECT_EQ(o->nStates, 0u);
        delete o;
    }
}

TEST(ObjectTree, DetachMarkedKeepsTheUnmarkedInOrder)
{
    Family f("ABCD");
    f["B"]->nStates |= kKDStateDeleted;
    f["D"]->nStates |= kKDStateDeleted;
    // Fetched before detaching, since the lookup by name walks the child list and would return
    // null afterwards.
    KDObject* b = f["B"];
    KDObject* d = f["D"];
    f.root.DetachMarked();
    EXPECT_EQ(ChildNames(&f.root), "A,C");
    delete b;
    delete d;
}

TEST(ObjectTree, DestroyingAParentFreesItsSubtree)
{
    int destroyed = 0;
    {
        // The inner scope destroys root before the count is checked, while the counter outside is
        // still alive.
        KDObject root;
        Counted* group = new Counted(destroyed);
        KDObject* top[] = {group, new Counted(destroyed)};
        root.InsertChildren(top, 2, nullptr);
        KDObject* inner[] = {new Counted(destroyed), new Counted(destroyed)};
        group->InsertChildren(inner, 2, nullptr);
    }
    // The group, its sibling and the group's two children make 4; root is a plain KDObject and is
    // not counted.
    EXPECT_EQ(destroyed, 4);
}

TEST(ObjectTree, MarkParentChangedReachesEveryDescendant)
{
    Family f("A");
    TestSymbol* child = new TestSymbol;
    KDObject* one[] = {child};
    f["A"]->InsertChildren(one, 1, nullptr);
    f["A"]->MarkParentChanged();
    // The object the call is made on is marked as well as its descendants. Its parent is not:
    // root's state stays 0.
    EXPECT_EQ(f["A"]->nStates, kKDStateParentChanged | kKDStateAttached);
    EXPECT_EQ(child->nStates, kKDStateParentChanged | kKDStateAttached);
    EXPECT_EQ(f.root.nStates, 0u);
}

TEST(ObjectTree, CaptureChildrenReplacesTheArray)
{
    Family f("ABC");
    // The array does not start empty, so a size of 3 shows that old contents are replaced and not
    // appended to.
    LSizedArray<KDObject*> out(7, 7);
    f.root.CaptureChildren(out);
    ASSERT_EQ(out.size, 3u);
    EXPECT_EQ(out[0], f["A"]);
    EXPECT_EQ(out[2], f["C"]);
}

// --- Geometry ---

TEST(FigureGeometry, SceneAnchorFollowsScaleRotationAndPosition)
{
    struct Case {
        const char* what;
        Vec2<float> anchor, position, halfSize;
        Rot2<float> rotation;
        Vec2<float> expected;
    };
    // The anchor is scaled by the half size, then rotated, then moved. First case: (1, 0) times
    // (4, 2) is (4, 0), a quarter turn makes it (0, 4), and adding (10, 20) gives (10, 24).
    // Rotating before scaling would give (0, 2) and end at (10, 22).
    const Case cases[] = {
        {"(+1, 0) rotated 90 degrees", {1, 0}, {10, 20}, {4, 2}, {0, 1}, {10, 24}},
        {"(+1, 0) unrotated", {1, 0}, {10, 20}, {4, 2}, {1, 0}, {14, 20}},
        {"(0, -1) rotated 90 degrees", {0, -1}, {10, 20}, {4, 2}, {0, 1}, {12, 20}},
        {"(-1, +1) rotated 180 degrees", {-1, 1}, {0, 0}, {3, 5}, {-1, 0}, {3, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSymbol s;
        // The anchor under test sits at index 1 behind a centre anchor, so a lookup that ignored
        // the index would return the position itself.
        KDAnchor anchors[] = {{0, 0, kKDAnchorAny}, {c.anchor.x, c.anchor.y, kKDAnchorAny}};
        s.SetAnchors(anchors, 2);
        s.vPosition = c.position;
        s.vHalfSize = c.halfSize;
        ASSERT_TRUE(s.SetRotation(c.rotation));
        const Vec2<float> got = s.GetSceneAnchor(1);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5);
    }
}

TEST(FigureGeometry, RefusesRotationsThatAreNotUnit)
{
    TestSymbol s;
    // The pairs have lengths of about 1.41 and 0. A refused call returns false and leaves the
    // earlier rotation, here the default {1, 0}, in place.
    EXPECT_FALSE(s.SetRotation(Rot2<float>(1, 1)));
    EXPECT_FALSE(s.SetRotation(Rot2<float>(0, 0)));
    EXPECT_EQ(s.rRotation.c, 1.0f);
    EXPECT_EQ(s.rRotation.s, 0.0f);
    // 0.36 + 0.64 = 1, so this one is a unit rotation.
    EXPECT_TRUE(s.SetRotation(Rot2<float>(0.6f, 0.8f)));
}

TEST(FigureGeometry, HalfSizeNeverBelowMinimum)
{
    TestSymbol s;
    // Each axis is raised to 0.1 on its own. The negative value is not mirrored: -3 becomes 0.1,
    // not 3.
    s.SetHalfSize(Vec2<float>(0.01f, -3));
    EXPECT_EQ(s.vHalfSize.x, 0.1f);
    EXPECT_EQ(s.vHalfSize.y, 0.1f);
}

TEST(FigureGeometry, TextBoxInsetsHalfAUnitAndClampsOnlyVertically)
{
    struct Case {
        Vec2<float> halfSize;
        LBoundingBox2T<float> expected;
    };
    // Each side lies at the half size less 0.5. Half height 0.3 would give -0.2 and is clamped to
    // 0, while half width 0.25 gives -0.25 unclamped, so left is 0.25 and right -0.25. Code using
    // the box cannot assume that left is below right.
    const Case cases[] = {
        {{2, 0.3f}, {-1.5f, 0, 1.5f, 0}},
        {{10, 5}, {-9.5f, -4.5f, 9.5f, 4.5f}},
        // Narrower than 1: the horizontal inset is not clamped.
        {{0.25f, 1}, {0.25f, -0.5f, -0.25f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfSize.x);
        TestSymbol s;
        s.vHalfSize = c.halfSize;
        const LBoundingBox2T<float> b = s.GetTextBox();
        EXPECT_FLOAT_EQ(b.left, c.expected.left);
        EXPECT_FLOAT_EQ(b.top, c.expected.top);
        EXPECT_FLOAT_EQ(b.right, c.expected.right);
        EXPECT_FLOAT_EQ(b.bottom, c.expected.bottom);
    }
    // An object that is not a figure has no extent to inset and answers with zeros.
    KDObject plain;
    const LBoundingBox2T<float> b = plain.GetTextBox();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.bottom, 0);
}

TEST(FigureGeometry, TextBoundsWithoutTextAreAUnitColumn)
{
    TestSymbol s;
    // Marked stale so that the bounds are worked out for this call and not taken from kept values.
    s.bTextBoundsStale = true;
    const LBoundingBox2T<float> b = s.GetTextBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, -1);
    EXPECT_EQ(b.right, 0);
    EXPECT_EQ(b.bottom, 1);
}

TEST(FigureGeometry, TextBoundsFollowVerticalAlignment)
{
    const LAlignmentY alignments[] = {LAlignmentYTop, LAlignmentYMiddle, LAlignmentYBottom};
    for (LAlignmentY a : alignments) {
        SCOPED_TRACE(int(a));
        TestSymbol s;
        s.vHalfSize = Vec2<float>(20, 10);
        s.pText = new LRichTextArea;
        s.pText->AlterText(0, 0, "Hello");
        s.pText->verticalAlignment = a;
        s.LayoutText();
        const float h = s.pText->GetHeight();
        ASSERT_GT(h, 0);
        // The text box is 2 * 9.5 = 19 high. The text has to be shorter than that, or the three
        // alignments could not be told apart by position.
        ASSERT_LT(h, 19);
        const LBoundingBox2T<float> b = s.GetTextBounds();
        EXPECT_FLOAT_EQ(b.left, -19.5f);
        EXPECT_FLOAT_EQ(b.right, 19.5f);
        EXPECT_NEAR(b.bottom - b.top, h, 1e-4);
        if (a == LAlignmentYTop) {
            EXPECT_FLOAT_EQ(b.top, -9.5f);
        } else if (a == LAlignmentYMiddle) {
            // Centred text reaches equally far above and below 0, so its top and bottom cancel
            // out.
            EXPECT_NEAR(b.top + b.bottom, 0, 1e-4);
        } else {
            EXPECT_FLOAT_EQ(b.bottom, 9.5f);
        }
        // Only the explicit LayoutText call counts; asking for the bounds uses the height already
        // laid out.
        EXPECT_EQ(s.textLayouts, 1);
    }
}

TEST(FigureGeometry, TextBoundsAreCachedUntilMarkedStale)
{
    TestSymbol s;
    s.vHalfSize = Vec2<float>(20, 10);
    s.pText = new LRichTextArea;
    s.pText->AlterText(0, 0, "Hello");
    s.pText->verticalAlignment = LAlignmentYTop;
    s.LayoutText();
    // This first query fills the cache, with the top at -9.5 for a half height of 10.
    const float top = s.GetTextBounds().top;
    s.vHalfSize = Vec2<float>(20, 5);  // a direct write does not mark the cache
    EXPECT_EQ(s.GetTextBounds().top, top);
    // Any code that writes the size directly has to set this flag too, or the old bounds stay in
    // use. With half height 5 the top then becomes -(5 - 0.5) = -4.5.
    s.bTextBoundsStale = true;
    EXPECT_FLOAT_EQ(s.GetTextBounds().top, -4.5f);
}

TEST(AnchorLookup, ExactThenNearestAlongAnAxis)
{
    TestSymbol s;
    // 0 (-1,-1)  1 (-1,+1)  2 (+1,-1)  3 (+1,+1)  4 (0,-1)  5 (0,+1)  6 (-1,0)  7 (+1,0)
    s.SetAnchors(kKDAnchorSet8, 8);
    struct Case {
        const char* what;
        Vec2<float> at;
        unsigned expected;
    };
    // An anchor matches if the point shares its x or its y, and the nearest match closer than 1.0
    // wins. At (1, 0.8) anchor 7 is 0.8 away and corner 3 only 0.2, so 3 is chosen. The point (0,
    // 0) shares an axis with anchors 4 to 7, but each is a full 1.0 away, which leaves the
    // fallback 0.
    const Case cases[] = {
        {"exactly on an anchor", {0, 1}, 5},
        {"within the tolerance of an anchor", {1.00005f, 0}, 7},
        {"on the vertical line of (+1, 0), 0.3 below", {1, 0.3f}, 7},
        {"on the vertical line, nearer the corner", {1, 0.8f}, 3},
        {"on the horizontal line of (0, -1), 0.3 left", {-0.3f, -1}, 4},
        {"matching no axis", {0.5f, 0.5f}, 0},
        {"1.0 away along the matching axis", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.GetAnchorIndex(c.at), c.expected);
    }
    TestSymbol none;
    // The fallback is 0 even with no anchors at all, so a result of 0 does not prove that anchor 0
    // exists or was matched.
    EXPECT_EQ(none.GetAnchorIndex(Vec2<float>(1, 0)), 0u);
}

TEST(AnchorLookup, OneFullUnitAwayIsTooFar)
{
    TestSymbol s;
    KDAnchor anchors[] = {{-1, -1, 5}, {1, -1, 6}};
    s.SetAnchors(anchors, 2);
    // On the vertical line of anchor 1 but exactly 1.0 away; anchor 0 matches no axis.
    EXPECT_EQ(s.GetAnchorIndex(Vec2<float>(1, 0)), 0u);
    // Now 0.9 away from anchor 1, just inside the limit that the exact 1.0 above fails.
    EXPECT_EQ(s.GetAnchorIndex(Vec2<float>(1, -0.1f)), 1u);
}

// --- Walks ---

std::string Walk(KDObject* root, bool figuresOnly)
{
    std::string out;
    // Symbols and connectors keep their names in separate test classes, so both casts are tried.
    // An object of another class shows up as "?" in the result instead of being dropped unseen.
    auto name = [](KDObject* o) -> std::string {
        if (TestSymbol* s = dynamic_cast<TestSymbol*>(o)) return s->name;
        if (TestConnector* k = dynamic_cast<TestConnector*>(o)) return k->name;
        return "?";
    };
    if (figuresOnly) {
        // The iterator starts in front of the first object: Next has to be called once before
        // current is read, and a null current ends the walk.
        SymbolChildIterator it(root);
        for (it.Next(); it.current; it.Next()) out += name(it.current);
    } else {
        ObjectChildIterator it(root);
        for (it.Next(); it.current; it.Next()) out += name(it.current);
    }
    return out;
}

// root: A (group: c1 connector, B, C (group: D)), E connector, F; the walk stays below root.
struct WalkTree {
    // Symbols have capital names and connectors small ones, so a walk's string shows at once which
    // kind was visited. The groups a and c are kept as members because tests start walks from
    // them; root owns the whole tree.
    WalkTree()
    {
        a = new TestSymbol(kKDObjectTypeGroup, "A");
        TestConnector* k = new TestConnector("k");
        TestSymbol* b = new TestSymbol(kKDObjectTypeSymbol, "B");
        c = new TestSymbol(kKDObjectTypeGroup, "C");
        TestSymbol* d = new TestSymbol(kKDObjectTypeText, "D");
        TestConnector* e = new TestConnector("e");
        TestSymbol* f = new TestSymbol(kKDObjectTypeImage, "F");
        KDObject* top[] = {a, e, f};
        root.InsertChildren(top, 3, nullptr);
        // The connector k goes in first, so a walk over figures only has to step past it before it
        // finds anything in A.
        KDObject* inA[] = {k, b, c};
        a->InsertChildren(inA, 3, nullptr);
        KDObject* inC[] = {d};
        c->InsertChildren(inC, 1, nullptr);
    }
    KDObject root;
    TestSymbol* a;
    TestSymbol* c;
};

TEST(TreeWalk, ObjectChildIteratorIsPreOrderAndStaysBelowTheRoot)
{
    WalkTree t;
    EXPECT_EQ(Walk(&t.root, false), "AkBCDeF");
    // The starting object is not part of its own walk. After D the walk must stop instead of
    // climbing past A to its siblings e and F.
    EXPECT_EQ(Walk(t.a, false), "kBCD");
    EXPECT_EQ(Walk(t.c, false), "D");
}

TEST(TreeWalk, ObjectChildIteratorOverAnEmptyRootEndsAtOnce)
{
    KDObject root;
    ObjectChildIterator it(&root);
    // With no children the first Next already leaves current null.
    it.Next();
    EXPECT_EQ(it.current, nullptr);
}

TEST(TreeWalk, ObjectChildIteratorReturnsDeletedMarkedObjects)
{
    WalkTree t;
    t.c->nStates |= kKDStateDeleted;
    // The mark on C hides neither C nor its child D. Callers that do not want deleted objects have
    // to test the state themselves.
    EXPECT_EQ(Walk(&t.root, false), "AkBCDeF");
}

TEST(TreeWalk, SymbolChildIteratorFindsFiguresBeneathAGroupWithAConnectorAtTheBack)
{
    WalkTree t;
    EXPECT_EQ(Walk(t.a, true), "BCD");
    // Groups, text and images all count as figures. Connectors are left out both at the top level
    // and inside A, and the order of the rest is unchanged.
    EXPECT_EQ(Walk(&t.root, true), "ABCDF");
}

TEST(TreeWalk, SymbolChildIteratorOverOnlyConnectorsEnds)
{
    KDObject root;
    KDObject* links[] = {new TestConnector("x"), new TestConnector("y")};
    root.InsertChildren(links, 2, nullptr);
    // No child qualifies, so Next has to run off the end of the list and report null, neither
    // stopping at a connector nor looping.
    EXPECT_EQ(Walk(&root, true), "");
}

}  // namespace
