// Creating a symbol from a palette entry, placing an imported picture, and the flood fill of a
// picture's colours.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "brush.h"
#include "commandfactory.h"
#include "editor.h"
#include "imagesymbol.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/graphics/imageiterator.h"
#include "llib/graphics/imageprocess.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"
#include "stroke.h"
#include "symbol.h"
#include "textsymbol.h"

namespace {

// Sizes and box extents closer than this count as equal, so float noise from transforms does not
// decide a comparison.
constexpr float kKDSizeTolerance = 0.0001f;
// Colour channels are 16 bits wide with the 8-bit value in the high byte, so this is 255 << 8, and
// the fill code gets 255 back by shifting right by 8.
constexpr uint16_t kKDWhite = 0xFF00;

// A null document is ignored. The saved flag is cleared even without a window; the window, if
// there is one, is told by a posted command.
void KDMarkUnsaved(KDDocumentManager* document)
{
    if (!document) return;
    document->bSaved = false;
    if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

// Compares without regard to case. A missing factory or a null name counts as no match.
bool KDNamedText(const KDSymbolFactory* factory)
{
    const char* name = factory ? factory->GetName() : nullptr;
    if (!name) return false;
    static const char kText[] = "text";
    // sizeof counts the terminating zero, so the whole name has to match: "Text" passes, while
    // "text box" fails at the fifth character. A shorter name fails at its own terminator, before
    // anything past it is read.
    for (size_t i = 0; i < sizeof kText; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kText[i]) return false;
    return true;
}

// A new resource of the document holding a copy of the picture, held by the instance.
bool KDHoldCopyOf(KDDocumentManager* document, KDImageInstance* instance, const LImageBuffer& picture)
{
    const int32_t w = picture.widthPixels, h = picture.heightPixels;
    // The instance gets this resource even if its pixels could not be allocated; the copy is then
    // skipped.
    KDImageResource* resource = document->CreateImageResource();
    LImage::New(*resource, w, h, B8G8R8A8);
    if (resource->IsValid()) (void)LImage::Copy(picture, *resource, 0, 0, 0, 0, w, h);
    instance->pResource = resource;
    // bHeld and the use count go together: the flag says that this instance is counted once in
    // nUseCount, and the release code relies on it.
    instance->bHeld = true;
    ++resource->nUseCount;
    return true;
}

// The feedback points follow the correction the snap applied.
void KDApplySnapCorrection(KDSnapFeedback& snap, const Vec2<float>& snapped, const Vec2<float>& raw)
{
    // A snapped axis has its point moved by the whole correction, in both x and y. With raw (10,
    // 20) and snapped (12, 20), the point moves by (2, 0).
    for (int axis = 0; axis < 2; ++axis)
        if (snap.snapped[axis])
            snap.snapPoints[axis] = Vec2<float>(snap.snapPoints[axis].x + snapped.x - raw.x,
                                                snap.snapPoints[axis].y + snapped.y - raw.y);
}

// An invalid box is skipped, so callers can pass the snap box without testing it first.
void KDRepaint(KDEditor* editor, const LBoundingBox2T<float>& box)
{
    if (editor && editor->view && KDIsValidBox(box)) editor->view->UpdateScreenRect(box);
}

}  // namespace

// --- CreateSymbolOperation ---

CreateSymbolOperation::~CreateSymbolOperation()
{
    // Only a symbol out of the document is ours to delete.
    if (symbol && !symbol->pParent) delete symbol;
}

// Rounds the two half sizes to multiples of the grid distance while keeping the shape's character:
// a square stays square, and a wide or tall shape stays wide or tall. The position is not touched.
// Without a main window or a positive grid distance, just the minimum half size is enforced, but
// the symbol is still marked as resized.
void CreateSymbolOperation::RoundDimensionToNearestGridSize(KDEditor* editor)
{
    if (!symbol) return;
    const float g = editor && editor->mainWindow ? editor->mainWindow->gridDistance : 0;
    const float hx = symbol->vHalfSize.x, hy = symbol->vHalfSize.y;
    auto round = [g](float h) {
        // Written as a negated test so that zero, negative and not-a-number distances all leave
        // the size as it is and never reach the division.
        if (!(g > 0)) return h;
        const float t = h / g;
        // These are half sizes, so the smallest result, half a grid step, gives a symbol one full
        // step wide. With g = 10, a half size of 4 becomes 5, 6 becomes 10 and 14 becomes 10.
        return t <= 0.5f ? 0.5f * g : std::round(t) * g;
    };
    float wx = round(hx), wy = round(hy);
    if (std::fabs(hx - hy) <= kKDSizeTolerance) {
        // Nearly equal halves can fall on different sides of a rounding limit. With g = 10, values
        // just below and just above 15 give 10 and 20; both then take 10, so the square survives.
        if (std::fabs(wx - wy) > kKDSizeTolerance) wx = wy = std::min(wx, wy);
    } else if (hx > hy && wx <= wy) {
        // Rounding can make an oblong square: with g = 10, halves of 12 and 11 both become 10. The
        // longer side then gets one more step, giving 20 by 10.
        if (std::fabs(wy - wx) <= kKDSizeTolerance) wx += g;
        else std::swap(wx, wy);
    } else if (hy > hx && wy <= wx) {
        if (std::fabs(wy - wx) <= kKDSizeTolerance) wy += g;
        else std::swap(wx, wy);
    }
    // The lower limit comes last so that no rounding result can go below it. The flags and the
    // stale mark tell later code that the text layout belongs to the old size.
    symbol->vHalfSize = Vec2<float>(std::max(wx, kKDMinHalfSize), std::max(wy, kKDMinHalfSize));
    symbol->nFigureStates |= kKDFigureStateResized;
    symbol->nStates |= kKDStateChanged | kKDStateTextChanged;
    symbol->bTextBoundsStale = true;
}

// Gives back the picture resources of a symbol that is about to be dropped. It covers the symbol
// and its direct children, the same objects to which MakeSymbol gives copies.
void CreateSymbolOperation::CleanupImageResource(KDDocumentManager* document, KDSymbol* s)
{
    if (!document || !s) return;
    auto release = [document](KDObject* o) {
        if (o->GetObjectType() != kKDObjectTypeImage) return;
        KDImageInstance* instance = o->GetImageInstance();
        if (!instance) return;
        // What FreeImageInstance returns is ours to delete. The instance is then cleared, so it
        // neither points to the deleted resource nor counts as a holder.
        delete document->FreeImageInstance(instance);
        instance->pResource = nullptr;
        instance->bHeld = false;
    };
    release(s);
    for (KDObject* c = s->pFirstChild; c; c = c->pNextSibling) release(c);
}

// Builds the symbol in stages: pictures, text and size are settled before it enters the document;
// position, default line, default font and selection follow. Moving calls it when no symbol is
// being carried and cancels the operation on false. The caller must already have checked the
// editor's document and view.
bool CreateSymbolOperation::MakeSymbol(KDEditor* editor, const Vec2<float>& point)
{
    KDDocumentManager* document = editor->document;
    KDMainWindowOptions* main = editor->mainWindow;
    const bool isTextTool = KDNamedText(factory);
    if (main && main->autoConnect && !isTextTool) {
        // Read before the new symbol exists, so the source can't be the symbol itself. The type
        // test guards the cast: an object of another type gives no source.
        KDObject* last = document->GetLastCreatedConnectableSymbol();
        const int t = last ? last->GetObjectType() : 0;
        autoConnectSource = t == kKDObjectTypeSymbol || t == kKDObjectTypeText || t == kKDObjectTypeImage ||
                                    t == kKDObjectTypeVectorImage
                                ? static_cast<KDSymbol*>(last)
                                : nullptr;
    }
    symbol = factory->CreateSymbol();
    if (!symbol) return false;
    symbol->SetDefaultFill();
    if (symbol->GetObjectType() == kKDObjectTypeText) {
        // Half sizes, so a new text symbol starts 32 wide and 20 high, whatever size the factory
        // gave it.
        symbol->vHalfSize = Vec2<float>(16, 10);
        symbol->nStates |= kKDStateChanged;
        KDMarkUnsaved(document);
    }
    if (symbol->GetObjectType() == kKDObjectTypeImage && symbol->IsImage()) {
        // The document gets its own copy, so the symbol does not depend on the factory's picture.
        // A factory without a picture leaves the instance as it was created.
        if (const LImageBuffer* picture = factory->GetImageBuffer())
            (void)KDHoldCopyOf(document, symbol->GetImageInstance(), *picture);
    }
    // Group children carry their pictures in their own factories, so each image child is filled
    // from there and not from the palette entry.
    for (KDObject* c = symbol->pFirstChild; c; c = c->pNextSibling) {
        if (c->GetObjectType() != kKDObjectTypeImage || !static_cast<KDSymbol*>(c)->IsImage()) continue;
        KDSymbolFactory* own = static_cast<KDSymbol*>(c)->GetFactory();
        if (!own) return false;
        if (const LImageBuffer* picture = own->GetImageBuffer())
            (void)KDHoldCopyOf(document, c->GetImageInstance(), *picture);
    }
    if (main && symbol->GetObjectType() == kKDObjectTypeSymbol) {
        if (symbol->pText && main->autoFitText) {
            // The fitting is tried on a copy, and the symbol's text is replaced only when
            // FitTextToShape reports success.
            LRichTextArea copy(*symbol->pText);
            const LBoundingBox2T<float> box = symbol->GetTextBox();
            copy.FindSegments(box.right - box.left, box.bottom - box.top);
            if (editor->FitTextToShape(*symbol, copy)) *symbol->pText = copy;
        }
        if (KDIsUniformTextSizeEnabled(main) && editor->defaultText) {
            // The stored size is twice the value SetFontSize takes: a stored 24 is set as 12.
            // Children whose first character state already has the size are skipped.
            const int32_t size = editor->defaultText->GetStateIndependent(0).size;
            for (KDObject* c = symbol->pFirstChild; c; c = c->pNextSibling)
                if (c->pText && c->pText->GetStateIndependent(0).size != size)
                    c->pText->SetFontSize(float(size) * 0.5f, 0, LRichTextArea::kEnd);
            if (symbol->pText) symbol->pText->SetFontSize(float(size) * 0.5f, 0, LRichTextArea::kEnd);
        }
    }
    // Done before the append and the positioning, so the symbol enters the document with its
    // rounded size.
    if (main && main->snapToGrid) RoundDimensionToNearestGridSize(editor);
    KDObject* o = symbol;
    document->Append(&o, 1, nullptr);
    if (!symbol->pFillBrush && editor->defaultSymbolFill && !isTextTool)
        symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(kKDWhite, kKDWhite, kKDWhite, 255));
    // A graph symbol ignores the pointer. It goes to half the print area's width and height, less
    // 10: an area of 600 by 800 gives (290, 390). Moving leaves it there.
    if (symbol->IsGraphSymbol()) {
        if (!editor->view) return false;
        const LBoundingBox2T<float> area = editor->view->GetPrintAreaBounds();
        symbol->SetPosition(Vec2<float>((area.right - area.left) * 0.5f - 10, (area.bottom - area.top) * 0.5f - 10));
    } else {
        // The pointer comes in view coordinates, whereas positions are kept in the document's,
        // hence the inverse of the view transform.
        symbol->SetPosition(editor->view->GetViewTransform().InverseTransform(point));
    }
    KDMarkUnsaved(document);
    editor->UpdateDocument();

    // A stroke that came with the symbol is kept. Otherwise the user's line settings take
    // precedence over the editor's default stroke.
    if (!symbol->pStroke) {
        if (LSVariantApp("VELLUMGRAPHDefaultshapelinesettingson", "VELLUMGRAPHDefaultshapelinesettingsoff")) {
            KDStroke* stroke = new KDStroke;
            stroke->fWidth = float(LUserSettingGet<double>("Settings", "DefaultLineWidth", 0.4));
            stroke->nDash = LUserSettingGet<int>("Settings", "DefaultDashType", 0);
            stroke->nCap = stroke->nJoin = 0;
            auto channel = [](const char* key) {
                // The setting holds 0 to 255 and moves to the high byte, so 128 becomes 0x8000.
                // The mask drops higher bits that would not fit the channel.
                return uint16_t((LUserSettingGet<int>("Settings", key, 0) & 0xFF) << 8);
            };
            stroke->pBrush = new KDSolidBrush(LGuiColorAlpha(channel("DefaultLineColorRed"),
                                                             channel("DefaultLineColorGreen"),
                                                             channel("DefaultLineColorBlue"), 255));
            symbol->pStroke = stroke;
        } else if (editor->defaultSymbolStroke) {
            // The symbol gets a stroke object of its own, so it does not share the editor's
            // default one.
            symbol->pStroke = new KDStroke;
            editor->defaultSymbolStroke->CopyTo(symbol->pStroke);
        }
    }
    // Applied to symbols that already have text. The changes are made on a copy and assigned back
    // in one step.
    if (symbol->pText && symbol->pText->GetStringLength() > 0 &&
        LSVariantApp("VELLUMGRAPHDefaultfontsettingson", "VELLUMGRAPHDefaultfontsettingsoff")) {
        LRichTextArea copy(*symbol->pText);
        copy.SetFontSize(float(LUserSettingGet<int>("Settings", "DefaultFontSize", 12)), 0, LRichTextArea::kEnd);
        LStringLongTemplate<char> stored;
        const char* name = "Lucida Grande";
        if (_LUserSettingGetString("Settings", "DefaultFont", "Lucida Grande", stored) && stored.GetBuffer() &&
            *stored.GetBuffer())
            name = stored.GetBuffer();
        // The name may point into the buffer of stored, so stored must still be in scope here. A
        // missing or empty setting leaves the built-in name.
        copy.SetFontName(name, 0, LRichTextArea::kEnd);
        *symbol->pText = copy;
        symbol->nStates |= kKDStateChanged | kKDStateTextChanged;
        symbol->bTextBoundsStale = true;
    }
    // Last: enabling the controls for the new selection may wait on the clipboard, whose nested
    // loop can deliver a pointer exit that takes the symbol away again.
    KDObject* selected = symbol;
    editor->SetSelection(&selected, 1);
    // True even if the symbol was taken away during the selection; Moving therefore tests the
    // member again.
    return true;
}

// The symbol is made on the first move, not when the tool is chosen. After the pointer has left
// and the symbol was removed, the next move makes a new one by the same path.
KDOperationState CreateSymbolOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    editor->SetAutoScroll(true);
    moved = true;
    if (!editor->document || !editor->view) return kKDOperationCancel;
    if (!symbol && !MakeSymbol(editor, point)) return kKDOperationCancel;
    if (!symbol) return kKDOperationKeep;  // the pointer left while the symbol was made

    const Vec2<float> raw = editor->view->GetViewTransform().InverseTransform(point);
    Vec2<float> p = raw;
    // SmartSnap changes p while raw keeps the unsnapped position; their difference is the
    // correction applied to the feedback points.
    editor->SmartSnap(p, raw, symbol->vHalfSize, FLT_MAX, snap.snapped, snap.snapPoints, snap.targets);
    KDApplySnapCorrection(snap, p, raw);
    if (!symbol->IsGraphSymbol()) symbol->SetPosition(p);
    KDMarkUnsaved(editor->document);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

// Turns the carried symbol into a permanent one: records its original geometry, adds the undo
// step, selects it and makes any automatic connection. With no symbol in hand, only the return
// value is decided.
KDOperationState CreateSymbolOperation::EndMove(KDEditor* editor)
{
    if (symbol) {
        // The placed symbol is the document's from here on: the enabling below may wait on the
        // clipboard, whose nested loop can deliver a pointer exit that must not remove it.
        KDSymbol* const placed = symbol;
        symbol = nullptr;
        KDDocumentManager* document = editor->document;
        // Anchors are recorded once, at the size the symbol has when placed; a symbol that brings
        // its own keeps them.
        if (placed->arOriginalAnchors.size == 0) {
            const unsigned n = placed->GetAnchorCount();
            placed->arOriginalAnchors.SetSize(n);
            for (unsigned i = 0; i < n; ++i)
                placed->arOriginalAnchors[i] = KDAnchor(placed->GetAnchorPosition(i).x, placed->GetAnchorPosition(i).y,
                                                        placed->GetAnchorDirection(i));
        }
        // An original half size of 1 by 1 is treated as not yet set and replaced by the placed
        // size, kept at or above the minimum.
        if (std::fabs(placed->vOriginalHalfSize.x - 1) <= kKDSizeTolerance &&
            std::fabs(placed->vOriginalHalfSize.y - 1) <= kKDSizeTolerance)
            placed->vOriginalHalfSize = Vec2<float>(std::max(placed->vHalfSize.x, kKDMinHalfSize),
                                                    std::max(placed->vHalfSize.y, kKDMinHalfSize));
        // With this setting on, the source counts only if it was the last selected object. The
        // test has to come before SetSelection below makes the new symbol the selection.
        if (autoConnectSource &&
            LSVariantApp("VELLUMGRAPHAutoconnectwhenselectedon", "VELLUMGRAPHAutoconnectwhenselectedoff") &&
            editor->lastSelected != autoConnectSource)
            autoConnectSource = nullptr;
        KDCommand* command = KDCreateSymbolUndo(document, placed);
        KDObject* selected = placed;
        editor->SetSelection(&selected, 1);
        editor->commands.Add(command);
        if (editor->mainWindow) editor->mainWindow->EnableControls();
        if (placed->GetObjectType() == kKDObjectTypeSymbol && placed->nConnectionMethod != 0) {
            // A symbol with its own connection method is connected that way; clearing the source
            // skips the automatic connector below, so it isn't connected twice.
            autoConnectSource = nullptr;
            if (gKDEditorServices.connectSymbols)
                gKDEditorServices.connectSymbols(editor, placed, placed->nConnectionMethod);
            else
                editor->ConnectSymbols(placed, placed->nConnectionMethod);
        }
        if (autoConnectSource && placed->GetAnchorCount() > 0) {
            if (KDConnector* connector = document->ConnectSymbols(autoConnectSource, placed, *editor)) {
                editor->UpdateDocument();
                // The connector has its own command, added after the symbol's, so the two are
                // separate undo steps.
                editor->commands.Add(new CreateConnectorCommand(document, connector));
                if (editor->mainWindow) editor->mainWindow->EnableControls();
            }
        }
    }
    // With Shift held, or without any movement, the operation is kept. As the symbol member is now
    // null, a further move makes another symbol.
    if (editor->IsModifierHeld(kLKeyShift) || !moved) return kKDOperationKeep;
    return kKDOperationRestart;
}

// Needs a symbol; the callers test for it. Pictures are released while the symbol is still in the
// document, and the selection is cleared before the object it may refer to is detached and
// deleted.
void CreateSymbolOperation::RemoveSymbol(KDEditor* editor)
{
    KDObject* o = symbol;
    CleanupImageResource(editor->document, symbol);
    editor->ClearSelection();
    editor->document->Detach(&o, 1);
    editor->UpdateDocument();
    // The parent shows whether the detach took effect: a symbol still attached to the document
    // must not be deleted here.
    if (!symbol->pParent) delete symbol;
    symbol = nullptr;
}

// Discards the carried symbol instead of parking it. The connection source goes too, because
// MakeSymbol looks it up afresh if the pointer returns.
KDOperationState CreateSymbolOperation::CursorOut(KDEditor* editor)
{
    if (symbol) {
        RemoveSymbol(editor);
        autoConnectSource = nullptr;
        if (editor->mainWindow) editor->mainWindow->EnableControls();
    }
    return kKDOperationKeep;
}

KDOperationState CreateSymbolOperation::CursorIn(KDEditor* editor)
{
    if (editor->tool == kKDToolText) {
        editor->view->cursorKind = kKDCursorText;
        editor->view->cursorResource = -1;
        editor->view->RestoreCursor();
    } else {
        editor->view->SetCursorResource(kKDCursorSymbol);
    }
    return kKDOperationKeep;
}

// With nothing in hand, cancelling leaves the tool. Otherwise the symbol is removed, and a text
// symbol returns to the text tool so that another can be started.
void CreateSymbolOperation::Cancel(KDEditor* editor)
{
    if (!editor) return;
    if (!symbol) {
        editor->SetTool(kKDToolSelect);
        return;
    }
    // Must be read first: RemoveSymbol deletes the symbol and clears the member.
    const bool wasText = symbol->GetObjectType() == kKDObjectTypeText;
    RemoveSymbol(editor);
    editor->SetTool(wasText ? kKDToolText : kKDToolSelect);
}

void CreateSymbolOperation::Finish(KDEditor* editor)
{
    if (snap.snapped[0] || snap.snapped[1]) KDRepaint(editor, snap.box);
    // A finish from a command while the symbol still follows the pointer must not leave it
    // in the document without its undo step.
    if (symbol) RemoveSymbol(editor);
    editor->SetTool(kKDToolSelect);
}

void CreateSymbolOperation::Update(KDEditor* editor)
{
    if (symbol && editor->view) KDUpdateSnapLines(*editor->view, editor->view->GetViewTransform(), snap);
}

void CreateSymbolOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    if (symbol && KDIsSnapping(*editor)) KDDrawSnapLines(context, view, snap);
}

// --- PlaceSymbolOperation ---

PlaceSymbolOperation::~PlaceSymbolOperation()
{
    if (object && !object->pParent) delete object;
    // Normally null once the picture is back in the document; it is set while the object is out of
    // it, and then belongs to this operation.
    delete heldResource;
}

// Puts the object into the document if it isn't there, then converts the pointer to document
// coordinates. Repeated moves find a parent and do just the conversion. The object must not be
// null.
Vec2<float> PlaceSymbolOperation::Enter(KDEditor* editor, const Vec2<float>& point)
{
    if (!object->pParent) {
        KDObject* o = object;
        editor->document->Append(&o, 1, nullptr);
        KDImageInstance* instance = object->GetObjectType() == kKDObjectTypeImage ? object->GetImageInstance() : nullptr;
        if (heldResource) {
            KDImageResource* r = heldResource;
            // Ownership returns to the document, so the member is cleared before the call;
            // otherwise the destructor would delete a resource in use.
            heldResource = nullptr;
            editor->document->RestoreImage(nullptr, 0, &r, 1);
            if (instance) instance->pResource = r;
        }
        // The flag keeps an instance from being counted twice when the object enters again.
        if (instance && instance->pResource && !instance->bHeld) {
            instance->bHeld = true;
            ++instance->pResource->nUseCount;
        }
    }
    return editor->view->GetViewTransform().InverseTransform(point);
}

KDOperationState PlaceSymbolOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    if (!object) return kKDOperationCancel;
    Vec2<float> p = Enter(editor, point);
    KDFigure* f = static_cast<KDFigure*>(object);
    const Vec2<float> raw = p;
    // No feedback arrays are passed, so the first position snaps without recording any lines;
    // Moving records them.
    editor->SmartSnap(p, raw, f->vHalfSize, FLT_MAX, nullptr, nullptr, nullptr);
    f->SetPosition(p);
    KDMarkUnsaved(editor->document);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

KDOperationState PlaceSymbolOperation::Moving(KDEditor* editor, const Vec2<float>& point)
{
    if (!object) return kKDOperationCancel;
    editor->SetAutoScroll(true);
    Vec2<float> p = Enter(editor, point);
    KDFigure* f = static_cast<KDFigure*>(object);
    if (editor->mainWindow && KDIsSnapping(*editor)) {
        const Vec2<float> raw = p;
        editor->SmartSnap(p, raw, f->vHalfSize, FLT_MAX, snap.snapped, snap.snapPoints, snap.targets);
        KDApplySnapCorrection(snap, p, raw);
    } else {
        // Clears what an earlier move recorded, so that no old snap is taken for a current one
        // after snapping is switched off.
        snap.snapped[0] = snap.snapped[1] = false;
    }
    f->SetPosition(p);
    KDMarkUnsaved(editor->document);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

// The reverse of Enter: releases the pictures, clears the selection and detaches the object, which
// the operation keeps for a later return. Does nothing while the object is outside the document.
void PlaceSymbolOperation::Leave(KDEditor* editor)
{
    if (!object || !object->pParent) return;
    KDObject* o = object;
    LSizedArray<KDImageResource*> released;
    editor->document->ReleaseImage(&o, 1, released);
    editor->ClearSelection();
    editor->document->Detach(&o, 1);
    if (released.size > 0) {
        // An older held resource would be lost when the member is overwritten, so it is deleted
        // first. The first released resource waits here for the next Enter.
        delete heldResource;
        heldResource = released[0];
        for (uint64_t i = 1; i < released.size; ++i) delete released[i];
    }
    editor->UpdateDocument();
}

KDOperationState PlaceSymbolOperation::CursorOut(KDEditor* editor)
{
    Leave(editor);
    // Cleared before the repaint, so that drawing finds no snapped axis. The object itself is
    // kept, unlike in CreateSymbolOperation.
    snap.snapped[0] = snap.snapped[1] = false;
    KDRepaint(editor, snap.box);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

void PlaceSymbolOperation::Cancel(KDEditor* editor)
{
    if (!object) return;
    Leave(editor);
    // Once detached, the object has no other owner. Clearing the member afterwards keeps the
    // destructor from deleting it again.
    if (!object->pParent) delete object;
    object = nullptr;
    editor->SetTool(kKDToolSelect);
}

void PlaceSymbolOperation::Finish(KDEditor* editor)
{
    if (snap.snapped[0] || snap.snapped[1]) KDRepaint(editor, snap.box);
    // An object that is not in the document gets no undo step. A placed one has a parent, so the
    // destructor leaves it to the document.
    if (!object || !object->pParent) return;
    editor->commands.Add(KDCreateSymbolUndo(editor->document, static_cast<KDSymbol*>(object)));
    if (editor->mainWindow) editor->mainWindow->EnableControls();
    editor->SetTool(kKDToolSelect);
}

void PlaceSymbolOperation::Update(KDEditor* editor)
{
    if (object && editor->view) KDUpdateSnapLines(*editor->view, editor->view->GetViewTransform(), snap);
}

void PlaceSymbolOperation::Draw(KDEditor*, LPaintContext& context, const Mat2<float>& view)
{
    if (object) KDDrawSnapLines(context, view, snap);
}

// --- FillImageOperation ---

FillImageOperation::FillImageOperation(KDNode* node_, KDSymbol* symbol_, LImageBuffer* picture)
    : symbol(symbol_), node(node_), sourcePicture(picture)
{
    if (!picture || !picture->IsValid()) return;
    // The fill works on this copy, so the caller's picture keeps its pixels and can serve as the
    // undo state in EndMove.
    workingPicture = new LImageBuffer;
    LImage::New(*workingPicture, picture->widthPixels, picture->heightPixels, B8G8R8A8);
    if (workingPicture->IsValid())
        (void)LImage::Copy(*picture, *workingPicture, 0, 0, 0, 0, picture->widthPixels, picture->heightPixels);
}

FillImageOperation::~FillImageOperation()
{
    // The source picture is not deleted, as it still belongs to the caller.
    delete workingPicture;
}

// Each of the four bytes may differ by up to 40: 100 matches 140 but not 141. One byte beyond that
// rejects the pixel, however close the others are.
bool FillImageOperation::DoesPixelMatch(LPixelColour a, LPixelColour b) const
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = int((a.value >> shift) & 0xFF), y = int((b.value >> shift) & 0xFF);
        if (std::abs(x - y) > 40) return false;
    }
    return true;
}

KDOperationState FillImageOperation::BeginMove(KDEditor* editor, const Vec2<float>& point)
{
    // Cleared first, so a press that hits no figure leaves no node and EndMove cancels. The figure
    // type test here also makes the later casts to KDFigure valid.
    node = nullptr;
    if (!editor || !editor->view) return kKDOperationCancel;
    KDNode* hit = static_cast<KDNode*>(editor->view->GetOverlappingSymbol(point, nullptr));
    if (!hit || !hit->object || !KDIsFigureType(hit->object->GetObjectType())) return kKDOperationCancel;
    node = hit;
    symbol = hit->object;
    pressPoint = point;
    return kKDOperationKeep;
}

// Finds the pixel under the press, recolours the matching pixels in the working picture, and gives
// the symbol a fresh resource with the result and an undo step. The pressed node must be the first
// in the selection.
KDOperationState FillImageOperation::EndMove(KDEditor* editor)
{
    if (!editor || !node || !sourcePicture || !workingPicture || !workingPicture->IsValid() || !editor->view ||
        !editor->document)
        return kKDOperationCancel;
    if (editor->selection.size == 0 || editor->selection[0] != node) return kKDOperationCancel;
    KDDocumentManager* document = editor->document;

    if (!editor->imageSymbolFill) editor->imageSymbolFill = new KDSolidBrush(LGuiColorAlpha(kKDWhite, kKDWhite, kKDWhite, 255));
    LGuiColorAlpha c(kKDWhite, kKDWhite, kKDWhite, 255);
    // A brush that is not solid has no single colour to use, so the white set above stays.
    if (editor->imageSymbolFill->GetBrushType() == kKDBrushSolid)
        c = static_cast<KDSolidBrush*>(editor->imageSymbolFill)->colour;
    const LPixelColour fill(255, uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8));

    const int32_t w = workingPicture->widthPixels, h = workingPicture->heightPixels;
    const Mat2<float> view = editor->view->GetViewTransform();
    // GetOwnBounds would give old values while the bounds are dirty. The box is kept in a member
    // because Cancel repaints from it.
    if (node->boundsDirty) node->UpdateBounds();
    nodeBox = KDTransformBox(view, node->GetOwnBounds());
    if (std::fabs(nodeBox.right - nodeBox.left) <= kKDSizeTolerance ||
        std::fabs(nodeBox.bottom - nodeBox.top) <= kKDSizeTolerance)
        return kKDOperationCancel;

    // The pixel under the pointer, found in the picture's own frame so that rotation counts; a
    // press on the right or bottom edge reads the last column or row.
    const KDFigure* f = static_cast<const KDFigure*>(symbol);
    // Both half sizes are divisors below; the negated form also rejects not-a-number.
    if (!(f->vHalfSize.x > 0) || !(f->vHalfSize.y > 0)) return kKDOperationCancel;
    const Vec2<float> local = f->GetFigureMatrix().Multiply(view).InverseTransform(pressPoint);
    // Maps -half..+half to 0..w. With a half size of 50 and w = 200, local 0 gives column 100, and
    // local 50 gives 200, which is clamped to 199.
    const int32_t px = std::clamp(int32_t((local.x + f->vHalfSize.x) / (2 * f->vHalfSize.x) * float(w)), 0, w - 1);
    const int32_t py = std::clamp(int32_t((local.y + f->vHalfSize.y) / (2 * f->vHalfSize.y) * float(h)), 0, h - 1);
    LImageIterator it(*workingPicture, LImageScanOrder0);
    it.Seek(px, py);
    if (!it.IsValid()) return kKDOperationCancel;
    // Taken by value before the loop, which overwrites the clicked pixel as well.
    const LPixelColour reference = it.Read();

    // Every matching pixel of the picture, whether or not it touches the clicked one.
    uint64_t written = 0;
    LImageIterator all(*workingPicture, LImageScanOrder0);
    for (; all.IsValid(); all.Next()) {
        if (!DoesPixelMatch(all.Read(), reference)) continue;
        all.Write(fill);
        ++written;
    }

    if (written > 0 && symbol->GetObjectType() == kKDObjectTypeImage) {
        KDImageInstance* instance = symbol->GetImageInstance();
        // Remembered before the instance is released and pointed elsewhere. A new resource is made
        // instead of writing into this one, so the former pixels survive for undo.
        KDImageResource* former = instance->pResource;
        KDImageResource* fresh = document->CreateImageResource();
        LImage::New(*fresh, w, h, B8G8R8A8);
        if (fresh->IsValid()) (void)LImage::Copy(*workingPicture, *fresh, 0, 0, 0, 0, w, h);
        // The former pixels are what undo brings back (after an earlier fill, that fill's).
        KDImageResource* freed = instance->bHeld ? document->FreeImageInstance(instance) : nullptr;
        instance->pResource = fresh;
        instance->bHeld = true;
        ++fresh->nUseCount;
        // Receives the resource the document let go, or null if the instance held none. If there
        // was no former resource, the source picture supplies the earlier pixels.
        editor->commands.Add(KDFillImageCommandUndo(document, symbol, freed, former ? former : sourcePicture));
        if (editor->mainWindow) editor->mainWindow->EnableControls();
        symbol->nStates |= kKDStateChanged;
    }
    KDMarkUnsaved(document);
    editor->UpdateDocument();
    return kKDOperationKeep;
}

// Writes eight points, so the array needs room for them: corners and edge middles, row by row from
// the top, without the centre. The figure matrix is applied before the view, so the handles follow
// a rotated figure.
void FillImageOperation::ComputeScreenHandles(Vec2<float>* handles, const Mat2<float>& view)
{
    if (!symbol || !KDIsFigureType(symbol->GetObjectType())) return;
    const KDFigure* f = static_cast<const KDFigure*>(symbol);
    const float hx = f->vHalfSize.x, hy = f->vHalfSize.y;
    const Vec2<float> local[8] = {{-hx, -hy}, {0, -hy}, {hx, -hy}, {-hx, 0}, {hx, 0}, {-hx, hy}, {0, hy}, {hx, hy}};
    const Mat2<float> m = f->GetFigureMatrix().Multiply(view);
    for (int i = 0; i < 8; ++i) handles[i] = m.Transform(local[i]);
}

void FillImageOperation::Draw(KDEditor*, LPaintContext& context, const Mat2<float>& view)
{
    if (!symbol) return;
    Vec2<float> handles[8];
    ComputeScreenHandles(handles, view);
    const float s = KDMainWindowOptions::pInstance ? float(KDMainWindowOptions::pInstance->backingScale) : 1;
    for (const Vec2<float>& h : handles) {
        const LGuiColorRef grey(150 * 257, 150 * 257, 150 * 257);
        // The offset is added after the view transform, so the squares keep their size at any
        // zoom: 6 units at a backing scale of 1, and 12 at 2.
        LPaintSurface::FillRectAA(context, grey, h.x - 3 * s, h.y - 3 * s, 6 * s, 6 * s);
        LPaintSurface::DrawFrameAA(context, LGuiColorRef(0, 0, 0), h.x - 3 * s, h.y - 3 * s, 6 * s, 6 * s, s);
    }
}

KDOperationState FillImageOperation::CursorIn(KDEditor* editor)
{
    if (!editor) return kKDOperationKeep;
    editor->SetTool(kKDToolFillImage);
    if (editor->mainWindow && editor->mainWindow->nativeWindow)
        editor->mainWindow->ShowHints("Select part of the image to be filled");
    return kKDOperationKeep;
}

KDOperationState FillImageOperation::CursorOut(KDEditor* editor)
{
    if (editor) editor->SetTool(kKDToolSelect);
    return kKDOperationKeep;
}

// Repaints the area of the picture with its handles and returns to the select tool. If EndMove has
// not left a valid box, the node's bounds are used instead.
void FillImageOperation::Cancel(KDEditor* editor)
{
    if (!editor) return;
    if (editor->view) {
        const float s = KDMainWindowOptions::pInstance ? float(KDMainWindowOptions::pInstance->backingScale) : 1;
        LBoundingBox2T<float> box = nodeBox;
        if (!KDIsValidBox(box) && node) box = KDTransformBox(editor->view->GetViewTransform(), node->GetOwnBounds());
        if (KDIsValidBox(box))
            editor->view->UpdateScreenRect(
                LBoundingBox2T<float>(box.left - 3 * s, box.top - 3 * s, box.right + 3 * s, box.bottom + 3 * s));
    }
    editor->SetTool(kKDToolSelect);
}

// --- Factories ---

KDOperation* KDCreateSymbolOperation(KDSymbolFactory* factory)
{
    // Without a factory there is no operation, so the caller must be ready for null.
    return factory ? new CreateSymbolOperation(factory) : nullptr;
}

KDOperation* KDPlaceSymbolOperation(KDObject* object)
{
    // The operation owns the object for as long as it has no parent. A null object is accepted:
    // the move methods then cancel.
    return new PlaceSymbolOperation(object);
}

FillImageOperation* KDFillImageOperation(KDNode* node, KDSymbol* symbol, LImageBuffer* picture)
{
    // The picture stays the caller's and must outlive the operation, which keeps the pointer and
    // may hand it to the undo command.
    return new FillImageOperation(node, symbol, picture);
}
