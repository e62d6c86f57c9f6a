/*
 * Shows the rotation, position and size of the selected figures and writes edited values back to
 * them. InitDialog builds the fields and decides whether there is a lanes field;
 * UpdateControlValues then collects the objects, shows the first one's values and keeps them as
 * the committed values. An edited field reaches Apply through Command and dinChanged, and Apply
 * compares the fields with the committed values to find what changed. It records the undo step,
 * changes the objects and updates the document. bQuiet is set while the page fills its own fields,
 * so that this does not count as an edit.
 */
#include "dialogs/transformationdialog.h"

#include <cmath>
#include <cstdio>

#include "catalogueedit.h"
#include "command.h"
#include "commandfactory.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gtk/input.h"
#include "llib/gtk/statictext.h"
#include "llib/gui/richtextarea.h"
#include "ruler.h"
#include "symbol.h"

// The pool among the objects, or null: a symbol of the swimlane catalogue.
static KDSymbolSwimlane* KDSwimlaneOf(KDObject* object)
{
    if (!object || object->GetObjectType() != kKDObjectTypeSymbol) return nullptr;
    KDSymbol* symbol = static_cast<KDSymbol*>(object);
    KDSymbolFactory* factory = symbol->GetFactory();
    if (!factory || factory->GetCatalogueIndex() != kKDSwimlaneCatalogue) return nullptr;
    // The catalogue index alone does not prove the type, so the cast is checked and can still give
    // null.
    return dynamic_cast<KDSymbolSwimlane*>(symbol);
}

// Group, symbol, text, image and vector image.
static bool KDIsTransformable(const KDObject* object)
{
    // UpdateControlValues fills the object list through this test, and the other methods cast
    // those objects to KDFigure unchecked. A type added here must therefore derive from KDFigure.
    if (!object) return false;
    const int t = object->GetObjectType();
    return t == kKDObjectTypeGroup || t == kKDObjectTypeSymbol || t == kKDObjectTypeText ||
           t == kKDObjectTypeImage || t == kKDObjectTypeVectorImage;
}

KDTransformationDialogEm::KDTransformationDialogEm(KDEditor& editor_, KDTransformationDialog*,
                                                   KDObjectPropertiesDialog* properties)
    : KDStylePage(false, nullptr, properties), editor(editor_)
{
    pEditor = &editor_;
}

KDTransformationDialogEm::~KDTransformationDialogEm() = default;

int KDTransformationDialogEm::Unit() const
{
    return KDDisplayUnit(editor.mainWindow);
}

int KDTransformationDialogEm::ComputeWidthPixels()
{
    return Units().RoundW(40);
}

int KDTransformationDialogEm::ComputeHeightPixels()
{
    const KDPageUnits u = Units();
    // The lanes row lies two row heights below the width row, hence 10 rows instead of 8. bLanes
    // is set by InitDialog, so the taller height is known only after that has run.
    return u.RoundH(8.24) + (bLanes ? 10 : 8) * u.RoundH(1.23);
}

void KDTransformationDialogEm::InitDialog()
{
    const int unit = Unit();
    const char* name = KDDisplayUnitName(unit);
    // The length limits, single-precision values: 10000 mm and a step of 25 mm, given in the unit.
    const float maximum = float(KDRulerFromMillimetres(unit, 10000));
    // In centimetres, for example, the maximum is 1000 and the step 2.5.
    const float step = float(KDRulerFromMillimetres(unit, 25));
    LStaticFlags label;
    LInputFlags plain;
    char text[64];
    struct Row {
        int labelId;
        const char* format;
        int fieldId;
        LDecimalInputControl* field;
        // Floats, widened only when passed on: GCC 12 at -O2 vectorises the stores of a row and
        // loses the rounding of a double taken through float.
        float minimum, maximum, step;
        int decimals;
    };
    const Row rows[] = {
        {kKDTransformRotationLabel, "Rotation (degrees):", kKDTransformRotation, &rotation, -360, 360, 15, 2},
        {kKDTransformHorizontalLabel, "Horizontal position (%s):", kKDTransformHorizontal, &horizontal, -10000, maximum,
         step, 2},
        {kKDTransformVerticalLabel, "Vertical position (%s):", kKDTransformVertical, &vertical, -10000, maximum, step,
         2},
        {kKDTransformHeightLabel, "Height (%s):", kKDTransformHeight, &height, 0, maximum, step, 2},
        {kKDTransformWidthLabel, "Width (%s):", kKDTransformWidth, &width, 0, maximum, step, 2},
    };
    // Setting limits and formats below can notify Command, which would take it for an edit and run
    // Apply on a half-built page.
    bQuiet = true;
    for (const Row& r : rows) {
        // The rotation format has no %s; printf functions ignore a surplus argument, so one call
        // serves all the rows.
        snprintf(text, sizeof text, r.format, name);
        AddStatic(r.labelId, text, label);
        AddInputUpDown(r.fieldId, plain);
        r.field->Init(*this, r.fieldId);
        r.field->SetMinValue(r.minimum);
        r.field->SetMaxValue(r.maximum);
        r.field->SetStep(r.step);
        r.field->SetDecimalFormat(*this, r.decimals);
        r.field->HandleChange(*this, r.fieldId);
    }
    AddStatic(kKDTransformPositionHeading, "Object position", label);
    AddStatic(kKDTransformDimensionHeading, "Object dimension", label);

    LSizedArray<KDObject*> selection;
    editor.FetchSelection(selection);
    KDSymbolSwimlane* pool = nullptr;
    // The first pool found supplies the count shown. The choice is made once per InitDialog: a
    // later selection neither adds nor removes the field.
    for (uint64_t i = 0; i < selection.size && !pool; ++i) pool = KDSwimlaneOf(selection[i]);
    bLanes = pool != nullptr;
    if (bLanes) {
        AddStatic(kKDTransformLanesLabel, "Swimlane(s):", label);
        AddInputUpDown(kKDTransformLanes, plain);
        lanes.Init(*this, kKDTransformLanes);
        lanes.SetMinValue(1);
        // A typed 80 is brought down to 50 before Apply reads it.
        lanes.SetMaxValue(50);
        lanes.SetStep(1);
        lanes.SetNoDecimalPlaces(*this);
        lanes.SetValue(*this, double(pool->GetLaneCount()));
        lanes.HandleChange(*this, kKDTransformLanes);
    }
    bQuiet = false;
}

void KDTransformationDialogEm::LayoutControls(int x, int y, int w, int h)
{
    KDStylePage::LayoutControls(x, y, w, h);
    const KDPageUnits u = Units();
    const int M = u.RoundW(1.875), R = u.RoundH(1.23), P = u.RoundH(0.59);
    // Every row uses the measured width of the horizontal position label, so the fields line up in
    // one column whatever the unit name.
    const int Lw = MeasureStaticTextWidthPixels(kKDTransformHorizontalLabel);
    const int fieldX = 2 * M + Lw, fieldW = w - Lw - u.RoundW(2) - 2 * M, fieldH = u.RoundH(1.29);
    auto row = [&](int labelId, int fieldId, int top) {
        MoveControlPixels(fieldId, fieldX, top, fieldW, fieldH);
        MoveControlPixels(labelId, M, top + 2, Lw, R);
    };
    int top = M;
    row(kKDTransformRotationLabel, kKDTransformRotation, top);
    // Two row heights instead of one leave an empty row between the groups.
    top += 2 * R + P;
    MoveControlPixels(kKDTransformPositionHeading, M, top + 2, w - 2 * M, R);
    top += R + P;
    row(kKDTransformHorizontalLabel, kKDTransformHorizontal, top);
    top += R + P;
    row(kKDTransformVerticalLabel, kKDTransformVertical, top);
    top += 2 * R + P;
    MoveControlPixels(kKDTransformDimensionHeading, M, top + 2, w - 2 * M, R);
    top += R + P;
    row(kKDTransformHeightLabel, kKDTransformHeight, top);
    top += R + P;
    row(kKDTransformWidthLabel, kKDTransformWidth, top);
    if (bLanes) row(kKDTransformLanesLabel, kKDTransformLanes, top + 2 * R + P);
}

// Stops at the first invalid field and points the bubble at it, so one message shows at a time.
// Apply calls this before it reads any value.
bool KDTransformationDialogEm::AreValuesValid()
{
    struct Field {
        LDecimalInputControl* control;
        int id;
    } const fields[] = {{&rotation, kKDTransformRotation}, {&horizontal, kKDTransformHorizontal},
                        {&vertical, kKDTransformVertical},  {&width, kKDTransformWidth},
                        {&height, kKDTransformHeight},      {&lanes, kKDTransformLanes}};
    for (const Field& f : fields) {
        // Without a pool InitDialog does not initialise the lanes control, so it must not be
        // asked.
        if (f.control == &lanes && !bLanes) continue;
        if (!f.control->IsValueValid()) {
            if (hView) BubbleTipShow(bubbleTip, f.id, "Invalid input", 1, nullptr);
            return false;
        }
    }
    return true;
}

// Rebuilds the object list from the current selection and refreshes the fields from its first
// object. With nothing transformable selected the list ends up empty, the fields keep their text
// and Apply does nothing.
void KDTransformationDialogEm::UpdateControlValues()
{
    objects.SetArrayCapacity(0);
    objects.size = 0;
    bQuiet = true;
    LSizedArray<KDObject*> selection;
    editor.FetchSelection(selection);
    uint64_t n = 0;
    // Counts first so that the array is sized once. The filling loop below must use the same test,
    // since it expects exactly n places.
    for (uint64_t i = 0; i < selection.size; ++i) n += KDIsTransformable(selection[i]) && !selection[i]->bLocked;
    objects.SetArrayCapacity(n);
    for (uint64_t i = 0; i < selection.size; ++i)
        if (KDIsTransformable(selection[i]) && !selection[i]->bLocked) objects[objects.size++] = selection[i];
    MarkDocument();
    if (objects.size > 0 && hView) {
        const KDFigure* f = static_cast<const KDFigure*>(objects[0]);
        const int unit = Unit();
        // atan2 gives angles from -180 to 180, so a typed 270 becomes cosine 0 and sine -1 and
        // shows as -90 at the next refresh.
        const double r = std::atan2(double(f->rRotation.s), double(f->rRotation.c)) * 180.0 / M_PI;
        const double x = KDRulerFromMillimetres(unit, f->vPosition.x);
        const double y = KDRulerFromMillimetres(unit, f->vPosition.y);
        const double wv = KDRulerFromMillimetres(unit, 2.0 * f->vHalfSize.x);
        const double hv = KDRulerFromMillimetres(unit, 2.0 * f->vHalfSize.y);
        // The fields show two decimals, so rounding alone can move a value by up to 0.005. A width
        // of 40 mm is 113.386 points and shows as 113.39: the difference of 0.004 counts as equal
        // and the text is left alone. If one value differs by more, all five fields are rewritten.
        auto near = [](double a, double b) { return std::fabs(a - b) < 0.009; };
        if (!(near(r, committedRotation) && near(x, committedHorizontal) && near(y, committedVertical) &&
              near(wv, committedWidth) && near(hv, committedHeight))) {
            rotation.SetValue(*this, r);
            horizontal.SetValue(*this, x);
            vertical.SetValue(*this, y);
            width.SetValue(*this, wv);
            height.SetValue(*this, hv);
            // The committed values are read back from the fields instead of taken from the figure.
            // Apply compares them with later reads of the same fields, so rounding for display
            // does not look like an edit.
            committedRotation = rotation.GetValue(*this);
            // A rotation that shows as -0.00 is shown as 0.
            if (committedRotation == 0) {
                // Negative zero compares equal to 0, so this assignment is what drops the sign.
                committedRotation = 0;
                rotation.SetValue(*this, 0);
            }
            committedHorizontal = horizontal.GetValue(*this);
            committedVertical = vertical.GetValue(*this);
            committedWidth = width.GetValue(*this);
            committedHeight = height.GetValue(*this);
        }
    }
    bQuiet = false;
    bUpdating = false;
}

// Captures the state as it is now, so it must run before Apply changes an object. The connectors
// are recorded too, because moving or resizing a figure can reroute them. Lane counts are not part
// of this record; Apply pushes a command of their own for them.
void KDTransformationDialogEm::MakeUndoCommand()
{
    if (objects.size == 0 || !editor.document) return;
    LSizedArray<KDConnectorInfo> connectors;
    editor.document->CaptureConnectors(connectors, nullptr, false);
    const uint64_t n = objects.size;
    LSizedArray<KDFigureInfo> figures(n, n);
    LSizedArray<LRichTextArea*> texts(n, n);
    for (uint64_t i = 0; i < n; ++i) {
        KDFigure* f = static_cast<KDFigure*>(objects[i]);
        figures[i].pFigure = f;
        figures[i].vPosition = f->vPosition;
        figures[i].vRotation = Vec2<float>(f->rRotation.c, f->rRotation.s);
        figures[i].vHalfSize = f->vHalfSize;
        texts[i] = f->pText;  // copied by the command
    }
    PushUndo(KDEditGroupTransformationUndo(editor.document, figures, connectors, &texts));
}

// Applies just the fields that differ from the committed values, to each object in the list. The
// order matters: validate, compare, record for undo, commit the new values, then change the
// objects.
void KDTransformationDialogEm::Apply()
{
    if (!AreValuesValid() || objects.size == 0 || !hView) return;
    if (!DocumentUnchanged()) return;
    const double r = rotation.GetValue(*this), x = horizontal.GetValue(*this), y = vertical.GetValue(*this);
    const double wv = width.GetValue(*this), hv = height.GetValue(*this);
    // Without a lanes field the committed count stands in, so lanesChanged comes out false.
    const double lv = bLanes ? lanes.GetValue(*this) : committedLanes;
    // Exact comparison is enough here, as both sides come from the same fields: typing 6.00 over 6
    // changes nothing and records nothing.
    const bool rotated = r != committedRotation, movedX = x != committedHorizontal, movedY = y != committedVertical;
    const bool widthChanged = wv != committedWidth, heightChanged = hv != committedHeight;
    const bool lanesChanged = lv != committedLanes;
    if (!rotated && !movedX && !movedY && !widthChanged && !heightChanged && !lanesChanged) return;
    editor.document->bSaved = false;
    MakeUndoCommand();
    committedRotation = r;
    committedHorizontal = x;
    committedVertical = y;
    committedWidth = wv;
    committedHeight = hv;
    committedLanes = lv;
    const int unit = Unit();
    const bool autoSize = editor.mainWindow && editor.mainWindow->autoSizeText;
    for (uint64_t i = 0; i < objects.size; ++i) {
        KDFigure* f = static_cast<KDFigure*>(objects[i]);
        if (widthChanged || heightChanged) {
            const Vec2<float> old = f->vHalfSize;
            Vec2<float> half = old;
            float factor = 1;
            if (heightChanged) {
                half.y = float(KDRulerToMillimetres(unit, hv) / 2);
                factor = half.y / old.y;
            } else {
                // The field holds the full size, the figure half of it. Going from 4 cm to 6 cm
                // turns a half-width of 20 mm into 30, which makes the factor 1.5.
                half.x = float(KDRulerToMillimetres(unit, wv) / 2);
                factor = half.x / old.x;
            }
            if (f->IsDimensionLocked()) {
                const float rx = half.x / old.x, ry = half.y / old.y;
                // Takes the ratio further from 1, which is that of the edited side. A 20 by 20 mm
                // circle given height 30 has rx 1 and ry 1.5, so k is 1.5 and both sides become
                // 30.
                const float k = std::fabs(1 - ry) < std::fabs(1 - rx) ? rx : ry;
                half = Vec2<float>(old.x * k, old.y * k);
            }
            // An old half-size of zero makes the ratios above infinite or NaN; such results are
            // replaced by the minimum, as are sizes that are too small.
            half.x = std::isfinite(half.x) && half.x >= kKDMinHalfSize ? half.x : kKDMinHalfSize;
            half.y = std::isfinite(half.y) && half.y >= kKDMinHalfSize ? half.y : kKDMinHalfSize;
            f->vHalfSize = half;
            f->nStates |= kKDStateChanged | kKDStateTextChanged;
            f->nFigureStates |= kKDFigureStateResized;
            f->bTextBoundsStale = true;
            // Doubling the width from 40 to 80 gives factor 2 and turns text of size 20 into 40. A
            // typed size of 0 gives factor 0, and the text then keeps its size.
            if (autoSize && f->pText && std::isfinite(factor) && factor > 0) {
                const LRichTextArea reference(*f->pText);
                (void)SetFontSize(&editor, f, reference, factor);
            }
        }
        if (movedX || movedY) {
            // Each axis is written on its own. Typing 70 for objects at (10, 10) and (40, 30)
            // gives (70, 10) and (70, 30).
            if (movedX) f->vPosition.x = float(KDRulerToMillimetres(unit, x));
            if (movedY) f->vPosition.y = float(KDRulerToMillimetres(unit, y));
            f->nStates |= kKDStateChanged;
            f->nFigureStates |= kKDFigureStateMoved;
        }
        if (rotated) {
            const double a = r * 0.01745329251;
            const float c = float(std::cos(a)), s = float(std::sin(a));
            // Takes the new rotation only if cosine and sine form a unit vector within 0.0001. NaN
            // fails this comparison too, so the old rotation stays.
            if (std::fabs(double(c) * c + double(s) * s - 1) <= 0.0001) f->rRotation = Rot2<float>(c, s);
            f->nStates |= kKDStateChanged;
            f->nFigureStates |= kKDFigureStateRotated;
        }
        if (lanesChanged) {
            if (KDSymbolSwimlane* pool = KDSwimlaneOf(f)) {
                // Recorded as the main window's lane actions are, so undo brings the same lanes back.
                const unsigned long n = pool->GetLaneCount();
                KDSwimlaneState was;
                // The lane state has to be saved before UpdateLanes alters it. If the pool cannot
                // save one, the undo command gets the old count alone.
                const bool kept = pool->SaveLaneState(was);
                pool->UpdateLanes((unsigned long)lv);
                // The pool may keep its old count, so the result is checked before a step is
                // pushed.
                if (pool->GetLaneCount() != n) PushUndo(KDEditSwimlaneUndo(pool, n, kept ? &was : nullptr));
            }
        }
    }
    // One update after the loop covers all the objects, and lets connectors between them follow
    // once.
    editor.UpdateDocument();
}

void KDTransformationDialogEm::dinChanged()
{
    Apply();
}

void KDTransformationDialogEm::Command(int id, int detail)
{
    switch (id) {
    case kKDTransformRotation:
    case kKDTransformHorizontal:
    case kKDTransformVertical:
    case kKDTransformWidth:
    case kKDTransformHeight:
    case kKDTransformLanes:
        if (!bQuiet) dinChanged();
        return;
    default: KDStylePage::Command(id, detail);
    }
}

void KDTransformationDialogEm::DestroyDialog()
{
    // The pointers are not owned and are dropped before the base class closes the page. With the
    // list empty, a late Apply returns at once.
    objects.SetArrayCapacity(0);
    objects.size = 0;
    KDStylePage::DestroyDialog();
}
