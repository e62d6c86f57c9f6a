// Copy, cut and paste through the main window and the system clipboard: where pastes land and
// how repeats cascade, auto-connect, what other programs see and put, text and image pastes,
// the objects and the look sharing the private data, and same-named images of other pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clipboardstream.h"
#include "command.h"
#include "imagesymbol.h"
#include "llib/graphics/image.h"
#include "stroke.h"
#include "testobjects.h"
#include "ui_documents_testing.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "ui_edit_testing.h"

namespace {

// Fills an image with one opaque colour and encodes it as PNG in memory, so the clipboard tests
// need no picture file. A failed step is reported through EXPECT, and the function still returns
// whatever bytes there are.
std::string EncodedPng(int width, int height)
{
    LImageFormat format(B8G8R8A8, width, height, false);
    format.SetDefaultAlignment();
    LImageBuffer image(format, true);
    EXPECT_EQ(image.Clear(LPixelColour(0x20, 0x40, 0x80, 0xFF)), LProcessResultSuccess);
    LSizedArray<unsigned char> bytes;
    LImageEncodeSettings settings;
    EXPECT_EQ(LImage::Save(image, bytes, LImage::EncodingPNG, settings), LProcessResultSuccess);
    // The length is passed along because PNG data contains zero bytes, at which a string built
    // from the pointer alone would end.
    return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size));
}

bool Lists(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

TEST_F(EditTest, RepeatedPastesAtOnePlaceCascadeAndANewPlaceStartsOver)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* a = AddShape(30, 30, 10, 10);
    AddShape(50, 40, 10, 10);
    Select({a});
    w->CmCopy();
    const float s = w->gridDistance * 0.35277778f;
    // Pastes at the given document point and returns how far the new object lies from the paste
    // point. This is the cascade offset alone, so results from different places can be compared
    // directly.
    auto pasteAt = [&](const Vec2<float>& p) -> Vec2<float> {
        PointAt(p);
        const size_t before = TopLevel().size();
        w->CmPaste();
        const std::vector<KDObject*> all = TopLevel();
        EXPECT_EQ(all.size(), before + 1);
        EXPECT_STREQ(LastCommandName(Editor()), "Append Objects");
        return static_cast<KDFigure*>(all.back())->vPosition - PastePointInDocument();
    };
    const Vec2<float> p(80, 60), q(20, 90);
    // Three pastes at one place lie 0, one and two grid steps from the paste point, by the same
    // amount in x and y.
    for (float expected : {0.0f, s, 2 * s}) {
        const Vec2<float> at = pasteAt(p);
        EXPECT_NEAR(at.x, expected, 1e-3);
        EXPECT_NEAR(at.y, expected, 1e-3);
    }
    // A, B, B: 0, 0 and one step.
    for (auto step : {std::make_pair(q, 0.0f), std::make_pair(p, 0.0f), std::make_pair(p, s)}) {
        const Vec2<float> at = pasteAt(step.first);
        EXPECT_NEAR(at.x, step.second, 1e-3);
        EXPECT_NEAR(at.y, step.second, 1e-3);
    }
    // The pasted copy is selected and one undo removes it.
    ASSERT_EQ(Editor().selection.size, 1u);
    KDObject* last = TopLevel().back();
    EXPECT_EQ(Editor().selection[0]->object, last);
    const size_t count = TopLevel().size();
    // A paste adds its object in one command, so the count falls by exactly one and the earlier
    // pastes stay.
    w->CmUndo();
    EXPECT_EQ(TopLevel().size(), count - 1);
}

TEST_F(EditTest, PastedGroupBringsItsMembersAndCutRemovesTheOriginal)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* a = AddShape(10, 10, 10, 10);
    KDSymbol* b = AddShape(40, 10, 10, 10);
    Select({a, b});
    w->CmGroup();
    ASSERT_EQ(TopLevel().size(), 1u);
    KDObject* group = TopLevel()[0];
    Select({group});
    w->CmCut();
    // The document is empty after the cut, so the group found after the paste can only have come
    // from the clipboard.
    EXPECT_TRUE(TopLevel().empty());
    PointAt(Vec2<float>(50, 50));
    w->CmPaste();
    ASSERT_EQ(TopLevel().size(), 1u);
    KDObject* pasted = TopLevel()[0];
    ASSERT_EQ(pasted->GetObjectType(), kKDObjectTypeGroup);
    ASSERT_EQ(Editor().selection.size, 1u);
    EXPECT_EQ(Editor().selection[0]->object, pasted);
    // Its members come with it (the group's own selection stands for them).
    LSizedArray<KDObject*> nested;
    // Only the group is in the editor's selection. The nested list replaces it by its members in
    // child order, so it has two entries and the group is not one of them.
    GetSelectedObjectsNested(&Editor(), nested);
    std::vector<KDObject*> selected(nested.data, nested.data + nested.size);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], pasted->pFirstChild);
    EXPECT_EQ(selected[1], pasted->pFirstChild->pNextSibling);
}

TEST_F(EditTest, AutoConnectJoinsThePasteToTheLastSymbolInOneUndo)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    w->autoConnect = true;
    // This first symbol is there to be passed over: the connector must start at the symbol added
    // last and not at just any symbol in the document.
    AddShape(10, 10, 10, 10);
    KDSymbol* last = AddShape(40, 10, 10, 10);
    Select({last});
    w->CmCopy();
    PointAt(Vec2<float>(60, 70));
    w->CmPaste();
    const std::vector<KDObject*> all = TopLevel();
    // Two symbols were there, and the paste adds a copy and a connector, which makes four.
    ASSERT_EQ(all.size(), 4u);
    KDObject* copy = nullptr;
    KDConnector* connector = nullptr;
    // The loop finds the new objects by type and not by index, so the test does not depend on
    // whether the copy or the connector was appended first.
    for (KDObject* o : all) {
        if (o->GetObjectType() == kKDObjectTypeConnector) connector = static_cast<KDConnector*>(o);
        if (o->GetObjectType() == kKDObjectTypeSymbol && o != last && o != all[0]) copy = o;
    }
    ASSERT_NE(connector, nullptr);
    ASSERT_NE(copy, nullptr);
    // The direction matters: end A is the symbol that was already there and end B is the pasted
    // copy.
    EXPECT_EQ(connector->pSymbolA, last);
    EXPECT_EQ(connector->pSymbolB, copy);
    EXPECT_STREQ(LastCommandName(Editor()), "Append Objects");
    // The connector and the copy belong to the same command, so one Undo takes the count from four
    // back to two.
    w->CmUndo();
    EXPECT_EQ(TopLevel().size(), 2u);
}

TEST_F(EditTest, OtherProgramsSeeTheCopyAndItsBytesPasteElsewhere)
{
    // Another program holds the clipboard here: no other test program may take it meanwhile.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    KDSymbol* a = AddShape(10, 10, 10, 10, "Hello");
    Select({a});
    w->CmCopy();
    EXPECT_TRUE(Lists(VGXclipTargets(), kKDClipboardType));
    // The bytes are read by a separate program, so this covers the way through the system
    // clipboard and not a shortcut inside this process.
    const VGToolRun run = VGXclipRead(kKDClipboardType);
    ASSERT_EQ(run.status, 0);
    // What another copy of the program reads pastes into its own document.
    KDDocumentManager other;
    // The second document manager shares nothing with the first here but the bytes, as a document
    // in another process would.
    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&other, reinterpret_cast<const unsigned char*>(run.out.data()), run.out.size(),
                                       Vec2<float>(), pasted),
              kKDPasteDone);
    ASSERT_EQ(pasted.size, 1u);
    EXPECT_STREQ(TextOf(pasted[0]), "Hello");

    // Copy Text offers RTF and UTF-8 text of the one selected object.
    w->CmTextCopy();
    const std::vector<std::string> targets = VGXclipTargets();
    EXPECT_TRUE(Lists(targets, "text/rtf"));
    EXPECT_TRUE(Lists(targets, "UTF8_STRING"));
    EXPECT_EQ(VGXclipRead("UTF8_STRING").out, "Hello");
    const std::string rtf = VGXclipRead("text/rtf").out;
    // Only the first five characters are compared, the brace and the control word that open an RTF
    // file. What follows them is left to the converter below.
    EXPECT_EQ(rtf.compare(0, 5, "{\\rtf"), 0);
    // An office suite reads it back to the same characters (unrtf where none is installed).
    char folder[] = "/tmp/vg-edit-rtf-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the path has to be a writable array
    // and not a pointer to a literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/copy.rtf";
    ASSERT_TRUE(uidoc::WriteFile(file, rtf));
    std::string text;
    if (VGHaveProgram("soffice")) {
        // The office suite gets a user profile inside the temporary folder. It then neither
        // touches the user's own settings nor hands the file to an instance that is already
        // running.
        const std::string f = folder;
        if (VGRunToolLooping({"soffice", "-env:UserInstallation=file://" + f + "/profile", "--headless",
                              "--convert-to", "txt:Text", "--outdir", f + "/out", file},
                             nullptr, false, 120000)
                .status == 0)
            text = uidoc::ReadFile(f + "/out/copy.txt");
    } else if (VGHaveProgram("unrtf")) {
        text = VGRunToolLooping({"unrtf", "--text", file}).out;
    }
    // The text stays empty when no converter is installed or the office suite's run fails, and the
    // comparison is then left out.
    if (!text.empty()) EXPECT_NE(text.find("Hello"), std::string::npos) << text;
    (void)VGRunToolLooping({"rm", "-rf", folder}, nullptr, false);
}

TEST_F(EditTest, AnImagePutByAnotherProgramPastesAtOnePlaceTwice)
{
    // Another program holds the clipboard here: no other test program may take it meanwhile.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    ASSERT_TRUE(VGXclipWrite(EncodedPng(40, 20), "image/png"));
    // The other program takes the clipboard on its own time, so the test waits until the image can
    // be seen before it pastes.
    ASSERT_TRUE(VGTestWaitFor([&] { return LClipboard::HasImage(); }));
    w->Paste(false, true, true);
    w->Paste(false, true, true);
    const std::vector<KDObject*> all = TopLevel();
    ASSERT_EQ(all.size(), 2u);
    for (KDObject* o : all) {
        ASSERT_EQ(o->GetObjectType(), kKDObjectTypeImage);
        // The picture of 40 x 20 pixels becomes 6 x 3 document units, which keeps its ratio of 2
        // to 1. The resource still holds the full 40 pixels of width.
        EXPECT_NEAR(static_cast<KDFigure*>(o)->vHalfSize.x, 3.0f, 1e-4);
        EXPECT_NEAR(static_cast<KDFigure*>(o)->vHalfSize.y, 1.5f, 1e-4);
        EXPECT_EQ(o->GetImageInstance()->pResource->GetWidthPixels(), 40);
    }
    // Image pastes do not cascade: the second picture lies exactly on the first, where copied
    // objects would move on by a step.
    EXPECT_EQ(static_cast<KDFigure*>(all[0])->vPosition, static_cast<KDFigure*>(all[1])->vPosition);
    // Only the first 13 characters, the length of "Create Symbol", are compared, so the command's
    // name may go on after them.
    EXPECT_EQ(std::string(LastCommandName(Editor())).compare(0, 13, "Create Symbol"), 0);
    EXPECT_EQ(Editor().selection.size, 0u);
}

TEST_F(EditTest, PastedTextBecomesATextOrReplacesTheCharactersOfOneShape)
{
    // Another program holds the clipboard here: no other test program may take it meanwhile.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    ASSERT_TRUE(VGXclipWrite("pasted", "UTF8_STRING"));
    ASSERT_TRUE(VGTestWaitFor([&] { return LClipboard::HasText(); }));
    PointAt(Vec2<float>(40, 40));
    // Nothing is selected, so there is no shape to receive the characters and the paste creates a
    // text object of its own.
    w->Paste(false, true, true);
    std::vector<KDObject*> all = TopLevel();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->GetObjectType(), kKDObjectTypeText);
    EXPECT_STREQ(TextOf(all[0]), "pasted");

    // Two selected: nothing changes. A locked shape and a group get nothing.
    KDSymbol* a = AddShape(10, 80, 10, 10, "one");
    KDSymbol* b = AddShape(40, 80, 10, 10, "two");
    Select({a, b});
    w->Paste(false, true, true);
    EXPECT_STREQ(TextOf(a), "one");
    EXPECT_STREQ(TextOf(b), "two");
    a->bLocked = true;
    Select({a});
    w->Paste(false, true, true);
    EXPECT_STREQ(TextOf(a), "one");
    a->bLocked = false;

    // Without formatting onto a shape: its characters change, its format stays; one undo.
    b->pText->SetFontSize(30, 0, LRichTextArea::kEnd);
    // RTF counts font sizes in half points, so \fs20 means 10 points. The shape was set to 30, so
    // taking over the clipboard's format would be visible. The second argument is the plain text
    // that goes with it.
    LClipboardCopyRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}\\f0\\fs20 rich}", "rich");
    ASSERT_TRUE(VGTestWaitFor([&] { return LClipboard::HasRTF(); }));
    Select({b});
    w->Command(1112, 0);
    EXPECT_STREQ(TextOf(b), "rich");
    EXPECT_EQ(b->pText->GetStateIndependent(1).size, 60);  // 30 points kept, not the RTF's 10
    EXPECT_STREQ(LastCommandName(Editor()), "Edit Text");
    w->CmUndo();
    EXPECT_STREQ(TextOf(b), "two");
}

TEST_F(EditTest, CopiedObjectsAndCopiedLookShareThePrivateData)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbol* object = AddShape(10, 10, 10, 10);
    KDSymbol* look = AddShape(40, 10, 20, 30);
    KDSymbol* target = AddShape(80, 10, 10, 10);
    // Only this shape gets a stroke of its own, 2.5 wide, so finding that width on the target
    // later proves where the look came from.
    look->pStroke = new KDStroke;
    look->pStroke->fWidth = 2.5f;
    Select({object});
    w->CmCopy();
    Select({look});
    // The look is copied after the object, and both share the private clipboard data. Writing one
    // must therefore carry the other along, or the next paste would find no object.
    w->CmPropertiesCopy();
    // Paste still pastes the copied object.
    PointAt(Vec2<float>(50, 60));
    w->CmPaste();
    ASSERT_EQ(TopLevel().size(), 4u);
    // The half size tells the sources apart: the copied object is 10 x 10, giving (5, 5), while
    // the shape that lent its look is 20 x 30 and would give (10, 15).
    EXPECT_EQ(static_cast<KDFigure*>(TopLevel().back())->vHalfSize, Vec2<float>(5, 5));
    // Copying objects again keeps the look.
    Select({object});
    w->CmCopy();
    Select({target});
    w->CmPropertiesPaste();
    ASSERT_NE(target->pStroke, nullptr);
    EXPECT_FLOAT_EQ(target->pStroke->fWidth, 2.5f);
    // The copied look includes the size, so the target grows from 10 x 10 to 20 x 30.
    EXPECT_EQ(target->vHalfSize, Vec2<float>(10, 15));
}

TEST(EditPasteImages, SameNamedImageOfOtherPixelsIsAdoptedAsItsOwn)
{
    // The library is set up before the first document and shut down after the loop. Both documents
    // live inside a round, so they are gone by then.
    KDSymbolLibrary::Init();
    for (bool samePixels : {true, false}) {
        SCOPED_TRACE(samePixels);
        KDDocumentManager from, into;
        // Both documents get an image with the same name, and only the seed decides the pixels.
        // Byte i holds i * seed cut to 8 bits: byte 1 is 13 with one seed and 7 with the other, so
        // the pictures differ from the second byte on.
        auto picture = [](KDDocumentManager& doc, uint8_t seed) {
            KDImageResource* image = doc.CreateImageResource();
            snprintf(image->szId, sizeof image->szId, "%s", "/pictures/logo.png");
            image->AllocateNewBuffer(LImageFormat(B8G8R8, 3, 2, false));
            for (uint64_t i = 0; i < image->rowBytes * 2; ++i) image->GetData()[i] = uint8_t(i * seed);
            return image;
        };
        KDImageResource* mine = picture(from, 13);
        KDImageResource* theirs = picture(into, samePixels ? 13 : 7);
        KDImageSymbol* symbol = new KDImageSymbol;
        symbol->imgInstance.pResource = mine;
        // The symbol is tied to its resource by hand, so the held flag and the use count have to
        // be set together to agree with each other.
        symbol->imgInstance.bHeld = true;
        ++mine->nUseCount;
        KDObject* o = symbol;
        from.Append(&o, 1, nullptr);
        LSizedArray<KDObject*> selection(1, 1);
        selection[0] = symbol;
        LSizedArray<unsigned char> bytes;
        WriteSelectedObjectsToBuffer(&from, selection, bytes);
        LSizedArray<KDObject*> pasted;
        ASSERT_EQ(KDPasteObjectsFromBuffer(&into, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
        KDImageResource* shown = pasted[0]->GetImageInstance()->pResource;
        ASSERT_NE(shown, nullptr);
        // An equal name is not enough to share a resource. With equal pixels the paste uses the
        // image that is already there; otherwise the document gets a second image under its own
        // entry.
        EXPECT_EQ(shown == theirs, samePixels);
        EXPECT_EQ(into.lstImages.GetCount(), samePixels ? 1u : 2u);
        // The picture shown is the copied one (its first row's pixels).
        EXPECT_EQ(memcmp(shown->GetData(), mine->GetData(), 9), 0);
        // The use count starts at 0, since no symbol in the target document shows the image. It
        // rises to 1 only when the pasted symbol shares it.
        EXPECT_EQ(theirs->nUseCount, samePixels ? 1 : 0);
    }
    KDSymbolLibrary::Shutdown();
}

TEST(EditPasteReferences, EndsOutsideThePastedObjectsResolveToNone)
{
    KDSymbolLibrary::Init();
    {
        // The inner block ends the document's life before the symbol library is shut down.
        KDDocumentManager doc;
        KDSymbol* a = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        KDSymbol* b = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        a->vPosition = Vec2<float>(10, 10);
        b->vPosition = Vec2<float>(60, 10);
        KDObject* shapes[2] = {a, b};
        doc.Append(shapes, 2, nullptr);
        KDConnector* k = new KDConnector;
        doc.SetConnectorType(k, kKDConnectorStraight);
        doc.SetConnectionA(k, a, 0);
        doc.SetConnectionB(k, b, 0);
        doc.SetConnectorPointCount(k, 2);
        doc.SetConnectorPoint(k, 0, a->GetSceneAnchor(0));
        doc.SetConnectorPoint(k, 1, b->GetSceneAnchor(0));
        KDObject* o = k;
        doc.Append(&o, 1, nullptr);
        // The connector alone, then with one of its ends.
        for (bool withA : {false, true}) {
            SCOPED_TRACE(withA);
            // The array has room for two entries and starts empty; the size grows as entries are
            // written. The connector goes in last, which is why the last pasted object is read as
            // the connector below.
            LSizedArray<KDObject*> selection(2, 0);
            if (withA) selection[selection.size++] = a;
            selection[selection.size++] = k;
            LSizedArray<unsigned char> bytes;
            WriteSelectedObjectsToBuffer(&doc, selection, bytes);
            KDDocumentManager other;
            LSizedArray<KDObject*> pasted;
            ASSERT_EQ(KDPasteObjectsFromBuffer(&other, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
            const KDConnector* copy = static_cast<const KDConnector*>(pasted[pasted.size - 1]);
            // With a in the selection, end A must point to the pasted copy of a, the first object
            // of the result, and not to the original in the other document. Without it the end is
            // null.
            EXPECT_EQ(copy->pSymbolA, withA ? pasted[0] : nullptr);
            // b is not copied in either round, so this end has nothing to refer to and must be
            // null.
            EXPECT_EQ(copy->pSymbolB, nullptr);
        }
    }
    KDSymbolLibrary::Shutdown();
}

TEST(EditPasteReferences, AnObjectOfNoKnownKindIsSkipped)
{
    KDSymbolLibrary::Init();
    {
        KDDocumentManager doc;
        KDSymbol* a = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        TestSymbol* unknown = new TestSymbol;  // no catalogue knows it
        KDSymbol* b = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        a->vPosition = Vec2<float>(10, 10);
        b->vPosition = Vec2<float>(60, 10);
        // The unknown object sits between two known ones, so the reader has to get past its data
        // and still find the object behind it.
        KDObject* objects[3] = {a, unknown, b};
        doc.Append(objects, 3, nullptr);
        LSizedArray<KDObject*> selection(3, 3);
        for (int i = 0; i < 3; ++i) selection[i] = objects[i];
        LSizedArray<unsigned char> bytes;
        WriteSelectedObjectsToBuffer(&doc, selection, bytes);
        KDDocumentManager other;
        LSizedArray<KDObject*> pasted;
        ASSERT_EQ(KDPasteObjectsFromBuffer(&other, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
        // Three objects are written and two come back, and the paste still reports success. The
        // positions show that it was the middle one that was dropped.
        ASSERT_EQ(pasted.size, 2u);
        EXPECT_EQ(static_cast<KDFigure*>(pasted[0])->vPosition, Vec2<float>(10, 10));
        EXPECT_EQ(static_cast<KDFigure*>(pasted[1])->vPosition, Vec2<float>(60, 10));
    }
    KDSymbolLibrary::Shutdown();
}

TEST_F(EditTest, TheClipboardStateFollowsCopiesHereAndElsewhere)
{
    // Another program holds the clipboard here: no other test program may take it meanwhile.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    KDSymbol* a = AddShape(10, 10, 10, 10, "x");
    Select({a});
    w->CmCopy();
    // No waiting is needed here: a copy made by this process has to show in the state as soon as
    // the command returns.
    EXPECT_TRUE(w->ClipboardHasDiagramData());
    EXPECT_FALSE(w->ClipboardHasRTF());
    // Another program's copy reaches the state through the owner change, without a question.
    ASSERT_TRUE(VGXclipWrite("elsewhere", "UTF8_STRING"));
    // The wait lets the main loop run, which is how the news of the new owner arrives. Both
    // conditions are needed, because the old diagram data must disappear as well as the text
    // appear.
    EXPECT_TRUE(VGTestWaitFor([&] { return !w->ClipboardHasDiagramData() && w->ClipboardHasText(); }));
    // This process's own copy is seen at once.
    w->CmTextCopy();
    EXPECT_TRUE(w->ClipboardHasRTF());
    EXPECT_TRUE(w->ClipboardHasText());
    // A text copy replaces the whole clipboard content, so the diagram data that was offered
    // before is gone.
    EXPECT_FALSE(w->ClipboardHasDiagramData());
}

// Enabling the commands asks the clipboard without a nested main loop (nothing else runs inside
// it); the Paste command follows when the owner's answer comes.
TEST_F(EditTest, TheCommandsAskTheClipboardWithoutWaiting)
{
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    ASSERT_TRUE(VGXclipWrite("elsewhere", "UTF8_STRING"));
    // Paste has to be enabled first, so that the disabled state checked later is a real change
    // caused by the reset.
    ASSERT_TRUE(VGTestWaitFor([&] { return w->ClipboardHasText() && w->IsToolBarItemEnabled(1103); }));
    w->clipboardState = MainDialog::ClipboardState();  // as after an owner change, not yet answered
    bool ran = false;
    // An idle callback runs only when the main loop turns. It therefore serves as a detector: if
    // EnableControls ran a nested loop while asking the clipboard, the flag would be set on
    // return.
    const guint idle = g_idle_add(
        [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &ran);
    w->EnableControls();
    EXPECT_FALSE(ran);
    // While the answer is outstanding, Paste counts as not available, although the clipboard still
    // holds text.
    EXPECT_FALSE(w->IsToolBarItemEnabled(1103));
    // Once the callback has run, returning G_SOURCE_REMOVE has already destroyed the source, and
    // removing its id again would be an error in GLib. So it is removed by hand only if it never
    // ran.
    if (!ran) g_source_remove(idle);
    // EnableControls is not called again here: the arriving answer alone has to switch Paste on
    // while the wait lets the main loop run.
    EXPECT_TRUE(VGTestWaitFor([&] { return w->IsToolBarItemEnabled(1103); }));
    EXPECT_TRUE(w->clipboardState.known);
    EXPECT_TRUE(w->clipboardState.text);
}
