/*
 * Searches the text of an editor's top-level objects and walks the selection through those that
 * match. A field change goes through UpdateInputText, which rebuilds arMatches and selects the
 * first entry; Return and the arrows go through CmFind, which calls FindSymbolText to step on from
 * nPosition. Both paths start with RefreshObjects, since arObjects and arMatches hold unowned
 * pointers that a document change can leave stale. nPosition counts from 1, with 0 for no match
 * shown, and SelectSymbol brings the chosen object into view.
 */
#include "dialogs/findtextdialog.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "documentwindow.h"
#include "geometry.h"
#include "editor.h"
#include "llib/gen/charsets.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/gtk/input.h"
#include "llib/gui/richtextarea.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/statictext.h"
#include "node.h"
#include "operationtypes.h"

// --- Matching ---

// The plain characters of an object's text; null without text or with an empty one.
static const char* KDFindTextOf(const KDObject* object)
{
    if (!object || !object->pText || !object->pText->GetStringLength()) return nullptr;
    return object->pText->text.text.GetBuffer();
}

static bool KDFindTextContains(const KDObject* object, const char* text)
{
    const char* own = KDFindTextOf(object);
    return own && tstristr(own, text) != nullptr;
}

// A last child whose nSiblingIndex is -1 counts as no children at all.
static bool KDFindTextHasChildren(const KDObject* object)
{
    return object->pLastChild && object->pLastChild->nSiblingIndex != -1;
}

// The first direct child whose text contains text; null when none.
static KDObject* KDFindTextMatchingChild(const KDObject* object, const char* text)
{
    LSizedArray<KDObject*> children;
    object->CaptureChildren(children);
    for (uint64_t i = 0; i < children.size && children[i]; ++i)
        if (KDFindTextContains(children[i], text)) return children[i];
    return nullptr;
}

// Empty search text matches nothing, so clearing the field empties the matches. An object with
// children matches through either a direct child's text or its own; deeper descendants are not
// searched.
bool KDFindTextMatches(KDObject* object, const char* text)
{
    if (!object || !text || !*text) return false;
    if (KDFindTextHasChildren(object) && KDFindTextMatchingChild(object, text)) return true;
    return KDFindTextContains(object, text);
}

// --- KDFindTextArrow ---

KDFindTextArrow::~KDFindTextArrow()
{
    // The owning dialog's destructor makes this same call first, because arrow is its member, so
    // the call has to stand being repeated.
    DestroyPaintControl();
}

void KDFindTextArrow::Prepaint(LPaintContext& context)
{
    const int w = GetWidth(), h = GetHeight();
    const bool dark = LDarkThemeIsEnabledGlobal();
    // The channels are 16 bits wide, so the 8-bit greys 75 and 236 are shifted up by 8.
    const unsigned short grey = dark ? 75 << 8 : 236 << 8;
    const LGuiColorRef back(grey, grey, grey);
    LPaintSurface::FillRectAA(context, back, 0, 0, float(w), float(h));
    const double scale = pWindow ? pWindow->GetBackingScaleFactor() : 1.0;
    const unsigned short ink = dark ? 0xFFFF : 0;
    context.textColour = LGuiColorAlpha(ink, ink, ink, 255);
    for (int half = 0; half < 2; ++half) {
        LFontAttributes font;
        snprintf(font.name, sizeof font.name, "Arial");
        font.size = float(18 * scale);
        font.unitKind = LFontUnitPoints;
        font.style = (half == 0 ? bPreviousHot : bNextHot) ? LFontStyleBold : 0;
        context.SetFont(font);
        // Each half is w / 2 wide, the same split EvMouseMove tests: a 60 pixel control draws "<"
        // in 0 to 30 and ">" in 30 to 60.
        LPaintSurface::DrawText(context, half == 0 ? "<" : ">", half * (w / 2), 0, w / 2, h, LAlignmentXCentre,
                                LAlignmentYMiddle, LTextWrappingNone, LTextTrimmingNone);
    }
}

void KDFindTextArrow::EvMouseMove(int x, int)
{
    // One half is hot after any move, and neither once the pointer leaves. The click handler
    // ignores its own coordinates and relies on these flags.
    bPreviousHot = x < GetWidth() / 2;
    bNextHot = !bPreviousHot;
    Update();
}

void KDFindTextArrow::EvMouseOut()
{
    bPreviousHot = bNextHot = false;
    Update();
}

void KDFindTextArrow::EvLButtonDown(int, int)
{
    if (!pOwner || !pOwner->bArrowsEnabled) return;
    if (bNextHot)
        pOwner->CmFind(true);
    else if (bPreviousHot)
        pOwner->CmFind(false);
}

// --- KDFindTextDialog ---

KDFindTextDialog::KDFindTextDialog(KDEditor& editor)
    : arrow(this), pOwner(this), pEditor(&editor), pMainWindow(editor.mainWindow)
{
    // pMainWindow is copied from the editor here so that RefreshObjects can later compare pEditor
    // as a bare address, before anything is read through it.
    editor.GetAllObjects(arObjects);
}

KDFindTextDialog::~KDFindTextDialog()
{
    // Cancel is needed here: it stores the search text and closes, while the OK code would only
    // step to the next match.
    if (hView && !bClosing) Close(kCmdCancel);
    arrow.DestroyPaintControl();
}

void KDFindTextDialog::InitDialog()
{
    SetAutoCloseOnFocusLost(true);
    SetCaption("Find");
    LInputFlags input;
    AddInput(kKDFindTextInput, input, 20, 12, 200);
    HandleEditTextChange(kKDFindTextInput, kKDFindTextInput);
    // Ending the edit arrives in Command as kKDFindTextEnded, where the focus tells Return from a
    // move to another control.
    LCocoaViewCategory::setCommandId(GetControlHandle(hView, kKDFindTextInput), kKDFindTextEnded, keyCmdTextFocusLost);
    LStaticFlags counter;
    AddStatic(kKDFindTextCounter, "0 / 0", counter, 230, 12, 50, 24);
    LPaintControlFlags flags;
    (void)LMacWindowAddPaintControl(*this, kKDFindTextArrows, 300, 12, 60, 24, flags);
    arrow.Init(*this, kKDFindTextArrows);
    bArrowsEnabled = true;  // set off below through the one path that changes it
    char last[260] = {};
    if (LUserSettingTestExists("Settings", "LastSearchText") &&
        LUserSettingGetString("Settings", "LastSearchText", "", last)) {
        SetEditText(kKDFindTextInput, last);
        // Runs the remembered text as if it had been typed, so opening the pop-up can already
        // select a match.
        UpdateInputText();
    }
    // No remembered text, or one without matches, leaves nPosition at 0. The flag is cleared here
    // as well because UpdateInputText returns early when the field equals the empty szSearchText.
    if (!nPosition) {
        bArrowsEnabled = false;
        if (GtkWidget* view = GetControlHandle(hView, kKDFindTextArrows)) EnableControl(view, false);
    }
    const double s = GetBackingScaleFactor();
    SizeDialogPixels(int(390 * s), int(90 * s));
}

void KDFindTextDialog::Command(int id, int detail)
{
    if (id == kKDFindTextInput) {
        UpdateInputText();
        return;
    }
    // Return ends the editing and leaves the keys in the field of the active pop-up.
    if (id == kCmdOk || (id == kKDFindTextEnded && hView && GetFocus() == GetControlHandle(hView, kKDFindTextInput))) {
        Close(kCmdOk);
        return;
    }
    // The focus went elsewhere, so the end of editing must not step to another match.
    if (id == kKDFindTextEnded) return;
    LModelessDialog::Command(id, detail);
}

// Callers must stop on false. The lists are compared pointer by pointer and in order, so a
// reordering also counts as a change, but an edit to an object's text does not.
bool KDFindTextDialog::RefreshObjects()
{
    if (!pMainWindow || !pMainWindow->currentDocumentWindow || &pMainWindow->currentDocumentWindow->editor != pEditor) {
        if (hView && !bClosing) Close(kCmdCancel);
        return false;
    }
    LSizedArray<KDObject*> now;
    pEditor->GetAllObjects(now);
    bool same = now.size == arObjects.size;
    for (uint64_t i = 0; same && i < now.size; ++i) same = now[i] == arObjects[i];
    if (same) return true;
    arObjects.Assign(now);
    CmCheckMatchingSymbols(szSearchText);
    // Keeps the place where possible: position 5 with 3 matches left becomes 3, and with none left
    // it becomes 0.
    if (nPosition > arMatches.size) nPosition = unsigned(arMatches.size);
    snprintf(szCounter, sizeof szCounter, "%u / %u", nPosition, unsigned(arMatches.size));
    if (hView) SetStaticText(kKDFindTextCounter, szCounter);
    return true;
}

void KDFindTextDialog::CmCheckMatchingSymbols(const char* text)
{
    arMatches.SetSize(0);
    if (!text || !*text) return;
    for (uint64_t i = 0; i < arObjects.size && arObjects[i]; ++i) {
        if (!KDFindTextMatches(arObjects[i], text)) continue;
        arMatches.SetSize(arMatches.size + 1);
        arMatches[arMatches.size - 1] = arObjects[i];
    }
}

void KDFindTextDialog::UpdateInputText()
{
    if (!RefreshObjects()) return;
    char field[260] = {};
    if (hView) GetEditText(kKDFindTextInput, field);
    // A change of case alone keeps the current match, because matching ignores case.
    if (strcasecmp(field, szSearchText) == 0) return;
    snprintf(szSearchText, sizeof szSearchText, "%s", field);
    CmCheckMatchingSymbols(szSearchText);
    GtkWidget* arrows = hView ? GetControlHandle(hView, kKDFindTextArrows) : nullptr;
    if (arMatches.size) {
        // The flag and the control's enabled state are changed together, since the arrow's click
        // handler tests the flag itself.
        bArrowsEnabled = true;
        if (arrows) EnableControl(arrows, true);
        nPosition = 1;
        SelectSymbol(arMatches[0]);
        snprintf(szCounter, sizeof szCounter, "1 / %u", unsigned(arMatches.size));
    } else {
        nPosition = 0;
        bArrowsEnabled = false;
        if (arrows) EnableControl(arrows, false);
        snprintf(szCounter, sizeof szCounter, "0 / 0");
        // With nothing found, the running operation is finished before the selection it may be
        // working on is cleared.
        pEditor->FinishOperation();
        pEditor->ClearSelection();
    }
    if (hView) SetStaticText(kKDFindTextCounter, szCounter);
}

bool KDFindTextDialog::FindSymbolText(const char* text, bool forward)
{
    const uint64_t n = arMatches.size;
    uint64_t p = nPosition;
    // nPosition is one past the current index, so it already is the index of the next match. Going
    // back from position 3 gives index 1, shown as 2; from position 1 or 0 it wraps to the last
    // index, n - 1.
    if (!forward) p = p > 1 ? p - 2 : (n ? n - 1 : 0);
    const bool skipConnectors = LSVariantApp("VELLUMGRAPHMoveconnectortextv2on", "VELLUMGRAPHMoveconnectortextv2off");
    for (; p < n; ++p) {
        KDObject* object = arMatches[p];
        if (!object) return false;
        // The text is tested again because it may have been edited since arMatches was built,
        // which RefreshObjects does not notice.
        bool found = KDFindTextHasChildren(object) && KDFindTextMatchingChild(object, text);
        if (!found) {
            // With the option on, a connector is passed over for its own text, though a matching
            // direct child still selects it.
            if (skipConnectors && object->GetObjectType() == kKDObjectTypeConnector) continue;
            found = KDFindTextContains(object, text);
        }
        if (!found) continue;
        SelectSymbol(object);
        nPosition = unsigned(p + 1);
        snprintf(szCounter, sizeof szCounter, "%u / %u", nPosition, unsigned(n));
        if (hView) SetStaticText(kKDFindTextCounter, szCounter);
        return true;
    }
    // The loop has run out, so this leaves nPosition at n, which is 0 only when there are no
    // matches. CmFind uses that to decide whether to wrap.
    nPosition = unsigned(p < n ? p : n);
    return false;
}

void KDFindTextDialog::CmFind(bool forward)
{
    if (!RefreshObjects()) return;
    char field[260] = {};
    if (hView) GetEditText(kKDFindTextInput, field);
    if (strcasecmp(field, szSearchText) != 0) {
        nPosition = 0;
        snprintf(szSearchText, sizeof szSearchText, "%s", field);
    }
    if (!szSearchText[0]) return;
    bool found = FindSymbolText(szSearchText, forward);
    // Wraps to the start: at 3 of 3 the first call finds nothing and leaves 3, then the retry from
    // 0 selects match 1. With no matches nPosition is 0 and the retry is skipped.
    if (!found && nPosition != 0) {
        nPosition = 0;
        found = FindSymbolText(szSearchText, forward);
    }
    if (found) return;
    snprintf(szLastTip, sizeof szLastTip, "Input text not found.");
    if (hView) BubbleTipShow(bubbleTip, kKDFindTextInput, szLastTip, 2, nullptr);
}

void KDFindTextDialog::Close(int code)
{
    // CmFind may come back here through RefreshObjects, but with the cancel code, so the two do
    // not loop.
    if (code == kCmdOk) {
        CmFind(true);
        return;
    }
    (void)LUserSettingSetString("Settings", "LastSearchText", szSearchText);
    LModelessDialog::Close(code);
}

// The operation that shows a selected object: handles for an unlocked one, none when locked.
static KDOperation* KDFindTextOperation(KDEditor& editor, KDNode* node)
{
    KDObject* object = node->object;
    const int type = object->GetObjectType();
    if (type == kKDObjectTypeGroup) {
        auto make = object->bLocked ? gKDEditorServices.selectGroup : gKDEditorServices.editGroup;
        // The service pointer may be unset; null then means that no operation is installed.
        return make ? make(&editor, &node, 1) : nullptr;
    }
    if (KDIsFigureType(type)) {
        KDFigureNode* figure = dynamic_cast<KDFigureNode*>(node);
        if (!figure) return nullptr;
        if (object->bLocked) return new SelectFigureOperation(figure);
        return KDEditFigureOperation(figure, type == kKDObjectTypeText ? 1304u : 0xFFFFFFFFu);
    }
    if (type == kKDObjectTypeConnector) {
        KDConnectorNode* connector = dynamic_cast<KDConnectorNode*>(node);
        if (!connector) return nullptr;
        return object->bLocked ? KDSelectConnectorOperation(connector) : KDEditConnectorOperation(connector);
    }
    return nullptr;
}

void KDFindTextDialog::SelectSymbol(KDObject* object)
{
    KDEditor& editor = *pEditor;
    editor.SetSelection(&object, 1);
    KDNode* node = editor.selection.size ? editor.selection[0] : nullptr;
    if (node) {
        // The new operation is built before the old one is finished. When there is none for this
        // object, the old one is still finished and the object stays merely selected.
        KDOperation* op = KDFindTextOperation(editor, node);
        editor.FinishOperation();
        if (op) editor.InstallOperation(op, true);
    }
    editor.UpdateDocument();
    // The node is fetched again after the update instead of reusing the earlier pointer, and the
    // selection may now be empty.
    node = editor.selection.size ? editor.selection[0] : nullptr;
    if (!node || !editor.view) return;
    KDDocumentView& view = *editor.view;
    const Mat2<float> transform = view.GetViewTransform();
    const LBoundingBox2T<float> bounds = node->GetOwnBounds();
    if (!KDIsValidBox(bounds)) return;
    const LBoundingBox2T<float> box = KDTransformBox(transform, bounds);
    Vec2<float> centre((box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f);
    // Figures are centred on their transformed vPosition, not on the middle of their bounds.
    if (KDIsFigureType(object->GetObjectType()))
        centre = transform.Transform(static_cast<KDFigure*>(object)->vPosition);
    int w = 0, h = 0;
    view.QueryViewSize(w, h);
    // Only a box wholly outside the view scrolls it; one that is partly visible or touches an edge
    // leaves the pan alone. Zoom 0 is refused because the pan divides by it.
    const bool outside = box.top > float(h) || box.right < 0 || box.left > float(w) || box.bottom < 0;
    if (!outside || view.zoom == 0) return;
    // The pan is in unzoomed units: in a view 800 wide at zoom 2, a centre at x 1000 gives (400 -
    // 1000) / 2, so panX drops by 300.
    view.panX += float(w / 2 - int(centre.x)) / view.zoom;
    view.panY += float(h / 2 - int(centre.y)) / view.zoom;
    view.OnNavigation();
}
