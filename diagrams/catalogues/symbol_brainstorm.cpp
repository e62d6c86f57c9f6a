/*
 * Defines five topic shapes, two rectangles, two ovals and a line, each as a symbol class, a node
 * class and a factory bound to one row of kKDBrainstormKinds. KDMakeBrainstormFactory picks a row
 * by index; the factory named there draws the icon, while the symbol's constructor installs the
 * stroke, the fill and the starting text. Geometry is looked up by the index in the template
 * arguments, so that number must equal the position of the row in the table.
 */
#include "catalogues/symbol_brainstorm.h"

#include "brush.h"
#include "catalogues/pathkind.h"
#include "documentview.h"
#include "llib/gen/darktheme.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

static const char* const kKDTopicName =
    "Topic - Drag onto the page, and then press tab or right-click to add subtopics";

LRichTextArea* CreateDefaultText()
{
    LRichTextArea* text = new LRichTextArea;
    text->AlterText(0, 0, "Topic\nPress Tab to add a subtopic");
    // The order matters: 12 points go on the whole text, then 8 points replace them from position
    // 5 on. "Topic" takes positions 0 to 4, so the small run starts at the line break.
    text->SetFontSize(12, 0, LRichTextArea::kEnd);
    text->SetFontSize(8, 5, LRichTextArea::kEnd);
    text->layoutStale = true;
    return text;
}

void MakeTopicPathOval(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDEllipsePath(path, halfSize);
}

// The bar along the bottom edge, a twentieth of the half-height thick.
static void KDTopicLineBarPath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // y grows downwards, so the bar ends at the bottom edge. With a half-height of 20 it covers y
    // = 19 to 20.
    path.AddRectangle(-w, h - h / 20, 2 * w, h / 20);
}

// --- What the constructors install ---

// The topic stroke: white with an alpha of 1, a border that is practically invisible.
static void KDInstallTopicStroke(KDSymbol& symbol)
{
    KDInstallSolidStroke(symbol, 1.0f, LGuiColorAlpha(255 << 8, 255 << 8, 255 << 8, 1));
}

// The symbol owns pText, so the text it held is deleted before the new one takes its place. The
// stale flag and the two state bits go with the swap, as the old bounds belong to the old text.
static void KDInstallTopicText(KDSymbol& symbol, LAlignmentY vertical)
{
    LRichTextArea* text = CreateDefaultText();
    text->horizontalAlignment = LAlignmentXCentre;
    text->verticalAlignment = vertical;
    delete symbol.pText;
    symbol.pText = text;
    symbol.bTextBoundsStale = true;
    symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
}

// --- Icons ---

static float KDTopicCaptionSize()
{
    // The scale is 1 while no options object exists; a scale of 2 gives a caption of 18.
    const double scale = KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
    return float(9 * scale);
}

// Colour channels hold an 8-bit value in their upper byte, 255 << 8 = 65280, while alpha is given
// as plain 0 to 255.
static const LGuiColorAlpha kKDBlack(0, 0, 0, 255);
static const LGuiColorAlpha kKDWhite(255 << 8, 255 << 8, 255 << 8, 255);

// Kinds 0 to 2 are drawn filled and keep a black caption; kinds 3 and 4 are outlines whose caption
// turns white in the dark theme.
static void KDTopicIcon(unsigned index, LPaintContext& context, float width, float height)
{
    const Vec2<float> iconSize(0.8f, 0.45f);
    LGraphicsPath path;
    if (index == 1 || index == 4)
        MakeTopicPathOval(path, iconSize);
    else if (index == 2)
        KDTopicLineBarPath(path, iconSize);
    else
        KDRectanglePath(path, iconSize);
    const bool dark = LDarkThemeIsEnabledGlobal();
    const bool solid = index <= 2;
    const LGuiColorAlpha caption = !solid && dark ? kKDWhite : kKDBlack;
    KDDrawPathSymbolIcon(context, width, height, &path, solid ? &path : nullptr, "Topic", KDTopicCaptionSize(),
                         caption);
    // The line kind is filled with no more than a thin bar. In the dark theme the same icon is
    // drawn again with a white caption, which lands over the black one.
    if (index == 2 && dark)
        KDDrawPathSymbolIcon(context, width, height, &path, &path, "Topic", KDTopicCaptionSize(), kKDWhite);
}

// --- The kinds ---

extern const KDPathKind kKDBrainstormKinds[5];

// The table is declared extern ahead of this template because the two need each other: the
// factories take the table as a template argument, and its rows name the factories.
template <class Symbol, class Node, unsigned Index>
class KDTopicFactory final : public KDPathKindFactory<Symbol, Node, 8, kKDBrainstormKinds, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        KDTopicIcon(Index, context, width, height);
    }
};

template <unsigned Index>
class KDTopicSymbol : public KDPathKindSymbol<8, kKDBrainstormKinds, Index> {
public:
    explicit KDTopicSymbol(bool stroked, LAlignmentY vertical = LAlignmentYMiddle)
    {
        if (stroked) KDInstallTopicStroke(*this);
        if (Index == 2) {
            // The line's bar is solid (65, 120, 230). No state bit is set here, because
            // KDInstallTopicText below sets kKDStateChanged.
            delete this->pFillBrush;
            this->pFillBrush = new KDSolidBrush(LGuiColorAlpha(65 << 8, 120 << 8, 230 << 8, 255));
        }
        KDInstallTopicText(*this, vertical);
    }
    bool HasDefaultText() const override { return true; }
};

class KDSymbolBrainStormTopicRectangle final : public KDTopicSymbol<0> {
public:
    KDSymbolBrainStormTopicRectangle() : KDTopicSymbol(true) {}
    // A call from a base constructor would not reach this override; the gradient needs a call on
    // the finished object.
    void SetDefaultFill() override { KDInstallTopDownGradient(*this); }
};

class KDSymbolBrainStormTopicOval final : public KDTopicSymbol<1> {
public:
    KDSymbolBrainStormTopicOval() : KDTopicSymbol(true) {}
    void SetDefaultFill() override { KDInstallTopDownGradient(*this); }
};

class KDSymbolBrainStormTopicLine final : public KDTopicSymbol<2> {
public:
    KDSymbolBrainStormTopicLine() : KDTopicSymbol(true, LAlignmentYBottom) {}
};

class KDSymbolBrainStormTopicRectangle2 final : public KDTopicSymbol<3> {
public:
    KDSymbolBrainStormTopicRectangle2() : KDTopicSymbol(false) {}
};

class KDSymbolBrainStormTopicOval2 final : public KDTopicSymbol<4> {
public:
    KDSymbolBrainStormTopicOval2() : KDTopicSymbol(false) {}
};

// The whole box counts for bounds and clicks, though only the bar is painted.
static const KDPathKind kKDTopicLineBox = {
    kKDTopicName, 20, 10, kKDAnchorSet9, 0, KDRectanglePath, nullptr, 0.8f, 0.45f, nullptr, 0, nullptr, nullptr};

// Bounds and hits use kKDTopicLineBox, whose path is the full rectangle, in place of table row 2
// with its thin bar.
class KDSymbolBrainStormTopicLineNode final : public KDPathKindNode<kKDBrainstormKinds, 2> {
public:
    explicit KDSymbolBrainStormTopicLineNode(KDSymbol* symbol) : KDPathKindNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override { return KDPathKindBounds(kKDTopicLineBox, *this); }
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*) override
    {
        return KDPathKindHit(kKDTopicLineBox, *this, point, view);
    }
};

// Index 2 has no use of this macro, as its node is written out above. The Node suffix is what
// KD_TOPIC_FACTORY pastes to find the class.
#define KD_TOPIC_NODE(Name, Index)                                                                                \
    class Name##Node final : public KDPathKindNode<kKDBrainstormKinds, Index> {                                    \
    public:                                                                                                        \
        explicit Name##Node(KDSymbol* symbol) : KDPathKindNode(symbol) {}                                          \
    }

KD_TOPIC_NODE(KDSymbolBrainStormTopicRectangle, 0);
KD_TOPIC_NODE(KDSymbolBrainStormTopicOval, 1);
KD_TOPIC_NODE(KDSymbolBrainStormTopicRectangle2, 3);
KD_TOPIC_NODE(KDSymbolBrainStormTopicOval2, 4);

#define KD_TOPIC_FACTORY(Name, Index) KDFactoryNew<KDTopicFactory<Name, Name##Node, Index>>

// Both ends sit at 0.8 of the half-height, slightly above the bar, which starts at 0.95.
static const KDAnchor kKDTopicLineAnchors[] = {{-1, 0.8f, 1}, {1, 0.8f, 2}};

// Rows 0 and 3 share their geometry, as do 1 and 4; the difference lies in the symbol classes,
// where the later two pass false for the topic stroke.
const KDPathKind kKDBrainstormKinds[5] = {
    {kKDTopicName, 20, 10, kKDAnchorSet9, 9, KDRectanglePath, nullptr, 0.8f, 0.45f, nullptr, 0, nullptr,
     KD_TOPIC_FACTORY(KDSymbolBrainStormTopicRectangle, 0)},
    {kKDTopicName, 20, 10, kKDPathKindSideAnchors, 4, MakeTopicPathOval, nullptr, 0.8f, 0.45f, nullptr, 0, nullptr,
     KD_TOPIC_FACTORY(KDSymbolBrainStormTopicOval, 1)},
    {kKDTopicName, 20, 10, KD_ANCHOR_LIST(kKDTopicLineAnchors), KDTopicLineBarPath, nullptr, 0.8f, 0.45f, nullptr, 0,
     nullptr, KD_TOPIC_FACTORY(KDSymbolBrainStormTopicLine, 2)},
    {kKDTopicName, 20, 10, kKDAnchorSet9, 9, KDRectanglePath, nullptr, 0.8f, 0.45f, nullptr, 0, nullptr,
     KD_TOPIC_FACTORY(KDSymbolBrainStormTopicRectangle2, 3)},
    {kKDTopicName, 20, 10, kKDPathKindSideAnchors, 4, MakeTopicPathOval, nullptr, 0.8f, 0.45f, nullptr, 0, nullptr,
     KD_TOPIC_FACTORY(KDSymbolBrainStormTopicOval2, 4)},
};

KDSymbolFactory* KDMakeBrainstormFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDBrainstormKinds, 5, index);
}
