// Text, style, page setup, guide, flood-fill and catalogue count commands: each change is made,
// recorded, undone back to the document before and redone to the edited one.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "brush.h"
#include "catalogueedit.h"
#include "commandfactory.h"
#include "commandtest.h"
#include "commands_style.h"
#include "documentfile.h"
#include "documentview.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"

namespace {

// A brush that counts the live ones, so that a test sees the command free what it holds.
class CountedBrush : public KDSolidBrush {
public:
    explicit CountedBrush(const LGuiColorAlpha& c) : KDSolidBrush(c) { ++alive; }
    ~CountedBrush() override { --alive; }
    // The count is shared by all instances and carries over between tests, so a test that reads it
    // sets it to zero first.
    static int alive;
};
int CountedBrush::alive = 0;

// Stands in the symbols below only to answer which catalogue and which index they come from. Both
// Create methods return null, so nothing can be built through it.
class CatalogueFactory : public KDSymbolFactory {
public:
    CatalogueFactory(unsigned catalogue_, unsigned index_) : catalogue(catalogue_), index(index_) {}
    const char* GetName() const override { return "Test Kind"; }
    unsigned GetCatalogueIndex() const override { return catalogue; }
    unsigned GetIndexInCatalogue() const override { return index; }
    KDSymbol* CreateSymbol() override { return nullptr; }
    KDNode* CreateNode(KDSymbol*) override { return nullptr; }
    unsigned catalogue, index;
};

// Lanes widen the symbol; the count goes into the symbol's own data, so the file shows it.
class TestSwimlane : public KDSymbolSwimlane {
public:
    explicit TestSwimlane(KDSymbolFactory* factory_) : factory(factory_) {}
    KDSymbolFactory* GetFactory() const override { return factory; }
    void UpdateLanes(unsigned long count) override
    {
        // A zero or unchanged count returns before the size or the state flags are touched.
        // Otherwise the half-width follows the count at 10 per lane: 5 lanes give 50, 2 lanes give
        // 20, and the half-height stays as it was.
        if (count == 0 || count == lanes) return;
        lanes = count;
        SetHalfSize(Vec2<float>(10.0f * float(count), vHalfSize.y));
        nStates |= kKDStateChanged;
    }
    unsigned long GetLaneCount() const override { return lanes; }
    void SetUniformWidth() override {}
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override { writer.WriteInt(0x3000, int32_t(lanes)); }
    KDSymbolFactory* factory;  // not owned
    unsigned long lanes = 2;
};

// The tab bar counterpart of the swimlane, with 5 units of half-width per tab: 3 tabs give 15 and
// 1 tab gives 5. It carries its own factory, so the pointer from GetFactory is good only while the
// bar lives.
class TestTabBar : public KDSymbolWebsiteTabBar {
public:
    KDSymbolFactory* GetFactory() const override { return &factory; }
    void UpdateTabs(unsigned long count) override
    {
        if (count == 0 || count == tabs) return;
        tabs = count;
        SetHalfSize(Vec2<float>(5.0f * float(count), vHalfSize.y));
    }
    unsigned long GetTabCount() const override { return tabs; }
    void Save(LSDFWriter<LOutputStreamByteArray>& writer) const override { writer.WriteInt(0x3000, int32_t(tabs)); }
    // Mutable because GetFactory is const and still hands out a non-const pointer to it.
    mutable CatalogueFactory factory{kKDWebsiteCatalogue, kKDWebsiteTabBarIndex};
    unsigned long tabs = 3;
};

// The characters go in first, so that the range from 0 to kEnd has something to style. The caller
// gets a new object and has to hand it to an owner.
LRichTextArea* BoldText(const char* text)
{
    auto* t = new LRichTextArea;
    t->AlterText(0, 0, text);
    t->SetBold(true, 0, LRichTextArea::kEnd);
    t->SetFontSize(20, 0, LRichTextArea::kEnd);
    return t;
}

// Puts the guide at the head of the view's list, so the newest comes first: in the fixture guide2
// stands before guide1. The returned pointer stays usable because the list keeps the guide even
// when it is inactive.
KDGuide* AddGuide(KDDocumentView& view, bool horizontal, float at, bool active = true)
{
    auto* g = new KDGuide;
    g->bHorizontal = horizontal;
    g->fPosition = at;
    g->bActive = active;
    view.guides.AddHead(g);
    return g;
}

// The file as the view's guides read back: a guide whose creation was undone stays in the list
// and is written, but not read.
std::string FileBytes(const KDDocumentManager& doc, const KDDocumentView& view)
{
    // A second view receives copies of the active guides, appended at the tail so that their order
    // matches the original list. Order matters because the bytes are compared as a whole.
    KDDocumentView active;
    KDGuide* tail = nullptr;
    for (const KDGuide* g = view.guides.head; g; g = g->next) {
        if (!g->bActive) continue;
        auto* copy = new KDGuide(*g);
        // The copy brings along the link of the original. Left in place, it would join the second
        // list to the view's own nodes, inactive ones included.
        copy->next = nullptr;
        if (tail) tail->next = copy;
        else active.guides.head = copy;
        tail = copy;
    }
    return CommandBytes(doc, &active);
}

// Gives each case a fresh diagram with two active guides and a text on B. The test fills before
// and shot ahead of the edit; a case that first adds a symbol of its own overwrites them.
struct StyleFixture {
    StyleFixture()
    {
        guide1 = AddGuide(view, true, 40);
        guide2 = AddGuide(view, false, 75);
        d.b->pText = BoldText("B's own text");
        // Brings the document to rest before anything is measured, so that later differences come
        // from the edit and not from the setup.
        d.editor.Sync();
    }
    CommandDiagram d;
    KDDocumentView view;
    KDGuide* guide1;
    KDGuide* guide2;
    CatalogueFactory swimlaneKind{kKDSwimlaneCatalogue, 0};
    std::string before;  // the file before the edit
    std::string shot;    // the objects before the edit
};

// One row of the table that two tests share. The edit has already happened when the command comes
// back, so the tests record it and do not execute it; the first call on it is an undo.
struct StyleCase {
    const char* what;
    // Makes the change and returns what records it.
    std::function<KDCommand*(StyleFixture&)> edit;
    // Redo gives the object an equal text of its own again, so only the file is compared.
    bool freshTextOnRedo = false;
};

static const StyleCase kStyleCases[] = {
    {"text given to a symbol without one",
     [](StyleFixture& f) -> KDCommand* {
         // A starts without text, so null is passed as the former text and undo has to leave the
         // symbol without one again.
         f.d.a->pText = BoldText("new");
         return new EditTextCommand(f.d.a, nullptr, &f.d.doc);
     }},
    {"text of a symbol replaced",
     [](StyleFixture& f) -> KDCommand* {
         // The former text is handed to the command and not deleted here, because undo puts it
         // back.
         LRichTextArea* old = f.d.b->pText;
         f.d.b->pText = BoldText("replaced");
         return new EditTextCommand(f.d.b, old, &f.d.doc);
     }},
    {"text style applied to a text and to a symbol without text",
     [](StyleFixture& f) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {f.d.b, f.d.e});
         LArray<LRichTextArea> before(2);
         // The style must be copied before ApplyTextStyle alters B. Slot 1 stays as constructed,
         // since E has no former style; its created flag tells undo to remove the text instead of
         // restyling it.
         f.d.b->pText->CopyStyleTo(&before[0]);
         LRichTextArea style;
         style.SetItalic(true, 0, LRichTextArea::kEnd);
         style.horizontalAlignment = LAlignmentXLeft;
         f.d.doc.ApplyTextStyle(f.d.b, &style);
         f.d.doc.ApplyTextStyle(f.d.e, &style);
         LArray<bool> created(2);
         created[0] = false;
         created[1] = true;  // E had no text
         return KDApplyTextStyleUndo(&f.d.doc, objects, before, &created);
     },
     true},
    {"fill given, replaced and taken away",
     [](StyleFixture& f) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {f.d.a, f.d.img});
         // Slot i holds the former brush of object i, so both lists must keep the same order. A
         // goes from no brush to a gradient and the image from a brush to none, so one command
         // covers a null on either side.
         LSizedArray<KDBrush*> before(2, 2);
         before[0] = f.d.a->pFillBrush;  // none
         before[1] = f.d.img->pFillBrush;
         auto* gradient = new KDLinearGradientBrush;
         gradient->AppendStop(0, LGuiColorAlpha(0xFF00, 0, 0, 255));
         gradient->AppendStop(1, LGuiColorAlpha(0, 0, 0xFF00, 128));
         f.d.a->pFillBrush = gradient;
         // The former brush is not lost here: before[1] still points to it and the command takes
         // it from there.
         f.d.img->pFillBrush = nullptr;
         return KDAssignFillBrushUndo(&f.d.doc, objects, before);
     }},
    {"line style of a symbol and a connector",
     [](StyleFixture& f) -> KDCommand* {
         LSizedArray<KDObject*> objects;
         CommandDiagram::List(objects, {f.d.img, f.d.k1});
         LSizedArray<KDStroke*> before(2, 2);
         before[0] = f.d.img->pStroke;
         before[1] = f.d.k1->pStroke;
         // A fully set stroke goes to the image and a default one to the connector, so one command
         // has to handle both a symbol and a connector and two different strokes.
         auto* wide = new KDStroke;
         wide->fWidth = 2.5f;
         wide->nDash = kKDDashDashDot;
         wide->pBrush = new KDSolidBrush(LGuiColorAlpha(0x1200, 0x3400, 0x5600, 200));
         f.d.img->pStroke = wide;
         f.d.k1->pStroke = new KDStroke;
         return KDAssignStrokeUndo(&f.d.doc, objects, before);
     }},
    {"paper changed",
     [](StyleFixture& f) -> KDCommand* {
         KDDocumentManager& doc = f.d.doc;
         // The current values are passed as the old ones, so nothing differs and no command is
         // made. Note the argument order, height before width, which also holds for the calls
         // further down.
         KDCommand* c = KDPageSetupUndo(&doc, doc.nPaperSize, doc.fPageHeight, doc.fPageWidth, doc.fBleed, doc.fScale);
         EXPECT_EQ(c, nullptr);
         // The old values are saved before the edit, because the factory compares them with what
         // the document holds when it is called.
         const int32_t paper = doc.nPaperSize;
         const float h = doc.fPageHeight, w = doc.fPageWidth, b = doc.fBleed, s = doc.fScale;
         doc.nPaperSize = 77;
         doc.fPageWidth = 420;
         doc.fPageHeight = 297;
         doc.fBleed = 3;
         c = KDPageSetupUndo(&doc, paper, h, w, b, s);
         // The print scale did not change, so the paper command is enough. The second cast rules
         // out the command that carries the scale as well.
         EXPECT_NE(dynamic_cast<SetPaperCommand*>(c), nullptr);
         EXPECT_EQ(dynamic_cast<SetDocumentOutputCommand*>(c), nullptr);
         return c;
     }},
    {"paper and print scale changed",
     [](StyleFixture& f) -> KDCommand* {
         KDDocumentManager& doc = f.d.doc;
         const int32_t paper = doc.nPaperSize;
         const float h = doc.fPageHeight, w = doc.fPageWidth, b = doc.fBleed, s = doc.fScale;
         doc.fPageWidth = 100;
         // This change of scale is what calls for the output command; the new width alone would
         // give a paper command, as in the case above.
         doc.fScale = 0.5f;
         KDCommand* c = KDPageSetupUndo(&doc, paper, h, w, b, s);
         EXPECT_NE(dynamic_cast<SetDocumentOutputCommand*>(c), nullptr);
         return c;
     }},
    {"guide created",
     [](StyleFixture& f) -> KDCommand* {
         KDGuide* g = AddGuide(f.view, true, 12.5f);
         // The guide is already in the list when the command is made, so recording must not add it
         // a second time.
         return new CreateGuideCommand(g, &f.view);
     }},
    {"guide moved",
     [](StyleFixture& f) -> KDCommand* {
         f.view.MoveGuide(f.guide2, 90);
         // 75 is where the fixture put guide2. The guide already stands at 90, so the command has
         // to be told the old position, which comes before the new one.
         return new MoveGuideCommand(&f.view, f.guide2, 75, 90);
     }},
    {"guides deleted",
     [](StyleFixture& f) -> KDCommand* {
         // The command must be made while the guides are still active, because it notes then which
         // ones the deletion concerns. Made after the loop, it would find none to bring back.
         KDCommand* c = new DeleteGuidesCommand(&f.view);
         for (KDGuide* g = f.view.guides.head; g; g = g->next) g->bActive = false;
         return c;
     }},
    {"swimlane lanes added",
     [](StyleFixture& f) -> KDCommand* {
         auto* lane = new TestSwimlane(&f.swimlaneKind);
         // Two lanes at 10 each give 20, the same half-width that UpdateLanes(2) sets on undo. Any
         // other start would make the undone file differ.
         lane->SetHalfSize(Vec2<float>(20, 1));  // two lanes wide
         KDObject* o = lane;
         f.d.doc.Append(&o, 1, nullptr);
         f.d.editor.Sync();
         // The symbol was added within the edit, and undoing the lane count does not remove it.
         // The reference values are therefore taken again, with the symbol present and its count
         // still the old one.
         f.before = FileBytes(f.d.doc, f.view);
         f.shot = CommandSnapshot(f.d.doc).Of();
         lane->UpdateLanes(5);
         // Only the old count is passed. The new one, 5, is read from the symbol, so this call has
         // to follow UpdateLanes.
         return KDEditSwimlaneUndo(lane, 2);
     }},
    {"tab bar tabs removed",
     [](StyleFixture& f) -> KDCommand* {
         auto* bar = new TestTabBar;
         // 15 is three tabs at 5 each, so that undo to three tabs restores exactly this width.
         bar->SetHalfSize(Vec2<float>(15, 1));  // three tabs wide
         KDObject* o = bar;
         f.d.doc.Append(&o, 1, nullptr);
         f.d.editor.Sync();
         // Retaken for the same reason as with the swimlane: the bar stays in the document after
         // undo.
         f.before = FileBytes(f.d.doc, f.view);
         f.shot = CommandSnapshot(f.d.doc).Of();
         bar->UpdateTabs(1);
         // Unlike the swimlane factory this command is given both counts, old then new. Redo
         // narrows the half-width from 15 to 5 again.
         return new EditWireframeTabCommand(bar, 3, 1);
     }},
};

// Runs each case through two rounds of undo and redo, comparing the written file and the object
// snapshot against the states before and after the edit.
TEST(StyleCommands, UndoGivesTheFileBeforeAndRedoTheEdited)
{
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE(c.what);
        StyleFixture f;
        CommandSnapshot shot(f.d.doc);
        f.before = FileBytes(f.d.doc, f.view);
        f.shot = shot.Of();
        KDCommand* command = c.edit(f);
        // The document settles before the command is recorded and the edited state is measured, so
        // that the redo comparisons start from a settled document too.
        f.d.editor.Sync();
        f.d.editor.Record(command);
        const std::string after = FileBytes(f.d.doc, f.view);
        const std::string afterShot = shot.Of();
        // Guards the comparisons below: an edit that left the file unchanged would let them pass
        // without testing anything.
        EXPECT_NE(after, f.before);
        // The second round finds a command that exchanges its state correctly once but keeps the
        // wrong half afterwards.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            f.d.editor.Undo();
            EXPECT_EQ(FileBytes(f.d.doc, f.view), f.before);
            EXPECT_EQ(shot.Of(), f.shot);
            f.d.editor.Redo();
            EXPECT_EQ(FileBytes(f.d.doc, f.view), after);
            if (!c.freshTextOnRedo) {
                EXPECT_EQ(shot.Of(), afterShot);
            }
        }
    }
}

TEST(StyleCommands, EveryExchangeClearsTheSavedFlag)
{
    for (const StyleCase& c : kStyleCases) {
        // Cases are chosen by words in their descriptions, so rewording one can change what runs
        // here. As the table stands, the three guide cases, the lanes and the tabs are skipped;
        // the text, fill, line and paper cases remain.
        if (strstr(c.what, "guide") || strstr(c.what, "lanes") || strstr(c.what, "tabs")) continue;  // view and catalogue state
        SCOPED_TRACE(c.what);
        StyleFixture f;
        f.d.editor.Record(c.edit(f));
        f.d.editor.Sync();
        // Set by hand after recording and synchronising, so that a cleared flag can only come from
        // the undo. It is set again before the redo for the same reason.
        f.d.doc.bSaved = true;
        f.d.editor.Undo();
        EXPECT_FALSE(f.d.doc.bSaved);
        f.d.doc.bSaved = true;
        f.d.editor.Redo();
        EXPECT_FALSE(f.d.doc.bSaved);
    }
}

TEST(StyleCommands, FillUndoOnAnObjectWithoutFillKeepsTheAppliedBrush)
{
    StyleFixture f;
    CountedBrush::alive = 0;
    auto* applied = new CountedBrush(LGuiColorAlpha(0, 0xFF00, 0, 255));
    f.d.a->pFillBrush = applied;
    LSizedArray<KDObject*> objects;
    CommandDiagram::List(objects, {f.d.a});
    LSizedArray<KDBrush*> before(1, 1);
    // Null says that the object had no fill before, which is the state undo must return to.
    before[0] = nullptr;
    auto* command = static_cast<ApplyFillBrushCommand*>(KDAssignFillBrushUndo(&f.d.doc, objects, before));
    // The factory takes over the contents of both arrays and leaves the caller's empty. A caller
    // that needs the objects or brushes afterwards must keep its own copy.
    EXPECT_EQ(objects.size, 0u);
    EXPECT_EQ(before.size, 0u);
    EXPECT_EQ(before.data, nullptr);
    f.d.editor.Record(command);
    f.d.editor.Undo();
    EXPECT_EQ(f.d.a->pFillBrush, nullptr);
    // Undo swaps rather than frees: the brush taken off the symbol moves into the command's slot,
    // where redo will look for it.
    EXPECT_EQ(command->arBrushes[0], applied);
    // A new edit drops the undone command from the redo tail; the brush goes with it.
    LSizedArray<KDObject*> none;
    // With an empty list this command moves nothing; it serves only as a new entry that cuts off
    // the redo tail.
    f.d.editor.Record(KDSendToBackExecution(&f.d.doc, none));
    // A result of 1 would mean that the dropped command did not free the brush in its slot.
    EXPECT_EQ(CountedBrush::alive, 0);
}

TEST(StyleCommands, TextStyleMovesOnlyTheStyle)
{
    StyleFixture f;
    LSizedArray<KDObject*> objects;
    CommandDiagram::List(objects, {f.d.b, f.d.e});
    // Here the array holds the styles to apply, not the former ones as in the table, and no
    // created flags are passed.
    LArray<LRichTextArea> styles(2);
    styles[0].SetItalic(true, 0, LRichTextArea::kEnd);
    styles[0].verticalAlignment = LAlignmentYBottom;
    styles[1].verticalAlignment = LAlignmentYTop;
    // Execution form: the command applies the styles itself.
    f.d.editor.Do(KDApplyTextStyleUndo(&f.d.doc, objects, styles));
    // E had no text, so applying a style has to create one. It is empty and only carries the
    // alignment.
    ASSERT_NE(f.d.e->pText, nullptr);
    EXPECT_EQ(f.d.e->pText->GetStringLength(), 0u);
    EXPECT_EQ(f.d.e->pText->verticalAlignment, LAlignmentYTop);
    EXPECT_EQ(f.d.b->pText->verticalAlignment, LAlignmentYBottom);
    // The style came from a text without characters, and B's own characters must survive that.
    EXPECT_EQ(f.d.b->pText->GetStringLength(), strlen("B's own text"));
    f.d.editor.Undo();
    // The text the style brought goes again; the other keeps its characters.
    EXPECT_EQ(f.d.e->pText, nullptr);
    EXPECT_EQ(f.d.b->pText->GetStringLength(), strlen("B's own text"));
    EXPECT_NE(f.d.b->pText->verticalAlignment, LAlignmentYBottom);
}

TEST(StyleCommands, PageSetupOfTheScaleAloneKeepsThePageValues)
{
    StyleFixture f;
    KDDocumentManager& doc = f.d.doc;
    const float scale = doc.fScale;
    doc.fScale = 2;
    // The width is off by 0.00005, which lies within the tolerance and counts as unchanged. The
    // scale is then the only real difference, and the output command still has to carry usable
    // page values for undo.
    KDCommand* c = KDPageSetupUndo(&doc, doc.nPaperSize, doc.fPageHeight, doc.fPageWidth + 0.00005f, doc.fBleed, scale);
    auto* output = dynamic_cast<SetDocumentOutputCommand*>(c);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->nPaperSize, doc.nPaperSize);
    // Compared approximately, unlike the height and the bleed, because the width passed in was
    // slightly off.
    EXPECT_FLOAT_EQ(output->fWidth, doc.fPageWidth);
    EXPECT_EQ(output->fHeight, doc.fPageHeight);
    EXPECT_EQ(output->fBleed, doc.fBleed);
    EXPECT_STREQ(c->GetName(), "Page Setup");
    f.d.editor.Record(c);
    // Cleared so that the changed flag seen below must come from the undo.
    doc.nPageStates = 0;
    f.d.editor.Undo();
    EXPECT_EQ(doc.fScale, scale);
    EXPECT_TRUE(doc.nPageStates & kKDPageStateChanged);
    // Within the tolerance nothing is recorded.
    EXPECT_EQ(KDPageSetupUndo(&doc, doc.nPaperSize, doc.fPageHeight + 0.00005f, doc.fPageWidth, doc.fBleed,
                              doc.fScale - 0.00005f),
              nullptr);
}

TEST(GuideCommands, UndoOfDeleteGuidesBringsBackOnlyTheDeletedOnes)
{
    StyleFixture f;
    KDGuide* third = AddGuide(f.view, true, 5);
    f.d.editor.Record(new CreateGuideCommand(third, &f.view));
    // Highlighting the guide first shows that undoing its creation also drops the highlight, which
    // would otherwise point to an inactive guide.
    f.view.SetHighlightedGuide(third);
    f.d.editor.Undo();  // the third guide's creation is taken back
    EXPECT_FALSE(third->bActive);
    EXPECT_EQ(f.view.highlightedGuide, nullptr);
    // Recording here drops the undone creation from the redo tail. The guide itself must outlive
    // that command, since it is still in the view's list and is read below. It is already
    // inactive, so the deletion must not count it.
    f.d.editor.Record(new DeleteGuidesCommand(&f.view));
    for (KDGuide* g = f.view.guides.head; g; g = g->next) g->bActive = false;
    f.d.editor.Undo();
    EXPECT_TRUE(f.guide1->bActive);
    EXPECT_TRUE(f.guide2->bActive);
    EXPECT_FALSE(third->bActive);
    f.d.editor.Redo();
    // Redo leaves the whole list inactive, the third guide included, as it was after the deletion.
    for (KDGuide* g = f.view.guides.head; g; g = g->next) EXPECT_FALSE(g->bActive);
}

// Moving a guide drags the figures lying on it; both go back as one step.
TEST(GuideCommands, GuideMoveAndFigureMoveAreOneStep)
{
    StyleFixture f;
    // Puts E on guide2, which stands at 75, before the reference file is written.
    f.d.e->vPosition.x = 75;
    f.d.editor.Sync();
    const std::string before = FileBytes(f.d.doc, f.view);
    LSizedArray<KDFigureInfo> figures(1, 1);
    figures[0].pFigure = f.d.e;
    // The figure's frame is recorded before it moves; taken later, undo would have nothing to go
    // back to.
    figures[0].vPosition = f.d.e->vPosition;
    figures[0].vHalfSize = f.d.e->vHalfSize;
    f.view.MoveGuide(f.guide2, 80);
    f.d.e->vPosition.x = 80;
    // The position is written directly, so the flag has to tell the following Sync that the figure
    // moved.
    f.d.e->nFigureStates |= kKDFigureStateMoved;
    LSizedArray<KDConnectorInfo> none;
    f.d.editor.Sync();
    // Both parts describe changes already made. Undo runs the figure part first and then the
    // guide, redo the other way round, but the history counts one step.
    f.d.editor.Record(new CompositeCommand(new MoveGuideCommand(&f.view, f.guide2, 75, 80),
                                           KDEditGroupTransformationUndo(&f.d.doc, figures, none, nullptr)));
    const std::string after = FileBytes(f.d.doc, f.view);
    f.d.editor.Undo();
    EXPECT_EQ(FileBytes(f.d.doc, f.view), before);
    EXPECT_EQ(f.guide2->fPosition, 75);
    f.d.editor.Redo();
    EXPECT_EQ(FileBytes(f.d.doc, f.view), after);
}

TEST(CatalogueCommands, SwimlaneCountIsReadOnlyFromSwimlanes)
{
    CatalogueFactory other(3, 0);
    TestSwimlane wrongHome(&other);
    // The count is set directly, so that a write by the command would show as a change from 7 to
    // 2.
    wrongHome.lanes = 7;
    auto* ignored = static_cast<EditSwimlaneCommand*>(KDEditSwimlaneUndo(&wrongHome, 2));
    // The class is a swimlane, but its factory reports catalogue 3. The factory function goes by
    // the catalogue and makes a command without a symbol, whose undo does nothing.
    EXPECT_EQ(ignored->pSymbol, nullptr);
    ignored->Undo();
    EXPECT_EQ(wrongHome.lanes, 7u);
    delete ignored;

    // The index is 1 here and 0 in the table above, and both are accepted: the catalogue decides,
    // not the index.
    CatalogueFactory home(kKDSwimlaneCatalogue, 1);
    TestSwimlane lane(&home);
    lane.lanes = 4;
    auto* c = static_cast<EditSwimlaneCommand*>(KDEditSwimlaneUndo(&lane, 2));
    // 4 was read from the symbol; only the old count of 2 was passed.
    EXPECT_EQ(c->nAfter, 4u);
    EXPECT_STREQ(c->GetName(), "Edit Swimlane");
    c->Undo();
    EXPECT_EQ(lane.lanes, 2u);
    c->Execute();
    EXPECT_EQ(lane.lanes, 4u);
    delete c;
    // A null symbol still yields a command object, so callers can record it without a check of
    // their own.
    KDCommand* none = KDEditSwimlaneUndo(nullptr, 1);
    none->Execute();
    delete none;
}

TEST(StyleCommands, Names)
{
    CommandDiagram d;
    KDDocumentView view;
    // Separate lists, because a factory takes over the contents of the one it is given, as the
    // fill test shows.
    LSizedArray<KDObject*> o1, o2, o3;
    LSizedArray<KDBrush*> brushes;
    LSizedArray<KDStroke*> strokes;
    LArray<LRichTextArea> styles;
    struct Named {
        KDCommand* command;
        const char* name;
    } names[] = {
        {new EditTextCommand(d.a, nullptr, &d.doc), "Edit Text"},
        {KDApplyTextStyleUndo(&d.doc, o1, styles), "Apply Text Style"},
        {KDAssignFillBrushUndo(&d.doc, o2, brushes), "Apply Fill Brush"},
        {KDAssignStrokeUndo(&d.doc, o3, strokes), "Apply Line Style"},
        {new SetPaperCommand(&d.doc, 1, 2, 3, 4), "Page Setup"},
        {new SetDocumentOutputCommand(&d.doc, 1, 2, 3, 4, 5), "Page Setup"},
        {new CreateGuideCommand(nullptr, &view), "Create Guide"},
        {new MoveGuideCommand(&view, nullptr, 1, 2), "Move Guide"},
        {new DeleteGuidesCommand(&view), "Delete Guides"},
        {KDFillImageCommandUndo(&d.doc, d.a, nullptr, nullptr), "Fill Image"},
        {new EditWireframeTabCommand(nullptr, 1, 2), "Edit Wireframe Tab"},
    };
    for (const Named& n : names) {
        EXPECT_STREQ(n.command->GetName(), n.name);
        n.command->Execute();  // nothing to change, nothing to break
        n.command->Undo();
        // These commands never enter a history, so the test has to free them itself.
        delete n.command;
    }
}

// --- Flood fill ---

// A 2x2 picture whose first pixel carries the value.
void Paint(LImageBuffer& image, uint8_t value)
{
    // Each pixel takes four bytes. The fill below goes by rowBytes and covers both rows with any
    // padding; then the first byte is overwritten with the value that FirstPixel reads back.
    image.AllocateNewBuffer(LImageFormat(B8G8R8A8, 2, 2, false));
    // In a helper this assertion only leaves Paint; the calling test goes on with the failure
    // noted.
    ASSERT_TRUE(image.IsValid());
    memset(image.GetData(), 0x40, size_t(image.rowBytes) * 2);
    image.GetData()[0] = value;
}

// Gives 0 for a missing or invalid picture. The tests paint values other than 0, so such a picture
// cannot pass for a match.
uint8_t FirstPixel(const KDImageResource* r)
{
    return r && r->IsValid() ? r->GetData()[0] : 0;
}

// Two image symbols hold one resource. A fill on one of them must leave the other's picture alone,
// which is what makes undo copy in some cases and hand back the original in others.
struct FillFixture {
    FillFixture()
    {
        shared = d.img->image.pResource;
        Paint(*shared, 0x11);
        twin = d.Add(new TestSymbol(kKDObjectTypeImage, "Twin"), Vec2<float>(70, 80));
        twin->image.pResource = shared;
        twin->image.bHeld = true;
        // The twin was attached by hand, so the count is set by hand too. It has to equal the
        // number of holders, or releasing one would free the resource too early or not at all.
        shared->nUseCount = 2;
        d.editor.Sync();
    }
    // The flood fill on the symbol: a new resource with the filled pixels replaces its hold.
    KDCommand* Fill(TestSymbol* s, uint8_t value)
    {
        // Read first, since the hold is released on the next line and the command needs the
        // picture whether or not it is still in use.
        KDImageResource* former = s->image.pResource;
        // Returns the resource only when the last holder let go, and the caller then owns it. With
        // the twin still holding, the count drops from 2 to 1 and null comes back.
        KDImageResource* freed = d.doc.FreeImageInstance(&s->image);
        KDImageResource* filled = d.doc.CreateImageResource();
        Paint(*filled, value);
        s->image.pResource = filled;
        s->image.bHeld = true;
        filled->nUseCount = 1;
        d.editor.Sync();
        // Of the two last arguments, the first is passed on for the command to own and may be
        // null; the other is the picture as it was, from which the pixels can be taken.
        return KDFillImageCommandUndo(&d.doc, s, freed, former);
    }
    std::set<std::string> Ids() const
    {
        // The set drops repeated identifiers, so a size below the list's count reveals a
        // collision.
        std::set<std::string> ids;
        for (const KDImageResource* r = d.doc.lstImages.head; r; r = r->next) ids.insert(r->szId);
        return ids;
    }
    CommandDiagram d;
    KDImageResource* shared;
    TestSymbol* twin;
};

TEST(FillImageCommand, SharedImageComesBackAsACopyOfItsOwn)
{
    FillFixture f;
    const std::string before = CommandBytes(f.d.doc);
    f.d.editor.Record(f.Fill(f.d.img, 0x99));
    KDImageResource* filled = f.d.img->image.pResource;
    EXPECT_EQ(FirstPixel(filled), 0x99);
    EXPECT_EQ(f.shared->nUseCount, 1);
    const std::string after = CommandBytes(f.d.doc);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f.d.editor.Undo();
        KDImageResource* back = f.d.img->image.pResource;
        // The symbol does not rejoin the shared picture: it gets a copy with the old pixels and a
        // count of 1, while the twin remains the sole holder of the original.
        EXPECT_NE(back, f.shared);
        EXPECT_EQ(FirstPixel(back), 0x11);
        EXPECT_EQ(back->nUseCount, 1);
        EXPECT_TRUE(f.d.img->image.bHeld);
        EXPECT_EQ(f.twin->image.pResource, f.shared);
        EXPECT_EQ(f.shared->nUseCount, 1);
        EXPECT_EQ(f.Ids().size(), 2u);  // the copy has an identifier of its own
        // The list holds the shared picture and the copy. The filled one has left it and waits in
        // the command.
        EXPECT_EQ(f.d.doc.lstImages.GetCount(), 2u);
        f.d.editor.Redo();
        // Redo brings back the very same filled resource, not a copy, and the copy made by undo
        // leaves the list.
        EXPECT_EQ(f.d.img->image.pResource, filled);
        EXPECT_EQ(filled->nUseCount, 1);
        EXPECT_EQ(f.d.doc.lstImages.GetCount(), 2u);
        EXPECT_EQ(CommandBytes(f.d.doc), after);
    }
    // Undo lists the copy first where the shared image stood second: compared object for object.
    f.d.editor.Undo();
    EXPECT_NE(CommandBytes(f.d.doc), before);
}

TEST(FillImageCommand, PixelsOutliveTheSharedImage)
{
    FillFixture f;
    f.d.editor.Record(f.Fill(f.d.img, 0x99));
    // The other holder lets go and the shared picture is destroyed while the command lives.
    delete f.d.doc.FreeImageInstance(&f.twin->image);
    f.twin->image.pResource = nullptr;
    // Only the filled picture is left in the list.
    EXPECT_EQ(f.d.doc.lstImages.GetCount(), 1u);
    f.d.editor.Undo();
    // The original no longer exists, so these pixels and the size below must come from what the
    // command saved when it was made.
    EXPECT_EQ(FirstPixel(f.d.img->image.pResource), 0x11);
    EXPECT_EQ(f.d.img->image.pResource->widthPixels, 2);
}

TEST(FillImageCommand, OnlyHolderGetsItsOwnResourceBack)
{
    FillFixture f;
    // Undo twin's hold so that img is the only holder.
    delete f.d.doc.FreeImageInstance(&f.twin->image);
    f.twin->image.pResource = nullptr;
    KDCommand* c = f.Fill(f.d.img, 0x77);
    // The fill released the last hold, so the shared picture left the list and only the filled one
    // remains. The command now owns the former picture.
    EXPECT_EQ(f.d.doc.lstImages.GetCount(), 1u);
    f.d.editor.Record(c);
    const std::string after = CommandBytes(f.d.doc);
    for (int round = 0; round < 2; ++round) {
        f.d.editor.Undo();
        // With no other holder there is no reason to copy: the same object returns, with its count
        // back at 1.
        EXPECT_EQ(f.d.img->image.pResource, f.shared);
        EXPECT_EQ(f.shared->nUseCount, 1);
        EXPECT_EQ(f.d.doc.lstImages.GetCount(), 1u);
        f.d.editor.Redo();
        EXPECT_EQ(FirstPixel(f.d.img->image.pResource), 0x77);
        EXPECT_EQ(CommandBytes(f.d.doc), after);
    }
    // Dropped while done, the command frees the former resource it holds (LeakSanitizer).
}

TEST(FillImageCommand, IdentifiersOfCopiesNeverCollide)
{
    FillFixture f;
    // Two fills of the same shared picture in the same second, both undone.
    f.d.editor.Record(f.Fill(f.d.img, 0x21));
    // Two undos around a redo make the copy twice, so a new identifier is needed each time.
    f.d.editor.Undo();
    f.d.editor.Redo();
    f.d.editor.Undo();
    // By now the twin is the only holder, so this undo returns the original picture beside the
    // copy that the first symbol holds.
    f.d.editor.Record(f.Fill(f.twin, 0x22));
    f.d.editor.Undo();
    const std::set<std::string> ids = f.Ids();
    EXPECT_EQ(ids.size(), f.d.doc.lstImages.GetCount());
    // A lookup by identifier must find this very entry. With a duplicate, one of the two would be
    // found in place of the other.
    for (const KDImageResource* r = f.d.doc.lstImages.head; r; r = r->next)
        EXPECT_EQ(f.d.doc.FindImageResource(r->szId), r);
}

TEST(FillImageCommand, OtherObjectsAreLeftAlone)
{
    CommandDiagram d;
    const std::string before = CommandBytes(d.doc);
    // A is not an image symbol and no pictures are passed. Undo and redo must then leave the file
    // byte for byte the same.
    KDCommand* c = KDFillImageCommandUndo(&d.doc, d.a, nullptr, nullptr);
    c->Undo();
    c->Execute();
    delete c;
    EXPECT_EQ(CommandBytes(d.doc), before);
}

}  // namespace
