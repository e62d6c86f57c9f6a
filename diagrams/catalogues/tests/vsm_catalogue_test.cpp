// The Value Stream Mapping boxes: the Data Box and the two processes after their first layout,
// rows that share the box's height, titles that grow with their text, turned boxes, the rows'
// handles, the hatch, the hidden row kinds, the box blob (damaged ones included) and its kept
// fuzz inputs, a picked row in the main window, bounds and label paint, the palette icons and
// the user's road through the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogues/symbol_vsm.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "composite_doc_fixture.h"
#include "composite_window_fixture.h"
#include "graph_kinds_fixture.h"
#include "handles_fixture.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "uml_fixture.h"

namespace {

// Looks a kind up by its position in the VSM catalogue. The tests use 1 for the Data Box, 3 for
// the Dedicated Process and 4 for the Shared Process; a position past the last kind gives null.
KDSymbolFactory* Box(unsigned index)
{
    return KDSymbolLibrary::GetFactory(kKDVSMCatalogue, index);
}

// The hatch's factory has no catalogue position that leads to it, since position 4 answers with
// the Shared Process. A temporary symbol is asked for it instead, and the pointer is used after
// that symbol is gone.
KDSymbolFactory* DescrptionFactory()
{
    KDSymbolVSMDescrption body;
    return body.GetFactory();
}

// A child's centre in the box's own frame.
Vec2<float> Local(const KDSymbol& box, const KDSymbol& child)
{
    const Vec2<float> d = child.vPosition - box.vPosition;
    const float c = box.rRotation.c, s = box.rRotation.s;
    // Applies the inverse of the box's rotation to the page offset. With a quarter turn (c 0, s
    // 1), a child 7 to the right of the box on the page comes out at (0, -7), which is above the
    // centre in the box's own frame.
    return Vec2<float>(c * d.x + s * d.y, -s * d.x + c * d.y);
}

void ExpectNear(const Vec2<float>& got, float x, float y, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

// The ASSERT lines only leave this helper, so the calling test runs on after a failure here.
void ExpectBlackStroke(const KDSymbol& s, float width)
{
    ASSERT_NE(s.pStroke, nullptr);
    EXPECT_FLOAT_EQ(s.pStroke->fWidth, width);
    const auto* brush = dynamic_cast<const KDSolidBrush*>(s.pStroke->pBrush);
    // A dynamic_cast of a null brush gives null as well, so this catches both a missing brush and
    // one that is not solid.
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->colour.red, 0);
    EXPECT_EQ(brush->colour.green, 0);
    EXPECT_EQ(brush->colour.blue, 0);
    EXPECT_EQ(brush->colour.alpha, 255);
}

// Gives the stored form of a point size by setting it on a scratch text and reading it back, so a
// test can compare sizes without knowing the unit the text area keeps.
int32_t Points(float points)
{
    LRichTextArea reference;
    reference.AlterText(0, 0, "x");
    reference.SetFontSize(points, 0, LRichTextArea::kEnd);
    return reference.GetStateIndependent(0).size;
}

// Replaces the whole label, which must exist. The text is altered directly, so the change flags
// and the stale mark are set by hand; the layout follows at the next Sync or document update.
void SetText(KDSymbol& s, const char* text)
{
    s.pText->AlterText(0, s.pText->GetStringLength(), text);
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
    s.bTextBoundsStale = true;
}

using DataBoxDoc = CompositeDoc<KDSymbolVSMDataBox>;
using ProcessDoc = CompositeDoc<KDSymbolVSMProcess>;

class VSMCatalogue : public PathKindTest {};

// --- New boxes ---

TEST_F(VSMCatalogue, TheLabelTextIsCentredAt14Points)
{
    // The caller owns the new text. It is given to no symbol here, so the test deletes it itself.
    LRichTextArea* t = CreateVSMText("Cycle");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->text.text.GetBuffer(), "Cycle");
    EXPECT_EQ(t->verticalAlignment, LAlignmentYMiddle);
    EXPECT_EQ(t->GetStateIndependent(0).size, Points(14));
    EXPECT_EQ(t->GetStateIndependent(0).alignmentX, LAlignmentXCentre);
    EXPECT_STREQ(t->GetStateIndependent(0).fontName, "Lucida Grande");
    delete t;
}

// The child list runs opposite to the reading order: its head is the bottom row, Data 3, and its
// tail is the top row, Data 1. Code that walks the children must not take the first one for row 1.
TEST_F(VSMCatalogue, ANewDataBoxListsItsRowsBottomUpAndStacksThemFromTheTop)
{
    ASSERT_NE(Box(1), nullptr);
    EXPECT_STREQ(Box(1)->GetName(), "Data Box");
    DataBoxDoc d(Box(1));
    ASSERT_NE(d.s, nullptr);
    d.Sync();
    KDSymbolVSMDataBox& b = *d.s;
    EXPECT_EQ(b.GetFactory(), Box(1));
    ExpectNear(b.vHalfSize, 12, 15);
    EXPECT_EQ(b.pFillBrush, nullptr);
    EXPECT_EQ(b.pText, nullptr);
    ExpectBlackStroke(b, 0.6f);
    ASSERT_EQ(b.GetAnchorCount(), 8u);
    const std::vector<KDObject*> rows = Children(b);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(TextOf(static_cast<KDSymbol*>(rows[0])), "Data 3");
    EXPECT_EQ(TextOf(static_cast<KDSymbol*>(rows[1])), "Data 2");
    EXPECT_EQ(TextOf(static_cast<KDSymbol*>(rows[2])), "Data 1");
    EXPECT_EQ(rows[0], b.pRow3);
    EXPECT_EQ(rows[2], b.pRow1);
    GraphExpectChildrenOnce(b);
    // Three rows of half-height 5 exactly fill the box's half-height of 15. The first centre is at
    // -15 + 5 = -10 and each further one lies 10 lower; y grows downwards.
    const float ys[] = {-10, 0, 10};
    // Ordered from the top down to match ys, the reverse of the child list checked above.
    KDSymbolVSMData* ordered[] = {b.pRow1, b.pRow2, b.pRow3};
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectBlackStroke(*ordered[i], 0.6f);
        EXPECT_EQ(ordered[i]->pFillBrush, nullptr);
        EXPECT_EQ(ordered[i]->GetAnchorCount(), 0u);
        ExpectNear(ordered[i]->vHalfSize, 12, 5);
        ExpectNear(Local(b, *ordered[i]), 0, ys[i]);
    }
}

// Both processes are the same class and differ in the body: a text row for the dedicated one, the
// hatch for the shared one. The body heads the list and the title follows it.
TEST_F(VSMCatalogue, ANewProcessHasItsTitleOnTopAndTheBodyBelow)
{
    struct Case {
        unsigned index;
        const char* name;
        const char* body;  // the body's text; null for the hatch
        float bodyStroke;
    };
    for (const Case& c : {Case{3, "Dedicated Process", "Description", 0.1f}, Case{4, "Shared Process", nullptr, 0.7f}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Box(c.index), nullptr);
        EXPECT_STREQ(Box(c.index)->GetName(), c.name);
        ProcessDoc d(Box(c.index));
        ASSERT_NE(d.s, nullptr);
        d.Sync();
        KDSymbolVSMProcess& p = *d.s;
        ExpectNear(p.vHalfSize, 18, 12);
        ExpectBlackStroke(p, 0.7f);
        EXPECT_EQ(p.GetAnchorCount(), 8u);
        const std::vector<KDObject*> list = Children(p);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], p.pBody);
        EXPECT_EQ(list[1], p.pTitle);
        EXPECT_EQ(TextOf(p.pTitle), "Process");
        EXPECT_EQ(TextOf(p.pBody), c.body ? c.body : "");
        // The factory tells the two bodies apart, since both are reached through the same pBody
        // field.
        EXPECT_EQ(p.pBody->GetFactory(), c.body ? GetVSMDataFactory() : DescrptionFactory());
        ExpectBlackStroke(*p.pTitle, 0.7f);
        ExpectBlackStroke(*p.pBody, c.bodyStroke);
        // The box spans -12 to 12. A title of half-height 5 is centred at -12 + 5 = -7 and ends at
        // -2; the body fills the 14 that remain, so its half-height is 7 and its centre -2 + 7 =
        // 5.
        ExpectNear(p.pTitle->vHalfSize, 18, 5);
        ExpectNear(Local(p, *p.pTitle), 0, -7);
        ExpectNear(p.pBody->vHalfSize, 18, 7);
        ExpectNear(Local(p, *p.pBody), 0, 5);
    }
}

// A row's factory reports the catalogue and index of the box it belongs to, yet looking that pair
// up yields the box's factory and not the row's. That is why a row saved alone comes back as a
// box.
TEST_F(VSMCatalogue, HiddenRowFactoriesAnswerTheirBoxesPairs)
{
    struct Case {
        KDSymbolFactory* factory;
        const char* name;
        unsigned index;
        Vec2<float> size;
        bool textEditable;
    };
    for (const Case& c : {Case{GetVSMDataFactory(), "VSM Data", 1, {18, 5}, true},
                          Case{DescrptionFactory(), "Descrption", 4, {18, 10}, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.factory->GetName(), c.name);
        EXPECT_EQ(c.factory->GetCatalogueIndex(), kKDVSMCatalogue);
        EXPECT_EQ(c.factory->GetIndexInCatalogue(), c.index);
        KDSymbol* row = c.factory->CreateSymbol();
        EXPECT_EQ(row->GetFactory(), c.factory);
        // A row straight from its factory has a size but no stroke, fill or text. The strokes and
        // labels seen in new boxes are therefore put on by the box, and a missing stroke can serve
        // later as the sign of a row that was not read.
        EXPECT_EQ(row->vHalfSize, c.size);
        EXPECT_EQ(row->GetAnchorCount(), 0u);
        EXPECT_EQ(row->pStroke, nullptr);
        EXPECT_EQ(row->pFillBrush, nullptr);
        EXPECT_EQ(row->pText, nullptr);
        KDNode* node = c.factory->CreateNode(row);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->IsTextEditable(), c.textEditable);
        // The node was created for this row, so it goes first and the row after it.
        delete node;
        delete row;
    }
    // The other kinds of the catalogue wait under their names.
    EXPECT_STREQ(Box(0)->GetName(), "Boat Shipment");
    // Index 37 is the last kind, and the lookup one past it must answer null.
    EXPECT_STREQ(Box(37)->GetName(), "Shipments");
    EXPECT_EQ(Box(38), nullptr);
}

TEST_F(VSMCatalogue, TheHatchIsFourteenSeparateLines)
{
    LGraphicsPath path;
    // Unequal half-sizes make a mix-up of the two axes visible in the end points below.
    KDVSMDescrptionPathMake(path, Vec2<float>(10, 5));
    const std::vector<std::vector<LPointTemplate<float>>> figures = GraphFigures(path);
    ASSERT_EQ(figures.size(), 14u);
    // Two points at least, so that front and back below are the two ends of a line and not the
    // same point.
    for (const auto& f : figures) ASSERT_GE(f.size(), 2u);
    // The first from the left edge at -0.6 to the top, the last from the bottom to the right edge
    // at 0.45.
    EXPECT_NEAR(figures[0].front().x, -10, 1e-4);
    // The fraction scales with the half-height: -0.6 * 5 = -3.
    EXPECT_NEAR(figures[0].front().y, -3, 1e-4);
    EXPECT_NEAR(figures[0].back().x, -8, 1e-4);
    EXPECT_NEAR(figures[0].back().y, -5, 1e-4);
    EXPECT_NEAR(figures[13].front().x, 8, 1e-4);
    EXPECT_NEAR(figures[13].front().y, 5, 1e-4);
    EXPECT_NEAR(figures[13].back().x, 10, 1e-4);
    // 0.45 * 5 = 2.25, measured down from the centre.
    EXPECT_NEAR(figures[13].back().y, 2.25f, 1e-4);
}

// --- Layout ---

TEST_F(VSMCatalogue, RowsKeepTheirShareOfTheBoxsHeight)
{
    DataBoxDoc d(Box(1), Vec2<float>(0, 0));
    d.Sync();
    KDSymbolVSMDataBox& b = *d.s;
    // Rows of 5, 10 and 5 in a box of 15.
    b.pRow2->vHalfSize.y = 10;
    // The height is written straight to the field, so the row is flagged by hand for the next
    // layout.
    b.pRow2->nStates |= kKDStateChanged;
    d.Sync();
    // The half-heights add up to 20 in a box of 15, so each is scaled by 0.75: 5 becomes 3.75 and
    // 10 becomes 7.5. The centres follow by stacking from -15: -15 + 3.75 = -11.25, then 0, then
    // 11.25.
    EXPECT_NEAR(b.pRow1->vHalfSize.y, 3.75f, 1e-4);
    EXPECT_NEAR(b.pRow2->vHalfSize.y, 7.5f, 1e-4);
    EXPECT_NEAR(b.pRow3->vHalfSize.y, 3.75f, 1e-4);
    ExpectNear(Local(b, *b.pRow1), 0, -11.25f);
    ExpectNear(Local(b, *b.pRow2), 0, 0);
    ExpectNear(Local(b, *b.pRow3), 0, 11.25f);
    // Twice as tall and wider: every row twice as tall, each as wide as the box.
    Resize(b, 20, 30);
    d.Sync();
    // The shares come from the previous layout's heights, not from the defaults: 3.75 and 7.5
    // double with the box from 15 to 30.
    EXPECT_NEAR(b.pRow1->vHalfSize.y, 7.5f, 1e-4);
    EXPECT_NEAR(b.pRow2->vHalfSize.y, 15, 1e-4);
    for (KDSymbol* row : {b.pRow1, b.pRow2, b.pRow3}) EXPECT_NEAR(row->vHalfSize.x, 20, 1e-4);
    // The rows adapt to the box and must not push its size back.
    ExpectNear(b.vHalfSize, 20, 30);
}

// The title's height follows its text, the box keeps its size, and the body absorbs the difference
// down to a minimum.
TEST_F(VSMCatalogue, ATitleThatNeedsMoreLinesGrowsAndTheBodyTakesTheRest)
{
    ProcessDoc d(Box(3), Vec2<float>(0, 0));
    d.Sync();
    KDSymbolVSMProcess& p = *d.s;
    SetText(*p.pTitle, "Assembly and final test");
    d.Sync();
    const LBoundingBox2T<float>& text = p.pTitle->GetTextBounds();
    const float t = p.pTitle->vHalfSize.y;
    // Half the text's height plus a margin of 0.5.
    EXPECT_NEAR(t, (text.bottom - text.top) / 2 + 0.5f, 1e-3);
    // The default half-height is 5, so this proves that the title really grew; the next line keeps
    // the case to a title with room left for a body.
    EXPECT_GT(t, 5.5f);
    ASSERT_LT(t, 12);
    ExpectNear(Local(p, *p.pTitle), 0, t - 12);
    // The title ends at -12 + 2t, which leaves 24 - 2t for the body: half-height 12 - t, centre t.
    // For t = 8 the title ends at 4 and the body spans 4 to 12 around 8.
    EXPECT_NEAR(p.pBody->vHalfSize.y, 12 - t, 1e-3);
    ExpectNear(Local(p, *p.pBody), 0, t);
    // Taller than the box: the body keeps the least half-height, just below the title.
    SetText(*p.pTitle, "A process name so long that it breaks over many many many many many many many lines, more "
                       "lines than the whole box can hold, again and again and again");
    d.Sync();
    const float tall = p.pTitle->vHalfSize.y;
    // Makes sure the text really outgrows the box's half-height of 12, so that the minimum checked
    // next is the case at work.
    ASSERT_GT(tall, 12);
    EXPECT_NEAR(p.pBody->vHalfSize.y, kKDMinHalfSize, 1e-6);
    ExpectNear(Local(p, *p.pBody), 0, tall);
    ExpectNear(p.vHalfSize, 18, 12);
}

TEST_F(VSMCatalogue, ATurnedBoxTurnsItsChildrenAndANonUnitPairOnlyMovesThem)
{
    for (unsigned index : {1u, 3u, 4u}) {
        SCOPED_TRACE(index);
        // A centre away from the page's origin, so that children turned about the origin instead
        // of the box's centre would land elsewhere.
        CompositeDoc<KDSymbol> d(Box(index), Vec2<float>(10, 20));
        d.Sync();
        KDSymbol& b = *d.symbol;
        // The local centres before the turn are the reference: a rotation must leave them as they
        // are in the box's frame.
        std::vector<Vec2<float>> upright;
        for (KDObject* c : Children(b)) upright.push_back(Local(b, *static_cast<KDSymbol*>(c)));
        // Cosine 0 and sine 1, a quarter turn.
        ASSERT_TRUE(b.SetRotation(Rot2<float>(0, 1)));
        b.nFigureStates |= kKDFigureStateRotated;
        b.nStates |= kKDStateChanged;
        d.Sync();
        size_t i = 0;
        for (KDObject* c : Children(b)) {
            const KDSymbol& child = *static_cast<KDSymbol*>(c);
            EXPECT_NEAR(child.rRotation.c, 0, 1e-6);
            EXPECT_NEAR(child.rRotation.s, 1, 1e-6);
            ExpectNear(Local(b, child), upright[i].x, upright[i].y);
            // Along the box's turned vertical axis: straight left of its centre on the page.
            EXPECT_NEAR(child.vPosition.y, b.vPosition.y, 1e-3);
            ++i;
        }
        // A pair that is no unit vector moves the children with it and is not handed on.
        b.rRotation = Rot2<float>(0, 2);
        b.nStates |= kKDStateChanged;
        d.Sync();
        for (KDObject* c : Children(b)) {
            const KDSymbol& child = *static_cast<KDSymbol*>(c);
            // The 1 is left over from the quarter turn above; a 2 would mean the pair had been
            // handed to the child.
            EXPECT_NEAR(child.rRotation.s, 1, 1e-6);
            // With cosine 0 and the children on the box's vertical axis, the offset on the page
            // has no y part, whatever the length of the pair.
            EXPECT_NEAR(child.vPosition.y, b.vPosition.y, 1e-3);
        }
    }
}

// --- Handles ---

using VSMHandles = CatalogueHandles<kKDVSMCatalogue>;

TEST_F(VSMHandles, RowsOfferNoHandlesAndTheBoxesAndTheHatchAll)
{
    auto* b = Place<KDSymbolVSMDataBox>(1);
    // Index 4, so that the body is the hatch, which does offer handles, unlike the text rows.
    auto* p = Place<KDSymbolVSMProcess>(4);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(p, nullptr);
    // A braced list in a range-for needs one element type, hence the casts. Without handles a row
    // cannot be resized on its own against the box's layout, but its text can still be edited.
    for (KDSymbol* row : {static_cast<KDSymbol*>(b->pRow1), static_cast<KDSymbol*>(p->pTitle)}) {
        EditFigureOperation* op = Edit(row);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->handles.handleMask, 0u);
        EXPECT_TRUE(Node(row)->IsTextEditable());
    }
    for (KDSymbol* all : {static_cast<KDSymbol*>(b), p->pBody}) {
        EditFigureOperation* op = Edit(all);
        ASSERT_NE(op, nullptr);
        EXPECT_NE(op->handles.handleMask, 0u);
    }
}

// --- Files ---

class VSMBlobs : public CatalogueFiles {};

TEST_F(VSMBlobs, ChunksInOrderAndSaveLoadSaveGivesTheSameBytesOrderAndTexts)
{
    struct Case {
        unsigned index;
        std::vector<uint16_t> ids;
    };
    // The ids come in pairs per role: one ending in 1 holds the child's index in the list, one
    // ending in 0 its record. Roles are spaced by 0x10, so row 2 has 0x8011 and 0x8010; in a
    // process the title comes first and the body second. The indices are written before the
    // records.
    const Case cases[] = {{1, {0x8001, 0x8011, 0x8021, 0x8000, 0x8010, 0x8020}},
                          {3, {0x8001, 0x8011, 0x8000, 0x8010}},
                          {4, {0x8001, 0x8011, 0x8000, 0x8010}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CompositeDoc<KDSymbol> d(Box(c.index));
        d.Sync();
        KDSymbol* first = static_cast<KDSymbol*>(d.symbol->pFirstChild);
        // The first child is the bottom row or the body. The hatch has no text, so that box is
        // saved unchanged.
        if (first->pText) SetText(*first, "Changed");
        // Lays the box out again for the new text, so that the blob holds settled sizes.
        d.Sync();
        const std::vector<unsigned char> blob = CompositeBlob(*d.symbol);
        EXPECT_EQ(BlobChunkIds(blob), c.ids);
        CompositeDoc<KDSymbol> read(MadeComposite{CompositeRead(Box(c.index), blob)});
        ASSERT_NE(read.symbol, nullptr);
        GraphExpectChildrenOnce(*read.symbol);
        EXPECT_EQ(CompositeBlob(*read.symbol), blob);
        const std::vector<KDObject*> was = Children(*d.symbol), now = Children(*read.symbol);
        ASSERT_EQ(now.size(), was.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i]->GetObjectType(), was[i]->GetObjectType());
            EXPECT_EQ(static_cast<KDSymbol*>(now[i])->GetFactory(), static_cast<KDSymbol*>(was[i])->GetFactory());
            EXPECT_EQ(TextOf(static_cast<KDSymbol*>(now[i])), TextOf(static_cast<KDSymbol*>(was[i])));
        }
    }
}

// A null text must survive as null. If reading fell back to the defaults of a new box, row 2 would
// show "Data 2" again.
TEST_F(VSMBlobs, BoxesSurviveTheDocumentAndADeletedRowTextStaysDeleted)
{
    KDSymbol* s = Box(1)->CreateSymbol();
    auto* b = static_cast<KDSymbolVSMDataBox*>(s);
    delete b->pRow2->pText;
    // The row would otherwise keep a pointer to the freed text.
    b->pRow2->pText = nullptr;
    ExpectTwoRounds(s, [](const KDSymbol& read) {
        const auto* q = dynamic_cast<const KDSymbolVSMDataBox*>(&read);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(TextOf(q->pRow1), "Data 1");
        EXPECT_EQ(q->pRow2->pText, nullptr);
        EXPECT_EQ(TextOf(q->pRow3), "Data 3");
        EXPECT_EQ(Children(read).size(), 3u);
        ExpectBlackStroke(*q->pRow2, 0.6f);
    });
}

// Whatever the blob lacks, the box must come back with its full set of children, each linked once.
// Indices decide the order and records the content, so damage to one leaves the other intact.
TEST_F(VSMBlobs, DamagedBlobsLoadCleanAndLinkEveryChildOnce)
{
    // Each case: what the list holds afterwards, as the roles' names (row 1, 2, 3 or title T and
    // body B), and which roles came back bare.
    struct Case {
        const char* what;
        unsigned index;
        GraphEdit edit;
        std::string order;  // the list from its head
        std::string bare;   // roles read without their record
    };
    auto index = [](uint16_t id, int32_t value) { return GraphSetInt(id, value); };
    // Undamaged, rows 3, 2 and 1 hold indices 0, 1 and 2, and body and title 0 and 1. A role with
    // a negative or no index goes to the end, in role order. When two claim a slot, the later role
    // keeps it and the other goes to the end: with rows 2 and 3 both on 1, row 3 stays, row 1
    // follows at 2 and row 2 comes last, giving "312".
    const Case cases[] = {
        {"intact", 1, GraphKeepAll(), "321", ""},
        {"row 1 at index 3", 1, index(0x8001, 3), "321", ""},
        {"row 3 at a negative index", 1, index(0x8021, -1), "213", ""},
        {"rows 2 and 3 on slot 1", 1, index(0x8021, 1), "312", ""},
        {"row 2's record missing", 1, GraphDropIds({0x8010}), "321", "2"},
        {"every record missing", 1, GraphDropIds({0x8000, 0x8010, 0x8020}), "321", "123"},
        {"no chunk at all", 1, GraphDropIds({0x8000, 0x8010, 0x8020, 0x8001, 0x8011, 0x8021}), "123", "123"},
        {"the body at index 2", 3, index(0x8011, 2), "TB", ""},
        {"the title at a negative index", 4, index(0x8001, -5), "BT", ""},
        {"both on slot 1", 3, index(0x8011, 1), "BT", ""},
        {"no index", 4, GraphDropIds({0x8001, 0x8011}), "TB", ""},
        {"no chunk at all", 4, GraphDropIds({0x8000, 0x8010, 0x8001, 0x8011}), "TB", "TB"},
        {"unknown chunks", 1, GraphEdit([](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // Puts a foreign chunk ahead of the one being copied; the reader must skip it and
             // still find its own.
             w.WriteInt(0x7777, 5);
             GraphPutChunk(w, c);
         }),
         "321", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompositeDoc<KDSymbol> plain(Box(c.index));
        plain.Sync();
        const std::vector<unsigned char> damaged = GraphEditedBlob(CompositeBlob(*plain.symbol), c.edit);
        CompositeDoc<KDSymbol> d(MadeComposite{CompositeRead(Box(c.index), damaged)});
        ASSERT_NE(d.symbol, nullptr);
        GraphExpectChildrenOnce(*d.symbol);
        // Collected by role and not by list position, so that the letters built below show where
        // each role ended up.
        std::vector<KDSymbol*> roles;
        if (auto* b = dynamic_cast<KDSymbolVSMDataBox*>(d.symbol)) roles = {b->pRow1, b->pRow2, b->pRow3};
        if (auto* p = dynamic_cast<KDSymbolVSMProcess*>(d.symbol)) roles = {p->pTitle, p->pBody};
        const std::string names = roles.size() == 3 ? "123" : "TB";
        std::string order, bare;
        for (KDObject* o : Children(*d.symbol))
            for (size_t r = 0; r < roles.size(); ++r)
                if (o == roles[r]) order += names[r];
        // Here the stroke comes from the record, so a role without one was created but never
        // filled.
        for (size_t r = 0; r < roles.size(); ++r)
            if (!roles[r]->pStroke) bare += names[r];
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(bare, c.bare);
        // Gives the box that was read the size of the undamaged one and marks it resized, so that
        // the layout runs again over children that may be bare.
        d.symbol->vHalfSize = plain.symbol->vHalfSize;
        d.symbol->nFigureStates |= kKDFigureStateResized;
        d.Sync();
        // One node for each child and one for the box itself.
        EXPECT_EQ(d.nodes.size(), roles.size() + 1);
        for (KDSymbol* o : d.Objects()) {
            // A layout dividing by a zero total height would show here as infinity or NaN.
            EXPECT_TRUE(std::isfinite(o->vPosition.x) && std::isfinite(o->vPosition.y));
            EXPECT_TRUE(std::isfinite(o->vHalfSize.x) && std::isfinite(o->vHalfSize.y));
        }
        // What it saves now reads back the same.
        const std::vector<unsigned char> again = CompositeBlob(*d.symbol);
        // Loading settles the damage: the first save after it must already be stable, byte for
        // byte.
        CompositeDoc<KDSymbol> twice(MadeComposite{CompositeRead(Box(c.index), again)});
        ASSERT_NE(twice.symbol, nullptr);
        EXPECT_EQ(CompositeBlob(*twice.symbol), again);
    }
}

// Each kept input is read as each of the three boxes, whichever box it was made from, so a process
// blob also meets the Data Box's reader.
TEST_F(VSMBlobs, KeptFuzzInputsRead)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/vsm/fuzz";
    const unsigned boxes[] = {1, 3, 4};
    // The seeds are written before the folder is listed, so that they count among the inputs of
    // the same run.
    if (GraphWritingReferences()) {
        for (unsigned index : boxes) {
            CompositeDoc<KDSymbol> seed(Box(index));
            seed.Sync();
            GraphWriteInput(folder + "/default-" + std::to_string(index) + ".blob", CompositeBlob(*seed.symbol));
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        for (unsigned index : boxes) {
            SCOPED_TRACE(input.first + " as " + std::to_string(index));
            CompositeDoc<KDSymbol> d(MadeComposite{CompositeRead(Box(index), input.second)});
            // A refused input is an accepted outcome; only a box that was produced has to meet the
            // checks below.
            if (!d.symbol) continue;
            GraphExpectChildrenOnce(*d.symbol);
            d.Sync();
            (void)CompositeBlob(*d.symbol);
        }
    }
    // One seed per box at least. Without this an empty folder would pass, as the loops above would
    // check nothing.
    EXPECT_GE(inputs.size(), 3u);
}

TEST_F(VSMBlobs, ARowStoredUnderItsHiddenPairLoadsAsItsBox)
{
    // A row written alone names its box's pair and stores an empty blob: it comes back as that
    // box with the row's stroke and text, its own children bare.
    struct Case {
        KDSymbolFactory* factory;
        unsigned box;
        size_t children;
    };
    for (const Case& c : {Case{GetVSMDataFactory(), 1, 3}, Case{DescrptionFactory(), 4, 2}}) {
        SCOPED_TRACE(c.factory->GetName());
        KDSymbol* row = c.factory->CreateSymbol();
        row->pText = CreateVSMText("Row");
        KDInstallSolidStroke(*row, 0.4f, LGuiColorAlpha(0, 0, 0, 255));
        // A size that neither box has by default, so finding it after loading shows that it came
        // from the stored row.
        row->vHalfSize = Vec2<float>(20, 6);
        ExpectTwoRounds(row, [&c](const KDSymbol& read) {
            EXPECT_EQ(read.GetFactory(), Box(c.box));
            EXPECT_EQ(TextOf(&read), "Row");
            ExpectBlackStroke(read, 0.4f);
            ExpectNear(read.vHalfSize, 20, 6);
            const std::vector<KDObject*> children = Children(read);
            ASSERT_EQ(children.size(), c.children);
            for (KDObject* child : children) {
                // The row's empty blob holds no records for children, so the box that is read
                // makes them without stroke or text.
                EXPECT_EQ(child->pText, nullptr);
                EXPECT_EQ(static_cast<KDSymbol*>(child)->pStroke, nullptr);
            }
            GraphExpectChildrenOnce(read);
        });
    }
}

// --- Paint ---

TEST_F(VSMCatalogue, BoundsCoverPaintAndLabelsArePaintedOnce)
{
    for (unsigned index : {1u, 3u, 4u}) {
        ExpectCompositeBoundsCoverPaint(Box(index)->GetName(), Box(index));
        ExpectCompositeOneTextPaint(Box(index)->GetName(), Box(index));
    }
    // The rows are also checked alone, outside a box, with the checks for single symbols.
    for (KDSymbolFactory* f : {GetVSMDataFactory(), DescrptionFactory()}) {
        ExpectBoundsCoverPaint(f->GetName(), f);
        ExpectOneTextPaint(f->GetName(), f);
    }
}

TEST_F(VSMCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("VSMCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(kKDVSMCatalogue, kKDVSMKindCount, "vsm", dark); });
}

// --- In the main window ---

class VSMWindow : public CompositeWindow {};

TEST_F(VSMWindow, APickedRowStaysOnDeleteAndCutAndCopiesItsWholeBox)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    auto* b = dynamic_cast<KDSymbolVSMDataBox*>(AddKind(kKDVSMCatalogue, 1, 60, 60));
    ASSERT_NE(b, nullptr);
    // A text no new box has, so the copy is shown to carry this box's content and not the default
    // "Data 2".
    SetText(*b->pRow2, "Picked");
    Editor().UpdateDocument();
    ExpectPickedChildCopiesItsComposite(w, *b, b->pRow2, [](const KDSymbol& copy) {
        const auto* q = dynamic_cast<const KDSymbolVSMDataBox*>(&copy);
        ASSERT_NE(q, nullptr);
        // The leading :: picks the free function, whatever the fixture's classes declare under
        // that name.
        EXPECT_EQ(::TextOf(q->pRow2), "Picked");
    });
}

using VSMUserPath = CatalogueUserPath;

// Only the three boxes go through here; the hidden rows have no catalogue position to be placed
// from.
TEST_F(VSMUserPath, EveryBoxPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(kKDVSMCatalogue, {1, 3, 4}, "vsm");
}

}  // namespace
