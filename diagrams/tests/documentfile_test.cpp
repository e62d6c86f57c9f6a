// Saving and loading whole documents: round trips, byte-stable re-saves, safe saves and
// hostile streams.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <set>

#include "brush.h"
#include "connector.h"
#include "imagesymbol.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "symbol_helper.h"
#include "symbollib.h"
#include "textsymbol.h"
#include "vgdtest.h"
#include "variant_record.h"
#include "vgdcompare.h"

namespace {

// The document creates the resource and counts it in lstImages, so nothing is deleted here. The
// fill covers whole rows, padding included, with a fixed pattern that wraps at 256 (byte 37 is 259
// - 256 = 3). Equal calls thus give equal pixels, which the byte comparisons need.
KDImageResource* AddImage(KDDocumentManager& doc, int w, int h)
{
    KDImageResource* image = doc.CreateImageResource();
    image->AllocateNewBuffer(LImageFormat(B8G8R8, w, h, false));
    uint8_t* p = image->GetData();
    for (uint64_t i = 0; i < image->rowBytes * uint64_t(h); ++i) p[i] = uint8_t(i * 7);
    return image;
}

KDSymbol* CatalogueSymbol(float x, float y)
{
    KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
    s->vPosition = Vec2<float>(x, y);
    s->SetHalfSize(Vec2<float>(4, 3));
    return s;
}

// Sets by hand what holding a picture means: the pointer, the held flag and one more use on the
// resource. The three belong together, since ExpectSameDocument compares nUseCount with the count
// that loading arrives at.
KDImageSymbol* ImageSymbol(KDImageResource* image, float x)
{
    auto* s = new KDImageSymbol;
    s->vPosition = Vec2<float>(x, 50);
    s->imgInstance.pResource = image;
    s->imgInstance.bHeld = true;
    ++image->nUseCount;
    return s;
}


// A group of the objects, its frame around them.
KDSymbolHelperGroup* Group(std::vector<KDObject*> children)
{
    auto* g = new KDSymbolHelperGroup;
    // The children go in before Init, which has to find them to set the frame around them.
    g->InsertChildren(children.data(), unsigned(children.size()), nullptr);
    g->Init();
    return g;
}

// A placed drawing of one rectangle.
KDVectorImageSymbol* VectorPicture()
{
    auto* vector = new KDVectorImageSymbol;
    const char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\">"
                       "<rect x=\"1\" y=\"1\" width=\"6\" height=\"4\" fill=\"#123456\"/></svg>";
    // sizeof counts the terminating zero of the literal, which is not part of the SVG text, hence
    // the - 1.
    LInputStreamBuffer stream(svg, sizeof svg - 1);
    LProcessInterfaceVoid job;
    (void)LVectorImageLoadSVG(job, stream, vector->vecImage, 96);
    return vector;
}

KDGradientBrush* Gradient(bool linear)
{
    KDGradientBrush* b = linear ? static_cast<KDGradientBrush*>(new KDLinearGradientBrush)
                                : static_cast<KDGradientBrush*>(new KDRadialGradientBrush);
    b->geometry[0] = -1;
    b->geometry[3] = 0.25f;
    // Five stops at 0, 0.25, 0.5, 0.75 and 1, with red from 0 to 0xC000 and alpha from 200 to 204.
    // No two stops are alike, so a lost or swapped stop shows up in ExpectSameBrush.
    for (int i = 0; i < 5; ++i) b->AppendStop(float(i) / 4, LGuiColorAlpha(uint16_t(i * 0x3000), 0x1200, 0xFF00, uint8_t(200 + i)));
    return b;
}

// Every object kind built so far, nested groups, styles, connectors of all kinds with texts,
// shared images.
void BuildRich(KDDocumentManager& doc, KDDocumentView& view, bool withTexts)
{
    doc.SetPaperSize(9);
    doc.fBleed = 7.5f;
    doc.fScale = 0.5f;
    doc.bAllLineJumps = true;
    KDImageResource* a = AddImage(doc, 3, 2);
    KDImageResource* b = AddImage(doc, 5, 4);

    KDSymbol* s1 = CatalogueSymbol(10, 10);
    s1->pFillBrush = Gradient(true);
    KDSymbol* s2 = CatalogueSymbol(40, 10);
    s2->pFillBrush = Gradient(false);
    (void)s2->SetRotation(Rot2<float>(0.6f, 0.8f));
    s2->bLocked = true;
    KDSymbol* s3 = CatalogueSymbol(70, 10);
    s3->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x1100, 0x2200, 0x3300, 0x44));
    // Nine anchors make index 8 valid on this symbol. The connectors below use that index whenever
    // they end at s3.
    s3->SetAnchors(kKDAnchorSet9, 9);
    KDObject* top[] = {s1, s2, s3};
    doc.Append(top, 3, nullptr);

    // Three groups nested in one another, with a picture in the innermost and in the outermost.
    // Image a is used again by a top-level symbol further down, so its use count of 2 spans
    // different depths.
    KDSymbolHelperGroup* inner = Group({CatalogueSymbol(100, 100), ImageSymbol(a, 110)});
    KDSymbolHelperGroup* middle = Group({inner, CatalogueSymbol(130, 120)});
    KDSymbolHelperGroup* outer = Group({middle, ImageSymbol(b, 160)});
    KDObject* g = outer;
    doc.Append(&g, 1, nullptr);
    KDObject* shared = ImageSymbol(a, 200);
    doc.Append(&shared, 1, nullptr);

    auto* text = new KDTextSymbol;
    text->vPosition = Vec2<float>(5, 80);
    text->pText = new LRichTextArea;
    text->pText->AlterText(0, 0, "Bold italic plain");
    text->pText->SetBold(true, 0, 4);
    text->pText->SetItalic(true, 5, 11);
    text->pText->horizontalAlignment = LAlignmentXLeft;
    KDObject* t = text;
    doc.Append(&t, 1, nullptr);

    // The remainders spread the properties over the 29 kinds, so that they occur in many
    // combinations. Kind 15, for example, starts at s1, ends at the grouped child, has arrow 15
    // and line jumps, and uses dash 3.
    for (int kind = 1; kind <= 29; ++kind) {
        auto* c = new KDConnector;
        c->SetConnectorType(kind);
        // A curve needs four points, its two ends and two between them. The other kinds are given
        // a start and an end.
        c->arPoints.SetSize(kind == kKDConnectorCurve ? 4 : 2);
        for (uint64_t i = 0; i < c->arPoints.size; ++i) c->arPoints[i] = Vec2<float>(float(kind), float(i * 5));
        c->pSymbolA = kind % 2 ? s1 : s2;
        // When kind is divisible by 3 the connector ends at a shape inside the innermost group, at
        // anchor 0. This makes connections cross group borders, and they must be found again after
        // loading.
        c->pSymbolB = kind % 3 ? s3 : static_cast<KDSymbol*>(inner->pFirstChild);
        c->nAnchorB = kind % 3 ? 8 : 0;
        c->nArrowA = KDArrowType(kind % 20);
        c->fArrowSizeB = 2.5f;
        c->bRouteAdjusted = kind % 4 == 0;
        c->bLineJumps = kind % 5 == 0;
        c->pStroke = new KDStroke;
        c->pStroke->nDash = kind % 6;
        c->pStroke->fWidth = 0.5f * float(kind);
        if (kind == 7) c->pStroke->pBrush = Gradient(true);
        KDObject* co = c;
        doc.Append(&co, 1, nullptr);
        // Kinds 7, 14, 21 and 28 get two labels each, at anchors 0 and 2. Connector and label are
        // both in the document before AttachText links them.
        if (withTexts && kind % 7 == 0) {
            for (unsigned anchor = 0; anchor < 2; ++anchor) {
                auto* label = new KDTextSymbol;
                label->vPosition = Vec2<float>(float(kind), 90 + float(anchor));
                KDObject* lo = label;
                doc.Append(&lo, 1, nullptr);
                doc.AttachText(c, label, anchor * 2);
            }
        }
    }
    // Each guide is put in front of the former head, so the list reads 25, 12.5, 0. The inactive
    // guide is therefore the first one, and tests below rely on finding it there.
    for (int i = 0; i < 3; ++i) {
        auto* guide = new KDGuide;
        guide->bHorizontal = i == 1;
        guide->fPosition = 12.5f * float(i);
        guide->bActive = i != 2;
        guide->next = view.guides.head;
        view.guides.head = guide;
    }
}

// The same characters with the same resolved format at every byte.
void ExpectSameText(const LRichTextArea* a, const LRichTextArea* b)
{
    // A text may be absent, but then on both sides. After this check, testing a alone is enough to
    // protect both pointers. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    ASSERT_EQ(a->GetStringLength(), b->GetStringLength());
    EXPECT_EQ(a->text.text.GetLength() ? std::string(a->text.text.GetBuffer()) : "",
              b->text.text.GetLength() ? std::string(b->text.text.GetBuffer()) : "");
    // Comparing the resolved format at each byte, not the command lists, lets two texts match when
    // their runs are divided differently. Colours are compared by the high byte of each channel,
    // so 0x1234 and 0x12FF count as equal.
    for (uint64_t pos = 0; pos < a->GetStringLength(); ++pos) {
        const LFormattedTextStateIndependent x = a->GetStateIndependent(pos), y = b->GetStateIndependent(pos);
        EXPECT_STREQ(x.fontName, y.fontName);
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.bold, y.bold) << pos;
        EXPECT_EQ(x.italic, y.italic) << pos;
        EXPECT_EQ(x.underline, y.underline);
        EXPECT_EQ(x.color.red >> 8, y.color.red >> 8) << pos;
        EXPECT_EQ(x.color.green >> 8, y.color.green >> 8) << pos;
        EXPECT_EQ(x.color.blue >> 8, y.color.blue >> 8) << pos;
        EXPECT_STREQ(x.hyperlinkURL, y.hyperlinkURL) << pos;
    }
    EXPECT_EQ(a->horizontalAlignment, b->horizontalAlignment);
    EXPECT_EQ(a->verticalAlignment, b->verticalAlignment);
}

void ExpectSameBrush(const KDBrush* a, const KDBrush* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    // The type has to match before the casts below, which pick the class for both brushes from a
    // alone.
    ASSERT_EQ(a->GetBrushType(), b->GetBrushType());
    if (a->GetBrushType() == kKDBrushSolid) {
        const auto& x = static_cast<const KDSolidBrush*>(a)->colour;
        const auto& y = static_cast<const KDSolidBrush*>(b)->colour;
        EXPECT_EQ(x.red, y.red);
        EXPECT_EQ(x.green, y.green);
        EXPECT_EQ(x.blue, y.blue);
        EXPECT_EQ(x.alpha, y.alpha);
        return;
    }
    const auto* x = static_cast<const KDGradientBrush*>(a);
    const auto* y = static_cast<const KDGradientBrush*>(b);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(x->geometry[i], y->geometry[i]);
    const KDGradientStop* p = x->lstStops.head;
    const KDGradientStop* q = y->lstStops.head;
    // The loop stops at the end of the shorter list. The check after it then fails if the other
    // list still has stops, for example five against four.
    for (; p && q; p = p->next, q = q->next) {
        EXPECT_EQ(p->position, q->position);
        EXPECT_EQ(p->colour.red, q->colour.red);
        EXPECT_EQ(p->colour.green, q->colour.green);
        EXPECT_EQ(p->colour.blue, q->colour.blue);
        EXPECT_EQ(p->colour.alpha, q->colour.alpha);
    }
    EXPECT_EQ(p == nullptr, q == nullptr);
}

// Pointers of two documents cannot be compared, so objects are identified by their position in the
// walk. Whatever is not in the walk gives -1, so a missing connection on both sides counts as
// equal.
int IndexOf(const std::vector<KDObject*>& all, const KDObject* o)
{
    auto it = std::find(all.begin(), all.end(), o);
    return it == all.end() ? -1 : int(it - all.begin());
}

}  // namespace

// Object for object: geometry, styles, texts, connections (by walk position), images by size.
void ExpectSameDocument(KDDocumentManager& a, KDDocumentManager& b, bool withPage)
{
    if (withPage) {
        EXPECT_EQ(a.nPaperSize, b.nPaperSize);
        EXPECT_EQ(a.fPageWidth, b.fPageWidth);
        EXPECT_EQ(a.fPageHeight, b.fPageHeight);
        EXPECT_EQ(a.fBleed, b.fBleed);
        EXPECT_EQ(a.fScale, b.fScale);
        EXPECT_EQ(a.bAllLineJumps, b.bAllLineJumps);
        EXPECT_EQ(a.nCatalogueType, b.nCatalogueType);
    }
    const std::vector<KDObject*> x = VgdWalk(&a), y = VgdWalk(&b);
    // Both walks are indexed with the same i below, so a difference in length has to end the
    // comparison here.
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(x[i]->GetObjectType(), y[i]->GetObjectType());
        // Equal parent positions, together with equal walks, mean that the nesting is the same at
        // each depth.
        EXPECT_EQ(IndexOf(x, x[i]->pParent), IndexOf(y, y[i]->pParent));
        EXPECT_EQ(x[i]->bLocked, y[i]->bLocked);
        ExpectSameBrush(x[i]->pFillBrush, y[i]->pFillBrush);
        ASSERT_EQ(x[i]->pStroke == nullptr, y[i]->pStroke == nullptr);
        if (x[i]->pStroke) {
            EXPECT_EQ(x[i]->pStroke->fWidth, y[i]->pStroke->fWidth);
            EXPECT_EQ(x[i]->pStroke->nCap, y[i]->pStroke->nCap);
            EXPECT_EQ(x[i]->pStroke->nJoin, y[i]->pStroke->nJoin);
            EXPECT_EQ(x[i]->pStroke->nDash, y[i]->pStroke->nDash);
            ExpectSameBrush(x[i]->pStroke->pBrush, y[i]->pStroke->pBrush);
        }
        ExpectSameText(x[i]->pText, y[i]->pText);
        // A catalogue's picture kinds are stored as image symbols and read back as plain ones.
        if (x[i]->GetObjectType() == kKDObjectTypeSymbol)
            EXPECT_EQ(static_cast<KDSymbol*>(x[i])->GetFactory(), static_cast<KDSymbol*>(y[i])->GetFactory());
        if (KDIsFigureType(x[i]->GetObjectType())) {
            auto* f = static_cast<KDFigure*>(x[i]);
            auto* g = static_cast<KDFigure*>(y[i]);
            EXPECT_EQ(f->vPosition, g->vPosition);
            EXPECT_EQ(f->vHalfSize, g->vHalfSize);
            EXPECT_EQ(f->rRotation.c, g->rRotation.c);
            EXPECT_EQ(f->rRotation.s, g->rRotation.s);
            EXPECT_EQ(f->bLocked, g->bLocked);
            auto* s = static_cast<KDSymbol*>(x[i]);
            auto* t = static_cast<KDSymbol*>(y[i]);
            // The counts must agree before the loop asks both symbols for the same index.
            ASSERT_EQ(s->GetAnchorCount(), t->GetAnchorCount());
            // As the kind answers them (some kinds place their anchors by their outline).
            for (unsigned k = 0; k < s->GetAnchorCount(); ++k) {
                EXPECT_EQ(s->GetAnchorPosition(k), t->GetAnchorPosition(k)) << "anchor " << k;
                EXPECT_EQ(s->GetAnchorDirection(k), t->GetAnchorDirection(k)) << "anchor " << k;
            }
            // Only some kinds have a link slot. The object types were found equal above, so the
            // slot of y[i] is read without a test of its own.
            if (KDLink** slot = x[i]->GetLinkSlot()) {
                KDLink* l = *slot;
                KDLink* m = *y[i]->GetLinkSlot();
                ASSERT_EQ(l == nullptr, m == nullptr);
                if (l) {
                    EXPECT_EQ(IndexOf(x, l->pConnector), IndexOf(y, m->pConnector));
                    EXPECT_EQ(l->nSceneAnchor, m->nSceneAnchor);
                    EXPECT_EQ(l->vOffset, m->vOffset);
                    // The loaded link must point back to the object that holds it, not merely to a
                    // text that looks the same.
                    EXPECT_EQ(m->pTextSymbol, y[i]);
                }
            }
        }
        if (KDImageInstance* p = x[i]->GetImageInstance()) {
            KDImageInstance* q = y[i]->GetImageInstance();
            ASSERT_NE(q, nullptr);
            ASSERT_EQ(p->pResource == nullptr, q->pResource == nullptr);
        }
        // The block above has established that both sides have a resource or neither has, so the
        // resource of q can be used here without a further check.
        if (KDImageInstance* p = x[i]->GetImageInstance(); p && p->pResource) {
            KDImageInstance* q = y[i]->GetImageInstance();
            EXPECT_EQ(p->pResource->GetWidthPixels(), q->pResource->GetWidthPixels());
            EXPECT_EQ(p->pResource->GetHeightPixels(), q->pResource->GetHeightPixels());
            EXPECT_EQ(p->pResource->nUseCount, q->pResource->nUseCount);
            // Rows are compared one at a time and only over their pixel bytes. The two buffers may
            // then differ in rowBytes, and the padding at the end of a row does not count.
            for (int32_t row = 0; row < p->pResource->GetHeightPixels(); ++row)
                EXPECT_EQ(0, memcmp(p->pResource->GetData() + uint64_t(row) * p->pResource->rowBytes,
                                    q->pResource->GetData() + uint64_t(row) * q->pResource->rowBytes,
                                    p->pResource->GetRowPixelBytes()));
        }
        if (x[i]->GetObjectType() == kKDObjectTypeConnector) {
            auto* c = static_cast<KDConnector*>(x[i]);
            auto* d = static_cast<KDConnector*>(y[i]);
            EXPECT_EQ(c->nConnectorType, d->nConnectorType);
            EXPECT_EQ(IndexOf(x, c->pSymbolA), IndexOf(y, d->pSymbolA));
            EXPECT_EQ(IndexOf(x, c->pSymbolB), IndexOf(y, d->pSymbolB));
            EXPECT_EQ(c->nAnchorA, d->nAnchorA);
            EXPECT_EQ(c->nAnchorB, d->nAnchorB);
            EXPECT_EQ(c->nArrowA, d->nArrowA);
            EXPECT_EQ(c->nArrowB, d->nArrowB);
            EXPECT_EQ(c->fArrowSizeA, d->fArrowSizeA);
            EXPECT_EQ(c->fArrowSizeB, d->fArrowSizeB);
            EXPECT_EQ(c->bRouteAdjusted, d->bRouteAdjusted);
            EXPECT_EQ(c->bLineJumps, d->bLineJumps);
            ASSERT_EQ(c->arPoints.size, d->arPoints.size);
            for (uint64_t k = 0; k < c->arPoints.size; ++k) EXPECT_EQ(c->arPoints[k], d->arPoints[k]);
            // The labels are collected as positions in a multiset, so the order of the links in
            // the list is free, while a missing or doubled label still fails.
            std::multiset<int> lt, mt;
            for (KDLink* l = c->pFirstLink; l; l = l->pNext) lt.insert(IndexOf(x, l->pTextSymbol));
            for (KDLink* l = d->pFirstLink; l; l = l->pNext) mt.insert(IndexOf(y, l->pTextSymbol));
            EXPECT_EQ(lt, mt);
        }
    }
    // Counts the images themselves, which also finds a resource that no object uses.
    EXPECT_EQ(a.lstImages.GetCount(), b.lstImages.GetCount());
}

class DocumentFile : public VgdFiles {
protected:
    // Saved, loaded and compared field by field with what was saved, then saved again: the same
    // bytes. The loaded view is given back for the caller's own checks.
    void ExpectSavedAndReadBackExactly(KDDocumentManager& doc, KDDocumentView* view, KDDocumentView* loadedView)
    {
        // The names are fixed, so a second call in the same test overwrites the files of the
        // first. Both views may be null. A failed ASSERT in here returns to the caller, which has
        // to ask HasFailure if it wants to stop.
        const std::string first = Path("first-of-two.vgd"), again = Path("second-of-two.vgd");
        ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), &doc, view));
        KDDocumentManager loaded;
        ASSERT_TRUE(KDLoadDocumentFile(first.c_str(), &loaded, loadedView, nullptr));
        ExpectSameDocument(doc, loaded);
        ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, loadedView));
        EXPECT_TRUE(ReadFile(first) == ReadFile(again));
    }
};

TEST_F(DocumentFile, RoundTripKeepsEveryObject)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildRich(doc, view, true);
    const std::string p = Path("rich.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(p.c_str(), &doc, &view));

    KDDocumentManager loaded;
    KDDocumentView loadedView;
    ASSERT_TRUE(KDLoadDocumentFile(p.c_str(), &loaded, &loadedView, nullptr));
    ExpectSameDocument(doc, loaded);

    // The inactive guide is dropped, the others come back in order.
    ASSERT_EQ(loadedView.guides.GetCount(), 2u);
    const KDGuide* g = loadedView.guides.head;
    EXPECT_TRUE(g->bHorizontal);
    EXPECT_EQ(g->fPosition, 12.5f);
    EXPECT_EQ(g->next->fPosition, 0.0f);

    // Each group's layout record was rebuilt for its children.
    for (KDObject* o : VgdWalk(&loaded)) {
        // BuildRich makes three groups with two children each, so both counts are 2 at each level
        // of nesting.
        if (o->GetObjectType() != kKDObjectTypeGroup) continue;
        auto* group = static_cast<KDSymbolHelperGroup*>(o);
        EXPECT_EQ(group->nFigureChildren, 2u);
        EXPECT_EQ(group->arChildPosition.size, 2u);
    }
}

TEST_F(DocumentFile, ResaveIsByteForByteIdentical)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildRich(doc, view, false);
    // Two images: they are read back in the file's order.
    ASSERT_EQ(doc.lstImages.GetCount(), 2u);

    const std::string first = Path("first.vgd"), again = Path("again.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), &doc, &view));
    KDDocumentManager loaded;
    KDDocumentView loadedView;
    ASSERT_TRUE(KDLoadDocumentFile(first.c_str(), &loaded, &loadedView, nullptr));
    // Guides dropped on load would differ; keep only the active ones in the original too.
    KDGuide* inactive = view.guides.head;
    view.guides.head = inactive->next;
    inactive->next = nullptr;
    delete inactive;
    // Writes the first file anew, now without the inactive guide. The loaded document came from
    // the earlier version and has the same two guides, so from here the two files should not
    // differ.
    ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), &doc, &view));
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, &loadedView));
    const std::vector<unsigned char> x = ReadFile(first), y = ReadFile(again);
    // Two empty or nearly empty files would be equal as well. The lower bound keeps the comparison
    // from passing on them.
    ASSERT_GT(x.size(), 28u);
    EXPECT_TRUE(x == y);
}

namespace {

// An object's own chunk as a byte array writer gives it.
std::vector<unsigned char> ObjectBytes(const KDObject* object)
{
    // Gives an object a form that can be compared with ==, by writing it alone into a stream in
    // memory. Objects with equal stored fields give equal bytes, whichever way they were read.
    LSizedArray<unsigned char> bytes;
    LOutputStreamByteArray stream(bytes);
    LSDFWriter<LOutputStreamByteArray> writer;
    if (!writer.Open(stream, kKDStreamApplicationId, kKDStreamVersion)) return {};
    KDWriteObject(writer, object);
    (void)writer.Close();
    // The bytes are copied out after Close has ended the stream, since the array itself goes away
    // with this function.
    return std::vector<unsigned char>(bytes.data, bytes.data + bytes.size);
}

}  // namespace

// A file read into memory at once loads each top-level object as reading it from the file
// stream field by field does (the whole file saved again: ResaveIsByteForByteIdentical).
TEST_F(DocumentFile, AFileReadAtOnceLoadsAsItsStreamReads)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildRich(doc, view, true);
    const std::string p = Path("rich.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(p.c_str(), &doc, &view));

    std::vector<std::vector<unsigned char>> streamed;
    {
        LInputStreamFile file;
        ASSERT_TRUE(file.Open(p.c_str(), 3000));
        LSDFReader<LInputStreamFile> reader;
        ASSERT_TRUE(reader.Open(file, kKDStreamApplicationId));
        for (LSDFReaderChunkIterator<LInputStreamFile> it(reader); it.IsValid(); it.Next()) {
            // The id 0x1500 is used twice: for the container that lists the objects and for the
            // container around each object. The outer loop finds the list, the inner one its
            // entries.
            if (it.chunk.id != 0x1500) continue;
            for (LSDFReaderChunkIterator<LInputStreamFile> o(reader, it.chunk); o.IsValid(); o.Next()) {
                if (o.chunk.id != 0x1500) continue;
                // Read without a document, the object belongs to this loop, which deletes it once
                // its bytes are taken.
                KDObject* object = KDReadObject(reader, o.chunk, static_cast<unsigned long*>(nullptr));
                ASSERT_NE(object, nullptr);
                // A connector's ends are ids until the document resolves them.
                if (object->GetObjectType() != kKDObjectTypeConnector) streamed.push_back(ObjectBytes(object));
                delete object;
            }
        }
        EXPECT_TRUE(reader.Close());
    }
    KDDocumentManager loaded;
    KDDocumentView loadedView;
    ASSERT_TRUE(KDLoadDocumentFile(p.c_str(), &loaded, &loadedView, nullptr));
    std::vector<std::vector<unsigned char>> read;
    // Walks the top level in order and leaves out connectors, as the streamed side did, so that
    // entry n on both sides is the same object.
    for (const KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling)
        if (o->GetObjectType() != kKDObjectTypeConnector) read.push_back(ObjectBytes(o));
    // Besides connectors and their labels, BuildRich puts six objects at the top level: three
    // symbols, a group, a picture and a text. The bound keeps two empty lists from passing as
    // equal.
    ASSERT_GT(streamed.size(), 3u);
    EXPECT_TRUE(read == streamed);
}

TEST_F(DocumentFile, SaveGoesThroughATemporaryFileAndFailureKeepsTheOld)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildRich(doc, view, true);
    const std::string p = Path("kept.vgd");
    const std::vector<unsigned char> old = {'o', 'l', 'd'};
    WriteFile("kept.vgd", old);

    // A write that falls short: the file size limit stops it part way.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 2000;
    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead, and that is the case under test.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = KDSaveDocumentFile(p.c_str(), &doc, &view);
    // The limit is lifted before the result is checked, so that nothing else the test writes is
    // cut off. The signal handler goes back after it, once no write can run into the limit.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ReadFile(p) == old);

    // A target that cannot be replaced.
    const std::string folder = Path("folder.vgd");
    // A folder already has the target's name, and a file cannot be renamed over a folder.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(KDSaveDocumentFile(folder.c_str(), &doc, &view));
    EXPECT_FALSE(KDSaveDocumentFile(Path("no/such/dir.vgd").c_str(), &doc, &view));

    // No temporary file is left behind, and a good save replaces the old content.
    ASSERT_TRUE(KDSaveDocumentFile(p.c_str(), &doc, &view));
    EXPECT_FALSE(ReadFile(p) == old);
    // The option -A also lists names that start with a dot, so a hidden temporary file would be
    // counted. Each line of the output is one name.
    FILE* ls = popen(("ls -A '" + dir + "'").c_str(), "r");
    ASSERT_NE(ls, nullptr);
    char line[512];
    std::vector<std::string> names;
    while (fgets(line, sizeof(line), ls)) names.push_back(line);
    pclose(ls);
    EXPECT_EQ(names.size(), 2u);  // kept.vgd and folder.vgd
}

// Saves killed at random moments, again and again, over an existing document: the file is the
// old or the new document whole each time, and nothing stays beside it.
TEST_F(DocumentFile, ASaveKilledAnywhereLeavesTheOldOrTheNewFileAndNothingBeside)
{
    // Two documents of about a megabyte, each saved once for its bytes.
    KDDocumentManager first, second;
    KDDocumentView firstView, secondView;
    BuildRich(first, firstView, true);
    BuildRich(second, secondView, false);
    // The seed is the time, so each run of the test kills the saves at other moments.
    std::mt19937 random(unsigned(time(nullptr)));
    // Noise, which no compression shrinks.
    auto noise = [&](KDDocumentManager& doc, int w, int h) {
        // Replaces the regular pattern of AddImage with random bytes. At three bytes a pixel, 640
        // x 500 and 500 x 640 both come to 960,000 bytes, which keeps a save busy long enough to
        // be hit.
        KDImageResource* image = AddImage(doc, w, h);
        for (uint64_t i = 0; i < image->rowBytes * uint64_t(h); ++i) image->GetData()[i] = uint8_t(random());
        return image;
    };
    // Append wants an array of pointers. The temporary vector lives until the end of the
    // statement, which is as long as the call needs it.
    first.Append(std::vector<KDObject*>{ImageSymbol(noise(first, 640, 500), 10)}.data(), 1, nullptr);
    second.Append(std::vector<KDObject*>{ImageSymbol(noise(second, 500, 640), 20)}.data(), 1, nullptr);
    const std::string target = Path("doc.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(Path("second.vgd").c_str(), &second, &secondView));
    const auto started = std::chrono::steady_clock::now();
    // This save does two jobs: it puts the first document at the target and measures how long a
    // save takes, which sets the range of the random delays.
    ASSERT_TRUE(KDSaveDocumentFile(target.c_str(), &first, &firstView));
    const auto saveTime = std::chrono::steady_clock::now() - started;
    const std::vector<unsigned char> firstBytes = ReadFile(target), secondBytes = ReadFile(Path("second.vgd"));
    ASSERT_GT(firstBytes.size(), 500000u);
    ASSERT_NE(firstBytes, secondBytes);
    // The second document's file was needed only for its bytes. It has to go, or beside() would
    // report it as a leftover after each kill.
    ASSERT_EQ(unlink(Path("second.vgd").c_str()), 0);
    auto beside = [&] {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* e = readdir(d))
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0 && strcmp(e->d_name, "doc.vgd") != 0)
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    };

    // The delays reach to one and a half times a save, so kills fall into the first save, around
    // its end and into the next one. A save of 10,000 microseconds gives 10,000 * 3 / 2 + 1 =
    // 15,001. The + 1 keeps the range from being empty.
    const long long span = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 3 / 2 + 1;
    int whole = 0, newer = 0, leftBehind = 0;
    const int kKills = 50;
    for (int i = 0; i < kKills; ++i) {
        // The child sends one byte through this pipe just before it starts saving. The delay is
        // thus counted from there and not from the fork, whose duration varies.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Saves the other document, then this one again, until it is killed.
            close(ready[0]);
            (void)!write(ready[1], "s", 1);
            for (int n = 0;; ++n) {
                // True for n = 0, 2, 4 and so on, so a child starts with the second document and
                // then alternates. Each save therefore changes the bytes at the target, except
                // when the file already holds the second document at the start.
                const bool odd = n % 2 == 0;
                // A failed save ends the child by _exit, which skips the exit handlers and output
                // buffers copied from the parent. The parent then sees a normal exit instead of a
                // signal.
                if (!KDSaveDocumentFile(target.c_str(), odd ? &second : &first, odd ? &secondView : &firstView))
                    _exit(1);
            }
        }
        // The parent gives up its own writing end. If the child dies before it has written, the
        // read below then returns 0 and fails the test instead of waiting forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(useconds_t(std::uniform_int_distribution<long long>(0, span)(random)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Killing a child that has already exited but has not been waited for still succeeds, so
        // only the status tells whether the saves were running until the signal came.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves failed";
        const std::vector<unsigned char> now = ReadFile(target);
        // The whole content is compared, so a file of the right length with a mixture of both
        // documents is caught too.
        const bool isFirst = now == firstBytes, isSecond = now == secondBytes;
        EXPECT_TRUE(isFirst || isSecond) << "kill " << i << ": " << now.size() << " bytes";
        whole += isFirst || isSecond;
        newer += isSecond;
        // Only a kill between naming the new file and renaming it leaves it, whole; the next
        // save removes it.
        const std::vector<std::string> left = beside();
        EXPECT_LE(left.size(), 2u) << "kill " << i;
        leftBehind += !left.empty();
    }
    ASSERT_TRUE(KDSaveDocumentFile(target.c_str(), &first, &firstView));
    EXPECT_EQ(beside(), std::vector<std::string>{}) << "the next save removes what a killed one left";
    // With 50 kills, at most 5 may leave a file beside the target. More would mean that the new
    // file has a visible name for too large a part of the save.
    EXPECT_LE(leftBehind, kKills / 10);
    std::printf("%d kills: %d whole (%d the other document), %d left a file beside it\n", kKills, whole, newer,
                leftBehind);
}

TEST_F(DocumentFile, HostileIdsAreHandled)
{
    // A group at an id near 2^31 whose descendants would run past it; a connector naming it
    // and one naming an id past the table; a text record naming a connector.
    const auto bytes = VgdStream([](VgdWriter& w) {
        w.StartContainer(0x1500);
        VgdObject(
            w, 0x1560,
            [](VgdWriter& k) {
                // The group's id is 0x7FFFFFFE, so its first child comes to 0x7FFFFFFF, the
                // largest signed 32-bit value. The second child would need 0x80000000, which no
                // longer fits.
                VgdBlob(k, 0x1523, [](VgdWriter& n) {
                    VgdPlainSymbol(n, 1, 0, 1, 1);
                    VgdPlainSymbol(n, 1, 0, 2, 2);
                });
                VgdFigure(k, 0, 0);
            },
            0x7FFFFFFE);
        VgdConnector(w, 0x7FFFFFFF, 0x7FFFFFFE, 2, 5, {5, 0x7FFFFFFE, 123456});
        VgdConnector(w, int32_t(0x80000000u), 5, 2, 6, {6});
        w.EndContainer(0x1500);
    });
    KDDocumentManager doc;
    ASSERT_TRUE(Load(bytes, doc));
    const std::vector<KDObject*> all = VgdWalk(&doc);
    // The walk goes into the group first: the group is 0, its children are 1 and 2, and the two
    // connectors are 3 and 4.
    ASSERT_EQ(all.size(), 5u);
    auto* c1 = static_cast<KDConnector*>(all[3]);
    auto* c2 = static_cast<KDConnector*>(all[4]);
    EXPECT_EQ(c1->pSymbolA, all[1]);  // the first child follows the group's id
    EXPECT_EQ(c1->pSymbolB, nullptr);  // the group has no anchor 0
    EXPECT_EQ(c1->pFirstLink, nullptr);  // neither a connector nor a group is a text
    EXPECT_EQ(c2->pSymbolA, nullptr);
    EXPECT_EQ(c2->pSymbolB, nullptr);  // a connector is no symbol
    EXPECT_EQ(c2->pFirstLink, nullptr);
}

TEST_F(DocumentFile, HostileAnchorListsAreHandled)
{
    const auto bytes = VgdStream([](VgdWriter& w) {
        w.StartContainer(0x1500);
        VgdObject(w, 0x1520, [](VgdWriter& k) {
            k.WriteInt(0x1521, 1);
            k.WriteInt(0x1522, 0);
            k.WriteInt(0x1524, 0x7FFFFFFF);
            VgdFigure(k, 0, 0);
            k.StartContainer(0x2300);
            // The record number is also the x position. Records 0 and 1 both claim slot 1, where x
            // = 1 replaces x = 0. Records 2 and 3 name slots outside the four and are dropped, so
            // slot 0 keeps its 0.
            const int32_t indexes[] = {1, 1, 0x7FFFFFFF, -5};
            for (int i = 0; i < 4; ++i) {
                k.StartContainer(0x2300);
                k.WriteFloat(0x2301, float(i));
                k.WriteInt(0x2303, 0x7FFFFFFF);
                k.WriteInt(0x2304, indexes[i]);
                k.EndContainer(0x2300);
            }
            k.EndContainer(0x2300);
        });
        VgdConnector(w, 0, 0, 2);
        w.EndContainer(0x1500);
    });
    KDDocumentManager doc;
    ASSERT_TRUE(Load(bytes, doc));
    ASSERT_NE(doc.pFirstChild, nullptr);
    auto* s = static_cast<KDSymbol*>(doc.pFirstChild);
    ASSERT_EQ(s->GetAnchorCount(), 4u);  // one slot per record, not the stored count
    EXPECT_EQ(s->arAnchors[1].position.x, 1.0f);  // of duplicates the later wins
    EXPECT_EQ(s->arAnchors[0].position.x, 0.0f);
    // The stored direction 0x7FFFFFFF is not kept as it stands, but comes out as the value for any
    // direction.
    EXPECT_EQ(s->arAnchors[1].direction, unsigned(kKDAnchorAny));
}

namespace {

// The length is eight bytes, low byte first, after two bytes of id and two of type. Reading starts
// at the highest byte and shifts: 24 01 followed by zeros, in hex, gives 0x0124, which is 292.
uint64_t ChunkLength(const std::vector<unsigned char>& bytes, size_t at)
{
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i) length = (length << 8) | bytes[at + 4 + size_t(i)];
    return length;
}

bool IsContainer(const std::vector<unsigned char>& bytes, size_t at)
{
    return (bytes[at + 2] | bytes[at + 3] << 8) == kLSDFTypeContainer;
}

// The offset of the first container of the given id among the chunks from at to end, walked
// depth first; end when there is none.
size_t FindContainer(const std::vector<unsigned char>& bytes, uint16_t id, size_t at, size_t end)
{
    while (at + kLSDFChunkHeaderSize <= end) {
        // The end of this chunk is also the start of the next one at the same level, and the limit
        // for a search inside it.
        const size_t next = size_t(at + kLSDFChunkHeaderSize + ChunkLength(bytes, at));
        if (IsContainer(bytes, at)) {
            if ((bytes[at] | bytes[at + 1] << 8) == id) return at;
            // A search that finds nothing returns the end it was given, which is next here. Any
            // other result is a real offset, since a container starts before the end of the chunk
            // around it.
            const size_t inner = FindContainer(bytes, id, at + kLSDFChunkHeaderSize, next);
            if (inner != next) return inner;
        }
        at = next;
    }
    return end;
}

// The stream cut short a little way into the first container of the given id, every chunk
// around the cut stating that it runs on to 2^40 bytes.
std::vector<unsigned char> CutClaimingFarPastTheData(std::vector<unsigned char> bytes, uint16_t id)
{
    const size_t end = bytes.size() - 4;  // the trailer
    const size_t list = FindContainer(bytes, id, kLSDFChunkHeaderSize, end);
    EXPECT_NE(list, end);
    // The cut leaves the list's own header whole and 20 bytes of its content, so the reader enters
    // the list and runs out of data inside it.
    const size_t cut = list + kLSDFChunkHeaderSize + 20;
    const uint64_t far = uint64_t(1) << 40;
    size_t at = kLSDFChunkHeaderSize;  // after the stream header
    while (at + kLSDFChunkHeaderSize <= cut) {
        const size_t payload = at + kLSDFChunkHeaderSize;
        // Follows the path from the outside to the cut. Chunks that end before the cut keep their
        // true length and are stepped over, so they still read as complete.
        if (payload + ChunkLength(bytes, at) <= cut) {  // a chunk ending before the cut
            at = size_t(payload + ChunkLength(bytes, at));
            continue;
        }
        // The length counts from the payload, so a chunk whose payload starts at byte 24 gets 2^40
        // - 24. Each chunk on the path thus ends at the same far offset, and an inner one does not
        // stick out of its container.
        for (int i = 0; i < 8; ++i) bytes[at + 4 + size_t(i)] = uint8_t((far - payload) >> (8 * i));
        // A chunk that is not a container has no chunks inside to follow, so the path ends with
        // it. For a container, the walk goes on at its payload.
        if (!IsContainer(bytes, at)) break;
        at = payload;
    }
    bytes.resize(cut);
    return bytes;
}

}  // namespace

TEST_F(DocumentFile, ListsStatingLengthsFarPastTheDataAreReadAsFarAsTheDataGoes)
{
    const auto symbolWithAnchors = [](VgdWriter& w) {
        VgdObject(w, 0x1520, [](VgdWriter& k) {
            k.WriteInt(0x1521, 1);
            k.WriteInt(0x1522, 0);
            VgdFigure(k, 2, 2);
            k.StartContainer(0x2300);
            for (int i = 0; i < 4; ++i) {
                k.StartContainer(0x2300);
                k.WriteFloat(0x2301, float(i));
                k.WriteInt(0x2304, i);
                k.EndContainer(0x2300);
            }
            k.EndContainer(0x2300);
        });
    };
    // One writer serves two cases: the connector carries both a point list and a list of attached
    // texts, and the id in the table says which of them the cut falls into.
    const auto connector = [](VgdWriter& w) { VgdConnector(w, 0, 0, 4, -1, {0, 0, 0}); };
    const struct {
        uint16_t list;
        std::function<void(VgdWriter&)> last;
    } cases[] = {{0x2300, symbolWithAnchors}, {0x1600, connector}, {0x1700, connector}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const auto whole = VgdStream([&](VgdWriter& w) {
            w.StartContainer(0x1500);
            VgdPlainSymbol(w, 1, 0, 1, 1);
            c.last(w);
            w.EndContainer(0x1500);
        });
        const auto bytes = CutClaimingFarPastTheData(whole, c.list);
        KDDocumentManager doc;
        ASSERT_TRUE(Load(bytes, doc));
        const std::vector<KDObject*> all = VgdWalk(&doc);
        ASSERT_GE(all.size(), 1u);
        // The plain symbol lies before the cut and must be there. The object whose list was cut
        // may be kept or dropped, so one or two objects are both accepted.
        EXPECT_LE(all.size(), 2u);
        EXPECT_EQ(static_cast<KDFigure*>(all[0])->vPosition.x, 1.0f);
    }
}

TEST_F(DocumentFile, DeeplyNestedGroupsLoadWithoutCrash)
{
    // 100,000 groups, each holding the next, built from the inside out: each level is a
    // nested stream with one object container around a group chunk around the blob.
    const std::vector<unsigned char> leaf = VgdStream([](VgdWriter& n) { VgdPlainSymbol(n, 1, 0, 1, 1); });
    const int levels = 100000;
    // Only the bytes in front of each level are kept at first, and everything is joined once at
    // the end. Wrapping the full stream anew for each level would copy megabytes 100,000 times.
    std::vector<std::vector<unsigned char>> prefixes(levels);
    uint64_t n = leaf.size();
    auto header = [](std::vector<unsigned char>& out, uint16_t id, uint16_t type, uint64_t length) {
        out.push_back(uint8_t(id));
        out.push_back(uint8_t(id >> 8));
        out.push_back(uint8_t(type));
        out.push_back(uint8_t(type >> 8));
        for (int i = 0; i < 8; ++i) out.push_back(uint8_t(length >> (8 * i)));
    };
    for (int level = 0; level < levels; ++level) {
        std::vector<unsigned char>& p = prefixes[size_t(level)];
        const unsigned char stream[12] = {'l', 's', 'd', 'f', 1, 0, 10, 0, 0, 0, 5, 0};
        p.assign(stream, stream + 12);
        // With n bytes inside, the blob's length is n. Each container around it adds one header of
        // 12 bytes, hence n + 12, n + 24 and n + 36 from the inside out.
        header(p, 0, 0, n + 36);
        header(p, 0x1500, 0, n + 24);
        header(p, 0x1560, 0, n + 12);
        header(p, 0x1523, 7, n);
        // A level adds 64 bytes: 12 of stream header, four chunk headers of 12 and 4 of trailer.
        // 100,000 levels come to 6.4 million bytes around the leaf.
        n += p.size() + 4;
    }
    std::vector<unsigned char> inner;
    inner.reserve(size_t(n));
    // The last prefix built belongs to the outermost level, so the prefixes are joined from the
    // last to the first. The trailers are all alike and need no order.
    for (int level = levels - 1; level >= 0; --level)
        inner.insert(inner.end(), prefixes[size_t(level)].begin(), prefixes[size_t(level)].end());
    inner.insert(inner.end(), leaf.begin(), leaf.end());
    for (int level = 0; level < levels; ++level) inner.insert(inner.end(), {'l', 's', 'd', 'f'});
    ASSERT_EQ(inner.size(), n);
    const auto bytes = VgdStream([&inner](VgdWriter& w) {
        w.StartContainer(0x1500);
        VgdObject(w, 0x1560, [&inner](VgdWriter& k) {
            k.WriteBlob(0x1523, inner.data(), inner.size());
            VgdFigure(k, 0, 0);
        });
        // This symbol follows the deep group at the top level. Finding it at x = 5 shows that
        // reading goes on after the nesting has been cut off.
        VgdPlainSymbol(w, 1, 0, 5, 5);
        w.EndContainer(0x1500);
    });
    KDDocumentManager doc;
    ASSERT_TRUE(Load(bytes, doc));
    int depth = 0;
    // Follows the first child downwards for as long as it is a group. The loop needs no recursion,
    // which matters if the depth limit ever fails.
    for (KDObject* o = doc.pFirstChild; o && o->GetObjectType() == kKDObjectTypeGroup; o = o->pFirstChild) ++depth;
    EXPECT_LE(depth, kKDMaxGroupDepth);
    ASSERT_NE(doc.pLastChild, nullptr);
    EXPECT_EQ(static_cast<KDFigure*>(doc.pLastChild)->vPosition.x, 5.0f);
}

TEST_F(DocumentFile, ImageIdentifiersNeverCollideAcrossFiles)
{
    auto images = [](int count) {
        return VgdStream([count](VgdWriter& w) {
            KDDocumentManager source;
            w.StartContainer(0x2000);
            for (int i = 0; i < count; ++i) {
                KDImageResource* r = AddImage(source, 1, 1);
                KDWriteImage(w, r);
            }
            w.EndContainer(0x2000);
        });
    };
    // Joining a file's name and a running number would not be enough to tell these pictures apart:
    // b with 12 and b1 with 2 both read b12.
    KDDocumentManager b, b1;
    ASSERT_TRUE(Load(images(12), b, nullptr, "b"));
    ASSERT_TRUE(Load(images(2), b1, nullptr, "b1"));
    std::set<std::string> ids;
    size_t count = 0;
    for (KDDocumentManager* d : {&b, &b1}) {
        for (KDImageResource* r = d->lstImages.head; r; r = r->next) {
            // An empty identifier is checked by itself, because a single one in the set would
            // still count as different from the others.
            EXPECT_NE(r->szId[0], 0);
            ids.insert(r->szId);
            ++count;
        }
    }
    EXPECT_EQ(count, 14u);
    EXPECT_EQ(ids.size(), count);
}

TEST_F(DocumentFile, TruncatedFilesKeepWhatWasComplete)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildRich(doc, view, true);
    const std::string p = Path("whole.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(p.c_str(), &doc, &view));
    const std::vector<unsigned char> whole = ReadFile(p);
    const size_t all = VgdWalk(&doc).size();
    size_t previous = 0;
    // The step is a little over a 97th of the file, so there are at most 97 cuts whatever the
    // size. A file of 9,700 bytes is cut every 101 bytes.
    for (size_t cut = 24; cut < whole.size(); cut += whole.size() / 97 + 1) {
        SCOPED_TRACE(cut);
        KDDocumentManager loaded;
        KDDocumentView loadedView;
        // Loading has to succeed for each prefix, even where the cut falls inside a header or a
        // list. What is lost shows only in the number of objects.
        ASSERT_TRUE(Load(std::vector<unsigned char>(whole.begin(), whole.begin() + long(cut)), loaded, &loadedView));
        const size_t count = VgdWalk(&loaded).size();
        EXPECT_LE(count, all);
        EXPECT_GE(count + 2, previous);  // a longer prefix never loses many objects
        previous = count;
    }
}

namespace {

// A bitmap catalogue kind: an image symbol whose picture belongs to its catalogue entry.
class BitmapSymbol : public KDImageSymbol {
public:
    explicit BitmapSymbol(KDSymbolFactory* factory_) : factory(factory_) {}
    // The symbol answers with its catalogue entry, not with the general image kind. The picture
    // saved in that entry is the one the test below expects to find in the symbol.
    KDSymbolFactory* GetFactory() const override { return factory; }
    bool IsImage() override { return true; }
    KDSymbolFactory* factory;  // not owned
};

// Two bitmap symbols given their pictures within the same second, and a third in a document
// that already has images named after this second, never share an identifier.
TEST_F(DocumentFile, PalettePicturesOfTheSameSecondGetTheirOwnIdentifiers)
{
    KDSymbolFactory* entry = KDSymbolLibrary::GetFactory(33, 8);
    ASSERT_NE(entry, nullptr);
    LImageBuffer picture(LImageFormat(B8G8R8A8, 4, 3, false), true);
    ASSERT_TRUE(picture.IsValid());
    memset(picture.GetData(), 0x5A, size_t(picture.rowBytes) * 3);
    entry->SaveImageBuffer(&picture);

    KDDocumentManager doc;
    char now[32];
    snprintf(now, sizeof now, "%lld", (long long)time(nullptr));
    // Takes the plain number of seconds as an identifier beforehand, so a new picture named after
    // the same second would collide with it.
    KDImageResource* taken = doc.CreateImageResource();
    memcpy(taken->szId, now, strlen(now) + 1);  // as an older file named its picture
    BitmapSymbol a(entry), b(entry), c(entry);
    KDLoadImageBuffer(&doc, &a);
    KDLoadImageBuffer(&doc, &b);
    KDLoadImageBuffer(&doc, &c);
    // The entry belongs to the shared library and outlives this test, so the picture is taken out
    // again. The checks below then also show that the symbols' pictures do not depend on the
    // entry.
    entry->SaveImageBuffer(nullptr);

    std::set<std::string> ids;
    for (BitmapSymbol* s : {&a, &b, &c}) {
        KDImageResource* r = s->imgInstance.pResource;
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(s->imgInstance.bHeld);
        EXPECT_EQ(r->nUseCount, 1);
        EXPECT_EQ(r->widthPixels, 4);
        EXPECT_EQ(r->GetData()[0], 0x5A);
        ids.insert(r->szId);
    }
    ids.insert(taken->szId);
    // Three new identifiers and the one taken beforehand. A set drops duplicates, so a single
    // collision would give 3.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(doc.lstImages.GetCount(), 4u);
    // The symbols are local variables and not part of the document, so their pictures are given
    // back by hand. FreeImageInstance returns what the caller has to delete.
    for (BitmapSymbol* s : {&a, &b, &c}) delete doc.FreeImageInstance(&s->imgInstance);
}

}  // namespace

namespace {

// Values whose decimal forms are not exact.
constexpr float kThird = 1.0f / 3, kTenth = 0.1f;

KDStroke* OddStroke(KDBrush* brush)
{
    auto* s = new KDStroke;
    // Seven thirds has no exact binary or short decimal form. The width returns equal only if the
    // file keeps all its bits.
    s->fWidth = 7 * kThird;
    s->nCap = 2;
    s->nJoin = 1;
    s->nDash = kKDDashDashDot;
    s->pBrush = brush;
    return s;
}

// A text with every format the stored dialect keeps, each on a part of it, aligned off centre.
LRichTextArea* OddText(const char* characters)
{
    auto* t = new LRichTextArea;
    t->AlterText(0, 0, characters);
    const uint64_t n = t->GetStringLength();
    t->SetFontName("DejaVu Serif", 0, n / 2);
    // Braces and the backslash have a meaning of their own in RTF. A font name with braces comes
    // back only if they are escaped when written and restored when read.
    t->SetFontName("No Such Font {x}", n / 2, n);
    // 13.5 points are 27 half-points, an odd number that whole points would lose. The run starts
    // at byte 1, so the first character keeps another size.
    t->SetFontSize(13.5f, 1, n);
    t->SetBold(true, 0, 3);
    // The ranges overlap on purpose of the checks: byte 2 is bold and italic, byte 4 italic and
    // underlined. Formats stored one after the other must not switch each other off.
    t->SetItalic(true, 2, 5);
    t->SetUnderline(true, 4, n);
    t->SetColor(LGuiColor(0x1200, 0xfe00, 0x3400), 1, 4);
    // The address contains a semicolon, braces and a two-byte character, which all need care in
    // RTF. It covers bytes 3 to 5 and so begins inside the coloured run.
    t->SetHyperlinkURL("https://example.org/a;b?c={d}\xC3\xA9", 3, 6);
    t->horizontalAlignment = LAlignmentXRight;
    t->verticalAlignment = LAlignmentYBottom;
    return t;
}

// Anchors of its own: the kind's set with one moved and one added, at inexact positions.
void OddAnchors(KDSymbol* s)
{
    // The count is read before the array grows. With 8 anchors of its own, a symbol ends up with
    // 9: index 8 is the added one and index 0 the moved one.
    const unsigned n = s->GetAnchorCount();
    s->arAnchors.SetSize(n + 1);
    s->arAnchors[n] = KDAnchor(kThird, -kTenth, kKDAnchorLeft | kKDAnchorBottom);
    if (n > 0) s->arAnchors[0] = KDAnchor(-kTenth, 2 * kThird, kKDAnchorTop);
}

void OddFrame(KDFigure* f, float x)
{
    f->vPosition = Vec2<float>(x + kThird, 7 * kTenth);
    f->SetHalfSize(Vec2<float>(5 * kThird, 3 * kTenth));
    // Cosine and sine of the same angle form a unit vector, as a rotation needs. Neither has a
    // short decimal form, so rounding in the file would show.
    const float angle = 0.7f;
    (void)f->SetRotation(Rot2<float>(std::cos(angle), std::sin(angle)));
    f->bLocked = true;
}

}  // namespace

// Every object type with every property it can carry set away from its default.
void BuildEveryProperty(KDDocumentManager& doc, KDDocumentView& view)
{
    doc.nCatalogueType = 3;
    doc.SetPaperSize(4);
    // The width and height are set after the paper size, so these uneven values are the ones that
    // stay.
    doc.fPageWidth = 200 + kThird;
    doc.fPageHeight = 100 + kTenth;
    doc.fBleed = kThird;
    doc.fScale = kTenth;
    doc.bAllLineJumps = true;
    KDImageResource* image = AddImage(doc, 4, 3);

    KDSymbol* symbol = CatalogueSymbol(0, 0);
    OddFrame(symbol, 10);
    OddAnchors(symbol);
    symbol->pFillBrush = Gradient(false);
    symbol->pStroke = OddStroke(new KDSolidBrush(LGuiColorAlpha(0x1000, 0x2000, 0x3000, 0x40)));
    // The label mixes a three-byte and a four-byte character with braces, a backslash, a line
    // break and a tab, each of which RTF has to write in a special way.
    symbol->pText = OddText("Label \xE2\x82\xAC {x}\\ \xF0\x9F\x98\x80\nline two\ttab");

    auto* text = new KDTextSymbol;
    OddFrame(text, 40);
    OddAnchors(text);
    text->pText = OddText("free text \xC3\xA9");
    text->pStroke = OddStroke(Gradient(true));

    KDImageSymbol* picture = ImageSymbol(image, 0);
    OddFrame(picture, 70);
    OddAnchors(picture);
    picture->pText = OddText("caption");

    KDVectorImageSymbol* vector = VectorPicture();
    OddFrame(vector, 100);
    OddAnchors(vector);
    vector->pText = OddText("picture");

    KDObject* top[] = {symbol, text, picture, vector};
    doc.Append(top, 4, nullptr);

    KDSymbol* a = CatalogueSymbol(130, 10);
    KDSymbol* b = CatalogueSymbol(160, 30);
    KDSymbolHelperGroup* group = Group({a, b});
    group->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x0100, 0x0200, 0x0300, 0x04));
    KDObject* g = group;
    doc.Append(&g, 1, nullptr);

    auto* c = new KDConnector;
    c->SetConnectorType(kKDConnectorCurve);
    c->arPoints.SetSize(4);
    for (uint64_t i = 0; i < 4; ++i) c->arPoints[i] = Vec2<float>(kThird * float(i + 1), kTenth * float(i * 3));
    // The connector runs from a catalogue symbol to a free text, both with anchors of their own.
    // The ends are stored by anchor index, so the changed anchor sets must be back for index 3 and
    // 8 to mean the same.
    c->pSymbolA = symbol;
    c->pSymbolB = text;
    c->nAnchorA = 3;
    c->nAnchorB = 8;
    c->nArrowA = kKDArrowZeroToMany;
    c->nArrowB = kKDArrowLineDown;
    c->fArrowSizeA = 4 * kThird;
    c->fArrowSizeB = 9 * kTenth;
    c->bRouteAdjusted = true;
    c->bLineJumps = true;
    c->bLocked = true;
    c->pStroke = OddStroke(Gradient(true));
    KDObject* co = c;
    doc.Append(&co, 1, nullptr);
    // One label for each of the anchors 0, 1 and 2, so a mix-up of the three shows in the link
    // comparison.
    for (unsigned anchor = 0; anchor < 3; ++anchor) {
        auto* label = new KDTextSymbol;
        label->vPosition = Vec2<float>(kThird * float(anchor), 90 + kTenth);
        label->pText = OddText("on the line");
        KDObject* lo = label;
        doc.Append(&lo, 1, nullptr);
        doc.AttachText(c, label, anchor);
    }
    auto* guide = new KDGuide;
    guide->bHorizontal = true;
    guide->fPosition = 12 + kThird;
    view.guides.head = guide;
}

// Saved, loaded and compared field by field, then saved again: the same bytes.
TEST_F(DocumentFile, EveryPropertyComesBackExactly)
{
    KDDocumentManager doc;
    KDDocumentView view;
    BuildEveryProperty(doc, view);
    KDDocumentView loadedView;
    ExpectSavedAndReadBackExactly(doc, &view, &loadedView);
    ASSERT_EQ(loadedView.guides.GetCount(), 1u);
    EXPECT_TRUE(loadedView.guides.head->bHorizontal);
    EXPECT_EQ(loadedView.guides.head->fPosition, 12 + kThird);
}

// A connector routed by hand between two shapes of a turned group far from the origin: an open
// with its layout saves it as it was, and a change to the connector in place, where the group
// gives its ends back a few units in the last place away, keeps its route.
TEST_F(DocumentFile, AHandRoutedConnectorInATurnedGroupKeepsItsRoute)
{
    KDDocumentManager doc;
    KDDocumentView view;
    KDSymbol* a = CatalogueSymbol(1687.959f, -1213.73f);
    KDSymbol* b = CatalogueSymbol(2090.921f, -778.099f);
    auto* c = new KDConnector;
    c->SetConnectorType(kKDConnectorOrthogonal);
    c->arPoints.SetSize(2);
    // The ends are placed exactly on the anchors that the connector names below, so the points and
    // the connection agree from the start.
    c->arPoints[0] = a->GetSceneAnchor(1);
    c->arPoints[1] = b->GetSceneAnchor(3);
    c->pSymbolA = a;
    c->pSymbolB = b;
    c->nAnchorA = 1;
    c->nAnchorB = 3;
    KDSymbolHelperGroup* group = Group({a, b, c});
    KDObject* g = group;
    doc.Append(&g, 1, nullptr);
    ASSERT_TRUE(group->SetRotation(Rot2<float>(std::cos(0.3f), std::sin(0.3f))));
    // The turn is made by hand, so the group is marked as changed before BeginSync. That call then
    // brings the connector's ends to the turned shapes.
    group->nStates |= kKDStateChanged;
    doc.BeginSync();
    // Routed by hand after the turn: a slant between its ends.
    ASSERT_GE(c->arPoints.size, 2u);
    // The ends are read after the sync, because the turn has moved them. They are the reference
    // for the comparisons below, which ask for the same bits and allow no tolerance.
    const Vec2<float> start = c->arPoints[0], end = c->arPoints[c->arPoints.size - 1];
    c->arPoints.SetSize(2);
    c->arPoints[0] = start;
    c->arPoints[1] = end;
    // A direct slant is not a route of horizontal and vertical parts, as this connector type would
    // make by itself. If the flag were lost or ignored, a new layout would replace the two points.
    c->bRouteAdjusted = true;
    // Clears the marks of the changes made so far, so the document is saved as settled and not as
    // one waiting for a layout.
    KDDocumentManager::ClearStatesRecursive(&doc);

    auto expectRouted = [&](const KDConnector* k) {
        EXPECT_TRUE(k->bRouteAdjusted);
        ASSERT_EQ(k->arPoints.size, 2u);
        EXPECT_EQ(k->arPoints[0].x, start.x);
        EXPECT_EQ(k->arPoints[0].y, start.y);
        EXPECT_EQ(k->arPoints[1].x, end.x);
        EXPECT_EQ(k->arPoints[1].y, end.y);
    };
    // The first file comes from the document built here. Pass 0 reads it and writes the second,
    // pass 1 reads the second and writes the third, so errors that add up over several openings
    // show.
    const std::string paths[3] = {Path("one.vgd"), Path("two.vgd"), Path("three.vgd")};
    ASSERT_TRUE(KDSaveDocumentFile(paths[0].c_str(), &doc, &view));
    // Both documents live outside the loop, because k still points into the second one when it is
    // changed after the loop.
    KDDocumentManager loaded[2];
    KDDocumentView loadedViews[2];
    KDConnector* k = nullptr;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(KDLoadDocumentFile(paths[i].c_str(), &loaded[i], &loadedViews[i], nullptr));
        loaded[i].BeginSync();
        KDDocumentManager::ClearStatesRecursive(&loaded[i]);
        ASSERT_NE(loaded[i].pFirstChild, nullptr);
        ASSERT_EQ(loaded[i].pFirstChild->GetObjectType(), kKDObjectTypeGroup);
        k = nullptr;
        for (KDObject* o = loaded[i].pFirstChild->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeConnector) k = static_cast<KDConnector*>(o);
        ASSERT_NE(k, nullptr);
        expectRouted(k);
        ASSERT_TRUE(KDSaveDocumentFile(paths[i + 1].c_str(), &loaded[i], &loadedViews[i]));
        // Compared with the first file and not with the one just read, so a slow drift is found as
        // well.
        EXPECT_TRUE(ReadFile(paths[i + 1]) == ReadFile(paths[0]));
    }
    // Changed in place, as a new line colour marks it.
    k->nStates |= kKDStateChanged;
    loaded[1].BeginSync();
    expectRouted(k);
}

// With added anchors on, every figure stores the half-size its anchors were made for: a picture,
// a text, a placed drawing and a group read it back as a shape does.
TEST_F(DocumentFile, EveryFigureReadsBackTheOriginalSizeItStores)
{
    // Held in a local variable for the whole test, so it is there during both saves and the load
    // between them.
    const VgdVariantRecord addAnchors("VELLUMGRAPHAddanchorson");
    KDDocumentManager doc;
    KDDocumentView view;
    KDImageResource* image = AddImage(doc, 4, 3);
    auto* text = new KDTextSymbol;
    text->pText = OddText("words");
    KDVectorImageSymbol* vector = VectorPicture();
    // A drawing that failed to load would leave the placed picture empty, and the test would then
    // say little about this kind.
    ASSERT_NE(vector->vecImage.first, nullptr);
    KDFigure* figures[] = {ImageSymbol(image, 0), text, vector, Group({CatalogueSymbol(130, 10), CatalogueSymbol(160, 30)})};
    for (size_t i = 0; i < 4; ++i) {
        // The size differs from figure to figure, from 3.5 to 4.5 in x, so a value read back into
        // the wrong object is noticed.
        figures[i]->vOriginalHalfSize = Vec2<float>(3.5f + kThird * float(i), 0.25f + kTenth);
        KDObject* o = figures[i];
        doc.Append(&o, 1, nullptr);
    }
    const std::string first = Path("original-size.vgd"), again = Path("original-size-again.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(first.c_str(), &doc, &view));
    KDDocumentManager loaded;
    KDDocumentView loadedView;
    ASSERT_TRUE(KDLoadDocumentFile(first.c_str(), &loaded, &loadedView, nullptr));
    size_t i = 0;
    for (const KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling, ++i) {
        SCOPED_TRACE(i);
        // Guards the index into figures if loading gives too many objects. The check after the
        // loop finds too few.
        ASSERT_LT(i, 4u);
        ASSERT_TRUE(KDIsFigureType(o->GetObjectType()));
        const Vec2<float> half = static_cast<const KDFigure*>(o)->vOriginalHalfSize;
        EXPECT_EQ(half.x, figures[i]->vOriginalHalfSize.x);
        EXPECT_EQ(half.y, figures[i]->vOriginalHalfSize.y);
    }
    EXPECT_EQ(i, 4u);
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, &loadedView));
    EXPECT_TRUE(ReadFile(first) == ReadFile(again));
}

// Every kind of every catalogue, as a new symbol of the kind, saved, loaded, compared and saved
// again.
TEST_F(DocumentFile, EveryCatalogueKindComesBackExactly)
{
    for (unsigned catalogue = 0; catalogue <= 36; ++catalogue) {
        for (unsigned index = 0; index < KDSymbolLibrary::GetFactoryCount(catalogue); ++index) {
            KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(catalogue, index);
            // Empty places and entries of another type are passed over, as are entries below that
            // create no symbol.
            if (!factory || factory->GetType() != 1) continue;
            SCOPED_TRACE(testing::Message() << "catalogue " << catalogue << " index " << index << " "
                                            << factory->GetName());
            KDSymbol* s = factory->CreateSymbol();
            if (!s) continue;
            OddFrame(s, 0);
            s->bLocked = false;
            // A new symbol may already have a fill, a line or a text from its kind. Each is
            // deleted before its pointer is replaced, and deleting a null pointer does nothing.
            delete s->pFillBrush;
            s->pFillBrush = Gradient(index % 2 == 0);
            delete s->pStroke;
            s->pStroke = OddStroke(new KDSolidBrush(LGuiColorAlpha(0x0100, 0x0200, 0x0300, 0x04)));
            delete s->pText;
            s->pText = OddText("kind \xE2\x82\xAC\r\nx");
            // Each kind gets a document of its own, which takes over the symbol and goes away at
            // the end of the round.
            KDDocumentManager doc;
            if (s->GetObjectType() == kKDObjectTypeImage) {
                // As the editor places a picture kind: holding a copy of its picture.
                KDImageInstance* instance = s->GetImageInstance();
                instance->pResource = AddImage(doc, 3, 3);
                instance->bHeld = true;
                // The use is counted by hand, as in ImageSymbol, so that it matches what loading
                // will count.
                ++instance->pResource->nUseCount;
            }
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            ExpectSavedAndReadBackExactly(doc, nullptr, nullptr);
            // A failed ASSERT in the helper ends only the helper. Stopping here keeps the report
            // to the first kind that fails, instead of repeating the failure for those that
            // follow.
            if (HasFailure()) return;
        }
    }
}

namespace {

KDVectorImageSymbol* SmallPicture()
{
    auto* vector = new KDVectorImageSymbol;
    const char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"2\" height=\"3\"/></svg>";
    LInputStreamBuffer stream(svg, sizeof svg - 1);
    LProcessInterfaceVoid job;
    // Here the result of loading is checked, so a picture that is not understood fails at once and
    // not later as a difference between documents.
    EXPECT_EQ(LVectorImageLoadSVG(job, stream, vector->vecImage, 96), LProcessResultSuccess);
    return vector;
}

}  // namespace

// The fields a save lost or changed, one case each: saved, loaded, compared, saved again.
TEST_F(DocumentFile, FieldsOnceLostComeBack)
{
    struct Case {
        const char* name;
        std::function<void(KDDocumentManager&)> build;
    } cases[] = {
        {"a text's own anchors, a connector on the added one",
         [](KDDocumentManager& d) {
             auto* t = new KDTextSymbol;
             OddAnchors(t);
             auto* c = new KDConnector;
             c->SetConnectorType(1);
             c->arPoints.SetSize(2);
             // The second point lies on anchor 8, the one OddAnchors adds after the eight of the
             // text. If loading lost that anchor, the connector's end would have nothing to refer
             // to.
             c->arPoints[1] = t->GetSceneAnchor(8);
             c->pSymbolB = t;
             c->nAnchorB = 8;
             KDObject* o[] = {t, c};
             d.Append(o, 2, nullptr);
         }},
        {"a placed picture's own anchors",
         [](KDDocumentManager& d) {
             KDVectorImageSymbol* v = SmallPicture();
             OddAnchors(v);
             KDObject* o = v;
             d.Append(&o, 1, nullptr);
         }},
        {"two labels on one connector",
         [](KDDocumentManager& d) {
             auto* c = new KDConnector;
             c->SetConnectorType(1);
             c->arPoints.SetSize(2);
             c->arPoints[1] = Vec2<float>(30, 0);
             KDObject* co = c;
             d.Append(&co, 1, nullptr);
             // The labels hang on anchors 0 and 2 of the same connector, so both must come back
             // and neither may replace the other.
             for (unsigned anchor : {0u, 2u}) {
                 auto* label = new KDTextSymbol;
                 label->vPosition = Vec2<float>(float(anchor), 5);
                 KDObject* lo = label;
                 d.Append(&lo, 1, nullptr);
                 d.AttachText(c, label, anchor);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KDDocumentManager doc;
        c.build(doc);
        // No views are passed, so these cases cover the objects alone and also show that saving
        // and loading work without guides.
        ExpectSavedAndReadBackExactly(doc, nullptr, nullptr);
    }
}

// Files written before those fields were stored load as they did: texts and placed pictures
// with their kinds' anchors.
TEST_F(DocumentFile, FilesWithoutTheKeptFieldsLoadAsBefore)
{
    const std::vector<unsigned char> bytes = VgdStream([](VgdWriter& w) {
        w.StartContainer(0x2000);
        KDDocumentManager scratch;
        KDWriteImage(w, AddImage(scratch, 2, 2), false);
        w.EndContainer(0x2000);
        w.StartContainer(0x1500);
        VgdObject(w, 0x1540, [](VgdWriter& k) { VgdFigure(k, 1, 2); });
        VgdObject(w, 0x1550, [](VgdWriter& k) {
            // The value 0 refers to the single image written above, and the check on pResource at
            // the end expects the picture to be found through it.
            k.WriteInt(0x1551, 0);
            VgdFigure(k, 3, 4);
        });
        VgdObject(w, 0x1570, [](VgdWriter& k) {
            k.WriteString(0x1571, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
            VgdFigure(k, 5, 6);
        });
        w.EndContainer(0x1500);
    });
    KDDocumentManager doc;
    ASSERT_TRUE(Load(bytes, doc));
    const std::vector<KDObject*> all = VgdWalk(&doc);
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(all[0]->GetObjectType(), kKDObjectTypeText);
    auto* text = static_cast<KDTextSymbol*>(all[0]);
    // A text made just now supplies the expected anchors, so the test needs no fixed numbers and
    // follows the kind if its set changes.
    const KDTextSymbol fresh;
    ASSERT_EQ(text->GetAnchorCount(), fresh.GetAnchorCount());
    for (unsigned k = 0; k < fresh.GetAnchorCount(); ++k) EXPECT_EQ(text->arAnchors[k].position, fresh.arAnchors[k].position);
    ASSERT_EQ(all[1]->GetObjectType(), kKDObjectTypeImage);
    // The record names no catalogue entry, so the picture has to come back as the general image
    // kind.
    EXPECT_EQ(static_cast<KDSymbol*>(all[1])->GetFactory(), KDImageSymbolFactory::Get());
    EXPECT_NE(all[1]->GetImageInstance()->pResource, nullptr);
    ASSERT_EQ(all[2]->GetObjectType(), kKDObjectTypeVectorImage);
    EXPECT_EQ(static_cast<KDSymbol*>(all[2])->GetAnchorCount(), KDVectorImageSymbol().GetAnchorCount());
}
