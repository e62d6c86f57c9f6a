/*
 * Supplies the helpers that wireframe controls draw with and the two picture-icon tables of
 * catalogues 20 and 33. A look is applied to a symbol once to give it its text, fill and stroke;
 * painting then goes through path keepers that rebuild their outlines only when the half-size or
 * stroke width differs from the last paint. The keepers share one key type, whose check also
 * records the new values, so a failed check must be followed by a rebuild. Symbols are created
 * through index-driven makers: the iOS one tries several families in turn and ends at the icon
 * table, while the Icons one goes straight to its own table.
 */
#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "catalogues/symbol_wireframe_pickers.h"

#include "brush.h"
#include "catalogues/symbol_wireframe_bubbles.h"
#include "catalogues/symbol_wireframe_ios.h"
#include "catalogues/symbol_wireframe_statusbar.h"
#include "documentview.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- What the wireframe controls share ---

static LGuiColorAlpha KDWireframeColour(uint32_t rgb)
{
    // Each 8-bit channel moves into the high byte of a 16-bit one, so 0x336699 becomes red 0x3300,
    // green 0x6600 and blue 0x9900.
    return LGuiColorAlpha(uint16_t(((rgb >> 16) & 0xFF) << 8), uint16_t(((rgb >> 8) & 0xFF) << 8),
                          uint16_t((rgb & 0xFF) << 8), 255);
}

// With a null text, KDWireframeApplyLook leaves whatever label the symbol already has.
const KDWireframeLook kKDWireframePlainLook = {nullptr, 12, 0, false, false, kKDWireframeNone, kKDWireframeNone,
                                               0, kKDWireframeNone, 0};
// Differs from the plain look in its text alone, so applying it replaces the symbol's label.
const KDWireframeLook kKDWireframeButtonLook = {"Button", 12, 0, false, false, kKDWireframeNone, kKDWireframeNone,
                                                0, kKDWireframeNone, 0};

// Takes a 0xRRGGBB colour. kKDWireframeNone is not tested here; a caller for whom the fill is
// optional has to test it first, as KDWireframeApplyLook does.
void KDWireframeInstallFill(KDSymbol& symbol, uint32_t colour)
{
    // The symbol owns its brush, so the old one is freed here and must not be shared with another
    // symbol. A null brush is fine to delete.
    delete symbol.pFillBrush;
    symbol.pFillBrush = new KDSolidBrush(KDWireframeColour(colour));
    symbol.nStates |= kKDStateChanged;
}

// Text, fill and stroke are optional, and one that is absent from the look leaves the symbol's own
// in place. The look is only read, so one constant can serve many symbols.
void KDWireframeApplyLook(const KDWireframeLook& look, KDSymbol& symbol)
{
    if (look.text) {
        // Centred both ways in the default font; size, colour and underline over the whole text.
        LRichTextArea* text = new LRichTextArea;
        // The label goes in before the formatting, because the calls below work on the range from
        // 0 to the end of the text.
        text->AlterText(0, 0, look.text);
        text->SetFontSize(look.textSize, 0, LRichTextArea::kEnd);
        const LGuiColorAlpha c = KDWireframeColour(look.textColour);
        text->SetColor(LGuiColor(c.red, c.green, c.blue), 0, LRichTextArea::kEnd);
        if (look.underline) text->SetUnderline(true, 0, LRichTextArea::kEnd);
        text->layoutStale = true;
        // The new text is complete before the old one is freed, and from the next line on the
        // symbol owns it.
        delete symbol.pText;
        symbol.pText = text;
        // The bounds were worked out for the previous text, so they are marked stale along with
        // the changed flags; otherwise the new label could be placed by the old one's
        // measurements.
        symbol.bTextBoundsStale = true;
        symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
    }
    if (look.fill != kKDWireframeNone) KDWireframeInstallFill(symbol, look.fill);
    // The stroke width counts only when the look names a stroke colour.
    if (look.stroke != kKDWireframeNone) KDInstallSolidStroke(symbol, look.strokeWidth, KDWireframeColour(look.stroke));
    // Unlike the parts above, this has no "none" value: even a look without text or colours
    // overwrites the symbol's mode.
    symbol.nChildSelectionMode = look.childSelectionMode;
}

// --- Paths kept from one paint to the next ---

bool KDWireframeKeepKey::Holds(const KDFigure& s)
{
    // A missing stroke is recorded as width -1, which differs from a real width of 0, so adding or
    // removing a stroke also counts as a change.
    const float width = s.pStroke ? s.pStroke->fWidth : -1;
    if (built && s.vHalfSize.x == halfSize.x && s.vHalfSize.y == halfSize.y && width == line) return true;
    // A mismatch stores the new values at once, so asking again returns true. With half-size 5 by
    // 5 and width 1, the first call returns false and the second true; removing the stroke makes
    // the width -1 and the next call false. The caller must therefore rebuild straight after a
    // false, or it will keep drawing old paths.
    halfSize = s.vHalfSize;
    line = width;
    built = true;
    return false;
}

void KDWireframeScaleFill(LGraphicsPath& path, const KDSymbol& s)
{
    float kx, ky;
    KDPathSymbolFillScale(&s, kx, ky);
    // A scale of 1 on both axes would change nothing, so the pass over the path is skipped.
    if (kx != 1 || ky != 1) path.Scale(kx, ky);
}

void KDWireframeKeptOutline::Update(const KDSymbol& s, KDPathBuilder build)
{
    // The key covers size and stroke width but not the builder. One kept outline must therefore
    // stay with one builder, since passing another at the same size would return the first one's
    // paths.
    if (key.Holds(s)) return;
    // Builders add to the path they are given, so it starts empty; otherwise the previous size's
    // outline would remain in it.
    outline = LGraphicsPath();
    build(outline, s.vHalfSize);
    // The fill is copied before scaling, which leaves the stroke's outline at its built size.
    fill = outline;
    KDWireframeScaleFill(fill, s);
}

void KDWireframeKeptOutline::Paint(KDPainter& painter, const Mat2<float>& view, const KDSymbol& s,
                                   KDPathBuilder build, bool withText)
{
    // Costs only a comparison while the size and stroke width stay the same, so calling it on
    // every paint is cheap.
    Update(s, build);
    KDDrawPathSymbolScaledFill(painter, view, &s, &fill, &outline, withText);
}

void KDWireframeBoxPaintNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    // From here on drawing is in the figure's own coordinates, with its centre at the origin; the
    // figure matrix applies first, then the view.
    painter.TransformReset(f->GetFigureMatrix().Multiply(view).ToLMatrix());
    if (!key.Holds(*f)) {
        box = LGraphicsPath();
        // The rectangle takes a corner and full sizes: a half-size of 5 by 3 gives corner (-5,
        // -3), width 10 and height 6.
        box.AddRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
    }
    // The fill goes first, so that it does not cover the inner half of the stroke, and the text
    // goes last, on top of both.
    if (f->pFillBrush) f->pFillBrush->FillPath(painter, box, h);
    // A stroke can exist without a brush, in which case no border is drawn.
    if (f->pStroke && f->pStroke->pBrush) {
        LLineStyle style;
        f->pStroke->GetLineStyle(style);
        f->pStroke->pBrush->DrawPath(painter, box, h, f->pStroke->fWidth, &style);
    }
    if (textVisible && f->pText) f->pText->Paint(painter, f->GetTextBounds());
}

bool KDWireframeKindPaint(const KDPathKind& kind, const KDFigureNode& node, KDPainter& painter, const Mat2<float>& view,
                          KDWireframeKindKeep& keep)
{
    // Kinds with passes, line or black parts, or the line-only flag are not handled here. False is
    // returned before the painter or the kept paths are touched, so the caller can still paint the
    // kind another way.
    if (kind.passCount || kind.line || kind.black || (kind.flags & kKDPathKindLineOnly)) return false;
    const KDSymbol& s = *static_cast<const KDSymbol*>(node.object);
    // The kind is not part of the key, so a keep must serve a single kind.
    if (!keep.key.Holds(s)) {
        keep.first = LGraphicsPath();
        keep.second = LGraphicsPath();
        keep.fill = LGraphicsPath();
        // The result holds pointers that are used again on later paints. The paths are built into
        // members of the keep, not locals, so that they outlive this call.
        keep.paths = KDBuildPathKind(kind, s.vHalfSize, keep.first, keep.second);
        if (keep.paths.fill) {
            // Scaling works on a copy, because the built path may also be the one that is stroked.
            keep.fill = *keep.paths.fill;
            KDWireframeScaleFill(keep.fill, s);
        }
    }
    // A kind without a fill path passes null rather than the empty kept path. The stroke uses the
    // unscaled path.
    KDDrawPathSymbolScaledFill(painter, view, &s, keep.paths.fill ? &keep.fill : nullptr, keep.paths.stroke,
                               node.textVisible);
    return true;
}

LBoundingBox2T<float> KDWireframeSearchTextBox(const Vec2<float>& halfSize)
{
    // The text takes the middle 60% of the width and stays 0.5 inside the top and bottom: a
    // half-size of 10 by 2 gives x from -6 to 6 and y from -1.5 to 1.5. The half-height must
    // exceed 0.5 for the box to have any height.
    const float w = halfSize.x, h = halfSize.y;
    return LBoundingBox2T<float>(-0.6f * w, 0.5f - h, 0.6f * w, h - 0.5f);
}

void KDWireframeLine(LGraphicsPath& path, float x1, float y1, float x2, float y2)
{
    // The figure is closed off before and after the line, so the segment joins neither what was
    // drawn earlier nor what follows.
    path.figureOpen = 0;
    path.AddLine(x1, y1, x2, y2);
    path.figureOpen = 0;
}

void KDWireframeAppIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.figureOpen = 0;
    KDRoundedRectanglePath(path, halfSize, 0.15f);
    // The diagonals stop just short of the box's corners: at a half-size of 20 by 20 they end at
    // 19.5 across and 19 down, on either side of the centre.
    KDWireframeLine(path, -0.975f * w, -0.95f * h, 0.975f * w, 0.95f * h);
    KDWireframeLine(path, -0.975f * w, 0.95f * h, 0.975f * w, -0.95f * h);
}

KDSymbolFactory* KDMakeIOSFactory(unsigned index)
{
    // Each family's maker returns null for an index it does not own, and the first non-null
    // factory wins. These have to run before the range test below, which would otherwise claim
    // their indexes for the plain controls or icons.
    if (KDSymbolFactory* keys = KDMakeWireframeKeysFactory(index)) return keys;
    if (KDSymbolFactory* bar = KDMakeWireframeStatusBarFactory(index)) return bar;
    if (KDSymbolFactory* bubble = KDMakeWireframeBubbleFactory(index)) return bubble;
    if (KDSymbolFactory* group = KDMakeWireframeCompositeFactory(index)) return group;
    // Slot 10 is below 22, so it must be picked out before the general control maker gets it.
    if (index == 10) return KDNewIOSTimePickerFactory();
    return index < 22 ? KDMakeIOSControlFactory(index) : KDMakeIOSIconFactory(index);
}

void KDSymbolWireframeDrawIcon(LPaintContext& context, const LImageBuffer* image, float, float)
{
    if (!image || !image->IsValid()) return;
    const KDMainWindowOptions* main = KDMainWindowOptions::pInstance;
    // Without a main window, or with a backing scale under 1, the icon is drawn at scale 1.
    const float s = main && main->backingScale >= 1 ? float(main->backingScale) : 1.0f;
    // Position and size both scale: at a backing scale of 2 the 20-unit square at (18, 20) becomes
    // a 40-unit square at (36, 40).
    LPaintSurface::DrawImage(context, *image, 18 * s, 20 * s, 20 * s, 20 * s, 1, LImageInterpolationLow);
}

void KDSymbolWireframePaint(KDPainter& painter, const KDSymbol* symbol, const LImageBuffer* image, bool textFlag,
                            const Mat2<float>& view)
{
    // A missing symbol or picture draws nothing at all, not even the symbol's text.
    if (!symbol || !image) return;
    KDPaintPictureSymbol(painter, symbol, image, textFlag, view, 0.0001f);
}

// An icon row: the square of 5, the nine anchors, its picture.
#define KD_ICON_ROW(name, slot, picture, Class)                                                                \
    {name, slot, 5, 5, KD_ANCHOR_LIST(kKDAnchorSet9), picture, 0, 0, 0, 0, kKDBitmapKindIcon,                \
     KDFactoryNew<Class##Factory>}

// --- The iOS icons, catalogue 20 slots 22 to 66 ---

KD_BITMAP_KIND(KDSymbolWireframeIOSAddIcon, 20, kKDIOSIconKinds, 0);
// The last argument is the class's row in kKDIOSIconKinds, counted from 0, so this class pairs
// with the "Airplane Mode" row. Inserting or moving a row means renumbering these lines to match.
KD_BITMAP_KIND(KDSymbolWireframeIOSAirplaneIcon, 20, kKDIOSIconKinds, 1);
KD_BITMAP_KIND(KDSymbolWireframeIOSAlarmIcon, 20, kKDIOSIconKinds, 2);
KD_BITMAP_KIND(KDSymbolWireframeIOSAndroidIcon, 20, kKDIOSIconKinds, 3);
KD_BITMAP_KIND(KDSymbolWireframeIOSAppleIcon, 20, kKDIOSIconKinds, 4);
KD_BITMAP_KIND(KDSymbolWireframeIOSBatteryIcon, 20, kKDIOSIconKinds, 5);
KD_BITMAP_KIND(KDSymbolWireframeIOSBellIcon, 20, kKDIOSIconKinds, 6);
KD_BITMAP_KIND(KDSymbolWireframeIOSBluetoothIcon, 20, kKDIOSIconKinds, 7);
KD_BITMAP_KIND(KDSymbolWireframeIOSCalendarIcon, 20, kKDIOSIconKinds, 8);
KD_BITMAP_KIND(KDSymbolWireframeIOSCameraIcon, 20, kKDIOSIconKinds, 9);
KD_BITMAP_KIND(KDSymbolWireframeIOSChatIcon, 20, kKDIOSIconKinds, 10);
KD_BITMAP_KIND(KDSymbolWireframeIOSComposeIcon, 20, kKDIOSIconKinds, 11);
KD_BITMAP_KIND(KDSymbolWireframeIOSFacebookIcon, 20, kKDIOSIconKinds, 12);
KD_BITMAP_KIND(KDSymbolWireframeIOSFacetimeIcon, 20, kKDIOSIconKinds, 13);
KD_BITMAP_KIND(KDSymbolWireframeIOSFolderIcon, 20, kKDIOSIconKinds, 14);
KD_BITMAP_KIND(KDSymbolWireframeIOSGoogleIcon, 20, kKDIOSIconKinds, 15);
KD_BITMAP_KIND(KDSymbolWireframeIOSHeartIcon, 20, kKDIOSIconKinds, 16);
KD_BITMAP_KIND(KDSymbolWireframeIOSHelpIcon, 20, kKDIOSIconKinds, 17);
KD_BITMAP_KIND(KDSymbolWireframeIOSHouseIcon, 20, kKDIOSIconKinds, 18);
KD_BITMAP_KIND(KDSymbolWireframeIOSICloudIcon, 20, kKDIOSIconKinds, 19);
KD_BITMAP_KIND(KDSymbolWireframeIOSImageIcon, 20, kKDIOSIconKinds, 20);
KD_BITMAP_KIND(KDSymbolWireframeIOSInboxIcon, 20, kKDIOSIconKinds, 21);
KD_BITMAP_KIND(KDSymbolWireframeIOSInfoIcon, 20, kKDIOSIconKinds, 22);
KD_BITMAP_KIND(KDSymbolWireframeIOSKeyboardIcon, 20, kKDIOSIconKinds, 23);
KD_BITMAP_KIND(KDSymbolWireframeIOSLinkedInIcon, 20, kKDIOSIconKinds, 24);
KD_BITMAP_KIND(KDSymbolWireframeIOSLocationIcon, 20, kKDIOSIconKinds, 25);
KD_BITMAP_KIND(KDSymbolWireframeIOSLockIcon, 20, kKDIOSIconKinds, 26);
KD_BITMAP_KIND(KDSymbolWireframeIOSMailIcon, 20, kKDIOSIconKinds, 27);
KD_BITMAP_KIND(KDSymbolWireframeIOSMicrophoneIcon, 20, kKDIOSIconKinds, 28);
KD_BITMAP_KIND(KDSymbolWireframeIOSNextIcon, 20, kKDIOSIconKinds, 29);
KD_BITMAP_KIND(KDSymbolWireframeIOSNotifIcon, 20, kKDIOSIconKinds, 30);
KD_BITMAP_KIND(KDSymbolWireframeIOSOptionIcon, 20, kKDIOSIconKinds, 31);
KD_BITMAP_KIND(KDSymbolWireframeIOSPaperPlaneIcon, 20, kKDIOSIconKinds, 32);
KD_BITMAP_KIND(KDSymbolWireframeIOSPhoneIcon, 20, kKDIOSIconKinds, 33);
KD_BITMAP_KIND(KDSymbolWireframeIOSPlayIcon, 20, kKDIOSIconKinds, 34);
KD_BITMAP_KIND(KDSymbolWireframeIOSPreviousIcon, 20, kKDIOSIconKinds, 35);
KD_BITMAP_KIND(KDSymbolWireframeIOSSearchIcon, 20, kKDIOSIconKinds, 36);
KD_BITMAP_KIND(KDSymbolWireframeIOSSettingsIcon, 20, kKDIOSIconKinds, 37);
KD_BITMAP_KIND(KDSymbolWireframeIOSSquareGridIcon, 20, kKDIOSIconKinds, 38);
KD_BITMAP_KIND(KDSymbolWireframeIOSSwitchIcon, 20, kKDIOSIconKinds, 39);
KD_BITMAP_KIND(KDSymbolWireframeIOSTrashIcon, 20, kKDIOSIconKinds, 40);
KD_BITMAP_KIND(KDSymbolWireframeIOSTwitterIcon, 20, kKDIOSIconKinds, 41);
KD_BITMAP_KIND(KDSymbolWireframeIOSUnlockIcon, 20, kKDIOSIconKinds, 42);
KD_BITMAP_KIND(KDSymbolWireframeIOSUserIcon, 20, kKDIOSIconKinds, 43);
KD_BITMAP_KIND(KDSymbolWireframeIOSWifiIcon, 20, kKDIOSIconKinds, 44);

// Slots and picture numbers rise together by one per row: row i has slot 22 + i and picture 608 +
// i, so row 17, "Help", has slot 39 and picture 625. The class named in a row must be the one
// declared above with that row number.
const KDBitmapKind kKDIOSIconKinds[45] = {
    KD_ICON_ROW("Add", 22, 608, KDSymbolWireframeIOSAddIcon),
    KD_ICON_ROW("Airplane Mode", 23, 609, KDSymbolWireframeIOSAirplaneIcon),
    KD_ICON_ROW("Alarm", 24, 610, KDSymbolWireframeIOSAlarmIcon),
    KD_ICON_ROW("Android", 25, 611, KDSymbolWireframeIOSAndroidIcon),
    KD_ICON_ROW("Apple", 26, 612, KDSymbolWireframeIOSAppleIcon),
    KD_ICON_ROW("Battery", 27, 613, KDSymbolWireframeIOSBatteryIcon),
    KD_ICON_ROW("Bell", 28, 614, KDSymbolWireframeIOSBellIcon),
    KD_ICON_ROW("Bluetooth", 29, 615, KDSymbolWireframeIOSBluetoothIcon),
    KD_ICON_ROW("Calendar", 30, 616, KDSymbolWireframeIOSCalendarIcon),
    KD_ICON_ROW("Camera", 31, 617, KDSymbolWireframeIOSCameraIcon),
    KD_ICON_ROW("Chat", 32, 618, KDSymbolWireframeIOSChatIcon),
    KD_ICON_ROW("Compose", 33, 619, KDSymbolWireframeIOSComposeIcon),
    KD_ICON_ROW("Facebook", 34, 620, KDSymbolWireframeIOSFacebookIcon),
    KD_ICON_ROW("Facetime", 35, 621, KDSymbolWireframeIOSFacetimeIcon),
    KD_ICON_ROW("Folder", 36, 622, KDSymbolWireframeIOSFolderIcon),
    KD_ICON_ROW("Google", 37, 623, KDSymbolWireframeIOSGoogleIcon),
    KD_ICON_ROW("Heart", 38, 624, KDSymbolWireframeIOSHeartIcon),
    KD_ICON_ROW("Help", 39, 625, KDSymbolWireframeIOSHelpIcon),
    KD_ICON_ROW("House", 40, 626, KDSymbolWireframeIOSHouseIcon),
    KD_ICON_ROW("iCloud", 41, 627, KDSymbolWireframeIOSICloudIcon),
    KD_ICON_ROW("Image", 42, 628, KDSymbolWireframeIOSImageIcon),
    KD_ICON_ROW("Inbox", 43, 629, KDSymbolWireframeIOSInboxIcon),
    KD_ICON_ROW("Information", 44, 630, KDSymbolWireframeIOSInfoIcon),
    KD_ICON_ROW("Keyboard", 45, 631, KDSymbolWireframeIOSKeyboardIcon),
    KD_ICON_ROW("LinkedIn", 46, 632, KDSymbolWireframeIOSLinkedInIcon),
    KD_ICON_ROW("Location", 47, 633, KDSymbolWireframeIOSLocationIcon),
    KD_ICON_ROW("Lock", 48, 634, KDSymbolWireframeIOSLockIcon),
    KD_ICON_ROW("Mail", 49, 635, KDSymbolWireframeIOSMailIcon),
    KD_ICON_ROW("Microphone", 50, 636, KDSymbolWireframeIOSMicrophoneIcon),
    KD_ICON_ROW("Next", 51, 637, KDSymbolWireframeIOSNextIcon),
    KD_ICON_ROW("Notification", 52, 638, KDSymbolWireframeIOSNotifIcon),
    KD_ICON_ROW("Option", 53, 639, KDSymbolWireframeIOSOptionIcon),
    KD_ICON_ROW("Paper Plane", 54, 640, KDSymbolWireframeIOSPaperPlaneIcon),
    KD_ICON_ROW("Phone", 55, 641, KDSymbolWireframeIOSPhoneIcon),
    KD_ICON_ROW("Play", 56, 642, KDSymbolWireframeIOSPlayIcon),
    KD_ICON_ROW("Previous", 57, 643, KDSymbolWireframeIOSPreviousIcon),
    KD_ICON_ROW("Search", 58, 644, KDSymbolWireframeIOSSearchIcon),
    KD_ICON_ROW("Settings", 59, 645, KDSymbolWireframeIOSSettingsIcon),
    KD_ICON_ROW("SquareGrid", 60, 646, KDSymbolWireframeIOSSquareGridIcon),
    KD_ICON_ROW("Switch", 61, 647, KDSymbolWireframeIOSSwitchIcon),
    KD_ICON_ROW("Trash", 62, 648, KDSymbolWireframeIOSTrashIcon),
    KD_ICON_ROW("Twitter", 63, 649, KDSymbolWireframeIOSTwitterIcon),
    KD_ICON_ROW("Unlock", 64, 650, KDSymbolWireframeIOSUnlockIcon),
    KD_ICON_ROW("User", 65, 651, KDSymbolWireframeIOSUserIcon),
    KD_ICON_ROW("Wi-Fi", 66, 652, KDSymbolWireframeIOSWifiIcon),
};

KDSymbolFactory* KDMakeIOSIconFactory(unsigned index)
{
    // The index is the catalogue slot, not the row, and arrives here unshifted from
    // KDMakeIOSFactory. The count must follow the table's size when rows are added.
    return KDMakeBitmapKindFactory(kKDIOSIconKinds, 45, index);
}

// --- The Icons catalogue's own kinds, catalogue 33 slots 45 to 60 ---

KD_BITMAP_KIND(KDSymbolWireframeAlignCenterIcon, 33, kKDIconsKinds, 0);
// Row numbers start again from 0 for this table and follow the same pairing as the iOS icons.
KD_BITMAP_KIND(KDSymbolWireframeJustifyIcon, 33, kKDIconsKinds, 1);
KD_BITMAP_KIND(KDSymbolWireframeAlignLeftIcon, 33, kKDIconsKinds, 2);
KD_BITMAP_KIND(KDSymbolWireframeAlignRightIcon, 33, kKDIconsKinds, 3);
KD_BITMAP_KIND(KDSymbolWireframeAtSignIcon, 33, kKDIconsKinds, 4);
KD_BITMAP_KIND(KDSymbolWireframeCopyrightIcon, 33, kKDIconsKinds, 5);
KD_BITMAP_KIND(KDSymbolWireframeDownloadIcon, 33, kKDIconsKinds, 6);
KD_BITMAP_KIND(KDSymbolWireframePointerIcon, 33, kKDIconsKinds, 7);
KD_BITMAP_KIND(KDSymbolWireframeShoppingCartIcon, 33, kKDIconsKinds, 8);
KD_BITMAP_KIND(KDSymbolWireframeTextBoldIcon, 33, kKDIconsKinds, 9);
KD_BITMAP_KIND(KDSymbolWireframeTextItalicIcon, 33, kKDIconsKinds, 10);
KD_BITMAP_KIND(KDSymbolWireframeTextUnderlineIcon, 33, kKDIconsKinds, 11);
KD_BITMAP_KIND(KDSymbolWireframeThumbsdownIcon, 33, kKDIconsKinds, 12);
KD_BITMAP_KIND(KDSymbolWireframeThumbsupIcon, 33, kKDIconsKinds, 13);
KD_BITMAP_KIND(KDSymbolWireframeZoominIcon, 33, kKDIconsKinds, 14);
KD_BITMAP_KIND(KDSymbolWireframeZoomoutIcon, 33, kKDIconsKinds, 15);

// Row i has slot 45 + i and picture 653 + i, carrying on from the iOS table's last picture, 652.
// Row 8, "Shopping Cart", thus has slot 53 and picture 661.
const KDBitmapKind kKDIconsKinds[16] = {
    KD_ICON_ROW("Align Center", 45, 653, KDSymbolWireframeAlignCenterIcon),
    KD_ICON_ROW("Justify", 46, 654, KDSymbolWireframeJustifyIcon),
    KD_ICON_ROW("Align Left", 47, 655, KDSymbolWireframeAlignLeftIcon),
    KD_ICON_ROW("Align Right", 48, 656, KDSymbolWireframeAlignRightIcon),
    KD_ICON_ROW("At Sign", 49, 657, KDSymbolWireframeAtSignIcon),
    KD_ICON_ROW("Copyright", 50, 658, KDSymbolWireframeCopyrightIcon),
    KD_ICON_ROW("Download", 51, 659, KDSymbolWireframeDownloadIcon),
    KD_ICON_ROW("Pointer", 52, 660, KDSymbolWireframePointerIcon),
    KD_ICON_ROW("Shopping Cart", 53, 661, KDSymbolWireframeShoppingCartIcon),
    KD_ICON_ROW("Text Bold", 54, 662, KDSymbolWireframeTextBoldIcon),
    KD_ICON_ROW("Text Italic", 55, 663, KDSymbolWireframeTextItalicIcon),
    KD_ICON_ROW("Text Undeline", 56, 664, KDSymbolWireframeTextUnderlineIcon),
    KD_ICON_ROW("Thumbs down", 57, 665, KDSymbolWireframeThumbsdownIcon),
    KD_ICON_ROW("Thumbs up", 58, 666, KDSymbolWireframeThumbsupIcon),
    KD_ICON_ROW("Zoom in", 59, 667, KDSymbolWireframeZoominIcon),
    KD_ICON_ROW("Zoom out", 60, 668, KDSymbolWireframeZoomoutIcon),
};
#undef KD_ICON_ROW

KDSymbolFactory* KDMakeIconsFactory(unsigned index)
{
    // As with the iOS icons, the count is written out and has to change together with the table.
    return KDMakeBitmapKindFactory(kKDIconsKinds, 16, index);
}
