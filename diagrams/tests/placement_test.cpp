// Creating symbols from the palette and placing imported pictures: the first move makes the
// symbol, a click drops it with one undo step, leaving the view takes it away again.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "createtest.h"
#include "documentfile.h"
#include "imagesymbol.h"
#include "symbollib.h"

namespace {

// A picture symbol of a palette entry that has a picture of its own.
class PaletteImageSymbol : public KDImageSymbol {
public:
    bool IsImage() override { return true; }
    // Defined further down, since it needs PaletteFactory(), which in turn needs the factory class
    // that creates this symbol.
    KDSymbolFactory* GetFactory() const override;
};

// A palette entry that offers a picture through GetImageBuffer(). The operation that creates the
// symbol gives it an image resource of that picture, which the tests recognise by the width of 4.
// The node comes from the ordinary image kind.
class PaletteImageFactory : public KDSymbolFactory {
public:
    PaletteImageFactory() { picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, 4, 3, false)); }
    const char* GetName() const override { return "Palette Picture"; }
    KDSymbol* CreateSymbol() override { return new PaletteImageSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return KDImageSymbolFactory::Get()->CreateNode(symbol); }
    const LImageBuffer* GetImageBuffer() const override { return &picture; }
    LImageBuffer picture;
};

PaletteImageFactory* PaletteFactory()
{
    // Made on first use and kept for the whole run, so that symbols can ask for their factory at
    // any time and get the same one.
    static PaletteImageFactory* factory = new PaletteImageFactory;
    return factory;
}

KDSymbolFactory* PaletteImageSymbol::GetFactory() const
{
    return PaletteFactory();
}

// A kind that joins others by its own connection method.
class HubFactory : public SceneSymbolFactory {
public:
    // Takes the plain scene rectangle and changes its anchors and its connection method. The name
    // is inherited, which is why the undo step in the test below still reads "Scene Rectangle".
    KDSymbol* CreateSymbol() override
    {
        KDSymbol* s = SceneSymbolFactory::CreateSymbol();
        s->SetAnchors(kKDAnchorSet8, 8);
        s->nConnectionMethod = kKDConnectionJoinsHub;
        return s;
    }
};

// Prepares an editor with the symbol library loaded. Both kinds of snapping are off so that
// positions stay as given, and automatic connecting is off so that the undo stack holds the create
// steps alone. Tests that need one of these switch it on themselves.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KDSymbolLibrary::Init();
        f.main.snapToGrid = false;
        f.main.snapToObjects = false;
        f.main.autoConnect = false;
    }
    // gtest calls this before the fixture's members are destroyed, so the library is shut down
    // while the editor in f still exists.
    void TearDown() override { KDSymbolLibrary::Shutdown(); }

    // Selects the tool, then installs a new create operation. The editor takes the operation over.
    // Once a plain click has ended it, the returned pointer may be compared but not read through.
    CreateSymbolOperation* Start(KDSymbolFactory* factory, int tool = kKDToolSymbol)
    {
        f.editor->SetTool(tool);
        auto* op = new CreateSymbolOperation(factory);
        f.editor->InstallOperation(op, false);
        return op;
    }
    // What the main window prepares from an imported picture: the symbol, out of the document,
    // and its resource, in the document's list but not yet held.
    KDImageSymbol* ImportedPicture(KDImageResource** resource)
    {
        KDImageSymbol* picture = new KDImageSymbol;
        picture->vHalfSize = Vec2<float>(3, 2);
        *resource = f.doc->CreateImageResource();
        (*resource)->AllocateNewBuffer(LImageFormat(B8G8R8A8, 2, 2, false));
        // Set directly, without counting a use. The count of 1 seen in the tests comes about when
        // the symbol enters the document.
        picture->imgInstance.pResource = *resource;
        return picture;
    }
    // Walks the document's linked list of image resources. A resource whose use count falls to 0
    // leaves this list, so the number shows whether a picture was let go.
    unsigned ImageCount() const
    {
        unsigned n = 0;
        for (KDImageResource* r = f.doc->lstImages.head; r; r = r->next) ++n;
        return n;
    }

    CreateFixture f;
};

// The first move is enough to put the symbol in the document and mark the document as changed. No
// click is made here.
TEST_F(PlacementTest, TextSymbolStartsAtItsOwnHalfSize)
{
    CreateSymbolOperation* op = Start(KDTextSymbolFactory::Get(), kKDToolText);
    f.editor->Moving(f.At(10, 5));
    ASSERT_NE(op->symbol, nullptr);
    EXPECT_EQ(op->symbol->GetObjectType(), kKDObjectTypeText);
    EXPECT_FLOAT_EQ(op->symbol->vHalfSize.x, 16);
    EXPECT_FLOAT_EQ(op->symbol->vHalfSize.y, 10);
    EXPECT_EQ(f.Objects().size(), 1u);
    EXPECT_FALSE(f.doc->bSaved);
}

// Half-sizes go to the nearest multiple of the grid distance 5, but not below 2.5. Where unequal
// sides would become equal, the longer one goes a step further: 12 x 7.5 would give 10 x 10 and
// becomes 15 x 10, and 11.9 x 12.1 becomes 10 x 15. Sides equal from the start stay equal.
TEST_F(PlacementTest, GridRoundingKeepsTheLongerSideLonger)
{
    // The half-size before rounding, then the one wanted after it.
    struct Case { float hx, hy, wx, wy; };
    const Case cases[] = {
        {12, 7.5f, 15, 10}, {8, 8, 10, 10}, {1, 1, 2.5f, 2.5f}, {8, 14, 10, 15}, {11.9f, 12.1f, 10, 15},
    };
    f.main.gridDistance = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hx) + " x " + std::to_string(c.hy));
        // Lives on the stack and is not installed in the editor, which is passed in just for the
        // rounding.
        CreateSymbolOperation op(SceneSymbolFactory::Get());
        op.symbol = new SceneSymbol;  // out of the document: the operation deletes it
        op.symbol->vHalfSize = Vec2<float>(c.hx, c.hy);
        op.RoundDimensionToNearestGridSize(f.editor.get());
        EXPECT_FLOAT_EQ(op.symbol->vHalfSize.x, c.wx);
        EXPECT_FLOAT_EQ(op.symbol->vHalfSize.y, c.wy);
    }
}

// With Shift the drop lets go of the symbol but keeps the operation, so the next move starts
// afresh. Each drop puts one step of its own on the undo stack.
TEST_F(PlacementTest, ShiftClickKeepsTheToolAndEachDropIsOneStep)
{
    CreateSymbolOperation* op = Start(SceneSymbolFactory::Get());
    f.editor->Moving(f.At(0, 0));
    f.Release(f.At(0, 0), kLKeyShift);
    ASSERT_EQ(f.editor->operation, op) << "Shift keeps the tool";
    EXPECT_EQ(op->symbol, nullptr);
    f.editor->Moving(f.At(40, 0));
    ASSERT_NE(op->symbol, nullptr) << "the next move makes another symbol";
    f.Release(f.At(40, 0));
    EXPECT_NE(f.editor->operation, op) << "a plain click ends the tool";
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Symbol (Scene Rectangle)", "Create Symbol (Scene Rectangle)"}));
    EXPECT_EQ(f.Objects().size(), 2u);
    // The second drop replaces the selection, so the first symbol is no longer in it.
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"B"});

    f.editor->Undo();
    f.editor->Undo();
    EXPECT_TRUE(f.Objects().empty());
}

// Enabling the controls after a drop may wait on the clipboard, whose nested loop can deliver the
// pointer's exit: the dropped symbol stays, with its one undo step.
TEST_F(PlacementTest, PointerExitWhileTheDropEnablesControlsKeepsTheSymbol)
{
    CreateSymbolOperation* op = Start(SceneSymbolFactory::Get());
    f.editor->Moving(f.At(0, 0));
    bool exited = false;
    // Set after the first move, so that the drop is what triggers it. The flag is raised before
    // HandleCursorOut(), because that call may enable the controls again and come back here.
    f.main.onEnableControls = [&] {
        if (exited) return;
        exited = true;
        f.editor->HandleCursorOut();
    };
    f.Release(f.At(0, 0), kLKeyShift);
    // Cleared while the test's locals are alive: the function refers to them, and f outlives the
    // test body.
    f.main.onEnableControls = nullptr;
    ASSERT_TRUE(exited);
    // The operation has already let go of the dropped symbol, so the exit finds nothing to take
    // away.
    EXPECT_EQ(op->symbol, nullptr);
    EXPECT_EQ(f.Objects().size(), 1u);
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Create Symbol (Scene Rectangle)"});
    f.editor->Undo();
    EXPECT_TRUE(f.Objects().empty());
    // Redo has to bring the symbol back, which shows that the recorded step is complete despite
    // the interruption.
    f.editor->Redo();
    EXPECT_EQ(f.Objects().size(), 1u);
}

// The same exit while the symbol that follows the pointer is being made: it goes, and the next
// move makes another.
TEST_F(PlacementTest, PointerExitWhileTheSymbolIsMadeTakesItAway)
{
    CreateSymbolOperation* op = Start(SceneSymbolFactory::Get());
    bool exited = false;
    f.main.onEnableControls = [&] {
        // Controls may be enabled before the symbol exists. The exit waits for the moment when
        // there is a symbol to take away.
        if (exited || !op->symbol) return;
        exited = true;
        f.editor->HandleCursorOut();
    };
    f.editor->Moving(f.At(0, 0));
    f.main.onEnableControls = nullptr;
    ASSERT_TRUE(exited);
    // The exit removes the symbol but leaves the tool active, ready for the next move.
    EXPECT_EQ(f.editor->operation, op);
    EXPECT_EQ(op->symbol, nullptr);
    EXPECT_TRUE(f.Objects().empty());
    f.editor->Moving(f.At(5, 5));
    ASSERT_NE(op->symbol, nullptr);
    f.Release(f.At(5, 5));
    EXPECT_EQ(f.Objects().size(), 1u);
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Create Symbol (Scene Rectangle)"});
}

// A symbol that follows the pointer is in the document without an undo step. Leaving the view must
// therefore remove it and its image resource completely, and coming back starts with a new pair.
TEST_F(PlacementTest, LeavingTheViewTakesThePaletteSymbolAndItsPictureAway)
{
    CreateSymbolOperation* op = Start(PaletteFactory());
    f.editor->Moving(f.At(0, 0));
    ASSERT_NE(op->symbol, nullptr);
    KDImageResource* resource = op->symbol->GetImageInstance()->pResource;
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->nUseCount, 1);
    EXPECT_EQ(resource->widthPixels, 4);
    EXPECT_EQ(ImageCount(), 1u);

    // From here on the resource pointer is not read any more. The test looks at the length of the
    // image list instead.
    f.editor->HandleCursorOut();
    EXPECT_EQ(op->symbol, nullptr);
    EXPECT_TRUE(f.Objects().empty());
    EXPECT_EQ(ImageCount(), 0u) << "the count reached 0 and the picture left the list";
    EXPECT_EQ(f.editor->commands.nCount, 0u);

    f.editor->Moving(f.At(5, 5));
    // A second move shifts the symbol made by the first, so there is still one picture in the
    // list.
    f.editor->Moving(f.At(6, 5));
    ASSERT_NE(op->symbol, nullptr) << "coming back makes a new symbol";
    EXPECT_EQ(ImageCount(), 1u);
    f.editor->Cancel();
    EXPECT_TRUE(f.Objects().empty());
    EXPECT_EQ(ImageCount(), 0u);
}

// Ending the operation before a click must not leave the symbol behind: no undo step exists that
// could remove it later.
TEST_F(PlacementTest, FinishWhileFollowingLeavesNoUnrecordedSymbol)
{
    Start(SceneSymbolFactory::Get());
    f.editor->Moving(f.At(0, 0));
    ASSERT_EQ(f.Objects().size(), 1u);
    f.editor->FinishOperation();
    EXPECT_TRUE(f.Objects().empty());
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    EXPECT_EQ(f.editor->tool, kKDToolSelect);
}

TEST_F(PlacementTest, AutoConnectJoinsTheDroppedSymbolOnce)
{
    // The first entry of the first catalogue. The name is checked next, so that a changed order in
    // the library fails there and not in some later expectation.
    KDSymbolFactory* rectangle = KDSymbolLibrary::GetFactory(0, 0);
    ASSERT_NE(rectangle, nullptr);
    ASSERT_STREQ(rectangle->GetName(), "Rectangle");
    KDSymbol* source = rectangle->CreateSymbol();
    KDObject* o = source;
    // Appended directly to the document, so the source has no step on the undo stack. The two
    // steps expected below both come from the drop.
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    f.main.autoConnect = true;

    Start(rectangle);
    f.editor->Moving(f.At(80, 0));
    f.Release(f.At(80, 0));
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Symbol (Rectangle)", "Create Connector"}));
    unsigned connectors = 0;
    // The comparison adds 1 for a connector and 0 for anything else.
    for (KDObject* k : f.Objects()) connectors += k->GetObjectType() == kKDObjectTypeConnector;
    EXPECT_EQ(connectors, 1u);
}

// When the dropped kind has a connection method, the drop adds no connector step itself. It calls
// the editor's connecting function instead, which the fixture notes in f.calls.
TEST_F(PlacementTest, KindsWithAConnectionMethodAskTheEditorInstead)
{
    HubFactory hub;
    KDSymbol* source = hub.CreateSymbol();
    // The source is set back to no method, so that the dropped symbol is the one whose method
    // decides.
    source->nConnectionMethod = kKDConnectionNone;
    KDObject* o = source;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    f.main.autoConnect = true;

    Start(&hub);
    f.editor->Moving(f.At(80, 0));
    f.Release(f.At(80, 0));
    EXPECT_EQ(f.calls, std::vector<std::string>{"connectSymbols 2"});
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Create Symbol (Scene Rectangle)"});
}

TEST_F(PlacementTest, EscapeOutsideTheViewDeletesThePlacedPictureAndItsResource)
{
    KDImageResource* resource = nullptr;
    KDImageSymbol* picture = ImportedPicture(&resource);
    // The function returns the base type. The cast is needed to look at heldResource below.
    auto* op = static_cast<PlaceSymbolOperation*>(KDPlaceSymbolOperation(picture));
    f.editor->SetTool(kKDToolSymbol);
    f.editor->InstallOperation(op, false);

    f.editor->Moving(f.At(10, 10));
    ASSERT_EQ(f.Objects().size(), 1u);
    EXPECT_EQ(resource->nUseCount, 1);
    // Approximate, because the position has gone through the view's coordinates and back.
    EXPECT_NEAR(picture->vPosition.x, 10, 0.01);

    // The symbol leaves the document and the resource leaves the image list. The operation holds
    // on to the resource, so that the picture can return with the pointer.
    f.editor->HandleCursorOut();
    EXPECT_TRUE(f.Objects().empty());
    EXPECT_EQ(ImageCount(), 0u);
    EXPECT_EQ(op->heldResource, resource) << "held while outside";

    // After this neither picture nor resource may be touched: cancelling outside the view deletes
    // both.
    f.editor->Cancel();
    EXPECT_EQ(f.editor->operation, nullptr);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
}

// Takes the pointer out of the view and back before the click. The same symbol and the same
// resource must return, and the use count must be 1 again rather than grow with the trip.
TEST_F(PlacementTest, PlacedPictureIsRecordedOnClick)
{
    KDImageResource* resource = nullptr;
    KDImageSymbol* picture = ImportedPicture(&resource);
    KDOperation* op = KDPlaceSymbolOperation(picture);
    f.editor->InstallOperation(op, false);
    f.editor->Moving(f.At(0, 0));
    f.editor->HandleCursorOut();
    f.Click(f.At(20, 0));
    EXPECT_NE(f.editor->operation, op) << "a click ends the placing";
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Create Symbol (Image)"});
    ASSERT_EQ(f.Objects().size(), 1u);
    EXPECT_EQ(picture->imgInstance.pResource, resource) << "the picture came back with the symbol";
    EXPECT_EQ(resource->nUseCount, 1);
    EXPECT_EQ(ImageCount(), 1u);
}

// Reads a whole file. One that cannot be opened gives an empty vector, so two missing files would
// compare equal. The test below therefore also asks for a file that is not empty.
std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the full path of a symbol: place, label, save, load into a second document and save again.
// Anything lost or altered between writing and reading shows up as a difference between the two
// files.
TEST_F(PlacementTest, RectanglePlacedLabelledSavedAndReloadedIsTheSameFile)
{
    f.main.snapToGrid = true;
    f.main.gridDistance = 5;
    KDSymbolFactory* rectangle = KDSymbolLibrary::GetFactory(0, 0);
    ASSERT_NE(rectangle, nullptr);
    CreateSymbolOperation* op = Start(rectangle);
    f.editor->Moving(f.At(12, 7));
    ASSERT_NE(op->symbol, nullptr);
    // Kept in a variable of its own, since the click ends the operation and op must not be read
    // afterwards.
    KDSymbol* placed = op->symbol;
    f.Release(f.At(12, 7));
    // With a grid of 5, half-sizes fall on multiples of 2.5. These are exact in binary, so the
    // remainder can be compared with 0.
    EXPECT_FLOAT_EQ(std::fmod(placed->vHalfSize.x, 2.5f), 0) << "the size came to the grid";

    f.editor->EditText(f.Node(placed));
    ASSERT_NE(f.editor->operation, nullptr);
    f.Type("Label");
    // Escape ends the editing but keeps the text, which becomes one undo step.
    f.Escape();
    EXPECT_EQ(CreateFixture::TextOf(placed), "Label");
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Create Symbol (Rectangle)", "Edit Text"}));

    // An array rather than a constant string, because mkdtemp writes the chosen name over the X
    // characters.
    char folder[] = "/tmp/vg-placement-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string first = std::string(folder) + "/first.vgd", second = std::string(folder) + "/second.vgd";
    ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), f.doc, f.editor->view));
    KDDocumentManager reloaded;
    TestView view(&reloaded);
    ASSERT_TRUE(KDLoadDocumentFile(first.c_str(), &reloaded, &view, nullptr));
    // Brings the loaded document and its view in step before the second save.
    view.Sync(reloaded);
    ASSERT_TRUE(KDSaveDocumentFile(second.c_str(), &reloaded, &view));
    EXPECT_EQ(Bytes(first), Bytes(second));
    EXPECT_FALSE(Bytes(first).empty());
    unlink(first.c_str());
    unlink(second.c_str());
    // Works on an empty folder, hence after both files are removed.
    rmdir(folder);
}

}  // namespace
