// Text, style, page setup, guide, flood-fill and catalogue count commands.
#include "commands_style.h"

#include <cmath>

#include "brush.h"
#include "catalogueedit.h"
#include "documentfile.h"
#include "documentview.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"

// --- Text and styles ---

static void KDMarkTextChanged(KDObject* object)
{
    object->nStates |= kKDStateChanged | kKDStateTextChanged;
    object->bTextBoundsStale = true;
}

EditTextCommand::EditTextCommand(KDObject* object, LRichTextArea* text, KDDocumentManager* manager)
    : pObject(object), pText(text), pManager(manager)
{
}

EditTextCommand::~EditTextCommand()
{
    delete pText;
}

// The text pointer changes hands without a copy: the object gets what the command held, and the
// command then owns what the object had. If the object has text A and the command holds null, the
// first run leaves the object without text and keeps A here, and the second run gives A back.
void EditTextCommand::Execute()
{
    if (!pObject) return;
    if (pManager) pManager->bSaved = false;
    LRichTextArea* current = pObject->pText;
    pObject->pText = nullptr;
    // A text on either side marks the object changed; when both are null its flags stay as they
    // were.
    if (current) KDMarkTextChanged(pObject);
    pObject->pText = pText;
    if (pText) KDMarkTextChanged(pObject);
    pText = current;
}

ApplyTextStyleCommand::ApplyTextStyleCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                             const LArray<LRichTextArea>& styles, const LArray<bool>* created)
    : pManager(manager)
{
    arObjects.Assign(objects);
    // The sizes come from the member because the parameter has already been handed over to Assign.
    // The styles, and created when given, need an entry for each object, as the loop reads them by
    // the object's index.
    arStyles.SetArraySize(arObjects.size);
    arCreated.SetArraySize(arObjects.size);
    for (uint64_t i = 0; i < arObjects.size; ++i) {
        arCreated[i] = created && created->data ? (*created)[i] : false;
        if (styles.data) styles[i].CopyStyleTo(&arStyles[i]);
    }
}

// The style of each object trades places with the stored one, and arCreated tells which way the
// next run goes. For an object whose text came with the style, undo finds true, deletes the text,
// stores its style and sets false; redo then finds no text, sets true and applies the stored
// style.
void ApplyTextStyleCommand::Execute()
{
    if (!pManager) return;
    for (uint64_t i = 0; i < arObjects.size; ++i) {
        KDObject* object = arObjects[i];
        if (!object) continue;
        // Stays a default text area when the object has no text, so its default style is what gets
        // stored.
        LRichTextArea current;
        if (object->pText) object->pText->CopyStyleTo(&current);
        if (arCreated[i]) {
            // The empty text the style brought goes again, so the object is as it was.
            delete object->pText;
            object->pText = nullptr;
            KDMarkTextChanged(object);
            pManager->bSaved = false;
            arCreated[i] = false;
        } else {
            // Read before ApplyTextStyle, which may give the object a text.
            arCreated[i] = object->pText == nullptr;
            pManager->ApplyTextStyle(object, &arStyles[i]);
        }
        // Done last, because ApplyTextStyle still needs the old entry.
        current.CopyStyleTo(&arStyles[i]);
    }
}

ApplyFillBrushCommand::ApplyFillBrushCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                             LSizedArray<KDBrush*>& brushes)
    : pManager(manager)
{
    arObjects.Assign(objects);
    arBrushes.Assign(brushes);
}

// Execute trades brushes one for one, so the ones held here are those the objects do not use at
// the moment.
ApplyFillBrushCommand::~ApplyFillBrushCommand()
{
    for (uint64_t i = 0; i < arBrushes.size; ++i) delete arBrushes[i];
}

void ApplyFillBrushCommand::Execute()
{
    // The shorter array sets the limit: with three objects and two brushes the third object keeps
    // its brush.
    const uint64_t n = arObjects.size < arBrushes.size ? arObjects.size : arBrushes.size;
    for (uint64_t i = 0; i < n; ++i) {
        KDObject* object = arObjects[i];
        if (!object) continue;
        if (pManager) pManager->bSaved = false;
        KDBrush* current = object->pFillBrush;
        object->pFillBrush = nullptr;
        if (current) object->nStates |= kKDStateChanged;
        object->pFillBrush = arBrushes[i];
        if (arBrushes[i]) object->nStates |= kKDStateChanged;
        arBrushes[i] = current;
    }
}

ApplyStrokeCommand::ApplyStrokeCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                       LSizedArray<KDStroke*>& strokes)
    : pManager(manager)
{
    arObjects.Assign(objects);
    arStrokes.Assign(strokes);
}

ApplyStrokeCommand::~ApplyStrokeCommand()
{
    // A stroke frees its own brush.
    for (uint64_t i = 0; i < arStrokes.size; ++i) delete arStrokes[i];
}

// Works like the fill brush exchange: a null entry takes the stroke off its object, and the stroke
// taken off waits here, owned by the command, for the next run.
void ApplyStrokeCommand::Execute()
{
    const uint64_t n = arObjects.size < arStrokes.size ? arObjects.size : arStrokes.size;
    for (uint64_t i = 0; i < n; ++i) {
        KDObject* object = arObjects[i];
        if (!object) continue;
        if (pManager) pManager->bSaved = false;
        KDStroke* current = object->pStroke;
        object->pStroke = nullptr;
        if (current) object->nStates |= kKDStateChanged;
        object->pStroke = arStrokes[i];
        if (arStrokes[i]) object->nStates |= kKDStateChanged;
        arStrokes[i] = current;
    }
}

// --- Page setup ---

template <class T>
static void KDSwap(T& a, T& b)
{
    const T t = a;
    a = b;
    b = t;
}

SetPaperCommand::SetPaperCommand(KDDocumentManager* manager, int32_t paperSize, float height, float width, float bleed)
    : pManager(manager), nPaperSize(paperSize), fHeight(height), fWidth(width), fBleed(bleed)
{
}

// The command is built with the values from before the change. With a held width of 210 and a page
// now 297 wide, undo sets the page to 210 and keeps 297 here, which redo then puts back.
void SetPaperCommand::Execute()
{
    if (!pManager) return;
    KDSwap(nPaperSize, pManager->nPaperSize);
    KDSwap(fWidth, pManager->fPageWidth);
    KDSwap(fHeight, pManager->fPageHeight);
    KDSwap(fBleed, pManager->fBleed);
    pManager->nPageStates |= kKDPageStateChanged;
    pManager->bSaved = false;
}

SetDocumentOutputCommand::SetDocumentOutputCommand(KDDocumentManager* manager, int32_t paperSize, float height,
                                                   float width, float bleed, float scale)
    : SetPaperCommand(manager, paperSize, height, width, bleed), fScale(scale)
{
}

// The inherited Undo calls Execute virtually, so this version serves undo too and the scale goes
// back with the page values. The null check is repeated because the base returns early without
// telling its caller, and the scale is read through the manager as well.
void SetDocumentOutputCommand::Execute()
{
    if (!pManager) return;
    SetPaperCommand::Execute();
    KDSwap(fScale, pManager->fScale);
}

static bool KDNearlyEqual(float a, float b)
{
    // A difference of exactly the tolerance counts as equal; a NaN on either side counts as
    // different, since the comparison is then false.
    return std::fabs(a - b) <= kKDTolerance;
}

// Call this once the new values are in the manager: the arguments are the old ones, and called
// earlier they would match and yield null. The caller receives a newly allocated command.
KDCommand* KDPageSetupUndo(KDDocumentManager* manager, int32_t paperSize, float height, float width, float bleed,
                           float scale)
{
    if (!manager) return nullptr;
    const bool scaleKept = KDNearlyEqual(scale, manager->fScale);
    if (paperSize == manager->nPaperSize && KDNearlyEqual(width, manager->fPageWidth) &&
        KDNearlyEqual(height, manager->fPageHeight) && KDNearlyEqual(bleed, manager->fBleed) && scaleKept)
        return nullptr;
    if (scaleKept) return new SetPaperCommand(manager, paperSize, height, width, bleed);
    return new SetDocumentOutputCommand(manager, paperSize, height, width, bleed, scale);
}

// --- Guides ---

void CreateGuideCommand::Execute()
{
    // Creation and its undo only flip the flag; the guide itself is kept, so redo brings back the
    // same one.
    if (pGuide) pGuide->bActive = true;
}

void CreateGuideCommand::Undo()
{
    // Clears the highlight whichever guide has it, so that it cannot remain on the guide that goes
    // absent.
    if (pView) pView->SetHighlightedGuide(nullptr);
    if (pGuide) pGuide->bActive = false;
}

void MoveGuideCommand::Execute()
{
    if (pView && pGuide) pView->MoveGuide(pGuide, fAfter);
}

void MoveGuideCommand::Undo()
{
    if (pView && pGuide) pView->MoveGuide(pGuide, fBefore);
}

DeleteGuidesCommand::DeleteGuidesCommand(KDDocumentView* view) : pView(view)
{
    if (!view) return;
    uint64_t n = 0;
    // Counting first lets the capacity be set once. For guides that are active, inactive and
    // active, n is 2 and the list gets the first and the third.
    for (KDGuide* g = view->guides.head; g; g = g->next) n += g->bActive ? 1 : 0;
    arDeleted.SetArrayCapacity(n);
    for (KDGuide* g = view->guides.head; g; g = g->next) {
        if (!g->bActive) continue;
        arDeleted.SetSize(arDeleted.size + 1);
        arDeleted[arDeleted.size - 1] = g;
    }
}

void DeleteGuidesCommand::Execute()
{
    if (!pView) return;
    // Redo leaves arDeleted as the constructor filled it, so a later undo brings back the same
    // guides.
    for (KDGuide* g = pView->guides.head; g; g = g->next) g->bActive = false;
}

// Guides whose creation was undone before the delete stay absent.
void DeleteGuidesCommand::Undo()
{
    for (uint64_t i = 0; i < arDeleted.size; ++i) arDeleted[i]->bActive = true;
}

// --- Flood fill ---

FillImageCommand::FillImageCommand(KDDocumentManager* manager, KDObject* object, KDImageResource* previous,
                                   const LImageBuffer* pixels)
    : pManager(manager), pObject(object), pPrevious(previous)
{
    // A former resource still shown by other symbols stays theirs; undo needs its pixels for
    // as long as the command lives, so they are copied.
    if (!previous && pixels && pixels->IsValid() && !LImageBufferAllocateAndCopy(imgPrevious, *pixels))
        imgPrevious.Destroy();
    // Execute and Undo test this type and do nothing for an object that is not an image.
    nObjectType = object ? object->GetObjectType() : 0;
    if (nObjectType == kKDObjectTypeImage) {
        KDImageInstance* instance = object->GetImageInstance();
        pNew = instance ? instance->pResource : nullptr;
    }
}

// A resource is freed here only while it is out of the document. After an undo that put pPrevious
// back and released the last hold on pNew, only pNew is deleted; after a redo it is the other way
// round. The comparison of the two pointers prevents a double delete.
FillImageCommand::~FillImageCommand()
{
    if (pPrevious && !bPreviousInDocument) delete pPrevious;
    if (pNew && pNew != pPrevious && !bNewInDocument) delete pNew;
}

void FillImageCommand::Release()
{
    KDImageInstance* instance = pObject->GetImageInstance();
    if (!instance) return;
    KDImageResource* freed = pManager->FreeImageInstance(instance);
    instance->pResource = nullptr;
    instance->bHeld = false;
    // Null means the resource did not leave the document, so the flags must stay as they are;
    // otherwise the destructor would delete something still in use.
    if (!freed) return;
    if (freed == pPrevious)
        bPreviousInDocument = false;
    else if (freed == pNew)
        bNewInDocument = false;
    else
        delete freed;  // the copy an earlier undo made
}

// Call Release first: this overwrites the instance's resource pointer without dropping the hold
// behind it. The use count is raised by hand because the pointer is set directly.
void FillImageCommand::Hold(KDImageResource* resource)
{
    KDImageInstance* instance = pObject->GetImageInstance();
    if (!instance) return;
    pManager->RestoreImage(nullptr, 0, &resource, 1);  // first in the list, never twice
    instance->pResource = resource;
    instance->bHeld = true;
    ++resource->nUseCount;
}

void FillImageCommand::Execute()
{
    if (nObjectType != kKDObjectTypeImage || !pObject || !pManager) return;
    Release();
    if (pNew) {
        Hold(pNew);
        bNewInDocument = true;
    }
    pObject->nStates |= kKDStateChanged;
    pManager->bSaved = false;
}

// The former resource itself goes back when the command took it; otherwise a new resource is built
// from the copied pixels. That one is made afresh on each undo, since the next redo destroys it if
// the symbol had its last hold.
void FillImageCommand::Undo()
{
    if (nObjectType != kKDObjectTypeImage || !pObject || !pManager) return;
    Release();
    if (pPrevious) {
        Hold(pPrevious);
        bPreviousInDocument = true;
    } else if (imgPrevious.IsValid()) {
        // A resource of its own, with an identifier no other resource has; the document keeps it.
        KDImageResource* fresh = pManager->CreateImageResource();
        Hold(fresh);
        if (!LImageBufferAllocateAndCopy(*fresh, imgPrevious)) {
            // Without memory for the pixels the new resource is taken out and deleted again, and
            // the symbol is left with no resource.
            KDImageInstance* instance = pObject->GetImageInstance();
            delete pManager->FreeImageInstance(instance);
            instance->pResource = nullptr;
        }
    }
    pObject->nStates |= kKDStateChanged;
    pManager->bSaved = false;
}

// --- Catalogue counts ---

void EditSwimlaneCommand::Execute()
{
    if (!pSymbol) return;
    if (bStates)
        pSymbol->RestoreLaneState(after);
    else
        pSymbol->UpdateLanes(nAfter);
}

void EditSwimlaneCommand::Undo()
{
    if (!pSymbol) return;
    if (bStates)
        pSymbol->RestoreLaneState(before);
    else
        pSymbol->UpdateLanes(nBefore);
}

EditWireframeTabCommand::EditWireframeTabCommand(KDSymbolWebsiteTabBar* symbol, unsigned long before,
                                                 unsigned long after)
    : pSymbol(symbol), nBefore(before), nAfter(after)
{
    // Only a shrinking change has tabs to take over: going from 5 to 3 leaves two of them for
    // arTabs.
    if (pSymbol && after < before) pSymbol->HandOutParkedTabs(arTabs);
}

EditWireframeTabCommand::~EditWireframeTabCommand()
{
    for (uint64_t i = 0; i < arTabs.size; ++i) delete arTabs[i];
}

// With 5 tabs before and 3 after, undo finds 3 in the bar and two held, and 2 equals 5 - 3, so
// those tabs go back. If the number does not fit or the bar refuses them, UpdateTabs sets the
// count instead. Testing count > now first keeps the unsigned subtraction from wrapping.
void EditWireframeTabCommand::CountTo(unsigned long count)
{
    if (!pSymbol) return;
    const unsigned long now = pSymbol->GetTabCount();
    if (count > now && arTabs.size == count - now && pSymbol->TakeBackTabs(arTabs.data, arTabs.size)) {
        // The bar has the tabs again, so the list is emptied to keep the destructor from deleting
        // them.
        arTabs.SetSize(0);
        return;
    }
    pSymbol->UpdateTabs(count);
    // Uses the count read before UpdateTabs, as the bar has already shrunk by now.
    if (count < now) pSymbol->HandOutParkedTabs(arTabs);
}
