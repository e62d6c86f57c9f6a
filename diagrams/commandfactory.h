// The factories of the undoable commands. Those ending in Execution build a command that the
// editor executes and then records; those ending in Undo record a change already made. The
// caller owns the result until it hands it to the editor's stack.
#pragma once

#include "command.h"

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
