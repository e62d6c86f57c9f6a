/*
 * Builds the sixteen kinds of the Family Tree catalogue and the maker that hands out their
 * factories. Most kinds are path kinds: shared templates read a table row for the outline builder,
 * half size and anchors, and the class only adds a default fill, stroke or text. The two picture
 * kinds have no outline; their nodes copy a bitmap that is decoded once and stretch it into the
 * symbol's box. A factory creates the symbol first and then a node for it. One index ties a class,
 * its factory and its table row together, so the three have to change together.
 */
#include "catalogues/symbol_familytree.h"

#include <cmath>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_basic.h"
#include "documentview.h"
#include "imagesymbol.h"
#include "llib/gen/darktheme.h"
#include "llib/graphics/image.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

using KDPoint = LPointTemplate<float>;

LRichTextArea* CreatePersonText()
{
    LRichTextArea* text = new LRichTextArea;
    text->AlterText(0, 0, "Person\nPress Tab to add an ancestor");
    // The whole text gets 12 points first, then everything from position 6 on gets 8. "Person"
    // fills positions 0 to 5, so the line break at 6 already belongs to the small part. Swapping
    // the two calls would set both lines to 12 points, and a first line of another length needs
    // another start position.
    text->SetFontSize(12, 0, LRichTextArea::kEnd);
    text->SetFontSize(8, 6, LRichTextArea::kEnd);
    text->layoutStale = true;
    return text;
}

// --- Outlines ---

// Ends the open figure without closing it: the next line starts a figure of its own.
static void KDSeparate(LGraphicsPath& path)
{
    path.figureOpen = 0;
}

void KDMalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    MakeTrianglePath(path, halfSize);
}

// The Ego mark shares the plain outline, so a change to the triangle reaches both. The two kinds
// differ in the gradient that KDFamilyTreeEgoSymbol installs and in the solid icon flag of the
// table row.
void KDMaleEgoPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDMalePathMake(path, halfSize);
}

void KDFemalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

void KDFemaleEgoPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

// The stroke runs from below the left corner to the right edge. At the default half size of 12 by
// 10 it goes from (-15.6, 12) to (12, -5), so the drawn mark is larger than its half-size box. The
// triangle is closed first, which makes the stroke a figure of its own.
void KDDeceasedMalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDMalePathMake(path, halfSize);
    path.AddLine(-1.3f * w, 1.2f * h, w, -0.5f * h);
}

// At 10 by 10 the stroke goes from (-12, 10) to (13, -9), past the box on the left and on the
// right.
void KDDeceasedFemalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDEllipsePath(path, halfSize);
    path.AddLine(-1.2f * w, h, 1.3f * w, -0.9f * h);
}

// Unlike the strokes of the other two deceased marks, this one is symmetric and passes through the
// centre: at 10 by 10 it goes from (-13, 12) to (13, -12).
void KDDeceasedNonSpecificPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    path.AddLine(-1.3f * w, 1.2f * h, 1.3f * w, -1.2f * h);
}

// The line lies on the bottom edge of the box, not through its middle, which leaves the box above
// it for the text. At 24 by 6 it runs from (-24, 6) to (24, 6), and the two anchors of the kind
// sit on its ends.
static void KDPersonLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddLine(-halfSize.x, halfSize.y, halfSize.x, halfSize.y);
}

void KDSymbolFamilyTreeUnknownGenderPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // One curve makes the whole hook, ending at (0, 0.1h), where the stem takes over down to 0.5h.
    // At 6 by 10 the stem ends at y 5 and the lower stroke covers y 8 to 10, so a gap of 3 stays
    // between them.
    path.AddBezier(KDPoint(-w, -0.6f * h), KDPoint(-0.9f * w, -1.3f * h), KDPoint(1.6f * w, -1.2f * h),
                   KDPoint(0, 0.1f * h));
    path.LineTo(KDPoint(0, 0.5f * h));
    // Without this break the next AddLine would be joined to the stem and the gap of the question
    // mark would be drawn over.
    KDSeparate(path);
    path.AddLine(0, h, 0, 0.8f * h);
}

void KDSymbolFamilyTreePetPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The order goes round the edge middles: top, left, bottom, right. CloseFigure adds the fourth
    // side, from right back to top.
    const KDPoint points[] = {{0, -h}, {-w, 0}, {0, h}, {w, 0}};
    path.AddLines(points, 4);
    path.CloseFigure();
}

void KDSymbolFamilyTreeMiscarriagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddLine(-w, -h, w, h);
    // Each diagonal has to end its figure, or the path would gain a connecting line along the
    // right edge, from (w, h) to the start of the next diagonal at (-w, h).
    KDSeparate(path);
    path.AddLine(-w, h, w, -h);
    KDSeparate(path);
    KDMalePathMake(path, halfSize);
}

// Adds a horizontal bar through the centre to the miscarriage mark. The triangle comes last in
// that mark and is closed, so the bar needs no KDSeparate before it.
static void KDAbortionPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDSymbolFamilyTreeMiscarriagePathMake(path, halfSize);
    path.AddLine(-halfSize.x, 0, halfSize.x, 0);
}

// The box is closed, so the first diagonal starts afresh by itself; only the two diagonals need a
// break between them.
void KDSymbolFamilyTreeDeathPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    path.AddLine(-w, -h, w, h);
    KDSeparate(path);
    path.AddLine(-w, h, w, -h);
}

// --- Icons ---

static const LGuiColorAlpha kKDBlack(0, 0, 0, 255);
// The colour channels hold 8-bit values shifted up by 8, so full white is 65280 in each, while the
// alpha value stays unshifted at 255.
static const LGuiColorAlpha kKDWhite(255 << 8, 255 << 8, 255 << 8, 255);

// Falls back to 1 while no main window options exist, so an icon can be drawn without them.
static double KDBackingScale()
{
    return KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
}

// The line with "Person" over it; in the dark theme a white label goes over the black one.
static void KDPersonIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    // Icon outlines use the range -1 to 1 and are scaled to the icon by the drawing call; these
    // numbers do not depend on the symbol's half size. The label size does follow the screen: at a
    // backing scale of 2 it is 18.
    path.AddLine(-0.7f, 0.5f, 0.7f, 0.5f);
    const float size = float(9 * KDBackingScale());
    KDDrawPathSymbolIcon(context, width, height, &path, &path, "Person", size, kKDBlack);
    if (LDarkThemeIsEnabledGlobal()) KDDrawPathSymbolIcon(context, width, height, &path, &path, "Person", size, kKDWhite);
}

// --- The path kinds ---

extern const KDPathKind kKDFamilyTreeKinds[16];

// The base for the two Ego marks. Overriding SetDefaultFill is the sole change to the path kind,
// so drawing, bounds and hits stay those of KDPathKindSymbol and its node.
template <unsigned Index>
class KDFamilyTreeEgoSymbol : public KDPathKindSymbol<11, kKDFamilyTreeKinds, Index> {
public:
    void SetDefaultFill() override { KDInstallTopDownGradient(*this); }
};

class KDSymbolFamilyTreeMaleEgo final : public KDFamilyTreeEgoSymbol<0> {};
// This macro supplies just the node and the factory, because the symbol class is written by hand
// above it. KD_PATH_KIND, used for the kinds without special behaviour, supplies the symbol class
// as well. The index given here has to equal the one in the base class and the row position in the
// table.
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolFamilyTreeMaleEgo, 11, kKDFamilyTreeKinds, 0);
class KDSymbolFamilyTreeFemaleEgo final : public KDFamilyTreeEgoSymbol<1> {};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolFamilyTreeFemaleEgo, 11, kKDFamilyTreeKinds, 1);
KD_PATH_KIND(KDSymbolFamilyTreeMale, 11, kKDFamilyTreeKinds, 2);
KD_PATH_KIND(KDSymbolFamilyTreeFemale, 11, kKDFamilyTreeKinds, 3);
KD_PATH_KIND(KDSymbolFamilyTreeNonSpecific, 11, kKDFamilyTreeKinds, 4);
KD_PATH_KIND(KDSymbolFamilyTreeDeceasedMale, 11, kKDFamilyTreeKinds, 5);
KD_PATH_KIND(KDSymbolFamilyTreeDeceasedFemale, 11, kKDFamilyTreeKinds, 6);
KD_PATH_KIND(KDSymbolFamilyTreeDeceasedNonSpecific, 11, kKDFamilyTreeKinds, 7);

class KDSymbolFamilyTreePerson final : public KDPathKindSymbol<11, kKDFamilyTreeKinds, 8> {
public:
    // The constructor replaces what the base class set up, so each old object is deleted before
    // its pointer is overwritten; the symbol owns both the brush and the text.
    KDSymbolFamilyTreePerson()
    {
        delete pFillBrush;
        pFillBrush = new KDSolidBrush(kKDBlack);
        LRichTextArea* text = CreatePersonText();
        text->horizontalAlignment = LAlignmentXCentre;
        // Bottom alignment puts the last line of text just above the person line, which is drawn
        // on the bottom edge of the box. The layout is marked stale again because the alignment
        // was changed after CreatePersonText had built the text.
        text->verticalAlignment = LAlignmentYBottom;
        text->layoutStale = true;
        delete pText;
        pText = text;
        bTextBoundsStale = true;
        nStates |= kKDStateChanged | kKDStateTextChanged;
    }
    bool HasDefaultText() const override { return true; }
};
class KDSymbolFamilyTreePersonNode final : public KDPathKindNode<kKDFamilyTreeKinds, 8> {
public:
    explicit KDSymbolFamilyTreePersonNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}
};
// Written out instead of using the macro because the icon carries the word "Person" beside its
// line. Everything but DrawIcon comes from KDPathKindFactory.
class KDSymbolFamilyTreePersonFactory final
    : public KDPathKindFactory<KDSymbolFamilyTreePerson, KDSymbolFamilyTreePersonNode, 11, kKDFamilyTreeKinds, 8> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override { KDPersonIcon(context, width, height); }
};

class KDSymbolFamilyTreeUnknownGender final : public KDPathKindSymbol<11, kKDFamilyTreeKinds, 11> {
public:
    // The question mark is made of open lines, so its look rests on the stroke; this kind starts
    // with a black one of width 1.5.
    KDSymbolFamilyTreeUnknownGender() { KDInstallSolidStroke(*this, 1.5f, kKDBlack); }
};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolFamilyTreeUnknownGender, 11, kKDFamilyTreeKinds, 11);
KD_PATH_KIND(KDSymbolFamilyTreePet, 11, kKDFamilyTreeKinds, 12);
KD_PATH_KIND(KDSymbolFamilyTreeAbortion, 11, kKDFamilyTreeKinds, 13);
KD_PATH_KIND(KDSymbolFamilyTreeMiscarriage, 11, kKDFamilyTreeKinds, 14);
KD_PATH_KIND(KDSymbolFamilyTreeDeath, 11, kKDFamilyTreeKinds, 15);

// --- The picture kinds ---

// A picture symbol is a document image that remembers its kind while it is being worked on; a
// file stores it as a plain image.
template <unsigned Index>
class KDFamilyTreePictureSymbol : public KDImageSymbol {
public:
    KDFamilyTreePictureSymbol()
    {
        // These values repeat rows 9 and 10 of the table, because this class does not derive from
        // KDPathKindSymbol and never reads its row. A change of size or anchors has to be made in
        // both places. The box is 25.5 wide and 32 high.
        vHalfSize = Vec2<float>(12.75f, 16);
        SetAnchors(kKDAnchorSet9, 9);
    }
    // Looks the factory up by catalogue and index, so the symbol leads back to its own picture
    // kind and not to a general image.
    KDSymbolFactory* GetFactory() const override { return KDSymbolLibrary::GetFactory(11, Index); }
    bool IsImage() override { return true; }
};

// The resource decoded once a run: decoding it for every node made placing many pictures a
// thousand times slower than placing a mark. A missing or broken resource stays empty.
static const LImageBuffer& KDFamilyTreeResource(int resource)
{
    static LImageBuffer male, female;
    static bool maleRead = false, femaleRead = false;
    // Resource 347 selects the male slot and any other number the female one, so a third picture
    // needs a buffer and a flag of its own.
    LImageBuffer& picture = resource == 347 ? male : female;
    bool& read = resource == 347 ? maleRead : femaleRead;
    if (!read) {
        (void)LImage::LoadResource(picture, resource, LImage::EncodingPNG);
        // Set whether or not the load worked, so a resource that fails is tried once and not again
        // for each new node.
        read = true;
    }
    return picture;
}

// Draws its own copy of the resource, stretched into the half-size box; the whole box hits.
class KDFamilyTreePictureNode : public KDFigureNode {
public:
    KDFamilyTreePictureNode(KDSymbol* symbol, int resource) : KDFigureNode(symbol)
    {
        // Without memory for the copy the picture stays empty; the symbol still works.
        const LImageBuffer& decoded = KDFamilyTreeResource(resource);
        if (decoded.IsValid()) (void)LImageBufferAllocateAndCopy(picture, decoded);
    }

    // The box is built around the origin and moved into the scene by the figure matrix before it
    // is measured, so a rotated picture gets bounds that cover its turned corners.
    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        const KDSymbol* s = Symbol();
        LGraphicsPath path;
        KDRectanglePath(path, s->vHalfSize);
        path.Transform(s->GetFigureMatrix().ToLMatrix());
        return KDComputePathSymbolBounds(s, &path, textVisible);
    }
    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        const KDSymbol* s = Symbol();
        // After this the painter works in the symbol's own coordinates, which is why the picture
        // can be placed at (-w, -h) with size 2w by 2h whatever the position, rotation or zoom.
        painter.TransformReset(s->GetFigureMatrix().Multiply(view).ToLMatrix());
        const float w = s->vHalfSize.x, h = s->vHalfSize.y;
        // The test holds for an exact zero angle only. With s at 0 and c at 1 the result is 0 and
        // the plain call is used; with c at -1 it is pi, so a half turn takes the rotated call.
        if (std::atan2(s->rRotation.s, s->rRotation.c) == 0)
            painter.DrawImage(picture, -w, -h, 2 * w, 2 * h);
        else
            painter.DrawRotatedImage(picture, -w, -h, 2 * w, 2 * h);
        if (textVisible && s->pText) s->pText->Paint(painter, s->GetTextBoundsWithRotation());
    }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        const KDSymbol* s = Symbol();
        LGraphicsPath path;
        // The path stays in the symbol's own coordinates here, unlike in ComputeSceneBounds, since
        // the hit test is given the symbol and the view along with it. The same box serves as both
        // paths.
        KDRectanglePath(path, s->vHalfSize);
        return KDPathSymbolOverlapPoint(point, view, s, &path, &path, textVisible);
    }

    // The cast is unchecked and relies on the constructor having passed a KDSymbol to the base
    // node.
    const KDSymbol* Symbol() const { return static_cast<const KDSymbol*>(object); }

    LImageBuffer picture;  // owned
};

// Keeps the palette picture the catalogue panel hands over; the panel owns it.
template <class Symbol, class Node, unsigned Index>
class KDFamilyTreePictureFactory final : public KDSymbolFactory {
public:
    const char* GetName() const override { return kKDFamilyTreeKinds[Index].name; }
    unsigned GetCatalogueIndex() const override { return 11; }
    unsigned GetIndexInCatalogue() const override { return Index; }
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        // Nothing is drawn until SaveImageBuffer has supplied a valid picture.
        if (!pPicture || !pPicture->IsValid()) return;
        // The margins are uneven: an icon of 40 by 40 shows the picture at (2, 2) in 35 by 32.5,
        // leaving 3 on the right and 5.5 below.
        LPaintSurface::DrawImage(context, *pPicture, 2, 2, width - 5, height - 7.5f, 1, LImageInterpolationDefault);
    }
    KDSymbol* CreateSymbol() override { return new Symbol; }
    KDNode* CreateNode(KDSymbol* symbol) override { return symbol ? new Node(symbol) : nullptr; }
    // Only the pointer is kept, and the previous one is dropped without being freed. The buffer
    // has to stay alive for as long as the factory may draw its icon.
    void SaveImageBuffer(LImageBuffer* picture) override { pPicture = picture; }
    const LImageBuffer* GetImageBuffer() const override { return pPicture; }

    LImageBuffer* pPicture = nullptr;  // not owned
};

class KDSymbolFamilyTreeMaleImage final : public KDFamilyTreePictureSymbol<9> {};
class KDSymbolFamilyTreeMaleImageNode final : public KDFamilyTreePictureNode {
public:
    explicit KDSymbolFamilyTreeMaleImageNode(KDSymbol* symbol) : KDFamilyTreePictureNode(symbol, 347) {}
};
using KDSymbolFamilyTreeMaleImageFactory =
    KDFamilyTreePictureFactory<KDSymbolFamilyTreeMaleImage, KDSymbolFamilyTreeMaleImageNode, 9>;

class KDSymbolFamilyTreeFemaleImage final : public KDFamilyTreePictureSymbol<10> {};
class KDSymbolFamilyTreeFemaleImageNode final : public KDFamilyTreePictureNode {
public:
    explicit KDSymbolFamilyTreeFemaleImageNode(KDSymbol* symbol) : KDFamilyTreePictureNode(symbol, 348) {}
};
using KDSymbolFamilyTreeFemaleImageFactory =
    KDFamilyTreePictureFactory<KDSymbolFamilyTreeFemaleImage, KDSymbolFamilyTreeFemaleImageNode, 10>;

// --- The table ---

static const KDAnchor kKDMaleAnchors[] = {{0, -1, 15},  {-1, 1, 9}, {1, 1, 10}, {0, -1, 4},
                                          {-0.5f, 0, 5}, {0.5f, 0, 6}, {0, 1, 8}};
// Positions are in half sizes, so -0.5 means -5 in a box of half size 10. The third number follows
// the sides: 1 left, 2 right, 4 top, 8 bottom. Places between two sides add both, as in 5 = 1 + 4
// at the top left, and the centre has all four, 15.
static const KDAnchor kKDNonSpecificAnchors[] = {
    {0, 0, 15}, {-1, -1, 5}, {-1, 1, 9},      {1, -1, 6},      {1, 1, 10},      {0, -1, 4},     {0, 1, 8},
    {-1, 0, 1}, {1, 0, 2},   {-0.5f, -1, 5}, {0.5f, -1, 6}, {-0.5f, 1, 9}, {0.5f, 1, 10}};
static const KDAnchor kKDPersonAnchors[] = {{-1, 1, 1}, {1, 1, 2}};
static const KDAnchor kKDUnknownGenderAnchors[] = {{0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDCrossAnchors[] = {{0, 0, 15}, {-1, 1, 9}, {-1, -1, 5}, {1, 1, 10}, {1, -1, 6}};
static const KDAnchor kKDCentreAnchor[] = {{0, 0, 15}};

static constexpr unsigned kKDSolid = kKDPathKindSolidIcon;

// The position of a row is the index used by its classes, so a row cannot be moved or inserted
// without renumbering them. The picture rows have no outline builder, as their nodes draw a
// bitmap. The table names the factories and the factories read the table, which is why it is
// declared ahead of the classes and defined after them.
const KDPathKind kKDFamilyTreeKinds[16] = {
    {"Male Ego", 12, 10, KD_ANCHOR_LIST(kKDMaleAnchors), KDMaleEgoPathMake, nullptr, 0.7f, 0.5f, nullptr, kKDSolid,
     nullptr, KDFactoryNew<KDSymbolFamilyTreeMaleEgoFactory>},
    {"Female Ego", 10, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDFemaleEgoPathMake, nullptr, 0.6f, 0.6f,
     nullptr, kKDSolid, nullptr, KDFactoryNew<KDSymbolFamilyTreeFemaleEgoFactory>},
    {"Male", 12, 10, KD_ANCHOR_LIST(kKDMaleAnchors), KDMalePathMake, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolFamilyTreeMaleFactory>},
    {"Female", 10, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDFemalePathMake, nullptr, 0.6f, 0.6f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolFamilyTreeFemaleFactory>},
    {"Non-specific Gender", 10, 10, KD_ANCHOR_LIST(kKDNonSpecificAnchors), KDRectanglePath, nullptr, 0.5f, 0.5f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolFamilyTreeNonSpecificFactory>},
    {"Deceased Male", 12, 10, KD_ANCHOR_LIST(kKDMaleAnchors), KDDeceasedMalePathMake, nullptr, 0.7f, 0.5f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolFamilyTreeDeceasedMaleFactory>},
    {"Deceased Female", 10, 10, KD_ANCHOR_LIST(kKDPathKindCentreAnchors), KDDeceasedFemalePathMake, nullptr, 0.6f,
     0.6f, nullptr, 0, nullptr, KDFactoryNew<KDSymbolFamilyTreeDeceasedFemaleFactory>},
    {"Deceased Non-specific Gender", 10, 10, KD_ANCHOR_LIST(kKDNonSpecificAnchors), KDDeceasedNonSpecificPathMake,
     nullptr, 0.5f, 0.5f, nullptr, 0, nullptr, KDFactoryNew<KDSymbolFamilyTreeDeceasedNonSpecificFactory>},
    {"Person", 24, 6, KD_ANCHOR_LIST(kKDPersonAnchors), KDPersonLinePath, nullptr, 0.7f, 0.5f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolFamilyTreePersonFactory>},
    {"Male Image", 12.75f, 16, KD_ANCHOR_LIST(kKDAnchorSet9), nullptr, nullptr, 0, 0, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolFamilyTreeMaleImageFactory>},
    {"Female Image", 12.75f, 16, KD_ANCHOR_LIST(kKDAnchorSet9), nullptr, nullptr, 0, 0, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolFamilyTreeFemaleImageFactory>},
    {"Unknown Gender", 6, 10, KD_ANCHOR_LIST(kKDUnknownGenderAnchors), KDSymbolFamilyTreeUnknownGenderPathMake,
     nullptr, 0.35f, 0.5f, nullptr, 0, nullptr, KDFactoryNew<KDSymbolFamilyTreeUnknownGenderFactory>},
    {"Pet", 10, 10, KD_ANCHOR_LIST(kKDPathKindSideAnchors), KDSymbolFamilyTreePetPathMake, nullptr, 0.5f, 0.5f,
     nullptr, 0, nullptr, KDFactoryNew<KDSymbolFamilyTreePetFactory>},
    {"Abortion", 7, 7, KD_ANCHOR_LIST(kKDCrossAnchors), KDAbortionPath, nullptr, 0.4f, 0.4f, nullptr, 0, nullptr,
     KDFactoryNew<KDSymbolFamilyTreeAbortionFactory>},
    {"Miscarriage", 7, 7, KD_ANCHOR_LIST(kKDCentreAnchor), KDSymbolFamilyTreeMiscarriagePathMake, nullptr, 0.4f,
     0.4f, nullptr, 0, nullptr, KDFactoryNew<KDSymbolFamilyTreeMiscarriageFactory>},
    {"Death", 7, 7, KD_ANCHOR_LIST(kKDCrossAnchors), KDSymbolFamilyTreeDeathPathMake, nullptr, 0.4f, 0.4f, nullptr, 0,
     nullptr, KDFactoryNew<KDSymbolFamilyTreeDeathFactory>},
};
static_assert(sizeof kKDFamilyTreeKinds / sizeof kKDFamilyTreeKinds[0] == 16, "catalogue 11 has 16 kinds");

// The last entry of a row creates its factory, so index 12 leads to the "Pet" row and a new
// KDSymbolFamilyTreePetFactory.
KDSymbolFactory* KDMakeFamilyTreeFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDFamilyTreeKinds, 16, index);
}
