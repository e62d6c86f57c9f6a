// The fill page and the brush controls it shares with the line page.
#include "filldialog.h"

#include "brush.h"
#include "commandfactory.h"
#include "editor.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/trackbar.h"
#include "llib/gui/darktheme.h"
#include "symbol.h"

// Maps 0 to 100 percent onto 0 to 255 and limits values outside that range. The division cuts: 50
// gives 12750 / 100 = 127.
uint8_t KDOpacityToAlpha(int percent)
{
    if (percent <= 0) return 0;
    if (percent >= 100) return 255;
    return uint8_t(percent * 255 / 100);
}

// Cuts to a whole percent as well: 255 gives 100 and 128 gives 50.
int KDAlphaToOpacity(uint8_t alpha)
{
    return int(alpha / 255.0 * 100);
}

// --- Brush controls ---

KDBrushPage::KDBrushPage(bool noSelection, KDStylePopup* host, KDObjectPropertiesDialog* properties, int solidMoving,
                         int stopMoving, bool focusAfterPicker)
    : KDStylePage(noSelection, host, properties),
      colorBox(kKDStyleColorChanged, kKDStyleBeforePicker, kKDStyleAfterPicker),
      stopColorBox(kKDStyleStopColorChanged, kKDStyleBeforePicker, kKDStyleAfterPicker),
      direction(kKDStyleDirectionPressed, kKDStyleDirectionMoved, kKDStyleDirectionReleased),
      stopControl(kKDStyleStopPressed, kKDStyleStopMoved, kKDStyleStopReleased, kKDStyleStopDeleted),
      solidMovingCommand(solidMoving), stopMovingCommand(stopMoving), bFocusAfterPicker(focusAfterPicker)
{
    // A line from left to right through the middle, in the control's range of 0 to 1. BuildBrush
    // turns it into the geometry (-1, 0, 1, 0).
    direction.startX = 0;
    direction.startY = 0.5f;
    direction.endX = 1;
    direction.endY = 0.5f;
}

KDBrushPage::~KDBrushPage()
{
    objects.SetArrayCapacity(0);
    objects.size = 0;
}

void KDBrushPage::CreateBrushControls(const char* noText, const char* colorTip)
{
    HandleInterWinMessage(*this, kKDStyleDirectionPressed);
    AddRadioButtonGroup();
    AddRadioButton(kKDStyleNone, noText);
    AddRadioButton(kKDStyleSolid, "Solid:");
    AddRadioButton(kKDStyleGradient, "Gradient:");
    radioFont.CreateFromDialog(hView, 1, false, false);
    for (int id = kKDStyleNone; id <= kKDStyleGradient; ++id)
        if (GtkWidget* view = GetControlHandle(hView, id)) SetControlFont(view, radioFont);
    (void)LMacWindowAddPaintControl(*this, kKDStyleColor);
    colorBox.Init(*this, kKDStyleColor);
    UpdateTool(tip, kKDStyleColor, colorTip, nullptr, nullptr, 0);
    AddStatic(kKDStyleOpacityLabel, "Opacity:");
    AddHTrackBar(kKDStyleOpacity);
    TBInit(kKDStyleOpacity, 0, 100);
    TBSetPosition(kKDStyleOpacity, 100);
    // BuildBrush reads the item data, 2 or 3, while ShowBrush and kKDStyleKindChanged go by the
    // index, 0 for linear and 1 for radial. Both the order and the data therefore matter.
    AddPullDownList(kKDStyleKind);
    (void)PDLAddString(kKDStyleKind, "Linear", 2);
    (void)PDLAddString(kKDStyleKind, "Radial", 3);
    PDLSetCurSel(kKDStyleKind, 0);
    AddStatic(kKDStyleDirectionLabel, "Direction:");
    (void)LMacWindowAddPaintControl(*this, kKDStyleDirection);
    direction.Init(*this, kKDStyleDirection);
    direction.owner = this;
    AddStatic(kKDStyleStopsLabel, "Stops:");
    (void)LMacWindowAddPaintControl(*this, kKDStyleStops);
    stopControl.Init(*this, kKDStyleStops);
    stopControl.owner = this;
    AddButton(kKDStyleDeleteStop, "X");
    AddStatic(kKDStyleStopLabel, "Stop Point:");
    (void)LMacWindowAddPaintControl(*this, kKDStyleStopColor);
    stopColorBox.Init(*this, kKDStyleStopColor);
    UpdateTool(tip, kKDStyleStopColor, colorTip, nullptr, nullptr, 0);
    AddStatic(kKDStyleStopOpacityLabel, "Opacity:");
    AddHTrackBar(kKDStyleStopOpacity);
    TBInit(kKDStyleStopOpacity, 0, 100);
    TBSetPosition(kKDStyleStopOpacity, 100);
    // Dragging a trackbar sends the moving command, which only applies the brush. Letting go sends
    // the same id as a picked colour, which also records it, so one drag gives one undo step.
    HandleHTBChange(kKDStyleOpacity, solidMovingCommand);
    HandleHTBEnd(kKDStyleOpacity, kKDStyleColorChanged);
    HandleHTBChange(kKDStyleStopOpacity, stopMovingCommand);
    HandleHTBEnd(kKDStyleStopOpacity, kKDStyleStopColorChanged);
    HandlePDLSelChange(kKDStyleKind, kKDStyleKindChanged);
    if (IsDarkThemeOn()) {
        direction.backgroundColour = LGuiColor(75 << 8, 75 << 8, 75 << 8);
        stopControl.SetBackgroundColor(LGuiColorRef(75 << 8, 75 << 8, 75 << 8));
    }
    // Set last, because the enabling and layout methods return at once until the controls exist.
    bControlsBuilt = true;
}

void KDBrushPage::SelectRadio(int id)
{
    SetRadioItem(kKDStyleNone, kKDStyleGradient, id);
    // Which controls are enabled depends on the radio button that is on, so this is renewed with
    // each selection.
    EnableControls();
}

static void KDEnableId(LMacWindow& window, int id, bool on)
{
    if (GtkWidget* view = LMacWindow::GetControlHandle(window.hView, id)) LMacWindow::EnableControl(view, on);
}

void KDBrushPage::EnableControls()
{
    if (!bControlsBuilt) return;
    const bool gradient = GetRadioCheck(kKDStyleGradient), solid = GetRadioCheck(kKDStyleSolid);
    // The loops cover ranges of ids, so a control whose id falls within a range follows that
    // range's radio button. EnableStopControl runs last and has the final say on the delete
    // button.
    for (int id = kKDStyleKind; id <= kKDStyleStopOpacity; ++id) KDEnableId(*this, id, gradient);
    for (int id = kKDStyleColor; id <= kKDStyleOpacityLabel; ++id) KDEnableId(*this, id, solid);
    EnableStopControl();
}

void KDBrushPage::EnableStopControl()
{
    if (!bControlsBuilt) return;
    // Two stops are required, so that a deletion leaves at least one.
    KDEnableId(*this, kKDStyleDeleteStop, GetRadioCheck(kKDStyleGradient) && stopControl.stops.GetCount() >= 2);
}

void KDBrushPage::UpdateStopControls()
{
    // Without a selected stop the colour box and the trackbar keep what they show.
    if (LGradientControlStopPoint* s = stopControl.selected) {
        stopColorBox.SetColor(LGuiColor(s->colour.red, s->colour.green, s->colour.blue));
        TBSetPosition(kKDStyleStopOpacity, KDAlphaToOpacity(s->colour.alpha));
    }
    EnableStopControl();
}

// Forgets drags that were applied but not yet recorded. The brushes already applied stay on the
// objects.
void KDBrushPage::DropPendingDrags()
{
    bSolidDrag = bStopDrag = false;
}

void KDBrushPage::DropDragsIfHistoryMoved()
{
    if (!pEditor) {
        DropPendingDrags();
        return;
    }
    // Starts as a copy of mark, so that fields not filled in below compare equal. A different
    // stack array, position, count, top command or serial means the history has moved since the
    // mark, and a pending drag no longer fits onto it.
    KDStackMark now = mark;
    if (pEditor) {
        const KDCommandStack& s = pEditor->commands;
        now.commands = s.ppCommands;
        now.current = s.nCurrent;
        now.count = s.nCount;
        // top is null when nCurrent is negative or not below nCount, so no entry outside the stack
        // is read.
        now.top = s.nCurrent >= 0 && uint32_t(s.nCurrent) < s.nCount ? s.ppCommands[s.nCurrent] : nullptr;
        now.serial = gKDStylePageSerial;
    }
    if (!(now == mark)) DropPendingDrags();
}

// Records a pending drag of the kinds asked for, with a single undo command even when both are
// pending. The moving commands pass false for their own kind; otherwise each step of a drag would
// become an undo step.
void KDBrushPage::Flush(bool solid, bool stop)
{
    if ((solid && bSolidDrag) || (stop && bStopDrag)) {
        if (solid) bSolidDrag = false;
        if (stop) bStopDrag = false;
        MakeUndoCommand();
    }
}

void KDBrushPage::BeginLoad()
{
    // While bUpdating is set the page ignores the commands its controls send as they are filled.
    // The flush has to come before Reset, which drops the objects and old brushes that an undo
    // command is made from.
    bUpdating = true;
    Flush(true, true);
    Reset();
    MarkDocument();
}

void KDBrushPage::EndPage()
{
    // The history check comes first, so that a drag which no longer fits is dropped instead of
    // recorded.
    DropDragsIfHistoryMoved();
    Flush(true, true);
    Reset();
}

void KDBrushPage::Record()
{
    // The order matters: the undo command is made from objects that already carry the new brush
    // and from the baseline, which still holds the old ones.
    Apply();
    MakeUndoCommand();
}

void KDBrushPage::AddDefaultStops()
{
    // Stops already there are kept. The pair below gives a page showing a solid brush or none
    // something to build from once the user turns to the gradient.
    if (stopControl.stops.head) return;
    // Added in reverse: the head is the black stop, which becomes the selected one.
    LGradientControlStopPoint* white = new LGradientControlStopPoint;
    white->position = 1;
    white->colour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255);
    LGradientControlStopPoint* black = new LGradientControlStopPoint;
    black->position = 0;
    black->colour = LGuiColorAlpha(0, 0, 0, 255);
    stopControl.AddStop(white);
    stopControl.AddStop(black);
    stopControl.selected = black;
}

// Fills the controls from a brush without applying anything. A type that is neither gradient nor
// solid selects kKDStyleNone. Old stops are cleared first, and AddDefaultStops at the end supplies
// a pair if the brush brought none.
void KDBrushPage::ShowBrush(const KDBrush* brush)
{
    stopControl.ClearStops();
    const int type = brush ? brush->GetBrushType() : 0;
    if (type == kKDBrushLinear || type == kKDBrushRadial) {
        const KDGradientBrush* g = static_cast<const KDGradientBrush*>(brush);
        const bool radial = type == kKDBrushRadial;
        SelectRadio(kKDStyleGradient);
        PDLSetCurSel(kKDStyleKind, radial ? 1 : 0);
        // Geometry runs from -1 to 1 and the control from 0 to 1, so -1 becomes 0 and 0 becomes
        // 0.5. BuildBrush does the reverse.
        direction.startX = (g->geometry[0] + 1) / 2;
        direction.startY = (g->geometry[1] + 1) / 2;
        direction.endX = (g->geometry[2] + 1) / 2;
        direction.endY = (g->geometry[3] + 1) / 2;
        // AddStop puts each first: walk the list into an array and add it backwards.
        LVector<const KDGradientStop*> list;
        for (const KDGradientStop* s = g->lstStops.head; s; s = s->next) {
            list.SetSize(list.GetSize() + 1);
            list[list.GetSize() - 1] = s;
        }
        for (uint64_t i = list.GetSize(); i-- > 0;) {
            LGradientControlStopPoint* p = new LGradientControlStopPoint;
            // Radial positions are mirrored, so a stored 0.25 is shown at 0.75. BuildBrush mirrors
            // them back.
            p->position = radial ? 1 - list[i]->position : list[i]->position;
            p->colour = list[i]->colour;
            stopControl.AddStop(p);
        }
        stopControl.selected = stopControl.stops.head;
        direction.Update();
        stopControl.Update();
    } else if (type == kKDBrushSolid) {
        const LGuiColorAlpha& c = static_cast<const KDSolidBrush*>(brush)->colour;
        colorBox.SetColor(LGuiColor(c.red, c.green, c.blue));
        TBSetPosition(kKDStyleOpacity, KDAlphaToOpacity(c.alpha));
        SelectRadio(kKDStyleSolid);
    } else {
        SelectRadio(kKDStyleNone);
    }
    AddDefaultStops();
}

// Makes a new brush from the controls, owned by the caller; null stands for no brush. With
// zeroIsNone a solid colour at opacity 0 also gives null.
KDBrush* KDBrushPage::BuildBrush(bool zeroIsNone) const
{
    if (GetRadioCheck(kKDStyleSolid)) {
        const int opacity = TBGetPosition(kKDStyleOpacity);
        if (zeroIsNone && opacity <= 0) return nullptr;
        return new KDSolidBrush(
            LGuiColorAlpha(colorBox.colour.red, colorBox.colour.green, colorBox.colour.blue, KDOpacityToAlpha(opacity)));
    }
    if (!GetRadioCheck(kKDStyleGradient)) return nullptr;
    const int index = const_cast<KDBrushPage*>(this)->PDLGetCurSel(kKDStyleKind);
    // With nothing selected in the list the kind falls back to 2, linear.
    const unsigned long kind = index >= 0 ? const_cast<KDBrushPage*>(this)->PDLGetItemData(kKDStyleKind, index) : 2;
    if (kind != 2 && kind != 3) return nullptr;
    KDGradientBrush* g = kind == 3 ? static_cast<KDGradientBrush*>(new KDRadialGradientBrush)
                                   : static_cast<KDGradientBrush*>(new KDLinearGradientBrush);
    for (const LGradientControlStopPoint* s = stopControl.stops.head; s; s = s->next)
        g->AppendStop(kind == 3 ? 1 - s->position : s->position, s->colour);
    // The control's order need not follow the positions, and mirroring turns it round, so the
    // stops are sorted before use.
    g->lstStops.Sort();
    g->geometry[0] = 2 * direction.startX - 1;
    g->geometry[1] = 2 * direction.startY - 1;
    g->geometry[2] = 2 * direction.endX - 1;
    g->geometry[3] = 2 * direction.endY - 1;
    return g;
}

// Answers true for an id it has dealt with; on false the caller passes the id to its base class.
// The branches for one kind of colour first flush a pending drag of the other kind, so that the
// earlier change gets its own undo step.
bool KDBrushPage::BrushCommand(int id)
{
    if (id >= kKDStyleNone && id <= kKDStyleGradient) {
        Flush(true, true);
        SelectRadio(id);
        Record();
        return true;
    }
    if (id == kKDStyleDeleteStop) {
        Flush(true, true);
        SelectRadio(kKDStyleGradient);
        if (stopControl.selected && stopControl.stops.GetCount() >= 2) {
            (void)stopControl.DeleteStop(stopControl.selected);
            stopControl.Update();
            Record();
            UpdateStopControls();
        }
        return true;
    }
    if (id == kKDStyleBeforePicker) {
        BeginColorPicker();
        return true;
    }
    if (id == kKDStyleAfterPicker) {
        EndColorPicker(bFocusAfterPicker);
        return true;
    }
    if (id == kKDStyleColorChanged) {
        Flush(false, true);
        // The Record below covers the drag that ends here, so it needs no flush of its own.
        bSolidDrag = false;
        SelectRadio(kKDStyleSolid);
        Record();
        return true;
    }
    if (id == kKDStyleKindChanged) {
        Flush(true, false);
        SelectRadio(kKDStyleGradient);
        const bool radial = PDLGetCurSel(kKDStyleKind) == 1;
        // A radial gradient starts at the centre, (0.5, 0.5), and a linear one at the left edge,
        // (0, 0.5); the end point stays. Apply leaves the baseline alone, which is how the next
        // undo command takes this change in.
        direction.startX = radial ? 0.5f : 0;
        direction.startY = 0.5f;
        direction.Update();
        // Recorded with the next recorded change.
        Apply();
        return true;
    }
    if (id == kKDStyleStopColorChanged) {
        Flush(true, false);
        SelectRadio(kKDStyleGradient);
        LGradientControlStopPoint* s = stopControl.selected;
        if (!s) return true;
        bStopDrag = false;
        // Colour and alpha come from two separate controls, so a change of either rebuilds the
        // stop from both.
        s->colour = LGuiColorAlpha(stopColorBox.colour.red, stopColorBox.colour.green, stopColorBox.colour.blue,
                                   KDOpacityToAlpha(TBGetPosition(kKDStyleStopOpacity)));
        stopControl.Update();
        Record();
        return true;
    }
    if (id == solidMovingCommand) {
        Flush(false, true);
        SelectRadio(kKDStyleSolid);
        // The flag marks the change as applied only; kKDStyleColorChanged or a later flush records
        // it.
        bSolidDrag = true;
        Apply();
        return true;
    }
    if (id == stopMovingCommand) {
        Flush(true, false);
        SelectRadio(kKDStyleGradient);
        bStopDrag = true;
        if (LGradientControlStopPoint* s = stopControl.selected) {
            s->colour = LGuiColorAlpha(stopColorBox.colour.red, stopColorBox.colour.green, stopColorBox.colour.blue,
                                       KDOpacityToAlpha(TBGetPosition(kKDStyleStopOpacity)));
            stopControl.Update();
            Apply();
        }
        return true;
    }
    return false;
}

void KDBrushPage::EvInterWinMessage(int id, long, long)
{
    // Messages are dropped during a load, and also once the document has changed, since the
    // collected objects may then be out of date.
    if (bUpdating || !DocumentUnchanged()) return;
    switch (id) {
    case kKDStyleDirectionMoved:
        Flush(true, false);
        SelectRadio(kKDStyleGradient);
        Apply();
        break;
    case kKDStyleDirectionReleased:
        // The undo command made next starts from the baseline, so it takes in a stop drag that is
        // still pending.
        bStopDrag = false;
        MakeUndoCommand();
        break;
    case kKDStyleStopPressed:
        Flush(true, true);
        UpdateStopControls();
        break;
    case kKDStyleStopMoved:
        Flush(true, true);
        SelectRadio(kKDStyleGradient);
        Apply();
        break;
    case kKDStyleStopReleased:
        // The moves were applied one by one and are recorded here as a single step.
        MakeUndoCommand();
        break;
    case kKDStyleStopDeleted:
        Flush(true, true);
        SelectRadio(kKDStyleGradient);
        if (stopControl.selected) {
            Record();
            UpdateStopControls();
        }
        break;
    default:
        break;
    }
}

// --- The fill page ---

KDFillDialogEm::KDFillDialogEm(bool noSelection, KDFillDialog* host, KDObjectPropertiesDialog* properties)
    : KDBrushPage(noSelection, host, properties, kKDFillOpacityMoving, kKDFillStopOpacityMoving, true)
{
}

KDFillDialogEm::~KDFillDialogEm()
{
    Reset();
}

void KDFillDialogEm::InitDialog()
{
    CreateBrushControls("No Fill", "Fill Color");
}

int KDFillDialogEm::ComputeHeightPixels()
{
    // Has to agree with LayoutControls: five rows of 1.23, two trackbar rows of 1.29, and 15.5 for
    // the direction square and the gaps.
    const KDPageUnits u = Units();
    return u.RoundH(15.5) + 2 * u.RoundH(1.29) + 5 * u.RoundH(1.23);
}

void KDFillDialogEm::LayoutControls(int, int, int width, int)
{
    if (!bControlsBuilt) return;
    const KDPageUnits u = Units();
    const int M = u.RoundW(1.875), R = u.RoundH(1.23), G = u.RoundH(0.589), T = u.RoundH(1.29), P = u.RoundH(0.59);
    // One measured label text sets the width of the label column, so the controls beside the
    // labels line up.
    const int I = u.RoundW(2), B = u.RoundW(4), S = u.RoundW(17.5), L = MeasureTextWidth(kKDStyleStopLabel);
    // Each row is placed from the one above it, so a changed gap moves the rows below and also the
    // height that ComputeHeightPixels must give.
    const int y2 = M + R + G, y3 = y2 + R + P, y4 = y3 + T + G, y5 = y4 + R + M + 2;
    const int y6 = y4 + R + M + u.RoundH(0.177) + R + P, y7 = y6 + M + S, y8 = y7 + R + P;
    MoveControlPixels(kKDStyleNone, M, M, width - 2 * M, R);
    MoveControlPixels(kKDStyleSolid, M, y2, L, R);
    MoveControlPixels(kKDStyleColor, M + L + P, y2, B, R);
    MoveControlPixels(kKDStyleOpacityLabel, I, y3 + 2, L, R);
    MoveControlPixels(kKDStyleOpacity, L + I - u.RoundW(1), y3, width - L - I, T);
    MoveControlPixels(kKDStyleGradient, M, y4, L + R, R);
    MoveControlPixels(kKDStyleKind, M + L + I + R, y4, (width - L - I) - 2 * M - R, R);
    MoveControlPixels(kKDStyleDirectionLabel, I, y5, S, R);
    MoveControlPixels(kKDStyleStopsLabel, I + 2 * M + S, y5, u.RoundW(8), R);
    MoveControlPixels(kKDStyleDirection, I, y6, S, S);
    MoveControlPixels(kKDStyleStops, I + 2 * M + S, y6, u.RoundW(5), S);
    MoveControlPixels(kKDStyleStopLabel, I, y7 + 4, L, R);
    MoveControlPixels(kKDStyleStopColor, I + L + 2 * M, y7 + 1, B, R);
    MoveControlPixels(kKDStyleDeleteStop, I + L + 2 * M + B + P, y7, B, R);
    MoveControlPixels(kKDStyleStopOpacityLabel, I, y8 + 2, L, R);
    MoveControlPixels(kKDStyleStopOpacity, L + I - u.RoundW(1), y8, width - L - I, T);
}

void KDFillDialogEm::Reset()
{
    // The page owns the clones in the baseline, but not the objects, which belong to the document.
    KDDeleteAll(baseline);
    objects.SetArrayCapacity(0);
    objects.size = 0;
}

void KDFillDialogEm::CopyBrushes()
{
    KDDeleteAll(baseline);
    // The baseline runs parallel to objects: entry i is a copy of the brush object i has now, or
    // null if it has none. Copies are needed because Apply deletes the objects' own brushes.
    baseline.SetArrayCapacity(objects.size);
    baseline.size = objects.size;
    for (uint64_t i = 0; i < objects.size; ++i)
        baseline[i] = objects[i] && objects[i]->pFillBrush ? objects[i]->pFillBrush->MakeClone() : nullptr;
}

// An image symbol (not a connector) as the fill page skips it.
static bool KDIsImageObject(KDObject* o)
{
    if (!o || o->GetObjectType() == kKDObjectTypeConnector) return false;
    if (o->GetObjectType() == kKDObjectTypeImage) return true;
    // IsImage is asked only of the symbol and text types, the ones cast to KDSymbol here.
    const int type = o->GetObjectType();
    return (type == kKDObjectTypeSymbol || type == kKDObjectTypeText) && static_cast<KDSymbol*>(o)->IsImage();
}

bool KDFillDialogEm::EditsImageFill() const
{
    // True only when the selection yields exactly one object and its first entry is an image. The
    // page then shows the editor's imageSymbolFill in place of the object's brush, and
    // MakeUndoCommand records nothing.
    if (!pEditor || objects.size != 1 || pEditor->selection.size == 0) return false;
    return KDIsImageObject(pEditor->selection[0] ? pEditor->selection[0]->object : nullptr);
}

void KDFillDialogEm::UpdateDialogForImageSymbol()
{
    KDEnableId(*this, kKDStyleGradient, !EditsImageFill());
}

void KDFillDialogEm::UpdateControlValues()
{
    BeginLoad();
    // An early return, here or on an empty selection below, leaves bUpdating set, so the page
    // ignores commands until a later load runs to its end.
    if (!pEditor || !bControlsBuilt) return;
    const KDBrush* brush = nullptr;
    if (bNoSelection) {
        brush = pEditor->defaultSymbolFill;
    } else {
        if (pEditor->selection.size == 0) return;
        GetSelectedObjectsNested(pEditor, objects);
        CopyBrushes();
        // The first object's brush stands for the whole selection, though Apply changes the others
        // too.
        brush = objects.size > 0 && objects[0] ? objects[0]->pFillBrush : nullptr;
        if (EditsImageFill()) {
            // Created on first use as opaque white. The editor keeps it until Apply deletes and
            // replaces it.
            if (!pEditor->imageSymbolFill)
                pEditor->imageSymbolFill = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255));
            brush = pEditor->imageSymbolFill;
        }
    }
    ShowBrush(brush);
    UpdateStopControls();
    UpdateDialogForImageSymbol();
    bUpdating = false;
}

void KDFillDialogEm::Apply()
{
    if (!pEditor || (objects.size == 0 && !bNoSelection)) return;
    // objects holds plain pointers into the document, so this check comes before any of them is
    // used.
    if (!DocumentUnchanged()) return;
    KDBrush* brush = BuildBrush(true);
    for (uint64_t i = 0; i < objects.size; ++i) {
        KDObject* o = objects[i];
        if (!o || KDIsImageObject(o) || !o->IsFillEditable()) continue;
        // Each object deletes its own brush, so each needs its own clone; sharing one would free
        // it more than once.
        delete o->pFillBrush;
        o->pFillBrush = brush ? brush->MakeClone() : nullptr;
        o->nStates |= kKDStateChanged;
        pEditor->document->bSaved = false;
    }
    // The built brush itself passes to the editor, after the clones have been made from it, and so
    // is not deleted here.
    delete pEditor->imageSymbolFill;
    pEditor->imageSymbolFill = brush;
    pEditor->UpdateDocument();
}

void KDFillDialogEm::MakeUndoCommand()
{
    if (objects.size == 0 || !pEditor || bNoSelection || EditsImageFill()) return;
    if (!DocumentUnchanged()) return;
    LSizedArray<KDObject*> list(objects.size, objects.size);
    for (uint64_t i = 0; i < objects.size; ++i) list[i] = objects[i];
    // The old brushes pass to the command, which is why the baseline is emptied below without
    // KDDeleteAll.
    KDCommand* command = KDAssignFillBrushUndo(pEditor->document, list, baseline);
    baseline.SetArrayCapacity(0);
    baseline.size = 0;
    PushUndo(command);
    // The next undo step starts from the brushes as they are now.
    CopyBrushes();
}

void KDFillDialogEm::Command(int id, int detail)
{
    // During a load, or once the document has changed, ids in this range stop here and do not
    // reach the base class either.
    if (id >= kKDStyleNone && id <= kKDStyleStopOpacity + 1000) {
        if (bUpdating) return;
        if (!DocumentUnchanged()) return;
        if (BrushCommand(id)) return;
    }
    KDBrushPage::Command(id, detail);
}

void KDFillDialogEm::DestroyDialog()
{
    // Runs before the base class closes the dialog, so that a pending drag can still be recorded.
    EndPage();
    KDBrushPage::DestroyDialog();
}
