/*
 * Builds the undoable commands and hands each back as a plain KDCommand pointer. Nearly every
 * function forwards its arguments to one constructor, and it is the constructors that take over
 * the arrays and read the current state of the symbols. The moment of the call therefore matters:
 * a command that reads the state after a change must be built once that change is complete and
 * before the next one starts. Two functions do more: one wraps a single connector record into an
 * array, and the swimlane one works out the lane count and lane states itself.
 */
#include "commandfactory.h"

#include "catalogueedit.h"

KDCommand* KDCreateSymbolUndo(KDDocumentManager* manager, KDSymbol* symbol)
{
    return new CreateSymbolCommand(manager, symbol);
}

KDCommand* KDAppendObjectUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
{
    return new AppendObjectCommand(manager, objects);
}

KDCommand* KDDeleteObjectExecution(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
{
    return new DeleteObjectCommand(manager, objects);
}

KDCommand* KDSendToBackExecution(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
{
    return new SendToBackCommand(manager, objects);
}

KDCommand* KDBringToFrontExecution(KDDocumentManager* manager, LSizedArray<KDObject*>& objects)
{
    return new BringToFrontCommand(manager, objects);
}

KDCommand* KDEditGroupTransformationUndo(KDDocumentManager* manager, LSizedArray<KDFigureInfo>& figures,
                                         LSizedArray<KDConnectorInfo>& connectors,
                                         const LSizedArray<LRichTextArea*>* styles)
{
    return new EditGroupTransformationCommand(manager, figures, connectors, styles);
}

KDCommand* KDEditConnectionUndo(KDDocumentManager* manager, KDConnector* connector, const KDConnectorInfo& before)
{
    return new EditConnectionCommand(manager, connector, before);
}

KDCommand* KDApplyConnnectorTypeUndo(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                                     LArray<KDConnectorType>& kinds, LArray<LVector<Vec2<float>>>& points,
                                     LArray<bool>* adjusted)
{
    return new ApplyConnectorTypeCommand(manager, connectors, kinds, points, adjusted);
}

KDCommand* KDSetArrowUndo(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                          LArray<KDConnectorArrowInfo>& arrows)
{
    return new SetArrowCommand(manager, connectors, arrows);
}

// The constructor notes the last anchor present now, and undo trims the list back to it. With four
// anchors it stores index 3 and undo sets the count to 3 + 1 = 4; called after the append it would
// store 4, and undo would remove nothing.
KDCommand* KDCreateAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol)
{
    return new CreateAnchorCommand(manager, symbol);
}

// Wraps the one record so that both overloads end in the same constructor.
KDCommand* KDDeleteAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                              const KDConnectorInfo& connector, unsigned long index)
{
    // The constructor empties the array it is given, so it gets a local one; the caller's record
    // is only copied.
    LSizedArray<KDConnectorInfo> one(1, 1);
    one[0] = connector;
    return new DeleteAnchorCommand(manager, symbol, former, one, unsigned(index));
}

KDCommand* KDDeleteAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                              LSizedArray<KDConnectorInfo>& connectors, unsigned long index)
{
    return new DeleteAnchorCommand(manager, symbol, former, connectors, unsigned(index));
}

// The constructor reads the dragged anchor at former.index, so the index must still name the same
// anchor when this is called.
KDCommand* KDMoveAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, const KDAnchorInfo& former,
                            KDConnector* before, KDConnector* after)
{
    return new MoveAnchorCommand(manager, symbol, former, before, after);
}

KDCommand* KDApplyTextStyleUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                const LArray<LRichTextArea>& styles, const LArray<bool>* created)
{
    return new ApplyTextStyleCommand(manager, objects, styles, created);
}

KDCommand* KDAssignFillBrushUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                 LSizedArray<KDBrush*>& brushes)
{
    return new ApplyFillBrushCommand(manager, objects, brushes);
}

KDCommand* KDAssignStrokeUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                              LSizedArray<KDStroke*>& strokes)
{
    return new ApplyStrokeCommand(manager, objects, strokes);
}

KDCommand* KDFillImageCommandUndo(KDDocumentManager* manager, KDObject* object, KDImageResource* previous,
                                  const LImageBuffer* pixels)
{
    return new FillImageCommand(manager, object, previous, pixels);
}

// A null symbol, or one without lanes, still yields a command; it then holds a null swimlane and
// the same count before and after.
KDCommand* KDEditSwimlaneUndo(KDSymbol* symbol, unsigned long before, const KDSwimlaneState* lanesBefore)
{
    // Only the swimlane catalogue's symbols have lanes.
    KDSymbolFactory* factory = symbol ? symbol->GetFactory() : nullptr;
    KDSymbolSwimlane* swimlane = nullptr;
    if (factory && factory->GetCatalogueIndex() == kKDSwimlaneCatalogue) swimlane = dynamic_cast<KDSymbolSwimlane*>(symbol);
    // Read from the symbol as it is now: a pool that went from 3 to 4 lanes gives before = 3 and
    // after = 4.
    const unsigned long after = swimlane ? swimlane->GetLaneCount() : before;
    auto* command = new EditSwimlaneCommand(swimlane, before, after);
    // Lane states are used only as a pair. Without the former lanes, or when saving the present
    // ones fails, bStates is not set here and the command has just the two counts.
    if (swimlane && lanesBefore && swimlane->SaveLaneState(command->after)) {
        command->before = *lanesBefore;
        command->bStates = true;
    }
    return command;
}

// The constructor copies the symbol's present anchors and connector records as the redo state, so
// the edit must be finished by now.
KDCommand* KDCreateMultiAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& before,
                                   LSizedArray<KDConnectorInfo>& connectors)
{
    return new CreateMultiAnchorCommand(manager, symbol, before, connectors);
}

KDCommand* KDDeleteMultiAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchorInfo>& before,
                                   LSizedArray<KDConnectorInfo>& connectors, unsigned kept, int64_t added1,
                                   int64_t added2)
{
    return new DeleteMultiAnchorCommand(manager, symbol, before, connectors, kept, added1, added2);
}
