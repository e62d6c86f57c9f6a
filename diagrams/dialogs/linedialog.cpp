// The line page.
#include "linedialog.h"

#include <cmath>

#include "brush.h"
#include "commandfactory.h"
#include "connector.h"
#include "editor.h"
#include "llib/gtk/input.h"
#include "stroke.h"
#include "ui.h"

// 100 mm, 0.25 mm and 0.4 mm in each unit.
static const KDLineUnit kKDLineUnits[5] = {
    {"Pt", 283.4645690917969, 0.7086614370346069, 1.133858323097229},
    {"in", 3.9370079040527344, 0.009842519648373127, 0.015748031437397003},
    {"mm", 100, 0.25, 0.4},
    {"cm", 10, 0.025, 0.04},
    {"mm", 100, 0.25, 0.4},
};

const KDLineUnit& KDLineUnitOf(int unit)
{
    // Units 0 to 3 index the table; any other value, negative ones included, falls to the last
    // row, which is millimetres again. So unit 7 gives "mm" with a maximum of 100.
    return kKDLineUnits[unit >= 0 && unit <= 3 ? unit : 4];
}

// Stroke widths are kept in millimetres and converted only for the field: 25.4 mm is 72 points, 1
// inch or 2.54 cm. Unit 2 and unknown units pass through, matching KDLineUnitOf.
double KDLineWidthToUnit(double mm, int unit)
{
    switch (unit) {
    case 0: return mm / 25.4 * 72;
    case 1: return mm / 25.4;
    case 3: return mm / 10;
    default: return mm;
    }
}

// Inverse of KDLineWidthToUnit, and the two must change together: 72 points give 25.4 mm.
double KDLineWidthFromUnit(double value, int unit)
{
    switch (unit) {
    case 0: return value / 72 * 25.4;
    case 1: return value * 25.4;
    case 3: return value * 10;
    default: return value;
    }
}

KDLineDialogEm::KDLineDialogEm(bool noSelection, KDEditor& editor_, KDLineDialog* host,
                               KDObjectPropertiesDialog* properties)
    : KDBrushPage(noSelection, host, properties, kKDLineOpacityMoving, kKDLineStopOpacityMoving, false),
      editor(editor_)
{
    pEditor = &editor_;
}

KDLineDialogEm::~KDLineDialogEm()
{
    Reset();
}

int KDLineDialogEm::Unit() const
{
    const MainDialog* main = pEditor ? dynamic_cast<const MainDialog*>(pEditor->mainWindow) : nullptr;
    return main ? main->nUnits : 2;
}

void KDLineDialogEm::InitDialog()
{
    CreateBrushControls("No Line", "Line Color");
    const KDLineUnit& unit = KDLineUnitOf(Unit());
    char label[64];
    snprintf(label, sizeof label, "Line width (%s):", unit.name);
    AddStatic(kKDLineWidthLabel, label);
    LInputFlags flags;
    AddInputUpDown(kKDLineWidth, flags);
    widthField.Init(*this, kKDLineWidth);
    widthField.SetMinValue(0);
    widthField.SetMaxValue(unit.maximum);
    widthField.SetStep(unit.step);
    widthField.SetDecimalFormat(*this, 2);
    widthField.SetValue(*this, unit.defaultWidth);
    lastWidth = widthField.GetValue(*this);
    AddStatic(kKDLineDashLabel, "Dash Type:");
    AddPullDownList(kKDLineDash);
    static const char* const kDashes[6] = {"Solid", "Round Dot", "Square Dot", "Dash", "Dash Dot", "Long Dash"};
    for (unsigned long i = 0; i < 6; ++i) (void)PDLAddString(kKDLineDash, kDashes[i], i);
    AddStatic(kKDLineCapLabel, "Cap Type:");
    // Cap items carry the stroke's own value as data, which differs from the position: Round is
    // the second item but stores 2. Apply reads the data, while UpdateControlValues maps 2 back to
    // position 1.
    AddPullDownList(kKDLineCap);
    (void)PDLAddString(kKDLineCap, "Flat", 0);
    (void)PDLAddString(kKDLineCap, "Round", 2);
    AddStatic(kKDLineJoinLabel, "Join Type:");
    AddPullDownList(kKDLineJoin);
    (void)PDLAddString(kKDLineJoin, "Miter", 0);
    (void)PDLAddString(kKDLineJoin, "Bevel", 1);
    (void)PDLAddString(kKDLineJoin, "Round", 2);
    for (int id : {kKDLineDash, kKDLineCap, kKDLineJoin}) PDLSetCurSel(id, 0);
    HandlePDLSelChange(kKDLineDash, kKDLineDashChanged);
    HandlePDLSelChange(kKDLineCap, kKDLineCapChanged);
    HandlePDLSelChange(kKDLineJoin, kKDLineJoinChanged);
    AddCheckBox(kKDLineJumps, "Enable line jump");
    SetCheck(kKDLineJumps, bLineJump);
    MuteWidth(false);
}

void KDLineDialogEm::MuteWidth(bool mute)
{
    // Notifications are muted by removing the listener, so a value set by code is not taken for
    // the user's edit.
    if (widthField.hField) LCocoaInputUpDownImplSetNotify(widthField.hField, mute ? nullptr : this);
}

// Tells whether the selection holds a straight or orthogonal connector, and as a side effect takes
// the jump setting of the first one found into bLineJump and its check box. A false answer leaves
// bLineJump and bLineJumpPlaced as they were.
bool KDLineDialogEm::ShowLineJumpOption()
{
    if (!pEditor) return false;
    LSizedArray<KDObject*> list;
    GetSelectedObjectsNested(pEditor, list);
    for (uint64_t i = 0; i < list.size; ++i) {
        KDObject* o = list[i];
        if (!o || o->GetObjectType() != kKDObjectTypeConnector) continue;
        const KDConnector* c = static_cast<const KDConnector*>(o);
        if (c->nConnectorType != kKDConnectorStraight && c->nConnectorType != kKDConnectorOrthogonal) continue;
        bLineJump = c->bLineJumps;
        if (bControlsBuilt) SetCheck(kKDLineJumps, bLineJump);
        bLineJumpPlaced = true;
        return true;
    }
    return false;
}

int KDLineDialogEm::ComputeHeightPixels()
{
    const KDPageUnits u = Units();
    int h = u.RoundH(17) + 2 * u.RoundH(1.29) + 9 * u.RoundH(1.23);
    // The extra height makes room for the check box; the call also sets bLineJumpPlaced, which
    // LayoutControls reads to place it.
    if (ShowLineJumpOption()) h += 2 * u.RoundH(1.23);
    return h;
}

void KDLineDialogEm::LayoutControls(int, int, int width, int)
{
    if (!bControlsBuilt) return;
    const KDPageUnits u = Units();
    const int M = u.RoundW(1.875), R = u.RoundH(1.23), G = u.RoundH(0.589), T = u.RoundH(1.29), P = u.RoundH(0.59);
    const int I = u.RoundW(2), B = u.RoundW(4), S = u.RoundW(17.5), L = MeasureTextWidth(kKDLineWidthLabel);
    const int A = width - L - I;
    const int y2 = M + R + G, y3 = y2 + R + P, y4 = y3 + T + G, y5 = y4 + R + M + 2;
    const int y6 = y4 + R + M + u.RoundH(0.177) + R + P, y7 = y6 + M + S, y8 = y7 + R + P, y9 = y8 + T + M;
    MoveControlPixels(kKDStyleNone, M, M, L, R);
    MoveControlPixels(kKDStyleSolid, M, y2, L, R);
    MoveControlPixels(kKDStyleColor, M + L + P, y2, B, R);
    MoveControlPixels(kKDStyleOpacityLabel, I, y3 + 2, L, R);
    MoveControlPixels(kKDStyleOpacity, L + I - u.RoundW(1), y3, A, T);
    MoveControlPixels(kKDStyleGradient, M, y4, L, R);
    MoveControlPixels(kKDStyleKind, I + L + M, y4, A - 2 * M, R);
    MoveControlPixels(kKDStyleDirectionLabel, I, y5, S, R);
    MoveControlPixels(kKDStyleStopsLabel, I + 2 * M + S, y5, u.RoundW(8), R);
    MoveControlPixels(kKDStyleDirection, I, y6, S, S);
    MoveControlPixels(kKDStyleStops, I + 2 * M + S, y6, u.RoundW(5), S);
    MoveControlPixels(kKDStyleStopLabel, I, y7 + 4, L, R);
    MoveControlPixels(kKDStyleStopColor, I + L, y7 + 1, B, R);
    MoveControlPixels(kKDStyleDeleteStop, I + L + B + P, y7, B, R);
    MoveControlPixels(kKDStyleStopOpacityLabel, I, y8 + 2, L, R);
    MoveControlPixels(kKDStyleStopOpacity, L + I - u.RoundW(1), y8, A, T);
    MoveControlPixels(kKDLineWidthLabel, M, y9 + 2, L, R);
    MoveControlPixels(kKDLineWidth, L + 2 * M, y9, A - 2 * M, T);
    int y = u.RoundH(0.177) + S + 2 * G + 3 * P + 6 * R + 4 * M + 2 * T + P / 2;
    static const int kRows[][2] = {
        {kKDLineCapLabel, kKDLineCap}, {kKDLineJoinLabel, kKDLineJoin}, {kKDLineDashLabel, kKDLineDash}};
    for (const int* row : kRows) {
        MoveControlPixels(row[0], M, y + 2, L, R);
        MoveControlPixels(row[1], L + 2 * M, y, A - 2 * M, R);
        y += R + P / 2;
    }
    // The loop steps once past the dash row, so this goes back to it. With R = 20 and P = 10 the
    // rows lie 25 apart, and the check box goes 35 below the start of the dash row. When it is not
    // placed it is moved to y = -300, out of view.
    y -= R + P / 2;
    if (bLineJumpPlaced) MoveControlPixels(kKDLineJumps, M, y + R + 3 * (P / 2), L + 3 * M, R);
    else MoveControlPixels(kKDLineJumps, M, -300, L + 3 * M, R);
}

void KDLineDialogEm::EnableControls()
{
    KDBrushPage::EnableControls();
    if (!bControlsBuilt) return;
    // The radio button decides, so the brush has to be shown before this runs. Without a line the
    // width, cap, join and dash controls are disabled; the line jump box is not in the list.
    const bool on = !GetRadioCheck(kKDStyleNone);
    for (int id : {kKDLineWidthLabel, kKDLineCapLabel, kKDLineJoinLabel, kKDLineDashLabel, kKDLineCap, kKDLineJoin,
                   kKDLineDash})
        if (GtkWidget* view = GetControlHandle(hView, id)) EnableControl(view, on);
    if (widthField.hField) LCocoaInputUpDownImplSetEnabled(widthField.hField, on);
}

void KDLineDialogEm::Reset()
{
    // The page owns the strokes in baseline and deletes them; objects holds pointers it does not
    // own, so that list is just emptied.
    KDDeleteAll(baseline);
    objects.SetArrayCapacity(0);
    objects.size = 0;
}

// Takes a separate copy of each object's stroke, index by index with objects, because Apply
// deletes the originals. An object without a stroke gets a null entry, so the positions still
// match.
void KDLineDialogEm::CopyStrokes()
{
    KDDeleteAll(baseline);
    baseline.SetArrayCapacity(objects.size);
    baseline.size = objects.size;
    for (uint64_t i = 0; i < objects.size; ++i) {
        baseline[i] = nullptr;
        if (!objects[i] || !objects[i]->pStroke) continue;
        baseline[i] = new KDStroke;
        objects[i]->pStroke->CopyTo(baseline[i]);
    }
}

static void KDSelectItemWithData(LMacWindow& window, int id, unsigned long data)
{
    const int n = window.PDLGetCount(id);
    for (int i = 0; i < n; ++i)
        if (window.PDLGetItemData(id, i) == data) {
            window.PDLSetCurSel(id, i);
            return;
        }
    // A value that no item carries selects the first item, so the list does not go on showing the
    // former object's choice.
    window.PDLSetCurSel(id, 0);
}

void KDLineDialogEm::UpdateControlValues()
{
    BeginLoad();
    if (!bControlsBuilt || !pEditor) return;
    MuteWidth(true);
    const KDStroke* stroke = nullptr;
    if (bNoSelection) {
        // Without a selection the page shows the default stroke of the connector or symbol tool;
        // with another tool stroke stays null and the fallback values are shown.
        stroke = editor.tool == kKDToolConnector ? editor.defaultConnectorStroke
                 : editor.tool == kKDToolSymbol  ? editor.defaultSymbolStroke
                                                 : nullptr;
    } else {
        // Notifications stay off until the next load.
        if (editor.selection.size == 0) return;
        GetSelectedObjectsNested(&editor, objects);
        CopyStrokes();
        stroke = objects.size > 0 && objects[0] ? objects[0]->pStroke : nullptr;
    }
    const int unit = Unit();
    if (stroke) {
        ShowBrush(stroke->pBrush);
        widthField.SetValue(*this, KDLineWidthToUnit(stroke->fWidth, unit));
        KDSelectItemWithData(*this, kKDLineDash, static_cast<unsigned long>(stroke->nDash));
        PDLSetCurSel(kKDLineCap, stroke->nCap == 2 ? 1 : 0);
        PDLSetCurSel(kKDLineJoin, stroke->nJoin == 2 ? 2 : stroke->nJoin == 1 ? 1 : 0);
    } else {
        ShowBrush(nullptr);
        widthField.SetValue(*this, KDLineUnitOf(unit).defaultWidth);
        for (int id : {kKDLineDash, kKDLineCap, kKDLineJoin}) PDLSetCurSel(id, 0);
    }
    // Taken after the field is set, so that dinChanged sees the loaded width as unchanged and adds
    // no undo step.
    lastWidth = widthField.GetValue(*this);
    (void)ShowLineJumpOption();
    UpdateStopControls();
    EnableControls();
    MuteWidth(false);
    bUpdating = false;
}

bool KDLineDialogEm::AreValuesValid()
{
    if (!widthField.hField) return true;
    char text[260] = {};
    // The field's text is read directly, so bad input and values beyond the limits are seen as
    // typed. Bad input shows a tip; a value out of range, such as 150 mm, is replaced in the field
    // by the limit, 100. Both return false.
    if (!GetEditText(kKDLineWidth + 1, text)) text[0] = 0;
    bool isNumber = false;
    const double typed = LTextToDouble(text, &isNumber);
    if (!widthField.IsValueValid() || !isNumber || !std::isfinite(typed)) {
        ++invalidTips;
        BubbleTipShow(bubbleTip, kKDLineWidth + 1, "Invalid input", 0, nullptr);
        return false;
    }
    if (typed > widthField.maximum || typed < widthField.minimum) {
        // The limit goes into the field; the typed value is never applied.
        MuteWidth(true);
        widthField.SetValue(*this, typed > widthField.maximum ? widthField.maximum : widthField.minimum);
        // Notifications come back only if no load is running; a load restores them itself when it
        // completes.
        MuteWidth(bUpdating);
        return false;
    }
    return true;
}

void KDLineDialogEm::Apply()
{
    // The checks all come before BuildBrush, so an early return leaves no brush behind.
    if (!pEditor || (objects.size == 0 && !bNoSelection)) return;
    if (!AreValuesValid()) return;
    if (!DocumentUnchanged()) return;
    KDBrush* brush = BuildBrush(false);
    KDStroke* stroke = nullptr;
    const int unit = Unit();
    // A null brush means no line: stroke stays null and the loop below removes the stroke of each
    // editable object.
    if (brush) {
        stroke = new KDStroke;
        lastWidth = widthField.GetValue(*this);
        stroke->fWidth = float(KDLineWidthFromUnit(lastWidth, unit));
        auto data = [&](int id) {
            const int i = PDLGetCurSel(id);
            return i >= 0 ? int32_t(PDLGetItemData(id, i)) : 0;
        };
        stroke->nCap = data(kKDLineCap);
        stroke->nJoin = data(kKDLineJoin);
        stroke->nDash = data(kKDLineDash);
        stroke->pBrush = brush;
    }
    for (uint64_t i = 0; i < objects.size; ++i) {
        KDObject* o = objects[i];
        if (!o || !o->IsStrokeEditable()) continue;
        // Each object gets its own copy of the stroke, since the next Apply deletes them one by
        // one; a shared stroke would be freed twice.
        delete o->pStroke;
        o->pStroke = nullptr;
        if (stroke) {
            o->pStroke = new KDStroke;
            stroke->CopyTo(o->pStroke);
        }
        o->nStates |= kKDStateChanged;
        editor.document->bSaved = false;
        if (o->GetObjectType() == kKDObjectTypeConnector) {
            KDConnector* c = static_cast<KDConnector*>(o);
            if (c->nConnectorType == kKDConnectorStraight || c->nConnectorType == kKDConnectorOrthogonal)
                c->bLineJumps = bLineJump;
        }
    }
    editor.UpdateDocument();
    if (bNoSelection) {
        editor.SetDefaultSymbolStroke(stroke);
        editor.SetDefaultTextSymbolStroke(stroke);
        editor.SetDefaultConnectorStroke(stroke);
    }
    delete stroke;
}

void KDLineDialogEm::MakeUndoCommand()
{
    if (!pEditor || objects.size == 0 || bNoSelection) return;
    if (!DocumentUnchanged()) return;
    LSizedArray<KDObject*> list(objects.size, objects.size);
    for (uint64_t i = 0; i < objects.size; ++i) list[i] = objects[i];
    KDCommand* command = KDAssignStrokeUndo(editor.document, list, baseline);
    // Emptied without KDDeleteAll, because the undo command now holds these strokes and
    // CopyStrokes would otherwise delete them. CopyStrokes then takes the current strokes as the
    // starting point of the next step.
    baseline.SetArrayCapacity(0);
    baseline.size = 0;
    PushUndo(command);
    CopyStrokes();
}

void KDLineDialogEm::dinChanged()
{
    if (bUpdating || !bControlsBuilt) return;
    if (!DocumentUnchanged()) return;
    char text[260] = {};
    if (!GetEditText(kKDLineWidth + 1, text)) text[0] = 0;
    bool isNumber = false;
    const double typed = LTextToDouble(text, &isNumber);
    // The comparison is between numbers, so retyping 1.5 as 1.50 changes nothing and adds no undo
    // step. Text that is not a number goes on to AreValuesValid, which reports it.
    if (isNumber && typed == lastWidth) return;
    if (!AreValuesValid()) return;
    // Apply has to run first: MakeUndoCommand hands over baseline, which still holds the old
    // strokes, and then renews it from the new ones.
    Apply();
    MakeUndoCommand();
}

void KDLineDialogEm::Command(int id, int detail)
{
    if ((id >= kKDStyleNone && id <= kKDStyleStopOpacity + 1000) || id == kKDLineJumps) {
        if (bUpdating) return;
        if (!DocumentUnchanged()) return;
        if (id == kKDLineCapChanged || id == kKDLineJoinChanged || id == kKDLineDashChanged) {
            Flush(true, true);
            Record();
            return;
        }
        if (id == kKDLineJumps) {
            // The flag is the source and the box follows it. Apply then writes it to straight and
            // orthogonal connectors only.
            bLineJump = !bLineJump;
            SetCheck(kKDLineJumps, bLineJump);
            Apply();
            return;
        }
        if (BrushCommand(id)) return;
    }
    KDBrushPage::Command(id, detail);
}

void KDLineDialogEm::DestroyDialog()
{
    EndPage();
    // The field has to stop calling this page before the base class takes the dialog down.
    MuteWidth(true);
    KDBrushPage::DestroyDialog();
}
