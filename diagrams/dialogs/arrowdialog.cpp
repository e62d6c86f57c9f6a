/*
 * Lets the user choose the arrow heads and head sizes of the selected connectors, or the editor's
 * own values when the page works without a selection. The page keeps a list of connectors and,
 * beside it, their arrow values at the last undo point; the preview holds the kinds being shown.
 * Slider moves and picks go through Apply, which writes to the editor and the connectors at once,
 * and MakeUndoCommand then records the difference from the saved values. The head picker is a
 * separate window that reports to the page through posted commands, and its closing takes the
 * pop-up with it.
 */
#include "dialogs/arrowdialog.h"

#include <algorithm>
#include <cmath>

#include "command.h"
#include "commandfactory.h"
#include "connector.h"
#include "documentmanager.h"
#include "editor.h"
#include "llib/gen/darktheme.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebridge.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/imageselection.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/trackbar.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/guiimage.h"
#include "llib/qnv/usagestats.h"
#include "painter.h"

// --- Sizes ---

float KDArrowSliderToMillimetres(int points)
{
    // A point is 1/72 inch and an inch is 25.4 mm: slider position 10 gives about 3.53 mm.
    return float(double(points) / 72.0 * 25.4);
}

// Cuts down to whole points, so 3 mm (about 8.5 points) shows as 8. The range tests run on the
// double because converting NaN or a value too large to int is undefined: NaN, infinity and
// negatives give 0, finite values above 100 give 100.
int KDArrowMillimetresToSlider(float mm)
{
    const double v = std::trunc(double(mm) / 25.4 * 72.0);
    if (!std::isfinite(v) || v < 0) return 0;
    return v > 100 ? 100 : int(v);
}

// --- Drawing a head ---

static LGuiColorAlpha KDArrowInk(bool dark)
{
    return dark ? LGuiColorAlpha(0xFFFF, 0xFFFF, 0xFFFF, 255) : LGuiColorAlpha(0, 0, 0, 255);
}

// A head with its tip at (x, y) pointing left or right, and the line from `from` to the point
// where the line meets the head.
static void KDArrowDrawEnd(KDPainter& painter, KDArrowType kind, float x, float y, bool right, float size,
                           float lineFrom, bool dark)
{
    LBrushInfo brush;
    brush.type = kLBrushInfoSolid;
    brush.colour = KDArrowInk(dark);
    LLineStyle style;
    LGraphicsPath path;
    // How far the line stops short of the tip: with the tip at 90 pointing right and an ending of
    // 5, the line ends at 85. Without a head it runs right up to x.
    const float e = kind == kKDArrowNone ? 0 : KDGetArrowheadEnding(kind, size);
    path.AddLine(lineFrom, y, right ? x - e : x + e, y);
    if (kind != kKDArrowNone) {
        KDArrowInfo info;
        info.type = kind;
        info.size = size;
        info.position = Vec2<float>(x, y);
        info.direction = Vec2<float>(right ? 1.0f : -1.0f, 0);
        KDDrawArrowhead(painter, path, info, brush, 1, &style, false);
    }
    painter.DrawPath(brush, path, 1, &style);
}

// --- Preview ---

KDArrowControl::~KDArrowControl()
{
    DestroyPaintControl();
}

// The tips sit at 10% and 90% of the width and point outwards. For a width of 200 they are at 20
// and 180, and both halves of the line meet at 100.
void KDArrowControl::PaintPreview(LPaintContext& context, int w, int h, float unitX, KDArrowType a, KDArrowType b,
                                  bool dark)
{
    LPaintSurface::TransformReset(context);
    KDSurfacePainter painter(context);
    const float size = 2.175f * unitX;
    const float y = float(h) / 2;
    const float left = 0.1f * float(w), right = 0.9f * float(w);
    const float mid = (left + right) / 2;
    // Each end draws its half of the line, so the line runs from ending to ending.
    KDArrowDrawEnd(painter, a, left, y, false, size, mid, dark);
    KDArrowDrawEnd(painter, b, right, y, true, size, mid, dark);
}

void KDArrowControl::Prepaint(LPaintContext& context)
{
    const float unitX = float(MapCharacterUnitsToPixelsX(2.175f)) / 2.175f;
    PaintPreview(context, GetWidth(), GetHeight(), unitX, kindA, kindB, LDarkThemeIsEnabledGlobal());
}

// --- The picker ---

KDArrowHeadSelection::KDArrowHeadSelection(KDArrowDialogEm* owner, int end, KDArrowType current)
    : chosen(current), pOwner(owner), nEnd(end)
{
}

KDArrowHeadSelection::~KDArrowHeadSelection() = default;

// Draws one head with its line into a fresh square buffer. End 1 points right with the line coming
// from the left edge; any other end is the mirrored case.
void KDArrowHeadSelection::DrawIcon(LImageBuffer& out, KDArrowType kind, int end, int size, float unitX, bool dark)
{
    out.Destroy();
    out.AllocateNewBuffer(LImageFormat(B8G8R8A8, size, size, false));
    if (!out.GetData()) return;
    const LPixelColour back = dark ? LPixelColour(0xFF303030u) : LPixelColour(0xFFFFFFFFu);
    (void)out.Clear(back);
    LImageBufferPainterDirect surface(out);
    surface.context.paintWidth = size;
    surface.context.paintHeight = size;
    KDSurfacePainter painter(surface.context);
    const float S = float(size);
    const float headSize = float(int(2.175f * unitX + 0.5f));
    if (end == 1)
        KDArrowDrawEnd(painter, kind, 0.95f * S, S / 2, true, headSize, 0, dark);
    else
        KDArrowDrawEnd(painter, kind, 0, S / 2, false, headSize, S, dark);
}

void KDArrowHeadSelection::AddImage(KDArrowType kind)
{
    const KDPageUnits u(GetBackingScaleFactor());
    const int S = u.RoundH(2.4);
    LImageBuffer icon;
    DrawIcon(icon, kind, nEnd, S, float(u.W), LDarkThemeIsEnabledGlobal());
    LGuiImage image;
    if (!LGuiImageSetFromImageBuffer(image, icon, true)) return;
    LGuiJPG picture;
    static_cast<LGuiCocoaImage&>(picture) = image;
    (void)ISLAddWithBitmap(kKDArrowPickerList, KDGetArrowHeadName(kind), picture, (unsigned long)kind, S, S, 0);
}

void KDArrowHeadSelection::InitDialog()
{
    SetAutoCloseOnFocusLost(true);
    SetCaption("Select arrow head");
    LImageSelectionListFlags flags;
    AddImageSelectionList(kKDArrowPickerList, flags);
    ISLInit(kKDArrowPickerList);
    // The kinds form one group without a caption.
    if (LImageSelectionList* list = LImageSelectionList::FromControl(*this, kKDArrowPickerList)) list->AddGroup(0, "");
    const KDPageUnits u(GetBackingScaleFactor());
    const int S = u.RoundH(2.4);
    ISLSetIconSpacing(kKDArrowPickerList, 3 * S, 2 * S);
    // The kinds are added in order from 0, which lets the selection number serve as the kind, both
    // in ISLSetCurSel below and where Command reads chosen.
    for (KDArrowType k = 0; k < kKDArrowTypeCount; ++k) AddImage(k);
    ISLSetCurSel(kKDArrowPickerList, int(chosen));
    // Hooked up after the current kind is selected, so that setting the selection has no command
    // to send and does not count as a pick.
    HandleISLSelChange(kKDArrowPickerList, kKDArrowPickerChanged);
    int w = 0, h = 0;
    GetClientSize(w, h);
    MoveControlPixels(kKDArrowPickerList, 0, 0, w, h);
}

void KDArrowHeadSelection::Command(int id, int detail)
{
    if (id != kKDArrowPickerChanged) {
        LModelessDialog::Command(id, detail);
        return;
    }
    // Stored before the post, because the page reads chosen from the picker when the posted
    // command arrives. Posting lets this handler return before Pick closes the window it runs in.
    // A selection outside the kinds, such as -1, is not reported.
    chosen = ISLGetCurSel(kKDArrowPickerList);
    if (chosen >= 0 && chosen < kKDArrowTypeCount && pOwner && pOwner->hView)
        pOwner->PostCommand(nEnd == 0 ? kKDArrowPickedA : kKDArrowPickedB);
}

void KDArrowHeadSelection::DestroyDialog()
{
    ISLDestroy(kKDArrowPickerList);
    // Asks the page to delete this window later, once the closing is over. Where the page has
    // cleared pOwner beforehand nothing is sent; a picker closed without a pick does send it.
    if (pOwner && pOwner->hView) pOwner->PostCommand(kKDArrowPickerClosed);
    LModelessDialog::DestroyDialog();
}

void KDArrowHeadSelection::CmHelp()
{
    if (pOwner) pOwner->CmHelp();
}

// --- The page ---

KDArrowDialogEm::KDArrowDialogEm(bool noSelection, KDArrowDialog* host)
    : KDStylePage(noSelection, host, nullptr), pPreview(new KDArrowControl), pArrowHost(host)
{
}

KDArrowDialogEm::~KDArrowDialogEm()
{
    if (pPicker) {
        // Cut the link first: the picker's DestroyDialog would otherwise post to a page that is
        // being destroyed.
        pPicker->pOwner = nullptr;
        if (pPicker->hView && !pPicker->bClosing) pPicker->Close(LFourCharCode("ok  "));
        delete pPicker;
        pPicker = nullptr;
    }
    delete pPreview;
}

int KDArrowDialogEm::ComputeWidthPixels()
{
    return KDPageRound(520 * Scale());
}

// Each part is rounded by itself, as in LayoutControls, so the sums agree to the pixel. Two rows
// of 1.23 hold the labels and buttons, 1.29 the sliders, and 2.5 covers the gaps above, between
// and below.
int KDArrowDialogEm::ComputeHeightPixels()
{
    const KDPageUnits u = Units();
    return u.RoundH(2.5) + u.RoundH(1.29) + 2 * u.RoundH(1.23);
}

void KDArrowDialogEm::InitDialog()
{
    LStaticFlags label;
    AddStatic(kKDArrowLabelA, "Arrow Head One", label);
    AddStatic(kKDArrowLabelB, "Arrow Head Two", label);
    AddPushButton(kKDArrowChangeA, "Change", 0, -300, 500, 30);
    AddPushButton(kKDArrowChangeB, "Change", 0, -300, 500, 30);
    (void)LMacWindowAddPaintControl(*this, kKDArrowPreview);
    pPreview->Init(*this, kKDArrowPreview);
    for (int id : {kKDArrowSizeA, kKDArrowSizeB}) {
        AddHTrackBar(id);
        TBInit(id, 0, 100);
        TBSetPosition(id, 10);
    }
    // A moving slider sends its own command and the end of the drag sends the control's id, which
    // lets Command apply each step but record one undo.
    HandleHTBChange(kKDArrowSizeA, kKDArrowSizeAMoving);
    HandleHTBEnd(kKDArrowSizeA, kKDArrowSizeA);
    HandleHTBChange(kKDArrowSizeB, kKDArrowSizeBMoving);
    HandleHTBEnd(kKDArrowSizeB, kKDArrowSizeB);
}

void KDArrowDialogEm::LayoutControls(int x, int y, int width, int height)
{
    KDStylePage::LayoutControls(x, y, width, height);
    const double scale = Scale();
    const KDPageUnits u = Units();
    // At scale 1 and a width of 520 the left column runs from 14 to 164, the preview from 178 to
    // 342 and the right column from 356 to 506, with gaps of 14 between them.
    const int F = int(14 * scale), R = u.RoundH(1.23), L = int(150 * scale), O = int(36 * scale);
    MoveControlPixels(kKDArrowLabelA, 2 * F, F, MeasureStaticTextWidthPixels(kKDArrowLabelA), R);
    MoveControlPixels(kKDArrowLabelB, width - L, F, MeasureStaticTextWidthPixels(kKDArrowLabelB), R);
    MoveControlPixels(kKDArrowChangeA, F, F + R, L, R);
    MoveControlPixels(kKDArrowChangeB, width - L - F, F + R, L, R);
    MoveControlPixels(kKDArrowPreview, L + 2 * F, F + R + (R - O) / 2, width - 4 * F - 2 * L, O);
    MoveControlPixels(kKDArrowSizeA, F, 2 * (F + R), L, u.RoundH(1.29));
    MoveControlPixels(kKDArrowSizeB, width - L - F, 2 * (F + R), L, u.RoundH(1.29));
    pPreview->UpdateSize();
}

void KDArrowDialogEm::SetEditor(KDEditor* editor)
{
    pEditor = editor;
    if (!editor) return;
    LSizedArray<KDObject*> nested;
    GetSelectedObjectsNested(editor, nested);
    uint64_t n = 0;
    for (uint64_t i = 0; i < nested.size; ++i) n += nested[i] && nested[i]->GetObjectType() == kKDObjectTypeConnector;
    if (n == 0) {
        connectors.SetArrayCapacity(0);
        connectors.size = 0;
        saved.SetArrayCapacity(0);
        saved.size = 0;
        MarkDocument();
        if (bNoSelection) UpdateControlValues();
        return;
    }
    connectors.SetArrayCapacity(n);
    connectors.size = 0;
    for (uint64_t i = 0; i < nested.size; ++i)
        if (nested[i] && nested[i]->GetObjectType() == kKDObjectTypeConnector)
            connectors[connectors.size++] = static_cast<KDConnector*>(nested[i]);
    saved.SetArrayCapacity(n);
    saved.size = n;
    for (uint64_t i = 0; i < n; ++i) {
        const KDConnector* k = connectors[i];
        saved[i].pConnector = connectors[i];
        saved[i].nArrowA = k->nArrowA;
        saved[i].nArrowB = k->nArrowB;
        saved[i].fArrowSizeA = k->fArrowSizeA;
        saved[i].fArrowSizeB = k->fArrowSizeB;
    }
    MarkDocument();
    UpdateControlValues();
}

void KDArrowDialogEm::UpdateControlValues()
{
    if (!pEditor) return;
    KDArrowType a, b;
    float sizeA, sizeB;
    if (bNoSelection) {
        a = pEditor->arrowA;
        b = pEditor->arrowB;
        sizeA = pEditor->arrowSizeA;
        sizeB = pEditor->arrowSizeB;
    } else if (connectors.size > 0) {
        // With several connectors selected the page shows the values of the first.
        const KDConnector* k = connectors[0];
        a = k->nArrowA;
        b = k->nArrowB;
        sizeA = k->fArrowSizeA;
        sizeB = k->fArrowSizeB;
    } else {
        return;
    }
    // Setting the sliders can send their commands; Command drops those while this flag is set, so
    // filling the page changes no connector.
    bUpdating = true;
    if (pPreview->kindA != a || pPreview->kindB != b) {
        pPreview->kindA = a;
        pPreview->kindB = b;
        if (pPreview->hView) pPreview->Update();
    }
    if (hView) {
        TBSetPosition(kKDArrowSizeA, KDArrowMillimetresToSlider(sizeA));
        TBSetPosition(kKDArrowSizeB, KDArrowMillimetresToSlider(sizeB));
        EnableControls();
    }
    bUpdating = false;
}

void KDArrowDialogEm::EnableControls()
{
    if (!hView) return;
    LWindow::EnableControl(GetControlHandle(hView, kKDArrowSizeA), pPreview->kindA != kKDArrowNone);
    LWindow::EnableControl(GetControlHandle(hView, kKDArrowSizeB), pPreview->kindB != kKDArrowNone);
    SetButtonText(kKDArrowChangeA, pPreview->kindA != kKDArrowNone ? "Edit Arrow Head" : "Add Arrow Head");
    SetButtonText(kKDArrowChangeB, pPreview->kindB != kKDArrowNone ? "Edit Arrow Head" : "Add Arrow Head");
}

void KDArrowDialogEm::Apply()
{
    if (!pEditor) return;
    // Tested before the stored connector pointers are used; SetEditor calls MarkDocument when it
    // collects them.
    if (!DocumentUnchanged()) return;
    const float sizeA = KDArrowSliderToMillimetres(hView ? TBGetPosition(kKDArrowSizeA) : 10);
    const float sizeB = KDArrowSliderToMillimetres(hView ? TBGetPosition(kKDArrowSizeB) : 10);
    pEditor->arrowA = pPreview->kindA;
    pEditor->arrowB = pPreview->kindB;
    pEditor->arrowSizeA = sizeA;
    pEditor->arrowSizeB = sizeB;
    LAppUsageStatsChoice("arrowA", int(pPreview->kindA));
    LAppUsageStatsChoice("arrowB", int(pPreview->kindB));
    if (bNoSelection || connectors.size == 0) return;
    // Both ends are written to every connector in the list, so a change to one head also gives
    // them all the other head as the page shows it.
    for (uint64_t i = 0; i < connectors.size; ++i) {
        KDConnector* k = connectors[i];
        k->nArrowA = pPreview->kindA;
        k->nArrowB = pPreview->kindB;
        k->fArrowSizeA = sizeA;
        k->fArrowSizeB = sizeB;
        k->nStates |= kKDStateChanged;
    }
    if (pEditor->document) pEditor->document->bSaved = false;
    pEditor->UpdateDocument();
}

void KDArrowDialogEm::MakeUndoCommand()
{
    if (bNoSelection || !pEditor || connectors.size == 0) return;
    if (!DocumentUnchanged()) return;
    const KDConnector* first = connectors[0];
    const KDConnectorArrowInfo& was = saved[0];
    // One slider step is about 0.35 mm, far above the tolerance, so a real step counts while float
    // noise does not. A second call without a change in between finds equal values and pushes
    // nothing.
    if (first->nArrowA == was.nArrowA && first->nArrowB == was.nArrowB &&
        std::fabs(first->fArrowSizeA - was.fArrowSizeA) <= 0.0001f &&
        std::fabs(first->fArrowSizeB - was.fArrowSizeB) <= 0.0001f)
        return;
    const uint64_t n = connectors.size;
    LSizedArray<KDConnector*> list(n, n);
    LArray<KDConnectorArrowInfo> records(n);
    for (uint64_t i = 0; i < n; ++i) {
        list[i] = connectors[i];
        records[i] = saved[i];
    }
    PushUndo(KDSetArrowUndo(pEditor->document, list, records));
    // The present values become the starting point of the next undo step; pConnector stays, as
    // both lists keep their order.
    for (uint64_t i = 0; i < n; ++i) {
        const KDConnector* k = connectors[i];
        saved[i].nArrowA = k->nArrowA;
        saved[i].nArrowB = k->nArrowB;
        saved[i].fArrowSizeA = k->fArrowSizeA;
        saved[i].fArrowSizeB = k->fArrowSizeB;
    }
}

// Forgets drags in progress without recording them, so that DestroyDialog pushes no undo for them.
void KDArrowDialogEm::DropPendingDrags()
{
    bDraggingA = bDraggingB = false;
}

void KDArrowDialogEm::Pick(int end, KDArrowType kind)
{
    // Set first, as Apply takes both kinds from the preview.
    KDArrowType& shown = end == 0 ? pPreview->kindA : pPreview->kindB;
    if (shown != kind) {
        shown = kind;
        if (pPreview->hView) pPreview->Update();
    }
    EnableControls();
    if (pPicker) {
        // pOwner is left in place here: the picker's DestroyDialog posts kKDArrowPickerClosed, and
        // that command deletes the picker and closes the pop-up.
        KDArrowHeadSelection* picker = pPicker;
        if (picker->hView && !picker->bClosing) picker->Close(LFourCharCode("ok  "));
    }
    // A drag not yet ended is recorded before Apply changes the kind, so drag and pick become two
    // undo steps.
    if (bDraggingA || bDraggingB) {
        MakeUndoCommand();
        bDraggingA = bDraggingB = false;
    }
    Apply();
    MakeUndoCommand();
    EnableControls();
}

void KDArrowDialogEm::Command(int id, int detail)
{
    switch (id) {
    case kKDArrowChangeA:
    case kKDArrowChangeB: {
        if (pPicker) {
            // An earlier picker must close silently: its kKDArrowPickerClosed would arrive when
            // pPicker is already the new one, deleting that and closing the pop-up.
            pPicker->pOwner = nullptr;
            if (pPicker->hView && !pPicker->bClosing) pPicker->Close(LFourCharCode("ok  "));
            DeleteChildWindowSafe(pPicker);
            pPicker = nullptr;
        }
        const int end = id == kKDArrowChangeA ? 0 : 1;
        // The picker takes the focus: the pop-up under it must not close for that. It closes
        // after the pick, when the picker has gone.
        if (pHost) pHost->SetAutoCloseOnFocusLost(false);
        pPicker = new KDArrowHeadSelection(this, end, end == 0 ? pPreview->kindA : pPreview->kindB);
        if (!pPicker->OpenBlankThinFrame(hView)) {
            delete pPicker;
            pPicker = nullptr;
            return;
        }
        const KDPageUnits u = Units();
        int w = 0, h = 0;
        GetClientSize(w, h);
        LPoint corner{0, h};
        ClientToScreen(hView, &corner);
        // Ten icons high, taller when the kinds' rows with their labels need more.
        int height = u.RoundH(2.4) * 10;
        if (LImageSelectionList* list = LImageSelectionList::FromControl(*pPicker, kKDArrowPickerList))
            height = std::max(height, list->MeasureHeight(w));
        pPicker->SizeDialogPixels(w, height);
        pPicker->MoveWindowPixels(corner.x - 1, corner.y - 1);
        pPicker->MoveControlPixels(kKDArrowPickerList, 0, 0, w, height);
        pPicker->ShowWindow(true);
        return;
    }
    case kKDArrowSizeA:
    case kKDArrowSizeB:
        if (bUpdating) return;
        (id == kKDArrowSizeA ? bDraggingA : bDraggingB) = false;
        MakeUndoCommand();
        return;
    case kKDArrowSizeAMoving:
    case kKDArrowSizeBMoving: {
        if (bUpdating) return;
        bool& other = id == kKDArrowSizeAMoving ? bDraggingB : bDraggingA;
        // The other slider's drag has had no end command yet, so its change is recorded by itself
        // before this one is applied.
        if (other) {
            MakeUndoCommand();
            other = false;
        }
        (id == kKDArrowSizeAMoving ? bDraggingA : bDraggingB) = true;
        Apply();
        return;
    }
    case kKDArrowPickedA:
    case kKDArrowPickedB:
        if (pPicker) Pick(id == kKDArrowPickedA ? 0 : 1, pPicker->chosen);
        return;
    case kKDArrowPickerClosed:
        if (pPicker) {
            DeleteChildWindowSafe(pPicker);
            pPicker = nullptr;
        }
        // Reached after a pick and also when the picker was dismissed without one; either way the
        // pop-up closes with it.
        if (pHost && pHost->hView && !pHost->bClosing) pHost->Close(LFourCharCode("ok  "));
        return;
    default: KDStylePage::Command(id, detail);
    }
}

void KDArrowDialogEm::DestroyDialog()
{
    if (bDraggingA || bDraggingB) {
        MakeUndoCommand();
        bDraggingA = bDraggingB = false;
    }
    if (pPicker) {
        // Taken out of pPicker and cut from the page before closing, so no command handled
        // meanwhile can reach it and its own DestroyDialog posts nothing.
        KDArrowHeadSelection* picker = pPicker;
        picker->pOwner = nullptr;
        pPicker = nullptr;
        if (picker->hView && !picker->bClosing) picker->Close(LFourCharCode("ok  "));
        DeleteChildWindowSafe(picker);
    }
    KDStylePage::DestroyDialog();
}

// --- The pop-up ---

KDArrowDialog::KDArrowDialog(bool noSelection)
{
    pPage = new KDArrowDialogEm(noSelection, this);
}

KDArrowDialogEm* KDArrowDialog::Page() const
{
    // The constructor puts a KDArrowDialogEm into pPage, which is what makes this cast valid.
    return static_cast<KDArrowDialogEm*>(pPage);
}
