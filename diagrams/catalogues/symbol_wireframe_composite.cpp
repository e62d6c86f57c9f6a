/*
 * Supplies the caption text, the name field and the two button groups built from name fields. A
 * fresh group makes its fields with KDWireframeNewField, sets them as slots and links them; a
 * group read from a stream sets bare fields and then reads into them. Layout later replaces the
 * fields' starting sizes with shares of the group's own. The palette side is separate: outline
 * builders feed a common icon routine, and each factory pairs an icon with its symbol and slot.
 */
#include "catalogues/symbol_wireframe_composite.h"

#include <cmath>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "catalogues/symbol_graph.h"
#include "llib/gui/brush.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbollib.h"

// The composite factory template in the header returns a literal 20 for its catalogue, so a change
// here has to be made there too.
constexpr unsigned kKDWireframeCatalogue = 20;

// --- Default text ---

LRichTextArea* CreateWireframeDefaultText(const char* text)
{
    return KDSymbolGraph::CreateGraphDefaultText(text, 12);
}

// --- Setters the composites apply to their children ---

// The old text is freed and the layout asked for.
static void KDWireframeSetText(KDSymbol& child, LRichTextArea* text)
{
    // Setting the text the child already has must stop here, or the delete below would free the
    // very text about to be stored. Otherwise the child owns the new text from now on.
    if (text == child.pText) return;
    delete child.pText;
    child.pText = text;
    child.bTextBoundsStale = true;
    child.nStates |= kKDStateChanged | kKDStateTextChanged;
}

static void KDWireframeSetFill(KDSymbol& child, const LGuiColorAlpha& colour)
{
    // The child owns its brush, so the old one is freed before its pointer is replaced; a null
    // brush is fine to delete.
    delete child.pFillBrush;
    child.pFillBrush = new KDSolidBrush(colour);
    child.nStates |= kKDStateChanged;
}

static LGuiColorAlpha KDWireframeColour(unsigned r, unsigned g, unsigned b)
{
    // Channels are 16 bits wide with the 8-bit value in the high byte, so 65 becomes 16640. Alpha
    // stays on the 0 to 255 scale and is not shifted.
    return LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8), 255);
}

// --- Name field ---

LBoundingBox2T<float> KDSymbolWireframeNameField::GetTextBox() const
{
    // A field of half-size 10 x 7 gets a text box from -9 to 9 across and from -6.5 to 6.5 down.
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.9f * w, 0.5f - h, 0.9f * w, h - 0.5f);
}

KDSymbolFactory* KDSymbolWireframeNameField::GetFactory() const
{
    return GetWireframeNameFieldFactory();
}

void KDSymbolWireframeNameField::CreateDefaultFill(LGuiColorAlpha colour)
{
    KDWireframeSetFill(*this, colour);
}

KDSymbolFactory* GetWireframeNameFieldFactory()
{
    // Created on first use and shared by all name fields; callers must not delete it.
    static KDSymbolWireframeNameFieldFactory factory("iPad Status Bar", kKDWireframeCatalogue, 6);
    return &factory;
}

// The half-size rectangle in document coordinates.
static void KDWireframeBoxPath(const KDSymbol& s, LGraphicsPath& path)
{
    // The rectangle is laid around the origin first, because the figure matrix then turns and
    // moves it as a whole.
    path.AddRectangle(-s.vHalfSize.x, -s.vHalfSize.y, 2 * s.vHalfSize.x, 2 * s.vHalfSize.y);
    path.Transform(s.GetFigureMatrix().ToLMatrix());
}

LBoundingBox2T<float> KDWireframeBoxNode::ComputeSceneBounds()
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath path;
    KDWireframeBoxPath(*s, path);
    return KDComputePathSymbolBounds(s, &path, textVisible);
}

bool KDWireframeBoxNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (!s) return false;
    LGraphicsPath path;
    // Unlike the path for the bounds, this one stays in the symbol's own coordinates; the point,
    // the view and the symbol are passed along with it.
    path.AddRectangle(-s->vHalfSize.x, -s->vHalfSize.y, 2 * s->vHalfSize.x, 2 * s->vHalfSize.y);
    return KDPathSymbolOverlapPoint(point, view, s, &path, &path, textVisible);
}

KDOperation* KDSymbolWireframeNameFieldNode::CreateEditOperation()
{
    return KDCompositePartEditOperation(this, 0);
}

// --- iOS button groups ---

namespace {

// A name field with its caption, fill, stroke and half-size, in that order.
KDSymbolWireframeNameField* KDWireframeNewField(LRichTextArea* text, const LGuiColorAlpha* fill, float strokeWidth)
{
    // A null fill leaves the field unfilled and a stroke width of 0 leaves it without a line, as
    // the alert's message does. The field takes over the text. The size of 10 x 7 is only a start,
    // until the composite lays its slots out.
    KDSymbolWireframeNameField* field = new KDSymbolWireframeNameField;
    KDWireframeSetText(*field, text);
    if (fill) field->CreateDefaultFill(*fill);
    if (strokeWidth > 0) KDInstallSolidStroke(*field, strokeWidth, KDWireframeColour(0, 0, 0));
    KDCompositeSize(*field, 10, 7);
    return field;
}

const KDCompositeSlotTags kKDThreeButtonTags[3] = {{0x8045, 0x9045}, {0x8046, 0x9046}, {0x8047, 0x9047}};
// The third pair is 0x8050 and 0x9050, not the next hexadecimal numbers after 0x8049 and 0x9049,
// so take the values as written rather than counting up.
const KDCompositeSlotTags kKDAlertButtonTags[3] = {{0x8048, 0x9048}, {0x8049, 0x9049}, {0x8050, 0x9050}};

}  // namespace

void KDWireframeFieldComposite::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    // Bare children, filled only by what the stream holds.
    LSizedArray<KDSymbol*> children(GetSlotCount(), GetSlotCount());
    // The slots need existing symbols before ReadSlots runs. These get no caption, fill or line
    // here, unlike the fields of a fresh group.
    for (unsigned k = 0; k < GetSlotCount(); ++k) children[k] = new KDSymbolWireframeNameField;
    SetSlots(children.data);
    ReadSlots(reader);
}

KDSymbolFactory* KDWireframeFieldComposite::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(kKDWireframeCatalogue, nIndex);
}

KDSymbolWireframeThreeButton::KDSymbolWireframeThreeButton()
    : KDWireframeFieldComposite(kKDThreeButtonTags, 8)
{
    vHalfSize = Vec2<float>(30, 7);
}

void KDSymbolWireframeThreeButton::Init()
{
    static const char* const kCaptions[3] = {"Button 1", "Button 2", "Button 3"};
    KDSymbol* children[3];
    // Captions follow slot order, so "Button 1" goes into slot 0.
    for (unsigned k = 0; k < 3; ++k) children[k] = KDWireframeNewField(CreateWireframeDefaultText(kCaptions[k]), nullptr, 0.1f);
    SetSlots(children);
    LinkSlots();
}

void KDSymbolWireframeThreeButton::ComputeLayout()
{
    LayoutRow();
}

KDSymbolWireframeAlertButton::KDSymbolWireframeAlertButton()
    : KDWireframeFieldComposite(kKDAlertButtonTags, 9)
{
    vHalfSize = Vec2<float>(30, 15);
    // The three-button control leaves this mode alone, which is why a click there takes the whole
    // control and here a single part.
    nChildSelectionMode = 1;
}

void KDSymbolWireframeAlertButton::Init()
{
    LRichTextArea* message = CreateWireframeDefaultText("TEXT");
    message->SetFontSize(16, 0, LRichTextArea::kEnd);
    LRichTextArea* primary = CreateWireframeDefaultText("Primary");
    primary->SetColor(LGuiColor(255 << 8, 255 << 8, 255 << 8), 0, LRichTextArea::kEnd);
    // A local is enough for the colour, since CreateDefaultFill takes it by value and makes a
    // brush of its own.
    const LGuiColorAlpha blue = KDWireframeColour(65, 120, 230);
    // ComputeLayout relies on this order: the message in slot 0, the left button in slot 1 and the
    // right button in slot 2.
    KDSymbol* children[3] = {
        KDWireframeNewField(message, nullptr, 0),
        KDWireframeNewField(CreateWireframeDefaultText("Secondary"), nullptr, 0.4f),
        KDWireframeNewField(primary, &blue, 0.4f),
    };
    SetSlots(children);
    LinkSlots();
}

void KDSymbolWireframeAlertButton::ComputeLayout()
{
    // Nothing is placed unless the composite is marked changed, so code that alters its size must
    // set that flag for the children to follow.
    if (!(nStates & kKDStateChanged)) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // At half-size 30 x 15 a button is 13.5 x 5.25 by half. Its centre is at y = 15 - 6.5625 =
    // 8.4375, which leaves a quarter of buttonH, 1.3125, below it.
    const float buttonW = 0.45f * W, buttonH = 0.35f * H;
    const float buttonY = H - 1.25f * buttonH;
    // For 30 x 15 the message is 12 x 7.5 by half, centred at y = -6.75, so it ends at 0.75, above
    // the buttons' top at 3.1875. The left button spans x from -27.975 to -0.975 and the right one
    // from 1.35 to 28.35.
    PlaceSlot(0, 0, 1.1f * (0.5f * H) - H, 0.4f * W, 0.5f * H);
    PlaceSlot(1, 1.15f * buttonW - W, buttonY, buttonW, buttonH);
    PlaceSlot(2, 1.1f * buttonW, buttonY, buttonW, buttonH);
    nFigureStates |= kKDFigureStateMoved;
}

// --- Palette outlines ---

void KDWireframeThreeButtonPathMake(LGraphicsPath& path, const Vec2<float>& h)
{
    path.AddRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
    path.AddLine(-0.3f * h.x, h.y, -0.3f * h.x, -h.y);
    // Ending the figure here keeps the second divider from being joined to the first by a stray
    // diagonal. At the icon's half-width of 0.6 the dividers stand at -0.18 and 0.225.
    path.figureOpen = 0;
    path.AddLine(0.375f * h.x, h.y, 0.375f * h.x, -h.y);
    path.figureOpen = 0;
}

void KDWireframeAlertButtonPathMake(LGraphicsPath& path, const Vec2<float>& h)
{
    path.AddRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
    path.AddLine(-h.x, 0.1f * h.y, h.x, 0.1f * h.y);
    path.figureOpen = 0;
    // The upright starts on the horizontal divider, not at the top, so only the lower part is
    // split into two buttons.
    path.AddLine(0, 0.1f * h.y, 0, h.y);
    path.figureOpen = 0;
}

void KDWireframeDrawOutlineIcon(LPaintContext& context, float width, float height,
                                void (*build)(LGraphicsPath&, const Vec2<float>&), const Vec2<float>& halfSize)
{
    LGraphicsPath path;
    build(path, halfSize);
    KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

// --- Factories ---

static void KDWireframeThreeButtonDrawIcon(LPaintContext& context, float width, float height)
{
    KDWireframeDrawOutlineIcon(context, width, height, KDWireframeThreeButtonPathMake, Vec2<float>(0.6f, 0.25f));
}

static void KDWireframeAlertButtonDrawIcon(LPaintContext& context, float width, float height)
{
    KDWireframeDrawOutlineIcon(context, width, height, KDWireframeAlertButtonPathMake, Vec2<float>(0.6f, 0.25f));
}

// Slot 8 is named here, in the symbol's constructor and in the switch of
// KDMakeWireframeCompositeFactory. All three must match, or a symbol would look up a different
// factory from the one that made it.
class KDSymbolWireframeThreeButtonFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframeThreeButton, KDSymbolWireframeThreeButtonNode, 8> {
public:
    KDSymbolWireframeThreeButtonFactory()
        : KDWireframeCompositeFactory("Three Button Control", KDWireframeThreeButtonDrawIcon)
    {
    }
};

class KDSymbolWireframeAlertButtonFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframeAlertButton, KDSymbolWireframeAlertButtonNode, 9> {
public:
    KDSymbolWireframeAlertButtonFactory()
        : KDWireframeCompositeFactory("Two Button Alert", KDWireframeAlertButtonDrawIcon)
    {
    }
};

// Each matching call allocates a new factory, so the caller should keep the result rather than ask
// again for the same slot.
KDSymbolFactory* KDMakeWireframeCompositeFactory(unsigned index)
{
    switch (index) {
    case 8: return new KDSymbolWireframeThreeButtonFactory;
    case 9: return new KDSymbolWireframeAlertButtonFactory;
    default: return nullptr;
    }
}
