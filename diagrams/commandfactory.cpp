#include "commandfactory.h"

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

KDCommand* KDCreateAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol)
{
    return new CreateAnchorCommand(manager, symbol);
}

KDCommand* KDDeleteAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                              const KDConnectorInfo& connector, unsigned long index)
{
    LSizedArray<KDConnectorInfo> one(1, 1);
    one[0] = connector;
    return new DeleteAnchorCommand(manager, symbol, former, one, unsigned(index));
}

KDCommand* KDDeleteAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, LSizedArray<KDAnchor>& former,
                              LSizedArray<KDConnectorInfo>& connectors, unsigned long index)
{
    return new DeleteAnchorCommand(manager, symbol, former, connectors, unsigned(index));
}

KDCommand* KDMoveAnchorUndo(KDDocumentManager* manager, KDSymbol* symbol, const KDAnchorInfo& former,
                            KDConnector* before, KDConnector* after)
{
    return new MoveAnchorCommand(manager, symbol, former, before, after);
}
