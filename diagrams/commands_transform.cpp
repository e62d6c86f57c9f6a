// Moves, resizes and rotations of figures, hand edits of connectors, kind and arrow changes.
// Each command exchanges the state it holds with the document's, so one copy serves undo and
// redo alike.
#include "command.h"
#include <utility>

#include "llib/gui/richtextarea.h"

// --- Applying a stored frame ---

static Vec2<float> KDRotationOf(const KDFigure* figure)
{
    // The order, c in x and s in y, must match the one in which KDApplyRotation builds its Rot2.
    return Vec2<float>(figure->rRotation.c, figure->rRotation.s);
}

static void KDApplyHalfSize(KDFigure* figure, const Vec2<float>& halfSize)
{
    // Each axis is limited on its own: a half size with x at 0 gets the minimum in x and keeps a
    // larger y. The text bounds are marked stale because the frame they belong to has changed.
    figure->vHalfSize = Vec2<float>(halfSize.x < kKDMinHalfSize ? kKDMinHalfSize : halfSize.x,
                                    halfSize.y < kKDMinHalfSize ? kKDMinHalfSize : halfSize.y);
    figure->nFigureStates |= kKDFigureStateResized;
    figure->nStates |= kKDStateChanged | kKDStateTextChanged;
    figure->bTextBoundsStale = true;
}

// A rotation that is not a unit vector is skipped; the figure keeps its own.
static void KDApplyRotation(KDFigure* figure, const Vec2<float>& rotation)
{
    const Rot2<float> r(rotation.x, rotation.y);
    if (!r.IsValid()) return;
    figure->rRotation = r;
    figure->nStates |= kKDStateChanged;
    figure->nFigureStates |= kKDFigureStateRotated;
}

static void KDSetRoute(KDDocumentManager* manager, KDConnector* connector, const LVector<Vec2<float>>& points)
{
    // The count is set first so that each index exists before its point is written. An empty list
    // sets the count to zero and writes no points.
    manager->SetConnectorPointCount(connector, unsigned(points.size));
    for (uint64_t i = 0; i < points.size; ++i) manager->SetConnectorPoint(connector, unsigned(i), points[i]);
}

// --- EditFigureCommand ---

EditFigureCommand::EditFigureCommand(KDFigure* figure, const Vec2<float>& position, const Vec2<float>& halfSize,
                                     const Vec2<float>& rotation, KDDocumentManager* manager,
                                     LSizedArray<KDConnectorInfo>& connectors)
    : pFigure(figure), vPosition(position), vHalfSize(halfSize), vRotation(rotation), pManager(manager)
{
    arConnectors.Assign(connectors);
}

// The figure's frame is copied before the setters overwrite it and stored only after the held
// values have been used. If the held rotation is skipped as invalid, the figure's own is stored in
// its place, so later runs have a usable one.
void EditFigureCommand::Execute()
{
    if (!pFigure) return;
    const Vec2<float> position = pFigure->vPosition;
    const Vec2<float> halfSize = pFigure->vHalfSize;
    const Vec2<float> rotation = KDRotationOf(pFigure);
    pFigure->SetPosition(vPosition);
    KDApplyHalfSize(pFigure, vHalfSize);
    KDApplyRotation(pFigure, vRotation);
    pManager->bSaved = false;
    vPosition = position;
    vHalfSize = halfSize;
    vRotation = rotation;
}

void EditFigureCommand::Undo()
{
    // The figure goes back first and the routes after it, so the recorded points replace whatever
    // the move did to the connectors. The records are not exchanged: each undo lays the same
    // routes, and a redo through Execute does not touch them.
    Execute();
    for (uint64_t i = 0; i < arConnectors.size; ++i) {
        const KDConnectorInfo& record = arConnectors[i];
        if (!record.pConnector) continue;
        // The flag the connector had before the edit: marking every restored route as adjusted
        // would freeze orthogonal and curved connectors, which never drop the flag on a move.
        record.pConnector->bRouteAdjusted = record.bRouteAdjusted;
        KDSetRoute(pManager, record.pConnector, record.arPoints);
    }
}

// --- EditGroupTransformationCommand ---

EditGroupTransformationCommand::EditGroupTransformationCommand(KDDocumentManager* manager,
                                                               LSizedArray<KDFigureInfo>& figures,
                                                               LSizedArray<KDConnectorInfo>& connectors,
                                                               const LSizedArray<LRichTextArea*>* styles)
    : pManager(manager)
{
    arFigures.Assign(figures);
    arConnectors.Assign(connectors);
    if (styles && styles->size > 0) {
        // The list is as long as the figures, not the styles given: three figures and one style
        // give one copy and two nulls. The size is set directly, so the loop has to fill each
        // entry. The copies belong to the command.
        arStyles.SetArrayCapacity(arFigures.size);
        arStyles.size = arFigures.size;
        for (uint64_t j = 0; j < arStyles.size; ++j) {
            const LRichTextArea* s = j < styles->size ? (*styles)[j] : nullptr;
            arStyles[j] = s ? new LRichTextArea(*s) : nullptr;
        }
    }
}

EditGroupTransformationCommand::~EditGroupTransformationCommand()
{
    for (uint64_t j = 0; j < arStyles.size; ++j) delete arStyles[j];
}

// The present state is gathered in new arrays while the stored one is applied, and replaces it
// only at the end, because the loops still read the stored entries. Figures come first, then
// connectors, so a stored route has the last word over what moving the figures did; text styles
// follow.
void EditGroupTransformationCommand::Execute()
{
    LSizedArray<KDFigureInfo> figures(arFigures.size, arFigures.size);
    for (uint64_t i = 0; i < arFigures.size; ++i) {
        const KDFigureInfo& stored = arFigures[i];
        KDFigure* f = stored.pFigure;
        figures[i].pFigure = f;
        // The new entry keeps the null figure, so later runs skip it too.
        if (!f) continue;
        figures[i].vPosition = f->vPosition;
        figures[i].vHalfSize = f->vHalfSize;
        figures[i].vRotation = KDRotationOf(f);
        f->SetPosition(stored.vPosition);
        KDApplyRotation(f, stored.vRotation);
        KDApplyHalfSize(f, stored.vHalfSize);
        pManager->bSaved = false;
    }
    LSizedArray<KDConnectorInfo> connectors(arConnectors.size, arConnectors.size);
    for (uint64_t i = 0; i < arConnectors.size; ++i) {
        pManager->CaptureConnector(arConnectors[i].pConnector, connectors[i]);
        pManager->RestoreConnector(arConnectors[i]);
    }
    if (arStyles.size > 0) {
        // Has to run before arFigures is reassigned, as it finds the figure for each style by
        // index. A figure without text is passed over and its entry stays as it is.
        for (uint64_t j = 0; j < arStyles.size && j < arFigures.size; ++j) {
            KDFigure* f = arFigures[j].pFigure;
            if (!f || !f->pText) continue;
            // Copied before ApplyTextStyle changes the text; the copy then takes the place of the
            // applied style, which is deleted.
            LRichTextArea* current = new LRichTextArea(*f->pText);
            pManager->ApplyTextStyle(f, arStyles[j]);
            delete arStyles[j];
            arStyles[j] = current;
        }
    }
    arFigures.Assign(figures);
    arConnectors.Assign(connectors);
}

// --- EditConnectionCommand ---

EditConnectionCommand::EditConnectionCommand(KDDocumentManager* manager, KDConnector* connector,
                                             const KDConnectorInfo& before)
    : pRecord(new KDConnectorInfo(before)), pConnector(connector), pManager(manager)
{
}

EditConnectionCommand::~EditConnectionCommand()
{
    delete pRecord;
}

// The present state is captured before anything changes, and becomes the record for the opposite
// step. The ends are attached before the route is laid, so the recorded points replace any that
// attaching produced, and the flag comes last so that it ends at its recorded value.
void EditConnectionCommand::Execute()
{
    if (!pConnector || !pRecord) return;
    KDConnectorInfo* current = new KDConnectorInfo;
    pManager->CaptureConnector(pConnector, *current);
    pManager->SetConnectionA(pConnector, pRecord->pSymbolA, pRecord->nAnchorA);
    pManager->SetConnectionB(pConnector, pRecord->pSymbolB, pRecord->nAnchorB);
    KDSetRoute(pManager, pConnector, pRecord->arPoints);
    pConnector->bRouteAdjusted = pRecord->bRouteAdjusted;
    // Deleted only now, since the calls above read the ends, points and flag from it.
    delete pRecord;
    pRecord = current;
}

// --- ApplyConnectorTypeCommand ---

ApplyConnectorTypeCommand::ApplyConnectorTypeCommand(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                                                     LArray<KDConnectorType>& kinds,
                                                     LArray<LVector<Vec2<float>>>& points, LArray<bool>* adjusted)
    : pManager(manager)
{
    arConnectors.Assign(connectors);
    arKinds.Assign(kinds);
    arPoints.Assign(points);
    // Without these flags arAdjusted stays empty, and Execute then marks the routes as adjusted.
    if (adjusted) arAdjusted.Assign(*adjusted);
}

// Kinds, points and flags are collected for the next run while the held ones are applied. If the
// held flag is false and the connector's is true, the connector gets false and true is stored, so
// the next run reverses it. The arrays are read by connector index and need an entry for each.
void ApplyConnectorTypeCommand::Execute()
{
    const uint64_t n = arConnectors.size;
    // With no connectors the document is not marked unsaved.
    if (n == 0) return;
    LArray<KDConnectorType> kinds(n);
    LArray<LVector<Vec2<float>>> points(n);
    // Made with no entries when the command has no flags, which turns off the capture in the loop.
    LArray<bool> adjusted(arAdjusted.data ? n : 0);
    for (uint64_t j = 0; j < n; ++j) {
        KDConnector* k = arConnectors[j];
        if (!k) continue;
        kinds[j] = k->nConnectorType;
        // Copied before KDSetRoute overwrites the connector's points.
        points[j] = k->arPoints;
        if (adjusted.data) adjusted[j] = k->bRouteAdjusted;
        KDSetRoute(pManager, k, arPoints[j]);
        k->SetConnectorType(arKinds[j]);
        // Keeps the restored points through the next synchronisation. With the flags from
        // before the change they are put back as they were, so that a route the router made
        // stays the router's.
        k->bRouteAdjusted = arAdjusted.data ? arAdjusted[j] : true;
    }
    pManager->bSaved = false;
    arKinds.Assign(kinds);
    arPoints.Assign(points);
    if (arAdjusted.data) arAdjusted.Assign(adjusted);
}

// --- SetArrowCommand ---

SetArrowCommand::SetArrowCommand(KDDocumentManager* manager, LSizedArray<KDConnector*>& connectors,
                                 LArray<KDConnectorArrowInfo>& arrows)
    : pManager(manager)
{
    arConnectors.Assign(connectors);
    arArrows.Assign(arrows);
}

// Swaps the four arrow values in place, so no second array is needed: an arrow size of 2 on the
// connector and 5 held here become 5 and 2, and the next run turns them back. A null connector
// leaves its entry unchanged, and arArrows needs one entry for each connector.
void SetArrowCommand::Execute()
{
    for (uint64_t j = 0; j < arConnectors.size; ++j) {
        KDConnector* k = arConnectors[j];
        if (!k) continue;
        KDConnectorArrowInfo& a = arArrows[j];
        std::swap(k->nArrowA, a.nArrowA);
        std::swap(k->nArrowB, a.nArrowB);
        std::swap(k->fArrowSizeA, a.fArrowSizeA);
        std::swap(k->fArrowSizeB, a.fArrowSizeB);
        k->nStates |= kKDStateChanged;
    }
    if (arConnectors.size > 0) pManager->bSaved = false;
}
