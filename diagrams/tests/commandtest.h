// An editor stand-in for the command tests: it runs, records, undoes and redoes commands the
// way the document editor does, with the synchronisation that follows every step.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

#include "brush.h"
#include "command.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "llib/gen/sdf.h"
#include "stroke.h"
#include "symbol_helper.h"
#include "testobjects.h"

// Runs commands against a document and captures the document as bytes and as text, so that states
// before and after undo and redo can be compared. CommandTestEditor executes a command,
// synchronises and then records it; its undo and redo move the stack's index and synchronise
// again. CommandBytes gives the saved form, while CommandSnapshot gives a readable one with
// objects under stable names and styles told apart by address. CommandDiagram builds a document
// together with its editor and ends with a synchronisation, so the building work is settled before
// the first command runs.
class CommandTestEditor {
public:
    explicit CommandTestEditor(KDDocumentManager* document_) : document(document_) {}

    // Text layout, routing, unlinking of deleted objects, clearing of the change bits.
    void Sync()
    {
        // With a null document the commands and the stack still work; only the synchronisation
        // drops out.
        if (!document) return;
        document->BeginSync();
        // Detaching goes before the clearing because the deleted mark is itself a bit of nStates.
        KDDocumentManager::DetachMarkedRecursive(document);
        KDDocumentManager::ClearStatesRecursive(document);
    }
    // Execute-then-record.
    void Do(KDCommand* command)
    {
        command->Execute();
        Sync();
        stack.Add(command);
    }
    // Record-after-the-fact: the change is already made (and synchronised by the caller).
    void Record(KDCommand* command) { stack.Add(command); }
    void Undo()
    {
        // nCurrent is the index of the last command done, and -1 means that nothing is left to
        // undo.
        if (stack.nCurrent == -1) return;
        KDCommand* command = stack.ppCommands[stack.nCurrent];
        // The index moves before the null check, so an empty slot still uses up one step; Redo
        // does the same.
        --stack.nCurrent;
        if (!command) return;
        command->Undo();
        Sync();
    }
    void Redo()
    {
        // Adding 1 before the unsigned cast turns -1 into 0: an empty stack compares 0 >= 0 and
        // returns, and with three commands an index of 2 gives 3 >= 3 and returns too.
        if (uint32_t(stack.nCurrent + 1) >= stack.nCount) return;
        ++stack.nCurrent;
        KDCommand* command = stack.ppCommands[stack.nCurrent];
        if (!command) return;
        command->Execute();
        Sync();
    }

    KDDocumentManager* document;  // not owned
    KDCommandStack stack;
};

// The document (and the view's guides) as the file would hold it.
inline std::string CommandBytes(const KDDocumentManager& doc, const KDDocumentView* view = nullptr)
{
    LSizedArray<unsigned char> bytes;
    {
        // The inner scope destroys the writer and the stream before the array they write to is
        // read.
        LOutputStreamByteArray stream(bytes);
        LSDFWriter<LOutputStreamByteArray> writer;
        EXPECT_TRUE(writer.Open(stream, 10, 5));
        KDSave(writer, &doc, view);
        EXPECT_TRUE(writer.IsOk());
        writer.Close();
    }
    // The explicit length keeps zero bytes, which a plain C string conversion would cut at.
    return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size));
}

inline std::string CommandNum(float v)
{
    char b[32];
    // %g keeps six significant digits, so rounding noise such as 100.00001 against 100 does not
    // make two snapshots differ.
    snprintf(b, sizeof b, "%g", double(v));
    return b;
}

// The document as text, object for object: types, names, geometry, styles (by identity), text,
// child order, anchors, connections, routes, arrows, links and image resources.
class CommandSnapshot {
public:
    explicit CommandSnapshot(KDDocumentManager& doc) : root(&doc) { Name(&doc, "root"); }

    std::string Of()
    {
        // Object names are rebuilt on each call because commands add and remove objects. The
        // styles map is kept, so a brush that was #0 in one snapshot is still #0 in the next one
        // from the same CommandSnapshot.
        names.clear();
        Name(root, "root");
        // All names must be known before writing starts: a connector's line can mention a text
        // that comes later in the tree, and without its name Label would number it like a style.
        Collect(root);
        std::string out;
        Write(root, 0, out);
        out += "images:";
        for (KDImageResource* r = root->lstImages.head; r; r = r->next) out += " " + Label(r) + "x" + std::to_string(r->nUseCount);
        return out;
    }
    std::string Label(const void* p)
    {
        if (!p) return "-";
        auto it = names.find(p);
        if (it != names.end()) return it->second;
        auto st = styles.find(p);
        if (st != styles.end()) return st->second;
        // The number is the map's size before the insertion, so the first unnamed pointer becomes
        // #0 and the second #1.
        const std::string n = "#" + std::to_string(styles.size());
        styles[p] = n;
        return n;
    }

private:
    void Name(const void* p, const std::string& n) { names[p] = n; }
    // Walks depth first, parent before children. An object that is neither test class is named
    // after the count of names so far; root is already counted, so such an object in first place
    // becomes obj1.
    void Collect(KDObject* o)
    {
        for (KDObject* c = o->pFirstChild; c; c = c->pNextSibling) {
            if (const TestSymbol* s = dynamic_cast<const TestSymbol*>(c))
                Name(c, s->name);
            else if (const TestConnector* k = dynamic_cast<const TestConnector*>(c))
                Name(c, k->name);
            else
                Name(c, "obj" + std::to_string(names.size()));
            Collect(c);
        }
    }
    void Write(KDObject* o, int depth, std::string& out)
    {
        out += std::string(size_t(depth) * 2, ' ') + Label(o) + " t" + std::to_string(o->GetObjectType());
        if (o->pParent && o != root) out += " in " + Label(o->pParent);
        out += " fill " + Label(o->pFillBrush) + " line " + Label(o->pStroke) + " text " + Label(o->pText);
        if (o->nStates & kKDStateDeleted) out += " DELETED";
        if (KDIsFigureType(o->GetObjectType())) {
            const KDFigure* f = static_cast<const KDFigure*>(o);
            out += " at " + CommandNum(f->vPosition.x) + "," + CommandNum(f->vPosition.y) + " half " + CommandNum(f->vHalfSize.x) + "," +
                   CommandNum(f->vHalfSize.y) + " rot " + CommandNum(f->rRotation.c) + "," + CommandNum(f->rRotation.s);
            // The cast is unchecked and relies on each type that passes KDIsFigureType being a
            // KDSymbol.
            const KDSymbol* s = static_cast<const KDSymbol*>(o);
            out += " anchors";
            for (uint64_t i = 0; i < s->arAnchors.size; ++i)
                out += " " + CommandNum(s->arAnchors[i].position.x) + "," + CommandNum(s->arAnchors[i].position.y) + "/" +
                       std::to_string(s->arAnchors[i].direction);
        }
        // An object without a slot prints nothing, while an empty slot prints "link -", so the two
        // cases stay distinct.
        if (KDLink** slot = o->GetLinkSlot()) out += " link " + ((*slot) ? Label((*slot)->pConnector) : "-");
        if (KDImageInstance* img = o->GetImageInstance())
            out += " image " + Label(img->pResource) + (img->bHeld ? " held" : " free");
        if (o->GetObjectType() == kKDObjectTypeConnector) {
            const KDConnector* k = static_cast<const KDConnector*>(o);
            // Through the int32_t cast an anchor index of 0xFFFFFFFF reads as -1.
            out += " kind " + std::to_string(k->nConnectorType) + " A " + Label(k->pSymbolA) + "/" +
                   std::to_string(int32_t(k->nAnchorA)) + " B " + Label(k->pSymbolB) + "/" +
                   std::to_string(int32_t(k->nAnchorB)) + (k->bRouteAdjusted ? " adjusted" : "") + " arrows " +
                   std::to_string(k->nArrowA) + "," + std::to_string(k->nArrowB) + "," + CommandNum(k->fArrowSizeA) + "," +
                   CommandNum(k->fArrowSizeB) + " route " + Describe(Points(k)) + " texts";
            // Lists the same links from the connector's side, in list order, so a link restored at
            // one end only or in another place shows up.
            for (const KDLink* l = k->pFirstLink; l; l = l->pNext) out += " " + Label(l->pTextSymbol);
        }
        out += "\n";
        for (KDObject* c = o->pFirstChild; c; c = c->pNextSibling) Write(c, depth + 1, out);
    }

    KDDocumentManager* root;
    std::map<const void*, std::string> names;
    std::map<const void*, std::string> styles;
};

// A small diagram: two connected symbols (one route adjusted by hand), an image symbol, a text
// hanging on a connector, a group and two loose figures at the end.
struct CommandDiagram {
    CommandDiagram()
    {
        a = Add(new TestSymbol(kKDObjectTypeSymbol, "A"), Vec2<float>(0, 0));
        b = Add(new TestSymbol(kKDObjectTypeSymbol, "B"), Vec2<float>(100, 20));
        img = Add(new TestSymbol(kKDObjectTypeImage, "Img"), Vec2<float>(50, 80));
        KDImageResource* r = doc.CreateImageResource();
        img->image.pResource = r;
        img->image.bHeld = true;
        // The resource is assigned directly, so the use count is set by hand to match the one
        // image that holds it.
        r->nUseCount = 1;
        img->pFillBrush = new KDSolidBrush;
        img->pStroke = new KDStroke;
        k1 = Connect("K1", kKDConnectorOrthogonal, a, 1, b, 0);
        k2 = Connect("K2", kKDConnectorStraight, b, 2, a, 3);
        doc.SetConnectorPointCount(k2, 3);
        // K2 runs from B to A, so point 0 lies on B's anchor 2 and the last point on A's anchor 3,
        // the same anchors given to Connect.
        doc.SetConnectorPoint(k2, 0, b->GetSceneAnchor(2));
        doc.SetConnectorPoint(k2, 1, Vec2<float>(60, 60));
        doc.SetConnectorPoint(k2, 2, a->GetSceneAnchor(3));
        // Set after Connect has already called UpdateConnector and the three points are in place,
        // marking this route as the adjusted one.
        k2->bRouteAdjusted = true;
        text = Add(new TestSymbol(kKDObjectTypeText, "T"), Vec2<float>(50, 5));
        doc.AttachText(k1, text, 2);
        group = new KDSymbolHelperGroup;
        // Add appends both members to the document first; ChangeParent then moves them into the
        // group, which is filled before Init and appended last.
        KDObject* members[2] = {Add(new TestSymbol(kKDObjectTypeSymbol, "G1"), Vec2<float>(10, 150)),
                                Add(new TestSymbol(kKDObjectTypeSymbol, "G2"), Vec2<float>(30, 160))};
        doc.ChangeParent(members, 2, group, nullptr);
        group->Init();
        // Append takes a pointer to a KDObject pointer, and the address of a derived pointer does
        // not convert to that.
        KDObject* g = group;
        doc.Append(&g, 1, nullptr);
        e = Add(new TestSymbol(kKDObjectTypeSymbol, "E"), Vec2<float>(200, 0));
        f = Add(new TestSymbol(kKDObjectTypeSymbol, "F"), Vec2<float>(220, 10));
        editor.Sync();
    }

    TestSymbol* Add(TestSymbol* s, const Vec2<float>& at)
    {
        s->vPosition = at;
        s->vHalfSize = Vec2<float>(5, 4);
        s->SetAnchors(kKDAnchorSet8, 8);
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
        return s;
    }
    TestConnector* Connect(const char* name, KDConnectorType type, KDSymbol* from, unsigned i, KDSymbol* to, unsigned j)
    {
        TestConnector* k = new TestConnector(name);
        doc.SetConnectorType(k, type);
        // Both ends are connected before UpdateConnector runs, so the update sees the type, the
        // two symbols and their anchors.
        doc.SetConnectionA(k, from, i);
        doc.SetConnectionB(k, to, j);
        KDObject* o = k;
        doc.Append(&o, 1, nullptr);
        doc.UpdateConnector(k);
        return k;
    }
    // Replaces the contents of out: the size is set at once and each slot is then overwritten from
    // index 0.
    static void List(LSizedArray<KDObject*>& out, std::initializer_list<KDObject*> objects)
    {
        out.SetArrayCapacity(objects.size());
        out.size = objects.size();
        uint64_t i = 0;
        for (KDObject* o : objects) out[i++] = o;
    }

    KDDocumentManager doc;
    CommandTestEditor editor{&doc};  // destroyed before the document
    TestSymbol *a, *b, *img, *text, *e, *f;
    TestConnector *k1, *k2;
    KDSymbolHelperGroup* group;
};

