// An editor whose multiple and locked selections get the real group and select-only operations
// (and its figures the real edit figure operation), with helpers to select, drag handles, and
// read the document as saved bytes.
#pragma once

#include <string>
#include <vector>

#include "command.h"
#include "connector.h"
#include "documentfile.h"
#include "editfiguretest.h"
#include "llib/gen/sdf.h"
#include "llib/gen/stream.h"
#include "serialize.h"

// A rectangle that keeps its proportions.
class LockedRatioSymbol : public SceneSymbol {
public:
    bool IsDimensionLocked() const override { return true; }
};

class EditGroupFixture : public EditFigureFixture {
public:
    EditGroupFixture()
    {
        gKDEditorServices.selectGroup = nullptr;
        gKDEditorServices.editGroup = nullptr;
        gKDFigureOperationFactory.selectFigure = nullptr;
    }

    // Selects the objects' nodes (found anywhere in the scene), which installs the operation.
    KDOperation* SelectObjects(std::vector<KDObject*> objects)
    {
        std::vector<KDNode*> nodes;
        for (KDObject* o : objects) nodes.push_back(Node(o));
        editor->Select(nodes.data(), unsigned(nodes.size()), kKDSelectReplace);
        return editor->operation;
    }
    EditGroupOperation* EditGroup(std::vector<KDObject*> objects)
    {
        KDOperation* op = SelectObjects(std::move(objects));
        return op && op->GetOperationType() == kKDOperationEditGroup ? static_cast<EditGroupOperation*>(op) : nullptr;
    }
    EditGroupOperation* GroupOp() const
    {
        KDOperation* op = editor->operation;
        return op && op->GetOperationType() == kKDOperationEditGroup ? static_cast<EditGroupOperation*>(op) : nullptr;
    }
    // A straight connector through the points, appended at the top level; free unless ends given.
    KDConnector* Line(std::vector<Vec2<float>> points, bool stroked = true, KDSymbol* a = nullptr, KDSymbol* b = nullptr)
    {
        auto* c = new KDConnector;
        c->SetConnectorType(kKDConnectorStraight);
        c->arPoints.SetSize(points.size());
        for (size_t i = 0; i < points.size(); ++i) c->arPoints[i] = points[i];
        if (stroked) c->pStroke = new KDStroke;
        c->pSymbolA = a;
        c->pSymbolB = b;
        c->nAnchorA = a ? 0 : kKDNoAnchor;
        c->nAnchorB = b ? 0 : kKDNoAnchor;
        KDObject* o = c;
        doc->Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return c;
    }
    // The document as a file holds it.
    std::string Bytes() const
    {
        LSizedArray<unsigned char> bytes;
        {
            LOutputStreamByteArray out(bytes);
            LSDFWriter<LOutputStreamByteArray> writer;
            if (!writer.Open(out, kKDStreamApplicationId, kKDStreamVersion)) return "";
            KDSave(writer, doc, nullptr);
            (void)writer.Close();
        }
        return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size));
    }
    const char* Newest() const
    {
        const KDCommandStack& c = editor->commands;
        return c.nCurrent >= 0 ? c.ppCommands[c.nCurrent]->GetName() : "";
    }
    // The view point of a handle of the group operation's box.
    Vec2<float> HandleAt(int code) const
    {
        EditGroupOperation* op = GroupOp();
        Vec2<float> h[8], pivot, rotate;
        op->handles.ComputeScreenHandles(h, pivot, rotate, editor->view->GetViewTransform());
        if (code == kKDHandleRotate) return rotate;
        if (code == kKDHandlePivot) return pivot;
        for (int i = 0; i < 8; ++i)
            if ((1 << i) == code) return h[i];
        return pivot;
    }
};
