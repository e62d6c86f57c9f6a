// The synchronisation after an edit visits only the marked part of the tree: after every edit it
// must leave the document and the scene exactly as walks over the whole tree leave them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "command.h"
#include "commandfactory.h"
#include "commands_style.h"
#include "documentmanager.h"
#include "llib/gui/richtextarea.h"
#include "scenetest.h"
#include "symbol_helper.h"
#include "testobjects.h"

namespace {

// Six significant digits are kept, so two floats that differ only beyond the sixth compare equal
// in the dumps: 0.1f + 0.2f and 0.3f both give "0.3". The longest result, such as "-1.17549e-38",
// fits the buffer easily.
std::string Num(float v)
{
    char b[32];
    snprintf(b, sizeof b, "%.6g", double(v));
    return b;
}

std::string Box(const LBoundingBox2T<float>& b)
{
    return "(" + Num(b.left) + " " + Num(b.top) + " " + Num(b.right) + " " + Num(b.bottom) + ")";
}

// Nine boxes in a row with a connector between each neighbour, a group of two boxes (one of them
// in a nested group) joined to the row, and a text attached to the first connector, which a
// further connector ends at.
struct World {
    World() : view(&doc)
    {
        view.zoom = 2;
        // The row's boxes get x = 0, 30, ... 240. lines[i] joins boxes[i] to boxes[i + 1],
        // straight for even i and orthogonal for odd i, so that both kinds of route take part in
        // the comparisons.
        for (int i = 0; i < 9; ++i) boxes.push_back(Box(float(i * 30), 0));
        for (int i = 0; i + 1 < 9; ++i)
            lines.push_back(AddConnector(doc, i % 2 ? kKDConnectorOrthogonal : kKDConnectorStraight, boxes[i],
                                         boxes[i + 1]));
        outer = new KDSymbolHelperGroup;
        inner = new KDSymbolHelperGroup;
        grouped = Box(0, 60);
        nested = Box(40, 60);
        KDObject* in[] = {nested};
        // A group gets its members first, then Init, then its place in the document. The case that
        // groups two boxes keeps the same order.
        doc.ChangeParent(in, 1, inner, nullptr);
        inner->Init();
        KDObject* o = inner;
        doc.Append(&o, 1, nullptr);
        // inner, just appended to the document, is now moved into outer. The result is outer
        // holding grouped and inner, and inner holding nested.
        KDObject* out[] = {grouped, inner};
        doc.ChangeParent(out, 2, outer, nullptr);
        outer->Init();
        o = outer;
        doc.Append(&o, 1, nullptr);
        // lines[8] crosses the group boundary: a change to nested, two groups down, concerns a
        // connector that also ends at a box of the row.
        lines.push_back(AddConnector(doc, kKDConnectorOrthogonal, nested, boxes[4]));
        label = new TestSymbol(kKDObjectTypeText, "label");
        label->vPosition = Vec2<float>(15, 10);
        o = label;
        doc.Append(&o, 1, nullptr);
        KDConnector* first = lines[0];
        KDLink* link = new KDLink;
        // The link is reachable from both sides, through the connector's list and through the
        // text's own pointer, so both have to be set here and both cleared in the destructor.
        link->pConnector = first;
        link->pTextSymbol = label;
        link->nSceneAnchor = 2;
        link->vOffset = Vec2<float>(0, 10);
        first->pFirstLink = link;
        label->link = link;
        const KDAnchor anchor(0, 1, kKDAnchorBottom);
        label->SetAnchors(&anchor, 1);
        // lines[9] completes a chain: boxes[0] carries lines[0], which carries label, which
        // carries lines[9]. Moving boxes[0] therefore has effects several objects away from the
        // one edited.
        lines.push_back(AddConnector(doc, kKDConnectorStraight, label, boxes[8]));
        Sync();
    }
    // The body runs before any member is destroyed, so lines[0] and label can still be used. The
    // links are freed by hand, and both pointers to them are cleared so that nothing destroyed
    // later finds a freed link.
    ~World()
    {
        for (KDLink* l = lines[0]->pFirstLink; l;) {
            KDLink* next = l->pNext;
            delete l;
            l = next;
        }
        lines[0]->pFirstLink = nullptr;
        label->link = nullptr;
        // An object that has a parent again belongs to a tree, so only those still detached are
        // deleted here.
        for (KDObject* o : dropped)
            if (!o->pParent) delete o;
    }
    void Delete(KDObject* o)
    {
        // The cases repeat their edit, so an object may arrive here already detached. Returning
        // early keeps it from being listed in dropped twice, and so from being deleted twice.
        if (!o->pParent) return;
        dropped.push_back(o);
        doc.Detach(&o, 1);
    }
    SceneSymbol* Box(float x, float y)
    {
        SceneSymbol* s = AddRect(doc, x, y, 10, 5);
        const KDAnchor anchors[] = {{-1, 0, kKDAnchorLeft}, {1, 0, kKDAnchorRight}, {0, -1, kKDAnchorTop},
                                    {0, 1, kKDAnchorBottom}};
        s->SetAnchors(anchors, 4);
        return s;
    }
    // The editor's sequence after an edit.
    void Sync()
    {
        doc.BeginSync();
        view.SyncDocument(&doc);
        KDDocumentManager::DetachMarkedRecursive(&doc, true);
    }
    // Marks every object, so that the same sequence walks the whole tree.
    void SyncWhole()
    {
        for (ObjectChildIterator it(&doc); it.current; it.Next()) it.current->bChangedBelow = true;
        doc.NoteChildrenMoved();
        Sync();
    }
    // An edit's own sync, as this world makes them.
    void SyncAsMade() { whole ? SyncWhole() : Sync(); }
    // Box i's text, made holding first where it has none.
    LRichTextArea& TextOf(int i, const char* first)
    {
        // t is a reference to the box's own pointer, so the new text is stored in the box. When
        // the box already has a text, first is ignored and the text keeps whatever earlier steps
        // did to it.
        LRichTextArea*& t = boxes[size_t(i)]->pText;
        if (!t) {
            t = new LRichTextArea;
            t->AlterText(0, 0, first);
        }
        return *t;
    }

    // Members are destroyed in reverse order: commands goes before view, and view before doc. The
    // view is constructed with the document's address, so doc has to stay declared ahead of it.
    KDDocumentManager doc;
    TestView view;
    std::vector<SceneSymbol*> boxes;
    // 0 to 7 join the row, 8 joins nested to boxes[4], and 9 joins label to boxes[8].
    std::vector<KDConnector*> lines;
    KDSymbolHelperGroup* outer = nullptr;
    KDSymbolHelperGroup* inner = nullptr;
    SceneSymbol* grouped = nullptr;
    SceneSymbol* nested = nullptr;
    TestSymbol* label = nullptr;
    // Null until the case that moves nested between groups first needs it; kept here because the
    // cases themselves hold no state between steps.
    KDSymbolHelperGroup* side = nullptr;
    KDCommandStack commands;
    std::vector<KDObject*> dropped;  // deleted objects, owned once detached
    // Read by SyncAsMade alone, for edits that sync halfway through. An edit is handed just the
    // world, so this flag tells it which kind of sync that world is testing.
    bool whole = false;
};

// Every object (numbers, bits, marks, geometry, routes) and every node (bounds), in tree order.
std::string Dump(const KDObject* o, int depth = 0)
{
    // The mark is printed too. SyncWhole marks all objects and an ordinary edit far fewer, so the
    // dumps agree only if both syncs end with the same marks left.
    std::string out = std::string(size_t(depth), ' ') + "t" + std::to_string(o->GetObjectType()) + " #" +
                      std::to_string(o->nSiblingIndex) + " s" + std::to_string(o->nStates) +
                      (o->bChangedBelow ? " marked" : "");
    if (KDIsFigureType(o->GetObjectType())) {
        const KDFigure* f = static_cast<const KDFigure*>(o);
        out += " f" + std::to_string(f->nFigureStates) + " at " + Num(f->vPosition.x) + "," + Num(f->vPosition.y) +
               " half " + Num(f->vHalfSize.x) + "," + Num(f->vHalfSize.y);
    }
    if (o->GetObjectType() == kKDObjectTypeConnector) {
        const KDConnector* k = static_cast<const KDConnector*>(o);
        // Whether an end is attached is printed as 0 or 1, not as an address, since the two worlds
        // compared hold different objects. "10" means that A is attached and B is not.
        out += " ends " + std::to_string(k->pSymbolA != nullptr) + std::to_string(k->pSymbolB != nullptr) + " route";
        for (uint64_t i = 0; i < k->arPoints.size; ++i) out += " " + Num(k->arPoints[i].x) + "," + Num(k->arPoints[i].y);
    }
    out += "\n";
    // The indent grows by one space per level, so an object under the wrong parent changes the
    // text even when its own values are right.
    for (const KDObject* c = o->pFirstChild; c; c = c->pNextSibling) out += Dump(c, depth + 1);
    return out;
}

std::string DumpNodes(KDSceneNode* n, const KDObject* root, int depth = 0)
{
    const KDNode* node = static_cast<KDNode*>(n);
    // The node of the document is told apart by comparing its object with root. A node without an
    // object prints type -1 and is not dereferenced.
    std::string out = std::string(size_t(depth), ' ') + (node->object == root ? "root" : "node") + " t" +
                      std::to_string(node->object ? node->object->GetObjectType() : -1) + " " + Box(n->bounds) +
                      " all " + Box(n->hierarchyBounds) + "\n";
    for (KDSceneNode* c = n->firstChild; c; c = c->next) out += DumpNodes(c, root, depth + 1);
    return out;
}

// The dirty rectangle is part of the state, so a partial sync has to ask for the same area to be
// repainted, besides leaving the same geometry.
std::string State(World& w)
{
    return Dump(&w.doc) + DumpNodes(w.view.root, &w.doc) + "dirty " + Box(w.view.dirtyRect) + " scene " +
           Box(w.view.GetSceneBounds());
}

// The offset is relative, so repeated steps add up: three moves by (3, 7) shift a figure by (9,
// 21) in total.
void Move(KDFigure* f, float dx, float dy)
{
    f->SetPosition(f->vPosition + Vec2<float>(dx, dy));
}

// An edit runs three times on the same world, and in the first test on two worlds in parallel. It
// must therefore cope with what its previous run left, and depend on nothing but the world passed
// in.
struct EditCase {
    const char* what;
    std::function<void(World&)> edit;
};

// Edits of every kind: moves, resizes, adds, deletes, reorders, regroupings, text, undo.
const std::vector<EditCase>& EditCases()
{
    // Built on the first call and shared by both tests. The lambdas capture nothing, so one case
    // cannot influence another through this table.
    static const std::vector<EditCase> cases = {
        {"nothing changed", [](World&) {}},
        {"a box with two connectors moved", [](World& w) { Move(w.boxes[4], 3, 7); }},
        {"the box at the diagram's edge moved inwards", [](World& w) { Move(w.boxes[8], -12, 0); }},
        {"the box at the diagram's edge moved outwards", [](World& w) { Move(w.boxes[0], -40, -30); }},
        {"a box resized",
         [](World& w) {
             // The size is absolute, so the second and third steps set the bits again without
             // altering the geometry.
             w.boxes[2]->SetHalfSize(Vec2<float>(14, 9));
             w.boxes[2]->nStates |= kKDStateChanged;
             w.boxes[2]->nFigureStates |= kKDFigureStateResized;
         }},
        {"two boxes far apart moved",
         [](World& w) {
             Move(w.boxes[1], 0, 5);
             Move(w.boxes[7], 0, -5);
         }},
        {"the box the attached text's connector starts at moved (the text follows, and its connector)",
         [](World& w) { Move(w.boxes[0], 0, 9); }},
        {"a box inside a nested group moved", [](World& w) { Move(w.nested, 5, 5); }},
        {"the outer group changed",
         [](World& w) {
             Move(w.outer, 10, 0);
             w.outer->nFigureStates |= kKDFigureStateMoved;
         }},
        {"a box appended", [](World& w) { w.Box(300, 40); }},
        {"a box with connectors deleted",
         [](World& w) { w.Delete(w.boxes[5]); }},
        {"a connector deleted",
         [](World& w) { w.Delete(w.lines[3]); }},
        {"a box brought to the front",
         [](World& w) {
             KDObject* o = w.boxes[3];
             w.doc.MoveToFront(&o, 1);
         }},
        {"a connector's end taken to another box",
         [](World& w) { w.doc.SetConnectionB(w.lines[2], w.boxes[6], 2); }},
        {"two boxes grouped",
         [](World& w) {
             // From the second step on, the boxes are taken out of the group made by the step
             // before, which thereby loses both of its members.
             KDSymbolHelperGroup* g = new KDSymbolHelperGroup;
             KDObject* members[] = {w.boxes[2], w.boxes[3]};
             w.doc.ChangeParent(members, 2, g, nullptr);
             g->Init();
             KDObject* o = g;
             w.doc.Append(&o, 1, nullptr);
         }},
        {"the nested group taken out of its group",
         [](World& w) {
             KDObject* o = w.inner;
             w.doc.ChangeParent(&o, 1, nullptr, nullptr);
         }},
        {"a box taken from the nested group into the outer one",
         [](World& w) {
             KDObject* o = w.nested;
             // nested is the sole member of inner, so this empties inner. The check makes later
             // steps do nothing, and it merely compares the address of inner.
             if (o->pParent == w.inner) w.doc.ChangeParent(&o, 1, w.outer, nullptr);
         }},
        {"a box taken from the nested group into another group",
         [](World& w) {
             if (!w.side) {
                 w.side = new KDSymbolHelperGroup;
                 KDObject* members[] = {w.boxes[7]};
                 w.doc.ChangeParent(members, 1, w.side, nullptr);
                 w.side->Init();
                 KDObject* o = w.side;
                 w.doc.Append(&o, 1, nullptr);
                 // The new group is synchronised before nested enters it, so the move goes into a
                 // group the scene already knows, not one added by the same edit.
                 w.SyncAsMade();
             }
             KDObject* o = w.nested;
             // nested goes back and forth: into side at step 0, back into inner at step 1, into
             // side again at step 2.
             w.doc.ChangeParent(&o, 1, o->pParent == w.side ? w.inner : w.side, nullptr);
         }},
        {"a text edited",
         [](World& w) {
             // Empty at first, then characters typed in place.
             if (!w.boxes[6]->pText)
                 w.boxes[6]->pText = new LRichTextArea;
             else
                 w.boxes[6]->pText->AlterText(w.boxes[6]->pText->GetStringLength(), 0, "ab c");
             // The text is altered directly through pText, so the bits that announce the change
             // are set by hand, here and in the similar cases below. Over the steps the text is
             // empty, then "ab c", then "ab cab c".
             w.boxes[6]->nStates |= kKDStateChanged | kKDStateTextChanged;
         }},
        {"a text's font and size changed",
         [](World& w) {
             LRichTextArea& t = w.TextOf(5, "font");
             // Reading the current font makes the steps alternate, so each one is a real change.
             // The name is set over the whole text but the size over a part, which leaves
             // differing runs within one text.
             const bool serif = strcmp(t.StateToFontAttributes(t.GetStartState()).name, "Serif") == 0;
             t.SetFontName(serif ? "Sans" : "Serif", 0, LRichTextArea::kEnd);
             t.SetFontSize(serif ? 10 : 14, 1, 3);
             w.boxes[5]->nStates |= kKDStateChanged | kKDStateTextChanged;
         }},
        {"a text edited in place",
         [](World& w) {
             LRichTextArea& t = w.TextOf(3, "in place");
             // The second character flips between n and m: "in place" becomes "im place", then "in
             // place" again. The length stays the same, so a comparison of lengths would miss the
             // edit.
             t.AlterText(1, 1, t.text.text.GetBuffer()[1] == 'n' ? "m" : "n");
             w.boxes[3]->nStates |= kKDStateChanged | kKDStateTextChanged;
         }},
        {"a text's colour changed, in its commands and then in its colour table",
         [](World& w) {
             LRichTextArea*& t = w.boxes[2]->pText;
             if (!t) {
                 t = new LRichTextArea;
                 t->AlterText(0, 0, "colour");
                 t->SetColor(LGuiColor(0xFF00, 0, 0), 2, 4);
             } else {
                 // A copy is taken because the entry is overwritten next. Only the table changes
                 // in these later steps; the characters and the commands that refer to the colours
                 // stay as they were.
                 const LGuiColor c = t->text.colorTable[0];
                 t->text.SetColor(0, LGuiColor(c.green, c.red, 0x8000));
             }
             w.boxes[2]->nStates |= kKDStateChanged | kKDStateTextChanged;
         }},
        {"a text given to a shape that had none",
         [](World& w) {
             LRichTextArea*& t = w.boxes[1]->pText;
             // Has to be read before t is replaced. Steps after the first swap in a different text
             // object, and the last one holds the same word, "again", as the object it replaces.
             const bool first = !t;
             delete t;
             t = new LRichTextArea;
             t->AlterText(0, 0, first ? "given" : "again");
             w.boxes[1]->nStates |= kKDStateChanged | kKDStateTextChanged;
         }},
        {"a shape's text removed, then given back",
         [](World& w) {
             // No text exists at first, so the steps run: given, removed, given.
             LRichTextArea*& t = w.boxes[7]->pText;
             if (t) {
                 delete t;
                 t = nullptr;
             } else {
                 t = new LRichTextArea;
                 t->AlterText(0, 0, "back");
             }
             w.boxes[7]->nStates |= kKDStateChanged | kKDStateTextChanged;
         }},
        {"a text replaced through its command, then undone",
         [](World& w) {
             SceneSymbol* b = w.boxes[4];
             LRichTextArea* replacement = new LRichTextArea(w.TextOf(4, "kept"));
             replacement->AlterText(0, 0, "new ");
             replacement->SetColor(LGuiColor(0, 0, 0xFF00), 0, 3);
             EditTextCommand* c = new EditTextCommand(b, replacement, &w.doc);
             c->Execute();
             w.commands.Add(c);
             // Syncing between Execute and Undo lets the scene take in the new text, so the undo
             // has to be picked up as a change of its own.
             w.SyncAsMade();
             c->Undo();
         }},
        {"a box moved and undone through its command",
         [](World& w) {
             LSizedArray<KDConnectorInfo> infos;
             // The connectors and the old position must be captured before the move, since the
             // command needs the state to go back to. No sync comes between move and undo, so the
             // sync that follows finds the box touched but back in place.
             w.doc.CaptureConnectors(infos, w.boxes[4], false);
             const Vec2<float> before = w.boxes[4]->vPosition;
             Move(w.boxes[4], 20, 20);
             EditFigureCommand* c = new EditFigureCommand(w.boxes[4], before, w.boxes[4]->vHalfSize,
                                                          Vec2<float>(1, 0), &w.doc, infos);
             w.commands.Add(c);
             c->Undo();
         }},
        {"a box deleted through its command, then undone",
         [](World& w) {
             LSizedArray<KDObject*> objects(1, 1);
             objects[0] = w.boxes[1];
             KDCommand* c = KDDeleteObjectExecution(&w.doc, objects);
             w.commands.Add(c);
             // The scene is synchronised while the box is deleted, so the undo has to bring it
             // back into a scene that has already seen it go.
             w.SyncAsMade();
             c->Undo();
         }},
    };
    return cases;
}

// Two worlds built alike get the same edits and differ only in how they are synchronised, so any
// difference in their dumps comes from the sync. Fresh worlds for each case keep edits from piling
// up across cases.
TEST(PartialSync, LeavesWhatTheWalksOverTheWholeTreeLeave)
{
    for (const EditCase& c : EditCases()) {
        SCOPED_TRACE(c.what);
        World whole, partial;
        whole.whole = true;
        // Rules out a difference present before any edit. A failed ASSERT leaves the whole test,
        // so the remaining cases are not run.
        ASSERT_EQ(State(partial), State(whole));
        // Each edit three times, as the steps of a drag, each followed by its sync.
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            c.edit(whole);
            c.edit(partial);
            whole.SyncWhole();
            partial.Sync();
            ASSERT_EQ(State(partial), State(whole));
        }
        // A later move elsewhere sees the same tree.
        Move(whole.boxes[6], 1, 1);
        Move(partial.boxes[6], 1, 1);
        whole.SyncWhole();
        partial.Sync();
        EXPECT_EQ(State(partial), State(whole));
    }
}


// The nodes whose hierarchy and own bounds have screen images touching the clip, painted in
// tree order: what a frame paints.
void PaintByScreenRule(KDSceneNode* node, KDPainter& painter, const LBoundingBox2T<float>& clip,
                       const Mat2<float>& view)
{
    // Stopping here drops the whole subtree, which is right only as long as hierarchyBounds
    // encloses all the descendants.
    if (!KDIsValidBox(node->hierarchyBounds) || !KDBoxesTouch(KDTransformBox(view, node->hierarchyBounds), clip))
        return;
    const LBoundingBox2T<float> own = node->GetOwnBounds();
    // Tested apart from the hierarchy box: a group may have a child inside the clip while its own
    // box lies outside. It is then not painted, but its children are still visited.
    if (KDIsValidBox(own) && KDBoxesTouch(KDTransformBox(view, own), clip)) node->Paint(painter, view, nullptr);
    for (KDSceneNode* c = node->firstChild; c; c = c->next) PaintByScreenRule(c, painter, clip, view);
}

// What painting a text draws: each piece's font, colour, characters and origin.
struct TextPainter {
    // font and colour hold the latest settings, and out grows only when text is drawn. Setting the
    // same font twice therefore makes no difference to the comparison.
    std::string out, font, colour;
    void SetFont(const LFontAttributes& f) { font = std::string(f.name) + " " + Num(f.size) + " " + std::to_string(f.style); }
    void SetTextColor(LGuiColorRef c)
    {
        colour = std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
    void DrawText(const char* text, unsigned long characters, LPointTemplate<float> at)
    {
        // text must end in a zero, as the string is built from all of it before being cut to the
        // given count.
        out += font + " " + colour + " " + std::string(text).substr(0, characters) + " " + Num(at.x) + " " + Num(at.y) + "\n";
    }
};

// Every figure's text draws what a fresh copy of it draws.
void ExpectTextsDrawnAsFreshCopies(World& w)
{
    for (ObjectChildIterator it(&w.doc); it.current; it.Next()) {
        if (!KDIsFigureType(it.current->GetObjectType()) || !it.current->pText) continue;
        const KDFigure* f = static_cast<const KDFigure*>(it.current);
        TextPainter kept, fresh;
        // Painting the live text here also means that, in the next round, the edit meets a text
        // that has been painted before. Both paints use the same bounds, so a difference comes
        // from the text object itself.
        f->pText->Paint(kept, f->GetTextBounds());
        LRichTextArea(*f->pText).Paint(fresh, f->GetTextBounds());
        EXPECT_EQ(kept.out, fresh.out);
    }
}

std::vector<std::string> Calls(const RecordingPainter& painter)
{
    // Strings in call order make a wrong painting order fail as well, and show readable values
    // when it does. Of the transform, only the four entries printed are compared.
    std::vector<std::string> out;
    for (const RecordingPainter::Call& c : painter.calls)
        out.push_back(c.what + " " + Num(c.transform.m00) + " " + Num(c.transform.m11) + " " + Num(c.transform.m30) +
                      " " + Num(c.transform.m31) + " " + Box(c.bounds) + " " + c.text);
    return out;
}

// A frame drawn again before any edit culls from the kept bounds of the root's children; after
// each edit and its sync (moves, adds, deletes, undo) every frame paints what the screen rule
// paints, with clips whose edge sweeps across the diagram by five pixels.
TEST(SceneCull, FramesFromTheKeptChildBoundsPaintWhatTheScreenRulePaintsAfterEdits)
{
    for (const EditCase& c : EditCases()) {
        SCOPED_TRACE(c.what);
        World w;
        const Mat2<float> view = w.view.GetViewTransform();
        // Worked out once, before any edit, and in screen coordinates, so the sweep uses the same
        // clips in each round even when an edit enlarges the scene.
        const LBoundingBox2T<float> scene = KDTransformBox(view, w.view.root->hierarchyBounds);
        auto frames = [&] {
            // The counter belongs to the class, not to this view, so just its growth during this
            // sweep counts.
            const uint64_t kept = KDSceneView::nKeptChildDraws.load();
            int count = 0;
            // Going 5 past the edge makes the last clip cover the full original width. A scene
            // from 0 to 500 gives right = 0, 5, ... 505, which is 102 frames, at least 101 of them
            // from the kept bounds.
            for (float right = scene.left; right <= scene.right + 5; right += 5, ++count) {
                const LBoundingBox2T<float> clip(scene.left - 5, scene.top - 5, right, scene.bottom + 5);
                RecordingPainter drawn, rule;
                w.view.Draw(w.view.root, drawn, clip, view, nullptr);
                PaintByScreenRule(w.view.root, rule, clip, view);
                EXPECT_EQ(Calls(drawn), Calls(rule)) << "clip to " << right;
            }
            // All but the first after an edit from the kept bounds.
            EXPECT_GE(KDSceneView::nKeptChildDraws.load() - kept, uint64_t(count - 1));
            ExpectTextsDrawnAsFreshCopies(w);
        };
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            // Drawing before the edit makes sure there are kept bounds for it to outdate. The call
            // after the loop checks the last edit, so three edits get four sweeps.
            frames();
            c.edit(w);
            w.Sync();
        }
        frames();
    }
}
}  // namespace
