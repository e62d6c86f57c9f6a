// Scene nodes bound to document objects: KDNode, which shows one object, and KDFigureNode, the
// default bounds, paint, hit test and edit operation of a figure drawn as its rectangle, on which
// the catalogues' node classes build.
#pragma once

#include "object.h"
#include "scenegraph.h"

class KDOperation;

class KDNode : public KDSceneNode {
public:
    explicit KDNode(KDObject* object_) : object(object_) {}

    // A new operation owned by the caller, or null.
    virtual KDOperation* CreateEditOperation() { return nullptr; }
    virtual bool IsTextEditable() const { return true; }

    // Deletes every child node whose object is new in the tree, removed or re-parented.
    void SyncDetachedChildren();
    // Relinks the children in the sibling order of their objects.
    void SyncChildrenOrder();

    KDObject* object;         // not owned
    bool textVisible = true;  // the object's own text is painted, bounded and hit
};

// Where figure nodes get their edit operations from; installed by the editor. Either may be null.
struct KDFigureOperationFactory {
    // The operation that edits an unlocked figure (handles all bits set).
    KDOperation* (*editFigure)(KDNode* node, unsigned handles) = nullptr;
    // The operation that only shows a locked figure as selected.
    KDOperation* (*selectFigure)(KDNode* node) = nullptr;
};
extern KDFigureOperationFactory gKDFigureOperationFactory;

class KDFigureNode : public KDNode {
public:
    explicit KDFigureNode(KDFigure* figure) : KDNode(figure) {}

    KDFigure* Figure() const { return static_cast<KDFigure*>(object); }

    // The half-size box, grown by half the stroke width when stroked (none without fill or
    // stroke), with the text box, mapped by the figure's frame.
    LBoundingBox2T<float> ComputeSceneBounds() override;
    // Fill, stroke and text of the rectangle.
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    // Inside a filled rectangle, on the stroke band (at least 8 screen pixels wide), or on the text.
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};
