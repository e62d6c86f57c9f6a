// Shared parts of the connector and anchor tool tests: an editor whose connector creation and
// editing are the real ones, with snapping off unless a test turns it on, and shapes with the
// nine default anchors.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "createtest.h"
#include "node.h"
#include "operationtypes.h"

class ConnectorFixture : public CreateFixture {
public:
    // testView false: a plain view, to be shown in a window.
    explicit ConnectorFixture(const char* variantsOn = "", bool testView = true)
        : CreateFixture(variantsOn, testView)
    {
        gKDEditorServices.createConnector = nullptr;
        main.snapToGrid = false;
        main.snapToObjects = false;
    }

    // A rectangle of half-size (w, h) at document (x, y) with the nine default anchors (0 centre,
    // 1-4 corners, 5 top, 6 bottom, 7 left, 8 right).
    SceneSymbol* Shape(float x, float y, float w = 10, float h = 10, KDObject* parent = nullptr)
    {
        SceneSymbol* s = AddRect(*doc, x, y, w, h, parent);
        s->SetAnchors(kKDAnchorSet9, 9);
        editor->UpdateDocument();
        return s;
    }
    // The connector tool with the type, as the main window installs it.
    CreateConnectorOperation* ConnectorTool(int type)
    {
        main.defaultConnectorType = type;
        editor->FinishOperation();
        editor->SetTool(kKDToolConnector);
        editor->InstallOperation(KDCreateConnectorOperation(editor.get(), type), false);
        return static_cast<CreateConnectorOperation*>(editor->operation);
    }
    std::vector<KDConnector*> Connectors() const
    {
        std::vector<KDConnector*> out;
        for (KDObject* o = doc->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeConnector) out.push_back(static_cast<KDConnector*>(o));
        return out;
    }
    // A connector of the type through the points, free at both ends, shown in the scene.
    KDConnector* Free(KDConnectorType type, std::vector<Vec2<float>> points)
    {
        KDConnector* k = new KDConnector;
        doc->SetConnectorType(k, type);
        doc->SetConnectorPointCount(k, unsigned(points.size()));
        for (size_t i = 0; i < points.size(); ++i) doc->SetConnectorPoint(k, unsigned(i), points[i]);
        k->bRouteAdjusted = true;
        KDObject* o = k;
        doc->Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return k;
    }
    KDConnectorNode* NodeOfConnector(const KDConnector* k) { return static_cast<KDConnectorNode*>(Node(k)); }
    bool HasHint(const char* text) const
    {
        for (const std::string& h : main.hints)
            if (h == text) return true;
        return false;
    }
};
