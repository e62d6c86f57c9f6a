// The catalogue side panel: titles, the two grids, their layout and painting, the catalogue
// menu, arming the editor, and the palette pictures of the bitmap kinds.
#include "symbolpanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "connectorlib.h"
#include "documentwindow.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/graphicspath.h"
#include "llib/qnv/usagestats.h"
#include "operationtypes.h"
#include "symbollib.h"
#include "ui.h"

// --- Helpers ---

LGuiColorAlpha KDPanelRGB(int r, int g, int b)
{
    // Each 0 to 255 channel goes into the high byte of a 16-bit one, so 192 becomes 49152.
    return LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8));
}

// Fills the part of the control being repainted. The transform is reset first because the fill
// takes the context's paint rectangle as it stands, without the offset a grid cell may have set.
void KDPanelFill(LPaintContext& context, const LGuiColorAlpha& colour)
{
    LPaintSurface::TransformReset(context);
    LPaintSurface::FillRect(context, LGuiSolidBrush(colour), float(context.paintX), float(context.paintY),
                            float(context.paintWidth), float(context.paintHeight));
}

static int KDPanelX(const LMacWindow& window, float units)
{
    // Adding 0.5 before the cut to int rounds to the nearest pixel for sizes that are not
    // negative: 5.28 pixels give 5 and 5.6 give 6.
    return int(units * window.fCharWidthPixels + 0.5f);
}

static int KDPanelY(const LMacWindow& window, float units)
{
    return int(units * window.fCharHeightPixels + 0.5f);
}

// A stored catalogue index as the registry takes it: anything outside 0 ... 36 is above 36.
static unsigned KDPanelCatalogueIndex(int index)
{
    return index >= 0 && index <= 36 ? unsigned(index) : kKDPanelNoCatalogue;
}

bool KDPanelHasCatalogue(unsigned catalogue)
{
    // The range test comes first because it keeps the index inside arFactories. A catalogue counts
    // as present once its array exists, even when single entries in it are null, so callers still
    // test each entry.
    return catalogue <= 36 && KDSymbolLibrary::pInst && KDSymbolLibrary::pInst->arFactories[catalogue];
}

// The number of connector positions to probe in a catalogue, running from 0 to the bound minus 1.
// It is an upper limit and not a count: GetConnector may give null for a position below it, and
// callers skip those.
unsigned KDPanelConnectorBound(unsigned catalogue)
{
    switch (catalogue) {
    case 2:
    case 3:
    case 11:
    case 19:
        return 29;
    case 1:
        return 8;
    default:
        return 4;
    }
}

// Turns a connector slot, which is the connector type minus 1, into a position in the catalogue's
// grid by probing the positions in order. Slot 0 therefore looks for type 1. The first match wins,
// and -1 means that the catalogue lacks this type or a library is not there.
int KDPanelConnectorPositionOfSlot(unsigned catalogue, unsigned slot)
{
    if (!KDConnectorLibrary::pInst || !KDPanelHasCatalogue(catalogue)) return -1;
    const unsigned bound = KDPanelConnectorBound(catalogue);
    for (unsigned p = 0; p < bound; ++p) {
        KDCatalogueConnector* entry = KDConnectorLibrary::pInst->GetConnector(catalogue, p);
        if (entry && unsigned(entry->GetConnectorType()) == slot + 1) return int(p);
    }
    return -1;
}

// --- Titles ---

namespace {

// The widest texts a title shows.
constexpr const char* kWidestCatalogue = "Value Stream Mapping";
constexpr const char* kConnectorsText = "Connectors";

// The title font: the system font, bold, two sizes up, made smaller when the control is too
// narrow for the widest title (extra widens the need).
void KDPanelTitleFont(LPaintContext& context, LPaintControl& control, int extra, bool integerRatio)
{
    GtkWidget* view = control.pWindow ? control.pWindow->hView : nullptr;
    // The full-size font must be in the context before the measuring below, which uses it. It also
    // stays as the result when the title fits.
    context.font.CreateFromDialog(view, 2, true, false);
    float w1 = 0, w2 = 0, h = 0;
    LPaintSurface::MeasureText(context, w1, h, kWidestCatalogue, LBoundingBox2T<float>(), LDrawTextFormat());
    LPaintSurface::MeasureText(context, w2, h, kConnectorsText, LBoundingBox2T<float>(), LDrawTextFormat());
    // The wider of the two texts decides for both titles, whichever text is drawn, so the font
    // size does not change with the chosen catalogue's name.
    const int needed = int(std::max(std::ceil(w1), std::ceil(w2))) + control.MapCharacterUnitsToPixelsX(4.5f) + extra;
    const int width = control.GetWidth();
    if (needed <= 0 || width >= needed) return;
    // Here width is below needed, so the whole-number ratio is 0 for any real width and gives the
    // plain system size at once. The float form steps down gradually: width 150 against a need of
    // 200 gives int(1.5), which is 1.
    const int offset = integerRatio ? 2 * (width / needed) : int(2.0f * float(width) / float(needed));
    context.font.CreateFromDialog(view, offset, true, false);
}

}  // namespace

// Draws a title's text with the font already in the context, so KDPanelTitleFont has to run first.
// A shift of 10 starts the text 10 pixels further left and lets its box end 20 pixels past the
// control's right edge, which gives long names more room.
void KDPanelTitleText(LPaintContext& context, LPaintControl& control, const char* text, int shiftLeft, bool dark)
{
    const int x = control.MapCharacterUnitsToPixelsX(2.17f) - shiftLeft;
    const int y = control.MapCharacterUnitsToPixelsY(0.8f) / 2;
    context.textColour = dark ? KDPanelRGB(255, 255, 255) : KDPanelRGB(0, 0, 0);
    LPaintSurface::SetAntialias(context, false);
    LPaintSurface::DrawText(context, text, x, y, control.GetWidth() - x + shiftLeft * 2, control.GetHeight(),
                            LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone, LTextTrimmingNone);
    // Smoothing is off for the text alone. It goes back on because the same context draws what
    // follows.
    LPaintSurface::SetAntialias(context, true);
}

void KDSymbolTitle::Prepaint(LPaintContext& context)
{
    const bool dark = LDarkThemeIsEnabledGlobal();
    // An open menu keeps the title lit even after the pointer has moved off it into the menu.
    const bool lit = hover || menuOpen;
    KDPanelFill(context, dark ? (lit ? KDPanelRGB(180, 180, 210) : KDPanelRGB(150, 150, 150))
                              : (lit ? KDPanelRGB(190, 200, 255) : KDPanelRGB(192, 192, 192)));
    // The extra two character heights are room for the arrow beside the name, which the connector
    // title does not need.
    KDPanelTitleFont(context, *this, 2 * MapCharacterUnitsToPixelsY(1.0f), false);
    // The two longest names start further left and their arrow lies further right.
    const bool wide = current == 8 || current == 19;
    // A negative index is turned into the no-catalogue value before the cast can matter, and
    // GetCatalogueName answers that with its text for an unknown catalogue.
    const unsigned index = current < 0 ? kKDPanelNoCatalogue : unsigned(current);
    KDPanelTitleText(context, *this, KDSymbolLibrary::GetCatalogueName(index), wide ? 10 : 0, dark);

    const float half = float(MapCharacterUnitsToPixelsY(2.05f)) / 2;
    // The arrow points down. Its tip lies 0.24 character heights below the middle line and its two
    // wings the same distance above, with y growing downwards.
    const float tipX = float(GetWidth() - MapCharacterUnitsToPixelsX(5.0f) + (wide ? 16 : 0));
    const float tipY = half + float(MapCharacterUnitsToPixelsY(0.24f));
    const float wing = float(MapCharacterUnitsToPixelsX(0.75f));
    const float top = half - float(MapCharacterUnitsToPixelsY(0.24f));
    LGraphicsPath arrow;
    arrow.AddLine(tipX - wing, top, tipX, tipY);
    arrow.AddLine(tipX, tipY, tipX + wing, top);
    const LGuiColorAlpha ink = dark ? KDPanelRGB(255, 255, 255) : KDPanelRGB(0, 0, 0);
    LPaintSurface::SetAntialias(context, true);
    // The variant decides the look of the same two lines: left open and stroked 2 pixels wide, or
    // closed across the top and filled as a triangle.
    if (LSVariantApp("VELLUMGRAPHCatalogselectorupdateon", "VELLUMGRAPHCatalogselectorupdateoff")) {
        LPaintSurface::DrawPath(context, LGuiSolidBrush(ink), arrow, 2.0f);
    } else {
        arrow.CloseFigure();
        LPaintSurface::FillPath(context, LGuiSolidBrush(ink), arrow);
    }
}

// Shows the catalogue menu. Nothing is chosen here: the items carry command numbers, and
// KDSymbolPanel::Command turns the picked one into a catalogue. The flag is set before the first
// Update and cleared before the second, so the title is repainted lit and then plain again.
void KDSymbolTitle::EvLButtonDown(int, int)
{
    LPopupMenu menu;
    menu.Create(&owner, "");
    BuildMenu(menu);
    menuOpen = true;
    Update();
    owner.DisplayPopupMenu(menu, false);
    menuOpen = false;
    Update();
    menu.Release();
}

void KDSymbolTitle::BuildMenu(LPopupMenu& menu) const
{
    // Leaves out a catalogue that has no entries array, so these items appear only for what the
    // registry holds.
    auto add = [&](int catalogue) {
        if (!KDPanelHasCatalogue(unsigned(catalogue))) return;
        menu.AppendMenuItem(kKDCommandCatalogueFirst + catalogue, KDSymbolLibrary::GetCatalogueName(unsigned(catalogue)));
    };
    for (int c = 0; c <= 14; ++c) add(c);
    // Catalogue 15 is listed after 17. The menu order is free because each item's command comes
    // from its catalogue index and not from its place in the menu.
    for (int c : {16, 17, 15, 18, 19}) add(c);
    struct Named {
        int command;
        const char* text;
    };
    // These commands are written as plain numbers, so they must be kept in step with
    // kKDCommandCatalogueFirst by hand. They also go in without the test that add makes. A
    // catalogue without an entries array would give two empty grids when picked.
    static const Named kWireframe[] = {
        {220, "iOS"}, {230, "Website"}, {231, "Android"}, {232, "Windows"}, {233, "Icons"}, {234, "General"},
    };
    static const Named kPiping[] = {
        {222, "Valves"}, {223, "Instrumentation"}, {224, "Lines and Piping"}, {225, "Filter"},
        {226, "Pump"},   {227, "Compressor"},      {228, "Electrical Machine"},
    };
    LPopupMenu wireframe;
    wireframe.Create(&owner, "Wireframe");
    for (const Named& n : kWireframe) wireframe.AppendMenuItem(n.command, n.text);
    menu.AppendSubMenu(wireframe, "Wireframe");
    add(21);
    LPopupMenu piping;
    piping.Create(&owner, "Piping and Instrumentation");
    for (const Named& n : kPiping) piping.AppendMenuItem(n.command, n.text);
    menu.AppendSubMenu(piping, "Piping and Instrumentation");
    menu.AppendMenuItem(229, "Bubble Diagram");
    menu.AppendMenuItem(236, "Chemistry Drawing");
    // Outside 0 to 36 there is no item that belongs to the current catalogue, so nothing is
    // ticked.
    if (current >= 0 && current <= 36) menu.CheckMenuItem(kKDCommandCatalogueFirst + current, true);
    wireframe.Release();
    piping.Release();
}

void KDSymbolTitle::EvMouseIn()
{
    hover = true;
    Update();
}

void KDSymbolTitle::EvMouseOut()
{
    hover = false;
    Update();
}

void KDConnectorTitle::Prepaint(LPaintContext& context)
{
    const bool dark = LDarkThemeIsEnabledGlobal();
    KDPanelFill(context, dark ? (hover ? KDPanelRGB(190, 190, 210) : KDPanelRGB(120, 120, 120))
                              : (hover ? KDPanelRGB(190, 200, 255) : KDPanelRGB(192, 192, 192)));
    KDPanelTitleFont(context, *this, 0, true);
    KDPanelTitleText(context, *this, kConnectorsText, 0, dark);
}

void KDConnectorTitle::EvMouseIn()
{
    hover = true;
    Update();
}

void KDConnectorTitle::EvMouseOut()
{
    hover = false;
    Update();
}

// --- Grids ---

int KDPanelGrid::CellWidth() const
{
    return KDPanelX(owner, cellWidthUnits);
}

int KDPanelGrid::CellHeight() const
{
    return KDPanelY(owner, cellHeightUnits);
}

// Switches the grid to another catalogue and counts its filled slots. Selection and hover are
// dropped because they are positions in the old catalogue and could name a different entry in the
// new one. The scroll offset is left to the panel, which keeps it equal to the scroll bar.
void KDPanelGrid::SetCatalogue(int index)
{
    catalogue = KDPanelCatalogueIndex(index);
    entryCount = 0;
    if (KDPanelHasCatalogue(catalogue))
        for (unsigned s = 0, n = SlotCount(); s < n; ++s)
            if (HasEntry(s)) ++entryCount;
    selected = -1;
    hovered = -1;
}

// Maps a point in the control to a cell position, or -1 when there is none. The scroll offset is
// added to y, so the row is counted from the top of the content and not from the visible edge.
int KDPanelGrid::HitTest(int x, int y) const
{
    const int w = CellWidth(), h = CellHeight();
    if (w <= 0 || h <= 0 || x < 0 || x > int(columnCount) * w || y + scrollOffset < 0) return -1;
    int column = x / w;
    // The right edge of the last column still belongs to it.
    if (column >= int(columnCount)) column = int(columnCount) - 1;
    // With 3 columns, cells of 50 by 40 and an offset of 40, the point (120, 10) has column 2 and
    // row 50 / 40 = 1, which gives position 5.
    const int position = (y + scrollOffset) / h * int(columnCount) + column;
    return position >= 0 && position < int(entryCount) ? position : -1;
}

void KDPanelGrid::Prepaint(LPaintContext& context)
{
    const bool dark = LDarkThemeIsEnabledGlobal();
    KDPanelFill(context, dark ? KDPanelRGB(75, 75, 75) : KDPanelRGB(255, 255, 255));
    if (!KDPanelHasCatalogue(catalogue) || entryCount == 0) return;
    const int w = CellWidth(), h = CellHeight();
    const unsigned slots = SlotCount();
    for (unsigned p = 0; p < slots; ++p) {
        if (!HasEntry(p)) continue;
        const int x = int(p % columnCount) * w;
        const int y = int(p / columnCount) * h - scrollOffset;
        // Cells wholly above or below the visible part are skipped, so a long catalogue costs
        // drawing only for what shows. A cell cut by an edge is still drawn.
        if (y + h <= 0 || y >= GetHeight()) continue;
        LMatrix<float> corner;
        corner.m30 = float(x);
        corner.m31 = float(y);
        // Moves the origin to the cell's corner, so the hover fill and DrawEntry can work from (0,
        // 0) to (w, h) without knowing where the cell lies.
        LPaintSurface::TransformReset(context, corner);
        // The hover fill goes under the entry and the selection frame over it, which is why the
        // two tests stand on either side of DrawEntry.
        if (int(p) == hovered) {
            LGuiBrushGradientLinear gradient;
            gradient.startX = gradient.startY = gradient.endX = 0;
            gradient.endY = float(h);
            gradient.ChangeColor(dark ? KDPanelRGB(64, 64, 64) : KDPanelRGB(255, 255, 255),
                                 dark ? KDPanelRGB(255, 175, 64) : KDPanelRGB(255, 218, 127));
            LPaintSurface::FillRect(context, gradient, 0, 0, float(w), float(h));
        }
        DrawEntry(p, context, float(w), float(h));
        if (int(p) == selected) {
            // DrawEntry was given the context and may have left another transform in it, so the
            // corner is set again before the frame.
            LPaintSurface::TransformReset(context, corner);
            LBoundingBox2T<float> frame;
            // The frame is inset by 1 because a 2 pixel line is centred on its path. It then
            // covers pixels 0 to 2 and stays inside the cell.
            frame.left = 1;
            frame.top = 1;
            frame.right = float(w - 1);
            frame.bottom = float(h - 1);
            LPaintSurface::DrawRectangle(context, frame, LGuiSolidBrush(KDPanelRGB(255, 180, 0)), 2.0f, nullptr);
        }
    }
    LPaintSurface::TransformReset(context);
}

void KDPanelGrid::EvMouseMove(int x, int y)
{
    if (entryCount == 0) return;
    const int position = HitTest(x, y);
    // Moves within one cell end here, so the grid is repainted only when the hovered cell changes.
    if (position == hovered) return;
    hovered = position;
    Update();
    // Over a spot without a cell the text of the last tooltip is cleared at once. On a new cell
    // the tooltip waits for EvMouseHover.
    if (position < 0) {
        LMacWindow::LToolTip tip;
        owner.UpdateTool(tip, nControlId, "", nullptr, nullptr, 0);
    }
}

void KDPanelGrid::EvMouseHover(int x, int y)
{
    // The hovered position is tested against the present catalogue before its name is asked for,
    // since slots can be empty.
    if (hovered < 0 || hovered >= int(SlotCount()) || !HasEntry(unsigned(hovered))) return;
    // The rectangle runs from the control's corner to twice x, so the pointer lies at its
    // horizontal middle, and it ends 12 pixels below the pointer.
    RECT area{0, 0, 2 * x, y + 12};
    owner.UpdateTool(tooltip, nControlId, EntryName(unsigned(hovered)), &area, nullptr, 0);
}

void KDPanelGrid::EvMouseOut()
{
    hovered = -1;
    Update();
    owner.UpdateTool(tooltip, nControlId, "", nullptr, nullptr, 0);
}

void KDPanelGrid::EvLButtonDown(int, int)
{
    // The press acts on the hovered cell, as the pointer last left it.
    selected = hovered;
    // A press where no cell is hovered makes the selection -1. Arm still runs then, and
    // MakeCatalogueObject arms nothing for a negative position.
    Update();
    Arm();
}

void KDPanelGrid::EvMouseWheel(int x, int y, int delta)
{
    const int h = CellHeight();
    // Rounds up to whole rows: 7 entries in 3 columns need 3 rows.
    const int rows = int((entryCount + columnCount - 1) / columnCount);
    // The furthest offset at which the last row still reaches the lower edge, or 0 when everything
    // fits. With 5 rows of 40 pixels and a height of 120 it is 80. Below, a delta of -1 then moves
    // the content by 40 / 8 = 5 pixels.
    const int most = std::max(0, rows * h - GetHeight());
    // The wheel turned down gives a negative delta.
    const int offset = std::clamp(scrollOffset - delta * h / 8, 0, most);
    if (offset == scrollOffset) return;
    scrollOffset = offset;
    // The grid's scroll bar is the next control.
    owner.SBSetPosition(nControlId + 1, offset);
    Update();
    // The pointer has not moved but the cells under it have, so the hovered cell is worked out
    // again from the new offset.
    EvMouseMove(x, y);
}

// Passes only the control id. The panel reads the chosen position from the grid itself, so
// selected must be set before this call.
void KDSymbolList::Arm()
{
    panel.MakeCatalogueObject(nControlId);
}

void KDConnectorList::Arm()
{
    panel.MakeCatalogueObject(nControlId);
}

KDSymbolList::KDSymbolList(KDSymbolPanel& panel_) : KDPanelGrid(panel_, kKDPanelSymbolList), panel(panel_) {}

KDConnectorList::KDConnectorList(KDSymbolPanel& panel_) : KDPanelGrid(panel_, kKDPanelConnectorList), panel(panel_) {}

// Counts slots, filled or not. HasEntry tells which of them can be drawn or named.
unsigned KDSymbolList::SlotCount() const
{
    return KDPanelHasCatalogue(catalogue) ? KDSymbolLibrary::GetFactoryCount(catalogue) : 0;
}

bool KDSymbolList::HasEntry(unsigned slot) const
{
    return KDPanelHasCatalogue(catalogue) && KDSymbolLibrary::GetFactory(catalogue, slot) != nullptr;
}

const char* KDSymbolList::EntryName(unsigned slot) const
{
    KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(catalogue, slot);
    return factory ? factory->GetName() : "";
}

void KDSymbolList::DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const
{
    if (KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(catalogue, slot))
        factory->DrawIcon(context, width, height);
}

// The base class handles the press first, because it sets the selection that is reported here. The
// reported id numbers the slots through all catalogues in turn: if catalogue 0 had 10 slots, slot
// 4 of catalogue 1 would be 14.
void KDSymbolList::EvLButtonDown(int x, int y)
{
    KDPanelGrid::EvLButtonDown(x, y);
    if (selected < 0 || catalogue > 36) return;
    int before = 0;
    for (unsigned c = 0; c < catalogue; ++c) before += int(KDSymbolLibrary::GetFactoryCount(c));
    LAppUsageStatsChoice("symbolId", selected + before);
}

// Finishes a drag from the palette onto the page. The press has already armed the symbol
// operation. A release inside the grid was a plain click and leaves it armed for a later click on
// the page, while a release over the canvas places the symbol there.
void KDSymbolList::EvLButtonUp(int x, int y)
{
    if (x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight()) return;
    // The cast lets through only an editor whose current operation creates a symbol. A press on an
    // empty cell, or an operation of another kind, must not lead to a click on the page.
    KDDocumentWindow* document = panel.pMainDialog ? panel.pMainDialog->CurrentDocument() : nullptr;
    if (!document || !document->editor.view || !dynamic_cast<CreateSymbolOperation*>(document->editor.operation))
        return;
    GtkWidget* canvas = document->editor.view->GetPaintView();
    GtkWidget* grid = GetPaintView();
    if (!canvas || !grid || !gtk_widget_get_mapped(canvas)) return;
    // Mouse positions are in device pixels and GTK works in logical ones, so the point is divided
    // by the scale before the translation and multiplied after it. At scale 2, x = 300 is passed
    // as 150, and a result of 20 becomes 40 on the page.
    const double scale = owner.GetBackingScaleFactor();
    int cx = 0, cy = 0;
    // GTK reports failure when the two widgets share no ancestor or are not realized, and then
    // there is no position to drop at.
    if (!gtk_widget_translate_coordinates(grid, canvas, int(x / scale), int(y / scale), &cx, &cy)) return;
    // This test must come before scaling back, since the allocated size is in logical pixels like
    // cx and cy.
    if (cx < 0 || cy < 0 || cx >= gtk_widget_get_allocated_width(canvas) || cy >= gtk_widget_get_allocated_height(canvas))
        return;
    // The click on the page that the drag stands for, where the pointer let go.
    const Vec2<float> at(float(cx * scale), float(cy * scale));
    KDEditor& editor = document->editor;
    // The three calls get the same point, so the editor sees the pointer arrive, press and let go
    // without any movement between.
    editor.Moving(at);
    editor.BeginMove(at);
    editor.EndMove(at);
}

unsigned KDConnectorList::SlotCount() const
{
    return KDPanelHasCatalogue(catalogue) ? KDPanelConnectorBound(catalogue) : 0;
}

bool KDConnectorList::HasEntry(unsigned slot) const
{
    // The instance is tested before use because the connector library may not exist while the
    // panel does. The grid then simply has no entries.
    return KDConnectorLibrary::pInst && KDPanelHasCatalogue(catalogue) &&
           KDConnectorLibrary::pInst->GetConnector(catalogue, slot) != nullptr;
}

const char* KDConnectorList::EntryName(unsigned slot) const
{
    KDCatalogueConnector* entry =
        KDConnectorLibrary::pInst ? KDConnectorLibrary::pInst->GetConnector(catalogue, slot) : nullptr;
    return entry ? entry->GetName() : "";
}

void KDConnectorList::DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const
{
    if (KDCatalogueConnector* entry =
            KDConnectorLibrary::pInst ? KDConnectorLibrary::pInst->GetConnector(catalogue, slot) : nullptr)
        entry->DrawIcon(context, width, height);
}

// Shows a connector type chosen elsewhere, given as the type minus 1. Hover is set along with the
// selection, because a press copies the hovered position. An unknown slot leaves the old
// selection. Nothing is repainted or armed here, so the caller has to ask for the repaint.
void KDConnectorList::SyncSelection(int slot)
{
    if (slot < 0) return;
    const int position = KDPanelConnectorPositionOfSlot(catalogue, unsigned(slot));
    if (position < 0) return;
    selected = hovered = position;
}

// --- The panel ---

KDSymbolPanel::KDSymbolPanel(MainDialog* mainDialog)
    : LEmbeddedWindow(false, false, false), title(*this), symbols(*this), connectorTitle(*this), connectors(*this),
      pMainDialog(mainDialog)
{
}

// Pictures go first, so that no factory in the registry, which can outlive the panel, is left
// pointing at a deleted one. The paint controls then go in the reverse order of their creation.
KDSymbolPanel::~KDSymbolPanel()
{
    ReleasePictures();
    connectors.DestroyPaintControl();
    connectorTitle.DestroyPaintControl();
    symbols.DestroyPaintControl();
    title.DestroyPaintControl();
}

void KDSymbolPanel::InitDialog()
{
    (void)LMacWindowAddPaintControl(*this, kKDPanelCatalogueTitle);
    // Each paint control must be added to the window under its id before Init ties the member to
    // that id.
    title.Init(*this, kKDPanelCatalogueTitle);
    (void)LMacWindowAddPaintControl(*this, kKDPanelSymbolList);
    symbols.Init(*this, kKDPanelSymbolList);
    (void)LMacWindowAddPaintControl(*this, kKDPanelConnectorTitle);
    connectorTitle.Init(*this, kKDPanelConnectorTitle);
    (void)LMacWindowAddPaintControl(*this, kKDPanelConnectorList);
    connectors.Init(*this, kKDPanelConnectorList);
    // Each bar reports its changes under its own id, which is how Command knows which grid to
    // scroll.
    for (int bar : {int(kKDPanelSymbolScrollBar), int(kKDPanelConnectorScrollBar)}) {
        AddVScrollBar(bar);
        SBInit(bar, 0, 100);
        HandleVSBChange(bar, bar);
        ShowControl(bar, true);
    }
    // Comes after the controls and bars exist, since choosing a catalogue sets the bar positions
    // and may lay out the window. Without a stored setting, catalogue 1 opens.
    SetCatalogue(LUserSettingGet<int>("Settings", "CurrentCatalogType", 1));
    HandOverPictures();
}

void KDSymbolPanel::DestroyDialog()
{
    LEmbeddedWindow::DestroyDialog();
}

int KDSymbolPanel::GetWidth() const
{
    // One cell is rounded to pixels before it is tripled, so the sum matches three whole cells: at
    // 50.4 pixels a cell this gives 150 and not 151.
    return KDPanelX(*this, kKDPanelCellWidthUnits) * 3 + GetScrollBarWidthPixels() + KDPanelX(*this, 0.66f) + 1;
}

// Makes a catalogue current in the title, both grids, the settings and the open document. Choosing
// the one already shown keeps the running operation and the scroll offsets but still resets the
// grids' selection. With layout false the controls stay where they are, and the caller sees to the
// layout.
void KDSymbolPanel::SetCatalogue(int index, bool layout)
{
    KDDocumentWindow* document = pMainDialog ? pMainDialog->currentDocumentWindow : nullptr;
    // A real change ends the operation in progress, which may have been armed from the old
    // catalogue, and puts the default connector back to type 1.
    if (document && index != title.current) {
        (void)pMainDialog->SetDefaultConnectorType(1);
        document->editor.Terminate();
    }
    if (index != title.current) {
        // Another catalogue opens at its first row; the layout takes the offsets from the bars.
        SBSetPosition(kKDPanelSymbolScrollBar, 0);
        SBSetPosition(kKDPanelConnectorScrollBar, 0);
        symbols.scrollOffset = 0;
        connectors.scrollOffset = 0;
    }
    // Must stay below the two tests above, which compare against the old value. The index is kept
    // as given, also when it is out of range; the grids turn such a value into no catalogue for
    // themselves.
    title.current = index;
    symbols.SetCatalogue(index);
    connectors.SetCatalogue(index);
    char text[16];
    snprintf(text, sizeof text, "%d", index);
    (void)LUserSettingSetStringSoon("Settings", "CurrentCatalogType", text);
    // The number of entries decides how the height is shared and which bars show, so a new
    // catalogue needs a new layout. Before the window exists there is nothing to lay out.
    if (hView && layout) RelayoutWindow();
    if (document && document->editor.document) document->editor.document->nCatalogueType = index;
    LAppUsageStatsChoice("catalogue", index);
    title.Update();
}

void KDSymbolPanel::Command(int id, int detail)
{
    // Picks from the title's menu arrive here. Picking the current catalogue again does nothing,
    // so the selection and a running operation survive it.
    if (id >= kKDCommandCatalogueFirst && id <= kKDCommandCatalogueLast) {
        const int index = id - kKDCommandCatalogueFirst;
        if (index == title.current) return;
        SetCatalogue(index);
        symbols.Update();
        connectors.Update();
        return;
    }
    if (id == kKDPanelSymbolScrollBar || id == kKDPanelConnectorScrollBar) {
        KDPanelGrid& grid = id == kKDPanelSymbolScrollBar ? static_cast<KDPanelGrid&>(symbols) : connectors;
        // The position is read from the bar itself, so the grid shows what the bar shows whatever
        // detail was passed.
        grid.scrollOffset = SBGetPosition(id);
        grid.Update();
        return;
    }
    LMacWindow::Command(id, detail);
}

// Stacks title, symbol list, connector title and connector list. The connectors get their rows
// first, up to three, and the symbols get what is left. With T = 20, H = 40, top 0, height 600 and
// 5 connectors, 600 - 20 - 80 - 20 leaves 480. Then 20 symbols take 7 rows, or 280, and fit; 50
// symbols take 17 rows, or 680, and scroll.
void KDSymbolPanel::LayoutControls(int left, int top, int width, int height)
{
    const int T = KDPanelY(*this, kKDPanelTitleHeightUnits);
    const int H = KDPanelY(*this, kKDPanelCellHeightUnits);
    const int W = GetScrollBarWidthPixels();
    MoveControlPixels(kKDPanelCatalogueTitle, left, top, width, T);
    const int listTop = top + T;
    const int symbolContent = int(std::ceil(double(symbols.entryCount) / 3) * H);
    // Adding 2 before dividing rounds up to whole rows, so 4 connectors take 2 rows.
    const int connectorRows = int((connectors.entryCount + 2) / 3);
    const int connectorShown = std::min(connectorRows, 3) * H;
    const int available = height - listTop - connectorShown - T;
    int usable = width;
    if (available < symbolContent) {
        SBSetRange(kKDPanelSymbolScrollBar, 0, symbolContent);
        SBSetThumb(kKDPanelSymbolScrollBar, available);
        MoveControlPixels(kKDPanelSymbolScrollBar, width - W + 1, listTop, W, available);
        ShowControl(kKDPanelSymbolScrollBar, true);
        // The shown bar takes its width from the lists, so the cells do not run beneath it.
        usable = width - W;
    } else {
        ShowControl(kKDPanelSymbolScrollBar, false);
        // With everything visible the bar goes back to 0. Otherwise an old position would reach
        // the grid at the end of this method and push its first rows out of sight.
        SBSetPosition(kKDPanelSymbolScrollBar, 0);
    }
    const int symbolHeight = std::min(available, symbolContent);
    // Four rows is the first number that exceeds the three rows shown at once.
    if (connectorRows >= 4) {
        int tx = 0, ty = 0, tw = 0, th = 0;
        GetControlPixels(kKDPanelConnectorTitle, tx, ty, tw, th);
        SBSetRange(kKDPanelConnectorScrollBar, 0, connectorRows * H);
        SBSetThumb(kKDPanelConnectorScrollBar, connectorShown);
        MoveControlPixels(kKDPanelConnectorScrollBar, usable + 1, listTop + symbolHeight + th, W, connectorShown);
        ShowControl(kKDPanelConnectorScrollBar, true);
    } else {
        ShowControl(kKDPanelConnectorScrollBar, false);
        SBSetPosition(kKDPanelConnectorScrollBar, 0);
    }
    MoveControlPixels(kKDPanelSymbolList, left + 2, listTop, usable, symbolHeight);
    MoveControlPixels(kKDPanelConnectorTitle, left, listTop + symbolHeight, usable + W, T);
    MoveControlPixels(kKDPanelConnectorList, left + 2, listTop + symbolHeight + T, usable,
                      height - 2 * listTop - symbolHeight);
    // Read last, because the branches above may have moved the bars. The grids then paint at the
    // offsets the bars really have.
    symbols.scrollOffset = SBGetPosition(kKDPanelSymbolScrollBar);
    connectors.scrollOffset = SBGetPosition(kKDPanelConnectorScrollBar);
}

void KDSymbolPanel::UpdateConnectors()
{
    connectorTitle.Update();
    connectors.Update();
}

// Arms the editor with the entry selected in the grid whose control id is given. Without an open
// document nothing happens. An empty slot or an entry of another type arms nothing, though the
// recovery step at the end still runs.
void KDSymbolPanel::MakeCatalogueObject(int controlId)
{
    KDDocumentWindow* document = pMainDialog ? pMainDialog->currentDocumentWindow : nullptr;
    if (!document) return;
    KDEditor& editor = document->editor;
    if (controlId == kKDPanelSymbolList) {
        const int p = symbols.selected;
        KDSymbolFactory* factory = p >= 0 && KDPanelHasCatalogue(symbols.catalogue)
                                       ? KDSymbolLibrary::GetFactory(symbols.catalogue, unsigned(p))
                                       : nullptr;
        if (factory && factory->GetType() == 1) KDPanelArmSymbolTool(editor, factory);
    } else if (controlId == kKDPanelConnectorList) {
        const int p = connectors.selected;
        KDCatalogueConnector* entry = p >= 0 && KDConnectorLibrary::pInst
                                          ? KDConnectorLibrary::pInst->GetConnector(connectors.catalogue, unsigned(p))
                                          : nullptr;
        if (entry && entry->GetType() == 2) {
            const KDConnectorType type = entry->GetConnectorType();
            (void)pMainDialog->SetDefaultConnectorType(type);
            // The tool is set before the old operation is ended and again after the new one is
            // installed, so the connector tool is the one left active whatever the steps between
            // did to it. The old operation is finished before its successor goes in.
            editor.SetTool(kKDToolConnector);
            editor.Terminate();
            KDOperation* op = KDCreateConnectorOperation(&editor, type);
            editor.FinishOperation();
            editor.InstallOperation(op, false);
            editor.SetTool(kKDToolConnector);
        }
    }
    // The first use of the panel saves a recovery copy of the document once; an untouched
    // document has nothing to recover.
    if (!document->panelAutosaveDone) {
        if (!document->editor.document->bSaved) (void)document->AutoSave();
        // Set even when no copy was needed or the save failed, so later presses do not try again.
        document->panelAutosaveDone = true;
    }
}

// Follows the same order as arming a connector: set the tool, end what is running, install the new
// operation, set the tool again. The caller must pass a factory that is not null.
void KDPanelArmSymbolTool(KDEditor& editor, KDSymbolFactory* factory)
{
    editor.SetTool(kKDToolSymbol);
    editor.Terminate();
    KDOperation* op = KDCreateSymbolOperation(factory);
    editor.FinishOperation();
    editor.InstallOperation(op, false);
    editor.SetTool(kKDToolSymbol);
}

// --- Palette pictures of the bitmap kinds ---

LImageBuffer* KDSymbolPanel::LoadPicture(int resource)
{
    // The panel owns the buffer through its pictures list, and the caller only borrows the
    // pointer. Each call loads a buffer of its own, even for a resource loaded before.
    // ReleasePictures frees them.
    auto* picture = new LImageBuffer;
    // A missing picture is not reported: the kind gets the buffer as the load left it.
    (void)LImage::LoadResource(*picture, resource, LImage::EncodingPNG);
    const uint64_t n = pictures.GetSize();
    pictures.SetSize(n + 1);
    pictures[n] = picture;
    return picture;
}

void KDSymbolPanel::HandPicture(unsigned catalogue, unsigned slot, int resource)
{
    if (!KDPanelHasCatalogue(catalogue)) return;
    // The factory is looked up before the picture is loaded, so nothing is loaded for a slot that
    // has no taker.
    KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(catalogue, slot);
    if (!factory) return;
    factory->SaveImageBuffer(LoadPicture(resource));
}

// The family-tree pictures are the panel's own and go to their kind at most once.
static void KDPanelFamilyTreeIcon(KDSymbolPanel& panel, unsigned slot, int resource, LImageBuffer*& image,
                                  bool& handedOver)
{
    // The flag is set only after a kind has taken the picture. A call made while the kind is
    // absent therefore leaves the way open for a later one.
    if (handedOver) return;
    KDSymbolFactory* factory = KDPanelHasCatalogue(11) ? KDSymbolLibrary::GetFactory(11, slot) : nullptr;
    if (!factory) return;
    image = panel.LoadPicture(resource);
    factory->SaveImageBuffer(image);
    handedOver = true;
}

void KDSymbolPanel::MakeFamilyTreeMaleIcon()
{
    KDPanelFamilyTreeIcon(*this, 9, 347, pMaleImage, maleHandedOver);
}

void KDSymbolPanel::MakeFamilyTreeFemaleIcon()
{
    KDPanelFamilyTreeIcon(*this, 10, 348, pFemaleImage, femaleHandedOver);
}

void KDSymbolPanel::MakeNonCiscoBasicSymbolIcons()
{
    // Slot and resource number rise together, so slots 0 to 44 take resources 369 to 413.
    for (unsigned slot = 0; slot <= 44; ++slot) HandPicture(18, slot, 369 + int(slot));
}

void KDSymbolPanel::MakeNetworkSymbolIcons()
{
    // Resources 350 to 368, which end just before the first number used for catalogue 18.
    for (unsigned slot = 0; slot <= 18; ++slot) HandPicture(15, slot, 350 + int(slot));
}

void KDSymbolPanel::MakeBPMNUserIcon()
{
    // Uses the same resource as the male family-tree picture but loads it a second time, so the
    // two kinds hold separate buffers.
    HandPicture(10, 17, 347);
}

void KDSymbolPanel::MakeWireframeSymbolIcons(unsigned catalogue, unsigned firstSlot, unsigned lastSlot,
                                             int firstResource)
{
    // The slot itself is added, so firstResource is the number that slot 0 would have, even when
    // the range starts later. Catalogue 20 with 586 starts at slot 22 and resource 608, which is
    // also the resource of slot 0 in catalogue 33.
    for (unsigned slot = firstSlot; slot <= lastSlot; ++slot) HandPicture(catalogue, slot, firstResource + int(slot));
}

// Apart from the two family-tree calls, nothing here remembers an earlier run. A second call would
// load new buffers and keep the old ones in the list until ReleasePictures.
void KDSymbolPanel::HandOverPictures()
{
    MakeFamilyTreeMaleIcon();
    MakeFamilyTreeFemaleIcon();
    MakeNonCiscoBasicSymbolIcons();
    MakeNetworkSymbolIcons();
    MakeBPMNUserIcon();
    MakeWireframeSymbolIcons(20, 22, 66, 586);
    MakeWireframeSymbolIcons(33, 0, 60, 608);
}

// Each factory is compared with every picture of this panel, so a picture that came from elsewhere
// stays in place. Without a registry there are no factories to clear, and only the buffers are
// freed.
void KDSymbolPanel::ReleasePictures()
{
    // A kind still showing one of this panel's pictures forgets it before it goes.
    if (KDSymbolLibrary::pInst)
        for (unsigned c = 0; c < kKDCatalogueCount; ++c)
            for (unsigned s = 0, n = KDSymbolLibrary::GetFactoryCount(c); s < n; ++s)
                if (KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(c, s))
                    for (unsigned i = 0; i < pictures.GetSize(); ++i)
                        if (factory->GetImageBuffer() == pictures[i]) factory->SaveImageBuffer(nullptr);
    for (unsigned i = 0; i < pictures.GetSize(); ++i) delete pictures[i];
    // Emptying the list makes a second call harmless, since no deleted pointer stays in it.
    pictures.SetSize(0);
    pMaleImage = pFemaleImage = nullptr;
}
