// The drop and default rules of the document schema, on hand-built streams.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "connector.h"
#include "fuzz/roundtrip_fuzz.h"
#include "imagesymbol.h"
#include "llib/graphics/codec_png.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbol_helper.h"
#include "vgdtest.h"

namespace {

// A document of one figure with a text container that text fills.
void VgdFigureWithText(VgdWriter& w, const VgdFill& text)
{
    // The same tag is nested: the outer container holds the list of objects and the inner one is a
    // single object.
    w.StartContainer(0x1500);
    w.StartContainer(0x1500);
    w.StartContainer(0x1540);
    VgdFigure(w, 0, 0);
    w.EndContainer(0x1540);
    // The text container stands beside the figure's container within the same object, not inside
    // it. The caller's function writes only the fields, so containers stay balanced whatever it
    // puts there.
    w.StartContainer(0x1400);
    text(w);
    w.EndContainer(0x1400);
    w.EndContainer(0x1500);
    w.EndContainer(0x1500);
}

// A PNG of a small picture, as an image entry stores it.
std::vector<unsigned char> SmallPng(int w, int h)
{
    LImageBuffer image(LImageFormat(B8G8R8, w, h, false), true);
    LSizedArray<unsigned char> bytes;
    {
        // The inner scope ends the stream's life before the bytes are copied out below.
        LOutputStreamByteArray stream(bytes);
        LProcessPNGSave<LOutputStreamByteArray> record;
        record.source = &image;
        record.stream = &stream;
        LProcessInterfaceVoid job;
        // The check is an EXPECT because the ASSERT macros return without a value, which does not
        // compile in a function that returns a vector.
        EXPECT_EQ(Process(job, record), LProcessResultSuccess);
    }
    return std::vector<unsigned char>(bytes.data, bytes.data + bytes.size);
}

void VgdImages(VgdWriter& w, int count)
{
    // Each entry stores the same picture, 2 wide and 3 high, but remains an image of its own. Its
    // place in the list is the number by which image symbols name it, counted from 0.
    const std::vector<unsigned char> png = SmallPng(2, 3);
    w.StartContainer(0x2000);
    for (int i = 0; i < count; ++i) {
        w.StartContainer(0x2000);
        w.WriteBlob(0x2001, png.data(), png.size());
        w.EndContainer(0x2000);
    }
    w.EndContainer(0x2000);
}

// The number is written as given, without a check against the images present, so that callers can
// name one that does not exist or pass -1.
void VgdImageSymbol(VgdWriter& w, int32_t number)
{
    VgdObject(w, 0x1550, [&](VgdWriter& k) {
        k.WriteInt(0x1551, number);
        VgdFigure(k, 0, 0);
    });
}

}  // namespace

using SchemaRules = VgdFiles;

// Each case writes a small stream under a given version, loads it into a fresh document and view,
// and checks what was kept. Fields that a stream leaves out are as much part of a case as those it
// writes, since they bring out the defaults.
TEST_F(SchemaRules, DropAndDefaultTable)
{
    struct Case {
        const char* name;
        uint16_t version;
        VgdFill fill;
        // The view is passed along with the document because guides are loaded into the view.
        std::function<void(KDDocumentManager&, KDDocumentView&)> check;
    };
    const std::vector<Case> cases = {
        {"catalogue 37 gives no object, the rest still loads", 5,
         [](VgdWriter& w) {
             // The two symbols differ in position so that the check can tell which one survived: x
             // = 2 belongs to the second, which also shows that reading went on after the dropped
             // one.
             w.StartContainer(0x1500);
             VgdPlainSymbol(w, 37, 0, 1, 1);
             VgdPlainSymbol(w, 1, 0, 2, 2);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             ASSERT_EQ(VgdWalk(&d).size(), 1u);
             EXPECT_EQ(static_cast<KDFigure*>(d.pFirstChild)->vPosition.x, 2.0f);
         }},
        {"index 15 of catalogue 0 gives none", 5,
         [](VgdWriter& w) {
             w.StartContainer(0x1500);
             // The index is the number of factories in catalogue 0, the first one past the end, so
             // the case follows the catalogue if it grows. The second symbol tries a negative
             // catalogue.
             VgdPlainSymbol(w, 0, int32_t(KDSymbolLibrary::GetFactoryCount(0)), 1, 1);
             VgdPlainSymbol(w, -1, 0, 1, 1);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) { EXPECT_EQ(d.pFirstChild, nullptr); }},
        {"a connector with one point is dropped", 5,
         [](VgdWriter& w) {
             // The last argument is the number of points. Only the connector with two of them may
             // remain, and the check reads its point count to make sure it is that one.
             w.StartContainer(0x1500);
             VgdConnector(w, -1, -1, 1);
             VgdConnector(w, -1, -1, 2);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             ASSERT_EQ(VgdWalk(&d).size(), 1u);
             EXPECT_EQ(static_cast<KDConnector*>(d.pFirstChild)->arPoints.size, 2u);
         }},
        {"image numbers 2 of 2 images and -1 give no image; two symbols share number 1", 5,
         [](VgdWriter& w) {
             // Two images are numbered 0 and 1, so number 2 is the first that names none.
             VgdImages(w, 2);
             w.StartContainer(0x1500);
             VgdImageSymbol(w, 2);
             VgdImageSymbol(w, 1);
             VgdImageSymbol(w, 1);
             VgdImageSymbol(w, -1);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             const std::vector<KDObject*> all = VgdWalk(&d);
             // The one with -1 is kept as the one whose number names none: both save as -1.
             ASSERT_EQ(all.size(), 4u);
             EXPECT_EQ(all[0]->GetImageInstance()->pResource, nullptr);
             EXPECT_EQ(all[3]->GetImageInstance()->pResource, nullptr);
             // Both symbols with number 1 must point at one resource, not at equal copies, hence a
             // use count of 2. Image 0 is used by no symbol but stays in the document's list,
             // which therefore still counts 2.
             KDImageResource* shared = all[1]->GetImageInstance()->pResource;
             ASSERT_NE(shared, nullptr);
             EXPECT_EQ(all[2]->GetImageInstance()->pResource, shared);
             EXPECT_EQ(shared->nUseCount, 2);
             EXPECT_EQ(shared->GetWidthPixels(), 2);
             EXPECT_EQ(d.lstImages.GetCount(), 2u);
         }},
        {"version 3 numbers objects by top-level chunk, failed chunks included", 3,
         [](VgdWriter& w) {
             // The connector's ends are 0 and 2, counted by chunk: 0 is the symbol at x = 10, 1
             // the one that fails, 2 the one at x = 30. If the failed chunk were not counted, 2
             // would name the connector itself. The stored ids 7, 8 and 9 play no part in this
             // version.
             w.StartContainer(0x1500);
             VgdPlainSymbol(w, 1, 0, 10, 0, 7);
             VgdPlainSymbol(w, 37, 0, 20, 0, 8);
             VgdPlainSymbol(w, 1, 0, 30, 0, 9);
             VgdConnector(w, 0, 2, 2);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             const std::vector<KDObject*> all = VgdWalk(&d);
             ASSERT_EQ(all.size(), 3u);
             // The dropped symbol leaves no gap in the loaded list, so chunk 2 is found at place 1
             // here.
             auto* c = static_cast<KDConnector*>(all[2]);
             EXPECT_EQ(c->pSymbolA, all[0]);
             EXPECT_EQ(c->pSymbolB, all[1]);
         }},
        {"version 4 numbers by stored id; id 1000 of 5 objects stays unattached", 4,
         [](VgdWriter& w) {
             // The symbol carries the stored id 3 and the connector 4. End 3 must find the symbol
             // although it is the first object; end 1000 matches nothing, which leaves that end
             // null and keeps the connector.
             w.StartContainer(0x1500);
             VgdPlainSymbol(w, 1, 0, 10, 0, 3);
             VgdConnector(w, 3, 1000, 2, 4);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             const std::vector<KDObject*> all = VgdWalk(&d);
             ASSERT_EQ(all.size(), 2u);
             auto* c = static_cast<KDConnector*>(all[1]);
             EXPECT_EQ(c->pSymbolA, all[0]);
             EXPECT_EQ(c->pSymbolB, nullptr);
         }},
        {"version 4 legacy text: the float size after the int size wins", 4,
         [](VgdWriter& w) {
             VgdFigureWithText(w, [](VgdWriter& t) {
                 // Both size fields are written, the integer first. The expected 29 half points
                 // are twice 14.5; had the 12 won, the size would be 24.
                 t.WriteString(0x1401, "Hello");
                 t.WriteInt(0x1403, 12);
                 t.WriteFloat(0x1408, 14.5f);
                 t.WriteInt(0x1405, 2);
             });
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             ASSERT_NE(d.pFirstChild, nullptr);
             LRichTextArea* t = d.pFirstChild->pText;
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->GetStringLength(), 5u);
             EXPECT_EQ(t->GetStartState().size, 29);  // half points
             EXPECT_EQ(t->horizontalAlignment, LAlignmentXRight);
         }},
        {"version 4 legacy text: bytes that are no UTF-8 read as the replacement character a save keeps", 4,
         [](VgdWriter& w) {
             VgdFigureWithText(w, [](VgdWriter& t) {
                 // 0x80 is a continuation byte with no lead, and 0xC3 is a lead byte whose
                 // continuation is missing. The last three bytes are a valid character and must
                 // pass unchanged. The literal is split because a hex escape takes in every hex
                 // digit that follows, so B and C would become part of it.
                 t.WriteString(0x1401, "A\x80" "B\xC3" "C\xE2\x82\xAC");
                 t.WriteString(0x1402, "F\xFF");
             });
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             ASSERT_NE(d.pFirstChild, nullptr);
             const LRichTextArea* t = d.pFirstChild->pText;
             ASSERT_NE(t, nullptr);
             // Each bad byte becomes one U+FFFD, the three bytes EF BF BD, and the letters around
             // it survive. The font name follows the same rule as the text.
             EXPECT_STREQ(t->text.text.GetBuffer(), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD" "C\xE2\x82\xAC");
             EXPECT_STREQ(t->text.GetFontInTable(t->GetStartState().font), "F\xEF\xBF\xBD");
         }},
        {"version 2 legacy text: the size the font system gives the whole points", 2,
         [](VgdWriter& w) {
             w.StartContainer(0x1500);
             // Three objects, each with a different way to give a size: 14.5 only as a float, 24
             // only as an integer, and 0 standing for no size field at all.
             for (float size : {14.5f, 24.0f, 0.0f}) {
                 w.StartContainer(0x1500);
                 w.StartContainer(0x1540);
                 VgdFigure(w, 0, 0);
                 w.EndContainer(0x1540);
                 w.StartContainer(0x1400);
                 w.WriteString(0x1401, "Hi");
                 w.WriteString(0x1402, "Sans");
                 if (size == 24.0f) w.WriteInt(0x1403, 24);
                 if (size == 14.5f) w.WriteFloat(0x1408, size);
                 w.WriteInt(0x1404, 1);
                 w.EndContainer(0x1400);
                 w.EndContainer(0x1500);
             }
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             const std::vector<KDObject*> all = VgdWalk(&d);
             ASSERT_EQ(all.size(), 3u);
             // In this version the fraction is dropped: 14.5 becomes 14 points, thus 28 half
             // points, where version 4 keeps the half point.
             const int halfPoints[] = {28, 48, 24};  // 14 points, 24 points, the default 12 points
             for (int i = 0; i < 3; ++i) {
                 ASSERT_NE(all[i]->pText, nullptr);
                 EXPECT_EQ(all[i]->pText->GetStartState().size, halfPoints[i]) << i;
                 EXPECT_EQ(all[i]->pText->GetStartState().bold, 1) << i;
             }
         }},
        {"version 9 is read as 5 once the question is answered", 9,
         [](VgdWriter& w) {
             // The body has the same form as in the version 5 cases; only the version given to the
             // stream differs.
             w.StartContainer(0x1500);
             VgdPlainSymbol(w, 1, 0, 10, 0, 0);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) { EXPECT_EQ(VgdWalk(&d).size(), 1u); }},
        {"a guide with 0x2113 false is not created, one without 0x2113 is", 5,
         [](VgdWriter& w) {
             // The first guide is complete but switched off by 0x2113. The second writes only a
             // position, so its direction and its active state show the defaults. The positions 10
             // and 20 tell which of the two was created.
             w.StartContainer(0x2100);
             w.StartContainer(0x2110);
             w.WriteBool(0x2111, true);
             w.WriteFloat(0x2112, 10);
             w.WriteBool(0x2113, false);
             w.EndContainer(0x2110);
             w.StartContainer(0x2110);
             w.WriteFloat(0x2112, 20);
             w.EndContainer(0x2110);
             w.EndContainer(0x2100);
         },
         [](KDDocumentManager&, KDDocumentView& v) {
             ASSERT_EQ(v.guides.GetCount(), 1u);
             EXPECT_EQ(v.guides.head->fPosition, 20.0f);
             EXPECT_FALSE(v.guides.head->bHorizontal);
             EXPECT_TRUE(v.guides.head->bActive);
         }},
        {"half-size below 0.1 is raised; a rotation off the unit circle is ignored", 5,
         [](VgdWriter& w) {
             w.StartContainer(0x1500);
             // Only the half-size below the limit changes: 0.05 becomes 0.1 while 3.0 stays. The
             // rotation 0.8, 0.7 has squares adding up to 1.13, so it is ignored and the cosine
             // remains 1.
             VgdObject(w, 0x1540, [](VgdWriter& k) {
                 VgdFigure(k, 0, 0, 0.05f, 3.0f);
                 k.WriteFloat(0x1514, 0.8f);
                 k.WriteFloat(0x1515, 0.7f);
             });
             // 0.64 and 0.36 add up to 1, so this rotation is taken. The object writes no other
             // figure fields, which shows that they may be absent.
             VgdObject(w, 0x1540, [](VgdWriter& k) {
                 k.WriteFloat(0x1514, 0.8f);
                 k.WriteFloat(0x1515, 0.6f);
             });
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             const std::vector<KDObject*> all = VgdWalk(&d);
             ASSERT_EQ(all.size(), 2u);
             auto* a = static_cast<KDFigure*>(all[0]);
             EXPECT_EQ(a->vHalfSize.x, 0.1f);
             EXPECT_EQ(a->vHalfSize.y, 3.0f);
             EXPECT_EQ(a->rRotation.c, 1.0f);
             EXPECT_EQ(static_cast<KDFigure*>(all[1])->rRotation.s, 0.6f);
         }},
        {"a brush whose first child is a stop list gives no brush", 5,
         [](VgdWriter& w) {
             w.StartContainer(0x1500);
             w.StartContainer(0x1500);
             w.StartContainer(0x1540);
             w.EndContainer(0x1540);
             // The first child decides: 0x1200 comes before 0x1110, and the 0x1110 that follows
             // does not make up for it. The object itself must still load, only without a fill.
             w.StartContainer(0x1100);
             w.StartContainer(0x1200);
             w.EndContainer(0x1200);
             w.StartContainer(0x1110);
             w.EndContainer(0x1110);
             w.EndContainer(0x1100);
             w.EndContainer(0x1500);
             w.EndContainer(0x1500);
         },
         [](KDDocumentManager& d, KDDocumentView&) {
             ASSERT_NE(d.pFirstChild, nullptr);
             EXPECT_EQ(d.pFirstChild->pFillBrush, nullptr);
         }},
    };
    for (const Case& c : cases) {
        // The trace puts the case's name into each failure message. A failed ASSERT inside a check
        // leaves only that check, so later cases still run, whereas a failed load below ends the
        // whole test.
        SCOPED_TRACE(c.name);
        KDDocumentManager doc;
        KDDocumentView view;
        ASSERT_TRUE(Load(VgdStream(c.fill, c.version), doc, &view));
        c.check(doc, view);
    }
}

// A version later than the known ones is put to the caller as a question. Three outcomes are
// covered: a refusal, no one to ask, and a current file that needs no question.
TEST_F(SchemaRules, LaterVersionAsksAndCanBeDeclined)
{
    const std::string p = WriteFile("later.vgd", VgdStream(
                                                     [](VgdWriter& w) {
                                                         w.StartContainer(0x1500);
                                                         VgdPlainSymbol(w, 1, 0, 0, 0);
                                                         w.EndContainer(0x1500);
                                                     },
                                                     9));
    KDDocumentManager declined;
    VgdQuestion no(false);
    EXPECT_FALSE(KDLoadDocumentFile(p.c_str(), &declined, nullptr, &no));
    // The question must come exactly once and carry the file's own version, and a refusal must
    // leave the document empty.
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(no.version, 9);
    EXPECT_EQ(declined.pFirstChild, nullptr);
    KDDocumentManager unasked;
    // With no question object there is nobody to agree, so the load fails just as if the answer
    // had been no.
    EXPECT_FALSE(KDLoadDocumentFile(p.c_str(), &unasked, nullptr, nullptr));

    // No version is passed here, so the stream gets the default one. The prepared answer is no, so
    // a question asked by mistake would make the load fail as well.
    const std::string current = WriteFile("current.vgd", VgdStream([](VgdWriter&) {}));
    KDDocumentManager doc;
    VgdQuestion never(false);
    EXPECT_TRUE(KDLoadDocumentFile(current.c_str(), &doc, nullptr, &never));
    EXPECT_EQ(never.asked, 0);
}

TEST_F(SchemaRules, NonDocumentsAreRefused)
{
    // Three kinds of wrong content: no bytes at all, plain text, and a stream made by the document
    // writer itself but opened with a different application number.
    const std::vector<std::vector<unsigned char>> bad = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c'},
        [] {
            LSizedArray<unsigned char> bytes;
            {
                LOutputStreamByteArray stream(bytes);
                VgdWriter w;
                // This must be an EXPECT, since the lambda returns a vector and ASSERT works only
                // in functions returning void. Closing the writer and leaving the scope both come
                // before the bytes are copied.
                EXPECT_TRUE(w.Open(stream, 11, 5));  // another application
                w.Close();
            }
            return std::vector<unsigned char>(bytes.data, bytes.data + bytes.size);
        }(),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        KDDocumentManager doc;
        EXPECT_FALSE(Load(bad[i], doc));
    }
    KDDocumentManager doc;
    // Unlike the cases above, this file does not exist, so the failure is in opening it rather
    // than in its content.
    EXPECT_FALSE(KDLoadDocumentFile(Path("missing.vgd").c_str(), &doc, nullptr, nullptr));
}

// An image symbol whose number names no image, or that has none, saves with no number and
// opens again as it was read: a save keeps every object that an open showed.
TEST_F(SchemaRules, ImageSymbolsWithoutImagesSaveAndOpenAsTheyWereRead)
{
    KDDocumentManager doc;
    KDDocumentView view;
    ASSERT_TRUE(Load(VgdStream([](VgdWriter& w) {
                         // With a single image only number 0 is valid; 7 is out of range and -1
                         // stands for none. The valid one sits between the others, so a mix-up of
                         // the order would show in the checks after reopening.
                         VgdImages(w, 1);
                         w.StartContainer(0x1500);
                         VgdImageSymbol(w, 7);
                         VgdImageSymbol(w, 0);
                         VgdImageSymbol(w, -1);
                         w.EndContainer(0x1500);
                     }),
                     doc, &view));
    ASSERT_EQ(VgdWalk(&doc).size(), 3u);
    KDDocumentManager again;
    KDDocumentView againView;
    std::vector<unsigned char> first, second;
    // The helper's own fatal failures would only return from the helper. This wrapper ends the
    // test too, so that the checks below do not run on a half-filled document.
    ASSERT_NO_FATAL_FAILURE(SaveOpenSave(doc, view, again, againView, first, second));
    const std::vector<KDObject*> all = VgdWalk(&again);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->GetImageInstance()->pResource, nullptr);
    EXPECT_NE(all[1]->GetImageInstance()->pResource, nullptr);
    EXPECT_EQ(all[2]->GetImageInstance()->pResource, nullptr);
    EXPECT_TRUE(first == second);
}

namespace {

// One way to format an empty text. The function is applied to a new text, and the test then
// compares the format before the save with the one after reopening.
struct EmptyTextFormat {
    const char* name;
    std::function<void(LRichTextArea&)> apply;
};

}  // namespace

// A text without characters keeps the format it was given (the one typing into it takes, or a
// text style applied to a shape without text) through a save and an open.
TEST_F(SchemaRules, EmptyTextsKeepTheirFormatThroughSaveAndOpen)
{
    // Each call covers the range from 0 to the end, which in an empty text holds no characters, so
    // the format has nothing to attach to but the text itself. The cases include sizes as small as
    // 1 and a font name that is not printable.
    const EmptyTextFormat cases[] = {
        {"font", [](LRichTextArea& t) { t.SetFontName("Liberation Mono", 0, LRichTextArea::kEnd); }},
        {"size", [](LRichTextArea& t) { t.SetFontSize(20, 0, LRichTextArea::kEnd); }},
        {"one point", [](LRichTextArea& t) { t.SetFontSize(1, 0, LRichTextArea::kEnd); }},
        {"bold, italic, underline",
         [](LRichTextArea& t) {
             t.SetBold(true, 0, LRichTextArea::kEnd);
             t.SetItalic(true, 0, LRichTextArea::kEnd);
             t.SetUnderline(true, 0, LRichTextArea::kEnd);
         }},
        {"colour", [](LRichTextArea& t) { t.SetColor(LGuiColor(0xC800, 0x1400, 0x0A00), 0, LRichTextArea::kEnd); }},
        {"a font name of a control character",
         [](LRichTextArea& t) {
             t.SetFontName("\x01", 0, LRichTextArea::kEnd);
             t.SetFontSize(7, 0, LRichTextArea::kEnd);
         }},
    };
    for (const EmptyTextFormat& c : cases) {
        SCOPED_TRACE(c.name);
        KDDocumentManager doc;
        KDDocumentView view;
        ASSERT_TRUE(Load(VgdStream([](VgdWriter& w) {
                             w.StartContainer(0x1500);
                             VgdPlainSymbol(w, 1, 0, 5, 5);
                             w.EndContainer(0x1500);
                         }),
                         doc, &view));
        ASSERT_NE(doc.pFirstChild, nullptr);
        // Whatever text the symbol was loaded with is replaced by a new empty one, so the case
        // starts from the text's own defaults. Deleting a null pointer does nothing, so a symbol
        // without text is fine here.
        delete doc.pFirstChild->pText;
        doc.pFirstChild->pText = new LRichTextArea;
        c.apply(*doc.pFirstChild->pText);
        // The expected values are read back from the text before saving, not repeated from the
        // case, so fields that a case leaves alone are checked too.
        const LFormattedTextStateIndependent given = doc.pFirstChild->pText->GetStateIndependent(0);

        KDDocumentManager again;
        KDDocumentView againView;
        std::vector<unsigned char> first, second;
        ASSERT_NO_FATAL_FAILURE(SaveOpenSave(doc, view, again, againView, first, second));
        ASSERT_NE(again.pFirstChild, nullptr);
        ASSERT_NE(again.pFirstChild->pText, nullptr);
        EXPECT_EQ(again.pFirstChild->pText->GetStringLength(), 0u);
        const LFormattedTextStateIndependent read = again.pFirstChild->pText->GetStateIndependent(0);
        EXPECT_STREQ(read.fontName, given.fontName);
        EXPECT_EQ(read.size, given.size);
        EXPECT_EQ(read.bold, given.bold);
        EXPECT_EQ(read.italic, given.italic);
        EXPECT_EQ(read.underline, given.underline);
        // Only the high byte of each 16-bit channel is compared. For the colour case these are
        // 200, 20 and 10; a difference in the low byte does not count.
        EXPECT_EQ(read.color.red >> 8, given.color.red >> 8);
        EXPECT_EQ(read.color.green >> 8, given.color.green >> 8);
        EXPECT_EQ(read.color.blue >> 8, given.color.blue >> 8);
        EXPECT_TRUE(first == second);
    }
}

// A text whose file gives a format twice at one place (its default, then its own) opens as the
// format in force there, and its saves stop growing.
TEST_F(SchemaRules, TextsGivingAFormatTwiceAtOnePlaceSaveTheSameBytesTwice)
{
    // At place 0 the link is first switched off and then on, so it must be on. At place 4
    // underline and colour are each given twice with the same value. At place 9 bold goes on and
    // off again, and the size becomes 30 half points. The later command is the one in force each
    // time.
    const char* rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}{\\colortbl \\red0\\green0\\blue200;"
                      "\\red0\\green0\\blue0;}{\\hltbl{http://a.example;}}\\f0\\fs24\\cf0\\ul1\\hl-1\\hl0 link"
                      "\\hl-1\\ul0\\cf1\\ul0\\cf1  rest\\b1\\b0\\fs30 end}";
    KDDocumentManager doc;
    KDDocumentView view;
    ASSERT_TRUE(Load(VgdStream([&](VgdWriter& w) {
                         VgdFigureWithText(w, [&](VgdWriter& t) { t.WriteString(0x1401, rtf); });
                     }),
                     doc, &view));
    ASSERT_NE(doc.pFirstChild, nullptr);
    const LRichTextArea* text = doc.pFirstChild->pText;
    ASSERT_NE(text, nullptr);
    // One space after a control word only ends that word and is not text. That leaves "link" at 0
    // to 3, " rest" with its own space at 4 to 8 and "end" at 9 to 11: 12 characters.
    ASSERT_EQ(text->GetStringLength(), 12u);
    // The format in force at a place, from the commands.
    auto inForce = [&](uint64_t at, int32_t type) {
        // INT32_MIN stands for no command of this type up to the place, so it cannot be mistaken
        // for the -1 that means no link.
        int32_t value = INT32_MIN;
        // The commands are ordered by position, so the walk can stop at the first one beyond the
        // place. Each match overwrites the one before it, which makes the last command win, also
        // among several at one position.
        for (const LTextFormatCommand* c = text->text.commands.head; c && c->position <= at; c = c->next)
            if (c->type == type) value = c->value;
        return value;
    };
    EXPECT_STREQ(text->text.GetHyperlinkInTable(inForce(0, LTextFormatHyperlink)), "http://a.example");
    EXPECT_EQ(inForce(0, LTextFormatUnderline), 1);
    // Place 6 lies within " rest", after the link and underline have ended; place 10 lies within
    // "end".
    EXPECT_EQ(inForce(6, LTextFormatHyperlink), -1);
    EXPECT_EQ(inForce(6, LTextFormatUnderline), 0);
    EXPECT_EQ(inForce(10, LTextFormatBold), 0);
    EXPECT_EQ(inForce(10, LTextFormatSize), 30);
    // No two commands of one type stand at one place.
    for (const LTextFormatCommand* c = text->text.commands.head; c; c = c->next)
        for (const LTextFormatCommand* later = c->next; later && later->position == c->position; later = later->next)
            EXPECT_NE(later->type, c->type) << "at " << c->position;

    KDDocumentManager again;
    KDDocumentView againView;
    std::vector<unsigned char> first, second;
    ASSERT_NO_FATAL_FAILURE(SaveOpenSave(doc, view, again, againView, first, second));
    // Equal bytes show that the first save already holds the settled form, so saving again adds no
    // further commands.
    EXPECT_TRUE(first == second);
}

// What the round-trip fuzzers found: each document saves, opens and saves again the same bytes,
// and each clipboard's paste copies, pastes and copies again the same bytes.
TEST_F(SchemaRules, KeptFuzzInputsPassTwiceAsTheyPassOnce)
{
    VgdVariantRecord variants("VELLUMGRAPHAddanchorsonVELLUMGRAPHOnepagepdfon");
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/tests/data/fuzz";
    int documents = 0, clipboards = 0;
    // The order in which the folder is listed is not specified, so each input has to pass by
    // itself and the trace names the file that failed.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 looks only at the start of the name, so this is a prefix test. The
        // two prefixes cannot both match, and files with neither are skipped.
        const bool document = name.rfind("roundtrip-", 0) == 0, clipboard = name.rfind("pasteroundtrip-", 0) == 0;
        if (!document && !clipboard) continue;
        SCOPED_TRACE(name);
        // The conditional picks one of the two counters itself, not a copy, so the increment
        // reaches the right one.
        ++(document ? documents : clipboards);
        const std::vector<unsigned char> data = ReadFile(entry.path().string());
        std::vector<unsigned char> first, second;
        std::string why;
        EXPECT_TRUE(document ? vgfuzz::VgdRoundTripHolds(data.data(), data.size(), why, first, second)
                             : vgfuzz::VgdPasteRoundTripHolds(data.data(), data.size(), why, first, second))
            << why;
    }
    // The minimum counts keep the test from passing with nothing done, for example when the folder
    // is empty or the files have been renamed. Adding inputs does not require a change here.
    EXPECT_GE(documents, 4);
    EXPECT_GE(clipboards, 1);
}
