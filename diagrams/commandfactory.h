// The factories of the undoable commands. Those ending in Execution build a command that the
// editor executes and then records; those ending in Undo record a change already made. The
// caller owns the result until it hands it to the editor's stack.
#pragma once

#include "command.h"
#include "commands_style.h"

KDCommand* KDCreateSymbolUndo(KDDocumentManager* manager, KDSymbol* symbol);
// The arrays are moved into the commands; the caller's are left empty.
KDCommand* KDAppendObjectUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);
KDCommand* KDDeleteObjectExecution(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);
KDCommand* KDSendToBackExecution(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);
KDCommand* KDBringToFrontExecution(KDDocumentManager* manager, LSizedArray<KDObject*>& objects);

KDCommand* KDEditGroupTransformationUndo(KDDocumentManager* manager, LSizedArray<KDFigureInfo>& figures,
                                         LSizedArray<KDConnectorInfo>& connectors,
                                         const LSizedArray<LRichTextArea*>* styles);
KDCommand* KDEditConnectionUndo(KDDocumentManager* manager, KDConnector* connector, const KDConnectorInfo& before);
// adjusted: the connectors' hand-adjusted flags from before the change; without them undo marks
// every restored route as adjusted by hand.
KDCommand* KDApplyConnnectorTypeUndo(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                                     LArray<KDConnectorType>& kinds, LArray<LVector<Vec2<float>>>& points,
                                     LArray<bool>* adjusted = nullptr);
KDCommand* KDSetArrowUndo(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                          LArray<KDConnectorArrowInfo>& arrows);

KDCommand* KDCreateAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol);
// One record of a connector the deletion changed.
KDCommand* KDDeleteAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                              const KDConnectorInfo& connector, unsigned long index);
// A record of every connector the deletion changed (moved into the command).
KDCommand* KDDeleteAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                              LSizedArray<KDConnectorInfo>& connectors, unsigned long index);
KDCommand* KDMoveAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, const KDAnchorInfo& former,
                            KDConnector* before, KDConnector* after);

// styles: one per object, copied. created (may be null): true for each object that had no text
// before the style gave it one.
KDCommand* KDApplyTextStyleUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                const LArray<LRichTextArea>& styles, const LArray<bool>* created = nullptr);
// The brushes and strokes (one per object, null for none) are taken over; the arrays are left empty.
KDCommand* KDAssignFillBrushUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                                 LSizedArray<KDBrush*>& brushes);
KDCommand* KDAssignStrokeUndo(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                              LSizedArray<KDStroke*>& strokes);
// After the flood fill gave the image symbol a new resource. previous: its former resource when
// the fill took its last hold (the command takes it), else null; pixels: the former picture.
KDCommand* KDFillImageCommandUndo(KDDocumentManager* manager, KDObject* object, KDImageResource* previous,
                                  const LImageBuffer* pixels);
class KDSymbol;
struct KDSwimlaneState;
// After the lane count of a swimlane symbol changed; the count after is read from the symbol.
// With the lanes the pool saved before the action (null for none), the command puts those back.
KDCommand* KDEditSwimlaneUndo(KDSymbol* symbol, unsigned long before, const KDSwimlaneState* lanesBefore = nullptr);
KDCommand* KDCreateMultiAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& before,
                                   LSizedArray<KDConnectorInfo>& connectors);
KDCommand* KDDeleteMultiAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchorInfo>& before,
                                   LSizedArray<KDConnectorInfo>& connectors, unsigned kept, int64_t added1,
                                   int64_t added2);
