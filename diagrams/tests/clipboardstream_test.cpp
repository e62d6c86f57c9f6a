// Copy and paste of objects and styles through memory streams, and the child records of
// composite symbols.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush.h"
#include "clipboardstream.h"
#include "commandfactory.h"
#include "commandtest.h"
#include "imagesymbol.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbol_helper.h"
#include "symbollib.h"
#include "vgdtest.h"
#include "vgdcompare.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes objects or a style to a byte stream, reads them back, and compares the result with the
// source or with the raw chunk layout. The helpers build shapes, connectors and images by hand,
// and a small outline reader lists the chunks a stream holds. Paste tests check that links between
// copied objects lead to the copies, that images are shared or copied as needed, and that bad
// input changes nothing. The last part exercises the record of a single child symbol without the
// clipboard around it. Shapes come from the symbol library, which the fixture must have
// initialised first.
Bytes ToBytes(const LSizedArray<unsigned char>& a)
{
    return Bytes(a.data, a.data + a.size);
}

// The caller owns the symbol until it is appended to a document or group; tests that never append
// it delete it themselves.
KDSymbol* Shape(float x, float y)
{
    KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
    s->vPosition = Vec2<float>(x, y);
    s->SetHalfSize(Vec2<float>(4, 3));
    return s;
}

// Sets both ends and both points by hand, as no document synchronises it. The symbols must already
// have their final position, because the points are taken from the anchors once.
KDConnector* Line(KDSymbol* a, unsigned i, KDSymbol* b, unsigned j)
{
    auto* k = new KDConnector;
    k->SetConnectorType(kKDConnectorStraight);
    k->pSymbolA = a;
    k->nAnchorA = i;
    k->pSymbolB = b;
    k->nAnchorB = j;
    k->arPoints.SetSize(2);
    k->arPoints[0] = a->GetSceneAnchor(i);
    k->arPoints[1] = b->GetSceneAnchor(j);
    return k;
}

// The document owns the image. The buffer is filled over both whole rows, so any padding at the
// row ends has known bytes too.
KDImageResource* Picture(KDDocumentManager& doc)
{
    KDImageResource* image = doc.CreateImageResource();
    image->AllocateNewBuffer(LImageFormat(B8G8R8, 3, 2, false));
    for (uint64_t i = 0; i < image->rowBytes * 2; ++i) image->GetData()[i] = uint8_t(i * 13);
    return image;
}

// Setting the resource, marking the instance as holding it and raising the use count belong
// together. Leaving one out would upset the counts that the paste and undo tests compare.
KDImageSymbol* ImageOf(KDImageResource* image, float x)
{
    auto* s = new KDImageSymbol;
    s->vPosition = Vec2<float>(x, 50);
    s->imgInstance.pResource = image;
    s->imgInstance.bHeld = true;
    ++image->nUseCount;
    return s;
}

// Takes the vector by value because Append needs a pointer to non-const elements; the list order
// becomes the order in the document.
void AppendAll(KDDocumentManager& doc, std::vector<KDObject*> objects)
{
    doc.Append(objects.data(), unsigned(objects.size()), nullptr);
}

// Keeps the order of the list, which decides how the stream numbers the objects.
void Copy(const KDDocumentManager& doc, std::vector<KDObject*> objects, LSizedArray<unsigned char>& out)
{
    LSizedArray<KDObject*> selection(objects.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) selection[i] = objects[i];
    WriteSelectedObjectsToBuffer(&doc, selection, out);
}

// The root chunk ids of a stream, and the ids stored by its top-level objects.
struct StreamOutline {
    // Reads the chunk tree directly instead of through the paste code, so a mistake shared by
    // writer and paste cannot hide. If the stream does not open, both flags stay false and the
    // lists stay empty.
    explicit StreamOutline(const LSizedArray<unsigned char>& bytes)
    {
        LInputStreamBuffer stream(bytes.data, bytes.size);
        LSDFReader<LInputStreamBuffer> reader;
        opened = reader.Open(stream, kKDStreamApplicationId);
        if (!opened) return;
        for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
            roots.push_back(it.chunk.id);
            for (LSDFReaderChunkIterator<LInputStreamBuffer> c(reader, it.chunk); c.IsValid(); c.Next()) {
                // The root and the records inside it use the same id, for images and for objects
                // alike, so the level has to be checked along with the id.
                if (it.chunk.id == 0x2000 && c.chunk.id == 0x2000) ++images;
                if (it.chunk.id != 0x1500 || c.chunk.id != 0x1500) continue;
                // Only direct fields of a top-level object are read. Children of a group lie
                // deeper and their ids are not collected.
                for (LSDFReaderChunkIterator<LInputStreamBuffer> f(reader, c.chunk); f.IsValid(); f.Next()) {
                    int32_t v;
                    if (f.chunk.id == 0x1501 && f.chunk.ReadInt(v)) ids.push_back(v);
                }
            }
        }
        // Known only after the walk: Close reports whether the stream was read without damage.
        intact = reader.Close();
    }
    bool Has(uint16_t id) const
    {
        for (uint16_t r : roots)
            if (r == id) return true;
        return false;
    }
    bool opened = false, intact = false;
    std::vector<uint16_t> roots;
    std::vector<int32_t> ids;
    int images = 0;
};

// Each test starts with a freshly built library and takes it down at the end, so no test depends
// on another's factories.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { KDSymbolLibrary::Init(); }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }
};

// A group of two symbols joined by a connector, and a free symbol.
struct GroupFixture {
    // The insertion order s1, s2, k is also the order in which a copy numbers them. Init runs
    // after the children are in, and the group goes into the document as one object, so its
    // members are not top-level.
    GroupFixture()
    {
        s1 = Shape(10, 10);
        s2 = Shape(40, 10);
        k = Line(s1, 3, s2, 2);
        group = new KDSymbolHelperGroup;
        KDObject* members[3] = {s1, s2, k};
        group->InsertChildren(members, 3, nullptr);
        group->Init();
        free = Shape(100, 100);
        AppendAll(doc, {group, free});
    }
    // Owns everything below; the pointers only give the tests access to the parts.
    KDDocumentManager doc;
    KDSymbol *s1, *s2, *free;
    KDConnector* k;
    KDSymbolHelperGroup* group;
};

// Numbers are given depth first across the selection: group 0, its members 1 to 3, the free symbol
// 4. The outline therefore sees just 0 and 4 at the top level. On paste these numbers are resolved
// to the new objects, so the pasted connector joins the pasted symbols.
TEST_F(Clipboard, SelectionIsNumberedInWalkOrderAndPasteJoinsTheCopies)
{
    GroupFixture f;
    LSizedArray<unsigned char> bytes;
    Copy(f.doc, {f.group, f.free}, bytes);
    EXPECT_EQ(KDLookupId(f.group), 0);
    EXPECT_EQ(KDLookupId(f.s1), 1);
    EXPECT_EQ(KDLookupId(f.s2), 2);
    EXPECT_EQ(KDLookupId(f.k), 3);
    EXPECT_EQ(KDLookupId(f.free), 4);
    StreamOutline outline(bytes);
    ASSERT_TRUE(outline.intact);
    EXPECT_EQ(outline.roots, (std::vector<uint16_t>{0x1000, 0x1500}));
    EXPECT_EQ(outline.ids, (std::vector<int32_t>{0, 4}));

    // The same bytes are pasted twice. Inside the source document the originals are still there,
    // which is where a link to the wrong object would be easiest to make.
    for (bool sameDocument : {true, false}) {
        SCOPED_TRACE(sameDocument ? "same document" : "other document");
        KDDocumentManager other;
        KDDocumentManager& target = sameDocument ? f.doc : other;
        LSizedArray<KDObject*> pasted;
        ASSERT_EQ(KDPasteObjectsFromBuffer(&target, bytes.data, bytes.size, Vec2<float>(5, 7), pasted), kKDPasteDone);
        ASSERT_EQ(pasted.size, 2u);
        ASSERT_EQ(pasted[0]->GetObjectType(), kKDObjectTypeGroup);
        EXPECT_EQ(pasted[0]->pParent, &target);
        KDObject* c1 = pasted[0]->pFirstChild;
        KDObject* c2 = c1->pNextSibling;
        auto* line = static_cast<KDConnector*>(c2->pNextSibling);
        ASSERT_EQ(line->GetObjectType(), kKDObjectTypeConnector);
        EXPECT_EQ(line->pSymbolA, c1);
        EXPECT_EQ(line->pSymbolB, c2);
        // In the source document a stored number could wrongly be matched to the object it was
        // copied from.
        EXPECT_NE(line->pSymbolA, f.s1);
        EXPECT_EQ(line->nAnchorA, 3u);
        // Moved by the paste offset, every part alike.
        EXPECT_EQ(static_cast<KDFigure*>(c1)->vPosition, Vec2<float>(15, 17));
        // The offset is added once to each part: (10, 10) + (5, 7) for the group member and (100,
        // 100) + (5, 7) for the free symbol. A group that moved its children a second time would
        // fail here.
        EXPECT_EQ(static_cast<KDFigure*>(pasted[1])->vPosition, Vec2<float>(105, 107));
        EXPECT_EQ(line->arPoints[0], f.k->arPoints[0] + Vec2<float>(5, 7));
    }
}

// The image is found again by its identifier, so the document keeps one resource and its use count
// goes from 2 to 4. Each pasted instance must be counted, or deleting the originals could release
// an image still in use.
TEST_F(Clipboard, PasteIntoTheSameDocumentReusesItsImage)
{
    KDDocumentManager doc;
    KDImageResource* image = Picture(doc);
    KDImageSymbol* a = ImageOf(image, 0);
    KDImageSymbol* b = ImageOf(image, 30);
    AppendAll(doc, {a, b});
    LSizedArray<unsigned char> bytes;
    Copy(doc, {a, b}, bytes);
    StreamOutline outline(bytes);
    EXPECT_EQ(outline.roots, (std::vector<uint16_t>{0x1000, 0x2000, 0x1500}));
    // Two symbols share the picture, yet it is written once.
    EXPECT_EQ(outline.images, 1);

    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&doc, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
    EXPECT_EQ(doc.lstImages.GetCount(), 1u);
    EXPECT_EQ(image->nUseCount, 4);
    for (uint64_t i = 0; i < pasted.size; ++i) {
        EXPECT_EQ(pasted[i]->GetImageInstance()->pResource, image);
        EXPECT_TRUE(pasted[i]->GetImageInstance()->bHeld);
    }

    // Another document gets one copy, with the same identifier and pixels.
    KDDocumentManager other;
    // The result array is replaced, not extended, so it can be passed in again.
    ASSERT_EQ(KDPasteObjectsFromBuffer(&other, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
    ASSERT_EQ(other.lstImages.GetCount(), 1u);
    KDImageResource* copy = other.lstImages.head;
    EXPECT_STREQ(copy->szId, image->szId);
    // The count starts anew in the second document: it covers the two pasted symbols and none of
    // the source's.
    EXPECT_EQ(copy->nUseCount, 2);
    EXPECT_EQ(copy->widthPixels, 3);
    EXPECT_EQ(copy->heightPixels, 2);
}

// Once the identifier is cleared there is nothing to match by. Treating two cleared ones as equal
// would show an unrelated picture, so the paste adds a second resource and leaves the existing one
// unused.
TEST_F(Clipboard, ImagesWithoutIdentifierAreNeverTakenForEachOther)
{
    KDDocumentManager doc;
    KDImageResource* image = Picture(doc);
    image->szId[0] = 0;
    KDImageSymbol* a = ImageOf(image, 0);
    AppendAll(doc, {a});
    LSizedArray<unsigned char> bytes;
    Copy(doc, {a}, bytes);
    KDDocumentManager other;
    KDImageResource* unnamed = other.CreateImageResource();
    unnamed->szId[0] = 0;
    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&other, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
    EXPECT_EQ(other.lstImages.GetCount(), 2u);
    EXPECT_NE(pasted[0]->GetImageInstance()->pResource, unnamed);
    EXPECT_EQ(unnamed->nUseCount, 0);
}

// The selection order counts, not the order in the document: the free symbol comes first here and
// gets 0, and the group follows with 1.
TEST_F(Clipboard, ObjectsWithoutImagesWriteNoImageChunk)
{
    GroupFixture f;
    LSizedArray<unsigned char> bytes;
    Copy(f.doc, {f.free, f.group}, bytes);
    StreamOutline outline(bytes);
    EXPECT_FALSE(outline.Has(0x2000));
    EXPECT_EQ(outline.ids, (std::vector<int32_t>{0, 1}));
}

TEST_F(Clipboard, NoDocumentOrNoStreamLeavesEverythingAsItWas)
{
    GroupFixture f;
    LSizedArray<KDObject*> selection(1, 1);
    selection[0] = f.free;
    // Given contents beforehand, so that a writer that empties its output before checking the
    // document is caught.
    LSizedArray<unsigned char> out(3, 3);
    out[0] = 'x';
    // The cast selects the overload; a bare null pointer would fit both.
    WriteSelectedObjectsToBuffer(static_cast<const KDDocumentManager*>(nullptr), selection, out);
    EXPECT_EQ(out.size, 3u);
    EXPECT_EQ(out[0], 'x');
    WriteSelectedObjectsToBuffer(static_cast<KDDocumentWindow*>(nullptr), selection, out);
    EXPECT_EQ(out.size, 3u);

    LSizedArray<unsigned char> good;
    Copy(f.doc, {f.group, f.free}, good);
    Bytes wrongApp = ToBytes(good);
    // Changes the application id in the header, so the stream is well formed but belongs to
    // someone else.
    wrongApp[6] = 11;
    Bytes cut = ToBytes(good);
    cut.resize(cut.size() - 2);  // no trailer
    Bytes halfway = ToBytes(good);
    halfway.resize(halfway.size() / 2);
    Bytes lying = ToBytes(good);
    lying[20] = 0xFF;  // the root claims more than there is
    // The two results separate data that is not ours from data that is ours but broken. Failing at
    // the header gives the first; opening correctly and then running short gives the second.
    struct Case {
        const char* what;
        Bytes bytes;
        KDPasteResult result;
    } cases[] = {
        {"empty", {}, kKDPasteNotAStream},
        {"text", {'h', 'e', 'l', 'l', 'o'}, kKDPasteNotAStream},
        {"another program's stream", wrongApp, kKDPasteNotAStream},
        {"trailer missing", cut, kKDPasteDamaged},
        {"cut in the middle", halfway, kKDPasteDamaged},
        {"root longer than the data", lying, kKDPasteDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KDDocumentManager doc;
        KDObject* s = Shape(1, 1);
        doc.Append(&s, 1, nullptr);
        const std::string before = CommandBytes(doc);
        // Starts with one element, so a failed paste must clear the array and not just leave it
        // unfilled.
        LSizedArray<KDObject*> pasted(1, 1);
        // An empty vector may return a null data pointer; this gives the call a valid address with
        // length 0.
        const unsigned char dummy = 0;
        EXPECT_EQ(KDPasteObjectsFromBuffer(&doc, c.bytes.empty() ? &dummy : c.bytes.data(), c.bytes.size(),
                                           Vec2<float>(), pasted),
                  c.result);
        EXPECT_EQ(pasted.size, 0u);
        // Compares the whole stored document before and after, so an object or image added before
        // the damage was noticed would be found.
        EXPECT_EQ(CommandBytes(doc), before);
    }
}

// A style stream has a root of its own and no object or page chunks. Brush, stroke and text come
// back separately, along with a kind: an object of the source's type that carries its
// type-specific settings.
TEST_F(Clipboard, StyleStreamCarriesTheStylesOfOneObject)
{
    KDSymbol* s = Shape(0, 0);
    s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x1200, 0x3400, 0x5600, 0x78));
    s->pStroke = new KDStroke;
    s->pStroke->fWidth = 2;
    s->pStroke->nDash = kKDDashDash;
    s->pText = new LRichTextArea;
    s->pText->AlterText(0, 0, "styled");
    s->pText->SetBold(true, 0, LRichTextArea::kEnd);
    LSizedArray<unsigned char> bytes;
    KDWriteStyleToBuffer(s, bytes);
    StreamOutline outline(bytes);
    EXPECT_EQ(outline.roots, (std::vector<uint16_t>{0x2200}));
    KDClipboardStyle style;
    ASSERT_TRUE(KDReadStyleFromBuffer(bytes.data, bytes.size, style));
    ASSERT_NE(style.pBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(style.pBrush)->colour.green, 0x3400);
    ASSERT_NE(style.pStroke, nullptr);
    EXPECT_EQ(style.pStroke->nDash, kKDDashDash);
    ASSERT_NE(style.pText, nullptr);
    // The kind tells the receiver what sort of object the style came from, even when there is
    // little else to store.
    ASSERT_NE(style.pKind, nullptr);
    EXPECT_EQ(style.pKind->GetObjectType(), kKDObjectTypeSymbol);
    delete s;

    // A connector's kind and arrows travel; its ends and texts do not.
    KDSymbol* a = Shape(0, 0);
    KDSymbol* b = Shape(50, 0);
    KDConnector* k = Line(a, 0, b, 1);
    k->SetConnectorType(kKDConnectorCurve);
    k->nArrowA = KDArrowType(5);
    // Gives the connector an attached link, so the test can show that the link is left out of the
    // style.
    auto* link = new KDLink;
    link->pConnector = k;
    k->pFirstLink = link;
    KDWriteStyleToBuffer(k, bytes);
    // The style object still holds the values of the symbol read before. Reading must drop them,
    // or the connector would seem to have the symbol's fill.
    ASSERT_TRUE(KDReadStyleFromBuffer(bytes.data, bytes.size, style));
    EXPECT_EQ(style.pBrush, nullptr);
    ASSERT_NE(style.pKind, nullptr);
    auto* read = static_cast<KDConnector*>(style.pKind);
    EXPECT_EQ(read->nConnectorType, kKDConnectorCurve);
    EXPECT_EQ(read->nArrowA, KDArrowType(5));
    // The end symbols belong to the source and may be gone by the time the style is applied, so
    // the kind must not refer to them.
    EXPECT_EQ(read->pSymbolA, nullptr);
    EXPECT_EQ(read->pFirstLink, nullptr);
    delete k;
    delete a;
    delete b;

    const unsigned char junk[] = {1, 2, 3};
    // A failed read also clears what the style held, so no kind from the connector is left over.
    EXPECT_FALSE(KDReadStyleFromBuffer(junk, sizeof junk, style));
    EXPECT_EQ(style.pKind, nullptr);
}

// Copying properties after copying objects must not lose the objects, and the other way round.
TEST_F(Clipboard, ObjectAndStyleStreamsShareTheClipboard)
{
    GroupFixture f;
    f.free->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255));
    LSizedArray<unsigned char> clipboard;
    Copy(f.doc, {f.free}, clipboard);
    LSizedArray<unsigned char> style;
    KDWriteStyleToBuffer(f.free, style);

    // A style stream alone pastes nothing, and says so.
    LSizedArray<KDObject*> pasted;
    // The stream is valid, so the answer differs from the one for damage: there is simply nothing
    // to paste.
    EXPECT_EQ(KDPasteObjectsFromBuffer(&f.doc, style.data, style.size, Vec2<float>(), pasted), kKDPasteNoObjects);

    LSizedArray<unsigned char> merged;
    // The arguments are the old clipboard, then the new stream. The new roots are written first,
    // followed by those old roots that the new stream does not replace.
    ASSERT_TRUE(KDMergeClipboardStreams(clipboard.data, clipboard.size, style.data, style.size, merged));
    EXPECT_EQ(StreamOutline(merged).roots, (std::vector<uint16_t>{0x2200, 0x1000, 0x1500}));
    EXPECT_EQ(KDPasteObjectsFromBuffer(&f.doc, merged.data, merged.size, Vec2<float>(), pasted), kKDPasteDone);
    EXPECT_EQ(pasted.size, 1u);
    KDClipboardStyle read;
    EXPECT_TRUE(KDReadStyleFromBuffer(merged.data, merged.size, read));
    EXPECT_NE(read.pBrush, nullptr);

    // New objects replace the old ones and keep the style.
    LSizedArray<unsigned char> objects;
    Copy(f.doc, {f.group}, objects);
    LSizedArray<unsigned char> next;
    // Now the new stream has objects. Its page and object roots take the place of the old ones,
    // and only the style root is carried over.
    ASSERT_TRUE(KDMergeClipboardStreams(merged.data, merged.size, objects.data, objects.size, next));
    EXPECT_EQ(StreamOutline(next).roots, (std::vector<uint16_t>{0x1000, 0x1500, 0x2200}));
    EXPECT_EQ(KDPasteObjectsFromBuffer(&f.doc, next.data, next.size, Vec2<float>(), pasted), kKDPasteDone);
    // One object, the group: had the old object root been kept as well, the free symbol would be
    // pasted too.
    ASSERT_EQ(pasted.size, 1u);
    EXPECT_EQ(pasted[0]->GetObjectType(), kKDObjectTypeGroup);
    EXPECT_TRUE(KDReadStyleFromBuffer(next.data, next.size, read));

    // A damaged new stream is refused and the clipboard kept; a damaged old one is dropped.
    LSizedArray<unsigned char> kept(next.size, next.size);
    memcpy(kept.data, next.data, size_t(next.size));
    // Three bytes are missing from the new stream. The output must stay exactly as it was, because
    // the caller may still want to use it.
    EXPECT_FALSE(KDMergeClipboardStreams(merged.data, merged.size, objects.data, objects.size - 3, next));
    EXPECT_EQ(ToBytes(next), ToBytes(kept));
    // Damage in the old data must not block a new copy, so the old half is given up and the result
    // holds the style alone.
    ASSERT_TRUE(KDMergeClipboardStreams(objects.data, objects.size / 2, style.data, style.size, next));
    EXPECT_EQ(StreamOutline(next).roots, (std::vector<uint16_t>{0x2200}));
}

// The main window records a paste as an append; undo takes the copies and their new image away.
TEST_F(Clipboard, RecordedPasteUndoesToTheFileBefore)
{
    // The stream is written once from the source and then pasted into the source itself and into
    // an empty document.
    KDDocumentManager source;
    KDImageResource* image = Picture(source);
    KDImageSymbol* a = ImageOf(image, 0);
    KDSymbol* s = Shape(20, 20);
    KDConnector* k = Line(a, 1, s, 2);
    AppendAll(source, {a, s, k});
    LSizedArray<unsigned char> bytes;
    Copy(source, {a, s, k}, bytes);
    for (bool sameDocument : {true, false}) {
        SCOPED_TRACE(sameDocument ? "same document" : "other document");
        KDDocumentManager other;
        KDDocumentManager& target = sameDocument ? source : other;
        CommandTestEditor editor(&target);
        // Synchronising before the first snapshot settles derived values such as connector points;
        // otherwise undo would be compared with a state that was not yet final.
        editor.Sync();
        const std::string before = CommandBytes(target);
        LSizedArray<KDObject*> pasted;
        ASSERT_EQ(KDPasteObjectsFromBuffer(&target, bytes.data, bytes.size, Vec2<float>(10, 10), pasted), kKDPasteDone);
        editor.Sync();
        // The paste has already happened, so the undo entry is made from the finished objects and
        // only recorded, after a second synchronisation.
        editor.Record(KDAppendObjectUndo(&target, pasted));
        const std::string after = CommandBytes(target);
        EXPECT_NE(after, before);
        // The second round starts from objects that redo put back, so a redo that restores them
        // incompletely fails on the next undo.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            editor.Undo();
            EXPECT_EQ(CommandBytes(target), before);
            editor.Redo();
            EXPECT_EQ(CommandBytes(target), after);
        }
        // The loop ends after a redo, with original and copy both counted. The last undo must give
        // back the copy's use, from 2 to 1. In the other document this image takes no part, so its
        // count says nothing there.
        if (sameDocument) {
            EXPECT_EQ(image->nUseCount, 2);
            editor.Undo();
            EXPECT_EQ(image->nUseCount, 1);
        }
    }
}

// --- Child-symbol records ---

void ChildRecord(VgdWriter& w, const VgdFill& fill)
{
    w.StartContainer(0x3001);
    fill(w);
    w.EndContainer(0x3001);
}

// Reads the first root chunk of the stream into the child.
void LoadChild(const Bytes& bytes, KDSymbol* child)
{
    LInputStreamBuffer stream(bytes.data(), bytes.size());
    LSDFReader<LInputStreamBuffer> reader;
    ASSERT_TRUE(reader.Open(stream, kKDStreamApplicationId));
    LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
    ASSERT_TRUE(it.IsValid());
    KDLoadChildSymbol(reader, it.chunk, child);
    EXPECT_TRUE(reader.Close());
}

// Missing fields are treated in two ways. Position and rotation go back to the origin and to no
// rotation, which is why the child starts at (7, 8) with a quarter turn. Anchors and fill keep
// what the child had.
TEST_F(Clipboard, ChildRecordWithOnlyAHalfSizeTakesTheDefaults)
{
    KDSymbol* child = Shape(7, 8);
    (void)child->SetRotation(Rot2<float>(0, 1));
    child->SetAnchors(kKDAnchorSet9, 9);
    child->pFillBrush = new KDSolidBrush;
    KDBrush* ownFill = child->pFillBrush;
    LoadChild(VgdStream([](VgdWriter& w) {
                  ChildRecord(w, [](VgdWriter& r) {
                      r.WriteFloat(0x1512, 5);
                      r.WriteFloat(0x1513, 2);
                  });
              }),
              child);
    EXPECT_EQ(child->vPosition, Vec2<float>(0, 0));
    EXPECT_EQ(child->vHalfSize, Vec2<float>(5, 2));
    EXPECT_EQ(child->rRotation.c, 1);
    EXPECT_EQ(child->rRotation.s, 0);
    EXPECT_EQ(child->GetAnchorCount(), 9u);  // no anchor list: the child's own stay
    // The same pointer, so the brush was neither replaced nor cloned.
    EXPECT_EQ(child->pFillBrush, ownFill);
    EXPECT_TRUE(child->nFigureStates & kKDFigureStateResized);
    delete child;
}

// Each half-size is raised to at least 0.1 on its own axis, and this also covers negative values
// and NaN. A rotation must have length 1: (0.5, 0.5) has a squared length of 0.5 and is ignored,
// which leaves the child's quarter turn. That differs from a missing rotation, which resets it.
TEST_F(Clipboard, ChildRecordFieldsOutOfRange)
{
    struct Case {
        const char* what;
        float hw, hh, c, s;
        Vec2<float> half;
        Rot2<float> rotation;
    } cases[] = {
        {"tiny half-size raised", 0.01f, -3, 1, 0, {0.1f, 0.1f}, {1, 0}},
        {"no unit rotation keeps the child's", 2, 2, 0.5f, 0.5f, {2, 2}, {0, 1}},
        {"not a number", NAN, 3, NAN, 0, {0.1f, 3}, {0, 1}},
        {"quarter turn", 1, 1, 0, -1, {1, 1}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The quarter turn differs from the default, so a rejected rotation can be told from one
        // that was reset.
        KDSymbol* child = Shape(7, 8);
        (void)child->SetRotation(Rot2<float>(0, 1));
        LoadChild(VgdStream([&](VgdWriter& w) {
                      ChildRecord(w, [&](VgdWriter& r) {
                          r.WriteFloat(0x1512, c.hw);
                          r.WriteFloat(0x1513, c.hh);
                          r.WriteFloat(0x1514, c.c);
                          r.WriteFloat(0x1515, c.s);
                      });
                  }),
                  child);
        EXPECT_EQ(child->vHalfSize, c.half);
        EXPECT_EQ(child->rRotation.c, c.rotation.c);
        EXPECT_EQ(child->rRotation.s, c.rotation.s);
        delete child;
    }
}

// Each stored property is given a value unlike the one in the receiving child. The rotation (0.6,
// 0.8) has length 1, since 0.36 + 0.64 = 1, and so passes the check on reading.
TEST_F(Clipboard, ChildRecordRoundTrip)
{
    KDSymbol* part = Shape(3, -4);
    (void)part->SetRotation(Rot2<float>(0.6f, 0.8f));
    part->SetAnchors(kKDAnchorSet8, 5);
    part->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x100, 0x200, 0x300, 4));
    part->pStroke = new KDStroke;
    part->pStroke->fWidth = 0.25f;
    part->pText = new LRichTextArea;
    part->pText->AlterText(0, 0, "Lane");
    const Bytes bytes = VgdStream([&](VgdWriter& w) { KDSaveChildSymbol(w, part, 0x3002); });
    KDSymbol* back = Shape(0, 0);
    // Nine anchors against the five stored: the list must be replaced as a whole, as writing over
    // the first five would leave four old ones.
    back->SetAnchors(kKDAnchorSet9, 9);
    LoadChild(bytes, back);
    EXPECT_EQ(back->vPosition, part->vPosition);
    EXPECT_EQ(back->vHalfSize, part->vHalfSize);
    EXPECT_EQ(back->rRotation.c, part->rRotation.c);
    EXPECT_EQ(back->rRotation.s, part->rRotation.s);
    ASSERT_EQ(back->GetAnchorCount(), 5u);
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(back->arAnchors[i].position, part->arAnchors[i].position);
        EXPECT_EQ(back->arAnchors[i].direction, part->arAnchors[i].direction);
    }
    ASSERT_NE(back->pFillBrush, nullptr);
    EXPECT_EQ(static_cast<KDSolidBrush*>(back->pFillBrush)->colour.green, 0x200);
    ASSERT_NE(back->pStroke, nullptr);
    EXPECT_EQ(back->pStroke->fWidth, 0.25f);
    ASSERT_NE(back->pText, nullptr);
    EXPECT_EQ(back->pText->GetStringLength(), 4u);
    // The new text must be flagged as changed, or code that relies on the flag would go on using
    // the old layout.
    EXPECT_TRUE(back->nStates & kKDStateTextChanged);
    delete part;
    delete back;
}

}  // namespace

// A copy of every object with every property, pasted into another document, keeps every stored
// field; a copy of the paste gives the same stream.
TEST_F(Clipboard, CopyAndPasteKeepEveryField)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildEveryProperty(doc, view);
    std::vector<KDObject*> all;
    // Only top-level objects are selected; children are written with their parents, and selecting
    // them as well would copy them twice.
    for (KDObject* o = doc.pFirstChild; o; o = o->pNextSibling) all.push_back(o);
    LSizedArray<unsigned char> bytes;
    Copy(doc, all, bytes);
    KDDocumentManager other;
    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&other, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
    // One pasted object for each selected one, in the same order, which the second copy relies on
    // for equal numbering.
    ASSERT_EQ(pasted.size, all.size());
    ExpectSameDocument(doc, other, false);
    // The stream starts with the page of the document copied from, which a paste leaves alone.
    other.nCatalogueType = doc.nCatalogueType;
    other.nPaperSize = doc.nPaperSize;
    other.fPageWidth = doc.fPageWidth;
    other.fPageHeight = doc.fPageHeight;
    other.fBleed = doc.fBleed;
    other.fScale = doc.fScale;
    other.bAllLineJumps = doc.bAllLineJumps;
    LSizedArray<unsigned char> again;
    // The pasted list is copied in the order it was returned, so the objects get the same numbers
    // again and the two streams can be compared byte by byte.
    Copy(other, std::vector<KDObject*>(pasted.data, pasted.data + pasted.size), again);
    EXPECT_TRUE(ToBytes(bytes) == ToBytes(again));
}
